// The affine path of the inverse bilinear warp (coefficients without an xy term) and the bilinear
// warp's inverse entry. The six coefficients c00, c01, c02, c10, c11, c12 map the destination
// pixel (x, y) to the source position (c00 x + c01 y + c02, c10 x + c11 y + c12). The destination
// pixels written are those of the span table of the source ROI's image clipped to the
// destination ROI; a kernel walks the spans row by row.
//
// Row base (bx, by) = (c01 y + c02, c11 y + c12) for the first row, then advanced by (c01, c11)
// per row, empty rows included; a span's first position (c00 x0 + bx, c10 x0 + by), each later
// pixel the previous plus (c00, c10). Nearest, linear (but 8u one-channel) as products then sums;
// the 8u one-channel linear and the cubic kernels by fused multiply-adds.
//   Nearest: 0.5 added to the span's first position, coordinates truncated, the pixel copied (8u
//     one channel 16 pixels a step in the linear rows' bands and chunks).
//   Linear: cell at the truncated position, stepped back at the last column and row; 8u C3/C4 in
//     Q14 (weights rounded from 16384 f, (T (16384 - wy) + B wy + 2^19) >> 20); 8u C1 in single
//     precision from the position rounded to float, three fused steps, (v + 0.5) truncated and
//     saturated; 16u C1 columns first, 32f C1 rows first, every other form the difference form,
//     in single precision, 16u rounded in the current mode.
//   8u linear rows (every channel count) and 32f one-channel ones run 16 pixels a step, the spans
//     in bands of 8 rows and chunks of 64 pixels, bit for bit the scalar sequence (the *_run
//     kernels below).
//   Cubic: the row's coordinates (x: element j = fma(c00, j mod 8, fma(c00, 8 ((j mod 32) div 8),
//     X0)) plus (j div 32) additions of 32 c00; y: a running value stepped by 2 c10 per pair, the
//     odd element the running value plus c10) rounded to float and handed to the cubic row
//     interpolator over the rectangle -1, -1, W, H.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/bilinear/back.h"
#include "geometry/bilinear/size.h"
#include "geometry/bilinear/transform.h"
#include "geometry/warp/quad.h"
#include "geometry/warp/rows.h"
#include "simd/access.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::bilinear {

using warp::RowSpan;

template <class T, int CH>
inline const T* at(const T* src, s32 step, s64 x, s64 y) {
    return warp::rows::px<T, CH>(src, step, x, y);
}

// One pixel of the scalar linear kernels at the source position (x, y).
template <class T, int CH>
inline void affine_linear_px(const T* src, s32 srcStep, T* d, f64 x, f64 y, s32 xmax, s32 ymax) {
    s32 ix = cvtt_s32(x), iy = cvtt_s32(y);
    if (ix == xmax) ix = xmax - 1;
    if (iy == ymax) iy = ymax - 1;
    const f64 fx = x - ix, fy = y - iy;
    const T* p0 = at<T, CH>(src, srcStep, ix, iy);
    const T* p1 = at<T, CH>(src, srcStep, ix, s64(iy) + 1);
    if constexpr (std::is_same_v<T, u8>) {
        const s32 wx = cvt_s32(16384.0 * fx), wy = cvt_s32(16384.0 * fy);
        for (int k = 0; k < CH; ++k) {
            const s32 top = (p0[k] * (16384 - wx) + p0[CH + k] * wx) >> 8;
            const s32 bottom = (p1[k] * (16384 - wx) + p1[CH + k] * wx) >> 8;
            d[k] = sat<u8>(s64((top * (16384 - wy) + bottom * wy + 524288) >> 20));
        }
    } else {
        const f32 gx = static_cast<f32>(fx), gy = static_cast<f32>(fy);
        for (int k = 0; k < CH; ++k) {
            const f32 a = f32(load_u(p0 + k)), b = f32(load_u(p0 + CH + k));
            const f32 cc = f32(load_u(p1 + k)), dd = f32(load_u(p1 + CH + k));
            f32 v;
            if (CH == 1 && std::is_same_v<T, u16>) {
                const f32 left = a * (1.0f - gy) + cc * gy, right = b * (1.0f - gy) + dd * gy;
                v = left * (1.0f - gx) + right * gx;
            } else if (CH == 1) {
                const f32 top = a * (1.0f - gx) + b * gx, bottom = cc * (1.0f - gx) + dd * gx;
                v = top * (1.0f - gy) + bottom * gy;
            } else {
                const f32 top = a + gx * (b - a), bottom = cc + gx * (dd - cc);
                v = top + gy * (bottom - top);
            }
            if constexpr (std::is_same_v<T, f32>) {
                std::memcpy(d + k, &v, sizeof v);
            } else {
                const u16 o = u16(u32(cvt_s32(v)));
                std::memcpy(d + k, &o, sizeof o);
            }
        }
    }
}

