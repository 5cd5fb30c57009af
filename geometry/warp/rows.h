// Row interpolators shared by remap and the warps: one destination row from the row's source x and
// y coordinates (positions in the frame of the whole source image, pixel (c, r) centred at x = c,
// y = r). One template per interpolation over the element type T, the elements per pixel E and
// the elements written W (C1 1/1, C3 3/3, C4 4/4, AC4 4/3: the fourth element is never written),
// and the form: Plain (no bounds test; the caller keeps every position inside the source) or Clip
// (only positions with xMin <= x <= xMax and yMin <= y <= yMax, compared in the coordinate type,
// are written; every other destination pixel, also one whose coordinate is not a number, is left
// as it was and no source element is read for it).
//
// Coordinates are single precision, double for 64f. Each pixel is handled by itself with one
// formula, so its value does not depend on its place in the row.
//
// Nearest: the position rounded in the current rounding mode (ties to even by default), the pixel
//   copied bit for bit.
// Linear: cell (ix, iy) = the position truncated toward zero, stepped back by one where it equals
//   the step-back column or row (xLast, yLast; for the Clip forms of 8u, 16u and 32f xMax, yMax);
//   fx = x - ix, fy = y - iy.
//   8u: Q14 weights Fx = fx * 16384 (at most 16384 in the plain form) rounded in the current mode;
//       T = (p00 (16384 - Fx) + p01 Fx) >> 8, B likewise, (T (16384 - Fy) + B Fy + 33) >> 20.
//   16u, 16s, 32f in single precision, 64f in double: C1 of 16u and 32f as
//       (p00 (1 - fx) + p01 fx)(1 - fy) + (p10 (1 - fx) + p11 fx) fy (the plain form's last pixel
//       of a row with the axes exchanged); every other form p00 + (p01 - p00) fx, likewise below,
//       top + (bottom - top) fy. 16-bit results converted in the current rounding mode.
// Cubic (Clip only; a source of at least 4 x 4): window columns sx = clamp(trunc(x) - 1, 0,
//   xLast - 3) .. sx + 3, rows likewise; the Lagrange cubic of the nodes -1, 0, 1, 2 at
//   u = x - sx - 1, v = y - sy - 1, rows summed first.
//   8u: weights from iCubTab at i = 512 (x - sx) rounded in the current mode (clamped to the
//       table), H_r = (sum w p) >> 8, (sum wy H + 2^19) >> 20, saturated.
//   16u, 16s: single precision, factored weights, rounded in the current mode and saturated.
//   32f: single precision, weights as (c3 u^3 + c2 u^2) + (c1 u + c0) per node, no fused steps.
//   64f: the 16-bit forms' weights and sums in double precision.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "geometry/sample/edge.h"
#include "geometry/sample/kernel.h"
#include "geometry/sample/orders.h"
#include "geometry/sample/positions.h"
#include "geometry/warp/quad.h"
#include "core/fpcontrol.h"
#include "simd/lanes.h"
#include "simd/access.h"
#include "simd/bit_spread.h"
#include "simd/first_operand.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

namespace zot::warp {

// Bounds of a row interpolator: the rectangle a Clip form samples and the source's last column
// and row (where a window steps back or is clamped).
struct Bounds {
    s32 xMin, yMin, xMax, yMax, xLast, yLast;
};

enum class Form { Plain, Clip };

template <class T>
using Coord = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;

namespace rows {

// Element 0 of pixel (x, y); the offset in 64 bits.
template <class T, int E>
inline const T* px(const T* src, s64 step, s64 x, s64 y) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(src) + y * step +
                                      x * s64(E * sizeof(T)));
}

template <class C>
inline bool inside(C x, C y, const Bounds& b) {
    return sample::in_rect(x, y, b.xMin, b.yMin, b.xMax, b.yMax);
}

inline s32 cvt(f32 v) { return cvt_s32(v); }
inline s32 cvt(f64 v) { return cvt_s32(v); }
inline s32 trunc_(f32 v) { return cvtt_s32(v); }
inline s32 trunc_(f64 v) { return cvtt_s32(v); }

// A rounded float result stored as a 16-bit element: saturated when Sat, else its low 16 bits.
template <class T, bool Sat, class F>
inline T to16(F v) {
    if constexpr (Sat) return sat_round<T>(v);
    else return T(u16(u32(cvt(v))));
}

}  // namespace rows

// --- Vector rows ---------------------------------------------------------------------------------
//
// Sixteen positions a step with the per-pixel formulas above: the bounds test as a mask (a position
// that is not a number fails it), the conversions masked to the positions inside (no flag is raised
// and no element read for any other), the source pixels gathered at 32-bit byte offsets, the
// results stored under the mask. A row whose source is too large for 32-bit offsets keeps the
// scalar loop; so does an 8u C1 source narrower than four columns (its pixels are gathered as the
// four-byte word ending at or after them, which needs four columns in a row), a linear row of
// three-byte or 16-bit pixels whose step-back column is 0, and a nearest row of a one-pixel image
// of 8u C3 or 16-bit C1 / C3 pixels.

// The lane helpers of the vector rows: out of line, the portable build passes each of their
// 64-byte vector arguments through the stack, so there they are always inlined.
#ifdef ZOT_EMULATED_AVX512
#define ZOT_ROWS_INLINE inline __attribute__((always_inline))
#else
#define ZOT_ROWS_INLINE inline
#endif

namespace rows::vec {

// Whether every pixel's byte offset from the source base fits 31 bits.
inline bool offsets31(s32 step, const Bounds& b, s64 pxBytes) {
    return step > 0 && s64(b.yLast) * step + (s64(b.xLast) + 1) * pxBytes <= 0x7FFFFFFF;
}

// The positions of lanes `live` inside the rectangle [xMin, xMax] x [yMin, yMax].
ZOT_ROWS_INLINE __mmask16 inside(__m512 x, __m512 y, const Bounds& b, __mmask16 live) {
    return sample::in_rect(live, x, y, b.xMin, b.yMin, b.xMax, b.yMax);
}

// The portable build reads the elements of a gather by plain loads where every lane is live (a
// load per lane and the inserts cost half the gather instruction here): eight 4-byte elements at
// the signed byte offsets off of the lanes of `in` (all ones or zero), 0 in the other lanes. A
// step with lanes off keeps the instruction, so that no lane off reads.
ZOT_ROWS_INLINE __m256i loads8(__m256i in, __m256i off, const void* base) {
    if (_mm256_movemask_ps(_mm256_castsi256_ps(in)) != 0xFF)
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), static_cast<const int*>(base), off, in, 1);
    const char* p = static_cast<const char*>(base);
    const __m128i a = _mm256_castsi256_si128(off), b = _mm256_extracti128_si256(off, 1);
    const u64 o0 = u64(_mm_cvtsi128_si64(a)), o1 = u64(_mm_extract_epi64(a, 1));
    const u64 o2 = u64(_mm_cvtsi128_si64(b)), o3 = u64(_mm_extract_epi64(b, 1));
    const auto at = [p](u64 q) __attribute__((always_inline)) { return load_u<s32>(p + s32(u32(q))); };
    __m128i lo = _mm_cvtsi32_si128(at(o0));
    lo = _mm_insert_epi32(lo, at(o0 >> 32), 1);
    lo = _mm_insert_epi32(lo, at(o1), 2);
    lo = _mm_insert_epi32(lo, at(o1 >> 32), 3);
    __m128i hi = _mm_cvtsi32_si128(at(o2));
    hi = _mm_insert_epi32(hi, at(o2 >> 32), 1);
    hi = _mm_insert_epi32(hi, at(o3), 2);
    hi = _mm_insert_epi32(hi, at(o3 >> 32), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
// The portable build's eight 8-byte elements at the signed byte offsets off (every lane live):
// the first four bytes of each in lo, the last four in hi, lane by lane.
ZOT_ROWS_INLINE void pairs8(__m256i off, const void* base, __m256i& lo, __m256i& hi) {
    const char* p = static_cast<const char*>(base);
    const __m128i l = _mm256_castsi256_si128(off), h = _mm256_extracti128_si256(off, 1);
    const u64 o0 = u64(_mm_cvtsi128_si64(l)), o1 = u64(_mm_extract_epi64(l, 1));
    const u64 o2 = u64(_mm_cvtsi128_si64(h)), o3 = u64(_mm_extract_epi64(h, 1));
    const auto at = [p](u64 q) __attribute__((always_inline)) { return load_u<s64>(p + s32(u32(q))); };
    // Elements 0, 1, 4, 5 in a and 2, 3, 6, 7 in b (two per 128-bit half), parted by two shuffles.
    const __m128i a0 = _mm_insert_epi64(_mm_cvtsi64_si128(at(o0)), at(o0 >> 32), 1);
    const __m128i b0 = _mm_insert_epi64(_mm_cvtsi64_si128(at(o1)), at(o1 >> 32), 1);
    const __m128i a1 = _mm_insert_epi64(_mm_cvtsi64_si128(at(o2)), at(o2 >> 32), 1);
    const __m128i b1 = _mm_insert_epi64(_mm_cvtsi64_si128(at(o3)), at(o3 >> 32), 1);
    const __m256 a = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(a0), a1, 1));
    const __m256 b = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(b0), b1, 1));
    lo = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88));
    hi = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD));
}
// The eight lanes of mask bits m as all-ones lanes.
ZOT_ROWS_INLINE __m256i lanes_of(u32 m) {
    const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(s32(m)), bit), bit);
}

// The gather instruction in both builds (the rows of 16-bit single elements, which do little
// with each word and run no faster on plain loads).
ZOT_ROWS_INLINE __m512i gather_hw(__mmask16 m, __m512i off, const void* base) {
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, off, base, 1);
}
ZOT_ROWS_INLINE __m512i gather(__mmask16 m, __m512i off, const void* base) {
    if constexpr (kEmulated) {
        const __m256i lo = loads8(lanes_of(u32(m) & 0xFF), _mm512_castsi512_si256(off), base);
        const __m256i hi = loads8(lanes_of(u32(m) >> 8), _mm512_extracti64x4_epi64(off, 1), base);
        return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
    }
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, off, base, 1);
}

// Byte `sh / 8` of each word.
ZOT_ROWS_INLINE __m512i byte_at(__m512i w, __m512i sh) {
    return _mm512_and_si512(_mm512_srlv_epi32(w, sh), _mm512_set1_epi32(0xFF));
}

ZOT_ROWS_INLINE __m512i sat16(__m512i v) {
    return _mm512_max_epi32(_mm512_min_epi32(v, _mm512_set1_epi32(32767)), _mm512_set1_epi32(-32768));
}

// Low 16 bits of a and b as the two halves of each word (for a pairwise multiply-add).
ZOT_ROWS_INLINE __m512i pair16(__m512i a, __m512i b) {
    return _mm512_or_si512(_mm512_and_si512(a, _mm512_set1_epi32(0xFFFF)), _mm512_slli_epi32(b, 16));
}

// The 8u blend of one element: Q14 weights (wx0, wx1) and (wy0, wy1) as word pairs, elements
// 0 .. 255 and weights 0 .. 16384 (positions inside), so every product sum fits 32 bits.
ZOT_ROWS_INLINE __m512i lin8(__m512i p00, __m512i p01, __m512i p10, __m512i p11, __m512i wx, __m512i wy) {
    const __m512i t = sat16(_mm512_srai_epi32(_mm512_madd_epi16(pair16(p00, p01), wx), 8));
    const __m512i bo = sat16(_mm512_srai_epi32(_mm512_madd_epi16(pair16(p10, p11), wx), 8));
    const __m512i v = _mm512_add_epi32(_mm512_madd_epi16(pair16(t, bo), wy), _mm512_set1_epi32(33));
    return _mm512_max_epi32(_mm512_min_epi32(_mm512_srai_epi32(v, 20), _mm512_set1_epi32(255)),
                            _mm512_setzero_si512());
}

// Q14 weight pair (16384 - F, F) of fractions f, F = fx * 16384 rounded in the current mode.
ZOT_ROWS_INLINE __m512i q14(__mmask16 m, __m512 f) {
    const __m512i w1 = sat16(_mm512_maskz_cvtps_epi32(m, _mm512_mul_ps(f, _mm512_set1_ps(16384.0f))));
    const __m512i w0 = sat16(_mm512_sub_epi32(_mm512_set1_epi32(16384), w1));
    return pair16(w0, w1);
}

// Store 16 pixels of four bytes under the lane mask m; W = 3 keeps each pixel's fourth byte.
template <int W>
ZOT_ROWS_INLINE void store4x8(void* d, __mmask16 m, __m512i v) {
    if constexpr (W == 4) {
        _mm512_mask_storeu_epi32(d, m, v);
    } else {
        const __mmask64 bm = _mm512_movepi8_mask(_mm512_movm_epi32(m)) & ac4_keep<64>();
        _mm512_mask_storeu_epi8(d, bm, v);
    }
}

// The cells of the linear rows for lanes `live`: the lanes m inside, the truncated positions
// stepped back where they equal (lx, ly) and those are above 0, the fractions, the row offsets.
struct Cells {
    __mmask16 m;
    __m512i ix, iy, rowOff;
    __m512 fx, fy;
};
ZOT_ROWS_INLINE Cells cells(__m512 x, __m512 y, const Bounds& b, __mmask16 live, s32 lx, s32 ly, s32 step) {
    Cells k;
    k.m = inside(x, y, b, live);
    const __m512i one = _mm512_set1_epi32(1);
    k.ix = _mm512_maskz_cvttps_epi32(k.m, x), k.iy = _mm512_maskz_cvttps_epi32(k.m, y);
    if (lx > 0) k.ix = _mm512_mask_sub_epi32(k.ix, _mm512_cmpeq_epi32_mask(k.ix, _mm512_set1_epi32(lx)), k.ix, one);
    if (ly > 0) k.iy = _mm512_mask_sub_epi32(k.iy, _mm512_cmpeq_epi32_mask(k.iy, _mm512_set1_epi32(ly)), k.iy, one);
    k.fx = _mm512_sub_ps(x, _mm512_cvtepi32_ps(k.ix)), k.fy = _mm512_sub_ps(y, _mm512_cvtepi32_ps(k.iy));
    k.rowOff = _mm512_mullo_epi32(k.iy, _mm512_set1_epi32(step));
    return k;
}

// --- Three-byte and 16-bit pixels ----------------------------------------------------------------
//
// 8u C3 and 16u / 16s C1, C3, C4 (AC4 as C4 with three elements written). The taps of a pixel and
// its right neighbour are read as one 4-byte word (16-bit C1), as the words at the pixel's first
// byte and at the neighbour's last byte less 3 (8u C3), as the 8-byte elements at the pixel's first
// byte and at the neighbour's last byte less 7 (16-bit C3), or as one 8-byte element per pixel
// (16-bit C4), so no read leaves the two pixels. A single pixel (nearest) is read as the element
// ending at its last byte, or starting at the image's first byte for the first pixel.

template <class T, int E>
constexpr bool kPacked = (std::is_same_v<T, u8> && E == 3) ||
                         ((std::is_same_v<T, u16> || std::is_same_v<T, s16>) && (E == 1 || E == 3 || E == 4));

// Bit k * K + j (j < Wb) for every pixel k < 16 whose bit is set in m.
template <int K, int Wb>
inline u64 spread(u32 m) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build spreads the bits by table (bit-deposits are slow on some processors
    // without AVX-512); the same mask.
    return spread_bits<K, (64 / K < 16 ? 64 / K : 16)>(m) * ((u64(1) << Wb) - 1);
#else
    constexpr u64 sel = [] {
        u64 v = 0;
        for (int k = 0; k * K < 64 && k < 16; ++k) v |= u64(1) << (k * K);
        return v;
    }();
    return _pdep_u64(m, sel) * ((u64(1) << Wb) - 1);
#endif
}

// Four 8-byte elements at the signed byte offsets off of the lanes of bits m, as `loads8` reads
// its elements.
ZOT_ROWS_INLINE __m256i loads4x8(u32 m, __m128i off, const void* base) {
    if (m != 0xF) {
        const __m128i bit = _mm_setr_epi32(1, 2, 4, 8);
        const __m128i in = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(s32(m)), bit), bit);
        return _mm256_mask_i32gather_epi64(_mm256_setzero_si256(), static_cast<const long long*>(base), off,
                                           _mm256_cvtepi32_epi64(in), 1);
    }
    const char* p = static_cast<const char*>(base);
    const u64 o0 = u64(_mm_cvtsi128_si64(off)), o1 = u64(_mm_extract_epi64(off, 1));
    const auto at = [p](u64 q) __attribute__((always_inline)) { return load_u<s64>(p + s32(u32(q))); };
    const __m128i lo = _mm_insert_epi64(_mm_cvtsi64_si128(at(o0)), at(o0 >> 32), 1);
    const __m128i hi = _mm_insert_epi64(_mm_cvtsi64_si128(at(o1)), at(o1 >> 32), 1);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
// Sixteen 8-byte elements gathered at the byte offsets off (lanes m) as two registers of eight
// (the portable build by plain loads).
ZOT_ROWS_INLINE void gather8(__mmask16 m, __m512i off, const void* base, __m512i& lo, __m512i& hi) {
    if constexpr (kEmulated) {
        const __m256i a = _mm512_castsi512_si256(off), b = _mm512_extracti64x4_epi64(off, 1);
        const auto half = [&](u32 bits, __m256i o) __attribute__((always_inline)) {
            return _mm512_inserti64x4(_mm512_castsi256_si512(loads4x8(bits & 0xF, _mm256_castsi256_si128(o), base)),
                                      loads4x8(bits >> 4 & 0xF, _mm256_extracti128_si256(o, 1), base), 1);
        };
        lo = half(u32(m) & 0xFF, a);
        hi = half(u32(m) >> 8 & 0xFF, b);
        return;
    }
    lo = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), __mmask8(m), _mm512_castsi512_si256(off), base, 1);
    hi = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), __mmask8(m >> 8), _mm512_extracti64x4_epi64(off, 1), base, 1);
}

