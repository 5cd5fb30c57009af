// The super-sampling resize (area averaging): the tile driver and its one kernel.
//
// Per axis with periods a >= b and T taps, destination position X reads the T source pixels
// (X div b) a + index[(X mod b) T + k] with the coverages weights32f[(X mod b) T + k] (the spec's
// tables, one period). A destination pixel is
//   R(u) = sum over the row taps of coverage x S(u, row)   (float, table order, from +0)
//   V    = s x sum over the column taps of coverage x R(u) (float, table order, from +0)
// with taps of coverage 0 skipped and products and sums rounded separately; s = (b_x / a_x) x
// (b_y / a_y), each quotient and the product rounded to float, except for a 3:1 horizontal ratio
// with one or four channels, where s = (b_y / a_y) / a_x. The coverages 1/3 and 2/3 of the
// horizontal ratios 4:3, 5:3, 7:3 (every channel count) and 8:3 (one and four channels) are taken
// one unit in the last place below the nearest floats. Integers are rounded in the current
// rounding mode and saturated; 32f stores V. An axis that is not reduced has the single tap (0,
// 1.0), so the height-only, width-only and general cases are the same formula; a tile reduced on
// neither axis is copied.
//
// The work buffer: at its first 32-byte boundary m = min(H', b_y) row pointers, then m
// accumulator rows of n x a32(srcW') floats (for one and three channels placed so that the
// element of the first whole horizontal period is 32-byte aligned). The vertical sums of the
// tile's rows of one vertical period are formed into the accumulator rows, then each row's
// horizontal sums into the destination.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "geometry/resize/tile_kernels.h"
#include "geometry/resize/tuning.h"
#include "geometry/resize/queries.h"
#include "geometry/resize/resize.h"
#include "geometry/resize/spec.h"
#include "geometry/sample/orders.h"
#include "image/copy/copy_rows.h"
#include "simd/first_operand.h"
#include "simd/visibility.h"

