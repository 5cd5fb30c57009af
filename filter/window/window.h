// Sliding-window sums: the running column sums and row sums of values (and of their squares)
// that the box filters, the adaptive box threshold, the Wiener filter and the window sums share.
//
// Integer sums are exact. The caller picks the accumulator from the largest magnitude M of an
// element and the count n of elements a sum covers: 16-bit lanes while n M < 2^16 (bytes of small
// windows), 32-bit lanes while n M < 2^31 (a running sum is updated by the entering minus the
// leaving element, and the difference of two elements, |d| <= M, and the new sum, at most n M,
// both fit), 64-bit lanes otherwise (n M < 2^63 for every size an entry accepts: n < 2^31 and
// M <= 2^32). Each caller states the bound that holds for the sizes it accepts where it picks the
// width.
//
// Floating-point sums follow an order the caller names (Order): the result of a float window sum
// depends on the order of its additions, so each caller keeps its own (ColumnsFirst for the box
// filter's single precision, RowsOuter for the Wiener filter's double, RunningRows, running sums
// in double, for the correlation's normalisation terms, RowsFirst, running sums of row sums in
// single precision, for the 32f box filter of a border in memory).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "simd/access.h"
#include "simd/first_operand.h"
#include "image/stats/widen.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"
#include "simd/emulated/masked_avx2.h"

namespace zot::window {

using stats::load16;  // sixteen elements of 8u, 16u or 16s as 32-bit lanes

// --- Column sums in 32-bit lanes -----------------------------------------------------------------
//
// col[e] = the sum of rows top .. top + rows - 1 at element e, e < n; the elements outside the
// lane mask Keep of every sixteen (the alpha of an alpha layout) are not read and their sums stay
// 0. Exact while rows M < 2^31.

template <__mmask16 Keep = 0xFFFF, class T>
inline void columns_start(const T* top, s64 step, int rows, s64 n, s32* col) {
    for (s64 e = 0; e < n; e += 16) {
        const __mmask16 t = first_n<16>(n - e), m = t & Keep;
        __m512i acc = _mm512_setzero_si512();
        for (int i = 0; i < rows; ++i) acc = _mm512_add_epi32(acc, load16(row_at(top, step, i) + e, m));
        if (t == 0xFFFF) _mm512_storeu_si512(col + e, acc);
        else _mm512_mask_storeu_epi32(col + e, t, acc);
    }
}

// The column sums move down a row: the row `enter` comes in, the row `leave` goes out.
// Sixteen 8- or 16-bit elements at p as two groups of eight 32-bit lanes, the elements outside
// Keep as 0 (read, then cleared: the portable build's masked loads take several steps).
template <__mmask16 Keep, class T>
inline void widen16_avx2(const T* p, __m256i& lo, __m256i& hi) {
    if constexpr (sizeof(T) == 1) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if constexpr (Keep != 0xFFFF) {
            alignas(16) static constexpr auto kBytes = [] {
                struct { u8 v[16]; } t{};
                for (int i = 0; i < 16; ++i) t.v[i] = (Keep >> i) & 1 ? 0xFF : 0;
                return t;
            }();
            a = _mm_and_si128(a, _mm_load_si128(reinterpret_cast<const __m128i*>(kBytes.v)));
        }
        lo = _mm256_cvtepu8_epi32(a);
        hi = _mm256_cvtepu8_epi32(_mm_unpackhi_epi64(a, a));
    } else {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if constexpr (Keep != 0xFFFF) {
            alignas(32) static constexpr auto kWords = [] {
                struct { u16 v[16]; } t{};
                for (int i = 0; i < 16; ++i) t.v[i] = (Keep >> i) & 1 ? 0xFFFF : 0;
                return t;
            }();
            a = _mm256_and_si256(a, _mm256_load_si256(reinterpret_cast<const __m256i*>(kWords.v)));
        }
        const __m128i a0 = _mm256_castsi256_si128(a), a1 = _mm256_extracti128_si256(a, 1);
        if constexpr (std::is_signed_v<T>) lo = _mm256_cvtepi16_epi32(a0), hi = _mm256_cvtepi16_epi32(a1);
        else lo = _mm256_cvtepu16_epi32(a0), hi = _mm256_cvtepu16_epi32(a1);
    }
}

template <__mmask16 Keep = 0xFFFF, class T>
inline void columns_slide(const T* enter, const T* leave, s64 n, s32* col) {
    s64 e = 0;
    if constexpr (kEmulated && !std::is_same_v<T, f32>) {
        // The portable build: whole groups of sixteen in 256-bit registers.
        for (; e + 16 <= n; e += 16) {
            __m256i a0, a1, b0, b1;
            widen16_avx2<Keep>(enter + e, a0, a1);
            widen16_avx2<Keep>(leave + e, b0, b1);
            __m256i* c = reinterpret_cast<__m256i*>(col + e);
            _mm256_storeu_si256(c, _mm256_add_epi32(_mm256_loadu_si256(c), _mm256_sub_epi32(a0, b0)));
            _mm256_storeu_si256(c + 1, _mm256_add_epi32(_mm256_loadu_si256(c + 1), _mm256_sub_epi32(a1, b1)));
        }
        if (e < n) {
            // The last elements from copies of their bytes, the sums under AVX2 lane masks.
            const int r = int(n - e);
            alignas(32) T pe[16] = {}, pl[16] = {};
            std::memcpy(pe, enter + e, size_t(r) * sizeof(T));
            std::memcpy(pl, leave + e, size_t(r) * sizeof(T));
            __m256i a0, a1, b0, b1;
            widen16_avx2<Keep>(pe, a0, a1);
            widen16_avx2<Keep>(pl, b0, b1);
            const __m256i q0 = zot_emu::avx2_masked::first<4>(std::min(r, 8));
            const __m256i q1 = zot_emu::avx2_masked::first<4>(r - 8);
            int* c = reinterpret_cast<int*>(col + e);
            _mm256_maskstore_epi32(c, q0, _mm256_add_epi32(_mm256_maskload_epi32(c, q0), _mm256_sub_epi32(a0, b0)));
            _mm256_maskstore_epi32(c + 8, q1, _mm256_add_epi32(_mm256_maskload_epi32(c + 8, q1), _mm256_sub_epi32(a1, b1)));
            return;
        }
    }
    for (; e + 64 <= n; e += 64) {
        __m512i d0 = _mm512_sub_epi32(load16(enter + e, Keep), load16(leave + e, Keep));
        __m512i d1 = _mm512_sub_epi32(load16(enter + e + 16, Keep), load16(leave + e + 16, Keep));
        __m512i d2 = _mm512_sub_epi32(load16(enter + e + 32, Keep), load16(leave + e + 32, Keep));
        __m512i d3 = _mm512_sub_epi32(load16(enter + e + 48, Keep), load16(leave + e + 48, Keep));
        _mm512_storeu_si512(col + e, _mm512_add_epi32(_mm512_loadu_si512(col + e), d0));
        _mm512_storeu_si512(col + e + 16, _mm512_add_epi32(_mm512_loadu_si512(col + e + 16), d1));
        _mm512_storeu_si512(col + e + 32, _mm512_add_epi32(_mm512_loadu_si512(col + e + 32), d2));
        _mm512_storeu_si512(col + e + 48, _mm512_add_epi32(_mm512_loadu_si512(col + e + 48), d3));
    }
    for (; e < n; e += 16) {
        const __mmask16 t = first_n<16>(n - e), m = t & Keep;
        const __m512i d = _mm512_sub_epi32(load16(enter + e, m), load16(leave + e, m));
        const __m512i s = _mm512_add_epi32(_mm512_maskz_loadu_epi32(t, col + e), d);
        if (t == 0xFFFF) _mm512_storeu_si512(col + e, s);
        else _mm512_mask_storeu_epi32(col + e, t, s);
    }
}

