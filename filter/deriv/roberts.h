// Roberts cross differences with borders: Down gives D(x, y) = S(x, y) - S(x-1, y-1), Up gives
// D(x, y) = S(x, y) - S(x+1, y-1), saturated for integers (exact difference), single precision for
// 32f. The neighbour is mapped by the border word as in the row-ring driver (rows first, then the
// column). The bulk is the image subtraction of the arithmetic family; the pixels whose neighbour
// comes from the border rule are single differences of the same rule.
//
// Out of place: row 0 against its neighbour row built in the work buffer, then rows 1 .. h-1 as
// one region subtraction (all columns when the side column is in memory, else all but the edge
// pixel, which is taken per row). 8u sources to 16s: each row against its mapped neighbour row,
// with no work buffer. In place: each row's neighbour row is saved into one of two
// buffer rows before that row is overwritten.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "filter/deriv/checks.h"
#include "filter/driver/rows.h"
#include "image/arith/addsub.h"
#include "simd/align.h"
#include "simd/lanes.h"

namespace zot::deriv {

// Work buffer of the Roberts filters: two rows of the width rounded up to 16 elements and 64
// bytes; none for 8u to 16s sources, which report 64 bytes.
inline s64 roberts_bytes(s64 width, int es) { return 2 * s64(es) * ((width + 15) & ~s64(15)) + 64; }

template <bool Up, class T, class D = T>
struct Roberts {
    using Map = filt::BorderMap;
    const T* src;
    s64 ss;
    int w, h, kind;
    bool inT, inB, inL, inR;
    T v;

    static D diff(T a, T b) {
        if constexpr (std::is_same_v<T, f32>) return a - b;
        else return D(std::clamp<s32>(s32(a) - s32(b), INT16_MIN, INT16_MAX));
    }
    // The neighbour value of column x for a row whose row above maps to j.
    T tap(int j, int x) const {
        const int c = Map::map(Up ? x + 1 : x - 1, w, kind, inL, inR);
        if (j == Map::kOutside || c == Map::kOutside) return v;
        return any_row(src, ss, j)[c];
    }
    // The neighbour row of row y (w values) into b.
    void neighbours(int y, T* b) const {
        const int j = Map::map(y - 1, h, kind, inT, inB);
        if (j == Map::kOutside) {
            std::fill(b, b + w, v);
            return;
        }
        const T* row = row_at(src, ss, j);
        if (Up) {
            if (w > 1) std::memcpy(b, row + 1, size_t(w - 1) * sizeof(T));
            b[w - 1] = tap(j, w - 1);
        } else {
            b[0] = tap(j, 0);
            if (w > 1) std::memcpy(b + 1, row, size_t(w - 1) * sizeof(T));
        }
    }
    static void sub_rows(const T* first, s64 fs, const T* second, s64 ss2, T* d, s64 ds, int rw,
                         int rh) {
        arith::run2<arith::Sub, T, 1, false>(first, fs, second, ss2, d, ds, ImageSize{rw, rh}, 0);
    }

    // d[x] = a[x] - b[x] (b null: the border value) for 0 <= x < n, 8u to 16s, 32 lanes a step.
    void sub8(const u8* a, const u8* b, s16* d, int n) const {
        const __m512i vv = _mm512_set1_epi16(s16(v));
        for (int x = 0; x < n; x += 32) {
            const __mmask32 q = first_n<32>(n - x);
            const __m512i p = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(q, a + x));
            const __m512i r = b ? _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(q, b + x)) : vv;
            _mm512_mask_storeu_epi16(d + x, q, _mm512_sub_epi16(p, r));
        }
    }
    // 8u to 16s, no work buffer: each row against its mapped neighbour row, the edge pixel
    // whose neighbour column comes from the border rule taken alone.
    void run_direct(D* dst, s64 ds) const {
        const int e = Up ? w - 1 : 0;
        const bool side = Up ? inR : inL;
        for (int y = 0; y < h; ++y) {
            const T* row = row_at(src, ss, y);
            D* d = row_at(dst, ds, y);
            const int j = Map::map(y - 1, h, kind, inT, inB);
            if (j == Map::kOutside) {
                sub8(row, nullptr, d, w);
                continue;
            }
            const T* nb = row_at(src, ss, j) + (Up ? 1 : -1);
            const int lo = Up || side ? 0 : 1, hi = !Up || side ? w : w - 1;
            sub8(row + lo, nb + lo, d + lo, hi - lo);
            if (!side) any_row(dst, ds, y)[e] = diff(row[e], tap(j, e));
        }
    }

    void run(T* dst, s64 ds, u8* buf) const {
        const s64 W16 = (s64(w) + 15) & ~s64(15);
        // The two rows start on 64 bytes inside the buffer, whose size holds the 64 bytes for it.
        T* b0 = reinterpret_cast<T*>(align_up_ptr(buf, 64));
        T* b1 = b0 + W16;
        if (static_cast<const void*>(src) == static_cast<const void*>(dst)) {
            neighbours(0, b0);
            for (int y = 0; y < h; ++y) {
                if (y + 1 < h) neighbours(y + 1, b1);
                T* row = row_at(dst, ds, y);
                sub_rows(b0, 0, row, 0, row, 0, w, 1);
                std::swap(b0, b1);
            }
            return;
        }
        neighbours(0, b0);
        sub_rows(b0, 0, src, 0, dst, 0, w, 1);
        if (h == 1) return;
        const bool side = Up ? inR : inL;
        const T* s1 = row_at(src, ss, 1);
        T* d1 = row_at(dst, ds, 1);
        if (side) {
            sub_rows(row_at(src, ss, 0) + (Up ? 1 : -1), ss, s1, ss, d1, ds, w, h - 1);
            return;
        }
        const int e = Up ? w - 1 : 0;  // the edge pixel
        if (w > 1)
            sub_rows(row_at(src, ss, 0) + (Up ? 1 : 0), ss, s1 + (Up ? 0 : 1), ss,
                     d1 + (Up ? 0 : 1), ds, w - 1, h - 1);
        for (int y = 1; y < h; ++y)
            any_row(dst, ds, y)[e] = diff(any_row(src, ss, y)[e], tap(y - 1, e));
    }
};

// 8u sources (to 16s) test only the destination step and use no work buffer.
template <bool Up, class Chk, class T, class D>
StatusCode roberts(const T* src, int ss, D* dst, int ds, ImageSize roi, MaskCode mask,
                   BorderType border, T value, u8* buf) {
    constexpr bool direct = std::is_same_v<T, u8>;
    if (StatusCode st = entry_checks<Chk>(src, ss, direct ? 1 : s64(sizeof(D)), dst, ds, s64(sizeof(D)), roi,
                                          mask == Mask3x3, border, buf))
        return st;
    if constexpr (!direct) {
        if (static_cast<const void*>(src) == static_cast<const void*>(dst) && ss != ds)
            return StatusBadStep;
        if (!fits31(roberts_bytes(roi.width, int(sizeof(T))))) return StatusSizeOverflow;
    }
    const unsigned u = unsigned(border);
    const Roberts<Up, T, D> r{src, ss, roi.width, roi.height, filt::border_kind(border),
                           bool(u & BorderTopInMemory), bool(u & BorderBottomInMemory),
                           bool(u & BorderLeftInMemory), bool(u & BorderRightInMemory), value};
    if constexpr (direct) r.run_direct(dst, ds);
    else r.run(dst, ds, buf);
    return StatusOk;
}

}  // namespace zot::deriv
