// The orders that results depend on: each way the geometry and volume kernels form a weighted sum
// of taps, or round a fixed-point one, named once with its scalar statement. Every order is written
// once over a value type V (f32, f64, or a register of 16 floats or 8 doubles) through the
// operations below, so that its scalar and vector forms are the same steps in the same order; the
// fixed-point orders of the 8u linear resize have a scalar form and a form over 32-bit lanes.
// The separable tap kernels take their two orders as a template parameter (Sums, LerpSums); the
// linear, antialiasing and area kernels call theirs by name.
//
// Float orders (w weights, s taps, K taps; every product, sum and difference rounded unless fused):
//   Lerp          fma(b - a, t, a): the difference rounded, then one fused multiply-add.
//   Blend         fma(1 - f, a, f b): both weights rounded, the second product rounded.
//   PairSums      (w0 s0 + w1 s1) + (w2 s2 + w3 s3), every product rounded (four taps).
//   CrossSums     fma(w0, s0, w3 s3) + fma(w1, s1, w2 s2) (four taps).
//   AdjacentSums  fma(w0, s0, w1 s1) + fma(w2, s2, w3 s3) (four taps).
//   SkewSums      fma(w2, s2, w1 s1) + fma(w3, s3, w0 s0) (four taps).
//   LeadSums      fma(w0, s0, (w2 s2 + w3 s3) + w1 s1), the other products rounded (four taps).
//   HalfFusedSums fma(w0, s0, w1 s1) + (w2 s2 + w3 s3) (four taps).
//   OddEvenSums   (w1 s1 + w3 s3) + (w0 s0 + w2 s2), every product rounded (four taps).
//   ProductChain  p = w0 s0, then p = fma(wk, sk, p) for k = 1 .. K - 1.
//   ZeroChain     h = 0, then h = fma(sk, wk, h) for k = 0 .. K - 1 (a zero product gives +0).
//   AddChain      a = 0, then a = a + wk sk for k = 0 .. K - 1, every product and sum rounded.
//   AreaSum       a = a + wk sk in tap order, the product rounded (a weight of 1 adds sk itself).
// Cubic weights from coefficients c[p][j] (power 3 - p, tap j) at t, t2 = t t, t3 = t t2:
//   Horner        fma(fma(fma(c0, t, c1), t, c2), t, c3).
//   Power         fma(c0, t3, fma(c1, t2, fma(c2, t, c3))).
//   PowerPairs    (c0 t3 + c1 t2) + (c2 t + c3), every product rounded.
// The Lagrange weights of the nodes -1, 0, 1, 2 at u, factored (m = fma(u, u, -1)):
//   LagrangeFactored  u fma(u, fma(-u, 1/6, 1/2), -1/3), m fma(u, 1/2, -1), fma(fma(-u, u, u),
//                     u 1/2, u), m (u 1/6).
// Fixed-point orders of the 8u linear resize (Q14 weights, 16384 = 1):
//   Q14Row        (p0 w0 + p1 w1 + 128) >> 8: 64 times the value, halves up.
//   Q14Col        (u (16384 - w) + l w + 2^19) >> 20, saturated to 0 .. 255.
//   Q14Edge       (v + 8192 + ((v >> 14) & 1)) >> 14 of a Q14 sum v >= 0: to nearest, halves up;
//                 with an odd integer part a fraction one unit below the half rounds up as well.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <type_traits>

#include "simd/first_operand.h"
#include "simd/rules.h"