namespace zot::resize {

// Both sums: AreaSum in table order.
using sample::order::AreaSum;

// Whether the sums of source type T state their operands' order in the portable build: only
// float sources can hold a NaN (integers widen to finite floats, so any order gives the same
// sums). The AVX-512 build states none (every type takes the same code).
#if ZOT_EMULATED_AVX512
template <class T>
constexpr bool kStated = std::is_same_v<T, f32>;
#else
template <class T>
constexpr bool kStated = true;
#endif

// A step sum + x of the horizontal sums of coverage 1: the portable build states the running sum
// as the addition's first source for float sources (where two NaNs meet, the earlier tap's), as
// AreaSum does.
template <bool Stated>
inline __attribute__((always_inline)) __m512 add_tap(__m512 sum, __m512 x) {
#if ZOT_EMULATED_AVX512
    if constexpr (Stated) return add_first(sum, x);
#endif
    return _mm512_add_ps(sum, x);
}

// The source rows summed in registers in one pass over a row.
constexpr int kAreaRows = int(tuning::tune(tuning::Knob::AreaRows));

// The horizontal ratios whose coverages 1/3 and 2/3 are held one unit in the last place low (when
// the height is reduced too; a width-only reduction reads the tables as they are).
inline bool thirds_low(u32 a, u32 b, int n) {
    if (b != 3) return false;
    return a == 4 || a == 5 || a == 7 || (a == 8 && n != 3);
}

// acc[e] = ((acc[e] + w0 S0[e]) + w1 S1[e]) + ... over the n <= kAreaRows rows S (w == 1: the row itself
// added) and `count` elements, the sums formed in registers in that order; `first`: from +0
// instead of acc, which is not read.
template <class T>
inline void accumulate(f32* acc, const Any<T>* const* rows, const f32* w, int n, s64 count,
                       bool first) {
    f32 wk[kAreaRows];  // the weights apart from the row they are summed into
    for (int k = 0; k < n; ++k) wk[k] = w[k];
    for (s64 e = 0; e < count; e += 16) {
        const __mmask16 m = first_n<16>(count - e);
        __m512 a = first ? _mm512_setzero_ps() : _mm512_maskz_loadu_ps(m, acc + e);
        for (int k = 0; k < n; ++k) {
            _mm_prefetch(reinterpret_cast<const char*>(rows[k] + e) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
            const __m512 sv = widen16<T>(rows[k] + e, m);
            a = AreaSum::step<kStated<T>>(a, sv, _mm512_set1_ps(wk[k]), wk[k] == 1.0f);
        }
        _mm512_mask_storeu_ps(acc + e, m, a);
    }
}

template <class T>
inline T super_store(f32 v) {
    if constexpr (std::is_same_v<T, f32>) return v;
    else return sat<T>(cvt_s32(v));
}

// One destination row from its accumulator row (the span's vertical sums): column X reads the
// taps (X div b) a + index[p t + k] - sx0, p = X mod b, walked without divisions. Integer sums
// are finite, so a tap of coverage 0 adds 0 x R = 0 exactly; float sums skip it (R may be
// infinite). TX > 0: the tap count as a constant.
template <class T, int N, int TX>
inline void horizontal_t(const f32* acc, Any<T>* d, s64 x0, s64 w, s64 sx0, u32 ax, u32 bx,
                         s64 tx, const s32* index, const f32* cover, f32 scale) {
    const s64 t = TX > 0 ? TX : tx;
    s64 p = x0 % bx, base = (x0 / bx) * s64(ax) - sx0;
    for (s64 i = 0; i < w; ++i) {
        const s32* ci = index + p * t;
        const f32* cv = cover + p * t;
        for (int c = 0; c < N; ++c) {
            f32 sum = 0.0f;
            for (s64 k = 0; k < t; ++k) {
                const f32 x = acc[(base + ci[k]) * N + c];
                if constexpr (std::is_same_v<T, f32>) sum = cv[k] != 0.0f ? AreaSum::step<kStated<T>>(sum, x, cv[k], false) : sum;
                else sum = AreaSum::step<kStated<T>>(sum, x, cv[k], false);
            }
            d[i * N + c] = super_store<T>(scale * sum);
        }
        if (++p == bx) {
            p = 0;
            base += ax;
        }
    }
}

// b_x = 1 (a whole number of source columns per destination column, every coverage 1): the same
// sums, ((0 + R0) + R1) + ..., 16 elements at a time. Register v of a block of 16 pixels reads
// the taps of its pixels from one span of the accumulator row: the lanes' offsets within the
// span, the span's start and length are the same for every whole block and found once; from 2
// or 4 loaded registers when the span holds at most 32 or 64 floats, else from gathers.
// ((0 + x0) + x1) + ... + x(ax - 1), x_k the lanes at rel + k step of the span's R registers.
template <bool Stated, int R>
inline __m512 span_sum(const Any<f32>* base, s64 span, __m512i rel, u32 ax, s32 step) {
    __m512i r[R];
    load_span<f32, R>(base, s32(span), r);
    __m512 sum = _mm512_setzero_ps();
    for (u32 k = 0; k < ax; ++k, rel = _mm512_add_epi32(rel, _mm512_set1_epi32(step)))
        sum = add_tap<Stated>(sum, _mm512_castsi512_ps(pick<R>(r, rel)));
    return sum;
}

template <class T, int N>
inline void horizontal_whole(const f32* acc, Any<T>* d, s64 w, u32 ax, f32 scale) {
    static constexpr Pattern<N> pat{};
    const __m512 sv = _mm512_set1_ps(scale);
    const Any<f32>* a = reinterpret_cast<const Any<f32>*>(acc);
    const s64 unit = s64(ax) * N;  // accumulator elements per pixel
    auto block = [&](s64 i0, int v, __mmask16 m, s64 span, __m512i rel) {
        const Any<f32>* base = a + (i0 + pat.pixel[v][0]) * unit;
        __m512 sum = _mm512_setzero_ps();
        if (span <= 32) {
            sum = span_sum<kStated<T>, 2>(base, span, rel, ax, N);
        } else if (span <= 64) {
            sum = span_sum<kStated<T>, 4>(base, span, rel, ax, N);
        } else {
            for (u32 k = 0; k < ax; ++k, rel = _mm512_add_epi32(rel, _mm512_set1_epi32(N)))
                sum = add_tap<kStated<T>>(sum, _mm512_mask_i32gather_ps(_mm512_setzero_ps(), m, rel, base, 4));
        }
        store_sat16<T>(d + i0 * N + 16 * v, m, _mm512_mul_ps(sv, sum));
    };
    // The lanes' offsets from the span's start: (pixel - first pixel) unit + channel.
    auto offsets = [&](int v) {
        return _mm512_add_epi32(
            _mm512_mullo_epi32(_mm512_sub_epi32(_mm512_loadu_si512(pat.pixel[v]),
                                                _mm512_set1_epi32(pat.pixel[v][0])),
                               _mm512_set1_epi32(s32(unit))),
            _mm512_loadu_si512(pat.channel[v]));
    };
    __m512i rel[N];
    s64 span[N];
    for (int v = 0; v < N; ++v) {
        rel[v] = offsets(v);
        span[v] = ((16 * v + 15) / N - pat.pixel[v][0] + 1) * unit;
    }
    s64 i0 = 0;
    for (; i0 + 16 <= w; i0 += 16)
        for (int v = 0; v < N; ++v) block(i0, v, __mmask16(0xFFFF), span[v], rel[v]);
    const s64 left = (w - i0) * N;
    for (int v = 0; v < N && left - 16 * v > 0; ++v) {
        const s64 lastPx = (16 * v + std::min<s64>(16, left - 16 * v) - 1) / N;
        block(i0, v, first_n<16>(left - 16 * v), (lastPx - pat.pixel[v][0] + 1) * unit, rel[v]);
    }
}

// The 16 R elements of a source row from s under the masks of its registers as floats.
template <class T, int R>
inline void load_span_f(const Any<T>* s, const __mmask16* m, __m512 (&r)[R]) {
    for (int q = 0; q < R; ++q) r[q] = widen16<T>(s + 16 * q, m[q]);
}

#if ZOT_EMULATED_AVX512
// The portable build's leading pixels of a fused destination row of three channels of 32f at 2:1
// both ways (two source rows of weights wk; geometry/resize/super_lanes.cpp): whole blocks of 16
// pixels formed as whole_fused<f32, 3, 2, 2> forms them, in a unit of their own; returns the
// pixels formed.
ZOT_HIDDEN s64 halving3_pixels(const Any<f32>* const* rows, const f32* wk, Any<f32>* d, s64 w, f32 scale);
// The same for whole_fused<f32, 1, 2, 2>: its whole blocks of 16 pixels.
ZOT_HIDDEN s64 halving1_pixels(const Any<f32>* const* rows, const f32* wk, Any<f32>* d, s64 w, f32 scale);
// The same for whole_fused<f32, 1> at 3:1 across (n source rows): its whole blocks of 16 pixels.
ZOT_HIDDEN s64 thirds1_pixels(const Any<f32>* const* rows, const f32* wk, int n, Any<f32>* d, s64 w, f32 scale);
// Three channels at 3:1 across: its whole blocks of 16 pixels up to the last one that leaves a pixel
// after it, the n rows moved on past their taps.
ZOT_HIDDEN s64 thirds3_pixels(const Any<f32>** rows, const f32* wk, int n, Any<f32>* d, s64 w, f32 scale);
#endif

// b_x = 1 with the vertical taps of a row (n <= kAreaRows) in registers: per register v of a block of 16
// pixels the span of its taps in each source row (at most 64 elements, R registers), the vertical
// sums ((0 + w0 S0) + w1 S1) + ... of the span formed in registers, then the horizontal sums
// ((0 + R0) + R1) + ... of the lanes as horizontal_whole takes them: the same values, without
// the accumulator row.
// NK, AX > 0: the tap count n and the ratio ax as constants.
template <class T, int N, int NK = 0, int AX = 0>
inline void whole_fused(const Any<T>* const* rows, const f32* wt, int nk, Any<T>* d, s64 w, u32 axv,
                        f32 scale) {
    const int n = NK > 0 ? NK : nk;
    const u32 ax = AX > 0 ? u32(AX) : axv;
    static constexpr Pattern<N> pat{};
    const __m512 sv = _mm512_set1_ps(scale);
    const s64 unit = s64(ax) * N;
    f32 wk[kAreaRows];  // the weights apart from the destination row
    for (int k = 0; k < n; ++k) wk[k] = wt[k];
    auto block = [&](s64 i0, int v, __mmask16 m, const __mmask16* sm, __m512i rel, auto regs) {
        constexpr int R = decltype(regs)::value;
        const s64 e0 = (i0 + pat.pixel[v][0]) * unit;
        __m512 a[R];
        for (int q = 0; q < R; ++q) a[q] = _mm512_setzero_ps();
        for (int k = 0; k < n; ++k) {
            __m512 x[R];
            load_span_f<T, R>(rows[k] + e0, sm, x);
#if ZOT_EMULATED_AVX512
            if constexpr (std::is_same_v<T, f32> && N == 1 && AX == 2 && R == 2) {
                // the pixels after halving1_pixels' blocks: its operand order, the running sum
                // first (where two NaNs meet, the upper row's)
                const __m256 w8 = _mm256_set1_ps(wk[k]);
                const auto step = [&](__m256 s, __m256 t) { return add_first(s, wk[k] == 1.0f ? t : mul_first(w8, t)); };
                for (int q = 0; q < R; ++q)
                    a[q] = _mm512_insertf32x8(_mm512_castps256_ps512(step(_mm512_castps512_ps256(a[q]), _mm512_castps512_ps256(x[q]))),
                                              step(_mm512_extractf32x8_ps(a[q], 1), _mm512_extractf32x8_ps(x[q], 1)), 1);
                continue;
            }
#endif
            for (int q = 0; q < R; ++q)
                a[q] = AreaSum::step<kStated<T>>(a[q], x[q], _mm512_set1_ps(wk[k]), wk[k] == 1.0f);
        }
#if ZOT_EMULATED_AVX512
        if constexpr (N == 1 && AX == 2 && R == 2) {
            // one channel 2:1: lane i sums the elements 2i and 2i + 1 of the span, (0 + even) +
            // odd (for 32f the even float first, as halving1_pixels takes it), the pairs split by
            // 8-lane shuffles instead of a two-register permute
            const auto pairs = [](__m512 x) {
                const __m256 lo = _mm512_castps512_ps256(x), hi = _mm512_extractf32x8_ps(x, 1);
                const __m256 even = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0x88)), 0xD8));
                const __m256 odd = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0xDD)), 0xD8));
                if constexpr (std::is_same_v<T, f32>) return add_first(add_first(_mm256_setzero_ps(), even), odd);
                return _mm256_add_ps(_mm256_add_ps(_mm256_setzero_ps(), even), odd);
            };
            const __m512 sum = _mm512_insertf32x8(_mm512_castps256_ps512(pairs(a[0])), pairs(a[1]), 1);
            store_sat16<T>(d + i0 * N + 16 * v, m, _mm512_mul_ps(sv, sum));
            return;
        }
