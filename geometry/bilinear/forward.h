// The forward bilinear warp: the coefficients map a source position (x, y) to the destination
// position x' = c00 x y + c01 x + c02 y + c03, y' = c10 x y + c11 x + c12 y + c13. The source ROI
// cut to the image is mapped to a destination quadrangle; every destination pixel that the
// quadrangle covers inside the destination ROI receives the source interpolated at its inverse-
// mapped position, and no other pixel is written (but by the edge smoothing of bit 31).
//
// Kernels (27, one template, through the table `kWarpBilinearFunc` of 54 slots, index
// 18 type + 3 layout + (interpolation >> 1); type 0 8u, 1 32f, 2 16u; layout 0 C1, 1 C3, 4 C4;
// the other slots are null). The quadrangle warp runs the same kernels through the same table, so
// the thirteen arguments of `ForwardKernel` stay as they are.
//
// A kernel walks the span table. For the destination pixel (X, Y) the inverse terms give the
// linear forms A = aX X + aY Y + aConst, B = bX X + bY Y + bConst, C = cX X + cY Y + cConst:
//   row parts   P = fma(bY, Y0, bConst), Q = fma(cY, Y0, cConst) at the first row, then plus
//               (bY, cY) per row, empty rows included; R = fma(aY, Y, aConst) afresh every row;
//   span start  A = aX XL + R, B = bX XL + P, C = cX XL + Q (a product, then a sum);
//   case 0      pixel by pixel, A, B, C plus (aX, bX, cX) after each pixel; d = fma(A, A, -B),
//               s = sqrt(d) (correctly rounded, NaN when negative: the scalar square root's
//               values, eight at a time), t = A + s (root flag 1) or A - s (0); position
//               (t + origin, fma(slope, t, C));
//   cases 1, 2  blocks of 8: lane k of a block is S + k aX with S the block's start, S plus
//               8 aX from block to block (likewise B, C); case 1 (origin + B / A, C), case 2
//               (B, origin + C / A);
//   case 3      blocks of 16 the same way: (B, C).
// Positions are rounded once to single precision in the rounding mode in force, the x run then
// the y run of the span in the coordinate region, and handed to the row interpolator of the slot:
// nearest and linear plain, cubic clipped to the rectangle -1, -1, W, H (W x H the source image).
//
// The nearest and linear interpolators test no bounds. A position that would read outside the
// source image (rounded, or truncated for linear, outside 0 .. W - 1 or 0 .. H - 1; a position that
// is not a number) arises only at the edge of the quadrangle, from rounding, or from a negative
// discriminant or zero divisor; such a destination pixel is left as it was, and the run is handed
// to the interpolator in pieces around it.
//
// Drivers: the forward affine path (no xy term) maps the cut source ROI to the quadrangle, takes
// the destination-to-source coefficients from its first three corners and runs the affine row
// kernels with the underflow exception masked; the bilinear driver builds the inverse terms from
// the quadrangle and the cut ROI's pixel-centre rectangle and runs one kernel of the table. Both
// smooth the quadrangle's edges on request.
#pragma once

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "geometry/bilinear/affine.h"
#include "geometry/bilinear/back.h"
#include "geometry/bilinear/size.h"
#include "geometry/bilinear/transform.h"
#include "geometry/warp/quad.h"
#include "geometry/warp/rows.h"
#include "geometry/warp/smooth.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::bilinear {

using geom::BilinearInverseTerms;

// The thirteen arguments of every forward kernel (and of the quadrangle warp's use of them).
using ForwardKernel = void (*)(const void* pSrc, void* pDst, s32 srcStep, s32 dstStep, s32 firstRow,
                               s32 lastRow, const warp::RowSpan* pSpans, const BilinearInverseTerms* pTerms,
                               s32 inverseCase, s32 rootFlag, f32* pCoords, s32 srcLastX, s32 srcLastY);

// --- Positions of one span ----------------------------------------------------------------------

