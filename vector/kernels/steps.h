// One register of the element-wise rules of the one-dimensional kernels, for the kernels' own row
// loops and for the image operations that run the same rules on the element-wise engine: the
// saturating 16-bit magnitude, the float magnitude, and the scaled integer squares.
//
// Rounding of an exact non-negative square v by 2^k (k >= 1): a square has an even number of
// trailing zero bits, so for odd k a tie is v = 2^(k-1) (2j + 1) with j even and goes down, and
// round-half-up of v - 1 gives it; for even k there are no ties. Both are
// ((v - (k mod 2)) >> (k - 1) + 1) >> 1.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "simd/rules.h"

namespace zot::kern {

// |x| of 32 16-bit lanes, -32768 giving 32767: raised to at least -32767 first.
inline __m512i abs_sat16(__m512i x) { return _mm512_abs_epi16(_mm512_max_epi16(x, _mm512_set1_epi16(-32767))); }
// |x| of 16 floats: the sign bit cleared, NaNs included.
inline __m512 abs_f32(__m512 x) { return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(0x7FFFFFFF))); }

// The scale-factor class of a square: sf > 0, sf = 0, sf < 0. Chosen once per call.
enum class Cls { Down, None, Up };
inline Cls cls_of(int sf) { return sf > 0 ? Cls::Down : sf == 0 ? Cls::None : Cls::Up; }
inline __m128i count(int c) { return _mm_cvtsi32_si128(c); }

// Squares of 32 8u lanes (widened to 16 bits, as a 512-bit register) scaled and saturated to 8u.
template <Cls C>
struct Sqr8 {
    __m512i odd;
    __m128i cr, cl;
    explicit Sqr8(int sf) {
        const int k = sf > 17 ? 17 : sf > 1 ? sf : 1, n = sf < -8 ? 8 : sf < 0 ? -sf : 0;
        odd = _mm512_set1_epi16(short(k & 1));
        cr = count(k - 1);
        cl = count(n);
    }
    // x: 32 elements widened to 16-bit lanes; the result: 32 bytes.
    __m256i operator()(__m512i x) const {
        __m512i v = _mm512_mullo_epi16(x, x);  // below 2^16
        if constexpr (C == Cls::Down)
            v = _mm512_avg_epu16(_mm512_srl_epi16(_mm512_subs_epu16(v, odd), cr), _mm512_setzero_si512());
        else if constexpr (C == Cls::Up)
            v = _mm512_sll_epi16(_mm512_min_epu16(v, _mm512_set1_epi16(255)), cl);
        return _mm512_cvtusepi16_epi8(v);  // unsigned saturation to 255
    }
};

// Squares of 32 16-bit lanes as two vectors of 32-bit values in the order that packing back
// restores.
template <bool Signed>
inline void squares(__m512i x, __m512i& v0, __m512i& v1) {
    const __m512i lo = _mm512_mullo_epi16(x, x);
    const __m512i hi = Signed ? _mm512_mulhi_epi16(x, x) : _mm512_mulhi_epu16(x, x);
    v0 = _mm512_unpacklo_epi16(lo, hi);
    v1 = _mm512_unpackhi_epi16(lo, hi);
}

// One vector of exact 32-bit squares scaled, rounded and saturated to 0..Max (as 32-bit lanes).
template <Cls C, unsigned Max>
struct Scale32 {
    __m512i odd, top, lim;
    __m128i cr, cl;
    explicit Scale32(int sf) {
        const int kmax = Max == 65535 ? 33 : 31;  // beyond, every result is 0 (ties at the bound go to 0)
        const int k = sf > kmax ? kmax : sf > 1 ? sf : 1, n = sf < -32 ? 32 : sf < 0 ? -sf : 0;
        odd = _mm512_set1_epi32(k & 1);
        top = _mm512_set1_epi32(int(Max));
        lim = _mm512_set1_epi32(n >= 32 ? 0 : int(Max >> n));
        cr = count(k - 1);
        cl = count(n);
    }
    __m512i operator()(__m512i v) const {
        if constexpr (C == Cls::Down) {
            const __m512i w = _mm512_srl_epi32(_mm512_sub_epi32(_mm512_max_epu32(v, odd), odd), cr);
            return _mm512_min_epu32(_mm512_srli_epi32(_mm512_add_epi32(w, _mm512_set1_epi32(1)), 1), top);
        } else if constexpr (C == Cls::None) {
            return _mm512_min_epu32(v, top);
        } else {
            return _mm512_mask_mov_epi32(_mm512_sll_epi32(v, cl), _mm512_cmpgt_epu32_mask(v, lim), top);
        }
    }
};

// Squares of 32 16u or 16s lanes scaled and saturated to the type.
template <class T, Cls C>
struct Sqr16 {
    static constexpr bool kSigned = std::is_signed_v<T>;
    Scale32<C, kSigned ? 32767u : 65535u> sc;
    explicit Sqr16(int sf) : sc(sf) {}
    __m512i operator()(__m512i x) const {
        __m512i v0, v1;
        squares<kSigned>(x, v0, v1);
        // Both results lie in 0..Max, so the signed-input packing keeps them.
        return _mm512_packus_epi32(sc(v0), sc(v1));
    }
};

}  // namespace zot::kern