// --- Column sums, one element at a time ----------------------------------------------------------
//
// The same in an accumulator I of any width, for sums that may leave 32 bits: row i of the
// window is top(i), element e of a row is at(row, e) (unaligned-safe; an element that is not
// summed reads as 0), the sums are col[e].

template <class I, class Top, class At, class Col>
inline void columns_start_each(Top top, int rows, s64 n, Col* col, At at) {
    for (s64 e = 0; e < n; ++e) {
        I s = 0;
        for (int i = 0; i < rows; ++i) s += I(at(top(i), e));
        col[e] = s;
    }
}
template <class I, class RowPtr, class At, class Col>
inline void columns_slide_each(RowPtr enter, RowPtr leave, s64 n, Col* col, At at) {
    for (s64 e = 0; e < n; ++e) col[e] += I(at(enter, e)) - I(at(leave, e));
}

// --- Row sums ------------------------------------------------------------------------------------
//
// h(x, c) = the sum of the m elements at(x + k, c), k = 0 .. m - 1 (pixels of C channels), for
// x = 0 .. w - 1, handed to emit(x, c, h) in order of x. Running: the first window in full, each
// later one by the entering minus the leaving element (exact in I under the bound above; nothing
// past the last window is read). Direct: every window in full (cheaper for the narrowest masks).

template <class I, int C, class At, class Emit>
inline void row_sums_running(At at, s64 w, int m, Emit emit) {
    I S[C] = {};
    for (s64 k = 0; k < m; ++k)
        for (int c = 0; c < C; ++c) S[c] += I(at(k, c));
    for (s64 x = 0;; ++x) {
        for (int c = 0; c < C; ++c) emit(x, c, S[c]);
        if (x + 1 == w) break;
        for (int c = 0; c < C; ++c) S[c] += I(at(x + m, c)) - I(at(x, c));
    }
}
template <class I, int C, class At, class Emit>
inline void row_sums_direct(At at, s64 w, int m, Emit emit) {
    for (s64 x = 0; x < w; ++x)
        for (int c = 0; c < C; ++c) {
            I a = 0;
            for (int k = 0; k < m; ++k) a += I(at(x + k, c));
            emit(x, c, a);
        }
}

// --- Column sums in single precision, formed afresh ----------------------------------------------
//
// col[e] = ((+0 + top[e]) + row1[e]) + ... + row(rows - 1)[e], e < n (the order ColumnsFirst:
// every column summed from its top row down, before any sum along the row), sixteen elements a
// lane group, four groups a step; elements outside the lane mask Keep are not read (their sums
// are +0).


template <__mmask16 Keep = 0xFFFF>
inline void columns_fresh(const f32* top, s64 step, int rows, s64 n, f32* col) {
    auto ld = [](const f32* q) {
        if constexpr (Keep != 0xFFFF) return _mm512_maskz_loadu_ps(Keep, q);
        else return _mm512_loadu_ps(q);
    };
    s64 e = 0;
#ifdef ZOT_EMULATED_AVX512
    // The portable build sums in 256-bit registers (its 512-bit accumulators went through the
    // stack at every addition): the same additions, lane for lane, each with the running sum as
    // the first operand, as the formula above has it (where two NaNs meet, a column keeps its
    // topmost NaN in both builds). Elements outside Keep sum to +0; the masked accesses by plain
    // ones where those give the same (masked_avx2.h).
    {
        namespace am = zot_emu::avx2_masked;
        alignas(32) s32 kl[8];
        for (int i = 0; i < 8; ++i) kl[i] = (Keep >> i) & 1 ? -1 : 0;
        const __m256i keep = _mm256_load_si256(reinterpret_cast<const __m256i*>(kl));
        auto ld8 = [&](const f32* q) {
            if constexpr (Keep != 0xFFFF) return am::load_ps(q, keep);
            else return _mm256_loadu_ps(q);
        };
        for (; e + 64 <= n; e += 64) {
            __m256 a[8];
            for (int j = 0; j < 8; ++j) a[j] = _mm256_setzero_ps();
            const f32* p = top + e;
            for (int i = 0; i < rows; ++i, p = row_at(p, step, 1))
                for (int j = 0; j < 8; ++j) a[j] = first_halves::add_first(a[j], ld8(p + 8 * j));
            for (int j = 0; j < 8; ++j) _mm256_storeu_ps(col + e + 8 * j, a[j]);
        }
        // Then whole steps of eight, and the last elements under lane masks.
        for (; e + 8 <= n; e += 8) {
            __m256 acc = _mm256_setzero_ps();
            const f32* p = top + e;
            for (int i = 0; i < rows; ++i, p = row_at(p, step, 1)) acc = first_halves::add_first(acc, ld8(p));
            _mm256_storeu_ps(col + e, acc);
        }
        if (e < n) {
            const __m256i t = am::first<4>(n - e);
            const __m256i m = _mm256_and_si256(t, keep);
            __m256 acc = _mm256_setzero_ps();
            const f32* p = top + e;
            for (int i = 0; i < rows; ++i, p = row_at(p, step, 1)) acc = add_first(acc, am::load_ps(p, m));
            am::store_ps(col + e, t, acc);
        }
        return;
    }
#endif
    for (; e + 64 <= n; e += 64) {
        __m512 a0 = _mm512_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        const f32* p = top + e;
        for (int i = 0; i < rows; ++i, p = row_at(p, step, 1)) {
            a0 = _mm512_add_ps(a0, ld(p));
            a1 = _mm512_add_ps(a1, ld(p + 16));
            a2 = _mm512_add_ps(a2, ld(p + 32));
            a3 = _mm512_add_ps(a3, ld(p + 48));
        }
        _mm512_storeu_ps(col + e, a0);
        _mm512_storeu_ps(col + e + 16, a1);
        _mm512_storeu_ps(col + e + 32, a2);
        _mm512_storeu_ps(col + e + 48, a3);
    }
    for (; e < n; e += 16) {
        const __mmask16 t = first_n<16>(n - e), m = t & Keep;
        __m512 acc = _mm512_setzero_ps();
        const f32* p = top + e;
        for (int i = 0; i < rows; ++i, p = row_at(p, step, 1))
            acc = _mm512_add_ps(acc, _mm512_maskz_loadu_ps(m, p));
        if (t == 0xFFFF) _mm512_storeu_ps(col + e, acc);
        else _mm512_mask_storeu_ps(col + e, t, acc);
    }
}

