// Source positions of the rules that clamp taps into the source (replicate, transparent), shared
// by the affine and perspective warps: a position far outside the source, beyond the 32-bit range
// or where a tap index would wrap, still reads the edge on its own side, and the cubic rule's cell
// does not follow the caller's rounding mode (which rounds only the fractions and the results).
#pragma once

#include <immintrin.h>

#include <cmath>

#include "simd/rules.h"

namespace zot::warp {

// A nearest or linear position limited to [-2, hi + 2]: beyond the edge every tap of those rules is
// clamped to the same pixel, so no result changes inside that range, and a position beyond the
// 32-bit range keeps its own side of the source. A position that is not a number becomes -2.
inline f64 near_limit(f64 p, s32 hi) { return std::fmin(std::fmax(p, -2.0), f64(hi) + 2.0); }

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

// A tap index clamped into [lo, hi] on its own axis (the replicate and transparent rules' taps).
inline s32 clamp_tap(s32 i, s32 lo, s32 hi) { return i < lo ? lo : i > hi ? hi : i; }

// near_limit of eight positions (a position that is not a number becomes -2).
__attribute__((always_inline)) inline __m512d near_limit(__m512d p, s32 hi) {
    return _mm512_min_pd(_mm512_max_pd(p, _mm512_set1_pd(-2.0)), _mm512_set1_pd(f64(hi) + 2.0));
}

// clamp_tap of sixteen tap indices.
__attribute__((always_inline)) inline __m512i clamp_tap(__m512i i, s32 lo, s32 hi) {
    return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_set1_epi32(lo)), _mm512_set1_epi32(hi));
}

}  // namespace zot::warp
