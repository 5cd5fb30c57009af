// Alpha compositing of two images: over, in, out, atop, xor and plus on plain colours (codes 0 to
// 5) or on colours already premultiplied by their alphas (codes 6 to 11), with the alphas of each
// pixel (AC1: the values are alphas; AC4: the fourth channel; AP4: the fourth plane) or with one
// constant alpha per source (C1, C3, C4, AC4 keeping the destination's alpha, AP4 leaving plane 3
// alone). Every element, wherever it stands in a row and whatever the layout, follows one formula
// of its type, operator and alpha kind. Each type's arithmetic is a policy (Num<T>); the forms are
// operations on the element-wise engine, in 32-bit lanes of 16 elements (whole pixels per group).
// The argument checks and their order are the family table's (core/families/alpha.py).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "image/alpha/colorkey.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"

namespace zot::alpha {

using CompOp = KeyOp;

// --- 8u ------------------------------------------------------------------------------------------

// The rounded quotient of m by 255 for m up to 65025: (m + 128 + ((m + 128) >> 8)) >> 8.
inline __attribute__((always_inline)) __m512i q255(__m512i m) {
    const __m512i t = _mm512_add_epi32(m, _mm512_set1_epi32(128));
    return _mm512_srli_epi32(_mm512_add_epi32(t, _mm512_srli_epi32(t, 8)), 8);
}
// The rounded quotient of t by 255 for t up to 255^3: v = 257 t + 32768, (v + (v >> 16)) >> 16
// (equal to (2 t + 255) div 510 over the whole range; every sum stays below 2^32).
inline __m512i r255(__m512i t) {
    const __m512i v = _mm512_add_epi32(_mm512_mullo_epi32(t, _mm512_set1_epi32(257)), _mm512_set1_epi32(32768));
    return _mm512_srli_epi32(_mm512_add_epi32(v, _mm512_srli_epi32(v, 16)), 16);
}
// The quotient by 65025 of a triple product t up to 255^3, one of the two integers nearest to it:
// h = t >> 16, l = t & 0xFFFF; q = h + (l >= 32768), plus 1 from 128 on;
// s = max(0, 512 (q mod 128) + (l >> 7) - q); q + 1 when adding s to l carries past a rounding
// boundary of 65536 that l + 32768 alone does not.
inline __m512i w65025(__m512i t) {
    const __m512i l = _mm512_and_si512(t, _mm512_set1_epi32(0xFFFF)), one = _mm512_set1_epi32(1);
    __m512i q = _mm512_srli_epi32(t, 16);
    q = _mm512_mask_add_epi32(q, _mm512_cmpge_epi32_mask(l, _mm512_set1_epi32(32768)), q, one);
    q = _mm512_mask_add_epi32(q, _mm512_cmpge_epi32_mask(q, _mm512_set1_epi32(128)), q, one);
    __m512i s = _mm512_sub_epi32(_mm512_add_epi32(_mm512_slli_epi32(_mm512_and_si512(q, _mm512_set1_epi32(127)), 9),
                                                  _mm512_srli_epi32(l, 7)), q);
    s = _mm512_max_epi32(s, _mm512_setzero_si512());
    const __m512i h = _mm512_set1_epi32(32768);
    const __m512i c1 = _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(l, s), h), 16);
    const __m512i c0 = _mm512_srli_epi32(_mm512_add_epi32(l, h), 16);
    return _mm512_mask_add_epi32(q, _mm512_cmpgt_epi32_mask(c1, c0), q, one);
}

// Per-type arithmetic. x, y: values of source 1 and 2; a, b: their alphas; all in 32-bit lanes.
// px1: one channel with per-pixel alphas (and, premultiplied, the alpha-only rows with x = a and
// y = b); px4: the pixels of four channels; cst: constant alphas, whose factors Factors forms once
// per call. Results are signed 32-bit lanes that the engine saturates to the element.
template <class T>
struct Num;

