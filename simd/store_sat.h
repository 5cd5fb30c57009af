// Float and double lanes stored as integers: each lane rounded to an integer in the caller's
// current rounding mode (the MXCSR setting), then saturated to the range of T. A NaN lane stores
// what the conversion instructions make of it, the integer-indefinite value 0x80000000, saturated
// to T: 0 for an unsigned T, T's minimum for a signed one. T is u8, s8, u16, s16 or s32. Sixteen
// float lanes or eight double lanes are stored, under a mask of the lanes to write (the others are
// not touched) or whole; sat_round gives one value by the same rule.
//
// Rounding and saturation commute here: the range's limits are integers, so clamping to them
// first and rounding the clamped value gives the same integer as rounding first and clamping the
// integer. The maxima of 8- and 16-bit types are exact floats, so the clamp at the maximum keeps
// every lane in the conversion's range; below, the conversion's own 0x80000000 for lanes under
// -2^31 saturates like any other low value. A float of at least 2^31 is the one value no float
// clamp expresses for s32 and is set apart.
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

// The 32-bit lanes of a conversion in the current rounding mode, after a float clamp at T's
// maximum (a NaN lane stays NaN: the second operand of min is the one returned when either is
// NaN). An unsigned T then takes the lanes' maximum with 0, so that a NaN lane or one below -2^31
// (0x80000000) and every negative one give 0; the saturating narrowing does the rest. For s32 the
// lanes at 2^31 and above are set to the maximum instead.
template <class T>
inline __attribute__((always_inline)) __m512i lanes_of(__m512 x) {
    static_assert(kNarrow<T> || std::is_same_v<T, s32>, "store_sat: u8, s8, u16, s16 or s32");
    if constexpr (kNarrow<T>) {
        const __m512i r = _mm512_cvtps_epi32(_mm512_min_ps(_mm512_set1_ps(float(std::numeric_limits<T>::max())), x));
        if constexpr (std::is_unsigned_v<T>) return _mm512_max_epi32(r, _mm512_setzero_si512());
        else return r;
    } else {
        const __m512i r = _mm512_cvtps_epi32(x);
        const __mmask16 big = _mm512_cmp_ps_mask(x, _mm512_set1_ps(2147483648.0f), _CMP_GE_OQ);
        return _mm512_mask_mov_epi32(r, big, _mm512_set1_epi32(0x7FFFFFFF));
    }
}
template <class T>
inline __attribute__((always_inline)) __m256i lanes_of(__m512d x) {
    static_assert(kNarrow<T> || std::is_same_v<T, s32>, "store_sat: u8, s8, u16, s16 or s32");
    const __m256i r = _mm512_cvtpd_epi32(_mm512_min_pd(_mm512_set1_pd(double(std::numeric_limits<T>::max())), x));
    if constexpr (std::is_unsigned_v<T>) return _mm256_max_epi32(r, _mm256_setzero_si256());
    else return r;
}

// The lanes saturated to T in a register (the low bytes of the result hold the elements).
template <class T>
inline __attribute__((always_inline)) auto narrow(__m512i v) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_cvtusepi32_epi8(v);
    else if constexpr (std::is_same_v<T, s8>) return _mm512_cvtsepi32_epi8(v);
    else if constexpr (std::is_same_v<T, u16>) return _mm512_cvtusepi32_epi16(v);
    else if constexpr (std::is_same_v<T, s16>) return _mm512_cvtsepi32_epi16(v);
    else return v;
}

}  // namespace sat_detail

// The lanes m of x as store_sat stores them, as 32-bit integers within T's range (u8, s8, u16 or
// s16; the lanes outside m are 0 and not converted), for callers that pack the lanes themselves.
template <class T>
inline __attribute__((always_inline)) __m512i sat_lanes(__mmask16 m, __m512 x) {
    static_assert(sat_detail::kNarrow<T>, "sat_lanes: u8, s8, u16 or s16");
    const __m512i r = _mm512_maskz_cvtps_epi32(m, _mm512_min_ps(_mm512_set1_ps(float(std::numeric_limits<T>::max())), x));
    return _mm512_max_epi32(r, _mm512_set1_epi32(s32(std::numeric_limits<T>::lowest())));
}

