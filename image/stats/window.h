// Window sums along rows (SumWindowRow) and columns (SumWindowColumn) of 8u, 16u and 16s images of
// 1, 3 or 4 channels into 32f: every destination element is the exact integer sum of maskSize
// source elements of its channel, rounded once to single precision (in the rounding mode in
// force). Row sums cover the pixels x - anchor ... x - anchor + maskSize - 1 of the row, column
// sums the rows y - anchor ... y - anchor + maskSize - 1 of the column: the caller provides the
// source memory outside the region on the summed axis; no step is tested.
//
// The sums run: each row's (each column's) first window is summed in full, every later one adds
// the entering element and subtracts the leaving one, exactly, in 32-bit integers where no
// window can reach 2^31 and in 64-bit integers otherwise, so nothing drifts whatever the length.
#pragma once

#include <vector>

#include "filter/window/window.h"
#include "image/engine/entry_frames.h"
#include "image/stats/widen.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::stats {


// Column sums: S holds the running sums of the n elements of a row (the sliding-window core's
// column sums, in 32-bit lanes when narrow, else one element at a time in I).
template <class I, class T>
inline void column_sums(const T* src, s64 ss, f32* dst, s64 ds, s64 n, s64 h, int mask, int anchor) {
    std::vector<I> S(size_t(n), I(0));
    I* s = S.data();
    const T* top = row_at(src, ss, -s64(anchor));
    auto at = [](const T* p, s64 i) { return get(p, i); };
    auto emit = [&](s64 y) {
        f32* d = row_at(dst, ds, y);
        for (s64 i = 0; i < n; ++i) put(d, i, f32(s[i]));
    };
    if constexpr (std::is_same_v<I, s32>)
        window::columns_start(top, ss, mask, n, s);
    else
        window::columns_start_each<I>([&](int k) { return row_at(top, ss, k); }, mask, n, s, at);
    emit(0);
    for (s64 y = 1; y < h; ++y) {
        const T* e = row_at(src, ss, y - anchor + mask - 1);
        const T* l = row_at(src, ss, y - 1 - anchor);
        if constexpr (std::is_same_v<I, s32>) window::columns_slide(e, l, n, s);
        else window::columns_slide_each<I>(e, l, n, s, at);
        emit(y);
    }
}

// Row sums: per row and channel the first window in full, then one update per pixel; nothing past
// the window of the row's last pixel is read.
template <class I, class T, int C>
inline void row_sums(const T* src, s64 ss, f32* dst, s64 ds, s64 w, s64 h, int mask, int anchor) {
    for (s64 y = 0; y < h; ++y) {
        const T* s = row_at(src, ss, y) - s64(anchor) * C;
        f32* d = row_at(dst, ds, y);
        window::row_sums_running<I, C>([s](s64 x, int c) { return get(s, x * C + c); }, w, mask,
                                       [d](s64 x, int c, I v) { put(d, x * C + c, f32(v)); });
    }
}

// Lanes of v moved up by K lanes, zeros below.
template <int K>
inline __m512i lanes_up(__m512i v) {
    if constexpr (K >= 16) return _mm512_setzero_si512();
    else return _mm512_alignr_epi32(v, _mm512_setzero_si512(), 16 - K);
}

