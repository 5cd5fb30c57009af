// The Lanczos resize: its initialiser (two or three lobes tabulated per axis), and its tile
// entries on the separable tap driver of the cubic resize.
//
// Weights. L lobes, K = 2L taps per axis: the taps of a position with fraction t (single
// precision, kept in the init buffer: rows, then columns) lie at d0 = -(L - 1) - t, dk = d0 + k
// (single precision). The kernel L_m(x) = sinc(x) sinc(x / m) (sinc(x) = sin(pi x) / (pi x)) is
// read from a table of its values at x = j / 200 (two lobes, j = 0 .. 400) or j / 100 (three
// lobes, j = 0 .. 300), each computed in double and rounded to single precision, three zeros
// behind. For -m < dk < m: a = |dk|, s = a step (rounded), j = trunc(s), f = a step - j (fused),
// w = fma(f, tbl[j + 1] - tbl[j], tbl[j]); else w = 0. The weights are added in tap order, the
// sum's reciprocal is the processor's 14-bit estimate r0 refined once (two lobes
// fma(-r0, r0 sum, r0 + r0); three lobes (r0 + r0) - (r0 sum) r0, every step rounded), and each
// weight is multiplied by it. The builder runs with flush-to-zero and the underflow mask on and
// puts those bits and the underflow flag back as they were.
//
// Arithmetic, one formula for every element of a tile: the row pass and the column pass are each
// the tap-order chain p = w0 s0, p = fma(wk, sk, p) for k = 1 .. K - 1 in single precision;
// integers limited to the type's range in float, converted in the current rounding mode (NaN:
// 0x80000000) and saturated; 32f stored as computed. Border: as the cubic resize (a tap beyond a replicated side
// takes the edge pixel, beyond a side in memory it is read from memory).
#pragma once

#include <immintrin.h>

#include <cmath>

#include "geometry/resize/cubic.h"
#include "geometry/sample/kernel.h"

namespace zot::resize {

// --- Weights -----------------------------------------------------------------------------------

// How a position's weights come from the table: Refined as above; Divided: d = |k - (L - 1) - t|
// (one rounding) limited to L, a = d step (rounded), j = trunc(a), w = tbl[j] + (a - j)
// (tbl[j + 1] - tbl[j]) (every step rounded, the table 0 from index L step on), each weight
// divided by the tap-order sum.
enum class LanczosForm { Refined, Divided };

template <int L, LanczosForm F = LanczosForm::Refined>
inline void lanczos_weights(f32 t, f32* w) {
    constexpr int K = 2 * L;
    const f32* tbl = sample::lanczos_table<L>().v;
    const f32 step = L == 2 ? 200.0f : 100.0f, m = f32(L);
    if constexpr (F == LanczosForm::Divided) {
        constexpr s32 end = L * (L == 2 ? 200 : 100);
        auto at = [tbl](s32 j) { return j >= end ? 0.0f : tbl[j]; };
        for (int k = 0; k < K; ++k) {
            const f32 d = std::fmin(std::fabs(f32(k - (L - 1)) - t), m);
            const f32 a = d * step;
            const s32 j = cvtt_s32(a);
            w[k] = at(j) + (a - f32(j)) * (at(j + 1) - at(j));
        }
        f32 sum = w[0];
        for (int k = 1; k < K; ++k) sum += w[k];
        for (int k = 0; k < K; ++k) w[k] /= sum;
        return;
    }
    const f32 d0 = -f32(L - 1) - t;
    for (int k = 0; k < K; ++k) {
        const f32 d = d0 + f32(k);
        if (-m < d && d < m) {
            const f32 a = std::fabs(d);
            const s32 j = cvtt_s32(a * step);
            const f32 f = std::fma(a, step, -f32(j));
            w[k] = std::fma(f, tbl[j + 1] - tbl[j], tbl[j]);
        } else {
            w[k] = 0.0f;
        }
    }
    f32 sum = w[0];
    for (int k = 1; k < K; ++k) sum += w[k];
    const f32 r0 = _mm_cvtss_f32(_mm_rcp14_ss(_mm_setzero_ps(), _mm_set_ss(sum)));
    const f32 p = r0 * sum;
    const f32 r = L == 2 ? std::fma(-r0, p, r0 + r0) : (r0 + r0) - p * r0;
    for (int k = 0; k < K; ++k) w[k] *= r;
}

// --- Initialisers ------------------------------------------------------------------------------

inline StatusCode build_lanczos_spec(s64 sw, s64 sh, s64 dw, s64 dh, u32 id, u32 lobes,
                                     void* block, u8* initBuf) {
    UnderflowScope scope;
    if (lobes == 2)
        return build_taps_spec(sw, sh, dw, dh, id, kLanczos, 2, block, initBuf, lanczos_weights<2>);
    return build_taps_spec(sw, sh, dw, dh, id, kLanczos, 3, block, initBuf, lanczos_weights<3>);
}

// The initialisers' arguments: the pointers, the four lengths (a zero one, then a negative one),
// the lobes (-9999, the Mode check), the _L data type, a source below twice the lobes, the _L
// lengths; every failure before anything is written.
template <class Chk, class Z>
inline StatusCode lanczos_checks(Z src, Z dst, s32 dt, u32 lobes, const void* pSpec,
                                 const void* pInitBuf) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pInitBuf};
    a.sizes = {src.width, src.height, dst.width, dst.height};
    a.data_type = data_type_ok(dt, false);
    a.least = {{src.width, 2 * s64(lobes)}, {src.height, 2 * s64(lobes)}};
    a.tables = {src.width, src.height, dst.width, dst.height};
    const auto lobes_ok = [lobes] { return lobes == 2 || lobes == 3 ? StatusOk : StatusUnsupportedMode; };
    return Chk::run(a, lobes_ok);
}

