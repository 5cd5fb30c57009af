// The resize queries: the sizes of the specification block and of the initialiser's scratch
// buffer, the work buffer of one tile, the border a method reads beyond the source, and the source
// offset and region of a tile. Sizes are computed in 64 bits; the 32-bit forms refuse a size of
// 0x7FFFFFFF or more with -232 and write nothing then.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/resize/spec.h"
#include "image/engine/entry_frames.h"

namespace zot::resize {

inline bool interp_listed(s32 v) {
    return v == 0 || v == 1 || v == 2 || v == 6 || v == 8 || v == 16;
}

// Super-sampling taps of an axis with periods s and d: s / d plus 0, 1 or 2 by the remainder.
inline s64 super_taps(s64 s, s64 d) { return super_taps_of(s, d); }

// Ceiling of a positive double by truncation plus one when not whole.
inline s64 ceil_trunc(f64 v) {
    const s64 t = s64(v);
    return f64(t) == v ? t : t + 1;
}

// Specification and init-buffer sizes; status 0, 46, -6 or -9999; nothing written on failure.
inline StatusCode spec_sizes(s64 sw, s64 sh, s64 dw, s64 dh, s32 dt, s32 interp, s32 aa,
                             s64* specSize, s64* initSize) {
    const s64 W32 = a32(dw), H32 = a32(dh);
    if (dt == DataType64f) {
        if (aa != 0 || interp != kLinear) return StatusUnsupportedMode;
        if (sw < 2 || sh < 2) return StatusBadSize;
        *specSize = 12 * (W32 + H32) + 256;
        *initSize = 64;
        return StatusOk;
    }
    if (interp == kNone) return StatusUnsupportedMode;
    if (aa == 0 || interp == kNearest || interp == kSuper) {
        s64 spec = 0, init = 64;
        switch (interp) {
            case kNearest: spec = 4 * (W32 + H32) + 296; break;
            case kLinear:
                if (sw < 2 || sh < 2) return StatusBadSize;
                spec = 8 * (W32 + H32) + 296;
                break;
            case kCubic:
            case kLanczos: {
                if (sw < 4 || sh < 4) return StatusBadSize;
                const s64 k = interp == kCubic ? 4 : 6, c = interp == kCubic ? 96 : 160;
                spec = 4 * (W32 + H32) + 296 + 4 * (a32(k * dw + c) + a32(k * dh + c));
                init = 4 * (W32 + H32) + 64;
                break;
            }
            default: {  // super-sampling
                if (sw < dw || sh < dh) return StatusBadSize;
                const s64 gx = gcd32(u32(sw), u32(dw)), gy = gcd32(u32(sh), u32(dh));
                const s64 sx = sw / gx, dx = dw / gx, sy = sh / gy, dy = dh / gy;
                const s64 cx = dx * super_taps(sx, dx), cy = dy * super_taps(sy, dy);
                spec = 4 * (a32(cx) + cx + cy + a32(cy)) + 296;
            }
        }
        *specSize = spec;
        *initSize = init;
        return aa != 0 ? StatusAntialiasingIgnored : StatusOk;
    }
    if (interp != kLinear && interp != kCubic && interp != kLanczos) return StatusUnsupportedMode;
    const s64 minSrc = interp == kLinear ? 2 : 4;
    if (sw < minSrc || sh < minSrc) return StatusBadSize;
    const s64 k = interp == kLinear ? 2 : interp == kCubic ? 4 : 6;
    const f64 rx = f64(sw) / f64(dw), ry = f64(sh) / f64(dh);
    const s64 nx = rx > 1 ? 2 * ceil_trunc(f64(k) * rx) : k;
    const s64 ny = ry > 1 ? 2 * ceil_trunc(f64(k) * ry) : k;
    s64 spec = a32(4 * dw * nx) + a32(4 * dh * ny) + 4 * (W32 + H32) + 296;
    if (interp == kLinear && rx <= 1) spec += a32(4 * dw);
    *specSize = spec;
    *initSize = 8 * (W32 + H32) + 64;
    return StatusOk;
}

// The arguments of the size queries: the result pointers, the two sizes (a zero length, then a
// negative one), the method.
template <class Z, class I>
inline engine::CheckArgsMany size_args(Z src, Z dst, InterpolationCode interp, I* pSpecSize, I* pInitSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpecSize, pInitSize};
    a.sizes = {src.width, src.height, dst.width, dst.height};
    a.interpolation = interp_listed(interp);
    return a;
}

