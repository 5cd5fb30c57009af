// Thresholds of images, channel by channel, as one element-wise operation per variant on the
// engine: the per-channel thresholds and values are the engine's channel constants, AC4 forms
// store the colour lanes only (alpha is neither read nor written), in place is the source that is
// also the destination. Comparisons are strict, unsigned for 8u and 16u, signed for 16s, ordered
// for 32f (a NaN operand makes a comparison false), in every layout:
//   Clamp, greater side: t if t < p, else p      less side: t if t > p, else p
//   Value, greater side: v if p > t, else p      less side: v if p < t, else p
//   Two-sided: the upper value if upper t < p; else p if lower t <= p; else the lower value.
// So a NaN element is copied by the one-sided variants and becomes the lower value in the
// two-sided one, and a NaN threshold of a one-sided variant copies the image.
//
// The argument checks and their order are the family table's (core/families/logic.py): besides
// the image's, the operation (other than CompareLess or CompareGreater -9999) and the thresholds
// and values (a null array -8; two-sided: an upper threshold below the lower one in a thresholded
// channel, or a NaN threshold, -18). Nothing is written on failure.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <type_traits>

#include "core/impl.h"
#include "image/compare/compare.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"

namespace zot::thr {

using cmp::holds;
using cmp::Rel;

// The variants; the side of a one-sided one is a member of its operation.
enum class Var { Clamp, Value, Both };

template <class T>
inline Vec<T> select(MaskT<T> m, const Vec<T>& no, const Vec<T>& yes) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_mask_mov_ps(no, m, yes);
    else if constexpr (sizeof(T) == 1) return _mm512_mask_mov_epi8(no, m, yes);
    else return _mm512_mask_mov_epi16(no, m, yes);
}

