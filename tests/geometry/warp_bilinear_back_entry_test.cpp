// The inverse bilinear warp entries: the choice of path, the entry's own checks, and the affine
// path (no xy term) pixel by pixel against a reference that maps each destination pixel in long
// double and interpolates in double: the written set is the pixels whose source position lies in
// the source ROI cut to the image, nearest takes floor(x + 0.5), linear and cubic agree within a
// stated bound (positions accumulated along rows differ from a fresh product in the last bits).
#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "geometry/warp_bilinear_tests.h"
#include "support/image.h"
#include "zotip.h"

namespace {

std::mt19937_64& rng() {
    static std::mt19937_64 g([] {
        const unsigned seed = std::random_device{}();
        std::printf("bilinear back entry seed %u\n", seed);
        return seed;
    }());
    return g;
}

ZT_BILINEAR_CALLS(call, zotiWarpBilinearBack)

struct Map {
    const char* what;
    ImageSize srcSize;
    ImageRect srcRoi, dstRoi;
    double c[2][4];
};

const Map kMaps[] = {
    {"rotated and scaled", {48, 40}, {0, 0, 48, 40}, {0, 0, 50, 40}, {{0, 0.83, -0.31, 20.2}, {0, 0.27, 0.91, 3.7}}},
    {"cut source ROI", {48, 40}, {5, 4, 60, 25}, {2, 1, 45, 38}, {{0, 0.83, -0.31, 20.2}, {0, 0.27, 0.91, 3.7}}},
    {"mirrored", {40, 30}, {0, 0, 40, 30}, {3, 2, 37, 27}, {{-0.0, -1.07, 0.02, 41.3}, {0, 0.01, 0.97, 0.4}}},
};

template <class T>
double px(const zt::Image<T>& s, int x, int y, int ch) { return double(s.at(x, y, ch)); }

template <class T>
double linear_d(const zt::Image<T>& s, double x, double y, int ch) {
    int ix = int(x), iy = int(y);
    if (ix == s.width() - 1) --ix;
    if (iy == s.height() - 1) --iy;
    const double fx = x - ix, fy = y - iy;
    return (px(s, ix, iy, ch) * (1 - fx) + px(s, ix + 1, iy, ch) * fx) * (1 - fy) +
           (px(s, ix, iy + 1, ch) * (1 - fx) + px(s, ix + 1, iy + 1, ch) * fx) * fy;
}

template <class T>
double cubic_d(const zt::Image<T>& s, double x, double y, int ch) {
    auto start = [](double v, int last) { return std::max(0, std::min(int(std::trunc(v)), last - 2) - 1); };
    auto weights = [](double u, double* w) {
        w[0] = -u * (u - 1) * (u - 2) / 6;
        w[1] = (u + 1) * (u - 1) * (u - 2) / 2;
        w[2] = -(u + 1) * u * (u - 2) / 2;
        w[3] = (u + 1) * u * (u - 1) / 6;
    };
    const int sx = start(x, s.width() - 1), sy = start(y, s.height() - 1);
    double wx[4], wy[4];
    weights(x - sx - 1, wx);
    weights(y - sy - 1, wy);
    double v = 0;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) v += wy[r] * wx[k] * px(s, sx + k, sy + r, ch);
    return v;
}