// Case 0 in the portable build: the positions of one span or of two (the second's n above 0),
// each from its forms' values (A, B, C), x run then y run, its forms advancing pixel by pixel;
// each half of four lanes in a 256-bit register, the lanes past the span cleared ahead of the
// discriminant (a zero, as the masked steps give) and left out of the store; the same values and
// steps in every lane. The forms' sums of a span wait each on the one before; two spans' sums are
// independent and run side by side, as the two lanes of one register (alone, a span's sums
// bounded its rows: about a sixth of an 8u nearest row's time).
struct Span0 {
    f64 A, B, C;
    s32 n;
    f32* xs;
    f32* ys;
};
inline void forward_span0(const BilinearInverseTerms& t, s32 rootFlag, Span0 s1, Span0 s2) {
    const __m256d slope4 = _mm256_set1_pd(t.slope), origin4 = _mm256_set1_pd(t.origin);
    const auto chain4 = [](f64& v, f64 step) __attribute__((always_inline)) {
        const f64 v0 = v, v1 = v0 + step, v2 = v1 + step, v3 = v2 + step;
        v = v3 + step;
        return _mm256_set_pd(v3, v2, v1, v0);
    };
    const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
    const auto half = [&](__m256d va, __m256d vb, __m256d vc, s32 m, f32* x, f32* y) __attribute__((always_inline)) {
        __m256d d;
        if (m >= 4) {
            d = _mm256_fmsub_pd(va, va, vb);
        } else {
            const __m256d live = _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_set1_epi64x(m), lane));
            const __m256d a0 = _mm256_and_pd(va, live);
            d = _mm256_fmsub_pd(a0, a0, _mm256_and_pd(vb, live));
        }
        const __m256d sq = _mm256_sqrt_pd(d);
        const __m256d u = rootFlag ? _mm256_add_pd(va, sq) : _mm256_sub_pd(va, sq);
        const __m128 px = _mm256_cvtpd_ps(_mm256_add_pd(u, origin4));
        const __m128 py = _mm256_cvtpd_ps(_mm256_fmadd_pd(slope4, u, vc));
        if (m >= 4) {
            _mm_storeu_ps(x, px);
            _mm_storeu_ps(y, py);
        } else {
            const __m128i keep = _mm_cmpgt_epi32(_mm_set1_epi32(m), _mm_setr_epi32(0, 1, 2, 3));
            _mm_maskstore_ps(x, keep, px);
            _mm_maskstore_ps(y, keep, py);
        }
    };
    const auto block = [&](Span0& s, s32 k) __attribute__((always_inline)) {
        const s32 m = s.n - k < 8 ? s.n - k : 8;
        const __m256d a0 = chain4(s.A, t.aX), b0 = chain4(s.B, t.bX), c0 = chain4(s.C, t.cX);
        const __m256d a1 = chain4(s.A, t.aX), b1 = chain4(s.B, t.bX), c1 = chain4(s.C, t.cX);
        half(a0, b0, c0, m, s.xs + k, s.ys + k);
        half(a1, b1, c1, m - 4, s.xs + k + 4, s.ys + k + 4);  // past the span (m <= 4): nothing stored
    };
    // The blocks both spans have: the two spans' forms as the lanes of one register each (a
    // lane's sums are the scalar sums), four sums of each span apart into its two halves.
    const s32 both = s1.n < s2.n ? s1.n : s2.n;
    s32 k = 0;
    if (both > 0) {
        __m128d vA = _mm_setr_pd(s1.A, s2.A), vB = _mm_setr_pd(s1.B, s2.B), vC = _mm_setr_pd(s1.C, s2.C);
        const __m128d sA = _mm_set1_pd(t.aX), sB = _mm_set1_pd(t.bX), sC = _mm_set1_pd(t.cX);
        const auto chain4x2 = [](__m128d& v, __m128d step, __m256d& r1, __m256d& r2) __attribute__((always_inline)) {
            const __m128d v0 = v, v1 = _mm_add_pd(v0, step), v2 = _mm_add_pd(v1, step), v3 = _mm_add_pd(v2, step);
            v = _mm_add_pd(v3, step);
            r1 = _mm256_set_m128d(_mm_unpacklo_pd(v2, v3), _mm_unpacklo_pd(v0, v1));
            r2 = _mm256_set_m128d(_mm_unpackhi_pd(v2, v3), _mm_unpackhi_pd(v0, v1));
        };
        for (; k < both; k += 8) {
            __m256d a[2][2], b[2][2], c[2][2];  // [span][half]
            for (int h = 0; h < 2; ++h) {
                chain4x2(vA, sA, a[0][h], a[1][h]);
                chain4x2(vB, sB, b[0][h], b[1][h]);
                chain4x2(vC, sC, c[0][h], c[1][h]);
            }
            const s32 m1 = s1.n - k < 8 ? s1.n - k : 8, m2 = s2.n - k < 8 ? s2.n - k : 8;
            half(a[0][0], b[0][0], c[0][0], m1, s1.xs + k, s1.ys + k);
            half(a[0][1], b[0][1], c[0][1], m1 - 4, s1.xs + k + 4, s1.ys + k + 4);
            half(a[1][0], b[1][0], c[1][0], m2, s2.xs + k, s2.ys + k);
            half(a[1][1], b[1][1], c[1][1], m2 - 4, s2.xs + k + 4, s2.ys + k + 4);
        }
        s1.A = _mm_cvtsd_f64(vA), s1.B = _mm_cvtsd_f64(vB), s1.C = _mm_cvtsd_f64(vC);
        s2.A = _mm_cvtsd_f64(_mm_unpackhi_pd(vA, vA)), s2.B = _mm_cvtsd_f64(_mm_unpackhi_pd(vB, vB));
        s2.C = _mm_cvtsd_f64(_mm_unpackhi_pd(vC, vC));
    }
    for (s32 j = k; j < s1.n; j += 8) block(s1, j);
    for (s32 j = k; j < s2.n; j += 8) block(s2, j);
}

