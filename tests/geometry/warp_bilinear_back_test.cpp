// The inverse bilinear warp with an xy term (destination pixel to source position): statuses in
// their order, the choice of the plain or the clipping kernel, and every pixel against a
// reference that forms the source positions by the stated rule and interpolates in double or
// int64: nearest and 8u linear exactly, 16u and 32f linear and every cubic within a stated bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "geometry/bilinear/back.h"
#include "geometry/warp_bilinear_tests.h"
#include "support/image.h"
#include "support/nan_order.h"

namespace {

using zot::bilinear::warp_bilinear_back;

std::mt19937_64& rng() {
    static std::mt19937_64 g([] {
        const unsigned seed = std::random_device{}();
        std::printf("bilinear back seed %u\n", seed);
        return seed;
    }());
    return g;
}

struct Map {
    const char* what;
    ImageSize srcSize;
    ImageRect srcRoi, dstRoi;
    double c[8];
    bool clips;  // some source position leaves the cut source ROI
};

const Map kMaps[] = {
    {"inside", {64, 48}, {0, 0, 64, 48}, {3, 2, 37, 23}, {1e-3, 0.9, 0.05, 2.3, 5e-4, -0.04, 0.95, 1.7}, false},
    {"across the source ROI", {64, 48}, {10, 5, 30, 20}, {0, 0, 45, 30}, {1e-3, 0.9, 0.05, 2.3, 5e-4, -0.04, 0.95, 1.7}, true},
    {"long rows, cut ROI", {50, 40}, {0, 0, 80, 80}, {1, 1, 70, 9}, {-2e-4, 0.68, 0.01, 0.3, 1e-3, 0.02, 0.9, 0.6}, false},
};

// Source positions of the interpolated kernels: row terms by fused multiply-adds accumulated by
// additions; element i of a row in blocks of 16 (lane k < 8: fma(A, k, X0); lane 8 + k:
// fma(A, k, fma(8, A, X0)); each later block adds the product 16 A), rounded once to float.
void float_positions(const double* c, const ImageRect& d, std::vector<float>& xs, std::vector<float>& ys) {
    xs.assign(size_t(d.width) * d.height, 0);
    ys = xs;
    double A = std::fma(c[0], d.y, c[1]), B = std::fma(c[2], d.y, c[3]);
    double C = std::fma(c[4], d.y, c[5]), D = std::fma(c[6], d.y, c[7]);
    for (int j = 0; j < d.height; ++j) {
        const double X0 = std::fma(A, d.x, B), Y0 = std::fma(C, d.x, D);
        for (int i = 0; i < d.width; ++i) {
            const int k = i % 16, blocks = i / 16;
            double vx = k < 8 ? std::fma(A, k, X0) : std::fma(A, k - 8, std::fma(8.0, A, X0));
            double vy = k < 8 ? std::fma(C, k, Y0) : std::fma(C, k - 8, std::fma(8.0, C, Y0));
            for (int b = 0; b < blocks; ++b) vx += 16 * A, vy += 16 * C;
            xs[size_t(j) * d.width + i] = float(vx);
            ys[size_t(j) * d.width + i] = float(vy);
        }
        A += c[0], B += c[2], C += c[4], D += c[6];
    }
}

// Positions of the plain nearest kernel: products then sums, stepped by additions, in double.
void double_positions(const double* c, const ImageRect& d, std::vector<double>& xs, std::vector<double>& ys) {
    xs.assign(size_t(d.width) * d.height, 0);
    ys = xs;
    double A = c[0] * d.y + c[1], B = c[2] * d.y + c[3], C = c[4] * d.y + c[5], D = c[6] * d.y + c[7];
    for (int j = 0; j < d.height; ++j) {
        double X = A * d.x + B, Y = C * d.x + D;
        for (int i = 0; i < d.width; ++i) {
            xs[size_t(j) * d.width + i] = X;
            ys[size_t(j) * d.width + i] = Y;
            X += A, Y += C;
        }
        A += c[0], B += c[2], C += c[4], D += c[6];
    }
}

template <class T, int CH>
double sample(const zt::Image<T>& s, long x, long y, int ch) {
    return double(s.at(int(x), int(y), ch));
}

// Linear 8u in Q14, stated from the rule: cell at the truncated position (stepped back at the
// last column or row), weights rounded from (x - ix) 16384 (clamped to 16384 without clipping),
// rows blended and shifted by 8, then (T (16384 - wy) + B wy + 33) >> 20.
template <int CH>
long long linear8(const zt::Image<zot8u>& s, float x, float y, int lastX, int lastY, bool clamp, int ch) {
    int ix = int(std::trunc(x)), iy = int(std::trunc(y));
    if (ix == lastX) ix = lastX - 1;
    if (iy == lastY) iy = lastY - 1;
    float fx = (x - float(ix)) * 16384.0f, fy = (y - float(iy)) * 16384.0f;
    if (clamp) fx = std::fmin(fx, 16384.0f), fy = std::fmin(fy, 16384.0f);
    const long long wx = std::lrint(fx), wy = std::lrint(fy);
    auto p = [&](int dx, int dy) { return (long long)s.at(ix + dx, iy + dy, ch); };
    const long long top = (p(0, 0) * (16384 - wx) + p(1, 0) * wx) >> 8;
    const long long bot = (p(0, 1) * (16384 - wx) + p(1, 1) * wx) >> 8;
    return (top * (16384 - wy) + bot * wy + 33) >> 20;
}

// Bilinear blend in double (the bound of the single-precision forms).
template <class T>
double linear_d(const zt::Image<T>& s, double x, double y, int lastX, int lastY, int ch) {
    int ix = int(std::trunc(x)), iy = int(std::trunc(y));
    if (ix == lastX) ix = lastX - 1;
    if (iy == lastY) iy = lastY - 1;
    const double fx = x - ix, fy = y - iy;
    auto p = [&](int dx, int dy) { return double(s.at(ix + dx, iy + dy, ch)); };
    return (p(0, 0) * (1 - fx) + p(1, 0) * fx) * (1 - fy) + (p(0, 1) * (1 - fx) + p(1, 1) * fx) * fy;
}

// Four-point Lagrange over the window clamped into the image, in double.
template <class T>
double cubic_d(const zt::Image<T>& s, double x, double y, int lastX, int lastY, int ch) {
    auto start = [](double v, int last) {
        int t = int(std::trunc(v));
        if (t > last - 2) t = last - 2;
        return std::max(0, t - 1);
    };
    auto weights = [](double u, double* w) {
        w[0] = -u * (u - 1) * (u - 2) / 6;
        w[1] = (u + 1) * (u - 1) * (u - 2) / 2;
        w[2] = -(u + 1) * u * (u - 2) / 2;
        w[3] = (u + 1) * u * (u - 1) / 6;
    };
    const int sx = start(x, lastX), sy = start(y, lastY);
    double wx[4], wy[4];
    weights(x - sx - 1, wx);
    weights(y - sy - 1, wy);
    double v = 0;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) v += wy[r] * wx[k] * double(s.at(sx + k, sy + r, ch));
    return v;
}

