// Image extrema (Min, Max, MinMax), what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for them: one extreme at every position of small images, negative and zero steps
// against a scan, the early stop at the integer limits that reads no further row, and 32f
// infinities and NaN.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, C4, AC4 };
constexpr int kCh[] = {1, 3, 4, 4};
constexpr int kRep[] = {1, 3, 4, 3};

// Every form of a type behind one signature: op 0 Min, 1 Max, 2 MinMax.
template <class T>
using Fn = StatusCode (*)(const T*, int, ImageSize, T*, T*);

#define ZT_FORMS(T, t)                                                                                  \
    template <>                                                                                         \
    Fn<T> form<T>(int op, Lay l) {                                                                      \
        static const Fn<T> f[3][4] = {                                                                  \
            {[](const T* s, int st, ImageSize r, T* a, T*) { return zotiMin_##t##_C1R(s, st, r, a); },  \
             [](const T* s, int st, ImageSize r, T* a, T*) { return zotiMin_##t##_C3R(s, st, r, a); },  \
             [](const T* s, int st, ImageSize r, T* a, T*) { return zotiMin_##t##_C4R(s, st, r, a); },  \
             [](const T* s, int st, ImageSize r, T* a, T*) { return zotiMin_##t##_AC4R(s, st, r, a); }}, \
            {[](const T* s, int st, ImageSize r, T*, T* b) { return zotiMax_##t##_C1R(s, st, r, b); },  \
             [](const T* s, int st, ImageSize r, T*, T* b) { return zotiMax_##t##_C3R(s, st, r, b); },  \
             [](const T* s, int st, ImageSize r, T*, T* b) { return zotiMax_##t##_C4R(s, st, r, b); },  \
             [](const T* s, int st, ImageSize r, T*, T* b) { return zotiMax_##t##_AC4R(s, st, r, b); }}, \
            {&zotiMinMax_##t##_C1R, &zotiMinMax_##t##_C3R, &zotiMinMax_##t##_C4R,                       \
             &zotiMinMax_##t##_AC4R}};                                                                  \
        return f[op][l];                                                                                \
    }

template <class T>
Fn<T> form(int op, Lay l);
ZT_FORMS(zot8u, 8u)
ZT_FORMS(zot16u, 16u)
ZT_FORMS(zot16s, 16s)
ZT_FORMS(zot32f, 32f)

constexpr double kCanary = 77;

// Calls form (op, l) and returns {minima, maxima} (the arrays of 4, canaries where not written).
template <class T>
StatusCode call(int op, Lay l, const T* p, int step, ImageSize r, std::vector<T>* lo, std::vector<T>* hi) {
    lo->assign(4, T(kCanary));
    hi->assign(4, T(kCanary));
    return form<T>(op, l)(p, step, r, op == 1 ? nullptr : lo->data(), op == 0 ? nullptr : hi->data());
}

// The reference: each reported channel's extremes over all pixels, compared in double.
template <class T>
void reference(const zt::Image<T>& img, Lay l, std::vector<double>* lo, std::vector<double>* hi) {
    lo->assign(kRep[l], INFINITY);
    hi->assign(kRep[l], -INFINITY);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            for (int c = 0; c < kRep[l]; ++c) {
                const double v = double(img.at(x, y, c));
                (*lo)[c] = std::min((*lo)[c], v);
                (*hi)[c] = std::max((*hi)[c], v);
            }
}

// Fills with values in [a, b] (integers) or [a, b) (floats).
template <class T, class Rng>
void fill_in(zt::Image<T>& img, Rng& rng, double a, double b) {
    for (int y = 0; y < img.height(); ++y)
        for (int i = 0; i < img.width() * img.channels(); ++i) {
            if constexpr (std::is_integral_v<T>) {
                std::uniform_int_distribution<long long> d((long long)a, (long long)b);
                img.row(y)[i] = T(d(rng));
            } else {
                std::uniform_real_distribution<double> d(a, b);
                img.row(y)[i] = T(d(rng));
            }
        }
}

template <class T>
void check_against_reference(const zt::Image<T>& img, Lay l, const T* p, int step, const char* what) {
    std::vector<double> rlo, rhi;
    reference(img, l, &rlo, &rhi);
    const ImageSize r{img.width(), img.height()};
    for (int op = 0; op < 3; ++op) {
        std::vector<T> lo, hi;
        ASSERT_EQ(call<T>(op, l, p, step, r, &lo, &hi), StatusOk);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << what << " op " << op << " layout " << l << " w " << img.width()
                                            << " h " << img.height() << " channel " << c);
            const bool rep = c < kRep[l];
            if (op != 1) { EXPECT_EQ(double(lo[c]), rep ? rlo[c] : kCanary); }
            else EXPECT_EQ(double(lo[c]), kCanary);
            if (op != 0) { EXPECT_EQ(double(hi[c]), rep ? rhi[c] : kCanary); }
            else EXPECT_EQ(double(hi[c]), kCanary);
        }
    }
}

template <class T>
class Extrema : public testing::Test {};
using Types = testing::Types<zot8u, zot16u, zot16s, zot32f>;
TYPED_TEST_SUITE(Extrema, Types);

// The extreme sits at one place (each pixel of a small image in turn, each channel), the rest one
// step inside it: a lane, tail or channel that is dropped shows.
TYPED_TEST(Extrema, OneExtremeAtEveryPosition) {
    using T = TypeParam;
    for (Lay l : {C1, C3, C4, AC4})
        for (int w : {5, 23, 70})
            for (int pos = 0; pos < w * 2; ++pos)
                for (int c = 0; c < kRep[l]; ++c) {
                    zt::Image<T> img(w, 2, kCh[l]);
                    img.fill(T(10));
                    T* px = &img.at(pos % w, pos / w, c);
                    *px = T(3);
                    check_against_reference(img, l, img.ptr(), img.step(), "low");
                    *px = T(50);
                    check_against_reference(img, l, img.ptr(), img.step(), "high");
                }
}

// A negative step with the pointer at the last row gives the same results as the positive step; a
// step of 0 reads the first row every time.
TYPED_TEST(Extrema, NegativeAndZeroSteps) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("extrema steps");
    for (Lay l : {C1, C3, C4, AC4})
        for (int w : {1, 9, 40, 130}) {
            zt::Image<T> img(w, 5, kCh[l]);
            fill_in(img, rng, 1, 120);
            check_against_reference(img, l, img.row(4), -img.step(), "negative step");
            zt::Image<T> first(w, 1, kCh[l]);
            for (int i = 0; i < w * kCh[l]; ++i) first.row(0)[i] = img.row(0)[i];
            std::vector<double> rlo, rhi;
            reference(first, l, &rlo, &rhi);
            for (int op = 0; op < 3; ++op) {
                std::vector<T> lo, hi;
                ASSERT_EQ(call<T>(op, l, img.ptr(), 0, ImageSize{w, 5}, &lo, &hi), StatusOk);
                for (int c = 0; c < kRep[l]; ++c) {
                    if (op != 1) { EXPECT_EQ(double(lo[c]), rlo[c]); }
                    if (op != 0) { EXPECT_EQ(double(hi[c]), rhi[c]); }
                }
            }
        }
}

// Rows whose second row lies in an inaccessible page: the early stop at the limits must not read it.
template <class T>
struct TwoRows {
    long page = sysconf(_SC_PAGESIZE);
    unsigned char* base;
    T* row0;
    int step;
    TwoRows(int elems) {
        base = static_cast<unsigned char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base + page, page, PROT_NONE);
        row0 = reinterpret_cast<T*>(base + page - elems * sizeof(T));
        step = int(page);
    }
    ~TwoRows() { munmap(base, 2 * page); }
};

TYPED_TEST(Extrema, EarlyStopAtTheLimits) {
    using T = TypeParam;
    if constexpr (std::is_integral_v<T>) {
        const T lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
        for (Lay l : {C1, C3, C4, AC4})
            for (int w : {1, 6, 40, 200}) {
                const int n = w * kCh[l];
                TwoRows<T> m(n);
                for (int i = 0; i < n; ++i) m.row0[i] = T(100);
                // Every reported channel holds the minimum limit in one pixel and the maximum in another.
                for (int c = 0; c < kRep[l]; ++c) {
                    m.row0[((c * 7) % w) * kCh[l] + c] = lo;
                    if (w > 1) m.row0[((c * 7 + 1) % w) * kCh[l] + c] = hi;
                }
                if (w == 1) continue;  // one pixel cannot hold both limits in a channel
                std::vector<T> a, b;
                for (int op = 0; op < 3; ++op) {
                    ASSERT_EQ(call<T>(op, l, m.row0, m.step, ImageSize{w, 2}, &a, &b), StatusOk);
                    for (int c = 0; c < kRep[l]; ++c) {
                        if (op != 1) { EXPECT_EQ(a[c], lo); }
                        if (op != 0) { EXPECT_EQ(b[c], hi); }
                    }
                }
            }
    }
}

// 32f: infinities are extremes like any value; MinMax ignores NaN values but a NaN first pixel makes
// both results of its channel NaN; an image of NaN gives NaN everywhere.
TEST(Extrema32f, InfinitiesAndNaN) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (Lay l : {C1, C3, C4, AC4})
        for (int w : {1, 3, 10, 11, 40, 70}) {
            zt::Image<float> img(w, 3, kCh[l]);
            for (float v : {inf, -inf}) {
                img.fill(v);
                std::vector<float> a, b;
                for (int op = 0; op < 3; ++op) {
                    ASSERT_EQ(call<float>(op, l, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk);
                    for (int c = 0; c < kRep[l]; ++c) {
                        if (op != 1) { EXPECT_EQ(a[c], v); }
                        if (op != 0) { EXPECT_EQ(b[c], v); }
                    }
                }
            }
            img.fill(2.5f);
            img.at(w - 1, 2, 0) = inf;
            img.at(0, 1, kRep[l] - 1) = -inf;
            check_against_reference(img, l, img.ptr(), img.step(), "infinities");

            img.fill(nan);
            std::vector<float> a, b;
            for (int op = 0; op < 3; ++op) {
                ASSERT_EQ(call<float>(op, l, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk);
                for (int c = 0; c < kRep[l]; ++c) {
                    if (op != 1) { EXPECT_TRUE(std::isnan(a[c])); }
                    if (op != 0) { EXPECT_TRUE(std::isnan(b[c])); }
                }
            }

            // MinMax: NaN values after the first pixel change nothing; a NaN first pixel in the
            // last reported channel makes that channel NaN and leaves the others.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < kCh[l]; ++c) img.at(x, y, c) = float(x * 3 + y * 7 + c);
            for (int x = 1; x < w; x += 2) img.at(x, 1, 0) = nan;
            img.at(w - 1, 2, 0) = nan;
            std::vector<double> rlo(kRep[l], INFINITY), rhi(kRep[l], -INFINITY);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < kRep[l]; ++c) {
                        const double v = img.at(x, y, c);
                        if (std::isnan(v)) continue;
                        rlo[c] = std::min(rlo[c], v);
                        rhi[c] = std::max(rhi[c], v);
                    }
            ASSERT_EQ(call<float>(2, l, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk);
            for (int c = 0; c < kRep[l]; ++c) {
                EXPECT_EQ(double(a[c]), rlo[c]) << "layout " << l << " w " << w << " c " << c;
                EXPECT_EQ(double(b[c]), rhi[c]) << "layout " << l << " w " << w << " c " << c;
            }
            img.at(0, 0, kRep[l] - 1) = nan;
            ASSERT_EQ(call<float>(2, l, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk);
            for (int c = 0; c < kRep[l]; ++c) {
                const bool n = c == kRep[l] - 1;
                EXPECT_EQ(std::isnan(a[c]), n);
                EXPECT_EQ(std::isnan(b[c]), n);
                if (!n) {
                    EXPECT_EQ(double(a[c]), rlo[c]);
                    EXPECT_EQ(double(b[c]), rhi[c]);
                }
            }
        }
}

}  // namespace
