// Thresholds: the cases the name-driven harness (tests/names/elementwise_test.cpp) does not state,
// which runs every form over every width, step and layout against its rule: NaN elements, signed
// zeros and NaN thresholds in every layout, small integer examples (strict comparisons, 16u against
// 16s order, equal bounds), integer value thresholds at their boundaries, contiguous images walked
// as one row, images large enough to be written with streaming stores, and argument checks at
// particular values (unsigned order of 16u bounds, NaN bounds). Otsu's threshold on small
// histograms worked out by hand. The references state each rule per channel in int64 or double,
// where a comparison with NaN is false.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// --- References ----------------------------------------------------------------------------------

// Comparisons in int64 or double (false with a NaN operand).
template <class T>
bool lt(T a, T b) {
    if constexpr (std::is_same_v<T, float>) return double(a) < double(b);
    else return i64(a) < i64(b);
}
template <class T>
bool le(T a, T b) {
    if constexpr (std::is_same_v<T, float>) return double(a) <= double(b);
    else return i64(a) <= i64(b);
}

enum Var { Clamp, Value, Both };

// The destination element of one thresholded channel: p the source, a, b the threshold and value
// (two-sided: a, b lower threshold and value, c, e upper ones).
template <class T>
T ref(Var var, bool greater, T p, T a, T b, T c, T e) {
    switch (var) {
        case Clamp: return greater ? (lt(a, p) ? a : p) : (lt(p, a) ? a : p);
        case Value: return greater ? (lt(a, p) ? b : p) : (lt(p, a) ? b : p);
        default: return lt(c, p) ? e : le(a, p) ? p : b;
    }
}

template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// NaN, signed zeros and NaN thresholds: one rule in every layout.
TEST(Threshold, FloatCases) {
    struct P {
        const char* what;
        float p, t, v, want_gt, want_lt, want_gtval, want_ltval;
    } const cases[] = {
        {"NaN element", kNaN, 1.0f, 7.0f, kNaN, kNaN, kNaN, kNaN},
        {"NaN threshold", 3.0f, kNaN, 7.0f, 3.0f, 3.0f, 3.0f, 3.0f},
        {"-0 against +0", -0.0f, 0.0f, 7.0f, -0.0f, -0.0f, -0.0f, -0.0f},
        {"+0 against -0", 0.0f, -0.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"above", 2.0f, 1.0f, 7.0f, 1.0f, 2.0f, 7.0f, 2.0f},
        {"below", -kInf, 1.0f, 7.0f, -kInf, 1.0f, -kInf, 7.0f},
    };
    for (const P& c : cases) {
        float d[4], t3[3] = {c.t, c.t, c.t}, v3[3] = {c.v, c.v, c.v}, t4[4] = {c.t, c.t, c.t, c.t};
        float v4[4] = {c.v, c.v, c.v, c.v};
        const float s[4] = {c.p, c.p, c.p, c.p};
        auto check = [&](float want, int n, const char* form) {
            for (int i = 0; i < n; ++i) EXPECT_TRUE(same_bits(d[i], want)) << c.what << " " << form << " ch " << i << ": " << d[i];
        };
        ASSERT_EQ(zotiThreshold_GT_32f_C1R(s, 4, d, 4, {1, 1}, c.t), StatusOk); check(c.want_gt, 1, "GT C1");
        ASSERT_EQ(zotiThreshold_GT_32f_C3R(s, 12, d, 12, {1, 1}, t3), StatusOk); check(c.want_gt, 3, "GT C3");
        ASSERT_EQ(zotiThreshold_LT_32f_AC4R(s, 16, d, 16, {1, 1}, t3), StatusOk); check(c.want_lt, 3, "LT AC4");
        ASSERT_EQ(zotiThreshold_GTVal_32f_C4R(s, 16, d, 16, {1, 1}, t4, v4), StatusOk); check(c.want_gtval, 4, "GTVal C4");
        ASSERT_EQ(zotiThreshold_LTVal_32f_C4R(s, 16, d, 16, {1, 1}, t4, v4), StatusOk); check(c.want_ltval, 4, "LTVal C4");
        ASSERT_EQ(zotiThreshold_Val_32f_AC4R(s, 16, d, 16, {1, 1}, t3, v3, CompareLess), StatusOk); check(c.want_ltval, 3, "Val< AC4");
        ASSERT_EQ(zotiThreshold_LTVal_32f_C1R(s, 4, d, 4, {1, 1}, c.t, c.v), StatusOk); check(c.want_ltval, 1, "LTVal C1");
    }
    // Two-sided: NaN becomes the lower value; the bounds themselves are kept.
    const float s[5] = {kNaN, -6.0f, -5.0f, 5.0f, 6.0f}, want[5] = {-100.0f, -100.0f, -5.0f, 5.0f, 100.0f};
    float d[5];
    ASSERT_EQ(zotiThreshold_LTValGTVal_32f_C1R(s, 20, d, 20, {5, 1}, -5.0f, -100.0f, 5.0f, 100.0f), StatusOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], want[i]) << i;
}

