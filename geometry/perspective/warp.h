// The perspective warp executors and their dispatchers: one template over interpolation, element
// type and channel count.
//
// Executor checks, in order: a null pointer (-8); a negative tile size (-6), else an empty one (1);
// the specification's data type, interpolation, kind (0 or 1) and channel count (-17); an odd step
// for 16-bit types, a step not a multiple of 4 for 32f (-14); a tile offset outside the destination
// (-11); the stored status; then the tile is clipped to the destination (warning 48). An affine
// specification (kind 0) is then handed to the affine executor with the clipped tile. A perspective
// specification then has its border word checked (-225), its border value converted to the
// element type (integers: rounded in the current mode and saturated, a value beyond the 32-bit
// range by its sign, NaN to the lowest value; 32f: rounded to single precision in the current
// mode, beyond its range an infinity), the tile prefilled with it for a
// constant border of the unbounded source rectangle, and the dispatcher's status returned (its 30
// only for a tile that was not filled: a filled tile is written), or the clipping warning.
//
// Dispatcher: source and destination origins from the pointers, the ROI offset and the tile offset;
// the inner and outer row ranges clipped to the tile's rows (an empty inner range as (r0, r0 - 1),
// an empty outer one as (r1, r0 - 1)), each table advanced to its first clipped row; the source
// limits (cubic: one further on a side declared in memory); one kernel chosen by the border word;
// the edge smoothing when the specification asks for it and the kernel wrote a pixel (a kernel's
// 30 means that it wrote none, and the tile is then left as it was). The cubic dispatcher sets
// flush-to-zero and the underflow mask for the call and restores those bits and the underflow flag;
// the nearest dispatcher runs its kernel rounding to nearest and restores the rounding bits.
#pragma once

#include <immintrin.h>

#include <cstring>
#include <limits>
#include <type_traits>

#include "geometry/affine/warp.h"
#include "geometry/perspective/cubic.h"
#include "geometry/perspective/linear.h"
#include "geometry/perspective/nearest.h"
#include "geometry/perspective/spec.h"
#include "geometry/warp/smooth.h"
#include "zotip/copy.h"