template <class T, int CH>
void check_map(const Map& m, int interp) {
    SCOPED_TRACE(testing::Message() << m.what << " interp " << interp << " channels " << CH << " bytes " << sizeof(T));
    zt::Image<T> src(m.srcSize.width, m.srcSize.height, CH);
    if constexpr (std::is_same_v<T, float>) {
        src.fill_random(rng(), 0.0, 1000.0);
    } else {
        src.fill_random(rng());
    }
    const int dw = m.dstRoi.x + m.dstRoi.width + 3, dh = m.dstRoi.y + m.dstRoi.height + 2;
    zt::Image<T> dst(dw, dh, CH);
    dst.fill_random(rng(), 0.0, 1000.0);
    const std::vector<T> before = dst.pixels();
    int size = 0;
    ASSERT_EQ(zotiWarpBilinearGetBufferSize(m.srcSize, m.srcRoi, m.dstRoi, 1, m.c, interp, &size), 0);
    std::vector<zot8u> buffer(size_t(size) + 8);
    zot8u* buf = buffer.data() + (8 - reinterpret_cast<uintptr_t>(buffer.data()) % 8) % 8;
    ASSERT_EQ((call<T, CH>(src.ptr(), m.srcSize, src.step(), m.srcRoi, dst.ptr(), dst.step(), m.dstRoi, m.c, interp, buf)), 0);
    EXPECT_TRUE(dst.guards_intact());
    const double x0 = m.srcRoi.x, y0 = m.srcRoi.y;
    const double x1 = std::min(m.srcSize.width, m.srcRoi.x + m.srcRoi.width) - 1;
    const double y1 = std::min(m.srcSize.height, m.srcRoi.y + m.srcRoi.height) - 1;
    const double margin = 1e-9;
    int bad = 0, written = 0;
    for (int y = 0; y < dh && bad < 10; ++y) {
        for (int x = 0; x < dw && bad < 10; ++x) {
            const long double sxl = (long double)m.c[0][1] * x + (long double)m.c[0][2] * y + m.c[0][3];
            const long double syl = (long double)m.c[1][1] * x + (long double)m.c[1][2] * y + m.c[1][3];
            const double sx = double(sxl), sy = double(syl);
            const bool inRoi = x >= m.dstRoi.x && x < m.dstRoi.x + m.dstRoi.width && y >= m.dstRoi.y &&
                               y < m.dstRoi.y + m.dstRoi.height;
            const bool in = sx >= x0 + margin && sx <= x1 - margin && sy >= y0 + margin && sy <= y1 - margin;
            const bool out = sx < x0 - margin || sx > x1 + margin || sy < y0 - margin || sy > y1 + margin;
            for (int ch = 0; ch < CH; ++ch) {
                const T got = dst.at(x, y, ch);
                const T old = before[(size_t(y) * dw + x) * CH + ch];
                if (!inRoi || out) {
                    if (std::memcmp(&got, &old, sizeof(T)) != 0) ++bad, ADD_FAILURE() << "written at " << x << "," << y;
                    continue;
                }
                if (!in) continue;  // within rounding of the quadrangle's edge
                ++written;
                double want, tol;
                const int method = interp & 0x7fffffff;
                if (method == 1) {
                    const double fx = sx + 0.5, fy = sy + 0.5;
                    if (std::fabs(fx - std::round(fx)) < margin || std::fabs(fy - std::round(fy)) < margin) continue;
                    want = px(src, int(std::floor(fx)), int(std::floor(fy)), ch);
                    tol = 0;
                } else if (method == 2) {
                    want = linear_d(src, sx, sy, ch);
                    tol = std::is_same_v<T, float> ? 1e-3 : 1.0;
                } else {
                    want = cubic_d(src, sx, sy, ch);
                    if constexpr (!std::is_same_v<T, float>) want = std::clamp(want, 0.0, double(std::numeric_limits<T>::max()));
                    tol = std::is_same_v<T, float> ? 5e-3 : 2.0;
                }
                if (!(std::fabs(double(got) - want) <= tol)) {
                    ++bad;
                    ADD_FAILURE() << "pixel " << x << "," << y << " ch " << ch << " got " << double(got) << " want " << want;
                }
            }
        }
    }
    EXPECT_GT(written, 100);
}

template <class T, int CH>
void check_all() {
    for (const Map& m : kMaps)
        for (int interp : {1, 2, 4, 2 | InterpSmoothEdge}) check_map<T, CH>(m, interp);
}

TEST(WarpBilinearBackEntry, AffinePathAgainstReference) {
    ZT_BILINEAR_EACH(check_all);
}

// 8u linear in Q14 at exact positions: a translation by a quarter pixel; the 26/27 rows at half a
// pixel round up in 8u (27) and to even in 16u (26).
TEST(WarpBilinearBackEntry, LinearHalves) {
    zt::Image<zot8u> s8(8, 8, 3);
    zt::Image<zot16u> s16(8, 8, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            for (int ch = 0; ch < 3; ++ch) s8.at(x, y, ch) = zot8u(26 + (y & 1));
            s16.at(x, y) = zot16u(26 + (y & 1));
        }
    const double half[2][4] = {{0, 1, 0, 0}, {0, 0, 1, 0.5}};
    zt::Image<zot8u> d8(4, 4, 3);
    zt::Image<zot16u> d16(4, 4, 1);
    std::vector<zot8u> buf(4096);
    const ImageRect roi{0, 0, 4, 4};
    ASSERT_EQ(zotiWarpBilinearBack_8u_C3R(s8.ptr(), {8, 8}, s8.step(), {0, 0, 8, 8}, d8.ptr(), d8.step(), roi, half, 2, buf.data()), 0);
    ASSERT_EQ(zotiWarpBilinearBack_16u_C1R(s16.ptr(), {8, 8}, s16.step(), {0, 0, 8, 8}, d16.ptr(), d16.step(), roi, half, 2, buf.data()), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(d8.at(x, y, 0), 27) << x << "," << y;
            EXPECT_EQ(d16.at(x, y), 26) << x << "," << y;
        }
}

