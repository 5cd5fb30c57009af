// Per-pixel extrema of two images (MinEvery, MaxEvery), every form: against the rule "a when a is
// strictly better than b, b otherwise" in double, compared bit for bit (so +0 against -0 and NaN
// pairs must give b), over widths around every register size, padded and misaligned rows; AC4
// leaves alpha as it was; the checks in their order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, C4, AC4 };
constexpr int kCh[] = {1, 3, 4, 4};

template <class T>
using FnI = StatusCode (*)(const T*, int, T*, int, ImageSize);
template <class T>
using FnR = StatusCode (*)(const T*, int, const T*, int, T*, int, ImageSize);

#define ZT_IN_PLACE(T, t)                                                                                   \
    template <>                                                                                             \
    FnI<T> in_place<T>(bool low, Lay l) {                                                                   \
        static const FnI<T> f[2][4] = {{&zotiMaxEvery_##t##_C1IR, &zotiMaxEvery_##t##_C3IR,                  \
                                        &zotiMaxEvery_##t##_C4IR, &zotiMaxEvery_##t##_AC4IR},                \
                                       {&zotiMinEvery_##t##_C1IR, &zotiMinEvery_##t##_C3IR,                  \
                                        &zotiMinEvery_##t##_C4IR, &zotiMinEvery_##t##_AC4IR}};               \
        return f[low][l];                                                                                   \
    }
#define ZT_OUT(T, t)                                                                                        \
    template <>                                                                                             \
    FnR<T> out_of_place<T>(bool low) { return low ? &zotiMinEvery_##t##_C1R : &zotiMaxEvery_##t##_C1R; }
template <class T>
FnI<T> in_place(bool low, Lay l);
template <class T>
FnR<T> out_of_place(bool low);
ZT_IN_PLACE(zot8u, 8u)
ZT_IN_PLACE(zot16u, 16u)
ZT_IN_PLACE(zot16s, 16s)
ZT_IN_PLACE(zot32f, 32f)
ZT_OUT(zot8u, 8u)
ZT_OUT(zot16u, 16u)
ZT_OUT(zot32f, 32f)
template <>
FnR<zot16s> out_of_place<zot16s>(bool) { return nullptr; }  // no out-of-place 16s form

template <class T>
T rule(bool low, T a, T b) {
    const double x = double(a), y = double(b);
    return (low ? x < y : x > y) ? a : b;
}

template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// Values that make every pair kind likely: equal values, signed zeros, NaN, infinities.
template <class T, class Rng>
void fill(zt::Image<T>& img, Rng& rng) {
    img.fill_random(rng, -5, 5);
    if constexpr (std::is_same_v<T, float>) {
        const float odd[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 1.0f};
        std::uniform_int_distribution<int> d(0, 11);
        for (int y = 0; y < img.height(); ++y)
            for (int i = 0; i < img.width() * img.channels(); ++i) {
                const int k = d(rng);
                if (k < 6) img.row(y)[i] = odd[k];
            }
    } else {
        std::uniform_int_distribution<int> d(0, 3);
        for (int y = 0; y < img.height(); ++y)
            for (int i = 0; i < img.width() * img.channels(); ++i)
                if (d(rng) == 0) img.row(y)[i] = T(7);
    }
}

template <class T>
class Every : public testing::Test {};
using Types = testing::Types<zot8u, zot16u, zot16s, zot32f>;
TYPED_TEST_SUITE(Every, Types);

TYPED_TEST(Every, EveryFormAgainstTheRule) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("every");
    for (bool low : {true, false})
        for (Lay l : {C1, C3, C4, AC4})
            for (int w : {1, 2, 3, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 129})
                for (int mis : {0, int(sizeof(T)) * 3}) {
                    const int h = 3, n = w * kCh[l];
                    zt::Layout la, lb;
                    la.misalign = mis;
                    zt::Image<T> a(w, h, kCh[l], la), b(w, h, kCh[l], lb);
                    fill(a, rng);
                    fill(b, rng);
                    const std::vector<T> b0 = b.pixels();
                    std::vector<T> want(b0.size());
                    const std::vector<T> av = a.pixels();
                    for (size_t i = 0; i < want.size(); ++i)
                        want[i] = (l == AC4 && i % 4 == 3) ? b0[i] : rule(low, av[i], b0[i]);
                    if (l == C1 && out_of_place<T>(low)) {
                        zt::Image<T> d(w, h, 1);
                        ASSERT_EQ(out_of_place<T>(low)(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), ImageSize{w, h}), StatusOk);
                        const auto got = d.pixels();
                        for (size_t i = 0; i < got.size(); ++i)
                            ASSERT_TRUE(same_bits(got[i], want[i])) << "out of place low " << low << " w " << w << " i " << i
                                                                    << " a " << double(av[i]) << " b " << double(b0[i]);
                        EXPECT_TRUE(d.guards_intact());
                    }
                    ASSERT_EQ(in_place<T>(low, l)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}), StatusOk);
                    const auto got = b.pixels();
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_TRUE(same_bits(got[i], want[i])) << "in place low " << low << " layout " << l << " w " << w
                                                                << " i " << i << " a " << double(av[i]) << " b " << double(b0[i]);
                    EXPECT_TRUE(b.guards_intact());
                    (void)n;
                }
}

// In place: a null pointer -8, then a bad size -6, then a step below 1 -14; out of place the same
// over three pointers and three steps. Nothing written.
TYPED_TEST(Every, ChecksInOrder) {
    using T = TypeParam;
    T s[8] = {T(1), T(1), T(1), T(1), T(1), T(1), T(1), T(1)};
    T d[8] = {};
    for (bool low : {true, false}) {
        for (Lay l : {C1, C3, C4, AC4}) {
            const auto f = in_place<T>(low, l);
            EXPECT_EQ(f(nullptr, 0, d, 0, ImageSize{0, 0}), StatusNullPointer);
            EXPECT_EQ(f(s, 0, nullptr, 0, ImageSize{0, 0}), StatusNullPointer);
            EXPECT_EQ(f(s, 0, d, 0, ImageSize{0, 1}), StatusBadSize);
            EXPECT_EQ(f(s, 0, d, 64, ImageSize{1, 1}), StatusBadStep);
            EXPECT_EQ(f(s, 64, d, -1, ImageSize{1, 1}), StatusBadStep);
        }
        if (const auto g = out_of_place<T>(low)) {
            EXPECT_EQ(g(s, 0, s, 0, nullptr, 0, ImageSize{0, 0}), StatusNullPointer);
            EXPECT_EQ(g(s, 0, nullptr, 0, d, 0, ImageSize{0, 0}), StatusNullPointer);
            EXPECT_EQ(g(s, 0, s, 0, d, 0, ImageSize{2, 0}), StatusBadSize);
            EXPECT_EQ(g(s, 64, s, 64, d, 0, ImageSize{1, 1}), StatusBadStep);
            EXPECT_EQ(g(s, 0, s, 64, d, 64, ImageSize{1, 1}), StatusBadStep);
        }
    }
    for (T v : d) EXPECT_EQ(double(v), 0.0);
}

}  // namespace
