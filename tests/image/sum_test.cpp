// Sums and means of each channel, what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for them: the extreme values over regions whose totals pass the points where narrow
// lanes are widened, a two-pixel example, 32f within the rounding bound of each hint with every
// hint other than 2 giving one result and narrow regions summed in double under every hint, and
// the step that is not examined.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

constexpr int kChans[] = {1, 3, 4};

template <class T>
using Fn = std::function<StatusCode(const T*, int, ImageSize, double*, int)>;

#define ZT_NOH()
#define ZT_H() , h
#define ZT_ONE(stem, t, L, H) [](const T* a, int as, ImageSize r, double* v, int h) { (void)h; return stem##_##t##_##L(a, as, r, v H()); }
#define ZT_FORMS(T_, t, H)                                                                                \
    template <>                                                                                           \
    Fn<T_> form<T_>(bool mean, int li) {                                                                  \
        using T = T_;                                                                                     \
        static const Fn<T> tab[2][3] = {{ZT_ONE(zotiSum, t, C1R, H), ZT_ONE(zotiSum, t, C3R, H), ZT_ONE(zotiSum, t, C4R, H)}, \
                                        {ZT_ONE(zotiMean, t, C1R, H), ZT_ONE(zotiMean, t, C3R, H), ZT_ONE(zotiMean, t, C4R, H)}}; \
        return tab[mean][li];                                                                             \
    }

template <class T>
Fn<T> form(bool mean, int li);
ZT_FORMS(zot8u, 8u, ZT_NOH)
ZT_FORMS(zot16u, 16u, ZT_NOH)
ZT_FORMS(zot16s, 16s, ZT_NOH)
ZT_FORMS(zot32f, 32f, ZT_H)

template <class T>
void check_integer(zt::Image<T>& img, zt::View<T> v, int li) {
    const int C = kChans[li], w = img.width(), h = img.height();
    std::int64_t s[4] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < C; ++c) s[c] += img.at(x, y, c);
    double sum[5], mean[5];
    for (int k = 0; k < 5; ++k) sum[k] = mean[k] = -7;
    ASSERT_EQ(form<T>(false, li)(v.p, v.step, ImageSize{w, h}, sum, 0), StatusOk);
    ASSERT_EQ(form<T>(true, li)(v.p, v.step, ImageSize{w, h}, mean, 0), StatusOk);
    const double n = double(w) * h;
    for (int c = 0; c < C; ++c) {
        EXPECT_EQ(sum[c], double(s[c])) << "C" << C << " channel " << c << " " << w << "x" << h;
        EXPECT_EQ(mean[c], C == 1 ? double(s[c]) / n : (1.0 / n) * double(s[c]));
    }
    EXPECT_EQ(sum[C], -7);
    EXPECT_EQ(mean[C], -7);
}

// The extreme values over regions whose totals pass the points where narrow lanes are widened.
TEST(SumInteger, ExtremeTotalsAreExact) {
    for (int li = 0; li < 3; ++li) {
        const int w = 700 / kChans[li];
        zt::Image<zot8u> a(w, 800, kChans[li]);
        a.fill(255);
        check_integer(a, zt::view(a, false), li);
        zt::Image<zot16u> b(w, 400, kChans[li]);
        b.fill(65535);
        check_integer(b, zt::view(b, false), li);
        zt::Image<zot16s> c(w, 400, kChans[li]);
        c.fill(-32768);
        check_integer(c, zt::view(c, false), li);
        c.fill(32767);
        check_integer(c, zt::view(c, false), li);
    }
}

TEST(SumInteger, TwoPixelExample) {
    const zot8u px[6] = {10, 20, 30, 11, 21, 31};
    double s[3], m[3];
    ASSERT_EQ(zotiSum_8u_C3R(px, 6, ImageSize{2, 1}, s), StatusOk);
    ASSERT_EQ(zotiMean_8u_C3R(px, 6, ImageSize{2, 1}, m), StatusOk);
    EXPECT_EQ(s[0], 21);
    EXPECT_EQ(s[1], 41);
    EXPECT_EQ(s[2], 61);
    EXPECT_EQ(m[0], 10.5);
    EXPECT_EQ(m[1], 20.5);
    EXPECT_EQ(m[2], 30.5);
}