// The n positions of the span starting at the forms' values (A, B, C), x run then y run.
inline void forward_span(const BilinearInverseTerms& t, s32 inverseCase, s32 rootFlag, f64 A, f64 B, f64 C,
                         s32 n, f32* xs, f32* ys) {
    if (inverseCase == 0) {
        // The forms advance pixel by pixel; the roots of eight pixels at a time (the square root
        // correctly rounded in the current mode, NaN for a negative discriminant). Lanes past the
        // span are masked off the square root and the division, so they raise no exception.
        const __m512d slope = _mm512_set1_pd(t.slope), origin = _mm512_set1_pd(t.origin);
        const auto chain = [](f64& v, f64 step) {
            const f64 v0 = v, v1 = v0 + step, v2 = v1 + step, v3 = v2 + step, v4 = v3 + step, v5 = v4 + step,
                      v6 = v5 + step, v7 = v6 + step;
            v = v7 + step;
            return _mm512_set_pd(v7, v6, v5, v4, v3, v2, v1, v0);
        };
        if constexpr (kEmulated) {
            forward_span0(t, rootFlag, Span0{A, B, C, n, xs, ys}, Span0{0, 0, 0, 0, nullptr, nullptr});
            return;
        }
        for (s32 k = 0; k < n; k += 8) {
            const s32 m = n - k < 8 ? n - k : 8;
            const __mmask8 keep = __mmask8((1u << m) - 1);
            const __m512d va = chain(A, t.aX), vb = chain(B, t.bX), vc = chain(C, t.cX);
            const __m512d sq = _mm512_maskz_sqrt_pd(keep, _mm512_maskz_fmsub_pd(keep, va, va, vb));
            const __m512d u = rootFlag ? _mm512_add_pd(va, sq) : _mm512_sub_pd(va, sq);
            _mm256_mask_storeu_ps(xs + k, keep, _mm512_cvtpd_ps(_mm512_add_pd(u, origin)));
            _mm256_mask_storeu_ps(ys + k, keep, _mm512_cvtpd_ps(_mm512_fmadd_pd(slope, u, vc)));
        }
        return;
    }
    const __m512d lane = _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0);
    const __m512d aX = _mm512_set1_pd(t.aX), bX = _mm512_set1_pd(t.bX), cX = _mm512_set1_pd(t.cX);
    const __m512d origin = _mm512_set1_pd(t.origin);
    if (inverseCase == 3) {
        // Sixteen a step as two vectors of eight: the block's start plus lane index times the step.
        const __m512d lane8 = _mm512_add_pd(lane, _mm512_set1_pd(8));
        const f64 b16 = 16 * t.bX, c16 = 16 * t.cX;
        for (s32 k = 0; k < n; k += 16, B += b16, C += c16) {
            const s32 m = n - k < 16 ? n - k : 16;
            const __mmask16 keep = __mmask16((1u << m) - 1);
            const __m512d sb = _mm512_set1_pd(B), sc = _mm512_set1_pd(C);
            const __m512 u = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(_mm512_add_pd(sb, _mm512_mul_pd(lane, bX)))),
                                                _mm512_cvtpd_ps(_mm512_add_pd(sb, _mm512_mul_pd(lane8, bX))), 1);
            const __m512 v = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(_mm512_add_pd(sc, _mm512_mul_pd(lane, cX)))),
                                                _mm512_cvtpd_ps(_mm512_add_pd(sc, _mm512_mul_pd(lane8, cX))), 1);
            _mm512_mask_storeu_ps(xs + k, keep, u);
            _mm512_mask_storeu_ps(ys + k, keep, v);
        }
        return;
    }
    const f64 a8 = 8 * t.aX, b8 = 8 * t.bX, c8 = 8 * t.cX;
    for (s32 k = 0; k < n; k += 8, A += a8, B += b8, C += c8) {
        const s32 m = n - k < 8 ? n - k : 8;
        const __mmask8 keep = __mmask8((1u << m) - 1);
        const __m512d a = _mm512_add_pd(_mm512_set1_pd(A), _mm512_mul_pd(lane, aX));
        const __m512d b = _mm512_add_pd(_mm512_set1_pd(B), _mm512_mul_pd(lane, bX));
        const __m512d c = _mm512_add_pd(_mm512_set1_pd(C), _mm512_mul_pd(lane, cX));
        __m512d u, v;
        if (inverseCase == 1) {
            u = _mm512_add_pd(origin, _mm512_maskz_div_pd(keep, b, a));
            v = c;
        } else {
            u = b;
            v = _mm512_add_pd(origin, _mm512_maskz_div_pd(keep, c, a));
        }
        _mm256_mask_storeu_ps(xs + k, keep, _mm512_cvtpd_ps(u));
        _mm256_mask_storeu_ps(ys + k, keep, _mm512_cvtpd_ps(v));
    }
}