template <>
struct Num<u8> {
    static constexpr int kFull = 255;
    static __attribute__((always_inline)) __m512i load(const u8* p, __mmask16 m) { return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)); }
    template <CompOp K, bool Pre>
    static __m512i px1(__m512i x, __m512i a, __m512i y, __m512i b) {
        const __m512i f = _mm512_set1_epi32(255);
        const __m512i na = _mm512_sub_epi32(f, a), nb = _mm512_sub_epi32(f, b);
        auto mul = [](__m512i u, __m512i v) { return _mm512_mullo_epi32(u, v); };
        if constexpr (Pre) {
            if constexpr (K == CompOp::Over) return _mm512_add_epi32(x, q255(mul(y, na)));
            else if constexpr (K == CompOp::In) return q255(mul(x, b));
            else if constexpr (K == CompOp::Out) return q255(mul(x, nb));
            else if constexpr (K == CompOp::Atop) return q255(_mm512_add_epi32(mul(x, b), mul(y, na)));
            else if constexpr (K == CompOp::Xor) return q255(_mm512_add_epi32(mul(x, nb), mul(y, na)));
            else return _mm512_add_epi32(x, y);
        } else {
            if constexpr (K == CompOp::Over) return q255(_mm512_add_epi32(mul(x, a), r255(mul(mul(y, b), na))));
            else if constexpr (K == CompOp::In) return w65025(mul(mul(x, a), b));
            else if constexpr (K == CompOp::Out) return w65025(mul(mul(x, a), nb));
            else if constexpr (K == CompOp::Atop) return w65025(mul(_mm512_add_epi32(mul(x, a), mul(y, na)), b));
            else if constexpr (K == CompOp::Xor) return w65025(_mm512_add_epi32(mul(mul(x, a), nb), mul(mul(y, b), na)));
            else return q255(_mm512_add_epi32(mul(x, a), mul(y, b)));
        }
    }
    template <CompOp K, bool Pre>
    static __m512i px4(__m512i x, __m512i a, __m512i y, __m512i b) { return px1<K, Pre>(x, a, y, b); }
    struct Factors {
        int a, b;
        Factors(int ca, int cb, bool) : a(ca), b(cb) {}
    };
    template <CompOp K, bool Pre>
    static __m512i cst(__m512i x, __m512i y, const Factors& f) {
        return px1<K, Pre>(x, _mm512_set1_epi32(f.a), y, _mm512_set1_epi32(f.b));
    }
};

// --- 16u -----------------------------------------------------------------------------------------

// The quotient by 65535 of a product t up to 65535^2: (t + 32768 + ((t + 32768) >> 16)) >> 16 in
// unsigned 32-bit lanes (no sum reaches 2^32).
inline __m512i d65535(__m512i t) {
    const __m512i u = _mm512_add_epi32(t, _mm512_set1_epi32(32768));
    return _mm512_srli_epi32(_mm512_add_epi32(u, _mm512_srli_epi32(u, 16)), 16);
}
// The same division of the sum of two such products, saturated to 65535: the division is
// monotonic and gives 65535 at 65535^2, so every sum from there on (which 32 bits may not hold)
// saturates.
inline __m512i d65535_sum(__m512i p, __m512i q) {
    const __m512i full2 = _mm512_set1_epi32(int(0xFFFE0001u));
    const __mmask16 big = _mm512_cmpge_epu32_mask(p, _mm512_sub_epi32(full2, q));
    return _mm512_mask_mov_epi32(d65535(_mm512_add_epi32(p, q)), big, _mm512_set1_epi32(65535));
}

inline float f32_bits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

