// Alpha compositing of 16s, 32s, 32u and 32f images: each code's formula for one element (AC1:
// two alphas; AC4: a pixel's four values; C1: a colour with two constant alphas). 16s, 32s and 32u
// carry it out lane by lane inside one step of the element-wise engine; alphas of the signed types
// are clamped to [0, full scale] first, colours are taken as they are. 16s computes in single
// precision and 32-bit integers, 32s and 32u in double precision and 64-bit integers. 32f computes
// in single precision with some sums in double precision, a register of lanes at a time, each
// operation's sources in a stated order (f32v below).
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "image/alpha/comp.h"
#include "simd/first_operand.h"

namespace zot::alpha {

// --- 16s -----------------------------------------------------------------------------------------

struct Scalar16s {
    using T = s16;
    using I = s32;
    static constexpr s32 F = 32767;
    static I alpha(T v) { return v < 0 ? 0 : v; }
    static float k1() { return kOne; }
    static constexpr float kOne = 1.0f / 32767.0f;  // rounded to nearest when compiled
    static float k2() { return f32_bits(0x30800200u); }
    static s32 r15(s32 p) { return (p + ((p + 16384) >> 15) + 16384) >> 15; }
    static s32 s15(s32 n) { return (n + (n >> 15)) >> 15; }
    static s32 rnd(float v) { return cvt_s32(v); }
    static float clampf(float v) { return v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v; }
    static T wrap(s32 v) { return T(u16(u32(v))); }
    static T satv(s64 v) { return sat<T>(v); }
    static float f(s32 v) { return float(v); }

    template <int C>
    static T ac1(T av, T bv) {
        const s32 a = alpha(av), b = alpha(bv);
        switch (C % 6) {
            case 0: return wrap(a + r15((F - a) * b));
            case 1: return wrap(r15(a * b));
            case 2: return wrap(r15(a * (F - b)));
            case 3: return T(b);
            case 4: return wrap(s15(rnd(std::fma(f(b), f(F - a), std::fma(f(F - b), f(a), 16384.0f)))));
            default: return satv(s64(a) + b);
        }
    }
    // One pixel: x, y the four values of each source, d the four results.
    template <int C>
    static void ac4(const T* x, const T* y, T* d) {
        const s32 aA = alpha(x[3]), aB = alpha(y[3]);
        const float fa = f(aA), fb = f(aB), na = f(F - aA), nb = f(F - aB);
        for (int c = 0; c < 3; ++c) {
            const s32 A = x[c], B = y[c];
            const float fA = f(A), fB = f(B);
            T r;
            switch (C) {
                case 0: r = wrap(rnd(k1() * std::fma(fA, fa, ((k1() * fB) * na) * fb))); break;
                case 1: r = wrap(rnd(((k2() * fA) * fa) * fb)); break;
                case 2: r = wrap(rnd(((k2() * fA) * fa) * nb)); break;
                case 3: r = wrap(rnd((std::fma(fA, fa, fB * na) * fb) * k2())); break;
                case 4: r = wrap(rnd(k2() * std::fma(fa, std::fma(fA, nb, -(fb * fB)), 32767.0f * (fb * fB)))); break;
                case 5: r = T(rnd(clampf(k1() * std::fma(fA, fa, fB * fb)))); break;
                case 6: r = satv(s64(A) + r15(B * (F - aA))); break;
                case 7: r = wrap(r15(A * aB)); break;
                case 8: r = wrap(r15(A * (F - aB))); break;
                case 9: r = satv(rnd(k1() * std::fma(na, fB, fA * fb))); break;
                case 10: r = T(rnd(clampf(k1() * std::fma(fB, na, fA * nb)))); break;
                default: r = satv(s64(A) + B); break;
            }
            d[c] = r;
        }
        T r;
        switch (C) {
            case 0: r = wrap(aA + s15(rnd(std::fma(na, fb, 16384.0f)))); break;
            case 1: r = wrap(s15(rnd(std::fma(fb, fa, 16384.0f)))); break;
            case 2: r = wrap(s15(rnd(std::fma(nb, fa, 16384.0f)))); break;
            case 3: case 9: r = T(aB); break;
            case 4: r = wrap(rnd(k1() * std::fma(na, fb, fa * nb))); break;
            case 6: r = wrap(aA + r15(aB * (F - aA))); break;
            case 7: r = wrap(r15(aA * aB)); break;
            case 8: r = wrap(r15(aA * (F - aB))); break;
            case 10: r = wrap(rnd(k1() * std::fma(fa, nb, na * fb))); break;
            default: r = satv(s64(aA) + aB); break;  // plus
        }
        d[3] = r;
    }
    struct Consts {
        s32 a1, a2;
        float c, p12, p21, p1n2, pn12;
        Consts(T v1, T v2) : a1(alpha(v1)), a2(alpha(v2)) {
            const float f1 = f(a1), f2 = f(a2), n1 = f(F - a1), n2 = f(F - a2);
            c = (k1() * n1) * f2;
            p12 = f1 * f2;
            p21 = f2 * n1;
            p1n2 = f1 * n2;
            pn12 = n1 * f2;
        }
    };
    template <int C>
    static T c1(T Av, T Bv, const Consts& k) {
        const s32 A = Av, B = Bv, a1 = k.a1, a2 = k.a2;
        const float fA = f(A), fB = f(B), f1 = f(a1), f2 = f(a2);
        switch (C) {
            case 0: return wrap(rnd(k1() * std::fma(fA, f1, fB * k.c)));
            case 1: return wrap(rnd(fA * ((f1 * k2()) * f2)));
            case 2: return wrap(rnd(fA * ((f1 * k2()) * f(F - a2))));
            case 3: return wrap(rnd(k2() * std::fma(fA, k.p12, fB * k.p21)));
            case 4: return wrap(rnd(k2() * std::fma(fA, k.p1n2, fB * k.pn12)));
            case 5: return T(rnd(clampf(k1() * std::fma(fA, f1, fB * f2))));
            case 6: return satv(s64(A) + r15(B * (F - a1)));
            case 7: return wrap(r15(A * a2));
            case 8: return wrap(r15(A * (F - a2)));
            case 9: return satv(rnd(k1() * std::fma(fA, f2, fB * f(F - a1))));
            case 10: return T(rnd(clampf(k1() * std::fma(fA, f(F - a2), fB * f(F - a1)))));
            default: return satv(s64(A) + B);
        }
    }
};

// --- 32s and 32u ---------------------------------------------------------------------------------

inline s32 low32(s64 v) { return s32(u32(u64(v))); }
inline double f64_bits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// Signed: full scale 2147483647.
struct Scalar32s {
    using T = s32;
    static constexpr s64 F = 2147483647;
    static s64 alpha(T v) { return v < 0 ? 0 : v; }
    static double kd() { return kOne; }
    static constexpr double kOne = 1.0 / 2147483647.0;  // rounded to nearest when compiled
    static double kd2() { return f64_bits(0x3C10000000400000ull); }  // nearest 1/2147483647^2
    // Q31(n, s): (n + (n >> 31)) >> 31 for s >= 0, n / F truncated for s < 0.
    static s64 q31(s64 n, double s) { return s >= 0 ? (n + (n >> 31)) >> 31 : n / F; }
    static s64 r31(s64 p) { return q31(p + 1073741824, double(p)); }
    static s64 rnd64(double v) { return cvt_s64(v); }
    static T rnd32(double v) { return cvt_s32(v); }
    static T rnd32i(s64 v) { return cvt_s32(double(v)); }
    static double clampd(double v) { return v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : v; }
    static T satv(s64 v) { return sat<T>(v); }
    static double d(s64 v) { return double(v); }

