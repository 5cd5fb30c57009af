// What the test images share: the row copies and fills that complete an image from its computed
// part, for C elements per pixel (AC4: the colour channels only, alpha neither read nor written).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/impl.h"
#include "image/copy/copy_rows.h"
#include "simd/lanes.h"
#include "vector/rows/copyset.h"
#include "simd/access.h"
#include "simd/rules.h"

namespace zot::synth {

// The colour elements of pixel j take the value of e, E bytes, from the two-element value two
// (e repeated).
template <int E>
inline void put_colour(u8* d, s64 j, u64 two, u64 e) {
    if constexpr (E == 1) {
        const u16 a = u16(two);
        std::memcpy(d + 4 * j, &a, 2);
        d[4 * j + 2] = u8(e);
    } else {
        const u32 a = u32(two);
        const u16 b = u16(e);
        std::memcpy(d + 8 * j, &a, 4);
        std::memcpy(d + 8 * j + 4, &b, 2);
    }
}

// Copies `height` rows of `width` pixels from src (rows ss bytes apart, 0: the same row each time)
// to dst (rows ds bytes apart).
template <class T, int C, bool AC4>
inline void copy_rows(const T* src, s64 ss, T* dst, s64 ds, s64 width, s64 height) {
    if (width < 1 || height < 1) return;
    if constexpr (AC4) copy::copy_image_ac4(src, ss, dst, ds, width, height);
    else copy::copy_image(src, ss, dst, ds, width * C * s64(sizeof(T)), height);
}

// Sets every receiving element of `width` pixels of one row to v: one register of the value,
// stored over the row under the row's mask (AC4: and the colour lanes').
template <class T, int C, bool AC4>
inline void fill_row(T* dst, s64 width, T v) {
    if constexpr (kEmulated && AC4 && sizeof(T) <= 2) {
        // The portable build: the colour elements of each pixel as a store of two and one of one.
        constexpr int E = int(sizeof(T));
        std::conditional_t<E == 1, u8, u16> e;
        std::memcpy(&e, &v, E);
        const u64 two = u64(e) * (E == 1 ? 0x0101u : 0x10001u);
        for (s64 j = 0; j < width; ++j) put_colour<E>(reinterpret_cast<u8*>(dst), j, two, e);
        return;
    }
    using E = copy::BitsOf<int(sizeof(T))>;
    constexpr int L = kLanes<E>;
    const Vec<E> pat = splat<E>(bits<E>(v));
    E* d = reinterpret_cast<E*>(dst);
    const s64 n = width * C;
    constexpr Mask<L> keep = AC4 ? ac4_keep<L>() : all_lanes<L>();
    s64 i = 0;
    for (; i + L <= n; i += L) store<E>(d + i, keep, pat);
    if (i < n) store<E>(d + i, Mask<L>(first_n<L>(n - i) & keep), pat);
}

// Lane i of vector k of a spread group of V values into C channels takes value (k V + i) / C.
template <int V, int C>
struct SpreadIndex {
    using I = std::conditional_t<V == 16, u32, u16>;
    struct Table {
        alignas(64) I v[C][V];
    };
    static constexpr Table make() {
        Table t{};
        for (int k = 0; k < C; ++k)
            for (int i = 0; i < V; ++i) t.v[k][i] = I((k * V + i) / C);
        return t;
    }
    static constexpr Table kTable = make();
    static constexpr const I (&kIdx)[C][V] = kTable.v;
};

// Stores value j of vals into every receiving element of pixel x0 + j, j < n. Groups of V values
// (16 of 32-bit elements, 32 of 16-bit ones, 64 bytes riding widened in two vectors of 16-bit
// lanes) become C vectors by lane permutes, stored under the row's mask (AC4: and the colour
// lanes'). vals may be the row itself (vals == row + x0): then the groups go from the last to the
// first and each is loaded before it is stored, so group j writes elements C j and beyond, never
// the values of a group below; any other vals lies apart from the row and the groups go in
// address order.
// The portable build's bytes into three or four channels: sixteen values a step, each output
// register one byte shuffle of them (lane b of register c takes value (16 c + b) / C); the last
// values of fewer than sixteen through a buffer, their C k bytes copied. Groups in the order
// spread's in-place rule asks (from the last to the first, each loaded before it is stored).
template <int C>
struct ByteSpread {
    alignas(16) u8 pick[C][16]{};
    constexpr ByteSpread() {
        for (int c = 0; c < C; ++c)
            for (int b = 0; b < 16; ++b) pick[c][b] = u8((16 * c + b) / C);
    }
};
template <int C>
inline constexpr ByteSpread<C> kByteSpread{};

// Sixteen byte values v as the 16 P bytes of sixteen pixels of P elements at p (P = 1: as they
// are): register c of the bytes one byte shuffle of the values.
template <int P>
inline void store_spread16(u8* p, __m128i v) {
    if constexpr (P == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    } else {
        for (int c = 0; c < P; ++c) {
            const __m128i pk = _mm_load_si128(reinterpret_cast<const __m128i*>(kByteSpread<P>.pick[c]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * c), _mm_shuffle_epi8(v, pk));
        }
    }
}

template <int C>
inline void spread_bytes(const u8* src, s64 n, u8* dst, bool backwards) {
    __m128i pk[C];
    for (int c = 0; c < C; ++c) pk[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(kByteSpread<C>.pick[c]));
    const s64 whole = n / 16 * 16;
    auto group = [&](s64 j) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        for (int c = 0; c < C; ++c)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + C * j + 16 * c), _mm_shuffle_epi8(v, pk[c]));
    };
    auto tail = [&] {
        const s64 k = n - whole;
        if (k == 0) return;
        alignas(16) u8 in[16] = {}, out[16 * C];
        std::memcpy(in, src + whole, size_t(k));
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(in));
        for (int c = 0; c < C; ++c)
            _mm_store_si128(reinterpret_cast<__m128i*>(out + 16 * c), _mm_shuffle_epi8(v, pk[c]));
        std::memcpy(dst + C * whole, out, size_t(C * k));
    };
    if (backwards) {
        tail();
        for (s64 j = whole - 16; j >= 0; j -= 16) group(j);
    } else {
        for (s64 j = 0; j < whole; j += 16) group(j);
        tail();
    }
}