// The two 4-byte elements at each of the 16 offsets (one 8-byte gather a pixel): the first ones in
// `first`, the second ones in `second`, in pixel order.
ZOT_ROWS_INLINE void gather_pair(__mmask16 m, __m512i off, const void* base, __m512i& first, __m512i& second) {
    __m512i lo, hi;
    gather8(m, off, base, lo, hi);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    first = _mm512_permutex2var_epi32(lo, even, hi);
    second = _mm512_permutex2var_epi32(lo, _mm512_add_epi32(even, _mm512_set1_epi32(1)), hi);
}
ZOT_ROWS_INLINE void gather_pair(__mmask16 m, __m512i off, const void* base, __m512& first, __m512& second) {
    __m512i a, b;
    gather_pair(m, off, base, a, b);
    first = _mm512_castsi512_ps(a), second = _mm512_castsi512_ps(b);
}

// Words A and B of each pixel's 8-byte element (pixels 0 .. 7 in lo, 8 .. 15 in hi) as the low
// and high halves of the pixel's lane.
template <int A, int B>
struct Words2Idx {
    alignas(64) s16 v[32];
    constexpr Words2Idx() : v() {
        for (int j = 0; j < 16; ++j) {
            const int q = (j < 8 ? 0 : 32) + 4 * (j & 7);
            v[2 * j] = s16(q + A), v[2 * j + 1] = s16(q + B);
        }
    }
};
template <int A, int B>
inline constexpr Words2Idx<A, B> kWords2{};
// The small lane helpers below are always inlined: out of line, their 64-byte arguments would
// pass through the stack in the portable build.
template <int A, int B>
inline __attribute__((always_inline)) __m512i words2(__m512i lo, __m512i hi) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build's word permutes take each 256-bit half of the result from all four
    // source halves: here each half's two 128-bit lanes give their two pixels' words by a byte
    // shuffle (the low half's to dwords 0 and 1 of its lane, the high half's to dwords 2 and 3),
    // and one 64-bit permute puts the four pairs in pixel order.
    const auto eight = [](__m512i v) __attribute__((always_inline)) {
        const s8 z = -1, a0 = 2 * A, a1 = 2 * A + 1, b0 = 2 * B, b1 = 2 * B + 1;
        const __m256i low = _mm256_setr_epi8(a0, a1, b0, b1, a0 + 8, a1 + 8, b0 + 8, b1 + 8, z, z, z, z, z, z, z, z,
                                             a0, a1, b0, b1, a0 + 8, a1 + 8, b0 + 8, b1 + 8, z, z, z, z, z, z, z, z);
        const __m256i high = _mm256_setr_epi8(z, z, z, z, z, z, z, z, a0, a1, b0, b1, a0 + 8, a1 + 8, b0 + 8, b1 + 8,
                                              z, z, z, z, z, z, z, z, a0, a1, b0, b1, a0 + 8, a1 + 8, b0 + 8, b1 + 8);
        const __m256i p = _mm256_or_si256(_mm256_shuffle_epi8(zot_emu::half<__m256i>(v, 0), low),
                                          _mm256_shuffle_epi8(zot_emu::half<__m256i>(v, 1), high));
        return _mm256_permute4x64_epi64(p, 0xD8);
    };
    return zot_emu::join<__m512i>(eight(lo), eight(hi));
#else
    return _mm512_permutex2var_epi16(lo, _mm512_load_si512(kWords2<A, B>.v), hi);
#endif
}

// The low or high half of each lane as an integer of T (widened) in 32 bits.
template <class T>
inline __attribute__((always_inline)) __m512i half_lo(__m512i v) {
    if constexpr (std::is_same_v<T, s16>) return _mm512_srai_epi32(_mm512_slli_epi32(v, 16), 16);
    else return _mm512_and_si512(v, _mm512_set1_epi32(0xFFFF));
}
template <class T>
inline __attribute__((always_inline)) __m512i half_hi(__m512i v) {
    if constexpr (std::is_same_v<T, s16>) return _mm512_srai_epi32(v, 16);
    else return _mm512_srli_epi32(v, 16);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's three-element stores (its 512-bit permutes take each half of the result
// from all four source halves, and its masked byte and word stores go out of line): sixteen
// pixels of 12 N / 16 bytes packed into the first 12 bytes of each of q[0 .. N - 1], in pixel
// order. All sixteen are written by 16-byte stores in order, each covering the last one's four
// spare bytes, the last register by 8 and 4 bytes; fewer pixel by pixel.
template <int N>
ZOT_ROWS_INLINE void store_twelves(void* d, __mmask16 m, const __m128i (&q)[N]) {
    constexpr int B = 12 * N / 16;
    char* p = static_cast<char*>(d);
    if (u32(m) == 0xFFFF) {
        for (int k = 0; k < N - 1; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 12 * k), q[k]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 12 * (N - 1)), q[N - 1]);
        store_u<s32>(p + 12 * (N - 1) + 8, _mm_extract_epi32(q[N - 1], 2));
        return;
    }
    alignas(16) char t[12 * N + 4];
    for (int k = 0; k < N; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 12 * k), q[k]);
    for (u32 b = u32(m); b; b &= b - 1) {
        const int j = __builtin_ctz(b);
        std::memcpy(p + B * j, t + B * j, B);
    }
}
#endif

// Sixteen pixels of three bytes from the low three bytes of each lane, stored under the pixel mask m.
ZOT_ROWS_INLINE void store_rgb8(u8* d, __mmask16 m, __m512i v) {
#ifdef ZOT_EMULATED_AVX512
    // The portable build packs each 128-bit lane's four pixels by a byte shuffle.
    const __m256i pick = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10,
                                          12, 13, 14, -1, -1, -1, -1);
    const __m256i lo = _mm256_shuffle_epi8(zot_emu::half<__m256i>(v, 0), pick), hi = _mm256_shuffle_epi8(zot_emu::half<__m256i>(v, 1), pick);
    const __m128i q[4] = {_mm256_castsi256_si128(lo), _mm256_extracti128_si256(lo, 1), _mm256_castsi256_si128(hi),
                          _mm256_extracti128_si256(hi, 1)};
    store_twelves(d, m, q);
#else
    const __m512i pack = _mm512_shuffle_epi8(
        v, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)));
    const __m512i packed = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15), pack);
    _mm512_mask_storeu_epi8(d, spread<3, 3>(m), packed);
#endif
}

