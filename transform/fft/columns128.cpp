// The portable build's interleaved column transforms of 128 values (one whole chunk of eight
// sequences): the radix-4 kernel of batch_stages.h's radixColumns for order 7 (the first pass of
// 2 bits, the stage of radix 4 from span 4, the stage of radix 8 from span 16), with the loops,
// spans and twiddle rows as constants, whole rows read and written by plain loads and stores,
// and the last stage's eight outputs stored to their rows from registers.
#include <immintrin.h>

#include <cstdint>

#include "transform/fft/batch.h"
#include "transform/fft/batch_stages.h"
#include "simd/first_operand.h"

namespace zot::fft {

#ifdef ZOT_EMULATED_AVX512
namespace {

using V = __m256;
using C = Cx<V>;

inline V ld(const float* p) { return _mm256_load_ps(p); }
inline C get(const float* w, int k) { return {ld(w + 16 * k), ld(w + 16 * k + 8)}; }
inline void put(float* w, int k, C v) {
    _mm256_store_ps(w + 16 * k, v.r);
    _mm256_store_ps(w + 16 * k + 8, v.i);
}
inline C row(const char* p) {
    const float* f = reinterpret_cast<const float*>(p);
    const V a = _mm256_loadu_ps(f), b = _mm256_loadu_ps(f + 8);
    return {_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xDD)};
}
inline void toRow(char* p, C v) {
    float* f = reinterpret_cast<float*>(p);
    _mm256_storeu_ps(f, _mm256_unpacklo_ps(v.r, v.i));
    _mm256_storeu_ps(f + 8, _mm256_unpackhi_ps(v.r, v.i));
}

// The sums' sources in the order batch.cpp's compiled kernels have them, so that where two
// NaNs meet each column keeps the one it kept there (a + b keeps a's: add_first). The twiddle
// products take those instructions' forms too: c x.r -+ s x.i in the 231 form, c x.i +- s x.r in
// the 132 form, c first (a product's operand keeps its NaN before the addend).
inline V sum(V a, V b) { return add_first(a, b); }
inline C sum(C a, C b) { return {add_first(a.r, b.r), add_first(a.i, b.i)}; }
inline V fmsub132(V c, V acc, V x) {
    __asm__("vfmsub132ps %2, %1, %0" : "+x"(c) : "x"(acc), "x"(x));
    return c;
}
template <bool Inv>
inline C twiddled(C x, const float* e, int sinOff) {
    const V c = vset(e[0], V{}), s = vset(e[sinOff], V{});
    if (!Inv) return {fmsub231_first(vmul(s, x.i), c, x.r), fmadd132_first(c, vmul(s, x.r), x.i)};
    return {fmadd231_first(vmul(s, x.i), c, x.r), fmsub132(c, vmul(s, x.r), x.i)};
}

// The 4-point transform of the 8-point one's halves (s0 = a0 + a2 in that order), given s0 and
// d0 (the odd half's, whose a2 is a multiple of i, are formed by the caller)
template <bool Inv>
inline void dft4h(C s0, C d0, C a1, C a3, C* y) {
    const C s1 = sum(a1, a3), d1 = sub(a1, a3);
    y[0] = sum(s0, s1);
    y[2] = sub(s0, s1);
    const C minusI = {sum(d0.r, d1.i), vsub(d0.i, d1.r)};
    const C plusI = {vsub(d0.r, d1.i), sum(d0.i, d1.r)};
    y[1] = Inv ? plusI : minusI;
    y[3] = Inv ? minusI : plusI;
}

// The 4-point transform of butterfly.h's dft4 (s0 = a2 + a0 and s1 = a1 + a3 in that order)
template <bool Inv>
inline void dft4s(C a0, C a1, C a2, C a3, C* y) {
    dft4h<Inv>(sum(a2, a0), sub(a0, a2), a1, a3, y);
}

// butterfly.h's dft8 with its sums in the compiled order: u0 = a4 + a0, u3's imaginary part a7
// + a3, the others as written; the odd half's s0 and d0 with b2 = -+i v2 taken as v2's parts
// added or subtracted, as the compiled code has them.
template <bool Inv>
inline void dft8s(const C* a, C* y) {
    const V c = vset(cos18(), V{}), sn = vset(-cos18(), V{});
    const C u0 = sum(a[4], a[0]), u1 = sum(a[1], a[5]), u2 = sum(a[2], a[6]);
    const C u3 = {sum(a[3].r, a[7].r), sum(a[7].i, a[3].i)};
    C v[4];
    for (int t = 0; t < 4; ++t) v[t] = sub(a[t], a[t + 4]);
    const V p1 = sum(v[1].r, v[1].i), m1 = vsub(v[1].r, v[1].i);
    const V p3 = sum(v[3].r, v[3].i), m3 = vsub(v[3].r, v[3].i);
    C b1, b3, os0, od0;
    const C plus = {vsub(v[0].r, v[2].i), sum(v[2].r, v[0].i)};   // v0 + i v2
    const C minus = {sum(v[2].i, v[0].r), vsub(v[0].i, v[2].r)};  // v0 - i v2
    if (!Inv) {
        b1 = {vmul(p1, c), vmul(m1, sn)};
        b3 = {vmul(vsub(v[3].i, v[3].r), c), vmul(p3, sn)};
        os0 = minus;
        od0 = plus;
    } else {
        b1 = {vmul(m1, c), vmul(p1, c)};
        b3 = {vmul(p3, sn), vmul(m3, c)};
        os0 = plus;
        od0 = minus;
    }
    C e[4], o[4];
    dft4h<Inv>(sum(u0, u2), sub(u0, u2), u1, u3, e);
    dft4h<Inv>(os0, od0, b1, b3, o);
    for (int k = 0; k < 4; ++k) {
        y[2 * k] = e[k];
        y[2 * k + 1] = o[k];
    }
}

template <bool Inv>
[[gnu::noinline]] void columns128(const float* tw, const std::uint32_t* perm, const char* src,
                                  s64 sStep, char* dst, s64 dStep, float* w, bool doScale,
                                  float scale) {
    static const int rev8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    static const int rev4[4] = {0, 2, 1, 3};
    // the first pass (s0 = {a.r + c.r, c.i + a.i} and s1 = d + b in that order)
    for (int j = 0; j < 32; ++j) {
        const C a = row(src + sStep * j), b = row(src + sStep * (j + 32));
        const C c = row(src + sStep * (j + 64)), d = row(src + sStep * (j + 96));
        const C s0 = {sum(a.r, c.r), sum(c.i, a.i)}, d0 = sub(a, c), s1 = sum(d, b), d1 = sub(b, d);
        const C m = {sum(d0.r, d1.i), vsub(d0.i, d1.r)};
        const C pl = {vsub(d0.r, d1.i), sum(d0.i, d1.r)};
        const int g4 = 4 * int(perm[j] >> 1);
        put(w, g4, sum(s0, s1));
        put(w, g4 + 1, Inv ? pl : m);
        put(w, g4 + 2, sub(s0, s1));
        put(w, g4 + 3, Inv ? m : pl);
    }
    // the stage of radix 4 from span 4 (twiddle rows of 4 cos and 4 -sin)
    for (int base = 0; base < 128; base += 16)
        for (int j = 0; j < 4; ++j) {
            C a[4];
            for (int s = 0; s < 4; ++s) {
                const int t = rev4[s];
                const C v = get(w, base + 4 * s + j);
                a[t] = t ? twiddled<Inv>(v, tw + j + 8 * (t - 1), 4) : v;
            }
            C y[4];
            dft4s<Inv>(a[0], a[1], a[2], a[3], y);
            for (int m = 0; m < 4; ++m) put(w, base + 4 * m + j, y[m]);
        }
    // the stage of radix 8 from span 16 (two groups of eight columns j, rows of 8 cos and 8
    // -sin), into the rows
    const float* tw8 = tw + 24;
    const V vs = vset(scale, V{});
    for (int j = 0; j < 16; ++j) {
        const float* t8 = tw8 + (j >> 3) * 112 + (j & 7);
        C a[8];
#pragma GCC unroll 8
        for (int s = 0; s < 8; ++s) {
            const int t = rev8[s];
            const C v = get(w, 16 * s + j);
            a[t] = t ? twiddled<Inv>(v, t8 + 16 * (t - 1), 8) : v;
        }
        C y[8];
        dft8s<Inv>(a, y);
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m) {
            C o = y[m];
            if (doScale) o = {vmul(o.r, vs), vmul(o.i, vs)};
            toRow(dst + dStep * (16 * m + j), o);
        }
    }
}

}  // namespace

template <bool Inv>
void columns128Direct(const FftSpec1D* sp, const char* src, s64 sStep, char* dst, s64 dStep,
                      float* work) {
    const bool doScale = (Inv ? sp->invNormalize : sp->fwdNormalize) == 1;
    columns128<Inv>(sp->radix4Twiddles, sp->bitRevTable, src, sStep, dst, dStep, work, doScale,
                    sp->scale);
}

template void columns128Direct<false>(const FftSpec1D*, const char*, s64, char*, s64, float*);
template void columns128Direct<true>(const FftSpec1D*, const char*, s64, char*, s64, float*);
#endif

}  // namespace zot::fft