// The examples with small integers: strict comparisons, 16u against 16s order, equal bounds.
TEST(Threshold, IntegerCases) {
    zot8u a[4] = {99, 100, 101, 255}, d[4];
    ASSERT_EQ(zotiThreshold_8u_C1R(a, 4, d, 4, {4, 1}, 100, CompareGreater), StatusOk);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{99, 100, 100, 100}));
    zot8u b[4] = {0, 99, 100, 200};
    ASSERT_EQ(zotiThreshold_8u_C1R(b, 4, d, 4, {4, 1}, 100, CompareLess), StatusOk);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{100, 100, 100, 200}));
    zot16u u = 0x8000, du;
    zot16s s = zot16s(-32768), ds;
    ASSERT_EQ(zotiThreshold_GTVal_16u_C1R(&u, 2, &du, 2, {1, 1}, 1, 7), StatusOk);
    ASSERT_EQ(zotiThreshold_GTVal_16s_C1R(&s, 2, &ds, 2, {1, 1}, 1, 7), StatusOk);
    EXPECT_EQ(du, 7);
    EXPECT_EQ(ds, -32768);
    zot16s e[3] = {4, 5, 6};
    ASSERT_EQ(zotiThreshold_LTValGTVal_16s_C1IR(e, 6, {3, 1}, 5, -1, 5, 1), StatusOk);
    EXPECT_EQ(std::vector<int>(e, e + 3), (std::vector<int>{-1, 5, 1}));
}

// Value thresholds of integers at their boundaries: every element at, one below and one above the
// threshold and at the type's extremes, with thresholds at the extremes too (nothing is beyond the
// largest value nor below the smallest), in whole steps and in the rest of a row, in place and
// not. The rule: the value where the element is strictly beyond the threshold, in int64.
template <class T, class Fo, class Fi>
void value_boundaries(bool greater, Fo out_of_place, Fi in_place) {
    const i64 lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    for (const i64 t : {lo, lo + 1, i64(0), i64(100), hi - 1, hi}) {
        std::vector<T> src;
        for (int rep = 0; rep < 30; ++rep)
            for (const i64 x : {t - 1, t, t + 1, lo, hi, lo + 1, hi - 1})
                if (x >= lo && x <= hi) src.push_back(T(x));
        const int n = int(src.size());
        const T v = T(t == 100 ? 7 : 100);
        std::vector<T> got(src.size()), io = src;
        ASSERT_EQ(out_of_place(src.data(), int(n * sizeof(T)), got.data(), int(n * sizeof(T)), ImageSize{n, 1}, T(t), v), StatusOk);
        ASSERT_EQ(in_place(io.data(), int(n * sizeof(T)), ImageSize{n, 1}, T(t), v), StatusOk);
        for (int i = 0; i < n; ++i) {
            const i64 x = src[i];
            const T want = (greater ? x > t : x < t) ? v : src[i];
            ASSERT_EQ(got[i], want) << (greater ? "GTVal " : "LTVal ") << "t " << t << " x " << x << " at " << i;
            ASSERT_EQ(io[i], want) << "in place: t " << t << " x " << x << " at " << i;
        }
    }
}

