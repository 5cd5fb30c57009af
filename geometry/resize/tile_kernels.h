// The resize kernels of one tile: the nearest-neighbour copy, the two passes of the linear resize
// (a horizontal pass of each needed source row into a row buffer, a vertical blend of two
// buffered rows into a destination row) and the linear border strips, whose taps past a
// replicated source edge take the edge pixel.
//
// Arithmetic, one formula per element type for every element of a row (tails are the body's
// operation under a mask):
//   8u   row pass  (p0 w0 + p1 w1 + 128) >> 8 with the Q14 pair (16384 - q, q): 64 times the
//        value, halves up; column pass (u (16384 - w) + l w + 2^19) >> 20, saturated to 0..255.
//        A border pixel is rounded once from its Q14 sum v: (v + 8192 + ((v >> 14) & 1)) >> 14.
//   16u, 16s, 32f: single precision, p0 + t (p1 - p0) as one fused multiply-add with the
//        difference formed in single precision; 16u and 16s converted in the current rounding
//        mode and saturated.
//   64f  the same in double precision.
// Tables: row index = the upper tap's source row relative to the source pointer, column index =
// the left tap's first element relative to a row start (source column times channels).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "geometry/sample/orders.h"
#include "geometry/resize/tile.h"
#include "geometry/resize/tuning.h"
#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/row_walk.h"
#include "simd/store_sat.h"
#include "simd/stream_policy.h"

namespace zot::resize {

template <class T>
inline const Any<T>* at_row(const T* base, s64 step, s64 y) {
    return any_row(base, step, y);
}
template <class T>
inline Any<T>* at_row(T* base, s64 step, s64 y) {
    return any_row(base, step, y);
}

// Sixteen float results stored as T under m: 32f as computed; integers rounded in the current
// rounding mode and saturated (store_sat), so that a sum beyond the 32-bit range saturates like
// any other out-of-range sum.
template <class T>
inline void store_sat16(void* d, __mmask16 m, __m512 x) {
    if constexpr (std::is_same_v<T, f32>) _mm512_mask_storeu_ps(d, m, x);
    else store_sat<T>(d, m, x);
}

// Sixteen elements of T at p as floats, every one read (no mask: the portable build's masked
// loads build a vector mask first).
template <class T>
inline __m512 widen16(const void* p) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_loadu_ps(p);
    else if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(static_cast<const __m128i*>(p))));
    else if constexpr (std::is_same_v<T, u16>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_loadu_si256(static_cast<const __m256i*>(p))));
    else return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_loadu_si256(static_cast<const __m256i*>(p))));
}

// Sixteen elements of T at p (those under m, the others 0) as floats.
template <class T>
inline __m512 widen16(const void* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_maskz_loadu_ps(m, p);
    else if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)));
    else if constexpr (std::is_same_v<T, u16>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p)));
    else return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p)));
}

// --- Linear: element traits --------------------------------------------------------------------

// The orders of the passes: Lerp for float rows and weights; 8u row pass Q14Row, column pass Q14Col,
// border pixels Q14Edge.
using sample::order::Lerp;
using sample::order::Q14Col;
using sample::order::Q14Edge;
using sample::order::Q14Row;

template <class T>
struct Lin {  // 16u, 16s, 32f: float weights and rows
    using Mid = f32;
    using RowW = f32;
    static constexpr int kColW = 1;  // column weight entries per destination column
};
template <>
struct Lin<u8> {
    using Mid = s16;
    using RowW = s16;
    static constexpr int kColW = 2;
};
template <>
struct Lin<f64> {
    using Mid = f64;
    using RowW = f64;
    static constexpr int kColW = 1;
};

// --- Linear: horizontal pass -------------------------------------------------------------------

// One element of the pass: taps p0 = s[o + c], p1 = s[o + N + c] with the column's weights.
template <class T, int N>
inline typename Lin<T>::Mid row_elem(const Any<T>* s, s32 o, int c, const typename Lin<T>::RowW* cw,
                                     s32 j) {
    if constexpr (std::is_same_v<T, u8>) {
        return sat<s16>(Q14Row::of(s32(s[o + c]), s32(s[o + N + c]), cw[2 * j], cw[2 * j + 1]));
    } else {
        using M = typename Lin<T>::Mid;
        const M t = cw[j], p0 = M(s[o + c]), p1 = M(s[o + N + c]);
        return Lerp::of(p0, p1, t);
    }
}

// Lane patterns of a block of 16 pixels of N channels: register v holds the elements 16v .. 16v +
// 15, element e of pixel e / N, channel e % N.
template <int N>
struct Pattern {
    s32 pixel[N][16], channel[N][16];
    constexpr Pattern() : pixel(), channel() {
        for (int v = 0; v < N; ++v)
            for (int k = 0; k < 16; ++k) {
                pixel[v][k] = (16 * v + k) / N;
                channel[v][k] = (16 * v + k) % N;
            }
    }
};

// 16 elements of the pass from their taps a, b (32-bit integers for 8u and 16-bit, floats
// otherwise) and weights (8u: the Q14 pair as one 32-bit word).
template <class T>
inline __m512 row_value(__m512i a, __m512i b, __m512i wv) {  // not 8u
    const __m512 fa = std::is_same_v<T, f32> ? _mm512_castsi512_ps(a) : _mm512_cvtepi32_ps(a);
    const __m512 fb = std::is_same_v<T, f32> ? _mm512_castsi512_ps(b) : _mm512_cvtepi32_ps(b);
    return Lerp::of(fa, fb, _mm512_castsi512_ps(wv));
}
template <class T>
inline void row_finish(__m512i a, __m512i b, __m512i wv, __mmask16 m, typename Lin<T>::Mid* out) {
    if constexpr (std::is_same_v<T, u8>) {
        const __m512i v = Q14Row::lanes(_mm512_or_si512(a, _mm512_slli_epi32(b, 16)), wv);
        _mm256_mask_storeu_epi16(out, m, _mm512_cvtsepi32_epi16(v));
    } else {
        _mm512_mask_storeu_ps(out, m, row_value<T>(a, b, wv));
    }
}

// The 16 R elements from `base` (those below `span`, under masks) as R registers of 32-bit lanes.
template <class T, int R>
inline void load_span(const Any<T>* s, s32 span, __m512i (&r)[R]) {
    for (int k = 0; k < R; k += 2) {
        const s32 sp = span - 16 * k;
        if constexpr (std::is_same_v<T, u8>) {
            const __m256i v = _mm256_maskz_loadu_epi8(first_lanes<32>(sp), s + 16 * k);
            r[k] = _mm512_cvtepu8_epi32(_mm256_castsi256_si128(v));
            r[k + 1] = _mm512_cvtepu8_epi32(_mm256_extracti128_si256(v, 1));
        } else if constexpr (std::is_same_v<T, f32>) {
            r[k] = _mm512_maskz_loadu_epi32(first_lanes<16>(sp), s + 16 * k);
            r[k + 1] = _mm512_maskz_loadu_epi32(first_lanes<16>(sp - 16), s + 16 * k + 16);
        } else {
            const __m512i v = _mm512_maskz_loadu_epi16(first_lanes<32>(sp), s + 16 * k);
            const __m256i v0 = _mm512_castsi512_si256(v), v1 = _mm512_extracti64x4_epi64(v, 1);
            r[k] = std::is_same_v<T, u16> ? _mm512_cvtepu16_epi32(v0) : _mm512_cvtepi16_epi32(v0);
            r[k + 1] = std::is_same_v<T, u16> ? _mm512_cvtepu16_epi32(v1) : _mm512_cvtepi16_epi32(v1);
        }
    }
}

// The lanes at the relative positions rel (below 16 R, R even) of R registers.
template <int R>
inline __m512i pick(const __m512i (&r)[R], __m512i rel) {
    static_assert(R % 2 == 0, "registers are taken in pairs");
    __m512i v = _mm512_permutex2var_epi32(r[0], rel, r[1]);
    for (int q = 2; q < R; q += 2)
        v = _mm512_mask_blend_epi32(_mm512_cmpge_epi32_mask(rel, _mm512_set1_epi32(16 * q)), v,
                                    _mm512_permutex2var_epi32(r[q], rel, r[q + 1]));
    return v;
}

template <class T, int N, int R>
inline void span_taps(const Any<T>* s, s32 span, __m512i rel, __m512i& a, __m512i& b) {
    __m512i r[R];
    load_span<T, R>(s, span, r);
    a = pick<R>(r, rel);
    b = pick<R>(r, _mm512_add_epi32(rel, _mm512_set1_epi32(N)));
}

// The taps at elements off and off + N gathered as 32-bit words (8u and 16-bit words hold the tap
// in their low bytes; the caller keeps every word read at or before the row's last tap).
template <class T, int N>
inline void gather_taps(const Any<T>* s, __m512i off, __mmask16 m, __m512i& a, __m512i& b) {
    const __m512i off1 = _mm512_add_epi32(off, _mm512_set1_epi32(N));
    const __m512i z = _mm512_setzero_si512();
    constexpr int ES = int(sizeof(T));
    a = _mm512_mask_i32gather_epi32(z, m, off, s, ES);
    b = _mm512_mask_i32gather_epi32(z, m, off1, s, ES);
    if constexpr (std::is_same_v<T, u8>) {
        a = _mm512_and_si512(a, _mm512_set1_epi32(0xFF));
        b = _mm512_and_si512(b, _mm512_set1_epi32(0xFF));
    } else if constexpr (std::is_same_v<T, u16>) {
        a = _mm512_and_si512(a, _mm512_set1_epi32(0xFFFF));
        b = _mm512_and_si512(b, _mm512_set1_epi32(0xFFFF));
    } else if constexpr (std::is_same_v<T, s16>) {
        a = _mm512_srai_epi32(_mm512_slli_epi32(a, 16), 16);
        b = _mm512_srai_epi32(_mm512_slli_epi32(b, 16), 16);
    }
}

// --- Linear: blocks of a fixed tap pattern -----------------------------------------------------

// When the taps of every block of 16 pixels lie at the same offsets from the block's first tap as
// those of the first block (a tap table with a period dividing 16 pixels: integer ratios, 3:2,
// 2:3, ...), register v of a block reads its taps from one masked load of span[v] elements at
// start[v] from the block's first tap, placed by a permutation fixed for the tile: for 8u the
// word pairs (tap 0, tap 1) of its 16 elements (sel16, up to 64 loaded bytes), else the two taps'
// lanes (selA, selB, up to 64 loaded elements in 2 or 4 registers). The weights are the columns' own and the formula
// the general path's (row_value).
template <class T, int N>
struct RowPlan {
    static constexpr s32 kMaxSpan = s32(tuning::tune(tuning::Knob::PlanSpan));
    s32 blocks = 0;  // the leading whole blocks on the pattern
    s32 start[N], span[N];
    s32 bytes = 0;  // the bytes a block's loads reach from its first tap
    alignas(64) u16 sel16[N][32];
    alignas(64) s32 selA[N][16], selB[N][16];
    // 8u, weights multiples of 128 repeating with the taps every 32 pixels: (p0 w0 + p1 w1 + 128)
    // >> 8 = (X + 1) >> 1 with X = p0 (w0 / 128) + p1 (w1 / 128), formed 32 elements at a time by
    // a byte pair multiply. Register v of a block of 32 pixels loads pspan[v] bytes at pstart[v]
    // from the block's first tap; 16-byte windows of them (dword offsets pwin) go to the 128-bit
    // lanes, where a byte shuffle (pshuf) pairs each element's taps, beside the weight bytes pw.
    s32 pairs = 0;  // the leading whole blocks of 32 pixels on this pattern
    s32 pstart[N], pspan[N];
    alignas(64) s32 pwin[N][16];
    alignas(64) u8 pshuf[N][64], pw[N][64];
    // 8u blocks of 16 pixels: when each 128-bit lane of a register's word pairs (four elements)
    // reads a 16-byte window of the span's bytes (dword offsets lwin), a dword permutation and a
    // byte shuffle (lshuf, 0x80 for the zero upper byte of each word) place the pairs, in place of
    // widening the bytes to words and a word permutation: the same words.
    bool windows = false;
    alignas(64) s32 lwin[N][16];
    alignas(64) u8 lshuf[N][64];
    // 16-bit, one channel: every block's taps at 2k and 2k + 1 from its first tap (2:1), so that
    // each tap pair is one doubleword of the block's 32 elements (row_blocks_of splits them; the
    // portable build has its own form of these blocks, row_halves).
    bool wordPairs = false;
    // 8u pairs: every block's pixel pairs at 2k from its first tap, weights (8192, 8192) (the
    // halving of row_pairs).
    bool halving = false;
    // The portable build's blocks by 256-bit halves, read by plain loads (its masked loads are
    // built from vector masks, of bytes element by element): 8u on windows, the two 128-bit lanes
    // of half h of register v from 16 bytes at hoff[v][2 h] and hoff[v][2 h + 1] (lshuf placing
    // the pairs); the others when the taps of each half lie within 16 elements, read as two
    // registers of eight at hoff[v][2 h] and picked by hsel[v][h][tap] (8-lane indices 0 .. 15).
    // Offsets are elements from the block's first tap; reach, the elements the loads cover from
    // it; direct, the leading blocks whose loads stay before the row's end (the last tap's last
    // element): the blocks after them read a copy of the row's tail. halves: the plan has them.
    // The pairs' windows are read the same way: preach, the bytes they cover from a block's first
    // tap; pdirect, the leading blocks whose loads stay before the row's end (-1: the masked loads
    // instead). These members exist in the portable build only (em), so that the other build's
    // plan keeps its layout.
    static constexpr s32 kTail = sizeof(T) == 1 ? 512 : 256;  // the elements of a tail copy
    struct Halves {
        bool halves = false;
        s32 reach = 0, direct = 0;
        s32 preach = 0, pdirect = 0;
        // The pairs' lanes by their own windows: lane L of register v from 16 bytes at poff[v][L][0]
        // (its first tap) placed by pshufA, its taps past them from 16 bytes at poff[v][L][1]
        // placed by pshufB (two: some lane has such taps; 0x80 where a byte comes from the other
        // window). Unlike pwin and pshuf (not planned here) the lanes need not lie within one
        // 64-byte span; a plan without direct blocks is dropped.
        bool two = false;
        s32 poff[N][4][2];
        alignas(32) u8 pshufA[N][64], pshufB[N][64];
        bool quarter = false;  // 16-bit, one channel, taps at 2k and 2k + 1 from a block's first, weights 1/2
        bool evenOdd = false;  // not 8u: every half's taps at 2k and 2k + 1 from its offset (even_odd)
        bool ask = true;       // 32f: the direct blocks ask for their rows' lines ahead (inner sets it)
        s32 hoff[N][4];
        alignas(32) s32 hsel[N][2][2][8];
        bool pitch2 = false;  // 32f, four channels: pixel p's taps at 8 p and 8 p + 4 from a block's first tap
        bool stream = false;  // 32f, four channels (pitch2): the blocks write with non-temporal stores (inner sets it)
        bool flat = false;    // 32f, one channel (evenOdd): the blocks' columns all take one weight (inner sets it)
    };
    struct NoHalves {};
    [[no_unique_address]] std::conditional_t<kEmulated, Halves, NoHalves> em;

