// Counting pixels in a value range: what the name-driven harness (tests/names/elementwise_test.cpp)
// does not do for it: 32f NaN pixels and NaN, infinite and signed-zero bounds, and AC4's alpha
// taking every value, against an int64 count of lo <= p <= hi.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/by_name.h"
#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, AC4 };
constexpr int kCh[] = {1, 3, 4};

template <class T>
using Fn = std::function<StatusCode(const T*, int, ImageSize, int*, const T*, const T*)>;

// A form by its name (the one-channel form takes its bounds by value).
template <class T>
Fn<T> form(Lay l) {
    const char* t = std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u" : std::is_same_v<T, zot16s> ? "16s" :
                    std::is_same_v<T, zot32u> ? "32u" : std::is_same_v<T, zot32s> ? "32s" : "32f";
    static const char* const lay[] = {"_C1R", "_C3R", "_AC4R"};
    const std::string name = std::string("zotiCountInRange_") + t + lay[l];
    if (l == C1) {
        const auto f = zt::by_name<StatusCode (*)(const T*, int, ImageSize, int*, T, T)>(name);
        return [f](const T* s, int st, ImageSize r, int* n, const T* a, const T* b) { return f(s, st, r, n, *a, *b); };
    }
    return zt::by_name<StatusCode (*)(const T*, int, ImageSize, int*, const T*, const T*)>(name);
}

// The rule: p counts when it is not less than lo and at most hi (so NaN never counts, a NaN lower
// bound excludes nothing and a NaN upper bound admits nothing).
template <class T>
std::vector<long long> reference(const T* p, int step, int w, int h, Lay l, const T* lo, const T* hi) {
    const int n = l == C1 ? 1 : 3;
    std::vector<long long> k(n, 0);
    for (int y = 0; y < h; ++y) {
        const T* r = reinterpret_cast<const T*>(reinterpret_cast<const char*>(p) + long(step) * y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                const double v = double(r[long(x) * kCh[l] + c]);
                if (!(v < double(lo[c])) && v <= double(hi[c])) ++k[c];
            }
    }
    return k;
}

template <class T>
void check(const T* p, int step, int w, int h, Lay l, const T* lo, const T* hi, const char* what) {
    int got[4] = {-1, -1, -1, -1};
    ASSERT_EQ(form<T>(l)(p, step, ImageSize{w, h}, got, lo, hi), StatusOk);
    const auto want = reference(p, step, w, h, l, lo, hi);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(testing::Message() << what << " layout " << l << " w " << w << " h " << h << " channel " << c);
        if (c < int(want.size())) EXPECT_EQ((long long)got[c], want[c]);
        else EXPECT_EQ(got[c], -1);
    }
}

TEST(CountInRange32f, EveryLayoutWithNaN) {
    auto rng = zt::seeded_rng("count 32f");
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float bounds[][2] = {{-1000, 1000}, {-10, 10}, {0, 0}, {nan, 5}, {5, nan}, {-inf, inf}, {-0.0f, 0.0f}};
    for (Lay l : {C1, C3, AC4})
        for (int w : {1, 2, 3, 5, 7, 15, 16, 17, 21, 22, 64, 65, 100})
            for (int h : {1, 3}) {
                zt::Image<float> img(w, h, kCh[l]);
                img.fill_random(rng, -50, 50);
                for (int y = 0; y < h; ++y)
                    for (int i = 0; i < w * kCh[l]; i += 5) img.row(y)[i] = (i / 5) % 3 == 0 ? nan : (i / 5) % 3 == 1 ? 0.0f : -0.0f;
                for (int i = 0; i < 7; ++i) {
                    float lo[3], hi[3];
                    for (int c = 0; c < 3; ++c) {
                        lo[c] = bounds[(i + c) % 7][0];
                        hi[c] = bounds[(i + c) % 7][1];
                    }
                    check(img.ptr(), img.step(), w, h, l, lo, hi, "padded");
                }
            }
}

// AC4: alpha takes every value, in and out of range; only the colour channels count.
TEST(CountInRange, AlphaNeverCounts) {
    zt::Image<zot8u> a(37, 3, 4);
    zt::Image<float> f(37, 3, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 37; ++x)
            for (int c = 0; c < 4; ++c) {
                a.at(x, y, c) = zot8u(c == 3 ? x * 7 : 50 + x + c);
                f.at(x, y, c) = c == 3 ? float(x) : float(50 + x + c);
            }
    const zot8u lo8[3] = {0, 60, 70}, hi8[3] = {60, 255, 80};
    const float lof[3] = {0, 60, 70}, hif[3] = {60, 255, 80};
    check(a.ptr(), a.step(), 37, 3, AC4, lo8, hi8, "alpha 8u");
    check(f.ptr(), f.step(), 37, 3, AC4, lof, hif, "alpha 32f");
}

}  // namespace
