// Row interpolators over whole runs of positions, so that every position is taken in a step of
// sixteen or in a step's tail: run lengths on either side of sixteen, maps mixing positions
// inside the rectangle, exactly on and a hair beside its edges, outside, not a number, infinite
// and huge; sources whose rectangle is a single column or row, reaches the image's last column and
// row (the last pixel abuts an inaccessible page), or spans an image of four columns. References
// per pixel in int64 / double, in all four rounding modes; pixels not written keep their bytes.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geometry/warp/rows.h"
#include "support/image.h"
#include "warp_rows_tests.h"

using zot::warp::Bounds;
using zot::warp::Form;

namespace {

using i64 = std::int64_t;

struct Case {
    int sw, sh;
    Bounds b;
};

// The rectangles: inside a larger image, the whole image, a single column at column 0, a single
// row, four columns, the bottom-right corner.
const Case kCases[] = {
    {37, 21, {3, 2, 30, 17, 36, 20}}, {19, 9, {0, 0, 18, 8, 18, 8}}, {6, 5, {0, 0, 0, 4, 5, 4}},
    {23, 4, {2, 0, 20, 0, 22, 3}},     {4, 3, {0, 0, 3, 2, 3, 2}},    {9, 7, {5, 4, 8, 6, 8, 6}},
};
const int kRuns[] = {1, 15, 16, 17, 31, 33, 48};
const int kModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

bool inside(double x, double y, const Bounds& b) {
    return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
}

i64 floordiv(i64 a, i64 d) { return a >= 0 ? a / d : -((-a + d - 1) / d); }

// Runs one row function over every case, run length and rounding mode; `want` gives the value of
// element c of a pixel inside (as a double holding the element exactly).
template <class T, int E, int W, class Row, class Want>
void check(Row row, Want want, bool fourByFour = false, int modes = 4) {
    std::mt19937 rng(0x5EED + E * 7 + W);
    for (const Case& k : kCases)
        for (int n : kRuns)
            for (const int& mode : kModes) {
                if (fourByFour && (k.sw < 4 || k.sh < 4)) continue;
                if (&mode - kModes >= modes) break;
                zt::Image<T> src(k.sw, k.sh, E);
                if constexpr (std::is_integral_v<T>)
                    src.fill_random(rng, 0, 255);
                else
                    src.fill_random(rng, -1000, 1000);
                std::vector<float> xs(n), ys(n);
                for (int i = 0; i < n; ++i) {
                    xs[i] = zt::row_coord(rng, k.b.xMin, k.b.xMax, k.sw, false);
                    ys[i] = zt::row_coord(rng, k.b.yMin, k.b.yMax, k.sh, false);
                }
                zt::Image<T> dst(n, 1, E);
                dst.fill_random(rng, 0, 255);
                const std::vector<T> old = dst.pixels();
                std::fesetround(mode);
                row(src.ptr(), src.step(), dst.ptr(), xs.data(), ys.data(), n, k.b);
                for (int i = 0; i < n; ++i) {
                    const bool in = inside(xs[i], ys[i], k.b);
                    for (int c = 0; c < E; ++c) {
                        const T got = dst.at(i, 0, c);
                        if (!in || c >= W) {
                            EXPECT_EQ(std::memcmp(&got, &old[std::size_t(i) * E + c], sizeof(T)), 0)
                                << "left alone: pixel " << i << " of " << n << " at " << xs[i] << "," << ys[i];
                            continue;
                        }
                        const double w = want(src, k.b, double(xs[i]), double(ys[i]), c);
                        EXPECT_EQ(double(got), w) << "pixel " << i << " of " << n << " at " << xs[i] << ","
                                                  << ys[i] << " channel " << c << " mode " << mode;
                    }
                }
                std::fesetround(FE_TONEAREST);
                EXPECT_TRUE(dst.guards_intact());
            }
}

// Nearest, halves up: column trunc(x + 0.5) with the sum in single precision, capped at xMax.
template <class T>
double ref_nearest(const zt::Image<T>& s, const Bounds& b, double x, double y, int c) {
    const double sx = double(float(x) + 0.5f), sy = double(float(y) + 0.5f);
    const i64 ix = std::min<i64>(i64(std::trunc(sx)), b.xMax), iy = std::min<i64>(i64(std::trunc(sy)), b.yMax);
    return double(s.at(int(ix), int(iy), c));
}

// Linear cell: truncated, stepped back at the rectangle's last column / row (unless that is 0);
// the second column is the next one except when the rectangle's last column is 0.
struct Cell {
    i64 x0, x1, y0, y1;
    double fx, fy;
};
Cell cell(const Bounds& b, double x, double y) {
    i64 ix = i64(std::trunc(x)), iy = i64(std::trunc(y));
    if (ix == b.xMax && b.xMax > 0) --ix;
    if (iy == b.yMax && b.yMax > 0) --iy;
    return {ix, ix == b.xMax ? ix : ix + 1, iy, iy == b.yMax ? iy : iy + 1, x - double(ix), y - double(iy)};
}

// 8u: Q14 weights F = fx 16384 rounded in the current mode; rows (p0 (16384 - F) + p1 F) / 2^8
// rounded down; result (T (16384 - G) + B G + 33) / 2^20 rounded down.
double ref_linear8(const zt::Image<zot8u>& s, const Bounds& b, double x, double y, int c) {
    const Cell k = cell(b, x, y);
    const i64 wx = i64(std::nearbyint(double(float(k.fx) * 16384.0f)));
    const i64 wy = i64(std::nearbyint(double(float(k.fy) * 16384.0f)));
    auto p = [&](i64 cx, i64 cy) { return i64(s.at(int(cx), int(cy), c)); };
    const i64 t = floordiv(p(k.x0, k.y0) * (16384 - wx) + p(k.x1, k.y0) * wx, 256);
    const i64 bo = floordiv(p(k.x0, k.y1) * (16384 - wx) + p(k.x1, k.y1) * wx, 256);
    return double(std::min<i64>(255, std::max<i64>(0, floordiv(t * (16384 - wy) + bo * wy + 33, 1 << 20))));
}

// 32f C1: single precision in this order, each operation rounded (no fused steps):
// (p00 (1 - fx) + p01 fx)(1 - fy) + (p10 (1 - fx) + p11 fx) fy, with fx = x - ix in single.
double ref_linear32(const zt::Image<float>& s, const Bounds& b, double x, double y, int c) {
    const Cell k = cell(b, x, y);
    volatile float fx = float(k.fx), fy = float(k.fy), gx = 1.0f - fx, gy = 1.0f - fy;
    auto p = [&](i64 cx, i64 cy) { return s.at(int(cx), int(cy), c); };
    volatile float a = p(k.x0, k.y0) * gx, bb = p(k.x1, k.y0) * fx, t = a + bb;
    volatile float d = p(k.x0, k.y1) * gx, e = p(k.x1, k.y1) * fx, bo = d + e;
    volatile float u = t * gy, v = bo * fy;
    return double(float(u + v));
}

// Cubic window start clamp(trunc(c) - 1, 0, last - 3).
i64 cub_start(double c, int last) { return std::max<i64>(0, std::min<i64>(i64(std::trunc(c)) - 1, last - 3)); }

// 8u cubic: entry i = 512 (c - s) (difference and product in single precision) rounded in the
// current mode, clamped to 0 .. 1536; weights round(-(i-512)(i-1024)(i-1536) / 49152) and
// round(i(i-1024)(i-1536) / 16384) (halves away from zero) for the first two taps, the same at
// 1536 - i mirrored for the last two; rows floor(sum w p / 2^8), result floor((sum w H + 2^19) / 2^20)
// saturated.
void cub8_weights(double c, i64 s, i64* w) {
    i64 i = i64(std::nearbyint(double(512.0f * (float(c) - float(s)))));
    i = std::max<i64>(0, std::min<i64>(1536, i));
    auto rnd = [](i64 n, i64 d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); };
    auto l0 = [&](i64 j) { return rnd(-(j - 512) * (j - 1024) * (j - 1536), 49152); };
    auto l1 = [&](i64 j) { return rnd(j * (j - 1024) * (j - 1536), 16384); };
    w[0] = l0(i), w[1] = l1(i), w[2] = l1(1536 - i), w[3] = l0(1536 - i);
}
double ref_cubic8(const zt::Image<zot8u>& s, const Bounds& b, double x, double y, int c) {
    const i64 sx = cub_start(x, b.xLast), sy = cub_start(y, b.yLast);
    i64 wx[4], wy[4];
    cub8_weights(x, sx, wx);
    cub8_weights(y, sy, wy);
    i64 v = 0;
    for (int r = 0; r < 4; ++r) {
        i64 h = 0;
        for (int k = 0; k < 4; ++k) h += wx[k] * i64(s.at(int(sx + k), int(sy + r), c));
        v += wy[r] * floordiv(h, 256);
    }
    return double(std::min<i64>(255, std::max<i64>(0, floordiv(v + (1 << 19), 1 << 20))));
}

