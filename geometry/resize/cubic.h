// The cubic resize: its initialiser (the two-parameter B, C cubic tabulated per axis), its tile
// driver and its entries, on the resize core's specification, queries and entry checks.
//
// Weights. Per destination position the fraction t (single precision, kept in the init buffer:
// rows, then columns) gives the tap distances d0 = -1 - t, dk = d0 + k (single precision); the
// weight of tap k (source index - 1 + k) is the cubic at a = |dk| evaluated in double and rounded
// to single precision, in one of four fixed groupings chosen by (B, C): (0, 0.5), (1, 0),
// (0.5, 0.3f) or the general form. The builder runs with flush-to-zero and the underflow mask on
// and puts those bits and the underflow flag back as they were.
//
// Arithmetic, one formula for every element of a tile (inner pixels and border pixels alike):
//   row pass  C = 1: (w0 s0 + w1 s1) + (w2 s2 + w3 s3), every product rounded;
//             C = 3, 4: fma(w0, s0, w3 s3) + fma(w1, s1, w2 s2);
//   column pass over the four filtered rows: fma(r0, b0, r1 b1) + fma(r2, b2, r3 b3);
//   integers limited to the type's range in float, converted in the current rounding mode (NaN:
//   0x80000000) and saturated; 32f stored as computed.
// Border: a tap beyond a source side that is not flagged as lying in memory takes the nearest
// pixel on that side (edge replication); beyond a side in memory it is read from memory. A pixel
// whose taps lie inside the source is thus the same whichever strip or tile it falls in.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "geometry/resize/resize.h"
#include "geometry/resize/tile.h"
#include "geometry/sample/kernel.h"
#include "geometry/sample/orders.h"
#include "simd/store_sat.h"

namespace zot::resize {

// --- Weights -----------------------------------------------------------------------------------

// The weights: sample::cubic_weight (the fused evaluation in double, rounded to float).
using sample::CubicCoeffs;
using sample::cubic_weight;
using sample::fms;
using sample::Kernel;

inline void cubic_weights(const f32* t, s64 count, f32* w, f32 B, f32 C) {
    const Kernel f = sample::named_bc(B, C);
    const CubicCoeffs k(B, C);
    for (s64 i = 0; i < count; ++i) {
        const f32 d0 = -1.0f - t[i];
        for (int m = 0; m < 4; ++m) w[4 * i + m] = cubic_weight(f, k, f64(std::fabs(d0 + f32(m))));
    }
}

// --- Initialiser -------------------------------------------------------------------------------

// Flush-to-zero and the underflow mask on (or the bits `set`) for the builder's life; those bits
// and the underflow flag put back on every return.
struct UnderflowScope {
    u32 saved, kept;
    explicit UnderflowScope(u32 set = 0x8800u) : saved(_mm_getcsr()), kept(set | 0x10u) {
        _mm_setcsr(saved | set);
    }
    ~UnderflowScope() { _mm_setcsr((_mm_getcsr() & ~kept) | (saved & kept)); }
    UnderflowScope(const UnderflowScope&) = delete;
    UnderflowScope& operator=(const UnderflowScope&) = delete;
};

// A specification of 2 halfTaps weights per position (cubic, Lanczos): the header, the index
// tables, the single-precision fractions in the init buffer (rows, then columns) and the weight
// tables weigh(fractions, count, weights) makes of them, columns first. The caller holds the
// floating-point environment.
template <class Weigh>
inline StatusCode build_taps_spec(s64 sw, s64 sh, s64 dw, s64 dh, u32 id, u32 interp, s32 halfTaps,
                                  void* block, u8* initBuf, Weigh weigh) {
    Spec* s = header(block, DataType8u, interp, halfTaps, halfTaps, sw, sh, dw, dh);
    const s64 H = s->rows.dstLen, W = s->cols.dstLen, K = 2 * s64(halfTaps);
    u8* b = reinterpret_cast<u8*>(s + 1);
    s->rows.index = reinterpret_cast<s32*>(b);
    s->cols.index = reinterpret_cast<s32*>(b + 4 * H);
    s->rows.weights32f = reinterpret_cast<f32*>(align_up(b + 4 * H + 4 * W, 32));
    s->cols.weights32f = reinterpret_cast<f32*>(align_up(s->rows.weights32f + K * H, 32));
    // The init buffer has no alignment: the fractions are read and written through memcpy.
    u8* tr = initBuf;
    u8* tc = initBuf + 4 * H;
    auto put = [](u8* at) {
        return [at](s32 i, f64 t) {
            const f32 v = f32(t);
            std::memcpy(at + 4 * s64(i), &v, 4);
        };
    };
    build_axis(s->rows, halfTaps, put(tr));
    build_axis(s->cols, halfTaps, put(tc));
    auto each = [&](const u8* frac, s64 n, f32* w) {
        for (s64 i = 0; i < n; ++i) {
            f32 t;
            std::memcpy(&t, frac + 4 * i, 4);
            weigh(t, w + K * i);
        }
    };
    each(tc, W, s->cols.weights32f);
    each(tr, H, s->rows.weights32f);
    return stamp(s, id);
}

inline StatusCode build_cubic_spec(s64 sw, s64 sh, s64 dw, s64 dh, u32 id, void* block,
                                   u8* initBuf, f32 B, f32 C) {
    UnderflowScope scope;
    return build_taps_spec(sw, sh, dw, dh, id, kCubic, 2, block, initBuf,
                           [B, C](f32 t, f32* w) { cubic_weights(&t, 1, w, B, C); });
}

// The initialisers' arguments: the pointers, the four lengths (a zero one, then a negative one or
// a source below the four taps), the _L data type and lengths.
template <class Z>
inline engine::CheckArgsMany cubic_args(Z src, Z dst, const void* pSpec, const void* pInitBuf) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pInitBuf};
    a.sizes = {src.width, src.height, dst.width, dst.height};
    a.least = {{src.width, 4}, {src.height, 4}};
    a.tables = {src.width, src.height, dst.width, dst.height};
    return a;
}

