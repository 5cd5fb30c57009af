// The bilinear value of sixteen positions a step (8u three channels and one, 32f one), in single
// precision with fused steps: the formula the affine and perspective linear kernels share. Read
// without a test (8u): position already rounded to float, cell min(trunc(c), limit - 1) on each axis, fraction c
// minus the cell in float. Clamped (the affine replicate border): double positions limited to
// [-2, limit + 2], cells truncated, fractions rounded to float and at least 0, each tap index
// clamped to the source. Per channel L = fma(fy, C - A, A), R = fma(fy, D - B, B), then
// fma(fx, R - L, L) or, where a pixel takes two roundings, (R - L) fx + L; converted in the current
// rounding mode and saturated.
//
// The lanes outside the mask m convert nothing and read nothing. Three channels read without a
// test: a pixel's left taps are the word at its first byte, its right taps the word at its right
// neighbour's last byte less 3, so no read leaves the two pixels of a window row; a clamped tap is
// the word ending at its pixel's last byte (the image's first word for the first pixel).
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "geometry/affine/walk.h"
#include "geometry/warp/edge.h"
#include "geometry/warp/rows.h"
#include "simd/first_operand.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

namespace zot::affine {

// The orders of the bilinear blend of the taps a (top left), b (top right), c (bottom left),
// d (bottom right) at the fractions fx, fy:
//   ColsFused     L = fma(fy, c - a, a), R = fma(fy, d - b, b), then fma(fx, R - L, L), or
//                 (R - L) fx + L with the product rounded first where a pixel takes two roundings;
//   RowsFused     T = fma(fx, b - a, a), B = fma(fx, d - c, c), then fma(fy, B - T, T);
//   ColsProducts  L = a (1 - fy) + c fy, R = b (1 - fy) + d fy, then L (1 - fx) + R fx;
//   RowsProducts  T = a (1 - fx) + b fx, B = c (1 - fx) + d fx, then T (1 - fy) + B fy;
//   Difference    T = a + fx (b - a), B = c + fx (d - c), then T + fy (B - T);
// the products forms and the difference form round every product and sum.
enum class Blend { ColsFused, RowsFused, ColsProducts, RowsProducts, Difference };

// How a blended value becomes an integer: converted in the current rounding mode, or (v + 0.5)
// truncated; saturated either way.
enum class Round { Current, HalfUp };

}  // namespace zot::affine

