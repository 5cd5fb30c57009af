// Quadrangle geometry shared by the warps: the convexity and orientation check, the bounding box,
// clipping of a convex polygon to an integer rectangle, and the table of covered columns per row.
//
// Coordinates are doubles in the destination image's frame (pixel (c, r) centred at x = c,
// y = r; y grows downward). A quadrangle is eight doubles x0, y0, ..., x3, y3, corners in order,
// the last joined back to the first. Rectangles are inclusive integer bounds.
//
// Arithmetic as the rules below state it, in double precision:
//   corner cross product  c_k = (x_k - x_{k-1})(y_{k+1} - y_k) - (y_k - y_{k-1})(x_{k+1} - x_k),
//                         one fused multiply-subtract of the first product against the rounded
//                         second;
//   new clip corner       ((c - P.y)(Q.x - P.x)) / (Q.y - P.y) + P.x, multiply, divide, add;
//   span edge             (y - S.y) * slope + S.x as one fused multiply-add.
// Ceilings and floors are converted to int32 by truncation with the processor's semantics, so a
// value out of range (or not a number) becomes INT32_MIN, never undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::warp {

struct Pt {
    f64 x, y;
};

// Covered columns of one row, both inclusive. The tables live in specifications and work buffers
// at any byte address: an alignment of 1.
struct __attribute__((packed)) RowSpan {
    s32 left, right;
};

inline s32 iceil(f64 v) { return cvtt_s32(std::ceil(v)); }
inline s32 ifloor(f64 v) { return cvtt_s32(std::floor(v)); }

// Corner-order class of a quadrangle: -5 degenerate (some cross product exactly 0), -4 not convex
// or self-crossing (products of both signs), 1 all products positive (clockwise on the image),
// 0 all negative. The sign is tested as c > 0, so a product that is not a number counts as not
// positive.
inline s32 CheckQuad(const f64* q) {
    int positive = 0;
    for (int k = 0; k < 4; ++k) {
        const int p = (k + 3) & 3, n = (k + 1) & 3;
        const f64 ax = q[2 * k] - q[2 * p], ay = q[2 * k + 1] - q[2 * p + 1];
        const f64 bx = q[2 * n] - q[2 * k], by = q[2 * n + 1] - q[2 * k + 1];
        const f64 c = std::fma(ax, by, -(ay * bx));
        if (c == 0) return -5;
        positive += c > 0;
    }
    if (positive == 4) return 1;
    if (positive == 0) return 0;
    return -4;
}

// The smaller (lower) and the larger (upper) of two corner coordinates, written out so that the
// result does not depend on the operand order a compiler picks: -0 counts as below +0, a NaN gives
// way to the other value, of two NaNs the first is kept.
inline f64 lower(f64 a, f64 b) {
    if (b != b || a < b) return a;
    if (a != a || b < a) return b;
    return std::signbit(a) ? a : b;
}
inline f64 upper(f64 a, f64 b) {
    if (b != b || a > b) return a;
    if (a != a || b > a) return b;
    return std::signbit(a) ? b : a;
}

// bound = (min x, min y, max x, max y) of the four corners.
inline void GetQuadrangleBound(const f64* q, f64* bound) {
    bound[0] = lower(lower(q[0], q[2]), lower(q[4], q[6]));
    bound[1] = lower(lower(q[1], q[3]), lower(q[5], q[7]));
    bound[2] = upper(upper(q[0], q[2]), upper(q[4], q[6]));
    bound[3] = upper(upper(q[1], q[3]), upper(q[5], q[7]));
}

