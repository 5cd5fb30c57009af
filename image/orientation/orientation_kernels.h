// Row and block kernels of the orientation and channel families: mirrors, transposes, channel
// reordering and duplication. They move bit patterns only, so every kernel is typed by the byte
// size of what it moves, never by the element type.
//
// None of these kernels checks its arguments: the entries have rejected null pointers, sizes
// below 1 and overlapping regions. Row tails are done with masked loads and stores, so no kernel
// reads or writes a byte outside the pixels of its region (AC4 alpha bytes are never written).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/unpack.h"
#include "zotcore.h"

namespace zot::orient {

using byte = unsigned char;

// The tile kernels are inlined into every caller whatever the unit's inlining budget: each unit
// that uses a kernel compiles its own copy and the link keeps one of them, so a copy whose tile
// registers were left in memory would slow every caller.
#define ZOT_TILE_INLINE inline __attribute__((always_inline))
#define ZOT_TILE_LAMBDA __attribute__((always_inline))  // the same for a tile walk's body

// --- Masks and constants -----------------------------------------------------------------------

// Bits [lo, hi) of a 64-bit byte mask, clipped to [0, 64).
inline __mmask64 range_mask(s64 lo, s64 hi) {
    if (lo < 0) lo = 0;
    if (hi > 64) hi = 64;
    if (hi <= lo) return 0;
    u64 m = hi == 64 ? ~0ULL : ((1ULL << hi) - 1);
    return m & (~0ULL << lo);
}

inline u64 bitrev64(u64 x) {
    x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
    return __builtin_bswap64(x);
}

// A 64-byte vector whose element i (of type E) is f(i).
template <class E, class F>
inline __m512i vector_of(F f) {
    constexpr int n = 64 / int(sizeof(E));
    alignas(64) E b[n];
    for (int i = 0; i < n; ++i) b[i] = E(f(i));
    return _mm512_load_si512(b);
}

// Byte mask with bit i set when f(i) holds.
template <class F>
inline __mmask64 byte_mask_of(F f) {
    u64 m = 0;
    for (int i = 0; i < 64; ++i)
        if (f(i)) m |= 1ULL << i;
    return m;
}

// Colour bytes of 64 bytes of four-element pixels of E-byte elements (alpha bytes clear).
template <int E>
inline __mmask64 colour_mask() {
    return byte_mask_of([](int i) { return (i / E) % 4 != 3; });
}

inline const byte* cb(const void* p) { return static_cast<const byte*>(p); }
inline byte* wb(void* p) { return static_cast<byte*>(p); }

// --- Element reversal within a 64-byte vector ---------------------------------------------------

// Reverses the order of the E-byte elements of a vector (E = 1 ... 32); bytes inside an element
// keep their order.
template <int E>
struct Rev {
    __m512i ctl;
    Rev() {
        if constexpr (E == 1) ctl = vector_of<byte>([](int i) { return (i & ~15) + 15 - (i & 15); });
        else if constexpr (E == 2) ctl = vector_of<u16>([](int i) { return 31 - i; });
        else if constexpr (E == 4) ctl = vector_of<u32>([](int i) { return 15 - i; });
        else if constexpr (E == 8) ctl = vector_of<u32>([](int i) { return i % 2 ? 0 : 7 - i / 2; });  // qwords
        else ctl = _mm512_setzero_si512();
    }
    // The portable build reverses each 32-byte half by fixed AVX2 steps and exchanges the halves
    // (the emulated lane permutes decode the index register for every vector); 4-byte elements
    // by an in-lane dword shuffle and a lane exchange (at 256x256, 0.82-0.85 of the time of the
    // eight-dword permute in the 32f and four-channel 8u mirrors about axes 1 and 2).
    static __m256i half(__m256i x) {
        if constexpr (E == 1 || E == 2) {
            const __m128i c = E == 1 ? _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
                                     : _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
            return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, _mm256_broadcastsi128_si256(c)), 0x4E);
        } else if constexpr (E == 4) {
            return _mm256_permute4x64_epi64(_mm256_shuffle_epi32(x, 0x1B), 0x4E);
        } else if constexpr (E == 8) {
            return _mm256_permute4x64_epi64(x, 0x1B);
        } else if constexpr (E == 16) {
            return _mm256_permute4x64_epi64(x, 0x4E);
        } else {
            return x;
        }
    }
    // The portable build's whole step: the 64 bytes at q reversed to o, each 32-byte half
    // reversed into the other half.
    static ZOT_TILE_INLINE void step_halves(const byte* q, byte* o) {
        store_full(o, half(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32))));
        store_full(o + 32, half(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q))));
    }
    __m512i operator()(__m512i v) const {
        if constexpr (kEmulated) {
            const __m256i lo = half(_mm512_extracti64x4_epi64(v, 1)), hi = half(_mm512_castsi512_si256(v));
            return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
        } else if constexpr (E == 1) {
            v = _mm512_shuffle_epi8(v, ctl);
            return _mm512_shuffle_i64x2(v, v, 0x1B);
        } else if constexpr (E == 2) {
            return _mm512_permutexvar_epi16(ctl, v);
        } else if constexpr (E == 4) {
            return _mm512_permutexvar_epi32(ctl, v);
        } else if constexpr (E == 8) {
            return _mm512_permutexvar_epi64(ctl, v);
        } else if constexpr (E == 16) {
            return _mm512_shuffle_i64x2(v, v, 0x1B);
        } else {
            static_assert(E == 32);
            return _mm512_shuffle_i64x2(v, v, 0x4E);
        }
    }
};

// --- Fixed permutations of three vectors ---------------------------------------------------------

// Output vector j, lane i, takes element src(j * V + i) of the 3V elements of three input vectors.
// 2- and 4-byte elements: two two-source lane permutations, of the first and second and of the
// second and third vector, and a blend. Bytes (permutations that move each byte by at most four
// places, as within three-byte pixels): each 16-byte lane of output vector j is shuffled from the
// input bytes 4 before to 11 after its own position and from 4 after to 19 after (the vector and
// its neighbours moved by one dword), and the two blended.
template <int e>
struct Perm3 {
    static_assert(e == 1 || e == 2 || e == 4);
    static constexpr int V = 64 / e;
    __m512i ia[3], ib[3];
    u64 kb[3] = {0, 0, 0};

    template <class F>
    explicit Perm3(F src) {
        for (int j = 0; j < 3; ++j) {
            int a[64] = {}, b[64] = {};
            for (int i = 0; i < V; ++i) {
                const int g = src(j * V + i);
                if constexpr (e == 1) {
                    const int rel = g - (64 * j + (i & ~15));  // -4 .. 19
                    if (rel <= 11) {
                        a[i] = rel + 4;
                    } else {
                        b[i] = rel - 4;
                        kb[j] |= 1ULL << i;
                    }
                } else if (g < 2 * V) {
                    a[i] = g;
                } else {
                    b[i] = g - V;
                    kb[j] |= 1ULL << i;
                }
            }
            if constexpr (e == 1) {
                ia[j] = vector_of<byte>([&](int i) { return a[i]; });
                ib[j] = vector_of<byte>([&](int i) { return b[i]; });
            } else if constexpr (e == 2) {
                ia[j] = vector_of<u16>([&](int i) { return a[i]; });
                ib[j] = vector_of<u16>([&](int i) { return b[i]; });
            } else {
                ia[j] = vector_of<u32>([&](int i) { return a[i]; });
                ib[j] = vector_of<u32>([&](int i) { return b[i]; });
            }
        }
    }
    void apply(const __m512i* in, __m512i* out) const {
        for (int j = 0; j < 3; ++j) {
            if constexpr (e == 1) {
                // The bytes below the first vector and above the last are never taken.
                const __m512i lo = _mm512_alignr_epi32(in[j], in[j ? j - 1 : 0], 15);
                const __m512i hi = _mm512_alignr_epi32(in[j < 2 ? j + 1 : 2], in[j], 1);
                __m512i r = _mm512_shuffle_epi8(lo, ia[j]);
                if (kb[j]) r = _mm512_mask_blend_epi8(kb[j], r, _mm512_shuffle_epi8(hi, ib[j]));
                out[j] = r;
            } else if constexpr (e == 2) {
                __m512i r = _mm512_permutex2var_epi16(in[0], ia[j], in[1]);
                if (kb[j]) r = _mm512_mask_blend_epi16(__mmask32(kb[j]), r, _mm512_permutex2var_epi16(in[1], ib[j], in[2]));
                out[j] = r;
            } else {
                __m512i r = _mm512_permutex2var_epi32(in[0], ia[j], in[1]);
                if (kb[j]) r = _mm512_mask_blend_epi32(__mmask16(kb[j]), r, _mm512_permutex2var_epi32(in[1], ib[j], in[2]));
                out[j] = r;
            }
        }
    }
};

// The portable build's form of a fixed permutation inside three-element pixels of e-byte elements
// (every byte moves by at most D = 2e places): 192 bytes (the three vectors of Perm3) as six
// 32-byte registers in two blocks of 96 bytes (a whole number of pixels), each block loaded whole
// before it is stored. Each 16-byte lane of an output register is shuffled from the input bytes D
// before its own position and D after (the register joined with its neighbours' lanes by one
// 128-bit lane permute and a byte alignment inside the lanes), and the two shuffles merged: the
// AVX2 steps of the lanes themselves, where the emulated permutes and blends of Perm3 decode their
// index and mask registers for every vector.
template <int e>
struct Local3 {
    static_assert(e == 1 || e == 2 || e == 4);
    static constexpr int D = 2 * e;
    __m256i ia[3], ib[3];

    // src: element i of a block of 96 bytes takes element src(i) of the block (of the same pixel).
    template <class F>
    explicit Local3(F src) {
        alignas(32) byte a[3][32], b[3][32];
        for (int k = 0; k < 3; ++k)
            for (int t = 0; t < 32; ++t) {
                const int o = 32 * k + t;
                const int rel = src(o / e) * e + o % e - (o - t % 16);  // from the lane's first byte: -D .. 15 + D
                a[k][t] = rel < 16 - D ? byte(rel + D) : byte(0x80);
                b[k][t] = rel < 16 - D ? byte(0x80) : byte(rel - D);
            }
        for (int k = 0; k < 3; ++k) {
            ia[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(a[k]));
            ib[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(b[k]));
        }
    }
    // 96 bytes from s to d; nt: the registers on their 32-byte alignment stored non-temporally.
    ZOT_TILE_INLINE void block(const byte* s, byte* d, bool nt) const {
        const __m256i h[3] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 64))};
        // p[k]: the high lane of register k - 1 and the low lane of register k (the lanes before
        // the block and after it are never taken).
        const __m256i p[4] = {_mm256_permute2x128_si256(h[0], h[0], 0x08), _mm256_permute2x128_si256(h[0], h[1], 0x21),
                              _mm256_permute2x128_si256(h[1], h[2], 0x21), _mm256_permute2x128_si256(h[2], h[2], 0x81)};
        __m256i out[3];
        for (int k = 0; k < 3; ++k) {
            const __m256i lo = _mm256_alignr_epi8(h[k], p[k], 16 - D), hi = _mm256_alignr_epi8(p[k + 1], h[k], D);
            out[k] = _mm256_or_si256(_mm256_shuffle_epi8(lo, ia[k]), _mm256_shuffle_epi8(hi, ib[k]));
        }
        for (int k = 0; k < 3; ++k) store_full(d + 32 * k, out[k], nt);
    }
    ZOT_TILE_INLINE void apply(const byte* s, byte* d, bool nt) const {
        block(s, d, nt);
        block(s + 96, d + 96, nt);
    }
};

// Blocks of V three-element pixels (three vectors) reversed: 2- and 4-byte elements by one fixed
// permutation; bytes (whose fixed permutations move a byte by at most four places) by reversing
// the 192 bytes whole, which reverses the pixels and the channels of each, and then exchanging
// the first and last byte of every pixel. No load or store is masked.
template <int E>
struct Rev3 {
    static constexpr int V = 64 / E;
    static int src(int b) { return E == 1 ? b - b % 3 + 2 - b % 3 : 3 * (V - 1 - b / 3) + b % 3; }
    Perm3<E> perm{src};
    Rev<E> rev;
    void apply(const __m512i* in, __m512i* out) const {
        if constexpr (E == 1) {
            const __m512i r[3] = {rev(in[2]), rev(in[1]), rev(in[0])};
            perm.apply(r, out);
        } else {
            perm.apply(in, out);
        }
    }
};

// The portable build's reversal of three-element pixels of E-byte elements, 96 bytes (a whole
// number of pixels) at a time: the source bytes of each 16-byte lane of the output lie within 32
// bytes of each other, so that the lane is shuffled from two 16-byte windows of the source block,
// one starting at its lowest byte and one ending at its highest, and the two merged. The windows
// of the two lanes of an output register are loaded as its halves; the lanes three apart take the
// same shuffles on windows 48 bytes lower. No load or store leaves the 96 bytes (the emulated
// lane permutes and masked blends of Rev3 decode their index and mask registers for every vector).
template <int E>
struct RevLanes3 {
    static constexpr int P = 3 * E, NP = 96 / P;
    static constexpr int src(int o) { return (NP - 1 - o / P) * P + o % P; }  // source byte of output byte o
    static constexpr int lowest(int l) {
        int m = 96;
        for (int t = 0; t < 16; ++t) m = src(16 * l + t) < m ? src(16 * l + t) : m;
        return m;
    }
    static constexpr int highest(int l) {
        int m = -1;
        for (int t = 0; t < 16; ++t) m = src(16 * l + t) > m ? src(16 * l + t) : m;
        return m;
    }
    static constexpr int wa(int l) { return lowest(l); }        // first window of lane l
    static constexpr int wb(int l) { return highest(l) - 15; }  // second window
    static_assert(highest(0) - lowest(0) < 32 && highest(1) - lowest(1) < 32 && highest(2) - lowest(2) < 32);
    static_assert(wa(0) + 16 <= 96 && wb(5) >= 0 && wa(3) == wa(0) - 48 && wb(4) == wb(1) - 48);
    __m256i ca[3], cb[3];

    RevLanes3() {
        alignas(32) byte a[3][32], b[3][32];
        for (int k = 0; k < 3; ++k)
            for (int t = 0; t < 32; ++t) {
                const int l = 2 * k + t / 16, g = src(16 * l + t % 16);
                a[k][t] = g - wa(l) < 16 ? byte(g - wa(l)) : byte(0x80);
                b[k][t] = g - wa(l) < 16 ? byte(0x80) : byte(g - wb(l));
            }
        for (int k = 0; k < 3; ++k) {
            ca[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(a[k]));
            cb[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(b[k]));
        }
    }
    static ZOT_TILE_INLINE __m256i two(const byte* s, int lo, int hi) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + lo));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + hi)), 1);
    }
    // Output register k of the 96 bytes at s reversed.
    template <int k>
    ZOT_TILE_INLINE __m256i reg(const byte* s) const {
        const __m256i x = two(s, wa(2 * k), wa(2 * k + 1)), y = two(s, wb(2 * k), wb(2 * k + 1));
        return _mm256_or_si256(_mm256_shuffle_epi8(x, ca[k]), _mm256_shuffle_epi8(y, cb[k]));
    }
    // The 96 bytes at s reversed, to d (the two do not overlap).
    ZOT_TILE_INLINE void block(const byte* s, byte* d) const {
        store_full(d, reg<0>(s));
        store_full(d + 32, reg<1>(s));
        store_full(d + 64, reg<2>(s));
    }
    // The 96 bytes at f and the 96 at b exchanged, each reversed (the two do not overlap).
    ZOT_TILE_INLINE void swap(byte* f, byte* b) const {
        const __m256i f0 = reg<0>(b), f1 = reg<1>(b), f2 = reg<2>(b);
        const __m256i b0 = reg<0>(f), b1 = reg<1>(f), b2 = reg<2>(f);
        store_full(f, f0);
        store_full(f + 32, f1);
        store_full(f + 64, f2);
        store_full(b, b0);
        store_full(b + 32, b1);
        store_full(b + 64, b2);
    }
};

// --- Four-element pixels to three --------------------------------------------------------------

// The portable build's steps from pixels of four E-byte elements to pixels of three, element k of
// a destination pixel taken from element src[k] of its source pixel: 128 source bytes (32 / E
// pixels) a step as four 32-byte registers, each 16-byte lane shuffled into the 12 bytes of its
// pixels' destination elements, and the three 12-byte dwords of every lane gathered into three
// registers by four constant dword permutes and three dword blends. A step writes exactly the
// 96 bytes of its destination pixels.
template <int E>
struct Drop4 {
    __m256i ctl;
    explicit Drop4(const int* src) {
        alignas(32) byte c[32];
        for (int t = 0; t < 32; ++t) {
            const int b = t % 16, i = b / E, p = i / 3, k = i % 3;
            c[t] = b < 12 ? byte((4 * p + src[k]) * E + b % E) : byte(0x80);
        }
        ctl = _mm256_load_si256(reinterpret_cast<const __m256i*>(c));
    }
    inline __attribute__((always_inline)) void step(const byte* s, byte* d, bool nt) const {
        __m256i q[4];
        for (int j = 0; j < 4; ++j) q[j] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * j)), ctl);
        // The dwords 0-2 and 4-6 of every register, in order: 6 + 2, 4 + 4, 2 + 6 of them
        // in the three destination registers.
        const __m256i a = _mm256_permutevar8x32_epi32(q[0], _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0));
        const __m256i b = _mm256_permutevar8x32_epi32(q[1], _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 1));
        const __m256i c = _mm256_permutevar8x32_epi32(q[2], _mm256_setr_epi32(5, 6, 0, 0, 0, 1, 2, 4));
        const __m256i f = _mm256_permutevar8x32_epi32(q[3], _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6));
        store_full(d, _mm256_blend_epi32(a, b, 0xC0), nt);
        store_full(d + 32, _mm256_blend_epi32(b, c, 0xF0), nt);
        store_full(d + 64, _mm256_blend_epi32(c, f, 0xFC), nt);
    }
};

// --- Pixel reversal ------------------------------------------------------------------------------

// Reverses runs of pixels of N elements of E bytes (N = 1 or 3). A chunk of c pixels (c <= K) is
// loaded so that, once its elements are reversed, its pixels sit in the low c * P bytes of the
// vector in reverse order. Three-element pixels take three loads shifted by two elements: after
// the reversal, element r of every pixel sits two elements off in two of them, and the masked
// loads pick for each element the one load where it lands in place.
template <int E, int N>
struct PixelRev {
    static_assert(N == 1 || N == 3);
    static constexpr int P = E * N;
    static constexpr int K = 64 / P;  // pixels per vector
    static constexpr int V = 64 / E;  // elements per vector

