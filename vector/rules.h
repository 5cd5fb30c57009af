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

// --- Rounding of exact integers by a power of two (scale factors) ------------------------------

// v / 2^sf rounded to nearest with ties to even, for 0 < sf < 63: the library's scale-factor rule
// (v + 2^(sf-1) - 1 + ((v >> sf) & 1)) >> sf.
constexpr s64 shift_round_even(s64 v, int sf) {
    return (v + (s64(1) << (sf - 1)) - 1 + ((v >> sf) & 1)) >> sf;
}

// The result of an exact integer v scaled by 2^-sf and saturated to T. A negative scale factor
// shifts left with saturation; 0 saturates only.
template <class T>
constexpr T scale_sat(s64 v, int sf) {
    if (sf == 0) return sat<T>(v);
    if (sf > 0) {
        if (sf >= 63) return T(0);
        return sat<T>(shift_round_even(v, sf));
    }
    if (v == 0) return T(0);
    if (sf <= -63) return v > 0 ? Limits<T>::hi : Limits<T>::lo;
    s64 r;
    if (__builtin_mul_overflow(v, s64(1) << -sf, &r)) return v > 0 ? Limits<T>::hi : Limits<T>::lo;
    return sat<T>(r);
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