namespace zot::persp {

template <class T>
constexpr s32 type_code() {
    return std::is_same_v<T, u8> ? warp::k8u : std::is_same_v<T, u16> ? warp::k16u
         : std::is_same_v<T, s16> ? warp::k16s : warp::k32f;
}

// The pixel-format code of the edge smoothing.
template <class T, int C>
constexpr s32 format_code() {
    const s32 e = std::is_same_v<T, u8> ? 0 : std::is_same_v<T, u16> ? 16 : std::is_same_v<T, s16> ? 32 : 8;
    return e + (C == 1 ? 0 : C == 3 ? 1 : 4);
}

// The border value in the element type: 32f rounded to single precision, an integer type rounded
// in the current mode and saturated, a value beyond the 32-bit range (an infinity included) by its
// sign, NaN (the integer-indefinite value) to the lowest value.
template <class T>
inline T convert_border(f64 v) {
    if constexpr (std::is_same_v<T, f32>) return to_f32(v);
    else return sat_round<T>(v);
}

template <class T, int C>
inline StatusCode fill(T* dst, int step, ImageSize size, const T* v) {
    if constexpr (std::is_same_v<T, u8>) {
        if constexpr (C == 1) return zotiSet_8u_C1R(v[0], dst, step, size);
        else if constexpr (C == 3) return zotiSet_8u_C3R(v, dst, step, size);
        else return zotiSet_8u_C4R(v, dst, step, size);
    } else if constexpr (std::is_same_v<T, u16>) {
        if constexpr (C == 1) return zotiSet_16u_C1R(v[0], dst, step, size);
        else if constexpr (C == 3) return zotiSet_16u_C3R(v, dst, step, size);
        else return zotiSet_16u_C4R(v, dst, step, size);
    } else if constexpr (std::is_same_v<T, s16>) {
        if constexpr (C == 1) return zotiSet_16s_C1R(v[0], dst, step, size);
        else if constexpr (C == 3) return zotiSet_16s_C3R(v, dst, step, size);
        else return zotiSet_16s_C4R(v, dst, step, size);
    } else {
        if constexpr (C == 1) return zotiSet_32f_C1R(v[0], dst, step, size);
        else if constexpr (C == 3) return zotiSet_32f_C3R(v, dst, step, size);
        else return zotiSet_32f_C4R(v, dst, step, size);
    }
}

template <s32 I, class T, int C>
StatusCode dispatch(const T* pSrc, int sstep, T* pDst, int dstep, ImagePoint off, ImageSize size,
                    const WarpSpec* s, const T* border, void* buf) {
    constexpr int P = int(sizeof(T)) * C;
    u32 saved = 0;
    if constexpr (I == warp::kCubic) {
        saved = _mm_getcsr();
        _mm_setcsr((saved & ~0x8800u) | 0x8800u);
    }
    const char* src = reinterpret_cast<const char*>(pSrc) - s64(s->srcRoi.y) * sstep - s64(s->srcRoi.x) * P;
    char* dorg = reinterpret_cast<char*>(pDst) - s64(off.y) * dstep - s64(off.x) * P;
    const s32 x0 = off.x, x1 = off.x + size.width - 1, r0 = off.y, r1 = off.y + size.height - 1;
    const Any<s32>* ispans = reinterpret_cast<const Any<s32>*>(s->pInnerSpans);
    const Any<s32>* ospans = reinterpret_cast<const Any<s32>*>(s->pOuterSpans);
    s32 iF = s->innerFirstRow > r0 ? s->innerFirstRow : r0;
    s32 iL = s->innerLastRow < r1 ? s->innerLastRow : r1;
    const Any<s32>* ientry = ispans ? ispans + 2 * (s64(iF) - s->innerFirstRow) : nullptr;
    if (iF > iL) iF = r0, iL = r0 - 1;
    s32 oF = s->outerFirstRow > r0 ? s->outerFirstRow : r0;
    s32 oL = s->outerLastRow < r1 ? s->outerLastRow : r1;
    const Any<s32>* oentry = ospans ? ospans + 2 * (s64(oF) - s->outerFirstRow) : nullptr;
    if (oF > oL) oF = r1, oL = r0 - 1;
    const s32 word = s->borderType, kind = word & 15;
    const bool allMem = (u32(word) & 0xF0) == 0xF0;
    s32 limX = s->srcSize.width - 1, limY = s->srcSize.height - 1;
    f64 c[9];
    std::memcpy(c, s->coeffs, sizeof c);
    auto row = [&](s32 y) { return dorg + s64(y) * dstep; };
    StatusCode st = 0;
    if constexpr (I == warp::kCubic) {
        if (u32(word) & warp::kMemRight) ++limX;
        if (u32(word) & warp::kMemBottom) ++limY;
        const s32 minX = (u32(word) & warp::kMemLeft) ? -1 : 0, minY = (u32(word) & warp::kMemTop) ? -1 : 0;
        const f64 b = s->cubicB, cc = s->cubicC;
        if (allMem) st = c_mem<T, C>(src, sstep, row(iF), dstep, x0, x1, iF, iL, ientry, c, limX, limY, buf, b, cc);
        else if (kind == warp::kReplicate)
            st = c_repl<T, C>(src, sstep, row(r0), dstep, x0, x1, r0, r1, iF, iL, ientry, c, limX, limY, buf, b, cc);
        else if (kind == warp::kTransparent)
            st = c_transp<T, C>(src, sstep, row(oF), dstep, x0, x1, oF, oL, oentry, iF, iL, ientry, c, minX,
                                limX, minY, limY, buf, b, cc);
        else
            st = c_const<T, C>(src, sstep, row(oF), dstep, x0, x1, oF, oL, oentry, iF, iL, ientry, c, limX,
                               limY, border, buf, b, cc);
    } else if constexpr (I == warp::kLinear) {
        if (allMem || kind == warp::kTransparent)
            st = l_mem<T, C>(src, sstep, row(iF), dstep, x0, x1, iF, iL, ientry, c, limX, limY, buf);
        else if (kind == warp::kConstant)
            st = l_const<T, C>(src, sstep, row(oF), dstep, x0, x1, oF, oL, oentry, iF, iL, ientry, c, limX,
                               limY, border, buf);
        else
            st = l_repl<T, C>(src, sstep, row(r0), dstep, x0, x1, r0, r1, iF, iL, ientry, c, limX, limY, buf);
    } else {
        // Source positions never depend on the caller's rounding mode: the kernels run rounding to
        // nearest (they copy pixels, so no value is rounded), and the caller's mode is back for
        // the edge smoothing.
        saved = _mm_getcsr();
        _mm_setcsr(saved & ~0x6000u);
        if (s->mapNotConvex)
            st = nn_nonconvex<P>(src, sstep, row(oF), dstep, x0, x1, oF, oL, oentry, c, limX, limY, border, buf);
        else if (allMem || kind == warp::kTransparent)
            st = nn_mem<P>(src, sstep, row(iF), dstep, x0, x1, iF, iL, ientry, c, buf);
        else if (kind == warp::kConstant)
            st = nn_const<P>(src, sstep, row(oF), dstep, x0, x1, oF, oL, oentry, iF, iL, ientry, c, limX, limY, buf);
        else
            st = nn_repl<P>(src, sstep, row(r0), dstep, x0, x1, r0, r1, iF, iL, ientry, c, limX, limY, buf);
        _mm_setcsr((_mm_getcsr() & ~0x6000u) | (saved & 0x6000u));
    }
    // 30: no warped pixel in the tile, no edge to smooth (see the affine driver).
    // Only pixels next to the warped region's spans are blended: the outer table when there is one.
    if (s->smoothEdge && st != StatusQuadMissesImage) {
        const warp::SpanRows region = warp::warped_region(*s);
        f64 quad[8];
        std::memcpy(quad, s->dstQuad, sizeof quad);
        warp::SmoothBorder(dorg, dstep, format_code<T, C>(), quad, ImagePoint{x0, r0}, ImagePoint{x1, r1},
                           s->quadOrientation, &region);
    }
    if constexpr (I == warp::kCubic) {
        const u32 now = _mm_getcsr();
        _mm_setcsr((now & ~0x8810u) | (saved & 0x8810u));
    }
    return st;
}

// A specification of kind 0 goes, with the tile already clipped to the destination, to the affine
// executor of the same interpolation, type and channel count, whose status is the result. The
// checks made here are the affine executor's own and they passed: the tile runs as it would there.
template <s32 I, class T, int C>
inline StatusCode affine_handoff(const T* pSrc, int sstep, T* pDst, int dstep, ImagePoint off, ImageSize size,
                                 const WarpSpec* s, u8* buf) {
    constexpr affine::Kernel K = I == warp::kNearest  ? affine::Kernel::Nearest
                                 : I == warp::kLinear ? affine::Kernel::Linear
                                                      : affine::Kernel::Cubic;
    return affine::warp_tile<T, C, K>(pSrc, sstep, pDst, dstep, off, size, s, buf);
}

// The executor's argument checks (the family table's checks column gives their order): the
// pointers, a negative size, an empty tile, a record of another type, interpolation, kind or
// channel count (Values), a step that is not a whole number of elements, an offset outside the
// destination.
template <s32 I, class T, int C, class Chk>
StatusCode exec(const T* pSrc, int sstep, T* pDst, int dstep, ImagePoint off, ImageSize size,
                const WarpSpec* s, u8* buf) {
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, s, buf};
    a.sizes = {size.width, size.height};
    a.units = {{sstep, s64(sizeof(T))}, {dstep, s64(sizeof(T))}};
    a.origin = off;
    const ImageSize bound = s ? s->dstSize : ImageSize{};
    a.bound = s ? &bound : nullptr;
    const auto matches = [s] {
        return !warp::stamped(s) || s->dataType != type_code<T>() || s->interpolation != I ||
                       (s->transformKind != warp::kAffine && s->transformKind != warp::kPerspective) ||
                       s->numChannels != C
                   ? StatusSpecMismatch
                   : StatusOk;
    };
    if (const StatusCode st = Chk::run(a, engine::NoCheck{}, matches)) return st;
    if (s->storedStatus) return s->storedStatus;
    StatusCode warn = 0;
    if (size.width > s->dstSize.width - off.x) size.width = s->dstSize.width - off.x, warn = StatusDstRoiClipped;
    if (size.height > s->dstSize.height - off.y) size.height = s->dstSize.height - off.y, warn = StatusDstRoiClipped;
    if (s->transformKind == warp::kAffine) return affine_handoff<I, T, C>(pSrc, sstep, pDst, dstep, off, size, s, buf);
    if (!warp::border_word_ok(s->borderType)) return StatusBadBorder;
    const s32 kind = warp::border_kind(s->borderType);
    T border[C];
    for (int k = 0; k < C; ++k) border[k] = convert_border<T>(s->borderValue[k]);
    const bool filled = kind == warp::kConstant && !s->srcRoiGiven;
    if (filled)
        if (const StatusCode f = fill<T, C>(pDst, dstep, size, border)) return f;
    const StatusCode st =
        affine::tile_status(dispatch<I, T, C>(pSrc, sstep, pDst, dstep, off, size, s, border, buf), filled);
    return st ? st : warn;
}

