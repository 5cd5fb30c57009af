// What the bitwise and shift families share: the region of a call (their argument checks are the
// engine frame's, in the order the family table states). Both families act on the bits of every
// colour element; AC4 forms never write alpha.
#pragma once

#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::logic {

// The region of a call as elements per row and rows.
template <int C>
inline engine::Region region_of(ImageSize r) { return engine::Region{s64(r.width) * C, r.height}; }

// True when the C colour values of a pixel are all alike (a three- or four-channel constant that is
// one value, which the engine walks as a one-channel constant: contiguous images fold into one row).
template <class V>
inline bool all_alike(const V* v, int n) {
    for (int k = 1; k < n; ++k)
        if (v[k] != v[0]) return false;
    return true;
}

}  // namespace zot::logic
