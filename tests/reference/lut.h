// The rules of the look-up tables, one input value at a time, in int64 and long double and nothing
// else; this header includes nothing from the library.
//
// Integer images (8u, 16u, 16s) map through a full table of one entry per input value, built from
// a channel's levels L[0..n-1] and values V[0..n-1] in three passes, a later pass overwriting an
// earlier one: inputs below L[0] keep their value; interval k (L[k] <= x < L[k+1], k = 0 .. n-2, in
// order) gives its entries by the interpolation; inputs from L[n-1] up keep their value. The part of
// an interval inside the table is its inputs clamped to the type's range; for 8u linear and cubic
// tables the lower end is clamped to 255 (not 256), so an interval from 256 up writes entry 255. A
// part of one entry takes V[k]. Nearest: V[k]. Linear: V[k] + (V[k+1] - V[k]) (x - L[k]) /
// (L[k+1] - L[k]); cubic: the cubic through the four points j .. j+3, j = k - 1 kept in 0 .. n-4;
// either is rounded to the nearest integer, halves upward, then saturated to the type (the
// library's stated rounding: a negative value is not moved toward zero).
//
// 32f images keep the levels: the first interval that holds x gives V[k] (nearest), the line of
// its two points (linear) or the cubic of its window (cubic); an input in no interval (NaN, or
// outside the levels) stays as it is.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ref {

// The bytes of a specification for interpolation ip (1 nearest, 2 linear, 6 cubic), element type
// ("8u", "16u", "16s", "32f"), channel code (1, 3, 4; 9 for four channels with alpha kept) and the
// level counts n of the mapped channels (one, three, four, three). The block is its header of 224
// bytes and up to 63 bytes more to the 64-byte boundary its tables start at (288 in all), then:
//   8u: a table of 256 one-byte entries a channel;
//   16u and 16s: a map of 65536 two-byte entries a channel, and for nearest one- and three-channel
//     specifications (the forms that search the levels of small regions) the copies of each
//     channel's levels and values (4 + 4 bytes a level): after the map (one channel), or before
//     the maps up to a 64-byte boundary (three);
//   32f: the copies (one channel nearest: as they are; otherwise up to a 64-byte boundary), then
//     for linear one 8-byte slope an interval, for cubic three 8-byte coefficients an interval
//     (one slope where a channel has fewer than four levels: every channel then takes lines).
inline long long lut_spec_bytes(int ip, const std::string& type, int code, const std::vector<long long>& n) {
    const long long k = (long long)n.size();
    auto up64 = [](long long x) { return (x + 63) / 64 * 64; };
    long long levels = 0;  // every channel's count
    bool four = true;
    for (long long c : n) levels += c, four = four && c >= 4;
    const long long copies = 8 * levels, intervals = levels - k;
    if (type == "8u") return 288 + 256 * k;
    if (type == "16u" || type == "16s") {
        const long long maps = 288 + 2 * 65536 * k;
        if (ip != 1 || (code != 1 && code != 3)) return maps;
        return code == 1 ? maps + copies : maps + up64(copies);
    }
    if (ip == 1) return 288 + (code == 1 ? copies : up64(copies));
    return 288 + up64(copies) + (ip == 6 && four ? 24 : 8) * intervals;
}

// The value at x of the cubic through the points (L[j + i], V[j + i]), i = 0 .. 3, and the sum of
// the magnitudes of its four Lagrange terms (the scale of the cancellation in it).
template <class T>
long double lut_cubic(const std::vector<T>& L, const std::vector<T>& V, int j, long double x, long double* magnitude) {
    long double y = 0, mag = 0;
    for (int a = 0; a < 4; ++a) {
        long double t = (long double)V[size_t(j + a)];
        for (int b = 0; b < 4; ++b)
            if (b != a) t *= (x - (long double)L[size_t(j + b)]) / ((long double)L[size_t(j + a)] - (long double)L[size_t(j + b)]);
        y += t;
        mag += std::fabs(t);
    }
    *magnitude = mag;
    return y;
}

