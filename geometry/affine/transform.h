// Affine transform utilities: point and rectangle mappings, the inverse, the degeneracy test of the
// initialisers, the recognition of a whole-pixel shift, the test that admits a transform to the
// axis-aligned path, the source region under a destination tile and the work-buffer query.
//
// Coefficients are c00, c01, c02, c10, c11, c12: (x, y) maps to (c00 x + c01 y + c02,
// c10 x + c11 y + c12).
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/warp/spec.h"
#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::affine {

using warp::RotateSpec;

constexpr f64 kEps = 2.220446049250313e-16;  // the double-precision machine epsilon

// One point: x' = fma(x, c00, y c01) + c02, y' = fma(x, c10, y c11) + c12.
inline void map_point(const f64* c, f64 x, f64 y, f64* xo, f64* yo) {
    *xo = std::fma(x, c[0], y * c[1]) + c[2];
    *yo = std::fma(x, c[3], y * c[4]) + c[5];
}

// The corners (x0, y0), (x1, y0), (x1, y1), (x0, y1): the first two with the x term first,
// fma(y, c01, fma(x, c00, c02)); the last two with the y term first, fma(x, c00, fma(y, c01, c02)).
inline void map_rect(const f64* c, f64 x0, f64 y0, f64 x1, f64 y1, f64 q[8]) {
    q[0] = std::fma(y0, c[1], std::fma(x0, c[0], c[2]));
    q[1] = std::fma(y0, c[4], std::fma(x0, c[3], c[5]));
    q[2] = std::fma(y0, c[1], std::fma(x1, c[0], c[2]));
    q[3] = std::fma(y0, c[4], std::fma(x1, c[3], c[5]));
    q[4] = std::fma(x1, c[0], std::fma(y1, c[1], c[2]));
    q[5] = std::fma(x1, c[3], std::fma(y1, c[4], c[5]));
    q[6] = std::fma(x0, c[0], std::fma(y1, c[1], c[2]));
    q[7] = std::fma(x0, c[3], std::fma(y1, c[4], c[5]));
}

// The inverse of a 2x3 transform; false (inv untouched) when |det| < epsilon.
inline bool inverse(const f64* c, f64* inv) {
    const f64 det = c[0] * c[4] - c[1] * c[3];
    if (std::fabs(det) < kEps) return false;
    inv[0] = c[4] / det;
    inv[1] = -c[1] / det;
    inv[3] = -c[3] / det;
    inv[4] = c[0] / det;
    inv[2] = std::fma(c[5], c[1], -(c[4] * c[2])) / det;
    inv[5] = std::fma(c[2], c[3], -(c[0] * c[5])) / det;
    return true;
}

// The initialisers' degeneracy test on the caller's coefficients: p = c00 c11, q = c01 c10; when
// |p| > 1e-200 (a NaN p counts as greater) degenerate if |(p - q) / p| <= 1e-10, else degenerate
// if |q| <= 1e-10. NaN ratios are not degenerate.
inline bool degenerate(const f64* c) {
    const f64 p = c[0] * c[4], q = c[1] * c[3];
    if (!(std::fabs(p) <= 1e-200)) return std::fabs((p - q) / p) <= 1e-10;
    return std::fabs(q) <= 1e-10;
}

// A whole-pixel translation: 1, 0 (no shortcut) or -1 (the shifted source misses the destination
// and the border is neither constant nor replicate and has no in-memory side). The boxes are
// inclusive; only the low eight bits of the border word are read.
inline int rotate_transform(const f64* c, s32 direction, ImagePoint srcTL, ImagePoint srcBR,
                            ImagePoint dstTL, ImagePoint dstBR, RotateSpec* rec, s32 borderWord) {
    const auto whole = [](f64 v) { return static_cast<f64>(cvtt_s32(v)) == v; };
    if (!(whole(c[2]) && whole(c[5]) && c[0] == 1.0 && c[1] == 0.0 && c[3] == 0.0 && c[4] == 1.0))
        return 0;
    s64 tx = cvtt_s32(c[2]), ty = cvtt_s32(c[5]);
    if (direction != 0) tx = -tx, ty = -ty;
    // 32-bit arithmetic as the record holds it.
    const s32 txi = static_cast<s32>(static_cast<u32>(tx)), tyi = static_cast<s32>(static_cast<u32>(ty));
    const auto add = [](s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); };
    const s32 left = std::max(add(srcTL.x, txi), dstTL.x);
    const s32 right = std::min(add(srcBR.x, txi), dstBR.x);
    const s32 top = std::max(add(srcTL.y, tyi), dstTL.y);
    const s32 bottom = std::min(add(srcBR.y, tyi), dstBR.y);
    const s32 kind = borderWord & 15;
    if ((left > right || top > bottom) && kind != 6 && kind != 1 && (borderWord & 0xF0) == 0)
        return -1;
    if (!rec) return 1;
    *rec = RotateSpec{};
    rec->left = left, rec->top = top, rec->right = right, rec->bottom = bottom;
    rec->angle = 360;
    rec->m00 = 1, rec->m01 = 0, rec->m10 = 0, rec->m11 = 1;
    rec->tx = txi, rec->ty = tyi;
    rec->ux = static_cast<s32>(0u - static_cast<u32>(txi));
    rec->uy = static_cast<s32>(0u - static_cast<u32>(tyi));
    rec->srcRight = srcBR.x, rec->srcBottom = srcBR.y;
    return 1;
}

