// The row-ring form of the bordered-filter driver, for separable filters whose work buffer holds
// only a ring of 2m + 1 rows of row-pass values (m = 1 for a 3x3 mask, 2 for 5x5) and no border
// strips. Every source tap outside the region is mapped by the border word: rows first, then
// columns; a side flagged in memory is read from memory; replicate takes the nearest edge pixel;
// mirror reflects about the edge pixel without repeating it, a reflection that would pass the
// opposite side being clamped to that side's edge pixel unless that side is in memory; the
// constant kind gives the border value for every tap of an unmapped row or column (corners too).
// The rule is the same at every height: over a region two rows high, mirrored with neither row
// side in memory, output row 1 reads rows 1, 0, 1, 0, 0 through a mask of five rows.
//
// What a kernel class K must provide:
//
//   using Src, Acc, Dst;                  source element, ring value and destination element
//   static constexpr int m;               the mask reaches m pixels each way
//   static Acc point(const Acc* taps);    the row value of taps[0..2m] (columns x-m .. x+m)
//   static void body(const Src* s, Acc* out, int n);
//                                         out[x] = point(s[x-m..x+m]) for 0 <= x < n, reading
//                                         only s[-m] .. s[n-1+m] (masked tails)
//   static void fill(Acc v, Acc* out, int n);
//   static bool streams(ImageSize roi);   whether col may write with non-temporal stores
//   static void col(Acc* const* r, Dst* d, int n, bool nt);
//                                         d[x] from r[0][x] .. r[2m][x] for 0 <= x < n
//
// Every row value, in the body or at the edges, must be the same function of its taps, so the
// result depends on neither the path nor the address. The source is read only where a tap maps:
// rows 0 .. h-1, the flagged sides up to m pixels out. src == dst filters in place (the caller
// has checked the steps are equal): a ring row of a region row that has been overwritten is
// copied from the ring, never read again. filter_strips needs no work buffer: its rings of column
// strips lie on the stack (out of place only).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "simd/access.h"
#include "filter/driver/bordered.h"

namespace zot::filt {

// The ring's bytes: 2m + 1 rows of the width rounded up to 16 values of four bytes, and 32 bytes
// to align the first row.
inline s64 ring_bytes(s64 width, int m) { return s64(2 * m + 1) * 4 * ((width + 15) & ~s64(15)) + 32; }

// Maps a row or column index p of a side of length n onto the index to read, or kOutside for the
// constant kind's value. lowMem / highMem: the memory before index 0 / from index n is valid.
struct BorderMap {
    static constexpr int kOutside = INT32_MIN;
    int kind;
    static int map(int p, int n, int kind, bool lowMem, bool highMem) {
        if (p >= 0 && p < n) return p;
        if (p < 0) {
            if (lowMem) return p;
            if (kind == BorderConstant) return kOutside;
            if (kind == BorderReplicate) return 0;
            const int r = -p;
            return highMem ? r : std::min(r, n - 1);
        }
        if (highMem) return p;
        if (kind == BorderConstant) return kOutside;
        if (kind == BorderReplicate) return n - 1;
        int d = p - (n - 1);
        if (!lowMem) d = std::min(d, n - 1);
        return n - 1 - d;
    }
};

template <class K>
struct RowRing {
    using S = typename K::Src;
    using A = typename K::Acc;
    using D = typename K::Dst;
    static constexpr int m = K::m;
    static constexpr int k = 2 * m + 1;

    struct Call {
        const S* src;
        s64 ss;
        int w, h, kind;
        bool inT, inB, inL, inR;
        S v;
        int rowOf(int p) const { return BorderMap::map(p, h, kind, inT, inB); }
        int colOf(int c) const { return BorderMap::map(c, w, kind, inL, inR); }
    };

    // The row values of columns x0 .. x1-1 of source row j (or of a constant row) into
    // out[0 .. x1-x0).
    static void row_pass(const Call& c, int j, A* out, int x0, int x1) {
        const int w = c.w;
        if (j == BorderMap::kOutside) {
            A t[k];
            for (int i = 0; i < k; ++i) t[i] = A(c.v);
            K::fill(K::point(t), out, x1 - x0);
            return;
        }
        const Any<S>* row = any_row(c.src, c.ss, j);
        const int b0 = std::max(x0, c.inL ? 0 : m), b1 = std::min(x1, c.inR ? w : w - m);
        auto edge = [&](int x) {
            A t[k];
            for (int i = 0; i < k; ++i) {
                const int cx = c.colOf(x - m + i);
                t[i] = cx == BorderMap::kOutside ? A(c.v) : A(row[cx]);
            }
            out[x - x0] = K::point(t);
        };
        if (b1 > b0) {
            for (int x = x0; x < b0; ++x) edge(x);
            K::body(reinterpret_cast<const S*>(row) + b0, out + (b0 - x0), b1 - b0);
            for (int x = b1; x < x1; ++x) edge(x);
        } else {
            for (int x = x0; x < x1; ++x) edge(x);
        }
    }
    static void row_pass(const Call& c, int j, A* out) { row_pass(c, j, out, 0, c.w); }

