// Image copies that keep the layout: plain (C1R, C3R, C4R), alpha-keeping (AC4R) and one channel
// of an image of the same layout (C3CR, C4CR). Values move as bit patterns, so the 16u forms are
// the 16s forms and the 32f forms the 32s forms.
#include "image/copy/copy.h"
#include "image/copy/relayout.h"
#include "simd/lanes.h"

namespace zot::copy {
namespace {

// Four-element pixels whose fourth element (alpha) keeps its value in the destination.
template <class T, class Chk>
StatusCode copy_ac4(const T* s, int ss, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, 4, s64(sizeof(T)), {s, d}, {}})) return st;
    copy_image_ac4(s, ss, d, ds, r.width, r.height);
    return StatusOk;
}

// One channel of a C-channel image: both pointers address the chosen channel of the first pixel.
template <class T, int C, class Chk>
StatusCode copy_channel(const T* s, int ss, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, d}, {}})) return st;
    const s64 L = (s64(r.width - 1) * C + 1) * s64(sizeof(T));
    if constexpr (kEmulated) {
        if (copy_elements_apart<T, C, C>(s, ss, d, ds, r, L, L)) return StatusOk;
    }
    static const Pattern channel_bytes = rows::make_own(C * int(sizeof(T)), 0, int(sizeof(T)));
    copy_image_owned(s, ss, d, ds, L, r.height, channel_bytes);
    return StatusOk;
}

}  // namespace
}  // namespace zot::copy

using zot::copy::copy;
using zot::copy::copy_ac4;
using zot::copy::copy_channel;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_copy.inc"
