// Division of two images (Div), of an image by per-channel constants (DivC), division with a
// rounding mode (Div_Round), and their forms with 64-bit steps and sizes.
//
// The argument checks and their order are the family table's (core/families/arith.py); an error
// writes nothing. Div_Round's rounding mode other than 0, 1, 2 is refused with -213, DivC's zero
// constant in any channel (32f: +0 or -0) with -10.
// Every element with a zero divisor is written (integers: 0 for a zero dividend, else the limit by
// the dividend's sign; 32f: an infinity, or the NaN 0x7FBFFFFF for a zero or NaN dividend) and the
// call returns 6; every other quotient is exact: rounded to nearest even (Div_Round: by its mode)
// at every scale factor, in every layout. 32f DivC multiplies by the reciprocals 1 / c, each
// rounded to single precision. AC4 forms never write alpha, and its values never count. The
// 64-bit forms test the size first and run the 32-bit form on pieces; they return the first
// error, or else the first warning of any piece.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "image/arith/div.h"

#include "core/impl.h"
#include "image/engine/apart.h"
#include "image/engine/entry_frames.h"

namespace zot::arith {
namespace {

using engine::Const;
using engine::Region;
using engine::Src;

// Quotients of float images stream as their sums do (the engine's BytesHalf rule) in the AVX-512
// build; the portable build's reach this walk only with alpha kept or over their sources, and
// the integer quotients, several times the work a byte, never stream.
template <class Op, class T>
StatusCode run_div(const Op& op, const T* s1, s64 s1s, const T* s2, s64 s2s, T* d, s64 ds, ImageSize r, int ch,
                   bool ac4) {
    bool nt = false;
    if constexpr (std::is_same_v<T, f32> && !kEmulated) {
        const Region g{s64(r.width) * ch, r.height};
        nt = !ac4 && engine::streams(engine::Stream::BytesHalf, g.n * g.h, g.n, 2 * int(sizeof(T)), int(sizeof(T))) &&
             engine::sources_apart(d, ds, g, Src<T>{s1, s1s}, Src<T>{s2, s2s});
    }
    engine::run_image(op, d, ds, Region{s64(r.width) * ch, r.height}, ac4, nt, Src<T>{s1, s1s}, Src<T>{s2, s2s});
    return op.zero ? StatusDivByZeroWarning : StatusOk;
}

// Chk: the argument checks in their order (engine::Checks, as the family table states them for
// the entry); Div_Round's rounding mode is its Mode.
template <class T, int CH, bool AC4, class Chk, bool Round>
StatusCode div_any(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, int sf, int mode) {
    const engine::CheckArgs args{r, CH, s64(sizeof(T)), {s1, s2, d}, {s1s, s2s, ds}};
    StatusCode st;
    if constexpr (Round)
        st = Chk::run(args, [&] { return mode < 0 || mode > 2 ? StatusBadRoundMode : StatusOk; });
    else
        st = Chk::run(args);
    if (st) return st;
    if constexpr (std::is_same_v<T, f32>) {
#if ZOT_EMULATED_AVX512
        // The portable build's rows without alpha: the vector division rows, whose whole steps
        // run on 256-bit halves with plain loads and stores (the same quotient a lane, the same
        // zero divisors noted).
        if constexpr (!AC4) {
            const int zero = div_rows_32f(s1, s1s, s2, s2s, d, ds, s64(r.width) * CH, r.height);
            if (zero >= 0) return zero ? StatusDivByZeroWarning : StatusOk;
        }
#endif
        return run_div(DivImages32f{}, s1, s1s, s2, s2s, d, ds, r, CH, AC4);
    } else {
#if ZOT_EMULATED_AVX512
        // (Said to be rare only so that the compiler lays out the steps below as it does without
        // this call.)
        const int zero = div_rows<T>(s1, s1s, s2, s2s, d, ds, s64(r.width) * CH, r.height, AC4, Round ? mode : 1, sf);
        if (__builtin_expect(zero >= 0, 0)) return zero ? StatusDivByZeroWarning : StatusOk;
#endif
        switch (rnd_of(Round ? mode : 1)) {
            case Rnd::Zero: return run_div(DivImages<T, Rnd::Zero>(sf), s1, s1s, s2, s2s, d, ds, r, CH, AC4);
            case Rnd::Even: return run_div(DivImages<T, Rnd::Even>(sf), s1, s1s, s2, s2s, d, ds, r, CH, AC4);
            default: return run_div(DivImages<T, Rnd::Away>(sf), s1, s1s, s2, s2s, d, ds, r, CH, AC4);
        }
    }
}

template <class T, int CH, bool AC4, class Chk>
StatusCode divc_any(const T* s, int ss, const T* c, T* d, int ds, ImageSize r, int sf) {
    constexpr int K = AC4 ? 3 : CH;   // constants read
    constexpr int L = AC4 ? 4 : CH;   // elements per pixel
    // The constants: a zero in any channel is refused.
    const auto nonzero = [&] {
        for (int k = 0; k < K; ++k)
            if (c[k] == T(0)) return StatusZeroConstant;
        return StatusOk;
    };
    if (StatusCode st = Chk::run({r, L, s64(sizeof(T)), {s, d, c}, {ss, ds}}, engine::NoCheck{}, nonzero)) return st;
    bool unit = true;
    for (int k = 0; k < K; ++k) unit = unit && c[k] == T(1);
    const Region region{s64(r.width) * L, r.height};
    if constexpr (std::is_same_v<T, f32>) {
        f32 rc[L];
        for (int k = 0; k < L; ++k) rc[k] = k < K ? 1.0f / c[k] : 1.0f;
        const ChannelConst<f32, L> cc(rc);
        // Where two NaNs meet, one channel keeps the reciprocal's (the constant's) NaN and more
        // channels the element's, in every step and both builds: the order is stated (the
        // compiler takes the product as commutative and chose anew for each walk it compiled).
        engine::run_image(ConstPinnedF32<Pinned::Mul, L == 1>{}, d, ds, region, AC4, false, Src<f32>{s, ss},
                          Const<f32, L>{&cc});
    } else {
        if (unit && sf == 0 && s == d && ss == ds) return StatusOk;  // in place, nothing changes
        s32 ic[L];
        for (int k = 0; k < L; ++k) ic[k] = k < K ? s32(c[k]) : 1;
        const ChannelConst<s32, L> cc(ic);
        engine::run_image(DivConst<T>(sf), d, ds, region, AC4, false, Src<T>{s, ss}, Const<s32, L>{&cc});
    }
    return StatusOk;
}

// --- The 64-bit forms ----------------------------------------------------------------------------

constexpr s64 abs_step(s64 v) { return v >= 0 ? v : v < -kMax31 ? kMax31 + 1 : -v; }
constexpr s64 max3(s64 a, s64 b, s64 c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }

// The piece of an image at pixel (x, y) with CH elements per pixel.
template <class T>
inline T* piece_at(T* p, s64 step, s64 x, s64 y, int ch) { return p ? row_at(p, step, y) + x * ch : p; }
inline int piece_step(s64 step, bool one_row) { return one_row ? 1 : int(step); }

}  // namespace

// --- Div ---------------------------------------------------------------------------------------
// Chk, in every entry below: the argument checks in their order (engine::Checks, as the family
// table states them for the entry). The 64-bit forms take theirs after the size that engine::wide
// tests, and run them on every piece.

template <class T, int CH, bool AC4, class Chk>
StatusCode div_r(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, int sf = 0) {
    return div_any<T, CH, AC4, Chk, false>(s1, s1s, s2, s2s, d, ds, r, sf, 0);
}
template <class T, int CH, bool AC4, class Chk>
StatusCode div_ir(const T* s, int ss, T* sd, int sds, ImageSize r, int sf = 0) {
    return div_any<T, CH, AC4, Chk, false>(s, ss, sd, sds, sd, sds, r, sf, 0);
}

template <class T, int CH, bool AC4, class Chk>
StatusCode div_r(const T* s1, s64 s1s, const T* s2, s64 s2s, T* d, s64 ds, ImageSizeL r, int sf = 0) {
    constexpr int L = AC4 ? 4 : CH;
    return engine::wide(r, L * s64(sizeof(T)), max3(abs_step(s1s), abs_step(s2s), abs_step(ds)),
                        [&](s64 x, s64 y, s64 w, s64 h, bool one) -> StatusCode {
                            return div_r<T, CH, AC4, Chk>(piece_at(s1, s1s, x, y, L), piece_step(s1s, one),
                                                          piece_at(s2, s2s, x, y, L), piece_step(s2s, one),
                                                          piece_at(d, ds, x, y, L), piece_step(ds, one),
                                                          ImageSize{int(w), int(h)}, sf);
                        });
}
template <class T, int CH, bool AC4, class Chk>
StatusCode div_ir(const T* s, s64 ss, T* sd, s64 sds, ImageSizeL r, int sf = 0) {
    return div_r<T, CH, AC4, Chk>(s, ss, sd, sds, sd, sds, r, sf);
}

// --- Div_Round -----------------------------------------------------------------------------------

template <class T, int CH, bool AC4, class Chk>
StatusCode div_round_r(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, int mode, int sf) {
    return div_any<T, CH, AC4, Chk, true>(s1, s1s, s2, s2s, d, ds, r, sf, mode);
}
template <class T, int CH, bool AC4, class Chk>
StatusCode div_round_ir(const T* s, int ss, T* sd, int sds, ImageSize r, int mode, int sf) {
    return div_any<T, CH, AC4, Chk, true>(s, ss, sd, sds, sd, sds, r, sf, mode);
}

// --- DivC ----------------------------------------------------------------------------------------

template <class T, int CH, bool AC4, class Chk>
StatusCode divc_r(const T* s, int ss, const T* c, T* d, int ds, ImageSize r, int sf = 0) {
    return divc_any<T, CH, AC4, Chk>(s, ss, c, d, ds, r, sf);
}
template <class T, int CH, bool AC4, class Chk>
StatusCode divc_ir(const T* c, T* sd, int sds, ImageSize r, int sf = 0) {
    return divc_any<T, CH, AC4, Chk>(sd, sds, c, sd, sds, r, sf);
}

template <class T, int CH, bool AC4, class Chk>
StatusCode divc_r(const T* s, s64 ss, const T* c, T* d, s64 ds, ImageSizeL r, int sf = 0) {
    constexpr int L = AC4 ? 4 : CH;
    return engine::wide(r, L * s64(sizeof(T)), max3(abs_step(ss), abs_step(ds), 0),
                        [&](s64 x, s64 y, s64 w, s64 h, bool one) -> StatusCode {
                            return divc_r<T, CH, AC4, Chk>(piece_at(s, ss, x, y, L), piece_step(ss, one), c,
                                                           piece_at(d, ds, x, y, L), piece_step(ds, one),
                                                           ImageSize{int(w), int(h)}, sf);
                        });
}
template <class T, int CH, bool AC4, class Chk>
StatusCode divc_ir(const T* c, T* sd, s64 sds, ImageSizeL r, int sf = 0) {
    return divc_r<T, CH, AC4, Chk>(sd, sds, c, sd, sds, r, sf);
}

}  // namespace zot::arith

#include "entries/image_arith_div.inc"
