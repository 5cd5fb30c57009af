// The resize specification: one layout for every method (nearest, linear, cubic, Lanczos,
// super-sampling and the antialiasing resize), built in the caller's block at its first 64-byte
// boundary, with the per-axis index and weight tables behind a 168-byte header. The tables hold
// absolute addresses inside the block, so a specification is tied to its block.
//
// Per axis, destination position i of a filtering method maps to the source position
// x_i = (i + 0.5) r - 0.5, r = srcPeriod / dstPeriod as a double, the product and difference one
// fused multiply-subtract; index[i] = floor(x_i), the fraction t_i = x_i - index[i]. Nearest takes
// trunc((i + 0.5) (srcLen / dstLen) - 1e-10) (fused), so a centre on a pixel boundary takes the
// lower pixel. The low and high edge counts are the positions whose filter window leaves the
// source: x_i < halfTaps - 1 and x_i >= srcLen - halfTaps.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/engine/entry_frames.h"
#include "simd/rules.h"
#include "zotip/resize.h"
#include "zotip/types.h"

namespace zot::resize {

constexpr u32 kId32 = 0x4B617389;  // built by an initialiser with 32-bit sizes
constexpr u32 kIdL = 0x4B61738C;   // built by an _L initialiser
constexpr u32 kTables32f = 13;     // tableType of every specification but the 64f linear one
constexpr u32 kTables64f = 19;
constexpr s64 kMaxLenL = 0x1FFFFFFF;  // the largest length of the _L initialisers and size query

enum Interp : u32 { kNone = 0, kNearest = 1, kLinear = 2, kCubic = 6, kSuper = 8, kLanczos = 16 };

struct Axis {
    s32 srcLen, dstLen;
    u32 srcPeriod, dstPeriod;  // the lengths divided by their greatest common divisor
    s32* index;
    f32* weights32f;
    f64* weights64f;
    s16* weightsQ14;
    f32* weightsPacked;  // antialiasing, width not reduced by the linear kernel: tap 1's weight
    s32 lowEdgeCount, highEdgeCount;
};
static_assert(sizeof(Axis) == 64, "an axis description is 64 bytes");

struct Spec {
    u32 idTag, tableType, interpolation;
    s32 halfTapsX, halfTapsY;
    u32 antialiasing;
    s32 borderLeft, borderTop, borderRight, borderBottom;
    Axis rows, cols;
};
static_assert(sizeof(Spec) == 168 && offsetof(Spec, rows) == 40, "the header is 168 bytes");

// The identifying value goes in last, once the whole specification is in place: a block whose
// initialiser failed never carries one (the header starts with it cleared).
inline StatusCode stamp(Spec* s, u32 id) {
    s->idTag = id;
    return StatusOk;
}

// Super-sampling taps of an axis with periods s and d: s / d plus 0, 1 or 2 by the remainder.
inline s64 super_taps_of(s64 s, s64 d) { return s / d + (s % d == 0 ? 0 : s % d == 1 ? 1 : 2); }

inline s64 a32(s64 v) { return (v + 31) & ~s64(31); }

template <class P>
inline P* align_up(P* p, std::uintptr_t a) {
    const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<P*>(v + ((a - v % a) % a));
}

// The structure inside a caller's block: the block plus ((minus its address) AND 63).
inline Spec* locate(void* block) { return align_up(static_cast<Spec*>(block), 64); }
inline const Spec* locate(const void* block) {
    return reinterpret_cast<const Spec*>(align_up(static_cast<const u8*>(block), 64));
}

// The first eight bytes as one little-endian value: idTag low, tableType high.
inline u64 tag64(const Spec* s) {
    u64 v;
    std::memcpy(&v, s, 8);
    return v;
}
constexpr u64 kTag64f = (u64(kTables64f) << 32) | kId32;

// Euclid's algorithm on the low 32 bits as unsigned numbers.
inline u32 gcd32(u32 a, u32 b) {
    while (b != 0) {
        const u32 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

inline void set_axis(Axis& ax, s64 src, s64 dst) {
    const u32 s = u32(src), d = u32(dst), g = gcd32(s, d);
    ax.srcLen = s32(s);
    ax.dstLen = s32(d);
    ax.srcPeriod = s / g;
    ax.dstPeriod = d / g;
    ax.index = nullptr;
    ax.weights32f = nullptr;
    ax.weights64f = nullptr;
    ax.weightsQ14 = nullptr;
    ax.weightsPacked = nullptr;
    ax.lowEdgeCount = 0;
    ax.highEdgeCount = 0;
}

// Round to nearest for the positions of a plan, whatever the caller's rounding mode: the rounding
// bits are cleared for the scope and given back after it, the flags raised inside are kept (the
// same flags as in any mode, as only inexact can come up). Operands go through pin() so that the
// arithmetic stays between the two writes.
struct NearestScope {
    u32 rc;
    NearestScope() : rc(_mm_getcsr() & 0x6000u) {
        if (rc) _mm_setcsr(_mm_getcsr() & ~0x6000u);
    }
    ~NearestScope() {
        if (rc) _mm_setcsr(_mm_getcsr() | rc);
    }
    NearestScope(const NearestScope&) = delete;
    NearestScope& operator=(const NearestScope&) = delete;
};
inline f64 pin(f64 v) {
    __asm__ volatile("" : "+x"(v));
    return v;
}

// The source pixel under a tile's top-left corner along one axis: floor(offset x (srcPeriod /
// dstPeriod)), the quotient rounded to double before the product, both rounded to nearest (the
// tile and the source-offset query agree then in every mode).
inline s64 corner(const Axis& ax, s64 offset) {
    f64 v;
    {
        NearestScope nearest;
        const f64 r = pin(f64(ax.srcPeriod)) / pin(f64(ax.dstPeriod));
        v = pin(pin(f64(offset)) * r);
    }
    return s64(std::floor(v));
}

// --- Axis filter builders ----------------------------------------------------------------------

inline f64 mapped(s32 i, f64 r) { return std::fma(f64(i) + 0.5, r, -0.5); }

// The index table and the edge counts of one axis; each fraction goes to put(i, t).
template <class Put>
inline void build_axis(Axis& ax, s32 halfTaps, Put put) {
    NearestScope nearest;
    const f64 r = pin(f64(ax.srcPeriod)) / pin(f64(ax.dstPeriod));
    s32 low = 0, high = 0;
    for (s32 i = 0; i < ax.dstLen; ++i) {
        const f64 x = pin(mapped(i, pin(r)));
        const f64 fl = std::floor(x);
        const s32 idx = cvtt_s32(fl);
        ax.index[i] = idx;
        put(i, x - f64(idx));
        low += x < f64(halfTaps - 1);
        high += x >= f64(s64(ax.srcLen) - halfTaps);
    }
    ax.lowEdgeCount = low;
    ax.highEdgeCount = high;
}

// Q14: q = trunc(t x 16384 + 1e-7), the multiply-add fused; pairs (16384 - q, q) when paired.
inline s32 q14(f64 t) { return cvtt_s32(std::fma(t, 16384.0, 1e-7)); }

inline void build_q14(Axis& ax, bool pairs) {
    build_axis(ax, 1, [&](s32 i, f64 t) {
        const s32 q = q14(t);
        if (pairs) {
            ax.weightsQ14[2 * i] = s16(16384 - q);
            ax.weightsQ14[2 * i + 1] = s16(q);
        } else {
            ax.weightsQ14[i] = s16(q);
        }
    });
}

inline void build_nearest(Axis& ax, s64 src, s64 dst) {
    const f64 r = f64(u32(src)) / f64(u32(dst));
    for (s32 i = 0; i < ax.dstLen; ++i) ax.index[i] = cvtt_s32(std::fma(f64(i) + 0.5, r, -1e-10));
}

// --- Builders ----------------------------------------------------------------------------------

// The header of a specification with the tables of data type dt; the identifying value is stamped
// by the builder when it has finished.
inline Spec* header(void* block, s32 dt, u32 interp, s32 halfTaps, s32 border, s64 sw, s64 sh,
                    s64 dw, s64 dh) {
    Spec* s = locate(block);
    s->idTag = 0;
    s->tableType = dt == DataType64f ? kTables64f : kTables32f;
    s->interpolation = interp;
    s->halfTapsX = s->halfTapsY = halfTaps;
    s->antialiasing = 0;
    set_axis(s->rows, sh, dh);
    set_axis(s->cols, sw, dw);
    s->borderLeft = s->borderTop = s->borderRight = s->borderBottom = border;
    return s;
}

inline StatusCode build_nearest_spec(s64 sw, s64 sh, s64 dw, s64 dh, s32 dt, u32 id, void* block) {
    Spec* s = header(block, dt, kNearest, 0, 0, sw, sh, dw, dh);
    u8* b = reinterpret_cast<u8*>(s + 1);
    s->rows.index = reinterpret_cast<s32*>(b);
    s->cols.index = reinterpret_cast<s32*>(b + 4 * s64(s->rows.dstLen));
    build_nearest(s->rows, sh, dh);
    build_nearest(s->cols, sw, dw);
    return stamp(s, id);
}

inline StatusCode build_linear_spec(s64 sw, s64 sh, s64 dw, s64 dh, s32 dt, u32 id, void* block) {
    Spec* s = header(block, dt, kLinear, 1, 1, sw, sh, dw, dh);
    const s64 H = s->rows.dstLen, W = s->cols.dstLen;
    u8* b = reinterpret_cast<u8*>(s + 1);
    s->rows.index = reinterpret_cast<s32*>(b);
    s->cols.index = reinterpret_cast<s32*>(b + 4 * H);
    u8* e = b + 4 * H + 4 * W;
    if (dt == DataType8u) {
        s->rows.weightsQ14 = reinterpret_cast<s16*>(e);
        s->cols.weightsQ14 = reinterpret_cast<s16*>(e + 2 * H);
        build_q14(s->rows, false);
        build_q14(s->cols, true);
    } else if (dt == DataType64f) {
        s->rows.weights64f = reinterpret_cast<f64*>(align_up(e, 64));
        s->cols.weights64f = reinterpret_cast<f64*>(align_up(s->rows.weights64f + H, 64));
        for (Axis* ax : {&s->rows, &s->cols})
            build_axis(*ax, 1, [ax](s32 i, f64 t) { ax->weights64f[i] = t; });
    } else {
        s->rows.weights32f = reinterpret_cast<f32*>(e);
        s->cols.weights32f = reinterpret_cast<f32*>(e + 4 * H);
        for (Axis* ax : {&s->rows, &s->cols})
            build_axis(*ax, 1, [ax](s32 i, f64 t) { ax->weights32f[i] = f32(t); });
    }
    return stamp(s, id);
}

// Super-sampling tables of one axis with periods s >= d and T taps: for each destination position j
// of the period, whose footprint is the source interval [j s / d, (j + 1) s / d), T entries of the
// touched source pixels (ascending, within the period) and their overlap lengths, the overlap an
// exact integer count of 1/d units rounded once to float (a part of 1e-7 or less is 0); missing
// entries repeat the position's last index with coverage 0.
inline void build_super_axis(Axis& ax, s32* index, f32* cover) {
    const s64 sp = ax.srcPeriod, d = ax.dstPeriod, T = super_taps_of(sp, d);
    ax.index = index;
    ax.weights32f = cover;
    for (s64 j = 0; j < d; ++j) {
        const s64 lo = j * sp, hi = (j + 1) * sp;  // in units of 1/d
        s64 k = lo / d, e = 0;
        for (; e < T && k * d < hi; ++e, ++k) {
            const s64 part = std::min(hi, (k + 1) * d) - std::max(lo, k * d);
            const f64 v = f64(part) / f64(d);
            index[j * T + e] = s32(k);
            cover[j * T + e] = v <= 1e-7 ? 0.0f : f32(v);
        }
        for (; e < T; ++e) {
            index[j * T + e] = index[j * T + e - 1];
            cover[j * T + e] = 0.0f;
        }
    }
}

inline StatusCode build_super_spec(s64 sw, s64 sh, s64 dw, s64 dh, s32 dt, u32 id, void* block) {
    Spec* s = header(block, dt, kSuper, 0, 0, sw, sh, dw, dh);
    const s64 cy = s64(s->rows.dstPeriod) * super_taps_of(s->rows.srcPeriod, s->rows.dstPeriod);
    const s64 cx = s64(s->cols.dstPeriod) * super_taps_of(s->cols.srcPeriod, s->cols.dstPeriod);
    u8* b = reinterpret_cast<u8*>(s + 1);
    s32* ri = reinterpret_cast<s32*>(b);
    s32* ci = ri + cy;
    f32* rw = reinterpret_cast<f32*>(align_up(reinterpret_cast<u8*>(ci + cx), 32));
    f32* cw = reinterpret_cast<f32*>(align_up(reinterpret_cast<u8*>(rw + cy), 32));
    build_super_axis(s->rows, ri, rw);
    build_super_axis(s->cols, ci, cw);
    return stamp(s, id);
}

// --- Initialisers ------------------------------------------------------------------------------

enum class Method { Nearest, Linear, Super };

inline bool data_type_ok(s32 dt, bool allow64f) {
    return dt == DataType8u || dt == DataType16u || dt == DataType16s || dt == DataType32f ||
           (allow64f && dt == DataType64f);
}

// The initialisers' arguments: the spec pointer, the four lengths (a zero one, then a
// negative one or a source too small: linear 2, super-sampling the destination's), the _L data
// type (64f for the linear method too) and lengths.
template <Method M, class Z>
inline engine::CheckArgsMany init_args(Z src, Z dst, const void* pSpec) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec};
    a.sizes = {src.width, src.height, dst.width, dst.height};
    if (M == Method::Linear) a.least = {{src.width, 2}, {src.height, 2}};
    if (M == Method::Super) a.least = {{src.width, dst.width}, {src.height, dst.height}};
    a.tables = {src.width, src.height, dst.width, dst.height};
    return a;
}

template <Method M>
inline StatusCode build(s64 sw, s64 sh, s64 dw, s64 dh, s32 dt, u32 id, void* block) {
    if (M == Method::Super) return build_super_spec(sw, sh, dw, dh, dt, id, block);
    return M == Method::Nearest ? build_nearest_spec(sw, sh, dw, dh, dt, id, block)
                                : build_linear_spec(sw, sh, dw, dh, dt, id, block);
}

// 32-bit initialisers: the data type is the form's (linear 8u: 1, fixed-point tables; 16u, 16s,
// 32f: 5, float tables; 64f: 19, double tables). Chk, here and in init_l: the argument checks in
// their order (the family table's).
template <Method M, s32 Dt, class Chk>
inline StatusCode init(ImageSize src, ImageSize dst, ResizeSpec* pSpec) {
    if (StatusCode st = Chk::run(init_args<M>(src, dst, pSpec))) return st;
    return build<M>(src.width, src.height, dst.width, dst.height, Dt, kId32, pSpec);
}

template <Method M, class Chk>
inline StatusCode init_l(ImageSizeL src, ImageSizeL dst, DataTypeCode dt, ResizeSpec* pSpec) {
    engine::CheckArgsMany a = init_args<M>(src, dst, pSpec);
    a.data_type = data_type_ok(dt, M == Method::Linear);
    if (StatusCode st = Chk::run(a)) return st;
    return build<M>(src.width, src.height, dst.width, dst.height, dt, kIdL, pSpec);
}

}  // namespace zot::resize