// --- Window sums of values and of squares --------------------------------------------------------
//
// For the n elements of a row of windows of mw pixels (C elements a pixel) by mh rows from row y
// of org (rows ss bytes apart, element i's window from element i of each row): S[i] the sum of the
// values, Q[i] of their squares, sixteen elements at a time. Integers (8u, 16s) in 64-bit lanes
// (a square is at most 2^30, a window holds fewer than 2^31 of them); 32f in double, each sum in
// the order RowsOuter: from +0, window row by window row, each row from its left pixel.

// The orders of the floating-point window sums: RowsOuter here; the box filter's single-precision
// windows take ColumnsFirst (columns_fresh above, then mw column sums from +0, left to right); the
// correlation's normalisation terms RunningRows (running_squares below); the 32f box filter of a
// border in memory RowsFirst (run_rows_first below).
enum class Order { RowsOuter, ColumnsFirst, RunningRows, RowsFirst };

template <class T>
inline __m512i widen_s32(const Any<T>* p, __mmask16 m) {
    return load16(reinterpret_cast<const T*>(p), m);
}
inline __attribute__((always_inline)) __m512i lo64(__m512i v) { return _mm512_cvtepi32_epi64(_mm512_castsi512_si256(v)); }
inline __attribute__((always_inline)) __m512i hi64(__m512i v) { return _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(v, 1)); }


template <class T>
using SqAcc = std::conditional_t<std::is_same_v<T, f32>, f64, s64>;

template <class T, int C, Order O = Order::RowsOuter>
inline void squares_fresh(const T* org, s64 ss, s64 y, int mw, int mh, s64 n, SqAcc<T>* S,
                          SqAcc<T>* Q) {
    static_assert(O == Order::RowsOuter);
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, f32>) {
        // The portable build: eight elements a step, their sums and squares in four 256-bit
        // registers (the 512-bit sums went through the stack at every addition), each addition
        // with the entering term first (as the 512-bit step's halves took it); a row's last
        // elements under lane masks by masked_avx2.h.
        namespace am = zot_emu::avx2_masked;
        for (s64 i = 0; i < n; i += 8) {
            const s64 left = n - i;
            const __m256i q = am::first<4>(std::min<s64>(left, 8));
            __m256d s0 = _mm256_setzero_pd(), s1 = s0, q0 = s0, q1 = s0;
            for (int r = 0; r < mh; ++r) {
                const f32* p = reinterpret_cast<const f32*>(static_cast<const void*>(any_row(org, ss, y + r) + i));
                for (int k = 0; k < mw; ++k, p += C) {
                    const __m256 v = left >= 8 ? _mm256_loadu_ps(p) : am::load_ps(p, q);
                    const __m256d a = _mm256_cvtps_pd(_mm256_castps256_ps128(v));
                    const __m256d b = _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1));
                    s0 = add_first(a, s0);
                    s1 = add_first(b, s1);
                    q0 = add_first(_mm256_mul_pd(a, a), q0);
                    q1 = add_first(_mm256_mul_pd(b, b), q1);
                }
            }
            if (left >= 8) {
                _mm256_storeu_pd(S + i, s0);
                _mm256_storeu_pd(S + i + 4, s1);
                _mm256_storeu_pd(Q + i, q0);
                _mm256_storeu_pd(Q + i + 4, q1);
            } else {
                const __m256i m0 = am::first<8>(std::min<s64>(left, 4));
                const __m256i m1 = am::first<8>(left - 4);
                am::store<8>(S + i, m0, _mm256_castpd_si256(s0));
                am::store<8>(S + i + 4, m1, _mm256_castpd_si256(s1));
                am::store<8>(Q + i, m0, _mm256_castpd_si256(q0));
                am::store<8>(Q + i + 4, m1, _mm256_castpd_si256(q1));
            }
        }
        return;
    }
