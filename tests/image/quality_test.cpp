// The image quality index against a double-precision evaluation of
// 4 s12 m1 m2 / ((s11 + s22)(m1^2 + m2^2)) within the bound of single-precision sums: identical,
// anti-correlated, constant and partly constant images; AC4 ignores alpha (NaN included); the
// buffer sizes at their limits. (Every name at every width and step, the checks in their order:
// the quality group of the name-driven harness.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/by_name.h"
#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, AC4 };
constexpr int kCh[] = {1, 3, 4};
constexpr int kRep[] = {1, 3, 3};

template <class T>
using Fn = StatusCode (*)(const T*, int, const T*, int, ImageSize, float*, zot8u*);

// The form of a type and layout, by its name.
template <class T>
Fn<T> form(Lay l) {
    const char* type = std::is_same_v<T, zot8u> ? "8u32f" : std::is_same_v<T, zot16u> ? "16u32f" : "32f";
    const char* layout[] = {"C1R", "C3R", "AC4R"};
    return zt::by_name<Fn<T>>(std::string("zotiQualityIndex_") + type + "_" + layout[l]);
}

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// Runs the index of (a, b) and compares it channel by channel with the rule in double: means of
// each channel, deviations from the means rounded to single precision, sums of products and
// squares. The single-precision sums are within g = (w + h + 32) units of 2^-24 of their
// magnitudes.
template <class T>
void check(const zt::Image<T>& a, const zt::Image<T>& b, Lay l, StatusCode want_status = StatusOk) {
    const int w = a.width(), h = a.height(), R = kRep[l];
    std::vector<zot8u> buf(4096);
    float got[4] = {-7, -7, -7, -7};
    const Fn<T> f = form<T>(l);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, got, buf.data()), want_status);
    EXPECT_EQ(got[R], -7);
    const double n = double(w) * h;
    for (int c = 0; c < R; ++c) {
        double m1 = 0, m2 = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                m1 += a.at(x, y, c);
                m2 += b.at(x, y, c);
            }
        m1 /= n;
        m2 /= n;
        double sxy = 0, sxx = 0, syy = 0, axy = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double p = double(a.at(x, y, c)) - double(float(m1)), q = double(b.at(x, y, c)) - double(float(m2));
                sxy += p * q;
                axy += std::fabs(p * q);
                sxx += p * p;
                syy += q * q;
            }
        const double den = (sxx + syy) * (m1 * m1 + m2 * m2);
        if (!(den >= 1.1920928955078125e-7)) {
            EXPECT_EQ(bits(got[c]), 0xFFC00000u) << "channel " << c;
            continue;
        }
        const double q = 4 * sxy * m1 * m2 / den;
        const double g = (w + h + 32) * std::ldexp(1.0, -24);
        const double tol = 4 * std::fabs(m1 * m2) * g * axy / den + std::fabs(q) * 2 * g + 1e-6;
        EXPECT_NEAR(got[c], q, tol) << "channel " << c << " " << w << "x" << h;
    }
}

// Identical images: 1; an 8u image against 200 minus it: -1; a constant image against a varying
// one: 0; constant pairs and pairs constant in one channel only: NaN there and -210.
TEST(QualityIndex, Examples) {
    auto rng = zt::seeded_rng("quality examples");
    zt::Image<zot8u> a(40, 7, 3), b(40, 7, 3);
    std::uniform_int_distribution<int> v(0, 200);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 120; ++x) {
            a.row(y)[x] = zot8u(v(rng));
            b.row(y)[x] = zot8u(200 - a.row(y)[x]);
        }
    float q[3];
    ASSERT_EQ(zotiQualityIndex_8u32f_C3R(a.ptr(), a.step(), a.ptr(), a.step(), ImageSize{40, 7}, q, a.ptr()), StatusOk);
    for (float x : q) EXPECT_NEAR(x, 1.0, 1e-5);
    check(a, b, C3);
    ASSERT_EQ(zotiQualityIndex_8u32f_C3R(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{40, 7}, q, a.ptr()), StatusOk);
    for (float x : q) EXPECT_LT(x, 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 40; ++x) {
            a.at(x, y, 1) = 9;
            b.at(x, y, 1) = 12;
        }
    check(a, b, C3, StatusQualityIndexUndefined);
    zt::Image<zot8u> k(40, 7, 3);
    k.fill(50);
    ASSERT_EQ(zotiQualityIndex_8u32f_C3R(k.ptr(), k.step(), b.ptr(), b.step(), ImageSize{40, 7}, q, a.ptr()), StatusQualityIndexUndefined);
    EXPECT_EQ(q[0], 0.0f);
    EXPECT_EQ(bits(q[1]), 0xFFC00000u);  // both constant in channel 1
    EXPECT_EQ(q[2], 0.0f);
}

// AC4: the alpha values, NaN included, change nothing.
TEST(QualityIndex, AlphaIgnored) {
    auto rng = zt::seeded_rng("quality alpha");
    zt::Image<float> a(33, 4, 4), b(33, 4, 4);
    a.fill_random(rng);
    b.fill_random(rng);
    float q0[3], q1[3];
    std::vector<zot8u> buf(64);
    ASSERT_EQ(zotiQualityIndex_32f_AC4R(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{33, 4}, q0, buf.data()), StatusOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 33; ++x) {
            a.at(x, y, 3) = std::numeric_limits<float>::quiet_NaN();
            b.at(x, y, 3) = 1e30f;
        }
    ASSERT_EQ(zotiQualityIndex_32f_AC4R(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{33, 4}, q1, buf.data()), StatusOk);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(bits(q0[c]), bits(q1[c]));
}

TEST(QualityIndex, BufferSize) {
    struct Case {
        int type, channels, width, height;
        StatusCode status;
        int size;
    };
    const Case cases[] = {
        {1, 1, 1, 1, StatusOk, 8 * 16 + 64},       {5, 9, 17, 3, StatusOk, 30 * 32 + 64},
        {1, 3, 32, 1, StatusOk, 27 * 32 + 64},     {13, 3, 33, 1, StatusOk, 24 * 48 + 64},
        {13, 1, 16, 9, StatusOk, 8 * 16 + 64},     {7, 1, 4, 4, StatusBadDataType, -1},
        {7, 4, 4, 4, StatusBadDataType, -1},       {1, 4, 4, 4, StatusBadChannel, -1},
        {1, 1, 0, 4, StatusBadSize, -1},           {99, 99, 4, -1, StatusBadSize, -1},
        {5, 3, 0x7FFFFFF0, 1, StatusSizeOverflow, -1}, {1, 1, 268435440, 1, StatusOk, 8 * 268435440 + 64},
    };
    for (const Case& k : cases) {
        int size = -1;
        EXPECT_EQ(zotiQualityIndexGetBufferSize(k.type, k.channels, ImageSize{k.width, k.height}, &size), k.status)
            << k.type << " " << k.channels << " " << k.width;
        EXPECT_EQ(size, k.size);
    }
    EXPECT_EQ(zotiQualityIndexGetBufferSize(1, 1, ImageSize{0, 0}, nullptr), StatusNullPointer);
}

}  // namespace
