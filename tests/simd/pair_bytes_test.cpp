// The bytes of a pair of registers from an offset, against the bytes of the pair laid out in
// memory: result byte i is byte B + i of the 128 bytes a, b (of the 64 bytes a, b for the
// 256-bit pair, whose float form must give the same bytes).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "simd/pair_bytes.h"

namespace {

template <int B>
void check_offset(std::mt19937_64& rng) {
    alignas(64) std::uint8_t pair[128], got[64];
    for (auto& v : pair) v = std::uint8_t(rng());
    __m512i a, b;
    std::memcpy(&a, pair, 64);
    std::memcpy(&b, pair + 64, 64);
    const __m512i r = zot::pair_bytes_from<B>(a, b);
    std::memcpy(got, &r, 64);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(int(got[i]), int(pair[B + i])) << "offset " << B << " byte " << i;
}

template <int... B>
void check_offsets(std::mt19937_64& rng, std::integer_sequence<int, B...>) {
    (check_offset<B>(rng), ...);
}

template <int B>
void check_offset256(std::mt19937_64& rng) {
    alignas(32) std::uint8_t pair[64], got[32], gotf[32];
    for (auto& v : pair) v = std::uint8_t(rng());
    __m256i a, b;
    __m256 fa, fb;
    std::memcpy(&a, pair, 32);
    std::memcpy(&b, pair + 32, 32);
    std::memcpy(&fa, pair, 32);
    std::memcpy(&fb, pair + 32, 32);
    alignas(32) std::uint8_t gotj[32];
    const __m256i r = zot::pair_bytes<B>(a, b);
    const __m256i rj = zot::pair_bytes<B, true>(a, b);
    const __m256 rf = zot::pair_bytes<B>(fa, fb);
    std::memcpy(got, &r, 32);
    std::memcpy(gotj, &rj, 32);
    std::memcpy(gotf, &rf, 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(int(got[i]), int(pair[B + i])) << "offset " << B << " byte " << i;
        EXPECT_EQ(int(gotj[i]), int(pair[B + i])) << "inserted lanes, offset " << B << " byte " << i;
        EXPECT_EQ(int(gotf[i]), int(pair[B + i])) << "float form, offset " << B << " byte " << i;
    }
}

template <int... B>
void check_offsets256(std::mt19937_64& rng, std::integer_sequence<int, B...>) {
    (check_offset256<B>(rng), ...);
}

// Every offset 0 .. 31, several random pairs each: a wrong lane join or align shows as a byte
// taken from the wrong half or lane.
TEST(PairBytes, EveryOffsetTakesTheBytesOfThePair) {
    std::mt19937_64 rng(1234);
    for (int round = 0; round < 4; ++round) check_offsets(rng, std::make_integer_sequence<int, 32>{});
}

// The 256-bit pair at every offset 0 .. 32, the ends (a, the joined lanes at 16, b) included, its
// lanes joined by the permute and by the extract and insert.
TEST(PairBytes, EveryOffsetOfTheHalfPairTakesItsBytes) {
    std::mt19937_64 rng(4321);
    for (int round = 0; round < 4; ++round) check_offsets256(rng, std::make_integer_sequence<int, 33>{});
}

}  // namespace