    template <int C>
    static T ac1(T av, T bv) {
        const s64 a = alpha(av), b = alpha(bv);
        switch (C % 6) {
            case 0: return low32(a + r31((F - a) * b));
            case 1: return low32(r31(a * b));
            case 2: return low32(r31(a * (F - b)));
            case 3: return T(b);
            case 4: {
                const double t1 = d(a) * d(F - b), t2 = d(b) * d(F - a);
                return rnd32i(q31(rnd64(t2 + (t1 + 1073741824.0)), t1 + t2));
            }
            default: return satv(a + b);
        }
    }
    template <int C>
    static void ac4(const T* x, const T* y, T* o) {
        const s64 aA = alpha(x[3]), aB = alpha(y[3]);
        const double fa = d(aA), fb = d(aB), na = d(F - aA), nb = d(F - aB), D = d(F);
        for (int c = 0; c < 3; ++c) {
            const s64 A = x[c], B = y[c];
            const double fA = d(A), fB = d(B);
            T r;
            switch (C) {
                case 0: r = rnd32(kd() * std::fma(fB * fb, na * kd(), fA * fa)); break;
                case 1: r = rnd32(((fA * fa) * fb) * kd2()); break;
                case 2: r = rnd32(((fA * fa) * nb) * kd2()); break;
                case 3: r = low32(rnd64(std::fma(fA, fa, fB * na) * (fb * kd2()))); break;
                case 4: r = rnd32(kd2() * std::fma(std::fma(fB, na, -(fa * fA)), fb, D * (fa * fA))); break;
                case 5: r = rnd32(clampd(kd() * std::fma(fA, fa, fB * fb))); break;
                case 6: r = satv(A + r31(B * (F - aA))); break;
                case 7: r = low32(r31(A * aB)); break;
                case 8: r = low32(r31(A * (F - aB))); break;
                case 9: r = satv(rnd64(kd() * std::fma(fB, na, fA * fb))); break;
                case 10: r = rnd32(clampd(kd() * std::fma(fB, na, fA * nb))); break;
                default: r = satv(A + B); break;
            }
            o[c] = r;
        }
        T r;
        switch (C) {
            case 0: r = rnd32i(aA + q31(rnd64(std::fma(fb, na, 1073741824.0)), fb * na)); break;
            case 1: r = rnd32i(q31(rnd64(std::fma(fa, fb, 1073741824.0)), fa * fb)); break;
            case 2: r = rnd32i(q31(rnd64(std::fma(fa, nb, 1073741824.0)), fa * nb)); break;
            case 3: case 9: r = T(aB); break;
            case 4: case 10: r = rnd32(kd() * std::fma(fa, nb, fb * na)); break;
            case 5: r = rnd32(clampd(fa + fb)); break;
            case 6: r = low32(aA + r31(aB * (F - aA))); break;
            case 7: r = low32(r31(aA * aB)); break;
            case 8: r = low32(r31(aA * (F - aB))); break;
            default: r = satv(aA + aB); break;
        }
        o[3] = r;
    }
    struct Consts {
        s64 a1, a2;
        Consts(T v1, T v2) : a1(alpha(v1)), a2(alpha(v2)) {}
    };
    template <int C>
    static T c1(T Av, T Bv, const Consts& k) {
        const s64 A = Av, B = Bv, a1 = k.a1, a2 = k.a2;
        const double fA = d(A), fB = d(B), f1 = d(a1), f2 = d(a2), n1 = d(F - a1), n2 = d(F - a2);
        switch (C) {
            case 0: return rnd32(kd() * std::fma(fB * f2, n1 * kd(), fA * f1));
            case 1: return rnd32(((fA * f1) * f2) * kd2());
            case 2: return rnd32(((fA * f1) * n2) * kd2());
            case 3: return low32(rnd64(std::fma(fB, n1, fA * f1) * (f2 * kd2())));
            case 4: return rnd32(kd2() * std::fma(fA * f1, n2, (fB * f2) * n1));
            case 5: return rnd32(clampd(kd() * std::fma(fA, f1, fB * f2)));
            case 6: return satv(A + r31(B * (F - a1)));
            case 7: return low32(r31(A * a2));
            case 8: return low32(r31(A * (F - a2)));
            case 9: return satv(rnd64(kd() * std::fma(fA, f2, fB * n1)));
            case 10: return rnd32(clampd(kd() * std::fma(fA, n2, fB * n1)));
            default: return satv(A + B);
        }
    }
};

// Unsigned: full scale 4294967295.
struct Scalar32u {
    using T = u32;
    static constexpr u64 U = 4294967295u;
    static double ku() { return kOne; }
    static constexpr double kOne = 1.0 / 4294967295.0;  // rounded to nearest when compiled
    static double ku2() { return f64_bits(0x3BF0000000200000ull); }  // nearest 1/4294967295^2
    // R32(p): t = p + 2^31, (t + (t >> 32) + 1) >> 32.
    static u64 r32(u64 p) {
        const u64 t = p + 2147483648u;
        return (t + (t >> 32) + 1) >> 32;
    }
    static s64 rnd64(double v) { return cvt_s64(v); }
    static T rndu(double v) { return T(u64(rnd64(v))); }
    static T minu(s64 v) { return v > s64(U) ? T(U) : T(u64(v)); }
    static double d(u64 v) { return double(v); }