// One pixel of the 8u one-channel linear kernel at the double position (x, y).
inline void affine_linear8_c1_px(const u8* src, s32 srcStep, u8* d, f64 x, f64 y, s32 xmax, s32 ymax) {
    const f32 xf = static_cast<f32>(x), yf = static_cast<f32>(y);
    s32 ix = cvtt_s32(xf), iy = cvtt_s32(yf);
    if (ix == xmax) ix = xmax - 1;
    if (iy == ymax) iy = ymax - 1;
    const f32 fx = xf - f32(ix), fy = yf - f32(iy);
    const u8* p0 = at<u8, 1>(src, srcStep, ix, iy);
    const u8* p1 = at<u8, 1>(src, srcStep, ix, s64(iy) + 1);
    const f32 a = p0[0], b = p0[1], cc = p1[0], dd = p1[1];
    const f32 top = std::fma(fx, b - a, a), bottom = std::fma(fx, dd - cc, cc);
    const f32 v = std::fma(fy, bottom - top, top);
    *d = sat<u8>(s64(cvtt_s32(v + 0.5f)));
}

// The vector rows: where a span stands. The next destination pixel (its first byte) and, for 8u
// linear one channel, the four position chains (x and y of pixels 4 g + k, k = 0 .. 3, of the
// group g next; the other rows keep their running positions across the rows of a band, see
// chains_q14).
struct Lin8Run {
    u8* d;
    __m256d qx, qy;
};

// Whether the vector rows take a source: 31-bit byte offsets, four columns for 8u one channel.
template <class T, int CH>
inline bool lin8_vec_ok(s32 srcStep, s32 xmax, s32 ymax) {
    return (CH != 1 || !std::is_same_v<T, u8> || xmax >= 3) &&
           warp::rows::vec::offsets31(srcStep, warp::Bounds{0, 0, xmax, ymax, xmax, ymax}, CH * s64(sizeof(T)));
}

// The 8u one-channel linear kernel on the next n pixels of a span (n a multiple of 16 but at the
// span's end), 16 a step: lane l at chain l mod 4 after l div 4 additions of 4 c (the scalar groups
// of four, the tail taking the next group's lanes), the same conversions, truncations and fused
// steps under the tail's mask; the two taps of a row from the four-byte word at min(ix, xmax - 3).
inline void lin8_c1_run(const u8* src, s32 srcStep, Lin8Run& run, s32 n, const f64* c, s32 xmax, s32 ymax) {
    using warp::rows::vec::byte_at;
    using warp::rows::vec::gather;
    __m256d qx = run.qx, qy = run.qy;
    u8* d = run.d;
    const __m256d sx = _mm256_set1_pd(2 * (2 * c[0])), sy = _mm256_set1_pd(2 * (2 * c[3]));
    const __m512i lx = _mm512_set1_epi32(xmax), ly = _mm512_set1_epi32(ymax), one = _mm512_set1_epi32(1);
    const __m512i vstep = _mm512_set1_epi32(srcStep), wordMax = _mm512_set1_epi32(xmax - 3);
    const __m512 half = _mm512_set1_ps(0.5f);
    for (s32 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(s64(n) - i);
        const __m256d x1 = _mm256_add_pd(qx, sx), x2 = _mm256_add_pd(x1, sx), x3 = _mm256_add_pd(x2, sx);
        const __m256d y1 = _mm256_add_pd(qy, sy), y2 = _mm256_add_pd(y1, sy), y3 = _mm256_add_pd(y2, sy);
        const __m512 xf = _mm512_insertf32x8(
            _mm512_castps256_ps512(_mm512_cvtpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(qx), x1, 1))),
            _mm512_cvtpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(x2), x3, 1)), 1);
        const __m512 yf = _mm512_insertf32x8(
            _mm512_castps256_ps512(_mm512_cvtpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(qy), y1, 1))),
            _mm512_cvtpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(y2), y3, 1)), 1);
        qx = _mm256_add_pd(x3, sx), qy = _mm256_add_pd(y3, sy);
        __m512i ix = _mm512_cvttps_epi32(xf), iy = _mm512_cvttps_epi32(yf);
        ix = _mm512_mask_sub_epi32(ix, _mm512_cmpeq_epi32_mask(ix, lx), ix, one);
        iy = _mm512_mask_sub_epi32(iy, _mm512_cmpeq_epi32_mask(iy, ly), iy, one);
        const __m512 fx = _mm512_sub_ps(xf, _mm512_cvtepi32_ps(ix)), fy = _mm512_sub_ps(yf, _mm512_cvtepi32_ps(iy));
        const __m512i a = _mm512_min_epi32(ix, wordMax);
        const __m512i sh0 = _mm512_slli_epi32(_mm512_sub_epi32(ix, a), 3), sh1 = _mm512_add_epi32(sh0, _mm512_set1_epi32(8));
        const __m512i o0 = _mm512_add_epi32(_mm512_mullo_epi32(iy, vstep), a);
        const __m512i w0 = gather(m, o0, src), w1 = gather(m, _mm512_add_epi32(o0, vstep), src);
        const __m512 p00 = _mm512_cvtepi32_ps(byte_at(w0, sh0)), p01 = _mm512_cvtepi32_ps(byte_at(w0, sh1));
        const __m512 p10 = _mm512_cvtepi32_ps(byte_at(w1, sh0)), p11 = _mm512_cvtepi32_ps(byte_at(w1, sh1));
        const __m512 top = _mm512_fmadd_ps(fx, _mm512_sub_ps(p01, p00), p00);
        const __m512 bottom = _mm512_fmadd_ps(fx, _mm512_sub_ps(p11, p10), p10);
        const __m512 v = _mm512_fmadd_ps(fy, _mm512_sub_ps(bottom, top), top);
        const __m512i iv = _mm512_max_epi32(_mm512_cvttps_epi32(_mm512_add_ps(v, half)), _mm512_setzero_si512());
        _mm_mask_storeu_epi8(d + i, m, _mm512_cvtusepi32_epi8(iv));
    }
    run.qx = qx, run.qy = qy, run.d = d + n;
}

