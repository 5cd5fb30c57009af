// The bordered-filter driver: the part of every neighbourhood filter with a border word that does
// not depend on what the filter computes. It cuts a region into an inner block, whose windows lie
// inside the region, and up to four edge bands, each filtered from a border strip that a border
// builder makes in the work buffer (or from memory on the sides the border word declares valid).
// Out of place, the inner block is filtered straight from the source and each strip is built and
// filtered in turn at the start of the strip area. In place, all strips are saved first, then the
// inner block is filtered over itself and the bands are written last. A region not larger than
// the mask on some axis is first copied whole with its border into the work buffer and filtered
// from there as if every side were in memory.
//
// What a kernel class K must provide (the box filter's is box::Kernel in filter/box/box_kernels.h;
// a general, fixed, rank or derivative filter supplies its own):
//
//   using Elem = T;                      element type of source and destination
//   static constexpr int C;              elements a pixel (1, 3 or 4)
//   static constexpr bool A;             true: the fourth element (alpha) is never written, nor
//                                        read (strips and copies leave it undefined)
//
//   // The work buffer it needs for a region and mask (its own buffer-size query): the bytes of
//   // the border strips (at least strip_pixels() pixels), of its scratch area, of the saved rows
//   // of the in-place order (at least bordered_pixels() pixels unless inner_larger(): the region
//   // copies), and of anything else it keeps. The driver places them at buf (see Regions) and
//   // writes nothing past their total.
//   static FilterLayout layout(ImageSize roi, const Geometry& g);
//
//   // Filters W x H outputs at dst from the window region at win (its rows wstep bytes apart,
//   // reaching g.mw - 1 pixels right of and g.mh - 1 rows below the last output); every window
//   // lies in readable memory. scratch: the layout's scratch area.
//   static void out(const T* win, s64 wstep, T* dst, s64 dstep, int W, int H, const Geometry& g,
//                   void* scratch);
//
//   // Filters the W x H block at img over itself (its frame of g.ax, g.ay, g.rx, g.ry pixels
//   // readable around it). ring: the layout's saved-row area; a finished output row leaves it by
//   // wb(const T* ringRow, int ringPitchBytes, T* imageRow), which the driver supplies and which
//   // keeps the image's alpha in the A layouts.
//   template <class WB>
//   static void in(T* img, s64 step, int W, int H, const Geometry& g, void* scratch, void* ring,
//                  WB wb);
//
// A kernel may also name its in-place order (InPlace below; Ring when it names none):
//
//   static constexpr InPlace kInPlaceOrder = InPlace::SaveBands;
//
//   Ring: all strips are saved first, then in() filters the inner block over itself through the
//        ring of saved rows (a region whose inner block is not larger than the mask from a copy
//        of it), then the bands are filtered from their saved strips;
//   SaveBands: a smaller order: one strip at a time as out of place, each band filtered at once
//        into the layout's extra area (the bands' results, packed) and written back after the
//        inner block, which in() filters over itself whatever its size (no region copy); an
//        in-place region not larger than the mask with every side in memory is filtered from a
//        copy of it and its frame in the saved-row area;
//   OutInPlace: for a kernel whose out() may run in place (it reads every source row of an output
//        row's window before it writes that row, and reads no row above the one it writes), which
//        then needs no in(): the SaveBands order with out() for the inner block;
//   None: for a filter whose work buffer has no room for an in-place order: no in(), and equal
//        source and destination pointers take the out-of-place order.
//
// Steps are byte counts whatever their remainder; rows are formed by row_at, and a kernel reads
// and writes elements through unaligned-safe access (vector loads and stores, or Any<T> from
// simd/access.h). The border strips come from the border builders' internal templates,
// and their statuses are returned. The entry of a filter checks its arguments, refuses with -232
// a work size that does not fit in 31 bits, and then calls BorderedDriver<K>::filter: a new
// bordered filter is its kernel class, its buffer-size query and its entries' checks.
//
// A kernel whose filtering depends on data prepared by its caller (a general filter's taps) is
// passed as an object: the driver calls out() and in() on the object it is given (a kernel of
// static members needs none).
#pragma once

#include <algorithm>
#include <type_traits>

#include "image/border/border_kernels.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::filt {

// --- Mask geometry -----------------------------------------------------------------------------

