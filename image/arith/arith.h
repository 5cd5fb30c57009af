// What the integer arithmetic families share: the operation of a sum or difference and its exact
// result range, the class of a scale factor chosen once per call, and the saturating sum,
// difference and left shift in the lanes of the element's own width. A constant form uses the
// same ranges and classes as the two-image form of its operation.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "vector/lanes.h"
#include "vector/rules.h"

namespace zot::arith {

// Sub gives the second operand minus the first (a constant form: the element minus the constant).
enum class Op2 { Add, Sub };
constexpr Op2 Add = Op2::Add;
constexpr Op2 Sub = Op2::Sub;

// The exact result range of the operation on operands of T.
template <class T, Op2 O>
constexpr SfRange range2() { return O == Add ? add_range<T>() : sub_range<T>(); }

// The class of a scale factor for results in g, from the factor clamped to the span where
// results still change (clamp_sf): Plain at 0 (saturation only); Pos, a right shift by k rounded
// with ties to even, for 1 <= k <= the zero limit; Neg, a left shift by k with saturation, k
// clamped where every non-zero result saturates (so the class of results 0 or a limit is Neg at
// the clamped k); Zero above the zero limit, where every result is 0.
enum class SfClass { Plain, Pos, Neg, Zero };
struct SfChoice {
    SfClass cls;
    int k;
};
template <class T>
constexpr SfChoice sf_choice(int sf, SfRange g) {
    const int c = clamp_sf<T>(sf, g);
    if (c == 0) return {SfClass::Plain, 0};
    if (c > zero_above<T>(g)) return {SfClass::Zero, 0};
    return c > 0 ? SfChoice{SfClass::Pos, c} : SfChoice{SfClass::Neg, -c};
}

// --- Lanes of the element's own width (8u, 16u, 16s) ---------------------------------------------

// The sum a + b or the difference b - a, saturated to T.
template <class T, Op2 O>
inline __m512i sat_addsub(__m512i a, __m512i b) {
    if constexpr (std::is_same_v<T, u8>)
        return O == Add ? _mm512_adds_epu8(a, b) : _mm512_subs_epu8(b, a);
    else if constexpr (std::is_same_v<T, u16>)
        return O == Add ? _mm512_adds_epu16(a, b) : _mm512_subs_epu16(b, a);
    else
        return O == Add ? _mm512_adds_epi16(a, b) : _mm512_subs_epi16(b, a);
}

// x times 2^k saturated to T, for 1 <= k <= 8 (8u), 16 (16u, 16s): the lanes above hi >> k
// take the maximum, those below lo / 2^k rounded toward zero the minimum (x times 2^k is below
// lo exactly there), the others the shifted value.
template <class T>
struct SatShl {
    __m512i hi_at, lo_at, keep, hi, lo;
    __m128i cnt;
    explicit SatShl(int k)
        : hi_at(splat<T>(T(Limits<T>::hi >> k))), lo_at(splat<T>(T(-(-s64(Limits<T>::lo) >> k)))),
          keep(_mm512_set1_epi8(char((0xFF << k) & 0xFF))), hi(splat<T>(Limits<T>::hi)),
          lo(splat<T>(Limits<T>::lo)), cnt(_mm_cvtsi32_si128(k)) {}
    __m512i operator()(__m512i x) const {
        const __m512i s = _mm512_sll_epi16(x, cnt);
        if constexpr (std::is_same_v<T, u8>)
            return _mm512_mask_mov_epi8(_mm512_and_si512(s, keep), _mm512_cmpgt_epu8_mask(x, hi_at),
                                        hi);
        else if constexpr (std::is_same_v<T, u16>)
            return _mm512_mask_mov_epi16(s, _mm512_cmpgt_epu16_mask(x, hi_at), hi);
        else
            return _mm512_mask_mov_epi16(
                _mm512_mask_mov_epi16(s, _mm512_cmpgt_epi16_mask(x, hi_at), hi),
                _mm512_cmplt_epi16_mask(x, lo_at), lo);
    }
};

}  // namespace zot::arith
