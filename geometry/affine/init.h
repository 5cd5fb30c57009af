// The affine warp's size query and initialisers: the checks, the whole-pixel shift shortcut, the
// destination-to-source coefficients, and the inner and outer row ranges with their span tables:
// the rows and columns of the destination that a rectangle of the source covers once mapped
// forward and clipped to the destination.
//
// Rectangles in source pixel coordinates (whole numbers are pixel centres), W x H the source:
//   nearest, linear      inner (0, 0)-(W - 1, H - 1);
//                        outer, constant border only: nearest (-0.5, -0.5)-(W - 0.5, H - 0.5),
//                        linear (-1, -1)-(W, H);
//   cubic                inner (0, 0)-(W - 1, H - 1) moved inwards by one pixel on each side
//                        that is not in memory (the word 0xF0: every side in memory);
//                        outer: constant (-2, -2)-(W + 1, H + 1), transparent (0, 0)-(W - 1, H - 1).
// The record holds 328 bytes, then the integer-shift record (64 bytes) or the inner table and the
// outer table, one 8-byte span per covered row. The size query reports 328 (392 on the shift path
// and for the cubic) plus 24 + 8 (last - first) bytes for each range, 24 for an empty one.
#pragma once

#include <cmath>
#include <cstring>

#include "geometry/affine/transform.h"
#include "geometry/warp/quad.h"
#include "geometry/warp/spec.h"
#include "image/engine/entry_frames.h"
#include "simd/rules.h"

