// Image extrema (Min, Max, MinMax), what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for them: the early stop at the integer limits that reads no further row, and 32f
// infinities and NaN. (Every width, tail and channel, an extreme planted at one place, alpha left
// out, steps negative and 0: there.)
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

// A layout: the channels of a pixel and the first ones reported (AC4: not alpha).
struct Lay {
    int ch, rep;
};
constexpr Lay C1{1, 1}, C3{3, 3}, C4{4, 4}, AC4{4, 3};

// Min, Max and MinMax behind one signature: the minima at lo, the maxima at hi.
template <class T>
using Fn = StatusCode (*)(const T*, int, ImageSize, T*, T*);
template <class T, StatusCode (*F)(const T*, int, ImageSize, T*)>
StatusCode min_of(const T* s, int st, ImageSize r, T* lo, T*) {
    return F(s, st, r, lo);
}
template <class T, StatusCode (*F)(const T*, int, ImageSize, T*)>
StatusCode max_of(const T* s, int st, ImageSize r, T*, T* hi) {
    return F(s, st, r, hi);
}

// One name: its call, whether it reports minima and maxima, its layout.
template <class T>
struct Form {
    const char* name;
    Fn<T> f;
    bool lo, hi;
    Lay l;
};

constexpr double kCanary = 77;

// Calls the form; lo and hi get the four result slots (canaries where not written).
template <class T>
StatusCode call(const Form<T>& f, const T* p, int step, ImageSize r, std::vector<T>* lo, std::vector<T>* hi) {
    lo->assign(4, T(kCanary));
    hi->assign(4, T(kCanary));
    return f.f(p, step, r, lo->data(), hi->data());
}

// Rows whose second row lies in an inaccessible page: the early stop at the limits must not read it.
template <class T>
struct TwoRows {
    long page = sysconf(_SC_PAGESIZE);
    unsigned char* base;
    T* row0;
    int step;
    explicit TwoRows(int elems) {
        base = static_cast<unsigned char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base + page, page, PROT_NONE);
        row0 = reinterpret_cast<T*>(base + page - elems * sizeof(T));
        step = int(page);
    }
    ~TwoRows() { munmap(base, 2 * page); }
};

// Every reported channel of the first row holds the minimum limit in one pixel and the maximum in
// another (AC4 alpha does not: it must not hold the stop back); the second row is never read.
template <class T>
void early_stop(const Form<T>& f) {
    const T lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
    for (int w : {2, 6, 40, 200}) {
        const int n = w * f.l.ch;
        TwoRows<T> m(n);
        for (int i = 0; i < n; ++i) m.row0[i] = T(100);
        for (int c = 0; c < f.l.rep; ++c) {
            m.row0[((c * 7) % w) * f.l.ch + c] = lo;
            m.row0[((c * 7 + 1) % w) * f.l.ch + c] = hi;
        }
        std::vector<T> a, b;
        ASSERT_EQ(call(f, m.row0, m.step, ImageSize{w, 2}, &a, &b), StatusOk) << f.name << " w " << w;
        for (int c = 0; c < f.l.rep; ++c) {
            if (f.lo) {
                EXPECT_EQ(a[c], lo) << f.name << " w " << w << " channel " << c;
            }
            if (f.hi) {
                EXPECT_EQ(b[c], hi) << f.name << " w " << w << " channel " << c;
            }
        }
    }
}

TEST(Extrema, EarlyStopAtTheLimitsReadsNoFurtherRow) {
    early_stop<zot8u>({"MinMax_8u_C1R", zotiMinMax_8u_C1R, true, true, C1});
    early_stop<zot8u>({"Min_8u_C4R", min_of<zot8u, zotiMin_8u_C4R>, true, false, C4});
    early_stop<zot8u>({"Max_8u_AC4R", max_of<zot8u, zotiMax_8u_AC4R>, false, true, AC4});
    early_stop<zot16u>({"MinMax_16u_C3R", zotiMinMax_16u_C3R, true, true, C3});
    early_stop<zot16u>({"Max_16u_C1R", max_of<zot16u, zotiMax_16u_C1R>, false, true, C1});
    early_stop<zot16s>({"MinMax_16s_AC4R", zotiMinMax_16s_AC4R, true, true, AC4});
    early_stop<zot16s>({"Min_16s_C3R", min_of<zot16s, zotiMin_16s_C3R>, true, false, C3});
    early_stop<zot16s>({"Max_16s_C4R", max_of<zot16s, zotiMax_16s_C4R>, false, true, C4});
}

