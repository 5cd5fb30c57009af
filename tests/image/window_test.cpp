// Window sums along rows and columns, every type and layout, against a naive int64 sum of each
// window rounded once to single precision: masks and anchors at both ends, windows reading the
// memory around the region, long columns and windows whose sums pass 2^24 and 2^31; the
// destination's guards untouched; the checks in their order, and empty regions.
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

constexpr int kChans[] = {1, 3, 4};

template <class T>
using Fn = std::function<StatusCode(const T*, int, float*, int, ImageSize, int, int)>;

#define ZT_FORMS(T, t)                                                                                       \
    template <>                                                                                              \
    Fn<T> form<T>(bool column, int li) {                                                                     \
        static const Fn<T> f[2][3] = {                                                                       \
            {zotiSumWindowRow_##t##32f_C1R, zotiSumWindowRow_##t##32f_C3R, zotiSumWindowRow_##t##32f_C4R},    \
            {zotiSumWindowColumn_##t##32f_C1R, zotiSumWindowColumn_##t##32f_C3R, zotiSumWindowColumn_##t##32f_C4R}}; \
        return f[column][li];                                                                                \
    }
template <class T>
Fn<T> form(bool column, int li);
ZT_FORMS(zot8u, 8u)
ZT_FORMS(zot16u, 16u)
ZT_FORMS(zot16s, 16s)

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
    ASSERT_EQ(form<T>(column, li)(region, src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask, anchor), StatusOk);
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

template <class T>
void suite() {
    auto rng = zt::seeded_rng("window sums");
    for (bool column : {false, true})
        for (int li = 0; li < 3; ++li)
            for (int mask : {1, 2, 3, 7, 64, 257})
                for (int anchor : {0, mask / 2, mask - 1})
                    for (int w : {1, 5, 17, 40})
                        for (int h : {1, 3}) check<T>(rng, column, li, w, h, mask, anchor);
}

TEST(SumWindow, Random8u) { suite<zot8u>(); }
TEST(SumWindow, Random16u) { suite<zot16u>(); }
TEST(SumWindow, Random16s) { suite<zot16s>(); }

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

// Checks in order, and the forms that test no size: an empty region writes nothing and returns 0.
TEST(SumWindow, Checks) {
    zt::Image<zot16u> s(8, 8);
    float d[64];
    for (float& v : d) v = -7;
    const zot16u* p = &s.at(2, 2);
    struct Case {
        bool column;
        int li;
        const zot16u* src;
        float* dst;
        int w, h, mask, anchor;
        StatusCode u16, s16, u8;
    };
    const Case cases[] = {
        {true, 1, nullptr, d, 0, 1, 1, 0, StatusBadSize, StatusBadSize, StatusNullPointer},
        {true, 0, nullptr, d, 0, 1, 1, 0, StatusNullPointer, StatusNullPointer, StatusNullPointer},
        {true, 0, p, d, 0, 1, 1, 0, StatusOk, StatusOk, StatusOk},
        {true, 2, p, d, 1, 0, 0, 0, StatusBadMaskSize, StatusBadMaskSize, StatusBadMaskSize},
        {true, 0, p, d, 1, 1, 2, 2, StatusBadAnchor, StatusBadAnchor, StatusBadAnchor},
        {true, 0, p, d, 1, 1, 2, -1, StatusBadAnchor, StatusBadAnchor, StatusBadAnchor},
        {false, 0, p, nullptr, 0, 0, 0, 0, StatusNullPointer, StatusNullPointer, StatusNullPointer},
        {false, 0, p, d, 1, 0, 0, 5, StatusBadSize, StatusBadMaskSize, StatusBadMaskSize},
        {false, 1, p, d, 0, 1, 1, 0, StatusBadSize, StatusOk, StatusOk},
        {false, 2, p, d, 2, -1, 3, 3, StatusBadSize, StatusBadAnchor, StatusBadAnchor},
        {false, 0, p, d, 1, 1, 3, 3, StatusBadAnchor, StatusBadAnchor, StatusBadAnchor},
    };
    for (const Case& k : cases) {
        const ImageSize r{k.w, k.h};
        EXPECT_EQ(form<zot16u>(k.column, k.li)(k.src, s.step(), k.dst, 64, r, k.mask, k.anchor), k.u16);
        EXPECT_EQ(form<zot16s>(k.column, k.li)(reinterpret_cast<const zot16s*>(k.src), s.step(), k.dst, 64, r, k.mask, k.anchor), k.s16);
        EXPECT_EQ(form<zot8u>(k.column, k.li)(reinterpret_cast<const zot8u*>(k.src), s.step(), k.dst, 64, r, k.mask, k.anchor), k.u8);
    }
    for (float v : d) EXPECT_EQ(v, -7);
}

// Rows an odd number of bytes apart, source and destination: every element is read and written
// where its byte step puts it.
TEST(SumWindow, OddByteSteps) {
    const int w = 21, h = 5, C = 3, mask = 4, anchor = 1;
    const int ss = 2 * (w + mask) * C + 3, ds = 4 * w * C + 6;
    std::vector<unsigned char> src(size_t(ss) * (h + 2 * mask) + 64), dst(size_t(ds) * h + 64, 0);
    std::mt19937_64 rng(7);
    for (unsigned char& b : src) b = static_cast<unsigned char>(rng());
    const auto at = [&](int x, int y, int c) {
        zot16u v;
        std::memcpy(&v, src.data() + 1 + size_t(ss) * (y + mask) + 2 * (size_t(x + mask) * C + c), 2);
        return std::int64_t(v);
    };
    const zot16u* region = reinterpret_cast<const zot16u*>(src.data() + 1 + size_t(ss) * mask + 2 * size_t(mask) * C);
    float* out = reinterpret_cast<float*>(dst.data() + 2);
    for (bool column : {false, true}) {
        ASSERT_EQ(form<zot16u>(column, 1)(region, ss, out, ds, ImageSize{w, h}, mask, anchor), StatusOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < C; ++c) {
                    std::int64_t sum = 0;
                    for (int k = 0; k < mask; ++k) sum += column ? at(x, y - anchor + k, c) : at(x - anchor + k, y, c);
                    float got;
                    std::memcpy(&got, dst.data() + 2 + size_t(ds) * y + 4 * (size_t(x) * C + c), 4);
                    ASSERT_EQ(got, float(sum)) << column << " " << x << "," << y << "," << c;
                }
    }
}

}  // namespace