namespace zot::sample::order {

// Without AVX-512 a 512-bit value has no register, and a call passes it through memory: the order
// steps and their operations are forced inline there, so that the hot geometry loops keep their
// taps in registers (the AVX-512 build inlines them as it is).
#ifdef ZOT_EMULATED_AVX512
#define ZOT_ORDER_INLINE inline __attribute__((always_inline))
#else
#define ZOT_ORDER_INLINE inline
#endif

// --- Operations on one value or on a register --------------------------------------------------

ZOT_ORDER_INLINE f32 mul(f32 a, f32 b) { return a * b; }
ZOT_ORDER_INLINE f64 mul(f64 a, f64 b) { return a * b; }
ZOT_ORDER_INLINE __m512 mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
ZOT_ORDER_INLINE __m512d mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
ZOT_ORDER_INLINE __m256 mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
ZOT_ORDER_INLINE f32 add(f32 a, f32 b) { return a + b; }
ZOT_ORDER_INLINE f64 add(f64 a, f64 b) { return a + b; }
ZOT_ORDER_INLINE __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
ZOT_ORDER_INLINE __m512d add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
ZOT_ORDER_INLINE __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
ZOT_ORDER_INLINE f32 sub(f32 a, f32 b) { return a - b; }
ZOT_ORDER_INLINE f64 sub(f64 a, f64 b) { return a - b; }
ZOT_ORDER_INLINE __m512 sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
ZOT_ORDER_INLINE __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
ZOT_ORDER_INLINE __m512d sub(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
ZOT_ORDER_INLINE __m256d sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
ZOT_ORDER_INLINE __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
ZOT_ORDER_INLINE f32 madd(f32 a, f32 b, f32 c) { return std::fma(a, b, c); }
ZOT_ORDER_INLINE f64 madd(f64 a, f64 b, f64 c) { return std::fma(a, b, c); }
ZOT_ORDER_INLINE __m512 madd(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
ZOT_ORDER_INLINE __m512d madd(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
ZOT_ORDER_INLINE __m256 madd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
ZOT_ORDER_INLINE __m256d madd(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
ZOT_ORDER_INLINE __m128 madd(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }
ZOT_ORDER_INLINE f32 neg(f32 a) { return -a; }
ZOT_ORDER_INLINE f64 neg(f64 a) { return -a; }
ZOT_ORDER_INLINE __m512 neg(__m512 a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }

// The value as the compiler cannot see it formed: the operations on it stay as they are written.
// Without it the compiler may turn a product by a negative constant into a difference, or a
// product into the negation of one with the opposite constant, which is exact only when rounding
// is symmetric about zero (to nearest, toward zero): upward and downward, -(a b) rounded is not
// (-a) b rounded. An empty statement: no instruction.
template <class V>
ZOT_ORDER_INLINE V kept(V v) {
    static_assert(std::is_same_v<V, f32> || std::is_same_v<V, f64> || std::is_same_v<V, __m512> || std::is_same_v<V, __m512d>);
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<V, __m512> || std::is_same_v<V, __m512d>) {
        // a 512-bit value by its two 256-bit halves
        using H = std::conditional_t<std::is_same_v<V, __m512>, __m256, __m256d>;
        H lo = zot_emu::half<H>(v, 0), hi = zot_emu::half<H>(v, 1);
        asm("" : "+x"(lo), "+x"(hi));
        return zot_emu::join<V>(lo, hi);
    } else
#endif
    {
        asm("" : "+v"(v));
        return v;
    }
}

template <class V>
ZOT_ORDER_INLINE V zero() {
    if constexpr (std::is_same_v<V, __m512>) return _mm512_setzero_ps();
    else if constexpr (std::is_same_v<V, __m512d>) return _mm512_setzero_pd();
    else return V(0);
}
template <class V>
ZOT_ORDER_INLINE V splat(f32 c) {
    if constexpr (std::is_same_v<V, __m512>) return _mm512_set1_ps(c);
    else return V(c);
}
template <class V>
ZOT_ORDER_INLINE V one() {
    if constexpr (std::is_same_v<V, __m512>) return _mm512_set1_ps(1.0f);
    else if constexpr (std::is_same_v<V, __m512d>) return _mm512_set1_pd(1.0);
    else return V(1);
}

// --- Two taps ----------------------------------------------------------------------------------

// a + t (b - a): the difference rounded, one fused multiply-add.
struct Lerp {
    template <class V>
    ZOT_ORDER_INLINE static V of(V a, V b, V t) { return madd(sub(b, a), t, a); }
};

// (1 - f) a + f b: fma(1 - f, a, f b).
struct Blend {
    template <class V>
    ZOT_ORDER_INLINE static V of(V a, V b, V f) { return madd(sub(one<V>(), f), a, mul(f, b)); }
};

// --- Four taps and chains ----------------------------------------------------------------------

struct PairSums {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return add(add(mul(w[0], s[0]), mul(w[1], s[1])), add(mul(w[2], s[2]), mul(w[3], s[3])));
    }
};

#ifdef ZOT_EMULATED_AVX512
// PairSums with the order of each sum's operands stated (the portable build's 512-bit and float
// forms): where two NaNs meet, a sum keeps its first operand's, so that the NaN kept is that of the
// first tap in the order given (by, over), whatever the code around it.
struct PairSumsFirst {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return add_first(add_first(mul(w[0], s[0]), mul(w[1], s[1])), add_first(mul(w[2], s[2]), mul(w[3], s[3])));
    }
};
#endif

struct CrossSums {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return add(madd(w[0], s[0], mul(w[3], s[3])), madd(w[1], s[1], mul(w[2], s[2])));
    }
};

struct AdjacentSums {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return add(madd(w[0], s[0], mul(w[1], s[1])), madd(w[2], s[2], mul(w[3], s[3])));
    }
};

