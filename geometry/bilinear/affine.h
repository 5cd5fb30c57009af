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
//     in single precision, 16u rounded in the current mode and saturated.
//   8u linear rows (every channel count) and 32f one-channel ones run 16 pixels a step, the spans
//     in bands of 8 rows and chunks of 64 pixels, bit for bit the scalar sequence (the *_run
//     kernels below).
//   Cubic: the row's coordinates (x: element j = fma(c00, j mod 8, fma(c00, 8 ((j mod 32) div 8),
//     X0)) plus (j div 32) additions of 32 c00; y: a running value stepped by 2 c10 per pair, the
//     odd element the running value plus c10) rounded to float and handed to the cubic row
//     interpolator over the rectangle -1, -1, W, H.
// The position walks, the nearest and linear pixels and the 16-a-step rows are the affine warp's
// (geometry/affine/walk.h, affine_kernels.h, vector_rows.h); what this path does differently is
// named in BackLinear (the linear rule) and in the row bases' Start (products then sums).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/affine/affine_kernels.h"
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

using affine::Blend;
using affine::Round;
using affine::Start;

// The linear rule of the affine path (see affine::LinearRule): 8u three and four channels in
// Q14, 8u one channel rows first, fused, from float positions, (v + 0.5) truncated; 16u one
// channel columns first and 32f one channel rows first as products then sums; every other form
// the difference form.
template <class T, int CH>
struct BackLinear {
    static constexpr bool k8u = std::is_same_v<T, u8>;
    static constexpr Blend blend = k8u ? Blend::RowsFused
                                 : CH != 1 ? Blend::Difference
                                 : std::is_same_v<T, u16> ? Blend::ColsProducts : Blend::RowsProducts;
    static constexpr bool float_pos = k8u && CH == 1;
    static constexpr unsigned two = 0;
    static constexpr Round round = k8u ? Round::HalfUp : Round::Current;
    static constexpr bool q14 = k8u && CH != 1;
};

// The vector rows: where a span stands. The next destination pixel (its first byte) and, for 8u
// linear one channel, the four position chains (x and y of pixels 4 g + k, k = 0 .. 3, of the
// group g next; the other rows keep their running positions across the rows of a band, see
// affine::row_chains).
struct Lin8Run {
    u8* d;
    affine::Chains4 q;
};

// Whether the vector rows take a source: 31-bit byte offsets, four columns for 8u one channel.
template <class T, int CH>
inline bool lin8_vec_ok(s32 srcStep, s32 xmax, s32 ymax) {
    return (CH != 1 || !std::is_same_v<T, u8> || xmax >= 3) &&
           warp::rows::vec::offsets31(srcStep, warp::Bounds{0, 0, xmax, ymax, xmax, ymax}, CH * s64(sizeof(T)));
}

