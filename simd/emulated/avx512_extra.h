// AVX-512 intrinsics that the portable headers lack, written lane by lane from the instructions'
// definitions: masked loads and stores touch only the selected elements, integer compares take the
// eight predicates, conversions follow MXCSR (or the rounding the call names) and give the integer
// indefinite value out of range, and the special values of the exponent, mantissa and class
// instructions are those of the instructions. Included by simd/emulated/immintrin.h only.
#pragma once
#ifdef __cplusplus
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

enum {
    _MM_CMPINT_EQ = 0, _MM_CMPINT_LT = 1, _MM_CMPINT_LE = 2, _MM_CMPINT_FALSE = 3,
    _MM_CMPINT_NE = 4, _MM_CMPINT_NLT = 5, _MM_CMPINT_NLE = 6, _MM_CMPINT_TRUE = 7
};
typedef enum {
    _MM_MANT_NORM_1_2 = 0, _MM_MANT_NORM_p5_2 = 1, _MM_MANT_NORM_p5_1 = 2, _MM_MANT_NORM_p75_1p5 = 3
} _MM_MANTISSA_NORM_ENUM;
typedef enum { _MM_MANT_SIGN_src = 0, _MM_MANT_SIGN_zero = 1, _MM_MANT_SIGN_nan = 2 } _MM_MANTISSA_SIGN_ENUM;
typedef int _MM_PERM_ENUM;
#define _MM_PERM_AAAA 0x00
#define _MM_PERM_DDDD 0xFF
// The helpers that split a 512-bit register into its 256-bit halves and apply an AVX2 step to
// each: always inlined, so that a 512-bit value never passes through memory to reach them (the
// compiler's own estimate left some out of line in long kernels, which then stored and reloaded
// every operand). So are the 64-bit lane permutations built on them (left out of line in the
// 32f to 16s scaling). Not every intrinsic: forced inline everywhere, they made some kernels'
// element operations too long to inline into their row loops.
#define ZOT_EMU_INLINE inline __attribute__((always_inline))

namespace zot_emu {
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

// The elements of a vector as an array.
template <class T, class V>
struct Lanes {
    static constexpr int n = int(sizeof(V) / sizeof(T));
    T e[n];
    Lanes() : e{} {}
    explicit Lanes(const V& v) { std::memcpy(e, &v, sizeof(V)); }
    V get() const {
        V v;
        std::memcpy(&v, e, sizeof(V));
        return v;
    }
};
inline bool bit(u64 k, int i) { return (k >> i) & 1; }

template <class H, class V>
ZOT_EMU_INLINE H half(const V& v, int i) {
    H h;
    std::memcpy(&h, reinterpret_cast<const char*>(&v) + sizeof(H) * i, sizeof(H));
    return h;
}
template <class V, class H>
ZOT_EMU_INLINE V join(const H& lo, const H& hi) {
    V v;
    std::memcpy(&v, &lo, sizeof(H));
    std::memcpy(reinterpret_cast<char*>(&v) + sizeof(H), &hi, sizeof(H));
    return v;
}

// ---- masks as vectors ------------------------------------------------------------------------
// The 256-bit vector whose elements of type T are all ones where the low bits of k are set (the
// first 32 / sizeof(T) bits count; a 128-bit vector is its low half).
template <class T>
inline __m256i lane_mask(u64 k) {
    if constexpr (sizeof(T) == 1) {
        // Byte i takes byte i / 8 of k (bytes 0..1 in the low 128-bit lane, 2..3 in the high one)
        // and tests its bit i % 8.
        const __m256i pick = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                              2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
        const __m256i b = _mm256_set1_epi64x(s64(0x8040201008040201ull));
        const __m256i v = _mm256_shuffle_epi8(_mm256_set1_epi32(s32(u32(k))), pick);
        return _mm256_cmpeq_epi8(_mm256_and_si256(v, b), b);
    } else if constexpr (sizeof(T) == 2) {
        const __m256i b = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192,
                                            16384, s16(0x8000));
        return _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_set1_epi16(s16(u16(k))), b), b);
    } else if constexpr (sizeof(T) == 4) {
        const __m256i b = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(s32(k & 0xFF)), b), b);
    } else {
        const __m256i b = _mm256_setr_epi64x(1, 2, 4, 8);
        return _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(s64(k & 0xF)), b), b);
    }
}
// The elements of a vector in 32-byte chunks (one 16-byte chunk for a 128-bit vector).
template <class V>
constexpr int chunk_bytes() { return sizeof(V) < 32 ? int(sizeof(V)) : 32; }
template <class V>
constexpr int chunks() { return int(sizeof(V)) / chunk_bytes<V>(); }
template <class T, class V>
constexpr u64 all_lanes() { return sizeof(V) / sizeof(T) >= 64 ? ~u64(0) : (u64(1) << (sizeof(V) / sizeof(T))) - 1; }
template <class V>
ZOT_EMU_INLINE __m256i chunk(const V& v, int c) {
    __m256i r = _mm256_setzero_si256();
    std::memcpy(&r, reinterpret_cast<const char*>(&v) + chunk_bytes<V>() * c, chunk_bytes<V>());
    return r;
}
template <class V>
ZOT_EMU_INLINE void put_chunk(V& v, int c, __m256i x) {
    std::memcpy(reinterpret_cast<char*>(&v) + chunk_bytes<V>() * c, &x, chunk_bytes<V>());
}
// a where k selects an element, src elsewhere.
template <class T, class V>
ZOT_EMU_INLINE V select(u64 k, V a, V src) {
    constexpr int per = chunk_bytes<V>() / int(sizeof(T));
    V r = src;
    for (int c = 0; c < chunks<V>(); ++c)
        put_chunk(r, c, _mm256_blendv_epi8(chunk(src, c), chunk(a, c), lane_mask<T>(k >> (per * c))));
    return r;
}
template <class T, class V>
ZOT_EMU_INLINE V zero_unselected(u64 k, V a) {
    return select<T, V>(k, a, V{});
}

// ---- vectors as masks ------------------------------------------------------------------------
// The bits of the elements of type T that are all ones in a 256-bit vector of all-ones or zero
// elements (32 / sizeof(T) bits); for any vector, the elements' sign bits. Words go through a
// signed pack to bytes, which keeps each word's sign (bit-extracts are slow on some processors
// without AVX-512).
template <class T>
inline u64 chunk_bits(__m256i m) {
    if constexpr (sizeof(T) == 1) return u32(_mm256_movemask_epi8(m));
    else if constexpr (sizeof(T) == 2) return u32(_mm_movemask_epi8(_mm_packs_epi16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1))));
    else if constexpr (sizeof(T) == 4) return u32(_mm256_movemask_ps(_mm256_castsi256_ps(m)));
    else return u32(_mm256_movemask_pd(_mm256_castsi256_pd(m)));
}
// The mask of the elements for which f (over 32-byte chunks of a and b) gives all ones.
template <class T, class V, class F>
ZOT_EMU_INLINE u64 mask_of(V a, V b, F f) {
    constexpr int per = chunk_bytes<V>() / int(sizeof(T));
    u64 m = 0;
    for (int c = 0; c < chunks<V>(); ++c) m |= chunk_bits<T>(f(chunk(a, c), chunk(b, c))) << (per * c);
    return m & all_lanes<T, V>();
}
// The sign bits of the elements of type T (a movemask a 32-byte chunk), and the vector whose
// elements are all ones where k is set.
template <class T, class V>
ZOT_EMU_INLINE u64 sign_bits(V a) {
    constexpr int per = chunk_bytes<V>() / int(sizeof(T));
    u64 m = 0;
    for (int c = 0; c < chunks<V>(); ++c) m |= chunk_bits<T>(chunk(a, c)) << (per * c);
    return m & all_lanes<T, V>();
}
template <class T, class V>
ZOT_EMU_INLINE V lanes_of_mask(u64 k) {
    constexpr int per = chunk_bytes<V>() / int(sizeof(T));
    V r;
    for (int c = 0; c < chunks<V>(); ++c) put_chunk(r, c, lane_mask<T>(k >> (per * c)));
    return r;
}
// f applied to the 32-byte chunks of a (and b).
template <class V, class F>
ZOT_EMU_INLINE V per_chunk(V a, F f) {
    V r;
    for (int c = 0; c < chunks<V>(); ++c) put_chunk(r, c, f(chunk(a, c)));
    return r;
}
template <class V, class F>
ZOT_EMU_INLINE V per_chunk2(V a, V b, F f) {
    V r;
    for (int c = 0; c < chunks<V>(); ++c) put_chunk(r, c, f(chunk(a, c), chunk(b, c)));
    return r;
}
// An AVX-512 operation of two integer registers that the AVX2 instruction OP carries out on each
// 256-bit half alike (defined outside this namespace where it is used).
#define ZOT_EMU_HALVES(NAME, OP) \
    ZOT_EMU_INLINE __m512i NAME(__m512i a, __m512i b) { return zot_emu::per_chunk2(a, b, [](__m256i x, __m256i y) { return OP(x, y); }); }
inline __m256 as_ps(__m256i v) { return _mm256_castsi256_ps(v); }
inline __m256d as_pd(__m256i v) { return _mm256_castsi256_pd(v); }
inline __m256i as_si(__m256 v) { return _mm256_castps_si256(v); }
inline __m256i as_si(__m256d v) { return _mm256_castpd_si256(v); }

// ---- masked memory access: only the selected elements are read or written -------------------
// 4- and 8-byte elements go through vpmaskmovd/q, which neither read nor fault on unselected
// elements. Byte and word elements are read with one plain load when that load stays within a
// page holding a selected element (so it cannot fault), element by element otherwise; under
// AddressSanitizer always element by element, so that reads past a buffer are still reported.
#if defined(__SANITIZE_ADDRESS__)
#define ZOT_EMU_EXACT_READS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOT_EMU_EXACT_READS 1
#endif
#endif
template <class T, class V>
inline V mask_loadu_elements(V src, u64 k, const void* p) {
    Lanes<T, V> r(src);
    for (int i = 0; i < r.n; ++i)
        if (bit(k, i)) std::memcpy(&r.e[i], static_cast<const char*>(p) + sizeof(T) * i, sizeof(T));
    return r.get();
}
// 64-byte registers stored by their halves of their own element type (float registers taken
// apart as integers were kept on the stack) and loaded whole (loaded by halves, they were joined
// on the stack).
template <class V>
using WholeHalf = std::conditional_t<std::is_same_v<V, simde__m512>, __m256,
                                     std::conditional_t<std::is_same_v<V, simde__m512d>, __m256d, __m256i>>;