// 1 when the source-to-destination coefficients admit the axis-aligned path: no shear and the
// smaller absolute scale at least 1 (linear 16u, 16s, 32f) or 2/3 (cubic, any type but 64f);
// every other combination needs a scale of at least the largest finite double.
inline int check_resize_call(s32 dataType, const f64* c, s32 interpolation) {
    if (!(c[1] == 0.0 && c[3] == 0.0)) return 0;
    f64 t = 1.7976931348623157e308;
    if (interpolation == 2 && (dataType == 5 || dataType == 7 || dataType == 13)) t = 1.0;
    if (interpolation == 6 && dataType != 19) t = 0.6666666666666666;
    const f64 a = std::fabs(c[0]), b = std::fabs(c[4]);
    const f64 m = a < b ? a : b;
    return m >= t ? 1 : 0;
}

// The source rectangle under a destination tile: the bounding box of the tile's corner pixels
// mapped to the source, widened by 1e-7 and rounded outwards, clipped to the source and never
// smaller than the footprint of one destination pixel.
// Its argument checks: the pointers, a negative offset of the tile (Offset), its size, the
// direction, and a transform without an inverse, |det| below epsilon (Values).
template <class Chk>
inline StatusCode src_roi(ImageSize srcSize, const f64 (*coeffs)[3], s32 direction, ImageRect dstRoi,
                          ImageRect* pSrcRoi) {
    engine::CheckArgsMany a;
    a.pointers = {pSrcRoi, coeffs};
    a.origin = {dstRoi.x, dstRoi.y};
    a.sizes = {dstRoi.width, dstRoi.height};
    a.direction = direction == 0 || direction == 1;
    const auto invertible = [coeffs] {
        const f64* c = coeffs[0];
        return std::fabs(c[0] * c[4] - c[1] * c[3]) < kEps ? StatusDegenerateCoeffs : StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, invertible)) return st;
    const f64* c = coeffs[0];
    f64 m[6];
    if (direction == 0) {
        inverse(c, m);
    } else {
        for (int i = 0; i < 6; ++i) m[i] = c[i];
    }
    const s64 x = dstRoi.x, y = dstRoi.y;
    f64 q[8], box[4];
    map_rect(m, f64(x), f64(y), f64(x + dstRoi.width - 1), f64(y + dstRoi.height - 1), q);
    warp::GetQuadrangleBound(q, box);
    const f64 fx0 = std::floor(box[0] - 1e-7), fy0 = std::floor(box[1] - 1e-7);
    const f64 W = srcSize.width, H = srcSize.height;
    // Limited to the source before the conversion: a tile mapped beyond the 32-bit range gives
    // the region at the nearest edge.
    s32 x0 = fx0 > 0 ? cvtt_s32(std::fmin(fx0, W)) : 0;
    s32 y0 = fy0 > 0 ? cvtt_s32(std::fmin(fy0, H)) : 0;
    s32 w = cvtt_s32(std::fmin(W - x0, std::ceil(box[2] + 1e-7) - x0 + 1));
    s32 h = cvtt_s32(std::fmin(H - y0, std::ceil(box[3] + 1e-7) - y0 + 1));
    map_rect(m, 0, 0, 1, 1, q);
    warp::GetQuadrangleBound(q, box);
    const s32 minW = cvtt_s32(std::ceil(box[2] + 1e-7) - std::floor(box[0]) - 1e-7) + 1;
    const s32 minH = cvtt_s32(std::ceil(box[3] + 1e-7) - std::floor(box[1]) - 1e-7) + 1;
    if (w <= 0) w = minW;
    if (h <= 0) h = minH;
    const auto place = [](s32& o, s32 n, s32 size) {
        if (s64(o) + n > size) o = size - n >= 0 ? size - n : 0;
    };
    place(x0, w, srcSize.width);
    place(y0, h, srcSize.height);
    const auto widen = [](s32& o, s32& n, s32 minN, s32 size) {
        if (n > minN) return true;
        if (o == 0) {
            n = std::min(minN, size);
        } else if (size >= minN && o >= size - minN) {
            o = size - minN, n = minN;
        } else {
            o = static_cast<s32>(std::max<s64>(0, s64(o) + n - minN));
            n = std::min(minN, size);
        }
        return !(s64(o) + n > size || o < 0);
    };
    if (!widen(x0, w, minW, srcSize.width)) return StatusDegenerateCoeffs;
    if (!widen(y0, h, minH, srcSize.height)) return StatusDegenerateCoeffs;
    *pSrcRoi = ImageRect{x0, y0, w, h};
    return StatusOk;
}

// The work buffer of an executor call with a tile of the given size: 64 bytes for an affine
// record (whose general drivers use none); for a perspective record 512 ceil(m / 4) + 192 bytes,
// m the smaller of the tile and destination widths. 48 when the tile is larger than the
// destination. A size beyond 31 bits is refused with -232 (nothing written but the first 64).
// Its argument checks: the pointers, a negative size, an empty tile, a record the initialisers did
// not build (Values); a record of another transform kind is refused after the first write.
template <class Chk>
inline StatusCode buffer_size(const WarpSpec* pSpec, ImageSize tile, int* pBufSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pBufSize};
    a.sizes = {tile.width, tile.height};
    const auto built = [pSpec] { return warp::stamped(pSpec) ? StatusOk : StatusSpecMismatch; };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built)) return st;
    *pBufSize = 64;
    if (pSpec->transformKind == warp::kPerspective) {
        const s64 m = std::min<s64>(pSpec->dstSize.width, tile.width);
        const s64 size = ((128 * m + 496) & ~s64(511)) + 192;
        if (!fits31(size)) return StatusSizeOverflow;
        *pBufSize = static_cast<int>(size);
    } else if (pSpec->transformKind != warp::kAffine) {
        return StatusSpecMismatch;
    }
    return tile.width > pSpec->dstSize.width || tile.height > pSpec->dstSize.height
               ? StatusDstRoiClipped
               : StatusOk;
}

}  // namespace zot::affine
