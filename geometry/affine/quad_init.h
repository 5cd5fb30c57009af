// The quadrangle warp's size query and initialisers: a warp that maps a source quadrangle onto a
// destination quadrangle, affine (from their first three corners; a fourth destination corner
// that the affine map does not reach within 1e-10 is replaced by the image of the source's, 28)
// or perspective, run by the affine or perspective executors. The record holds the backward map
// and the destination rows and spans that the source quadrangle, cut to the source image, covers.
// Accepted borders: 0x07, 0xF0, 0xF6, 0xF7. The size query reports 352 + 8 (last - first) bytes
// (an empty range counting 0), and 24 + 8 (last - first) more for the cubic's outer range under
// the border word 7.
#pragma once

#include <cmath>
#include <cstring>

#include "geometry/affine/init.h"
#include "geometry/affine/transform.h"
#include "geometry/sample/projective.h"
#include "geometry/warp/quad.h"
#include "geometry/warp/spec.h"

namespace zot::affine {

// The affine map taking corners 0, 1, 2 of b onto those of a, from one reciprocal of the
// determinant (x1 - x0)(y2 - y1) - (x2 - x1)(y1 - y0) of b; the shift from corner 2.
inline void affine_from_quads(const f64 (*a)[2], const f64 (*b)[2], f64* c) {
    const f64 d1x = b[1][0] - b[0][0], d1y = b[1][1] - b[0][1];
    const f64 d2x = b[2][0] - b[1][0], d2y = b[2][1] - b[1][1];
    const f64 D1x = a[1][0] - a[0][0], D1y = a[1][1] - a[0][1];
    const f64 D2x = a[2][0] - a[1][0], D2y = a[2][1] - a[1][1];
    const f64 r = 1.0 / (d1x * d2y - d2x * d1y);
    c[0] = (D1x * d2y - D2x * d1y) * r;
    c[1] = (D2x * d1x - D1x * d2x) * r;
    c[3] = (D1y * d2y - D2y * d1y) * r;
    c[4] = (D2y * d1x - D1y * d2x) * r;
    c[2] = a[2][0] - c[0] * b[2][0] - c[1] * b[2][1];
    c[5] = a[2][1] - c[3] * b[2][0] - c[4] * b[2][1];
}

// The perspective map taking b onto a: a's square map times the adjugate of b's, not normalised.
inline void perspective_from_quads(const f64 (*a)[2], const f64 (*b)[2], f64* c) {
    sample::quad_to_quad<sample::SquareMap::Divided>(a[0], b[0], c);
}

// One point through six or nine coefficients (numerators fma(x, c0, y c1) + c2).
inline void map_any(const f64* c, s32 kind, f64 x, f64 y, f64* xo, f64* yo) {
    map_point(c, x, y, xo, yo);
    if (kind == warp::kPerspective) {
        const f64 w = std::fma(x, c[6], y * c[7]) + c[8];
        *xo /= w;
        *yo /= w;
    }
}

// Two values agree when min(|p|, |q|) > 1e-200 and |(p - q) / p| <= 1e-10, or when
// min(|p|, |q|) <= 1e-200 and max(|p|, |q|) <= 1e-10.
inline bool agree(f64 p, f64 q) {
    const f64 lo = std::fmin(std::fabs(p), std::fabs(q)), hi = std::fmax(std::fabs(p), std::fabs(q));
    if (lo > 1e-200) return std::fabs((p - q) / p) <= 1e-10;
    return hi <= 1e-10;
}

inline bool quad_word_ok(s32 word) {
    if (!warp::border_word_ok(word) || warp::border_kind(word) == warp::kReplicate) return false;
    return true;
}

// The covered rows of a polygon (ceiling of the smallest y to the floor of the largest), its
// spans into `table` when not null; false when nothing is covered.
inline bool measure(warp::Pt* pts, s32 n, s32 o, warp::RowSpan* table, Range* r) {
    if (n <= 0) return false;
    f64 minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (s32 k = 1; k < n; ++k) {
        minX = std::fmin(minX, pts[k].x), maxX = std::fmax(maxX, pts[k].x);
        minY = std::fmin(minY, pts[k].y), maxY = std::fmax(maxY, pts[k].y);
    }
    const s32 first = warp::iceil(minY), last = warp::ifloor(maxY);
    if (s64(last) - first + 1 < 1 || warp::ifloor(maxX) < warp::iceil(minX)) return false;
    if (table) warp::FindPerimeter(pts, n, o, table);
    r->first = first, r->last = last;
    return true;
}

// The source quadrangle cut to the rectangle (0, 0)-(x1, y1) shifted by `in`, mapped forward and
// cut to the destination.
inline bool cut_map_measure(const f64 (*sq)[2], s32 in, s32 W, s32 H, const f64* F, s32 kind,
                            ImageSize dst, s32 o, warp::RowSpan* table, Range* r) {
    warp::Pt pts[65], work[65];
    for (int k = 0; k < 4; ++k) pts[k] = {sq[k][0], sq[k][1]};
    s32 n = 4;
    warp::ClipPolygon(pts, work, &n, in, in, W - 1 - in, H - 1 - in);
    if (n <= 0) return false;
    for (s32 k = 0; k < n; ++k) map_any(F, kind, pts[k].x, pts[k].y, &pts[k].x, &pts[k].y);
    warp::ClipPolygon(pts, work, &n, 0, 0, dst.width - 1, dst.height - 1);
    return measure(pts, n, o, table, r);
}

struct QuadGeometry {
    StatusCode status = StatusOk;
    f64 F[9] = {}, B[9] = {};
    Range in, out;
    bool hasOuter = false;
    bool cut = false;  // the source quadrangle reached outside S'
};

// Geometry shared by the size query (tables null) and the initialisers.
inline void quad_geometry(ImageSize src, const f64 (*sq)[2], ImageSize dst, const f64 (*dq)[2], s32 kind,
                          s32 interp, s32 word, bool needB, warp::RowSpan* table, QuadGeometry* g) {
    const auto misses = [](const f64 (*q)[2], s32 w, s32 h) {
        f64 b[8], box[4];
        for (int k = 0; k < 4; ++k) b[2 * k] = q[k][0], b[2 * k + 1] = q[k][1];
        warp::GetQuadrangleBound(b, box);
        return box[0] > w - 1 || box[1] > h - 1 || box[2] < 0 || box[3] < 0;
    };
    if (misses(sq, src.width, src.height) || misses(dq, dst.width, dst.height))
        g->status = StatusQuadMissesImage;
    f64 adj[4][2];
    std::memcpy(adj, dq, sizeof adj);
    if (kind == warp::kAffine) {
        affine_from_quads(dq, sq, g->F);
        f64 X, Y;
        map_point(g->F, sq[3][0], sq[3][1], &X, &Y);
        if (!agree(X, dq[3][0]) || !agree(Y, dq[3][1])) {
            adj[3][0] = X, adj[3][1] = Y;
            g->status = StatusNotParallelogram;
        }
        if (needB) affine_from_quads(sq, adj, g->B);
    } else {
        if (needB) perspective_from_quads(sq, dq, g->B);
        perspective_from_quads(dq, sq, g->F);
    }
    f64 q[8];
    for (int k = 0; k < 4; ++k) q[2 * k] = adj[k][0], q[2 * k + 1] = adj[k][1];
    const s32 o = warp::quad_orientation(q);
    const bool both = interp == warp::kCubic && word == warp::kTransparent;
    const s32 inset = both ? 1 : 0;
    bool inside = true;
    for (int k = 0; k < 4; ++k)
        inside = inside && sq[k][0] >= inset && sq[k][0] <= src.width - 1 - inset && sq[k][1] >= inset &&
                 sq[k][1] <= src.height - 1 - inset;
    bool covered;
    if (inside) {
        s32 first = 0, last = 0;
        covered = warp::ClipQuad(q, {0, 0}, {dst.width - 1, dst.height - 1}, o, table, &first, &last) != 0;
        if (covered) g->in.first = first, g->in.last = last;
    } else {
        g->cut = true;
        covered = cut_map_measure(sq, inset, src.width, src.height, g->F, kind, dst, o, table, &g->in);
    }
    if (!covered) g->in = Range{}, g->status = StatusQuadMissesImage;
    if (both) {
        g->hasOuter = true;
        warp::RowSpan* outerTable = table ? table + g->in.rows() : nullptr;
        if (!cut_map_measure(sq, 0, src.width, src.height, g->F, kind, dst, o, outerTable, &g->out)) {
            g->out = Range{};
            g->status = StatusQuadMissesImage;
        } else if (g->in.empty()) {
            g->status = StatusOk;
        }
    }
}

// The argument checks of the size query and the initialisers (the family table's checks column
// gives each its order): the border word (no replicate), the pointers, the sizes, the data type
// (no 64f with kind 1), the kind, the size query's interpolation, the border word past them
// (Mode: transparent, or every side in memory), the channels, smoothing with a constant border, a
// source column of 2^30 bytes or more, the cubic's init buffer, a source one pixel wide or high,
// and a degenerate or crossed quadrangle (Values, the source's first).
inline engine::CheckArgsMany quad_args(ImageSize src, ImageSize dst, s32 kind, s32 dataType, s32 word) {
    engine::CheckArgsMany a;
    a.border = quad_word_ok(word);
    a.sizes = {src.width, src.height, dst.width, dst.height};
    a.data_type = data_type_ok(dataType) && !(kind == warp::kPerspective && dataType == warp::k64f);
    a.warp_kind = kind == warp::kAffine || kind == warp::kPerspective;
    a.column = s64(src.height) * warp::element_size(dataType) < (s64(1) << 30);
    a.narrow = src.width != 1 && src.height != 1;
    return a;
}

inline auto quad_word_check(s32 word) {
    return [word] {
        return word != warp::kTransparent && warp::mem_flags(word) != warp::kMemAll ? StatusBadBorder : StatusOk;
    };
}

inline auto quads_check(const f64 (*sq)[2], const f64 (*dq)[2]) {
    return [sq, dq] {
        f64 sqf[8], dqf[8];
        std::memcpy(sqf, sq, sizeof sqf);
        std::memcpy(dqf, dq, sizeof dqf);
        const s32 cs = warp::CheckQuad(sqf), cd = warp::CheckQuad(dqf);
        return cs == -5 || cs == -4 || cd == -5 || cd == -4 ? StatusDegenerateQuad : StatusOk;
    };
}

template <class Chk>
inline StatusCode quad_get_size(ImageSize src, const f64 (*sq)[2], ImageSize dst, const f64 (*dq)[2],
                                s32 kind, s32 dataType, s32 interp, s32 word, int* pSpecSize,
                                int* pInitBufSize) {
    engine::CheckArgsMany a = quad_args(src, dst, kind, dataType, word);
    a.pointers = {pSpecSize, pInitBufSize, sq, dq};
    a.interpolation = interp == warp::kNearest || interp == warp::kLinear || interp == warp::kCubic;
    if (StatusCode st = Chk::run(a, quad_word_check(word), quads_check(sq, dq))) return st;
    QuadGeometry g;
    quad_geometry(src, sq, dst, dq, kind, interp, word, false, nullptr, &g);
    const auto extra = [](const Range& r) { return r.empty() ? s64(0) : 8 * (s64(r.last) - r.first); };
    s64 size = 352 + extra(g.in);
    if (g.hasOuter) size += 24 + extra(g.out);
    if (size >= kMax31) return StatusBadSize;
    *pSpecSize = static_cast<int>(size);
    *pInitBufSize = 64;
    return g.status;
}

// The initialisers' checks, the cubic's with its init buffer.
template <class Chk>
inline StatusCode quad_init_checks(ImageSize src, const f64 (*sq)[2], ImageSize dst, const f64 (*dq)[2],
                                   s32 kind, s32 dataType, s32 numChannels, s32 word, s32 smoothEdge,
                                   engine::Few<const void*> initBuf, const WarpSpec* s) {
    engine::CheckArgsMany a = quad_args(src, dst, kind, dataType, word);
    a.pointers = {sq, dq, s};
    a.buffer = initBuf;
    a.channels = numChannels == 1 || numChannels == 3 || numChannels == 4;
    a.smoothing = smoothEdge == 0 || warp::border_kind(word) != warp::kConstant;
    return Chk::run(a, quad_word_check(word), quads_check(sq, dq));
}

// Builds the record of arguments that passed the checks.
inline StatusCode quad_build(ImageSize src, const f64 (*sq)[2], ImageSize dst, const f64 (*dq)[2],
                             s32 kind, s32 dataType, s32 numChannels, s32 word, s32 smoothEdge,
                             s32 interp, f64 Bc, f64 Cc, WarpSpec* s) {
    warp::zero_spec(s);
    auto* table = reinterpret_cast<warp::RowSpan*>(warp::trailing(s));
    QuadGeometry g;
    quad_geometry(src, sq, dst, dq, kind, interp, word, true, table, &g);
    Range in = g.in;
    s->pInnerSpans = table;
    if (g.hasOuter) {
        s->pOuterSpans = table + g.in.rows();
        s->outerFirstRow = g.out.first, s->outerLastRow = g.out.last;
        if (!g.out.empty() && !in.empty()) {
            s->pInnerSpans += std::max<s64>(0, s64(g.out.first) - in.first);
            in.first = std::max(in.first, g.out.first);
            in.last = std::min(in.last, g.out.last);
        }
    }
    s->srcSize = src;
    s->srcRoi = {0, 0, src.width, src.height};
    s->dstSize = dst;
    s->direction = 0;
    s->transformKind = kind;
    s->dataType = dataType;
    s->interpolation = interp;
    std::memcpy(s->coeffs, g.B, (kind == warp::kAffine ? 6 : 9) * sizeof(f64));
    s->innerFirstRow = in.first, s->innerLastRow = in.last;
    s->smoothEdge = g.cut ? 0 : smoothEdge;
    s->cubicB = interp == warp::kCubic ? Bc : 0.0;
    s->cubicC = interp == warp::kCubic ? Cc : 0.0;
    s->borderType = word;
    s->numChannels = numChannels;
    if (s->smoothEdge) {
        const f64 x1 = src.width - 1, y1 = src.height - 1;
        const f64 cx[4] = {0, x1, x1, 0}, cy[4] = {0, 0, y1, y1};
        f64 quad[8];
        if (kind == warp::kAffine) {
            map_rect(g.F, 0, 0, x1, y1, quad);
        } else {
            for (int k = 0; k < 4; ++k)
                map_any(g.F, kind, cx[k], cy[k], &quad[2 * k], &quad[2 * k + 1]);
        }
        std::memcpy(s->dstQuad, quad, sizeof quad);
        s->quadOrientation = warp::quad_orientation(quad);
    }
    s->storedStatus = g.status == StatusQuadMissesImage ? StatusQuadMissesImage : StatusOk;
    warp::stamp(s);
    return g.status;
}

template <s32 Interp, class Chk>
StatusCode quad_init(ImageSize src, const f64 (*sq)[2], ImageSize dst, const f64 (*dq)[2], s32 kind,
                     s32 dataType, s32 numChannels, s32 word, const f64* /*pBorderValue*/, s32 smoothEdge,
                     WarpSpec* pSpec) {
    if (StatusCode st = quad_init_checks<Chk>(src, sq, dst, dq, kind, dataType, numChannels, word, smoothEdge,
                                              {}, pSpec))
        return st;
    return quad_build(src, sq, dst, dq, kind, dataType, numChannels, word, smoothEdge, Interp, 0.0, 0.0, pSpec);
}

template <class Chk>
inline StatusCode quad_init_cubic(ImageSize src, const f64 (*sq)[2], ImageSize dst, const f64 (*dq)[2],
                                  s32 kind, s32 dataType, s32 numChannels, f64 B, f64 C, s32 word,
                                  const f64* /*pBorderValue*/, s32 smoothEdge, WarpSpec* pSpec,
                                  u8* pInitBuf) {
    if (StatusCode st = quad_init_checks<Chk>(src, sq, dst, dq, kind, dataType, numChannels, word, smoothEdge,
                                              {pInitBuf}, pSpec))
        return st;
    return quad_build(src, sq, dst, dq, kind, dataType, numChannels, word, smoothEdge, warp::kCubic, B, C, pSpec);
}

}  // namespace zot::affine