// The worked blend: pixels 10, 20 over 30, 40 at (0.25, 0.75). Q14: wx = 4096, wy = 12288,
// top = 800, bottom = 2080, (800 x 4096 + 2080 x 12288 + 2^19) >> 20 = 28 (exact 27.5); the
// single-precision 8u one-channel form rounds halves up (28) and 16u rounds 27.5 to even (28).
TEST(WarpBilinearBackEntry, LinearWorkedBlend) {
    const double shift[2][4] = {{0, 1, 0, 0.25}, {0, 0, 1, 0.75}};
    std::vector<zot8u> buf(4096);
    const ImageRect one{0, 0, 1, 1};
    zt::Image<zot8u> s1(2, 2, 1), s3(2, 2, 3), d1(1, 1, 1), d3(1, 1, 3);
    zt::Image<zot16u> s16(2, 2, 1), d16(1, 1, 1);
    const int v[4] = {10, 20, 30, 40};
    for (int k = 0; k < 4; ++k) {
        s1.at(k % 2, k / 2) = zot8u(v[k]);
        s16.at(k % 2, k / 2) = zot16u(v[k]);
        for (int ch = 0; ch < 3; ++ch) s3.at(k % 2, k / 2, ch) = zot8u(v[k]);
    }
    ASSERT_EQ(zotiWarpBilinearBack_8u_C1R(s1.ptr(), {2, 2}, s1.step(), {0, 0, 2, 2}, d1.ptr(), d1.step(), one, shift, 2, buf.data()), 0);
    ASSERT_EQ(zotiWarpBilinearBack_8u_C3R(s3.ptr(), {2, 2}, s3.step(), {0, 0, 2, 2}, d3.ptr(), d3.step(), one, shift, 2, buf.data()), 0);
    ASSERT_EQ(zotiWarpBilinearBack_16u_C1R(s16.ptr(), {2, 2}, s16.step(), {0, 0, 2, 2}, d16.ptr(), d16.step(), one, shift, 2, buf.data()), 0);
    EXPECT_EQ(d1.at(0, 0), 28);
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(d3.at(0, 0, ch), 28) << ch;
    EXPECT_EQ(d16.at(0, 0), 28);
}

// A 16u source of 65535 everywhere, linear, in every rounding mode: every weight lies in 0 .. 1, so
// a blend lies within a few float steps (2^-8 each) of 65535: 65535 rounded to nearest or upward
// (a blend a hair above 65535 saturates; it must not wrap to 0), 65534 or 65535 downward and
// toward zero. One channel blends columns first as products, three channels by the differences.
template <int CH>
void check_white_16u() {
    const Map& m = kMaps[0];
    zt::Image<zot16u> src(m.srcSize.width, m.srcSize.height, CH);
    src.fill(zot16u(65535));
    int size = 0;
    ASSERT_EQ(zotiWarpBilinearGetBufferSize(m.srcSize, m.srcRoi, m.dstRoi, 1, m.c, 2, &size), 0);
    std::vector<zot8u> buf(static_cast<size_t>(size));
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        zt::Image<zot16u> dst(m.dstRoi.width, m.dstRoi.height, CH);
        dst.fill(zot16u(65535));
        std::fesetround(mode);
        const StatusCode st = call<zot16u, CH>(src.ptr(), m.srcSize, src.step(), m.srcRoi, dst.ptr(), dst.step(),
                                               m.dstRoi, m.c, 2, buf.data());
        std::fesetround(FE_TONEAREST);
        ASSERT_EQ(st, 0);
        int bad = 0;
        for (int y = 0; y < dst.height(); ++y)
            for (int x = 0; x < dst.width() * CH; ++x)
                if (const int v = dst.at(x / CH, y, x % CH);
                    (v != 65535 && (v != 65534 || mode == FE_TONEAREST || mode == FE_UPWARD)) && bad++ < 3)
                    ADD_FAILURE() << CH << " channels, mode " << mode << " pixel " << x / CH << "," << y << ": " << v
                                  << " want 65535" << (mode == FE_DOWNWARD || mode == FE_TOWARDZERO ? " or 65534" : "");
    }
}

TEST(WarpBilinearBackEntry, White16uStaysWhiteInEveryRoundingMode) {
    check_white_16u<1>();
    check_white_16u<3>();
}

