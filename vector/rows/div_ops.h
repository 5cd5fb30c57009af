// The quotients of the division kernels, one register at a time: the exact rounded integer
// quotient with a scale factor and a rounding mode, and the single-precision quotient with the
// zero-divisor rule. The one-dimensional rows and the image division families both run these.
//
// Integer quotients round(a * 2^-sf / d), saturated to T: the scale factor is first clamped to
// the span where quotients still change (above it every quotient rounds to 0, below it every
// non-zero one saturates). The quotient is then one division of the scaled dividend N = a 2^-sf
// by the scaled divisor D = d 2^sf, both exact integers: in single precision where |N| < 2^23 and
// |D| < 2^24 for every operand (every 8u scale factor, 16-bit ones from -7 to 8), otherwise in
// double precision (below 2^48 and 2^34). A quotient N / D is an integer, or at least 1 / |D| away
// from every integer and 1 / (2|D|) from every half, while the division's rounding moves it by at
// most |N / D| 2^-24 < 1 / (2|D|) (2^-53 in double), never across either; so rounding the
// rounded quotient by the mode gives the exactly rounded quotient, ties included. (Saturated
// quotients need only stay beyond the limit.)
// A zero divisor gives 0 for a zero dividend and otherwise the limit of T by the dividend's sign.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "vector/rules.h"

namespace zot::rows {

template <class T, Rnd R>
struct IntQuotient {
    static_assert(std::is_same_v<T, u8> || std::is_same_v<T, u16> || std::is_same_v<T, s16>);
    static constexpr s64 kMag = std::is_signed_v<T> ? -s64(Limits<T>::lo) : s64(Limits<T>::hi);
    int sf;
    bool single;  // N below 2^23 and D below 2^24 for every operand
    __m512 fnum, fden;
    __m512d dnum, dden;
    explicit IntQuotient(int s) : sf(clamp_div_sf<T>(s, R)) {
        const s64 n = sf < 0 ? s64(1) << -sf : 1, d = sf > 0 ? s64(1) << sf : 1;
        single = kMag * n < (s64(1) << 23) && kMag * d < (s64(1) << 24);
        fnum = _mm512_set1_ps(f32(n));
        fden = _mm512_set1_ps(f32(d));
        dnum = _mm512_set1_pd(double(n));
        dden = _mm512_set1_pd(double(d));
    }

    // The quotient rounded by the mode (8 doubles or 16 floats).
    template <class V>
    static V rounded(V q) {
        constexpr bool kF = std::is_same_v<V, __m512>;
        constexpr int kZero = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
        auto round = [](V v, auto mode) {
            if constexpr (kF) return _mm512_roundscale_ps(v, decltype(mode)::value);
            else return _mm512_roundscale_pd(v, decltype(mode)::value);
        };
        using Zero = std::integral_constant<int, kZero>;
        using Near = std::integral_constant<int, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>;
        if constexpr (R == Rnd::Zero) return round(q, Zero{});
        else if constexpr (R == Rnd::Even) return round(q, Near{});
        else {
            // The truncation, and one more unit of magnitude where the dropped part (exact) is at
            // least a half.
            const V t = round(q, Zero{});
            if constexpr (kF) {
                const __mmask16 up = _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_ps(q, t)), _mm512_set1_ps(0.5f), _CMP_GE_OQ);
                const __m512 one = _mm512_castsi512_ps(_mm512_or_si512(
                    _mm512_castps_si512(_mm512_set1_ps(1.0f)),
                    _mm512_and_si512(_mm512_castps_si512(q), _mm512_set1_epi32(int(0x80000000u)))));
                return _mm512_mask_add_ps(t, up, t, one);
            } else {
                const __mmask8 up = _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(q, t)), _mm512_set1_pd(0.5), _CMP_GE_OQ);
                const __m512d one = _mm512_castsi512_pd(_mm512_or_si512(
                    _mm512_castpd_si512(_mm512_set1_pd(1.0)),
                    _mm512_and_si512(_mm512_castpd_si512(q), _mm512_set1_epi64(s64(0x8000000000000000ull)))));
                return _mm512_mask_add_pd(t, up, t, one);
            }
        }
    }
    __m256i half(__m256i d, __m256i a) const {
        const __m512d lo = _mm512_set1_pd(double(Limits<T>::lo)), hi = _mm512_set1_pd(double(Limits<T>::hi));
        const __m512d q = _mm512_div_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(a), dnum),
                                        _mm512_mul_pd(_mm512_cvtepi32_pd(d), dden));
        return _mm512_cvttpd_epi32(rounded(_mm512_min_pd(_mm512_max_pd(q, lo), hi)));
    }
    __m512i wide(__m512i d, __m512i a) const {
        const __m256i l = half(_mm512_castsi512_si256(d), _mm512_castsi512_si256(a));
        const __m256i h = half(_mm512_extracti64x4_epi64(d, 1), _mm512_extracti64x4_epi64(a, 1));
        return _mm512_inserti64x4(_mm512_castsi256_si512(l), h, 1);
    }

    // Single precision: one rounded division of the exact operands.
    __m512i narrow(__m512i d, __m512i a) const {
        const __m512 lo = _mm512_set1_ps(f32(Limits<T>::lo)), hi = _mm512_set1_ps(f32(Limits<T>::hi));
        const __m512 q = _mm512_div_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(a), fnum),
                                       _mm512_mul_ps(_mm512_cvtepi32_ps(d), fden));
        return _mm512_cvttps_epi32(rounded(_mm512_min_ps(_mm512_max_ps(q, lo), hi)));
    }

    // d, a: 16 divisors and dividends of T in 32-bit lanes; the quotients in 32-bit lanes.
    __m512i operator()(__m512i d, __m512i a) const {
        const __mmask16 z = _mm512_testn_epi32_mask(d, d);
        d = _mm512_mask_mov_epi32(d, z, _mm512_set1_epi32(1));  // keeps the zero lanes free of exceptions
        const __m512i q = single ? narrow(d, a) : wide(d, a);
        // Zero divisors: 0, or the limit by the dividend's sign.
        const __m512i zero = _mm512_setzero_si512();
        __m512i lim = _mm512_maskz_mov_epi32(_mm512_cmpgt_epi32_mask(a, zero), _mm512_set1_epi32(Limits<T>::hi));
        lim = _mm512_mask_mov_epi32(lim, _mm512_cmplt_epi32_mask(a, zero), _mm512_set1_epi32(Limits<T>::lo));
        return _mm512_mask_mov_epi32(q, z, lim);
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
