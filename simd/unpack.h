// Interleaves of the low and high halves of each 128-bit lane by e-byte elements (e = 1, 2, 4, 8),
// for 512-bit and 256-bit registers.
#pragma once

#include <immintrin.h>

namespace zot {

// Elements of a take the even places, those of b the odd ones. With e = 4, a = 0 .. 15 and b = 16
// .. 31, the result starts 0 16 1 17, then 4 20 5 21 from the next lane.
template <int e>
inline __attribute__((always_inline)) __m512i unpack_lo(__m512i a, __m512i b) {
    if constexpr (e == 1) return _mm512_unpacklo_epi8(a, b);
    else if constexpr (e == 2) return _mm512_unpacklo_epi16(a, b);
    else if constexpr (e == 4) return _mm512_unpacklo_epi32(a, b);
    else return _mm512_unpacklo_epi64(a, b);
}
// For the same a and b this starts 2 18 3 19, then 6 22 7 23, so the low and high results are not
// consecutive runs of one full interleave: that order needs a further permutation of lanes.
template <int e>
inline __attribute__((always_inline)) __m512i unpack_hi(__m512i a, __m512i b) {
    if constexpr (e == 1) return _mm512_unpackhi_epi8(a, b);
    else if constexpr (e == 2) return _mm512_unpackhi_epi16(a, b);
    else if constexpr (e == 4) return _mm512_unpackhi_epi32(a, b);
    else return _mm512_unpackhi_epi64(a, b);
}
// The register type picks this overload; e must be given explicitly. With e = 8 the result is a0
// b0 a2 b2.
template <int e>
inline __attribute__((always_inline)) __m256i unpack_lo(__m256i a, __m256i b) {
    if constexpr (e == 1) return _mm256_unpacklo_epi8(a, b);
    else if constexpr (e == 2) return _mm256_unpacklo_epi16(a, b);
    else if constexpr (e == 4) return _mm256_unpacklo_epi32(a, b);
    else return _mm256_unpacklo_epi64(a, b);
}
// With e = 8 the result is a1 b1 a3 b3.
template <int e>
inline __attribute__((always_inline)) __m256i unpack_hi(__m256i a, __m256i b) {
    if constexpr (e == 1) return _mm256_unpackhi_epi8(a, b);
    else if constexpr (e == 2) return _mm256_unpackhi_epi16(a, b);
    else if constexpr (e == 4) return _mm256_unpackhi_epi32(a, b);
    else return _mm256_unpackhi_epi64(a, b);
}

}  // namespace zot
