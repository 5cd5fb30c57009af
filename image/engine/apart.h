// Whether the sources of an image walk let it stream its stores.
#pragma once

#include "image/engine/engine.h"

namespace zot::engine {

// Each source is the destination itself (in place) or shares no byte with it. A streamed row
// starts with the steps that bring the destination to a 64-byte boundary, so a destination over
// a source a few elements away would be read and written in another order.
template <class D, class... S>
inline bool sources_apart(const D* d, s64 ds, Region r, const Src<S>&... s) {
    const auto apart = [&](const void* p, s64 step, s64 elem) {
        return (p == static_cast<const void*>(d) && step == ds) ||
               rows_apart(p, step, r.h, r.n * elem, d, ds, r.h, r.n * s64(sizeof(D)));
    };
    return (apart(s.p, s.step, s64(sizeof(S))) && ...);
}

}  // namespace zot::engine