// The 8u one-channel linear kernel on the next n pixels of a span (n a multiple of 16 but at the
// span's end), 16 a step: the four chains' positions (the scalar groups of four, the tail taking
// the next group's lanes) rounded to float, then the rule of the scalar pixel under the tail's
// mask (the vector rows' one-channel blend, rows first, fused, rounded half up).
inline void lin8_c1_run(const u8* src, s32 srcStep, Lin8Run& run, s32 n, s32 xmax, s32 ymax) {
    for (s32 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(s64(n) - i);
        __m512d xa, xb, ya, yb;
        run.q.next(xa, xb, ya, yb);
        affine::vec::lerp_gray8_plain<Blend::RowsFused, Round::HalfUp>(src, srcStep, run.d + i, m, 0, affine::vec::to_ps(m, xa, xb),
                                                                       affine::vec::to_ps(m, ya, yb), xmax, ymax);
    }
    run.d += n;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's blends and store of a step of lin8_q14_run (the window rows' byte offsets
// o0, o1, the weight pairs (vx, wx) and (vy, wy), the lanes m), eight pixels at a time in AVX2
// registers (the word pairs of both rows and every channel of sixteen pixels did not fit in the
// registers). A row's eight bytes of a pixel are read by plain loads (a register with lanes off by
// the masked gather of its four), the pixels 0, 1, 4, 5 of the eight into one register and 2, 3,
// 6, 7 into another; byte shuffles of each and 64-bit unpacks of the two give each channel's word
// pairs (left, right) for the pixels in order. Three channels: the bytes from the one ending at
// the right pixel's last byte less 2 (from the image's first byte for a window at its first
// pixel), shifted down to the left pixel's first byte.
template <int CH>
ZOT_ROWS_INLINE void q14_halves(const u8* src, u8* p, __mmask16 m, __m512i o0, __m512i o1, __m512i vx, __m512i wx,
                                __m512i vy, __m512i wy) {
    using namespace warp::rows::vec::b8;
    const s8 z = -1;
    const __m256i sel[2] = {
        CH == 3 ? _mm256_setr_epi8(0, z, 3, z, 8, z, 11, z, 1, z, 4, z, 9, z, 12, z, 0, z, 3, z, 8, z, 11, z, 1, z, 4, z, 9, z,
                                   12, z)
                : _mm256_setr_epi8(0, z, 4, z, 8, z, 12, z, 1, z, 5, z, 9, z, 13, z, 0, z, 4, z, 8, z, 12, z, 1, z, 5, z, 9, z,
                                   13, z),
        CH == 3 ? _mm256_setr_epi8(2, z, 5, z, 10, z, 13, z, z, z, z, z, z, z, z, z, 2, z, 5, z, 10, z, 13, z, z, z, z, z, z, z,
                                   z, z)
                : _mm256_setr_epi8(2, z, 6, z, 10, z, 14, z, 3, z, 7, z, 11, z, 15, z, 2, z, 6, z, 10, z, 14, z, 3, z, 7, z, 11, z,
                                   15, z)};
    // Weights in [-8192, 24576] (fractions in [-0.5, 1.5]): every weight and row blend fits 16 bits
    // and every sum of two products 31, so the blends are word-pair multiply-adds; else 32-bit
    // products.
    const __m512i span = _mm512_set1_epi32(32768), bias = _mm512_set1_epi32(8192);
    const bool words = (_mm512_mask_cmple_epu32_mask(m, _mm512_add_epi32(wx, bias), span) &
                        _mm512_mask_cmple_epu32_mask(m, _mm512_add_epi32(wy, bias), span)) == m;
    const __m256i half = _mm256_set1_epi32(524288), lo16 = _mm256_set1_epi32(0xFFFF);
    __m256i out[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const auto part = [h](__m512i v) __attribute__((always_inline)) {
            return h ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v);
        };
        const u32 bits = u32(m) >> (8 * h) & 0xFF;
        const u32 b0 = (bits & 3) | (bits >> 2 & 0xC), b1 = (bits >> 2 & 3) | (bits >> 4 & 0xC);
        __m256i wp[2][CH];  // [row][channel]
#pragma GCC unroll 2
        for (int r = 0; r < 2; ++r) {
            __m256i o = part(r ? o1 : o0), sh = _mm256_setzero_si256();
            if constexpr (CH == 3) {
                const __m256i a = _mm256_max_epi32(_mm256_sub_epi32(o, _mm256_set1_epi32(2)), _mm256_setzero_si256());
                sh = _mm256_permute4x64_epi64(_mm256_slli_epi32(_mm256_sub_epi32(o, a), 3), 0xD8);
                o = a;
            }
            o = _mm256_permute4x64_epi64(o, 0xD8);
            __m256i e0 = warp::rows::vec::loads4x8(b0, _mm256_castsi256_si128(o), src);
            __m256i e1 = warp::rows::vec::loads4x8(b1, _mm256_extracti128_si256(o, 1), src);
            if constexpr (CH == 3) {
                e0 = _mm256_srlv_epi64(e0, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(sh)));
                e1 = _mm256_srlv_epi64(e1, _mm256_cvtepu32_epi64(_mm256_extracti128_si256(sh, 1)));
            }
            const __m256i x0 = _mm256_shuffle_epi8(e0, sel[0]), x1 = _mm256_shuffle_epi8(e1, sel[0]);
            const __m256i y0 = _mm256_shuffle_epi8(e0, sel[1]), y1 = _mm256_shuffle_epi8(e1, sel[1]);
            wp[r][0] = _mm256_unpacklo_epi64(x0, x1);
            wp[r][1] = _mm256_unpackhi_epi64(x0, x1);
            wp[r][2] = _mm256_unpacklo_epi64(y0, y1);
            if constexpr (CH == 4) wp[r][3] = _mm256_unpackhi_epi64(y0, y1);
        }
        const __m256i vxh = part(vx), wxh = part(wx), vyh = part(vy), wyh = part(wy);
        const __m256i wxp = pair16(vxh, wxh), wyp = pair16(vyh, wyh);
        __m256i o = _mm256_setzero_si256();
        // The left tap of a pair is its low word, the right its high.
#pragma GCC unroll 4
        for (int k = 0; k < CH; ++k) {
            const __m256i a = wp[0][k], b = wp[1][k];
            __m256i v;
            if (words) {
                const __m256i top = _mm256_srai_epi32(_mm256_madd_epi16(a, wxp), 8);
                const __m256i bottom = _mm256_srai_epi32(_mm256_madd_epi16(b, wxp), 8);
                v = _mm256_add_epi32(_mm256_madd_epi16(pair16(top, bottom), wyp), half);
            } else {
                const __m256i top = _mm256_srai_epi32(
                    _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(a, lo16), vxh), _mm256_mullo_epi32(_mm256_srli_epi32(a, 16), wxh)), 8);
                const __m256i bottom = _mm256_srai_epi32(
                    _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(b, lo16), vxh), _mm256_mullo_epi32(_mm256_srli_epi32(b, 16), wxh)), 8);
                v = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(top, vyh), _mm256_mullo_epi32(bottom, wyh)), half);
            }
            o = _mm256_or_si256(o, _mm256_slli_epi32(clamp255(_mm256_srai_epi32(v, 20)), 8 * k));
        }
        out[h] = o;
    }
    const __m512i all = _mm512_inserti64x4(_mm512_castsi256_si512(out[0]), out[1], 1);
    if constexpr (CH == 4) _mm512_mask_storeu_epi32(p, m, all);
    else warp::rows::vec::store_rgb8(p, m, all);
}
#endif

