// Whether a run of floats is all finite and below 2^32 in magnitude: the rows and columns of
// such values meet no infinity and no NaN on their way through a transform.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "simd/access.h"
#include "simd/rules.h"

namespace zot::xform {

// The magnitudes (sign bits cleared) of the `count` floats from b folded into their running
// maxima: Chains 32-byte loads side by side into most[0 .. Chains - 1], the last whole eight into
// most[0], the floats past it one at a time into top.
template <int Chains>
inline __attribute__((always_inline)) void fold_magnitudes(const char* b, s64 count, __m256i* most,
                                                           std::uint32_t& top) {
    const __m256i abs = _mm256_set1_epi32(0x7fffffff);
    auto at8 = [&](s64 i) {
        return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 4 * i)), abs);
    };
    s64 i = 0;
    for (; i + 8 * Chains <= count; i += 8 * Chains)
#pragma GCC unroll 4
        for (int c = 0; c < Chains; ++c) most[c] = _mm256_max_epu32(most[c], at8(i + 8 * c));
    for (; i + 8 <= count; i += 8) most[0] = _mm256_max_epu32(most[0], at8(i));
    for (; i < count; ++i) top = std::max(top, load_u<std::uint32_t>(b + 4 * i) & 0x7fffffffu);
}

// Whether the largest of the maxima is below 2^32 as a float (and so no infinity or NaN).
template <int Chains>
inline bool maxima_below32(const __m256i* most, std::uint32_t top) {
    __m256i all = most[0];
    for (int c = 1; c < Chains; ++c) all = _mm256_max_epu32(all, most[c]);
    alignas(32) std::uint32_t m[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(m), all);
    for (int l = 0; l < 8; ++l) top = std::max(top, m[l]);
    return top < 0x4f800000u;
}