template <class V>
ZOT_EMU_INLINE V load_whole(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof(V));
    return v;
}
template <class V>
ZOT_EMU_INLINE void store_whole(void* p, const V& a) {
    if constexpr (sizeof(V) == 64) {
        using H = WholeHalf<V>;
        const H lo = half<H>(a, 0), hi = half<H>(a, 1);
        std::memcpy(p, &lo, 32);
        std::memcpy(static_cast<char*>(p) + 32, &hi, 32);
    } else {
        std::memcpy(p, &a, sizeof(V));
    }
}
// Whole and empty masks are taken inline (a row loop's body passes all lanes, and the call with
// its spilled registers had cost more than the load); the partial ones out of line.
template <class T, class V>
V mask_loadu_part(V src, u64 k, const void* p);
template <class T, class V>
ZOT_EMU_INLINE V mask_loadu(V src, u64 k, const void* p) {
    constexpr u64 all = all_lanes<T, V>();
    k &= all;
    if (k == all) return load_whole<V>(p);
    if (k == 0) return src;
    return mask_loadu_part<T, V>(src, k, p);
}
template <class T, class V>
inline V mask_loadu_part(V src, u64 k, const void* p) {
#ifdef ZOT_EMU_EXACT_READS
    return mask_loadu_elements<T, V>(src, k, p);
#endif
    const char* b = static_cast<const char*>(p);
    if constexpr (sizeof(T) >= 4) {
        constexpr int per = chunk_bytes<V>() / int(sizeof(T));
        V r = src;
        for (int c = 0; c < chunks<V>(); ++c) {
            const __m256i m = lane_mask<T>(k >> (per * c));
            __m256i x;
            if constexpr (sizeof(V) == 16) {
                x = _mm256_castsi128_si256(sizeof(T) == 4 ? _mm_maskload_epi32(reinterpret_cast<const int*>(b), _mm256_castsi256_si128(m))
                                                          : _mm_maskload_epi64(reinterpret_cast<const long long*>(b), _mm256_castsi256_si128(m)));
            } else {
                x = sizeof(T) == 4 ? _mm256_maskload_epi32(reinterpret_cast<const int*>(b + 32 * c), m)
                                   : _mm256_maskload_epi64(reinterpret_cast<const long long*>(b + 32 * c), m);
            }
            put_chunk(r, c, _mm256_blendv_epi8(chunk(src, c), x, m));
        }
        return r;
    } else {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(b);
        if ((a >> 12) == ((a + sizeof(V) - 1) >> 12)) {
            V v;
            std::memcpy(&v, b, sizeof(V));
            return select<T, V>(k, v, src);
        }
        return mask_loadu_elements<T, V>(src, k, p);
    }
}
template <class T, class V>
ZOT_EMU_INLINE V maskz_loadu(u64 k, const void* p) {
    return mask_loadu<T, V>(V{}, k, p);
}
// Byte and word stores under a mask write their selected bytes with plain stores of 1 to 32
// bytes, each covering selected bytes only (two pieces of a run may overlap: they write the same
// bytes). The common masks take few stores: a run of the first bytes (a row's tail) at most
// two; three of every four bytes or six of every eight (four-channel pixels without their fourth
// channel, in any phase, possibly ending early) two per pixel; otherwise a mask of a few long
// runs goes by runs, many scattered words all at once, any other mask element by element. Out
// of line, taking the vector as two 256-bit halves (in registers) and the mask as an integer.
namespace small_store {
// Bytes [0, n) of s to q, 1 <= n <= 64, by two pieces of the largest size not above n.
ZOT_EMU_INLINE void put_run(char* q, const char* s, int n) {
    if (n >= 32) {
        std::memcpy(q, s, 32);
        std::memcpy(q + n - 32, s + n - 32, 32);
    } else if (n >= 16) {
        std::memcpy(q, s, 16);
        std::memcpy(q + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(q, s, 8);
        std::memcpy(q + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(q, s, 4);
        std::memcpy(q + n - 4, s + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(q, s, 2);
        std::memcpy(q + n - 2, s + n - 2, 2);
    } else {
        *q = *s;
    }
}
// Bytes [o, o + n) of s (the vector as stored by its two halves) to q + o, split at the halves'
// boundary: a piece read across it could not be taken from the two stores still in flight and
// would wait for both to reach the cache.
ZOT_EMU_INLINE void put_span(char* q, const char* s, int o, int n) {
    if (o < 32 && o + n > 32) {
        put_run(q + o, s + o, 32 - o);
        n -= 32 - o;
        o = 32;
    }
    put_run(q + o, s + o, n);
}
// Bytes [o, o + n) of the vector held as eight 64-bit words w to q + o, o and n constants: pieces
// of 4, 2 or 1 bytes, none across two words.
template <int O, int N>
ZOT_EMU_INLINE void put_words(char* q, const u64* w) {
    if constexpr (N > 0) {
        constexpr int room = 8 - O % 8;
        constexpr int a = N >= 4 && room >= 4 ? 4 : N >= 2 && room >= 2 ? 2 : 1;
        const u64 x = w[O / 8] >> (8 * (O % 8));
        if constexpr (a == 4) {
            const u32 v = u32(x);
            std::memcpy(q + O, &v, 4);
        } else if constexpr (a == 2) {
            const u16 v = u16(x);
            std::memcpy(q + O, &v, 2);
        } else {
            q[O] = char(x);
        }
        put_words<O + a, N - a>(q, w);
    }
}
// Runs of L bytes every P bytes from byte R over all 64 bytes (the one before R clipped at 0).
template <int P, int L, int R, int J = -1>
ZOT_EMU_INLINE void put_pattern(char* q, const u64* w) {
    constexpr int lo = J * P + R < 0 ? 0 : J * P + R, hi = J * P + R + L > 64 ? 64 : J * P + R + L;
    if constexpr (lo < 64) {
        put_words<lo, (hi > lo ? hi - lo : 0)>(q, w);
        put_pattern<P, L, R, J + 1>(q, w);
    }
}
template <int P, int L, int... R>
ZOT_EMU_INLINE void put_pattern_at(char* q, __m256i lo, __m256i hi, int r, std::integer_sequence<int, R...>) {
    const __m128i h[4] = {_mm256_castsi256_si128(lo), _mm256_extracti128_si256(lo, 1), _mm256_castsi256_si128(hi),
                          _mm256_extracti128_si256(hi, 1)};
    const u64 w[8] = {u64(_mm_cvtsi128_si64(h[0])), u64(_mm_extract_epi64(h[0], 1)), u64(_mm_cvtsi128_si64(h[1])),
                      u64(_mm_extract_epi64(h[1], 1)), u64(_mm_cvtsi128_si64(h[2])), u64(_mm_extract_epi64(h[2], 1)),
                      u64(_mm_cvtsi128_si64(h[3])), u64(_mm_extract_epi64(h[3], 1))};
    ((r == R * (P / 4) ? put_pattern<P, L, R * (P / 4)>(q, w) : void()), ...);
}
// The same runs from byte r (0 <= r < P), the last one cut at byte `top`.
template <int P, int L>
ZOT_EMU_INLINE void put_periodic(char* q, const char* s, int r, int top) {
    static_assert(L == 3 || L == 6, "runs of 3 or 6 bytes");
    constexpr int half = L == 3 ? 2 : 4;  // two pieces of `half` bytes cover a run
    if (r > P - L) put_run(q, s, r - P + L);
    int o = r;
#pragma GCC unroll 16
    for (; o + L <= top; o += P) {
        std::memcpy(q + o, s + o, half);
        std::memcpy(q + o + L - half, s + o + L - half, half);
    }
    if (o < top) put_run(q + o, s + o, top - o);
}
// kb: the selected bytes (not all of the vector's, not none); k: the selected elements of S bytes.
template <int S>
__attribute__((noinline)) inline void store(char* q, u64 k, u64 kb, __m256i lo, __m256i hi) {
    alignas(32) char s[64];
    _mm256_store_si256(reinterpret_cast<__m256i*>(s), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(s + 32), hi);
    if ((kb & (kb + 1)) == 0) {
        const int n = __builtin_popcountll(kb);
        if (n <= 32) return put_run(q, s, n);
        std::memcpy(q, &lo, 32);
        return put_run(q + 32, s + 32, n - 32);
    }
    // The phase from the first unselected byte; the mask must then equal the pattern in that
    // phase, cut after its last selected byte.
    constexpr int P = 4 * S, L = 3 * S;
    constexpr u64 pattern = S == 1 ? 0x7777777777777777ull : 0x3F3F3F3F3F3F3F3Full;
    const int top = 64 - __builtin_clzll(kb);
    const int r = (__builtin_ctzll(~kb) + P - L) % P;
    const u64 rot = r ? (pattern << r) | (pattern >> (64 - r)) : pattern;
    if (kb == rot) return put_pattern_at<P, L>(q, lo, hi, r, std::make_integer_sequence<int, 4>());
    if (kb == (rot & ((u64(1) << top) - 1))) return put_periodic<P, L>(q, s, r, top);
    const int runs = __builtin_popcountll(kb & ~(kb << 1));
    if (4 * runs <= __builtin_popcountll(k)) {
        while (kb) {
            const int o = __builtin_ctzll(kb);
            put_span(q, s, o, __builtin_ctzll(~(kb >> o)));
            kb &= kb + (kb & (~kb + 1));
        }
        return;
    }
    if (S == 2 && __builtin_popcountll(k) > 8) {
        // Many scattered words: each of the 32 to q or, unselected, to a scratch copy, without a
        // branch per word (a loop over the selected ones mispredicts its end on every call).
        alignas(32) char scratch[64];
#pragma GCC unroll 32
        for (int i = 0; i < 32; ++i) std::memcpy(((k >> i) & 1 ? q : scratch) + 2 * i, s + 2 * i, 2);
        asm volatile("" : : "r"(scratch) : "memory");
        return;
    }
    while (k) {
        const int i = __builtin_ctzll(k);
        std::memcpy(q + S * i, s + S * i, S);
        k &= k - 1;
    }
}
}  // namespace small_store

#ifdef ZOT_EMU_EXACT_READS
constexpr bool kExactAccess = true;
#else
constexpr bool kExactAccess = false;
#endif
// Bits 0 .. 31 of k to bits 0, 2, .. 62: the bit-deposit into 0x5555555555555555 by shifts and
// masks (bit-deposits are slow on some processors without AVX-512).
inline u64 spread_pairs(u64 k) {
    u64 x = k & 0xFFFFFFFFull;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x << 2)) & 0x3333333333333333ull;
    return (x | (x << 1)) & 0x5555555555555555ull;
}
// The vector as two 256-bit halves (the high one zero for narrower vectors) and the selected bytes.
template <class T, class V>
ZOT_EMU_INLINE void store_small(void* p, u64 k, V a) {
    const u64 kb = sizeof(T) == 1 ? k : spread_pairs(k) * 3;
    __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
    std::memcpy(&lo, &a, sizeof(V) < 32 ? sizeof(V) : 32);
    if constexpr (sizeof(V) == 64) std::memcpy(&hi, reinterpret_cast<const char*>(&a) + 32, 32);
    small_store::store<int(sizeof(T))>(static_cast<char*>(p), k, kb, lo, hi);
}
template <class T, class V>
void mask_storeu_part(void* p, u64 k, V a);
template <class T, class V>
ZOT_EMU_INLINE void mask_storeu(void* p, u64 k, V a) {
    constexpr u64 all = all_lanes<T, V>();
    k &= all;
    if (k == all) return store_whole<V>(p, a);
    if (k == 0) return;
    if constexpr (sizeof(T) < 4 && !kExactAccess) store_small<T, V>(p, k, a);
    else mask_storeu_part<T, V>(p, k, a);
}
// 4- and 8-byte elements by vpmaskmovd/q per 32-byte chunk (a whole chunk by a plain store).
template <class T, class V>
inline void mask_storeu_part(void* p, u64 k, V a) {
    char* b = static_cast<char*>(p);
    if constexpr (kExactAccess || sizeof(T) < 4) {
        Lanes<T, V> r(a);
        for (int i = 0; i < r.n; ++i)
            if (bit(k, i)) std::memcpy(b + sizeof(T) * i, &r.e[i], sizeof(T));
    } else {
        constexpr int per = chunk_bytes<V>() / int(sizeof(T));
        for (int c = 0; c < chunks<V>(); ++c) {
            const u64 kc = (k >> (per * c)) & ((u64(1) << per) - 1);
            if (kc == 0) continue;
            const __m256i x = chunk(a, c);
            char* q = b + chunk_bytes<V>() * c;
            if (kc == (u64(1) << per) - 1) {
                std::memcpy(q, &x, chunk_bytes<V>());
                continue;
            }
            const __m256i m = lane_mask<T>(kc);
            if constexpr (sizeof(V) == 16) {
                if constexpr (sizeof(T) == 8)
                    _mm_maskstore_epi64(reinterpret_cast<long long*>(q), _mm256_castsi256_si128(m), _mm256_castsi256_si128(x));
                else
                    _mm_maskstore_epi32(reinterpret_cast<int*>(q), _mm256_castsi256_si128(m), _mm256_castsi256_si128(x));
            } else {
                if constexpr (sizeof(T) == 8)
                    _mm256_maskstore_epi64(reinterpret_cast<long long*>(q), m, x);
                else
                    _mm256_maskstore_epi32(reinterpret_cast<int*>(q), m, x);
            }
        }
    }
}

// ---- integer compares under the eight predicates ----------------------------------------------
// Equality and "greater than" of T elements (unsigned ones compared with their top bits flipped).
template <class T>
inline __m256i cmpeq(__m256i x, __m256i y) {
    if constexpr (sizeof(T) == 1) return _mm256_cmpeq_epi8(x, y);
    else if constexpr (sizeof(T) == 2) return _mm256_cmpeq_epi16(x, y);
    else if constexpr (sizeof(T) == 4) return _mm256_cmpeq_epi32(x, y);
    else return _mm256_cmpeq_epi64(x, y);
}
template <class T>
inline __m256i cmpgt(__m256i x, __m256i y) {
    if constexpr (std::is_unsigned_v<T>) {
        using S = std::make_signed_t<T>;
        const __m256i top = sizeof(T) == 8 ? _mm256_set1_epi64x(std::numeric_limits<s64>::min())
                                           : sizeof(T) == 4 ? _mm256_set1_epi32(std::numeric_limits<s32>::min())
                                           : sizeof(T) == 2 ? _mm256_set1_epi16(std::numeric_limits<s16>::min())
                                                            : _mm256_set1_epi8(std::numeric_limits<s8>::min());
        return cmpgt<S>(_mm256_xor_si256(x, top), _mm256_xor_si256(y, top));
    } else if constexpr (sizeof(T) == 1) return _mm256_cmpgt_epi8(x, y);
    else if constexpr (sizeof(T) == 2) return _mm256_cmpgt_epi16(x, y);
    else if constexpr (sizeof(T) == 4) return _mm256_cmpgt_epi32(x, y);
    else return _mm256_cmpgt_epi64(x, y);
}
template <class T, class V>
ZOT_EMU_INLINE u64 cmp_int(V a, V b, int p) {
    constexpr u64 all = all_lanes<T, V>();
    switch (p & 7) {
        case 0: return mask_of<T>(a, b, cmpeq<T>);
        case 1: return mask_of<T>(b, a, cmpgt<T>);
        case 2: return ~mask_of<T>(a, b, cmpgt<T>) & all;
        case 3: return 0;
        case 4: return ~mask_of<T>(a, b, cmpeq<T>) & all;
        case 5: return ~mask_of<T>(b, a, cmpgt<T>) & all;
        case 6: return mask_of<T>(a, b, cmpgt<T>);
        default: return all;
    }
}
// Floating compares under the 32 predicates: vcmpps/vcmppd take the same predicates. The
// predicate is a constant at nearly every call: inlined, the switch folds to one compare.
template <class T>
ZOT_EMU_INLINE __m256i cmp_fp_chunk(__m256i x, __m256i y, int p) {
#define ZOT_EMU_P(n)                                                          \
    case n:                                                                   \
        if constexpr (sizeof(T) == 4) return as_si(_mm256_cmp_ps(as_ps(x), as_ps(y), n)); \
        else return as_si(_mm256_cmp_pd(as_pd(x), as_pd(y), n));
    switch (p & 31) {
        ZOT_EMU_P(0) ZOT_EMU_P(1) ZOT_EMU_P(2) ZOT_EMU_P(3) ZOT_EMU_P(4) ZOT_EMU_P(5) ZOT_EMU_P(6) ZOT_EMU_P(7)
        ZOT_EMU_P(8) ZOT_EMU_P(9) ZOT_EMU_P(10) ZOT_EMU_P(11) ZOT_EMU_P(12) ZOT_EMU_P(13) ZOT_EMU_P(14) ZOT_EMU_P(15)
        ZOT_EMU_P(16) ZOT_EMU_P(17) ZOT_EMU_P(18) ZOT_EMU_P(19) ZOT_EMU_P(20) ZOT_EMU_P(21) ZOT_EMU_P(22) ZOT_EMU_P(23)
        ZOT_EMU_P(24) ZOT_EMU_P(25) ZOT_EMU_P(26) ZOT_EMU_P(27) ZOT_EMU_P(28) ZOT_EMU_P(29) ZOT_EMU_P(30)
        default: ZOT_EMU_P(31)
    }
#undef ZOT_EMU_P
}
template <class T, class V>
ZOT_EMU_INLINE u64 cmp_fp(V a, V b, int p) {
    return mask_of<T>(a, b, [p](__m256i x, __m256i y) __attribute__((always_inline)) { return cmp_fp_chunk<T>(x, y, p); });
}

// ---- element-wise conversions ----------------------------------------------------------------
template <class D, class VD, class S, class VS, class F>
inline VD convert(VS a, F f) {
    Lanes<S, VS> s(a);
    Lanes<D, VD> d;
    for (int i = 0; i < s.n; ++i) d.e[i] = f(s.e[i]);
    return d.get();
}
template <class D, class S>
inline D sat(S v) {
    using W = std::conditional_t<std::is_signed_v<S>, s64, u64>;
    const W w = W(v);
    if constexpr (std::is_signed_v<S> && std::is_signed_v<D>) {
        if (w < W(std::numeric_limits<D>::min())) return std::numeric_limits<D>::min();
        if (w > W(std::numeric_limits<D>::max())) return std::numeric_limits<D>::max();
        return D(w);
    } else {
        // unsigned saturation of an unsigned source
        return w > W(std::numeric_limits<D>::max()) ? std::numeric_limits<D>::max() : D(w);
    }
}
// Masked narrowing stores: each 32-byte chunk of S elements clamped where the form saturates,
// its elements' low bytes picked in lane by a byte shuffle and the two lanes' pieces joined, then
// stored: a whole mask as one plain store, a partial one writing only the selected elements
// (element by element over all lanes, every lane had cost a bit test, a conversion and a store).
// In each 16-byte lane, the low d bytes of every s-byte element moved to the lane's low end.
template <int d, int s>
struct NarrowPick {
    alignas(32) s8 b[32] = {};
    constexpr NarrowPick() {
        for (int j = 0; j < 32; ++j)
            b[j] = j % 16 < 16 / s * d ? s8(j % 16 / d * s + j % d) : s8(-1);
    }
};
template <class D, class S, bool Sat>
ZOT_EMU_INLINE __m128i narrow_chunk(__m256i x) {
    constexpr int n = 16 / int(sizeof(S)), piece = n * int(sizeof(D));  // elements, bytes a lane
    if constexpr (Sat) {
        static_assert(sizeof(S) == 4, "saturating forms narrow 32-bit elements");
        const __m256i hi = _mm256_set1_epi32(s32(std::numeric_limits<D>::max()));
        if constexpr (std::is_signed_v<S>)
            x = _mm256_min_epi32(_mm256_max_epi32(x, _mm256_set1_epi32(s32(std::numeric_limits<D>::min()))), hi);
        else
            x = _mm256_min_epu32(x, hi);
    }
    static constexpr NarrowPick<sizeof(D), sizeof(S)> pick{};
    const __m256i y = _mm256_shuffle_epi8(x, _mm256_load_si256(reinterpret_cast<const __m256i*>(pick.b)));
    const __m128i lo = _mm256_castsi256_si128(y), hi = _mm256_extracti128_si256(y, 1);
    if constexpr (piece == 8) return _mm_unpacklo_epi64(lo, hi);
    else if constexpr (piece == 4) return _mm_unpacklo_epi32(lo, hi);
    else return _mm_unpacklo_epi16(lo, hi);
}
// The partial case: a run from the first element (a row's tail) as plain pieces of 16, 8, 4, 2
// and 1 bytes, other masks element by element (a masked store of bytes or words had cost more
// than the few elements such a mask selects).
template <class D, class R>
inline void narrow_store_part(void* p, u64 k, R r) {
    alignas(32) unsigned char e[sizeof(R)];
    std::memcpy(e, &r, sizeof(R));
    char* q = static_cast<char*>(p);
    if ((k & (k + 1)) == 0) {
        const int n = __builtin_popcountll(k) * int(sizeof(D));
        int at = 0;
        if constexpr (sizeof(R) == 32) {
            if (n & 16) { std::memcpy(q, e, 16); at = 16; }
        }
        if (n & 8) { std::memcpy(q + at, e + at, 8); at += 8; }
        if (n & 4) { std::memcpy(q + at, e + at, 4); at += 4; }
        if (n & 2) { std::memcpy(q + at, e + at, 2); at += 2; }
        if (n & 1) q[at] = char(e[at]);
        return;
    }
    while (k) {
        const int i = __builtin_ctzll(k);
        std::memcpy(q + sizeof(D) * i, e + sizeof(D) * i, sizeof(D));
        k &= k - 1;
    }
}
template <class D, class S, bool Sat, class VS>
ZOT_EMU_INLINE void mask_narrow_store(void* p, u64 k, VS a) {
    constexpr int lanes = int(sizeof(VS) / sizeof(S)), bytes = lanes * int(sizeof(D));
    constexpr int cb = bytes / chunks<VS>();  // bytes a chunk narrows to
    constexpr u64 all = lanes >= 64 ? ~u64(0) : (u64(1) << lanes) - 1;
    k &= all;
    if (k == 0) return;
    if constexpr (bytes == 32) {
        const __m256i r = _mm256_set_m128i(narrow_chunk<D, S, Sat>(chunk(a, 1)), narrow_chunk<D, S, Sat>(chunk(a, 0)));
        if (k == all) std::memcpy(p, &r, 32);
        else narrow_store_part<D>(p, k, r);
    } else {
        __m128i r = narrow_chunk<D, S, Sat>(chunk(a, 0));
        if constexpr (chunks<VS>() == 2) {
            const __m128i h = narrow_chunk<D, S, Sat>(chunk(a, 1));
            if constexpr (cb == 8) r = _mm_unpacklo_epi64(r, h);
            else if constexpr (cb == 4) r = _mm_unpacklo_epi32(r, h);
            else r = _mm_unpacklo_epi16(r, h);
        }
        if (k == all) std::memcpy(p, &r, bytes);
        else narrow_store_part<D>(p, k, r);
    }
}
template <class D, class S> inline D trunc_to(S v) { return D(v); }
template <class D, class S> inline D sat_to(S v) { return sat<D>(v); }

// 64-bit conversions in MXCSR's rounding, and truncating: out of range gives 0x8000000000000000.
inline s64 cvt_f64_s64(double x) { return _mm_cvtsd_si64(_mm_set_sd(x)); }
inline s64 cvtt_f64_s64(double x) { return _mm_cvttsd_si64(_mm_set_sd(x)); }
// Unsigned truncation: out of range and NaN give the unsigned indefinite value (all ones).
inline u32 cvtt_f32_u32(float x) {
    return (x > -1.0f && x < 4294967296.0f) ? u32(_mm_cvttss_si64(_mm_set_ss(x))) : 0xFFFFFFFFu;
}
inline u32 cvtt_f64_u32(double x) {
    return (x > -1.0 && x < 4294967296.0) ? u32(_mm_cvttsd_si64(_mm_set_sd(x))) : 0xFFFFFFFFu;
}

// ---- rounding named by the call --------------------------------------------------------------
// An explicit rounding (bit 2 clear) holds for the one operation and suppresses its exception
// flags; "no exceptions" alone keeps MXCSR's rounding and suppresses the flags. Around such an
// operation MXCSR is read once, its rounding field written only when the call names another
// rounding than the current one, and the value read written back afterwards (the caller's
// rounding and flags, none raised, none cleared). Reading MXCSR waits for the float operations
// before it, so a second read to learn whether a flag was raised costs more than the write.
// Conversions to int32 and the maximum and minimum avoid MXCSR altogether (below).
// The arithmetic and the conversion to float take this guard only where they may raise a flag
// other than precision, or while the precision flag is down (below: "named roundings without
// touching MXCSR").
//
// MXCSR is read and written by volatile asm statements, never by _mm_getcsr: the compiler takes
// that one for a pure function, so two reads with only register arithmetic between them are one
// value to it (a read after the operation was folded into the one before: "did the operation
// raise a flag" became false and the flag reached the caller), and it may move it across float
// arithmetic. Volatile asm statements keep their order; fenced() ties the operation's operands
// and results to that order, so the operation runs between the accesses.
inline unsigned csr_read() {
    unsigned v;
    asm volatile("vstmxcsr %0" : "=m"(v));
    return v;
}
inline void csr_write(unsigned v) { asm volatile("vldmxcsr %0" : : "m"(v)); }
template <class T>
inline T fenced(T v) {
    asm volatile("" : "+x"(v));
    return v;
}
// fenced() for any operand: a 512-bit value by its halves, a mask in a general register.
template <class T>
inline T pinned(T v) {
    if constexpr (sizeof(T) == 64) {
        return join<T>(fenced(half<__m256>(v, 0)), fenced(half<__m256>(v, 1)));
    } else if constexpr (std::is_integral_v<T>) {
        asm volatile("" : "+r"(v));
        return v;
    } else {
        return fenced(v);
    }
}
// The call's flags are suppressed: a named rounding, or "no exceptions".
constexpr bool quiet_form(int r) { return !(r & 4) || (r & 8); }
struct Csr {
    unsigned saved = 0;
    bool keep = false;  // MXCSR is given back afterwards
    // rounds: the operation's result depends on the rounding (else only its flags are suppressed).
    explicit Csr(int r, bool rounds = true) : Csr(r, rounds, false, 0u) {}
    // fresh: now is MXCSR as it is (read with no operation since but those the guard covers).
    Csr(int r, bool rounds, bool fresh, unsigned now) {
        const bool named = rounds && !(r & 4);
        if (!quiet_form(r) && !named) return;  // MXCSR's rounding, flags raised: nothing to do
        keep = true;
        saved = fresh ? now : csr_read();
        if (named && ((saved >> 13) & 3u) != unsigned(r & 3)) csr_write((saved & ~0x6000u) | (unsigned(r & 3) << 13));
    }
    Csr(const Csr&) = delete;
    Csr& operator=(const Csr&) = delete;
    // Written back only when the operation changed it (a flag it raised was not up yet, or the
    // rounding was set): reading is cheap, writing drains the floating-point pipeline.
    ~Csr() {
        if (keep && csr_read() != saved) csr_write(saved);
    }
};
// f over the arguments, between the MXCSR guard's accesses.
template <class F, class... A>
inline auto under(int r, bool rounds, F f, A... a) {
    Csr c(r, rounds);
    return pinned(f(pinned(a)...));
}
// f over the arguments in a call of its own, kept out of the caller's code: the lane-by-lane
// paths for special lanes, so that the vector paths around them stay small enough to inline.
template <class F, class... A>
[[gnu::noinline, gnu::cold]] auto cold(F f, A... a) {
    return f(a...);
}
// f over the 256-bit halves H of the 512-bit arguments, between the MXCSR guard's accesses.
template <class V, class H, class F, class... A>
inline V halves_under(int r, bool rounds, F f, A... a) {
    Csr c(r, rounds);
    const auto lo = fenced(f(fenced(half<H>(a, 0))...));
    const auto hi = fenced(f(fenced(half<H>(a, 1))...));
    return join<V>(lo, hi);
}

// ---- named roundings without touching MXCSR ---------------------------------------------------
// A suppressed operation whose operands are zero or lie in a box of magnitudes (floats
// [2^-40, 2^40), doubles [2^-450, 2^450)) cannot overflow, and its exact result is zero or a
// multiple of a power of two at least the smallest normal: the only flag it may raise is
// precision. Once MXCSR's precision flag is up, such an operation runs as it is, with no access
// to MXCSR: the flag it raises is up already (while it is down, MXCSR is read after the operation
// and written back when the flag came up). Its result is the instruction's when the named
// rounding is MXCSR's; under round-to-nearest and another named rounding, the result rounded to
// nearest is moved by one unit toward the named rounding where the exact error (below) puts the
// exact result on the other side of it.
//
// A run (RoundRun, below) records MXCSR as it was at its start: its rounding field holds for the
// run and a precision flag up then stays up, so the operations inside read MXCSR only until they
// see the flag. Without a run each operation reads MXCSR once.
struct RunState {
    unsigned on;
    unsigned csr;  // MXCSR's rounding field; its precision flag, when set, is up in MXCSR
};
inline thread_local RunState run_state __attribute__((tls_model("initial-exec"))) = {0u, 0u};
// MXCSR, or the run's record of it once that shows the precision flag; fresh: read just now.
ZOT_EMU_INLINE unsigned csr_known(bool& fresh) {
    RunState& s = run_state;
    fresh = !(s.on && (s.csr & 0x20u));
    if (!fresh) return s.csr;
    const unsigned v = csr_read();
    if (s.on) s.csr = v;
    return v;
}
// Held by code that for the life of the scope keeps MXCSR's rounding field that of csr (a value
// of MXCSR read at or before its start) and clears no flag.
class RoundRun {
public:
    explicit RoundRun(unsigned csr) : prev_(run_state) { run_state = RunState{1u, csr}; }
    ~RoundRun() { run_state = prev_; }
    RoundRun(const RoundRun&) = delete;
    RoundRun& operator=(const RoundRun&) = delete;

private:
    RunState prev_;
};

// Whether every lane of the float halves is zero or in the box: the largest magnitude below
// 2^40, and every magnitude less one, taken as unsigned (zero wraps to the largest), at least
// that of 2^-40 less one.
template <class... H>
ZOT_EMU_INLINE bool in_box(H... x) {
    const __m256i abs = _mm256_set1_epi32(0x7FFFFFFF), one = _mm256_set1_epi32(1);
    __m256i big = _mm256_setzero_si256(), small = _mm256_set1_epi32(-1);
    const auto add = [&](__m256 v) {
        const __m256i m = _mm256_and_si256(_mm256_castps_si256(v), abs);
        big = _mm256_max_epi32(big, m);
        small = _mm256_min_epu32(small, _mm256_sub_epi32(m, one));
    };
    (add(x), ...);
    const __m256i lo = _mm256_set1_epi32(0x2B7FFFFF);
    const __m256i off = _mm256_or_si256(_mm256_cmpgt_epi32(big, _mm256_set1_epi32(0x537FFFFF)),
                                        _mm256_xor_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(small, lo), small), _mm256_set1_epi32(-1)));
    return _mm256_testz_si256(off, off);
}
// Lanes (all ones) of a double half outside zero and the box.
ZOT_EMU_INLINE __m256i off_box(__m256d x) {
    const __m256i m = _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m256i low = _mm256_andnot_si256(_mm256_cmpeq_epi64(m, _mm256_setzero_si256()),
                                            _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x23D0000000000000ll), m));
    return _mm256_or_si256(low, _mm256_cmpgt_epi64(m, _mm256_set1_epi64x(0x5C1FFFFFFFFFFFFFll)));
}
template <class... H>
ZOT_EMU_INLINE bool in_box(__m256d x, H... y) {
    __m256i off = off_box(x);
    ((off = _mm256_or_si256(off, off_box(y))), ...);
    return _mm256_testz_si256(off, off);
}
ZOT_EMU_INLINE bool off_box1(__m128 x) {
    const u32 m = u32(_mm_cvtsi128_si32(_mm_castps_si128(x))) & 0x7FFFFFFFu;
    return m != 0 && (m < 0x2B800000u || m > 0x537FFFFFu);
}
ZOT_EMU_INLINE bool off_box1(__m128d x) {
    const u64 m = u64(_mm_cvtsi128_si64(_mm_castpd_si128(x))) & 0x7FFFFFFFFFFFFFFFull;
    return m != 0 && (m < 0x23D0000000000000ull || m > 0x5C1FFFFFFFFFFFFFull);
}