    struct Masks {
        __mmask64 st;     // the chunk's bytes (low c * P)
        __mmask64 ld[3];  // the bytes each load uses
    };

    Rev<E> rev;
    __mmask64 res[3] = {0, 0, 0};  // bytes of element r of every pixel (three-element pixels)
    Masks full;

    PixelRev() {
        if constexpr (N == 3) {
            for (int r = 0; r < 3; ++r) res[r] = byte_mask_of([r](int i) { return (i / E) % 3 == r; });
        }
        full = masks(K);
    }

    Masks masks(int c) const {
        Masks m;
        m.st = range_mask(0, s64(c) * P);
        if constexpr (N == 1) {
            m.ld[0] = bitrev64(m.st);
            m.ld[1] = m.ld[2] = 0;
        } else {
            for (int r = 0; r < 3; ++r) m.ld[r] = bitrev64(m.st & res[r]);
        }
        return m;
    }

    // The c pixels at s, reversed, in the low c * P bytes.
    __m512i block(const byte* s, int c, const Masks& m) const {
        if constexpr (N == 1) {
            return rev(_mm512_maskz_loadu_epi8(m.ld[0], s + s64(c) * P - 64));
        } else {
            const s64 M = 3 * s64(c);
            __m512i v0 = _mm512_maskz_loadu_epi8(m.ld[0], s + (M - 2) * E - 64);
            __m512i v1 = _mm512_maskz_loadu_epi8(m.ld[1], s + M * E - 64);
            __m512i v2 = _mm512_maskz_loadu_epi8(m.ld[2], s + (M + 2) * E - 64);
            return _mm512_or_si512(_mm512_or_si512(rev(v0), rev(v1)), rev(v2));
        }
    }
    __m512i block_full(const byte* s) const {
        if constexpr (N == 1) return rev(_mm512_loadu_si512(s));
        else return block(s, K, full);
    }
};

// Copies a row of w pixels reversed: d pixel x = s pixel w - 1 - x. keep clears the bytes that
// are never written (AC4 alpha; all ones otherwise; the pattern repeats every pixel, P divides 64
// when it is not all ones). With stream, whole aligned 64-byte destination blocks are written with
// streaming stores (one-element pixels only); the caller fences.
template <int E, int N>
inline void flip_copy_row(const PixelRev<E, N>& pr, const byte* s, byte* d, s64 w, __mmask64 keep,
                          bool stream) {
    constexpr int P = PixelRev<E, N>::P, K = PixelRev<E, N>::K;
    s64 x = 0;
    auto chunk = [&](s64 x0, int c) {
        auto m = pr.masks(c);
        __m512i v = pr.block(s + (w - x0 - c) * P, c, m);
        _mm512_mask_storeu_epi8(d + x0 * P, m.st & keep, v);
    };
    if constexpr (N == 1) {
        if (stream && (reinterpret_cast<std::uintptr_t>(d) % P) == 0) {
            s64 h = s64((-reinterpret_cast<std::uintptr_t>(d)) & 63) / P;
            if (h > w) h = w;
            if (h > 0) chunk(0, int(h));
            x = h;
            for (; x + K <= w; x += K)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x * P),
                                    pr.block_full(s + (w - x - K) * P));
            if (x < w) chunk(x, int(w - x));
            return;
        }
    }
    if constexpr (kEmulated && N == 3 && E <= 4) {
        static const RevLanes3<E> built;
        const RevLanes3<E> rl = built;  // its shuffles held in registers across the row
        constexpr int B = RevLanes3<E>::NP;
        if (keep == ~__mmask64(0))
            for (; x + B <= w; x += B) rl.block(s + (w - x - B) * P, d + x * P);
    } else if constexpr (N == 3 && E <= 4) {
        constexpr int V = 64 / E;
        static const Rev3<E> rev3;
        if (keep == ~__mmask64(0)) {
            for (; x + V <= w; x += V) {
                const byte* sp = s + (w - x - V) * P;
                __m512i in[3] = {_mm512_loadu_si512(sp), _mm512_loadu_si512(sp + 64), _mm512_loadu_si512(sp + 128)};
                __m512i out[3];
                rev3.apply(in, out);
                byte* dp = d + x * P;
                _mm512_storeu_si512(dp, out[0]);
                _mm512_storeu_si512(dp + 64, out[1]);
                _mm512_storeu_si512(dp + 128, out[2]);
            }
        }
    }
    const __mmask64 st = pr.full.st & keep;
    if constexpr (kEmulated && N == 1) {
        // Whole steps by halves: each 32 bytes reversed into the other half of the step (the
        // emulated masked store, whose mask is known only when it runs, kept every vector on the
        // stack as well).
        if (st == ~__mmask64(0))
            for (; x + K <= w; x += K) Rev<E>::step_halves(s + (w - x - K) * P, d + x * P);
    }
    for (; x + K <= w; x += K)
        _mm512_mask_storeu_epi8(d + x * P, st, pr.block_full(s + (w - x - K) * P));
    if (x < w) chunk(x, int(w - x));
}

// Exchanges, reversed, n pixels from f onward with the n pixels that end at be: pixel k of the
// front run and the pixel that ends k pixels before be change places. Runs that overlap (the rows
// of an in-place mirror whose rows meet) see each other's writes: three-channel pixels then take
// the AVX-512 build's steps in both builds (the portable build's lanes only for runs apart).
template <int E, int N>
inline void flip_swap(const PixelRev<E, N>& pr, byte* f, byte* be, s64 n, __mmask64 keep) {
    constexpr int P = PixelRev<E, N>::P, K = PixelRev<E, N>::K;
    s64 k = 0;
    [[maybe_unused]] bool lanes = false;
    if constexpr (kEmulated && N == 3 && E <= 4) {
        static const RevLanes3<E> built;
        const RevLanes3<E> rl = built;
        constexpr int B = RevLanes3<E>::NP;
        lanes = be - n * P >= f + n * P || be <= f;
        if (keep == ~__mmask64(0) && lanes)
            for (; k + B <= n; k += B) rl.swap(f + k * P, be - (k + B) * P);
    }
    if constexpr (N == 3 && E <= 4) {
        constexpr int V = 64 / E;
        static const Rev3<E> rev3;
        if (keep == ~__mmask64(0) && !(kEmulated && lanes)) {
            for (; k + V <= n; k += V) {
                byte* F = f + k * P;
                byte* B = be - (k + V) * P;
                __m512i fi[3] = {_mm512_loadu_si512(F), _mm512_loadu_si512(F + 64), _mm512_loadu_si512(F + 128)};
                __m512i bi[3] = {_mm512_loadu_si512(B), _mm512_loadu_si512(B + 64), _mm512_loadu_si512(B + 128)};
                __m512i fo[3], bo[3];
                rev3.apply(fi, fo);
                rev3.apply(bi, bo);
                for (int j = 0; j < 3; ++j) {
                    _mm512_storeu_si512(F + 64 * j, bo[j]);
                    _mm512_storeu_si512(B + 64 * j, fo[j]);
                }
            }
        }
    }
    const __mmask64 st = pr.full.st & keep;
    if constexpr (kEmulated && N == 1) {
        // Whole steps by halves, as in flip_copy_row.
        if (st == ~__mmask64(0))
            for (; k + K <= n; k += K) {
                byte* F = f + k * P;
                byte* B = be - (k + K) * P;
                const __m256i f0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(F)), f1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(F + 32));
                const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(B)), b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(B + 32));
                store_full(F, Rev<E>::half(b1));
                store_full(F + 32, Rev<E>::half(b0));
                store_full(B, Rev<E>::half(f1));
                store_full(B + 32, Rev<E>::half(f0));
            }
    }
    for (; k + K <= n; k += K) {
        byte* F = f + k * P;
        byte* B = be - (k + K) * P;
        __m512i vf = pr.block_full(F), vb = pr.block_full(B);
        _mm512_mask_storeu_epi8(F, st, vb);
        _mm512_mask_storeu_epi8(B, st, vf);
    }
    if (k < n) {
        int c = int(n - k);
        auto m = pr.masks(c);
        byte* F = f + k * P;
        byte* B = be - (k + c) * P;
        __m512i vf = pr.block(F, c, m), vb = pr.block(B, c, m);
        _mm512_mask_storeu_epi8(F, m.st & keep, vb);
        _mm512_mask_storeu_epi8(B, m.st & keep, vf);
    }
}

// --- Row copies and exchanges -----------------------------------------------------------------

// Copies n bytes; keep as for flip_copy_row (its pattern is taken from the row start). With stream
// the whole aligned 64-byte blocks are written with streaming stores (keep all ones).
inline void copy_row(const byte* s, byte* d, s64 n, __mmask64 keep, bool stream) {
    s64 i = 0;
    if (stream) {
        s64 h = s64((-reinterpret_cast<std::uintptr_t>(d)) & 63);
        if (h > n) h = n;
        if (h > 0) _mm512_mask_storeu_epi8(d, range_mask(0, h), _mm512_maskz_loadu_epi8(range_mask(0, h), s));
        for (i = h; i + 64 <= n; i += 64)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + i), _mm512_loadu_si512(s + i));
    } else if (keep == ~__mmask64(0)) {
        for (; i + 256 <= n; i += 256) {
            __m512i a = _mm512_loadu_si512(s + i), b = _mm512_loadu_si512(s + i + 64);
            __m512i c = _mm512_loadu_si512(s + i + 128), e = _mm512_loadu_si512(s + i + 192);
            _mm512_storeu_si512(d + i, a);
            _mm512_storeu_si512(d + i + 64, b);
            _mm512_storeu_si512(d + i + 128, c);
            _mm512_storeu_si512(d + i + 192, e);
        }
        for (; i + 64 <= n; i += 64) _mm512_storeu_si512(d + i, _mm512_loadu_si512(s + i));
    } else {
        for (; i + 256 <= n; i += 256) {
            __m512i a = _mm512_loadu_si512(s + i), b = _mm512_loadu_si512(s + i + 64);
            __m512i c = _mm512_loadu_si512(s + i + 128), e = _mm512_loadu_si512(s + i + 192);
            _mm512_mask_storeu_epi8(d + i, keep, a);
            _mm512_mask_storeu_epi8(d + i + 64, keep, b);
            _mm512_mask_storeu_epi8(d + i + 128, keep, c);
            _mm512_mask_storeu_epi8(d + i + 192, keep, e);
        }
        for (; i + 64 <= n; i += 64) _mm512_mask_storeu_epi8(d + i, keep, _mm512_loadu_si512(s + i));
    }
    if (i < n) {
        __mmask64 m = range_mask(0, n - i);
        _mm512_mask_storeu_epi8(d + i, m & keep, _mm512_maskz_loadu_epi8(m, s + i));
    }
}

// Exchanges n bytes of a and b (the ranges do not overlap); keep as for copy_row.
inline void swap_rows(byte* a, byte* b, s64 n, __mmask64 keep) {
    s64 i = 0;
    for (; i + 64 <= n; i += 64) {
        __m512i va = _mm512_loadu_si512(a + i), vb = _mm512_loadu_si512(b + i);
        _mm512_mask_storeu_epi8(a + i, keep, vb);
        _mm512_mask_storeu_epi8(b + i, keep, va);
    }
    if (i < n) {
        __mmask64 m = range_mask(0, n - i);
        __m512i va = _mm512_maskz_loadu_epi8(m, a + i), vb = _mm512_maskz_loadu_epi8(m, b + i);
        _mm512_mask_storeu_epi8(a + i, m & keep, vb);
        _mm512_mask_storeu_epi8(b + i, m & keep, va);
    }
}

// --- Transposition ----------------------------------------------------------------------------
// dst pixel (column y, row x) = src pixel (column x, row y) for x < w, y < h; steps of any sign.
// Pixels of 1, 2, 4, 8 and 16 bytes go through register tiles, the others pixel by pixel in
// blocks of 64 x 64.

// Transposes, inside each 128-bit lane, the R x R element blocks held by R registers of 512 or
// 256 bits (R = 16 / e): afterwards lane k of register j holds column j of the block that lane k
// of the R registers held. Each round interleaves register i with register i + R/2; log2(R)
// rounds rotate the register and position bits into each other's place.
template <int e, int R, class V>
ZOT_TILE_INLINE void lane_transpose(V* r) {
#pragma GCC unroll 4
    for (int round = 1; round < R; round <<= 1) {
        V t[R];
#pragma GCC unroll 8
        for (int i = 0; i < R / 2; ++i) {
            t[2 * i] = unpack_lo<e>(r[i], r[i + R / 2]);
            t[2 * i + 1] = unpack_hi<e>(r[i], r[i + R / 2]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < R; ++i) r[i] = t[i];
    }
}

// Four registers as a 4 x 4 matrix of 128-bit lanes, transposed.
ZOT_TILE_INLINE void lanes4_transpose(__m512i& a, __m512i& b, __m512i& c, __m512i& d) {
    __m512i t0 = _mm512_shuffle_i64x2(a, b, 0x44), t1 = _mm512_shuffle_i64x2(a, b, 0xEE);
    __m512i t2 = _mm512_shuffle_i64x2(c, d, 0x44), t3 = _mm512_shuffle_i64x2(c, d, 0xEE);
    a = _mm512_shuffle_i64x2(t0, t2, 0x88);
    b = _mm512_shuffle_i64x2(t0, t2, 0xDD);
    c = _mm512_shuffle_i64x2(t1, t3, 0x88);
    d = _mm512_shuffle_i64x2(t1, t3, 0xDD);
}

// A register tile of e-byte pixels: Rows = 64 / e source rows of Cols source columns, whose Cols
// destination rows get one 64-byte piece each. A source row gives the tile Pieces 16-byte pieces
// (e = 1, 2: one piece, Cols = 16 / e; e = 4, 8, 16: four pieces, Cols = 64 / e).
template <int e>
struct Tile {
    static constexpr bool kLane = e <= 2;           // rows read only piece by piece
    static constexpr int R = 16 / e;                // rows per lane block
    static constexpr int Pieces = kLane ? 1 : 4;    // 16-byte pieces of a source row
    static constexpr int Rows = 64 / e;             // source rows of a tile
    static constexpr int Cols = Pieces * R;         // source columns of a tile
    // Source columns walked side by side: 64 for the one- and two-byte tiles, two source lines
    // (128 bytes) for the others, whose one-tile-wide columns read every source line alone
    // (measured at 256x256: 0.8 to 0.9 of the time of one-tile columns).
    static constexpr int Band = kLane ? 64 : 128 / e;
    __m512i r[Cols];

    // Loads rows x cols pixels (the rest zero) and transposes them.
    ZOT_TILE_INLINE void load(const byte* s, s64 ss, int rows, int cols) {
        if constexpr (kLane) {
            load_lanes(s, ss, rows, cols);
        } else if (rows == Rows && cols == Cols) {
            load_lanes(s, ss, rows, cols);
        } else {
            __mmask64 m = range_mask(0, s64(cols) * e);
            for (int i = 0; i < Rows; ++i)
                r[i] = i < rows ? _mm512_maskz_loadu_epi8(m, s + i * ss) : _mm512_setzero_si512();
            transpose();
        }
    }
    // A tile read lane by lane: lane q of register k * R + j takes the 16-byte piece k of source
    // row q * R + j, so that once each group of R registers is transposed within its lanes,
    // register i holds destination row i and no lane has to move. Pieces past cols and rows past
    // rows are zero.
    ZOT_TILE_INLINE void load_lanes(const byte* s, s64 ss, int rows, int cols) {
        if (rows == Rows && cols == Cols) {
            for (int k = 0; k < Pieces; ++k)
                for (int j = 0; j < R; ++j) {
                    const byte* p = s + j * ss + 16 * k;
                    // Inserts from memory: the load port brings each piece, no lane shuffle.
                    __m512i v = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
                    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + R * ss)), 1);
                    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * R * ss)), 2);
                    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * R * ss)), 3);
                    r[k * R + j] = v;
                }
        } else {
            for (int k = 0; k < Pieces; ++k) {
                const __mmask16 m = __mmask16(range_mask(0, s64(cols) * e - 16 * k));
                for (int j = 0; j < R; ++j) {
                    __m512i v = _mm512_setzero_si512();
                    for (int q = 0; q < 4; ++q) {
                        const int row = q * R + j;
                        if (m == 0 || row >= rows) continue;
                        const __m128i x = _mm_maskz_loadu_epi8(m, s + row * ss + 16 * k);
                        v = _mm512_mask_broadcast_i32x4(v, __mmask16(0xF << (4 * q)), x);
                    }
                    r[k * R + j] = v;
                }
            }
        }
        if constexpr (R > 1) {
            for (int g = 0; g < Pieces; ++g) lane_transpose<e, R>(r + g * R);
        }
    }
    // The same with each source row piece read by ld(address, cols) (e = 4, 8, 16).
    template <class Ld>
    ZOT_TILE_INLINE void load_with(const byte* s, s64 ss, int rows, int cols, const Ld& ld) {
        for (int i = 0; i < Rows; ++i) r[i] = i < rows ? ld(s + i * ss, cols) : _mm512_setzero_si512();
        transpose();
    }
    // Transposes Rows whole source rows held by the registers (e = 4, 8, 16).
    ZOT_TILE_INLINE void transpose() {
        static_assert(!kLane);
        for (int g = 0; g < 4; ++g) {
            if constexpr (R > 1) lane_transpose<e, R>(r + g * R);
        }
        for (int j = 0; j < R; ++j) lanes4_transpose(r[j], r[R + j], r[2 * R + j], r[3 * R + j]);
    }
    // Destination rows written by st(address, rows, register) (whole-vector tiles only).
    template <class St>
    ZOT_TILE_INLINE void store_with(byte* d, s64 ds, int rows, int cols, const St& st) const {
        for (int i = 0; i < cols; ++i) st(d + i * ds, rows, r[i]);
    }
    // Stores the transpose: cols destination rows of rows pixels, register i to row i. stream:
    // whole tiles only, with 64-byte aligned destination pieces.
    ZOT_TILE_INLINE void store(byte* d, s64 ds, int rows, int cols, bool stream = false) const {
        if (rows == Rows && cols == Cols) {
            if (stream) {
                for (int i = 0; i < Cols; ++i) _mm512_stream_si512(reinterpret_cast<__m512i*>(d + i * ds), r[i]);
            } else {
                for (int i = 0; i < Cols; ++i) _mm512_storeu_si512(d + i * ds, r[i]);
            }
        } else {
            const __mmask64 m = range_mask(0, s64(rows) * e);
            for (int i = 0; i < cols; ++i) _mm512_mask_storeu_epi8(d + i * ds, m, r[i]);
        }
    }
};