#endif
        __m512i r[R];
        for (int q = 0; q < R; ++q) r[q] = _mm512_castps_si512(a[q]);
        __m512 sum = _mm512_setzero_ps();
        for (u32 t = 0; t < ax; ++t, rel = _mm512_add_epi32(rel, _mm512_set1_epi32(N)))
            sum = add_tap<kStated<T>>(sum, _mm512_castsi512_ps(pick<R>(r, rel)));
        store_sat16<T>(d + i0 * N + 16 * v, m, _mm512_mul_ps(sv, sum));
    };
    // The span's masks of its R = 2 or 4 registers.
    auto masks = [](s64 span, __mmask16* sm) {
        for (int q = 0; q < 4; ++q) sm[q] = first_lanes<16>(span - 16 * q);
    };
    auto run = [&](s64 i0, int v, __mmask16 m, s64 span, const __mmask16* sm, __m512i rel) {
        if (span <= 32)
            block(i0, v, m, sm, rel, std::integral_constant<int, 2>{});
        else
            block(i0, v, m, sm, rel, std::integral_constant<int, 4>{});
    };
    __m512i rel[N];
    s64 span[N];
    __mmask16 sm[N][4];
    for (int v = 0; v < N; ++v) {
        rel[v] = _mm512_add_epi32(
            _mm512_mullo_epi32(_mm512_sub_epi32(_mm512_loadu_si512(pat.pixel[v]),
                                                _mm512_set1_epi32(pat.pixel[v][0])),
                               _mm512_set1_epi32(s32(unit))),
            _mm512_loadu_si512(pat.channel[v]));
        span[v] = ((16 * v + 15) / N - pat.pixel[v][0] + 1) * unit;
        masks(span[v], sm[v]);
    }
    s64 i0 = 0;
    for (; i0 + 16 <= w; i0 += 16) {
        for (int k = 0; k < n; ++k)
            for (s64 b = 0; b < 16 * unit * s64(sizeof(T)); b += 64)
                _mm_prefetch(reinterpret_cast<const char*>(rows[k] + i0 * unit) + tuning::tune(tuning::Knob::Ahead) + b,
                             _MM_HINT_T0);
        for (int v = 0; v < N; ++v) run(i0, v, __mmask16(0xFFFF), span[v], sm[v], rel[v]);
    }
    const s64 left = (w - i0) * N;
    for (int v = 0; v < N && left - 16 * v > 0; ++v) {
        const s64 lastPx = (16 * v + std::min<s64>(16, left - 16 * v) - 1) / N;
        const s64 sp = (lastPx - pat.pixel[v][0] + 1) * unit;
        __mmask16 tm[4];
        masks(sp, tm);
        run(i0, v, first_n<16>(left - 16 * v), sp, tm, rel[v]);
    }
}