template <class T, int CH>
void check_map(const Map& m, int interp) {
    SCOPED_TRACE(testing::Message() << m.what << " interp " << interp << " channels " << CH
                                    << " bytes " << sizeof(T));
    zt::Layout lay;
    lay.misalign = sizeof(T) == 1 ? 3 : 0;
    zt::Image<T> src(m.srcSize.width, m.srcSize.height, CH, lay);
    if constexpr (std::is_same_v<T, float>) {
        src.fill_random(rng(), 0.0, 1000.0);
    } else {
        src.fill_random(rng());
    }
    const int dw = m.dstRoi.x + m.dstRoi.width + 2, dh = m.dstRoi.y + m.dstRoi.height + 1;
    zt::Image<T> dst(dw, dh, CH);
    dst.fill_random(rng(), 0.0, 1000.0);
    const std::vector<T> before = dst.pixels();
    std::vector<zot8u> buffer(8 * size_t(m.dstRoi.width) + 64 + 5);
    ASSERT_EQ((warp_bilinear_back<T, CH>(src.ptr(), m.srcSize, src.step(), m.srcRoi, dst.ptr(), dst.step(),
                                         m.dstRoi, m.c, interp, buffer.data() + 5)),
              StatusOk);
    EXPECT_TRUE(src.guards_intact());
    EXPECT_TRUE(dst.guards_intact());
    std::vector<float> fx, fy;
    std::vector<double> dx, dy;
    float_positions(m.c, m.dstRoi, fx, fy);
    double_positions(m.c, m.dstRoi, dx, dy);
    const ImageRect& r = m.dstRoi;
    const int x0 = m.srcRoi.x, y0 = m.srcRoi.y;
    const int x1 = std::min(m.srcSize.width, m.srcRoi.x + m.srcRoi.width) - 1;
    const int y1 = std::min(m.srcSize.height, m.srcRoi.y + m.srcRoi.height) - 1;
    const int lastX = m.srcSize.width - 1, lastY = m.srcSize.height - 1;
    int bad = 0;
    for (int y = 0; y < dh && bad < 10; ++y) {
        for (int x = 0; x < dw && bad < 10; ++x) {
            for (int ch = 0; ch < CH; ++ch) {
                const T got = dst.at(x, y, ch);
                const T old = before[(size_t(y) * dw + x) * CH + ch];
                const bool inRoi = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                if (!inRoi) {
                    if (std::memcmp(&got, &old, sizeof(T)) != 0) ++bad, ADD_FAILURE() << "outside the ROI " << x << "," << y;
                    continue;
                }
                const size_t i = size_t(y - r.y) * r.width + (x - r.x);
                const float px = fx[i], py = fy[i];
                const bool inside = px >= float(x0) && px <= float(x1) && py >= float(y0) && py <= float(y1);
                if (m.clips && !inside) {
                    if (std::memcmp(&got, &old, sizeof(T)) != 0) ++bad, ADD_FAILURE() << "outside the source " << x << "," << y;
                    continue;
                }
                double want;
                double tol = 0;
                if (interp == 1) {
                    const long sx = m.clips ? std::lrint(px) : std::lrint(dx[i]);
                    const long sy = m.clips ? std::lrint(py) : std::lrint(dy[i]);
                    const T w = src.at(int(sx), int(sy), ch);
                    if (std::memcmp(&got, &w, sizeof(T)) != 0) ++bad, ADD_FAILURE() << "nearest at " << x << "," << y;
                    continue;
                } else if (interp == 2) {
                    const int lx = m.clips ? x1 : lastX, ly = m.clips ? y1 : lastY;
                    if constexpr (std::is_same_v<T, zot8u>) {
                        want = double(linear8<CH>(src, px, py, lx, ly, !m.clips, ch));
                    } else {
                        want = linear_d(src, px, py, lx, ly, ch);
                        tol = std::is_same_v<T, float> ? 1e-3 : 0.51;
                    }
                } else {
                    want = cubic_d(src, px, py, lastX, lastY, ch);
                    if constexpr (!std::is_same_v<T, float>) want = std::clamp(want, 0.0, double(std::numeric_limits<T>::max()));
                    tol = std::is_same_v<T, float> ? 5e-3 : 1.6;
                }
                if (!(std::fabs(double(got) - want) <= tol)) {
                    ++bad;
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << ch << " got " << double(got)
                                  << " want " << want << " at " << px << "," << py;
                }
            }
        }
    }
}