// A mask of mw x mh pixels whose anchor sits ax columns right of its left edge and ay rows below
// its top: an output pixel's window reaches ax left, rx = mw - 1 - ax right, ay up and
// ry = mh - 1 - ay down.
struct Geometry {
    int mw, mh, ax, ay, rx, ry;
    Geometry(ImageSize m, ImagePoint anchor)
        : mw(m.width), mh(m.height), ax(anchor.x), ay(anchor.y), rx(m.width - 1 - anchor.x),
          ry(m.height - 1 - anchor.y) {}
    // The anchor at the centre, rounded up and left: ((mw - 1) / 2, (mh - 1) / 2).
    static Geometry centred(ImageSize m) {
        return Geometry(m, ImagePoint{(m.width - 1) >> 1, (m.height - 1) >> 1});
    }
    ImageSize mask() const { return ImageSize{mw, mh}; }
};

// --- Work buffer -------------------------------------------------------------------------------

// A kernel's work buffer, field by field in 64-bit arithmetic (a field beyond 63 bits is clamped,
// so an absurd request is refused by the 31-bit test of the size query instead of wrapping).
struct FilterLayout {
    s64 stripBytes, scratchBytes, savedBytes, extraBytes;
    bool scratchFirst;  // out of place, the scratch area precedes the strips
};

inline s64 layout_total(const FilterLayout& l) {
    const __int128 t = (__int128)l.stripBytes + l.scratchBytes + l.savedBytes + l.extraBytes;
    return t > INT64_MAX ? INT64_MAX : s64(t);
}

// Source rows (columns) a mirrored strip needs to reflect n rows (columns) without repeating the
// edge: n + 1; the other kinds need what the windows reach.
inline s64 mirror_reach(s64 windowRows, s64 border, bool mirror) {
    return mirror ? std::max(windowRows, border + 1) : windowRows;
}

// The slots of the four border strips, in rows (top, bottom) of rw + mw - 1 pixels and columns
// (left, right) of rh + mh - 1 pixels: each holds its strip for any kind, in memory or built. In
// place all four are kept at once; out of place each in turn at the start of the strip area.
//   top: the ay output rows above the inner block need their mh - 1 window rows (a mirror at
//        least ay + 1) below ay border rows, within mh - 1 + ry rows;
//   bottom: max(ay, 1) rows above the bottom border (a mirror reflects at least two rows), the
//        ry rows beside it and ry border rows, within mh - 1 + ry rows and one more for a mask
//        two rows high;
//   left and right: the same by columns.
struct StripSlots {
    s64 top, bottom, left, right;  // rows, rows, columns, columns
    explicit StripSlots(const Geometry& g) {
        const auto near = [](s64 m, s64 a) {  // strip above or left of the inner block
            return std::max<s64>(m - 1 + (m - 1 - a), a > 0 ? a + mirror_reach(m - 1, a, true) : 0);
        };
        const auto far = [](s64 m, s64 a, s64 r) {  // strip below or right of it
            const s64 slot = (m - 1) + r + (m == 2 ? 1 : 0);
            return std::max<s64>(slot, r > 0 ? std::max<s64>(a, 1) + 2 * r : 0);
        };
        top = near(g.mh, g.ay);
        bottom = far(g.mh, g.ay, g.ry);
        left = near(g.mw, g.ax);
        right = far(g.mw, g.ax, g.rx);
    }
};

// Pixels of the four strip slots: a kernel's strip area holds at least this many pixels.
inline __int128 strip_pixels(ImageSize roi, const Geometry& g) {
    using W = __int128;
    const W BW = W(roi.width) + g.mw - 1, BH = W(roi.height) + g.mh - 1;
    const StripSlots t(g);
    return BW * (t.top + t.bottom) + BH * (t.left + t.right);
}
// Pixels of the region with its border, (rw + mw - 1) x (rh + mh - 1): the copy of a region not
// larger than the mask (and, in place, of a region whose inner block is not larger than the mask)
// that the driver makes in the saved-row area, which holds at least this many pixels then.
inline __int128 bordered_pixels(ImageSize roi, const Geometry& g) {
    return (__int128(roi.width) + g.mw - 1) * (__int128(roi.height) + g.mh - 1);
}
// True when the region's inner block is larger than the mask on both axes, so that the in-place
// order filters it over itself through the saved-row ring rather than from a copy.
inline bool inner_larger(ImageSize roi, const Geometry& g) {
    return s64(roi.width) - g.mw + 1 > g.mw && s64(roi.height) - g.mh + 1 > g.mh;
}