template <class T, Var V, bool Greater>
struct ThreshOp {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
#if ZOT_EMULATED_AVX512
    // The portable build's 32f steps: the register's elements as two 256-bit halves (a whole
    // register read directly, a partial one by the masked load, its other lanes 0).
    __attribute__((always_inline)) static void halves(MaskT<T> m, const T* p, __m256* h) {
        if (m == all_lanes<kBlock>()) {
            h[0] = _mm256_loadu_ps(p);
            h[1] = _mm256_loadu_ps(p + 8);
        } else {
            const __m512 v = load<T>(p, m);
            h[0] = zot_emu::half<__m256>(v, 0);
            h[1] = zot_emu::half<__m256>(v, 1);
        }
    }
    // 32f by halves: x where the ordered comparison `pred` of a against b fails, y where it
    // holds (a and b: 0 the element, 1 the first constant, 2 the second), by comparisons into
    // vectors and blends, in place of the emulated comparison into a mask and the masked move
    // that spreads it out again.
    template <int pred, bool AX>
    __attribute__((always_inline)) static Vec<T> blend_by(MaskT<T> m, const T* p, const Vec<T>& c, const Vec<T>& y) {
        __m256 h[2];
        halves(m, p, h);
        for (int i = 0; i < 2; ++i) {
            using zot_emu::half;
            const __m256 k = half<__m256>(c, i);
            const __m256 holds = AX ? _mm256_cmp_ps(h[i], k, pred) : _mm256_cmp_ps(k, h[i], pred);
            h[i] = _mm256_blendv_ps(h[i], half<__m256>(y, i), holds);
        }
        return zot_emu::join<__m512>(h[0], h[1]);
    }
    // Integers by halves: v where x is beyond t, else x, by a blend on a compare (8u and 16u:
    // x <= t as x == min(x, t), t <= x as t == min(x, t); 16s the signed compare of the side),
    // in place of the emulated comparison into a mask and the masked move.
    __attribute__((always_inline)) static Vec<T> blend_int(MaskT<T> m, const T* p, const Vec<T>& t, const Vec<T>& v) {
        __m256i h[2];
        load_halves<T, kBlock>(p, m, h);
        for (int i = 0; i < 2; ++i) {
            using zot_emu::half;
            const __m256i x = h[i], k = half<__m256i>(t, i), y = half<__m256i>(v, i);
            if constexpr (std::is_same_v<T, s16>) {
                h[i] = _mm256_blendv_epi8(x, y, Greater ? _mm256_cmpgt_epi16(x, k) : _mm256_cmpgt_epi16(k, x));
            } else {
                const __m256i low = sizeof(T) == 1 ? _mm256_min_epu8(x, k) : _mm256_min_epu16(x, k);
                const __m256i kept = sizeof(T) == 1 ? _mm256_cmpeq_epi8(low, Greater ? x : k) : _mm256_cmpeq_epi16(low, Greater ? x : k);
                h[i] = _mm256_blendv_epi8(y, x, kept);
            }
        }
        return zot_emu::join<__m512i>(h[0], h[1]);
    }
#endif
    // One-sided: the threshold register (and the value register).
    __attribute__((always_inline)) Vec<T> operator()(MaskT<T> m, const T* p, const Vec<T>& t) const {
#if ZOT_EMULATED_AVX512
        // t where t < x (greater side) or t > x (less side).
        if constexpr (std::is_same_v<T, f32>) return blend_by<Greater ? _CMP_LT_OQ : _CMP_GT_OQ, false>(m, p, t, t);
#endif
        const Vec<T> x = load<T>(p, m);
#if ZOT_EMULATED_AVX512
        // The portable build: integer clamps as the minimum (greater side) or maximum (less side)
        // in the element type's order, which is what the strict comparison selects, in place of
        // the emulated comparison into a mask and the masked move that spreads it out again.
        if constexpr (std::is_same_v<T, u8>) return Greater ? _mm512_min_epu8(t, x) : _mm512_max_epu8(t, x);
        else if constexpr (std::is_same_v<T, u16>) return Greater ? _mm512_min_epu16(t, x) : _mm512_max_epu16(t, x);
        else if constexpr (std::is_same_v<T, s16>) return Greater ? _mm512_min_epi16(t, x) : _mm512_max_epi16(t, x);
#endif
        return Greater ? select<T>(holds<T, Rel::Lt>(t, x), x, t) : select<T>(holds<T, Rel::Gt>(t, x), x, t);
    }
    __attribute__((always_inline)) Vec<T> operator()(MaskT<T> m, const T* p, const Vec<T>& t, const Vec<T>& v) const {
#if ZOT_EMULATED_AVX512
        // v where x > t (greater side) or x < t (less side).
        if constexpr (std::is_same_v<T, f32>) return blend_by<Greater ? _CMP_GT_OQ : _CMP_LT_OQ, true>(m, p, t, v);
        else return blend_int(m, p, t, v);
#endif
        const Vec<T> x = load<T>(p, m);
        return select<T>(Greater ? holds<T, Rel::Gt>(x, t) : holds<T, Rel::Lt>(x, t), x, v);
    }
    // Two-sided: lower threshold and value, upper threshold and value.
    __attribute__((always_inline)) Vec<T> operator()(MaskT<T> m, const T* p, const Vec<T>& tl, const Vec<T>& vl, const Vec<T>& tg,
                      const Vec<T>& vg) const {
#if ZOT_EMULATED_AVX512
        // The portable build: 32f by halves, with comparisons into vectors and blends, in place of
        // the emulated comparisons into masks and the masked moves that spread them out again.
        if constexpr (std::is_same_v<T, f32>) {
            __m256 h[2];
            halves(m, p, h);
            for (int i = 0; i < 2; ++i) {
                using zot_emu::half;
                const __m256 x = h[i];
                const __m256 below = _mm256_blendv_ps(half<__m256>(vl, i), x, _mm256_cmp_ps(half<__m256>(tl, i), x, _CMP_LE_OQ));
                h[i] = _mm256_blendv_ps(below, half<__m256>(vg, i), _mm256_cmp_ps(half<__m256>(tg, i), x, _CMP_LT_OQ));
            }
            return zot_emu::join<__m512>(h[0], h[1]);
        }
#endif
        const Vec<T> x = load<T>(p, m);
        return select<T>(holds<T, Rel::Lt>(tg, x), select<T>(holds<T, Rel::Le>(tl, x), vl, x), vg);
    }
};

// The constants of the thresholded channels (C1 one, C3 and AC4 three, C4 four; alpha 0).
template <class T, int C, bool AC4>
inline ChannelConst<T, C> channels(const T* v) {
    T c[4] = {v[0], C > 1 ? v[1] : T(0), C > 1 ? v[2] : T(0), C == 4 && !AC4 ? v[3] : T(0)};
    return ChannelConst<T, C>(c);
}

