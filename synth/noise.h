// Additive uniform and Gaussian noise, in place, from a generator rebuilt at every call from the
// caller's 32-bit seed and written back to it.
//
// Generator (all words modulo 2^32): L(a) = 69069 a + 1013904243; lags g(-2) = L(L(s)),
// g(-1) = L(s), g(0) = s, borrow b = -1, k = 1131199209. Step n: t = g(n-2) - g(n-3) + b; when bit
// 31 of t is set b = -1 and g(n) = t - 18, else b = 0 and g(n) = t; k = L(k); the value x(n) is
// g(n) + k read as a signed 32-bit integer. Values are consumed in raster order over every channel
// value (AC4: the colour channels; alpha is neither read nor written), across row ends.
//
// Uniform: noise = fma(scale, x, centre) in double, scale = (high - low) 2.3283064365387e-10,
// centre = (low + high) / 2 (32f: high - low and low + high in single precision first; AC4: the
// third channel as a separate product and sum); 32f adds the noise rounded to single precision,
// the integers add it converted to nearest (the current rounding mode) and saturate. The seed
// becomes g of the last value consumed.
//
// Gauss (polar method): u = x 4.656612873077e-10 for two values, r = fma(u2, u2, u1 u1), pairs with
// r >= 1 or r = 0 drawn again; f = sqrt(ln(r) (-2) / r); deviates fma(f, u1 sigma, mean) and
// fma(f, u2 sigma, mean) for this and the next element (the second dropped at the image's end);
// integers add them truncated toward zero and saturate, 32f adds them rounded to single precision.
// The seed becomes g of the second value of the last accepted pair.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "synth/common.h"
#include "vector/elementary/elementary.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/first_operand.h"

namespace zot::synth {

// The congruential word after i + 1 steps from k: a[i] k + b[i] (modulo 2^32), for the first 512.
struct NoiseJump {
    alignas(64) u32 a[512];
    alignas(64) u32 b[512];
    constexpr NoiseJump() : a(), b() {
        u32 m = 69069u, c = 1013904243u;
        for (int i = 0; i < 512; ++i) {
            a[i] = m, b[i] = c;
            m = m * 69069u, c = c * 69069u + 1013904243u;
        }
    }
};
inline constexpr NoiseJump kJump{};

class NoiseGen {
public:
    explicit NoiseGen(u32 s) : a_(lcg(lcg(s))), b_(lcg(s)), c_(s) {}
    static u32 lcg(u32 a) { return a * 69069u + 1013904243u; }
    u32 lag() const { return c_; }