namespace zot::affine {

struct Rect {
    f64 x0, y0, x1, y1;
};

// The inner rectangle and, when `hasOuter`, the outer one of an interpolation and border word.
inline Rect inner_rect(s32 interp, s32 word, s32 W, s32 H) {
    if (interp != warp::kCubic) return {0, 0, f64(W - 1), f64(H - 1)};
    const u32 f = word == 0xF0 ? warp::kMemAll : warp::mem_flags(word);
    return {(f & warp::kMemLeft) ? 0.0 : 1.0, (f & warp::kMemTop) ? 0.0 : 1.0,
            f64(W - 1) - ((f & warp::kMemRight) ? 0 : 1), f64(H - 1) - ((f & warp::kMemBottom) ? 0 : 1)};
}

// The outer rectangle of the initialisers (`query`: of the size query, which for the cubic
// transparent border with a memory side takes the constant border's).
inline bool outer_rect(s32 interp, s32 word, s32 W, s32 H, bool query, Rect* r) {
    const s32 kind = warp::border_kind(word);
    if (interp == warp::kNearest || interp == warp::kLinear) {
        if (kind != warp::kConstant) return false;
        const f64 d = interp == warp::kNearest ? 0.5 : 1.0;
        *r = {-d, -d, f64(W) - 1 + d, f64(H) - 1 + d};
        return true;
    }
    if (kind == warp::kConstant || (query && kind == warp::kTransparent && warp::mem_flags(word) != 0)) {
        *r = {-2, -2, f64(W) + 1, f64(H) + 1};
        return true;
    }
    if (kind == warp::kTransparent) {
        *r = {0, 0, f64(W - 1), f64(H - 1)};
        return true;
    }
    return false;
}

struct Range {
    s32 first = -1, last = -2;
    bool empty() const { return first > last; }
    s64 rows() const { return empty() ? 0 : s64(last) - first + 1; }
};

// Maps the rectangle forward, checks the quadrangle (-56 when `strict` and it is degenerate or
// not convex) and clips it to the destination, filling `table` when not null.
inline StatusCode clip_range(const f64* fwd, const Rect& r, bool strict, bool skipEmpty,
                             ImageSize dst, warp::RowSpan* table, Range* out) {
    *out = Range{};
    if (skipEmpty && (r.x0 >= r.x1 || r.y0 >= r.y1)) return StatusOk;
    f64 q[8];
    map_rect(fwd, r.x0, r.y0, r.x1, r.y1, q);
    const s32 check = warp::CheckQuad(q);
    if (strict && (check == -5 || check == -4)) return StatusDegenerateCoeffs;
    s32 first = 0, last = 0;
    if (warp::ClipQuad(q, {0, 0}, {dst.width - 1, dst.height - 1}, warp::quad_orientation(q), table,
                       &first, &last))
        out->first = first, out->last = last;
    return StatusOk;
}

inline bool data_type_ok(s32 t) {
    return t == warp::k8u || t == warp::k16u || t == warp::k16s || t == warp::k32f || t == warp::k64f;
}

// The forward (source to destination) and backward maps of the caller's coefficients.
inline bool both_maps(const f64* c, s32 direction, f64* fwd, f64* bwd) {
    if (direction == 0) {
        std::memcpy(fwd, c, 6 * sizeof(f64));
        return inverse(c, bwd);
    }
    std::memcpy(bwd, c, 6 * sizeof(f64));
    return inverse(c, fwd);
}

// The argument checks of the size query and the initialisers (the family table's checks column
// gives each its order): the border word, the pointers, the sizes, the data type, the size
// query's interpolation, the direction, degenerate coefficients (Values), the values of a constant
// border, the channels, smoothing with a replicate or constant border, the cubic's init buffer, a
// source one pixel wide or high, the size query's source column of 2^30 bytes or more.
inline engine::CheckArgsMany warp_args(ImageSize src, ImageSize dst, s32 dataType, s32 direction, s32 word) {
    engine::CheckArgsMany a;
    a.border = warp::border_word_ok(word);
    a.sizes = {src.width, src.height, dst.width, dst.height};
    a.data_type = data_type_ok(dataType);
    a.direction = direction == 0 || direction == 1;
    a.narrow = src.width != 1 && src.height != 1;
    a.column = s64(src.height) * warp::element_size(dataType) < (s64(1) << 30);
    return a;
}

inline engine::CheckArgsMany init_args(ImageSize src, ImageSize dst, s32 dataType, s32 direction,
                                       s32 numChannels, s32 word, const f64* pBorderValue, s32 smoothEdge) {
    engine::CheckArgsMany a = warp_args(src, dst, dataType, direction, word);
    const s32 kind = warp::border_kind(word);
    a.builds = kind == warp::kConstant;
    a.values = pBorderValue;
    a.channels = numChannels == 1 || numChannels == 3 || numChannels == 4;
    a.smoothing = smoothEdge == 0 || (kind != warp::kReplicate && kind != warp::kConstant);
    return a;
}

// The coefficients' check (Values), made once the pointer is known to be there.
inline auto coeffs_check(const f64 (*coeffs)[3]) {
    return [coeffs] { return degenerate(coeffs[0]) ? StatusDegenerateCoeffs : StatusOk; };
}

template <class Chk>
inline StatusCode get_size(ImageSize src, ImageSize dst, s32 dataType, const f64 (*coeffs)[3],
                           s32 interp, s32 direction, s32 word, int* pSpecSize, int* pInitBufSize) {
    engine::CheckArgsMany a = warp_args(src, dst, dataType, direction, word);
    a.pointers = {pSpecSize, pInitBufSize, coeffs};
    a.interpolation = interp == warp::kNearest || interp == warp::kLinear || interp == warp::kCubic;
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, coeffs_check(coeffs))) return st;
    const f64* c = coeffs[0];
    s64 base = warp::kSpecBytes;
    const int shifted = rotate_transform(c, direction, {0, 0}, {src.width - 1, src.height - 1}, {0, 0},
                                         {dst.width - 1, dst.height - 1}, nullptr, word);
    if (shifted != 0) {
        if (interp != warp::kCubic) {
            *pSpecSize = warp::kShiftSpecBytes;
            *pInitBufSize = 64;
            return shifted == -1 ? StatusQuadMissesImage : StatusOk;
        }
        base = warp::kShiftSpecBytes;
    }
    f64 fwd[6], bwd[6];
    if (!both_maps(c, direction, fwd, bwd)) return StatusDegenerateCoeffs;
    const bool cubic = interp == warp::kCubic;
    const bool strictInner = !cubic || warp::mem_flags(word) == warp::kMemAll;
    Range in, out;
    if (StatusCode st = clip_range(fwd, inner_rect(interp, word, src.width, src.height), strictInner,
                                   cubic, dst, nullptr, &in))
        return st;
    StatusCode status = StatusOk;
    const s32 kind = warp::border_kind(word);
    const auto bytes = [](const Range& r) { return r.empty() ? s64(24) : 24 + 8 * (s64(r.last) - r.first); };
    if (in.empty() && !((kind == warp::kReplicate || kind == warp::kConstant) && warp::mem_flags(word) == 0))
        status = StatusQuadMissesImage;
    s64 size = base + bytes(in);
    Rect orr;
    if (outer_rect(interp, word, src.width, src.height, true, &orr)) {
        if (StatusCode st = clip_range(fwd, orr, true, false, dst, nullptr, &out)) return st;
        size += bytes(out);
        if (!out.empty()) status = StatusOk;
    }
    if (size >= kMax31) return StatusBadSize;
    *pSpecSize = static_cast<int>(size);
    *pInitBufSize = 64;
    return status;
}