    RowPlan(const s32* colIdx, const typename Lin<T>::RowW* cw, s32 w) {
        if constexpr (std::is_same_v<T, u8>) plan_pairs(colIdx, cw, w);
        const s32 whole = w / 16;
        if (whole == 0) return;
        for (int v = 0; v < N; ++v) {
            s64 rel[16], lo = 0, hi = 0;
            for (int k = 0; k < 16; ++k) {
                const int e = 16 * v + k;
                rel[k] = s64(colIdx[e / N]) - colIdx[0] + e % N;
                lo = k == 0 ? rel[k] : std::min(lo, rel[k]);
                hi = k == 0 ? rel[k] + N : std::max(hi, rel[k] + N);
            }
            if (hi - lo + 1 > kMaxSpan) return;
            start[v] = s32(lo);
            span[v] = s32(hi - lo + 1);
            bytes = std::max(bytes, s32((hi + 1) * s64(sizeof(T))));
            for (int k = 0; k < 16; ++k) {
                sel16[v][2 * k] = u16(rel[k] - lo);
                sel16[v][2 * k + 1] = u16(rel[k] - lo + N);
                selA[v][k] = s32(rel[k] - lo);
                selB[v][k] = s32(rel[k] - lo + N);
            }
            if constexpr (std::is_same_v<T, u8>) windows = (v == 0 || windows) && plan_window(v, rel, lo);
        }
        s32 b = 1;
        for (; b < whole; ++b) {
            const s32* c = colIdx + 16 * s64(b);
            bool same = true;
            for (int k = 1; k < 16 && same; ++k)
                same = s64(c[k]) - c[0] == s64(colIdx[k]) - colIdx[0];
            if (!same) break;
        }
        blocks = b;
        if constexpr (!kEmulated && N == 1 && (std::is_same_v<T, u16> || std::is_same_v<T, s16>)) {
            wordPairs = start[0] == 0;
            for (int k = 0; k < 16; ++k) wordPairs = wordPairs && selA[0][k] == 2 * k;
        }
        if constexpr (kEmulated && !std::is_same_v<T, f64>) plan_halves(colIdx, cw, w);
    }

    void plan_halves(const s32* colIdx, const typename Lin<T>::RowW* cw, s32 w) {
        for (int v = 0; v < N; ++v)
            for (int h = 0; h < 2; ++h) {
                if constexpr (std::is_same_v<T, u8>) {
                    if (!windows) return;
                    em.hoff[v][2 * h] = start[v] + 4 * lwin[v][8 * h];
                    em.hoff[v][2 * h + 1] = start[v] + 4 * lwin[v][8 * h + 4];
                    em.reach = std::max({em.reach, em.hoff[v][2 * h] + 16, em.hoff[v][2 * h + 1] + 16});
                } else {
                    const s32* a = selA[v] + 8 * h;  // relative to start[v]
                    const s32 lo = *std::min_element(a, a + 8), hi = *std::max_element(a, a + 8) + N;
                    if (hi - lo >= 16) return;
                    em.hoff[v][2 * h] = em.hoff[v][2 * h + 1] = start[v] + lo;
                    for (int k = 0; k < 8; ++k) {
                        em.hsel[v][h][0][k] = a[k] - lo;
                        em.hsel[v][h][1][k] = a[k] + N - lo;
                    }
                    em.reach = std::max(em.reach, em.hoff[v][2 * h] + 16);
                }
            }
        s32 first = em.reach;
        for (int v = 0; v < N; ++v) first = std::min({first, em.hoff[v][0], em.hoff[v][1], em.hoff[v][2], em.hoff[v][3]});
        em.direct = direct_blocks(colIdx, w, blocks, 16, em.reach, first);
        em.halves = em.direct >= 0;
        if constexpr (!std::is_same_v<T, u8>) {
            em.evenOdd = em.halves;
            for (int v = 0; v < N; ++v)
                for (int h = 0; h < 2; ++h)
                    for (int k = 0; k < 8; ++k)
                        em.evenOdd = em.evenOdd && em.hsel[v][h][0][k] == 2 * k && em.hsel[v][h][1][k] == 2 * k + 1;
        }
        if constexpr (std::is_same_v<T, f32> && N == 4) {
            em.pitch2 = em.halves;
            for (int v = 0; v < N; ++v)
                for (int h = 0; h < 2; ++h)
                    for (int g = 0; g < 2; ++g)
                        em.pitch2 = em.pitch2 && em.hoff[v][2 * h] + em.hsel[v][h][0][4 * g] == 2 * N * (4 * v + 2 * h + g);
        }
        if constexpr (N == 1 && (std::is_same_v<T, u16> || std::is_same_v<T, s16>)) {
            em.quarter = em.halves;
            for (int h = 0; h < 2; ++h)
                for (int k = 0; k < 8; ++k)
                    em.quarter = em.quarter && em.hsel[0][h][0][k] == 2 * k && em.hsel[0][h][1][k] == 2 * k + 1;
            for (s64 c = 0; c < 16 * s64(blocks) && em.quarter; ++c) em.quarter = cw[c] == 0.5f;
        }
    }

    // The leading blocks of px pixels whose plain loads (reach elements from a block's first tap,
    // the first load at `first`) stay before the row's end, the last tap's last element; -1 when
    // the loads are not all within a tail copy of the later blocks (loads before a block's first
    // tap, a tail longer than reach or the copy's room: a column table that does not grow).
    static s32 direct_blocks(const s32* colIdx, s32 w, s32 count, s32 px, s32 reach, s32 first) {
        if (first < 0 || reach > kTail) return -1;
        const s64 rowEnd = s64(colIdx[w - 1]) + 2 * N, end = s64(colIdx[s64(px) * count - 1]) + 2 * N;
        s32 b = 0;
        while (b < count && s64(colIdx[s64(px) * b]) + reach <= rowEnd) ++b;
        for (s32 t = b; t < count; ++t) {
            const s64 n = end - colIdx[s64(px) * t];
            if (n <= 0 || n > reach) return -1;
        }
        return b;
    }

    // The 16-byte window of a 128-bit lane of `count` elements whose taps lie at rel[k] and
    // rel[k] + N (lo the span's first): D, its first dword, when the window holds every tap and
    // lies within the span's 64 bytes.
    static bool lane_window(const s64* rel, int count, s64 lo, s64& D) {
        s64 m = rel[0], M = rel[0] + N;
        for (int k = 0; k < count; ++k) {
            m = std::min(m, rel[k]);
            M = std::max(M, rel[k] + N);
        }
        D = (m - lo) / 4;
        return D <= 12 && M - lo - 4 * D < 16;
    }

    // The windows of register v from the taps' positions rel (lo the first) of its 16 elements.
    bool plan_window(int v, const s64 (&rel)[16], s64 lo) {
        for (int L = 0; L < 4; ++L) {
            s64 D;
            if (!lane_window(rel + 4 * L, 4, lo, D)) return false;
            for (int q = 0; q < 4; ++q) lwin[v][4 * L + q] = s32(D + q);
            for (int k = 4 * L; k < 4 * L + 4; ++k) {
                u8* b = lshuf[v] + 4 * k;
                b[0] = u8(rel[k] - lo - 4 * D);
                b[2] = u8(rel[k] + N - lo - 4 * D);
                b[1] = b[3] = 0x80;
            }
        }
        return true;
    }

    // The portable build's windows of register v's lanes from its elements' first taps rel
    // (pairs: the weight bytes pw too); false when a lane's taps span 32 bytes or more.
    bool plan_lanes(int v, const s64 (&rel)[32], const s16* cw) {
        pstart[v] = pspan[v] = 0;  // the masked-load path's tables, read (not used) by row_pairs
        std::memset(pwin[v], 0, sizeof(pwin[v]));
        std::memset(pshuf[v], 0, sizeof(pshuf[v]));
        for (int L = 0; L < 4; ++L) {
            s64 m = rel[8 * L], M = rel[8 * L] + N;
            for (int k = 8 * L; k < 8 * L + 8; ++k) {
                m = std::min(m, rel[k]);
                M = std::max(M, rel[k] + N);
            }
            if (m < 0 || M - m >= 32) return false;
            const s64 b = std::max(m, M - 15);  // the second window ends at the last tap
            em.poff[v][L][0] = s32(m);
            em.poff[v][L][1] = s32(b);
            em.two = em.two || M - m >= 16;
            for (int k = 8 * L; k < 8 * L + 8; ++k) {
                const int px = (32 * v + k) / N, i = 16 * L + 2 * (k - 8 * L);
                for (int t = 0; t < 2; ++t) {
                    const s64 at = rel[k] + t * N;
                    em.pshufA[v][i + t] = at - m < 16 ? u8(at - m) : u8(0x80);
                    em.pshufB[v][i + t] = at - m < 16 ? u8(0x80) : u8(at - b);
                    pw[v][i + t] = u8(cw[2 * px + t] / 128);
                }
            }
        }
        return true;
    }

    void plan_pairs(const s32* colIdx, const s16* cw, s32 w) {
        const s32 whole = w / 32;
        if (whole == 0) return;
        for (int v = 0; v < N; ++v) {
            s64 rel[32], lo = 0, hi = 0;
            for (int k = 0; k < 32; ++k) {
                const int e = 32 * v + k, px = e / N;
                if (cw[2 * px] % 128 != 0 || cw[2 * px + 1] % 128 != 0) return;
                rel[k] = s64(colIdx[px]) - colIdx[0] + e % N;
                lo = k == 0 ? rel[k] : std::min(lo, rel[k]);
                hi = k == 0 ? rel[k] + N : std::max(hi, rel[k] + N);
            }
            if constexpr (kEmulated) {
                if (!plan_lanes(v, rel, cw)) return;
                continue;
            }
            if (hi - lo + 1 > 64) return;
            pstart[v] = s32(lo);
            pspan[v] = s32(hi - lo + 1);
            for (int L = 0; L < 4; ++L) {
                s64 D;
                if (!lane_window(rel + 8 * L, 8, lo, D)) return;
                for (int q = 0; q < 4; ++q) pwin[v][4 * L + q] = s32(D + q);
                for (int k = 8 * L; k < 8 * L + 8; ++k) {
                    const int px = (32 * v + k) / N, i = 2 * (k - 8 * L);
                    pshuf[v][16 * L + i] = u8(rel[k] - lo - 4 * D);
                    pshuf[v][16 * L + i + 1] = u8(rel[k] + N - lo - 4 * D);
                    pw[v][16 * L + i] = u8(cw[2 * px] / 128);
                    pw[v][16 * L + i + 1] = u8(cw[2 * px + 1] / 128);
                }
            }
        }
        s32 b = 1;
        for (; b < whole; ++b) {
            const s32* c = colIdx + 32 * s64(b);
            const s16* ww = cw + 64 * s64(b);
            bool same = true;
            for (int k = 0; k < 32 && same; ++k)
                same = s64(c[k]) - c[0] == s64(colIdx[k]) - colIdx[0] && ww[2 * k] == cw[2 * k] &&
                       ww[2 * k + 1] == cw[2 * k + 1];
            if (!same) break;
        }
        pairs = b;
        if constexpr (kEmulated) {
            s32 first = 0;
            for (int v = 0; v < N; ++v)
                for (int L = 0; L < 4; ++L) {
                    em.preach = std::max({em.preach, em.poff[v][L][0] + 16, em.poff[v][L][1] + 16});
                    first = v + L == 0 ? em.poff[v][L][0] : std::min(first, em.poff[v][L][0]);
                }
            em.pdirect = direct_blocks(colIdx, w, pairs, 32, em.preach, first);
            if (em.pdirect < 0) pairs = 0;
        }
        halving = true;
        for (int k = 0; k < 32 && halving; ++k)
            halving = s64(colIdx[k]) - colIdx[0] == 2 * N * k && cw[2 * k] == 8192 && cw[2 * k + 1] == 8192;
    }
};

// The portable build's rows of a block at the element e of R source rows, for its plain loads of
// `reach` elements: the rows themselves (their lines ahead asked for) while the block is among the
// `direct` ones (j below direct, in blocks), else the copies in tail of the elements from e to
// `end` (past the blocks' last tap, under reach from e), zeros after them. ask: false leaves the
// lines ahead to the hardware.
template <class T, int R, int K>
inline void block_rows(const Any<T>* const (&s)[R], s64 e, bool direct, s64 end, s32 reach,
                       s32 bytes, T (&tail)[R][K], const T* (&q)[R], bool ask = true) {
    if (direct) {
        for (int k = 0; k < R; ++k) {
            q[k] = reinterpret_cast<const T*>(s[k] + e);
            if (!ask) continue;
            const char* ahead = reinterpret_cast<const char*>(q[k]) + tuning::tune(tuning::Knob::Ahead);
            _mm_prefetch(ahead, _MM_HINT_T0);
            for (s32 b = 64; b < bytes; b += 64) _mm_prefetch(ahead + b, _MM_HINT_T0);
        }
        return;
    }
    const s64 n = end - e;
    for (int k = 0; k < R; ++k) {
        std::memcpy(tail[k], reinterpret_cast<const T*>(s[k] + e), sizeof(T) * size_t(n));
        std::memset(tail[k] + n, 0, sizeof(T) * size_t(reach - n));
        q[k] = tail[k];
    }
}

