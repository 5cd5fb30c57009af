// Maximum and minimum filters with border: 8u, 16u, 16s and 32f in C1, C3, C4 and AC4, any mask,
// anchor at ((mw - 1) / 2, (mh - 1) / 2), on the bordered-filter driver (filter/driver/bordered.h).
//
// One separable kernel over (operation, type, layout): a row pass folds each window row from its
// left pixel to its right one into a ring of mh rows in the work buffer, and a column pass folds
// the ring's rows from the oldest (top) window row to the newest. Integers are compared exactly
// (16u unsigned); 32f folds take M(r, e) = r > e ? r : e (maximum) or r < e ? r : e (minimum)
// from the first operand on, so a NaN or the sign of an equal zero comes from the window's last
// operand in that order, the same at every pixel wherever a block starts. AC4 stores the colour
// lanes only: the destination's alpha is never written.
#pragma once

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "filter/driver/bordered.h"
#include "image/copy/copy.h"
#include "image/engine/entry_frames.h"
#include "simd/align.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"
#ifdef ZOT_EMULATED_AVX512
#include "simd/emulated/masked_avx2.h"
#endif

namespace zot::rank {

// The portable build inlines every call of the row and column loops into them: the emulated
// lanes' loads are calls its inliner would otherwise keep for some kernels of a unit, as the
// unit's other kernels grow.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_RANK_LOOP __attribute__((noinline, flatten))
#else
#define ZOT_RANK_LOOP __attribute__((noinline))
#endif

using filt::FilterLayout;
using filt::Geometry;

inline s64 up32(s64 v) { return (v + 31) & ~s64(31); }

inline int element_bytes(int dt) {
    return dt == DataType8u ? 1 : (dt == DataType16u || dt == DataType16s) ? 2 : 4;
}

// The largest bordered copy in pixels: the whole region with its border when the mask is as wide
// or as high as the region, otherwise the larger of the bottom strip and the right strip.
inline s64 copy_pixels(ImageSize roi, ImageSize mask) {
    const s64 W = roi.width, H = roi.height, mw = mask.width, mh = mask.height;
    if (mw >= W || mh >= H) return (W + mw - 1) * (H + mh - 1);
    const s64 ax = (mw - 1) >> 1, ay = (mh - 1) >> 1;
    s64 a = 0;
    if (mh - 1 - ay >= 1) a = (W + mw - 1) * (2 * mh - 2 - ay);
    if (mw - 1 - ax >= 1) a = std::max(a, (H + mh - 1) * (2 * mw - 2 - ax));
    return a;
}

// The ring of mask-height rows of a block w pixels wide, each row on a 32-byte pitch.
inline s64 ring_pitch(s64 w, s64 px) { return up32(w * px); }

// The size the query reports, in 64 bits.
inline s64 buffer_size(ImageSize roi, ImageSize mask, int dt, int ch) {
    const s64 P = s64(element_bytes(dt)) * ch;
    return up32(copy_pixels(roi, mask) * P) + s64(mask.height) * ring_pitch(roi.width, P) +
           up32(s64(mask.width) * P) + (dt == DataType32f ? 64 : 0) + 32;
}

// Chk, here and in the entries below: the argument checks in their order (engine::Checks, as the
// family table states them).
template <class Chk>
inline StatusCode query(ImageSize roi, ImageSize mask, DataTypeCode dt, int ch, int* out) {
    engine::CheckArgsF a(roi);
    a.pointers = {out};
    a.mask_ok = mask.width >= 1 && mask.height >= 1;
    a.channels_ok = ch == 1 || ch == 3 || ch == 4;
    a.type_ok = dt == DataType8u || dt == DataType16u || dt == DataType16s || dt == DataType32f;
    if (StatusCode st = Chk::run(a)) return st;
    const s64 size = buffer_size(roi, mask, dt, ch);
    if (!fits31(size)) {
        *out = 0;
        return StatusSizeOverflow;
    }
    *out = int(size);
    return StatusOk;
}

// --- Lanes -------------------------------------------------------------------------------------

// M(r, e) lane by lane: integers exactly; floating point r > e ? r : e (r < e for the minimum),
// so that e comes out of an equal or unordered pair.
template <bool Max, class T>
inline __attribute__((always_inline)) Vec<T> fold(Vec<T> r, Vec<T> e) {
    if constexpr (std::is_same_v<T, f32>) return Max ? _mm512_max_ps(r, e) : _mm512_min_ps(r, e);
    else if constexpr (std::is_same_v<T, f64>) return Max ? _mm512_max_pd(r, e) : _mm512_min_pd(r, e);
    else if constexpr (std::is_same_v<T, u8>) return Max ? _mm512_max_epu8(r, e) : _mm512_min_epu8(r, e);
    else if constexpr (std::is_same_v<T, u16>) return Max ? _mm512_max_epu16(r, e) : _mm512_min_epu16(r, e);
    else return Max ? _mm512_max_epi16(r, e) : _mm512_min_epi16(r, e);
}

// --- Window rows with their border ------------------------------------------------------------

// The window rows of a whole region, its border formed row by row: window row r is region row
// r - ay extended by ax pixels to the left and rx to the right. A pixel outside the region is read
// from memory on the sides the border word declares valid (up to the mask's reach); elsewhere the
// axes outside the valid range are mapped into it, rows first: replicate takes the nearest valid
// line, mirror reflects without repeating the edge (period 2 (n - 1) over a valid range of n
// lines, n = 1 repeating), and the constant kind reads the border value. These are the strips'
// pixels, so every window holds the pixels of the driver's strips in their order.
template <class T, int C>
struct BorderedRows {
    static constexpr int kEdge = 64;  // edge pixels a side whose sources are listed
    const T* src;
    s64 ss;
    int w, h, ax, ay, rx, ry, kind;
    bool inT, inB, inL, inR;
    const T* vals;  // C values (the driver's record, zero past the colour elements)
    T* line;        // w + ax + rx pixels
    s64 lo, hi;     // the valid columns
    s32 leftOf[kEdge], rightOf[kEdge];  // the source columns of the first edge pixels

    BorderedRows(const T* src_, s64 ss_, const Geometry& g, ImageSize roi, BorderType border,
                 const T* vals_, T* line_)
        : src(src_), ss(ss_), w(roi.width), h(roi.height), ax(g.ax), ay(g.ay), rx(g.rx), ry(g.ry),
          kind(filt::border_kind(border)), inT(unsigned(border) & BorderTopInMemory),
          inB(unsigned(border) & BorderBottomInMemory), inL(unsigned(border) & BorderLeftInMemory),
          inR(unsigned(border) & BorderRightInMemory), vals(vals_), line(line_),
          lo(inL ? -ax : 0), hi(inR ? s64(w) + rx : w) {
        for (int i = 0; i < kEdge; ++i) {
            leftOf[i] = s32(axis(lo - 1 - i, lo, hi, kind));
            rightOf[i] = s32(axis(hi + i, lo, hi, kind));
        }
    }