template <class Chk, class I>
inline StatusCode get_size(ImageSize src, ImageSize dst, InterpolationCode interp, int aa,
                           I* pSpecSize, I* pInitSize, s32 dt) {
    if (StatusCode st = Chk::run(size_args(src, dst, interp, pSpecSize, pInitSize))) return st;
    s64 spec, init;
    const StatusCode st =
        spec_sizes(src.width, src.height, dst.width, dst.height, dt, interp, aa, &spec, &init);
    if (st < 0) return st;
    if (spec >= kMax31 || init >= kMax31) return StatusSizeOverflow;
    *pSpecSize = I(spec);
    *pInitSize = I(init);
    return st;
}

// The 32-bit forms: every element type sizes as 8u (data type 1); the 64f form with 19.
template <s32 Dt, class Chk>
inline StatusCode get_size32(ImageSize src, ImageSize dst, InterpolationCode interp, int aa,
                             int* pSpecSize, int* pInitSize) {
    return get_size<Chk>(src, dst, interp, aa, pSpecSize, pInitSize, Dt);
}

template <class Chk>
inline StatusCode get_size_l(ImageSizeL src, ImageSizeL dst, DataTypeCode dt,
                             InterpolationCode interp, int aa, zot64s* pSpecSize,
                             zot64s* pInitSize) {
    engine::CheckArgsMany a = size_args(src, dst, interp, pSpecSize, pInitSize);
    a.data_type = data_type_ok(dt, false) || (dt == DataType64f && interp == kLinear);
    if (StatusCode st = Chk::run(a)) return st;
    if (src.width > kMaxLenL || src.height > kMaxLenL || dst.width > kMaxLenL ||
        dst.height > kMaxLenL)
        return StatusSizeOverflow;
    s64 spec, init;
    const StatusCode st =
        spec_sizes(src.width, src.height, dst.width, dst.height, dt, interp, aa, &spec, &init);
    if (st < 0) return st;
    *pSpecSize = spec;
    *pInitSize = init;
    return st;
}

// --- Work buffer -------------------------------------------------------------------------------

// The bytes one tile needs: -9999 for a method no initialiser builds (nothing in *size), else the
// size and 48 when the tile is wider or higher than the destination.
inline StatusCode buffer_bytes(const Spec* s, s64 tw, s64 th, s64 n, s64* size) {
    const s64 w = std::min<s64>(tw, s->cols.dstLen), h = std::min<s64>(th, s->rows.dstLen);
    const s64 base = a32(4 * w) + a32(4 * h);
    if (s->tableType == kTables64f) {
        if (s->interpolation != kLinear) return StatusUnsupportedMode;
        *size = 8 * n * a32(2 * w + 32) + 4 * (a32(w) + a32(h)) + 64;
    } else {
        switch (s->interpolation) {
            case kNone: return StatusUnsupportedMode;
            case kLinear:
            case kCubic:
            case kLanczos: {
                s64 v = base + 2 * s64(s->halfTapsY) * a32(4 * n * w) + 64;
                if (s->antialiasing != 0)
                    v += a32(16 * s64(s->halfTapsY) + 8) +
                         a32(16 * s64(s->cols.lowEdgeCount) * s->halfTapsX) +
                         a32(16 * s64(s->cols.highEdgeCount) * s->halfTapsX) +
                         a32(16 * s64(s->rows.lowEdgeCount) * s->halfTapsY) +
                         a32(16 * s64(s->rows.highEdgeCount) * s->halfTapsY) + a32(4 * n * w);
                *size = v;
                break;
            }
            case kSuper: {
                const f32 q = f32(s->cols.srcPeriod) * f32(w) / f32(s->cols.dstPeriod) + 3.0f;
                const s64 m = std::min<s64>(s64(cvtt_s64(f64(q))), s->cols.srcLen);
                *size = (4 * n * a32(m) + 8) * std::min<s64>(s->rows.dstPeriod, h) + base + 96;
                break;
            }
            default: *size = base + 64;  // nearest, and codes no initialiser stores
        }
    }
    return tw > s->cols.dstLen || th > s->rows.dstLen ? StatusDstRoiClipped : StatusOk;
}

inline bool channels_ok(u32 n) { return n == 1 || n == 3 || n == 4; }

// The specification test of a form: the identifying value (the 64f forms: with tableType 19).
enum class Form { Short, Wide, Double };

template <Form F>
inline bool spec_ok(const Spec* s) {
    if (F == Form::Double) return tag64(s) == kTag64f;
    return s->idTag == (F == Form::Wide ? kIdL : kId32);
}

