// Colour medians against a reference that takes every window of the source frame, forms each
// pixel's sum of distances to all window pixels (integers in int64; 32f in single precision in
// window order, the rule of the filter), and picks the first least sum in row-major order (a NaN
// sum never least; all NaN: the first pixel). Sources are exactly the frame (the last pixel read
// abuts an inaccessible page); destinations are guarded and AC4 alpha must keep its value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

template <class T>
using ColourFn = StatusCode (*)(const T*, int, T*, int, ImageSize, MaskCode);

// The window index whose distance sum is least, first on ties.
template <class T>
int reference_pick(const std::vector<const T*>& win) {
    const int n = int(win.size());
    if constexpr (std::is_same_v<T, zot32f>) {
        std::vector<float> s(std::size_t(n), 0.0f);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j) {
                if (j == k) continue;
                const float d01 = std::fabs(win[j][0] - win[k][0]) + std::fabs(win[j][1] - win[k][1]);
                s[std::size_t(k)] = s[std::size_t(k)] + (d01 + std::fabs(win[j][2] - win[k][2]));
            }
        int best = -1;
        for (int k = 0; k < n; ++k)
            if (!std::isnan(s[std::size_t(k)]) && (best < 0 || s[std::size_t(k)] < s[std::size_t(best)])) best = k;
        return best < 0 ? 0 : best;
    } else {
        std::vector<std::int64_t> s(std::size_t(n), 0);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int c = 0; c < 3; ++c) s[std::size_t(k)] += std::llabs(std::int64_t(win[j][c]) - win[k][c]);
        int best = 0;
        for (int k = 1; k < n; ++k)
            if (s[std::size_t(k)] < s[std::size_t(best)]) best = k;
        return best;
    }
}

template <class T>
bool same_bits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Runs one call over a frame filled by `fill(x, y, c)` and compares every output element.
template <class T, int C, class Fill>
void run(ColourFn<T> fn, int w, int h, MaskCode mask, Fill fill, zt::Layout lay = {}) {
    const int r = mask == Mask3x3 ? 1 : 2, m = 2 * r + 1;
    SCOPED_TRACE(::testing::Message() << "C" << C << " " << w << "x" << h << " mask " << mask);
    zt::Image<T> src(w + 2 * r, h + 2 * r, C, lay);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < C; ++c) src.at(x, y, c) = fill(x, y, c);
    zt::Image<T> dst(w, h, C);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * C; ++x) dst.row(y)[x] = T(x % 7 + y);
    ASSERT_EQ(fn(&src.at(r, r), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask), StatusOk);
    EXPECT_TRUE(dst.guards_intact());
    std::vector<const T*> win;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            win.clear();
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j) win.push_back(&src.at(x + j, y + i, 0));
            const T* want = win[std::size_t(reference_pick<T>(win))];
            for (int c = 0; c < 3; ++c)
                ASSERT_TRUE(same_bits(dst.at(x, y, c), want[c])) << x << "," << y << " ch " << c;
            if (C == 4) {
                ASSERT_TRUE(same_bits(dst.at(x, y, 3), T((x * C + 3) % 7 + y))) << "alpha " << x << "," << y;
            }
        }
}

// Values from a few colours (ties in sums are frequent), extremes and random ones.
template <class T, class Rng>
T value(Rng& rng) {
    std::uniform_int_distribution<int> d(0, 9);
    const int k = d(rng);
    if constexpr (std::is_same_v<T, zot32f>) {
        if (k < 5) return zot32f(d(rng) % 3) * 0.5f;
        if (k == 5) return -0.0f;
        return zt::random_value<T>(rng);
    } else {
        if (k < 5) return T(d(rng) % 3);
        if (k == 5) return std::numeric_limits<T>::min();
        if (k == 6) return std::numeric_limits<T>::max();
        return zt::random_value<T>(rng);
    }
}

template <class T>
void sweep(const char* name, ColourFn<T> c3, ColourFn<T> ac4) {
    auto rng = zt::seeded_rng(name);
    auto fill = [&](int, int, int) { return value<T>(rng); };
    for (MaskCode mask : {Mask3x3, Mask5x5})
        for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {31, 2}, {33, 3}, {64, 2}, {67, 4}, {130, 2}}) {
            run<T, 3>(c3, w, h, mask, fill);
            run<T, 4>(ac4, w, h, mask, fill);
        }
    // Padded, misaligned and contiguous source rows.
    for (const zt::Layout& lay : zt::layouts(1)) {
        run<T, 3>(c3, 40, 3, Mask5x5, fill, lay);
        run<T, 4>(ac4, 17, 2, Mask3x3, fill, lay);
    }
}

TEST(MedianColor, Matches8u) { sweep<zot8u>("colour 8u", zotiFilterMedianColor_8u_C3R, zotiFilterMedianColor_8u_AC4R); }
TEST(MedianColor, Matches16s) { sweep<zot16s>("colour 16s", zotiFilterMedianColor_16s_C3R, zotiFilterMedianColor_16s_AC4R); }
TEST(MedianColor, Matches32f) { sweep<zot32f>("colour 32f", zotiFilterMedianColor_32f_C3R, zotiFilterMedianColor_32f_AC4R); }

