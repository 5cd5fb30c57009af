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

#include "vector/rules.h"
#include "zotip/types.h"

namespace zot::stats {

// Column sums: S holds the running sums of the n elements of a row.
template <class I, class T>
inline void column_sums(const T* src, s64 ss, f32* dst, s64 ds, s64 n, s64 h, int mask, int anchor) {
    std::vector<I> S(size_t(n), I(0));
    I* s = S.data();
    const T* top = row_at(src, ss, -s64(anchor));
    for (int k = 0; k < mask; ++k) {
        const T* p = row_at(top, ss, k);
        for (s64 i = 0; i < n; ++i) s[i] += I(p[i]);
    }
    for (s64 i = 0; i < n; ++i) dst[i] = f32(s[i]);
    for (s64 y = 1; y < h; ++y) {
        const T* e = row_at(src, ss, y - anchor + mask - 1);
        const T* l = row_at(src, ss, y - 1 - anchor);
        f32* d = row_at(dst, ds, y);
        for (s64 i = 0; i < n; ++i) {
            s[i] += I(e[i]) - I(l[i]);
            d[i] = f32(s[i]);
        }
    }
}

// Row sums: per row and channel the first window in full, then one update per pixel; nothing past
// the window of the row's last pixel is read.
template <class I, class T, int C>
inline void row_sums(const T* src, s64 ss, f32* dst, s64 ds, s64 w, s64 h, int mask, int anchor) {
    for (s64 y = 0; y < h; ++y) {
        const T* s = row_at(src, ss, y) - s64(anchor) * C;
        f32* d = row_at(dst, ds, y);
        I S[C] = {};
        for (s64 k = 0; k < mask; ++k)
            for (int c = 0; c < C; ++c) S[c] += I(s[k * C + c]);
        for (s64 x = 0;; ++x) {
            for (int c = 0; c < C; ++c) d[x * C + c] = f32(S[c]);
            if (x + 1 == w) break;
            for (int c = 0; c < C; ++c) S[c] += I(s[(x + mask) * C + c]) - I(s[x * C + c]);
        }
    }
}

// Checks, in order: (16-bit three-channel column sums only) a width or height below 1 -6; a null
// source or destination -8; (16u row sums) a width or height below 1 -6; a mask size below 1 -33;
// an anchor outside [0, maskSize) -34. The forms that test no size write nothing and return 0
// for an empty region. A destination row that does not fit in 31 bits -232.
template <class T, int C, bool Column>
inline StatusCode sum_window(const T* src, int ss, f32* dst, int ds, ImageSize r, int mask, int anchor) {
    constexpr bool kSizeFirst = Column && C == 3 && sizeof(T) == 2;
    constexpr bool kSizeAfterPointers = !Column && std::is_same_v<T, u16>;
    const bool empty = r.width < 1 || r.height < 1;
    if (kSizeFirst && empty) return StatusBadSize;
    if (!src || !dst) return StatusNullPointer;
    if (kSizeAfterPointers && empty) return StatusBadSize;
    if (mask < 1) return StatusBadMaskSize;
    if (anchor < 0 || anchor >= mask) return StatusBadAnchor;
    if (empty) return StatusOk;
    const s64 n = s64(r.width) * C;
    if (!fits31(n * 4)) return StatusSizeOverflow;
    const bool narrow = s64(mask) * Limits<T>::hi <= kMax31 && s64(mask) * -s64(Limits<T>::lo) <= kMax31;
    if constexpr (Column) {
        if (narrow) column_sums<s32>(src, ss, dst, ds, n, r.height, mask, anchor);
        else column_sums<s64>(src, ss, dst, ds, n, r.height, mask, anchor);
    } else {
        if (narrow) row_sums<s32, T, C>(src, ss, dst, ds, r.width, r.height, mask, anchor);
        else row_sums<s64, T, C>(src, ss, dst, ds, r.width, r.height, mask, anchor);
    }
    return StatusOk;
}

template <class T, int C>
inline StatusCode sum_window_row(const T* src, int ss, f32* dst, int ds, ImageSize r, int mask, int anchor) {
    return sum_window<T, C, false>(src, ss, dst, ds, r, mask, anchor);
}
template <class T, int C>
inline StatusCode sum_window_column(const T* src, int ss, f32* dst, int ds, ImageSize r, int mask, int anchor) {
    return sum_window<T, C, true>(src, ss, dst, ds, r, mask, anchor);
}

}  // namespace zot::stats
