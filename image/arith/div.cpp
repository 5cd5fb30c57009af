// Division of two images (Div), of an image by per-channel constants (DivC), division with a
// rounding mode (Div_Round), and their forms with 64-bit steps and sizes.
//
// Checks, in order (an error writes nothing):
//   Div, Div_Round  a null pointer -8, a width or height below 1 -6 (the 16u three- and four-
//                   channel Div forms test the size before the pointers), a row of more than
//                   2^31 - 1 bytes -232, a step below 1 -14 (not tested by the 16u Div forms),
//                   Div_Round: a rounding mode other than 0, 1, 2 -213.
//   DivC            a null pointer (the constants' too) -8, the size -6, -232, a step below 1 -14
//                   (not for 16u), a zero constant in any channel (32f: +0 or -0) -10.
// Every element with a zero divisor is written (integers: 0 for a zero dividend, else the limit by
// the dividend's sign; 32f: an infinity, or the NaN 0x7FBFFFFF for a zero or NaN dividend) and the
// call returns 6; every other quotient is exact: rounded to nearest even (Div_Round: by its mode)
// at every scale factor, in every layout. 32f DivC multiplies by the reciprocals 1 / c, each
// rounded to single precision. AC4 forms neither read nor write alpha. The 64-bit forms test the
// size first and run the 32-bit form on pieces; they return the first error, or else the first
// warning of any piece.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "image/arith/div.h"

#include "core/impl.h"

