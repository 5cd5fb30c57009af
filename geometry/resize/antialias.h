// The antialiasing resize: a separable filter per axis (triangle, the two-parameter (B, C) cubic,
// or the two- or three-lobe Lanczos kernel) stretched by the reduction ratio on a reduced axis, its
// weights tabulated once per specification.
//
// Weights of one axis (src and dst its lengths, R the kernel radius: 1, 2, or the lobe count):
//   reduced (dst / src < 1 in double): scale = dst / src, half taps n = ceil(R (src / dst)),
//   otherwise scale = 1 and n = R. Position i with fraction t has 2n taps at the distances
//   d0 = float((1 - n) - t), dk = d0 + k (Lanczos: the previous distance + 1, in float);
//   a = |float(dk scale)|, v = K(a) in float (cubic evaluated in double in a fixed grouping),
//   w_k = float(scale v); then S = w_0 + w_1 + ... in tap order (float), r0 the 14-bit reciprocal
//   estimate of S, r = (r0 + r0) - r0 (r0 S) with the last multiply-subtract fused, w_k = w_k r.
//   The linear initialiser runs with flush-to-zero and the underflow mask set.
//
// One tile, every element by one formula whatever its place in the tile or image:
//   row value h(r, j) = fma chain over the column taps m in order from 0: h = v_m w_m + h, the
//     sample converted to float; two taps (the width not reduced by the linear kernel):
//     h = v_0 + w_1 (v_1 - v_0), one fused multiply-add on the float difference;
//   pixel = fma chain over the row taps k in order from 0: acc = w_k h(r_k, j) + acc; two taps:
//     h_0 + w_1 (h_1 - h_0) likewise; integers limited to the type's range in float,
//     converted in the current rounding mode (ties to even by default) and saturated, 32f stored as computed.
// A tap beyond a side the border word does not declare in memory takes the edge row or column
// (replicate); beyond a declared side it is read from the caller's memory. Each source row of a
// tile is filtered once into a ring of float rows in the work buffer.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "geometry/resize/cubic.h"
#include "geometry/resize/queries.h"
#include "geometry/resize/resize.h"
#include "geometry/resize/spec.h"
#include "geometry/resize/tile.h"
#include "geometry/resize/tuning.h"
#include "geometry/sample/kernel.h"
#include "geometry/sample/orders.h"
#include "vector/elementary/elementary.h"
#include "simd/first_operand.h"
#include "simd/lanes.h"

namespace zot::resize::aa {

// Linear, Cubic (the caller's B and C), Lanczos2 and Lanczos3.
using sample::Kernel;
using sample::radius;
// Both passes: ZeroChain, or Lerp for two taps of the linear kernel.
using sample::order::Lerp;
using sample::order::ZeroChain;

struct Filter {
    Kernel kind;
    f32 B = 0.0f, C = 0.0f;
};

inline u32 interp_of(Kernel k) {
    return k == Kernel::Linear ? kLinear : k == Kernel::Cubic ? kCubic : kLanczos;
}

// --- Weights -----------------------------------------------------------------------------------

inline f32 kernel_at(const Filter& f, f32 a) {
    constexpr f32 kPi = 3.1415927f, kHalfPi = 1.5707964f;
    switch (f.kind) {
        case Kernel::Linear: return a < 1.0f ? 1.0f - a : 0.0f;
        case Kernel::Cubic: return sample::cubic_split(f.B, f.C, a);
        case Kernel::Lanczos2:
            if (!(a < 2.0f)) return 0.0f;
            return sample::lanczos(a * kPi, a * kHalfPi);
        default:
            if (!(a < 3.0f)) return 0.0f;
            return sample::lanczos(a * kPi, kPi * (a / 3.0f));
    }
}

// r0 the 14-bit reciprocal estimate of S refined by one Newton-Raphson step.
inline f32 reciprocal(f32 S) {
    const f32 r0 = _mm_cvtss_f32(_mm_rcp14_ss(_mm_setzero_ps(), _mm_set_ss(S)));
    return std::fma(-r0, r0 * S, r0 + r0);
}

// The 2n weights of each of count positions from their fractions (doubles, unaligned).
inline void axis_weights(const Filter& f, const u8* frac, s64 count, f32* w, s64 n, f64 scale) {
    const s64 taps = 2 * n;
    const bool chained = f.kind == Kernel::Lanczos2 || f.kind == Kernel::Lanczos3;
    for (s64 i = 0; i < count; ++i) {
        f64 t;
        std::memcpy(&t, frac + 8 * i, 8);
        const f32 d0 = f32(f64(1 - n) - t);
        f32* wi = w + i * taps;
        f32 d = d0, S = 0.0f;
        for (s64 k = 0; k < taps; ++k) {
            if (k > 0) d = chained ? d + 1.0f : d0 + f32(k);
            const f32 a = std::fabs(f32(f64(d) * scale));
            wi[k] = f32(scale * f64(kernel_at(f, a)));
            S += wi[k];
        }
        const f32 r = reciprocal(S);
        for (s64 k = 0; k < taps; ++k) wi[k] *= r;
    }
}

// --- Specification -----------------------------------------------------------------------------

// Half taps and kernel scale of an axis.
inline s32 half_taps(s64 src, s64 dst, s32 R, f64* scale) {
    const f64 q = f64(dst) / f64(src);
    if (q < 1.0) {
        *scale = q;
        return s32(ceil_trunc(f64(R) * (f64(src) / f64(dst))));
    }
    *scale = 1.0;
    return R;
}

inline StatusCode build_spec(s64 sw, s64 sh, s64 dw, s64 dh, u32 id, void* block, u8* initBuf,
                             const Filter& f) {
    const s32 R = radius(f.kind);
    f64 scaleX, scaleY;
    const s32 hx = half_taps(sw, dw, R, &scaleX), hy = half_taps(sh, dh, R, &scaleY);
    Spec* s = header(block, DataType8u, interp_of(f.kind), 0, 0, sw, sh, dw, dh);
    s->antialiasing = 1;
    s->halfTapsX = hx;
    s->halfTapsY = hy;
    s->borderLeft = s->borderRight = hx;
    s->borderTop = s->borderBottom = hy;
    const s64 H = s->rows.dstLen, W = s->cols.dstLen;
    s->rows.index = reinterpret_cast<s32*>(s + 1);
    s->cols.index = s->rows.index + H;
    auto put = [](u8* at) { return [at](s32 i, f64 t) { std::memcpy(at + 8 * s64(i), &t, 8); }; };
    u8* fy = initBuf;
    u8* fx = initBuf + 8 * H;
    build_axis(s->rows, hy, put(fy));
    build_axis(s->cols, hx, put(fx));
    s->rows.weights32f = reinterpret_cast<f32*>(align_up(reinterpret_cast<u8*>(s->cols.index + W), 32));
    s->cols.weights32f = reinterpret_cast<f32*>(
        align_up(reinterpret_cast<u8*>(s->rows.weights32f + H * 2 * s64(hy)), 32));
    axis_weights(f, fx, W, s->cols.weights32f, hx, scaleX);
    axis_weights(f, fy, H, s->rows.weights32f, hy, scaleY);
    if (f.kind == Kernel::Linear && hx == 1) {
        f32* p = reinterpret_cast<f32*>(
            align_up(reinterpret_cast<u8*>(s->cols.weights32f + 2 * W), 32));
        for (s64 i = 0; i < W; ++i) p[i] = s->cols.weights32f[2 * i + 1];
        s->cols.weightsPacked = p;
    }
    return stamp(s, id);
}

inline StatusCode build_linear(s64 sw, s64 sh, s64 dw, s64 dh, u32 id, void* block, u8* initBuf) {
    UnderflowScope scope;
    return build_spec(sw, sh, dw, dh, id, block, initBuf, {Kernel::Linear});
}

// The initialisers' checks in the order Chk states them (the family table's): pointers (-8), a
// zero length (1), a negative one (-6), the Lanczos lobes (-9999, its Mode check); _L: the data
// type (-12), a length above 0x1FFFFFFF (-232). No minimum source length: a source shorter than
// the filter takes every tap from its edges.
template <class Chk, class Z, class M>
inline StatusCode init_checks(Z src, Z dst, s32 dt, const void* pSpec, const void* pInit, M lobes) {
    engine::CheckArgsMany a;
    a.pointers = {pSpec, pInit};
    a.sizes = {src.width, src.height, dst.width, dst.height};
    a.data_type = data_type_ok(dt, false);
    a.tables = {src.width, src.height, dst.width, dst.height};
    return Chk::run(a, lobes);
}

template <bool Wide, class Chk, class Z, class M = engine::NoCheck>
inline StatusCode init_any(Z src, Z dst, s32 dt, ResizeSpec* pSpec, zot8u* pInit, Filter f,
                           M lobes = {}) {
    if (StatusCode st = init_checks<Chk>(src, dst, dt, pSpec, pInit, lobes)) return st;
    const u32 id = Wide ? kIdL : kId32;
    if (f.kind == Kernel::Linear)
        return build_linear(src.width, src.height, dst.width, dst.height, id, pSpec, pInit);
    return build_spec(src.width, src.height, dst.width, dst.height, id, pSpec, pInit, f);
}

inline Filter lanczos(u32 lobes) { return {lobes == 3 ? Kernel::Lanczos3 : Kernel::Lanczos2}; }
inline auto lobes_of(u32 lobes) {
    return [lobes] { return lobes == 2 || lobes == 3 ? StatusOk : StatusUnsupportedMode; };
}

template <class Chk>
inline StatusCode linear_init(ImageSize src, ImageSize dst, ResizeSpec* pSpec, zot8u* pInit) {
    return init_any<false, Chk>(src, dst, DataType8u, pSpec, pInit, {Kernel::Linear});
}
template <class Chk>
inline StatusCode cubic_init(ImageSize src, ImageSize dst, f32 B, f32 C, ResizeSpec* pSpec,
                             zot8u* pInit) {
    return init_any<false, Chk>(src, dst, DataType8u, pSpec, pInit, {Kernel::Cubic, B, C});
}
template <class Chk>
inline StatusCode lanczos_init(ImageSize src, ImageSize dst, u32 lobes, ResizeSpec* pSpec,
                               zot8u* pInit) {
    return init_any<false, Chk>(src, dst, DataType8u, pSpec, pInit, lanczos(lobes), lobes_of(lobes));
}
template <class Chk>
inline StatusCode linear_init(ImageSizeL src, ImageSizeL dst, DataTypeCode dt,
                                ResizeSpec* pSpec, zot8u* pInit) {
    return init_any<true, Chk>(src, dst, dt, pSpec, pInit, {Kernel::Linear});
}
template <class Chk>
inline StatusCode cubic_init(ImageSizeL src, ImageSizeL dst, DataTypeCode dt, f32 B, f32 C,
                               ResizeSpec* pSpec, zot8u* pInit) {
    return init_any<true, Chk>(src, dst, dt, pSpec, pInit, {Kernel::Cubic, B, C});
}
template <class Chk>
inline StatusCode lanczos_init(ImageSizeL src, ImageSizeL dst, DataTypeCode dt, u32 lobes,
                                 ResizeSpec* pSpec, zot8u* pInit) {
    return init_any<true, Chk>(src, dst, dt, pSpec, pInit, lanczos(lobes), lobes_of(lobes));
}

// --- Loads -------------------------------------------------------------------------------------

template <class T>
inline f32 load1(const u8* row, s64 elem) {
    T v;
    std::memcpy(&v, row + elem * s64(sizeof(T)), sizeof(T));
    return f32(v);
}

// Sixteen elements of T at the element offsets off from row, widened to float. Integer elements
// come from the aligned doublewords holding them (a doubleword that holds a readable byte never
// crosses a page), so nothing past an element is touched; a 16-bit element at an odd address is
// put together from its two bytes.
template <class T>
inline __m512 gather(const u8* row, __m512i off, __mmask16 m) {
    if constexpr (std::is_same_v<T, f32>) {
        return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), m, _mm512_slli_epi32(off, 2), row, 1);
    } else {
        const u8* base = reinterpret_cast<const u8*>(reinterpret_cast<std::uintptr_t>(row) & ~std::uintptr_t(3));
        const __m512i addr = _mm512_add_epi32(_mm512_set1_epi32(s32(row - base)),
                                              sizeof(T) == 2 ? _mm512_slli_epi32(off, 1) : off);
        auto piece = [&](__m512i a) {
            const __m512i d = _mm512_mask_i32gather_epi32(
                _mm512_setzero_si512(), m, _mm512_andnot_si512(_mm512_set1_epi32(3), a), base, 1);
            return _mm512_srlv_epi32(d, _mm512_slli_epi32(_mm512_and_si512(a, _mm512_set1_epi32(3)), 3));
        };
        __m512i v;
        if constexpr (sizeof(T) == 1) {
            v = _mm512_and_si512(piece(addr), _mm512_set1_epi32(0xFF));
        } else if ((reinterpret_cast<std::uintptr_t>(row) & 1) == 0) {
            v = _mm512_and_si512(piece(addr), _mm512_set1_epi32(0xFFFF));
        } else {
            const __m512i lo = _mm512_and_si512(piece(addr), _mm512_set1_epi32(0xFF));
            const __m512i hi = _mm512_and_si512(piece(_mm512_add_epi32(addr, _mm512_set1_epi32(1))),
                                                _mm512_set1_epi32(0xFF));
            v = _mm512_or_si512(lo, _mm512_slli_epi32(hi, 8));
        }
        if constexpr (std::is_same_v<T, s16>) v = _mm512_srai_epi32(_mm512_slli_epi32(v, 16), 16);
        return _mm512_cvtepi32_ps(v);
    }
}

// Up to 64 consecutive elements in four registers of floats (masked loads: nothing read past the
// count), and the pick of sixteen of them by index: the loads of a block of lanes whose taps lie
// close together, with the values the gathers above would give.
struct Window {
    __m512 r[4];
    s64 regs;
};

template <class T>
inline __m512 load16(const u8* at, s64 count) {
    return widen16<T>(at, first_lanes<16>(count));
}

template <class T>
inline Window window(const u8* row, s64 elem, s64 span) {
    Window w;
    w.regs = (span + 15) / 16;
    for (s64 q = 0; q < 4; ++q)
        w.r[q] = q < w.regs ? load16<T>(row + (elem + 16 * q) * s64(sizeof(T)), span - 16 * q)
                            : _mm512_setzero_ps();
    return w;
}

// Live: the lanes picked, zeros in the others (the AVX-512 build: the permutations' own zero mask).
inline __m512 pick(const Window& w, __m512i idx, __mmask16 live = 0xFFFF) {
    auto perm = [&](__m512 a, __m512 b) {
        if constexpr (tuning::kPortable) return _mm512_permutex2var_ps(a, idx, b);
        else return _mm512_maskz_permutex2var_ps(live, a, idx, b);
    };
    __m512 v = perm(w.r[0], w.r[1]);
    if (w.regs > 2) v = _mm512_mask_blend_ps(_mm512_test_epi32_mask(idx, _mm512_set1_epi32(32)), v, perm(w.r[2], w.r[3]));
    if constexpr (tuning::kPortable)
        if (live != 0xFFFF) v = _mm512_maskz_mov_ps(live, v);
    return v;
}

// --- Row pass ----------------------------------------------------------------------------------

struct Cols {
    s64 w, taps;        // tile width, column taps
    s64 left, right;    // columns computed through the clamped table
    const s32* first;   // per column: element offset of tap 0 from the tile's source corner
    const s32* colOf;   // per row-buffer element: its column
    const s32* table;   // clamped element offsets, taps per column: left columns, then right ones
    const f32* weights; // the tile's first column's weights (taps per column)
};

// Column j through the clamped table's offsets tab, one element at a time.
// Taps > 0: the tap count as a constant.
template <class T, int N, int Taps = 0>
inline void edge_column(const u8* row, const Cols& c, s64 j, const s32* tab, f32* out) {
    const s64 taps = Taps > 0 ? Taps : c.taps;
    const f32* w = c.weights + j * taps;
    for (int ch = 0; ch < N; ++ch) {
        f32 h;
        if (taps == 2) {
            const f32 v0 = load1<T>(row, tab[0] + ch), v1 = load1<T>(row, tab[1] + ch);
            h = Lerp::of(v0, v1, w[1]);
        } else {
            h = 0.0f;
            for (s64 m = 0; m < taps; ++m) h = ZeroChain::step(h, load1<T>(row, tab[m] + ch), w[m]);
        }
        out[N * j + ch] = h;
    }
}

template <class T, int N>
inline void row_pass(const u8* row, const Cols& c, f32* out) {
    const bool lerp = c.taps == 2;
    auto scalar = [&](s64 j, const s32* tab) { edge_column<T, N>(row, c, j, tab, out); };
    const s64 midEnd = std::max(c.left, c.w - c.right);
    for (s64 j = 0; j < c.left; ++j) scalar(j, c.table + j * c.taps);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (s64 e = N * c.left; e < N * midEnd; e += 16) {
        const __mmask16 m = first_n<16>(N * midEnd - e);
        const s64 j0 = e / N;
        __m512i col, off;
        if constexpr (N == 1) {
            col = _mm512_add_epi32(_mm512_set1_epi32(s32(e)), lane);
            off = _mm512_maskz_loadu_epi32(m, c.first + e);
        } else {
            col = _mm512_maskz_loadu_epi32(m, c.colOf + e);
            const __m512i ch = _mm512_sub_epi32(_mm512_add_epi32(_mm512_set1_epi32(s32(e)), lane),
                                                _mm512_mullo_epi32(col, _mm512_set1_epi32(N)));
            off = _mm512_add_epi32(
                _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, col, c.first, 4), ch);
        }
        const f32* wb = c.weights + j0 * c.taps;
        const __m512i widx = _mm512_mullo_epi32(_mm512_sub_epi32(col, _mm512_set1_epi32(s32(j0))),
                                                _mm512_set1_epi32(s32(c.taps)));
        // Lanes whose taps (or weights) span at most 64 elements read them from one window.
        const s64 lo = _mm512_mask_reduce_min_epi32(m, off);
        const s64 span = s64(_mm512_mask_reduce_max_epi32(m, off)) + N * (c.taps - 1) - lo + 1;
        const s64 wspan = (s64(_mm512_mask_reduce_max_epi32(m, col)) - j0 + 1) * c.taps;
        const bool dWin = span <= 64, wWin = wspan <= 64;
        Window dw{}, ww{};
        if (dWin) dw = window<T>(row, lo, span);
        if (wWin) ww = window<f32>(reinterpret_cast<const u8*>(wb), 0, wspan);
        const __m512i rel = _mm512_sub_epi32(off, _mm512_set1_epi32(s32(lo)));
        auto value = [&](s64 k) {
            const __m512i dk = _mm512_set1_epi32(s32(N * k));
            // the lanes past the block's columns zeros (no column takes them: they raise no flag)
            return dWin ? pick(dw, _mm512_add_epi32(rel, dk), m) : gather<T>(row, _mm512_add_epi32(off, dk), m);
        };
        auto weight = [&](s64 k) {
            const __m512i i = _mm512_add_epi32(widx, _mm512_set1_epi32(s32(k)));
            return wWin ? pick(ww, i) : _mm512_mask_i32gather_ps(_mm512_setzero_ps(), m, i, wb, 4);
        };
        __m512 h;
        if (lerp) {
            const __m512 v0 = value(0), v1 = value(1);
            h = Lerp::of(v0, v1, weight(1));
        } else {
            h = _mm512_setzero_ps();
            for (s64 k = 0; k < c.taps; ++k) h = ZeroChain::step(h, value(k), weight(k));
        }
        _mm512_mask_storeu_ps(out + e, m, h);
    }
    for (s64 j = midEnd; j < c.w; ++j) scalar(j, c.table + (c.left + j - (c.w - c.right)) * c.taps);
}

// The planned row pass: the tile's middle columns in blocks of B elements (16, or 8 to 15), each
// with a plan made once per tile: the element offset lo of its window, its lanes' tap-0 offsets
// from lo (below 32 - N) and its weights tap-major (16 per tap; blocks with equal weights share
// them). The source row is widened to floats once into a row of its own (elements rlo.. of the
// tile's source corner, zeros after it); taps 2g and 2g + 1 of a block are then picks of its
// lanes from the 32 floats at lo + 2 N g: the values the gathers above give, in the same chain.
struct Plan {
    s32 lo;
    u16 hi;      // the portable build's halves: the least offset of lanes 8..15 (HalfPicks)
    u16 count;   // lanes stored
    u8 idx[16];  // offsets from lo
    s32 set;     // its weights: set x taps x 16 floats from the tile's first set
    s32 pad;
};
static_assert(sizeof(Plan) == 32, "a block's plan is 32 bytes");

struct EdgeLanes;

struct Planned {
    s64 blocks, B, rlo, ext;  // blocks and their length; the row's first element and its length
    s64 direct, wlo;          // 32f: blocks read from the source row; the first element widened
    bool planar;              // whole pixels, windows 2 B elements apart, lanes 2 pixels apart
    bool oneSet;              // every block has the first weight set
    int halves;               // the portable build: every block's picks by halves of 2 or 3
                              // registers (HalfPicks), by pixels (kPixelPicks), as even and
                              // odd floats (kEvenOdd), or 0
    const Plan* plan;
    const f32* weights;    // the distinct weight sets, taps x 16 each
    const f32* planes;     // one channel of 8 or 16 bits: the planes' weights (byte_planes), or null
    const EdgeLanes* edges;  // the edge columns in one vector (edge_lanes), or null
    s64 ahead = 0;  // 32f: bytes from the row being filtered to the next one the strip reads (0: none)
    s64 thirds = 0;  // one channel, six taps: the middle elements when each one's taps are 3
                     // elements on from the last one's and all have the same weights (thirds_run)
#ifdef ZOT_EMULATED_AVX512
    s64 pairs = 0;   // 32f, three channels, four taps: the middle elements when each pixel's taps
                     // are 2 pixels on from the last one's and all have the same weights (pairs_run)
#endif
};

// The portable build's requests for the next source row while one is read: the lines from `ask`
// up to `to` (a row's elements are read once, each from memory, in rows as far apart as the
// image is wide: the processor's streams start again at every row and page).
inline void ask_lines(const u8*& ask, const u8* to) {
    for (; ask < to; ask += 64) _mm_prefetch(reinterpret_cast<const char*>(ask), _MM_HINT_T0);
}

// The row's count elements from elem as floats at out, zeros after them to the next sixteen.
// The portable build widens the last sixteen elements again in place of a short tail (over
// zeros): its masked load is a full one put together through memory, which stalls the next load.
// There each sixteen go as two halves of eight, converted and stored straight from the
// processor's registers (the emulated vector of sixteen went through the stack).
template <class T>
inline __m256 widen8(const u8* at) {
    if constexpr (std::is_same_v<T, f32>) return _mm256_loadu_ps(reinterpret_cast<const f32*>(at));
    else if constexpr (std::is_same_v<T, u8>)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))));
    else if constexpr (std::is_same_v<T, u16>)
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
    else return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
}

template <class T>
inline void widen_row(const u8* row, s64 elem, s64 count, f32* out, s64 ahead = 0) {
    auto at = [&](s64 i) { return row + (elem + i) * s64(sizeof(T)); };
#ifdef ZOT_EMULATED_AVX512
    // the next row's elements asked for `ahead` bytes on (0: none)
    const u8* ask = at(0) + ahead;
#endif
    auto put16 = [&](s64 i) {
        if constexpr (tuning::kPortable) {
#ifdef ZOT_EMULATED_AVX512
            if (ahead != 0) ask_lines(ask, at(i + 16) + ahead);
#endif
            _mm256_storeu_ps(out + i, widen8<T>(at(i)));
            _mm256_storeu_ps(out + i + 8, widen8<T>(at(i + 8)));
        } else {
            _mm512_storeu_ps(out + i, widen16<T>(at(i)));
        }
    };
    s64 i = 0;
    for (; i + 16 <= count; i += 16) put16(i);
    if (i == count) return;
    if (tuning::kPortable && count >= 16) {
        _mm256_storeu_ps(out + i, _mm256_setzero_ps());
        _mm256_storeu_ps(out + i + 8, _mm256_setzero_ps());
        put16(count - 16);
    } else {
        _mm512_storeu_ps(out + i, load16<T>(at(i), count - i));
    }
}

