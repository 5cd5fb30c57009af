// Image windows: every pixel of a one-channel region is multiplied by a weight that falls from
// about 1 at the centre of the region to a low value at its edges (Bartlett: 0, Hamming: 0.08).
//
// Work buffer: from its first 64-byte boundary A, the column window wx (width floats) and, at
// A + (4 width rounded up to 16), the row window wy (height floats): the one-dimensional window of
// the rows layer applied to a vector of ones. The query reports both padded to 16 bytes plus 64
// bytes of slack for the alignment of the buffer start.
//
// Separable forms: pixel (c, r) is multiplied by wy[r] and then by wx[c], both products rounded
// to single precision (every column, whatever its position in the row).
//
// Plain forms, with a = width / 2, b = height / 2, q = (a / b)^2, ia = 1 / a^2, ib = 1 / b^2 and
// the distances x = a - min(c, width - 1 - c), y = b - min(r, height - 1 - r), every operation in
// single precision and rounded in this order:
//   inside = x^2 ia + y^2 ib < 1,  s = x^2 + y^2 q,
//   Bartlett: weight = inside ? 1 - sqrt(s) k : +0,  k = 2 / width;
//   Hamming:  weight = 0.54 - 0.46 C(inside ? (a - sqrt(s)) k : +0),  k = 2 pi / width,
// C a single-precision cosine on [0, pi] (below). The middle row of an odd height takes wx of its
// column, otherwise the middle column of an odd width wy of its row (the row pair's upper row).
//
// Pixels: 32f multiplied in single precision; 8u and 16u converted to float, multiplied, converted
// back in the current rounding mode (to nearest with ties to even by default) and saturated.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/row_walk.h"
#include "simd/lanes.h"
#include "vector/rows/copyset.h"
#include "vector/rows/rows1d.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

namespace zot::synth {

enum class Win { Bartlett, Hamming };

// --- Work buffer --------------------------------------------------------------------------------

inline s64 pad16(s64 bytes) { return (bytes + 15) / 16 * 16; }
inline s64 window_bytes(ImageSize r) { return pad16(4 * s64(r.width)) + pad16(4 * s64(r.height)) + 64; }

// The checks of the windows and their query (Chk: their order, engine::Checks, as the family table
// states them): the pointers (-8), a width or height below 3 (-6: the region less its two end
// columns and rows is empty), the steps (-14), the data type of the query (8u, 16u, 32f; -12), a
// work buffer beyond 31 bits (-232).
inline engine::CheckArgsMany window_checks(ImageSize roi) {
    engine::CheckArgsMany a;
    a.sizes = {s64(roi.width) - 2, s64(roi.height) - 2};
    a.rows = {window_bytes(roi)};
    return a;
}

template <class Chk>
inline StatusCode buffer_size(DataTypeCode type, ImageSize roi, int* size) {
    engine::CheckArgsMany a = window_checks(roi);
    a.pointers = {size};
    a.data_type = type == DataType8u || type == DataType16u || type == DataType32f;
    if (StatusCode st = Chk::run(a)) return st;
    *size = int(window_bytes(roi));
    return StatusOk;
}

// --- Sixteen pixels as floats ---------------------------------------------------------------------

template <class T>
inline __m512 load_px(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_maskz_loadu_ps(m, p);
    else if constexpr (std::is_same_v<T, u8>) return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)));
    else return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p)));
}

// Stores products: floats as they are, integers converted in the current rounding mode and
// saturated to the unsigned type.
template <class T>
inline void store_px(T* p, __mmask16 m, __m512 v) {
    if constexpr (std::is_same_v<T, f32>) {
        _mm512_mask_storeu_ps(p, m, v);
    } else {
        store_sat<T>(p, m, v);
    }
}

inline __m512 fbits(u32 b) { return _mm512_castsi512_ps(_mm512_set1_epi32(int(b))); }

