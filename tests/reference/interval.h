// Interval arithmetic in long double, for the references whose results are formulas of sums that
// are only known within a bound: a formula evaluated over intervals holding its operands holds its
// value over any operands inside them. Includes nothing from the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace ref {

// An interval of long doubles.
struct Iv {
    long double lo = 0, hi = 0;
    Iv() = default;
    Iv(long double v) : lo(v), hi(v) {}  // NOLINT: a value is a point interval
    Iv(long double a, long double b) : lo(a), hi(b) {}
    bool whole() const { return std::isinf(lo) || std::isinf(hi) || std::isnan(lo) || std::isnan(hi); }
};
inline Iv operator+(Iv a, Iv b) { return {a.lo + b.lo, a.hi + b.hi}; }
inline Iv operator-(Iv a, Iv b) { return {a.lo - b.hi, a.hi - b.lo}; }
inline Iv operator*(Iv a, Iv b) {
    const long double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}
inline Iv operator/(Iv a, Iv b) {
    const long double inf = std::numeric_limits<long double>::infinity();
    if (b.lo <= 0 && b.hi >= 0) return {-inf, inf};
    return a * Iv(1.0L / b.hi, 1.0L / b.lo);
}
inline bool contains(Iv a, long double v) { return a.lo <= v && v <= a.hi; }

// Magnitudes: every difference a sum, for the bound of the roundings of a formula.
struct Mag {
    long double v = 0;
    Mag() = default;
    Mag(long double x) : v(std::fabs(x)) {}  // NOLINT
};
inline Mag operator+(Mag a, Mag b) { return Mag(a.v + b.v); }
inline Mag operator-(Mag a, Mag b) { return Mag(a.v + b.v); }
inline Mag operator*(Mag a, Mag b) { return Mag(a.v * b.v); }
inline Mag operator/(Mag a, Mag b) { return Mag(a.v / b.v); }

inline Iv widen(Iv a, long double s) { return {a.lo - s, a.hi + s}; }
inline long double absmax(Iv a) { return std::max(std::fabs(a.lo), std::fabs(a.hi)); }

}  // namespace ref