namespace zot::affine::vec {

// Whether a source takes the vector rows: every pixel's byte offset from the base fits 31 bits.
inline bool rgb8_ok(s64 step, s32 xLimit, s32 yLimit) {
    return step > 0 && step <= 0x7FFFFFFF && xLimit >= 1 && yLimit >= 1 &&
           warp::rows::vec::offsets31(s32(step), warp::Bounds{0, 0, xLimit, yLimit, xLimit, yLimit}, 3);
}

// The helpers marked ZOT_ROWS_INLINE are always inlined in the portable build, which passes each
// 64-byte vector argument of an out-of-line call through the stack.

// The bilinear value of the taps a (top left), b (top right), c (bottom left), d (bottom right):
// L = fma(fy, c - a, a), R = fma(fy, d - b, b), then fma(fx, R - L, L), or (R - L) fx + L with the
// product rounded first in the lanes `two`; in the lanes `horz` horizontally first, fused:
// T = fma(fx, b - a, a), B = fma(fx, d - c, c), then fma(fy, B - T, T).
ZOT_AFFINE_INLINE __m512 rows_fused_ps(__m512 a, __m512 b, __m512 c, __m512 d, __m512 fx, __m512 fy) {
    const __m512 t = _mm512_fmadd_ps(fx, _mm512_sub_ps(b, a), a);
    const __m512 bt = _mm512_sub_ps(_mm512_fmadd_ps(fx, _mm512_sub_ps(d, c), c), t);
    return _mm512_fmadd_ps(fy, bt, t);
}
ZOT_ROWS_INLINE __m512 lerp_ps(__m512 a, __m512 b, __m512 c, __m512 d, __m512 fx, __m512 fy, __mmask16 two, __mmask16 horz = 0) {
    const __m512 l = _mm512_fmadd_ps(fy, _mm512_sub_ps(c, a), a);
    const __m512 dl = _mm512_sub_ps(_mm512_fmadd_ps(fy, _mm512_sub_ps(d, b), b), l);
    const __m512 v = _mm512_mask_add_ps(_mm512_fmadd_ps(fx, dl, l), two, _mm512_mul_ps(dl, fx), l);
    if (!horz) return v;
    return _mm512_mask_mov_ps(v, horz, rows_fused_ps(a, b, c, d, fx, fy));
}

// Where two NaNs meet, lerp_ps's result depends on its operands' order, which 8u taps (no NaN)
// leave to the compiler. The 32f rows of the portable build state it as their loops were compiled:
// each fused step takes the difference first, then the fraction (never a NaN), then the addend;
// the sum of the lanes `two` takes the product first, in every lane (as the AVX-512 build's
// masked sum does), so a pixel keeps the same NaN wherever it sits in a step.
#ifdef ZOT_EMULATED_AVX512
ZOT_AFFINE_INLINE __m512 lerp_stated_ps(__m512 a, __m512 b, __m512 c, __m512 d, __m512 fx, __m512 fy, __mmask16 two) {
    using zot_emu::half;
    // fmadd132_first(x, z, y): x y + z, x's NaN first
    const __m512 l = fmadd132_first(_mm512_sub_ps(c, a), a, fy);
    const __m512 dl = _mm512_sub_ps(fmadd132_first(_mm512_sub_ps(d, b), b, fy), l);
    const __m512 p = _mm512_mul_ps(dl, fx);
    const __m512 sum = zot_emu::join<__m512>(add_first(half<__m256>(p, 0), half<__m256>(l, 0)),
                                             add_first(half<__m256>(p, 1), half<__m256>(l, 1)));
    return _mm512_mask_mov_ps(fmadd132_first(dl, l, fx), two, sum);
}
#endif

// The blend of lerp_ps (ColsFused), or in every lane rows first, fused (RowsFused) or as products
// then sums (RowsProducts).
template <Blend B>
ZOT_AFFINE_INLINE __m512 blend_ps(__m512 a, __m512 b, __m512 c, __m512 d, __m512 fx, __m512 fy, __mmask16 two,
                       __mmask16 horz) {
    if constexpr (B == Blend::RowsFused) return rows_fused_ps(a, b, c, d, fx, fy);
    if constexpr (B != Blend::RowsProducts) return lerp_ps(a, b, c, d, fx, fy, two, horz);
    const __m512 unit = _mm512_set1_ps(1.0f), rx = _mm512_sub_ps(unit, fx), ry = _mm512_sub_ps(unit, fy);
    const __m512 top = _mm512_add_ps(_mm512_mul_ps(a, rx), _mm512_mul_ps(b, fx));
    const __m512 bottom = _mm512_add_ps(_mm512_mul_ps(c, rx), _mm512_mul_ps(d, fx));
    return _mm512_add_ps(_mm512_mul_ps(top, ry), _mm512_mul_ps(bottom, fy));
}

// A value converted in the current rounding mode (or, HalfUp, v + 0.5 truncated) in the lanes m and
// saturated to 0 .. 255.
template <Round R = Round::Current>
ZOT_AFFINE_INLINE __m512i to_u8(__mmask16 m, __m512 v) {
    if constexpr (R != Round::HalfUp) return sat_lanes<u8>(m, v);
    const __m512i i = _mm512_maskz_cvttps_epi32(m, _mm512_add_ps(v, _mm512_set1_ps(0.5f)));
    return _mm512_max_epi32(_mm512_min_epi32(i, _mm512_set1_epi32(255)), _mm512_setzero_si512());
}

// The blend of sixteen pixels of lanes m to d (three bytes each, lane k at d + 3 k) from the
// fractions and the taps' words: channel c at byte c of q00 and q10, at byte c + R of q01 and q11.
template <int R>
ZOT_ROWS_INLINE void blend_rgb8(u8* d, __mmask16 m, __m512 fx, __m512 fy, __m512i q00, __m512i q01, __m512i q10, __m512i q11) {
    using warp::rows::vec::byte_at;
    __m512i out = _mm512_setzero_si512();
    for (int c = 0; c < 3; ++c) {
        const __m512i sl = _mm512_set1_epi32(8 * c), sr = _mm512_set1_epi32(8 * (c + R));
        const __m512 a = _mm512_cvtepi32_ps(byte_at(q00, sl)), b = _mm512_cvtepi32_ps(byte_at(q01, sr));
        const __m512 cc = _mm512_cvtepi32_ps(byte_at(q10, sl)), dd = _mm512_cvtepi32_ps(byte_at(q11, sr));
        out = _mm512_or_si512(out, _mm512_sllv_epi32(to_u8(m, lerp_ps(a, b, cc, dd, fx, fy, 0)), sl));
    }
    warp::rows::vec::store_rgb8(d, m, out);
}

// Sixteen pixels at (x, y) of lanes m read without a test; the cells are limited above to
// (xLimit - 1, yLimit - 1).
ZOT_ROWS_INLINE void lerp_rgb8(const u8* src, s32 step, u8* d, __mmask16 m, __m512 x, __m512 y, s32 xLimit, s32 yLimit) {
    using warp::rows::vec::gather;
    const __m512i ix = _mm512_min_epi32(_mm512_maskz_cvttps_epi32(m, x), _mm512_set1_epi32(xLimit - 1));
    const __m512i iy = _mm512_min_epi32(_mm512_maskz_cvttps_epi32(m, y), _mm512_set1_epi32(yLimit - 1));
    const __m512 fx = _mm512_sub_ps(x, _mm512_cvtepi32_ps(ix)), fy = _mm512_sub_ps(y, _mm512_cvtepi32_ps(iy));
    const __m512i vstep = _mm512_set1_epi32(step), two = _mm512_set1_epi32(2);
    const __m512i o0 = _mm512_add_epi32(_mm512_mullo_epi32(iy, vstep), _mm512_mullo_epi32(ix, _mm512_set1_epi32(3)));
    const __m512i o1 = _mm512_add_epi32(o0, vstep);
    blend_rgb8<1>(d, m, fx, fy, gather(m, o0, src), gather(m, _mm512_add_epi32(o0, two), src), gather(m, o1, src),
                  gather(m, _mm512_add_epi32(o1, two), src));
}

// The pixel at byte offset o (lanes m) in the low three bytes of a word: the word ending at its
// last byte, or starting at the image's first byte for the first pixel.
ZOT_ROWS_INLINE __m512i pixel_rgb8(const u8* src, __mmask16 m, __m512i o) {
    const __m512i a = _mm512_max_epi32(_mm512_sub_epi32(o, _mm512_set1_epi32(1)), _mm512_setzero_si512());
    return _mm512_srlv_epi32(warp::rows::vec::gather(m, a, src), _mm512_slli_epi32(_mm512_sub_epi32(o, a), 3));
}

// The cells and fractions of clamped taps of one axis: positions limited to [-2, limit + 2], cells
// truncated, fractions rounded to float and at least 0.
ZOT_ROWS_INLINE void clamped_cell(__mmask16 m, __m512d pa, __m512d pb, s32 lim, __m512i& i, __m512& f) {
    pa = warp::near_limit(pa, lim), pb = warp::near_limit(pb, lim);
    const __m256i ia = _mm512_maskz_cvttpd_epi32(__mmask8(m), pa), ib = _mm512_maskz_cvttpd_epi32(__mmask8(m >> 8), pb);
    const __m512 fa = _mm512_castps256_ps512(_mm512_maskz_cvtpd_ps(__mmask8(m), _mm512_sub_pd(pa, _mm512_cvtepi32_pd(ia))));
    f = _mm512_max_ps(_mm512_insertf32x8(fa, _mm512_maskz_cvtpd_ps(__mmask8(m >> 8), _mm512_sub_pd(pb, _mm512_cvtepi32_pd(ib))), 1),
                      _mm512_setzero_ps());
    i = _mm512_inserti64x4(_mm512_castsi256_si512(ia), ib, 1);
}

// The clamped taps of sixteen positions: tap columns clamp(cell, 0, xLimit) and
// clamp(cell + 1, 0, xLimit), the byte offsets of rows clamp(cell, 0, yLimit) and
// clamp(cell + 1, 0, yLimit), and the fractions of clamped_cell.
struct ClampedTaps {
    __m512i c0, c1, r0, r1;
    __m512 fx, fy;
};
ZOT_ROWS_INLINE ClampedTaps clamped_taps(__mmask16 m, __m512d ua, __m512d ub, __m512d va, __m512d vb, s32 step, s32 xLimit, s32 yLimit) {
    ClampedTaps t;
    __m512i ix, iy;
    clamped_cell(m, ua, ub, xLimit, ix, t.fx);
    clamped_cell(m, va, vb, yLimit, iy, t.fy);
    using warp::clamp_index;
    const __m512i one = _mm512_set1_epi32(1), vstep = _mm512_set1_epi32(step);
    t.c0 = clamp_index(ix, 0, xLimit), t.c1 = clamp_index(_mm512_add_epi32(ix, one), 0, xLimit);
    t.r0 = _mm512_mullo_epi32(clamp_index(iy, 0, yLimit), vstep);
    t.r1 = _mm512_mullo_epi32(clamp_index(_mm512_add_epi32(iy, one), 0, yLimit), vstep);
    return t;
}

// Sixteen pixels at the double positions (u, v) of lanes m with every tap clamped into the source:
// positions limited to [-2, limit + 2], cells truncated, fractions u - cell rounded to float and
// at least 0, tap columns clamp(cell, 0, xLimit) and clamp(cell + 1, 0, xLimit), rows likewise.
ZOT_ROWS_INLINE void clamped_rgb8(const u8* src, s32 step, u8* d, __mmask16 m, __m512d ua, __m512d ub, __m512d va,
                                  __m512d vb, s32 xLimit, s32 yLimit) {
    const ClampedTaps t = clamped_taps(m, ua, ub, va, vb, step, xLimit, yLimit);
    const __m512i three = _mm512_set1_epi32(3);
    const __m512i c0 = _mm512_mullo_epi32(t.c0, three), c1 = _mm512_mullo_epi32(t.c1, three);
    blend_rgb8<0>(d, m, t.fx, t.fy, pixel_rgb8(src, m, _mm512_add_epi32(t.r0, c0)), pixel_rgb8(src, m, _mm512_add_epi32(t.r0, c1)),
                  pixel_rgb8(src, m, _mm512_add_epi32(t.r1, c0)), pixel_rgb8(src, m, _mm512_add_epi32(t.r1, c1)));
}

// --- One channel ---------------------------------------------------------------------------------
//
// A window row's two taps are bytes of the four-byte word at column min(cell, xLimit - 3), which
// needs a source of at least four columns.

inline bool gray8_ok(s64 step, s32 xLimit, s32 yLimit) {
    return step > 0 && step <= 0x7FFFFFFF && xLimit >= 3 && yLimit >= 1 &&
           warp::rows::vec::offsets31(s32(step), warp::Bounds{0, 0, xLimit, yLimit, xLimit, yLimit}, 1);
}

// Sixteen pixels of one byte at the columns c0, c1 (each of them c0 or c0 + 1) of the row offsets
// r0 and r1, blended by fx, fy (two roundings in the lanes `two`, rows first in the lanes `horz`, or
// in the order `form`), stored to d under m.
template <Blend B = Blend::ColsFused, Round R = Round::Current>
ZOT_AFFINE_INLINE void blend_c1(const u8* src, u8* d, __mmask16 m, __mmask16 two, __m512i c0, __m512i c1, __m512i r0, __m512i r1,
                                __m512 fx, __m512 fy, s32 xLimit, __mmask16 horz = 0, bool = false) {
    using warp::rows::vec::byte_at;
    using warp::rows::vec::gather;
    const __m512i a = _mm512_min_epi32(c0, _mm512_set1_epi32(xLimit - 3));
    const __m512i s0 = _mm512_slli_epi32(_mm512_sub_epi32(c0, a), 3), s1 = _mm512_slli_epi32(_mm512_sub_epi32(c1, a), 3);
    const __m512i w0 = gather(m, _mm512_add_epi32(r0, a), src), w1 = gather(m, _mm512_add_epi32(r1, a), src);
    const __m512 v = blend_ps<B>(_mm512_cvtepi32_ps(byte_at(w0, s0)), _mm512_cvtepi32_ps(byte_at(w0, s1)),
                                 _mm512_cvtepi32_ps(byte_at(w1, s0)), _mm512_cvtepi32_ps(byte_at(w1, s1)), fx, fy, two, horz);
    _mm_mask_storeu_epi8(d, m, _mm512_cvtepi32_epi8(to_u8<R>(m, v)));
}

// The nearest cells of sixteen half-shifted double positions of one axis (lanes m): truncated
// toward zero, when `clamp` first limited to [-2, limit + 2] and the indices then clamped to
// 0 ... limit.
ZOT_AFFINE_INLINE __m512i nearest_cells(__mmask16 m, __m512d pa, __m512d pb, s32 lim, bool clamp) {
    if (clamp) pa = warp::near_limit(pa, lim), pb = warp::near_limit(pb, lim);
    const __m512i i = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_maskz_cvttpd_epi32(__mmask8(m), pa)),
                                         _mm512_maskz_cvttpd_epi32(__mmask8(m >> 8), pb), 1);
    return clamp ? warp::clamp_index(i, 0, lim) : i;
}

