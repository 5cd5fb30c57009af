// The quotients of the division kernels, one register at a time: the exact rounded integer
// quotient with a scale factor and a rounding mode, and the single-precision quotient with the
// zero-divisor rule. The one-dimensional rows and the image division families both run these.
//
// Integer quotients round(a * 2^-sf / d), saturated to T: the scale factor is first clamped to
// the span where quotients still change (above it every quotient rounds to 0, below it every
// non-zero one saturates). The quotient is then the rounded division a / d of the exact operands
// times 2^-sf (exact), which equals the rounded division of a 2^-sf by d, or of a by d 2^sf: in
// single precision where |a| 2^-sf < 2^23 for every dividend (every 8u scale factor, 16-bit ones
// from -7 up), otherwise in double precision. The exact quotient Q = N / D (N = a 2^-sf, D = d
// for sf <= 0; N = a, D = d 2^sf above) is an integer, or at least 1 / |D| away from every integer
// and 1 / (2|D|) from every half, while the division's rounding moves it by at most |Q| 2^-24 =
// |N| 2^-24 / |D| < 1 / (2|D|) (2^-53 in double), never across either; so rounding the rounded
// quotient by the mode gives the exactly rounded quotient, ties included. (Saturated quotients
// need only stay beyond the limit.)
// A zero divisor gives 0 for a zero dividend and otherwise the limit of T by the dividend's sign.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::rows {

// The portable build replaces the zero divisors through the bits rather than a lane mask, and
// rounds to nearest by the rounding instruction and an exact truncation rather than the
// conversion under an embedded rounding: its masked moves and conversions test every lane first
// (two and a half times the time of the step).
constexpr bool kQuotientPlainOps = kEmulated;

template <class T, Rnd R>
struct IntQuotient {
    static_assert(std::is_same_v<T, u8> || std::is_same_v<T, u16> || std::is_same_v<T, s16>);
    using Elem = T;
    static constexpr s64 kMag = std::is_signed_v<T> ? -s64(Limits<T>::lo) : s64(Limits<T>::hi);
    int sf;
    bool single;  // |a| 2^-sf below 2^23 for every dividend
    __m512 fscale;
    __m512d dscale;
    explicit IntQuotient(int s) : sf(clamp_div_sf<T>(s, R)) {
        single = sf >= 0 || kMag * (s64(1) << -sf) < (s64(1) << 23);
        fscale = _mm512_set1_ps(sf >= 0 ? 1.0f / f32(s64(1) << sf) : f32(s64(1) << -sf));
        dscale = _mm512_set1_pd(sf >= 0 ? 1.0 / double(s64(1) << sf) : double(s64(1) << -sf));
    }