namespace detail {

// One half-plane step. Axis Y compares y (the new corner's x is interpolated), else x. Keep ≥ c
// (Upper, Left) or ≤ c (Lower, Right). `extreme` is the polygon's extreme on the kept side's
// opposite before any clipping; when it already lies on the kept side the points are copied.
// src must hold n + 1 points (src[n] receives a copy of src[0]).
template <bool AxisY, bool KeepGe>
inline void clip_step(Pt* src, Pt* dst, s32* pCount, s32 bound, f64 extreme) {
    const f64 c = bound;
    const s32 n = *pCount;
    if (KeepGe ? extreme >= c : c >= extreme) {
        for (s32 k = 0; k < n; ++k) dst[k] = src[k];
        return;
    }
    if (n <= 0) {
        *pCount = 0;
        return;
    }
    src[n] = src[0];
    auto coord = [](const Pt& p) { return AxisY ? p.y : p.x; };
    auto inside = [&](const Pt& p) { return KeepGe ? coord(p) > c : coord(p) < c; };
    auto on = [&](const Pt& p) { return coord(p) == c; };
    auto cross = [&](const Pt& p, const Pt& q) {
        Pt r;
        if (AxisY) {
            const f64 t = (c - p.y) * (q.x - p.x);
            r.x = t / (q.y - p.y) + p.x;
            r.y = c;
        } else {
            const f64 t = (c - p.x) * (q.y - p.y);
            r.x = c;
            r.y = t / (q.x - p.x) + p.y;
        }
        return r;
    };
    s32 m = 0;
    for (s32 k = 1; k <= n; ++k) {
        const Pt p = src[k - 1], q = src[k];
        const bool pIn = inside(p), pOn = on(p);
        const bool qIn = inside(q), qOn = on(q);
        const bool pOut = !pIn && !pOn, qOut = !qIn && !qOn;
        if (!pIn && qOut) continue;  // P outside or on the boundary, Q outside
        if (qOn) {
            dst[m++] = q;
        } else if (pOut && qIn) {
            dst[m++] = cross(p, q);
            dst[m++] = q;
        } else if (pIn && qOut) {
            dst[m++] = cross(p, q);
        } else {
            dst[m++] = q;
        }
    }
    *pCount = m;
}

inline bool bits_near(f64 a, f64 b) {
    const __int128 d = __int128(bits<s64>(a)) - __int128(bits<s64>(b));
    return d >= -2 && d <= 2;
}

}  // namespace detail

// Clips the convex polygon points[0 .. *pCount) to xLeft <= x <= xRight, yTop <= y <= yBottom.
// The result is in `points`, its count in *pCount (0 when the polygon's box misses the rectangle).
// Both arrays hold n + 5 points for n input corners. A polygon inside the rectangle is left as it
// is (copied into `buffer`); otherwise it is clipped top, bottom, left, right, coordinates that
// rounding left within two units in the last place of a bound are snapped onto it, and repeated
// consecutive corners are merged (the last is not compared with the first).
inline void ClipPolygon(Pt* points, Pt* buffer, s32* pCount, s32 xLeft, s32 yTop, s32 xRight,
                        s32 yBottom) {
    const s32 n0 = *pCount;
    f64 minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (s32 k = 1; k < n0; ++k) {
        minX = std::fmin(minX, points[k].x);
        maxX = std::fmax(maxX, points[k].x);
        minY = std::fmin(minY, points[k].y);
        maxY = std::fmax(maxY, points[k].y);
    }
    const f64 l = xLeft, t = yTop, r = xRight, b = yBottom;
    if (t > maxY || minY > b || l > maxX || minX > r) {
        *pCount = 0;
        return;
    }
    if (minY >= t && maxY <= b && minX >= l && maxX <= r) {
        for (s32 k = 0; k < n0; ++k) buffer[k] = points[k];
        return;
    }
    detail::clip_step<true, true>(points, buffer, pCount, yTop, minY);
    detail::clip_step<true, false>(buffer, points, pCount, yBottom, maxY);
    detail::clip_step<false, true>(points, buffer, pCount, xLeft, minX);
    detail::clip_step<false, false>(buffer, points, pCount, xRight, maxX);

    s32 n = *pCount;
    if (n >= 2) {
        for (s32 k = 1; k < n; ++k) {
            const Pt prev = points[k - 1], next = points[(k + 1) % n];
            Pt& cur = points[k];
            if (prev.x == next.x && (prev.x == l || prev.x == r) &&
                (cur.y == prev.y || cur.y == next.y) &&
                detail::bits_near(cur.x, prev.x == l ? l : r))
                cur.x = prev.x;
            if (prev.y == next.y && (prev.y == t || prev.y == b) &&
                (cur.x == prev.x || cur.x == next.x) &&
                detail::bits_near(cur.y, prev.y == t ? t : b))
                cur.y = prev.y;
        }
    }
    for (s32 k = 1; k < n;) {
        if (points[k].x == points[k - 1].x && points[k].y == points[k - 1].y) {
            for (s32 j = k + 1; j < n; ++j) points[j - 1] = points[j];
            --n;
            *pCount = n;
        } else {
            ++k;
        }
    }
}

