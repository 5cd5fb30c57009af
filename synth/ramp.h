// The ramp test image: offset + slope t, t the column x (axis 0), the row y (axis 1) or the product
// x y (axis 2); any other axis is refused (-21) with nothing written. Rows lie the step's bytes
// apart, whatever its remainder in elements.
//
// Along x, row 0 is the rows layer's slope of the whole row, whatever the layout (running sums in
// single precision; integers converted to nearest with ties to even and saturated) and every
// later row a copy of it. Pixel x thus has one value in every layout: element x of that routine's
// row of w values, which does not depend on w (AC4: for rows of up to 16 KB of values; see ramp_x).
// That element is: for a slope of 0 the offset rounded half away from zero and limited;
// otherwise, with the counts f and e of the elements below the type's near and far limits (from
// fma(1 / slope, limit - offset, 1)), the near limit below f, the far limit from e, and between them the running sums of a ramp that starts at f
// from b = fma(slope, f, offset) (or the offset when f is 0; 16u: b - 32768): element
// f + 16 q + 4 g + j (g, j < 4) is (j slope, plus 4 slope g times, plus b), plus 16 slope q times,
// every product and sum rounded to single precision, then converted to nearest with ties to even
// and saturated (16u: shifted back by 32768).
//
// Along y and x y, v = fma(slope, float(t), offset) in single precision (x y the wrapped 32-bit
// product, converted once), stored as v (32f) or: 8u 255 from 254.5 up, 0 below 0, else v + 0.5
// truncated; 16u likewise with 65534.5 and 65535; 16s 32767 from 32766.5 up, -32768 below -32768,
// else v + 0.5 (v > 0) or v - 0.5 truncated.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "image/engine/entry_frames.h"
#include "synth/common.h"
#include "synth/jaehne.h"
#include "simd/row_walk.h"
#include "vector/rows/rows1d.h"

namespace zot::synth {

// The stored values of sixteen single-precision values along y or x y: integers in 32-bit lanes.
template <class T>
inline __m512i ramp_int(__m512 v) {
    constexpr f32 top = std::is_same_v<T, u8> ? 254.5f : std::is_same_v<T, u16> ? 65534.5f : 32766.5f;
    constexpr int hi = std::is_same_v<T, u8> ? 255 : std::is_same_v<T, u16> ? 65535 : 32767;
    constexpr int lo = std::is_same_v<T, s16> ? -32768 : 0;
    const __mmask16 up = _mm512_cmp_ps_mask(v, _mm512_set1_ps(top), _CMP_GE_OQ);
    const __mmask16 down = _mm512_cmp_ps_mask(v, _mm512_set1_ps(f32(lo)), _CMP_LT_OQ);
    __m512 half = _mm512_set1_ps(0.5f);
    if constexpr (std::is_same_v<T, s16>)
        half = _mm512_mask_mov_ps(_mm512_set1_ps(-0.5f), _mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_GT_OQ), half);
    __m512i t = _mm512_cvttps_epi32(_mm512_add_ps(v, half));
    t = _mm512_mask_mov_epi32(t, down, _mm512_set1_epi32(lo));
    return _mm512_mask_mov_epi32(t, up, _mm512_set1_epi32(hi));
}

template <class T>
inline void ramp_store(T* p, __mmask16 m, __m512 v) {
    if constexpr (std::is_same_v<T, f32>) _mm512_mask_storeu_ps(p, m, v);
    else if constexpr (sizeof(T) == 1) _mm512_mask_cvtepi32_storeu_epi8(p, m, ramp_int<T>(v));
    else _mm512_mask_cvtepi32_storeu_epi16(p, m, ramp_int<T>(v));
}