// The plan's blocks of 32 pixels on the byte-pair pattern (8u) over R source rows s[0 .. R-1]:
// 32 elements from one masked load, a dword permutation, a byte shuffle and one byte pair multiply
// of the pixels less 128 by the weights over 128 (X - 16384, within 16 bits), then (X + 1) >> 1;
// sink(element, values of the R rows) takes each register of 32 row-pass values.
struct PairsBlended;

template <int N, int R, class Sink>
inline void row_pairs(const Any<u8>* const (&s)[R], const s32* colIdx, const RowPlan<u8, N>& pl,
                      Sink sink) {
    if (pl.pairs == 0) return;  // the pattern's tables are written only for a plan with pairs
    __m512i win[N], shuf[N], wt[N];
    __mmask64 m[N];
    for (int v = 0; v < N; ++v) {
        win[v] = _mm512_load_si512(pl.pwin[v]);
        shuf[v] = _mm512_load_si512(pl.pshuf[v]);
        wt[v] = _mm512_load_si512(pl.pw[v]);
        m[v] = first_n<64>(pl.pspan[v]);
    }
    if constexpr ((N == 1 || N == 4) && R == 2 && std::is_same_v<Sink, PairsBlended>) {
        if (sink.w == 8192 && pl.halving) {
            // 2:1 both ways at the weights 8192: each row-pass value is 32 (p0 + p1), so the
            // column pass (u + l + 64) >> 7 is (the four pixels' sum + 2) >> 2: pair sums of
            // the 64 bytes each 32 results read in each row, added, rounded and packed. Four
            // channels first put the same channel of each 128-bit lane's pixel pairs side by
            // side (a byte shuffle), so that the pair sums come out in pixel order.
            const __m256i one = _mm256_set1_epi8(1), two = _mm256_set1_epi16(2);
            const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,
                                                   0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
            auto sums = [&](const u8* q) {
                __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
                if constexpr (N == 4) x = _mm256_shuffle_epi8(x, pairs);
                return _mm256_maddubs_epi16(x, one);
            };
            for (s32 j = 0; j < 32 * pl.pairs; j += 32) {
                const u8* a = reinterpret_cast<const u8*>(s[0] + colIdx[j]);
                const u8* b = reinterpret_cast<const u8*>(s[1] + colIdx[j]);
                for (s64 e = 0; e < 32 * N; e += 32) {
                    __m256i sum[2];
                    for (int h = 0; h < 2; ++h) {
                        const s64 o = 2 * e + 32 * h;
                        sum[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(sums(a + o), sums(b + o)), two), 2);
                    }
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sink.d + s64(j) * N + e),
                                        _mm256_permute4x64_epi64(_mm256_packus_epi16(sum[0], sum[1]), 0xD8));
                }
            }
            return;
        }
    }
    const __m512i flip = _mm512_set1_epi8(char(0x80)), bias = _mm512_set1_epi16(16385);
    if constexpr (kEmulated) {
        {
            // By 256-bit halves (a plan with pairs has direct blocks): the two 128-bit lanes of a
            // half from 16-byte loads at their windows (RowPlan::Halves::poff; two: and from their
            // second windows), then the same pair multiply.
            s32 off[N][4][2];
            for (int v = 0; v < N; ++v)
                for (int L = 0; L < 4; ++L)
                    for (int t = 0; t < 2; ++t) off[v][L][t] = pl.em.poff[v][L][t];
            const __m256i flip8 = _mm256_set1_epi8(char(0x80)), bias16 = _mm256_set1_epi16(16385);
            const s64 end = s64(colIdx[32 * s64(pl.pairs) - 1]) + 2 * N;
            alignas(32) u8 tail[R][RowPlan<u8, N>::kTail];
            // Three channels at 2:1 both ways at the weights 8192 (as above): the lanes' pairs
            // summed as they are, those of the two rows added, rounded and packed.
            bool halve = false;
            if constexpr (R == 2 && std::is_same_v<Sink, PairsBlended>) halve = sink.w == 8192 && pl.halving;
            auto blocks = [&](auto two) {
                auto lanes = [&](const u8* q, int v, int h, int t, const u8* shuf) {
                    return _mm256_shuffle_epi8(
                        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(q + off[v][2 * h + 1][t]),
                                            reinterpret_cast<const __m128i*>(q + off[v][2 * h][t])),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(shuf + 32 * h)));
                };
                for (s32 j = 0; j < 32 * pl.pairs; j += 32) {
                    const u8* q[R];
                    block_rows<u8, R>(s, colIdx[j], j < 32 * pl.em.pdirect, end, pl.em.preach, 64 * N, tail, q);
                    for (int v = 0; v < N; ++v) {
                        if constexpr (R == 2 && std::is_same_v<Sink, PairsBlended>) {
                            if (halve) {
                                const __m256i one = _mm256_set1_epi8(1), two16 = _mm256_set1_epi16(2);
                                __m256i sum[2];
                                for (int h = 0; h < 2; ++h) {
                                    __m256i t[R];
                                    for (int k = 0; k < R; ++k) {
                                        __m256i x = lanes(q[k], v, h, 0, pl.em.pshufA[v]);
                                        if constexpr (decltype(two)::value) x = _mm256_or_si256(x, lanes(q[k], v, h, 1, pl.em.pshufB[v]));
                                        t[k] = _mm256_maddubs_epi16(x, one);
                                    }
                                    sum[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t[0], t[1]), two16), 2);
                                }
                                _mm256_storeu_si256(reinterpret_cast<__m256i*>(sink.d + s64(j) * N + 32 * v),
                                                    _mm256_permute4x64_epi64(_mm256_packus_epi16(sum[0], sum[1]), 0xD8));
                                continue;
                            }
                        }
                        __m512i res[R];
                        for (int k = 0; k < R; ++k) {
                            __m256i r[2];
                            for (int h = 0; h < 2; ++h) {
                                __m256i x = lanes(q[k], v, h, 0, pl.em.pshufA[v]);
                                if constexpr (decltype(two)::value) x = _mm256_or_si256(x, lanes(q[k], v, h, 1, pl.em.pshufB[v]));
                                const __m256i m = _mm256_maddubs_epi16(
                                    _mm256_load_si256(reinterpret_cast<const __m256i*>(pl.pw[v] + 32 * h)),
                                    _mm256_xor_si256(x, flip8));
                                r[h] = _mm256_srai_epi16(_mm256_add_epi16(m, bias16), 1);
                            }
                            res[k] = _mm512_inserti64x4(_mm512_castsi256_si512(r[0]), r[1], 1);
                        }
                        sink(s64(j) * N + 32 * v, res);
                    }
                }
            };
            if (pl.em.two) blocks(std::true_type{});
            else blocks(std::false_type{});
            return;
        }
    }
    for (s32 j = 0; j < 32 * pl.pairs; j += 32) {
        for (int v = 0; v < N; ++v) {
            __m512i res[R];
            for (int k = 0; k < R; ++k) {
                const Any<u8>* q = s[k] + colIdx[j] + pl.pstart[v];
                _mm_prefetch(reinterpret_cast<const char*>(q) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
                __m512i x = _mm512_maskz_loadu_epi8(m[v], q);
                x = _mm512_shuffle_epi8(_mm512_permutexvar_epi32(win[v], x), shuf[v]);
                const __m512i r = _mm512_maddubs_epi16(wt[v], _mm512_xor_si512(x, flip));
                res[k] = _mm512_srai_epi16(_mm512_add_epi16(r, bias), 1);
            }
            sink(s64(j) * N + 32 * v, res);
        }
    }
}

// The plan's blocks [16 j0, 16 blocks) of a row pass over R source rows, the permutations, masks
// and offsets held in registers across the row; sink(element, values of the R rows) takes each
// register of 16 row-pass values (8u: 32-bit lanes; else floats). Wide: some float register's
// span exceeds 32 elements (its masks of the upper registers' lanes kept only then).
template <class T, int N, int R, bool Wide, class Sink>
inline void row_blocks_of(const Any<T>* const (&s)[R], const s32* colIdx,
                       const typename Lin<T>::RowW* cw, const RowPlan<T, N>& pl, s32 j0,
                       Sink sink) {
    static constexpr Pattern<N> pat{};
    constexpr bool k8u = std::is_same_v<T, u8>;
    __m512i selA[N], selB[N], px[N], win[k8u ? N : 1], shuf[k8u ? N : 1];
    __mmask64 m[N];
    __mmask16 hiA[Wide ? N : 1], hiB[Wide ? N : 1];  // the lanes from the registers 2 and 3
    s32 start[N];
    for (int v = 0; v < N; ++v) {
        selA[v] = _mm512_load_si512(k8u ? static_cast<const void*>(pl.sel16[v]) : pl.selA[v]);
        selB[v] = _mm512_load_si512(pl.selB[v]);
        if constexpr (Wide) {
            hiA[v] = _mm512_cmpge_epi32_mask(selA[v], _mm512_set1_epi32(32));
            hiB[v] = _mm512_cmpge_epi32_mask(selB[v], _mm512_set1_epi32(32));
        }
        if constexpr (k8u) {
            if (pl.windows) {
                win[v] = _mm512_load_si512(pl.lwin[v]);
                shuf[v] = _mm512_load_si512(pl.lshuf[v]);
            }
        }
        px[v] = _mm512_loadu_si512(pat.pixel[v]);
        m[v] = first_n<64>(pl.span[v]);
        start[v] = pl.start[v];
    }
    const s32 blocks = pl.blocks, bytes = pl.bytes;
    if constexpr (!kEmulated && N == 1 && (std::is_same_v<T, u16> || std::is_same_v<T, s16>)) {
        if (pl.wordPairs) {
            // The block's 32 elements from one load, each column's taps a and b the low and high
            // words of its doubleword (a mask and a shift in place of widening and two
            // permutations: the same lanes).
            for (s32 j = j0; j < 16 * blocks; j += 16) {
                const __m512i wv = _mm512_loadu_si512(cw + j);
                __m512i res[R];
                for (int k = 0; k < R; ++k) {
                    const Any<T>* q = s[k] + colIdx[j];
                    _mm_prefetch(reinterpret_cast<const char*>(q) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
                    const __m512i x = _mm512_loadu_si512(q);
                    const __m512i ta = std::is_same_v<T, u16> ? _mm512_and_si512(x, _mm512_set1_epi32(0xFFFF))
                                                              : _mm512_srai_epi32(_mm512_slli_epi32(x, 16), 16);
                    const __m512i tb = std::is_same_v<T, u16> ? _mm512_srli_epi32(x, 16) : _mm512_srai_epi32(x, 16);
                    res[k] = _mm512_castps_si512(row_value<T>(ta, tb, wv));
                }
                sink(s64(j), res);
            }
            return;
        }
    }
    for (s32 j = j0; j < 16 * blocks; j += 16) {
        for (int k = 0; k < R; ++k) {
            const char* ahead = reinterpret_cast<const char*>(s[k] + colIdx[j]) + tuning::tune(tuning::Knob::Ahead);
            _mm_prefetch(ahead, _MM_HINT_T0);
            for (s32 b = 64; b < bytes; b += 64) _mm_prefetch(ahead + b, _MM_HINT_T0);
        }
        const __m512i wts = _mm512_loadu_si512(cw + (k8u ? 2 : 1) * s64(j));
        for (int v = 0; v < N; ++v) {
            const __m512i wv = N == 1 ? wts : _mm512_permutexvar_epi32(px[v], wts);
            __m512i res[R];
            for (int k = 0; k < R; ++k) {
                const Any<T>* q = s[k] + colIdx[j] + start[v];
                if constexpr (k8u) {
                    // The word pairs (tap 0, tap 1) of the 16 elements, one pair multiply.
                    __m512i x;
                    if (pl.windows) {
                        const __m512i b = _mm512_maskz_loadu_epi8(m[v], q);
                        x = _mm512_shuffle_epi8(_mm512_permutexvar_epi32(win[v], b), shuf[v]);
                    } else if (pl.span[v] <= 32) {
                        const __m256i b = _mm256_maskz_loadu_epi8(__mmask32(m[v]), q);
                        x = _mm512_permutexvar_epi16(selA[v], _mm512_cvtepu8_epi16(b));
                    } else {
                        const __m512i b = _mm512_maskz_loadu_epi8(m[v], q);
                        x = _mm512_permutex2var_epi16(
                            _mm512_cvtepu8_epi16(_mm512_castsi512_si256(b)), selA[v],
                            _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(b, 1)));
                    }
                    res[k] = Q14Row::lanes(x, wv);
                } else {
                    // The span as two or four registers of 32-bit lanes (16-bit elements
                    // widened), then the two taps' lanes.
                    const bool wide = Wide && pl.span[v] > 32;
                    __m512i r[4];
                    for (int h = 0; h < (wide ? 2 : 1); ++h) {
                        const __mmask64 mh = m[v] >> (32 * h);
                        if constexpr (std::is_same_v<T, f32>) {
                            r[2 * h] = _mm512_maskz_loadu_epi32(__mmask16(mh), q + 32 * h);
                            r[2 * h + 1] = _mm512_maskz_loadu_epi32(__mmask16(mh >> 16), q + 32 * h + 16);
                        } else {
                            const __m512i x = _mm512_maskz_loadu_epi16(__mmask32(mh), q + 32 * h);
                            const __m256i x0 = _mm512_castsi512_si256(x),
                                          x1 = _mm512_extracti64x4_epi64(x, 1);
                            r[2 * h] = std::is_same_v<T, u16> ? _mm512_cvtepu16_epi32(x0)
                                                              : _mm512_cvtepi16_epi32(x0);
                            r[2 * h + 1] = std::is_same_v<T, u16> ? _mm512_cvtepu16_epi32(x1)
                                                                  : _mm512_cvtepi16_epi32(x1);
                        }
                    }
                    __m512i ta = _mm512_permutex2var_epi32(r[0], selA[v], r[1]);
                    __m512i tb = _mm512_permutex2var_epi32(r[0], selB[v], r[1]);
                    if constexpr (Wide) {
                        if (wide) {
                            ta = _mm512_mask_blend_epi32(
                                hiA[v], ta, _mm512_permutex2var_epi32(r[2], selA[v], r[3]));
                            tb = _mm512_mask_blend_epi32(
                                hiB[v], tb, _mm512_permutex2var_epi32(r[2], selB[v], r[3]));
                        }
                    }
                    res[k] = _mm512_castps_si512(row_value<T>(ta, tb, wv));
                }
            }
            sink(s64(j) * N + 16 * v, res);
        }
    }
}