// The operations with a rounding operand.
enum class Fop { add, mul, fmadd, fmsub, fnmadd };
template <Fop K, class H>
ZOT_EMU_INLINE H fop(H a, H b, H c) {
    constexpr bool f = std::is_same_v<H, __m256>;
    if constexpr (K == Fop::add) { if constexpr (f) return _mm256_add_ps(a, b); else return _mm256_add_pd(a, b); }
    else if constexpr (K == Fop::mul) { if constexpr (f) return _mm256_mul_ps(a, b); else return _mm256_mul_pd(a, b); }
    else if constexpr (K == Fop::fmadd) { if constexpr (f) return _mm256_fmadd_ps(a, b, c); else return _mm256_fmadd_pd(a, b, c); }
    else if constexpr (K == Fop::fmsub) { if constexpr (f) return _mm256_fmsub_ps(a, b, c); else return _mm256_fmsub_pd(a, b, c); }
    else { if constexpr (f) return _mm256_fnmadd_ps(a, b, c); else return _mm256_fnmadd_pd(a, b, c); }
}
// Integer lane operations of the float (F = __m256) or double (__m256d) halves.
template <class H> struct Bits8;
template <> struct Bits8<__m256> {
    static __m256i b(__m256 x) { return _mm256_castps_si256(x); }
    static __m256 f(__m256i v) { return _mm256_castsi256_ps(v); }
    static __m256i k(s64 v) { return _mm256_set1_epi32(s32(v)); }
    static __m256i eq(__m256i x, __m256i y) { return _mm256_cmpeq_epi32(x, y); }
    static __m256i gt(__m256i x, __m256i y) { return _mm256_cmpgt_epi32(x, y); }
    static __m256i add(__m256i x, __m256i y) { return _mm256_add_epi32(x, y); }
    static __m256i sub(__m256i x, __m256i y) { return _mm256_sub_epi32(x, y); }
    static __m256i neg(__m256i x) { return _mm256_srai_epi32(x, 31); }  // all ones where the sign is set
    static __m256i shl1(__m256i x) { return _mm256_slli_epi32(x, 1); }
    static constexpr s64 kAbs = 0x7FFFFFFF, kSign = s64(0xFFFFFFFF80000000ll), kStep = 0x00800000, kTiny = 0x01000000;
};
template <> struct Bits8<__m256d> {
    static __m256i b(__m256d x) { return _mm256_castpd_si256(x); }
    static __m256d f(__m256i v) { return _mm256_castsi256_pd(v); }
    static __m256i k(s64 v) { return _mm256_set1_epi64x(v); }
    static __m256i eq(__m256i x, __m256i y) { return _mm256_cmpeq_epi64(x, y); }
    static __m256i gt(__m256i x, __m256i y) { return _mm256_cmpgt_epi64(x, y); }
    static __m256i add(__m256i x, __m256i y) { return _mm256_add_epi64(x, y); }
    static __m256i sub(__m256i x, __m256i y) { return _mm256_sub_epi64(x, y); }
    static __m256i neg(__m256i x) { return _mm256_cmpgt_epi64(_mm256_setzero_si256(), x); }
    static __m256i shl1(__m256i x) { return _mm256_slli_epi64(x, 1); }
    static constexpr s64 kAbs = 0x7FFFFFFFFFFFFFFFll, kSign = s64(0x8000000000000000ull), kStep = 0x0010000000000000ll,
                         kTiny = 0x0020000000000000ll;
};
// The error e = v - r of r, the exact value v of K over a, b, c rounded to nearest (operands in
// the box), exactly: for a sum the two-sum, for a product a*b - r by a fused multiply-add, for a
// fused multiply-add a*b + (c - r) when c - r is exact (c and r of one sign, within a factor of
// two of each other); lanes where it is not are in bad. Every value here is zero or a multiple
// of the smallest normal's unit, of magnitude far below the largest, so each operation raises
// at most the precision flag.
template <Fop K, class H>
ZOT_EMU_INLINE H error_of(H a, H b, H c, H r, __m256i& bad) {
    using B = Bits8<H>;
    const auto addf = [](H x, H y) { return fop<Fop::add>(x, y, y); };
    const auto subf = [](H x, H y) { if constexpr (std::is_same_v<H, __m256>) return _mm256_sub_ps(x, y); else return _mm256_sub_pd(x, y); };
    bad = _mm256_setzero_si256();
    if constexpr (K == Fop::add) {
        const H bb = subf(r, a);
        return addf(subf(a, subf(r, bb)), subf(b, bb));
    } else if constexpr (K == Fop::mul) {
        return fop<Fop::fmsub>(a, b, r);
    } else {
        // c as the exact value's addend, a*b as its product (signs applied exactly)
        if constexpr (K == Fop::fmsub) c = B::f(_mm256_xor_si256(B::b(c), B::k(B::kSign)));
        if constexpr (K == Fop::fnmadd) a = B::f(_mm256_xor_si256(B::b(a), B::k(B::kSign)));
        // |c| in [|r|/2, 2|r|] with c's sign that of r, by the bits (|r| at least twice the
        // smallest normal, so that half of it is one exponent step down)
        const __m256i abs = B::k(B::kAbs), step = B::k(B::kStep);
        const __m256i mr = _mm256_and_si256(B::b(r), abs), mc = _mm256_and_si256(B::b(c), abs);
        const __m256i sign = B::neg(_mm256_xor_si256(B::b(r), B::b(c)));
        const __m256i tiny = B::gt(B::k(B::kTiny), mr);
        const __m256i far = _mm256_or_si256(B::gt(B::sub(mr, step), mc), B::gt(mc, B::add(mr, step)));
        bad = _mm256_or_si256(_mm256_or_si256(sign, tiny), far);
        return fop<Fop::fmadd>(a, b, subf(c, r));
    }
}
// Lanes of x that are zero (either sign).
template <class H>
ZOT_EMU_INLINE __m256i zero_lanes(H x) { return Bits8<H>::eq(Bits8<H>::shl1(Bits8<H>::b(x)), _mm256_setzero_si256()); }
// r (rounded to nearest, no lane zero) moved by one unit to the rounding rc (1 down, 2 up,
// 3 toward zero) where its error e (v - r) puts v on the other side.
template <class H>
ZOT_EMU_INLINE H toward(int rc, H r, H e) {
    using B = Bits8<H>;
    const __m256i b = B::b(r), eb = B::b(e);
    const __m256i moved = _mm256_xor_si256(zero_lanes(e), _mm256_set1_epi32(-1)), eneg = B::neg(eb);
    const __m256i minus = B::neg(b), below = _mm256_and_si256(moved, eneg), above = _mm256_andnot_si256(eneg, moved);
    __m256i shrink, grow;  // the magnitude one unit smaller, larger (all ones where so)
    if (rc == 3) shrink = _mm256_blendv_epi8(below, above, minus), grow = _mm256_setzero_si256();
    else if (rc == 1) shrink = _mm256_andnot_si256(minus, below), grow = _mm256_and_si256(minus, below);
    else shrink = _mm256_and_si256(minus, above), grow = _mm256_andnot_si256(minus, above);
    return B::f(B::sub(B::add(b, shrink), grow));
}
// The operation K over the halves H of the 512-bit arguments under the call's rounding r.
template <Fop K, class V, class H>
ZOT_EMU_INLINE V rounded(int r, V a, V b, V c) {
    constexpr int n = (K == Fop::add || K == Fop::mul) ? 2 : 3;
    bool fresh = false;
    unsigned csr = 0;
    if (quiet_form(r)) {
        csr = csr_known(fresh);
        const unsigned mode = (csr >> 13) & 3u, want = (r & 4) ? mode : unsigned(r & 3);
        if (want == mode || mode == 0) {
            const H a0 = half<H>(a, 0), a1 = half<H>(a, 1), b0 = half<H>(b, 0), b1 = half<H>(b, 1);
            const H c0 = half<H>(c, 0), c1 = half<H>(c, 1);
            bool box;
            if constexpr (n == 3) box = in_box(a0, a1, b0, b1, c0, c1);
            else box = in_box(a0, a1, b0, b1);
            if (box) {
                // With the precision flag down (csr read just now) the one flag these raise is
                // cleared again afterwards, when it came up.
                const auto done = [csr](V v) {
                    if (!(csr & 0x20u) && csr_read() != csr) csr_write(csr);
                    return v;
                };
                const H lo = fenced(fop<K>(fenced(a0), fenced(b0), fenced(c0)));
                const H hi = fenced(fop<K>(fenced(a1), fenced(b1), fenced(c1)));
                if (want == mode) return done(join<V>(fenced(lo), fenced(hi)));
                // an exact zero's sign depends on the rounding: such lanes go under the guard
                __m256i bad0, bad1;
                const H e0 = error_of<K>(a0, b0, c0, lo, bad0), e1 = error_of<K>(a1, b1, c1, hi, bad1);
                const __m256i odd = _mm256_or_si256(_mm256_or_si256(bad0, bad1), _mm256_or_si256(zero_lanes(lo), zero_lanes(hi)));
                if (_mm256_testz_si256(odd, odd))
                    return done(join<V>(fenced(toward(int(want), lo, e0)), fenced(toward(int(want), hi, e1))));
            }
        }
    }
    // Under the guard, out of line: MXCSR as read above when it was (no operation has raised a
    // flag since but precision, up already), else read again.
    return cold([](int r, bool fresh, unsigned csr, V a, V b, V c) {
        Csr g(r, true, fresh, csr);
        const H lo = fenced(fop<K>(fenced(half<H>(a, 0)), fenced(half<H>(b, 0)), fenced(half<H>(c, 0))));
        const H hi = fenced(fop<K>(fenced(half<H>(a, 1)), fenced(half<H>(b, 1)), fenced(half<H>(c, 1))));
        return join<V>(lo, hi);
    }, r, fresh, csr, a, b, n == 3 ? c : b);
}
// The scalar forms (lane 0 only): the plain instruction when the named rounding is MXCSR's.
template <class F, class... A>
ZOT_EMU_INLINE auto rounded1(int r, F f, A... a) {
    bool fresh = false;
    unsigned csr = 0;
    if (quiet_form(r)) {
        csr = csr_known(fresh);
        const unsigned mode = (csr >> 13) & 3u, want = (r & 4) ? mode : unsigned(r & 3);
        if (want == mode && !(off_box1(a) || ...)) {
            const auto v = fenced(f(fenced(a)...));
            if (!(csr & 0x20u) && csr_read() != csr) csr_write(csr);  // precision came up: cleared again
            return v;
        }
    }
    return cold([f](int r, bool fresh, unsigned csr, A... x) {
        Csr g(r, true, fresh, csr);
        return pinned(f(pinned(x)...));
    }, r, fresh, csr, a...);
}

// No lane of the 512-bit float arguments is a NaN or a denormal.
template <class... V>
inline bool ordinary(V... v) {
    __m256i any = _mm256_setzero_si256();
    const auto add = [&](__m256 x) {
        const __m256i mag = _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0x7FFFFFFF));
        const __m256i nan = _mm256_cmpgt_epi32(mag, _mm256_set1_epi32(0x7F800000));
        const __m256i tiny = _mm256_andnot_si256(_mm256_cmpeq_epi32(mag, _mm256_setzero_si256()),
                                                 _mm256_cmpgt_epi32(_mm256_set1_epi32(0x00800000), mag));
        any = _mm256_or_si256(any, _mm256_or_si256(nan, tiny));
    };
    (add(half<__m256>(v, 0)), ...);
    (add(half<__m256>(v, 1)), ...);
    return _mm256_testz_si256(any, any);
}
// f over the arguments with its flags suppressed when r asks, for operations that raise a flag
// only for a NaN (invalid) or a denormal (denormal operand) lane: the maximum, minimum, compare
// and range, and the reduction with its precision flag suppressed by its immediate. Without such
// a lane f runs as it is and MXCSR is not touched.
template <class F, class... A>
inline auto unless_special(int r, F f, A... a) {
    if (quiet_form(r) && !ordinary(a...)) return cold([=](A... x) { return under(r, false, f, x...); }, a...);
    return f(a...);
}

// ---- conversions to int32 that raise no flag -------------------------------------------------
// The value rounded to an integer by the rounding instruction with its precision flag
// suppressed (immediate I), then converted by truncation, which is exact. Lanes without an int32
// (NaN, and values whose rounded value lies outside the range) are replaced by -2^31 before the
// instructions that would raise invalid for them, and so give the integer indefinite value.
// Nothing raises a flag and MXCSR is neither read nor written.
template <int I>
inline __m256i cvt_quiet(__m256 x) {
    // A float of magnitude 2^31 or more is an integer already, outside the range except -2^31
    // itself; NaN has a larger magnitude still.
    const __m256i b = _mm256_castps_si256(x);
    const __m256i mag = _mm256_and_si256(b, _mm256_set1_epi32(0x7FFFFFFF));
    const __m256i fits = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x4F000000), mag),
                                         _mm256_cmpeq_epi32(b, _mm256_set1_epi32(s32(0xCF000000u))));
    const __m256 v = _mm256_blendv_ps(_mm256_set1_ps(-2147483648.0f), x, _mm256_castsi256_ps(fits));
    return _mm256_cvttps_epi32(_mm256_round_ps(v, I));
}
template <int I>
inline __m128i cvt_quiet(__m256d x) {
    // NaN first (by its bits), then the rounded value's range (compared quietly: no NaN is left,
    // and an integer is never a denormal).
    const __m256i mag = _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m256i num = _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x7FF0000000000001ll), mag);
    const __m256d low = _mm256_set1_pd(-2147483648.0);
    const __m256d v = _mm256_round_pd(_mm256_blendv_pd(low, x, _mm256_castsi256_pd(num)), I);
    const __m256d fits = _mm256_and_pd(_mm256_cmp_pd(v, low, _CMP_GE_OQ), _mm256_cmp_pd(v, _mm256_set1_pd(2147483647.0), _CMP_LE_OQ));
    return _mm256_cvttpd_epi32(_mm256_blendv_pd(low, v, fits));
}
// The conversion of the 256-bit halves H of a under the call's rounding r: a quiet form (a named
// rounding, or MXCSR's with "no exceptions") through cvt_quiet, MXCSR's rounding with its flags
// through plain(half), whose operand is fenced so that the compiler cannot fold the conversion
// of a constant in its own rounding.
template <class H, class V, class Plain>
inline auto cvt_halves(V a, int r, Plain plain) {
    const H lo = half<H>(a, 0), hi = half<H>(a, 1);
    using R = decltype(plain(lo));
    struct {
        R lo, hi;
    } h;
    const auto both = [&](auto imm) {
        h.lo = cvt_quiet<decltype(imm)::value>(lo), h.hi = cvt_quiet<decltype(imm)::value>(hi);
    };
    if (!quiet_form(r)) h.lo = plain(fenced(lo)), h.hi = plain(fenced(hi));  // never folded in nearest
    else if (r & 4) both(std::integral_constant<int, _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC>());
    else switch (r & 3) {
        case 0: both(std::integral_constant<int, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>()); break;
        case 1: both(std::integral_constant<int, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC>()); break;
        case 2: both(std::integral_constant<int, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC>()); break;
        default: both(std::integral_constant<int, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC>()); break;
    }
    return h;
}

// ---- floating special values -----------------------------------------------------------------
template <class T> struct FP;
template <> struct FP<float> {
    using U = u32;
    static constexpr int kFrac = 23, kBias = 127, kExpMax = 0xFF;
};
template <> struct FP<double> {
    using U = u64;
    static constexpr int kFrac = 52, kBias = 1023, kExpMax = 0x7FF;
};
template <class T> inline typename FP<T>::U bits(T x) { typename FP<T>::U u; std::memcpy(&u, &x, sizeof x); return u; }
template <class T> inline T from_bits(typename FP<T>::U u) { T x; std::memcpy(&x, &u, sizeof x); return x; }
inline bool daz() { return (_mm_getcsr() >> 6) & 1; }

template <class T>
struct Parts {
    using U = typename FP<T>::U;
    bool neg;
    int exp;  // biased field
    U frac;
    explicit Parts(T x) {
        const U u = bits(x);
        neg = u >> (sizeof(U) * 8 - 1);
        exp = int((u >> FP<T>::kFrac) & U(FP<T>::kExpMax));
        frac = u & ((U(1) << FP<T>::kFrac) - 1);
        if (exp == 0 && frac != 0 && daz()) frac = 0;
    }
    bool nan() const { return exp == FP<T>::kExpMax && frac != 0; }
    bool inf() const { return exp == FP<T>::kExpMax && frac == 0; }
    bool zero() const { return exp == 0 && frac == 0; }
    bool denormal() const { return exp == 0 && frac != 0; }
};
template <class T> inline T quiet(T x) { return from_bits<T>(bits(x) | (typename FP<T>::U(1) << (FP<T>::kFrac - 1))); }
template <class T> inline T indefinite() { return from_bits<T>(~typename FP<T>::U(0) << (FP<T>::kFrac - 1)); }

template <class T>
inline T getexp1(T x) {
    const Parts<T> p(x);
    using U = typename FP<T>::U;
    if (p.nan()) return quiet(x);
    if (p.inf()) return from_bits<T>(U(FP<T>::kExpMax) << FP<T>::kFrac);
    if (p.zero()) return from_bits<T>((U(1) << (sizeof(U) * 8 - 1)) | (U(FP<T>::kExpMax) << FP<T>::kFrac));
    if (p.denormal()) {
        int e = 1 - FP<T>::kBias;
        U f = p.frac;
        while (!(f >> FP<T>::kFrac)) f <<= 1, --e;
        return T(e);
    }
    return T(p.exp - FP<T>::kBias);
}
template <class T>
inline T getmant1(T x, int interv, int sc) {
    const Parts<T> p(x);
    using U = typename FP<T>::U;
    const U one = U(FP<T>::kBias) << FP<T>::kFrac;
    const U sign = U(1) << (sizeof(U) * 8 - 1);
    if (p.nan()) return quiet(x);
    const bool res_neg = (sc & 1) ? false : p.neg;
    if (p.zero()) return from_bits<T>(one | (res_neg ? sign : 0));
    if ((sc & 2) && p.neg) return indefinite<T>();
    if (p.inf()) return from_bits<T>(one | (res_neg ? sign : 0));
    U f = p.frac;
    int e = p.exp;
    if (p.denormal()) {
        e = 1;
        while (!(f >> FP<T>::kFrac)) f <<= 1, --e;
        f &= (U(1) << FP<T>::kFrac) - 1;
    }
    int re = FP<T>::kBias;
    switch (interv & 3) {
        case 0: re = FP<T>::kBias; break;
        case 1: re = (e & 1) ? FP<T>::kBias : FP<T>::kBias - 1; break;
        case 2: re = FP<T>::kBias - 1; break;
        default: re = FP<T>::kBias - int(f >> (FP<T>::kFrac - 1)); break;
    }
    return from_bits<T>((res_neg ? sign : 0) | (U(re) << FP<T>::kFrac) | f);
}
template <class T>
inline int fpclass1(T x, int imm) {
    const Parts<T> p(x);
    const bool quietbit = (bits(x) >> (FP<T>::kFrac - 1)) & 1;
    const bool snan = p.nan() && !quietbit, qnan = p.nan() && quietbit;
    const bool fin_neg = p.neg && p.exp != FP<T>::kExpMax && !p.zero();
    const int r = (imm & 0x01 && qnan) | (imm & 0x02 && !p.neg && p.zero()) | (imm & 0x04 && p.neg && p.zero()) |
                  (imm & 0x08 && !p.neg && p.inf()) | (imm & 0x10 && p.neg && p.inf()) |
                  (imm & 0x20 && p.denormal()) | (imm & 0x40 && fin_neg) | (imm & 0x80 && snan);
    return r;
}

// The 14-bit reciprocal estimate gives the processor's bits, not the correctly rounded
// reciprocal. A fraction f (the mantissa of a normal input, of a denormal one after normalising)
// selects one of 64 linear pieces by its top 6 bits; the next 10 bits t give the 17-bit
// significand R = (A - B t) >> 9 in [2^16, 2^17), that is 1 / (1 + f) within 2^-14, the result
// R 2^(-17 - e) for an input (1 + f) 2^e; a power of two (f = 0) gives its exact reciprocal. The
// 16 fraction bits below t do not count, float and double take the same pieces. A result below
// the normal range is the denormal (exact: at most 2 bits are shifted out) or, under MXCSR.FTZ,
// zero; under MXCSR.DAZ a denormal input counts as zero. No exception flag is raised. The table
// reproduces the AVX-512 instruction for every float input and for the double inputs tested.
struct Rcp14Piece { std::int32_t a, b; };
inline constexpr Rcp14Piece kRcp14Pieces[64] = {
    {67107072, 1009}, {66074112, 977}, {65073664, 949}, {64102400, 921},
    {63159040, 893}, {62244608, 869}, {61354752, 843}, {60491264, 821},
    {59650560, 797}, {58833920, 777}, {58038272, 755}, {57264640, 735},
    {56511488, 717}, {55778048, 699}, {55062784, 681}, {54365184, 663},
    {53686016, 647}, {53022976, 631}, {52377088, 617}, {51745536, 601},
    {51129600, 587}, {50528000, 573}, {49940992, 561}, {49366272, 547},
    {48805376, 535}, {48257024, 523}, {47721728, 513}, {47196672, 501},
    {46683904, 491}, {46181632, 479}, {45690368, 469}, {45209344, 459},
    {44739072, 451}, {44277504, 441}, {43826176, 433}, {43382784, 423},
    {42949120, 415}, {42523904, 407}, {42106880, 399}, {41698048, 391},
    {41297920, 385}, {40903936, 377}, {40517888, 369}, {40139520, 363},
    {39768320, 357}, {39402752, 349}, {39044608, 343}, {38692864, 337},
    {38347520, 331}, {38008064, 325}, {37674496, 319}, {37347840, 315},
    {37025280, 309}, {36708608, 303}, {36398080, 299}, {36091648, 293},
    {35791360, 289}, {35495680, 285}, {35204352, 279}, {34919168, 275},
    {34638080, 271}, {34361088, 267}, {34088192, 263}, {33819392, 259},
};
template <class T>
inline T rcp14_1(T x) {
    using U = typename FP<T>::U;
    constexpr int kFrac = FP<T>::kFrac;
    const U sign = bits(x) & (U(1) << (sizeof(U) * 8 - 1));
    const U inf = U(FP<T>::kExpMax) << kFrac;
    const Parts<T> p(x);
    if (p.nan()) return quiet(x);
    if (p.inf()) return from_bits<T>(sign);
    const unsigned csr = csr_read();
    if (p.zero() || (p.denormal() && (csr & 0x40))) return from_bits<T>(sign | inf);
    U f = p.frac;
    int e = p.exp - FP<T>::kBias;
    if (p.denormal()) {
        e = 1 - FP<T>::kBias;
        while (!(f >> kFrac)) f <<= 1, --e;
        f &= (U(1) << kFrac) - 1;
    }
    // The significand with its leading bit at kFrac, and the biased exponent of the result.
    U sig = U(1) << kFrac;
    int be = FP<T>::kBias - e;
    if (f != 0) {
        const unsigned j = unsigned(f >> (kFrac - 16));
        const Rcp14Piece& pc = kRcp14Pieces[j >> 10];
        sig = U(unsigned(pc.a - pc.b * std::int32_t(j & 1023)) >> 9) << (kFrac - 16);
        be -= 1;
    }
    if (be >= FP<T>::kExpMax) return from_bits<T>(sign | inf);
    if (be <= 0) return from_bits<T>((csr & 0x8000) ? sign : sign | (sig >> (1 - be)));
    return from_bits<T>(sign | (U(be) << kFrac) | (sig & ((U(1) << kFrac) - 1)));
}
// The 14-bit reciprocal square root estimate likewise: an input (1 + f) 2^e is M 4^k with M in
// [1, 4) (M = 2 (1 + f) for an odd e); the parity of e and the top 15 bits of f make a 16-bit
// index whose top 6 bits select one of 64 pieces and whose low 10 bits t give the 17-bit
// significand R = (A - B t) >> 9, 1 / sqrt(M) within 2^-14, the result R 2^(-17 - k); a power
// of 4 gives its exact value. Negative inputs give the indefinite NaN, -0 gives -inf; under
// MXCSR.DAZ a denormal input counts as a zero of its sign. No exception flag is raised. The
// table reproduces the AVX-512 instruction for every float input.
inline constexpr Rcp14Piece kRsqrt14Pieces[64] = {
    {67105920, 1001}, {66080896, 955}, {65102464, 915}, {64166144, 877},
    {63268608, 841}, {62407552, 807}, {61580928, 775}, {60786816, 747},
    {60022016, 719}, {59285632, 693}, {58575744, 669}, {57891328, 647},
    {57229568, 625}, {56589568, 603}, {55971712, 585}, {55373184, 567},
    {54793088, 549}, {54231424, 533}, {53686144, 517}, {53156864, 501},
    {52643456, 487}, {52144512, 473}, {51659776, 461}, {51188096, 449},
    {50728832, 437}, {50281856, 425}, {49847040, 415}, {49422080, 403},
    {49008512, 393}, {48605952, 385}, {48211840, 375}, {47828224, 367},
    {47450752, 707}, {46726272, 675}, {46034432, 647}, {45371904, 619},
    {44738048, 595}, {44129152, 571}, {43544704, 549}, {42982528, 527},
    {42442368, 509}, {41921920, 491}, {41419392, 473}, {40935040, 457},
    {40467072, 441}, {40015104, 427}, {39577728, 413}, {39155072, 401},
    {38744960, 389}, {38347136, 377}, {37961600, 365}, {37588096, 355},
    {37224832, 345}, {36871936, 335}, {36528640, 325}, {36195328, 317},
    {35870976, 309}, {35554944, 301}, {35246976, 293}, {34946816, 285},
    {34654848, 279}, {34369152, 271}, {34091008, 265}, {33819392, 259},
};
inline float rsqrt14_1(float x) {
    const Parts<float> p(x);
    const u32 sign = bits(x) & 0x80000000u;
    if (p.nan()) return quiet(x);
    if (p.zero() || (p.denormal() && (csr_read() & 0x40))) return from_bits<float>(sign | 0x7F800000u);
    if (sign) return indefinite<float>();
    if (p.inf()) return 0.0f;
    u32 f = u32(p.frac);
    int e = p.exp - 127;
    if (p.denormal()) {
        e = -126;
        while (!(f >> 23)) f <<= 1, --e;
        f &= 0x7FFFFFu;
    }
    const int odd = e & 1, k = (e - odd) / 2;
    if (f == 0 && !odd) return from_bits<float>(u32(127 - k) << 23);
    const unsigned j = (unsigned(odd) << 15) | (f >> 8);
    const Rcp14Piece& pc = kRsqrt14Pieces[j >> 10];
    const u32 r = u32(pc.a - pc.b * std::int32_t(j & 1023)) >> 9;
    return from_bits<float>((u32(126 - k) << 23) | ((r << 7) & 0x7FFFFFu));
}
template <class T, int R>
inline T rnd1(T y) {
    if constexpr (sizeof(T) == 4) {
        const __m128 v = _mm_set_ss(y);
        return _mm_cvtss_f32(_mm_round_ss(v, v, R));
    } else {
        const __m128d v = _mm_set_sd(y);
        return _mm_cvtsd_f64(_mm_round_sd(v, v, R));
    }
}
// Round to a multiple of 2^-M (M = imm[7:4]) in the rounding imm[1:0], or MXCSR's when imm[2].
template <class T>
inline T roundscale1(T x, int imm) {
    if (__builtin_isnan(x)) return quiet(x);
    const int m = (imm >> 4) & 15;
    const T big = sizeof(T) == 4 ? T(8388608.0f) : T(4503599627370496.0);  // 2^23, 2^52
    const T scale = T(u64(1) << m);
    if (!(__builtin_fabs(double(x)) * double(scale) < double(big))) return x;
    T y = x * scale;
    const int rc = (imm & 4) ? int((_mm_getcsr() >> 13) & 3) : (imm & 3);
    T r;
    switch (rc | (imm & 8)) {  // without "no exceptions", an inexact result raises the flag
        case 0: r = rnd1<T, _MM_FROUND_TO_NEAREST_INT>(y); break;
        case 1: r = rnd1<T, _MM_FROUND_TO_NEG_INF>(y); break;
        case 2: r = rnd1<T, _MM_FROUND_TO_POS_INF>(y); break;
        case 3: r = rnd1<T, _MM_FROUND_TO_ZERO>(y); break;
        case 8: r = rnd1<T, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(y); break;
        case 9: r = rnd1<T, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC>(y); break;
        case 10: r = rnd1<T, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC>(y); break;
        default: r = rnd1<T, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC>(y); break;
    }
    return r / scale;
}
template <class T>
inline T reduce1(T x, int imm) {
    if (__builtin_isnan(x)) return quiet(x);
    if (__builtin_isinf(x)) return T(0);
    return x - roundscale1(x, imm);
}
// A signalling NaN gives itself quieted (the first operand's first); a quiet NaN against a number
// gives the number, and two quiet NaNs the first, each under the sign control. With the first
// operand a quiet NaN, "the sign of the comparison" is that NaN's sign and "the first operand's
// sign" the number's own (as the instruction gives them).
template <class T>
inline T range1(T a, T b, int imm) {
    using U = typename FP<T>::U;
    const U sign = U(1) << (sizeof(U) * 8 - 1);
    const U qbit = U(1) << (FP<T>::kFrac - 1);
    const bool an = __builtin_isnan(a), bn = __builtin_isnan(b);
    if (an && !(bits(a) & qbit)) return quiet(a);
    if (bn && !(bits(b) & qbit)) return quiet(b);
    T r;
    if (an || bn) {
        r = an && !bn ? b : a;
        if (an && !bn && ((imm >> 2) & 3) == 0) return from_bits<T>((bits(b) & ~sign) | (bits(a) & sign));
        if (an && !bn) a = b;
    } else {
        switch (imm & 3) {
            case 0: r = (a < b || (a == b && (bits(a) & sign))) ? a : b; break;
            case 1: r = (a > b || (a == b && !(bits(a) & sign))) ? a : b; break;
            case 2: r = (__builtin_fabs(double(a)) <= __builtin_fabs(double(b))) ? a : b; break;
            default: r = (__builtin_fabs(double(a)) >= __builtin_fabs(double(b))) ? a : b; break;
        }
    }
    switch ((imm >> 2) & 3) {
        case 0: return r;
        case 1: return from_bits<T>((bits(r) & ~sign) | (bits(a) & sign));
        case 2: return from_bits<T>(bits(r) & ~sign);
        default: return from_bits<T>(bits(r) | sign);
    }
}
template <class T, class V, class F>
inline V map(V a, F f) {
    Lanes<T, V> x(a);
    for (int i = 0; i < x.n; ++i) x.e[i] = f(x.e[i]);
    return x.get();
}
template <class T, class V, class F>
inline V map2(V a, V b, F f) {
    Lanes<T, V> x(a), y(b);
    for (int i = 0; i < x.n; ++i) x.e[i] = f(x.e[i], y.e[i]);
    return x.get();
}
// vpgatherdd/dq/qq over eight (four) indices, with the scale as the instruction's immediate.
template <class T, bool Wide>
inline __m256i gather8(__m256i src, const void* base, __m256i idx, __m256i m, int scale) {
#define ZOT_EMU_G(S)                                                                                            \
    if constexpr (sizeof(T) == 4)                                                                               \
        return _mm256_mask_i32gather_epi32(src, static_cast<const int*>(base), idx, m, S);                     \
    else if constexpr (Wide)                                                                                    \
        return _mm256_mask_i64gather_epi64(src, static_cast<const long long*>(base), idx, m, S);               \
    else                                                                                                        \
        return _mm256_mask_i32gather_epi64(src, static_cast<const long long*>(base), _mm256_castsi256_si128(idx), m, S);
    switch (scale) {
        case 1: ZOT_EMU_G(1)
        case 2: ZOT_EMU_G(2)
        case 4: ZOT_EMU_G(4)
        default: ZOT_EMU_G(8)
    }
#undef ZOT_EMU_G
}
template <class T, class Vi, class Vd>
inline Vd gather(Vd src, u64 k, Vi idx, const void* base, int scale) {
    using Ie = std::conditional_t<(sizeof(Vi) / (sizeof(Vd) / sizeof(T)) == 8), s64, s32>;
#ifndef ZOT_EMU_EXACT_READS
    if (scale == 1 || scale == 2 || scale == 4 || scale == 8) {
        // Each 256-bit half of the result takes its own eight (four) indices.
        constexpr int per = 32 / int(sizeof(T));
        Vd r = src;
        for (int c = 0; c < 2; ++c) {
            __m256i ix = _mm256_setzero_si256();
            std::memcpy(&ix, reinterpret_cast<const char*>(&idx) + sizeof(Ie) * per * c, sizeof(Ie) * per);
            put_chunk(r, c, gather8<T, sizeof(Ie) == 8>(chunk(src, c), base, ix, lane_mask<T>(k >> (per * c)), scale));
        }
        return r;
    }
#endif
    Lanes<T, Vd> d(src);
    Lanes<Ie, Vi> ix(idx);
    for (int i = 0; i < d.n; ++i)
        if (bit(k, i))
            std::memcpy(&d.e[i], static_cast<const char*>(base) + s64(ix.e[i]) * scale, sizeof(T));
    return d.get();
}
}  // namespace zot_emu