// The portable build's picks: lanes 0..7 of tap k from the 8 R floats at its window (the block's
// + N k), lanes 8..15 from the 8 R at its window + hi (R = 2 or 3 registers of eight), each half by
// R permutations of eight and R - 1 blends (the permutation of two registers of sixteen is many
// more steps there). A plan's blocks take them when every half's offsets lie within its 8 R
// floats, hi at most 32 - 8 R: nothing read past the 32 floats at the tap's window (within the
// widened row's zeros; 32f blocks read from the source only where those lie within the row's).
constexpr bool kHalfPicks = tuning::kPortable;

struct HalfPicks {
    __m256i i0, i1;  // the offsets of lanes 0..7 from the window, of lanes 8..15 from window + hi
    s64 hi;
    const u8* idx;   // kPixelPicks, kPixelRuns: the block's lane offsets (kPixelRuns: count in hi)
};

// The portable build's picks of four channels: lanes 4p .. 4p + 3 of a block are the channels of
// one pixel (offsets idx[4p] + 0 .. 3), so each pixel of a tap is one load of sixteen bytes at
// the window + idx[4p] + 4 k, whatever the offsets (four loads and two inserts per tap, in place
// of the permutations); nothing read outside the tap's elements.
constexpr int kPixelPicks = 4;

// The portable build's picks of one channel two elements apart (lane i at offset 2 i, every block
// with the first weight set): taps 2g and 2g + 1 are the even and odd floats of the 32 at the
// window + 2g, each half of eight lanes one shuffle of two registers, which leaves its lanes in
// the order 0 1 4 5 2 3 6 7 (pairs 1 and 2 exchanged). The weights are put in that order once per
// row and each block's values back in order once, after the chain: lane by lane the same steps.
constexpr int kEvenOdd = 5;
#ifdef ZOT_EMULATED_AVX512
// The portable build's whole rows of one channel of 32f by even and odd floats, the edge columns
// too (even_odd_whole); the plan's blocks are those of kEvenOdd.
constexpr int kEvenOddWhole = 7;
#endif

template <int R>
constexpr s64 half_base(s64 lo8) { return std::min<s64>(lo8, 32 - 8 * R); }

// The portable build's picks of three channels in blocks of whole pixels: the lanes of a pixel
// in one half hold consecutive floats, so each run of them (lanes 0 .. 2, 3 .. 5, 6 .. 7 of the
// first half; 8, 9 .. 11, 12 .. 14, 15 of the second) is a load of eight at the tap's window +
// d (the run's first offset less its place in the half) and the half its runs blended by
// constant masks: nothing read outside the 32 floats at the window (d from 0 to 24; runs past
// the block's count take the offset of the run before them).
constexpr int kPixelRuns = 6;
constexpr int kRunLane[7] = {0, 3, 6, 8, 9, 12, 15};

// The runs' offsets of a block's lane offsets idx (count lanes), false when a load would leave
// the 32 floats.
inline bool run_offsets(const u8* idx, s64 count, s32* d) {
    bool ok = true;
    for (int g = 0; g < 7; ++g) {
        const int l = kRunLane[g];
        d[g] = l < count ? s32(idx[l]) - l % 8 : g > 0 ? d[g - 1] : 0;
        ok = ok && d[g] >= 0 && d[g] <= 24;
    }
    return ok;
}

// Sixteen integer elements at `at` as eight doublewords, each the pair of an even element (its
// low half) and an odd one (its high half), each half widened to float exactly (the portable
// build's pixel planes of one channel).
template <class T>
inline void even_odd8(const u8* at, __m256& ev, __m256& od) {
    static_assert(sizeof(T) <= 2, "integer elements of 8 or 16 bits");
    if constexpr (sizeof(T) == 1) {
        const __m256i d = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        ev = _mm256_cvtepi32_ps(_mm256_and_si256(d, _mm256_set1_epi32(0xFF)));
        od = _mm256_cvtepi32_ps(_mm256_srli_epi32(d, 8));
    } else {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        if constexpr (std::is_same_v<T, s16>) {
            ev = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(d, 16), 16));
            od = _mm256_cvtepi32_ps(_mm256_srai_epi32(d, 16));
        } else {
            ev = _mm256_cvtepi32_ps(_mm256_and_si256(d, _mm256_set1_epi32(0xFFFF)));
            od = _mm256_cvtepi32_ps(_mm256_srli_epi32(d, 16));
        }
    }
}

template <int R>
inline __m512 pick_halves(const f32* at, __m256i i0, __m256i i1, s64 hi) {
    auto half = [](const f32* p, __m256i i) {
        const __m256 a = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p), i);
        const __m256 b = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p + 8), i);
        const __m256 ab = _mm256_blendv_ps(a, b, _mm256_castsi256_ps(_mm256_slli_epi32(i, 28)));
        if constexpr (R == 2) return ab;
        const __m256 c = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p + 16), i);
        return _mm256_blendv_ps(ab, c, _mm256_castsi256_ps(_mm256_slli_epi32(i, 27)));
    };
    return _mm512_insertf32x8(_mm512_castps256_ps512(half(at, i0)), half(at + hi, i1), 1);
}

// A block's row values: taps 2g and 2g + 1 picked from the two registers at base + 2 N g (every
// lane's offset from base below 32 - N); Halves > 0: by halves of that many registers (hp). The
// lanes past `live` (those not stored) take zeros, so that they raise no flag: the AVX-512 build by
// the picks' own zero mask; the portable build by Spare, the block's kind: kNoSpare (every lane
// stored), kSpare15 (lane 15 alone, the blocks of fifteen: a zero in the last blend in place of a
// load) or kSpareMask (the last block: each value masked).
enum : int { kNoSpare = 0, kSpare15 = 1, kSpareMask = 2 };
template <int N, int Taps, bool OneSet, int Halves, int Spare = kNoSpare>
inline __m512 planned_block(const f32* base, __m512i idx, const HalfPicks& hp, const f32* wb, const __m512* wr,
                            s64 taps, __mmask16 live) {
    const s64 n = Taps > 0 ? Taps : taps;
    const __m512i idxN = _mm512_add_epi32(idx, _mm512_set1_epi32(N));
    s32 d[Halves == kPixelRuns ? 7 : 1];
    if constexpr (Halves == kPixelRuns) run_offsets(hp.idx, hp.hi, d);
    auto picked = [&](s64 k) {
        if constexpr (Halves == kPixelRuns) {
            const f32* at = base + N * k;
            auto ld = [&](int g) { return _mm256_loadu_ps(at + d[g]); };
            const __m256 lo = _mm256_blend_ps(_mm256_blend_ps(ld(0), ld(1), 0x38), ld(2), 0xC0);
            const __m256 hi = _mm256_blend_ps(_mm256_blend_ps(_mm256_blend_ps(ld(3), ld(4), 0x0E), ld(5), 0x70),
                                              Spare == kSpare15 ? _mm256_setzero_ps() : ld(6), 0x80);
            return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
        } else if constexpr (Halves == kPixelPicks) {
            const f32* at = base + N * k;
            auto pair = [&](int p) {
                return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(at + hp.idx[4 * p])),
                                            _mm_loadu_ps(at + hp.idx[4 * p + 4]), 1);
            };
            return _mm512_insertf32x8(_mm512_castps256_ps512(pair(0)), pair(2), 1);
        } else {
            if constexpr (Halves > 0) return pick_halves<Halves>(base + N * k, hp.i0, hp.i1, hp.hi);
            const f32* at = base + N * (k & ~s64(1));
            if constexpr (tuning::kPortable)
                return _mm512_permutex2var_ps(_mm512_loadu_ps(at), (k & 1) ? idxN : idx, _mm512_loadu_ps(at + 16));
            else
                return _mm512_maskz_permutex2var_ps(live, _mm512_loadu_ps(at), (k & 1) ? idxN : idx, _mm512_loadu_ps(at + 16));
        }
    };
    [[maybe_unused]] __m256 keep[2];
    if constexpr (Spare == kSpareMask)
        for (int l = 0; l < 2; ++l)
            keep[l] = _mm256_castsi256_ps(_mm256_cmpgt_epi32(
                _mm256_set1_epi32(s32(__builtin_popcount(unsigned(live))) - 8 * l), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    auto value = [&](s64 k) {
        const __m512 v = picked(k);
        if constexpr (Spare == kSpareMask) {
            return _mm512_insertf32x8(_mm512_castps256_ps512(_mm256_and_ps(_mm512_castps512_ps256(v), keep[0])),
                                      _mm256_and_ps(_mm512_extractf32x8_ps(v, 1), keep[1]), 1);
        } else if constexpr (Spare == kSpare15 && Halves != kPixelRuns) {
            return _mm512_insertf32x8(v, _mm256_blend_ps(_mm512_extractf32x8_ps(v, 1), _mm256_setzero_ps(), 0x80), 1);
        } else {
            return v;
        }
    };
    auto weight = [&](s64 k) { return OneSet ? wr[k] : _mm512_loadu_ps(wb + 16 * k); };
    if (n == 2) {
        const __m512 v0 = value(0), v1 = value(1);
        return Lerp::of(v0, v1, weight(1));
    }
    __m512 h = _mm512_setzero_ps();
    for (s64 k = 0; k < n; ++k) h = ZeroChain::step(h, value(k), weight(k));
    return h;
}

#ifdef ZOT_EMULATED_AVX512
inline void store_first(f32* out, s64 n, __m256 lo, __m256 hi);
#endif

// The counts and pointers of a row's plan and tile that a loop over its blocks reads (N: elements
// a pixel). Held: read once here, so that they stay in registers (the stores of floats may alias
// q and c, which had them read again at every block); otherwise read from q and c at every use.
template <bool Held, int N>
struct PlanView {
    const Planned& q;
    const Cols& c;
    const s64 blocks_, direct_, rlo_, B_, at0_;
    const Plan* const plan_;
    const f32* const weights_;
    PlanView(const Planned& q, const Cols& c)
        : q(q), c(c), blocks_(q.blocks), direct_(q.direct), rlo_(q.rlo), B_(q.B), at0_(N * c.left), plan_(q.plan),
          weights_(q.weights) {}
    s64 blocks() const { return Held ? blocks_ : q.blocks; }
    s64 direct() const { return Held ? direct_ : q.direct; }
    s64 rlo() const { return Held ? rlo_ : q.rlo; }
    // The first element of block b in the row.
    s64 start(s64 b) const { return Held ? at0_ + B_ * b : N * c.left + q.B * b; }
    const Plan* plan() const { return Held ? plan_ : q.plan; }
    const f32* weights() const { return Held ? weights_ : q.weights; }
};

// Ask: the portable build's requests for the next row (q.ahead), in a loop of their own.
template <class T, int N, int Taps, bool OneSet, int Halves, bool Ask = false>
inline void planned_run(const u8* row, const Cols& c, const Planned& q, const f32* wide, f32* out) {
    const s64 taps = c.taps, len = N * c.w;
    __m512 wr[OneSet ? Taps : 1];
    if constexpr (OneSet)
        for (s64 k = 0; k < Taps; ++k) {
            wr[k] = _mm512_loadu_ps(q.weights + 16 * k);
        }
    // The portable build's integer rows hold the plan's counts and pointers in registers (the
    // stores of floats may alias q and c, which had them read again at every block; 32f, whose
    // three-channel rows then kept fewer of their values in registers, reads them as before).
    const PlanView<tuning::kPortable && !std::is_same_v<T, f32>, N> v(q, c);
#ifdef ZOT_EMULATED_AVX512
    [[maybe_unused]] const s64 ahead = q.ahead;  // in a register (stores of floats may alias q)
    [[maybe_unused]] const u8* ask = q.blocks > 0 ? row + ahead + 4 * s64(q.plan[0].lo) : row;
#endif
    const __mmask16 fullB = first_n<16>(q.B), lastLive = q.blocks > 0 ? first_n<16>(q.plan[q.blocks - 1].count) : fullB;
    // block b by the kind of its lanes not stored (the portable build; the AVX-512 build masks
    // its picks at no cost): the blocks before the last by one kind (B's), the last by its own
    auto one = [&](s64 b, __mmask16 live, auto spare) __attribute__((always_inline)) {
        const Plan& p = v.plan()[b];
#ifdef ZOT_EMULATED_AVX512
        if constexpr (Ask) ask_lines(ask, row + ahead + 4 * (s64(p.lo) + 64));
#endif
        __m512i idx = _mm512_setzero_si512();
        HalfPicks hp{_mm256_setzero_si256(), _mm256_setzero_si256(), 0, p.idx};
        if constexpr (Halves == kPixelRuns) {
            hp.hi = p.count;
        } else if constexpr (Halves == kPixelPicks) {
        } else if constexpr (Halves > 0) {
            hp.hi = half_base<Halves>(p.hi);
            hp.i0 = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.idx)));
            hp.i1 = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.idx + 8))),
                                     _mm256_set1_epi32(s32(hp.hi)));
        } else {
            idx = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.idx)));
        }
        const f32* base = b < v.direct() ? reinterpret_cast<const f32*>(row + 4 * s64(p.lo)) : wide + (p.lo - v.rlo());
        constexpr int Spare = tuning::kPortable ? decltype(spare)::value : kNoSpare;
        const __m512 h = planned_block<N, Taps, OneSet, Halves, Spare>(base, idx, hp, v.weights() + s64(p.set) * taps * 16,
                                                                       wr, taps, live);
        // Lanes past the block's count are written over by the next block or the right edge.
        const s64 e = v.start(b);
#ifdef ZOT_EMULATED_AVX512
        if constexpr (Halves > 0) {
            // the halves stored straight from the processor's registers (the emulated vector of
            // sixteen was kept on the stack for the masked store at every block)
            const __m256 lo = _mm512_castps512_ps256(h), hi = _mm512_extractf32x8_ps(h, 1);
            if (e + 16 <= len) {
                _mm256_storeu_ps(out + e, lo);
                _mm256_storeu_ps(out + e + 8, hi);
            } else {
                store_first(out + e, p.count, lo, hi);
            }
            return;
        }
#endif
        if (e + 16 <= len) _mm512_storeu_ps(out + e, h);
        else _mm512_mask_storeu_ps(out + e, first_n<16>(p.count), h);
    };
    using NoSpare = std::integral_constant<int, kNoSpare>;
    using Spare15 = std::integral_constant<int, kSpare15>;
    using SpareMask = std::integral_constant<int, kSpareMask>;
    auto blocks = [&](__mmask16 live, auto spare) {
        for (s64 b = 0; b + 1 < v.blocks(); ++b) one(b, live, spare);
    };
    if (!tuning::kPortable || fullB == 0xFFFF) blocks(fullB, NoSpare{});
    else if (fullB == 0x7FFF) blocks(fullB, Spare15{});
    else blocks(fullB, SpareMask{});
    if (v.blocks() > 0) {
        const s64 b = v.blocks() - 1;
        if (!tuning::kPortable || lastLive == 0xFFFF) one(b, lastLive, NoSpare{});
        else if (lastLive == 0x7FFF) one(b, lastLive, Spare15{});
        else one(b, lastLive, SpareMask{});
    }
}

// The first n lanes (0 < n < 16) of lo and hi at out, without a masked store (on the portable
// build's processors a masked store of eight lanes costs some twenty cycles): the lanes to the
// last eight by whole stores of eight, four and one, the last eight (four) again, moved into place,
// over the same floats.
inline void store_first(f32* out, s64 n, __m256 lo, __m256 hi) {
    if (n >= 8) {
        _mm256_storeu_ps(out, lo);
        const __m256i i = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(s32(n - 8)));
        const __m256 a = _mm256_permutevar8x32_ps(lo, i), b = _mm256_permutevar8x32_ps(hi, i);
        _mm256_storeu_ps(out + n - 8, _mm256_blendv_ps(a, b, _mm256_castsi256_ps(_mm256_slli_epi32(i, 28))));
        return;
    }
    if (n >= 4) {
        _mm_storeu_ps(out, _mm256_castps256_ps128(lo));
        const __m256i i = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 0, 0, 0, 0), _mm256_set1_epi32(s32(n - 4)));
        _mm_storeu_ps(out + n - 4, _mm256_castps256_ps128(_mm256_permutevar8x32_ps(lo, i)));
        return;
    }
    for (s64 k = 0; k < n; ++k)
        _mm_store_ss(out + k, _mm256_castps256_ps128(_mm256_permutevar8x32_ps(lo, _mm256_set1_epi32(s32(k)))));
}

// The even and odd floats (kEvenOdd) by halves of eight lanes held in the processor's registers
// (vectors of sixteen were also kept on the stack, a store of each half at every step): the
// weights in the shuffles' lane order once per row, each half's chain, then its lanes back in
// order; lane by lane the values and the chain of the picks.
// Held (32f): the plan's counts and offsets kept in registers (stores of floats may alias q and c),
// so that the loop splits into the blocks read from the source and those from the widened row.
template <int Taps, bool Ask = false, bool Held = false>
inline void even_odd_run(const u8* row, const Cols& c, const Planned& q, const f32* wide, f32* out) {
    auto order = [](__m256 x) { return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(x), 0xD8)); };
    const s64 len = c.w;
    [[maybe_unused]] const s64 blocks = q.blocks, direct = q.direct, rlo = q.rlo, left = c.left;
    [[maybe_unused]] const Plan* const plan = q.plan;
    __m256 w8[Taps][2];
    for (s64 k = 0; k < Taps; ++k)
        for (int l = 0; l < 2; ++l) w8[k][l] = order(_mm256_loadu_ps(q.weights + 16 * k + 8 * l));
#ifdef ZOT_EMULATED_AVX512
    [[maybe_unused]] const s64 ahead = q.ahead;  // in a register (stores of floats may alias q)
    [[maybe_unused]] const u8* ask = q.blocks > 0 ? row + ahead + 4 * s64(q.plan[0].lo) : row;
#endif
    for (s64 b = 0; b < (Held ? blocks : q.blocks); ++b) {
        const Plan& p = (Held ? plan : q.plan)[b];
#ifdef ZOT_EMULATED_AVX512
        if constexpr (Ask) ask_lines(ask, row + ahead + 4 * (s64(p.lo) + 64));
#endif
        const f32* base = b < (Held ? direct : q.direct) ? reinterpret_cast<const f32*>(row + 4 * s64(p.lo))
                                                         : wide + (p.lo - (Held ? rlo : q.rlo));
        // a block with lanes not stored (the last one): those take zeros, so that they raise no
        // flag (live: the half's lanes stored, in the shuffles' order)
        const bool spare = p.count < 16;
        auto half = [&](int l) {
            const f32* at = base + 16 * l;
            const __m256 live = _mm256_castsi256_ps(_mm256_cmpgt_epi32(
                _mm256_set1_epi32(s32(p.count) - 8 * l), _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)));
            // taps 2g and 2g + 1: the even and odd floats of the sixteen at at + 2g
            auto pair = [&](s64 g, __m256& ev, __m256& od) {
                __m256 a = _mm256_loadu_ps(at + 2 * g), b8 = _mm256_loadu_ps(at + 2 * g + 8);
                asm("" : "+x"(a), "+x"(b8));  // each loaded once (the compiler folds a load into each shuffle)
                ev = _mm256_shuffle_ps(a, b8, 0x88);
                od = _mm256_shuffle_ps(a, b8, 0xDD);
                if (spare) ev = _mm256_and_ps(ev, live), od = _mm256_and_ps(od, live);
            };
            __m256 h, ev, od;
            if constexpr (Taps == 2) {
                pair(0, ev, od);
                h = Lerp::of(ev, od, w8[1][l]);
            } else {
                h = _mm256_setzero_ps();
                for (s64 g = 0; 2 * g < Taps; ++g) {
                    pair(g, ev, od);
                    h = ZeroChain::step(h, ev, w8[2 * g][l]);
                    h = ZeroChain::step(h, od, w8[2 * g + 1][l]);
                }
            }
            return order(h);
        };
        const __m256 lo = half(0), hi = half(1);
        const s64 e = (Held ? left : c.left) + 16 * b;
        if (e + 16 <= len) {
            _mm256_storeu_ps(out + e, lo);
            _mm256_storeu_ps(out + e + 8, hi);
        } else {
            store_first(out + e, p.count, lo, hi);
        }
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's whole rows of one channel of 32f whose columns' taps are all 2 elements on
// from the last one's with the same weights (2:1 across): every column, the edge ones too, as the
// even and odd floats of eight columns at a time read from the source row (the last eight again up
// to the end: the same values over the same places), in place of the edge columns one at a time
// and the blocks' last floats from the widened row. A load of eight that starts before the first
// readable element or ends after the last one is the eight at that element moved into place, the
// lanes beyond it repeating it: the clamped taps' values.
// EvenOddCols holds a row's constants: column 0's tap 0 (the first middle column's, 2 elements a
// column before it), the first and the last element the taps may read (the clamped table's first
// left tap and last right tap when there are such columns) and the weights.
template <int Taps>
struct EvenOddCols {
    static_assert(Taps % 2 == 0, "taps in pairs");
    s64 o0, lo, hi;
    __m256 wk[Taps];
    EvenOddCols(const Cols& c, const Planned& q) {
        const s64 far = std::numeric_limits<s64>::max() / 4;
        o0 = s64(q.plan[0].lo) - 2 * c.left;
        lo = c.left > 0 ? s64(c.table[0]) : -far;
        hi = c.right > 0 ? s64(c.table[(c.left + c.right) * c.taps - 1]) : far;
        for (int k = 0; k < Taps; ++k) wk[k] = _mm256_set1_ps(c.weights[k]);
    }
    // The loads of eight for the columns from j (load 2g at tap 0 + 2g, load 2g + 1 eight floats
    // on): each one's element offset and, for those that start before lo or end after hi, the
    // permutation that moves the eight at lo or ending at hi into place as the clamp takes them.
    // Worked out once, they serve every row read at those columns.
    struct Loads {
        s64 off[Taps];
        __m256i idx[Taps];
        unsigned moved = 0;  // bit k: load k permuted
    };
    Loads loads(s64 j) const {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        Loads l;
        for (int k = 0; k < Taps; ++k) {
            const s64 at = o0 + 2 * j + 2 * (k / 2) + 8 * (k % 2);
            l.off[k] = at;
            l.idx[k] = lane;
            if (at < lo) {
                l.off[k] = lo;
                l.idx[k] = _mm256_max_epi32(_mm256_add_epi32(lane, _mm256_set1_epi32(s32(at - lo))), _mm256_setzero_si256());
                l.moved |= 1u << k;
            } else if (at + 7 > hi) {
                l.off[k] = hi - 7;
                l.idx[k] = _mm256_min_epi32(_mm256_add_epi32(lane, _mm256_set1_epi32(s32(at - (hi - 7)))), _mm256_set1_epi32(7));
                l.moved |= 1u << k;
            }
        }
        return l;
    }
    // Columns j .. j + 7 of row x in the shuffles' lane order (0 1 4 5 2 3 6 7): taps 2g and
    // 2g + 1 the even and odd floats of the sixteen at tap 0 + 2g, S::template step<k>(h, v, w)
    // tap k's step of the chain; Edge: the loads as loads(j) gives them; Once: each load once
    // (else the compiler may fold a load into each shuffle).
    template <bool Edge, bool Once, class S>
    __m256 eight(const f32* x, s64 j) const {
        if constexpr (Edge) {
            return eight_by<Once, S>(x, loads(j));
        } else {
            const s64 at = o0 + 2 * j;
            return chain<Once, S>([&](int k) { return _mm256_loadu_ps(x + at + 2 * (k / 2) + 8 * (k % 2)); });
        }
    }
    // The same columns of row x by the loads l (loads(j) of their first column).
    template <bool Once, class S>
    __attribute__((always_inline)) __m256 eight_by(const f32* x, const Loads& l) const {
        return chain<Once, S>([&](int k) {
            const __m256 v = _mm256_loadu_ps(x + l.off[k]);
            return (l.moved >> k) & 1 ? _mm256_permutevar8x32_ps(v, l.idx[k]) : v;
        });
    }
    // The chain over load(k), k = 0 .. Taps - 1.
    template <bool Once, class S, class Load>
    __attribute__((always_inline)) __m256 chain(Load load) const {
        if constexpr (Taps == 2) {
            const __m256 a = load(0), b = load(1);
            return Lerp::of(_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xDD), wk[1]);
        } else {
            __m256 h = _mm256_setzero_ps();
            pairs<0, Once, S>(load, h);
            return h;
        }
    }
    template <int G, bool Once, class S, class Load>
    __attribute__((always_inline)) void pairs(Load& load, __m256& h) const {
        if constexpr (2 * G < Taps) {
            __m256 a = load(2 * G), b = load(2 * G + 1);
            if constexpr (Once) asm("" : "+x"(a), "+x"(b));
            h = S::template step<2 * G>(h, _mm256_shuffle_ps(a, b, 0x88), wk[2 * G]);
            h = S::template step<2 * G + 1>(h, _mm256_shuffle_ps(a, b, 0xDD), wk[2 * G + 1]);
            pairs<G + 1, Once, S>(load, h);
        }
    }
    // The columns' first blocks of eight whose loads start before the first readable element (to
    // j1), then those within (to j2); w: the columns.
    s64 j1(s64 w) const {
        s64 j = 0;
        while (j + 8 <= w && o0 + 2 * j < lo) j += 8;
        return j;
    }
    s64 j2(s64 w, s64 j) const {
        while (j + 8 <= w && o0 + 2 * j + Taps + 13 <= hi) j += 8;
        return j;
    }
};

