// What the test images share: the row copies and fills that complete an image from its computed
// part, for C elements per pixel (AC4: the colour channels only, alpha neither read nor written).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/impl.h"
#include "image/copy/engine.h"
#include "vector/lanes.h"
#include "vector/rows/copyset.h"
#include "vector/rules.h"

namespace zot::synth {

// One element at an address that need not be a multiple of its size (rows lie whole byte steps
// apart, whatever the step's remainder).
template <class T>
inline T load_any(const T* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void store_any(T* p, T v) { std::memcpy(p, &v, sizeof v); }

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

// Stores value j of vals into every receiving element of pixel x0 + j, j < n. Groups of V values
// (16 of 32-bit elements, 32 otherwise; bytes ride widened in 16-bit lanes) become C vectors by
// lane permutes, stored under the row's mask (AC4: and the colour lanes'). The groups go from the
// last to the first and each is loaded before it is stored, so vals may be the row itself
// (vals == row + x0): group j writes elements C j and beyond, never the values of a group below.
template <class T, int C, bool AC4>
inline void spread(const T* vals, s64 n, T* row, s64 x0) {
    if (n < 1) return;
    constexpr int e = int(sizeof(T));
    constexpr int V = e == 4 ? 16 : 32;
    using M = std::conditional_t<V == 16, __mmask16, __mmask32>;
    const auto* src = reinterpret_cast<const unsigned char*>(vals);
    auto* dst = reinterpret_cast<unsigned char*>(row + x0 * C);
    auto load = [&](s64 j, s64 k) -> __m512i {
        const M m = M(_bzhi_u64(~0ull, unsigned(k)));
        if constexpr (e == 4) return _mm512_maskz_loadu_epi32(m, src + 4 * j);
        else if constexpr (e == 2) return _mm512_maskz_loadu_epi16(m, src + 2 * j);
        else return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, src + j));
    };
    auto store = [&](s64 at, M m, __m512i v) {
        if constexpr (e == 4) _mm512_mask_storeu_epi32(dst + 4 * at, m, v);
        else if constexpr (e == 2) _mm512_mask_storeu_epi16(dst + 2 * at, m, v);
        else _mm256_mask_storeu_epi8(dst + at, m, _mm512_cvtepi16_epi8(v));
    };
    auto perm = [](__m512i idx, __m512i v) {
        if constexpr (e == 4) return _mm512_permutexvar_epi32(idx, v);
        else return _mm512_permutexvar_epi16(idx, v);
    };
    __m512i idx[C];
    for (int k = 0; k < C; ++k) {
        using I = std::conditional_t<V == 16, u32, u16>;
        alignas(64) I w[V];
        for (int i = 0; i < V; ++i) w[i] = I((k * V + i) / C);
        idx[k] = _mm512_load_si512(w);
    }
    // AC4: V is a multiple of 4, so every vector of a group starts at a pixel.
    constexpr u64 keep = AC4 ? 0x7777777777777777ull : ~0ull;
    s64 j = (n - 1) / V * V;
    for (; j >= 0; j -= V) {
        const s64 k = n - j < V ? n - j : V;
        const __m512i v = load(j, k);
        for (int c = 0; c < C; ++c) {
            const s64 left = k * C - s64(c) * V;
            if (left <= 0) break;
            store(j * C + s64(c) * V, M(_bzhi_u64(keep, unsigned(left < V ? left : V))), perm(idx[c], v));
        }
    }
}

}  // namespace zot::synth
