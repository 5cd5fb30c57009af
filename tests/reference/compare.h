// The rules of the comparisons and of the per-pixel extrema of two images, one element at a time,
// in double (exact for every value of 32 bits or fewer, and for floats) and nothing else; this
// header includes nothing from the library.
//
// A comparison of a pixel gives 255 when the relation holds in every channel compared (three for
// C3 and AC4, four for C4) and 0 otherwise: relation 0 less, 1 less or equal, 2 equal, 3 greater
// or equal, 4 greater, of the first source to the second (or to the channel's constant). The
// tolerant comparison holds where the absolute difference, a single-precision difference of two
// floats (0 for equal values, infinities included), is at most the tolerance; never for a NaN.
// The extrema keep the larger (MaxEvery) or the smaller (MinEvery) value.
#pragma once

#include <cmath>

namespace ref {

template <class T>
bool relation(int op, T x, T y) {
    const double a = double(x), b = double(y);
    switch (op) {
        case 0: return a < b;
        case 1: return a <= b;
        case 2: return a == b;
        case 3: return a >= b;
        default: return a > b;
    }
}

inline bool within(float x, float y, float eps) {
    if (std::isnan(x) || std::isnan(y) || std::isnan(eps)) return false;
    if (double(x) == double(y)) return 0.0 <= double(eps);  // equal values (infinities too) differ by 0
    return std::fabs(double(float(double(x) - double(y)))) <= double(eps);
}

// x from the (first) source, y from the source-destination (second source): x where it is strictly
// larger (smaller), y otherwise, so equal values (+0 and -0) and NaN pairs give y, bit for bit.
template <class T>
T extremum(bool larger, T x, T y) {
    const double a = double(x), b = double(y);
    return (larger ? a > b : a < b) ? x : y;
}

}  // namespace ref