    // The truncated quotient, one more unit of magnitude where the dropped part (exact) is at
    // least a half: ties away from zero.
    static __m512 away(__m512 q) {
        const __m512 t = _mm512_roundscale_ps(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __mmask16 up = _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_ps(q, t)), _mm512_set1_ps(0.5f), _CMP_GE_OQ);
        const __m512 one = _mm512_castsi512_ps(_mm512_or_si512(
            _mm512_castps_si512(_mm512_set1_ps(1.0f)), _mm512_and_si512(_mm512_castps_si512(q), _mm512_set1_epi32(int(0x80000000u)))));
        return _mm512_mask_add_ps(t, up, t, one);
    }
    static __m512d away(__m512d q) {
        const __m512d t = _mm512_roundscale_pd(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __mmask8 up = _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(q, t)), _mm512_set1_pd(0.5), _CMP_GE_OQ);
        const __m512d one = _mm512_castsi512_pd(_mm512_or_si512(
            _mm512_castpd_si512(_mm512_set1_pd(1.0)),
            _mm512_and_si512(_mm512_castpd_si512(q), _mm512_set1_epi64(s64(0x8000000000000000ull)))));
        return _mm512_mask_add_pd(t, up, t, one);
    }
    static __attribute__((always_inline)) __m256 away(__m256 q) {
        const __m256 t = _mm256_round_ps(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi32(int(0x80000000u)));
        const __m256 up = _mm256_cmp_ps(_mm256_andnot_ps(sign, _mm256_sub_ps(q, t)), _mm256_set1_ps(0.5f), _CMP_GE_OQ);
        const __m256 one = _mm256_or_ps(_mm256_set1_ps(1.0f), _mm256_and_ps(q, sign));
        return _mm256_blendv_ps(t, _mm256_add_ps(t, one), up);
    }
    // Integers by the mode, from quotients already within the range of T.
    static __attribute__((always_inline)) __m512i to_int(__m512 q) {
        if constexpr (kQuotientPlainOps && R != Rnd::Away)
            return _mm512_cvttps_epi32(R == Rnd::Zero ? q : _mm512_roundscale_ps(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        if constexpr (R == Rnd::Zero) return _mm512_cvt_roundps_epi32(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        else if constexpr (R == Rnd::Even) return _mm512_cvt_roundps_epi32(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        else return _mm512_cvttps_epi32(away(q));
    }
    // Eight quotients on AVX2 instructions, for the portable build's rows.
    static __attribute__((always_inline)) __m256i to_int(__m256 q) {
        if constexpr (R == Rnd::Zero) return _mm256_cvttps_epi32(q);
        else if constexpr (R == Rnd::Even) return _mm256_cvttps_epi32(_mm256_round_ps(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        else return _mm256_cvttps_epi32(away(q));
    }
    static __m256i to_int(__m512d q) {
        if constexpr (R == Rnd::Zero) return _mm512_cvt_roundpd_epi32(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        else if constexpr (R == Rnd::Even) return _mm512_cvt_roundpd_epi32(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        else return _mm512_cvttpd_epi32(away(q));
    }
    template <class V>
    static __attribute__((always_inline)) V clamp(V q) {
        if constexpr (std::is_same_v<V, __m512>) {
            q = _mm512_min_ps(q, _mm512_set1_ps(f32(Limits<T>::hi)));
            return std::is_signed_v<T> ? _mm512_max_ps(q, _mm512_set1_ps(f32(Limits<T>::lo))) : q;
        } else if constexpr (std::is_same_v<V, __m256>) {
            q = _mm256_min_ps(q, _mm256_set1_ps(f32(Limits<T>::hi)));
            return std::is_signed_v<T> ? _mm256_max_ps(q, _mm256_set1_ps(f32(Limits<T>::lo))) : q;
        } else {
            q = _mm512_min_pd(q, _mm512_set1_pd(double(Limits<T>::hi)));
            return std::is_signed_v<T> ? _mm512_max_pd(q, _mm512_set1_pd(double(Limits<T>::lo))) : q;
        }
    }

    __m256i half(__m256i d, __m256i a, __mmask8 z) const {
        const __m512d D = _mm512_mask_mov_pd(_mm512_cvtepi32_pd(d), z, _mm512_set1_pd(0x1p-100));
        return to_int(clamp(_mm512_mul_pd(_mm512_div_pd(_mm512_cvtepi32_pd(a), D), dscale)));
    }

    // d, a: 16 divisors and dividends of T in 32-bit lanes; the quotients in 32-bit lanes. A zero
    // divisor is replaced by a tiny one (2^-40, 2^-100 in double), whose quotient is 0 for a zero
    // dividend and beyond the limit by the dividend's sign for any other.
    __attribute__((always_inline)) __m512i operator()(__m512i d, __m512i a) const {
        if (single) {
            const __m512 tiny = _mm512_set1_ps(0x1p-40f);
            __m512 D = _mm512_cvtepi32_ps(d);
            if constexpr (kQuotientPlainOps) {
                // 0 converts to +0, whose bits take those of 2^-40 where min(d, 1) - 1 (unsigned) is all ones.
                const __m512i zl = _mm512_sub_epi32(_mm512_min_epu32(d, _mm512_set1_epi32(1)), _mm512_set1_epi32(1));
                D = _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(D), _mm512_and_si512(zl, _mm512_castps_si512(tiny))));
            } else {
                D = _mm512_mask_mov_ps(D, _mm512_testn_epi32_mask(d, d), tiny);
            }
            return to_int(clamp(_mm512_mul_ps(_mm512_div_ps(_mm512_cvtepi32_ps(a), D), fscale)));
        }
        const __mmask16 z = _mm512_testn_epi32_mask(d, d);
        const __m256i l = half(_mm512_castsi512_si256(d), _mm512_castsi512_si256(a), __mmask8(z));
        const __m256i h = half(_mm512_extracti64x4_epi64(d, 1), _mm512_extracti64x4_epi64(a, 1), __mmask8(z >> 8));
        return _mm512_inserti64x4(_mm512_castsi256_si512(l), h, 1);
    }
};

// Calls f(IntQuotient<T, R>(sf)) with R the rounding of a RoundMode (0 toward zero, 1 to nearest
// even, other values half away from zero).
template <class T, class F>
inline auto with_quotient(int mode, int sf, F&& f) {
    switch (rnd_of(mode)) {
        case Rnd::Zero: return f(IntQuotient<T, Rnd::Zero>(sf));
        case Rnd::Even: return f(IntQuotient<T, Rnd::Even>(sf));
        default: return f(IntQuotient<T, Rnd::Away>(sf));
    }
}

// Single-precision quotients a / d. z: the lanes whose divisor is +0 or -0 (by bit pattern, so a
// denormal divisor is divided as it is); they give an infinity whose sign is the exclusive or of
// the signs, or the NaN 0x7FBFFFFF for a zero or NaN dividend.
inline __mmask16 zero_divisors(__m512 d) {
    return _mm512_testn_epi32_mask(_mm512_castps_si512(d), _mm512_set1_epi32(0x7FFFFFFF));
}
inline __m512 div_f32(__m512 d, __m512 a, __mmask16 z) {
    const __m512i inf = _mm512_set1_epi32(0x7F800000), sign = _mm512_set1_epi32(int(0x80000000u));
    __m512 q = _mm512_div_ps(a, _mm512_mask_mov_ps(d, z, _mm512_set1_ps(1.0f)));
    if (z) {
        const __m512i ab = _mm512_castps_si512(a), db = _mm512_castps_si512(d);
        __m512i r = _mm512_or_si512(inf, _mm512_and_si512(_mm512_xor_si512(ab, db), sign));
        const __m512i aa = _mm512_andnot_si512(sign, ab);
        const __mmask16 bad = _mm512_testn_epi32_mask(aa, aa) | _mm512_cmpgt_epi32_mask(aa, inf);
        r = _mm512_mask_mov_epi32(r, bad, _mm512_set1_epi32(0x7FBFFFFF));
        q = _mm512_mask_mov_ps(q, z, _mm512_castsi512_ps(r));
    }
    return q;
}

}  // namespace zot::rows