// ---- broadcasts, vectors of given elements, magnitudes ---------------------------------------
// One 256-bit broadcast for both halves (the portable headers' element loops are not always
// vectorised once inlined, and then build the register in memory, lane by lane, where the load
// that reads it back waits for every store).
inline __m512 _mm512_set1_ps(float a) { const __m256 h = _mm256_set1_ps(a); return zot_emu::join<__m512>(h, h); }
inline __m512d _mm512_set1_pd(double a) { const __m256d h = _mm256_set1_pd(a); return zot_emu::join<__m512d>(h, h); }
inline __m512i _mm512_set1_epi8(char a) { const __m256i h = _mm256_set1_epi8(a); return zot_emu::join<__m512i>(h, h); }
inline __m512i _mm512_set1_epi16(short a) { const __m256i h = _mm256_set1_epi16(a); return zot_emu::join<__m512i>(h, h); }
inline __m512i _mm512_set1_epi32(int a) { const __m256i h = _mm256_set1_epi32(a); return zot_emu::join<__m512i>(h, h); }
inline __m512i _mm512_set1_epi64(long long a) { const __m256i h = _mm256_set1_epi64x(a); return zot_emu::join<__m512i>(h, h); }
// Vectors of given elements, by their 256-bit halves (constants then load as two constants);
// the set forms take the elements from the last.
inline __m512i _mm512_setr_epi32(int e0, int e1, int e2, int e3, int e4, int e5, int e6, int e7, int e8, int e9, int e10, int e11, int e12, int e13, int e14, int e15) {
    return zot_emu::join<__m512i>(_mm256_setr_epi32(e0, e1, e2, e3, e4, e5, e6, e7),
        _mm256_setr_epi32(e8, e9, e10, e11, e12, e13, e14, e15));
}
inline __m512i _mm512_setr_epi64(long long e0, long long e1, long long e2, long long e3, long long e4, long long e5, long long e6, long long e7) {
    return zot_emu::join<__m512i>(_mm256_setr_epi64x(e0, e1, e2, e3),
        _mm256_setr_epi64x(e4, e5, e6, e7));
}
inline __m512 _mm512_setr_ps(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8, float e9, float e10, float e11, float e12, float e13, float e14, float e15) {
    return zot_emu::join<__m512>(_mm256_setr_ps(e0, e1, e2, e3, e4, e5, e6, e7),
        _mm256_setr_ps(e8, e9, e10, e11, e12, e13, e14, e15));
}
inline __m512d _mm512_setr_pd(double e0, double e1, double e2, double e3, double e4, double e5, double e6, double e7) {
    return zot_emu::join<__m512d>(_mm256_setr_pd(e0, e1, e2, e3),
        _mm256_setr_pd(e4, e5, e6, e7));
}
inline __m512i _mm512_set_epi16(short e31, short e30, short e29, short e28, short e27, short e26, short e25, short e24, short e23, short e22, short e21, short e20, short e19, short e18, short e17, short e16, short e15, short e14, short e13, short e12, short e11, short e10, short e9, short e8, short e7, short e6, short e5, short e4, short e3, short e2, short e1, short e0) {
    return zot_emu::join<__m512i>(_mm256_set_epi16(e15, e14, e13, e12, e11, e10, e9, e8, e7, e6, e5, e4, e3, e2, e1, e0),
        _mm256_set_epi16(e31, e30, e29, e28, e27, e26, e25, e24, e23, e22, e21, e20, e19, e18, e17, e16));
}
inline __m512i _mm512_set_epi32(int e15, int e14, int e13, int e12, int e11, int e10, int e9, int e8, int e7, int e6, int e5, int e4, int e3, int e2, int e1, int e0) {
    return _mm512_setr_epi32(e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15);
}
inline __m512i _mm512_set_epi64(long long e7, long long e6, long long e5, long long e4, long long e3, long long e2, long long e1, long long e0) {
    return _mm512_setr_epi64(e0, e1, e2, e3, e4, e5, e6, e7);
}
inline __m512d _mm512_set_pd(double e7, double e6, double e5, double e4, double e3, double e2, double e1, double e0) {
    return _mm512_setr_pd(e0, e1, e2, e3, e4, e5, e6, e7);
}
// The magnitude clears the sign bit only: -0 gives +0 and a NaN keeps its payload with the sign
// cleared, as the instructions' AND does.
inline __m512 _mm512_abs_ps(__m512 a) {
    return zot_emu::per_chunk(a, [](__m256i x) { return _mm256_and_si256(x, _mm256_set1_epi32(0x7FFFFFFF)); });
}
inline __m512d _mm512_abs_pd(__m512d a) {
    return zot_emu::per_chunk(a, [](__m256i x) { return _mm256_and_si256(x, _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll)); });
}

// ---- masked loads and stores -----------------------------------------------------------------
// Every vector type with its elements: prefix, vector, element, suffix, mask.
#define ZOT_EMU_EACH_VECTOR(X) \
    X(_mm512, __m512i, zot_emu::u8, epi8, __mmask64) \
    X(_mm512, __m512i, zot_emu::u16, epi16, __mmask32) \
    X(_mm512, __m512i, zot_emu::u32, epi32, __mmask16) \
    X(_mm512, __m512i, zot_emu::u64, epi64, __mmask8) \
    X(_mm512, __m512, float, ps, __mmask16) \
    X(_mm512, __m512d, double, pd, __mmask8) \
    X(_mm256, __m256i, zot_emu::u8, epi8, __mmask32) \
    X(_mm256, __m256i, zot_emu::u16, epi16, __mmask16) \
    X(_mm256, __m256i, zot_emu::u32, epi32, __mmask8) \
    X(_mm256, __m256i, zot_emu::u64, epi64, __mmask8) \
    X(_mm256, __m256, float, ps, __mmask8) \
    X(_mm256, __m256d, double, pd, __mmask8) \
    X(_mm, __m128i, zot_emu::u8, epi8, __mmask16) \
    X(_mm, __m128i, zot_emu::u16, epi16, __mmask8) \
    X(_mm, __m128i, zot_emu::u32, epi32, __mmask8) \
    X(_mm, __m128i, zot_emu::u64, epi64, __mmask8) \
    X(_mm, __m128, float, ps, __mmask8) \
    X(_mm, __m128d, double, pd, __mmask8)
#define ZOT_EMU_MASKED(P, V, T, SUF, M)                                                                   \
    inline V P##_maskz_loadu_##SUF(M k, void const* p) { return zot_emu::maskz_loadu<T, V>(k, p); }     \
    inline V P##_mask_loadu_##SUF(V s, M k, void const* p) { return zot_emu::mask_loadu<T, V>(s, k, p); } \
    inline void P##_mask_storeu_##SUF(void* p, M k, V a) { zot_emu::mask_storeu<T, V>(p, k, a); }
ZOT_EMU_EACH_VECTOR(ZOT_EMU_MASKED)
#undef ZOT_EMU_MASKED
inline __m512 _mm512_maskz_load_ps(__mmask16 k, void const* p) { return zot_emu::maskz_loadu<float, __m512>(k, p); }

// ---- merges under a mask, and the masked forms of element-wise operations --------------------
#define ZOT_EMU_MOVS(P, V, T, SUF, M)                                                                   \
    inline V P##_mask_mov_##SUF(V s, M k, V a) { return zot_emu::select<T, V>(k, a, s); }                 \
    inline V P##_maskz_mov_##SUF(M k, V a) { return zot_emu::zero_unselected<T, V>(k, a); }               \
    inline V P##_mask_blend_##SUF(M k, V a, V b) { return zot_emu::select<T, V>(k, b, a); }
ZOT_EMU_EACH_VECTOR(ZOT_EMU_MOVS)
#undef ZOT_EMU_MOVS
#undef ZOT_EMU_EACH_VECTOR
inline __m512 _mm512_mask_sqrt_ps(__m512 s, __mmask16 k, __m512 a) { return zot_emu::select<float>(k, simde_mm512_sqrt_ps(a), s); }
// 64-bit lanes picked across one register or two: each half of the result takes its four lanes by
// 8-lane permutes of 32-bit lanes of every source half and blends (the portable headers' forms
// move the lanes one by one).
namespace zot_emu {
// The 32-bit lane indices 2q and 2q + 1 of each 64-bit lane q = idx mod 8 of one half.
inline __m256i pair_lanes(__m256i idx) {
    const __m256i q2 = _mm256_slli_epi64(_mm256_and_si256(idx, _mm256_set1_epi64x(7)), 1);
    return _mm256_or_si256(q2, _mm256_slli_epi64(_mm256_add_epi64(q2, _mm256_set1_epi64x(1)), 32));
}
inline __m256i pick_pairs(__m256i lo, __m256i hi, __m256i d) {
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, d), _mm256_permutevar8x32_epi32(hi, d),
                              _mm256_cmpgt_epi32(d, _mm256_set1_epi32(7)));
}
}  // namespace zot_emu
ZOT_EMU_INLINE __m512i _mm512_permutexvar_epi64(__m512i idx, __m512i a) {
    const __m256i lo = zot_emu::chunk(a, 0), hi = zot_emu::chunk(a, 1);
    return zot_emu::per_chunk(idx, [&](__m256i i) { return zot_emu::pick_pairs(lo, hi, zot_emu::pair_lanes(i)); });
}
ZOT_EMU_INLINE __m512i _mm512_permutex2var_epi64(__m512i a, __m512i idx, __m512i b) {
    const __m256i a0 = zot_emu::chunk(a, 0), a1 = zot_emu::chunk(a, 1);
    const __m256i b0 = zot_emu::chunk(b, 0), b1 = zot_emu::chunk(b, 1);
    return zot_emu::per_chunk(idx, [&](__m256i i) {
        const __m256i d = zot_emu::pair_lanes(i);
        const __m256i fromB = _mm256_cmpeq_epi64(_mm256_and_si256(i, _mm256_set1_epi64x(8)), _mm256_set1_epi64x(8));
        return _mm256_blendv_epi8(zot_emu::pick_pairs(a0, a1, d), zot_emu::pick_pairs(b0, b1, d), fromB);
    });
}
ZOT_EMU_INLINE __m512d _mm512_permutexvar_pd(__m512i idx, __m512d a) {
    return simde_mm512_castsi512_pd(_mm512_permutexvar_epi64(idx, simde_mm512_castpd_si512(a)));
}
ZOT_EMU_INLINE __m512d _mm512_permutex2var_pd(__m512d a, __m512i idx, __m512d b) {
    return simde_mm512_castsi512_pd(
        _mm512_permutex2var_epi64(simde_mm512_castpd_si512(a), idx, simde_mm512_castpd_si512(b)));
}
// 32- and 16-bit lanes picked across one register or two, always inlined like the 64-bit ones (left
// out of line, the channel copies passed every operand and index through memory). Each half of the
// result permutes 32-bit lanes of every source half by the index and blends by the index's next
// bits; 16-bit lanes take the 32-bit lane holding the word, once for the even and once for the odd
// words, and shift the word into place.
namespace zot_emu {
// The 32-bit lanes s[d mod 8n] of the n = 2 or 4 source halves (bits of d above those ignored).
template <int n>
ZOT_EMU_INLINE __m256i pick_dwords(const __m256i (&s)[n], __m256i d) {
    const __m256 b3 = as_ps(_mm256_slli_epi32(d, 28));
    const __m256i lo = as_si(_mm256_blendv_ps(as_ps(_mm256_permutevar8x32_epi32(s[0], d)), as_ps(_mm256_permutevar8x32_epi32(s[1], d)), b3));
    if constexpr (n == 2) {
        return lo;
    } else {
        const __m256i hi = as_si(_mm256_blendv_ps(as_ps(_mm256_permutevar8x32_epi32(s[2], d)), as_ps(_mm256_permutevar8x32_epi32(s[3], d)), b3));
        return as_si(_mm256_blendv_ps(as_ps(lo), as_ps(hi), as_ps(_mm256_slli_epi32(d, 27))));
    }
}
// The 16-bit lanes s[w mod 16n] for the word indices w of one half.
template <int n>
ZOT_EMU_INLINE __m256i pick_words(const __m256i (&s)[n], __m256i w) {
    // The even words' 32-bit lanes (index w >> 1 from the low word), the odd words' (from the high).
    const __m256i ev = pick_dwords(s, _mm256_srli_epi32(w, 1)), od = pick_dwords(s, _mm256_srli_epi32(w, 17));
    // An even word takes the high word of its lane when its index is odd; an odd word the low one
    // (moved up by 16) when its index is even.
    const __m256i lo = _mm256_srlv_epi32(ev, _mm256_slli_epi32(_mm256_and_si256(w, _mm256_set1_epi32(1)), 4));
    const __m256i hi = _mm256_sllv_epi32(od, _mm256_srli_epi32(_mm256_andnot_si256(w, _mm256_set1_epi32(0x10000)), 12));
    return _mm256_blend_epi16(hi, lo, 0x55);
}
// The E-byte lanes of a (and b) picked by idx, each half of the result from all source halves.
template <int E, int n>
ZOT_EMU_INLINE __m256i pick_lanes(const __m256i (&s)[n], __m256i i) {
    if constexpr (E == 4) return pick_dwords(s, i);
    else return pick_words(s, i);
}
// The halves of an index register, read from one whole copy of it: the decoding of an index that
// is a constant (a table, a set) then folds at compile time, leaving the permutes and blends alone
// (read each at its offset, such an index was formed on the stack and decoded in full for every
// register).
struct IndexHalves {
    __m256i h[2];
};
ZOT_EMU_INLINE IndexHalves index_halves(__m512i idx) {
    IndexHalves r;
    std::memcpy(&r, &idx, sizeof(r));
    return r;
}
template <int E>
ZOT_EMU_INLINE __m512i permute_lanes(__m512i idx, __m512i a) {
    const __m256i s[2] = {chunk(a, 0), chunk(a, 1)};
    const IndexHalves i = index_halves(idx);
    return join<__m512i>(pick_lanes<E>(s, i.h[0]), pick_lanes<E>(s, i.h[1]));
}
template <int E>
ZOT_EMU_INLINE __m512i permute2_lanes(__m512i a, __m512i idx, __m512i b) {
    const __m256i s[4] = {chunk(a, 0), chunk(a, 1), chunk(b, 0), chunk(b, 1)};
    const IndexHalves i = index_halves(idx);
    return join<__m512i>(pick_lanes<E>(s, i.h[0]), pick_lanes<E>(s, i.h[1]));
}
}  // namespace zot_emu
ZOT_EMU_INLINE __m512i _mm512_permutexvar_epi32(__m512i idx, __m512i a) { return zot_emu::permute_lanes<4>(idx, a); }
ZOT_EMU_INLINE __m512i _mm512_permutex2var_epi32(__m512i a, __m512i idx, __m512i b) { return zot_emu::permute2_lanes<4>(a, idx, b); }
ZOT_EMU_INLINE __m512i _mm512_permutexvar_epi16(__m512i idx, __m512i a) { return zot_emu::permute_lanes<2>(idx, a); }
ZOT_EMU_INLINE __m512i _mm512_permutex2var_epi16(__m512i a, __m512i idx, __m512i b) { return zot_emu::permute2_lanes<2>(a, idx, b); }
ZOT_EMU_INLINE __m512 _mm512_permutexvar_ps(__m512i idx, __m512 a) {
    return simde_mm512_castsi512_ps(zot_emu::permute_lanes<4>(idx, simde_mm512_castps_si512(a)));
}
ZOT_EMU_INLINE __m512 _mm512_permutex2var_ps(__m512 a, __m512i idx, __m512 b) {
    return simde_mm512_castsi512_ps(zot_emu::permute2_lanes<4>(simde_mm512_castps_si512(a), idx, simde_mm512_castps_si512(b)));
}
// Additions, subtractions, products and bitwise ands/ors that the portable headers write as
// operations on whole 512-bit vectors: by halves, as their other operations are, so that every
// 512-bit value is kept as two 256-bit registers (a whole-vector result whose halves were then
// taken apart was kept on the stack, stored there after every step).
#define ZOT_EMU_FHALVES(NAME, V, H, OP)                                                              \
    ZOT_EMU_INLINE V NAME(V a, V b) {                                                                \
        return zot_emu::join<V>(OP(zot_emu::half<H>(a, 0), zot_emu::half<H>(b, 0)),                 \
                                OP(zot_emu::half<H>(a, 1), zot_emu::half<H>(b, 1)));                \
    }
ZOT_EMU_FHALVES(_mm512_add_ps, __m512, __m256, _mm256_add_ps)
ZOT_EMU_FHALVES(_mm512_sub_ps, __m512, __m256, _mm256_sub_ps)
ZOT_EMU_FHALVES(_mm512_mul_ps, __m512, __m256, _mm256_mul_ps)
ZOT_EMU_FHALVES(_mm512_add_pd, __m512d, __m256d, _mm256_add_pd)
ZOT_EMU_FHALVES(_mm512_sub_pd, __m512d, __m256d, _mm256_sub_pd)
ZOT_EMU_FHALVES(_mm512_mul_pd, __m512d, __m256d, _mm256_mul_pd)
// Minimum and maximum of doubles: the AVX2 instructions have the same rule (the second operand
// where either is NaN or both are zero, invalid raised for any NaN); the portable headers' form is
// an element loop, which the compiler leaves scalar inside larger kernels.
ZOT_EMU_FHALVES(_mm512_min_pd, __m512d, __m256d, _mm256_min_pd)
ZOT_EMU_FHALVES(_mm512_max_pd, __m512d, __m256d, _mm256_max_pd)
#undef ZOT_EMU_FHALVES
ZOT_EMU_HALVES(_mm512_add_epi8, _mm256_add_epi8)
ZOT_EMU_HALVES(_mm512_add_epi16, _mm256_add_epi16)
ZOT_EMU_HALVES(_mm512_sub_epi8, _mm256_sub_epi8)
ZOT_EMU_HALVES(_mm512_sub_epi16, _mm256_sub_epi16)
ZOT_EMU_HALVES(_mm512_sub_epi32, _mm256_sub_epi32)
ZOT_EMU_HALVES(_mm512_sub_epi64, _mm256_sub_epi64)
ZOT_EMU_HALVES(_mm512_and_epi32, _mm256_and_si256)
ZOT_EMU_HALVES(_mm512_and_epi64, _mm256_and_si256)
ZOT_EMU_HALVES(_mm512_or_epi32, _mm256_or_si256)
// Low halves of products (the portable headers' form is an element loop, which the compiler
// leaves scalar inside larger kernels).
ZOT_EMU_HALVES(_mm512_mullo_epi16, _mm256_mullo_epi16)
ZOT_EMU_HALVES(_mm512_mullo_epi32, _mm256_mullo_epi32)
// So are these, whose AVX2 instructions do the same on each half.
ZOT_EMU_HALVES(_mm512_mulhi_epi16, _mm256_mulhi_epi16)
ZOT_EMU_HALVES(_mm512_mulhrs_epi16, _mm256_mulhrs_epi16)
ZOT_EMU_HALVES(_mm512_avg_epu8, _mm256_avg_epu8)
ZOT_EMU_HALVES(_mm512_avg_epu16, _mm256_avg_epu16)
ZOT_EMU_HALVES(_mm512_min_epi8, _mm256_min_epi8)
ZOT_EMU_HALVES(_mm512_max_epi8, _mm256_max_epi8)
ZOT_EMU_HALVES(_mm512_min_epi16, _mm256_min_epi16)
ZOT_EMU_HALVES(_mm512_max_epi16, _mm256_max_epi16)
// 64-bit minimum and maximum: AVX2 compares 64-bit lanes as signed, so the unsigned forms compare
// with the top bits flipped; the low 64 bits of 64-bit products from three 32-bit products (the
// portable headers' forms of these are element loops).
namespace zot_emu {
template <bool Max, bool Unsigned>
ZOT_EMU_INLINE __m256i minmax64(__m256i a, __m256i b) {
    const __m256i f = _mm256_set1_epi64x(Unsigned ? std::numeric_limits<s64>::min() : 0);
    const __m256i gt = _mm256_cmpgt_epi64(_mm256_xor_si256(a, f), _mm256_xor_si256(b, f));
    return Max ? _mm256_blendv_epi8(b, a, gt) : _mm256_blendv_epi8(a, b, gt);
}
ZOT_EMU_INLINE __m256i mullo64(__m256i a, __m256i b) {
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), b), _mm256_mul_epu32(a, _mm256_srli_epi64(b, 32)));
    return _mm256_add_epi64(_mm256_mul_epu32(a, b), _mm256_slli_epi64(cross, 32));
}
}  // namespace zot_emu
ZOT_EMU_HALVES(_mm512_max_epi64, (zot_emu::minmax64<true, false>))
ZOT_EMU_HALVES(_mm512_min_epi64, (zot_emu::minmax64<false, false>))
ZOT_EMU_HALVES(_mm512_max_epu64, (zot_emu::minmax64<true, true>))
ZOT_EMU_HALVES(_mm512_min_epu64, (zot_emu::minmax64<false, true>))
ZOT_EMU_HALVES(_mm512_mullo_epi64, zot_emu::mullo64)
// The operation on every element, then the merge (the unselected elements' results are dropped).
// F is the plain form: this file's where it has one (the portable headers' forms of those are
// element loops or whole-vector operations), else the portable headers'.
#define ZOT_EMU_MASK2F(V, T, SUF, M, OP, F)                                                                   \
    inline V _mm512_mask_##OP##_##SUF(V s, M k, V a, V b) { return zot_emu::select<T, V>(k, F(a, b), s); }   \
    inline V _mm512_maskz_##OP##_##SUF(M k, V a, V b) { return zot_emu::zero_unselected<T, V>(k, F(a, b)); }
