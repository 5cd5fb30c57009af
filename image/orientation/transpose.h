// Transpose: destination pixel (x, y) = source pixel (y, x), out of place or in a square region;
// P is the bytes per pixel.
#pragma once

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "image/orientation/orientation_kernels.h"

namespace zot::orient {

// Large four-channel 16u, three- and four-channel 32s images whose destination is 64-byte aligned
// go through the tiling with streaming stores when the bytes read and written exceed the largest
// cache.
template <int P>
inline bool transpose_streams(const void* src, int ss, const void* dst, int ds, int w, int h) {
    const auto sa = reinterpret_cast<std::uintptr_t>(src), da = reinterpret_cast<std::uintptr_t>(dst);
    bool ok;
    s64 bytes;
    if constexpr (P == 8) {
        ok = w > 384 && w % 8 == 0 && h % 8 == 0 && ss % 16 == 0 && sa % 16 == 0;
        bytes = s64(w) * h * 16;
    } else if constexpr (P == 12) {
        ok = w > 256 && w % 4 == 0 && h % 16 == 0 && ss % 8 == 0 && sa % 8 == 0;
        bytes = s64(w) * h * 24;
    } else if constexpr (P == 16) {
        ok = w > 256 && w % 4 == 0 && h % 4 == 0 && ss % 16 == 0 && sa % 16 == 0;
        bytes = s64(w) * h * 32;
    } else {
        return false;
    }
    if (!ok || ds % 64 != 0 || da % 64 != 0) return false;
    int size = 0;
    (void)zotGetMaxCacheSizeB(&size);  // a failed query leaves 0, which streams
    return s64(size) < bytes;
}

// Chk: the checks of the pointers and the region (engine::Checks, as the family table states them);
// then a region that is not square (-6) and the rows in 64 bits.
template <int P, class Chk>
inline StatusCode transpose_ip(void* p, int step, ImageSize roi) {
    if (StatusCode st = Chk::run({roi, 1, P, {p}, {}})) return st;
    if (roi.width != roi.height) return StatusBadSize;
    if (!fits31(s64(roi.width) * P)) return StatusSizeOverflow;  // the row, in 64 bits
    transpose_square<P>(wb(p), step, roi.width);
    return StatusOk;
}

// Chk as for transpose_ip; the source row is then tested in 64 bits, and the destination row,
// height pixels.
template <int P, class Chk>
inline StatusCode transpose(const void* src, int ss, void* dst, int ds, ImageSize roi) {
    // The same pointer with the same step is the in-place form; with another step the two
    // regions would be read and written at once.
    if (src == dst) {
        if (ss == ds || !dst) return transpose_ip<P, Chk>(dst, ds, roi);
        return StatusBadStep;
    }
    if (StatusCode st = Chk::run({roi, 1, P, {src, dst}, {}})) return st;
    // The source row is width pixels, the destination row height pixels: each in 64 bits.
    if (!fits31(s64(roi.width) * P) || !fits31(s64(roi.height) * P)) return StatusSizeOverflow;
    if (transpose_streams<P>(src, ss, dst, ds, roi.width, roi.height)) {
        transpose_streaming<P>(cb(src), ss, wb(dst), ds, roi.width, roi.height);
        return StatusOk;
    }
    transpose_placed<P>(cb(src), ss, wb(dst), ds, roi.width, roi.height);
    return StatusOk;
}

}  // namespace zot::orient
