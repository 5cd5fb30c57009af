// The Jaehne test image: concentric rings sin(pi d^2 / (2h)), d the distance of a pixel from the
// centre of the region, h its height. In single precision, with cx = 0.5 (w - 1) rounded once,
// dy = fma(-0.5, h - 1, y), r the reciprocal of 2h (the 14-bit estimate r0 and one Newton step
// fma(-r0, r0 2h, 2 r0)) and pi the float nearest pi:
//   dx = x - cx,  phase = (pi fma(dx, dx, dy^2)) r,  s = sin(phase) (the 21-bit vector sine);
//   8u fma(255, s, 255), 16u fma(32768, s, 32768), 16s 32768 s, converted to nearest with ties to
//   even and saturated; 32f fma(0.5, s, 0.5).
// The top-left quadrant (ceil(w/2) columns of ceil(h/2) rows) is computed in chunks of 256
// columns; the right half of each computed row is the reversal of its left half (AC4: each value
// is also stored at the mirrored pixel, alpha kept), and the rows below the centre are copies of
// the rows above it. Every receiving element of a pixel takes the value (AC4: the colour channels;
// alpha keeps its contents).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "image/engine/entry_frames.h"
#include "synth/common.h"
#include "vector/convert/convert1d.h"
#include "simd/row_walk.h"
#include "vector/rows/rows1d.h"
#include "vector/vecmath/vecmath.h"

namespace zot::synth {

inline f32 fma1(f32 a, f32 b, f32 c) { return _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(a), _mm_set_ss(b), _mm_set_ss(c))); }

// The sample value of a sine in T's scale.
template <class T>
inline __m512 jaehne_scale(__m512 s) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_fmadd_ps(_mm512_set1_ps(255.0f), s, _mm512_set1_ps(255.0f));
    else if constexpr (std::is_same_v<T, u16>) return _mm512_fmadd_ps(_mm512_set1_ps(32768.0f), s, _mm512_set1_ps(32768.0f));
    else if constexpr (std::is_same_v<T, s16>) return _mm512_mul_ps(_mm512_set1_ps(32768.0f), s);
    else return _mm512_fmadd_ps(_mm512_set1_ps(0.5f), s, _mm512_set1_ps(0.5f));
}

// n float samples converted to T in place order (to nearest, ties to even, saturated).
template <class T>
inline void jaehne_convert(const f32* v, T* out, int n) {
    if constexpr (std::is_same_v<T, u8>) cvt::vs::Convert_32f8u_Sfs(v, out, n, 1, 0);
    else if constexpr (std::is_same_v<T, u16>) cvt::vs::Convert_32f16u_Sfs(v, out, n, 1, 0);
    else if constexpr (std::is_same_v<T, s16>) cvt::vs::Convert_32f16s_Sfs(v, out, n, 1, 0);
    else for (int i = 0; i < n; ++i) store_u(out + i, v[i]);
}

