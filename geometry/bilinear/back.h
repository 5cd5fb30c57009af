// The inverse bilinear warp with an xy term: the coefficients map a destination pixel (x, y) to
// the source position xs = c00 x y + c01 x + c02 y + c03, ys = c10 x y + c11 x + c12 y + c13
// (absolute pixel coordinates, no half-pixel offset). Every pixel of the destination ROI has a
// position; when the images of the ROI's four corners lie in the source ROI cut to the image, a
// plain kernel writes the whole ROI, otherwise a clipping kernel writes only the pixels whose
// position lies in that rectangle.
//
// Along a row y both coordinates are linear in x: xs = A x + B, ys = C x + D with A = c00 y + c01,
// B = c02 y + c03, C = c10 y + c11, D = c12 y + c13; the terms of later rows are the first row's
// plus the row count's additions of c00, c02, c10, c12.
//   Interpolated rows: terms and each row's start by fused multiply-adds; element i of a row is
//     formed in blocks of 16, lanes k < 8 fma(A, k, X0), lanes 8 + k fma(A, k, fma(8, A, X0)),
//     each later block the block before plus the product 16 A; rounded once to single precision
//     (the mode in force) and handed to a row interpolator.
//   Nearest without clipping: terms and row start as a product then a sum, the position stepped
//     by additions of (A, C) along the row, rounded from double in the mode in force; the pixel is
//     copied bit for bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "geometry/bilinear/size.h"
#include "geometry/bilinear/transform.h"
#include "geometry/sample/kernel.h"
#include "geometry/warp/quad.h"
#include "geometry/warp/rows.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::bilinear {

using warp::Bounds;
using warp::Form;

// Nearest, Linear and Lagrange (the bilinear warps' cubic: four-point Lagrange).
using sample::Kernel;

// Nearest without clipping: the position rounded from double, the pixel copied. A rounded column
// or row beyond the image (a position on its last column or row that rounding, in a directed
// mode, carries over) is held at the image's edge; no position that rounds inside changes.
template <class T, int CH>
inline void back_nearest(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 x0, s32 y0, s32 width,
                         s32 height, const f64* c, s32 xLast, s32 yLast) {
    if (width < 1 || height < 1) return;
    f64 A = c[0] * y0 + c[1], C = c[4] * y0 + c[5], B = c[2] * y0 + c[3], D = c[6] * y0 + c[7];
    for (s32 j = 0; j < height; ++j) {
        T* d = row_at(dst, dstStep, j);
        f64 X = A * x0 + B, Y = C * x0 + D;
        for (s32 i = 0; i < width; ++i) {
            const s32 ix = std::clamp(cvt_s32(X), 0, xLast), iy = std::clamp(cvt_s32(Y), 0, yLast);
            const T* s = warp::rows::px<T, CH>(src, srcStep, ix, iy);
            std::memcpy(d + s64(i) * CH, s, CH * sizeof(T));
            X += A;
            Y += C;
        }
        A += c[0], C += c[4], B += c[2], D += c[6];
    }
}

// One row's coordinates: n x values from X0 step A, then n y values from Y0 step C.
inline void row_coords(f32* xs, f32* ys, s32 n, f64 X0, f64 A, f64 Y0, f64 C) {
    f64 vx[16], vy[16];
    const f64 bx = std::fma(8.0, A, X0), by = std::fma(8.0, C, Y0);
    for (int k = 0; k < 8; ++k) {
        vx[k] = std::fma(A, f64(k), X0);
        vx[8 + k] = std::fma(A, f64(k), bx);
        vy[k] = std::fma(C, f64(k), Y0);
        vy[8 + k] = std::fma(C, f64(k), by);
    }
    const f64 sx = 16 * A, sy = 16 * C;
    for (s32 i = 0; i < n; i += 16) {
        const s32 m = n - i < 16 ? n - i : 16;
        for (s32 k = 0; k < m; ++k) {
            xs[i + k] = static_cast<f32>(vx[k]);
            ys[i + k] = static_cast<f32>(vy[k]);
        }
        for (int k = 0; k < 16; ++k) vx[k] += sx, vy[k] += sy;
    }
}

// The interpolated kernels, plain or clipping: one row interpolator call per row.
template <class T, int CH, Kernel I, Form F>
inline void back_rows(const T* src, T* dst, s32 srcStep, s32 dstStep, s32 x0, s32 y0, s32 width,
                      s32 height, const f64* c, const Bounds& b, f32* coords) {
    if (height < 1) return;
    f64 A = std::fma(c[0], f64(y0), c[1]), B = std::fma(c[2], f64(y0), c[3]);
    f64 C = std::fma(c[4], f64(y0), c[5]), D = std::fma(c[6], f64(y0), c[7]);
    f32* xs = coords;
    f32* ys = coords + (width > 0 ? width : 0);
    for (s32 j = 0; j < height; ++j) {
        T* d = row_at(dst, dstStep, j);
        if (width >= 1) row_coords(xs, ys, width, std::fma(A, f64(x0), B), A, std::fma(C, f64(x0), D), C);
        if constexpr (I == Kernel::Nearest) {
            warp::nearest_row<T, CH, CH, F>(src, srcStep, d, xs, ys, width, b);
        } else if constexpr (I == Kernel::Linear) {
#ifdef ZOT_EMULATED_AVX512
            // the last pixel keeps the body's NaN where two meet
            warp::linear_row<T, CH, CH, F, warp::LastNaN::FirstNamed>(src, srcStep, d, xs, ys, width, b);
#else
            warp::linear_row<T, CH, CH, F>(src, srcStep, d, xs, ys, width, b);
#endif
        } else {
            warp::cubic_row<T, CH, CH>(src, srcStep, d, xs, ys, width, b);
        }
        A += c[0], B += c[2], C += c[4], D += c[6];
    }
}

