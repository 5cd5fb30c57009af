// Bytes B .. B + 63 of a pair of 512-bit vectors (a the low 64 bytes, b the high), B < 32, from
// their 256-bit halves: a half and the next one's lower 128-bit lane joined by a lane permute,
// then a byte align in each lane. The portable build's 512-bit aligns and element permutes
// gather their elements through index vectors instead; filters that slide a window across two
// neighbouring registers take their shifted columns from here there.
#pragma once

#include <immintrin.h>

namespace zot {

template <int B>
inline __m512i pair_bytes_from(__m512i a, __m512i b) {
    static_assert(B >= 0 && B < 32);
    auto at = [](__m256i x, __m256i y) {  // bytes B .. B + 31 of (x, y)
        const __m256i t = _mm256_permute2x128_si256(x, y, 0x21);
        if constexpr (B < 16) return _mm256_alignr_epi8(t, x, B);
        else return _mm256_alignr_epi8(y, t, B - 16);
    };
    const __m256i a0 = _mm512_castsi512_si256(a), a1 = _mm512_extracti64x4_epi64(a, 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(at(a0, a1)), at(a1, _mm512_castsi512_si256(b)), 1);
}

}  // namespace zot
