// The argument checks of the derivative filters with borders (Sobel, Prewitt, Scharr, Roberts).
#pragma once

#include "filter/driver/bordered.h"
#include "image/engine/entry_frames.h"

namespace zot::deriv {

// What the checks of the derivative filters test (Chk: their order, engine::Checks, as the family
// table states them): the pointers, the region, whole-element steps (src_unit 1: the source step is
// not tested), the mask, the border word.
template <class Chk>
inline StatusCode entry_checks(const void* src, int ss, s64 src_unit, const void* dst, int ds, s64 dst_unit,
                               ImageSize roi, bool mask_ok, BorderType border, const void* buf) {
    engine::CheckArgsF a(roi);
    a.pointers = {src, dst, buf};
    a.units = {{ss, src_unit}, {ds, dst_unit}};
    a.mask_ok = mask_ok;
    a.border_ok = filt::border_word_ok(border);
    return Chk::run(a);
}

}  // namespace zot::deriv
