// Transpose: destination pixel (x, y) = source pixel (y, x), out of place or in a square region;
// P is the bytes per pixel.
#pragma once

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "image/orientation/orientation_kernels.h"

namespace zot::orient {

// Large four-channel 16u, three- and four-channel 32s images go through the tilings with
// streaming stores when the bytes read and written exceed the largest cache; the AVX-512 build's
// also once they pass kStreamTransposeBytes, whatever that cache's size: it is shared by every
// core, and with ordinary stores each destination line is read before it is written and written
// back later (measured with a 105 MiB cache, as times a memcpy of the destination's bytes,
// ordinary stores against streaming ones: four-channel 16u at 640x480 1.47 against 1.29, at
// 1024x768 2.8 against 1.5, at 1920x1080 2.4 against 0.9; at 512x512 1.3 either way).
constexpr s64 kStreamTransposeBytes = s64(4) << 20;

inline bool streams_past_cache(s64 bytes) {
    if (!kEmulated && bytes > kStreamTransposeBytes) return true;
    int size = 0;
    (void)zotGetMaxCacheSizeB(&size);  // a failed query leaves 0, which streams
    return s64(size) < bytes;
}

template <int P>
inline bool transpose_streams(const void* src, int ss, const void* dst, int ds, int w, int h) {
    const auto sa = reinterpret_cast<std::uintptr_t>(src), da = reinterpret_cast<std::uintptr_t>(dst);
    bool ok;
    const s64 bytes = s64(w) * h * 2 * P;
    if constexpr (P == 8) {
        ok = w > 384 && w % 8 == 0 && h % 8 == 0 && ss % 16 == 0 && sa % 16 == 0;
    } else if constexpr (P == 12) {
        // The AVX-512 build's twelve-byte walk takes any height, step and alignment.
        if constexpr (!kEmulated) {
            if (w > 256) return streams_past_cache(bytes);
        }
        ok = w > 256 && w % 4 == 0 && h % 16 == 0 && ss % 8 == 0 && sa % 8 == 0;
    } else if constexpr (P == 16) {
        ok = w > 256 && w % 4 == 0 && h % 4 == 0 && ss % 16 == 0 && sa % 16 == 0;
    } else {
        return false;
    }
    if (!ok || ds % 64 != 0 || da % 64 != 0) return false;
    return streams_past_cache(bytes);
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
