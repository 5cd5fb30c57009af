// The operations of the division families on the element-wise engine: the quotient of two
// images (dividend / divisor), the quotient of an image by per-channel constants, and the
// single-precision forms. Integer quotients are the exact rounded quotients of
// vector/rows/div_ops.h; every zero divisor met under the step mask is remembered for warning 6.
#pragma once

#include <immintrin.h>

#include <cstring>
#include <type_traits>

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
// The portable build's rows of DivImages where the quotient is taken in single precision, on
// AVX2 instructions: the same operations in the same order, eight lanes at a time, 32 bytes of
// each source a step (the emulated step spilled its halves and masks to the stack). The last
// part of a row goes through zero-padded copies whose unused divisors are 1.
template <class T, Rnd R>
struct DivRows {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kRow = true;
    static constexpr int kStep = int(32 / sizeof(T));  // elements a step, in groups of 8 lanes
    f32 scale;
    mutable bool zero = false;
    explicit DivRows(int sf) : scale(sf >= 0 ? 1.0f / f32(s64(1) << sf) : f32(s64(1) << -sf)) {}

    static __attribute__((always_inline)) __m256i lanes8(const T* p) {
        if constexpr (std::is_same_v<T, u8>) return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        else if constexpr (std::is_same_v<T, u16>) return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        else return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    // The quotients of eight divisors d and dividends a as IntQuotient takes them: a zero divisor
    // is 2^-40, the quotient scaled and limited to T, then rounded by R.
    __attribute__((always_inline)) __m256i quot8(__m256i d, __m256i a, __m256i& z) const {
        const __m256i dz = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());
        z = _mm256_or_si256(z, dz);
        const __m256 D = _mm256_or_ps(_mm256_cvtepi32_ps(d), _mm256_and_ps(_mm256_castsi256_ps(dz), _mm256_set1_ps(0x1p-40f)));
        __m256 q = _mm256_mul_ps(_mm256_div_ps(_mm256_cvtepi32_ps(a), D), _mm256_set1_ps(scale));
        q = _mm256_min_ps(q, _mm256_set1_ps(f32(Limits<T>::hi)));
        if constexpr (std::is_signed_v<T>) q = _mm256_max_ps(q, _mm256_set1_ps(f32(Limits<T>::lo)));
        if constexpr (R == Rnd::Zero) {
            return _mm256_cvttps_epi32(q);
        } else if constexpr (R == Rnd::Even) {
            return _mm256_cvttps_epi32(_mm256_round_ps(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        } else {
            // The truncated quotient, one more unit of magnitude where the dropped part is at least a half.
            const __m256 t = _mm256_round_ps(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi32(int(0x80000000u)));
            const __m256 up = _mm256_cmp_ps(_mm256_andnot_ps(sign, _mm256_sub_ps(q, t)), _mm256_set1_ps(0.5f), _CMP_GE_OQ);
            const __m256 one = _mm256_or_ps(_mm256_set1_ps(1.0f), _mm256_and_ps(q, sign));
            return _mm256_cvttps_epi32(_mm256_blendv_ps(t, _mm256_add_ps(t, one), up));
        }
    }
    // One step: kStep quotients from divisors dv and dividends nv to dst, in order.
    __attribute__((always_inline)) void step(T* dst, const T* dv, const T* nv, __m256i& z) const {
        __m256i w[kStep / 8];
        for (int g = 0; g < kStep / 8; ++g) w[g] = quot8(lanes8(dv + 8 * g), lanes8(nv + 8 * g), z);
        __m256i p;
        if constexpr (sizeof(T) == 1) {
            // The 4-byte groups hold elements 0-3 of w[0] ... w[3], then 4-7 of each: put back in order.
            p = _mm256_packus_epi16(_mm256_packs_epi32(w[0], w[1]), _mm256_packs_epi32(w[2], w[3]));
            p = _mm256_permutevar8x32_epi32(p, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        } else {
            p = std::is_signed_v<T> ? _mm256_packs_epi32(w[0], w[1]) : _mm256_packus_epi32(w[0], w[1]);
            p = _mm256_permute4x64_epi64(p, 0xD8);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), p);
    }
    void row(T* d, s64 n, const T* dv, const T* nv) const {
        __m256i z = _mm256_setzero_si256();
        s64 i = 0;
        for (; i + kStep <= n; i += kStep) step(d + i, dv + i, nv + i, z);
        if (i < n) {
            T bd[kStep], bn[kStep] = {}, bo[kStep];
            for (int k = 0; k < kStep; ++k) bd[k] = T(1);
            std::memcpy(bd, dv + i, size_t(n - i) * sizeof(T));
            std::memcpy(bn, nv + i, size_t(n - i) * sizeof(T));
            step(bo, bd, bn, z);
            std::memcpy(d + i, bo, size_t(n - i) * sizeof(T));
        }
        if (!_mm256_testz_si256(z, z)) zero = true;
    }
};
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

// dst = src x r with the per-channel reciprocals r of the constants.
struct MulRecip32f {
    using Dst = f32;
    static constexpr int kBlock = 16;
    __m512 operator()(__mmask16 m, const f32* src, const __m512& r) const {
        return _mm512_mul_ps(_mm512_maskz_loadu_ps(m, src), r);
    }
};

}  // namespace zot::arith