// The portable build's form of ramp_int and ramp_store: eight lanes a register, the same
// operations lane by lane.
template <class T>
inline __m256i ramp_int8(__m256 v) {
    constexpr f32 top = std::is_same_v<T, u8> ? 254.5f : std::is_same_v<T, u16> ? 65534.5f : 32766.5f;
    constexpr int hi = std::is_same_v<T, u8> ? 255 : std::is_same_v<T, u16> ? 65535 : 32767;
    constexpr int lo = std::is_same_v<T, s16> ? -32768 : 0;
    const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_set1_ps(top), _CMP_GE_OQ));
    const __m256i down = _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_set1_ps(f32(lo)), _CMP_LT_OQ));
    __m256 half = _mm256_set1_ps(0.5f);
    if constexpr (std::is_same_v<T, s16>)
        half = _mm256_blendv_ps(_mm256_set1_ps(-0.5f), half, _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_GT_OQ));
    __m256i t = _mm256_cvttps_epi32(_mm256_add_ps(v, half));
    t = _mm256_blendv_epi8(t, _mm256_set1_epi32(lo), down);
    return _mm256_blendv_epi8(t, _mm256_set1_epi32(hi), up);
}

// The same for 8u and 16u with the limits as a clamp of v to [-1, top] before the rounding: from
// top up (top + 0.5 is the maximum) and below 0 (down to -1, v + 0.5 truncates to 0) the result is
// that of the compares, and a NaN, which ramp_int leaves as 0x80000000 and so stores as 0, becomes
// -1 (the maximum's second operand is returned for a NaN) and so 0.
template <class T>
inline __m256i ramp_uint8(__m256 v) {
    constexpr f32 top = std::is_same_v<T, u8> ? 254.5f : 65534.5f;
    const __m256 c = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-1.0f)), _mm256_set1_ps(top));
    return _mm256_cvttps_epi32(_mm256_add_ps(c, _mm256_set1_ps(0.5f)));
}

// ramp_uint8 for values known not to lie below -1 (nor to be NaN): the maximum with -1 returns v
// itself there, and raises nothing the minimum after it does not raise on the same v (a
// denormal v; under DAZ both read it as 0, and v + 0.5 reads it so either way).
template <class T>
inline __m256i ramp_uint8_above(__m256 v) {
    constexpr f32 top = std::is_same_v<T, u8> ? 254.5f : 65534.5f;
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_min_ps(v, _mm256_set1_ps(top)), _mm256_set1_ps(0.5f)));
}

// Sixteen values as two registers of eight: floats as they are, integers by ramp_int8, each
// 32-bit lane narrowed to its low bits (the lanes lie in T's range, or hold the conversion's
// 0x80000000, whose low bits are 0, as the narrowing store keeps them). P: the elements of a pixel,
// each taking its pixel's value (bytes only for P > 1).
template <class T, int P = 1, bool Above = false>
inline void ramp_store16(T* p, __m256 a, __m256 b) {
    if constexpr (std::is_same_v<T, f32>) {
        _mm256_storeu_ps(p, a);
        _mm256_storeu_ps(p + 8, b);
    } else {
        __m256i x, y;
        if constexpr (std::is_same_v<T, s16>) {
            const __m256i low = _mm256_set1_epi32(0xFFFF);
            x = _mm256_and_si256(ramp_int8<T>(a), low), y = _mm256_and_si256(ramp_int8<T>(b), low);
        } else {
            if constexpr (Above) x = ramp_uint8_above<T>(a), y = ramp_uint8_above<T>(b);
            else x = ramp_uint8<T>(a), y = ramp_uint8<T>(b);
        }
        const __m256i w = _mm256_permute4x64_epi64(_mm256_packus_epi32(x, y), 0xD8);
        if constexpr (sizeof(T) == 2) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w);
        } else {
            store_spread16<P>(reinterpret_cast<u8*>(p), _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
        }
    }
}

template <class T>
inline void slope_row(T* dst, int n, f32 offset, f32 slope) {
    rows::vector_slope<T>(dst, n, offset, slope);
}

