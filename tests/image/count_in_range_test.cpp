// Counting pixels in a value range, every form: per-channel counts against an int64 count of
// lo <= p <= hi over widths around every register size and several bound pairs, contiguous and
// padded rows; 32f NaN pixels and bounds; AC4's alpha never counts; the checks in their order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, AC4 };
constexpr int kCh[] = {1, 3, 4};

template <class T>
using Fn = StatusCode (*)(const T*, int, ImageSize, int*, const T*, const T*);

#define ZT_FORMS(T, t)                                                                                   \
    template <>                                                                                          \
    Fn<T> form<T>(Lay l) {                                                                               \
        static const Fn<T> f[3] = {                                                                      \
            [](const T* s, int st, ImageSize r, int* n, const T* a, const T* b) {                        \
                return zotiCountInRange_##t##_C1R(s, st, r, n, *a, *b);                                  \
            },                                                                                           \
            &zotiCountInRange_##t##_C3R, &zotiCountInRange_##t##_AC4R};                                  \
        return f[l];                                                                                     \
    }
template <class T>
Fn<T> form(Lay l);
ZT_FORMS(zot8u, 8u)
ZT_FORMS(zot32f, 32f)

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

TEST(CountInRange8u, EveryLayoutAgainstACount) {
    auto rng = zt::seeded_rng("count 8u");
    const zot8u bounds[][2] = {{0, 255}, {0, 0}, {255, 255}, {17, 17}, {100, 200}, {1, 254}};
    for (Lay l : {C1, C3, AC4})
        for (int w : {1, 2, 3, 5, 20, 21, 22, 63, 64, 65, 255, 256, 257, 300})
            for (int h : {1, 4}) {
                zt::Image<zot8u> img(w, h, kCh[l]);
                img.fill_random(rng);
                for (int i = 0; i < 6; ++i) {
                    zot8u lo[3], hi[3];
                    for (int c = 0; c < 3; ++c) {
                        lo[c] = bounds[(i + c) % 6][0];
                        hi[c] = bounds[(i + c) % 6][1];
                    }
                    check(img.ptr(), img.step(), w, h, l, lo, hi, "padded");
                }
                EXPECT_TRUE(img.guards_intact());
            }
    // A contiguous run (step = row bytes) of 8160 and 8161 pixels and the same rows padded.
    for (int w : {8160, 8161, 102, 170}) {
        std::vector<zot8u> v(size_t(w) * 3);
        for (auto& x : v) x = zot8u(rng());
        const zot8u lo = 40, hi = 199;
        check(v.data(), w, w, 3, C1, &lo, &hi, "contiguous");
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

// The checks: -8 (a null bounds pointer even with reversed bounds), then -14 for a step below 1
// before the size, then -6, then -7 for a lower bound above its upper bound; nothing written.
TEST(CountInRange, ChecksInOrder) {
    zot8u px[64] = {};
    float pf[64] = {};
    const zot8u lo[3] = {1, 2, 3}, bad[3] = {1, 9, 3}, hi[3] = {5, 5, 5};
    const float lf[3] = {1, 2, 3}, badf[3] = {1, 2, 9}, hf[3] = {5, 5, 5};
    for (Lay l : {C1, C3, AC4}) {
        int n[4] = {-1, -1, -1, -1};
        const auto f8 = form<zot8u>(l);
        const auto ff = form<float>(l);
        EXPECT_EQ(f8(nullptr, 8, ImageSize{1, 1}, n, lo, hi), StatusNullPointer);
        EXPECT_EQ(f8(px, 8, ImageSize{1, 1}, nullptr, lo, hi), StatusNullPointer);
        if (l != C1) {
            EXPECT_EQ(zotiCountInRange_8u_C3R(px, 8, ImageSize{1, 1}, n, nullptr, lo), StatusNullPointer);
            EXPECT_EQ(zotiCountInRange_8u_AC4R(px, 8, ImageSize{1, 1}, n, hi, nullptr), StatusNullPointer);
            EXPECT_EQ(zotiCountInRange_32f_C3R(pf, 8, ImageSize{1, 1}, n, lf, nullptr), StatusNullPointer);
        }
        EXPECT_EQ(f8(px, 0, ImageSize{0, 1}, n, lo, hi), StatusBadStep);
        EXPECT_EQ(ff(pf, -4, ImageSize{0, 1}, n, lf, hf), StatusBadStep);
        EXPECT_EQ(f8(px, 8, ImageSize{0, 1}, n, bad, lo), StatusBadSize);
        EXPECT_EQ(ff(pf, 8, ImageSize{1, -1}, n, badf, lf), StatusBadSize);
        EXPECT_EQ(f8(px, 8, ImageSize{2, 2}, n, hi, lo), StatusBadRange);
        EXPECT_EQ(ff(pf, 8, ImageSize{2, 2}, n, hf, lf), StatusBadRange);
        if (l != C1) {
            EXPECT_EQ(f8(px, 8, ImageSize{2, 2}, n, bad, hi), StatusBadRange);
            EXPECT_EQ(ff(pf, 8, ImageSize{2, 2}, n, badf, hf), StatusBadRange);
        }
        for (int c = 0; c < 4; ++c) EXPECT_EQ(n[c], -1);
    }
}

}  // namespace
