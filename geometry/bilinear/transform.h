// Geometry of the planar warps: the quadrangle and bounding box that an affine, bilinear or
// perspective transform makes of a rectangle, the coefficients that carry a rectangle (or a
// quadrangle) onto a quadrangle, the adjugate of a perspective matrix, the rotation about a point,
// and the terms that invert a bilinear rectangle-to-quadrangle map point by point.
//
// Everything is double precision, with every product and sum rounded on its own (no fused
// multiply-add), in the order the comments write: a + b - c is (a + b) - c, a reciprocal written
// (1/W) is taken once and multiplied. Quadrangles are eight doubles x0, y0, ..., x3, y3; the image
// of a rectangle lists the images of its top-left, top-right, bottom-right and bottom-left corners.
// A source rectangle's corners are its pixel centres: x .. x + width - 1 and y .. y + height - 1,
// the far corner summed in 64 bits so that no sum wraps.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/warp/quad.h"
#include "geometry/sample/projective.h"
#include "image/engine/entry_frames.h"
#include "vector/elementary/elementary.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::geom {

// A rectangle given by its corners as doubles, used unchanged.
struct CornerRect {
    f64 x0, y0, x1, y1;
};

constexpr CornerRect kUnitRect{0.0, 0.0, 1.0, 1.0};

// The terms that take a point (X, Y) of a quadrangle's plane back to the reference rectangle:
// three linear forms A = aX X + aY Y + aConst, B = bX X + bY Y + bConst, C = cX X + cY Y + cConst.
struct BilinearInverseTerms {
    f64 aX, aY, aConst, slope, bX, cX, bY, cY, bConst, cConst, origin;
};

// The far pixel-centre corner of a rectangle (x .. x + len - 1) as a double.
inline f64 last_of(s32 start, s32 len) { return static_cast<f64>(s64{start} + len - 1); }

inline bool bad_roi(const ImageRect& r) { return r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1; }

inline bool degenerate(const f64* q) {
    const s32 c = warp::CheckQuad(q);
    return c == -5 || c == -4;
}

inline f64 cross(f64 ex, f64 ey, f64 fx, f64 fy) { return ex * fy - ey * fx; }

// 1 when the turn at corner 3, cross(P3 - P2, P0 - P3), is positive (not for a NaN), else 0.
inline s32 orientation(const f64* q) {
    return cross(q[6] - q[4], q[7] - q[5], q[0] - q[6], q[1] - q[7]) > 0 ? 1 : 0;
}

// --- Affine ------------------------------------------------------------------------------------

// Corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) mapped by (c00 x + c01 y + c02, c10 x + c11 y + c12).
inline void warp_affine_rect_fp(const f64* c, f64* q, CornerRect r) {
    const f64 xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
    for (int k = 0; k < 4; ++k) {
        q[2 * k] = c[0] * xs[k] + c[1] * ys[k] + c[2];
        q[2 * k + 1] = c[3] * xs[k] + c[4] * ys[k] + c[5];
    }
}

inline void warp_affine_rect(const f64* c, ImagePoint tl, ImagePoint br, f64* q) {
    warp_affine_rect_fp(c, q, CornerRect{f64(tl.x), f64(tl.y), f64(br.x), f64(br.y)});
}

// Rectangle solver over quadrangle corners 0, 1 and 2 (corner 3 is not read). Forward: rectangle
// to quadrangle; otherwise quadrangle to rectangle. W and H are the corner differences.
inline void get_affine_transform(f64 x0, f64 y0, f64 x1, f64 y1, const f64* q, f64* c, s32* orient,
                                 bool forward) {
    const f64 W = x1 - x0, H = y1 - y0;
    const f64 X0 = q[0], Y0 = q[1], X1 = q[2], Y1 = q[3], X2 = q[4], Y2 = q[5];
    const f64 det = (X1 - X0) * (Y2 - Y1) - (Y1 - Y0) * (X2 - X1);
    if (forward) {
        const f64 rw = 1 / W, rh = 1 / H;
        c[0] = (X1 - X0) * rw;
        c[1] = (X2 - X1) * rh;
        c[3] = (Y1 - Y0) * rw;
        c[4] = (Y2 - Y1) * rh;
        c[2] = X0 - c[0] * x0 - c[1] * y0;
        c[5] = Y0 - c[3] * x0 - c[4] * y0;
        *orient = det > 0 ? 1 : 0;
    } else {
        const f64 r = 1 / det;
        c[0] = (Y2 - Y1) * W * r;
        c[1] = -(X2 - X1) * W * r;
        c[3] = -(Y1 - Y0) * H * r;
        c[4] = (X1 - X0) * H * r;
        c[2] = x0 - c[0] * X0 - c[1] * Y0;
        c[5] = y0 - c[3] * X0 - c[4] * Y0;
        *orient = r > 0 ? 1 : 0;
    }
}