// Where the driver puts the layout's areas: in place the strips, the scratch area and the saved
// rows in that order; out of place the same, or scratch first when the kernel asks for it. The
// saved-row area follows both either way.
struct Regions {
    u8 *strips, *scratch, *saved, *extra;
    Regions(u8* buf, const FilterLayout& l, bool inplace) {
        if (!inplace && l.scratchFirst) {
            scratch = buf;
            strips = buf + l.scratchBytes;
        } else {
            strips = buf;
            scratch = buf + l.stripBytes;
        }
        saved = buf + l.stripBytes + l.scratchBytes;
        extra = saved + l.savedBytes;
    }
};

// --- Border word -------------------------------------------------------------------------------

// The low four bits of a border word are the kind; the high four the sides in memory.
constexpr unsigned kBorderKindBits = 0x0F;
constexpr unsigned kBorderWordMax = 0xFF;

inline int border_kind(BorderType b) { return int(unsigned(b) & kBorderKindBits); }
inline bool all_in_memory(BorderType b) {
    return (unsigned(b) & BorderAllInMemory) == unsigned(BorderAllInMemory);
}
inline bool builds_border(int kind) {
    return kind == BorderReplicate || kind == BorderReflect || kind == BorderConstant;
}
// Accepted: all four sides in memory alone, or a kind the builders make with any in-memory sides.
inline bool border_word_ok(BorderType b) {
    const unsigned u = unsigned(b);
    if (u > kBorderWordMax) return false;
    if (u == unsigned(BorderAllInMemory)) return true;
    return builds_border(border_kind(b));
}

// The data type code of an element type.
template <class T>
constexpr int kDataTypeOf = std::is_same_v<T, u8>    ? DataType8u
                            : std::is_same_v<T, u16> ? DataType16u
                            : std::is_same_v<T, s16> ? DataType16s
                            : std::is_same_v<T, f32> ? DataType32f
                                                     : DataType64f;

// The values of a constant border as the driver reads them: the C values (three for AC4) when
// `given`, the others zero.
template <class T, int C, bool A = false>
struct BorderRecord {
    T v[4] = {};
    BorderRecord(const T* values, bool given) {
        if (given) std::copy(values, values + (A ? 3 : C), v);
    }
};

// --- Strips: border builders and copies of one element type and layout -------------------------

template <class T, int C, bool A>
struct Strips {
    static constexpr int ES = int(sizeof(T));
    // Builds the bordered copy of the source area s (ssz) at d (dsz), the source at column left,
    // row top. The copy is work memory the kernels read whole pixels from, so the builders write
    // all four elements of an alpha layout (the source's alpha, a constant border's alpha 0): a
    // float kernel's alpha lanes, never stored, then compute on the image's own values and not on
    // what the work buffer held before (which could raise flags). The sizes come from checked
    // arguments and the steps are taken as they are, of any sign (the entries of some filters test
    // no step), so the builders' own tests are not run.
    static StatusCode build(int kind, const T* s, s64 ss, ImageSize ssz, T* d, s64 ds,
                            ImageSize dsz, int top, int left, const T* value) {
        namespace b = border;
        const b::Geo g = b::geo(ssz, dsz, top, left);
        const auto* sb = reinterpret_cast<const b::byte*>(s);
        auto* db = reinterpret_cast<b::byte*>(d);
        using X = b::Px<ES, C, false>;
        switch (kind) {
            case BorderReplicate: {
                b::build<X>(sb, ss, db, ds, g, b::ReplicateKind<X>(g));
                return StatusOk;
            }
            case BorderReflect: {
                b::build<X>(sb, ss, db, ds, g, b::MirrorKind<X>(g));
                return StatusOk;
            }
            case BorderConstant: {
                if constexpr (A) {
                    // an alpha layout's value has three elements; its pixel's alpha is 0
                    b::byte px[16] = {};
                    std::memcpy(px, value, size_t(3) * ES);
                    b::build<X>(sb, ss, db, ds, g, b::ConstKind<X>(px));
                } else {
                    b::build<X>(sb, ss, db, ds, g, b::const_kind<X, ES, C, false>(value));
                }
                return StatusOk;
            }
            default:
                return StatusBadBorder;
        }
    }
    // Copies h rows of w pixels (alpha layouts leave the destination's alpha).
    static void copy(const T* s, s64 ss, T* d, s64 ds, s64 w, s64 h) {
        border::copy_rows<ES, C, A>(s, ss, d, ds, w, h);
    }
    // Copies h rows of w pixels into the work buffer: whole pixels, alpha included (see build).
    static void take(const T* s, s64 ss, T* d, s64 ds, s64 w, s64 h) {
        border::copy_rows<ES, C, false>(s, ss, d, ds, w, h);
    }
};

