// The reduction loop of the statistics families: one walk over the rows of an interleaved image of
// C channels, folding 64-byte registers of elements into an operation's running state. A register
// holds whole pixels (C3: the largest multiple of three lanes), so lane i always carries channel
// (i mod C); the end of a row is read under a mask, never past the row's last element. The
// operation decides after each row whether the answer can still change (the early stop). A second
// walk reads two images in step, for the statistics of a pair (norms of a difference).
#pragma once

#include <immintrin.h>

#include "vector/lanes.h"
#include "vector/rules.h"

namespace zot::stats {

// Lanes of a register of T that hold whole pixels of C channels.
template <class T, int C>
constexpr int kPixelLanes = kLanes<T> / C * C;

// The lanes of channel c among the pixel lanes.
template <class T, int C>
constexpr u64 channel_lanes(int c) {
    u64 m = 0;
    for (int i = c; i < kPixelLanes<T, C>; i += C) m |= 1ull << i;
    return m;
}

// Walks h rows of w pixels from src (rows step bytes apart, a signed distance): for each row,
// op.fold(k, v) for every register v of the row's elements, k the mask of its lanes (lanes outside
// k are 0 and not read); whole registers come in groups of four as op.fold4(v0, v1, v2, v3) so the
// operation can keep independent accumulators. After each row, op.done() ends the walk early.
template <class T, int C, class Op>
inline void reduce_rows(const T* src, s64 step, s64 w, s64 h, Op& op) {
    constexpr int E = kPixelLanes<T, C>;
    using M = MaskT<T>;
    constexpr M full = M(u64(all_lanes<kLanes<T>>()) >> (kLanes<T> - E));
    const s64 n = w * C;
    for (s64 y = 0; y < h; ++y) {
        const T* p = row_at(src, step, y);
        s64 x = 0;
        for (; x + 4 * E <= n; x += 4 * E)
            op.fold4(load<T>(p + x, full), load<T>(p + x + E, full), load<T>(p + x + 2 * E, full),
                     load<T>(p + x + 3 * E, full));
        for (; x < n; x += E) {
            const M k = n - x >= E ? full : first_n<kLanes<T>>(n - x);
            op.fold(k, load<T>(p + x, k));
        }
        if (op.done()) return;
    }
}

// The same walk over two images of the same size read in step (rows stepA and stepB bytes apart):
// op.fold(k, a, b) for every pair of registers at the same elements, whole registers in groups of
// four as op.fold4(a, b) with arrays of four registers of each image; op.done() after each row.
template <class T, int C, class Op>
inline void reduce_rows2(const T* srcA, s64 stepA, const T* srcB, s64 stepB, s64 w, s64 h, Op& op) {
    constexpr int E = kPixelLanes<T, C>;
    using M = MaskT<T>;
    constexpr M full = M(u64(all_lanes<kLanes<T>>()) >> (kLanes<T> - E));
    const s64 n = w * C;
    for (s64 y = 0; y < h; ++y) {
        const T* p = row_at(srcA, stepA, y);
        const T* q = row_at(srcB, stepB, y);
        s64 x = 0;
        for (; x + 4 * E <= n; x += 4 * E) {
            const Vec<T> a[4] = {load<T>(p + x, full), load<T>(p + x + E, full), load<T>(p + x + 2 * E, full),
                                 load<T>(p + x + 3 * E, full)};
            const Vec<T> b[4] = {load<T>(q + x, full), load<T>(q + x + E, full), load<T>(q + x + 2 * E, full),
                                 load<T>(q + x + 3 * E, full)};
            op.fold4(a, b);
        }
        for (; x < n; x += E) {
            const M k = n - x >= E ? full : first_n<kLanes<T>>(n - x);
            op.fold(k, load<T>(p + x, k), load<T>(q + x, k));
        }
        if (op.done()) return;
    }
}

}  // namespace zot::stats