#endif
    for (s64 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(n - i);
        if constexpr (std::is_same_v<T, f32>) {
            __m512d s0 = _mm512_setzero_pd(), s1 = s0, q0 = s0, q1 = s0;
            for (int r = 0; r < mh; ++r) {
                const Any<T>* p = any_row(org, ss, y + r) + i;
                for (int k = 0; k < mw; ++k, p += C) {
                    const __m512 v = _mm512_maskz_loadu_ps(m, (const void*)p);
                    const __m512d a = _mm512_cvtps_pd(_mm512_castps512_ps256(v));
                    const __m512d b = _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1)));
                    s0 = _mm512_add_pd(s0, a);
                    s1 = _mm512_add_pd(s1, b);
                    q0 = _mm512_add_pd(q0, _mm512_mul_pd(a, a));
                    q1 = _mm512_add_pd(q1, _mm512_mul_pd(b, b));
                }
            }
            _mm512_mask_storeu_pd(S + i, __mmask8(m), s0);
            _mm512_mask_storeu_pd(S + i + 8, __mmask8(m >> 8), s1);
            _mm512_mask_storeu_pd(Q + i, __mmask8(m), q0);
            _mm512_mask_storeu_pd(Q + i + 8, __mmask8(m >> 8), q1);
        } else {
            __m512i s0 = _mm512_setzero_si512(), s1 = s0, q0 = s0, q1 = s0;
            for (int r = 0; r < mh; ++r) {
                const Any<T>* p = any_row(org, ss, y + r) + i;
                for (int k = 0; k < mw; ++k, p += C) {
                    const __m512i a = widen_s32<T>(p, m);
                    const __m512i a2 = _mm512_mullo_epi32(a, a);  // at most 2^30
                    s0 = _mm512_add_epi64(s0, lo64(a));
                    s1 = _mm512_add_epi64(s1, hi64(a));
                    q0 = _mm512_add_epi64(q0, lo64(a2));
                    q1 = _mm512_add_epi64(q1, hi64(a2));
                }
            }
            _mm512_mask_storeu_epi64(S + i, __mmask8(m), s0);
            _mm512_mask_storeu_epi64(S + i + 8, __mmask8(m >> 8), s1);
            _mm512_mask_storeu_epi64(Q + i, __mmask8(m), q0);
            _mm512_mask_storeu_epi64(Q + i + 8, __mmask8(m >> 8), q1);
        }
    }
}

// Integer sums of the same windows moved down a row: the window row E enters and L leaves. The
// differences of an element are exact in 32 bits (|a - b| <= 65535, |a^2 - b^2| <= 2^30); Narrow
// sums them over the mask width in 32 bits (the caller's bound: mw 2^16 |a - b| < 2^31 and
// mw |a^2 - b^2| < 2^31, as for 8u with 65025 mw < 2^31), else in 64 bits.
#ifdef ZOT_EMULATED_AVX512
// The portable build's eight elements of 8u, 16u or 16s as 32-bit lanes of a 256-bit register.
template <class T>
inline __attribute__((always_inline)) __m256i widen8(const Any<T>* p) {
    if constexpr (sizeof(T) == 1) {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    } else {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return std::is_signed_v<T> ? _mm256_cvtepi16_epi32(x) : _mm256_cvtepu16_epi32(x);
    }
}
// The square of each lane: for 8u one multiply-add of 16-bit pairs (the high word of every lane is
// 0, so a^2 + 0 is the 32-bit product), else the low 32 bits of the product.
template <class T>
inline __attribute__((always_inline)) __m256i square8(__m256i a) {
    return sizeof(T) == 1 ? _mm256_madd_epi16(a, a) : _mm256_mullo_epi32(a, a);
}
inline __attribute__((always_inline)) void add_s64x8(s64* p, __m256i v32) {
    __m256i* q = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(q, _mm256_add_epi64(_mm256_loadu_si256(q), _mm256_cvtepi32_epi64(_mm256_castsi256_si128(v32))));
    _mm256_storeu_si256(q + 1, _mm256_add_epi64(_mm256_loadu_si256(q + 1), _mm256_cvtepi32_epi64(_mm256_extracti128_si256(v32, 1))));
}
inline __attribute__((always_inline)) void add_s64x4(s64* p, __m256i v64) {
    __m256i* q = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(q, _mm256_add_epi64(_mm256_loadu_si256(q), v64));
}
#endif

template <class T, int C, bool Narrow>
inline void squares_slide(const Any<T>* E, const Any<T>* L, int mw, s64 n, s64* S, s64* Q) {
    s64 i0 = 0;
#ifdef ZOT_EMULATED_AVX512
    // The portable build: eight elements at a time in 256-bit registers over the whole groups of
    // sixteen (the same 32-bit differences, added in the same widths), the last group below.
    for (; i0 + 16 <= n; i0 += 16)
        for (s64 i = i0; i < i0 + 16; i += 8) {
            const Any<T>* e = E + i;
            const Any<T>* l = L + i;
            __m256i u = _mm256_setzero_si256(), q = u, u0 = u, u1 = u, q0 = u, q1 = u;
            for (int k = 0; k < mw; ++k, e += C, l += C) {
                const __m256i a = widen8<T>(e), b = widen8<T>(l);
                const __m256i du = _mm256_sub_epi32(a, b);
                const __m256i dq = _mm256_sub_epi32(square8<T>(a), square8<T>(b));
                if constexpr (Narrow) {
                    u = _mm256_add_epi32(u, du);
                    q = _mm256_add_epi32(q, dq);
                } else {
                    u0 = _mm256_add_epi64(u0, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(du)));
                    u1 = _mm256_add_epi64(u1, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(du, 1)));
                    q0 = _mm256_add_epi64(q0, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(dq)));
                    q1 = _mm256_add_epi64(q1, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(dq, 1)));
                }
            }
            if constexpr (Narrow) {
                add_s64x8(S + i, u);
                add_s64x8(Q + i, q);
            } else {
                add_s64x4(S + i, u0);
                add_s64x4(S + i + 4, u1);
                add_s64x4(Q + i, q0);
                add_s64x4(Q + i + 4, q1);
            }
        }
#endif
    for (s64 i = i0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(n - i);
        const Any<T>* e = E + i;
        const Any<T>* l = L + i;
        __m512i u = _mm512_setzero_si512(), q = u, u0 = u, u1 = u, q0 = u, q1 = u;
        for (int k = 0; k < mw; ++k, e += C, l += C) {
            const __m512i a = widen_s32<T>(e, m), b = widen_s32<T>(l, m);
            const __m512i du = _mm512_sub_epi32(a, b);
            const __m512i dq = _mm512_sub_epi32(_mm512_mullo_epi32(a, a), _mm512_mullo_epi32(b, b));
            if constexpr (Narrow) {
                u = _mm512_add_epi32(u, du);
                q = _mm512_add_epi32(q, dq);
            } else {
                u0 = _mm512_add_epi64(u0, lo64(du));
                u1 = _mm512_add_epi64(u1, hi64(du));
                q0 = _mm512_add_epi64(q0, lo64(dq));
                q1 = _mm512_add_epi64(q1, hi64(dq));
            }
        }
        if constexpr (Narrow) {
            u0 = lo64(u), u1 = hi64(u), q0 = lo64(q), q1 = hi64(q);
        }
        const __mmask8 m0 = __mmask8(m), m1 = __mmask8(m >> 8);
        _mm512_mask_storeu_epi64(S + i, m0, _mm512_add_epi64(_mm512_maskz_loadu_epi64(m0, S + i), u0));
        _mm512_mask_storeu_epi64(S + i + 8, m1, _mm512_add_epi64(_mm512_maskz_loadu_epi64(m1, S + i + 8), u1));
        _mm512_mask_storeu_epi64(Q + i, m0, _mm512_add_epi64(_mm512_maskz_loadu_epi64(m0, Q + i), q0));
        _mm512_mask_storeu_epi64(Q + i + 8, m1, _mm512_add_epi64(_mm512_maskz_loadu_epi64(m1, Q + i + 8), q1));
    }
}

