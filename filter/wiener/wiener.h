// Wiener filter: every destination element moves from the local mean of its window toward the
// source element by the share of the local variance that exceeds the noise:
//   d = M + ((V - nu) / V) (s - M),  M = S / N,  V = max(Q - S S / N, nu),
// S and Q the sum and the sum of squares of the window's values of the element's channel, N the
// window's pixel count, all in double; d is converted in the current rounding mode and saturated
// (8u, 16s) or rounded to single precision (32f). The window of destination pixel (x, y) covers
// columns x - (mw - 1 - ax) .. x + ax and rows y - (mh - 1 - ay) .. y + ay of the caller's image
// (no border is built).
//
// Sums: 8u and 16s in exact 64-bit integers, carried from row to row (the entering row added, the
// leaving one removed); 32f formed afresh for every row in double. The caller's work buffer is
// zeroed over the size the query reports and holds, from its first 16-byte boundary, the sums of
// one destination row (two arrays of width x channels 64-bit values, which fit in that size).
//
// Noise: the caller gives one level per filtered channel as a fraction of K, the squared value
// range (65025 for 8u, 4294836224 for 16s, for 32f (max - min)^2 over the area the windows read);
// nu = K N noise in single-precision products in the layout's order. A level below 2^-23 in
// magnitude asks for estimation: nu of every channel becomes the average over the rows of the
// row means of the variance figures (floor 0), in double, rounded to single precision, and the
// level written back is (1/N x 1/K) nu (8u, 16s) or (nu x 1/N) / K (32f; 0 when K is 0). A nu below
// 2^-23 copies the source.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "image/engine/entry_frames.h"
#include "simd/access.h"
#include "filter/window/window.h"
#include "image/copy/copy.h"
#include "image/copy/copy_rows.h"
#include "image/stats/extrema.h"
#include "simd/lanes.h"
#include "simd/row_walk.h"
#include "simd/rules.h"
#include "simd/store_sat.h"
#include "zotip/types.h"

namespace zot::wiener {


constexpr f32 kTiny = 1.1920928955078125e-07f;  // 2^-23

template <class T>
constexpr bool kFloat = std::is_same_v<T, f32>;
// The type of the window sums.
template <class T>
using Acc = window::SqAcc<T>;

// K of the integer types as single precision, and its nearest single-precision reciprocal (both
// rounded to nearest when compiled, whatever the rounding mode).
template <class T>
inline constexpr f32 kRangeSq = std::is_same_v<T, u8> ? 65025.0f : f32(65535.0 * 65535.0);
template <class T>
inline constexpr f32 kRangeSqInv = f32(1.0 / double(kRangeSq<T>));
template <class T>
inline f32 range_sq() { return kRangeSq<T>; }
template <class T>
inline f32 range_sq_inv() { return kRangeSqInv<T>; }

// ---- Window sums ---------------------------------------------------------------------------
//
// The sliding-window core's sums of values and squares (filter/window/window.h): 8u and 16s in
// exact 64-bit integers, 32f in double formed afresh window row by window row.

// The sums for destination row y from the window origin `org` (window rows y .. y + mh - 1 of it).
// 8u differences fit in 32 bits while 65025 mw < 2^31.
template <class T, int C>
inline void row_sums(const T* org, s64 ss, int mw, int mh, s64 n, s64 y, Acc<T>* S, Acc<T>* Q) {
    if constexpr (kFloat<T>) {
        window::squares_fresh<T, C>(org, ss, y, mw, mh, n, S, Q);
    } else {
        if (y == 0) return window::squares_fresh<T, C>(org, ss, y, mw, mh, n, S, Q);
        const Any<T>* E = any_row(org, ss, y + mh - 1);
        const Any<T>* L = any_row(org, ss, y - 1);
        if (std::is_same_v<T, u8> && mw < 33025) window::squares_slide<T, C, true>(E, L, mw, n, S, Q);
        else window::squares_slide<T, C, false>(E, L, mw, n, S, Q);
    }
}

// ---- Eight elements at a time ----------------------------------------------------------------

template <class T>
inline __attribute__((always_inline)) __m512d load8(const Any<T>* p, __mmask8 m) {
    if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, (const void*)p)));
    else if constexpr (std::is_same_v<T, s16>)
        return _mm512_cvtepi32_pd(_mm256_cvtepi16_epi32(_mm_maskz_loadu_epi16(m, (const void*)p)));
    else
        return _mm512_cvtps_pd(_mm256_maskz_loadu_ps(m, (const void*)p));
}
inline __attribute__((always_inline)) __m512d load_acc(const s64* p, __mmask8 m) {
    return _mm512_cvtepi64_pd(_mm512_maskz_loadu_epi64(m, p));
}
inline __attribute__((always_inline)) __m512d load_acc(const f64* p, __mmask8 m) { return _mm512_maskz_loadu_pd(m, p); }