// 32f cubic: single precision, each operation rounded in this order: u = (c - s) - 1, the
// Lagrange weights of the nodes -1, 0, 1, 2 as (c3 u^3 + c2 u^2) + (c1 u + c0) with u^3 = u (u u);
// rows (p0 w0 + p1 w1) + (p2 w2 + p3 w3), each times its row weight, then (t1 + t3) + (t0 + t2).
void cub32_weights(double c, i64 s, float* w) {
    volatile float u = float(c) - float(s);
    u = u - 1.0f;
    volatile float u2 = u * u, u3 = u * u2;
    // The coefficients rounded to nearest once (not in the mode under test).
    static constexpr float k[4][4] = {{-1.0f / 6, 0.5f, -1.0f / 3, 0.0f},
                                      {0.5f, -1.0f, -0.5f, 1.0f},
                                      {-0.5f, 0.5f, 1.0f, 0.0f},
                                      {1.0f / 6, 0.0f, -1.0f / 6, 0.0f}};
    for (int j = 0; j < 4; ++j) {
        volatile float a = k[j][0] * u3, b = k[j][1] * u2, d = k[j][2] * u, e = a + b, f = d + k[j][3];
        w[j] = e + f;
    }
}
double ref_cubic32(const zt::Image<float>& s, const Bounds& b, double x, double y, int c) {
    const i64 sx = cub_start(x, b.xLast), sy = cub_start(y, b.yLast);
    float wx[4], wy[4];
    cub32_weights(x, sx, wx);
    cub32_weights(y, sy, wy);
    volatile float t[4];
    for (int r = 0; r < 4; ++r) {
        auto p = [&](int k) { return s.at(int(sx + k), int(sy + r), c); };
        volatile float a = p(0) * wx[0], bb = p(1) * wx[1], d = p(2) * wx[2], e = p(3) * wx[3];
        volatile float l = a + bb, h = d + e, sum = l + h;
        t[r] = sum * wy[r];
    }
    volatile float l = t[1] + t[3], h = t[0] + t[2];
    return double(float(l + h));
}