// The portable build's blocks (RowPlan::halves): row_blocks_of's forms by 256-bit halves, from
// plain loads. 8u: the word pairs of a half's two 128-bit lanes from a 16-byte load each and a
// byte shuffle; others: each tap's eight lanes picked from two registers of eight elements. The
// weights placed by 8-lane permutes from the half of the block's weights that holds them; the
// same pair multiply or Lerp as there. Blocks past pl.em.direct read the row's tail copied to the
// stack, zeros after it (lanes no tap selects). FloatPairs (32f, one channel, even_odd(pl)): every
// half's taps a and b are the even and odd floats of the sixteen at its offset, split by two
// in-lane shuffles and put in order by a 64-bit permutation each.
template <class T>
struct Blended;

template <class T, int N, int R, bool FloatPairs, class Sink>
inline void row_halves(const Any<T>* const (&s)[R], const s32* colIdx,
                       const typename Lin<T>::RowW* cw, const RowPlan<T, N>& pl, s32 j0, Sink sink) {
    static constexpr Pattern<N> pat{};
    constexpr bool k8u = std::is_same_v<T, u8>;
    constexpr s32 kTail = RowPlan<T, N>::kTail;
    __m256i sel[N][2][2], pix[N][2];
    int from[N][2];  // 0: weights of pixels 0 .. 7, 1: of 8 .. 15, 2: of both
    for (int v = 0; v < N; ++v)
        for (int h = 0; h < 2; ++h) {
            for (int t = 0; t < 2; ++t)
                sel[v][h][t] = k8u ? _mm256_load_si256(reinterpret_cast<const __m256i*>(pl.lshuf[v] + 32 * h))
                                   : _mm256_load_si256(reinterpret_cast<const __m256i*>(pl.em.hsel[v][h][t]));
            pix[v][h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pat.pixel[v] + 8 * h));
            const int lo = pat.pixel[v][8 * h], hi = pat.pixel[v][8 * h + 7];
            from[v][h] = hi < 8 ? 0 : lo >= 8 ? 1 : 2;
        }
    const __m256i seven = _mm256_set1_epi32(7);
    // The 8-lane picks from (l0, l1) at the indices x (0 .. 15).
    auto pick16 = [&](__m256i l0, __m256i l1, __m256i x) {
        return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(l0, x), _mm256_permutevar8x32_epi32(l1, x),
                                  _mm256_cmpgt_epi32(x, seven));
    };
    // Eight elements at p as 32-bit lanes.
    auto eight = [](const T* p) {
        if constexpr (std::is_same_v<T, f32>) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        else if constexpr (std::is_same_v<T, u16>)
            return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        else return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    };
    // 32f, four channels: lanes 4g .. 4g + 3 of a half are the channels of one pixel, its taps the
    // eight floats at quad[v][h][g] (tap b N on from tap a), so each tap's values are two loads of
    // four put together by a 128-bit insert (not loads of eight and 128-bit permutations, which
    // take several times as long on some processors).
    constexpr bool kQuads = std::is_same_v<T, f32> && N == 4;
    s32 quad[N][2][2];
    for (int v = 0; v < N; ++v)
        for (int h = 0; h < 2; ++h)
            for (int g = 0; g < 2; ++g) quad[v][h][g] = kQuads ? pl.em.hsel[v][h][0][4 * g] : 0;
    // 16-bit elements, a half's taps a and b the even and odd ones of the sixteen at its offset:
    // each pair of elements one doubleword of a load of sixteen, split by a mask or shifts.
    constexpr bool kWordPairs = std::is_same_v<T, u16> || std::is_same_v<T, s16>;
    bool evenOdd[N][2];
    for (int v = 0; v < N; ++v)
        for (int h = 0; h < 2; ++h) {
            evenOdd[v][h] = kWordPairs;
            for (int k = 0; k < 8 && kWordPairs; ++k)
                evenOdd[v][h] = evenOdd[v][h] && pl.em.hsel[v][h][0][k] == 2 * k && pl.em.hsel[v][h][1][k] == 2 * k + 1;
        }
    const s64 end = s64(colIdx[16 * s64(pl.blocks) - 1]) + 2 * N;  // past the blocks' last tap
    // The plan's offsets and sizes in locals: the stores could alias the plan, which would be
    // read again every block.
    s32 hoff[N][4];
    for (int v = 0; v < N; ++v)
        for (int i = 0; i < 4; ++i) hoff[v][i] = pl.em.hoff[v][i];
    const s32 stop = 16 * pl.blocks, direct = 16 * pl.em.direct, reach = pl.em.reach, bytes = pl.bytes;
    const bool ask = !std::is_same_v<T, f32> || pl.em.ask;
    // 32f and 8u blended: the two rows' halves go to the sink as they are (no 512-bit values between).
    constexpr bool kHalves = (std::is_same_v<T, f32> && std::is_same_v<Sink, Blended<f32>>) ||
                             (k8u && std::is_same_v<Sink, Blended<u8>>);
    alignas(32) T tail[R][kTail];
    for (s32 j = j0; j < stop; j += 16) {
        const T* q[R];
        block_rows<T, R>(s, colIdx[j], j < direct, end, reach, bytes, tail, q, ask);
        const s64 wj = (k8u ? 2 : 1) * s64(j);  // 8u: the Q14 pair of a column as one 32-bit word
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cw + wj));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cw + wj + (k8u ? 16 : 8)));
        // The registers of a block unrolled: each one's weight source and offsets are then known
        // to the compiler (in a loop they were read and tested every register).
#pragma GCC unroll 4
        for (int v = 0; v < N; ++v) {
            __m256i wv[2];
            for (int h = 0; h < 2; ++h) {
                if (N == 1) wv[h] = h == 0 ? w0 : w1;
                else if constexpr (kQuads) {
                    // The register's four pixels' weights, the second and fourth also in the
                    // upper 128-bit lane: each lane's pixel's weight spread by an in-lane shuffle
                    // (the 8-lane permutes of the other forms take longer).
                    const __m128 four = _mm_loadu_ps(cw + j + 4 * v);
                    const __m256 x = _mm256_insertf128_ps(_mm256_castps128_ps256(four), _mm_movehdup_ps(four), 1);
                    wv[h] = _mm256_castps_si256(h == 0 ? _mm256_permute_ps(x, 0x00) : _mm256_permute_ps(x, 0xAA));
                } else if (from[v][h] == 0) wv[h] = _mm256_permutevar8x32_epi32(w0, pix[v][h]);
                else if (from[v][h] == 1) wv[h] = _mm256_permutevar8x32_epi32(w1, pix[v][h]);
                else wv[h] = pick16(w0, w1, pix[v][h]);
            }
            __m512i res[R];
            __m256i rows[R][2];
            for (int k = 0; k < R; ++k) {
                __m256i r[2];
                for (int h = 0; h < 2; ++h) {
                    const T* p = q[k] + hoff[v][2 * h];
                    if constexpr (k8u) {
                        const __m256i x = _mm256_shuffle_epi8(
                            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(q[k] + hoff[v][2 * h + 1]),
                                                reinterpret_cast<const __m128i*>(p)),
                            sel[v][h][0]);
                        r[h] = _mm256_srai_epi32(
                            _mm256_add_epi32(_mm256_madd_epi16(x, wv[h]), _mm256_set1_epi32(128)), 8);
                    } else if constexpr (kQuads) {
                        const f32 *a = p + quad[v][h][0], *b = p + quad[v][h][1];
                        r[h] = _mm256_castps_si256(Lerp::of(_mm256_loadu2_m128(b, a), _mm256_loadu2_m128(b + N, a + N),
                                                            _mm256_castsi256_ps(wv[h])));
                    } else {
                        __m256i ta, tb;
                        if (kWordPairs && evenOdd[v][h]) {
                            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
                            ta = std::is_same_v<T, u16> ? _mm256_and_si256(x, _mm256_set1_epi32(0xFFFF))
                                                        : _mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16);
                            tb = std::is_same_v<T, u16> ? _mm256_srli_epi32(x, 16) : _mm256_srai_epi32(x, 16);
                        } else if constexpr (FloatPairs) {
                            const __m256 l0 = _mm256_loadu_ps(p), l1 = _mm256_loadu_ps(p + 8);
                            ta = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(l0, l1, 0x88)), 0xD8);
                            tb = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(l0, l1, 0xDD)), 0xD8);
                        } else {
                            const __m256i l0 = eight(p), l1 = eight(p + 8);
                            ta = pick16(l0, l1, sel[v][h][0]);
                            tb = pick16(l0, l1, sel[v][h][1]);
                        }
                        const __m256 fa = std::is_same_v<T, f32> ? _mm256_castsi256_ps(ta) : _mm256_cvtepi32_ps(ta);
                        const __m256 fb = std::is_same_v<T, f32> ? _mm256_castsi256_ps(tb) : _mm256_cvtepi32_ps(tb);
                        r[h] = _mm256_castps_si256(Lerp::of(fa, fb, _mm256_castsi256_ps(wv[h])));
                    }
                }
                if constexpr (kHalves) rows[k][0] = r[0], rows[k][1] = r[1];
                else res[k] = _mm512_inserti64x4(_mm512_castsi256_si512(r[0]), r[1], 1);
            }
            if constexpr (kHalves) sink.halves(s64(j) * N + 16 * v, rows);
            else sink(s64(j) * N + 16 * v, res);
        }
    }
}

