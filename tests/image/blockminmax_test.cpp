// Block extrema, every type: the block arrays and the global values against a scan of each block
// in double, over region and block sizes that give whole and partial blocks (16 by 16 among
// them), the three forms (both arrays, minimum only, maximum only), output arrays with guards; the
// checks in their order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

template <class T>
using Fn = StatusCode (*)(const T*, int, ImageSize, T*, int, T*, int, ImageSize, T*, T*);
template <class T>
Fn<T> form();
template <>
Fn<zot8u> form<zot8u>() { return &zotiBlockMinMax_8u_C1R; }
template <>
Fn<zot16u> form<zot16u>() { return &zotiBlockMinMax_16u_C1R; }
template <>
Fn<zot16s> form<zot16s>() { return &zotiBlockMinMax_16s_C1R; }
template <>
Fn<zot32f> form<zot32f>() { return &zotiBlockMinMax_32f_C1R; }

template <class T>
class BlockMinMax : public testing::Test {};
using Types = testing::Types<zot8u, zot16u, zot16s, zot32f>;
TYPED_TEST_SUITE(BlockMinMax, Types);

// form 0: both arrays, 1: minimum only, 2: maximum only.
template <class T>
void check(const zt::Image<T>& img, int bw, int bh, int which, const char* what) {
    const int w = img.width(), h = img.height();
    const int nbx = (w + bw - 1) / bw, nby = (h + bh - 1) / bh;
    zt::Image<T> lo(nbx, nby), hi(nbx, nby);
    T glo = T(77), ghi = T(77);
    ASSERT_EQ(form<T>()(img.ptr(), img.step(), ImageSize{w, h}, which == 2 ? nullptr : lo.ptr(), lo.step(),
                        which == 1 ? nullptr : hi.ptr(), hi.step(), ImageSize{bw, bh}, &glo, &ghi),
              StatusOk);
    double all_lo = INFINITY, all_hi = -INFINITY;
    for (int r = 0; r < nby; ++r)
        for (int c = 0; c < nbx; ++c) {
            double a = INFINITY, b = -INFINITY;
            for (int y = r * bh; y < std::min(h, r * bh + bh); ++y)
                for (int x = c * bw; x < std::min(w, c * bw + bw); ++x) {
                    a = std::min(a, double(img.at(x, y)));
                    b = std::max(b, double(img.at(x, y)));
                }
            SCOPED_TRACE(testing::Message() << what << " w " << w << " h " << h << " block " << bw << "x" << bh
                                            << " form " << which << " at " << c << "," << r);
            if (which != 2) {
                EXPECT_EQ(double(lo.at(c, r)), a);
            }
            if (which != 1) {
                EXPECT_EQ(double(hi.at(c, r)), b);
            }
            all_lo = std::min(all_lo, a);
            all_hi = std::max(all_hi, b);
        }
    EXPECT_EQ(double(glo), all_lo) << what;  // the image's extremes, whichever arrays are given
    EXPECT_EQ(double(ghi), all_hi) << what;
    EXPECT_TRUE(lo.guards_intact());
    EXPECT_TRUE(hi.guards_intact());
    if (which == 2) {
        for (int r = 0; r < nby; ++r)
            for (int c = 0; c < nbx; ++c) EXPECT_EQ(lo.at(c, r), T(0));
    }
}

// Region sizes around 16 and the register sizes, block sizes that divide them and that do not,
// the 16 by 16 blocks, one-pixel blocks and blocks larger than the region.
TYPED_TEST(BlockMinMax, EveryShapeAgainstAScan) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("block extrema");
    const int sizes[][2] = {{1, 1}, {10, 3}, {15, 17}, {16, 16}, {17, 33}, {33, 16}, {48, 20}, {64, 31},
                            {80, 16}, {112, 40}, {130, 5}};
    const int blocks[][2] = {{16, 16}, {16, 8}, {8, 16}, {4, 3}, {1, 1}, {7, 5}, {64, 2}, {200, 200}, {3, 100}};
    for (const auto& s : sizes)
        for (const auto& b : blocks)
            for (int mis : {0, 1}) {
                zt::Image<T> img(s[0], s[1], 1, zt::misaligned(mis * int(sizeof(T)) + (sizeof(T) > 1 ? 0 : 3)));
                img.fill_random(rng);
                for (int which = 0; which < 3; ++which) check(img, b[0], b[1], which, "random");
                if (std::is_same_v<T, zot32f>) {  // all negative: no lane outside a block may count as 0
                    img.fill_random(rng, -100, -1);
                    check(img, b[0], b[1], 0, "negative");
                }
            }
}

