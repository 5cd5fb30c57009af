// The image row engines of the copy and fill families: one call copies or fills every row of a
// region, choosing ordinary or non-temporal stores by the image's size and the cache size that the
// core library reports.
#pragma once

#include "image/engine/engine.h"
#include "vector/rows/copyset.h"
#include "simd/rules.h"

namespace zot::copy {

using rows::Pattern;

// Copies `height` rows of `rowBytes` bytes (both at least 1). Contiguous images are copied as one
// run; images of more than 3 MiB with rows of 512 bytes or more stream when they reach half the
// cache; images of more than 0x7FFFFFFF bytes always stream. The other rows go by rows::copy_rows
// (string moves from 2 KiB when the copy does not stay in a core's second-level cache).
void copy_image(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes, s64 height);

// Copies the bytes of each row that `own` selects (alpha-keeping and one-channel copies).
void copy_image_owned(const void* src, s64 srcStep, void* dst, s64 dstStep, s64 rowBytes,
                      s64 height, const Pattern& own);

// Fills `height` rows of `rowBytes` bytes with `pat`. The call is counted in units of `unit`
// bytes for the streaming rule `rule`; when the address or step is not a multiple of `align`, the
// fill takes the element-misaligned path, which never streams.
void set_image(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
               engine::Stream rule, int unit, int align);
void set_image_owned(void* dst, s64 step, s64 rowBytes, s64 height, const Pattern& pat,
                     const Pattern& own);

// --- Alpha-keeping copies and fills on the element-wise engine ----------------------------------
// Elements move as bit patterns of their size; the engine stores the colour lanes only, so alpha
// is neither read nor written.

template <int Size>
using BitsOf = std::conditional_t<Size == 1, u8, std::conditional_t<Size == 2, u16, std::conditional_t<Size == 4, u32, u64>>>;

template <class E>
struct Move {
    using Dst = E;
    static constexpr int kBlock = kLanes<E>;
    static constexpr bool kQuietZeros = true;
    Vec<E> operator()(Mask<kBlock> m, const E* p) const { return load<E>(p, m); }
};
template <class E>
struct Fill {
    using Dst = E;
    static constexpr int kBlock = kLanes<E>;
    static constexpr bool kQuietZeros = true;
    const Vec<E>& operator()(Mask<kBlock>, const Vec<E>& c) const { return c; }
};

// Colour of `width` four-element pixels per row copied.
template <class T>
void copy_image_ac4(const T* s, s64 ss, T* d, s64 ds, s64 width, s64 height) {
    using E = BitsOf<int(sizeof(T))>;
    engine::run_image(Move<E>{}, reinterpret_cast<E*>(d), ds, engine::Region{4 * width, height}, true, false,
                      engine::Src<E>{reinterpret_cast<const E*>(s), ss});
}
// Colour of `width` four-element pixels per row set to v[0..2].
template <class T>
void set_image_ac4(const T* v, T* d, s64 ds, s64 width, s64 height) {
    using E = BitsOf<int(sizeof(T))>;
    E px[4] = {};
    for (int c = 0; c < 3; ++c) px[c] = bits<E>(v[c]);
    const ChannelConst<E, 4> cc(px);
    engine::run_image(Fill<E>{}, reinterpret_cast<E*>(d), ds, engine::Region{4 * width, height}, true, false,
                      engine::Const<E, 4>{&cc});
}

}  // namespace zot::copy