// Sixteen pixels of three 16-bit elements, word k of the output taken from index k of `idx` over
// the pair (a, b), stored under the pixel mask m.
ZOT_ROWS_INLINE void store_rgb16(void* d, __mmask16 m, __m512i a, __m512i b, const s16* idx) {
    const u64 wm = spread<3, 3>(m);
    _mm512_mask_storeu_epi16(d, __mmask32(wm), _mm512_permutex2var_epi16(a, _mm512_loadu_si512(idx), b));
    _mm512_mask_storeu_epi16(static_cast<char*>(d) + 64, __mmask32(wm >> 32),
                             _mm512_permutex2var_epi16(a, _mm512_loadu_si512(idx + 32), b));
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's three-element 16-bit stores: sixteen pixels as eight 128-bit pairs q[k] of
// 8-byte elements (pixels 2k and 2k + 1, elements 0 to 2 in words 0 to 2 of each), each pair's 12
// bytes packed by a byte shuffle and stored by store_twelves.
ZOT_ROWS_INLINE void store_rgb16_pairs(void* d, __mmask16 m, const __m128i (&q)[8]) {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
    __m128i packed[8];
    for (int k = 0; k < 8; ++k) packed[k] = _mm_shuffle_epi8(q[k], pack);
    store_twelves(d, m, packed);
}
// The pairs of store_rgb16_pairs from 8-byte elements, pixels 0 .. 7 in lo and 8 .. 15 in hi.
ZOT_ROWS_INLINE void store_rgb16_elements(void* d, __mmask16 m, __m512i lo, __m512i hi) {
    __m128i q[8];
    for (int h = 0; h < 4; ++h) {
        const __m256i v = zot_emu::half<__m256i>(h < 2 ? lo : hi, h & 1);
        q[2 * h] = _mm256_castsi256_si128(v), q[2 * h + 1] = _mm256_extracti128_si256(v, 1);
    }
    store_rgb16_pairs(d, m, q);
}
// The pairs of store_rgb16_pairs from lanes: elements 0 and 1 of pixel j as the halves of lane j
// of a, element 2 as the low half of lane j of b.
ZOT_ROWS_INLINE void store_rgb16_lanes(void* d, __mmask16 m, __m512i a, __m512i b) {
    __m128i q[8];
    for (int h = 0; h < 2; ++h) {
        const __m256i x = zot_emu::half<__m256i>(a, h), y = zot_emu::half<__m256i>(b, h);
        const __m256i l = _mm256_unpacklo_epi32(x, y), u = _mm256_unpackhi_epi32(x, y);  // pixels 0, 1, 4, 5 and 2, 3, 6, 7
        q[4 * h] = _mm256_castsi256_si128(l), q[4 * h + 1] = _mm256_castsi256_si128(u);
        q[4 * h + 2] = _mm256_extracti128_si256(l, 1), q[4 * h + 3] = _mm256_extracti128_si256(u, 1);
    }
    store_rgb16_pairs(d, m, q);
}
#endif

// Sixteen pixels of four 16-bit elements, pixels 0 .. 7 in lo and 8 .. 15 in hi as 8-byte
// elements; W = 3 keeps each pixel's fourth element.
template <int W>
ZOT_ROWS_INLINE void store_rgba16(void* d, __mmask16 m, __m512i lo, __m512i hi) {
    char* p = static_cast<char*>(d);
    if constexpr (W == 4) {
        _mm512_mask_storeu_epi64(p, __mmask8(m), lo);
        _mm512_mask_storeu_epi64(p + 64, __mmask8(m >> 8), hi);
    } else {
        _mm512_mask_storeu_epi16(p, __mmask32(spread<4, 3>(m & 0xFF)), lo);
        _mm512_mask_storeu_epi16(p + 64, __mmask32(spread<4, 3>(m >> 8)), hi);
    }
}

// Element-interleaving indices of the 16-bit three-element stores: from 8-byte pixel elements
// (pixel j's element e at word 4 j + e of lo, of hi for j >= 8) and from lanes (a: elements 0 and
// 1 as the halves of lane j, b: element 2 as the low half).
struct Rgb16Idx {
    alignas(64) s16 q[64], l[64];
    constexpr Rgb16Idx() : q(), l() {
        for (int k = 0; k < 64; ++k) {
            const int j = k < 48 ? k / 3 : 15, e = k < 48 ? k % 3 : 2;
            q[k] = s16((j < 8 ? 0 : 32) + 4 * (j & 7) + e);
            l[k] = s16(e < 2 ? 2 * j + e : 32 + 2 * j);
        }
    }
};
inline constexpr Rgb16Idx kRgb16{};

// Sixteen pixels of E 16-bit elements from one 32-bit lane vector per element (only the low 16
// bits of each lane count), stored under the pixel mask m; W = 3 of E = 4 keeps each pixel's
// fourth element.
template <int E, int W>
ZOT_ROWS_INLINE void store_lanes16(void* d, __mmask16 m, const __m512i* v) {
    if constexpr (E == 1) {
        _mm256_mask_storeu_epi16(d, m, _mm512_cvtepi32_epi16(v[0]));
    } else {
        const __m512i ffff = _mm512_set1_epi32(0xFFFF);
        const __m512i a = _mm512_or_si512(_mm512_and_si512(v[0], ffff), _mm512_slli_epi32(v[1], 16));
        const __m512i c = _mm512_or_si512(_mm512_and_si512(v[2], ffff), _mm512_slli_epi32(v[3], 16));
        if constexpr (E == 3) {
#ifdef ZOT_EMULATED_AVX512
            store_rgb16_lanes(d, m, a, c);
#else
            store_rgb16(d, m, a, c, kRgb16.l);
#endif
        } else {
            const __m512i even = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
            store_rgba16<W>(d, m, _mm512_permutex2var_epi32(a, even, c),
                            _mm512_permutex2var_epi32(a, _mm512_add_epi32(even, _mm512_set1_epi32(8)), c));
        }
    }
}

// Source lines prefetched ahead: the positions of a row walk a large source diagonally, out of
// the reach of the hardware's prefetch, and the next destination row reads the rows below. Only
// for a source beyond the second-level cache (kFar bytes) of at least four rows.
// The portable build always inlines the prefetch functions below: out of line they read memory
// and write none, so the compiler took them for free of effects and dropped their calls (most
// remap and bilinear-warp units had lost them). There the rows ask for lines ahead where that
// was measured to pay (8u linear, 8u C3 cubic, nearest of 16-bit and 32f pixels,
// linear of 16-bit C3 / C4), not where it slowed them (8u C1 nearest up to 1.7x, 8u C3 nearest
// 1.14-1.44x, the other cubic rows 1.04-1.27x, 32f C1 linear 1.17x and 16-bit C1 linear 1.035x in
// the quadrangle warp).
constexpr s64 kFar = s64(1) << 20;
inline bool far_source(s32 step, const Bounds& b) { return b.yLast >= 3 && s64(b.yLast + 1) * step > kFar; }

// The lines of every fourth position kAhead pixels on, rows trunc(y) + R0 .. + R0 + 2 (R0 = 0 or
// -1), the positions clamped so that those rows lie on the image. ByLane: the portable build finds
// them position by position, in its eight-lane blocks, cubic rows and sixteen-lane loops alike (the
// masked sixteen-lane steps, carried out there with their exceptions suppressed, took two thirds of
// a 32f nearest row of a 1920x1080 source and half of a three-channel one).
template <int R0 = 0, bool ByLane = false>
ZOT_ROWS_INLINE void prefetch_ahead(const char* base, s32 step, s32 P, const sample::MapRow<f32>& pos, s64 i,
                                    s64 left, const Bounds& b) {
    constexpr int kAhead = 64;
    if (left <= kAhead) return;
#ifdef ZOT_EMULATED_AVX512
    if (ByLane) {
        // The four positions one by one (the masked sixteen-lane steps cost a third of a warp's
        // row here), clamped and truncated on their bits, so that no status flag is raised: the
        // same lines as below, a position past the row taken as 0.
        const auto bits = [](f32 v) { return load_u<s32>(&v); };
        // Truncation of a non-negative float below 2^31 (at or above it, 0x80000000).
        const auto trunc = [](s32 b) -> s32 {
            const s32 e = (b >> 23) - 127;
            if (e < 0) return 0;
            if (e >= 31) return INT32_MIN;
            const u32 m = (u32(b) & 0x7FFFFFu) | 0x800000u;
            return s32(e >= 23 ? m << (e - 23) : m >> (23 - e));
        };
        // max(v, lo) then min(., hi) for lo <= hi not below 0; a NaN to lo.
        const auto clamped = [&](f32 v, f32 lo, f32 hi) -> s32 {
            const s32 b = bits(v), bl = bits(lo), bh = bits(hi);
            if ((b & 0x7FFFFFFF) > 0x7F800000 || b <= bl) return trunc(bl);
            return trunc(b >= bh ? bh : b);
        };
        const f32 xHi = f32(b.xLast), yLo = f32(-R0), yHi = f32(b.yLast - 2 - R0);
        for (int k = 0; k < 16; k += 4) {
            const bool on = k < left - kAhead;
            const s32 ix = clamped(on ? pos.x(i + kAhead + k) : 0.0f, 0.0f, xHi);
            const s32 iy = clamped(on ? pos.y(i + kAhead + k) : 0.0f, yLo, yHi);
            const s32 off = s32(u32(iy + R0) * u32(step) + u32(ix) * u32(P));
            const char* p = base + off;
            _mm_prefetch(p, _MM_HINT_T0);
            _mm_prefetch(p + step, _MM_HINT_T0);
            _mm_prefetch(p + 2 * s64(step), _MM_HINT_T0);
        }
        return;
    }
#endif
    const __mmask16 m = first_n<16>(left - kAhead);
    const __m512 x = pos.x16(i + kAhead, m), y = pos.y16(i + kAhead, m);
    // Clamped (a NaN to the low end) and truncated with exceptions suppressed: no status flag is
    // raised for a position the row itself does not convert.
    const auto clamped = [](__m512 v, __m512 lo, __m512 hi) {
        return _mm512_cvtt_roundps_epi32(_mm512_min_round_ps(_mm512_max_round_ps(v, lo, _MM_FROUND_NO_EXC), hi, _MM_FROUND_NO_EXC),
                                         _MM_FROUND_NO_EXC);
    };
    const __m512i ix = clamped(x, _mm512_setzero_ps(), _mm512_set1_ps(f32(b.xLast)));
    const __m512i iy = clamped(y, _mm512_set1_ps(f32(-R0)), _mm512_set1_ps(f32(b.yLast - 2 - R0)));
    alignas(64) s32 off[16];
    _mm512_store_si512(off, _mm512_add_epi32(_mm512_mullo_epi32(_mm512_add_epi32(iy, _mm512_set1_epi32(R0)), _mm512_set1_epi32(step)),
                                             _mm512_mullo_epi32(ix, _mm512_set1_epi32(P))));
    for (int k = 0; k < 16; k += 4) {
        const char* p = base + off[k];
        _mm_prefetch(p, _MM_HINT_T0);
        _mm_prefetch(p + step, _MM_HINT_T0);
        _mm_prefetch(p + 2 * s64(step), _MM_HINT_T0);
    }
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's sixteen-lane loops of two-byte pixels (16u and 16s, one channel): the lines
// of prefetch_ahead for the same four positions, their x and y together in one 256-bit register
// (x in the low half), clamped and truncated on their bits as the ByLane form does, so that no
// status flag is raised. The masked sixteen-lane steps took about half of a 16-bit nearest row
// and a third of a 16-bit linear row of a large source. Rows of wider pixels (32f, three and four
// channels) take the ByLane form of prefetch_ahead: with this one their pixel loads waited longer
// (1.3-2x slower at 1080p, the same lines fetched).
template <int R0 = 0>
ZOT_ROWS_INLINE void prefetch_ahead4(const char* base, s32 step, s32 P, const sample::MapRow<f32>& pos, s64 i,
                                     s64 left, const Bounds& b) {
    constexpr int kAhead = 64;
    if (left <= kAhead) return;
    // Positions past the row are taken as 0; the others are read one by one.
    f32 v[8] = {};
    const s64 on = left - kAhead;
    for (int k = 0; k < 4; ++k)
        if (4 * k < on) {
            v[k] = pos.x(i + kAhead + 4 * k);
            v[4 + k] = pos.y(i + kAhead + 4 * k);
        }
    const __m256i q = _mm256_castps_si256(_mm256_setr_ps(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
    const auto bits = [](f32 f) { return load_u<s32>(&f); };
    const s32 xl = bits(0.0f), xh = bits(f32(b.xLast)), yl = bits(f32(-R0)), yh = bits(f32(b.yLast - 2 - R0));
    const __m256i lo = _mm256_setr_epi32(xl, xl, xl, xl, yl, yl, yl, yl);
    const __m256i hi = _mm256_setr_epi32(xh, xh, xh, xh, yh, yh, yh, yh);
    // max(v, lo) then min(., hi) on the bits (lo <= hi, neither below 0, so the bits order as
    // the values); a NaN or a value at or below lo (negative ones included) to lo.
    const __m256i nan = _mm256_cmpgt_epi32(_mm256_and_si256(q, _mm256_set1_epi32(0x7FFFFFFF)), _mm256_set1_epi32(0x7F800000));
    const __m256i toLo = _mm256_or_si256(nan, _mm256_cmpgt_epi32(_mm256_add_epi32(lo, _mm256_set1_epi32(1)), q));
    const __m256i c = _mm256_blendv_epi8(_mm256_min_epi32(q, hi), lo, toLo);
    // Truncation of a non-negative float: its significand shifted right by 150 - biased exponent
    // (0 below 1, where the count reaches 24 or more) or left by the opposite count (at most 8,
    // 2^31 giving 0x80000000); a variable shift by a count of 32 or more gives 0.
    const __m256i m = _mm256_or_si256(_mm256_and_si256(c, _mm256_set1_epi32(0x7FFFFF)), _mm256_set1_epi32(0x800000));
    const __m256i sh = _mm256_sub_epi32(_mm256_set1_epi32(150), _mm256_srli_epi32(c, 23));
    const __m256i t = _mm256_or_si256(_mm256_srlv_epi32(m, sh), _mm256_sllv_epi32(m, _mm256_sub_epi32(_mm256_setzero_si256(), sh)));
    const __m128i ix = _mm256_castsi256_si128(t), iy = _mm256_extracti128_si256(t, 1);
    const __m128i off = _mm_add_epi32(_mm_mullo_epi32(_mm_add_epi32(iy, _mm_set1_epi32(R0)), _mm_set1_epi32(step)),
                                      _mm_mullo_epi32(ix, _mm_set1_epi32(P)));
    const s32 o[4] = {_mm_cvtsi128_si32(off), _mm_extract_epi32(off, 1), _mm_extract_epi32(off, 2), _mm_extract_epi32(off, 3)};
    for (int k = 0; k < 4; ++k) {
        const char* p = base + o[k];
        _mm_prefetch(p, _MM_HINT_T0);
        _mm_prefetch(p + step, _MM_HINT_T0);
        _mm_prefetch(p + 2 * s64(step), _MM_HINT_T0);
    }
}
#endif

// --- The portable build's 8u and 32f blocks ---------------------------------------------------
//
// Eight pixels a step in 256-bit registers, every lane through the steps of the sixteen-lane
// blocks of `linear_px` (8u C3), of `linear` and `nearest_hu` (8u C1) and of `linear` (32f C1):
// the same compares, conversions, weights, gathers, products and sums; lanes outside the
// rectangle read nothing, convert nothing and are left out of the store.
namespace b8 {

struct Step {
    __m256 x, y, in;  // the positions; all ones in the lanes inside the rectangle
    int bits;         // the lanes inside, one bit each
    bool whole;       // every lane inside (none past the row)
};

// Pixels i .. i + 7 of a row of `width` (those past the row not loaded), tested against the
// rectangle [x0, x1] x [y0, y1] by quiet compares (a NaN is outside), or only against the row
// (Test false).
template <bool Test = true>
ZOT_ROWS_INLINE Step at(const f32* xMap, const f32* yMap, s32 i, s32 width, s32 x0, s32 y0, s32 x1, s32 y1) {
    Step k;
    __m256 in;
    if (width - i >= 8) {
        k.x = _mm256_loadu_ps(xMap + i), k.y = _mm256_loadu_ps(yMap + i);
        in = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    } else {
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        k.x = _mm256_maskload_ps(xMap + i, live), k.y = _mm256_maskload_ps(yMap + i, live);
        in = _mm256_castsi256_ps(live);
    }
    if (Test) {
        in = _mm256_and_ps(in, _mm256_cmp_ps(k.x, _mm256_set1_ps(f32(x0)), _CMP_GE_OQ));
        in = _mm256_and_ps(in, _mm256_cmp_ps(k.x, _mm256_set1_ps(f32(x1)), _CMP_LE_OQ));
        in = _mm256_and_ps(in, _mm256_cmp_ps(k.y, _mm256_set1_ps(f32(y0)), _CMP_GE_OQ));
        in = _mm256_and_ps(in, _mm256_cmp_ps(k.y, _mm256_set1_ps(f32(y1)), _CMP_LE_OQ));
    }
    k.in = in;
    k.bits = _mm256_movemask_ps(in);
    k.whole = width - i >= 8 && k.bits == 0xFF;
    return k;
}

// The lanes inside converted: truncated or rounded in the current mode; the others 0.
ZOT_ROWS_INLINE __m256i trunc_in(__m256 v, __m256 in) { return _mm256_cvttps_epi32(_mm256_and_ps(v, in)); }
ZOT_ROWS_INLINE __m256i round_in(__m256 v, __m256 in) { return _mm256_cvtps_epi32(_mm256_and_ps(v, in)); }

// The cells of a step's lanes: the truncated positions stepped back where they equal (lx, ly)
// and those are above 0, and the fractions within them.
struct Cells8 {
    __m256i ix, iy;
    __m256 fx, fy;
};
ZOT_ROWS_INLINE Cells8 cells_of(const Step& k, s32 lx, s32 ly) {
    Cells8 c;
    c.ix = trunc_in(k.x, k.in), c.iy = trunc_in(k.y, k.in);
    if (lx > 0) c.ix = _mm256_add_epi32(c.ix, _mm256_cmpeq_epi32(c.ix, _mm256_set1_epi32(lx)));
    if (ly > 0) c.iy = _mm256_add_epi32(c.iy, _mm256_cmpeq_epi32(c.iy, _mm256_set1_epi32(ly)));
    c.fx = _mm256_sub_ps(k.x, _mm256_cvtepi32_ps(c.ix)), c.fy = _mm256_sub_ps(k.y, _mm256_cvtepi32_ps(c.iy));
    return c;
}

ZOT_ROWS_INLINE __m256i sat16(__m256i v) {
    return _mm256_max_epi32(_mm256_min_epi32(v, _mm256_set1_epi32(32767)), _mm256_set1_epi32(-32768));
}
// Low 16 bits of a and b as the two halves of each word.
ZOT_ROWS_INLINE __m256i pair16(__m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_and_si256(a, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(b, 16));
}
// Byte sh / 8 of each word.
ZOT_ROWS_INLINE __m256i byte_at(__m256i w, __m256i sh) {
    return _mm256_and_si256(_mm256_srlv_epi32(w, sh), _mm256_set1_epi32(0xFF));
}
ZOT_ROWS_INLINE __m256i clamp255(__m256i v) {
    return _mm256_max_epi32(_mm256_min_epi32(v, _mm256_set1_epi32(255)), _mm256_setzero_si256());
}

// The low bytes of the eight lanes (each 0 .. 255), or their low 16 bits for two-byte T, or the
// lanes of four-byte T, stored at d for the lanes of k.
template <class T>
ZOT_ROWS_INLINE void store(T* d, __m256i v, const Step& k) {
    const int bits = k.bits;
    if constexpr (sizeof(T) == 4) {
        if (k.whole) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
        } else {
            alignas(32) u32 lane[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lane), v);
            for (int k = 0; k < 8; ++k)
                if (bits >> k & 1) std::memcpy(d + k, lane + k, 4);
        }
        return;
    }
    const s8 z = -1;
    const __m256i pick = sizeof(T) == 1 ? _mm256_setr_epi8(0, 4, 8, 12, z, z, z, z, z, z, z, z, z, z, z, z,
                                                           0, 4, 8, 12, z, z, z, z, z, z, z, z, z, z, z, z)
                                        : _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, z, z, z, z, z, z, z, z,
                                                           0, 1, 4, 5, 8, 9, 12, 13, z, z, z, z, z, z, z, z);
    const __m256i p = _mm256_shuffle_epi8(v, pick);
    const __m128i lo = _mm256_castsi256_si128(p), hi = _mm256_extracti128_si256(p, 1);
    const __m128i out = sizeof(T) == 1 ? _mm_unpacklo_epi32(lo, hi) : _mm_unpacklo_epi64(lo, hi);
    if (k.whole) {
        if constexpr (sizeof(T) == 1) _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
        else _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
    } else {
        alignas(16) T lane[16 / sizeof(T)];
        _mm_store_si128(reinterpret_cast<__m128i*>(lane), out);
        for (int k = 0; k < 8; ++k)
            if (bits >> k & 1) std::memcpy(d + k, lane + k, sizeof(T));  // rows may sit at odd addresses
    }
}

// The blends of `lin8` for the 32-bit lanes of one window row pair: top and bottom hold each
// lane's (left, right) bytes as words, wx and wy its weight pairs; t and b saturated to 16 bits
// and paired by a signed pack and a byte shuffle; the sums shifted down, not yet clamped.
ZOT_ROWS_INLINE __m256i lin8_sums(__m256i top, __m256i bottom, __m256i wx, __m256i wy) {
    const __m256i t = _mm256_srai_epi32(_mm256_madd_epi16(top, wx), 8);
    const __m256i bo = _mm256_srai_epi32(_mm256_madd_epi16(bottom, wx), 8);
    const __m256i inter = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10, 11, 4,
                                           5, 12, 13, 6, 7, 14, 15);
    const __m256i tb = _mm256_shuffle_epi8(_mm256_packs_epi32(t, bo), inter);
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(tb, wy), _mm256_set1_epi32(33)), 20);
}
// The same clamped to 0 .. 255.
ZOT_ROWS_INLINE __m256i lin8_pairs(__m256i top, __m256i bottom, __m256i wx, __m256i wy) {
    return clamp255(lin8_sums(top, bottom, wx, wy));
}

// Q14 weight pair (16384 - F, F), F = f * 16384 rounded in the current mode. Unit: every lane's
// fraction inside lies in 0 .. 1 (F then in 0 .. 16384, which neither saturation changes).
template <bool Unit = false>
ZOT_ROWS_INLINE __m256i q14(__m256 f, __m256 in) {
    const __m256i w1 = round_in(_mm256_mul_ps(f, _mm256_set1_ps(16384.0f)), in);
    if constexpr (Unit) return pair16(_mm256_sub_epi32(_mm256_set1_epi32(16384), w1), w1);
    return pair16(sat16(_mm256_sub_epi32(_mm256_set1_epi32(16384), sat16(w1))), sat16(w1));
}

// Whether the fractions of the lanes inside [xMin, xMax] x [yMin, yMax] lie in 0 .. 1: with both
// minima at or above 0, a lane's truncated position is at or below it (stepped back only at the
// step-back column and row (lx, ly); when those are the last column and row, a lane is stepped
// back only where its position is that column or row, whose fraction is then 1) and the
// difference is exact. The weights are then in 0 .. 16384 and each blend of bytes in 0 .. 255.
ZOT_ROWS_INLINE bool unit_fractions(const Bounds& b, s32 lx, s32 ly) {
    return b.xMin >= 0 && b.yMin >= 0 && lx == b.xMax && ly == b.yMax;
}

// The steps of an 8u linear row of eight lanes: each step with lanes inside, its cells and their Q14
// weights (q14<unit>, unit telling whether unit_fractions holds) to body(i, k, cells, wx, wy, unit);
// the lines ahead of a far source for P-byte pixels.
template <class Body>
ZOT_ROWS_INLINE void lin8_steps(const char* base, s32 step, s32 P, const f32* xMap, const f32* yMap, s32 width,
                                const Bounds& b, s32 lx, s32 ly, bool far, Body&& body) {
    const sample::MapRow<f32> pos{xMap, yMap};
    const auto run = [&](auto unit) __attribute__((always_inline)) {
        for (s32 i = 0; i < width; i += 8) {
            if (far && (i & 15) == 0) prefetch_ahead<0, kEmulated>(base, step, P, pos, i, s64(width) - i, b);
            const Step k = at(xMap, yMap, i, width, b.xMin, b.yMin, b.xMax, b.yMax);
            if (!k.bits) continue;
            const Cells8 c = cells_of(k, lx, ly);
            body(i, k, c, q14<unit>(c.fx, k.in), q14<unit>(c.fy, k.in), unit);
        }
    };
    if (unit_fractions(b, lx, ly)) run(std::true_type{});
    else run(std::false_type{});
}

// The rows of `linear` (8u C1): each row's word by `loads8`, its two taps paired by one shift and
// one byte shuffle (while each tap took a shift and a mask of its own, the loads' inserts competed
// with those steps and the gather instruction was as fast).
inline void linear(const char* base, s32 step, u8* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b,
                   s32 dx, s32 dy, bool far) {
    const __m256i vstep = _mm256_set1_epi32(step);
    const __m256i down = _mm256_set1_epi32(dy * step), aMax = _mm256_set1_epi32(b.xLast - 3);
    // Bytes 0 and dx of each word as the halves of its lane (the taps of columns ix, ix + dx once
    // the word is shifted down to column ix).
    const __m256i pick = dx ? _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1,
                                               0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1)
                            : _mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1,
                                               0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1);
    // Fractions in 0 .. 1 (unit_fractions): the blends without their clamps.
    const auto body = [&](s32 i, const Step& k, const Cells8& cell, __m256i wx, __m256i wy, auto unit) __attribute__((always_inline)) {
        const __m256i ix = cell.ix, iy = cell.iy;
        // The word at column a = min(ix, xLast - 3) holds columns ix and ix + dx.
        const __m256i a = _mm256_min_epi32(ix, aMax);
        const __m256i sh0 = _mm256_slli_epi32(_mm256_sub_epi32(ix, a), 3);
        const __m256i o0 = _mm256_add_epi32(_mm256_mullo_epi32(iy, vstep), a);
        const __m256i m = _mm256_castps_si256(k.in);
        const __m256i w0 = loads8(m, o0, base), w1 = loads8(m, _mm256_add_epi32(o0, down), base);
        const __m256i p0 = _mm256_shuffle_epi8(_mm256_srlv_epi32(w0, sh0), pick);
        const __m256i p1 = _mm256_shuffle_epi8(_mm256_srlv_epi32(w1, sh0), pick);
        store(dst + i, unit ? lin8_sums(p0, p1, wx, wy) : lin8_pairs(p0, p1, wx, wy), k);
    };
    lin8_steps(base, step, 1, xMap, yMap, width, b, b.xMax, b.yMax, far, body);
}

// Eight pixels of three bytes, each 128-bit lane of p holding four in its first 12 bytes, stored at
// d for the lanes of k.
ZOT_ROWS_INLINE void store3(u8* d, __m256i p, const Step& k) {
    const int bits = k.bits;
    alignas(32) u8 lane[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lane), p);
    if (k.whole) {
        std::memcpy(d, lane, 12);
        std::memcpy(d + 12, lane + 16, 12);
    } else {
        for (int k = 0; k < 8; ++k)
            if (bits >> k & 1) std::memcpy(d + 3 * k, lane + (k < 4 ? 3 * k : 16 + 3 * (k - 4)), 3);
    }
}

