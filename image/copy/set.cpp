// Image fills: one value (C1R), one value per channel (C3R, C4R), three values with alpha left as
// it was (AC4R), and one value into the channel that the pointer addresses (C3CR, C4CR). Values
// are written as bit patterns: the 16u forms are the 16s forms and the 32f forms the 32s forms.
#include "core/impl.h"
#include "image/copy/engine.h"

namespace zot::copy {
namespace {

// The store rule of each fill by element size and channel count: the unit its length is counted
// in, the size (6 MiB in units, 512 KiB for four 32-bit channels) above which it asks for the
// cache size, the shift of the cache size into units and the element alignment it needs.
constexpr FillRule fill_rule(int elem, int channels) {
    if (elem == 4 && channels == 4) return {1, 0x80000, 0, 1, false};
    if (elem == 4 && channels == 1) return {4, 0x180000, 2, 1, true};  // a four-byte pixel
    const int unit = channels == 4 ? elem * 4 : elem;
    const int shift = unit == 1 ? 0 : unit == 2 ? 1 : unit == 4 ? 2 : 3;
    return {unit, s64(0x600000) >> shift, shift, elem, true};
}

template <class T>
inline StatusCode check(const T* d, ImageSize r) {
    if (!d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    return StatusOk;
}

template <class T, int C>
StatusCode set_pixels(const T* v, T* d, int step, ImageSize r) {
    if (!v || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    const s64 L = s64(r.width) * C * s64(sizeof(T));
    if (!fits31(L)) return StatusSizeOverflow;
    constexpr FillRule rule = fill_rule(int(sizeof(T)), C);
    set_image(d, step, L, r.height, rows::make_pattern(v, C * int(sizeof(T))), rule);
    return StatusOk;
}

template <class T>
StatusCode set(T v, T* d, int step, ImageSize r) {
    return set_pixels<T, 1>(&v, d, step, r);
}

// Channels 0 to 2 of every four-element pixel; the fourth keeps its value.
template <class T>
StatusCode set_ac4(const T* v, T* d, int step, ImageSize r) {
    if (!v || !d) return StatusNullPointer;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    const s64 L = s64(r.width) * 4 * s64(sizeof(T));
    if (!fits31(L)) return StatusSizeOverflow;
    set_image_ac4(v, d, step, r.width, r.height);
    return StatusOk;
}

// The element at C x i of every row, i from 0 to width - 1.
template <class T, int C>
StatusCode set_channel(T v, T* d, int step, ImageSize r) {
    if (StatusCode st = check(d, r)) return st;
    const s64 L = (s64(r.width - 1) * C + 1) * s64(sizeof(T));
    if (!fits31(L)) return StatusSizeOverflow;
    T px[4] = {v, v, v, v};
    static const Pattern own = rows::make_own(C * int(sizeof(T)), 0, int(sizeof(T)));
    set_image_owned(d, step, L, r.height, rows::make_pattern(px, C * int(sizeof(T))), own);
    return StatusOk;
}

}  // namespace
}  // namespace zot::copy

using zot::copy::set;
using zot::copy::set_ac4;
using zot::copy::set_channel;
using zot::copy::set_pixels;

ZOT_ENTRY(zotiSet_8u_C1R)(zot8u v, zot8u* d, int ds, ImageSize r) { return set<zot8u>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16s_C1R)(zot16s v, zot16s* d, int ds, ImageSize r) { return set<zot16s>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16u_C1R)(zot16u v, zot16u* d, int ds, ImageSize r) { return set<zot16u>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32s_C1R)(zot32s v, zot32s* d, int ds, ImageSize r) { return set<zot32s>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32f_C1R)(zot32f v, zot32f* d, int ds, ImageSize r) { return set<zot32f>(v, d, ds, r); }

ZOT_ENTRY(zotiSet_8u_C3R)(const zot8u v[3], zot8u* d, int ds, ImageSize r) { return set_pixels<zot8u, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16s_C3R)(const zot16s v[3], zot16s* d, int ds, ImageSize r) { return set_pixels<zot16s, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16u_C3R)(const zot16u v[3], zot16u* d, int ds, ImageSize r) { return set_pixels<zot16u, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32s_C3R)(const zot32s v[3], zot32s* d, int ds, ImageSize r) { return set_pixels<zot32s, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32f_C3R)(const zot32f v[3], zot32f* d, int ds, ImageSize r) { return set_pixels<zot32f, 3>(v, d, ds, r); }

ZOT_ENTRY(zotiSet_8u_C4R)(const zot8u v[4], zot8u* d, int ds, ImageSize r) { return set_pixels<zot8u, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16s_C4R)(const zot16s v[4], zot16s* d, int ds, ImageSize r) { return set_pixels<zot16s, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16u_C4R)(const zot16u v[4], zot16u* d, int ds, ImageSize r) { return set_pixels<zot16u, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32s_C4R)(const zot32s v[4], zot32s* d, int ds, ImageSize r) { return set_pixels<zot32s, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32f_C4R)(const zot32f v[4], zot32f* d, int ds, ImageSize r) { return set_pixels<zot32f, 4>(v, d, ds, r); }

ZOT_ENTRY(zotiSet_8u_AC4R)(const zot8u v[3], zot8u* d, int ds, ImageSize r) { return set_ac4<zot8u>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16s_AC4R)(const zot16s v[3], zot16s* d, int ds, ImageSize r) { return set_ac4<zot16s>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16u_AC4R)(const zot16u v[3], zot16u* d, int ds, ImageSize r) { return set_ac4<zot16u>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32s_AC4R)(const zot32s v[3], zot32s* d, int ds, ImageSize r) { return set_ac4<zot32s>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32f_AC4R)(const zot32f v[3], zot32f* d, int ds, ImageSize r) { return set_ac4<zot32f>(v, d, ds, r); }

ZOT_ENTRY(zotiSet_8u_C3CR)(zot8u v, zot8u* d, int ds, ImageSize r) { return set_channel<zot8u, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_8u_C4CR)(zot8u v, zot8u* d, int ds, ImageSize r) { return set_channel<zot8u, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16s_C3CR)(zot16s v, zot16s* d, int ds, ImageSize r) { return set_channel<zot16s, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16s_C4CR)(zot16s v, zot16s* d, int ds, ImageSize r) { return set_channel<zot16s, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16u_C3CR)(zot16u v, zot16u* d, int ds, ImageSize r) { return set_channel<zot16u, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_16u_C4CR)(zot16u v, zot16u* d, int ds, ImageSize r) { return set_channel<zot16u, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32s_C3CR)(zot32s v, zot32s* d, int ds, ImageSize r) { return set_channel<zot32s, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32s_C4CR)(zot32s v, zot32s* d, int ds, ImageSize r) { return set_channel<zot32s, 4>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32f_C3CR)(zot32f v, zot32f* d, int ds, ImageSize r) { return set_channel<zot32f, 3>(v, d, ds, r); }
ZOT_ENTRY(zotiSet_32f_C4CR)(zot32f v, zot32f* d, int ds, ImageSize r) { return set_channel<zot32f, 4>(v, d, ds, r); }
