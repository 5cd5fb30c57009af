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

ZOT_ENTRY(zotiCopy_8u_C3C1R)(const zot8u* s, int ss, zot8u* d, int ds, ImageSize r) { return relay<zot8u, Relayout::C3C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16s_C3C1R)(const zot16s* s, int ss, zot16s* d, int ds, ImageSize r) { return relay<zot16s, Relayout::C3C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16u_C3C1R)(const zot16u* s, int ss, zot16u* d, int ds, ImageSize r) { return relay<zot16u, Relayout::C3C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32s_C3C1R)(const zot32s* s, int ss, zot32s* d, int ds, ImageSize r) { return relay<zot32s, Relayout::C3C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32f_C3C1R)(const zot32f* s, int ss, zot32f* d, int ds, ImageSize r) { return relay<zot32f, Relayout::C3C1>(s, ss, d, ds, r); }

ZOT_ENTRY(zotiCopy_8u_C4C1R)(const zot8u* s, int ss, zot8u* d, int ds, ImageSize r) { return relay<zot8u, Relayout::C4C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16s_C4C1R)(const zot16s* s, int ss, zot16s* d, int ds, ImageSize r) { return relay<zot16s, Relayout::C4C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16u_C4C1R)(const zot16u* s, int ss, zot16u* d, int ds, ImageSize r) { return relay<zot16u, Relayout::C4C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32s_C4C1R)(const zot32s* s, int ss, zot32s* d, int ds, ImageSize r) { return relay<zot32s, Relayout::C4C1>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32f_C4C1R)(const zot32f* s, int ss, zot32f* d, int ds, ImageSize r) { return relay<zot32f, Relayout::C4C1>(s, ss, d, ds, r); }

ZOT_ENTRY(zotiCopy_8u_C1C3R)(const zot8u* s, int ss, zot8u* d, int ds, ImageSize r) { return relay<zot8u, Relayout::C1C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16s_C1C3R)(const zot16s* s, int ss, zot16s* d, int ds, ImageSize r) { return relay<zot16s, Relayout::C1C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16u_C1C3R)(const zot16u* s, int ss, zot16u* d, int ds, ImageSize r) { return relay<zot16u, Relayout::C1C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32s_C1C3R)(const zot32s* s, int ss, zot32s* d, int ds, ImageSize r) { return relay<zot32s, Relayout::C1C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32f_C1C3R)(const zot32f* s, int ss, zot32f* d, int ds, ImageSize r) { return relay<zot32f, Relayout::C1C3>(s, ss, d, ds, r); }

ZOT_ENTRY(zotiCopy_8u_C1C4R)(const zot8u* s, int ss, zot8u* d, int ds, ImageSize r) { return relay<zot8u, Relayout::C1C4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16s_C1C4R)(const zot16s* s, int ss, zot16s* d, int ds, ImageSize r) { return relay<zot16s, Relayout::C1C4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16u_C1C4R)(const zot16u* s, int ss, zot16u* d, int ds, ImageSize r) { return relay<zot16u, Relayout::C1C4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32s_C1C4R)(const zot32s* s, int ss, zot32s* d, int ds, ImageSize r) { return relay<zot32s, Relayout::C1C4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32f_C1C4R)(const zot32f* s, int ss, zot32f* d, int ds, ImageSize r) { return relay<zot32f, Relayout::C1C4>(s, ss, d, ds, r); }

ZOT_ENTRY(zotiCopy_8u_C3AC4R)(const zot8u* s, int ss, zot8u* d, int ds, ImageSize r) { return relay<zot8u, Relayout::C3AC4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16s_C3AC4R)(const zot16s* s, int ss, zot16s* d, int ds, ImageSize r) { return relay<zot16s, Relayout::C3AC4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16u_C3AC4R)(const zot16u* s, int ss, zot16u* d, int ds, ImageSize r) { return relay<zot16u, Relayout::C3AC4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32s_C3AC4R)(const zot32s* s, int ss, zot32s* d, int ds, ImageSize r) { return relay<zot32s, Relayout::C3AC4>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32f_C3AC4R)(const zot32f* s, int ss, zot32f* d, int ds, ImageSize r) { return relay<zot32f, Relayout::C3AC4>(s, ss, d, ds, r); }

ZOT_ENTRY(zotiCopy_8u_AC4C3R)(const zot8u* s, int ss, zot8u* d, int ds, ImageSize r) { return relay<zot8u, Relayout::AC4C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16s_AC4C3R)(const zot16s* s, int ss, zot16s* d, int ds, ImageSize r) { return relay<zot16s, Relayout::AC4C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_16u_AC4C3R)(const zot16u* s, int ss, zot16u* d, int ds, ImageSize r) { return relay<zot16u, Relayout::AC4C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32s_AC4C3R)(const zot32s* s, int ss, zot32s* d, int ds, ImageSize r) { return relay<zot32s, Relayout::AC4C3>(s, ss, d, ds, r); }
ZOT_ENTRY(zotiCopy_32f_AC4C3R)(const zot32f* s, int ss, zot32f* d, int ds, ImageSize r) { return relay<zot32f, Relayout::AC4C3>(s, ss, d, ds, r); }
