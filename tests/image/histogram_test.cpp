// Histograms: the spec's sizes, what the initialisers store and the read-back gives, hand-computed
// bins of small images, evenly spaced levels far from zero, and a spec copied away from the address
// it was built at. (Every executor over random images and levels, the queries' sizes and levels,
// and the checks in their order run in the name-driven harness.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = long long;

// A specification in a vector, with its work buffer.
struct Spec {
    std::vector<unsigned char> mem, buf;
    HistogramSpec* p() { return reinterpret_cast<HistogramSpec*>(mem.data() + 3); }  // unaligned on purpose
    Spec(int type, const std::vector<int>& n) {
        int s = 0, b = 0;
        EXPECT_EQ(zotiHistogramGetBufferSize(type, {1, 1}, n.data(), int(n.size()), 0, &s, &b), StatusOk);
        mem.assign(std::size_t(s) + 8, 0xEE);
        buf.assign(std::size_t(b) + 4, 0x77);
    }
    zot8u* buffer() { return buf.data() + 1; }
    int word(int off) const {
        int v;
        std::memcpy(&v, mem.data() + 3 + off, 4);
        return v;
    }
};

TEST(HistogramSpec, SizesAndChecks) {
    int s = -1, b = -1;
    const int one[1] = {256}, three[3] = {2, 3, 4}, four[4] = {2, 2, 2, 2};
    EXPECT_EQ(zotiHistogramGetBufferSize(1, {1, 1}, one, 1, 0, &s, &b), StatusOk);
    EXPECT_EQ(s, 1104);
    EXPECT_EQ(b, 1024);
    EXPECT_EQ(zotiHistogramGetBufferSize(1, {1, 1}, three, 3, 1, &s, &b), StatusOk);
    EXPECT_EQ(s, 116);
    EXPECT_EQ(b, 3072);
    EXPECT_EQ(zotiHistogramGetBufferSize(7, {1, 1}, four, 4, 0, &s, &b), StatusOk);
    EXPECT_EQ(b, 1048576);
    EXPECT_EQ(zotiHistogramGetBufferSize(13, {1, 1}, four, 4, 0, &s, &b), StatusOk);
    EXPECT_EQ(b, 0);
    s = b = -1;
    EXPECT_EQ(zotiHistogramGetBufferSize(12, {1, 1}, three, 3, 0, &s, &b), StatusBadDataType);
    EXPECT_EQ(s, 116);
    EXPECT_EQ(b, 0);
    s = b = -1;
    EXPECT_EQ(zotiHistogramGetBufferSize(1, {1, 1}, three, 2, 0, &s, &b), StatusBadChannelCount);
    EXPECT_EQ(zotiHistogramGetBufferSize(1, {1, 1}, nullptr, 1, 0, &s, &b), StatusNullPointer);
    EXPECT_EQ(zotiHistogramGetBufferSize(1, {1, 0}, one, 1, 0, &s, &b), StatusBadSize);
    const int short1[3] = {2, 1, 2};
    EXPECT_EQ(zotiHistogramGetBufferSize(1, {1, 1}, short1, 3, 0, &s, &b), StatusBadHistogramLevels);
    // 80 + 4 x (2^29 - 20) is 2^31 and does not fit in 31 bits; 80 + 4 x (2^29 - 21) does.
    const int big[1] = {(1 << 29) - 20}, fits[1] = {(1 << 29) - 21};
    EXPECT_EQ(zotiHistogramGetBufferSize(13, {1, 1}, big, 1, 0, &s, &b), StatusSizeOverflow);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(zotiHistogramGetBufferSize(13, {1, 1}, fits, 1, 0, &s, &b), StatusOk);
    EXPECT_EQ(i64(s), 80 + 4 * (i64(1 << 29) - 21));
}

