// The lane vocabulary of the vector code: a 512-bit register holds 64 8-bit, 32 16-bit, 16 32-bit
// or 8 64-bit elements; masks of the first n lanes; masked loads and stores for every element
// type; widening and saturating narrowing; a per-channel constant repeated across a register
// (three channels with the phase of a row start); the mask of the colour lanes of four-element
// pixels (the fourth, alpha, is never stored). Every helper follows the scalar rules of
// simd/rules.h and is tested lane by lane against them.
#pragma once

// GCC's intrinsic headers start several masked operations from an undefined vector and then warn
// about it where they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "simd/rules.h"

namespace zot {

// True in the portable build, which carries the AVX-512 intrinsics out over AVX2. There a compare
// into a mask register, a masked operation or a lane permutation takes several instructions, and
// a few kernels choose another form of the same result.
#ifdef ZOT_EMULATED_AVX512
inline constexpr bool kEmulated = true;
#else
inline constexpr bool kEmulated = false;
#endif

// --- Lane counts and masks ---------------------------------------------------------------------

template <class T>
constexpr int kLanes = int(64 / sizeof(T));

template <int L>
struct MaskOf;
template <>
struct MaskOf<2> { using type = __mmask8; };  // the narrowest mask register type
template <>
struct MaskOf<4> { using type = __mmask8; };
template <>
struct MaskOf<8> { using type = __mmask8; };
template <>
struct MaskOf<16> { using type = __mmask16; };
template <>
struct MaskOf<32> { using type = __mmask32; };
template <>
struct MaskOf<64> { using type = __mmask64; };
template <int L>
using Mask = typename MaskOf<L>::type;
// The mask of a register of T.
template <class T>
using MaskT = Mask<kLanes<T>>;

template <int L>
constexpr Mask<L> all_lanes() { return Mask<L>(L >= 64 ? ~0ull : (1ull << L) - 1); }

// The mask of the first n lanes for n >= 0 (all for n >= L): one comparison, for row loops.
template <int L>
inline Mask<L> first_n(s64 n) {
    return n >= L ? all_lanes<L>() : Mask<L>(_bzhi_u64(~0ull, unsigned(n)));
}
// The mask of the first r lanes for any r (none for r <= 0, all for r >= L).
template <int L>
inline Mask<L> first_lanes(s64 r) {
    return r <= 0 ? Mask<L>(0) : first_n<L>(r);
}
// The mask of the last r lanes (0 <= r <= L).
template <int L>
inline Mask<L> last_lanes(s64 r) {
    return r <= 0 ? Mask<L>(0) : r >= L ? all_lanes<L>() : Mask<L>(u64(first_lanes<L>(r)) << (L - r));
}

// The colour lanes of four-element pixels among L lanes: every lane but each fourth (alpha).
template <int L>
constexpr Mask<L> ac4_keep() { return Mask<L>(0x7777777777777777ull & all_lanes<L>()); }
// The same for a register whose first lane is element `phase` (mod 4) of its pixel.
template <int L>
constexpr Mask<L> ac4_keep_at(int phase) {
    constexpr u64 p = 0x7777777777777777ull;  // bit j: lane j is not the fourth of its pixel
    const int r = phase & 3;
    return Mask<L>((r == 0 ? p : (p >> r) | (p << (64 - r))) & all_lanes<L>());
}

// --- Lines asked for ahead ------------------------------------------------------------------------

// Asks for the 64-byte line holding byte a + Off to be written (prefetchw: `_MM_HINT_ET0` gives a
// read prefetch under this build's flags). It never faults, so `a` may lie past the image; it is
// formed as an integer.
template <int Off = 0>
inline __attribute__((always_inline)) void ask_line_to_write(std::uintptr_t a) {
    asm volatile("prefetchw %c1(%0)" : : "r"(a), "i"(Off));
}

// --- Registers and masked access ---------------------------------------------------------------

// The register of 64 bytes of T.
template <class T>
using Vec = std::conditional_t<std::is_same_v<T, f32>, __m512, std::conditional_t<std::is_same_v<T, f64>, __m512d, __m512i>>;

// The register of n bytes (16, 32 or 64) of integer elements.
template <int Bytes>
using IReg = std::conditional_t<Bytes == 16, __m128i, std::conditional_t<Bytes == 32, __m256i, __m512i>>;

// L elements of T under the mask of lanes m (lanes outside m are 0 and not read); L * sizeof(T)
// is 16, 32 or 64 bytes.
template <class T, int L = kLanes<T>>
inline auto load(const T* p, Mask<L> m) {
    constexpr int B = L * int(sizeof(T));
    if constexpr (std::is_same_v<T, f32> && B == 64) return _mm512_maskz_loadu_ps(m, p);
    else if constexpr (std::is_same_v<T, f64> && B == 64) return _mm512_maskz_loadu_pd(m, p);
    else if constexpr (B == 64) {
        if constexpr (sizeof(T) == 1) return _mm512_maskz_loadu_epi8(m, p);
        else if constexpr (sizeof(T) == 2) return _mm512_maskz_loadu_epi16(m, p);
        else if constexpr (sizeof(T) == 4) return _mm512_maskz_loadu_epi32(m, p);
        else return _mm512_maskz_loadu_epi64(m, p);
    } else if constexpr (B == 32) {
        if constexpr (sizeof(T) == 1) return _mm256_maskz_loadu_epi8(m, p);
        else if constexpr (sizeof(T) == 2) return _mm256_maskz_loadu_epi16(m, p);
        else if constexpr (sizeof(T) == 4) return _mm256_maskz_loadu_epi32(m, p);
        else return _mm256_maskz_loadu_epi64(m, p);
    } else {
        static_assert(B == 16);
        if constexpr (sizeof(T) == 1) return _mm_maskz_loadu_epi8(m, p);
        else if constexpr (sizeof(T) == 2) return _mm_maskz_loadu_epi16(m, p);
        else if constexpr (sizeof(T) == 4) return _mm_maskz_loadu_epi32(m, p);
        else return _mm_maskz_loadu_epi64(m, p);
    }
}

// Stores the lanes of m of a register of elements of T (16, 32 or 64 bytes); others untouched.
template <class T, class R>
inline void store(T* p, Mask<int(sizeof(R) / sizeof(T))> m, const R& v) {
    if constexpr (std::is_same_v<R, __m512>) _mm512_mask_storeu_ps(p, m, v);
    else if constexpr (std::is_same_v<R, __m512d>) _mm512_mask_storeu_pd(p, m, v);
    else if constexpr (std::is_same_v<R, __m512i>) {
        if constexpr (sizeof(T) == 1) _mm512_mask_storeu_epi8(p, m, v);
        else if constexpr (sizeof(T) == 2) _mm512_mask_storeu_epi16(p, m, v);
        else if constexpr (sizeof(T) == 4) _mm512_mask_storeu_epi32(p, m, v);
        else _mm512_mask_storeu_epi64(p, m, v);
    } else if constexpr (std::is_same_v<R, __m256i>) {
        if constexpr (sizeof(T) == 1) _mm256_mask_storeu_epi8(p, m, v);
        else if constexpr (sizeof(T) == 2) _mm256_mask_storeu_epi16(p, m, v);
        else if constexpr (sizeof(T) == 4) _mm256_mask_storeu_epi32(p, m, v);
        else _mm256_mask_storeu_epi64(p, m, v);
    } else {
        static_assert(std::is_same_v<R, __m128i>);
        if constexpr (sizeof(T) == 1) _mm_mask_storeu_epi8(p, m, v);
        else if constexpr (sizeof(T) == 2) _mm_mask_storeu_epi16(p, m, v);
        else if constexpr (sizeof(T) == 4) _mm_mask_storeu_epi32(p, m, v);
        else _mm_mask_storeu_epi64(p, m, v);
    }
}
// Stores a whole register. Without AVX-512 a 512-bit register is two 256-bit halves, each
// stored from its own register of its own type: stored as one 64-byte copy, the compiler wrote
// the upper half to the stack and read it back for every step, and the 8u sums ran at a third of
// their speed (float registers taken apart as integers were spilled the same way).
template <class R>
inline void store_full(void* p, const R& v) {
#ifdef ZOT_EMULATED_AVX512
    if constexpr (sizeof(R) == 64) return zot_emu::store_whole<R>(p, v);
#endif
    if constexpr (std::is_same_v<R, __m512>) _mm512_storeu_ps(p, v);
    else if constexpr (std::is_same_v<R, __m512d>) _mm512_storeu_pd(p, v);
    else if constexpr (std::is_same_v<R, __m512i>) _mm512_storeu_si512(p, v);
    else if constexpr (std::is_same_v<R, __m256i>) _mm256_storeu_si256(static_cast<__m256i*>(p), v);
    else _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
#ifdef ZOT_EMULATED_AVX512
// The portable build: the 64 bytes of a step of integer elements under the mask m as two 256-bit
// halves, by two plain loads when every lane is live, else the masked load split.
template <class T, int L>
inline __attribute__((always_inline)) void load_halves(const T* p, Mask<L> m, __m256i* h) {
    if (m == all_lanes<L>()) {
        h[0] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        h[1] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p) + 1);
    } else {
        const __m512i v = load<T, L>(p, m);
        h[0] = zot_emu::half<__m256i>(v, 0);
        h[1] = zot_emu::half<__m256i>(v, 1);
    }
}
#endif
// Non-temporal store of a whole register; p is aligned to its size.
template <class R>
inline void stream_full(void* p, const R& v) {
    if constexpr (std::is_same_v<R, __m512>) _mm512_stream_ps(static_cast<float*>(p), v);
    else if constexpr (std::is_same_v<R, __m512d>) _mm512_stream_pd(static_cast<double*>(p), v);
    else if constexpr (std::is_same_v<R, __m512i>) _mm512_stream_si512(static_cast<__m512i*>(p), v);
    else if constexpr (std::is_same_v<R, __m256i>) _mm256_stream_si256(static_cast<__m256i*>(p), v);
    else _mm_stream_si128(static_cast<__m128i*>(p), v);
}
// A whole register: with nt a non-temporal store where p is aligned to the register's size, else
// an ordinary one.
template <class R>
inline void store_full(void* p, const R& v, bool nt) {
    if (nt && (reinterpret_cast<std::uintptr_t>(p) & (sizeof(R) - 1)) == 0) stream_full(p, v);
    else store_full(p, v);
}

