// The warp specification shared by the affine, quadrangle and perspective warps: one record at the
// caller's pointer itself (no alignment step), its span tables and sub-records directly behind it
// in the same block, reached through pointers inside the record, so a block is tied to the
// address where it was built. An identifying value in the record's padding after the smooth-edge
// request (byte 140) marks a record that an initialiser completed; the executors and the
// work-buffer query test it with the data type, interpolation, transform kind and channel count.
//
// The record's fields sit at fixed byte offsets (checked below) that the kernels read: the source
// size at 0, the nine destination-to-source coefficients at 48, the outer and inner row ranges at
// 120 and 128, the smooth-edge request at 136, the span tables at 208 and 216, the outline of the
// warped source at 256 and its orientation at 320. The record is 328 bytes; an integer-shift
// record of 64 bytes, or the span tables and an axis-aligned sub-specification, follow it.
#pragma once

#include <cstddef>
#include <cstring>

#include "geometry/sample/edge.h"
#include "geometry/warp/quad.h"
#include "simd/rules.h"
#include "zotip/types.h"
#include "zotip/warp.h"

namespace zot::warp {

// Interpolation words stored in the record.
enum Interp : s32 { kNearest = 1, kLinear = 2, kCubic = 6 };

// Transform kinds.
enum Kind : s32 { kAffine = 0, kPerspective = 1 };

// Data-type words: 8u, 16u, 16s, 32f, 64f.
enum DataType : s32 { k8u = 1, k16u = 5, k16s = 7, k32f = 13, k64f = 19 };

// Border kinds, in-memory flags and the border word: geometry/sample/edge.h.

// Bytes per element of a data-type word, 0 for any other word.
constexpr s32 element_size(s32 dataType) {
    return dataType == k8u ? 1
           : dataType == k16u || dataType == k16s ? 2
           : dataType == k32f ? 4
           : dataType == k64f ? 8
                              : 0;
}

// A whole-pixel translation of the source onto the destination (in the block behind the record, so
// of alignment 1 like it).
struct __attribute__((packed)) RotateSpec {
    s32 left, top, right, bottom;  // the destination box covered by the shifted source, inclusive
    s32 zero;
    s32 angle;                     // 360
    s32 m00, m01, m10, m11;        // 1, 0, 0, 1
    s32 tx, ty;                    // destination = source + (tx, ty)
    s32 ux, uy;                    // source = destination + (ux, uy)
    s32 srcRight, srcBottom;       // the last source column and row
};
static_assert(sizeof(RotateSpec) == 64, "sixteen words");

struct WarpSimpleSpec;  // the axis-aligned sub-specification

}  // namespace zot::warp

// The record itself, at global scope so that the public opaque type is this structure. A caller
// may build it at any byte address (an offset inside a pool), so the record and its sub-records
// have an alignment of 1 (packed, the padding spelt out): every field is read and written with
// unaligned-safe accesses, the same loads and stores on x86-64. The arrays inside are copied out
// (or reached element by element through the record), never through a pointer of their own type.
struct __attribute__((packed)) WarpSpec {
    ImageSize srcSize;
    ImageRect srcRoi;
    ImageSize dstSize;
    zot32s direction;      // as passed to the initialiser; coeffs is destination to source anyway
    zot32s transformKind;  // 0 affine, 1 perspective
    zot32s dataType;       // 1, 5, 7, 13, 19
    zot32s interpolation;  // 1, 2, 6
    zot64f coeffs[9];      // destination to source; affine: the first six
    zot32s outerFirstRow, outerLastRow;
    zot32s innerFirstRow, innerLastRow;
    zot32s smoothEdge;
    zot32u idTag;  // kWarpId once an initialiser has completed the record
    zot64f cubicB, cubicC;
    zot32s borderType;
    zot32s pad164;
    zot64f borderValue[4];
    zot32s numChannels;
    zot32s pad204;
    zot::warp::RowSpan* pOuterSpans;
    zot::warp::RowSpan* pInnerSpans;
    zot32s storedStatus;  // 0 or 30
    zot32s pad228;
    zot::warp::WarpSimpleSpec* pSimpleSpec;
    zot32s srcRoiGiven;  // perspective only: 1 for a finite source region
    zot32s pad244;
    zot::warp::RotateSpec* pRotateSpec;
    zot64f dstQuad[8];       // the forward images of the source region's corners
    zot32s quadOrientation;  // 1 when dstQuad turns positively
    zot32s mapNotConvex;     // perspective nearest: the outer table covers the whole destination
};

namespace zot::warp {

static_assert(offsetof(WarpSpec, srcSize) == 0 && offsetof(WarpSpec, srcRoi) == 8 &&
              offsetof(WarpSpec, dstSize) == 24 && offsetof(WarpSpec, direction) == 32 &&
              offsetof(WarpSpec, transformKind) == 36 && offsetof(WarpSpec, dataType) == 40 &&
              offsetof(WarpSpec, interpolation) == 44 && offsetof(WarpSpec, coeffs) == 48 &&
              offsetof(WarpSpec, outerFirstRow) == 120 && offsetof(WarpSpec, innerFirstRow) == 128 &&
              offsetof(WarpSpec, smoothEdge) == 136 && offsetof(WarpSpec, idTag) == 140 &&
              offsetof(WarpSpec, cubicB) == 144 &&
              offsetof(WarpSpec, borderType) == 160 && offsetof(WarpSpec, borderValue) == 168 &&
              offsetof(WarpSpec, numChannels) == 200 && offsetof(WarpSpec, pOuterSpans) == 208 &&
              offsetof(WarpSpec, pInnerSpans) == 216 && offsetof(WarpSpec, storedStatus) == 224 &&
              offsetof(WarpSpec, pSimpleSpec) == 232 && offsetof(WarpSpec, srcRoiGiven) == 240 &&
              offsetof(WarpSpec, pRotateSpec) == 248 && offsetof(WarpSpec, dstQuad) == 256 &&
              offsetof(WarpSpec, quadOrientation) == 320 && offsetof(WarpSpec, mapNotConvex) == 324,
              "the record's byte layout");
static_assert(sizeof(WarpSpec) == 328, "the record is 328 bytes");

constexpr s32 kSpecBytes = 328;
constexpr s32 kShiftSpecBytes = kSpecBytes + static_cast<s32>(sizeof(RotateSpec));  // 392

// The trailing area of a block: directly after the record.
inline u8* trailing(WarpSpec* s) { return reinterpret_cast<u8*>(s) + kSpecBytes; }

// Overwrites the record with zeros, the identifying value with it (the trailing area is left
// alone).
inline void zero_spec(WarpSpec* s) { std::memset(static_cast<void*>(s), 0, sizeof(WarpSpec)); }

constexpr u32 kWarpId = 0x5770A3C9;

// Marks a completed record; an initialiser does this last, after every check and every table.
inline void stamp(WarpSpec* s) { s->idTag = kWarpId; }
inline bool stamped(const WarpSpec* s) { return s->idTag == kWarpId; }

// 1 when the quadrangle p0..p3 (x, y pairs) turns positively:
// (y0 - y3)(x3 - x2) - (x0 - x3)(y3 - y2) > 0, each product rounded; a NaN gives 0.
inline s32 quad_orientation(const f64 q[8]) {
    const f64 a = (q[1] - q[7]) * (q[6] - q[4]);
    const f64 b = (q[0] - q[6]) * (q[7] - q[5]);
    return a - b > 0.0 ? 1 : 0;
}

}  // namespace zot::warp
