// 3x3 dilation and erosion of 64f images without a border: the window of every pixel reaches one
// row and one column beyond the region, read from memory. With M(a, b) = a > b ? a : b (dilation)
// or a < b ? a : b (erosion), which gives b for equal or unordered operands, every output is
//   M(h(y + 1), M(h(y), h(y - 1))),  h(r) = M(M(s(r, x - 1), s(r, x)), s(r, x + 1)),
// the same order at every pixel whatever the region's size, so a NaN or the sign of a zero result
// comes from one window position (row y - 1, column x + 1). Rows are addressed by the byte step.
// The folds are the maximum and minimum filter's (filter/rank/rank.h): a window row folds from
// its left pixel to its right one as there; the rows then fold from the top one with each newer
// row as the first operand.
#pragma once

#include <immintrin.h>

#include "filter/rank/rank.h"
#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::morph {

// Chk: the argument checks in their order (engine::Checks, as the family table states them); then
// steps shorter than the rows the window reads and writes.
template <bool Max, class Chk>
StatusCode morph3x3(const f64* src, int ss, f64* dst, int ds, ImageSize roi) {
    if (StatusCode st = Chk::run({roi, 1, 8, {src, dst}, {ss, ds}})) return st;
    if (s64(ss) < 8 * s64(roi.width) + 16 || s64(ds) < 8 * s64(roi.width)) return StatusRowExceedsStep;
    using K = rank::Kernel<Max, f64, 1, false>;
    const s64 W = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const f64* up = row_at(src, ss, y - 1) - 1;
        const f64* mid = row_at(src, ss, y) - 1;
        const f64* down = row_at(src, ss, y + 1) - 1;
        f64* d = row_at(dst, ds, y);
        for (s64 x = 0; x < W; x += 8) {
            const __mmask8 m = first_n<8>(W - x);
            const int e = int(x);
            auto h = [&](const f64* r) { return K::template row_fold<3>(r, e, m, 3); };
            const __m512d v =
                rank::fold<Max, f64>(h(down), rank::fold<Max, f64>(h(mid), h(up)));
            _mm512_mask_storeu_pd(d + x, m, v);
        }
    }
    return StatusOk;
}

}  // namespace zot::morph
