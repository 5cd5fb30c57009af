// Positions of image extrema (MinIndx, MaxIndx): what the name-driven harness
// (tests/names/elementwise_test.cpp) does not do for them: an earlier row winning by hand, 32f
// infinities and signed zeros with AC4's fourth entries untouched, and the early stop at the
// integer limits that reads no further row.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/by_name.h"
#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, C4, AC4 };
constexpr int kCh[] = {1, 3, 4, 4};
constexpr int kRep[] = {1, 3, 4, 3};

template <class T>
using Fn = StatusCode (*)(const T*, int, ImageSize, T*, int*, int*);

// A form by its name.
template <class T>
Fn<T> form(bool low, Lay l) {
    const char* t = std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u" : std::is_same_v<T, zot16s> ? "16s" :
                    std::is_same_v<T, zot32u> ? "32u" : std::is_same_v<T, zot32s> ? "32s" : "32f";
    static const char* const lay[] = {"_C1R", "_C3R", "_C4R", "_AC4R"};
    return zt::by_name<Fn<T>>(std::string(low ? "zotiMinIndx_" : "zotiMaxIndx_") + t + lay[l]);
}

struct Found {
    double v;
    int x, y;
};

// The reference: the extreme in double, then the first pixel in row-major order that equals it.
template <class T>
Found reference(const T* p, int step, int w, int h, int ch, int c, bool low) {
    auto at = [&](int x, int y) {
        return double(reinterpret_cast<const T*>(reinterpret_cast<const char*>(p) + long(step) * y)[long(x) * ch + c]);
    };
    double e = at(0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) e = low ? std::min(e, at(x, y)) : std::max(e, at(x, y));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) == e) return {e, x, y};
    return {e, -1, -1};
}

template <class T>
void check(const T* p, int step, int w, int h, Lay l, const char* what) {
    for (bool low : {true, false}) {
        std::vector<T> v(4, T(77));
        std::vector<int> xs(4, -5), ys(4, -5);
        ASSERT_EQ(form<T>(low, l)(p, step, ImageSize{w, h}, v.data(), xs.data(), ys.data()), StatusOk);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << what << (low ? " min" : " max") << " layout " << l << " w " << w
                                            << " h " << h << " channel " << c);
            if (c >= kRep[l]) {
                EXPECT_EQ(v[c], T(77));
                EXPECT_EQ(xs[c], -5);
                EXPECT_EQ(ys[c], -5);
                continue;
            }
            const Found f = reference(p, step, w, h, kCh[l], c, low);
            EXPECT_EQ(double(v[c]), f.v);
            EXPECT_EQ(xs[c], f.x);
            EXPECT_EQ(ys[c], f.y);
        }
    }
}

template <class T>
class Positions : public testing::Test {};
using Types = testing::Types<zot8u, zot16u, zot16s, zot32f>;
TYPED_TEST_SUITE(Positions, Types);

// An 8u one-channel 4x3 region with its maximum 200 at (3, 0) and (0, 2) reports (3, 0); the
// minimum 1 at (2, 1) and (1, 2) reports (2, 1).
TEST(Positions8u, EarlierRowWins) {
    const zot8u px[12] = {5, 5, 5, 200, 9, 9, 1, 9, 200, 1, 7, 7};
    zot8u v;
    int x, y;
    ASSERT_EQ(zotiMaxIndx_8u_C1R(px, 4, ImageSize{4, 3}, &v, &x, &y), StatusOk);
    EXPECT_EQ(v, 200);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 0);
    ASSERT_EQ(zotiMinIndx_8u_C1R(px, 4, ImageSize{4, 3}, &v, &x, &y), StatusOk);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

// 32f: -0 at (1, 0) and +0 at (0, 0), the rest positive: the minimum is at (0, 0). Infinities are
// values like any other.
TEST(Positions32f, SignedZerosAndInfinities) {
    const float inf = std::numeric_limits<float>::infinity();
    float z[6] = {0.0f, -0.0f, 3, 4, 5, 6};
    float v;
    int x, y;
    ASSERT_EQ(zotiMinIndx_32f_C1R(z, 12, ImageSize{3, 2}, &v, &x, &y), StatusOk);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    for (Lay l : {C1, C3, C4, AC4})
        for (int w : {1, 7, 40}) {
            zt::Image<float> img(w, 3, kCh[l]);
            img.fill(inf);
            check(img.ptr(), img.step(), w, 3, l, "+inf");
            img.fill(-inf);
            check(img.ptr(), img.step(), w, 3, l, "-inf");
            img.fill(1.5f);
            img.at(w - 1, 2, kRep[l] - 1) = -inf;
            img.at(w / 2, 1, 0) = inf;
            check(img.ptr(), img.step(), w, 3, l, "mixed");
        }
}

// A first row that holds the limit in every channel ends the search: the second row lies in an
// inaccessible page.
TYPED_TEST(Positions, EarlyStopAtTheLimits) {
    using T = TypeParam;
    if constexpr (std::is_integral_v<T>) {
        const long page = sysconf(_SC_PAGESIZE);
        for (bool low : {true, false})
            for (Lay l : {C1, C3, C4, AC4})
                for (int w : {1, 5, 50}) {
                    const int n = w * kCh[l];
                    auto* base = static_cast<unsigned char*>(
                        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
                    mprotect(base + page, page, PROT_NONE);
                    T* row0 = reinterpret_cast<T*>(base + page - n * sizeof(T));
                    const T lim = low ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
                    for (int i = 0; i < n; ++i) row0[i] = T(100);
                    for (int c = 0; c < kRep[l]; ++c) row0[((c * 3 + 1) % w) * kCh[l] + c] = lim;
                    T v[4];
                    int xs[4], ys[4];
                    ASSERT_EQ(form<T>(low, l)(row0, int(page), ImageSize{w, 2}, v, xs, ys), StatusOk);
                    for (int c = 0; c < kRep[l]; ++c) {
                        EXPECT_EQ(v[c], lim);
                        EXPECT_EQ(xs[c], (c * 3 + 1) % w);
                        EXPECT_EQ(ys[c], 0);
                    }
                    munmap(base, 2 * page);
                }
    }
}

}  // namespace
