// The perspective warp specification: its size query, the three initialisers, the horizon check
// and the source rectangles.
//
// The block holds the shared warp record at its very start, the inner span table directly after
// it and the outer table after the inner one's rows; size = 352 + 8 (innerLast - innerFirst)
// [+ 24 + 8 (outerLast - outerFirst) when an outer table is built], a missing figure counted as one
// row. The record stores the destination-to-source transform (the caller's coefficients, or their
// adjugate for a source-to-destination direction).
//
// Geometry, in double precision:
//   forward map of a rectangle's corners (x0, y0), (x1, y0), (x1, y1), (x0, y1):
//     ((c00 x + c01 y) + c02) (1 / w), w = (c20 x + c21 y) + c22;
//   adjugate: each entry one fused multiply-subtract;
//   coefficient test: p = c00 c11, q = c01 c10, r = |(p - q) / p| (|q| when |p| <= 1e-200); when
//     r <= 1e-10, t = c20 (c01 c12 - c02 c11) - c21 (c00 c12 - c02 c10) (brackets fused) must reach
//     1e-10 in magnitude; |c22| must exceed 1e-200;
//   horizon check over [x0 - 1e-10, x1 + 1e-10] x [y0 - 1e-10, y1 + 1e-10], the last column and
//     row included: the
//     denominator fma(c20, X, fma(c21, Y, c22)) at the four corners must be non-zero and of one
//     sign, and the mapped test rectangle a convex quadrangle.
#pragma once

#include <cmath>
#include <cstring>

#include "simd/rules.h"
#include "zotip/types.h"

#include "geometry/sample/projective.h"
#include "geometry/warp/quad.h"
#include "geometry/warp/spec.h"
#include "image/engine/entry_frames.h"

