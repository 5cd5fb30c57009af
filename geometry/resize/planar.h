// Planar resize kernels: nearest, linear and cubic resizing of one single-channel plane of 8u, 16u
// or 32f samples from per-axis tables the caller builds (a volume resize runs them slice by slice).
// They check nothing and return nothing; the caller keeps every tap inside the source.
//
// Steps and offsets are in elements of the sample type and signed (a negative source step walks
// the source upwards). Tables, one entry per destination row or column:
//   row table     element offset of the destination row's (upper) source row: row index x step
//   column table  column index of the (left, or anchor) source sample
//   linear weights, 16u and 32f: f32 weight w of the lower row / right sample;
//                   8u: Q14 (units of 1/16384, 0 .. 16384): one per row (the lower row's; the upper
//                   row gets 16384 - w), a pair (left, right) per column.
//   cubic weights: four f32 per position in tap order (samples index - 1 .. index + 2).
//
// Arithmetic, one formula for every element of a row:
//   nearest        dst[j][i] = src[row[j] + col[i]], bit for bit.
//   linear inner   row pass as the resize core's (8u: 64 times the blend, halves up; 16u, 32f:
//                  fma(w, s1 - s0, s0) in f32); column pass 8u (u (16384 - w) + l w + 2^19) >> 20
//                  saturated; 16u fma(w, l - u, u) truncated toward zero and saturated; 32f
//                  fma(1 - w, u, w l).
//   linear border  8u (w0 s0 + w1 s1 + 8192) >> 14, the low byte stored (a weight pair summing to
//                  16384 keeps it within 0 .. 255); 16u fma(w, s1 - s0, s0) in f32, plus 0.5000001
//                  in double, truncated, limited to 0 .. 65535; 32f fma(w, s1 - s0, s0).
//   cubic row      (w0 s0 + w1 s1) + (w2 s2 + w3 s3), every product rounded to f32.
//   cubic column   fma(w0, r0, w1 r1) + fma(w2, r2, w3 r3), kept in f32.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <type_traits>

#include "geometry/resize/cubic.h"
#include "geometry/resize/tile_kernels.h"
#include "simd/first_operand.h"