// The coefficients that carry corners 0, 1, 2 of the second quadrangle b onto those of the first a;
// the translation is solved at corner 2. Corner 3 of either is not read.
inline void get_affine_transform_q(const f64* a, const f64* b, f64* c, s32* orient) {
    const f64 X0 = b[0], Y0 = b[1], X1 = b[2], Y1 = b[3], X2 = b[4], Y2 = b[5];
    const f64 U0 = a[0], V0 = a[1], U1 = a[2], V1 = a[3], U2 = a[4], V2 = a[5];
    const f64 det = (X1 - X0) * (Y2 - Y1) - (Y1 - Y0) * (X2 - X1);
    const f64 r = 1 / det;
    c[0] = ((U1 - U0) * (Y2 - Y1) - (U2 - U1) * (Y1 - Y0)) * r;
    c[1] = ((U2 - U1) * (X1 - X0) - (U1 - U0) * (X2 - X1)) * r;
    c[3] = ((V1 - V0) * (Y2 - Y1) - (V2 - V1) * (Y1 - Y0)) * r;
    c[4] = ((V2 - V1) * (X1 - X0) - (V1 - V0) * (X2 - X1)) * r;
    c[2] = U2 - c[0] * X2 - c[1] * Y2;
    c[5] = V2 - c[3] * X2 - c[4] * Y2;
    *orient = r > 0 ? 1 : 0;
}

// Two products agree when |p| <= 1e-200 and |q| <= 1e-10, or |p| > 1e-200 and |(p - q)/p| <= 1e-10;
// a NaN disagrees.
inline bool products_agree(f64 p, f64 q) {
    if (std::fabs(p) <= 1e-200) return std::fabs(q) <= 1e-10;
    if (std::fabs(p) > 1e-200) return std::fabs((p - q) / p) <= 1e-10;
    return false;
}

// --- Bilinear ----------------------------------------------------------------------------------

// Corners mapped by x' = x (c00 y + c01) + (c02 y + c03), y' = x (c10 y + c11) + (c12 y + c13).
inline void warp_bilinear_rect_fp(const f64* c, f64* q, CornerRect r) {
    const f64 xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
    for (int k = 0; k < 4; ++k) {
        const f64 x = xs[k], y = ys[k];
        q[2 * k] = x * (c[0] * y + c[1]) + (c[2] * y + c[3]);
        q[2 * k + 1] = x * (c[4] * y + c[5]) + (c[6] * y + c[7]);
    }
}

inline void warp_bilinear_rect(const f64* c, ImagePoint tl, ImagePoint br, f64* q) {
    warp_bilinear_rect_fp(c, q, CornerRect{f64(tl.x), f64(tl.y), f64(br.x), f64(br.y)});
}

// A cross product cross(e, f) replaced by 0 when negligible against its first product.
inline f64 cross_or_zero(f64 ex, f64 ey, f64 fx, f64 fy) {
    const f64 p = ex * fy, c = p - ey * fx;
    if (std::fabs(p) > 1e-200) return std::fabs(c / p) <= 1e-10 ? 0.0 : c;
    return std::fabs(ey * fx) <= 1e-10 ? 0.0 : c;
}