template <class Chk>
inline StatusCode cubic_init(ImageSize src, ImageSize dst, f32 B, f32 C, ResizeSpec* pSpec,
                             zot8u* pInitBuf) {
    if (StatusCode st = Chk::run(cubic_args(src, dst, pSpec, pInitBuf))) return st;
    return build_cubic_spec(src.width, src.height, dst.width, dst.height, kId32, pSpec, pInitBuf, B,
                            C);
}

template <class Chk>
inline StatusCode cubic_init_l(ImageSizeL src, ImageSizeL dst, DataTypeCode dt, f32 B, f32 C,
                               ResizeSpec* pSpec, zot8u* pInitBuf) {
    engine::CheckArgsMany a = cubic_args(src, dst, pSpec, pInitBuf);
    a.data_type = data_type_ok(dt, false);
    if (StatusCode st = Chk::run(a)) return st;
    return build_cubic_spec(src.width, src.height, dst.width, dst.height, kIdL, pSpec, pInitBuf, B,
                            C);
}

// --- Passes ------------------------------------------------------------------------------------
//
// The passes and the driver serve every separable filter of K = 2H taps per axis (taps index -
// (H - 1) .. index + H) whose weights the specification tabulates, K per position. A sums policy
// S gives K and the grouping of the two sums: S::row(w, s) over the K weights and taps of a row
// pass element and S::col(r, b) over the K row weights and filtered rows, both for f32 and for
// 16 lanes at a time (the same operations, so every element follows one formula).

// The limits of a tap along one axis relative to the tile's source origin: [lo, hi] on the sides
// that replicate, unbounded on the sides in memory.
struct Clamp {
    s64 lo, hi;
    s64 operator()(s64 v) const { return std::min(std::max(v, lo), hi); }
};

using sample::order::add;
using sample::order::madd;
using sample::order::mul;
using sample::order::sub;

// The cubic's sums: row pass one channel PairSums, three and four channels CrossSums; column
// pass AdjacentSums.
template <int N>
using CubicSums = sample::order::Sums<4, std::conditional_t<N == 1, sample::order::PairSums, sample::order::CrossSums>,
                                      sample::order::AdjacentSums>;

