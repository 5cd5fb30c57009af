// Block extrema: the least and greatest pixel of every block of a grid over a one-channel image,
// written as the elements of two small images laid out as the blocks are, and the extremes of the
// whole image. Each block is one walk of the statistics reduction loop over its rows, its running
// values starting at its top-left pixel; a fold keeps the running value only when it is strictly
// smaller (greater) than the incoming one, so a 32f NaN replaces it and is replaced by the next
// value. The global values start at the first pixel and take each block's extreme by the same
// rule, block rows from the top, blocks from the left. A global value asked for is always the
// image's extreme, also when its block array is absent (that extreme is then computed for the
// blocks without being stored).
#pragma once

#include <algorithm>
#include <cstring>

#include "image/engine/entry_frames.h"
#include "image/stats/extrema.h"
#include "zotip/types.h"

namespace zot::stats {

template <Ext K, class T>
inline void block_walk(const T* src, s64 step, s64 w, s64 h, T* lo, s64 loStep, T* hi, s64 hiStep, s64 bw, s64 bh,
                       T* gLo, T* gHi) {
    const T first_pixel = get(src, 0);  // (rows are byte steps apart: any alignment)
    T g[2] = {first_pixel, first_pixel};
    for (s64 r = 0, y0 = 0; y0 < h; ++r, y0 += bh) {
        for (s64 c = 0, x0 = 0; x0 < w; ++c, x0 += bw) {
            const T* first = row_at(src, step, y0) + x0;
            ExtremaOp<K, T, 1, 1> op(first);
            reduce_rows<T, 1>(first, step, std::min(bw, w - x0), std::min(bh, h - y0), op);
            T v[2] = {first_pixel, first_pixel};
            op.finish(&v[0], &v[1]);
            if (K != Ext::Max) {
                if (lo) std::memcpy(row_at(lo, loStep, r) + c, &v[0], sizeof(T));
                if (!(g[0] < v[0])) g[0] = v[0];
            }
            if (K != Ext::Min) {
                if (hi) std::memcpy(row_at(hi, hiStep, r) + c, &v[1], sizeof(T));
                if (!(g[1] > v[1])) g[1] = v[1];
            }
        }
    }
    if (gLo) *gLo = g[0];
    if (gHi) *gHi = g[1];
}

// The entry: a null source -8, both arrays null -8, a width below 1 -6, a height or block side
// below 1 -6, a source step shorter than the row -14, a given array's step shorter than its row of
// ceil(w / bw) elements -14.
// Chk: the argument checks before the block's (engine::Checks, as the family table states them):
// the source, then one of the two arrays at least.
template <class T, class Chk>
inline StatusCode block_minmax(const T* src, int srcStep, ImageSize size, T* lo, int loStep, T* hi, int hiStep,
                               ImageSize block, T* gLo, T* gHi) {
    const void* either = lo ? static_cast<const void*>(lo) : hi;
    if (StatusCode st = Chk::run({size, 1, s64(sizeof(T)), {src, either}, {}})) return st;
    if (size.width < 1) return StatusBadSize;
    if (size.height < 1 || block.width < 1 || block.height < 1) return StatusBadSize;
    const s64 w = size.width, h = size.height, bw = block.width, bh = block.height;
    const s64 es = s64(sizeof(T)), nbx = (w + bw - 1) / bw;
    if (s64(srcStep) < w * es) return StatusBadStep;
    if (lo && s64(loStep) < nbx * es) return StatusBadStep;
    if (hi && s64(hiStep) < nbx * es) return StatusBadStep;
    const bool wantLo = lo || gLo, wantHi = hi || gHi;
    if (wantLo && wantHi) block_walk<Ext::Both>(src, srcStep, w, h, lo, loStep, hi, hiStep, bw, bh, gLo, gHi);
    else if (wantLo) block_walk<Ext::Min>(src, srcStep, w, h, lo, loStep, hi, hiStep, bw, bh, gLo, gHi);
    else block_walk<Ext::Max>(src, srcStep, w, h, lo, loStep, hi, hiStep, bw, bh, gLo, gHi);
    return StatusOk;
}

}  // namespace zot::stats