// The coefficients of the bilinear map that sends the rectangle's corners (x0, y0), (x1, y0),
// (x1, y1), (x0, y1) to the quadrangle's corners 0 to 3.
inline void bilinear_forward(const f64* q, f64* c, CornerRect r) {
    const f64 x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
    const f64 k = 1 / ((x1 - x0) * (y1 - y0));
    for (int d = 0; d < 2; ++d) {
        const f64 P0 = q[d], P1 = q[2 + d], P2 = q[4 + d], P3 = q[6 + d];
        f64* o = c + 4 * d;
        o[0] = (P0 - P1 + P2 - P3) * k;
        o[1] = (y1 * (P1 - P0) + y0 * (P3 - P2)) * k;
        o[2] = -(x0 * (P2 - P1) + x1 * (P0 - P3)) * k;
        o[3] = P0 - o[0] * x0 * y0 - o[1] * x0 - o[2] * y0;
    }
}

// The terms that invert the map of the rectangle onto the quadrangle, with the case (which opposite
// edges are parallel) and the root to take in the quadratic case.
inline void bilinear_inverse(const f64* q, BilinearInverseTerms* t, s32* inverseCase, s32* rootFlag,
                             s32 orient, CornerRect r) {
    const f64 x0 = r.x0, y0 = r.y0, W = r.x1 - r.x0, H = r.y1 - r.y0;
    const f64 X0 = q[0], Y0 = q[1], X1 = q[2], Y1 = q[3], X2 = q[4], Y2 = q[5], X3 = q[6], Y3 = q[7];
    const f64 dA = cross_or_zero(X1 - X0, Y1 - Y0, X2 - X3, Y2 - Y3);
    const f64 dB = cross_or_zero(X3 - X0, Y3 - Y0, X2 - X1, Y2 - Y1);
    const f64 alpha = dA != 0 ? dA / W : 0.0, beta = dB != 0 ? dB / H : 0.0;
    const f64 Dx = X0 - X1 + X2 - X3, Dy = Y0 - Y1 + Y2 - Y3;
    const f64 c0 = cross(X1 - X0, Y1 - Y0, X3 - X0, Y3 - Y0);
    const s32 kase = dA != 0 && dB != 0 ? 0 : dA == 0 && dB != 0 ? 1 : dA != 0 ? 2 : 3;
    BilinearInverseTerms v{};
    switch (kase) {
        case 0:
            v.aX = Dy / (2 * alpha);
            v.aY = -Dx / (2 * alpha);
            v.aConst = -(c0 + Dy * X0 - Dx * Y0) / (2 * alpha);
            v.slope = -alpha / beta;
            v.bX = (Y0 - Y3) * W / alpha;
            v.cX = Dy / beta;
            v.bY = -(X0 - X3) * W / alpha;
            v.cY = -Dx / beta;
            v.bConst = -(v.bX * X0 + v.bY * Y0);
            v.cConst = y0 - (v.cX * X0 + v.cY * Y0);
            v.origin = x0;
            break;
        case 1:
            v.aX = -Dy;
            v.aY = Dx;
            v.aConst = c0 + Dy * X0 - Dx * Y0;
            v.bX = -(Y0 - Y3) * W;
            v.cX = Dy / beta;
            v.bY = (X0 - X3) * W;
            v.cY = -Dx / beta;
            v.bConst = -(v.bX * X0 + v.bY * Y0);
            v.cConst = y0 - (v.cX * X0 + v.cY * Y0);
            v.origin = x0;
            break;
        case 2:
            v.aX = -Dy;
            v.aY = Dx;
            v.aConst = Dy * X0 - Dx * Y0 - c0;
            v.bX = Dy / alpha;
            v.cX = (Y1 - Y0) * H;
            v.bY = -Dx / alpha;
            v.cY = -(X1 - X0) * H;
            v.bConst = x0 - (v.bX * X0 + v.bY * Y0);
            v.cConst = -(v.cX * X0 + v.cY * Y0);
            v.origin = y0;
            break;
        default:
            v.bX = -(Y0 - Y3) * W / c0;
            v.cX = -(Y1 - Y0) * H / c0;
            v.bY = (X0 - X3) * W / c0;
            v.cY = (X1 - X0) * H / c0;
            v.bConst = x0 - (v.bX * X0 + v.bY * Y0);
            v.cConst = y0 - (v.cX * X0 + v.cY * Y0);
            v.origin = 0;
            break;
    }
    *t = v;
    *inverseCase = kase;
    *rootFlag = orient == 1 ? (dA > 0 ? 1 : 0) : (dA < 0 ? 1 : 0);
}