// --- Running sums of values and squares in double (the order RunningRows) -------------------------
//
// The windows of tw x th samples of a dw x dh region over tile I (row step sS floats), window
// (x, y) at tile rows y .. y + th - 1 and columns x .. x + tw - 1, or (Clipped) the same cut at
// column dw - 1 and row dh - 1 (then dw >= tw and dh >= th; samples beyond are never read): the
// sums of squares into Q[0 .. dw) and, when Sums, of values into S[0 .. dw); after each
// position's update emit(x, y) reads Q[x] (and S[x]). The first window of a row of results is
// formed once in row-major order (squares by fused multiply-add), each later window from its left
// neighbour by the columns leaving and entering, and each later row of results from the row above
// by the changes of its tile rows carried along the row, in the additions written below. A square
// of a sample is exact in double.
template <bool Clipped, bool Sums, class Emit>
inline void running_squares(const f32* I, s64 sS, int tw, int th, int dw, int dh, f64* Q, f64* S,
                            Emit emit) {
    auto px = [&](s64 r, s64 c) { return f64(I[r * sS + c]); };
    auto sq = [&](s64 r, s64 c) {
        const f64 v = px(r, c);
        return v * v;
    };
    const int xm = Clipped ? dw - tw : dw - 1;  // the last column whose window is whole
    const int ym = Clipped ? dh - th : dh - 1;  // the last row whose window is whole
    // Result row 0: the first window in row-major order, then along the row.
    f64 e = 0.0, s = 0.0;
    for (int r = 0; r < th; ++r)
        for (int c = 0; c < tw; ++c) {
            if (Sums) s = s + px(r, c);
            e = std::fma(px(r, c), px(r, c), e);
        }
    Q[0] = e;
    if (Sums) S[0] = s;
    emit(0, 0);
    for (int x = 1; x <= xm; ++x) {
        for (int r = 0; r < th; ++r) {
            if (Sums) s = s + (px(r, x - 1 + tw) - px(r, x - 1));
            e = e + (sq(r, x - 1 + tw) - sq(r, x - 1));
        }
        Q[x] = e;
        if (Sums) S[x] = s;
        emit(x, 0);
    }
    for (int x = xm + 1; x < dw; ++x) {  // clipped windows only
        for (int r = 0; r < th; ++r) {
            e = e - sq(r, x - 1);
            if (Sums) s = s - px(r, x - 1);
        }
        Q[x] = e;
        if (Sums) S[x] = s;
        emit(x, 0);
    }
    // Later rows: tile row o = y - 1 leaves, row n = y - 1 + th enters (none beyond ym).
    for (int y = 1; y < dh; ++y) {
        const int o = y - 1, n = y - 1 + th;
        const bool enters = y <= ym;
        f64 dq = 0.0, ds = 0.0;
        for (int c = 0; c < tw; ++c) {
            if (enters) {
                dq = dq + (sq(n, c) - sq(o, c));
                if (Sums) ds = ds + (px(n, c) - px(o, c));
            } else {
                dq = dq - sq(o, c);
                if (Sums) ds = ds - px(o, c);
            }
        }
        Q[0] = Q[0] + dq;
        if (Sums) S[0] = S[0] + ds;
        emit(0, y);
        for (int x = 1; x <= xm; ++x) {
            const int l = x - 1, a = x - 1 + tw;  // the columns leaving and entering
            if (enters) {
                f64 t = sq(n, a) - sq(n, l);
                t = t - sq(o, a);
                t = t + sq(o, l);
                dq = dq + t;
                if (Sums) ds = ds + (((px(n, a) - px(n, l)) - px(o, a)) + px(o, l));
            } else {
                dq = dq + (sq(o, l) - sq(o, a));
                if (Sums) ds = ds + (px(o, l) - px(o, a));
            }
            Q[x] = Q[x] + dq;
            if (Sums) S[x] = S[x] + ds;
            emit(x, y);
        }
        for (int x = xm + 1; x < dw; ++x) {  // clipped windows only
            const int l = x - 1;
            if (enters) {
                dq = dq + (sq(o, l) - sq(n, l));
                if (Sums) ds = ds + (px(o, l) - px(n, l));
            } else {
                dq = dq + sq(o, l);
                if (Sums) ds = ds + px(o, l);
            }
            Q[x] = Q[x] + dq;
            if (Sums) S[x] = S[x] + ds;
            emit(x, y);
        }
    }
}

// --- Row sums in double, by width class ----------------------------------------------------------

// The orders of the row sums of one double-precision window row (the 64f box filter's): Generic,
// a running sum h = (h - S[x - 1]) + S[x - 1 + mw] from S[0] + (S[1] + ... + S[mw - 2]), then
// + S[mw - 1]; W3 (S[x] + S[x + 1]) + S[x + 2]; W5 ((S[x] + S[x + 1]) + (S[x + 2] + S[x + 3])) +
// S[x + 4]; Running two chains, even and odd columns, each carried two columns a step.
enum class RowClass { Generic, W3, W5, Running };

// The chains' additions. The portable build keeps their left operand's NaN where two meet (the
// running sum's, else the element that entered first, so a row sum keeps the leftmost NaN that
// entered its chain wherever the row and column sit); the compiler takes a + b as commutative.
// The other build's are the sums as written (a macro: a call's operands would be formed in
// another order).
#ifdef ZOT_EMULATED_AVX512
#define ZOT_CHAIN_ADD(a, b) add_first(f64(a), f64(b))
#else
#define ZOT_CHAIN_ADD(a, b) ((a) + (b))
#endif

// The row sums H(x) = S[x] + ... + S[x + mw - 1] of one window row, produced for x = 0, 1, 2, ...
// in order by the rule of the class. last selects the second form of the running class for the
// last window row of the call.
struct RowChain {
    const Any<f64>* S;
    int w, mw;
    bool last;
    f64 h = 0.0, run[2] = {0.0, 0.0};

