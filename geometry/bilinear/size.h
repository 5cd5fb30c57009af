// Work-buffer sizes of the bilinear warps and of the quadrangle bilinear warp. Each query repeats
// the warp's argument tests, its warnings and its choice of buffer layout, and reports the bytes
// that layout uses: a span table of 8 bytes per covered destination row and a coordinate region of
// 8 bytes per destination column, with 64 bytes of slack for aligning the region. Sizes are summed
// in 64 bits; one that does not fit in 31 bits is refused with -232.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/bilinear/transform.h"
#include "geometry/warp/quad.h"
#include "image/engine/entry_frames.h"
#include "vector/elementary/elementary.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::geom {

// The last column (or row) of a region, saturated to the 32-bit range.
inline s32 last32(s32 start, s32 len) {
    const s64 v = s64{start} + len - 1;
    return v > INT32_MAX ? INT32_MAX : static_cast<s32>(v);
}

inline bool bad_size(ImageSize s) { return s.width < 1 || s.height < 1; }

// The ten size tests of the warps, in their order.
inline bool bad_sizes(ImageSize srcSize, const ImageRect& srcRoi, const ImageRect& dstRoi) {
    return bad_size(srcSize) || bad_roi(srcRoi) || bad_roi(dstRoi);
}

// The source ROI cut to the image (the caller has tested that it starts inside).
inline ImageRect clip_src(ImageSize srcSize, const ImageRect& r) {
    const s32 w = srcSize.width - r.x < r.width ? srcSize.width - r.x : r.width;
    const s32 h = srcSize.height - r.y < r.height ? srcSize.height - r.y : r.height;
    return ImageRect{r.x, r.y, w, h};
}

// The rows of the destination ROI that a quadrangle covers; false when it covers no pixel.
inline bool covered_rows(const f64* q, const ImageRect& dstRoi, s32* first, s32* last) {
    const ImagePoint tl{dstRoi.x, dstRoi.y};
    const ImagePoint br{last32(dstRoi.x, dstRoi.width), last32(dstRoi.y, dstRoi.height)};
    return warp::ClipQuad(q, tl, br, orientation(q), nullptr, first, last) != 0;
}

inline StatusCode put_size(s64 bytes, int* pBufferSize) {
    if (!fits31(bytes)) return StatusSizeOverflow;
    *pBufferSize = static_cast<int>(bytes);
    return StatusOk;
}

// The span table of the forward and affine paths rounded up to 32 bytes, with the slack.
inline s64 span_bytes(s32 first, s32 last) { return 64 + ((8 * (s64{last} - first) + 55) & ~s64{31}); }

// The linear part (a00, a01; a10, a11) of an affine map is degenerate when its two products agree.
inline bool degenerate_linear(f64 a00, f64 a01, f64 a10, f64 a11) { return products_agree(a00 * a11, a01 * a10); }

// The sizes of the warps' size checks: the source, then each region's size and origin.
inline engine::CheckArgsMany sizes_args(ImageSize srcSize, const ImageRect& srcRoi, const ImageRect& dstRoi) {
    engine::CheckArgsMany a;
    a.sizes = {srcSize.width, srcSize.height, srcRoi.width, srcRoi.height, dstRoi.width, dstRoi.height};
    a.offsets = {srcRoi.x, srcRoi.y, dstRoi.x, dstRoi.y};
    return a;
}