    // v mapped into the valid range [lo, hi).
    static s64 axis(s64 v, s64 lo, s64 hi, int kind) {
        if (kind == BorderReplicate) return v < lo ? lo : v >= hi ? hi - 1 : v;
        const s64 n = hi - lo;
        if (n == 1) return lo;
        if (v < lo && lo - v < n) return 2 * lo - v;  // one reflection
        if (v >= hi && v - hi + 1 < n) return 2 * (hi - 1) - v;
        const s64 p = 2 * (n - 1), m = ((v - lo) % p + p) % p;
        return lo + (m < n ? m : p - m);
    }

    // The row of src that window row r's pixels inside the valid columns come from (as operator()
    // maps it); null for a row of the constant.
    const T* source_row(s64 r) const {
        const s64 y = r - ay;
        const bool yb = (y < 0 && !inT) || (y >= h && !inB);
        if (kind == BorderConstant && yb) return nullptr;
        return row_at(src, ss, yb ? axis(y, inT ? -ay : 0, inB ? s64(h) + ry : h, kind) : y);
    }

    const T* operator()(s64 r) const {
        T* const out = line;
        const s64 y = r - ay, n = s64(w) + ax + rx;
        const bool yb = (y < 0 && !inT) || (y >= h && !inB);
        const bool constant = kind == BorderConstant;
        if (constant && yb) {
            for (s64 x = 0; x < n; ++x)
                for (int c = 0; c < C; ++c) out[x * C + c] = vals[c];
            return out;
        }
        const s64 sy = yb ? axis(y, inT ? -ay : 0, inB ? s64(h) + ry : h, kind) : y;
        const T* row = row_at(src, ss, sy);
        if (inL && inR) return row - s64(ax) * C;
        const s64 l = lo, e = hi;
        filt::Strips<T, C, false>::copy(row + l * C, 0, out + (l + ax) * C, 0, e - l, 1);
        // Edge pixel i of a side (i = 0 next to the valid range).
        auto edge = [&](s64 i, s64 x, const s32* listed) {
            T* d = out + (x + ax) * C;
            if (constant) {
                for (int c = 0; c < C; ++c) d[c] = vals[c];
                return;
            }
            const s64 sx = i < kEdge ? listed[i] : axis(x, l, e, kind);
            for (int c = 0; c < C; ++c) d[c] = row[sx * C + c];
        };
        const s64 nl = l + ax, nr = s64(w) + rx - e;
        if constexpr (kEmulated) {
            // The portable build fills a replicated side from a local copy of its edge pixel:
            // the line's stores may alias this record (8u), whose fields the loop above reloads
            // after each store.
            if (kind == BorderReplicate) {
                T* const o = out + s64(ax) * C;  // column 0
                T v[C];
                for (int c = 0; c < C; ++c) v[c] = row[l * C + c];
                for (s64 x = l - nl; x < l; ++x)
                    for (int c = 0; c < C; ++c) o[x * C + c] = v[c];
                for (int c = 0; c < C; ++c) v[c] = row[(e - 1) * C + c];
                for (s64 x = e; x < e + nr; ++x)
                    for (int c = 0; c < C; ++c) o[x * C + c] = v[c];
                return out;
            }
        }
        for (s64 i = 0; i < nl; ++i) edge(i, l - 1 - i, leftOf);
        for (s64 i = 0; i < nr; ++i) edge(i, e + i, rightOf);
        return out;
    }
};

// --- The kernel --------------------------------------------------------------------------------

template <bool Max, class T, int Ch, bool Alpha>
struct Kernel {
    using Elem = T;
    static constexpr int C = Ch;
    static constexpr bool A = Alpha;
    static constexpr filt::InPlace kInPlaceOrder = filt::InPlace::None;
    static constexpr bool kMirrorPairs = true;
    static constexpr int L = kLanes<T>;
    static constexpr int P = C * int(sizeof(T));

    // The strips (or the whole-region copy) and the ring.
    static FilterLayout layout(ImageSize roi, const Geometry& g) {
        FilterLayout l{0, 0, 0, 0, false};
        l.scratchBytes = s64(g.mh) * ring_pitch(roi.width, P);
        const s64 copy = copy_pixels(roi, g.mask()) * P;
        if (g.mw >= roi.width || g.mh >= roi.height)
            l.savedBytes = copy;
        else
            l.stripBytes = copy;
        return l;
    }

    // Whether n rows of w bytes at p, st bytes apart, and those at q may share bytes: the spans
    // of addresses from the lowest row's start to the highest row's end, whatever the steps' signs.
    struct Span {
        const void* p;
        s64 st, w;
        int n;
    };
    static bool overlap(Span a, Span b) {
        auto span = [](Span r, std::uintptr_t* lo, std::uintptr_t* hi) {
            const std::uintptr_t f = reinterpret_cast<std::uintptr_t>(r.p), l = f + std::uintptr_t(r.st * (r.n - 1));
            *lo = std::min(f, l);
            *hi = std::max(f, l) + std::uintptr_t(r.w);
        };
        std::uintptr_t alo, ahi, blo, bhi;
        span(a, &alo, &ahi);
        span(b, &blo, &bhi);
        return alo < bhi && blo < ahi;
    }

    // f(e, m) for the registers of a row of n elements, e = 0, L, ..., in the portable build: the
    // whole registers under the constant full mask (its masked loads and stores are then plain
    // ones and the registers stay out of the stack; under a mask known only at run time every
    // access may take its partial path), then the partial last one.
    template <class F>
    __attribute__((always_inline)) static void emulated_steps(int n, F&& f) {
        int e = 0;
        for (; e + L <= n; e += L) f(e, all_lanes<L>());
        for (; e < n; e += L) f(e, first_n<L>(n - e));
    }

    // The same, the partial last register taken (n >= L) as the whole one ending at element n
    // (a partial emulated load reads element by element where its 64 bytes cross a page), for
    // a pass whose lanes taken twice come out equal: one that writes other rows than it reads,
    // or the column levels, where each element of a row only takes the fold of itself with
    // values that the second time form again (a maximum or minimum taken twice is the same).
    template <class F>
    __attribute__((always_inline)) static void emulated_steps_ending(int n, F&& f) {
        int e = 0;
        for (; e + L <= n; e += L) f(e, all_lanes<L>());
        if (e < n) {
            if (n >= L) f(n - L, all_lanes<L>());
            else f(e, first_n<L>(n - e));
        }
    }