// The portable build's forms of the steps below on eight-lane registers, the same operations lane
// by lane. The conversion to T is that of the rows layer's (a limit at T's maximum, a NaN passing
// it, then to nearest with ties to even, and saturated: a NaN or a value below -2^31 gives the
// indefinite integer and so T's minimum), here rounded by the instruction's own rounding to
// nearest rather than by the current mode.
// The limit is left to the packs' saturation: a sample lies within T's range widened by one scale
// (at most 510, 65536, 32768 from sines of at most 1), far inside the 32-bit lanes, and a NaN,
// which the limit passes, gives the indefinite integer either way.
template <class T>
inline __m256i jaehne_int8(__m256 v) {
    return _mm256_cvttps_epi32(_mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}
template <class T>
inline __m256 jaehne_scale8(__m256 s) {
    if constexpr (std::is_same_v<T, u8>) return _mm256_fmadd_ps(_mm256_set1_ps(255.0f), s, _mm256_set1_ps(255.0f));
    else if constexpr (std::is_same_v<T, u16>) return _mm256_fmadd_ps(_mm256_set1_ps(32768.0f), s, _mm256_set1_ps(32768.0f));
    else if constexpr (std::is_same_v<T, s16>) return _mm256_mul_ps(_mm256_set1_ps(32768.0f), s);
    else return _mm256_fmadd_ps(_mm256_set1_ps(0.5f), s, _mm256_set1_ps(0.5f));
}
// Sixteen sines as T's values at p and, with mir, reversed at mir (mir[15 - k] = p[k]). P: the
// elements of a pixel, each taking its pixel's value (bytes only for P > 1: three or four).
template <class T, int P = 1>
inline void jaehne_store16(T* p, T* mir, __m256 s0, __m256 s1) {
    const __m256 a = jaehne_scale8<T>(s0), b = jaehne_scale8<T>(s1);
    if constexpr (std::is_same_v<T, f32>) {
        _mm256_storeu_ps(p, a);
        _mm256_storeu_ps(p + 8, b);
        if (mir) {
            const __m256i down = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
            _mm256_storeu_ps(mir, _mm256_permutevar8x32_ps(b, down));
            _mm256_storeu_ps(mir + 8, _mm256_permutevar8x32_ps(a, down));
        }
    } else {
        const __m256i x = jaehne_int8<T>(a), y = jaehne_int8<T>(b);
        const __m256i w = _mm256_permute4x64_epi64(std::is_same_v<T, s16> ? _mm256_packs_epi32(x, y) : _mm256_packus_epi32(x, y), 0xD8);
        if constexpr (sizeof(T) == 2) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w);
            if (mir) {
                const __m256i down = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,
                                                      14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(mir), _mm256_permute4x64_epi64(_mm256_shuffle_epi8(w, down), 0x4E));
            }
        } else {
            const __m128i v = _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
            const __m128i down = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
            store_spread16<P>(reinterpret_cast<u8*>(p), v);
            if (mir) store_spread16<P>(reinterpret_cast<u8*>(mir), _mm_shuffle_epi8(v, down));
        }
    }
}
// Thirty-two sines as bytes at p and, with mir, reversed at mir (mir[31 - k] = p[k]): the
// conversions of jaehne_store16 and its two packs, each over two registers of words, the bytes
// put in order by one permutation of their 32-bit words (the reversal by another, and one byte
// shuffle within the words).
// Three channels: byte j of the 96 takes value j / 3, register c of them (bytes 32 c ..) one byte
// shuffle of the values' low sixteen in both lanes (c = 0), of the values as they are (c = 1) or
// of their high sixteen in both lanes (c = 2). Flip: the values come with the bytes of each
// 32-bit word reversed (pick the byte at index ^ 3).
template <bool Flip>
struct Spread32x3 {
    alignas(32) u8 pick[3][32]{};
    constexpr Spread32x3() {
        for (int c = 0; c < 3; ++c)
            for (int b = 0; b < 32; ++b) {
                const int v = (32 * c + b) / 3;  // the value of output byte 32 c + b
                const int at = c == 1 ? v - 16 * (b / 16) : c == 2 ? v - 16 : v;  // within the source lane
                pick[c][b] = u8(Flip ? at ^ 3 : at);
            }
    }
};
template <bool Flip>
inline constexpr Spread32x3<Flip> kSpread32x3{};

template <bool Flip>
inline void spread32x3(u8* p, __m256i v) {
    const __m256i src[3] = {_mm256_permute4x64_epi64(v, 0x44), v, _mm256_permute4x64_epi64(v, 0xEE)};
    for (int c = 0; c < 3; ++c) {
        const __m256i pk = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread32x3<Flip>.pick[c]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32 * c), _mm256_shuffle_epi8(src[c], pk));
    }
}