    template <RowClass K>
    void start(const Any<f64>* s, int w_, int mw_, bool last_) {
        S = s;
        w = w_;
        mw = mw_;
        last = last_;
        if constexpr (K == RowClass::Generic) {
            f64 r0 = 0.0;
            if (mw == 2) {
                r0 = S[0];
            } else if (mw > 2) {
                f64 t = S[1];
                for (int k = 2; k <= mw - 2; ++k) t = ZOT_CHAIN_ADD(t, S[k]);
                r0 = ZOT_CHAIN_ADD(S[0], t);
            }
            h = r0;
        } else if constexpr (K == RowClass::Running) {
            for (int p = 0; p < 2 && p < w; ++p) {
                const Any<f64>* q = S + p;
                f64 r;
                int k;
                if (!last) {
                    // q0 + (q1 + q2) + (q3 + q4) + ..., the odd widths ending with q[mw - 2] alone.
                    r = q[0];
                    k = 1;
                    for (; k + 1 <= mw - 2; k += 2) r = ZOT_CHAIN_ADD(r, ZOT_CHAIN_ADD(q[k], q[k + 1]));
                    if (k == mw - 2) r = ZOT_CHAIN_ADD(r, q[k]);
                } else {
                    // q[0] .. q[mw - 3]: pairs from q0 for even widths, q0 then pairs for odd.
                    if (mw % 2 == 0) {
                        r = ZOT_CHAIN_ADD(q[0], q[1]);
                        k = 2;
                    } else {
                        r = q[0];
                        k = 1;
                    }
                    for (; k + 1 <= mw - 3; k += 2) r = ZOT_CHAIN_ADD(r, ZOT_CHAIN_ADD(q[k], q[k + 1]));
                }
                run[p] = r;
            }
        }
    }
    template <RowClass K>
    f64 at(int x) {
        if constexpr (K == RowClass::Generic) {
            h = x == 0 ? ZOT_CHAIN_ADD(h, S[mw - 1]) : ZOT_CHAIN_ADD(h - S[x - 1], S[x - 1 + mw]);
            return h;
        } else if constexpr (K == RowClass::W3) {
            return (S[x] + S[x + 1]) + S[x + 2];
        } else if constexpr (K == RowClass::W5) {
            return ((S[x] + S[x + 1]) + (S[x + 2] + S[x + 3])) + S[x + 4];
        } else {
            return last ? running_step<true>(run[x & 1], S, x, w, mw)
                        : running_step<false>(run[x & 1], S, x, w, mw);
        }
    }
    // The running class at column x of the window row q: its row sum from the chain r, which
    // moves on two columns (Last: the second form, for the last window row).
    template <bool Last>
    static f64 running_step(f64& r, const Any<f64>* q, int x, int w, int mw) {
        f64 v;
        if constexpr (!Last) {
            v = ZOT_CHAIN_ADD(r, q[x + mw - 1]);
            if (x + 2 < w) r = (ZOT_CHAIN_ADD(v, q[x + mw]) - q[x + 1]) - q[x];
        } else {
#ifdef ZOT_EMULATED_AVX512
            // The chain's sum first, as in the other rows (the same sum).
            v = ZOT_CHAIN_ADD(r, ZOT_CHAIN_ADD(q[x + mw - 2], q[x + mw - 1]));
#else
            v = (q[x + mw - 2] + q[x + mw - 1]) + r;
#endif
            if (x + 2 < w) r = (v - q[x + 1]) - q[x];
        }
        return v;
    }
};

// Window rows are summed a few at a time, their chains interleaved, over segments of columns;
// each segment's row sums then enter the vertical accumulation in row order.
constexpr int kRows = 4, kSeg = 256;

// The chains' state is held in locals for a segment (an even number of columns, so a segment
// starts on an even column), each running sum advancing two columns a step.
template <int NR, bool Last>
inline void fill_running(RowChain* ch, int x0, int n, f64 (*H)[kSeg]) {
    const int w = ch[0].w, mw = ch[0].mw;
    f64 a[NR], b[NR];
    const Any<f64>* S[NR];
    for (int i = 0; i < NR; ++i) {
        a[i] = ch[i].run[0];
        b[i] = ch[i].run[1];
        S[i] = ch[i].S;
    }
    auto step = [&](f64& r, const Any<f64>* q, int X) {
        return RowChain::running_step<Last>(r, q, X, w, mw);
    };
    for (int x = 0; x < n; x += 2) {
        const int X = x0 + x;
        for (int i = 0; i < NR; ++i) H[i][x] = step(a[i], S[i], X);
        if (x + 1 < n)
            for (int i = 0; i < NR; ++i) H[i][x + 1] = step(b[i], S[i], X + 1);
    }
    for (int i = 0; i < NR; ++i) {
        ch[i].run[0] = a[i];
        ch[i].run[1] = b[i];
    }
}

template <int NR>
inline void fill_generic(RowChain* ch, int x0, int n, f64 (*H)[kSeg]) {
    const int mw = ch[0].mw;
    f64 hs[NR];
    const Any<f64>* S[NR];
    for (int i = 0; i < NR; ++i) {
        hs[i] = ch[i].h;
        S[i] = ch[i].S;
    }
    int x = 0;
    if (x0 == 0) {
        for (int i = 0; i < NR; ++i) H[i][0] = hs[i] = ZOT_CHAIN_ADD(hs[i], S[i][mw - 1]);
        x = 1;
    }
    for (; x < n; ++x) {
        const int X = x0 + x;
        for (int i = 0; i < NR; ++i) H[i][x] = hs[i] = ZOT_CHAIN_ADD(hs[i] - S[i][X - 1], S[i][X - 1 + mw]);
    }
    for (int i = 0; i < NR; ++i) ch[i].h = hs[i];
}

template <RowClass K>
inline void fill(RowChain* ch, int nr, int x0, int n, f64 (*H)[kSeg]) {
    if constexpr (K == RowClass::Running) {
        if (nr == kRows)
            fill_running<kRows, false>(ch, x0, n, H);
        else
            for (int i = 0; i < nr; ++i) {
                if (ch[i].last)
                    fill_running<1, true>(ch + i, x0, n, H + i);
                else
                    fill_running<1, false>(ch + i, x0, n, H + i);
            }
    } else if constexpr (K == RowClass::Generic) {
        if (nr == kRows)
            fill_generic<kRows>(ch, x0, n, H);
        else
            for (int i = 0; i < nr; ++i) fill_generic<1>(ch + i, x0, n, H + i);
    }
}
#undef ZOT_CHAIN_ADD

