// Bytes B .. B + 63 of a pair of 512-bit vectors (a the low 64 bytes, b the high), B < 32, from
// their 256-bit halves: a half and the next one's lower 128-bit lane joined by a lane permute,
// then a byte align in each lane. The portable build's 512-bit aligns and element permutes
// gather their elements through index vectors instead; filters that slide a window across two
// neighbouring registers take their shifted columns from here there, and their 256-bit loops
// from pair_bytes.
#pragma once

#include <immintrin.h>

namespace zot {

// Bytes B .. B + 31 of the 256-bit pair (a, b), 0 <= B <= 32: the upper lane of a and the lower
// lane of b joined by a lane permute, then a byte align of that with a (B < 16) or b (B > 16).
// At 0, 16 and 32 the bytes are a, the joined lanes and b themselves.
// Joined: the lanes joined by an extract and an insert instead, which take a fraction of the
// permute's micro-operations on processors that carry out 256-bit operations as two 128-bit
// halves (the sorting networks of the portable build's 3x3 medians). The gradients keep the
// permute: their float sums leave their operand order to the compiler, and the NaN they keep
// where two meet moved with the schedule of the other form.
template <int B, bool Joined = false>
inline __m256i pair_bytes(__m256i a, __m256i b) {
    static_assert(B >= 0 && B <= 32);
    if constexpr (B == 0) return a;
    else if constexpr (B == 32) return b;
    else {
        __m256i t;
        if constexpr (Joined)
            t = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_extracti128_si256(a, 1)), _mm256_castsi256_si128(b), 1);
        else
            t = _mm256_permute2x128_si256(a, b, 0x21);
        if constexpr (B < 16) return _mm256_alignr_epi8(t, a, B);
        else if constexpr (B == 16) return t;
        else return _mm256_alignr_epi8(b, t, B - 16);
    }
}

// The same of float registers, the lanes joined by the float form of the lane permute.
template <int B>
inline __m256 pair_bytes(__m256 a, __m256 b) {
    if constexpr (B == 16) return _mm256_permute2f128_ps(a, b, 0x21);
    else return _mm256_castsi256_ps(pair_bytes<B>(_mm256_castps_si256(a), _mm256_castps_si256(b)));
}

// At B = 16 each half is still an align (by nothing) of the joined lanes: the portable build's
// medians and gradients were tuned with it, and without it the compiler inlined their row
// kernels differently (the three-channel 8u 3x3 gradient's L1 magnitude came out 12% slower).
template <int B>
inline __m512i pair_bytes_from(__m512i a, __m512i b) {
    static_assert(B >= 0 && B < 32);
    auto at = [](__m256i x, __m256i y) {
        if constexpr (B == 16) return _mm256_alignr_epi8(y, pair_bytes<16>(x, y), 0);
        else return pair_bytes<B>(x, y);
    };
    const __m256i a0 = _mm512_castsi512_si256(a), a1 = _mm512_extracti64x4_epi64(a, 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(at(a0, a1)), at(a1, _mm512_castsi512_si256(b)), 1);
}

}  // namespace zot