// The rows of `linear_px` (8u C3): the left pixel's word at its first byte, the right pixel's
// word ending at its last byte. The two words of each pixel side by side (pixels 0, 1, 4, 5 in
// one register, 2, 3, 6, 7 in another) give by byte shuffles the (left, right) byte pairs of the
// 24 elements in three registers: elements 0 to 2 of pixels 0 and 4 with element 0 of pixels 1
// and 5; the same of pixels 2, 3, 6, 7; elements 1 and 2 of pixels 1, 3, 5, 7. Their weights are
// the pixels' weights in the same order; the blends are packed back to bytes in pixel order.
inline void linear_rgb(const char* base, s32 step, u8* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b,
                       s32 lx, s32 ly, bool far) {
    const __m256i vstep = _mm256_set1_epi32(step);
    const __m256i down = _mm256_set1_epi32(ly > 0 ? step : 0), three = _mm256_set1_epi32(3), two = _mm256_set1_epi32(2);
    const s8 z = -1;
    // In an element of the left word (bytes 0 .. 3) and the right one (4 .. 7): element c of the
    // left pixel at byte c, of the right pixel at byte 5 + c.
    const __m256i first = _mm256_setr_epi8(0, z, 5, z, 1, z, 6, z, 2, z, 7, z, 8, z, 13, z, 0, z, 5, z, 1, z, 6, z, 2, z, 7,
                                           z, 8, z, 13, z);
    const __m256i restLo = _mm256_setr_epi8(9, z, 14, z, 10, z, 15, z, z, z, z, z, z, z, z, z, 9, z, 14, z, 10, z, 15, z, z,
                                            z, z, z, z, z, z, z);
    const __m256i restHi = _mm256_setr_epi8(z, z, z, z, z, z, z, z, 9, z, 14, z, 10, z, 15, z, z, z, z, z, z, z, z, z, 9, z,
                                            14, z, 10, z, 15, z);
    const __m256i order = _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 4, 5, 6, 7, 10, 11, z, z, z, z, 0, 1, 2, 3, 8, 9, 4, 5, 6, 7,
                                           10, 11, z, z, z, z);
    const auto body = [&](s32 i, const Step& k, const Cells8& cell, __m256i wx, __m256i wy, auto) __attribute__((always_inline)) {
        const __m256i ix = cell.ix, iy = cell.iy;
        const __m256i o0 = _mm256_add_epi32(_mm256_mullo_epi32(iy, vstep), _mm256_mullo_epi32(ix, three));
        const __m256i o1 = _mm256_add_epi32(o0, down);
        const __m256i m = _mm256_castps_si256(k.in);
        __m256i e[2][3];  // [row][register]
        for (int r = 0; r < 2; ++r) {
            const __m256i o = r ? o1 : o0;
            const __m256i l = loads8(m, o, base), rt = loads8(m, _mm256_add_epi32(o, two), base);
            const __m256i a = _mm256_unpacklo_epi32(l, rt), c = _mm256_unpackhi_epi32(l, rt);
            e[r][0] = _mm256_shuffle_epi8(a, first);
            e[r][1] = _mm256_shuffle_epi8(c, first);
            e[r][2] = _mm256_or_si256(_mm256_shuffle_epi8(a, restLo), _mm256_shuffle_epi8(c, restHi));
        }
        const __m256i v0 = lin8_sums(e[0][0], e[1][0], _mm256_shuffle_epi32(wx, 0x40), _mm256_shuffle_epi32(wy, 0x40));
        const __m256i v1 = lin8_sums(e[0][1], e[1][1], _mm256_shuffle_epi32(wx, 0xEA), _mm256_shuffle_epi32(wy, 0xEA));
        const __m256i v2 = lin8_sums(e[0][2], e[1][2], _mm256_shuffle_epi32(wx, 0xF5), _mm256_shuffle_epi32(wy, 0xF5));
        // Each lane's bytes: elements 0 to 2 of its first pixel and element 0 of its second, the
        // same of its third and fourth, then elements 1 and 2 of its second and fourth pixels
        // (the saturating packs clamp the blends to 0 .. 255).
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(v0, v1), _mm256_packus_epi32(v2, v2));
        store3(dst + s64(i) * 3, _mm256_shuffle_epi8(bytes, order), k);
    };
    lin8_steps(base, step, 3, xMap, yMap, width, b, lx, ly, far, body);
}

// The rows of `linear` (8u C4) whose window has two columns: both pixels of a window row as one
// 8-byte element, read for the pixels 0, 1, 4, 5 into one register and 2, 3, 6, 7 into another,
// so that a byte shuffle of each and a 64-bit unpack of the two give the word pairs (left, right)
// of a channel for pixels 0 .. 7 in order, two channels a shuffle; then `lin8` on the pairs.
inline void linear_rgba(const char* base, s32 step, u8* dst, const f32* xMap, const f32* yMap, s32 width,
                        const Bounds& b, s32 dy, bool far) {
    const __m256i vstep = _mm256_set1_epi32(step), down = _mm256_set1_epi32(dy * step);
    const s8 z = -1;
    const __m256i chans[2] = {
        _mm256_setr_epi8(0, z, 4, z, 8, z, 12, z, 1, z, 5, z, 9, z, 13, z, 0, z, 4, z, 8, z, 12, z, 1, z, 5, z, 9, z, 13, z),
        _mm256_setr_epi8(2, z, 6, z, 10, z, 14, z, 3, z, 7, z, 11, z, 15, z, 2, z, 6, z, 10, z, 14, z, 3, z, 7, z, 11, z,
                         15, z)};
    const auto body = [&](s32 i, const Step& k, const Cells8& cell, __m256i wx, __m256i wy, auto) __attribute__((always_inline)) {
        const __m256i ix = cell.ix, iy = cell.iy;
        const __m256i o0 = _mm256_add_epi32(_mm256_mullo_epi32(iy, vstep), _mm256_slli_epi32(ix, 2));
        const u32 bits = u32(k.bits), lo = (bits & 3) | (bits >> 2 & 0xC), hi = (bits >> 2 & 3) | (bits >> 4 & 0xC);
        __m256i pairs[2][4];  // [row][channel]
        for (int r = 0; r < 2; ++r) {
            const __m256i o = _mm256_permute4x64_epi64(r ? _mm256_add_epi32(o0, down) : o0, 0xD8);
            const __m256i a = loads4x8(lo, _mm256_castsi256_si128(o), base);
            const __m256i c = loads4x8(hi, _mm256_extracti128_si256(o, 1), base);
            for (int h = 0; h < 2; ++h) {
                const __m256i sa = _mm256_shuffle_epi8(a, chans[h]), sc = _mm256_shuffle_epi8(c, chans[h]);
                pairs[r][2 * h] = _mm256_unpacklo_epi64(sa, sc);
                pairs[r][2 * h + 1] = _mm256_unpackhi_epi64(sa, sc);
            }
        }
        __m256i v[4];
        for (int c = 0; c < 4; ++c) v[c] = lin8_sums(pairs[0][c], pairs[1][c], wx, wy);
        // Saturating packs clamp the channels to 0 .. 255, leaving each 128-bit lane's bytes
        // channel by channel for its four pixels; a byte shuffle puts them pixel by pixel.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(v[0], v[1]), _mm256_packs_epi32(v[2], v[3]));
        const __m256i out = _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4,
                                                                        8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
        u8* d = dst + s64(i) * 4;
        if (k.whole) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
        else _mm256_maskstore_epi32(reinterpret_cast<int*>(d), _mm256_castps_si256(k.in), out);
    };
    lin8_steps(base, step, 4, xMap, yMap, width, b, b.xMax, b.yMax, far, body);
}

// The rows of `linear` (32f C1): the four taps by float gathers (the second column at
// `right` bytes, 0 for a one-column rectangle), products then sums as the vector block.
inline void linear_f32(const char* base, s32 step, f32* dst, const f32* xMap, const f32* yMap, s32 width,
                       const Bounds& b, s32 dx, s32 dy, bool far) {
    const sample::MapRow<f32> pos{xMap, yMap};
    const __m256i vstep = _mm256_set1_epi32(step);
    const __m256i down = _mm256_set1_epi32(dy * step), right = _mm256_set1_epi32(4 * dx);
    const __m256 one = _mm256_set1_ps(1.0f);
    const float* fb = reinterpret_cast<const float*>(base);
    for (s32 i = 0; i < width; i += 8) {
        if (far && (i & 15) == 0) prefetch_ahead<0, kEmulated>(base, step, 4, pos, i, s64(width) - i, b);
        const Step k = at(xMap, yMap, i, width, b.xMin, b.yMin, b.xMax, b.yMax);
        if (!k.bits) continue;
        const auto [ix, iy, fx, fy] = cells_of(k, b.xMax, b.yMax);
        const __m256i o00 = _mm256_add_epi32(_mm256_mullo_epi32(iy, vstep), _mm256_slli_epi32(ix, 2));
        const __m256i o10 = _mm256_add_epi32(o00, down);
        const __m256 m = k.in;
        const __m256i mi = _mm256_castps_si256(m);
        __m256 p00, p01, p10, p11;
        if (dx && k.bits == 0xFF) {
            // Every lane inside and the cell two columns wide: each row's pair as one 8-byte element.
            __m256i l, r;
            pairs8(o00, fb, l, r);
            p00 = _mm256_castsi256_ps(l), p01 = _mm256_castsi256_ps(r);
            pairs8(o10, fb, l, r);
            p10 = _mm256_castsi256_ps(l), p11 = _mm256_castsi256_ps(r);
        } else {
            p00 = _mm256_castsi256_ps(loads8(mi, o00, fb));
            p01 = _mm256_castsi256_ps(loads8(mi, _mm256_add_epi32(o00, right), fb));
            p10 = _mm256_castsi256_ps(loads8(mi, o10, fb));
            p11 = _mm256_castsi256_ps(loads8(mi, _mm256_add_epi32(o10, right), fb));
        }
        const __m256 gx = _mm256_sub_ps(one, fx), gy = _mm256_sub_ps(one, fy);
#ifdef ZOT_EMULATED_AVX512
        // The order stated as the rows were compiled (where two NaNs meet, the first operand's is
        // kept): each row's right product first, the weights first in the products.
        const __m256 t = add_first(mul_first(fx, p01), mul_first(gx, p00));
        const __m256 bo = add_first(mul_first(fx, p11), mul_first(gx, p10));
        const __m256 v = add_first(mul_first(t, gy), mul_first(bo, fy));
#else
        const __m256 t = _mm256_add_ps(_mm256_mul_ps(p00, gx), _mm256_mul_ps(p01, fx));
        const __m256 bo = _mm256_add_ps(_mm256_mul_ps(p10, gx), _mm256_mul_ps(p11, fx));
        const __m256 v = _mm256_add_ps(_mm256_mul_ps(t, gy), _mm256_mul_ps(bo, fy));
#endif
        if (k.whole) _mm256_storeu_ps(dst + i, v);
        else _mm256_maskstore_ps(dst + i, _mm256_castps_si256(m), v);
    }
}

// The rows of `nearest_hu` (8u C1; 16u and 16s C1, each pixel read as the word ending at its last
// byte, or starting at the image's first byte for the first pixel; 32f C1).
template <bool HalfUp, Form F, class T>
inline void nearest(const char* base, s32 step, T* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b,
                    bool far) {
    const sample::MapRow<f32> pos{xMap, yMap};
    const __m256i lx = _mm256_set1_epi32(b.xMax), ly = _mm256_set1_epi32(b.yMax), vstep = _mm256_set1_epi32(step);
    const __m256i aMax = _mm256_set1_epi32(b.xLast - 3);
    const __m256 half = _mm256_set1_ps(0.5f);
    for (s32 i = 0; i < width; i += 8) {
        if (far && (i & 15) == 0) {
#ifdef ZOT_EMULATED_AVX512
            if constexpr (sizeof(T) == 2) prefetch_ahead4(base, step, 2, pos, i, s64(width) - i, b);
            else if constexpr (sizeof(T) == 4) prefetch_ahead<0, true>(base, step, 4, pos, i, s64(width) - i, b);
            // 8u pixels: none (see kFar).
#else
            prefetch_ahead<0, kEmulated>(base, step, 1, pos, i, s64(width) - i, b);
#endif
        }
        const Step k = at<F == Form::Clip>(xMap, yMap, i, width, b.xMin, b.yMin, b.xMax, b.yMax);
        if (!k.bits) continue;
        const __m256i ix = HalfUp ? _mm256_min_epi32(trunc_in(_mm256_add_ps(k.x, half), k.in), lx) : round_in(k.x, k.in);
        const __m256i iy = HalfUp ? _mm256_min_epi32(trunc_in(_mm256_add_ps(k.y, half), k.in), ly) : round_in(k.y, k.in);
        const __m256i in = _mm256_castps_si256(k.in);
        if constexpr (sizeof(T) == 1) {
            const __m256i a = _mm256_min_epi32(ix, aMax);
            const __m256i w = loads8(in, _mm256_add_epi32(_mm256_mullo_epi32(iy, vstep), a), base);
            store(dst + i, byte_at(w, _mm256_slli_epi32(_mm256_sub_epi32(ix, a), 3)), k);
        } else if constexpr (sizeof(T) == 4) {
            store(dst + i, loads8(in, _mm256_add_epi32(_mm256_mullo_epi32(iy, vstep), _mm256_slli_epi32(ix, 2)), base), k);
        } else {
            const __m256i o = _mm256_add_epi32(_mm256_mullo_epi32(iy, vstep), _mm256_slli_epi32(ix, 1));
            const __m256i a = _mm256_max_epi32(_mm256_sub_epi32(o, _mm256_set1_epi32(2)), _mm256_setzero_si256());
            store(dst + i, _mm256_srlv_epi32(loads8(in, a, base), _mm256_slli_epi32(_mm256_sub_epi32(o, a), 3)), k);
        }
    }
}

}  // namespace b8

// Linear, Clip form: the step-back column and row xMax, yMax (16s: xLast, yLast). A step-back
// column of 0 (the pixel paired with itself) keeps the scalar loop.
template <class T, int E, int W>
inline bool linear_px(const T* src, s32 step, T* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b) {
    constexpr s32 P = E * s32(sizeof(T));
    const s32 lx = std::is_same_v<T, s16> ? b.xLast : b.xMax, ly = std::is_same_v<T, s16> ? b.yLast : b.yMax;
    if (!offsets31(step, b, P) || lx <= 0) return false;
    const char* base = reinterpret_cast<const char*>(src);
    const bool far = far_source(step, b);
    if constexpr (kEmulated && std::is_same_v<T, u8>) {
        b8::linear_rgb(base, step, reinterpret_cast<u8*>(dst), xMap, yMap, width, b, lx, ly, far);
        return true;
    }
    const __m512i down = _mm512_set1_epi32(ly > 0 ? step : 0);
    const sample::MapRow<f32> pos{xMap, yMap};
    pos.each16(width, [&](s64 i, __mmask16 live, __m512 x, __m512 y) __attribute__((always_inline)) {
#ifdef ZOT_EMULATED_AVX512
        // Not for one-channel 16-bit rows (see kFar).
        if constexpr (P != 2)
            if (far) prefetch_ahead<0, true>(base, step, P, pos, i, s64(width) - i, b);
#else
        if (far) prefetch_ahead(base, step, P, pos, i, s64(width) - i, b);
#endif
        const Cells k = cells(x, y, b, live, lx, ly, step);
        const __mmask16 m = k.m;
        if (!m) return;
        const __m512i o0 = _mm512_add_epi32(k.rowOff, _mm512_mullo_epi32(k.ix, _mm512_set1_epi32(P)));
        const __m512i o1 = _mm512_add_epi32(o0, down);
        T* d = dst + s64(i) * E;
        if constexpr (std::is_same_v<T, u8>) {
            const __m512i wx = q14(m, k.fx), wy = q14(m, k.fy);
            const __m512i two = _mm512_set1_epi32(2);
            const __m512i q00 = gather(m, o0, base), q01 = gather(m, _mm512_add_epi32(o0, two), base);
            const __m512i q10 = gather(m, o1, base), q11 = gather(m, _mm512_add_epi32(o1, two), base);
            __m512i out = _mm512_setzero_si512();
            for (int c = 0; c < 3; ++c) {
                const __m512i sl = _mm512_set1_epi32(8 * c), sr = _mm512_set1_epi32(8 * c + 8);
                const __m512i v = lin8(byte_at(q00, sl), byte_at(q01, sr), byte_at(q10, sl), byte_at(q11, sr), wx, wy);
                out = _mm512_or_si512(out, _mm512_sllv_epi32(v, sl));
            }
            store_rgb8(d, m, out);
        } else {
            // Taps per element: t[c] = {p00, p01, p10, p11} as integers in 32-bit lanes.
            __m512i t[W][4];
            if constexpr (E == 1) {
                const __m512i w0 = gather_hw(m, o0, base), w1 = gather_hw(m, o1, base);
                t[0][0] = half_lo<T>(w0), t[0][1] = half_hi<T>(w0), t[0][2] = half_lo<T>(w1), t[0][3] = half_hi<T>(w1);
            } else {
                // The left pixel's elements start at word 0 of its 8-byte element, the right
                // pixel's at word 1 (C3: the element ends at its last byte) or 0 (C4).
                constexpr int r = E == 3 ? 1 : 0;
                const __m512i right = _mm512_set1_epi32(E == 3 ? 4 : 8);
                for (int row = 0; row < 2; ++row) {
                    const __m512i o = row ? o1 : o0;
                    __m512i llo, lhi, rlo, rhi;
                    gather8(m, o, base, llo, lhi);
                    gather8(m, _mm512_add_epi32(o, right), base, rlo, rhi);
                    const __m512i l01 = words2<0, 1>(llo, lhi), r01 = words2<r, r + 1>(rlo, rhi);
                    const __m512i l23 = words2<2, W == 4 ? 3 : 2>(llo, lhi), r23 = words2<2 + r, W == 4 ? 3 : 2 + r>(rlo, rhi);
                    t[0][2 * row] = half_lo<T>(l01), t[0][2 * row + 1] = half_lo<T>(r01);
                    t[1][2 * row] = half_hi<T>(l01), t[1][2 * row + 1] = half_hi<T>(r01);
                    t[2][2 * row] = half_lo<T>(l23), t[2][2 * row + 1] = half_lo<T>(r23);
                    if constexpr (W == 4) t[3][2 * row] = half_hi<T>(l23), t[3][2 * row + 1] = half_hi<T>(r23);
                }
            }
            __m512i v[4] = {};
            const __m512 gx = _mm512_sub_ps(_mm512_set1_ps(1.0f), k.fx), gy = _mm512_sub_ps(_mm512_set1_ps(1.0f), k.fy);
            for (int c = 0; c < W; ++c) {
                const __m512 p00 = _mm512_cvtepi32_ps(t[c][0]), p01 = _mm512_cvtepi32_ps(t[c][1]);
                const __m512 p10 = _mm512_cvtepi32_ps(t[c][2]), p11 = _mm512_cvtepi32_ps(t[c][3]);
                __m512 f;
                if constexpr (E == 1 && std::is_same_v<T, u16>) {
                    const __m512 top = _mm512_add_ps(_mm512_mul_ps(p00, gx), _mm512_mul_ps(p01, k.fx));
                    const __m512 bot = _mm512_add_ps(_mm512_mul_ps(p10, gx), _mm512_mul_ps(p11, k.fx));
                    f = _mm512_add_ps(_mm512_mul_ps(top, gy), _mm512_mul_ps(bot, k.fy));
                } else {
                    const __m512 top = _mm512_add_ps(p00, _mm512_mul_ps(_mm512_sub_ps(p01, p00), k.fx));
                    const __m512 bot = _mm512_add_ps(p10, _mm512_mul_ps(_mm512_sub_ps(p11, p10), k.fx));
                    f = _mm512_add_ps(top, _mm512_mul_ps(_mm512_sub_ps(bot, top), k.fy));
                }
                // Rounded in the current mode; 16s with several elements saturated, else the low
                // 16 bits.
                v[c] = _mm512_maskz_cvtps_epi32(m, f);
                if constexpr (std::is_same_v<T, s16> && E > 1) v[c] = sat16(v[c]);
            }
            store_lanes16<E, W>(d, m, v);
        }
    });
    return true;
}

