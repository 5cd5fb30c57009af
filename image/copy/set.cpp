// Image fills: one value (C1R), one value per channel (C3R, C4R), three values with alpha left as
// it was (AC4R), and one value into the channel that the pointer addresses (C3CR, C4CR). Values
// are written as bit patterns: the 16u forms are the 16s forms and the 32f forms the 32s forms.
#include "core/impl.h"
#include "image/copy/copy_rows.h"
#include "image/engine/entry_frames.h"

namespace zot::copy {
namespace {

// How each fill is counted for streaming: four 32-bit channels in bytes; four 8- or 16-bit
// channels in whole pixels; other fills in elements. 16-bit and three-channel 32-bit fills need
// their element's alignment to stream.
template <class T, int C>
struct FillCount {
    static constexpr int E = int(sizeof(T));
    static constexpr int unit = E == 4 && C == 4 ? 1 : C == 4 ? 4 * E : E;
    static constexpr int align = E == 4 && C != 3 ? 1 : E;
    static constexpr engine::Stream rule =
        E == 4 && C == 4 ? engine::Stream::Bytes
        : unit == 1      ? engine::Stream::Fill1
        : unit == 2      ? engine::Stream::Fill2
        : unit == 4      ? engine::Stream::Fill4
                         : engine::Stream::Fill8;
};

// Chk, in every fill: the argument checks in their order (engine::Checks, as the family table
// states them for the entry).
template <class T, int C, class Chk>
StatusCode set_pixels(const T* v, T* d, int step, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {v, d}, {}})) return st;
    const s64 L = s64(r.width) * C * s64(sizeof(T));
    using F = FillCount<T, C>;
    set_image(d, step, L, r.height, rows::make_pattern(v, C * int(sizeof(T))), F::rule, F::unit, F::align);
    return StatusOk;
}

template <class T, class Chk>
StatusCode set(T v, T* d, int step, ImageSize r) {
    return set_pixels<T, 1, Chk>(&v, d, step, r);
}

// Channels 0 to 2 of every four-element pixel; the fourth keeps its value.
template <class T, class Chk>
StatusCode set_ac4(const T* v, T* d, int step, ImageSize r) {
    if (StatusCode st = Chk::run({r, 4, s64(sizeof(T)), {v, d}, {}})) return st;
    set_image_ac4(v, d, step, r.width, r.height);
    return StatusOk;
}

// The element at C x i of every row, i from 0 to width - 1.
template <class T, int C, class Chk>
StatusCode set_channel(T v, T* d, int step, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {d}, {}})) return st;
    const s64 L = (s64(r.width - 1) * C + 1) * s64(sizeof(T));
    T px[4] = {v, v, v, v};
    static const Pattern channel_bytes = rows::make_own(C * int(sizeof(T)), 0, int(sizeof(T)));
    set_image_owned(d, step, L, r.height, rows::make_pattern(px, C * int(sizeof(T))), channel_bytes);
    return StatusOk;
}

}  // namespace
}  // namespace zot::copy

using zot::copy::set;
using zot::copy::set_ac4;
using zot::copy::set_channel;
using zot::copy::set_pixels;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_copy_set.inc"