// The row chain's steps h = v w + h with fixed sources (simd/first_operand.h), so that where two
// NaNs meet each value keeps the one it has always kept: tap k with bit k of WeightFirst set the
// weight, the sum and the value as first, second and third source; else with bit k of SumFirst
// the sum, the value and the weight; else the value, the sum and the weight.
template <unsigned SumFirst, unsigned WeightFirst = 0>
struct PinnedSteps {
    template <int K>
    static __m256 step(__m256 h, __m256 v, __m256 w) {
        if constexpr ((WeightFirst >> K) & 1) return fmadd132_first(w, h, v);
        else if constexpr ((SumFirst >> K) & 1) return fmadd231_first(h, v, w);
        else return fmadd132_first(v, h, w);
    }
};

// Each run of blocks by the steps it has always had: before the first readable element tap 2 the
// sum first; within taps 1 and 2; after the last none; the last eight columns again tap 0 the
// weight first and tap 2 the sum.
template <int Taps>
__attribute__((noinline)) inline void even_odd_whole(const u8* row, const Cols& c, const Planned& q, f32* out) {
    const f32* x = reinterpret_cast<const f32*>(row);
    const EvenOddCols<Taps> k(c, q);
    const s64 w = c.w;
    auto eight = [&](s64 j, auto edge, auto steps) {
        const __m256 h = k.template eight<decltype(edge)::value, false, decltype(steps)>(x, j);
        _mm256_storeu_ps(out + j, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(h), 0xD8)));
    };
    // eight columns from j read the elements o0 + 2 j .. o0 + 2 j + Taps + 13: those before the
    // first readable one, those within (the loads as they are), then those after the last
    s64 j = 0;
    for (const s64 e = k.j1(w); j < e; j += 8) eight(j, std::true_type{}, PinnedSteps<0b0100>{});
    for (const s64 e = k.j2(w, j); j < e; j += 8) eight(j, std::false_type{}, PinnedSteps<0b0110>{});
    for (; j + 8 <= w; j += 8) eight(j, std::true_type{}, PinnedSteps<0>{});
    if (j < w) eight(w - 8, std::true_type{}, PinnedSteps<0b0100, 0b0001>{});
}
#endif

#ifdef ZOT_EMULATED_AVX512
// The portable build's strips of whole rows (even_odd_whole) at 2:1 both ways, four row taps:
// when every destination row's window starts two source rows after the last one's, each
// destination row from the two new source rows filtered into the ring's free rows and the two
// filtered rows held from the last, its column sums by the same chain as col_taps' on eight-lane
// registers (antialias_whole.cpp, a unit of its own so that the entries' unit keeps its
// inlining); false, having done nothing, for other windows.
bool even_odd_pairs(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 sy, s64 rowLo, s64 rowHi, const s32* yi,
                    s64 h, s64 hy, const f32* rowWeights, const Cols& c, const Planned& q, f32* const* ring);
#else
// The AVX-512 build's strips of one channel of 32f at 2:1 both ways, four taps each way, in planar
// blocks (one weight set): when every destination row's window starts two source rows after the
// last one's, each destination row from the two new source rows filtered into the ring's free
// rows and the two held from the last, in one loop over the strip (antialias_whole.cpp). Every
// value and flag is the one the row pass (planned_row, planar_run) and the column pass (col_taps)
// give, each multiply-add with the sources they compile to; false, having done nothing, for other
// windows.
bool planar_pairs(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 sy, s64 rowLo, s64 rowHi, const s32* yi,
                  s64 h, s64 hy, const f32* rowWeights, const Cols& c, const Planned& q, f32* const* ring);
#endif

// The rows of six taps whose middle columns' taps are 3 pixels on from the last one's, all with
// the same weights (a 3:1 reduction), one or three channels (the AVX-512 build: three of 32f,
// whose planned blocks took nine lanes a block): each register of
// eight elements takes tap k by loads at its window + N k put together by blends, in blocks of G
// elements (the last one again up to the end: the same values over the same places), so that
// every lane is an element's own and the picks' spare lanes are not formed.
//   one channel: elements 0, 3, 6 of the eight floats at the window + 24 r + k, 1, 4, 7 of the
//     next eight and 2, 5 of the third (two blends, the lanes in the order 0 3 6 1 4 7 2 5, put
//     back in order after the chain by the same permutation), in place of three permutations and
//     two blends a tap over blocks of eleven lanes;
//   three channels: the runs of each register's pixels (the eight floats at offsets 0, 6, 12;
//     20, 26, 32, 38; 46, 52, 58 from the window + 3 k, lanes as the pixels take them), the loads
//     of one offset shared by the taps that meet there, in place of blocks of nine lanes.
// A row with a result that is not finite is formed again by the planned blocks (false
// returned), as is the last block (by the caller) in every row. The AVX-512 build's steps take the value, the sum and the weight
// as first, second and third source (the 132 form the planned blocks compile to).
template <int N>
constexpr s64 kThirdsBlock = N == 1 ? 16 : 24;  // elements a block
template <int N>
constexpr s64 kThirdsReach = N == 1 ? 53 : 81;  // floats a block reads from its first tap

template <class T, int N>
inline bool thirds_run(const u8* row, const Cols& c, const Planned& q, const f32* wide, f32* out) {
    static_assert(N == 1 || N == 3, "one or three channels");
    constexpr s64 G = kThirdsBlock<N>;
    const s64 count = q.thirds, lo0 = q.plan[0].lo, rhi = q.rlo + q.ext;
    __m256 w[6];
    for (int k = 0; k < 6; ++k) w[k] = _mm256_set1_ps(q.weights[16 * k]);
    const __m256i order = _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5);
    __m256i seen = _mm256_setzero_si256();  // the results' magnitudes times 2, as integers
    const s64 ahead = q.ahead;
    const u8* ask = row + ahead + 4 * lo0;
    // tap k of register r of the block at base
    auto tap = [](const f32* base, int r, int k) {
        auto ld = [&](s64 o) { return _mm256_loadu_ps(base + o); };
        if constexpr (N == 1) {
            const s64 o = 24 * r + k;
            return _mm256_blend_ps(_mm256_blend_ps(ld(o), ld(o + 8), 0x92), ld(o + 16), 0x24);
        } else {
            const s64 o = 3 * k;
            if (r == 0) return _mm256_blend_ps(_mm256_blend_ps(ld(o), ld(o + 6), 0x38), ld(o + 12), 0xC0);
            if (r == 1)
                return _mm256_blend_ps(_mm256_blend_ps(_mm256_blend_ps(ld(o + 20), ld(o + 26), 0x0E), ld(o + 32), 0x70),
                                       ld(o + 38), 0x80);
            return _mm256_blend_ps(_mm256_blend_ps(ld(o + 46), ld(o + 52), 0x1C), ld(o + 58), 0xE0);
        }
    };
    auto block = [&](s64 at0) {
        const s64 lo = lo0 + 3 * at0;  // three channels: at0 a whole pixel, 9 floats a pixel
        // 32f from the source while the floats read stay within the row's elements
        const f32* base = std::is_same_v<T, f32> && lo + kThirdsReach<N> <= rhi
                              ? reinterpret_cast<const f32*>(row + 4 * lo)
                              : wide + (lo - q.rlo);
        if constexpr (std::is_same_v<T, f32>)
            if (ahead != 0) ask_lines(ask, row + ahead + 4 * (lo + 96));
        for (int r = 0; r < G / 8; ++r) {
            __m256 h = _mm256_setzero_ps();
            for (int k = 0; k < 6; ++k)
                if constexpr (tuning::kPortable) h = ZeroChain::step(h, tap(base, r, k), w[k]);
                else h = fmadd132_first(tap(base, r, k), h, w[k]);
            if constexpr (N == 1) h = _mm256_permutevar8x32_ps(h, order);
            if constexpr (std::is_same_v<T, f32>) seen = _mm256_max_epu32(seen, _mm256_slli_epi32(_mm256_castps_si256(h), 1));
            _mm256_storeu_ps(out + N * c.left + at0 + 8 * r, h);
        }
    };
    s64 at0 = 0;
    for (; at0 + G <= count; at0 += G) block(at0);
    if (at0 < count) block(count - G);
    // a lane of 0xFF000000 or more: an infinity or a NaN
    const __m256i finite = _mm256_cmpeq_epi32(_mm256_min_epu32(seen, _mm256_set1_epi32(s32(0xFEFFFFFFu))), seen);
    return _mm256_movemask_epi8(finite) == -1;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's rows of four taps whose middle pixels' taps are 2 pixels on from the last
// one's, all with the same weights (a 2:1 reduction across), three channels of 32f: blocks of
// eight pixels (the last one again up to the end: the same values over the same places), each of
// their three registers taking tap k by the loads at the block's first element + 3 k + d put
// together by blends, the runs of each register's pixels (d = 0, 3, 6; 14, 17, 20, 23; 31, 34,
// 37, lanes as the pixels take them: a load of one offset serves the taps that meet there), in
// place of two permutations and a blend a half and tap over blocks of fifteen lanes (a
// permutation of eight takes more than a cycle on this processor). Every float read is a middle
// element's tap, read from the source row. The chain is the picks' (the value, the sum and the
// weight as first, second and third source at every step). A row with a result that is not
// finite is formed again by the planned blocks (false returned).
constexpr s64 kPairsBlock = 24;  // elements a block

inline bool pairs_run(const u8* row, const Cols& c, const Planned& q, f32* out) {
    const s64 count = q.pairs, lo0 = q.plan[0].lo;
    __m256 w[4];
    for (int k = 0; k < 4; ++k) w[k] = _mm256_set1_ps(q.weights[16 * k]);
    __m256i seen = _mm256_setzero_si256();  // the results' magnitudes times 2, as integers
    const s64 ahead = q.ahead;
    const u8* ask = row + ahead + 4 * lo0;
    f32* const to = out + 3 * c.left;
    auto block = [&](s64 at0) __attribute__((always_inline)) {
        const f32* base = reinterpret_cast<const f32*>(row) + lo0 + 2 * at0;  // at0 a whole pixel
        if (ahead != 0) ask_lines(ask, row + ahead + 4 * (lo0 + 2 * at0 + 96));
        auto ld = [&](s64 o) { return _mm256_loadu_ps(base + o); };
        auto tap = [&](int r, int k) {
            const s64 o = 3 * k;
            if (r == 0) return _mm256_blend_ps(_mm256_blend_ps(ld(o), ld(o + 3), 0x38), ld(o + 6), 0xC0);
            if (r == 1)
                return _mm256_blend_ps(_mm256_blend_ps(_mm256_blend_ps(ld(o + 14), ld(o + 17), 0x0E), ld(o + 20), 0x70),
                                       ld(o + 23), 0x80);
            return _mm256_blend_ps(_mm256_blend_ps(ld(o + 31), ld(o + 34), 0x1C), ld(o + 37), 0xE0);
        };
        __m256 h[3];
        for (int r = 0; r < 3; ++r) h[r] = fmadd132_first(tap(r, 0), _mm256_setzero_ps(), w[0]);
        for (int k = 1; k < 4; ++k)
            for (int r = 0; r < 3; ++r) h[r] = fmadd132_first(tap(r, k), h[r], w[k]);
        for (int r = 0; r < 3; ++r) {
            seen = _mm256_max_epu32(seen, _mm256_slli_epi32(_mm256_castps_si256(h[r]), 1));
            _mm256_storeu_ps(to + at0 + 8 * r, h[r]);
        }
    };
    s64 at0 = 0;
    for (; at0 + kPairsBlock <= count; at0 += kPairsBlock) block(at0);
    if (at0 < count) block(count - kPairsBlock);
    // a lane of 0xFF000000 or more: an infinity or a NaN
    const __m256i finite = _mm256_cmpeq_epi32(_mm256_min_epu32(seen, _mm256_set1_epi32(s32(0xFEFFFFFFu))), seen);
    return _mm256_movemask_epi8(finite) == -1;
}
#endif

// The planned blocks by the picks the plan chose (the portable build: picked_blocks, which
// planned_blocks calls after its blocked forms; kept apart so that the compiler lays the picks'
// loops out as before).
template <class T, int N, int Taps, bool Ask = false>
inline void picked_blocks(const u8* row, const Cols& c, const Planned& q, const f32* wide, f32* out) {
    if constexpr (kHalfPicks && Taps > 0) {
        if constexpr (N == 4)
            if (q.halves == kPixelPicks) {
                if (q.oneSet) return planned_run<T, N, Taps, true, kPixelPicks, Ask>(row, c, q, wide, out);
                return planned_run<T, N, Taps, false, kPixelPicks, Ask>(row, c, q, wide, out);
            }
        if constexpr (N == 1)
            if (q.halves == kEvenOdd) return even_odd_run<Taps, Ask, std::is_same_v<T, f32>>(row, c, q, wide, out);
        if (q.halves == 2) {
            if (q.oneSet) return planned_run<T, N, Taps, true, 2, Ask>(row, c, q, wide, out);
            return planned_run<T, N, Taps, false, 2, Ask>(row, c, q, wide, out);
        }
        if constexpr (N == 3)
            if (q.halves == kPixelRuns) {
                if (q.oneSet) return planned_run<T, N, Taps, true, kPixelRuns, Ask>(row, c, q, wide, out);
                return planned_run<T, N, Taps, false, kPixelRuns, Ask>(row, c, q, wide, out);
            }
        if (q.halves == 3) {
            if (q.oneSet) return planned_run<T, N, Taps, true, 3, Ask>(row, c, q, wide, out);
            return planned_run<T, N, Taps, false, 3, Ask>(row, c, q, wide, out);
        }
    }
    if constexpr (Taps > 0)
        if (q.oneSet) return planned_run<T, N, Taps, true, 0>(row, c, q, wide, out);
    planned_run<T, N, Taps, false, 0>(row, c, q, wide, out);
}

// The thirds and the pairs of pixels (portable build) in their blocked forms first.
template <class T, int N>
constexpr bool kThirds = tuning::kPortable ? N == 1 || N == 3 : N == 3 && std::is_same_v<T, f32>;

template <class T, int N, int Taps, bool Ask = false>
inline void planned_blocks(const u8* row, const Cols& c, const Planned& q, const f32* wide, f32* out) {
    if constexpr (kThirds<T, N> && Taps == 6)
        if (q.thirds > 0 && thirds_run<T, N>(row, c, q, wide, out)) {
            // The planned blocks' last one again (the same values over the same places; its lanes
            // not stored take zeros).
            Planned last = q;
            last.thirds = 0;
            last.ahead = 0;
            last.plan = q.plan + (q.blocks - 1);
            last.blocks = 1;
            last.direct = q.blocks - 1 < q.direct ? 1 : 0;
            Cols at = c;
            at.left = c.left + q.B * (q.blocks - 1) / N;
            return picked_blocks<T, N, Taps>(row, at, last, wide, out);
        }
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, f32> && N == 3 && Taps == 4)
        if (q.pairs > 0 && pairs_run(row, c, q, out)) {
            // the planned blocks' last one again, as after thirds_run
            Planned last = q;
            last.pairs = 0;
            last.ahead = 0;
            last.plan = q.plan + (q.blocks - 1);
            last.blocks = 1;
            last.direct = q.blocks - 1 < q.direct ? 1 : 0;
            Cols at = c;
            at.left = c.left + q.B * (q.blocks - 1) / N;
            return picked_blocks<T, N, Taps>(row, at, last, wide, out);
        }
#endif
    picked_blocks<T, N, Taps, Ask>(row, c, q, wide, out);
}

// Lanes two pixels apart (a 2:1 column period, blocks of whole pixels, B = 16 or 15 elements
// (three channels), their windows 2 B elements apart): taps 2g and 2g + 1 of block b are the
// even and odd pixels of the 32 elements at rlo + 2 B b + 2 N g, taken straight from the source
// row (nothing outside the row's elements rlo .. rlo + ext - 1 read): the values the picks from
// the widened row give, in the same chain, without the widened row's stores and loads.
constexpr s64 kRowFloats = tuning::tune(tuning::Knob::WideFloats);  // the widened row's capacity (a strip's source span)

template <int N>
constexpr s64 kPlanarB = 16 - 16 % N;

// Not in the portable build, which carries each two-register permutation out in several steps
// and runs the picks from the widened row faster.
constexpr bool kPlanes = !tuning::kPortable;

// The portable build's planar blocks of integer elements: each source row is widened once into
// two planes of floats, its even pixels (pixel 2m of the row's elements rlo.. at element N m of
// the first plane) and its odd ones (pixel 2m + 1 at N m of the second), so that tap k of block
// b, lanes 0 .. 15, is the sixteen floats at element B b + N floor(k / 2) of plane k mod 2 (two
// loads a tap, no permutation): the values and the chain of the picks from the source.
template <class T>
constexpr bool kPixelPlanes = tuning::kPortable && !std::is_same_v<T, f32>;

// The second plane's offset in floats for a row span of ext elements: room for the first plane's
// ceil(ext / 2N) pixels, the sixteen lanes a block's last tap reads past them, and alignment.
template <int N>
constexpr s64 plane_stride(s64 ext) {
    return (N * ((ext / N + 1) / 2) + 16 + 15) & ~s64(15);
}

// One step of the widening into the planes: the pixels of the `read` elements at `at` (16
// elements of one channel or 8u, 8 of 16 bits), its `step` elements as floats from ev (the first
// plane) and ev + stride (the second).
template <class T, int N>
inline void widen_step(const u8* at, f32* ev, s64 stride) {
    constexpr bool bytePixels = N > 1 && sizeof(T) == 1;
    f32* od = ev + stride;
    if constexpr (N == 1) {
        __m256 e, o;
        even_odd8<T>(at, e, o);
        _mm256_storeu_ps(ev, e);
        _mm256_storeu_ps(od, o);
    } else if constexpr (bytePixels) {
        // The 16 bytes in both 128-bit lanes, each plane's eight bytes widened to doublewords by
        // one byte shuffle within the lanes.
        const __m256i x = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        constexpr char Z = -1;
        const __m256i e = N == 4 ? _mm256_setr_epi8(0, Z, Z, Z, 1, Z, Z, Z, 2, Z, Z, Z, 3, Z, Z, Z,
                                                    8, Z, Z, Z, 9, Z, Z, Z, 10, Z, Z, Z, 11, Z, Z, Z)
                                 : _mm256_setr_epi8(0, Z, Z, Z, 1, Z, Z, Z, 2, Z, Z, Z, 6, Z, Z, Z,
                                                    7, Z, Z, Z, 8, Z, Z, Z, 9, Z, Z, Z, 10, Z, Z, Z);
        const __m256i o = N == 4 ? _mm256_setr_epi8(4, Z, Z, Z, 5, Z, Z, Z, 6, Z, Z, Z, 7, Z, Z, Z,
                                                    12, Z, Z, Z, 13, Z, Z, Z, 14, Z, Z, Z, 15, Z, Z, Z)
                                 : _mm256_setr_epi8(3, Z, Z, Z, 4, Z, Z, Z, 5, Z, Z, Z, 9, Z, Z, Z,
                                                    10, Z, Z, Z, 11, Z, Z, Z, 12, Z, Z, Z, 13, Z, Z, Z);
        _mm256_storeu_ps(ev, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(x, e)));
        _mm256_storeu_ps(od, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(x, o)));
    } else {
        const __m256 f = widen8<T>(at);
        _mm_storeu_ps(ev, _mm256_castps256_ps128(f));
        if constexpr (N == 4)
            _mm_storeu_ps(od, _mm256_extractf128_ps(f, 1));
        else
            _mm_storeu_ps(od, _mm256_castps256_ps128(
                                  _mm256_permutevar8x32_ps(f, _mm256_setr_epi32(3, 4, 5, 6, 7, 7, 7, 7))));
    }
}

// The row's ext elements from elem (whole pixels) into the planes at out (the second at out +
// stride): whole steps of pixel pairs where their loads stay within the elements, the last such
// step again at the last pair boundary it reaches (the same values over the same places), the
// rest one element at a time, each step asking for the same bytes of the row `ahead` bytes on
// (the next one the strip widens: a strip narrower than the image reads each row's span on its
// own, which the processor's streams do not bring in ahead). A step's stores may write past its
// pixels (up to two floats, three channels): into the next pair's place, written after it, or
// into the room after the plane.
//   one channel: 16 elements as even/odd pairs of doublewords;
//   8u, three or four channels: the four pixels of 16 bytes (three channels: 12 of them and four
//     more read), the even ones and the odd ones put in the low and high eight bytes, each
//     widened to eight floats;
//   16-bit, three or four channels: two pixels from eight elements, floats 0 .. N - 1 and
//     N .. 2N - 1.
// Two: a second row, `gap` bytes after the first, into the planes at out + outGap in the same
// steps, the next two rows asked for at ahead and ahead2 bytes from the first.
template <class T, int N, bool Two = false>
inline void widen_planes(const u8* row, s64 elem, s64 ext, f32* out, s64 stride, s64 ahead, s64 gap = 0,
                         s64 outGap = 0, s64 ahead2 = 0) {
    constexpr bool bytePixels = N > 1 && sizeof(T) == 1;
    constexpr s64 read = N == 1 || bytePixels ? 16 : 8, step = N == 1 ? 16 : bytePixels ? 4 * N : 2 * N;
    const u8* src = row + elem * s64(sizeof(T));
    auto put = [&](const u8* at, f32* ev) {
        widen_step<T, N>(at, ev, stride);
        if constexpr (Two) widen_step<T, N>(at + gap, ev + outGap, stride);
    };
    s64 i = 0;
    if (ext >= read) {
        const u8* at = src;
        f32* ev = out;
        const u8* last = src + (ext - read) * s64(sizeof(T));
        for (; at + step * s64(sizeof(T)) <= last; at += 2 * step * s64(sizeof(T)), ev += step) {
            _mm_prefetch(reinterpret_cast<const char*>(at + ahead), _MM_HINT_T0);
            if constexpr (Two) _mm_prefetch(reinterpret_cast<const char*>(at + ahead2), _MM_HINT_T0);
            put(at, ev);
            put(at + step * s64(sizeof(T)), ev + step / 2);
        }
        if (at <= last) {
            put(at, ev);
            at += step * s64(sizeof(T));
        }
        i = (at - src) / s64(sizeof(T));
        if (i < ext) {
            i = (ext - read) / (2 * N) * (2 * N);
            put(src + i * s64(sizeof(T)), out + i / 2);
            i += step;
        }
    }
    for (; i < ext; ++i) {
        const s64 px = i / N;
        out[((px & 1) ? stride : 0) + N * (px / 2) + i % N] = load1<T>(row, elem + i);
        if constexpr (Two) out[outGap + ((px & 1) ? stride : 0) + N * (px / 2) + i % N] = load1<T>(row + gap, elem + i);
    }
}