// --- Column sums of bytes in 16-bit lanes -------------------------------------------------------
//
// col[e] += enter[e] - leave[e] for e < P (a multiple of 32; col holds P sums), 32 elements a
// step; exact while the rows summed times 255 stay below 2^16. The entering row is read for its n
// elements (lanes at or beyond n read nothing and add 0) and, when keep is not null, stored to
// keep[0 .. P) for a caller that reads its rows again after the image is overwritten; a leaving
// row (null: none) is read whole, P bytes, as such a kept row.
inline void columns_slide_u16(const u8* enter, s64 n, const u8* leave, s64 P, u16* col, u8* keep) {
    for (s64 x = 0; x < P; x += 32) {
        const __m256i in = load<u8, 32>(enter + x, first_lanes<32>(n - x));
        __m512i v = _mm512_add_epi16(_mm512_loadu_si512(col + x), _mm512_cvtepu8_epi16(in));
        if (leave)
            v = _mm512_sub_epi16(v, _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(leave + x))));
        _mm512_storeu_si512(col + x, v);
        if (keep) _mm256_storeu_si256(reinterpret_cast<__m256i*>(keep + x), in);
    }
}
// The 32 window sums col[x + j] + col[x + j + 1] + ... + col[x + j + m - 1], j < 32, in 16-bit
// lanes (col holds x + m + 31 sums); exact while each window sum stays below 2^16.
#ifdef ZOT_EMULATED_AVX512
// The portable build's form: the sums of lanes 0 .. 15 and 16 .. 31 in 256-bit registers of their
// own (a 512-bit sum went through the stack at every addition).
inline __attribute__((always_inline)) void window_u16_halves(const u16* col, s64 x, int m, __m256i (&S)[2]) {
    auto at = [col](s64 i) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + i)); };
    S[0] = at(x);
    S[1] = at(x + 16);
    for (int k = 1; k < m; ++k) {
        S[0] = _mm256_add_epi16(S[0], at(x + k));
        S[1] = _mm256_add_epi16(S[1], at(x + k + 16));
    }
}
#endif
inline __m512i window_u16(const u16* col, s64 x, int m) {
#ifdef ZOT_EMULATED_AVX512
    __m256i h[2];
    window_u16_halves(col, x, m, h);
    return zot_emu::join<__m512i>(h[0], h[1]);
#else
    __m512i S = _mm512_loadu_si512(col + x);
    for (int k = 1; k < m; ++k) S = _mm512_add_epi16(S, _mm512_loadu_si512(col + x + k));
    return S;
#endif
}

// --- Running sums of row sums in single precision (the order RowsFirst) --------------------------
//
// Each window row r is reduced once to its row sums h_r (by a method of the caller), and the
// vertical sum runs over them: for every column,
//   P_0 = ((h_0 + h_1) + ...) + h_{mh-2}          (h_0 alone for mh = 2)
//   S_y = P_y + h_{y+mh-1},  out_y = S_y * scale,  P_{y+1} = S_y - h_y
// for the H output rows y (mh >= 2; a mask one row high gives out_y = h_y * scale).
//
// A method M forms the W row sums of up to M::kGroup window rows side by side, left to right,
// and hands them to the frame in chunks of adjacent columns: m.rows<G>(s, W, sinks) calls
// sinks[g](x0, n, h) with lanes 0 .. n-1 of h (a register of 4, 8 or 16 floats) the row sums of
// columns x0 .. x0+n-1 of row s[g]. The frame applies the phase of the window row to those
// columns at once (all reads of a chunk before its writes), so no row of row sums is kept beyond
// the homes:
//   first row        h -> home of h_0 and home of P      (P = h_0)
//   ring rows        h -> home of h_r, P := P + h
//   partial rows     P := P + h                           (only when H < mh)
//   steady rows      S = P + h, out = S * scale, h -> old home of P, P := S - h_y -> next home
//   closing rows     S = P + h, out = S * scale, P := S - h_y (P stays in one home)
//   last row         out = (P + h) * scale
// Out of place the destination rows hold the row sums still needed; in place they live in a ring
// of rows in the caller's buffer.

// Rows of the homes and of the output. Image rows lie whole byte steps apart, whatever the
// remainder mod 4; ring rows L floats apart.
struct OutHomes {
    f32* d;
    s64 step;  // bytes
    int H, mh, K;
    f32* row(s64 r) const { return row_at(d, step, r); }
    f32* h_home(int r) const { return row(r); }
    f32* p_prime() const { return row(K - 1); }
    f32* p_steady(int y) const { return row(s64(y) + mh - 1); }
    f32* p_next(int y) const { return row(s64(y) + mh); }
    f32* p_close() const { return row(H - 1); }
    f32* oldest(int y) const { return row(y); }
    f32* out(int y) const { return row(y); }
};
struct InHomes {
    f32* img;
    s64 step;  // bytes
    f32* ring;
    s64 L;  // floats between ring rows
    int H, mh, K;
    f32* slot(s64 j) const { return ring + j * L; }
    f32* h_home(int r) const { return slot(r % mh); }
    f32* p_prime() const { return slot(K - 1); }
    f32* p_steady(int y) const { return slot((s64(y) + mh - 1) % mh); }
    f32* p_next(int y) const { return slot(y % mh); }
    f32* p_close() const { return slot((H - 1) % mh); }
    f32* oldest(int y) const { return slot(y % mh); }
    f32* out(int y) const { return row_at(img, step, y); }
};

// The first n of 16 lanes (none for n <= 0, all for n >= 16).
inline __mmask16 lanes(s64 n) {
    return n >= 16 ? __mmask16(0xFFFF) : n <= 0 ? __mmask16(0) : __mmask16((1u << n) - 1);
}

// Mean: a mask one row high, out = h * scale with no partial row.
enum Phase { First, Ring, Partial, Steady, Closing, Last, Mean };