// A register tile of e-byte pixels (e = 1, 2, 4, 8) read in 32-byte pieces of source rows: each of its
// 16 registers takes two pieces, one in each half, so that a source line is read in one or two
// loads rather than four (in the cache the loads, not the shuffles, bound the lane tiles). The
// halves of register (2m + q) * R + i are piece m of source rows 2qR + i and 2qR + R + i; each
// group of R registers is then transposed within its lanes. For e = 2, 4 and 8 one two-source lane
// shuffle of the registers with q = 0 and q = 1 gives a whole 64-byte destination row; for e = 1
// (a single group) the registers of two tiles, one above the other, pair so (see WideTile).
template <int e>
struct HalfTile {
    static_assert(e == 1 || e == 2 || e == 4 || e == 8);
    static constexpr int R = 16 / e;                   // rows per lane block
    static constexpr int Q = e == 1 ? 1 : 2;           // register groups of a piece
    static constexpr int M = e == 1 ? 1 : e / 2;       // 32-byte pieces of a source row
    static constexpr int Rows = 2 * Q * R;             // source rows of a tile
    static constexpr int Cols = 32 * M / e;            // source columns of a tile
    // Source columns walked side by side: two tiles (64 bytes, 128 for 4-byte pixels), taken two
    // rows of tiles at a time, down the first column of two tiles and then the second: the four
    // tiles share their source lines in pairs and write every destination line of theirs
    // whole (measured at 256x256: 0.85 to 0.9 of the time of rows of tiles across the band).
    static constexpr int Band = 2 * Cols;
    static constexpr int Down = 2;
    __m512i r[16];

    ZOT_TILE_INLINE void load(const byte* s, s64 ss) {
        for (int m = 0; m < M; ++m)
            for (int q = 0; q < Q; ++q)
                for (int i = 0; i < R; ++i) {
                    const byte* p = s + (2 * q * R + i) * ss + 32 * m;
                    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
                    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + R * ss));
                    r[(2 * m + q) * R + i] = _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
                }
        for (int g = 0; g < 16 / R; ++g) lane_transpose<e, R>(r + g * R);
    }
    // After the load, lane k = 2h + l of register (2m + q) * R + i holds source column
    // 32m / e + lR + i of source rows 2qR + hR ... 2qR + hR + R - 1.
    ZOT_TILE_INLINE void store(byte* d, s64 ds) const {
        if constexpr (e == 1) {
            // Lanes (0, 2) are destination row i, lanes (1, 3) destination row R + i: two 32-byte
            // stores (for images less than 64 rows high, such as the strips of the rotations).
            for (int i = 0; i < R; ++i) {
                const __m512i v = _mm512_shuffle_i64x2(r[i], r[i], 0xD8);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * ds), _mm512_castsi512_si256(v));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + (R + i) * ds), _mm512_extracti64x4_epi64(v, 1));
            }
        } else {
            // Lanes (0, 2) of the pair are destination row 2mR + i, lanes (1, 3) row 2mR + R + i.
            for (int m = 0; m < M; ++m)
                for (int i = 0; i < R; ++i) {
                    const __m512i a = r[2 * m * R + i], b = r[(2 * m + 1) * R + i];
                    _mm512_storeu_si512(d + (2 * m * R + i) * ds, _mm512_shuffle_i64x2(a, b, 0x88));
                    _mm512_storeu_si512(d + (2 * m * R + R + i) * ds, _mm512_shuffle_i64x2(a, b, 0xDD));
                }
        }
    }
};

// One-byte pixels: two half-line tiles one above the other (64 source rows of 32 columns). Lanes
// (0, 2) of register i of the upper and of the lower tile are destination row i, lanes (1, 3)
// destination row 16 + i, so that every store is a whole 64-byte row (measured at 256x256: 0.85 of
// the time of 32-byte stores of a single tile).
struct WideTile {
    static constexpr int Rows = 64, Cols = 32;
    static constexpr int Band = 64, Down = 2;  // as the half-line tiles
    HalfTile<1> a, b;

    ZOT_TILE_INLINE void load(const byte* s, s64 ss) {
        a.load(s, ss);
        b.load(s + 32 * ss, ss);
    }
    ZOT_TILE_INLINE void store(byte* d, s64 ds) const {
        for (int i = 0; i < 16; ++i) {
            _mm512_storeu_si512(d + i * ds, _mm512_shuffle_i64x2(a.r[i], b.r[i], 0x88));
            _mm512_storeu_si512(d + (16 + i) * ds, _mm512_shuffle_i64x2(a.r[i], b.r[i], 0xDD));
        }
    }
};

// Three-element pixels of 1, 2 and 4 bytes (P = 3, 6, 12) go through the tiles of 4-, 8- and
// 16-byte pixels: each source row piece (48 bytes) is spread so that every pixel takes a slot of
// Q bytes, the tile is transposed, and every destination row piece is packed back to 48 bytes.
template <int P>
struct Pad {
    static constexpr int Q = P == 3 ? 4 : (P == 6 ? 8 : 16);
    static constexpr int R = 16 / Q;  // pixels per 16-byte lane
    __m512i sp, sp2, pk, pk2;
    __m512i lane_sp[2];  // in-lane spread of R pixels loaded at lane byte 0 and at lane byte 4
    Pad() {
        for (int o = 0; o < 2; ++o)
            lane_sp[o] = vector_of<byte>([o](int i) {
                const int b = i & 15, slot = b % Q;
                return slot < P ? (i & ~15) + 4 * o + (b / Q) * P + slot : 0x80;
            });
        if constexpr (P == 3) {
            sp = vector_of<u32>([](int i) { return (i / 4) * 3 + (i % 4 < 3 ? i % 4 : 0); });
            sp2 = vector_of<byte>([](int i) { return (i & ~15) + ((i & 15) / 4) * 3 + (i % 4 < 3 ? i % 4 : 0); });
            pk = vector_of<byte>([](int i) { const int b = i & 15; return b < 12 ? (i & ~15) + (b / 3) * 4 + b % 3 : 0x80; });
            pk2 = vector_of<u32>([](int i) { return i < 12 ? (i / 3) * 4 + i % 3 : 0; });
        } else if constexpr (P == 6) {
            sp = vector_of<u16>([](int i) { return (i / 4) * 3 + (i % 4 < 3 ? i % 4 : 0); });
            pk = vector_of<u16>([](int i) { return i < 24 ? (i / 3) * 4 + i % 3 : 0; });
        } else {
            sp = vector_of<u32>([](int i) { return (i / 4) * 3 + (i % 4 < 3 ? i % 4 : 0); });
            pk = vector_of<u32>([](int i) { return i < 12 ? (i / 3) * 4 + i % 3 : 0; });
        }
    }
    ZOT_TILE_INLINE __m512i spread(const byte* s, int cols) const {
        return spread_loaded(_mm512_maskz_loadu_epi8(range_mask(0, s64(cols) * P), s));
    }
    // Loads a whole tile of TT = Tile<Q> as its load_lanes does, each 16-byte lane taking the R
    // pixels (12 bytes) of piece k straight from the row: register k * R + j, lane q holds pixels
    // k * R ... k * R + R - 1 of source row q * R + j, spread within the lane to Q-byte slots.
    // The last piece is read from byte 32 of the 48, so that no load passes the piece's end.
    template <class TT>
    ZOT_TILE_INLINE void load_lanes(TT& t, const byte* s, s64 ss) const {
        static_assert(TT::R == R && TT::Pieces == 4);
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < R; ++j) {
                const byte* p = s + j * ss + (k < 3 ? 12 * k : 32);
                __m512i v = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
                v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + R * ss)), 1);
                v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * R * ss)), 2);
                v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * R * ss)), 3);
                if (P != 12 || k == 3) v = _mm512_shuffle_epi8(v, lane_sp[k == 3]);
                t.r[k * R + j] = v;
            }
        if constexpr (R > 1) {
            for (int g = 0; g < 4; ++g) lane_transpose<Q, R>(t.r + g * R);
        }
    }
    ZOT_TILE_INLINE __m512i spread_loaded(__m512i v) const {
        if constexpr (P == 3) return _mm512_shuffle_epi8(_mm512_permutexvar_epi32(sp, v), sp2);
        else if constexpr (P == 6) return _mm512_permutexvar_epi16(sp, v);
        else return _mm512_permutexvar_epi32(sp, v);
    }
    ZOT_TILE_INLINE __m512i pack(__m512i v) const {
        if constexpr (P == 3) return _mm512_permutexvar_epi32(pk2, _mm512_shuffle_epi8(v, pk));
        else if constexpr (P == 6) return _mm512_permutexvar_epi16(pk, v);
        else return _mm512_permutexvar_epi32(pk, v);
    }
    ZOT_TILE_INLINE void put(byte* d, int rows, __m512i v) const {
        _mm512_mask_storeu_epi8(d, range_mask(0, s64(rows) * P), pack(v));
    }
};

template <int P>
constexpr bool kPadded = P == 3 || P == 6 || P == 12;

// Source columns walked side by side by the three-element tiles: the pieces of neighbouring tiles
// share source lines, and every column of a band keeps a destination line open. Twelve-byte
// pixels take narrower bands, whose open destination lines stay in the first-level cache at any
// destination step (measured: 32 columns against 128, 2.0 against 2.7 times a copy at 256x256).
// Three-byte pixels take bands of 64 columns (measured at 256x256, as a share of the time of
// bands of 128: 0.92 to 0.97 for 64 and 48 columns, 1.0 for 96, 1.03 for 32, 1.27 for 256; 0.8 at
// 512x512 and 1.0 at 1920x1080). Six-byte pixels walk bands of their own half-line tiles.
template <int P>
constexpr int kPadBand = P == 12 ? 32 : 64;

// Three-byte pixels in a tile of 16 source rows by 16 columns read in 32-byte windows, two loads
// per register where the lane tile takes four 16-byte pieces: a window starts
// 4 bytes before a 12-byte piece of four pixels, so that the piece sits in the window's low lane
// from byte 4 and the next piece in its high lane from byte 0. Register (k, h, j) takes pieces 2k
// and 2k + 1 of source row 8h + j in its low half and of row 8h + 4 + j in its high half. One
// in-lane spread to 4-byte slots and the in-lane 4 x 4 transpose of each group of four registers
// (j) leave in register (k, h, c) lanes 0 and 2 holding destination row 8k + c over source rows
// 8h ... 8h + 7, lanes 1 and 3 destination row 8k + 4 + c. Each lane of the pair h = 0, 1 is
// packed to its low 12 bytes, and one two-source dword permutation per destination row merges
// the four lanes into its 48 bytes.
// A band's 64 columns are three whole lines of each source row: its first tile takes its first
// two pieces from the 32 bytes that start the tile and its last tile its last two from the 32
// bytes that end the tile, the pieces of a register's two rows gathered by one two-source dword
// permutation, so that no window reaches into a line of another band (one more line from the
// cache per source row and window: measured at 256x256, 1.1 times the time of the lane tile) nor
// past the region (read as four 16-byte pieces joined by three inserts in place of the
// permutation: 1.04 to 1.07 times the time; from the 64 bytes that start and end the tile, 1.02).
// Fresh rows: a column of four window tiles runs in two halves, each loading from every one of
// its 64 source rows, and its stores go to 8 destination rows from each tile. Left alone, the
// compiler forms the 64 source rows' and the 8 destination rows' addresses once per column and
// keeps them on the stack (a load for every row load and store). Made opaque (base and step) at
// each group of eight source rows and at each tile's stores, they are formed anew in the
// addressing of the loads and stores (measured at 256x256, as times a memcpy of the
// destination's bytes: 2.01 to 2.06 against 2.20 to 2.24; the base alone 2.03 to 2.07, the
// source rows alone 2.06 to 2.07). The tight first blocks of transpose_lines keep the addresses
// once per column (measured at 256x256 with steps of 4 KiB: 2.7 to 3.3 formed anew, 2.5 to 2.9 kept).
struct WindowTile3 {
    static constexpr int Rows = 16, Cols = 16;
    // Images up to this many rows high (destination rows up to 768 bytes) take the window tiles,
    // taller ones the lane tiles. Measured against the lane tiles: 0.87 to 0.92 of the time at
    // 256x256, 0.75 to 0.97 at 1920x64 to 1920x256; 0.9 to 1.08 over runs at 320 and 384 rows,
    // 1.0 to 1.15 at 640x480, 1024x1024 and 1920x1080.
    static constexpr int kRows = 256;
    static constexpr int kOffsets[2][2] = {{4, 0}, {0, 0}};  // piece offsets, even and odd lanes
    __m512i spread[2], compact, merge[2];  // spread: windows, gathered pieces
    // The gathers of the first pieces (from dword 0 of the 32 bytes at each row's tile start) and
    // of the last pieces (from dword 2 of the 32 bytes 16 after it): lane q takes the three dwords
    // of piece q % 2 of the first row (q < 2) or of the second.
    __m512i ends[2];

    WindowTile3() {
        static const Rotated table;
        rotated = table.m[0][0];
        for (int v = 0; v < 2; ++v)
            spread[v] = vector_of<byte>([v](int i) {
                const int lane = i / 16, b = i % 16, slot = b / 4, at = b % 4;
                return at < 3 ? lane * 16 + kOffsets[v][lane % 2] + 3 * slot + at : 0x80;
            });
        compact = vector_of<byte>([](int i) {
            const int b = i % 16;
            return b < 12 ? (i & ~15) + (b / 3) * 4 + b % 3 : 0x80;
        });
        for (int t = 0; t < 2; ++t) merge[t] = vector_of<u32>([t](int i) { return merge_at(t, i); });
        for (int e = 0; e < 2; ++e)
            ends[e] = vector_of<u32>([e](int i) {
                const int lane = i / 4, slot = i % 4 < 3 ? i % 4 : 0;  // the fourth byte is not kept
                return 16 * (lane / 2) + 2 * e + 3 * (lane % 2) + slot;
            });
    }
    // Dword i of merge t: the 12 dwords of a destination row from lanes t and 2 + t of the first
    // register, then of the second (the first register's dword 0 past them).
    static int merge_at(int t, int i) {
        if (i >= 12) return 0;
        const int seg = i / 3;
        return (seg / 2) * 16 + ((seg % 2) * 2 + t) * 4 + i % 3;
    }
    // The merges rotated by 4Q dwords for Q = 1, 2, 3 ([Q - 1][t]), read from memory by the tiles
    // that place their pieces (see run).
    struct Rotated {
        alignas(64) u32 m[3][2][16];
        Rotated() {
            for (int q = 1; q < 4; ++q)
                for (int t = 0; t < 2; ++t)
                    for (int i = 0; i < 16; ++i) m[q - 1][t][i] = u32(merge_at(t, (i + 4 * q) % 16));
        }
    };
    const u32* rotated;  // Rotated::m
    // Pieces 2k, 2k + 1 of the rows at a and at b, spread to 4-byte slots: v = 0 from 32-byte
    // windows, 1 and 2 (first and last pieces) gathered from the tile's first and last 32 bytes.
    ZOT_TILE_INLINE __m512i pair(const byte* a, const byte* b, int k, int v) const {
        if (v == 0) {
            const byte* p = a + 24 * k - 4;
            const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            return _mm512_shuffle_epi8(
                _mm512_inserti64x4(_mm512_castsi256_si512(lo), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + (b - a))), 1),
                spread[0]);
        }
        const s64 o = v == 1 ? 0 : 16;
        __m512i x = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + o)));
#if !ZOT_EMULATED_AVX512
        // The first row's bytes in a register of their own, not copied through the stack as the
        // compiler may (it did so for 64-byte loads of the same rows, at twice the time).
        asm("" : "+v"(x));
#endif
        x = _mm512_permutex2var_epi32(x, ends[v - 1], _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + o))));
        return _mm512_shuffle_epi8(x, spread[1]);
    }
    // Transposes the whole tile at s, giving put(i, v) the 48-byte piece of destination row i in
    // the low bytes of v. first: the tile's first pieces are gathered (a band's first tile); last:
    // its last pieces (a band's last tile, or a tile fewer than two pixels before the row's end). Only the halves K0 ... K1 - 1 are run: half k gives destination rows
    // 8k ... 8k + 7. Q: the pieces are placed from byte 48Q of v on, modulo 64, as tile Q of a
    // column of four (see join_lines). Fresh: the rows' addresses are formed anew from the first
    // row of each group of eight (see the note on fresh rows above WindowTile3).
    template <bool First, bool Last, int K0 = 0, int K1 = 2, int Q = 0, bool Fresh = false, class Put>
    ZOT_TILE_INLINE void run(const byte* s, s64 ss, const Put& put) const {
        __m512i r[2][2][4];  // [k][h][j], then [k][h][c]: all loads before the first store
#pragma GCC unroll 2
        for (int k = K0; k < K1; ++k) {
            const int v = k == 0 ? (First ? 1 : 0) : (Last ? 2 : 0);
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h) {
                const byte* g = s + 8 * h * ss;
                if constexpr (Fresh) asm("" : "+r"(g), "+r"(ss));
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j) {
                    const byte* a = Fresh ? g + j * ss : s + (8 * h + j) * ss;
                    r[k][h][j] = pair(a, a + 4 * ss, k, v);
                }
                lane_transpose<4, 4>(r[k][h]);
            }
        }
#pragma GCC unroll 2
        for (int k = K0; k < K1; ++k) {
            // Q > 0: the merges rotated by 4Q dwords, loaded in the tile from a table whose address
            // is made opaque here, so that they are not hoisted into registers (held across the
            // walk they would be six more registers, and the compiler then keeps the walk's tables
            // on the stack: twice the time at 256x256). The loads take the place of two lane
            // rotations of the merges held (measured at 256x256, as times a memcpy of the
            // destination's bytes: 2.01 to 2.04 against 2.04 to 2.07).
            __m512i placed[2];
            if constexpr (Q > 0) {
                const u32* rot = rotated + 32 * (Q - 1);
                asm volatile("" : "+r"(rot));
                for (int t = 0; t < 2; ++t) placed[t] = _mm512_load_si512(rot + 16 * t);
            }
            __m512i a[4], b[4];
#pragma GCC unroll 4
            for (int c = 0; c < 4; ++c) {
                a[c] = _mm512_shuffle_epi8(r[k][0][c], compact);
                b[c] = _mm512_shuffle_epi8(r[k][1][c], compact);
            }
#pragma GCC unroll 2
            for (int t = 0; t < 2; ++t)
#pragma GCC unroll 4
                for (int c = 0; c < 4; ++c) {
                    put(8 * k + 4 * t + c, _mm512_permutex2var_epi32(a[c], Q > 0 ? placed[t] : merge[t], b[c]));
                }
        }
    }
};

