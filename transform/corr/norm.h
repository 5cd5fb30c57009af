// Normalisation terms of template matching, computed from a zero-filled single-precision tile
// before its transform, and the two divisions that apply them.
//
// For result position (x, y) of a dw x dh region the window is tile rows y .. y + th - 1 and
// columns x .. x + tw - 1 (plain windows, which lie inside the tile), or the same cut at the
// region's last column and row (clipped windows, for a full result computed in one block: samples
// beyond the region count as zero and are never read). Window terms: the energy E = sum I^2, the
// sum S = sum I and the mean-removed energy V = E - S^2 / n, n = tw th.
//
// Every sum is a running sum in double along the rows (the sliding-window core's running_squares,
// filter/window/window.h, in its RunningRows order); the only roundings are its additions and
// subtractions and the final conversion to single precision.
#pragma once

#include <cmath>
#include <cstring>

#include "core/impl.h"
#include "filter/window/window.h"
#include "simd/rules.h"
#include "simd/rules.h"

ZOT_USE(zotiThreshold_Val_32f_C1R);
ZOT_USE(zotiSqrt_32f_C1R);
ZOT_USE(zotiMulC_32f_C1R);

namespace zot::corr {

// Window energies, rounded to single precision, into out (row step dS floats); D is a row of dw
// doubles.
template <bool Clipped>
void energies(const f32* I, s64 sS, ImageSize tpl, f32* out, s64 dS, ImageSize region, f64* D) {
    window::running_squares<Clipped, false>(I, sS, tpl.width, tpl.height, region.width, region.height, D,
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
    window::running_squares<Clipped, true>(I, sS, tpl.width, tpl.height, region.width, region.height, Q, S,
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
