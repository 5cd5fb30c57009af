// The operations of the division families on the element-wise engine: the quotient of two
// images (dividend / divisor), the quotient of an image by per-channel constants, and the
// single-precision forms. Integer quotients are the exact rounded quotients of
// vector/rows/div_ops.h; every zero divisor met under the step mask is remembered for warning 6.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "image/arith/arith.h"
#include "image/engine/engine.h"
#include "simd/lanes.h"
#include "vector/rows/div_ops.h"

namespace zot::arith {

// 16 elements of T under the mask, in 32-bit lanes (lanes outside m are 0 and not read).
template <class T>
inline __m512i load32(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, u8>) return widen4<u8>(_mm_maskz_loadu_epi8(m, p));
    else return widen<T>(_mm256_maskz_loadu_epi16(m, p));
}

// dst = dividend / divisor, scaled by 2^-sf, rounded by R and saturated.
template <class T, Rnd R>
struct DivImages {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    rows::IntQuotient<T, R> q;
    mutable __mmask16 zero = 0;
    template <class O>
    void merge(const O& o) const { zero |= o.zero; }
    explicit DivImages(int sf) : q(sf) {}
    __m512i operator()(__mmask16 m, const T* divisor, const T* dividend) const {
        const __m512i d = load32(divisor, m);
        zero |= _mm512_mask_testn_epi32_mask(m, d, d);
        return q(d, load32(dividend, m));
    }
};

#if ZOT_EMULATED_AVX512
// The portable build's Div rows where the quotient is taken in single precision (div_rows.cpp):
// n elements a row, h rows, the quotients of IntQuotient<T, R>(sf), R the rounding of the
// RoundMode; AC4: four-element pixels whose alpha is not written and whose zero divisors there
// are not noted. Returns whether a divisor was zero, or -1 (nothing done) where the quotient is
// taken in double precision.
template <class T>
int div_rows(const T* dv, s64 dvs, const T* nv, s64 nvs, T* d, s64 ds, s64 n, s64 h, bool ac4, int mode, int sf);
// The portable build's single-precision Div rows without alpha (div_rows.cpp): n quotients a
// row, h rows, through the vector division rows. Returns whether a divisor was zero, or -1
// (nothing done) where the destination lies over a source other than in place.
int div_rows_32f(const f32* dv, s64 dvs, const f32* nv, s64 nvs, f32* d, s64 ds, s64 n, s64 h);
#endif

// dst = dividend / divisor in single precision.
struct DivImages32f {
    using Dst = f32;
    static constexpr int kBlock = 16;
    mutable __mmask16 zero = 0;
    template <class O>
    void merge(const O& o) const { zero |= o.zero; }
    __m512 operator()(__mmask16 m, const f32* divisor, const f32* dividend) const {
        const __m512 d = _mm512_maskz_loadu_ps(m, divisor);
        const __mmask16 z = rows::zero_divisors(d);
        zero |= z & m;
        return rows::div_f32(d, _mm512_maskz_loadu_ps(m, dividend), z);
    }
};

// dst = src / c with the per-channel divisors c (never 0) in 32-bit lanes, ties to even.
template <class T>
struct DivConst {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    rows::IntQuotient<T, Rnd::Even> q;
    explicit DivConst(int sf) : q(sf) {}
    __m512i operator()(__mmask16 m, const T* src, const __m512i& c) const { return q(c, load32(src, m)); }
};

}  // namespace zot::arith