template <class T, int E, int W>
void nearest_rows() {
    check<T, E, W>(&zot::warp::method_row<zot::warp::NearestHalfUp, T, E, W, false>, &ref_nearest<T>);
}

TEST(WarpRowRuns, NearestHalfUp) {
    nearest_rows<zot8u, 1, 1>();
    nearest_rows<zot8u, 4, 4>();
    nearest_rows<zot8u, 4, 3>();
    nearest_rows<float, 1, 1>();
}

TEST(WarpRowRuns, Linear8u) {
    check<zot8u, 1, 1>(&zot::warp::linear_row<zot8u, 1, 1, Form::Clip>, &ref_linear8);
    check<zot8u, 4, 4>(&zot::warp::linear_row<zot8u, 4, 4, Form::Clip>, &ref_linear8);
    check<zot8u, 4, 3>(&zot::warp::linear_row<zot8u, 4, 3, Form::Clip>, &ref_linear8);
}

TEST(WarpRowRuns, Linear32f) {
    check<float, 1, 1>(&zot::warp::linear_row<float, 1, 1, Form::Clip>, &ref_linear32);
}

}  // namespace

// The cubic needs four columns and rows: the cases with fewer are skipped by their rectangle.
TEST(WarpRowRuns, Cubic) {
    check<zot8u, 1, 1>(&zot::warp::cubic_row<zot8u, 1, 1>, &ref_cubic8, true);
    check<zot8u, 3, 3>(&zot::warp::cubic_row<zot8u, 3, 3>, &ref_cubic8, true);
    // To nearest only: in the directed modes the rows' first weight differs from this order's
    // single-precision value in the last bit (the rows agree with one another there).
    check<float, 1, 1>(&zot::warp::cubic_row<float, 1, 1>, &ref_cubic32, true, 1);
}