// whole_fused applies: b_x = 1, at most kAreaRows vertical taps, every register's span within 64.
template <int N>
inline bool fusable(u32 ax, u32 bx, s64 ty) {
    static constexpr Pattern<N> pat{};
    if (bx != 1 || ty > kAreaRows) return false;
    for (int v = 0; v < N; ++v)
        if (((16 * v + 15) / N - pat.pixel[v][0] + 1) * s64(ax) * N > 64) return false;
    return true;
}

// The tap counts 1 .. AreaTaps with their own loop (the count as a constant), the others the
// general one.
template <class T, int N, int TX = 1>
inline void horizontal_n(const f32* acc, Any<T>* d, s64 x0, s64 w, s64 sx0, u32 ax, u32 bx, s64 tx,
                         const s32* index, const f32* cover, f32 scale) {
    if constexpr (TX <= tuning::tune(tuning::Knob::AreaTaps)) {
        if (tx == TX) return horizontal_t<T, N, TX>(acc, d, x0, w, sx0, ax, bx, tx, index, cover, scale);
        return horizontal_n<T, N, TX + 1>(acc, d, x0, w, sx0, ax, bx, tx, index, cover, scale);
    } else {
        return horizontal_t<T, N, 0>(acc, d, x0, w, sx0, ax, bx, tx, index, cover, scale);
    }
}

template <class T, int N>
inline void horizontal(const f32* acc, Any<T>* d, s64 x0, s64 w, s64 sx0, u32 ax, u32 bx, s64 tx,
                       const s32* index, const f32* cover, f32 scale) {
    if (bx == 1 && s64(ax) * N * (w + 16) < (s64(1) << 31))
        return horizontal_whole<T, N>(acc, d, w, ax, scale);
    horizontal_n<T, N>(acc, d, x0, w, sx0, ax, bx, tx, index, cover, scale);
}