// The two halves of the solver: coefficients of the rectangle-to-quadrangle map (forward), or the
// terms of its inverse; both write the quadrangle's orientation first.
inline void get_bilinear_transform0(const f64* q, f64* c, s32* orient, CornerRect r) {
    *orient = orientation(q);
    bilinear_forward(q, c, r);
}

inline void get_bilinear_transform1(const f64* q, BilinearInverseTerms* t, s32* inverseCase,
                                    s32* rootFlag, s32* orient, CornerRect r) {
    *orient = orientation(q);
    bilinear_inverse(q, t, inverseCase, rootFlag, *orient, r);
}

// Source point of a quadrangle point (X, Y) by the terms: NaN or a division by zero outside the
// quadrangle are not guarded.
struct Pt2 {
    f64 x, y;
};

inline Pt2 bilinear_inverse_at(const BilinearInverseTerms& t, s32 inverseCase, s32 rootFlag, f64 X,
                               f64 Y) {
    const f64 A = t.aX * X + t.aY * Y + t.aConst;
    const f64 B = t.bX * X + t.bY * Y + t.bConst;
    const f64 C = t.cX * X + t.cY * Y + t.cConst;
    switch (inverseCase) {
        case 0: {
            const f64 s = zot::sqrt_one(A * A - B);
            const f64 u = rootFlag ? A + s : A - s;
            return {u + t.origin, t.slope * u + C};
        }
        case 1: return {t.origin + B / A, C};
        case 2: return {B, t.origin + C / A};
        default: return {B, C};
    }
}

// Unit square onto the source quadrangle (coefficients), destination quadrangle onto the unit
// square (terms); the orientation written is the destination quadrangle's.
inline void get_bilinear_transform_q(const f64* src, const f64* dst, f64* c, BilinearInverseTerms* t,
                                     s32* inverseCase, s32* rootFlag, s32* orient) {
    get_bilinear_transform0(src, c, orient, kUnitRect);
    get_bilinear_transform1(dst, t, inverseCase, rootFlag, orient, kUnitRect);
}

// --- Perspective -------------------------------------------------------------------------------

inline void warp_perspective_rect_fp(const f64* c, f64* q, CornerRect r) {
    const f64 xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
    for (int k = 0; k < 4; ++k) {
        const f64 x = xs[k], y = ys[k];
        const f64 w = 1 / ((c[6] * x + c[7] * y) + c[8]);
        q[2 * k] = ((c[0] * x + c[1] * y) + c[2]) * w;
        q[2 * k + 1] = ((c[3] * x + c[4] * y) + c[5]) * w;
    }
}

inline void warp_perspective_rect(const f64* c, ImagePoint tl, ImagePoint br, f64* q) {
    warp_perspective_rect_fp(c, q, CornerRect{f64(tl.x), f64(tl.y), f64(br.x), f64(br.y)});
}

// Rectangle to quadrangle (forward) or its adjugate; W and H are differences of the corners.
inline void get_perspective_transform_fp(const f64* q, f64* c, s32* orient, bool forward, CornerRect r) {
    f64 m[9];
    sample::square_to_quad<sample::SquareMap::Reciprocal>(q, m);
    const f64 rw = 1 / (r.x1 - r.x0), rh = 1 / (r.y1 - r.y0);
    f64 t[9];
    t[0] = m[0] * rw;
    t[3] = m[3] * rw;
    t[6] = m[6] * rw;
    t[1] = m[1] * rh;
    t[4] = m[4] * rh;
    t[7] = m[7] * rh;
    t[2] = q[0] - t[0] * r.x0 - t[1] * r.y0;
    t[5] = q[1] - t[3] * r.x0 - t[4] * r.y0;
    t[8] = 1 - t[6] * r.x0 - t[7] * r.y0;
    if (forward) {
        for (int i = 0; i < 9; ++i) c[i] = t[i];
    } else {
        sample::adjugate(t, c);
    }
    *orient = orientation(q);
}

