// The portable build's eight-lane estimates against their stated accuracy, lane by lane: the
// reciprocal-square-root estimate y of a positive normal x has |y sqrt(x) - 1| <= 2^-14 and is
// exactly 2^-k for x = 4^k; the reciprocal estimate r of a normal x below 2^126 in magnitude has
// x's sign, |r x - 1| <= 2^-14, and is exactly 1/x for a power of two. Both are checked in double.
// The eight lanes of a vector hold inputs from different pieces of the tables (the top six
// fraction bits differ), so a lane that reads another lane's piece misses the bound by far; each
// lane must also give what it gives alone, and the form that reads the pieces by the floats in
// memory and the form that chooses them by permutes must give what the register form gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "vector/vecmath/estimate8.h"

namespace {

#if ZOT_EMULATED_AVX512

float of_bits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Inputs: every exponent of the contract (both parities), fractions at the ends of every one of
// the 64 pieces, at the middle of each (the 10 bits t that scale the slope go from 511 to 512
// there, the square root's at odd pieces' starts) and random ones; the caller filters by the
// contract.
std::vector<float> inputs(std::uint32_t lowest_exp, std::uint32_t highest_exp, bool negatives) {
    std::mt19937 rng(20261230);
    std::vector<float> v;
    for (std::uint32_t e = lowest_exp; e <= highest_exp; e += (e < 8 || e > highest_exp - 8) ? 1 : 7) {
        for (std::uint32_t piece = 0; piece < 64; ++piece) {
            const std::uint32_t first = piece << 17, last = first | 0x1FFFFu;
            for (std::uint32_t f : {first, first + 1, first | 0xFFFFu, first | 0x10000u, last, std::uint32_t(first | (rng() & 0x1FFFFu))}) {
                const std::uint32_t u = (e << 23) | f;
                v.push_back(of_bits(u));
                if (negatives) v.push_back(of_bits(u | 0x80000000u));
            }
        }
    }
    // Shuffled, so that neighbouring lanes come from different pieces and exponents.
    std::shuffle(v.begin(), v.end(), rng);
    while (v.size() % 8) v.push_back(1.0f);
    return v;
}

template <class Est, class Permuted>
void check(const std::vector<float>& xs, Est est, Permuted permuted, double (*want)(double), bool keeps_sign) {
    for (std::size_t i = 0; i < xs.size(); i += 8) {
        const __m256 x = _mm256_loadu_ps(&xs[i]);
        float got[8], from_memory[8], by_permutes[8];
        _mm256_storeu_ps(got, est(x, nullptr));
        _mm256_storeu_ps(from_memory, est(x, &xs[i]));
        _mm256_storeu_ps(by_permutes, permuted(x));
        for (int l = 0; l < 8; ++l) {
            const double a = xs[i + l], y = got[l];
            float alone[8];
            _mm256_storeu_ps(alone, est(_mm256_set1_ps(xs[i + l]), nullptr));
            EXPECT_EQ(std::memcmp(&got[l], &alone[0], 4), 0) << "lane " << l << " of x = " << a;
            EXPECT_EQ(std::memcmp(&got[l], &from_memory[l], 4), 0) << "lane " << l << " of x = " << a;
            EXPECT_EQ(std::memcmp(&got[l], &by_permutes[l], 4), 0) << "lane " << l << " of x = " << a;
            const double exact = want(a);  // the exact value, rounded once to double
            EXPECT_LE(std::fabs(y / exact - 1.0), std::ldexp(1.0, -14)) << "x = " << a << ", estimate " << y;
            if (keeps_sign) {
                EXPECT_EQ(std::signbit(y), std::signbit(a)) << "x = " << a;
            }
        }
    }
}

__m256 rsqrt_any(__m256 x, const float* p) { return p ? zot::est8::rsqrt(x, p) : zot::est8::rsqrt(x); }
__m256 rcp_any(__m256 x, const float* p) { return p ? zot::est8::rcp(x, p) : zot::est8::rcp(x); }

TEST(Estimate8, ReciprocalRootWithinItsBoundOnEveryLane) {
    // positive normal floats: biased exponents 1 ... 254
    check(inputs(1, 254, false), rsqrt_any, [](__m256 x) { return zot::est8::rsqrt_permuted(x); },
          [](double a) { return 1.0 / std::sqrt(a); }, false);
}

TEST(Estimate8, ReciprocalWithinItsBoundOnEveryLane) {
    // normal magnitudes below 2^126: biased exponents 1 ... 252, either sign
    check(inputs(1, 252, true), rcp_any, [](__m256 x) { return zot::est8::rcp_permuted(x); },
          [](double a) { return 1.0 / a; }, true);
}

// The whole estimates by the floats' words, read from memory and taken out of the register: the
// byte form's bits on every lane, so also its bound (checked again here in double) and the exact
// 2^-k of every x = 4^k (the inputs hold the first fraction of piece 0 at every exponent, a power
// of two; frexp gives x = 0.5 2^e, so x = 4^k for an odd e, k = (e - 1) / 2).
TEST(Estimate8, ReciprocalRootByWordsMatchesOnEveryLane) {
    const std::vector<float> xs = inputs(1, 254, false);
    for (std::size_t i = 0; i < xs.size(); i += 8) {
        const __m256 x = _mm256_loadu_ps(&xs[i]);
        float at[8], out[8], want[8];
        _mm256_storeu_ps(at, zot::est8::rsqrt_words(x, &xs[i]));
        _mm256_storeu_ps(out, zot::est8::rsqrt_words(x, nullptr));
        _mm256_storeu_ps(want, zot::est8::rsqrt(x));
        for (int l = 0; l < 8; ++l) {
            const double a = xs[i + l];
            EXPECT_EQ(std::memcmp(&at[l], &want[l], 4), 0) << "read at p: lane " << l << " of x = " << a;
            EXPECT_EQ(std::memcmp(&out[l], &want[l], 4), 0) << "from the register: lane " << l << " of x = " << a;
            EXPECT_LE(std::fabs(at[l] * std::sqrt(a) - 1.0), std::ldexp(1.0, -14)) << "x = " << a;
            int e;
            if (std::frexp(a, &e) == 0.5 && (e - 1) % 2 == 0) EXPECT_EQ(double(at[l]), std::ldexp(1.0, -(e - 1) / 2)) << "x = " << a;
        }
    }
}

// Exact cases: 4^k gives 2^-k (odd powers of two do not: their estimate is that of 2 4^k); 2^e
// gives 2^-e with its sign. Lanes of mixed exponents, so that a wrong exponent in one lane shows.
TEST(Estimate8, PowersGiveExactResults) {
    for (int k0 = -63; k0 <= 63; k0 += 8) {
        float x[8], want[8], got[8];
        for (int l = 0; l < 8; ++l) {
            const int k = std::max(-63, std::min(63, k0 + l));
            x[l] = std::ldexp(1.0f, 2 * k);
            want[l] = std::ldexp(1.0f, -k);
        }
        _mm256_storeu_ps(got, zot::est8::rsqrt(_mm256_loadu_ps(x)));
        for (int l = 0; l < 8; ++l) EXPECT_EQ(got[l], want[l]) << "x = 4^" << std::ilogb(x[l]) / 2;
    }
    for (int e0 = -126; e0 <= 125; e0 += 8) {
        float x[8], want[8], got[8];
        for (int l = 0; l < 8; ++l) {
            const int e = std::min(125, e0 + l);
            x[l] = (l & 1) ? -std::ldexp(1.0f, e) : std::ldexp(1.0f, e);
            want[l] = (l & 1) ? -std::ldexp(1.0f, -e) : std::ldexp(1.0f, -e);
        }
        _mm256_storeu_ps(got, zot::est8::rcp(_mm256_loadu_ps(x)));
        for (int l = 0; l < 8; ++l) EXPECT_EQ(got[l], want[l]) << "x = " << x[l];
    }
}

#else

TEST(Estimate8, PortableBuildOnly) { GTEST_SKIP() << "the eight-lane estimates are the portable build's"; }

#endif

}  // namespace
