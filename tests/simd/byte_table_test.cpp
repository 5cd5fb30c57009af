// The byte table against the table read in memory: result byte i is table[index byte i].
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "simd/byte_table.h"

namespace {

// Random tables; the 256 indices in eight registers in order, then in random order: a wrong
// row shuffle or a blend level that takes the wrong index bit shows as the byte of another row or
// column of the table.
TEST(ByteTable256, EveryIndexReadsItsByte) {
    std::mt19937 rng(4321);
    for (int round = 0; round < 8; ++round) {
        std::uint8_t table[256];
        for (auto& t : table) t = std::uint8_t(rng());
        const zot::ByteTable256 tab(table);
        std::uint8_t idx[256];
        for (int i = 0; i < 256; ++i) idx[i] = std::uint8_t(round == 0 ? i : rng());
        for (int r = 0; r < 8; ++r) {
            __m256i x;
            std::memcpy(&x, idx + 32 * r, 32);
            const __m256i y = tab(x);
            std::uint8_t got[32];
            std::memcpy(got, &y, 32);
            for (int i = 0; i < 32; ++i) EXPECT_EQ(int(got[i]), int(table[idx[32 * r + i]])) << "index " << int(idx[32 * r + i]);
        }
    }
}

}  // namespace
