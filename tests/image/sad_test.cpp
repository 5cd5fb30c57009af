// Sum of absolute differences, every type: integer results against an int64 sum rounded by the
// scale factor to nearest with ties to even and saturated, 32f against a single-precision sum in
// template row order, over template sizes from one pixel to the whole source and result rows
// around the sixteen-position block; sums past 2^32; overlapping regions refused by their bytes
// (also where no corner of one lies in the other); the checks in their order; the size query.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

// int64 v / 2^sf rounded to nearest, ties to even; 0 for sf >= 32; saturated to 0x7FFFFFFF.
std::int32_t scaled(std::int64_t v, int sf) {
    if (sf >= 32) return 0;
    std::int64_t q = v >> sf, r = v - (q << sf);
    if (sf > 0 && (2 * r > (std::int64_t(1) << sf) || (2 * r == (std::int64_t(1) << sf) && (q & 1)))) ++q;
    return q > 0x7FFFFFFF ? 0x7FFFFFFF : std::int32_t(q);
}

template <class T>
StatusCode call(const zt::Image<T>& s, ImageSize sr, const zt::Image<T>& t, ImageSize tr, void* d, int ds, int shape, int sf) {
    if constexpr (std::is_same_v<T, zot8u>) return zotiSAD_8u32s_C1RSfs(s.ptr(), s.step(), sr, t.ptr(), t.step(), tr, static_cast<zot32s*>(d), ds, shape, sf);
    else if constexpr (std::is_same_v<T, zot16u>) return zotiSAD_16u32s_C1RSfs(s.ptr(), s.step(), sr, t.ptr(), t.step(), tr, static_cast<zot32s*>(d), ds, shape, sf);
    else if constexpr (std::is_same_v<T, zot16s>) return zotiSAD_16s32s_C1RSfs(s.ptr(), s.step(), sr, t.ptr(), t.step(), tr, static_cast<zot32s*>(d), ds, shape, sf);
    else return zotiSAD_32f_C1R(s.ptr(), s.step(), sr, t.ptr(), t.step(), tr, static_cast<float*>(d), ds, shape);
}

template <class T>
void check(const zt::Image<T>& s, const zt::Image<T>& t, int sf) {
    using D = std::conditional_t<std::is_same_v<T, float>, float, zot32s>;
    const int W = s.width() - t.width() + 1, H = s.height() - t.height() + 1;
    zt::Image<D> d(W, H, 1, zt::misaligned(4));
    ASSERT_EQ(call(s, ImageSize{s.width(), s.height()}, t, ImageSize{t.width(), t.height()}, d.ptr(), d.step(), 0x10000, sf), StatusOk);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::int64_t sum = 0;
            float fsum = 0.0f;
            for (int j = 0; j < t.height(); ++j)
                for (int i = 0; i < t.width(); ++i) {
                    if constexpr (std::is_same_v<T, float>) fsum += std::fabs(s.at(x + i, y + j) - t.at(i, j));
                    else sum += std::llabs(std::int64_t(s.at(x + i, y + j)) - std::int64_t(t.at(i, j)));
                }
            if constexpr (std::is_same_v<T, float>) ASSERT_EQ(d.at(x, y), fsum) << x << "," << y;
            else ASSERT_EQ(d.at(x, y), scaled(sum, sf)) << x << "," << y << " sf " << sf;
        }
    EXPECT_TRUE(d.guards_intact());
}

template <class T>
void suite() {
    auto rng = zt::seeded_rng("sad");
    struct Shape {
        int sw, sh, tw, th;
    };
    const Shape shapes[] = {{1, 1, 1, 1}, {20, 3, 1, 1}, {17, 5, 3, 3}, {40, 6, 8, 2}, {33, 4, 17, 4}, {9, 9, 9, 9}, {50, 3, 2, 3}};
    for (const Shape& sh : shapes)
        for (int sf : {0, 1, 2, 5, 31, 32, 40}) {
            zt::Image<T> s(sh.sw, sh.sh), t(sh.tw, sh.th);
            s.fill_random(rng);
            t.fill_random(rng);
            check(s, t, sf);
            if (std::is_same_v<T, float>) break;
        }
}

TEST(SAD, Random8u) { suite<zot8u>(); }
TEST(SAD, Random16u) { suite<zot16u>(); }
TEST(SAD, Random16s) { suite<zot16s>(); }
TEST(SAD, Random32f) { suite<float>(); }

// Values of 5 and 7 at scale factor 1 give 2 and 4 (ties to even); 32 and more give 0; a 16s
// difference of 65535; sums past 0x7FFFFFFF saturate; sums past 2^32 are exact before scaling.
TEST(SAD, ScalingAndRange) {
    zt::Image<zot8u> s(2, 1), t(1, 1);
    s.at(0, 0) = 5;
    s.at(1, 0) = 7;
    t.at(0, 0) = 0;
    zot32s d[2];
    const int want[][3] = {{1, 2, 4}, {0, 5, 7}, {32, 0, 0}, {33, 0, 0}, {3, 1, 1}};
    for (const auto& w : want) {
        ASSERT_EQ(zotiSAD_8u32s_C1RSfs(s.ptr(), s.step(), ImageSize{2, 1}, t.ptr(), t.step(), ImageSize{1, 1}, d, 8, 0x10000, w[0]), StatusOk);
        EXPECT_EQ(d[0], w[1]) << "sf " << w[0];
        EXPECT_EQ(d[1], w[2]) << "sf " << w[0];
    }
    zt::Image<zot16s> a(1, 1), b(1, 1);
    a.at(0, 0) = 32767;
    b.at(0, 0) = -32768;
    check(a, b, 0);
    zt::Image<zot16u> big(257, 257), zero(257, 257);
    big.fill(65535);
    for (int sf : {0, 1, 4}) check(big, zero, sf);  // 4,328,521,215 before scaling
    zt::Image<zot16u> t200(200, 200), s200(200, 200);
    t200.fill(65535);
    check(s200, t200, 0);  // 2,621,400,000 saturates
}