TEST(HistogramSpec, InitStoresTheLevels) {
    const float a[3] = {0.5f, 1.5f, 2.5f}, neg[2] = {-1.5f, 0.0f}, rep[3] = {0, 10, 10};
    const float* pa[1] = {a};
    int n3[1] = {3}, n2[1] = {2};
    Spec s8(1, {3});
    EXPECT_EQ(zotiHistogramInit(2, nullptr, n3, 1, nullptr), StatusBadDataType);
    ASSERT_EQ(zotiHistogramInit(1, pa, n3, 1, s8.p()), StatusOk);
    EXPECT_EQ(s8.word(0), 1);
    EXPECT_EQ(s8.word(4), 1);
    EXPECT_EQ(s8.word(8), 0);
    EXPECT_EQ(unsigned(s8.word(12)), 0x74736968u);
    EXPECT_EQ(s8.word(80), 1);
    EXPECT_EQ(s8.word(84), 2);
    EXPECT_EQ(s8.word(88), 3);
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(s8.word(16 + 4 * c), 0);
        EXPECT_EQ(s8.word(32 + 8 * c) | s8.word(36 + 8 * c), 0);
    }
    float out[3] = {};
    float* po[1] = {out};
    ASSERT_EQ(zotiHistogramGetLevels(s8.p(), po), StatusOk);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 3.0f);
    // A failed call leaves the specification as it was.
    const std::vector<unsigned char> before = s8.mem;
    const float* pr[1] = {rep};
    EXPECT_EQ(zotiHistogramInit(1, pr, n3, 1, s8.p()), StatusBadRange);
    EXPECT_EQ(s8.mem, before);
    const float* pn[1] = {neg};
    Spec s16(7, {2});
    ASSERT_EQ(zotiHistogramInit(7, pn, n2, 1, s16.p()), StatusOk);
    EXPECT_EQ(s16.word(80), -1);
    EXPECT_EQ(s16.word(84), 0);
    // Checks: pointers, channel count, then per channel pointer, count, order.
    const float* pnull[3] = {a, nullptr, a};
    int n33[3] = {3, 1, 3};
    Spec s3(1, {3, 3, 3});
    EXPECT_EQ(zotiHistogramInit(1, pa, n3, 2, s3.p()), StatusBadChannelCount);
    EXPECT_EQ(zotiHistogramInit(1, pnull, n33, 3, s3.p()), StatusNullPointer);
    const float* p3[3] = {a, a, a};
    EXPECT_EQ(zotiHistogramInit(1, p3, n33, 3, s3.p()), StatusBadHistogramLevels);
    // Read-back: every per-channel output pointer is tested; no identifier, -5.
    int n333[3] = {3, 3, 3};
    ASSERT_EQ(zotiHistogramInit(1, p3, n333, 3, s3.p()), StatusOk);
    float o1[3], o3[3];
    float* pout[3] = {o1, nullptr, o3};
    EXPECT_EQ(zotiHistogramGetLevels(s3.p(), pout), StatusNullPointer);
    EXPECT_EQ(zotiHistogramGetLevels(nullptr, pout), StatusNullPointer);
    std::memset(s3.mem.data() + 3 + 12, 0, 4);
    pout[1] = o1;
    EXPECT_EQ(zotiHistogramGetLevels(s3.p(), pout), StatusBadArgument);
}