// The cosine of t on [0, pi] in single precision: sin(|t - (m + 1/2) pi|) with m = trunc(t / pi),
// pi subtracted in five parts, an odd polynomial of degree 9, the sign from the parity of t / pi
// rounded in the current mode.
inline __m512 cos_0pi(__m512 t) {
    const __m512 u = _mm512_mul_ps(t, fbits(0x3ea2f983));  // 1 / pi
    const __m512i n = _mm512_cvtps_epi32(u);
    const __m512 g = _mm512_add_ps(_mm512_cvtepi32_ps(_mm512_cvttps_epi32(u)), _mm512_set1_ps(0.5f));
    __m512 d = _mm512_sub_ps(t, _mm512_mul_ps(g, fbits(0x40490000)));
    d = _mm512_sub_ps(d, _mm512_mul_ps(g, fbits(0x3a7da000)));
    d = _mm512_sub_ps(d, _mm512_mul_ps(g, fbits(0x34222000)));
    d = _mm512_sub_ps(d, _mm512_mul_ps(g, fbits(0x2cb40000)));
    d = _mm512_sub_ps(d, _mm512_mul_ps(g, fbits(0x284234c4)));
    d = _mm512_abs_ps(d);
    const __m512 z = _mm512_mul_ps(d, d);
    __m512 p = _mm512_add_ps(_mm512_mul_ps(fbits(0x36307fa3), z), fbits(0xb94fd5b1));
    p = _mm512_add_ps(_mm512_mul_ps(p, z), fbits(0x3c08880a));
    p = _mm512_add_ps(_mm512_mul_ps(p, z), fbits(0xbe2aaaaa));
    const __m512 c = _mm512_add_ps(_mm512_mul_ps(p, _mm512_mul_ps(z, d)), d);
    return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(c), _mm512_slli_epi32(n, 31)));
}

// The radial weights of sixteen columns with squared distances xx, for a row with y^2 ib and y^2 q.
template <Win W>
inline __m512 radial_weight(__m512 xx, __m512 yyib, __m512 yyq, __m512 ia, __m512 a, __m512 k) {
    const __mmask16 inside =
        _mm512_cmp_ps_mask(_mm512_add_ps(_mm512_mul_ps(xx, ia), yyib), _mm512_set1_ps(1.0f), _CMP_LT_OQ);
    const __m512 root = _mm512_sqrt_ps(_mm512_add_ps(xx, yyq));
    if constexpr (W == Win::Bartlett) {
        return _mm512_maskz_mov_ps(inside, _mm512_sub_ps(_mm512_set1_ps(1.0f), _mm512_mul_ps(root, k)));
    } else {
        const __m512 t = _mm512_maskz_mov_ps(inside, _mm512_mul_ps(_mm512_sub_ps(a, root), k));
        return _mm512_sub_ps(fbits(0x3f0a3d71), _mm512_mul_ps(fbits(0x3eeb851f), cos_0pi(t)));
    }
}

// One run of up to sixteen pixels multiplied by one weight register.
template <class T>
inline void scale_run(const T* s, T* d, __mmask16 m, __m512 w) {
    store_px(d, m, _mm512_mul_ps(load_px(s, m), w));
}

// --- The portable build's eight-lane steps ---------------------------------------------------
// The same operations lane by lane on the processor's own 256-bit registers: the pixels as floats,
// their products stored as store_px stores them (integers: limited at T's maximum, converted in
// the current rounding mode, negative values and the indefinite integer saturated to 0).

inline __m256 fbits8(u32 b) { return _mm256_castsi256_ps(_mm256_set1_epi32(int(b))); }

