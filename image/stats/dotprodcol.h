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
#include "vector/kernels/kernel_helpers.h"
#include "vector/rows/rows1d.h"
#include "zotip/types.h"

namespace zot::stats {

// The fused steps row * c + acc and the product c * row of the groups of rows, for a step under
// mask k (in the AVX-512 build, AllLanes for a whole step). The AVX-512 build takes the row as the
// first factor of each fused step (the 132 form, the row its first source) and c first in the
// product, as its compiler's own forms had it (read from its object code), stated here; the
// portable build states those sources by halves, the high half only where stored lanes reach it
// (as its compiler's own forms left it out, so that those lanes raised no flag).
//
// A whole step of the AVX-512 build: every lane, its loads and stores under the all-lanes mask k
// held in a mask register (as the partial step's are; measured faster than plain loads and stores
// on these passes once the rows come from beyond the first-level cache).
template <int N>
struct AllLanes {
    Mask<N> k;
};
#if ZOT_EMULATED_AVX512
// The last, partial step of a pass of the portable build taken apart from its whole steps: its
// mask k, the first n lanes (0 < n < N).
template <int N>
struct LastStep {
    Mask<N> k;
    int n;
};
// The lanes a step computes: k's.
template <int N>
inline Mask<N> step_lanes(LastStep<N> s) { return s.k; }
inline __mmask16 step_lanes(__mmask16 k) { return k; }
inline __mmask8 step_lanes(__mmask8 k) { return k; }
template <class M>
inline __attribute__((always_inline)) __m512 fma_row(__m512 row, __m512 c, __m512 acc, M k) {
    return on_stored_halves(step_lanes(k), [&](int h) __attribute__((always_inline)) {
        return fmadd132_first(zot_emu::half<__m256>(row, h), zot_emu::half<__m256>(acc, h), zot_emu::half<__m256>(c, h));
    });
}
template <class M>
inline __attribute__((always_inline)) __m512d fma_row(__m512d row, __m512d c, __m512d acc, M k) {
    return on_stored_halves(step_lanes(k), [&](int h) __attribute__((always_inline)) {
        return fmadd132_first(zot_emu::half<__m256d>(row, h), zot_emu::half<__m256d>(acc, h), zot_emu::half<__m256d>(c, h));
    });
}
template <class M>
inline __attribute__((always_inline)) __m512 mul_coef(__m512 c, __m512 row, M k) {
    return on_stored_halves(step_lanes(k), [&](int h) __attribute__((always_inline)) {
        return mul_first(zot_emu::half<__m256>(c, h), zot_emu::half<__m256>(row, h));
    });
}
template <class M>
inline __attribute__((always_inline)) __m512d mul_coef(__m512d c, __m512d row, M k) {
    return on_stored_halves(step_lanes(k), [&](int h) __attribute__((always_inline)) {
        return mul_first(zot_emu::half<__m256d>(c, h), zot_emu::half<__m256d>(row, h));
    });
}
// row * c + acc keeping the row's NaN, for the rows past the groups (each build's own forms
// differ): the 213 form on a copy of c, the row its second source and acc read from memory.
template <class M>
inline __attribute__((always_inline)) __m512d fma_row_stated(__m512d row, __m512d c, __m512d acc, M k) {
    return on_stored_halves(step_lanes(k), [&](int h) __attribute__((always_inline)) {
        return fmadd213_first(zot_emu::half<__m256d>(row, h), zot_emu::half<__m256d>(c, h), zot_emu::half<__m256d>(acc, h));
    });
}
#else
// A whole step computes every lane; the last, partial one only the lanes under its mask, so that
// the lanes past a row's end compute nothing and raise nothing (zeros there made 0 * inf of an
// infinite coefficient invalid).
template <class V, int N>
inline __attribute__((always_inline)) V fma_row(V row, V c, V acc, AllLanes<N>) { return fmadd132_first_v(row, acc, c); }
inline __attribute__((always_inline)) __m512 fma_row(__m512 row, __m512 c, __m512 acc, __mmask16 k) { return maskz_fmadd132_first_v(k, row, acc, c); }
inline __attribute__((always_inline)) __m512d fma_row(__m512d row, __m512d c, __m512d acc, __mmask8 k) { return maskz_fmadd132_first_v(k, row, acc, c); }
template <class V, int N>
inline __attribute__((always_inline)) V mul_coef(V c, V row, AllLanes<N>) { return any_register::mul_first(c, row); }
inline __attribute__((always_inline)) __m512 mul_coef(__m512 c, __m512 row, __mmask16 k) { return maskz_mul_first(k, c, row); }
inline __attribute__((always_inline)) __m512d mul_coef(__m512d c, __m512d row, __mmask8 k) { return maskz_mul_first(k, c, row); }
// row * c + acc in the 132 form, for the rows past the groups (the compiler's own forms took the
// row first in the last step and c first in the whole ones), every lane where k holds them all.
inline __attribute__((always_inline)) __m512d fma_row_stated(__m512d row, __m512d c, __m512d acc, __mmask8 k) {
    return k == all_lanes<8>() ? fmadd132_first_v(row, acc, c) : maskz_fmadd132_first_v(k, row, acc, c);
}
#endif

#if ZOT_EMULATED_AVX512
// The last, partial step's loads of the portable build: the first n elements at p (0 < n < 16,
// or 8 for doubles), the lanes past them copies of p[0], so that they raise only the flags the
// stored lane 0 raises (zeros there made 0 * inf of an infinite coefficient invalid). The high
// half holds copies alone where n stays in the low one (its arithmetic is left out there).
inline __m512 load_tail(const f32* p, int n) {
    const __m256 fill = _mm256_broadcast_ss(p);
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto part = [&](const f32* q, int m) __attribute__((always_inline)) {
        const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(m), iota);
        return _mm256_blendv_ps(fill, _mm256_maskload_ps(q, in), _mm256_castsi256_ps(in));
    };
    return zot_emu::join<__m512>(part(p, n), part(p + 8, n - 8));
}
inline __m512d load_tail(const f64* p, int n) {
    const __m256d fill = _mm256_broadcast_sd(p);
    const __m256i iota = _mm256_setr_epi64x(0, 1, 2, 3);
    const auto part = [&](const f64* q, int m) __attribute__((always_inline)) {
        const __m256i in = _mm256_cmpgt_epi64(_mm256_set1_epi64x(m), iota);
        return _mm256_blendv_pd(fill, _mm256_maskload_pd(q, in), _mm256_castsi256_pd(in));
    };
    return zot_emu::join<__m512d>(part(p, n), part(p + 4, n - 4));
}
#endif