template <class T, int CH>
void check_all() {
    for (const Map& m : kMaps)
        for (int interp : {1, 2, 4, 4 | InterpSmoothEdge}) check_map<T, CH>(m, interp);
}

TEST(WarpBilinearBack, PixelsAgainstReference) {
    ZT_BILINEAR_EACH(check_all);
}

// A map with whole-number positions everywhere (xs = x y + x + 1, ys = y + 2) reproduces source
// pixels exactly in every interpolation.
TEST(WarpBilinearBack, WholeNumberPositionsCopyPixels) {
    const double c[8] = {1, 1, 0, 1, 0, 0, 1, 2};
    zt::Image<zot16u> src(80, 40, 3);
    src.fill_random(rng());
    for (int interp : {1, 2, 4}) {
        zt::Image<zot16u> dst(10, 5, 3);
        std::vector<zot8u> buffer(8 * 10 + 64);
        ASSERT_EQ((warp_bilinear_back<zot16u, 3>(src.ptr(), {80, 40}, src.step(), {0, 0, 80, 40}, dst.ptr(),
                                                 dst.step(), {0, 0, 10, 5}, c, interp, buffer.data())),
                  StatusOk);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x)
                for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(dst.at(x, y, ch), src.at(x * y + x + 1, y + 2, ch)) << interp;
        EXPECT_TRUE(dst.guards_intact());
    }
}