// The argument checks the family table states: the pointers, the sizes, the direction. The
// interpolation accepted depends on the coefficients (Catmull-Rom forward without xy terms) and
// the order of the checks after it on the direction: they stay here.
template <class Chk, class C>
inline StatusCode warp_bilinear_buffer_size(ImageSize srcSize, ImageRect srcRoi, ImageRect dstRoi,
                                            int direction, const C* coeffs, int interpolation,
                                            int* pBufferSize) {
    const f64* c = flat(coeffs);
    engine::CheckArgsMany ca = sizes_args(srcSize, srcRoi, dstRoi);
    ca.pointers = {pBufferSize, c};
    ca.direction = direction == 0 || direction == 1;
    if (StatusCode st = Chk::run(ca)) return st;
    const int interp = interpolation & 0x7fffffff;
    const bool affine = c[0] == 0.0 && c[4] == 0.0;
    const bool interp124 = interp == 1 || interp == 2 || interp == 4;
    const bool outside = srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height;
    const f64 a[6] = {c[1], c[2], c[3], c[5], c[6], c[7]};
    f64 q[8];
    if (direction == 0) {
        if (!(interp124 || (affine && interp == 6))) return StatusBadInterpolation;
        if (affine && degenerate_linear(a[0], a[1], a[3], a[4])) return StatusDegenerateCoeffs;
        if (outside) return StatusRoiNoIntersection;
        const ImageRect r = clip_src(srcSize, srcRoi);
        if (r.width <= 1 || r.height <= 1) return StatusDegenerateRect;
        if (affine) {
            get_quad<Kind::Affine>(r, q, a);
        } else {
            get_quad<Kind::Bilinear>(r, q, c);
        }
        if (degenerate(q)) return StatusDegenerateCoeffs;
    } else {
        if (!interp124) return StatusBadInterpolation;
        if (outside) return StatusRoiNoIntersection;
        if (!affine) return put_size(8 * s64{dstRoi.width} + 64, pBufferSize);
        if (degenerate_linear(a[0], a[1], a[3], a[4])) return StatusDegenerateCoeffs;
        // The destination-to-source map inverted into the source-to-destination map.
        const f64 p = a[0] * a[4], pq = a[1] * a[3], r = 1 / (p - pq);
        const f64 f[6] = {a[4] * r, -a[1] * r, (a[1] * a[5] - a[4] * a[2]) * r,
                          -a[3] * r, a[0] * r, (a[2] * a[3] - a[0] * a[5]) * r};
        const ImageRect s = clip_src(srcSize, srcRoi);
        warp_affine_rect(f, ImagePoint{s.x, s.y}, ImagePoint{last32(s.x, s.width), last32(s.y, s.height)}, q);
        if (degenerate(q)) return StatusDegenerateCoeffs;
    }
    s32 first = 0, last = 0;
    if (!covered_rows(q, dstRoi, &first, &last)) return StatusQuadMissesImage;
    s64 bytes = span_bytes(first, last);
    if (direction == 0 || interp == 4) bytes += 8 * s64{dstRoi.width};
    return put_size(bytes, pBufferSize);
}

// b is near a: |(a - b)/a| <= 1e-10 when |a| > 1e-200, else |b| <= 1e-10.
inline bool near(f64 b, f64 a) {
    if (std::fabs(a) > 1e-200) return std::fabs((a - b) / a) <= 1e-10;
    return std::fabs(b) <= 1e-10;
}

// Rectangle form A: edges 0-1 and 2-3 horizontal, 1-2 and 3-0 vertical, each pair near.
inline bool form_a(const f64* q) { return near(q[6], q[0]) && near(q[4], q[2]) && near(q[3], q[1]) && near(q[7], q[5]); }

// The quadrangles that the quadrangle warp and its size query run as a rectangle, with the corner
// that lies at the rectangle's top left: 0 for form A listed top-left, top-right, bottom-right,
// bottom-left; and for a quadrangle whose sides are parallel to the axes within the tolerance in
// either pattern, with a positive turn at corner 3, x1 > x0 and y0 > y3 (only the second pattern
// meets these, listed clockwise from the bottom-left or the top-right corner), corner 1 or 3.
// -1 for every other quadrangle.
inline int rectangle_corner(const f64* q) {
    const f64 x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
    if (form_a(q) && x1 > x0 && y3 > y0 && orientation(q) == 1) return 0;
    const bool axes = form_a(q) || (near(y3, y0) && near(y2, y1) && near(x1, x0) && near(x3, x2));
    if (axes && (x0 - x3) * (y2 - y3) - (y0 - y3) * (x2 - x3) > 0 && x1 > x0 && y0 > y3) return y1 < y0 ? 1 : 3;
    return -1;
}