// 32f: infinities are extremes like any value; MinMax ignores NaN values but a NaN first pixel makes
// both results of its channel NaN; an image of NaN gives NaN everywhere. Every layout, widths
// around the vector widths.
TEST(Extrema32f, InfinitiesAndNaN) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Layout {
        Lay l;
        Form<float> op[3];  // Min, Max, MinMax
    };
    const Layout layouts[] = {
        {C1, {{"Min_32f_C1R", min_of<float, zotiMin_32f_C1R>, true, false, C1}, {"Max_32f_C1R", max_of<float, zotiMax_32f_C1R>, false, true, C1},
              {"MinMax_32f_C1R", zotiMinMax_32f_C1R, true, true, C1}}},
        {C3, {{"Min_32f_C3R", min_of<float, zotiMin_32f_C3R>, true, false, C3}, {"Max_32f_C3R", max_of<float, zotiMax_32f_C3R>, false, true, C3},
              {"MinMax_32f_C3R", zotiMinMax_32f_C3R, true, true, C3}}},
        {C4, {{"Min_32f_C4R", min_of<float, zotiMin_32f_C4R>, true, false, C4}, {"Max_32f_C4R", max_of<float, zotiMax_32f_C4R>, false, true, C4},
              {"MinMax_32f_C4R", zotiMinMax_32f_C4R, true, true, C4}}},
        {AC4, {{"Min_32f_AC4R", min_of<float, zotiMin_32f_AC4R>, true, false, AC4},
               {"Max_32f_AC4R", max_of<float, zotiMax_32f_AC4R>, false, true, AC4}, {"MinMax_32f_AC4R", zotiMinMax_32f_AC4R, true, true, AC4}}},
    };
    for (const Layout& lay : layouts)
        for (int w : {1, 3, 10, 11, 40, 70}) {
            const int ch = lay.l.ch, rep = lay.l.rep;
            zt::Image<float> img(w, 3, ch);
            std::vector<float> a, b;
            // Every element inf, then -inf, then NaN: that value everywhere; finite values with one
            // inf and one -inf: those.
            auto expect_all = [&](float v) {
                for (const Form<float>& f : lay.op) {
                    ASSERT_EQ(call(f, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk) << f.name;
                    for (int c = 0; c < rep; ++c) {
                        if (f.lo) {
                            EXPECT_TRUE(std::isnan(v) ? std::isnan(a[c]) : a[c] == v) << f.name << " w " << w << " c " << c;
                        }
                        if (f.hi) {
                            EXPECT_TRUE(std::isnan(v) ? std::isnan(b[c]) : b[c] == v) << f.name << " w " << w << " c " << c;
                        }
                    }
                }
            };
            for (float v : {inf, -inf, nan}) {
                img.fill(v);
                expect_all(v);
            }
            img.fill(2.5f);
            img.at(w - 1, 2, 0) = inf;
            img.at(0, 1, rep - 1) = -inf;
            for (const Form<float>& f : lay.op) {
                ASSERT_EQ(call(f, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk) << f.name;
                for (int c = 0; c < rep; ++c) {
                    // Channel 0 reaches inf; channel rep - 1 reaches -inf (one channel: both).
                    const float want_lo = c == rep - 1 ? -inf : 2.5f, want_hi = c == 0 ? inf : 2.5f;
                    if (f.lo) {
                        EXPECT_EQ(a[c], want_lo) << f.name << " w " << w << " c " << c;
                    }
                    if (f.hi) {
                        EXPECT_EQ(b[c], want_hi) << f.name << " w " << w << " c " << c;
                    }
                }
            }

            // MinMax: NaN values after the first pixel change nothing; a NaN first pixel in the
            // last reported channel makes that channel NaN and leaves the others.
            const Form<float>& mm = lay.op[2];
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < ch; ++c) img.at(x, y, c) = float(x * 3 + y * 7 + c);
            for (int x = 1; x < w; x += 2) img.at(x, 1, 0) = nan;
            img.at(w - 1, 2, 0) = nan;
            std::vector<double> rlo(size_t(rep), INFINITY), rhi(size_t(rep), -INFINITY);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < rep; ++c) {
                        const double v = img.at(x, y, c);
                        if (std::isnan(v)) continue;
                        rlo[size_t(c)] = std::min(rlo[size_t(c)], v);
                        rhi[size_t(c)] = std::max(rhi[size_t(c)], v);
                    }
            ASSERT_EQ(call(mm, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk);
            for (int c = 0; c < rep; ++c) {
                EXPECT_EQ(double(a[c]), rlo[size_t(c)]) << mm.name << " w " << w << " c " << c;
                EXPECT_EQ(double(b[c]), rhi[size_t(c)]) << mm.name << " w " << w << " c " << c;
            }
            img.at(0, 0, rep - 1) = nan;
            ASSERT_EQ(call(mm, img.ptr(), img.step(), ImageSize{w, 3}, &a, &b), StatusOk);
            for (int c = 0; c < rep; ++c) {
                const bool n = c == rep - 1;
                EXPECT_EQ(std::isnan(a[c]), n) << mm.name << " w " << w << " c " << c;
                EXPECT_EQ(std::isnan(b[c]), n) << mm.name << " w " << w << " c " << c;
                if (!n) {
                    EXPECT_EQ(double(a[c]), rlo[size_t(c)]);
                    EXPECT_EQ(double(b[c]), rhi[size_t(c)]);
                }
            }
        }
}

}  // namespace
