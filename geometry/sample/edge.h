// The edge rules of the geometry families, once: what a sample whose window leaves the source
// reads, named by the low four bits of a warp's border word.
//
//   constant     (kind 6): a tap outside the source reads the border value;
//   replicate    (kind 1): the taps are clamped into the source; the position is first limited in
//                double precision (near_limit, cubic_limit), so that one far outside, beyond the
//                32-bit range, still reads the edge on its own side, and the tap indices are clamped
//                to the image after the conversion (clamp_index);
//   transparent  (kind 7): a destination pixel whose window is not wholly on the source is left as
//                it was;
//   in memory    (kind 0, or the flags 0x10 top, 0x20 bottom, 0x40 left, 0x80 right on any kind):
//                the caller's memory around the region is read as source on those sides;
//   smoothed edges: after the warp the pixels along the warped quadrangle's slanted edges are
//                blended with their neighbours inside (warp/smooth.h); remap's smooth-edge form
//                blends the one-pixel band around its region (warp/rows.h).
#pragma once

#include <immintrin.h>

#include <cmath>

#include "simd/rules.h"

namespace zot::sample {

// Border kinds (the low four bits of the word; the word 0xF0 is kind 0, all sides in memory) and
// the in-memory flags of its high four bits.
enum BorderKind : s32 { kInMemory = 0, kReplicate = 1, kConstant = 6, kTransparent = 7 };
enum MemFlag : u32 { kMemTop = 0x10, kMemBottom = 0x20, kMemLeft = 0x40, kMemRight = 0x80,
                     kMemAll = 0xF0 };

// A border word is 0xF0, or at most 255 with low four bits 1, 6 or 7.
constexpr bool border_word_ok(s32 word) {
    if (word == 0xF0) return true;
    if (static_cast<u32>(word) > 255) return false;
    const s32 k = word & 15;
    return k == kReplicate || k == kConstant || k == kTransparent;
}
constexpr s32 border_kind(s32 word) { return word == 0xF0 ? kInMemory : (word & 15); }
constexpr u32 mem_flags(s32 word) { return static_cast<u32>(word) & kMemAll; }

// An index clamped to lo .. hi (lo <= hi).
constexpr s32 clamp_index(s32 v, s32 lo, s32 hi) {
    v = v < lo ? lo : v;
    return v > hi ? hi : v;
}

// A nearest or linear position limited to [-2, hi + 2]: beyond the edge every tap of those rules is
// clamped to the same pixel, so no result changes inside that range, and a position beyond the
// 32-bit range keeps its own side of the source. A position that is not a number becomes -2.
// (The scalar form takes the vector form's instructions: maxsd returns its second operand when
// either is not a number, so the limits give fmin(fmax(p, -2), hi + 2) without a library call.)
inline f64 near_limit(f64 p, s32 hi) {
    const __m128d lo = _mm_max_sd(_mm_set_sd(p), _mm_set_sd(-2.0));
    return _mm_cvtsd_f64(_mm_min_sd(lo, _mm_set_sd(f64(hi) + 2.0)));
}

// A cubic position limited to [-2^31 + 2, 2^31 - 3], where its cell and the taps -1 .. +2 fit 32
// bits. No position inside that range moves (its fraction, and with it the rounding of the
// weights, stays as it was); one beyond it keeps its side. A position that is not a number stays
// one.
inline f64 cubic_limit(f64 p) {
    constexpr f64 lo = -2147483646.0, hi = 2147483645.0;
    return p < lo ? lo : p > hi ? hi : p;
}

// The cell of the cubic replicate rule: p - 0.5 rounded to the nearest integer with ties to even,
// the subtraction rounded to nearest as well, whatever the current rounding mode. A position that
// is not within rounding of a whole number gets floor(p); a whole number n gets n when it is even
// and n - 1 (fraction 1: the same taps, the weights shifted by one) when it is odd.
inline s32 cubic_cell(f64 p) {
    const f64 h = _mm_cvtsd_f64(_mm_sub_round_sd(_mm_set_sd(p), _mm_set_sd(0.5), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    return cvt_s32(round_even(h));
}

// Whether the position (x, y) lies in the rectangle x0 .. x1, y0 .. y1, the bounds compared in the
// position's precision (a position that is not a number does not): the sampled region of a remap
// row's clipped forms.
template <class C>
inline bool in_rect(C x, C y, s32 x0, s32 y0, s32 x1, s32 y1) {
    return x >= C(x0) && x <= C(x1) && y >= C(y0) && y <= C(y1);
}

// in_rect of the sixteen single-precision positions of the lanes `live`.
__attribute__((always_inline)) inline __mmask16 in_rect(__mmask16 live, __m512 x, __m512 y, s32 x0, s32 y0, s32 x1,
                                                        s32 y1) {
    live = _mm512_mask_cmp_ps_mask(live, x, _mm512_set1_ps(f32(x0)), _CMP_GE_OQ);
    live = _mm512_mask_cmp_ps_mask(live, x, _mm512_set1_ps(f32(x1)), _CMP_LE_OQ);
    live = _mm512_mask_cmp_ps_mask(live, y, _mm512_set1_ps(f32(y0)), _CMP_GE_OQ);
    return _mm512_mask_cmp_ps_mask(live, y, _mm512_set1_ps(f32(y1)), _CMP_LE_OQ);
}

// clamp_index of sixteen tap indices.
__attribute__((always_inline)) inline __m512i clamp_index(__m512i i, s32 lo, s32 hi) {
    return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_set1_epi32(lo)), _mm512_set1_epi32(hi));
}

// near_limit of eight positions (a position that is not a number becomes -2).
__attribute__((always_inline)) inline __m512d near_limit(__m512d p, s32 hi) {
    return _mm512_min_pd(_mm512_max_pd(p, _mm512_set1_pd(-2.0)), _mm512_set1_pd(f64(hi) + 2.0));
}

}  // namespace zot::sample

namespace zot::warp {

using sample::BorderKind;
using sample::MemFlag;
using sample::kInMemory;
using sample::kReplicate;
using sample::kConstant;
using sample::kTransparent;
using sample::kMemTop;
using sample::kMemBottom;
using sample::kMemLeft;
using sample::kMemRight;
using sample::kMemAll;
using sample::border_word_ok;
using sample::border_kind;
using sample::mem_flags;
using sample::near_limit;
using sample::cubic_limit;
using sample::cubic_cell;
using sample::clamp_index;
using sample::in_rect;

}  // namespace zot::warp