// Six-byte pixels in a half-line tile of 8 source rows and 16 columns, its four 24-byte pieces of
// four pixels read in 32-byte loads (the last from byte 64 of the row's 96, so that no load passes
// the tile's last byte): register (m, g) holds piece m of source rows g and g + 4, one in each
// half (a source line in two loads where the lane tile takes four). Two rounds of two-register
// word permutations follow: (m, g) with (m, g + 2) give columns {0, 1} and {2, 3} of the piece
// over rows g, g + 4, g + 2, g + 6; those of g = 0 with those of g = 1 give a destination row of
// eight pixels, in its first 48 bytes. The permutations are built from the layouts below, a word
// being named by its row, its column within the piece and its place in the pixel.


struct HalfTile6 {
    static constexpr int Rows = 8, Cols = 16;
    // Source columns walked side by side: four tiles (measured at 256x256: 0.8 to 0.9 of the time
    // of bands of two or eight tiles).
    static constexpr int Band = 64;
    // The portable build's bands for destination rows up to 4 KB: two tiles (measured at 256x256
    // over the 64 destination shifts: 0.9 of the time of four tiles, the worst shift 0.85; its
    // band's destination lines and source lines share fewer first-level cache sets).
    static constexpr int Narrow = kEmulated ? 32 : Band;
    __m512i first[2][2];  // round one: [last piece][column pair]
    __m512i second[2];    // round two: [column of the pair]

    static constexpr int tag(int row, int col, int w) { return (row * 4 + col) * 3 + w; }
    // The register index that puts in each word p of an output the word named o(p), taken from a
    // (0 ... 31) or from b (32 ... 63); a word o names no word (-1) takes word 0.
    template <class A, class B, class O>
    static __m512i two_of(const A& a, const B& b, const O& o) {
        return vector_of<u16>([&](int p) {
            const int t = o(p);
            if (t < 0) return 0;
            for (int q = 0; q < 32; ++q)
                if (a(q) == t) return q;
            for (int q = 0; q < 32; ++q)
                if (b(q) == t) return 32 + q;
            __builtin_trap();
        });
    }
    HalfTile6() {
        static constexpr int kRows[2][4] = {{0, 4, 2, 6}, {1, 5, 3, 7}};  // rows after round one
        for (int last = 0; last < 2; ++last) {
            const int off = last ? 4 : 0;  // words before the piece in each half
            auto loaded = [off](int r0, int r1) {
                return [=](int p) {
                    const int q = p % 16 - off;
                    return q < 0 || q >= 12 ? -1 : tag(p < 16 ? r0 : r1, q / 3, q % 3);
                };
            };
            for (int c = 0; c < 2; ++c)
                first[last][c] = two_of(loaded(0, 4), loaded(2, 6), [c](int p) {
                    return p >= 24 ? -1 : tag(kRows[0][p % 12 / 3], 2 * c + p / 12, p % 3);
                });
        }
        auto paired = [](int g) {
            return [g](int p) { return p >= 24 ? -1 : tag(kRows[g][p % 12 / 3], p / 12, p % 3); };
        };
        for (int c = 0; c < 2; ++c)
            second[c] = two_of(paired(0), paired(1), [c](int p) { return p >= 24 ? -1 : tag(p / 3, c, p % 3); });
    }
    // Transposes the whole tile at s, giving put(i, v) the 48-byte piece of destination row i in
    // the low bytes of v.
    // Early: the whole tile is loaded before its first store (measured at 256x256: 0.93 to 0.97
    // of the time of each piece loaded after the stores of the one before; 0.98 to 1.19 over runs
    // at 1920x1080, which loads each piece after those stores). Only the pieces M0 ... M1 - 1 are
    // run: piece m gives destination rows 4m ... 4m + 3. Fresh: each piece's rows are formed anew,
    // one addition a row from its first (see the note on fresh rows above WindowTile3), where the
    // compiler otherwise keeps multiples of the step aside for the whole walk, short of general
    // registers (with the destination rows of the joined columns formed anew as well, see
    // transpose_walk; measured as a share of the time of the rows kept: 0.95 to 0.97 at 256x256
    // over the 64 destination shifts, 0.98 at 64x64, 0.98 at 1000x200, 0.9 to 1.0 at 1920x1080).
    template <bool Early, int M0 = 0, int M1 = 4, bool Fresh = false, class Put>
    ZOT_TILE_INLINE void run(const byte* s, s64 ss, const Put& put) const {
        if constexpr (kEmulated) {
            run_halves<M0, M1>(s, ss, put);
            return;
        }
        __m512i r[4][4];
        auto load = [&](int m) ZOT_TILE_LAMBDA {
            const byte* sp = s + (m < 3 ? 24 * m : 64);
            s64 st = ss;
            if constexpr (Fresh) asm("" : "+r"(sp), "+r"(st));
#pragma GCC unroll 4
            for (int g = 0; g < 4; ++g) {
                const byte* a = Fresh ? sp : sp + g * st;  // source row g
                const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
                const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 4 * st));
                r[m][g] = _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
                if constexpr (Fresh) {
                    sp += st;
                    asm("" : "+r"(sp));
                }
            }
        };
        if constexpr (Early) {
#pragma GCC unroll 4
            for (int m = M0; m < M1; ++m) load(m);
        }
#pragma GCC unroll 4
        for (int m = M0; m < M1; ++m) {
            if constexpr (!Early) load(m);
            const __m512i i1a = first[m == 3][0], i1b = first[m == 3][1];
            __m512i x[2][2];
            for (int g = 0; g < 2; ++g) {
                x[g][0] = _mm512_permutex2var_epi16(r[m][g], i1a, r[m][g + 2]);
                x[g][1] = _mm512_permutex2var_epi16(r[m][g], i1b, r[m][g + 2]);
            }
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 2; ++k) put(4 * m + 2 * c + k, _mm512_permutex2var_epi16(x[0][c], second[k], x[1][c]));
        }
    }
    // The portable build's form, piece by piece in 32-byte registers (the emulated word
    // permutations above decode their index registers for every vector): each source pixel read
    // as the eight bytes from its start into the four 8-byte slots of a register by a broadcast
    // load, the slots of four source rows merged by dword blends (no shuffle), and each destination
    // row's eight slots packed back to 48 bytes. The last piece's pixels are read from two bytes
    // before their start, so that no load passes the tile's last byte, and packed from byte 2 of
    // their slots.
    template <int M0, int M1, class Put>
    ZOT_TILE_INLINE void run_halves(const byte* s, s64 ss, const Put& put) const {
        const __m256i pack0 = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1,
                                               0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
        const __m256i pack2 = _mm256_setr_epi8(2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, -1, -1, -1, -1,
                                               2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, -1, -1, -1, -1);
        auto slot = [](const byte* p) ZOT_TILE_LAMBDA {
            long long q;
            std::memcpy(&q, p, 8);
            return _mm256_set1_epi64x(q);
        };
#pragma GCC unroll 4
        for (int m = M0; m < M1; ++m) {
            const byte* sp = s + (m < 3 ? 24 * m : 24 * m - 2);
            const __m256i pack = m < 3 ? pack0 : pack2;
            // c[h][k]: slot k (source column 4m + k) of source rows 4h ... 4h + 3.
            __m256i c[2][4];
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h)
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    const byte* q = sp + 6 * k + 4 * h * ss;
                    const __m256i lo = _mm256_blend_epi32(slot(q), slot(q + ss), 0x0C);
                    const __m256i hi = _mm256_blend_epi32(slot(q + 2 * ss), slot(q + 3 * ss), 0xC0);
                    c[h][k] = _mm256_blend_epi32(lo, hi, 0xF0);
                }
            for (int k = 0; k < 4; ++k) {
                // Rows 0-3 packed to bytes 0-23, rows 4-7 to bytes 24-47 (the second register's
                // last 16 bytes are not the piece's).
                const __m256i a = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(c[0][k], pack), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0));
                const __m256i b = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(c[1][k], pack), _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 1));
                put(4 * m + k, _mm256_blend_epi32(a, b, 0xC0), b);
            }
        }
    }
};

template <int P>
constexpr bool kTiled = P == 1 || P == 2 || P == 4 || P == 8 || P == 16;

// The order of the tiles: bands of Band source columns (one tile wide when Band is 0), each walked
// down the rows, Down rows of the band's tiles at a time, a column of Down tiles after the other;
// the destination rows of a band receive their pieces in order. Back takes the bands from the last
// to the first (for a destination step below zero, so that the destination is still written
// toward higher addresses).
// Before each tile, fetch(x0, y0, cols, rows) is given the tile at its place in the band's next
// row of Down tiles (when there is one), whose lines it may prefetch.
struct NoFetch {
    ZOT_TILE_INLINE void operator()(int, int, int, int) const {}
};

template <class TT, int Band = 0, bool Back = false, int Down = 1, class F, class Fetch = NoFetch>
ZOT_TILE_INLINE void tile_walk(int w, int h, const F& f, const Fetch& fetch = {}) {
    constexpr int band = Band < TT::Cols ? TT::Cols : Band / TT::Cols * TT::Cols;
    constexpr int next = Down * TT::Rows;
    const int nb = (w - 1) / band;  // index of the last band
    auto ahead = [&](int x0, int y0, int cols) ZOT_TILE_LAMBDA {
        if (y0 + next < h) fetch(x0, y0 + next, cols, h - y0 - next < TT::Rows ? h - y0 - next : TT::Rows);
    };
    for (int b = 0; b <= nb; ++b) {
        const int xb = (Back ? nb - b : b) * band;
        const int xe = w - xb < band ? w : xb + band;
        if constexpr (Down == 1) {
            for (int y0 = 0; y0 < h; y0 += TT::Rows) {
                const int rows = h - y0 < TT::Rows ? h - y0 : TT::Rows;
                for (int x0 = xb; x0 < xe; x0 += TT::Cols) {
                    const int cols = xe - x0 < TT::Cols ? xe - x0 : TT::Cols;
                    ahead(x0, y0, cols);
                    f(x0, y0, cols, rows);
                }
            }
        } else {
            for (int yb = 0; yb < h; yb += Down * TT::Rows) {
                const int ye = h - yb < Down * TT::Rows ? h : yb + Down * TT::Rows;
                for (int x0 = xb; x0 < xe; x0 += TT::Cols)
                    for (int y0 = yb; y0 < ye; y0 += TT::Rows) {
                        const int cols = xe - x0 < TT::Cols ? xe - x0 : TT::Cols;
                        ahead(x0, y0, cols);
                        f(x0, y0, cols, ye - y0 < TT::Rows ? ye - y0 : TT::Rows);
                    }
            }
        }
    }
}

// The prefetches of a tile of P-byte pixels: the lines of each source row's piece and those of
// each destination row's piece, all as for reading (the figures below were taken so). A walk down
// a band reads its source lines a row apart and writes its destination lines a row apart, in an
// order that the processor's own prefetchers do not follow: once the two regions no longer fit in
// the second-level cache, every load and every store's line read otherwise waits for the outer
// cache or memory in turn (measured at 1920x1080 with fetches a row of tiles ahead, as times a
// memcpy of the same bytes: 3.6-12 before, 1.4-2.6 after; two or three rows of tiles ahead do no
// better). In the cache the prefetches cost more than they save (measured at 256x256: 1.3 to 1.7
// times the time without them), so the walks fetch only for sources of kFetchBytes or more.
constexpr s64 kFetchBytes = s64(1) << 20;

// Every: every line of each destination piece; else only the lines that start in the piece, so
// that consecutive pieces of a row (one below the other in the walk) fetch each line once. Dst:
// the destination lines are fetched at all.
template <int P, bool Every = true, bool Dst = true>
struct TileFetch {
    const byte* s;
    s64 ss;
    byte* d;
    s64 ds;
    ZOT_TILE_INLINE void operator()(int x0, int y0, int cols, int rows) const {
        // A prefetch never faults; the addresses are formed as integers.
        const std::uintptr_t sp = reinterpret_cast<std::uintptr_t>(s) + y0 * ss + s64(x0) * P;
        const std::uintptr_t dp = reinterpret_cast<std::uintptr_t>(d) + x0 * ds + s64(y0) * P;
        const s64 sn = s64(cols) * P, dn = s64(rows) * P;
        for (int r = 0; r < rows; ++r) {
            const std::uintptr_t a = sp + r * ss;
            for (std::uintptr_t q = a & ~std::uintptr_t(63); q < a + sn; q += 64)
                _mm_prefetch(reinterpret_cast<const char*>(q), _MM_HINT_T0);
        }
        if constexpr (!Dst)
            (void)dp, (void)dn;
        else if constexpr (Every)
            for (int c = 0; c < cols; ++c) {
                const std::uintptr_t a = dp + c * ds;
                for (std::uintptr_t q = a & ~std::uintptr_t(63); q < a + dn; q += 64)
                    _mm_prefetch(reinterpret_cast<const char*>(q), _MM_HINT_T0);
            }
        else
            for (int c = 0; c < cols; ++c) {
                const std::uintptr_t a = dp + c * ds;
                for (std::uintptr_t q = (a + 63) & ~std::uintptr_t(63); q < a + dn; q += 64)
                    _mm_prefetch(reinterpret_cast<const char*>(q), _MM_HINT_T0);
            }
    }
};

template <int P>
constexpr bool kHalf = P == 1 || P == 2 || P == 4 || P == 8;

// The whole tiles of the half-line tiling.
template <int P>
struct HalfWalk {
    using type = HalfTile<P>;
};
template <>
struct HalfWalk<1> {
    using type = WideTile;
};

// A partial tile of a tiling: of the half-line tiles as blocks of the lane tiles (whose columns
// divide the tile's and whose rows are at least the tile's), of the others as their own partial
// tile. Called, not inlined: inlined, its registers would push the walk's own values of the whole
// tiles out to the stack.
template <int P>
__attribute__((noinline)) void transpose_part(const byte* s, s64 ss, byte* d, s64 ds, int cols, int rows) {
    if constexpr (kPadded<P>) {
        static const Pad<P> pad;
        Tile<Pad<P>::Q> t;
        t.load_with(s, ss, rows, cols, [](const byte* p, int c) { return pad.spread(p, c); });
        t.store_with(d, ds, rows, cols, [](byte* p, int r, __m512i v) { pad.put(p, r, v); });
    } else {
        using TT = Tile<P>;
        if constexpr (kHalf<P>) {
            using HT = typename HalfWalk<P>::type;
            static_assert(HT::Rows <= TT::Rows && HT::Cols % TT::Cols == 0);
        }
        for (int c = 0; c < cols; c += TT::Cols) {
            const int bc = cols - c < TT::Cols ? cols - c : TT::Cols;
            TT t;
            t.load(s + s64(c) * P, ss, rows, bc);
            t.store(d + c * ds, ds, rows, bc);
        }
    }
}

// --- Whole destination lines of three-element pixels -----------------------------------------
// A tile of three-element pixels gives each of its destination rows a 48-byte piece: stored alone,
// each piece is an unaligned 64-byte store (three in four crossing a line) whose last 16 bytes the
// tile below writes again. Four tiles one below the other give each destination row 192 bytes,
// three whole 64-byte lines: the pieces are joined in registers, each with what is left of the
// one before, and every line is stored once.

// The 48-byte piece of destination row i of a tile at d stored alone; whole: as 64 bytes (the 16
// past it are the start of the row's next piece, which the tile below writes).
struct PieceStore {
    byte* d;
    s64 ds;
    bool whole;
    ZOT_TILE_INLINE void operator()(int i, __m512i v) const {
        if (whole) _mm512_storeu_si512(d + i * ds, v);
        else _mm512_mask_storeu_epi8(d + i * ds, (1ULL << 48) - 1, v);
    }
    // The same piece as two 32-byte halves (the portable build's tiles).
    ZOT_TILE_INLINE void operator()(int i, __m256i lo, __m256i hi) const {
        byte* q = d + i * ds;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), lo);
        if (whole) _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 32), hi);
        else _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 32), _mm256_castsi256_si128(hi));
    }
};

// one(k, put) runs tile k = 0 ... 3 of a column of four (k a std::integral_constant), giving
// put(i, v) the piece of its destination row i in the low 48 bytes of v; d is the first byte of
// the 192 of the column's first destination row, whose lines are stored here. Placed: tile k
// gives its pieces from byte 48k of v on, modulo 64 (at their place in the lines), so that each
// line is the dword blend of two pieces where it otherwise takes a lane shuffle (measured at
// 256x256: 0.96 to 0.98 of the time). Fresh: the destination rows' addresses are formed anew for
// each line (see the note on fresh rows above WindowTile3).
template <int Cols, bool Placed, bool Fresh = false, class One>
ZOT_TILE_INLINE void join_lines(byte* d, s64 ds, const One& one) {
    using std::integral_constant;
    __m512i held[Cols];  // each row's piece before
    auto fresh = [&]() ZOT_TILE_LAMBDA {
        if constexpr (Fresh) asm("" : "+r"(d), "+r"(ds));
    };
    one(integral_constant<int, 0>{}, [&](int i, __m512i v) ZOT_TILE_LAMBDA { held[i] = v; });
    fresh();
    one(integral_constant<int, 1>{}, [&](int i, __m512i v) ZOT_TILE_LAMBDA {
        // Line 0: piece 0 and the first 16 bytes of piece 1.
        if constexpr (Placed) _mm512_storeu_si512(d + i * ds, _mm512_mask_blend_epi32(0xF000, held[i], v));
        else _mm512_storeu_si512(d + i * ds, _mm512_inserti32x4(held[i], _mm512_castsi512_si128(v), 3));
        held[i] = v;
    });
    fresh();
    one(integral_constant<int, 2>{}, [&](int i, __m512i v) ZOT_TILE_LAMBDA {
        // Line 1: the last 32 bytes of piece 1 and the first 32 of piece 2.
        if constexpr (Placed) _mm512_storeu_si512(d + i * ds + 64, _mm512_mask_blend_epi32(0xFF00, held[i], v));
        else _mm512_storeu_si512(d + i * ds + 64, _mm512_shuffle_i64x2(held[i], v, 0x49));
        held[i] = v;
    });
    fresh();
    one(integral_constant<int, 3>{}, [&](int i, __m512i v) ZOT_TILE_LAMBDA {
        // Line 2: the last 16 bytes of piece 2 and piece 3.
        if constexpr (Placed) {
            _mm512_storeu_si512(d + i * ds + 128, _mm512_mask_blend_epi32(0xFFF0, held[i], v));
        } else {
            const __m512i tail = _mm512_set_epi64(13, 12, 11, 10, 9, 8, 5, 4);
            _mm512_storeu_si512(d + i * ds + 128, _mm512_permutex2var_epi64(held[i], tail, v));
        }
    });
}