inline void get_perspective_transform(ImagePoint tl, ImagePoint br, const f64* q, f64* c, s32* orient,
                                      bool forward) {
    get_perspective_transform_fp(q, c, orient, forward,
                                 CornerRect{f64(tl.x), f64(tl.y), f64(br.x), f64(br.y)});
}

// M1 adj(M2): carries corner k of the second quadrangle b onto corner k of the first a, up to scale.
inline void get_perspective_transform_q(const f64* a, const f64* b, f64* c, s32* orient) {
    sample::quad_to_quad<sample::SquareMap::Reciprocal>(a, b, c);
    *orient = orientation(b);
}

// --- Exported queries --------------------------------------------------------------------------

enum class Kind { Affine, Bilinear, Perspective };

inline CornerRect centres(const ImageRect& r) {
    return CornerRect{f64(r.x), f64(r.y), last_of(r.x, r.width), last_of(r.y, r.height)};
}

template <Kind K>
inline void map_rect(const f64* c, f64* q, const CornerRect& r) {
    if constexpr (K == Kind::Affine) {
        warp_affine_rect_fp(c, q, r);
    } else if constexpr (K == Kind::Bilinear) {
        warp_bilinear_rect_fp(c, q, r);
    } else {
        warp_perspective_rect_fp(c, q, r);
    }
}

// The public arrays (double[4][2], const double[2][3], ...) as flat doubles.
template <class A>
inline f64* flat(A* a) { return reinterpret_cast<f64*>(a); }
template <class A>
inline const f64* flat(const A* a) { return reinterpret_cast<const f64*>(a); }

// The quadrangle of a source rectangle's pixel centres; -56 when it is degenerate (still written).
template <Kind K, class Q, class C>
inline StatusCode get_quad(ImageRect roi, Q* quad, const C* coeffs) {
    f64* q = flat(quad);
    const f64* c = flat(coeffs);
    if (!q || !c) return StatusNullPointer;
    if (bad_roi(roi)) return StatusBadSize;
    map_rect<K>(c, q, centres(roi));
    return degenerate(q) ? StatusDegenerateCoeffs : StatusOk;
}

// The argument checks of the entries: the result and the coefficients, the rectangle (a negative
// origin or a size below 1), and Values where the form has them.
inline engine::CheckArgsMany rect_args(ImageRect roi, const void* result, const void* coeffs) {
    engine::CheckArgsMany a;
    a.pointers = {result, coeffs};
    a.sizes = {roi.width, roi.height};
    a.offsets = {roi.x, roi.y};
    return a;
}

// The entry of the quadrangle.
template <Kind K, class Chk, class Q, class C>
inline StatusCode quad_entry(ImageRect roi, Q* quad, const C* coeffs) {
    if (StatusCode st = Chk::run(rect_args(roi, quad, coeffs))) return st;
    return get_quad<K>(roi, quad, coeffs);
}

template <Kind K, class Chk, class B, class C>
inline StatusCode get_bound(ImageRect roi, B* pBound, const C* coeffs) {
    f64* bound = flat(pBound);
    const f64* c = flat(coeffs);
    if (StatusCode st = Chk::run(rect_args(roi, bound, c))) return st;
    f64 q[8];
    const StatusCode st = get_quad<K>(roi, q, c);
    if (st == StatusOk || st == StatusDegenerateCoeffs) warp::GetQuadrangleBound(q, bound);
    return st;
}

