// Row interpolators of remap and the warps, against per-pixel references that state each rule in
// int64 or double: nearest rounding (ties to even), the 8u linear Q14 blend with its +33 and the
// rows rounded down, the float linear blend, the cubic table from its polynomials, the 8u cubic
// in integers, the float cubics against the Lagrange cubic in double; bounds, NaN, the step back at
// the last column and row, AC4, guarded images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "geometry/warp/rows.h"
#include "kernels_ref.h"
#include "support/image.h"

using zot::warp::Bounds;
using zot::warp::cubic_row;
using zot::warp::Form;
using zot::warp::linear_row;
using zot::warp::nearest_row;

namespace {

using i64 = std::int64_t;

template <class T>
void fill(zt::Image<T>& im, std::mt19937& rng) {
    if constexpr (std::is_integral_v<T>)
        im.fill_random(rng, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    else
        im.fill_random(rng, -1000, 1000);
}

// Positions that matter: pixel centres, halves, a hair on each side of the bounds, the last
// column, just beyond it, NaN, and random ones.
template <class C>
std::vector<C> positions(std::mt19937& rng, int lo, int hi, int last, int n) {
    std::vector<C> v = {C(lo), C(hi), C(lo) - C(0.0001), C(hi) + C(0.0001), C(lo + 0.5),
                        C(hi - 0.5), C(last), C(0), C(1), C(2.5), C(3.5), C(last) - C(0.25),
                        std::numeric_limits<C>::quiet_NaN(), C(-1), C(1e30)};
    std::uniform_real_distribution<double> u(lo - 1.5, hi + 1.5);
    while (int(v.size()) < n) v.push_back(C(u(rng)));
    return v;
}

template <class T>
double el(const zt::Image<T>& im, i64 x, i64 y, int c) {
    return double(im.at(int(x), int(y), c));
}

// --- nearest --------------------------------------------------------------------------------------

template <class T, int E, int W, Form F>
void check_nearest() {
    std::mt19937 rng(11);
    const int sw = 9, sh = 7, n = 60;
    zt::Image<T> src(sw, sh, E);
    fill(src, rng);
    const Bounds b = F == Form::Clip ? Bounds{2, 1, 6, 5, sw - 1, sh - 1} : Bounds{0, 0, sw - 1, sh - 1, sw - 1, sh - 1};
    std::vector<float> xs = positions<float>(rng, b.xMin, b.xMax, sw - 1, n);
    std::vector<float> ys = positions<float>(rng, b.yMin, b.yMax, sh - 1, n);
    std::shuffle(ys.begin(), ys.end(), rng);
    if (F == Form::Plain)  // the caller keeps positions inside the image
        for (int i = 0; i < n; ++i) {
            if (!(xs[i] >= -0.5f && xs[i] < sw - 0.5f)) xs[i] = float(i % sw);
            if (!(ys[i] >= -0.5f && ys[i] < sh - 0.5f)) ys[i] = float(i % sh);
        }
    zt::Image<T> dst(n, 1, E);
    fill(dst, rng);
    zt::Image<T> old(n, 1, E);
    old.set_pixels(dst.pixels());
    nearest_row<T, E, W, F>(src.ptr(), src.step(), dst.ptr(), xs.data(), ys.data(), n, b);
    for (int i = 0; i < n; ++i) {
        const double x = xs[i], y = ys[i];
        const bool in = F == Form::Plain || (x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax);
        for (int c = 0; c < E; ++c) {
            const T want = in && c < W ? src.at(int(std::nearbyint(x)), int(std::nearbyint(y)), c)
                                       : old.at(i, 0, c);
            EXPECT_EQ(std::memcmp(&dst.at(i, 0, c), &want, sizeof(T)), 0)
                << "pixel " << i << " at " << x << "," << y << " channel " << c;
        }
    }
    EXPECT_TRUE(dst.guards_intact());
}

TEST(WarpRows, Nearest) {
    check_nearest<zot8u, 1, 1, Form::Plain>();
    check_nearest<zot8u, 1, 1, Form::Clip>();
    check_nearest<zot8u, 3, 3, Form::Clip>();
    check_nearest<zot16u, 1, 1, Form::Plain>();
    check_nearest<zot16s, 1, 1, Form::Clip>();
    check_nearest<zot16u, 4, 4, Form::Plain>();
    check_nearest<zot16s, 4, 3, Form::Clip>();
    check_nearest<float, 1, 1, Form::Clip>();
    check_nearest<float, 4, 4, Form::Clip>();
}

TEST(WarpRows, NearestTiesToEven) {
    zt::Image<zot8u> src(6, 1, 1);
    for (int x = 0; x < 6; ++x) src.at(x, 0) = zot8u(10 * x);
    const float xs[] = {2.5f, 3.5f, 2.5001f, 0.49999997f}, ys[] = {0, 0, 0, 0};
    zot8u d[4];
    nearest_row<zot8u, 1, 1, Form::Plain>(src.ptr(), src.step(), d, xs, ys, 4, Bounds{0, 0, 5, 0, 5, 0});
    EXPECT_EQ(d[0], 20);
    EXPECT_EQ(d[1], 40);
    EXPECT_EQ(d[2], 30);
    EXPECT_EQ(d[3], 0);
}

// --- linear ---------------------------------------------------------------------------------------

// The 8u rule: Q14 weights from the fractions (at most 16384 in the plain form), rounded to
// nearest even; rows rounded down to 1/64; result (S + 33) / 2^20 rounded down.
int ref_linear8(double p00, double p01, double p10, double p11, double fx, double fy, bool plain) {
    double gx = fx * 16384, gy = fy * 16384;
    if (plain) {
        gx = std::min(gx, 16384.0);
        gy = std::min(gy, 16384.0);
    }
    const i64 wx = i64(std::nearbyint(gx)), wy = i64(std::nearbyint(gy));
    auto floordiv = [](i64 a, i64 d) { return a >= 0 ? a / d : -((-a + d - 1) / d); };
    const i64 t = floordiv(i64(p00) * (16384 - wx) + i64(p01) * wx, 256);
    const i64 bo = floordiv(i64(p10) * (16384 - wx) + i64(p11) * wx, 256);
    const i64 r = floordiv(t * (16384 - wy) + bo * wy + 33, 1 << 20);
    return int(std::min<i64>(255, std::max<i64>(0, r)));
}

template <class T, int E, int W, Form F>
void check_linear() {
    using C = zot::warp::Coord<T>;
    std::mt19937 rng(23);
    const int sw = 8, sh = 6, n = 80;
    zt::Image<T> src(sw, sh, E);
    fill(src, rng);
    const Bounds b = F == Form::Clip ? Bounds{1, 1, 5, 4, sw - 1, sh - 1}
                                     : Bounds{0, 0, sw - 1, sh - 1, sw - 1, sh - 1};
    std::vector<C> xs = positions<C>(rng, b.xMin, b.xMax, sw - 1, n);
    std::vector<C> ys = positions<C>(rng, b.yMin, b.yMax, sh - 1, n);
    std::shuffle(ys.begin(), ys.end(), rng);
    if (F == Form::Plain)
        for (int i = 0; i < n; ++i) {
            if (!(xs[i] >= 0 && xs[i] <= sw - 1)) xs[i] = C(i % sw);
            if (!(ys[i] >= 0 && ys[i] <= sh - 1)) ys[i] = C(i % sh);
        }
    zt::Image<T> dst(n, 1, E);
    fill(dst, rng);
    zt::Image<T> old(n, 1, E);
    old.set_pixels(dst.pixels());
    linear_row<T, E, W, F>(src.ptr(), src.step(), dst.ptr(), xs.data(), ys.data(), n, b);
    // Step back at the rectangle's last column for the clipped 8u, 16u and 32f forms, at the
    // image's last column otherwise.
    const bool atMax = F == Form::Clip && (std::is_same_v<T, zot8u> || std::is_same_v<T, zot16u> ||
                                           std::is_same_v<T, float>);
    const int lx = atMax ? b.xMax : b.xLast, ly = atMax ? b.yMax : b.yLast;
    for (int i = 0; i < n; ++i) {
        const double x = xs[i], y = ys[i];
        const bool in = F == Form::Plain || (x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax);
        for (int c = 0; c < E; ++c) {
            const double got = double(dst.at(i, 0, c));
            if (!in || c >= W) {
                EXPECT_EQ(std::memcmp(&dst.at(i, 0, c), &old.at(i, 0, c), sizeof(T)), 0) << i;
                continue;
            }
            i64 ix = i64(std::trunc(x)), iy = i64(std::trunc(y));
            if (ix == lx) --ix;
            if (iy == ly) --iy;
            const double fx = x - ix, fy = y - iy;
            const double p00 = el(src, ix, iy, c), p01 = el(src, ix + 1, iy, c);
            const double p10 = el(src, ix, iy + 1, c), p11 = el(src, ix + 1, iy + 1, c);
            if constexpr (std::is_same_v<T, zot8u>) {
                EXPECT_EQ(got, ref_linear8(p00, p01, p10, p11, fx, fy, F == Form::Plain))
                    << "pixel " << i << " at " << x << "," << y;
            } else {
                const double v = (p00 * (1 - fx) + p01 * fx) * (1 - fy) + (p10 * (1 - fx) + p11 * fx) * fy;
                const double scale = std::fabs(p00) + std::fabs(p01) + std::fabs(p10) + std::fabs(p11);
                if constexpr (std::is_same_v<T, double>)
                    EXPECT_NEAR(got, v, 1e-13 * (1 + scale)) << i;
                else if constexpr (std::is_same_v<T, float>)
                    EXPECT_NEAR(got, v, 4e-7 * (1 + scale)) << i;
                else  // rounded to an integer from a single-precision blend
                    EXPECT_NEAR(got, v, 0.5 + 4e-7 * (1 + scale)) << i;
            }
        }
    }
    EXPECT_TRUE(dst.guards_intact());
}

TEST(WarpRows, Linear) {
    check_linear<zot8u, 1, 1, Form::Plain>();
    check_linear<zot8u, 1, 1, Form::Clip>();
    check_linear<zot8u, 3, 3, Form::Clip>();
    check_linear<zot8u, 4, 3, Form::Clip>();
    check_linear<zot16u, 1, 1, Form::Plain>();
    check_linear<zot16u, 4, 4, Form::Clip>();
    check_linear<zot16s, 1, 1, Form::Clip>();
    check_linear<zot16s, 3, 3, Form::Clip>();
    check_linear<float, 1, 1, Form::Plain>();
    check_linear<float, 1, 1, Form::Clip>();
    check_linear<float, 3, 3, Form::Plain>();
    check_linear<float, 4, 3, Form::Clip>();
    check_linear<double, 1, 1, Form::Clip>();
    check_linear<double, 4, 4, Form::Clip>();
}

// Hand cases of the blends: the 8u truncation, the +33, rows rounded down, 16-bit ties, signed
// 16s blends, the plain 8u limit and the unlimited plain 32f fraction past the last column.
TEST(WarpRows, LinearHandCases) {
    auto one8 = [](zot8u a, zot8u b, zot8u c, zot8u d, float x, float y) {
        zot8u s[4] = {a, b, c, d};  // 2 x 2 image, step 2
        zot8u out = 77;
        linear_row<zot8u, 1, 1, Form::Clip>(s, 2, &out, &x, &y, 1, Bounds{0, 0, 1, 1, 1, 1});
        return int(out);
    };
    EXPECT_EQ(one8(0, 1, 0, 1, 0.75f, 0), 0);
    EXPECT_EQ(one8(0, 255, 0, 255, 0.75f, 0), 191);
    EXPECT_EQ(one8(0, 100, 50, 150, 0.25f, 0.5f), 50);
    EXPECT_EQ(one8(0, 1, 1, 1, 16383 / 16384.0f, 16351 / 16384.0f), 1);
    EXPECT_EQ(one8(0, 2, 2, 0, 1 / 16384.0f, 0.5f), 0);
    EXPECT_EQ(one8(9, 9, 9, 9, 0.3f, 0.7f), 9);
    {
        zot16u s[4] = {10, 11, 10, 11};  // fx = 0.5 gives 10.5: ties to even
        zot16u out = 0;
        float x = 0.5f, y = 0;
        linear_row<zot16u, 1, 1, Form::Clip>(s, 4, &out, &x, &y, 1, Bounds{0, 0, 1, 1, 1, 1});
        EXPECT_EQ(out, 10);
        zot16u t[4] = {11, 12, 11, 12};
        linear_row<zot16u, 1, 1, Form::Clip>(t, 4, &out, &x, &y, 1, Bounds{0, 0, 1, 1, 1, 1});
        EXPECT_EQ(out, 12);
        zot16s u[4] = {-100, 100, -100, 100};
        zot16s o = 5;
        linear_row<zot16s, 1, 1, Form::Clip>(u, 4, &o, &x, &y, 1, Bounds{0, 0, 1, 1, 1, 1});
        EXPECT_EQ(o, 0);
    }
    {
        // Plain 8u, x = xLast + 0.4: the fraction is limited, column xLast alone.
        zot8u s[6] = {0, 40, 200, 0, 40, 200};  // 3 x 2
        zot8u out = 0;
        float x = 2.4f, y = 0;
        linear_row<zot8u, 1, 1, Form::Plain>(s, 3, &out, &x, &y, 1, Bounds{0, 0, 2, 1, 2, 1});
        EXPECT_EQ(out, 200);
        // Plain 32f C3, fx = 1.5 past the last column: 10 + (20 - 10) * 1.5 = 25.
        float f[2 * 2 * 3];
        for (int k = 0; k < 12; ++k) f[k] = (k / 3) % 2 ? 20.0f : 10.0f;
        float o[3] = {0, 0, 0};
        float fx = 1.5f, fy = 0;
        linear_row<float, 3, 3, Form::Plain>(f, 24, o, &fx, &fy, 1, Bounds{0, 0, 1, 1, 1, 1});
        EXPECT_EQ(o[0], 25.0f);
        EXPECT_EQ(o[2], 25.0f);
    }
    {
        // Clipped 64f with xMax below xLast: x = xMax reads column xMax + 1 with weight 0.
        const double inf = std::numeric_limits<double>::infinity();
        double s[3] = {1, 2, inf};
        double out = 0, x = 1, y = 0;
        linear_row<double, 1, 1, Form::Clip>(s, 24, &out, &x, &y, 1, Bounds{0, 0, 1, 0, 2, 0});
        EXPECT_TRUE(std::isnan(out));
    }
}

// A one-column rectangle at column 0 of a one-column image: the 8u, 16u and 32f clipped forms
// step back at xMax and must read nothing left of column 0 or right of the image.
TEST(WarpRows, LinearOneColumnRectangle) {
    zt::Image<float> src(1, 3, 1);
    src.at(0, 0) = 1;
    src.at(0, 1) = 3;
    src.at(0, 2) = 5;
    float xs[] = {0, 0}, ys[] = {0.5f, 2};
    zt::Image<float> dst(2, 1, 1);
    linear_row<float, 1, 1, Form::Clip>(src.ptr(), src.step(), dst.ptr(), xs, ys, 2, Bounds{0, 0, 0, 2, 0, 2});
    EXPECT_EQ(dst.at(0, 0), 2.0f);
    EXPECT_EQ(dst.at(1, 0), 5.0f);
    EXPECT_TRUE(src.guards_intact());
}

// --- cubic ----------------------------------------------------------------------------------------

using zref::lagrange;  // nodes -1, 0, 1, 2

TEST(WarpRows, CubicTable) {
    const auto& t = zot::warp::iCubTab;
    for (int i = 0; i <= 1536; ++i) {
        const double d = i / 512.0;
        EXPECT_EQ(t[i].w0, std::lround(16384 * -(d - 1) * (d - 2) * (d - 3) / 6)) << i;
        EXPECT_EQ(t[i].w1, std::lround(16384 * d * (d - 2) * (d - 3) / 2)) << i;
        const int sum = t[i].w0 + t[i].w1 + t[1536 - i].w1 + t[1536 - i].w0;
        EXPECT_TRUE(sum >= 16383 && sum <= 16385) << i;
    }
    for (int i = 1537; i < 1540; ++i) EXPECT_EQ(t[i].w0 | t[i].w1, 0);
    struct Row {
        int i, w0, w1, w2, w3;
    } rows[] = {{0, 16384, 0, 0, 0},         {128, 9856, 9856, -4224, 896},
                {256, 5120, 15360, -5120, 1024}, {640, -896, 13440, 4480, -640},
                {768, -1024, 9216, 9216, -1024}, {1280, 1024, -5120, 15360, 5120},
                {742, -1048, 10140, 8271, -979}};
    for (const Row& r : rows) {
        EXPECT_EQ(t[r.i].w0, r.w0);
        EXPECT_EQ(t[r.i].w1, r.w1);
        EXPECT_EQ(t[1536 - r.i].w1, r.w2);
        EXPECT_EQ(t[1536 - r.i].w0, r.w3);
    }
}

// 8u: integer rule from the table; float types: the Lagrange cubic in double within a bound.
template <class T, int E, int W>
void check_cubic(Bounds b, int sw, int sh) {
    using C = zot::warp::Coord<T>;
    std::mt19937 rng(31 + E);
    const int n = 90;
    zt::Image<T> src(sw, sh, E);
    fill(src, rng);
    std::vector<C> xs = positions<C>(rng, b.xMin, b.xMax, sw - 1, n);
    std::vector<C> ys = positions<C>(rng, b.yMin, b.yMax, sh - 1, n);
    std::shuffle(ys.begin(), ys.end(), rng);
    zt::Image<T> dst(n, 1, E);
    fill(dst, rng);
    zt::Image<T> old(n, 1, E);
    old.set_pixels(dst.pixels());
    cubic_row<T, E, W>(src.ptr(), src.step(), dst.ptr(), xs.data(), ys.data(), n, b);
    const auto& tab = zot::warp::iCubTab;
    for (int i = 0; i < n; ++i) {
        const double x = xs[i], y = ys[i];
        const bool in = x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
        // Window start, for positions inside the bounds only (others have no integer part to take).
        const i64 sx = in ? std::max<i64>(0, std::min<i64>(i64(std::trunc(x)) - 1, b.xLast - 3)) : 0;
        const i64 sy = in ? std::max<i64>(0, std::min<i64>(i64(std::trunc(y)) - 1, b.yLast - 3)) : 0;
        for (int c = 0; c < E; ++c) {
            if (!in || c >= W) {
                EXPECT_EQ(std::memcmp(&dst.at(i, 0, c), &old.at(i, 0, c), sizeof(T)), 0) << i;
                continue;
            }
            const double got = double(dst.at(i, 0, c));
            if constexpr (std::is_same_v<T, zot8u>) {
                auto idx = [](double p, i64 s) {
                    // 512 (p - s) with the difference in single precision, rounded to even.
                    const i64 k = i64(std::nearbyint(512.0 * double(float(p - double(s)))));
                    return std::max<i64>(0, std::min<i64>(1536, k));
                };
                const i64 kx = idx(x, sx), ky = idx(y, sy);
                const i64 wx[4] = {tab[kx].w0, tab[kx].w1, tab[1536 - kx].w1, tab[1536 - kx].w0};
                const i64 wy[4] = {tab[ky].w0, tab[ky].w1, tab[1536 - ky].w1, tab[1536 - ky].w0};
                i64 v = 0;
                for (int r = 0; r < 4; ++r) {
                    i64 h = 0;
                    for (int k = 0; k < 4; ++k) h += wx[k] * i64(src.at(int(sx + k), int(sy + r), c));
                    v += wy[r] * (h >= 0 ? h / 256 : -((-h + 255) / 256));
                }
                const i64 q = (v + (1 << 19)) >= 0 ? (v + (1 << 19)) >> 20 : -((-(v + (1 << 19)) + (1 << 20) - 1) >> 20);
                EXPECT_EQ(got, double(std::max<i64>(0, std::min<i64>(255, q))))
                    << "pixel " << i << " at " << x << "," << y;
            } else {
                const double u = x - sx - 1, v = y - sy - 1;
                double s = 0, scale = 0;
                for (int r = 0; r < 4; ++r)
                    for (int k = 0; k < 4; ++k) {
                        const double p = el(src, sx + k, sy + r, c);
                        s += lagrange(r, v) * lagrange(k, u) * p;
                        scale += std::fabs(lagrange(r, v) * lagrange(k, u) * p);
                    }
                if constexpr (std::is_same_v<T, double>) {
                    EXPECT_NEAR(got, s, 1e-13 * (1 + scale)) << i;
                } else if constexpr (std::is_same_v<T, float>) {
                    EXPECT_NEAR(got, s, 2e-6 * (1 + scale)) << i;
                } else {
                    const double lo = double(std::numeric_limits<T>::min());
                    const double hi = double(std::numeric_limits<T>::max());
                    EXPECT_NEAR(got, std::min(hi, std::max(lo, s)), 0.5 + 2e-6 * (1 + scale)) << i;
                }
            }
        }
    }
    EXPECT_TRUE(dst.guards_intact());
}

TEST(WarpRows, Cubic) {
    const Bounds region{2, 1, 7, 6, 9, 7};      // a region inside a 10 x 8 source
    const Bounds wide{-1, -1, 10, 8, 9, 7};     // the warps' bounds one pixel beyond the image
    const Bounds image{0, 0, 9, 7, 9, 7};
    for (const Bounds& b : {region, wide, image}) {
        check_cubic<zot8u, 1, 1>(b, 10, 8);
        check_cubic<zot8u, 3, 3>(b, 10, 8);
        check_cubic<zot8u, 4, 3>(b, 10, 8);
        check_cubic<zot16u, 1, 1>(b, 10, 8);
        check_cubic<zot16s, 4, 4>(b, 10, 8);
        check_cubic<float, 1, 1>(b, 10, 8);
        check_cubic<float, 4, 3>(b, 10, 8);
        check_cubic<double, 3, 3>(b, 10, 8);
    }
    check_cubic<float, 3, 3>(Bounds{0, 0, 3, 3, 3, 3}, 4, 4);  // the smallest source
}

TEST(WarpRows, CubicHandCases) {
    // 8 x 8, columns 0..3 are 0 and 4..7 are 255: (3.45, 3) gives 113.
    zt::Image<zot8u> src(8, 8, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) src.at(x, y) = 255;
    float x = 3.45f, y = 3;
    zot8u out = 0;
    cubic_row<zot8u, 1, 1>(src.ptr(), src.step(), &out, &x, &y, 1, Bounds{0, 0, 7, 7, 7, 7});
    EXPECT_EQ(out, 113);
    // x = 10.0009765625 in a 13-column source: 512 d = 512.5 rounds to the even entry 512, the
    // pixel itself.
    zt::Image<zot8u> s2(13, 4, 1);
    for (int k = 0; k < 13; ++k) s2.at(k, 1) = zot8u(k * 19);
    x = 10.0009765625f;
    y = 1;
    cubic_row<zot8u, 1, 1>(s2.ptr(), s2.step(), &out, &x, &y, 1, Bounds{0, 0, 12, 3, 12, 3});
    EXPECT_EQ(out, 190);
    // Integer positions inside return their pixel in every variant; a constant image stays
    // constant in 8u everywhere, also next to the edges.
    zt::Image<zot8u> k8(6, 6, 1);
    k8.fill(77);
    for (float p : {0.0f, 0.3f, 4.7f, 5.0f}) {
        float q = p;
        cubic_row<zot8u, 1, 1>(k8.ptr(), k8.step(), &out, &p, &q, 1, Bounds{0, 0, 5, 5, 5, 5});
        EXPECT_EQ(out, 77) << p;
    }
    // 16u saturates the overshoot; 32f keeps it.
    zt::Image<zot16u> e16(8, 4, 1);
    zt::Image<float> e32(8, 4, 1);
    for (int yy = 0; yy < 4; ++yy)
        for (int xx = 4; xx < 8; ++xx) {
            e16.at(xx, yy) = 65535;
            e32.at(xx, yy) = 65535;
        }
    float xo = 4.3f, yo = 1;
    zot16u o16 = 0;
    float o32 = 0;
    cubic_row<zot16u, 1, 1>(e16.ptr(), e16.step(), &o16, &xo, &yo, 1, Bounds{0, 0, 7, 3, 7, 3});
    cubic_row<float, 1, 1>(e32.ptr(), e32.step(), &o32, &xo, &yo, 1, Bounds{0, 0, 7, 3, 7, 3});
    EXPECT_EQ(o16, 65535);
    EXPECT_GT(o32, 65535.0f);
}

}  // namespace