// f(std::integral_constant<int, p>) for each p of the sequence, in order.
template <int... p, class F>
ZOT_TILE_INLINE void each_of(std::integer_sequence<int, p...>, const F& f) {
    (f(std::integral_constant<int, p>{}), ...);
}

// The portable build (AVX-512 carried out over AVX2) walks the single tiles: there the columns
// of four take 1.1 to 1.9 times their time (measured at 256x256).
constexpr bool kJoinLines = !kEmulated;

// A column of four tiles of TT.
template <class TT>
struct Four {
    static constexpr int Rows = 4 * TT::Rows, Cols = TT::Cols;
};

// The walk of a three-element tiling over columns of four tiles of TT (bands as tile_walk's):
// whole columns whose first column x0 passes ok(x0) are joined into whole lines; the others go
// tile by tile through tile(x0, y0, cols, rows), the walk's body for single tiles (whole or
// partial), down the column. A tile whose destination rows fall into Parts groups that it
// computes apart is run a group at a time, one(x0, part, k, source, source step, put) giving put
// the rows of group part of tile k of the column (both std::integral_constant) numbered within the
// group, so that only a group's pieces are held between the tiles of a column; Placed as
// join_lines's.
// Sources that take prefetches walk the single tiles: measured at 1920x1080, the columns of four
// take 1.1 to 1.3 times their time.
template <int P, class TT, int Band, bool Back, int Parts, bool Placed = false, bool Fresh = false, class Ok, class One, class Single, class Fetch>
ZOT_TILE_INLINE void line_walk(const byte* s, s64 ss, byte* d, s64 ds, int w, int h, const Ok& ok,
                               const One& one, const Single& tile, const Fetch& fetch) {
    if constexpr (!kJoinLines || !std::is_same_v<Fetch, NoFetch>) {
        (void)s, (void)ss, (void)d, (void)ds, (void)ok, (void)one;
        tile_walk<TT, Band, Back>(w, h, tile, fetch);
    } else {
        using T4 = Four<TT>;
        constexpr int C = TT::Cols / Parts;  // destination rows of a group
        static_assert(C * Parts == TT::Cols);
        tile_walk<T4, Band, Back>(w, h, [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
            if (rows == T4::Rows && cols == T4::Cols && ok(x0)) {
                s64 ts_step = ss, td_step = ds;
                asm("" : "+r"(ts_step), "+r"(td_step));  // row addresses formed in the tile
                const byte* ts = s + y0 * ss + s64(x0) * P;
                byte* td = d + x0 * ds + s64(y0) * P;
                auto group = [&](auto part) ZOT_TILE_LAMBDA {
                    join_lines<C, Placed, Fresh>(td + part * C * td_step, td_step, [&](auto k, const auto& put) ZOT_TILE_LAMBDA {
                        one(x0, part, k, ts + k * TT::Rows * ts_step, ts_step,
                            [&](int i, __m512i v) ZOT_TILE_LAMBDA { put(i - part * C, v); });
                    });
                };
                each_of(std::make_integer_sequence<int, Parts>{}, group);
                return;
            }
            for (int y = y0; y < y0 + rows; y += TT::Rows) tile(x0, y, cols, y0 + rows - y < TT::Rows ? y0 + rows - y : TT::Rows);
        });
    }
}

// Whether the whole tiles of a tiling take the steps opaque to the walk, and its partial tiles are
// called: otherwise the offsets of every row that a tile loads or stores are computed once for the
// whole walk and kept on the stack, with the partial tiles' values beside them (measured at
// 256x256: 0.7 to 0.9 of the time for 1-, 2-, 3-, 4- and 8-byte pixels; 1.0 to 1.1 for 6- and
// 12-byte pixels, which keep their walk as it was).
template <int P>
constexpr bool kApart = P != 6 && P != 12;

template <int P>
ZOT_TILE_INLINE void opaque_steps(s64& ss, s64& ds) {
    if constexpr (kApart<P>) asm("" : "+r"(ss), "+r"(ds));
}

// --- The portable build's tiles -----------------------------------------------------------------
// The portable build carries each 512-bit lane shuffle, insert and masked store of the tiles above
// out in several AVX2 instructions, some through memory: there the 1-, 2- and 4-byte pixels take
// tiles of 256-bit registers instead, with the same bytes out. Register i of a group
// takes a 16-byte piece of source row i in its low lane and the same piece of source row R + i in
// its high lane; the in-lane R x R transpose of the group (as lane_transpose's rounds) leaves in
// register j the 32 bytes of destination row j over the tile's 2R source rows, so that no lane
// has to move. A tile is the four groups of a 64-byte source line. Eight- and sixteen-byte pixels
// keep the tiles above (measured at 256x256 and 1920x1080: the 256-bit tiles take 0.95 to 1.4
// times their time).

template <int e>
struct LineTile256 {
    static constexpr int R = 16 / e;    // rows per lane block, destination rows of a group
    static constexpr int Rows = 2 * R;  // source rows of a tile
    static constexpr int Cols = 64 / e; // source columns of a tile: one 64-byte line
    static constexpr int Band = Cols;

    // The groups g0 ... g1 - 1 of the tile at s (source columns 16 / e * g0 on), to destination
    // rows 16 / e * g0 on.
    static ZOT_TILE_INLINE void run(const byte* s, s64 ss, byte* d, s64 ds, int g0 = 0, int g1 = 4) {
        if constexpr (e == 1) {
            run_bytes(s, ss, d, ds, g0, g1);
            return;
        }
#pragma GCC unroll 1
        for (int k = g0; k < g1; ++k) {
            __m256i r[R];
#pragma GCC unroll 16
            for (int i = 0; i < R; ++i) {
                const byte* p = s + i * ss + 16 * k;
                const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + R * ss));
                r[i] = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
            }
            if constexpr (R > 1) lane_transpose<e, R>(r);
#pragma GCC unroll 16
            for (int j = 0; j < R; ++j) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + (k * R + j) * ds), r[j]);
            }
        }
    }

    // One-byte pixels: the 16 x 16 byte transpose of a group in two passes of two rounds on four
    // registers each, in place of four rounds over all sixteen (whose copies did not fit the
    // sixteen registers and went through the stack). Pass one, for the rows 4g ... 4g + 3: bytes
    // and then 16-bit pairs interleaved, leaving in register m of the four the columns 4m ...
    // 4m + 3 over the four rows, a dword each. Pass two, for the columns 4m ... 4m + 3: the 4 x 4
    // transpose of those dwords over the four row groups, 32-bit and then 64-bit interleaves,
    // leaving destination row 4m + c in register c.
    static ZOT_TILE_INLINE void run_bytes(const byte* s, s64 ss, byte* d, s64 ds, int g0, int g1) {
        const s64 half = R * ss;
#pragma GCC unroll 1
        for (int k = g0; k < g1; ++k) {
            __m256i b[4][4];  // [m][g]
            const byte* p = s + 16 * k;
            byte* q = d + k * R * ds;
#pragma GCC unroll 4
            for (int g = 0; g < 4; ++g) {
                __m256i r[4];
#pragma GCC unroll 4
                for (int i = 0; i < 4; ++i) {
                    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + half));
                    r[i] = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
                    p += ss;
                    asm("" : "+r"(p));  // the rows by one addition each, not offsets kept aside
                }
                const __m256i a0 = _mm256_unpacklo_epi8(r[0], r[1]), a1 = _mm256_unpackhi_epi8(r[0], r[1]);
                const __m256i a2 = _mm256_unpacklo_epi8(r[2], r[3]), a3 = _mm256_unpackhi_epi8(r[2], r[3]);
                b[0][g] = _mm256_unpacklo_epi16(a0, a2);
                b[1][g] = _mm256_unpackhi_epi16(a0, a2);
                b[2][g] = _mm256_unpacklo_epi16(a1, a3);
                b[3][g] = _mm256_unpackhi_epi16(a1, a3);
            }
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m) {
                const __m256i c0 = _mm256_unpacklo_epi32(b[m][0], b[m][1]), c1 = _mm256_unpackhi_epi32(b[m][0], b[m][1]);
                const __m256i c2 = _mm256_unpacklo_epi32(b[m][2], b[m][3]), c3 = _mm256_unpackhi_epi32(b[m][2], b[m][3]);
                const __m256i o[4] = {_mm256_unpacklo_epi64(c0, c2), _mm256_unpackhi_epi64(c0, c2),
                                      _mm256_unpacklo_epi64(c1, c3), _mm256_unpackhi_epi64(c1, c3)};
#pragma GCC unroll 4
                for (int c = 0; c < 4; ++c) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), o[c]);
                    q += ds;
                    asm("" : "+r"(q));
                }
            }
        }
    }
};

// The tiling of the portable build for 1-, 2-, 4- and 8-byte pixels: bands one tile wide; a tile
// cut by the image's right edge runs its whole groups here, the rest (and the tiles cut by the
// bottom edge) go through transpose_part. (8-byte pixels at 256x256: 0.77-0.86 of the time of
// the emulated 512-bit tiles, whatever the placement of the destination; 16-byte pixels gained
// nothing and keep those.)
template <int P, bool Back, class Fetch>
ZOT_TILE_INLINE void transpose_walk256(const byte* s, s64 ss, byte* d, s64 ds, int w, int h, const Fetch& fetch) {
    using LT = LineTile256<P>;
    tile_walk<LT, LT::Band, Back>(w, h, [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
        const byte* ts = s + y0 * ss + s64(x0) * P;
        byte* td = d + x0 * ds + s64(y0) * P;
        if (rows == LT::Rows) {
            s64 ts_step = ss, td_step = ds;
            asm("" : "+r"(ts_step), "+r"(td_step));  // row addresses formed in the tile
            if (cols == LT::Cols) {
                LT::run(ts, ts_step, td, td_step);
                return;
            }
            const int g = cols / LT::R;  // whole groups
            LT::run(ts, ts_step, td, td_step, 0, g);
            if (g * LT::R == cols) return;
            ts += s64(g) * LT::R * P;
            td += s64(g) * LT::R * ds;
            cols -= g * LT::R;
        }
        transpose_part<P>(ts, ss, td, ds, cols, rows);
    }, fetch);
}

// Three-element pixels of 1- and 2-byte elements (3- and 6-byte pixels) in the portable build:
// tiles of 2S source rows by 4S columns (48 bytes of each source row), S = 4 / e pixels to a
// 16-byte lane, each piece of S pixels (12 bytes) spread to slots of 4e bytes. Register j < S of
// group k takes piece k of source row j in its low lane and of row S + j in its high lane, spread
// within the lane with its pixels turned by j slots (the last piece is read from byte 32 of the 48,
// so that no load passes the tile): the S slots of destination row Sk + i then lie in S different
// registers, and dword blends gather them (three for S = 4, in place of the 4 x 4 transpose's
// eight interleaves a group), packed back to 12 bytes in each lane and joined to 24. Whole: the
// 24 bytes are stored as 32, the 8 past the piece being the start of the destination row's next
// piece, which the tile below writes (one store a row in place of a shuffle and two stores).
template <int e>
struct Tile3 {
    static_assert(e == 1 || e == 2);
    static constexpr int S = 4 / e;  // pixels of a lane, rows of a group
    static constexpr int Rows = 2 * S, Cols = 4 * S;
    static constexpr int Band = 64 / e;  // three source lines, as the other three-element tilings
    // Rows of the tile below that write the 8 bytes past a whole tile's pieces.
    static constexpr int Below = e == 1 ? 3 : 2;
    // spread[o][j]: row j's pixels to the slots of its lanes, pixel p to slot (p + j) % S (o: the
    // piece read from byte 4 of its load); pack[i]: slot (i + j) % S of each lane to the 3e bytes
    // of source row j of destination row i.
    __m256i spread[2][S], pack[S], join;
    Tile3() {
        for (int o = 0; o < 2; ++o)
            for (int j = 0; j < S; ++j) {
                alignas(32) byte b[32];
                for (int t = 0; t < 32; ++t) {
                    const int l = t & 15, slot = l / (4 * e), at = l % (4 * e), p = (slot - j + S) % S;
                    b[t] = byte(at < 3 * e ? 4 * o + p * 3 * e + at : 0x80);
                }
                spread[o][j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
            }
        for (int i = 0; i < S; ++i) {
            alignas(32) byte b[32];
            for (int t = 0; t < 32; ++t) {
                const int l = t & 15, j = l / (3 * e);
                b[t] = byte(l < 12 ? ((i + j) % S) * 4 * e + l % (3 * e) : 0x80);
            }
            pack[i] = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
        }
        join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    }
    // The blend mask of slot q in both lanes.
    static constexpr int slot_mask(int q) { return e == 1 ? 0x11 << q : 0x33 << (2 * q); }
    // Destination row i of a group: slot (i + j) % S of register j, for j < S, by blends.
    template <int i>
    static ZOT_TILE_INLINE __m256i gather(const __m256i* r) {
        if constexpr (S == 2) {
            return _mm256_blend_epi32(r[0], r[1], slot_mask((i + 1) % 2));
        } else {
            constexpr int m1 = slot_mask((i + 1) & 3), m2 = slot_mask((i + 2) & 3), m3 = slot_mask((i + 3) & 3);
            const __m256i a = _mm256_blend_epi32(r[0], r[1], m1), b = _mm256_blend_epi32(r[2], r[3], m3);
            return _mm256_blend_epi32(a, b, m2 | m3);
        }
    }
    template <bool Whole>
    ZOT_TILE_INLINE void run(const byte* s, s64 ss, byte* d, s64 ds) const {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            __m256i r[S];
#pragma GCC unroll 4
            for (int j = 0; j < S; ++j) {
                const byte* p = s + j * ss + (k < 3 ? 12 * k : 32);
                const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + S * ss));
                r[j] = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), spread[k == 3][j]);
            }
            each_of(std::make_integer_sequence<int, S>{}, [&](auto ic) ZOT_TILE_LAMBDA {
                constexpr int i = decltype(ic)::value;
                const __m256i v = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(gather<i>(r), pack[i]), join);
                byte* q = d + (S * k + i) * ds;
                if constexpr (Whole) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), v);
                } else {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm256_castsi256_si128(v));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 16), _mm256_extracti128_si256(v, 1));
                }
            });
        }
    }
};

template <int e, bool Back, class Fetch>
ZOT_TILE_INLINE void transpose_walk3(const byte* s, s64 ss, byte* d, s64 ds, int w, int h, const Fetch& fetch) {
    using TT = Tile3<e>;
    constexpr int P = 3 * e;
    static const TT built;
    const TT tile = built;  // its tables held in registers across the walk
    // Regions of 1 MiB or more store each piece as it is: there the destination line under the 8
    // bytes past a piece has often left the cache before the tile below writes it.
    const bool small = s64(w) * h * P < (s64(1) << 20);
    tile_walk<TT, TT::Band, Back>(w, h, [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
        const byte* ts = s + y0 * ss + s64(x0) * P;
        byte* td = d + x0 * ds + s64(y0) * P;
        if (rows == TT::Rows && cols == TT::Cols) {
            s64 ts_step = ss, td_step = ds;
            asm("" : "+r"(ts_step), "+r"(td_step));  // row addresses formed in the tile
            if (small && y0 + TT::Rows + TT::Below <= h) tile.template run<true>(ts, ts_step, td, td_step);
            else tile.template run<false>(ts, ts_step, td, td_step);
            return;
        }
        transpose_part<P>(ts, ss, td, ds, cols, rows);
    }, fetch);
}

// Twelve-byte pixels in the portable build: each destination row piece of four pixels (48 bytes)
// from four 16-byte loads of the source pixels, each pixel in the low 12 bytes of its load, joined
// by three in-lane steps; no 512-bit lane permutation and no masked access. A pixel that ends its
// source row is read as 8 and 4 bytes, so that no load passes the region; a piece of fewer than
// four pixels (the last of a destination row) is stored pixel by pixel.
struct Tile12 {
    static constexpr int Rows = 4, Cols = 16;  // a band of three source lines
    static ZOT_TILE_INLINE __m128i pixel(const byte* p, bool tail) {
        if (!tail) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int z;
        std::memcpy(&z, p + 8, 4);
        return _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), z, 2);
    }
    // Source pixels (x0 + c, y0 + i) to destination pixels (y0 + i, x0 + c): c < cols, i < rows;
    // w the region's width (its last column is read as tails).
    static ZOT_TILE_INLINE void run(const byte* s, s64 ss, byte* d, s64 ds, int x0, int cols, int rows, int w) {
        for (int c = 0; c < cols; ++c) {
            const bool tail = x0 + c == w - 1;
            const byte* p = s + s64(c) * 12;
            byte* q = d + c * ds;
            if (rows == Rows) {
                const __m128i p0 = pixel(p, tail), p1 = pixel(p + ss, tail);
                const __m128i p2 = pixel(p + 2 * ss, tail), p3 = pixel(p + 3 * ss, tail);
                // Dwords: p0 0 1 2, p1 0 | p1 1 2, p2 0 1 | p2 2, p3 0 1 2.
                const __m128i o0 = _mm_blend_epi32(p0, _mm_slli_si128(p1, 12), 8);
                const __m128i o1 = _mm_unpacklo_epi64(_mm_srli_si128(p1, 4), p2);
                const __m128i o2 = _mm_alignr_epi8(p3, _mm_slli_si128(p2, 4), 12);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_set_m128i(o1, o0));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 32), o2);
            } else {
                for (int i = 0; i < rows; ++i) {
                    const __m128i v = pixel(p + i * ss, tail);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 12 * i), v);
                    const int z = _mm_extract_epi32(v, 2);
                    std::memcpy(q + 12 * i + 8, &z, 4);
                }
            }
        }
    }
};

template <bool Back, class Fetch>
ZOT_TILE_INLINE void transpose_walk12(const byte* s, s64 ss, byte* d, s64 ds, int w, int h, const Fetch& fetch) {
    tile_walk<Tile12, Tile12::Cols, Back>(w, h, [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
        s64 ts_step = ss, td_step = ds;
        asm("" : "+r"(ts_step), "+r"(td_step));  // row addresses formed in the tile
        Tile12::run(s + y0 * ss + s64(x0) * 12, ts_step, d + x0 * ds + s64(y0) * 12, td_step, x0, cols, rows, w);
    }, fetch);
}

#if ZOT_EMULATED_AVX512
// The portable build's whole 4 x 4 tile of 16-byte pixels: each destination row's 64 bytes as two
// 32-byte stores, each joined from the pixels of two source rows (the emulated 512-bit tile went
// through the stack: at 256x256, 0.75 of its time).
ZOT_TILE_INLINE void quad_tile256(const byte* s, s64 ss, byte* d, s64 ds) {
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
#pragma GCC unroll 2
        for (int r = 0; r < 4; r += 2) {
            const byte* p = s + r * ss + 16 * c;
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + ss));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + c * ds + 16 * r),
                                _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1));
        }
    }
}
#endif