template <>
struct Num<u16> {
    static constexpr int kFull = 65535;
    static __attribute__((always_inline)) __m512i load(const u16* p, __mmask16 m) { return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p)); }
    // 1/65535^2 and 1/65535, the nearest single-precision numbers.
    static float k2() { return f32_bits(0x2F800100u); }
    static float k1() { return f32_bits(0x37800080u); }

    // Premultiplied colours, and plain plus: integers.
    template <CompOp K, bool Pre>
    static __m512i integer(__m512i x, __m512i a, __m512i y, __m512i b) {
        const __m512i f = _mm512_set1_epi32(65535);
        auto mul = [](__m512i u, __m512i v) { return _mm512_mullo_epi32(u, v); };
        if constexpr (!Pre) return d65535_sum(mul(x, a), mul(y, b));  // plus
        else if constexpr (K == CompOp::Over) return _mm512_add_epi32(x, d65535(mul(y, _mm512_sub_epi32(f, a))));
        else if constexpr (K == CompOp::In) return d65535(mul(x, b));
        else if constexpr (K == CompOp::Out) return d65535(mul(x, _mm512_sub_epi32(f, b)));
        else if constexpr (K == CompOp::Atop) return d65535_sum(mul(x, b), mul(y, _mm512_sub_epi32(f, a)));
        else if constexpr (K == CompOp::Xor) return d65535_sum(mul(x, _mm512_sub_epi32(f, b)), mul(y, _mm512_sub_epi32(f, a)));
        else return _mm512_add_epi32(x, y);
    }
    // Plain colours in single precision; In4: the four-channel order of the in and out products
    // (the second source's factor first).
    template <CompOp K, bool In4>
    static __m512i single(__m512i xi, __m512i ai, __m512i yi, __m512i bi) {
        const __m512 x = _mm512_cvtepi32_ps(xi), a = _mm512_cvtepi32_ps(ai), y = _mm512_cvtepi32_ps(yi),
                     b = _mm512_cvtepi32_ps(bi);
        const __m512 f = _mm512_set1_ps(65535.0f), k2v = _mm512_set1_ps(k2());
        const __m512 na = _mm512_sub_ps(f, a), nb = _mm512_sub_ps(f, b);
        __m512 r;
        if constexpr (K == CompOp::Over || K == CompOp::Xor) {
            const __m512 p = _mm512_mul_ps(y, b);
            const __m512 inner = _mm512_fmsub_ps(K == CompOp::Over ? f : nb, x, p);
            r = _mm512_mul_ps(_mm512_fmadd_ps(a, inner, _mm512_mul_ps(f, p)), k2v);
        } else if constexpr (K == CompOp::In || K == CompOp::Out) {
            const __m512 o = K == CompOp::In ? b : nb;
            r = In4 ? _mm512_mul_ps(_mm512_mul_ps(_mm512_mul_ps(x, o), a), k2v)
                    : _mm512_mul_ps(_mm512_mul_ps(_mm512_mul_ps(x, a), o), k2v);
        } else {  // atop
            const __m512 s = _mm512_fmadd_ps(y, na, _mm512_mul_ps(x, a));
            r = _mm512_mul_ps(s, _mm512_mul_ps(b, k2v));
        }
        return _mm512_cvtps_epi32(r);
    }
    template <CompOp K, bool Pre>
    static __m512i px1(__m512i x, __m512i a, __m512i y, __m512i b) {
        if constexpr (Pre || K == CompOp::Plus) return integer<K, Pre>(x, a, y, b);
        else return single<K, false>(x, a, y, b);
    }
    template <CompOp K, bool Pre>
    static __m512i px4(__m512i x, __m512i a, __m512i y, __m512i b) {
        if constexpr (Pre || K == CompOp::Plus) return integer<K, Pre>(x, a, y, b);
        else return single<K, true>(x, a, y, b);
    }
    // The per-call factors of the plain single-precision forms, kx for source 1 and ky for
    // source 2, as the one-channel rows (four = false) or the four-channel rows form them.
    struct Factors {
        int a, b;
        float kx = 0.0f, ky = 0.0f;
        Factors(int ca, int cb, bool four) : a(ca), b(cb) {
            const s64 A = ca, B = cb, na = 65535 - A, nb = 65535 - B;
            const float c2 = k2();
            kx_ky(four, A, B, na, nb, c2);
        }
        template <class I>
        void kx_ky(bool four, I A, I B, I na, I nb, float c2) {
            const float fa = float(A), fb = float(B), fna = float(na), fnb = float(nb);
            over_x = fa * k1();
            over_y = float(na * B) * c2;
            in = (fa * c2) * fb;
            out = four ? (fa * c2) * fnb : float(A * nb) * c2;
            atop_x = four ? (fb * c2) * fa : float(A * B) * c2;
            atop_y = four ? (fb * c2) * fna : float(B * na) * c2;
            xor_x = four ? (fa * c2) * fnb : float(A * nb) * c2;
            xor_y = four ? (fna * c2) * fb : float(na * B) * c2;
        }
        float over_x, over_y, in, out, atop_x, atop_y, xor_x, xor_y;
    };
    template <CompOp K, bool Pre>
    static __m512i cst(__m512i xi, __m512i yi, const Factors& f) {
        if constexpr (Pre || K == CompOp::Plus) {
            return integer<K, Pre>(xi, _mm512_set1_epi32(f.a), yi, _mm512_set1_epi32(f.b));
        } else {
            const __m512 x = _mm512_cvtepi32_ps(xi), y = _mm512_cvtepi32_ps(yi);
            if constexpr (K == CompOp::In || K == CompOp::Out)
                return _mm512_cvtps_epi32(_mm512_mul_ps(x, _mm512_set1_ps(K == CompOp::In ? f.in : f.out)));
            const float kx = K == CompOp::Over ? f.over_x : K == CompOp::Atop ? f.atop_x : f.xor_x;
            const float ky = K == CompOp::Over ? f.over_y : K == CompOp::Atop ? f.atop_y : f.xor_y;
            return _mm512_cvtps_epi32(_mm512_fmadd_ps(x, _mm512_set1_ps(kx), _mm512_mul_ps(y, _mm512_set1_ps(ky))));
        }
    }
};