// Sixteen nearest pixels at the half-shifted double positions (u, v): the cells of nearest_cells.
ZOT_AFFINE_INLINE void nearest_gray8(const u8* src, s32 step, u8* d, __mmask16 m, __m512d ua, __m512d ub, __m512d va, __m512d vb,
                          s32 xLimit, s32 yLimit, bool clamp) {
    const __m512i ix = nearest_cells(m, ua, ub, xLimit, clamp), iy = nearest_cells(m, va, vb, yLimit, clamp);
    const __m512i a = _mm512_min_epi32(ix, _mm512_set1_epi32(xLimit - 3));
    const __m512i w = warp::rows::vec::gather(m, _mm512_add_epi32(_mm512_mullo_epi32(iy, _mm512_set1_epi32(step)), a), src);
    const __m512i v = warp::rows::vec::byte_at(w, _mm512_slli_epi32(_mm512_sub_epi32(ix, a), 3));
    _mm_mask_storeu_epi8(d, m, _mm512_cvtepi32_epi8(v));
}

// The same of three-byte pixels (rgb8_ok sources), each read as pixel_rgb8's word.
ZOT_AFFINE_INLINE void nearest_rgb8(const u8* src, s32 step, u8* d, __mmask16 m, __m512d ua, __m512d ub, __m512d va, __m512d vb,
                                    s32 xLimit, s32 yLimit, bool clamp) {
    const __m512i ix = nearest_cells(m, ua, ub, xLimit, clamp), iy = nearest_cells(m, va, vb, yLimit, clamp);
    const __m512i o = _mm512_add_epi32(_mm512_mullo_epi32(iy, _mm512_set1_epi32(step)), _mm512_mullo_epi32(ix, _mm512_set1_epi32(3)));
    warp::rows::vec::store_rgb8(d, m, pixel_rgb8(src, m, o));
}