// Fills spans[y - firstRow] for every row y from firstRow = ceil(min y) to floor(max y) of the
// clipped convex polygon, walking its left and right chains down from the top corner. A column
// on an edge is inside; an edge less than 1e-13 outside an integer column still takes it in.
// With orientation non-zero (positive corner products) the chain of decreasing indices is the
// left edge. Only entries of rows firstRow .. floor(max y) are written (entry 0 in any case), and
// the walk advances at most a bounded number of times, so a polygon that is not convex cannot
// write past the table or loop for ever.
inline void FindPerimeter(const Pt* pts, s32 count, s32 orientation, RowSpan* spans) {
    if (count == 1) {
        spans[0].left = spans[0].right = ifloor(pts[0].x);
        return;
    }
    if (count < 1) return;
    s32 top = 0;
    f64 minY = pts[0].y, maxY = pts[0].y;
    for (s32 k = 1; k < count; ++k) {
        if (pts[k].y < pts[top].y) top = k;
        minY = std::fmin(minY, pts[k].y);
        maxY = std::fmax(maxY, pts[k].y);
    }
    const s64 firstRow = iceil(minY), lastRow = ifloor(maxY);
    spans[0].left = iceil(std::fmin(pts[0].x, pts[1].x));
    spans[0].right = ifloor(std::fmax(pts[0].x, pts[1].x));

    struct Chain {
        s32 end;
        int dir;
        f64 sy, sx, slope;
    };
    Chain a{top, -1, 0, 0, 0}, b{top, 1, 0, 0, 0};
    auto next = [count](s32 i, int dir) { return dir < 0 ? (i == 0 ? count - 1 : i - 1) : (i + 1 == count ? 0 : i + 1); };
    s64 budget = 4 * s64(count) + 8;
    // Advances chain c past horizontal edges; false when the procedure finishes.
    auto advance = [&](Chain& c, const Chain& other) {
        for (;;) {
            if (--budget < 0) return false;
            const Pt s = pts[c.end];
            const s32 ni = next(c.end, c.dir);
            const Pt q = pts[ni];
            if (q.y - s.y != 0) {
                c.sy = s.y;
                c.sx = s.x;
                c.slope = (q.x - s.x) / (q.y - s.y);
                c.end = ni;
                return true;
            }
            if (ni == other.end) return false;
            c.end = ni;
        }
    };
    constexpr f64 kEps = 1e-13;
    s64 r = firstRow;
    for (;;) {
        if (pts[b.end].y >= pts[a.end].y) {
            if (!advance(a, b)) return;
            if (a.sy >= pts[b.end].y && !advance(b, a)) return;
        } else if (!advance(b, a)) {
            return;
        }
        const s64 rEnd = ifloor(std::fmin(pts[a.end].y, pts[b.end].y));
        const s64 y0 = r < firstRow ? firstRow : r, y1 = rEnd > lastRow ? lastRow : rEnd;
        for (s64 y = y0; y <= y1; ++y) {
            const f64 fy = f64(y);
            const f64 xa = std::fma(fy - a.sy, a.slope, a.sx);
            const f64 xb = std::fma(fy - b.sy, b.slope, b.sx);
            const f64 le = orientation ? xa : xb, re = orientation ? xb : xa;
            const f64 cl = std::ceil(le), fr = std::floor(re);
            s32 left = cvtt_s32(cl), right = cvtt_s32(fr);
            if ((le + 1) - cl < kEps) left -= 1;
            if ((1 - re) + fr < kEps) right += 1;
            spans[y - firstRow] = {left, right};
        }
        r = rEnd + 1;
        if (a.end == b.end) return;
    }
}

// Clips the quadrangle to the rectangle topLeft .. bottomRight (inclusive) and reports the first
// and last covered rows (written whenever something is left after clipping). Returns 1 when the
// clipped polygon's box spans at least one row and one column of pixel centres, having filled
// `spans` (when not null) for those rows; 0 otherwise.
inline s32 ClipQuad(const f64* quad, ImagePoint topLeft, ImagePoint bottomRight, s32 orientation,
                    RowSpan* spans, s32* pFirstRow, s32* pLastRow) {
    // Four clipping steps may each double the corners of a polygon that is not convex: room for
    // 4 * 2^4 corners and the closing copy keeps even such an input inside the arrays.
    Pt pts[65], work[65];
    for (int k = 0; k < 4; ++k) pts[k] = {quad[2 * k], quad[2 * k + 1]};
    s32 n = 4;
    ClipPolygon(pts, work, &n, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    if (n <= 0) return 0;
    f64 minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (s32 k = 1; k < n; ++k) {
        minX = std::fmin(minX, pts[k].x);
        maxX = std::fmax(maxX, pts[k].x);
        minY = std::fmin(minY, pts[k].y);
        maxY = std::fmax(maxY, pts[k].y);
    }
    *pFirstRow = iceil(minY);
    *pLastRow = ifloor(maxY);
    if (*pLastRow < *pFirstRow || ifloor(maxX) < iceil(minX)) return 0;
    if (spans) FindPerimeter(pts, n, orientation, spans);
    return 1;
}

}  // namespace zot::warp