// --- Kernels ------------------------------------------------------------------------------------

// Whether the interpolator may read around the position (x, y): the pixel it rounds to (nearest)
// or the cell it truncates to (linear) lies in the image.
template <Kernel I>
inline bool readable(f32 x, f32 y, s32 xLast, s32 yLast) {
    const s32 ix = I == Kernel::Nearest ? cvt_s32(x) : cvtt_s32(x);
    const s32 iy = I == Kernel::Nearest ? cvt_s32(y) : cvtt_s32(y);
    return ix >= 0 && ix <= xLast && iy >= 0 && iy <= yLast;
}

// Whether every position of the run lies in 0 .. xLast, 0 .. yLast (a NaN does not).
inline bool all_inside(const f32* xs, const f32* ys, s32 n, s32 xLast, s32 yLast) {
    if constexpr (kEmulated) {
        // The portable build: eight positions a step by 256-bit quiet compares (its masked
        // compares of sixteen take several steps each), the last ones loaded under a mask (the
        // lanes past the run as 0, inside).
        const __m256 zero = _mm256_setzero_ps(), xl = _mm256_set1_ps(f32(xLast)), yl = _mm256_set1_ps(f32(yLast));
        const auto inside = [&](__m256 x, __m256 y) {
            const __m256 ix = _mm256_and_ps(_mm256_cmp_ps(x, zero, _CMP_GE_OQ), _mm256_cmp_ps(x, xl, _CMP_LE_OQ));
            const __m256 iy = _mm256_and_ps(_mm256_cmp_ps(y, zero, _CMP_GE_OQ), _mm256_cmp_ps(y, yl, _CMP_LE_OQ));
            return _mm256_movemask_ps(_mm256_and_ps(ix, iy)) == 0xFF;
        };
        s32 k = 0;
        for (; k + 8 <= n; k += 8)
            if (!inside(_mm256_loadu_ps(xs + k), _mm256_loadu_ps(ys + k))) return false;
        if (k == n) return true;
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        return inside(_mm256_maskload_ps(xs + k, live), _mm256_maskload_ps(ys + k, live));
    }
    const __m512 zero = _mm512_setzero_ps(), xl = _mm512_set1_ps(f32(xLast)), yl = _mm512_set1_ps(f32(yLast));
    for (s32 k = 0; k < n; k += 16) {
        const s32 m = n - k < 16 ? n - k : 16;
        const __mmask16 live = __mmask16((1u << m) - 1);
        const __m512 x = _mm512_maskz_loadu_ps(live, xs + k), y = _mm512_maskz_loadu_ps(live, ys + k);
        __mmask16 in = _mm512_mask_cmp_ps_mask(live, x, zero, _CMP_GE_OQ);
        in = _mm512_mask_cmp_ps_mask(in, x, xl, _CMP_LE_OQ);
        in = _mm512_mask_cmp_ps_mask(in, y, zero, _CMP_GE_OQ);
        in = _mm512_mask_cmp_ps_mask(in, y, yl, _CMP_LE_OQ);
        if (in != live) return false;
    }
    return true;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's 8u linear rows of a run on the image (here and in the quadrangle warp)
// without the source lines asked for ahead: the warp's positions walk the source along a smooth
// curve, which the processor's own prefetch follows, and the requests, position by position, took
// about a fifth of a 1080p one-channel row (rotations of 10 to 135 degrees ran no slower without
// them). False where linear_row would take its scalar loop, which then runs as before.
template <int CH>
inline bool linear8_unfetched(const u8* src, s32 srcStep, u8* d, const f32* xs, const f32* ys, s32 n,
                              const warp::Bounds& b) {
    namespace v = warp::rows::vec;
    const char* base = reinterpret_cast<const char*>(src);
    if constexpr (CH == 1) {
        if (!v::offsets31(srcStep, b, 1) || b.xLast < 3) return false;
        v::b8::linear(base, srcStep, d, xs, ys, n, b, b.xMax > 0 ? 1 : 0, b.yMax > 0 ? 1 : 0, false);
        return true;
    } else if constexpr (CH == 3) {
        if (!v::offsets31(srcStep, b, 3) || b.xMax <= 0) return false;
        v::b8::linear_rgb(base, srcStep, d, xs, ys, n, b, b.xMax, b.yMax, false);
        return true;
    } else {
        if (!v::offsets31(srcStep, b, 4) || b.xMax <= 0) return false;
        v::b8::linear_rgba(base, srcStep, d, xs, ys, n, b, b.yMax > 0 ? 1 : 0, false);
        return true;
    }
}
#endif

template <class T, int CH, Kernel I>
inline void forward_run(const T* src, s32 srcStep, T* d, const f32* xs, const f32* ys, s32 n, s32 xLast,
                        s32 yLast) {
    if constexpr (I == Kernel::Lagrange) {
        const warp::Bounds b{-1, -1, xLast + 1, yLast + 1, xLast, yLast};
        warp::cubic_row<T, CH, CH>(src, srcStep, d, xs, ys, n, b);
    } else {
        const warp::Bounds b{0, 0, xLast, yLast, xLast, yLast};
        if (all_inside(xs, ys, n, xLast, yLast)) {
            // The usual run. Inside the image the 8u clipping form computes what the plain form
            // does (the step-back column is the last one, no weight exceeds 16384) on vectors.
            if constexpr (I == Kernel::Nearest) {
                warp::nearest_row<T, CH, CH, warp::Form::Plain>(src, srcStep, d, xs, ys, n, b);
            } else if constexpr (std::is_same_v<T, u8>) {
#ifdef ZOT_EMULATED_AVX512
                if (linear8_unfetched<CH>(src, srcStep, d, xs, ys, n, b)) return;
#endif
                warp::linear_row<T, CH, CH, warp::Form::Clip>(src, srcStep, d, xs, ys, n, b);
            } else if constexpr (std::is_same_v<T, f32> && CH == 1) {
                // So does the 32f one-channel clipping form, on vectors, but for the run's last
                // pixel, which the plain form blends with the axes exchanged.
                // (The portable build's last pixel keeps, where two NaNs meet, the vector rows' NaN.)
                warp::linear_row<T, CH, CH, warp::Form::Clip>(src, srcStep, d, xs, ys, n - 1, b);
#ifdef ZOT_EMULATED_AVX512
                warp::linear_row<T, CH, CH, warp::Form::Plain, warp::LastNaN::SecondNamed>(
                    src, srcStep, d + s64(n - 1) * CH, xs + n - 1, ys + n - 1, 1, b);
#else
                warp::linear_row<T, CH, CH, warp::Form::Plain>(src, srcStep, d + s64(n - 1) * CH, xs + n - 1,
                                                               ys + n - 1, 1, b);
#endif
            } else {
                warp::linear_row<T, CH, CH, warp::Form::Plain>(src, srcStep, d, xs, ys, n, b);
            }
            return;
        }
        // Maximal runs of readable positions, each handed over as a run of its own.
        s32 k = 0;
        while (k < n) {
            while (k < n && !readable<I>(xs[k], ys[k], xLast, yLast)) ++k;
            s32 e = k;
            while (e < n && readable<I>(xs[e], ys[e], xLast, yLast)) ++e;
            if (e > k) {
                if constexpr (I == Kernel::Nearest)
                    warp::nearest_row<T, CH, CH, warp::Form::Plain>(src, srcStep, d + s64(k) * CH, xs + k, ys + k,
                                                                    e - k, b);
                else
                    warp::linear_row<T, CH, CH, warp::Form::Plain>(src, srcStep, d + s64(k) * CH, xs + k, ys + k,
                                                                   e - k, b);
            }
            k = e;
        }
    }
}

// One forward kernel: for each covered row its span's positions, then the row interpolator.
template <class T, int CH, Kernel I>
inline void forward_kernel(const void* pSrc, void* pDst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow,
                           const warp::RowSpan* pSpans, const BilinearInverseTerms* pTerms, s32 inverseCase,
                           s32 rootFlag, f32* pCoords, s32 srcLastX, s32 srcLastY) {
    if (s64(lastRow) - firstRow < 0) return;
    const T* src = static_cast<const T*>(pSrc);
    const BilinearInverseTerms t = *pTerms;
    f64 P = std::fma(t.bY, f64(firstRow), t.bConst), Q = std::fma(t.cY, f64(firstRow), t.cConst);
#ifdef ZOT_EMULATED_AVX512
    if (inverseCase == 0 && !std::is_same_v<T, f32>) {
        // The portable build: the positions of two rows at a time (the second's in `second`, on
        // the stack, for spans of up to kSecond pixels), a row's span formed as forward_span
        // forms it, then each row interpolated in turn. Not for 32f: its rows, inlined here
        // twice, would keep another NaN where two meet.
        constexpr s64 kSecond = 2048;
        alignas(32) f32 second[2 * kSecond];
        const s64 rows = s64(lastRow) - firstRow + 1;
        const auto span_of = [&](s64 r) {
            const warp::RowSpan s = load_u(pSpans + r);
            return s64(s.right) - s.left + 1;
        };
        for (s64 r = 0; r < rows; ++r, P += t.bY, Q += t.cY) {
            const s64 n = span_of(r);
            if (n < 1 || n > INT32_MAX) continue;
            const s32 left = load_u(pSpans + r).left;
            const f64 R = std::fma(t.aY, f64(s64(firstRow) + r), t.aConst), XL = f64(left);
            const Span0 one{t.aX * XL + R, t.bX * XL + P, t.cX * XL + Q, s32(n), pCoords, pCoords + n};
            const s64 n2 = r + 1 < rows ? span_of(r + 1) : 0;
            if (n2 >= 1 && n2 <= kSecond) {
                const f64 P2 = P + t.bY, Q2 = Q + t.cY;
                const s32 left2 = load_u(pSpans + r + 1).left;
                const f64 R2 = std::fma(t.aY, f64(s64(firstRow) + r + 1), t.aConst), XL2 = f64(left2);
                forward_span0(t, rootFlag, one,
                              Span0{t.aX * XL2 + R2, t.bX * XL2 + P2, t.cX * XL2 + Q2, s32(n2), second, second + n2});
                T* d = row_at(static_cast<T*>(pDst), dstStep, r) + s64(left) * CH;
                forward_run<T, CH, I>(src, srcStep, d, one.xs, one.ys, s32(n), srcLastX, srcLastY);
                T* d2 = row_at(static_cast<T*>(pDst), dstStep, r + 1) + s64(left2) * CH;
                forward_run<T, CH, I>(src, srcStep, d2, second, second + n2, s32(n2), srcLastX, srcLastY);
                ++r, P = P2, Q = Q2;
                continue;
            }
            forward_span0(t, rootFlag, one, Span0{0, 0, 0, 0, nullptr, nullptr});
            T* d = row_at(static_cast<T*>(pDst), dstStep, r) + s64(left) * CH;
            forward_run<T, CH, I>(src, srcStep, d, one.xs, one.ys, s32(n), srcLastX, srcLastY);
        }
        return;
    }
#endif
    for (s64 r = 0; r <= s64(lastRow) - firstRow; ++r, P += t.bY, Q += t.cY) {
        const warp::RowSpan s = load_u(pSpans + r);
        const s64 n = s64(s.right) - s.left + 1;
        if (n < 1 || n > INT32_MAX) continue;
        const f64 R = std::fma(t.aY, f64(s64(firstRow) + r), t.aConst), XL = f64(s.left);
        f32* xs = pCoords;
        f32* ys = pCoords + n;
        forward_span(t, inverseCase, rootFlag, t.aX * XL + R, t.bX * XL + P, t.cX * XL + Q,
                     s32(n), xs, ys);
        T* d = row_at(static_cast<T*>(pDst), dstStep, r) + s64(s.left) * CH;
        forward_run<T, CH, I>(src, srcStep, d, xs, ys, s32(n), srcLastX, srcLastY);
    }
}

// --- The table ----------------------------------------------------------------------------------

// WarpPixelCode fields of an element type and channel count.
template <class T>
constexpr s32 kTypeIndex = std::is_same_v<T, u8> ? 0 : std::is_same_v<T, f32> ? 1 : 2;
template <int CH>
constexpr s32 kLayoutIndex = CH == 1 ? 0 : CH == 3 ? 1 : 4;
template <class T, int CH>
constexpr s32 kPixelCode = 8 * kTypeIndex<T> + kLayoutIndex<CH>;

// Slot of a WarpPixelCode and an interpolation after lowering (1, 2 or 4).
constexpr s32 forward_slot(s32 code, s32 interpolation) { return 18 * (code >> 3) + 3 * (code & 7) + (interpolation >> 1); }

namespace detail {

template <class T, int CH>
constexpr void put_forward(std::array<ForwardKernel, 54>& a) {
    const s32 base = forward_slot(kPixelCode<T, CH>, 0);
    a[base + 0] = &forward_kernel<T, CH, Kernel::Nearest>;
    a[base + 1] = &forward_kernel<T, CH, Kernel::Linear>;
    a[base + 2] = &forward_kernel<T, CH, Kernel::Lagrange>;
}

template <class T>
constexpr void put_forward_type(std::array<ForwardKernel, 54>& a) {
    put_forward<T, 1>(a);
    put_forward<T, 3>(a);
    put_forward<T, 4>(a);
}

constexpr std::array<ForwardKernel, 54> make_forward_table() {
    std::array<ForwardKernel, 54> a{};
    put_forward_type<u8>(a);
    put_forward_type<f32>(a);
    put_forward_type<u16>(a);
    return a;
}

}  // namespace detail

// The 27 forward kernels by slot; the slots of layouts 2, 3 and 5 are null.
inline constexpr std::array<ForwardKernel, 54> kWarpBilinearFunc = detail::make_forward_table();

// --- Drivers ------------------------------------------------------------------------------------

// Masks the underflow exception for the length of a call and puts back the underflow flag as it
// was before it; the other exception flags stay as the call left them.
template <class F>
inline void underflow_masked(F&& run) {
    const u32 before = _mm_getcsr();
    const u32 flag = before & 0x10u;
    const bool masked = (before & 0x800u) == 0;
    if (masked) _mm_setcsr((before & ~0x1F80u) | ((before | 0x800u) & 0x1F80u));
    run();
    u32 now = _mm_getcsr();
    if (masked) {
        now = (now & ~0x1F80u) | ((now & ~0x800u) & 0x1F80u);
        _mm_setcsr(now);
    }
    if ((now & 0x10u) != flag) _mm_setcsr((now & ~0x3Fu) | (((flag | ~0x10u) & now) & 0x3Fu));
}

// The forward affine driver: coefficients a00 .. a12 map source to destination.
template <class T, int CH>
inline StatusCode warp_affine_fwd(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, T* pDst,
                                  int dstStep, ImageRect dstRoi, const f64* a, int interpolation, u8* pBuffer) {
    if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
    if (geom::bad_sizes(srcSize, srcRoi, dstRoi)) return StatusBadSize;
    const int requested = interpolation & 0x7fffffff;
    if (requested != 1 && requested != 2 && requested != 4 && requested != 6) return StatusBadInterpolation;
    if (geom::degenerate_linear(a[0], a[1], a[3], a[4])) return StatusDegenerateCoeffs;
    const bool smooth = (u32(interpolation) & 0x80000000u) != 0;
    const int interp = lowered(requested, srcSize);
    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return StatusRoiNoIntersection;
    const ImageRect s = geom::clip_src(srcSize, srcRoi);
    if (s.width <= 1 || s.height <= 1) return StatusDegenerateRect;
    f64 q[8];
    geom::get_quad<geom::Kind::Affine>(s, q, a);
    if (geom::degenerate(q)) return StatusDegenerateCoeffs;
    // Destination to source from corners 0, 1 and 2 and the cut ROI's pixel-centre corners.
    const f64 x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5];
    const f64 D = (y2 - y1) * (x1 - x0) - (x2 - x1) * (y1 - y0);
    const f64 r = 1 / D;
    const f64 u = f64(s.width - 1) * r, v = f64(s.height - 1) * r;
    f64 c[6];
    c[0] = (y2 - y1) * u;
    c[1] = -(x2 - x1) * u;
    c[3] = -(y1 - y0) * v;
    c[4] = (x1 - x0) * v;
    c[2] = f64(s.x) - x0 * c[0] - y0 * c[1];
    c[5] = f64(s.y) - x0 * c[3] - y0 * c[4];
    const s32 orient = r > 0 ? 1 : 0;
    const ImagePoint tl{dstRoi.x, dstRoi.y};
    const ImagePoint br{geom::last32(dstRoi.x, dstRoi.width), geom::last32(dstRoi.y, dstRoi.height)};
    s32 first = 0, last = 0;
    warp::RowSpan* spans = reinterpret_cast<warp::RowSpan*>(pBuffer);
    if (!warp::ClipQuad(q, tl, br, orient, spans, &first, &last)) return StatusQuadMissesImage;
    f32* coords = coord_region(pBuffer, first, last);
    T* d = row_at(pDst, dstStep, first);
    const s32 xLast = srcSize.width - 1, yLast = srcSize.height - 1;
    underflow_masked([&] {
        if (interp == 1) {
            affine_nearest<T, CH>(pSrc, d, srcStep, dstStep, first, last, spans, c, xLast, yLast);
        } else if (interp == 2) {
            affine_linear<T, CH>(pSrc, d, srcStep, dstStep, first, last, spans, c, xLast, yLast);
        } else if (interp == 4) {
            // The 32f weights of one and four channels as they were first computed here.
            constexpr warp::CubSum S = CH == 3 ? warp::CubSum::Shared : warp::CubSum::Written;
            affine_cubic<T, CH, S>(pSrc, d, srcStep, dstStep, first, last, spans, c, xLast, yLast, coords);
        } else {
            warp::affine_cr_rows<T, CH>(pSrc, d, srcStep, dstStep, first, last, spans, c, xLast, yLast);
        }
    });
    if (smooth) warp::SmoothBorder(pDst, dstStep, kPixelCode<T, CH>, q, tl, br, orient);
    return StatusOk;
}