// --- One channel of 32f ----------------------------------------------------------------------------
//
// Read without a test, the cells are the double positions truncated and limited above to
// (xLimit - 1, yLimit - 1), the fractions the double differences rounded to float.

inline bool f32_ok(s64 step, s32 xLimit, s32 yLimit) {
    return step > 0 && step <= 0x7FFFFFFF && xLimit >= 1 && yLimit >= 1 &&
           warp::rows::vec::offsets31(s32(step), warp::Bounds{0, 0, xLimit, yLimit, xLimit, yLimit}, 4);
}

// Sixteen 32f pixels at the columns c0, c1 of the row offsets r0 and r1, blended as blend_c1 of
// 8u, stored to d under m. `next`: c1 is c0 + 1 in every lane, so that a row's two taps are one
// eight-byte element.
template <Blend B = Blend::ColsFused, Round = Round::Current>
ZOT_AFFINE_INLINE void blend_c1(const f32* src, f32* d, __mmask16 m, __mmask16 two, __m512i c0, __m512i c1, __m512i r0, __m512i r1,
                                __m512 fx, __m512 fy, s32, __mmask16 horz = 0, bool next = false) {
    using warp::rows::vec::gather_pair;
    const auto tap = [&](__m512i r, __m512i c) {
        return _mm512_castsi512_ps(warp::rows::vec::gather(m, _mm512_add_epi32(r, _mm512_slli_epi32(c, 2)), src));
    };
    __m512 a, b, c, dd;
    if (next) {
        gather_pair(m, _mm512_add_epi32(r0, _mm512_slli_epi32(c0, 2)), src, a, b);
        gather_pair(m, _mm512_add_epi32(r1, _mm512_slli_epi32(c0, 2)), src, c, dd);
    } else {
        a = tap(r0, c0), b = tap(r0, c1), c = tap(r1, c0), dd = tap(r1, c1);
    }
#ifdef ZOT_EMULATED_AVX512
    if constexpr (B == Blend::ColsFused) {
        if (!horz) {
            _mm512_mask_storeu_ps(d, m, lerp_stated_ps(a, b, c, dd, fx, fy, two));
            return;
        }
    }
#endif
    _mm512_mask_storeu_ps(d, m, blend_ps<B>(a, b, c, dd, fx, fy, two, horz));
}

