// Bitwise logic, what the name-driven test (tests/names/elementwise_test.cpp) does not do for it:
// values stated by hand (the sign bit, alpha from the destination), every width from 1 to 40 at
// every source and destination offset within 16 bytes for the three-channel and the alpha-keeping
// constant forms, and a source at the destination's address with another step.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

// --- Values stated by hand --------------------------------------------------------------------------------

TEST(Bitwise, ValuesByHand) {
    zt::Image<zot32s> s(3, 1), d(3, 1);
    s.at(0, 0) = -1;
    s.at(1, 0) = 0x7FFFFFFF;
    s.at(2, 0) = 0x12345678;
    ASSERT_EQ(zotiXorC_32s_C1R(s.ptr(), s.step(), zot32s(0x80000000u), d.ptr(), d.step(), {3, 1}), StatusOk);
    EXPECT_EQ(d.at(0, 0), 0x7FFFFFFF);
    EXPECT_EQ(d.at(1, 0), -1);
    EXPECT_EQ(d.at(2, 0), zot32s(0x92345678u));
    ASSERT_EQ(zotiAndC_32s_C1R(s.ptr(), s.step(), 0x7FFFFFFF, d.ptr(), d.step(), {3, 1}), StatusOk);
    EXPECT_EQ(d.at(0, 0), 0x7FFFFFFF);
    EXPECT_EQ(d.at(2, 0), 0x12345678);

    // Alpha: the destination's, never the source's.
    zt::Image<zot8u> a(2, 1, 4), b(2, 1, 4), o(2, 1, 4);
    a.set_pixels({1, 2, 3, 0x12, 4, 5, 6, 0x34});
    b.set_pixels({0xF0, 0xF0, 0xF0, 0x12, 0x0F, 0x0F, 0x0F, 0x34});
    o.set_pixels({9, 9, 9, 0x56, 9, 9, 9, 0x56});
    ASSERT_EQ(zotiXor_8u_AC4R(a.ptr(), a.step(), b.ptr(), b.step(), o.ptr(), o.step(), {2, 1}), StatusOk);
    EXPECT_EQ(o.pixels(), (std::vector<zot8u>{0xF1, 0xF2, 0xF3, 0x56, 0x0B, 0x0A, 0x09, 0x56}));
    ASSERT_EQ(zotiNot_8u_AC4IR(o.ptr(), o.step(), {2, 1}), StatusOk);
    EXPECT_EQ(o.pixels(), (std::vector<zot8u>{0x0E, 0x0D, 0x0C, 0x56, 0xF4, 0xF5, 0xF6, 0x56}));
}

// --- Every width from 1 to 40 at every source and destination offset within 16 bytes ---------------------

// The three-channel constant (whose register depends on its place in the row) and the alpha-keeping
// constant form, where a phase or a mask that followed the address instead of the pixel would show.
TEST(Bitwise, WidthsAndOffsets) {
    auto rng = zt::seeded_rng("bitwise offsets");
    const zot8u c3[3] = {1, 2, 4}, ones[3] = {0xFF, 0xFF, 0xFF};
    for (int w = 1; w <= 40; ++w)
        for (int so = 0; so < 16; ++so)
            for (int dof = 0; dof < 16; ++dof) {
                const zt::Layout ls = zt::misaligned(so), ld = zt::misaligned(dof);
                zt::Image<zot8u> s3(w, 2, 3, ls), d3(w, 2, 3, ld), s4(w, 2, 4, ls), d4(w, 2, 4, ld);
                s3.fill_random(rng);
                s4.fill_random(rng);
                d4.fill_random(rng);
                const auto v3 = s3.pixels(), v4 = s4.pixels(), before = d4.pixels();
                ASSERT_EQ(zotiOrC_8u_C3R(s3.ptr(), s3.step(), c3, d3.ptr(), d3.step(), {w, 2}), StatusOk);
                ASSERT_EQ(zotiXorC_8u_AC4R(s4.ptr(), s4.step(), ones, d4.ptr(), d4.step(), {w, 2}), StatusOk);
                const auto g3 = d3.pixels(), g4 = d4.pixels();
                for (std::size_t i = 0; i < g3.size(); ++i)
                    ASSERT_EQ(g3[i], zot8u(v3[i] | c3[i % 3])) << "OrC C3 w " << w << " offsets " << so << " " << dof << " element " << i;
                for (std::size_t i = 0; i < g4.size(); ++i)
                    ASSERT_EQ(g4[i], i % 4 == 3 ? before[i] : zot8u(255 - v4[i])) << "XorC AC4 w " << w << " offsets " << so << " " << dof
                                                                                   << " element " << i;
                ASSERT_TRUE(d3.guards_intact() && d4.guards_intact()) << "w " << w << " offsets " << so << " " << dof;
            }
}

// --- A source at the destination's address with another step ----------------------------------------------

// In place needs the same pointer and the same step. With a source step twice the destination's,
// destination row y is source row y, which lies at row 2y of the destination's rows, combined
// with the constant; rows are written in order, so no source row is overwritten before it is read.
TEST(Bitwise, SamePointerOtherStepIsNotInPlace) {
    const int w = 70, h = 5;
    for (int ch : {1, 3, 4}) {
        const int row = w * ch, step = row + 13;
        std::vector<zot8u> mem(std::size_t(step) * 2 * h), orig;
        for (std::size_t i = 0; i < mem.size(); ++i) mem[i] = zot8u(i * 37 + 11);
        orig = mem;
        const zot8u c[4] = {0x5A, 0xC3, 0x0F, 0xFF};
        zot8u* p = mem.data();
        const ImageSize r{w, h};
        StatusCode st = StatusOk;
        if (ch == 1) st = zotiXorC_8u_C1R(p, 2 * step, c[0], p, step, r);
        else if (ch == 3) st = zotiXorC_8u_C3R(p, 2 * step, c, p, step, r);
        else st = zotiXorC_8u_AC4R(p, 2 * step, c, p, step, r);
        ASSERT_EQ(st, StatusOk);
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < row; ++i) {
                const zot8u src = orig[std::size_t(2 * y * step + i)];
                const zot8u want = ch == 4 && i % 4 == 3 ? orig[std::size_t(y * step + i)] : zot8u(src ^ c[i % ch]);
                ASSERT_EQ(mem[std::size_t(y * step + i)], want) << "channels " << ch << " row " << y << " byte " << i;
            }
        // Bytes beyond each destination row are untouched.
        for (int y = 0; y < h; ++y)
            for (int i = row; i < step; ++i) ASSERT_EQ(mem[std::size_t(y * step + i)], orig[std::size_t(y * step + i)]);
    }
}

}  // namespace