    static Call call_of(const S* src, s64 ss, ImageSize roi, BorderType border, S v) {
        const unsigned u = unsigned(border);
        return Call{src, ss, roi.width, roi.height, border_kind(border),
                    bool(u & BorderTopInMemory), bool(u & BorderBottomInMemory),
                    bool(u & BorderLeftInMemory), bool(u & BorderRightInMemory), v};
    }

    // Down the rows of columns x0 .. x0+n-1 with the ring in slot[0 .. k) (rows of n values).
    static void run_rows(const Call& c, A** slot, D* dst, s64 ds, int x0, int n, bool nt) {
        const int h = c.h;
        // Positions -m .. m-1 around row 0; nothing is written yet, so all from the source.
        for (int i = 0; i < k - 1; ++i) row_pass(c, c.rowOf(i - m), slot[i], x0, x0 + n);
        for (int y = 0; y < h; ++y) {
            const int p = y + m, j = c.rowOf(p);
            if (j != BorderMap::kOutside && j >= 0 && j < h && j < p && j >= y - m)
                std::memcpy(slot[k - 1], slot[j - (y - m)], size_t(n) * sizeof(A));
            else
                row_pass(c, j, slot[k - 1], x0, x0 + n);
            K::col(slot, row_at(dst, ds, y) + x0, n, nt);
            A* t = slot[0];
            for (int i = 0; i < k - 1; ++i) slot[i] = slot[i + 1];
            slot[k - 1] = t;
        }
    }

    static void filter(const S* src, s64 ss, D* dst, s64 ds, ImageSize roi, BorderType border,
                       S v, u8* buf) {
        const Call c = call_of(src, ss, roi, border, v);
        const s64 L = (s64(c.w) + 15) & ~s64(15);
        // The rows start on a 64-byte boundary when the ring's 32 spare bytes reach one, else on
        // a 32-byte boundary (rows are whole multiples of 64 bytes): 16-lane steps over rows 32
        // bytes off a line boundary each touch two lines, and took 1.25-1.4 times as long.
        const uintptr_t to64 = (64 - (reinterpret_cast<uintptr_t>(buf) & 63)) & 63;
        const uintptr_t skip = to64 <= 32 ? to64 : (32 - (reinterpret_cast<uintptr_t>(buf) & 31)) & 31;
        A* base = reinterpret_cast<A*>(buf + skip);
        A* slot[k];
        for (int i = 0; i < k; ++i) slot[i] = base + L * i;
        const bool nt = K::streams(roi);
        run_rows(c, slot, dst, ds, 0, c.w, nt);
        if (nt) _mm_sfence();
    }

    // The direct form, for filters given no work buffer for a ring (out of place only): the
    // region is cut into strips of kStrip columns, each filtered down all its rows with its ring
    // in a tile on the stack. Values are those of filter(). The portable build's strips are
    // wider: with 512 columns its 1920x1080 3x3 and 5x5 derivatives took 1.05-1.3 times as long
    // (the source rows read in pieces a row step apart); the 5x5 tile is then 20 KiB.
#ifdef ZOT_EMULATED_AVX512
    static constexpr int kStrip = 2048;
#else
    static constexpr int kStrip = 512;
#endif
    static void filter_strips(const S* src, s64 ss, D* dst, s64 ds, ImageSize roi,
                              BorderType border, S v) {
        const Call c = call_of(src, ss, roi, border, v);
        alignas(64) A tile[k][kStrip];
        const bool nt = K::streams(roi);
        for (int x0 = 0; x0 < c.w; x0 += kStrip) {
            A* slot[k];
            for (int i = 0; i < k; ++i) slot[i] = tile[i];
            run_rows(c, slot, dst, ds, x0, std::min(kStrip, c.w - x0), nt);
        }
        if (nt) _mm_sfence();
    }
};

}  // namespace zot::filt