    template <int C>
    static T ac1(T av, T bv) {
        const u64 a = av, b = bv;
        switch (C % 6) {
            case 0: return T(a + r32((U - a) * b));
            case 1: return T(r32(a * b));
            case 2: return T(r32(a * (U - b)));
            case 3: return T(b);
            case 4: return rndu(ku() * std::fma(d(a), d(U - b), d(b) * d(U - a)));
            default: return minu(s64(a + b));
        }
    }
    template <int C>
    static void ac4(const T* x, const T* y, T* o) {
        const u64 aA = x[3], aB = y[3];
        const double fa = d(aA), fb = d(aB), na = d(U - aA), nb = d(U - aB), FU = d(U);
        for (int c = 0; c < 3; ++c) {
            const u64 A = x[c], B = y[c];
            const double fA = d(A), fB = d(B);
            T r;
            switch (C) {
                case 0: r = rndu(ku() * std::fma(fB * fb, na * ku(), fA * fa)); break;
                case 1: r = rndu(((fA * fa) * fb) * ku2()); break;
                case 2: r = rndu(((fA * fa) * nb) * ku2()); break;
                case 3: r = rndu(std::fma(fA, fa, fB * na) * (fb * ku2())); break;
                case 4: r = rndu(ku2() * std::fma(std::fma(fB, na, -(fa * fA)), fb, FU * (fa * fA))); break;
                case 5: r = minu(rnd64(ku() * std::fma(fA, fa, fB * fb))); break;
                case 6: r = minu(s64(A + r32(B * (U - aA)))); break;
                case 7: r = T(r32(A * aB)); break;
                case 8: r = T(r32(A * (U - aB))); break;
                case 9: r = minu(rnd64(ku() * std::fma(fB, na, fA * fb))); break;
                case 10: r = minu(rnd64(ku() * std::fma(fB, na, fA * nb))); break;
                default: r = minu(s64(A + B)); break;
            }
            o[c] = r;
        }
        T r;
        switch (C) {
            case 0: case 6: r = T(aA + r32(aB * (U - aA))); break;
            case 1: case 7: r = T(r32(aA * aB)); break;
            case 2: case 8: r = T(r32(aA * (U - aB))); break;
            case 3: case 9: r = T(aB); break;
            case 4: case 10: r = rndu(ku() * std::fma(fa, nb, fb * na)); break;
            default: r = minu(s64(aA + aB)); break;
        }
        o[3] = r;
    }
    struct Consts {
        u64 a1, a2;
        Consts(T v1, T v2) : a1(v1), a2(v2) {}
    };
    template <int C>
    static T c1(T Av, T Bv, const Consts& k) {
        const u64 A = Av, B = Bv, a1 = k.a1, a2 = k.a2;
        const double fA = d(A), fB = d(B), f1 = d(a1), f2 = d(a2), n1 = d(U - a1), n2 = d(U - a2);
        switch (C) {
            case 0: return rndu(ku() * std::fma(fB * f2, n1 * ku(), fA * f1));
            case 1: return rndu(((fA * f1) * f2) * ku2());
            case 2: return rndu(((fA * f1) * n2) * ku2());
            case 3: return rndu(std::fma(fB, n1, fA * f1) * (f2 * ku2()));
            case 4: return rndu(ku2() * std::fma(fA * f1, n2, (fB * f2) * n1));
            case 5: return minu(rnd64(ku() * std::fma(fA, f1, fB * f2)));
            case 6: return minu(s64(A + r32(B * (U - a1))));
            case 7: return T(r32(A * a2));
            case 8: return T(r32(A * (U - a2)));
            case 9: return minu(rnd64(ku() * std::fma(fA, f2, fB * n1)));
            case 10: return minu(rnd64(ku() * std::fma(fA, n2, fB * n1)));
            default: return minu(s64(A + B));
        }
    }
};

template <class T>
struct ScalarOf;
template <>
struct ScalarOf<s16> { using type = Scalar16s; };
template <>
struct ScalarOf<s32> { using type = Scalar32s; };
template <>
struct ScalarOf<u32> { using type = Scalar32u; };

// --- Operations: a register of elements, lane by lane ------------------------------------------

template <class T>
struct Lanes {
    static constexpr int L = kLanes<T>;
    alignas(64) T v[L];
    Lanes(const T* p, Mask<L> m) { store<T>(v, all_lanes<L>(), load<T>(p, m)); }
    Lanes() {}
    Vec<T> reg() const { return _mm512_load_si512(v); }
};

// What the three lane loops below share: a step of T's lanes.
template <class T>
struct ScalarStep {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
};

// AC1: the alphas alone.
template <class T, int C>
struct ScalarAlpha : ScalarStep<T> {
    using ScalarStep<T>::kBlock;
    Vec<T> operator()(Mask<kBlock> m, const T* p1, const T* p2) const {
        const Lanes<T> a(p1, m), b(p2, m);
        Lanes<T> r;
        for (int j = 0; j < kBlock; ++j) r.v[j] = ScalarOf<T>::type::template ac1<C>(a.v[j], b.v[j]);
        return r.reg();
    }
};

// AC4: whole pixels of four values (every step starts on a pixel).
template <class T, int C>
struct ScalarPixel : ScalarStep<T> {
    using ScalarStep<T>::kBlock;
    Vec<T> operator()(Mask<kBlock> m, const T* p1, const T* p2) const {
        const Lanes<T> x(p1, m), y(p2, m);
        Lanes<T> r;
        for (int j = 0; j < kBlock; j += 4) ScalarOf<T>::type::template ac4<C>(x.v + j, y.v + j, r.v + j);
        return r.reg();
    }
};

// C1: constant alphas.
template <class T, int C>
struct ScalarConst : ScalarStep<T> {
    using ScalarStep<T>::kBlock;
    typename ScalarOf<T>::type::Consts k;
    Vec<T> operator()(Mask<kBlock> m, const T* p1, const T* p2) const {
        const Lanes<T> x(p1, m), y(p2, m);
        Lanes<T> r;
        for (int j = 0; j < kBlock; ++j) r.v[j] = ScalarOf<T>::type::template c1<C>(x.v[j], y.v[j], k);
        return r.reg();
    }
};

// --- 32f -----------------------------------------------------------------------------------------

// The 32f formulas, a register of lanes at a time, every product, sum and fused multiply-add whose
// sources may both be NaNs stating its order (simd/first_operand.h): where two NaNs meet, an element
// keeps the one its formula names first, wherever it stands (head, body, last step, short rows, in
// place), in both builds. Each formula is written below in that order; a result is rounded to
// single precision from double where its sum or product is formed in double precision (wide).
// The formulas that take floats only run on a step's floats as they stand (Whole: the AVX-512
// build's 16 lanes, the portable build's halves of 8); the others widen their floats to doubles,
// P lanes at a time (Part: 8 lanes, 4 in the portable build). Four-channel pixels are taken apart
// into channels, four pixels a step, so that each value goes through its own channel's formula
// only (and raises only that formula's flags). A masked step's lanes past the row hold copies of
// the row's own lanes (load_row_lanes), so they raise nothing that the row does not.
namespace f32v {

#if ZOT_EMULATED_AVX512
using Whole = __m256;
using Part = __m128;
#else
using Whole = __m512;
using Part = __m256;
#endif

inline __attribute__((always_inline)) __m256d wide(__m128 v) { return _mm256_cvtps_pd(v); }
inline __attribute__((always_inline)) __m128 narrow(__m256d v) { return _mm256_cvtpd_ps(v); }
inline __attribute__((always_inline)) __m256d one_minus(__m256d v) { return _mm256_sub_pd(_mm256_set1_pd(1.0), v); }
#if !ZOT_EMULATED_AVX512
inline __attribute__((always_inline)) __m512d wide(__m256 v) { return _mm512_cvtps_pd(v); }
inline __attribute__((always_inline)) __m256 narrow(__m512d v) { return _mm512_cvtpd_ps(v); }
inline __attribute__((always_inline)) __m512d one_minus(__m512d v) { return _mm512_sub_pd(_mm512_set1_pd(1.0), v); }
#endif
// x * y (+ z), -(x * y) + z: where NaNs meet, x's, then y's, then z's; a negated NaN keeps its sign.
// (The portable build's eight floats take y from memory where the compiler holds it there.)
template <class V>
inline __attribute__((always_inline)) V mul(V x, V y) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<V, __m256>) return first_halves::mul_first(x, y);
    else
#endif
        return mul_first(x, y);
}
template <class V>
inline __attribute__((always_inline)) V add(V x, V y) {
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<V, __m256>) return first_halves::add_first(x, y);
    else