template <class T, int E>
constexpr bool kLinear = (std::is_same_v<T, u8> && (E == 1 || E == 4)) || (std::is_same_v<T, f32> && E == 1);
// Whether the Clip form's linear rows have a vector path.
template <class T, int E>
constexpr bool kLinearAny = kLinear<T, E> || kPacked<T, E>;

// Linear, Clip form of 8u (C1, C4, AC4) and 32f C1: the step-back column and row are xMax, yMax,
// so the window's second column is ix + 1 unless xMax is 0 (then ix itself), likewise rows.
template <class T, int E, int W>
inline bool linear(const T* src, s32 step, T* dst, const f32* xMap, const f32* yMap, s32 width,
                   const Bounds& b) {
    if (!offsets31(step, b, E * sizeof(T)) || (E == 1 && std::is_same_v<T, u8> && b.xLast < 3)) return false;
    const char* base = reinterpret_cast<const char*>(src);
    const s32 dx = b.xMax > 0 ? 1 : 0, dy = b.yMax > 0 ? 1 : 0;
    const __m512i down = _mm512_set1_epi32(dy * step), right = _mm512_set1_epi32(dx * E * s32(sizeof(T)));
    const bool far = far_source(step, b);
    if constexpr (kEmulated && std::is_same_v<T, u8> && E == 1) {
        b8::linear(base, step, dst, xMap, yMap, width, b, dx, dy, far);
        return true;
    }
    if constexpr (kEmulated && std::is_same_v<T, f32> && E == 1) {
        b8::linear_f32(base, step, dst, xMap, yMap, width, b, dx, dy, false);  // no lines ahead: see kFar
        return true;
    }
    if constexpr (kEmulated && std::is_same_v<T, u8> && E == 4 && W == 4) {
        if (dx) {
            b8::linear_rgba(base, step, dst, xMap, yMap, width, b, dy, far);
            return true;
        }
    }
    const sample::MapRow<f32> pos{xMap, yMap};
    pos.each16(width, [&](s64 i, __mmask16 live, __m512 x, __m512 y) __attribute__((always_inline)) {
        if (far) prefetch_ahead<0, kEmulated>(base, step, E * s32(sizeof(T)), pos, i, s64(width) - i, b);
        const Cells k = cells(x, y, b, live, b.xMax, b.yMax, step);
        const __mmask16 m = k.m;
        if (!m) return;
        const __m512i ix = k.ix, rowOff = k.rowOff;
        const __m512 fx = k.fx, fy = k.fy;
        if constexpr (std::is_same_v<T, f32>) {
            const __m512i o00 = _mm512_add_epi32(rowOff, _mm512_slli_epi32(ix, 2)), o10 = _mm512_add_epi32(o00, down);
            __m512 p00, p01, p10, p11;
            if (dx) {  // the two columns of a window row as one 8-byte element
                gather_pair(m, o00, base, p00, p01);
                gather_pair(m, o10, base, p10, p11);
            } else {
                p00 = _mm512_castsi512_ps(gather(m, o00, base));
                p01 = _mm512_castsi512_ps(gather(m, _mm512_add_epi32(o00, right), base));
                p10 = _mm512_castsi512_ps(gather(m, o10, base));
                p11 = _mm512_castsi512_ps(gather(m, _mm512_add_epi32(o10, right), base));
            }
            const __m512 gx = _mm512_sub_ps(_mm512_set1_ps(1.0f), fx), gy = _mm512_sub_ps(_mm512_set1_ps(1.0f), fy);
            const __m512 t = _mm512_add_ps(_mm512_mul_ps(p00, gx), _mm512_mul_ps(p01, fx));
            const __m512 bo = _mm512_add_ps(_mm512_mul_ps(p10, gx), _mm512_mul_ps(p11, fx));
            _mm512_mask_storeu_ps(dst + i, m, _mm512_add_ps(_mm512_mul_ps(t, gy), _mm512_mul_ps(bo, fy)));
        } else {
            const __m512i wx = q14(m, fx), wy = q14(m, fy);
            if constexpr (E == 1) {
                // The word at column a = min(ix, xLast - 3) holds columns ix and ix + dx.
                const __m512i a = _mm512_min_epi32(ix, _mm512_set1_epi32(b.xLast - 3));
                const __m512i sh0 = _mm512_slli_epi32(_mm512_sub_epi32(ix, a), 3);
                const __m512i sh1 = _mm512_add_epi32(sh0, _mm512_set1_epi32(8 * dx));
                const __m512i o0 = _mm512_add_epi32(rowOff, a);
                const __m512i w0 = gather(m, o0, base), w1 = gather(m, _mm512_add_epi32(o0, down), base);
                const __m512i v = lin8(byte_at(w0, sh0), byte_at(w0, sh1), byte_at(w1, sh0), byte_at(w1, sh1), wx, wy);
                _mm_mask_storeu_epi8(dst + i, m, _mm512_cvtepi32_epi8(v));
            } else {
                const __m512i o00 = _mm512_add_epi32(rowOff, _mm512_slli_epi32(ix, 2)), o10 = _mm512_add_epi32(o00, down);
                const __m512i q00 = gather(m, o00, base), q01 = gather(m, _mm512_add_epi32(o00, right), base);
                const __m512i q10 = gather(m, o10, base), q11 = gather(m, _mm512_add_epi32(o10, right), base);
                __m512i out = _mm512_setzero_si512();
                for (int c = 0; c < W; ++c) {
                    const __m512i sh = _mm512_set1_epi32(8 * c);
                    const __m512i v = lin8(byte_at(q00, sh), byte_at(q01, sh), byte_at(q10, sh), byte_at(q11, sh), wx, wy);
                    out = _mm512_or_si512(out, _mm512_sllv_epi32(v, sh));
                }
                store4x8<W>(dst + s64(i) * E, m, out);
            }
        }
    });
    return true;
}

template <class T, int E>
constexpr bool kNearest = (std::is_same_v<T, u8> && (E == 1 || E == 4)) || (std::is_same_v<T, f32> && E == 1) ||
                          kPacked<T, E>;

// Nearest halves up without smoothing (HalfUp): column trunc(x + 0.5) (the sum in single
// precision) capped at xMax, likewise rows; else the position rounded in the current mode, of
// the positions inside (Clip) or of every position (Plain, which the caller keeps on the image);
// the pixel copied bit for bit.
template <class T, int E, int W, bool HalfUp = true, Form F = Form::Clip>
inline bool nearest_hu(const T* src, s32 step, T* dst, const f32* xMap, const f32* yMap, s32 width,
                       const Bounds& b) {
    if (!offsets31(step, b, E * sizeof(T)) || (E == 1 && std::is_same_v<T, u8> && b.xLast < 3)) return false;
    // A pixel read as the element ending at its last byte needs a second pixel in the image.
    if (kPacked<T, E> && E != 4 && b.xLast < 1 && b.yLast < 1) return false;
    const char* base = reinterpret_cast<const char*>(src);
    const bool far = far_source(step, b);
    const __m512i lx = _mm512_set1_epi32(b.xMax), ly = _mm512_set1_epi32(b.yMax), vstep = _mm512_set1_epi32(step);
    const __m512 half = _mm512_set1_ps(0.5f);
    if constexpr (kEmulated && E == 1) {
        b8::nearest<HalfUp, F>(base, step, dst, xMap, yMap, width, b, far);
        return true;
    }
    const sample::MapRow<f32> pos{xMap, yMap};
    pos.each16(width, [&](s64 i, __mmask16 live, __m512 x, __m512 y) __attribute__((always_inline)) {
#ifdef ZOT_EMULATED_AVX512
        // Not for 8u pixels: with the lines ahead three-channel 8u rows took 1.14-1.44 of the
        // time without, in turns on a quiet core (see kFar).
        if constexpr (sizeof(T) != 1)
            if (far) {
                if constexpr (E * sizeof(T) == 2) prefetch_ahead4(base, step, 2, pos, i, s64(width) - i, b);
                else prefetch_ahead<0, true>(base, step, E * s32(sizeof(T)), pos, i, s64(width) - i, b);
            }
#else
        if (far) prefetch_ahead(base, step, E * s32(sizeof(T)), pos, i, s64(width) - i, b);
#endif
        const __mmask16 m = F == Form::Clip ? inside(x, y, b, live) : live;
        if (!m) return;
        const __m512i ix = HalfUp ? _mm512_min_epi32(_mm512_maskz_cvttps_epi32(m, _mm512_add_ps(x, half)), lx)
                                  : _mm512_maskz_cvtps_epi32(m, x);
        const __m512i iy = HalfUp ? _mm512_min_epi32(_mm512_maskz_cvttps_epi32(m, _mm512_add_ps(y, half)), ly)
                                  : _mm512_maskz_cvtps_epi32(m, y);
        const __m512i rowOff = _mm512_mullo_epi32(iy, vstep);
        if constexpr (kPacked<T, E>) {
            constexpr s32 P = E * s32(sizeof(T));
            T* d = dst + s64(i) * E;
            const __m512i o = _mm512_add_epi32(rowOff, _mm512_mullo_epi32(ix, _mm512_set1_epi32(P)));
            if constexpr (E == 4) {
                __m512i lo, hi;
                gather8(m, o, base, lo, hi);
                store_rgba16<W>(d, m, lo, hi);
            } else {
                // The element read (4 bytes, 8 for 16-bit C3) ends at the pixel's last byte, or
                // starts at the first byte of the image; sh bits of it precede the pixel.
                constexpr s32 G = E == 3 && sizeof(T) == 2 ? 8 : 4;
                const __m512i a = _mm512_max_epi32(_mm512_sub_epi32(o, _mm512_set1_epi32(G - P)), _mm512_setzero_si512());
                const __m512i sh = _mm512_slli_epi32(_mm512_sub_epi32(o, a), 3);
                if constexpr (G == 8) {
                    __m512i lo, hi;
                    gather8(m, a, base, lo, hi);
                    lo = _mm512_srlv_epi64(lo, _mm512_cvtepu32_epi64(_mm512_castsi512_si256(sh)));
                    hi = _mm512_srlv_epi64(hi, _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(sh, 1)));
#ifdef ZOT_EMULATED_AVX512
                    store_rgb16_elements(d, m, lo, hi);
#else
                    store_rgb16(d, m, lo, hi, kRgb16.q);
#endif
                } else if constexpr (E == 3) {
                    store_rgb8(reinterpret_cast<u8*>(d), m, _mm512_srlv_epi32(gather(m, a, base), sh));
                } else {
                    _mm256_mask_storeu_epi16(d, m, _mm512_cvtepi32_epi16(_mm512_srlv_epi32(gather(m, a, base), sh)));
                }
            }
        } else if constexpr (std::is_same_v<T, u8> && E == 1) {
            const __m512i a = _mm512_min_epi32(ix, _mm512_set1_epi32(b.xLast - 3));
            const __m512i w = gather(m, _mm512_add_epi32(rowOff, a), base);
            const __m512i v = byte_at(w, _mm512_slli_epi32(_mm512_sub_epi32(ix, a), 3));
            _mm_mask_storeu_epi8(dst + i, m, _mm512_cvtepi32_epi8(v));
        } else {
            const __m512i v = gather(m, _mm512_add_epi32(rowOff, _mm512_slli_epi32(ix, 2)), base);
            if constexpr (std::is_same_v<T, f32>)
                _mm512_mask_storeu_epi32(dst + i, m, v);
            else
                store4x8<W>(dst + s64(i) * E, m, v);
        }
    });
    return true;
}

}  // namespace rows::vec

// --- Nearest -------------------------------------------------------------------------------------

template <class T, int E, int W, Form F>
inline void nearest_row(const T* src, s32 srcStep, T* dst, const f32* xMap, const f32* yMap,
                        s32 width, const Bounds& b) {
    if constexpr (rows::vec::kNearest<T, E>)
        if (rows::vec::nearest_hu<T, E, W, false, F>(src, srcStep, dst, xMap, yMap, width, b)) return;
    const sample::MapRow<f32> pos{xMap, yMap};
    for (s32 i = 0; i < width; ++i) {
        const f32 x = pos.x(i), y = pos.y(i);
        if (F == Form::Clip && !rows::inside(x, y, b)) continue;
        const T* s = rows::px<T, E>(src, srcStep, rows::cvt(x), rows::cvt(y));
        std::memcpy(dst + s64(i) * E, s, W * sizeof(T));
    }
}

// --- Linear --------------------------------------------------------------------------------------

#ifdef ZOT_EMULATED_AVX512
// The first NaN of a, b, c, d, quiet (as an operation on it returns it), or v when none is.
inline f32 first_nan_of(f32 a, f32 b, f32 c, f32 d, f32 v) {
    for (const f32 p : {a, b, c, d}) {
        if (p == p) continue;
        u32 u;
        std::memcpy(&u, &p, 4);
        u |= 0x00400000u;
        std::memcpy(&v, &u, 4);
        return v;
    }
    return v;
}
#endif

// Which NaN the last pixel of a 32f one-channel plain row, blended with the axes exchanged, keeps
// where two meet (the portable build): as its own sums give it (Exchanged), or that of the
// caller's body, the first of p00, p01, p10, p11 (FirstNamed: this loop's sums) or of p01, p00,
// p11, p10 (SecondNamed: the vector rows' sums, each keeping its second product's); taken from its
// tap without arithmetic, so that no flag is raised.
enum class LastNaN { Exchanged, FirstNamed, SecondNamed };