// Builds the record. `B`, `C`: the cubic's parameters (0 for nearest and linear).
inline StatusCode build(ImageSize src, ImageSize dst, s32 dataType, const f64* c, s32 interp,
                        s32 direction, s32 numChannels, s32 word, const f64* pBorderValue,
                        s32 smoothEdge, f64 B, f64 C, WarpSpec* s) {
    warp::zero_spec(s);
    u8* tail = warp::trailing(s);
    const s32 kind = warp::border_kind(word);
    const bool cubic = interp == warp::kCubic;
    warp::RotateSpec rs{};
    const int shifted = (!cubic || B == 0.0)
                            ? rotate_transform(c, direction, {0, 0}, {src.width - 1, src.height - 1},
                                               {0, 0}, {dst.width - 1, dst.height - 1}, &rs, word)
                            : 0;
    Range in, out;
    bool hasOuter = false;
    f64 fwd[6] = {};
    if (shifted != 0) {
        std::memcpy(tail, &rs, sizeof rs);
        s->pRotateSpec = reinterpret_cast<warp::RotateSpec*>(tail);
        if (shifted == -1) s->storedStatus = StatusQuadMissesImage;
        in.first = in.last = 0;
    } else {
        f64 bwd[6];
        if (!both_maps(c, direction, fwd, bwd)) return StatusDegenerateCoeffs;
        std::memcpy(s->coeffs, bwd, sizeof bwd);
        auto* innerTable = reinterpret_cast<warp::RowSpan*>(tail);
        const bool strictInner = !cubic || warp::mem_flags(word) == warp::kMemAll;
        if (StatusCode st = clip_range(fwd, inner_rect(interp, word, src.width, src.height), strictInner,
                                       cubic, dst, innerTable, &in))
            return st;
        s->pInnerSpans = innerTable;
        Rect orr;
        hasOuter = outer_rect(interp, word, src.width, src.height, false, &orr);
        if (hasOuter) {
            warp::RowSpan* outerTable = innerTable + in.rows();
            if (StatusCode st = clip_range(fwd, orr, true, false, dst, outerTable, &out)) return st;
            s->pOuterSpans = outerTable;
            if (!out.empty() && !in.empty()) {
                s->pInnerSpans += std::max<s64>(0, s64(out.first) - in.first);
                in.first = std::max(in.first, out.first);
                in.last = std::min(in.last, out.last);
            }
        }
        bool misses = false;
        if (!cubic) misses = in.empty() && (kind == warp::kInMemory || kind == warp::kTransparent);
        else if (kind == warp::kInMemory) misses = in.empty();
        else if (kind == warp::kTransparent) misses = out.empty();
        if (misses) s->storedStatus = StatusQuadMissesImage;
    }
    s->srcSize = src;
    s->srcRoi = {0, 0, src.width, src.height};
    s->dstSize = dst;
    s->direction = direction;
    s->transformKind = warp::kAffine;
    s->dataType = dataType;
    s->interpolation = interp;
    if (shifted == 0) {
        s->innerFirstRow = in.first, s->innerLastRow = in.last;
        if (hasOuter) s->outerFirstRow = out.first, s->outerLastRow = out.last;
    }
    s->smoothEdge = smoothEdge;
    s->cubicB = cubic ? B : 0.0;
    s->cubicC = cubic ? C : 0.0;
    s->borderType = word;
    s->numChannels = numChannels;
    if (smoothEdge != 0 && shifted == 0) {
        f64 quad[8];
        map_rect(fwd, 0, 0, f64(src.width - 1), f64(src.height - 1), quad);
        std::memcpy(s->dstQuad, quad, sizeof quad);
        s->quadOrientation = warp::quad_orientation(quad);
    }
    if (kind == warp::kConstant)
        for (int k = 0; k < numChannels; ++k) s->borderValue[k] = pBorderValue[k];
    warp::stamp(s);
    return s->storedStatus;
}

template <s32 Interp, class Chk>
StatusCode init(ImageSize src, ImageSize dst, s32 dataType, const f64 (*coeffs)[3], s32 direction,
                s32 numChannels, s32 word, const f64* pBorderValue, s32 smoothEdge, WarpSpec* pSpec) {
    engine::CheckArgsMany a = init_args(src, dst, dataType, direction, numChannels, word, pBorderValue, smoothEdge);
    a.pointers = {pSpec, coeffs};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, coeffs_check(coeffs))) return st;
    return build(src, dst, dataType, coeffs[0], Interp, direction, numChannels, word, pBorderValue,
                 smoothEdge, 0.0, 0.0, pSpec);
}

// The cubic initialiser: the checks of the others with the init buffer's; the whole-pixel shift
// shortcut only when B is 0.
template <class Chk>
inline StatusCode init_cubic(ImageSize src, ImageSize dst, s32 dataType, const f64 (*coeffs)[3],
                             s32 direction, s32 numChannels, f64 B, f64 C, s32 word,
                             const f64* pBorderValue, s32 smoothEdge, WarpSpec* pSpec, u8* pInitBuf) {
    engine::CheckArgsMany a = init_args(src, dst, dataType, direction, numChannels, word, pBorderValue, smoothEdge);
    a.pointers = {pSpec, coeffs};
    a.buffer = {pInitBuf};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, coeffs_check(coeffs))) return st;
    return build(src, dst, dataType, coeffs[0], warp::kCubic, direction, numChannels, word, pBorderValue,
                 smoothEdge, B, C, pSpec);
}

}  // namespace zot::affine