// P: the elements of a pixel (one or three), each taking its pixel's value.
template <int P>
inline void jaehne_store32(u8* p, u8* mir, const f32* s) {
    __m256i x[4];
    for (int k = 0; k < 4; ++k) x[k] = jaehne_int8<u8>(jaehne_scale8<u8>(_mm256_loadu_ps(s + 8 * k)));
    // After the packs the 32-bit words of b hold four bytes each: words 0 .. 3 the first four
    // values of x0 .. x3, words 4 .. 7 their last four.
    const __m256i b = _mm256_packus_epi16(_mm256_packus_epi32(x[0], x[1]), _mm256_packus_epi32(x[2], x[3]));
    const __m256i v = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    if constexpr (P == 1) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    else spread32x3<false>(p, v);
    if (mir) {
        // The words in reversed order; the bytes within each word still to be reversed.
        const __m256i r = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(7, 3, 6, 2, 5, 1, 4, 0));
        if constexpr (P == 1) {
            const __m256i down = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                                  3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(mir), _mm256_shuffle_epi8(r, down));
        } else {
            spread32x3<true>(mir, r);
        }
    }
}

// n sines of work as T's values at out, pixels of P elements (value i at out + P i): sixteen a
// step, the rest through a buffer. The first m values also go to their mirrors, value k to the
// pixel at mirror - P k (the right half of the row).
template <class T, bool Mirror = false, int P = 1>
inline void jaehne_values8(const f32* work, T* out, int n, T* mirror = nullptr, int m = 0) {
    constexpr size_t px = sizeof(T) * P;
    int i = 0;
    if constexpr (std::is_same_v<T, u8> && (P == 1 || P == 3)) {
        // Bytes of one or three channels: thirty-two a step first, the mirrors as below.
        for (; i + 32 <= n; i += 32) {
            const bool whole = Mirror && i + 32 <= m;
            jaehne_store32<P>(out + P * i, whole ? mirror - P * (i + 31) : nullptr, work + i);
            if constexpr (Mirror)
                if (!whole)
                    for (int k = i; k < m && k < i + 32; ++k) std::memcpy(mirror - P * k, out + P * k, px);
        }
    }
    for (; i + 16 <= n; i += 16) {
        const bool whole = Mirror && i + 16 <= m;
        jaehne_store16<T, P>(out + P * i, whole ? mirror - P * (i + 15) : nullptr, _mm256_loadu_ps(work + i),
                             _mm256_loadu_ps(work + i + 8));
        if constexpr (Mirror)
            if (!whole)
                for (int k = i; k < m && k < i + 16; ++k) std::memcpy(mirror - P * k, out + P * k, px);  // rows may lie at any byte
    }
    if (i < n) {
        alignas(32) f32 in[16] = {};
        T t[16 * P];
        std::memcpy(in, work + i, sizeof(f32) * size_t(n - i));
        jaehne_store16<T, P>(t, static_cast<T*>(nullptr), _mm256_load_ps(in), _mm256_load_ps(in + 8));
        std::memcpy(out + P * i, t, px * size_t(n - i));
        if constexpr (Mirror)
            for (int k = i; k < m && k < n; ++k) std::memcpy(mirror - P * k, out + P * k, px);  // rows may lie at any byte
    }
}

// dst[k] = src[n - 1 - k], k < n: the rows layer's reversal of T's size.
template <class T>
inline void flip(const T* src, T* dst, int n) {
    if (n < 1) return;
    if constexpr (sizeof(T) == 1) rows::flip<u8>(reinterpret_cast<const u8*>(src), reinterpret_cast<u8*>(dst), n);
    else if constexpr (sizeof(T) == 2) rows::flip<u16>(reinterpret_cast<const u16*>(src), reinterpret_cast<u16*>(dst), n);
    else rows::flip<f32>(reinterpret_cast<const f32*>(src), reinterpret_cast<f32*>(dst), n);
}

