// Row interpolators shared by remap and the warps: one destination row from the row's source x and
// y coordinates (positions in the frame of the whole source image, pixel (c, r) centred at x = c,
// y = r). One template per interpolation over the element type T, the elements per pixel E and
// the elements written W (C1 1/1, C3 3/3, C4 4/4, AC4 4/3: the fourth element is never written),
// and the form: Plain (no bounds test; the caller keeps every position inside the source) or Clip
// (only positions with xMin <= x <= xMax and yMin <= y <= yMax, compared in the coordinate type,
// are written; every other destination pixel, also one whose coordinate is not a number, is left
// as it was and no source element is read for it).
//
// Coordinates are single precision, double for 64f. Each pixel is handled by itself with one
// formula, so its value does not depend on its place in the row.
//
// Nearest: the position rounded in the current rounding mode (ties to even by default), the pixel
//   copied bit for bit.
// Linear: cell (ix, iy) = the position truncated toward zero, stepped back by one where it equals
//   the step-back column or row (xLast, yLast; for the Clip forms of 8u, 16u and 32f xMax, yMax);
//   fx = x - ix, fy = y - iy.
//   8u: Q14 weights Fx = fx * 16384 (at most 16384 in the plain form) rounded in the current mode;
//       T = (p00 (16384 - Fx) + p01 Fx) >> 8, B likewise, (T (16384 - Fy) + B Fy + 33) >> 20.
//   16u, 16s, 32f in single precision, 64f in double: C1 of 16u and 32f as
//       (p00 (1 - fx) + p01 fx)(1 - fy) + (p10 (1 - fx) + p11 fx) fy (the plain form's last pixel
//       of a row with the axes exchanged); every other form p00 + (p01 - p00) fx, likewise below,
//       top + (bottom - top) fy. 16-bit results converted in the current rounding mode.
// Cubic (Clip only; a source of at least 4 x 4): window columns sx = clamp(trunc(x) - 1, 0,
//   xLast - 3) .. sx + 3, rows likewise; the Lagrange cubic of the nodes -1, 0, 1, 2 at
//   u = x - sx - 1, v = y - sy - 1, rows summed first.
//   8u: weights from iCubTab at i = 512 (x - sx) rounded in the current mode (clamped to the
//       table), H_r = (sum w p) >> 8, (sum wy H + 2^19) >> 20, saturated.
//   16u, 16s: single precision, factored weights, rounded in the current mode and saturated.
//   32f: single precision, weights as (c3 u^3 + c2 u^2) + (c1 u + c0) per node, no fused steps.
//   64f: the 16-bit forms' weights and sums in double precision.
#pragma once

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "vector/rules.h"

