// The 4:2:0 resize of two-plane images: a luma plane of one byte per pixel and a chroma plane of
// half the width and height holding U, V byte pairs. Both planes are resized with the same ratio
// and the same tables (the resize specification's layout under its own identifying value, built
// for the source and destination sizes rounded down to even): the chroma plane as a two-channel
// image of half the lengths, at half the tile's offset and size.
//
// Lanczos (two or three lobes): every sample of a plane by the tap driver's formula, the taps
// beyond a replicated side taking the plane's edge sample (border 1) or read from memory around
// the source (0xF0). The luma source origin of a tile is floor(x srcPeriod / dstPeriod) with bit 0
// cleared (likewise for y), the chroma origin floor((x / 2) srcPeriod / dstPeriod), which is half
// of it. Super-sampling (reduction only): the area average of the super-sampling driver, scale
// (d / c) (b / a) in single precision and the coverages as tabulated for every ratio; the luma
// pointer at the even offset is moved to the tile's first source pixel.
//
// Sizes are 64-bit; a size of 0x7FFFFFFF or more is refused with -232 and nothing written.
#pragma once

#include <algorithm>

#include "geometry/resize/lanczos.h"
#include "geometry/resize/queries.h"
#include "geometry/resize/spec.h"
#include "geometry/resize/super.h"

