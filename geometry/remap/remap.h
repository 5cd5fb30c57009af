// Remap: each destination pixel takes the source value at the position its two maps give (in the
// frame of the whole source image), by nearest (halves up), linear, cubic, Catmull-Rom or
// three-lobe Lanczos interpolation, only for positions inside the source region clipped to the
// image; with the smooth-edge flag the one-pixel band around the region fades into what the
// destination holds. One entry template for every type and layout; the method picks one row
// function from a constant table, called once per destination row.
//
// Checks, in order, before any pixel: null pointers (-8); source size, region origin and size,
// destination size (-6); the method without bit 31 one of 1, 2, 4, 6, 16 (-22); steps below 1
// (-14); a row of the source, the destination or a map longer than 2^31 - 1 bytes (-232); a region
// origin beyond the image (warning 29, nothing done). Small sources lower the method: Lanczos to
// cubic below 6, cubic and Catmull-Rom to linear below 4, anything to nearest at 1.
#pragma once

#include <immintrin.h>

#include <algorithm>

#include "geometry/warp/rows.h"
#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::remap {

using warp::Bounds;
using warp::Coord;

template <class T>
using RowFn = void (*)(const T*, s32, T*, const Coord<T>*, const Coord<T>*, s32, const Bounds&);

// Row functions by method slot (nearest, linear, cubic, Catmull-Rom, Lanczos), without and with
// edge smoothing.
template <class T, int E, int W>
struct Kernels {
    static constexpr RowFn<T> plain[5] = {
        &warp::method_row<warp::NearestHalfUp, T, E, W, false>,
        &warp::linear_row<T, E, W, warp::Form::Clip>,
        &warp::cubic_row<T, E, W>,
        &warp::method_row<warp::CatmullRom, T, E, W, false>,
        &warp::method_row<warp::Lanczos3, T, E, W, false>,
    };
    static constexpr RowFn<T> smooth[5] = {
        &warp::method_row<warp::NearestHalfUp, T, E, W, true>,
        &warp::method_row<warp::LinearS, T, E, W, true>,
        &warp::method_row<warp::CubicS, T, E, W, true>,
        &warp::method_row<warp::CatmullRom, T, E, W, true>,
        &warp::method_row<warp::Lanczos3, T, E, W, true>,
    };
};

// The method after lowering for a small source (the whole image's size decides).
inline int lowered(int m, int w, int h) {
    if ((w < 6 || h < 6) && m == 16) m = 4;
    if ((w < 4 || h < 4) && (m == 4 || m == 6)) m = 2;
    if (w == 1 || h == 1) m = 1;
    return m;
}

inline int slot_of(int m) { return m == 16 ? 4 : m >> 1; }

template <class T, int E, bool AC4, class Chk>
StatusCode remap(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const Coord<T>* xMap,
                 int xMapStep, const Coord<T>* yMap, int yMapStep, T* pDst, int dstStep,
                 ImageSize dstRoiSize, int interpolation) {
    constexpr int W = AC4 ? 3 : E;
    const int m0 = interpolation & 0x7FFFFFFF;
    constexpr s64 px = s64(E) * s64(sizeof(T));
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, xMap, yMap};
    a.sizes = {srcSize.width, srcSize.height, srcRoi.width, srcRoi.height, dstRoiSize.width, dstRoiSize.height};
    a.offsets = {srcRoi.x, srcRoi.y};
    a.interpolation = m0 == 1 || m0 == 2 || m0 == 4 || m0 == 6 || m0 == 16;
    a.steps = {srcStep, dstStep, xMapStep, yMapStep};
    a.rows = {srcSize.width * px, dstRoiSize.width * px, dstRoiSize.width * s64(sizeof(Coord<T>))};
    if (StatusCode st = Chk::run(a)) return st;
    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return StatusRoiNoIntersection;

    // The region clipped to the image, in 64 bits so that x + width cannot wrap.
    const s64 w = std::min<s64>(srcRoi.width, s64(srcSize.width) - srcRoi.x);
    const s64 h = std::min<s64>(srcRoi.height, s64(srcSize.height) - srcRoi.y);
    const Bounds b{srcRoi.x, srcRoi.y, s32(srcRoi.x + w - 1), s32(srcRoi.y + h - 1), srcSize.width - 1,
                   srcSize.height - 1};
    const int m = lowered(m0, srcSize.width, srcSize.height);
    const RowFn<T> fn = (interpolation & InterpSmoothEdge) ? Kernels<T, E, W>::smooth[slot_of(m)]
                                                           : Kernels<T, E, W>::plain[slot_of(m)];
    // The conversions follow the caller's rounding mode; the status flags they raise (a NaN or
    // huge coordinate converted, an inexact blend) are not left behind.
    const unsigned csr = _mm_getcsr();
    for (s64 r = 0; r < dstRoiSize.height; ++r)
        fn(pSrc, srcStep, row_at(pDst, dstStep, r), row_at(xMap, xMapStep, r), row_at(yMap, yMapStep, r),
           dstRoiSize.width, b);
    _mm_setcsr(csr);
    return StatusOk;
}

}  // namespace zot::remap