    // The next n values (n <= kMaxRun) into x, and the lag word after each into gs: the lags as
    // one chain, the congruential words 16 at a time (k after i + 1 steps is A_i k + B_i).
    static constexpr int kMaxRun = 512;
    void run(s32* x, u32* gs, int n) {
        if (n <= 0) return;
#if ZOT_EMULATED_AVX512
        Lags l = lags();
        int i = 0;
        for (; i + 3 <= n; i += 3) step3(l, gs + i);
        for (; i < n; ++i) step1(l, gs + i);
        set_lags(l);
        words(x, gs, n);
#else
        u32 a = a_, b = b_, c = c_, br = borrow_;
        for (int i = 0; i < n; ++i) {
            const u32 t = b - a + br;
            br = u32(s32(t) >> 31);
            const u32 g = t - (br & 18u);
            a = b;
            b = c;
            c = g;
            gs[i] = g;
        }
        a_ = a, b_ = b, c_ = c, borrow_ = br;
        int i0 = 0;
        const __m512i kb = _mm512_set1_epi32(int(k_));
        for (int i = i0; i < n; i += 16) {
            const __mmask16 m = __mmask16(first_n<16>(n - i));
            const __m512i k = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_load_si512(kJump.a + i), kb),
                                               _mm512_load_si512(kJump.b + i));
            _mm512_mask_storeu_epi32(x + i, m, _mm512_add_epi32(_mm512_maskz_loadu_epi32(m, gs + i), k));
        }
        k_ = kJump.a[n - 1] * k_ + kJump.b[n - 1];
#endif
    }

    // The run in its two parts, so that a caller can step the lags' serial chain between other
    // work: the lags and borrow taken out, stepped three values at a time (one at a time only for
    // a run's last values) and put back; then words() forms the run's n values.
    struct Lags {
        u32 a, b, c, br;  // g(n-3), g(n-2), g(n-1) and the borrow
    };
    Lags lags() const { return {a_, b_, c_, borrow_}; }
    void set_lags(const Lags& l) { a_ = l.a, b_ = l.b, c_ = l.c, borrow_ = l.br; }
    // The borrow's own chain kept to an addition and a shift (the difference of the lags taken
    // first, the 18 by a select), three steps at a time with the lags staying in their registers.
    static u32 step(u32& br, u32 older, u32 old) {
        u32 d = old - older;
        asm("" : "+r"(d));
        const u32 t = d + br;
        br = u32(s32(t) >> 31);
        return s32(t) < 0 ? t - 18u : t;
    }
    static void step3(Lags& l, u32* gs) {
        l.a = step(l.br, l.a, l.b), gs[0] = l.a;
        l.b = step(l.br, l.b, l.c), gs[1] = l.b;
        l.c = step(l.br, l.c, l.a), gs[2] = l.c;
    }
    static void step1(Lags& l, u32* gs) {
        const u32 g = step(l.br, l.a, l.b);
        l.a = l.b, l.b = l.c, l.c = g;
        gs[0] = g;
    }
    // The n values of the run whose lag words are gs: the portable build forms the congruential
    // words on the processor's own registers, eight at a time (the same products and sums), then
    // the masked rest.
    void words(s32* x, const u32* gs, int n) {
        int i0 = 0;
        const __m256i k8 = _mm256_set1_epi32(int(k_));
        for (; kEmulated && i0 + 8 <= n; i0 += 8) {
            const __m256i k = _mm256_add_epi32(
                _mm256_mullo_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(kJump.a + i0)), k8),
                _mm256_load_si256(reinterpret_cast<const __m256i*>(kJump.b + i0)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(x + i0),
                                _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(gs + i0)), k));
        }
        const __m512i kb = _mm512_set1_epi32(int(k_));
        for (int i = i0; i < n; i += 16) {
            const __mmask16 m = __mmask16(first_n<16>(n - i));
            const __m512i k = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_load_si512(kJump.a + i), kb),
                                               _mm512_load_si512(kJump.b + i));
            _mm512_mask_storeu_epi32(x + i, m, _mm512_add_epi32(_mm512_maskz_loadu_epi32(m, gs + i), k));
        }
        k_ = kJump.a[n - 1] * k_ + kJump.b[n - 1];
    }

private:

    u32 a_, b_, c_;  // g(n-3), g(n-2), g(n-1)
    u32 borrow_ = ~0u;
    u32 k_ = 1131199209u;
};