#endif
        return add_first(x, y);
}
template <class V>
inline __attribute__((always_inline)) V fma(V x, V y, V z) { return fmadd231_first(z, x, y); }
template <class D>
inline __attribute__((always_inline)) D fnma(D x, D y, D z) { return fnmadd231_first(z, x, y); }

template <class V>
inline __attribute__((always_inline)) V splat(f32 v) {
    if constexpr (std::is_same_v<V, __m128>) return _mm_set1_ps(v);
    else if constexpr (std::is_same_v<V, __m256>) return _mm256_set1_ps(v);
    else return _mm512_set1_ps(v);
}

// A step's 16 lanes as registers of P (16, 8 or 4 lanes), and back.
template <class P>
constexpr int kParts = int(64 / sizeof(P));
inline __attribute__((always_inline)) __m256 half_of(__m512 v, int h) {
#if ZOT_EMULATED_AVX512
    return zot_emu::half<__m256>(v, h);
#else
    return h ? _mm512_extractf32x8_ps(v, 1) : _mm512_castps512_ps256(v);
#endif
}
inline __attribute__((always_inline)) __m512 of_halves(__m256 lo, __m256 hi) {
#if ZOT_EMULATED_AVX512
    return zot_emu::join<__m512>(lo, hi);
#else
    return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
#endif
}
template <class P>
inline __attribute__((always_inline)) void split(__m512 v, P* p) {
    if constexpr (std::is_same_v<P, __m512>) {
        p[0] = v;
    } else {
        for (int h = 0; h < 2; ++h) {
            const __m256 x = half_of(v, h);
            if constexpr (std::is_same_v<P, __m256>) {
                p[h] = x;
            } else {
                p[2 * h] = _mm256_castps256_ps128(x);
                p[2 * h + 1] = _mm256_extractf128_ps(x, 1);
            }
        }
    }
}
template <class P>
inline __attribute__((always_inline)) __m512 joined(const P* p) {
    if constexpr (std::is_same_v<P, __m512>) return p[0];
    else if constexpr (std::is_same_v<P, __m256>) return of_halves(p[0], p[1]);
    else return of_halves(_mm256_set_m128(p[1], p[0]), _mm256_set_m128(p[3], p[2]));
}

