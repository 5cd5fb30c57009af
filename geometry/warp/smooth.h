// Edge smoothing of a warped quadrangle: after a warp has filled the pixels whose centres lie in
// the destination quadrangle, each slanted edge of the quadrangle (clipped to the destination
// region) is walked along its longer axis, and at every whole row or column where the edge misses
// the pixel centres the pixel just outside takes a mix of itself and its neighbour just inside.
//
// Type code: element part (code & ~7) 0x00 8u, 0x08 32f, 0x10 16u, 0x18 64f, 0x20 16s (anything
// else as 16u); layout part (code & 7) 0 one channel, 1 three, 3 three planes, 5 four planes,
// anything else four interleaved channels. For the plane layouts `dst` is an array of plane
// pointers sharing the step.
//
// Blend of one channel, p the written pixel, q the other, in double precision:
//   8u, 16u   fma(b, q, fma(a, p, 0.5)) truncated toward zero (halves up for weights summing to 1);
//   16s       t = fma(a, p, b*q); t + 0.5 when t > 0, else t - 0.5; truncated toward zero;
//   32f       fma(a, p, b*q) rounded to single precision in the current rounding mode;
//   64f       fma(a, p, b*q).
// Integer results are stored without saturation (the low bits of the processor's truncating
// conversion): the callers' weights are non-negative and sum to 1.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "geometry/warp/quad.h"
#include "simd/access.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