// --- The driver --------------------------------------------------------------------------------

// The in-place orders of a kernel class (see the header).
enum class InPlace { Ring, SaveBands, OutInPlace, None };

template <class K, class = void>
struct InPlaceOf {
    static constexpr InPlace value = InPlace::Ring;
};
template <class K>
struct InPlaceOf<K, std::void_t<decltype(K::kInPlaceOrder)>> {
    static constexpr InPlace value = K::kInPlaceOrder;
};

// A kernel class may declare `static constexpr bool kMirrorPairs = true;` when its value over a
// window depends only on the window's set of pixels taken in the source's order (maximum,
// minimum). A mask two pixels high (wide) with its anchor on the first row (column) then reads
// mirrored rows (columns) rh - 2 and rh - 1 for both of the last two output rows (columns): the
// window past the edge holds the same two pixels. The far strip is then those two source lines
// with nothing built beyond them.
template <class K, class = void>
struct MirrorPairs : std::false_type {};
template <class K>
struct MirrorPairs<K, std::void_t<decltype(K::kMirrorPairs)>> : std::bool_constant<K::kMirrorPairs> {};

// A kernel class may provide
//   static bool whole(const T* src, s64 ss, T* dst, s64 ds, ImageSize roi, const Geometry& g,
//                     BorderType border, const T* vals, u8* buf);
// (or a const member of that form): out of place it is offered the whole call first (arguments
// checked as for filter() below) and returns true when it has filtered the region, borders
// included; false leaves the call to the driver.
template <class K, class = void>
struct FiltersWhole : std::false_type {};
template <class K>
struct FiltersWhole<K, std::void_t<decltype(&K::whole)>> : std::true_type {};

// Output columns a left and a right band take past the mask's reach (see WidensSides).
struct SideColumns {
    int left, right;
};
// A kernel class may provide
//   SideColumns sides(const Geometry& g, int innerW, int innerH) const;
// out of place: the left band then spans g.ax + left output columns and the right band
// g.rx + right, taken from the sides of the inner block of innerW x innerH outputs, so that a
// kernel whose steps are whole vectors can have the bands end on its steps. A built band so wide
// is filtered in pieces of rows, each from a strip that fits the strip area (a side whose pieces
// would be shorter than four masks keeps its width). The kernel answers {0, 0} where its outputs
// could depend on the block that forms them.
template <class K, class = void>
struct WidensSides : std::false_type {};
template <class K>
struct WidensSides<K, std::void_t<decltype(&K::sides)>> : std::true_type {};

// What out() writes to: by default one image of the element type (a T*). A kernel that writes
// something else (several images, or another element type) names an output handle `Out` with
// `Out at(s64 x, s64 y) const`, the handle moved to output pixel (x, y) of the region; out()
// receives the handle in place of the destination pointer (and ignores the step), and such a
// kernel is never run in place.
template <class K, class = void>
struct OutputOf {
    using type = typename K::Elem*;
    static constexpr bool plain = true;
};
template <class K>
struct OutputOf<K, std::void_t<typename K::Out>> {
    using type = typename K::Out;
    static constexpr bool plain = false;
};

template <class K>
struct BorderedDriver {
    using T = typename K::Elem;
    static constexpr int C = K::C;
    static constexpr bool A = K::A;
    static constexpr int P = C * int(sizeof(T));  // bytes per pixel
    using S = Strips<T, C, A>;
    static constexpr InPlace kOrder = InPlaceOf<K>::value;
    static constexpr bool OIP = kOrder == InPlace::OutInPlace;
    static constexpr bool SB = kOrder == InPlace::SaveBands || OIP;

    static const T* at(const T* p, s64 step, s64 x, s64 y) { return row_at(p, step, y) + x * C; }
    static T* at(T* p, s64 step, s64 x, s64 y) { return row_at(p, step, y) + x * C; }

