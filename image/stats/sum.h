// Sums and means of each channel, on the norm engine's Sum measure: integer sums exact (16s
// signed), 32f summed in single precision with a fast hint and in double with hint 2 (HintPrecise)
// or on a narrow region (at most 16 pixels wide for one and four channels, 13 for three), where
// every hint sums in double. R of the C channels are reported (four-channel images with alpha: 3).
#pragma once

#include "image/stats/norm.h"

namespace zot::stats {

// A null source or result pointer -8, a width or height below 1 -6, a row that does not fit in 31
// bits -232; the step is not examined.
template <class T, int C, int R = C>
inline StatusCode sum(const T* src, int step, ImageSize r, double* out, int hint = 0) {
    if (!src || !out) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    if (!fits31(s64(r.width) * C * s64(sizeof(T)))) return StatusSizeOverflow;
    double s[C];
    const bool narrow = r.width <= (C == 3 ? 13 : 16);
    if (std::is_same_v<T, f32> && (hint == HintPrecise || narrow)) measure1<Measure::Sum, T, C, true>(src, step, r, s);
    else measure1<Measure::Sum, T, C, false>(src, step, r, s);
    for (int c = 0; c < R; ++c) out[c] = s[c];
    return StatusOk;
}

// The sums over the pixel count: one channel divides, several multiply by its reciprocal. A null
// result pointer -8 first, then the checks of the sum.
template <class T, int C, int R = C>
inline StatusCode mean(const T* src, int step, ImageSize r, double* out, int hint = 0) {
    if (!out) return StatusNullPointer;
    double s[C];
    if (StatusCode st = sum<T, C, R>(src, step, r, s, hint)) return st;
    const double n = double(r.width) * double(r.height);
    if constexpr (C == 1) {
        out[0] = s[0] / n;
    } else {
        const double k = 1.0 / n;
        for (int c = 0; c < R; ++c) out[c] = k * s[c];
    }
    return StatusOk;
}

}  // namespace zot::stats
