// The two-parameter (B, C) cubic perspective kernels, one template over element type and channel
// count, and one sample routine whose summation order is data (a Form), so that every kernel names
// the order of its single-precision operations instead of carrying its own copy of the sum.
//
// Weights: the table T[p][k] (p: t^3, t^2, t, 1; k: taps -1, 0, +1, +2) of the (B, C) cubic,
// sample::BcTaps: each entry formed in f64 by its fused steps and rounded once to f32. Horner
// form: fma(fma(fma(T0, t, T1), t, T2), t, T3). Power form: t2 = [t t], t3 = [t t2],
// fma(T0, t3, fma(T1, t2, fma(T2, t, T3))).
//
// Samples (a pair (Y, X), per axis; limits lo ... hi inclusive):
//   confined:  Y limited to the 32-bit range (sample::cubic_limit), base = Y - 0.5 rounded to nearest
//              with ties to even whatever the caller's mode (sample::cubic_cell), fraction Y - base;
//              each of the four tap indices raised to lo, then lowered to hi; power form.
//   based:     base = trunc(Y), raised to lo + 1, then lowered to hi - 2; fraction Y - base
//              (outside [0, 1) where the base moved); Horner form unless the form says power.
//   tested:    base = floor(Y), fraction Y - floor(Y); a tap outside lo ... hi on either axis takes
//              the border value; power form.
// Fractions are formed in f64 and rounded to f32. The sums of a channel follow the Form; results
// are stored as in the other warps: 32f as is, integers converted in the current rounding mode and
// saturated.
//
// Kernels:
//   mem:     the inner spans, every pixel a based sample with bounds 0 ... lim - 2 (the dispatcher
//            passes the source width and height as limits); 30 when nothing was written.
//   constant: the outer spans; inside the inner spans a based sample within 0 ... lim, elsewhere
//            a tested sample. Returns 0.
//   repl:    every tile pixel; inside the inner spans a based sample within 0 ... lim (the forms of
//            the in-memory row step), elsewhere a confined sample. Returns 0.
//   transp:  the outer spans; based inside the inner spans, confined elsewhere, both within
//            minX ... limX, minY ... limY; 30 when it wrote no pixel.
// One order per sample kind and layout serves every kernel of that kind: the one-channel order for
// the in-memory and constant kernels whatever the channel count, the per-layout orders of the row
// step for the replicated and transparent kernels (pairs and single pixels of a three- or
// four-channel run ordered apart).
#pragma once

#include <cmath>
#include <type_traits>

#include "simd/access.h"
#include "geometry/affine/cubic.h"
#include "geometry/perspective/walk.h"
#include "geometry/sample/edge.h"
#include "geometry/sample/kernel.h"
#include "geometry/sample/orders.h"
#include "simd/rules.h"

