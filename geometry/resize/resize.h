// The resize entries and tile drivers of the nearest and linear methods.
//
// A call resizes one destination tile of the destination that the specification describes: the
// tile at (x, y) of the whole destination, the source pointer at the tile's source origin
// (floor(x srcPeriod / dstPeriod), likewise for y: the source offset query's value), the tile cut
// at the destination's right and bottom edges. A driver rebases the spec's index tables for the
// tile into the work buffer (column entries in elements, row entries in rows, both relative to
// the source origin) and hands them to the kernels. Any set of tiles covering the destination
// gives exactly the result of one call for the whole image.
//
// The linear driver splits a replicate tile into border strips (the tile's rows among the
// destination's first lowEdgeCount and last highEdgeCount rows, the columns likewise, for each
// side not flagged as lying in memory) and an inner rectangle whose taps are all read from memory.
// Border 0xF0 (and 0xF1) reads every tap from memory.
#pragma once

#include <algorithm>
#include <type_traits>

#include "geometry/resize/tile_kernels.h"
#include "geometry/resize/queries.h"
#include "geometry/resize/spec.h"

namespace zot::resize {

template <class T>
constexpr s32 kDataType = std::is_same_v<T, u8>    ? DataType8u
                          : std::is_same_v<T, u16> ? DataType16u
                          : std::is_same_v<T, s16> ? DataType16s
                          : std::is_same_v<T, f32> ? DataType32f
                                                   : DataType64f;

// The work buffer's index arrays: the column array at the buffer's first 4-byte boundary, the row
// array right behind it.
struct Tables {
    s32* col;
    s32* row;
};

template <int N>
inline Tables rebase(const Spec* s, u8* buf, s64 x0, s64 y0, s64 w, s64 h, s32 sx, s32 sy) {
    Tables t;
    t.col = reinterpret_cast<s32*>(align_up(buf, 4));
    t.row = t.col + w;
    for (s64 i = 0; i < w; ++i)
        t.col[i] = s32(u32(N) * u32(s->cols.index[x0 + i]) - u32(N) * u32(sx));
    for (s64 j = 0; j < h; ++j) t.row[j] = s32(u32(s->rows.index[y0 + j]) - u32(sy));
    return t;
}

// --- Drivers -----------------------------------------------------------------------------------

// The tile cut at the destination's right and bottom edges.
inline void clip_tile(const Spec* s, s64 x0, s64 y0, s64& w, s64& h) {
    w = std::min<s64>(w, s64(s->cols.dstLen) - x0);
    h = std::min<s64>(h, s64(s->rows.dstLen) - y0);
}

template <class T, int N>
inline StatusCode nearest_driver(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 x0, s64 y0,
                                 s64 w, s64 h, u32 /*border*/, const Spec* s, u8* buf) {
    clip_tile(s, x0, y0, w, h);
    const s32 sy = s32(corner(s->rows, y0)), sx = s32(corner(s->cols, x0));
    const Tables t = rebase<N>(s, buf, x0, y0, w, h, sx, sy);
    constexpr int ES = int(sizeof(T)), PX = ES * N;
    nearest_tile<PX, ES>(reinterpret_cast<const u8*>(src), srcStep, reinterpret_cast<u8*>(dst),
                         dstStep, s32(w), s32(h), t.row, t.col);
    return StatusOk;
}

template <class T>
inline const typename Lin<T>::RowW* weights(const Axis& ax) {
    if constexpr (std::is_same_v<T, u8>) return ax.weightsQ14;
    else if constexpr (std::is_same_v<T, f64>) return ax.weights64f;
    else return ax.weights32f;
}

template <class T, int N>
inline StatusCode linear_driver(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 x0, s64 y0,
                                s64 w, s64 h, u32 border, const Spec* s, u8* buf) {
    using M = typename Lin<T>::Mid;
    constexpr int K = Lin<T>::kColW;
    clip_tile(s, x0, y0, w, h);
    const auto* rw = weights<T>(s->rows);
    const auto* cw = weights<T>(s->cols);
    const s32 sy = s32(corner(s->rows, y0)), sx = s32(corner(s->cols, x0));
    const Tables t = rebase<N>(s, buf, x0, y0, w, h, sx, sy);
    M* b1 = reinterpret_cast<M*>(align_up(reinterpret_cast<u8*>(t.row + h), 32));
    auto run = [&](s64 top, s64 left, s64 iw, s64 ih) {
        M* b2 = reinterpret_cast<M*>(align_up(reinterpret_cast<u8*>(b1 + N * iw), 32));
        T* d = reinterpret_cast<T*>(at_row(dst, dstStep, top)) + N * left;
        inner<T, N>(src, srcStep, d, dstStep, s32(iw), s32(ih), t.row + top, t.col + left,
                    rw + y0 + top, cw + K * (x0 + left), b1, b2);
    };
    if ((border & BorderAllInMemory) == BorderAllInMemory) {
        run(0, 0, w, h);
        return StatusOk;
    }
    const s64 below = s64(s->rows.dstLen) - h - y0, rightGap = s64(s->cols.dstLen) - w - x0;
    auto strip = [](bool inMemory, s64 count, s64 gap, s64 len) {
        return !inMemory && count > gap ? std::min(count - gap, len) : s64(0);
    };
    const s64 top = strip(border & BorderTopInMemory, s->rows.lowEdgeCount, y0, h);
    const s64 left = strip(border & BorderLeftInMemory, s->cols.lowEdgeCount, x0, w);
    const s64 bottom = strip(border & BorderBottomInMemory, s->rows.highEdgeCount, below, h);
    const s64 right = strip(border & BorderRightInMemory, s->cols.highEdgeCount, rightGap, w);
    border_strips<T, N>(src, dst, srcStep, dstStep, N * sx, sy, s->cols.srcLen, s->rows.srcLen,
                        s32(x0), s32(y0), s32(w), s32(h), t.row, t.col, rw, cw, s32(top),
                        s32(bottom), s32(left), s32(right));
    const s64 ih = h - top - bottom, iw = w - left - right;
    if (ih > 0 && iw > 0) run(top, left, iw, ih);
    return StatusOk;
}

// --- Entries -----------------------------------------------------------------------------------

// The border words of the linear method: 0xF0, or replicate with any in-memory flags.
inline bool linear_border_ok(s32 border) {
    const u32 b = u32(border);
    return b <= 255 && (b == BorderAllInMemory || (b & 0xF) == BorderReplicate);
}

// The specification test of an entry: the identifying value of its form (the 32-bit 64f entries:
// with tableType 19 in one 64-bit comparison); the _L entries then refuse the table types that do
// not suit their element type.
template <class T, bool Wide>
inline bool entry_spec_ok(const Spec* s) {
    if (!Wide) return std::is_same_v<T, f64> ? tag64(s) == kTag64f : s->idTag == kId32;
    if (s->idTag != kIdL) return false;
    if (std::is_same_v<T, u8>) return s->tableType != kTables64f;
    if (std::is_same_v<T, f64>) return s->tableType != 7 && s->tableType != kTables32f;
    return s->tableType != 7 && s->tableType != kTables64f;
}

// The weight tables the linear kernels of T read (Q14, float or double); a linear specification
// built for another element type holds others.
template <class T>
inline bool tables_suit(const Spec* s) {
    return weights<T>(s->rows) != nullptr && weights<T>(s->cols) != nullptr;
}

// The argument checks of a tile entry in the order Chk states them (the family table's): the
// border word's test (borderOk, the methods that take one), the pointers, an empty tile, the
// spec's identifying value (idOk, read once the pointer is known to be set), a negative
// size, steps of whole elements. The tests are made in Chk's order on the tile's own few
// arguments: the general argument block (some 2 KB, zeroed at every call, its lists read back
// from the stack before their stores had landed, a division for each step's test) took a third of
// a small tile's call in the portable build, and 0.09 us of 1.6 of a 2:1 reduction of a 256x256
// image in the AVX-512 build.
template <engine::Check... K, class One>
inline StatusCode tile_checks(engine::Checks<K...>, One one) {
    StatusCode st = StatusOk;
    (void)(((st = one(std::integral_constant<engine::Check, K>{})) != StatusOk) || ...);
    return st;
}

template <class T, class Chk, class I, class Z, class Id>
inline StatusCode tile_args(const T* pSrc, I srcStep, T* pDst, I dstStep, Z size, bool borderOk,
                            const ResizeSpec* pSpec, u8* pBuffer, Id idOk) {
    using engine::Check;
    const s64 w = s64(size.width), h = s64(size.height);
    return tile_checks(Chk{}, [&](auto check) {
        constexpr Check K = decltype(check)::value;
        if constexpr (K == Check::Border) {
            return borderOk ? StatusOk : StatusBadBorder;
        } else if constexpr (K == Check::Pointers) {
            return !pSrc || !pDst || !pSpec || !pBuffer ? StatusNullPointer : StatusOk;
        } else if constexpr (K == Check::Empty) {
            return w == 0 || h == 0 ? StatusNothingDone : StatusOk;
        } else if constexpr (K == Check::Size) {
            return w < 1 || h < 1 ? StatusBadSize : StatusOk;
        } else if constexpr (K == Check::StepElements) {
            return s64(srcStep) % s64(sizeof(T)) || s64(dstStep) % s64(sizeof(T)) ? StatusBadStep : StatusOk;
        } else if constexpr (K == Check::Values) {
            return idOk(locate(pSpec)) ? StatusOk : StatusSpecMismatch;
        } else {
            static_assert(sizeof(check) == 0, "a check the tile entries do not make");
            return StatusOk;
        }
    });
}

// A tile entry's checks: its arguments', then the spec's contents: the offset inside
// the destination (-11), no antialiasing (-9999), the method (-17), linear tables of the element
// type (-17).
template <class T, bool Wide, u32 Method, class Chk, class I, class P, class Z>
inline StatusCode checks(const T* pSrc, I srcStep, T* pDst, I dstStep, P off, Z size, bool borderOk,
                         const ResizeSpec* pSpec, u8* pBuffer) {
    if (StatusCode st = tile_args<T, Chk>(pSrc, srcStep, pDst, dstStep, size, borderOk, pSpec, pBuffer,
                                          entry_spec_ok<T, Wide>))
        return st;
    const Spec* s = locate(pSpec);
    if (!offset_inside(s, off)) return StatusOutOfRange;
    if (s->antialiasing != 0) return StatusUnsupportedMode;
    if (s->interpolation != Method) return StatusSpecMismatch;
    if (Method == kLinear && !tables_suit<T>(s)) return StatusSpecMismatch;
    return StatusOk;
}

// The driver's status, replaced by the clipping warning after a tile done in full; a driver's
// failure stands.
template <class Z>
inline StatusCode clipped(const Spec* s, Z size, StatusCode st) {
    if (st < 0) return st;
    return size.width > s->cols.dstLen || size.height > s->rows.dstLen ? StatusDstRoiClipped : st;
}

// A tile entry: the checks of its method, then the driver on the located specification; a tile
// reaching past the destination the specification was made for gives the clipping warning.
template <class T, bool Wide, u32 Method, class Chk, class I, class P, class Z, class Drive>
inline StatusCode tile_entry(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                             bool borderOk, const ResizeSpec* pSpec, zot8u* pBuffer, Drive drive) {
    if (StatusCode st = checks<T, Wide, Method, Chk>(pSrc, srcStep, pDst, dstStep, dstOffset, dstSize,
                                                     borderOk, pSpec, pBuffer))
        return st;
    const Spec* s = locate(pSpec);
    return clipped(s, dstSize, drive(s));
}

// A method plugs into the tile entry as its driver: Drive(src, srcStep, dst, dstStep, x0, y0, w, h,
// border, spec, buffer), the tile's destination origin and size as given (the methods without a
// border word ignore it). Chk: the entry's argument checks in their order.
template <class T, int N, bool Wide, u32 Method, auto Drive, class Chk, class I, class P, class Z>
inline StatusCode run_tile(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                           u32 border, bool borderOk, const ResizeSpec* pSpec, zot8u* pBuffer) {
    return tile_entry<T, Wide, Method, Chk>(
        pSrc, srcStep, pDst, dstStep, dstOffset, dstSize, borderOk, pSpec, pBuffer, [&](const Spec* s) {
            return Drive(pSrc, srcStep, pDst, dstStep, dstOffset.x, dstOffset.y, dstSize.width,
                         dstSize.height, border, s, pBuffer);
        });
}

// The entries of the methods with a border word (its test the first of their checks).
template <class T, int N, bool Wide, u32 Method, auto Drive, class Chk, class I, class P, class Z>
inline StatusCode run_bordered_tile(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                                    BorderType border, const ResizeSpec* pSpec, zot8u* pBuffer) {
    return run_tile<T, N, Wide, Method, Drive, Chk>(pSrc, srcStep, pDst, dstStep, dstOffset, dstSize,
                                                    u32(border), linear_border_ok(border), pSpec, pBuffer);
}

template <class T, int N, bool Wide, class Chk, class I, class P, class Z>
inline StatusCode nearest(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                          const ResizeSpec* pSpec, zot8u* pBuffer) {
    return run_tile<T, N, Wide, kNearest, nearest_driver<T, N>, Chk>(pSrc, srcStep, pDst, dstStep, dstOffset,
                                                                    dstSize, 0, true, pSpec, pBuffer);
}

template <class T, int N, bool Wide, class Chk, class I, class P, class Z>
inline StatusCode linear(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                         BorderType border, const T* /*pBorderValue*/, const ResizeSpec* pSpec,
                         zot8u* pBuffer) {
    return run_bordered_tile<T, N, Wide, kLinear, linear_driver<T, N>, Chk>(pSrc, srcStep, pDst, dstStep,
                                                                           dstOffset, dstSize, border, pSpec,
                                                                           pBuffer);
}


}  // namespace zot::resize