template <class T>
inline __m256 load8(const T* p) {
    if constexpr (std::is_same_v<T, f32>) return _mm256_loadu_ps(p);
    else if constexpr (std::is_same_v<T, u8>) return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    else return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

// Integers: no limit at T's maximum before the conversion, the packs' unsigned saturation in its
// place. No weight exceeds 1 by more than a few units of its last place (the Hamming sum 0.54 +
// 0.46 C at most), so a product lies far below 2^31, converts to an integer the packs saturate
// as the limit would, and exceeds T's maximum only for a pixel at the maximum (254 or 65534
// times such a weight stays below it): a product of that odd pixel and a weight below
// 1 + 2^-16 is inexact, so the multiplication has raised the precision flag that the
// conversion of an unlimited product may raise.
template <class T>
inline void store8(T* p, __m256 v) {
    if constexpr (std::is_same_v<T, f32>) {
        _mm256_storeu_ps(p, v);
    } else {
        const __m256i r = _mm256_cvtps_epi32(v);  // negative lanes: 0 by the pack
        const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
        if constexpr (std::is_same_v<T, u8>) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
        else _mm_storeu_si128(reinterpret_cast<__m128i*>(p), w);
    }
}

// c <= 8 pixels times the first c lanes of w (fewer than eight through buffers).
template <class T>
inline void scale8(const T* s, T* d, int c, __m256 w) {
    if (c == 8) return store8(d, _mm256_mul_ps(load8(s), w));
    T a[8] = {}, b[8];
    std::memcpy(a, s, sizeof(T) * size_t(c));
    store8(b, _mm256_mul_ps(load8(a), w));
    std::memcpy(d, b, sizeof(T) * size_t(c));
}

// Sixteen products as store_px stores them, from two registers of eight.
template <class T>
inline void store16(T* p, __m256 a, __m256 b) {
    if constexpr (std::is_same_v<T, f32>) {
        _mm256_storeu_ps(p, a);
        _mm256_storeu_ps(p + 8, b);
    } else {
        // The unsigned saturation of the first pack gives 0 for the negative lanes, as
        // store_sat's maximum with 0 does, and the limit at T's maximum as store8.
        const __m256i ra = _mm256_cvtps_epi32(a);
        const __m256i rb = _mm256_cvtps_epi32(b);
        const __m256i w = _mm256_packus_epi32(ra, rb);  // a0-3 b0-3 | a4-7 b4-7
        if constexpr (std::is_same_v<T, u8>) {
            const __m256i v = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w, w), _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute4x64_epi64(w, 0xD8));
        }
    }
}

// Two runs of sixteen products as store16 stores them, a0 a1 at p and b0 b1 at q: bytes by one
// pack of the four conversions' words and one permutation (the first run's 16 bytes the low
// half, the second's the high half).
template <class T>
inline void store16x2(T* p, T* q, __m256 a0, __m256 a1, __m256 b0, __m256 b1) {
    if constexpr (std::is_same_v<T, u8>) {
        const __m256i wa = _mm256_packus_epi32(_mm256_cvtps_epi32(a0), _mm256_cvtps_epi32(a1));  // a0 0-3 a1 0-3 | 4-7
        const __m256i wb = _mm256_packus_epi32(_mm256_cvtps_epi32(b0), _mm256_cvtps_epi32(b1));
        const __m256i v = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(wa, wb), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm256_extracti128_si256(v, 1));
    } else {
        store16(p, a0, a1);
        store16(q, b0, b1);
    }
}

