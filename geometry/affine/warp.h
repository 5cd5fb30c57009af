// The affine warp executors and their drivers: the checks of a tile against the specification,
// the clipping to the destination, the constant prefill, the whole-pixel shift path and the
// general driver that hands the tile to one kernel chosen by the border word.
#pragma once

#include <algorithm>
#include <cstring>

#include "geometry/affine/cubic.h"
#include "geometry/affine/affine_kernels.h"
#include "geometry/warp/smooth.h"
#include "geometry/warp/spec.h"
#include "image/engine/entry_frames.h"
#include "vector/rows/copyset.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

namespace zot::affine {

template <class T>
constexpr s32 data_type_of() {
    if constexpr (std::is_same_v<T, u8>) return warp::k8u;
    else if constexpr (std::is_same_v<T, u16>) return warp::k16u;
    else if constexpr (std::is_same_v<T, s16>) return warp::k16s;
    else if constexpr (std::is_same_v<T, f32>) return warp::k32f;
    else return warp::k64f;
}

// The pixel code of the edge smoothing: 8 x element code (8u 0, 32f 1, 16u 2, 64f 3, 16s 4) +
// channel code (one channel 0, three 1, four 4).
template <class T, int N>
constexpr s32 edge_code() {
    const s32 e = std::is_same_v<T, u8> ? 0 : std::is_same_v<T, f32> ? 1 : std::is_same_v<T, u16> ? 2
                : std::is_same_v<T, f64> ? 3 : 4;
    return 8 * e + (N == 1 ? 0 : N == 3 ? 1 : 4);
}

// Fills w x h pixels of `bytes` bytes each with one pixel value (nothing for an empty region).
inline void fill_px(u8* dst, s64 step, s64 w, s64 h, const u8* px, int bytes) {
    if (w < 1 || h < 1) return;
    if (bytes <= 16) {
        const rows::Pattern pat = rows::make_pattern(px, bytes);
        rows::fill_rows(dst, step, std::size_t(w * bytes), h, pat, false);
        return;
    }
    for (s64 y = 0; y < h; ++y)
        for (s64 x = 0; x < w; ++x) std::memcpy(dst + y * step + x * bytes, px, std::size_t(bytes));
}

// --- The whole-pixel shift path -----------------------------------------------------------------
// Destination (x, y) shows source (x - tx, y - ty) inside the covered box; outside it, under a
// constant border without in-memory sides the border value, under a replicate border without
// in-memory sides source (clamp(x - tx, 0, srcRight), clamp(y - ty, 0, srcBottom)), otherwise
// nothing is written. A tile that misses the box under any other border returns 30.
template <class T, int N>
StatusCode shift(const u8* src, s64 srcStep, u8* origin, s64 dstStep, ImagePoint off, ImageSize size,
                 const warp::RotateSpec& r, s32 border, const T* bv) {
    constexpr int P = int(Px<T, N>::bytes);
    const s32 X = off.x, Y = off.y;
    const s32 XR = X + size.width - 1, YB = Y + size.height - 1;
    const s32 bx0 = std::max(r.left, X), bx1 = std::min(r.right, XR);
    const s32 by0 = std::max(r.top, Y), by1 = std::min(r.bottom, YB);
    const s32 kind = border & 0x0F, flags = border & 0xF0;
    const bool meets = bx0 <= bx1 && by0 <= by1;
    const auto at = [&](s64 x, s64 y) { return origin + y * dstStep + x * P; };
    if (kind == warp::kReplicate && flags == 0) {
        // Every tile pixel from the clamped source position, row by row.
        for (s64 y = Y; y <= YB; ++y) {
            const s64 sy = std::clamp<s64>(y - r.ty, 0, r.srcBottom);
            const u8* srow = src + sy * srcStep;
            const s64 lo = std::clamp<s64>(s64(r.tx), X, s64(XR) + 1);  // first x with x - tx >= 0
            const s64 hi = std::clamp<s64>(s64(r.tx) + r.srcRight, s64(X) - 1, XR);  // last with x - tx <= srcRight
            fill_px(at(X, y), dstStep, lo - X, 1, srow, P);
            if (lo <= hi) std::memcpy(at(lo, y), srow + (lo - r.tx) * P, std::size_t((hi - lo + 1) * P));
            fill_px(at(std::max(hi + 1, lo), y), dstStep, XR - std::max(hi, lo - 1), 1,
                    srow + s64(r.srcRight) * P, P);
        }
        return StatusOk;
    }
    const u8* bp = reinterpret_cast<const u8*>(bv);
    const bool fills = kind == warp::kConstant && flags == 0;
    if (!meets) {
        if (!fills) return StatusQuadMissesImage;
        fill_px(at(X, Y), dstStep, size.width, size.height, bp, P);
        return StatusOk;
    }
    for (s64 y = by0; y <= by1; ++y)
        std::memcpy(at(bx0, y), src + (y - r.ty) * srcStep + (s64(bx0) - r.tx) * P,
                    std::size_t((s64(bx1) - bx0 + 1) * P));
    if (fills) {
        fill_px(at(X, Y), dstStep, size.width, s64(by0) - Y, bp, P);
        fill_px(at(X, by0), dstStep, s64(bx0) - X, s64(by1) - by0 + 1, bp, P);
        fill_px(at(s64(bx1) + 1, by0), dstStep, s64(XR) - bx1, s64(by1) - by0 + 1, bp, P);
        fill_px(at(X, s64(by1) + 1), dstStep, size.width, s64(YB) - by1, bp, P);
    }
    return StatusOk;
}

// --- The cubic drivers ---------------------------------------------------------------------------
// Chosen by the border word: all four sides in memory, else replicate, transparent, constant. The
// upper tap limits are the last column and row, one further on a side declared in memory (the
// in-memory driver: always); the lower limits 0, or -1 on such a side for the transparent border's
// taps and every border's interior runs (whose inner spans then reach the source's edge).
// Flush-to-zero and the underflow mask are on while a driver runs.
template <class T, int N>
StatusCode cubic_driver(const u8* src, s64 srcStep, u8* origin, s64 dstStep, s32 x0, s32 x1, s32 y0,
                        s32 y1, s32 oF, s32 oL, const RowSpan* oS, s32 iF, s32 iL, const RowSpan* iS,
                        const WarpSpec* s, const T* bv) {
    using D = cubic::Drivers<T, N>;
    const s32 word = s->borderType, low = word & 0x0F;
    const u32 f = warp::mem_flags(word);
    const s32 W = s->srcSize.width, H = s->srcSize.height;
    const s32 wlim = (f & warp::kMemRight) ? W : W - 1, hlim = (f & warp::kMemBottom) ? H : H - 1;
    f64 c[9];
    std::memcpy(c, s->coeffs, sizeof c);
    const f64 B = s->cubicB, C = s->cubicC;
    const auto row = [&](s32 y) { return origin + s64(y) * dstStep; };
    const cubic::FtzScope ftz;
    const s32 left = (f & warp::kMemLeft) ? -1 : 0, top = (f & warp::kMemTop) ? -1 : 0;
    if ((word & 0xF0) == 0xF0)
        return D::mem(src, srcStep, row(iF), dstStep, x0, x1, iF, iL, iS, c, W, H, B, C);
    if (low == warp::kReplicate)
        return D::repl(src, srcStep, row(y0), dstStep, x0, x1, y0, y1, iF, iL, iS, c,
                       {0, 0, wlim, hlim, left, top}, B, C);
    if (low == warp::kTransparent)
        return D::transp(src, srcStep, row(oF), dstStep, x0, x1, oF, oL, oS, iF, iL, iS, c,
                         {left, top, wlim, hlim, left, top}, B, C);
    return D::cnst(src, srcStep, row(oF), dstStep, x0, x1, oF, oL, oS, iF, iL, iS, c,
                   {0, 0, wlim, hlim, left, top}, bv, B, C);
}

// --- The general driver --------------------------------------------------------------------------

template <class T, int N, Kernel I>
StatusCode general(const T* pSrc, int srcStep, T* pDst, int dstStep, ImagePoint off, ImageSize size,
                   const WarpSpec* s, const T* bv) {
    const s32 x0 = off.x, y0 = off.y, x1 = x0 + size.width - 1, y1 = y0 + size.height - 1;
    const u8* src = reinterpret_cast<const u8*>(pSrc);
    u8* origin = reinterpret_cast<u8*>(pDst) - s64(y0) * dstStep - s64(x0) * Px<T, N>::bytes;
    if (s->pRotateSpec)
        return shift<T, N>(src, srcStep, origin, dstStep, off, size, *s->pRotateSpec, s->borderType, bv);
    s32 oF = std::max(s->outerFirstRow, y0), oL = std::min(s->outerLastRow, y1);
    const RowSpan* oS = s->pOuterSpans ? s->pOuterSpans + (oF - s->outerFirstRow) : nullptr;
    if (oF > oL) oF = y1, oL = y0 - 1;
    s32 iF = std::max(s->innerFirstRow, y0), iL = std::min(s->innerLastRow, y1);
    const RowSpan* iS = s->pInnerSpans ? s->pInnerSpans + (iF - s->innerFirstRow) : nullptr;
    if (iF > iL) iF = y0, iL = y0 - 1;
    const s32 xLim = s->srcSize.width - 1, yLim = s->srcSize.height - 1;
    f64 c[9];
    std::memcpy(c, s->coeffs, sizeof c);
    const auto row = [&](s32 y) { return origin + s64(y) * dstStep; };
    const s32 word = s->borderType;
    const s32 low = word & 0x0F;
    StatusCode st;
    if constexpr (I == Kernel::Cubic) {
        st = cubic_driver<T, N>(src, srcStep, origin, dstStep, x0, x1, y0, y1, oF, oL, oS, iF, iL, iS, s, bv);
    } else {
    using K = Kernels<T, N, I>;
    if ((word & 0xF0) == 0xF0 || low == warp::kTransparent)
        st = K::mem(src, srcStep, row(iF), dstStep, x0, x1, iF, iL, iS, c, xLim, yLim);
    else if (low == warp::kConstant)
        st = K::cnst(src, srcStep, row(oF), dstStep, x0, x1, oF, oL, oS, iF, iL, iS, c, xLim, yLim, bv);
    else
        st = K::repl(src, srcStep, row(y0), dstStep, x0, x1, y0, y1, iF, iL, iS, c, xLim, yLim);
    }
    // A tile answered with 30 holds no warped pixel, so there is no edge of the quadrangle to
    // smooth in it: the smoothing would only mix the caller's own pixels. Only pixels next to the
    // warped region's spans are blended.
    if (s->smoothEdge && st != StatusQuadMissesImage) {
        const warp::SpanRows region = warp::warped_region(*s);
        f64 quad[8];
        std::memcpy(quad, s->dstQuad, sizeof quad);
        warp::SmoothBorder(origin, dstStep, edge_code<T, N>(), quad, {x0, y0}, {x1, y1},
                           s->quadOrientation, &region);
    }
    return st;
}

// --- The executors -------------------------------------------------------------------------------

// The status of a tile: a kernel's 30 says that it wrote no pixel, which holds for the tile only
// when the executor did not fill it with the border value first (an in-memory word with the
// constant kind, 0xF6): a filled tile is written, 0.
inline StatusCode tile_status(StatusCode kernel, bool filled) {
    return kernel == StatusQuadMissesImage && filled ? StatusOk : kernel;
}

// The border value as an element: 64f as is, 32f rounded to single precision in the current mode
// (beyond its range an infinity), an integer type rounded in the current mode and saturated (a
// value beyond the 32-bit range by its sign).
template <class T>
inline T border_of(f64 v) {
    if constexpr (std::is_same_v<T, f64>) return v;
    else if constexpr (std::is_same_v<T, f32>) return to_f32(v);
    else return sat_round<T>(v);
}

// A tile of arguments that passed the checks: clipped to the destination (48), then the record's
// stored status and its border word.
template <class T, int N, Kernel I>
StatusCode warp_tile(const T* pSrc, int srcStep, T* pDst, int dstStep, ImagePoint off, ImageSize size,
                     const WarpSpec* s, u8* pBuffer) {
    StatusCode pending = StatusOk;
    if (size.width > s->dstSize.width - off.x) size.width = s->dstSize.width - off.x, pending = StatusDstRoiClipped;
    if (size.height > s->dstSize.height - off.y) size.height = s->dstSize.height - off.y, pending = StatusDstRoiClipped;
    if (s->storedStatus != 0) return s->storedStatus;
    if (!warp::border_word_ok(s->borderType)) return StatusBadBorder;
    T bv[4];
    for (int k = 0; k < N; ++k) bv[k] = border_of<T>(s->borderValue[k]);
    const bool filled = warp::border_kind(s->borderType) == warp::kConstant && !s->pRotateSpec;
    if (filled)
        fill_px(reinterpret_cast<u8*>(pDst), dstStep, size.width, size.height,
                reinterpret_cast<const u8*>(bv), int(Px<T, N>::bytes));
    const StatusCode st = tile_status(general<T, N, I>(pSrc, srcStep, pDst, dstStep, off, size, s, bv), filled);
    return st != StatusOk ? st : pending;
}

// The executor's argument checks (the family table's checks column gives their order): the
// pointers, an empty tile, a record of another type, interpolation, kind or channel count
// (Values), a negative size, a step that is not a whole number of elements, an offset outside the
// destination.
template <class T, int N, Kernel I, class Chk>
StatusCode warp(const T* pSrc, int srcStep, T* pDst, int dstStep, ImagePoint off, ImageSize size,
                const WarpSpec* s, u8* pBuffer) {
    constexpr s32 interp = I == Kernel::Nearest ? warp::kNearest : I == Kernel::Linear ? warp::kLinear : warp::kCubic;
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, s, pBuffer};
    a.sizes = {size.width, size.height};
    a.units = {{srcStep, s64(sizeof(T))}, {dstStep, s64(sizeof(T))}};
    a.origin = off;
    const ImageSize bound = s ? s->dstSize : ImageSize{};
    a.bound = s ? &bound : nullptr;
    const auto matches = [s] {
        return !warp::stamped(s) || s->dataType != data_type_of<T>() || s->interpolation != interp ||
                       s->transformKind != warp::kAffine || s->numChannels != N
                   ? StatusSpecMismatch
                   : StatusOk;
    };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, matches)) return st;
    return warp_tile<T, N, I>(pSrc, srcStep, pDst, dstStep, off, size, s, pBuffer);
}

}  // namespace zot::affine