// Folded edges (the portable build's pixel planes of 8u rows): the planes of the row's ext
// elements from elem (whole pixels; elem may lie before the row's first readable pixel), where
// the pixels before element lo or from element hi on (whole pixels) take the pixel at lo or the
// one before hi, as a clamped side does. The first step (elements 0 .. head - 1) and the last
// (tailAt ..) are widened from the 16 bytes of the row's first readable ones (at lo) and last (up
// to hi) put in the step's order by one byte shuffle, the steps between them in place (the
// tail's stores past the row's pixels go to the room after each plane). `vec` false (a row of
// fewer than 16 readable bytes, or a side's pixels beyond one step): the padded pixels one
// element at a time, head and tailAt the whole pixel pairs around them.
template <int N>
struct EdgedSteps {
    s64 head, tailAt, lo, hi;
    __m128i first, last;
    bool vec;
};

template <int N>
inline EdgedSteps<N> edged_steps(s64 elem, s64 ext, s64 lo, s64 hi) {
    constexpr s64 step = N == 1 ? 16 : 4 * N;
    EdgedSteps<N> es{};
    es.lo = lo, es.hi = hi;
    // the element a virtual element v takes
    auto from = [&](s64 v) {
        const s64 px = v >= 0 ? v / N : -((N - 1 - v) / N);  // the pixel holding v (rounded down)
        return std::min(std::max(N * px, lo), hi - N) + (v - N * px);
    };
    const s64 padL = lo > elem ? lo - elem : 0, padR = elem + ext > hi ? elem + ext - hi : 0;
    const s64 tailAt = padR > 0 ? std::max<s64>(0, (hi - elem) / (2 * N) * (2 * N)) : ext;
    es.vec = hi - lo >= 16 && padL <= step && (padR == 0 || (ext - tailAt <= step && elem + tailAt >= hi - 16));
    es.head = padL > 0 ? (es.vec ? step : (padL + 2 * N - 1) / (2 * N) * (2 * N)) : 0;
    es.tailAt = std::max(es.head, tailAt);
    es.vec = es.vec && es.head <= es.tailAt && es.tailAt <= ext;
    if (!es.vec) {
        es.head = std::min(ext, padL > 0 ? (padL + 2 * N - 1) / (2 * N) * (2 * N) : 0);
        es.tailAt = std::max(es.head, tailAt);
        return es;
    }
    alignas(16) u8 f[16], l[16];
    for (s64 i = 0; i < 16; ++i) {
        f[i] = u8(padL > 0 ? from(elem + i) - lo : 0);
        l[i] = u8(padR > 0 ? from(elem + es.tailAt + i) - (hi - 16) : 0);
    }
    es.first = _mm_load_si128(reinterpret_cast<const __m128i*>(f));
    es.last = _mm_load_si128(reinterpret_cast<const __m128i*>(l));
    return es;
}

// A strip's folded edges (Fold), else nothing: the steps and the planes' offset in floats.
template <int N, bool On>
struct FoldState {
    static constexpr s64 shift = 0;
};
template <int N>
struct FoldState<N, true> {
    EdgedSteps<N> steps{};
    s64 shift = 0;
};

// Two: a second row as widen_planes takes it.
template <int N, bool Two = false>
inline void widen_planes_edged(const u8* row, s64 elem, s64 ext, const EdgedSteps<N>& es, f32* out, s64 stride,
                               s64 ahead, s64 gap = 0, s64 outGap = 0, s64 ahead2 = 0) {
    auto middle = [&] {
        widen_planes<u8, N, Two>(row, elem + es.head, es.tailAt - es.head, out + es.head / 2, stride, ahead, gap,
                                 outGap, ahead2);
    };
    if (es.vec) {
        alignas(16) u8 bytes[16];
        auto from = [&](const u8* r, s64 at, __m128i order) {
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes),
                            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + at)), order));
            return bytes;
        };
        if (es.head > 0) {
            widen_step<u8, N>(from(row, es.lo, es.first), out, stride);
            if constexpr (Two) widen_step<u8, N>(from(row + gap, es.lo, es.first), out + outGap, stride);
        }
        if (es.tailAt > es.head) middle();
        if (es.tailAt < ext) {
            widen_step<u8, N>(from(row, es.hi - 16, es.last), out + es.tailAt / 2, stride);
            if constexpr (Two) widen_step<u8, N>(from(row + gap, es.hi - 16, es.last), out + outGap + es.tailAt / 2, stride);
        }
        return;
    }
    auto put = [&](s64 i) {
        const s64 v = elem + i;
        const s64 px = v >= 0 ? v / N : -((N - 1 - v) / N);
        const s64 at = std::min(std::max(N * px, es.lo), es.hi - N) + (v - N * px);
        const s64 p = i / N;
        out[((p & 1) ? stride : 0) + N * (p / 2) + i % N] = f32(row[at]);
        if constexpr (Two) out[outGap + ((p & 1) ? stride : 0) + N * (p / 2) + i % N] = f32(row[gap + at]);
    };
    for (s64 i = 0; i < es.head; ++i) put(i);
    if (es.tailAt > es.head) middle();
    for (s64 i = es.tailAt; i < ext; ++i) put(i);
}

// Lane i < B (pixel i / N, channel i % N) of a planar block: its tap-0 offset 2 N (i / N) + i % N
// from the block's window (lane 15 of three channels, not stored: 30).
template <int N>
struct PlanarLanes {
    s32 even[16];
    constexpr PlanarLanes() : even() {
        for (int i = 0; i < 16; ++i) even[i] = i < kPlanarB<N> ? 2 * N * (i / N) + i % N : 2 * kPlanarB<N>;
    }
};

// One channel of 8 or 16 bits in planes, every block with the first weight set: the doubleword
// i of the 64 bytes at rlo + 64 s holds the E = 4 / size elements E i .. E i + E - 1; its element
// p kept in place (the doubleword's other bits cleared; 16s: the low one moved to the top) is
// that element times a power of two, converted to float exactly. Outputs F i + f (F = E / 2
// phases f, blocks F s .. F s + F - 1) take tap k from element E i + 2 f + k: plane
// (2 f + k) mod E moved (2 f + k) / E doublewords on, its weight scaled by the inverse power,
// exactly (weights zero or of magnitude at least 2^-100), so each product, and so each step of
// the chain, is the one the picks give. Each element is converted once; the two phases of 8u
// are put in order by one permutation per block.
constexpr s64 kPlaneTaps = 8;

template <class T>
constexpr int kPlaneElems = 4 / int(sizeof(T));

// The power of two plane p carries.
template <class T>
constexpr int plane_shift(int p) {
    return std::is_same_v<T, s16> ? 16 : 8 * int(sizeof(T)) * p;
}

// The scaled weights of the set (taps x 16) per tap and phase (16 lanes each): false when a
// scaled weight would not be exact or the count is not served.
template <class T>
inline bool plane_weights(const f32* set, s64 taps, f32* planes) {
    constexpr int E = kPlaneElems<T>, F = E / 2;
    if (taps < 4 || taps > kPlaneTaps || taps % 2 != 0) return false;
    for (s64 k = 0; k < taps; ++k)
        for (s64 f = 0; f < F; ++f) {
            // 2^-shift, exactly
            const f32 inverse = 1.0f / f32(u32(1) << plane_shift<T>(s32((2 * f + k) % E)));
            for (s64 i = 0; i < 16; ++i) {
                const f32 w = set[16 * k + (F * i + f) % 16];
                if (!(w == 0.0f || std::fabs(w) >= 0x1p-100f)) return false;
                planes[(F * k + f) * 16 + i] = w * inverse;
            }
        }
    return true;
}

template <class T, int Taps>
inline void byte_planes(const u8* row, const Cols& c, const Planned& q, f32* out) {
    constexpr int E = kPlaneElems<T>, F = E / 2;
    const s64 len = c.w;
    const u8* base = row + q.rlo * s64(sizeof(T));
    const s64 bytes = q.ext * s64(sizeof(T));
    const __m512i il0 = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i il1 = _mm512_add_epi32(il0, _mm512_set1_epi32(8));
    __m512 wt[F][Taps];
    for (s64 k = 0; k < Taps; ++k)
        for (s64 f = 0; f < F; ++f) wt[f][k] = _mm512_loadu_ps(q.planes + (F * k + f) * 16);
    // The planes of the 64 bytes at 64 s (bytes past the row's elements as 0, unread).
    auto planes = [&](s64 s, __m512* P) {
        const __m512i d = _mm512_maskz_loadu_epi8(first_lanes<64>(bytes - 64 * s), base + 64 * s);
        if constexpr (sizeof(T) == 1) {
            for (int p = 0; p < 3; ++p)
                P[p] = _mm512_cvtepi32_ps(_mm512_and_si512(d, _mm512_set1_epi32(0xFF << (8 * p))));
            P[3] = _mm512_cvtepu32_ps(_mm512_and_si512(d, _mm512_set1_epi32(s32(0xFF000000u))));
        } else {
            const __m512i hi = _mm512_and_si512(d, _mm512_set1_epi32(s32(0xFFFF0000u)));
            if constexpr (std::is_same_v<T, s16>) {
                P[0] = _mm512_cvtepi32_ps(_mm512_slli_epi32(d, 16));
                P[1] = _mm512_cvtepi32_ps(hi);
            } else {
                P[0] = _mm512_cvtepi32_ps(_mm512_and_si512(d, _mm512_set1_epi32(0xFFFF)));
                P[1] = _mm512_cvtepu32_ps(hi);
            }
        }
    };
    // Plane p moved m doublewords on (into the next 64 bytes' Q; m <= (2 F + Taps - 3) / E <= 3).
    auto moved = [](const __m512* P, const __m512* Q, int p, int m) {
        if (m == 0) return P[p];
        const __m512i a = _mm512_castps_si512(P[p]), b = _mm512_castps_si512(Q[p]);
        switch (m) {
            case 1: return _mm512_castsi512_ps(_mm512_alignr_epi32(b, a, 1));
            case 2: return _mm512_castsi512_ps(_mm512_alignr_epi32(b, a, 2));
            default: return _mm512_castsi512_ps(_mm512_alignr_epi32(b, a, 3));
        }
    };
    auto store = [&](s64 b, __m512 h) {
        const s64 e = c.left + 16 * b;
        if (e + 16 <= len) _mm512_storeu_ps(out + e, h);
        else _mm512_mask_storeu_ps(out + e, first_n<16>(q.plan[b].count), h);
    };
    __m512 P[E], Q[E];
    planes(0, P);
    for (s64 s = 0; F * s < q.blocks; ++s) {
        planes(s + 1, Q);
        __m512 h[F];
        for (int f = 0; f < F; ++f) {
            h[f] = _mm512_setzero_ps();
            for (int k = 0; k < Taps; ++k)
                h[f] = ZeroChain::step(h[f], moved(P, Q, (2 * f + k) % E, (2 * f + k) / E), wt[f][k]);
        }
        if constexpr (F == 1) {
            store(s, h[0]);
        } else {
            store(2 * s, _mm512_permutex2var_ps(h[0], il0, h[1]));
            if (2 * s + 1 < q.blocks) store(2 * s + 1, _mm512_permutex2var_ps(h[0], il1, h[1]));
        }
        for (int p = 0; p < E; ++p) P[p] = Q[p];
    }
}

template <class T, int N, int Taps, bool OneSet>
inline void planar_run(const u8* row, const Cols& c, const Planned& q, f32* out) {
    if constexpr (sizeof(T) <= 2 && N == 1 && OneSet && Taps >= 4 && Taps <= kPlaneTaps)
        if (q.planes) return byte_planes<T, Taps>(row, c, q, out);
    constexpr s64 B = kPlanarB<N>;
    static constexpr PlanarLanes<N> kLanes{};
    const s64 taps = Taps > 0 ? Taps : c.taps, len = N * c.w;
    // Lanes not stored raise no flag. Blocks of fifteen (three channels): lane 15 is lane 14 again
    // (its elements and weights: the same steps over the same operands, the flags of a stored
    // lane); the last block's lanes past its count take zeros by the picks' mask.
    const __m512i dup = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, B < 16 ? 14 : 15);
    const __m512i even = _mm512_permutexvar_epi32(dup, _mm512_loadu_si512(kLanes.even));
    const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(N));
    auto weights = [&](const f32* at) {
        const __m512 w = _mm512_loadu_ps(at);
        if constexpr (B < 16) return _mm512_permutexvar_ps(dup, w);
        else return w;
    };
    __m512 wr[OneSet ? Taps : 1];
    if constexpr (OneSet)
        for (s64 k = 0; k < Taps; ++k) wr[k] = weights(q.weights + 16 * k);
    // The even and odd pixels of the 32 elements at `at` (load: full or within the row's); Masked:
    // the lanes past `live` zeros.
    auto pixels = [&](s64 at, auto load, __m512& ev, __m512& od, auto masked, __mmask16 live) {
        const u8* from = row + (q.rlo + at) * s64(sizeof(T));
        const s64 left = q.ext - at;
        const __m512 lo = load(from, left), hi = load(from + 16 * s64(sizeof(T)), left - 16);
        if constexpr (decltype(masked)::value) {
            ev = _mm512_maskz_permutex2var_ps(live, lo, even, hi);
            od = _mm512_maskz_permutex2var_ps(live, lo, odd, hi);
        } else {
            ev = _mm512_permutex2var_ps(lo, even, hi);
            od = _mm512_permutex2var_ps(lo, odd, hi);
        }
    };
    auto full = [](const u8* at, s64) { return widen16<T>(at); };
    auto within = [](const u8* at, s64 n) { return load16<T>(at, n); };
    // Block b from pair(g, ev, od), its taps 2g (even) and 2g + 1 (odd).
    auto block = [&](s64 b, auto pair) {
        const Plan& p = q.plan[b];
        const f32* wb = q.weights + s64(p.set) * taps * 16;
        auto weight = [&](s64 k) { return OneSet ? wr[k] : weights(wb + 16 * k); };
        __m512 h, ev, od;
        if (taps == 2) {
            pair(0, ev, od);
            h = Lerp::of(ev, od, weight(1));
        } else {
            h = _mm512_setzero_ps();
            for (s64 g = 0; 2 * g < taps; ++g) {
                pair(g, ev, od);
                h = ZeroChain::step(h, ev, weight(2 * g));
                h = ZeroChain::step(h, od, weight(2 * g + 1));
            }
        }
        const s64 e = N * c.left + B * b;
        if (e + 16 <= len) _mm512_storeu_ps(out + e, h);
        else _mm512_mask_storeu_ps(out + e, first_n<16>(p.count), h);
    };
    const s64 last = q.blocks - 1;
    const __mmask16 lastLive = q.blocks > 0 ? first_n<16>(q.plan[last].count) : 0;
    auto loaded = [&](s64 b, auto load, auto masked) {
        return [&, b, load, masked](s64 g, __m512& ev, __m512& od) {
            pixels(2 * B * b + 2 * N * g, load, ev, od, masked, lastLive);
        };
    };
    using Whole = std::false_type;
    using Last = std::true_type;
    s64 b = 0;
    // Blocks whose next window lies within the row's: the pixels of window b + 1 follow those of
    // window b (B lanes on), so taps 2g and 2g + 1 are the pixels of window b moved N g lanes on
    // into those of window b + 1 (three channels: past lane 14, lane 15 not stored, skipped; lane
    // 15 lane 14's), kept for the next block.
    {
        const s64 room = q.ext - 2 * B - 32;  // the last window start 2 B b with window b + 1 inside
        const s64 carried = N * (taps - 2) > 2 * B || room < 0 ? 0 : std::min<s64>(room / (2 * B) + 1, q.blocks);
        const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        __m512 E, O, En, On;
        if (carried > 0) pixels(0, full, E, O, Whole{}, 0);
        auto step = [&](auto masked) {
            constexpr bool M = decltype(masked)::value;
            pixels(2 * B * (b + 1), full, En, On, Whole{}, 0);
            block(b, [&](s64 g, __m512& ev, __m512& od) {
                if (g == 0) {
                    ev = E, od = O;
                    if constexpr (M) ev = _mm512_maskz_mov_ps(lastLive, E), od = _mm512_maskz_mov_ps(lastLive, O);
                } else {
                    __m512i by = _mm512_add_epi32(lane, _mm512_set1_epi32(s32(N * g)));
                    if constexpr (B < 16) {
                        by = _mm512_mask_add_epi32(by, _mm512_cmpge_epi32_mask(by, _mm512_set1_epi32(s32(B))), by,
                                                   _mm512_set1_epi32(s32(16 - B)));
                        by = _mm512_permutexvar_epi32(dup, by);
                    }
                    if constexpr (M) {
                        ev = _mm512_maskz_permutex2var_ps(lastLive, E, by, En);
                        od = _mm512_maskz_permutex2var_ps(lastLive, O, by, On);
                    } else {
                        ev = _mm512_permutex2var_ps(E, by, En);
                        od = _mm512_permutex2var_ps(O, by, On);
                    }
                }
            });
            E = En, O = On;
        };
        for (; b < std::min(carried, last); ++b) step(Whole{});
        for (; b < carried; ++b) step(Last{});
    }
    // The blocks before `inner` read all their taps' elements within the row's (full loads).
    const s64 room = q.ext - 32 - N * (taps - 2);  // the last window start 2 B b they may take
    const s64 inner = room < 0 ? 0 : std::min<s64>(room / (2 * B) + 1, q.blocks);
    for (; b < std::min(inner, last); ++b) block(b, loaded(b, full, Whole{}));
    for (; b < inner; ++b) block(b, loaded(b, full, Last{}));
    for (; b < last; ++b) block(b, loaded(b, within, Whole{}));
    for (; b < q.blocks; ++b) block(b, loaded(b, within, Last{}));
}

template <class T, int N, int Taps>
inline void planar_blocks(const u8* row, const Cols& c, const Planned& q, f32* out) {
    if constexpr (Taps > 0)
        if (q.oneSet) return planar_run<T, N, Taps, true>(row, c, q, out);
    planar_run<T, N, Taps, false>(row, c, q, out);
}

// Two source rows at a time (plane_run's Pair): the second row's planes and row buffer, and the
// destination row whose four row taps are the two rows before them (r0, r1, already filtered)
// and these two, with its row weights wy. Over the whole blocks r0 may hold instead the first two
// steps of the row's chain (held; r1 is then not read there), and the next destination row's
// first two steps, from the two new rows and its weights wn, go to out in place of the first
// new row (wn null: no next row; the second new row is then stored there as well).
struct PairRows {
    const f32* wide;
    f32* out;
    const f32* r0;
    const f32* r1;
    const f32* wy;
    u8* d;
    bool held;
    const f32* wn;
};

template <class T>
inline void store16(u8* d, s64 e, __mmask16 m, __m512 v);
template <class T>
inline void col_pass(u8* d, s64 count, s64 taps, const f32* w, f32* const* ring, s64 first);

// The portable build's planar blocks from the pixel planes at wide (kPixelPlanes), by halves of
// eight lanes in the processor's registers; the weights of OneSet in them. Pair: the blocks of
// two source rows (the second's planes and row buffer in pr), and each block's sixteen results of
// the destination row formed from its four rows' values while the two new ones are in registers:
// the column pass's chain (tap k's weight times its value, from zero, in tap order) and its
// stores; the lanes after the last whole block by the column pass itself.
template <class T, int N, int Taps, bool OneSet, bool Pair = false>
inline void plane_run(const Cols& c, const Planned& q, const f32* wide, f32* out, const PairRows* pr = nullptr) {
    constexpr s64 B = kPlanarB<N>;
    const s64 taps = Taps > 0 ? Taps : c.taps, len = N * c.w;
    const s64 stride = plane_stride<N>(q.ext);
    __m256 w8[OneSet ? 2 * Taps : 1];
    if constexpr (OneSet)
        for (s64 k = 0; k < Taps; ++k) {
            w8[2 * k] = _mm256_loadu_ps(q.weights + 16 * k);
            w8[2 * k + 1] = _mm256_loadu_ps(q.weights + 16 * k + 8);
        }
    // Block b's halves at o (the row buffer) from pl (the planes).
    auto block8 = [&](s64 b, const f32* pl, __m256& lo, __m256& hi) {
        const f32* wb = q.weights + s64(q.plan[b].set) * taps * 16;
        auto half = [&](s64 l) {
            auto value = [&](s64 k) { return _mm256_loadu_ps(pl + ((k & 1) ? stride : 0) + N * (k >> 1) + l); };
            auto weight = [&](s64 k) { return OneSet ? w8[2 * k + l / 8] : _mm256_loadu_ps(wb + 16 * k + l); };
            if (taps == 2) return Lerp::of(value(0), value(1), weight(1));
            __m256 h = _mm256_setzero_ps();
            for (s64 k = 0; k < taps; ++k) h = ZeroChain::step(h, value(k), weight(k));
            return h;
        };
        lo = half(0);
        hi = half(8);
    };
    // The blocks with sixteen floats of the row buffer from their first (whole stores), then
    // the others (the last, or none).
    const s64 e0 = N * c.left, whole = std::min<s64>(q.blocks, len < e0 + 16 ? 0 : (len - e0 - 16) / B + 1);
    f32* o = out + e0;
    const f32* pl = wide;
    s64 b = 0;
    if constexpr (Pair) {
        const f32* pl2 = pr->wide;  // the second row's planes and row buffer
        f32* o2 = pr->out + e0;
        __m256 wy[4];
        for (int k = 0; k < 4; ++k) wy[k] = _mm256_broadcast_ss(pr->wy + k);
        const f32* r0 = pr->r0 + e0;
        const f32* r1 = pr->r1 + e0;
        __m256 wn[2] = {_mm256_setzero_ps(), _mm256_setzero_ps()};
        if (pr->wn)
            for (int k = 0; k < 2; ++k) wn[k] = _mm256_broadcast_ss(pr->wn + k);
        // The sixteen results stored as store16 stores them: limited to 255 in float (a NaN lane
        // stays NaN), converted, then packed by the saturating packs, which keep 0 .. 255 and
        // take every negative lane (and a NaN's 0x80000000) to 0.
        auto put = [&](s64 e, __m256 a, __m256 z) {
            auto lanes = [](__m256 x) { return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_set1_ps(255.0f), x)); };
            const __m256i w = _mm256_packs_epi32(lanes(a), lanes(z));
            const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w, w),
                                                              _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pr->d + e), _mm256_castsi256_si128(bytes));
        };
        auto blocks = [&](auto held, auto next) {
            for (; b < whole; ++b, o += B, o2 += B, pl += B, pl2 += B, r0 += B, r1 += B) {
                __m256 lo, hi, lo2, hi2;
                block8(b, pl, lo, hi);
                block8(b, pl2, lo2, hi2);
                // the first two steps of a row's chain: those of the row's first two taps
                auto two = [](__m256 v0, __m256 v1, const __m256* w) {
                    return ZeroChain::step(ZeroChain::step(_mm256_setzero_ps(), v0, w[0]), v1, w[1]);
                };
                if constexpr (next) {
                    _mm256_storeu_ps(o, two(lo, lo2, wn));
                    _mm256_storeu_ps(o + 8, two(hi, hi2, wn));
                } else {
                    _mm256_storeu_ps(o, lo);
                    _mm256_storeu_ps(o + 8, hi);
                    _mm256_storeu_ps(o2, lo2);
                    _mm256_storeu_ps(o2 + 8, hi2);
                }
                auto column = [&](s64 l, __m256 v2, __m256 v3) {
                    __m256 acc;
                    if constexpr (held) acc = _mm256_loadu_ps(r0 + l);
                    else acc = two(_mm256_loadu_ps(r0 + l), _mm256_loadu_ps(r1 + l), wy);
                    acc = ZeroChain::step(acc, v2, wy[2]);
                    return ZeroChain::step(acc, v3, wy[3]);
                };
                put(o - out, column(0, lo, lo2), column(8, hi, hi2));
            }
        };
        const bool next = pr->wn != nullptr;
        if (pr->held) {
            if (next) blocks(std::true_type{}, std::true_type{});
            else blocks(std::true_type{}, std::false_type{});
        } else {
            if (next) blocks(std::false_type{}, std::true_type{});
            else blocks(std::false_type{}, std::false_type{});
        }
        const s64 done = o - out;
        for (; b < q.blocks; ++b, o += B, o2 += B, pl += B, pl2 += B) {
            __m256 lo, hi;
            block8(b, pl, lo, hi);
            store_first(o, len - (o - out), lo, hi);
            block8(b, pl2, lo, hi);
            store_first(o2, len - (o - out), lo, hi);
        }
        if (done < len) {
            f32* rows[4] = {const_cast<f32*>(pr->r0) + done, const_cast<f32*>(pr->r1) + done, out + done,
                            pr->out + done};
            col_pass<T>(pr->d + done * s64(sizeof(T)), len - done, 4, pr->wy, rows, 0);
        }
        return;
    }
    for (; b < whole; ++b, o += B, pl += B) {
        __m256 lo, hi;
        block8(b, pl, lo, hi);
        _mm256_storeu_ps(o, lo);
        _mm256_storeu_ps(o + 8, hi);
    }
    for (; b < q.blocks; ++b, o += B, pl += B) {
        __m256 lo, hi;
        block8(b, pl, lo, hi);
        store_first(o, len - (o - out), lo, hi);
    }
}

