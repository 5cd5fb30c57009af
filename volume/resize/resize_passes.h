// Kernels of the volume resize: the in-plane passes of one source plane into a cached plane of
// the work buffer and the depth passes that blend two or four cached planes into one destination
// slice. Every tap is limited to the source (the edge voxel repeated beyond each face), so that
// one formula serves every voxel of the box, inner or next to a face.
//
// Arithmetic per voxel, in the order the passes run (taps along each axis limited to 0 .. n - 1):
//   linear 16u, 32f  row    fma(fx, s1 - s0, s0) in f32 (16u widened exactly);
//                    column fma(1 - fy, r0, fy r1);
//                    depth  fma(1 - fz, c0, fz c1); 16u truncated toward zero, saturated.
//   linear 8u        row    (s0 (16384 - wx) + s1 wx + 128) >> 8   (64 times the value);
//                    column (r0 (16384 - wy) + r1 wy + 8192) >> 14 (still 64 times the value);
//                    depth  (c0 (16384 - wz) + c1 wz + 2^19) >> 20, saturated to 0 .. 255.
//   cubic            row    (w0 s0 + w1 s1) + (w2 s2 + w3 s3), every product rounded to f32;
//                    column fma(w0, r0, w1 r1) + fma(w2, r2, w3 r3);
//                    depth  fma(w0, p0, w1 p1) + fma(w2, p2, w3 p3); 8u and 16u truncated toward
//                    zero and saturated (the conversion does not depend on the rounding mode).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "geometry/resize/planar.h"
#include "volume/remap/voxel.h"

namespace zot::vresize {

template <class T>
using Mid = resize::planar::Mid<T>;
template <class T>
using LinW = resize::planar::LinW<T>;

// --- In-plane, linear --------------------------------------------------------------------------

// One element of the linear row pass from its two taps a, b (the formula of the planar pass).
template <class T>
inline Mid<T> lin_elem(T a, T b, const LinW<T>* cw, s64 i) {
    if constexpr (std::is_same_v<T, u8>) {
        return sat<s16>((s32(a) * cw[2 * i] + s32(b) * cw[2 * i + 1] + 128) >> 8);
    } else {
        const f32 p0 = f32(a), p1 = f32(b);
        return std::fma(cw[i], p1 - p0, p0);
    }
}

// The linear row pass of one source row of W samples: columns whose two taps lie inside the row
// go through the planar pass, the first and last ones (taps limited to the row) one by one.
template <class T>
inline void row_linear(const T* row, s32 W, s32 w, const s32* ci, const LinW<T>* cw, Mid<T>* out) {
    const Any<T>* s = reinterpret_cast<const Any<T>*>(row);
    s32 i0 = 0, i1 = w;
    while (i0 < w && ci[i0] < 0) ++i0;
    while (i1 > i0 && ci[i1 - 1] > W - 2) --i1;
    auto one = [&](s32 i) {
        const s64 a = vremap::edge_tap<s64>(ci[i], W - 1), b = vremap::edge_tap<s64>(s64(ci[i]) + 1, W - 1);
        out[i] = lin_elem<T>(s[a], s[b], cw, i);
    };
    for (s32 i = 0; i < i0; ++i) one(i);
    if (i1 > i0)
        resize::planar::row_linear<T>(row, i1 - i0, ci + i0, cw + s64(resize::Lin<T>::kColW) * i0,
                                      out + i0);
    for (s32 i = std::max(i0, i1); i < w; ++i) one(i);
}

#if ZOT_EMULATED_AVX512
// The portable build's linear rows: the inner columns (both taps inside the row) and the resize
// core's plan of their fixed-pattern blocks, found once a call, since every row of the call has
// the same column table. The column table grows with the column, so the columns before i0 take
// tap 0 twice and those from i1 on the last tap twice.
template <class T>
struct InnerCols {
    s32 i0, i1;
    resize::RowPlan<T, 1> plan;
    static s32 first(s32 W, s32 w, const s32* ci) {
        s32 i0 = 0;
        while (i0 < w && ci[i0] < 0) ++i0;
        return i0;
    }
    static s32 end(s32 W, s32 w, const s32* ci, s32 i0) {
        s32 i1 = w;
        while (i1 > i0 && ci[i1 - 1] > W - 2) --i1;
        return i1;
    }
    InnerCols(s32 W, s32 w, const s32* ci, const LinW<T>* cw)
        : i0(first(W, w, ci)), i1(end(W, w, ci, i0)),
          plan(ci + i0, cw + s64(resize::Lin<T>::kColW) * i0, i1 - i0) {}
};

// row_linear with the inner columns' plan: the same elements by the same formulas.
template <class T>
inline void row_linear(const T* row, s32 W, s32 w, const s32* ci, const LinW<T>* cw, Mid<T>* out,
                       const InnerCols<T>& c) {
    constexpr s64 kw = resize::Lin<T>::kColW;
    row_linear<T>(row, W, c.i0, ci, cw, out);
    if (c.i1 > c.i0)
        resize::row_pass<T, 1>(reinterpret_cast<const Any<T>*>(row), c.i1 - c.i0, ci + c.i0, cw + kw * c.i0,
                               out + c.i0, &c.plan);
    const s32 r = std::max(c.i0, c.i1);
    row_linear<T>(row, W, w - r, ci + r, cw + kw * r, out + r);
}
#endif

// The linear column pass of two filtered rows (upper r0, lower r1) into one row of a cached plane.
template <class T>
inline void col_linear(Mid<T>* d, s32 w, const Mid<T>* r0, const Mid<T>* r1, LinW<T> wy) {
    if constexpr (std::is_same_v<T, u8>) {
        const __m512i pair = _mm512_set1_epi32(s32((u32(u16(wy)) << 16) | u16(16384 - wy)));
        const __m512i bias = _mm512_set1_epi32(8192);
        for (s64 i = 0; i < w; i += 16) {
            const __mmask16 m = first_n<16>(w - i);
            const __m512i u = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, r0 + i));
            const __m512i l = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, r1 + i));
            const __m512i ul = _mm512_or_si512(u, _mm512_slli_epi32(l, 16));
            const __m512i r =
                _mm512_srai_epi32(_mm512_add_epi32(_mm512_madd_epi16(ul, pair), bias), 14);
            _mm256_mask_storeu_epi16(d + i, m, _mm512_cvtepi32_epi16(r));
        }
    } else {
        resize::planar::col_linear<f32>(d, w, r0, r1, wy);
    }
}

