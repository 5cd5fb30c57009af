// The scalar rules every family shares: element traits, saturation, rounding modes, scale factors,
// float-to-integer conversion with the processor's own semantics, and pointer-width row
// addressing. Vector helpers that follow these rules live beside them and are tested against them.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "simd/visibility.h"
#include "zotip/types.h"

namespace zot {

using u8 = zot8u;
using s8 = zot8s;
using u16 = zot16u;
using s16 = zot16s;
using u32 = zot32u;
using s32 = zot32s;
using f32 = zot32f;
using f64 = zot64f;
using s64 = std::int64_t;
using u64 = std::uint64_t;

// --- Sizes -------------------------------------------------------------------------------------

constexpr s64 kMax31 = 0x7FFFFFFF;

// True when a computed size in bytes (or elements) fits in 31 bits.
constexpr bool fits31(s64 v) { return v >= 0 && v <= kMax31; }

// Multiplies without wrapping; false when the product does not fit in 63 bits.
inline bool mul64(s64 a, s64 b, s64* out) { return !__builtin_mul_overflow(a, b, out); }

// Address of row y of an image: pointer-width arithmetic, whatever the sign of the step.
template <class T>
inline T* row_at(T* base, s64 step, s64 y) {
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + step * y);
}

// Whether two regions of rows share no byte by the ranges their rows span: ha rows of la bytes
// from a, steps sa bytes apart, and hb rows of lb bytes from b, steps sb (either sign). Rows that
// interleave without meeting count as meeting: a caller takes its general path for them.
inline bool rows_apart(const void* a, s64 sa, s64 ha, s64 la, const void* b, s64 sb, s64 hb, s64 lb) {
    const auto range = [](const void* p, s64 step, s64 rows, s64 len, std::uintptr_t& lo, std::uintptr_t& hi) {
        const s64 last = (rows - 1) * step;
        lo = reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(last < 0 ? last : 0);
        hi = reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(last > 0 ? last : 0) + std::uintptr_t(len);
    };
    std::uintptr_t alo, ahi, blo, bhi;
    range(a, sa, ha, la, alo, ahi);
    range(b, sb, hb, lb, blo, bhi);
    return ahi <= blo || bhi <= alo;
}

// --- Element traits ----------------------------------------------------------------------------

template <class T>
struct Limits {
    static constexpr T lo = std::numeric_limits<T>::lowest();
    static constexpr T hi = std::numeric_limits<T>::max();
};

// --- Saturation --------------------------------------------------------------------------------

// Clamps an exact integer to the range of T.
template <class T, class I>
constexpr T sat(I v) {
    static_assert(std::is_integral_v<T> && std::is_integral_v<I>);
    if constexpr (std::is_signed_v<I>) {
        if (static_cast<s64>(v) < static_cast<s64>(Limits<T>::lo)) return Limits<T>::lo;
    }
    if (static_cast<std::make_unsigned_t<I>>(v) > static_cast<u64>(Limits<T>::hi) &&
        !(std::is_signed_v<I> && v < 0))
        return Limits<T>::hi;
    return static_cast<T>(v);
}

// --- Float to integer, with the processor's semantics ------------------------------------------
// Out of range and NaN give the integer-indefinite value 0x80000000 (0x8000000000000000 for 64
// bits), exactly as the conversion instructions do; never a C++ cast of an out-of-range value.