// 8u and 16u, whole ratios on both axes (b_x = b_y = 1), A = a_x of 2 or 4 (16u: 2), a_y <= 128:
// every partial sum of the float formula is an integer below 2^24, so the sum of the a_x a_y taps
// is exact in any order and is formed here in integers. Each 16-byte lane of a register takes
// G = 16 / (A N size) whole groups of A pixels of a source row (for three channels 12 bytes a
// lane, placed by a dword permutation); a byte shuffle makes the taps of an element adjacent, they
// are summed in pairs (8u: unsigned bytes by byte pair multiplies, A = 4 the pairs in pairs; 16u:
// the words less 32768 by word pair multiplies, the 65536 a pair added back at the end) and the
// a_y rows added; a word (dword) permutation closes the gaps between the lanes' sums. V = scale x
// sum then rounds as the float formula does: from the float product in the current rounding mode,
// or, when the scale is 2^-k and the mode is to nearest, by the equal integer rounding
// (S + 2^(k-1) - 1 + ((S >> k) & 1)) >> k.
template <class T, int N, int A>
inline void super_whole(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 w, s64 h, u32 ay,
                        f32 scale, int k) {
    constexpr int E = int(sizeof(T));
    constexpr int G = 16 / (A * N * E), W = G * A * N * E;  // groups and bytes a lane
    constexpr int IN = 4 * W, OUT = 4 * G * N;              // source bytes and results a register
    constexpr bool kWords = E == 1 && A == 2;               // 16-bit sums (else 32-bit)
    constexpr int L = kWords ? 8 : 4;                       // sums a lane
    static_assert(G >= 1 && W % 4 == 0, "whole groups of whole dwords in a lane");
    alignas(64) u8 order[64];
    alignas(64) s32 spread[16];
    alignas(64) u16 close[32];  // the sums' places: words, or dwords (close32)
    alignas(64) s32 close32[16];
    for (int j = 0; j < 64; ++j) {  // lane element slot ((group N + channel) A + tap)
        const int i = j % 16, slot = i / E, t = slot % A, c = (slot / A) % N, g = slot / (A * N);
        order[j] = i < W ? u8(((g * A + t) * N + c) * E + i % E) : u8(0x80);
    }
    for (int q = 0; q < 16; ++q) spread[q] = q % 4 < W / 4 ? (q / 4) * (W / 4) + q % 4 : 0;
    for (int p = 0; p < 32; ++p) close[p] = u16(p < OUT ? (p / (G * N)) * L + p % (G * N) : 0);
    for (int p = 0; p < 16; ++p) close32[p] = close[p];
    const __m512i shuf = _mm512_load_si512(order), sp = _mm512_load_si512(spread),
                  cl = _mm512_load_si512(kWords ? static_cast<const void*>(close) : close32);
    const __m512i ones8 = _mm512_set1_epi8(1), ones16 = _mm512_set1_epi16(1);
    const __m512 sv = _mm512_set1_ps(scale);
    const s64 count = w * A * N * E, outs = w * N;  // source bytes, results
    const u8* s8 = reinterpret_cast<const u8*>(src);
    for (s64 j = 0; j < h; ++j) {
        const s64 row0 = j * s64(ay);
        Any<T>* d = at_row(dst, dstStep, j);
        for (s64 e = 0, o = 0; e < count; e += IN, o += OUT) {
            if constexpr (kEmulated && kWords) {
                // The portable build's steps: the four lanes by halves from plain loads (the
                // masked load and the permutations of the register of 64 bytes are many steps
                // there), the sums rounded in place. Lanes of 16 whole bytes (one, two and four
                // channels) give 32 results a step, packed to bytes (each at most 255) and stored
                // at once; those of 12 (three channels) gather their results' low bytes at the
                // front of each lane and store 8 bytes a lane, a later lane writing over the bytes
                // past the earlier one's results. The last whole step of a row (fewer than 16
                // source bytes after it) reads its last lane from 4 bytes earlier, its shuffle
                // moved on by 4, and stores that lane's results alone. One channel's taps lie in
                // order already (no shuffle).
                constexpr bool kPacked = W == 16;
                // the step, the last one's forms as constants (the others' code as without them)
                const auto step = [&](auto isLast) {
                    constexpr bool last = decltype(isLast)::value;
                    const __m256i sh = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(order)));
                    const __m256i sh4 = _mm256_add_epi8(sh, _mm256_inserti128_si256(_mm256_setzero_si256(), _mm_set1_epi8(4), 1));
                    const __m256i one = _mm256_set1_epi8(1);
                    const __m128i kk = _mm_cvtsi32_si128(k);
                    __m256i s2[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
                    for (u32 r = 0; r < ay; ++r) {
                        const u8* q = reinterpret_cast<const u8*>(at_row(s8, srcStep, row0 + r)) + e;
                        _mm_prefetch(reinterpret_cast<const char*>(q) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
                        for (int hf = 0; hf < 2; ++hf) {
                            const bool back = last && hf == 1;
                            __m256i x = kPacked ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32 * hf))
                                                : _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(q + W * (2 * hf + 1) - (back ? 4 : 0)),
                                                                      reinterpret_cast<const __m128i*>(q + W * (2 * hf)));
                            if constexpr (N != 1) x = _mm256_shuffle_epi8(x, back ? sh4 : sh);
                            s2[hf] = _mm256_add_epi16(s2[hf], _mm256_maddubs_epi16(x, one));
                        }
                    }
                    u8* out = reinterpret_cast<u8*>(d + o);
                    __m256i v[2];
                    for (int hf = 0; hf < 2; ++hf) {
                        const __m256i sum2 = s2[hf];
                        const __m256i odd = _mm256_and_si256(_mm256_srl_epi16(sum2, kk), _mm256_set1_epi16(1));
                        const __m256i bias = _mm256_add_epi16(_mm256_set1_epi16(s16((1 << (k - 1)) - 1)), odd);
                        v[hf] = _mm256_srl_epi16(_mm256_add_epi16(sum2, bias), kk);
                    }
                    if constexpr (kPacked) {
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                            _mm256_permute4x64_epi64(_mm256_packus_epi16(v[0], v[1]), 0xD8));
                    } else {
                        const __m256i low = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1,
                                                             0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
                        for (int hf = 0; hf < 2; ++hf) {
                            const __m256i b = _mm256_shuffle_epi8(v[hf], low);
                            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + G * N * (2 * hf)), _mm256_castsi256_si128(b));
                            if (hf == 1 && last) {
                                alignas(16) u8 tail[16];
                                _mm_store_si128(reinterpret_cast<__m128i*>(tail), _mm256_extracti128_si256(b, 1));
                                std::memcpy(out + G * N * 3, tail, G * N);
                            } else {
                                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + G * N * (2 * hf + 1)), _mm256_extracti128_si256(b, 1));
                            }
                        }
                    }
                };
                if (k > 0 && e + IN <= count) {
                    if (!kPacked && e + IN + 16 > count) step(std::true_type{});
                    else step(std::false_type{});
                    continue;
                }
            }
            if constexpr (kEmulated && E == 2 && W == 16) {
                // The portable build's whole steps of 16u: the four lanes by halves from plain
                // loads of 32 bytes, the sums of 32 bits rounded in place, packed to words with
                // unsigned saturation (every sum is at most 65535) and put in order.
                if (k > 0 && e + IN <= count) {
                    const __m256i sh = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(order)));
                    const __m256i flip = _mm256_set1_epi16(s16(0x8000)), one = _mm256_set1_epi16(1);
                    const __m128i kk = _mm_cvtsi32_si128(k);
                    __m256i s4[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
                    for (u32 r = 0; r < ay; ++r) {
                        const u8* q = reinterpret_cast<const u8*>(at_row(s8, srcStep, row0 + r)) + e;
                        _mm_prefetch(reinterpret_cast<const char*>(q) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
                        for (int hf = 0; hf < 2; ++hf) {
                            __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32 * hf));
                            if constexpr (N != 1) x = _mm256_shuffle_epi8(x, sh);  // one channel's lie in order
                            s4[hf] = _mm256_add_epi32(s4[hf], _mm256_madd_epi16(_mm256_xor_si256(x, flip), one));
                        }
                    }
                    __m256i v[2];
                    for (int hf = 0; hf < 2; ++hf) {
                        const __m256i sum = _mm256_add_epi32(s4[hf], _mm256_set1_epi32(s32(ay) * 65536));
                        // the quotient's low bit as a compare's all-ones (-1): one shift a half
                        const __m256i bit = _mm256_set1_epi32(1 << k);
                        const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(sum, bit), bit);
                        const __m256i t = _mm256_add_epi32(sum, _mm256_set1_epi32((1 << (k - 1)) - 1));
                        v[hf] = _mm256_srl_epi32(_mm256_sub_epi32(t, odd), kk);
                    }
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + o),
                                        _mm256_permute4x64_epi64(_mm256_packus_epi32(v[0], v[1]), 0xD8));
                    continue;
                }
            }
            const __mmask64 m = first_lanes<64>(std::min<s64>(IN, count - e));
            const s64 n = std::min<s64>(OUT, outs - o);
            __m512i sum = _mm512_setzero_si512();
            for (u32 r = 0; r < ay; ++r) {
                const Any<u8>* q = at_row(s8, srcStep, row0 + r) + e;
                _mm_prefetch(reinterpret_cast<const char*>(q) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
                __m512i x = _mm512_maskz_loadu_epi8(m, q);
                if constexpr (W < 16) x = _mm512_permutexvar_epi32(sp, x);
                x = _mm512_shuffle_epi8(x, shuf);
                if constexpr (E == 2) {
                    const __m512i p = _mm512_madd_epi16(
                        _mm512_xor_si512(x, _mm512_set1_epi16(s16(0x8000))), ones16);
                    sum = _mm512_add_epi32(sum, p);
                } else {
                    const __m512i p = _mm512_maddubs_epi16(x, ones8);
                    if constexpr (A == 4)
                        sum = _mm512_add_epi32(sum, _mm512_madd_epi16(p, ones16));
                    else
                        sum = _mm512_add_epi16(sum, p);
                }
            }
            if constexpr (E == 2) sum = _mm512_add_epi32(sum, _mm512_set1_epi32(s32(ay) * 65536));
            if constexpr (kWords) {  // up to 32 sums of 16 bits
                if constexpr (OUT < 32) sum = _mm512_permutexvar_epi16(cl, sum);
                if (k > 0) {
                    const __m512i odd =
                        _mm512_and_si512(_mm512_srli_epi16(sum, k), _mm512_set1_epi16(1));
                    const __m512i bias =
                        _mm512_add_epi16(_mm512_set1_epi16(s16((1 << (k - 1)) - 1)), odd);
                    const __m512i v = _mm512_srli_epi16(_mm512_add_epi16(sum, bias), k);
                    _mm256_mask_storeu_epi8(d + o, first_lanes<32>(n), _mm512_cvtepi16_epi8(v));
                } else {
                    for (int q = 0; q < 2; ++q) {
                        const __m256i half = q == 0 ? _mm512_castsi512_si256(sum)
                                                    : _mm512_extracti64x4_epi64(sum, 1);
                        const __m512 f = _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(half));
                        store_sat16<T>(d + o + 16 * q, first_lanes<16>(n - 16 * q),
                                   _mm512_mul_ps(sv, f));
                    }
                }
            } else {  // up to 16 sums of 32 bits
                if constexpr (OUT < 16) sum = _mm512_permutexvar_epi32(cl, sum);
                if (k > 0) {
                    const __m512i odd =
                        _mm512_and_si512(_mm512_srli_epi32(sum, k), _mm512_set1_epi32(1));
                    const __m512i bias =
                        _mm512_add_epi32(_mm512_set1_epi32((1 << (k - 1)) - 1), odd);
                    const __m512i v = _mm512_srli_epi32(_mm512_add_epi32(sum, bias), k);
                    if constexpr (E == 1)
                        _mm_mask_storeu_epi8(d + o, first_lanes<16>(n), _mm512_cvtepi32_epi8(v));
                    else
                        _mm256_mask_storeu_epi16(d + o, first_lanes<16>(n),
                                                 _mm512_cvtepi32_epi16(v));
                } else {
                    store_sat16<T>(d + o, first_lanes<16>(n),
                               _mm512_mul_ps(sv, _mm512_cvtepi32_ps(sum)));
                }
            }
        }
    }
}