// 32f: the fast path's error is at most m units of 2^-24 of the sum of magnitudes (m: the most
// additions a partial sum takes, the terms of a channel spread over at least floor(16 / C)
// lanes, then the joins), the precise one's the same in units of 2^-53. Every hint other than 2
// gives one result; regions at most 16 pixels wide (three channels: 13) give hint 2's result
// under every hint.
TEST(SumFloat, WithinTheBoundOfEachHint) {
    auto rng = zt::seeded_rng("sum 32f");
    for (int li = 0; li < 3; ++li)
        for (int w : {1, 3, 8, 13, 14, 16, 17, 33, 64, 100, 257})
            for (int h : {1, 4})
                for (const zt::Layout& lay : zt::layouts(4)) {
                    const int C = kChans[li];
                    zt::Image<float> img(w, h, C, lay);
                    img.fill_random(rng);
                    long double s[4] = {}, a[4] = {};
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            for (int c = 0; c < C; ++c) {
                                s[c] += img.at(x, y, c);
                                a[c] += std::fabs((long double)img.at(x, y, c));
                            }
                    const long double per_lane = 16 / C, m = std::ceil((long double)w * h / per_lane) + per_lane + 4;
                    double got[6][4];
                    const int hints[6] = {0, 1, 3, -1, 2, 2};
                    for (int k = 0; k < 5; ++k)
                        ASSERT_EQ(form<float>(false, li)(img.ptr(), img.step(), ImageSize{w, h}, got[k], hints[k]), StatusOk);
                    const bool narrow = w <= (C == 3 ? 13 : 16);
                    for (int c = 0; c < C; ++c) {
                        for (int k = 1; k < 4; ++k) EXPECT_EQ(got[k][c], got[0][c]);
                        if (narrow) {
                            EXPECT_EQ(got[0][c], got[4][c]) << "narrow " << w << " C" << C;
                        }
                        EXPECT_NEAR(got[0][c], (double)s[c], (double)(m * std::ldexp(1.0L, -24) * a[c]));
                        EXPECT_NEAR(got[4][c], (double)s[c], (double)(m * std::ldexp(1.0L, -53) * a[c]));
                    }
                }
}

// Checks: Mean's result pointer first, then the source and result pointers, then the size; the
// step is not examined (0 reads the first row again). Nothing is written on failure.
TEST(SumChecks, OrderAndUnexaminedStep) {
    zt::Image<zot16s> img(6, 3);
    for (int x = 0; x < 6; ++x) img.at(x, 0) = zot16s(x - 10);
    double v = -7;
    EXPECT_EQ(zotiMean_16s_C1R(nullptr, img.step(), ImageSize{0, 0}, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiSum_16s_C1R(nullptr, img.step(), ImageSize{0, 0}, &v), StatusNullPointer);
    EXPECT_EQ(zotiMean_16s_C1R(img.ptr(), img.step(), ImageSize{0, 3}, &v), StatusBadSize);
    EXPECT_EQ(zotiSum_32f_C3R(reinterpret_cast<const float*>(img.ptr()), 4, ImageSize{1, -1}, &v, 2), StatusBadSize);
    EXPECT_EQ(zotiSum_8u_C4R(reinterpret_cast<const zot8u*>(img.ptr()), 4, ImageSize{0x7FFFFFFF, 1}, &v), StatusSizeOverflow);
    EXPECT_EQ(v, -7);
    ASSERT_EQ(zotiSum_16s_C1R(img.ptr(), 0, ImageSize{6, 3}, &v), StatusOk);
    EXPECT_EQ(v, 3.0 * (0 + 1 + 2 + 3 + 4 + 5 - 60));
    ASSERT_EQ(zotiMean_16s_C1R(img.ptr(), -5, ImageSize{6, 1}, &v), StatusOk);
    EXPECT_EQ(v, (15.0 - 60) / 6);
}

}  // namespace