// The 8u three- and four-channel linear kernel in Q14 on the next n pixels of a span, 16 a step: the positions
// xs, ys of the scalar running additions (one chain of sums per row, see chains_q14), then the cell, its step-back, the weights
// cvt(16384 f) and the two rounding shifts in 32-bit lanes under the tail's mask. A pixel's left
// taps are the word at its first byte, the right taps the word at its last byte (three channels)
// or at the next pixel (four, both words read as one eight-byte element), so no read reaches past
// the right neighbour.
// The cells of the 16 positions at xs, ys (two halves of eight doubles each, kept for their
// fractions): each coordinate truncated, a cell on the last column or row moved back one.
struct Cells16 {
    __m512d xa, xb, ya, yb;
    __m512i ix, iy;
};
inline Cells16 cells16(const f64* xs, const f64* ys, __m512i lx, __m512i ly) {
    Cells16 c;
    const __m512i one = _mm512_set1_epi32(1);
    c.xa = _mm512_load_pd(xs), c.xb = _mm512_load_pd(xs + 8);
    c.ya = _mm512_load_pd(ys), c.yb = _mm512_load_pd(ys + 8);
    c.ix = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(c.xa)), _mm512_cvttpd_epi32(c.xb), 1);
    c.iy = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(c.ya)), _mm512_cvttpd_epi32(c.yb), 1);
    c.ix = _mm512_mask_sub_epi32(c.ix, _mm512_cmpeq_epi32_mask(c.ix, lx), c.ix, one);
    c.iy = _mm512_mask_sub_epi32(c.iy, _mm512_cmpeq_epi32_mask(c.iy, ly), c.iy, one);
    return c;
}

