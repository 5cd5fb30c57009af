// Shifts by constant counts, what the name-driven test (tests/names/elementwise_test.cpp) does not
// do for them: values stated by hand (signed right shifts of every count class, the sign bit of a
// left shift, per-channel counts with alpha kept) and every width from 1 to 40 at every source
// and destination offset within 16 bytes for the per-channel counts of three-channel 8u.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using u32 = std::uint32_t;

// --- Values stated by hand --------------------------------------------------------------------------------

TEST(Shift, ValuesByHand) {
    zt::Image<zot8u> b(1, 1), bo(1, 1);
    b.at(0, 0) = 0x81;
    ASSERT_EQ(zotiLShiftC_8u_C1R(b.ptr(), b.step(), 1, bo.ptr(), bo.step(), {1, 1}), StatusOk);
    EXPECT_EQ(bo.at(0, 0), 0x02);
    ASSERT_EQ(zotiRShiftC_8u_C1R(b.ptr(), b.step(), 7, bo.ptr(), bo.step(), {1, 1}), StatusOk);
    EXPECT_EQ(bo.at(0, 0), 0x01);

    zt::Image<zot16s> h(2, 1), ho(2, 1);
    h.at(0, 0) = -5;
    h.at(1, 0) = 5;
    const struct {
        u32 c;
        zot16s neg, pos;
    } s16[] = {{1, -3, 2}, {2, -2, 1}, {15, -1, 0}, {16, -1, 0}, {31, -1, 0}, {32, -1, 0}, {40, -1, 0}};
    for (const auto& k : s16) {
        ASSERT_EQ(zotiRShiftC_16s_C1R(h.ptr(), h.step(), k.c, ho.ptr(), ho.step(), {2, 1}), StatusOk);
        EXPECT_EQ(ho.at(0, 0), k.neg) << "count " << k.c;
        EXPECT_EQ(ho.at(1, 0), k.pos) << "count " << k.c;
    }

    zt::Image<zot32s> w(3, 1), wo(3, 1);
    w.at(0, 0) = INT32_MIN;
    w.at(1, 0) = -1;
    w.at(2, 0) = INT32_MAX;
    for (u32 c : {31u, 32u, 1000u}) {
        ASSERT_EQ(zotiRShiftC_32s_C1R(w.ptr(), w.step(), c, wo.ptr(), wo.step(), {3, 1}), StatusOk);
        EXPECT_EQ(wo.pixels(), (std::vector<zot32s>{-1, -1, 0})) << "count " << c;
    }
    w.at(0, 0) = 0x40000000;
    w.at(1, 0) = 1;
    ASSERT_EQ(zotiLShiftC_32s_C1R(w.ptr(), w.step(), 1, wo.ptr(), wo.step(), {2, 1}), StatusOk);
    EXPECT_EQ(wo.at(0, 0), INT32_MIN);
    ASSERT_EQ(zotiLShiftC_32s_C1R(w.ptr(), w.step(), 31, wo.ptr(), wo.step(), {2, 1}), StatusOk);
    EXPECT_EQ(wo.at(1, 0), INT32_MIN);

    // 16u AC4 with counts 20, 3, 20: channel 1 shifted, channels 0 and 2 cleared, alpha kept.
    zt::Image<zot16u> a(1, 1, 4), ao(1, 1, 4);
    a.set_pixels({0xFFFF, 0x1234, 0xFFFF, 0x1111});
    ao.set_pixels({7, 7, 7, 0xABCD});
    const u32 c[3] = {20, 3, 20};
    ASSERT_EQ(zotiLShiftC_16u_AC4R(a.ptr(), a.step(), c, ao.ptr(), ao.step(), {1, 1}), StatusOk);
    EXPECT_EQ(ao.pixels(), (std::vector<zot16u>{0, 0x91A0, 0, 0xABCD}));
}

// --- Every width from 1 to 40 at every source and destination offset within 16 bytes ---------------------

