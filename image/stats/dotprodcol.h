// Weighted sums of rows: dst[i] = sum over r of c_r * row_r[i], in the rows' own type. One or two
// rows: c0 * row0 through the one-dimensional constant product (a coefficient of 1 copies row 0,
// one of 0 writes +0 whatever row 0 holds), then for a second row fma(row1[i], c1, dst[i]). Three
// rows or more, every element by the same order whatever the destination's alignment:
// fma(c2, row2, fma(c0, row0, c1 * row1)), then each further group of three
// fma(ck, rowk, fma(ck+1, rowk+1, fma(ck+2, rowk+2, dst))), then each remaining row
// fma(row_r, c_r, dst). Where NaNs meet, every fused step keeps its row element's, then its
// coefficient's, then the sum's so far, and the first product c1 * row1 keeps c1's: in both
// builds, at every element.
#pragma once

#include <immintrin.h>

#include "image/engine/entry_frames.h"
#include "simd/first_operand.h"
#include "simd/lanes.h"
#include "vector/rows/rows1d.h"
#include "zotip/types.h"

namespace zot::stats {

// The fused steps row * c + acc and the product c * row of the groups of rows, for a step under
// mask k. The AVX-512 build's own forms take the row as the first factor of each fused step (the
// 132 form, the row its first source) and c first in the product, in the whole steps and the last
// one alike (its object code read), and stay as they were; the portable build states those
// sources by halves, the high half only where stored lanes reach it (as its compiler's own forms
// left it out, so that those lanes raised no flag).
#if ZOT_EMULATED_AVX512
template <class M>
inline __attribute__((always_inline)) __m512 fma_row(__m512 row, __m512 c, __m512 acc, M k) {
    return on_stored_halves(__mmask16(k), [&](int h) __attribute__((always_inline)) {
        return fmadd132_first(zot_emu::half<__m256>(row, h), zot_emu::half<__m256>(acc, h), zot_emu::half<__m256>(c, h));
    });
}
template <class M>
inline __attribute__((always_inline)) __m512d fma_row(__m512d row, __m512d c, __m512d acc, M k) {
    return on_stored_halves(__mmask8(k), [&](int h) __attribute__((always_inline)) {
        return fmadd132_first(zot_emu::half<__m256d>(row, h), zot_emu::half<__m256d>(acc, h), zot_emu::half<__m256d>(c, h));
    });
}
template <class M>
inline __attribute__((always_inline)) __m512 mul_coef(__m512 c, __m512 row, M k) {
    return on_stored_halves(__mmask16(k), [&](int h) __attribute__((always_inline)) {
        return mul_first(zot_emu::half<__m256>(c, h), zot_emu::half<__m256>(row, h));
    });
}
template <class M>
inline __attribute__((always_inline)) __m512d mul_coef(__m512d c, __m512d row, M k) {
    return on_stored_halves(__mmask8(k), [&](int h) __attribute__((always_inline)) {
        return mul_first(zot_emu::half<__m256d>(c, h), zot_emu::half<__m256d>(row, h));
    });
}
// row * c + acc keeping the row's NaN, for the rows past the groups (each build's own forms
// differ): the 213 form on a copy of c, the row its second source and acc read from memory.
template <class M>
inline __attribute__((always_inline)) __m512d fma_row_stated(__m512d row, __m512d c, __m512d acc, M k) {
    return on_stored_halves(__mmask8(k), [&](int h) __attribute__((always_inline)) {
        return fmadd213_first(zot_emu::half<__m256d>(row, h), zot_emu::half<__m256d>(c, h), zot_emu::half<__m256d>(acc, h));
    });
}
#else
template <class M>
inline __attribute__((always_inline)) __m512 fma_row(__m512 row, __m512 c, __m512 acc, M) { return _mm512_fmadd_ps(c, row, acc); }
template <class M>
inline __attribute__((always_inline)) __m512d fma_row(__m512d row, __m512d c, __m512d acc, M) { return _mm512_fmadd_pd(c, row, acc); }
template <class M>
inline __attribute__((always_inline)) __m512 mul_coef(__m512 c, __m512 row, M) { return _mm512_mul_ps(c, row); }
template <class M>
inline __attribute__((always_inline)) __m512d mul_coef(__m512d c, __m512d row, M) { return _mm512_mul_pd(c, row); }
// row * c + acc in the 132 form, for the rows past the groups (the compiler's own forms took the
// row first in the last step and c first in the whole ones).
template <class M>
inline __attribute__((always_inline)) __m512d fma_row_stated(__m512d row, __m512d c, __m512d acc, M) { return fmadd132_first_v(row, acc, c); }
#endif

template <class T>
struct ColVec;
template <>
struct ColVec<f32> {
    using V = __m512;
    static constexpr int N = 16;
    static V ld(const f32* p, __mmask16 k) { return _mm512_maskz_loadu_ps(k, p); }
    static void st(f32* p, __mmask16 k, V v) { _mm512_mask_storeu_ps(p, k, v); }
    static V set(f32 c) { return _mm512_set1_ps(c); }
};
template <>
struct ColVec<f64> {
    using V = __m512d;
    static constexpr int N = 8;
    static V ld(const f64* p, __mmask8 k) { return _mm512_maskz_loadu_pd(k, p); }
    static void st(f64* p, __mmask8 k, V v) { _mm512_mask_storeu_pd(p, k, v); }
    static V set(f64 c) { return _mm512_set1_pd(c); }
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
        col_pass(dst, len, [&](int i, Mask<K::N> k) { return fma_row_stated(K::ld(src + i, k), vc, K::ld(dst + i, k), k); });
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
            return fma_row(K::ld(r2 + i, k), c2, fma_row(K::ld(r0 + i, k), c0, mul_coef(c1, K::ld(r1 + i, k), k), k), k);
        });
    }
    int r = 3;
    for (; r + 3 <= n; r += 3) {
        const auto a = K::set(c[r]), b = K::set(c[r + 1]), d = K::set(c[r + 2]);
        const T *ra = rows[r], *rb = rows[r + 1], *rd = rows[r + 2];
        col_pass(dst, len, [&](int i, Mask<K::N> k) {
            return fma_row(K::ld(ra + i, k), a, fma_row(K::ld(rb + i, k), b, fma_row(K::ld(rd + i, k), d, K::ld(dst + i, k), k), k), k);
        });
    }
    for (; r < n; ++r) add_product_row(rows[r], c[r], dst, len);
    return StatusOk;
}

}  // namespace zot::stats