    // Stores the lanes of m; whole registers by a plain store, which a later load of the same
    // bytes can take straight from the store (a masked store would make it wait).
    __attribute__((always_inline)) static void put(T* p, Mask<L> m, Vec<T> v) {
        if (m == all_lanes<L>()) store_full(p, v);
        else store<T>(p, m, v);
    }

    // The fold of one window row of mw pixels at element e (lanes of m).
    template <int MW>
    __attribute__((always_inline)) static Vec<T> row_fold(const T* s, int e, Mask<L> m, int mw) {
        if constexpr (MW > 0) mw = MW;
        Vec<T> r = load<T>(s + e, m);
        for (int j = 1; j < mw; ++j) r = fold<Max, T>(r, load<T>(s + e + j * C, m));
        return r;
    }

    // The fold of the mh window rows from s, wstep bytes apart, at element e (lanes of m), from
    // the top row down.
    template <int MW>
    __attribute__((always_inline)) static Vec<T> window_fold(const T* s, s64 wstep, int e, Mask<L> m, int mw, int mh) {
        Vec<T> r = row_fold<MW>(s, e, m, mw);
        for (int i = 1; i < mh; ++i) r = fold<Max, T>(r, row_fold<MW>(row_at(s, wstep, i), e, m, mw));
        return r;
    }

    static void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry& g,
                    void* scratch) {
        if (W * C <= L && g.mw * g.mh <= 64) {
            if (g.mw == 3 && g.mh == 3) return straight<3, 3>(win, wstep, dst, dstep, W, H, g);
            if (g.mw == 5 && g.mh == 5) return straight<5, 5>(win, wstep, dst, dstep, W, H, g);
            return straight<0, 0>(win, wstep, dst, dstep, W, H, g);
        }
        // A 3x3 window of any width straight from its rows too: its nine loads cost less than the
        // ring's store and loads (the ring pays from 5x5 on). Window rows that share bytes with
        // the destination (equal pointers take this order) keep the ring, which has folded each
        // window row before the output row over it is written.
        if (g.mw == 3 && g.mh == 3 && !overlap({win, wstep, s64(W + 2) * P, H + 2}, {dst, dstep, s64(W) * P, H})) {
#ifdef ZOT_EMULATED_AVX512
            if constexpr (std::is_integral_v<T> && !A) return straight_pairs(win, wstep, dst, dstep, W, H, g);
            if constexpr (std::is_same_v<T, f32> && !A) return columns3(win, wstep, dst, dstep, W, H);
#endif
            return straight<3, 3>(win, wstep, dst, dstep, W, H, g);
        }
        run([win, wstep](s64 r) { return row_at(win, wstep, r); }, dst, dstep, W, H, g, scratch);
    }

    // Out of place, a region more than one register wide, whose rows with their border hold at
    // most kLineBytes and whose border is not all in memory: the whole call from its window rows
    // with their border (BorderedRows) through one ring, so no edge band refolds the rows it
    // shares with the inner block. False leaves the call to the driver. 32f, whose folds depend
    // on the order of the window's pixels, comes here in the AVX-512 build only, from windows of
    // 16 pixels on (the bands of smaller ones cost less than the row copies), never with a
    // mirrored axis two pixels long (the driver's pair there reads the two lines before the edge
    // in their own order) nor with its destination among the bytes it reads (the bands read the
    // source in another order than the rows here).
    static bool whole(const T* src, s64 ss, T* dst, s64 ds, ImageSize roi, const Geometry& g,
                      BorderType border, const T* vals, u8* buf) {
        if (filt::all_in_memory(border) || static_cast<const void*>(src) == dst) return false;
        if (s64(roi.width) * C <= L) return false;
        if constexpr (!std::is_integral_v<T>) {
            if (kEmulated || s64(g.mw) * g.mh < 16) return false;
            if (filt::border_kind(border) == BorderReflect && (g.mw == 2 || g.mh == 2)) return false;
            const unsigned u = unsigned(border);
            const int top = u & BorderTopInMemory ? g.ay : 0, left = u & BorderLeftInMemory ? g.ax : 0;
            const int right = u & BorderRightInMemory ? g.rx : 0, bottom = u & BorderBottomInMemory ? g.ry : 0;
            const Span read{row_at(src, ss, -top) - s64(left) * C, ss, s64(roi.width + left + right) * P,
                            roi.height + top + bottom};
            if (overlap(read, {dst, ds, s64(roi.width) * P, roi.height})) return false;
        }
        const FilterLayout l = layout(roi, g);
        const filt::Regions R(buf, l, false);
        const s64 lineBytes = (s64(roi.width) + g.mw - 1) * P;
        // 3x3 and 5x5 windows of one-channel integers copy no rows (bordered_pairs3,
        // bordered_ring5): rows of any length.
        if constexpr (std::is_integral_v<T> && C == 1 && !A) {
            const int W = roi.width, H = roi.height, k = g.mw;
            u8* line = l.stripBytes >= lineBytes ? R.strips : l.savedBytes >= lineBytes ? R.saved : nullptr;
            if ((k == 3 || k == 5) && g.mh == k && W >= L + k - 1 && line) {
                const BorderedRows<T, C> rows(src, ss, g, roi, border, vals, reinterpret_cast<T*>(line));
                // Every byte the window rows read (the rows and columns next to the region on
                // the sides in memory) apart from the destination's.
                const int top = rows.inT ? g.ay : 0, left = rows.inL ? g.ax : 0;
                const int right = rows.inR ? g.rx : 0, bottom = rows.inB ? g.ry : 0;
                const Span read{row_at(src, ss, -top) - left, ss, s64(W + left + right) * P, H + top + bottom};
                if (!overlap(read, {dst, ds, s64(W) * P, H})) {
                    if (k == 3) bordered_pairs3(rows, dst, ds, W, H);
                    else bordered_ring5(rows, dst, ds, W, H, R.scratch);
                    return true;
                }
            }
        }
        // A row longer than kLineBytes costs more to copy than the bands it saves.
        if (lineBytes > kLineBytes) return false;
        u8* line = l.stripBytes >= lineBytes ? R.strips : l.savedBytes >= lineBytes ? R.saved : nullptr;
        if (!line) return false;
        const BorderedRows<T, C> rows(src, ss, g, roi, border, vals, reinterpret_cast<T*>(line));
        run(rows, dst, ds, roi.width, roi.height, g, R.scratch);
        return true;
    }

    // Window row r of the block at rows(r) (reaching g.mw - 1 pixels right of its last output).
    static constexpr s64 kLineBytes = 2048;

