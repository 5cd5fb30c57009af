// Scalar elementary functions of one or two doubles or floats, for the set-up and geometry code of
// the image operations. Every function returns the value itself and reports nothing; special
// arguments give the IEEE results and raise the processor's flags as noted.
//
// Callers use the entries in namespace zot (sqrt_one, ...); each forwards its arguments to the
// kernel of namespace zot::elem (sqrt_kernel, ...), which hands extreme arguments to a second stage.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "simd/visibility.h"

namespace zot {

double floor_one(double x);    // largest integral value not above x (inexact flag as raised)
float floor_one_f(float x);
double ceil_one(double x);     // smallest integral value not below x
double sqrt_one(double x);     // correctly rounded in the current mode; sqrt(-0) = -0
float sqrt_one_f(float x);
double exp_one(double x);      // e^x, about half an ulp, subnormal results rounded once
float exp_one_f(float x);       // e^x evaluated in double, rounded once to float
double log_one(double x);      // natural logarithm
double pow_one(double x, double y);
double sin_one(double x);
double cos_one(double x);

}  // namespace zot

namespace zot::elem {

ZOT_HIDDEN double floor_kernel(double x);
ZOT_HIDDEN float floor_f_kernel(float x);
ZOT_HIDDEN double ceil_kernel(double x);
ZOT_HIDDEN double sqrt_kernel(double x);
ZOT_HIDDEN float sqrt_f_kernel(float x);

ZOT_HIDDEN double exp_kernel(double x);      // |x| below 640; the rest goes to the second stage
ZOT_HIDDEN double exp_stage2_kernel(double x);
ZOT_HIDDEN float exp_f_kernel(float x);       // |x| below 86.64339447021484
ZOT_HIDDEN float exp_f_stage2_kernel(float x);

ZOT_HIDDEN double log_kernel(double x);
// The natural logarithm of eight positive normal doubles, each lane bit for bit as log_kernel.
ZOT_HIDDEN __m512d log_normal8(__m512d x);
#ifdef ZOT_EMULATED_AVX512
// The same for y[i] = ln x[i], i < n (n a multiple of four), in the portable build: its steps on
// the processor's own 256-bit registers, four lanes at a time, each lane as log_normal8's.
ZOT_HIDDEN void log_normal_run(const double* x, double* y, std::int64_t n);
#endif

ZOT_HIDDEN double pow_kernel(double x, double y);
ZOT_HIDDEN double pow_stage2_kernel(double x, double y);  // special values and extreme ranges

ZOT_HIDDEN double sin_kernel(double x);      // table kernels: |x| below 90112
ZOT_HIDDEN double cos_kernel(double x);
// Earlier-generation kernels (2^-252 <= |x| < 90112 by their own table); no entry calls them.
ZOT_HIDDEN double sin_early_kernel(double x);
ZOT_HIDDEN double cos_early_kernel(double x);

// Sine and cosine of a finite |x| of at least 90112, reduced in x87 extended precision. Bit 0 of
// sel asks for the cosine (written to out[0]), bit 1 for the sine (out[1]).
ZOT_HIDDEN void sincos_huge_kernel(double x, double* out, int sel);
ZOT_HIDDEN double cos_huge_kernel(double x);  // its cosine alone, as sel = 1 writes it
ZOT_HIDDEN double sin_huge_kernel(double x);  // its sine alone, as sel = 2 writes it
// Payne-Hanek reduction of a positive extended argument of at least 2^30: writes r = out[0] + out[1]
// (out[0] exact in 51 bits) and returns n with x = (n rounded up to even)*pi/4 + r, |r| <= pi/4.
ZOT_HIDDEN int reduce_pi_kernel(long double x, int offset, double* out);

}  // namespace zot::elem
