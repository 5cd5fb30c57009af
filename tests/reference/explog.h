// The rules of the exponential and the natural logarithm of an element, in long double and nothing
// else; this header includes nothing from the library.
//
// Integers: e^x 2^-sf rounded to nearest with halves upward (floor(v + 1/2)) and saturated to the
// type's largest value (an exponential is never negative); ln x 2^-sf rounded to nearest (no
// integer x > 1 gives a half) and saturated, ln 0 giving 0 for the unsigned types and every
// non-positive 16s element -32768. Floats: the single-precision results within 2^-21 of the exact
// value, relative (exact at the special values: e^+inf = +inf, e^-inf = 0, ln 0 = -inf, ln of a
// negative value or -inf a NaN, NaN stays NaN), plus 2^-149 for results below the normal range.
#pragma once

#include <cmath>
#include <limits>

namespace ref {

inline long double exp_scaled(long long x, long long sf) {  // e^x 2^-sf, or a bound past [0, 2^20]
    const long double t = (long double)x * 1.442695040888963407359924681001892137L - (long double)sf;  // its log2
    if (t > 20) return 1.0e7L;
    if (t < -3) return 0;
    if (x <= 11000) return std::ldexp(std::exp((long double)x), int(-sf));
    return std::exp((long double)x - (long double)sf * 0.693147180559945309417232121458176568L);
}

template <class T>
T exp_sfs(T x, int sf) {
    const long double v = std::floor(exp_scaled((long long)x, sf) + 0.5L), hi = (long double)std::numeric_limits<T>::max();
    return T(v >= hi ? hi : v);
}

template <class T>
T ln_sfs(T x, int sf) {
    if ((long long)x <= 0) return std::numeric_limits<T>::is_signed ? std::numeric_limits<T>::lowest() : T(0);
    const long double hi = (long double)std::numeric_limits<T>::max();
    if ((long long)x == 1) return T(0);
    if (sf < -100) return T(hi);  // ln 2 2^100 saturates every type
    const long double v = std::nearbyint(std::ldexp(std::log((long double)x), -sf));
    return T(v >= hi ? hi : v);
}

// Whether ln x 2^-sf (x >= 1) lies within 2^bits of itself (relative) of a half: there a single
// precision evaluation may round either way.
inline bool ln_near_half(long long x, int sf, int bits) {
    if (x < 1) return false;
    const long double v = std::ldexp(std::log((long double)x), -sf);
    return std::fabs(v - std::floor(v) - 0.5L) <= std::ldexp(v, bits);
}

// The exact value of a float exponential or logarithm; false where the result is a NaN.
inline long double exp_exact(float x) { return std::exp((long double)x); }
inline long double ln_exact(float x) {
    if (x == 0) return -std::numeric_limits<long double>::infinity();
    if (!(x > 0)) return std::numeric_limits<long double>::quiet_NaN();
    return std::log((long double)x);
}

// A float result against the exact value: NaN for NaN, infinities exact, else within the bound
// (an exact value beyond the float range may round to the largest float or to infinity).
inline bool float_close(float got, long double want) {
    if (std::isnan(want)) return std::isnan(got);
    const long double big = (long double)std::numeric_limits<float>::max();
    if (std::isinf(want) || std::fabs(want) > big) {
        if (std::isinf(want)) return got == (float)want;
        return std::isinf(got) || std::fabs((long double)got) >= big * (1 - std::ldexp(1.0L, -21));
    }
    if (std::isinf(got) || std::isnan(got)) return false;
    return std::fabs((long double)got - want) <= std::ldexp(std::fabs(want), -21) + std::ldexp(1.0L, -149);
}

}  // namespace ref