template <int CH>
inline void lin8_q14_run(const u8* src, s32 srcStep, Lin8Run& run, s32 n, const f64* xs, const f64* ys, s32 xmax,
                         s32 ymax) {
    static_assert(CH == 3 || CH == 4, "three or four channels");
    u8* const d = run.d;
    using warp::rows::vec::gather;
    const __m512i lx = _mm512_set1_epi32(xmax), ly = _mm512_set1_epi32(ymax);
    const __m512i vstep = _mm512_set1_epi32(srcStep), q14 = _mm512_set1_epi32(16384);
    const __m512i half = _mm512_set1_epi32(524288), ff = _mm512_set1_epi32(0xFF);
    const __m512d scale = _mm512_set1_pd(16384.0);
    for (s32 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(s64(n) - i);
        const Cells16 k = cells16(xs + i, ys + i, lx, ly);
        const __m512d xa = k.xa, xb = k.xb, ya = k.ya, yb = k.yb;
        const __m512i ix = k.ix, iy = k.iy;
        const auto weight = [&](__m512d pa, __m512d pb, __m512i ip) {
            const __m512d fa = _mm512_sub_pd(pa, _mm512_cvtepi32_pd(_mm512_castsi512_si256(ip)));
            const __m512d fb = _mm512_sub_pd(pb, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(ip, 1)));
            return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtpd_epi32(_mm512_mul_pd(scale, fa))),
                                      _mm512_cvtpd_epi32(_mm512_mul_pd(scale, fb)), 1);
        };
        const __m512i wx = weight(xa, xb, ix), wy = weight(ya, yb, iy);
        const __m512i vx = _mm512_sub_epi32(q14, wx), vy = _mm512_sub_epi32(q14, wy);
        const __m512i o0 = _mm512_add_epi32(_mm512_mullo_epi32(iy, vstep), _mm512_mullo_epi32(ix, _mm512_set1_epi32(CH)));
        const __m512i o1 = _mm512_add_epi32(o0, vstep), right = _mm512_set1_epi32(CH == 3 ? 2 : 4);
        __m512i q00, q01, q10, q11;
        if constexpr (CH == 4) {
            // Both pixels of a row as one eight-byte element, then the words parted into left and right.
            warp::rows::vec::gather_pair(m, o0, src, q00, q01);
            warp::rows::vec::gather_pair(m, o1, src, q10, q11);
        } else {
            // Both pixels of a row as the eight bytes ending at the right pixel's last byte less 2
            // (from the image's first byte for a window at its first pixel), then the three bytes
            // of each pixel as the low bytes of a word.
            const __mmask8 lo = __mmask8(m), hi = __mmask8(m >> 8);
            const __m512i idx = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
            const auto two = [&](__m512i o, __m512i& l, __m512i& r) {
                const __m512i a = _mm512_max_epi32(_mm512_sub_epi32(o, right), _mm512_setzero_si512());
                const __m512i sh = _mm512_slli_epi32(_mm512_sub_epi32(o, a), 3);
                __m512i g0 = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), lo, _mm512_castsi512_si256(a), src, 1);
                __m512i g1 = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), hi, _mm512_extracti64x4_epi64(a, 1), src, 1);
                g0 = _mm512_srlv_epi64(g0, _mm512_cvtepu32_epi64(_mm512_castsi512_si256(sh)));
                g1 = _mm512_srlv_epi64(g1, _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(sh, 1)));
                l = _mm512_permutex2var_epi32(g0, idx, g1);
                r = _mm512_permutex2var_epi32(_mm512_srli_epi64(g0, 24), idx, _mm512_srli_epi64(g1, 24));
            };
            two(o0, q00, q01);
            two(o1, q10, q11);
        }
        // Weights in [-8192, 24576] (fractions in [-0.5, 1.5]): every weight and row blend fits 16
        // bits and every sum of two products 31, so the blends are word-pair multiply-adds; else
        // 32-bit products.
        using warp::rows::vec::pair16;
        const __m512i span = _mm512_set1_epi32(32768), bias = _mm512_set1_epi32(8192);
        const bool words = (_mm512_mask_cmple_epu32_mask(m, _mm512_add_epi32(wx, bias), span) &
                            _mm512_mask_cmple_epu32_mask(m, _mm512_add_epi32(wy, bias), span)) == m;
        const __m512i wxp = pair16(vx, wx), wyp = pair16(vy, wy);
        __m512i out = _mm512_setzero_si512();
        for (int k = 0; k < CH; ++k) {
            const __m128i s0 = _mm_cvtsi32_si128(8 * k), s1 = s0;
            const auto tap = [&](__m512i q, __m128i sh) { return _mm512_and_si512(_mm512_srl_epi32(q, sh), ff); };
            __m512i v;
            if (words) {
                const __m512i top = _mm512_srai_epi32(_mm512_madd_epi16(pair16(tap(q00, s0), tap(q01, s1)), wxp), 8);
                const __m512i bottom = _mm512_srai_epi32(_mm512_madd_epi16(pair16(tap(q10, s0), tap(q11, s1)), wxp), 8);
                v = _mm512_add_epi32(_mm512_madd_epi16(pair16(top, bottom), wyp), half);
            } else {
                const __m512i top = _mm512_srai_epi32(
                    _mm512_add_epi32(_mm512_mullo_epi32(tap(q00, s0), vx), _mm512_mullo_epi32(tap(q01, s1), wx)), 8);
                const __m512i bottom = _mm512_srai_epi32(
                    _mm512_add_epi32(_mm512_mullo_epi32(tap(q10, s0), vx), _mm512_mullo_epi32(tap(q11, s1), wx)), 8);
                v = _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(top, vy), _mm512_mullo_epi32(bottom, wy)), half);
            }
            v = _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(v, 20), _mm512_setzero_si512()), ff);
            out = _mm512_or_si512(out, _mm512_sll_epi32(v, s0));
        }
        u8* p = d + s64(i) * CH;
        if constexpr (CH == 4) {
            _mm512_mask_storeu_epi32(p, m, out);
        } else {
            // Each 16-byte lane's four pixels to its first 12 bytes, then the lanes' first three
            // words packed: 48 bytes, stored under the first 3 n bytes.
            const __m512i pack = _mm512_shuffle_epi8(
                out, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)));
            const __m512i packed = _mm512_permutexvar_epi32(
                _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15), pack);
            _mm512_mask_storeu_epi8(p, first_n<64>(3 * (s64(n) - i)), packed);
        }
    }
    run.d = d + s64(n) * CH;
}

// The 32f one-channel linear kernel on the next n pixels of a span, 16 a step: the positions xs, ys
// of the scalar running additions (see chains_q14), the cell truncated and stepped back, the
// fractions in double rounded to float, a row's two taps gathered as one eight-byte element and
// parted by permutes, then (a (1 - fx) + b fx) (1 - fy) + (c (1 - fx) + d fx) fy in single
// precision, product by product as the scalar rule, stored under the tail's mask.
inline void lin32_c1_run(const f32* src, s32 srcStep, Lin8Run& run, s32 n, const f64* xs, const f64* ys, s32 xmax,
                         s32 ymax) {
    f32* const d = reinterpret_cast<f32*>(run.d);
    const __m512i lx = _mm512_set1_epi32(xmax), ly = _mm512_set1_epi32(ymax);
    const __m512i vstep = _mm512_set1_epi32(srcStep);
    const __m512 unit = _mm512_set1_ps(1.0f);
    for (s32 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(s64(n) - i);
        const Cells16 k = cells16(xs + i, ys + i, lx, ly);
        const __m512d xa = k.xa, xb = k.xb, ya = k.ya, yb = k.yb;
        const __m512i ix = k.ix, iy = k.iy;
        const auto frac = [](__m512d pa, __m512d pb, __m512i ip) {
            const __m512d fa = _mm512_sub_pd(pa, _mm512_cvtepi32_pd(_mm512_castsi512_si256(ip)));
            const __m512d fb = _mm512_sub_pd(pb, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(ip, 1)));
            return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(fa)), _mm512_cvtpd_ps(fb), 1);
        };
        const __m512 gx = frac(xa, xb, ix), gy = frac(ya, yb, iy);
        const __m512i o0 = _mm512_add_epi32(_mm512_mullo_epi32(iy, vstep), _mm512_slli_epi32(ix, 2));
        __m512 a, b, cc, dd;
        warp::rows::vec::gather_pair(m, o0, src, a, b);
        warp::rows::vec::gather_pair(m, _mm512_add_epi32(o0, vstep), src, cc, dd);
        const __m512 rx = _mm512_sub_ps(unit, gx), ry = _mm512_sub_ps(unit, gy);
        const __m512 top = _mm512_add_ps(_mm512_mul_ps(a, rx), _mm512_mul_ps(b, gx));
        const __m512 bottom = _mm512_add_ps(_mm512_mul_ps(cc, rx), _mm512_mul_ps(dd, gx));
        _mm512_mask_storeu_ps(d + i, m, _mm512_add_ps(_mm512_mul_ps(top, ry), _mm512_mul_ps(bottom, gy)));
    }
    run.d = reinterpret_cast<u8*>(d + n);
}

