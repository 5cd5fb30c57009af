// Zigzag scan of 8x8 blocks against the scan written out position by position, both directions,
// each the inverse of the other; the pointer checks with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "support/image.h"
#include "zotip.h"

namespace {

// The natural index 8u + v of the i-th coefficient of the scan.
constexpr int kScan[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                           12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                           35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                           58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

TEST(Zigzag8x8, BothDirectionsFollowTheScanAndUndoEachOther) {
    auto rng = zt::seeded_rng("zigzag");
    for (int t = 0; t < 50; ++t) {
        std::array<zot16s, 64> src, fwd, inv, back;
        for (auto& v : src) v = zot16s(rng());
        ASSERT_EQ(zotiZigzagFwd8x8_16s_C1(src.data(), fwd.data()), 0);
        ASSERT_EQ(zotiZigzagInv8x8_16s_C1(src.data(), inv.data()), 0);
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(fwd[i], src[kScan[i]]) << i;
            ASSERT_EQ(inv[kScan[i]], src[i]) << i;
        }
        zotiZigzagInv8x8_16s_C1(fwd.data(), back.data());
        ASSERT_EQ(back, src);
        zotiZigzagFwd8x8_16s_C1(inv.data(), back.data());
        ASSERT_EQ(back, src);
    }
}

TEST(Zigzag8x8, NullPointersWriteNothing) {
    std::array<zot16s, 64> a{}, b;
    b.fill(5);
    EXPECT_EQ(zotiZigzagFwd8x8_16s_C1(nullptr, b.data()), -8);
    EXPECT_EQ(zotiZigzagFwd8x8_16s_C1(a.data(), nullptr), -8);
    EXPECT_EQ(zotiZigzagInv8x8_16s_C1(nullptr, b.data()), -8);
    EXPECT_EQ(zotiZigzagInv8x8_16s_C1(a.data(), nullptr), -8);
    for (zot16s v : b) EXPECT_EQ(v, 5);
}

}  // namespace

TEST(Zigzag8x8, InPlaceAndAtAnyAddress) {
    // The block read whole before any of it is written: the source may be the destination. Blocks
    // at every 2-byte offset within a cache line, in place and out of place.
    auto rng = zt::seeded_rng("zigzag in place");
    for (bool forward : {true, false})
        for (int off = 0; off < 32; ++off) {
            std::array<zot16s, 64 + 32> mem;
            std::array<zot16s, 64> src;
            for (auto& v : src) v = zot16s(rng());
            std::copy(src.begin(), src.end(), mem.begin() + off);
            zot16s* p = mem.data() + off;
            ASSERT_EQ((forward ? zotiZigzagFwd8x8_16s_C1 : zotiZigzagInv8x8_16s_C1)(p, p), 0);
            for (int i = 0; i < 64; ++i) {
                if (forward) ASSERT_EQ(p[i], src[kScan[i]]) << off << " " << i;
                else ASSERT_EQ(p[kScan[i]], src[i]) << off << " " << i;
            }
        }
}