// Two source rows and the destination row from them and the two before (PairRows): the row's
// elements all in planar blocks (no edge columns), four column taps.
template <class T, int N>
inline void plane_pair(const Cols& c, const Planned& q, const f32* wide, f32* out, const PairRows& pr) {
    if (c.taps == 4) {
        if (q.oneSet) return plane_run<T, N, 4, true, true>(c, q, wide, out, &pr);
        return plane_run<T, N, 4, false, true>(c, q, wide, out, &pr);
    }
    plane_run<T, N, 0, false, true>(c, q, wide, out, &pr);
}

template <class T, int N, int Taps>
inline void plane_blocks(const Cols& c, const Planned& q, const f32* wide, f32* out) {
    if constexpr (Taps > 0)
        if (q.oneSet) return plane_run<T, N, Taps, true>(c, q, wide, out);
    plane_run<T, N, Taps, false>(c, q, wide, out);
}

// The edge columns of a planned row pass in one vector: lane l < nl is element l of the left
// columns, the next nr lanes the elements of the right ones (columns from rightFrom on), each tap
// picked from a window of up to 32 elements at its side (lo[0], lo[1]); with both windows 16
// elements or fewer, one permutation of the two takes every lane. The values and the chain are
// those of the clamped table's reads, one element at a time. The lanes past the columns take
// zeros (weights 0), which raise no flag: a value of the window there (an infinity times 0)
// raised the invalid flag no column's step raises.
constexpr s64 kEdgeTaps = 8;

struct EdgeLanes {
    alignas(64) s32 idx[kEdgeTaps][16];  // tap m of lane l: its element in its side's windows
    alignas(64) f32 w[kEdgeTaps][16];    // and its weight (lanes past nl + nr: 0)
    s64 lo[2], span[2];
    s64 rightAt;                         // the right lanes' element of the row buffer, less nl
    __mmask16 left, right;
    bool one;                            // both windows within 16 elements
};

// The plan of the edge lanes of a strip's planned rows: false (the columns one element at a time)
// in the portable build (its permutations of two registers cost more than the elements' reads)
// and for one channel (a lane or two: the element at a time is as quick), when the lanes exceed 16,
// the taps kEdgeTaps, or a side's window 32 elements.
template <int N>
inline bool edge_lanes(const Cols& c, s64 rightFrom, EdgeLanes& el) {
    const s64 nl = N * c.left, nr = N * (c.w - rightFrom), taps = c.taps;
    if (tuning::kPortable || N == 1 || nl + nr == 0 || nl + nr > 16 || taps > kEdgeTaps) return false;
    auto side = [&](s64 l) { return l < nl ? 0 : 1; };
    auto column = [&](s64 l) { return l < nl ? l / N : rightFrom + (l - nl) / N; };
    auto offset = [&](s64 l, s64 m) {
        const s64 j = column(l);
        const s64 row = l < nl ? j : c.left + j - (c.w - c.right);
        return s64(c.table[row * taps + m]) + l % N;
    };
    s64 hi[2] = {0, 0};
    bool seen[2] = {false, false};
    el.lo[0] = el.lo[1] = 0;
    for (s64 l = 0; l < nl + nr; ++l)
        for (s64 m = 0; m < taps; ++m) {
            const s64 o = offset(l, m), sd = side(l);
            el.lo[sd] = seen[sd] ? std::min(el.lo[sd], o) : o;
            hi[sd] = seen[sd] ? std::max(hi[sd], o) : o;
            seen[sd] = true;
        }
    for (int sd = 0; sd < 2; ++sd) el.span[sd] = seen[sd] ? hi[sd] - el.lo[sd] + 1 : 0;
    if (el.span[0] > 32 || el.span[1] > 32) return false;
    el.one = el.span[0] <= 16 && el.span[1] <= 16;
    el.left = first_lanes<16>(nl);
    el.right = __mmask16(first_lanes<16>(nl + nr) & ~el.left);
    el.rightAt = N * rightFrom - nl;
    for (s64 m = 0; m < taps; ++m)
        for (s64 l = 0; l < 16; ++l) {
            const bool in = l < nl + nr;
            el.idx[m][l] = in ? s32(offset(l, m) - el.lo[side(l)] + (el.one && side(l) == 1 ? 16 : 0)) : 0;
            el.w[m][l] = in ? c.weights[column(l) * taps + m] : 0.0f;
        }
    return true;
}

template <class T, int Taps>
inline void edge_vector(const u8* row, const EdgeLanes& el, s64 taps, f32* out) {
    const s64 n = Taps > 0 ? Taps : taps;
    auto at = [&](int sd, s64 q) { return row + (el.lo[sd] + 16 * q) * s64(sizeof(T)); };
    const __m512 a0 = load16<T>(at(0, 0), el.span[0]), b0 = load16<T>(at(1, 0), el.span[1]);
    __m512 a1 = a0, b1 = b0;
    if (!el.one) a1 = load16<T>(at(0, 1), el.span[0] - 16), b1 = load16<T>(at(1, 1), el.span[1] - 16);
    auto value = [&](s64 m) {
        const __m512i i = _mm512_load_si512(el.idx[m]);
        if constexpr (tuning::kPortable) {  // never taken (no edge lanes there): the code as it was
            if (el.one) return _mm512_permutex2var_ps(a0, i, b0);
            return _mm512_mask_blend_ps(el.right, _mm512_permutex2var_ps(a0, i, a1), _mm512_permutex2var_ps(b0, i, b1));
        } else {
            if (el.one) return _mm512_maskz_permutex2var_ps(el.left | el.right, a0, i, b0);
            return _mm512_mask_blend_ps(el.right, _mm512_maskz_permutex2var_ps(el.left, a0, i, a1),
                                        _mm512_permutex2var_ps(b0, i, b1));
        }
    };
    auto weight = [&](s64 m) { return _mm512_load_ps(el.w[m]); };
    __m512 h;
    if (n == 2) {
        const __m512 v0 = value(0), v1 = value(1);
        h = Lerp::of(v0, v1, weight(1));
    } else {
        h = _mm512_setzero_ps();
        for (s64 m = 0; m < n; ++m) h = ZeroChain::step(h, value(m), weight(m));
    }
    _mm512_mask_storeu_ps(out, el.left, h);
    _mm512_mask_storeu_ps(out + el.rightAt, el.right, h);
}

// The edge columns through the clamped table, the middle ones in planned blocks (or planes);
// Taps > 0: the tap count as a constant.
template <class T, int N, int Taps>
inline void planned_row(const u8* row, const Cols& c, const Planned& q, const f32* wide, f32* out) {
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, f32> && N == 1 && Taps == 4)
        if (q.halves == kEvenOddWhole) return even_odd_whole<Taps>(row, c, q, out);
#endif
    auto edge = [&](s64 j, const s32* tab) { edge_column<T, N, Taps>(row, c, j, tab, out); };
    const s64 midEnd = std::max(c.left, c.w - c.right);
    if (!q.edges)
        for (s64 j = 0; j < c.left; ++j) edge(j, c.table + j * c.taps);
    if ((kPlanes || kPixelPlanes<T>) && q.planar) {
        if constexpr (kPixelPlanes<T>) plane_blocks<T, N, Taps>(c, q, wide, out);
        else if constexpr (kPlanes) planar_blocks<T, N, Taps>(row, c, q, out);
    } else {
#ifdef ZOT_EMULATED_AVX512
        if (std::is_same_v<T, f32> && q.ahead != 0) planned_blocks<T, N, Taps, true>(row, c, q, wide, out);
        else planned_blocks<T, N, Taps>(row, c, q, wide, out);
#else
        planned_blocks<T, N, Taps>(row, c, q, wide, out);
#endif
    }
    // After the blocks, whose last lanes may run into the right columns.
    if (q.edges) return edge_vector<T, Taps>(row, *q.edges, c.taps, out);
    for (s64 j = midEnd; j < c.w; ++j) edge(j, c.table + (c.left + j - (c.w - c.right)) * c.taps);
}

template <class T, int N>
inline void row_pass_planned(const u8* row, const Cols& c, const Planned& q, const f32* wide, f32* out) {
    switch (c.taps) {
        case 2: return planned_row<T, N, 2>(row, c, q, wide, out);
        case 4: return planned_row<T, N, 4>(row, c, q, wide, out);
        case 6: return planned_row<T, N, 6>(row, c, q, wide, out);
        case 8: return planned_row<T, N, 8>(row, c, q, wide, out);
        default: return planned_row<T, N, 0>(row, c, q, wide, out);
    }
}

// --- Column pass -------------------------------------------------------------------------------

// Sixteen results stored as T (the first m lanes), limited, rounded and saturated as the cubic's
// column pass does.
template <class T>
inline void store16(u8* d, s64 e, __mmask16 m, __m512 v) {
    store_sat16<T>(reinterpret_cast<T*>(d) + e, m, v);
}

// Taps k = 0.. of the window from ring[first] on, wrapping to ring[0]. Full vectors go four at a
// time (each its own chain), the tail under a mask. Taps > 0: that many taps, unrolled, the rows
// of the window put in order once; 0: any count.
template <class T, int Taps>
inline void col_taps(u8* d, s64 count, s64 taps, const f32* w, f32* const* ring, s64 first) {
    const s64 n = Taps > 0 ? Taps : taps;
    auto at = [&](s64 k) { return ring[first + k < n ? first + k : first + k - n]; };
    const f32* rows[Taps > 0 ? Taps : 1];
    if constexpr (Taps > 0)
        for (s64 k = 0; k < n; ++k) rows[k] = at(k);
    auto tap = [&](s64 k) { return Taps > 0 ? rows[k] : at(k); };
    auto pixel = [&](s64 e, auto load) {
        if (n == 2) return Lerp::of(load(tap(0) + e), load(tap(1) + e), _mm512_set1_ps(w[1]));
        __m512 acc = _mm512_setzero_ps();
        for (s64 k = 0; k < n; ++k) acc = ZeroChain::step(acc, load(tap(k) + e), _mm512_set1_ps(w[k]));
        return acc;
    };
    auto full = [](const f32* r) { return _mm512_loadu_ps(r); };
    s64 e = 0;
    for (; e + 64 <= count; e += 64) {
        __m512 v[4];
        for (int u = 0; u < 4; ++u) v[u] = pixel(e + 16 * u, full);
        if constexpr (tuning::kPortable && std::is_same_v<T, u8>) {
            // The portable build packs the 64 lanes (within 0 .. 255 as store_sat limits them)
            // two registers of 32 bytes at a time: two saturating packs (which keep the values),
            // then the doublewords in order.
            __m256i r[8];
            for (int u = 0; u < 4; ++u) {
                const __m512i x = sat_detail::lanes_of<u8>(v[u]);
                r[2 * u] = _mm512_castsi512_si256(x);
                r[2 * u + 1] = _mm512_extracti64x4_epi64(x, 1);
            }
            const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
            for (int g = 0; g < 2; ++g) {
                const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(r[4 * g], r[4 * g + 1]),
                                                      _mm256_packs_epi32(r[4 * g + 2], r[4 * g + 3]));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e + 32 * g), _mm256_permutevar8x32_epi32(b, order));
            }
        } else {
            for (int u = 0; u < 4; ++u) store16<T>(d, e + 16 * u, 0xFFFF, v[u]);
        }
    }
    for (; e + 16 <= count; e += 16) store16<T>(d, e, 0xFFFF, pixel(e, full));
    if (e < count) {
        const __mmask16 m = first_n<16>(count - e);
        store16<T>(d, e, m, pixel(e, [m](const f32* r) { return _mm512_maskz_loadu_ps(m, r); }));
    }
}

template <class T>
inline void col_pass(u8* d, s64 count, s64 taps, const f32* w, f32* const* ring, s64 first) {
    switch (taps) {
        case 2: return col_taps<T, 2>(d, count, taps, w, ring, first);
        case 4: return col_taps<T, 4>(d, count, taps, w, ring, first);
        case 6: return col_taps<T, 6>(d, count, taps, w, ring, first);
        case 8: return col_taps<T, 8>(d, count, taps, w, ring, first);
        default: return col_taps<T, 0>(d, count, taps, w, ring, first);
    }
}

// --- Tile driver -------------------------------------------------------------------------------

struct Edges {
    bool cT, cB, cL, cR;  // sides whose taps take the edge row or column
};

namespace exact {
inline bool steps_of_two(const s32* xi, s64 from, s64 to);
}

// A strip of one channel of 32f, four taps each way, every column's taps 2 elements on from the
// last one's with column 0's weights: the plan strip() would make is known without making it
// (blocks of 16 from the first middle column, lane i at offset 2 i, one weight set, even and odd
// floats of whole rows), and the strips of whole row pairs (even_odd_pairs) read only its first
// block's window, its last block's window and count, the row span and the set. Those are formed
// at `at` (used bytes of the strip's work areas) on the plan's conditions: its room and its set's
// within budget, the widened row's capacity, no requests for the next row. False, having written
// nothing but its work areas, when the columns or the rows are not such (strip() then makes the
// plan); kept out of strip() so that its code is laid out as before. The AVX-512 build's strips
// (planar_pairs) read the same, on the conditions of its planar plan with one set: its room and,
// past the first block, the room of the candidate set every block forms before it is found equal
// to the first; no limit on the source span, edge columns through the clamped table.
__attribute__((noinline)) inline bool unplanned_pairs(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 x0,
                                                      s64 y0, s64 w, s64 h, Edges e, const Spec* s, const Cols& cols,
                                                      s64 sx, s64 sy, s64 L, s64 rightFrom, s64 used, s64 budget,
                                                      u8* at, f32* const* ring) {
    constexpr s64 xT = 4, yT = 4, hx = 2, hy = 2;
    const s64 srcW = s->cols.srcLen, srcH = s->rows.srcLen;
    if (tuning::kPortable && !(L == 0 || w - rightFrom == 0 || srcW >= 16)) return false;
    const s32* xi = s->cols.index + x0;
    const s64 o0 = s64(xi[0]) - hx + 1 - sx;
    // every column's taps 2 elements on from the last one's (xi[j] = xi[0] + 2 j), eight columns a
    // step: a column a step took some 300 cycles at 128 columns
    bool whole = std::memcmp(cols.weights, cols.weights + xT, 4 * xT * (w - 1)) == 0;
    whole = whole && exact::steps_of_two(xi, 0, w);
    const s64 mid = rightFrom - L, blocks = (mid + 15) / 16, nLast = mid - 16 * (blocks - 1);
    const s64 rlo = o0 + 2 * L, ext = 2 * (mid - 1) + xT;
    const bool askNext = tuning::kPortable && 4 * ext <= 3 * srcW && srcH * (srcStep < 0 ? -srcStep : srcStep) >= (s64(1) << 21);
    // the plan's blocks, then its set and (a block after the first one) the candidate set that
    // block forms before it is found equal to the first: in the portable build a partial last
    // block only (a whole one takes its set without), in the AVX-512 build every one
    const s64 setBytes = 64 * xT, sets = blocks > 1 && (nLast < 16 || !tuning::kPortable) ? 2 : 1;
    if (!whole || askNext || (tuning::kPortable && ext > kRowFloats) || used + a32(32 * blocks) + a32(setBytes * sets) > budget)
        return false;
    Plan* plan = reinterpret_cast<Plan*>(at);
    f32* set = reinterpret_cast<f32*>(at + a32(32 * blocks));
    const s64 n0 = std::min<s64>(16, mid);
    for (s64 k = 0; k < xT; ++k)
        for (s64 i = 0; i < 16; ++i) set[k * 16 + i] = i < n0 ? cols.weights[k] : 0.0f;
    auto planOf = [&](s64 b) {
        const s64 n = std::min<s64>(16, mid - 16 * b);
        Plan& pb = plan[b];
        pb = Plan{};
        pb.lo = s32(rlo + 32 * b);
        pb.count = u16(n);
        for (s64 i = 0; i < n; ++i) pb.idx[i] = u8(2 * i);
        pb.hi = u16(n > 8 ? 16 : 0);
    };
    planOf(0);
    planOf(blocks - 1);
    Planned q{};
    q.blocks = blocks;
    q.B = 16;
    q.rlo = rlo;
    q.ext = ext;
    q.plan = plan;
    q.weights = set;
    q.oneSet = true;
#ifdef ZOT_EMULATED_AVX512
    q.halves = kEvenOddWhole;
    return even_odd_pairs(src8, srcStep, dst8, dstStep, sy, e.cT ? 0 : std::numeric_limits<s64>::min(),
                          e.cB ? srcH - 1 : std::numeric_limits<s64>::max(), s->rows.index + y0, h, hy,
                          s->rows.weights32f + y0 * yT, cols, q, ring);
#else
    return planar_pairs(src8, srcStep, dst8, dstStep, sy, e.cT ? 0 : std::numeric_limits<s64>::min(),
                        e.cB ? srcH - 1 : std::numeric_limits<s64>::max(), s->rows.index + y0, h, hy,
                        s->rows.weights32f + y0 * yT, cols, q, ring);
#endif
}

#ifndef ZOT_EMULATED_AVX512
// The AVX-512 build's strips of one channel of 32f, four taps each way, at 2:1 both ways
// (unplanned_pairs, planar_pairs), tried before strip() takes the strip: the clamped table of its
// edge columns and the ring laid out from buf as strip() lays them, so that the plan's room is
// asked for after the same areas. False, having written nothing but its work areas, for other
// strips (strip() then does it as it always has). In antialias_whole.cpp, so that the entries'
// unit keeps its code as it is.
bool planar_strip(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 x0, s64 y0, s64 w, s64 h, Edges e,
                  const Spec* s, u8* buf, s64 budget);
#endif

// One strip of a tile: columns x0.. (w of them) of the destination, rows y0.. (h), src at the
// strip's source corner. Its work areas within budget bytes of buf, each on a 32-byte boundary:
// the clamped table, the ring's pointers and rows, then either the blocks' plans and their
// distinct weight sets (the widened row on the stack), or the column offsets and the column of
// each row-buffer element for the per-block windows and gathers, used when a block's lanes spread
// over 64 elements or more or the plan does not fit. Returns false, having written nothing, when
// the plan does not fit and fit is asked; else the strip is done.
template <class T, int N, bool Fold = kPixelPlanes<T> && sizeof(T) == 1>
inline bool strip(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 x0, s64 y0, s64 w, s64 h,
                  Edges e, const Spec* s, u8* buf, s64 budget, bool fit) {
    const s64 hx = s->halfTapsX, hy = s->halfTapsY, xT = 2 * hx, yT = 2 * hy;
    const s64 sy = corner(s->rows, y0), sx = corner(s->cols, x0);
    const s64 srcW = s->cols.srcLen, srcH = s->rows.srcLen;
    const s64 rightGap = s64(s->cols.dstLen) - x0 - w;
    const s64 L = e.cL && s->cols.lowEdgeCount > x0 ? std::min<s64>(s->cols.lowEdgeCount - x0, w) : 0;
    const s64 R = e.cR && s->cols.highEdgeCount > rightGap ? std::min<s64>(s->cols.highEdgeCount - rightGap, w) : 0;

    u8* const start = align_up(buf, 32);
    u8* p = start;
    auto take = [&p](s64 bytes) {
        u8* q = p;
        p += a32(bytes);
        return q;
    };
    auto room = [&](s64 bytes) { return (p - start) + a32(bytes) <= budget; };
    s32* table = reinterpret_cast<s32*>(take(4 * (L + R) * xT));
    f32** ring = reinterpret_cast<f32**>(take(8 * yT));
    for (s64 k = 0; k < yT; ++k) ring[k] = reinterpret_cast<f32*>(take(4 * N * w));

    const s32* xi = s->cols.index + x0;
    auto clampCol = [&](s64 q) {
        if (e.cL) q = std::max<s64>(q, 0);
        if (e.cR) q = std::min<s64>(q, srcW - 1);
        return s32(N * (q - sx));
    };
    const s64 rightFrom = std::max(L, w - R);
    for (s64 j = 0; j < L; ++j)
        for (s64 m = 0; m < xT; ++m) table[j * xT + m] = clampCol(s64(xi[j]) - hx + 1 + m);
    for (s64 j = rightFrom; j < w; ++j)
        for (s64 m = 0; m < xT; ++m)
            table[(L + j - (w - R)) * xT + m] = clampCol(s64(xi[j]) - hx + 1 + m);
    Cols cols{w, xT, L, R, nullptr, nullptr, table, s->cols.weights32f + x0 * xT};
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, f32> && N == 1)
        if (xT == 4 && yT == 4 && w >= 8 && rightFrom > L &&
            unplanned_pairs(src8, srcStep, dst8, dstStep, x0, y0, w, h, e, s, cols, sx, sy, L, rightFrom, p - start,
                            budget, p, ring))
            return true;
