// The quotients of the division kernels, one register at a time: the exact rounded integer
// quotient with a scale factor and a rounding mode, and the single-precision quotient with the
// zero-divisor rule. The one-dimensional rows and the image division families both run these.
//
// Integer quotients round(a * 2^-sf / d), saturated to T: the scale factor is first clamped to
// the span where quotients still change (above it every quotient rounds to 0, below it every
// non-zero one saturates), then the quotient is one division of the scaled dividend by the scaled
// divisor, both exact: in single precision for 8u (below 2^24 and 2^17), in double precision for
// 16-bit types (below 2^48 and 2^34). A quotient N / D whose value lies within the result range
// is an integer, or at least 1 / (2D) away from every integer and every half, while the rounding
// of the division moves it by less than a quarter of that; so the rounded division gives the
// exactly rounded quotient in every mode, ties included.
// A zero divisor gives 0 for a zero dividend and otherwise the limit of T by the dividend's sign.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "vector/rules.h"

namespace zot::rows {

template <class T, Rnd R>
struct IntQuotient {
    static_assert(std::is_same_v<T, u8> || std::is_same_v<T, u16> || std::is_same_v<T, s16>);
    static constexpr bool kSingle = sizeof(T) == 1;
    int sf;
    __m512 fnum, fden;
    __m512d dnum, dden;
    explicit IntQuotient(int s) : sf(clamp_div_sf<T>(s, R)) {
        const double n = sf < 0 ? double(s64(1) << -sf) : 1.0, d = sf > 0 ? double(s64(1) << sf) : 1.0;
        fnum = _mm512_set1_ps(f32(n));
        fden = _mm512_set1_ps(f32(d));
        dnum = _mm512_set1_pd(n);
        dden = _mm512_set1_pd(d);
    }

    template <class V>
    static V rounded(V q) {
        constexpr int kZero = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
        constexpr int kNear = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
        if constexpr (std::is_same_v<V, __m512>) {
            if constexpr (R == Rnd::Zero) return _mm512_roundscale_ps(q, kZero);
            else if constexpr (R == Rnd::Even) return _mm512_roundscale_ps(q, kNear);
            else {
                const __m512 a = _mm512_abs_ps(q);
                const __m512 r = _mm512_roundscale_ps(_mm512_add_ps(a, _mm512_set1_ps(0.5f)), kZero);
                return _mm512_castsi512_ps(_mm512_or_si512(
                    _mm512_castps_si512(r), _mm512_andnot_si512(_mm512_castps_si512(a), _mm512_castps_si512(q))));
            }
        } else {
            if constexpr (R == Rnd::Zero) return _mm512_roundscale_pd(q, kZero);
            else if constexpr (R == Rnd::Even) return _mm512_roundscale_pd(q, kNear);
            else {
                const __m512d a = _mm512_abs_pd(q);
                const __m512d r = _mm512_roundscale_pd(_mm512_add_pd(a, _mm512_set1_pd(0.5)), kZero);
                return _mm512_castsi512_pd(_mm512_or_si512(
                    _mm512_castpd_si512(r), _mm512_andnot_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(q))));
            }
        }
    }

    __m256i half(__m256i d, __m256i a) const {
        const __m512d lo = _mm512_set1_pd(double(Limits<T>::lo)), hi = _mm512_set1_pd(double(Limits<T>::hi));
        const __m512d q = _mm512_div_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(a), dnum),
                                        _mm512_mul_pd(_mm512_cvtepi32_pd(d), dden));
        return _mm512_cvttpd_epi32(rounded(_mm512_min_pd(_mm512_max_pd(q, lo), hi)));
    }

    // d, a: 16 divisors and dividends of T in 32-bit lanes; the quotients in 32-bit lanes.
    __m512i operator()(__m512i d, __m512i a) const {
        const __mmask16 z = _mm512_testn_epi32_mask(d, d);
        const __m512i one = _mm512_set1_epi32(1);
        d = _mm512_mask_mov_epi32(d, z, one);  // keeps the zero lanes free of exceptions
        __m512i q;
        if constexpr (kSingle) {
            const __m512 lo = _mm512_set1_ps(f32(Limits<T>::lo)), hi = _mm512_set1_ps(f32(Limits<T>::hi));
            const __m512 f = _mm512_div_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(a), fnum),
                                           _mm512_mul_ps(_mm512_cvtepi32_ps(d), fden));
            q = _mm512_cvttps_epi32(rounded(_mm512_min_ps(_mm512_max_ps(f, lo), hi)));
        } else {
            const __m256i l = half(_mm512_castsi512_si256(d), _mm512_castsi512_si256(a));
            const __m256i h = half(_mm512_extracti64x4_epi64(d, 1), _mm512_extracti64x4_epi64(a, 1));
            q = _mm512_inserti64x4(_mm512_castsi256_si512(l), h, 1);
        }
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
