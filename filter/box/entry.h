// The bordered box filter entry: one template for the sixteen entries, which are compiled a few to
// a file (box_8u.cpp, box_8u_cn.cpp, box_16u.cpp, box_16s.cpp, box_32f.cpp).
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>

#include "core/impl.h"
#include "filter/box/box_kernels.h"
#include "filter/driver/bordered.h"

namespace zot::box {

// True when the work buffer of a call's sizes fits in 31 bits. Each entry keeps the last sizes
// found to fit (all four below 2^16, in one word), so that calls of one size compute it once.
template <class T, int C>
inline bool buffer_fits(ImageSize roi, ImageSize mask) {
    static std::atomic<u64> known{0};
    // The sizes are positive here: their bits together are below 2^16 when each is.
    const bool small = (roi.width | roi.height | mask.width | mask.height) < 0x10000;
    const u64 key = u64(roi.width) | u64(roi.height) << 16 | u64(mask.width) << 32 |
                    u64(mask.height) << 48;
    if (small && known.load(std::memory_order_relaxed) == key) return true;
    if (buffer_size(roi, mask, filt::kDataTypeOf<T>, C) < 0) return false;
    if (small) known.store(key, std::memory_order_relaxed);
    return true;
}

// One bordered entry. PtrFirst: the border word is tested after the mask instead of first.
// Tiled32f: the 32f one-, three- and four-channel entries, whose 1x1 mask is a plain copy.
template <class T, int C, bool A, bool PtrFirst, bool Tiled32f = false>
inline StatusCode filter(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                  BorderType border, const T* pv, u8* buf) {
    if (!PtrFirst && !filt::border_word_ok(border)) return StatusBadBorder;
    if (!src || !dst || !buf) return StatusNullPointer;
    if (ss < 1 || ds < 1) return StatusBadStep;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (mask.width < 1 || mask.height < 1) return StatusBadMaskSize;
    if (s64(mask.width) * mask.height > INT32_MAX) return StatusBadMaskSize;
    if (PtrFirst && !filt::border_word_ok(border)) return StatusBadBorder;
    const bool constant = filt::border_kind(border) == BorderConstant;
    if (constant && !pv) return StatusNullPointer;
    T rec[4] = {};
    if (constant) std::copy(pv, pv + (A ? 3 : C), rec);
    if constexpr (Tiled32f) {
        if (mask.width == 1 && mask.height == 1) {
            // The image copy of the layout: a row that does not fit in 31 bits is refused.
            const s64 rowBytes = s64(roi.width) * C * s64(sizeof(T));
            if (!fits31(rowBytes)) return StatusSizeOverflow;
            filt::Strips<T, C, A>::copy(src, ss, dst, ds, roi.width, roi.height);
            return StatusOk;
        }
    }
    if (!buffer_fits<T, C>(roi, mask)) return StatusSizeOverflow;
    return filt::BorderedDriver<Kernel<T, C, A>>::filter(src, ss, dst, ds, roi,
                                                         Geometry::centred(mask), border, rec, buf);
}

}  // namespace zot::box