namespace zot::persp {

// The sampling layer's (B, C) tap table in single precision, the one the affine cubic takes.
struct CubicTable : sample::BcTaps<f32> {
    using BcTaps::BcTaps;
    __attribute__((always_inline)) void horner(f32 x, f32* w) const { sample::order::Horner::weights(t, x, w); }
    __attribute__((always_inline)) void power(f32 x, f32* w) const { sample::order::Power::weights(t, x, w); }
};

// A chain (i j k l): the product of term i rounded, then terms j, k, l added by fused
// multiply-adds in turn.
struct Chain {
    s8 o[4];
};
#define ZOT_PERSP_INLINE __attribute__((always_inline)) inline

using sample::order::by;

ZOT_PERSP_INLINE f32 chain(Chain c, const f32* w, const f32* p) {
    return by<sample::order::ProductChain>(w, p, c.o[0], c.o[1], c.o[2], c.o[3]);
}

enum class Vk : u8 {
    Chain,
    PairedA,  // (w1 p1 + [w0 p0]) + (w3 p3 + [w2 p2])
    PairedB,  // (w0 p0 + [w1 p1]) + (w3 p3 + [w2 p2])
};
enum class Hk : u8 {
    Chain,
    Pairwise,    // ([w0 u0] + [w1 u1]) + ([w2 u2] + [w3 u3])
    SplitA,      // (w0 u0 + [w1 u1]) + ([w2 u2] + [w3 u3])
    SplitB,      // (w0 u0 + [w1 u1]) + (w2 u2 + [w3 u3])
    OuterFirst,  // w0 u0 + (([w2 u2] + [w3 u3]) + [w1 u1])
};

// Columns first: u_k = vertical(column k) with the row weights (column 0 by v0), then the
// horizontal form with the column weights. Rows first: r_j = across(row j) with the column weights,
// then down(r) with the row weights.
struct Form {
    bool power;
    bool rows_first;
    Vk vk;
    Chain v0, v;
    Hk hk;
    Chain h;  // horizontal chain, or the down chain when rows first
    Chain across;
};

ZOT_PERSP_INLINE f32 vert(const Form& f, int k, const f32* w, const f32* p) {
    switch (f.vk) {
    case Vk::PairedA: return by<sample::order::AdjacentSums>(w, p, 1, 0, 3, 2);
    case Vk::PairedB: return by<sample::order::AdjacentSums>(w, p, 0, 1, 3, 2);
    default: return chain(k == 0 ? f.v0 : f.v, w, p);
    }
}
ZOT_PERSP_INLINE f32 horz(const Form& f, const f32* w, const f32* u) {
    switch (f.hk) {
    case Hk::Pairwise: return sample::order::PairSums::sum(w, u);
    case Hk::SplitA: return sample::order::HalfFusedSums::sum(w, u);
    case Hk::SplitB: return sample::order::AdjacentSums::sum(w, u);
    case Hk::OuterFirst: return sample::order::LeadSums::sum(w, u);
    default: return chain(f.h, w, u);
    }
}

constexpr Chain kC3210{{3, 2, 1, 0}}, kC0123{{0, 1, 2, 3}}, kC1320{{1, 3, 2, 0}},
    kC0132{{0, 1, 3, 2}}, kC1032{{1, 0, 3, 2}}, kC1023{{1, 0, 2, 3}};

// The one-channel in-memory order (Horner; column sums from row +2 up; pairwise).
constexpr Form kMemForm{false, false, Vk::Chain, kC3210, kC3210, Hk::Pairwise, {}, {}};
// The tested sample's order (power; paired column sums; pairwise).
constexpr Form kTestedForm{true, false, Vk::PairedB, {}, {}, Hk::Pairwise, {}, {}};

// The confined sample's order by element type and layout.
template <class T, int C>
constexpr Form confined_form() {
    if constexpr (C == 1) {
        if constexpr (std::is_same_v<T, f32>) return {true, false, Vk::Chain, kC1320, kC1320, Hk::Pairwise, {}, {}};
        else return {true, false, Vk::PairedA, {}, {}, Hk::Pairwise, {}, {}};
    } else if constexpr (C == 3) {
        return {true, false, Vk::Chain, kC0123, kC0123, Hk::SplitA, {}, {}};
    } else {
        return {true, false, Vk::Chain, kC0123, kC0123, Hk::Chain, kC3210, {}};
    }
}

// The based sample's order in the replicated and transparent kernels: by layout, and for three-
// and four-channel runs by whether the pixel is one of a pair or the last of an odd run.
template <class T, int C>
constexpr Form based_form(bool single) {
    if constexpr (C == 1) {
        return kMemForm;
    } else if constexpr (C == 3) {
        return single ? Form{false, false, Vk::Chain, kC1032, kC1023, Hk::OuterFirst, {}, {}}
                      : Form{false, false, Vk::Chain, kC0132, kC0123, Hk::OuterFirst, {}, {}};
    } else if constexpr (std::is_same_v<T, f32>) {
        return single ? Form{true, true, Vk::Chain, {}, {}, Hk::Chain, kC3210, kC1023}
                      : Form{false, true, Vk::Chain, {}, {}, Hk::Chain, kC3210, kC0123};
    } else {
        return single ? Form{!std::is_same_v<T, u8>, true, Vk::Chain, {}, {}, Hk::Chain, kC3210, kC1023}
                      : Form{false, false, Vk::Chain, kC0123, kC0123, Hk::SplitB, {}, {}};
    }
}

template <class T, int C>
struct Cubic {
    static constexpr int P = int(sizeof(T)) * C;
    Src src;
    const CubicTable* tab;
    const T* border;

    static f32 el(const char* p, int ch) { return f32(reinterpret_cast<const Any<T>*>(p)[ch]); }

    // taps[j][k]: the pixel of tap row j, tap column k.
    ZOT_PERSP_INLINE void sum(const char* const taps[4][4], const f32* wy, const f32* wx, const Form& f, char* d) const {
        for (int ch = 0; ch < C; ++ch) {
            f32 p[4][4];
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) p[j][k] = el(taps[j][k], ch);
            f32 v;
            if (f.rows_first) {
                f32 r[4];
                for (int j = 0; j < 4; ++j) r[j] = chain(f.across, wx, p[j]);
                v = chain(f.h, wy, r);
            } else {
                f32 u[4];
                for (int k = 0; k < 4; ++k) {
                    const f32 col[4] = {p[0][k], p[1][k], p[2][k], p[3][k]};
                    u[k] = vert(f, k, wy, col);
                }
                v = horz(f, wx, u);
            }
            reinterpret_cast<Any<T>*>(d)[ch] = store_as<T>(v);
        }
    }
    ZOT_PERSP_INLINE void weights(const Form& f, f32 t, f32* w) const { f.power ? tab->power(t, w) : tab->horner(t, w); }