// Sixteen one-channel pixels (8u or 32f) of the cells (ix, iy) and fractions fx, fy read without
// a test: the taps at columns ix, ix + 1 of rows iy, iy + 1.
template <class T, Blend B = Blend::ColsFused, Round R = Round::Current>
ZOT_ROWS_INLINE void cells_c1(const T* src, s32 step, T* d, __mmask16 m, __mmask16 two, __m512i ix, __m512i iy, __m512 fx,
                              __m512 fy, s32 xLimit, __mmask16 horz = 0) {
    const __m512i r0 = _mm512_mullo_epi32(iy, _mm512_set1_epi32(step)), r1 = _mm512_add_epi32(r0, _mm512_set1_epi32(step));
    const __m512i ix1 = _mm512_add_epi32(ix, _mm512_set1_epi32(1));
    blend_c1<B, R>(src, d, m, two, ix, ix1, r0, r1, fx, fy, xLimit, horz, true);
}

// The 32f forms of cells_c1 and clamped_c1 as calls of their own, whose order of additions (and so
// the NaN kept where two meet) is that of the calls; the 8u forms are inlined into their rows.
template <Blend B>
inline void cells_f32(const f32* src, s32 step, f32* d, __mmask16 m, __mmask16 two, __m512i ix, __m512i iy, __m512 fx, __m512 fy,
                      s32 xLimit) {
    cells_c1<f32, B>(src, step, d, m, two, ix, iy, fx, fy, xLimit);
}