// The 8u three- and four-channel linear kernel in Q14 on the next n pixels of a span, 16 a step: the positions
// xs, ys of the scalar running additions (one chain of sums per row, see affine::row_chains), then the cell, its step-back, the weights
// cvt(16384 f) and the two rounding shifts in 32-bit lanes under the tail's mask. A pixel's left
// taps are the word at its first byte, the right taps the word at its last byte (three channels)
// or at the next pixel (four, both words read as one eight-byte element), so no read reaches past
// the right neighbour.
template <int CH>
inline void lin8_q14_run(const u8* src, s32 srcStep, Lin8Run& run, s32 n, const f64* xs, const f64* ys, s32 xmax,
                         s32 ymax) {
    static_assert(CH == 3 || CH == 4, "three or four channels");
    u8* const d = run.d;
    using warp::rows::vec::gather;
    const __m512i vstep = _mm512_set1_epi32(srcStep), q14 = _mm512_set1_epi32(16384);
#ifndef ZOT_EMULATED_AVX512
    const __m512i half = _mm512_set1_epi32(524288), ff = _mm512_set1_epi32(0xFF);
#endif
    const __m512d scale = _mm512_set1_pd(16384.0);
    for (s32 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(s64(n) - i);
        using affine::vec::direct_cells;
        const affine::vec::Cells kx = direct_cells(m, _mm512_load_pd(xs + i), _mm512_load_pd(xs + i + 8), xmax);
        const affine::vec::Cells ky = direct_cells(m, _mm512_load_pd(ys + i), _mm512_load_pd(ys + i + 8), ymax);
        const __m512i ix = kx.i, iy = ky.i;
        // Lanes past the span hold their raw positions as fractions (their cells are 0): they are
        // zeroed before the conversion, which would otherwise raise invalid (and inexact) for them.
        const auto weight = [&](const affine::vec::Cells& k) {
            const __m512d fa = _mm512_maskz_mov_pd(__mmask8(m), k.fa), fb = _mm512_maskz_mov_pd(__mmask8(m >> 8), k.fb);
            return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtpd_epi32(_mm512_mul_pd(scale, fa))),
                                      _mm512_cvtpd_epi32(_mm512_mul_pd(scale, fb)), 1);
        };
        const __m512i wx = weight(kx), wy = weight(ky);
        const __m512i vx = _mm512_sub_epi32(q14, wx), vy = _mm512_sub_epi32(q14, wy);
        const __m512i o0 = _mm512_add_epi32(_mm512_mullo_epi32(iy, vstep), _mm512_mullo_epi32(ix, _mm512_set1_epi32(CH)));
        const __m512i o1 = _mm512_add_epi32(o0, vstep);