// The 8u one-channel nearest kernel on the next n pixels of a span, 16 a step: the positions xs,
// ys of the scalar running additions from the span's first position plus 0.5 (see chains_q14),
// truncated, the pixel the byte of the four-byte word at min(ix, xmax - 3), stored under the
// tail's mask.
inline void near8_c1_run(const u8* src, s32 srcStep, Lin8Run& run, s32 n, const f64* xs, const f64* ys, s32 xmax) {
    using warp::rows::vec::byte_at;
    using warp::rows::vec::gather;
    u8* const d = run.d;
    const __m512i vstep = _mm512_set1_epi32(srcStep), wordMax = _mm512_set1_epi32(xmax - 3);
    for (s32 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(s64(n) - i);
        const __m512i ix = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(_mm512_load_pd(xs + i))),
                                              _mm512_cvttpd_epi32(_mm512_load_pd(xs + i + 8)), 1);
        const __m512i iy = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(_mm512_load_pd(ys + i))),
                                              _mm512_cvttpd_epi32(_mm512_load_pd(ys + i + 8)), 1);
        const __m512i a = _mm512_min_epi32(ix, wordMax);
        const __m512i w = gather(m, _mm512_add_epi32(_mm512_mullo_epi32(iy, vstep), a), src);
        _mm_mask_storeu_epi8(d + i, m, _mm512_cvtepi32_epi8(byte_at(w, _mm512_slli_epi32(_mm512_sub_epi32(ix, a), 3))));
    }
    run.d = d + n;
}

// The next kChunk positions of the running sums of up to eight rows (lane k of x, y: row k's next
// position), each row's sequence of sums x += c00, y += c10 computed across the rows, eight lanes an
// addition, and handed to xs[k], ys[k] through 8 x 8 transposes.
template <int kChunk>
inline void chains_q14(__m512d& x, __m512d& y, const f64* c, f64 (*xs)[kChunk], f64 (*ys)[kChunk]) {
    const __m512d cx = _mm512_set1_pd(c[0]), cy = _mm512_set1_pd(c[3]);
    const __m512i i1 = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13), i2 = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
    const __m512i i3 = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), i4 = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    const auto transpose = [&](const __m512d* r, f64 (*out)[kChunk], s32 j) {
        __m512d t[8], u[8];
        for (int p = 0; p < 4; ++p)
            t[2 * p] = _mm512_unpacklo_pd(r[2 * p], r[2 * p + 1]), t[2 * p + 1] = _mm512_unpackhi_pd(r[2 * p], r[2 * p + 1]);
        for (int h = 0; h < 2; ++h) {
            u[4 * h + 0] = _mm512_permutex2var_pd(t[4 * h], i1, t[4 * h + 2]);
            u[4 * h + 1] = _mm512_permutex2var_pd(t[4 * h], i2, t[4 * h + 2]);
            u[4 * h + 2] = _mm512_permutex2var_pd(t[4 * h + 1], i1, t[4 * h + 3]);
            u[4 * h + 3] = _mm512_permutex2var_pd(t[4 * h + 1], i2, t[4 * h + 3]);
        }
        // u[0]: columns 0 and 4 of rows 0 .. 3, u[1]: 2 and 6, u[2]: 1 and 5, u[3]: 3 and 7.
        constexpr int src[4] = {0, 2, 1, 3};
        for (int k = 0; k < 4; ++k) {
            _mm512_store_pd(out[k] + j, _mm512_permutex2var_pd(u[src[k]], i3, u[4 + src[k]]));
            _mm512_store_pd(out[k + 4] + j, _mm512_permutex2var_pd(u[src[k]], i4, u[4 + src[k]]));
        }
    };
    for (s32 j = 0; j < kChunk; j += 8) {
        __m512d rx[8], ry[8];
        for (int t = 0; t < 8; ++t) rx[t] = x, ry[t] = y, x = _mm512_add_pd(x, cx), y = _mm512_add_pd(y, cy);
        transpose(rx, xs, j);
        transpose(ry, ys, j);
    }
}