#if ZOT_EMULATED_AVX512
// The widest whole ratio a_x super_whole_rows takes (its gathers a register are a_x).
constexpr u32 kWholeRowsMax = 8;

// The portable build, 8u and 16u, the whole ratios on both axes (b_x = b_y = 1) that super_whole
// does not take, with a_x a_y max(T) below 2^24: every partial sum of the float formula is an
// integer below 2^24, so the sum of the taps is exact in any order and is formed in 32-bit
// integers. The a_y rows of a destination row are summed into the work row (8 elements a step),
// then each register of 8 results adds the a_x taps of its lanes from the work row by gathers
// (the lane offsets of a block of 8 pixels found once), V = scale x sum rounded in the current
// rounding mode and saturated as the float formula does.
template <class T, int N>
inline void super_whole_rows(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 w, s64 h, u32 ax,
                             u32 ay, f32 scale, s32* vs) {
    static_assert(sizeof(T) <= 2, "8u and 16u");
    const s64 count = w * s64(ax) * N;  // source elements of a destination row
    __m256i idx[N];
    for (int v = 0; v < N; ++v) {
        alignas(32) s32 t[8];
        for (int l = 0; l < 8; ++l) t[l] = ((8 * v + l) / N) * s32(ax) * N + (8 * v + l) % N;
        idx[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
    }
    const __m256 sv = _mm256_set1_ps(scale);
    const auto widen8 = [](const T* p) {
        if constexpr (sizeof(T) == 1)
            return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        else
            return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    };
    constexpr u32 kRows = 8;  // source rows added a pass over the work row
    for (s64 j = 0; j < h; ++j) {
        for (u32 r0 = 0; r0 < ay; r0 += kRows) {
            const u32 n = std::min(kRows, ay - r0);
            const T* rows[kRows];
            for (u32 r = 0; r < n; ++r)
                rows[r] = reinterpret_cast<const T*>(at_row(src, srcStep, j * s64(ay) + r0 + r));
            s64 e = 0;
            for (; e + 8 <= count; e += 8) {
                __m256i a = r0 == 0 ? _mm256_setzero_si256()
                                    : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(vs + e));
                for (u32 r = 0; r < n; ++r) a = _mm256_add_epi32(a, widen8(rows[r] + e));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(vs + e), a);
            }
            for (; e < count; ++e) {
                s32 a = r0 == 0 ? 0 : vs[e];
                for (u32 r = 0; r < n; ++r) a += s32(rows[r][e]);
                vs[e] = a;
            }
        }
        T* d = reinterpret_cast<T*>(at_row(dst, dstStep, j));
        s64 i = 0;
        for (; i + 8 <= w; i += 8) {
            const s32* base = vs + i * s64(ax) * N;
            for (int v = 0; v < N; ++v) {
                __m256i sum = _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), idx[v], 4);
                for (u32 t = 1; t < ax; ++t)
                    sum = _mm256_add_epi32(
                        sum, _mm256_i32gather_epi32(reinterpret_cast<const int*>(base + t * N), idx[v], 4));
                const __m256i q = _mm256_cvtps_epi32(_mm256_mul_ps(sv, _mm256_cvtepi32_ps(sum)));
                const __m128i q16 = _mm_packus_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
                if constexpr (sizeof(T) == 1)
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i * N + 8 * v), _mm_packus_epi16(q16, q16));
                else
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * N + 8 * v), q16);
            }
        }
        for (; i < w; ++i)
            for (int c = 0; c < N; ++c) {
                s32 sum = 0;
                for (u32 t = 0; t < ax; ++t) sum += vs[(i * s64(ax) + t) * N + c];
                d[i * N + c] = super_store<T>(scale * f32(sum));
            }
    }
}
#endif