// Per-channel counts of three-channel 8u, whose count register depends on its place in the row and
// whose bytes are shifted in pairs.
TEST(Shift, WidthsAndOffsets) {
    auto rng = zt::seeded_rng("shift offsets");
    const u32 c[3] = {1, 6, 3};
    for (int w = 1; w <= 40; ++w)
        for (int so = 0; so < 16; ++so)
            for (int dof = 0; dof < 16; ++dof) {
                const zt::Layout ls = zt::misaligned(so), ld = zt::misaligned(dof);
                zt::Image<zot8u> s(w, 2, 3, ls), d(w, 2, 3, ld), e(w, 2, 3, ld);
                s.fill_random(rng);
                const auto v = s.pixels();
                ASSERT_EQ(zotiRShiftC_8u_C3R(s.ptr(), s.step(), c, d.ptr(), d.step(), {w, 2}), StatusOk);
                ASSERT_EQ(zotiLShiftC_8u_C3R(s.ptr(), s.step(), c, e.ptr(), e.step(), {w, 2}), StatusOk);
                const auto gr = d.pixels(), gl = e.pixels();
                for (std::size_t i = 0; i < v.size(); ++i) {
                    ASSERT_EQ(i64(gr[i]), i64(v[i]) / (i64(1) << c[i % 3])) << "right w " << w << " offsets " << so << " " << dof << " element " << i;
                    ASSERT_EQ(i64(gl[i]), (i64(v[i]) << c[i % 3]) % 256) << "left w " << w << " offsets " << so << " " << dof << " element " << i;
                }
                ASSERT_TRUE(d.guards_intact() && e.guards_intact()) << "w " << w << " offsets " << so << " " << dof;
            }
}

// Per-channel counts of four-channel 8u (C4, and AC4 whose alpha is kept), in place and not: each
// byte shifted by its own channel's count, counts of 8 and beyond clearing it, at every width
// from 1 to 70 (a whole step of 16 pixels and the rest) and three offsets.
TEST(Shift, FourChannelCountsByChannel) {
    auto rng = zt::seeded_rng("shift four channels");
    const u32 counts[][4] = {{1, 6, 3, 2}, {0, 8, 7, 5}, {9, 0, 2147483648u, 1}, {5, 5, 4, 5}};
    for (const auto& c : counts)
        for (const bool ac4 : {false, true})
            for (const bool left : {false, true})
                for (const bool in_place : {false, true})
                    for (int w = 1; w <= 70; ++w)
                        for (int off : {0, 1, 7}) {
                            const zt::Layout l = zt::misaligned(off);
                            zt::Image<zot8u> s(w, 2, 4, l), d(w, 2, 4, zt::misaligned(off ^ 3));
                            s.fill_random(rng);
                            d.fill_random(rng);
                            const auto v = s.pixels(), before = in_place ? v : d.pixels();
                            zt::Image<zot8u>& out = in_place ? s : d;
                            const auto fn = ac4 ? (left ? zotiLShiftC_8u_AC4R : zotiRShiftC_8u_AC4R) : (left ? zotiLShiftC_8u_C4R : zotiRShiftC_8u_C4R);
                            const auto fi = ac4 ? (left ? zotiLShiftC_8u_AC4IR : zotiRShiftC_8u_AC4IR)
                                                : (left ? zotiLShiftC_8u_C4IR : zotiRShiftC_8u_C4IR);
                            ASSERT_EQ(in_place ? fi(c, s.ptr(), s.step(), {w, 2}) : fn(s.ptr(), s.step(), c, d.ptr(), d.step(), {w, 2}), StatusOk);
                            const auto got = out.pixels();
                            for (std::size_t i = 0; i < v.size(); ++i) {
                                const i64 k = c[i % 4] < 8 ? i64(c[i % 4]) : 8;
                                const i64 want = ac4 && i % 4 == 3 ? i64(before[i]) : left ? (i64(v[i]) << k) % 256 : i64(v[i]) >> k;
                                ASSERT_EQ(i64(got[i]), want) << (left ? "left" : "right") << (ac4 ? " AC4" : " C4") << (in_place ? " in place" : "")
                                                             << " w " << w << " offset " << off << " element " << i;
                            }
                            ASSERT_TRUE(s.guards_intact() && d.guards_intact()) << "w " << w << " offset " << off;
                        }
}

