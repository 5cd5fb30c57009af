// Butterflies of the DFT of any length: one column of a radix-p transform in place on p values.
//
// Every column follows one scalar formula (the vector grouping of columns changes no result):
//   - radix 2, 4, 8 and 16 by sums, differences and exact products with -i or +i; radix 8 and 16
//     multiply their inner results by eighth and sixteenth roots (the twiddle product below);
//   - radix 6 as a 3 x 2 split without inner twiddles;
//   - odd radices 3, 5, 7, 11 and 13 by symmetric pairs a_k = u_k + u_(p-k), d_k = u_k - u_(p-k):
//     Y_0 = u_0 + (((a_1 + a_2) + a_3) + ..), R_m = u_0 + sum cos(2 pi mk/p) a_k by fused
//     multiply-adds from k = h down to 1, S_m = sum sin(2 pi mk/p) d_k with the k = 2 product
//     rounded first and k = 1, 3, 4, .. fused after it; T_m = -i S_m; Y_m = R_m + T_m and
//     Y_(p-m) = R_m - T_m forward (signs exchanged inverse). For p = 3 the sine product is fused
//     into the two outputs.
//   - any other odd length by the direct table (pairs (cos, -sin)(2 pi k/n) and index words
//     2(k mod n)): U_0 = u_0 + a_1 + .. + a_h left to right; C_m and S_m in two accumulators (odd
//     k from u_0 and zero, even k from zero) added after the last full pair, an odd last term
//     fused into the total (one running sum from k = 1 up in the stages whose rows are a
//     multiple of 4 long); U_m = C_m + i S_m, U_(n-m) = C_m - i S_m forward.
// Twiddle product (forward): Re = Re u Re w - (Im u Im w), Im = Im u Re w + (Re u Im w), the
// bracketed product rounded first and the rest fused; the inverse multiplies by the conjugate.
// Constants are single-precision roundings of cos and sin evaluated in double.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/fpcontrol.h"
#include "transform/dft/dft.h"
#include "transform/fft/butterfly.h"
#include "simd/first_operand.h"

