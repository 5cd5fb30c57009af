// Bit spreads without the bit-deposit instruction (slow on some processors without AVX-512): the
// low N bits of k moved P apart, bit i to bit i P, a byte of bits at a time by a table of each
// byte value's bits spread P apart. The same bits as a bit-deposit of k's low N bits into bits
// 0, P, 2P, ...
#pragma once

#include <cstdint>

namespace zot {

template <int P>
struct BitSpreadTable {
    std::uint64_t v[256];
    constexpr BitSpreadTable() : v() {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8 && i * P < 64; ++i)
                if (b >> i & 1) v[b] |= std::uint64_t(1) << (i * P);
    }
};
template <int P>
inline constexpr BitSpreadTable<P> kBitSpread{};

// Bits i < N of k to bit i P (N P at most 64); the higher bits of k are ignored.
template <int P, int N = 64 / P>
inline std::uint64_t spread_bits(std::uint64_t k) {
    static_assert(P >= 1 && N >= 1 && N * P <= 64, "N bits spread P apart fit 64 bits");
    if constexpr (N < 64) k &= (std::uint64_t(1) << N) - 1;
    if constexpr (P == 1) {
        return k;
    } else {
        std::uint64_t r = 0;
        for (int c = 0; 8 * c < N; ++c) r |= kBitSpread<P>.v[(k >> (8 * c)) & 255] << (8 * P * c);
        return r;
    }
}

}  // namespace zot
