// The butterflies of the radix-4 FFT kernels, on vectors of 4, 8 or 16 floats: complex values
// held as a vector of real parts and a vector of imaginary parts, the twiddle product, the 4- and
// 8-point transforms. The one-dimensional kernels run them on eight positions of one sequence,
// the batched column kernels on one position of eight or sixteen sequences; the same operations
// in the same order either way.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

namespace zot::fft::bfly {

// The factor of the products by exp(-+i pi/4) and exp(-+3i pi/4): 0x3F3504F4, one unit in the
// last place above the float nearest to sqrt(1/2).
inline float cos18() {
    const std::uint32_t bits = 0x3F3504F4u;
    float f;
    __builtin_memcpy(&f, &bits, 4);
    return f;
}

// Complex values in two vectors of real and imaginary parts, for 128-, 256- and 512-bit vectors.
template <class V>
struct Cx {
    V r, i;
};

// Eight interleaved complex values at p parted by in-lane shuffles alone, lane l holding value
// c(l), c = 0 1 4 5 2 3 6 7 (the order in which the unpacks of join8 put them back); for loops
// whose every lane runs the same steps and whose loads and stores agree.
inline Cx<__m256> part8(const float* p) {
    const __m256 a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
    return {_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xDD)};
}
inline void join8(float* p, Cx<__m256> v) {
    _mm256_storeu_ps(p, _mm256_unpacklo_ps(v.r, v.i));
    _mm256_storeu_ps(p + 8, _mm256_unpackhi_ps(v.r, v.i));
}

