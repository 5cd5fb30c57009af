// Image extrema: the least and greatest value of each channel of a region (Min, Max, MinMax), in
// the pixel type, on the statistics reduction loop. Every lane starts at the first pixel's value of
// its channel. 32f compares without testing for NaN: Min and Max keep the running value only when
// it is strictly less (greater) than the incoming one, so an incoming NaN replaces it and a NaN is
// replaced by the next value; MinMax takes an incoming value only when it is strictly less
// (greater), so NaN values change nothing there, except a NaN first pixel, which stays to the end.
// Integer results do not depend on the order; they stop early once every reported channel holds
// the type's limit.
#pragma once

#include <limits>

#include "image/engine/entry_frames.h"
#include "image/stats/reduce.h"
#include "image/stats/widen.h"
#include "zotip/types.h"

namespace zot::stats {

// Min, Max: one extreme; MinMax: both, an incoming value entering only when strictly better; Both:
// both, the running value staying only when strictly better (the rule of Min and Max).
enum class Ext { Min, Max, MinMax, Both };

// Masked per-lane minimum and maximum of a register of T: lanes outside k keep s.
template <class T>
inline Vec<T> vmin(Vec<T> s, MaskT<T> k, Vec<T> a, Vec<T> b) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_mask_min_epu8(s, k, a, b);
    else if constexpr (std::is_same_v<T, u16>) return _mm512_mask_min_epu16(s, k, a, b);
    else if constexpr (std::is_same_v<T, s16>) return _mm512_mask_min_epi16(s, k, a, b);
    else return _mm512_mask_min_ps(s, k, a, b);  // a < b ? a : b (b when either is NaN)
}
template <class T>
inline Vec<T> vmax(Vec<T> s, MaskT<T> k, Vec<T> a, Vec<T> b) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_mask_max_epu8(s, k, a, b);
    else if constexpr (std::is_same_v<T, u16>) return _mm512_mask_max_epu16(s, k, a, b);
    else if constexpr (std::is_same_v<T, s16>) return _mm512_mask_max_epi16(s, k, a, b);
    else return _mm512_mask_max_ps(s, k, a, b);  // a > b ? a : b (b when either is NaN)
}
template <class T>
inline MaskT<T> veq(Vec<T> a, T v) {
    if constexpr (sizeof(T) == 1) return _mm512_cmpeq_epi8_mask(a, _mm512_set1_epi8(char(v)));
    else return _mm512_cmpeq_epi16_mask(a, _mm512_set1_epi16(short(v)));
}

// The running extremes of R reported channels of C-channel pixels, four accumulators of each kind.
template <Ext K, class T, int C, int R>
struct ExtremaOp {
    static constexpr bool kLo = K != Ext::Max, kHi = K != Ext::Min;
    static constexpr bool kFloat = std::is_same_v<T, f32>;
    // The fold order: Min and Max put the running value first (it stays only when strictly
    // better), MinMax the incoming one (it enters only when strictly better).
    static constexpr bool kIncomingFirst = K == Ext::MinMax;
    static constexpr int E = kPixelLanes<T, C>;
    static constexpr MaskT<T> kAll = MaskT<T>(~0ull);
    Vec<T> lo[4], hi[4];

    explicit ExtremaOp(const T* first) {
        alignas(64) T v[kLanes<T>];
        for (int i = 0; i < kLanes<T>; ++i) v[i] = get(first, i < E ? i % C : 0);
        const Vec<T> s = load<T>(v, kAll);
        for (int j = 0; j < 4; ++j) lo[j] = hi[j] = s;
    }
    static Vec<T> take_lo(Vec<T> r, MaskT<T> k, Vec<T> x) {
        return kIncomingFirst ? vmin<T>(r, k, x, r) : vmin<T>(r, k, r, x);
    }
    static Vec<T> take_hi(Vec<T> r, MaskT<T> k, Vec<T> x) {
        return kIncomingFirst ? vmax<T>(r, k, x, r) : vmax<T>(r, k, r, x);
    }
    void fold(MaskT<T> k, Vec<T> v) {
        if constexpr (kLo) lo[0] = take_lo(lo[0], k, v);
        if constexpr (kHi) hi[0] = take_hi(hi[0], k, v);
    }
    void fold4(Vec<T> a, Vec<T> b, Vec<T> c, Vec<T> d) {
        const Vec<T> x[4] = {a, b, c, d};
        for (int j = 0; j < 4; ++j) {
            if constexpr (kLo) lo[j] = take_lo(lo[j], kAll, x[j]);
            if constexpr (kHi) hi[j] = take_hi(hi[j], kAll, x[j]);
        }
    }
    // The four accumulators of a kind as one: first with second, third with fourth, then the two.
    static Vec<T> join(const Vec<T>* a, bool low) {
        const auto f = low ? take_lo : take_hi;
        return f(f(a[0], kAll, a[1]), kAll, f(a[2], kAll, a[3]));
    }
    static bool at_limit(Vec<T> v, T limit) {
        const u64 eq = u64(veq<T>(v, limit));
        for (int c = 0; c < R; ++c)
            if (!(eq & channel_lanes<T, C>(c))) return false;
        return true;
    }
    bool done() const {
        if constexpr (kFloat) return false;
        else {
            if (kLo && !at_limit(join(lo, true), std::numeric_limits<T>::lowest())) return false;
            if (kHi && !at_limit(join(hi, false), std::numeric_limits<T>::max())) return false;
            return true;
        }
    }
    // Each reported channel's extreme: its lanes in order by the same rule.
    static void write(const Vec<T>* a, bool low, T* out) {
        alignas(64) T v[kLanes<T>];
        _mm512_store_si512(reinterpret_cast<void*>(v), _mm512_castps_si512(cast(join(a, low))));
        for (int c = 0; c < R; ++c) {
            T r = v[c];
            for (int i = c + C; i < E; i += C) {
                const T x = v[i];
                const bool better = low ? (kIncomingFirst ? x < r : !(r < x)) : (kIncomingFirst ? x > r : !(r > x));
                if (better) r = x;
            }
            out[c] = r;
        }
    }
    static __m512 cast(Vec<T> v) {
        if constexpr (kFloat) return v;
        else return _mm512_castsi512_ps(v);
    }
    void finish(T* pMin, T* pMax) const {
        if constexpr (kLo) write(lo, true, pMin);
        if constexpr (kHi) write(hi, false, pMax);
    }
};