// The portable build's values of E bytes (one or two) into the colour of four-element pixels
// (alpha kept): value j by put_colour at pixel j, eight bytes of values loaded at a time. vals lies
// apart from the row.
template <int E>
inline void spread_colour(const u8* src, s64 n, u8* dst) {
    constexpr int V = 8 / E;                                   // values in eight bytes
    constexpr u64 low = E == 1 ? 0xFF : 0xFFFF, rep = E == 1 ? 0x0101u : 0x10001u;
    s64 j = 0;
    for (; j + V <= n; j += V) {
        u64 x;
        std::memcpy(&x, src + E * j, 8);
        for (int k = 0; k < V; ++k, x >>= 8 * E) put_colour<E>(dst, j + k, (x & low) * rep, x & low);
    }
    for (; j < n; ++j) {
        u64 e = 0;
        std::memcpy(&e, src + E * j, E);
        put_colour<E>(dst, j, e * rep, e);
    }
}

template <class T, int C, bool AC4>
inline void spread(const T* vals, s64 n, T* row, s64 x0) {
    if (n < 1) return;
    if constexpr (kEmulated && sizeof(T) <= 2 && AC4)
        return spread_colour<int(sizeof(T))>(reinterpret_cast<const u8*>(vals), n, reinterpret_cast<u8*>(row + x0 * 4));
    if constexpr (kEmulated && sizeof(T) == 1 && !AC4 && (C == 3 || C == 4)) {
        const bool in_place = static_cast<const void*>(vals) == static_cast<const void*>(row + x0);
        return spread_bytes<C>(reinterpret_cast<const u8*>(vals), n, reinterpret_cast<u8*>(row + x0 * C), in_place);
    }
    constexpr int e = int(sizeof(T));
    constexpr int V = e == 4 ? 16 : e == 2 ? 32 : 64;
    using M = std::conditional_t<V == 16, __mmask16, std::conditional_t<V == 32, __mmask32, __mmask64>>;
    const auto* src = reinterpret_cast<const unsigned char*>(vals);
    auto* dst = reinterpret_cast<unsigned char*>(row + x0 * C);
    const auto& idx = SpreadIndex<V, C>::kIdx;
    // AC4: V is a multiple of 4, so every vector of a group starts at a pixel.
    constexpr u64 keep = AC4 ? 0x7777777777777777ull : ~0ull;
    auto group = [&](s64 j) {
        const s64 k = n - j < V ? n - j : V;
        const M lm = M(_bzhi_u64(~0ull, unsigned(k)));
        if constexpr (e == 1) {
            const __m512i lo = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(__mmask32(lm), src + j));
            const __m512i hi = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(__mmask32(lm >> 32), src + j + 32));
            for (int c = 0; c < C; ++c) {
                const s64 left = k * C - s64(c) * V;
                if (left <= 0) break;
                const __m512i w0 = _mm512_permutex2var_epi16(lo, _mm512_load_si512(idx[c]), hi);
                const __m512i w1 = _mm512_permutex2var_epi16(lo, _mm512_load_si512(idx[c] + 32), hi);
                const __m512i b = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(w0)), _mm512_cvtepi16_epi8(w1), 1);
                unsigned char* at = dst + j * C + s64(c) * V;
                if (!AC4 && left >= V) _mm512_storeu_si512(at, b);
                else _mm512_mask_storeu_epi8(at, __mmask64(_bzhi_u64(keep, unsigned(left < V ? left : V))), b);
            }
        } else {
            __m512i v;
            if constexpr (e == 4) v = _mm512_maskz_loadu_epi32(lm, src + 4 * j);
            else v = _mm512_maskz_loadu_epi16(lm, src + 2 * j);
            for (int c = 0; c < C; ++c) {
                const s64 left = k * C - s64(c) * V;
                if (left <= 0) break;
                const M m = M(_bzhi_u64(keep, unsigned(left < V ? left : V)));
                if constexpr (e == 4) _mm512_mask_storeu_epi32(dst + 4 * (j * C + s64(c) * V), m, _mm512_permutexvar_epi32(_mm512_load_si512(idx[c]), v));
                else _mm512_mask_storeu_epi16(dst + 2 * (j * C + s64(c) * V), m, _mm512_permutexvar_epi16(_mm512_load_si512(idx[c]), v));
            }
        }
    };
    if (static_cast<const void*>(vals) == static_cast<const void*>(row + x0)) {
        for (s64 j = (n - 1) / V * V; j >= 0; j -= V) group(j);
    } else {
        // Apart from the row (the callers' buffers never overlap it otherwise): in address order.
        for (s64 j = 0; j < n; j += V) group(j);
    }
}

}  // namespace zot::synth