// Rounds in the current rounding mode (ties to even by default).
inline s32 cvt_s32(f32 v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
inline s32 cvt_s32(f64 v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
// Truncates toward zero.
inline s32 cvtt_s32(f32 v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline s32 cvtt_s32(f64 v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
inline s64 cvt_s64(f64 v) { return _mm_cvtsd_si64(_mm_set_sd(v)); }
inline s64 cvtt_s64(f64 v) { return _mm_cvttsd_si64(_mm_set_sd(v)); }

// Round to nearest with ties to even, independent of the current mode.
inline f64 round_even(f64 v) {
    return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(v),
                                      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}
inline f32 round_even(f32 v) {
    return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(v),
                                      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// --- Rounding modes --------------------------------------------------------------------------
// The rounding of a RoundMode argument: 0 toward zero, 1 to nearest with ties to even, every other
// value to nearest with ties away from zero.
enum class Rnd { Zero, Even, Away };
constexpr Rnd rnd_of(int mode) { return mode == 0 ? Rnd::Zero : mode == 1 ? Rnd::Even : Rnd::Away; }

// --- Rounding of exact integers by a power of two (scale factors) ------------------------------

// The bias b of floor((v + b) / 2^k) that rounds v / 2^k by the mode, for 1 <= k <= 62:
//   Zero: 2^k - 1 for negative v (floor becomes ceiling), else 0;
//   Even: 2^(k-1) - 1, plus 1 when bit k of v is set (the quotient of a tie would be odd);
//   Away: 2^(k-1), less 1 for negative v (a negative tie goes down).
// Every bias lies in [0, 2^k].
constexpr s64 round_bias(s64 v, int k, Rnd r) {
    const s64 neg = v < 0 ? 1 : 0;
    if (r == Rnd::Zero) return neg * ((s64(1) << k) - 1);
    if (r == Rnd::Even) return (s64(1) << (k - 1)) - 1 + ((v >> k) & 1);
    return (s64(1) << (k - 1)) - neg;
}

// v / 2^k rounded by the mode, exactly, for 0 <= k <= 62 and every v: floor((v + b) / 2^k) formed
// as floor(v / 2^k) + floor((v mod 2^k + b) / 2^k), which cannot overflow.
constexpr s64 shift_round(s64 v, int k, Rnd r) {
    if (k == 0) return v;
    const s64 m = (s64(1) << k) - 1;
    return (v >> k) + (((v & m) + round_bias(v, k, r)) >> k);
}

// The result of an exact integer v (|v| < 2^62) scaled by 2^-sf, rounded by the mode and
// saturated to T. A negative scale factor multiplies with saturation; 0 saturates only.
template <class T>
constexpr T scale_sat(s64 v, int sf, Rnd r = Rnd::Even) {
    if (sf == 0) return sat<T>(v);
    if (sf > 0) {
        if (sf > 62) return T(0);
        return sat<T>(shift_round(v, sf, r));
    }
    if (v == 0) return T(0);
    if (sf <= -63) return v > 0 ? Limits<T>::hi : Limits<T>::lo;
    s64 p;
    if (__builtin_mul_overflow(v, s64(1) << -sf, &p)) return v > 0 ? Limits<T>::hi : Limits<T>::lo;
    return sat<T>(p);
}

// The vector form of shift_round on 32 lanes of 16 bits, 16 lanes of 32 bits or 8 lanes of 64 bits
// (W), with the count k fixed for a call (0 <= k <= W - 1; k = 0 leaves v). The narrow form is
// (v + b) >> k, exact where |v| + 2^k stays below 2^(W-1); the full form splits off v mod 2^k as
// shift_round does and is exact for every lane value.
template <int W, Rnd R, bool Full = false>
struct RoundShift {
    static_assert(W == 16 || W == 32 || W == 64);
    __m512i mask, half, one;  // 2^k - 1, 2^(k-1) (less 1 when Even), 1 when k > 0
    __m128i cnt;
    static __attribute__((always_inline)) __m512i set(s64 v) {
        return W == 16 ? _mm512_set1_epi16(short(v)) : W == 32 ? _mm512_set1_epi32(int(v)) : _mm512_set1_epi64(v);
    }
    explicit RoundShift(int k) {
        const s64 m = k > 0 ? s64((u64(1) << k) - 1) : 0, h = k > 0 ? s64(u64(1) << (k - 1)) : 0;
        const s64 hb = R == Rnd::Even && k > 0 ? h - 1 : h;
        mask = set(m);
        half = set(hb);
        one = set(k > 0);
        cnt = _mm_cvtsi32_si128(k);
    }
    static __attribute__((always_inline)) __m512i add(__m512i a, __m512i b) {
        return W == 16 ? _mm512_add_epi16(a, b) : W == 32 ? _mm512_add_epi32(a, b) : _mm512_add_epi64(a, b);
    }
    static __attribute__((always_inline)) __m512i sub(__m512i a, __m512i b) {
        return W == 16 ? _mm512_sub_epi16(a, b) : W == 32 ? _mm512_sub_epi32(a, b) : _mm512_sub_epi64(a, b);
    }
    static __attribute__((always_inline)) __m512i sra(__m512i a, __m128i c) {
        return W == 16 ? _mm512_sra_epi16(a, c) : W == 32 ? _mm512_sra_epi32(a, c) : _mm512_sra_epi64(a, c);
    }
    static __attribute__((always_inline)) __m512i srl(__m512i a, __m128i c) {
        return W == 16 ? _mm512_srl_epi16(a, c) : W == 32 ? _mm512_srl_epi32(a, c) : _mm512_srl_epi64(a, c);
    }
    static __attribute__((always_inline)) __m512i sign(__m512i a) {
        return W == 16 ? _mm512_srai_epi16(a, 15) : W == 32 ? _mm512_srai_epi32(a, 31) : _mm512_srai_epi64(a, 63);
    }
    static __attribute__((always_inline)) __m512i signbit(__m512i a) {
        return W == 16 ? _mm512_srli_epi16(a, 15) : W == 32 ? _mm512_srli_epi32(a, 31) : _mm512_srli_epi64(a, 63);
    }
    __attribute__((always_inline)) __m512i bias(__m512i v) const {
        if constexpr (R == Rnd::Zero) return _mm512_and_si512(sign(v), mask);
        else if constexpr (R == Rnd::Even) return add(half, _mm512_and_si512(sra(v, cnt), one));
        else return sub(half, _mm512_and_si512(signbit(v), one));
    }
    __attribute__((always_inline)) __m512i operator()(__m512i v) const {
        if constexpr (Full) return add(sra(v, cnt), srl(add(_mm512_and_si512(v, mask), bias(v)), cnt));
        else return sra(add(v, bias(v)), cnt);
    }
};

// The rounding of v / 2^k on unsigned lanes of W bits (16 or 32) holding any value, for
// 1 <= k <= W: the quotient v >> k plus one where the remainder r = v mod 2^k passes the mode's
// threshold (Zero: never; Even: r above 2^(k-1), or equal to it with an odd quotient; Away: r at
// least 2^(k-1)). Exact for every lane value; the result fits in W bits.
template <int W, Rnd R>
struct RoundShiftU {
    static_assert(W == 16 || W == 32);
    __m512i mask, half, one;  // 2^k - 1, 2^(k-1), 1
    __m128i cnt;
    explicit RoundShiftU(int k) {
        const u64 m = k >= W ? (u64(1) << W) - 1 : (u64(1) << k) - 1, h = u64(1) << (k - 1);
        mask = W == 16 ? _mm512_set1_epi16(short(m)) : _mm512_set1_epi32(int(u32(m)));
        half = W == 16 ? _mm512_set1_epi16(short(h)) : _mm512_set1_epi32(int(u32(h)));
        one = W == 16 ? _mm512_set1_epi16(1) : _mm512_set1_epi32(1);
        cnt = _mm_cvtsi32_si128(k);
    }
    __attribute__((always_inline)) __m512i operator()(__m512i v) const {
        if constexpr (W == 16) {
            const __m512i q = _mm512_srl_epi16(v, cnt);
            if constexpr (R == Rnd::Zero) return q;
            const __m512i r = _mm512_and_si512(v, mask);
            const __mmask32 up = R == Rnd::Away ? _mm512_cmpge_epu16_mask(r, half)
                                                : __mmask32(_mm512_cmpgt_epu16_mask(r, half) |
                                                            (_mm512_cmpeq_epi16_mask(r, half) & _mm512_test_epi16_mask(q, one)));
            return _mm512_mask_add_epi16(q, up, q, one);
        } else {
            const __m512i q = _mm512_srl_epi32(v, cnt);
            if constexpr (R == Rnd::Zero) return q;
            const __m512i r = _mm512_and_si512(v, mask);
            const __mmask16 up = R == Rnd::Away ? _mm512_cmpge_epu32_mask(r, half)
                                                : __mmask16(_mm512_cmpgt_epu32_mask(r, half) |
                                                            (_mm512_cmpeq_epi32_mask(r, half) & _mm512_test_epi32_mask(q, one)));
            return _mm512_mask_add_epi32(q, up, q, one);
        }
    }
};

// --- Scale-factor classes ------------------------------------------------------------------------
// An operation whose exact results lie in [lo, hi], scaled by 2^-sf into T, has these classes of
// scale factor: 0 saturates only; from 1 to `zero_above` the result is rounded by the mode; above
// `zero_above` every stored result is 0 (the zero fill); from -1 down to `sat_at` + 1 the result is
// multiplied by 2^-sf and saturated; at or below `sat_at` every non-zero result saturates (its
// exact scaled value lies outside T: the bound class, whose result is T's maximum for v > 0, T's
// minimum for v < 0, and 0 for v = 0). Clamping sf to [sat_at, zero_above + 1] therefore changes no
// result, and a kernel may test the classes to skip its arithmetic.
struct SfRange {
    s64 lo, hi;
};

// True when v / 2^k rounds to 0 under the mode, for v >= 0 and k >= 1.
constexpr bool rounds_to_zero(s64 v, int k, Rnd r) {
    if (k >= 63) return true;
    const s64 p = s64(1) << (k - 1);  // 2^(k-1)
    return r == Rnd::Zero ? v < 2 * p : r == Rnd::Even ? v <= p : v < p;
}

// The largest scale factor at which some stored result of the range is not 0: the results that
// count are the positive ones and, when T is signed, the negative ones (an unsigned T stores every
// negative result as 0). A range with no such result gives 0.
template <class T>
constexpr int zero_above(SfRange g, Rnd r = Rnd::Even) {
    const s64 pos = g.hi > 0 ? g.hi : 0;
    const s64 neg = std::is_signed_v<T> && g.lo < 0 ? -g.lo : 0;
    const s64 a = pos > neg ? pos : neg;
    if (a == 0) return 0;
    int k = 1;
    while (!rounds_to_zero(a, k, r)) ++k;
    return k - 1;
}

// The largest scale factor (0 or below) at which every non-zero stored result is a limit of T:
// the smallest non-zero result magnitude, 1 / den (1 for integer results, 1 over the largest
// divisor magnitude for quotients), times 2^-sf passes the limit on each side the range touches
// (an unsigned T stores every negative result as 0 at any factor).
template <class T>
constexpr int sat_at(SfRange g, s64 den = 1) {
    const s64 top = g.hi > 0 ? s64(Limits<T>::hi) : 0;
    const s64 bot = std::is_signed_v<T> && g.lo < 0 ? -s64(Limits<T>::lo) : 0;
    const s64 need = (top > bot ? top : bot) * den;
    int s = 0;
    while ((s64(1) << s) <= need) ++s;
    return -s;
}

// The class of a scale factor for an operation's range, in the order the entries test them.
enum class SfClass { Plain, One, Pos, ZeroFill, Neg, Bound };
template <class T>
constexpr SfClass sf_class(int sf, SfRange g, Rnd r = Rnd::Even) {
    return sf == 0 ? SfClass::Plain
         : sf == 1 && zero_above<T>(g, r) >= 1 ? SfClass::One
         : sf > zero_above<T>(g, r) ? SfClass::ZeroFill
         : sf > 0 ? SfClass::Pos
         : sf > sat_at<T>(g) ? SfClass::Neg
         : SfClass::Bound;
}

// The scale factor clamped to the span where results still change.
template <class T>
constexpr int clamp_sf(int sf, SfRange g, Rnd r = Rnd::Even, s64 den = 1) {
    const int top = zero_above<T>(g, r) + 1, bot = sat_at<T>(g, den);
    return sf > top ? top : sf < bot ? bot : sf;
}

// The exact result ranges of the element-wise operations on operands of T.
template <class T>
constexpr SfRange range_of() { return {s64(Limits<T>::lo), s64(Limits<T>::hi)}; }
template <class T>
constexpr SfRange add_range() { return {2 * s64(Limits<T>::lo), 2 * s64(Limits<T>::hi)}; }
template <class T>
constexpr SfRange sub_range() {
    return {s64(Limits<T>::lo) - s64(Limits<T>::hi), s64(Limits<T>::hi) - s64(Limits<T>::lo)};
}
template <class T>
constexpr SfRange mul_range() {
    const s64 a = Limits<T>::lo, b = Limits<T>::hi;
    const s64 p[3] = {a * a, a * b, b * b};
    s64 lo = p[0], hi = p[0];
    for (s64 v : p) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return {lo, hi};
}
// Quotients a / d of operands of T with d not 0: the range of the dividends, widened by the
// quotient -lo / -1 of a signed T; their smallest non-zero magnitude is 1 / div_den<T>().
template <class T>
constexpr SfRange div_range() {
    return {s64(Limits<T>::lo), std::is_signed_v<T> ? -s64(Limits<T>::lo) : s64(Limits<T>::hi)};
}
template <class T>
constexpr s64 div_den() { return std::is_signed_v<T> ? -s64(Limits<T>::lo) : s64(Limits<T>::hi); }
// The scale factor of a quotient clamped to the span where quotients still change.
template <class T>
constexpr int clamp_div_sf(int sf, Rnd r) { return clamp_sf<T>(sf, div_range<T>(), r, div_den<T>()); }

template <class T>
constexpr SfRange sqr_range() {
    const s64 a = Limits<T>::lo, b = Limits<T>::hi;
    return {0, a * a > b * b ? a * a : b * b};
}

// --- Bit patterns ------------------------------------------------------------------------------

template <class To, class From>
inline To bits(From v) {
    static_assert(sizeof(To) == sizeof(From));
    To t;
    std::memcpy(&t, &v, sizeof t);
    return t;
}

}  // namespace zot
