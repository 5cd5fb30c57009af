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
#include <utility>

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
// The portable build: strips of up to kStrip columns walked down the region, h of the two rows
// above each row kept in two strip-wide rows on the stack, so that h of each row is formed once
// for the three outputs over it. A strip's rows are read and written as runs of up to 8 KiB,
// which the hardware prefetchers follow (strips of 16 columns in registers reached a new page at
// every row of a wide image and spent most of their time waiting for memory). Lanes at or past
// the strip's end are neither read nor written.
constexpr int kStrip = 1024;
template <bool Max>
inline void wide_strip(const f64* src, int ss, f64* dst, int ds, s64 x0, s64 W, int H) {
    alignas(32) f64 ring[2][kStrip];
    const s64 n = std::min<s64>(kStrip, W - x0);
    const s64 whole = n & ~s64(3);
    const __m256i q = _mm256_cmpgt_epi64(_mm256_set1_epi64x(n - whole), _mm256_setr_epi64x(0, 1, 2, 3));
    auto h = [&](int y, s64 x, bool part) __attribute__((always_inline)) {
        const f64* r = row_at(src, ss, y) + x0 + x - 1;
        if (!part)
            return fold4<Max>(fold4<Max>(_mm256_loadu_pd(r), _mm256_loadu_pd(r + 1)), _mm256_loadu_pd(r + 2));
        return fold4<Max>(fold4<Max>(_mm256_maskload_pd(r, q), _mm256_maskload_pd(r + 1, q)), _mm256_maskload_pd(r + 2, q));
    };
    f64* up = ring[0];
    f64* mid = ring[1];
    for (s64 x = 0; x < n; x += 4) {
        const bool part = x == whole;
        _mm256_store_pd(up + x, h(-1, x, part));
        _mm256_store_pd(mid + x, h(0, x, part));
    }
    for (int y = 0; y < H; ++y) {
        f64* d = row_at(dst, ds, y) + x0;
        for (s64 x = 0; x < whole; x += 4) {
            const __m256d down = h(y + 1, x, false);
            _mm256_storeu_pd(d + x, fold4<Max>(down, fold4<Max>(_mm256_load_pd(mid + x), _mm256_load_pd(up + x))));
            _mm256_store_pd(up + x, down);
        }
        if (whole < n) {
            const __m256d down = h(y + 1, whole, true);
            _mm256_maskstore_pd(d + whole, q, fold4<Max>(down, fold4<Max>(_mm256_load_pd(mid + whole), _mm256_load_pd(up + whole))));
            _mm256_store_pd(up + whole, down);
        }
        std::swap(up, mid);
    }
}

// Chk: the argument checks in their order (engine::Checks, as the family table states them); then
// steps shorter than the rows the window reads and writes.
template <bool Max, class Chk>
StatusCode morph3x3(const f64* src, int ss, f64* dst, int ds, ImageSize roi) {
    if (StatusCode st = Chk::run({roi, 1, 8, {src, dst}, {ss, ds}})) return st;
    if (s64(ss) < 8 * s64(roi.width) + 16 || s64(ds) < 8 * s64(roi.width)) return StatusRowExceedsStep;
    using K = rank::Kernel<Max, f64, 1, false>;
    const s64 W = roi.width;
    // The portable build walks strips down the region (wide_strip); a destination that shares
    // bytes with the rows read keeps the row order below.
    if constexpr (kEmulated) {
        if (!K::overlap({row_at(src, ss, -1) - 1, ss, 8 * (W + 2), roi.height + 2}, {dst, ds, 8 * W, roi.height})) {
            for (s64 x = 0; x < W; x += kStrip) wide_strip<Max>(src, ss, dst, ds, x, W, roi.height);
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
