// The interpolation kernels of the geometry and volume families, named once.
//
// Nearest and linear take one and two taps per axis. The two-parameter cubic k(B, C; s) (four taps)
//   6 k(s) = (12 - 9B - 6C) s^3 + (-18 + 12B + 6C) s^2 + (6 - 2B)             for s < 1,
//            (-B - 6C) s^3 + (6B + 30C) s^2 + (-12B - 48C) s + (8B + 24C)      for 1 <= s < 2,
// 0 beyond, with the caller's B and C (Cubic) or a named pair: Catmull-Rom (0, 1/2), B13C13
// (1/3, 1/3), the cubic B-spline (1, 0) and B05C03 (1/2, 3/10). Lagrange is the four-point
// Lagrange interpolant through the nodes -1, 0, 1, 2, outside the (B, C) family. Lanczos with m
// lobes: sinc(s) sinc(s / m) for s < m (sinc(u) = sin(pi u) / (pi u), 1 at 0), 2m taps.
#pragma once

#include <array>
#include <cmath>

#include "core/fpcontrol.h"
#include "vector/elementary/elementary.h"
#include "simd/rules.h"

namespace zot::sample {

enum class Kernel {
    Nearest,
    Linear,
    Cubic,       // (B, C) given by the caller
    CatmullRom,  // (B, C) = (0, 1/2)
    B13C13,      // (B, C) = (1/3, 1/3)
    BSpline,     // (B, C) = (1, 0)
    B05C03,      // (B, C) = (1/2, 3/10)
    Lagrange,
    Lanczos2,
    Lanczos3,
};

struct BC {
    f64 b, c;
};

// B and C of a named member of the (B, C) family.
constexpr BC bc_of(Kernel k) {
    switch (k) {
        case Kernel::CatmullRom: return {0.0, 0.5};
        case Kernel::B13C13: return {1.0 / 3.0, 1.0 / 3.0};
        case Kernel::BSpline: return {1.0, 0.0};
        case Kernel::B05C03: return {0.5, 0.3};
        default: return {0.0, 0.0};
    }
}

constexpr bool is_bc(Kernel k) {
    return k == Kernel::Cubic || k == Kernel::CatmullRom || k == Kernel::B13C13 || k == Kernel::BSpline ||
           k == Kernel::B05C03;
}

// The cubic kernels of the volume interpolation codes 4 to 7: Lagrange, the B-spline, Catmull-Rom
// and B05C03.
constexpr Kernel cubic_of_code(int code) {
    return code == 4 ? Kernel::Lagrange : code == 5 ? Kernel::BSpline : code == 6 ? Kernel::CatmullRom : Kernel::B05C03;
}

// Taps on each side of the position: 1 linear, 2 every cubic and two-lobe Lanczos, 3 three-lobe
// Lanczos (nearest reads one pixel: 0).
constexpr int radius(Kernel k) {
    return k == Kernel::Nearest ? 0 : k == Kernel::Linear ? 1 : k == Kernel::Lanczos3 ? 3 : 2;
}

// The named member of (b, c) when single-precision b and c are one (B05C03 as b = 0.5f, c = 0.3f),
// else Cubic.
inline Kernel named_bc(f32 b, f32 c) {
    constexpr Kernel named[3] = {Kernel::CatmullRom, Kernel::BSpline, Kernel::B05C03};
    // Their b and c of bc_of in single precision, written as literals: the values rounded to
    // nearest (0.3f is 0x3E99999A, the float nearest to the double 0.3 too), whatever the caller's
    // rounding mode, which a conversion at run time would follow.
    constexpr f32 nb[3] = {0.0f, 1.0f, 0.5f};
    constexpr f32 nc[3] = {0.5f, 0.0f, 0.3f};
    for (int i = 0; i < 3; ++i)
        if (b == nb[i] && c == nc[i]) return named[i];
    return Kernel::Cubic;
}

// --- Cubic evaluations -------------------------------------------------------------------------
//
// The families evaluate the cubics in three orders, each kept to the bit.

// x y - z in one fused step.
inline f64 fms(f64 x, f64 y, f64 z) { return std::fma(x, y, -z); }

// The quotients in the evaluations below, rounded to nearest when compiled: the same values in
// every rounding mode the caller sets.
namespace quot {
constexpr f64 third = 1.0 / 3.0, two_thirds = 2.0 / 3.0, four_thirds = 4.0 / 3.0, five_sixths = 5.0 / 6.0;
constexpr f64 msixth = -1.0 / 6.0, m11_6 = -11.0 / 6.0, m23_60 = -23.0 / 60.0, p28_15 = 28.0 / 15.0;
}  // namespace quot

// The coefficients of the (B, C) cubic's two halves: A3 s^3 + A2 s^2 + A0 near, Q3 s^3 + Q2 s^2 +
// Q1 s + Q0 far, each formed with fused steps.
struct CubicCoeffs {
    f64 A3, A2, A0, Q3, Q2, Q1, Q0;
    CubicCoeffs(f64 B, f64 C)
        : A3(std::fma(-1.5, B, 2.0) - C),
          A2(std::fma(2.0, B, -3.0) + C),
          A0(std::fma(-B, quot::third, 1.0)),
          Q3(fms(quot::msixth, B, C)),
          Q2(std::fma(C, 5.0, B)),
          Q1(-std::fma(C, 8.0, B) - B),
          Q0(std::fma(B, quot::four_thirds, 4.0 * C)) {}
};

// The fused evaluation, in double rounded to float, at distance a >= 0 (0 from 2 on and for NaN):
// Catmull-Rom, the B-spline, B05C03 and Lagrange each by its own chain of fused steps, any other
// (B, C) pair (Cubic) through k.
inline f32 cubic_weight(Kernel f, const CubicCoeffs& k, f64 a) {
    if (!(a < 2.0)) return 0.0f;
    const bool near = a < 1.0;
    f64 v;
    switch (f) {
        case Kernel::CatmullRom:
            v = near ? std::fma(fms(1.5, a, 2.5), a * a, 1.0)
                     : std::fma(std::fma(std::fma(-0.5, a, 2.5), a, -4.0), a, 2.0);
            break;
        case Kernel::BSpline:
            v = near ? std::fma(fms(0.5, a, 1.0), a * a, quot::two_thirds)
                     : fms(fms(std::fma(quot::msixth, a, 1.0), a, 1.0), a, a - quot::four_thirds);
            break;
        case Kernel::B05C03:
            v = near ? std::fma(fms(0.95, a, 1.7), a * a, quot::five_sixths)
                     : std::fma(std::fma(std::fma(quot::m23_60, a, 2.0), a, -3.4), a, quot::p28_15);
            break;
        case Kernel::Lagrange:
            v = near ? std::fma(std::fma(std::fma(0.5, a, -1.0), a, -0.5), a, 1.0)
                     : std::fma(std::fma(std::fma(quot::msixth, a, 1.0), a, quot::m11_6), a, 1.0);
            break;
        default:
            v = near ? std::fma(std::fma(a, k.A3, k.A2) * a, a, k.A0)
                     : std::fma(std::fma(std::fma(k.Q3, a, k.Q2), a, k.Q1), a, k.Q0);
    }
    return f32(v);
}

// The split evaluation of the (B, C) cubic (the antialiasing resize), in double rounded to float,
// at distance x >= 0 (0 from 2 on and for NaN): the terms of the cubic and of the square each by
// its own fused step, the constant last.
inline f32 cubic_split(f64 b, f64 c, f64 x) {
    if (x < 1.0) {
        const f64 A3 = std::fma(-1.5, b, 2.0) - c, A2 = ((b - 3.0) + b) + c;
        const f64 t1 = std::fma(x, (A3 * x) * x, 1.0), t2 = std::fma(x, A2 * x, t1);
        return f32(t2 - b * quot::third);
    }
    if (x < 2.0) {
        const f64 Q3 = std::fma(b, quot::msixth, -c), Q2 = std::fma(5.0, c, b), Q1 = std::fma(c, 8.0, b + b),
                  Q0 = std::fma(b, quot::four_thirds, 4.0 * c);
        const f64 t1 = std::fma(x, (Q3 * x) * x, Q0), t2 = std::fma(x, Q2 * x, t1);
        return f32(std::fma(-x, Q1, t2));
    }
    return 0.0f;
}

// The plain evaluation: the kernel at distance s >= 0 (0 from 2 on) as the polynomial over 6 (2 for
// Catmull-Rom and the near half of Lagrange) in double precision, each step rounded (the volume
// tables; Lagrange, the B-spline, Catmull-Rom and B05C03).
constexpr f64 cubic_plain(Kernel k, f64 s) {
    if (s >= 2.0) return 0.0;
    const f64 s2 = s * s, s3 = s2 * s;
    const bool near = s < 1.0;
    switch (k) {
        case Kernel::Lagrange:
            return near ? (s3 - 2.0 * s2 - s + 2.0) / 2.0 : (-s3 + 6.0 * s2 - 11.0 * s + 6.0) / 6.0;
        case Kernel::BSpline:
            return near ? (3.0 * s3 - 6.0 * s2 + 4.0) / 6.0 : (2.0 - s) * (2.0 - s) * (2.0 - s) / 6.0;
        case Kernel::CatmullRom:
            return near ? (3.0 * s3 - 5.0 * s2 + 2.0) / 2.0 : (-s3 + 5.0 * s2 - 8.0 * s + 4.0) / 2.0;
        case Kernel::B05C03:
            return near ? (5.7 * s3 - 10.2 * s2 + 5.0) / 6.0
                        : (-2.3 * s3 + 12.0 * s2 - 20.4 * s + 11.2) / 6.0;
        default:
            break;
    }
    return 0.0;
}

// The Lagrange cubic's weights of the taps -1, 0, 1, 2 as polynomials in u (the position less
// the tap 0), c[p][j] the coefficient of u^(3 - p) in the weight of tap j - 1, in single
// precision (the thirds and sixths rounded to nearest when compiled).
inline constexpr f32 kLagrange32[4][4] = {{-1.0f / 6, 0.5f, -0.5f, 1.0f / 6},
                                          {0.5f, -1.0f, 0.5f, 0.0f},
                                          {-1.0f / 3, -0.5f, 1.0f, -1.0f / 6},
                                          {0.0f, 1.0f, 0.0f, 0.0f}};

// --- The (B, C) cubic by taps ---------------------------------------------------------------------
//
// The weights of the taps at offsets -1, 0, +1, +2 at the fraction t between the middle two, as
// polynomials: w_j(t) = T[0][j] t^3 + T[1][j] t^2 + T[2][j] t + T[3][j], the pieces of the cubic
// at the distances 1 + t, t, 1 - t, 2 - t. The warps' table, every entry formed in double with the
// fused steps below (1/6, -1/6 and -1/3 rounded to nearest when compiled; a negated entry only
// flips the sign, so that a zero operand gives -0) and rounded once to W (f64: kept).
//   t^3   fma(B, -1/6, -C)        fma(B, -1.5, 2) - C              -T[0][1]   -T[0][0]
//   t^2   C + fma(B, 0.5, C)      ((B - 3) + B) + C        -fma(B, 2.5, C) - (C - 3)   -C
//   t     fma(-0.5, B, -C)        0                                -T[2][0]   0
//   1     B (1/6)                 fma(-1/3, B, 1)                  T[3][0]    0
template <class W>
struct BcTaps {
    W t[4][4];
    BcTaps(f64 B, f64 C) {
        constexpr f64 sixth = 1.0 / 6.0, msixth = -1.0 / 6.0, mthird = -1.0 / 3.0;
        f64 d[4][4];
        d[0][0] = std::fma(B, msixth, -C);
        d[0][1] = std::fma(B, -1.5, 2.0) - C;
        d[0][2] = -d[0][1];
        d[0][3] = -d[0][0];
        d[1][0] = C + std::fma(B, 0.5, C);
        d[1][1] = ((B - 3.0) + B) + C;
        d[1][2] = (-std::fma(B, 2.5, C)) - (C + (-3.0));
        d[1][3] = -C;
        d[2][0] = std::fma(-0.5, B, -C);
        d[2][1] = 0.0;
        d[2][2] = -d[2][0];
        d[2][3] = 0.0;
        d[3][0] = B * sixth;
        d[3][1] = std::fma(mthird, B, 1.0);
        d[3][2] = d[3][0];
        d[3][3] = 0.0;
        for (int p = 0; p < 4; ++p)
            for (int j = 0; j < 4; ++j) t[p][j] = static_cast<W>(d[p][j]);
    }
};

// --- Cubic tables --------------------------------------------------------------------------------
//
// The cubics sampled at 100 steps per unit (the volume interpolations): entry m (m < 200) is the
// plain evaluation at the single-precision value nearest to m / 100, rounded to eight decimal
// places and then to single precision; entries 200 to 207 are 0.
constexpr std::array<f32, 208> cubic_table_of(Kernel k) {
    std::array<f32, 208> t{};
    for (int m = 0; m < 200; ++m) {
        const f64 v = cubic_plain(k, f64(f32(f64(m) / 100.0))) * 1e8;
        const s64 n = s64(v < 0 ? v - 0.5 : v + 0.5);  // |v| <= 1e8: the cast is exact
        t[m] = f32(f64(n) / 1e8);
    }
    return t;
}

template <Kernel K>
inline constexpr std::array<f32, 208> kCubicTable = cubic_table_of(K);

// The four weights (taps at offsets -1 .. 2) of the fraction f read from the table: at distance
// d = |j - 1 - f| (2 from 2 on and for NaN), fma(t[m + 1] - t[m], r, t[m]) with m = trunc(100 d)
// and r = fma(100, d, -m), in single precision.
template <Kernel K>
inline void table_weights(f32 f, f32 w[4]) {
    const auto& T = kCubicTable<K>;
    for (int j = 0; j < 4; ++j) {
        f32 d = std::fabs(f32(j - 1) + (-f));
        if (!(d < 2.0f)) d = 2.0f;
        const f32 hd = 100.0f * d;
        const s32 m = cvtt_s32(hd);
        const f32 r = std::fma(100.0f, d, -f32(m));
        w[j] = std::fma(T[m + 1] - T[m], r, T[m]);
    }
}

// --- Lanczos -------------------------------------------------------------------------------------
//
// The kernel from its two arguments in radians, p = pi s and q = pi s / m, each formed by the
// caller in its own order of operations.

// sin(p) / p in double, 1 at 0.
inline f64 sinc_rad(f64 p) { return p == 0 ? 1.0 : std::sin(p) / p; }

// sinc(p) sinc(q), each quotient and the product in double.
inline f64 lanczos(f64 p, f64 q) { return sinc_rad(p) * sinc_rad(q); }

// Single precision: each quotient of the library's own sine of the float argument rounded to
// float, the product in float.
inline f32 sinc_rad(f32 p) {
    if (p == 0.0f) return 1.0f;
    const f64 x = p;
    return f32(sin_one(x) / x);
}
inline f32 lanczos(f32 p, f32 q) { return sinc_rad(p) * sinc_rad(q); }

// The tables of the Lanczos kernel at s = j / step, j = 0 .. m step (two lobes: step 200; three:
// 100), each value lanczos(pi s, pi s / m) rounded to float; the entries behind are 0.
// The table is built once, on the first call, in MXCSR's default state (the caller's MXCSR given
// back after, without the flags the building raised), so that every call reads the same table
// whichever came first.
struct LanczosTable {
    f32 v[404];
    LanczosTable(int m, int step) : v() {
        const MxcsrDefaultScope fp;
        const f64 pi = 3.14159265358979323846;
        for (int j = 0; j <= m * step; ++j) {
            const f64 x = f64(j) / f64(step);
            v[j] = j == 0 ? 1.0f : f32(lanczos(pi * x, pi * x / m));
        }
    }
};

template <int L>
inline const LanczosTable& lanczos_table() {
    static const LanczosTable t(L, L == 2 ? 200 : 100);
    return t;
}

}  // namespace zot::sample
