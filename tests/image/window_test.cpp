// Window sums along rows and columns over long windows and long columns, against a naive int64
// sum of each window rounded once to single precision: sums that pass 2^24 round once per element
// and nothing drifts down 400 rows. (Every name at every width, step, mask and anchor, the checks
// and their order: the window group of the name-driven harness.)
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

constexpr int kChans[] = {1, 3, 4};

template <class T>
using Fn = StatusCode (*)(const T*, int, float*, int, ImageSize, int, int);

template <class T>
const char* type_of() {
    return std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u" : "16s";
}
// The form of an axis, type and layout, by its name.
template <class T>
Fn<T> form(bool column, int li) {
    const std::string name = std::string("zotiSumWindow") + (column ? "Column_" : "Row_") + type_of<T>() + "32f_C" +
                             std::to_string(kChans[li]) + "R";
    return zt::by_name<Fn<T>>(name);
}

// Sums windows of a source region placed inside a larger image (the margin on every side is the
// mask size) and compares every destination element with float(exact window sum).
template <class T>
void check(std::mt19937_64& rng, bool column, int li, int w, int h, int mask, int anchor, bool constant = false) {
    const int C = kChans[li];
    const int mw = column ? 0 : mask, mh = column ? mask : 0;
    zt::Image<T> src(w + 2 * mw, h + 2 * mh, C);
    if (constant) src.fill(std::numeric_limits<T>::max());
    else src.fill_random(rng);
    zt::Image<float> dst(w, h, C, zt::misaligned(4));
    const T* region = &src.at(mw, mh);
    const Fn<T> f = form<T>(column, li);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f(region, src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask, anchor), StatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < C; ++c) {
                std::int64_t s = 0;
                for (int k = 0; k < mask; ++k)
                    s += column ? src.at(mw + x, mh + y - anchor + k, c) : src.at(mw + x - anchor + k, mh + y, c);
                ASSERT_EQ(dst.at(x, y, c), float(s)) << (column ? "column" : "row") << " C" << C << " mask " << mask
                                                     << " anchor " << anchor << " at " << x << "," << y << "," << c;
            }
    EXPECT_TRUE(dst.guards_intact());
}

// Sums past 2^24 round once per element and nothing drifts along long columns or rows: 16u
// masks of 257 (every output 16,842,496), of 300 rows down 400 rows, and a row window of 40,000
// pixels whose sum passes 2^31; 16s of 513.
TEST(SumWindow, LongWindowsRoundOnce) {
    auto rng = zt::seeded_rng("window long");
    check<zot16u>(rng, false, 0, 9, 2, 257, 0, true);
    check<zot16u>(rng, true, 0, 9, 2, 257, 0, true);
    check<zot16u>(rng, true, 1, 7, 400, 300, 120);
    check<zot16s>(rng, true, 0, 33, 300, 513, 512);
    check<zot16s>(rng, false, 2, 20, 2, 513, 3);
    check<zot16u>(rng, false, 0, 3, 1, 40000, 39999, true);
    check<zot8u>(rng, true, 2, 5, 200, 150, 7);
    zt::Image<zot16u> s(300, 1);
    s.fill(65535);
    float d[4];
    ASSERT_EQ(zotiSumWindowRow_16u32f_C1R(s.ptr(), s.step(), d, 16, ImageSize{4, 1}, 257, 0), StatusOk);
    for (float v : d) EXPECT_EQ(v, 16842496.0f);
}

}  // namespace