TEST(WarpBilinearBackEntry, Statuses) {
    zt::Image<zot8u> src(20, 20), dst(20, 20);
    std::vector<zot8u> buf(4096);
    const double affine[2][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}};
    const double xy[2][4] = {{1e-3, 1, 0, 0}, {0, 0, 1, 0}};
    const double degenerate[2][4] = {{0, 1, 1, 0}, {0, 1, 1, 0}};
    const ImageRect all{0, 0, 20, 20}, roi{0, 0, 10, 10};
    struct Case {
        const char* what;
        const zot8u* s;
        int srcStep;
        const double (*c)[4];
        ImageRect srcRoi, dstRoi;
        int interp;
        StatusCode want;
    };
    const zot8u* S = src.ptr();
    const int st = src.step();
    const std::vector<Case> cases = {
        {"null coefficients, bad step", nullptr, 0, nullptr, all, roi, 2, -8},
        {"affine: step before the pointer", nullptr, 0, affine, all, roi, 2, -14},
        {"affine: null source", nullptr, st, affine, all, roi, 2, -8},
        {"bilinear: pointer before the step", nullptr, 0, xy, all, roi, 2, -8},
        {"bilinear: step after the sizes", S, 0, xy, {0, 0, 0, 4}, roi, 2, -6},
        {"bilinear: step", S, 0, xy, all, roi, 2, -14},
        {"affine: size", S, st, affine, all, {0, 0, 5, 0}, 2, -6},
        {"affine: Catmull-Rom refused", S, st, affine, all, roi, 6, -22},
        {"affine: degenerate before 29", S, st, degenerate, {20, 0, 4, 4}, roi, 2, -56},
        {"affine: source ROI outside", S, st, affine, {20, 0, 4, 4}, roi, 2, 29},
        {"null coefficients, good arguments", S, st, nullptr, all, roi, 2, -8},
        {"affine: ok with smoothing bit", S, st, affine, all, roi, 4 | InterpSmoothEdge, 0},
    };
    for (const Case& c : cases) {
        dst.fill(9);
        EXPECT_EQ(zotiWarpBilinearBack_8u_C1R(c.s, {20, 20}, c.srcStep, c.srcRoi, dst.ptr(), dst.step(), c.dstRoi, c.c,
                                              c.interp, buf.data()),
                  c.want)
            << c.what;
        if (c.want != 0) {
            bool untouched = true;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) untouched = untouched && dst.at(x, y) == 9;
            EXPECT_TRUE(untouched) << c.what;
        }
    }
    // A translation that moves the source ROI's image wholly left of the destination ROI.
    const double left[2][4] = {{0, 1, 0, 30}, {0, 0, 1, 0}};
    EXPECT_EQ(zotiWarpBilinearBack_8u_C1R(S, {20, 20}, st, all, dst.ptr(), dst.step(), roi, left, 1, buf.data()), 30);
}

// A span of one pixel whose neighbours map far outside the source (x = c0 u + 0.25 for c0 up to
// 6 10^7, every position within 32-bit range): the 8u three- and four-channel linear rows compute
// 16 pixels a step, and the lanes past the span must raise no flag. The one written pixel reads
// the same four source pixels for every c0, so it is the same, and no weight of it is out of
// range: invalid is never raised.
TEST(WarpBilinearBackEntry, LanesPastTheSpanRaiseNoInvalidFlag) {
    using Fn = StatusCode (*)(const zot8u*, ImageSize, int, ImageRect, zot8u*, int, ImageRect, const double (*)[4],
                              InterpolationCode, zot8u*);
    const struct {
        Fn fn;
        int ch;
    } forms[] = {{zotiWarpBilinearBack_8u_C3R, 3}, {zotiWarpBilinearBack_8u_C4R, 4}};
    for (const auto& f : forms) {
        const int sw = 8, sh = 8, dw = 32, dh = 2;
        std::vector<zot8u> src(std::size_t(sw * sh * f.ch));
        for (std::size_t i = 0; i < src.size(); ++i) src[i] = zot8u(i * 29 + 7);
        std::vector<zot8u> first;
        for (const double c0 : {1000.0, 8739.0, 131073.0, 1e6, 6e7}) {
            const double c[2][4] = {{0, c0, 0, 0.25}, {0, 0, 1, 0.5}};
            int size = 0;
            ASSERT_EQ(zotiWarpBilinearGetBufferSize({sw, sh}, {0, 0, sw, sh}, {0, 0, dw, dh}, WarpBackward, c, InterpLinear, &size),
                      StatusOk);
            std::vector<zot8u> buf(std::size_t(size) + 64), dst(std::size_t(dw * dh * f.ch), 0xEE);
            const unsigned saved = _mm_getcsr();
            _mm_setcsr(saved & ~0x3Fu);
            const StatusCode st = f.fn(src.data(), {sw, sh}, sw * f.ch, {0, 0, sw, sh}, dst.data(), dw * f.ch,
                                       {0, 0, dw, dh}, c, InterpLinear, buf.data());
            const unsigned flags = _mm_getcsr() & 0x3Fu;
            _mm_setcsr(saved);
            ASSERT_EQ(st, StatusOk);
            EXPECT_EQ(flags & 0x1u, 0u) << f.ch << " channels, c0 " << c0;
            const std::vector<zot8u> px(dst.begin(), dst.begin() + f.ch);
            if (first.empty()) first = px;
            EXPECT_EQ(px, first) << f.ch << " channels, c0 " << c0;
        }
    }
}

}  // namespace