// Codes whose formulas take floats only (AC1, C1).
template <int Kind, int C>
constexpr bool kFloatsOnly = Kind == 1 ? C == 1 || C == 3 || C == 5 : C == 1 || C == 5 || C == 7 || C == 11;

// AC1: a, b the alphas.
template <int C, class V>
inline __attribute__((always_inline)) V ac1(V a, V b) {
    if constexpr (C == 0) {
        const auto da = wide(a);
        return narrow(fma(one_minus(da), wide(b), da));
    } else if constexpr (C == 1) {
        return mul(a, b);
    } else if constexpr (C == 2) {
        return narrow(mul(one_minus(wide(b)), wide(a)));
    } else if constexpr (C == 3) {
        return b;
    } else if constexpr (C == 4) {
        const auto da = wide(a), db = wide(b);
        return narrow(fma(one_minus(db), da, mul(one_minus(da), db)));
    } else {
        return add(a, b);
    }
}

// AC4, colour channel Ch of four pixels: A, B the colours, a, b the alphas. Atop takes the blue
// channel's sum with the factor (1 - a) first, the red and green ones with the product first.
template <int C, int Ch>
inline __attribute__((always_inline)) __m128 colour(__m128 A, __m128 B, __m128 a, __m128 b) {
    if constexpr (C == 0) {
        return narrow(fma(wide(mul(b, B)), one_minus(wide(a)), wide(mul(a, A))));
    } else if constexpr (C == 1) {
        return mul(mul(b, a), A);
    } else if constexpr (C == 2) {
        const __m256d p = wide(mul(a, A));
        return narrow(fnma(p, wide(b), p));
    } else if constexpr (C == 3 || C == 9) {
        const __m256d q = wide(C == 3 ? mul(b, B) : B), na = one_minus(wide(a));
        const __m256d p = wide(C == 3 ? mul(mul(a, b), A) : mul(b, A));
        return narrow(Ch == 2 ? fma(na, q, p) : fma(q, na, p));
    } else if constexpr (C == 4) {
        const __m256d q = wide(mul(b, B));
        return narrow(fnma(q, wide(a), fma(wide(mul(a, A)), one_minus(wide(b)), q)));
    } else if constexpr (C == 5) {
        return fma(a, A, mul(b, B));
    } else if constexpr (C == 6) {
        return narrow(fma(wide(B), one_minus(wide(a)), wide(A)));
    } else if constexpr (C == 7) {
        return mul(b, A);
    } else if constexpr (C == 8) {
        const __m256d dA = wide(A);
        return narrow(fnma(dA, wide(b), dA));
    } else if constexpr (C == 10) {
        const __m256d dB = wide(B);
        return narrow(fnma(dB, wide(a), fma(wide(A), one_minus(wide(b)), dB)));
    } else {
        return add(B, A);
    }
}

