// Normalisation terms of template matching, computed from a zero-filled single-precision tile
// before its transform, and the two divisions that apply them.
//
// For result position (x, y) of a dw x dh region the window is tile rows y .. y + th - 1 and
// columns x .. x + tw - 1 (plain windows, which lie inside the tile), or the same cut at the
// region's last column and row (clipped windows, for a full result computed in one block: samples
// beyond the region count as zero and are never read). Window terms: the energy E = sum I^2, the
// sum S = sum I and the mean-removed energy V = E - S^2 / n, n = tw th.
//
// Every sum is a running sum in double along the rows: the first window of a row of results is
// formed once, each later window from its left neighbour by the columns leaving and entering, and
// each later row of results from the row above by the changes of its tile rows carried along the
// row. A square of a sample is exact in double; the only roundings are the additions and
// subtractions written below and the final conversion to single precision.
#pragma once

#include <cmath>
#include <cstring>

#include "core/impl.h"
#include "simd/rules.h"

ZOT_USE(zotiThreshold_Val_32f_C1R);
ZOT_USE(zotiSqrt_32f_C1R);
ZOT_USE(zotiMulC_32f_C1R);

namespace zot::corr {

// The running sums of a dw x dh region of windows over tile I (row step sS floats): the energies
// into Q[0 .. dw) and, when Sums, the window sums into S[0 .. dw); after each position's update
// emit(x, y) reads Q[x] (and S[x]). Clipped: windows cut at column dw - 1 and row dh - 1 (then
// dw >= tw and dh >= th).
template <bool Clipped, bool Sums, class Emit>
void running_sums(const f32* I, s64 sS, int tw, int th, int dw, int dh, f64* Q, f64* S,
                  Emit emit) {
    auto px = [&](s64 r, s64 c) { return f64(I[r * sS + c]); };
    auto sq = [&](s64 r, s64 c) {
        const f64 v = px(r, c);
        return v * v;
    };
    const int xm = Clipped ? dw - tw : dw - 1;  // the last column whose window is whole
    const int ym = Clipped ? dh - th : dh - 1;  // the last row whose window is whole
    // Result row 0: the first window in row-major order, then along the row.
    f64 e = 0.0, s = 0.0;
    for (int r = 0; r < th; ++r)
        for (int c = 0; c < tw; ++c) {
            if (Sums) s = s + px(r, c);
            e = std::fma(px(r, c), px(r, c), e);
        }
    Q[0] = e;
    if (Sums) S[0] = s;
    emit(0, 0);
    for (int x = 1; x <= xm; ++x) {
        for (int r = 0; r < th; ++r) {
            if (Sums) s = s + (px(r, x - 1 + tw) - px(r, x - 1));
            e = e + (sq(r, x - 1 + tw) - sq(r, x - 1));
        }
        Q[x] = e;
        if (Sums) S[x] = s;
        emit(x, 0);
    }
    for (int x = xm + 1; x < dw; ++x) {  // clipped windows only
        for (int r = 0; r < th; ++r) {
            e = e - sq(r, x - 1);
            if (Sums) s = s - px(r, x - 1);
        }
        Q[x] = e;
        if (Sums) S[x] = s;
        emit(x, 0);
    }
    // Later rows: tile row o = y - 1 leaves, row n = y - 1 + th enters (none beyond ym).
    for (int y = 1; y < dh; ++y) {
        const int o = y - 1, n = y - 1 + th;
        const bool enters = y <= ym;
        f64 dq = 0.0, ds = 0.0;
        for (int c = 0; c < tw; ++c) {
            if (enters) {
                dq = dq + (sq(n, c) - sq(o, c));
                if (Sums) ds = ds + (px(n, c) - px(o, c));
            } else {
                dq = dq - sq(o, c);
                if (Sums) ds = ds - px(o, c);
            }
        }
        Q[0] = Q[0] + dq;
        if (Sums) S[0] = S[0] + ds;
        emit(0, y);
        for (int x = 1; x <= xm; ++x) {
            const int l = x - 1, a = x - 1 + tw;  // the columns leaving and entering
            if (enters) {
                f64 t = sq(n, a) - sq(n, l);
                t = t - sq(o, a);
                t = t + sq(o, l);
                dq = dq + t;
                if (Sums) ds = ds + (((px(n, a) - px(n, l)) - px(o, a)) + px(o, l));
            } else {
                dq = dq + (sq(o, l) - sq(o, a));
                if (Sums) ds = ds + (px(o, l) - px(o, a));
            }
            Q[x] = Q[x] + dq;
            if (Sums) S[x] = S[x] + ds;
            emit(x, y);
        }
        for (int x = xm + 1; x < dw; ++x) {  // clipped windows only
            const int l = x - 1;
            if (enters) {
                dq = dq + (sq(o, l) - sq(n, l));
                if (Sums) ds = ds + (px(o, l) - px(n, l));
            } else {
                dq = dq + sq(o, l);
                if (Sums) ds = ds + px(o, l);
            }
            Q[x] = Q[x] + dq;
            if (Sums) S[x] = S[x] + ds;
            emit(x, y);
        }
    }
}

// Window energies, rounded to single precision, into out (row step dS floats); D is a row of dw
// doubles.
template <bool Clipped>
void energies(const f32* I, s64 sS, ImageSize tpl, f32* out, s64 dS, ImageSize region, f64* D) {
    running_sums<Clipped, false>(I, sS, tpl.width, tpl.height, region.width, region.height, D,
                                 nullptr, [&](int x, int y) { out[y * dS + x] = f32(D[x]); });
}

// Denominators of the scaled cross-correlation: 0 where E is below thr, else sqrt(E) nS, with E,
// its root and the product each rounded to single precision.
template <bool Clipped>
void scaled_denominators(const f32* I, s64 sS, ImageSize tpl, f32* out, s64 dS, ImageSize region,
                         f64* D, f32 thr, f32 nS) {
    energies<Clipped>(I, sS, tpl, out, dS, region, D);
    const int step = int(4 * dS);
    (void)q5_zotiThreshold_Val_32f_C1R(out, step, out, step, region, thr, 0.0f, CompareLess);
    (void)q5_zotiSqrt_32f_C1R(out, step, out, step, region);
    (void)q5_zotiMulC_32f_C1R(out, step, nS, out, step, region);
}

// Denominators of the correlation coefficient: V = Q - (S S) (1 / n) in double (S S rounded, the
// multiply-subtract fused), rounded to single precision; 0 where V is below thr eT (the product
// in single precision), else sqrt(V eT) with the product rounded first. S is a row of dw doubles,
// the energies follow `qOff` doubles after it.
template <bool Clipped>
void coefficient_denominators(const f32* I, s64 sS, ImageSize tpl, f32* out, s64 dS,
                              ImageSize region, f64* S, s64 qOff, f32 thr, f32 eT) {
    f64* Q = S + qOff;
    const f64 inv = 1.0 / (f64(tpl.width) * f64(tpl.height));
    running_sums<Clipped, true>(I, sS, tpl.width, tpl.height, region.width, region.height, Q, S,
                                [&](int x, int y) {
                                    out[y * dS + x] = f32(std::fma(-(S[x] * S[x]), inv, Q[x]));
                                });
    const int step = int(4 * dS);
    (void)q5_zotiThreshold_Val_32f_C1R(out, step, out, step, region, thr * eT, 0.0f, CompareLess);
    (void)q5_zotiMulC_32f_C1R(out, step, eT, out, step, region);
    (void)q5_zotiSqrt_32f_C1R(out, step, out, step, region);
}

// value / denominator in place, row by row; where the denominator equals zero (either sign) the
// value becomes `Zero(value)`: 0 for the cross-correlation, value 2^23 for the squared distance.
// Steps in bytes.
template <bool Distance>
void divide(const f32* den, s64 denStep, f32* val, s64 valStep, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const f32* d = row_at(den, denStep, y);
        f32* v = row_at(val, valStep, y);
        for (int x = 0; x < w; ++x) {
            if (d[x] == 0.0f) v[x] = Distance ? v[x] * 8388608.0f : 0.0f;
            else v[x] = v[x] / d[x];
        }
    }
}

}  // namespace zot::corr