    template <class Rows>
    static void run(const Rows& rows, T* dst, s64 dstep, int W, int H, const Geometry& g, void* scratch) {
        // The common square masks with their sizes known to the compiler; the same folds.
        if (g.mw == 3 && g.mh == 3) return out_n<3, 3>(rows, dst, dstep, W, H, g, scratch);
        if (g.mw == 5 && g.mh == 5) return out_n<5, 5>(rows, dst, dstep, W, H, g, scratch);
        if constexpr (std::is_integral_v<T>) {
            if (g.mw >= kDoubleFrom || g.mh >= kDoubleFrom) return out_doubled(rows, dst, dstep, W, H, g, scratch);
        }
        out_n<0, 0>(rows, dst, dstep, W, H, g, scratch);
    }

    // Straight from the window, each output's window rows folded from the top one down (the
    // ring's folds without the ring): a block one register wide (an edge band) with a small
    // mask, or a 3x3 mask.
    template <int MW, int MH>
    ZOT_RANK_LOOP static void straight(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry& g) {
        constexpr Mask<L> keep = A ? ac4_keep<L>() : all_lanes<L>();
        const int mh = MH > 0 ? MH : g.mh, mw = g.mw, n = W * C;
        for (int y = 0; y < H; ++y) {
            const T* s = row_at(win, wstep, y);
            T* d = row_at(dst, dstep, y);
            // The portable build takes the whole registers under the constant full mask: its
            // masked loads are then plain loads, and the registers stay out of the stack (under a
            // mask known only at run time every load may call the partial load).
            int e = 0;
            if constexpr (kEmulated)
                for (; e + L <= n; e += L) put(d + e, keep, window_fold<MW>(s, wstep, e, all_lanes<L>(), mw, mh));
#ifdef ZOT_EMULATED_AVX512
            if constexpr (std::is_same_v<T, f32>) {
                if (e < n) tail_fold8<MW>(s, wstep, d, e, n, mw, mh);
                continue;
            }
#endif
            for (; e < n; e += L) {
                const Mask<L> m = first_n<L>(n - e);
                put(d + e, Mask<L>(m & keep), window_fold<MW>(s, wstep, e, m, mw, mh));
            }
        }
    }

#ifdef ZOT_EMULATED_AVX512
    // The portable build's 3x3 window of integers, its rows apart from the destination's, two
    // output rows a step: each of the four window rows is folded over its three pixels once, and
    // the fold of the two middle rows goes to both outputs (12 loads and 11 folds for two
    // registers of outputs, in place of 18 and 16). A maximum or minimum of integers does not
    // depend on the order or grouping of its operands, so these are the window folds' values. A
    // row of at least a register ends with the whole register ending at its end (the outputs it
    // covers again get the same values); a last single row goes to straight.
    ZOT_RANK_LOOP static void straight_pairs(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H,
                                             const Geometry& g) {
        const int n = W * C;
        int y = 0;
        for (; y + 1 < H; y += 2) {
            const T* s[4];
            for (int i = 0; i < 4; ++i) s[i] = row_at(win, wstep, y + i);
            T* d0 = row_at(dst, dstep, y);
            T* d1 = row_at(dst, dstep, y + 1);
            auto step = [&](int e) __attribute__((always_inline)) {
                Vec<T> h[4];
                for (int i = 0; i < 4; ++i) h[i] = row_fold<3>(s[i], e, all_lanes<L>(), 3);
                const Vec<T> mid = fold<Max, T>(h[1], h[2]);
                store_full(d0 + e, fold<Max, T>(h[0], mid));
                store_full(d1 + e, fold<Max, T>(mid, h[3]));
            };
            int e = 0;
            for (; e + L <= n; e += L) step(e);
            if (e == n) continue;
            if (n >= L) {
                step(n - L);
                continue;
            }
            const Mask<L> m = first_n<L>(n - e);
            put(d0 + e, m, window_fold<3>(s[0], wstep, e, m, 3, 3));
            put(d1 + e, m, window_fold<3>(s[1], wstep, e, m, 3, 3));
        }
        if (y < H) straight<3, 3>(row_at(win, wstep, y), wstep, row_at(dst, dstep, y), dstep, W, 1, g);
    }

    // The portable build's 3x3 window of 32f, its rows apart from the destination's: bands of up
    // to kBand output rows, each walked down by columns of a register's elements, so that the fold
    // of each window row over its three pixels is formed once and taken by the three outputs
    // whose windows hold it (three loads and four folds an output register, in place of nine and
    // eight). Each output is window_fold's: the folds of its three window rows, each from its left
    // pixel, folded from the top row down, the same operations on the same operands (each row's
    // fold, formed once, is the one the row walk formed three times), so the same values and
    // flags. The last elements of each row, below a register, as straight takes them.
    static constexpr int kBand = 16;
    ZOT_RANK_LOOP static void columns3(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H) {
        const int n = W * C;
        auto f = [](__m256 r, __m256 v) __attribute__((always_inline)) { return Max ? _mm256_max_ps(r, v) : _mm256_min_ps(r, v); };
        auto row = [f](const T* p) __attribute__((always_inline)) {
            return f(f(_mm256_loadu_ps(p), _mm256_loadu_ps(p + C)), _mm256_loadu_ps(p + 2 * C));
        };
        const int whole = n / L * L;
        for (int y0 = 0; y0 < H; y0 += kBand) {
            const int bh = std::min(kBand, H - y0);
            for (int e = 0; e < whole; e += L) {
                const T* s = row_at(win, wstep, y0) + e;
                T* d = row_at(dst, dstep, y0) + e;
                __m256 a0 = row(s), b0 = row(s + 8);
                s = row_at(s, wstep, 1);
                __m256 a1 = row(s), b1 = row(s + 8);
                for (int i = 0; i < bh; ++i) {
                    s = row_at(s, wstep, 1);
                    const __m256 a2 = row(s), b2 = row(s + 8);
                    _mm256_storeu_ps(d, f(f(a0, a1), a2));
                    _mm256_storeu_ps(d + 8, f(f(b0, b1), b2));
                    d = row_at(d, dstep, 1);
                    a0 = a1, a1 = a2, b0 = b1, b1 = b2;
                }
            }
            if (whole < n)
                for (int y = y0; y < y0 + bh; ++y) tail_fold8<3>(row_at(win, wstep, y), wstep, row_at(dst, dstep, y), whole, n, 3, 3);
        }
    }
#endif