namespace zot::resize {

constexpr u32 kYuv420Id = 0x4B61738A;

inline s64 even(s64 v) { return v & ~s64(1); }

inline bool yuv420_odd(ImageSize a, ImageSize b) {
    return (a.width | a.height | b.width | b.height) & 1;
}

// --- Size query and initialisers ---------------------------------------------------------------

// The lengths of the query and the initialisers: every one in pixel pairs (below 2 refused); the
// least source of the method (least: Lanczos 4 lobes, super-sampling the destination).
inline engine::CheckArgsMany yuv420_lengths(ImageSize src, ImageSize dst, s64 least, bool super) {
    engine::CheckArgsMany a;
    a.pairs = {src.width, src.height, dst.width, dst.height};
    if (super)
        a.least = {{src.width, dst.width}, {src.height, dst.height}};
    else
        a.least = {{src.width, least}, {src.height, least}};
    return a;
}

// Chk, here and below: the argument checks in their order (the family table's).
template <class Chk>
inline StatusCode yuv420_get_size(ImageSize src, ImageSize dst, InterpolationCode interp, int aa,
                                  int* pSpecSize, int* pInitSize) {
    engine::CheckArgsMany a = yuv420_lengths(src, dst, interp == kLanczos ? 8 : 0, interp == kSuper);
    a.pointers = {pSpecSize, pInitSize};
    a.interpolation = interp_listed(interp);
    // the methods it builds: Lanczos without antialiasing, and super-sampling
    const auto method = [interp, aa] {
        return (interp != kLanczos && interp != kSuper) || (interp == kLanczos && aa != 0)
                   ? StatusUnsupportedMode
                   : StatusOk;
    };
    if (StatusCode st = Chk::run(a, method)) return st;
    const s64 dW = even(dst.width), dH = even(dst.height);
    s64 spec, init;
    if (interp == kLanczos) {
        auto r = [](s64 n) { return (6 * n + 193) & ~s64(31); };  // six weights a position
        spec = 4 * (a32(dH) + a32(dW) + r(dH) + r(dW)) + 64;
        init = 4 * (a32(dH) + a32(dW)) + 64;
    } else {
        const s64 sW = even(src.width), sH = even(src.height);
        const s64 gx = gcd32(u32(sW), u32(dW)), gy = gcd32(u32(sH), u32(dH));
        const s64 nX = (dW / gx) * super_taps_of(sW / gx, dW / gx);
        const s64 nY = (dH / gy) * super_taps_of(sH / gy, dH / gy);
        spec = 4 * (a32(dH) + a32(dW)) + 4 * (a32(nX) + nX + nY + a32(nY)) + 64;
        init = 64;
    }
    if (spec >= kMax31 || init >= kMax31) return StatusSizeOverflow;
    *pSpecSize = int(spec);
    *pInitSize = int(init);
    if (yuv420_odd(src, dst)) return StatusDstRoiClipped;
    return interp == kSuper && aa != 0 ? StatusAntialiasingIgnored : StatusOk;
}

// The source size is tested before anything is written, so a refused call leaves the block as it
// was.
template <class Chk>
inline StatusCode yuv420_lanczos_init(ImageSize src, ImageSize dst, int lobes, void* pSpec,
                                      zot8u* pInitBuf) {
    engine::CheckArgsMany a = yuv420_lengths(src, dst, 4 * s64(lobes), false);
    a.pointers = {pSpec, pInitBuf};
    const auto lobes_ok = [lobes] { return lobes == 2 || lobes == 3 ? StatusOk : StatusUnsupportedMode; };
    if (StatusCode st = Chk::run(a, lobes_ok)) return st;
    build_lanczos_spec(even(src.width), even(src.height), even(dst.width), even(dst.height),
                       kYuv420Id, u32(lobes), pSpec, pInitBuf);
    return yuv420_odd(src, dst) ? StatusDstRoiClipped : StatusOk;
}

template <class Chk>
inline StatusCode yuv420_super_init(ImageSize src, ImageSize dst, void* pSpec) {
    engine::CheckArgsMany a = yuv420_lengths(src, dst, 0, true);
    a.pointers = {pSpec};
    if (StatusCode st = Chk::run(a)) return st;
    build_super_spec(even(src.width), even(src.height), even(dst.width), even(dst.height),
                     DataType8u, kYuv420Id, pSpec);
    return yuv420_odd(src, dst) ? StatusDstRoiClipped : StatusOk;
}

// --- Queries -----------------------------------------------------------------------------------

inline const Spec* yuv420_spec(const void* p) { return locate(p); }

// The spec's identifying value, read once the pointer is known to be set (the checks'
// Values).
inline auto yuv420_id(const void* pSpec) {
    return [pSpec] { return yuv420_spec(pSpec)->idTag == kYuv420Id ? StatusOk : StatusSpecMismatch; };
}

// The queries of a built spec: their pointers, then its identifying value.
template <class Chk>
inline StatusCode yuv420_spec_args(std::initializer_list<const void*> pointers, const void* pSpec) {
    engine::CheckArgsMany a;
    a.pointers = pointers;
    return Chk::run(a, engine::NoCheck{}, yuv420_id(pSpec));
}

template <class Chk>
inline StatusCode yuv420_border_size(const void* pSpec, BorderWidths* pBorder) {
    if (StatusCode st = yuv420_spec_args<Chk>({pSpec, pBorder}, pSpec)) return st;
    const Spec* s = yuv420_spec(pSpec);
    *pBorder = {s->borderLeft, s->borderTop, s->borderRight, s->borderBottom};
    return StatusOk;
}

inline bool yuv420_too_big(const Spec* s, ImageSize t) {
    return (t.width | t.height) & 1 || t.width > s->cols.dstLen || t.height > s->rows.dstLen;
}

template <class Chk>
inline StatusCode yuv420_buffer_size(const void* pSpec, ImageSize tile, int* pSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pSize};
    a.pairs = {tile.width, tile.height};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, yuv420_id(pSpec))) return st;
    const Spec* s = yuv420_spec(pSpec);
    const s64 w = std::min<s64>(even(tile.width), s->cols.dstLen);
    const s64 h = std::min<s64>(even(tile.height), s->rows.dstLen);
    s64 size = 4 * (a32(w) + a32(h));
    if (s->interpolation == kLanczos && s->halfTapsX == 2) {
        size += (16 * w + 508) & ~s64(127);
    } else if (s->interpolation == kLanczos && s->halfTapsX == 3) {
        size += 4 * ((6 * w + 191) & ~s64(31));
    } else if (s->interpolation == kSuper) {
        const s64 c = s->cols.srcPeriod, d = s->cols.dstPeriod, b = s->rows.dstPeriod;
        const s64 m = w % d, n = w / d + (m == 0 ? 0 : m == 1 ? 1 : 2);
        const s64 cover = std::min<s64>(s->cols.srcLen, n * c);
        size += 8 * b + 8 * b * a32(cover);
    } else {
        return StatusUnsupportedMode;
    }
    size += 64;
    if (size >= kMax31) return StatusSizeOverflow;
    *pSize = int(size);
    return yuv420_too_big(s, tile) ? StatusDstRoiClipped : StatusOk;
}

// The first source sample of a plane tile at (x, y) along one axis (before rounding to even).
inline s64 yuv420_origin(const Spec* s, const Axis& ax, s64 off) {
    return s->interpolation == kSuper ? super_origin(ax, off) : corner(ax, off);
}