// A step's loads and stores. In the portable build, whose steps compute every lane of a half, the
// lanes past the row's end in a last step hold copies of the step's first element, so that they
// raise only the flags a stored element raises (zeros there made 0 * inf of an infinite
// coefficient invalid).
template <class T>
struct ColVec;
template <>
struct ColVec<f32> {
    using V = __m512;
    static constexpr int N = 16;
#if ZOT_EMULATED_AVX512
    static V ld(const f32* p, __mmask16 k) { return kern::load_past_end<V>(k, p); }
    static V ld(const f32* p, LastStep<N> s) { return load_tail(p, s.n); }
    static void st(f32* p, LastStep<N> s, V v) { _mm512_mask_storeu_ps(p, s.k, v); }
#else
    static V ld(const f32* p, __mmask16 k) { return _mm512_maskz_loadu_ps(k, p); }
    static V ld(const f32* p, AllLanes<N> w) { return _mm512_maskz_loadu_ps(w.k, p); }
    static void st(f32* p, AllLanes<N> w, V v) { _mm512_mask_storeu_ps(p, w.k, v); }
#endif
    static void st(f32* p, __mmask16 k, V v) { _mm512_mask_storeu_ps(p, k, v); }
    static V set(f32 c) { return _mm512_set1_ps(c); }
};
template <>
struct ColVec<f64> {
    using V = __m512d;
    static constexpr int N = 8;
#if ZOT_EMULATED_AVX512
    static V ld(const f64* p, __mmask8 k) { return kern::load_past_end<V>(k, p); }
    static V ld(const f64* p, LastStep<N> s) { return load_tail(p, s.n); }
    static void st(f64* p, LastStep<N> s, V v) { _mm512_mask_storeu_pd(p, s.k, v); }
#else
    static V ld(const f64* p, __mmask8 k) { return _mm512_maskz_loadu_pd(k, p); }
    static V ld(const f64* p, AllLanes<N> w) { return _mm512_maskz_loadu_pd(w.k, p); }
    static void st(f64* p, AllLanes<N> w, V v) { _mm512_mask_storeu_pd(p, w.k, v); }
#endif
    static void st(f64* p, __mmask8 k, V v) { _mm512_mask_storeu_pd(p, k, v); }
    static V set(f64 c) { return _mm512_set1_pd(c); }
};