namespace zot::persp {

constexpr ImageRect kInfiniteRect{-1073741824, -1073741824, 2147483647, 2147483647};

inline bool is_infinite(ImageRect r) {
    return r.x == kInfiniteRect.x && r.y == kInfiniteRect.y && r.width == kInfiniteRect.width &&
           r.height == kInfiniteRect.height;
}

inline void map_rect(const f64* c, f64* out, f64 x0, f64 y0, f64 x1, f64 y1) {
    const f64 pt[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int k = 0; k < 4; ++k) {
        const f64 x = pt[k][0], y = pt[k][1];
        const f64 r = 1.0 / (c[6] * x + c[7] * y + c[8]);
        out[2 * k] = (c[0] * x + c[1] * y + c[2]) * r;
        out[2 * k + 1] = (c[3] * x + c[4] * y + c[5]) * r;
    }
}

inline bool coeffs_ok(const f64* c) {
    const f64 p = c[0] * c[4], q = c[1] * c[3];
    const f64 r = std::fabs(p) > 1e-200 ? std::fabs((p - q) / p) : std::fabs(q);
    if (r <= 1e-10) {
        const f64 t = c[6] * std::fma(c[1], c[5], -(c[2] * c[4])) -
                      c[7] * std::fma(c[0], c[5], -(c[2] * c[3]));
        if (std::fabs(t) < 1e-10) return false;
    }
    return std::fabs(c[8]) > 1e-200;
}

// 1 when the horizon of c touches or crosses the rectangle of pixels (x0, y0) ... (x1, y1), its
// last column and row included, or the rectangle's image is degenerate or not convex.
inline s32 crosses_horizon(s32 x0, s32 y0, s32 x1, s32 y1, const f64* c) {
    const f64 X0 = f64(x0) - 1e-10, Y0 = f64(y0) - 1e-10;
    const f64 X1 = f64(x1) + 1e-10, Y1 = f64(y1) + 1e-10;
    const f64 pts[4][2] = {{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}};
    int pos = 0, neg = 0;
    for (const auto& p : pts) {
        const f64 w = std::fma(c[6], p[0], std::fma(c[7], p[1], c[8]));
        if (w == 0) return 1;
        pos += w > 0;
        neg += w < 0;
    }
    if (pos != 4 && neg != 4) return 1;
    f64 q[8];
    map_rect(c, q, X0, Y0, X1, Y1);
    const s32 k = warp::CheckQuad(q);
    return k == -5 || k == -4 ? 1 : 0;
}

struct FRect {
    f64 x0, y0, x1, y1;
};

// The inner and outer source rectangles of the clipped ROI (x0, y0) .. (x1, y1); returns whether
// an outer table is built.
inline bool source_rects(ImageSize src, s32 x0, s32 y0, s32 x1, s32 y1, s32 word, bool unbounded,
                         s32 interp, FRect* inner, FRect* outer) {
    const s32 kind = word & 15;
    const u32 flags = u32(word) & 0xF0;
    const FRect r{f64(x0), f64(y0), f64(x1), f64(y1)};
    if (interp != warp::kCubic) {
        *inner = *outer = r;
        if (unbounded && kind == warp::kConstant) {
            const f64 d = interp == warp::kLinear ? 1.0 : 0.5;
            *outer = {r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d};
            return true;
        }
        return false;
    }
    *outer = r;
    bool flag = kind == warp::kConstant || kind == warp::kTransparent;
    if (unbounded && kind == warp::kConstant) *outer = {r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2};
    if (outer->x0 >= 1 && outer->x1 <= src.width - 2 && outer->y0 >= 1 && outer->y1 <= src.height - 2) {
        *inner = *outer;
    } else if (flags == 0xF0) {
        *inner = r;
    } else {
        *inner = r;
        if (!(flags & warp::kMemLeft) && x0 <= 1) inner->x0 = r.x0 + 1;
        if (!(flags & warp::kMemTop) && y0 <= 1) inner->y0 = r.y0 + 1;
        if (!(flags & warp::kMemRight) && x1 >= src.width - 1) inner->x1 = r.x1 - 1;
        if (!(flags & warp::kMemBottom) && y1 >= src.height - 1) inner->y1 = r.y1 - 1;
    }
    return flag;
}

enum class Who { Nearest, Linear, Cubic, Query };

struct Geometry {
    s32 innerFirst = -1, innerLast = -2, outerFirst = 0, outerLast = 0;
    bool outer = false, notConvex = false;
    s32 status = 0;          // 0 or 30
    warp::RowSpan* innerSpans = nullptr;
    warp::RowSpan* outerSpans = nullptr;
};

// Items of the initialisers from the inner step on; tables written from `table` when not null.
// Returns 0 or -56.
inline s32 geometry(Who who, ImageSize src, ImageSize dst, s32 rx0, s32 ry0, s32 rx1, s32 ry1,
                    s32 word, bool unbounded, s32 interp, const f64* fwd, const f64* bwd,
                    warp::RowSpan* table, Geometry* g) {
    const s32 kind = word == 0xF0 ? 0 : (word & 15);
    const u32 flags = u32(word) & 0xF0;
    const bool query = who == Who::Query;
    const ImagePoint tl{0, 0}, br{dst.width - 1, dst.height - 1};
    if (kind == warp::kReplicate && crosses_horizon(0, 0, dst.width - 1, dst.height - 1, bwd))
        return StatusDegenerateCoeffs;
    FRect in, out;
    const bool outerFlag = source_rects(src, rx0, ry0, rx1, ry1, word, unbounded, interp, &in, &out);
    const bool empty = (who == Who::Cubic || query) && (in.x0 >= in.x1 || in.y0 >= in.y1);
    f64 q[8];
    map_rect(fwd, q, in.x0, in.y0, in.x1, in.y1);
    const s32 cls = warp::CheckQuad(q);
    bool missing = false;
    if (cls == -5 || cls == -4) {
        bool tolerated;
        if (who == Who::Nearest || who == Who::Linear)
            tolerated = kind == warp::kReplicate || (kind == warp::kConstant && unbounded);
        else if (who == Who::Cubic) tolerated = flags != 0xF0;
        else tolerated = (interp == warp::kCubic && flags != 0xF0) || kind == warp::kConstant ||
                         kind == warp::kReplicate;
        if (!tolerated) return StatusDegenerateCoeffs;
        missing = true;
    }
    const s32 orient = warp::quad_orientation(q);
    if (!missing) {
        if (empty) {
            missing = true;
        } else {
            s32 f = 0, l = 0;
            if (warp::ClipQuad(q, tl, br, orient, query ? nullptr : table, &f, &l)) {
                g->innerFirst = f;
                g->innerLast = l;
                g->innerSpans = table;
            } else {
                missing = true;
            }
        }
    }
    if (missing) {
        g->innerFirst = -1;
        g->innerLast = query ? -1 : -2;
        g->innerSpans = table;
        const bool exempt = who == Who::Linear ? (word == 6 || word == 1)
                                               : (kind == warp::kConstant || kind == warp::kReplicate);
        if (!exempt) g->status = StatusQuadMissesImage;
    }
    bool runOuter;
    if (who == Who::Nearest || query) runOuter = outerFlag;
    else if (who == Who::Linear) runOuter = kind == warp::kConstant;
    else runOuter = kind == warp::kConstant || kind == warp::kTransparent;
    if (!runOuter) return 0;
    g->outer = true;
    warp::RowSpan* otable = table ? table + (missing ? 0 : s64(g->innerLast) - g->innerFirst + 1) : nullptr;
    map_rect(fwd, q, out.x0, out.y0, out.x1, out.y1);
    const s32 ocls = warp::CheckQuad(q);
    if (ocls == -4 && kind == warp::kConstant && unbounded) {
        if (crosses_horizon(0, 0, dst.width - 1, dst.height - 1, bwd)) return StatusDegenerateCoeffs;
        g->outerFirst = 0;
        g->outerLast = dst.height - 1;
        g->outerSpans = otable;
        if (otable)
            for (s32 y = 0; y < dst.height; ++y) otable[y] = {0, dst.width - 1};
        g->status = 0;
        g->notConvex = who == Who::Nearest;
        return 0;
    }
    if (ocls == -5 || ocls == -4) return StatusDegenerateCoeffs;
    s32 f = 0, l = 0;
    if (warp::ClipQuad(q, tl, br, warp::quad_orientation(q), query ? nullptr : otable, &f, &l)) {
        g->outerFirst = f;
        g->outerLast = l;
        g->outerSpans = otable;
        if (!missing && !query) {
            const s32 skip = f > g->innerFirst ? f - g->innerFirst : 0;
            g->innerSpans += skip;
            g->innerFirst = g->innerFirst > f ? g->innerFirst : f;
            g->innerLast = g->innerLast < l ? g->innerLast : l;
        }
        g->status = 0;
    } else {
        g->outerFirst = -1;
        g->outerLast = query ? -1 : -2;
        g->outerSpans = otable;
        if (who == Who::Cubic) g->status = kind == warp::kTransparent ? StatusQuadMissesImage : 0;
    }
    return 0;
}

inline bool border_word_ok(s32 word) { return warp::border_word_ok(word); }

inline bool bad_type(s32 t) {
    return t != warp::k8u && t != warp::k16u && t != warp::k16s && t != warp::k32f;
}

// The argument checks of the size query and the initialisers (the family table's checks column
// gives each its order): the border word, the pointers, the sizes, a bounded source region empty
// or starting outside the source (Roi), the data type, the size query's interpolation, the
// direction, the values of a constant border, the channels, smoothing with a replicate or constant
// border, the cubic's init buffer, a source one pixel wide or high, and coefficients without a
// usable inverse (Values).
inline engine::CheckArgsMany spec_args(ImageSize src, ImageRect roi, ImageSize dst, s32 dataType,
                                       s32 direction, s32 word) {
    engine::CheckArgsMany a;
    a.border = border_word_ok(word);
    a.sizes = {src.width, src.height, dst.width, dst.height};
    a.roi = is_infinite(roi) || (roi.x >= 0 && roi.y >= 0 && roi.x < src.width && roi.y < src.height &&
                                 roi.width >= 1 && roi.height >= 1);
    a.data_type = !bad_type(dataType);
    a.direction = direction == 0 || direction == 1;
    a.narrow = src.width != 1 && src.height != 1;
    return a;
}

inline auto coeffs_check(const f64* c) {
    return [c] { return coeffs_ok(c) ? StatusOk : StatusDegenerateCoeffs; };
}

// The stored word after the forcing rule of a bounded ROI.
inline s32 forced_word(s32 word, bool unbounded, s32 interp) {
    if (unbounded) return word;
    const s32 kind = word == 0xF0 ? 0 : (word & 15);
    if (interp != warp::kCubic || kind == warp::kReplicate) return (word & 0xF0) + warp::kTransparent;
    return word;
}

struct Roi {
    ImageRect r;
    bool clipped;
};
inline Roi effective_roi(ImageSize src, ImageRect roi, bool unbounded) {
    if (unbounded) return {{0, 0, src.width, src.height}, false};
    const bool clipped = s64(roi.x) + roi.width > src.width || s64(roi.y) + roi.height > src.height;
    const s32 w = roi.width < src.width - roi.x ? roi.width : src.width - roi.x;
    const s32 h = roi.height < src.height - roi.y ? roi.height : src.height - roi.y;
    return {{roi.x, roi.y, w, h}, clipped};
}

template <class Chk>
inline StatusCode get_size(ImageSize src, ImageRect roi, ImageSize dst, s32 dataType, const f64* c,
                           s32 interp, s32 direction, s32 word, int* pSpecSize, int* pBufSize) {
    engine::CheckArgsMany a = spec_args(src, roi, dst, dataType, direction, word);
    a.pointers = {pSpecSize, pBufSize, c};
    a.interpolation = interp == warp::kNearest || interp == warp::kLinear || interp == warp::kCubic;
    if (const StatusCode st = Chk::run(a, engine::NoCheck{}, coeffs_check(c))) return st;
    const bool unbounded = is_infinite(roi);
    const Roi e = effective_roi(src, roi, unbounded);
    f64 adj[9];
    sample::adjugate<sample::Minor::Fused>(c, adj);
    const f64* bwd = direction == 1 ? c : adj;
    const f64* fwd = direction == 1 ? adj : c;
    Geometry g;
    const s32 st = geometry(Who::Query, src, dst, e.r.x, e.r.y, e.r.x + e.r.width - 1,
                            e.r.y + e.r.height - 1, forced_word(word, unbounded, interp), unbounded,
                            interp, fwd, bwd, nullptr, &g);
    if (st) return st;
    s64 size = 352 + 8 * (s64(g.innerLast) - g.innerFirst);
    if (g.outer) size += 24 + 8 * (s64(g.outerLast) - g.outerFirst);
    if (size >= 2147483647) return StatusBadSize;
    *pSpecSize = int(size);
    *pBufSize = 64;
    return g.status;
}

template <Who W, class Chk>
StatusCode init(ImageSize src, ImageRect roi, ImageSize dst, s32 dataType, const f64* c,
                s32 direction, s32 channels, f64 b, f64 cc, s32 word, const f64* border,
                s32 smooth, WarpSpec* spec, engine::Few<const void*> initBuf) {
    constexpr s32 interp = W == Who::Nearest ? warp::kNearest : W == Who::Linear ? warp::kLinear
                                                                               : warp::kCubic;
    engine::CheckArgsMany a = spec_args(src, roi, dst, dataType, direction, word);
    const s32 kind0 = warp::border_kind(word);
    a.pointers = {spec, c};
    a.builds = kind0 == warp::kConstant;
    a.values = border;
    a.channels = channels == 1 || channels == 3 || channels == 4;
    a.smoothing = !smooth || (kind0 != warp::kReplicate && kind0 != warp::kConstant);
    a.buffer = initBuf;
    if (const StatusCode st = Chk::run(a, engine::NoCheck{}, coeffs_check(c))) return st;
    const bool unbounded = is_infinite(roi);

    const Roi e = effective_roi(src, roi, unbounded);
    f64 adj[9];
    sample::adjugate<sample::Minor::Fused>(c, adj);
    const f64* bwd = direction == 1 ? c : adj;
    const f64* fwd = direction == 1 ? adj : c;
    f64 back[9];
    std::memcpy(back, bwd, sizeof back);
    const s32 stored = forced_word(word, unbounded, interp);
    warp::zero_spec(spec);
    Geometry g;
    warp::RowSpan* table = reinterpret_cast<warp::RowSpan*>(warp::trailing(spec));
    const s32 rx1 = e.r.x + e.r.width - 1, ry1 = e.r.y + e.r.height - 1;
    const s32 st = geometry(W, src, dst, e.r.x, e.r.y, rx1, ry1, stored, unbounded, interp, fwd, back,
                            table, &g);
    if (st) {
        spec->storedStatus = g.status;
        return st;
    }
    spec->srcSize = src;
    spec->srcRoi = e.r;
    spec->dstSize = dst;
    spec->direction = direction;
    spec->transformKind = warp::kPerspective;
    spec->dataType = dataType;
    spec->interpolation = interp;
    std::memcpy(spec->coeffs, back, sizeof back);
    spec->outerFirstRow = g.outer ? g.outerFirst : 0;
    spec->outerLastRow = g.outer ? g.outerLast : 0;
    spec->innerFirstRow = g.innerFirst;
    spec->innerLastRow = g.innerLast;
    spec->smoothEdge = smooth;
    spec->cubicB = W == Who::Cubic ? b : 0.0;
    spec->cubicC = W == Who::Cubic ? cc : 0.0;
    spec->borderType = stored;
    if (warp::border_kind(stored) == warp::kConstant)
        for (s32 k = 0; k < channels; ++k) spec->borderValue[k] = border[k];
    spec->numChannels = channels;
    spec->pOuterSpans = g.outer ? g.outerSpans : nullptr;
    spec->pInnerSpans = g.innerSpans;
    spec->storedStatus = g.status;
    spec->srcRoiGiven = unbounded ? 0 : 1;
    spec->mapNotConvex = g.notConvex ? 1 : 0;
    if (smooth) {
        f64 quad[8];
        map_rect(fwd, quad, f64(e.r.x), f64(e.r.y), f64(rx1), f64(ry1));
        std::memcpy(spec->dstQuad, quad, sizeof quad);
        spec->quadOrientation = warp::quad_orientation(quad);
    }
    warp::stamp(spec);
    if (g.status) return g.status;
    return e.clipped ? StatusDstRoiClipped : StatusOk;
}

}  // namespace zot::persp