// The AVX-512 build's rows keep the parameter list they had.
#ifdef ZOT_EMULATED_AVX512
template <class T, int E, int W, Form F, LastNaN Last = LastNaN::Exchanged>
#else
template <class T, int E, int W, Form F>
#endif
inline void linear_row(const T* src, s32 srcStep, T* dst, const Coord<T>* xMap,
                       const Coord<T>* yMap, s32 width, const Bounds& b) {
    using C = Coord<T>;
    using Wt = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;
    constexpr bool kAtMax =
        F == Form::Clip && (std::is_same_v<T, u8> || std::is_same_v<T, u16> || std::is_same_v<T, f32>);
    constexpr bool kOrderA = E == 1 && (std::is_same_v<T, u16> || std::is_same_v<T, f32>);
    if constexpr (F == Form::Clip && rows::vec::kPacked<T, E>) {
        if (rows::vec::linear_px<T, E, W>(src, srcStep, dst, xMap, yMap, width, b)) return;
    } else if constexpr (F == Form::Clip && rows::vec::kLinear<T, E>) {
        if (rows::vec::linear<T, E, W>(src, srcStep, dst, xMap, yMap, width, b)) return;
    }
    const s32 lx = kAtMax ? b.xMax : b.xLast, ly = kAtMax ? b.yMax : b.yLast;
    const sample::MapRow<C> pos{xMap, yMap};
    for (s32 i = 0; i < width; ++i) {
        const C x = pos.x(i), y = pos.y(i);
        if (F == Form::Clip && !rows::inside(x, y, b)) continue;
        s32 ix = rows::trunc_(x), iy = rows::trunc_(y);
        // Step back; where there is no column before the step-back column (a one-column
        // rectangle at column 0) the window pairs that column with itself (its weight is 0).
        if (ix == lx && lx > 0) --ix;
        if (iy == ly && ly > 0) --iy;
        const C fx = x - C(ix), fy = y - C(iy);
        const s32 dx = ix == lx ? 0 : 1, dy = iy == ly ? 0 : 1;
        const T* r0 = rows::px<T, E>(src, srcStep, ix, iy);
        const T* r1 = rows::px<T, E>(src, srcStep, ix, s64(iy) + dy);
        const s64 o = s64(dx) * E;
        T* d = dst + s64(i) * E;
        if constexpr (std::is_same_v<T, u8>) {
            f32 gx = fx * 16384.0f, gy = fy * 16384.0f;
            if (F == Form::Plain) {
                gx = gx < 16384.0f ? gx : 16384.0f;
                gy = gy < 16384.0f ? gy : 16384.0f;
            }
            const s64 wx1 = sat<s16>(s64(rows::cvt(gx))), wy1 = sat<s16>(s64(rows::cvt(gy)));
            const s64 wx0 = sat<s16>(16384 - wx1), wy0 = sat<s16>(16384 - wy1);
            for (int c = 0; c < W; ++c) {
                const s64 t = sat<s16>((s64(r0[c]) * wx0 + s64(r0[o + c]) * wx1) >> 8);
                const s64 bo = sat<s16>((s64(r1[c]) * wx0 + s64(r1[o + c]) * wx1) >> 8);
                d[c] = sat<u8>((t * wy0 + bo * wy1 + 33) >> 20);
            }
        } else {
            const bool exchanged = kOrderA && F == Form::Plain && i == width - 1;
            for (int c = 0; c < W; ++c) {
                // Elements read and written unaligned-safely (a byte step of any remainder).
                const Wt p00 = Wt(load_u(r0 + c)), p01 = Wt(load_u(r0 + o + c));
                const Wt p10 = Wt(load_u(r1 + c)), p11 = Wt(load_u(r1 + o + c));
                Wt v;
                if (kOrderA && exchanged) {
                    const Wt l = p00 * (1 - fy) + p10 * fy, r = p01 * (1 - fy) + p11 * fy;
                    v = l * (1 - fx) + r * fx;
#ifdef ZOT_EMULATED_AVX512
                    if constexpr (Last == LastNaN::FirstNamed && std::is_same_v<T, f32>)
                        if (v != v) v = first_nan_of(p00, p01, p10, p11, v);
                    if constexpr (Last == LastNaN::SecondNamed && std::is_same_v<T, f32>)
                        if (v != v) v = first_nan_of(p01, p00, p11, p10, v);
#endif
                } else if (kOrderA) {
                    const Wt t = p00 * (1 - fx) + p01 * fx, bo = p10 * (1 - fx) + p11 * fx;
                    v = t * (1 - fy) + bo * fy;
                } else {
                    const Wt t = p00 + (p01 - p00) * fx, bo = p10 + (p11 - p10) * fx;
                    v = t + (bo - t) * fy;
                }
                if constexpr (std::is_floating_point_v<T>)
                    store_u(d + c, T(v));
                else
                    store_u(d + c, rows::to16<T, std::is_same_v<T, s16> && (E > 1)>(v));
            }
        }
    }
}

// --- Cubic ---------------------------------------------------------------------------------------

// The two sums of the 32f cubic weights (see rows::cub_axis); each family keeps its own for three
// and four channels, one channel takes Written (its vector form's).
enum class CubSum { Shared, Written };

// The 32f cubic's sums: each window row by PairSums, then the rows' (w1 s1 + w3 s3) + (w0 s0 + w2 s2).
using Cub32Sums = sample::order::Sums<4, sample::order::PairSums, sample::order::OddEvenSums>;

// iCubTab[i], i = 0 .. 1536: (round(16384 L0(i / 512)), round(16384 L1(i / 512))) with
// L0(d) = -(d-1)(d-2)(d-3)/6 and L1(d) = d(d-2)(d-3)/2, the Lagrange basis of the nodes 0 and 1
// among 0, 1, 2, 3; three zero entries follow. In units of i: 16384 L0 = -(i-512)(i-1024)(i-1536)
// / 49152 and 16384 L1 = i(i-1024)(i-1536) / 16384, rounded to nearest in exact integers.
struct CubPair {
    s16 w0, w1;
};
namespace detail {
constexpr s64 round_div(s64 n, s64 d) {  // d > 0, to nearest, halves away from zero
    return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}
constexpr std::array<CubPair, 1540> make_icubtab() {
    std::array<CubPair, 1540> t{};
    for (s64 i = 0; i <= 1536; ++i) {
        t[i].w0 = s16(round_div(-(i - 512) * (i - 1024) * (i - 1536), 49152));
        t[i].w1 = s16(round_div(i * (i - 1024) * (i - 1536), 16384));
    }
    return t;
}
}  // namespace detail
inline constexpr std::array<CubPair, 1540> iCubTab = detail::make_icubtab();

namespace rows {

// Window start and weights of one axis of the cubic.
template <class T, bool Factored>
using CubW = std::conditional_t<std::is_same_v<T, u8> && !Factored, s32,
                                std::conditional_t<std::is_same_v<T, f64>, f64, f32>>;
template <class T, class C, bool Factored = false>
struct CubAxis {
    s32 s;
    CubW<T, Factored> w[4];
};

// Factored: the factored weights in the working precision for every type (the smooth-edge forms),
// else the table (8u), the coefficient vectors (32f) or the factored weights (16u, 16s, 64f).
// 32f weights of the nodes -1, 0, 1, 2: the coefficients sample::kLagrange32 in the order
// PowerPairs, (c3 u^3 + c2 u^2) + (c1 u + c0), in one of two sums S that differ only in the last
// node's cubic term when rounding is upward or downward: Written, (1/6) u^3 + 0 u^2; Shared,
// 0 u^2 - (-1/6) u^3, the first node's term negated.
template <class T, class C, bool Factored = false, CubSum S = CubSum::Shared>
inline CubAxis<T, C, Factored> cub_axis(C x, s32 last) {
    CubAxis<T, C, Factored> a;
    s32 s = trunc_(x) - 1;
    s = s > last - 3 ? last - 3 : s;
    s = s < 0 ? 0 : s;
    a.s = s;
    if constexpr (std::is_same_v<T, u8> && !Factored) {
        s32 i = cvt(f32(512.0f * (x - f32(s))));
        i = i < 0 ? 0 : i > 1536 ? 1536 : i;
        a.w[0] = iCubTab[i].w0;
        a.w[1] = iCubTab[i].w1;
        a.w[2] = iCubTab[1536 - i].w1;
        a.w[3] = iCubTab[1536 - i].w0;
    } else if constexpr (std::is_same_v<T, f32> && !Factored) {
        const f32 u = (x - f32(s)) - 1.0f;
        sample::order::PowerPairs::weights(sample::kLagrange32, u, a.w);
        if constexpr (S == CubSum::Shared) {
            // The last tap's cubic term as the first tap's product negated.
            using sample::order::kept;
            constexpr f32 m6 = -1.0f / 6;  // rounded to nearest when compiled
            const f32 u2 = u * u, u3 = u * u2;
            a.w[3] = (kept(0.0f) * u2 - kept(m6) * u3) + (kept(m6) * u + 0.0f);
        }
    } else {
        using Wt = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;
        sample::order::LagrangeFactored::weights((Wt(x) - Wt(s)) - Wt(1), a.w);
    }
    return a;
}

// Element c of the window at (ax.s, ay.s) with the factored weights: each window row by AddChain,
// then the rows by AddChain, in the weights' precision.
template <class T, int E, class A>
inline auto cub_add_sums(const T* src, s32 step, const A& ax, const A& ay, int c) {
    using Wt = std::remove_cv_t<std::remove_reference_t<decltype(ax.w[0])>>;
    Wt h[4];
    for (int r = 0; r < 4; ++r) {
        const T* p = px<T, E>(src, step, ax.s, s64(ay.s) + r) + c;
        const Wt t[4] = {Wt(load_u(p)), Wt(load_u(p + E)), Wt(load_u(p + 2 * E)), Wt(load_u(p + 3 * E))};
        h[r] = sample::order::AddChain::sum(ax.w, t, 4);
    }
    return sample::order::AddChain::sum(ay.w, h, 4);
}

}  // namespace rows

namespace rows::vec {

template <class T, int E>
constexpr bool kCubic = (std::is_same_v<T, u8> || std::is_same_v<T, f32>) && E == 1;

// Window start clamp(trunc(c) - 1, 0, last - 3) of the positions in m.
ZOT_ROWS_INLINE __m512i cub_start(__mmask16 m, __m512 c, s32 last) {
    const __m512i s = _mm512_sub_epi32(_mm512_maskz_cvttps_epi32(m, c), _mm512_set1_epi32(1));
    return _mm512_max_epi32(_mm512_min_epi32(s, _mm512_set1_epi32(last - 3)), _mm512_setzero_si512());
}

// 8u table weights of one axis as word pairs (w0, w1) and (w2, w3): the entry i = 512 (c - s)
// rounded in the current mode and clamped to 0 .. 1536, its mirror 1536 - i with halves swapped.
ZOT_ROWS_INLINE void cub_table(__mmask16 m, __m512 c, __m512i s, __m512i& w01, __m512i& w23) {
    const __m512 d = _mm512_mul_ps(_mm512_set1_ps(512.0f), _mm512_sub_ps(c, _mm512_cvtepi32_ps(s)));
    __m512i i = _mm512_maskz_cvtps_epi32(m, d);
    i = _mm512_max_epi32(_mm512_min_epi32(i, _mm512_set1_epi32(1536)), _mm512_setzero_si512());
    __m512i r;
    if constexpr (kEmulated) {
        // The entries' byte offsets through the plain loads of `gather`.
        w01 = gather(m, _mm512_slli_epi32(i, 2), iCubTab.data());
        r = gather(m, _mm512_slli_epi32(_mm512_sub_epi32(_mm512_set1_epi32(1536), i), 2), iCubTab.data());
    } else {
        w01 = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, i, iCubTab.data(), 4);
        r = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, _mm512_sub_epi32(_mm512_set1_epi32(1536), i),
                                        iCubTab.data(), 4);
    }
    w23 = _mm512_ror_epi32(r, 16);
}

// 32f weights of one axis: u = (c - s) - 1, the Lagrange coefficients in the order PowerPairs.
ZOT_ROWS_INLINE void cub_poly(__m512 c, __m512i s, __m512* w) {
    const __m512 u = _mm512_sub_ps(_mm512_sub_ps(c, _mm512_cvtepi32_ps(s)), _mm512_set1_ps(1.0f));
    sample::order::PowerPairs::weights(sample::kLagrange32, u, w);
}

#ifdef ZOT_EMULATED_AVX512
namespace b8 {

// The portable build's rows of `cubic` (8u C1): the sixteen pixels of each step as two blocks of
// eight, both through every step of the sixteen-lane form once a pixel of the sixteen is inside
// (the weights' products of the lanes outside are formed there as well, with the same operands,
// so that they raise the same flags); lanes outside convert nothing and read nothing.
ZOT_ROWS_INLINE __m256i cub_start(__m256 c, __m256 in, s32 last) {
    const __m256i s = _mm256_sub_epi32(trunc_in(c, in), _mm256_set1_epi32(1));
    return _mm256_max_epi32(_mm256_min_epi32(s, _mm256_set1_epi32(last - 3)), _mm256_setzero_si256());
}
// Entry i of iCubTab and entry 1536 - i with its halves swapped, as one 8-byte element (the
// weight pairs (w0, w1) and (w2, w3) of the table position i).
struct CubQuad {
    CubPair lo, hi;
};
constexpr std::array<CubQuad, 1537> make_cub_quads() {
    std::array<CubQuad, 1537> q{};
    for (int i = 0; i <= 1536; ++i) q[i] = {iCubTab[i], {iCubTab[1536 - i].w1, iCubTab[1536 - i].w0}};
    return q;
}
inline constexpr std::array<CubQuad, 1537> kCubQuads = make_cub_quads();

ZOT_ROWS_INLINE void cub_table(__m256 in, __m256 c, __m256i s, __m256i& w01, __m256i& w23) {
    const __m256 d = _mm256_mul_ps(_mm256_set1_ps(512.0f), _mm256_sub_ps(c, _mm256_cvtepi32_ps(s)));
    __m256i i = round_in(d, in);
    i = _mm256_max_epi32(_mm256_min_epi32(i, _mm256_set1_epi32(1536)), _mm256_setzero_si256());
    const __m256i m = _mm256_castps_si256(in);
    if (_mm256_movemask_ps(in) == 0xFF) {
        // Every lane inside: one 8-byte element a lane.
        pairs8(_mm256_slli_epi32(i, 3), kCubQuads.data(), w01, w23);
        return;
    }
    w01 = loads8(m, _mm256_slli_epi32(i, 2), iCubTab.data());
    const __m256i r = loads8(m, _mm256_slli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(1536), i), 2), iCubTab.data());
    w23 = _mm256_or_si256(_mm256_srli_epi32(r, 16), _mm256_slli_epi32(r, 16));
}
ZOT_ROWS_INLINE void cubic_block(const char* base, s32 step, u8* d, const Step& k, const Bounds& b) {
    const __m256i sx = cub_start(k.x, k.in, b.xLast), sy = cub_start(k.y, k.in, b.yLast);
    const __m256i o = _mm256_add_epi32(_mm256_mullo_epi32(sy, _mm256_set1_epi32(step)), sx);
    __m256i wx01, wx23, wy01, wy23;
    cub_table(k.in, k.x, sx, wx01, wx23);
    cub_table(k.in, k.y, sy, wy01, wy23);
    const __m256i m = _mm256_castps_si256(k.in);
    // Bytes 0, 1 and 2, 3 of each word as the halves of a lane.
    const __m256i pick01 = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1,
                                            0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
    const __m256i pick23 = _mm256_setr_epi8(2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1,
                                            2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1);
    __m256i h[4];
    for (int r = 0; r < 4; ++r) {
        const __m256i q = loads8(m, _mm256_add_epi32(o, _mm256_set1_epi32(r * step)), base);
        const __m256i lo = _mm256_shuffle_epi8(q, pick01), hi = _mm256_shuffle_epi8(q, pick23);
        h[r] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(lo, wx01), _mm256_madd_epi16(hi, wx23)), 8);
    }
    const __m256i v = _mm256_add_epi32(_mm256_madd_epi16(pair16(h[0], h[1]), wy01), _mm256_madd_epi16(pair16(h[2], h[3]), wy23));
    if (k.bits) store(d, clamp255(_mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(0x80000)), 20)), k);
}
inline void cubic(const char* base, s32 step, u8* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b,
                  bool far) {
    const sample::MapRow<f32> pos{xMap, yMap};
    for (s64 i = 0; i < width; i += 16) {
        if (far) prefetch_ahead<-1, kEmulated>(base, step, 1, pos, i, s64(width) - i, b);
        // A second block wholly past the row holds zeros there, whose steps raise nothing.
        const bool two = width - i > 8;
        const Step k0 = at(xMap, yMap, s32(i), width, b.xMin, b.yMin, b.xMax, b.yMax);
        const Step k1 = two ? at(xMap, yMap, s32(i) + 8, width, b.xMin, b.yMin, b.xMax, b.yMax) : Step{};
        if (!(k0.bits | k1.bits)) continue;
        cubic_block(base, step, dst + i, k0, b);
        if (two) cubic_block(base, step, dst + i + 8, k1, b);
    }
}

}  // namespace b8
#endif

// Cubic of 8u C1 and 32f C1 (a source of at least four columns and rows).
template <class T, int E, int W>
inline bool cubic(const T* src, s32 step, T* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b) {
    if (!offsets31(step, b, E * sizeof(T)) || b.xLast < 3 || b.yLast < 3) return false;
    const char* base = reinterpret_cast<const char*>(src);
    const __m512i vstep = _mm512_set1_epi32(step), byte = _mm512_set1_epi32(0xFF);
    const bool far = !kEmulated && far_source(step, b);  // the portable build's cubic rows: see kFar
#ifdef ZOT_EMULATED_AVX512
    if constexpr (std::is_same_v<T, u8>) {
        b8::cubic(base, step, dst, xMap, yMap, width, b, far);
        return true;
    }
#endif
    const sample::MapRow<f32> pos{xMap, yMap};
    pos.each16(width, [&](s64 i, __mmask16 live, __m512 x, __m512 y) __attribute__((always_inline)) {
        if (far) prefetch_ahead<-1, kEmulated>(base, step, E * s32(sizeof(T)), pos, i, s64(width) - i, b);
        const __mmask16 m = inside(x, y, b, live);
        if (!m) return;
        const __m512i sx = cub_start(m, x, b.xLast), sy = cub_start(m, y, b.yLast);
        const __m512i o = _mm512_add_epi32(_mm512_mullo_epi32(sy, vstep), _mm512_slli_epi32(sx, sizeof(T) == 4 ? 2 : 0));
        if constexpr (std::is_same_v<T, u8>) {
            __m512i wx01, wx23, wy01, wy23;
            cub_table(m, x, sx, wx01, wx23);
            cub_table(m, y, sy, wy01, wy23);
            __m512i h[4];
            for (int r = 0; r < 4; ++r) {
                // Columns sx .. sx + 3 of row sy + r: one word, its bytes as the pairs (p0, p1), (p2, p3).
                const __m512i q = gather(m, _mm512_add_epi32(o, _mm512_set1_epi32(r * step)), base);
                const __m512i lo = _mm512_or_si512(_mm512_and_si512(q, byte), _mm512_slli_epi32(_mm512_and_si512(_mm512_srli_epi32(q, 8), byte), 16));
                const __m512i hi = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(q, 16), byte), _mm512_slli_epi32(_mm512_srli_epi32(q, 24), 16));
                // |sum| <= 255 * (sum of |weights|) < 2^23, so the row shifted by 8 fits 16 bits.
                h[r] = _mm512_srai_epi32(_mm512_add_epi32(_mm512_madd_epi16(lo, wx01), _mm512_madd_epi16(hi, wx23)), 8);
            }
            const __m512i v = _mm512_add_epi32(_mm512_madd_epi16(pair16(h[0], h[1]), wy01), _mm512_madd_epi16(pair16(h[2], h[3]), wy23));
            const __m512i r = _mm512_srai_epi32(_mm512_add_epi32(v, _mm512_set1_epi32(0x80000)), 20);
            const __m512i s8 = _mm512_max_epi32(_mm512_min_epi32(r, _mm512_set1_epi32(255)), _mm512_setzero_si512());
            _mm_mask_storeu_epi8(dst + i, m, _mm512_cvtepi32_epi8(s8));
        } else {
            __m512 wx[4], wy[4];
            cub_poly(x, sx, wx);
            cub_poly(y, sy, wy);
            __m512 t[4];
            for (int r = 0; r < 4; ++r) {
                // The row's four taps as two 8-byte elements a pixel.
                const __m512i orow = _mm512_add_epi32(o, _mm512_set1_epi32(r * step));
                __m512 p[4];
                gather_pair(m, orow, base, p[0], p[1]);
                gather_pair(m, _mm512_add_epi32(orow, _mm512_set1_epi32(8)), base, p[2], p[3]);
#ifdef ZOT_EMULATED_AVX512
                // Cub32Sums with the operands' order stated as the rows were compiled: where two
                // NaNs meet, tap 3's is kept first, then 2, 1, 0 along a row; window row 2's,
                // then 0, 3, 1 down.
                t[r] = sample::order::by<sample::order::PairSumsFirst>(wx, p, 3, 2, 1, 0);
#else
                t[r] = Cub32Sums::row(wx, p);
#endif
            }
#ifdef ZOT_EMULATED_AVX512
            _mm512_mask_storeu_ps(dst + i, m, sample::order::by<sample::order::PairSumsFirst>(wy, t, 2, 0, 3, 1));
#else
            _mm512_mask_storeu_ps(dst + i, m, Cub32Sums::col(wy, t));
#endif
        }
    });
    return true;
}