// The portable build's blocks of three channels of 32f that row_halves does not take: two
// columns a register, each column's pixel in a 128-bit lane, its taps a and b the four floats at
// its offset and N on (the float after the three channels set to 0, so that it raises no flag),
// its weight broadcast, Lerp on the lanes as row_value; the 48 values of a block and a row go to
// the sink through the stack. The blocks up to the one holding the plan's last column (whose
// fourth floats could lie past the row's last tap) go here, the others to row_blocks_of.
template <int R, class Sink>
inline s32 row_pixels3(const Any<f32>* const (&s)[R], const s32* colIdx, const f32* cw,
                       const RowPlan<f32, 3>& pl, s32 j0, Sink sink) {
    constexpr int N = 3;
    const s32 end = 16 * pl.blocks;
    if (end == 0) return j0;
    const s32 lastCol = colIdx[end - 1];
    alignas(32) f32 tmp[R][16 * N + 4];
    s32 j = j0;
    for (; j < end && colIdx[j + 15] < lastCol; j += 16) {
        __m256 w[8];
        for (int a = 0; a < 8; ++a)
            w[a] = _mm256_set_m128(_mm_set1_ps(cw[j + 2 * a + 1]), _mm_set1_ps(cw[j + 2 * a]));
        for (int k = 0; k < R; ++k) {
            const f32* e = reinterpret_cast<const f32*>(s[k]);
            _mm_prefetch(reinterpret_cast<const char*>(e + colIdx[j]) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
            for (int a = 0; a < 8; ++a) {
                const s64 pa = colIdx[j + 2 * a], pb = colIdx[j + 2 * a + 1];
                const __m256 ta = _mm256_blend_ps(_mm256_loadu2_m128(e + pb, e + pa), _mm256_setzero_ps(), 0x88);
                const __m256 tb = _mm256_blend_ps(_mm256_loadu2_m128(e + pb + N, e + pa + N), _mm256_setzero_ps(), 0x88);
                const __m256 r = Lerp::of(ta, tb, w[a]);
                _mm_storeu_ps(tmp[k] + 2 * N * a, _mm256_castps256_ps128(r));
                _mm_storeu_ps(tmp[k] + 2 * N * a + N, _mm256_extractf128_ps(r, 1));
            }
        }
        for (int v = 0; v < N; ++v) {
            __m512i res[R];
            for (int k = 0; k < R; ++k) res[k] = _mm512_loadu_si512(tmp[k] + 16 * v);
            sink(s64(j) * N + 16 * v, res);
        }
    }
    return j;
}

// Whether each half of the plan's blocks picks its taps a and b as the even and odd elements of
// the sixteen at its offset (the ratio 2:1 of one channel), as the plan found once.
template <class T, int N>
inline bool even_odd(const RowPlan<T, N>& pl) {
    if constexpr (kEmulated && !std::is_same_v<T, f64> && !std::is_same_v<T, u8>) return pl.em.evenOdd;
    return false;
}

// The portable build's blocks of a destination row whose taps in each source row are the pixel
// pairs (2k, 2k + 1) from a block's first tap (2:1), the row pass and the column pass of both rows
// in registers and stored directly. 32f: four channels (RowPlan::pitch2), two pixels a 256-bit
// register, a pixel a 128-bit lane, its taps the quads at 8k and 8k + 4 loaded by halves (an
// insert from memory: inserts of registers take several times as long on some processors), its
// weight broadcast to its lane; one channel, eight columns a 256-bit register, four in each 128-bit lane,
// their taps the even and odd floats of the eight at their offset (+ 8 in the high lane), loaded
// by halves (an insert from memory) and split by two in-lane shuffles. The Lerps' steps as row_halves and Blended take them, the difference the fused
// multiply-add's first source as the compiler's forms there have it (where two NaNs meet, the
// second tap's, the lower row's). 16-bit (RowPlan::quarter, the row weight 1/2): the row values
// (p0 + p1) / 2 and their blend (u + l) / 2 are exact in single precision, so each element is the
// sum of its four pixels over 4, formed in integers, converted exactly and scaled by 1/4, then
// rounded in the current mode as store_sat does (the sum lies within the type's range: no clamp).
#if ZOT_EMULATED_AVX512
// Lerp's steps on four or eight floats, the difference the fused multiply-add's first source.
inline __attribute__((always_inline)) __m128 lerp_first(__m128 a, __m128 b, __m128 t) { return fmadd132_first(_mm_sub_ps(b, a), a, t); }
inline __attribute__((always_inline)) __m256 lerp_first(__m256 a, __m256 b, __m256 t) {
    return fmadd132_first(_mm256_sub_ps(b, a), a, t);
}

// A 2:1 block's 32 floats of each of its two rows (two lines a row), asked for ahead.
inline __attribute__((always_inline)) void ask_2to1(const f32* qa, const f32* qb) {
    const char* aa = reinterpret_cast<const char*>(qa) + tuning::tune(tuning::Knob::Ahead);
    const char* ab = reinterpret_cast<const char*>(qb) + tuning::tune(tuning::Knob::Ahead);
    _mm_prefetch(aa, _MM_HINT_T0);
    _mm_prefetch(aa + 64, _MM_HINT_T0);
    _mm_prefetch(ab, _MM_HINT_T0);
    _mm_prefetch(ab + 64, _MM_HINT_T0);
}

// The direct blocks j0 .. direct - 1 of a one-channel 32f row at 2:1 (pairs_2to1) whose columns
// all take the weight t. Each half's sixteen floats by two plain loads: the in-lane shuffles
// leave the columns in the order 0 1 4 5 | 2 3 6 7, the same in both rows, the steps, lane by
// lane those of pairs_2to1's blocks, leave the results so, and one permutation of their 64-bit
// pairs puts them in order before the store. Out of line, so that pairs_2to1 stays within the
// tile kernel. Returns the first block it left.
__attribute__((noinline)) inline s32 flat_2to1(const f32* ra, const f32* rb, const s32* colIdx, s32 j0,
                                               s32 direct, const s32 (&off)[2], f32 t, f32 w, f32* d) {
    const __m256 tc = _mm256_set1_ps(t), wc = _mm256_set1_ps(w);
    s32 j = j0;
    for (; j < direct; j += 16) {
        const f32* qa = ra + colIdx[j];
        const f32* qb = rb + colIdx[j];
        ask_2to1(qa, qb);
        for (int h = 0; h < 2; ++h) {
            const f32* pa = qa + off[h];
            const f32* pb = qb + off[h];
            const __m256 a0 = _mm256_loadu_ps(pa), a1 = _mm256_loadu_ps(pa + 8);
            const __m256 b0 = _mm256_loadu_ps(pb), b1 = _mm256_loadu_ps(pb + 8);
            const __m256 u = lerp_first(_mm256_shuffle_ps(a0, a1, 0x88), _mm256_shuffle_ps(a0, a1, 0xDD), tc);
            const __m256 l = lerp_first(_mm256_shuffle_ps(b0, b1, 0x88), _mm256_shuffle_ps(b0, b1, 0xDD), tc);
            const __m256d r = _mm256_castps_pd(lerp_first(u, l, wc));
            _mm256_storeu_ps(d + j + 8 * h, _mm256_castpd_ps(_mm256_permute4x64_pd(r, 0xD8)));
        }
    }
    return j;
}
#endif
template <class T, int N, int R>
inline void pairs_2to1(const Any<T>* const (&s)[R], const s32* colIdx, const f32* cw,
                       const RowPlan<T, N>& pl, s32 j0, T* d, f32 w) {
    static_assert(R == 2, "two source rows");
    constexpr s32 kTail = RowPlan<T, N>::kTail;
    const s64 end = s64(colIdx[16 * s64(pl.blocks) - 1]) + 2 * N;  // past the blocks' last tap
    alignas(32) T tail[R][kTail];
#if ZOT_EMULATED_AVX512
    if constexpr (N == 4) {
        static_assert(std::is_same_v<T, f32>);
        // Two pixels a 256-bit register, one in each 128-bit lane: each lane's quads loaded by
        // halves (an insert from memory), the two weights broadcast and blended; lane by lane the
        // steps of a pixel on a 128-bit register. A streamed tile's rows on a 32-byte boundary
        // store around the caches (the others as usual).
        const __m256 wc = _mm256_set1_ps(w);
        const auto blocks = [&](auto nt) __attribute__((always_inline)) {
            for (s32 j = j0; j < 16 * pl.blocks; j += 16) {
                const T* q[R];
                block_rows<T, R>(s, colIdx[j], j < 16 * pl.em.direct, end, pl.em.reach, pl.bytes, tail, q, pl.em.ask);
#pragma GCC unroll 8
                for (int k = 0; k < 16; k += 2) {
                    const __m256 t = _mm256_blend_ps(_mm256_broadcast_ss(cw + j + k), _mm256_broadcast_ss(cw + j + k + 1), 0xF0);
                    const f32* a = q[0] + 8 * k;
                    const f32* b = q[1] + 8 * k;
                    const __m256 a0 = _mm256_loadu_ps(a), a1 = _mm256_loadu_ps(a + 8);
                    const __m256 b0 = _mm256_loadu_ps(b), b1 = _mm256_loadu_ps(b + 8);
                    const __m256 u = lerp_first(_mm256_permute2f128_ps(a0, a1, 0x20), _mm256_permute2f128_ps(a0, a1, 0x31), t);
                    const __m256 l = lerp_first(_mm256_permute2f128_ps(b0, b1, 0x20), _mm256_permute2f128_ps(b0, b1, 0x31), t);
                    if constexpr (nt) _mm256_stream_ps(d + 4 * (s64(j) + k), lerp_first(u, l, wc));
                    else _mm256_storeu_ps(d + 4 * (s64(j) + k), lerp_first(u, l, wc));
                }
            }
        };
        if (pl.em.stream && (reinterpret_cast<uintptr_t>(d) & 31) == 0) blocks(std::true_type{});
        else blocks(std::false_type{});
        return;
    }
    if constexpr (std::is_same_v<T, f32>) {
        // The plan's offsets, sizes and the direct blocks' end in locals (the stores could alias
        // the plan, which would be read again every block).
        const s32 off[2] = {pl.em.hoff[0][0], pl.em.hoff[0][2]};
        const s32 stop = 16 * pl.blocks, direct = std::max(j0, std::min(stop, 16 * pl.em.direct));
        const __m256 wc = _mm256_set1_ps(w);
        // Each half of eight columns on a 256-bit register whose 128-bit lanes hold columns 0 .. 3
        // and 4 .. 7: the four floats at the half's offset + 0 and + 4 (low lanes) and + 8 and + 12
        // (high lanes) as two loads of four each put together by an insert from memory, so that
        // the in-lane shuffles leave the columns in order (no permutation after them); lane by
        // lane the loads, shuffles and steps of four columns on 128-bit registers.
        auto block = [&](const f32* qa, const f32* qb, s32 j) {
            for (int h = 0; h < 2; ++h) {
                const __m256 t = _mm256_loadu_ps(cw + j + 8 * h);
                const f32* pa = qa + off[h];
                const f32* pb = qb + off[h];
                const __m256 a0 = _mm256_loadu2_m128(pa + 8, pa), a1 = _mm256_loadu2_m128(pa + 12, pa + 4);
                const __m256 b0 = _mm256_loadu2_m128(pb + 8, pb), b1 = _mm256_loadu2_m128(pb + 12, pb + 4);
                const __m256 u = lerp_first(_mm256_shuffle_ps(a0, a1, 0x88), _mm256_shuffle_ps(a0, a1, 0xDD), t);
                const __m256 l = lerp_first(_mm256_shuffle_ps(b0, b1, 0x88), _mm256_shuffle_ps(b0, b1, 0xDD), t);
                _mm256_storeu_ps(d + j + 8 * h, lerp_first(u, l, wc));
            }
        };
        const f32* const ra = reinterpret_cast<const f32*>(s[0]);
        const f32* const rb = reinterpret_cast<const f32*>(s[1]);
        // Rows whose first block starts on a 32-byte boundary in both (a 2:1 block moves by 128
        // bytes) go by flat_2to1 where the plan's columns take one weight; unaligned, every other
        // one of its loads would cross a line, which costs more than the inserts save.
        const uintptr_t at = reinterpret_cast<uintptr_t>(ra + colIdx[j0] + off[0]) |
                             reinterpret_cast<uintptr_t>(rb + colIdx[j0] + off[0]);
        s32 j = pl.em.flat && (at & 31) == 0 ? flat_2to1(ra, rb, colIdx, j0, direct, off, cw[0], w, d) : j0;
        for (; j < direct; j += 16) {
            const f32* qa = ra + colIdx[j];
            const f32* qb = rb + colIdx[j];
            ask_2to1(qa, qb);
            block(qa, qb, j);
        }
        for (; j < stop; j += 16) {
            const T* q[R];
            block_rows<T, R>(s, colIdx[j], false, end, pl.em.reach, pl.bytes, tail, q);
            block(q[0], q[1], j);
        }
        return;
    }
#endif
    for (s32 j = j0; j < 16 * pl.blocks; j += 16) {
        const T* q[R];
        block_rows<T, R>(s, colIdx[j], j < 16 * pl.em.direct, end, pl.em.reach, pl.bytes, tail, q);
        __m256i r[2];
        for (int h = 0; h < 2; ++h) {
            __m256i sum = _mm256_setzero_si256();
            for (int k = 0; k < R; ++k) {
                const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q[k] + pl.em.hoff[0][2 * h]));
                const __m256i e = std::is_same_v<T, u16> ? _mm256_and_si256(x, _mm256_set1_epi32(0xFFFF))
                                                         : _mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16);
                const __m256i o = std::is_same_v<T, u16> ? _mm256_srli_epi32(x, 16) : _mm256_srai_epi32(x, 16);
                sum = _mm256_add_epi32(sum, _mm256_add_epi32(e, o));
            }
            r[h] = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), _mm256_set1_ps(0.25f)));
        }
        const __m256i p = std::is_same_v<T, u16> ? _mm256_packus_epi32(r[0], r[1]) : _mm256_packs_epi32(r[0], r[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), _mm256_permute4x64_epi64(p, 0xD8));
    }
}

// row_halves out of line: three channels of 32f take it only where the taps lie close (larger
// images), and inlined its unrolled registers made the tile's kernel larger and its 2:1 rows
// (row_pixels3) slower.
template <class T, int N, int R, class Sink>
__attribute__((noinline)) void row_halves_apart(const Any<T>* const (&s)[R], const s32* colIdx,
                                                const typename Lin<T>::RowW* cw, const RowPlan<T, N>& pl,
                                                s32 j0, Sink sink) {
    row_halves<T, N, R, false>(s, colIdx, cw, pl, j0, sink);
}

template <class T, int N, int R, class Sink>
inline void row_blocks(const Any<T>* const (&s)[R], const s32* colIdx,
                       const typename Lin<T>::RowW* cw, const RowPlan<T, N>& pl, s32 j0,
                       Sink sink) {
    if constexpr (kEmulated && !std::is_same_v<T, f64>) {
        if constexpr (N == 1 && R == 2 && std::is_same_v<Sink, Blended<T>>) {
            if constexpr (std::is_same_v<T, f32>) {
                if (pl.em.halves && even_odd(pl)) return pairs_2to1<T, N, R>(s, colIdx, cw, pl, j0, sink.d, sink.w);
            } else if constexpr (std::is_same_v<T, u16> || std::is_same_v<T, s16>) {
                if (pl.em.quarter && sink.w == 0.5f) return pairs_2to1<T, N, R>(s, colIdx, cw, pl, j0, sink.d, sink.w);
            }
        }
        if constexpr (std::is_same_v<T, f32> && N == 4 && R == 2 && std::is_same_v<Sink, Blended<T>>)
            if (pl.em.pitch2) return pairs_2to1<T, N, R>(s, colIdx, cw, pl, j0, sink.d, sink.w);
        if constexpr (std::is_same_v<T, f32> && N == 1)
            if (pl.em.halves && even_odd(pl)) return row_halves<T, N, R, true>(s, colIdx, cw, pl, j0, sink);
        if constexpr (std::is_same_v<T, f32> && N == 3) {
            if (pl.em.halves) return row_halves_apart<T, N, R>(s, colIdx, cw, pl, j0, sink);
        } else {
            if (pl.em.halves) return row_halves<T, N, R, false>(s, colIdx, cw, pl, j0, sink);
        }
    }
    if constexpr (kEmulated && std::is_same_v<T, f32> && N == 3) j0 = row_pixels3<R>(s, colIdx, cw, pl, j0, sink);
    bool wide = false;
    for (int v = 0; v < N; ++v) wide = wide || (!std::is_same_v<T, u8> && pl.span[v] > 32);
    if (wide) row_blocks_of<T, N, R, true>(s, colIdx, cw, pl, j0, sink);
    else row_blocks_of<T, N, R, false>(s, colIdx, cw, pl, j0, sink);
}

// The sinks of one source row: the row-pass values stored into its buffer.
template <class T>
struct ToBuffer {
    typename Lin<T>::Mid* out;
    void operator()(s64 e, const __m512i (&res)[1]) const {  // 16 values
        if constexpr (std::is_same_v<T, u8>)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e),
                                _mm512_cvtsepi32_epi16(res[0]));
        else
            _mm512_storeu_ps(out + e, _mm512_castsi512_ps(res[0]));
    }
};
struct PairsToBuffer {  // 32 values of 8u
    s16* out;
    void operator()(s64 e, const __m512i (&res)[1]) const { _mm512_storeu_si512(out + e, res[0]); }
};