// --- Operations ----------------------------------------------------------------------------------

// One channel with alpha rows beside the value rows (the colour planes of AP4).
template <class T, CompOp K, bool Pre>
struct CompPlane {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    static constexpr bool kQuietZeros = true;  // values and alphas of zeros: every product 0, exact
    __m512i operator()(__mmask16 m, const T* x, const T* a, const T* y, const T* b) const {
        return Num<T>::template px1<K, Pre>(Num<T>::load(x, m), Num<T>::load(a, m), Num<T>::load(y, m),
                                            Num<T>::load(b, m));
    }
};

// Alphas alone (AC1, plane 3 of AP4): the premultiplied formula with each value its own alpha,
// which for atop gives b and for plus the saturated sum.
template <class T, CompOp K>
struct CompAlpha {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    static constexpr bool kQuietZeros = true;  // alphas of zeros: every product 0, exact
    __m512i operator()(__mmask16 m, const T* p1, const T* p2) const {
        const __m512i a = Num<T>::load(p1, m), b = Num<T>::load(p2, m);
        return Num<T>::template px1<K, true>(a, a, b, b);
    }
};

// Four channels, the fourth an alpha: each pixel's alphas broadcast over its lanes; plain codes
// composite the alpha lane as a colour of full scale, premultiplied ones as the alpha itself.
template <class T, CompOp K, bool Pre>
struct CompPixel {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    __m512i operator()(__mmask16 m, const T* p1, const T* p2) const {
        __m512i x = Num<T>::load(p1, m), y = Num<T>::load(p2, m);
        const __m512i a = _mm512_shuffle_epi32(x, _MM_PERM_DDDD), b = _mm512_shuffle_epi32(y, _MM_PERM_DDDD);
        if constexpr (!Pre) {
            const __m512i f = _mm512_set1_epi32(Num<T>::kFull);
            x = _mm512_mask_mov_epi32(x, 0x8888, f);
            y = _mm512_mask_mov_epi32(y, 0x8888, f);
        }
        return Num<T>::template px4<K, Pre>(x, a, y, b);
    }
};