// The portable build's rows 0 .. halfH - 1 (the quadrant and its mirror), the same values as the
// chunks below: the phases on eight-lane registers (every group of eight, the last one's lanes
// past the columns included), column x also stored at w - 1 - x for x below w / 2 as it is
// converted (in place of the reversals). Where a row's computed half fits a chunk, the phases of
// several rows go to one sine call.
template <class T, int C, bool AC4>
void jaehne_rows8(T* pDst, s64 S, s64 w, s64 h, int halfW, int halfH, f32 cx, f32 r) {
    constexpr int kChunk = 256, kBatch = 1024;
    alignas(64) f32 work[kBatch];
    alignas(64) T vals[kChunk], rev[kChunk];
    const __m256 pi8 = _mm256_castsi256_ps(_mm256_set1_epi32(0x40490FDB)), r8 = _mm256_set1_ps(r), cx8 = _mm256_set1_ps(cx);
    const __m256i i8 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    auto dx_at = [&](int x) { return _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), i8)), cx8); };
    // The columns' dx, the same for every row, formed once where the computed half row (its
    // groups of eight) fits kCols.
    constexpr int kCols = 2048;
    alignas(32) f32 dxs[kCols];
    const bool held = halfW <= kCols;
    if (held)
        for (int i = 0; i < halfW; i += 8) _mm256_store_ps(dxs + i, dx_at(i));
    auto phases = [&](f32* out, int y, int x0, int n) {
        const f32 dy = fma1(-0.5f, f32(h - 1), f32(y));
        const __m256 dyy8 = _mm256_set1_ps(dy * dy);
        for (int i = 0; i < n; i += 8) {
            const __m256 dx = held ? _mm256_load_ps(dxs + x0 + i) : dx_at(x0 + i);
            const __m256 q = _mm256_fmadd_ps(dx, dx, dyy8);
            _mm256_store_ps(out + i, _mm256_mul_ps(_mm256_mul_ps(pi8, q), r8));
        }
    };
    // The n values of columns x0 .. from their sines s, and their mirrors: one channel into the
    // row, more channels into rev and spread.
    auto emit = [&](const f32* s, T* row, int x0, int n) {
        const int mir = std::max(0, std::min(n, int(w >> 1) - x0));
        if constexpr (C == 1) {
            jaehne_values8<T, true>(s, row + x0, n, row + (w - 1 - x0), mir);
        } else if constexpr (sizeof(T) == 1 && !AC4) {
            // Bytes of three or four channels: each group of sixteen spread into the row as it is
            // converted.
            jaehne_values8<T, true, C>(s, row + C * x0, n, row + C * (w - 1 - x0), mir);
        } else {
            jaehne_values8<T, true>(s, vals, n, rev + std::max(mir - 1, 0), mir);
            spread<T, C, AC4>(vals, n, row, x0);
            spread<T, C, AC4>(rev, mir, row, w - x0 - mir);  // pixels w - x0 - mir .. w - 1 - x0
        }
    };
    if (halfW <= kChunk) {
        const int stride = (halfW + 7) & ~7, batch = kBatch / stride;
        for (int y0 = 0; y0 < halfH; y0 += batch) {
            const int nr = std::min(batch, halfH - y0);
            for (int k = 0; k < nr; ++k) phases(work + k * stride, y0 + k, 0, halfW);
            sin_a21(work, work, (nr - 1) * stride + halfW);
            for (int k = 0; k < nr; ++k) emit(work + k * stride, row_at(pDst, S, y0 + k), 0, halfW);
        }
        return;
    }
    for (int y = 0; y < halfH; ++y) {
        T* row = row_at(pDst, S, y);
        for (int x0 = 0; x0 < halfW; x0 += kChunk) {
            const int n = halfW - x0 < kChunk ? halfW - x0 : kChunk;
            phases(work, y, x0, n);
            sin_a21(work, work, n);
            emit(work, row, x0, n);
        }
    }
}