    // straight_pairs over the window rows with their border (whole()) for one-channel integers
    // of at least L + 2 pixels a row: every register reads the region's pixels where they lie,
    // the first one's outputs from pixel 1 on, the last whole one's up to pixel n - 2, and the
    // outputs of pixels 0 and n - 1 (the only ones whose windows hold border pixels) are formed
    // one at a time. A row of the constant reads it from a line of n + 2 of it. The same window
    // folds, without a copy of every row and the ring's stores and loads.
    ZOT_RANK_LOOP static void bordered_pairs3(const BorderedRows<T, 1>& b, T* dst, s64 dstep, int W, int H) {
        const int n = W;
        const bool constant = b.kind == BorderConstant, inL = b.inL, inR = b.inR;
        const s64 lsrc = b.leftOf[0], rsrc = b.rightOf[0];
        const T value = b.vals[0];
        T* const cline = b.line;  // n + 2 elements
        if (constant)
            for (int x = 0; x < n + 2; ++x) cline[x] = value;
        auto M = [](T a, T c) { return Max ? std::max(a, c) : std::min(a, c); };
        // Window row r: its pixel 0 (region pixel -1), from which pixels 1 .. n are read, and the
        // folds of the windows of the first and the last output.
        struct Row {
            const T* p;
            T first, last;
        };
        auto form = [&](s64 r) __attribute__((always_inline)) {
            const T* row = b.source_row(r);
            if (!row) return Row{cline, value, value};
            const T left = inL ? row[-1] : constant ? value : row[lsrc];
            const T right = inR ? row[n] : constant ? value : row[rsrc];
            return Row{row - 1, M(M(left, row[0]), row[1]), M(M(row[n - 2], row[n - 1]), right)};
        };
        auto h3 = [](const T* s) __attribute__((always_inline)) { return row_fold<3>(s, 0, all_lanes<L>(), 3); };
        int y = 0;
        for (; y + 1 < H; y += 2) {
            const Row w[4] = {form(y), form(y + 1), form(y + 2), form(y + 3)};
            T* d0 = row_at(dst, dstep, y);
            T* d1 = row_at(dst, dstep, y + 1);
            auto step = [&](int e) __attribute__((always_inline)) {
                const Vec<T> mid = fold<Max, T>(h3(w[1].p + e), h3(w[2].p + e));
                store_full(d0 + e, fold<Max, T>(h3(w[0].p + e), mid));
                store_full(d1 + e, fold<Max, T>(mid, h3(w[3].p + e)));
            };
            step(1);
            for (int e = L; e + L < n; e += L) step(e);
            step(n - 1 - L);
            const T f = M(w[1].first, w[2].first), l = M(w[1].last, w[2].last);
            d0[0] = M(w[0].first, f);
            d1[0] = M(f, w[3].first);
            d0[n - 1] = M(w[0].last, l);
            d1[n - 1] = M(l, w[3].last);
        }
        if (y < H) {
            const Row w[3] = {form(y), form(y + 1), form(y + 2)};
            T* d = row_at(dst, dstep, y);
            auto step = [&](int e) __attribute__((always_inline)) {
                store_full(d + e, fold<Max, T>(fold<Max, T>(h3(w[0].p + e), h3(w[1].p + e)), h3(w[2].p + e)));
            };
            step(1);
            for (int e = L; e + L < n; e += L) step(e);
            step(n - 1 - L);
            d[0] = M(M(w[0].first, w[1].first), w[2].first);
            d[n - 1] = M(M(w[0].last, w[1].last), w[2].last);
        }
    }

    // out_n<5, 5> over the window rows with their border (whole()) for one-channel integers of at
    // least L + 4 pixels a row: each window row's folds are read from the source row where it
    // lies, its registers from pixel 2 to pixel n - 3, and the folds of pixels 0, 1, n - 2 and
    // n - 1 (the only ones whose windows hold border pixels) are formed one at a time, in the
    // ring and in the outputs. A row of the constant reads it from a line of n + 4 of it. The
    // same window folds, without a copy of every row.
    ZOT_RANK_LOOP static void bordered_ring5(const BorderedRows<T, 1>& b, T* dst, s64 dstep, int W, int H,
                                             void* scratch) {
        constexpr int K = 5;
        const int n = W;
        const bool constant = b.kind == BorderConstant, inL = b.inL, inR = b.inR;
        const s64 l0 = b.leftOf[0], l1 = b.leftOf[1], r0 = b.rightOf[0], r1 = b.rightOf[1];
        const T value = b.vals[0];
        T* const cline = b.line;  // n + 4 elements
        if (constant)
            for (int x = 0; x < n + 4; ++x) cline[x] = value;
        auto M = [](T a, T c) { return Max ? std::max(a, c) : std::min(a, c); };
        const s64 pitch = ring_pitch(W, P);
        u8* const base = static_cast<u8*>(scratch);
        auto slot = [&](int i) { return reinterpret_cast<T*>(base + s64(i) * pitch); };
        // Window row r: its pixel 0 (region pixel -2), from which pixels 2 .. n + 1 are read, and
        // the folds of the windows of outputs 0, 1, n - 2 and n - 1.
        struct Row {
            const T* p;
            T f[4];
        };
        const int xs[4] = {0, 1, n - 2, n - 1};
        auto form = [&](s64 r) __attribute__((always_inline)) {
            const T* row = b.source_row(r);
            if (!row) return Row{cline, {value, value, value, value}};
            const T a = inL ? row[-2] : constant ? value : row[l1], c = inL ? row[-1] : constant ? value : row[l0];
            const T d = inR ? row[n] : constant ? value : row[r0], e = inR ? row[n + 1] : constant ? value : row[r1];
            const T m0 = M(M(row[0], row[1]), row[2]), m1 = M(M(row[n - 3], row[n - 2]), row[n - 1]);
            return Row{row - 2, {M(M(a, c), m0), M(M(c, m0), row[3]), M(M(row[n - 4], m1), d), M(M(m1, d), e)}};
        };
        auto h5 = [](const T* s) __attribute__((always_inline)) { return row_fold<5>(s, 0, all_lanes<L>(), 5); };
        // Every register of a row: e = 2, then L, 2L, ... while whole, then n - 2 - L.
        auto steps = [&](auto&& f) __attribute__((always_inline)) {
            f(2);
            for (int e = L; e + L + 2 <= n; e += L) f(e);
            f(n - 2 - L);
        };
        for (int i = 0; i < K - 1; ++i) {
            const Row w = form(i);
            T* const z = slot(i);
            steps([&](int e) __attribute__((always_inline)) { store_full(z + e, h5(w.p + e)); });
            for (int j = 0; j < 4; ++j) z[xs[j]] = w.f[j];
        }
        int oldest = 0;
        for (int y = 0; y < H; ++y) {
            const int newest = oldest == 0 ? K - 1 : oldest - 1;
            const Row w = form(y + K - 1);
            T* const d = row_at(dst, dstep, y);
            T* const z = slot(newest);
            const T* rs[K - 1];
            for (int i = 0; i < K - 1; ++i) rs[i] = slot((oldest + i) % K);
            const bool keep = y + 1 < H;
            steps([&](int e) __attribute__((always_inline)) {
                const Vec<T> last = h5(w.p + e);
                Vec<T> r = load<T>(rs[0] + e, all_lanes<L>());
                for (int i = 1; i < K - 1; ++i) r = fold<Max, T>(r, load<T>(rs[i] + e, all_lanes<L>()));
                if (keep) store_full(z + e, last);
                store_full(d + e, fold<Max, T>(r, last));
            });
            for (int j = 0; j < 4; ++j) {
                const int x = xs[j];
                T r = rs[0][x];
                for (int i = 1; i < K - 1; ++i) r = M(r, rs[i][x]);
                d[x] = M(r, w.f[j]);
                if (keep) z[x] = w.f[j];
            }
            oldest = oldest + 1 == K ? 0 : oldest + 1;
        }
    }

#ifdef ZOT_EMULATED_AVX512
    // The portable build's last elements of a 32f row straight from the window, n - e < L of
    // them from element e, in two 256-bit registers under AVX2 lane masks, where the emulated
    // partial loads would take each element on its own: window_fold's folds in its order, the
    // lanes at n and past it read as zero, every load before the stores, and the colour lanes
    // below n stored. The masked accesses by plain ones where those give the same (the masked
    // instructions took most of a 256x256 3x3 call's time).
    template <int MW>
    __attribute__((always_inline)) static void tail_fold8(const T* s, s64 wstep, T* d, int e, int n, int mw, int mh) {
        if constexpr (MW > 0) mw = MW;
        const __m256i q0 = zot_emu::avx2_masked::first<4>(std::min(n - e, 8));
        const __m256i q1 = zot_emu::avx2_masked::first<4>(n - e - 8);
        auto f = [](__m256 r, __m256 v) { return Max ? _mm256_max_ps(r, v) : _mm256_min_ps(r, v); };
        auto fold8 = [&](int x, __m256i q) __attribute__((always_inline)) {
            auto row = [&](const T* p) __attribute__((always_inline)) {
                __m256 r = zot_emu::avx2_masked::load_ps(p + x, q);
                for (int j = 1; j < mw; ++j) r = f(r, zot_emu::avx2_masked::load_ps(p + x + j * C, q));
                return r;
            };
            __m256 r = row(s);
            for (int i = 1; i < mh; ++i) r = f(r, row(row_at(s, wstep, i)));
            return r;
        };
        const __m256i colour = A ? _mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0) : _mm256_set1_epi32(-1);
        const __m256 r0 = fold8(e, q0);
        if (n - e > 8) {
            const __m256 r1 = fold8(e + 8, q1);
            zot_emu::avx2_masked::store_ps(d + e, _mm256_and_si256(q0, colour), r0);
            zot_emu::avx2_masked::store_ps(d + e + 8, _mm256_and_si256(q1, colour), r1);
        } else {
            zot_emu::avx2_masked::store_ps(d + e, _mm256_and_si256(q0, colour), r0);
        }
    }