template <class T, int C, bool AC4, class Op, class... K>
inline StatusCode run(const Op& op, const T* s, int ss, T* d, int ds, ImageSize r, const K&... k) {
    const s64 n = s64(r.width) * C;
    // The portable build never streams: the walk that can stream took 1.05-1.35 times as long
    // there for 16s and 32f images, at 256x256 too (measured while its 64-byte streaming stores
    // were still ordinary stores).
    const bool nt = !kEmulated && !AC4 && s != d &&
                    engine::streams(engine::Stream::BytesHalf, n * r.height, n, int(sizeof(T)), int(sizeof(T)));
    engine::run_image(op, d, ds, engine::Region{n, r.height}, AC4, nt, engine::Src<T>{s, ss},
                      engine::Const<T, C>{&k}...);
    return StatusOk;
}

// Chk, in every entry below: the argument checks in their order (engine::Checks, as the family
// table states them for the entry); the operation is the Mode, the thresholds and values the Values.
template <class T, int C, class Chk, class M, class V>
inline StatusCode checks(const T* s, int ss, const T* d, int ds, ImageSize r, const M& mode, const V& values) {
    return Chk::run({r, C, s64(sizeof(T)), {s, d}, {ss, ds}}, mode, values);
}

// One-sided thresholds: V Clamp (t only; v is not read) or Value; op CompareGreater or CompareLess.
template <class T, int C, bool AC4, Var V, class Chk>
StatusCode threshold(const T* s, int ss, T* d, int ds, ImageSize r, const T* t, const T* v, int op) {
    const bool op_ok = op == CompareGreater || op == CompareLess;
    const auto mode = [&] { return op_ok ? StatusOk : StatusUnsupportedMode; };
    const auto values = [&] { return !t || (V == Var::Value && !v) ? StatusNullPointer : StatusOk; };
    if (const StatusCode st = checks<T, C, Chk>(s, ss, d, ds, r, mode, values)) return st;
    const ChannelConst<T, C> tc = channels<T, C, AC4>(t);
    if constexpr (V == Var::Clamp) {
        return op == CompareGreater ? run<T, C, AC4>(ThreshOp<T, V, true>{}, s, ss, d, ds, r, tc)
                                    : run<T, C, AC4>(ThreshOp<T, V, false>{}, s, ss, d, ds, r, tc);
    } else {
        const ChannelConst<T, C> vc = channels<T, C, AC4>(v);
        return op == CompareGreater ? run<T, C, AC4>(ThreshOp<T, V, true>{}, s, ss, d, ds, r, tc, vc)
                                    : run<T, C, AC4>(ThreshOp<T, V, false>{}, s, ss, d, ds, r, tc, vc);
    }
}

// Two-sided thresholds: the four arrays, then an upper threshold below the lower one (or a NaN).
template <class T, int C, bool AC4, class Chk>
StatusCode threshold2(const T* s, int ss, T* d, int ds, ImageSize r, const T* tl, const T* vl, const T* tg,
                      const T* vg) {
    const auto values = [&] {
        if (!tl || !vl || !tg || !vg) return StatusNullPointer;
        for (int c = 0; c < (AC4 ? 3 : C); ++c) {
            if constexpr (std::is_same_v<T, f32>) {
                if (std::isnan(tl[c]) || std::isnan(tg[c]) || tl[c] > tg[c]) return StatusBadThresholdOrder;
            } else if (tg[c] < tl[c]) {
                return StatusBadThresholdOrder;
            }
        }
        return StatusOk;
    };
    if (const StatusCode st = checks<T, C, Chk>(s, ss, d, ds, r, engine::NoCheck{}, values)) return st;
    return run<T, C, AC4>(ThreshOp<T, Var::Both, true>{}, s, ss, d, ds, r, channels<T, C, AC4>(tl),
                          channels<T, C, AC4>(vl), channels<T, C, AC4>(tg), channels<T, C, AC4>(vg));
}

// In place: the image is source and destination.
template <class T, int C, bool AC4, Var V, class Chk>
StatusCode threshold_i(T* sd, int step, ImageSize r, const T* t, const T* v, int op) {
    return threshold<T, C, AC4, V, Chk>(sd, step, sd, step, r, t, v, op);
}
template <class T, int C, bool AC4, class Chk>
StatusCode threshold2_i(T* sd, int step, ImageSize r, const T* tl, const T* vl, const T* tg, const T* vg) {
    return threshold2<T, C, AC4, Chk>(sd, step, sd, step, r, tl, vl, tg, vg);
}

}  // namespace zot::thr