// Sixteen one-channel pixels (8u or 32f) at the double positions (u, v) with clamped taps, every
// one with two roundings in its last step.
template <class T>
ZOT_ROWS_INLINE void clamped_c1(const T* src, s32 step, T* d, __mmask16 m, __m512d ua, __m512d ub, __m512d va, __m512d vb,
                                s32 xLimit, s32 yLimit) {
    const ClampedTaps t = clamped_taps(m, ua, ub, va, vb, step, xLimit, yLimit);
    blend_c1(src, d, m, m, t.c0, t.c1, t.r0, t.r1, t.fx, t.fy, xLimit);
}
inline void clamped_f32(const f32* src, s32 step, f32* d, __mmask16 m, __m512d ua, __m512d ub, __m512d va, __m512d vb, s32 xLimit,
                        s32 yLimit) {
    clamped_c1(src, step, d, m, ua, ub, va, vb, xLimit, yLimit);
}

// Sixteen pixels at (x, y) read without a test, as lerp_rgb8 (horizontally first in the lanes horz).
template <Blend B = Blend::ColsFused, Round R = Round::Current>
ZOT_ROWS_INLINE void lerp_gray8(const u8* src, s32 step, u8* d, __mmask16 m, __mmask16 two, __m512 x, __m512 y, s32 xLimit,
                                s32 yLimit, __mmask16 horz = 0) {
    const __m512i ix = _mm512_min_epi32(_mm512_maskz_cvttps_epi32(m, x), _mm512_set1_epi32(xLimit - 1));
    const __m512i iy = _mm512_min_epi32(_mm512_maskz_cvttps_epi32(m, y), _mm512_set1_epi32(yLimit - 1));
    const __m512 fx = _mm512_sub_ps(x, _mm512_cvtepi32_ps(ix)), fy = _mm512_sub_ps(y, _mm512_cvtepi32_ps(iy));
    cells_c1<u8, B, R>(src, step, d, m, two, ix, iy, fx, fy, xLimit, horz);
}

