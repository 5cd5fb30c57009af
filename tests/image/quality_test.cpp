// The image quality index, every type and layout, against a double-precision evaluation of
// 4 s12 m1 m2 / ((s11 + s22)(m1^2 + m2^2)) within the bound of single-precision sums; identical,
// anti-correlated, constant and partly constant images; AC4 ignores alpha; the buffer size query
// and the checks in their order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, AC4 };
constexpr int kCh[] = {1, 3, 4};
constexpr int kRep[] = {1, 3, 3};

template <class T>
using Fn = std::function<StatusCode(const T*, int, const T*, int, ImageSize, float*, zot8u*)>;

template <class T>
Fn<T> form(Lay l);
template <>
Fn<zot8u> form<zot8u>(Lay l) {
    const Fn<zot8u> f[3] = {zotiQualityIndex_8u32f_C1R, zotiQualityIndex_8u32f_C3R, zotiQualityIndex_8u32f_AC4R};
    return f[l];
}
template <>
Fn<zot16u> form<zot16u>(Lay l) {
    const Fn<zot16u> f[3] = {zotiQualityIndex_16u32f_C1R, zotiQualityIndex_16u32f_C3R, zotiQualityIndex_16u32f_AC4R};
    return f[l];
}
template <>
Fn<float> form<float>(Lay l) {
    const Fn<float> f[3] = {zotiQualityIndex_32f_C1R, zotiQualityIndex_32f_C3R, zotiQualityIndex_32f_AC4R};
    return f[l];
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
    ASSERT_EQ(form<T>(l)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, got, buf.data()), want_status);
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

template <class T>
void random_suite(double lo, double hi) {
    auto rng = zt::seeded_rng("quality");
    for (Lay l : {C1, C3, AC4})
        for (int w : {1, 5, 16, 17, 33, 100})
            for (int h : {1, 3, 20})
                for (const zt::Layout& lay : zt::layouts(2)) {
                    zt::Image<T> a(w, h, kCh[l], lay), b(w, h, kCh[l], lay);
                    a.fill_random(rng, lo, hi);
                    // The second image: the first plus noise, so that the index is well away from 0.
                    std::uniform_int_distribution<int> noise(-20, 20);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w * kCh[l]; ++x) {
                            const double v = double(a.row(y)[x]) + noise(rng);
                            b.row(y)[x] = T(std::is_integral_v<T> ? std::min(std::max(v, 0.0), double(std::numeric_limits<T>::max())) : v);
                        }
                    const bool flat = w * h == 1;
                    check(a, b, l, flat ? StatusQualityIndexUndefined : StatusOk);
                }
}

TEST(QualityIndex, Random8u) { random_suite<zot8u>(0, 0); }
TEST(QualityIndex, Random16u) { random_suite<zot16u>(0, 0); }
TEST(QualityIndex, Random32f) { random_suite<float>(-50, 300); }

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

TEST(QualityIndex, ChecksInOrder) {
    zt::Image<zot16u> a(4, 2);
    float q = -7;
    zot8u buf[64];
    const zot16u* p = a.ptr();
    const int s = a.step();
    EXPECT_EQ(zotiQualityIndex_16u32f_C1R(p, s, p, s, ImageSize{0, 0}, &q, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiQualityIndex_16u32f_C1R(p, 0, nullptr, s, ImageSize{4, 2}, &q, buf), StatusNullPointer);
    EXPECT_EQ(zotiQualityIndex_16u32f_C1R(p, 0, p, s, ImageSize{4, 0}, &q, buf), StatusBadSize);
    EXPECT_EQ(zotiQualityIndex_16u32f_C1R(p, s, p, 0, ImageSize{4, 2}, &q, buf), StatusBadStep);
    EXPECT_EQ(zotiQualityIndex_16u32f_C1R(p, s, p, s, ImageSize{0x7FFFFFFF, 1}, &q, buf), StatusSizeOverflow);
    EXPECT_EQ(q, -7);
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
