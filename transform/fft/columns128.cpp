// The portable build's interleaved column transforms of 128 values (one whole chunk of eight
// sequences): the radix-4 kernel of batch_stages.h's radixColumns for order 7 (the first pass of
// 2 bits, the stage of radix 4 from span 4, the stage of radix 8 from span 16), with the loops,
// spans and twiddle rows as constants, whole rows read and written by plain loads and stores,
// and the last stage's eight outputs stored to their rows from registers.
#include <immintrin.h>

#include <cstdint>

#include "transform/fft/batch.h"
#include "transform/fft/batch_stages.h"
#include "transform/fft/stated_sums.h"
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

// The sums' sources in the order the AVX-512 build's 16-lane kernels have them (batch.cpp's run,
// which that build takes for these columns), so that where two NaNs meet each column keeps the
// NaN it keeps there (a + b keeps a's: add_first): the first pass's every sum from its first
// operand, the stages' as stated_sums.h's LaterLeadSum has them. The twiddle products take
// those instructions' forms too: c x.r -+ s x.i in the 231 form, c x.i +- s x.r in the 132 form,
// c first (a product's operand keeps its NaN before the addend).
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

template <bool Inv>
[[gnu::noinline]] void columns128(const float* tw, const std::uint32_t* perm, const char* src,
                                  s64 sStep, char* dst, s64 dStep, float* w, bool doScale,
                                  float scale) {
    static const int rev8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    static const int rev4[4] = {0, 2, 1, 3};
    // the first pass (s0 = a + c and s1 = b + d in that order)
    for (int j = 0; j < 32; ++j) {
        const C a = row(src + sStep * j), b = row(src + sStep * (j + 32));
        const C c = row(src + sStep * (j + 64)), d = row(src + sStep * (j + 96));
        const C s0 = sum(a, c), d0 = sub(a, c), s1 = sum(b, d), d1 = sub(b, d);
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
            dft4<Inv, LaterLeadSum>(a[0], a[1], a[2], a[3], y);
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
        dft8<Inv, LaterLeadSum>(a, y);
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