// The source lines of a span's chunk after the one from (x0, y0), every fourth pixel's two rows
// (the diagonal walk defeats the hardware's prefetch): the positions clamped to the image in
// vector arithmetic (a not-a-number position to 0), then the hints.
template <int PX, int kChunk>
inline void lin8_prefetch(const void* src, s32 srcStep, f64 x0, f64 y0, const f64* c, s32 xmax, s32 ymax) {
    static_assert(kChunk % 32 == 0, "whole vectors of every fourth pixel");
    const __m512d j4 = _mm512_setr_pd(0, 4, 8, 12, 16, 20, 24, 28), zero = _mm512_setzero_pd();
    const __m512d hx = _mm512_set1_pd(f64(xmax)), hy = _mm512_set1_pd(f64(ymax - 1));
    const __m512d cx = _mm512_set1_pd(c[0]), cy = _mm512_set1_pd(c[3]);
    const __m512d bx = _mm512_set1_pd(x0), by = _mm512_set1_pd(y0);
    const __m512i vstep = _mm512_set1_epi64(srcStep), vch = _mm512_set1_epi64(PX);
    alignas(64) s64 off[kChunk / 4];
    for (s32 h = 0; h < kChunk / 32; ++h) {
        const __m512d j = _mm512_add_pd(j4, _mm512_set1_pd(f64(kChunk + 32 * h)));
        const __m512d px = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(bx, _mm512_mul_pd(j, cx)), zero), hx);
        const __m512d py = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(by, _mm512_mul_pd(j, cy)), zero), hy);
        _mm512_store_si512(off + 8 * h, _mm512_add_epi64(_mm512_mullo_epi64(_mm512_cvttpd_epi64(py), vstep),
                                                         _mm512_mullo_epi64(_mm512_cvttpd_epi64(px), vch)));
    }
    const char* base = reinterpret_cast<const char*>(src);
    for (s32 q = 0; q < kChunk / 4; ++q) {
        _mm_prefetch(base + off[q], _MM_HINT_T0);
        _mm_prefetch(base + off[q] + srcStep, _MM_HINT_T0);
    }
}

// The 8u linear rows (every channel count) and the 32f one-channel ones in bands of 8 rows, each
// band in chunks of 64 pixels per span, so that the source rows a band reads stay in the
// first-level cache; a span's positions carry over from chunk to chunk as the row's own sequence
// of sums, the row bases advance row by row as in the scalar walk. Nearest: the 8u one-channel
// nearest rows the same way, the positions from the span's first plus 0.5.
template <class T, int CH, bool Nearest = false>
inline void lin8_bands(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 rows, const RowSpan* spans,
                       const f64* c, f64 bx, f64 by, s32 xmax, s32 ymax) {
    constexpr bool kFour = std::is_same_v<T, u8> && CH == 1 && !Nearest;  // the four position chains
    constexpr s32 kBand = 8, kChunk = 64;
    for (s32 r0 = 0; r0 < rows; r0 += kBand) {
        const s32 nr = rows - r0 < kBand ? rows - r0 : kBand;
        Lin8Run run[kBand];
        s32 left[kBand];
        alignas(64) f64 xs[kBand][kChunk], ys[kBand][kChunk];
        alignas(64) f64 x0s[kBand] = {}, y0s[kBand] = {};
        for (s32 k = 0; k < nr; ++k, bx += c[1], by += c[4]) {
            const RowSpan s = load_u(spans + r0 + k);
            left[k] = s.right < s.left ? 0 : s.right - s.left + 1;
            if (!left[k]) continue;
            run[k].d = reinterpret_cast<u8*>(row_at(dst, dstStep, r0 + k) + s64(s.left) * CH);
            if constexpr (kFour) {
                const __m256d k4 = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(s.left), _mm_setr_epi32(0, 1, 2, 3)));
                run[k].qx = _mm256_fmadd_pd(_mm256_set1_pd(c[0]), k4, _mm256_set1_pd(bx));
                run[k].qy = _mm256_fmadd_pd(_mm256_set1_pd(c[3]), k4, _mm256_set1_pd(by));
            } else {
                x0s[k] = c[0] * s.left + bx, y0s[k] = c[3] * s.left + by;
                if constexpr (Nearest) x0s[k] += 0.5, y0s[k] += 0.5;
            }
        }
        __m512d cx = _mm512_load_pd(x0s), cy = _mm512_load_pd(y0s);
        for (bool more = true; more;) {
            more = false;
            if constexpr (!kFour) chains_q14<kChunk>(cx, cy, c, xs, ys);
            for (s32 k = 0; k < nr; ++k) {
                if (left[k] <= 0) continue;
                const s32 m = left[k] < kChunk ? left[k] : kChunk;
                if (left[k] > kChunk) {
                    const f64 x0 = kFour ? _mm256_cvtsd_f64(run[k].qx) : xs[k][0];
                    const f64 y0 = kFour ? _mm256_cvtsd_f64(run[k].qy) : ys[k][0];
                    lin8_prefetch<CH * s32(sizeof(T)), kChunk>(src, srcStep, x0, y0, c, xmax, ymax);
                }
                if constexpr (Nearest) {
                    near8_c1_run(src, srcStep, run[k], m, xs[k], ys[k], xmax);
                } else if constexpr (kFour) {
                    lin8_c1_run(src, srcStep, run[k], m, c, xmax, ymax);
                } else if constexpr (std::is_same_v<T, f32>) {
                    lin32_c1_run(src, srcStep, run[k], m, xs[k], ys[k], xmax, ymax);
                } else {
                    lin8_q14_run<CH>(src, srcStep, run[k], m, xs[k], ys[k], xmax, ymax);
                }
                left[k] -= m;
                more = more || left[k] > 0;
            }
        }
    }
}