// Chk: the argument checks in their order (engine::Checks, as the family table states them).
template <class T, int C, bool AC4, class Chk>
StatusCode jaehne(T* pDst, int dstStep, ImageSize roi) {
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {pDst}, {dstStep}})) return st;
    const s64 w = roi.width, h = roi.height;
    const int halfW = int((w >> 1) + (w & 1)), halfH = int((h >> 1) + (h & 1));
    const f32 cx = 0.5f * f32(roi.width - 1);
    const f32 a = f32(roi.height) + f32(roi.height);
    const f32 r0 = _mm512_cvtss_f32(_mm512_rcp14_ps(_mm512_set1_ps(a)));
    const f32 r = fma1(-r0, r0 * a, r0 + r0);
    const __m512 vpi = _mm512_castsi512_ps(_mm512_set1_epi32(0x40490FDB)), vr = _mm512_set1_ps(r),
                 vcx = _mm512_set1_ps(cx);
    const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    constexpr int kChunk = 256;
    alignas(64) f32 work[kChunk];
    alignas(64) T vals[kChunk];
    if constexpr (kEmulated) {
        jaehne_rows8<T, C, AC4>(pDst, s64(dstStep), w, h, halfW, halfH, cx, r);
    } else {
    for (int y = 0; y < halfH; ++y) {
        const f32 dy = fma1(-0.5f, f32(roi.height - 1), f32(y));
        const __m512 dy2 = _mm512_set1_ps(dy * dy);
        T* row = row_at(pDst, s64(dstStep), y);
        for (int x0 = 0; x0 < halfW; x0 += kChunk) {
            const int n = halfW - x0 < kChunk ? halfW - x0 : kChunk;
            walk::for_lanes<16>(n, [&](s64 i, __mmask16 m) {
                const __m512 dx = _mm512_sub_ps(_mm512_cvtepi32_ps(_mm512_add_epi32(_mm512_set1_epi32(x0 + int(i)), iota)), vcx);
                const __m512 q = _mm512_fmadd_ps(dx, dx, dy2);
                _mm512_mask_storeu_ps(work + i, m, _mm512_mul_ps(_mm512_mul_ps(vpi, q), vr));
            });
            sin_a21(work, work, n);
            walk::for_lanes<16>(n, [&](s64 i, __mmask16 m) {
                _mm512_mask_storeu_ps(work + i, m, jaehne_scale<T>(_mm512_maskz_loadu_ps(m, work + i)));
            });
            if constexpr (C == 1) {
                jaehne_convert(work, row + x0, n);
            } else {
                jaehne_convert(work, vals, n);
                spread<T, C, AC4>(vals, n, row, x0);
                // AC4: columns below w / 2 also go to their mirror w - 1 - x, alpha kept.
                if constexpr (AC4) {
                    const int mirrored = int(w >> 1) - x0 < n ? int(w >> 1) - x0 : n;
                    // Pixels w - x0 - mirrored .. w - 1 - x0 take the first values reversed.
                    alignas(64) T rev[kChunk];
                    flip(vals, rev, mirrored);
                    spread<T, C, AC4>(rev, mirrored, row, w - x0 - mirrored);
                }
            }
        }
        // The right half: element k of the C (w >> 1) elements after the computed C halfW is element
        // C (w >> 1) - 1 - k of the row, so pixel w - 1 - x holds pixel x (all C elements of a pixel
        // are equal, so their order within the pixel does not matter). An odd width's centre stays.
        if constexpr (!AC4) flip(row, row + s64(C) * halfW, int(C * (w >> 1)));
    }
    }
    // Rows halfH .. h - 1, in increasing order, from rows h - 1 - halfH down to 0.
    copy_rows<T, C, AC4>(row_at(pDst, s64(dstStep), h - 1 - halfH), -s64(dstStep),
                         row_at(pDst, s64(dstStep), halfH), dstStep, w, h - halfH);
    return StatusOk;
}

}  // namespace zot::synth
