// Sums and differences of two images: 8u, 16u and 16s with a scale factor (the exact sum or
// difference times 2^-sf, rounded to nearest with ties to even and saturated), 32f in single
// precision; one, three and four channels, four channels with alpha kept, in place and with 64-bit
// sizes. Sub gives the second operand minus the first; in place the source-destination image is
// the second operand (Sub: srcdst - src) and, for Add, the first operand of the float addition.
//
// Each scale-factor class (image/arith/arith.h: Plain, Pos, Neg, Zero) is one element-wise
// operation on the engine, chosen once per call; the Zero class fills with 0 and reads no source.
// AC4 forms store under the colour-lane mask, so alpha is never read from the sources nor written.
// Calls whose traffic reaches half the largest cache write with non-temporal stores (the engine's
// BytesHalf rule); results never depend on it.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/impl.h"
#include "image/arith/arith.h"
#include "image/engine/apart.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "simd/first_operand.h"

namespace zot::arith {

// --- The operations --------------------------------------------------------------------------

// The float sum or difference in single precision. Where two NaNs meet, the sum keeps the first
// operand's, in every step of every walk: the order is stated (the compiler took the sum as
// commutative and chose anew for each walk, so that the masked head steps of a streamed row, the
// last, masked step and the high half of non-temporal steps kept the second's).
template <Op2 O>
struct AddSubF32 {
    using Dst = f32;
    static constexpr int kBlock = 16;
    static constexpr bool kQuietZeros = true;  // 0 + 0 and 0 - 0 are exact
    __m512 operator()(__mmask16 m, const f32* a, const f32* b) const {
        const __m512 x = _mm512_maskz_loadu_ps(m, a), y = _mm512_maskz_loadu_ps(m, b);
        if constexpr (O == Add) return add_first(x, y);
        else return _mm512_sub_ps(y, x);
    }
};

// --- The entries -----------------------------------------------------------------------------

// The class is chosen once, then the image walked by the engine: a (first operand) and b (second)
// into d, which may be b itself.
template <Op2 O, class T, int C, bool AC4>
inline void run2(const T* a, s64 as, const T* b, s64 bs, T* d, s64 ds, ImageSize r, int sf) {
    using engine::Src;
    const engine::Region rg{s64(r.width) * C, r.height};
    const Src<T> sa{a, as}, sb{b, bs};
    const bool nt = !AC4 && engine::streams(engine::Stream::BytesHalf, rg.n * rg.h, rg.n,
                                            2 * int(sizeof(T)), int(sizeof(T))) &&
                    !engine::in_place(d, ds, sa, sb);
    if constexpr (std::is_same_v<T, f32>) {
        engine::run_image(AddSubF32<O>{}, d, ds, rg, AC4, nt, sa, sb);
    } else {
        with_class(sf_choice<T>(sf, range2<T, O>()), [&](auto c, int k) {
            if constexpr (c.value == SfClass::Zero) engine::run_image(Fill<T>{splat<T>(T(0))}, d, ds, rg, AC4, nt);
#if ZOT_EMULATED_AVX512
            // The portable build's 16s differences take the widened step; the sums keep the
            // masked one (in their unit the other changed the compiler's operand order in the
            // float sums, and with it which NaN they keep where two meet).
            else if constexpr (std::is_same_v<T, s16> && O == Sub && c.value != SfClass::Plain)
                engine::run_image(ScaledStep16s<O, c.value>(k), d, ds, rg, AC4, nt, sa, sb);
#endif
            else engine::run_image(ScaledStep<T, O, c.value>(k), d, ds, rg, AC4, nt, sa, sb);
        });
    }
}

// Out of place: d = a + b, or b - a. Chk: the argument checks in their order (engine::Checks, as
// the family table states them for the entry).
template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode binary(const T* a, int as, const T* b, int bs, T* d, int ds, ImageSize r, int sf = 0) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {a, b, d}, {}})) return st;
    run2<O, T, C, AC4>(a, as, b, bs, d, ds, r, sf);
    return StatusOk;
}

// In place: sd = sd + s, or sd - s.
template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode binary_i(const T* s, int ss, T* sd, int sds, ImageSize r, int sf = 0) {
    if (StatusCode st = Chk::run({r, C, s64(sizeof(T)), {s, sd}, {}})) return st;
    if (O == Add) run2<O, T, C, AC4>(sd, sds, s, ss, sd, sds, r, sf);
    else run2<O, T, C, AC4>(s, ss, sd, sds, sd, sds, r, sf);
    return StatusOk;
}

// --- 64-bit sizes ----------------------------------------------------------------------------

// The pixel (x, y) of an image, or null for a null image (the 32-bit form reports it).
template <class T>
inline T* at_px(T* p, s64 step, s64 x, s64 y, int c) { return p ? row_at(p, step, y) + x * c : p; }

// Through the one wrapper: the 32-bit form on the whole image when it fits, else on pieces.
template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode binary_l(const T* a, s64 as, const T* b, s64 bs, T* d, s64 ds, ImageSizeL r,
                    int sf = 0) {
    const s64 big = std::max({magnitude(as), magnitude(bs), magnitude(ds)});
    return engine::wide(r, C * s64(sizeof(T)), big, [&](s64 x, s64 y, s64 w, s64 h, bool one_row) {
        const auto st = [&](s64 s) { return one_row ? 0 : int(s); };
        return binary<O, T, C, AC4, Chk>(at_px(a, as, x, y, C), st(as), at_px(b, bs, x, y, C),
                                    st(bs), at_px(d, ds, x, y, C), st(ds),
                                    ImageSize{int(w), int(h)}, sf);
    });
}

template <Op2 O, class T, int C, bool AC4, class Chk>
StatusCode binary_il(const T* s, s64 ss, T* sd, s64 sds, ImageSizeL r, int sf = 0) {
    const s64 big = std::max(magnitude(ss), magnitude(sds));
    return engine::wide(r, C * s64(sizeof(T)), big, [&](s64 x, s64 y, s64 w, s64 h, bool one_row) {
        const auto st = [&](s64 v) { return one_row ? 0 : int(v); };
        return binary_i<O, T, C, AC4, Chk>(at_px(s, ss, x, y, C), st(ss), at_px(sd, sds, x, y, C),
                                      st(sds), ImageSize{int(w), int(h)}, sf);
    });
}

}  // namespace zot::arith