// 16 taps at the element offsets off as floats (8u and 16-bit: 32-bit words holding the tap in
// their low bytes; the caller keeps every word read at or before the row's last tap).
template <class T>
inline __m512 gather_tap(const Any<T>* s, __m512i off, __mmask16 m) {
    constexpr int ES = int(sizeof(T));
    const __m512i g = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, off, s, ES);
    if constexpr (std::is_same_v<T, f32>) return _mm512_castsi512_ps(g);
    else if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepi32_ps(_mm512_and_si512(g, _mm512_set1_epi32(0xFF)));
    else if constexpr (std::is_same_v<T, u16>)
        return _mm512_cvtepi32_ps(_mm512_and_si512(g, _mm512_set1_epi32(0xFFFF)));
    else return _mm512_cvtepi32_ps(_mm512_srai_epi32(_mm512_slli_epi32(g, 16), 16));
}

// Eight registers of eight floats transposed: lane i of register k is lane k of register i.
inline void transpose8(__m256 (&r)[8]) {
    __m256 t[8], u[8];
    for (int q = 0; q < 4; ++q) {
        t[2 * q] = _mm256_unpacklo_ps(r[2 * q], r[2 * q + 1]);
        t[2 * q + 1] = _mm256_unpackhi_ps(r[2 * q], r[2 * q + 1]);
    }
    for (int q = 0; q < 2; ++q) {
        u[4 * q] = _mm256_shuffle_ps(t[4 * q], t[4 * q + 2], 0x44);
        u[4 * q + 1] = _mm256_shuffle_ps(t[4 * q], t[4 * q + 2], 0xEE);
        u[4 * q + 2] = _mm256_shuffle_ps(t[4 * q + 1], t[4 * q + 3], 0x44);
        u[4 * q + 3] = _mm256_shuffle_ps(t[4 * q + 1], t[4 * q + 3], 0xEE);
    }
    for (int k = 0; k < 4; ++k) {
        r[k] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x20);
        r[k + 4] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x31);
    }
}

// The sums of four columns' four products in a 128-bit register (column q's in p[q]): two
// horizontal adds leave the four columns in order, by the products and sums of the cubic's one
// channel ((p0 + p1) + (p2 + p3)) and, where two NaNs meet, keeping the one its runs of sixteen
// columns keep (the same instruction on the same lanes).
inline __m128 quad_sums(const __m128 (&p)[4]) {
    return _mm_hadd_ps(_mm_hadd_ps(p[0], p[1]), _mm_hadd_ps(p[2], p[3]));
}