// The work buffer of a tile of the given width: at least what every kernel uses.
constexpr s64 buffer_bytes(s64 width) { return 128 * ((width + 3) / 4 * 4) + 192; }

}  // namespace zot::persp

namespace zot::persp {

// The exported forms: coefficients as a 3 x 3 array.
using Coeffs = const f64 (*)[3];
inline const f64* flat(Coeffs c) { return reinterpret_cast<const f64*>(c); }

template <class Chk>
inline StatusCode get_size_entry(ImageSize src, ImageRect roi, ImageSize dst, s32 dataType, Coeffs c,
                                 s32 interp, s32 direction, s32 word, int* pSpecSize, int* pBufSize) {
    return get_size<Chk>(src, roi, dst, dataType, flat(c), interp, direction, word, pSpecSize, pBufSize);
}

template <Who W, class Chk>
StatusCode init_entry(ImageSize src, ImageRect roi, ImageSize dst, s32 dataType, Coeffs c,
                      s32 direction, s32 channels, s32 word, const f64* border, int smooth,
                      WarpSpec* spec) {
    return init<W, Chk>(src, roi, dst, dataType, flat(c), direction, channels, 0.0, 0.0, word, border,
                        smooth, spec, {});
}

template <class Chk>
inline StatusCode cubic_init_entry(ImageSize src, ImageRect roi, ImageSize dst, s32 dataType,
                                   Coeffs c, s32 direction, s32 channels, f64 b, f64 cc, s32 word,
                                   const f64* border, int smooth, WarpSpec* spec, u8* initBuf) {
    return init<Who::Cubic, Chk>(src, roi, dst, dataType, flat(c), direction, channels, b, cc, word,
                                 border, smooth, spec, {initBuf});
}

}  // namespace zot::persp
