// What the bilinear warp tests share: fn<T, CH>(...), the entry of a bilinear warp family (the
// forward or the inverse warp, stem zotiWarpBilinear or zotiWarpBilinearBack) for an element type
// and channel count.
#pragma once

#include <cstdint>
#include <cstring>

#include "support/image.h"
#include "zotip.h"

#define ZT_BILINEAR_ONE(fn, T, CH, NAME)                                                               \
    template <>                                                                                        \
    StatusCode fn<T, CH>(const T* s, ImageSize ss, int sstep, ImageRect sr, T* d, int dstep,          \
                         ImageRect dr, const double(*c)[4], int interp, zot8u* b) {                    \
        return NAME(s, ss, sstep, sr, d, dstep, dr, c, interp, b);                                     \
    }

#define ZT_BILINEAR_CALLS(fn, stem)                                                                    \
    template <class T, int CH>                                                                         \
    StatusCode fn(const T* s, ImageSize ss, int sstep, ImageRect sr, T* d, int dstep, ImageRect dr,    \
                  const double(*c)[4], int interp, zot8u* b);                                          \
    ZT_BILINEAR_ONE(fn, zot8u, 1, stem##_8u_C1R)                                                       \
    ZT_BILINEAR_ONE(fn, zot8u, 3, stem##_8u_C3R)                                                       \
    ZT_BILINEAR_ONE(fn, zot8u, 4, stem##_8u_C4R)                                                       \
    ZT_BILINEAR_ONE(fn, zot16u, 1, stem##_16u_C1R)                                                     \
    ZT_BILINEAR_ONE(fn, zot16u, 3, stem##_16u_C3R)                                                     \
    ZT_BILINEAR_ONE(fn, zot16u, 4, stem##_16u_C4R)                                                     \
    ZT_BILINEAR_ONE(fn, float, 1, stem##_32f_C1R)                                                      \
    ZT_BILINEAR_ONE(fn, float, 3, stem##_32f_C3R)                                                      \
    ZT_BILINEAR_ONE(fn, float, 4, stem##_32f_C4R)

// Runs f<T, CH>() for the nine element types and channel counts of the bilinear warps.
#define ZT_BILINEAR_EACH(f)                                                                            \
    do {                                                                                               \
        f<zot8u, 1>();                                                                                 \
        f<zot8u, 3>();                                                                                 \
        f<zot8u, 4>();                                                                                 \
        f<zot16u, 1>();                                                                                \
        f<zot16u, 3>();                                                                                \
        f<zot16u, 4>();                                                                                \
        f<float, 1>();                                                                                 \
        f<float, 3>();                                                                                 \
        f<float, 4>();                                                                                 \
    } while (0)

namespace zt {

// The NaN of window place q (0 .. 3: p00, p01, p10, p11), its payload naming the place.
inline uint32_t window_nan(int q) { return 0x7FC00000u | uint32_t(0x100 * (q + 1)); }

// A 32f image of 1.5 but for the window places at columns 4, 5 and rows 4, 5 of every 8 x 8 cell
// (place q = (u % 8 - 4) + 2 (v % 8 - 4)) set in the bits of `places`, which hold window_nan(q).
inline void fill_window_nans(Image<zot32f>& src, int places) {
    for (int v = 0; v < src.height(); ++v)
        for (int u = 0; u < src.width(); ++u) {
            const int q = (u % 8 - 4) + 2 * (v % 8 - 4);
            src.at(u, v) = 1.5f;
            if (u % 8 >= 4 && u % 8 <= 5 && v % 8 >= 4 && v % 8 <= 5 && (places >> q & 1)) {
                const uint32_t b = window_nan(q);
                std::memcpy(&src.at(u, v), &b, 4);
            }
        }
}

}  // namespace zt
