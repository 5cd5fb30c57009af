// The rules of the comparisons and of the per-pixel extrema of two images, one element at a time,
// in double (exact for every value of 32 bits or fewer, and for floats) and nothing else; this
// header includes nothing from the library.
//
// A comparison of a pixel gives 255 when the relation holds in every channel compared (three for
// C3 and AC4, four for C4) and 0 otherwise: relation 0 less, 1 less or equal, 2 equal, 3 greater
// or equal, 4 greater, of the first source to the second (or to the channel's constant). The
// tolerant comparison holds where the exact absolute difference is at most the tolerance (never
// for a NaN). The extrema keep the larger (MaxEvery) or the smaller (MinEvery) value.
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

inline bool within(float x, float y, float eps) { return std::fabs(double(x) - double(y)) <= double(eps); }

template <class T>
T extremum(bool larger, T x, T y) {
    const double a = double(x), b = double(y);
    return larger ? (a >= b ? x : y) : (a <= b ? x : y);
}

}  // namespace ref