#define ZOT_EMU_MASK2(V, T, SUF, M, OP) ZOT_EMU_MASK2F(V, T, SUF, M, OP, simde_mm512_##OP##_##SUF)
#define ZOT_EMU_MASK2O(V, T, SUF, M, OP) ZOT_EMU_MASK2F(V, T, SUF, M, OP, _mm512_##OP##_##SUF)
#define ZOT_EMU_MASK2_INT(T, SUF, M, ADD, MM)          \
    ZOT_EMU_MASK2##ADD(__m512i, T, SUF, M, add)        \
    ZOT_EMU_MASK2O(__m512i, T, SUF, M, sub)            \
    ZOT_EMU_MASK2##MM(__m512i, T, SUF, M, max)         \
    ZOT_EMU_MASK2##MM(__m512i, T, SUF, M, min)
// The floating sums and products stay on the portable headers' forms: for two NaNs the compiler
// may swap their operands, so which NaN comes out could differ from this file's forms.
#define ZOT_EMU_MASK2_FP(V, T, SUF, M, MM)             \
    ZOT_EMU_MASK2(V, T, SUF, M, add)                   \
    ZOT_EMU_MASK2O(V, T, SUF, M, sub)                  \
    ZOT_EMU_MASK2(V, T, SUF, M, mul)                   \
    ZOT_EMU_MASK2(V, T, SUF, M, div)                   \
    ZOT_EMU_MASK2##MM(V, T, SUF, M, max)               \
    ZOT_EMU_MASK2##MM(V, T, SUF, M, min)               \
    ZOT_EMU_MASK2(V, T, SUF, M, xor)                   \
    ZOT_EMU_MASK2(V, T, SUF, M, or)                    \
    ZOT_EMU_MASK2(V, T, SUF, M, and)
ZOT_EMU_MASK2_INT(zot_emu::u8, epi8, __mmask64, O, O)
ZOT_EMU_MASK2_INT(zot_emu::u16, epi16, __mmask32, O, O)
ZOT_EMU_MASK2_INT(zot_emu::u32, epi32, __mmask16, , )
ZOT_EMU_MASK2_INT(zot_emu::u64, epi64, __mmask8, , O)
ZOT_EMU_MASK2(__m512i, zot_emu::u8, epu8, __mmask64, max)
ZOT_EMU_MASK2(__m512i, zot_emu::u8, epu8, __mmask64, min)
ZOT_EMU_MASK2(__m512i, zot_emu::u16, epu16, __mmask32, max)
ZOT_EMU_MASK2(__m512i, zot_emu::u16, epu16, __mmask32, min)
ZOT_EMU_MASK2(__m512i, zot_emu::u32, epu32, __mmask16, max)
ZOT_EMU_MASK2(__m512i, zot_emu::u32, epu32, __mmask16, min)
ZOT_EMU_MASK2(__m512i, zot_emu::u32, epi32, __mmask16, xor)
ZOT_EMU_MASK2O(__m512i, zot_emu::u32, epi32, __mmask16, or)
ZOT_EMU_MASK2O(__m512i, zot_emu::u32, epi32, __mmask16, and)
ZOT_EMU_MASK2(__m512i, zot_emu::u8, epi8, __mmask64, shuffle)
ZOT_EMU_MASK2_FP(__m512, float, ps, __mmask16, )
ZOT_EMU_MASK2_FP(__m512d, double, pd, __mmask8, O)
#undef ZOT_EMU_MASK2_FP
#undef ZOT_EMU_MASK2_INT
#undef ZOT_EMU_MASK2O
#undef ZOT_EMU_MASK2
#undef ZOT_EMU_MASK2F
inline __m512i _mm512_mask_mullo_epi32(__m512i src, __mmask16 k, __m512i a, __m512i b) {
    return zot_emu::select<zot_emu::u32>(k, _mm512_mullo_epi32(a, b), src);
}
inline __m512i _mm512_maskz_mullo_epi32(__mmask16 k, __m512i a, __m512i b) {
    return zot_emu::zero_unselected<zot_emu::u32>(k, _mm512_mullo_epi32(a, b));
}
// Per-lane shifts by counts: AVX2 has them for 32- and 64-bit lanes, with the same rule for
// counts past the lane width (zero); the arithmetic one is with the shifts below.
ZOT_EMU_HALVES(_mm512_sllv_epi32, _mm256_sllv_epi32)
ZOT_EMU_HALVES(_mm512_srlv_epi32, _mm256_srlv_epi32)
ZOT_EMU_HALVES(_mm512_sllv_epi64, _mm256_sllv_epi64)
ZOT_EMU_HALVES(_mm512_srlv_epi64, _mm256_srlv_epi64)
// 16-bit lanes by counts: AVX2 shifts only 32- and 64-bit lanes, so the two words of each 32-bit
// lane are shifted apart (the low word with the high one's bits masked off after or before, the
// high word with the low one's bits cleared) by their own counts and put back together. A count of
// 16 or more gives 0, or the sign in every bit for the arithmetic shift, as the instructions do.
namespace zot_emu {
inline __m256i sllv16(__m256i a, __m256i c) {
    const __m256i lo = _mm256_set1_epi32(0xFFFF);
    const __m256i l = _mm256_and_si256(_mm256_sllv_epi32(a, _mm256_and_si256(c, lo)), lo);
    return _mm256_or_si256(l, _mm256_sllv_epi32(_mm256_andnot_si256(lo, a), _mm256_srli_epi32(c, 16)));
}
inline __m256i srlv16(__m256i a, __m256i c) {
    const __m256i lo = _mm256_set1_epi32(0xFFFF);
    const __m256i l = _mm256_srlv_epi32(_mm256_and_si256(a, lo), _mm256_and_si256(c, lo));
    return _mm256_or_si256(l, _mm256_andnot_si256(lo, _mm256_srlv_epi32(a, _mm256_srli_epi32(c, 16))));
}
inline __m256i srav16(__m256i a, __m256i c) {
    const __m256i lo = _mm256_set1_epi32(0xFFFF);
    const __m256i l = _mm256_and_si256(_mm256_srav_epi32(_mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16), _mm256_and_si256(c, lo)), lo);
    return _mm256_or_si256(l, _mm256_andnot_si256(lo, _mm256_srav_epi32(a, _mm256_srli_epi32(c, 16))));
}
}  // namespace zot_emu
ZOT_EMU_HALVES(_mm512_sllv_epi16, zot_emu::sllv16)
ZOT_EMU_HALVES(_mm512_srlv_epi16, zot_emu::srlv16)
ZOT_EMU_HALVES(_mm512_srav_epi16, zot_emu::srav16)
#define ZOT_EMU_MASKPERM(V, T, SUF, M)                                                                                 \
    inline V _mm512_mask_permutexvar_##SUF(V s, M k, __m512i idx, V a) {                                               \
        return zot_emu::select<T, V>(k, _mm512_permutexvar_##SUF(idx, a), s);                                        \
    }                                                                                                                  \
    inline V _mm512_maskz_permutexvar_##SUF(M k, __m512i idx, V a) {                                                   \
        return zot_emu::zero_unselected<T, V>(k, _mm512_permutexvar_##SUF(idx, a));                                  \
    }
ZOT_EMU_MASKPERM(__m512i, zot_emu::u16, epi16, __mmask32)
ZOT_EMU_MASKPERM(__m512i, zot_emu::u32, epi32, __mmask16)
ZOT_EMU_MASKPERM(__m512i, zot_emu::u64, epi64, __mmask8)
ZOT_EMU_MASKPERM(__m512, float, ps, __mmask16)
ZOT_EMU_MASKPERM(__m512d, double, pd, __mmask8)
#undef ZOT_EMU_MASKPERM
inline __m512d _mm512_mask_broadcastsd_pd(__m512d s, __mmask8 k, __m128d a) {
    return zot_emu::select<double>(k, simde_mm512_broadcastsd_pd(a), s);
}
inline __m512i _mm512_mask_broadcast_i32x4(__m512i s, __mmask16 k, __m128i a) {
    return zot_emu::select<zot_emu::u32>(k, simde_mm512_broadcast_i32x4(a), s);
}
inline __m512i _mm512_maskz_broadcast_i32x4(__mmask16 k, __m128i a) {
    return zot_emu::zero_unselected<zot_emu::u32>(k, simde_mm512_broadcast_i32x4(a));
}

// ---- integer compares ------------------------------------------------------------------------
#define ZOT_EMU_CMP1(P, V, T, SUF, M, NAME, PRED)                                                          \
    inline M P##_##NAME##_##SUF##_mask(V a, V b) { return M(zot_emu::cmp_int<T, V>(a, b, PRED)); }          \
    inline M P##_mask_##NAME##_##SUF##_mask(M k, V a, V b) { return M(k & zot_emu::cmp_int<T, V>(a, b, PRED)); }
#define ZOT_EMU_CMP(P, V, T, SUF, M)                                                                      \
    ZOT_EMU_CMP1(P, V, T, SUF, M, cmpeq, 0)                                                               \
    ZOT_EMU_CMP1(P, V, T, SUF, M, cmplt, 1)                                                               \
    ZOT_EMU_CMP1(P, V, T, SUF, M, cmple, 2)                                                               \
    ZOT_EMU_CMP1(P, V, T, SUF, M, cmpneq, 4)                                                              \
    ZOT_EMU_CMP1(P, V, T, SUF, M, cmpge, 5)                                                               \
    ZOT_EMU_CMP1(P, V, T, SUF, M, cmpgt, 6)                                                               \
    ZOT_EMU_INLINE M P##_cmp_##SUF##_mask(V a, V b, int p) { return M(zot_emu::cmp_int<T, V>(a, b, p)); }          \
    ZOT_EMU_INLINE M P##_mask_cmp_##SUF##_mask(M k, V a, V b, int p) { return M(k & zot_emu::cmp_int<T, V>(a, b, p)); }
#define ZOT_EMU_CMPS(P, V, M8, M16, M32, M64)                                  \
    ZOT_EMU_CMP(P, V, zot_emu::s8, epi8, M8)                                   \
    ZOT_EMU_CMP(P, V, zot_emu::u8, epu8, M8)                                   \
    ZOT_EMU_CMP(P, V, zot_emu::s16, epi16, M16)                                \
    ZOT_EMU_CMP(P, V, zot_emu::u16, epu16, M16)                                \
    ZOT_EMU_CMP(P, V, zot_emu::s32, epi32, M32)                                \
    ZOT_EMU_CMP(P, V, zot_emu::u32, epu32, M32)                                \
    ZOT_EMU_CMP(P, V, zot_emu::s64, epi64, M64)                                \
    ZOT_EMU_CMP(P, V, zot_emu::u64, epu64, M64)
ZOT_EMU_CMPS(_mm512, __m512i, __mmask64, __mmask32, __mmask16, __mmask8)
ZOT_EMU_CMPS(_mm256, __m256i, __mmask32, __mmask16, __mmask8, __mmask8)
ZOT_EMU_CMPS(_mm, __m128i, __mmask16, __mmask8, __mmask8, __mmask8)
#undef ZOT_EMU_CMPS
#undef ZOT_EMU_CMP
#undef ZOT_EMU_CMP1
// test: (a & b) != 0; testn: (a & b) == 0.
#define ZOT_EMU_TEST(T, SUF, M)                                                                                  \
    inline M _mm512_testn_##SUF##_mask(__m512i a, __m512i b) {                                                    \
        return M(zot_emu::cmp_int<T, __m512i>(simde_mm512_and_si512(a, b), __m512i{}, 0));                        \
    }                                                                                                             \
    inline M _mm512_test_##SUF##_mask(__m512i a, __m512i b) {                                                     \
        return M(zot_emu::cmp_int<T, __m512i>(simde_mm512_and_si512(a, b), __m512i{}, 4));                        \
    }                                                                                                             \
    inline M _mm512_mask_testn_##SUF##_mask(M k, __m512i a, __m512i b) { return M(k & _mm512_testn_##SUF##_mask(a, b)); } \
    inline M _mm512_mask_test_##SUF##_mask(M k, __m512i a, __m512i b) { return M(k & _mm512_test_##SUF##_mask(a, b)); }
ZOT_EMU_TEST(zot_emu::u8, epi8, __mmask64)
ZOT_EMU_TEST(zot_emu::u16, epi16, __mmask32)
ZOT_EMU_TEST(zot_emu::u32, epi32, __mmask16)
ZOT_EMU_TEST(zot_emu::u64, epi64, __mmask8)
#undef ZOT_EMU_TEST

// ---- masks from sign bits, vectors from masks ------------------------------------------------
#define ZOT_EMU_MOVM(P, V, T, SUF, M)                                                                  \
    ZOT_EMU_INLINE M P##_movepi##SUF##_mask(V a) { return M(zot_emu::sign_bits<T, V>(a)); } \
    ZOT_EMU_INLINE V P##_movm_epi##SUF(M k) { return zot_emu::lanes_of_mask<T, V>(k); }
#define ZOT_EMU_MOVMS(P, V, M8, M16, M32, M64) \
    ZOT_EMU_MOVM(P, V, zot_emu::s8, 8, M8)     \
    ZOT_EMU_MOVM(P, V, zot_emu::s16, 16, M16)  \
    ZOT_EMU_MOVM(P, V, zot_emu::s32, 32, M32)  \
    ZOT_EMU_MOVM(P, V, zot_emu::s64, 64, M64)
ZOT_EMU_MOVMS(_mm512, __m512i, __mmask64, __mmask32, __mmask16, __mmask8)
ZOT_EMU_MOVMS(_mm256, __m256i, __mmask32, __mmask16, __mmask8, __mmask8)
ZOT_EMU_MOVMS(_mm, __m128i, __mmask16, __mmask8, __mmask8, __mmask8)
#undef ZOT_EMU_MOVMS
#undef ZOT_EMU_MOVM

// ---- floating compares and classes -----------------------------------------------------------
ZOT_EMU_INLINE __mmask16 _mm512_cmp_ps_mask(__m512 a, __m512 b, int p) { return __mmask16(zot_emu::cmp_fp<float, __m512>(a, b, p)); }
ZOT_EMU_INLINE __mmask8 _mm512_cmp_pd_mask(__m512d a, __m512d b, int p) { return __mmask8(zot_emu::cmp_fp<double, __m512d>(a, b, p)); }
ZOT_EMU_INLINE __mmask16 _mm512_mask_cmp_ps_mask(__mmask16 k, __m512 a, __m512 b, int p) { return __mmask16(k & zot_emu::cmp_fp<float, __m512>(a, b, p)); }
ZOT_EMU_INLINE __mmask8 _mm512_mask_cmp_pd_mask(__mmask8 k, __m512d a, __m512d b, int p) { return __mmask8(k & zot_emu::cmp_fp<double, __m512d>(a, b, p)); }
inline __mmask16 _mm512_cmp_round_ps_mask(__m512 a, __m512 b, int p, int sae) {
    return zot_emu::unless_special(sae, [=](__m512 v, __m512 w) { return _mm512_cmp_ps_mask(v, w, p); }, a, b);
}
ZOT_EMU_INLINE __mmask8 _mm256_cmp_ps_mask(__m256 a, __m256 b, int p) { return __mmask8(zot_emu::cmp_fp<float, __m256>(a, b, p)); }
inline __mmask8 _mm_fpclass_ss_mask(__m128 a, int imm) { return __mmask8(zot_emu::fpclass1(_mm_cvtss_f32(a), imm)); }
inline __mmask8 _mm_fpclass_sd_mask(__m128d a, int imm) { return __mmask8(zot_emu::fpclass1(_mm_cvtsd_f64(a), imm)); }

// ---- conversions -----------------------------------------------------------------------------
#define ZOT_EMU_CVT(NAME, VD, D, VS, S, EXPR) \
    inline VD NAME(VS a) { return zot_emu::convert<D, VD, S, VS>(a, [](S x) { return D(EXPR); }); }
ZOT_EMU_CVT(_mm512_cvtepu64_pd, __m512d, double, __m512i, zot_emu::u64, x)
ZOT_EMU_CVT(_mm512_cvtepu64_ps, __m256, float, __m512i, zot_emu::u64, x)
ZOT_EMU_CVT(_mm512_cvtepi64_ps, __m256, float, __m512i, zot_emu::s64, x)
ZOT_EMU_CVT(_mm512_cvtpd_epi64, __m512i, zot_emu::s64, __m512d, double, zot_emu::cvt_f64_s64(x))
ZOT_EMU_CVT(_mm512_cvttpd_epi64, __m512i, zot_emu::s64, __m512d, double, zot_emu::cvtt_f64_s64(x))
ZOT_EMU_CVT(_mm512_cvttpd_epu32, __m256i, zot_emu::u32, __m512d, double, zot_emu::cvtt_f64_u32(x))
#undef ZOT_EMU_CVT
namespace zot_emu {
// Four signed 64-bit integers to doubles, rounded once in the current mode as the instruction
// does: x = h * 2^32 + l with h the signed high and l the unsigned low 32 bits; h * 2^32 and l
// are exact doubles, so their sum is x rounded once. l is formed from its signed reading plus
// 2^32 where that is negative (exact), never by subtracting a bias, so a zero x gives +0 in every
// rounding mode.
ZOT_EMU_INLINE __m256d cvt_s64_pd(__m256i x) {
    const __m256i p = _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    const __m256d h = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(p, 1)), _mm256_set1_pd(4294967296.0));
    const __m256d ls = _mm256_cvtepi32_pd(_mm256_castsi256_si128(p));
    const __m256d l = _mm256_add_pd(ls, _mm256_and_pd(_mm256_cmp_pd(ls, _mm256_setzero_pd(), _CMP_LT_OQ),
                                                      _mm256_set1_pd(4294967296.0)));
    return _mm256_add_pd(h, l);
}
}  // namespace zot_emu
ZOT_EMU_INLINE __m512d _mm512_cvtepi64_pd(__m512i a) {
    return zot_emu::join<__m512d>(zot_emu::cvt_s64_pd(zot_emu::half<__m256i>(a, 0)), zot_emu::cvt_s64_pd(zot_emu::half<__m256i>(a, 1)));
}
namespace zot_emu {
// Widening by a 256-bit conversion of the source's low bytes and of those from byte Off on (the
// high 128-bit half of a 256-bit source, the high 64 bits of a 128-bit one by default).
template <class VD, class VS, int Off = int(sizeof(VS)) / 2, class F>
inline VD widen(VS a, F f) {
    __m256i x = _mm256_setzero_si256();
    std::memcpy(&x, &a, sizeof(VS));
    if constexpr (Off == 16) return join<VD>(f(_mm256_castsi256_si128(x)), f(_mm256_extracti128_si256(x, 1)));
    else return join<VD>(f(_mm256_castsi256_si128(x)), f(_mm_srli_si128(_mm256_castsi256_si128(x), Off)));
}
// The low 16 bits of each 32-bit element (the low 8 bits, in the low 64 bits of the result).
inline __m128i low_words(__m256i x) {
    const __m256i pick = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1,
                                          0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, pick), 0x08));
}
inline __m128i low_bytes(__m256i x) {
    const __m256i pick = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(x, pick), _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1)));
}
// The low bytes of the 16-bit elements.
inline __m128i low_bytes16(__m256i x) {
    const __m256i pick = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1,
                                          0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, pick), 0x08));
}
inline __m128i cat64(__m128i lo, __m128i hi) { return _mm_unpacklo_epi64(lo, hi); }
// Unsigned 32-bit integers to float: the high and low 16 bits convert exactly, their sum rounds once.
inline __m256 u32_to_ps(__m256i x) {
    const __m256 hi = _mm256_cvtepi32_ps(_mm256_srli_epi32(x, 16));
    const __m256 lo = _mm256_cvtepi32_ps(_mm256_and_si256(x, _mm256_set1_epi32(0xFFFF)));
    return _mm256_add_ps(_mm256_mul_ps(hi, _mm256_set1_ps(65536.0f)), lo);
}
// Unsigned truncation of float: values of 2^31 and above are converted less 2^31; out of range
// and NaN give all ones.
inline __m256i ps_to_u32_trunc(__m256 x) {
    const __m256 two31 = _mm256_set1_ps(2147483648.0f);
    const __m256i lo = _mm256_cvttps_epi32(x);
    const __m256i hi = _mm256_xor_si256(_mm256_cvttps_epi32(_mm256_sub_ps(x, two31)), _mm256_set1_epi32(std::numeric_limits<s32>::min()));
    const __m256 big = _mm256_cmp_ps(x, two31, _CMP_GE_OQ);
    const __m256 ok = _mm256_and_ps(_mm256_cmp_ps(x, _mm256_set1_ps(-1.0f), _CMP_GT_OQ), _mm256_cmp_ps(x, _mm256_set1_ps(4294967296.0f), _CMP_LT_OQ));
    return _mm256_or_si256(_mm256_blendv_epi8(lo, hi, as_si(big)), _mm256_xor_si256(as_si(ok), _mm256_set1_epi32(-1)));
}
}  // namespace zot_emu
#define ZOT_EMU_WIDEN(NAME, VD, VS, OP) \
    inline VD NAME(VS a) { return zot_emu::widen<VD>(a, [](__m128i h) { return OP(h); }); }
#define ZOT_EMU_WIDEN8(NAME, OP) \
    inline __m512i NAME(__m128i a) { return zot_emu::widen<__m512i, __m128i, 4>(a, [](__m128i h) { return OP(h); }); }