// Adds the uniform noise of the values xs to the n elements at p (AC4: lanes of alpha skipped, the
// third channel's noise unfused); the run starts on a pixel.
// 32f: pixel + noise, the pixel the first source (one instruction written out), so that where both
// are NaN (NaN bounds) the pixel's NaN is kept on every step of both builds: the compiler takes the
// sum as commutative, and had kept the noise's on whole registers, the pixel's on the masked last
// step.
inline __attribute__((always_inline)) __m256 pixel_plus_noise(__m256 px, __m256 noise) {
    return any_register::add_first(px, noise);
}
template <class T, bool AC4>
inline void add_uniform(T* p, const s32* xs, int n, __m512d scale, __m512d centre) {
    int i0 = 0;
    if constexpr (kEmulated && !AC4) {
        // Whole groups of eight on the processor's own registers: the same products, conversions,
        // sums and saturations (the sums are at least 0 before the unsigned narrowing).
        const __m256d s4 = _mm512_castpd512_pd256(scale), c4 = _mm512_castpd512_pd256(centre);
        for (; i0 + 8 <= n; i0 += 8) {
            const __m256d v0 = _mm256_fmadd_pd(s4, _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + i0))), c4);
            const __m256d v1 = _mm256_fmadd_pd(s4, _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + i0 + 4))), c4);
            if constexpr (std::is_same_v<T, f32>) {
                const __m256 v = _mm256_set_m128(_mm256_cvtpd_ps(v1), _mm256_cvtpd_ps(v0));
                _mm256_storeu_ps(p + i0, pixel_plus_noise(_mm256_loadu_ps(p + i0), v));
            } else {
                const __m256i v = _mm256_set_m128i(_mm256_cvtpd_epi32(v1), _mm256_cvtpd_epi32(v0));
                if constexpr (std::is_same_v<T, u8>) {
                    const __m256i px = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i0)));
                    const __m256i sum = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(px, v), _mm256_setzero_si256()),
                                                         _mm256_set1_epi32(255));
                    const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i0), _mm_packus_epi16(w, w));
                } else {
                    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i0));
                    const __m256i px = std::is_same_v<T, u16> ? _mm256_cvtepu16_epi32(raw) : _mm256_cvtepi16_epi32(raw);
                    __m256i sum = _mm256_add_epi32(px, v);
                    if constexpr (std::is_same_v<T, u16>)
                        sum = _mm256_min_epi32(_mm256_max_epi32(sum, _mm256_setzero_si256()), _mm256_set1_epi32(65535));
                    const __m128i lo = _mm256_castsi256_si128(sum), hi = _mm256_extracti128_si256(sum, 1);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i0),
                                     std::is_same_v<T, u16> ? _mm_packus_epi32(lo, hi) : _mm_packs_epi32(lo, hi));
                }
            }
        }
    }
    for (int i = i0; i < n; i += 8) {
        const __mmask8 m = __mmask8(first_n<8>(n - i) & (AC4 ? 0x77 : 0xFF));
        const __m512d x = _mm512_cvtepi32_pd(_mm256_maskz_loadu_epi32(m, xs + i));
        __m512d v = _mm512_fmadd_pd(scale, x, centre);
        if constexpr (AC4) v = _mm512_mask_mov_pd(v, 0x44, _mm512_add_pd(_mm512_mul_pd(scale, x), centre));
        if constexpr (std::is_same_v<T, f32>) {
            const __m256 px = _mm256_maskz_loadu_ps(m, p + i);
            _mm256_mask_storeu_ps(p + i, m, pixel_plus_noise(px, _mm512_cvtpd_ps(v)));
        } else {
            __m256i px;
            if constexpr (std::is_same_v<T, u8>) px = _mm256_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p + i));
            else if constexpr (std::is_same_v<T, u16>) px = _mm256_cvtepu16_epi32(_mm_maskz_loadu_epi16(m, p + i));
            else px = _mm256_cvtepi16_epi32(_mm_maskz_loadu_epi16(m, p + i));
            const __m256i sum = _mm256_add_epi32(px, _mm512_cvtpd_epi32(v));
            if constexpr (std::is_same_v<T, u8>)
                _mm256_mask_cvtusepi32_storeu_epi8(p + i, m, _mm256_max_epi32(sum, _mm256_setzero_si256()));
            else if constexpr (std::is_same_v<T, u16>)
                _mm256_mask_cvtusepi32_storeu_epi16(p + i, m, _mm256_max_epi32(sum, _mm256_setzero_si256()));
            else _mm256_mask_cvtsepi32_storeu_epi16(p + i, m, sum);
        }
    }
}

template <class T>
inline void add_deviate(T* e, f64 d) {
    const T v = load_u(e);
    if constexpr (std::is_same_v<T, f32>) store_u(e, T(v + f32(d)));
    else store_u(e, sat<T>(s64(v) + s64(cvtt_s32(d))));
}

