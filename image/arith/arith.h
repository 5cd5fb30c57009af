// What the integer arithmetic families share: the operation of a sum or difference and its exact
// result range, the class of a scale factor chosen once per call, and the scaled, saturated sum or
// difference of two registers of 8u, 16u or 16s elements for each class. The two-image and the
// constant forms of an operation use the same ranges, classes and register arithmetic. And the
// portable build's float sums and products of an element and a constant in a stated order.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "simd/first_operand.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::arith {

// Sub gives the second operand minus the first (a constant form: the element minus the constant).
enum class Op2 { Add, Sub };
constexpr Op2 Add = Op2::Add;
constexpr Op2 Sub = Op2::Sub;

// An element plus or times the constant of its channel in single precision, the constant the
// first source (kConstFirst) or the element: where two NaNs meet, every step of a row keeps the
// same one, the one the form states (the compiler takes the operation as commutative and had
// picked the order step by step). Lanes outside the mask are not stored; they raise what the
// compiler's forms had raised there: in the portable build sums compute both halves, products
// only the halves a stored lane reaches; in the AVX-512 build sums compute the mask's lanes alone,
// products every lane.
enum class Pinned { Add, Mul };
template <Pinned P, bool kConstFirst>
struct ConstPinnedF32 {
    using Dst = f32;
    static constexpr int kBlock = 16;
    // The AVX-512 build's masked sums raise nothing in the lanes past the row; the portable
    // build's sums compute them (0 + c flushed to zero under FTZ raises underflow), and a
    // product of 0 and an infinite constant raises invalid.
    static constexpr bool kQuietZeros = !kEmulated && P == Pinned::Add;
    __m512 operator()(__mmask16 m, const f32* s, const __m512& c) const {
        const __m512 x = _mm512_maskz_loadu_ps(m, s);
        if constexpr (P == Pinned::Add) {
#if ZOT_EMULATED_AVX512
            return kConstFirst ? add_first(c, x) : add_first(x, c);
#else
            return kConstFirst ? maskz_add_first(m, c, x) : maskz_add_first(m, x, c);
#endif
        }
#if ZOT_EMULATED_AVX512
        return on_stored_halves(m, [&](int h) __attribute__((always_inline)) {
            const __m256 xh = zot_emu::half<__m256>(x, h), ch = zot_emu::half<__m256>(c, h);
            return kConstFirst ? mul_first(ch, xh) : mul_first(xh, ch);
        });
#else
        return kConstFirst ? mul_first(c, x) : mul_first(x, c);
#endif
    }
};

// The exact result range of the operation on operands of T.
template <class T, Op2 O>
constexpr SfRange range2() { return O == Add ? add_range<T>() : sub_range<T>(); }

// The class of a scale factor for results in g, from the factor clamped to the span where
// results still change (clamp_sf): Plain at 0 (saturation only); Pos, a right shift by k rounded
// with ties to even, for 1 <= k <= the zero limit; Neg, a left shift by k with saturation, k
// clamped where every non-zero result saturates (so the class of results 0 or a limit is Neg at
// the clamped k, see limits_only); Zero above the zero limit, where every result is 0.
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

// True when the choice stores every non-zero result of g as a limit of T (0 stays 0).
template <class T>
constexpr bool limits_only(SfChoice c, SfRange g) { return c.cls == SfClass::Neg && -c.k == sat_at<T>(g); }

// A class as a type, for the operation of one call: with_class calls f(Class<C>{}, k) once.
template <SfClass C>
using Class = std::integral_constant<SfClass, C>;
template <class F>
inline auto with_class(SfChoice c, F&& f) {
    switch (c.cls) {
        case SfClass::Plain: return f(Class<SfClass::Plain>{}, c.k);
        case SfClass::Pos: return f(Class<SfClass::Pos>{}, c.k);
        case SfClass::Neg: return f(Class<SfClass::Neg>{}, c.k);
        default: return f(Class<SfClass::Zero>{}, c.k);
    }
}

// --- Registers of the element's own width (8u, 16u, 16s) ----------------------------------------

