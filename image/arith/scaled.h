// The scaled sum and difference of 8u, 16u and 16s registers, shared by the arithmetic families:
// the scale-factor class of a call, computed once from the exact result range of the operation
// (vector/rules.h), and the arithmetic of each class on two registers of elements.
//
//   Zero:  above the range every stored result is 0 (the caller fills).
//   Bound: at and below the factor where every non-zero result reaches a limit: the type's
//          maximum where the exact result is positive, its minimum where negative, 0 where 0;
//          the saturating result has that sign.
//   Shift: the saturating result shifted left by -sf in lanes twice as wide and saturated: where
//          the exact result saturates, so does its left shift, and the shift of a saturated
//          result fits the wide lanes.
//   Plain: the saturating sum or difference.
//   Round: the exact result in lanes twice as wide, the rounding shift by sf with ties to even,
//          saturated.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "vector/lanes.h"
#include "vector/rules.h"

namespace zot::arith {

enum class Kind { Add, Sub };

// The exact results of x + y and x - y for elements of T.
template <Kind K, class T>
constexpr SfRange range_of_kind() { return K == Kind::Add ? add_range<T>() : sub_range<T>(); }

enum class Cls { Plain, Round, Shift, Bound, Zero };

// The class of a scale factor for an operation and type.
template <Kind K, class T>
constexpr Cls class_of(int sf) {
    constexpr int top = zero_above<T>(range_of_kind<K, T>()), bot = sat_at<T>(range_of_kind<K, T>());
    return sf > top ? Cls::Zero : sf <= bot ? Cls::Bound : sf < 0 ? Cls::Shift : sf == 0 ? Cls::Plain : Cls::Round;
}

// The saturating sum or difference in the element's own lanes: its sign is the sign of the exact
// result (0 for the negative results of an unsigned type).
template <Kind K, class T>
inline __m512i sat_op(__m512i a, __m512i b) {
    if constexpr (sizeof(T) == 1) return K == Kind::Add ? _mm512_adds_epu8(a, b) : _mm512_subs_epu8(a, b);
    else if constexpr (std::is_signed_v<T>) return K == Kind::Add ? _mm512_adds_epi16(a, b) : _mm512_subs_epi16(a, b);
    else return K == Kind::Add ? _mm512_adds_epu16(a, b) : _mm512_subs_epu16(a, b);
}

// f applied to the two halves of two registers widened to lanes of twice the element's width, the
// results narrowed with saturation back to the element's type, in element order.
template <class T, class F>
inline __m512i widened(F f, __m512i a, __m512i b) {
    constexpr int W = 16 * int(sizeof(T));
    const __m256i lo = narrow_sat<T, W>(f(widen<T>(_mm512_castsi512_si256(a)), widen<T>(_mm512_castsi512_si256(b))));
    const __m256i hi = narrow_sat<T, W>(f(widen<T>(_mm512_extracti64x4_epi64(a, 1)), widen<T>(_mm512_extracti64x4_epi64(b, 1))));
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

// x + y or x - y scaled by 2^-sf, rounded and saturated, for a factor of class C (not Zero).
template <Kind K, class T, Cls C>
struct Scaled {
    static_assert(C != Cls::Zero && std::is_integral_v<T> && sizeof(T) <= 2);
    static constexpr int W = 16 * int(sizeof(T));
    RoundShift<W, Rnd::Even> rs;
    __m128i n;
    explicit Scaled(int sf) : rs(C == Cls::Round ? sf : 0), n(_mm_cvtsi32_si128(C == Cls::Shift ? -sf : 0)) {}

    __m512i operator()(__m512i x, __m512i y) const {
        if constexpr (C == Cls::Plain) {
            return sat_op<K, T>(x, y);
        } else if constexpr (C == Cls::Bound) {
            const __m512i p = sat_op<K, T>(x, y);
            if constexpr (std::is_signed_v<T>) {
                const __m512i z = _mm512_setzero_si512();
                const __m512i hi = _mm512_maskz_mov_epi16(_mm512_cmpgt_epi16_mask(p, z), splat<T>(Limits<T>::hi));
                return _mm512_mask_mov_epi16(hi, _mm512_cmplt_epi16_mask(p, z), splat<T>(Limits<T>::lo));
            } else if constexpr (sizeof(T) == 1) {
                return _mm512_maskz_mov_epi8(_mm512_test_epi8_mask(p, p), splat<T>(Limits<T>::hi));
            } else {
                return _mm512_maskz_mov_epi16(_mm512_test_epi16_mask(p, p), splat<T>(Limits<T>::hi));
            }
        } else if constexpr (C == Cls::Shift) {
            const __m512i p = sat_op<K, T>(x, y);
            return widened<T>([&](__m512i v, __m512i) { return W == 16 ? _mm512_sll_epi16(v, n) : _mm512_sll_epi32(v, n); }, p, p);
        } else {
            return widened<T>([&](__m512i a, __m512i b) { return rs(K == Kind::Add ? rs.add(a, b) : rs.sub(a, b)); }, x, y);
        }
    }
};

}  // namespace zot::arith
