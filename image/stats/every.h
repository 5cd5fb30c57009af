// Per-pixel extrema of two images (MinEvery, MaxEvery) on the element-wise engine. With a the
// element of the (first) source and b that of the source-destination (second source): MaxEvery
// gives a when a > b and b otherwise, MinEvery a when a < b and b otherwise; for 32f, equal or
// unordered pairs (+0 against -0, a NaN in either place) give b. AC4 forms never write alpha.
// Calls whose traffic reaches half the largest cache write with non-temporal stores (the engine's
// BytesHalf rule), as the sums do; results never depend on it.
#pragma once

#include <immintrin.h>

#include "image/engine/apart.h"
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
    const engine::Src<T> sa{a, as}, sb{b, bs};
    // Three distinct images stream: timed in turns on 32f images (both builds), the streamed walk
    // took 0.76-0.86 of the plain one's time at 1920x1080 (25 MB of traffic), 0.72-0.82 at
    // 2560x1440 and 0.94-1.00 at 1400x1000 (17 MB, just above the rule's threshold). In place (two
    // images, whose 17 MB stay in the cache between calls) the streamed walk took 2.4 times as
    // long, so a destination or source that is another's image never streams.
    const bool nt = !AC4 && d != a && d != b && a != b &&
                    engine::streams(engine::Stream::BytesHalf, g.n * g.h, g.n, 2 * int(sizeof(T)), int(sizeof(T))) &&
                    engine::sources_apart(d, ds, g, sa, sb);
    engine::run_image(Every<Low, T>{}, d, ds, g, AC4, nt, sa, sb);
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