namespace zot::warp {

// Bounds of a row interpolator: the rectangle a Clip form samples and the source's last column
// and row (where a window steps back or is clamped).
struct Bounds {
    s32 xMin, yMin, xMax, yMax, xLast, yLast;
};

enum class Form { Plain, Clip };

template <class T>
using Coord = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;

namespace rows {

template <class T>
inline T ld(const T* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void st(T* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Element 0 of pixel (x, y); the offset in 64 bits.
template <class T, int E>
inline const T* px(const T* src, s64 step, s64 x, s64 y) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(src) + y * step +
                                      x * s64(E * sizeof(T)));
}

template <class C>
inline bool inside(C x, C y, const Bounds& b) {
    return x >= C(b.xMin) && x <= C(b.xMax) && y >= C(b.yMin) && y <= C(b.yMax);
}

inline s32 cvt(f32 v) { return cvt_s32(v); }
inline s32 cvt(f64 v) { return cvt_s32(v); }
inline s32 trunc_(f32 v) { return cvtt_s32(v); }
inline s32 trunc_(f64 v) { return cvtt_s32(v); }

// A rounded float result stored as a 16-bit element: saturated when Sat, else its low 16 bits.
template <class T, bool Sat, class F>
inline T to16(F v) {
    const s32 i = cvt(v);
    if constexpr (Sat) return sat<T>(s64(i));
    return T(u16(u32(i)));
}

}  // namespace rows

// --- Nearest -------------------------------------------------------------------------------------

template <class T, int E, int W, Form F>
inline void nearest_row(const T* src, s32 srcStep, T* dst, const f32* xMap, const f32* yMap,
                        s32 width, const Bounds& b) {
    for (s32 i = 0; i < width; ++i) {
        const f32 x = xMap[i], y = yMap[i];
        if (F == Form::Clip && !rows::inside(x, y, b)) continue;
        const T* s = rows::px<T, E>(src, srcStep, rows::cvt(x), rows::cvt(y));
        std::memcpy(dst + s64(i) * E, s, W * sizeof(T));
    }
}

// --- Linear --------------------------------------------------------------------------------------

template <class T, int E, int W, Form F>
inline void linear_row(const T* src, s32 srcStep, T* dst, const Coord<T>* xMap,
                       const Coord<T>* yMap, s32 width, const Bounds& b) {
    using C = Coord<T>;
    using Wt = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;
    constexpr bool kAtMax =
        F == Form::Clip && (std::is_same_v<T, u8> || std::is_same_v<T, u16> || std::is_same_v<T, f32>);
    constexpr bool kOrderA = E == 1 && (std::is_same_v<T, u16> || std::is_same_v<T, f32>);
    const s32 lx = kAtMax ? b.xMax : b.xLast, ly = kAtMax ? b.yMax : b.yLast;
    for (s32 i = 0; i < width; ++i) {
        const C x = xMap[i], y = yMap[i];
        if (F == Form::Clip && !rows::inside(x, y, b)) continue;
        s32 ix = rows::trunc_(x), iy = rows::trunc_(y);
        // Step back; where there is no column before the step-back column (a one-column
        // rectangle at column 0) the window pairs that column with itself (its weight is 0).
        if (ix == lx && lx > 0) --ix;
        if (iy == ly && ly > 0) --iy;
        const C fx = x - C(ix), fy = y - C(iy);
        const s32 dx = ix == lx ? 0 : 1, dy = iy == ly ? 0 : 1;
        const T* r0 = rows::px<T, E>(src, srcStep, ix, iy);
        const T* r1 = rows::px<T, E>(src, srcStep, ix, s64(iy) + dy);
        const s64 o = s64(dx) * E;
        T* d = dst + s64(i) * E;
        if constexpr (std::is_same_v<T, u8>) {
            f32 gx = fx * 16384.0f, gy = fy * 16384.0f;
            if (F == Form::Plain) {
                gx = gx < 16384.0f ? gx : 16384.0f;
                gy = gy < 16384.0f ? gy : 16384.0f;
            }
            const s64 wx1 = sat<s16>(s64(rows::cvt(gx))), wy1 = sat<s16>(s64(rows::cvt(gy)));
            const s64 wx0 = sat<s16>(16384 - wx1), wy0 = sat<s16>(16384 - wy1);
            for (int c = 0; c < W; ++c) {
                const s64 t = sat<s16>((s64(r0[c]) * wx0 + s64(r0[o + c]) * wx1) >> 8);
                const s64 bo = sat<s16>((s64(r1[c]) * wx0 + s64(r1[o + c]) * wx1) >> 8);
                d[c] = sat<u8>((t * wy0 + bo * wy1 + 33) >> 20);
            }
        } else {
            const bool exchanged = kOrderA && F == Form::Plain && i == width - 1;
            for (int c = 0; c < W; ++c) {
                const Wt p00 = Wt(r0[c]), p01 = Wt(r0[o + c]), p10 = Wt(r1[c]), p11 = Wt(r1[o + c]);
                Wt v;
                if (kOrderA && exchanged) {
                    const Wt l = p00 * (1 - fy) + p10 * fy, r = p01 * (1 - fy) + p11 * fy;
                    v = l * (1 - fx) + r * fx;
                } else if (kOrderA) {
                    const Wt t = p00 * (1 - fx) + p01 * fx, bo = p10 * (1 - fx) + p11 * fx;
                    v = t * (1 - fy) + bo * fy;
                } else {
                    const Wt t = p00 + (p01 - p00) * fx, bo = p10 + (p11 - p10) * fx;
                    v = t + (bo - t) * fy;
                }
                if constexpr (std::is_floating_point_v<T>)
                    d[c] = T(v);
                else
                    d[c] = rows::to16<T, std::is_same_v<T, s16> && (E > 1)>(v);
            }
        }
    }
}

// --- Cubic ---------------------------------------------------------------------------------------

// iCubTab[i], i = 0 .. 1536: (round(16384 L0(i / 512)), round(16384 L1(i / 512))) with
// L0(d) = -(d-1)(d-2)(d-3)/6 and L1(d) = d(d-2)(d-3)/2, the Lagrange basis of the nodes 0 and 1
// among 0, 1, 2, 3; three zero entries follow. In units of i: 16384 L0 = -(i-512)(i-1024)(i-1536)
// / 49152 and 16384 L1 = i(i-1024)(i-1536) / 16384, rounded to nearest in exact integers.
struct CubPair {
    s16 w0, w1;
};
namespace detail {
constexpr s64 round_div(s64 n, s64 d) {  // d > 0, to nearest, halves away from zero
    return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}
constexpr std::array<CubPair, 1540> make_icubtab() {
    std::array<CubPair, 1540> t{};
    for (s64 i = 0; i <= 1536; ++i) {
        t[i].w0 = s16(round_div(-(i - 512) * (i - 1024) * (i - 1536), 49152));
        t[i].w1 = s16(round_div(i * (i - 1024) * (i - 1536), 16384));
    }
    return t;
}
}  // namespace detail
inline constexpr std::array<CubPair, 1540> iCubTab = detail::make_icubtab();

namespace rows {

// Window start and weights of one axis of the cubic.
template <class T, class C>
struct CubAxis {
    s32 s;
    std::conditional_t<std::is_same_v<T, u8>, s32, std::conditional_t<std::is_same_v<T, f64>, f64, f32>> w[4];
};

template <class T, class C>
inline CubAxis<T, C> cub_axis(C x, s32 last) {
    CubAxis<T, C> a;
    s32 s = trunc_(x) - 1;
    s = s > last - 3 ? last - 3 : s;
    s = s < 0 ? 0 : s;
    a.s = s;
    if constexpr (std::is_same_v<T, u8>) {
        s32 i = cvt(f32(512.0f * (x - f32(s))));
        i = i < 0 ? 0 : i > 1536 ? 1536 : i;
        a.w[0] = iCubTab[i].w0;
        a.w[1] = iCubTab[i].w1;
        a.w[2] = iCubTab[1536 - i].w1;
        a.w[3] = iCubTab[1536 - i].w0;
    } else if constexpr (std::is_same_v<T, f32>) {
        const f32 u = (x - f32(s)) - 1.0f, u2 = u * u, u3 = u * u2;
        constexpr f32 k[4][4] = {{-1.0f / 6, 0.5f, -1.0f / 3, 0.0f},
                                 {0.5f, -1.0f, -0.5f, 1.0f},
                                 {-0.5f, 0.5f, 1.0f, 0.0f},
                                 {1.0f / 6, 0.0f, -1.0f / 6, 0.0f}};
        for (int j = 0; j < 4; ++j) a.w[j] = (k[j][0] * u3 + k[j][1] * u2) + (k[j][2] * u + k[j][3]);
    } else {
        using Wt = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;
        const Wt h = Wt(0.5), s6 = Wt(1.0 / 6), s3 = Wt(1.0 / 3);
        const Wt u = (Wt(x) - Wt(s)) - 1;
        const Wt um = std::fma(u, u, Wt(-1));
        a.w[0] = u * std::fma(u, std::fma(-u, s6, h), -s3);
        a.w[1] = um * std::fma(u, h, Wt(-1));
        a.w[2] = std::fma(std::fma(-u, u, u), u * h, u);
        a.w[3] = um * (u * s6);
    }
    return a;
}

}  // namespace rows

template <class T, int E, int W>
inline void cubic_row(const T* src, s32 srcStep, T* dst, const Coord<T>* xMap, const Coord<T>* yMap,
                      s32 width, const Bounds& b) {
    using C = Coord<T>;
    for (s32 i = 0; i < width; ++i) {
        const C x = xMap[i], y = yMap[i];
        if (!rows::inside(x, y, b)) continue;
        const auto ax = rows::cub_axis<T>(x, b.xLast);
        const auto ay = rows::cub_axis<T>(y, b.yLast);
        T* d = dst + s64(i) * E;
        for (int c = 0; c < W; ++c) {
            if constexpr (std::is_same_v<T, u8>) {
                s64 v = 0;
                for (int r = 0; r < 4; ++r) {
                    const T* p = rows::px<T, E>(src, srcStep, ax.s, s64(ay.s) + r) + c;
                    s64 h = 0;
                    for (int k = 0; k < 4; ++k) h += s64(ax.w[k]) * p[k * E];
                    v += s64(ay.w[r]) * (h >> 8);
                }
                d[c] = sat<u8>((v + 0x80000) >> 20);
            } else if constexpr (std::is_same_v<T, f32>) {
                f32 t[4];
                for (int r = 0; r < 4; ++r) {
                    const T* p = rows::px<T, E>(src, srcStep, ax.s, s64(ay.s) + r) + c;
                    const f32 s = (p[0] * ax.w[0] + p[E] * ax.w[1]) + (p[2 * E] * ax.w[2] + p[3 * E] * ax.w[3]);
                    t[r] = s * ay.w[r];
                }
                d[c] = (t[1] + t[3]) + (t[0] + t[2]);
            } else {
                using Wt = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;
                Wt v = 0;
                for (int r = 0; r < 4; ++r) {
                    const T* p = rows::px<T, E>(src, srcStep, ax.s, s64(ay.s) + r) + c;
                    Wt h = 0;
                    for (int k = 0; k < 4; ++k) h += ax.w[k] * Wt(p[k * E]);
                    v += ay.w[r] * h;
                }
                if constexpr (std::is_same_v<T, f64>)
                    d[c] = v;
                else
                    d[c] = rows::to16<T, true>(v);
            }
        }
    }
}

}  // namespace zot::warp