TEST(Threshold, IntegerValuesAtTheirBoundaries) {
    value_boundaries<zot8u>(true, zotiThreshold_GTVal_8u_C1R, zotiThreshold_GTVal_8u_C1IR);
    value_boundaries<zot8u>(false, zotiThreshold_LTVal_8u_C1R, zotiThreshold_LTVal_8u_C1IR);
    value_boundaries<zot16u>(true, zotiThreshold_GTVal_16u_C1R, zotiThreshold_GTVal_16u_C1IR);
    value_boundaries<zot16u>(false, zotiThreshold_LTVal_16u_C1R, zotiThreshold_LTVal_16u_C1IR);
    value_boundaries<zot16s>(true, zotiThreshold_GTVal_16s_C1R, zotiThreshold_GTVal_16s_C1IR);
    value_boundaries<zot16s>(false, zotiThreshold_LTVal_16s_C1R, zotiThreshold_LTVal_16s_C1IR);
}

// Contiguous images (walked as one row, the three-channel constants keeping their phase) give the
// bytes of padded ones.
TEST(Threshold, Contiguous) {
    auto rng = zt::seeded_rng("threshold contiguous");
    for (int w : {7, 22, 100}) {
        const int h = 5;
        zt::Image<zot16s> s(w, h, 3);
        s.fill_random(rng);
        std::vector<zot16s> p = s.pixels(), got(p.size());
        const zot16s t[3] = {-100, 0, 300}, v[3] = {1, 2, 3};
        ASSERT_EQ(zotiThreshold_GTVal_16s_C3R(p.data(), w * 6, got.data(), w * 6, {w, h}, t, v), StatusOk);
        for (std::size_t i = 0; i < p.size(); ++i)
            ASSERT_EQ(got[i], i64(p[i]) > i64(t[i % 3]) ? v[i % 3] : p[i]) << w << " " << i;
    }
}

// Out-of-place calls whose traffic reaches half the largest cache write with non-temporal stores:
// the same elements as the plain path.
TEST(Threshold, StreamedImagesGiveThePlainResults) {
    int cache = 0;
    if (zotGetMaxCacheSizeB(&cache) != 0 || cache <= 0 || cache > (64 << 20)) GTEST_SKIP() << "cache size " << cache;
    auto rng = zt::seeded_rng("threshold streamed");
    const int w = 1031, h = cache / 2 / (4 * w) + 2;  // 16u: 4 bytes of traffic per element
    const zt::Layout ld = zt::misaligned(2);
    zt::Image<zot16u> s(w, h, 1), d(w, h, 1, ld);
    s.fill_random(rng);
    ASSERT_EQ(zotiThreshold_LTValGTVal_16u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {w, h}, 1000, 7, 60000, 9),
              StatusOk);
    const auto in = s.pixels(), got = d.pixels();
    for (std::size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(got[k], ref<zot16u>(Both, true, in[k], 1000, 7, 60000, 9)) << k;
    ASSERT_TRUE(d.guards_intact());
}

// --- Argument checks -----------------------------------------------------------------------------