ZOT_EMU_WIDEN(_mm512_cvtepi8_epi32, __m512i, __m128i, _mm256_cvtepi8_epi32)
ZOT_EMU_WIDEN(_mm512_cvtepu8_epi32, __m512i, __m128i, _mm256_cvtepu8_epi32)
ZOT_EMU_WIDEN(_mm512_cvtepu8_epi16, __m512i, __m256i, _mm256_cvtepu8_epi16)
ZOT_EMU_WIDEN(_mm512_cvtepi16_epi32, __m512i, __m256i, _mm256_cvtepi16_epi32)
ZOT_EMU_WIDEN(_mm512_cvtepu16_epi32, __m512i, __m256i, _mm256_cvtepu16_epi32)
ZOT_EMU_WIDEN(_mm512_cvtepi32_epi64, __m512i, __m256i, _mm256_cvtepi32_epi64)
ZOT_EMU_WIDEN(_mm512_cvtepu32_epi64, __m512i, __m256i, _mm256_cvtepu32_epi64)
ZOT_EMU_WIDEN(_mm512_cvtepi32_pd, __m512d, __m256i, _mm256_cvtepi32_pd)
// To 64 bits from the low 8 bytes or words of a 128-bit vector.
ZOT_EMU_WIDEN8(_mm512_cvtepi8_epi64, _mm256_cvtepi8_epi64)
ZOT_EMU_WIDEN8(_mm512_cvtepu8_epi64, _mm256_cvtepu8_epi64)
ZOT_EMU_WIDEN(_mm512_cvtepi16_epi64, __m512i, __m128i, _mm256_cvtepi16_epi64)
ZOT_EMU_WIDEN(_mm512_cvtepu16_epi64, __m512i, __m128i, _mm256_cvtepu16_epi64)
#undef ZOT_EMU_WIDEN8
#undef ZOT_EMU_WIDEN
inline __m512d _mm512_cvtps_pd(__m256 a) {
    return zot_emu::join<__m512d>(_mm256_cvtps_pd(_mm256_castps256_ps128(a)), _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)));
}
// Unsigned 32-bit to double: exact, as the signed value of the flipped top bit plus 2^31.
inline __m512d _mm512_cvtepu32_pd(__m256i a) {
    return zot_emu::widen<__m512d>(a, [](__m128i h) {
        return _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(h, _mm_set1_epi32(std::numeric_limits<zot_emu::s32>::min()))),
                             _mm256_set1_pd(2147483648.0));
    });
}
inline __m512 _mm512_cvtepu32_ps(__m512i a) { return zot_emu::join<__m512>(zot_emu::u32_to_ps(zot_emu::half<__m256i>(a, 0)), zot_emu::u32_to_ps(zot_emu::half<__m256i>(a, 1))); }
inline __m512i _mm512_cvttps_epu32(__m512 a) {
    return zot_emu::join<__m512i>(zot_emu::ps_to_u32_trunc(zot_emu::half<__m256>(a, 0)), zot_emu::ps_to_u32_trunc(zot_emu::half<__m256>(a, 1)));
}
inline __m256i _mm512_cvtepi32_epi16(__m512i a) {
    return _mm256_set_m128i(zot_emu::low_words(zot_emu::half<__m256i>(a, 1)), zot_emu::low_words(zot_emu::half<__m256i>(a, 0)));
}
inline __m128i _mm256_cvtepi32_epi16(__m256i a) { return zot_emu::low_words(a); }
inline __m128i _mm512_cvtepi32_epi8(__m512i a) {
    return zot_emu::cat64(zot_emu::low_bytes(zot_emu::half<__m256i>(a, 0)), zot_emu::low_bytes(zot_emu::half<__m256i>(a, 1)));
}
inline __m128i _mm256_cvtepi32_epi8(__m256i a) { return zot_emu::low_bytes(a); }
inline __m256i _mm512_cvtusepi32_epi16(__m512i a) {
    const __m256i m = _mm256_set1_epi32(0xFFFF);
    return _mm256_set_m128i(zot_emu::low_words(_mm256_min_epu32(zot_emu::half<__m256i>(a, 1), m)),
                            zot_emu::low_words(_mm256_min_epu32(zot_emu::half<__m256i>(a, 0), m)));
}
// Signed saturation to 16 bits: vpackssdw packs the 128-bit lanes of the two halves in the order
// (half 0 lane 0, half 1 lane 0, half 0 lane 1, half 1 lane 1); a quadword permute puts them back
// in element order (the portable headers' form narrows one element at a time).
inline __m256i _mm512_cvtsepi32_epi16(__m512i a) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(zot_emu::half<__m256i>(a, 0), zot_emu::half<__m256i>(a, 1)), 0xD8);
}
inline __m128i _mm512_cvtusepi32_epi8(__m512i a) {
    const __m256i m = _mm256_set1_epi32(0xFF);
    return zot_emu::cat64(zot_emu::low_bytes(_mm256_min_epu32(zot_emu::half<__m256i>(a, 0), m)),
                          zot_emu::low_bytes(_mm256_min_epu32(zot_emu::half<__m256i>(a, 1), m)));
}
inline __m256i _mm512_cvtusepi16_epi8(__m512i a) {
    const __m256i m = _mm256_set1_epi16(0xFF);
    return _mm256_set_m128i(zot_emu::low_bytes16(_mm256_min_epu16(zot_emu::half<__m256i>(a, 1), m)),
                            zot_emu::low_bytes16(_mm256_min_epu16(zot_emu::half<__m256i>(a, 0), m)));
}
// The other saturating narrowings (the portable headers' forms narrow one element at a time).
// Saturating in steps gives the same as at once: a value clamped to 32 bits and then to 16 or 8 is
// the value clamped to 16 or 8. 64-bit lanes are clamped by compares (AVX2 has no 64-bit packs)
// and their low doublewords gathered; then vpackssdw/vpacksswb (or the unsigned packs, on values
// already in range) narrow further.
namespace zot_emu {
// The low doublewords of the eight 64-bit lanes of two halves, in element order.
ZOT_EMU_INLINE __m256i low_dwords(__m256i a0, __m256i a1) {
    return _mm256_permute4x64_epi64(as_si(_mm256_shuffle_ps(as_ps(a0), as_ps(a1), 0x88)), 0xD8);
}
ZOT_EMU_INLINE __m256i clamp_s64(__m256i x, s64 lo, s64 hi) {
    const __m256i l = _mm256_set1_epi64x(lo), h = _mm256_set1_epi64x(hi);
    x = _mm256_blendv_epi8(x, h, _mm256_cmpgt_epi64(x, h));
    return _mm256_blendv_epi8(x, l, _mm256_cmpgt_epi64(l, x));
}
ZOT_EMU_INLINE __m256i sat64_s32(__m512i a) {
    constexpr s64 lo = std::numeric_limits<s32>::min(), hi = std::numeric_limits<s32>::max();
    return low_dwords(clamp_s64(half<__m256i>(a, 0), lo, hi), clamp_s64(half<__m256i>(a, 1), lo, hi));
}
// Unsigned lanes at most m (m < 2^32), as eight 32-bit lanes.
ZOT_EMU_INLINE __m256i sat64_u(__m512i a, s64 m) {
    const __m256i c = _mm256_set1_epi64x(m);
    return low_dwords(minmax64<false, true>(half<__m256i>(a, 0), c), minmax64<false, true>(half<__m256i>(a, 1), c));
}
}  // namespace zot_emu
ZOT_EMU_INLINE __m256i _mm512_cvtsepi64_epi32(__m512i a) { return zot_emu::sat64_s32(a); }
ZOT_EMU_INLINE __m128i _mm512_cvtsepi64_epi16(__m512i a) {
    const __m256i d = zot_emu::sat64_s32(a);
    return _mm_packs_epi32(_mm256_castsi256_si128(d), _mm256_extracti128_si256(d, 1));
}
// Eight results in the low half of the 128-bit vector, the rest zero (so for the unsigned form).
ZOT_EMU_INLINE __m128i _mm512_cvtsepi64_epi8(__m512i a) { return _mm_packs_epi16(_mm512_cvtsepi64_epi16(a), _mm_setzero_si128()); }
ZOT_EMU_INLINE __m256i _mm512_cvtusepi64_epi32(__m512i a) { return zot_emu::sat64_u(a, 0xFFFFFFFFll); }
ZOT_EMU_INLINE __m128i _mm512_cvtusepi64_epi16(__m512i a) {
    const __m256i d = zot_emu::sat64_u(a, 0xFFFF);
    return _mm_packus_epi32(_mm256_castsi256_si128(d), _mm256_extracti128_si256(d, 1));
}
ZOT_EMU_INLINE __m128i _mm512_cvtusepi64_epi8(__m512i a) {
    const __m256i d = zot_emu::sat64_u(a, 0xFF);
    return _mm_packus_epi16(_mm_packus_epi32(_mm256_castsi256_si128(d), _mm256_extracti128_si256(d, 1)), _mm_setzero_si128());
}
ZOT_EMU_INLINE __m128i _mm512_cvtsepi32_epi8(__m512i a) {
    const __m256i w = _mm512_cvtsepi32_epi16(a);
    return _mm_packs_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
}
ZOT_EMU_INLINE __m256i _mm512_cvtsepi16_epi8(__m512i a) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi16(zot_emu::half<__m256i>(a, 0), zot_emu::half<__m256i>(a, 1)), 0xD8);
}
// Conversions that follow MXCSR: carried out by the 256-bit instructions on each half.
inline __m512 _mm512_cvtepi32_ps(__m512i a) {
    return zot_emu::join<__m512>(_mm256_cvtepi32_ps(zot_emu::half<__m256i>(a, 0)), _mm256_cvtepi32_ps(zot_emu::half<__m256i>(a, 1)));
}
inline __m512i _mm512_cvtps_epi32(__m512 a) {
    return zot_emu::join<__m512i>(_mm256_cvtps_epi32(zot_emu::half<__m256>(a, 0)), _mm256_cvtps_epi32(zot_emu::half<__m256>(a, 1)));
}
inline __m512i _mm512_cvttps_epi32(__m512 a) {
    return zot_emu::join<__m512i>(_mm256_cvttps_epi32(zot_emu::half<__m256>(a, 0)), _mm256_cvttps_epi32(zot_emu::half<__m256>(a, 1)));
}
inline __m256i _mm512_cvtpd_epi32(__m512d a) {
    return _mm256_set_m128i(_mm256_cvtpd_epi32(zot_emu::half<__m256d>(a, 1)), _mm256_cvtpd_epi32(zot_emu::half<__m256d>(a, 0)));
}
inline __m256i _mm512_cvttpd_epi32(__m512d a) {
    return _mm256_set_m128i(_mm256_cvttpd_epi32(zot_emu::half<__m256d>(a, 1)), _mm256_cvttpd_epi32(zot_emu::half<__m256d>(a, 0)));
}
inline __m256 _mm512_cvtpd_ps(__m512d a) {
    return _mm256_set_m128(_mm256_cvtpd_ps(zot_emu::half<__m256d>(a, 1)), _mm256_cvtpd_ps(zot_emu::half<__m256d>(a, 0)));
}
inline __m256 _mm512_maskz_cvtpd_ps(__mmask8 k, __m512d a) { return zot_emu::zero_unselected<float, __m256>(k, _mm512_cvtpd_ps(a)); }
inline __m512i _mm512_maskz_cvtps_epi32(__mmask16 k, __m512 a) { return zot_emu::zero_unselected<zot_emu::u32, __m512i>(k, _mm512_cvtps_epi32(a)); }
inline __m512i _mm512_maskz_cvttps_epi32(__mmask16 k, __m512 a) { return zot_emu::zero_unselected<zot_emu::u32, __m512i>(k, _mm512_cvttps_epi32(a)); }
inline __m256i _mm512_maskz_cvttpd_epi32(__mmask8 k, __m512d a) { return zot_emu::zero_unselected<zot_emu::u32, __m256i>(k, _mm512_cvttpd_epi32(a)); }
inline float _mm512_cvtss_f32(__m512 a) { return a[0]; }

// Masked narrowing stores.
#define ZOT_EMU_NSTORE(NAME, M, VS, S, D, F) \
    ZOT_EMU_INLINE void NAME(void* p, M k, VS a) { zot_emu::mask_narrow_store<D, S, F, VS>(p, k, a); }
ZOT_EMU_NSTORE(_mm512_mask_cvtepi16_storeu_epi8, __mmask32, __m512i, zot_emu::s16, zot_emu::s8, false)
ZOT_EMU_NSTORE(_mm512_mask_cvtepi32_storeu_epi16, __mmask16, __m512i, zot_emu::s32, zot_emu::s16, false)
ZOT_EMU_NSTORE(_mm512_mask_cvtepi32_storeu_epi8, __mmask16, __m512i, zot_emu::s32, zot_emu::s8, false)
ZOT_EMU_NSTORE(_mm512_mask_cvtepi64_storeu_epi32, __mmask8, __m512i, zot_emu::s64, zot_emu::s32, false)
ZOT_EMU_NSTORE(_mm512_mask_cvtepi64_storeu_epi16, __mmask8, __m512i, zot_emu::s64, zot_emu::s16, false)
ZOT_EMU_NSTORE(_mm512_mask_cvtepi64_storeu_epi8, __mmask8, __m512i, zot_emu::s64, zot_emu::s8, false)
ZOT_EMU_NSTORE(_mm512_mask_cvtsepi32_storeu_epi16, __mmask16, __m512i, zot_emu::s32, zot_emu::s16, true)
ZOT_EMU_NSTORE(_mm512_mask_cvtsepi32_storeu_epi8, __mmask16, __m512i, zot_emu::s32, zot_emu::s8, true)
ZOT_EMU_NSTORE(_mm512_mask_cvtusepi32_storeu_epi16, __mmask16, __m512i, zot_emu::u32, zot_emu::u16, true)
ZOT_EMU_NSTORE(_mm512_mask_cvtusepi32_storeu_epi8, __mmask16, __m512i, zot_emu::u32, zot_emu::u8, true)
ZOT_EMU_NSTORE(_mm256_mask_cvtsepi32_storeu_epi16, __mmask8, __m256i, zot_emu::s32, zot_emu::s16, true)
ZOT_EMU_NSTORE(_mm256_mask_cvtusepi32_storeu_epi16, __mmask8, __m256i, zot_emu::u32, zot_emu::u16, true)
ZOT_EMU_NSTORE(_mm256_mask_cvtusepi32_storeu_epi8, __mmask8, __m256i, zot_emu::u32, zot_emu::u8, true)
#undef ZOT_EMU_NSTORE

// ---- operations under a named rounding -------------------------------------------------------
// ROUNDS: the operation's result depends on the rounding (else only its flags are suppressed).
#define ZOT_EMU_ROUND2(NAME, V, H, K) \
    ZOT_EMU_INLINE V NAME(V a, V b, int r) { return zot_emu::rounded<zot_emu::Fop::K, V, H>(r, a, b, b); }
ZOT_EMU_ROUND2(_mm512_add_round_ps, __m512, __m256, add)
ZOT_EMU_ROUND2(_mm512_add_round_pd, __m512d, __m256d, add)
ZOT_EMU_ROUND2(_mm512_mul_round_ps, __m512, __m256, mul)
ZOT_EMU_ROUND2(_mm512_mul_round_pd, __m512d, __m256d, mul)
#undef ZOT_EMU_ROUND2
#define ZOT_EMU_MINMAX(NAME, OP)                                                                      \
    inline __m512 NAME(__m512 a, __m512 b, int r) {                                                 \
        return zot_emu::unless_special(r, [](__m512 x, __m512 y) {                                  \
            return zot_emu::join<__m512>(OP(zot_emu::half<__m256>(x, 0), zot_emu::half<__m256>(y, 0)), \
                                         OP(zot_emu::half<__m256>(x, 1), zot_emu::half<__m256>(y, 1))); \
        }, a, b);                                                                                   \
    }
ZOT_EMU_MINMAX(_mm512_max_round_ps, _mm256_max_ps)
ZOT_EMU_MINMAX(_mm512_min_round_ps, _mm256_min_ps)
#undef ZOT_EMU_MINMAX
#define ZOT_EMU_ROUND3(NAME, V, H, K) \
    ZOT_EMU_INLINE V NAME(V a, V b, V cc, int r) { return zot_emu::rounded<zot_emu::Fop::K, V, H>(r, a, b, cc); }
ZOT_EMU_ROUND3(_mm512_fmadd_round_ps, __m512, __m256, fmadd)
ZOT_EMU_ROUND3(_mm512_fmadd_round_pd, __m512d, __m256d, fmadd)
ZOT_EMU_ROUND3(_mm512_fmsub_round_ps, __m512, __m256, fmsub)
ZOT_EMU_ROUND3(_mm512_fmsub_round_pd, __m512d, __m256d, fmsub)
ZOT_EMU_ROUND3(_mm512_fnmadd_round_ps, __m512, __m256, fnmadd)
#undef ZOT_EMU_ROUND3
// Conversions to int32: quiet forms raise no flag and leave MXCSR alone (cvt_halves).
inline __m512i _mm512_cvt_roundps_epi32(__m512 a, int r) {
    const auto h = zot_emu::cvt_halves<__m256>(a, r, [](__m256 v) { return _mm256_cvtps_epi32(v); });
    return zot_emu::join<__m512i>(h.lo, h.hi);
}
inline __m256i _mm512_cvt_roundpd_epi32(__m512d a, int r) {
    const auto h = zot_emu::cvt_halves<__m256d>(a, r, [](__m256d v) { return _mm256_cvtpd_epi32(v); });
    return _mm256_set_m128i(h.hi, h.lo);
}
// Truncation whatever the rounding: a quiet call is the conversion toward zero.
inline __m512i _mm512_cvtt_roundps_epi32(__m512 a, int r) {
    const auto h = zot_emu::cvt_halves<__m256>(a, zot_emu::quiet_form(r) ? _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC : r,
                                               [](__m256 v) { return _mm256_cvttps_epi32(v); });
    return zot_emu::join<__m512i>(h.lo, h.hi);
}
// Lanes whose magnitude is zero or in [2^-100, 2^100) convert raising at most the precision flag
// (no overflow, no tiny result); the float rounded to nearest then moves by one unit toward the
// named rounding where the exact error x - r (in double: x and r are within a factor of two)
// puts x on the other side.
inline __m256 _mm512_cvt_roundpd_ps(__m512d a, int r) {
    bool fresh = false;
    unsigned csr = 0;
    if (zot_emu::quiet_form(r)) {
        csr = zot_emu::csr_known(fresh);
        const unsigned mode = (csr >> 13) & 3u, want = (r & 4) ? mode : unsigned(r & 3);
        const __m256d a0 = zot_emu::half<__m256d>(a, 0), a1 = zot_emu::half<__m256d>(a, 1);
        const auto off = [](__m256d x) {
            const __m256i m = _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
            const __m256i low = _mm256_andnot_si256(_mm256_cmpeq_epi64(m, _mm256_setzero_si256()),
                                                    _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x39B0000000000000ll), m));
            return _mm256_or_si256(low, _mm256_cmpgt_epi64(m, _mm256_set1_epi64x(0x462FFFFFFFFFFFFFll)));
        };
        const __m256i o = _mm256_or_si256(off(a0), off(a1));
        if ((want == mode || mode == 0) && _mm256_testz_si256(o, o)) {
            const auto done = [csr](__m256 v) {  // precision, when it came up, cleared again
                if (!(csr & 0x20u) && zot_emu::csr_read() != csr) zot_emu::csr_write(csr);
                return v;
            };
            const __m128 lo = zot_emu::fenced(_mm256_cvtpd_ps(zot_emu::fenced(a0)));
            const __m128 hi = zot_emu::fenced(_mm256_cvtpd_ps(zot_emu::fenced(a1)));
            __m256 y = _mm256_set_m128(hi, lo);
            if (want == mode) return done(y);
            // the error's sign and whether it is zero, as a float lane of that sign (1 or 0)
            const auto err = [](__m256d x, __m128 f) {
                const __m256i e = _mm256_castpd_si256(_mm256_sub_pd(x, _mm256_cvtps_pd(f)));
                const __m256i nz = _mm256_xor_si256(zot_emu::zero_lanes(_mm256_castsi256_pd(e)), _mm256_set1_epi32(-1));
                const __m256i v = _mm256_or_si256(_mm256_and_si256(e, _mm256_set1_epi64x(zot_emu::s64(0x8000000000000000ull))),
                                                  _mm256_and_si256(nz, _mm256_set1_epi64x(zot_emu::s64(0x3F80000000000000ull))));
                return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7)));
            };
            const __m256 x = _mm256_castsi256_ps(_mm256_set_m128i(err(a1, hi), err(a0, lo)));
            const __m256i z = zot_emu::zero_lanes(y);
            if (_mm256_testz_si256(z, z)) return done(zot_emu::fenced(zot_emu::toward(int(want), y, x)));
        }
    }
    zot_emu::Csr c(r, true, fresh, csr);
    const __m128 lo = zot_emu::fenced(_mm256_cvtpd_ps(zot_emu::fenced(zot_emu::half<__m256d>(a, 0))));
    const __m128 hi = zot_emu::fenced(_mm256_cvtpd_ps(zot_emu::fenced(zot_emu::half<__m256d>(a, 1))));
    return _mm256_set_m128(hi, lo);
}
#define ZOT_EMU_SROUND2(NAME, V, OP) \
    ZOT_EMU_INLINE V NAME(V a, V b, int r) { return zot_emu::rounded1(r, [](V x, V y) { return OP(x, y); }, a, b); }
ZOT_EMU_SROUND2(_mm_add_round_sd, __m128d, _mm_add_sd)
ZOT_EMU_SROUND2(_mm_sub_round_sd, __m128d, _mm_sub_sd)
ZOT_EMU_SROUND2(_mm_mul_round_sd, __m128d, _mm_mul_sd)
// A division may raise divide-by-zero or invalid inside the box: always under the guard.
inline __m128 _mm_div_round_ss(__m128 a, __m128 b, int r) {
    return zot_emu::under(r, true, [](__m128 x, __m128 y) { return _mm_div_ss(x, y); }, a, b);
}
#undef ZOT_EMU_SROUND2
#define ZOT_EMU_SROUND3(NAME, V, OP)                                                                 \
    ZOT_EMU_INLINE V NAME(V a, V b, V cc, int r) {                                                        \
        return zot_emu::rounded1(r, [](V x, V y, V z) { return OP(x, y, z); }, a, b, cc);            \
    }
ZOT_EMU_SROUND3(_mm_fmadd_round_sd, __m128d, _mm_fmadd_sd)
ZOT_EMU_SROUND3(_mm_fmadd_round_ss, __m128, _mm_fmadd_ss)
ZOT_EMU_SROUND3(_mm_fmsub_round_ss, __m128, _mm_fmsub_ss)
ZOT_EMU_SROUND3(_mm_fnmadd_round_ss, __m128, _mm_fnmadd_ss)
#undef ZOT_EMU_SROUND3
inline __m128 _mm_cvt_roundsd_ss(__m128 a, __m128d b, int r) {
    zot_emu::Csr c(r);
    return zot_emu::fenced(_mm_cvtsd_ss(zot_emu::fenced(a), zot_emu::fenced(b)));
}