// 32f one channel, linear: every pixel of a row meets the same NaNs in the same window places (the
// map xs = 8 x y + 8 x + 4.375, ys = 8 y + 4.625 puts each window at columns 4, 5 and rows 4, 5 of
// an 8 x 8 cell), each NaN's payload naming its place. The blend t = p00 (1 - fx) + p01 fx,
// b = p10 (1 - fx) + p11 fx, t (1 - fy) + b fy keeps the first NaN it names: p00, p01, p10, p11 in
// that order. The row's last pixel, blended with the axes exchanged, keeps the same one.
TEST(WarpBilinearBack, NaN32fFirstInFormulaOrder) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    const double c[8] = {8, 8, 0, 4.375, 0, 0, 8, 4.625};
    for (int h : {2, 3, 5})  // a single row maps to a degenerate quadrangle
        for (int w : {2, 3, 7, 8, 9, 16, 17, 33}) {
            const int sw = 8 * h * (w - 1) + 8, sh = 8 * h;
            for (int places = 1; places < 16; ++places) {  // bit q: window place q (p00, p01, p10, p11) holds a NaN
                zt::Image<zot32f> src(sw, sh), dst(w, h);
                zt::fill_window_nans(src, places);
                int q = 0;
                while (!(places >> q & 1)) ++q;
                const uint32_t want = zt::window_nan(q);
                int size = 0;
                ASSERT_EQ(zotiWarpBilinearGetBufferSize({sw, sh}, {0, 0, sw, sh}, {0, 0, w, h}, 1,
                                                        reinterpret_cast<const double(*)[4]>(c), 2, &size),
                          StatusOk);
                std::vector<zot8u> buffer(static_cast<size_t>(size));
                ASSERT_EQ((warp_bilinear_back<zot32f, 1>(src.ptr(), {sw, sh}, src.step(), {0, 0, sw, sh}, dst.ptr(),
                                                         dst.step(), {0, 0, w, h}, c, 2, buffer.data())),
                          StatusOk);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        uint32_t got;
                        std::memcpy(&got, &dst.at(x, y), 4);
                        EXPECT_EQ(got, want) << w << "x" << h << " places " << places << " at " << x << "," << y;
                    }
            }
        }
}