    using O = typename OutputOf<K>::type;
    static constexpr bool kPlain = OutputOf<K>::plain;
    static O oat(O d, s64 step, s64 x, s64 y) {
        if constexpr (kPlain) return at(d, step, x, y);
        else return d.at(x, y);
    }
    // Kernels with an output handle are never run in place.
    static constexpr bool kInPlaceForm = kOrder != InPlace::None && kPlain;
    static bool same(const T* s, O d) {
        if constexpr (kInPlaceForm) return static_cast<const void*>(s) == static_cast<const void*>(d);
        else return false;
    }

    // Filters the region at src into dst. The arguments are checked by the entry (pointers, steps,
    // sizes, mask, border word, border value, buffer size). vals: the border value (C elements,
    // three for alpha layouts). src == dst filters in place with the destination step.
    static StatusCode filter(const T* src, s64 ss, O dst, s64 ds, ImageSize roi,
                             const Geometry& g, BorderType border, const T* vals, u8* buf,
                             const K& kern = K()) {
        const int rw = roi.width, rh = roi.height;
        const bool inplace = same(src, dst);
        if constexpr (FiltersWhole<K>::value && kPlain)
            if (!inplace && kern.whole(src, ss, dst, ds, roi, g, border, vals, buf)) return StatusOk;
        if ((rw <= g.mw || rh <= g.mh) && all_in_memory(border) && SB && inplace) {
            // In place, all in memory, small: filtered from a copy of the region and its frame.
            const FilterLayout L = K::layout(roi, g);
            T* copy = reinterpret_cast<T*>(Regions(buf, L, false).saved);
            const int BW = rw + g.mw - 1, BH = rh + g.mh - 1;
            const s64 cstep = s64(BW) * P;
            S::take(at(src, ss, -g.ax, -g.ay), ss, copy, cstep, BW, BH);
            return run(at(static_cast<const T*>(copy), cstep, g.ax, g.ay), cstep, dst, ds, roi, g,
                       BorderAllInMemory, vals, buf, false, kern);
        }
        if ((rw <= g.mw || rh <= g.mh) && !all_in_memory(border)) {
            // Small region: the whole source with its border, then filtered as if all in memory.
            const FilterLayout L = K::layout(roi, g);
            T* copy = reinterpret_cast<T*>(Regions(buf, L, false).saved);
            const unsigned u = unsigned(border);
            const bool inT = u & BorderTopInMemory, inB = u & BorderBottomInMemory,
                       inL = u & BorderLeftInMemory, inR = u & BorderRightInMemory;
            const int BW = rw + g.mw - 1, BH = rh + g.mh - 1;
            const s64 cstep = s64(BW) * P;
            const T* area = at(src, ss, inL ? -g.ax : 0, inT ? -g.ay : 0);
            const ImageSize asz{rw + (inL ? g.ax : 0) + (inR ? g.rx : 0),
                                rh + (inT ? g.ay : 0) + (inB ? g.ry : 0)};
            if (StatusCode st = S::build(border_kind(border), area, ss, asz, copy, cstep,
                                         ImageSize{BW, BH}, inT ? 0 : g.ay, inL ? 0 : g.ax, vals))
                return st;
            return run(at(static_cast<const T*>(copy), cstep, g.ax, g.ay), cstep, dst, ds, roi, g,
                       BorderAllInMemory, vals, buf, false, kern);
        }
        if constexpr (kInPlaceForm)
            if (inplace) return run(dst, ds, dst, ds, roi, g, border, vals, buf, true, kern);
        return run(src, ss, dst, ds, roi, g, border, vals, buf, false, kern);
    }