// --- In-plane, cubic ---------------------------------------------------------------------------

template <class T>
inline void row_cubic(const T* row, s32 W, s32 w, const s32* ci, const f32* cw, f32* out) {
    resize::taps_row<T, 1, resize::CubicSums<1>>(reinterpret_cast<const Any<T>*>(row), w, ci, cw,
                                                 resize::Clamp{0, s64(W) - 1}, out);
}

inline void col_cubic(f32* d, s32 w, const f32* wt, const f32* const (&r)[4]) {
    resize::planar::col_cubic(d, w, wt, r[0], r[1], r[2], r[3]);
}

// --- Depth -------------------------------------------------------------------------------------

// 16 results of f32 lanes stored as T: 32f as computed, 8u and 16u truncated toward zero (NaN and
// out of range give 0x80000000, which saturates to 0) and saturated.
template <class T>
inline void store_trunc(T* d, __mmask16 m, __m512 v) {
    if constexpr (std::is_same_v<T, f32>) {
        _mm512_mask_storeu_ps(d, m, v);
    } else {
        const __m512i q = _mm512_max_epi32(_mm512_cvttps_epi32(v), _mm512_setzero_si512());
        if constexpr (std::is_same_v<T, u16>)
            _mm256_mask_storeu_epi16(d, m, _mm512_cvtusepi32_epi16(q));
        else
            _mm_mask_storeu_epi8(d, m, _mm512_cvtusepi32_epi8(q));
    }
}

// One row of a slice from the rows a (lower plane) and b (upper plane) of two cached planes.
template <class T>
inline void depth_linear(T* d, s32 w, const Mid<T>* a, const Mid<T>* b, LinW<T> wz) {
    if constexpr (std::is_same_v<T, u8>) {
        // The resize core's 8u column pass: the same blend, shift and saturation.
        resize::col_pass<u8>(reinterpret_cast<u8*>(d), w, a, b, wz);
    } else {
        const __m512 f = _mm512_set1_ps(wz), g = _mm512_set1_ps(1.0f - wz);
        for (s64 i = 0; i < w; i += 16) {
            const __mmask16 m = first_n<16>(w - i);
            const __m512 u = _mm512_maskz_loadu_ps(m, a + i), l = _mm512_maskz_loadu_ps(m, b + i);
            store_trunc<T>(d + i, m, _mm512_fmadd_ps(g, u, _mm512_mul_ps(f, l)));
        }
    }
}

// One row of a slice from the rows of four cached planes (tap order) with the slice's weights.
template <class T>
inline void depth_cubic(T* d, s32 w, const f32* const (&p)[4], const f32* wz) {
#if ZOT_EMULATED_AVX512
    // The portable build's floats: the sums of the column pass (the same products and sums, on
    // eight-lane registers).
    if constexpr (std::is_same_v<T, f32>) {
        col_cubic(d, w, wz, p);
        return;
    }
#endif
    const __m512 w0 = _mm512_set1_ps(wz[0]), w1 = _mm512_set1_ps(wz[1]);
    const __m512 w2 = _mm512_set1_ps(wz[2]), w3 = _mm512_set1_ps(wz[3]);
    for (s64 i = 0; i < w; i += 16) {
        const __mmask16 m = first_n<16>(w - i);
        const __m512 p0 = _mm512_maskz_loadu_ps(m, p[0] + i),
                     p1 = _mm512_maskz_loadu_ps(m, p[1] + i);
        const __m512 p2 = _mm512_maskz_loadu_ps(m, p[2] + i),
                     p3 = _mm512_maskz_loadu_ps(m, p[3] + i);
        const __m512 v = _mm512_add_ps(_mm512_fmadd_ps(w0, p0, _mm512_mul_ps(w1, p1)),
                                       _mm512_fmadd_ps(w2, p2, _mm512_mul_ps(w3, p3)));
        store_trunc<T>(d + i, m, v);
    }
}

}  // namespace zot::vresize
