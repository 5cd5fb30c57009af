// Roberts cross differences with borders: Down gives D(x, y) = S(x, y) - S(x-1, y-1), Up gives
// D(x, y) = S(x, y) - S(x+1, y-1), saturated for integers (exact difference), single precision for
// 32f. The neighbour is mapped by the border word as in the row-ring driver (rows first, then the
// column). The bulk is the image subtraction of the arithmetic family; the pixels whose neighbour
// comes from the border rule are single differences of the same rule.
//
// Out of place: row 0 against its neighbour row built in the work buffer, then rows 1 .. h-1 as
// one region subtraction (all columns when the side column is in memory, else all but the edge
// pixel, which is taken per row). In place: each row's neighbour row is saved into one of two
// buffer rows before that row is overwritten.
#pragma once

#include <algorithm>
#include <cstring>

#include "filter/driver/rows.h"
#include "image/arith/addsub.h"

namespace zot::deriv {

// Work buffer of the Roberts filters: two rows of the width rounded up to 16 elements and 64
// bytes; none for 8u to 16s sources, which report 64 bytes.
inline s64 roberts_bytes(s64 width, int es) { return 2 * s64(es) * ((width + 15) & ~s64(15)) + 64; }

template <bool Up, class T>
struct Roberts {
    using Map = filt::BorderMap;
    const T* src;
    s64 ss;
    int w, h, kind;
    bool inT, inB, inL, inR;
    T v;

    static T diff(T a, T b) {
        if constexpr (std::is_same_v<T, f32>) return a - b;
        else return T(std::clamp<s32>(s32(a) - s32(b), INT16_MIN, INT16_MAX));
    }
    // The neighbour value of column x for a row whose row above maps to j.
    T tap(int j, int x) const {
        const int c = Map::map(Up ? x + 1 : x - 1, w, kind, inL, inR);
        if (j == Map::kOutside || c == Map::kOutside) return v;
        return filt::any_row(src, ss, j)[c];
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

    void run(T* dst, s64 ds, u8* buf) const {
        const s64 W16 = (s64(w) + 15) & ~s64(15);
        T* b0 = reinterpret_cast<T*>(buf);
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
            filt::any_row(dst, ds, y)[e] = diff(filt::any_row(src, ss, y)[e], tap(y - 1, e));
    }
};

template <bool Up, class T>
StatusCode roberts(const T* src, int ss, T* dst, int ds, ImageSize roi, MaskCode mask,
                   BorderType border, T value, u8* buf) {
    if (!src || !dst || !buf) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (((ss | ds) & (int(sizeof(T)) - 1)) != 0) return StatusStepNotMultiple;
    if (mask != Mask3x3) return StatusBadMaskSize;
    if (!filt::border_word_ok(border)) return StatusBadBorder;
    if (static_cast<const void*>(src) == static_cast<const void*>(dst) && ss != ds)
        return StatusBadStep;
    if (!fits31(roberts_bytes(roi.width, int(sizeof(T))))) return StatusSizeOverflow;
    const unsigned u = unsigned(border);
    const Roberts<Up, T> r{src, ss, roi.width, roi.height, filt::border_kind(border),
                           bool(u & BorderTopInMemory), bool(u & BorderBottomInMemory),
                           bool(u & BorderLeftInMemory), bool(u & BorderRightInMemory), value};
    r.run(dst, ds, buf);
    return StatusOk;
}

}  // namespace zot::deriv