// ---- exponent, mantissa, rounding to a scale, reduction, range ------------------------------
// Each 256-bit half is carried out by AVX2 instructions where every lane is one the vector form
// gives exactly (finite, not denormal; for the exponent and mantissa also not zero); otherwise the
// lanes go one by one through the definitions above.
namespace zot_emu {
// The rounding instruction under a control (imm[3:0]) known as a value: folded to one instruction
// when the control is a constant.
template <class H>
inline H round_by(H x, int rc) {
    switch (rc & 15) {
#define ZOT_EMU_RC(N) \
    case N: if constexpr (std::is_same_v<H, __m256>) return _mm256_round_ps(x, N); else return _mm256_round_pd(x, N);
        ZOT_EMU_RC(0) ZOT_EMU_RC(1) ZOT_EMU_RC(2) ZOT_EMU_RC(3) ZOT_EMU_RC(4) ZOT_EMU_RC(5) ZOT_EMU_RC(6) ZOT_EMU_RC(7)
        ZOT_EMU_RC(8) ZOT_EMU_RC(9) ZOT_EMU_RC(10) ZOT_EMU_RC(11) ZOT_EMU_RC(12) ZOT_EMU_RC(13) ZOT_EMU_RC(14)
        default: if constexpr (std::is_same_v<H, __m256>) return _mm256_round_ps(x, 15); else return _mm256_round_pd(x, 15);
#undef ZOT_EMU_RC
    }
}
// Lane bits of one half as integers of the element's width.
template <class T> struct Fp8;
template <> struct Fp8<float> {
    using H = __m256;
    static __m256i b(H x) { return _mm256_castps_si256(x); }
    static H f(__m256i v) { return _mm256_castsi256_ps(v); }
    static __m256i k(u64 v) { return _mm256_set1_epi32(int(u32(v))); }
    static __m256i eq(__m256i x, __m256i y) { return _mm256_cmpeq_epi32(x, y); }
    static __m256i gt(__m256i x, __m256i y) { return _mm256_cmpgt_epi32(x, y); }
    static __m256i shr(__m256i x) { return _mm256_srli_epi32(x, 23); }
    static __m256i shl(__m256i x) { return _mm256_slli_epi32(x, 23); }
    static __m256i add(__m256i x, __m256i y) { return _mm256_add_epi32(x, y); }
    static H to_fp(__m256i e) { return _mm256_cvtepi32_ps(e); }
    static H set(double v) { return _mm256_set1_ps(float(v)); }
    static H mul(H x, H y) { return _mm256_mul_ps(x, y); }
    static H sub(H x, H y) { return _mm256_sub_ps(x, y); }
    static H lt(H x, H y) { return _mm256_cmp_ps(x, y, _CMP_LT_OQ); }
    static H blend(H x, H y, H m) { return _mm256_blendv_ps(x, y, m); }
    static H andf(H x, H y) { return _mm256_and_ps(x, y); }
    static H minf(H x, H y) { return _mm256_min_ps(x, y); }
    static H maxf(H x, H y) { return _mm256_max_ps(x, y); }
};
template <> struct Fp8<double> {
    using H = __m256d;
    static __m256i b(H x) { return _mm256_castpd_si256(x); }
    static H f(__m256i v) { return _mm256_castsi256_pd(v); }
    static __m256i k(u64 v) { return _mm256_set1_epi64x(s64(v)); }
    static __m256i eq(__m256i x, __m256i y) { return _mm256_cmpeq_epi64(x, y); }
    static __m256i gt(__m256i x, __m256i y) { return _mm256_cmpgt_epi64(x, y); }
    static __m256i shr(__m256i x) { return _mm256_srli_epi64(x, 52); }
    static __m256i shl(__m256i x) { return _mm256_slli_epi64(x, 52); }
    static __m256i add(__m256i x, __m256i y) { return _mm256_add_epi64(x, y); }
    // Small integers in 64-bit lanes: their low words converted.
    static H to_fp(__m256i e) {
        const __m256i w = _mm256_permutevar8x32_epi32(e, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
        return _mm256_cvtepi32_pd(_mm256_castsi256_si128(w));
    }
    static H set(double v) { return _mm256_set1_pd(v); }
    static H mul(H x, H y) { return _mm256_mul_pd(x, y); }
    static H sub(H x, H y) { return _mm256_sub_pd(x, y); }
    static H lt(H x, H y) { return _mm256_cmp_pd(x, y, _CMP_LT_OQ); }
    static H blend(H x, H y, H m) { return _mm256_blendv_pd(x, y, m); }
    static H andf(H x, H y) { return _mm256_and_pd(x, y); }
    static H minf(H x, H y) { return _mm256_min_pd(x, y); }
    static H maxf(H x, H y) { return _mm256_max_pd(x, y); }
};
// The classes of fpclass1 for every lane at once, from the bits of each 32-byte chunk (a denormal
// lane counts as zero under MXCSR.DAZ, which is read only when there is one).
template <class T, class V>
inline u64 fpclass(V a, int imm) {
    using F = Fp8<T>;
    using U = typename FP<T>::U;
    constexpr int per = 32 / int(sizeof(T));
    const __m256i expm = F::k(U(FP<T>::kExpMax) << FP<T>::kFrac), magm = F::k(~U(0) >> 1);
    const __m256i qbit = F::k(U(1) << (FP<T>::kFrac - 1)), none = _mm256_setzero_si256();
    u64 m = 0;
    for (int c = 0; c < chunks<V>(); ++c) {
        const __m256i x = chunk(a, c);
        const __m256i mag = _mm256_and_si256(x, magm);
        const __m256i neg = F::gt(none, x), nan = F::gt(mag, expm), inf = F::eq(mag, expm);
        __m256i zero = F::eq(mag, none);
        __m256i den = _mm256_andnot_si256(zero, F::eq(_mm256_and_si256(x, expm), none));
        if (!_mm256_testz_si256(den, den) && daz()) zero = _mm256_or_si256(zero, den), den = none;
        const __m256i quiet = F::eq(_mm256_and_si256(x, qbit), qbit);
        __m256i r = none;
        const auto add = [&](int bit, __m256i v) { if (imm & bit) r = _mm256_or_si256(r, v); };
        add(0x01, _mm256_and_si256(nan, quiet));
        add(0x02, _mm256_andnot_si256(neg, zero));
        add(0x04, _mm256_and_si256(neg, zero));
        add(0x08, _mm256_andnot_si256(neg, inf));
        add(0x10, _mm256_and_si256(neg, inf));
        add(0x20, den);
        add(0x40, _mm256_andnot_si256(_mm256_or_si256(zero, F::eq(_mm256_and_si256(x, expm), expm)), neg));
        add(0x80, _mm256_andnot_si256(quiet, nan));
        m |= chunk_bits<T>(r) << (per * c);
    }
    return m & all_lanes<T, V>();
}
// Whether every lane of a 512-bit argument is finite and not denormal (zero allowed), or, with
// Nonzero, also not zero.
template <class T, bool Nonzero = false, class V>
inline bool plain_lanes(const V& v) {
    using F = Fp8<T>;
    using U = typename FP<T>::U;
    const __m256i expm = F::k(U(FP<T>::kExpMax) << FP<T>::kFrac), mag = F::k(~U(0) >> 1);
    __m256i bad = _mm256_setzero_si256();
    for (int c = 0; c < 2; ++c) {
        const __m256i x = F::b(half<typename F::H>(v, c));
        const __m256i e = _mm256_and_si256(x, expm);
        const __m256i z = F::eq(e, _mm256_setzero_si256());
        const __m256i zero = F::eq(_mm256_and_si256(x, mag), _mm256_setzero_si256());
        bad = _mm256_or_si256(bad, F::eq(e, expm));
        bad = _mm256_or_si256(bad, Nonzero ? z : _mm256_andnot_si256(zero, z));
    }
    return _mm256_testz_si256(bad, bad);
}
// Rounding to a multiple of 2^-M of lanes that are finite or infinite and not denormal: lanes of
// magnitude 2^(p-M) or more (p = 23, 52) are multiples already and kept; the others are scaled,
// rounded and scaled back, each step exact but the rounding.
template <class T>
inline typename Fp8<T>::H roundscale8(typename Fp8<T>::H x, int imm) {
    using F = Fp8<T>;
    const int m = (imm >> 4) & 15;
    if (m == 0) return round_by(x, imm);  // a magnitude of 2^p or more is an integer already
    const double scale = double(u64(1) << m);
    const double big = (sizeof(T) == 4 ? 8388608.0 : 4503599627370496.0) / scale;
    const typename F::H ax = F::f(_mm256_and_si256(F::b(x), F::k(~typename FP<T>::U(0) >> 1)));
    const typename F::H small = F::lt(ax, F::set(big));
    const typename F::H y = F::mul(F::andf(x, small), F::set(scale));
    return F::blend(x, F::mul(round_by(y, imm), F::set(1.0 / scale)), small);
}
// The exponent of normal lanes, as a value.
template <class T>
inline typename Fp8<T>::H getexp8(typename Fp8<T>::H x) {
    using F = Fp8<T>;
    using U = typename FP<T>::U;
    const __m256i e = F::shr(_mm256_and_si256(F::b(x), F::k(U(FP<T>::kExpMax) << FP<T>::kFrac)));
    return F::to_fp(F::add(e, F::k(U(-FP<T>::kBias))));
}
// The mantissa of normal lanes in the interval and with the sign asked for.
template <class T>
inline typename Fp8<T>::H getmant8(typename Fp8<T>::H x, int interv, int sc) {
    using F = Fp8<T>;
    using U = typename FP<T>::U;
    const __m256i b = F::b(x);
    const __m256i sign = F::k(U(1) << (sizeof(U) * 8 - 1)), fracm = F::k((U(1) << FP<T>::kFrac) - 1);
    const __m256i bias = F::k(U(FP<T>::kBias));
    __m256i re;
    switch (interv & 3) {
        case 0: re = bias; break;
        case 1:  // [1/2, 2): an odd biased exponent keeps [1, 2), an even one gives [1/2, 1)
            re = F::add(bias, F::eq(_mm256_and_si256(b, F::k(U(1) << FP<T>::kFrac)), _mm256_setzero_si256()));
            break;
        case 2: re = F::add(bias, F::k(~U(0))); break;
        default:  // [3/4, 3/2): the fraction's top bit halves
            re = F::add(bias, F::eq(_mm256_and_si256(b, F::k(U(1) << (FP<T>::kFrac - 1))), F::k(U(1) << (FP<T>::kFrac - 1))));
            break;
    }
    __m256i r = _mm256_or_si256(F::shl(re), _mm256_and_si256(b, fracm));
    if (!(sc & 1)) r = _mm256_or_si256(r, _mm256_and_si256(b, sign));
    if (sc & 2) {
        const __m256i neg = F::gt(_mm256_setzero_si256(), b);
        r = _mm256_blendv_epi8(r, F::k(~U(0) << (FP<T>::kFrac - 1)), neg);
    }
    return F::f(r);
}
template <class T, class V, class F>
ZOT_EMU_INLINE V per_half(const V& a, F f) {
    using H = typename Fp8<T>::H;
    return join<V>(f(half<H>(a, 0)), f(half<H>(a, 1)));
}
}  // namespace zot_emu
// Classes (the vector form above).
inline __mmask16 _mm512_fpclass_ps_mask(__m512 a, int imm) { return __mmask16(zot_emu::fpclass<float, __m512>(a, imm)); }
inline __mmask8 _mm512_fpclass_pd_mask(__m512d a, int imm) { return __mmask8(zot_emu::fpclass<double, __m512d>(a, imm)); }
inline __mmask8 _mm256_fpclass_ps_mask(__m256 a, int imm) { return __mmask8(zot_emu::fpclass<float, __m256>(a, imm)); }
inline __m512 _mm512_getexp_ps(__m512 a) {
    if (zot_emu::plain_lanes<float, true>(a)) return zot_emu::per_half<float>(a, zot_emu::getexp8<float>);
    return zot_emu::cold([](__m512 v) { return zot_emu::map<float>(v, [](float x) { return zot_emu::getexp1(x); }); }, a);
}
inline __m512d _mm512_getexp_pd(__m512d a) {
    if (zot_emu::plain_lanes<double, true>(a)) return zot_emu::per_half<double>(a, zot_emu::getexp8<double>);
    return zot_emu::cold([](__m512d v) { return zot_emu::map<double>(v, [](double x) { return zot_emu::getexp1(x); }); }, a);
}
inline __m128 _mm_getexp_ss(__m128 a, __m128 b) { return _mm_move_ss(a, _mm_set_ss(zot_emu::getexp1(_mm_cvtss_f32(b)))); }
inline __m512 _mm512_getmant_ps(__m512 a, int interv, int sc) {
    if (zot_emu::plain_lanes<float, true>(a)) return zot_emu::per_half<float>(a, [=](__m256 x) { return zot_emu::getmant8<float>(x, interv, sc); });
    return zot_emu::cold([=](__m512 v) { return zot_emu::map<float>(v, [=](float x) { return zot_emu::getmant1(x, interv, sc); }); }, a);
}
inline __m512d _mm512_getmant_pd(__m512d a, int interv, int sc) {
    if (zot_emu::plain_lanes<double, true>(a)) return zot_emu::per_half<double>(a, [=](__m256d x) { return zot_emu::getmant8<double>(x, interv, sc); });
    return zot_emu::cold([=](__m512d v) { return zot_emu::map<double>(v, [=](double x) { return zot_emu::getmant1(x, interv, sc); }); }, a);
}
inline __m128 _mm_getmant_ss(__m128 a, __m128 b, int interv, int sc) {
    return _mm_move_ss(a, _mm_set_ss(zot_emu::getmant1(_mm_cvtss_f32(b), interv, sc)));
}
// Without a scale (M = 0) the rounding instruction is the operation itself, NaN and denormal lanes
// included.
inline __m512 _mm512_roundscale_ps(__m512 a, int imm) {
    if ((imm >> 4) == 0 || zot_emu::plain_lanes<float>(a)) return zot_emu::per_half<float>(a, [=](__m256 x) { return zot_emu::roundscale8<float>(x, imm); });
    return zot_emu::cold([=](__m512 v) { return zot_emu::map<float>(v, [=](float x) { return zot_emu::roundscale1(x, imm); }); }, a);
}
inline __m512d _mm512_roundscale_pd(__m512d a, int imm) {
    if ((imm >> 4) == 0 || zot_emu::plain_lanes<double>(a)) return zot_emu::per_half<double>(a, [=](__m256d x) { return zot_emu::roundscale8<double>(x, imm); });
    return zot_emu::cold([=](__m512d v) { return zot_emu::map<double>(v, [=](double x) { return zot_emu::roundscale1(x, imm); }); }, a);
}
inline __m128 _mm_roundscale_ss(__m128 a, __m128 b, int imm) { return _mm_move_ss(a, _mm_set_ss(zot_emu::roundscale1(_mm_cvtss_f32(b), imm))); }
// The last operand of these is "no exceptions" or MXCSR's behaviour.
inline __m512 _mm512_reduce_round_ps(__m512 a, int imm, int sae) {
    const int i = zot_emu::quiet_form(sae) ? imm | _MM_FROUND_NO_EXC : imm;
    // To nearest, x minus x rounded is exact (and +0 when x is an integer): the whole vector at once
    // where every lane is finite and not denormal.
    if ((i & 7) == 0 && zot_emu::plain_lanes<float>(a) && zot_emu::ordinary(a))
        return zot_emu::per_half<float>(a, [=](__m256 x) { return _mm256_sub_ps(x, zot_emu::roundscale8<float>(x, i)); });
    // Otherwise the subtraction rounds too, in the immediate's rounding.
    return zot_emu::cold([=](__m512 w) {
        return zot_emu::under(i, true, [=](__m512 v) { return zot_emu::map<float>(v, [=](float x) { return zot_emu::reduce1(x, i); }); }, w);
    }, a);
}
inline __m512 _mm512_range_round_ps(__m512 a, __m512 b, int imm, int sae) {
    if ((imm & 0xE) == 0xA && zot_emu::ordinary(a, b)) {  // the smaller or larger magnitude, sign cleared
        const __m256 mag = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
        const auto f = [=](__m256 x, __m256 y) {
            x = _mm256_and_ps(x, mag), y = _mm256_and_ps(y, mag);
            return (imm & 1) ? _mm256_max_ps(x, y) : _mm256_min_ps(x, y);
        };
        return zot_emu::join<__m512>(f(zot_emu::half<__m256>(a, 0), zot_emu::half<__m256>(b, 0)),
                                     f(zot_emu::half<__m256>(a, 1), zot_emu::half<__m256>(b, 1)));
    }
    return zot_emu::unless_special(sae, [=](__m512 v, __m512 w) {
        return zot_emu::map2<float>(v, w, [=](float x, float y) { return zot_emu::range1(x, y, imm); });
    }, a, b);
}
namespace zot_emu {
// The pieces of a table packed for one gather a lane: A (a multiple of 128 below 2^26) shifted up
// by 3 over B (below 2^10).
struct Rcp14Packed { std::uint32_t v[64]; };
constexpr Rcp14Packed pack14(const Rcp14Piece (&t)[64]) {
    Rcp14Packed p{};
    for (int i = 0; i < 64; ++i) p.v[i] = (std::uint32_t(t[i].a) << 3) | std::uint32_t(t[i].b);
    return p;
}
constexpr bool packs14(const Rcp14Piece (&t)[64]) {
    for (const Rcp14Piece& pc : t)
        if (pc.a % 128 != 0 || pc.a < 0 || pc.a >= (1 << 26) || pc.b < 0 || pc.b >= 1024) return false;
    return true;
}
static_assert(packs14(kRcp14Pieces) && packs14(kRsqrt14Pieces), "the pieces fit the packed form");
inline constexpr Rcp14Packed kRcp14Packed = pack14(kRcp14Pieces), kRsqrt14Packed = pack14(kRsqrt14Pieces);
// The 23-bit fraction of the estimate for the 16-bit indices j: the table's piece j >> 10 (one
// gather by lane) less its slope times the low 10 bits, as in rcp14_1 and rsqrt14_1.
inline __m256i frac14(const Rcp14Packed& t, __m256i j) {
    const __m256i pc = _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.v), _mm256_srli_epi32(j, 10), 4);
    const __m256i pa = _mm256_srli_epi32(_mm256_andnot_si256(_mm256_set1_epi32(1023), pc), 3);
    const __m256i pb = _mm256_and_si256(pc, _mm256_set1_epi32(1023));
    // B t is below 2^20: one multiply-add of the low 16-bit halves (the high halves are zero).
    const __m256i bt = _mm256_madd_epi16(pb, _mm256_and_si256(j, _mm256_set1_epi32(1023)));
    const __m256i r = _mm256_srli_epi32(_mm256_sub_epi32(pa, bt), 9);
    return _mm256_and_si256(_mm256_slli_epi32(r, 7), _mm256_set1_epi32(0x7FFFFF));
}
// Whether every lane's bits, masked and shifted down by 23, lie in 1 ... hi.
inline bool exp_within(__m512 a, int mask, int hi) {
    __m256i bad = _mm256_setzero_si256();
    for (int c = 0; c < 2; ++c) {
        const __m256i e = _mm256_srli_epi32(_mm256_and_si256(_mm256_castps_si256(half<__m256>(a, c)), _mm256_set1_epi32(mask)), 23);
        bad = _mm256_or_si256(bad, _mm256_or_si256(_mm256_cmpeq_epi32(e, _mm256_setzero_si256()), _mm256_cmpgt_epi32(e, _mm256_set1_epi32(hi))));
    }
    return _mm256_testz_si256(bad, bad);
}
// The estimate of eight normal lanes of magnitude below 2^126 (whose estimates are normal): the
// pieces gathered by the top 6 fraction bits, the rest as in rcp14_1.
inline __m256 rcp14_8(__m256 x) {
    const __m256i b = _mm256_castps_si256(x);
    const __m256i f = _mm256_and_si256(b, _mm256_set1_epi32(0x7FFFFF));
    const __m256i exact = _mm256_cmpeq_epi32(f, _mm256_setzero_si256());  // a power of two
    const __m256i exp = _mm256_srli_epi32(_mm256_and_si256(b, _mm256_set1_epi32(0x7F800000)), 23);
    const __m256i be = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(253), exp), exact);
    const __m256i frac = _mm256_andnot_si256(exact, frac14(kRcp14Packed, _mm256_srli_epi32(f, 7)));
    const __m256i sign = _mm256_and_si256(b, _mm256_set1_epi32(s32(0x80000000u)));
    return _mm256_castsi256_ps(_mm256_or_si256(sign, _mm256_or_si256(_mm256_slli_epi32(be, 23), frac)));
}
}  // namespace zot_emu
inline __m512 _mm512_rcp14_ps(__m512 a) {
    // The biased exponent in 1 ... 252.
    if (zot_emu::exp_within(a, 0x7F800000, 252)) return zot_emu::per_half<float>(a, zot_emu::rcp14_8);
    return zot_emu::cold([](__m512 v) { return zot_emu::map<float>(v, [](float x) { return zot_emu::rcp14_1(x); }); }, a);
}
inline __m512d _mm512_rcp14_pd(__m512d a) { return zot_emu::map<double>(a, [](double x) { return zot_emu::rcp14_1(x); }); }
namespace zot_emu {
// The square root estimate of eight positive normal lanes, as in rsqrt14_1: (1 + f) 2^e with
// e = 2k + odd.
inline __m256 rsqrt14_8(__m256 x) {
    const __m256i b = _mm256_castps_si256(x);
    const __m256i f = _mm256_and_si256(b, _mm256_set1_epi32(0x7FFFFF));
    const __m256i e = _mm256_sub_epi32(_mm256_srli_epi32(b, 23), _mm256_set1_epi32(127));
    const __m256i odd = _mm256_and_si256(e, _mm256_set1_epi32(1));
    const __m256i k = _mm256_srai_epi32(_mm256_sub_epi32(e, odd), 1);
    const __m256i j = _mm256_or_si256(_mm256_slli_epi32(odd, 15), _mm256_srli_epi32(f, 8));
    const __m256i est = _mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(126), k), 23), frac14(kRsqrt14Packed, j));
    // An even power of two has its exact root.
    const __m256i exact = _mm256_cmpeq_epi32(_mm256_or_si256(f, odd), _mm256_setzero_si256());
    const __m256i pow = _mm256_slli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(127), k), 23);
    return _mm256_castsi256_ps(_mm256_blendv_epi8(est, pow, exact));
}
}  // namespace zot_emu
inline __m512 _mm512_rsqrt14_ps(__m512 a) {
    // Positive with a biased exponent in 1 ... 254 (with the sign kept, a negative lane lies above).
    if (zot_emu::exp_within(a, -1, 254)) return zot_emu::per_half<float>(a, zot_emu::rsqrt14_8);
    return zot_emu::cold([](__m512 v) { return zot_emu::map<float>(v, [](float x) { return zot_emu::rsqrt14_1(x); }); }, a);
}
inline __m128 _mm_rcp14_ss(__m128 a, __m128 b) { return _mm_move_ss(a, _mm_set_ss(zot_emu::rcp14_1(_mm_cvtss_f32(b)))); }
inline __m128 _mm_rsqrt14_ss(__m128 a, __m128 b) { return _mm_move_ss(a, _mm_set_ss(zot_emu::rsqrt14_1(_mm_cvtss_f32(b)))); }

// ---- in-lane interleaves -----------------------------------------------------------------------
// The unpacks work within 128-bit lanes, so each 256-bit half is the AVX2 instruction on that half
// (the portable headers' own forms move the elements one by one).
ZOT_EMU_HALVES(_mm512_unpacklo_epi8, _mm256_unpacklo_epi8)
ZOT_EMU_HALVES(_mm512_unpackhi_epi8, _mm256_unpackhi_epi8)
ZOT_EMU_HALVES(_mm512_unpacklo_epi16, _mm256_unpacklo_epi16)
ZOT_EMU_HALVES(_mm512_unpackhi_epi16, _mm256_unpackhi_epi16)
ZOT_EMU_HALVES(_mm512_unpacklo_epi32, _mm256_unpacklo_epi32)
ZOT_EMU_HALVES(_mm512_unpackhi_epi32, _mm256_unpackhi_epi32)
ZOT_EMU_HALVES(_mm512_unpacklo_epi64, _mm256_unpacklo_epi64)
ZOT_EMU_HALVES(_mm512_unpackhi_epi64, _mm256_unpackhi_epi64)
inline __m512 _mm512_unpacklo_ps(__m512 a, __m512 b) {
    return zot_emu::per_chunk2(a, b, [](__m256i x, __m256i y) { return zot_emu::as_si(_mm256_unpacklo_ps(zot_emu::as_ps(x), zot_emu::as_ps(y))); });
}
inline __m512 _mm512_unpackhi_ps(__m512 a, __m512 b) {
    return zot_emu::per_chunk2(a, b, [](__m256i x, __m256i y) { return zot_emu::as_si(_mm256_unpackhi_ps(zot_emu::as_ps(x), zot_emu::as_ps(y))); });
}