// radial_weight's operations for N groups of eight columns, from the columns' x^2 and x^2 ia
// (cos_0pi's lane by lane for the Hamming window). Each operation is taken for every group before
// the next, so that the groups' chains (the cosine's is long) overlap in the order the
// instructions come rather than only as far as the processor looks ahead.
template <Win W, int N>
inline void radial_weights8(const f32* cxx, const f32* cxi, __m256 yyib, __m256 yyq, __m256 a, __m256 k, __m256 (&w)[N]) {
    __m256 in[N], t[N];
    for (int g = 0; g < N; ++g) in[g] = _mm256_cmp_ps(_mm256_add_ps(_mm256_load_ps(cxi + 8 * g), yyib), _mm256_set1_ps(1.0f), _CMP_LT_OQ);
    for (int g = 0; g < N; ++g) t[g] = _mm256_sqrt_ps(_mm256_add_ps(_mm256_load_ps(cxx + 8 * g), yyq));
    if constexpr (W == Win::Bartlett) {
        for (int g = 0; g < N; ++g) w[g] = _mm256_and_ps(in[g], _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(t[g], k)));
    } else {
        for (int g = 0; g < N; ++g) t[g] = _mm256_and_ps(in[g], _mm256_mul_ps(_mm256_sub_ps(a, t[g]), k));
        // The cosine of t.
        __m256 d[N], h[N];
        __m256i n[N];
        for (int g = 0; g < N; ++g) {
            const __m256 u = _mm256_mul_ps(t[g], fbits8(0x3ea2f983));
            n[g] = _mm256_slli_epi32(_mm256_cvtps_epi32(u), 31);
            h[g] = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_cvttps_epi32(u)), _mm256_set1_ps(0.5f));
        }
        for (int g = 0; g < N; ++g) d[g] = _mm256_sub_ps(t[g], _mm256_mul_ps(h[g], fbits8(0x40490000)));
        for (int g = 0; g < N; ++g) d[g] = _mm256_sub_ps(d[g], _mm256_mul_ps(h[g], fbits8(0x3a7da000)));
        for (int g = 0; g < N; ++g) d[g] = _mm256_sub_ps(d[g], _mm256_mul_ps(h[g], fbits8(0x34222000)));
        for (int g = 0; g < N; ++g) d[g] = _mm256_sub_ps(d[g], _mm256_mul_ps(h[g], fbits8(0x2cb40000)));
        for (int g = 0; g < N; ++g) d[g] = _mm256_and_ps(_mm256_sub_ps(d[g], _mm256_mul_ps(h[g], fbits8(0x284234c4))), fbits8(0x7FFFFFFF));
        __m256 z[N], p[N];
        for (int g = 0; g < N; ++g) z[g] = _mm256_mul_ps(d[g], d[g]);
        for (int g = 0; g < N; ++g) p[g] = _mm256_add_ps(_mm256_mul_ps(fbits8(0x36307fa3), z[g]), fbits8(0xb94fd5b1));
        for (int g = 0; g < N; ++g) p[g] = _mm256_add_ps(_mm256_mul_ps(p[g], z[g]), fbits8(0x3c08880a));
        for (int g = 0; g < N; ++g) p[g] = _mm256_add_ps(_mm256_mul_ps(p[g], z[g]), fbits8(0xbe2aaaaa));
        for (int g = 0; g < N; ++g) p[g] = _mm256_add_ps(_mm256_mul_ps(p[g], _mm256_mul_ps(z[g], d[g])), d[g]);
        for (int g = 0; g < N; ++g)
            w[g] = _mm256_sub_ps(fbits8(0x3f0a3d71), _mm256_mul_ps(fbits8(0x3eeb851f), _mm256_xor_ps(p[g], _mm256_castsi256_ps(n[g]))));
    }
}

// Sixteen pixels of the rows s0 and s1 times the weights w0 (the first eight) and w1 (the next
// eight): the products of the radial steps below, s0's two runs then s1's.
struct Products16x2 {
    __m256 p0, p1, p2, p3;
};
template <class T>
inline Products16x2 products16x2(const T* s0, const T* s1, __m256 w0, __m256 w1) {
    const __m256 p0 = _mm256_mul_ps(load8(s0), w0), p1 = _mm256_mul_ps(load8(s0 + 8), w1);
    const __m256 p2 = _mm256_mul_ps(load8(s1), w0), p3 = _mm256_mul_ps(load8(s1 + 8), w1);
    return {p0, p1, p2, p3};
}
template <class T>
inline void store16x2(T* d0, T* d1, const Products16x2& p) {
    store16x2(d0, d1, p.p0, p.p1, p.p2, p.p3);
}

