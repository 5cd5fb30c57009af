// Per-pixel extrema of two images (MinEvery, MaxEvery) on the element-wise engine. With a the
// element of the (first) source and b that of the source-destination (second source): MaxEvery
// gives a when a > b and b otherwise, MinEvery a when a < b and b otherwise; for 32f, equal or
// unordered pairs (+0 against -0, a NaN in either place) give b. AC4 forms never write alpha.
#pragma once

#include <immintrin.h>

#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "image/stats/extrema.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::stats {

template <bool Low, class T>
struct Every {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    static constexpr bool kQuietZeros = true;  // minima and maxima of zeros
    Vec<T> operator()(MaskT<T> m, const T* a, const T* b) const {
        const Vec<T> x = load<T>(a, m), y = load<T>(b, m);
        // vmin / vmax (x, y): x when strictly better than y, y otherwise (NaN included).
        return Low ? vmin<T>(y, MaskT<T>(~0ull), x, y) : vmax<T>(y, MaskT<T>(~0ull), x, y);
    }
};

// d = the extreme of a and b; d may be b (in place). Chk: the argument checks in their order
// (engine::Checks, as the family table states them for the entry).
template <bool Low, class T, int C, bool AC4, class Chk>
inline StatusCode every(const T* a, int as, const T* b, int bs, T* d, int ds, ImageSize r) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {a, b, d}, {as, bs, ds}})) return st;
    const engine::Region g{s64(r.width) * C, r.height};
    engine::run_image(Every<Low, T>{}, d, ds, g, AC4, false, engine::Src<T>{a, as}, engine::Src<T>{b, bs});
    return StatusOk;
}

template <bool Low, class T, int C, bool AC4, class Chk>
inline StatusCode every_r(const T* a, int as, const T* b, int bs, T* d, int ds, ImageSize r) {
    return every<Low, T, C, AC4, Chk>(a, as, b, bs, d, ds, r);
}
template <bool Low, class T, int C, bool AC4, class Chk>
inline StatusCode every_ir(const T* s, int ss, T* sd, int sds, ImageSize r) {
    return every<Low, T, C, AC4, Chk>(s, ss, sd, sds, sd, sds, r);
}

}  // namespace zot::stats