// Constant alphas.
template <class T, CompOp K, bool Pre>
struct CompConst {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    static constexpr bool kQuietZeros = true;  // zeros times the finite factors: 0, exact
    typename Num<T>::Factors f;
    __m512i operator()(__mmask16 m, const T* p1, const T* p2) const {
        return Num<T>::template cst<K, Pre>(Num<T>::load(p1, m), Num<T>::load(p2, m), f);
    }
};

#if ZOT_EMULATED_AVX512
// The portable build's 8-bit premultiplied forms whose products and sums stay within 16 bits: on
// planes over, in, out and plus (a product of two elements is at most 65025); on alphas alone
// every code (there atop gives 255 b and xor 255 (a + b) - 2 a b, both at most 65025). Those
// run 64 elements a step in 16-bit lanes, each 32 bytes unpacked against zero by halves of
// 128-bit lanes and packed back with unsigned saturation (the element order comes back with
// it), the quotient by 255 that of q255 (every sum below 2^16). The 32-bit forms took four
// groups, calls of px1 and q255 held in memory, and a two-register permute a step.
template <CompOp K, bool Alphas>
constexpr bool kPre16 = Alphas || K == CompOp::Over || K == CompOp::In || K == CompOp::Out || K == CompOp::Plus;

template <CompOp K>
inline __attribute__((always_inline)) __m256i pre16(__m256i x, __m256i a, __m256i y, __m256i b) {
    const __m256i f = _mm256_set1_epi16(255);
    const __m256i na = _mm256_sub_epi16(f, a), nb = _mm256_sub_epi16(f, b);
    const auto q = [](__m256i m) __attribute__((always_inline)) {
        const __m256i t = _mm256_add_epi16(m, _mm256_set1_epi16(128));
        return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    };
    const auto mul = [](__m256i u, __m256i v) __attribute__((always_inline)) { return _mm256_mullo_epi16(u, v); };
    if constexpr (K == CompOp::Over) return _mm256_add_epi16(x, q(mul(y, na)));
    else if constexpr (K == CompOp::In) return q(mul(x, b));
    else if constexpr (K == CompOp::Out) return q(mul(x, nb));
    else if constexpr (K == CompOp::Atop) return q(_mm256_add_epi16(mul(x, b), mul(y, na)));
    else if constexpr (K == CompOp::Xor) return q(_mm256_add_epi16(mul(x, nb), mul(y, na)));
    else return _mm256_add_epi16(x, y);
}

// Planes (x, a, y, b) or alphas alone (a, b, each value its own alpha).
template <CompOp K, bool Alphas>
struct CompPre16 {
    static_assert(kPre16<K, Alphas>);
    using Dst = u8;
    static constexpr int kBlock = 64;
    static constexpr bool kQuietZeros = true;  // integers
    template <class... P>
    inline __attribute__((always_inline)) __m512i operator()(Mask<64> m, const P*... p) const {
        constexpr int N = sizeof...(P);
        __m256i v[N][2];
        {
            int j = 0;
            ((load_halves<P, 64>(p, m, v[j++])), ...);
        }
        const __m256i z = _mm256_setzero_si256();
        __m256i out[2];
        for (int h = 0; h < 2; ++h) {
            __m256i r[2];
            for (int s = 0; s < 2; ++s) {
                __m256i e[N];
                for (int j = 0; j < N; ++j) e[j] = s ? _mm256_unpackhi_epi8(v[j][h], z) : _mm256_unpacklo_epi8(v[j][h], z);
                if constexpr (Alphas) r[s] = pre16<K>(e[0], e[0], e[1], e[1]);
                else r[s] = pre16<K>(e[0], e[1], e[2], e[3]);
            }
            out[h] = _mm256_packus_epi16(r[0], r[1]);
        }
        return zot_emu::join<__m512i>(out[0], out[1]);
    }
};
#endif