// Vector operations of one chunk width; whole chunks use plain loads and stores.
template <class V>
struct Ops;
template <>
struct Ops<__m512> {
    static constexpr int N = 16;
    static __m512 ld(const f32* p, int n) {
        return n == N ? _mm512_loadu_ps(p) : _mm512_maskz_loadu_ps(lanes(n), p);
    }
    static void st(f32* p, int n, __m512 v) {
        if (n == N) _mm512_storeu_ps(p, v);
        else _mm512_mask_storeu_ps(p, lanes(n), v);
    }
    static __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
    static __m512 sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
    static __m512 mul(__m512 a, f32 b) { return _mm512_mul_ps(a, _mm512_set1_ps(b)); }
};
template <>
struct Ops<__m256> {
    static constexpr int N = 8;
    static __m256 ld(const f32* p, int n) {
        return n == N ? _mm256_loadu_ps(p) : _mm256_maskz_loadu_ps(__mmask8(lanes(n)), p);
    }
    static void st(f32* p, int n, __m256 v) {
        if (n == N) _mm256_storeu_ps(p, v);
        else _mm256_mask_storeu_ps(p, __mmask8(lanes(n)), v);
    }
    static __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
    static __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
    static __m256 mul(__m256 a, f32 b) { return _mm256_mul_ps(a, _mm256_set1_ps(b)); }
};
template <>
struct Ops<__m128> {
    static constexpr int N = 4;
    static __m128 ld(const f32* p, int n) {
        return n == N ? _mm_loadu_ps(p) : _mm_maskz_loadu_ps(__mmask8(lanes(n)), p);
    }
    static void st(f32* p, int n, __m128 v) {
        if (n == N) _mm_storeu_ps(p, v);
        else _mm_mask_storeu_ps(p, __mmask8(lanes(n)), v);
    }
    static __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
    static __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
    static __m128 mul(__m128 a, f32 b) { return _mm_mul_ps(a, _mm_set1_ps(b)); }
};

// What the frame does with the row sums of one window row: roles of the pointers by phase (see
// above); every pointer addresses column 0 of its row.
struct Sink {
    int ph;
    f32 *a, *p, *hy, *o, *pn;
    f32 scale;
    // O: the vector operations (a caller's own may state the sums' sources, as Ops<V>'s do not).
    template <class V, class O = Ops<V>>
    __attribute__((always_inline)) void operator()(s64 x, int n, V h) const {
        switch (ph) {
        case First:
            O::st(a + x, n, h);
            O::st(p + x, n, h);
            break;
        case Ring:
        case Partial: {
            const V pv = O::ld(p + x, n);
            if (ph == Ring) O::st(a + x, n, h);
            O::st(p + x, n, O::add(pv, h));
            break;
        }
        case Steady:
        case Closing: {
            const V pv = O::ld(p + x, n);
            const V old = O::ld(hy + x, n);
            const V s = O::add(pv, h);
            O::st(o + x, n, O::mul(s, scale));
            if (ph == Steady) O::st(p + x, n, h);
            O::st(pn + x, n, O::sub(s, old));
            break;
        }
        case Last:
            O::st(o + x, n, O::mul(O::add(O::ld(p + x, n), h), scale));
            break;
        default:
            O::st(o + x, n, O::mul(h, scale));
        }
    }
};

// The sink of window row r.
template <class Homes>
Sink sink_of(const Homes& hm, int r, f32 scale) {
    const int H = hm.H, mh = hm.mh, K = hm.K;
    if (r == 0) return {First, hm.h_home(0), hm.p_prime(), nullptr, nullptr, nullptr, scale};
    if (r <= K - 2) return {Ring, hm.h_home(r), hm.p_prime(), nullptr, nullptr, nullptr, scale};
    if (r <= mh - 2) return {Partial, nullptr, hm.p_prime(), nullptr, nullptr, nullptr, scale};
    const int y = r - mh + 1;
    if (y <= H - mh - 1)
        return {Steady, nullptr, hm.p_steady(y), hm.oldest(y), hm.out(y), hm.p_next(y), scale};
    if (y <= H - 2)
        return {Closing, nullptr, hm.p_close(), hm.oldest(y), hm.out(y), hm.p_close(), scale};
    return {Last, nullptr, hm.p_close(), nullptr, hm.out(H - 1), nullptr, scale};
}

// Runs the six phases over the H + mh - 1 window rows, up to gmax consecutive rows at a time: the
// method forms their row sums side by side (independent chains) and hands each chunk to each
// row's sink in row order, so every column sees the same operations in the same order as row by
// row. win: window row 0; wstep: window row step in bytes.
template <class M, class Homes>
void run_rows_first(const M& m, const f32* win, s64 wstep, const Homes& hm, int W, f32 scale, int gmax) {
    const int total = hm.H + hm.mh - 1;
    for (int r = 0; r < total;) {
        const int g = std::min(gmax, total - r);
        const f32* s[4];
        Sink k[4];
        for (int i = 0; i < g; ++i) {
            s[i] = row_at(win, wstep, r + i);
            k[i] = sink_of(hm, r + i, scale);
        }
        if constexpr (M::kGroup >= 4)
            if (g == 4) {
                m.template rows<4>(s, W, k);
                r += 4;
                continue;
            }
        if constexpr (M::kGroup >= 2)
            if (g >= 2) {
                m.template rows<2>(s, W, k);
                r += 2;
                continue;
            }
        m.template rows<1>(s, W, k);
        r += 1;
    }
}

// Out of place: win the top-left pixel of the window of output pixel (0, 0); the H rows of dst
// hold the row sums still needed.
template <class M>
void rows_first_out(const M& m, const f32* win, s64 wstep, f32* dst, s64 dstep, ImageSize roi, int mh,
                    f32 scale) {
    const int H = roi.height;
    OutHomes hm{dst, dstep, H, mh, std::min(mh, H)};
    run_rows_first(m, win, wstep, hm, roi.width, scale, M::kGroup);
}

// In place: img the region's first pixel, whose window starts ay rows above and ax columns left
// of it and reaches ry rows below; the row sums live in a ring of mh rows L floats apart.
template <class M>
void rows_first_in(const M& m, f32* img, s64 step, ImageSize roi, int mh, int ax, int ay, int ry, f32* ring,
                   s64 L, f32 scale) {
    const int H = roi.height;
    const f32* win = row_at<const f32>(img, step, -s64(ay)) - s64(ax);
    InHomes hm{img, step, ring, L, H, mh, std::min(mh, H)};
    // Row i of a group writes image row r_i - mh + 1, which an earlier row of the group reads
    // when r_i - r_j = mh - 1 - ay: groups stay shorter than that distance.
    run_rows_first(m, win, step, hm, roi.width, scale, std::max(1, std::min(M::kGroup, ry)));
}

}  // namespace zot::window
