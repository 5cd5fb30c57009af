// Direct valid correlation coefficient of a small request: image and template both 32f or both
// 8u, the result 32f or 8u scaled by 1 / scale. The caller guarantees sizes of at least 1, the
// template inside the image, at most 64 result columns and a template of fewer than 32512
// pixels, so that every integer sum of the 8u forms is exact in 32 bits (32511 x 255^2 < 2^31).
//
// Result (x, y) = (C - S mT) / (nT sqrt(V)), C = sum t I, S = sum I, Q = sum I^2 and
// V = Q - S^2 / n over the window; mT the template mean, nT its mean-removed norm. Three rows of
// per-column sums (C, S, Q) serve one row of results: C is rebuilt for every result row, S and Q
// are formed once for the first window row and then moved down one image row at a time, so the
// 32f window sums carry the rounding of every earlier update.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <type_traits>

#include "simd/access.h"
#include "simd/rules.h"

namespace zot::corr {

constexpr f32 kThr23 = 1.1920928955078125e-07f;  // 2^-23

// Template mean and mean-removed norm of a 32f template, in the order of an eight-lane
// accumulation: rows in pairs, each row's columns in groups of eight (lane = column mod 8), then
// a group of four into lanes 0 to 3 of a second set, then single columns into its lane 0; a
// pair's lanes ((A + B) + C) + D, reduced to four lanes (lane j + lane j + 4) and added in double
// to four double lanes; an odd last row uses one set for all its columns.
inline void template_stats(const f32* t, s64 step, int tw, int th, f32* mT, f32* nT) {
    f64 ds[4] = {0, 0, 0, 0}, dq[4] = {0, 0, 0, 0};
    struct Set {
        f32 s[8] = {}, q[8] = {};
        void add(int l, f32 v) {
            s[l] = s[l] + v;
            q[l] = std::fma(v, v, q[l]);
        }
    };
    // One row into sets a (groups of eight) and b (the group of four and the single columns).
    auto row_sets = [&](const f32* r, Set& a, Set& b) {
        int c = 0;
        for (; c + 8 <= tw; c += 8)
            for (int l = 0; l < 8; ++l) a.add(l, load_u(r + c + l));
        if (tw - c >= 4) {
            for (int l = 0; l < 4; ++l) b.add(l, load_u(r + c + l));
            c += 4;
        }
        for (; c < tw; ++c) b.add(0, load_u(r + c));
    };
    auto reduce = [&](const f32* s, const f32* q) {
        for (int j = 0; j < 4; ++j) {
            ds[j] = ds[j] + f64(s[j] + s[j + 4]);
            dq[j] = dq[j] + f64(q[j] + q[j + 4]);
        }
    };
    int r = 0;
    for (; r + 2 <= th; r += 2) {
        Set a, b, c, d;
        row_sets(row_at(t, step, r), a, b);
        row_sets(row_at(t, step, r + 1), c, d);
        f32 ps[8], pq[8];
        for (int l = 0; l < 8; ++l) {
            ps[l] = ((a.s[l] + b.s[l]) + c.s[l]) + d.s[l];
            pq[l] = ((a.q[l] + b.q[l]) + c.q[l]) + d.q[l];
        }
        reduce(ps, pq);
    }
    if (r < th) {
        Set a;
        row_sets(row_at(t, step, r), a, a);
        reduce(a.s, a.q);
    }
    const f64 sum = (ds[0] + ds[1]) + (ds[2] + ds[3]);
    const f64 sq = (dq[0] + dq[1]) + (dq[2] + dq[3]);
    const f64 mean = (1.0 / (f64(tw) * f64(th))) * sum;
    f64 var = sq - mean * sum;
    if (var < f64(kThr23)) var = 0.0;
    *nT = f32(std::sqrt(var));
    *mT = f32(mean);
}

// The same for an 8u template: exact integer sums.
inline void template_stats(const u8* t, s64 step, int tw, int th, f32* mT, f32* nT) {
    s64 s = 0, q = 0;
    for (int r = 0; r < th; ++r) {
        const u8* p = row_at(t, step, r);
        for (int c = 0; c < tw; ++c) {
            s += p[c];
            q += s64(p[c]) * p[c];
        }
    }
    const f64 inv = 1.0 / (f64(tw) * f64(th));
    const f64 fs = f64(s);
    f64 var = f64(q) - (fs * fs) * inv;
    if (var < 0.0) var = 0.0;
    *mT = f32(fs * inv);
    *nT = f32(std::sqrt(var));
}

// One row of results from the sums of its windows. Every position: num = C - S mT (fused),
// V = Q - (S S) invArea (S S rounded, then fused), live when V >= T (ordered); the reciprocal
// square root of V (of invArea where not live) from the processor's 14-bit approximation y0 with
// one refinement e = 1 - (V y0) y0, p = 0.5 + 0.375 e, y = (y0 e) p + y0; the result y (k num)
// where live, +0 elsewhere. The 8u result rounds it to nearest even and saturates it.
template <class D>
inline void normalise_row(const f32* C, const f32* S, const f32* Q, int dw, D* out, f32 mT,
                          f32 invArea, f32 T, f32 k) {
    for (int x = 0; x < dw; ++x) {
        const f32 num = std::fma(-S[x], mT, C[x]);
        const f32 V = std::fma(-(S[x] * S[x]), invArea, Q[x]);
        const bool live = V >= T;
        const f32 v = live ? V : invArea;
        const f32 y0 = _mm_cvtss_f32(_mm_rsqrt14_ss(_mm_setzero_ps(), _mm_set_ss(v)));
        const f32 e = std::fma(-(v * y0), y0, 1.0f);
        const f32 p = std::fma(0.375f, e, 0.5f);
        const f32 y = std::fma(y0 * e, p, y0);
        const f32 r = live ? y * (k * num) : 0.0f;
        if constexpr (std::is_same_v<D, f32>) {
            store_u(out + x, r);
        } else {
            // Negative results and NaN store 0, results of 255 and above 255.
            out[x] = !(r > 0.0f) ? u8(0) : r >= 255.0f ? u8(255) : u8(cvt_s32(round_even(r)));
        }
    }
}

// The driver: S (32f: single precision; 8u: exact 32-bit integers), its result type D, and for an
// 8u result the scale (2^sf) that divides it.
template <class S, class D>
StatusCode direct_coefficient(const S* img, int imgStep, ImageSize isz, const S* tpl, int tplStep,
                              ImageSize tsz, D* dst, int dstStep, f32 scale) {
    using Acc = std::conditional_t<std::is_same_v<S, f32>, f32, s32>;
    const int tw = tsz.width, th = tsz.height;
    const int dw = isz.width - tw + 1, dh = isz.height - th + 1;
    const f32 invArea = 1.0f / f32(tw * th);
    const f32 thr = kThr23;
    f32 mT, nT;
    template_stats(tpl, tplStep, tw, th, &mT, &nT);
    // A flat template (mean-removed norm below 2^-11.5) has no coefficient: every result is 0, as
    // for an all-zero template (a numerator of rounding residue over the norm floor 2^-11.5 would
    // otherwise give arbitrary values).
    if (thr > nT * nT) {
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) store_u(row_at(dst, dstStep, y) + x, D(0));
        return StatusOk;
    }
    const bool out8u = std::is_same_v<D, u8>;
    const f32 T = out8u ? thr : nT * thr;
    const f32 k = out8u ? 1.0f / (nT * scale) : 1.0f / nT;
    Acc C[64] = {}, Sm[64] = {}, Q[64] = {};
    auto pix = [&](s64 r) { return row_at(img, imgStep, r); };
    // The window sums of the first window row.
    for (int r = 0; r < th; ++r) {
        const S* p = pix(r);
        for (int c = 0; c < tw; ++c)
            for (int x = 0; x < dw; ++x) {
                if constexpr (std::is_same_v<S, f32>) {
                    const f32 v = load_u(p + x + c);
                    Sm[x] = v + Sm[x];
                    Q[x] = std::fma(v, v, Q[x]);
                } else {
                    Sm[x] += p[x + c];
                    Q[x] += s32(p[x + c]) * p[x + c];
                }
            }
    }
    for (int y = 0; y < dh; ++y) {
        for (int r = 0; r < th; ++r) {  // the correlation sums, template rows in order
            const S* p = pix(y + r);
            const S* t = row_at(tpl, tplStep, r);
            for (int c = 0; c < tw; ++c) {
                const S tc = load_u(t + c);
                for (int x = 0; x < dw; ++x) {
                    if constexpr (std::is_same_v<S, f32>)
                        C[x] = std::fma(tc, load_u(p + x + c), C[x]);
                    else
                        C[x] += s32(tc) * p[x + c];
                }
            }
        }
        if (y > 0) {  // image row y - 1 leaves the windows, row y + th - 1 enters
            const S* po = pix(y - 1);
            const S* pe = pix(y + th - 1);
            for (int c = 0; c < tw; ++c)
                for (int x = 0; x < dw; ++x) {
                    if constexpr (std::is_same_v<S, f32>) {
                        const f32 o = load_u(po + x + c), e = load_u(pe + x + c);
                        Sm[x] = (e - o) + Sm[x];
                        const f32 u = std::fma(o, o, -Q[x]);
                        Q[x] = std::fma(e, e, -u);
                    } else {
                        const s32 o = po[x + c], e = pe[x + c];
                        Sm[x] += e - o;
                        Q[x] += e * e - o * o;
                    }
                }
        }
        D* out = row_at(dst, dstStep, y);
        if constexpr (std::is_same_v<S, f32>) {
            normalise_row(C, Sm, Q, dw, out, mT, invArea, T, k);
        } else {  // the exact sums rounded to single precision
            f32 fc[64], fs[64], fq[64];
            for (int x = 0; x < dw; ++x) {
                fc[x] = f32(C[x]);
                fs[x] = f32(Sm[x]);
                fq[x] = f32(Q[x]);
            }
            normalise_row(fc, fs, fq, dw, out, mT, invArea, T, k);
        }
        for (int x = 0; x < 64; ++x) C[x] = Acc(0);
    }
    return StatusOk;
}

}  // namespace zot::corr