template <class T, int CH>
inline void affine_nearest(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow,
                           const RowSpan* spans, const f64* c, s32 xmax, s32 ymax) {
    if (lastRow < firstRow) return;
    f64 bx = c[1] * firstRow + c[2], by = c[4] * firstRow + c[5];
    if constexpr (std::is_same_v<T, u8> && CH == 1) {
        if (lin8_vec_ok<T, CH>(srcStep, xmax, ymax)) {
            lin8_bands<T, CH, true>(src, dst, srcStep, dstStep, lastRow - firstRow + 1, spans, c, bx, by, xmax, ymax);
            return;
        }
    }
    for (s32 r = 0; r <= lastRow - firstRow; ++r, bx += c[1], by += c[4]) {
        const RowSpan s = load_u(spans + r);
        if (s.right < s.left) continue;
        T* d = row_at(dst, dstStep, r);
        f64 x = c[0] * s.left + bx + 0.5, y = c[3] * s.left + by + 0.5;
        for (s32 i = s.left; i <= s.right; ++i, x += c[0], y += c[3])
            std::memcpy(d + s64(i) * CH, at<T, CH>(src, srcStep, cvtt_s32(x), cvtt_s32(y)), CH * sizeof(T));
    }
}

template <class T, int CH>
inline void affine_linear(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow,
                          const RowSpan* spans, const f64* c, s32 xmax, s32 ymax) {
    if (lastRow < firstRow) return;
    constexpr bool kFour = std::is_same_v<T, u8> && CH == 1;
    f64 bx = kFour ? std::fma(c[1], f64(firstRow), c[2]) : c[1] * firstRow + c[2];
    f64 by = kFour ? std::fma(c[4], f64(firstRow), c[5]) : c[4] * firstRow + c[5];
    if constexpr (std::is_same_v<T, u8> || (std::is_same_v<T, f32> && CH == 1)) {
        if (lin8_vec_ok<T, CH>(srcStep, xmax, ymax)) {
            lin8_bands<T, CH>(src, dst, srcStep, dstStep, lastRow - firstRow + 1, spans, c, bx, by, xmax, ymax);
            return;
        }
    }
    for (s32 r = 0; r <= lastRow - firstRow; ++r, bx += c[1], by += c[4]) {
        const RowSpan s = load_u(spans + r);
        if (s.right < s.left) continue;
        T* d = row_at(dst, dstStep, r);
        if constexpr (kFour) {
            // Groups of four positions, each a fused multiply-add at the span's start and the
            // group before plus 4 c afterwards; a trailing pair and single take the next group's.
            f64 gx[4], gy[4];
            for (int k = 0; k < 4; ++k) {
                gx[k] = std::fma(c[0], f64(s.left + k), bx);
                gy[k] = std::fma(c[3], f64(s.left + k), by);
            }
            const f64 sx = 2 * (2 * c[0]), sy = 2 * (2 * c[3]);
            const s32 n = s.right - s.left;
            s32 i = 0;
            for (; i + 3 <= n; i += 4) {
                for (int k = 0; k < 4; ++k) affine_linear8_c1_px(src, srcStep, d + s.left + i + k, gx[k], gy[k], xmax, ymax);
                for (int k = 0; k < 4; ++k) gx[k] += sx, gy[k] += sy;
            }
            int lane = 0;
            if (i + 1 <= n) {
                for (int k = 0; k < 2; ++k) affine_linear8_c1_px(src, srcStep, d + s.left + i + k, gx[k], gy[k], xmax, ymax);
                i += 2, lane = 2;
            }
            if (i <= n) affine_linear8_c1_px(src, srcStep, d + s.left + i, gx[lane], gy[lane], xmax, ymax);
        } else {
            f64 x = c[0] * s.left + bx, y = c[3] * s.left + by;
            for (s32 i = s.left; i <= s.right; ++i, x += c[0], y += c[3])
                affine_linear_px<T, CH>(src, srcStep, d + s64(i) * CH, x, y, xmax, ymax);
        }
    }
}