// Row sums in 32-bit lanes, sixteen elements at a time: the element e = x C + c of a row is the
// one C before it plus the difference d(e) of the entering and the leaving value, so a register
// is the last C sums of the one before (lane i taking lane 16 - C + i mod C) plus the sums of d
// over the lanes i, i - C, i - 2C, ... (four shifted additions). The first pixel's windows are
// summed in full; every sum is exact.
#if ZOT_EMULATED_AVX512
// The portable build's form of the same sums, eight elements at a time in 256-bit registers (the
// 512-bit lane shifts and the lane permute take several AVX2 steps each, the masked loads and
// stores of the row ends more). The sums are exact integers, so they do not depend on how they are
// formed. A row's first eight elements and its end go through small buffers: nothing outside the
// windows is read, nothing past the row written.
template <class T>
inline __m256i load8(const T* p) {
    if constexpr (sizeof(T) == 1) return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    else if constexpr (std::is_same_v<T, u16>) return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    else return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Lanes of v moved up by K of the eight lanes, zeros below.
template <int K>
inline __m256i lanes_up8(__m256i v) {
    if constexpr (K >= 8) {
        return _mm256_setzero_si256();
    } else if constexpr (K == 4) {
        return _mm256_permute2x128_si256(v, v, 0x08);
    } else {
        const __m256i idx = _mm256_setr_epi32(0 - K, 1 - K, 2 - K, 3 - K, 4 - K, 5 - K, 6 - K, 7 - K);
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(K - 1));
        return _mm256_and_si256(_mm256_permutevar8x32_epi32(v, idx), keep);
    }
}

template <class T, int C>
inline void row_sums_vec(const T* src, s64 ss, f32* dst, s64 ds, s64 w, s64 h, int mask, int anchor) {
    const s64 n = w * C;
    const __m256i carry_idx = _mm256_setr_epi32(8 - C + 0 % C, 8 - C + 1 % C, 8 - C + 2 % C, 8 - C + 3 % C,
                                                8 - C + 4 % C, 8 - C + 5 % C, 8 - C + 6 % C, 8 - C + 7 % C);
    constexpr int low = (1 << C) - 1;
    for (s64 y = 0; y < h; ++y) {
        const T* s = row_at(src, ss, y);
        f32* d = row_at(dst, ds, y);
        alignas(32) s32 first[8] = {};
        for (int c = 0; c < C; ++c) {
            s32 t = 0;
            for (s64 k = 0; k < mask; ++k) t += s32(get(s, (k - anchor) * C + c));
            first[c] = t;
        }
        const __m256i first_v = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
        __m256i prev = _mm256_setzero_si256();
        const T* enter = s + s64(mask - 1 - anchor) * C;
        const T* leave = s - s64(anchor + 1) * C;
        for (s64 e = 0; e < n; e += 8) {
            const s64 m = n - e < 8 ? n - e : 8;
            __m256i v;
            if (m == 8 && e > 0) {
                v = _mm256_sub_epi32(load8(enter + e), load8(leave + e));
            } else {
                // The first C lanes of the row are the first pixel's sums: the pixel before its
                // window is not read.
                const s64 from = e == 0 ? C : 0;
                T a[16] = {}, b[16] = {};
                std::memcpy(a, enter + e, size_t(m) * sizeof(T));
                if (m > from) std::memcpy(b + from, leave + e + from, size_t(m - from) * sizeof(T));
                v = _mm256_sub_epi32(load8(a), load8(b));
            }
            if (e == 0) v = _mm256_blend_epi32(v, first_v, low);
            v = _mm256_add_epi32(v, lanes_up8<C>(v));
            v = _mm256_add_epi32(v, lanes_up8<2 * C>(v));
            v = _mm256_add_epi32(v, lanes_up8<4 * C>(v));
            v = _mm256_add_epi32(v, _mm256_permutevar8x32_epi32(prev, carry_idx));
            const __m256 f = _mm256_cvtepi32_ps(v);
            if (m == 8) {
                _mm256_storeu_ps(d + e, f);
            } else {
                alignas(32) f32 out[8];
                _mm256_store_ps(out, f);
                std::memcpy(d + e, out, size_t(m) * sizeof(f32));
            }
            prev = v;
        }
    }
}
#else
template <class T, int C>
inline void row_sums_vec(const T* src, s64 ss, f32* dst, s64 ds, s64 w, s64 h, int mask, int anchor) {
    const s64 n = w * C;
    alignas(64) s32 idx[16];
    for (int i = 0; i < 16; ++i) idx[i] = 16 - C + i % C;
    const __m512i carry_idx = _mm512_load_si512(idx);
    for (s64 y = 0; y < h; ++y) {
        const T* s = row_at(src, ss, y);
        f32* d = row_at(dst, ds, y);
        alignas(64) s32 first[16] = {};
        for (int c = 0; c < C; ++c) {
            s32 t = 0;
            for (s64 k = 0; k < mask; ++k) t += s32(get(s, (k - anchor) * C + c));
            first[c] = t;
        }
        // The first register's lanes below C are the first pixel's sums.
        const __m512i first_v = _mm512_load_si512(first);
        constexpr __mmask16 low = __mmask16((1u << C) - 1);
        __m512i prev = _mm512_setzero_si512();
        const T* enter = s + s64(mask - 1 - anchor) * C;
        const T* leave = s - s64(anchor + 1) * C;
        for (s64 e = 0; e < n; e += 16) {
            const __mmask16 k = first_n<16>(n - e);
            const __mmask16 kd = e == 0 ? __mmask16(k & ~low) : k;
            __m512i v = _mm512_sub_epi32(load16(enter + e, kd), load16(leave + e, kd));
            if (e == 0) v = _mm512_mask_mov_epi32(v, low, first_v);
            v = _mm512_add_epi32(v, lanes_up<C>(v));
            v = _mm512_add_epi32(v, lanes_up<2 * C>(v));
            v = _mm512_add_epi32(v, lanes_up<4 * C>(v));
            v = _mm512_add_epi32(v, lanes_up<8 * C>(v));
            v = _mm512_add_epi32(v, _mm512_permutexvar_epi32(carry_idx, prev));
            if (k == 0xFFFF) _mm512_storeu_ps(d + e, _mm512_cvtepi32_ps(v));
            else _mm512_mask_storeu_ps(d + e, k, _mm512_cvtepi32_ps(v));
            prev = v;
        }
    }
}
#endif