// The sum a + b or the difference b - a, saturated to T.
template <class T, Op2 O>
inline __attribute__((always_inline)) __m512i sat_addsub(__m512i a, __m512i b) {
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
    __attribute__((always_inline)) __m512i operator()(__m512i x) const {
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

// The exact a + b or b - a divided by 2^k, rounded with ties to even and saturated to T, for
// 1 <= k <= the zero limit: the elements of each 128-bit lane unpacked to lanes twice as wide
// (against zero, or against their sign for 16s), and packed back with saturation in their order.
// |v| + 2^k stays below 2^10 (8u) and 2^18 (16-bit), so the narrow rounding shift is exact.
template <class T, Op2 O>
struct RoundAddSub {
    static constexpr int W = 16 * int(sizeof(T));
    RoundShift<W, Rnd::Even> rs;
    explicit RoundAddSub(int k) : rs(k) {}
    static __m512i ext(__m512i x) {
        return std::is_signed_v<T> ? _mm512_srai_epi16(x, 15) : _mm512_setzero_si512();
    }
    static __m512i unlo(__m512i x) {
        return W == 16 ? _mm512_unpacklo_epi8(x, ext(x)) : _mm512_unpacklo_epi16(x, ext(x));
    }
    static __m512i unhi(__m512i x) {
        return W == 16 ? _mm512_unpackhi_epi8(x, ext(x)) : _mm512_unpackhi_epi16(x, ext(x));
    }
    // One half of the registers in the wide lanes.
    __attribute__((always_inline)) __m512i half(__m512i p, __m512i q) const {
        return rs(O == Add ? rs.add(p, q) : rs.sub(q, p));
    }
    __attribute__((always_inline)) __m512i operator()(__m512i a, __m512i b) const {
        const __m512i lo = half(unlo(a), unlo(b)), hi = half(unhi(a), unhi(b));
        if constexpr (W == 16) return _mm512_packus_epi16(lo, hi);
        else if constexpr (std::is_signed_v<T>) return _mm512_packs_epi32(lo, hi);
        else return _mm512_packus_epi32(lo, hi);
    }
};

#if ZOT_EMULATED_AVX512
// The portable build's rounded 16s sum or difference (the Pos class), in the 16-bit lanes: s = 2h
// + b0 is the exact a + b or b - a, h = floor(s / 2) and b0 its low bit (the low bit of a ^ b).
// With their sign bits flipped the operands are unsigned and their rounded-up average is
// (s + 65537) >> 1 for a sum, that is ceil(s / 2) = h + b0 flipped; a difference averages b
// flipped with a ^ 0x7FFF (32767 - a), (s + 65536) >> 1, h flipped. Then s / 2^k rounded with
// ties to even is
//   k = 1: h, plus 1 where b0 and h is odd (saturated: a difference of 65535 gives 32768);
//   k >= 2: (s + 2^(k-1) - 1 + q0) >> k, q0 the low bit of q = h >> (k - 1), which is
//   (h + 2^(k-2) - 1 + (b0 | q0)) >> (k - 1): q plus the low k - 1 bits of h with that addend,
//   below 2^15 + 2^14 for k <= 16 (the zero limit), shifted right logically.
// (RoundAddSub's widening to 32-bit lanes and back took sixteen shifts for 32 elements, most of
// the step's time on the processors measured, which issue 256-bit shifts at half the rate of the
// other integer operations.)
template <Op2 O>
struct RoundAddSub16s {
    __m128i cnt;        // k - 1
    __m256i low, base;  // 2^(k-1) - 1 and 2^(k-2) - 1 (k >= 2)
    bool one;           // k == 1
    explicit RoundAddSub16s(int k)
        : cnt(_mm_cvtsi32_si128(k - 1)), low(_mm256_set1_epi16(short(k >= 2 ? (1 << (k - 1)) - 1 : 0))),
          base(_mm256_set1_epi16(short(k >= 2 ? (1 << (k - 2)) - 1 : 0))), one(k == 1) {}
    // 16 results from 16 elements of each operand.
    __attribute__((always_inline)) __m256i half(__m256i x, __m256i y) const {
        const __m256i flip = _mm256_set1_epi16(short(0x8000)), bit = _mm256_set1_epi16(1);
        const __m256i b0 = _mm256_and_si256(_mm256_xor_si256(x, y), bit);
        __m256i h;
        if constexpr (O == Add)
            h = _mm256_sub_epi16(_mm256_avg_epu16(_mm256_xor_si256(x, flip), _mm256_xor_si256(y, flip)), b0);
        else
            h = _mm256_avg_epu16(_mm256_xor_si256(y, flip), _mm256_xor_si256(x, _mm256_set1_epi16(0x7FFF)));
        h = _mm256_xor_si256(h, flip);
        if (one) return _mm256_adds_epi16(h, _mm256_and_si256(b0, h));
        const __m256i q = _mm256_sra_epi16(h, cnt);
        const __m256i up = _mm256_add_epi16(_mm256_add_epi16(_mm256_and_si256(h, low), base),
                                            _mm256_or_si256(b0, _mm256_and_si256(q, bit)));
        return _mm256_add_epi16(q, _mm256_srl_epi16(up, cnt));
    }
    __attribute__((always_inline)) __m512i operator()(__m512i a, __m512i b) const {
        return zot_emu::join<__m512i>(half(zot_emu::half<__m256i>(a, 0), zot_emu::half<__m256i>(b, 0)),
                                      half(zot_emu::half<__m256i>(a, 1), zot_emu::half<__m256i>(b, 1)));
    }
};
#endif

// The scaled, saturated a + b or b - a of a class other than Zero, k from the class's choice.
struct NoCount {
    explicit NoCount(int) {}
};
template <class T, Op2 O, SfClass C>
struct Scaled {
    static_assert(C != SfClass::Zero && std::is_integral_v<T> && sizeof(T) <= 2);
#if ZOT_EMULATED_AVX512
    using Round = std::conditional_t<std::is_same_v<T, s16>, RoundAddSub16s<O>, RoundAddSub<T, O>>;
#else
    using Round = RoundAddSub<T, O>;
#endif
    std::conditional_t<C == SfClass::Pos, Round, std::conditional_t<C == SfClass::Neg, SatShl<T>, NoCount>> part;
    explicit Scaled(int k) : part(k) {}
    __attribute__((always_inline)) __m512i operator()(__m512i a, __m512i b) const {
        if constexpr (C == SfClass::Pos) return part(a, b);
        else if constexpr (C == SfClass::Neg) return part(sat_addsub<T, O>(a, b));
        else return sat_addsub<T, O>(a, b);
    }
};

// An operand of an element-wise step: a source's elements under the step mask, or the register
// of a per-channel constant.
template <class T, int L>
inline __attribute__((always_inline)) __m512i operand(const T* p, Mask<L> m) { return load<T>(p, m); }
template <class T, int L>
inline __attribute__((always_inline)) const __m512i& operand(const __m512i& c, Mask<L>) { return c; }

// The engine's step for one class: the scaled, saturated a + b or b - a of two operands, each a
// source or a constant.
template <class T, Op2 O, SfClass C>
struct ScaledStep {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;  // integers
    Scaled<T, O, C> op;
    explicit ScaledStep(int k) : op(k) {}
    template <class A, class B>
    __attribute__((always_inline)) __m512i operator()(Mask<kBlock> m, const A& a, const B& b) const {
        return op(operand<T, kBlock>(a, m), operand<T, kBlock>(b, m));
    }
};

#if ZOT_EMULATED_AVX512
// The portable build's 16s step of the rounding (Pos) and shifting (Neg) classes. Pos:
// RoundAddSub16s. Neg: each 128-bit lane's elements widened to 32-bit lanes by pairing each with
// itself and shifting right by 16 with the sign (the 16-bit shift by 15 that gave RoundAddSub its
// sign lanes went through a 64-byte vector on the stack), the saturated sum or difference shifted
// left in the wide lanes (within 32 bits for k <= 16) and packed back with signed saturation,
// which gives SatShl's limits without its masks. The packs keep the element order.
template <Op2 O, SfClass C>
struct ScaledStep16s {
    static_assert(C == SfClass::Pos || C == SfClass::Neg);
    using Dst = s16;
    static constexpr int kBlock = kLanes<s16>;
    static constexpr bool kQuietZeros = true;  // integers
    RoundAddSub16s<O> rs;
    __m128i cnt;
    explicit ScaledStep16s(int k) : rs(k), cnt(_mm_cvtsi32_si128(k)) {}
    static __attribute__((always_inline)) __m512i wide_lo(__m512i x) {
        return _mm512_srai_epi32(_mm512_unpacklo_epi16(x, x), 16);
    }
    static __attribute__((always_inline)) __m512i wide_hi(__m512i x) {
        return _mm512_srai_epi32(_mm512_unpackhi_epi16(x, x), 16);
    }
    template <class A, class B>
    __attribute__((always_inline)) __m512i operator()(Mask<kBlock> m, const A& a, const B& b) const {
        const __m512i x = operand<s16, kBlock>(a, m), y = operand<s16, kBlock>(b, m);
        if constexpr (C == SfClass::Pos) {
            return rs(x, y);
        } else {
            const __m512i v = sat_addsub<s16, O>(x, y);
            return _mm512_packs_epi32(_mm512_sll_epi32(wide_lo(v), cnt), _mm512_sll_epi32(wide_hi(v), cnt));
        }
    }
};
#endif

// --- Whole-image values ---------------------------------------------------------------------------

// Every element one value (the Zero class, and results that are all one limit); the sources, if
// any are handed in, are not read.
template <class T>
struct Fill {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;  // reads nothing
    Vec<T> v;
    template <class... A>
    Vec<T> operator()(Mask<kBlock>, const A&...) const { return v; }
};

// --- 64-bit forms --------------------------------------------------------------------------------

// |v| of a step, INT64_MIN taken as INT64_MAX: the largest step the engine's wrapper measures.
inline s64 magnitude(s64 v) { return v >= 0 ? v : v == INT64_MIN ? INT64_MAX : -v; }

}  // namespace zot::arith