// The row pass of one source row over the tile's columns: element i N + c from the K tap pixels
// around colIdx[i] / N, each limited by cx. Columns whose taps need no limit and whose gathered
// words end at or before the row's last tap go 16 elements at a time; the others one by one; both
// by the same formula.
template <class T, int N, class S>
inline void taps_row(const Any<T>* s, s32 w, const s32* colIdx, const f32* cw, Clamp cx, f32* out) {
    constexpr int K = S::K, H = K / 2;
    constexpr s64 extra = std::is_same_v<T, u8> ? 3 : std::is_same_v<T, f32> ? 0 : 1;
    const s64 last = N * cx(s64(colIdx[w - 1]) / N + H) + N - 1;  // the row's last element read
    s32 i0 = 0, i1 = w;
    while (i0 < w && s64(colIdx[i0]) / N - (H - 1) < cx.lo) ++i0;
    while (i1 > i0 && (s64(colIdx[i1 - 1]) / N + H > cx.hi ||
                       s64(colIdx[i1 - 1]) + (H + 1) * N - 1 + extra > last))
        --i1;
    // The portable build's one channel of the cubic's pair sums (no picks: its taps and weights
    // were gathered, element by element): whole runs of sixteen columns by halves of eight, each
    // column's four taps and four weights one load each, columns c and c + 4 of a half in the two
    // 128-bit lanes of a register, the products summed in pairs and the pairs summed by two
    // horizontal adds, which leave the eight columns in order: the products and sums of S::row.
    constexpr bool kRowQuads = kEmulated && N == 1 && std::is_same_v<S, CubicSums<1>>;
    // The portable build's three and four channels of 32f: the columns one by one with the sums'
    // operands stated (where two NaNs meet, the one the runs of pixels below keep).
    [[maybe_unused]] constexpr bool kCrossFloats = kEmulated && N > 1 && std::is_same_v<T, f32> && std::is_same_v<S, CubicSums<N>>;
    auto one = [&](s32 i) {
        const s64 p = colIdx[i] / N;
        s64 e[K];
        for (int k = 0; k < K; ++k) e[k] = N * cx(p - (H - 1) + k);
        const f32* wt = cw + K * s64(i);
        for (int c = 0; c < N; ++c) {
            f32 v[K];
            for (int k = 0; k < K; ++k) v[k] = f32(s[e[k] + c]);
            if constexpr (kRowQuads) {
                const __m128 q = _mm_mul_ps(_mm_loadu_ps(wt), _mm_loadu_ps(v));
                _mm_store_ss(out + s64(i) * N + c, quad_sums({q, q, q, q}));
#ifdef ZOT_EMULATED_AVX512
            } else if constexpr (kCrossFloats) {
                // fma(w0, s0, w3 s3) + fma(w1, s1, w2 s2), the taps ahead of the products added
                // to them and the first sum ahead of the second, as the runs of pixels keep them
                out[s64(i) * N + c] = add_first(fmadd132_first(v[0], wt[3] * v[3], wt[0]),
                                                fmadd132_first(v[1], wt[2] * v[2], wt[1]));
#endif
            } else {
                out[s64(i) * N + c] = S::row(wt, v);
            }
        }
    };
    for (s32 i = 0; i < i0; ++i) one(i);
    static constexpr Pattern<N> pat{};
    constexpr s64 kPickSpan = tuning::tune(tuning::Knob::PickSpan);
    constexpr bool kPick = kPickSpan > 0;  // weights picked from registers, else gathered
    auto taps4 = [&](s64 i) {
        const u8* at = reinterpret_cast<const u8*>(s + (s64(colIdx[i]) - (H - 1)));
        if constexpr (std::is_same_v<T, f32>) {
            return _mm_loadu_ps(reinterpret_cast<const f32*>(at));
        } else if constexpr (std::is_same_v<T, u8>) {
            s32 d;
            std::memcpy(&d, at, 4);
            return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(d)));
        } else {
            const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            return _mm_cvtepi32_ps(std::is_same_v<T, u16> ? _mm_cvtepu16_epi32(x) : _mm_cvtepi16_epi32(x));
        }
    };
    // Three or four channels of 32f: two columns a register, each column's pixel in a 128-bit lane
    // (its tap k the N floats at its offset + N (k - (H - 1)), three channels with the next float
    // after them), its weights the lane's K broadcast (loaded four at a time, past the K weights
    // within the next column's), S::row on the lanes; a lane's results stored as four floats, the
    // fourth of three channels written over by the next column's (a run of sixteen before the
    // row's last column, its loads within the row's elements). The cubic's sums and those of five
    // to eight taps (the Lanczos sums).
    // Three or four channels of 8u: the same, each tap's N bytes (three with the byte after them)
    // widened to floats.
    constexpr bool kPixelQuads = kEmulated && (N == 3 || N == 4) && (std::is_same_v<T, f32> || std::is_same_v<T, u8>) &&
                                 (std::is_same_v<S, CubicSums<N>> || (K > 4 && K <= 8));
    // The portable build's one channel with four to eight taps (the Lanczos sums; the cubic's
    // four taps are kRowQuads'): whole runs of sixteen columns by halves of eight, each column's
    // taps one load of eight elements (integers widened to floats, exactly) and its weights one
    // load of eight floats (the load past the K taps within the row's elements, past the K weights
    // within the next columns'), the eight loads of a half transposed so that register k holds tap
    // k (or weight k) of the eight columns, then S::row on the lanes: the products and sums of
    // S::row.
    constexpr bool kRowChains = kEmulated && N == 1 && K >= 4 && K <= 8 && !kRowQuads;
    if constexpr (kRowQuads) {
        // Every run of sixteen columns, a last shorter run as the sixteen ending at its end (the
        // columns it shares with the run before computed again by the same operations, the same
        // values stored over them); rows of fewer than sixteen such columns by quads.
        if (i1 - i0 >= 16) {
            for (s32 j = i0; j < i1; j += 16) {
                const s32 at = std::min(j, i1 - 16);
                for (int hf = 0; hf < 2; ++hf) {
                    const s64 c0 = at + 8 * hf;
                    __m256 p[4];
                    for (int q = 0; q < 4; ++q) {
                        const s64 a = c0 + q, b = c0 + q + 4;
                        const __m256 t = _mm256_insertf128_ps(_mm256_castps128_ps256(taps4(a)), taps4(b), 1);
                        p[q] = _mm256_mul_ps(_mm256_loadu2_m128(cw + K * b, cw + K * a), t);
                    }
                    _mm256_storeu_ps(out + c0, _mm256_hadd_ps(_mm256_hadd_ps(p[0], p[1]), _mm256_hadd_ps(p[2], p[3])));
                }
            }
        } else {
            // fewer than sixteen: by fours, the last one to three columns one by one
            s32 j = i0;
            for (; j + 4 <= i1; j += 4) {
                __m128 p[4];
                for (int q = 0; q < 4; ++q) p[q] = _mm_mul_ps(_mm_loadu_ps(cw + K * s64(j + q)), taps4(j + q));
                _mm_storeu_ps(out + j, quad_sums(p));
            }
            for (; j < i1; ++j) {
                const __m128 q = _mm_mul_ps(_mm_loadu_ps(cw + K * s64(j)), taps4(j));
                _mm_store_ss(out + j, quad_sums({q, q, q, q}));
            }
        }
        for (s32 i = std::max(i0, i1); i < w; ++i) one(i);
        return;
    }
    for (s32 j = i0; j < i1; j += 16) {
        const s32 n = std::min<s32>(16, i1 - j);
        if constexpr (kRowChains) {
            if (n == 16 && j + 16 < w && s64(colIdx[j + 15]) - (H - 1) + 7 <= last) {
                // the eight elements at e as floats
                auto taps8 = [&](s64 e) {
                    const u8* at = reinterpret_cast<const u8*>(s + e);
                    if constexpr (std::is_same_v<T, f32>) {
                        return _mm256_loadu_ps(reinterpret_cast<const f32*>(at));
                    } else if constexpr (std::is_same_v<T, u8>) {
                        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))));
                    } else {
                        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                        return _mm256_cvtepi32_ps(std::is_same_v<T, u16> ? _mm256_cvtepu16_epi32(x) : _mm256_cvtepi16_epi32(x));
                    }
                };
                for (int hf = 0; hf < 2; ++hf) {
                    const s64 c0 = j + 8 * hf;
                    __m256 a[8], b[8];
                    for (int q = 0; q < 8; ++q) {
                        a[q] = _mm256_loadu_ps(cw + K * (c0 + q));
                        b[q] = taps8(s64(colIdx[c0 + q]) - (H - 1));
                    }
                    transpose8(a);
                    transpose8(b);
                    _mm256_storeu_ps(out + c0, S::row(a, b));
                }
                continue;
            }
        }
        if constexpr (kPixelQuads) {
            if (n == 16 && j + 16 < w && s64(colIdx[j + 15]) + (H + 1) * N <= last) {
                const Any<T>* e = s;
                for (s64 a = j; a < j + 16; a += 2) {
                    const s64 b = a + 1;
                    __m256 W[(K + 3) / 4], wt[K], tp[K];
                    for (int q = 0; q < (K + 3) / 4; ++q) W[q] = _mm256_loadu2_m128(cw + K * b + 4 * q, cw + K * a + 4 * q);
                    wt[0] = _mm256_permute_ps(W[0], 0x00);
                    wt[1] = _mm256_permute_ps(W[0], 0x55);
                    wt[2] = _mm256_permute_ps(W[0], 0xAA);
                    wt[3] = _mm256_permute_ps(W[0], 0xFF);
                    if constexpr (K > 4) {
                        wt[4] = _mm256_permute_ps(W[1], 0x00);
                        wt[5] = _mm256_permute_ps(W[1], 0x55);
                        if constexpr (K > 6) wt[6] = _mm256_permute_ps(W[1], 0xAA);
                        if constexpr (K > 7) wt[7] = _mm256_permute_ps(W[1], 0xFF);
                    }
                    for (int k = 0; k < K; ++k) {
                        const Any<T>* ta = e + colIdx[a] + (k - (H - 1)) * N;
                        const Any<T>* tb = e + colIdx[b] + (k - (H - 1)) * N;
                        if constexpr (std::is_same_v<T, u8>) {
                            s32 qa, qb;
                            std::memcpy(&qa, ta, 4);
                            std::memcpy(&qb, tb, 4);
                            tp[k] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_insert_epi32(_mm_cvtsi32_si128(qa), qb, 1)));
                        } else {
                            tp[k] = _mm256_loadu2_m128(reinterpret_cast<const f32*>(tb), reinterpret_cast<const f32*>(ta));
                        }
                        // the longer sums: the float after three channels as 0, so that it raises no flag
                        if constexpr (K > 4 && N == 3) tp[k] = _mm256_blend_ps(tp[k], _mm256_setzero_ps(), 0x88);
                    }
                    const __m256 r = S::row(wt, tp);
                    _mm_storeu_ps(out + N * a, _mm256_castps256_ps128(r));
                    _mm_storeu_ps(out + N * b, _mm256_extractf128_ps(r, 1));
                }
                continue;
            }
        }
        const __m512i idx = _mm512_maskz_loadu_epi32(first_n<16>(n), colIdx + j);
        __m512i wl[K];
        if constexpr (kPick)
            for (int q = 0; q < K; ++q)
                wl[q] = _mm512_maskz_loadu_epi32(first_lanes<16>(K * n - 16 * q), cw + K * s64(j) + 16 * q);
        for (int v = 0; v < N && n * N - 16 * v > 0; ++v) {
            const s32 left = std::min(16, n * N - 16 * v);
            const __mmask16 m = first_n<16>(left);
            const __m512i px = _mm512_loadu_si512(pat.pixel[v]);
            const __m512i off = _mm512_add_epi32(_mm512_permutexvar_epi32(px, idx),
                                                 _mm512_loadu_si512(pat.channel[v]));
            // The weights of the 16 pixels: lane e takes entry K pixel + k (picked from the K
            // loads, or gathered).
            const __m512i wi = _mm512_mullo_epi32(px, _mm512_set1_epi32(K));
            __m512 wt[K], tp[K];
            for (int k = 0; k < K; ++k) {
                const __m512i at = _mm512_add_epi32(wi, _mm512_set1_epi32(k));
                if constexpr (kPick) wt[k] = _mm512_castsi512_ps(pick<K>(wl, at));
                else wt[k] = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), m, at, cw + K * s64(j), 4);
            }
            // The taps: from masked loads of their span and permutations when the span holds
            // kPickSpan elements or fewer, else gathered.
            const s32 p0 = j + (16 * v) / N, p1 = j + (16 * v + left - 1) / N;
            const s64 base = s64(colIdx[p0]) - (H - 1) * N;
            const s64 span = s64(colIdx[p1]) + (H + 1) * N - base;
            if (span <= kPickSpan) {
                __m512i r[4];
                load_span<T, 4>(s + base, s32(span), r);
                const __m512i rel = _mm512_sub_epi32(off, _mm512_set1_epi32(s32(base)));
                for (int k = 0; k < K; ++k) {
                    const __m512i t = pick<4>(
                        r, _mm512_add_epi32(rel, _mm512_set1_epi32((k - (H - 1)) * N)));
                    tp[k] = std::is_same_v<T, f32> ? _mm512_castsi512_ps(t) : _mm512_cvtepi32_ps(t);
                }
            } else {
                for (int k = 0; k < K; ++k)
                    tp[k] = gather_tap<T>(
                        s, _mm512_add_epi32(off, _mm512_set1_epi32((k - (H - 1)) * N)), m);
            }
            _mm512_mask_storeu_ps(out + s64(j) * N + 16 * v, m, S::row(wt, tp));
        }
    }
    for (s32 i = std::max(i0, i1); i < w; ++i) one(i);
}