namespace zot::dft::bf {

// Lane arithmetic: one float, or sixteen (eight) columns in a 512-bit (256-bit) vector, with the
// same operations.
inline float vadd(float a, float b) { return a + b; }
inline float vsub(float a, float b) { return a - b; }
inline float vmul(float a, float b) { return a * b; }
inline float vfma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
// The vector forms are the FFT's lane vocabulary.
using fft::bfly::vadd;
using fft::bfly::vsub;
using fft::bfly::vmul;
template <class V> inline V vfma(V a, V b, V c) { return fft::bfly::vfmadd(a, b, c); }
template <class V> inline V splat(float x) { return fft::bfly::vset(x, V{}); }
template <> inline float splat<float>(float x) { return x; }
inline float vneg(float a) { return -a; }
inline __m512 vneg(__m512 a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }
inline __m256 vneg(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
inline float fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }

// Complex values: Complex32fc for one column, CV for sixteen (real parts, imaginary parts),
// CV8 for eight.
struct CV {
    __m512 re, im;
};
struct CV8 {
    __m256 re, im;
};
template <class T> using lane_t = decltype(T::re);

template <bool Inv, class T>
inline T twiddle(T u, T w) {
    if (!Inv) return {vfma(u.re, w.re, vneg(vmul(u.im, w.im))), vfma(u.im, w.re, vmul(u.re, w.im))};
    return {vfma(u.re, w.re, vmul(u.im, w.im)), vfma(u.im, w.re, vneg(vmul(u.re, w.im)))};
}

// twiddle on one column with each rounded product kept as written: the compiler takes -(x * -s),
// x times a root's negated sine, as x * s where it sees both negations (the same rounding to
// nearest or toward zero, not toward either infinity); the barrier on the subtracted product
// keeps it rounded as written, its negation still fused into the sum (which keeps a NaN's sign),
// and the one on the other part's cosine keeps the two parts apart, each fused on its own.
template <bool Inv>
inline Complex32fc twiddle_written(Complex32fc u, Complex32fc w) {
    if (!Inv)
        return {vfma(u.re, w.re, vneg(__builtin_assoc_barrier(vmul(u.im, w.im)))),
                vfma(u.im, __builtin_assoc_barrier(w.re), vmul(u.re, w.im))};
    return {vfma(u.re, __builtin_assoc_barrier(w.re), vmul(u.im, w.im)),
            vfma(u.im, w.re, vneg(__builtin_assoc_barrier(vmul(u.re, w.im))))};
}

template <class T> inline T add(T a, T b) { return {vadd(a.re, b.re), vadd(a.im, b.im)}; }
template <class T> inline T sub(T a, T b) { return {vsub(a.re, b.re), vsub(a.im, b.im)}; }
// Whether a_k = x_k + x_(n-k) of the complex direct method takes x_k first (else x_(n-k)), where
// two NaNs meet: its pairs taken eight a step, then four, then two, then one, the steps of
// eight and four from x_(n-k), that of two from x_k, the last pair from x_k unless a step of two
// came before it (the order of the loop as the AVX-512 build's compiler grouped it).
inline bool pair_from_k(int h, int k) {
    const int eights = h / 8 * 8, fours = h % 8 >= 4 ? 4 : 0, twos = (h - eights - fours) >= 2 ? 2 : 0;
    if (k <= eights + fours) return false;
    if (k <= eights + fours + twos) return true;
    return twos == 0;
}
// u + a_0 + a_1 + .. + a_(h-1) left to right, the running sum the first source of every addition:
// each step adds one value's two floats, the other lanes of the register zero. (A loop of add
// on the values lets the compiler add whole registers whose other lanes hold other values, and
// their sums may raise an overflow or invalid flag that no sum of the values raises.)
inline C32 running_sum(C32 u, const C32* a, int h) {
    auto pair = [](const C32* v) { return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(v))); };
    __m128 s = pair(&u);
    for (int k = 0; k < h; ++k) s = add_first(s, pair(a + k));
    C32 r;
    _mm_storel_pi(reinterpret_cast<__m64*>(&r), s);
    return r;
}
// -i*d forward, +i*d inverse
template <bool Inv, class T>
inline T rot(T d) { return Inv ? T{vneg(d.im), d.re} : T{d.im, vneg(d.re)}; }
template <class T> inline T cfma(float c, T a, T acc) {
    auto cv = splat<lane_t<T>>(c);
    return {vfma(cv, a.re, acc.re), vfma(cv, a.im, acc.im)};
}
template <class T> inline T cmul(float c, T a) {
    auto cv = splat<lane_t<T>>(c);
    return {vmul(cv, a.re), vmul(cv, a.im)};
}
template <class T> inline T csplat(float re, float im) { return {splat<lane_t<T>>(re), splat<lane_t<T>>(im)}; }

// cos and sin of 2 pi j / p for j = 0 .. p-1, rounded to float: the constants of radix p, made
// when the library is compiled.
struct Roots {
    float c[16];
    float s[16];
};
template <int P>
inline const Roots& roots() {
    ZOT_STATIC_TABLE(const Roots r, [] {
        Roots t{};
        // the quarter turns exact; the lower half evaluated, the upper half its mirror
        for (int j = 0; 2 * j <= P; ++j) {
            double a = 6.283185307179586 * j / P;
            t.c[j] = static_cast<float>(std::cos(a));
            t.s[j] = static_cast<float>(std::sin(a));
            if (4 * j == P) t.c[j] = 0.f, t.s[j] = 1.f;
            if (2 * j == P) t.c[j] = -1.f, t.s[j] = 0.f;
        }
        for (int j = P / 2 + 1; j < P; ++j) t.c[j] = t.c[P - j], t.s[j] = -t.s[P - j];
        return t;
    });
    return r;
}

template <bool Inv, class T>
inline void radix2(T* u) {
    T a = u[0], b = u[1];
    u[0] = add(a, b);
    u[1] = sub(a, b);
}

template <bool Inv, class T>
inline void radix4(T* y, T u0, T u1, T u2, T u3) {
    T a = add(u0, u2), b = sub(u0, u2), c = add(u1, u3), d = sub(u1, u3);
    T r = rot<Inv>(d);
    y[0] = add(a, c);
    y[2] = sub(a, c);
    y[1] = add(b, r);
    y[3] = sub(b, r);
}

template <bool Inv, class T>
inline void radix4(T* u) { radix4<Inv>(u, u[0], u[1], u[2], u[3]); }