// The 64f row pass over R source rows (the same columns of each), 8 elements at a time: taps
// within 16 elements from two masked loads, else gathered; sink(e, m, values) takes each
// register's values of the R rows under the mask m (the portable build's whole registers by halves
// of four: sink.half(e, values)).
template <int N, int R, class Sink>
inline void row_pass64(const Any<f64>* const (&rows)[R], s32 w, const s32* colIdx, const f64* cw, Sink sink) {
    static constexpr Pattern<N> pat{};
    // The row pointers in locals: the caller's array could alias the stores, which would read
    // them again after every store.
    const Any<f64>* s[R];
    for (int k = 0; k < R; ++k) s[k] = rows[k];
    for (s32 j = 0; j < w; j += 8) {
        const s32 n = std::min<s32>(8, w - j);
        const __mmask8 mp = first_n<8>(n);
        // Two lines of each row (a step's taps at 2:1).
        for (int k = 0; k < R; ++k) {
            const char* ahead = reinterpret_cast<const char*>(s[k] + colIdx[j]) + tuning::tune(tuning::Knob::AheadDouble);
            _mm_prefetch(ahead, _MM_HINT_T0);
            _mm_prefetch(ahead + 64, _MM_HINT_T0);
        }
        const __m256i idx = _mm256_maskz_loadu_epi32(mp, colIdx + j);
        const __m512d wts = _mm512_maskz_loadu_pd(mp, cw + j);
        for (int v = 0; v < N && n * N - 8 * v > 0; ++v) {
            const s32 left = std::min(8, n * N - 8 * v);
            if constexpr (kEmulated && (N == 1 || N == 4)) {
                // The portable build's whole registers by halves of four, from the taps'
                // elements alone: one channel, each column's taps a and b the two doubles
                // at its offset (four loads of two, put in lane order by two unpacks);
                // four channels, a half one pixel, its taps the four doubles at its offset
                // and the four after them. The same Lerp as below.
                if (left == 8) {
                    for (int hf = 0; hf < 2; ++hf) {
                        __m256d r[R];
                        for (int k = 0; k < R; ++k) {
                            const f64* e = reinterpret_cast<const f64*>(s[k]);
                            __m256d a, b, t;
                            if constexpr (N == 1) {
                                const s32* c = colIdx + j + 4 * hf;
                                const __m256d x = _mm256_loadu2_m128d(e + c[2], e + c[0]);
                                const __m256d y = _mm256_loadu2_m128d(e + c[3], e + c[1]);
                                a = _mm256_unpacklo_pd(x, y);
                                b = _mm256_unpackhi_pd(x, y);
                                t = _mm256_loadu_pd(cw + j + 4 * hf);
                            } else {
                                const s32 px = j + 2 * v + hf;
                                a = _mm256_loadu_pd(e + colIdx[px]);
                                b = _mm256_loadu_pd(e + colIdx[px] + 4);
                                t = _mm256_set1_pd(cw[px]);
                            }
                            r[k] = Lerp::of(a, b, t);
                        }
                        sink.half(s64(j) * N + 8 * v + 4 * hf, r);
                    }
                    continue;
                }
            }
            const s32 p0 = j + (8 * v) / N, p1 = j + (8 * v + left - 1) / N;
            const s32 base = colIdx[p0];
            const s64 span = s64(colIdx[p1]) - base + 2 * N;
            const __mmask8 m = first_n<8>(left);
            // Pattern rows hold 16 lanes for blocks of 16 pixels; lanes 8v .. 8v + 7 of the
            // flat pattern are those of this register.
            const __m256i px = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(&pat.pixel[0][0] + 8 * v));
            const __m256i ch = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(&pat.channel[0][0] + 8 * v));
            const __m512d t = _mm512_permutexvar_pd(_mm512_cvtepi32_epi64(px), wts);
            const __m256i off = _mm256_add_epi32(_mm256_permutexvar_epi32(px, idx), ch);
            __m512d r[R];
            if (span <= 16) {
                const __m512i rel =
                    _mm512_cvtepi32_epi64(_mm256_sub_epi32(off, _mm256_set1_epi32(base)));
                const __m512i rel1 = _mm512_add_epi64(rel, _mm512_set1_epi64(N));
                for (int k = 0; k < R; ++k) {
                    const __m512d lo = _mm512_maskz_loadu_pd(first_lanes<8>(span), s[k] + base);
                    const __m512d hi = _mm512_maskz_loadu_pd(first_lanes<8>(span - 8), s[k] + base + 8);
                    r[k] = Lerp::of(_mm512_permutex2var_pd(lo, rel, hi), _mm512_permutex2var_pd(lo, rel1, hi), t);
                }
            } else {
                const __m256i off1 = _mm256_add_epi32(off, _mm256_set1_epi32(N));
                for (int k = 0; k < R; ++k) {
                    const __m512d a = _mm512_mask_i32gather_pd(_mm512_setzero_pd(), m, off, s[k], 8);
                    const __m512d b = _mm512_mask_i32gather_pd(_mm512_setzero_pd(), m, off1, s[k], 8);
                    r[k] = Lerp::of(a, b, t);
                }
            }
            sink(s64(j) * N + 8 * v, m, r);
        }
    }
}

// The sinks of row_pass64: one source row's values into its buffer; two rows' values blended
// into a destination row as col_pass forms it.
struct ToBuffer64 {
    f64* out;
    void operator()(s64 e, __mmask8 m, const __m512d (&r)[1]) const { _mm512_mask_storeu_pd(out + e, m, r[0]); }
    void half(s64 e, const __m256d (&r)[1]) const { _mm256_storeu_pd(out + e, r[0]); }
};
struct Blended64 {
    f64* d;
    f64 w;
    void operator()(s64 e, __mmask8 m, const __m512d (&r)[2]) const {
        // The lanes past the row zeroed, as col_pass's masked loads leave them (no flags raised
        // by their values).
        const __m512d u = _mm512_maskz_mov_pd(m, r[0]), l = _mm512_maskz_mov_pd(m, r[1]);
        _mm512_mask_storeu_pd(d + e, m, Lerp::of(u, l, _mm512_set1_pd(w)));
    }
    void half(s64 e, const __m256d (&r)[2]) const { _mm256_storeu_pd(d + e, Lerp::of(r[0], r[1], _mm256_set1_pd(w))); }
};

// The pass over one source row, 16 elements at a time: when their taps lie within 32 (64)
// elements, masked loads and permutations of two (four) registers; else gathers while every
// gathered word lies at or before the row's last tap (the column table grows with the column); else
// element by element. All three compute each element by the same formula. A plan's leading blocks
// come first (row_pairs, row_blocks); without a plan the pass may start at the column `from` (a
// multiple of 16).
template <class T, int N>
inline void row_pass(const Any<T>* s, s32 w, const s32* colIdx, const typename Lin<T>::RowW* cw,
                     typename Lin<T>::Mid* out, const RowPlan<T, N>* plan = nullptr, s32 from = 0) {
    if constexpr (std::is_same_v<T, f64>) {
        const Any<f64>* const rows[1] = {s};
        row_pass64<N, 1>(rows, w, colIdx, cw, ToBuffer64{out});
    } else {
        constexpr s32 extra = std::is_same_v<T, u8> ? 3 : std::is_same_v<T, f32> ? 0 : 1;
        static constexpr Pattern<N> pat{};
        const s64 last = colIdx[w - 1];
        s32 j = from;
        if (plan && plan->blocks > 0) {
            const Any<T>* const rows[1] = {s};
            s32 j0 = 0;
            if constexpr (std::is_same_v<T, u8>) {
                row_pairs<N, 1>(rows, colIdx, *plan, PairsToBuffer{out});
                j0 = 32 * plan->pairs;
            }
            row_blocks<T, N, 1>(rows, colIdx, cw, *plan, j0, ToBuffer<T>{out});
            j = std::max(j0, 16 * plan->blocks);
        }
        for (; j < w; j += 16) {
            const s32 n = std::min<s32>(16, w - j);
            const __mmask16 mp = first_n<16>(n);
            const __m512i idx = _mm512_maskz_loadu_epi32(mp, colIdx + j);
            const __m512i wts = std::is_same_v<T, u8>
                                    ? _mm512_maskz_loadu_epi32(mp, cw + 2 * s64(j))
                                    : _mm512_maskz_loadu_epi32(mp, cw + j);
            for (int v = 0; v < N && n * N - 16 * v > 0; ++v) {
                const s32 left = std::min(16, n * N - 16 * v);
                const s32 p0 = j + (16 * v) / N, p1 = j + (16 * v + left - 1) / N;
                const s32 base = colIdx[p0];
                const s64 span = s64(colIdx[p1]) - base + 2 * N;
                const __mmask16 m = first_n<16>(left);
                typename Lin<T>::Mid* o = out + s64(j) * N + 16 * v;
                const __m512i px = _mm512_loadu_si512(pat.pixel[v]);
                const __m512i wv = _mm512_permutexvar_epi32(px, wts);
                const __m512i off = _mm512_add_epi32(_mm512_permutexvar_epi32(px, idx),
                                                     _mm512_loadu_si512(pat.channel[v]));
                __m512i a, b;
                const __m512i rel = _mm512_sub_epi32(off, _mm512_set1_epi32(base));
                if (span <= 32) {
                    span_taps<T, N, 2>(s + base, s32(span), rel, a, b);
                } else if (span <= 64) {
                    span_taps<T, N, 4>(s + base, s32(span), rel, a, b);
                } else if (s64(colIdx[p1]) + extra <= last) {
                    gather_taps<T, N>(s, off, m, a, b);
                } else {
                    for (s32 e = 0; e < left; ++e) {
                        const s32 pix = j + (16 * v + e) / N, c = (16 * v + e) % N;
                        o[e] = row_elem<T, N>(s, colIdx[pix], c, cw, pix);
                    }
                    continue;
                }
                row_finish<T>(a, b, wv, m, o);
            }
        }
    }
}

// --- Linear: vertical pass ---------------------------------------------------------------------

template <class T>
inline void col_pass(T* d, s64 count, const typename Lin<T>::Mid* up,
                     const typename Lin<T>::Mid* lo, typename Lin<T>::RowW w) {
    if constexpr (std::is_same_v<T, u8>) {
        // 64 elements a step: the pairs (upper, lower) interleaved within 128-bit lanes, one pair
        // multiply each; the signed then unsigned saturating packs clamp to 0..255 and undo the
        // interleave but for the order of the 64-bit quarters, which one permutation restores.
        const __m512i pair = _mm512_set1_epi32(s32((u32(u16(w)) << 16) | u16(16384 - w)));
        const __m512i bias = _mm512_set1_epi32(0x80000);
        const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
        auto half = [&](__m512i u, __m512i l) {
            const __m512i a = _mm512_madd_epi16(_mm512_unpacklo_epi16(u, l), pair);
            const __m512i b = _mm512_madd_epi16(_mm512_unpackhi_epi16(u, l), pair);
            return _mm512_packs_epi32(_mm512_srai_epi32(_mm512_add_epi32(a, bias), 20),
                                      _mm512_srai_epi32(_mm512_add_epi32(b, bias), 20));
        };
        for (s64 i = 0; i < count; i += 64) {
            const __mmask32 m0 = first_lanes<32>(count - i), m1 = first_lanes<32>(count - i - 32);
            const __m512i r0 =
                half(_mm512_maskz_loadu_epi16(m0, up + i), _mm512_maskz_loadu_epi16(m0, lo + i));
            const __m512i r1 = half(_mm512_maskz_loadu_epi16(m1, up + i + 32),
                                    _mm512_maskz_loadu_epi16(m1, lo + i + 32));
            _mm512_mask_storeu_epi8(d + i, first_lanes<64>(count - i),
                                    _mm512_permutexvar_epi64(order, _mm512_packus_epi16(r0, r1)));
        }
    } else if constexpr (std::is_same_v<T, f64>) {
        const __m512d wv = _mm512_set1_pd(w);
        for (s64 i = 0; i < count; i += 8) {
            const __mmask8 m = first_n<8>(count - i);
            const __m512d u = _mm512_maskz_loadu_pd(m, up + i), l = _mm512_maskz_loadu_pd(m, lo + i);
            _mm512_mask_storeu_pd(d + i, m, Lerp::of(u, l, wv));
        }
    } else {
        const __m512 wv = _mm512_set1_ps(w);
        walk::for_lanes<16>(count, [&](s64 i, __mmask16 m) {
            const __m512 u = _mm512_maskz_loadu_ps(m, up + i), l = _mm512_maskz_loadu_ps(m, lo + i);
            const __m512 r = Lerp::of(u, l, wv);
            if constexpr (std::is_same_v<T, f32>) _mm512_mask_storeu_ps(d + i, m, r);
            else store_sat<T>(d + i, m, r);
        });
    }
}

// --- Linear: inner rectangle -------------------------------------------------------------------

// The column pass of the resizes: col_pass; for 8u at the weight 8192 (a row halfway between
// two source rows), whose rows hold row-pass values 0 .. 16320, (u 8192 + l 8192 + 2^19) >> 20 =
// (u + l + 64) >> 7, formed in 16 bits.
struct CorePass {
    template <class T>
    static void col(T* d, s64 count, const typename Lin<T>::Mid* up, const typename Lin<T>::Mid* lo,
                    typename Lin<T>::RowW w) {
        if constexpr (std::is_same_v<T, u8>) {
            if (w == 8192) {
                const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7),
                              half = _mm512_set1_epi16(64);
                for (s64 i = 0; i < count; i += 64) {
                    const __mmask32 m0 = first_lanes<32>(count - i),
                                    m1 = first_lanes<32>(count - i - 32);
                    auto mean = [&](__mmask32 m, s64 at) {
                        const __m512i v = _mm512_add_epi16(_mm512_maskz_loadu_epi16(m, up + at),
                                                           _mm512_maskz_loadu_epi16(m, lo + at));
                        return _mm512_srli_epi16(_mm512_add_epi16(v, half), 7);
                    };
                    const __m512i r = _mm512_packus_epi16(mean(m0, i), mean(m1, i + 32));
                    _mm512_mask_storeu_epi8(d + i, first_lanes<64>(count - i),
                                            _mm512_permutexvar_epi64(order, r));
                }
                return;
            }
        }
        col_pass<T>(d, count, up, lo, w);
    }
};

