// Counting pixels in a value range: per channel, the pixels p with lo <= p <= hi, on the statistics
// reduction loop. 32f tests "p not less than lo and p at most hi", so a NaN pixel never counts, a
// NaN lower bound excludes nothing and a NaN upper bound counts nothing. Counts are exact and
// reduced modulo 2^32.
#pragma once

#include "image/engine/entry_frames.h"
#include "image/stats/reduce.h"
#include "zotip/types.h"

namespace zot::stats {

template <class T, int C, int R>
struct CountOp {
    static constexpr int E = kPixelLanes<T, C>;
    Vec<T> lo, hi;
    u64 count[R] = {};

    CountOp(const T* l, const T* h) {
        alignas(64) T a[kLanes<T>], b[kLanes<T>];
        for (int i = 0; i < kLanes<T>; ++i) {
            a[i] = l[i < E ? (i % C < R ? i % C : 0) : 0];
            b[i] = h[i < E ? (i % C < R ? i % C : 0) : 0];
        }
        lo = load<T>(a, MaskT<T>(~0ull));
        hi = load<T>(b, MaskT<T>(~0ull));
    }
    MaskT<T> inside(MaskT<T> k, Vec<T> v) const {
        if constexpr (std::is_same_v<T, f32>)
            return _mm512_mask_cmp_ps_mask(_mm512_mask_cmp_ps_mask(k, v, lo, _CMP_NLT_UQ), v, hi, _CMP_LE_OQ);
        else return _mm512_mask_cmple_epu8_mask(_mm512_mask_cmpge_epu8_mask(k, v, lo), v, hi);
    }
    void add(u64 in) {
        if constexpr (R == 1) count[0] += u64(_mm_popcnt_u64(in));
        else
            for (int c = 0; c < R; ++c) count[c] += u64(_mm_popcnt_u64(in & channel_lanes<T, C>(c)));
    }
    void fold(MaskT<T> k, Vec<T> v) { add(u64(inside(k, v))); }
    void fold4(Vec<T> a, Vec<T> b, Vec<T> c, Vec<T> d) {
        const MaskT<T> all = MaskT<T>(~0ull);
        fold(all, a);
        fold(all, b);
        fold(all, c);
        fold(all, d);
    }
    bool done() const { return false; }
};

// The entry: a null source, count or bounds pointer -8, a step below 1 -14, a width or height below
// 1 -6, a lower bound above its upper bound -7 (channels in order; 32f by an ordered comparison, so
// a NaN bound passes).
// Chk: the checks in their order (engine::Checks, as the family table states them); the bounds'
// order is the Values check.
template <class T, int C, bool AC4, class Chk>
inline StatusCode count_in_range(const T* src, int step, ImageSize roi, int* counts, const T* lo, const T* hi) {
    constexpr int R = AC4 ? 3 : C;
    const auto bounds_ok = [lo, hi] {
        for (int c = 0; c < R; ++c)
            if (lo[c] > hi[c]) return StatusBadRange;
        return StatusOk;
    };
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {src, counts, lo, hi}, {step}}, engine::NoCheck{}, bounds_ok))
        return st;
    CountOp<T, C, R> op(lo, hi);
    reduce_rows<T, C>(src, step, roi.width, roi.height, op);
    for (int c = 0; c < R; ++c) counts[c] = int(u32(op.count[c]));
    return StatusOk;
}

template <class T, int C, bool AC4, class Chk>
inline StatusCode count_r(const T* src, int step, ImageSize roi, int* counts, T lo, T hi) {
    return count_in_range<T, C, AC4, Chk>(src, step, roi, counts, &lo, &hi);
}

}  // namespace zot::stats