#endif

    // Wide masks over integers. A maximum or minimum of integers does not depend on the order or
    // the grouping of its operands, nor on an operand taken twice, so a window of m folds as two
    // overlapping windows of 2^k (the largest power of two up to m), and a window of 2^(j+1) as
    // two of 2^j:
    //   rows: a chunk of the window row folds over 2, 4, ... pixels in a stack area, each level
    //         from two loads of the one before;
    //   columns: ring slot z holds window row z's fold and is raised in place, level j at the
    //         arrival of row z + 2^j - 1 (taking slot z + 2^(j-1) at level j - 1, just raised),
    //         so an output row takes its top slot at level k and the level-k value just formed.
    // The results are those of the window fold: the same set of elements.
    static constexpr int kDoubleFrom = 6;
    static constexpr int kChunk = 2048;   // elements of a row pass
    static constexpr int kMargin = 1024;  // elements a chunk reads past its end, at the most

    static int floor_log2(int v) { return 31 - __builtin_clz(unsigned(v)); }

    // The fold of mw pixels from s (lanes of m) in four chains, for the integers only: the same
    // set of elements as row_fold.
    __attribute__((always_inline)) static Vec<T> row_fold4(const T* s, Mask<L> m, int mw) {
        Vec<T> a = load<T>(s, m), b = a, c = a, e = a;
        int j = 1;
        for (; j + 4 <= mw; j += 4) {
            a = fold<Max, T>(a, load<T>(s + j * C, m));
            b = fold<Max, T>(b, load<T>(s + (j + 1) * C, m));
            c = fold<Max, T>(c, load<T>(s + (j + 2) * C, m));
            e = fold<Max, T>(e, load<T>(s + (j + 3) * C, m));
        }
        for (; j < mw; ++j) a = fold<Max, T>(a, load<T>(s + j * C, m));
        return fold<Max, T>(fold<Max, T>(a, b), fold<Max, T>(c, e));
    }

    // The folds of mw pixels of the window row s at elements 0 .. n - 1, into d.
    __attribute__((always_inline)) static void row_doubled(const T* s, T* d, int n, int mw) {
        alignas(64) T t[kChunk + kMargin];
        const int k = floor_log2(mw);
        for (int e0 = 0; e0 < n; e0 += kChunk) {
            const int cn = std::min(kChunk, n - e0);
            const T* r = s + e0;
            int len = cn + (mw - 2) * C;  // windows of 2 needed: up to the last output's window
            for (int i = 0; i < len; i += L) {
                const Mask<L> m = first_n<L>(len - i);
                put(t + i, m, fold<Max, T>(load<T>(r + i, m), load<T>(r + i + C, m)));
            }
            for (int j = 1; j < k; ++j) {
                const int sh = (1 << j) * C;
                len -= sh;  // windows of 2^(j + 1)
                for (int i = 0; i < len; i += L) {
                    const Mask<L> m = first_n<L>(len - i);
                    put(t + i, m, fold<Max, T>(load<T>(t + i, m), load<T>(t + i + sh, m)));
                }
            }
            const int sh = (mw - (1 << k)) * C;
            for (int i = 0; i < cn; i += L) {
                const Mask<L> m = first_n<L>(cn - i);
                put(d + e0 + i, m, fold<Max, T>(load<T>(t + i, m), load<T>(t + i + sh, m)));
            }
        }
    }

    // row_doubled in the portable build: a level's partial last register taken as the whole one
    // ending at the level's end where the level is that long. The first level and the last
    // write other rows than they read and take it last (emulated_steps_ending); a level in
    // place folds it first, from the level's old elements, and stores it after the others,
    // whose loads it would otherwise change; the lanes it shares with them come out equal.
    __attribute__((always_inline)) static void emulated_row_doubled(const T* s, T* d, int n, int mw) {
        alignas(64) T t[kChunk + kMargin];
        const int k = floor_log2(mw);
        for (int e0 = 0; e0 < n; e0 += kChunk) {
            const int cn = std::min(kChunk, n - e0);
            const T* r = s + e0;
            int len = cn + (mw - 2) * C;  // windows of 2 needed: up to the last output's window
            emulated_steps_ending(len, [&](int i, Mask<L> m) __attribute__((always_inline)) {
                put(t + i, m, fold<Max, T>(load<T>(r + i, m), load<T>(r + i + C, m)));
            });
            for (int j = 1; j < k; ++j) {
                const int sh = (1 << j) * C;
                len -= sh;  // windows of 2^(j + 1)
                auto level = [&](int i, Mask<L> m) __attribute__((always_inline)) {
                    return fold<Max, T>(load<T>(t + i, m), load<T>(t + i + sh, m));
                };
                if (len >= L && len % L != 0) {
                    // The registers clear of the last one's elements first: the level before
                    // has just stored its own last register there, and a load across that
                    // store and the ones before it waits for them to reach the cache.
                    int i = 0;
                    for (; i + 2 * L <= len; i += L) store_full(t + i, level(i, all_lanes<L>()));
                    const Vec<T> end = level(len - L, all_lanes<L>());
                    for (; i + L <= len; i += L) store_full(t + i, level(i, all_lanes<L>()));
                    store_full(t + len - L, end);
                } else {
                    emulated_steps(len, [&](int i, Mask<L> m) __attribute__((always_inline)) { put(t + i, m, level(i, m)); });
                }
            }
            const int sh = (mw - (1 << k)) * C;
            emulated_steps_ending(cn, [&](int i, Mask<L> m) __attribute__((always_inline)) {
                put(d + e0 + i, m, fold<Max, T>(load<T>(t + i, m), load<T>(t + i + sh, m)));
            });
        }
    }

    // Out of line, like out_n, with its folds inlined into it (the emulated lanes' folds are calls
    // the inliner would otherwise keep).
    template <class Rows>
    __attribute__((noinline)) static void out_doubled(const Rows& rows, T* dst, s64 dstep, int W, int H, const Geometry& g,
                            void* scratch) {
        const int n = W * C, mh = g.mh, mw = g.mw;
        constexpr Mask<L> keep = A ? ac4_keep<L>() : all_lanes<L>();
        // Rows of a few registers fold straight from the window: their levels would wait on
        // stores just made.
        const bool rows2 = mw >= kDoubleFrom && s64(mw - 1) * C <= kMargin && n >= 4 * L;
        const bool cols2 = mh >= kDoubleFrom;
        const int k = floor_log2(mh);
        const s64 pitch = ring_pitch(W, P);
        u8* const base = static_cast<u8*>(scratch);
        // Slot z % mh of row z, from rz = r % mh kept along the rows: back[j] = (2^j - 1) % mh.
        int back[32];
        for (int j = 1; j <= k; ++j) back[j] = int(((s64(1) << j) - 1) % mh);
        int rz = 0;
        auto slot_back = [&](int c) {
            const int z = rz - c;
            return reinterpret_cast<T*>(base + s64(z < 0 ? z + mh : z) * pitch);
        };
        for (s64 r = 0; r < s64(H) + mh - 1; ++r, rz = rz + 1 == mh ? 0 : rz + 1) {
            // Window row r's fold into its slot (that of row r - mh, no longer needed).
            const T* s = rows(r);
            T* h = slot_back(0);
            if (rows2) {
                if constexpr (kEmulated) emulated_row_doubled(s, h, n, mw);
                else row_doubled(s, h, n, mw);
            } else if constexpr (kEmulated) {
                emulated_steps_ending(n, [&](int e, Mask<L> m) __attribute__((always_inline)) { put(h + e, m, row_fold4(s + e, m, mw)); });
            } else {
                for (int e = 0; e < n; e += L) {
                    const Mask<L> m = first_n<L>(n - e);
                    put(h + e, m, row_fold4(s + e, m, mw));
                }
            }
            const s64 y = r - (mh - 1);  // the output row that row r completes
            T* const d = y >= 0 ? row_at(dst, dstep, y) : nullptr;
            if (cols2) {
                T* up[31];
                int levels = 0;
                for (int j = 1; j <= k && r - ((s64(1) << j) - 1) >= 0; ++j) up[levels++] = slot_back(back[j]);
                const T* top = y >= 0 ? slot_back((mh - 1) % mh) : nullptr;
                if constexpr (kEmulated) {
                    // The levels' loop unrolled where their number is known to the compiler (LV >
                    // 0): the emulated register u then stays out of the stack, whose copy made
                    // each level wait on the one before.
                    auto columns = [&](auto lv) __attribute__((always_inline)) {
                        constexpr int LV = decltype(lv)::value;
                        const int nl = LV > 0 ? LV : levels;
                        emulated_steps_ending(n, [&](int e, Mask<L> m) __attribute__((always_inline)) {
                            Vec<T> u = load<T>(h + e, m);
                            for (int j = 0; j < nl; ++j) {
                                u = fold<Max, T>(load<T>(up[j] + e, m), u);
                                put(up[j] + e, m, u);
                            }
                            if (d) put(d + e, Mask<L>(m & keep), fold<Max, T>(load<T>(top + e, m), u));
                        });
                    };
                    switch (levels) {
                        case 1: columns(std::integral_constant<int, 1>{}); break;
                        case 2: columns(std::integral_constant<int, 2>{}); break;
                        case 3: columns(std::integral_constant<int, 3>{}); break;
                        case 4: columns(std::integral_constant<int, 4>{}); break;
                        case 5: columns(std::integral_constant<int, 5>{}); break;
                        default: columns(std::integral_constant<int, 0>{});
                    }
                } else {
                    for (int e = 0; e < n; e += L) {
                        const Mask<L> m = first_n<L>(n - e);
                        Vec<T> u = load<T>(h + e, m);
                        for (int j = 0; j < levels; ++j) {
                            u = fold<Max, T>(load<T>(up[j] + e, m), u);
                            put(up[j] + e, m, u);
                        }
                        if (d) put(d + e, Mask<L>(m & keep), fold<Max, T>(load<T>(top + e, m), u));
                    }
                }
            } else if (d) {
                const T* rs[kDoubleFrom];  // mh < kDoubleFrom here: row y + i is r - (mh - 1 - i)
                for (int i = 0; i < mh; ++i) rs[i] = slot_back(mh - 1 - i);
                if constexpr (kEmulated) {
                    emulated_steps_ending(n, [&](int e, Mask<L> m) __attribute__((always_inline)) {
                        Vec<T> u = load<T>(rs[0] + e, m);
                        for (int i = 1; i < mh; ++i) u = fold<Max, T>(u, load<T>(rs[i] + e, m));
                        put(d + e, Mask<L>(m & keep), u);
                    });
                } else {
                    for (int e = 0; e < n; e += L) {
                        const Mask<L> m = first_n<L>(n - e);
                        Vec<T> u = load<T>(rs[0] + e, m);
                        for (int i = 1; i < mh; ++i) u = fold<Max, T>(u, load<T>(rs[i] + e, m));
                        put(d + e, Mask<L>(m & keep), u);
                    }
                }
            }
        }
    }

    template <int MW, int MH, class Rows>
    ZOT_RANK_LOOP static void out_n(const Rows& rows, T* dst, s64 dstep, int W, int H, const Geometry& g,
                      void* scratch) {
        const int n = W * C, mh = MH > 0 ? MH : g.mh, mw = MW > 0 ? MW : g.mw;
        constexpr Mask<L> keep = A ? ac4_keep<L>() : all_lanes<L>();
        const s64 pitch = ring_pitch(W, P);
        u8* const base = static_cast<u8*>(scratch);
        const u8* const end = base + s64(mh) * pitch;
        auto slot = [&](int s) { return reinterpret_cast<T*>(base + s64(s) * pitch); };
        // The first mh - 1 window rows into the ring.
        for (int i = 0; i < mh - 1; ++i) {
            const T* s = rows(i);
#ifdef ZOT_EMULATED_AVX512
            // The ring lies apart from the window rows, so a lane may be taken twice.
            emulated_steps_ending(n, [&](int e, Mask<L> m) __attribute__((always_inline)) {
                put(slot(i) + e, m, row_fold<MW>(s, e, m, mw));
            });
            continue;
#endif
            for (int e = 0; e < n; e += L) {
                const Mask<L> m = first_n<L>(n - e);
                put(slot(i) + e, m, row_fold<MW>(s, e, m, mw));
            }
        }
        int oldest = 0;  // the ring slot of window row y
        for (int y = 0; y < H; ++y) {
            // Window row y + mh - 1 folds last and replaces row y - 1 in the ring.
            const int newest = oldest == 0 ? mh - 1 : oldest - 1;
            const T* s = rows(y + mh - 1);
            T* d = row_at(dst, dstep, y);
            auto step = [&](int e, Mask<L> m) __attribute__((always_inline)) {
                const Vec<T> last = row_fold<MW>(s, e, m, mw);
                Vec<T> r = last;
                if (mh > 1) {
                    const u8* p = base + s64(oldest) * pitch + s64(e) * s64(sizeof(T));
                    r = load<T>(reinterpret_cast<const T*>(p), m);
                    for (int i = 1; i < mh - 1; ++i) {
                        p += pitch;
                        if (p >= end) p -= s64(mh) * pitch;
                        r = fold<Max, T>(r, load<T>(reinterpret_cast<const T*>(p), m));
                    }
                    r = fold<Max, T>(r, last);
                    if (y + 1 < H) put(slot(newest) + e, m, last);
                }
                put(d + e, Mask<L>(m & keep), r);
            };
            // The portable build steps over the whole registers of a row under the constant full
            // mask (under a run-time one every emulated access could take its partial path, with
            // the registers through the stack), then the partial last one.
            int e = 0;
            if constexpr (kEmulated)
                for (; e + L <= n; e += L) step(e, all_lanes<L>());
#ifdef ZOT_EMULATED_AVX512
            // A partial last register as the whole one ending at element n: its lanes below e
            // come out as they did, unless the output row shares bytes with the window row's
            // elements that register reads (the ring is the work buffer's).
            if (e < n && e > 0) {
                const u8 *o0 = reinterpret_cast<const u8*>(d), *o1 = reinterpret_cast<const u8*>(d + n);
                const u8 *w0 = reinterpret_cast<const u8*>(s + (n - L)), *w1 = reinterpret_cast<const u8*>(s + n + (mw - 1) * C);
                if (o1 <= w0 || w1 <= o0) {
                    step(n - L, all_lanes<L>());
                    e = n;
                }
            }
#endif
            for (; e < n; e += L) step(e, first_n<L>(n - e));
            oldest = oldest + 1 == mh ? 0 : oldest + 1;
        }
    }
};