// Chk: the checks in their order (engine::Checks, as the family table states them): the pointers,
// the mask size, the anchor inside [0, maskSize), and the region where the form tests it. The forms
// that test no size write nothing and return 0 for an empty region. A destination row that does
// not fit in 31 bits -232.
template <class T, int C, bool Column, class Chk>
inline StatusCode sum_window(const T* src, int ss, f32* dst, int ds, ImageSize r, int mask, int anchor) {
    engine::CheckArgsF a(r);
    a.pointers = {src, dst};
    a.mask_ok = mask >= 1;
    a.anchor_ok = anchor >= 0 && anchor < mask;
    if (StatusCode st = Chk::run(a)) return st;
    if (r.width < 1 || r.height < 1) return StatusOk;
    const s64 n = s64(r.width) * C;
    if (!fits31(n * 4)) return StatusSizeOverflow;
    const bool narrow = s64(mask) * Limits<T>::hi <= kMax31 && s64(mask) * -s64(Limits<T>::lo) <= kMax31;
    if constexpr (Column) {
        if (narrow) column_sums<s32>(src, ss, dst, ds, n, r.height, mask, anchor);
        else column_sums<s64>(src, ss, dst, ds, n, r.height, mask, anchor);
    } else {
        if (narrow) row_sums_vec<T, C>(src, ss, dst, ds, r.width, r.height, mask, anchor);
        else row_sums<s64, T, C>(src, ss, dst, ds, r.width, r.height, mask, anchor);
    }
    return StatusOk;
}

template <class T, int C, class Chk>
inline StatusCode sum_window_row(const T* src, int ss, f32* dst, int ds, ImageSize r, int mask, int anchor) {
    return sum_window<T, C, false, Chk>(src, ss, dst, ds, r, mask, anchor);
}
template <class T, int C, class Chk>
inline StatusCode sum_window_column(const T* src, int ss, f32* dst, int ds, ImageSize r, int mask, int anchor) {
    return sum_window<T, C, true, Chk>(src, ss, dst, ds, r, mask, anchor);
}

}  // namespace zot::stats