// The sets of the first-level cache that rows step bytes apart fall into (see below).
inline int row_sets(s64 step);

// Eight-byte pixels take the half-line tiles while their destination rows fall into more than
// this many first-level cache sets: a tile writes a line of each of its sixteen destination rows,
// which in a single set do not stay in the cache's twelve ways (measured at 256x256 with steps of
// 4 KiB: 1.2 times the time of the lane tiles walked a row of tiles at a time, whose tiles write
// eight; tight, 0.85). The lane tiles of 8-byte pixels (not streaming) go in bands of two tiles
// walked two rows of tiles down at a time: down the band's first column of two tiles and then the
// second, so that each destination row takes two whole lines one after the other, from eight
// source rows and then from the next eight (measured with rows in a single set, as times the walk
// a row of tiles at a time: 0.73-0.77 at 32x512, 64x512, 128x512 and 256x512). So walked, they
// win in two sets too (rows 2 KiB apart, the tight rows of 256 pixels; measured with tight rows,
// as times the half-line tiles: 0.8-0.9 at 64x256, 128x256, 200x256 and 256x256) and lose in
// four or more (1.1-1.2 at 64x64, 128x128, 192x192, 256x128 and 300x300).
constexpr int kHalf8Sets = 2;

// The tilings of transpose_block, with the prefetches of fetch; Stream: streaming stores; Fresh
// as WindowTile3 has it (fresh rows); Joined: the AVX-512 build's 6- and 12-byte tiles joined
// into whole destination lines, four tiles one below the other (see line_walk), else walked a row
// of tiles at a time (see kJoined).
template <int P, bool Back, bool Stream, bool Fresh = true, bool Joined = true, class Fetch>
inline void transpose_walk(const byte* s, s64 ss, byte* d, s64 ds, int w, int h, const Fetch& fetch) {
    if constexpr (kEmulated && (kHalf<P> || P == 8) && !Stream) {
        transpose_walk256<P, Back>(s, ss, d, ds, w, h, fetch);
        return;
    }
    if constexpr (kEmulated && (P == 3 || P == 6) && !Stream) {
        transpose_walk3<P / 3, Back>(s, ss, d, ds, w, h, fetch);
        return;
    }
    if constexpr (kEmulated && P == 12 && !Stream) {
        transpose_walk12<Back>(s, ss, d, ds, w, h, fetch);
        return;
    }
    if constexpr (kHalf<P>) {
        if constexpr (!Stream) if (P != 8 || row_sets(ds) > kHalf8Sets) {
            using HT = typename HalfWalk<P>::type;
            auto tile_of = [&](auto* kind) ZOT_TILE_LAMBDA {
                using T = std::remove_pointer_t<decltype(kind)>;
                return [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
                    const byte* ts = s + y0 * ss + s64(x0) * P;
                    byte* td = d + x0 * ds + s64(y0) * P;
                    if (rows == T::Rows && cols == T::Cols) {
                        s64 ts_step = ss, td_step = ds;
                        opaque_steps<P>(ts_step, td_step);
                        T t;
                        t.load(ts, ts_step);
                        t.store(td, td_step);
                        return;
                    }
                    transpose_part<P>(ts, ss, td, ds, cols, rows);
                };
            };
            const auto tile = tile_of(static_cast<HT*>(nullptr));
            // One-byte pixels in images less than 64 rows high: the single half-line tiles.
            if constexpr (P == 1) {
                if (h < HT::Rows) {
                    using H1 = HalfTile<1>;
                    tile_walk<H1, H1::Band, Back, H1::Down>(w, h, tile_of(static_cast<H1*>(nullptr)), fetch);
                    return;
                }
            }
            // Four-byte pixels with destination rows longer than 4 KB: bands of four tiles walked
            // a row of tiles at a time (measured at 1920x1080: 0.8 of the time of the two-tile
            // bands walked two rows down, which take 0.7 to 0.9 of the time of the former at
            // 256x256 and up to 768x768).
            if constexpr (P == 4) {
                if (s64(h) * P > 4096) {
                    tile_walk<HT, 2 * HT::Band, Back, 1>(w, h, tile, fetch);
                    return;
                }
            }
            tile_walk<HT, HT::Band, Back, HT::Down>(w, h, tile, fetch);
            return;
        }
    }
    if constexpr (kTiled<P>) {
        using TT = Tile<P>;
        const auto lane = [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
            const byte* ts = s + y0 * ss + s64(x0) * P;
            byte* td = d + x0 * ds + s64(y0) * P;
            if (rows == TT::Rows && cols == TT::Cols) {
                s64 ts_step = ss, td_step = ds;
                opaque_steps<P>(ts_step, td_step);
#if ZOT_EMULATED_AVX512
                if constexpr (P == 16 && !Stream) {
                    quad_tile256(ts, ts_step, td, td_step);
                    return;
                }
#endif
                TT t;
                t.load_lanes(ts, ts_step, rows, cols);
                t.store(td, td_step, rows, cols, Stream);
                return;
            }
            transpose_part<P>(ts, ss, td, ds, cols, rows);
        };
        if constexpr (P == 8 && !Stream) tile_walk<TT, TT::Band, Back, 2>(w, h, lane, fetch);
        else tile_walk<TT, TT::Band, Back>(w, h, lane, fetch);
    } else if constexpr (kPadded<P>) {
        using TT = Tile<Pad<P>::Q>;
        auto always = [](int) { return true; };
        if constexpr (P == 3) {
            if (h <= WindowTile3::kRows && w >= 2 * TT::Cols + 2) {
                static_assert(WindowTile3::Rows == TT::Rows && WindowTile3::Cols == TT::Cols && kPadBand<P> % TT::Cols == 0);
                static const WindowTile3 built;
                const WindowTile3 win = built;  // its tables held in registers across the walk
                // The bands start at column 0, every kPadBand columns.
                auto first = [](int x0) { return x0 % kPadBand<P> == 0; };
                auto last = [w](int x0) { return (x0 + TT::Cols) % kPadBand<P> == 0 || x0 + TT::Cols + 2 > w; };
                auto ok = [&](int x0) { return !(first(x0) && last(x0)); };
                // Halves k0 ... k1 - 1 of the tile.
                auto run = [&](int x0, auto k0, auto k1, auto q, const byte* ts, s64 ts_step, const auto& put) ZOT_TILE_LAMBDA {
                    constexpr int K0 = decltype(k0)::value, K1 = decltype(k1)::value, Q = decltype(q)::value;
                    if (first(x0)) win.run<true, false, K0, K1, Q, Fresh>(ts, ts_step, put);
                    else if (last(x0)) win.run<false, true, K0, K1, Q, Fresh>(ts, ts_step, put);
                    else win.run<false, false, K0, K1, Q, Fresh>(ts, ts_step, put);
                };
                auto one = [&](int x0, auto k, auto q, const byte* ts, s64 ts_step, const auto& put) ZOT_TILE_LAMBDA {
                    run(x0, k, std::integral_constant<int, decltype(k)::value + 1>{}, q, ts, ts_step, put);
                };
                auto tile = [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
                    const byte* ts = s + y0 * ss + s64(x0) * P;
                    byte* td = d + x0 * ds + s64(y0) * P;
                    if (rows == TT::Rows && cols == TT::Cols && ok(x0)) {
                        s64 ts_step = ss, td_step = ds;
                        opaque_steps<P>(ts_step, td_step);
                        run(x0, std::integral_constant<int, 0>{}, std::integral_constant<int, 2>{}, std::integral_constant<int, 0>{}, ts, ts_step,
                            PieceStore{td, td_step, y0 + 2 * TT::Rows <= h});
                        return;
                    }
                    transpose_part<P>(ts, ss, td, ds, cols, rows);
                };
                line_walk<P, TT, kPadBand<P>, Back, 2, true, Fresh>(s, ss, d, ds, w, h, ok, one, tile, fetch);
                return;
            }
        }
        static const Pad<P> built;
        const Pad<P> pad = built;  // its tables built once, held in registers across the walk
        auto pad_one = [&](int, auto, auto, const byte* ts, s64 ts_step, const auto& put) ZOT_TILE_LAMBDA {
            TT t;
            pad.load_lanes(t, ts, ts_step);
            for (int i = 0; i < TT::Cols; ++i) put(i, pad.pack(t.r[i]));
        };
        auto pad_tile = [&](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
            const byte* ts = s + y0 * ss + s64(x0) * P;
            byte* td = d + x0 * ds + s64(y0) * P;
            if (rows == TT::Rows && cols == TT::Cols) {
                s64 ts_step = ss, td_step = ds;
                opaque_steps<P>(ts_step, td_step);
                TT t;
                pad.load_lanes(t, ts, ts_step);
                if (y0 + 2 * TT::Rows <= h) {
                    // Whole 64-byte stores: the 16 bytes past each 48-byte piece are the start of
                    // the next piece of the same destination row, which the next tile row writes.
                    for (int i = 0; i < TT::Cols; ++i) _mm512_storeu_si512(td + i * td_step, pad.pack(t.r[i]));
                } else {
                    constexpr __mmask64 kPiece = (1ULL << (TT::Rows * P)) - 1;  // the 48 bytes of a piece
                    for (int i = 0; i < TT::Cols; ++i) _mm512_mask_storeu_epi8(td + i * td_step, kPiece, pad.pack(t.r[i]));
                }
                return;
            }
            if constexpr (kApart<P>) {
                transpose_part<P>(ts, ss, td, ds, cols, rows);
            } else {
                TT t;
                t.load_with(ts, ss, rows, cols, [&pad](const byte* p, int c) { return pad.spread(p, c); });
                t.store_with(td, ds, rows, cols, [&pad](byte* p, int r, __m512i v) { pad.put(p, r, v); });
            }
        };
        if constexpr (P == 6) {
            // The half-line tiles, their partial tiles in blocks of the lane tile's columns.
            static const HalfTile6 built;
            const HalfTile6 half = built;  // its permutations held in registers across the walk
            using HT = HalfTile6;
            static_assert(HT::Rows == TT::Rows && HT::Cols % TT::Cols == 0);
            auto one_of = [&](auto early) ZOT_TILE_LAMBDA {
                return [&, early](int, auto m, auto, const byte* ts, s64 ts_step, const auto& put) ZOT_TILE_LAMBDA {
                    half.run<decltype(early)::value, decltype(m)::value, decltype(m)::value + 1, Fresh>(ts, ts_step, put);
                };
            };
            auto tile_of = [&](auto early) ZOT_TILE_LAMBDA {
                return [&, early](int x0, int y0, int cols, int rows) ZOT_TILE_LAMBDA {
                    if (rows == HT::Rows && cols == HT::Cols) {
                        s64 ts_step = ss, td_step = ds;
                        asm("" : "+r"(ts_step), "+r"(td_step));  // row addresses formed in the tile
                        half.run<decltype(early)::value, 0, 4, Fresh>(s + y0 * ss + s64(x0) * P, ts_step,
                                                         PieceStore{d + x0 * ds + s64(y0) * P, td_step, y0 + 2 * HT::Rows <= h});
                        return;
                    }
                    for (int c = 0; c < cols; c += TT::Cols)
                        pad_tile(x0 + c, y0, cols - c < TT::Cols ? cols - c : TT::Cols, rows);
                };
            };
            // Destination rows longer than 4 KB: bands twice as wide (measured at 1920x1080: 0.8
            // of the time of the narrow bands, which take 0.8 of the time of the wide ones at
            // 256x256; the same at 512x512), each tile's pieces loaded one after the other.
            if constexpr (!Joined)
                tile_walk<HT, HT::Narrow, Back>(w, h, tile_of(std::true_type{}), fetch);
            else if (s64(h) * P > 4096)
                line_walk<P, HT, 2 * HT::Band, Back, 4>(s, ss, d, ds, w, h, always, one_of(std::false_type{}),
                                                     tile_of(std::false_type{}), fetch);
            else  // Fresh: the destination rows of its columns too (1.0 of the time for the wide bands)
                line_walk<P, HT, HT::Narrow, Back, 4, false, Fresh>(s, ss, d, ds, w, h, always, one_of(std::true_type{}),
                                                 tile_of(std::true_type{}), fetch);
        } else if constexpr (P == 12) {
            if constexpr (Joined) {
                line_walk<P, TT, kPadBand<P>, Back, 1>(s, ss, d, ds, w, h, always, pad_one, pad_tile, fetch);
            } else {
                (void)pad_one;
                tile_walk<TT, kPadBand<P>, Back>(w, h, pad_tile, fetch);
            }
        } else {
            // Three-byte pixels here (images more than WindowTile3::kRows high, and the narrow
            // blocks of the staged transpose) keep the single tiles: measured at 256x256 with
            // destination steps of 4 KiB, the columns of four take 1.1 to 1.25 times their time.
            (void)pad_one;
            tile_walk<TT, kPadBand<P>, Back>(w, h, pad_tile, fetch);
        }
    } else {
        for (int x0 = 0; x0 < w; x0 += 64) {
            const int xe = w - x0 < 64 ? w : x0 + 64;
            for (int y0 = 0; y0 < h; y0 += 64) {
                const int ye = h - y0 < 64 ? h : y0 + 64;
                for (int x = x0; x < xe; ++x) {
                    byte* drow = d + x * ds;
                    const byte* scol = s + s64(x) * P;
                    for (int y = y0; y < ye; ++y) std::memcpy(drow + s64(y) * P, scol + y * ss, P);
                }
            }
        }
    }
}

// The transpose of a block: the tilings of transpose_walk, which prefetch for sources of
// kFetchBytes or more when not streaming (the walks without prefetches compiled apart, as they
// were, with and without streaming stores). The portable build's 16-byte tiles take no prefetches
// (measured at 256x256 to 1024x1024: 0.7 to 0.8 of the time with them).
// The portable build's streaming walk of 16-byte pixels (bands of two tiles down the whole height)
// fetches the source lines kStreamAhead rows below each tile: its source lines lie a row apart,
// which the processor's own prefetchers do not follow, and every load waited for memory.
constexpr int kStreamAhead = 32;
template <int P>
struct StreamFetch {
    const byte* s;
    s64 ss;
    int h;
    ZOT_TILE_INLINE void operator()(int x0, int y0, int cols, int rows) const {
        const std::uintptr_t sp = reinterpret_cast<std::uintptr_t>(s) + s64(x0) * P;
        const s64 sn = s64(cols) * P;
        for (int r = y0 + kStreamAhead; r < y0 + kStreamAhead + rows && r < h; ++r) {
            const std::uintptr_t a = sp + r * ss;
            for (std::uintptr_t q = a & ~std::uintptr_t(63); q < a + sn; q += 64)
                _mm_prefetch(reinterpret_cast<const char*>(q), _MM_HINT_T0);
        }
    }
};

// The portable build's three- and six-byte tiles fetch each destination line once: a tile writes
// 24 bytes of each of its destination rows, so that fetching every line of every piece fetched
// each line more than twice (measured with tight rows, as times the walk fetching every line:
// 3-byte pixels at 1920x1080 0.94, 2000x1200 0.92, 3840x2160 0.94-0.98; 6-byte pixels at
// 1920x1080 0.89). The 1- and 2-byte tiles fetch only their source
// lines: their destination lines' fetches took the place of the source lines' fetches
// (at 1920x1080, 0.8-0.9 of the time of the walk fetching every destination line, whether the
// destination was written just before or not).
// The AVX-512 build's tilings take no prefetches either while the bytes read and written fit in
// half the largest cache: there the lines come from the outer cache, whose latency the
// out-of-order loads and stores cover, and the prefetch loops (a loop over the rows of every tile,
// two lines apiece) cost more than they save (measured at 1920x1080 with a 32 MiB cache holding
// both images, without them against with them: 1-byte pixels 41 against 75 us, a memcpy of the
// same bytes taking 32; 2-byte 90 against 148; 3-byte 145 against 238; 4-byte 165 against 205;
// 1-byte pixels at 3840x2160, 16 MiB in all, 171 against 330; the larger pixels in the regions
// that do not stream: 6-byte pixels at 450x450 29 against 44 us, 8-byte at 400x400 22 against 28,
// 12-byte at 256x1000 59 against 139, 16-byte at 256x256 29 against 34). Past half the cache the
// prefetches win again (2-byte pixels at 3840x2160: 1350 against 960 us; 1-byte pixels at
// 8192x4096: 9.9 against 6.3 ms). Images that are not in the cache at all, read from memory, take
// longer without them (1-byte pixels at 1920x1080: 210 against 140 us).
constexpr bool kFetchPastHalfCache = !kEmulated;

inline bool fits_half_cache(s64 bytes) {
    int size = 0;
    (void)zotGetMaxCacheSizeB(&size);  // a failed query leaves 0, which fetches
    return 2 * bytes <= s64(size);
}

template <int P, bool Back = false, bool Fresh = true, bool Joined = true>
inline void transpose_block(const byte* s, s64 ss, byte* d, s64 ds, int w, int h, bool stream) {
    if constexpr (kEmulated && (P == 3 || P == 6)) {
        if (!stream && s64(w) * h * P >= kFetchBytes) {
            transpose_walk<P, Back, false, Fresh, Joined>(s, ss, d, ds, w, h, TileFetch<P, false>{s, ss, d, ds});
            return;
        }
    }
    if constexpr (kEmulated && (P == 1 || P == 2)) {
        if (!stream && s64(w) * h * P >= kFetchBytes) {
            transpose_walk<P, Back, false, Fresh, Joined>(s, ss, d, ds, w, h, TileFetch<P, false, false>{s, ss, d, ds});
            return;
        }
    }
    if (stream && kEmulated && P == 16)
        transpose_walk<P, Back, true, Fresh, Joined>(s, ss, d, ds, w, h, StreamFetch<P>{s, ss, h});
    else if (stream)
        transpose_walk<P, Back, true, Fresh, Joined>(s, ss, d, ds, w, h, NoFetch{});
    else if (s64(w) * h * P >= kFetchBytes && !(kEmulated && P == 16) &&
             !(kFetchPastHalfCache && fits_half_cache(2 * s64(w) * h * P)))
        transpose_walk<P, Back, false, Fresh, Joined>(s, ss, d, ds, w, h, TileFetch<P>{s, ss, d, ds});
    else
        transpose_walk<P, Back, false, Fresh, Joined>(s, ss, d, ds, w, h, NoFetch{});
}