TEST(HistogramSpec, UniformLevels) {
    const float lo0[1] = {0}, up256[1] = {256}, up255[1] = {255}, up1[1] = {1};
    int n257[1] = {257}, n5[1] = {5};
    Spec s(1, {257});
    ASSERT_EQ(zotiHistogramUniformInit(1, lo0, up256, n257, 1, s.p()), StatusOk);
    for (int i = 0; i <= 256; ++i) ASSERT_EQ(s.word(80 + 4 * i), i);
    EXPECT_EQ(s.word(8), 1);
    EXPECT_EQ(zotiHistogramUniformInit(1, lo0, up255, n257, 1, s.p()), StatusDstRoiClipped);
    EXPECT_EQ(s.word(84), 0);
    for (int i = 0; i <= 256; ++i) ASSERT_EQ(s.word(80 + 4 * i), int(std::trunc(std::fma(double(i), 255.0 / 256, 0.0))));
    Spec f(13, {5});
    ASSERT_EQ(zotiHistogramUniformInit(13, lo0, up1, n5, 1, f.p()), StatusOk);
    const float want[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (int i = 0; i < 5; ++i) {
        float v;
        std::memcpy(&v, f.mem.data() + 3 + 80 + 4 * i, 4);
        EXPECT_EQ(v, want[i]);
    }
    float step;
    std::memcpy(&step, f.mem.data() + 3 + 64, 4);
    EXPECT_EQ(step, 0.25f);
    EXPECT_EQ(zotiHistogramUniformInit(13, up1, lo0, n5, 1, f.p()), StatusBadRange);
    EXPECT_EQ(zotiHistogramUniformInit(13, nullptr, lo0, n5, 1, f.p()), StatusNullPointer);
    EXPECT_EQ(zotiHistogramUniformInit(9, nullptr, lo0, n5, 1, nullptr), StatusBadDataType);
}

TEST(Histogram, SmallHandComputedBins) {
    // 8u, levels 0, 128, 256 / 0, 255 / -10, 300 on every value once.
    zt::Image<zot8u> all(16, 16);
    for (int v = 0; v < 256; ++v) all.at(v % 16, v / 16) = zot8u(v);
    struct Case {
        std::vector<float> lv;
        std::vector<int> want;
    };
    const Case cases[] = {{{0, 128, 256}, {128, 128}}, {{0, 255}, {255}}, {{-10, 300}, {256}},
                          {{0.5f, 3.2f, 100.7f, 255.5f}, {3, 97, 155}}, {{255, 256}, {1}}};
    for (const Case& c : cases) {
        Spec s(1, {int(c.lv.size())});
        const float* p[1] = {c.lv.data()};
        int n[1] = {int(c.lv.size())};
        ASSERT_EQ(zotiHistogramInit(1, p, n, 1, s.p()), StatusOk);
        std::vector<int> got(c.want.size(), -1);
        ASSERT_EQ(zotiHistogram_8u_C1R(all.ptr(), all.step(), {16, 16}, got.data(), s.p(), s.buffer()), StatusOk);
        EXPECT_EQ(got, c.want) << c.lv[0];
    }
    // 16s: uniform -0.9 .. 10 with 11 levels stores 0, 0, 1, ..., 8, 10; the value 0 counts in bin
    // 1 and 8 and 9 in bin 9, for a small region and a large one alike.
    const float lo[1] = {-0.9f}, up[1] = {10};
    int n11[1] = {11};
    Spec s(7, {11});
    ASSERT_EQ(zotiHistogramUniformInit(7, lo, up, n11, 1, s.p()), StatusOk);
    for (int w : {10, 300}) {
        zt::Image<zot16s> img(w, w);
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x) img.at(x, y) = zot16s((x + y) % 12);
        std::vector<int> got(10, -1);
        ASSERT_EQ(zotiHistogram_16s_C1R(img.ptr(), img.step(), {w, w}, got.data(), s.p(), s.buffer()), StatusOk);
        i64 per[12] = {};
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x) ++per[(x + y) % 12];
        const std::vector<int> want = {0, int(per[0]), int(per[1]), int(per[2]), int(per[3]), int(per[4]),
                                       int(per[5]), int(per[6]), int(per[7]), int(per[8] + per[9])};
        EXPECT_EQ(got, want) << w;
    }
    // 32f levels 0, 1, 2: 0, 0.5 and -0 in bin 0, 1 in bin 1, 2 and NaN nowhere.
    const float l3[3] = {0, 1, 2};
    const float* p3[1] = {l3};
    int n3[1] = {3};
    Spec f(13, {3});
    ASSERT_EQ(zotiHistogramInit(13, p3, n3, 1, f.p()), StatusOk);
    const float px[6] = {0, 0.5f, -0.0f, 1, 2, std::numeric_limits<float>::quiet_NaN()};
    int got[2] = {-1, -1};
    ASSERT_EQ(zotiHistogram_32f_C1R(px, 24, {6, 1}, got, f.p(), nullptr), StatusOk);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[1], 1);
    // Uniform 0 .. 1 with 5 levels: 0.25 goes to bin 1; 0 .. 100 with 101 levels: 37.5 to bin 37.
    const float z[1] = {0}, one[1] = {1}, hundred[1] = {100};
    int n5[1] = {5}, n101[1] = {101};
    Spec u(13, {101});
    ASSERT_EQ(zotiHistogramUniformInit(13, z, one, n5, 1, u.p()), StatusOk);
    const float q[2] = {0.25f, 0.9999f};
    int g4[4] = {-1, -1, -1, -1};
    ASSERT_EQ(zotiHistogram_32f_C1R(q, 8, {2, 1}, g4, u.p(), nullptr), StatusOk);
    EXPECT_EQ(g4[1], 1);
    EXPECT_EQ(g4[3], 1);
    ASSERT_EQ(zotiHistogramUniformInit(13, z, hundred, n101, 1, u.p()), StatusOk);
    std::vector<int> g100(100, -1);
    const float r = 37.5f;
    ASSERT_EQ(zotiHistogram_32f_C1R(&r, 4, {1, 1}, g100.data(), u.p(), nullptr), StatusOk);
    EXPECT_EQ(g100[37], 1);
}