// The forward bilinear driver (a map with an xy term): one kernel of the table over the spans.
template <class T, int CH>
inline StatusCode warp_bilinear_fwd(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, T* pDst,
                                    int dstStep, ImageRect dstRoi, const f64* c, int interpolation, u8* pBuffer) {
    if (!pSrc || !pDst || !pBuffer || !c) return StatusNullPointer;
    if (geom::bad_sizes(srcSize, srcRoi, dstRoi)) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    const int requested = interpolation & 0x7fffffff;
    if (requested != 1 && requested != 2 && requested != 4) return StatusBadInterpolation;
    const bool smooth = (u32(interpolation) & 0x80000000u) != 0;
    const int interp = lowered(requested, srcSize);
    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return StatusRoiNoIntersection;
    const ImageRect s = geom::clip_src(srcSize, srcRoi);
    if (s.width <= 1 || s.height <= 1) return StatusDegenerateRect;
    f64 q[8];
    geom::get_quad<geom::Kind::Bilinear>(s, q, c);
    if (geom::degenerate(q)) return StatusDegenerateCoeffs;
    BilinearInverseTerms terms{};
    s32 inverseCase = 0, rootFlag = 0, orient = 0;
    geom::get_bilinear_transform1(q, &terms, &inverseCase, &rootFlag, &orient, geom::centres(s));
    const ImagePoint tl{dstRoi.x, dstRoi.y};
    const ImagePoint br{geom::last32(dstRoi.x, dstRoi.width), geom::last32(dstRoi.y, dstRoi.height)};
    s32 first = 0, last = 0;
    warp::RowSpan* spans = reinterpret_cast<warp::RowSpan*>(pBuffer);
    if (!warp::ClipQuad(q, tl, br, orient, spans, &first, &last)) return StatusQuadMissesImage;
    const ForwardKernel kernel = kWarpBilinearFunc[forward_slot(kPixelCode<T, CH>, interp)];
    kernel(pSrc, row_at(pDst, dstStep, first), srcStep, dstStep, first, last, spans, &terms, inverseCase, rootFlag,
           coord_region(pBuffer, first, last), srcSize.width - 1, srcSize.height - 1);
    if (smooth) warp::SmoothBorder(pDst, dstStep, kPixelCode<T, CH>, q, tl, br, orient);
    return StatusOk;
}

// The forward entry: the coefficient pointer (the family table's checks), then the affine path
// (steps tested first) when both xy terms compare equal to 0, else the bilinear driver. Which
// checks follow and in what order depends on the coefficients, so each path keeps its own.
template <class T, int CH, class Chk, class C>
inline StatusCode warp_bilinear_entry(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, T* pDst,
                                      int dstStep, ImageRect dstRoi, const C* coeffs, int interpolation,
                                      u8* pBuffer) {
    const f64* c = geom::flat(coeffs);
    engine::CheckArgsMany ca;
    ca.pointers = {c};
    if (StatusCode st = Chk::run(ca)) return st;
    if (c[0] == 0.0 && c[4] == 0.0) {
        if (srcStep < 1 || dstStep < 1) return StatusBadStep;
        const f64 a[6] = {c[1], c[2], c[3], c[5], c[6], c[7]};
        return warp_affine_fwd<T, CH>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, a, interpolation, pBuffer);
    }
    return warp_bilinear_fwd<T, CH>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, c, interpolation, pBuffer);
}

}  // namespace zot::bilinear