// Cubic of 8u C3 (a source of at least four columns and rows): the table weights as for one
// channel; each window row's twelve bytes as three words, element k of channel c byte 3 k + c.
inline bool cubic_rgb8(const u8* src, s32 step, u8* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b) {
    if (!offsets31(step, b, 3) || b.xLast < 3 || b.yLast < 3) return false;
    const char* base = reinterpret_cast<const char*>(src);
    const bool far = far_source(step, b);
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const sample::MapRow<f32> pos{xMap, yMap};
    pos.each16(width, [&](s64 i, __mmask16 live, __m512 x, __m512 y) __attribute__((always_inline)) {
        if (far) prefetch_ahead<-1, kEmulated>(base, step, 3, pos, i, s64(width) - i, b);
        const __mmask16 m = inside(x, y, b, live);
        if (!m) return;
        const __m512i sx = cub_start(m, x, b.xLast), sy = cub_start(m, y, b.yLast);
        const __m512i o = _mm512_add_epi32(_mm512_mullo_epi32(sy, _mm512_set1_epi32(step)), _mm512_mullo_epi32(sx, _mm512_set1_epi32(3)));
        __m512i wx01, wx23, wy01, wy23;
        cub_table(m, x, sx, wx01, wx23);
        cub_table(m, y, sy, wy01, wy23);
        __m512i h[3][4];
        for (int r = 0; r < 4; ++r) {
            const __m512i orow = _mm512_add_epi32(o, _mm512_set1_epi32(r * step));
            const __m512i q[3] = {gather(m, orow, base), gather(m, _mm512_add_epi32(orow, _mm512_set1_epi32(4)), base),
                                  gather(m, _mm512_add_epi32(orow, _mm512_set1_epi32(8)), base)};
            const auto tap = [&](int e) { return _mm512_and_si512(_mm512_srli_epi32(q[e / 4], 8 * (e % 4)), byte); };
            for (int c = 0; c < 3; ++c) {
                const __m512i lo = _mm512_or_si512(tap(c), _mm512_slli_epi32(tap(3 + c), 16));
                const __m512i hi = _mm512_or_si512(tap(6 + c), _mm512_slli_epi32(tap(9 + c), 16));
                // |sum| <= 255 * (sum of |weights|) < 2^23, so the row shifted by 8 fits 16 bits.
                h[c][r] = _mm512_srai_epi32(_mm512_add_epi32(_mm512_madd_epi16(lo, wx01), _mm512_madd_epi16(hi, wx23)), 8);
            }
        }
        __m512i out = _mm512_setzero_si512();
        for (int c = 0; c < 3; ++c) {
            const __m512i v = _mm512_add_epi32(_mm512_madd_epi16(pair16(h[c][0], h[c][1]), wy01),
                                               _mm512_madd_epi16(pair16(h[c][2], h[c][3]), wy23));
            const __m512i r = _mm512_srai_epi32(_mm512_add_epi32(v, _mm512_set1_epi32(0x80000)), 20);
            const __m512i s8 = _mm512_max_epi32(_mm512_min_epi32(r, _mm512_set1_epi32(255)), _mm512_setzero_si512());
            out = _mm512_or_si512(out, _mm512_slli_epi32(s8, 8 * c));
        }
        store_rgb8(dst + s64(i) * 3, m, out);
    });
    return true;
}

// Cubic of 16u and 16s (C1, C3, C4, AC4; a source of at least four columns and rows): the factored
// weights in single precision with their fused steps, each window row's four elements as 8-byte
// elements (the window's 4 E elements in E of them), rows summed first, products then sums in the
// scalar order, rounded in the current mode and saturated.
template <class T>
ZOT_ROWS_INLINE void cub_factored(__m512 c, __m512i s, __m512* w) {
    const __m512 u = _mm512_sub_ps(_mm512_sub_ps(c, _mm512_cvtepi32_ps(s)), _mm512_set1_ps(1.0f));
    sample::order::LagrangeFactored::weights(u, w);
}

// Element Ei of each pixel's window row (8-byte elements q[0 .. 3] of pixels 0 .. 7 in lo, 8 .. 15
// in hi) as floats.
// The portable build shifts the word to the low end of its element and takes the elements' low
// halves by a 32-bit permute (fewer AVX2 steps than the word permute).
template <class T, int Ei>
ZOT_ROWS_INLINE __m512 cub_tap(const __m512i* lo, const __m512i* hi) {
    if constexpr (kEmulated) {
        const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i l = _mm512_srli_epi64(lo[Ei / 4], 16 * (Ei % 4)), h = _mm512_srli_epi64(hi[Ei / 4], 16 * (Ei % 4));
        return _mm512_cvtepi32_ps(half_lo<T>(_mm512_permutex2var_epi32(l, even, h)));
    } else {
        return _mm512_cvtepi32_ps(half_lo<T>(words2<Ei % 4, Ei % 4>(lo[Ei / 4], hi[Ei / 4])));
    }
}

template <class T, int E, int W>
inline bool cubic16(const T* src, s32 step, T* dst, const f32* xMap, const f32* yMap, s32 width, const Bounds& b) {
    constexpr s32 P = E * s32(sizeof(T));
    if (!offsets31(step, b, P) || b.xLast < 3 || b.yLast < 3) return false;
    const char* base = reinterpret_cast<const char*>(src);
    const bool far = !kEmulated && far_source(step, b);  // the portable build's cubic rows: see kFar
    const sample::MapRow<f32> pos{xMap, yMap};
    pos.each16(width, [&](s64 i, __mmask16 live, __m512 x, __m512 y) __attribute__((always_inline)) {
        if (far) prefetch_ahead<-1, kEmulated>(base, step, P, pos, i, s64(width) - i, b);
        const __mmask16 m = inside(x, y, b, live);
        if (!m) return;
        const __m512i sx = cub_start(m, x, b.xLast), sy = cub_start(m, y, b.yLast);
        const __m512i o = _mm512_add_epi32(_mm512_mullo_epi32(sy, _mm512_set1_epi32(step)), _mm512_mullo_epi32(sx, _mm512_set1_epi32(P)));
        __m512 wx[4], wy[4];
        cub_factored<T>(x, sx, wx);
        cub_factored<T>(y, sy, wy);
        __m512 v[4];
        for (int r = 0; r < 4; ++r) {
            const __m512i orow = _mm512_add_epi32(o, _mm512_set1_epi32(r * step));
            __m512i lo[E], hi[E];
            for (int q = 0; q < E; ++q) gather8(m, _mm512_add_epi32(orow, _mm512_set1_epi32(8 * q)), base, lo[q], hi[q]);
            const auto row = [&](auto c) {
                constexpr int C = decltype(c)::value;
                __m512 hsum = _mm512_mul_ps(wx[0], cub_tap<T, C>(lo, hi));
                hsum = _mm512_add_ps(hsum, _mm512_mul_ps(wx[1], cub_tap<T, E + C>(lo, hi)));
                hsum = _mm512_add_ps(hsum, _mm512_mul_ps(wx[2], cub_tap<T, 2 * E + C>(lo, hi)));
                hsum = _mm512_add_ps(hsum, _mm512_mul_ps(wx[3], cub_tap<T, 3 * E + C>(lo, hi)));
                const __m512 t = _mm512_mul_ps(wy[r], hsum);
                v[C] = r == 0 ? t : _mm512_add_ps(v[C], t);
            };
            row(std::integral_constant<int, 0>{});
            if constexpr (W > 1) row(std::integral_constant<int, 1>{});
            if constexpr (W > 2) row(std::integral_constant<int, 2>{});
            if constexpr (W > 3) row(std::integral_constant<int, 3>{});
        }
        __m512i out[4] = {};
        for (int c = 0; c < W; ++c) out[c] = sat_lanes<T>(m, v[c]);
        T* d = dst + s64(i) * E;
        store_lanes16<E, W>(d, m, out);
    });
    return true;
}

}  // namespace rows::vec

template <class T, int E, int W, CubSum S = CubSum::Shared>
inline void cubic_row(const T* src, s32 srcStep, T* dst, const Coord<T>* xMap, const Coord<T>* yMap,
                      s32 width, const Bounds& b) {
    using C = Coord<T>;
    if constexpr (rows::vec::kCubic<T, E>) {
        if (rows::vec::cubic<T, E, W>(src, srcStep, dst, xMap, yMap, width, b)) return;
    } else if constexpr (std::is_same_v<T, u8> && E == 3) {
        if (rows::vec::cubic_rgb8(src, srcStep, dst, xMap, yMap, width, b)) return;
    } else if constexpr (rows::vec::kPacked<T, E>) {
        if (rows::vec::cubic16<T, E, W>(src, srcStep, dst, xMap, yMap, width, b)) return;
    }
    // One channel of 32f takes its vector form's weights also here (a source whose offsets pass 31 bits).
    constexpr CubSum kS = rows::vec::kCubic<T, E> ? CubSum::Written : S;
    const sample::MapRow<C> pos{xMap, yMap};
    for (s32 i = 0; i < width; ++i) {
        const C x = pos.x(i), y = pos.y(i);
        if (!rows::inside(x, y, b)) continue;
        const auto ax = rows::cub_axis<T, C, false, kS>(x, b.xLast);
        const auto ay = rows::cub_axis<T, C, false, kS>(y, b.yLast);
        T* d = dst + s64(i) * E;
        for (int c = 0; c < W; ++c) {
            if constexpr (std::is_same_v<T, u8>) {
                s64 v = 0;
                for (int r = 0; r < 4; ++r) {
                    const T* p = rows::px<T, E>(src, srcStep, ax.s, s64(ay.s) + r) + c;
                    s64 h = 0;
                    for (int k = 0; k < 4; ++k) h += s64(ax.w[k]) * p[k * E];
                    v += s64(ay.w[r]) * (h >> 8);
                }
                d[c] = sat<u8>((v + 0x80000) >> 20);
            } else if constexpr (std::is_same_v<T, f32>) {
                f32 t[4];
                for (int r = 0; r < 4; ++r) {
                    const T* p = rows::px<T, E>(src, srcStep, ax.s, s64(ay.s) + r) + c;
                    const f32 s[4] = {load_u(p), load_u(p + E), load_u(p + 2 * E), load_u(p + 3 * E)};
                    t[r] = Cub32Sums::row(ax.w, s);
                }
                store_u(d + c, Cub32Sums::col(ay.w, t));
            } else {
                const auto v = rows::cub_add_sums<T, E>(src, srcStep, ax, ay, c);
                if constexpr (std::is_same_v<T, f64>)
                    store_u(d + c, v);
                else
                    store_u(d + c, rows::to16<T, true>(v));
            }
        }
    }
}

// --- Catmull-Rom -------------------------------------------------------------------------------
//
// Weights of the fraction t (taps k - 1 .. k + 2): w0 = -t^3/2 + t^2 - t/2, w1 = 3t^3/2 - 5t^2/2 + 1,
// w2 = -3t^3/2 + 2t^2 + t/2, w3 = t^3/2 - t^2/2. Cell k = trunc(c + 1e-7) (the nudge in the
// coordinate's precision). A window wholly inside the image (1 <= k < last - 1 on both axes) is
// summed in the working precision (single, double for 64f) and converted in the current rounding
// mode; any other window has its taps clamped to the image and is summed in double precision, the
// result saturated and rounded halves up (32f: magnitudes below 2^-126 stored as +0).

namespace rows {

template <class T>
using Work = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;

// Nudge 1e-7 in the coordinate's precision.
template <class C>
constexpr C kNudge = C(1e-7);

// Clamped tap indices idx[j] = clamp(k - Lo + j, 0, limit - 1), j = 0 .. N - 1, k = trunc(pos +
// 1e-7) with the processor's conversion (a position that is not a number or out of range gives
// k = -2^31); k - Lo + j wraps modulo 2^32 as a 32-bit sum.
template <int N, int Lo>
inline void clamp_taps_at(s32 limit, s32* idx, s32 k) {
    for (int j = 0; j < N; ++j) {
        idx[j] = sample::clamp_index(s32(u32(k) - u32(Lo) + u32(j)), 0, limit - 1);
    }
}
template <int N, int Lo>
inline void clamp_taps(s32 limit, s32* idx, f64 pos) {
    clamp_taps_at<N, Lo>(limit, idx, cvtt_s32(pos + 1e-7));
}

// Point results of the clamped windows: saturated first, then halves up; 32f flushes magnitudes
// below the smallest normal to +0.
template <class T>
inline T point_store(f64 v) {
    if constexpr (std::is_same_v<T, f64>) {
        return v;
    } else if constexpr (std::is_same_v<T, f32>) {
        if (std::fabs(v) < 1.1754943508222875e-38) return 0.0f;
        return to_f32(v);
    } else {
        if (v != v) return T(0);
        if (v > f64(Limits<T>::hi)) return Limits<T>::hi;
        if (v < f64(Limits<T>::lo)) return Limits<T>::lo;
        return T(cvtt_s64(std::floor(v + 0.5)));
    }
}

// Window-inside results: converted in the current rounding mode and saturated, floats as computed.
template <class T, class Wt>
inline T inner_store(Wt v) {
    if constexpr (std::is_floating_point_v<T>) return T(v);
    else return sat_round<T>(v);
}

template <class T>
inline void cr_point(const T* src, s32 step, T* d, int W, int E, const s32* cols, const s32* rws,
                     Coord<T> tx, Coord<T> ty) {
    const f64 t = tx, s = ty, t2 = t * t, s2 = s * s;
    // The first weight's last square is the fraction's own square in its precision.
    const f64 t2c = f64(Coord<T>(tx * tx)), s2c = f64(Coord<T>(ty * ty));
    const f64 wx[4] = {std::fma(t, std::fma(-0.5, t2, -0.5), t2c), std::fma(t2, std::fma(1.5, t, -2.5), 1.0),
                       std::fma(t, std::fma(-1.5, t2, 0.5), 2 * t2), (t2 - t) * (0.5 * t)};
    const f64 wy[4] = {std::fma(s, std::fma(-0.5, s2, -0.5), s2c), std::fma(s2, std::fma(1.5, s, -2.5), 1.0),
                       std::fma(s, std::fma(-1.5, s2, 0.5), 2 * s2), std::fma(0.5, s, -0.5) * s2};
    for (int c = 0; c < W; ++c) {
        f64 sr[4];
        for (int j = 0; j < 4; ++j) {
            const T* r = px<T, 1>(src, step, s64(cols[0]) * E + c, rws[j]);
            const f64 p0 = load_u(r), p1 = load_u(r + s64(cols[1] - cols[0]) * E), p2 = load_u(r + s64(cols[2] - cols[0]) * E),
                      p3 = load_u(r + s64(cols[3] - cols[0]) * E);
            const f64 p[4] = {p0, p1, p2, p3};
            sr[j] = sample::order::SkewSums::sum(wx, p);
        }
        // The rows in the order 0, 3, 1, 2.
        const f64 w[4] = {wy[0], wy[3], wy[1], wy[2]}, t[4] = {sr[0], sr[3], sr[1], sr[2]};
        store_u(d + c, point_store<T>(sample::order::ProductChain::sum(w, t, 4)));
    }
}

// The weights are kept: the compiler would otherwise carry the first weight's negation into the
// sums that use it (a product of the negated weight becoming a difference).
template <class Wt>
inline void cr_weights(Wt t, Wt* w) {
    using sample::order::kept;
    const Wt h = Wt(0.5) * t, q = (t - 1) * h;
    w[0] = kept(-((t - 1) * q));
    w[1] = kept(1 + (3 * t * t - 5 * t) * h);
    w[2] = kept(h * (1 - t * (3 * t - 4)));
    w[3] = kept(t * q);
}

// The window-inside value of the cell (ix, iy) at the fractions (tx, ty), W of the E elements of a
// pixel: each window row by PairSums, the rows by AddChain, in the working precision.
template <class T>
inline void cr_inside(const T* src, s32 step, T* d, int W, int E, s32 ix, s32 iy, Work<T> tx, Work<T> ty) {
    using Wt = Work<T>;
    Wt wx[4], wy[4];
    cr_weights<Wt>(tx, wx);
    cr_weights<Wt>(ty, wy);
    for (int c = 0; c < W; ++c) {
        Wt h[4];
        for (int j = 0; j < 4; ++j) {
            const T* r = px<T, 1>(src, step, s64(ix - 1) * E + c, s64(iy) - 1 + j);
            const Wt p[4] = {Wt(load_u(r)), Wt(load_u(r + E)), Wt(load_u(r + 2 * E)), Wt(load_u(r + 3 * E))};
            h[j] = sample::order::PairSums::sum(wx, p);
        }
        store_u(d + c, inner_store<T>(sample::order::AddChain::sum(wy, h, 4)));
    }
}

}  // namespace rows