    // lo/hi: lowest and highest readable (row, column).
    ZOT_PERSP_INLINE void confined(const PairRun& p, s64 j0, char* d, const Form& f, s32 loY, s32 loX, s32 hiY, s32 hiX) const {
        const f64 y = sample::cubic_limit(p.y(j0)), x = sample::cubic_limit(p.x(j0));
        const s32 by = sample::cubic_cell(y), bx = sample::cubic_cell(x);
        const f32 ty = to_f32(y - f64(by)), tx = to_f32(x - f64(bx));
        s32 rows[4], cols[4];
        for (int j = 0; j < 4; ++j) {
            rows[j] = sample::clamp_index(s32(u32(by) + u32(j - 1)), loY, hiY);
            cols[j] = sample::clamp_index(s32(u32(bx) + u32(j - 1)), loX, hiX);
        }
        const char* taps[4][4];
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) taps[j][k] = src.at<P>(rows[j], cols[k]);
        f32 wy[4], wx[4];
        weights(f, ty, wy);
        weights(f, tx, wx);
        sum(taps, wy, wx, f, d);
    }
    ZOT_PERSP_INLINE void based(const PairRun& p, s64 j0, char* d, const Form& f, s32 loY, s32 loX, s32 hiY, s32 hiX) const {
        const f64 py = p.y(j0), px = p.x(j0);
        const s32 by = sample::clamp_index(cvtt_s32(py), loY + 1, hiY - 2);
        const s32 bx = sample::clamp_index(cvtt_s32(px), loX + 1, hiX - 2);
        const f32 ty = to_f32(py - f64(by)), tx = to_f32(px - f64(bx));
        const char* taps[4][4];
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) taps[j][k] = src.at<P>(s64(by) + j - 1, s64(bx) + k - 1);
        f32 wy[4], wx[4];
        weights(f, ty, wy);
        weights(f, tx, wx);
        sum(taps, wy, wx, f, d);
    }
    // The based samples of n span pixels of one channel (8u, 32f) in the in-memory order, sixteen a
    // step (the affine interior rows: the same cells, Horner weights and sums).
    static constexpr bool kRun = (std::is_same_v<T, u8> || std::is_same_v<T, f32>) && C == 1;
    void based_run(const PairRun& p, char* d, s64 n, s32 loY, s32 loX, s32 hiY, s32 hiX) const {
        const affine::cubic::Limits L{loX, loY, hiX, hiY, loX, loY};
        if (!affine::cubic::u8_ok<1, T>(src.step, L)) {
            for (s64 i = 0; i < n; ++i) based(p, i, d + i * P, kMemForm, loY, loX, hiY, hiX);
            return;
        }
        const u8* base = reinterpret_cast<const u8*>(src.base);
        p.each16(n, [&](s64 i, __mmask16 m, const Pairs16& q) __attribute__((always_inline)) {
            affine::cubic::u8_interior<1, T>(base, s32(src.step), reinterpret_cast<u8*>(d) + i * P, m, q.xa, q.xb, q.ya, q.yb,
                                             L, tab->t);
        });
    }
    ZOT_PERSP_INLINE void tested(const PairRun& p, s64 j0, char* d, s32 hiY, s32 hiX) const {
        const f64 py = p.y(j0), px = p.x(j0);
        const f64 fy = std::floor(py), fx = std::floor(px);
        const s32 by = cvtt_s32(fy), bx = cvtt_s32(fx);
        const f32 ty = to_f32(py - fy), tx = to_f32(px - fx);
        const char* taps[4][4];
        for (int j = 0; j < 4; ++j) {
            const s32 r = s32(u32(by) + u32(j - 1));
            for (int k = 0; k < 4; ++k) {
                const s32 c = s32(u32(bx) + u32(k - 1));
                const bool in = r >= 0 && r <= hiY && c >= 0 && c <= hiX;
                taps[j][k] = in ? src.at<P>(r, c) : reinterpret_cast<const char*>(border);
            }
        }
        f32 wy[4], wx[4];
        tab->power(ty, wy);
        tab->power(tx, wx);
        sum(taps, wy, wx, kTestedForm, d);
    }
};