// 16s orders -32768 below 32767, 16u takes 65535 as its maximum; a global value is the image's
// extreme also when its array is absent, and a null global pointer is not written.
TYPED_TEST(BlockMinMax, LimitsAndAbsentArrays) {
    using T = TypeParam;
    zt::Image<T> img(20, 20);
    img.fill(T(5));
    img.at(19, 19) = std::numeric_limits<T>::lowest();
    img.at(3, 17) = std::numeric_limits<T>::max();
    for (int which = 0; which < 3; ++which) check(img, 16, 16, which, "limits");
    zt::Image<T> one(1, 1);
    T lo = 0, hi = 0, glo = 1, ghi = 1;
    one.at(0, 0) = T(9);
    ASSERT_EQ(form<T>()(one.ptr(), one.step(), ImageSize{1, 1}, &lo, 8, &hi, 8, ImageSize{16, 16}, nullptr, nullptr),
              StatusOk);
    EXPECT_EQ(lo, T(9));
    EXPECT_EQ(hi, T(9));
    EXPECT_EQ(glo, T(1));
    EXPECT_EQ(ghi, T(1));
}

// The checks in order; nothing written on failure; array steps measured against ceil(w / bw)
// elements, not required to be whole elements.
TYPED_TEST(BlockMinMax, ChecksInOrder) {
    using T = TypeParam;
    zt::Image<T> img(10, 4);
    img.fill(T(3));
    std::vector<T> lo(64, T(50)), hi(64, T(50));
    const int es = int(sizeof(T)), row = 10 * es;
    struct Case {
        bool nullSrc, nullLo, nullHi;
        int w, h, bw, bh, srcStep, loStep, hiStep;
        StatusCode want;
    };
    const Case cases[] = {
        {true, true, true, 0, 0, 0, 0, 0, 0, 0, StatusNullPointer},
        {false, true, true, 0, 0, 0, 0, 0, 0, 0, StatusNullPointer},
        {false, false, true, 0, 0, 0, 0, 0, 0, 0, StatusBadSize},
        {false, false, false, 10, 0, 4, 4, 0, 0, 0, StatusBadSize},
        {false, false, false, 10, 4, 0, 4, 0, 0, 0, StatusBadSize},
        {false, false, false, 10, 4, 4, 0, 0, 0, 0, StatusBadSize},
        {false, false, false, 10, 4, 4, 4, row - 1, 0, 0, StatusBadStep},
        {false, false, false, 10, 4, 4, 4, row, 3 * es - 1, 3 * es, StatusBadStep},
        {false, false, false, 10, 4, 4, 4, row, 3 * es, 3 * es - 1, StatusBadStep},
        {false, true, false, 10, 4, 4, 4, row, 0, 3 * es - 1, StatusBadStep},
        {false, true, false, 10, 4, 4, 4, row, 0, 3 * es + 1, StatusOk},
    };
    for (const Case& k : cases) {
        std::fill(lo.begin(), lo.end(), T(50));
        std::fill(hi.begin(), hi.end(), T(50));
        T g[2] = {T(50), T(50)};
        const int srcStep = k.srcStep ? k.srcStep : img.step();
        EXPECT_EQ(form<T>()(k.nullSrc ? nullptr : img.ptr(), k.srcStep == row ? img.step() : srcStep,
                            ImageSize{k.w, k.h}, k.nullLo ? nullptr : lo.data(), k.loStep,
                            k.nullHi ? nullptr : hi.data(), k.hiStep, ImageSize{k.bw, k.bh}, &g[0], &g[1]),
                  k.want);
        if (k.want != StatusOk) {
            for (T v : lo) EXPECT_EQ(v, T(50));
            for (T v : hi) EXPECT_EQ(v, T(50));
            EXPECT_EQ(g[0], T(50));
        } else {
            EXPECT_EQ(g[1], T(3));
            EXPECT_EQ(g[0], T(3));
        }
    }
}

}  // namespace
