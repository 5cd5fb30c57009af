// The bordered box filter entry: one template for the sixteen entries, which are compiled a few to
// a file (box_8u.cpp, box_8u_cn.cpp, box_16u.cpp, box_16s.cpp, box_32f.cpp).
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>

#include "core/impl.h"
#include "filter/box/box_kernels.h"
#include "filter/driver/bordered.h"
#include "image/engine/entry_frames.h"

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

// What the checks of an entry test: the images, the steps, the region, the mask (positive sides,
// an area within 31 bits), the border word, the values of a constant border.
template <class T>
inline engine::CheckArgsF filter_args(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                                      BorderType border, bool constant, const T* pv, const u8* buf) {
    engine::CheckArgsF a{roi};
    a.pointers = {src, dst, buf};
    a.steps = {ss, ds};
    a.mask_ok = mask.width >= 1 && mask.height >= 1 && s64(mask.width) * mask.height <= INT32_MAX;
    a.border_ok = filt::border_word_ok(border);
    a.builds = constant;
    a.values = pv;
    return a;
}

// One bordered entry; Chk: its argument checks in their order (engine::Checks, as the family
// table states them). Tiled32f: the 32f one-, three- and four-channel entries, whose 1x1 mask is
// a plain copy.
template <class T, int C, bool A, class Chk, bool Tiled32f = false>
inline StatusCode filter(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                  BorderType border, const T* pv, u8* buf) {
    const bool constant = filt::border_kind(border) == BorderConstant;
    if (StatusCode st = Chk::run(filter_args(src, ss, dst, ds, roi, mask, border, constant, pv, buf))) return st;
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