// The Catmull-Rom value of one position (any position: the window decides the path).
struct CatmullRom {
    static constexpr bool kNanInside = true;  // a NaN position takes the clamped path
    template <class T, int E, int W>
    static void value(const T* src, s32 step, T* d, Coord<T> x, Coord<T> y, const Bounds& b) {
        using C = Coord<T>;
        using Wt = rows::Work<T>;
        const s32 ix = rows::trunc_(C(x + rows::kNudge<C>)), iy = rows::trunc_(C(y + rows::kNudge<C>));
        const C tx = x - C(ix), ty = y - C(iy);
        if (C(ix) >= 1 && C(ix) < C(b.xLast - 1) && C(iy) >= 1 && C(iy) < C(b.yLast - 1)) {
            rows::cr_inside<T>(src, step, d, W, E, ix, iy, Wt(tx), Wt(ty));
            return;
        }
        // The taps are placed from the same cell as the fractions: a single-precision coordinate
        // that the nudge lifts to the next integer in single precision but not in double would
        // otherwise weight a window one column off.
        s32 cols[4], rws[4];
        rows::clamp_taps_at<4, 1>(b.xLast + 1, cols, ix);
        rows::clamp_taps_at<4, 1>(b.yLast + 1, rws, iy);
        rows::cr_point<T>(src, step, d, W, E, cols, rws, tx, ty);
    }
};

// --- Lanczos (three lobes) ------------------------------------------------------------------------
//
// L(t) = sinc(t) sinc(t / 3) for |t| < 3, else 0 (also for NaN); sinc(u) = sin(pi u) / (pi u), 1 at
// 0. Window columns k - 2 .. k + 3, k = trunc(c + 1e-7); weights normalised to sum 1 per axis.
// Windows wholly inside the image (2 <= k < last - 2) of 8u, 16u, 16s and 32f use the table tblL3
// (L at steps of 1/100, linearly interpolated) in single precision; every other window, and every
// 64f window, evaluates L exactly in double precision with its taps clamped to the image.

namespace rows {

// L(t) from t and t / 3, each times pi in double.
inline f64 lanczos3(f64 t, f64 t3) {
    if (!(t > -3 && t < 3)) return 0;
    constexpr f64 pi = 3.141592653589793;
    return sample::lanczos(t * pi, t3 * pi);
}

// tblL3[j] = L(j / 100) rounded to single precision, j = 0 .. 300; exact zeros at the crossings
// j = 100 and 200 and from 300 on. Built once, in MXCSR's default state.
struct LanczosTable {
    f32 v[304];
    LanczosTable() {
        const MxcsrDefaultScope fp;
        for (int j = 0; j < 304; ++j) {
            const f64 t = j / 100.0;
            v[j] = (j % 100 == 0 && j > 0) ? 0.0f : f32(lanczos3(t, t / 3));
        }
    }
};
inline const f32* tblL3() {
    static const LanczosTable t;
    return t.v;
}

// Exact normalised weights of one axis from the first tap's distance d0 (in the coordinate's
// precision: the sixth of a single-precision distance is formed in single precision).
template <class C>
inline void l3_weights(C d0, f64* w) {
    f64 sum = 0;
    C t = d0;
    for (int k = 0; k < 6; ++k, t = t + C(1)) {
        w[k] = lanczos3(f64(t), f64(C(t / C(3))));
        sum += w[k];
    }
    for (int k = 0; k < 6; ++k) w[k] /= sum;
}

template <class T>
inline void l3_point(const T* src, s32 step, T* d, int W, int E, const s32* cols, const s32* rws,
                     Coord<T> d0x, Coord<T> d0y) {
    f64 wx[6], wy[6];
    l3_weights(d0x, wx);
    l3_weights(d0y, wy);
    for (int c = 0; c < W; ++c) {
        f64 v = 0;
        for (int r = 0; r < 6; ++r) {
            const T* row = px<T, 1>(src, step, 0, rws[r]) + c;
            f64 h = 0;
            for (int k = 0; k < 6; ++k) h += wx[k] * f64(load_u(row + s64(cols[k]) * E));
            v += wy[r] * h;
        }
        store_u(d + c, point_store<T>(v));
    }
}

inline void l3_table_weights(f32 d0, f32* w) {
    const f32* tb = tblL3();
    f32 sum = 0;
    for (int k = 0; k < 6; ++k) {
        const f32 t = d0 + f32(k);
        const f32 a = std::fabs(t) < 3.0f ? std::fabs(t) : 3.0f;
        const s32 j = cvtt_s32(100.0f * a);
        const f32 f = std::fma(100.0f, a, -f32(j));
        w[k] = std::fma(tb[j + 1] - tb[j], f, tb[j]);
        sum += w[k];
    }
    for (int k = 0; k < 6; ++k) w[k] /= sum;
}

}  // namespace rows

struct Lanczos3 {
    static constexpr bool kNanInside = true;
    template <class T, int E, int W>
    static void value(const T* src, s32 step, T* d, Coord<T> x, Coord<T> y, const Bounds& b) {
        using C = Coord<T>;
        const s32 ix = rows::trunc_(C(x + rows::kNudge<C>)), iy = rows::trunc_(C(y + rows::kNudge<C>));
        // First-tap distances: (k - 2) - c in double for 64f; -(c - k) - 2 in single otherwise.
        C d0x, d0y;
        if constexpr (std::is_same_v<T, f64>) {
            d0x = (f64(ix) - 2.0) - x;
            d0y = (f64(iy) - 2.0) - y;
        } else {
            d0x = -(x - C(ix)) - 2.0f;
            d0y = -(y - C(iy)) - 2.0f;
        }
        const bool inner = C(ix) >= 2 && C(iy) >= 2 && C(ix) < C(b.xLast - 2) && C(iy) < C(b.yLast - 2);
        if (inner && !std::is_same_v<T, f64>) {
            f32 wx[6], wy[6];
            rows::l3_table_weights(f32(d0x), wx);
            rows::l3_table_weights(f32(d0y), wy);
            for (int c = 0; c < W; ++c) {
                f32 v = 0;
                for (int r = 0; r < 6; ++r) {
                    const T* row = rows::px<T, E>(src, step, ix - 2, s64(iy) - 2 + r) + c;
                    f32 h = 0;
                    for (int k = 0; k < 6; ++k) h += wx[k] * f32(load_u(row + k * E));
                    v += wy[r] * h;
                }
                store_u(d + c, rows::inner_store<T>(v));
            }
            return;
        }
        s32 cols[6], rws[6];
        if (inner) {  // 64f, window inside: the taps themselves
            for (int k = 0; k < 6; ++k) {
                cols[k] = ix - 2 + k;
                rws[k] = iy - 2 + k;
            }
        } else {
            rows::clamp_taps_at<6, 2>(b.xLast + 1, cols, ix);  // the cell of the distances
            rows::clamp_taps_at<6, 2>(b.yLast + 1, rws, iy);
        }
        rows::l3_point<T>(src, step, d, W, E, cols, rws, d0x, d0y);
    }
};

// --- Smooth-edge forms ---------------------------------------------------------------------------
//
// Zones against the region: outside (x < xMin - 1, x > xMax + 1, likewise y: left alone), inside
// (the method's value), and the one-pixel band between, where the single region pixel at column
// xMin, xMax or trunc(x) (row likewise) is blended into the destination's current value d:
// v + w (d - v), w = dx, dy, or 1 - (1 - dy)(1 - dx) when both axes are outside (the 64f Lanczos
// form: a = (1 - dx)(1 - dy), w = 1 - a, result fma(a, v, w d)), in the working precision,
// integers converted in the current rounding mode and saturated. A position with a coordinate that
// is not a number is left alone, except that Catmull-Rom and Lanczos send it, when the other
// coordinate is inside the region or not a number too, to their clamped path.

namespace rows {

template <class T, int E, int W, bool L3Order>
inline void band(const T* src, s32 step, T* d, Coord<T> x, Coord<T> y, const Bounds& b) {
    using C = Coord<T>;
    using Wt = Work<T>;
    s32 cx, cy;
    Wt dx = 0, dy = 0;
    if (x < C(b.xMin)) cx = b.xMin, dx = Wt(C(b.xMin) - x);
    else if (x > C(b.xMax)) cx = b.xMax, dx = Wt(x - C(b.xMax));
    else cx = trunc_(x);
    if (y < C(b.yMin)) cy = b.yMin, dy = Wt(C(b.yMin) - y);
    else if (y > C(b.yMax)) cy = b.yMax, dy = Wt(y - C(b.yMax));
    else cy = trunc_(y);
    const T* s = px<T, E>(src, step, cx, cy);
    if constexpr (L3Order) {
        Wt a, w;
        if (dx > 0 && dy > 0) {
            a = (1 - dx) * (1 - dy);
            w = 1 - a;
        } else {
            w = dx > 0 ? dx : dy;
            a = 1 - w;
        }
        for (int c = 0; c < W; ++c) store_u(d + c, T(std::fma(a, Wt(load_u(s + c)), w * Wt(load_u(d + c)))));
    } else {
        const Wt w = dx > 0 && dy > 0 ? std::fma(-(1 - dy), 1 - dx, Wt(1)) : dx > 0 ? dx : dy;
        for (int c = 0; c < W; ++c) {
            const Wt v = Wt(load_u(s + c));
            store_u(d + c, inner_store<T>(Wt(v + w * (Wt(load_u(d + c)) - v))));
        }
    }
}

}  // namespace rows

// Inside values of the simpler methods with smoothed edges (the half-up nearest value also serves
// the remap nearest kernel without smoothing).
struct NearestHalfUp {  // halves up: trunc(c + 0.5)
    static constexpr bool kNanInside = false;
    template <class T, int E, int W>
    static void value(const T* src, s32 step, T* d, Coord<T> x, Coord<T> y, const Bounds& b) {
        using C = Coord<T>;
        s32 ix = rows::trunc_(C(x + C(0.5))), iy = rows::trunc_(C(y + C(0.5)));
        ix = ix > b.xMax ? b.xMax : ix;  // a sum that rounds up past the region's last column
        iy = iy > b.yMax ? b.yMax : iy;
        std::memcpy(d, rows::px<T, E>(src, step, ix, iy), W * sizeof(T));
    }
};
struct LinearS {  // step back at the image's last column and row; p00 + (p01 - p00) fx, ...
    static constexpr bool kNanInside = false;
    template <class T, int E, int W>
    static void value(const T* src, s32 step, T* d, Coord<T> x, Coord<T> y, const Bounds& b) {
        using C = Coord<T>;
        using Wt = rows::Work<T>;
        s32 ix = rows::trunc_(x), iy = rows::trunc_(y);
        if (ix == b.xLast) --ix;
        if (iy == b.yLast) --iy;
        const Wt fx = Wt(x - C(ix)), fy = Wt(y - C(iy));
        const T* r0 = rows::px<T, E>(src, step, ix, iy);
        const T* r1 = rows::px<T, E>(src, step, ix, s64(iy) + 1);
        for (int c = 0; c < W; ++c) {
            const Wt p00 = Wt(load_u(r0 + c)), p01 = Wt(load_u(r0 + E + c));
            const Wt p10 = Wt(load_u(r1 + c)), p11 = Wt(load_u(r1 + E + c));
            const Wt t = p00 + (p01 - p00) * fx, bo = p10 + (p11 - p10) * fx;
            store_u(d + c, rows::inner_store<T>(Wt(t + (bo - t) * fy)));
        }
    }
};
struct CubicS {  // the factored cubic in the working precision for every type
    static constexpr bool kNanInside = false;
    template <class T, int E, int W>
    static void value(const T* src, s32 step, T* d, Coord<T> x, Coord<T> y, const Bounds& b) {
        using Wt = rows::Work<T>;
        const auto ax = rows::cub_axis<T, Coord<T>, true>(x, b.xLast);
        const auto ay = rows::cub_axis<T, Coord<T>, true>(y, b.yLast);
        for (int c = 0; c < W; ++c) store_u(d + c, rows::inner_store<T>(Wt(rows::cub_add_sums<T, E>(src, step, ax, ay, c))));
    }
};

// One row by method M: Smooth selects the zones above, else only positions inside the region are
// written (a NaN position goes on to M when M::kNanInside).
template <class M, class T, int E, int W, bool Smooth>
inline void method_row(const T* src, s32 srcStep, T* dst, const Coord<T>* xMap, const Coord<T>* yMap,
                       s32 width, const Bounds& b) {
    using C = Coord<T>;
    const C x0 = C(b.xMin), x1 = C(b.xMax), y0 = C(b.yMin), y1 = C(b.yMax);
    // The plain 64f Lanczos kernels skip a position that is not a number.
    if constexpr (!Smooth && std::is_same_v<M, NearestHalfUp> && rows::vec::kNearest<T, E>)
        if (rows::vec::nearest_hu<T, E, W>(src, srcStep, dst, xMap, yMap, width, b)) return;
    constexpr bool kNan = M::kNanInside && (Smooth || !(std::is_same_v<M, Lanczos3> && std::is_same_v<T, f64>));
    const sample::MapRow<C> pos{xMap, yMap};
    for (s32 i = 0; i < width; ++i) {
        const C x = pos.x(i), y = pos.y(i);
        T* d = dst + s64(i) * E;
        const bool xn = x != x, yn = y != y;
        if (!Smooth || xn || yn) {
            bool go;
            if (kNan)
                go = (xn || (x >= x0 && x <= x1)) && (yn || (y >= y0 && y <= y1));
            else
                go = rows::inside(x, y, b);
            if (go) M::template value<T, E, W>(src, srcStep, d, x, y, b);
            continue;
        }
        if (x < x0 - 1 || x > x1 + 1 || y < y0 - 1 || y > y1 + 1) continue;
        if (rows::inside(x, y, b))
            M::template value<T, E, W>(src, srcStep, d, x, y, b);
        else
            rows::band<T, E, W, std::is_same_v<M, Lanczos3> && std::is_same_v<T, f64>>(src, srcStep, d, x, y, b);
    }
}

// --- Catmull-Rom rows of the affine warp ---------------------------------------------------------
//
// Destination rows rowFirst .. rowLast (pDst at column 0 of rowFirst), in each the span of columns
// spans[k] (both inclusive; an empty span when right < left), sampled at xs = c0 x + c1 y + c2,
// ys = c3 x + c4 y + c5. Positions are accumulated in double: the row base by (c1, c4) per row, the
// position by (c0, c3) per column. Cell trunc(c + 1e-7) in double, fractions in single precision
// from the nudged coordinate; each pixel takes the window-inside path or the clamped one by its own
// window. Every channel is written (C1, C3, C4).
template <class T, int E>
inline void affine_cr_rows(const T* pSrc, T* pDst, s32 srcStep, s32 dstStep, s32 rowFirst, s32 rowLast,
                           const RowSpan* spans, const f64* c, s32 xLast, s32 yLast) {
    using Wt = rows::Work<T>;
    f64 bx = std::fma(c[1], f64(rowFirst), c[2]), by = std::fma(c[4], f64(rowFirst), c[5]);
    const f64 lx = f64(xLast) - 1, ly = f64(yLast) - 1;
    for (s64 k = 0; k <= s64(rowLast) - rowFirst; ++k, bx += c[1], by += c[4]) {
        T* row = row_at(pDst, dstStep, k);
        const s32 first = spans[k].left, last = spans[k].right;
        if (last < first) continue;
        f64 xs = std::fma(c[0], f64(first), bx), ys = std::fma(c[3], f64(first), by);
        for (s64 col = first; col <= last; ++col, xs += c[0], ys += c[3]) {
            T* d = row + col * E;
            const f64 nx = xs + 1e-7, ny = ys + 1e-7;
            const s32 ix = cvtt_s32(nx), iy = cvtt_s32(ny);
            const f32 tx = to_f32(nx) - f32(ix), ty = to_f32(ny) - f32(iy);
            if (f64(ix) >= 1 && f64(ix) < lx && f64(iy) >= 1 && f64(iy) < ly) {
                rows::cr_inside<T>(pSrc, srcStep, d, E, E, ix, iy, Wt(tx), Wt(ty));
                continue;
            }
            s32 cols[4], rws[4];
            rows::clamp_taps_at<4, 1>(xLast + 1, cols, ix);
            rows::clamp_taps_at<4, 1>(yLast + 1, rws, iy);
            rows::cr_point<T>(pSrc, srcStep, d, E, E, cols, rws, tx, ty);
        }
    }
}

}  // namespace zot::warp
