// Sum of absolute differences: exact examples of the rounding of the scale factor, a 16s difference
// of 65535, sums past 2^32 and past 0x7FFFFFFF over large templates; overlapping regions refused by
// their bytes (also where no corner of one lies in the other). (Every form over random sizes,
// templates and factors, the checks in their order and the size query run in the name-driven
// harness.)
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
using Sad = StatusCode (*)(const T*, int, ImageSize, const T*, int, ImageSize, zot32s*, int, int, int);

// Every result of one call against the int64 sum scaled by the rule.
template <class T>
void check(Sad<T> f, const zt::Image<T>& s, const zt::Image<T>& t, int sf) {
    const int W = s.width() - t.width() + 1, H = s.height() - t.height() + 1;
    zt::Image<zot32s> d(W, H, 1, zt::misaligned(4));
    ASSERT_EQ(f(s.ptr(), s.step(), ImageSize{s.width(), s.height()}, t.ptr(), t.step(), ImageSize{t.width(), t.height()}, d.ptr(), d.step(),
                0x10000, sf),
              StatusOk);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::int64_t sum = 0;
            for (int j = 0; j < t.height(); ++j)
                for (int i = 0; i < t.width(); ++i) sum += std::llabs(std::int64_t(s.at(x + i, y + j)) - std::int64_t(t.at(i, j)));
            ASSERT_EQ(d.at(x, y), scaled(sum, sf)) << x << "," << y << " sf " << sf;
        }
    EXPECT_TRUE(d.guards_intact());
}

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
    check(&zotiSAD_16s32s_C1RSfs, a, b, 0);
    zt::Image<zot16u> big(257, 257), zero(257, 257);
    big.fill(65535);
    for (int sf : {0, 1, 4}) check(&zotiSAD_16u32s_C1RSfs, big, zero, sf);  // 4,328,521,215 before scaling
    zt::Image<zot16u> t200(200, 200), s200(200, 200);
    t200.fill(65535);
    check(&zotiSAD_16u32s_C1RSfs, s200, t200, 0);  // 2,621,400,000 saturates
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

}  // namespace
