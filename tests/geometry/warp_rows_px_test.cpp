// Row interpolators of three-byte and 16-bit pixels (8u C3; 16u and 16s C1, C3, C4, AC4) over
// whole runs of positions: every run length from 1 to 40, so each position is taken in a step of
// sixteen or in a step's tail; positions inside the rectangle, on its edges and the image's last
// column and row, a hair beyond them, outside, not a number, infinite and huge. Sources are byte
// buffers addressed by their byte step: padded, tight (the step is the row's length), and odd
// (misaligned base and step), the last pixel abutting an inaccessible page. References per
// pixel, in all four rounding modes; pixels not written keep their bytes.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/warp/rows.h"
#include "support/image.h"
#include "warp_rows_tests.h"

using zot::warp::Bounds;
using zot::warp::Form;

namespace {

using i64 = std::int64_t;

// A source image of T with E elements per pixel held in a byte image, so that its step may be
// any number of bytes.
template <class T, int E>
struct Source {
    zt::Image<zot8u> bytes;
    Source(int w, int h, zt::Layout lay) : bytes(w * E * int(sizeof(T)), h, 1, lay) {}
    const T* ptr() const { return reinterpret_cast<const T*>(bytes.ptr()); }
    int step() const { return bytes.step(); }
    T at(i64 x, i64 y, int c) const {
        T v;
        std::memcpy(&v, bytes.ptr() + y * bytes.step() + (x * E + c) * i64(sizeof(T)), sizeof v);
        return v;
    }
};

struct Case {
    int sw, sh;
    Bounds b;
};

// Rectangles: inside a larger image, the whole image, a single column at column 0, a single row,
// the bottom-right corner, two columns, a single column image, a single pixel.
const Case kCases[] = {
    {37, 21, {3, 2, 30, 17, 36, 20}}, {19, 9, {0, 0, 18, 8, 18, 8}}, {6, 5, {0, 0, 0, 4, 5, 4}},
    {23, 4, {2, 0, 20, 0, 22, 3}},     {9, 7, {5, 4, 8, 6, 8, 6}},    {2, 3, {0, 0, 1, 2, 1, 2}},
    {1, 5, {0, 1, 0, 4, 0, 4}},        {1, 1, {0, 0, 0, 0, 0, 0}},
};
const zt::Layout kLayouts[] = {
    {},                          // padded rows
    {0, 0, 0, 0, true},          // the step is the row's length
    {1, 3, 1, 1, true},          // odd base address and step
};
const int kModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

bool inside(double x, double y, const Bounds& b) {
    return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
}

i64 floordiv(i64 a, i64 d) { return a >= 0 ? a / d : -((-a + d - 1) / d); }

// Runs a row function over every case, layout, run length 1 .. 40 and rounding mode; `want` gives
// element c of a pixel inside (a double holding the element exactly).
// With onImage the rectangle is the whole image and every position lies on it (the plain forms).
// Sources beyond the second-level cache, where the rows prefetch ahead (runs longer than 64): 1000 x
// 400 for pixels of three bytes or more, 1100 x 500 for pixels of two bytes or more.
const Case kFar[] = {{1000, 400, {3, 2, 990, 390, 999, 399}}, {1100, 500, {1, 3, 1097, 496, 1099, 499}}};

template <class T, int E, int W, class Row, class Want>
void check(Row row, Want want, bool onImage = false, bool far = false, bool fourByFour = false) {
    std::mt19937 rng(0xC0DE + E * 7 + W + int(sizeof(T)) * 31 + int(std::is_signed_v<T>));
    const double lo = std::is_same_v<T, zot8u> ? 0 : std::is_signed_v<T> ? -32768 : 0;
    const double hi = std::is_same_v<T, zot8u> ? 255 : std::is_signed_v<T> ? 32767 : 65535;
    int failures = 0;
    for (const Case& k : far ? std::vector<Case>(std::begin(kFar), std::end(kFar))
                             : std::vector<Case>(std::begin(kCases), std::end(kCases)))
        for (const zt::Layout& lay : kLayouts)
            for (int n = far ? 90 : 1; n <= (far ? 90 : 40); ++n)
                for (int mode : kModes) {
                    if (fourByFour && (k.sw < 4 || k.sh < 4)) continue;
                    Source<T, E> src(k.sw, k.sh, lay);
                    for (int y = 0; y < k.sh; ++y) {
                        // Extremes often, so that a blend of the largest taps is tried.
                        for (int i = 0; i < k.sw * E; ++i) {
                            const unsigned r = rng() % 8;
                            const T v = r == 0 ? T(lo) : r == 1 ? T(hi) : zt::random_value<T>(rng, lo, hi);
                            std::memcpy(src.bytes.row(y) + i * sizeof(T), &v, sizeof v);
                        }
                    }
                    const Bounds b = onImage ? Bounds{0, 0, k.b.xLast, k.b.yLast, k.b.xLast, k.b.yLast} : k.b;
                    std::vector<float> xs(n), ys(n);
                    for (int i = 0; i < n; ++i) {
                        xs[i] = zt::row_coord(rng, b.xMin, b.xMax, b.xLast + 1, true);
                        ys[i] = zt::row_coord(rng, b.yMin, b.yMax, b.yLast + 1, true);
                        if (onImage && !inside(xs[i], ys[i], b)) xs[i] = float(b.xLast), ys[i] = 0.0f;
                    }
                    zt::Image<T> dst(n, 1, E);
                    dst.fill_random(rng, lo, hi);
                    const std::vector<T> old = dst.pixels();
                    std::fesetround(mode);
                    row(src.ptr(), src.step(), dst.ptr(), xs.data(), ys.data(), n, b);
                    std::fesetround(FE_TONEAREST);
                    for (int i = 0; i < n && failures < 20; ++i) {
                        const bool in = inside(xs[i], ys[i], b);
                        for (int c = 0; c < E; ++c) {
                            const T got = dst.at(i, 0, c);
                            if (!in || c >= W) {
                                const bool same = std::memcmp(&got, &old[std::size_t(i) * E + c], sizeof(T)) == 0;
                                EXPECT_TRUE(same) << "left alone: pixel " << i << " of " << n << " at " << xs[i]
                                                  << "," << ys[i];
                                failures += !same;
                                continue;
                            }
                            std::fesetround(mode);
                            const double w = want(src, b, double(xs[i]), double(ys[i]), c);
                            std::fesetround(FE_TONEAREST);
                            EXPECT_EQ(double(got), w) << "pixel " << i << " of " << n << " at " << xs[i] << ","
                                                      << ys[i] << " channel " << c << " mode " << mode << " image "
                                                      << k.sw << "x" << k.sh << " step " << src.step();
                            failures += double(got) != w;
                        }
                    }
                    EXPECT_TRUE(dst.guards_intact());
                }
}

// Nearest, halves up: column trunc(x + 0.5) with the sum in single precision, capped at xMax; the
// pixel copied.
template <class T, int E>
double ref_nearest(const Source<T, E>& s, const Bounds& b, double x, double y, int c) {
    const double sx = double(float(x) + 0.5f), sy = double(float(y) + 0.5f);
    const i64 ix = std::min<i64>(i64(std::trunc(sx)), b.xMax), iy = std::min<i64>(i64(std::trunc(sy)), b.yMax);
    return double(s.at(ix, iy, c));
}

// Nearest: the position rounded in the current mode, the pixel copied.
template <class T, int E>
double ref_rounded(const Source<T, E>& s, const Bounds&, double x, double y, int c) {
    return double(s.at(i64(std::nearbyint(x)), i64(std::nearbyint(y)), c));
}

// Linear cell: truncated, stepped back at the step-back column (lx) / row (ly) unless that is 0;
// the second column is the next one except at the step-back column.
struct Cell {
    i64 x0, x1, y0, y1;
    double fx, fy;
};
Cell cell(i64 lx, i64 ly, double x, double y) {
    i64 ix = i64(std::trunc(x)), iy = i64(std::trunc(y));
    if (ix == lx && lx > 0) --ix;
    if (iy == ly && ly > 0) --iy;
    return {ix, ix == lx ? ix : ix + 1, iy, iy == ly ? iy : iy + 1, x - double(ix), y - double(iy)};
}

// 8u: Q14 weights F = fx 16384 rounded in the current mode; rows (p0 (16384 - F) + p1 F) / 2^8
// rounded down; result (T (16384 - G) + B G + 33) / 2^20 rounded down, saturated. The step-back
// column and row are the rectangle's last.
double ref_linear8(const Source<zot8u, 3>& s, const Bounds& b, double x, double y, int c) {
    const Cell k = cell(b.xMax, b.yMax, x, y);
    const i64 wx = i64(std::nearbyint(double(float(k.fx) * 16384.0f)));
    const i64 wy = i64(std::nearbyint(double(float(k.fy) * 16384.0f)));
    auto p = [&](i64 cx, i64 cy) { return i64(s.at(cx, cy, c)); };
    const i64 t = floordiv(p(k.x0, k.y0) * (16384 - wx) + p(k.x1, k.y0) * wx, 256);
    const i64 bo = floordiv(p(k.x0, k.y1) * (16384 - wx) + p(k.x1, k.y1) * wx, 256);
    return double(std::min<i64>(255, std::max<i64>(0, floordiv(t * (16384 - wy) + bo * wy + 33, 1 << 20))));
}

// 16-bit: single precision, each operation rounded in this order; 16u one element as
// (p00 (1 - fx) + p01 fx)(1 - fy) + (p10 (1 - fx) + p11 fx) fy, every other layout as
// t = p00 + (p01 - p00) fx, b likewise, t + (b - t) fy. The result rounded to an integer in the
// current mode: 16s of several elements saturated, every other layout its low 16 bits. The
// step-back column and row are the rectangle's last (16u) or the image's (16s).
template <class T, int E>
double ref_linear16(const Source<T, E>& s, const Bounds& b, double x, double y, int c) {
    constexpr bool sgn = std::is_signed_v<T>;
    const Cell k = sgn ? cell(b.xLast, b.yLast, x, y) : cell(b.xMax, b.yMax, x, y);
    auto p = [&](i64 cx, i64 cy) { return float(s.at(cx, cy, c)); };
    volatile float fx = float(k.fx), fy = float(k.fy);
    volatile float v;
    if (E == 1 && !sgn) {
        volatile float gx = 1.0f - fx, gy = 1.0f - fy;
        volatile float a = p(k.x0, k.y0) * gx, bb = p(k.x1, k.y0) * fx, t = a + bb;
        volatile float d = p(k.x0, k.y1) * gx, e = p(k.x1, k.y1) * fx, bo = d + e;
        volatile float u = t * gy, w = bo * fy;
        v = u + w;
    } else {
        volatile float d0 = p(k.x1, k.y0) - p(k.x0, k.y0), m0 = d0 * fx, t = p(k.x0, k.y0) + m0;
        volatile float d1 = p(k.x1, k.y1) - p(k.x0, k.y1), m1 = d1 * fx, bo = p(k.x0, k.y1) + m1;
        volatile float d2 = bo - t, m2 = d2 * fy;
        v = t + m2;
    }
    const i64 r = i64(std::nearbyint(double(v)));
    if (sgn && E > 1) return double(std::min<i64>(32767, std::max<i64>(-32768, r)));
    const i64 low = r & 0xFFFF;
    return double(sgn && low >= 32768 ? low - 65536 : low);
}

// 16-bit cubic: window columns sx = clamp(trunc(x) - 1, 0, xLast - 3) .. sx + 3, rows likewise;
// u = (x - sx) - 1 and the Lagrange weights of the nodes -1, 0, 1, 2 in single precision as
// u (u (1/2 - u/6) - 1/3), (u^2 - 1)(u/2 - 1), (u - u^2)(u/2) + u, (u^2 - 1)(u/6), each bracket a
// fused multiply-add as written; rows (w0 p0 + w1 p1 + w2 p2 + w3 p3) left to right, then the
// rows' sum with their weights the same way; rounded in the current mode and saturated.
template <class T, int E>
double ref_cubic16(const Source<T, E>& s, const Bounds& b, double x, double y, int c) {
    auto start = [](double v, int last) { return std::max<i64>(0, std::min<i64>(i64(std::trunc(v)) - 1, last - 3)); };
    auto weights = [](double v, i64 st, float* w) {
        const float h = 0.5f, s6 = float(1.0 / 6), s3 = float(1.0 / 3);
        volatile float u = float(v) - float(st);
        u = u - 1.0f;
        const float uu = u, um = std::fma(uu, uu, -1.0f);
        w[0] = uu * std::fma(uu, std::fma(-uu, s6, h), -s3);
        w[1] = um * std::fma(uu, h, -1.0f);
        volatile float uh = uu * h;
        w[2] = std::fma(std::fma(-uu, uu, uu), float(uh), uu);
        volatile float u6 = uu * s6;
        w[3] = um * float(u6);
    };
    const i64 sx = start(x, b.xLast), sy = start(y, b.yLast);
    float wx[4], wy[4];
    weights(x, sx, wx);
    weights(y, sy, wy);
    volatile float v = 0;
    for (int r = 0; r < 4; ++r) {
        volatile float h = 0;
        for (int k = 0; k < 4; ++k) {
            volatile float prod = wx[k] * float(s.at(sx + k, sy + r, c));
            h = h + prod;
        }
        volatile float t = wy[r] * h;
        v = v + t;
    }
    const i64 lo = std::is_signed_v<T> ? -32768 : 0, hi = std::is_signed_v<T> ? 32767 : 65535;
    return double(std::min<i64>(hi, std::max<i64>(lo, i64(std::nearbyint(double(v))))));
}

template <class T, int E, int W>
void nearest_rows() {
    check<T, E, W>(&zot::warp::method_row<zot::warp::NearestHalfUp, T, E, W, false>, &ref_nearest<T, E>);
}

template <class T, int E, int W>
void linear_rows() {
    check<T, E, W>(&zot::warp::linear_row<T, E, W, Form::Clip>, &ref_linear16<T, E>);
}

TEST(WarpRowPixels, NearestHalfUp) {
    nearest_rows<zot8u, 3, 3>();
    nearest_rows<zot16u, 1, 1>();
    nearest_rows<zot16u, 3, 3>();
    nearest_rows<zot16u, 4, 4>();
    nearest_rows<zot16u, 4, 3>();
    nearest_rows<zot16s, 1, 1>();
    nearest_rows<zot16s, 3, 3>();
    nearest_rows<zot16s, 4, 4>();
    nearest_rows<zot16s, 4, 3>();
}

template <class T, int E, int W>
void rounded_rows() {
    check<T, E, W>(&zot::warp::nearest_row<T, E, W, Form::Clip>, &ref_rounded<T, E>);
    check<T, E, W>(&zot::warp::nearest_row<T, E, W, Form::Plain>, &ref_rounded<T, E>, true);
}

TEST(WarpRowPixels, NearestRounded) {
    rounded_rows<zot8u, 1, 1>();
    rounded_rows<zot8u, 3, 3>();
    rounded_rows<zot8u, 4, 4>();
    rounded_rows<zot8u, 4, 3>();
    rounded_rows<zot16u, 1, 1>();
    rounded_rows<zot16u, 3, 3>();
    rounded_rows<zot16u, 4, 4>();
    rounded_rows<zot16s, 1, 1>();
    rounded_rows<zot16s, 3, 3>();
    rounded_rows<zot16s, 4, 3>();
    rounded_rows<float, 1, 1>();
}

TEST(WarpRowPixels, FarSource) {
    check<zot16u, 4, 4>(&zot::warp::method_row<zot::warp::NearestHalfUp, zot16u, 4, 4, false>, &ref_nearest<zot16u, 4>,
                        false, true);
    check<zot16u, 4, 4>(&zot::warp::nearest_row<zot16u, 4, 4, Form::Clip>, &ref_rounded<zot16u, 4>, false, true);
    check<zot16s, 3, 3>(&zot::warp::linear_row<zot16s, 3, 3, Form::Clip>, &ref_linear16<zot16s, 3>, false, true);
    check<zot8u, 3, 3>(&zot::warp::linear_row<zot8u, 3, 3, Form::Clip>, &ref_linear8, false, true);
    // One-element rows, whose sixteen-pixel steps look ahead through their own positions.
    check<zot16u, 1, 1>(&zot::warp::method_row<zot::warp::NearestHalfUp, zot16u, 1, 1, false>, &ref_nearest<zot16u, 1>,
                        false, true);
    check<zot16s, 1, 1>(&zot::warp::linear_row<zot16s, 1, 1, Form::Clip>, &ref_linear16<zot16s, 1>, false, true);
    check<float, 1, 1>(&zot::warp::nearest_row<float, 1, 1, Form::Clip>, &ref_rounded<float, 1>, false, true);
}

TEST(WarpRowPixels, Linear8uC3) { check<zot8u, 3, 3>(&zot::warp::linear_row<zot8u, 3, 3, Form::Clip>, &ref_linear8); }

TEST(WarpRowPixels, Linear16u) {
    linear_rows<zot16u, 1, 1>();
    linear_rows<zot16u, 3, 3>();
    linear_rows<zot16u, 4, 4>();
    linear_rows<zot16u, 4, 3>();
}

TEST(WarpRowPixels, Linear16s) {
    linear_rows<zot16s, 1, 1>();
    linear_rows<zot16s, 3, 3>();
    linear_rows<zot16s, 4, 4>();
    linear_rows<zot16s, 4, 3>();
}

// Positions on the image (0 .. last on both axes, with both ends and whole columns often): the
// clipping rows, which the quadrangle warp runs there, give what the plain rows give, pixel for
// pixel, in every rounding mode; a 16u one-channel row's last pixel, which the plain row blends
// with the axes exchanged, is left out.
template <class T, int E>
void plain_as_clip() {
    std::mt19937 rng(0xA11 + E + int(sizeof(T)));
    const double hi = std::is_same_v<T, zot8u> ? 255 : 65535;
    for (const Case& k : kCases)
        for (int n = 1; n <= 40; ++n)
            for (int mode : kModes) {
                Source<T, E> src(k.sw, k.sh, kLayouts[n % 3]);
                for (int y = 0; y < k.sh; ++y)
                    for (int i = 0; i < k.sw * E; ++i) {
                        const T v = zt::random_value<T>(rng, 0, hi);
                        std::memcpy(src.bytes.row(y) + i * sizeof(T), &v, sizeof v);
                    }
                const Bounds b{0, 0, k.b.xLast, k.b.yLast, k.b.xLast, k.b.yLast};
                auto on = [&](int last) {
                    const unsigned r = rng() % 6;
                    if (r == 0) return 0.0f;
                    if (r == 1) return float(last);
                    if (r == 2) return float(std::uniform_int_distribution<int>(0, last)(rng));
                    return float(std::uniform_real_distribution<double>(0, last)(rng));
                };
                std::vector<float> xs(n), ys(n);
                for (int i = 0; i < n; ++i) xs[i] = on(b.xLast), ys[i] = on(b.yLast);
                zt::Image<T> plain(n, 1, E), clip(n, 1, E);
                std::fesetround(mode);
                zot::warp::linear_row<T, E, E, Form::Plain>(src.ptr(), src.step(), plain.ptr(), xs.data(), ys.data(), n, b);
                zot::warp::linear_row<T, E, E, Form::Clip>(src.ptr(), src.step(), clip.ptr(), xs.data(), ys.data(), n, b);
                std::fesetround(FE_TONEAREST);
                const int upto = std::is_same_v<T, zot16u> && E == 1 ? n - 1 : n;
                EXPECT_EQ(std::memcmp(plain.ptr(), clip.ptr(), std::size_t(upto) * E * sizeof(T)), 0)
                    << "run " << n << " image " << k.sw << "x" << k.sh << " mode " << mode;
            }
}

template <class T, int E, int W>
void cubic_rows() {
    check<T, E, W>(&zot::warp::cubic_row<T, E, W>, &ref_cubic16<T, E>, false, false, true);
}

// The cubic needs four columns and rows: the cases with fewer are skipped.
TEST(WarpRowPixels, Cubic16) {
    cubic_rows<zot16u, 1, 1>();
    cubic_rows<zot16u, 3, 3>();
    cubic_rows<zot16u, 4, 4>();
    cubic_rows<zot16u, 4, 3>();
    cubic_rows<zot16s, 1, 1>();
    cubic_rows<zot16s, 3, 3>();
    cubic_rows<zot16s, 4, 4>();
    cubic_rows<zot16s, 4, 3>();
    check<zot16s, 4, 4>(&zot::warp::cubic_row<zot16s, 4, 4>, &ref_cubic16<zot16s, 4>, false, true, true);
}

TEST(WarpRowPixels, PlainOnImageAsClip) {
    plain_as_clip<zot8u, 3>();
    plain_as_clip<zot16u, 1>();
    plain_as_clip<zot16u, 3>();
    plain_as_clip<zot16u, 4>();
}

}  // namespace
