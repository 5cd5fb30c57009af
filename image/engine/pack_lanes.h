// Packing of 32-bit lanes held in 256-bit registers into 8-bit and 16-bit elements, for the
// portable build's whole steps.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "simd/lanes.h"

namespace zot {

#if ZOT_EMULATED_AVX512
// The portable build's 64 bytes of results of D from 256-bit registers of 32-bit lanes in element
// order (eight a register), saturated as pack_groups does: the signed or unsigned packs to 16 bits,
// and for 8-bit D the signed pack to 16 bits and the pack to D, which clamp as one clamp to D's
// range; a 64-bit or 32-bit permute a register puts the packs in order (the 512-bit packs and
// their permute are long sequences there).
template <class D>
inline __attribute__((always_inline)) __m512i pack_lanes8(const __m256i* w) {
    static_assert(sizeof(D) <= 2);
    __m256i q[2];
    for (int h = 0; h < 2; ++h) {
        if constexpr (sizeof(D) == 1) {
            const __m256i a = _mm256_packs_epi32(w[4 * h], w[4 * h + 1]), b = _mm256_packs_epi32(w[4 * h + 2], w[4 * h + 3]);
            q[h] = _mm256_permutevar8x32_epi32(std::is_signed_v<D> ? _mm256_packs_epi16(a, b) : _mm256_packus_epi16(a, b),
                                               _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        } else {
            const __m256i a = std::is_signed_v<D> ? _mm256_packs_epi32(w[2 * h], w[2 * h + 1]) : _mm256_packus_epi32(w[2 * h], w[2 * h + 1]);
            q[h] = _mm256_permute4x64_epi64(a, 0xD8);
        }
    }
    return zot_emu::join<__m512i>(q[0], q[1]);
}
#endif

}  // namespace zot
