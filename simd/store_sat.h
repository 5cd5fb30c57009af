// Float and double lanes stored as integers: each lane rounded to an integer in the caller's
// current rounding mode (the MXCSR setting), then saturated to the range of T. A NaN lane stores
// what the conversion instructions make of it, the integer-indefinite value 0x80000000, saturated
// to T: 0 for an unsigned T, T's minimum for a signed one. T is u8, s8, u16, s16 or s32. Sixteen float lanes or eight double lanes are stored, under a
// mask of the lanes to write (the others are not touched) or whole.
//
// Rounding and saturation commute here: the range's limits are integers, so clamping to them
// first and rounding the clamped value gives the same integer as rounding first and clamping the
// integer. The limits of 8- and 16-bit types are exact floats; a float of at least 2^31 is the
// one value the clamp cannot express for s32 and is set apart.
#pragma once

#include <immintrin.h>

#include <limits>
#include <type_traits>

#include "simd/rules.h"

namespace zot {

namespace sat_detail {

template <class T>
constexpr bool kNarrow = std::is_same_v<T, u8> || std::is_same_v<T, s8> || std::is_same_v<T, u16> ||
                         std::is_same_v<T, s16>;

// Lanes clamped to [lo, hi] with a NaN lane kept NaN (the second operand of min and max is the one
// returned when either is NaN), so that its conversion gives the integer-indefinite value.
inline __m512 clamp_keep_nan(__m512 x, float lo, float hi) {
    return _mm512_max_ps(_mm512_set1_ps(lo), _mm512_min_ps(_mm512_set1_ps(hi), x));
}
inline __m512d clamp_keep_nan(__m512d x, double lo, double hi) {
    return _mm512_max_pd(_mm512_set1_pd(lo), _mm512_min_pd(_mm512_set1_pd(hi), x));
}

// Sixteen 32-bit lanes of T's values, or of 0x80000000 for a NaN lane.
template <class T>
inline __m512i lanes_of(__m512 x) {
    static_assert(kNarrow<T> || std::is_same_v<T, s32>, "store_sat: u8, s8, u16, s16 or s32");
    if constexpr (kNarrow<T>) {
        return _mm512_cvtps_epi32(
            clamp_keep_nan(x, float(std::numeric_limits<T>::min()), float(std::numeric_limits<T>::max())));
    } else {
        // Below -2^31 and at -2^31 (and for NaN) the conversion gives 0x80000000, the minimum; at
        // 2^31 and above the maximum is set.
        const __m512i r = _mm512_cvtps_epi32(x);
        const __mmask16 big = _mm512_cmp_ps_mask(x, _mm512_set1_ps(2147483648.0f), _CMP_GE_OQ);
        return _mm512_mask_mov_epi32(r, big, _mm512_set1_epi32(0x7FFFFFFF));
    }
}
template <class T>
inline __m256i lanes_of(__m512d x) {
    static_assert(kNarrow<T> || std::is_same_v<T, s32>, "store_sat: u8, s8, u16, s16 or s32");
    return _mm512_cvtpd_epi32(
        clamp_keep_nan(x, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
}

// The lanes of T's values (or 0x80000000) narrowed to T: an unsigned T keeps the low bits (0 for
// 0x80000000), a signed T saturates (its minimum for 0x80000000).
template <class T>
inline __attribute__((always_inline)) void put_lanes(void* p, __mmask16 m, __m512i v) {
    if constexpr (std::is_same_v<T, u8>) _mm512_mask_cvtepi32_storeu_epi8(p, m, v);
    else if constexpr (std::is_same_v<T, s8>) _mm512_mask_cvtsepi32_storeu_epi8(p, m, v);
    else if constexpr (std::is_same_v<T, u16>) _mm512_mask_cvtepi32_storeu_epi16(p, m, v);
    else if constexpr (std::is_same_v<T, s16>) _mm512_mask_cvtsepi32_storeu_epi16(p, m, v);
    else _mm512_mask_storeu_epi32(p, m, v);
}
template <class T>
inline __attribute__((always_inline)) void put_lanes(void* p, __m512i v) {
    if constexpr (std::is_same_v<T, u8>) _mm_storeu_si128(static_cast<__m128i*>(p), _mm512_cvtepi32_epi8(v));
    else if constexpr (std::is_same_v<T, s8>) _mm_storeu_si128(static_cast<__m128i*>(p), _mm512_cvtsepi32_epi8(v));
    else if constexpr (std::is_same_v<T, u16>) _mm256_storeu_si256(static_cast<__m256i*>(p), _mm512_cvtepi32_epi16(v));
    else if constexpr (std::is_same_v<T, s16>) _mm256_storeu_si256(static_cast<__m256i*>(p), _mm512_cvtsepi32_epi16(v));
    else _mm512_storeu_si512(p, v);
}

}  // namespace sat_detail

// Sixteen float lanes into the elements of T at p (any alignment), under the mask m.
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __mmask16 m, __m512 x) {
    sat_detail::put_lanes<T>(p, m, sat_detail::lanes_of<T>(x));
}
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __m512 x) {
    sat_detail::put_lanes<T>(p, sat_detail::lanes_of<T>(x));
}

// Eight double lanes into the elements of T at p (any alignment), under the mask m.
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __mmask8 m, __m512d x) {
    sat_detail::put_lanes<T>(p, __mmask16(m), _mm512_inserti64x4(_mm512_setzero_si512(), sat_detail::lanes_of<T>(x), 0));
}
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __m512d x) {
    store_sat<T>(p, __mmask8(0xFF), x);
}

}  // namespace zot