template <class Chk>
inline StatusCode lanczos_init(ImageSize src, ImageSize dst, u32 lobes, ResizeSpec* pSpec,
                               zot8u* pInitBuf) {
    if (StatusCode st = lanczos_checks<Chk>(src, dst, DataType8u, lobes, pSpec, pInitBuf))
        return st;
    return build_lanczos_spec(src.width, src.height, dst.width, dst.height, kId32, lobes, pSpec,
                              pInitBuf);
}

template <class Chk>
inline StatusCode lanczos_init_l(ImageSizeL src, ImageSizeL dst, DataTypeCode dt, u32 lobes,
                                 ResizeSpec* pSpec, zot8u* pInitBuf) {
    if (StatusCode st = lanczos_checks<Chk>(src, dst, dt, lobes, pSpec, pInitBuf)) return st;
    return build_lanczos_spec(src.width, src.height, dst.width, dst.height, kIdL, lobes, pSpec,
                              pInitBuf);
}

// --- Sums and entries --------------------------------------------------------------------------

// Both passes: ProductChain (p = w0 s0, then p = fma(wk, sk, p) in tap order).
template <int Taps>
using LanczosSums = sample::order::Sums<Taps, sample::order::ProductChain, sample::order::ProductChain>;

// The separable tap driver with the Lanczos sums of the specification's lobes.
template <class T, int N>
inline StatusCode lanczos_driver(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 x0, s64 y0,
                                 s64 w, s64 h, u32 border, const Spec* s, u8* buf) {
    if (s->halfTapsX == 2)
        return taps_driver<T, N, LanczosSums<4>>(src, srcStep, dst, dstStep, x0, y0, w, h, border, s, buf);
    if (s->halfTapsX == 3)
        return taps_driver<T, N, LanczosSums<6>>(src, srcStep, dst, dstStep, x0, y0, w, h, border, s, buf);
    return StatusUnsupportedMode;  // the lobes of a specification no initialiser built
}

template <class T, int N, bool Wide, class Chk, class I, class P, class Z>
inline StatusCode lanczos(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                          BorderType border, const T* /*pBorderValue*/, const ResizeSpec* pSpec,
                          zot8u* pBuffer) {
    return run_bordered_tile<T, N, Wide, kLanczos, lanczos_driver<T, N>, Chk>(
        pSrc, srcStep, pDst, dstStep, dstOffset, dstSize, border, pSpec, pBuffer);
}

}  // namespace zot::resize