// The same with the weights wp, stored into d0 and d1.
template <class T>
inline void scale16x2(const T* s0, const T* s1, T* d0, T* d1, const f32* wp) {
    const __m256 w0 = _mm256_loadu_ps(wp), w1 = _mm256_loadu_ps(wp + 8);
    store16x2(d0, d1, products16x2(s0, s1, w0, w1));
}

// The same for n < 16 pixels (the lanes of wp past n finite; fewer than eight through scale8's
// buffers).
template <class T>
inline void scale_tail8(const T* s0, const T* s1, T* d0, T* d1, int n, const f32* wp) {
    int i = 0;
    if (n >= 8) {
        const __m256 w = _mm256_loadu_ps(wp);
        const __m256 p0 = _mm256_mul_ps(load8(s0), w), p1 = _mm256_mul_ps(load8(s1), w);
        store8(d0, p0);
        store8(d1, p1);
        i = 8;
    }
    if (i < n) {
        const __m256 w = _mm256_loadu_ps(wp + i);
        scale8(s0 + i, d0 + i, n - i, w);
        scale8(s1 + i, d1 + i, n - i, w);
    }
}

// radial below, eight columns a step. The columns' x^2 and x^2 ia, the same for every row, are
// formed once for up to kCols columns (every column the steps reach, those of the last groups
// past the half row included) and loaded by each row pair. The Bartlett window stores each row
// pair's weights of the block, in column order (wl) and mirrored (wm, column width - c1 + j at j),
// while the row pair before multiplies its four runs by its own as rows: the square roots of the
// one and the pixels of the other overlap. The Hamming window multiplies the pixels of each
// step's groups as they come.
template <Win W, class T>
void radial8(const T* src, s64 ss, T* dst, s64 ds, int width, int height, const f32* wx, const f32* wy, f32 k) {
    const f32 a = f32(width) / 2.0f, b = f32(height) / 2.0f;
    const f32 ab = a / b;
    const f32 q = ab * ab, ia = 1.0f / (a * a), ib = 1.0f / (b * b);
    const __m256 va = _mm256_set1_ps(a), via = _mm256_set1_ps(ia), vk = _mm256_set1_ps(k);
    const __m256 iota = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i down = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const int hw = width / 2, hh = height / 2;
    // G groups of eight columns a step, their weights independent of each other (eight for the
    // Hamming window, whose cosine is a long chain; the last groups may be empty).
    constexpr int G = W == Win::Hamming ? 8 : 2;
    constexpr int kCols = 1024;  // a multiple of 8 G
    constexpr int kPad = 8 * G;  // wm's room before its first column (reversed lanes of empty groups)
    alignas(32) f32 cxx[kCols], cxi[kCols];
    // wl and wm of this row pair and of the next, each row longer than its columns so that the
    // two rows' addresses do not lie 4096 bytes apart (the loads from the one then wait on the
    // stores to the other: 0.95 of the time without).
    constexpr int kB = W == Win::Bartlett ? 2 : 1;
    alignas(32) f32 wlb[kB][W == Win::Bartlett ? kCols + 40 : 1], wmb[kB][W == Win::Bartlett ? kPad + kCols + 24 : 1];
    for (int c0 = 0; c0 < hw; c0 += kCols) {
        const int c1 = std::min(hw, c0 + kCols);
        for (int i0 = c0; i0 < c1; i0 += 8 * G)
            for (int g = 0; g < G; ++g) {
                const __m256 x = _mm256_sub_ps(va, _mm256_add_ps(_mm256_set1_ps(f32(i0 + 8 * g)), iota));
                const __m256 xx = _mm256_mul_ps(x, x);
                _mm256_store_ps(cxx + (i0 - c0) + 8 * g, xx);
                _mm256_store_ps(cxi + (i0 - c0) + 8 * g, _mm256_mul_ps(xx, via));
            }
        for (int r = 0; r < hh; ++r) {
            const f32 y = b - f32(r);
            const f32 yy = y * y;
            const __m256 yyib = _mm256_set1_ps(yy * ib), yyq = _mm256_set1_ps(yy * q);
            const T* st = row_at(src, ss, r);
            const T* sb = row_at(src, ss, height - 1 - r);
            T* dt = row_at(dst, ds, r);
            T* db = row_at(dst, ds, height - 1 - r);
            if ((width & 1) && c1 == hw) {
                const int mid = width / 2;
                const __m256 w = _mm256_set1_ps(wy[r]);
                scale8(st + mid, dt + mid, 1, w);
                scale8(sb + mid, db + mid, 1, w);
            }
            if constexpr (W == Win::Bartlett) {
                static_assert(8 * G == 16);
                const int n = c1 - c0;
                f32 *wl = wlb[r & 1], *wm = wmb[r & 1] + kPad, *nl = wlb[~r & 1], *nm = wmb[~r & 1] + kPad;
                // The weights of groups o.. of the row with y^2 ib and y^2 q into l and m.
                const auto weights = [&](int o, __m256 yib, __m256 yq, f32* l, f32* m) {
                    __m256 w[G];
                    radial_weights8<W, G>(cxx + o, cxi + o, yib, yq, va, vk, w);
                    for (int g = 0; g < G; ++g) {
                        _mm256_store_ps(l + o + 8 * g, w[g]);
                        _mm256_storeu_ps(m + (n - 8 - o - 8 * g), _mm256_permutevar8x32_ps(w[g], down));
                    }
                };
                if (r == 0) {
                    _mm256_storeu_ps(wm + n, _mm256_setzero_ps());
                    _mm256_storeu_ps(nm + n, _mm256_setzero_ps());
                    for (int o = 0; o < n; o += 16) weights(o, yyib, yyq, wl, wm);
                }
                const bool next = r + 1 < hh;
                __m256 nyib = yyib, nyq = yyq;
                if (next) {
                    const f32 y1 = b - f32(r + 1);
                    const f32 yy1 = y1 * y1;
                    nyib = _mm256_set1_ps(yy1 * ib);
                    nyq = _mm256_set1_ps(yy1 * q);
                }
                const int j = width - c1;
                int o = 0;
                for (; o + 16 <= n; o += 16) {
                    if (next) weights(o, nyib, nyq, nl, nm);
                    scale16x2(st + c0 + o, sb + c0 + o, dt + c0 + o, db + c0 + o, wl + o);
                    scale16x2(st + j + o, sb + j + o, dt + j + o, db + j + o, wm + o);
                }
                if (o < n) {
                    if (next) weights(o, nyib, nyq, nl, nm);
                    scale_tail8(st + c0 + o, sb + c0 + o, dt + c0 + o, db + c0 + o, n - o, wl + o);
                    scale_tail8(st + j + o, sb + j + o, dt + j + o, db + j + o, n - o, wm + o);
                }
                continue;
            }
            for (int i0 = c0; i0 < c1; i0 += 8 * G) {
                __m256 w[G];
                radial_weights8<W, G>(cxx + (i0 - c0), cxi + (i0 - c0), yyib, yyq, va, vk, w);
                for (int g2 = 0; g2 < G; g2 += 2) {
                    const int i1 = i0 + 8 * g2;
                    if (i1 >= hw) break;
                    if (i1 + 16 <= hw) {
                        // Both groups whole: the four runs of 16 pixels, all loaded before any is
                        // stored; the mirrored run's lanes are the two groups' weights reversed, in turn.
                        const __m256 w0 = w[g2], w1 = w[g2 + 1];
                        const int j = width - i1 - 16;
                        const __m256 r0 = _mm256_permutevar8x32_ps(w1, down), r1 = _mm256_permutevar8x32_ps(w0, down);
                        const Products16x2 p = products16x2(st + i1, sb + i1, w0, w1);
                        const Products16x2 q = products16x2(st + j, sb + j, r0, r1);
                        store16x2(dt + i1, db + i1, p);
                        store16x2(dt + j, db + j, q);
                        continue;
                    }
                    for (int g = g2; g < g2 + 2; ++g) {
                        const int i = i0 + 8 * g;
                        if (i >= hw) break;
                        const int c = hw - i < 8 ? hw - i : 8;
                        // Lane l of the mirrored run is column width - i - c + l, the mirror of
                        // i + c - 1 - l: the reversed lanes moved down by 8 - c.
                        __m256 wr = _mm256_permutevar8x32_ps(w[g], down);
                        if (c < 8) wr = _mm256_permutevar8x32_ps(wr, _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(8 - c)));
                        const int j = width - i - c;
                        if (c == 8) {
                            // The four runs lie apart (in place too): all loaded before any is stored.
                            const __m256 p0 = _mm256_mul_ps(load8(st + i), w[g]), p1 = _mm256_mul_ps(load8(sb + i), w[g]);
                            const __m256 p2 = _mm256_mul_ps(load8(st + j), wr), p3 = _mm256_mul_ps(load8(sb + j), wr);
                            store8(dt + i, p0);
                            store8(db + i, p1);
                            store8(dt + j, p2);
                            store8(db + j, p3);
                            continue;
                        }
                        scale8(st + i, dt + i, c, w[g]);
                        scale8(sb + i, db + i, c, w[g]);
                        scale8(st + j, dt + j, c, wr);
                        scale8(sb + j, db + j, c, wr);
                    }
                }
            }
        }
    }
    if (height & 1) {
        const T* s = row_at(src, ss, hh);
        T* d = row_at(dst, ds, hh);
        for (int i = 0; i < width; i += 8) {
            const int c = width - i < 8 ? width - i : 8;
            f32 wb[8] = {};
            std::memcpy(wb, wx + i, sizeof(f32) * size_t(c));
            scale8(s + i, d + i, c, _mm256_loadu_ps(wb));
        }
    }
}

