// What the bitwise and shift families share: the argument checks of their entries and the region
// of a call. Both families act on the bits of every colour element; AC4 forms never write alpha.
#pragma once

#include "image/engine/engine.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::logic {

// The checks in their order: a null pointer -8, a step below 1 -14, a width or height below 1 -6,
// a row of width x C elements whose bytes do not fit in 31 bits -232. On success *g is the region
// as elements per row and rows.
template <class T, int C>
inline StatusCode check(bool pointers, int step_a, int step_b, ImageSize r, engine::Region* g) {
    if (!pointers) return StatusNullPointer;
    if (step_a < 1 || step_b < 1) return StatusBadStep;
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    *g = engine::Region{s64(r.width) * C, r.height};
    if (!fits31(g->n * s64(sizeof(T)))) return StatusSizeOverflow;
    return StatusOk;
}

// True when the C colour values of a pixel are all alike (a three- or four-channel constant that is
// one value, which the engine walks as a one-channel constant: contiguous images fold into one row).
template <class V>
inline bool all_alike(const V* v, int n) {
    for (int k = 1; k < n; ++k)
        if (v[k] != v[0]) return false;
    return true;
}

}  // namespace zot::logic