template <bool Inv, class T>
inline void radix8(T* u) {
    const Roots& w = roots<8>();
    T e[4], z[4];
    radix4<Inv>(e, u[0], u[2], u[4], u[6]);
    radix4<Inv>(z, u[1], u[3], u[5], u[7]);
    for (int k = 0; k < 4; ++k) {
        T v = twiddle<Inv>(z[k], csplat<T>(w.c[k], -w.s[k]));
        u[k] = add(e[k], v);
        u[k + 4] = sub(e[k], v);
    }
}

template <bool Inv, class T>
inline void radix16(T* u) {
    const Roots& w = roots<16>();
    T z[4][4];
    for (int r = 0; r < 4; ++r) radix4<Inv>(z[r], u[r], u[r + 4], u[r + 8], u[r + 12]);
    for (int t = 0; t < 4; ++t) {
        T a[4];
        a[0] = z[0][t];
        for (int r = 1; r < 4; ++r) {
            int j = r * t;
            a[r] = twiddle<Inv>(z[r][t], csplat<T>(w.c[j], -w.s[j]));
        }
        T y[4];
        radix4<Inv>(y, a[0], a[1], a[2], a[3]);
        u[t] = y[0];
        u[t + 4] = y[1];
        u[t + 8] = y[2];
        u[t + 12] = y[3];
    }
}