// The entry of every form (Chk: its argument checks in their order, engine::Checks, as the family
// table states them): the source and result pointers, the region; the step is not examined (a
// signed byte distance, 0 reads the first row again). pMin or pMax is the one result of Min or
// Max; the other is unused.
template <Ext K, class T, int C, bool AC4, class Chk>
inline StatusCode extrema(const T* src, int step, ImageSize roi, T* pMin, T* pMax) {
    const void* lo = K != Ext::Max ? static_cast<const void*>(pMin) : src;
    const void* hi = K != Ext::Min ? static_cast<const void*>(pMax) : src;
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {src, lo, hi}, {}})) return st;
    ExtremaOp<K, T, C, AC4 ? 3 : C> op(src);
    reduce_rows<T, C>(src, step, roi.width, roi.height, op);
    op.finish(pMin, pMax);
    return StatusOk;
}

template <class T, int C, bool AC4, class Chk>
inline StatusCode min_r(const T* src, int step, ImageSize roi, T* pMin) {
    return extrema<Ext::Min, T, C, AC4, Chk>(src, step, roi, pMin, nullptr);
}
template <class T, int C, bool AC4, class Chk>
inline StatusCode max_r(const T* src, int step, ImageSize roi, T* pMax) {
    return extrema<Ext::Max, T, C, AC4, Chk>(src, step, roi, nullptr, pMax);
}
template <class T, int C, bool AC4, class Chk>
inline StatusCode minmax_r(const T* src, int step, ImageSize roi, T* pMin, T* pMax) {
    return extrema<Ext::MinMax, T, C, AC4, Chk>(src, step, roi, pMin, pMax);
}

// Positions of extrema (MinIndx, MaxIndx): after each row, each reported channel's running extreme
// over the rows read so far; when it is strictly better than the kept value, it is kept with that
// row, so equal values never move the kept row. Integer searches end once every channel keeps the
// type's limit. Then the kept row is scanned for the first column that holds the kept value (32f:
// compares equal, so +0 and -0 are one value).
template <Ext K, class T, int C, int R>
struct PositionOp : ExtremaOp<K, T, C, R> {
    using Base = ExtremaOp<K, T, C, R>;
    static constexpr bool kLow = K == Ext::Min;
    T kept[R];
    s64 row[R] = {}, y = 0;

    explicit PositionOp(const T* first) : Base(first) {
        for (int c = 0; c < R; ++c) kept[c] = get(first, c);
    }
    bool done() {
        T now[R];
        Base::write(kLow ? this->lo : this->hi, kLow, now);
        bool limit = !Base::kFloat;
        for (int c = 0; c < R; ++c) {
            if (kLow ? now[c] < kept[c] : now[c] > kept[c]) {
                kept[c] = now[c];
                row[c] = y;
            }
            limit = limit && kept[c] == (kLow ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max());
        }
        ++y;
        return limit;
    }
};

// The entry of MinIndx and MaxIndx: a null source, value, x or y pointer -8, then a width or height
// below 1 -6; the step is not examined.
template <Ext K, class T, int C, bool AC4, class Chk>
inline StatusCode position(const T* src, int step, ImageSize roi, T* pValue, int* pX, int* pY) {
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {src, pValue, pX, pY}, {}})) return st;
    constexpr int R = AC4 ? 3 : C;
    PositionOp<K, T, C, R> op(src);
    reduce_rows<T, C>(src, step, roi.width, roi.height, op);
    for (int c = 0; c < R; ++c) {
        const T* p = row_at(src, s64(step), op.row[c]) + c;
        s64 x = 0;
        while (x < roi.width && !(get(p, x * C) == op.kept[c])) ++x;  // (rows at any byte step)
        pValue[c] = op.kept[c];
        pX[c] = int(x < roi.width ? x : 0);  // a NaN extreme matches nothing
        pY[c] = int(op.row[c]);
    }
    return StatusOk;
}

template <class T, int C, bool AC4, class Chk>
inline StatusCode minindx_r(const T* src, int step, ImageSize roi, T* pMin, int* pX, int* pY) {
    return position<Ext::Min, T, C, AC4, Chk>(src, step, roi, pMin, pX, pY);
}
template <class T, int C, bool AC4, class Chk>
inline StatusCode maxindx_r(const T* src, int step, ImageSize roi, T* pMax, int* pX, int* pY) {
    return position<Ext::Max, T, C, AC4, Chk>(src, step, roi, pMax, pX, pY);
}

}  // namespace zot::stats
