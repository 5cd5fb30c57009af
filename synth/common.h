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

// Stores value j of vals into every receiving element of pixel x0 + j, j < n.
template <class T, int C, bool AC4>
inline void spread(const T* vals, s64 n, T* row, s64 x0) {
    constexpr int K = AC4 ? 3 : C;
    T* p = row + x0 * C;
    for (s64 j = 0; j < n; ++j)
        for (int c = 0; c < K; ++c) store_any(p + j * C + c, vals[j]);
}

}  // namespace zot::synth
