// The conversion rules of the depth-conversion family as 16-lane vector helpers: the MXCSR settings
// of the rounding modes, exact power-of-two multipliers for floating scale factors, widening loads
// into 32-bit lanes, and the adapter that runs a conversion's 16-element operation on the
// row walk (simd/row_walk.h). Saturation, rounding and the scale-factor classes
// are the shared rules of simd/rules.h and simd/lanes.h.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "core/fpcontrol.h"
#include "simd/lanes.h"
#include "simd/row_walk.h"
#include "simd/rules.h"
#include "vector/kernels/kernel_helpers.h"

namespace zot::cvt {

// MXCSR settings for a conversion under a rounding mode: invalid operations masked for the call,
// rounding toward zero for truncation and for the exact ties-away addition of one half.
constexpr std::uint32_t kRcMask = kMxcsrRounding | 0x80;
constexpr std::uint32_t rc_for(Rnd r) { return (r == Rnd::Even ? kMxcsrRoundNearest : kMxcsrRoundZero) | 0x80; }

// --- Exact floating multipliers ------------------------------------------------------------------
// A scale factor applied as one or two multiplications by exact powers of two. Beyond the clamp
// the result of every conversion no longer changes (every finite value rounds to 0, or every
// non-zero value saturates the widest destination, subnormal sources included).
constexpr int kF32SfLimit = 200;
constexpr int kF64SfLimit = 1100;

inline f32 pow2f(int e) { return bits<f32>(std::uint32_t(127 + e) << 23); }  // -126 <= e <= 127
inline f64 pow2d(int e) { return bits<f64>(std::uint64_t(1023 + e) << 52); }  // -1022 <= e <= 1023

struct ScaleF32 {
    int steps = 0;  // 0: no multiplication, 1 or 2 multiplications
    f32 m1 = 1.0f, m2 = 1.0f;
    explicit ScaleF32(int sf) {
        sf = sf > kF32SfLimit ? kF32SfLimit : sf < -kF32SfLimit ? -kF32SfLimit : sf;
        int e = -sf;
        if (e == 0) return;
        if (e >= -126 && e <= 127) { steps = 1; m1 = pow2f(e); return; }
        steps = 2;
        if (e > 127) { m1 = pow2f(127); m2 = pow2f(e - 127); }
        else { m1 = pow2f(-126); m2 = pow2f(e + 126); }
    }
    __m512 apply(__m512 v) const {
        if (steps == 0) return v;
        v = _mm512_mul_ps(v, _mm512_set1_ps(m1));
        if (steps == 2) v = _mm512_mul_ps(v, _mm512_set1_ps(m2));
        return v;
    }
};

struct ScaleF64 {
    int steps = 0;
    f64 m1 = 1.0, m2 = 1.0;
    explicit ScaleF64(int sf) {
        sf = sf > kF64SfLimit ? kF64SfLimit : sf < -kF64SfLimit ? -kF64SfLimit : sf;
        int e = -sf;
        if (e == 0) return;
        if (e >= -1022 && e <= 1023) { steps = 1; m1 = pow2d(e); return; }
        steps = 2;
        if (e > 1023) { m1 = pow2d(1023); m2 = pow2d(e - 1023); }
        else { m1 = pow2d(-1022); m2 = pow2d(e + 1022); }
    }
    __m512d apply(__m512d v) const {
        if (steps == 0) return v;
        v = _mm512_mul_pd(v, _mm512_set1_pd(m1));
        if (steps == 2) v = _mm512_mul_pd(v, _mm512_set1_pd(m2));
        return v;
    }
};

// --- 16-lane vectors ------------------------------------------------------------------------------

using D16 = Pair;

// 16 elements of S, widened to 32-bit lanes (integers: value; 32u: bit pattern).
template <class S>
inline __m512i load_i32(const S* p, __mmask16 m) {
    using kern::load_past_end_low;
    if constexpr (std::is_same_v<S, u8>) return _mm512_cvtepu8_epi32(load_past_end_low<__m128i>(m, p));
    else if constexpr (std::is_same_v<S, s8>) return _mm512_cvtepi8_epi32(load_past_end_low<__m128i>(m, p));
    else if constexpr (std::is_same_v<S, u16>) return _mm512_cvtepu16_epi32(load_past_end_low<__m256i>(m, p));
    else if constexpr (std::is_same_v<S, s16>) return _mm512_cvtepi16_epi32(load_past_end_low<__m256i>(m, p));
    else {
        static_assert(sizeof(S) == 4 && std::is_integral_v<S>);
        return load_past_end_low<__m512i>(m, p);
    }
}
inline __m512 load_f32(const f32* p, __mmask16 m) { return kern::load_past_end_low<__m512>(m, p); }
inline D16 load_f64(const f64* p, __mmask16 m) {
    if (m == 0) return {_mm512_setzero_pd(), _mm512_setzero_pd()};  // a group wholly past the end
    const f64* first = p + __builtin_ctz(m);  // the lowest lane of m, which the lanes past the end copy
    return {kern::load_past_end<__m512d>(__mmask8(m), p, first), kern::load_past_end<__m512d>(__mmask8(m >> 8), p + 8, first)};
}

// The register that holds 16 elements of T.
template <class T>
using Packed = std::conditional_t<
    std::is_same_v<T, f64>, D16,
    std::conditional_t<std::is_same_v<T, f32>, __m512,
                       std::conditional_t<sizeof(T) == 1, __m128i,
                                          std::conditional_t<sizeof(T) == 2, __m256i, __m512i>>>>;

// What the element operations compute for 16 elements of T: 32-bit lanes for integer types (saturated
// when stored), the destination register for floating types.
template <class T>
using Lanes = std::conditional_t<std::is_integral_v<T>, __m512i, Packed<T>>;

// Lanes of four-element pixels that hold colour (the fourth, alpha, is never stored).
constexpr __mmask16 kColourLanes = ac4_keep<16>();

// What an element operation returns for 16 elements: 32-bit integer lanes that are saturated to an
// integer destination when stored, Raw lanes stored as they are (32-bit destinations), or the
// floating register of the destination.
struct Raw {
    __m512i v;
};

// --- The element operations on the image engine --------------------------------------------------
// A conversion's element operation computes 16 elements, op(src, mask); the engine runs it as a
// step of 16 (32-bit lanes into 8-bit or 16-bit destinations grouped into 64 bytes). Operations
// written for the engine itself (with a Dst type) run as they are.

template <class Op, class = void>
struct IsEngineOp : std::false_type {};
template <class Op>
struct IsEngineOp<Op, std::void_t<typename Op::Dst>> : std::true_type {};

template <class S, class D, class Op>
struct Lanes16 {
    using Dst = D;
    using R = decltype(std::declval<const Op&>()(static_cast<const S*>(nullptr), __mmask16(0)));
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = std::is_integral_v<D> && std::is_same_v<R, __m512i>;
    static constexpr bool kQuietZeros = walk::QuietZeros<Op>::value;
    static constexpr int kWriteAhead = walk::WriteAhead<Op>::value;
    Op op;
    auto operator()(__mmask16 m, const S* p) const {
        // A group of 16 that lies wholly past the end of a row (the engine runs 8-bit and 16-bit
        // destinations in steps of four or two groups) computes nothing, so raises nothing.
        if constexpr (kWide32)
            if (m == 0) return R{};
        if constexpr (std::is_same_v<R, Raw>) return op(p, m).v;
        else return op(p, m);
    }
};

// One row of n elements; `keep` other than all lanes stores the colour lanes only (AC4); `nt`
// streams the body (the caller fences after its last row).
template <class S, class D, class Op>
inline void run_row(const S* s, D* d, s64 n, const Op& op, __mmask16 keep = 0xFFFF, bool nt = false) {
    if constexpr (IsEngineOp<Op>::value) walk::run_row(op, d, n, keep != 0xFFFF, nt, s);
    else walk::run_row(Lanes16<S, D, Op>{op}, d, n, keep != 0xFFFF, nt, s);
}

// --- Float lanes to integers -----------------------------------------------------------------------

// 16 floats converted in the current rounding mode (Rnd::Even: under a nearest setting) or by
// truncation (Rnd::Zero); NaN and out-of-range lanes give 0x80000000.
template <Rnd R>
inline __m512i cvt_lanes(__m512 x) {
    if constexpr (R == Rnd::Zero) return _mm512_cvttps_epi32(x);
    else return _mm512_cvtps_epi32(x);
}
template <Rnd R>
inline __m256i cvt_lanes(__m512d x) {
    if constexpr (R == Rnd::Zero) return _mm512_cvttpd_epi32(x);
    else return _mm512_cvtpd_epi32(x);
}

// x + 0.5 carrying the sign of x; under rounding toward zero this keeps the sum on the correct
// side of every integer, so that truncating it rounds to nearest with ties away from zero.
inline __m512 add_half_signed(__m512 x) {
    const __m512 h = _mm512_castsi512_ps(_mm512_or_si512(
        _mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(int(0x80000000u))),
        _mm512_castps_si512(_mm512_set1_ps(0.5f))));
    return _mm512_add_ps(x, h);
}
inline __m512d add_half_signed(__m512d x) {
    const __m512d h = _mm512_castsi512_pd(_mm512_or_si512(
        _mm512_and_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(s64(0x8000000000000000ull))),
        _mm512_castpd_si512(_mm512_set1_pd(0.5))));
    return _mm512_add_pd(x, h);
}

inline __m512i join(__m256i lo, __m256i hi) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

}  // namespace zot::cvt