// Row 0 along x: pixel x receives element x of the slope routine's row of w values, the same
// value in every layout. The non-alpha layouts build that row in row 0 and spread it in place. AC4
// builds it apart, on the stack, and spreads it into the colour channels: rows of up to 16 KB of
// values take the same values as the other layouts; a longer AC4 row is built in pieces of 16 KB
// of values, piece n0 starting from fma(n0, slope, offset), so its values past a piece's start
// may differ from the other layouts' in the last bit (or, for integers, at a tie).
template <class T, int C, bool AC4>
void ramp_x(T* row0, s64 S, int w, int h, f32 offset, f32 slope) {
    if constexpr (AC4) {
        constexpr int N = int(16384 / sizeof(T));
        alignas(64) T vals[N];
        for (int n0 = 0; n0 < w; n0 += N) {
            const int n = std::min(N, w - n0);
            slope_row(vals, n, n0 == 0 ? offset : std::fma(f32(n0), slope, offset), slope);
            spread<T, 4, true>(vals, n, row0, n0);
        }
    } else {
        slope_row(row0, w, offset, slope);
        if constexpr (C > 1) spread<T, C, false>(row0, w, row0, 0);
    }
    copy_rows<T, C, AC4>(row0, 0, row_at(row0, S, 1), S, w, h - 1);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's rows along y, each the value of fma(slope, y, offset) as the loop along x y
// forms it, in a function of their own: inside that loop, the state of its rising-ramp rows cost
// these rows registers, and their loop's placement in it made them slower. The function starts on
// a 64-byte boundary so that its fill loops' alignment does not move with the code before it (a
// 256x256 ramp, about a microsecond, took 7% longer at one placement than at another).
template <class T, int C, bool AC4>
[[gnu::noinline, gnu::aligned(64)]] void ramp_y(T* row0, s64 S, int w, int h, f32 offset, f32 slope) {
    for (int y = 0; y < h; ++y) {
        alignas(64) T v[16];
        const __m256 e = _mm256_fmadd_ps(_mm256_set1_ps(slope), _mm256_set1_ps(f32(y)), _mm256_set1_ps(offset));
        ramp_store16(v, e, e);
        fill_row<T, C, AC4>(row_at(row0, S, y), w, v[0]);
    }
}
#endif

// Chk: the argument checks in their order (engine::Checks, as the family table states them); the
// axis is the Mode check.
template <class T, int C, bool AC4, class Chk>
StatusCode ramp(T* pDst, int dstStep, ImageSize roi, RampAxis axis, f32 offset, f32 slope) {
    const auto axis_ok = [axis] { return axis < 0 || axis > 2 ? StatusBadAxis : StatusOk; };
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {pDst}, {dstStep}}, axis_ok)) return st;
    const s64 S = s64(dstStep);
    const int w = roi.width, h = roi.height;
    if (axis == RampAlongX) {
        ramp_x<T, C, AC4>(pDst, S, w, h, offset, slope);
        return StatusOk;
    }
    const __m512 vs = _mm512_set1_ps(slope), vo = _mm512_set1_ps(offset);
#ifdef ZOT_EMULATED_AVX512
    // Along x y, a rising ramp: a slope of +0 up to the largest finite float and an offset that is
    // no NaN, told from their bits (no compare to raise a flag). Its values grow (or stay) with x
    // and with y, and none is a NaN; no_low: nor below -1 (an offset of +0 or above, or of -1 up to
    // -0: the value of column 0). sat_from: the first of the groups of a whole row known to hold
    // values of the top value or above only (the portable groups below).
    const u32 sb = bits<u32>(slope), ob = bits<u32>(offset);
    const bool rising = sb < 0x7F800000u && (ob & 0x7FFFFFFFu) <= 0x7F800000u;
    const bool no_low = rising && ob <= 0xBF800000u;  // (a rising ramp's offset is no NaN)
    int sat_from = w;
    if (axis == RampAlongY) {
        ramp_y<T, C, AC4>(pDst, S, w, h, offset, slope);
        return StatusOk;
    }