// Converted in the current rounding mode, saturated (the integer types), or rounded to single
// precision.
template <class T>
inline __attribute__((always_inline)) void store8(Any<T>* p, __mmask8 m, __m512d d) {
    if constexpr (kFloat<T>) _mm256_mask_storeu_ps((void*)p, m, _mm512_cvtpd_ps(d));
    else store_sat<T>((void*)p, m, d);
}

// Per-lane channel values of a row of C-element pixels read from offset e mod P (P = 24 for three
// channels, 8 otherwise; e a multiple of 8).
template <int C>
struct Lanes {
    static constexpr int P = C == 3 ? 24 : 8;
    alignas(64) f64 v[P + 8];
    explicit Lanes(const f64* per_channel) {
        for (int i = 0; i < P + 8; ++i) v[i] = per_channel[i % C];
    }
    __m512d at(s64 e) const { return _mm512_loadu_pd(v + (e % P)); }
};

#ifdef ZOT_EMULATED_AVX512
// The portable build's eight whole elements of a row without a kept channel: the same operations
// on the two 256-bit halves (the 512-bit double minimum and maximum are element loops there, and
// the halves of the conversions met on the stack), stored as store_sat stores them: clamped at
// T's maximum (a NaN stays NaN), converted in the current mode, the unsigned lanes' maximum taken
// with 0, and packed with T's saturating packs.
namespace emu {
template <class T>
inline __attribute__((always_inline)) __m256d load4(const Any<T>* p) {
    if constexpr (std::is_same_v<T, u8>) {
        u32 b;
        std::memcpy(&b, (const void*)p, 4);
        return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(s32(b))));
    } else if constexpr (std::is_same_v<T, s16>) {
        return _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_loadl_epi64((const __m128i*)(const void*)p)));
    } else {
        return _mm256_cvtps_pd(_mm_loadu_ps((const float*)(const void*)p));
    }
}
inline __attribute__((always_inline)) __m256d load_acc4(const s64* p) {
    return zot_emu::cvt_s64_pd(_mm256_loadu_si256((const __m256i*)p));
}
inline __attribute__((always_inline)) __m256d load_acc4(const f64* p) { return _mm256_loadu_pd(p); }

template <class T>
inline __attribute__((always_inline)) void store8(Any<T>* p, __m256d lo, __m256d hi) {
    if constexpr (kFloat<T>) {
        _mm_storeu_ps((float*)(void*)p, _mm256_cvtpd_ps(lo));
        _mm_storeu_ps((float*)(void*)p + 4, _mm256_cvtpd_ps(hi));
    } else {
        const __m256d top = _mm256_set1_pd(double(std::numeric_limits<T>::max()));
        __m128i a = _mm256_cvtpd_epi32(_mm256_min_pd(top, lo)), b = _mm256_cvtpd_epi32(_mm256_min_pd(top, hi));
        if constexpr (std::is_unsigned_v<T>) {
            a = _mm_max_epi32(a, _mm_setzero_si128());
            b = _mm_max_epi32(b, _mm_setzero_si128());
            const __m128i w = _mm_packus_epi32(a, b);
            _mm_storel_epi64((__m128i*)(void*)p, _mm_packus_epi16(w, w));
        } else {
            _mm_storeu_si128((__m128i*)(void*)p, _mm_packs_epi32(a, b));
        }
    }
}

template <class T>
inline __attribute__((always_inline)) void apply8(const Any<T>* s, Any<T>* d, const Acc<T>* S, const Acc<T>* Q,
                                                  __m256d vN, const f64* nu) {
    __m256d r[2];
    for (int i = 0; i < 2; ++i) {
        const __m256d vS = load_acc4(S + 4 * i), vQ = load_acc4(Q + 4 * i), x = load4<T>(s + 4 * i);
        const __m256d f = _mm256_loadu_pd(nu + 4 * i);
        const __m256d M = _mm256_div_pd(vS, vN);
        __m256d V = _mm256_sub_pd(vQ, _mm256_div_pd(_mm256_mul_pd(vS, vS), vN));
        V = _mm256_max_pd(V, f);
        const __m256d g = _mm256_div_pd(_mm256_sub_pd(V, f), V);
        r[i] = _mm256_add_pd(M, _mm256_mul_pd(g, _mm256_sub_pd(x, M)));
    }
    store8<T>(d, r[0], r[1]);
}
}  // namespace emu
#endif