// --- Entries -----------------------------------------------------------------------------------

// Accepted words: 0xF0, or kind 1, 3 or 6 with any in-memory flags.
inline bool border_ok(BorderType b) {
    const unsigned u = unsigned(b);
    if (u > 0xFF) return false;
    return u == unsigned(BorderAllInMemory) || filt::builds_border(filt::border_kind(b));
}

// vals: the C elements of a constant border (three for AC4).
template <bool Max, class T, int C, bool A, class Chk>
StatusCode filter(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                  BorderType border, const T* vals, u8* buf) {
    const bool constant = filt::border_kind(border) == BorderConstant;
    engine::CheckArgsF a(roi);
    a.pointers = {src, dst, buf};
    a.mask_ok = mask.width >= 1 && mask.height >= 1;
    a.border_ok = border_ok(border);
    a.builds = constant;
    a.values = vals;
    if (StatusCode st = Chk::run(a)) return st;
    if (mask.width == 1 && mask.height == 1) {
        if constexpr (!A) return copy::copy<T, C>(src, ss, dst, ds, roi);
        if (!fits31(s64(roi.width) * C * s64(sizeof(T)))) return StatusSizeOverflow;
        filt::Strips<T, C, A>::copy(src, ss, dst, ds, roi.width, roi.height);
        return StatusOk;
    }
    if (!fits31(buffer_size(roi, mask, filt::kDataTypeOf<T>, C))) return StatusSizeOverflow;
    const filt::BorderRecord<T, C, A> rec(vals, constant);
    // The layout (the bordered copy and the ring) uses at most copy_pixels * P plus the ring, and
    // the reported size adds at least up32(mw * P) + 32 >= 64 bytes to that: room to start it on
    // 64 bytes wherever the caller's buffer starts, so its typed lines are aligned.
    return filt::BorderedDriver<Kernel<Max, T, C, A>>::filter(src, ss, dst, ds, roi, Geometry::centred(mask),
                                                              border, rec.v, align_up_ptr(buf, 64));
}

template <bool Max, class T, class Chk>
StatusCode filter_c1(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                     BorderType border, T value, u8* buf) {
    return filter<Max, T, 1, false, Chk>(src, ss, dst, ds, roi, mask, border, &value, buf);
}

template <bool Max, class T, int C, bool A, class Chk>
StatusCode filter_cn(const T* src, int ss, T* dst, int ds, ImageSize roi, ImageSize mask,
                     BorderType border, const T* values, u8* buf) {
    return filter<Max, T, C, A, Chk>(src, ss, dst, ds, roi, mask, border, values, buf);
}

}  // namespace zot::rank