// AC4, the alpha channel of four pixels.
template <int C>
inline __attribute__((always_inline)) __m128 alpha(__m128 a, __m128 b) {
    if constexpr (C == 0 || C == 6) {
        const __m256d da = wide(a);
        return narrow(fma(wide(b), one_minus(da), da));
    } else if constexpr (C == 1 || C == 7) {
        return mul(b, a);
    } else if constexpr (C == 2 || C == 8) {
        const __m256d da = wide(a);
        return narrow(fnma(da, wide(b), da));
    } else if constexpr (C == 3 || C == 9) {
        return b;
    } else if constexpr (C == 4 || C == 10) {
        const __m256d db = wide(b);
        return narrow(fnma(_mm256_sub_pd(db, one_minus(db)), wide(a), db));
    } else if constexpr (C == 5) {
        return add(a, b);
    } else {
        return add(b, a);
    }
}

// C1: A, B the colours, a1, a2 the constant alphas (in every lane).
template <int C, class V>
inline __attribute__((always_inline)) V c1(V A, V B, V a1, V a2) {
    if constexpr (C == 0) {
        return narrow(fma(wide(mul(a2, B)), one_minus(wide(a1)), wide(mul(a1, A))));
    } else if constexpr (C == 1) {
        return mul(mul(a1, a2), A);
    } else if constexpr (C == 2) {
        return narrow(mul(wide(mul(a1, A)), one_minus(wide(a2))));
    } else if constexpr (C == 3) {
        return narrow(fma(wide(mul(a2, B)), one_minus(wide(a1)), wide(mul(mul(a1, a2), A))));
    } else if constexpr (C == 4) {
        return narrow(fma(wide(mul(a1, A)), one_minus(wide(a2)), mul(one_minus(wide(a1)), wide(mul(a2, B)))));
    } else if constexpr (C == 5) {
        return fma(a1, A, mul(a2, B));
    } else if constexpr (C == 6) {
        return narrow(fma(wide(B), one_minus(wide(a1)), wide(A)));
    } else if constexpr (C == 7) {
        return mul(a2, A);
    } else if constexpr (C == 8) {
        return narrow(mul(wide(A), one_minus(wide(a2))));
    } else if constexpr (C == 9) {
        return narrow(fma(wide(B), one_minus(wide(a1)), wide(mul(a2, A))));
    } else if constexpr (C == 10) {
        return narrow(fma(wide(A), one_minus(wide(a2)), mul(wide(B), one_minus(wide(a1)))));
    } else {
        return add(B, A);
    }
}