namespace zot::resize::planar {

template <class T>
using Mid = typename Lin<T>::Mid;  // intermediate row element: s16 for 8u, f32 otherwise
template <class T>
using LinW = typename Lin<T>::RowW;  // linear weight: s16 (Q14) for 8u, f32 otherwise

// --- Nearest -----------------------------------------------------------------------------------

template <class T>
inline void nearest(const T* src, T* dst, s64 dstStep, s32 w, s32 h, const s32* rowTab,
                    const s32* colTab) {
    static_assert(std::is_same_v<T, u8> || std::is_same_v<T, u16> || std::is_same_v<T, f32>);
    if (w < 1 || h < 1) return;
    constexpr int ES = int(sizeof(T));
    nearest_tile<ES, ES>(reinterpret_cast<const u8*>(src), ES, reinterpret_cast<u8*>(dst),
                         dstStep * ES, w, h, rowTab, colTab);
}

// --- Linear ------------------------------------------------------------------------------------

// The column pass of the planar linear resize.
struct PlanePass {
    template <class T>
    static void col(T* d, s64 count, const Mid<T>* up, const Mid<T>* lo, LinW<T> w) {
        if constexpr (std::is_same_v<T, u8>) {
            col_pass<u8>(d, count, up, lo, w);
        } else {
            static_assert(std::is_same_v<T, u16> || std::is_same_v<T, f32>);
            const __m512 wv = _mm512_set1_ps(w);
            for (s64 i = 0; i < count; i += 16) {
                const __mmask16 m = first_n<16>(count - i);
                const __m512 u = _mm512_maskz_loadu_ps(m, up + i), l = _mm512_maskz_loadu_ps(m, lo + i);
                if constexpr (std::is_same_v<T, f32>) {
                    _mm512_mask_storeu_ps(d + i, m, sample::order::Blend::of(u, l, wv));
                } else {
                    const __m512 r = Lerp::of(u, l, wv);
                    const __m512i v = _mm512_max_epi32(_mm512_cvttps_epi32(r), _mm512_setzero_si512());
                    _mm256_mask_storeu_epi16(d + i, m, _mm512_cvtusepi32_epi16(v));
                }
            }
        }
    }
};

// The horizontal pass of one source row into w intermediate values.
template <class T>
inline void row_linear(const T* row, s32 w, const s32* colTab, const LinW<T>* colW, Mid<T>* out) {
    if (w < 1) return;
    row_pass<T, 1>(reinterpret_cast<const Any<T>*>(row), w, colTab, colW, out);
}

// The vertical pass of two intermediate rows into w destination samples.
template <class T>
inline void col_linear(T* d, s32 w, const Mid<T>* up, const Mid<T>* lo, LinW<T> wt) {
    if (w < 1) return;
    PlanePass::col<T>(d, w, up, lo, wt);
}

// The inner part: rows row[j] and row[j] + srcStep, columns col[i] and col[i] + 1 inside the
// source; bufA and bufB hold w intermediate values each.
template <class T>
inline void linear(const T* src, T* dst, s64 srcStep, s64 dstStep, s32 w, s32 h, const s32* rowTab,
                   const s32* colTab, const LinW<T>* rowW, const LinW<T>* colW, Mid<T>* bufA,
                   Mid<T>* bufB) {
    if (w < 1 || h < 1) return;
    constexpr s64 ES = sizeof(T);
    inner<T, 1, PlanePass>(src, ES, dst, dstStep * ES, w, h, rowTab, colTab, rowW, colW, bufA, bufB,
                           srcStep);
}

// The blends of the planar border strips.
template <class T>
struct PlaneBlend {
    static constexpr bool kEveryTap = true;
    static T along_row(T a, T b, const LinW<T>* cw, s64 col) { return down(a, b, cw[col]); }
    static T down(T a, T b, LinW<T> w) {
        if constexpr (std::is_same_v<T, f32>) {
            return Lerp::of(a, b, w);
        } else {
            static_assert(std::is_same_v<T, u16>);
            const f32 v = std::fma(w, f32(s32(b) - s32(a)), f32(a));
            const f64 x = f64(v) + 0.5000001;
            if (!(x >= 0.0)) return 0;
            return x >= 65535.0 ? u16(65535) : u16(x);
        }
    }
};
template <>
struct PlaneBlend<u8> {
    static constexpr bool kEveryTap = true;
    static u8 along_row(u8 a, u8 b, const s16* cw, s64 col) {
        return u8((s32(cw[2 * col]) * a + s32(cw[2 * col + 1]) * b + 8192) >> 14);
    }
    static u8 down(u8 a, u8 b, s16 w) { return u8(((16384 - s32(w)) * a + s32(w) * b + 8192) >> 14); }
};

// The border strips, edge samples repeated: the top rows along source row 0, the left and right
// columns of the rows between down source column 0 and srcSize.width - 1, the bottom rows along
// source row srcSize.height - 1. A top or bottom column whose index is below 0 takes sample 0
// twice, above width - 2 the last sample twice.
template <class T>
inline void linear_border(const T* src, T* dst, s64 srcStep, s64 dstStep, ImageSize srcSize, s32 w,
                          s32 h, const s32* rowTab, const s32* colTab, const LinW<T>* rowW,
                          const LinW<T>* colW, s32 top, s32 bottom, s32 left, s32 right) {
    if (w < 1 || h < 1) return;
    constexpr s64 ES = sizeof(T);
    border_strips<T, 1, PlaneBlend<T>>(src, dst, ES, dstStep * ES, 0, 0, srcSize.width,
                                       srcSize.height, 0, 0, w, h, rowTab, colTab, rowW, colW, top,
                                       bottom, left, right, srcStep);
}

// --- Cubic -------------------------------------------------------------------------------------

// The kernels: four-point Lagrange, the cubic B-spline (B = 1, C = 0), Catmull-Rom (B = 0,
// C = 1/2) and the cubic with B = 1/2, C = 3/10.
using sample::Kernel;

// Four weights per fraction f: the taps at d = -1 - f, d + 1, d + 2, d + 3 (f32), the kernel at
// |d| in double rounded to f32 (0 from 2 on; a distance that is not a number weighs 1). Nothing
// is written when n < 1; returns the count written.
inline s32 cubic_weights(Kernel form, const f32* f, s32 n, f32* wt) {
    if (n < 1) return 0;
    const CubicCoeffs k(0.0, 0.0);  // unused by the four fixed forms
    for (s64 i = 0; i < n; ++i) {
        const f32 d0 = -1.0f - f[i];
        for (int m = 0; m < 4; ++m) {
            const f32 d = d0 + f32(m);
            wt[4 * i + m] = std::isnan(d) ? 1.0f : cubic_weight(form, k, f64(std::fabs(d)));
        }
    }
    return n;
}

// The horizontal pass of one source row: out[i] over the samples col[i] - 1 .. col[i] + 2.
template <class T>
inline void row_cubic(const T* row, s32 w, const s32* colTab, const f32* wt, f32* out) {
    static_assert(std::is_same_v<T, u8> || std::is_same_v<T, u16> || std::is_same_v<T, f32>);
    if (w < 1) return;
    constexpr s64 far = s64(1) << 40;
    taps_row<T, 1, CubicSums<1>>(reinterpret_cast<const Any<T>*>(row), w, colTab, wt,
                                 Clamp{-far, far}, out);
}

// The vertical pass of four intermediate rows r0 .. r3 (tap order) with the row's four weights.
// The portable build: eight floats a step by plain loads and stores (the emulated masked 16-lane
// ones went through the stack), the last partial step under the processor's own masked loads and
// stores; the same products and sums lane by lane, and the same NaN where two meet: a fused
// multiply-add takes a NaN product operand's before the addend's whatever its form, and the last
// sum takes its first operand's (the first pair's) as written.
inline void col_cubic(f32* d, s32 w, const f32* wt, const f32* r0, const f32* r1, const f32* r2,
                      const f32* r3) {
    if (w < 1) return;
#if ZOT_EMULATED_AVX512
    const __m256 w0 = _mm256_set1_ps(wt[0]), w1 = _mm256_set1_ps(wt[1]);
    const __m256 w2 = _mm256_set1_ps(wt[2]), w3 = _mm256_set1_ps(wt[3]);
    auto sum = [&](const __m256 (&q)[4]) {
        return add_first(_mm256_fmadd_ps(w0, q[0], _mm256_mul_ps(w1, q[1])),
                         _mm256_fmadd_ps(w2, q[2], _mm256_mul_ps(w3, q[3])));
    };
    s64 i = 0;
    for (; i + 8 <= w; i += 8) {
        const __m256 q[4] = {_mm256_loadu_ps(r0 + i), _mm256_loadu_ps(r1 + i), _mm256_loadu_ps(r2 + i),
                             _mm256_loadu_ps(r3 + i)};
        _mm256_storeu_ps(d + i, sum(q));
    }
    if (i < w) {
        const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(w - i)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256 q[4] = {_mm256_maskload_ps(r0 + i, m), _mm256_maskload_ps(r1 + i, m),
                             _mm256_maskload_ps(r2 + i, m), _mm256_maskload_ps(r3 + i, m)};
        _mm256_maskstore_ps(d + i, m, sum(q));
    }
#else
    const f32* const rows[4] = {r0, r1, r2, r3};
    taps_col<f32, CubicSums<1>>(d, w, rows, wt);
#endif
}

}  // namespace zot::resize::planar