// add_deviate on n consecutive elements, eight a step.
template <class T>
inline void add_deviates(T* e, const f64* d, s64 n) {
    s64 k0 = 0;
    if constexpr (kEmulated && std::is_same_v<T, f32>) {
        // Whole groups of eight on the processor's own registers: the same conversions and sums.
        for (; k0 + 8 <= n; k0 += 8) {
            const __m256 dv = _mm256_set_m128(_mm256_cvtpd_ps(_mm256_loadu_pd(d + k0 + 4)), _mm256_cvtpd_ps(_mm256_loadu_pd(d + k0)));
            _mm256_storeu_ps(e + k0, _mm256_add_ps(_mm256_loadu_ps(e + k0), dv));
        }
    }
    for (s64 k = k0; k < n; k += 8) {
        const __mmask8 m = __mmask8(first_n<8>(n - k));
        const __m512d v = _mm512_maskz_loadu_pd(m, d + k);
        if constexpr (std::is_same_v<T, f32>) {
            const __m256 px = _mm256_maskz_loadu_ps(m, e + k), dv = _mm512_cvtpd_ps(v);
            __m256 sum;
            if constexpr (kEmulated) {
                sum = _mm256_add_ps(px, dv);
            } else {
                // The deviate as the first source, so that where both are NaN the sum is the
                // deviate's NaN, as the whole registers give it: the compiler takes the operands
                // of an addition as commutative and chose either order by the code around it.
                sum = any_register::add_first(dv, px);
            }
            _mm256_mask_storeu_ps(e + k, m, sum);
        } else {
            __m512i x;
            if constexpr (std::is_same_v<T, u8>) x = _mm512_cvtepu8_epi64(_mm_maskz_loadu_epi8(m, e + k));
            else if constexpr (std::is_same_v<T, u16>) x = _mm512_cvtepu16_epi64(_mm_maskz_loadu_epi16(m, e + k));
            else x = _mm512_cvtepi16_epi64(_mm_maskz_loadu_epi16(m, e + k));
            // The truncation as the instruction gives it (out of range: the indefinite integer).
            __m512i sum = _mm512_add_epi64(x, _mm512_cvtepi32_epi64(_mm512_cvttpd_epi32(v)));
            sum = _mm512_min_epi64(_mm512_max_epi64(sum, _mm512_set1_epi64(s64(std::numeric_limits<T>::min()))),
                                   _mm512_set1_epi64(s64(std::numeric_limits<T>::max())));
            if constexpr (sizeof(T) == 1) _mm512_mask_cvtepi64_storeu_epi8(e + k, m, sum);
            else _mm512_mask_cvtepi64_storeu_epi16(e + k, m, sum);
        }
    }
}

// Elements per row: C x width for C1, C3 and C4 (rows of channel values); AC4 walks pixels.
template <class T, int C, bool AC4>
void uniform_rows(T* p, s64 step, s64 elems, s64 h, f64 scale, f64 centre, u32* seed) {
    NoiseGen g(*seed);
    const __m512d vs = _mm512_set1_pd(scale), vc = _mm512_set1_pd(centre);
    constexpr int kChunk = 256;  // a multiple of 4 elements: AC4 chunks start on a pixel
    alignas(64) s32 xs[kChunk], vals[kChunk];
    alignas(64) u32 gs[kChunk];
    for (s64 y = 0; y < h; ++y) {
        T* row = row_at(p, step, y);
        for (s64 i = 0; i < elems; i += kChunk) {
            const int n = int(elems - i < kChunk ? elems - i : kChunk);
            if constexpr (AC4) {
                const int m = n / 4 * 3;  // the colour values of whole pixels
                g.run(vals, gs, m);
                for (int j = 0, v = 0; j < n; ++j)
                    if (j % 4 != 3) xs[j] = vals[v++];
            } else {
                g.run(xs, gs, n);
            }
            add_uniform<T, AC4>(row + i, xs, n, vs, vc);
        }
    }
    *seed = g.lag();
}

// The portable build's packing of accepted lanes: for each mask of four double lanes, the 32-bit
// indices that move the selected lanes, in order, to the front.
struct Pack4 {
    s32 idx[16][8]{};
    constexpr Pack4() {
        for (int m = 0; m < 16; ++m) {
            int n = 0;
            for (int l = 0; l < 4; ++l)
                if (m >> l & 1) idx[m][2 * n] = 2 * l, idx[m][2 * n + 1] = 2 * l + 1, ++n;
        }
    }
};
inline constexpr Pack4 kPack4{};

