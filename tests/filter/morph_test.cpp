// 3x3 dilation and erosion of 64f images against a reference that states the order of the
// pairwise steps, M(a, b) = a > b ? a : b (a < b for erosion), so that NaN and signed zeros are
// checked bit for bit; steps of any remainder address rows by bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using Fn = StatusCode (*)(const zot64f*, int, zot64f*, int, ImageSize);

double M(bool mx, double a, double b) { return mx ? (a > b ? a : b) : (a < b ? a : b); }

// Byte images: element x of row y at base + y * step + 8 x, for steps of any remainder.
struct Bytes {
    std::vector<unsigned char> b;
    long base, step;
    Bytes(long base_, long step_, int rows, long rowBytes) : b(size_t(base_ + step_ * (rows - 1) + rowBytes + 64), 0xC3), base(base_), step(step_) {}
    double get(int x, int y) const {
        double v;
        std::memcpy(&v, &b[size_t(base + y * step + 8L * x)], 8);
        return v;
    }
    void set(int x, int y, double v) { std::memcpy(&b[size_t(base + y * step + 8L * x)], &v, 8); }
    unsigned char* at(int x, int y) { return &b[size_t(base + y * step + 8L * x)]; }
};

bool same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, 8) == 0;
}

// One region of w x h outputs with steps `extra` bytes longer than the rows, the source mixed
// from NaN, infinities, signed zeros and small integers: every output bit for bit against the
// reference, and no byte outside the destination rows written.
void check_region(bool mx, int w, int h, int extra, std::mt19937_64& rng) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double specials[] = {0.0, -0.0, nan, inf, -inf, 1.0, -1.0};
    std::uniform_int_distribution<int> pick(0, 9);
    const Fn fn = mx ? zotiDilate3x3_64f_C1R : zotiErode3x3_64f_C1R;
    // The source window: (w + 2) x (h + 2) pixels, the region at (1, 1).
    const long ss = 8L * w + 16 + extra, ds = 8L * w + extra + 5 * (extra % 2);
    Bytes src(extra % 8 + 1, ss, h + 2, 8L * (w + 2)), dst(extra % 5, ds, h, 8L * w);
    for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 2; ++x) {
            const int p = pick(rng);
            src.set(x, y, p < 7 ? specials[p] : double(int(rng() % 7) - 3));
        }
    const Bytes before = dst;
    ASSERT_EQ(fn(reinterpret_cast<const zot64f*>(src.at(1, 1)), int(ss), reinterpret_cast<zot64f*>(dst.at(0, 0)),
                 int(ds), ImageSize{w, h}),
              StatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto hr = [&](int r) { return M(mx, M(mx, src.get(x, r), src.get(x + 1, r)), src.get(x + 2, r)); };
            const double ref = M(mx, hr(y + 2), M(mx, hr(y + 1), hr(y)));
            ASSERT_TRUE(same(dst.get(x, y), ref)) << (mx ? "dilate " : "erode ") << w << "x" << h << " extra " << extra
                                                  << " at " << x << "," << y << ": " << dst.get(x, y) << " vs " << ref;
        }
    // Nothing outside the destination rows is written.
    for (size_t i = 0; i < dst.b.size(); ++i) {
        const long r = long(i) - dst.base;
        const bool in = r >= 0 && r / ds < h && r % ds < 8L * w;
        if (!in) {
            ASSERT_EQ(dst.b[i], before.b[i]) << "byte " << i;
        }
    }
}

TEST(Morph3x3, EveryOutputFollowsOneOrder) {
    auto rng = zt::seeded_rng("morph 3x3");
    for (bool mx : {true, false})
        for (int h = 1; h <= 6; ++h)
            for (int w = 1; w <= 20; ++w)
                for (int extra : {0, 3, 12}) {
                    check_region(mx, w, h, extra, rng);
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

// Rows longer than the portable build's strips of 1024 columns: widths on both sides of one and
// two strip edges, with a last group of one to four columns in the final strip.
TEST(Morph3x3, RowsAcrossStrips) {
    auto rng = zt::seeded_rng("morph 3x3, wide");
    for (bool mx : {true, false})
        for (int w : {1023, 1024, 1025, 1030, 2047, 2050})
            for (int h : {1, 4}) {
                check_region(mx, w, h, w % 2 ? 3 : 0, rng);
                if (::testing::Test::HasFatalFailure()) return;
            }
}

// A lone NaN decides the result only from row y - 1, column x + 1; nine zeros of mixed signs give
// the zero there.
TEST(Morph3x3, DecidingPosition) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (bool mx : {true, false})
        for (int at = 0; at < 9; ++at) {
            zt::Image<zot64f> src(3, 3), dst(1, 1);
            for (int i = 0; i < 9; ++i) src.at(i % 3, i / 3) = i == at ? nan : 1.0;
            (mx ? zotiDilate3x3_64f_C1R : zotiErode3x3_64f_C1R)(&src.at(1, 1), src.step(), dst.ptr(), dst.step(),
                                                                ImageSize{1, 1});
            EXPECT_EQ(std::isnan(dst.at(0, 0)), at == 2) << at;
            for (int i = 0; i < 9; ++i) src.at(i % 3, i / 3) = i == at ? 0.0 : -0.0;
            (mx ? zotiDilate3x3_64f_C1R : zotiErode3x3_64f_C1R)(&src.at(1, 1), src.step(), dst.ptr(), dst.step(),
                                                                ImageSize{1, 1});
            EXPECT_EQ(std::signbit(dst.at(0, 0)), at != 2) << at;
            EXPECT_TRUE(dst.guards_intact());
        }
}

TEST(Morph3x3, ChecksInOrder) {
    zot64f px[64] = {};
    struct C {
        bool s, d;
        int ss, ds;
        ImageSize r;
        StatusCode want;
    };
    for (const C& c : {C{false, true, 0, 0, {0, 0}, StatusNullPointer}, C{true, false, 40, 40, {1, 1}, StatusNullPointer},
                       C{true, true, 0, 40, {0, 1}, StatusBadStep}, C{true, true, 40, -1, {1, 1}, StatusBadStep},
                       C{true, true, 1, 1, {0, 1}, StatusBadSize}, C{true, true, 40, 40, {2, 0}, StatusBadSize},
                       C{true, true, 39, 24, {3, 1}, StatusRowExceedsStep}, C{true, true, 40, 23, {3, 1}, StatusRowExceedsStep},
                       C{true, true, 0x7FFFFFFF, 0x7FFFFFFF, {268435454, 1}, StatusRowExceedsStep},
                       C{true, true, 40, 24, {3, 1}, StatusOk}})
        EXPECT_EQ(zotiDilate3x3_64f_C1R(c.s ? px + 8 : nullptr, c.ss, c.d ? px + 40 : nullptr, c.ds, c.r), c.want)
            << c.ss << " " << c.ds << " " << c.r.width;
}

}  // namespace