// --- Destination rows that share first-level cache sets ---------------------------------------
// The first-level data cache holds 64 sets of 64-byte lines, a set for each 64-byte line of a
// 4 KiB page: rows whose step is a multiple of 4 KiB all fall into one set, rows 2 KiB apart into
// two, and so on. The three-element tilings write each destination row in 48-byte pieces, so
// that a line of the row is taken up by two tiles, one below the other; with a band of 32 to 128
// destination rows in one or two sets, the line is evicted between the two (measured at 256x256
// with steps of 4 KiB: 10 to 12 times a row-by-row copy at the same steps, 1.4 to 2.2 times with
// steps of 4 KiB + 64).

// The sets that rows step bytes apart fall into (at most 64): 4096 over the greatest power of two
// dividing the step modulo 4096, every set once that power is below a line.
inline int row_sets(s64 step) {
    const u64 a = u64(step < 0 ? -step : step) & 4095;
    if (a == 0) return 1;
    const u64 g = a & (~a + 1);  // the lowest set bit: gcd(a, 4096)
    return g >= 64 ? int(4096 / g) : 64;
}

// Three-element pixels whose destination rows fall into at most this many sets are transposed
// through a staging block. Measured at 256x256 with tight source rows, the tiling and the staged
// transpose as times a row-by-row copy at the same steps: 3-byte pixels at destination steps of
// 4, 3, 2 and 1 KiB (one, four, two and four sets) 13, 4.0, 10, 5.3 against 2.0-2.4, at 2.5 KiB
// (eight sets) 1.4 against 2.0; 6-byte pixels at 4, 3, 2 and 5 KiB 12, 3.8, 8.8, 3.5 against
// 1.9-2.0, at 1.5 and 2.5 KiB 1.3 against 1.9; 12-byte pixels at 4, 6 and 8 KiB 12, 3.8, 12
// against 1.6-2.0, at 5 KiB (four sets) 1.6 against 2.0. Tight rows of 1024-pixel images fall
// into these: at 1024x1024 the staged transposes take 0.35 (6-byte pixels, rows of 6 KiB), 0.55
// to 0.7 (12-byte, 12 KiB) and 0.73 (3-byte, 3 KiB) of the tiling's time. The other pixel sizes
// write whole lines of the destination rows and are not staged.
template <int P>
constexpr int kStageSets = P == 3 || P == 6 ? 4 : (P == 12 ? 2 : 0);

// The blocks of the staged transpose: 16 source columns (destination rows) by 768 bytes of
// each destination row, so that each destination row takes twelve whole lines at once, spread
// over twelve sets, rather than a few (measured at 256x256 with destination steps of 4 KiB, as a
// share of the time of square blocks of 64, 32 and 16 pixels: 0.54 for 3-byte pixels, 0.58 for
// 6-byte pixels, 0.8 for 12-byte pixels); the staging block takes 13 KB.
// The AVX-512 build's 12-byte pixels whose destination rows fall into a single set (OneSet) take
// blocks of 32 source columns, each source row read as 384 bytes where 16 columns read 192 (at
// 256x256 with steps of 4 KiB: 2.05 times a row-by-row copy against 2.25; through the exported
// transpose 0.86-0.93 of the time of 16 columns from 64x64 to 300x100, 1.0 at 500x300; 64 columns
// 1.04 times the time of 32; with rows in two sets, 6 KiB apart, 32 columns took 1.02-1.05 times
// the time of 16).
template <int P, bool OneSet = false>
constexpr int kStageCols = P == 12 && !kEmulated && OneSet ? 32 : 16;
// Whether the tiling of a block of the staged transpose or of the tight blocks (transpose_lines)
// joins its tiles into whole lines of the block's rows. In the AVX-512 build the staged blocks of
// 12-byte pixels (destination rows in one or two sets) and the tight blocks of 6-byte pixels whose
// destination rows fall into a single set walk a row of tiles (4 and 8 source rows) at a time
// instead, reading the source rows in place: four tiles one below the other read 16 and 32 source
// rows, whose lines, for source rows whole 4 KiB apart, all fall into the same sets, more than the
// cache's twelve ways, so that a line that two tiles beside each other share was evicted between
// the two (and the 6-byte blocks copied their source rows into a first block for that). The
// blocks' rows are in the first-level cache, where the tiles' 48-byte pieces cost no more than
// whole lines. Measured as a share of the time of the joined tiles, with steps of 4 KiB on both
// sides: 12-byte pixels 0.78 at 256x256, 0.74-0.85 from 64x64 to 640x120 and 500x300 (at 256x256,
// 1.62-1.69 times a row-by-row copy at the same steps against 2.11-2.16); 6-byte pixels, against
// their source rows copied into a first block, 0.74-0.9 (at 256x256, 1.81-1.88 times a row-by-row
// copy against 2.11-2.2). With source rows 2 KiB apart: 12-byte pixels 0.95-1.04, 6-byte
// 0.64-0.82; with tight source rows, 12-byte pixels 0.95-1.02. With destination rows in two sets
// (2 KiB apart), 12-byte pixels: 0.74-0.84 with source steps of 4 KiB, 0.91-1.03 with tight
// source rows.
template <int P, bool OneSet = false>
constexpr bool kJoined = kEmulated || !(P == 12 || (P == 6 && OneSet));
template <int P>
constexpr int kStageRows = 768 / P;

// The transpose in blocks of kStageCols x kStageRows source pixels, each transposed by
// transpose_block into a staging block whose step is a line more than its rows (so that its rows
// spread over the sets) and copied from there to the destination row by row, each destination
// piece written once. The bytes are those of transpose_block.
template <int P, bool OneSet = false>
inline void transpose_staged(const byte* s, s64 ss, byte* d, s64 ds, int w, int h) {
    // Destination rows whole 4 KiB apart take blocks of their own (see kStageCols).
    if constexpr (!OneSet && kStageCols<P, true> != kStageCols<P>) {
        if (row_sets(ds) == 1) return transpose_staged<P, true>(s, ss, d, ds, w, h);
    }
    constexpr int BW = kStageCols<P, OneSet>, BH = kStageRows<P>;
    constexpr s64 kStep = s64(BH) * P + 64;
    static_assert(BW % Tile<Pad<P>::Q>::Cols == 0 && BH % Tile<Pad<P>::Q>::Rows == 0);
    alignas(64) byte out[BW * kStep];
    for (int xb = 0; xb < w; xb += BW) {
        const int bw = w - xb < BW ? w - xb : BW;
        for (int yb = 0; yb < h; yb += BH) {
            const int bh = h - yb < BH ? h - yb : BH;
            transpose_block<P, false, true, kJoined<P, OneSet>>(s + yb * ss + s64(xb) * P, ss, out, kStep, bw, bh, false);
            byte* bd = d + xb * ds + s64(yb) * P;
            for (int c = 0; c < bw; ++c) copy_row(out + c * kStep, bd + c * ds, s64(bh) * P, ~__mmask64(0), false);
        }
    }
}

// The transpose of regions whose source and destination rows both fall into few cache sets (in the
// AVX-512 build, as lines_pay finds): blocks of kLineRows<P> source rows of kLineBytes<P> bytes
// (square but where kLineRows says otherwise, below), each copied a source row at a time into a
// tight block, transposed by transpose_block from there into a second tight block, and copied out
// a destination row at a time. A block's row is whole lines
// of the region's row (two for 1- and 2-byte pixels, four for 4-byte, three for 3-byte and six
// for 6-byte pixels), so that every line of the source and of the
// destination is brought into the cache once, read or written whole (measured in the portable
// build at 256x256 with steps of 4 KiB, blocks of two lines in place of one: 0.76 of the time for
// 1-byte pixels, 0.85 for 2-byte pixels; 4-byte pixels, tiled on the regions before, in blocks of
// one, two, four and eight lines: 0.95, 0.84, 0.71 and 0.76, 8-byte pixels in blocks of one line
// 1.35, and they keep the tiling; 6-byte pixels in blocks of six lines in place of three
// 0.86-0.93, 3-byte pixels 0.98 with a block of 48 KB, and they keep three); walked by the tiles on
// the regions themselves, the lines of a tile's rows, all in one or two sets, are evicted before
// the tile beside it or below it takes the rest of them. In the portable build three-element
// pixels are transposed from the source rows themselves into the second block: a tile row of
// their tiling reads the block row's lines of each of its eight (6-byte pixels: four) source rows,
// all of them before the next tile row, and the copy into the first block cost more than the lines
// read again (measured at 256x256 with steps of 4 KiB: 0.90-0.95 of the time for 3-byte pixels,
// 0.89 for 6-byte pixels; 1- and 2-byte pixels, whose tiles read 32 and 16 rows of a line each,
// took 1.8 and 1.25 times the time and keep the copy). The AVX-512 build copies every source
// (measured there at 256x256 with steps of 4 KiB, as times a row-by-row copy at the same steps:
// 3-byte pixels 3.8 copied against 7.8 read in place, 6-byte pixels 2.4 against 3.6; 3-byte
// pixels in blocks of six lines 3.1, whose two blocks take 96 KB; 6-byte pixels in blocks of
// twelve lines 2.9, and they keep six), but for 6-byte pixels whose destination rows fall into a
// single set, read in place by tiles that are not joined (see kJoined).
// The AVX-512 build's 3-byte pixels, transposed from the first block straight into the
// destination (see kPlaced), take blocks of 64 source rows of three lines (a first block of 12 KB
// where 128 rows of six lines took 48 KB, the whole first-level cache, whose lines the
// destination's then evicted): measured with steps of 4 KiB, as a share of the time of blocks of
// 128 rows of six lines, 0.95-1.0 at 256x256 (2.40-2.49 times a row-by-row copy against
// 2.51-2.63), 0.70-0.75 at 64x64, 0.68-0.75 at 100x300, 0.81-0.92 at 500x300, 0.83 at 400x150,
// 0.89-0.93 at 300x100; with rows 2 KiB apart 0.8-0.9 at 256x256. Blocks of 128 rows of three
// lines took 1.05-1.15 times the time, 256 rows of three lines 1.1, 64 rows of six lines 1.0-1.05,
// 64 rows of twelve 1.1.
// One- and two-byte pixels take blocks of 256 source rows, each destination row a run of 256 and
// 512 bytes: a block's destination lines then lie four and eight to a row, each row stored from its
// start to its end, where the square blocks store two lines of each of 128 and 64 destination rows
// (measured with steps of 4 KiB, as a share of the time of the square blocks: 2-byte pixels in
// rows of 128 bytes 0.60-0.64 at 256x256, 0.54 at 512x512, 0.64-0.77 at 100x300, 300x100 and
// 64x64, in the portable build 0.62-0.87; 1-byte pixels in rows of 64 bytes in the AVX-512 build
// 0.68-0.74 at 256x256, 64x64, 100x300 and 1000x200, 0.75-0.85 at 512x512; in the portable build
// 0.85-1.06, and it keeps the square blocks). Other shapes lost: 2-byte pixels in 256 rows of 64
// bytes 0.67-0.86, 4-byte pixels in 128 or 256 rows of 64 or 128 bytes 1.03-1.5, 8-byte pixels
// (tiled) in 128 rows of 128 bytes 0.91-1.08 of the tiling's time, 3-, 6- and 12-byte pixels in
// rows of 192 bytes 0.95-1.06 of theirs. The two blocks of 2-byte pixels take 64 KB.
// The AVX-512 build's 8-byte pixels take blocks of 64 source rows of 256 bytes where both the
// source and the destination rows fall into a single set (whole 4 KiB apart): measured with such
// steps, as a share of the time of the tiling, 0.70 at 256x256, 0.62 at 64x64, 0.73 at 200x200,
// 0.94-1.0 at 100x300 and 300x100; with rows in two sets (tight rows of 256 pixels, 2 KiB apart)
// 1.5-1.7, and in the portable build 0.86-1.15.
// The portable build's 6-byte pixels take blocks of 128 source rows of 192 bytes (each destination
// row of a block 768 bytes, twelve lines): measured with steps of 4 KiB, as a share of the time of
// the square blocks of 384 bytes, 0.87-0.89 at 256x256, 0.85 at 200x200, 0.86 at 64x64, 0.88-0.96
// at 100x300, 300x100 and 500x300; the AVX-512 build's took 0.89-0.95 at 256x256 and 500x300 but
// 1.06-1.45 at the others, and it keeps the square blocks.
template <int P>
constexpr int kLineBytes = P == 1 ? (kEmulated ? 128 : 64) : P == 2 ? 128 : P == 4 ? 256 : P == 8 ? (kEmulated ? 0 : 256)
                         : P == 3 ? 192 : P == 6 ? (kEmulated ? 192 : 384) : 0;
template <int P>
constexpr int kLineSets = !kLineBytes<P> ? 0 : P == 8 ? 1 : 2;
// The source rows of a block (its destination rows are kLineRows<P> * P bytes long). OneSet:
// the destination rows all fall into a single set (whole 4 KiB apart).
template <int P, bool OneSet = false>
constexpr int kLineRows = (P == 1 && !kEmulated) || P == 2 ? 256 : P == 8 ? 64 : P == 6 && kEmulated ? 128
                        : (P == 4 || P == 6) && !kEmulated && OneSet ? 128 : kLineBytes<P> / (P ? P : 1);
// The source rows of a block copied into the first block and transposed at a time, into their
// place in the second block. The AVX-512 build's 4-byte pixels whose destination rows fall into a
// single set take blocks of 128 source rows of 256 bytes, 64 at a time: each destination row is
// then stored as a run of 512 bytes (eight lines, eight sets) from a second block of 32 KB, with a
// first block of 16 KB, where the square blocks store runs of 256 bytes, four lines of each of 64
// destination rows in the same four sets, and those stores took longer than the copy in and the
// tiles together (measured at 256x256 with steps of 4 KiB, as times a row-by-row copy at the same
// steps: the square blocks 2.6-2.7, the copy out 1.25-1.3 of it; blocks of 128 rows 64 at a time
// 1.8-1.85, copied in 32 at a time 1.9, all at once (a first block of 32 KB) 2.2, 128 rows of 128
// bytes 2.2-2.3; through the exported transposes, as a share of the time of the square blocks:
// 0.64-0.8 at 256x256 to 1024x1024, 0.8-0.94 at 300x100, 100x300 and 64x64). Destination rows in
// two sets (2 KiB apart) keep the square blocks: there the taller ones took 1.02-1.07 times their
// time. The AVX-512 build's 6-byte pixels so take blocks of 128 source rows of 192 bytes (see
// kLineRun), read in place (see kJoined) into a second block of 24 KB, each destination row a run
// of 768 bytes, twelve lines, where the square blocks store six; their part rows are copied out as
// those of the blocks copied in 32 rows at a time, as they were. Copied in 32 rows at a time, rows
// of 384 bytes in those blocks (a first block of 12 KB, a second of 48 KB, the whole first-level
// cache) took 2.2 times a row-by-row copy at 256x256 with steps of 4 KiB against the square
// blocks' 2.45; through the exported transpose 0.85-0.97 of the time of the square blocks from
// 64x64 to 400x150, 1.0 at 129x300. Blocks of 256 source rows of 192 bytes, 64 at a time, took
// 2.45 (the source rows copied in runs of three lines).
// The bytes of a source block row where the destination rows all fall into a single set: the
// AVX-512 build's 6-byte pixels take 192 bytes (32 pixels) in its blocks of 128 rows, so that the
// second block stays in the first-level cache beside the lines read and copied out (measured with
// steps of 4 KiB and the source rows copied in 32 at a time, as a share of the time of rows of
// 384 bytes: 0.96-0.98 at 256x256, 0.8 at 500x300, 0.85 at 640x120, 0.91-0.93 at 129x300, 320x240
// and 33x200, 0.98-1.03 at 64x64, 100x300, 300x100, 200x200 and 400x150; read in place at
// 256x256, rows of 384 bytes in blocks of 64 rows took 1.03 times the time, blocks of 64 rows of
// 192 bytes 1.12, of 128 and 256 rows of 96 bytes 1.4).
template <int P, bool OneSet = false>
constexpr int kLineRun = P == 6 && !kEmulated && OneSet ? 192 : kLineBytes<P>;
template <int P, bool OneSet = false>
constexpr int kLineSub = !kEmulated && OneSet ? (P == 4 ? 64 : P == 6 ? 32 : kLineRows<P, OneSet>) : kLineRows<P, OneSet>;

// Whether the AVX-512 build takes the blocks for a source of the given bytes. Measured at 256x256
// with steps of 4 KiB, as times a row-by-row copy at the same steps, the blocks against the
// tiling (the staged transpose for three-element pixels): 1-byte pixels 1.7 against 1.9, 2-byte
// 2.5 against 2.9, 4-byte 2.1 against 3.5, 3-byte 3.1 against 4.5, 6-byte 2.4 against 3.9. Larger
// regions, whose tilings no longer run in the second-level cache: 4-byte pixels at 1024x1024
// (steps of 4 KiB) 0.9 of the time of the tiling, 2-byte pixels at 1024x1024 and 2048x2048 (2 and
// 4 KiB) 1.1 to 1.2 times, 1-byte pixels at 2048x2048 the same time; past half the cache the
// blocks, which take no prefetches, lose to the tiling.
template <int P>
inline bool lines_pay(s64 bytes) {
    if constexpr (kEmulated) return true;
    else if constexpr (P == 4) return fits_half_cache(2 * bytes);
    else return bytes < kFetchBytes;
}

template <int P, bool OneSet = false>
inline void transpose_lines(const byte* s, s64 ss, byte* d, s64 ds, int w, int h);

// The blocks of destination rows whole 4 KiB apart, in a frame of their own: inlined into the
// walk of the other blocks, both walks' blocks shared one frame (74 KB for 6-byte pixels, past the
// transposes' 64 KB of stack).
template <int P>
__attribute__((noinline)) void transpose_lines_one_set(const byte* s, s64 ss, byte* d, s64 ds, int w, int h) {
    transpose_lines<P, true>(s, ss, d, ds, w, h);
}