// Fixed windows: ties between two colours go to the first; the centre is never preferred; 16s
// extremes give distances of 196,605 without wrapping; 32f NaN and equal infinities make every
// sum NaN (the first pixel), an infinity against finite values a sum of infinity (never least).
TEST(MedianColor, FixedWindows) {
    // 3x3, one output: four (0,0,0), four (10,0,0), centre (5,100,0); sums 145, 145, 840.
    const int order[9] = {1, 0, 1, 0, 2, 0, 1, 0, 1};  // 0: (0,0,0), 1: (10,0,0), 2: centre
    auto tie = [&](int x, int y, int c) {
        const int k = order[y * 3 + x];
        return k == 2 ? (c == 0 ? 5 : c == 1 ? 100 : 0) : (k == 1 && c == 0 ? 10 : 0);
    };
    run<zot8u, 3>(zotiFilterMedianColor_8u_C3R, 1, 1, Mask3x3, [&](int x, int y, int c) { return zot8u(tie(x, y, c)); });
    run<zot16s, 4>(zotiFilterMedianColor_16s_AC4R, 1, 1, Mask3x3, [&](int x, int y, int c) { return zot16s(tie(x, y, c)); });
    run<zot32f, 3>(zotiFilterMedianColor_32f_C3R, 1, 1, Mask3x3, [&](int x, int y, int c) { return zot32f(tie(x, y, c)); });
    {
        zt::Image<zot8u> src(3, 3, 3), dst(1, 1, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 3; ++c) src.at(x, y, c) = zot8u(tie(x, y, c));
        ASSERT_EQ(zotiFilterMedianColor_8u_C3R(&src.at(1, 1), src.step(), dst.ptr(), dst.step(), ImageSize{1, 1}, Mask3x3), StatusOk);
        EXPECT_EQ(dst.at(0, 0, 0), 10);  // the first pixel's colour, (10, 0, 0)
        EXPECT_EQ(dst.at(0, 0, 1), 0);
    }
    // 16s extremes in a checkerboard of both limits, channels mixed.
    run<zot16s, 3>(zotiFilterMedianColor_16s_C3R, 9, 5, Mask5x5, [](int x, int y, int c) {
        return zot16s((x + y + c) % 2 ? 32767 : -32768);
    });
    // 32f: a NaN or two equal infinities in a window; one infinity among finite values.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    run<zot32f, 4>(zotiFilterMedianColor_32f_AC4R, 6, 4, Mask3x3, [&](int x, int y, int c) {
        return x == 3 && y == 2 && c == 1 ? nan : zot32f((x * 3 + y + c) % 5);
    });
    run<zot32f, 3>(zotiFilterMedianColor_32f_C3R, 6, 4, Mask5x5, [&](int x, int y, int c) {
        return (x == 1 || x == 6) && c == 0 ? inf : zot32f((x + 2 * y + c) % 4);
    });
    run<zot32f, 3>(zotiFilterMedianColor_32f_C3R, 7, 3, Mask3x3, [&](int x, int y, int c) {
        const float v = zot32f((x + y * c) % 3);
        return x == 4 && y == 1 && c == 2 ? -inf : v == 0 && x % 2 ? -0.0f : v;
    });
}

// Check order: pointers, size, steps, mask; nothing written on failure.
TEST(MedianColor, Checks) {
    zt::Image<zot8u> src(8, 8, 3), dst(4, 4, 3);
    const zot8u* s = &src.at(2, 2);
    zot8u* d = dst.ptr();
    const int ss = src.step(), ds = dst.step();
    struct Row {
        const zot8u* s;
        zot8u* d;
        int ss, ds, w, h, mask;
        StatusCode want;
    };
    const Row rows[] = {
        {nullptr, d, ss, ds, 0, 0, 0, StatusNullPointer},  {s, nullptr, ss, ds, 1, 1, 33, StatusNullPointer},
        {s, d, 0, ds, 0, 1, 0, StatusBadSize},             {s, d, ss, ds, 1, -1, 33, StatusBadSize},
        {s, d, 0, ds, 1, 1, 0, StatusBadStep},             {s, d, ss, -ds, 1, 1, 33, StatusBadStep},
        {s, d, ss, ds, 1, 1, 13, StatusBadMaskSize},       {s, d, ss, ds, 1, 1, 31, StatusBadMaskSize},
        {s, d, ss, ds, 4, 4, 35, StatusBadMaskSize},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(zotiFilterMedianColor_8u_C3R(r.s, r.ss, r.d, r.ds, ImageSize{r.w, r.h}, MaskCode(r.mask)), r.want);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_EQ(dst.row(y)[x], 0);
    }
    // A step shorter than the row is not refused.
    zot32f f[64] = {}, g[4] = {};
    EXPECT_EQ(zotiFilterMedianColor_32f_AC4R(f + 20, 4, g, 4, ImageSize{1, 1}, Mask3x3), StatusOk);
}

}  // namespace