inline StatusCode yuv420_offset_checks(const Spec* s, ImagePoint off) {
    if (off.x < 0 || off.y < 0 || off.x >= s->cols.dstLen || off.y >= s->rows.dstLen)
        return StatusOutOfRange;
    return StatusOk;
}

template <class Chk>
inline StatusCode yuv420_src_offset(const void* pSpec, ImagePoint off, ImagePoint* pSrc) {
    if (StatusCode st = yuv420_spec_args<Chk>({pSpec, pSrc}, pSpec)) return st;
    const Spec* s = yuv420_spec(pSpec);
    if (StatusCode st = yuv420_offset_checks(s, off)) return st;
    if ((off.x | off.y) & 1) return StatusOddOffset;
    *pSrc = {int(even(yuv420_origin(s, s->cols, off.x))), int(even(yuv420_origin(s, s->rows, off.y)))};
    return StatusOk;
}

// The source columns (rows) a tile of len positions at off covers from its origin org: Lanczos
// from org to the last position's anchor (at least sample 0), super-sampling to the last source
// sample of the last position's footprint.
inline s64 yuv420_extent(const Spec* s, const Axis& ax, s64 off, s64 len, s64 org) {
    if (s->interpolation == kSuper) return extent(s, ax, off, len, org);
    return std::max<s64>(ax.index[off + len - 1], 0) - org + 1;
}

// The offset (-11) before the tile's size (-6) and the odd offset (-227).
template <class Chk>
inline StatusCode yuv420_src_roi(const void* pSpec, ImagePoint off, ImageSize tile,
                                 ImagePoint* pSrcOff, ImageSize* pSrcSize) {
    if (StatusCode st = yuv420_spec_args<Chk>({pSpec, pSrcOff, pSrcSize}, pSpec)) return st;
    const Spec* s = yuv420_spec(pSpec);
    if (StatusCode st = yuv420_offset_checks(s, off)) return st;
    if (tile.width < 2 || tile.height < 2) return StatusBadSize;
    if ((off.x | off.y) & 1) return StatusOddOffset;
    const s64 w = std::min<s64>(tile.width, s64(s->cols.dstLen) - off.x);
    const s64 h = std::min<s64>(tile.height, s64(s->rows.dstLen) - off.y);
    const s64 X = yuv420_origin(s, s->cols, off.x), Y = yuv420_origin(s, s->rows, off.y);
    const s64 sw = yuv420_extent(s, s->cols, off.x, w, X), sh = yuv420_extent(s, s->rows, off.y, h, Y);
    *pSrcOff = {int(even(X)), int(even(Y))};
    *pSrcSize = {int(even(X + sw + 1) - even(X)), int(even(Y + sh + 1) - even(Y))};
    return yuv420_too_big(s, tile) ? StatusDstRoiClipped : StatusOk;
}

// --- Executors ---------------------------------------------------------------------------------

// A plane's view of the specification: the chroma plane has half of every length.
inline Spec yuv420_plane(const Spec* s, int ch) {
    Spec p = *s;
    if (ch == 2)
        for (Axis* ax : {&p.rows, &p.cols}) {
            ax->srcLen /= 2;
            ax->dstLen /= 2;
        }
    return p;
}

// The tile's arguments, then the spec: its identifying value (the Values check), the
// offset (-11), an odd offset (-227), the executor's method (-17).
template <class Chk>
inline StatusCode yuv420_exec_checks(const void* sy, const void* suv, const void* dy,
                                     const void* duv, ImagePoint off, ImageSize tile,
                                     const void* pSpec, const void* buf, u32 method) {
    engine::CheckArgsMany a;
    a.pairs = {tile.width, tile.height};
    a.pointers = {sy, suv, dy, duv, pSpec, buf};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, yuv420_id(pSpec))) return st;
    const Spec* s = yuv420_spec(pSpec);
    if (StatusCode st = yuv420_offset_checks(s, off)) return st;
    if ((off.x | off.y) & 1) return StatusOddOffset;
    // A specification of the other method holds tables this executor cannot read.
    if (s->interpolation != method) return StatusSpecMismatch;
    if (method == kLanczos && s->halfTapsX != 2 && s->halfTapsX != 3) return StatusSpecMismatch;
    return StatusOk;
}