// --- Entries -------------------------------------------------------------------------------------

template <CompOp K, bool Pre>
struct Code {
    static constexpr CompOp op = K;
    static constexpr bool pre = Pre;
};

// Calls f with the Code of a checked code 0 to 11.
template <class F>
inline void by_code(unsigned code, F&& f) {
    switch (code) {
        case 0: f(Code<CompOp::Over, false>{}); break;
        case 1: f(Code<CompOp::In, false>{}); break;
        case 2: f(Code<CompOp::Out, false>{}); break;
        case 3: f(Code<CompOp::Atop, false>{}); break;
        case 4: f(Code<CompOp::Xor, false>{}); break;
        case 5: f(Code<CompOp::Plus, false>{}); break;
        case 6: f(Code<CompOp::Over, true>{}); break;
        case 7: f(Code<CompOp::In, true>{}); break;
        case 8: f(Code<CompOp::Out, true>{}); break;
        case 9: f(Code<CompOp::Atop, true>{}); break;
        case 10: f(Code<CompOp::Xor, true>{}); break;
        default: f(Code<CompOp::Plus, true>{}); break;
    }
}

using engine::planes;

// Chk, in every entry below: the argument checks in their order (engine::Checks, as the family
// table states them for the entry); the code, compared unsigned, is the Mode (-50).
template <class Chk>
inline StatusCode comp_checks(std::initializer_list<const void*> p, ImageSize r, AlphaType type) {
    return Chk::run({r, 1, 1, p, {}}, [&] { return unsigned(type) > 11 ? StatusBadAlphaType : StatusOk; });
}

// Per-pixel alphas, AC1 (CH 1) or AC4 (CH 4).
template <class T, int CH, class Chk>
StatusCode comp_r(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, AlphaType type) {
    if (const StatusCode st = comp_checks<Chk>({s1, s2, d}, r, type)) return st;
    const engine::Region g{s64(r.width) * CH, r.height};
    const engine::Src<T> x{s1, s1s}, y{s2, s2s};
    by_code(unsigned(type), [&](auto c) {
        using C = decltype(c);
#if ZOT_EMULATED_AVX512
        if constexpr (CH == 1 && std::is_same_v<T, u8>) {
            engine::run_image(CompPre16<C::op, true>{}, d, ds, g, false, false, x, y);
            return;
        }
#endif
        if constexpr (CH == 1) engine::run_image(CompAlpha<T, C::op>{}, d, ds, g, false, false, x, y);
        else engine::run_image(CompPixel<T, C::op, C::pre>{}, d, ds, g, false, false, x, y);
    });
    return StatusOk;
}
template <class T, int CH, class Chk>
StatusCode comp_ir(const T* s, int ss, T* sd, int sds, ImageSize r, AlphaType type) {
    return comp_r<T, CH, Chk>(s, ss, sd, sds, sd, sds, r, type);
}

