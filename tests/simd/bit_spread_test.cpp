// Bit spreads by table against the rule bit by bit: bit i of k (i < N) goes to bit i P, every
// other bit of the result is 0, and bits of k at N and above are ignored.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "simd/bit_spread.h"

namespace {

template <int P, int N>
std::uint64_t rule(std::uint64_t k) {
    std::uint64_t r = 0;
    for (int i = 0; i < N; ++i)
        if ((k >> i) & 1) r |= std::uint64_t(1) << (i * P);
    return r;
}

// Single bits (a table entry or byte shift that lands a bit on the wrong place), all ones, the
// alternating patterns and random words with bits above N set.
template <int P, int N>
void check() {
    std::mt19937_64 rng(977 + P * 64 + N);
    std::uint64_t ks[64 + 4 + 200];
    int n = 0;
    for (int i = 0; i < 64; ++i) ks[n++] = std::uint64_t(1) << i;
    ks[n++] = ~std::uint64_t(0), ks[n++] = 0, ks[n++] = 0x5555555555555555ull, ks[n++] = 0xAAAAAAAAAAAAAAAAull;
    while (n < int(sizeof ks / sizeof ks[0])) ks[n++] = rng();
    for (const std::uint64_t k : ks) EXPECT_EQ((zot::spread_bits<P, N>(k)), (rule<P, N>(k))) << "P " << P << " N " << N << " k " << k;
}

TEST(BitSpread, EachBitToItsPlace) {
    check<1, 64>();
    check<2, 32>();
    check<3, 21>();
    check<3, 16>();
    check<4, 16>();
    check<4, 8>();
    check<5, 12>();
    check<6, 10>();
    check<7, 9>();
    check<8, 8>();
    check<12, 5>();
    check<16, 4>();
    check<3, 1>();
}

}  // namespace
