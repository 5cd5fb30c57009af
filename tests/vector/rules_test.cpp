// The shared scalar rules and their vector forms against references written from the rule: the
// quotient v / 2^k taken as floor plus remainder and rounded by comparing twice the remainder with
// 2^k, saturation by comparison, scale-factor classes by searching the results themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "simd/rules.h"

namespace {

using zot::Rnd;
using i64 = std::int64_t;
using i128 = __int128;

constexpr Rnd kModes[] = {Rnd::Zero, Rnd::Even, Rnd::Away};

// v / 2^k rounded: floor q with remainder r in [0, 2^k); 2r against 2^k decides, a tie goes to the
// even quotient, or away from zero; toward zero is the floor for v >= 0 and the ceiling below.
i64 ref_round(i64 v, int k, Rnd mode) {
    if (k == 0) return v;
    const i128 d = i128(1) << k;
    i128 q = i128(v) / d, r = i128(v) % d;
    if (r < 0) { r += d; q -= 1; }
    if (mode == Rnd::Zero) return i64(v < 0 && r != 0 ? q + 1 : q);
    if (2 * r < d) return i64(q);
    if (2 * r > d) return i64(q + 1);
    if (mode == Rnd::Even) return i64(q % 2 == 0 ? q : q + 1);
    return i64(v > 0 ? q + 1 : q);
}

i64 ref_sat(i64 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : v; }

// v * 2^-sf rounded by the mode and saturated to [lo, hi].
i64 ref_scale(i64 v, int sf, Rnd mode, i64 lo, i64 hi) {
    if (sf >= 0) return ref_sat(sf > 62 ? 0 : ref_round(v, sf, mode), lo, hi);
    const i128 p = i128(v) * (i128(1) << (-sf > 60 ? 60 : -sf));
    return p < lo ? lo : p > hi ? hi : i64(p);
}

TEST(Rules, ShiftRoundEverySixteenBitValueEveryCountAndMode) {
    for (Rnd mode : kModes)
        for (int k = 0; k <= 20; ++k)
            for (i64 v = -65536; v <= 65536; ++v)
                ASSERT_EQ(zot::shift_round(v, k, mode), ref_round(v, k, mode)) << v << " k " << k << " mode " << int(mode);
}

TEST(Rules, ShiftRoundNearTheEndsOfSixtyFourBits) {
    const i64 ends[] = {INT64_MIN, INT64_MIN + 1, -(i64(1) << 62) - 1, -(i64(1) << 62), i64(1) << 62,
                        (i64(1) << 62) + 1, INT64_MAX - 1, INT64_MAX};
    std::mt19937_64 rng(7);
    std::vector<i64> vals(std::begin(ends), std::end(ends));
    for (int i = 0; i < 2000; ++i) vals.push_back(i64(rng()));
    for (Rnd mode : kModes)
        for (int k = 1; k <= 62; ++k)
            for (i64 v : vals) ASSERT_EQ(zot::shift_round(v, k, mode), ref_round(v, k, mode)) << v << " k " << k;
}

// Every 8u x 8u pair through sum, difference and product, at every scale factor from below the
// saturating class to above the zero class, in each mode, stored as 8u and as 8s.
TEST(Rules, ScaleSatEveryEightBitPair) {
    for (Rnd mode : kModes)
        for (int sf = -10; sf <= 18; ++sf)
            for (int a = 0; a < 256; ++a)
                for (int b = 0; b < 256; ++b)
                    for (i64 v : {i64(a) + b, i64(a) - b, i64(a) * b}) {
                        ASSERT_EQ(i64(zot::scale_sat<zot::u8>(v, sf, mode)), ref_scale(v, sf, mode, 0, 255))
                            << a << " " << b << " sf " << sf;
                        ASSERT_EQ(i64(zot::scale_sat<zot::s8>(v, sf, mode)), ref_scale(v, sf, mode, -128, 127))
                            << a << " " << b << " sf " << sf;
                    }
}

TEST(Rules, ScaleSatEverySixteenBitValue) {
    for (Rnd mode : kModes)
        for (int sf : {-17, -16, -15, -1, 0, 1, 2, 7, 15, 16, 17, 18, 40, 62, 63, 100})
            for (i64 v = -65536; v <= 131072; ++v) {
                ASSERT_EQ(i64(zot::scale_sat<zot::s16>(v, sf, mode)), ref_scale(v, sf, mode, -32768, 32767)) << v << " sf " << sf;
                ASSERT_EQ(i64(zot::scale_sat<zot::u16>(v, sf, mode)), ref_scale(v, sf, mode, 0, 65535)) << v << " sf " << sf;
            }
}

// The classes, found by searching the stored results of a range's extreme values and the values
// next to zero (rounding and saturation are monotonic, so these decide the class).
struct ClassCase {
    const char* what;
    i64 lo, hi, tlo, thi;
    int zero_above_even, sat_at;  // derived by hand in the comment of each row
};
// Each row: the largest magnitude a stored as non-zero needs a <= 2^(sf-1) to round to 0 under
// ties to even, so zero_above = ceil(log2 a); the smallest power 2^s that passes the type's limit
// on each side the range touches gives sat_at = -s.
const ClassCase kClasses[] = {
    {"8u add 0..510", 0, 510, 0, 255, 9, -8},                       // 510 <= 2^9; 2^8 > 255
    {"8u sub -255..255", -255, 255, 0, 255, 8, -8},                // negatives store 0; 255 <= 2^8
    {"8u mul 0..65025", 0, 65025, 0, 255, 16, -8},                 // 65025 <= 2^16
    {"16s add", -65536, 65534, -32768, 32767, 16, -16},            // 65536 <= 2^16; 2^16 > 32768
    {"16s mul", -1073709056, 1073741824, -32768, 32767, 30, -16},  // 2^30 <= 2^30
    {"16u add", 0, 131070, 0, 65535, 17, -16},                     // 131070 <= 2^17; 2^16 > 65535
    {"16u sub", -65535, 65535, 0, 65535, 16, -16},                 // 65535 <= 2^16
    {"16u mul", 0, 4294836225, 0, 65535, 32, -16},                 // 65535^2 < 2^32
    {"32u to 32s", 0, 4294967295, -2147483648LL, 2147483647, 32, -31},  // 2^31 > 2^31 - 1
    {"32s to 8u", -2147483648LL, 2147483647, 0, 255, 31, -8},
};

template <class T>
void check_class(const ClassCase& c) {
    const zot::SfRange g{c.lo, c.hi};
    EXPECT_EQ(zot::zero_above<T>(g, Rnd::Even), c.zero_above_even) << c.what;
    EXPECT_EQ(zot::sat_at<T>(g), c.sat_at) << c.what;
    const i64 probes[] = {c.lo, c.hi, -1, 1, c.lo / 2, c.hi / 2};
    for (Rnd mode : kModes) {
        const int za = zot::zero_above<T>(g, mode);
        bool nonzero_at = false;
        for (i64 v : probes) {
            if (v < c.lo || v > c.hi) continue;
            for (int sf = za + 1; sf <= za + 4; ++sf) EXPECT_EQ(ref_scale(v, sf, mode, c.tlo, c.thi), 0) << c.what;
            nonzero_at |= ref_scale(v, za, mode, c.tlo, c.thi) != 0;
        }
        EXPECT_TRUE(nonzero_at) << c.what << " mode " << int(mode);
    }
    // At or below sat_at every non-zero exact scaled value lies outside the type (a negative one
    // of an unsigned type is stored as 0 anyway); one factor above, some value lies inside.
    const int sa = zot::sat_at<T>(g);
    auto outside = [&](i64 v, int sf) {
        const i128 p = i128(v) * (i128(1) << -sf);
        return p > c.thi || p < c.tlo || (c.tlo == 0 && v < 0);
    };
    bool inside_above = false;
    for (i64 v : probes) {
        if (v < c.lo || v > c.hi || v == 0) continue;
        for (int sf = sa - 3; sf <= sa; ++sf) EXPECT_TRUE(outside(v, sf)) << c.what << " v " << v << " sf " << sf;
        inside_above |= !outside(v, sa + 1);
    }
    EXPECT_TRUE(inside_above || sa == 0) << c.what;
}

TEST(Rules, ScaleFactorClassesFollowFromTheResultRange) {
    for (const ClassCase& c : kClasses) {
        if (c.tlo == 0 && c.thi == 255) check_class<zot::u8>(c);
        else if (c.tlo == 0) check_class<zot::u16>(c);
        else if (c.thi == 32767) check_class<zot::s16>(c);
        else check_class<zot::s32>(c);
    }
}

// The class names in the order the entries test them, at the limits of 8u and 16s sums.
TEST(Rules, ClassOfEachFactor) {
    using C = zot::SfClass;
    const zot::SfRange a8 = zot::add_range<zot::u8>(), a16 = zot::add_range<zot::s16>();
    const struct {
        int sf;
        C want8, want16;
    } rows[] = {{0, C::Plain, C::Plain},       {1, C::One, C::One},          {2, C::Pos, C::Pos},
                {9, C::Pos, C::Pos},           {10, C::ZeroFill, C::Pos},    {16, C::ZeroFill, C::Pos},
                {17, C::ZeroFill, C::ZeroFill}, {2147483647, C::ZeroFill, C::ZeroFill},
                {-1, C::Neg, C::Neg},          {-7, C::Neg, C::Neg},         {-8, C::Bound, C::Neg},
                {-15, C::Bound, C::Neg},       {-16, C::Bound, C::Bound},    {-2147483647 - 1, C::Bound, C::Bound}};
    for (const auto& r : rows) {
        EXPECT_EQ(zot::sf_class<zot::u8>(r.sf, a8), r.want8) << r.sf;
        EXPECT_EQ(zot::sf_class<zot::s16>(r.sf, a16), r.want16) << r.sf;
    }
}

TEST(Rules, OperationRanges) {
    EXPECT_EQ(zot::add_range<zot::u8>().hi, 510);
    EXPECT_EQ(zot::sub_range<zot::u8>().lo, -255);
    EXPECT_EQ(zot::mul_range<zot::u8>().hi, 65025);
    EXPECT_EQ(zot::mul_range<zot::s16>().lo, -32768LL * 32767);
    EXPECT_EQ(zot::mul_range<zot::s16>().hi, 32768LL * 32768);
    EXPECT_EQ(zot::sqr_range<zot::s16>().hi, 32768LL * 32768);
    EXPECT_EQ(zot::add_range<zot::s16>().lo, -65536);
}

// Clamping to the classes' span changes no result: every 8u pair at every factor.
TEST(Rules, ClampedFactorGivesTheSameResults) {
    const zot::SfRange g = zot::mul_range<zot::u8>();
    for (Rnd mode : kModes)
        for (int sf = -40; sf <= 40; ++sf) {
            const int c = zot::clamp_sf<zot::u8>(sf, g, mode);
            for (i64 v = 0; v <= 65025; v += 1)
                ASSERT_EQ(zot::scale_sat<zot::u8>(v, sf, mode), zot::scale_sat<zot::u8>(v, c, mode)) << v << " sf " << sf;
        }
}

// The vector shift lane by lane: every 16-bit value in 32-bit and 64-bit lanes for every count
// the narrow form allows, every value below 2^14 in magnitude in 16-bit lanes, and random 16-bit,
// 32-bit and 64-bit values with the full form.
template <int W, Rnd R, bool Full>
void check_vector(const std::vector<i64>& vals, int kmax) {
    for (int k = 0; k <= kmax; ++k) {
        const zot::RoundShift<W, R, Full> rs(k);
        constexpr int L = 512 / W;
        for (std::size_t i = 0; i < vals.size(); i += L) {
            alignas(64) i64 in64[8] = {};
            alignas(64) std::int32_t in32[16] = {};
            alignas(64) std::int16_t in16[32] = {};
            for (int j = 0; j < L; ++j) {
                const i64 v = vals[(i + j) % vals.size()];
                if (W == 64) in64[j] = v;
                else if (W == 32) in32[j] = std::int32_t(v);
                else in16[j] = std::int16_t(v);
            }
            const void* in = W == 64 ? static_cast<const void*>(in64) : W == 32 ? static_cast<const void*>(in32) : in16;
            const __m512i r = rs(_mm512_load_si512(in));
            alignas(64) i64 out64[8];
            alignas(64) std::int32_t out32[16];
            alignas(64) std::int16_t out16[32];
            _mm512_store_si512(W == 64 ? static_cast<void*>(out64) : W == 32 ? static_cast<void*>(out32) : out16, r);
            for (int j = 0; j < L; ++j) {
                const i64 v = W == 64 ? in64[j] : W == 32 ? in32[j] : in16[j];
                const i64 got = W == 64 ? out64[j] : W == 32 ? out32[j] : out16[j];
                ASSERT_EQ(got, ref_round(v, k, R)) << "W " << W << " k " << k << " v " << v;
            }
        }
    }
}

template <Rnd R>
void check_vector_mode() {
    std::vector<i64> small;
    for (i64 v = -65536; v <= 65536; ++v) small.push_back(v);
    check_vector<32, R, false>(small, 14);
    std::vector<i64> small16;
    for (i64 v = -16384; v <= 16384; ++v) small16.push_back(v);
    check_vector<16, R, false>(small16, 13);
    check_vector<64, R, false>(small, 40);
    std::vector<i64> big = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, INT64_MAX - 1, INT64_MAX};
    std::mt19937_64 rng(11);
    for (int i = 0; i < 4096; ++i) big.push_back(i64(rng()) >> (rng() % 64));
    check_vector<64, R, true>(big, 63);
    std::vector<i64> wide32 = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    for (int i = 0; i < 4096; ++i) wide32.push_back(i64(std::int32_t(rng())) >> (rng() % 32));
    check_vector<32, R, true>(wide32, 31);
    std::vector<i64> narrow16, all16;
    for (i64 v = -16383; v <= 16383; ++v) narrow16.push_back(v);
    for (i64 v = INT16_MIN; v <= INT16_MAX; ++v) all16.push_back(v);
    check_vector<16, R, false>(narrow16, 13);
    check_vector<16, R, true>(all16, 15);
}

