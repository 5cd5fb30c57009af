// Weighted sums of rows: dst[i] = sum over r of c_r * row_r[i], in the rows' own type. One or two
// rows: c0 * row0 through the one-dimensional constant product (a coefficient of 1 copies row 0,
// one of 0 writes +0 whatever row 0 holds), then for a second row fma(row1[i], c1, dst[i]). Three
// rows or more, every element by the same order whatever the destination's alignment:
// fma(c2, row2, fma(c0, row0, c1 * row1)), then each further group of three
// fma(ck, rowk, fma(ck+1, rowk+1, fma(ck+2, rowk+2, dst))), then each remaining row
// fma(row_r, c_r, dst).
#pragma once

#include <immintrin.h>

#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "vector/rows/rows1d.h"
#include "zotip/types.h"

namespace zot::stats {

template <class T>
struct ColVec;
template <>
struct ColVec<f32> {
    using V = __m512;
    static constexpr int N = 16;
    static V ld(const f32* p, __mmask16 k) { return _mm512_maskz_loadu_ps(k, p); }
    static void st(f32* p, __mmask16 k, V v) { _mm512_mask_storeu_ps(p, k, v); }
    static V set(f32 c) { return _mm512_set1_ps(c); }
    static V fma(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
    static V mul(V a, V b) { return _mm512_mul_ps(a, b); }
};
template <>
struct ColVec<f64> {
    using V = __m512d;
    static constexpr int N = 8;
    static V ld(const f64* p, __mmask8 k) { return _mm512_maskz_loadu_pd(k, p); }
    static void st(f64* p, __mmask8 k, V v) { _mm512_mask_storeu_pd(p, k, v); }
    static V set(f64 c) { return _mm512_set1_pd(c); }
    static V fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
};

// One pass over the destination, the last piece under a mask: dst = f(i, mask).
template <class T, class F>
inline void col_pass(T* dst, int len, F f) {
    using K = ColVec<T>;
    for (int i = 0; i < len; i += K::N) {
        const Mask<K::N> k = first_n<K::N>(len - i);
        K::st(dst + i, k, f(i, k));
    }
}

template <class T>
inline void add_product_row(const T* src, T c, T* dst, int len) {
    if constexpr (std::is_same_v<T, f32>) {
        zot::rows::add_product_c(src, c, dst, len);
    } else {
        using K = ColVec<T>;
        const auto vc = K::set(c);
        col_pass(dst, len, [&](int i, Mask<K::N> k) { return K::fma(K::ld(src + i, k), vc, K::ld(dst + i, k)); });
    }
}

// Chk: the argument checks before the lengths (engine::Checks, as the family table states them);
// every row pointer is tested after them.
template <class T, class Chk>
inline StatusCode dot_prod_col(const T* const* rows, const T* c, int n, T* dst, int len) {
    if (StatusCode st = Chk::run({ImageSize{1, 1}, 1, 1, {rows, c, dst}, {}})) return st;
    if (len < 1 || n < 1) return StatusBadSize;
    for (int r = 0; r < n; ++r)
        if (!rows[r]) return StatusNullPointer;
    using K = ColVec<T>;
    if (n <= 2) {
        if constexpr (std::is_same_v<T, f32>) zot::rows::mulc<f32>(rows[0], c[0], dst, len);
        else zot::rows::mulc<f64>(rows[0], c[0], dst, len);
        if (n == 2) add_product_row(rows[1], c[1], dst, len);
        return StatusOk;
    }
    {
        const auto c0 = K::set(c[0]), c1 = K::set(c[1]), c2 = K::set(c[2]);
        const T *r0 = rows[0], *r1 = rows[1], *r2 = rows[2];
        col_pass(dst, len, [&](int i, Mask<K::N> k) {
            return K::fma(c2, K::ld(r2 + i, k), K::fma(c0, K::ld(r0 + i, k), K::mul(c1, K::ld(r1 + i, k))));
        });
    }
    int r = 3;
    for (; r + 3 <= n; r += 3) {
        const auto a = K::set(c[r]), b = K::set(c[r + 1]), d = K::set(c[r + 2]);
        const T *ra = rows[r], *rb = rows[r + 1], *rd = rows[r + 2];
        col_pass(dst, len, [&](int i, Mask<K::N> k) {
            return K::fma(a, K::ld(ra + i, k), K::fma(b, K::ld(rb + i, k), K::fma(d, K::ld(rd + i, k), K::ld(dst + i, k))));
        });
    }
    for (; r < n; ++r) add_product_row(rows[r], c[r], dst, len);
    return StatusOk;
}

}  // namespace zot::stats