#ifdef ZOT_EMULATED_AVX512
        q14_halves<CH>(src, d + s64(i) * CH, m, o0, o1, vx, wx, vy, wy);
#else
        const __m512i right = _mm512_set1_epi32(CH == 3 ? 2 : 4);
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
#endif
    }
    run.d = d + s64(n) * CH;
}

// The 32f one-channel linear kernel (rows first, products then sums) and the 8u one-channel
// nearest kernel on the next n pixels of a span, 16 a step: the positions xs, ys of the scalar
// running additions (see affine::row_chains; nearest from the span's first position plus 0.5),
// then the rule of the scalar pixel under the tail's mask.
inline void lin32_c1_run(const f32* src, s32 srcStep, Lin8Run& run, s32 n, const f64* xs, const f64* ys, s32 xmax,
                         s32 ymax) {
    f32* const d = reinterpret_cast<f32*>(run.d);
    for (s32 i = 0; i < n; i += 16)
        affine::vec::lerp_f32<Blend::RowsProducts>(src, srcStep, d + i, first_n<16>(s64(n) - i), 0, _mm512_load_pd(xs + i),
                                                   _mm512_load_pd(xs + i + 8), _mm512_load_pd(ys + i),
                                                   _mm512_load_pd(ys + i + 8), xmax, ymax);
    run.d = reinterpret_cast<u8*>(d + n);
}

inline void near8_c1_run(const u8* src, s32 srcStep, Lin8Run& run, s32 n, const f64* xs, const f64* ys, s32 xmax,
                         s32 ymax) {
    for (s32 i = 0; i < n; i += 16)
        affine::vec::nearest_gray8(src, srcStep, run.d + i, first_n<16>(s64(n) - i), _mm512_load_pd(xs + i),
                                   _mm512_load_pd(xs + i + 8), _mm512_load_pd(ys + i), _mm512_load_pd(ys + i + 8), xmax,
                                   ymax, false);
    run.d += n;
}

