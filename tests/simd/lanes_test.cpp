// The lane vocabulary lane by lane: masks against their bit definition, masked access against
// guard bytes, widening against the value, saturating narrowing against a clamp in int64, the
// channel constants against c[(phase + j) mod C].
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "simd/lanes.h"

namespace {

using i64 = std::int64_t;

// Widens a mask of L lanes to 64 bits, so one comparison and one way of printing serve all widths.
template <int L>
std::uint64_t bits_of(zot::Mask<L> m) { return std::uint64_t(m); }

template <int L>
void check_masks() {
    // A shift of a 64-bit one by 64 is undefined, so the full mask of 64 lanes is written out.
    const std::uint64_t all = L == 64 ? ~0ull : (1ull << L) - 1;
    // The counts run past both ends: a negative count must give the empty mask and one beyond L
    // the full mask. For L = 8, n = -3 gives 0, n = 3 gives 0x07 and n = 78 gives 0xFF.
    for (int n = -3; n <= L + 70; ++n) {
        const std::uint64_t want = n <= 0 ? 0 : n >= L ? all : (1ull << n) - 1;
        EXPECT_EQ(bits_of<L>(zot::first_lanes<L>(n)), want) << "L " << L << " n " << n;
        // Only first_lanes is held to the rule for negative counts; first_n is tried from 0 up.
        if (n >= 0) EXPECT_EQ(bits_of<L>(zot::first_n<L>(n)), want) << "L " << L << " n " << n;
        // The n low bits move up to the top of the mask: for L = 8 and n = 3, 0x07 << 5 is 0xE0. A
        // count of 0 is split off because with L = 64 the shift would be by 64.
        if (n >= 0 && n <= L) EXPECT_EQ(bits_of<L>(zot::last_lanes<L>(n)), n == 0 ? 0 : want << (L - n) & all) << n;
    }
    std::uint64_t keep = 0;
    for (int j = 0; j < L; ++j) keep |= std::uint64_t(j % 4 != 3) << j;
    EXPECT_EQ(bits_of<L>(zot::ac4_keep<L>()), keep) << "L " << L;
    // Phases of 4 and more must act as their remainder mod 4. Phase 1 with 8 lanes clears lanes 2
    // and 6, which is 0xBB; phase 5 gives the same.
    for (int phase = 0; phase < 9; ++phase) {
        std::uint64_t at = 0;
        for (int j = 0; j < L; ++j) at |= std::uint64_t((phase + j) % 4 != 3) << j;
        EXPECT_EQ(bits_of<L>(zot::ac4_keep_at<L>(phase)), at) << "L " << L << " phase " << phase;
    }
}

TEST(Lanes, MasksOfEveryWidth) {
    check_masks<8>();
    check_masks<16>();
    check_masks<32>();
    check_masks<64>();
    EXPECT_EQ(zot::kLanes<zot::u8>, 64);
    EXPECT_EQ(zot::kLanes<zot::s16>, 32);
    EXPECT_EQ(zot::kLanes<zot::f32>, 16);
    EXPECT_EQ(zot::kLanes<zot::f64>, 8);
}

// A masked load reads only the lanes of its mask (the bytes after the run are an unmapped page
// in the image tests; here lanes outside read as 0) and a masked store writes only them.
template <class T, int L>
void check_access() {
    constexpr int kBytes = L * int(sizeof(T));
    alignas(64) unsigned char src[3 * 64], dst[3 * 64];
    // 37 is odd, so the 192 bytes all differ and a byte loaded from the wrong place shows.
    for (int i = 0; i < int(sizeof src); ++i) src[i] = static_cast<unsigned char>(i * 37 + 11);
    // Offsets 1 and 3 leave elements wider than a byte misaligned, so neither the load nor the
    // store may rely on alignment.
    for (int off : {0, 1, 3}) {
        for (int n = 0; n <= L; ++n) {
            const auto m = zot::first_n<L>(n);
            const T* s = reinterpret_cast<const T*>(src + off);
            const auto v = zot::load<T, L>(s, m);
            std::memset(dst, 0xA5, sizeof dst);
            T* d = reinterpret_cast<T*>(dst + 64 + off);
            zot::store<T>(d, m, v);
            for (int b = 0; b < int(sizeof dst); ++b) {
                // Position relative to the store's start, negative in the guard bytes before it.
                // With 2-byte elements, n = 3 and off = 1, rel 0 to 5 are bytes 65 to 70 of dst,
                // and all others must still be 0xA5.
                const int rel = b - 64 - off;
                const bool in = rel >= 0 && rel < n * int(sizeof(T));
                ASSERT_EQ(dst[b], in ? src[off + rel] : 0xA5) << "bytes " << kBytes << " n " << n << " b " << b;
            }
            // The masked store cannot show what the load left in unselected lanes, so the register
            // itself is copied out and checked.
            unsigned char raw[64];
            std::memcpy(raw, &v, kBytes);
            for (int b = n * int(sizeof(T)); b < kBytes; ++b) ASSERT_EQ(raw[b], 0) << "lane outside the mask";
        }
    }
}

TEST(Lanes, MaskedLoadAndStoreEveryElementType) {
    check_access<zot::u8, 64>();
    check_access<zot::u8, 32>();
    check_access<zot::u8, 16>();
    check_access<zot::s16, 32>();
    check_access<zot::u16, 16>();
    check_access<zot::u16, 8>();
    check_access<zot::s32, 16>();
    check_access<zot::f32, 16>();
    check_access<zot::s32, 8>();
    check_access<zot::f64, 8>();
    check_access<zot::s64, 8>();
    check_access<zot::s64, 4>();
}

// T must have the width of the register's lanes, and its signedness decides how they are read:
// 0xFFFF becomes 65535 as uint16_t but -1 as int16_t.
template <class T, class R>
std::vector<i64> lanes_of(const R& r, int n) {
    T e[64];
    std::memcpy(e, &r, sizeof(R));
    return std::vector<i64>(e, e + n);
}

// Every 8-bit and 16-bit value, widened and narrowed back.
TEST(Lanes, WidenKeepsEveryValue) {
    for (int base = 0; base < 65536; base += 32) {
        alignas(64) zot::u16 w[32];
        alignas(64) zot::s16 sw[32];
        alignas(64) zot::u8 b[32];
        alignas(64) zot::s8 sb[32];
        for (int j = 0; j < 32; ++j) {
            w[j] = zot::u16(base + j);
            sw[j] = zot::s16(base + j);
            b[j] = zot::u8(base + j);
            sb[j] = zot::s8(base + j);
        }
        const __m256i vw = _mm256_load_si256(reinterpret_cast<const __m256i*>(w));
        const __m256i vsw = _mm256_load_si256(reinterpret_cast<const __m256i*>(sw));
        const __m256i vb = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
        const __m256i vsb = _mm256_load_si256(reinterpret_cast<const __m256i*>(sb));
        const auto a = lanes_of<std::uint32_t>(zot::widen<zot::u16>(vw), 16);
        const auto c = lanes_of<std::int32_t>(zot::widen<zot::s16>(vsw), 16);
        const auto e = lanes_of<std::uint16_t>(zot::widen<zot::u8>(vb), 32);
        const auto f = lanes_of<std::int16_t>(zot::widen<zot::s8>(vsb), 32);
        // widen4 makes each element four times as wide, so the low 128 bits alone fill a 512-bit
        // result: 16 bytes to 32-bit lanes, 8 words to 64-bit lanes.
        const auto g = lanes_of<std::int32_t>(zot::widen4<zot::s8>(_mm256_castsi256_si128(vsb)), 16);
        const auto h = lanes_of<std::int64_t>(zot::widen4<zot::s16>(_mm256_castsi256_si128(vsw)), 8);
        for (int j = 0; j < 16; ++j) {
            ASSERT_EQ(a[j], w[j]);
            ASSERT_EQ(c[j], sw[j]);
            ASSERT_EQ(g[j], sb[j]);
        }
        for (int j = 0; j < 32; ++j) {
            ASSERT_EQ(e[j], b[j]);
            ASSERT_EQ(f[j], sb[j]);
        }
        for (int j = 0; j < 8; ++j) ASSERT_EQ(h[j], sw[j]);
    }
}

i64 clamp(i64 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Narrowing of W-bit lanes to D against a clamp to D's range, for values spread over the lane.
template <class D, int W>
void check_narrow(i64 lo, i64 hi) {
    constexpr int L = 512 / W;
    std::mt19937_64 rng(W * 131 + int(sizeof(D)));
    std::vector<i64> vals = {0, 1, -1, lo, hi, lo - 1, hi + 1, lo + 1, hi - 1};
    // The 64-bit limits are named directly, since shifting a signed one by 63 and subtracting
    // would overflow.
    const i64 wmin = W == 64 ? INT64_MIN : -(i64(1) << (W - 1)), wmax = W == 64 ? INT64_MAX : (i64(1) << (W - 1)) - 1;
    vals.push_back(wmin);
    vals.push_back(wmax);
    // The random shift spreads the magnitudes; unshifted 64-bit words would nearly all saturate
    // and hardly test the values that must pass unchanged.
    for (int i = 0; i < 4000; ++i) vals.push_back(clamp(i64(rng()) >> (rng() % 64), wmin, wmax));
    for (std::size_t i = 0; i < vals.size(); i += L) {
        alignas(64) unsigned char in[64];
        for (int j = 0; j < L; ++j) {
            // A listed value may not fit the lane, such as hi + 1 = 65536 in a 16-bit one.
            // Clamping first keeps the stored low bytes equal to the value expected later.
            const i64 v = clamp(vals[(i + j) % vals.size()], wmin, wmax);
            std::memcpy(in + j * (W / 8), &v, W / 8);  // little-endian low bytes
        }
        const auto r = zot::narrow_sat<D, W>(_mm512_load_si512(in));
        D out[64];
        std::memcpy(out, &r, L * sizeof(D));
        for (int j = 0; j < L; ++j) {
            // Must repeat the index and clamp of the filling loop. The modulo fills the last
            // register from the start of the list: with 4011 values and 8 lanes, the register at
            // 4008 takes three values, then vals[0] on.
            const i64 v = clamp(vals[(i + j) % vals.size()], wmin, wmax);
            ASSERT_EQ(i64(out[j]), clamp(v, lo, hi)) << "W " << W << " v " << v;
        }
    }
}

TEST(Lanes, NarrowSaturatesToEveryType) {
    check_narrow<zot::u8, 16>(0, 255);
    check_narrow<zot::s8, 16>(-128, 127);
    check_narrow<zot::u16, 16>(0, 65535);  // signed 16-bit lanes: negatives become 0
    check_narrow<zot::s16, 16>(-32768, 32767);
    check_narrow<zot::u8, 32>(0, 255);
    check_narrow<zot::s8, 32>(-128, 127);
    check_narrow<zot::u16, 32>(0, 65535);
    check_narrow<zot::s16, 32>(-32768, 32767);
    // The lanes are signed, so the largest input is 2147483647 and the upper limit of u32 is out
    // of reach; the 64-bit case below does reach it.
    check_narrow<zot::u32, 32>(0, 2147483647);
    check_narrow<zot::s32, 32>(INT32_MIN, INT32_MAX);
    check_narrow<zot::u8, 64>(0, 255);
    check_narrow<zot::s8, 64>(-128, 127);
    check_narrow<zot::u16, 64>(0, 65535);
    check_narrow<zot::s16, 64>(-32768, 32767);
    check_narrow<zot::u32, 64>(0, 4294967295);
    check_narrow<zot::s32, 64>(INT32_MIN, INT32_MAX);
}

template <class T, int C>
void check_const() {
    T c[4];
    // The channels get 1, 4, 7 and 10, so a lane holding another channel's constant differs.
    for (int k = 0; k < C; ++k) c[k] = T(k * 3 + 1);
    const zot::ChannelConst<T, C> cc(c);
    constexpr int L = zot::kLanes<T>;
    // With three channels a register does not hold whole pixels: 64 byte lanes leave 64 % 3 = 1,
    // so registers 0, 1, 2 start at channels 0, 1, 2 and register 3 at 0 again. Seven registers go
    // through that cycle twice and begin a third.
    for (zot::s64 k = 0; k < 7; ++k) {
        T e[64];
        std::memcpy(e, &cc.at(k), 64);
        for (int j = 0; j < L; ++j) ASSERT_EQ(e[j], c[(k * L + j) % C]) << "register " << k << " lane " << j;
    }
}

TEST(Lanes, ChannelConstantsFollowThePixel) {
    check_const<zot::u8, 3>();
    check_const<zot::s16, 3>();
    check_const<zot::u16, 4>();
    check_const<zot::f32, 3>();
    check_const<zot::s32, 4>();
    check_const<zot::f64, 3>();
    check_const<zot::u8, 1>();
}

}  // namespace