struct SkewSums {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return add(madd(w[2], s[2], mul(w[1], s[1])), madd(w[3], s[3], mul(w[0], s[0])));
    }
};

struct LeadSums {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return madd(w[0], s[0], add(add(mul(w[2], s[2]), mul(w[3], s[3])), mul(w[1], s[1])));
    }
};

struct HalfFusedSums {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return add(madd(w[0], s[0], mul(w[1], s[1])), add(mul(w[2], s[2]), mul(w[3], s[3])));
    }
};

struct OddEvenSums {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int = 4) {
        return add(add(mul(w[1], s[1]), mul(w[3], s[3])), add(mul(w[0], s[0]), mul(w[2], s[2])));
    }
};

struct ProductChain {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int k) {
        V p = mul(w[0], s[0]);
        for (int i = 1; i < k; ++i) p = madd(w[i], s[i], p);
        return p;
    }
};

struct ZeroChain {
    template <class V>
    ZOT_ORDER_INLINE static V step(V h, V s, V w) { return madd(s, w, h); }
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int k) {
        V h = zero<V>();
        for (int i = 0; i < k; ++i) h = step(h, s[i], w[i]);
        return h;
    }
};

// From +0: a product of -0 alone gives +0 (-0 rounding downward).
struct AddChain {
    template <class V>
    ZOT_ORDER_INLINE static V sum(const V* w, const V* s, int k) {
        V a = zero<V>();
        for (int i = 0; i < k; ++i) a = add(a, mul(w[i], s[i]));
        return a;
    }
};

// One step of the area sum; the weight is tested on its scalar value (a weight of 1 adds the tap
// itself, which is also what the product would give). The portable build states the operands'
// order: the running sum first, the weight first in the product (where two NaNs meet, the sum
// keeps the earlier tap's).
// Stated = false leaves the order to the compiler: sums of integer sources, which hold no NaN.
struct AreaSum {
    template <bool Stated = true, class V>
    ZOT_ORDER_INLINE static V step(V a, V s, V w, bool unit) {
#ifdef ZOT_EMULATED_AVX512
        if constexpr (Stated && (std::is_same_v<V, f32> || std::is_same_v<V, __m512>))
            return add_first(a, unit ? s : mul_first(w, s));
        else
#endif
            return add(a, unit ? s : mul(w, s));
    }
};

// --- Taps in a given order ----------------------------------------------------------------------

// The four-tap order O over the terms a, b, c, d of the weights w and the taps tap(i): the order's
// term k is term a, b, c, d for k = 0, 1, 2, 3 (ProductChain: the product of a rounded, then b, c,
// d fused in turn). The taps are formed where they are used: a tap that is a computation (a lane
// extracted and converted) is made just before its order reads it, not ahead of every other sum.
template <class O, class V, class Tap>
__attribute__((always_inline)) inline V over(const V* w, Tap&& tap, int a, int b, int c, int d) {
    const V wo[4] = {w[a], w[b], w[c], w[d]}, so[4] = {tap(a), tap(b), tap(c), tap(d)};
    return O::sum(wo, so, 4);
}

// The same over taps in memory.
template <class O, class V>
__attribute__((always_inline)) inline V by(const V* w, const V* s, int a, int b, int c, int d) {
    return over<O>(w, [s](int i) { return s[i]; }, a, b, c, d);
}

// --- The sums policies of the separable tap kernels --------------------------------------------

// K taps per axis; the row pass sums with Row, the column pass with Col, over the K weights and
// taps of a row element (the filtered rows of a column element).
template <int Taps, class Row, class Col>
struct Sums {
    static constexpr int K = Taps;
    template <class V>
    ZOT_ORDER_INLINE static V row(const V* w, const V* s) { return Row::sum(w, s, K); }
    template <class V>
    ZOT_ORDER_INLINE static V col(const V* r, const V* b) { return Col::sum(r, b, K); }
};

// Two taps, one weight a position (the second tap's): Lerp along the row and down.
struct LerpSums {
    static constexpr int K = 2;
    template <class V>
    ZOT_ORDER_INLINE static V row(const V* w, const V* s) { return Lerp::of(s[0], s[1], w[0]); }
    template <class V>
    ZOT_ORDER_INLINE static V col(const V* r, const V* b) { return Lerp::of(b[0], b[1], r[0]); }
};

// --- Cubic weights -----------------------------------------------------------------------------