// The pairs are drawn a batch at a time; the accepted ones, in order, give their deviates eight
// pairs a vector (the logarithm lane by lane as the scalar one, the division and square root
// correctly rounded), which then go to the elements in raster order.
template <class T, int C, bool AC4>
void gauss_rows(T* p, s64 step, s64 elems, s64 h, f64 mean, f64 sigma, u32* seed) {
    NoiseGen g(*seed);
    constexpr int kPairs = 256;  // a multiple of 8
    // The values of a batch (xv, gv) and of the next one (xn, gn), whose lags are stepped while the
    // batch before takes its logarithms, quotients and roots (the lags' chain is serial; the
    // vector units work beside it).
    alignas(64) s32 x1[kPairs], x2[kPairs], xv0[2 * kPairs], xv1[2 * kPairs];
    alignas(64) u32 lag[kPairs], al[kPairs + 8], gv0[2 * kPairs], gv1[2 * kPairs];
    s32 *xv = xv0, *xn = xv1;
    u32 *gv = gv0, *gn = gv1;
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12, 14);
    alignas(64) f64 a1[kPairs + 8], a2[kPairs + 8], ar[kPairs + 8], dev[2 * kPairs + 16];
    const s64 perRow = AC4 ? elems / 4 * 3 : elems;
    s64 left = perRow * h;  // elements still to receive a deviate
    // Enough pairs for what is left when few are rejected, at most a batch.
    const auto want_of = [](s64 l) { return std::min<s64>(kPairs, ((l + 1) / 2 + l / 4 + 15) & ~s64(7)); };
    s64 want_next = want_of(left);
    g.run(xn, gn, int(2 * want_next));
    u32 out = *seed;
    s64 y = 0, i = 0;  // the next element: row y, channel value i
    const __m512d unit = _mm512_set1_pd(4.656612873077e-10), one = _mm512_set1_pd(1.0);
    const __m512d vs = _mm512_set1_pd(sigma), vm = _mm512_set1_pd(mean), half = _mm512_set1_pd(0.5);
    const __m512i lo = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0), hi = _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4);
    while (left > 0) {
        const s64 want = want_next;  // drawn before the loop or during the batch before
        std::swap(xv, xn);
        std::swap(gv, gn);
        int na = 0;
        if constexpr (kEmulated) {
            // Eight pairs a step on the processor's own registers: the first and second values by
            // one shuffle and one 64-bit permutation each, the accepted pairs packed by a
            // permutation from a table of the four-lane masks; the lag of the last pair used is
            // found afterwards from the masks.
            alignas(8) u8 okm[kPairs / 8];
            for (int j = 0; j < want; j += 8) {
                const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xv + 2 * j)));
                const __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xv + 2 * j + 8)));
                const __m256i v1 = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8);
                const __m256i v2 = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8);
                const __m256d unit4 = _mm256_set1_pd(4.656612873077e-10);
                unsigned m8 = 0;
                for (int h = 0; h < 2; ++h) {
                    const __m128i x1 = h ? _mm256_extracti128_si256(v1, 1) : _mm256_castsi256_si128(v1);
                    const __m128i x2 = h ? _mm256_extracti128_si256(v2, 1) : _mm256_castsi256_si128(v2);
                    const __m256d u1 = _mm256_mul_pd(_mm256_cvtepi32_pd(x1), unit4);
                    const __m256d u2 = _mm256_mul_pd(_mm256_cvtepi32_pd(x2), unit4);
                    const __m256d r = _mm256_fmadd_pd(u2, u2, _mm256_mul_pd(u1, u1));
                    const __m256d ok = _mm256_and_pd(_mm256_cmp_pd(r, _mm256_set1_pd(1.0), _CMP_LT_OQ),
                                                     _mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_NEQ_OQ));
                    const unsigned m = unsigned(_mm256_movemask_pd(ok));
                    const __m256i pick = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPack4.idx[m]));
                    auto pack = [&](f64* dst, __m256d v) {
                        _mm256_storeu_pd(dst + na, _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(v), pick)));
                    };
                    pack(a1, u1);
                    pack(a2, u2);
                    pack(ar, r);
                    na += __builtin_popcount(m);
                    m8 |= m << (4 * h);
                }
                okm[j / 8] = u8(m8);
            }
            const int used = int(std::min<s64>(na, (left + 1) / 2));
            if (used > 0) {  // the lag after the second value of accepted pair used - 1
                int before = 0, g8 = 0;
                while (before + __builtin_popcount(okm[g8]) < used) before += __builtin_popcount(okm[g8++]);
                unsigned m = okm[g8];
                for (int skip = used - 1 - before; skip > 0; --skip) m &= m - 1;
                al[used - 1] = gv[2 * (8 * g8 + __builtin_ctz(m)) + 1];
            }
        } else {
            for (int j = 0; j < want; j += 8) {  // pairs of values: first, second and the lag after it
                const __m512i x = _mm512_load_si512(xv + 2 * j), l = _mm512_load_si512(gv + 2 * j);
                _mm256_store_si256(reinterpret_cast<__m256i*>(x1 + j), _mm512_castsi512_si256(_mm512_permutexvar_epi32(even, x)));
                _mm256_store_si256(reinterpret_cast<__m256i*>(x2 + j), _mm512_castsi512_si256(_mm512_permutexvar_epi32(odd, x)));
                _mm256_store_si256(reinterpret_cast<__m256i*>(lag + j), _mm512_castsi512_si256(_mm512_permutexvar_epi32(odd, l)));
            }
            for (int j = 0; j < want; j += 8) {
                const __m512d u1 = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_load_si256(reinterpret_cast<const __m256i*>(x1 + j))), unit);
                const __m512d u2 = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_load_si256(reinterpret_cast<const __m256i*>(x2 + j))), unit);
                const __m512d r = _mm512_fmadd_pd(u2, u2, _mm512_mul_pd(u1, u1));
                const __mmask8 ok = _mm512_cmp_pd_mask(r, one, _CMP_LT_OQ) & _mm512_cmp_pd_mask(r, _mm512_setzero_pd(), _CMP_NEQ_OQ);
                // Packed in registers and stored whole (the lanes past the accepted ones are
                // written over by the next step or never read): the compressing stores took
                // several times as long.
                _mm512_storeu_pd(a1 + na, _mm512_maskz_compress_pd(ok, u1));
                _mm512_storeu_pd(a2 + na, _mm512_maskz_compress_pd(ok, u2));
                _mm512_storeu_pd(ar + na, _mm512_maskz_compress_pd(ok, r));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(al + na),
                                    _mm256_maskz_compress_epi32(ok, _mm256_load_si256(reinterpret_cast<const __m256i*>(lag + j))));
                na += __builtin_popcount(unsigned(ok));
            }
        }
        const int use = int(std::min<s64>(na, (left + 1) / 2));  // accepted pairs that give deviates
        // The next batch's lags, stepped between the vector steps below (portable build: nine a
        // step of four pairs; AVX-512 build: 21 a step of eight), the rest after them.
        const s64 after = left - std::min<s64>(left, 2 * s64(use));
        want_next = after > 0 ? want_of(after) : 0;
        const int next_n = int(2 * want_next);
        NoiseGen::Lags lags = g.lags();
        int gi = 0;
        int k0 = 0;
        if constexpr (kEmulated) {
            // Whole groups of eight pairs: their logarithms first, all of them, so that the
            // divisions and square roots no longer wait behind the next group's logarithm; then
            // the same operations four pairs a step on the processor's own registers, the two
            // deviates of a pair put side by side by unpacking and swapping 128-bit halves.
            const int whole = use & ~7;
            alignas(64) f64 lg[kPairs];
#ifdef ZOT_EMULATED_AVX512
            zot::elem::log_normal_run(ar, lg, whole);
#endif
            const __m256d s4 = _mm256_set1_pd(sigma), m4 = _mm256_set1_pd(mean), two = _mm256_set1_pd(-2.0);
            for (; k0 < whole; k0 += 4) {
                const __m256d f = _mm256_sqrt_pd(_mm256_div_pd(_mm256_mul_pd(_mm256_load_pd(lg + k0), two), _mm256_load_pd(ar + k0)));
                const __m256d d1 = _mm256_fmadd_pd(f, _mm256_mul_pd(_mm256_load_pd(a1 + k0), s4), m4);
                const __m256d d2 = _mm256_fmadd_pd(f, _mm256_mul_pd(_mm256_load_pd(a2 + k0), s4), m4);
                const __m256d lo = _mm256_unpacklo_pd(d1, d2), hi = _mm256_unpackhi_pd(d1, d2);
                _mm256_store_pd(dev + 2 * k0, _mm256_permute2f128_pd(lo, hi, 0x20));
                _mm256_store_pd(dev + 2 * k0 + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
                if (gi + 9 <= next_n) {
                    NoiseGen::step3(lags, gn + gi);
                    NoiseGen::step3(lags, gn + gi + 3);
                    NoiseGen::step3(lags, gn + gi + 6);
                    gi += 9;
                }
            }
        }
        // The AVX-512 build takes the batch's logarithms first too, so that the quotients and
        // roots follow one another on the divider with the lags' chain beside them.
        alignas(64) f64 lg8[kEmulated ? 8 : kPairs + 8];
        if constexpr (!kEmulated)
            for (int k = k0; k < use; k += 8) {
                const __mmask8 m = __mmask8(first_n<8>(use - k));
                _mm512_store_pd(lg8 + k, zot::elem::log_normal8(_mm512_mask_loadu_pd(half, m, ar + k)));
            }
        for (int k = k0; k < use; k += 8) {
            const __mmask8 m = __mmask8(first_n<8>(use - k));
            const __m512d r = _mm512_mask_loadu_pd(half, m, ar + k);  // idle lanes: a normal value
            const __m512d lgr = kEmulated ? zot::elem::log_normal8(r) : _mm512_load_pd(lg8 + k);
            const __m512d f = _mm512_sqrt_pd(_mm512_div_pd(_mm512_mul_pd(lgr, _mm512_set1_pd(-2.0)), r));
            const __m512d d1 = _mm512_fmadd_pd(f, _mm512_mul_pd(_mm512_maskz_loadu_pd(m, a1 + k), vs), vm);
            const __m512d d2 = _mm512_fmadd_pd(f, _mm512_mul_pd(_mm512_maskz_loadu_pd(m, a2 + k), vs), vm);
            _mm512_store_pd(dev + 2 * k, _mm512_permutex2var_pd(d1, lo, d2));
            _mm512_store_pd(dev + 2 * k + 8, _mm512_permutex2var_pd(d1, hi, d2));
            if (!kEmulated && gi + 21 <= next_n) {
                for (int r3 = 0; r3 < 7; ++r3) NoiseGen::step3(lags, gn + gi + 3 * r3);
                gi += 21;
            }
        }
        for (; gi + 3 <= next_n; gi += 3) NoiseGen::step3(lags, gn + gi);
        for (; gi < next_n; ++gi) NoiseGen::step1(lags, gn + gi);
        g.set_lags(lags);
        if (next_n > 0) g.words(xn, gn, next_n);
        if (use > 0) out = al[use - 1];
        const s64 take = std::min<s64>(left, 2 * s64(use));  // the last pair's second may fall past the image
        for (s64 t = 0; t < take;) {
            if (i == elems) {
                ++y;
                i = 0;
            }
            T* row = row_at(p, step, y);
            if constexpr (AC4) {
                for (; t < take && i < elems; ++i)
                    if (i % 4 != 3) add_deviate(row + i, dev[t++]);
            } else {
                const s64 run = std::min(take - t, elems - i);
                add_deviates(row + i, dev + t, run);
                t += run;
                i += run;
            }
        }
        left -= take;
    }
    *seed = out;
}