template <class T, int CH, warp::CubSum S = warp::CubSum::Shared>
inline void affine_cubic(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow,
                         const RowSpan* spans, const f64* c, s32 xmax, s32 ymax, f32* coords) {
    if (lastRow < firstRow) return;
    f64 bx = std::fma(c[1], f64(firstRow), c[2]), by = std::fma(c[4], f64(firstRow), c[5]);
    const warp::Bounds b{-1, -1, xmax + 1, ymax + 1, xmax, ymax};
    for (s32 r = 0; r <= lastRow - firstRow; ++r, bx += c[1], by += c[4]) {
        const RowSpan s = load_u(spans + r);
        const s32 n = s32(s64(s.right) - s.left + 1);
        T* d = row_at(dst, dstStep, r) + s64(s.left) * CH;
        f32* xs = coords;
        f32* ys = coords + (n > 0 ? n : 0);
        if (n >= 1) {
            const f64 X0 = std::fma(c[0], f64(s.left), bx), Y0 = std::fma(c[3], f64(s.left), by);
            f64 v[32];
            for (int g = 0; g < 4; ++g) {
                const f64 base = std::fma(c[0], f64(8 * g), X0);
                for (int l = 0; l < 8; ++l) v[8 * g + l] = std::fma(c[0], f64(l), base);
            }
            const f64 step = 32 * c[0];
            for (s32 j = 0; j < n; j += 32) {
                const s32 m = n - j < 32 ? n - j : 32;
                for (s32 k = 0; k < m; ++k) xs[j + k] = static_cast<f32>(v[k]);
                for (int k = 0; k < 32; ++k) v[k] += step;
            }
            f64 run = Y0;
            const f64 two = 2 * c[3];
            s32 j = 0;
            for (; j + 1 < n; j += 2, run += two) {
                ys[j] = static_cast<f32>(run);
                ys[j + 1] = static_cast<f32>(run + c[3]);
            }
            if (j < n) ys[j] = static_cast<f32>(run);
        }
        warp::cubic_row<T, CH, CH, S>(src, srcStep, d, xs, ys, n, b);
    }
}

// The inverse affine driver: the caller's coefficients map destination to source.
template <class T, int CH>
inline StatusCode warp_affine_back(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, T* pDst,
                                   int dstStep, ImageRect dstRoi, const f64* a, int interpolation, u8* pBuffer) {
    if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
    if (geom::bad_sizes(srcSize, srcRoi, dstRoi)) return StatusBadSize;
    int interp = interpolation & 0x7fffffff;
    if (interp != 1 && interp != 2 && interp != 4) return StatusBadInterpolation;
    if (geom::degenerate_linear(a[0], a[1], a[3], a[4])) return StatusDegenerateCoeffs;
    if (srcSize.width == 1 || srcSize.height == 1) {
        interp = 1;
    } else if (interp == 4 && (srcSize.width < 4 || srcSize.height < 4)) {
        interp = 2;
    }
    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return StatusRoiNoIntersection;
    const ImageRect s = geom::clip_src(srcSize, srcRoi);
    const f64 r = 1 / (a[0] * a[4] - a[1] * a[3]);
    const f64 f[6] = {a[4] * r, -a[1] * r, (a[1] * a[5] - a[4] * a[2]) * r,
                      -a[3] * r, a[0] * r, (a[2] * a[3] - a[0] * a[5]) * r};
    f64 q[8];
    geom::warp_affine_rect(f, ImagePoint{s.x, s.y}, ImagePoint{s.x + s.width - 1, s.y + s.height - 1}, q);
    if (geom::degenerate(q)) return StatusDegenerateCoeffs;
    const s32 orient = (q[1] - q[7]) * (q[6] - q[4]) - (q[0] - q[6]) * (q[7] - q[5]) > 0 ? 1 : 0;
    const ImagePoint tl{dstRoi.x, dstRoi.y};
    const ImagePoint br{geom::last32(dstRoi.x, dstRoi.width), geom::last32(dstRoi.y, dstRoi.height)};
    s32 first = 0, last = 0;
    RowSpan* spans = reinterpret_cast<RowSpan*>(pBuffer);
    if (!warp::ClipQuad(q, tl, br, orient, spans, &first, &last)) return StatusQuadMissesImage;
    const uintptr_t end = reinterpret_cast<uintptr_t>(pBuffer) + 8 * (uintptr_t(last) - uintptr_t(first) + 1);
    f32* coords = reinterpret_cast<f32*>((end + 31) & ~uintptr_t{31});
    T* d = row_at(pDst, dstStep, first);
    const s32 xmax = srcSize.width - 1, ymax = srcSize.height - 1;
    if (interp == 1) {
        affine_nearest<T, CH>(pSrc, d, srcStep, dstStep, first, last, spans, a, xmax, ymax);
    } else if (interp == 2) {
        affine_linear<T, CH>(pSrc, d, srcStep, dstStep, first, last, spans, a, xmax, ymax);
    } else {
        affine_cubic<T, CH>(pSrc, d, srcStep, dstStep, first, last, spans, a, xmax, ymax, coords);
    }
    return StatusOk;
}

// The inverse entry: the coefficient pointer, then the affine path (steps tested first) when both
// xy terms compare equal to 0, else the bilinear driver.
template <class T, int CH, class C>
inline StatusCode warp_bilinear_back_entry(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi,
                                           T* pDst, int dstStep, ImageRect dstRoi, const C* coeffs,
                                           int interpolation, u8* pBuffer) {
    const f64* c = geom::flat(coeffs);
    if (!c) return StatusNullPointer;
    if (c[0] == 0.0 && c[4] == 0.0) {
        if (srcStep < 1 || dstStep < 1) return StatusBadStep;
        const f64 a[6] = {c[1], c[2], c[3], c[5], c[6], c[7]};
        return warp_affine_back<T, CH>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, a, interpolation, pBuffer);
    }
    return warp_bilinear_back<T, CH>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, c, interpolation, pBuffer);
}

}  // namespace zot::bilinear