// One pass over the destination: dst = f(i, k) for each step, k its mask. With kEachStep the
// loop forms each step's mask (the whole steps' all lanes; in the portable build the last,
// partial step goes to its own code); otherwise the whole steps come first, the AVX-512 build's
// as AllLanes (the mask kept from being folded into plain loads and stores), then the last,
// partial step (in the portable build as LastStep).
template <bool kEachStep = false, class T, class F>
inline void col_pass(T* dst, int len, F f) {
    using K = ColVec<T>;
    const auto last_step = [&](int i) __attribute__((always_inline)) {
        const Mask<K::N> k = Mask<K::N>(_bzhi_u64(~0ull, unsigned(len - i)));
#if ZOT_EMULATED_AVX512
        const LastStep<K::N> s{k, len - i};
        K::st(dst + i, s, f(i, s));
#else
        K::st(dst + i, k, f(i, k));
#endif
    };
    if constexpr (kEachStep) {
        for (int i = 0; i < len; i += K::N) {
#if ZOT_EMULATED_AVX512
            if (len - i < K::N) {
                last_step(i);
                continue;
            }
#endif
            const Mask<K::N> k = first_n<K::N>(len - i);
            K::st(dst + i, k, f(i, k));
        }
    } else {
#if ZOT_EMULATED_AVX512
        const Mask<K::N> w = all_lanes<K::N>();
#else
        AllLanes<K::N> w{all_lanes<K::N>()};
        __asm__("" : "+Yk"(w.k));
#endif
        int i = 0;
        for (; i <= len - K::N; i += K::N) K::st(dst + i, w, f(i, w));
        if (i < len) last_step(i);
    }
}

template <class T>
inline void add_product_row(const T* src, T c, T* dst, int len) {
    if constexpr (std::is_same_v<T, f32>) {
        zot::rows::add_product_c(src, c, dst, len);
    } else {
        using K = ColVec<T>;
        const auto vc = K::set(c);
        // Each step's mask formed in the loop, as the compiler's own loop had it: in the AVX-512
        // build the groups' tighter loop took up to 1.09 times as long here on rows from the
        // second-level cache.
        col_pass<true>(dst, len, [&](int i, auto k) { return fma_row_stated(K::ld(src + i, k), vc, K::ld(dst + i, k), k); });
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
    // One or two rows laid out as the straight path (their calls are the shortest: a one-row call
    // of up to 64 elements took 3-5% longer with it placed past the groups' passes).
    // The rows past the groups (and the second of two rows) take their pass from one place: the
    // portable build's two inlined copies of it ran at 1.0 to 1.4 of the time by where their
    // loops fell.
    int r;
    if (__builtin_expect(n <= 2, 1)) {
        if constexpr (std::is_same_v<T, f32>) zot::rows::mulc<f32>(rows[0], c[0], dst, len);
        else zot::rows::mulc<f64>(rows[0], c[0], dst, len);
        r = 1;
    } else {
        const auto c0 = K::set(c[0]), c1 = K::set(c[1]), c2 = K::set(c[2]);
        const T *r0 = rows[0], *r1 = rows[1], *r2 = rows[2];
        col_pass(dst, len, [&](int i, auto k) {
            return fma_row(K::ld(r2 + i, k), c2, fma_row(K::ld(r0 + i, k), c0, mul_coef(c1, K::ld(r1 + i, k), k), k), k);
        });
        for (r = 3; r + 3 <= n; r += 3) {
            const auto a = K::set(c[r]), b = K::set(c[r + 1]), d = K::set(c[r + 2]);
            const T *ra = rows[r], *rb = rows[r + 1], *rd = rows[r + 2];
            col_pass(dst, len, [&](int i, auto k) {
                return fma_row(K::ld(ra + i, k), a, fma_row(K::ld(rb + i, k), b, fma_row(K::ld(rd + i, k), d, K::ld(dst + i, k), k), k), k);
            });
        }
    }
    for (; r < n; ++r) add_product_row(rows[r], c[r], dst, len);
    return StatusOk;
}

}  // namespace zot::stats