// Destination row from the sums: the filter's rule on every element; AC4 leaves every fourth.
template <class T, int C, bool AC4>
inline void apply_row(const Any<T>* s, Any<T>* d, const Acc<T>* S, const Acc<T>* Q, s64 n, f64 N,
                      const Lanes<C>& nu) {
    const __m512d vN = _mm512_set1_pd(N);
    const __mmask8 keep = AC4 ? 0x77 : 0xFF;
    auto step = [&](s64 e, __mmask8 m) __attribute__((always_inline)) {
        const __m512d vS = load_acc(S + e, m), vQ = load_acc(Q + e, m), x = load8<T>(s + e, m);
        const __m512d f = nu.at(e);
        const __m512d M = _mm512_div_pd(vS, vN);
        __m512d V = _mm512_sub_pd(vQ, _mm512_div_pd(_mm512_mul_pd(vS, vS), vN));
        V = _mm512_max_pd(V, f);  // a NaN difference gives the floor
        const __m512d g = _mm512_div_pd(_mm512_sub_pd(V, f), V);
        const __m512d r = _mm512_add_pd(M, _mm512_mul_pd(g, _mm512_sub_pd(x, M)));
        store8<T>(d + e, __mmask8(m & keep), r);
    };
#ifdef ZOT_EMULATED_AVX512
    if constexpr (!AC4) {
        const __m256d hN = _mm256_set1_pd(N);
        s64 e = 0;
        for (; e + 8 <= n; e += 8) emu::apply8<T>(s + e, d + e, S + e, Q + e, hN, nu.v + e % Lanes<C>::P);
        if (e < n) step(e, first_n<8>(n - e));
        return;
    }
#endif
    walk::for_lanes<8>(n, step);
}

// Per channel, the sum over the row's pixels of the variance figures with floor 0.
template <class T, int C>
inline void variance_sums(const Acc<T>* S, const Acc<T>* Q, s64 w, f64 N, f64* out) {
    for (int c = 0; c < C; ++c) out[c] = 0;
    for (s64 x = 0; x < w; ++x)
        for (int c = 0; c < C; ++c) {
            const f64 s = f64(S[x * C + c]), q = f64(Q[x * C + c]);
            const f64 v = q - (s * s) / N;
            out[c] += v > 0 ? v : 0.0;
        }
}

// ---- Entries -----------------------------------------------------------------------------------

// The size query: four rows of ((V + 6) rounded down to 4) floats and 15 bytes for the alignment,
// V = width + mask width (one channel) or width x channels.
// Chk, here and in the filter: the argument checks in their order (engine::Checks, as the family
// table states them).
template <class Chk>
inline StatusCode buffer_size(ImageSize r, ImageSize mask, int channels, int* pSize) {
    engine::CheckArgsF a(r);
    a.pointers = {pSize};
    a.channels_ok = channels == 1 || channels == 3 || channels == 4;
    a.mask_ok = mask.width >= 2 && mask.height >= 2;
    if (StatusCode st = Chk::run(a)) return st;
    const s64 V = channels == 1 ? s64(r.width) + mask.width : s64(r.width) * channels;
    const s64 bytes = ((V + 6) & ~s64(3)) * 16 + 15;
    if (!fits31(bytes)) {
        *pSize = 0;
        return StatusSizeOverflow;
    }
    *pSize = int(bytes);
    return StatusOk;
}

// nu = K N noise in single precision, multiplied in the layout's order.
template <class T, int C, bool AC4>
inline f32 level(f32 K, f32 mw, f32 mh, f32 noise) {
    if constexpr (C == 1) return ((mh * K) * mw) * noise;
    else if constexpr (C == 3 || AC4) return kFloat<T> ? ((mw * noise) * mh) * K : ((K * noise) * mw) * mh;
    else return kFloat<T> ? ((mw * mh) * K) * noise : ((mw * K) * mh) * noise;
}

