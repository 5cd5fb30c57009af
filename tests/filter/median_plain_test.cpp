// Medians without a border against references that read the window from the memory around the
// region and pick the ((N >> 1) + 1)-th smallest in 64-bit integers: crosses of 5 and 9 values per
// channel (AC4 leaving alpha), the weighted-centre 3x3 median against a window holding the centre
// weight times, and the median of three planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

// Checks three kinds of border-free median by building each output's window by hand as 64-bit
// integers, sorting it and comparing the middle value with the filter's result. Random frames come
// from generators seeded by name, and one generator runs through all cases of a sweep, so adding
// or reordering cases changes the data of later ones. Sources carry a margin wide enough for the
// largest window used, because the filters read around the region they are given. Separate calls
// with bad arguments pin which error wins.
constexpr int M = 2;  // memory around the region

// Sorts its own copy, so the caller's order is kept. The vector must not be empty. Index size / 2
// is the true middle only for odd counts, which every caller supplies: 9 values give index 4, the
// fifth smallest. T cannot be deduced from the argument, so calls must name it.
template <class T>
std::int64_t median_of(std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class T>
using CrossFn = StatusCode (*)(const T*, int, T*, int, ImageSize, MaskCode);

// A marks the variant that must leave the fourth channel alone, so it only has meaning with C
// equal to 4.
template <class T, int C, bool A>
void cross_case(CrossFn<T> fn, int w, int h, MaskCode mask, std::mt19937_64& rng) {
    SCOPED_TRACE(::testing::Message() << "C" << C << (A ? "A" : "") << " " << w << "x" << h << " mask " << mask);
    zt::Image<T> src(w + 2 * M, h + 2 * M, C);
    std::uniform_int_distribution<int> few(0, 3);
    // About three samples in four are random over the type and the rest are 0 to 3, so equal
    // values often meet in one window.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width() * C; ++x)
            src.row(y)[x] = few(rng) ? zt::random_value<T>(rng) : T(few(rng));  // ties
    zt::Image<T> dst(w, h, C);
    // This known pattern is what the alpha check later expects to find unchanged.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * C; ++x) dst.row(y)[x] = T(x + y);
    ASSERT_EQ(fn(&src.at(M, M), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask), StatusOk);
    EXPECT_TRUE(dst.guards_intact());
    const int r = mask == Mask3x3 ? 1 : 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < C; ++c) {
                std::int64_t want;
                if (A && c == 3) {
                    // Repeats the prefill for element x * C + c, with the same narrowing to T. In
                    // 8u, x = 129, c = 3, y = 2 gives 521, stored as 9 on both sides.
                    want = T(x * C + c + y);
                } else {
                    std::vector<std::int64_t> v;
                    for (int d = -r; d <= r; ++d) v.push_back(src.at(M + x + d, M + y, c));
                    // The row loop already took the centre, so d = 0 is skipped to count it once:
                    // 3 + 2 = 5 values for radius 1, 5 + 4 = 9 for radius 2.
                    for (int d = -r; d <= r; ++d)
                        if (d) v.push_back(src.at(M + x, M + y + d, c));
                    want = median_of<T>(v);
                }
                ASSERT_EQ(std::int64_t(dst.at(x, y, c)), want) << x << "," << y << " ch " << c;
            }
}

template <class T>
void cross_all(const char* name, CrossFn<T> c1, CrossFn<T> c3, CrossFn<T> ac4) {
    auto rng = zt::seeded_rng(name);
    for (MaskCode m : {Mask3x3, Mask5x5})
        for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {64, 2}, {67, 5}, {130, 3}}) {
            cross_case<T, 1, false>(c1, w, h, m, rng);
            cross_case<T, 3, false>(c3, w, h, m, rng);
            cross_case<T, 4, true>(ac4, w, h, m, rng);
        }
}

TEST(MedianCross, Matches) {
    cross_all<zot8u>("cross 8u", zotiFilterMedianCross_8u_C1R, zotiFilterMedianCross_8u_C3R,
                     zotiFilterMedianCross_8u_AC4R);
    cross_all<zot16u>("cross 16u", zotiFilterMedianCross_16u_C1R, zotiFilterMedianCross_16u_C3R,
                      zotiFilterMedianCross_16u_AC4R);
    cross_all<zot16s>("cross 16s", zotiFilterMedianCross_16s_C1R, zotiFilterMedianCross_16s_C3R,
                      zotiFilterMedianCross_16s_AC4R);
}

// Each call but the last also breaks rules that are checked later, so the expected status fixes
// the order: pointers, size, steps, mask.
TEST(MedianCross, Checks) {
    zot16s s[64] = {}, d[64] = {};
    EXPECT_EQ(zotiFilterMedianCross_16s_C1R(nullptr, 0, d, 0, ImageSize{0, 0}, 0), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianCross_16s_C1R(s + 20, 0, d, 0, ImageSize{0, 1}, 0), StatusBadSize);
    EXPECT_EQ(zotiFilterMedianCross_16s_C1R(s + 20, 0, d, 8, ImageSize{1, 1}, 0), StatusBadStep);
    EXPECT_EQ(zotiFilterMedianCross_16s_C1R(s + 20, 8, d, 8, ImageSize{1, 1}, 35), StatusBadMaskSize);
}