// The destination may not share a byte with the source or the template, whether or not a corner
// of one region lies in a row of the other; neighbouring bytes are allowed.
TEST(SAD, OverlapByBytes) {
    std::vector<unsigned char> mem(4096, 1);
    unsigned char* base = mem.data();
    // Source: 10 x 10 8u rows 100 bytes apart; template 10 x 8: results 1 x 3.
    zt::Image<zot8u> t(10, 8);
    const ImageSize sr{10, 10}, tr{10, 8};
    struct Case {
        long offset;
        int ds;
        StatusCode want;
    };
    const Case cases[] = {
        {48, 152, StatusUnsupportedMode},  // the middle result row lies in source row 2, no corner does
        {10, 100, StatusOk},               // right after each source row
        {96, 100, StatusOk},               // right before each source row (rows 1 to 3)
        {97, 100, StatusUnsupportedMode},  // the last byte of each result meets the next source row
        {905, 400, StatusUnsupportedMode}, // starts inside the last source row
        {2000, 4, StatusOk},
    };
    for (const Case& k : cases) {
        zot32s* d = reinterpret_cast<zot32s*>(base + k.offset);
        EXPECT_EQ(zotiSAD_8u32s_C1RSfs(base, 100, sr, t.ptr(), t.step(), tr, d, k.ds, 0x10000, 0), k.want) << k.offset;
    }
    // The destination inside the template's memory; also before the scale-factor check.
    zot32s* in_tpl = reinterpret_cast<zot32s*>(t.row(2) + 4);
    EXPECT_EQ(zotiSAD_8u32s_C1RSfs(base, 100, sr, t.ptr(), t.step(), tr, in_tpl, 400, 0x10000, -1), StatusUnsupportedMode);
}

TEST(SAD, ChecksInOrder) {
    zt::Image<zot16u> s(8, 8), t(3, 3);
    zot32s d[64];
    for (zot32s& v : d) v = -7;
    struct Case {
        const zot16u *s, *t;
        zot32s* d;
        int ss, ts, ds, sw, tw, shape, sf;
        StatusCode want;
    };
    const zot16u *ps = s.ptr(), *pt = t.ptr();
    const int S = s.step(), T = t.step();
    const Case cases[] = {
        {nullptr, pt, d, 0, T, 32, 8, 3, 0, -1, StatusNullPointer},
        {ps, pt, nullptr, S, T, 32, 8, 3, 0x10000, 0, StatusNullPointer},
        {ps, pt, d, 0, T, 32, 0, 3, 0x10000, 0, StatusBadStep},
        {ps, pt, d, S, T, 34, 0, 3, 0x10000, 0, StatusBadStep},
        {ps, pt, d, S + 1, T, 32, 8, 3, 0x10000, 0, StatusBadStep},
        {ps, pt, d, S, T, 32, 0, 3, 0, -1, StatusBadSize},
        {ps, pt, d, S, T, 32, 8, -3, 0x10000, 0, StatusBadSize},
        {ps, pt, d, S, T, 32, 8, 3, 0x10100, -1, StatusUnsupportedMode},
        {ps, pt, d, S, T, 32, 8, 3, 0x10000, -1, StatusBadArgument},
        {ps, pt, d, S, T, 32, 2, 3, 0x10000, 0, StatusOk},  // template wider than the source
    };
    for (const Case& k : cases)
        EXPECT_EQ(zotiSAD_16u32s_C1RSfs(k.s, k.ss, ImageSize{k.sw, 8}, k.t, k.ts, ImageSize{k.tw, 3}, k.d, k.ds, k.shape, k.sf), k.want);
    for (zot32s v : d) EXPECT_EQ(v, -7);
    zt::Image<float> f(8, 2);
    float fd[16];
    EXPECT_EQ(zotiSAD_32f_C1R(f.ptr(), 34, ImageSize{8, 2}, f.ptr(), f.step(), ImageSize{1, 1}, fd, 64, 0x10000), StatusBadStep);
}

TEST(SAD, BufferSize) {
    struct Case {
        int sw, tw, type, channels, shape;
        StatusCode want;
    };
    const Case cases[] = {
        {4, 2, 1, 1, 0x10000, StatusOk},      {4, 2, 13, 1, 0x10000, StatusOk},
        {4, 2, 7, 1, 0x10000, StatusOk},      {4, 2, 5, 1, 0x10000, StatusOk},
        {4, 2, 11, 1, 0x10000, StatusBadDataType}, {4, 2, 1, 3, 0x10000, StatusUnsupportedMode},
        {4, 2, 1, 1, 0x10100, StatusUnsupportedMode}, {4, 0, 11, 3, 0, StatusBadSize},
    };
    for (const Case& k : cases) {
        int size = -1;
        EXPECT_EQ(zotiSADGetBufferSize(ImageSize{k.sw, 3}, ImageSize{k.tw, 1}, k.type, k.channels, k.shape, &size), k.want);
        EXPECT_EQ(size, k.want == StatusOk ? 0 : -1);
    }
    EXPECT_EQ(zotiSADGetBufferSize(ImageSize{0, 0}, ImageSize{0, 0}, 0, 0, 0, nullptr), StatusNullPointer);
}

}  // namespace