// Odd prime radix by the symmetric-pair scheme with the constants of radix P.
template <bool Inv, int P, class T>
inline void odd(T* u) {
    constexpr int h = (P - 1) / 2;
    const Roots& w = roots<P>();
    T a[h + 1], d[h + 1];
    const T u0 = u[0];
    for (int k = 1; k <= h; ++k) {
        a[k] = add(u[k], u[P - k]);
        d[k] = sub(u[k], u[P - k]);
    }
    T sum = a[1];
    for (int k = 2; k <= h; ++k) sum = add(sum, a[k]);
    u[0] = add(u0, sum);
    for (int m = 1; m <= h; ++m) {
        T r = u0;
        for (int k = h; k >= 1; --k) r = cfma(w.c[(m * k) % P], a[k], r);
        if (h == 1) {
            const auto s = splat<lane_t<T>>(w.s[m]), ns = splat<lane_t<T>>(-w.s[m]);   // sin(2 pi / 3)
            // forward Y_1 = R + T, T = -i s d: (R.re + s d.im, R.im - s d.re)
            T plus{vfma(s, d[1].im, r.re), vfma(ns, d[1].re, r.im)};
            T minus{vfma(ns, d[1].im, r.re), vfma(s, d[1].re, r.im)};
            u[m] = Inv ? minus : plus;
            u[P - m] = Inv ? plus : minus;
            continue;
        }
        auto sn = [&](int k) { return w.s[(m * k) % P]; };   // sin(2 pi mk/p), signed
        T s = cmul(sn(2), d[2]);
        s = cfma(sn(1), d[1], s);
        for (int k = 3; k <= h; ++k) s = cfma(sn(k), d[k], s);
        T t{s.im, vneg(s.re)};   // -i S
        u[m] = Inv ? sub(r, t) : add(r, t);
        u[P - m] = Inv ? add(r, t) : sub(r, t);
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's twiddle product and radix-5 column on eight native lanes with the first
// source of each sum stated, the same operations as twiddle and odd<Inv, 5> (whose sources are
// the compiler's choice): a_k = u_k + u_(5-k), the total (a_1 + a_2) + u_0, R_m and the outputs
// R_m +- T_m with R_m first. Where two NaNs meet (a fused multiply-add keeps a multiplicand's
// before its addend's), every output keeps the NaN of the first of rows 1, 4, 2, 3, 0 that
// holds one.
template <bool Inv>
inline __attribute__((always_inline)) CV8 twiddle_stated(CV8 u, CV8 w) {
    const __m256 pr = _mm256_mul_ps(u.im, w.im), pi = _mm256_mul_ps(u.re, w.im);
    return {fmadd231_first(Inv ? pr : vneg(pr), u.re, w.re), fmadd231_first(Inv ? vneg(pi) : pi, u.im, w.re)};
}
// (Stage: the stage loops' order, see stage_radix_stated)
template <bool Inv, bool Stage = false>
inline __attribute__((always_inline)) void radix5_stated(CV8* u) {
    const Roots& w = roots<5>();
    const __m256 c1 = _mm256_set1_ps(w.c[1]), c2 = _mm256_set1_ps(w.c[2]);
    const __m256 s1 = _mm256_set1_ps(w.s[1]), s2 = _mm256_set1_ps(w.s[2]), s4 = _mm256_set1_ps(w.s[4]);
    CV8 y[5];
    auto part = [&](__m256 CV8::*q) __attribute__((always_inline)) {
        const __m256 u0 = u[0].*q;
        const __m256 a1 = add_first(u[1].*q, u[4].*q), a2 = add_first(u[2].*q, u[3].*q);
        y[0].*q = add_first(Stage && q == &CV8::re ? add_first(a2, a1) : add_first(a1, a2), u0);
        // R_1 with cos(2 pi/5), cos(4 pi/5); R_2 with cos(4 pi/5), cos(8 pi/5) = cos(2 pi/5)
        y[1].*q = fmadd231_first(Stage ? fmadd231_first(u0, a2, c2) : fmadd132_first(a2, u0, c2), a1, c1);
        y[2].*q = fmadd231_first(fmadd132_first(a2, u0, c1), a1, c2);
    };
    part(&CV8::re);
    part(&CV8::im);
    const CV8 d1 = sub(u[1], u[4]), d2 = sub(u[2], u[3]);
    // S_1 = sin(4 pi/5) d_2 + sin(2 pi/5) d_1; S_2 = sin(8 pi/5) d_2 + sin(4 pi/5) d_1
    const CV8 sa{fmadd231_first(_mm256_mul_ps(d2.re, s2), d1.re, s1), fmadd231_first(_mm256_mul_ps(d2.im, s2), d1.im, s1)};
    const CV8 sb{fmadd132_first(d1.re, _mm256_mul_ps(d2.re, s4), s2), fmadd132_first(d1.im, _mm256_mul_ps(d2.im, s4), s2)};
    auto plus = [](CV8 a, CV8 b) __attribute__((always_inline)) { return CV8{add_first(a.re, b.re), add_first(a.im, b.im)}; };
    for (int k = 1; k <= 2; ++k) {
        const CV8 s = k == 1 ? sa : sb, r = y[k];
        const CV8 t{s.im, vneg(s.re)};   // -i S
        y[k] = Inv ? sub(r, t) : plus(r, t);
        y[5 - k] = Inv ? plus(r, t) : sub(r, t);
    }
    for (int r = 0; r < 5; ++r) u[r] = y[r];
}

// Radix 3 on eight native lanes with every source stated: a = u_1 + u_2, R = a c + u_0 (a
// first), the outputs R + i s d with the sine product's constant first, R - i s d with R first
// (the forward's real part: d first); the total Y_0 = u_0 + a, or a + u_0 in the real parts
// for bit 0 of `TotalAFirst`, in the imaginary ones for bit 1.
template <bool Inv, unsigned TotalAFirst>
inline __attribute__((always_inline)) void radix3_stated(CV8* u) {
    const Roots& k = roots<3>();
    const __m256 c = _mm256_set1_ps(k.c[1]), s = _mm256_set1_ps(k.s[1]), ns = _mm256_set1_ps(-k.s[1]);
    const CV8 a{add_first(u[1].re, u[2].re), add_first(u[1].im, u[2].im)}, d = sub(u[1], u[2]);
    const CV8 r{fmadd132_first(a.re, u[0].re, c), fmadd132_first(a.im, u[0].im, c)};
    u[0] = CV8{(TotalAFirst & 1) ? add_first(a.re, u[0].re) : add_first(u[0].re, a.re),
               (TotalAFirst & 2) ? add_first(a.im, u[0].im) : add_first(u[0].im, a.im)};
    const CV8 plus{fmadd132_first(s, r.re, d.im), fmadd132_first(ns, r.im, d.re)};
    const CV8 minus{fmadd231_first(r.re, ns, d.im), Inv ? fmadd231_first(r.im, s, d.re) : fmadd132_first(d.re, r.im, s)};
    u[1] = Inv ? minus : plus;
    u[2] = Inv ? plus : minus;
}

// The portable build's stage columns of radix 3 and 5 on eight native lanes: rows 1 .. F-1 times
// their twiddles (stage_twiddle_stated, row r of the column u by w), then the column of the
// twiddled rows u (stage_radix_stated), the same operations as twiddle and odd<Inv, F> with
// every source stated as the stage loops' compiled forms have always taken them, so that the
// NaN kept where two meet stays whatever the loop reads and writes around it (radix 3 and the
// inverse read from those forms too, for loops that take them up):
//   - twiddle: Re = u.re w.re + (-+ u.im w.im), the bracket the addend; Im = u.im w.re
//     + (+- u.re w.im), u.im first (the inverse radix 3's row 2: w.re first);
//   - radix 3: a = u_1 + u_2, Y_0 = u_0 + a, R = a c + u_0, the output R + i s d with the sine
//     product's constant first, R - i s d with R first (the forward's real part: d first);
//   - radix 5: a_1 = u_1 + u_4, a_2 = u_2 + u_3, the total (a_2 + a_1) + u_0 for the real parts
//     and (a_1 + a_2) + u_0 for the imaginary ones; R_1 from u_0, R_2 from a_2; S_1 from the
//     k = 2 product, S_2 from d_1; the outputs R_m + T_m and R_m - T_m with R_m first.
template <bool Inv, int F>
inline __attribute__((always_inline)) void stage_twiddle_stated(CV8& u, CV8 w, int r) {
    const __m256 pr = _mm256_mul_ps(u.im, w.im), pi = _mm256_mul_ps(u.re, w.im);
    const __m256 re = fmadd231_first(Inv ? pr : vneg(pr), u.re, w.re), p = Inv ? vneg(pi) : pi;
    u.im = Inv && F == 3 && r == 2 ? fmadd132_first(w.re, p, u.im) : fmadd132_first(u.im, p, w.re);
    u.re = re;
}
template <bool Inv, int F>
inline __attribute__((always_inline)) void stage_radix_stated(CV8* u) {
    static_assert(F == 3 || F == 5, "radix 3 or 5");
    if constexpr (F == 3) {
        radix3_stated<Inv, 0>(u);
    } else {
        radix5_stated<Inv, true>(u);
    }
}
#endif

// Radix 6 as 3 x 2 without inner twiddles: A of (u0, u2, u4), B of (u3, u5, u1).
template <bool Inv, class T>
inline void radix6(T* u) {
    T a[3] = {u[0], u[2], u[4]}, b[3] = {u[3], u[5], u[1]};
    odd<Inv, 3>(a);
    odd<Inv, 3>(b);
    u[0] = add(a[0], b[0]);
    u[1] = sub(a[1], b[1]);
    u[2] = add(a[2], b[2]);
    u[3] = sub(a[0], b[0]);
    u[4] = add(a[1], b[1]);
    u[5] = sub(a[2], b[2]);
}

// The index words of a direct table of length n follow its n (cos, -sin) pairs.
inline const std::int32_t* direct_index(const float* table, int n) {
    return reinterpret_cast<const std::int32_t*>(table + 2 * n);
}

// The sums of generic whose two sources may both be NaN: a_k = x_k + x_(n-k), the total
// u_0 + a_k, the two accumulators' c_1 + c_2 (and s_1 + s_2), and C + i S (plus_single: that of
// the running sum). The compiler orders their sources (AnySums); the portable build states them
// (Sums) where the same column is compiled in more than one unit or must take another build's
// order:
//   - ColumnSums, its batched columns: as the AVX-512 build's generic has them on sixteen and
//     eight lanes, both directions: a_k and the total from their first term, the accumulators'
//     sums from the second (c_2 + c_1, s_2 + s_1), C + i S from i S in the real part and from C
//     in the imaginary one;
//   - EightLaneSums, the eight-lane column of its stage loops and sub-problems (column<Inv, CV8>,
//     compiled in methods.cpp and stage_whole.cpp): as methods.cpp has always compiled it, the
//     same but C + i S from C in both parts, except the inverse's running sum, whose real part
//     takes i S first.
#ifdef ZOT_EMULATED_AVX512
struct AnySums {
    template <class T> static T pair(T a, T b) { return add(a, b); }
    template <class T> static T total(T u, T a) { return add(u, a); }
    template <class T> static T accs(T c1, T c2) { return add(c1, c2); }
    template <class T> static T plus(T c, T is) { return add(c, is); }
    template <class T> static T plus_single(T c, T is) { return add(c, is); }
};
struct ColumnSums {
    template <class T> static T pair(T a, T b) { return {add_first(a.re, b.re), add_first(a.im, b.im)}; }
    template <class T> static T total(T u, T a) { return pair(u, a); }
    template <class T> static T accs(T c1, T c2) { return pair(c2, c1); }
    template <class T> static T plus(T c, T is) { return {add_first(is.re, c.re), add_first(c.im, is.im)}; }
    // (plus written out again: called through plus, the batched columns compiled otherwise)
    template <class T> static T plus_single(T c, T is) { return {add_first(is.re, c.re), add_first(c.im, is.im)}; }
};
template <bool Inv>
struct EightLaneSums : ColumnSums {
    template <class T> static T plus(T c, T is) { return pair(c, is); }
    template <class T> static T plus_single(T c, T is) { return Inv ? ColumnSums::plus(c, is) : pair(c, is); }
};
// (AnySums as the plain sum itself, which keeps the unstated columns compiled as they were)
#define ZOT_DFT_SUM(which, a, b) (!std::is_same_v<Sums, AnySums> ? Sums::which(a, b) : add(a, b))
#else
#define ZOT_DFT_SUM(which, a, b) add(a, b)
#endif

// Any odd length n >= 3 by the direct table, in place on x; also the complex direct method.
// `single`: one running sum per quantity in the order k = 1 .. h (the columns of rows whose
// length is a multiple of 4) instead of the two accumulators.
#ifdef ZOT_EMULATED_AVX512
template <bool Inv, class T, class Sums = AnySums>
#else
template <bool Inv, class T>
#endif
inline void generic(int n, const float* table, T* x, T* pairs, bool single = false) {
    const int h = (n - 1) / 2;
    const std::int32_t* idx = direct_index(table, n);
    T* a = pairs;   // a_1 .. a_h at a[0 .. h-1]
    T* d = pairs + h;
    const T x0 = x[0];
    T u0 = x0;
    for (int k = 1; k <= h; ++k) {
        a[k - 1] = ZOT_DFT_SUM(pair, x[k], x[n - k]);
        d[k - 1] = sub(x[k], x[n - k]);
    }
    for (int k = 0; k < h; ++k) u0 = ZOT_DFT_SUM(total, u0, a[k]);
    auto term = [&](T& c, T& s, int k, int o) {
        c = cfma(table[o], a[k - 1], c);
        s = cfma(table[o + 1], d[k - 1], s);
    };
    const T zero = csplat<T>(0.f, 0.f);
    for (int m = 1; m <= h; ++m) {
        T c1 = x0, s1 = zero, c2 = zero, s2 = zero;
        int o = 2 * m;
        int k = 1;
        if (single) {
            for (; k <= h; ++k) {
                term(c1, s1, k, o);
                o = idx[(o + 2 * m) / 2];
            }
            T is{vneg(s1.im), s1.re};
            T plus = ZOT_DFT_SUM(plus_single, c1, is), minus = sub(c1, is);
            x[m] = Inv ? minus : plus;
            x[n - m] = Inv ? plus : minus;
            continue;
        }
        for (; k + 1 <= h; k += 2) {
            term(c1, s1, k, o);
            o = idx[(o + 2 * m) / 2];
            term(c2, s2, k + 1, o);
            o = idx[(o + 2 * m) / 2];
        }
        T c = c1, s = s1;
        if (h >= 2) {
            c = ZOT_DFT_SUM(accs, c1, c2);
            s = ZOT_DFT_SUM(accs, s1, s2);
        }
        if (k == h) term(c, s, k, o);
        T is{vneg(s.im), s.re};   // i S
        T plus = ZOT_DFT_SUM(plus, c, is), minus = sub(c, is);
        x[m] = Inv ? minus : plus;
        x[n - m] = Inv ? plus : minus;
    }
    x[0] = u0;
}
#undef ZOT_DFT_SUM

// One column of radix p in place; `table` is the direct table for the lengths without a
// dedicated scheme, `pairs` scratch of p-1 values for them. The portable build calls it out of
// line with everything it calls inlined into it (inlined into the stage loops instead, its
// two-register vector forms leave the radix kernels and the lane operations out of line, which
// is much slower); there the column itself is column_of, which its loops on eight native lanes
// with a factor known at compile time inline, the column's values kept in registers.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_DFT_COLUMN column_of
template <bool Inv, class T, class Sums = AnySums>
#else
#define ZOT_DFT_COLUMN column
template <bool Inv, class T>
#endif
inline void ZOT_DFT_COLUMN(int p, const float* table, T* u, T* pairs, bool single = false) {
    switch (p) {
    case 1: return;
    case 2: return radix2<Inv>(u);
    case 3: return odd<Inv, 3>(u);
    case 4: return radix4<Inv>(u);
    case 5: return odd<Inv, 5>(u);
    case 6: return radix6<Inv>(u);
    case 7: return odd<Inv, 7>(u);
    case 8: return radix8<Inv>(u);
    case 11: return odd<Inv, 11>(u);
    case 13: return odd<Inv, 13>(u);
    case 16: return radix16<Inv>(u);
    default:
#ifdef ZOT_EMULATED_AVX512
        return generic<Inv, T, Sums>(p, table, u, pairs, single);
#else
        return generic<Inv>(p, table, u, pairs, single);
#endif
    }
}
#undef ZOT_DFT_COLUMN
}  // namespace zot::dft::bf
#include "transform/dft/column_stated.h"
#include "transform/dft/lanes_stated.h"
namespace zot::dft::bf {
#ifdef ZOT_EMULATED_AVX512
// (one value: the radices with a butterfly of their own by column_stated.h; eight lanes: the
// direct table's lengths by EightLaneSums, the order of every unit's copy of this column)
template <bool Inv, class T>
__attribute__((noinline, flatten)) void column(int p, const float* table, T* u, T* pairs, bool single = false) {
    if constexpr (std::is_same_v<T, Complex32fc>)
        if (stated::column<Inv>(p, u)) return;
    column_of<Inv, T, std::conditional_t<std::is_same_v<T, CV8>, EightLaneSums<Inv>, AnySums>>(p, table, u, pairs, single);
}
#else
// (the AVX-512 build: column_of is column inlined, for the short columns of small8.cpp)
template <bool Inv, class T>
inline __attribute__((always_inline)) void column_of(int p, const float* table, T* u, T* pairs, bool single = false) {
    column<Inv>(p, table, u, pairs, single);
}
#endif

// A radix-f column whose factor the caller knows at compile time (F, or f when F is 0): the
// factors with a butterfly of their own as constants, so that the column's values stay in
// registers; kSlots<F> values of room for it.
// (the portable build's eight native lanes with a known factor: the column inlined)
template <bool Inv, int F, class T>
inline void butterfly(int f, const float* table, T* u, T* pairs, bool single) {
#ifdef ZOT_EMULATED_AVX512
    if constexpr (F != 0 && std::is_same_v<T, CV8>) return column_of<Inv>(F, table, u, pairs, single);
#endif
    column<Inv>(F ? F : f, table, u, pairs, single);
}
template <int F> constexpr int kSlots = F ? F : 160;

// fn(std::integral_constant<int, F>{}) with F = f for the factors the stage loops instantiate
// (2, 3, 4, 5, 6, 8 and 16), F = 0 for the others (and for every factor in the portable build's
// sixteen-lane loops, whose column runs out of line: there the copies of the loops only cost;
// Fixed: the portable build's eight-lane loops, whose columns are inlined).
#ifdef ZOT_EMULATED_AVX512
template <bool Fixed = false, class Fn>
#else
template <bool Fixed = true, class Fn>
#endif
inline void by_factor(int f, Fn&& fn) {
    if (!Fixed) f = 0;
    switch (f) {
    case 2: return fn(std::integral_constant<int, 2>{});
    case 3: return fn(std::integral_constant<int, 3>{});
    case 4: return fn(std::integral_constant<int, 4>{});
    case 5: return fn(std::integral_constant<int, 5>{});
    case 6: return fn(std::integral_constant<int, 6>{});
    case 8: return fn(std::integral_constant<int, 8>{});
    case 16: return fn(std::integral_constant<int, 16>{});
    default: return fn(std::integral_constant<int, 0>{});
    }
}

}  // namespace zot::dft::bf