// The same inlined or not as the compiler finds best: the inverse bilinear warp's one-channel rows,
// whose loop measured slower at 1080p with the call forced inline.
template <Blend B, Round R>
inline void lerp_gray8_plain(const u8* src, s32 step, u8* d, __mmask16 m, __mmask16 two, __m512 x, __m512 y, s32 xLimit,
                             s32 yLimit) {
    lerp_gray8<B, R>(src, step, d, m, two, x, y, xLimit, yLimit);
}

// The cells of sixteen positions read without a test (lanes m; pixels 0 .. 7 in pa, 8 .. 15 in pb):
// truncated and limited above to lim - 1, with the fractions p - cell in double.
struct Cells {
    __m512i i;
    __m512d fa, fb;
};
ZOT_AFFINE_INLINE Cells direct_cells(__mmask16 m, __m512d pa, __m512d pb, s32 lim) {
    const __m256i hi = _mm256_set1_epi32(lim - 1);
    const __m256i ia = _mm256_min_epi32(_mm512_maskz_cvttpd_epi32(__mmask8(m), pa), hi);
    const __m256i ib = _mm256_min_epi32(_mm512_maskz_cvttpd_epi32(__mmask8(m >> 8), pb), hi);
    return {_mm512_inserti64x4(_mm512_castsi256_si512(ia), ib, 1), _mm512_sub_pd(pa, _mm512_cvtepi32_pd(ia)),
            _mm512_sub_pd(pb, _mm512_cvtepi32_pd(ib))};
}

// The cells and the fractions rounded to float.
ZOT_AFFINE_INLINE void direct_cell(__mmask16 m, __m512d pa, __m512d pb, s32 lim, __m512i& i, __m512& f) {
    const Cells c = direct_cells(m, pa, pb, lim);
    f = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_maskz_cvtpd_ps(__mmask8(m), c.fa)),
                           _mm512_maskz_cvtpd_ps(__mmask8(m >> 8), c.fb), 1);
    i = c.i;
}

// Sixteen pixels at the double positions (u, v) read without a test, blended in the order `form`.
template <Blend B = Blend::ColsFused>
inline void lerp_f32(const f32* src, s32 step, f32* d, __mmask16 m, __mmask16 two, __m512d ua, __m512d ub, __m512d va,
                     __m512d vb, s32 xLimit, s32 yLimit) {
    __m512i ix, iy;
    __m512 fx, fy;
    direct_cell(m, ua, ub, xLimit, ix, fx);
    direct_cell(m, va, vb, yLimit, iy, fy);
    cells_f32<B>(src, step, d, m, two, ix, iy, fx, fy, xLimit);
}

// Sixteen doubles (two registers of eight) rounded to float in the current mode, lanes m only.
ZOT_ROWS_INLINE __m512 to_ps(__mmask16 m, __m512d lo, __m512d hi) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_maskz_cvtpd_ps(__mmask8(m), lo)),
                              _mm512_maskz_cvtpd_ps(__mmask8(m >> 8), hi), 1);
}

}  // namespace zot::affine::vec