// Whether the `count` floats from p (any alignment) are all below 2^32 in
// magnitude, none of them an infinity or a NaN. A transform of such values meets no infinity
// and no NaN on its way: a pass of radix f (twiddles, then the column) takes the largest part
// to at most 4f times what it was, the real rows' recombination to at most 4 times, so that
// the at most 28 passes of a length below 2^28 stay below 2^32 4^29 2^28 = 2^118. (The chirp
// convolution's lengths never reach the callers: they take lengths the batched kernels cover.)
// (Four maxima side by side: one chain took a cycle per eight floats, 5% of a row of 1,920
// complex values.)
inline bool partsBelow32(const void* p, s64 count) {
    __m256i most[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    std::uint32_t top = 0;
    fold_magnitudes<4>(static_cast<const char*>(p), count, most, top);
    return maxima_below32<4>(most, top);
}

// The same for `rows` runs of `count` floats each, `step` bytes apart: one maximum over all of
// them, by 32-byte loads two side by side (loads of whole 64 bytes, most of them over two stores
// the caller has just made, waited for the stores: a fifth of a short inverse transform's time).
inline bool rowsBelow32(const void* p, s64 step, int rows, s64 count) {
    __m256i most[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    std::uint32_t top = 0;
    for (int r = 0; r < rows; ++r) fold_magnitudes<2>(static_cast<const char*>(p) + step * r, count, most, top);
    return maxima_below32<2>(most, top);
}

#ifndef ZOT_EMULATED_AVX512
// (the AVX-512 build) The same for `rows` rows `step` bytes apart, of the floats 0 .. 31 of each
// row whose bits are set in `floats`: the first 16 and the rest by one masked 64-byte load each,
// none of the floats between and after them read; two maxima side by side (two rows at a time,
// or the two loads of a row), a cycle a row where one took a cycle and a half.
inline bool maskedRowsBelow32(const void* p, s64 step, s64 rows, std::uint32_t floats) {
    const __m512i abs = _mm512_set1_epi32(0x7fffffff);
    const __mmask16 m0 = static_cast<__mmask16>(floats), m1 = static_cast<__mmask16>(floats >> 16);
    auto at = [&](const char* b, __mmask16 m) { return _mm512_and_si512(_mm512_maskz_loadu_epi32(m, b), abs); };
    __m512i most[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    const char* b = static_cast<const char*>(p);
    s64 r = 0;
    if (m1) {
        for (; r < rows; ++r, b += step) {
            most[0] = _mm512_max_epu32(most[0], at(b, m0));
            most[1] = _mm512_max_epu32(most[1], at(b + 64, m1));
        }
    } else {
        for (; r + 2 <= rows; r += 2, b += 2 * step) {
            most[0] = _mm512_max_epu32(most[0], at(b, m0));
            most[1] = _mm512_max_epu32(most[1], at(b + step, m0));
        }
        if (r < rows) most[0] = _mm512_max_epu32(most[0], at(b, m0));
    }
    return !_mm512_cmpge_epu32_mask(_mm512_max_epu32(most[0], most[1]), _mm512_set1_epi32(0x4f800000));
}

// (the AVX-512 build) partsBelow32 on 64-byte vectors, the last ones masked, the maxima compared
// at once: a row of a short image's few rows took a tenth of its one-dimensional call's time on
// its 32-byte vectors and their scalar ends (rows of 17 and 60 complex values).
inline bool partsBelow32x16(const void* p, s64 count) {
    const char* b = static_cast<const char*>(p);
    const __m512i abs = _mm512_set1_epi32(0x7fffffff);
    __m512i m0 = _mm512_setzero_si512(), m1 = m0, m2 = m0, m3 = m0;
    auto at16 = [&](s64 i) { return _mm512_and_si512(_mm512_loadu_si512(b + 4 * i), abs); };
    s64 i = 0;
    for (; i + 64 <= count; i += 64) {
        m0 = _mm512_max_epu32(m0, at16(i));
        m1 = _mm512_max_epu32(m1, at16(i + 16));
        m2 = _mm512_max_epu32(m2, at16(i + 32));
        m3 = _mm512_max_epu32(m3, at16(i + 48));
    }
    for (; i + 16 <= count; i += 16) m0 = _mm512_max_epu32(m0, at16(i));
    if (i < count) {
        const __mmask16 k = static_cast<__mmask16>((1u << (count - i)) - 1);
        m1 = _mm512_max_epu32(m1, _mm512_and_si512(_mm512_maskz_loadu_epi32(k, b + 4 * i), abs));
    }
    const __m512i all = _mm512_max_epu32(_mm512_max_epu32(m0, m1), _mm512_max_epu32(m2, m3));
    return _mm512_cmpge_epu32_mask(all, _mm512_set1_epi32(0x4f800000)) == 0;
}
#else
// (the portable build) maskedRowsBelow32 by masked 32-byte loads, one for each eight floats of a
// row that hold a float of `floats`, none of the floats outside them read.
inline bool maskedRowsBelow32(const void* p, s64 step, s64 rows, std::uint32_t floats) {
    const __m256i abs = _mm256_set1_epi32(0x7fffffff);
    const __m256i lanes = _mm256_setr_epi32(31, 30, 29, 28, 27, 26, 25, 24);
    __m256i mask[4], most[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int k = 0; k < 4; ++k)
        mask[k] = _mm256_srai_epi32(_mm256_sllv_epi32(_mm256_set1_epi32(int(floats >> 8 * k)), lanes), 31);
    const char* b = static_cast<const char*>(p);
    for (s64 r = 0; r < rows; ++r, b += step)
        for (int k = 0; k < 4; ++k)
            if (floats >> 8 * k & 0xffu)
                most[k & 1] = _mm256_max_epu32(
                    most[k & 1], _mm256_and_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(b + 32 * k), mask[k]), abs));
    const __m256i big = _mm256_cmpgt_epi32(_mm256_max_epu32(most[0], most[1]), _mm256_set1_epi32(0x4f7fffff));
    return _mm256_testz_si256(big, big);
}
#endif

// maskedRowsBelow32 for a group of up to eight complex columns of `rows` values whose real parts
// lie at float 2P (e / K) + e % K of each row (column e of the group) and their imaginary parts P
// floats later, as the batched column kernels take them: the group's own floats, below 32 for
// eight columns of any layout (P up to 4).
inline bool groupBelow32(const void* p, s64 step, s64 rows, int P, int K, int lanes) {
    std::uint32_t floats = 0;
    for (int e = 0; e < lanes; ++e) floats |= 0x1u << (2 * P * (e / K) + e % K) | 0x1u << (2 * P * (e / K) + e % K + P);
    return maskedRowsBelow32(p, step, rows, floats);
}

}  // namespace zot::xform