// AC4 codes whose colour formula, with the pixel's own values in its alpha lane (and 1 there for
// the factors A, B of plus), is its alpha formula, and in, whose alpha is its colours' factor:
// those take the pixels of a step as they stand (p * 1 in the alpha lane raises no flag that
// p * A does not in the same pixel).
template <int C>
constexpr bool kWholePixels = C == 1 || C == 5 || C == 7 || C == 8 || C == 11;

// Whole's halves of Part, and back.
inline __attribute__((always_inline)) void split_whole(Whole v, Part* p) {
#if ZOT_EMULATED_AVX512
    p[0] = _mm256_castps256_ps128(v);
    p[1] = _mm256_extractf128_ps(v, 1);
#else
    split(v, p);
#endif
}
inline __attribute__((always_inline)) Whole whole_of(const Part* p) {
#if ZOT_EMULATED_AVX512
    return _mm256_set_m128(p[1], p[0]);
#else
    return joined(p);
#endif
}

// Each pixel's alpha in its four lanes; x with v in the alpha lanes.
inline __attribute__((always_inline)) Whole alphas(Whole x) {
#if ZOT_EMULATED_AVX512
    return _mm256_shuffle_ps(x, x, 0xFF);
#else
    return _mm512_shuffle_ps(x, x, 0xFF);
#endif
}
inline __attribute__((always_inline)) Whole with_alphas(Whole x, Whole v) {
#if ZOT_EMULATED_AVX512
    return _mm256_blend_ps(x, v, 0x88);
#else
    return _mm512_mask_blend_ps(0x8888, x, v);
#endif
}

// The pixels x, y of each source (Whole: two, four in the AVX-512 build); a, b their alphas in
// every lane of the pixel.
template <int C>
inline __attribute__((always_inline)) Whole pixels(Whole x, Whole y, Whole a, Whole b) {
    const Whole one = splat<Whole>(1.0f);
    if constexpr (C == 1) {
        const Whole p = mul(b, a);
        return with_alphas(mul(p, with_alphas(x, one)), p);
    } else if constexpr (C == 5) {
        return fma(a, with_alphas(x, one), mul(b, with_alphas(y, one)));
    } else if constexpr (C == 7) {
        return mul(b, x);
    } else if constexpr (C == 8) {
        Part xs[2], bs[2], r[2];
        split_whole(x, xs);
        split_whole(b, bs);
        for (int h = 0; h < 2; ++h) {
            const auto dx = wide(xs[h]);
            r[h] = narrow(fnma(dx, wide(bs[h]), dx));
        }
        return whole_of(r);
    } else {
        return add(y, x);
    }
}