// The sinks of two source rows: the column pass of their row-pass values into a destination
// row, as col_pass forms it (8u at the weight 8192 as CorePass does).
template <class T>
struct Blended {
    T* d;
    typename Lin<T>::RowW w;
    void operator()(s64 e, const __m512i (&res)[2]) const {  // 16 values a row
        if constexpr (std::is_same_v<T, u8>) {
            const __m512i ul = _mm512_or_si512(_mm512_and_si512(res[0], _mm512_set1_epi32(0xFFFF)),
                                               _mm512_slli_epi32(res[1], 16));
            const __m512i r = Q14Col::lanes(ul, w);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e), _mm512_cvtepi32_epi8(r));
        } else {
            const __m512 u = _mm512_castsi512_ps(res[0]), l = _mm512_castsi512_ps(res[1]);
            const __m512 r = Lerp::of(u, l, _mm512_set1_ps(w));
            if constexpr (std::is_same_v<T, f32>) _mm512_storeu_ps(d + e, r);
            else store_sat<T>(d + e, r);
        }
    }
    // The same blend of 16 values of 32f or 8u a row given as two halves of eight (row_halves;
    // 8u: the row-pass values in 32-bit lanes). 8u: the signed pack to words and the unsigned
    // pack to bytes clamp to 0..255 as Q14Col does; a 64-bit permute restores the order.
    void halves(s64 e, const __m256i (&r)[2][2]) const {
        static_assert(std::is_same_v<T, f32> || std::is_same_v<T, u8>);
        if constexpr (std::is_same_v<T, u8>) {
            const __m256i pair = _mm256_set1_epi32(s32((u32(u16(w)) << 16) | u16(16384 - w)));
            __m256i v[2];
            for (int h = 0; h < 2; ++h) {
                const __m256i ul = _mm256_or_si256(_mm256_and_si256(r[0][h], _mm256_set1_epi32(0xFFFF)),
                                                   _mm256_slli_epi32(r[1][h], 16));
                v[h] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(ul, pair), _mm256_set1_epi32(0x80000)), 20);
            }
            const __m256i x = _mm256_permute4x64_epi64(_mm256_packs_epi32(v[0], v[1]), 0xD8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e),
                             _mm_packus_epi16(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1)));
        } else {
            for (int h = 0; h < 2; ++h)
                _mm256_storeu_ps(d + e + 8 * h, Lerp::of(_mm256_castsi256_ps(r[0][h]), _mm256_castsi256_ps(r[1][h]),
                                                         _mm256_set1_ps(w)));
        }
    }
};
struct PairsBlended {  // 32 values of 8u a row
    u8* d;
    s16 w;
    void operator()(s64 e, const __m512i (&res)[2]) const {
        if constexpr (kEmulated) {
            // By 256-bit halves, the same lane operations (the 64-byte value was kept on the
            // stack between the two weights' forms and read back whole by the pack).
            const __m256i pair = _mm256_set1_epi32(s32((u32(u16(w)) << 16) | u16(16384 - w)));
            const __m256i bias = _mm256_set1_epi32(0x80000), r64 = _mm256_set1_epi16(64);
            __m256i v[2];
            for (int h = 0; h < 2; ++h) {
                const __m256i u = h == 0 ? _mm512_castsi512_si256(res[0]) : _mm512_extracti64x4_epi64(res[0], 1);
                const __m256i l = h == 0 ? _mm512_castsi512_si256(res[1]) : _mm512_extracti64x4_epi64(res[1], 1);
                if (w == 8192) {
                    v[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(u, l), r64), 7);
                } else {
                    const __m256i a = _mm256_madd_epi16(_mm256_unpacklo_epi16(u, l), pair);
                    const __m256i b = _mm256_madd_epi16(_mm256_unpackhi_epi16(u, l), pair);
                    v[h] = _mm256_max_epi16(_mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(a, bias), 20),
                                                               _mm256_srai_epi32(_mm256_add_epi32(b, bias), 20)),
                                            _mm256_setzero_si256());
                }
            }
            // Lanes 0 .. 32767 here: the signed pack of the halves saturates them as the unsigned
            // narrowing does; a 64-bit permute restores the order.
            const __m256i p = _mm256_packus_epi16(v[0], v[1]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e), _mm256_permute4x64_epi64(p, 0xD8));
            return;
        }
        __m512i v;
        if (w == 8192) {
            v = _mm512_srli_epi16(
                _mm512_add_epi16(_mm512_add_epi16(res[0], res[1]), _mm512_set1_epi16(64)), 7);
        } else {
            const __m512i pair = _mm512_set1_epi32(s32((u32(u16(w)) << 16) | u16(16384 - w)));
            const __m512i bias = _mm512_set1_epi32(0x80000);
            const __m512i a = _mm512_madd_epi16(_mm512_unpacklo_epi16(res[0], res[1]), pair);
            const __m512i b = _mm512_madd_epi16(_mm512_unpackhi_epi16(res[0], res[1]), pair);
            v = _mm512_packs_epi32(_mm512_srai_epi32(_mm512_add_epi32(a, bias), 20),
                                   _mm512_srai_epi32(_mm512_add_epi32(b, bias), 20));
            v = _mm512_max_epi16(v, _mm512_setzero_si512());
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e), _mm512_cvtusepi16_epi8(v));
    }
};

// One destination row from two source rows a (upper) and b (lower) not kept for another row:
// the plan's blocks of both rows and their column pass in registers, the other columns through
// the buffers up and lo and Pass.
template <class T, int N, class Pass>
inline void fused_row(const Any<T>* a, const Any<T>* b, T* d, s32 w, const s32* colIdx,
                      const typename Lin<T>::RowW* cw, const RowPlan<T, N>& plan,
                      typename Lin<T>::RowW rw, typename Lin<T>::Mid* up,
                      typename Lin<T>::Mid* lo) {
    const Any<T>* const rows[2] = {a, b};
    s32 j0 = 0;
    if constexpr (std::is_same_v<T, u8>) {
        row_pairs<N, 2>(rows, colIdx, plan, PairsBlended{d, rw});
        j0 = 32 * plan.pairs;
    }
    row_blocks<T, N, 2>(rows, colIdx, cw, plan, j0, Blended<T>{d, rw});
    const s32 J = std::max(j0, 16 * plan.blocks);
    if (J >= w) return;
    row_pass<T, N>(a, w, colIdx, cw, up, nullptr, J);
    row_pass<T, N>(b, w, colIdx, cw, lo, nullptr, J);
    Pass::template col<T>(d + s64(J) * N, s64(w - J) * N, up + s64(J) * N, lo + s64(J) * N, rw);
}

// Each needed source row is filtered once, into the window of the two row buffers (position q:
// the source row at the table entry q next), which keeps a row while successive destination rows
// use it. A row table that decreases along the walk (a row's upper tap above the previous row's)
// is walked from its last row. A row whose two source rows are both new and neither kept for the
// next destination row is fused: both row passes and its column pass in registers, the buffers
// only scratch.
// Row addressing: a row table entry y addresses the bytes src + y srcStep, the row below it is the
// entry y + next (next = 1 for row indices; for element offsets srcStep is the element size and
// next the row step in elements, negative for a source walked upwards; entries are then multiples
// of next).
#if ZOT_EMULATED_AVX512
// Whether the n weights at w (a multiple of eight) all hold the bits of the first.
inline bool one_weight(const f32* w, s64 n) {
    const __m256i first = _mm256_castps_si256(_mm256_broadcast_ss(w));
    __m256i diff = _mm256_setzero_si256();
    for (s64 i = 0; i < n; i += 8)
        diff = _mm256_or_si256(diff, _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i)), first));
    return _mm256_testz_si256(diff, diff);
}
#endif

template <class T, int N, class Pass = CorePass>
inline void inner(const T* src, s64 srcStep, T* dst, s64 dstStep, s32 w, s32 h, const s32* rowIdx,
                  const s32* colIdx, const typename Lin<T>::RowW* rw,
                  const typename Lin<T>::RowW* cw, typename Lin<T>::Mid* b1,
                  typename Lin<T>::Mid* b2, s64 next = 1) {
    using M = typename Lin<T>::Mid;
    M* const bufs[2] = {b1, b2};
    auto top = [&](s64 r) { return next == 1 ? s64(rowIdx[r]) : s64(rowIdx[r]) / next; };
    const bool fromLast = top(h - 1) < top(0);
#if ZOT_EMULATED_AVX512
    RowPlan<T, N> plan(colIdx, cw, w);
    if constexpr (std::is_same_v<T, f32>) {
        // A tile whose source rows span less than AskFrom bytes leaves the lines ahead to the
        // hardware (block_rows).
        const s64 rows = std::abs(top(h - 1) - top(0)) + 2;
        const s64 bytes = (s64(colIdx[w - 1]) - colIdx[0] + 2 * N) * s64(sizeof(T));
        plan.em.ask = rows * bytes >= tuning::tune(tuning::Knob::AskFrom);
        // Four channels at 2:1: a tile whose source and destination bytes together reach half the
        // largest cache (the rule of the same-type maps, the measure given in bytes) writes its
        // blocks around the caches, where the destination's lines would only crowd out the source's.
        if constexpr (N == 4)
            plan.em.stream = plan.em.pitch2 &&
                             walk::streams(walk::Stream::BytesHalf, rows * bytes + s64(w) * h * N * s64(sizeof(T)), 0, 1, 0);
        // One channel at 2:1: the fused rows' blocks broadcast one weight where all the plan's
        // columns hold its bits (flat_2to1).
        if constexpr (N == 1 && std::is_same_v<Pass, CorePass>)
            plan.em.flat = plan.em.halves && plan.em.evenOdd && one_weight(cw, 16 * s64(plan.blocks));
    }
#else
    const RowPlan<T, N> plan(colIdx, cw, w);  // the column table's fixed-pattern blocks, once a tile
#endif
    const s64 count = s64(w) * N;
    RowWindow window(2);
    auto fill = [&](s64 q, s64 slot) {
        row_pass<T, N>(at_row(src, srcStep, q * next), w, colIdx, cw, bufs[slot], &plan);
    };
    auto col = [&](s64 r) {
        Pass::template col<T>(reinterpret_cast<T*>(at_row(dst, dstStep, r)), count,
                              bufs[window.slot(0)], bufs[window.slot(1)], rw[r]);
    };
    auto fused = [&](s64 r, s64 t) {
        // 64f: the whole row in registers (row_pass64 over both rows), in the AVX-512 build.
        if constexpr (std::is_same_v<Pass, CorePass> && !(std::is_same_v<T, f64> && kEmulated)) {
            const s64 after = fromLast ? r - 1 : r + 1;
            const bool nextNew = after < 0 || after >= h || top(after) >= t + 2;
            if ((!std::is_same_v<T, f64> && plan.blocks == 0) || !nextNew || window.entering(t) < 2) return false;
            const Any<T>* const rows[2] = {at_row(src, srcStep, t * next), at_row(src, srcStep, (t + 1) * next)};
            T* const d = reinterpret_cast<T*>(at_row(dst, dstStep, r));
            if constexpr (std::is_same_v<T, f64>) row_pass64<N, 2>(rows, w, colIdx, cw, Blended64{d, rw[r]});
            else fused_row<T, N, Pass>(rows[0], rows[1], d, w, colIdx, cw, plan, rw[r], b1, b2);
            return true;
        }
        return false;
    };
    if constexpr (std::is_same_v<T, u8> && (N == 1 || N == 4) && std::is_same_v<Pass, CorePass>) {
        // 2:1 both ways: the pairs' halving across the whole row, every row at the weight 8192
        // and two or more source rows below the one before it. The walk would fuse every row
        // (both its source rows new, neither kept for the next) into exactly these pairs, so the
        // rows go to them straight (256x256 to 128x128: 0.56 of the walk's time in the AVX-512
        // build, 0.83 in the portable one).
        bool halves = plan.halving && plan.blocks > 0 && 32 * s64(plan.pairs) == w;
        for (s64 r = 0; r < h && halves; ++r) halves = rw[r] == 8192 && (r == 0 || top(r) - top(r - 1) >= 2);
        if (halves) {
            for (s64 r = 0; r < h; ++r) {
                const s64 t = top(r);
                const Any<T>* const rows[2] = {at_row(src, srcStep, t * next), at_row(src, srcStep, (t + 1) * next)};
                row_pairs<N, 2>(rows, colIdx, plan, PairsBlended{reinterpret_cast<u8*>(at_row(dst, dstStep, r)), 8192});
            }
            return;
        }
    }
    window.walk(h, fromLast, top, fill, col, fused);
#if ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, f32> && N == 4)
        if (plan.em.stream) _mm_sfence();  // the non-temporal stores ordered before the return
#endif
}

// --- Linear: border strips ---------------------------------------------------------------------

