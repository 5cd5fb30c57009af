// Bit gathers of the portable build (bit-extracts are slow on some processors without AVX-512):
// included where a bit-extract of a fixed pattern is replaced, after the emulated intrinsics.
#pragma once

#include <cstdint>

namespace zot_emu {
namespace gather_detail {
// Runs of n bits every p bits from bit 0.
constexpr std::uint64_t runs(int n, int p) {
    std::uint64_t b = 0;
    for (int i = 0; i < 64; i += p)
        for (int j = i; j < i + n && j < 64; ++j) b |= std::uint64_t(1) << j;
    return b;
}
// One joining step from runs of G bits on.
template <int S, int G>
inline std::uint64_t join_runs(std::uint64_t x) {
    if constexpr (S * G >= 64) {
        return x;
    } else {
        constexpr std::uint64_t keep = runs(2 * G, 2 * S * G);
        return join_runs<S, 2 * G>((x | (x >> ((S - 1) * G))) & keep);
    }
}
}  // namespace gather_detail

// The bits of x at places 0, S, 2S, .. gathered to bits 0, 1, 2, ..: the bit-extract from every
// S-th bit (S >= 2) by shifts and masks. Runs of g bits S g apart are joined pairwise into runs
// of 2 g bits 2 S g apart, the second run of each pair moved down by (S - 1) g, until one run is
// left.
template <int S>
inline std::uint64_t gather_every(std::uint64_t x) {
    static_assert(S >= 2 && S < 64, "a stride of 2 to 63 bits");
    constexpr std::uint64_t places = gather_detail::runs(1, S);
    return gather_detail::join_runs<S, 1>(x & places);
}
}  // namespace zot_emu
