// Whether the sources of an image walk let it stream its stores.
#pragma once

#include "image/engine/engine.h"

namespace zot::engine {

// Whether a source is the destination's own rows (the same first row and step): an in-place call.
// An in-place call never streams: each destination line is read just before it is written, so it
// is in the cache when the store comes; non-temporal stores save no read there and only push out
// lines the next call reads again. Timed on 32f images and 8u, 16s images of the same bytes, both
// builds: the streamed in-place sums, differences, products and quotients took 2.1-2.4 times the
// plain walk's time at 1920x1080 (16.6 MB of distinct lines, under half the 32 MiB cache, while
// the rules count 25 MB), 1.16-1.23 at 2560x1440 and 1.03-1.28 at 3840x2160, where the images no
// longer fit the cache; in-place maps of one image took the same time either way.
// Out of line, so that the walks that ask it keep the code they had.
template <class D, class... S>
__attribute__((noinline)) bool in_place(const D* d, s64 ds, Src<S>... s) {
    return ((static_cast<const void*>(s.p) == static_cast<const void*>(d) && s.step == ds) || ...);
}

// Whether the sources let a call stream: each shares no byte with the destination (an in-place
// call keeps ordinary stores, above). A streamed row starts with the steps that bring the
// destination to a 64-byte boundary, so a destination over a source a few elements away would be
// read and written in another order.
template <class D, class... S>
inline bool sources_apart(const D* d, s64 ds, Region r, const Src<S>&... s) {
    const auto apart = [&](const void* p, s64 step, s64 elem) {
        return rows_apart(p, step, r.h, r.n * elem, d, ds, r.h, r.n * s64(sizeof(D)));
    };
    return (apart(s.p, s.step, s64(sizeof(S))) && ...);
}

}  // namespace zot::engine
