// The reduction loop of the statistics families: one walk over the rows of an interleaved image of
// C channels, folding 64-byte registers of elements into an operation's running state. A register
// holds whole pixels (C3: the largest multiple of three lanes), so lane i always carries channel
// (i mod C); the end of a row is read under a mask, never past the row's last element. The
// operation decides after each row whether the answer can still change (the early stop).
#pragma once

#include <immintrin.h>

#include <type_traits>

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

// True when an operation takes two whole registers of each source at once (Op::kPairs, op.fold2).
template <class Op, class = void>
struct TakesPairs : std::false_type {};
template <class Op>
struct TakesPairs<Op, std::enable_if_t<Op::kPairs>> : std::true_type {};

// Two sources walked together, rows step bytes apart each: for each row, op.fold(k, a, b, x) for
// every pair of registers of E elements (a multiple of C, at most a register's lanes) at element
// x of the row, k the mask of their lanes (lanes outside k are 0 and not read); after each row,
// op.done() ends the walk early. The operation sees the column of every register, so it can give
// each column its own accumulator. An operation with kPairs true takes the whole registers two at
// a time, as op.fold2(a0, b0, a1, b1, x) at x and x + E, the rest one by one.
template <class T, int C, int E = kPixelLanes<T, C>, class Op>
__attribute__((always_inline)) inline void reduce_rows2(const T* a, s64 stepA, const T* b, s64 stepB, s64 w, s64 h, Op& op) {
    static_assert(E % C == 0 && E <= kLanes<T>);
    using M = MaskT<T>;
    constexpr M full = M(u64(all_lanes<kLanes<T>>()) >> (kLanes<T> - E));
    const s64 n = w * C;
    for (s64 y = 0; y < h; ++y) {
        const T* p = row_at(a, stepA, y);
        const T* q = row_at(b, stepB, y);
        s64 x = 0;
        if constexpr (TakesPairs<Op>::value)
            for (; x + 2 * E <= n; x += 2 * E)
                op.fold2(load<T>(p + x, full), load<T>(q + x, full), load<T>(p + x + E, full), load<T>(q + x + E, full), x);
        for (; x + E <= n; x += E) op.fold(full, load<T>(p + x, full), load<T>(q + x, full), x);
        if (x < n) {
            const M k = first_n<kLanes<T>>(n - x);
            op.fold(k, load<T>(p + x, k), load<T>(q + x, k), x);
        }
        if (op.done()) return;
    }
}

}  // namespace zot::stats