template <class T, int C, bool AC4, class Chk>
StatusCode filter(const T* src, int ss, T* dst, int ds, ImageSize r, ImageSize mask, ImagePoint anchor,
                  f32* noise, u8* buffer) {
    constexpr int F = AC4 ? 3 : C;  // filtered channels, noise values
    engine::CheckArgsF a(r);
    a.pointers = {src, dst, noise, buffer};
    a.steps = {ss, ds};
    a.mask_ok = mask.width >= 2 && mask.height >= 2;
    a.anchor_ok = anchor.x >= 0 && anchor.x < mask.width && anchor.y >= 0 && anchor.y < mask.height;
    const auto noise_ok = [noise] {
        for (int c = 0; c < F; ++c)
            if (!(noise[c] >= 0.0f && noise[c] < 1.0f)) return StatusBadNoise;  // NaN included
        return StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, noise_ok)) return st;
    const uintptr_t base = (reinterpret_cast<uintptr_t>(buffer) + 15) & ~uintptr_t(15);
    if (C == 3 && !AC4 && base == 0) return StatusBufferNull;
    const s64 w = r.width, h = r.height, mw = mask.width, mh = mask.height, n = w * C;
    const s64 V = C == 1 ? w + mw : n, bytes = ((V + 6) & ~s64(3)) * 16 + 15;
    if (!fits31(bytes) || !fits31((w + mw - 1) * C * s64(sizeof(T))) || !fits31(h + mh - 1))
        return StatusSizeOverflow;
    std::memset(buffer, 0, size_t(bytes));  // the reported size, as the caller sized it

    const f64 N = f64(mw) * f64(mh);
    const f32 inv = 1.0f / f32(mw * mh);
    const T* org = row_at(src, ss, -(mh - 1 - anchor.y)) - (mw - 1 - anchor.x) * C;
    Acc<T>* S = reinterpret_cast<Acc<T>*>(base);
    Acc<T>* Q = S + n;

    f32 K = 0;
    if constexpr (kFloat<T>) {
        const ImageSize area{int(w + mw - 1), int(h + mh - 1)};
        f32 lo, hi;
        if constexpr (AC4) {
            f32 mn[3], mx[3];
            stats::minmax_r<f32, 4, true, engine::Checks<>>(org, ss, area, mn, mx);
            lo = std::min(std::min(mn[0], mn[1]), mn[2]);
            hi = std::max(std::max(mx[0], mx[1]), mx[2]);
        } else {
            stats::minmax_r<f32, 1, false, engine::Checks<>>(org, ss, ImageSize{area.width * C, area.height}, &lo, &hi);
        }
        K = (hi - lo) * (hi - lo);
    } else {
        K = range_sq<T>();
    }

    f32 nu[C];
    bool estimate = false;
    for (int c = 0; c < F; ++c) estimate |= !(std::fabs(noise[c]) >= kTiny);
    if (!estimate) {
        for (int c = 0; c < F; ++c) nu[c] = level<T, C, AC4>(K, f32(mw), f32(mh), noise[c]);
    } else {
        f64 total[C] = {};
        for (s64 y = 0; y < h; ++y) {
            row_sums<T, C>(org, ss, int(mw), int(mh), n, y, S, Q);
            f64 v[C];
            variance_sums<T, C>(S, Q, w, N, v);
            for (int c = 0; c < C; ++c) total[c] += v[c] / f64(w);
        }
        for (int c = 0; c < F; ++c) {
            nu[c] = f32(total[c] / f64(h));
            if constexpr (kFloat<T>) noise[c] = K == 0 ? 0.0f : (nu[c] * inv) / K;
            else noise[c] = (inv * range_sq_inv<T>()) * nu[c];
        }
    }
    if constexpr (AC4) nu[3] = nu[2];
    bool flat = false;
    for (int c = 0; c < F; ++c) flat |= !(nu[c] >= kTiny);
    if (flat) {
        if constexpr (AC4) copy::copy_image_ac4(src, ss, dst, ds, w, h);
        else copy::copy_image(src, ss, dst, ds, n * s64(sizeof(T)), h);
        return StatusOk;
    }

    f64 nud[C];
    for (int c = 0; c < C; ++c) nud[c] = f64(nu[c]);
    const Lanes<C> lanes(nud);
    for (s64 y = 0; y < h; ++y) {
        row_sums<T, C>(org, ss, int(mw), int(mh), n, y, S, Q);
        apply_row<T, C, AC4>(any_row(src, ss, y), any_row(dst, ds, y), S, Q, n, N, lanes);
    }
    return StatusOk;
}

}  // namespace zot::wiener