#endif

    // The plan of the middle columns' blocks: element e of the row buffer (column j = e / N)
    // takes its tap 0 from element N (x_j - hx + 1 - sx) + e - N j of the row.
    Planned q{};
    alignas(64) f32 planeW[2 * kPlaneTaps * 16];
    EdgeLanes edgeLanes;
    // The portable build's pixel planes (Fold): edge columns whose taps, unclamped, continue the
    // 2:1 steps of the others join the planar blocks, from planes whose pixels past a clamped side
    // are its edge pixel (the clamped table's values), so that the whole row goes in blocks; a
    // strip whose plan then does not take the planes is made again without.
    bool fold = false;
    if constexpr (Fold) {
        fold = L > 0 || R > 0;
        const s64 o0 = s64(xi[0]) - hx + 1 - sx;
        for (s64 j = 1; j < w && fold; ++j) fold = s64(xi[j]) - hx + 1 - sx == o0 + 2 * j;
    }
    const s64 e0 = Fold && fold ? 0 : N * L, e1 = Fold && fold ? N * w : N * rightFrom;
    // The tap-0 offsets of the n elements from el on (at most 16; one division), each to
    // put(i, offset), and their least and greatest (kept in registers: the offsets stored one by
    // one and read back as a vector stall the load).
    auto each = [&](s64 el, s64 n, s64& lo, s64& hi, auto&& put) {
        lo = std::numeric_limits<s64>::max();
        hi = std::numeric_limits<s64>::min();
        auto take = [&](s64 i, s64 v) {
            put(i, v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        };
        if constexpr (N == 1) {
            for (s64 i = 0; i < n; ++i) take(i, s64(xi[el + i]) - hx + 1 - sx);
        } else {
            s64 j = el / N, ch = el - N * j;
            for (s64 i = 0; i < n; ++i) {
                take(i, N * (s64(xi[j]) - hx + 1 - sx) + ch);
                if (++ch == N) ch = 0, ++j;
            }
        }
    };
    auto range = [&](s64 el, s64 n, s64& lo, s64& hi) { each(el, n, lo, hi, [](s64, s64) {}); };
    s64 o[16];
    // The largest spread of a block's tap-0 offsets for blocks of B elements, and the row's
    // elements rlo .. rhi - 1 their taps reach.
    auto spreadOf = [&](s64 B, s64& rlo, s64& rhi) {
        s64 D = 0;
        for (s64 eb = e0; eb < e1; eb += B) {
            s64 lo, hi;
            range(eb, std::min<s64>(B, e1 - eb), lo, hi);
            D = std::max(D, hi - lo);
            rlo = eb == e0 ? lo : std::min(rlo, lo);
            rhi = eb == e0 ? hi + N * (xT - 1) + 1 : std::max(rhi, hi + N * (xT - 1) + 1);
        }
        return D;
    };
    // Blocks of 16 elements, or of fewer (at least 8; whole pixels below 16) whose lanes' tap-0
    // offsets spread over at most 31 - N elements, so that two taps share their registers.
    bool planned = e1 > e0, spread = true;
    if (planned) {
        s64 rlo = 0, rhi = 0;
        for (s64 B = 16; B >= 8 && spread; B = B == 16 ? 16 - 16 % N - (N == 3 ? 0 : N) : B - N)
            if (spreadOf(B, rlo, rhi) + N <= 31) q.B = B, spread = false;
        q.blocks = spread ? 0 : (e1 - e0 + q.B - 1) / q.B;
        if (spread) rlo = rhi = 0;
        // Block b's least offset, its offsets in o.
        auto spreadLo = [&](s64 b) {
            const s64 eb = e0 + q.B * b;
            s64 lo, hi;
            each(eb, std::min<s64>(q.B, e1 - eb), lo, hi, [&](s64 i, s64 v) { o[i] = v; });
            return lo;
        };
        q.rlo = rlo;
        q.ext = rhi - rlo;
        // 32f: the leading blocks whose loads stay within the row's elements rlo..rhi - 1 read
        // them from the source; the others from the widened row, widened from the first of them.
        q.direct = 0;
        if (std::is_same_v<T, f32>)
            while (q.direct < q.blocks && spreadLo(q.direct) + N * (xT - (kHalfPicks ? 1 : 2)) + 32 <= rhi) ++q.direct;
        q.wlo = q.direct < q.blocks ? spreadLo(q.direct) : rhi;
        if (!std::is_same_v<T, f32>) q.wlo = rlo;
        // Planes (2:1, whole pixels, windows 2 B apart) read the source, not the widened row:
        // no limit on the strip's source span (the portable build's pixel planes of integer
        // elements: the row widened into them, within the widened row's capacity).
        q.planar = (kPlanes || kPixelPlanes<T>) && !spread && q.B == kPlanarB<N>;
        for (s64 b = 0; b < q.blocks && q.planar; ++b) {
            const s64 lo = spreadLo(b);
            q.planar = lo == q.rlo + 2 * q.B * b;
            for (s64 i = 0; i < std::min<s64>(q.B, e1 - e0 - q.B * b); ++i)
                q.planar = q.planar && o[i] - lo == 2 * (i - i % N) + i % N;
        }
        planned = !spread && (q.ext <= kRowFloats || (kPlanes && q.planar)) && room(32 * q.blocks);
        if (!spread && !planned && fit) return false;
    }
    if (planned) {
        Plan* plan = reinterpret_cast<Plan*>(take(32 * q.blocks));
        f32* sets = reinterpret_cast<f32*>(p);
        const s64 setBytes = 64 * xT;
        s64 nsets = 0;
        // The portable build's picks: four channels by pixels, one channel two elements apart by
        // even and odd floats, else by halves of two or three registers where the offsets allow.
        bool fits2 = kHalfPicks, fits3 = kHalfPicks && N < 4, pixels = kHalfPicks && N == 4;
        bool evenOdd = kHalfPicks && N == 1 && q.B == 16;
        bool runs = kHalfPicks && N == 3 && q.B % 3 == 0;
        for (s64 b = 0; b < q.blocks && planned; ++b) {
            const s64 eb = e0 + q.B * b, n = std::min<s64>(q.B, e1 - eb);
            Plan& pb = plan[b];
            pb = Plan{};
            s64 lo, hi;
            each(eb, n, lo, hi, [&](s64 i, s64 v) { o[i] = v; });
            pb.lo = s32(lo);
            pb.count = u16(n);
            for (s64 i = 0; i < n; ++i) pb.idx[i] = u8(o[i] - lo);
            if (kHalfPicks) {
                s64 h0 = 0, h1lo = n > 8 ? 32 : 0, h1hi = 0;
                for (s64 i = 0; i < n; ++i)
                    if (i < 8) h0 = std::max<s64>(h0, pb.idx[i]);
                    else h1lo = std::min<s64>(h1lo, pb.idx[i]), h1hi = std::max<s64>(h1hi, pb.idx[i]);
                pb.hi = u16(h1lo);
                fits2 = fits2 && h0 <= 15 && h1hi - half_base<2>(h1lo) <= 15;
                fits3 = fits3 && h0 <= 23 && h1hi - half_base<3>(h1lo) <= 23;
                if constexpr (kHalfPicks && N == 3) {
                    s32 d[7];
                    runs = runs && run_offsets(pb.idx, n, d);
                }
                for (s64 i = 0; i < n; ++i) pixels = pixels && pb.idx[i] == pb.idx[i - i % 4] + i % 4;
                for (s64 i = 0; i < n; ++i) evenOdd = evenOdd && pb.idx[i] == 2 * i;
            }
            // Its weights, tap-major (lanes past its count: those of the first set); a set equal
            // to one of the first eight is shared.
            if ((p - start) + a32(setBytes * (nsets + 1)) > budget) {
                planned = false;
                break;
            }
#ifdef ZOT_EMULATED_AVX512
            // A whole block over the same channels as the one before it, whose columns' weights
            // are that block's, takes its set as the comparisons below would find it (the sets
            // before it differ from that block's candidate, which is this one's), without its
            // candidate formed lane by lane. 32f only: in the integer strips the same step moved
            // their row loops' code (8u_C4R 256x256->128x128 ran 5 % slower).
            if (std::is_same_v<T, f32> && b > 0 && n == q.B && q.B % N == 0 && plan[b - 1].set < tuning::tune(tuning::Knob::SharedSets) &&
                std::memcmp(cols.weights + eb / N * xT, cols.weights + (eb - q.B) / N * xT, 4 * xT * (n / N)) == 0) {
                pb.set = plan[b - 1].set;
                continue;
            }
#endif
            f32* cand = sets + nsets * 16 * xT;
            const f32* wj[16];
            for (s64 i = 0; i < n; ++i) wj[i] = cols.weights + (eb + i) / N * xT;
            for (s64 k = 0; k < xT; ++k)
                for (s64 i = 0; i < 16; ++i)
                    cand[k * 16 + i] = i < n ? wj[i][k] : nsets > 0 ? sets[k * 16 + i] : 0.0f;
            s64 m = 0;
            while (m < std::min<s64>(nsets, tuning::tune(tuning::Knob::SharedSets)) && std::memcmp(sets + m * 16 * xT, cand, setBytes) != 0) ++m;
            if (m == std::min<s64>(nsets, tuning::tune(tuning::Knob::SharedSets))) m = nsets++;
            pb.set = s32(m);
        }
        if (planned) {
            take(setBytes * nsets);
            q.plan = plan;
            q.weights = sets;
            q.oneSet = nsets == 1;
            q.halves = pixels ? kPixelPicks : evenOdd && q.oneSet ? kEvenOdd : fits2 ? 2 : runs ? kPixelRuns : fits3 ? 3 : 0;
            if (q.planar) q.direct = 0, q.wlo = q.rlo;
            // Six taps, one or three channels: the middle columns' taps 3 pixels on from the last
            // one's, one weight set for all of them (thirds_run); 32f reads the widened row from
            // the first block whose floats would leave the row's elements.
            if constexpr (kThirds<T, N>)
                if (xT == 6 && q.oneSet && !q.planar && e1 - e0 >= kThirdsBlock<N>) {
                    const s64 L0 = e0 / N, o0 = s64(xi[L0]) - hx + 1 - sx, rhi = q.rlo + q.ext;
                    bool thirds = N * o0 == q.plan[0].lo;
                    for (s64 j = L0 + 1; j < e1 / N && thirds; ++j)
                        thirds = s64(xi[j]) - hx + 1 - sx == o0 + 3 * (j - L0) &&
                                 std::memcmp(cols.weights + L0 * xT, cols.weights + j * xT, 4 * xT) == 0;
                    if (thirds) {
                        q.thirds = e1 - e0;
                        if constexpr (std::is_same_v<T, f32>) {
                            constexpr s64 G = kThirdsBlock<N>;
                            s64 at0 = 0;
                            while (at0 + G <= q.thirds && N * o0 + 3 * at0 + kThirdsReach<N> <= rhi) at0 += G;
                            if (at0 + G > q.thirds) at0 = q.thirds - G;  // the last block
                            if (N * o0 + 3 * at0 + kThirdsReach<N> > rhi) q.wlo = std::min<s64>(q.wlo, N * o0 + 3 * at0);
                        }
                    }
                }
#ifdef ZOT_EMULATED_AVX512
            // 32f, three channels, four taps: the middle pixels' taps 2 pixels on from the last
            // one's, one weight set for all of them (pairs_run, which reads only the middle
            // elements' taps, from the source)
            if constexpr (std::is_same_v<T, f32> && N == 3)
                if (xT == 4 && q.oneSet && !q.planar && e1 - e0 >= kPairsBlock) {
                    const s64 L0 = e0 / N, o0 = s64(xi[L0]) - hx + 1 - sx;
                    bool pairs = N * o0 == q.plan[0].lo;
                    for (s64 j = L0 + 1; j < e1 / N && pairs; ++j)
                        pairs = s64(xi[j]) - hx + 1 - sx == o0 + 2 * (j - L0) &&
                                std::memcmp(cols.weights + L0 * xT, cols.weights + j * xT, 4 * xT) == 0;
                    if (pairs) q.pairs = e1 - e0;
                }
#endif
#ifdef ZOT_EMULATED_AVX512
            // 32f, one channel, even and odd floats (even_odd_whole): every column's tap 0 two
            // elements on from the last one's, all with column 0's weights, eight columns or
            // more; a side that takes the edge element with 16 elements or more from it to the
            // other side's last readable one (so that no load of eight passes both)
            if constexpr (std::is_same_v<T, f32> && N == 1)
                if (q.halves == kEvenOdd && !q.planar && xT == 4 && w >= 8) {
                    const s64 o0 = s64(xi[0]) - hx + 1 - sx;
                    // every column's weights those of the column before (one comparison of the rows)
                    bool whole = std::memcmp(cols.weights, cols.weights + xT, 4 * xT * (w - 1)) == 0;
                    for (s64 j = 1; j < w && whole; ++j) whole = s64(xi[j]) - hx + 1 - sx == o0 + 2 * j;
                    // the columns through the clamped table: the first and last elements read
                    if (whole && (L == 0 || w - rightFrom == 0 || srcW >= 16)) q.halves = kEvenOddWhole;
                }
#endif
            if constexpr (kPlanes && sizeof(T) <= 2 && N == 1)
                if (q.planar && q.oneSet && plane_weights<T>(sets, xT, planeW)) q.planes = planeW;
            if (edge_lanes<N>(cols, rightFrom, edgeLanes)) q.edges = &edgeLanes;
        } else {
            p = reinterpret_cast<u8*>(plan);
            q.planar = false;
        }
    }
    if constexpr (Fold)
        if (fold && !(planned && q.planar))
            return strip<T, N, false>(src8, srcStep, dst8, dstStep, x0, y0, w, h, e, s, buf, budget, fit);
    if (!planned && fit && !spread) return false;
    if (!planned) {
        s32* first = reinterpret_cast<s32*>(take(4 * w));
        s32* colOf = reinterpret_cast<s32*>(take(4 * N * w));
        for (s64 j = 0; j < w; ++j) {
            first[j] = s32(N * (s64(xi[j]) - hx + 1 - sx));
            if (N > 1)  // one channel: an element is its column
                for (int c = 0; c < N; ++c) colOf[N * j + c] = s32(j);
        }
        cols.first = first;
        cols.colOf = colOf;
    }
    // Two widened rows (planes of pixels read from the source need none): the row being filtered
    // and the next one, widened ahead so that the blocks' loads do not wait on the stores that
    // have just written them. The portable build's pixel planes: zeros after each plane's pixels
    // for the lanes past a block's count.
    alignas(64) f32 wide[2][kRowFloats + 80];
    constexpr s64 kNone = std::numeric_limits<s64>::min();
    s64 wideRow[2] = {kNone, kNone};
    const bool planes = kPixelPlanes<T> && planned && q.planar;
    if (planned && !q.planar)
        for (auto& wr : wide) std::memset(wr + (q.ext + 15) / 16 * 16, 0, 64 * sizeof(f32));
#ifdef ZOT_EMULATED_AVX512
    // The portable build's picks of three channels (pixel runs) and of halves take the lanes past
    // a block's count (never stored) from floats past the row's last element; the widening writes
    // zeros only to the sixteenth element from its first one (the 32f blocks read from the source
    // are not widened), so the floats from the row's end to the next sixteen are cleared here:
    // else those lanes compute on whatever the stack held and raise its flags (a denormal).
    if (planned && !q.planar)
        for (auto& wr : wide) std::memset(wr + q.ext, 0, ((q.ext + 15) / 16 * 16 - q.ext) * sizeof(f32));
#endif
#ifdef ZOT_EMULATED_AVX512
    // Folded edges: the readable elements from the image's first pixel to its last (a clamped
    // side), and the planes moved on so that the widening's whole steps store on 32-byte
    // boundaries.
    FoldState<N, Fold> fs;
    if constexpr (Fold)
        if (fold) {
            const s64 readLo = e.cL ? -N * sx : std::numeric_limits<s64>::min() / 4;
            const s64 readHi = e.cR ? N * (srcW - sx) : std::numeric_limits<s64>::max() / 4;
            fs.steps = edged_steps<N>(q.rlo, q.ext, readLo, readHi);
            fs.shift = (8 - fs.steps.head / 2 % 8) % 8;
        }
#else
    constexpr FoldState<N, false> fs;  // none (and nothing of it in the lambdas below)
#endif
    if (planes)
        for (auto& wr : wide) {
            const s64 pixels = q.ext / N;
            std::memset(wr + fs.shift + N * ((pixels + 1) / 2), 0, 16 * sizeof(f32));
            std::memset(wr + fs.shift + plane_stride<N>(q.ext) + N * (pixels / 2), 0, 16 * sizeof(f32));
        }
    const s32* yi = s->rows.index + y0;
    const s64 lastRow = s64(yi[h - 1]) + hy;  // the last row a window of the strip reaches
    auto clampRow = [&](s64 r) {
        if (e.cT) r = std::max<s64>(r, 0);
        if (e.cB) r = std::min<s64>(r, srcH - 1);
        return r;
    };
    if constexpr (Fold)
        if (fold) cols.left = cols.right = 0;  // no column through the clamped table
    // The portable build asks for the next source row while one is read when the strip reads at
    // most three quarters of each row of an image of 2 MiB or more (the processor's streams then
    // start again at every row; a whole row goes as fast without, and rows in the cache slower
    // with): 32f in the row pass, the other types as the row is widened. The AVX-512 build: 32f
    // in the thirds' rows (thirds_run; 1920x1080->640x360 of three channels, in two strips, took
    // 1.15 of the time without).
    [[maybe_unused]] const bool askNext =
        planned && 4 * q.ext <= 3 * N * srcW && srcH * (srcStep < 0 ? -srcStep : srcStep) >= (s64(1) << 21);
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, f32> && N == 1)
        if (askNext && q.halves == kEvenOddWhole) q.halves = kEvenOdd;  // whole rows without the requests
#endif
    auto widenInto = [&](s64 rr, int b) {
        if constexpr (kPixelPlanes<T>) {
            const u8* at = row_at(src8, srcStep, rr - sy);
#ifdef ZOT_EMULATED_AVX512
            const s64 ahead = (clampRow(rr + 1) - rr) * srcStep;
            bool done = false;
            if constexpr (Fold)
                if (fold) widen_planes_edged<N>(at, q.rlo, q.ext, fs.steps, wide[b] + fs.shift, plane_stride<N>(q.ext), ahead), done = true;
            if (done) {
            } else if (planes) widen_planes<T, N>(at, q.rlo, q.ext, wide[b], plane_stride<N>(q.ext), ahead);
            else widen_row<T>(at, q.wlo, q.rlo + q.ext - q.wlo, wide[b] + (q.wlo - q.rlo), askNext ? ahead : 0);
#else
            if (planes) widen_planes<T, N>(at, q.rlo, q.ext, wide[b], plane_stride<N>(q.ext), (clampRow(rr + 1) - rr) * srcStep);
            else widen_row<T>(at, q.wlo, q.rlo + q.ext - q.wlo, wide[b] + (q.wlo - q.rlo));
#endif
        } else {
            widen_row<T>(row_at(src8, srcStep, rr - sy), q.wlo, q.rlo + q.ext - q.wlo, wide[b] + (q.wlo - q.rlo));
        }
        wideRow[b] = rr;
    };
    auto filter = [&](s64 r, f32* out) {
        const s64 rr = clampRow(r);
        const u8* at = row_at(src8, srcStep, rr - sy);
        if (!planned) return row_pass<T, N>(at, cols, out);
        if constexpr (kPixelPlanes<T>) {
            // never taken (the planar rows go through the pixel planes below); with the call the
            // compiler lays the row walk out as it did before the pixel planes (7 % faster)
            if (q.planar && !planes) return row_pass_planned<T, N>(at, cols, q, nullptr, out);
        } else {
            if (q.planar) return row_pass_planned<T, N>(at, cols, q, nullptr, out);  // from the source
        }
#ifdef ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<T, f32> && N == 1)
            if (q.halves == kEvenOddWhole) return row_pass_planned<T, N>(at, cols, q, nullptr, out);  // from the source
#endif
        int cur = wideRow[0] == rr ? 0 : wideRow[1] == rr ? 1 : -1;
        if (cur < 0) widenInto(rr, cur = 0);
        if (r + 1 <= lastRow) {
            const s64 next = clampRow(r + 1);
            if (next != rr && wideRow[1 - cur] != next) widenInto(next, 1 - cur);
        }
#ifdef ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<T, f32>) q.ahead = askNext && r + 1 <= lastRow ? (clampRow(r + 1) - rr) * srcStep : 0;
        row_pass_planned<T, N>(at, cols, q, wide[cur] + fs.shift, out);
#else
        if constexpr (kThirds<T, N>) q.ahead = askNext && r + 1 <= lastRow ? (clampRow(r + 1) - rr) * srcStep : 0;
        row_pass_planned<T, N>(at, cols, q, wide[cur], out);
#endif
    };

#ifdef ZOT_EMULATED_AVX512
    // The portable build's pixel planes of one or four channels of 8u (three channels and 16-bit
    // elements ran slower so: 8u_C3R 256x256->128x128 7 % slower), every row of the strip in
    // planar blocks, four row taps and each destination row's window two source rows after the
    // last one's: the two rows entering a window filtered together and the destination row formed
    // in the same blocks (plane_pair), the window's first two rows held from the last.
    if constexpr (kPixelPlanes<T> && sizeof(T) == 1 && N != 3) {
        bool paired = planes && yT == 4 && cols.left == 0 && cols.right == 0;
        for (s64 y = 1; y < h && paired; ++y) paired = s64(yi[y]) == s64(yi[y - 1]) + 2;
        // Two rows neither of which is widened: both in the same steps, into wide[0] and wide[1].
        auto widenTwo = [&](s64 r2, s64 r3) {
            const u8* at = row_at(src8, srcStep, r2 - sy);
            const s64 gap = (r3 - r2) * srcStep, outGap = wide[1] - wide[0];
            const s64 ahead = (clampRow(r3 + 1) - r2) * srcStep, ahead2 = (clampRow(r3 + 2) - r2) * srcStep;
            bool done = false;
            if constexpr (Fold)
                if (fold)
                    widen_planes_edged<N, true>(at, q.rlo, q.ext, fs.steps, wide[0] + fs.shift, plane_stride<N>(q.ext),
                                                ahead, gap, outGap, ahead2),
                        done = true;
            if (!done) widen_planes<T, N, true>(at, q.rlo, q.ext, wide[0], plane_stride<N>(q.ext), ahead, gap, outGap, ahead2);
            wideRow[0] = r2;
            wideRow[1] = r3;
        };
        if (paired) {
            f32* sl[4] = {ring[0], ring[1], ring[2], ring[3]};
            const s64 a0 = s64(yi[0]) - hy + 1;
            filter(a0, sl[0]);
            filter(a0 + 1, sl[1]);
            for (s64 y = 0; y < h; ++y) {
                const s64 a = a0 + 2 * y, r2 = clampRow(a + 2), r3 = clampRow(a + 3);
                int b2 = wideRow[0] == r2 ? 0 : wideRow[1] == r2 ? 1 : -1;
                if (b2 < 0 && r3 != r2 && wideRow[0] != r3 && wideRow[1] != r3) widenTwo(r2, r3), b2 = 0;
                if (b2 < 0) widenInto(r2, b2 = wideRow[0] == r3 ? 1 : 0);
                int b3 = wideRow[b2] == r3 ? b2 : wideRow[1 - b2] == r3 ? 1 - b2 : -1;
                if (b3 < 0) widenInto(r3, b3 = 1 - b2);
                const PairRows pr{wide[b3] + fs.shift, sl[3], sl[0], sl[1], s->rows.weights32f + (y0 + y) * yT,
                                  row_at(dst8, dstStep, y), y > 0,
                                  y + 1 < h ? s->rows.weights32f + (y0 + y + 1) * yT : nullptr};
                plane_pair<T, N>(cols, q, wide[b2] + fs.shift, sl[2], pr);
                std::swap(sl[0], sl[2]);
                std::swap(sl[1], sl[3]);
            }
            return true;
        }
    }
#endif
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, f32> && N == 1)
        if (planned && q.halves == kEvenOddWhole && yT == 4 && xT == 4 &&
            even_odd_pairs(src8, srcStep, dst8, dstStep, sy, e.cT ? 0 : std::numeric_limits<s64>::min(),
                           e.cB ? srcH - 1 : std::numeric_limits<s64>::max(), yi, h, hy, s->rows.weights32f + y0 * yT,
                           cols, q, ring)) [[unlikely]]
            return true;