// One count in every colour channel of 8u (C1, C3, C4 and AC4, in place and not): every byte
// shifted by that count alone, the bits it sends across into the neighbouring byte of its 16-bit
// pair never reaching that byte, counts of 8 and beyond clearing it. Widths 1 to 70 and 1000 (the
// body of whole registers and every tail), two rows at two offsets. Expected: (v * 2^k) mod 256
// and floor(v / 2^k) with k = min(count, 8); alpha as it was.
TEST(Shift, OneCountEveryChannel8u) {
    auto rng = zt::seeded_rng("shift one count");
    using Fn = StatusCode (*)(const zot8u*, int, const u32*, zot8u*, int, ImageSize);
    using FnI = StatusCode (*)(const u32*, zot8u*, int, ImageSize);
    const struct {
        int channels;
        bool ac4, left;
        Fn f;
        FnI fi;
    } forms[] = {{3, false, true, zotiLShiftC_8u_C3R, zotiLShiftC_8u_C3IR},   {3, false, false, zotiRShiftC_8u_C3R, zotiRShiftC_8u_C3IR},
                 {4, false, true, zotiLShiftC_8u_C4R, zotiLShiftC_8u_C4IR},   {4, false, false, zotiRShiftC_8u_C4R, zotiRShiftC_8u_C4IR},
                 {4, true, true, zotiLShiftC_8u_AC4R, zotiLShiftC_8u_AC4IR}, {4, true, false, zotiRShiftC_8u_AC4R, zotiRShiftC_8u_AC4IR},
                 {1, false, true, nullptr, nullptr},                          {1, false, false, nullptr, nullptr}};  // C1: the count by value
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w) widths.push_back(w);
    widths.push_back(1000);
    for (const auto& form : forms)
        for (const u32 count : {0u, 1u, 3u, 7u, 8u, 9u, 2147483648u})
            for (const bool in_place : {false, true})
                for (const int w : widths)
                    for (const int off : {0, 5}) {
                        const int C = form.channels;
                        zt::Image<zot8u> s(w, 2, C, zt::misaligned(off)), d(w, 2, C, zt::misaligned(off ^ 3));
                        s.fill_random(rng);
                        d.fill_random(rng);
                        const auto v = s.pixels(), before = in_place ? v : d.pixels();
                        zt::Image<zot8u>& out = in_place ? s : d;
                        const u32 c[4] = {count, count, count, count};
                        StatusCode st;
                        if (C == 1 && in_place) st = (form.left ? zotiLShiftC_8u_C1IR : zotiRShiftC_8u_C1IR)(count, s.ptr(), s.step(), {w, 2});
                        else if (C == 1) st = (form.left ? zotiLShiftC_8u_C1R : zotiRShiftC_8u_C1R)(s.ptr(), s.step(), count, d.ptr(), d.step(), {w, 2});
                        else if (in_place) st = form.fi(c, s.ptr(), s.step(), {w, 2});
                        else st = form.f(s.ptr(), s.step(), c, d.ptr(), d.step(), {w, 2});
                        ASSERT_EQ(st, StatusOk);
                        const i64 k = count < 8 ? i64(count) : 8;
                        const auto got = out.pixels();
                        for (std::size_t i = 0; i < v.size(); ++i) {
                            const i64 want = form.ac4 && i % 4 == 3 ? i64(before[i]) : form.left ? (i64(v[i]) << k) % 256 : i64(v[i]) >> k;
                            ASSERT_EQ(i64(got[i]), want) << (form.left ? "left" : "right") << " C" << C << (form.ac4 ? " AC4" : "")
                                                         << (in_place ? " in place" : "") << " count " << count << " w " << w
                                                         << " offset " << off << " element " << i;
                        }
                        ASSERT_TRUE(s.guards_intact() && d.guards_intact()) << "w " << w << " offset " << off;
                    }
}

}  // namespace