// The specification's identifying value, read once the pointer is known to be set (the checks'
// Values).
template <Form F>
inline auto spec_of(const ResizeSpec* pSpec) {
    return [pSpec] { return spec_ok<F>(locate(pSpec)) ? StatusOk : StatusSpecMismatch; };
}

template <Form F, class Chk, class I, class Z>
inline StatusCode buffer_size(const ResizeSpec* pSpec, Z tile, u32 n, I* pSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pSize};
    a.sizes = {tile.width, tile.height};
    a.channels = channels_ok(n);
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, spec_of<F>(pSpec))) return st;
    const Spec* s = locate(pSpec);
    s64 size = 0;
    const StatusCode st = buffer_bytes(s, tile.width, tile.height, n, &size);
    if (st < 0) {
        if (F == Form::Double) *pSize = 0;  // the 64f form writes its preset size
        return st;
    }
    if (F != Form::Wide && size >= kMax31) return StatusSizeOverflow;
    *pSize = I(size);
    return st;
}

// --- Border, source offset and source region ---------------------------------------------------

template <Form F, class Chk>
inline StatusCode border_size(const ResizeSpec* pSpec, BorderWidths* pBorder) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pBorder};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, spec_of<F>(pSpec))) return st;
    const Spec* s = locate(pSpec);
    pBorder->left = s->borderLeft;
    pBorder->top = s->borderTop;
    pBorder->right = s->borderRight;
    pBorder->bottom = s->borderBottom;
    return StatusOk;
}

// Super-sampling: whole periods plus the first tap of the position within the period.
inline s64 super_origin(const Axis& ax, s64 off) {
    const s64 d = ax.dstPeriod, t = super_taps(ax.srcPeriod, d);
    return (off / d) * s64(ax.srcPeriod) + ax.index[(off % d) * t];
}

inline s64 origin(const Spec* s, const Axis& ax, s64 off) {
    return s->interpolation == kSuper ? super_origin(ax, off) : corner(ax, off);
}

template <class P>
inline bool offset_inside(const Spec* s, const P& off) {
    return off.x >= 0 && off.y >= 0 && off.x < s->cols.dstLen && off.y < s->rows.dstLen;
}

template <Form F, class Chk, class P>
inline StatusCode src_offset(const ResizeSpec* pSpec, P off, P* pSrc) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pSrc};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, spec_of<F>(pSpec))) return st;
    const Spec* s = locate(pSpec);
    if (!offset_inside(s, off)) return StatusOutOfRange;
    pSrc->x = decltype(pSrc->x)(origin(s, s->cols, off.x));
    pSrc->y = decltype(pSrc->y)(origin(s, s->rows, off.y));
    return StatusOk;
}

// Extent of the source region along one axis for a tile of `len` (already cut) at `off`.
inline s64 extent(const Spec* s, const Axis& ax, s64 off, s64 len, s64 org) {
    if (s->interpolation == kSuper) {
        const s64 sp = ax.srcPeriod, d = ax.dstPeriod, t = super_taps(sp, d);
        const s64 r = (off + len) % d;
        const s64 last = r != 0 ? ax.index[r * t - 1] : sp - 1;
        return ((off + len - 1) / d) * sp - org + last + 1;
    }
    if (off + len == ax.dstLen) return ax.srcLen - org;
    // An enlarging filter's first positions have index -1 (the first tap before the source); the
    // region still holds source pixel 0, which their second tap reads.
    return std::max<s64>(ax.index[off + len - 1], 0) - org + 1;
}

template <Form F, class Chk, class P, class Z>
inline StatusCode src_roi(const ResizeSpec* pSpec, P off, Z size, P* pOff, Z* pSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pOff, pSize};
    a.sizes = {size.width, size.height};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, spec_of<F>(pSpec))) return st;
    const Spec* s = locate(pSpec);
    if (!offset_inside(s, off)) return StatusOutOfRange;
    const s64 w = std::min<s64>(size.width, s64(s->cols.dstLen) - off.x);
    const s64 h = std::min<s64>(size.height, s64(s->rows.dstLen) - off.y);
    const s64 x = origin(s, s->cols, off.x), y = origin(s, s->rows, off.y);
    using C = decltype(pOff->x);
    using L = decltype(pSize->width);
    pOff->x = C(x);
    pOff->y = C(y);
    pSize->width = L(extent(s, s->cols, off.x, w, x));
    pSize->height = L(extent(s, s->rows, off.y, h, y));
    return size.width > s->cols.dstLen || size.height > s->rows.dstLen ? StatusDstRoiClipped
                                                                       : StatusOk;
}

}  // namespace zot::resize