#endif
    // The window of a destination row with anchor a starts at a - hy + 1; its first row is in
    // slot(0), the others after it, wrapping.
    RowWindow window(yT);
    auto fill = [&](s64 r, s64 slot) { filter(r, ring[slot]); };
    window.walk(h, [&](s64 y) { return s64(yi[y]) - hy + 1; }, fill, [&](s64 y) {
        col_pass<T>(row_at(dst8, dstStep, y), N * w, yT, s->rows.weights32f + (y0 + y) * yT, ring,
                    window.slot(0));
    });
    return true;
}

// --- Exact sums ---------------------------------------------------------------------------------
//
// A tile of 8u or 16u whose columns all have one weight set, each weight a multiple of 2^-sx, and
// whose row weights are multiples of 2^-sy, all of them non-negative and each position's summing
// to one (two row taps: the second weight, the first being one less it, as the two-tap step weighs
// them), sx + sy <= 8: every product and partial sum of both chains is a multiple of
// 2^-(sx + sy) from 0 to the type's maximum, held exactly in float (65535 2^8 is below 2^24). The pixel before its conversion is then
// K / 2^(sx + sy) for the integer K = sum_k a_k sum_m b_m x (a_k, b_m the row and column weights
// times 2^sy and 2^sx), the limit to 255 never applies, and the conversion is K rounded by the
// current rounding mode, inexact (the precision flag) exactly when K is not a multiple of
// 2^(sx + sy). The linear kernel at 2:1 (1/8, 3/8, 3/8, 1/8) and 4:1 is such, and an axis kept
// 1:1 (1, 0). Tiles whose middle columns take four taps 2 pixels apart (2:1 across) are formed
// so: the column sums of each source row (8u: in 16-bit lanes, two taps by one multiply-add of
// bytes; 16u: in 32-bit lanes, two taps by one multiply-add of words, the pixels' sign bits
// flipped so that they are taken as signed, 32768 times the weights' sum added back), the row sums
// by products in the same lanes, the rounding and the flag in integers.
namespace exact {

constexpr int kColShift = 7;  // column weights in 1/128 at most: a pair of them sums to 128 or less
constexpr int kShift = 8;     // 8u: K below 255 2^8 + 2^8, within the 16-bit lanes, rounding included

// The column sums of a pixel type: 16-bit for 8u, 32-bit for 16u.
template <class T>
using Sum = std::conditional_t<sizeof(T) == 1, u16, u32>;

// The numerator of w in 2^-shift, taken from its bits whatever the floating-point modes, or -1
// when w is negative, not finite, subnormal, above 1 or no such multiple.
inline s32 numerator(f32 w, int shift) {
    u32 bits;
    std::memcpy(&bits, &w, 4);
    const s32 ex = s32(bits >> 23);        // the sign bit set: above 255
    const s32 k = 150 - shift - ex;        // w 2^shift = mant 2^-k
    const u32 mant = (bits & 0x7FFFFF) | 0x800000;
    if (bits == 0) return 0;
    if (ex == 0 || k <= 0 || k > 24 || (mant & ((u32(1) << k) - 1)) != 0) return -1;  // k <= 0: above 1
    const u32 n = mant >> k;
    return n <= (u32(1) << shift) ? s32(n) : -1;
}

// The bits of w (weights compared so rather than by calls of memcmp, about 2 ns each).
inline u32 bits(f32 w) {
    u32 v;
    std::memcpy(&v, &w, 4);
    return v;
}

inline int trailing(u32 v, int most) { return v == 0 ? most : std::min(most, __builtin_ctz(v)); }

// K / 2^s (s <= 8, K < 2^32 - 2^s) rounded as the conversion in the MXCSR rounding mode rounds
// it: (K + bias + odd (K >> s)) >> s, the bias 2^(s - 1) - 1 with odd 1 to nearest even, 2^s - 1
// upward, 0 down and toward zero (K >= 0); the bits of K below 2^s are its inexact part.
struct Rounder {
    s32 s, bias, odd;
    Rounder(int s_, u32 mode) : s(s_) {
        bias = mode == 0 && s > 0 ? (1 << (s - 1)) - 1 : mode == 2 ? (1 << s) - 1 : 0;
        odd = mode == 0 && s > 0 ? 1 : 0;
    }
    u32 one(u32 K, u32& inexact) const {
        inexact |= K & ((u32(1) << s) - 1);
        return (K + u32(bias) + (u32(odd) & (K >> s))) >> s;
    }
};

// The portable build compiles the integer rows' column sums as functions of their own, whatever
// else their unit holds: the compiler's choices across the unit (its clones of them, the registers
// it keeps their pointers in) had moved with code elsewhere in it, and the rows' times with them.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_AA_OWN __attribute__((noipa))
#else
#define ZOT_AA_OWN
#endif

// The precision flag, raised by an inexact conversion (as the float path's conversions raise it).
inline void raise_inexact() {
    __m128 x = _mm_set_ss(0.5f);
    asm volatile("" : "+x"(x));
    s32 r = _mm_cvtss_si32(x);
    asm volatile("" : : "r"(r));
}

// One destination row from the column sums rows[k] (count elements) and the row weights a:
// K = sum_k a_k rows[k] in the sums' lanes (8u: 16-bit, 16u: 32-bit), rounded, packed to the
// pixel type; returns the inexact parts (ORed). Rows of 2V elements or more (V the elements of
// one vector of sums) go 2V at a time, the last 2V again up to the end (the same values over the
// same places); of V to 2V - 1, V at a time likewise; shorter ones one at a time. Four taps
// weighing 1, 3, 3, 1 (the linear kernel at 2:1): K = (rows 0 + 3) + 3 (rows 1 + 2) by additions,
// the same integer in the same lanes (the products take the most time on some processors).
template <class T, int Taps, bool Linear2 = false>
ZOT_AA_OWN inline __m256i column_row(T* d, s64 count, s64 taps, const Sum<T>* const* rows, const u16* a, const Rounder& r) {
    if constexpr (Taps == 4 && !Linear2)
        if (a[0] == 1 && a[1] == 3 && a[2] == 3 && a[3] == 1) return column_row<T, 4, true>(d, count, taps, rows, a, r);
    constexpr bool Word = sizeof(T) == 2;
    constexpr s64 V = Word ? 8 : 16;
    const s64 n = Taps > 0 ? Taps : taps;
    __m256i av[8];
    for (s64 k = 0; k < n; ++k) av[k] = Word ? _mm256_set1_epi32(a[k]) : _mm256_set1_epi16(s16(a[k]));
    const __m128i count8 = _mm_cvtsi32_si128(r.s);
    const __m256i bias = Word ? _mm256_set1_epi32(r.bias) : _mm256_set1_epi16(s16(r.bias));
    const __m256i odd = Word ? _mm256_set1_epi32(r.odd) : _mm256_set1_epi16(s16(r.odd));
    const __m256i low = Word ? _mm256_set1_epi32((1 << r.s) - 1) : _mm256_set1_epi16(s16((1 << r.s) - 1));
    __m256i inexact = _mm256_setzero_si256();
    // the rows' pointers held (the stores of 8-bit pixels may alias rows, which had them read
    // again at every step)
    const Sum<T>* held[8];
    for (s64 k = 0; k < n; ++k) held[k] = rows[k];
    auto sum = [&](s64 at) {
        auto row = [&](s64 k) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(held[k] + at)); };
        auto add = [](__m256i p, __m256i q) { return Word ? _mm256_add_epi32(p, q) : _mm256_add_epi16(p, q); };
        __m256i K;
        if constexpr (Linear2) {
            const __m256i mid = add(row(1), row(2));
            K = add(add(row(0), row(3)), add(mid, add(mid, mid)));
        } else {
            auto mul = [](__m256i p, __m256i q) { return Word ? _mm256_mullo_epi32(p, q) : _mm256_mullo_epi16(p, q); };
            K = mul(av[0], row(0));
            for (s64 k = 1; k < n; ++k) K = add(K, mul(av[k], row(k)));
        }
        inexact = _mm256_or_si256(inexact, K);  // its bits below 2^s taken once, at the end
        if constexpr (Word) {
            const __m256i v = _mm256_add_epi32(_mm256_add_epi32(K, bias), _mm256_and_si256(_mm256_srl_epi32(K, count8), odd));
            return _mm256_srl_epi32(v, count8);
        } else {
            const __m256i v = _mm256_add_epi16(_mm256_add_epi16(K, bias), _mm256_and_si256(_mm256_srl_epi16(K, count8), odd));
            return _mm256_srl_epi16(v, count8);
        }
    };
    auto pack = [](__m256i lo, __m256i hi) {
        const __m256i q = Word ? _mm256_packus_epi32(lo, hi) : _mm256_packus_epi16(lo, hi);
        return _mm256_permute4x64_epi64(q, 0xD8);
    };
    auto put2 = [&](s64 at) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at), pack(sum(at), sum(at + V))); };
    auto put1 = [&](s64 at) {
        const __m256i v = sum(at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), _mm256_castsi256_si128(pack(v, v)));
    };
    if (count >= 2 * V) {
        s64 at = 0;
        for (; at + 2 * V <= count; at += 2 * V) put2(at);
        if (at < count) put2(count - 2 * V);
    } else if (count >= V) {
        put1(0);
        put1(count - V);
    } else {
        u32 in = 0;
        for (s64 i = 0; i < count; ++i) {
            u32 K = 0;
            for (s64 k = 0; k < n; ++k) K += u32(a[k]) * rows[k][i];
            d[i] = T(r.one(K, in));
        }
        return _mm256_set1_epi32(s32(in));
    }
    return _mm256_and_si256(inexact, low);
}

// The byte shuffle that puts, within each 128-bit lane, the two pixels of each output pixel's tap
// pair side by side channel by channel: pixels of N channels of E bytes, output pixel q of the
// lane, channel c, tap t, byte b comes from byte base + (2q + t) N E + c E + b. Four channels fill
// the lane from byte 0 (two output pixels of bytes, one of words). Three channels use bytes
// 0 .. 11 of the low lane and 4 .. 15 of the high one (its load four bytes earlier, so that nothing
// past the block's last tap is read); the last four bytes of each lane are zero. Whole: three
// channels from one load of 32 bytes four bytes before the block's first tap, bytes 4 .. 15 of the
// low lane and 0 .. 11 of the high one.
template <int N, int E, bool Whole = false>
inline __m256i pair_order() {
    struct Table {
        char b[32];
    };
    static constexpr Table t = [] {
        Table r{};
        for (int lane = 0; lane < 2; ++lane) {
            const int base = N == 3 ? (Whole ? 4 - 4 * lane : 4 * lane) : 0;
            for (int k = 0; k < 16; ++k) r.b[16 * lane + k] = -1;
            for (int q = 0; 2 * N * E * (q + 1) <= 16; ++q)
                for (int c = 0; c < N; ++c)
                    for (int tap = 0; tap < 2; ++tap)
                        for (int b = 0; b < E; ++b)
                            r.b[16 * lane + q * 2 * N * E + c * 2 * E + tap * E + b] =
                                char(base + (2 * q + tap) * N * E + c * E + b);
        }
        return r;
    }();
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.b));
}

constexpr s64 kColTaps = 4;

// The row weights' numerators in 2^-8 of h rows of yT taps (two taps: the second alone), a row
// with the weights of the row before taking its numerators (four taps: the weights' bits compared
// at once), their bits ORed into any; false when a weight is no such multiple or a row of more
// than two taps does not sum to 2^8 (at the first such row: the tile then takes no exact sums).
// The last row's weights and numerators are held in registers: a row copied from the one just
// stored waited for that store at every row.
__attribute__((noinline)) inline bool row_numerators(const f32* rw, s64 h, s64 yT, u16* rowNum, u32& any) {
    bool ok = true;
    if (yT == 4) {
        __m128i before = _mm_setzero_si128();
        u64 last = 0;
        for (s64 y = 0; y < h; ++y) {
            // four rows with the weights of the row before at once
            if (y > 0 && y + 4 <= h) {
                const __m256i b2 = _mm256_broadcastsi128_si256(before);
                const __m256i* at = reinterpret_cast<const __m256i*>(rw + y * yT);
                const __m256i eq = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(at), b2),
                                                    _mm256_cmpeq_epi32(_mm256_loadu_si256(at + 1), b2));
                if (_mm256_movemask_epi8(eq) == -1) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rowNum + y * yT), _mm256_set1_epi64x(s64(last)));
                    y += 3;
                    continue;
                }
            }
            const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rw + y * yT));
            if (y == 0 || _mm_movemask_epi8(_mm_cmpeq_epi32(now, before)) != 0xFFFF) {
                s32 sum = 0;
                u16 n4[4];
                for (s64 k = 0; k < 4; ++k) {
                    const s32 n = numerator(rw[y * yT + k], kShift);
                    ok = ok && n >= 0;
                    sum += n;
                    any |= u32(n);
                    n4[k] = u16(n);
                }
                ok = ok && sum == (1 << kShift);
                if (!ok) return false;
                std::memcpy(&last, n4, 8);
                before = now;
            }
            std::memcpy(rowNum + y * yT, &last, 8);
        }
        return ok;
    }
    u16 prev[8] = {};
    for (s64 y = 0; y < h; ++y) {
        bool same = y > 0;
        for (s64 k = 0; k < yT && same; ++k) same = bits(rw[y * yT + k]) == bits(rw[(y - 1) * yT + k]);
        if (same) {
            for (s64 k = 0; k < yT; ++k) rowNum[y * yT + k] = prev[k];
            continue;
        }
        s32 sum = 0;
        for (s64 k = yT == 2 ? 1 : 0; k < yT; ++k) {
            const s32 n = numerator(rw[y * yT + k], kShift);
            ok = ok && n >= 0;
            sum += n;
            any |= u32(n);
            prev[k] = u16(n);
            rowNum[y * yT + k] = u16(n);
        }
        ok = ok && (yT == 2 || sum == (1 << kShift));
        if (!ok) return false;
    }
    return ok;
}

// Whether the indices xi[from .. to) step by 2 from xi[from], eight at a time (the 32-bit sums
// cannot wrap: indices and twice the lengths stay below 2^31 in magnitude).
inline bool steps_of_two(const s32* xi, s64 from, s64 to) {
    if (to - from < 2) return true;
    const s32 base = xi[from];
    __m256i want = _mm256_add_epi32(_mm256_set1_epi32(base), _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14));
    s64 j = from;
    for (; j + 8 <= to; j += 8) {
        const __m256i d = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xi + j)), want);
        if (!_mm256_testz_si256(d, d)) return false;
        want = _mm256_add_epi32(want, _mm256_set1_epi32(16));
    }
    for (; j < to; ++j)
        if (s64(xi[j]) != s64(base) + 2 * (j - from)) return false;
    return true;
}

// The 32 bytes of pixels from the row's first, at, moved up by n pixels (1 or 2), the first n
// repeating it; and those up to its last, at, moved down by n, the last n repeating it. The
// pixel's lane joined by a 128-bit insert (a two-lane permutation takes eight micro-ops on some
// processors).
template <class T>
inline __m128i repeated(const T* at) {
    return sizeof(T) == 2 ? _mm_set1_epi16(s16(*at)) : _mm_set1_epi8(char(*at));
}
template <class T>
inline __m256i moved_up(const T* at, s64 n) {
    constexpr int E = sizeof(T);
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i t = _mm256_inserti128_si256(_mm256_castsi128_si256(repeated(at)), _mm256_castsi256_si128(u), 1);
    return n == 1 ? _mm256_alignr_epi8(u, t, 16 - E) : _mm256_alignr_epi8(u, t, 16 - 2 * E);
}
template <class T>
inline __m256i moved_down(const T* at, s64 n) {
    constexpr int E = sizeof(T);
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - (32 / E - 1)));
    const __m256i t = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_extracti128_si256(u, 1)), repeated(at), 1);
    return n == 1 ? _mm256_alignr_epi8(t, u, E) : _mm256_alignr_epi8(t, u, 2 * E);
}

// The linear kernel at 2:1 down the rows of one channel (tile's one-channel rows of the weights 1,
// 3, 3, 1 below), two destination rows a pass where the next row's window starts two rows on:
// the second row's first two rows' sum M2 + 3 M3 taken from the registers, in place of a store and
// a load of the kept sums a block and row; the same integers. Its arguments are tile's; it returns
// the sums ORed, whose bits below 2^s are the precision flag (antialias_halving.cpp, a unit of its
// own, so that the entries' units keep their code as it is). One channel, or four of 8u; Bits:
// the width of its registers (512 only in the AVX-512 build).
template <class T>
struct Halving {
    const u8* src8;
    s64 srcStep;
    u8* dst8;
    s64 dstStep;
    s64 syc, srcH;  // the tile's first source row, the source's rows
    bool cT, cB;    // rows clamped above and below
    const s32* yi;
    s64 hy, h, w;
    s64 t0, pl, pr, qL, qR;  // the first column's tap 0, the pixels repeated at each side, the first and last pixel
    __m256i w01, w23, flip, back;
    u8* held;  // the blocks' kept sums, a register each
    Rounder rnd;
};
template <class T, int N, int Bits>
__m256i halving_rows(const Halving<T>& a);

