// The rule of the product of an element with a double constant (MulC64f), in double and long
// double and nothing else; this header includes nothing from the library.
//
// Rounding mode 0 rounds toward zero, 1 and every mode other than 0 and 2 to nearest with ties to
// even (the caller's rounding, to nearest in the tests), each step of the product in that mode;
// mode 2 rounds the double product to nearest with ties away from zero, whatever the hint.
// Hint 2 multiplies in double precision: the product x c rounded to double in the mode (toward
// zero: the exact product truncated). Any other hint first rounds the constant to single
// precision in the mode, then rounds the exact product x c' (exact in double: 24 by 24 bits) to
// single precision in the mode. Integer results are the rounded product saturated to the type;
// float results are the rounded product.
#pragma once

#include <cmath>
#include <limits>

namespace ref {

// A double rounded to float toward zero, or to nearest (ties to even).
inline float narrow(double v, bool toward_zero) {
    const float f = float(v);
    if (toward_zero && std::isfinite(v) && std::fabs(double(f)) > std::fabs(v)) return std::nextafter(f, 0.0f);
    if (toward_zero && std::isinf(f) && std::isfinite(v)) return std::copysign(std::numeric_limits<float>::max(), float(v));
    return f;
}

// x c with its exact error: the double p nearest to x c and e = x c - p (exact, by a fused
// multiply-add, which the library's arithmetic never uses).
inline void exact_product(double x, double c, double& p, double& e) {
    p = x * c;
    e = std::fma(x, c, -p);
}

// The exact product x c rounded toward zero to an integer (as a double).
inline double trunc_product(double x, double c) {
    double p, e;
    exact_product(x, c, p, e);
    const double t = std::trunc(p);
    if (t == p && p > 0 && e < 0) return p - 1;
    if (t == p && p < 0 && e > 0) return p + 1;
    return t;
}

// The exact product x c rounded toward zero to a float.
inline float trunc_product_f(double x, double c) {
    double p, e;
    exact_product(x, c, p, e);
    float f = narrow(p, true);
    // f is p toward zero; when p itself is a float and the error points toward zero, one step in.
    if (double(f) == p && e != 0 && ((p > 0 && e < 0) || (p < 0 && e > 0))) f = std::nextafter(f, 0.0f);
    return f;
}

template <class T>
T sat_product(long double v) {
    if (std::isnan(v)) return T(0);
    const long double lo = (long double)std::numeric_limits<T>::lowest(), hi = (long double)std::numeric_limits<T>::max();
    return T(v <= lo ? lo : v >= hi ? hi : v);
}

template <class T>
T mulc64f(T x, double c, int hint, int mode) {
    constexpr bool flt = std::is_floating_point_v<T>;
    const bool tz = mode == 0;
    const double xd = double(x);
    if (mode == 2) {
        const double p = xd * c;
        if constexpr (flt) return float(p);
        else return sat_product<T>(std::round(p));
    }
    if (hint == 2) {
        if constexpr (flt) return tz ? trunc_product_f(xd, c) : float(xd * c);
        else return sat_product<T>(tz ? trunc_product(xd, c) : std::nearbyint(xd * c));
    }
    const double cf = double(narrow(c, tz));
    const float pf = narrow(xd * cf, tz);  // x c' is exact in double
    if constexpr (flt) return pf;
    else return sat_product<T>(tz ? std::trunc(double(pf)) : std::nearbyint(double(pf)));
}

}  // namespace ref