TEST(Threshold, Checks) {
    zot8u s[64] = {}, d[64];
    const zot8u t[4] = {1, 2, 3, 4};
    float f[64] = {};
    const float fl[3] = {0, 0, kNaN}, fg[3] = {1, 1, 1};
    const zot8u lo[3] = {1, 1, 9}, hi[3] = {2, 2, 8};
    const zot16u l16 = 40000, h16 = 30000;
    struct C {
        StatusCode want;
        std::function<StatusCode()> call;
        const char* what;
    } const cases[] = {
        {StatusNullPointer, [&] { return zotiThreshold_8u_C3R(nullptr, 1, d, 1, {1, 1}, t, 2); }, "C3 null before op"},
        {StatusUnsupportedMode, [&] { return zotiThreshold_Val_8u_C3R(nullptr, 1, d, 1, {1, 1}, t, t, 2); }, "Val C3 op first"},
        {StatusNullPointer, [&] { return zotiThreshold_Val_8u_C1R(nullptr, 1, d, 1, {1, 1}, 1, 1, 2); }, "Val C1 null first"},
        {StatusNullPointer, [&] { return zotiThreshold_8u_C3R(s, 1, d, 1, {1, 1}, nullptr, 2); }, "null thresholds"},
        {StatusNullPointer, [&] { return zotiThreshold_GTVal_8u_C4R(s, 4, d, 4, {1, 1}, t, nullptr); }, "null values"},
        {StatusBadSize, [&] { return zotiThreshold_8u_C1R(s, 0, d, 0, {0, 1}, 1, 2); }, "size before step"},
        {StatusBadStep, [&] { return zotiThreshold_LT_8u_AC4R(s, 4, d, 0, {1, 1}, nullptr); }, "step before arrays"},
        {StatusUnsupportedMode, [&] { return zotiThreshold_8u_C1R(s, 1, d, 1, {4, 1}, 1, CompareGreaterOrEqual); }, "op 3"},
        {StatusUnsupportedMode, [&] { return zotiThreshold_32f_AC4IR(f, 16, {1, 1}, f, -1); }, "op -1"},
        {StatusSizeOverflow, [&] { return zotiThreshold_GT_32f_C3R(f, 1, f, 1, {1 << 28, 1}, f); }, "row bytes"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_8u_C3R(s, 3, d, 3, {1, 1}, lo, t, hi, t); }, "order ch 2"},
        {StatusOk, [&] { return zotiThreshold_LTValGTVal_8u_AC4R(s, 4, d, 4, {1, 1}, lo, t, lo, t); }, "equal bounds"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_16u_C1R((zot16u*)s, 2, (zot16u*)d, 2, {1, 1}, l16, 0, h16, 0); }, "16u unsigned"},
        {StatusOk, [&] { return zotiThreshold_LTValGTVal_16s_C1R((zot16s*)s, 2, (zot16s*)d, 2, {1, 1}, -1, 0, 1, 0); }, "16s signed"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_32f_C3R(f, 12, f + 16, 12, {1, 1}, fl, fg, fg, fg); }, "NaN lower"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_32f_C1R(f, 4, f + 16, 4, {1, 1}, 1.0f, 0, 0.5f, 0); }, "32f order"},
    };
    for (const C& c : cases) {
        std::memset(d, 0x5A, sizeof d);
        EXPECT_EQ(c.call(), c.want) << c.what;
        if (c.want != StatusOk) {
            for (zot8u b : d) ASSERT_EQ(b, 0x5A) << c.what << ": written on failure";
        }
    }
}

// --- Otsu ----------------------------------------------------------------------------------------

// The split of largest between-class variance, from the histograms worked out by hand.
TEST(Otsu, SmallHistograms) {
    auto repeat = [](std::vector<int> v, int n) {
        std::vector<int> r;
        for (int x : v)
            for (int i = 0; i < n; ++i) r.push_back(x);
        return r;
    };
    std::vector<int> all(256), ten(10);
    for (int i = 0; i < 256; ++i) all[i] = i;
    for (int i = 0; i < 10; ++i) ten[i] = i;
    std::vector<int> ninety = repeat({20}, 90), tail = repeat({220}, 10);
    ninety.insert(ninety.end(), tail.begin(), tail.end());
    struct C {
        std::vector<int> px;
        int want;
    } const cases[] = {
        {{200}, 0},
        {{77, 77, 77, 77}, 0},
        {{10, 10, 200, 200}, 10},
        {all, 127},
        {ten, 4},
        {repeat({0, 100, 255}, 10), 100},
        {{10, 11, 12, 13, 14, 100, 101, 102, 103, 104}, 14},
        {ninety, 20},
        {{0, 255}, 0},
        {{3, 5, 5, 250}, 5},
    };
    for (const C& c : cases) {
        // As one row and as a column in an image with padded rows.
        const int n = int(c.px.size());
        std::vector<zot8u> row(c.px.begin(), c.px.end());
        zot8u got = 99;
        ASSERT_EQ(zotiComputeThreshold_Otsu_8u_C1R(row.data(), n, {n, 1}, &got), StatusOk);
        EXPECT_EQ(got, c.want) << n << " pixels";
        zt::Image<zot8u> col(1, n);
        for (int y = 0; y < n; ++y) col.at(0, y) = row[y];
        got = 99;
        ASSERT_EQ(zotiComputeThreshold_Otsu_8u_C1R(col.ptr(), col.step(), {1, n}, &got), StatusOk);
        EXPECT_EQ(got, c.want) << n << " pixels as a column";
    }
}

}  // namespace