// Two registers of eight doubles: one step of 16 double elements.
struct Pair {
    __m512d lo, hi;
};
// Two halves of eight floats: one step of 16 float elements stored half by half, as they come
// from narrowing two registers of doubles.
struct Halves {
    __m256 lo, hi;
};

// A register of T with every lane v.
template <class T>
inline Vec<T> splat(T v) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_set1_ps(v);
    else if constexpr (std::is_same_v<T, f64>) return _mm512_set1_pd(v);
    else if constexpr (sizeof(T) == 1) return _mm512_set1_epi8(char(v));
    else if constexpr (sizeof(T) == 2) return _mm512_set1_epi16(short(v));
    else if constexpr (sizeof(T) == 4) return _mm512_set1_epi32(int(v));
    else return _mm512_set1_epi64((long long)v);
}

// --- Widening and saturating narrowing ---------------------------------------------------------

// Elements of S (8, 16 or 32 bits) widened to lanes twice as wide, value kept: half a register in,
// a register out.
template <class S>
inline __m512i widen(__m256i x) {
    if constexpr (sizeof(S) == 1) return std::is_signed_v<S> ? _mm512_cvtepi8_epi16(x) : _mm512_cvtepu8_epi16(x);
    else if constexpr (sizeof(S) == 2) return std::is_signed_v<S> ? _mm512_cvtepi16_epi32(x) : _mm512_cvtepu16_epi32(x);
    else return std::is_signed_v<S> ? _mm512_cvtepi32_epi64(x) : _mm512_cvtepu32_epi64(x);
}
// Elements of S (8 or 16 bits) widened to lanes four times as wide: a quarter register in.
template <class S>
inline __m512i widen4(__m128i x) {
    if constexpr (sizeof(S) == 1) return std::is_signed_v<S> ? _mm512_cvtepi8_epi32(x) : _mm512_cvtepu8_epi32(x);
    else return std::is_signed_v<S> ? _mm512_cvtepi16_epi64(x) : _mm512_cvtepu16_epi64(x);
}