inline s64 round32(s64 n) { return (n + 31) & ~s64{31}; }

// The quadrangle warp takes a corner that is not a finite number for no quadrangle (-58), as its
// size query does.
inline bool finite_quad(const f64* q) {
    for (int k = 0; k < 8; ++k)
        if (!std::isfinite(q[k])) return false;
    return true;
}

// The quadrangles' check (Values): degenerate, not convex or not finite, the source's first.
inline auto quads_check(const f64* sq, const f64* dq) {
    return [sq, dq] {
        return degenerate(sq) || !finite_quad(sq) || degenerate(dq) || !finite_quad(dq) ? StatusDegenerateQuad
                                                                                        : StatusOk;
    };
}

// The argument checks: the pointers, the sizes, the interpolation (flags masked off), the
// quadrangles (Values).
template <class Chk, class Q>
inline StatusCode warp_bilinear_quad_buffer_size(ImageSize srcSize, ImageRect srcRoi, const Q* srcQuad,
                                                 ImageRect dstRoi, const Q* dstQuad, int interpolation,
                                                 int* pBufferSize) {
    const f64* sq = flat(srcQuad);
    const f64* dq = flat(dstQuad);
    engine::CheckArgsMany a = sizes_args(srcSize, srcRoi, dstRoi);
    a.pointers = {pBufferSize, sq, dq};
    const int interp = interpolation & 0x7fffffff;
    a.interpolation = interp == 1 || interp == 2 || interp == 4;
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, quads_check(sq, dq))) return st;
    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return StatusRoiNoIntersection;
    const ImageRect s = clip_src(srcSize, srcRoi);
    const s32 dstRight = last32(dstRoi.x, dstRoi.width), dstBottom = last32(dstRoi.y, dstRoi.height);
    f64 sb[4], db[4];
    warp::GetQuadrangleBound(sq, sb);
    warp::GetQuadrangleBound(dq, db);
    if (sb[0] > last32(s.x, s.width) || sb[1] > last32(s.y, s.height) || sb[2] < s.x || sb[3] < s.y ||
        db[0] > dstRight || db[1] > dstBottom || db[2] < dstRoi.x || db[3] < dstRoi.y)
        return StatusQuadMissesImage;
    if (const int tl = rectangle_corner(dq); tl >= 0) {
        const f64* a = dq + 2 * tl;              // top-left corner
        const f64* c = dq + 2 * ((tl + 2) & 3);  // bottom-right corner
        const f64 left = a[0] > dstRoi.x ? a[0] : f64(dstRoi.x);
        const f64 right = c[0] < dstRight ? c[0] : f64(dstRight);
        const f64 top = a[1] > dstRoi.y ? a[1] : f64(dstRoi.y);
        const f64 bottom = c[1] < dstBottom ? c[1] : f64(dstBottom);
        if (right < left || bottom < top) return StatusQuadMissesImage;
        const s32 c0 = cvtt_s32(zot::ceil_one(left)), r0 = cvtt_s32(zot::ceil_one(top));
        const s32 c1 = cvtt_s32(zot::floor_one(right)), r1 = cvtt_s32(zot::floor_one(bottom));
        if (s64{c1} - c0 + 1 < 1 || s64{r1} - r0 < 0) return StatusQuadMissesImage;
        return put_size(64 + 8 * round32(s64{c1} - c0 + 1), pBufferSize);
    }
    s32 first = 0, last = 0;
    if (!covered_rows(dq, dstRoi, &first, &last)) return StatusQuadMissesImage;
    return put_size(64 + 8 * round32(dstRoi.width) + 8 * (s64{last} - first + 1), pBufferSize);
}

}  // namespace zot::geom
