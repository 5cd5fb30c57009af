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

#include <algorithm>

#include "filter/rank/rank.h"
#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::morph {

// M of four lanes, for h and for the fold of the rows, by the 256-bit maximum and minimum, which
// give their second operand for equal or unordered operands as the 512-bit ones do.
template <bool Max>
inline __m256d fold4(__m256d r, __m256d e) {
    return Max ? _mm256_max_pd(r, e) : _mm256_min_pd(r, e);
}
// Columns x .. x + 4G - 1 of the outputs (G groups of four; lanes at or past W neither read nor
// written), rows 0 .. H - 1, keeping h of the two rows above in registers.
template <bool Max, int G>
inline void column_strip(const f64* src, int ss, f64* dst, int ds, s64 x, s64 W, int H) {
    __m256i q[G];
    const bool whole = x + 4 * G <= W;
    for (int g = 0; g < G; ++g) {
        const s64 n = std::min<s64>(4, std::max<s64>(0, W - x - 4 * g));
        q[g] = _mm256_cmpgt_epi64(_mm256_set1_epi64x(n), _mm256_setr_epi64x(0, 1, 2, 3));
    }
    auto h = [&](int y, int g) __attribute__((always_inline)) {
        const f64* r = row_at(src, ss, y) + x + 4 * g - 1;
        if (whole)
            return fold4<Max>(fold4<Max>(_mm256_loadu_pd(r), _mm256_loadu_pd(r + 1)), _mm256_loadu_pd(r + 2));
        return fold4<Max>(fold4<Max>(_mm256_maskload_pd(r, q[g]), _mm256_maskload_pd(r + 1, q[g])),
                          _mm256_maskload_pd(r + 2, q[g]));
    };
    __m256d up[G], mid[G];
    for (int g = 0; g < G; ++g) {
        up[g] = h(-1, g);
        mid[g] = h(0, g);
    }
    for (int y = 0; y < H; ++y) {
        f64* d = row_at(dst, ds, y) + x;
        for (int g = 0; g < G; ++g) {
            const __m256d down = h(y + 1, g);
            const __m256d v = fold4<Max>(down, fold4<Max>(mid[g], up[g]));
            if (whole) _mm256_storeu_pd(d + 4 * g, v);
            else _mm256_maskstore_pd(d + 4 * g, q[g], v);
            up[g] = mid[g];
            mid[g] = down;
        }
    }
}
template <bool Max>
inline void columns(const f64* src, int ss, f64* dst, int ds, ImageSize roi) {
    const s64 W = roi.width;
    for (s64 x = 0; x < W; x += 16) column_strip<Max, 4>(src, ss, dst, ds, x, W, roi.height);
}

// Chk: the argument checks in their order (engine::Checks, as the family table states them); then
// steps shorter than the rows the window reads and writes.
template <bool Max, class Chk>
StatusCode morph3x3(const f64* src, int ss, f64* dst, int ds, ImageSize roi) {
    if (StatusCode st = Chk::run({roi, 1, 8, {src, dst}, {ss, ds}})) return st;
    if (s64(ss) < 8 * s64(roi.width) + 16 || s64(ds) < 8 * s64(roi.width)) return StatusRowExceedsStep;
    using K = rank::Kernel<Max, f64, 1, false>;
    const s64 W = roi.width;
    // The portable build walks columns of 16 outputs down the region in 256-bit registers, each
    // row's h formed once for the three outputs over it; a destination that shares bytes with
    // the rows read keeps the row order below.
    if constexpr (kEmulated) {
        if (!K::overlap({row_at(src, ss, -1) - 1, ss, 8 * (W + 2), roi.height + 2}, {dst, ds, 8 * W, roi.height})) {
            columns<Max>(src, ss, dst, ds, roi);
            return StatusOk;
        }
    }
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