inline __m128 vadd(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128 vsub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m128 vmul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128 vfmadd(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }
inline __m128 vfmsub(__m128 a, __m128 b, __m128 c) { return _mm_fmsub_ps(a, b, c); }
inline __m128 vset(float x, __m128) { return _mm_set1_ps(x); }
inline __m256 vadd(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256 vsub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m256 vmul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256 vfmadd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m256 vfmsub(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
inline __m256 vset(float x, __m256) { return _mm256_set1_ps(x); }
inline __m512 vadd(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512 vsub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m512 vmul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512 vfmadd(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
inline __m512 vfmsub(__m512 a, __m512 b, __m512 c) { return _mm512_fmsub_ps(a, b, c); }
inline __m512 vset(float x, __m512) { return _mm512_set1_ps(x); }

// The sums of the transforms below, Sum::lead(a, b) for the leading ones (dft4's a0 + a2, dft8's
// a0 + a4) and Sum::add(a, b) for the others: AnySum's leave the order of the operands to the
// compiler; a kernel whose sums must keep a chosen operand's NaN where two meet passes a Sum
// that states it (stated_sums.h).
struct AnySum {
    template <class V>
    static V add(V a, V b) { return vadd(a, b); }
    template <class V>
    static V lead(V a, V b) { return vadd(a, b); }
};

template <class Sum = AnySum, class V>
inline Cx<V> add(Cx<V> a, Cx<V> b) { return {Sum::add(a.r, b.r), Sum::add(a.i, b.i)}; }
template <class Sum = AnySum, class V>
inline Cx<V> lead(Cx<V> a, Cx<V> b) { return {Sum::lead(a.r, b.r), Sum::lead(a.i, b.i)}; }
template <class V>
inline Cx<V> sub(Cx<V> a, Cx<V> b) { return {vsub(a.r, b.r), vsub(a.i, b.i)}; }

// The twiddle product with the table pair (c, s) = exp(-2 pi i m j / S); the inverse uses its
// conjugate.
template <bool Inv, class V>
inline Cx<V> twiddle(Cx<V> a, V c, V s) {
    if (!Inv) return {vfmsub(c, a.r, vmul(s, a.i)), vfmadd(c, a.i, vmul(s, a.r))};
    return {vfmadd(c, a.r, vmul(s, a.i)), vfmsub(c, a.i, vmul(s, a.r))};
}

// The 4-point transform of a0 .. a3 (a_t from offset t): a0 + a1 + a2 + a3, (a0 - a2) -+ i (a1 -
// a3), (a0 + a2) - (a1 + a3), (a0 - a2) +- i (a1 - a3); dft4Halves from s0 = a0 + a2 and d0 =
// a0 - a2 as the caller forms them. (dft4 keeps its own lines: formed through dft4Halves, the
// kernels that inline it compile to other code.)
template <bool Inv, class Sum = AnySum, class V>
inline void dft4Halves(Cx<V> s0, Cx<V> d0, Cx<V> a1, Cx<V> a3, Cx<V>* y) {
    const Cx<V> s1 = add<Sum>(a1, a3), d1 = sub(a1, a3);
    y[0] = add<Sum>(s0, s1);
    y[2] = sub(s0, s1);
    const Cx<V> minusI = {Sum::add(d0.r, d1.i), vsub(d0.i, d1.r)};  // d0 - i d1
    const Cx<V> plusI = {vsub(d0.r, d1.i), Sum::add(d0.i, d1.r)};   // d0 + i d1
    y[1] = Inv ? plusI : minusI;
    y[3] = Inv ? minusI : plusI;
}
template <bool Inv, class Sum = AnySum, class V>
inline void dft4(Cx<V> a0, Cx<V> a1, Cx<V> a2, Cx<V> a3, Cx<V>* y) {
    const Cx<V> s0 = lead<Sum>(a0, a2), d0 = sub(a0, a2), s1 = add<Sum>(a1, a3), d1 = sub(a1, a3);
    y[0] = add<Sum>(s0, s1);
    y[2] = sub(s0, s1);
    const Cx<V> minusI = {Sum::add(d0.r, d1.i), vsub(d0.i, d1.r)};  // d0 - i d1
    const Cx<V> plusI = {vsub(d0.r, d1.i), Sum::add(d0.i, d1.r)};   // d0 + i d1
    y[1] = Inv ? plusI : minusI;
    y[3] = Inv ? minusI : plusI;
}

// The 8-point transform of a0 .. a7 as three radix-2 levels. The odd half's a2 is b2 = -+i v2;
// with a Sum other than AnySum, whose instructions the compiler keeps, its s0 and d0 are written
// as v0 -+ i v2 and v0 +- i v2, v2's parts added to or taken from v0's, which is what the compiler
// makes of b2's sums (b2's negated part formed on its own would change the sign of a NaN).
template <bool Inv, class Sum = AnySum, class V>
inline void dft8(const Cx<V>* a, Cx<V>* y) {
    const V c = vset(cos18(), V{}), sn = vset(-cos18(), V{});
    Cx<V> u[4], v[4];
    for (int t = 0; t < 4; ++t) {
        u[t] = add<Sum>(a[t], a[t + 4]);
        v[t] = sub(a[t], a[t + 4]);
    }
    constexpr bool kStated = !std::is_same_v<Sum, AnySum>;
    if constexpr (kStated) u[0] = lead<Sum>(a[0], a[4]);
    const V p1 = Sum::add(v[1].r, v[1].i), m1 = vsub(v[1].r, v[1].i);
    const V p3 = Sum::add(v[3].r, v[3].i), m3 = vsub(v[3].r, v[3].i);
    Cx<V> b1, b2, b3;
    if (!Inv) {
        b1 = {vmul(p1, c), vmul(m1, sn)};                 // exp(-i pi/4)
        b2 = {v[2].i, vsub(vset(-0.0f, V{}), v[2].r)};    // -i
        b3 = {vmul(vsub(v[3].i, v[3].r), c), vmul(p3, sn)};  // exp(-3i pi/4)
    } else {
        b1 = {vmul(m1, c), vmul(p1, c)};
        b2 = {vsub(vset(-0.0f, V{}), v[2].i), v[2].r};
        b3 = {vmul(p3, sn), vmul(m3, c)};
    }
    Cx<V> e[4], o[4];
    if constexpr (kStated) {
        dft4Halves<Inv, Sum>(add<Sum>(u[0], u[2]), sub(u[0], u[2]), u[1], u[3], e);
        const Cx<V> minusI = {Sum::add(v[0].r, v[2].i), vsub(v[0].i, v[2].r)};  // v0 - i v2
        const Cx<V> plusI = {vsub(v[0].r, v[2].i), Sum::add(v[0].i, v[2].r)};   // v0 + i v2
        dft4Halves<Inv, Sum>(Inv ? plusI : minusI, Inv ? minusI : plusI, b1, b3, o);
    } else {
        dft4<Inv>(u[0], u[1], u[2], u[3], e);
        dft4<Inv>(v[0], b1, b2, b3, o);
    }
    for (int k = 0; k < 4; ++k) {
        y[2 * k] = e[k];
        y[2 * k + 1] = o[k];
    }
}

}  // namespace zot::fft::bfly
