// Scalar elementary functions of one or two doubles or floats, for the set-up and geometry code of
// the image operations. Every function returns the value itself and reports nothing; special
// arguments give the IEEE results and raise the processor's flags as noted.
//
// Callers use the entries in namespace zot (zotsSqrtOne, ...); each forwards its arguments to the
// kernel of the same name (q5_owns...), which hands extreme arguments to a second stage.
#pragma once

#include <immintrin.h>

#include <cstdint>

#define ZOT_ELEM_API extern "C" __attribute__((visibility("hidden")))

namespace zot {

double zotsFloorOne(double x);    // largest integral value not above x (inexact flag as raised)
float zotsFloorOneF(float x);
double zotsCeilOne(double x);     // smallest integral value not below x
double zotsSqrtOne(double x);     // correctly rounded in the current mode; sqrt(-0) = -0
float zotsSqrtOneF(float x);
double zotsExpOne(double x);      // e^x, about half an ulp, subnormal results rounded once
float zotsExpOneF(float x);       // e^x evaluated in double, rounded once to float
double zotsLogOne(double x);      // natural logarithm
double zotsPowOne(double x, double y);
double zotsSinOne(double x);
double zotsCosOne(double x);

}  // namespace zot

ZOT_ELEM_API double q5_ownsFloorOne(double x);
ZOT_ELEM_API float q5_ownsFloorOneF(float x);
ZOT_ELEM_API double q5_ownsCeilOne(double x);
ZOT_ELEM_API double q5_ownsSqrtOne(double x);
ZOT_ELEM_API float q5_ownsSqrtOneF(float x);

ZOT_ELEM_API double q5_ownsExpOne(double x);      // |x| below 640; the rest goes to the second stage
ZOT_ELEM_API double q5_ownsExpOne_x6(double x);
ZOT_ELEM_API float q5_ownsExpOneF(float x);       // |x| below 86.64339447021484
ZOT_ELEM_API float q5_ownsExpOneF_x6(float x);

ZOT_ELEM_API double q5_ownsLogOne(double x);
// The natural logarithm of eight positive normal doubles, each lane bit for bit as q5_ownsLogOne.
ZOT_ELEM_API __m512d q5_ownsLogNormal8(__m512d x);

ZOT_ELEM_API double q5_ownsPowOne(double x, double y);
ZOT_ELEM_API double q5_ownsPowOne_x6(double x, double y);  // special values and extreme ranges

ZOT_ELEM_API double q5_ownsSinOne(double x);      // table kernels: |x| below 90112
ZOT_ELEM_API double q5_ownsCosOne(double x);
// Earlier-generation kernels (2^-252 <= |x| < 90112 by their own table); no entry calls them.
ZOT_ELEM_API double q5_ownsSinOne_x6y5(double x);
ZOT_ELEM_API double q5_ownsCosOne_x6y5(double x);

// Sine and cosine of a finite |x| of at least 90112, reduced in x87 extended precision. Bit 0 of
// sel asks for the cosine (written to out[0]), bit 1 for the sine (out[1]).
ZOT_ELEM_API void q5_ownsSinCosHuge(double x, double* out, int sel);
// Payne-Hanek reduction of a positive extended argument of at least 2^30: writes r = out[0] + out[1]
// (out[0] exact in 51 bits) and returns n with x = (n rounded up to even)*pi/4 + r, |r| <= pi/4.
ZOT_ELEM_API int q5_ownsReducePi(long double x, int offset, double* out);