TEST(Rules, RoundShiftLanesTowardZero) { check_vector_mode<Rnd::Zero>(); }
TEST(Rules, RoundShiftLanesTiesEven) { check_vector_mode<Rnd::Even>(); }
TEST(Rules, RoundShiftLanesTiesAway) { check_vector_mode<Rnd::Away>(); }

// The unsigned shift lane by lane: every 16-bit value at every count 1 to 16, and the 32-bit
// extremes with random values at every count 1 to 32, against v / 2^k rounded in int64.
template <Rnd R>
void check_unsigned_mode() {
    for (int k = 1; k <= 16; ++k) {
        const zot::RoundShiftU<16, R> rs(k);
        for (i64 base = 0; base < 65536; base += 32) {
            alignas(64) std::uint16_t in[32], out[32];
            for (int j = 0; j < 32; ++j) in[j] = std::uint16_t(base + j);
            _mm512_store_si512(out, rs(_mm512_load_si512(in)));
            for (int j = 0; j < 32; ++j) ASSERT_EQ(i64(out[j]), ref_round(i64(in[j]), k, R)) << "W 16 k " << k << " v " << in[j];
        }
    }
    std::vector<i64> vals = {0, 1, 2, 0x7FFFFFFF, 0x80000000LL, 0x80000001LL, 0xFFFFFFFELL, 0xFFFFFFFFLL, 0xFFFE0001LL};
    std::mt19937_64 rng(12);
    for (int i = 0; i < 4096; ++i) vals.push_back(i64(std::uint32_t(rng()) >> (rng() % 32)));
    for (int k = 1; k <= 32; ++k) {
        const zot::RoundShiftU<32, R> rs(k);
        for (i64 q = 0; q < 4 && (q << k) < (i64(1) << 32); ++q) vals.push_back((q << k) | (i64(1) << (k - 1)));  // ties
        for (std::size_t i = 0; i < vals.size(); i += 16) {
            alignas(64) std::uint32_t in[16], out[16];
            for (int j = 0; j < 16; ++j) in[j] = std::uint32_t(vals[(i + j) % vals.size()]);
            _mm512_store_si512(out, rs(_mm512_load_si512(in)));
            for (int j = 0; j < 16; ++j) ASSERT_EQ(i64(out[j]), ref_round(i64(in[j]), k, R)) << "W 32 k " << k << " v " << in[j];
        }
    }
}

TEST(Rules, UnsignedRoundShiftLanes) {
    check_unsigned_mode<Rnd::Zero>();
    check_unsigned_mode<Rnd::Even>();
    check_unsigned_mode<Rnd::Away>();
}

TEST(Rules, RoundModeArgument) {
    EXPECT_EQ(zot::rnd_of(0), Rnd::Zero);
    EXPECT_EQ(zot::rnd_of(1), Rnd::Even);
    EXPECT_EQ(zot::rnd_of(2), Rnd::Away);
    EXPECT_EQ(zot::rnd_of(-1), Rnd::Away);
    EXPECT_EQ(zot::rnd_of(7), Rnd::Away);
}

}  // namespace