template <Win W, class T>
void radial(const T* src, s64 ss, T* dst, s64 ds, int width, int height, const f32* wx, const f32* wy,
            f32 k) {
    const f32 a = f32(width) / 2.0f, b = f32(height) / 2.0f;
    const f32 ab = a / b;
    const f32 q = ab * ab, ia = 1.0f / (a * a), ib = 1.0f / (b * b);
    const __m512 va = _mm512_set1_ps(a), via = _mm512_set1_ps(ia), vk = _mm512_set1_ps(k);
    const __m512 iota = _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i iotai = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const int hw = width / 2, hh = height / 2;
    for (int r = 0; r < hh; ++r) {
        const f32 y = b - f32(r);
        const f32 yy = y * y;
        const __m512 yyib = _mm512_set1_ps(yy * ib), yyq = _mm512_set1_ps(yy * q);
        const T* st = row_at(src, ss, r);
        const T* sb = row_at(src, ss, height - 1 - r);
        T* dt = row_at(dst, ds, r);
        T* db = row_at(dst, ds, height - 1 - r);
        for (int i = 0; i < hw; i += 16) {
            const int c = hw - i < 16 ? hw - i : 16;
            const __mmask16 m = first_n<16>(c);
            const __m512 x = _mm512_sub_ps(va, _mm512_add_ps(_mm512_set1_ps(f32(i)), iota));
            const __m512 w = radial_weight<W>(_mm512_mul_ps(x, x), yyib, yyq, via, va, vk);
            // Lane l of the mirrored run is column width - i - c + l, the mirror of i + c - 1 - l.
            const __m512 wr = _mm512_permutexvar_ps(_mm512_sub_epi32(_mm512_set1_epi32(c - 1), iotai), w);
            const int j = width - i - c;
            scale_run(st + i, dt + i, m, w);
            scale_run(sb + i, db + i, m, w);
            scale_run(st + j, dt + j, m, wr);
            scale_run(sb + j, db + j, m, wr);
        }
        if (width & 1) {
            const int mid = width / 2;
            const __m512 w = _mm512_set1_ps(wy[r]);
            scale_run(st + mid, dt + mid, 1, w);
            scale_run(sb + mid, db + mid, 1, w);
        }
    }
    if (height & 1) {
        const T* s = row_at(src, ss, hh);
        T* d = row_at(dst, ds, hh);
        walk::for_lanes<16>(width, [&](s64 i, __mmask16 m) { scale_run(s + i, d + i, m, _mm512_maskz_loadu_ps(m, wx + i)); });
    }
}

