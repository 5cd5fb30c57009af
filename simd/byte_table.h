// Byte look-ups in a 256-byte table without gathers, 32 indices a step in 256-bit registers: the
// table as 16 rows of 16 bytes, each broadcast to both 128-bit lanes; every row is shuffled by
// the indices' low four bits and the high four choose among the rows in a tree of byte blends (a
// blend takes each byte's top bit, where the index shifted left by 3, 2, 1 and 0 puts index bit
// 4, 5, 6 and 7 in turn).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace zot {

struct ByteTable256 {
    __m256i row[16];
    explicit ByteTable256(const std::uint8_t* table) {
        for (int r = 0; r < 16; ++r)
            row[r] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * r)));
    }
    // Byte i of the result is table[byte i of idx].
    inline __attribute__((always_inline)) __m256i operator()(__m256i idx) const {
        const __m256i lo = _mm256_and_si256(idx, _mm256_set1_epi8(0x0F));
        __m256i r[16];
        for (int k = 0; k < 16; ++k) r[k] = _mm256_shuffle_epi8(row[k], lo);
        for (int level = 0, half = 8; level < 4; ++level, half /= 2) {
            const __m256i sel = level == 3 ? idx : _mm256_slli_epi16(idx, 3 - level);
            for (int k = 0; k < half; ++k) r[k] = _mm256_blendv_epi8(r[2 * k], r[2 * k + 1], sel);
        }
        return r[0];
    }
};

}  // namespace zot
