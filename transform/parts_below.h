// Whether a run of floats is all finite and below 2^32 in magnitude: the rows and columns of
// such values meet no infinity and no NaN on their way through a transform.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "simd/access.h"
#include "simd/rules.h"

namespace zot::xform {

// Whether the `count` floats from p (any alignment) are all below 2^32 in
// magnitude, none of them an infinity or a NaN. A transform of such values meets no infinity
// and no NaN on its way: a pass of radix f (twiddles, then the column) takes the largest part
// to at most 4f times what it was, the real rows' recombination to at most 4 times, so that
// the at most 28 passes of a length below 2^28 stay below 2^32 4^29 2^28 = 2^118. (The chirp
// convolution's lengths never reach the callers: they take lengths the batched kernels cover.)
inline bool partsBelow32(const void* p, s64 count) {
    const char* b = static_cast<const char*>(p);
    const __m256i abs = _mm256_set1_epi32(0x7fffffff);
    auto at8 = [&](s64 i) {
        return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 4 * i)), abs);
    };
    // (four maxima side by side: one chain took a cycle per eight floats, 5% of a row of 1,920
    // complex values)
    __m256i most = _mm256_setzero_si256(), m1 = most, m2 = most, m3 = most;
    s64 i = 0;
    for (; i + 32 <= count; i += 32) {
        most = _mm256_max_epu32(most, at8(i));
        m1 = _mm256_max_epu32(m1, at8(i + 8));
        m2 = _mm256_max_epu32(m2, at8(i + 16));
        m3 = _mm256_max_epu32(m3, at8(i + 24));
    }
    for (; i + 8 <= count; i += 8) most = _mm256_max_epu32(most, at8(i));
    most = _mm256_max_epu32(_mm256_max_epu32(most, m1), _mm256_max_epu32(m2, m3));
    alignas(32) std::uint32_t m[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(m), most);
    std::uint32_t top = 0;
    for (int l = 0; l < 8; ++l) top = std::max(top, m[l]);
    for (; i < count; ++i) top = std::max(top, load_u<std::uint32_t>(b + 4 * i) & 0x7fffffffu);
    return top < 0x4f800000u;
}

// The same for `rows` runs of `count` floats each, `step` bytes apart: one maximum over all of
// them, in the same 32-byte loads and single floats at the tail (loads of whole 64 bytes, most of
// them over two stores the caller has just made, waited for the stores: a fifth of a short
// inverse transform's time).
inline bool rowsBelow32(const void* p, s64 step, int rows, s64 count) {
    const __m256i abs = _mm256_set1_epi32(0x7fffffff);
    __m256i most = _mm256_setzero_si256(), m1 = most;
    std::uint32_t top = 0;
    for (int r = 0; r < rows; ++r) {
        const char* b = static_cast<const char*>(p) + step * r;
        auto at8 = [&](s64 i) {
            return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 4 * i)), abs);
        };
        s64 i = 0;
        for (; i + 16 <= count; i += 16) {
            most = _mm256_max_epu32(most, at8(i));
            m1 = _mm256_max_epu32(m1, at8(i + 8));
        }
        if (i + 8 <= count) most = _mm256_max_epu32(most, at8(i)), i += 8;
        for (; i < count; ++i) top = std::max(top, load_u<std::uint32_t>(b + 4 * i) & 0x7fffffffu);
    }
    most = _mm256_max_epu32(most, m1);
    alignas(32) std::uint32_t m[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(m), most);
    for (int l = 0; l < 8; ++l) top = std::max(top, m[l]);
    return top < 0x4f800000u;
}

}  // namespace zot::xform
