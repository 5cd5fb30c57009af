// Sums and means of each channel, what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for them: the extreme values over regions whose totals pass the points where narrow
// lanes are widened, a two-pixel example, and 32f within the rounding bound of each hint with every
// hint other than 2 giving one result and narrow regions summed in double under every hint. (The
// checks and their order, nothing written on failure, and the step that is not examined: there.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

// A sum or mean of a T image: one double a channel.
template <class T>
using Fn = StatusCode (*)(const T*, int, ImageSize, double*);

// An image of 700 elements a row and h rows, every element v: the int64 totals of every channel
// against the sum and the mean (the total divided by the pixel count, one channel; times the
// double reciprocal of the count, several), in double.
template <class T>
void check_integer(T v, int h, int C, Fn<T> sum_f, Fn<T> mean_f) {
    const int w = 700 / C;
    zt::Image<T> img(w, h, C);
    img.fill(v);
    std::int64_t s[4] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < C; ++c) s[c] += img.at(x, y, c);
    double sum[5], mean[5];
    for (int k = 0; k < 5; ++k) sum[k] = mean[k] = -7;
    ASSERT_EQ(sum_f(img.ptr(), img.step(), ImageSize{w, h}, sum), StatusOk);
    ASSERT_EQ(mean_f(img.ptr(), img.step(), ImageSize{w, h}, mean), StatusOk);
    const double n = double(w) * h;
    for (int c = 0; c < C; ++c) {
        EXPECT_EQ(sum[c], double(s[c])) << "C" << C << " channel " << c << " " << w << "x" << h;
        EXPECT_EQ(mean[c], C == 1 ? double(s[c]) / n : (1.0 / n) * double(s[c]));
    }
    EXPECT_EQ(sum[C], -7);
    EXPECT_EQ(mean[C], -7);
}

// The extreme values over regions whose totals pass the points where narrow lanes are widened.
// 560,000 elements of 255 (8u), 280,000 of 65535 (16u) or of the 16s limits, in every layout.
TEST(SumInteger, ExtremeTotalsAreExact) {
    check_integer<zot8u>(zot8u(255), 800, 1, zotiSum_8u_C1R, zotiMean_8u_C1R);
    check_integer<zot8u>(zot8u(255), 800, 3, zotiSum_8u_C3R, zotiMean_8u_C3R);
    check_integer<zot8u>(zot8u(255), 800, 4, zotiSum_8u_C4R, zotiMean_8u_C4R);
    check_integer<zot16u>(zot16u(65535), 400, 1, zotiSum_16u_C1R, zotiMean_16u_C1R);
    check_integer<zot16u>(zot16u(65535), 400, 3, zotiSum_16u_C3R, zotiMean_16u_C3R);
    check_integer<zot16u>(zot16u(65535), 400, 4, zotiSum_16u_C4R, zotiMean_16u_C4R);
    for (zot16s v : {zot16s(-32768), zot16s(32767)}) {
        check_integer<zot16s>(v, 400, 1, zotiSum_16s_C1R, zotiMean_16s_C1R);
        check_integer<zot16s>(v, 400, 3, zotiSum_16s_C3R, zotiMean_16s_C3R);
        check_integer<zot16s>(v, 400, 4, zotiSum_16s_C4R, zotiMean_16s_C4R);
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

// Random 8u images of three and four channels, each channel drawn from its own range so that a
// byte counted in the wrong channel shows: every width from 1 to 70 (rows ending in whole blocks
// of 96 bytes, in 32-byte registers after them and in single bytes) and a tall one whose lanes
// take many additions between two flushes, in each layout, against int64 totals and means.
TEST(SumInteger, ChannelsOfRandom8uImages) {
    auto rng = zt::seeded_rng("sum 8u channels");
    const struct {
        int C;
        Fn<zot8u> sum, mean;
    } forms[] = {{3, zotiSum_8u_C3R, zotiMean_8u_C3R}, {4, zotiSum_8u_C4R, zotiMean_8u_C4R}};
    std::vector<std::pair<int, int>> sizes;
    for (int w = 1; w <= 70; ++w) sizes.push_back({w, 3});
    sizes.push_back({97, 700});
    for (const auto& form : forms)
        for (const auto& [w, h] : sizes)
            for (const zt::Layout& lay : zt::layouts(4)) {
                const int C = form.C;
                zt::Image<zot8u> img(w, h, C, lay);
                std::int64_t s[4] = {};
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < C; ++c) {
                            const int lo = 60 * c, v = lo + int(rng() % 61) + (c == C - 1 ? int(rng() % 16) : 0);
                            img.at(x, y, c) = zot8u(v);
                            s[c] += v;
                        }
                double sum[4], mean[4];
                ASSERT_EQ(form.sum(img.ptr(), img.step(), ImageSize{w, h}, sum), StatusOk);
                ASSERT_EQ(form.mean(img.ptr(), img.step(), ImageSize{w, h}, mean), StatusOk);
                const double n = double(w) * h;
                for (int c = 0; c < C; ++c) {
                    EXPECT_EQ(sum[c], double(s[c])) << "C" << C << " channel " << c << " " << w << "x" << h;
                    EXPECT_EQ(mean[c], (1.0 / n) * double(s[c])) << "C" << C << " channel " << c << " " << w << "x" << h;
                }
            }
}

// 32f: the fast path's error is at most m units of 2^-24 of the sum of magnitudes (m: the most
// additions a partial sum takes, the terms of a channel spread over at least floor(16 / C)
// lanes, then the joins), the precise one's the same in units of 2^-53. Every hint other than 2
// gives one result; regions at most 16 pixels wide (three channels: 13) give hint 2's result
// under every hint.
TEST(SumFloat, WithinTheBoundOfEachHint) {
    auto rng = zt::seeded_rng("sum 32f");
    using F = StatusCode (*)(const float*, int, ImageSize, double*, int);
    const struct {
        int C;
        F sum;
    } forms[] = {{1, zotiSum_32f_C1R}, {3, zotiSum_32f_C3R}, {4, zotiSum_32f_C4R}};
    for (const auto& form : forms)
        for (int w : {1, 3, 8, 13, 14, 16, 17, 33, 64, 100, 257})
            for (int h : {1, 4})
                for (const zt::Layout& lay : zt::layouts(4)) {
                    const int C = form.C;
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
                        ASSERT_EQ(form.sum(img.ptr(), img.step(), ImageSize{w, h}, got[k], hints[k]), StatusOk);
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

}  // namespace
