// The rules every element-wise reference shares, in wide arithmetic (int64 and double) and nothing
// else: the range of each integer type, saturation and the three rounding modes. Like every header
// of tests/reference/, it includes nothing from the library, so a fault in the library's own rules
// cannot hide in its reference.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace ref {

using i64 = long long;

// The destination range of an integer type.
template <class D>
constexpr double lo() {
    return double(std::numeric_limits<D>::lowest());
}
template <class D>
constexpr double hi() {
    return double(std::numeric_limits<D>::max());
}

// An integral double (or an infinity) clamped to the range of the integer type D.
template <class D>
D sat(double v) {
    if (v <= lo<D>()) return std::numeric_limits<D>::lowest();
    if (v >= hi<D>()) return std::numeric_limits<D>::max();
    return D(i64(v));
}

// The rounding modes: 0 toward zero, 1 to nearest with ties to even, any other value to nearest
// with ties away from zero. Exact for every double: the fraction v - floor(v) is exact.
inline double round_mode(double v, int mode) {
    if (!std::isfinite(v)) return v;
    if (mode == 0) return std::trunc(v);
    const double f = std::floor(v), frac = v - f;
    if (frac < 0.5) return f;
    if (frac > 0.5) return f + 1;
    if (mode == 1) return std::fmod(f, 2.0) == 0 ? f : f + 1;
    return v < 0 ? f : f + 1;
}

}  // namespace ref