TEST(WarpBilinearBack, Statuses) {
    zt::Image<zot8u> src(20, 20), dst(20, 20);
    std::vector<zot8u> buffer(8 * 20 + 64);
    dst.fill(7);
    const double good[8] = {1e-3, 1, 0, 0, 0, 0, 1, 0};
    struct Case {
        const char* what;
        const zot8u* s;
        zot8u* d;
        zot8u* b;
        ImageSize size;
        int srcStep, dstStep;
        ImageRect srcRoi, dstRoi;
        double c[8];
        int interp;
        StatusCode want;
    };
    zot8u* D = dst.ptr();
    const zot8u* S = src.ptr();
    zot8u* B = buffer.data();
    const int ss = src.step(), ds = dst.step();
    const ImageRect all{0, 0, 20, 20}, roi{0, 0, 10, 10};
    const std::vector<Case> cases = {
        {"null source, bad size", nullptr, D, B, {0, 20}, ss, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, -8},
        {"null destination", S, nullptr, B, {20, 20}, ss, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, -8},
        {"null buffer", S, D, nullptr, {20, 20}, ss, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, -8},
        {"source height 0, bad step", S, D, B, {20, 0}, 0, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, -6},
        {"dstRoi width 0", S, D, B, {20, 20}, ss, ds, all, {0, 0, 0, 5}, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, -6},
        {"source step 0, bad interpolation", S, D, B, {20, 20}, 0, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 6, -14},
        {"destination step 0", S, D, B, {20, 20}, ss, 0, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, -14},
        {"interpolation 6", S, D, B, {20, 20}, ss, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 6, -22},
        {"interpolation 3", S, D, B, {20, 20}, ss, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 3, -22},
        {"x independent of x and y, source outside", S, D, B, {20, 20}, ss, ds, {20, 0, 5, 5}, roi, {1, 0, 0, 3, 0, 0, 1, 0}, 2, -56},
        {"source ROI outside", S, D, B, {20, 20}, ss, ds, {0, 20, 5, 5}, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, 29},
        {"folded quadrangle", S, D, B, {20, 20}, ss, ds, all, roi, {-0.25, 1, 0, 0, 0, 0, 1, 0}, 2, -56},
        {"wholly right of the source ROI", S, D, B, {20, 20}, ss, ds, {0, 0, 5, 20}, roi, {1e-3, 1, 0, 6, 0, 0, 1, 0}, 2, 30},
        {"wholly below", S, D, B, {20, 20}, ss, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 25}, 4, 30},
        {"inside", S, D, B, {20, 20}, ss, ds, all, roi, {1e-3, 1, 0, 0, 0, 0, 1, 0}, 2, 0},
    };
    (void)good;
    for (const Case& c : cases) {
        dst.fill(7);
        const StatusCode st = warp_bilinear_back<zot8u, 1>(c.s, c.size, c.srcStep, c.srcRoi, c.d, c.dstStep, c.dstRoi,
                                                           c.c, c.interp, c.b);
        EXPECT_EQ(st, c.want) << c.what;
        if (st != 0) {
            bool untouched = true;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) untouched = untouched && dst.at(x, y) == 7;
            EXPECT_TRUE(untouched) << c.what;
        }
    }
}

// A source one pixel wide is served with nearest interpolation (a cubic request included): only
// destination column 0 maps onto source column 0, the other columns lie beside it and are left.
// A source three rows high lowers cubic to linear (exact against the 8u linear reference).
TEST(WarpBilinearBack, Lowering) {
    zt::Image<zot8u> src(1, 30), dst(8, 8);
    src.fill_random(rng());
    dst.fill(7);
    std::vector<zot8u> buffer(8 * 8 + 64);
    const double c[8] = {1e-9, 1e-6, 0, 0, 0, 0, 1, 0.4};
    ASSERT_EQ((warp_bilinear_back<zot8u, 1>(src.ptr(), {1, 30}, src.step(), {0, 0, 1, 30}, dst.ptr(), dst.step(),
                                            {0, 0, 8, 8}, c, 4, buffer.data())),
              StatusOk);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, y), x == 0 ? src.at(0, y) : 7) << x << "," << y;
    zt::Image<zot8u> low(30, 3), out(8, 2);
    low.fill_random(rng());
    const double d[8] = {1e-3, 1, 0, 0.3, 0, 0, 0.5, 0.25};
    ASSERT_EQ((warp_bilinear_back<zot8u, 1>(low.ptr(), {30, 3}, low.step(), {0, 0, 30, 3}, out.ptr(), out.step(),
                                            {0, 0, 8, 2}, d, 4, buffer.data())),
              StatusOk);
    std::vector<float> fx, fy;
    float_positions(d, {0, 0, 8, 2}, fx, fy);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(out.at(x, y), linear8<1>(low, fx[y * 8 + x], fy[y * 8 + x], 29, 2, true, 0)) << x << "," << y;
}

}  // namespace