// 8u counts past 65535: 701 x 401 pixels (281101 a channel), three in four of each channel the
// value 200 (about 210800 of them) and the rest random, so the bin of 200 passes 2^16 three
// times over, and still once when its count is split into three parts; rows padded (a row's last
// bytes come apart from its whole 64-bit words) and contiguous, one, three and four channels. Each channel against its count of every value in
// int64, with one bin per value (levels 0 .. 256) and with uneven levels 0, 150, 200, 201, 256
// (200 alone in bin 2).
TEST(Histogram, EightBitCountsPastSixteenBits) {
    std::mt19937_64 rng(20270104);
    const int w = 701, h = 401;
    const std::vector<float> uneven = {0, 150, 200, 201, 256};
    for (int ch : {1, 3, 4})
        for (const zt::Layout& lay : zt::layouts(0)) {
            zt::Image<zot8u> img(w, h, ch, lay);
            std::vector<std::vector<i64>> per(std::size_t(ch), std::vector<i64>(256, 0));
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < w * ch; ++i) {
                    const zot8u v = rng() % 4 != 0 ? zot8u(200) : zot8u(rng() % 256);
                    img.row(y)[i] = v;
                    ++per[std::size_t(i % ch)][v];
                }
            for (bool each : {true, false}) {
                std::vector<float> lv(257);
                for (int i = 0; i < 257; ++i) lv[std::size_t(i)] = float(i);
                if (!each) lv = uneven;
                const int n = int(lv.size());
                Spec s(1, std::vector<int>(std::size_t(ch), n));
                const float* p[4] = {lv.data(), lv.data(), lv.data(), lv.data()};
                const int ns[4] = {n, n, n, n};
                ASSERT_EQ(zotiHistogramInit(1, p, ns, ch, s.p()), StatusOk);
                std::vector<std::vector<int>> got(std::size_t(ch), std::vector<int>(std::size_t(n - 1), -1));
                int* hp[4] = {};
                for (int c = 0; c < ch; ++c) hp[c] = got[std::size_t(c)].data();
                const StatusCode st = ch == 1 ? zotiHistogram_8u_C1R(img.ptr(), img.step(), {w, h}, hp[0], s.p(), s.buffer())
                                      : ch == 3 ? zotiHistogram_8u_C3R(img.ptr(), img.step(), {w, h}, hp, s.p(), s.buffer())
                                                : zotiHistogram_8u_C4R(img.ptr(), img.step(), {w, h}, hp, s.p(), s.buffer());
                ASSERT_EQ(st, StatusOk);
                for (int c = 0; c < ch; ++c)
                    for (int b = 0; b + 1 < n; ++b) {
                        i64 want = 0;
                        for (int v = int(lv[std::size_t(b)]); v < int(lv[std::size_t(b) + 1]); ++v) want += per[std::size_t(c)][v];
                        EXPECT_EQ(got[std::size_t(c)][std::size_t(b)], want) << "channels " << ch << " channel " << c << " bin " << b << " padded " << lay.right_pad;
                    }
            }
        }
}

// Evenly spaced 32f levels far from zero: the positions of the values in steps drift by bins, and
// at the ends leave the histogram; every pixel in range is still counted once.
TEST(Histogram, UniformLevelsFarFromZero) {
    const float lo[1] = {1e7f}, up[1] = {1e7f + 300};
    int n[1] = {1001};
    Spec s(13, {1001});
    ASSERT_EQ(zotiHistogramUniformInit(13, lo, up, n, 1, s.p()), StatusOk);
    zt::Image<zot32f> img(97, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 97; ++x) img.at(x, y) = 1e7f + float((x * 41 + y * 977) % 310);
    std::vector<int> got(1000 + 1, -9);
    ASSERT_EQ(zotiHistogram_32f_C1R(img.ptr(), img.step(), {97, 9}, got.data(), s.p(), nullptr), StatusOk);
    i64 inside = 0, total = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 97; ++x) inside += img.at(x, y) < up[0];
    for (int b = 0; b < 1000; ++b) total += got[std::size_t(b)];
    EXPECT_EQ(total, inside);
    EXPECT_EQ(got[1000], -9);
}

// A specification is valid only where it was built: its bytes copied elsewhere are refused by the
// executors and the read-back, with nothing written.
TEST(Histogram, CopiedSpecificationRefused) {
    const float l[3] = {0, 10, 20};
    const float* p[3] = {l, l, l};
    int n[3] = {3, 3, 3};
    Spec s(1, {3, 3, 3}), copy(1, {3, 3, 3});
    ASSERT_EQ(zotiHistogramInit(1, p, n, 3, s.p()), StatusOk);
    copy.mem = s.mem;
    zot8u img[3] = {1, 11, 15};
    int h[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    int* hp[3] = {h[0], h[1], h[2]};
    EXPECT_EQ(zotiHistogram_8u_C3R(img, 3, {1, 1}, hp, copy.p(), copy.buffer()), StatusBadArgument);
    float out[3][3] = {};
    float* op[3] = {out[0], out[1], out[2]};
    EXPECT_EQ(zotiHistogramGetLevels(copy.p(), op), StatusBadArgument);
    for (auto& r : h) EXPECT_EQ(r[0] & r[1], -1);
    EXPECT_EQ(out[0][1] + out[1][1] + out[2][1], 0.0f);
    EXPECT_EQ(zotiHistogram_8u_C3R(img, 3, {1, 1}, hp, s.p(), s.buffer()), StatusOk);
    EXPECT_EQ(h[0][0] + h[1][0] + h[2][0], 1);  // channel 0 holds 1, in [0, 10)
}

}  // namespace