#endif
    for (int y = 0; y < h; ++y) {
        T* row = row_at(pDst, S, y);
#ifndef ZOT_EMULATED_AVX512
        // (The portable build's rows along y are ramp_y's.)
        if (axis == RampAlongY) {
            alignas(64) T v[16];
            ramp_store(v, 1, _mm512_fmadd_ps(vs, _mm512_set1_ps(f32(y)), vo));
            fill_row<T, C, AC4>(row, w, v[0]);
            continue;
        }
#endif
        const __m512i vy = _mm512_set1_epi32(y);
        const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#ifdef ZOT_EMULATED_AVX512
        // The portable build: the whole groups of sixteen of the n pixels from x0 on eight-lane
        // registers, pixel i's P elements at out + P i; returns their count. The wrapped products
        // x y step by 8 y from lane to lane of a register (the same 32-bit words). For integer
        // images, where no product the steps reach (the call's and the 16 past them) exceeds
        // 2^24, they are floats stepped by the float of 16 y instead, a conversion less a
        // register: every sum an integer of at most 2^24, so exact (nothing raised) and the float
        // the conversion gives.
        auto groups = [&](T* out, int x0, int n, auto pixel) {
            constexpr int P = decltype(pixel)::value;
            const __m256i y8 = _mm256_set1_epi32(y), i8 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
            const __m256i step = _mm256_set1_epi32(int(u32(y) * 8u));
            const __m256 s8 = _mm256_set1_ps(slope), o8 = _mm256_set1_ps(offset);
            __m256i p = _mm256_mullo_epi32(_mm256_add_epi32(_mm256_set1_epi32(x0), i8), y8);
            int i = 0;
            if (sizeof(T) < 4 && s64(x0 + n + 15) * y <= (s64(1) << 24)) {
                // Two chains of sums, 16 y apart, each register's from the one two before.
                const __m256 fstep = _mm256_set1_ps(f32(16 * y));
                __m256 f0 = _mm256_cvtepi32_ps(p), f1 = _mm256_cvtepi32_ps(_mm256_add_epi32(p, step));
                const int whole = n / 16 * 16;
                // Unsigned images of a rising ramp (see sat_from): the groups from sat on hold values of
                // at least top only. Their products are still formed, for the flags they raise;
                // the minimum with top, the sum with 0.5 and the conversion raise nothing there,
                // so the groups take T's maximum as they are. A whole row's sat is found from the
                // row before's (the products of a column grow with y): down by a group while the
                // group below starts at top or above, each test a product of a pixel the row
                // forms anyway (the same operation on the same operands).
                int sat = whole;
                if constexpr (std::is_unsigned_v<T>) {
                    if (rising && x0 == 0 && n == w) {
                        constexpr f32 top = std::is_same_v<T, u8> ? 254.5f : 65534.5f;
                        const auto saturates = [&](int x) {
                            return bits<s32>(fma1(slope, f32(s64(x) * y), offset)) >= bits<s32>(top);
                        };
                        sat = std::min(sat_from, whole);
                        while (sat > 0 && saturates(sat - 16)) sat -= 16;
                        sat_from = sat;
                    }
                }
                const auto run = [&](auto above) {
                    for (; i < sat; i += 16) {
                        ramp_store16<T, P, decltype(above)::value>(out + P * i, _mm256_fmadd_ps(s8, f0, o8),
                                                                   _mm256_fmadd_ps(s8, f1, o8));
                        f0 = _mm256_add_ps(f0, fstep), f1 = _mm256_add_ps(f1, fstep);
                    }
                };
                if (std::is_unsigned_v<T> && no_low) run(std::true_type{});
                else run(std::false_type{});
                // The group at i of the products x0, x1, at the top value.
                const auto top_group = [&](int at_i, __m256 x0, __m256 x1) {
                    const __m256 a = _mm256_fmadd_ps(s8, x0, o8), b = _mm256_fmadd_ps(s8, x1, o8);
                    __asm__ volatile("" : : "x"(a), "x"(b));
                    u8* at = reinterpret_cast<u8*>(out + P * at_i);
                    for (int k = 0; k < int(16 * P * sizeof(T)); k += 16)
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + k), _mm_set1_epi8(-1));
                };
                // A value a pixel (rows of one element and the piece buffers): an odd group
                // first, then two groups a step on four chains 32 y apart, so that each chain's sum
                // waits on one sum a step rather than one a group (byte pixels of three and four
                // elements are bound by their stores). Every sum is an integer the steps reach (f2
                // and f3 stepped only when a step follows), so exact and the float the two chains
                // give; the sums left out after the last step were exact too and raised nothing.
                if constexpr (P == 1) {
                    if ((whole - i) & 16) {
                        top_group(i, f0, f1);
                        f0 = _mm256_add_ps(f0, fstep), f1 = _mm256_add_ps(f1, fstep);
                        i += 16;
                    }
                    if (i < whole) {
                        const __m256 fstep2 = _mm256_set1_ps(f32(32 * y));
                        __m256 f2 = _mm256_add_ps(f0, fstep), f3 = _mm256_add_ps(f1, fstep);
                        for (;;) {
                            top_group(i, f0, f1);
                            top_group(i + 16, f2, f3);
                            i += 32;
                            if (i >= whole) break;
                            f0 = _mm256_add_ps(f0, fstep2), f1 = _mm256_add_ps(f1, fstep2);
                            f2 = _mm256_add_ps(f2, fstep2), f3 = _mm256_add_ps(f3, fstep2);
                        }
                    }
                } else {
                    for (; i < whole; i += 16) {
                        top_group(i, f0, f1);
                        f0 = _mm256_add_ps(f0, fstep), f1 = _mm256_add_ps(f1, fstep);
                    }
                }
            } else {
                auto next = [&] {
                    const __m256 v = _mm256_fmadd_ps(s8, _mm256_cvtepi32_ps(p), o8);
                    p = _mm256_add_epi32(p, step);
                    return v;
                };
                for (; i + 16 <= n; i += 16) {
                    const __m256 a = next();
                    ramp_store16<T, P>(out + P * i, a, next());
                }
            }
            return i;
        };