// ---- arithmetic ------------------------------------------------------------------------------
// Pair sums of 16-bit products per 256-bit half (the portable headers' own form runs per element).
ZOT_EMU_HALVES(_mm512_madd_epi16, _mm256_madd_epi16)
// The even 32-bit lanes' full products, per half (the portable headers go through 64-bit lanes
// one by one).
ZOT_EMU_HALVES(_mm512_mul_epu32, _mm256_mul_epu32)
ZOT_EMU_HALVES(_mm512_mul_epi32, _mm256_mul_epi32)
ZOT_EMU_HALVES(_mm512_mulhi_epu16, _mm256_mulhi_epu16)
// Saturating byte sums and differences per half (the portable headers' own forms run per 128-bit
// quarter: four 16-byte results that a 32-byte move of the half then waits for).
ZOT_EMU_HALVES(_mm512_adds_epu8, _mm256_adds_epu8)
ZOT_EMU_HALVES(_mm512_subs_epu8, _mm256_subs_epu8)
ZOT_EMU_HALVES(_mm512_adds_epi8, _mm256_adds_epi8)
ZOT_EMU_HALVES(_mm512_subs_epi8, _mm256_subs_epi8)
inline __m512i _mm512_mask_subs_epi16(__m512i src, __mmask32 k, __m512i a, __m512i b) {
    return zot_emu::select<zot_emu::s16>(k, zot_emu::per_chunk2(a, b, [](__m256i x, __m256i y) { return _mm256_subs_epi16(x, y); }), src);
}
inline __m512d _mm512_maskz_sqrt_pd(__mmask8 k, __m512d a) {
    const __m512d r = zot_emu::join<__m512d>(_mm256_sqrt_pd(zot_emu::half<__m256d>(a, 0)), _mm256_sqrt_pd(zot_emu::half<__m256d>(a, 1)));
    return zot_emu::zero_unselected<double>(k, r);
}
#define ZOT_EMU_FMA(V, H, OP) \
    zot_emu::join<V>(OP(zot_emu::half<H>(a, 0), zot_emu::half<H>(b, 0), zot_emu::half<H>(c, 0)), \
                     OP(zot_emu::half<H>(a, 1), zot_emu::half<H>(b, 1), zot_emu::half<H>(c, 1)))
inline __m512 _mm512_mask3_fmadd_ps(__m512 a, __m512 b, __m512 c, __mmask16 k) {
    return zot_emu::select<float>(k, ZOT_EMU_FMA(__m512, __m256, _mm256_fmadd_ps), c);
}
inline __m512d _mm512_mask3_fmadd_pd(__m512d a, __m512d b, __m512d c, __mmask8 k) {
    return zot_emu::select<double>(k, ZOT_EMU_FMA(__m512d, __m256d, _mm256_fmadd_pd), c);
}
inline __m512d _mm512_maskz_fmsub_pd(__mmask8 k, __m512d a, __m512d b, __m512d c) {
    return zot_emu::zero_unselected<double>(k, ZOT_EMU_FMA(__m512d, __m256d, _mm256_fmsub_pd));
}
inline __m512 _mm512_fmaddsub_ps(__m512 a, __m512 b, __m512 c) { return ZOT_EMU_FMA(__m512, __m256, _mm256_fmaddsub_ps); }
#undef ZOT_EMU_FMA
inline __m512 _mm512_andnot_ps(__m512 a, __m512 b) {
    return __m512(~__m512i(a) & __m512i(b));
}
// Reductions: the halves are added pairwise, 256 then 128 bits, then the last two elements.
inline double _mm512_reduce_add_pd(__m512d a) {
    const __m256d s4 = _mm256_add_pd(zot_emu::half<__m256d>(a, 1), zot_emu::half<__m256d>(a, 0));
    const __m128d s2 = _mm_add_pd(_mm256_extractf128_pd(s4, 1), _mm256_castpd256_pd128(s4));
    return s2[0] + s2[1];
}
inline unsigned _mm512_reduce_max_epu32(__m512i a) {
    zot_emu::Lanes<zot_emu::u32, __m512i> x(a);
    unsigned m = 0;
    for (int i = 0; i < 16; ++i) m = x.e[i] > m ? x.e[i] : m;
    return m;
}
inline int _mm512_mask_reduce_max_epi32(__mmask16 k, __m512i a) {
    zot_emu::Lanes<zot_emu::s32, __m512i> x(a);
    int m = INT32_MIN;
    for (int i = 0; i < 16; ++i)
        if (zot_emu::bit(k, i) && x.e[i] > m) m = x.e[i];
    return m;
}
inline int _mm512_mask_reduce_min_epi32(__mmask16 k, __m512i a) {
    zot_emu::Lanes<zot_emu::s32, __m512i> x(a);
    int m = INT32_MAX;
    for (int i = 0; i < 16; ++i)
        if (zot_emu::bit(k, i) && x.e[i] < m) m = x.e[i];
    return m;
}

// ---- shifts ----------------------------------------------------------------------------------
// Counts beyond the element width fill with the sign, as the 256-bit instructions do.
namespace zot_emu {
inline __m256i sra64(__m256i x, __m128i n) {
    const __m256i sign = _mm256_cmpgt_epi64(_mm256_setzero_si256(), x);
    return _mm256_xor_si256(_mm256_srl_epi64(_mm256_xor_si256(x, sign), n), sign);
}
}  // namespace zot_emu
inline __m512i _mm512_sra_epi32(__m512i a, __m128i c) { return zot_emu::per_chunk(a, [=](__m256i x) { return _mm256_sra_epi32(x, c); }); }
inline __m512i _mm512_sra_epi64(__m512i a, __m128i c) { return zot_emu::per_chunk(a, [=](__m256i x) { return zot_emu::sra64(x, c); }); }
inline __m512i _mm512_srai_epi32(__m512i a, unsigned n) { return _mm512_sra_epi32(a, _mm_cvtsi32_si128(int(n & 0xFF))); }
inline __m512i _mm512_srai_epi64(__m512i a, unsigned n) { return _mm512_sra_epi64(a, _mm_cvtsi32_si128(int(n & 0xFF))); }
inline __m512i _mm512_srav_epi32(__m512i a, __m512i c) { return zot_emu::per_chunk2(a, c, [](__m256i x, __m256i y) { return _mm256_srav_epi32(x, y); }); }

// ---- shuffles, permutes, alignment -----------------------------------------------------------
namespace zot_emu {
// The 32-bit elements src[idx] of up to 32 elements held in 256-bit vectors (idx below 8 * n).
template <int n>
inline __m256i pick32(const __m256i (&src)[n], __m256i idx) {
    __m256i t[n];
    for (int k = 0; k < n; ++k) t[k] = _mm256_permutevar8x32_epi32(src[k], idx);
    const __m256 b3 = as_ps(_mm256_slli_epi32(idx, 28)), b4 = as_ps(_mm256_slli_epi32(idx, 27));
    if constexpr (n == 1) return t[0];
    const __m256i lo = as_si(_mm256_blendv_ps(as_ps(t[0]), as_ps(t[1]), b3));
    if constexpr (n == 2) return lo;
    const __m256i hi = as_si(_mm256_blendv_ps(as_ps(t[2]), as_ps(t[3]), b3));
    return as_si(_mm256_blendv_ps(as_ps(lo), as_ps(hi), b4));
}
// The four 2-bit fields of imm for each 32-bit element, plus 4 in the high 128-bit lane when
// `lanes` (the indices of an in-lane dword shuffle).
inline __m256i imm_fields(int imm, bool lanes) {
    const __m256i f = _mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(imm), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)), _mm256_set1_epi32(3));
    return lanes ? _mm256_add_epi32(f, _mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4)) : f;
}
// The 16-bit elements of each 128-bit lane: the low (hi = false) or high four shuffled by imm.
inline __m256i shuffle_words(__m256i x, int imm, bool hi) {
    alignas(32) s8 ix[32];
    for (int l = 0; l < 2; ++l)
        for (int w = 0; w < 8; ++w) {
            const int src = (w >> 2) == int(hi) ? (w & 4) | ((imm >> (2 * (w & 3))) & 3) : w;
            ix[16 * l + 2 * w] = s8(2 * src);
            ix[16 * l + 2 * w + 1] = s8(2 * src + 1);
        }
    return _mm256_shuffle_epi8(x, _mm256_load_si256(reinterpret_cast<const __m256i*>(ix)));
}
// The 128-bit blocks: result blocks 0 and 1 from a, 2 and 3 from b, each picked by two bits of imm.
template <class V>
inline V shuffle_blocks(V a, V b, int imm) {
    V r;
    for (int blk = 0; blk < 4; ++blk)
        std::memcpy(reinterpret_cast<char*>(&r) + 16 * blk, reinterpret_cast<const char*>(blk < 2 ? &a : &b) + 16 * ((imm >> (2 * blk)) & 3), 16);
    return r;
}
}  // namespace zot_emu
inline __m512i _mm512_shuffle_epi32(__m512i a, int imm) {
    const __m256i ix = zot_emu::imm_fields(imm, true);
    return zot_emu::per_chunk(a, [=](__m256i x) { return _mm256_permutevar8x32_epi32(x, ix); });
}
inline __m512 _mm512_permute_ps(__m512 a, int imm) {
    const __m256i ix = zot_emu::imm_fields(imm, false);
    return zot_emu::per_chunk(a, [=](__m256i x) { return zot_emu::as_si(_mm256_permutevar_ps(zot_emu::as_ps(x), ix)); });
}
inline __m512d _mm512_permute_pd(__m512d a, int imm) {
    // vpermilpd takes bit 1 of each 64-bit control; element i of the result takes bit i of imm.
    const __m256i lo = _mm256_slli_epi64(_mm256_and_si256(_mm256_srlv_epi64(_mm256_set1_epi64x(imm), _mm256_setr_epi64x(0, 1, 2, 3)), _mm256_set1_epi64x(1)), 1);
    const __m256i hi = _mm256_slli_epi64(_mm256_and_si256(_mm256_srlv_epi64(_mm256_set1_epi64x(imm), _mm256_setr_epi64x(4, 5, 6, 7)), _mm256_set1_epi64x(1)), 1);
    return zot_emu::join<__m512d>(_mm256_permutevar_pd(zot_emu::half<__m256d>(a, 0), lo), _mm256_permutevar_pd(zot_emu::half<__m256d>(a, 1), hi));
}
inline __m512d _mm512_permutex_pd(__m512d a, int imm) {
    // Element j of each 256-bit half from element imm[2j+1:2j]: its two dwords.
    const __m256i f = _mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(imm), _mm256_setr_epi32(0, 0, 2, 2, 4, 4, 6, 6)), _mm256_set1_epi32(3));
    const __m256i ix = _mm256_add_epi32(_mm256_add_epi32(f, f), _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1));
    return zot_emu::per_chunk(a, [=](__m256i x) { return _mm256_permutevar8x32_epi32(x, ix); });
}
inline __m512i _mm512_shufflelo_epi16(__m512i a, int imm) { return zot_emu::per_chunk(a, [=](__m256i x) { return zot_emu::shuffle_words(x, imm, false); }); }
inline __m512i _mm512_shufflehi_epi16(__m512i a, int imm) { return zot_emu::per_chunk(a, [=](__m256i x) { return zot_emu::shuffle_words(x, imm, true); }); }
inline __m512 _mm512_shuffle_ps(__m512 a, __m512 b, int imm) {
    const __m256i ix = zot_emu::imm_fields(imm, false);
    return zot_emu::per_chunk2(a, b, [=](__m256i x, __m256i y) {
        return zot_emu::as_si(_mm256_blend_ps(_mm256_permutevar_ps(zot_emu::as_ps(x), ix), _mm256_permutevar_ps(zot_emu::as_ps(y), ix), 0xCC));
    });
}
inline __m512 _mm512_movehdup_ps(__m512 a) { return zot_emu::per_chunk(a, [](__m256i x) { return zot_emu::as_si(_mm256_movehdup_ps(zot_emu::as_ps(x))); }); }
inline __m512 _mm512_moveldup_ps(__m512 a) { return zot_emu::per_chunk(a, [](__m256i x) { return zot_emu::as_si(_mm256_moveldup_ps(zot_emu::as_ps(x))); }); }
inline __m512 _mm512_shuffle_f32x4(__m512 a, __m512 b, int imm) { return zot_emu::shuffle_blocks(a, b, imm); }
inline __m512d _mm512_shuffle_f64x2(__m512d a, __m512d b, int imm) { return zot_emu::shuffle_blocks(a, b, imm); }
inline __m512i _mm512_shuffle_i64x2(__m512i a, __m512i b, int imm) { return zot_emu::shuffle_blocks(a, b, imm); }
inline __m512i _mm512_shuffle_i32x4(__m512i a, __m512i b, int imm) { return zot_emu::shuffle_blocks(a, b, imm); }
// valign: b is the low half of the concatenation, a the high half; the result starts at element
// imm (of 32 or 64 bits, imm taken modulo the element count).
inline __m512i _mm512_alignr_epi32(__m512i a, __m512i b, int imm) {
    const __m256i src[4] = {zot_emu::half<__m256i>(b, 0), zot_emu::half<__m256i>(b, 1), zot_emu::half<__m256i>(a, 0), zot_emu::half<__m256i>(a, 1)};
    const __m256i ix = _mm256_add_epi32(_mm256_set1_epi32(imm & 15), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return zot_emu::join<__m512i>(zot_emu::pick32(src, ix), zot_emu::pick32(src, _mm256_add_epi32(ix, _mm256_set1_epi32(8))));
}
inline __m512i _mm512_alignr_epi64(__m512i a, __m512i b, int imm) {
    const __m256i src[4] = {zot_emu::half<__m256i>(b, 0), zot_emu::half<__m256i>(b, 1), zot_emu::half<__m256i>(a, 0), zot_emu::half<__m256i>(a, 1)};
    const __m256i ix = _mm256_add_epi32(_mm256_set1_epi32(2 * (imm & 7)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return zot_emu::join<__m512i>(zot_emu::pick32(src, ix), zot_emu::pick32(src, _mm256_add_epi32(ix, _mm256_set1_epi32(8))));
}
inline __m256i _mm256_alignr_epi32(__m256i a, __m256i b, int imm) {
    const __m256i src[2] = {b, a};
    return zot_emu::pick32(src, _mm256_add_epi32(_mm256_set1_epi32(imm & 7), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}
inline __m128i _mm_alignr_epi32(__m128i a, __m128i b, int imm) {
    const __m256i src[1] = {_mm256_set_m128i(a, b)};
    return _mm256_castsi256_si128(zot_emu::pick32(src, _mm256_add_epi32(_mm256_set1_epi32(imm & 3), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
}
// palignr in each 128-bit lane: (a:b) >> 8*imm, zero beyond 32 bytes.
inline __m512i _mm512_alignr_epi8(__m512i a, __m512i b, int imm) {
    const int s = imm & 0xFF;
    if (s >= 32) return __m512i{};
    // Byte j = i + s of the lane's 32 bytes: b's byte j below 16, a's byte j - 16 below 32; an
    // index with its top bit set gives zero.
    const __m256i j = _mm256_add_epi8(_mm256_set1_epi8(zot_emu::s8(s)), _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                                                                     0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m256i top = _mm256_set1_epi8(zot_emu::s8(0x80));
    const __m256i ib = _mm256_or_si256(j, _mm256_and_si256(_mm256_cmpgt_epi8(j, _mm256_set1_epi8(15)), top));
    const __m256i ia = _mm256_or_si256(_mm256_sub_epi8(j, _mm256_set1_epi8(16)),
                                       _mm256_and_si256(_mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(16), j), _mm256_cmpgt_epi8(j, _mm256_set1_epi8(31))), top));
    return zot_emu::per_chunk2(a, b, [=](__m256i x, __m256i y) { return _mm256_or_si256(_mm256_shuffle_epi8(y, ib), _mm256_shuffle_epi8(x, ia)); });
}
inline __m256 _mm512_extractf32x8_ps(__m512 a, int imm) { return zot_emu::half<__m256>(a, imm & 1); }
inline __m128d _mm512_extractf64x2_pd(__m512d a, int imm) {
    __m128d r;
    std::memcpy(&r, reinterpret_cast<const char*>(&a) + 16 * (imm & 3), 16);
    return r;
}
inline __m512 _mm512_zextps256_ps512(__m256 a) { return zot_emu::join<__m512>(a, _mm256_setzero_ps()); }
// A 128-bit quarter into a register (the rest zero for the cast, whose other bits the instruction
// leaves undefined), by 256-bit blends of the half that takes it: the portable headers' forms write
// the quarter to memory and read the half back, a load that waits for the 16-byte store's end.
ZOT_EMU_INLINE __m512i _mm512_castsi128_si512(__m128i a) { return zot_emu::join<__m512i>(_mm256_zextsi128_si256(a), _mm256_setzero_si256()); }
ZOT_EMU_INLINE __m512i _mm512_inserti32x4(__m512i a, __m128i b, int imm) {
    __m256i h[2] = {zot_emu::chunk(a, 0), zot_emu::chunk(a, 1)};
    __m256i& x = h[(imm >> 1) & 1];
    x = (imm & 1) ? _mm256_blend_epi32(x, _mm256_broadcastsi128_si256(b), 0xF0) : _mm256_blend_epi32(x, _mm256_castsi128_si256(b), 0x0F);
    return zot_emu::join<__m512i>(h[0], h[1]);
}
inline __mmask16 _mm512_kunpackb(__mmask16 a, __mmask16 b) { return __mmask16(((a & 0xFF) << 8) | (b & 0xFF)); }

// ---- gathers and scatters --------------------------------------------------------------------
inline __m512i _mm512_mask_i32gather_epi32(__m512i src, __mmask16 k, __m512i idx, void const* base, int scale) {
    return zot_emu::gather<zot_emu::u32>(src, k, idx, base, scale);
}
inline __m512i _mm512_i32gather_epi32(__m512i idx, void const* base, int scale) {
    return zot_emu::gather<zot_emu::u32>(__m512i{}, 0xFFFF, idx, base, scale);
}
inline __m512 _mm512_mask_i32gather_ps(__m512 src, __mmask16 k, __m512i idx, void const* base, int scale) {
    return zot_emu::gather<float>(src, k, idx, base, scale);
}
inline __m512 _mm512_i32gather_ps(__m512i idx, void const* base, int scale) {
    return zot_emu::gather<float>(__m512{}, 0xFFFF, idx, base, scale);
}
inline __m512i _mm512_mask_i32gather_epi64(__m512i src, __mmask8 k, __m256i idx, void const* base, int scale) {
    return zot_emu::gather<zot_emu::u64>(src, k, idx, base, scale);
}
inline __m512d _mm512_mask_i32gather_pd(__m512d src, __mmask8 k, __m256i idx, void const* base, int scale) {
    return zot_emu::gather<double>(src, k, idx, base, scale);
}
inline __m512i _mm512_i64gather_epi64(__m512i idx, void const* base, int scale) {
    return zot_emu::gather<zot_emu::u64>(__m512i{}, 0xFF, idx, base, scale);
}
inline __m512d _mm512_i64gather_pd(__m512i idx, void const* base, int scale) {
    return zot_emu::gather<double>(__m512d{}, 0xFF, idx, base, scale);
}
inline void _mm512_mask_i32scatter_ps(void* base, __mmask16 k, __m512i idx, __m512 a, int scale) {
    zot_emu::Lanes<float, __m512> v(a);
    zot_emu::Lanes<zot_emu::s32, __m512i> ix(idx);
    for (int i = 0; i < 16; ++i)
        if (zot_emu::bit(k, i)) std::memcpy(static_cast<char*>(base) + zot_emu::s64(ix.e[i]) * scale, &v.e[i], 4);
}

// ---- scaling by a power of two: x * 2^floor(y), rounded once ----------------------------------
namespace zot_emu {
inline float scalef1(float x, float y) {
    if (daz()) {
        if (Parts<float>(x).zero()) x = __builtin_copysignf(0.0f, x);
        if (Parts<float>(y).zero()) y = __builtin_copysignf(0.0f, y);
    }
    // A quiet NaN scaled by an infinity gives +inf or +0, as the instruction's table has it (told
    // by the bits, so that no compare raises a flag).
    if ((bits(x) & 0x7FFFFFFFu) >= 0x7FC00000u && (bits(y) & 0x7FFFFFFFu) == 0x7F800000u) return (bits(y) >> 31) ? 0.0f : __builtin_inff();
    if (__builtin_isnan(x)) return quiet(x);
    if (__builtin_isnan(y)) return quiet(y);
    if (__builtin_isinf(y)) {
        if (y > 0) return x == 0 ? indefinite<float>() : __builtin_copysignf(__builtin_inff(), x);
        return __builtin_isinf(x) ? indefinite<float>() : __builtin_copysignf(0.0f, x);
    }
    if (__builtin_isinf(x) || x == 0) return x;
    double k = __builtin_floor(double(y));
    k = k < -400 ? -400 : k > 400 ? 400 : k;
    return float(__builtin_ldexp(double(x), int(k)));  // exact in double; one rounding to float
}
}  // namespace zot_emu
namespace zot_emu {
// scalef1 of lanes x without NaN or denormals and y finite and not denormal: floor(y) clamped to
// +-400 is exact, x * 2^k is exact in double, and the narrowing to float is the one rounding.
inline __m256 scalef8(__m256 x, __m256 y) {
    const __m256 f = _mm256_round_ps(y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256i k = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(f, _mm256_set1_ps(-400.0f)), _mm256_set1_ps(400.0f)));
    const auto part = [](__m128 v, __m128i e) {
        const __m256i p = _mm256_slli_epi64(_mm256_add_epi64(_mm256_cvtepi32_epi64(e), _mm256_set1_epi64x(1023)), 52);
        return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(v), _mm256_castsi256_pd(p)));
    };
    return _mm256_set_m128(part(_mm256_extractf128_ps(x, 1), _mm256_extracti128_si256(k, 1)),
                           part(_mm256_castps256_ps128(x), _mm256_castsi256_si128(k)));
}
}  // namespace zot_emu
inline __m512 _mm512_scalef_ps(__m512 a, __m512 b) {
    if (zot_emu::plain_lanes<float>(b) && zot_emu::ordinary(a))
        return zot_emu::join<__m512>(zot_emu::scalef8(zot_emu::half<__m256>(a, 0), zot_emu::half<__m256>(b, 0)),
                                     zot_emu::scalef8(zot_emu::half<__m256>(a, 1), zot_emu::half<__m256>(b, 1)));
    return zot_emu::cold([](__m512 v, __m512 w) { return zot_emu::map2<float>(v, w, [](float x, float y) { return zot_emu::scalef1(x, y); }); }, a, b);
}
inline __m128 _mm_scalef_ss(__m128 a, __m128 b) {
    return _mm_move_ss(a, _mm_set_ss(zot_emu::scalef1(_mm_cvtss_f32(a), _mm_cvtss_f32(b))));
}

// ---- streaming access ------------------------------------------------------------------------
// A 64-byte streaming store is two 32-byte non-temporal stores (its address is 64-byte aligned,
// as the instruction asks); the streaming load is a plain one.
namespace zot_emu {
template <class V>
ZOT_EMU_INLINE void stream64(void* p, const V& a) {
    __m256i* q = static_cast<__m256i*>(p);
    _mm256_stream_si256(q, half<__m256i>(a, 0));
    _mm256_stream_si256(q + 1, half<__m256i>(a, 1));
}
}  // namespace zot_emu
inline void _mm512_stream_ps(float* p, __m512 a) { zot_emu::stream64(p, a); }
inline void _mm512_stream_pd(double* p, __m512d a) { zot_emu::stream64(p, a); }
inline void _mm512_stream_si512(void* p, __m512i a) { zot_emu::stream64(p, a); }
inline __m512i _mm512_stream_load_si512(void const* p) {
    __m512i v;
    std::memcpy(&v, p, 64);
    return v;
}
#undef ZOT_EMU_HALVES
#endif