namespace zot::arith {
namespace {

using engine::Const;
using engine::Region;
using engine::Src;

template <class T>
constexpr bool kIs16u = std::is_same_v<T, u16>;

StatusCode size_checks(ImageSize r, s64 px) {
    if (r.width < 1 || r.height < 1) return StatusBadSize;
    if (s64(r.width) * px > kMax31) return StatusSizeOverflow;
    return StatusOk;
}

// The checks of Div (round = false) and Div_Round.
template <class T, int CH, bool AC4>
StatusCode div_checks(const void* a, s64 as, const void* b, s64 bs, const void* d, s64 dst_step, ImageSize r,
                      bool round) {
    constexpr s64 px = CH * s64(sizeof(T));
    if (kIs16u<T> && !AC4 && CH > 1 && !round && (r.width < 1 || r.height < 1)) return StatusBadSize;
    if (!a || !b || !d) return StatusNullPointer;
    if (const StatusCode st = size_checks(r, px)) return st;
    if ((round || !kIs16u<T>) && (as < 1 || bs < 1 || dst_step < 1)) return StatusBadStep;
    return StatusOk;
}

template <class Op, class T>
StatusCode run_div(const Op& op, const T* s1, s64 s1s, const T* s2, s64 s2s, T* d, s64 ds, ImageSize r, int ch,
                   bool ac4) {
    engine::run_image(op, d, ds, Region{s64(r.width) * ch, r.height}, ac4, false, Src<T>{s1, s1s}, Src<T>{s2, s2s});
    return op.zero ? StatusDivByZeroWarning : StatusOk;
}

template <class T, int CH, bool AC4>
StatusCode div_any(const T* s1, s64 s1s, const T* s2, s64 s2s, T* d, s64 ds, ImageSize r, int sf, int mode,
                   bool round) {
    if (const StatusCode st = div_checks<T, CH, AC4>(s1, s1s, s2, s2s, d, ds, r, round)) return st;
    if (round && (mode < 0 || mode > 2)) return StatusBadRoundMode;
    if constexpr (std::is_same_v<T, f32>) {
        return run_div(DivImages32f{}, s1, s1s, s2, s2s, d, ds, r, CH, AC4);
    } else {
        switch (rnd_of(round ? mode : 1)) {
            case Rnd::Zero: return run_div(DivImages<T, Rnd::Zero>(sf), s1, s1s, s2, s2s, d, ds, r, CH, AC4);
            case Rnd::Even: return run_div(DivImages<T, Rnd::Even>(sf), s1, s1s, s2, s2s, d, ds, r, CH, AC4);
            default: return run_div(DivImages<T, Rnd::Away>(sf), s1, s1s, s2, s2s, d, ds, r, CH, AC4);
        }
    }
}

template <class T, int CH, bool AC4>
StatusCode divc_any(const T* s, s64 ss, const T* c, T* d, s64 ds, ImageSize r, int sf) {
    constexpr int K = AC4 ? 3 : CH;   // constants read
    constexpr int L = AC4 ? 4 : CH;   // elements per pixel
    if (!s || !d || !c) return StatusNullPointer;
    if (const StatusCode st = size_checks(r, L * s64(sizeof(T)))) return st;
    if (!kIs16u<T> && (ss < 1 || ds < 1)) return StatusBadStep;
    bool unit = true;
    for (int k = 0; k < K; ++k) {
        if (c[k] == T(0)) return StatusZeroConstant;
        unit = unit && c[k] == T(1);
    }
    const Region region{s64(r.width) * L, r.height};
    if constexpr (std::is_same_v<T, f32>) {
        f32 rc[L];
        for (int k = 0; k < L; ++k) rc[k] = k < K ? 1.0f / c[k] : 1.0f;
        const ChannelConst<f32, L> cc(rc);
        engine::run_image(MulRecip32f{}, d, ds, region, AC4, false, Src<f32>{s, ss}, Const<f32, L>{&cc});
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
inline T* piece_at(T* p, s64 step, s64 x, s64 y, int ch) { return row_at(p, step, y) + x * ch; }
inline int piece_step(s64 step, bool one_row) { return one_row ? 1 : int(step); }

}  // namespace

// --- Div ---------------------------------------------------------------------------------------

template <class T, int CH, bool AC4>
StatusCode div_r(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, int sf = 0) {
    return div_any<T, CH, AC4>(s1, s1s, s2, s2s, d, ds, r, sf, 0, false);
}
template <class T, int CH, bool AC4>
StatusCode div_ir(const T* s, int ss, T* sd, int sds, ImageSize r, int sf = 0) {
    return div_any<T, CH, AC4>(s, ss, sd, sds, sd, sds, r, sf, 0, false);
}

template <class T, int CH, bool AC4>
StatusCode div_r(const T* s1, s64 s1s, const T* s2, s64 s2s, T* d, s64 ds, ImageSizeL r, int sf = 0) {
    constexpr int L = AC4 ? 4 : CH;
    return engine::wide(r, L * s64(sizeof(T)), max3(abs_step(s1s), abs_step(s2s), abs_step(ds)),
                        [&](s64 x, s64 y, s64 w, s64 h, bool one) -> StatusCode {
                            if (!s1 || !s2 || !d) return StatusNullPointer;
                            return div_r<T, CH, AC4>(piece_at(s1, s1s, x, y, L), piece_step(s1s, one),
                                                     piece_at(s2, s2s, x, y, L), piece_step(s2s, one),
                                                     piece_at(d, ds, x, y, L), piece_step(ds, one),
                                                     ImageSize{int(w), int(h)}, sf);
                        });
}
template <class T, int CH, bool AC4>
StatusCode div_ir(const T* s, s64 ss, T* sd, s64 sds, ImageSizeL r, int sf = 0) {
    return div_r<T, CH, AC4>(s, ss, sd, sds, sd, sds, r, sf);
}

// --- Div_Round -----------------------------------------------------------------------------------

template <class T, int CH, bool AC4>
StatusCode div_round_r(const T* s1, int s1s, const T* s2, int s2s, T* d, int ds, ImageSize r, int mode, int sf) {
    return div_any<T, CH, AC4>(s1, s1s, s2, s2s, d, ds, r, sf, mode, true);
}
template <class T, int CH, bool AC4>
StatusCode div_round_ir(const T* s, int ss, T* sd, int sds, ImageSize r, int mode, int sf) {
    return div_any<T, CH, AC4>(s, ss, sd, sds, sd, sds, r, sf, mode, true);
}

// --- DivC ----------------------------------------------------------------------------------------

template <class T, int CH, bool AC4>
StatusCode divc_r(const T* s, int ss, const T* c, T* d, int ds, ImageSize r, int sf = 0) {
    return divc_any<T, CH, AC4>(s, ss, c, d, ds, r, sf);
}
template <class T, int CH, bool AC4>
StatusCode divc_ir(const T* c, T* sd, int sds, ImageSize r, int sf = 0) {
    return divc_any<T, CH, AC4>(sd, sds, c, sd, sds, r, sf);
}

template <class T, int CH, bool AC4>
StatusCode divc_r(const T* s, s64 ss, const T* c, T* d, s64 ds, ImageSizeL r, int sf = 0) {
    constexpr int L = AC4 ? 4 : CH;
    return engine::wide(r, L * s64(sizeof(T)), max3(abs_step(ss), abs_step(ds), 0),
                        [&](s64 x, s64 y, s64 w, s64 h, bool one) -> StatusCode {
                            if (!s || !d) return StatusNullPointer;
                            return divc_r<T, CH, AC4>(piece_at(s, ss, x, y, L), piece_step(ss, one), c,
                                                      piece_at(d, ds, x, y, L), piece_step(ds, one),
                                                      ImageSize{int(w), int(h)}, sf);
                        });
}
template <class T, int CH, bool AC4>
StatusCode divc_ir(const T* c, T* sd, s64 sds, ImageSizeL r, int sf = 0) {
    return divc_r<T, CH, AC4>(sd, sds, c, sd, sds, r, sf);
}

}  // namespace zot::arith

#include "entries/image_arith_div.inc"