// The entry of input x of an integer table, with interpolation ip (1 nearest, 2 linear, 6 cubic)
// over the range lo_t .. hi_t, as the range [*lo, *hi] of results the rule allows: one value, or
// where the interpolated value lies on a rounding boundary within the bound of its computation in
// double, both neighbours. The value is rounded to the nearest integer, halves upward.
inline void lut_entry(int ip, const std::vector<long long>& L, const std::vector<long long>& V, long long lo_t, long long hi_t,
                      bool eight_bit, long long x, long long* lo, long long* hi) {
    const int n = int(L.size());
    auto sat = [&](long long v) { return std::min(hi_t, std::max(lo_t, v)); };
    long long r0 = x, r1 = x;
    for (int k = 0; k + 1 < n; ++k) {
        long long a = std::max(L[size_t(k)], lo_t), b = std::min(L[size_t(k) + 1], hi_t + 1);
        if (ip != 1) {
            if (L[size_t(k) + 1] <= L[size_t(k)]) continue;
            if (eight_bit) a = std::min(a, hi_t);
        }
        if (!(a <= x && x < b)) continue;
        if (ip == 1 || b - a == 1) {
            r0 = r1 = sat(V[size_t(k)]);
            continue;
        }
        if (ip == 2) {
            // V[k] + 1/2 + dV (x - L[k]) / dL = num / den, den > 0, rounded down.
            const long long dl = L[size_t(k) + 1] - L[size_t(k)], dv = V[size_t(k) + 1] - V[size_t(k)];
            const long long den = 2 * dl, num = (2 * V[size_t(k)] + 1) * dl + 2 * dv * (x - L[size_t(k)]);
            const long long q = num / den - (num % den != 0 && num < 0);
            r0 = r1 = q;
            // A half exactly: a slope rounded to double may land just below it.
            if (num % den == 0) r0 = q - 1;
            r0 = sat(r0), r1 = sat(r1);
            continue;
        }
        const int j = std::min(std::max(k - 1, 0), n - 4);
        long double mag;
        const long double y = lut_cubic(L, V, j, (long double)x, &mag) + 0.5L;
        // The cubic solved in double precision: within 1e-9 of the magnitude of its terms.
        const long double tol = 1e-9L * (1 + mag);
        auto conv = [&](long double v) { return sat((long long)std::floor(std::max(-1e15L, std::min(1e15L, v)))); };
        r0 = conv(y - tol), r1 = conv(y + tol);
    }
    if (x >= L[size_t(n) - 1]) r0 = r1 = x;
    *lo = std::min(r0, r1), *hi = std::max(r0, r1);
}

// The interval of a 32f input: the first k with L[k] <= x < L[k+1], or -1.
inline int lut_interval(const std::vector<long double>& L, long double x) {
    for (int k = 0; k + 1 < int(L.size()); ++k)
        if (L[size_t(k)] <= x && x < L[size_t(k) + 1]) return k;
    return -1;
}

// The output of a 32f input in interval k (ip 1 nearest, 2 linear, 6 cubic) and its bound: exact
// for nearest; the library's single-precision differences, slope and evaluation within 2^-20 of
// the magnitudes involved for the others.
inline long double lut_float(int ip, const std::vector<long double>& L, const std::vector<long double>& V, int k, long double x,
                             long double* bound) {
    const int n = int(L.size());
    if (ip == 1) {
        *bound = 0;
        return V[size_t(k)];
    }
    if (ip == 2) {
        const long double dv = V[size_t(k) + 1] - V[size_t(k)];
        const long double y = V[size_t(k)] + dv * (x - L[size_t(k)]) / (L[size_t(k) + 1] - L[size_t(k)]);
        *bound = std::ldexp(std::fabs(V[size_t(k)]) + std::fabs(dv) + std::fabs(y), -20);
        return y;
    }
    const int j = std::min(std::max(k - 1, 0), n - 4);
    long double mag, m2;
    const long double y = lut_cubic(L, V, j, x, &mag);
    // The offset from the window's second level is formed in single precision: the cubic moved
    // by that rounding (2^-24 of the offset, at most) adds to the bound.
    const long double u = x - L[size_t(j) + 1], du = std::ldexp(std::fabs(u), -23);
    const long double moved = std::max(std::fabs(lut_cubic(L, V, j, x + du, &m2) - y), std::fabs(lut_cubic(L, V, j, x - du, &m2) - y));
    *bound = std::ldexp(1 + mag + std::fabs(y), -20) + 2 * moved;
    return y;
}

}  // namespace ref