// The column pass: S::col over the K filtered rows b with the row's weights rw, 16 elements at a
// time, the tail under a mask, then stored as T by store_sat16.
template <class T, class S>
inline void taps_col(T* d, s64 count, const f32* const (&b)[S::K], const f32* rw) {
    constexpr int K = S::K;
    __m512 r[K];
    for (int k = 0; k < K; ++k) r[k] = _mm512_set1_ps(rw[k]);
    for (s64 i = 0; i < count; i += 16) {
        const __mmask16 m = first_n<16>(count - i);
        __m512 v[K];
        for (int k = 0; k < K; ++k) v[k] = _mm512_maskz_loadu_ps(m, b[k] + i);
        store_sat16<T>(d + i, m, S::col(r, v));
    }
}

// --- Driver ------------------------------------------------------------------------------------

// One tile: the index tables rebased into the work buffer, then per destination row its K source
// rows (each limited to the source on the replicated sides) in the window of K row buffers (a
// position already in the window is not filtered again) and the column pass over them.
// taps_tile: the tile with its source origin (sx, sy) given, the source pointer at that pixel.
template <class T, int N, class S>
inline StatusCode taps_tile(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 x0, s64 y0, s64 w,
                            s64 h, u32 border, const Spec* s, u8* buf, s32 sx, s32 sy) {
    constexpr int K = S::K, H = K / 2;
    clip_tile(s, x0, y0, w, h);
    const Tables t = rebase<N>(s, buf, x0, y0, w, h, sx, sy);
    constexpr s64 kFar = s64(1) << 40;
    const bool all = (border & BorderAllInMemory) == BorderAllInMemory;
    auto side = [&](u32 flag, s64 limit, s64 far) {
        return all || (border & flag) ? far : limit;
    };
    const Clamp cx{side(BorderLeftInMemory, -s64(sx), -kFar),
                   side(BorderRightInMemory, s64(s->cols.srcLen) - 1 - sx, kFar)};
    const Clamp cy{side(BorderTopInMemory, -s64(sy), -kFar),
                   side(BorderBottomInMemory, s64(s->rows.srcLen) - 1 - sy, kFar)};
    const s64 count = N * w;
    const s64 bytes = a32(4 * count);
    f32* ring[K];
    ring[0] = reinterpret_cast<f32*>(align_up(reinterpret_cast<u8*>(t.row + h), 32));
    for (int k = 1; k < K; ++k) ring[k] = ring[k - 1] + bytes / 4;
    const f32* cw = s->cols.weights32f + K * x0;
    const f32* rw = s->rows.weights32f + K * y0;
    RowWindow window(K);
    auto fill = [&](s64 p, s64 slot) {
        taps_row<T, N, S>(at_row(src, srcStep, cy(p)), s32(w), t.col, cw, cx, ring[slot]);
    };
    auto top = [&](s64 j) { return s64(t.row[j]) - (H - 1); };
    window.walk(h, top, fill, [&](s64 j) {
        const f32* rows[K];
        for (int k = 0; k < K; ++k) rows[k] = ring[window.slot(k)];
        taps_col<T, S>(reinterpret_cast<T*>(at_row(dst, dstStep, j)), count, rows, rw + K * j);
    });
    return StatusOk;
}

template <class T, int N, class S>
inline StatusCode taps_driver(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 x0, s64 y0,
                              s64 w, s64 h, u32 border, const Spec* s, u8* buf) {
    return taps_tile<T, N, S>(src, srcStep, dst, dstStep, x0, y0, w, h, border, s, buf,
                              s32(corner(s->cols, x0)), s32(corner(s->rows, y0)));
}

// --- Entries -----------------------------------------------------------------------------------

template <class T, int N, bool Wide, class Chk, class I, class P, class Z>
inline StatusCode cubic(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                        BorderType border, const T* /*pBorderValue*/, const ResizeSpec* pSpec,
                        zot8u* pBuffer) {
    return run_bordered_tile<T, N, Wide, kCubic, taps_driver<T, N, CubicSums<N>>, Chk>(
        pSrc, srcStep, pDst, dstStep, dstOffset, dstSize, border, pSpec, pBuffer);
}

}  // namespace zot::resize