// A double as a single-precision element: rounded in the current mode, beyond the range an
// infinity (the instruction's semantics, never an out-of-range C++ conversion).
inline f32 to_f32(f64 v) { return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(v))); }

// One value as store_sat stores a lane (the scalar statement): rounded in the current mode,
// saturated to T, a NaN as the conversion's 0x80000000 saturated.
template <class T>
inline T sat_round(f32 v) {
    static_assert(sat_detail::kNarrow<T> || std::is_same_v<T, s32>, "sat_round: u8, s8, u16, s16 or s32");
    if constexpr (sat_detail::kNarrow<T>) {
        const s32 r = cvt_s32(_mm_cvtss_f32(_mm_min_ss(_mm_set_ss(float(std::numeric_limits<T>::max())), _mm_set_ss(v))));
        return sat<T>(std::is_unsigned_v<T> && r < 0 ? 0 : r);
    } else {
        return v >= 2147483648.0f ? std::numeric_limits<s32>::max() : cvt_s32(v);
    }
}
template <class T>
inline T sat_round(f64 v) {
    static_assert(sat_detail::kNarrow<T> || std::is_same_v<T, s32>, "sat_round: u8, s8, u16, s16 or s32");
    const s32 r = cvt_s32(_mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(double(std::numeric_limits<T>::max())), _mm_set_sd(v))));
    return sat<T>(std::is_unsigned_v<T> && r < 0 ? 0 : r);
}

// Sixteen float lanes into the elements of T at p (any alignment), under the mask m.
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __mmask16 m, __m512 x) {
    const auto v = sat_detail::narrow<T>(sat_detail::lanes_of<T>(x));
    if constexpr (sizeof(T) == 1) _mm_mask_storeu_epi8(p, m, v);
    else if constexpr (sizeof(T) == 2) _mm256_mask_storeu_epi16(p, m, v);
    else _mm512_mask_storeu_epi32(p, m, v);
}
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __m512 x) {
    const auto v = sat_detail::narrow<T>(sat_detail::lanes_of<T>(x));
    if constexpr (sizeof(T) == 1) _mm_storeu_si128(static_cast<__m128i*>(p), v);
    else if constexpr (sizeof(T) == 2) _mm256_storeu_si256(static_cast<__m256i*>(p), v);
    else _mm512_storeu_si512(p, v);
}

// Eight double lanes into the elements of T at p (any alignment), under the mask m. The eight
// 32-bit lanes are packed with the saturating packs of the element type (an unsigned type's lanes
// already lie in 0 .. max, so the unsigned packs keep them), then stored under the mask.
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __mmask8 m, __m512d x) {
    const __m256i r = sat_detail::lanes_of<T>(x);
    if constexpr (std::is_same_v<T, s32>) {
        _mm256_mask_storeu_epi32(p, m, r);
    } else {
        const __m128i lo = _mm256_castsi256_si128(r), hi = _mm256_extracti128_si256(r, 1);
        const __m128i w = std::is_signed_v<T> ? _mm_packs_epi32(lo, hi) : _mm_packus_epi32(lo, hi);
        if constexpr (sizeof(T) == 2) _mm_mask_storeu_epi16(p, m, w);
        else if constexpr (std::is_signed_v<T>) _mm_mask_storeu_epi8(p, __mmask16(m), _mm_packs_epi16(w, w));
        else _mm_mask_storeu_epi8(p, __mmask16(m), _mm_packus_epi16(w, w));
    }
}
template <class T>
inline __attribute__((always_inline)) void store_sat(void* p, __m512d x) {
    store_sat<T>(p, __mmask8(0xFF), x);
}

}  // namespace zot
