// The reduction loop of the statistics families: one walk over the rows of an interleaved image of
// C channels, folding 64-byte registers of elements into an operation's running state. A register
// holds whole pixels (C3: the largest multiple of three lanes), so lane i always carries channel
// (i mod C); the end of a row is read under a mask, never past the row's last element. The
// operation decides after each row whether the answer can still change (the early stop). A second
// walk reads two images in step, for the statistics of a pair (norms of a difference).
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::stats {

// Lanes of a register of T that hold whole pixels of C channels.
template <class T, int C>
constexpr int kPixelLanes = kLanes<T> / C * C;

// The lanes of channel c among the pixel lanes, for each c (a table built at compile time: worked
// out where it is used, the mask was rebuilt lane by lane at every use).
template <class T, int C>
struct ChannelLanes {
    u64 m[C];
};
template <class T, int C>
constexpr ChannelLanes<T, C> make_channel_lanes() {
    ChannelLanes<T, C> t{};
    for (int c = 0; c < C; ++c)
        for (int i = c; i < kPixelLanes<T, C>; i += C) t.m[c] |= 1ull << i;
    return t;
}
template <class T, int C>
inline constexpr ChannelLanes<T, C> kChannelLanes = make_channel_lanes<T, C>();
template <class T, int C>
constexpr u64 channel_lanes(int c) {
    return kChannelLanes<T, C>.m[c];
}

// Whether an operation takes a leading run of each row straight from memory (a member kRun that
// is true).
template <class Op, class = void>
struct TakesRun : std::false_type {};
template <class Op>
struct TakesRun<Op, std::enable_if_t<Op::kRun>> : std::true_type {};

// Walks h rows of w pixels from src (rows step bytes apart, a signed distance): for each row, an
// operation that takes a run first gets the row (x = op.run(p, n) returns the element after the
// run); then op.fold(k, v) for every register v of the rest of the row's elements, k the mask of
// its lanes (lanes outside k are 0 and not read); whole registers come in groups of four as
// op.fold4(v0, v1, v2, v3) so the operation can keep independent accumulators. After each row,
// op.done() ends the walk early.
template <class T, int C, class Op>
inline void reduce_rows(const T* src, s64 step, s64 w, s64 h, Op& op) {
    constexpr int E = kPixelLanes<T, C>;
    using M = MaskT<T>;
    constexpr M full = M(u64(all_lanes<kLanes<T>>()) >> (kLanes<T> - E));
    const s64 n = w * C;
    for (s64 y = 0; y < h; ++y) {
        const T* p = row_at(src, step, y);
        s64 x = 0;
        if constexpr (TakesRun<Op>::value) x = op.run(p, n);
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

// What a two-source operation takes: a leading run of each row straight from the two rows
// (Op::kRun, x = op.run(p, q, n) returns the element after the run), whole registers four at a
// time (op.fold4(a, b) with arrays of four registers of each source), and one register pair with
// or without its column (op.fold(k, a, b, x) or op.fold(k, a, b)).
template <class Op, class V, class = void>
struct TakesFour : std::false_type {};
template <class Op, class V>
struct TakesFour<Op, V, std::void_t<decltype(std::declval<Op&>().fold4(std::declval<const V*>(),
                                                                        std::declval<const V*>()))>>
    : std::true_type {};
template <class Op, class M, class V, class = void>
struct TakesColumn : std::false_type {};
template <class Op, class M, class V>
struct TakesColumn<Op, M, V, std::void_t<decltype(std::declval<Op&>().fold(std::declval<M>(), std::declval<V>(),
                                                                          std::declval<V>(), s64()))>>
    : std::true_type {};

// Two sources of the same size walked together, rows stepA and stepB bytes apart: for each row,
// every pair of registers of E elements (a multiple of C, at most a register's lanes) at element x
// of the row goes to the operation in the largest form it takes (above); the row's last register
// under the mask k of its lanes (lanes outside k are 0 and not read). After each row, op.done()
// ends the walk early. An operation that takes the column can give each column its own
// accumulator.
template <class T, int C, int E = kPixelLanes<T, C>, class Op>
__attribute__((always_inline)) inline void reduce_rows2(const T* a, s64 stepA, const T* b, s64 stepB, s64 w,
                                                        s64 h, Op& op) {
    static_assert(E % C == 0 && E <= kLanes<T>);
    using M = MaskT<T>;
    using V = Vec<T>;
    constexpr M full = M(u64(all_lanes<kLanes<T>>()) >> (kLanes<T> - E));
    const s64 n = w * C;
    auto fold = [&op](M k, const V& va, const V& vb, s64 x) __attribute__((always_inline)) {
        if constexpr (TakesColumn<Op, M, V>::value) op.fold(k, va, vb, x);
        else op.fold(k, va, vb);
    };
    for (s64 y = 0; y < h; ++y) {
        const T* p = row_at(a, stepA, y);
        const T* q = row_at(b, stepB, y);
        s64 x = 0;
        if constexpr (TakesRun<Op>::value) {
            x = op.run(p, q, n);
        } else if constexpr (TakesFour<Op, V>::value) {
            for (; x + 4 * E <= n; x += 4 * E) {
                const V va[4] = {load<T>(p + x, full), load<T>(p + x + E, full), load<T>(p + x + 2 * E, full),
                                 load<T>(p + x + 3 * E, full)};
                const V vb[4] = {load<T>(q + x, full), load<T>(q + x + E, full), load<T>(q + x + 2 * E, full),
                                 load<T>(q + x + 3 * E, full)};
                op.fold4(va, vb);
            }
        }
        for (; x + E <= n; x += E) fold(full, load<T>(p + x, full), load<T>(q + x, full), x);
        if (x < n) {
            const M k = first_n<kLanes<T>>(n - x);
            fold(k, load<T>(p + x, k), load<T>(q + x, k), x);
        }
        if (op.done()) return;
    }
}

// A walk that reads whole registers whatever the layout: groups of G registers, G = 3 for three
// channels (three registers hold whole pixels; register j of a group starts at element
// j * kLanes mod 3 of its pixel, its phase) and 4 otherwise (phase 0, every register holds whole
// pixels); the row's last registers one by one under masks, with their phases. With one source
// op.fold(k, v, phase) and op.foldG(const Vec<T>* v); with two op.fold(k, a, b, phase) and
// op.foldG(a, b). op.done() after each row.
template <int C>
constexpr int kGroup = C == 3 ? 3 : 4;

template <class T, int C, class Op, class... S>
inline void reduce_phased_impl(s64 w, s64 h, Op& op, const T* const* src, const s64* step) {
    constexpr int L = kLanes<T>, G = kGroup<C>, N = sizeof...(S);
    const s64 n = w * C;
    for (s64 y = 0; y < h; ++y) {
        const T* p[N];
        for (int i = 0; i < N; ++i) p[i] = row_at(src[i], step[i], y);
        s64 x = 0;
        for (; x + G * L <= n; x += G * L) {
            Vec<T> v[N][G];
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < G; ++j) v[i][j] = load<T>(p[i] + x + j * L, all_lanes<L>());
            if constexpr (N == 1) op.foldG(v[0]);
            else op.foldG(v[0], v[1]);
        }
        for (int j = 0; x < n; x += L, ++j) {
            const MaskT<T> k = first_n<L>(n - x);
            const int phase = C == 3 ? j : 0;
            if constexpr (N == 1) op.fold(k, load<T>(p[0] + x, k), phase);
            else op.fold(k, load<T>(p[0] + x, k), load<T>(p[1] + x, k), phase);
        }
        if (op.done()) return;
    }
}
template <class T, int C, class Op>
inline void reduce_phased(const T* src, s64 step, s64 w, s64 h, Op& op) {
    const T* s[1] = {src};
    const s64 st[1] = {step};
    reduce_phased_impl<T, C, Op, T>(w, h, op, s, st);
}
template <class T, int C, class Op>
inline void reduce_phased2(const T* a, s64 as, const T* b, s64 bs, s64 w, s64 h, Op& op) {
    const T* s[2] = {a, b};
    const s64 st[2] = {as, bs};
    reduce_phased_impl<T, C, Op, T, T>(w, h, op, s, st);
}

}  // namespace zot::stats