namespace zot::warp {

namespace detail {

template <class T>
inline void blend_el(char* pw, const char* po, f64 a, f64 b) {
    const f64 p = f64(load_u<T>(pw)), q = f64(load_u<T>(po));
    if constexpr (std::is_same_v<T, f64>) {
        store_u<f64>(pw, std::fma(a, p, b * q));
    } else if constexpr (std::is_same_v<T, f32>) {
        const f64 t = std::fma(a, p, b * q);
        store_u<f32>(pw, to_f32(t));
    } else if constexpr (std::is_same_v<T, s16>) {
        const f64 t = std::fma(a, p, b * q);
        store_u<s16>(pw, s16(cvtt_s32(t > 0 ? t + 0.5 : t - 0.5)));
    } else {
        store_u<T>(pw, T(cvtt_s32(std::fma(b, q, std::fma(a, p, 0.5)))));
    }
}

template <class T>
inline void smooth_pel(void* dst, s32 step, int layout, s32 x1, s32 y1, s32 x2, s32 y2, f64 a,
                       f64 b) {
    // Offsets in 64 bits: a product that would wrap in 32 bits cannot send the blend elsewhere.
    const s64 es = sizeof(T);
    if (layout == 3 || layout == 5) {
        const int planes = layout == 3 ? 3 : 4;
        char* const* pl = static_cast<char* const*>(dst);
        for (int c = 0; c < planes; ++c)
            blend_el<T>(pl[c] + s64(y1) * step + s64(x1) * es,
                        pl[c] + s64(y2) * step + s64(x2) * es, a, b);
        return;
    }
    const int ch = layout == 0 ? 1 : layout == 1 ? 3 : 4;
    char* base = static_cast<char*>(dst);
    char* pw = base + s64(y1) * step + s64(x1) * ch * es;
    const char* po = base + s64(y2) * step + s64(x2) * ch * es;
    for (int c = 0; c < ch; ++c) blend_el<T>(pw + c * es, po + c * es, a, b);
}

}  // namespace detail

// Pixel (x1, y1) becomes a * itself + b * pixel (x2, y2), channel by channel; (x2, y2) is read.
inline void SmoothPel(void* dst, s32 step, s32 typeCode, s32 x1, s32 y1, s32 x2, s32 y2, f64 a,
                      f64 b) {
    const int layout = typeCode & 7;
    switch (typeCode & ~7) {
        case 0x00: return detail::smooth_pel<u8>(dst, step, layout, x1, y1, x2, y2, a, b);
        case 0x08: return detail::smooth_pel<f32>(dst, step, layout, x1, y1, x2, y2, a, b);
        case 0x18: return detail::smooth_pel<f64>(dst, step, layout, x1, y1, x2, y2, a, b);
        case 0x20: return detail::smooth_pel<s16>(dst, step, layout, x1, y1, x2, y2, a, b);
        default: return detail::smooth_pel<u16>(dst, step, layout, x1, y1, x2, y2, a, b);
    }
}

// The rows first ... last of a span table, entry y - first for row y: pixel (x, y) of the warped
// region when its row lies in the range and left <= x <= right.
struct SpanRows {
    s32 first, last;
    const RowSpan* spans;
    bool inside(s64 x, s64 y) const {
        if (!spans || y < first || y > last) return false;
        const RowSpan& r = spans[y - first];
        return x >= r.left && x <= r.right;
    }
};

// The warped region of a warp's specification: its outer table when it has one (the constant
// border's kernels write the outer spans), else its inner one.
template <class Spec>
inline SpanRows warped_region(const Spec& s) {
    return s.pOuterSpans ? SpanRows{s.outerFirstRow, s.outerLastRow, s.pOuterSpans}
                         : SpanRows{s.innerFirstRow, s.innerLastRow, s.pInnerSpans};
}

// Smooths the slanted edges of `quad` (eight doubles) clipped to the region topLeft ..
// bottomRight (inclusive). Edges lying along a row or column, and so every edge that clipping laid
// on the region's border, are left alone. `orientation` is non-zero for positive corner products.
// Positions where the edge passes through a pixel centre, or where the written or the read pixel
// falls outside the region, are skipped. With a span table, so are the positions whose read pixel
// is not inside the warped region or whose written pixel is (near a corner an edge's walk reaches
// rows or columns beyond the other edges).
inline void SmoothBorder(void* dst, s32 step, s32 typeCode, const f64* quad, ImagePoint topLeft,
                         ImagePoint bottomRight, s32 orientation, const SpanRows* region = nullptr) {
    Pt pts[65], work[65];
    for (int k = 0; k < 4; ++k) pts[k] = {quad[2 * k], quad[2 * k + 1]};
    s32 n = 4;
    ClipPolygon(pts, work, &n, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    if (n <= 2) return;
    auto within = [](s64 v, s64 lo, s64 hi) { return v >= lo && v <= hi; };
    for (s32 k = 0; k < n; ++k) {
        const Pt p = pts[k], q = pts[(k + 1) % n];
        const f64 dx = q.x - p.x, dy = q.y - p.y;
        if (dy == 0 || dx == 0) continue;
        const bool steep = std::fabs(dy) > std::fabs(dx);
        // Walk rows (steep) or columns; the crossing e is a column (steep) or a row.
        const f64 s0 = steep ? p.y : p.x, s1 = steep ? q.y : q.x;
        const f64 o0 = steep ? p.x : p.y;
        const f64 slope = steep ? dx / dy : dy / dx;
        const bool forward = steep ? dy > 0 : dx > 0;
        // The outer candidate is the ceiling for steep edges running down and shallow edges
        // running left (orientation non-zero); the other orientation swaps every case.
        const bool outerCeil = (steep == forward) == (orientation != 0);
        const s64 walkLo = steep ? topLeft.y : topLeft.x, walkHi = steep ? bottomRight.y : bottomRight.x;
        const s64 crossLo = steep ? topLeft.x : topLeft.y, crossHi = steep ? bottomRight.x : bottomRight.y;
        s64 i0 = iceil(std::fmin(s0, s1)), i1 = ifloor(std::fmax(s0, s1));
        if (i0 < walkLo) i0 = walkLo;
        if (i1 > walkHi) i1 = walkHi;
        for (s64 i = i0; i <= i1; ++i) {
            const f64 e = std::fma(f64(i) - s0, slope, o0);
            const f64 fl = std::floor(e), ce = std::ceil(e);
            if (fl == e || !(fl == fl)) continue;
            const f64 mf = outerCeil ? ce : fl, nf = outerCeil ? fl : ce;
            const s64 m = cvtt_s32(mf), nn = cvtt_s32(nf);
            if (m < 0 || nn < 0 || !within(m, crossLo, crossHi) || !within(nn, crossLo, crossHi))
                continue;
            if (region) {
                const s64 wx = steep ? m : i, wy = steep ? i : m, rx = steep ? nn : i, ry = steep ? i : nn;
                if (!region->inside(rx, ry) || region->inside(wx, wy)) continue;
            }
            const f64 a = std::fabs(e - mf), b = std::fabs(e - nf);
            if (steep)
                SmoothPel(dst, step, typeCode, s32(m), s32(i), s32(nn), s32(i), a, b);
            else
                SmoothPel(dst, step, typeCode, s32(i), s32(m), s32(i), s32(nn), a, b);
        }
    }
}

}  // namespace zot::warp