template <class T>
void separable(const T* src, s64 ss, T* dst, s64 ds, int width, int height, const f32* wx, const f32* wy) {
    for (int r = 0; r < height; ++r) {
        const T* s = row_at(src, ss, r);
        T* d = row_at(dst, ds, r);
        const __m512 wr = _mm512_set1_ps(wy[r]);
        walk::for_lanes<16>(width, [&](s64 i, __mmask16 m) {
            const __m512 p = _mm512_mul_ps(load_px(s + i, m), wr);
            store_px(d + i, m, _mm512_mul_ps(p, _mm512_maskz_loadu_ps(m, wx + i)));
        });
    }
}

// The two windows in the caller's buffer, built by the rows layer.
template <Win W>
inline void build_windows(u8* buf, ImageSize roi, f32** wx, f32** wy) {
    const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(buf) + 63) & ~std::uintptr_t(63);
    *wx = reinterpret_cast<f32*>(a);
    *wy = reinterpret_cast<f32*>(a + std::uintptr_t(pad16(4 * s64(roi.width))));
    rows::set_vector<f32>(1.0f, *wx, roi.width);
    rows::set_vector<f32>(1.0f, *wy, roi.height);
    if constexpr (W == Win::Bartlett) {
        rows::win_bartlett_inplace(*wx, roi.width);
        rows::win_bartlett_inplace(*wy, roi.height);
    } else {
        rows::win_hamming_inplace(*wx, roi.width);
        rows::win_hamming_inplace(*wy, roi.height);
    }
}

