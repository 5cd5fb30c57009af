// Premultiplication by alpha against a reference in int64: round(c * a / M) with M = 255 or 65535
// (M is odd, so no tie occurs: floor((2 c a + M) / 2M)). What the name-driven test
// (tests/names/elementwise_test.cpp) does not do for it: every 8u pair, 16u extremes and random
// values, constant alphas from the argument's low bits, the planar forms (AP4) and their checks,
// and steps that are not tested.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using zt::Image;

template <class T>
i64 full() { return i64(std::numeric_limits<T>::max()); }
template <class T>
i64 ref(i64 c, i64 a) { return (2 * c * a + full<T>()) / (2 * full<T>()); }

template <class T>
void fill(Image<T>& img, std::mt19937& rng) {
    std::uniform_int_distribution<int> u(0, int(full<T>()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width() * img.channels(); ++x) img.row(y)[x] = T(u(rng));
}

TEST(AlphaPremulC, EveryEightBitPairAndTheAlphaLowBits) {
    Image<zot8u> src(256, 1), dst(256, 1);
    for (int c = 0; c < 256; ++c) src.at(c, 0) = zot8u(c);
    for (int arg = 0; arg < 1024; ++arg) {
        ASSERT_EQ(zotiAlphaPremulC_8u_C1R(src.ptr(), src.step(), arg, dst.ptr(), dst.step(), {256, 1}), 0);
        for (int c = 0; c < 256; ++c) ASSERT_EQ(dst.at(c, 0), ref<zot8u>(c, arg & 255)) << c << " " << arg;
    }
    EXPECT_TRUE(dst.guards_intact());
    // Values by hand: 1 x 128 / 255 rounds to 1, 1 x 127 / 255 to 0.
    struct { int c, a, want; } hand[] = {{1, 128, 1}, {1, 127, 0}, {200, 255, 200}, {200, 0, 0}, {7, 0x1FF, 7}};
    for (auto h : hand) {
        zot8u s = zot8u(h.c), d = 0;
        ASSERT_EQ(zotiAlphaPremulC_8u_C1R(&s, 1, h.a, &d, 1, {1, 1}), 0);
        EXPECT_EQ(d, h.want) << h.c << " " << h.a;
    }
}

TEST(AlphaPremulC, SixteenBitExtremesAndRandom) {
    std::mt19937 rng(16);
    const int alphas[] = {0, 1, 2, 32767, 32768, 40000, 65534, 65535, 0x1FFFF};
    Image<zot16u> src(67, 3), dst(67, 3);
    fill(src, rng);
    src.at(0, 0) = 1; src.at(1, 0) = 65535; src.at(2, 0) = 65534; src.at(3, 0) = 0;
    for (int a : alphas) {
        ASSERT_EQ(zotiAlphaPremulC_16u_C1R(src.ptr(), src.step(), a, dst.ptr(), dst.step(), {67, 3}), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 67; ++x) ASSERT_EQ(dst.at(x, y), ref<zot16u>(src.at(x, y), a & 0xFFFF)) << x << " " << a;
    }
    EXPECT_TRUE(dst.guards_intact());
    zot16u one = 1, d = 9;
    zotiAlphaPremulC_16u_C1R(&one, 2, 32768, &d, 2, {1, 1});
    EXPECT_EQ(d, 1);
    zotiAlphaPremulC_16u_C1R(&one, 2, 32767, &d, 2, {1, 1});
    EXPECT_EQ(d, 0);
}

// Planar: three colour planes times plane 3 (AP4R copies it, AP4IR leaves it), or times a
// constant (plane 3 filled with it).
template <class T>
struct Planes {
    std::vector<std::unique_ptr<Image<T>>> q;
    Planes(int w, int h, std::mt19937& rng) {
        for (int k = 0; k < 4; ++k) q.push_back(std::make_unique<Image<T>>(w, h));
        for (auto& i : q) fill(*i, rng);
    }
    T* ptr[4];
    T* const* ptrs() { for (int k = 0; k < 4; ++k) ptr[k] = q[k]->ptr(); return ptr; }
    Image<T>& p(int k) { return *q[k]; }
};

template <class T, class R, class IR, class CR, class CIR>
void planar(R r, IR ir, CR cr, CIR cir) {
    std::mt19937 rng(9);
    for (int w : {1, 7, 33, 64, 65}) {
        const int h = 3;
        Planes<T> s(w, h, rng), d(w, h, rng), io(w, h, rng), cd(w, h, rng), cio(w, h, rng);
        for (int k = 0; k < 4; ++k)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) io.p(k).at(x, y) = cio.p(k).at(x, y) = s.p(k).at(x, y);
        const T* const* sp = s.ptrs();
        const int st = s.p(0).step();
        const int ca = int(full<T>() / 3 + 1);
        ASSERT_EQ(r(sp, st, d.ptrs(), d.p(0).step(), ImageSize{w, h}), 0);
        ASSERT_EQ(ir(io.ptrs(), io.p(0).step(), ImageSize{w, h}), 0);
        ASSERT_EQ(cr(sp, st, ca, cd.ptrs(), cd.p(0).step(), ImageSize{w, h}), 0);
        ASSERT_EQ(cir(ca, cio.ptrs(), cio.p(0).step(), ImageSize{w, h}), 0);
        for (int k = 0; k < 4; ++k)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const i64 c = s.p(k).at(x, y), a = s.p(3).at(x, y);
                    ASSERT_EQ(d.p(k).at(x, y), k == 3 ? a : ref<T>(c, a)) << w << " " << k << " " << x;
                    ASSERT_EQ(io.p(k).at(x, y), k == 3 ? a : ref<T>(c, a)) << w << " " << k << " " << x;
                    ASSERT_EQ(cd.p(k).at(x, y), k == 3 ? ca : ref<T>(c, ca)) << w << " " << k << " " << x;
                    ASSERT_EQ(cio.p(k).at(x, y), k == 3 ? ca : ref<T>(c, ca)) << w << " " << k << " " << x;
                }
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(d.p(k).guards_intact() && io.p(k).guards_intact() && cd.p(k).guards_intact() &&
                        cio.p(k).guards_intact());
    }
}