// Both planes of a tile by plane(ch, src, srcStep, dst, dstStep, x0, y0, w, h, view).
template <class Plane>
inline StatusCode yuv420_run(const u8* pSrcY, int srcYStep, const u8* pSrcUV, int srcUVStep,
                             u8* pDstY, int dstYStep, u8* pDstUV, int dstUVStep, ImagePoint off,
                             ImageSize tile, const void* pSpec, Plane plane) {
    const Spec* s = yuv420_spec(pSpec);
    const s64 w = even(std::min<s64>(tile.width, s64(s->cols.dstLen) - off.x));
    const s64 h = even(std::min<s64>(tile.height, s64(s->rows.dstLen) - off.y));
    const Spec luma = yuv420_plane(s, 1), chroma = yuv420_plane(s, 2);
    plane(std::integral_constant<int, 1>{}, pSrcY, s64(srcYStep), pDstY, s64(dstYStep), s64(off.x),
          s64(off.y), w, h, &luma);
    plane(std::integral_constant<int, 2>{}, pSrcUV, s64(srcUVStep), pDstUV, s64(dstUVStep),
          s64(off.x) / 2, s64(off.y) / 2, w / 2, h / 2, &chroma);
    return yuv420_too_big(s, tile) ? StatusDstRoiClipped : StatusOk;
}

// The border's test comes after the spec's contents (the offset's, the method's).
template <class Chk>
inline StatusCode yuv420_lanczos(const u8* pSrcY, int srcYStep, const u8* pSrcUV, int srcUVStep,
                                 u8* pDstY, int dstYStep, u8* pDstUV, int dstUVStep,
                                 ImagePoint off, ImageSize tile, BorderType border,
                                 const u8* /*pBorderValue*/, const void* pSpec, u8* pBuffer) {
    if (StatusCode st = yuv420_exec_checks<Chk>(pSrcY, pSrcUV, pDstY, pDstUV, off, tile, pSpec, pBuffer,
                                           kLanczos))
        return st;
    if (u32(border) != BorderReplicate && u32(border) != BorderAllInMemory) return StatusBadBorder;
    const u32 b = u32(border);
    return yuv420_run(pSrcY, srcYStep, pSrcUV, srcUVStep, pDstY, dstYStep, pDstUV, dstUVStep, off,
                      tile, pSpec,
                      [&](auto ch, const u8* src, s64 ss, u8* dst, s64 ds, s64 x0, s64 y0, s64 w,
                          s64 h, const Spec* p) {
                          constexpr int N = decltype(ch)::value;
                          // Luma origins rounded down to even; chroma ones as computed.
                          const s64 sx = corner(p->cols, x0), sy = corner(p->rows, y0);
                          const s32 ox = s32(N == 1 ? even(sx) : sx), oy = s32(N == 1 ? even(sy) : sy);
                          if (p->halfTapsX == 2)
                              taps_tile<u8, N, LanczosSums<4>>(src, ss, dst, ds, x0, y0, w, h, b, p,
                                                               pBuffer, ox, oy);
                          else
                              taps_tile<u8, N, LanczosSums<6>>(src, ss, dst, ds, x0, y0, w, h, b, p,
                                                               pBuffer, ox, oy);
                      });
}

template <class Chk>
inline StatusCode yuv420_super(const u8* pSrcY, int srcYStep, const u8* pSrcUV, int srcUVStep,
                               u8* pDstY, int dstYStep, u8* pDstUV, int dstUVStep, ImagePoint off,
                               ImageSize tile, const void* pSpec, u8* pBuffer) {
    if (StatusCode st = yuv420_exec_checks<Chk>(pSrcY, pSrcUV, pDstY, pDstUV, off, tile, pSpec, pBuffer,
                                           kSuper))
        return st;
    return yuv420_run(pSrcY, srcYStep, pSrcUV, srcUVStep, pDstY, dstYStep, pDstUV, dstUVStep, off,
                      tile, pSpec,
                      [&](auto ch, const u8* src, s64 ss, u8* dst, s64 ds, s64 x0, s64 y0, s64 w,
                          s64 h, const Spec* p) {
                          constexpr int N = decltype(ch)::value;
                          if (N == 1) {  // from the even offset to the tile's first source pixel
                              src += (super_origin(p->cols, x0) & 1) +
                                     (super_origin(p->rows, y0) & 1) * ss;
                          }
                          super_driver<u8, N, true>(src, ss, dst, ds, x0, y0, w, h, 0, p, pBuffer);
                      });
}

}  // namespace zot::resize
