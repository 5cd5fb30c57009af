// What the test images share: the row copies and fills that complete an image from its computed
// part, for C elements per pixel (AC4: the colour channels only, alpha neither read nor written).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "core/impl.h"
#include "image/copy/engine.h"
#include "vector/lanes.h"
#include "vector/rows/copyset.h"
#include "vector/rules.h"

namespace zot::synth {

// Copies `height` rows of `width` pixels from src (rows ss bytes apart, 0: the same row each time)
// to dst (rows ds bytes apart).
template <class T, int C, bool AC4>
inline void copy_rows(const T* src, s64 ss, T* dst, s64 ds, s64 width, s64 height) {
    if (width < 1 || height < 1) return;
    if constexpr (AC4) copy::copy_image_ac4(src, ss, dst, ds, width, height);
    else copy::copy_image(src, ss, dst, ds, width * C * s64(sizeof(T)), height);
}

// Sets every receiving element of `width` pixels of one row to v.
template <class T, int C, bool AC4>
inline void fill_row(T* dst, s64 width, T v) {
    if constexpr (AC4) {
        const T px[4] = {v, v, v, v};
        copy::set_image_ac4(px, dst, 0, width, 1);
    } else {
        using E = copy::BitsOf<int(sizeof(T))>;
        const E b = bits<E>(v);
        const s64 n = width * C;
        if constexpr (sizeof(T) == 1) rows::set_run_8u(b, reinterpret_cast<u8*>(dst), n);
        else if constexpr (sizeof(T) == 2) rows::set_run_16u(b, reinterpret_cast<u16*>(dst), n);
        else rows::set_run_32s(b, reinterpret_cast<u32*>(dst), n);
    }
}

// Stores value j of vals into every receiving element of pixel x0 + j, j < n.
template <class T, int C, bool AC4>
inline void spread(const T* vals, s64 n, T* row, s64 x0) {
    constexpr int K = AC4 ? 3 : C;
    T* p = row + x0 * C;
    for (s64 j = 0; j < n; ++j)
        for (int c = 0; c < K; ++c) p[j * C + c] = vals[j];
}

}  // namespace zot::synth