// Per-pixel alphas on planes: the colour planes first, the alpha plane last (so that in place
// every colour plane sees the alphas as they were).
template <class T, class Chk>
StatusCode comp_ap4_r(const T* const s1[4], int s1s, const T* const s2[4], int s2s, T* const d[4], int ds,
                      ImageSize r, AlphaType type) {
    if (const StatusCode st = comp_checks<Chk>({planes<4>(s1), planes<4>(s2), planes<4>(d)}, r, type)) return st;
    const engine::Region g{r.width, r.height};
    by_code(unsigned(type), [&](auto c) {
        using C = decltype(c);
#if ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<T, u8>) {
            for (int p = 0; p < 3; ++p) {
                if constexpr (C::pre && kPre16<C::op, false>)
                    engine::run_image(CompPre16<C::op, false>{}, d[p], ds, g, false, false, engine::Src<T>{s1[p], s1s},
                                      engine::Src<T>{s1[3], s1s}, engine::Src<T>{s2[p], s2s}, engine::Src<T>{s2[3], s2s});
                else
                    engine::run_image(CompPlane<T, C::op, C::pre>{}, d[p], ds, g, false, false, engine::Src<T>{s1[p], s1s},
                                      engine::Src<T>{s1[3], s1s}, engine::Src<T>{s2[p], s2s}, engine::Src<T>{s2[3], s2s});
            }
            engine::run_image(CompPre16<C::op, true>{}, d[3], ds, g, false, false, engine::Src<T>{s1[3], s1s},
                              engine::Src<T>{s2[3], s2s});
            return;
        }
#endif
        for (int p = 0; p < 3; ++p)
            engine::run_image(CompPlane<T, C::op, C::pre>{}, d[p], ds, g, false, false, engine::Src<T>{s1[p], s1s},
                              engine::Src<T>{s1[3], s1s}, engine::Src<T>{s2[p], s2s}, engine::Src<T>{s2[3], s2s});
        engine::run_image(CompAlpha<T, C::op>{}, d[3], ds, g, false, false, engine::Src<T>{s1[3], s1s},
                          engine::Src<T>{s2[3], s2s});
    });
    return StatusOk;
}
template <class T, class Chk>
StatusCode comp_ap4_ir(const T* const s[4], int ss, T* const sd[4], int sds, ImageSize r, AlphaType type) {
    return comp_ap4_r<T, Chk>(s, ss, sd, sds, sd, sds, r, type);
}

// The constant of the element type that an argument holds: its low bits.
template <class T>
inline int alpha_of(int v) { return int(T(unsigned(v))); }

// Constant alphas: CH channels per pixel composited alike (C1, C3, C4), or AC4 keeping the
// destination's fourth channel.
template <class T, int CH, bool AC4, class Chk>
StatusCode compc_r(const T* s1, int s1s, int alpha1, const T* s2, int s2s, int alpha2, T* d, int ds, ImageSize r,
                   AlphaType type) {
    if (const StatusCode st = comp_checks<Chk>({s1, s2, d}, r, type)) return st;
    const engine::Region g{s64(r.width) * CH, r.height};
    const engine::Src<T> x{s1, s1s}, y{s2, s2s};
    const typename Num<T>::Factors f(alpha_of<T>(alpha1), alpha_of<T>(alpha2), AC4);
    by_code(unsigned(type), [&](auto c) {
        using C = decltype(c);
        engine::run_image(CompConst<T, C::op, C::pre>{f}, d, ds, g, AC4, false, x, y);
    });
    return StatusOk;
}
template <class T, int CH, bool AC4, class Chk>
StatusCode compc_ir(const T* s, int ss, int alpha1, T* sd, int sds, int alpha2, ImageSize r, AlphaType type) {
    return compc_r<T, CH, AC4, Chk>(s, ss, alpha1, sd, sds, alpha2, sd, sds, r, type);
}

// Constant alphas on planes: the one-channel form on planes 0, 1 and 2; plane 3 is neither read
// nor written, but its pointers must not be null.
template <class T, class Chk>
StatusCode compc_ap4_r(const T* const s1[4], int s1s, int alpha1, const T* const s2[4], int s2s, int alpha2,
                       T* const d[4], int ds, ImageSize r, AlphaType type) {
    if (const StatusCode st = comp_checks<Chk>({planes<4>(s1), planes<4>(s2), planes<4>(d)}, r, type)) return st;
    for (int p = 0; p < 3; ++p) compc_r<T, 1, false, Chk>(s1[p], s1s, alpha1, s2[p], s2s, alpha2, d[p], ds, r, type);
    return StatusOk;
}
template <class T, class Chk>
StatusCode compc_ap4_ir(const T* const s[4], int ss, int alpha1, T* const sd[4], int sds, int alpha2, ImageSize r,
                        AlphaType type) {
    return compc_ap4_r<T, Chk>(s, ss, alpha1, sd, sds, alpha2, sd, sds, r, type);
}

}  // namespace zot::alpha