// The operations: AC1 (Kind 1), AC4 (Kind 4) and C1 (Kind 0, the alphas in a1 and a2).
template <int Kind, int C>
struct Op {
    using Dst = f32;
    static constexpr int kBlock = 16;
    static constexpr bool kRowLanesLoaded = true;
    f32 a1 = 0.0f, a2 = 0.0f;
    inline __attribute__((always_inline)) __m512 operator()(Mask<16> m, const f32* p1, const f32* p2) const {
#if ZOT_EMULATED_AVX512
        // The portable build's walk hands the operation its copies of the row's lanes, under
        // whole masks.
        const __m512 xv = load<f32>(p1, m), yv = load<f32>(p2, m);
#else
        const __m512 xv = load_row_lanes<f32>(p1, m), yv = load_row_lanes<f32>(p2, m);
#endif
        if constexpr (Kind == 4 && !kWholePixels<C>) {
            __m128 x[4], y[4], r[4];
            split(xv, x);
            split(yv, y);
            _MM_TRANSPOSE4_PS(x[0], x[1], x[2], x[3]);
            _MM_TRANSPOSE4_PS(y[0], y[1], y[2], y[3]);
            r[0] = colour<C, 0>(x[0], y[0], x[3], y[3]);
            r[1] = colour<C, 1>(x[1], y[1], x[3], y[3]);
            r[2] = colour<C, 2>(x[2], y[2], x[3], y[3]);
            r[3] = alpha<C>(x[3], y[3]);
            _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
            return joined(r);
        } else {
            using P = std::conditional_t<Kind == 4 || kFloatsOnly<Kind, C>, Whole, Part>;
            constexpr int n = kParts<P>;
            P x[n], y[n], r[n];
            split(xv, x);
            split(yv, y);
            for (int j = 0; j < n; ++j) {
                if constexpr (Kind == 4) r[j] = pixels<C>(x[j], y[j], alphas(x[j]), alphas(y[j]));
                else if constexpr (Kind == 1) r[j] = ac1<C>(x[j], y[j]);
                else r[j] = c1<C>(x[j], y[j], splat<P>(a1), splat<P>(a2));
            }
            return joined(r);
        }
    }
};

}  // namespace f32v

template <class F>
inline void by_int_code(unsigned code, F&& f) {
    switch (code) {
        case 0: f(std::integral_constant<int, 0>{}); break;
        case 1: f(std::integral_constant<int, 1>{}); break;
        case 2: f(std::integral_constant<int, 2>{}); break;
        case 3: f(std::integral_constant<int, 3>{}); break;
        case 4: f(std::integral_constant<int, 4>{}); break;
        case 5: f(std::integral_constant<int, 5>{}); break;
        case 6: f(std::integral_constant<int, 6>{}); break;
        case 7: f(std::integral_constant<int, 7>{}); break;
        case 8: f(std::integral_constant<int, 8>{}); break;
        case 9: f(std::integral_constant<int, 9>{}); break;
        case 10: f(std::integral_constant<int, 10>{}); break;
        default: f(std::integral_constant<int, 11>{}); break;
    }
}

// Per-pixel alphas: AC1 (CH 1) or AC4 (CH 4).
template <class T, int CH, class Chk>
StatusCode comp_lanes_r(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, AlphaType type) {
    if (const StatusCode st = comp_checks<Chk>({s1, s2, d}, r, type)) return st;
    const engine::Region g{s64(r.width) * CH, r.height};
    const engine::Src<T> x{s1, s1s}, y{s2, s2s};
    by_int_code(unsigned(type), [&](auto c) {
        constexpr int C = decltype(c)::value;
        if constexpr (std::is_same_v<T, f32>) engine::run_image(f32v::Op<CH, CH == 1 ? C % 6 : C>{}, d, ds, g, false, false, x, y);
        else if constexpr (CH == 1) engine::run_image(ScalarAlpha<T, C % 6>{}, d, ds, g, false, false, x, y);
        else engine::run_image(ScalarPixel<T, C>{}, d, ds, g, false, false, x, y);
    });
    return StatusOk;
}
template <class T, int CH, class Chk>
StatusCode comp_lanes_ir(const T* s, int ss, T* sd, int sds, ImageSize r, AlphaType type) {
    return comp_lanes_r<T, CH, Chk>(s, ss, sd, sds, sd, sds, r, type);
}

template <class T, class Chk>
StatusCode compc_lanes_r(const T* s1, int s1s, T alpha1, const T* s2, int s2s, T alpha2, T* d, int ds, ImageSize r,
                         AlphaType type) {
    if (const StatusCode st = comp_checks<Chk>({s1, s2, d}, r, type)) return st;
    const engine::Region g{s64(r.width), r.height};
    const engine::Src<T> x{s1, s1s}, y{s2, s2s};
    if constexpr (std::is_same_v<T, f32>) {
        by_int_code(unsigned(type), [&](auto c) {
            engine::run_image(f32v::Op<0, decltype(c)::value>{alpha1, alpha2}, d, ds, g, false, false, x, y);
        });
    } else {
        const typename ScalarOf<T>::type::Consts k(alpha1, alpha2);
        by_int_code(unsigned(type), [&](auto c) {
            engine::run_image(ScalarConst<T, decltype(c)::value>{{}, k}, d, ds, g, false, false, x, y);
        });
    }
    return StatusOk;
}
template <class T, class Chk>
StatusCode compc_lanes_ir(const T* s, int ss, T alpha1, T* sd, int sds, T alpha2, ImageSize r, AlphaType type) {
    return compc_lanes_r<T, Chk>(s, ss, alpha1, sd, sds, alpha2, sd, sds, r, type);
}

}  // namespace zot::alpha
