// Packing of 32-bit lanes held in 256-bit registers into 8-bit and 16-bit elements, for the
// portable build's whole steps.
#pragma once

#include <immintrin.h>

#include <type_traits>

#include "simd/lanes.h"

namespace zot {

#if ZOT_EMULATED_AVX512
// 32 bytes of results of D from 32-bit lanes in element order, eight a register (four registers
// for 8-bit D, two for 16-bit D), saturated as pack_groups does: the signed or unsigned packs to
// 16 bits, and for 8-bit D the signed pack to 16 bits and the pack to D, which clamp as one clamp
// to D's range; a 64-bit or 32-bit permute puts the packs in order.
template <class D>
inline __attribute__((always_inline)) __m256i pack_lanes_half(const __m256i* w) {
    static_assert(sizeof(D) <= 2);
    if constexpr (sizeof(D) == 1) {
        const __m256i a = _mm256_packs_epi32(w[0], w[1]), b = _mm256_packs_epi32(w[2], w[3]);
        return _mm256_permutevar8x32_epi32(std::is_signed_v<D> ? _mm256_packs_epi16(a, b) : _mm256_packus_epi16(a, b),
                                           _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    } else {
        const __m256i a = std::is_signed_v<D> ? _mm256_packs_epi32(w[0], w[1]) : _mm256_packus_epi32(w[0], w[1]);
        return _mm256_permute4x64_epi64(a, 0xD8);
    }
}

// The portable build's 64 bytes of results of D from 256-bit registers of 32-bit lanes in element
// order (eight a register), by two pack_lanes_half (the 512-bit packs and their permute are long
// sequences there).
template <class D>
inline __attribute__((always_inline)) __m512i pack_lanes8(const __m256i* w) {
    constexpr int kHalf = 32 / int(sizeof(D)) / 8;  // registers a half
    return zot_emu::join<__m512i>(pack_lanes_half<D>(w), pack_lanes_half<D>(w + kHalf));
}
#endif

}  // namespace zot