// The walk's pixel policies of the four kernels.
template <class T, int C>
struct CubicMemK : Cubic<T, C> {
    s32 limX, limY;
    void edge(const PairRun&, s64, char*) const {}
    void span(const PairRun& p, s64 j, char* d, s64, s64) const {
        this->based(p, j, d, kMemForm, -1, -1, limY, limX);
    }
    void span_run(const PairRun& p, char* d, s64 n) const { this->based_run(p, d, n, -1, -1, limY, limX); }
};
template <class T, int C>
struct CubicConstK : Cubic<T, C> {
    s32 limX, limY;
    void edge(const PairRun& p, s64 j, char* d) const { this->tested(p, j, d, limY, limX); }
    void span(const PairRun& p, s64 j, char* d, s64, s64) const { this->based(p, j, d, kMemForm, 0, 0, limY, limX); }
    void span_run(const PairRun& p, char* d, s64 n) const { this->based_run(p, d, n, 0, 0, limY, limX); }
};
template <class T, int C>
struct CubicEdgeK : Cubic<T, C> {
    s32 minX, limX, minY, limY;
    void edge(const PairRun& p, s64 j, char* d) const {
        static constexpr Form f = confined_form<T, C>();
        this->confined(p, j, d, f, minY, minX, limY, limX);
    }
    void span(const PairRun& p, s64 j, char* d, s64 i, s64 n) const {
        const bool single = C != 1 && (n & 1) && i == n - 1;
        static constexpr Form pair = based_form<T, C>(false), one = based_form<T, C>(true);
        if (single) this->based(p, j, d, one, minY, minX, limY, limX);
        else this->based(p, j, d, pair, minY, minX, limY, limX);
    }
    // One channel: every span pixel in the in-memory order.
    void span_run(const PairRun& p, char* d, s64 n) const { this->based_run(p, d, n, minY, minX, limY, limX); }
};

template <class T, int C>
StatusCode c_mem(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 first,
                 s32 last, const Any<s32>* spans, const f64* c, s32 limX, s32 limY, void* buf, f64 b,
                 f64 cc) {
    f64* work = work_area(buf, x0, x1);
    if (last < first) return StatusQuadMissesImage;
    const CubicTable tab(b, cc);
    CubicMemK<T, C> k{};
    k.src = {static_cast<const char*>(src), sstep};
    k.tab = &tab;
    k.limX = limX;
    k.limY = limY;
    const Walk w{x0, x1, first, last, spans, first, last, spans};
    return walk<Cubic<T, C>::P>(k, w, c, static_cast<char*>(dst), dstep, work) ? StatusOk
                                                                              : StatusQuadMissesImage;
}

template <class T, int C>
StatusCode c_const(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 oFirst,
                   s32 oLast, const Any<s32>* ospans, s32 iFirst, s32 iLast, const Any<s32>* ispans,
                   const f64* c, s32 limX, s32 limY, const T* border, void* buf, f64 b, f64 cc) {
    f64* work = work_area(buf, x0, x1);
    const CubicTable tab(b, cc);
    CubicConstK<T, C> k{};
    k.src = {static_cast<const char*>(src), sstep};
    k.tab = &tab;
    k.border = border;
    k.limX = limX;
    k.limY = limY;
    const Walk w{x0, x1, oFirst, oLast, ospans, iFirst, iLast, ispans};
    walk<Cubic<T, C>::P>(k, w, c, static_cast<char*>(dst), dstep, work);
    return StatusOk;
}

template <class T, int C>
StatusCode c_transp(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 oFirst,
                    s32 oLast, const Any<s32>* ospans, s32 iFirst, s32 iLast, const Any<s32>* ispans,
                    const f64* c, s32 minX, s32 limX, s32 minY, s32 limY, void* buf, f64 b, f64 cc) {
    f64* work = work_area(buf, x0, x1);
    const CubicTable tab(b, cc);
    CubicEdgeK<T, C> k{};
    k.src = {static_cast<const char*>(src), sstep};
    k.tab = &tab;
    k.minX = minX;
    k.minY = minY;
    k.limX = limX;
    k.limY = limY;
    const Walk w{x0, x1, oFirst, oLast, ospans, iFirst, iLast, ispans};
    return walk<Cubic<T, C>::P>(k, w, c, static_cast<char*>(dst), dstep, work) ? StatusOk
                                                                              : StatusQuadMissesImage;
}

template <class T, int C>
StatusCode c_repl(const void* src, s32 sstep, void* dst, s32 dstep, s32 x0, s32 x1, s32 r0, s32 r1,
                  s32 iFirst, s32 iLast, const Any<s32>* ispans, const f64* c, s32 limX, s32 limY,
                  void* buf, f64 b, f64 cc) {
    // The transparent kernel's walk over every tile row (no outer table), within the image.
    c_transp<T, C>(src, sstep, dst, dstep, x0, x1, r0, r1, nullptr, iFirst, iLast, ispans, c, 0, limX, 0, limY, buf,
                   b, cc);
    return StatusOk;
}

#undef ZOT_PERSP_INLINE

}  // namespace zot::persp