TEST(MedianWeightedCenter, Matches) {
    auto rng = zt::seeded_rng("weighted centre");
    for (int weight : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100})
        for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {66, 4}}) {
            SCOPED_TRACE(::testing::Message() << "weight " << weight << " " << w << "x" << h);
            zt::Image<zot8u> src(w + 2, h + 2);
            src.fill_random(rng);
            zt::Image<zot8u> dst(w, h);
            // An even weight still filters, but reports that it was lowered.
            ASSERT_EQ(zotiFilterMedianWeightedCenter3x3_8u_C1R(&src.at(1, 1), src.step(), dst.ptr(), dst.step(),
                                                               ImageSize{w, h}, weight),
                      weight % 2 ? StatusOk : StatusWeightLowered);
            EXPECT_TRUE(dst.guards_intact());
            // The reference uses the next lower odd weight, which keeps the count 8 + odd itself
            // odd. Weight 4 becomes 3, giving 11 values and index 5. From 9 copies upwards the
            // centre always wins, since its 8 neighbours cannot push it off the middle.
            const int odd = weight % 2 ? weight : weight - 1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::vector<std::int64_t> v;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            for (int t = 0; t < (dx || dy ? 1 : odd); ++t) v.push_back(src.at(1 + x + dx, 1 + y + dy));
                    ASSERT_EQ(dst.at(x, y), median_of<zot8u>(v)) << x << "," << y;
                }
        }
    zot8u s[16] = {}, d[16] = {};
    EXPECT_EQ(zotiFilterMedianWeightedCenter3x3_8u_C1R(s, 4, nullptr, 4, ImageSize{1, 1}, 0), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianWeightedCenter3x3_8u_C1R(s, 4, d, 4, ImageSize{1, 0}, 0), StatusBadSize);
    EXPECT_EQ(zotiFilterMedianWeightedCenter3x3_8u_C1R(s, 4, d, 0, ImageSize{1, 1}, 0), StatusBadStep);
    // Zero is refused rather than lowered like other even weights. The source starts at s + 5, row
    // 1 and column 1 with a step of 4, so a full 3x3 window lies inside the array.
    EXPECT_EQ(zotiFilterMedianWeightedCenter3x3_8u_C1R(s + 5, 4, d, 4, ImageSize{1, 1}, 0), StatusBadWeight);
    EXPECT_EQ(zotiFilterMedianWeightedCenter3x3_8u_C1R(s + 5, 4, d, 4, ImageSize{1, 1}, -3), StatusBadWeight);
}

TEST(MedianThreePlanes, Matches) {
    auto rng = zt::seeded_rng("three planes");
    for (auto [w, h] : {std::pair{1, 1}, {63, 2}, {64, 3}, {129, 5}}) {
        zt::Image<zot8u> a(w, h), b(w, h), c(w, h), d(w, h);
        a.fill_random(rng);
        b.fill_random(rng);
        c.fill_random(rng);
        // The planes share one step: copy them into one image of three bands of rows.
        zt::Image<zot8u> all(w, 3 * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                all.at(x, y) = a.at(x, y);
                all.at(x, h + y) = b.at(x, y);
                all.at(x, 2 * h + y) = c.at(x, y);
            }
        const zot8u* planes[3] = {all.row(0), all.row(h), all.row(2 * h)};
        ASSERT_EQ(zotiMedian_8u_P3C1R(planes, all.step(), d.ptr(), d.step(), ImageSize{w, h}), StatusOk);
        EXPECT_TRUE(d.guards_intact());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(d.at(x, y), median_of<zot8u>({a.at(x, y), b.at(x, y), c.at(x, y)})) << x << "," << y;
    }
    zot8u p[4] = {}, d[4] = {};
    const zot8u* ok[3] = {p, p, p};
    const zot8u* bad[3] = {p, nullptr, p};
    EXPECT_EQ(zotiMedian_8u_P3C1R(nullptr, 1, d, 1, ImageSize{0, 0}), StatusNullPointer);
    // The array pointer is tested before the size, but its entries only after it: the same null
    // plane gives a size error here and a pointer error once the size is valid.
    EXPECT_EQ(zotiMedian_8u_P3C1R(bad, 1, d, 1, ImageSize{0, 1}), StatusBadSize);
    EXPECT_EQ(zotiMedian_8u_P3C1R(bad, 1, d, 1, ImageSize{1, 1}), StatusNullPointer);
    // Steps are not validated by this function, and with a single row none is needed to reach
    // another row.
    EXPECT_EQ(zotiMedian_8u_P3C1R(ok, -5, d, 0, ImageSize{1, 1}), StatusOk);
}

}  // namespace
