// Sums and means of each channel, on the norm engine's Sum measure: integer sums exact (16s
// signed), 32f summed in single precision with a fast hint and in double with hint 2 (HintPrecise)
// or on a narrow region (at most 16 pixels wide for one and four channels, 13 for three), where
// every hint sums in double. R of the C channels are reported (four-channel images with alpha: 3).
#pragma once

#include "image/engine/entry_frames.h"
#include "image/stats/norm.h"

namespace zot::stats {

// The sums of the first R channels of a region already checked; the step is not examined.
template <class T, int C, int R = C>
inline void sums(const T* src, int step, ImageSize r, double* out, int hint) {
    double s[C];
    const bool narrow = r.width <= (C == 3 ? 13 : 16);
    if (std::is_same_v<T, f32> && (hint == HintPrecise || narrow)) measure1<Measure::Sum, T, C, true>(src, step, r, s);
    else measure1<Measure::Sum, T, C, false>(src, step, r, s);
    for (int c = 0; c < R; ++c) out[c] = s[c];
}

// The sums over the pixel count: one channel divides, several multiply by its reciprocal.
template <class T, int C, int R = C>
inline void means(const T* src, int step, ImageSize r, double* out, int hint) {
    double s[C];
    sums<T, C>(src, step, r, s, hint);
    const double n = double(r.width) * double(r.height);
    if constexpr (C == 1) {
        out[0] = s[0] / n;
    } else {
        const double k = 1.0 / n;
        for (int c = 0; c < R; ++c) out[c] = k * s[c];
    }
}

// The entries (Chk: their argument checks in their order, engine::Checks, as the family table
// states them): the source and result pointers, the region, a row beyond 31 bits.
template <class T, int C, class Chk>
inline StatusCode sum(const T* src, int step, ImageSize r, double* out, int hint = 0) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {src, out}, {}})) return st;
    sums<T, C>(src, step, r, out, hint);
    return StatusOk;
}

template <class T, int C, class Chk>
inline StatusCode mean(const T* src, int step, ImageSize r, double* out, int hint = 0) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {src, out}, {}})) return st;
    means<T, C>(src, step, r, out, hint);
    return StatusOk;
}

}  // namespace zot::stats