// The four weights w[j] of the cubic with coefficients c[p][j] (power 3 - p, tap j) at t, over a
// single-precision table. PowerPairs keeps every coefficient, so that the compiler keeps every
// product with its own sign (a product by -1/6 and one by 1/6 stay two products, not a product
// and its negation, which differ rounding upward or downward).
struct Horner {
    template <class V>
    ZOT_ORDER_INLINE static void weights(const f32 (&c)[4][4], V t, V* w) {
        for (int j = 0; j < 4; ++j)
            w[j] = madd(madd(madd(splat<V>(c[0][j]), t, splat<V>(c[1][j])), t, splat<V>(c[2][j])), t,
                        splat<V>(c[3][j]));
    }
};

struct Power {
    template <class V>
    ZOT_ORDER_INLINE static void weights(const f32 (&c)[4][4], V t, V* w) {
        const V t2 = mul(t, t), t3 = mul(t, t2);
        for (int j = 0; j < 4; ++j)
            w[j] = madd(splat<V>(c[0][j]), t3, madd(splat<V>(c[1][j]), t2, madd(splat<V>(c[2][j]), t, splat<V>(c[3][j]))));
    }
};

struct PowerPairs {
    template <class V>
    ZOT_ORDER_INLINE static void weights(const f32 (&c)[4][4], V t, V* w) {
        const V t2 = mul(t, t), t3 = mul(t, t2);
        for (int j = 0; j < 4; ++j)
            w[j] = add(add(mul(kept(splat<V>(c[0][j])), t3), mul(kept(splat<V>(c[1][j])), t2)),
                       add(mul(kept(splat<V>(c[2][j])), t), splat<V>(c[3][j])));
    }
};

// The quotients 1/6 and 1/3 are rounded to nearest when compiled, in the precision of V.
struct LagrangeFactored {
    template <class V>
    ZOT_ORDER_INLINE static void weights(V u, V* w) {
        constexpr bool d = std::is_same_v<V, f64>;
        constexpr f32 s6f = f32(1.0 / 6), s3f = f32(1.0 / 3);
        constexpr f64 s6d = 1.0 / 6, s3d = 1.0 / 3;
        const auto c = [](f32 vf, f64 vd) {
            if constexpr (d) return vd;
            else return splat<V>(vf);
        };
        const V h = c(0.5f, 0.5), s6 = c(s6f, s6d), ms3 = c(-s3f, -s3d), mone = c(-1.0f, -1.0);
        const V um = madd(u, u, mone), nu = neg(u);
        w[0] = mul(u, madd(u, madd(nu, s6, h), ms3));
        w[1] = mul(um, madd(u, h, mone));
        w[2] = madd(madd(nu, u, u), mul(u, h), u);
        w[3] = mul(um, mul(u, s6));
    }
};

// --- Fixed point (8u linear) -------------------------------------------------------------------

struct Q14Row {
    ZOT_ORDER_INLINE static s32 of(s32 p0, s32 p1, s32 w0, s32 w1) { return (p0 * w0 + p1 * w1 + 128) >> 8; }
    // Lanes holding the taps p0 | p1 << 16 and the weights w0 | w1 << 16 as 16-bit pairs.
    ZOT_ORDER_INLINE static __m512i lanes(__m512i taps, __m512i weights) {
        const __m512i r = _mm512_madd_epi16(taps, weights);
        return _mm512_srai_epi32(_mm512_add_epi32(r, _mm512_set1_epi32(128)), 8);
    }
};

struct Q14Col {
    ZOT_ORDER_INLINE static s32 of(s32 u, s32 l, s32 w) {
        const s32 v = (u * (16384 - w) + l * w + (1 << 19)) >> 20;
        return v < 0 ? 0 : v > 255 ? 255 : v;
    }
    // Lanes holding u | l << 16 as 16-bit pairs; the weight pair (16384 - w) | w << 16.
    ZOT_ORDER_INLINE static __m512i lanes(__m512i ul, s32 w) {
        const __m512i pair = _mm512_set1_epi32(s32((u32(u16(w)) << 16) | u16(16384 - w)));
        const __m512i r =
            _mm512_srai_epi32(_mm512_add_epi32(_mm512_madd_epi16(ul, pair), _mm512_set1_epi32(0x80000)), 20);
        return _mm512_min_epi32(_mm512_max_epi32(r, _mm512_setzero_si512()), _mm512_set1_epi32(255));
    }
};

struct Q14Edge {
    ZOT_ORDER_INLINE static u8 of(s32 v) { return u8((u32(v) + 8192 + ((u32(v) >> 14) & 1)) >> 14); }
};

}  // namespace zot::sample::order

#undef ZOT_ORDER_INLINE