#endif
        auto values = [&](T* out, int x0, int n) {
#ifdef ZOT_EMULATED_AVX512
            {
                // The portable build's groups, the rest as below (left out by the preprocessor
                // elsewhere, so that the lambda captures what it did).
                const int i = groups(out, x0, n, std::integral_constant<int, 1>{});
                out += i, x0 += i, n -= i;
            }
#endif
            walk::for_lanes<16>(n, [&](s64 i, __mmask16 m) {
                const __m512i p = _mm512_mullo_epi32(_mm512_add_epi32(_mm512_set1_epi32(x0 + int(i)), iota), vy);
                ramp_store(out + i, m, _mm512_fmadd_ps(vs, _mm512_cvtepi32_ps(p), vo));
            });
        };
        if constexpr (C == 1) {
            values(row, 0, w);
        } else {
            // Pieces of 256 pixels: their values, then spread into the channels.
            constexpr int kPiece = 256;
            alignas(64) T t[kPiece];
            int x0 = 0;
#ifdef ZOT_EMULATED_AVX512
            // The portable build's bytes of three or four channels: the whole groups of sixteen
            // stored into the row's channels as they are converted.
            if constexpr (sizeof(T) == 1 && !AC4) x0 = groups(row, 0, w, std::integral_constant<int, C>{});
#endif
            for (; x0 < w; x0 += kPiece) {
                const int n = w - x0 < kPiece ? w - x0 : kPiece;
                values(t, x0, n);
                spread<T, C, AC4>(t, n, row, x0);
            }
        }
    }
    return StatusOk;
}

}  // namespace zot::synth