TEST(AlphaPremul, Planar) {
    planar<zot8u>(zotiAlphaPremul_8u_AP4R, zotiAlphaPremul_8u_AP4IR, zotiAlphaPremulC_8u_AP4R,
                  zotiAlphaPremulC_8u_AP4IR);
    planar<zot16u>(zotiAlphaPremul_16u_AP4R, zotiAlphaPremul_16u_AP4IR, zotiAlphaPremulC_16u_AP4R,
                   zotiAlphaPremulC_16u_AP4IR);
}

// The planar forms: every plane pointer, also plane 3 of a constant form's source, is tested
// before the size; nothing is written on failure (the name-driven test makes the checks of the
// interleaved forms); steps are not tested.
TEST(AlphaPremul, ChecksInOrder) {
    zot8u px[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8] = {};
    zot8u* planes[4] = {px, px + 1, px + 2, nullptr};
    zot8u* good[4] = {out, out + 1, out + 2, out + 3};
    EXPECT_EQ(zotiAlphaPremul_8u_AP4R(planes, 1, good, 1, {1, 1}), -8);
    EXPECT_EQ(zotiAlphaPremulC_8u_AP4R(planes, 1, 9, good, 1, {1, 1}), -8);
    EXPECT_EQ(zotiAlphaPremulC_8u_AP4R(nullptr, 1, 9, good, 1, {1, 1}), -8);
    EXPECT_EQ(zotiAlphaPremulC_8u_AP4IR(9, planes, 1, {0, 0}), -8);
    for (zot8u v : out) EXPECT_EQ(v, 0);
    // Steps are not tested: one row, any step.
    EXPECT_EQ(zotiAlphaPremul_8u_AC4R(px, 0, out, -5, {1, 1}), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[3], 4);
}

}  // namespace