// The source lines of a span's chunk after the one from (x0, y0), every fourth pixel's two rows
// (the diagonal walk defeats the hardware's prefetch): the positions clamped to the image in
// vector arithmetic (a not-a-number position to 0), then the hints.
template <int PX, int kChunk>
inline void lin8_prefetch(const void* src, s32 srcStep, f64 x0, f64 y0, const f64* c, s32 xmax, s32 ymax) {
    static_assert(kChunk % 32 == 0, "whole vectors of every fourth pixel");
    if constexpr (kEmulated) {
        // The portable build's 64-bit truncations and products go lane by lane: the clamped
        // positions lie in 0 .. 2^31, so each is truncated to 32 bits (the same value and flags)
        // and multiplied as a 64-bit product of 32-bit values, four lanes a register.
        const __m256d zero = _mm256_setzero_pd(), hx = _mm256_set1_pd(f64(xmax)), hy = _mm256_set1_pd(f64(ymax - 1));
        const __m256d cx = _mm256_set1_pd(c[0]), cy = _mm256_set1_pd(c[3]);
        const __m256d bx = _mm256_set1_pd(x0), by = _mm256_set1_pd(y0);
        const __m256i vstep = _mm256_set1_epi64x(srcStep), vch = _mm256_set1_epi64x(PX);
        alignas(32) s64 off[kChunk / 4];
        for (s32 h = 0; h < kChunk / 16; ++h) {
            const __m256d j = _mm256_add_pd(_mm256_setr_pd(0, 4, 8, 12), _mm256_set1_pd(f64(kChunk + 16 * h)));
            const __m256d px = _mm256_min_pd(_mm256_max_pd(_mm256_add_pd(bx, _mm256_mul_pd(j, cx)), zero), hx);
            const __m256d py = _mm256_min_pd(_mm256_max_pd(_mm256_add_pd(by, _mm256_mul_pd(j, cy)), zero), hy);
            const __m256i iy = _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(py));
            const __m256i ix = _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(px));
            _mm256_store_si256(reinterpret_cast<__m256i*>(off + 4 * h),
                               _mm256_add_epi64(_mm256_mul_epi32(iy, vstep), _mm256_mul_epi32(ix, vch)));
        }
        const char* base = reinterpret_cast<const char*>(src);
        for (s32 q = 0; q < kChunk / 4; ++q) {
            _mm_prefetch(base + off[q], _MM_HINT_T0);
            _mm_prefetch(base + off[q] + srcStep, _MM_HINT_T0);
        }
        return;
    }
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
                run[k].q = affine::fused_chains4(s.left, c, bx, by);
            } else {
                x0s[k] = c[0] * s.left + bx, y0s[k] = c[3] * s.left + by;
                if constexpr (Nearest) x0s[k] += 0.5, y0s[k] += 0.5;
            }
        }
        __m512d cx = _mm512_load_pd(x0s), cy = _mm512_load_pd(y0s);
        for (bool more = true; more;) {
            more = false;
            if constexpr (!kFour) affine::row_chains<kChunk>(cx, cy, c, xs, ys);
            for (s32 k = 0; k < nr; ++k) {
                if (left[k] <= 0) continue;
                const s32 m = left[k] < kChunk ? left[k] : kChunk;
                if (left[k] > kChunk) {
                    const f64 x0 = kFour ? _mm256_cvtsd_f64(run[k].q.qx) : xs[k][0];
                    const f64 y0 = kFour ? _mm256_cvtsd_f64(run[k].q.qy) : ys[k][0];
                    lin8_prefetch<CH * s32(sizeof(T)), kChunk>(src, srcStep, x0, y0, c, xmax, ymax);
                }
                if constexpr (Nearest) {
                    near8_c1_run(src, srcStep, run[k], m, xs[k], ys[k], xmax, ymax);
                } else if constexpr (kFour) {
                    lin8_c1_run(src, srcStep, run[k], m, xmax, ymax);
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

// The nearest and linear kernels over the span table: the 8u (and 32f one-channel linear) rows
// 16 a step where the source takes them, else pixel by pixel, from the rows' bases of the first
// row (products then sums; 8u one-channel linear fused).
template <class T, int CH, bool Nearest>
inline void affine_rows(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow, const RowSpan* spans,
                        const f64* c, s32 xmax, s32 ymax) {
    if (lastRow < firstRow) return;
    constexpr bool kFour = std::is_same_v<T, u8> && CH == 1 && !Nearest;
    affine::RowBase rb(c, firstRow, false, kFour ? Start::Fused : Start::Products);
    constexpr bool kVec = Nearest ? std::is_same_v<T, u8> && CH == 1
                                  : std::is_same_v<T, u8> || (std::is_same_v<T, f32> && CH == 1);
    if constexpr (kVec) {
        if (lin8_vec_ok<T, CH>(srcStep, xmax, ymax)) {
            lin8_bands<T, CH, Nearest>(src, dst, srcStep, dstStep, lastRow - firstRow + 1, spans, c, rb.u, rb.v, xmax, ymax);
            return;
        }
    }
    const affine::Src in{reinterpret_cast<const u8*>(src), srcStep, xmax, ymax};
    using R = BackLinear<T, CH>;
    for (s32 r = 0; r <= lastRow - firstRow; ++r, rb.next()) {
        const RowSpan s = load_u(spans + r);
        u8* d = reinterpret_cast<u8*>(row_at(dst, dstStep, r));
        if constexpr (Nearest) {
            affine::stepped_run<true>(s.left, s.right, rb, [&](s32 x, f64 u, f64 v) {
                affine::nearest_px<T, CH, false>(in, affine::dst_px<T, CH>(d, x), u, v);
            });
        } else {
            const auto px = [&](s32 x, f64 u, f64 v) { affine::linear_direct<T, CH, R>(in, affine::dst_px<T, CH>(d, x), u, v, 0); };
            if constexpr (kFour) affine::grouped_run(s.left, s.right, rb, px);
            else affine::stepped_run(s.left, s.right, rb, px);
        }
    }
}

template <class T, int CH>
inline void affine_nearest(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow,
                           const RowSpan* spans, const f64* c, s32 xmax, s32 ymax) {
    affine_rows<T, CH, true>(src, dst, srcStep, dstStep, firstRow, lastRow, spans, c, xmax, ymax);
}

template <class T, int CH>
inline void affine_linear(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow,
                          const RowSpan* spans, const f64* c, s32 xmax, s32 ymax) {
    affine_rows<T, CH, false>(src, dst, srcStep, dstStep, firstRow, lastRow, spans, c, xmax, ymax);
}

template <class T, int CH, warp::CubSum S = warp::CubSum::Shared>
inline void affine_cubic(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 firstRow, s32 lastRow,
                         const RowSpan* spans, const f64* c, s32 xmax, s32 ymax, f32* coords) {
    if (lastRow < firstRow) return;
    affine::RowBase rb(c, firstRow, false);
    const warp::Bounds b{-1, -1, xmax + 1, ymax + 1, xmax, ymax};
    for (s32 r = 0; r <= lastRow - firstRow; ++r, rb.next()) {
        const RowSpan s = load_u(spans + r);
        const s32 n = s32(s64(s.right) - s.left + 1);
        T* d = row_at(dst, dstStep, r) + s64(s.left) * CH;
        f32* xs = coords;
        f32* ys = coords + (n > 0 ? n : 0);
        affine::float_run(s.left, n, rb, xs, ys);
        warp::cubic_row<T, CH, CH, S>(src, srcStep, d, xs, ys, n, b);
    }
}

// The inverse affine driver: the caller's coefficients map destination to source.
template <class T, int CH>
inline StatusCode warp_affine_back(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, T* pDst,
                                   int dstStep, ImageRect dstRoi, const f64* a, int interpolation, u8* pBuffer) {
    if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
    if (geom::bad_sizes(srcSize, srcRoi, dstRoi)) return StatusBadSize;
    int interp = 0;
    if (const StatusCode st = back_interp(srcSize, srcRoi, interpolation, a[0], a[1], a[3], a[4], interp)) return st;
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
    f32* coords = coord_region(pBuffer, first, last);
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

// The inverse entry: the coefficient pointer (the family table's checks), then the affine path
// (steps tested first) when both xy terms compare equal to 0, else the bilinear driver. Which
// checks follow and in what order depends on the coefficients, so each path keeps its own.
template <class T, int CH, class Chk, class C>
inline StatusCode warp_bilinear_back_entry(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi,
                                           T* pDst, int dstStep, ImageRect dstRoi, const C* coeffs,
                                           int interpolation, u8* pBuffer) {
    const f64* c = geom::flat(coeffs);
    engine::CheckArgsMany ca;
    ca.pointers = {c};
    if (StatusCode st = Chk::run(ca)) return st;
    if (c[0] == 0.0 && c[4] == 0.0) {
        if (srcStep < 1 || dstStep < 1) return StatusBadStep;
        const f64 a[6] = {c[1], c[2], c[3], c[5], c[6], c[7]};
        return warp_affine_back<T, CH>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, a, interpolation, pBuffer);
    }
    return warp_bilinear_back<T, CH>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, c, interpolation, pBuffer);
}

}  // namespace zot::bilinear
