// Copies that move one channel out of or into a multi-channel image (C3C1R, C4C1R, C1C3R, C1C4R)
// and between three-channel and four-channel-with-alpha pixels (C3AC4R, AC4C3R). Pointers to a
// multi-channel image in the one-channel forms address the chosen channel of the first pixel.
// Elements that a form does not assign (other channels, the destination's alpha) keep their
// values; the 16u forms are the 16s forms and the 32f forms the 32s forms.
#include "core/impl.h"
#include "image/copy/relayout.h"

namespace zot::copy {
namespace {

template <class T, Relayout K>
StatusCode relay(const T* s, int ss, T* d, int ds, ImageSize r) {
    if (!s || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    // The longer of the two rows in bytes: three or four elements per pixel.
    constexpr int C = K == Relayout::C3C1 || K == Relayout::C1C3 ? 3 : 4;
    if (!fits31(s64(r.width) * C * s64(sizeof(T)))) return StatusSizeOverflow;
    const void* src[1] = {s};
    void* dst[1] = {d};
    relayout(K, int(sizeof(T)), src, ss, dst, ds, r.width, r.height, false);
    return StatusOk;
}

}  // namespace
}  // namespace zot::copy

using zot::copy::relay;
using zot::copy::Relayout;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_channels.inc"