// One element from the taps a, b and the second tap's weight: along a row (the column's weight
// pair for 8u) or down a column (the row's single weight).
template <class T>
struct Blend {
    static constexpr bool kEveryTap = false;
    using W = typename Lin<T>::RowW;
    static T along_row(T a, T b, const W* cw, s64 col) { return down(a, b, cw[col]); }
    static T down(T a, T b, W w) {
        if constexpr (std::is_same_v<T, f32> || std::is_same_v<T, f64>) {
            return Lerp::of(a, b, w);
        } else {
            // The difference formed exactly in integers, then converted: Lerp's rounded
            // difference of the two converted taps is the same float.
            const f32 f = std::fma(f32(s32(b) - s32(a)), w, f32(a));
            return sat<T>(cvt_s32(f));
        }
    }
};
template <>
struct Blend<u8> {
    static constexpr bool kEveryTap = false;
    static u8 round(s32 v) { return Q14Edge::of(v); }
    static u8 along_row(u8 a, u8 b, const s16* cw, s64 col) {
        return round(s32(cw[2 * col]) * a + s32(cw[2 * col + 1]) * b);
    }
    static u8 down(u8 a, u8 b, s16 w) { return round(s32(a) * 16384 + (s32(b) - s32(a)) * w); }
};

// B gives the two blends and kEveryTap: true limits every tap of a top or bottom row to the source
// row, false only on the sides that have a strip. Rows are addressed as in inner (next).
template <class T, int N, class B = Blend<T>>
inline void border_strips(const T* src, T* dst, s64 srcStep, s64 dstStep, s32 srcOffX,
                          s32 srcOffY, s32 srcW, s32 srcH, s32 dstOffX, s32 dstOffY, s32 w, s32 h,
                          const s32* rowIdx, const s32* colIdx, const typename Lin<T>::RowW* rw,
                          const typename Lin<T>::RowW* cw, s32 top, s32 bottom, s32 left,
                          s32 right, s64 next = 1) {
    const s64 lo = -s64(srcOffX), hi = s64(N) * srcW - srcOffX - N;
    // Top and bottom strips: horizontal interpolation along the first or the last source row, the
    // rows of a strip all the same (formed once, then copied).
    auto along = [&](s64 srcRow, s32 r0, s32 r1) {
        const Any<T>* s = at_row(src, srcStep, srcRow);
        auto form = [&](s64 j) {
            Any<T>* d = at_row(dst, dstStep, r0 + j);
            for (s32 c = 0; c < w; ++c) {
                const s64 e = colIdx[c];
                s64 ta = e, tb = e + N;
                if ((B::kEveryTap || left != 0) && e < lo) ta = tb = lo;
                else if ((B::kEveryTap || right != 0) && e > hi - N) ta = tb = hi;
                for (int k = 0; k < N; ++k)
                    d[s64(c) * N + k] = B::along_row(s[ta + k], s[tb + k], cw, s64(dstOffX) + c);
            }
        };
        walk_one(
            r1 - r0, [&](s64) { return srcRow; }, form, [&](s64 j, s64 from) {
                std::memcpy(at_row(dst, dstStep, r0 + j), at_row(dst, dstStep, r0 + from),
                            sizeof(T) * N * size_t(w));
            });
    };
    // Left and right strips: vertical interpolation down the first and the last source column,
    // over a window of two rows' edge pixels (slot, side: first or last column, channel).
    auto down = [&] {
        T edge[2][2][N];
        RowWindow window(2);
        auto fill = [&](s64 q, s64 slot) {
            const Any<T>* a = at_row(src, srcStep, q * next);
            for (int k = 0; k < N; ++k) {
                if (left > 0) edge[slot][0][k] = a[lo + k];
                if (right > 0) edge[slot][1][k] = a[hi + k];
            }
        };
        auto col = [&](s64 j) {
            const s32 r = s32(top + j);
            Any<T>* d = at_row(dst, dstStep, r);
            const s64 up = window.slot(0), below = window.slot(1);
            auto side = [&](int sd, s32 c0, s32 c1) {
                for (int k = 0; k < N; ++k) {
                    const T v = B::down(edge[up][sd][k], edge[below][sd][k], rw[s64(dstOffY) + r]);
                    for (s32 c = c0; c < c1; ++c) d[s64(c) * N + k] = v;
                }
            };
            if (left > 0) side(0, 0, left);
            if (right > 0) side(1, w - right, w);
        };
        window.walk(h - bottom - top, [&](s64 j) { return s64(rowIdx[top + j]) / next; }, fill, col);
    };
    if (top > 0) along(-s64(srcOffY) * next, 0, top);
    if ((left > 0 || right > 0) && top < h - bottom) down();
    if (bottom > 0) along((s64(srcH) - srcOffY - 1) * next, h - bottom, h);
}

// --- Nearest -----------------------------------------------------------------------------------

// Rows whose byte q (0 <= q < n) is byte t[q - q0] of their source row after at(q0, q1, t) (the
// offsets of bytes q0 .. q1 - 1, q0 and q1 multiples of 32 but for q1 = n), the same for every
// row. Blocks of 32 bytes, 16 in each 128-bit half, whose halves take their bytes from 32-byte
// windows: one byte shuffle of each half's two 16-byte windows a row, the shuffles and the
// windows' offsets set up once for all rows. A window starts at its half's first byte, or earlier
// where it would end past the last byte its span of blocks reads, and lies between the first and
// the last byte the span reads; other blocks (and a last one of fewer than 32 bytes) are formed
// by slow(row, d, q0, q1), bytes q0 .. q1 - 1 of the destination row d. walk(q0, q1, form) walks
// the rows once for each span of blocks set up at a time; form(row, d) forms bytes q0 .. q1 - 1
// of the destination row d from the source row `row`. Used by the portable build, which has no
// two-register permute.
template <class At, class Slow, class Walk>
inline void pick_rows(s64 n, At&& at, Slow&& slow, Walk&& walk) {
    // Blocks set up at a time: a whole row of a 1920-pixel image of four bytes, so that each
    // row is read once from start to end (spans of a few blocks walked down every row of a
    // large image leave the memory's streams at every row).
    constexpr s64 kSeg = 256;
    alignas(32) u8 ctl[kSeg][32];
    s64 from[kSeg][2], last[kSeg][2];  // each half's first and last offset (then its window's start)
    bool whole[kSeg];
    s64 t[32];  // the offsets of a block's bytes
    for (s64 q0 = 0; q0 < n; q0 += 32 * kSeg) {
        const s64 nb = std::min<s64>(kSeg, (n - q0 + 31) / 32), q1 = std::min<s64>(n, q0 + 32 * kSeg);
        s64 top = 0, bottom = 0x7FFFFFFFFFFFll;  // the last and the first byte the span reads
        for (s64 b = 0; b < nb; ++b) {
            const s64 e = std::min<s64>(q1, q0 + 32 * b + 32) - (q0 + 32 * b);
            at(q0 + 32 * b, q0 + 32 * b + e, t);
            for (s64 q = 0; q < e; ++q) top = std::max(top, t[q]), bottom = std::min(bottom, t[q]);
            whole[b] = e == 32;
            for (int half = 0; half < 2 && whole[b]; ++half) {
                s64 f = 0x7FFFFFFFFFFFll, l = 0;
                for (int i = 0; i < 16; ++i) f = std::min(f, t[16 * half + i]), l = std::max(l, t[16 * half + i]);
                from[b][half] = f;
                last[b][half] = l;
                for (int i = 0; i < 16; ++i) ctl[b][16 * half + i] = u8(t[16 * half + i] - f);
            }
        }
        // The windows that would end past the span's last byte start 32 bytes before its end, the
        // shuffles' offsets moved on to match (modulo 256, as they were formed).
        for (s64 b = 0; b < nb; ++b)
            for (int half = 0; half < 2 && whole[b]; ++half) {
                s64 f = from[b][half];
                if (f + 32 > top + 1) {
                    const s64 g = top - 31;
                    for (int i = 0; i < 16; ++i) ctl[b][16 * half + i] = u8(ctl[b][16 * half + i] + u8(f - g));
                    f = g;
                }
                if (last[b][half] - f > 31 || f < bottom) whole[b] = false;
                from[b][half] = f;
            }
        // by value: the stores through d cannot change what it reads
        const u8(*const cb)[32] = ctl;
        const s64(*const fb)[2] = from;
        const bool* const wb = whole;
        walk(q0, q1, [=, &slow](const u8* row, u8* d) {
            for (s64 b = 0; b < nb; ++b) {
                const s64 q = q0 + 32 * b;
                if (!wb[b]) {
                    slow(row, d, q, std::min<s64>(n, q + 32));
                    continue;
                }
                const u8 *a0 = row + fb[b][0], *a1 = row + fb[b][1];
                const __m256i w0 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a0))),
                                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1)), 1);
                const __m256i w1 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a0 + 16))),
                                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(a1 + 16)), 1);
                const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(cb[b]));
                const __m256i up = _mm256_cmpgt_epi8(x, _mm256_set1_epi8(15));
                const __m256i v = _mm256_blendv_epi8(_mm256_shuffle_epi8(w0, x), _mm256_shuffle_epi8(w1, x), up);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + q), v);
            }
        });
    }
}

// Every tile pixel (i, j) is the source pixel at row rowIdx[j], element colIdx[i]; rows from top
// to bottom, a row of the source row of the row above copied from it, the others formed from the
// source. Pixels of 1, 2 or 4 bytes move 16 at a time as
// 32-bit lanes: from masked loads and permutations when the 16 source pixels lie within 64, else
// (4 bytes) by gathers, else one by one; 8-byte pixels by gathers; others one by one.
template <int PX>
using Unit = std::conditional_t<PX == 1, u8, std::conditional_t<PX == 2, u16, f32>>;

template <int PX>
inline void nearest_store(u8* d, __mmask16 m, __m512i v) {
    if constexpr (PX == 1) _mm_mask_storeu_epi8(d, m, _mm512_cvtepi32_epi8(v));
    else if constexpr (PX == 2) _mm256_mask_storeu_epi16(d, m, _mm512_cvtepi32_epi16(v));
    else _mm512_mask_storeu_epi32(d, m, v);
}

template <int PX, int ES>
inline void nearest_tile(const u8* src, s64 srcStep, u8* dst, s64 dstStep, s32 w, s32 h,
                         const s32* rowIdx, const s32* colIdx) {
    constexpr int N = PX / ES;
    constexpr int shift = N == 4 && ES == 1 ? 2 : 0;  // 8u four channels: one 4-byte unit a pixel
    constexpr s64 kPickSpan = tuning::tune(tuning::Knob::PickSpan);
    if constexpr (kEmulated && (PX == 1 || PX == 2 || PX == 4 || PX == 8)) {
        // The shuffles' set-up costs some rows' work: tiles of a few rows (a volume's rows go
        // one at a time) keep the copies below.
        if (h >= 4) {
            // pixel i is the PX bytes from element colIdx[i] of its source row
            const auto at = [=](s64 q0, s64 q1, s64* t) {
                for (s64 i = q0 / PX; i < q1 / PX; ++i, t += PX)
                    for (int b = 0; b < PX; ++b) t[b] = s64(colIdx[i]) * ES + b;
            };
            const auto slow = [=](const u8* s, u8* d, s64 q0, s64 q1) {
                for (s64 i = q0 / PX; i < q1 / PX; ++i) std::memcpy(d + PX * i, s + s64(colIdx[i]) * ES, PX);
            };
            pick_rows(PX * s64(w), at, slow, [&](s64 q0, s64 q1, auto&& form) {
                walk_one(
                    h, [&](s64 j) { return s64(rowIdx[j]); },
                    [&](s64 j) { form(src + s64(rowIdx[j]) * srcStep, dst + j * dstStep); },
                    [&](s64 j, s64 from) { std::memcpy(dst + j * dstStep + q0, dst + from * dstStep + q0, size_t(q1 - q0)); });
            });
            return;
        }
    }
    auto form = [=](s64 j) {  // by value: the stores through d cannot change what it reads
        const u8* s = src + s64(rowIdx[j]) * srcStep;
        u8* d = dst + j * dstStep;
        if constexpr (PX == 1 || PX == 2 || (PX == 4 && (N == 1 || shift == 2))) {
            using U = Unit<PX>;
            const Any<U>* su = reinterpret_cast<const Any<U>*>(s);
            for (s32 i = 0; i < w; i += 16) {
                const s32 n = std::min<s32>(16, w - i);
                const __mmask16 m = first_n<16>(n);
                const __m512i idx = _mm512_srai_epi32(_mm512_maskz_loadu_epi32(m, colIdx + i), shift);
                const s32 base = colIdx[i] >> shift;
                const s64 span = s64(colIdx[i + n - 1] >> shift) - base + 1;
                const __m512i rel = _mm512_sub_epi32(idx, _mm512_set1_epi32(base));
                __m512i v;
                if (span <= std::min<s64>(32, kPickSpan)) {
                    __m512i r[2];
                    load_span<U, 2>(su + base, s32(span), r);
                    v = pick<2>(r, rel);
                } else if (span <= kPickSpan) {
                    __m512i r[4];
                    load_span<U, 4>(su + base, s32(span), r);
                    v = pick<4>(r, rel);
                } else if constexpr (PX == 4) {
                    v = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, idx, s, 4);
                } else {
                    for (s32 k = i; k < i + n; ++k)
                        std::memcpy(d + PX * s64(k), s + s64(colIdx[k]) * ES, PX);
                    continue;
                }
                nearest_store<PX>(d + PX * s64(i), m, v);
            }
        } else if constexpr (PX == 8) {  // 16-bit four-channel pixels: 8 per step
            for (s32 i = 0; i < w; i += 8) {
                const __mmask8 m = first_n<8>(w - i);
                const __m256i idx = _mm256_maskz_loadu_epi32(m, colIdx + i);
                const __m512i v = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), m, idx, s, ES);
                _mm512_mask_storeu_epi64(d + 8 * s64(i), m, v);
            }
        } else {
            for (s32 i = 0; i < w; ++i) std::memcpy(d + PX * s64(i), s + s64(colIdx[i]) * ES, PX);
        }
    };
    walk_one(
        h, [&](s64 j) { return s64(rowIdx[j]); }, form,
        [&](s64 j, s64 from) { std::memcpy(dst + j * dstStep, dst + from * dstStep, size_t(PX) * size_t(w)); });
}

}  // namespace zot::resize