enum class Noise { Uniform, Gauss };

// C1IR and AC4IR: pointers (-8), size (-6), step (-14); C3IR and C4IR test the width first and then
// make the same checks on a row of C x width channel values. A row beyond 31 bits: -232.
// Chk: the argument checks in their order (engine::Checks, as the family table states them).
template <Noise N, class T, int C, bool AC4, class Chk>
StatusCode add_noise(T* pSrcDst, int step, ImageSize roi, T p1, T p2, unsigned int* pSeed) {
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {pSrcDst, pSeed}, {step}})) return st;
    const s64 elems = s64(roi.width) * C;
    if constexpr (N == Noise::Uniform) {
        f64 scale, centre;
        if constexpr (std::is_same_v<T, f32>) {
            scale = f64(f32(p2 - p1)) * 2.3283064365387e-10;
            centre = f64(f32(p1 + p2)) * 0.5;
        } else {
            scale = f64(s32(p2) - s32(p1)) * 2.3283064365387e-10;
            centre = f64(s32(p1) + s32(p2)) * 0.5;
        }
        uniform_rows<T, C, AC4>(pSrcDst, step, elems, roi.height, scale, centre, pSeed);
    } else {
        gauss_rows<T, C, AC4>(pSrcDst, step, elems, roi.height, f64(p1), f64(p2), pSeed);
    }
    return StatusOk;
}

}  // namespace zot::synth