// Signed lanes of W bits (16, 32 or 64) saturated to the range of D and narrowed: the result holds
// 512 / W elements of D (a smaller register when D is narrower than W).
template <class D, int W>
inline auto narrow_sat(__m512i v) {
    static_assert(std::is_integral_v<D> && int(sizeof(D)) * 8 <= W);
    const __m512i z = _mm512_setzero_si512();
    if constexpr (W == 16) {
        static_assert(sizeof(D) <= 2);
        if constexpr (sizeof(D) == 2) return std::is_signed_v<D> ? v : _mm512_max_epi16(v, z);
        else if constexpr (std::is_signed_v<D>) return _mm512_cvtsepi16_epi8(v);
        else return _mm512_cvtusepi16_epi8(_mm512_max_epi16(v, z));
    } else if constexpr (W == 32) {
        if constexpr (sizeof(D) == 4) return std::is_signed_v<D> ? v : _mm512_max_epi32(v, z);
        else if constexpr (sizeof(D) == 2) return std::is_signed_v<D> ? _mm512_cvtsepi32_epi16(v) : _mm512_cvtusepi32_epi16(_mm512_max_epi32(v, z));
        else return std::is_signed_v<D> ? _mm512_cvtsepi32_epi8(v) : _mm512_cvtusepi32_epi8(_mm512_max_epi32(v, z));
    } else {
        static_assert(W == 64);
        if constexpr (sizeof(D) == 8) return std::is_signed_v<D> ? v : _mm512_max_epi64(v, z);
        else if constexpr (sizeof(D) == 4) return std::is_signed_v<D> ? _mm512_cvtsepi64_epi32(v) : _mm512_cvtusepi64_epi32(_mm512_max_epi64(v, z));
        else if constexpr (sizeof(D) == 2) return std::is_signed_v<D> ? _mm512_cvtsepi64_epi16(v) : _mm512_cvtusepi64_epi16(_mm512_max_epi64(v, z));
        else return std::is_signed_v<D> ? _mm512_cvtsepi64_epi8(v) : _mm512_cvtusepi64_epi8(_mm512_max_epi64(v, z));
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's packing of 32-bit lanes held in 256-bit registers, eight a register in
// element order, into 32 bytes of D (four registers for 8-bit D, two for 16-bit D): the signed or
// unsigned packs to 16 bits, and for 8-bit D the signed pack to 16 bits and the pack to D, which
// clamp as one clamp to D's range; a 64-bit or 32-bit permute puts the packs in order.
template <class D>
inline __attribute__((always_inline)) __m256i pack_lanes_half(const __m256i* w) {
    static_assert(sizeof(D) <= 2);
    if constexpr (sizeof(D) == 1) {
        const __m256i a = _mm256_packs_epi32(w[0], w[1]), b = _mm256_packs_epi32(w[2], w[3]);
        return _mm256_permutevar8x32_epi32(std::is_signed_v<D> ? _mm256_packs_epi16(a, b) : _mm256_packus_epi16(a, b),
                                           _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    } else {
        const __m256i a = std::is_signed_v<D> ? _mm256_packs_epi32(w[0], w[1]) : _mm256_packus_epi32(w[0], w[1]);
        return _mm256_permute4x64_epi64(a, 0xD8);
    }
}

// 64 bytes of D from 256-bit registers of 32-bit lanes in element order (eight a register), by
// two pack_lanes_half (the 512-bit packs and their permutation are long sequences there).
template <class D>
inline __attribute__((always_inline)) __m512i pack_lanes8(const __m256i* w) {
    constexpr int kHalf = 32 / int(sizeof(D)) / 8;  // registers a half
    return zot_emu::join<__m512i>(pack_lanes_half<D>(w), pack_lanes_half<D>(w + kHalf));
}
#endif

// --- Per-channel constants ---------------------------------------------------------------------

// The constant of a pixel of C elements (1, 3 or 4) repeated over registers of T. A register
// starting at element e of a row that starts on a pixel holds c[(e + j) mod C] in lane j; with
// three channels the phase e mod 3 of consecutive registers cycles through three registers
// (L mod 3 is 1 or 2 for every lane count), with one or four channels every register is alike.
template <class T, int C>
struct ChannelConst {
    static_assert(C == 1 || C == 3 || C == 4);
    static constexpr int kCycle = C == 3 ? 3 : 1;
    Vec<T> v[kCycle];
    explicit ChannelConst(const T* c) {
        for (int r = 0; r < kCycle; ++r) v[r] = pattern(c, int((s64(r) * kLanes<T>) % C));
    }
    // Lane j holds c[(phase + j) mod C].
    static Vec<T> pattern(const T* c, int phase) {
        alignas(64) T e[kLanes<T>];
        for (int j = 0; j < kLanes<T>; ++j) e[j] = c[(phase + j) % C];
        if constexpr (std::is_same_v<T, f32>) return _mm512_load_ps(e);
        else if constexpr (std::is_same_v<T, f64>) return _mm512_load_pd(e);
        else return _mm512_load_si512(e);
    }
    // The register of the k-th register of a row.
    const Vec<T>& at(s64 k) const { return v[kCycle == 1 ? 0 : k % kCycle]; }
};

// --- Lanes past a run's end ------------------------------------------------------------------

// The byte indices of a unit of U bytes (at most 16) repeated over NR registers from the first
// register's start: byte b of register t is byte (64t + b) mod U of the unit.
template <int U, int NR>
struct RepeatBytes {
    alignas(64) u8 b[NR][64] = {};
    constexpr RepeatBytes() {
        for (int t = 0; t < NR; ++t)
            for (int j = 0; j < 64; ++j) b[t][j] = u8((64 * t + j) % U);
    }
};
template <int U, int NR>
inline constexpr RepeatBytes<U, NR> kRepeatBytes{};

#ifdef ZOT_EMULATED_AVX512
// 64 bytes of all ones, then 64 of zeros: the 64 bytes from 64 - n on have their first n set.
struct LeadingOnes {
    alignas(64) u8 b[128] = {};
    constexpr LeadingOnes() {
        for (int j = 0; j < 64; ++j) b[j] = 255;
    }
};
inline constexpr LeadingOnes kLeadingOnes{};
#endif

// NR registers of E-byte elements (E = 1, 2, 4, 8) to `out` (64-byte aligned): the first n
// elements (n >= 1) those at p, and every element after them the one of its place in the units
// of U bytes (a divisor of 64, or 3, 6 or 12) repeated from unit f (f = 0, or 1 where 2U <= 16)
// of those first elements, which must hold that unit whole. No byte of p past the first n
// elements is read.
template <int E, int U, int NR>
inline __attribute__((always_inline)) void load_repeating(void* out, const void* p, s64 n, int f) {
    static_assert((E == 1 || E == 2 || E == 4 || E == 8) && U % E == 0 && (64 % U == 0 || U < 16));
    using I = std::conditional_t<E == 1, u8, std::conditional_t<E == 2, u16, std::conditional_t<E == 4, u32, u64>>>;
    constexpr int L = 64 / E;
    const auto* src = static_cast<const I*>(p);
    auto* dst = static_cast<__m512i*>(out);
    const __m512i first = load<I>(src, first_n<L>(n));
    // Units that divide 64 bytes repeat in every register alike: a broadcast of unit f.
    __m512i rep = _mm512_setzero_si512();
    if constexpr (U == 64) {
        rep = first;
    } else if constexpr (U == 32) {
        rep = _mm512_broadcast_i64x4(_mm512_castsi512_si256(first));
    } else if constexpr (16 % U == 0) {
        __m128i u = _mm512_castsi512_si128(first);
        if constexpr (2 * U <= 16) {
            if (f) u = _mm_bsrli_si128(u, U);
        }
        if constexpr (U == 1) rep = _mm512_set1_epi8(char(_mm_cvtsi128_si32(u)));
        else if constexpr (U == 2) rep = _mm512_set1_epi16(short(_mm_cvtsi128_si32(u)));
        else if constexpr (U == 4) rep = _mm512_set1_epi32(_mm_cvtsi128_si32(u));
        else if constexpr (U == 8) rep = _mm512_set1_epi64(_mm_cvtsi128_si64(u));
        else rep = _mm512_broadcast_i32x4(u);
    }
    for (int t = 0; t < NR; ++t) {
        const s64 nt = n - s64(t) * L;
        if (nt >= L) {
            _mm512_store_si512(dst + t, t == 0 ? first : _mm512_loadu_si512(src + t * L));
            continue;
        }
        if constexpr (64 % U != 0) {  // three-element pixels: the phase of each register (f is 0)
            const __m512i unit = _mm512_broadcast_i32x4(_mm512_castsi512_si128(first));
            rep = _mm512_shuffle_epi8(unit, _mm512_load_si512(kRepeatBytes<U, NR>.b[t]));
        }
        const Mask<L> m = first_lanes<L>(nt);
        __m512i v;
        if (t == 0) v = first;
        else v = nt > 0 ? load<I>(src + t * L, m) : rep;
#ifdef ZOT_EMULATED_AVX512
        // The portable build: the loaded lanes (zero past them) or'ed with rep past them, under a
        // byte mask from a sliding window (a mask register there takes several instructions per
        // use).
        const s64 nb = nt <= 0 ? 0 : nt * E;
        const __m512i loaded = _mm512_loadu_si512(kLeadingOnes.b + 64 - nb);
        v = _mm512_or_si512(v, _mm512_andnot_si512(loaded, rep));
#else
        if constexpr (E == 1) v = _mm512_mask_mov_epi8(rep, m, v);
        else if constexpr (E == 2) v = _mm512_mask_mov_epi16(rep, m, v);
        else if constexpr (E == 4) v = _mm512_mask_mov_epi32(rep, m, v);
        else v = _mm512_mask_mov_epi64(rep, m, v);
#endif
        _mm512_store_si512(dst + t, v);
    }
}

// v with the lanes of m taken from w's first Q lanes (Q = 1 or 4): lane j from lane j mod Q.
template <class T, int Q = 1>
inline __attribute__((always_inline)) Vec<T> lanes_from_first(const Vec<T>& v, MaskT<T> m, const Vec<T>& w) {
    static_assert(Q == 1 || Q == 4);
    if constexpr (Q == 4) {
        if constexpr (std::is_same_v<T, f32>) return _mm512_mask_mov_ps(v, m, _mm512_broadcast_f32x4(_mm512_castps512_ps128(w)));
        else if constexpr (std::is_same_v<T, f64>) return _mm512_mask_mov_pd(v, m, _mm512_broadcast_f64x4(_mm512_castpd512_pd256(w)));
        else if constexpr (sizeof(T) == 1)
            return _mm512_mask_mov_epi8(v, m, _mm512_set1_epi32(_mm_cvtsi128_si32(_mm512_castsi512_si128(w))));
        else if constexpr (sizeof(T) == 2)
            return _mm512_mask_mov_epi16(v, m, _mm512_set1_epi64(_mm_cvtsi128_si64(_mm512_castsi512_si128(w))));
        else if constexpr (sizeof(T) == 4) return _mm512_mask_mov_epi32(v, m, _mm512_broadcast_i32x4(_mm512_castsi512_si128(w)));
        else return _mm512_mask_mov_epi64(v, m, _mm512_broadcast_i64x4(_mm512_castsi512_si256(w)));
    } else if constexpr (std::is_same_v<T, f32>) return _mm512_mask_broadcastss_ps(v, m, _mm512_castps512_ps128(w));
    else if constexpr (std::is_same_v<T, f64>) return _mm512_mask_broadcastsd_pd(v, m, _mm512_castpd512_pd128(w));
    else if constexpr (sizeof(T) == 1)
        return _mm512_mask_mov_epi8(v, m, _mm512_set1_epi8(char(_mm_cvtsi128_si32(_mm512_castsi512_si128(w)))));
    else if constexpr (sizeof(T) == 2)
        return _mm512_mask_mov_epi16(v, m, _mm512_set1_epi16(short(_mm_cvtsi128_si32(_mm512_castsi512_si128(w)))));
    else if constexpr (sizeof(T) == 4) return _mm512_mask_broadcastd_epi32(v, m, _mm512_castsi512_si128(w));
    else return _mm512_mask_broadcastq_epi64(v, m, _mm512_castsi512_si128(w));
}

// A step's register of T at p under m, the mask of the step's first r lanes (1 <= r <= L) that
// hold the row's elements: the lanes past them copies of the row's lanes, as the walk's masked
// steps copy them (lane j from lane j mod 4 when r >= 4, else lane 0; simd/row_walk.h), so that
// they raise no flag that the row's own lanes do not. A whole step's register as loaded.
template <class T, int L = kLanes<T>>
inline __attribute__((always_inline)) Vec<T> load_row_lanes(const T* p, Mask<L> m) {
    static_assert(L == kLanes<T>);
    const Vec<T> v = load<T>(p, m);
    if (m == all_lanes<L>()) return v;
    const MaskT<T> past = MaskT<T>(~u64(m));
    return _mm_popcnt_u64(u64(m)) >= 4 ? lanes_from_first<T, 4>(v, past, v) : lanes_from_first<T, 1>(v, past, v);
}

}  // namespace zot