// The integer rounding's shift k of super_whole (0: round from the float product): the scale is
// 2^-k and the rounding mode is to nearest.
inline int exact_shift(u32 ax, u32 ay, f32 scale) {
    const u32 n = ax * ay;
    if ((n & (n - 1)) != 0 || scale != 1.0f / f32(n) || (_mm_getcsr() & 0x6000) != 0) return 0;
    int k = 0;
    while ((1u << k) < n) ++k;
    return k;
}

// a / b and a mod b for a >= 0 of the rows' walk: the portable build takes b = 1 (a whole ratio)
// without a division, which there took a fifth of a 256x256 2:1 reduction of 32f.
inline s64 whole_div(s64 a, u32 b) {
#if ZOT_EMULATED_AVX512
    if (b == 1) return a;
#endif
    return a / b;
}
inline s64 whole_rem(s64 a, u32 b) {
#if ZOT_EMULATED_AVX512
    if (b == 1) return 0;
#endif
    return a % b;
}

// Plain: the scale (b_x / a_x) (b_y / a_y) and the coverages as tabulated for every ratio.
template <class T, int N, bool Plain = false>
inline StatusCode super_driver(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 x0, s64 y0,
                               s64 w, s64 h, u32 /*border*/, const Spec* s, u8* buf) {
    constexpr bool plain = Plain;
    clip_tile(s, x0, y0, w, h);
    const Axis &cx = s->cols, &cy = s->rows;
    const u32 ax = cx.srcPeriod, bx = cx.dstPeriod, ay = cy.srcPeriod, by = cy.dstPeriod;
    const s64 tx = super_taps_of(ax, bx), ty = super_taps_of(ay, by);
    const s64 sx0 = super_origin(cx, x0), sy0 = super_origin(cy, y0);
    const s64 srcW = extent(s, cx, x0, w, sx0), srcH = extent(s, cy, y0, h, sy0);
    constexpr s64 P = s64(sizeof(T)) * N;
    if (srcW == w && srcH == h) {
        copy::copy_image(src, srcStep, dst, dstStep, w * P, h);
        return StatusOk;
    }
    // Work buffer.
    const s64 m = std::min<s64>(h, by), L = N * a32(srcW);
    f32** rowPtr = reinterpret_cast<f32**>(align_up(buf, 32));
    u8* accStart = reinterpret_cast<u8*>(rowPtr + m);
    if (N == 4) {
        accStart = align_up(accStart, 32);
    } else {
        const s64 ph = sx0 % ax, phi = ph != 0 ? N * (s64(ax) - ph) : 0;
        while ((reinterpret_cast<std::uintptr_t>(accStart) + 4 * phi) % 32 != 0) accStart += 4;
    }
    f32* acc = reinterpret_cast<f32*>(accStart);
    for (s64 i = 0; i < m; ++i) rowPtr[i] = acc + L * i;
    // Scale and column coverages.
    const f32 sy = f32(by) / f32(ay);
    const f32 scale =
        !plain && ax == 3 && bx == 1 && N != 3 ? sy / f32(ax) : (f32(bx) / f32(ax)) * sy;
    f32 lowCover[3 * 4];
    const f32* cw = cx.weights32f;
    if (!plain && ay != by && thirds_low(ax, bx, N) && bx * tx <= 12) {
        constexpr f32 third = 1.0f / 3.0f, two_thirds = 2.0f / 3.0f;  // rounded to nearest when compiled
        for (s64 k = 0; k < bx * tx; ++k) {
            const f32 v = cw[k];
            lowCover[k] = v == third || v == two_thirds ? std::nextafter(v, 0.0f) : v;
        }
        cw = lowCover;
    }
    if constexpr (std::is_same_v<T, u8> || std::is_same_v<T, u16>) {
        if (bx == 1 && by == 1 && ay <= 128 && (ax == 2 || (ax == 4 && sizeof(T) == 1))) {
            const int k = exact_shift(ax, ay, scale);
            if (ax == 2)
                super_whole<T, N, 2>(src, srcStep, dst, dstStep, w, h, ay, scale, k);
            else if constexpr (sizeof(T) == 1)
                super_whole<T, N, 4>(src, srcStep, dst, dstStep, w, h, ay, scale, k);
            return StatusOk;
        }
#if ZOT_EMULATED_AVX512
        if (bx == 1 && by == 1 && ax >= 3 && ax <= kWholeRowsMax &&
            f64(ax) * f64(ay) * f64(std::numeric_limits<T>::max()) < 16777216.0) {
            super_whole_rows<T, N>(src, srcStep, dst, dstStep, w, h, ax, ay, scale, reinterpret_cast<s32*>(acc));
            return StatusOk;
        }
#endif
    }
    const s64 count = N * srcW;
    const bool fused = fusable<N>(ax, bx, ty);
#if ZOT_EMULATED_AVX512
    // 32f, one channel, 2:1 both ways: every destination row has one vertical period, the
    // table's first (its taps' rows and weights the same for every row), so its two taps of
    // coverage other than 0 are found once and each row goes straight to the halving's blocks
    // (the walk below found them again at every row, its values kept on the stack).
    if constexpr (std::is_same_v<T, f32> && N == 1)
        if (fused && ax == 2 && by == 1 && ay == 2) {
            s64 off[kAreaRows];
            f32 wts[kAreaRows];
            int n = 0;
            for (s64 k = 0; k < ty; ++k)
                if (cy.weights32f[k] != 0.0f) off[n] = cy.index[k], wts[n++] = cy.weights32f[k];
            if (n == 2) {
                for (s64 j = 0; j < h; ++j) {
                    const s64 top = (y0 + j) * s64(ay) - sy0;
                    const Any<T>* rows[2] = {at_row(src, srcStep, top + off[0]), at_row(src, srcStep, top + off[1])};
                    Any<T>* d = at_row(dst, dstStep, j);
                    const s64 p = halving1_pixels(rows, wts, d, w, scale);
                    if (p < w) {
                        rows[0] += 2 * p;
                        rows[1] += 2 * p;
                        whole_fused<T, N, 2, 2>(rows, wts, n, d + p, w - p, ax, scale);
                    }
                }
                return StatusOk;
            }
        }
#endif
    // Not on the row window: the vertical sums come first and read the source rows in place, so no
    // filtered row outlives the destination row it is summed for.
    for (s64 j0 = 0; j0 < h;) {
        // The tile's rows of one vertical period: j0 .. j1 - 1.
        const s64 Y0 = y0 + j0, period = whole_div(Y0, by);
        const s64 j1 = std::min<s64>(h, (period + 1) * s64(by) - y0);
        for (s64 j = j0; j < j1; ++j) {
            f32* a = rowPtr[j - j0];
            const s64 q = whole_rem(y0 + j, by);
            // The taps of coverage other than 0, in table order, up to kAreaRows a pass over the row.
            const Any<T>* rows[kAreaRows];
            f32 wts[kAreaRows];
            int n = 0;
            bool first = true;
            for (s64 k = 0; k < ty; ++k) {
                const f32 wt = cy.weights32f[q * ty + k];
                if (wt != 0.0f) {
                    rows[n] = at_row(src, srcStep, period * s64(ay) + cy.index[q * ty + k] - sy0);
                    wts[n++] = wt;
                }
                if (fused) continue;
                if (n == kAreaRows || (k == ty - 1 && n > 0)) {
                    accumulate<T>(a, rows, wts, n, count, first);
                    first = false;
                    n = 0;
                }
            }
            if (fused && n == 2 && ax == 2) {  // the 2:1 halving: its tap counts as constants
#if ZOT_EMULATED_AVX512
                if constexpr (std::is_same_v<T, f32> && N == 3) {
                    // the leading blocks by halving3_pixels, whole_fused the pixels after them
                    const s64 p = halving3_pixels(rows, wts, at_row(dst, dstStep, j), w, scale);
                    for (int k = 0; k < n; ++k) rows[k] += 6 * p;
                    whole_fused<T, N, 2, 2>(rows, wts, n, at_row(dst, dstStep, j) + 3 * p, w - p, ax, scale);
                } else if constexpr (std::is_same_v<T, f32> && N == 1) {
                    // the whole blocks by halving1_pixels, whole_fused the pixels after them
                    const s64 p = halving1_pixels(rows, wts, at_row(dst, dstStep, j), w, scale);
                    for (int k = 0; k < n; ++k) rows[k] += 2 * p;
                    if (p < w) whole_fused<T, N, 2, 2>(rows, wts, n, at_row(dst, dstStep, j) + p, w - p, ax, scale);
                } else
#endif
                    whole_fused<T, N, 2, 2>(rows, wts, n, at_row(dst, dstStep, j), w, ax, scale);
            } else if (fused) {
#if ZOT_EMULATED_AVX512
                if constexpr (std::is_same_v<T, f32> && N == 1) {
                    // at 3:1 the whole blocks by thirds1_pixels, whole_fused the pixels after them
                    const s64 p = ax == 3 ? thirds1_pixels(rows, wts, n, at_row(dst, dstStep, j), w, scale) : 0;
                    for (int k = 0; k < n; ++k) rows[k] += 3 * p;
                    whole_fused<T, N>(rows, wts, n, at_row(dst, dstStep, j) + p, w - p, ax, scale);
                } else if constexpr (std::is_same_v<T, f32> && N == 3) {
                    // at 3:1 the whole blocks by thirds3_pixels (which moves the rows past them:
                    // this unit's inlining is at its growth limit, so a larger call here changes
                    // how its other kernels compile), whole_fused the pixels after them
                    const s64 p = ax == 3 ? thirds3_pixels(rows, wts, n, at_row(dst, dstStep, j), w, scale) : 0;
                    whole_fused<T, N>(rows, wts, n, at_row(dst, dstStep, j) + 3 * p, w - p, ax, scale);
                } else
#endif
                    whole_fused<T, N>(rows, wts, n, at_row(dst, dstStep, j), w, ax, scale);
            }
            else if (first)
                std::fill(a, a + count, 0.0f);
        }
        for (s64 j = j0; j < j1 && !fused; ++j)
            horizontal<T, N>(rowPtr[j - j0], at_row(dst, dstStep, j), x0, w, sx0, ax, bx, tx,
                             cx.index, cw, scale);
        j0 = j1;
    }
    return StatusOk;
}

template <class T, int N, bool Wide, class Chk, class I, class P, class Z>
inline StatusCode super(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                        const ResizeSpec* pSpec, zot8u* pBuffer) {
    return run_tile<T, N, Wide, kSuper, super_driver<T, N>, Chk>(pSrc, srcStep, pDst, dstStep, dstOffset,
                                                                dstSize, 0, true, pSpec, pBuffer);
}

}  // namespace zot::resize