template <int P, bool OneSet>
inline void transpose_lines(const byte* s, s64 ss, byte* d, s64 ds, int w, int h) {
    // Destination rows whole 4 KiB apart take blocks of their own (see kLineSub). Chosen here,
    // not by the caller, so that the other pixel sizes' callers compile as they did.
    if constexpr (!OneSet && kLineRows<P, true> != kLineRows<P>) {
        if (row_sets(ds) == 1) return transpose_lines_one_set<P>(s, ss, d, ds, w, h);
    }
    constexpr int L = kLineRun<P, OneSet>, N = L / P;   // bytes of a source block row, its pixels
    constexpr int R = kLineRows<P, OneSet>, LD = R * P;  // source rows, bytes of a destination block row
    constexpr int S = kLineSub<P, OneSet>;               // source rows copied in at a time
    static_assert(L % 32 == 0 && (L == 0 || LD % L == 0) && (S == 0 || R % S == 0));
    // The source rows read in place (the portable build's three-element pixels; see kJoined).
    constexpr bool kDirect = (kEmulated && (P == 3 || P == 6)) || !kJoined<P, OneSet>;
    // The AVX-512 build's 3-byte pixels are transposed from the first block straight into the
    // destination: its tiling joins the pieces of four tiles into whole lines of each destination
    // row and stores every line once, so that lines evicted between the tiles are never taken up
    // again (measured at 256x256 with steps of 4 KiB, as times a row-by-row copy at the same steps:
    // 2.5-2.7 against 3.1 through the second block; 6-byte pixels, whose blocks of 64 rows take
    // other tilings, 3.6 against 2.4, and the tiles of whole 64-byte pieces, 1-, 2- and 4-byte
    // pixels, 1.3 to 1.9 times their time, keep it).
    constexpr bool kPlaced = !kEmulated && P == 3;
    alignas(64) byte in[kDirect ? 1 : S * L], out[kPlaced ? 1 : N * LD];
    auto copy = [](const byte* a, byte* b, int n) {
        if (n == L) {
            for (int i = 0; i < L; i += 32)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)));
        } else {
            std::memcpy(b, a, size_t(n));
        }
    };
    // A whole destination block row as runs of L bytes.
    auto copy_out = [&copy](const byte* a, byte* b, int n) {
        if constexpr (LD == L) {
            copy(a, b, n);
        } else if (n == LD) {
            for (int i = 0; i < LD; i += L) copy(a + i, b + i, L);
        } else if constexpr (S != R) {
            // A part row of the blocks copied in at several times: its whole runs as those of a
            // whole row (the whole part row by memcpy took 1.2 times the time of the transpose of
            // 4-byte pixels at 300x100 with steps of 4 KiB). The other blocks keep the memcpy and
            // compile as they did.
            int i = 0;
            for (; i + L <= n; i += L) copy(a + i, b + i, L);
            if (i < n) std::memcpy(b + i, a + i, size_t(n - i));
        } else {
            std::memcpy(b, a, size_t(n));
        }
    };
    for (int xb = 0; xb < w; xb += N) {
        const int bw = w - xb < N ? w - xb : N;
        for (int yb = 0; yb < h; yb += R) {
            const int bh = h - yb < R ? h - yb : R;
            const byte* bs = s + yb * ss + s64(xb) * P;
            if constexpr (kDirect) {
                transpose_block<P, false, true, kJoined<P, OneSet>>(bs, ss, out, LD, bw, bh, false);
            } else if constexpr (kPlaced) {
                for (int r = 0; r < bh; ++r) copy(bs + r * ss, in + r * L, bw * P);
                transpose_block<P, false, false>(in, L, d + xb * ds + s64(yb) * P, ds, bw, bh, false);
                continue;
            } else if constexpr (S == R) {
                for (int r = 0; r < bh; ++r) copy(bs + r * ss, in + r * L, bw * P);
                transpose_block<P>(in, L, out, LD, bw, bh, false);
            } else {
                // Source rows sb ... sb + sh - 1 of the block, to their place in the second block.
                for (int sb = 0; sb < bh; sb += S) {
                    const int sh = bh - sb < S ? bh - sb : S;
                    for (int r = 0; r < sh; ++r) copy(bs + (sb + r) * ss, in + r * L, bw * P);
                    transpose_block<P>(in, L, out + s64(sb) * P, LD, bw, sh, false);
                }
            }
            byte* bd = d + xb * ds + s64(yb) * P;
            for (int c = 0; c < bw; ++c) copy_out(out + c * LD, bd + c * ds, bh * P);
        }
    }
}

// The out-of-place transpose: through tight blocks on both sides where the source and the
// destination rows share few cache sets (as kLineSets and lines_pay find), staged where the
// destination rows of three-element pixels share few sets, the tiling of transpose_block otherwise.
template <int P>
inline void transpose_placed(const byte* s, s64 ss, byte* d, s64 ds, int w, int h) {
    if (row_sets(ss) <= kLineSets<P> && row_sets(ds) <= kLineSets<P> &&
        lines_pay<P>(s64(w) * h * P))
        transpose_lines<P>(s, ss, d, ds, w, h);
    else if (w > 1 && row_sets(ds) <= kStageSets<P>) transpose_staged<P>(s, ss, d, ds, w, h);
    else transpose_block<P>(s, ss, d, ds, w, h, false);
}

// In place: the square n x n region at p.
template <int P>
inline void transpose_square(byte* p, s64 step, int n) {
    if constexpr (kTiled<P>) {
        using TT = Tile<P>;
        constexpr int T = TT::Cols;  // square tiles
        TT a, b;
        for (int d0 = 0; d0 < n; d0 += T) {
            const int bd = n - d0 < T ? n - d0 : T;
            byte* diag = p + d0 * step + s64(d0) * P;
            a.load(diag, step, bd, bd);
            a.store(diag, step, bd, bd);
            for (int c0 = d0 + T; c0 < n; c0 += T) {
                const int wc = n - c0 < T ? n - c0 : T;
                byte* A = p + d0 * step + s64(c0) * P;  // rows d0.., columns c0..
                byte* B = p + c0 * step + s64(d0) * P;  // rows c0.., columns d0..
                a.load(A, step, bd, wc);
                b.load(B, step, wc, bd);
                a.store(B, step, bd, wc);
                b.store(A, step, wc, bd);
            }
        }
    } else if constexpr (kPadded<P>) {
        using TT = Tile<Pad<P>::Q>;
        constexpr int T = TT::Rows;
        const Pad<P> pad;
        auto ld = [&pad](const byte* q, int c) { return pad.spread(q, c); };
        auto st = [&pad](byte* q, int r, __m512i v) { pad.put(q, r, v); };
        TT a, b;
        for (int d0 = 0; d0 < n; d0 += T) {
            const int bd = n - d0 < T ? n - d0 : T;
            byte* diag = p + d0 * step + s64(d0) * P;
            a.load_with(diag, step, bd, bd, ld);
            a.store_with(diag, step, bd, bd, st);
            for (int c0 = d0 + T; c0 < n; c0 += T) {
                const int wc = n - c0 < T ? n - c0 : T;
                byte* A = p + d0 * step + s64(c0) * P;
                byte* B = p + c0 * step + s64(d0) * P;
                a.load_with(A, step, bd, wc, ld);
                b.load_with(B, step, wc, bd, ld);
                a.store_with(B, step, bd, wc, st);
                b.store_with(A, step, wc, bd, st);
            }
        }
    } else {
        byte tmp[P];
        for (int d0 = 0; d0 < n; d0 += 64) {
            const int de = n - d0 < 64 ? n : d0 + 64;
            for (int c0 = d0; c0 < n; c0 += 64) {
                const int ce = n - c0 < 64 ? n : c0 + 64;
                for (int y = d0; y < de; ++y)
                    for (int x = (c0 == d0 ? y + 1 : c0); x < ce; ++x) {
                        byte* u = p + y * step + s64(x) * P;
                        byte* v = p + x * step + s64(y) * P;
                        std::memcpy(tmp, u, P);
                        std::memcpy(u, v, P);
                        std::memcpy(v, tmp, P);
                    }
            }
        }
    }
}

// Four columns of twelve-byte pixels, n source rows down, into four staging rows st apart:
// pixel y of staging row k is source pixel (k, y). The AVX-512 build takes four source rows at a
// time, their 48 bytes loaded whole and each staging row's 48 bytes joined by two two-source dword
// permutations and a blend (a 64-byte store whose last 16 bytes the next rows overwrite: the
// staging rows hold 16 bytes past their pixels); the rest, and the portable build (whose emulated
// permutations decode their index registers for every vector), pixel by pixel.
struct Gather12 {
    __m512i lo[4], hi[4];  // staging row k: its dwords 0-5 from source rows 0, 1, 6-11 from rows 2, 3
    Gather12() {
        for (int k = 0; k < 4; ++k) {
            lo[k] = vector_of<u32>([k](int j) { return j < 6 ? (j / 3) * 16 + 3 * k + j % 3 : 0; });
            hi[k] = vector_of<u32>([k](int j) { return j >= 6 && j < 12 ? (j / 3 - 2) * 16 + 3 * k + j % 3 : 0; });
        }
    }
    ZOT_TILE_INLINE void run(const byte* col, s64 ss, byte* st, s64 sst, s64 n) const {
        s64 y = 0;
        if constexpr (!kEmulated) {
            constexpr __mmask64 kRow = (1ULL << 48) - 1;
            for (; y + 4 <= n; y += 4) {
                const byte* p = col + y * ss;
                const __m512i r0 = _mm512_maskz_loadu_epi8(kRow, p), r1 = _mm512_maskz_loadu_epi8(kRow, p + ss);
                const __m512i r2 = _mm512_maskz_loadu_epi8(kRow, p + 2 * ss), r3 = _mm512_maskz_loadu_epi8(kRow, p + 3 * ss);
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    _mm512_storeu_si512(st + k * sst + y * 12,
                                        _mm512_mask_blend_epi32(0x0FC0, _mm512_permutex2var_epi32(r0, lo[k], r1),
                                                                _mm512_permutex2var_epi32(r2, hi[k], r3)));
            }
        }
        for (; y < n; ++y)
            for (int k = 0; k < 4; ++k) std::memcpy(st + k * sst + y * 12, col + y * ss + k * 12, 12);
    }
};

struct NoGather {};  // in place of Gather12 for the other pixel sizes

// The tiling with streaming stores for large images whose destination rows and steps are 64-byte
// aligned and whose height is a whole number of tile rows (8- and 16-byte pixels), or of 16 rows
// (12-byte pixels, staged four destination rows at a time): 64 x 64 tiles (8- and 12-byte
// pixels), whole-height bands (16-byte pixels in the portable build), 32 x 32 tiles (16-byte
// pixels in the AVX-512 build). The AVX-512 build's 12-byte pixels also take any other height,
// step and alignment (see below). Ends with a store fence.
template <int P>
inline void transpose_streaming(const byte* s, s64 ss, byte* d, s64 ds, int w, int h) {
    // Twelve-byte pixels whose destination pieces are whole lines (the portable build's only case).
    const bool lines = kEmulated || (w % 4 == 0 && h % 16 == 0 && ds % 64 == 0 && reinterpret_cast<std::uintptr_t>(d) % 64 == 0);
    using G = std::conditional_t<P == 12, Gather12, NoGather>;
    static const G built;
    const G gather = built;
    auto tile = [&](int x0, int y0, int tw, int th) {
        const byte* ts = s + y0 * ss + s64(x0) * P;
        byte* td = d + x0 * ds + s64(y0) * P;
        if constexpr (P == 12) {
            // The AVX-512 build fetches the lines of the source rows that the pieces of the
            // tile's destination rows take, so that the staging loads no longer wait for memory
            // one after the other (with the staging by blocks below: at 1920x1080 0.4 of the
            // time, at 700x500 0.55). Whole-line pieces (16 rows at a time) are staged pixel by
            // pixel without fetches: with them and the staging by blocks they took 1.15 times
            // as long (at 1024x768).
            if (!kEmulated && !lines) {
                for (int r = 0; r < th + 8 && y0 + r < h; ++r)
                    for (s64 o = 0; o < s64(tw) * P; o += 64) _mm_prefetch(reinterpret_cast<const char*>(ts + r * ss + o), _MM_HINT_T0);
            }
            if (lines) {
                alignas(64) byte stage[4][192];
                for (int cx = 0; cx < tw; cx += 4)
                    for (int ry = 0; ry < th; ry += 16) {
                        for (int r = 0; r < 16; ++r)
                            for (int k = 0; k < 4; ++k)
                                std::memcpy(stage[k] + r * 12, ts + (ry + r) * ss + s64(cx + k) * 12, 12);
                        for (int k = 0; k < 4; ++k) {
                            byte* dr = td + (cx + k) * ds + s64(ry) * 12;
                            for (int q = 0; q < 3; ++q)
                                _mm512_stream_si512(reinterpret_cast<__m512i*>(dr + 64 * q),
                                                    _mm512_load_si512(stage[k] + 64 * q));
                        }
                    }
                return;
            }
            // Each destination row takes from the tile the bytes from the first line boundary at
            // or after its piece's start to the first at or after the piece's end (from the row's
            // start in the first tile, to its end in the last): the pixels of that span, up to six
            // past the tile's rows, are staged four destination rows at a time and copied out by
            // the row copy's streaming stores, so that every line is written once and whole, only
            // a row's first and last lines by ordinary stores. (Rows streamed from the pieces' own
            // starts, a part line stored as usual at either end, took 2.6 times a memcpy at
            // 1920x1080, whose destination rows lie 32 bytes off the lines.)
            alignas(64) byte stage[4][(64 + 16) * 12];
            const s64 rowb = s64(h) * 12;
            for (int cx = 0; cx < tw; cx += 4) {
                const int kn = tw - cx < 4 ? tw - cx : 4;
                s64 b0[4], b1[4], p0 = h, p1 = 0;
                for (int k = 0; k < kn; ++k) {
                    const std::uintptr_t r = reinterpret_cast<std::uintptr_t>(d + (x0 + cx + k) * ds);
                    const auto up = [r](s64 b) { return s64(((r + std::uintptr_t(b) + 63) & ~std::uintptr_t(63)) - r); };
                    b0[k] = y0 == 0 ? 0 : up(s64(y0) * 12);
                    const s64 e1 = y0 + th == h ? rowb : up(s64(y0 + th) * 12);
                    b1[k] = e1 < rowb ? e1 : rowb;
                    if (b0[k] / 12 < p0) p0 = b0[k] / 12;
                    if ((b1[k] + 11) / 12 > p1) p1 = (b1[k] + 11) / 12;
                }
                if (p1 <= p0) continue;
                const byte* col = s + p0 * ss + s64(x0 + cx) * 12;
                if (kn == 4) {
                    gather.run(col, ss, stage[0], sizeof stage[0], p1 - p0);
                } else {
                    for (s64 y = 0; y < p1 - p0; ++y)
                        for (int k = 0; k < kn; ++k) std::memcpy(stage[k] + y * 12, col + y * ss + k * 12, 12);
                }
                for (int k = 0; k < kn; ++k)
                    if (b1[k] > b0[k])
                        copy_row(stage[k] + (b0[k] - p0 * 12), d + (x0 + cx + k) * ds + b0[k], b1[k] - b0[k],
                                 ~__mmask64(0), true);
            }
        } else {
            // Touch every 64-byte line of the source tile first, so that the tile is in the cache
            // while its destination lines are streamed out.
            for (int r = 0; r < th; ++r)
                for (s64 o = 0; o < s64(tw) * P; o += 64) _mm_prefetch(reinterpret_cast<const char*>(ts + r * ss + o), _MM_HINT_T0);
            transpose_block<P>(ts, ss, td, ds, tw, th, true);
        }
    };
    if constexpr (P == 16 && kEmulated) {
        // Sixteen-byte pixels in the portable build: bands of the tile's eight source columns
        // down the whole height, so that every destination row is streamed out from its start to
        // its end in one run; a touched 64 x 64 tile (64 KB) would not stay in the first-level
        // cache.
        (void)tile;
        transpose_block<P>(s, ss, d, ds, w, h, true);
    } else if constexpr (P == 16) {
        // Sixteen-byte pixels in the AVX-512 build: touched tiles of 32 x 32 (16 KB), a column of
        // tiles after the other. The bands down the whole height read two lines of every source
        // row per band, each row in a page of its own (measured at 1920x1080, as times a memcpy
        // of the destination's bytes: 2.3-2.5 for the bands, 1.3 for tiles of 32 x 32 or 32 x 64,
        // 1.45 for 64 x 32 tiles transposed into a stage and copied out).
        for (int x0 = 0; x0 < w; x0 += 32)
            for (int y0 = 0; y0 < h; y0 += 32) tile(x0, y0, w - x0 < 32 ? w - x0 : 32, h - y0 < 32 ? h - y0 : 32);
    } else if constexpr (P == 8) {
        // The tiles of a column of tiles one after the other: each group of destination rows is
        // filled from its start to its end before the next.
        for (int x0 = 0; x0 < w; x0 += 64)
            for (int y0 = 0; y0 < h; y0 += 64) tile(x0, y0, w - x0 < 64 ? w - x0 : 64, h - y0 < 64 ? h - y0 : 64);
    } else {
        for (int y0 = 0; y0 < h; y0 += 64) {
            const int th = h - y0 < 64 ? h - y0 : 64;
            for (int x0 = 0; x0 < w; x0 += 64) tile(x0, y0, w - x0 < 64 ? w - x0 : 64, th);
        }
    }
    _mm_sfence();
}

// --- Exact overlap of two regions -------------------------------------------------------------

struct Span {
    s64 p;     // address of the first byte
    s64 step;  // bytes between row starts, any sign
    s64 rows;  // at least 1
    s64 len;   // bytes of each row, at least 1
};

// True when some row of r shares a byte with [a, b).
inline bool rows_hit(const Span& r, s64 a, s64 b) {
    s64 base = r.p, st = r.step;
    if (st < 0) {
        base = r.p + (r.rows - 1) * st;
        st = -st;
    }
    if (st == 0) return base < b && base + r.len > a;
    const s64 num = a - r.len - base;  // the first row k ending after a has k * st > num
    const s64 k = num < 0 ? 0 : num / st + 1;
    if (k >= r.rows) return false;
    return base + k * st < b;
}

// The first byte and the byte after the last of a region.
inline void bounds(const Span& r, s64* lo, s64* hi) {
    const s64 last = r.p + (r.rows - 1) * r.step;
    *lo = r.step < 0 ? last : r.p;
    *hi = (r.step < 0 ? r.p : last) + r.len;
}

// True when the two regions share at least one byte.
inline bool overlaps(const Span& x, const Span& y) {
    s64 xl, xh, yl, yh;
    bounds(x, &xl, &xh);
    bounds(y, &yl, &yh);
    if (xh <= yl || yh <= xl) return false;  // apart as a whole
    const Span& a = x.rows <= y.rows ? x : y;
    const Span& b = x.rows <= y.rows ? y : x;
    for (s64 i = 0; i < a.rows; ++i) {
        const s64 start = a.p + i * a.step;
        if (rows_hit(b, start, start + a.len)) return true;
    }
    return false;
}

inline Span span_of(const void* p, int step, s64 rows, s64 len) {
    return Span{s64(reinterpret_cast<std::intptr_t>(p)), step, rows, len};
}

}  // namespace zot::orient

#undef ZOT_TILE_INLINE
#undef ZOT_TILE_LAMBDA