template <class T, int N>
inline bool tile(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 x0, s64 y0, s64 w, s64 h, Edges e,
                 const Spec* s, u8* buf, s64 budget) {
    static_assert(N == 1 || N == 3 || N == 4, "one, three or four channels");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2, "8u or 16u");
    constexpr bool Word = sizeof(T) == 2;
    using M32 = Sum<T>;
    const s64 hx = s->halfTapsX, hy = s->halfTapsY, yT = 2 * hy;
    constexpr s64 xT = kColTaps;
    if (2 * hx != xT || yT > 8 || w <= 0 || h <= 0) return false;
    // One column weight set, its numerators in 2^-7 reduced to the least shift sx.
    const f32* cw = s->cols.weights32f + x0 * xT;
    {
        // the four weights' bits compared at once, four columns a step
        static_assert(xT == 4, "one vector of weights");
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cw));
        const __m256i first2 = _mm256_broadcastsi128_si256(first);
        auto at = [&](s64 j) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cw + j * xT)); };
        s64 j = 1;
        for (; j + 4 <= w; j += 4) {
            const __m256i d = _mm256_or_si256(_mm256_xor_si256(at(j), first2), _mm256_xor_si256(at(j + 2), first2));
            if (!_mm256_testz_si256(d, d)) return false;
        }
        for (; j < w; ++j) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cw + j * xT));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(first, next)) != 0xFFFF) return false;
        }
    }
    s32 b[xT];
    u32 any = 0;
    for (s64 m = 0; m < xT; ++m) {
        b[m] = numerator(cw[m], kColShift);
        if (b[m] < 0) return false;
        any |= u32(b[m]);
    }
    const int tx = trailing(any, kColShift), sx = kColShift - tx;
    s32 sumB = 0;
    for (s64 m = 0; m < xT; ++m) b[m] >>= tx, sumB += b[m];
    if (sumB != (1 << sx)) return false;
    for (s64 m = 0; m < xT; ++m)
        if (b[m] > 127) return false;  // the multiply-add of bytes takes them as signed (8u)
    // The row weights' numerators in 2^-8 (two taps: the second alone), each row's summing to
    // 2^8, reduced to the least common shift sy.
    // Work areas: the row weights' numerators, the edge columns' clamped offsets (taps per
    // column), the ring's pointers and its rows of column sums.
    const s64 sxc = corner(s->cols, x0), syc = corner(s->rows, y0);
    const s64 srcW = s->cols.srcLen, srcH = s->rows.srcLen;
    const s64 rightGap = s64(s->cols.dstLen) - x0 - w;
    const s64 L = e.cL && s->cols.lowEdgeCount > x0 ? std::min<s64>(s->cols.lowEdgeCount - x0, w) : 0;
    const s64 R = e.cR && s->cols.highEdgeCount > rightGap ? std::min<s64>(s->cols.highEdgeCount - rightGap, w) : 0;
    const s64 rightFrom = std::max(L, w - R), edgeCols = L + (w - rightFrom);
    const s64 rowElems = N * w + 16;
    constexpr s64 sumBytes = sizeof(M32);
    u8* p = align_up(buf, 32);
    if ((p - buf) + a32(2 * h * yT) + a32(4 * edgeCols * xT) + a32(8 * yT) + yT * a32(sumBytes * rowElems) > budget)
        return false;
    auto take = [&p](s64 bytes) {
        u8* q = p;
        p += a32(bytes);
        return q;
    };
    u16* rowNum = reinterpret_cast<u16*>(take(2 * h * yT));
    s32* table = reinterpret_cast<s32*>(take(4 * edgeCols * xT));
    M32** ring = reinterpret_cast<M32**>(take(8 * yT));
    for (s64 k = 0; k < yT; ++k) ring[k] = reinterpret_cast<M32*>(take(sumBytes * rowElems));
    const f32* rw = s->rows.weights32f + y0 * yT;
    any = 0;
    if (!row_numerators(rw, h, yT, rowNum, any)) return false;
    const int ty = trailing(any, kShift), sy = kShift - ty;
    if (sx + sy > kShift) return false;
    // The middle columns' taps 2 pixels apart.
    const s32* xi = s->cols.index + x0;
    auto tap0 = [&](s64 j) { return s64(xi[j]) - hx + 1 - sxc; };
    if (!steps_of_two(xi, L, rightFrom)) return false;
    constexpr s64 kBlockCols = Word ? (N == 1 ? 8 : 2) : N == 3 ? 4 : 16 / N;
    auto clampCol = [&](s64 q) {
        if (e.cL) q = std::max<s64>(q, -sxc);
        if (e.cR) q = std::min<s64>(q, srcW - 1 - sxc);
        return s32(N * q);
    };
    // The edge columns (the left ones, then the right), and the middle ones too few for a block.
    const bool fewMiddle = rightFrom - L < kBlockCols;
    // One channel, every column's taps 2 pixels on from the last's, at least two blocks: the edge
    // columns within the first and the last block, whose pixels before the image's first (pl of
    // them) or after its last (pr) repeat that pixel in the registers (pl, pr 2 or fewer; the
    // blocks' other pixels all inside the image).
    const s64 qL = -sxc, qR = srcW - 1 - sxc;
    const s64 pl = e.cL ? std::max<s64>(0, qL - tap0(0)) : 0, pr = e.cR ? std::max<s64>(0, tap0(w - 1) + 3 - qR) : 0;
    bool folded = N == 1 && w >= 2 * kBlockCols && L < rightFrom && pl <= 2 && pr <= 2 && L <= kBlockCols &&
                  w - rightFrom <= kBlockCols;
    // (the middle columns step by 2 from column L, checked above)
    folded = folded && steps_of_two(xi, 0, L + 1) && steps_of_two(xi, rightFrom - 1, w);
    // The AVX-512 build's halving passes of 512-bit blocks (kWideCols columns): one channel where
    // the row holds two such blocks; four channels of 8u folded as one channel is, in blocks of
    // eight columns.
    constexpr s64 kWideCols = 64 / (Word ? 4 : 2) / N;
    const bool wideRows = !kEmulated && (N == 1 || (N == 4 && !Word)) && w >= 2 * kWideCols && L < rightFrom &&
                          pl <= 2 && pr <= 2 && L <= kWideCols && w - rightFrom <= kWideCols &&
                          (N == 1 ? folded : steps_of_two(xi, 0, L + 1) && steps_of_two(xi, rightFrom - 1, w));
    auto edgeRow = [&](s64 j) { return j < L ? j : L + j - rightFrom; };
    auto edgeTaps = [&](s64 j) {
        for (s64 m = 0; m < xT; ++m) table[edgeRow(j) * xT + m] = clampCol(tap0(j) + m);
    };
    for (s64 j = 0; j < L; ++j) edgeTaps(j);
    for (s64 j = rightFrom; j < w; ++j) edgeTaps(j);
    auto clampRow = [&](s64 r) {
        if (e.cT) r = std::max<s64>(r, 0);
        if (e.cB) r = std::min<s64>(r, srcH - 1);
        return r;
    };
    const __m256i w01 = Word ? _mm256_set1_epi32(b[0] | (b[1] << 16)) : _mm256_set1_epi16(s16(b[0] | (b[1] << 8)));
    const __m256i w23 = Word ? _mm256_set1_epi32(b[2] | (b[3] << 16)) : _mm256_set1_epi16(s16(b[2] | (b[3] << 8)));
    const __m256i order = pair_order<N, Word ? 2 : 1>();
    // 16u: the sign bits flipped, and 32768 times the weights' sum (2^sx) back
    const __m256i flip = _mm256_set1_epi16(s16(0x8000)), back = _mm256_set1_epi32(s32(32768) << sx);
    const s64 midAt = L < rightFrom ? N * tap0(L) : 0;  // the first middle column's tap 0
    auto fill = [&](s64 r, s64 slot) __attribute__((always_inline)) {  // out of line its captures are reloaded per block
        const T* row = reinterpret_cast<const T*>(row_at(src8, srcStep, clampRow(r) - syc));
        M32* out = ring[slot];
        auto column = [&](s64 j) {
            const s32* o = table + edgeRow(j) * xT;
            if constexpr (N != 1 && !Word) {
                // The four taps' pixels (N bytes each, nothing read past them) joined channel by
                // channel in pairs, each channel's sum by the blocks' multiply-adds of bytes: the
                // same integers (a pair's sum at most 255 times 2^sx, within the signed words).
                auto pixel = [&](s64 m) {
                    const T* q = row + o[m];
                    s32 v;
                    if constexpr (N == 4) {
                        std::memcpy(&v, q, 4);
                    } else {
                        u16 two;
                        std::memcpy(&two, q, 2);
                        v = s32(two) | s32(q[2]) << 16;
                    }
                    return _mm_cvtsi32_si128(v);
                };
                const __m128i x = _mm_unpacklo_epi8(pixel(0), pixel(1)), v = _mm_unpacklo_epi8(pixel(2), pixel(3));
                const __m128i M = _mm_add_epi16(_mm_maddubs_epi16(x, _mm256_castsi256_si128(w01)),
                                                _mm_maddubs_epi16(v, _mm256_castsi256_si128(w23)));
                if constexpr (N == 4) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + N * j), M);
                } else {
                    const s32 first = _mm_cvtsi128_si32(M);
                    std::memcpy(out + N * j, &first, 4);
                    out[N * j + 2] = M32(_mm_extract_epi16(M, 2));
                }
                return;
            }
            for (int ch = 0; ch < N; ++ch) {
                u32 M = 0;
                for (s64 m = 0; m < xT; ++m) M += u32(b[m]) * row[o[m] + ch];
                out[N * j + ch] = M32(M);
            }
        };
        auto middle = [&](s64 j) {
            for (int ch = 0; ch < N; ++ch) {
                u32 M = 0;
                for (s64 m = 0; m < xT; ++m) M += u32(b[m]) * row[N * (tap0(j) + m) + ch];
                out[N * j + ch] = M32(M);
            }
        };
        // Columns j .. j + kBlockCols - 1: taps 0, 1 from the pixels at tap 0, taps 2, 3 two
        // pixels on (three channels: twelve sums for 8u, six for 16u, the two or one after them
        // written over by the next block or the columns after the blocks, or within the row's
        // slack). Three channels store each lane's sums on from the last's (a lane of 8u holds
        // six, of 16u three, then a zero), in place of a permutation joining them.
        auto store = [&](__m256i M, s64 j) {
            if constexpr (N == 3) {
                constexpr s64 lane = sumBytes == 2 ? 6 : 3;  // the sums a lane holds
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + N * j), _mm256_castsi256_si128(M));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + N * j + lane), _mm256_extracti128_si256(M, 1));
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + N * j), M);
            }
        };
        auto block = [&](s64 j) {
            const T* at = row + midAt + 2 * N * (j - L);
            __m256i x, y;
            if constexpr (Word) {
                auto load = [](const T* q) {
                    if constexpr (N == 3)
                        return _mm256_inserti128_si256(
                            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q))),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 4)), 1);
                    else
                        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
                };
                x = load(at);
                y = load(at + 2 * N);
                if constexpr (N != 1) x = _mm256_shuffle_epi8(x, order), y = _mm256_shuffle_epi8(y, order);
                __m256i M = _mm256_add_epi32(_mm256_madd_epi16(_mm256_xor_si256(x, flip), w01),
                                             _mm256_madd_epi16(_mm256_xor_si256(y, flip), w23));
                M = _mm256_add_epi32(M, back);
                store(M, j);
                return;
            } else if constexpr (N == 3) {
                auto two = [](const u8* q) {
                    return _mm256_inserti128_si256(
                        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q))),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 8)), 1);
                };
                x = _mm256_shuffle_epi8(two(at), order);
                y = _mm256_shuffle_epi8(two(at + 2 * N), order);
            } else {
                x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
                y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2 * N));
                if constexpr (N == 4) x = _mm256_shuffle_epi8(x, order), y = _mm256_shuffle_epi8(y, order);
            }
            store(_mm256_add_epi16(_mm256_maddubs_epi16(x, w01), _mm256_maddubs_epi16(y, w23)), j);
        };
        if constexpr (N == 1) {
            if (folded) {
                const T* at = row + tap0(0);
                auto put = [&](__m256i x, __m256i y, s64 j) {
                    __m256i M;
                    if constexpr (Word)
                        M = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_xor_si256(x, flip), w01),
                                                              _mm256_madd_epi16(_mm256_xor_si256(y, flip), w23)),
                                             back);
                    else
                        M = _mm256_add_epi16(_mm256_maddubs_epi16(x, w01), _mm256_maddubs_epi16(y, w23));
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), M);
                };
                auto load = [](const T* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); };
                // the first block: its pixels from the image's first, moved up by pl pixels
                if (pl == 0) {
                    block(0);
                } else {
                    put(moved_up(row + qL, pl), load(at + 2), 0);
                }
                s64 j = kBlockCols;
                for (; j + kBlockCols <= w - kBlockCols; j += kBlockCols) block(j);
                if (j < w - kBlockCols) {
                    if (w - 2 * kBlockCols >= kBlockCols) block(w - 2 * kBlockCols);
                    else
                        for (; j < w - kBlockCols; ++j) middle(j);
                }
                // the last block: its second pixels up to the image's last, moved down by pr pixels
                const s64 last = w - kBlockCols;
                if (pr == 0) {
                    block(last);
                } else {
                    put(load(at + 2 * last), moved_down(row + qR, pr), last);
                }
                return;
            }
        }
        for (s64 j = 0; j < L; ++j) column(j);
        if (!fewMiddle) {
            s64 j = L;
            if constexpr (N == 3 && !Word) {
                // The blocks between the first and the last whole one: their taps' bytes and the
                // four before and ten after them (the blocks' next to them) each by one load of 32
                // bytes, in place of two loads of 16 joined by a 128-bit insert (the join of the
                // two lanes takes a cycle or more on this processor).
                const __m256i whole = pair_order<N, 1, true>();
                auto at32 = [](const T* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); };
                if (j + kBlockCols <= rightFrom) block(j), j += kBlockCols;
                for (; j + 2 * kBlockCols <= rightFrom; j += kBlockCols) {
                    const T* at = row + midAt + 2 * N * (j - L);
                    const __m256i x = _mm256_shuffle_epi8(at32(at - 4), whole);
                    const __m256i y = _mm256_shuffle_epi8(at32(at + 2 * N - 4), whole);
                    store(_mm256_add_epi16(_mm256_maddubs_epi16(x, w01), _mm256_maddubs_epi16(y, w23)), j);
                }
            }
            for (; j + kBlockCols <= rightFrom; j += kBlockCols) block(j);
            if (j < rightFrom) block(rightFrom - kBlockCols);
        } else {
            for (s64 j = L; j < rightFrom; ++j) middle(j);
        }
        for (s64 j = rightFrom; j < w; ++j) column(j);
    };
    const Rounder rnd(sx + sy, (_mm_getcsr() >> 13) & 3);
    __m256i inexact = _mm256_setzero_si256();
    const s32* yi = s->rows.index + y0;
    // The linear kernel at 2:1 down the rows (row weights 1, 3, 3, 1 in 2^-3, every row), one or
    // four channels: each destination row from its two new source rows and the partial sum its
    // first two rows left, without rows of column sums. K = (M0 + 3 M1) + 3 M2 + M3 for the column
    // sums M of its rows (as fill forms them); M2 + 3 M3 is kept per block for the next row, whose
    // first two rows these are when its first tap is two rows on (else they are summed afresh).
    // The same integers (every sum at most 8 2^sx times the type's maximum, sx + 3 <= 8: within
    // the 16-bit lanes of 8u), rounded and flagged as column_row does. One channel, and in the
    // AVX-512 build four channels of 8u with wideRows: the first and last blocks take their
    // clamped pixels as the folded row sums do, two rows a pass (halving_rows). Otherwise four
    // channels (of 16u, and of 8u in the portable build): the edge columns one element at a
    // time from the clamped table (their kept sums after the blocks'), the middle ones in the row
    // sums' blocks, the last block again up to the middle's end, in rows of kFourRowsMin pixels
    // or more (narrower ones ran slower so: 128 pixels 1.05 times the walk's time, 256 1.10, 480
    // 0.98, 960 0.75 to 0.86). Three channels keep the walk: blocks of twelve results cost more
    // in rounding and stores than the walk's rows of 32 save.
    if constexpr (N != 3) {
        constexpr s64 kFourRowsMin = 512;
        const s64 heldBlocks = N == 1 ? w / kBlockCols + 2 : (rightFrom - L) / kBlockCols + 1;
        const s64 ringBytes = yT * a32(sumBytes * rowElems);
        // the 256-bit two-row passes where the destination rows do not overlap in memory; the
        // wide ones (their kept sums 64 bytes a block) a row a pass where they do
        const bool apart = (dstStep < 0 ? -dstStep : dstStep) >= s64(sizeof(T)) * N * w;
        const bool wide = wideRows && (w / kWideCols + 2) * 64 <= ringBytes;
        bool linear2 = yT == 4 && sy == 3 &&
                       (wide || ((N == 1 ? folded : !fewMiddle && w >= kFourRowsMin) &&
                                 heldBlocks * 32 + 4 * N * edgeCols <= ringBytes));  // within the ring
        if (linear2) {
            constexpr u64 kPattern = u64(32) | u64(96) << 16 | u64(96) << 32 | u64(32) << 48;  // 1 3 3 1 in 2^-8
            // four rows' numerators (8 bytes each) against the pattern at once
            const __m256i pattern = _mm256_set1_epi64x(s64(kPattern));
            s64 y = 0;
            for (; y + 4 <= h && linear2; y += 4) {
                const __m256i d = _mm256_xor_si256(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowNum + y * yT)), pattern);
                linear2 = _mm256_testz_si256(d, d);
            }
            for (; y < h && linear2; ++y) {
                u64 row;
                std::memcpy(&row, rowNum + y * yT, 8);
                linear2 = row == kPattern;
            }
        }
        if (linear2) {
            const __m128i count8 = _mm_cvtsi32_si128(rnd.s);
            const __m256i bias = Word ? _mm256_set1_epi32(rnd.bias) : _mm256_set1_epi16(s16(rnd.bias));
            const __m256i odd = Word ? _mm256_set1_epi32(rnd.odd) : _mm256_set1_epi16(s16(rnd.odd));
            const s32 lowBits = (1 << rnd.s) - 1;
            const __m256i low = Word ? _mm256_set1_epi32(lowBits) : _mm256_set1_epi16(s16(lowBits));
            u8* const held = reinterpret_cast<u8*>(ring[0]);  // the blocks' kept sums, a register each
            // two rows a pass
            if constexpr (N == 1 || (N == 4 && !Word && !kEmulated))
                if (wide || (N == 1 && apart)) {
                    const Halving<T> a{src8, srcStep, dst8, dstStep, syc, srcH, e.cT, e.cB, yi, hy, h, w,
                                       tap0(0), pl, pr, qL, qR, w01, w23, flip, back, held, rnd};
                    __m256i sums;
                    if constexpr (N == 4) sums = halving_rows<T, 4, 512>(a);
                    else if constexpr (kEmulated) sums = halving_rows<T, 1, 256>(a);
                    else sums = wide ? halving_rows<T, 1, 512>(a) : halving_rows<T, 1, 256>(a);
                    if (!_mm256_testz_si256(sums, low)) raise_inexact();
                    return true;
                }
            auto add = [](__m256i p, __m256i q) { return Word ? _mm256_add_epi32(p, q) : _mm256_add_epi16(p, q); };
            auto triple = [&](__m256i p) { return add(p, add(p, p)); };
            auto load = [](const T* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); };
            const T* r[4];
            bool fresh = true;
            // The column sums of row k of a block from its tap pairs, pairs(k, x, y) loading them.
            auto colsum = [&](auto& pairs, int k) __attribute__((always_inline)) {
                __m256i x, v;
                pairs(k, x, v);
                if constexpr (Word)
                    return _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_xor_si256(x, flip), w01),
                                                             _mm256_madd_epi16(_mm256_xor_si256(v, flip), w23)),
                                            back);
                else
                    return _mm256_add_epi16(_mm256_maddubs_epi16(x, w01), _mm256_maddubs_epi16(v, w23));
            };
            // Block i of the row, its sixteen bytes of results at d.
            auto step = [&](auto&& pairs, s64 i, T* d) __attribute__((always_inline)) {
                __m256i* keep = reinterpret_cast<__m256i*>(held + 32 * i);
                const __m256i m2 = colsum(pairs, 2), m3 = colsum(pairs, 3);
                const __m256i q =
                    fresh ? add(colsum(pairs, 0), triple(colsum(pairs, 1))) : _mm256_loadu_si256(keep);
                __m256i K = add(add(q, triple(m2)), m3);
                _mm256_storeu_si256(keep, add(m2, triple(m3)));
                inexact = _mm256_or_si256(inexact, K);  // its bits below 2^s taken at the end
                __m128i p;
                if constexpr (Word) {
                    const __m256i up = _mm256_and_si256(_mm256_srl_epi32(K, count8), odd);
                    const __m256i v = _mm256_srl_epi32(_mm256_add_epi32(_mm256_add_epi32(K, bias), up), count8);
                    p = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
                } else {
                    const __m256i up = _mm256_and_si256(_mm256_srl_epi16(K, count8), odd);
                    const __m256i v = _mm256_srl_epi16(_mm256_add_epi16(_mm256_add_epi16(K, bias), up), count8);
                    p = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), p);
            };
            u32 in = 0;
            for (s64 y = 0; y < h; ++y) {
                const s64 top = s64(yi[y]) - hy + 1;
                fresh = y == 0 || top != s64(yi[y - 1]) - hy + 3;
                for (int k = 0; k < 4; ++k)
                    r[k] = reinterpret_cast<const T*>(row_at(src8, srcStep, clampRow(top + k) - syc));
                T* d = reinterpret_cast<T*>(row_at(dst8, dstStep, y));
                if constexpr (N == 1) {
                    const s64 t0 = tap0(0), last = w - kBlockCols;
                    auto plain = [&](s64 j) {
                        return [&, j](int k, __m256i& x, __m256i& v) __attribute__((always_inline)) {
                            x = load(r[k] + t0 + 2 * j);
                            v = load(r[k] + t0 + 2 * j + 2);
                        };
                    };
                    // the first block: its pixels from the image's first, moved up by pl pixels
                    if (pl == 0)
                        step(plain(0), 0, d);
                    else
                        step([&](int k, __m256i& x, __m256i& v) __attribute__((always_inline)) {
                            x = moved_up(r[k] + qL, pl);
                            v = load(r[k] + t0 + 2);
                        }, 0, d);
                    // the middle blocks, the last of them again up to the last block (blocks from
                    // column 1 on read only pixels inside the image)
                    s64 i = 1;
                    for (s64 j = kBlockCols; j < last; j += kBlockCols, ++i) {
                        const s64 at = std::min(j, last - kBlockCols);
                        step(plain(at), i, d + at);
                    }
                    // the last block: its second pixels up to the image's last, moved down by pr pixels
                    if (pr == 0)
                        step(plain(last), i, d + last);
                    else
                        step([&](int k, __m256i& x, __m256i& v) __attribute__((always_inline)) {
                            x = load(r[k] + t0 + 2 * last);
                            v = moved_down(r[k] + qR, pr);
                        }, i, d + last);
                } else {
                    // an edge column's sums one element at a time, its kept sums after the blocks'
                    u32* const keep = reinterpret_cast<u32*>(held + 32 * heldBlocks);
                    auto column = [&](s64 j) __attribute__((always_inline)) {
                        const s32* o = table + edgeRow(j) * xT;
                        auto M = [&](int k, int ch) __attribute__((always_inline)) {
                            u32 m = 0;
                            for (s64 t = 0; t < xT; ++t) m += u32(b[t]) * r[k][o[t] + ch];
                            return m;
                        };
                        for (int ch = 0; ch < N; ++ch) {
                            const u32 m2 = M(2, ch), m3 = M(3, ch);
                            const u32 q = fresh ? M(0, ch) + 3 * M(1, ch) : keep[N * edgeRow(j) + ch];
                            keep[N * edgeRow(j) + ch] = m2 + 3 * m3;
                            d[N * j + ch] = T(rnd.one(q + 3 * m2 + m3, in));
                        }
                    };
                    for (s64 j = 0; j < L; ++j) column(j);
                    s64 i = 0;
                    for (s64 j = L; j < rightFrom; j += kBlockCols, ++i) {
                        const s64 at = std::min(j, rightFrom - kBlockCols);
                        step([&](int k, __m256i& x, __m256i& v) __attribute__((always_inline)) {
                            const T* q = r[k] + midAt + 2 * N * (at - L);
                            x = _mm256_shuffle_epi8(load(q), order);
                            v = _mm256_shuffle_epi8(load(q + 2 * N), order);
                        }, i, d + N * at);
                    }
                    for (s64 j = rightFrom; j < w; ++j) column(j);
                }
            }
            inexact = _mm256_or_si256(inexact, _mm256_set1_epi32(s32(in)));
            if (!_mm256_testz_si256(inexact, low)) raise_inexact();
            return true;
        }
    }
    RowWindow window(yT);
    window.walk(h, [&](s64 y) { return s64(yi[y]) - hy + 1; }, fill, [&](s64 y) {
        u16 a[8];
        for (s64 k = yT == 2 ? 1 : 0; k < yT; ++k) a[k] = u16(rowNum[y * yT + k] >> ty);
        if (yT == 2) a[0] = u16((1 << sy) - a[1]);
        const M32* rows[8];
        for (s64 k = 0; k < yT; ++k) rows[k] = ring[window.slot(k)];
        T* d = reinterpret_cast<T*>(row_at(dst8, dstStep, y));
        __m256i in;
        switch (yT) {
            case 2: in = column_row<T, 2>(d, N * w, yT, rows, a, rnd); break;
            case 4: in = column_row<T, 4>(d, N * w, yT, rows, a, rnd); break;
            default: in = column_row<T, 0>(d, N * w, yT, rows, a, rnd);
        }
        inexact = _mm256_or_si256(inexact, in);
    });
    if (!_mm256_testz_si256(inexact, inexact)) raise_inexact();
    return true;
}

}  // namespace exact

// A tile in strips as wide as the plan's areas allow within the tile's queried work buffer
// (halved until they fit; at StripMin columns or fewer a strip is done without the plan).
template <class T, int N>
inline StatusCode driver(const T* src, s64 srcStep, T* dst, s64 dstStep, s64 x0, s64 y0, s64 w,
                         s64 h, u32 border, const Spec* s, u8* buf) {
    clip_tile(s, x0, y0, w, h);
    const bool all = (border & BorderAllInMemory) == BorderAllInMemory;
    if (!all && (border & 0xF) != BorderReplicate) return StatusBadBorder;
    const Edges e{!all && !(border & BorderTopInMemory), !all && !(border & BorderBottomInMemory),
                  !all && !(border & BorderLeftInMemory), !all && !(border & BorderRightInMemory)};
    s64 budget = 0;
    buffer_bytes(s, w, h, N, &budget);
    budget -= 31;  // the first area's alignment
    const u8* src8 = reinterpret_cast<const u8*>(src);
    u8* dst8 = reinterpret_cast<u8*>(dst);
    if constexpr (std::is_same_v<T, u8> || std::is_same_v<T, u16>)
        if (exact::tile<T, N>(src8, srcStep, dst8, dstStep, x0, y0, w, h, e, s, buf, budget)) return StatusOk;
    const s64 sx = corner(s->cols, x0);
    s64 width = w;
    // The portable build's 2:1 reductions of one channel of 8u (the two-row passes) in strips of
    // equal widths, StripMax columns at most (other ratios ran slower so: 1920x1080->1280x720 in
    // three strips 14 % slower).
    if constexpr (tuning::kPortable && sizeof(T) == 1 && N == 1) {
        auto halved = [](s64 from, s64 to) { return 2 * to == from || 2 * to == from + 1; };
        const s64 most = tuning::tune(tuning::Knob::StripMax);
        if (most > 0 && halved(s->cols.srcLen, s->cols.dstLen) && halved(s->rows.srcLen, s->rows.dstLen)) {
            const s64 parts = (w + most - 1) / std::max<s64>(most, 1);
            width = (w + parts - 1) / parts;
        }
    }
    for (s64 j0 = 0; j0 < w;) {
        const s64 cw = std::min(width, w - j0);
        const s64 at = corner(s->cols, x0 + j0) - sx;
#ifndef ZOT_EMULATED_AVX512
        if constexpr (std::is_same_v<T, f32> && N == 1)
            if (planar_strip(src8 + at * s64(sizeof(T)), srcStep, dst8 + j0 * s64(sizeof(T)), dstStep, x0 + j0, y0, cw, h,
                             e, s, buf, budget)) {
                j0 += cw;
                continue;
            }
#endif
        if (!strip<T, N>(src8 + N * at * s64(sizeof(T)), srcStep, dst8 + N * j0 * s64(sizeof(T)),
                         dstStep, x0 + j0, y0, cw, h, e, s, buf, budget, cw > tuning::tune(tuning::Knob::StripMin))) {
            width = std::max<s64>(tuning::tune(tuning::Knob::StripMin), cw / 2);
            continue;
        }
        j0 += cw;
    }
    return StatusOk;
}

// --- Entries -----------------------------------------------------------------------------------

// The argument checks in the order Chk states them (the family table's): border (-225), pointers
// (-8), an empty tile (1), the identifying value of the form (-17), a negative size (-6), steps
// not a multiple of the element size (-14); then the offset (-11), a spec of another
// method (-9999); 48 after the work when the tile is wider or higher than the destination.
template <class T, int N, bool Wide, class Chk, class I, class P, class Z>
inline StatusCode resize(const T* pSrc, I srcStep, T* pDst, I dstStep, P dstOffset, Z dstSize,
                         BorderType border, const T* /*pBorderValue*/, const ResizeSpec* pSpec,
                         zot8u* pBuffer) {
    if (StatusCode st = tile_args<T, Chk>(pSrc, srcStep, pDst, dstStep, dstSize, linear_border_ok(border),
                                          pSpec, pBuffer, spec_ok<Wide ? Form::Wide : Form::Short>))
        return st;
    const Spec* s = locate(pSpec);
    if (!offset_inside(s, dstOffset)) return StatusOutOfRange;
    if (s->antialiasing == 0) return StatusUnsupportedMode;
    return clipped(s, dstSize,
                   driver<T, N>(pSrc, srcStep, pDst, dstStep, dstOffset.x, dstOffset.y,
                                dstSize.width, dstSize.height, u32(border), s, pBuffer));
}

}  // namespace zot::resize::aa