// Interpolation after lowering by the whole source image: a width or height of 1 gives nearest,
// cubic below 4 gives linear (Catmull-Rom is lowered only by the first rule).
inline int lowered(int interp, ImageSize srcSize) {
    if (srcSize.width == 1 || srcSize.height == 1) return 1;
    if (interp == 4 && (srcSize.width < 4 || srcSize.height < 4)) return 2;
    return interp;
}

// The coordinate region: the first 32-byte boundary at or after the span table's end.
inline f32* coord_region(u8* pBuffer, s32 first, s32 last) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(pBuffer) + 8 * uintptr_t(s64(last) - first + 1);
    return reinterpret_cast<f32*>((end + 31) & ~uintptr_t{31});
}

// The checks of the inverse warps after the sizes and steps: the interpolation code (flags
// masked off: 1, 2 or 4), the linear part (a, b; c, d) not degenerate, the source ROI's origin
// inside the source; interp the code lowered for narrow sources (one column or row: nearest;
// cubic under four: linear).
inline StatusCode back_interp(ImageSize srcSize, ImageRect srcRoi, int interpolation, f64 a, f64 b, f64 c, f64 d,
                              int& interp) {
    interp = interpolation & 0x7fffffff;
    if (interp != 1 && interp != 2 && interp != 4) return StatusBadInterpolation;
    if (geom::degenerate_linear(a, b, c, d)) return StatusDegenerateCoeffs;
    interp = lowered(interp, srcSize);
    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return StatusRoiNoIntersection;
    return StatusOk;
}

// The driver: checks, interpolation lowering, the source quadrangle of the destination ROI and
// the choice between the plain and the clipping kernel.
template <class T, int CH>
inline StatusCode warp_bilinear_back(const T* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi,
                                     T* pDst, int dstStep, ImageRect dstRoi, const f64* c,
                                     int interpolation, u8* pBuffer) {
    if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
    if (geom::bad_sizes(srcSize, srcRoi, dstRoi)) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    int interp = 0;
    if (const StatusCode st = back_interp(srcSize, srcRoi, interpolation, c[1], c[2], c[5], c[6], interp)) return st;
    const ImageRect s = geom::clip_src(srcSize, srcRoi);
    const s32 X0 = s.x, Y0 = s.y, X1 = s.x + s.width - 1, Y1 = s.y + s.height - 1;
    f64 q[8];
    geom::warp_bilinear_rect(c, ImagePoint{dstRoi.x, dstRoi.y},
                             ImagePoint{geom::last32(dstRoi.x, dstRoi.width), geom::last32(dstRoi.y, dstRoi.height)}, q);
    if (geom::degenerate(q)) return StatusDegenerateCoeffs;
    f64 bound[4];
    warp::GetQuadrangleBound(q, bound);
    if (bound[0] > X1 || bound[1] > Y1 || bound[2] < X0 || bound[3] < Y0) return StatusQuadMissesImage;
    bool clip = false;
    for (int k = 0; k < 4; ++k) {
        const f64 x = q[2 * k], y = q[2 * k + 1];
        clip = clip || x < X0 || y < Y0 || x > X1 || y > Y1;
    }
    T* d = row_at(pDst, dstStep, dstRoi.y) + s64(dstRoi.x) * CH;
    f32* coords = reinterpret_cast<f32*>((reinterpret_cast<uintptr_t>(pBuffer) + 63) & ~uintptr_t{63});
    const s32 xLast = srcSize.width - 1, yLast = srcSize.height - 1;
    const Bounds plainCubic{-1, -1, srcSize.width, srcSize.height, xLast, yLast};
    const Bounds plain{0, 0, xLast, yLast, xLast, yLast};
    const Bounds rect{X0, Y0, X1, Y1, xLast, yLast};
    const auto run = [&](auto interpTag, auto formTag, const Bounds& b) {
        constexpr Kernel I = decltype(interpTag)::value;
        constexpr Form F = decltype(formTag)::value;
        back_rows<T, CH, I, F>(pSrc, d, srcStep, dstStep, dstRoi.x, dstRoi.y, dstRoi.width, dstRoi.height, c, b, coords);
    };
    using Near = std::integral_constant<Kernel, Kernel::Nearest>;
    using Lin = std::integral_constant<Kernel, Kernel::Linear>;
    using Cub = std::integral_constant<Kernel, Kernel::Lagrange>;
    using Plain = std::integral_constant<Form, Form::Plain>;
    using Clip = std::integral_constant<Form, Form::Clip>;
    if (!clip) {
        if (interp == 1) {
            back_nearest<T, CH>(pSrc, d, srcStep, dstStep, dstRoi.x, dstRoi.y, dstRoi.width, dstRoi.height, c,
                                xLast, yLast);
        } else if (interp == 2) {
            run(Lin{}, Plain{}, plain);
        } else {
            run(Cub{}, Clip{}, plainCubic);
        }
    } else if (interp == 1) {
        run(Near{}, Clip{}, rect);
    } else if (interp == 2) {
        run(Lin{}, Clip{}, rect);
    } else {
        run(Cub{}, Clip{}, rect);
    }
    return StatusOk;
}

}  // namespace zot::bilinear