template <Win W, bool Sep, class T>
StatusCode apply(const T* src, int ss, T* dst, int ds, ImageSize roi, u8* buf) {
    f32 *wx, *wy;
    build_windows<W>(buf, roi, &wx, &wy);
    if constexpr (Sep) {
        separable(src, ss, dst, ds, roi.width, roi.height, wx, wy);
    } else {
        const f32 k = W == Win::Bartlett ? f32(2.0 / double(roi.width)) : f32(6.283185307179586 / double(roi.width));
        if constexpr (kEmulated) radial8<W>(src, ss, dst, ds, roi.width, roi.height, wx, wy, k);
        else radial<W>(src, ss, dst, ds, roi.width, roi.height, wx, wy, k);
    }
    return StatusOk;
}

template <Win W, bool Sep, class T, class Chk>
StatusCode window(const T* pSrc, int srcStep, T* pDst, int dstStep, ImageSize roi, u8* pBuffer) {
    engine::CheckArgsMany a = window_checks(roi);
    a.pointers = {pSrc, pDst, pBuffer};
    a.steps = {srcStep, dstStep};
    if (StatusCode st = Chk::run(a)) return st;
    return apply<W, Sep>(pSrc, srcStep, pDst, dstStep, roi, pBuffer);
}

template <Win W, bool Sep, class T, class Chk>
StatusCode window_i(T* pSrcDst, int step, ImageSize roi, u8* pBuffer) {
    engine::CheckArgsMany a = window_checks(roi);
    a.pointers = {pSrcDst, pBuffer};
    a.steps = {step};
    if (StatusCode st = Chk::run(a)) return st;
    return apply<W, Sep>(pSrcDst, step, pSrcDst, step, roi, pBuffer);
}

}  // namespace zot::synth