// The coefficients that carry the source rectangle's pixel centres onto the quadrangle (affine:
// corners 0, 1 and 2, with the warning 28 when the quadrangle is not a parallelogram).
template <Kind K, class Chk, class Q, class C>
inline StatusCode get_transform(ImageRect roi, const Q* quad, C* coeffs) {
    const f64* q = flat(quad);
    f64* c = flat(coeffs);
    // the quadrangle's corners (Values): a degenerate or non-convex quadrangle is refused
    const auto quad_ok = [q] { return degenerate(q) ? StatusDegenerateQuad : StatusOk; };
    if (StatusCode st = Chk::run(rect_args(roi, q, c), engine::NoCheck{}, quad_ok)) return st;
    StatusCode warn = StatusOk;
    if constexpr (K == Kind::Affine) {
        const f64 X0 = q[0], Y0 = q[1], X1 = q[2], Y1 = q[3], X2 = q[4], Y2 = q[5], X3 = q[6],
                  Y3 = q[7];
        if (!products_agree((X3 - X2) * (Y1 - Y0), (X1 - X0) * (Y3 - Y2)) ||
            !products_agree((Y0 - Y3) * (X2 - X1), (X0 - X3) * (Y2 - Y1)))
            warn = StatusNotParallelogram;
    }
    const CornerRect r = centres(roi);
    if (r.x1 - r.x0 < 1.0 || r.y1 - r.y0 < 1.0) return StatusDegenerateRect;
    s32 orient = 0;
    if constexpr (K == Kind::Affine) {
        get_affine_transform(r.x0, r.y0, r.x1, r.y1, q, c, &orient, true);
    } else if constexpr (K == Kind::Bilinear) {
        get_bilinear_transform0(q, c, &orient, r);
    } else {
        get_perspective_transform_fp(q, c, &orient, true, r);
    }
    return warn;
}

// The angle reduced to [0, 360): r = angle - 360 trunc(angle / 360) (the quotient converted with
// the processor's semantics), plus 360 when negative. Exact cosines and sines at the right angles.
inline void rotation(f64 angle, f64* cs, f64* sn, int* right) {
    const s32 n = cvtt_s32(angle / 360);
    f64 r = angle - 360.0 * n;
    if (r < 0) r = r + 360;
    *right = -1;
    if (r == 0) {
        *cs = 1, *sn = 0, *right = 0;
    } else if (r == 90) {
        *cs = 0, *sn = 1, *right = 1;
    } else if (r == 180) {
        *cs = -1, *sn = 0, *right = 2;
    } else if (r == 270) {
        *cs = 0, *sn = -1, *right = 3;
    } else {
        const f64 rad = (r / 180) * 3.141592653589793;
        *cs = zot::cos_one(rad);
        *sn = zot::sin_one(rad);
    }
}

template <class Chk, class C>
inline StatusCode get_rotate_transform(f64 angle, f64 xShift, f64 yShift, C* coeffs) {
    f64* c = flat(coeffs);
    engine::CheckArgsMany a;
    a.pointers = {c};
    // the angle (Values): one that is not a finite number is refused
    const auto angle_ok = [angle] { return std::isfinite(angle) ? StatusOk : StatusOutOfRange; };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, angle_ok)) return st;
    f64 cs, sn;
    int right;
    rotation(angle, &cs, &sn, &right);
    c[0] = cs, c[1] = sn, c[2] = xShift;
    c[3] = -sn, c[4] = cs, c[5] = yShift;
    return StatusOk;
}

template <class Chk>
inline StatusCode get_rotate_shift(f64 xc, f64 yc, f64 angle, f64* xShift, f64* yShift) {
    engine::CheckArgsMany a;
    a.pointers = {xShift, yShift};
    if (StatusCode st = Chk::run(a)) return st;
    f64 cs, sn;
    int right;
    rotation(angle, &cs, &sn, &right);
    switch (right) {
        case 0: *xShift = 0, *yShift = 0; break;
        case 1: *xShift = -(yc - xc), *yShift = xc + yc; break;
        case 2: *xShift = xc + xc, *yShift = yc + yc; break;
        case 3: *xShift = xc + yc, *yShift = yc - xc; break;
        default:
            *xShift = xc - cs * xc - sn * yc;
            *yShift = yc - cs * yc + sn * xc;
    }
    return StatusOk;
}

inline ImageRect rect_infinite() { return ImageRect{-1073741824, -1073741824, 2147483647, 2147483647}; }

}  // namespace zot::geom
