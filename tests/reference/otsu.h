// The threshold of largest between-class variance of 8-bit values, in exact integers; this
// header includes nothing from the library.
//
// Splitting a histogram after value t puts n0 values of sum s0 in the lower class and n1 of sum s1
// in the upper one (N in all). The between-class variance w0 w1 (m0 - m1)^2 with w = n / N and
// m = s / n is (s0 n1 - s1 n0)^2 / (N^2 n0 n1): the splits compare by (s0 n1 - s1 n0)^2 / (n0 n1),
// exactly in 128-bit integers (a shift of every value, such as taking bin centres, leaves it as
// it is). Only splits with both classes non-empty count; none (one value) gives 0.
#pragma once

#include <array>
#include <cstdint>

namespace ref {

struct OtsuSplit {
    __int128 num = 0;  // (s0 n1 - s1 n0)^2
    __int128 den = 1;  // n0 n1
};

// The variance measure of the split after each value t (num 0 where a class is empty).
inline std::array<OtsuSplit, 256> otsu_splits(const std::array<std::int64_t, 256>& hist) {
    std::int64_t n = 0, s = 0;
    for (int v = 0; v < 256; ++v) n += hist[v], s += v * hist[v];
    std::array<OtsuSplit, 256> r{};
    std::int64_t n0 = 0, s0 = 0;
    for (int t = 0; t < 256; ++t) {
        n0 += hist[t], s0 += t * hist[t];
        const std::int64_t n1 = n - n0, s1 = s - s0;
        if (n0 == 0 || n1 == 0) continue;
        const __int128 d = (__int128)s0 * n1 - (__int128)s1 * n0;
        r[t].num = d * d;
        r[t].den = (__int128)n0 * n1;
    }
    return r;
}

// a above b.
inline bool otsu_above(const OtsuSplit& a, const OtsuSplit& b) {
    // num up to 2^70 or so at the sizes tested, den up to 2^24: the products fit in 127 bits.
    return a.num * b.den > b.num * a.den;
}

}  // namespace ref