    // The inner block and the edge bands; src == dst with inplace selects the in-place order.
    static StatusCode run(const T* src, s64 sstep, O dst, s64 dstep, ImageSize roi,
                          const Geometry& g, BorderType border, const T* vals, u8* buf,
                          bool inplace, const K& kern = K()) {
        const int rw = roi.width, rh = roi.height;
        const FilterLayout layout = K::layout(roi, g);
        const Regions R(buf, layout, inplace);
        u8* const colsum = R.scratch;
        u8* const ring = R.saved;  // in place: the ring of saved rows or the region copy

        // Finished rows of the in-place kernel go into the image through the image copy.
        auto writeback = [dstep](int w) {
            return [dstep, w](const T* s, int ringPitch, T* d) { S::copy(s, ringPitch, d, dstep, w, 1); };
        };
        if (all_in_memory(border)) {
            if constexpr (kInPlaceForm && !OIP) {
                if (inplace) {
                    kern.in(dst, dstep, rw, rh, g, colsum, ring, writeback(rw));
                    return StatusOk;
                }
            }
            kern.out(at(src, sstep, -g.ax, -g.ay), sstep, dst, dstep, rw, rh, g, colsum);
            return StatusOk;
        }
        const int kind = border_kind(border);
        if (!builds_border(kind)) return StatusBadBorder;
        const bool mirror = kind == BorderReflect;
        const unsigned u = unsigned(border);
        const bool inT = u & BorderTopInMemory, inB = u & BorderBottomInMemory,
                   inL = u & BorderLeftInMemory, inR = u & BorderRightInMemory;
        const int BW = rw + g.mw - 1;

        int innerW = rw - g.mw + 1, innerH = rh - g.mh + 1;
        const bool small = innerW <= g.mw || innerH <= g.mh;
        // A mirrored right (bottom) strip of a mask whose anchor is its first column (row) takes
        // one output column (row) more; the inner block ends before it.
        if (mirror && g.ax == 0 && g.rx > 0 && !inR) innerW = rw - g.mw;
        if (mirror && g.ay == 0 && g.ry > 0 && !inB) innerH = rh - g.mh;

        // Source lines of a near (far) strip and the strip's depth in lines, for a band ex lines
        // deeper than the mask's reach a (r); a mirrored far strip of a mask whose anchor is its
        // first line takes one output line more.
        const auto nearLines = [mirror](int m, int a, int ex) { return int(mirror_reach(m - 1 + ex, a, mirror)); };
        const auto farBefore = [mirror](int a) { return mirror ? std::max(a, 1) : a; };  // lines before the far border
        const auto farDepth = [mirror](int a, int r, int ex) { return (mirror && a == 0 ? r + 1 : r) + ex; };
        // The left and right bands' output columns past the mask's reach, where the kernel asks
        // for them and the strips fit.
        int exL = 0, exR = 0;
        // Output rows of a piece of a widened band built from its strip (0: the band whole).
        int pieceL = 0, pieceR = 0;
        if constexpr (WidensSides<K>::value && !MirrorPairs<K>::value) {
            if (!inplace && !small) {
                const SideColumns w = kern.sides(g, innerW, innerH);
                if (w.left >= 0 && w.right >= 0 && s64(w.left) + w.right < innerW) {
                    // The output rows of a strip `thick` columns deep that fit the strip area.
                    const auto rowsFit = [&](s64 thick) {
                        return int(std::min<s64>(layout.stripBytes / (thick * P) - (g.mh - 1), rh));
                    };
                    if (g.ax > 0 && w.left > 0) {
                        const int fit = inL ? 0 : rowsFit(g.ax + nearLines(g.mw, g.ax, w.left));
                        if (inL || fit >= 4 * g.mh) exL = w.left, pieceL = fit;
                    }
                    if (g.rx > 0 && w.right > 0) {
                        const int fit = inR ? 0 : rowsFit(farBefore(g.ax) + g.rx + farDepth(g.ax, g.rx, w.right));
                        if (inR || fit >= 4 * g.mh) exR = w.right, pieceR = fit;
                    }
                }
            }
        }
        // The inner block's outputs: innerCols columns from column innerX.
        const int innerX = g.ax + exL, innerCols = innerW - exL - exR;

        // Source columns of the top and bottom strips: the region, widened into memory on the
        // sides declared valid.
        const int tbX = inL ? -g.ax : 0;
        const int tbW = rw + (inL ? g.ax : 0) + (inR ? g.rx : 0);
        const int tbLeft = inL ? 0 : g.ax;

        struct Band {
            const T* win;
            s64 wstep;
            O dst;
            int w, h;
        };
        Band bands[6];  // a mirrored pair strip gives two bands
        int nb = 0;
        // In place, the strips are kept all at once, or (SB) the bands' results in the extra area.
        const bool keep = inplace && !SB;
        u8* saveNext = R.extra;
        const StripSlots slots(g);
        const s64 BHs = s64(rh) + g.mh - 1;
        u8* next = R.strips;
        auto strip = [&](s64 pixels) {
            T* s = reinterpret_cast<T*>(next);
            if (keep) next += pixels * P;
            return s;
        };
        // Out of place each band is filtered as soon as its strip is built.
        auto emit = [&](const Band& b) {
            if (b.w < 1 || b.h < 1) return;
            if (keep) {
                bands[nb++] = b;
            } else if (inplace) {
                if constexpr (kInPlaceForm) {
                    T* sv = reinterpret_cast<T*>(saveNext);
                    saveNext += s64(b.w) * b.h * P;
                    kern.out(b.win, b.wstep, sv, s64(b.w) * P, b.w, b.h, g, colsum);
                    bands[nb++] = Band{sv, s64(b.w) * P, b.dst, b.w, b.h};
                }
            } else
                kern.out(b.win, b.wstep, b.dst, dstep, b.w, b.h, g, colsum);
        };
        auto build = [&](const T* s, ImageSize ss, T* d, int dw, int dh, int top, int left) {
            return S::build(kind, s, sstep, ss, d, s64(dw) * P, ImageSize{dw, dh}, top, left, vals);
        };
        auto copy = [&](const T* s, T* d, int w, int h) { S::take(s, sstep, d, s64(w) * P, w, h); };

        // The strips' sizes follow from arguments the entry has checked, so the builders do not
        // fail; a failure would still be returned (out of place after the inner block).
        if (!inplace)
            kern.out(at(src, sstep, exL, 0), sstep, oat(dst, dstep, innerX, g.ay), dstep, innerCols, innerH, g, colsum);

        // The edge bands, one side of the table at a time: top and bottom first (a band built
        // from a strip spans the bordered width, corners included), then left and right over the
        // rows between the bands above and below. On a side's own axis ("along": rows for top
        // and bottom, columns for left and right) a is the mask's reach towards the near edge
        // (the anchor offset), r towards the far edge, m the mask's extent and n the region's.
        struct Side {
            bool vertical, near, inMem;
            int a, r, m, n;
            s64 slot;   // strip pixels reserved for the side
            int ex;     // the band's lines past the mask's reach
            int piece;  // a built band's lines across a piece at most (0: the band whole)
        };
        const Side sides[4] = {
            {true, true, inT, g.ay, g.ry, g.mh, rh, s64(BW) * slots.top, 0, 0},
            {true, false, inB, g.ay, g.ry, g.mh, rh, s64(BW) * slots.bottom, 0, 0},
            {false, true, inL, g.ax, g.rx, g.mw, rw, BHs * slots.left, exL, pieceL},
            {false, false, inR, g.ax, g.rx, g.mw, rw, BHs * slots.right, exR, pieceR},
        };
        int rowsTop = 0, rowsBottom = 0;  // output rows of the top and bottom bands built
        for (const Side& sd : sides) {
            if ((sd.near ? sd.a : sd.r) <= 0) continue;
            // (along, across) as x and y.
            const auto X = [&](int along, int across) { return sd.vertical ? across : along; };
            const auto Y = [&](int along, int across) { return sd.vertical ? along : across; };
            // Across: a top or bottom band built from a strip covers every column and reads the
            // source widened into memory on the sides declared valid; from memory it covers the
            // inner block's columns. A left or right band covers the rows between the bands
            // above and below, either way, its windows from ay rows above them.
            const int rows = rh - rowsTop - rowsBottom;
            const int builtFrom = sd.vertical ? 0 : rowsTop, builtLen = sd.vertical ? rw : rows;
            const int srcFrom = sd.vertical ? tbX : rowsTop - g.ay;
            const int srcLen = sd.vertical ? tbW : rows + g.mh - 1;
            const int srcOff = sd.vertical ? tbLeft : 0;
            const int stripAcross = sd.vertical ? BW : rows + g.mh - 1;
            const int memFrom = sd.vertical ? innerX : rowsTop, memLen = sd.vertical ? innerCols : rows;
            const int memWin = memFrom - (sd.vertical ? g.ax : g.ay);  // their windows' start
            const int memWinLen = sd.vertical ? rw : rows + g.mh - 1;
            if (!sd.inMem) {
                // Built: source lines [lineFrom, lineFrom + lines) into a strip `thick` lines
                // deep, `off` lines built before them; `count` bands from line pos on, `depth`
                // deep, their windows from the strip's first line (a mirrored pair: two bands
                // of one line over the same two lines).
                int lineFrom, lines, thick, off, pos, depth, count = 1;
                if (sd.near) {
                    lineFrom = 0;
                    lines = nearLines(sd.m, sd.a, sd.ex);
                    thick = sd.a + lines;
                    off = sd.a;
                    pos = 0;
                    depth = sd.a + sd.ex;
                } else if (MirrorPairs<K>::value && mirror && sd.a == 0 && sd.r == 1) {
                    lineFrom = sd.n - 2;
                    lines = thick = 2;
                    off = 0;
                    pos = sd.n - 2;
                    depth = 1;
                    count = 2;
                } else {
                    // The source lines from the first window of the band to the far edge.
                    const int kk = farBefore(sd.a);
                    depth = farDepth(sd.a, sd.r, sd.ex);
                    lineFrom = sd.n - sd.r - kk - sd.ex;
                    lines = kk + sd.r + sd.ex;
                    thick = lines + sd.r;
                    off = 0;
                    pos = sd.n - depth;
                }
                T* s = strip(sd.slot);
                // The band in pieces across (one but for a widened band), lines [c0, c1) of its
                // builtLen each, their windows' lines from the source and the strip with them.
                const int pieces = sd.piece > 0 ? (builtLen + sd.piece - 1) / sd.piece : 1;
                for (int p = 0; p < pieces; ++p) {
                    const int c0 = int(s64(builtLen) * p / pieces), c1 = int(s64(builtLen) * (p + 1) / pieces);
                    const int len = c1 - c0, across = stripAcross - builtLen + len;
                    const int sw = X(thick, across), shh = Y(thick, across);
                    const ImageSize ssz{X(lines, srcLen - builtLen + len), Y(lines, srcLen - builtLen + len)};
                    const T* from = at(src, sstep, X(lineFrom, srcFrom + c0), Y(lineFrom, srcFrom + c0));
                    // A strip with nothing to build around its source lines is their copy.
                    if (ssz.width == sw && ssz.height == shh && off == 0 && srcOff == 0)
                        copy(from, s, sw, shh);
                    else if (StatusCode st = build(from, ssz, s, sw, shh, Y(off, srcOff), X(off, srcOff)))
                        return st;
                    for (int i = 0; i < count; ++i)
                        emit(Band{s, s64(sw) * P,
                                  oat(dst, dstep, X(pos + i, builtFrom + c0), Y(pos + i, builtFrom + c0)),
                                  X(depth, len), Y(depth, len)});
                }
                if (sd.vertical) (sd.near ? rowsTop : rowsBottom) = count * depth;
            } else {
                // In memory: the band at pos, `depth` deep, its windows from line `win`, `thick`
                // lines deep (copied into the strip area first when the strips are kept).
                const int depth = (sd.near ? sd.a : sd.r) + sd.ex, pos = sd.near ? 0 : sd.n - depth;
                const int win = sd.near ? -sd.a : pos - sd.a;
                const int thick = depth + sd.m - 1;
                const T* from = at(src, sstep, X(win, memWin), Y(win, memWin));
                const O d = oat(dst, dstep, X(pos, memFrom), Y(pos, memFrom));
                if (keep) {
                    T* s = strip(sd.slot);
                    const int cw = X(thick, memWinLen), chh = Y(thick, memWinLen);
                    copy(from, s, cw, chh);
                    emit(Band{s, s64(cw) * P, d, X(depth, memLen), Y(depth, memLen)});
                } else {
                    emit(Band{from, sstep, d, X(depth, memLen), Y(depth, memLen)});
                }
            }
        }
        if (!inplace) return StatusOk;
        if constexpr (kInPlaceForm) {
            // In place: the inner block over itself (or from a copy of a region too small for the
            // in-place kernel), then the bands from their saved strips (or, SB, their saved results).
            T* inner = at(dst, dstep, g.ax, g.ay);
            if (small && !SB) {
                T* copyp = reinterpret_cast<T*>(ring);
                S::take(dst, dstep, copyp, s64(rw) * P, rw, rh);
                kern.out(copyp, s64(rw) * P, inner, dstep, innerW, innerH, g, colsum);
            } else if constexpr (OIP) {
                kern.out(dst, dstep, inner, dstep, innerW, innerH, g, colsum);
            } else {
                kern.in(inner, dstep, innerW, innerH, g, colsum, ring, writeback(innerW));
            }
            if (SB) {
                for (int i = 0; i < nb; ++i)
                    S::copy(bands[i].win, bands[i].wstep, bands[i].dst, dstep, bands[i].w, bands[i].h);
                return StatusOk;
            }
            for (int i = 0; i < nb; ++i)
                kern.out(bands[i].win, bands[i].wstep, bands[i].dst, dstep, bands[i].w, bands[i].h, g,
                         colsum);
        }
        return StatusOk;
    }
};

}  // namespace zot::filt
