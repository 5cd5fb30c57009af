// The quadrangle bilinear warp through its entries: statuses in their order, and every pixel of
// every path (destination rectangle, general with each inverse case, clipping) against a
// reference that inverts the destination quadrangle's bilinear map by solving its quadratic in
// long double, maps the parameters through the source quadrangle's map, and interpolates by the
// stated rule. The kernels round positions to single precision from double arithmetic, so the
// reference accepts the value of the rule at any single-precision position within 1e-9 (relative
// to 1 + |x|) of the exact one: nearest and 8u linear must match one of those exactly, 16u and
// 32f linear and every cubic within a stated bound. A pixel centre within 1e-7 of the
// destination quadrangle's outline may be written or not.
//
// The row coordinate stage is tested on its own with hand-worked rows.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/bilinear/quad.h"
#include "geometry/warp_bilinear_tests.h"
#include "support/image.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

std::mt19937_64& rng() {
    static std::mt19937_64 g([] {
        // ZT_SEED=<printed seed> repeats a run.
        const unsigned seed = getenv("ZT_SEED") ? unsigned(strtoul(getenv("ZT_SEED"), nullptr, 10)) : std::random_device{}();
        std::printf("quadrangle warp seed %u\n", seed);
        return seed;
    }());
    return g;
}

using Quad = double[4][2];

template <class T, int CH>
StatusCode call(const T* s, ImageSize ss, int sstep, ImageRect sr, const Quad& sq, T* d, int dstep,
                ImageRect dr, const Quad& dq, int interp, zot8u* b);

#define ZT_QUAD(T, CH, NAME)                                                                        \
    template <>                                                                                     \
    StatusCode call<T, CH>(const T* s, ImageSize ss, int sstep, ImageRect sr, const Quad& sq, T* d, \
                           int dstep, ImageRect dr, const Quad& dq, int interp, zot8u* b) {         \
        return NAME(s, ss, sstep, sr, sq, d, dstep, dr, dq, interp, b);                             \
    }
ZT_QUAD(zot8u, 1, zotiWarpBilinearQuad_8u_C1R)
ZT_QUAD(zot8u, 3, zotiWarpBilinearQuad_8u_C3R)
ZT_QUAD(zot8u, 4, zotiWarpBilinearQuad_8u_C4R)
ZT_QUAD(zot16u, 1, zotiWarpBilinearQuad_16u_C1R)
ZT_QUAD(zot16u, 3, zotiWarpBilinearQuad_16u_C3R)
ZT_QUAD(zot16u, 4, zotiWarpBilinearQuad_16u_C4R)
ZT_QUAD(zot32f, 1, zotiWarpBilinearQuad_32f_C1R)
ZT_QUAD(zot32f, 3, zotiWarpBilinearQuad_32f_C3R)
ZT_QUAD(zot32f, 4, zotiWarpBilinearQuad_32f_C4R)

using LD = long double;

struct P2 {
    LD x, y;
};

LD crossl(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }

// The bilinear map of the unit square onto q: (1-u)(1-s) P0 + u(1-s) P1 + u s P2 + (1-u) s P3.
P2 quad_map(const Quad& q, LD u, LD s) {
    P2 r;
    r.x = (1 - u) * (1 - s) * q[0][0] + u * (1 - s) * q[1][0] + u * s * q[2][0] + (1 - u) * s * q[3][0];
    r.y = (1 - u) * (1 - s) * q[0][1] + u * (1 - s) * q[1][1] + u * s * q[2][1] + (1 - u) * s * q[3][1];
    return r;
}

// The parameters (u, s) of the point p under q's map: with E = P1 - P0, F = P3 - P0,
// G = P0 - P1 + P2 - P3 and H = p - P0, u solves cross(E, G) u^2 + (cross(E, F) - cross(H, G)) u
// - cross(H, F) = 0 (the root nearer the square), s = (H - u E).(F + u G) / |F + u G|^2; then two
// Newton steps on the map itself.
P2 quad_inverse(const Quad& q, P2 p) {
    const P2 P0{q[0][0], q[0][1]};
    const P2 E{q[1][0] - P0.x, q[1][1] - P0.y}, F{q[3][0] - P0.x, q[3][1] - P0.y};
    const P2 G{LD(q[0][0]) - q[1][0] + q[2][0] - q[3][0], LD(q[0][1]) - q[1][1] + q[2][1] - q[3][1]};
    const P2 H{p.x - P0.x, p.y - P0.y};
    const LD k2 = crossl(E, G), k1 = crossl(E, F) - crossl(H, G), k0 = -crossl(H, F);
    auto s_of = [&](LD u) {
        const P2 d{F.x + u * G.x, F.y + u * G.y};
        return ((H.x - u * E.x) * d.x + (H.y - u * E.y) * d.y) / (d.x * d.x + d.y * d.y);
    };
    auto dist = [](LD u, LD s) {
        const LD d = std::fabs(u - 0.5L) + std::fabs(s - 0.5L);
        return std::isfinite(d) ? d : LD(INFINITY);
    };
    LD u;
    if (std::fabs(k2) <= 1e-14L * (std::fabs(k1) + std::fabs(k0))) {
        u = -k0 / k1;
    } else {
        const LD disc = std::sqrt(std::max(LD(0), k1 * k1 - 4 * k2 * k0));
        const LD u1 = (-k1 + disc) / (2 * k2), u2 = (-k1 - disc) / (2 * k2);
        u = dist(u1, s_of(u1)) < dist(u2, s_of(u2)) ? u1 : u2;
    }
    LD s = s_of(u);
    for (int it = 0; it < 2; ++it) {
        const P2 m = quad_map(q, u, s);
        const LD ex = m.x - p.x, ey = m.y - p.y;
        const LD a = E.x + s * G.x, b = F.x + u * G.x, c = E.y + s * G.y, d = F.y + u * G.y;
        const LD det = a * d - b * c;
        u -= (d * ex - b * ey) / det;
        s -= (a * ey - c * ex) / det;
    }
    return {u, s};
}

// Signed distance class of a pixel centre: 1 inside the quadrangle, 0 outside, -1 within 1e-7 of
// its outline.
int coverage(const Quad& q, LD x, LD y) {
    LD area = 0;
    for (int k = 0; k < 4; ++k) area += LD(q[k][0]) * q[(k + 1) % 4][1] - LD(q[(k + 1) % 4][0]) * q[k][1];
    const LD sgn = area > 0 ? 1 : -1;
    int inside = 1;
    for (int k = 0; k < 4; ++k) {
        const P2 a{q[k][0], q[k][1]}, b{q[(k + 1) % 4][0], q[(k + 1) % 4][1]};
        const LD len = std::hypot(b.x - a.x, b.y - a.y);
        const LD d = sgn * crossl({b.x - a.x, b.y - a.y}, {x - a.x, y - a.y}) / len;
        if (d < -1e-7L) return 0;
        if (d < 1e-7L) inside = -1;
    }
    return inside;
}

// Single-precision positions within 1e-9 (1 + |v|) of v: the bracketing floats and a few next to
// them (near 0 both signs).
std::vector<float> candidates(LD v) {
    const LD d = 1e-9L * (1 + std::fabs(v));
    float lo = float(double(v - d)), hi = float(double(v + d));
    if (LD(lo) > v - d) lo = std::nextafterf(lo, -INFINITY);
    if (LD(hi) < v + d) hi = std::nextafterf(hi, INFINITY);
    std::vector<float> c{lo, std::nextafterf(lo, INFINITY), float(double(v)), std::nextafterf(hi, -INFINITY), hi};
    if (lo < 0 && hi > 0) c.push_back(0.0f), c.push_back(-0.0f);
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
}

// --- Interpolation by the rule ------------------------------------------------------------------

enum Method { kNearest = 1, kLinear = 2, kCubic = 4 };

struct Rect {
    int l, t, r, b;  // inclusive
};

template <class T>
double px(const zt::Image<T>& s, long x, long y, int c) {
    return double(s.at(int(x), int(y), c));
}

// Nearest: the position rounded in the current mode. A rule that would read outside the image
// gives NaN, which no pixel matches.
template <class T>
double nearest_v(const zt::Image<T>& s, float x, float y, int c) {
    const long ix = std::lrint(x), iy = std::lrint(y);
    if (ix < 0 || iy < 0 || ix >= s.width() || iy >= s.height()) return NAN;
    return px(s, ix, iy, c);
}

// Linear: cell at the truncated position, stepped back where it equals the step-back column (row).
// 8u in Q14 (weights rounded in the current mode, clamped to 16384 by the plain form), others in
// double.
template <class T>
double linear_v(const zt::Image<T>& s, float x, float y, int backX, int backY, bool plain, int c) {
    long ix = long(std::trunc(x)), iy = long(std::trunc(y));
    if (ix == backX && backX > 0) --ix;
    if (iy == backY && backY > 0) --iy;
    if (ix < 0 || iy < 0 || ix + 1 >= s.width() || iy + 1 >= s.height()) return NAN;
    if constexpr (std::is_same_v<T, zot8u>) {
        float gx = (x - float(ix)) * 16384.0f, gy = (y - float(iy)) * 16384.0f;
        if (plain) gx = std::fmin(gx, 16384.0f), gy = std::fmin(gy, 16384.0f);
        const long long wx = std::lrint(gx), wy = std::lrint(gy);
        auto p = [&](int dx, int dy) { return (long long)s.at(int(ix + dx), int(iy + dy), c); };
        const long long top = (p(0, 0) * (16384 - wx) + p(1, 0) * wx) >> 8;
        const long long bot = (p(0, 1) * (16384 - wx) + p(1, 1) * wx) >> 8;
        return double(std::clamp((top * (16384 - wy) + bot * wy + 33) >> 20, 0LL, 255LL));
    } else {
        const double fx = double(x) - ix, fy = double(y) - iy;
        const double top = px(s, ix, iy, c) * (1 - fx) + px(s, ix + 1, iy, c) * fx;
        const double bot = px(s, ix, iy + 1, c) * (1 - fx) + px(s, ix + 1, iy + 1, c) * fx;
        return top * (1 - fy) + bot * fy;
    }
}

// Cubic: the four-point Lagrange cubic (nodes -1, 0, 1, 2) over the 4x4 window that starts at
// trunc - 1 kept inside the image, in double.
template <class T>
double cubic_v(const zt::Image<T>& s, float x, float y, int lastX, int lastY, int c) {
    auto start = [](float v, int last) { return std::clamp(long(std::trunc(v)) - 1, 0L, long(last) - 3); };
    const long sx = start(x, lastX), sy = start(y, lastY);
    auto w = [](double t, double* o) {
        o[0] = -t * (t - 1) * (t - 2) / 6;
        o[1] = (t + 1) * (t - 1) * (t - 2) / 2;
        o[2] = -(t + 1) * t * (t - 2) / 2;
        o[3] = (t + 1) * t * (t - 1) / 6;
    };
    double wx[4], wy[4];
    w(double(x) - sx - 1, wx);
    w(double(y) - sy - 1, wy);
    double v = 0;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) v += wy[r] * wx[k] * px(s, sx + k, sy + r, c);
    return v;
}

template <class T>
double tolerance(int method) {
    if (method == kNearest || (method == kLinear && std::is_same_v<T, zot8u>)) return 0;
    if (std::is_same_v<T, zot32f>) return method == kLinear ? 2e-3 : 2e-2;
    return 1.0;  // 16u linear; 8u and 16u cubic
}

// --- Geometry cases ------------------------------------------------------------------------------

struct Case {
    const char* what;
    ImageSize srcSize;
    ImageRect srcRoi;
    Quad sq;
    ImageRect dstRoi;
    Quad dq;
    bool clips;  // a source corner outside the cut source ROI
};

// Destination images are 72 x 56; sources as listed.
const Case kCases[] = {
    {"general, no parallel sides", {60, 50}, {0, 0, 60, 50},
     {{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}},
     {2, 3, 60, 45}, {{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}}, false},
    {"counter-clockwise, partly outside the ROI", {60, 50}, {0, 0, 60, 50},
     {{3.3, 4.1}, {5.2, 40.4}, {56.1, 45.3}, {52.7, 2.2}},
     {10, 5, 40, 30}, {{6.4, 1.3}, {1.1, 42.9}, {58.3, 50.6}, {66.2, 8.7}}, false},
    {"first and third sides parallel", {60, 50}, {0, 0, 60, 50},
     {{1.5, 2.5}, {57.25, 1.75}, {50.5, 47.5}, {9.75, 44.25}},
     {0, 0, 72, 56}, {{8.3, 4.3}, {60.3, 4.3}, {50.7, 40.3}, {12.7, 40.3}}, false},
    {"second and fourth sides parallel", {60, 50}, {0, 0, 60, 50},
     {{1.5, 2.5}, {57.25, 1.75}, {50.5, 47.5}, {9.75, 44.25}},
     {0, 0, 72, 56}, {{4.3, 6.2}, {50.6, 12.4}, {50.6, 40.8}, {4.3, 50.1}}, false},
    {"parallelogram onto a general quadrangle", {60, 50}, {0, 0, 60, 50},
     {{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}},
     {0, 0, 72, 56}, {{5.5, 3.25}, {45.75, 9.5}, {61.25, 47.0}, {21.0, 40.75}}, false},
    {"equal quadrangles", {72, 56}, {0, 0, 72, 56},
     {{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}},
     {0, 0, 72, 56}, {{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}}, false},
    {"source corners outside the source ROI", {60, 50}, {8, 6, 40, 36},
     {{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}},
     {0, 0, 72, 56}, {{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}}, true},
    {"source ROI cut by the image", {60, 50}, {20, 15, 100, 100},
     {{21.5, 16.25}, {59.0, 18.5}, {57.75, 49.0}, {24.0, 47.5}},
     {0, 0, 72, 56}, {{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}}, false},
    {"source corners on the image's edges", {60, 50}, {0, 0, 60, 50},
     {{0, 0}, {59, 0.5}, {59, 49}, {0.5, 49}},
     {0, 0, 72, 56}, {{6.4, 1.3}, {60, 4}, {60, 50}, {1.1, 50}}, false},
    {"source rectangle", {60, 50}, {0, 0, 60, 50},
     {{4.5, 3.25}, {55.75, 3.25}, {55.75, 46.5}, {4.5, 46.5}},
     {0, 0, 72, 56}, {{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}}, false},
    {"destination rectangle", {60, 50}, {0, 0, 60, 50},
     {{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}},
     {4, 2, 60, 50}, {{2.6, 3.4}, {64.3, 3.4}, {64.3, 51.7}, {2.6, 51.7}}, false},
    {"destination rectangle onto the source's edges", {60, 50}, {0, 0, 60, 50},
     {{0, 0}, {59, 0.5}, {59, 49}, {0.5, 49}},
     {0, 0, 72, 56}, {{2.6, 3.4}, {64, 3.4}, {64, 51}, {2.6, 51}}, false},
    {"destination rectangle, source outside its ROI", {60, 50}, {10, 10, 30, 30},
     {{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}},
     {0, 0, 72, 56}, {{2.6, 3.4}, {64.3, 3.4}, {64.3, 51.7}, {2.6, 51.7}}, true},
    // Within 1e-12 of a rectangle, listed bottom-left, top-left, top-right, bottom-right: corner k
    // still goes to source corner k (the picture turns a quarter), and the size query agrees.
    {"near rectangle from its bottom-left corner", {60, 50}, {0, 0, 60, 50},
     {{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}},
     {0, 0, 72, 56}, {{2.6, 51.7}, {2.6 + 1e-12, 3.4}, {64.3, 3.4}, {64.3, 51.7 - 1e-12}}, false},
    {"near rectangle from its top-right corner", {60, 50}, {0, 0, 60, 50},
     {{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}},
     {4, 2, 60, 50}, {{64.3, 3.4}, {64.3 + 1e-12, 51.7}, {2.6, 51.7}, {2.6, 3.4 - 1e-12}}, false},
};

template <class T>
void fill_source(zt::Image<T>& s, bool smooth) {
    std::uniform_real_distribution<double> u(0, 1);
    const double hi = std::is_same_v<T, zot8u> ? 255 : std::is_same_v<T, zot16u> ? 65535 : 1000;
    const double p = u(rng()) * 6, q = u(rng()) * 6;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            for (int c = 0; c < s.channels(); ++c) {
                double v = smooth ? hi * (0.5 + 0.45 * std::sin(x / 7.0 + p + c) * std::cos(y / 9.0 + q))
                                  : u(rng()) * hi;
                if constexpr (std::is_same_v<T, zot32f>)
                    s.at(x, y, c) = T(v);
                else
                    s.at(x, y, c) = T(std::lrint(v));
            }
}

// The largest magnitude of channel c over the 4x4 pixels around (x, y) that lie on the image: the
// taps a linear or cubic window there can reach.
template <class T>
double window_mag(const zt::Image<T>& s, float x, float y, int c) {
    const long ix = long(std::floor(x)), iy = long(std::floor(y));
    double m = 0;
    for (long v = iy - 1; v <= iy + 2; ++v)
        for (long u = ix - 1; u <= ix + 2; ++u)
            if (u >= 0 && v >= 0 && u < s.width() && v < s.height()) m = std::max(m, std::fabs(double(s.at(int(u), int(v), c))));
    return m;
}

template <class T>
void fill_dest(zt::Image<T>& d) {
    std::uniform_int_distribution<int> u(0, 255);
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            for (int c = 0; c < d.channels(); ++c) d.at(x, y, c) = T(u(rng()));
}

int buffer_size(const Case& k, int interp) {
    int size = -1;
    EXPECT_EQ(zotiWarpBilinearQuadGetBufferSize(k.srcSize, k.srcRoi, k.sq, k.dstRoi, k.dq, interp, &size), StatusOk);
    return size;
}

// Every destination pixel against the rule: outside dstRoi or the quadrangle untouched; inside,
// the rule's value at one of the candidate positions, or untouched where a clipping kernel sees
// the position outside the cut source ROI.
template <class T, int CH>
void check_case(const Case& k, int method, int mode = FE_TONEAREST) {
    SCOPED_TRACE(k.what);
    SCOPED_TRACE(testing::Message() << "method " << method << " channels " << CH << " mode " << mode);
    const zt::Layout odd{32, 38, 1, 3, true};  // odd steps for 8u, misaligned rows
    zt::Image<T> src(k.srcSize.width, k.srcSize.height, CH, odd);
    fill_source(src, method == kCubic);
    zt::Image<T> dst(72, 56, CH, odd), before(72, 56, CH);
    fill_dest(dst);
    for (int y = 0; y < 56; ++y) std::memcpy(before.row(y), dst.row(y), 72 * CH * sizeof(T));
    std::vector<zot8u> buf(size_t(buffer_size(k, method)) + 64);
    const int lastX = k.srcSize.width - 1, lastY = k.srcSize.height - 1;
    const Rect cut{k.srcRoi.x, k.srcRoi.y, std::min(k.srcRoi.x + k.srcRoi.width, k.srcSize.width) - 1,
                   std::min(k.srcRoi.y + k.srcRoi.height, k.srcSize.height) - 1};
    struct Restore {
        unsigned csr = _mm_getcsr();
        ~Restore() {
            std::fesetround(FE_TONEAREST);
            _mm_setcsr(csr);
        }
    } restore;
    std::fesetround(mode);
    const unsigned csrMode = _mm_getcsr();
    const StatusCode st = call<T, CH>(src.ptr(), k.srcSize, src.step(), k.srcRoi, k.sq, dst.ptr(), dst.step(),
                                      k.dstRoi, k.dq, method, buf.data() + 1);
    EXPECT_EQ(_mm_getcsr(), csrMode) << "the control register is left as found";
    const double tol = tolerance<T>(method);
    int checked = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 72; ++x) {
            const bool inRoi = x >= k.dstRoi.x && x < k.dstRoi.x + k.dstRoi.width && y >= k.dstRoi.y &&
                               y < k.dstRoi.y + k.dstRoi.height;
            const int cov = inRoi ? coverage(k.dq, x, y) : 0;
            bool same = true;
            for (int c = 0; c < CH; ++c) same = same && std::memcmp(&dst.at(x, y, c), &before.at(x, y, c), sizeof(T)) == 0;
            if (cov == 0) {
                ASSERT_TRUE(same) << "pixel (" << x << ", " << y << ") outside is untouched";
                continue;
            }
            const P2 us = quad_inverse(k.dq, {LD(x), LD(y)});
            const P2 sp = quad_map(k.sq, us.x, us.y);
            bool ok = same && cov < 0;
            for (float xc : candidates(sp.x))
                for (float yc : candidates(sp.y)) {
                    if (ok) break;
                    const bool in = xc >= cut.l && xc <= cut.r && yc >= cut.t && yc <= cut.b;
                    if (k.clips && !in) {
                        ok = same;
                        continue;
                    }
                    bool all = true;
                    for (int c = 0; c < CH && all; ++c) {
                        double e;
                        if (method == kNearest) {
                            e = nearest_v(src, xc, yc, c);
                        } else if (method == kLinear) {
                            e = k.clips ? linear_v(src, xc, yc, cut.r, cut.b, false, c)
                                        : linear_v(src, xc, yc, lastX, lastY, true, c);
                        } else {
                            e = cubic_v(src, xc, yc, lastX, lastY, c);
                        }
                        if constexpr (std::is_same_v<T, zot8u>) e = std::clamp(e, 0.0, 255.0);
                        if constexpr (std::is_same_v<T, zot16u>) e = std::clamp(e, 0.0, 65535.0);
                        const double got = double(dst.at(x, y, c));
                        // 32f relative to the largest tap of the window: a blend's single-precision
                        // error, and a position finer than the candidates' float grid, scale with
                        // the taps (near an edge, a fraction 1e-7 off moves a result between taps
                        // 400 apart by 4e-5); 16u one unit plus the single-precision error.
                        const double mag = std::is_same_v<T, zot32f> ? std::max(std::fabs(e), window_mag(src, xc, yc, c)) : 0;
                        const double bound = std::is_same_v<T, zot32f> ? tol * (1 + mag) / 100
                                             : tol > 0 ? tol + 3e-6 * std::fabs(e) : 0;
                        all = std::fabs(got - e) <= bound;
                        if (!all && getenv("QDEBUG")) std::printf("c%d got %g want %g (%a, %a)\n", c, got, e, xc, yc);
                    }
                    ok = all;
                }
            ++checked;
            ASSERT_TRUE(ok) << "pixel (" << x << ", " << y << ") source (" << double(sp.x) << ", " << double(sp.y)
                            << ") got " << double(dst.at(x, y, 0));
        }
    EXPECT_EQ(st, StatusOk);
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(dst.guards_intact());
}

template <class T, int CH>
void check_all_cases() {
    for (const Case& k : kCases)
        for (int m : {kNearest, kLinear, kCubic}) check_case<T, CH>(k, m);
}

TEST(WarpBilinearQuad, EveryPathTypeLayoutAndMethod8u) {
    check_all_cases<zot8u, 1>();
    check_all_cases<zot8u, 3>();
    check_all_cases<zot8u, 4>();
}
TEST(WarpBilinearQuad, EveryPathTypeLayoutAndMethod16u) {
    check_all_cases<zot16u, 1>();
    check_all_cases<zot16u, 3>();
    check_all_cases<zot16u, 4>();
}
TEST(WarpBilinearQuad, EveryPathTypeLayoutAndMethod32f) {
    check_all_cases<zot32f, 1>();
    check_all_cases<zot32f, 3>();
    check_all_cases<zot32f, 4>();
}

// Positions and integer results follow the caller's rounding mode.
// 32f one channel, linear, a rectangle taken from a trapezoid (the inverse warp's kernels): the
// destination row y samples source row 8 y + 4.625 at xs = 8 (1 + y) x + 4.375, so every pixel's
// window sits at columns 4, 5 and rows 4, 5 of an 8 x 8 cell; each NaN's payload names its place.
// The blend t = p00 (1 - fx) + p01 fx, b = p10 (1 - fx) + p11 fx, t (1 - fy) + b fy keeps the first
// NaN it names (p00, p01, p10, p11); the row's last pixel, blended with the axes exchanged, too.
TEST(WarpBilinearQuad, NaN32fFirstInFormulaOrder) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    for (int w : {1, 2, 7, 8, 9, 16, 17, 40}) {
        const int sw = 16 * w + 16, sh = 16, h = 2;
        const double srcQuad[4][2] = {{4.375, 4.625}, {4.375 + 8.0 * w, 4.625}, {4.375 + 16.0 * w, 12.625}, {4.375, 12.625}};
        const double dstQuad[4][2] = {{0, 0}, {double(w), 0}, {double(w), 1}, {0, 1}};
        for (int places = 1; places < 16; ++places) {  // bit q: window place q holds a NaN
            zt::Image<zot32f> src(sw, sh), dst(w, h);
            zt::fill_window_nans(src, places);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) dst.at(x, y) = 12345.0f;
            int q = 0;
            while (!(places >> q & 1)) ++q;
            const uint32_t want = zt::window_nan(q);
            int size = 0;
            ASSERT_EQ(zotiWarpBilinearQuadGetBufferSize({sw, sh}, {0, 0, sw, sh}, srcQuad, {0, 0, w, h}, dstQuad, 2, &size),
                      StatusOk);
            std::vector<zot8u> buffer(static_cast<size_t>(size));
            ASSERT_EQ(zotiWarpBilinearQuad_32f_C1R(src.ptr(), {sw, sh}, src.step(), {0, 0, sw, sh}, srcQuad, dst.ptr(),
                                                   dst.step(), {0, 0, w, h}, dstQuad, 2, buffer.data()),
                      StatusOk);
            int written = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (dst.at(x, y) == 12345.0f) continue;
                    uint32_t got;
                    std::memcpy(&got, &dst.at(x, y), 4);
                    EXPECT_EQ(got, want) << w << " wide, places " << places << " at " << x << "," << y;
                    ++written;
                }
            EXPECT_GE(written, w) << w << " wide";
        }
    }
}

TEST(WarpBilinearQuad, CallersRoundingMode) {
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO})
        for (int m : {kNearest, kLinear}) {
            check_case<zot8u, 1>(kCases[0], m, mode);
            check_case<zot16u, 3>(kCases[6], m, mode);
            check_case<zot8u, 4>(kCases[8], m, mode);
            check_case<zot32f, 1>(kCases[8], m, mode);
            check_case<zot16u, 1>(kCases[9], m, mode);
            check_case<zot16u, 1>(kCases[10], m, mode);
            check_case<zot8u, 1>(kCases[11], m, mode);
        }
}


// --- Statuses ---------------------------------------------------------------------------------------

struct Args {
    ImageSize srcSize{60, 50};
    ImageRect srcRoi{0, 0, 60, 50};
    Quad sq{{3.3, 4.1}, {52.7, 2.2}, {56.1, 45.3}, {5.2, 40.4}};
    ImageRect dstRoi{0, 0, 72, 56};
    Quad dq{{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}};
    int srcStep = 0, dstStep = 0;  // 0: the images' own
    int interp = 2;
    bool nullSrc = false, nullDst = false, nullSq = false, nullDq = false, nullBuf = false;
};

struct StatusCase {
    const char* what;
    void (*edit)(Args&);
    StatusCode expected;
};

void set_quad(Quad& q, std::initializer_list<double> v) {
    auto it = v.begin();
    for (int k = 0; k < 4; ++k) q[k][0] = *it++, q[k][1] = *it++;
}

const StatusCase kStatuses[] = {
    {"null source before sizes", [](Args& a) { a.nullSrc = true, a.srcSize.width = 0; }, StatusNullPointer},
    {"null destination", [](Args& a) { a.nullDst = true, a.dstRoi.width = 0; }, StatusNullPointer},
    {"null source quadrangle", [](Args& a) { a.nullSq = true, a.srcStep = -1; }, StatusNullPointer},
    {"null destination quadrangle", [](Args& a) { a.nullDq = true; }, StatusNullPointer},
    {"null buffer", [](Args& a) { a.nullBuf = true, a.interp = 3; }, StatusNullPointer},
    {"source width 0 before steps", [](Args& a) { a.srcSize.width = 0, a.srcStep = -1; }, StatusBadSize},
    {"source ROI x -1", [](Args& a) { a.srcRoi.x = -1, a.dstStep = -3; }, StatusBadSize},
    {"source ROI height 0", [](Args& a) { a.srcRoi.height = 0; }, StatusBadSize},
    {"destination ROI y -1", [](Args& a) { a.dstRoi.y = -1; }, StatusBadSize},
    {"destination ROI width 0", [](Args& a) { a.dstRoi.width = 0; }, StatusBadSize},
    {"source step 0 before interpolation", [](Args& a) { a.srcStep = -7, a.interp = 3; }, StatusBadStep},
    {"destination step -1", [](Args& a) { a.dstStep = -1; }, StatusBadStep},
    {"interpolation 0 before quadrangles", [](Args& a) { a.interp = 0, a.sq[1][0] = a.sq[0][0], a.sq[1][1] = a.sq[0][1]; }, StatusBadInterpolation},
    {"interpolation 3", [](Args& a) { a.interp = 3; }, StatusBadInterpolation},
    {"interpolation 6", [](Args& a) { a.interp = 6; }, StatusBadInterpolation},
    {"nearest with bit 30", [](Args& a) { a.interp = 1 | (1 << 30); }, StatusBadInterpolation},
    {"repeated source corner before the source ROI", [](Args& a) { a.sq[1][0] = a.sq[0][0], a.sq[1][1] = a.sq[0][1], a.srcRoi.x = 60; }, StatusDegenerateQuad},
    {"destination corners on a line", [](Args& a) { set_quad(a.dq, {10, 10, 20, 20, 30, 30, 5, 40}); }, StatusDegenerateQuad},
    {"dart-shaped destination", [](Args& a) { set_quad(a.dq, {10, 10, 50, 10, 20, 20, 10, 50}); }, StatusDegenerateQuad},
    {"bow-tie destination", [](Args& a) { set_quad(a.dq, {10, 10, 50, 10, 10, 50, 50, 50}); }, StatusDegenerateQuad},
    {"source corner not a number", [](Args& a) { a.sq[2][1] = NAN; }, StatusDegenerateQuad},
    {"destination corner infinite", [](Args& a) { a.dq[1][0] = INFINITY; }, StatusDegenerateQuad},
    {"source ROI starting at the image width", [](Args& a) { a.srcRoi.x = 60, set_quad(a.dq, {100, 100, 150, 100, 150, 150, 100, 150}); }, StatusRoiNoIntersection},
    {"source ROI starting below the image", [](Args& a) { a.srcRoi.y = 50; }, StatusRoiNoIntersection},
    {"source quadrangle right of the cut ROI", [](Args& a) { a.srcRoi.width = 2; }, StatusQuadMissesImage},
    {"destination quadrangle above the ROI", [](Args& a) { a.dstRoi = {0, 52, 72, 4}; }, StatusQuadMissesImage},
    {"destination rectangle between pixel centres", [](Args& a) { set_quad(a.dq, {10.2, 5, 10.8, 5, 10.8, 30, 10.2, 30}); }, StatusQuadMissesImage},
    {"destination rectangle outside the ROI", [](Args& a) { a.dstRoi = {30, 0, 42, 56}, set_quad(a.dq, {10, 5, 29.5, 5, 29.5, 30, 10, 30}); }, StatusQuadMissesImage},
    {"sliver between two rows", [](Args& a) { set_quad(a.dq, {10, 10.2, 50, 10.3, 50, 10.6, 10, 10.5}); }, StatusQuadMissesImage},
    {"a work buffer beyond 31 bits", [](Args& a) { a.dstRoi = {0, 0, 300000000, 56}; }, StatusSizeOverflow},
    {"cubic with smoothing", [](Args& a) { a.interp = int(4u | 0x80000000u); }, StatusOk},
    {"source corner on the last column and row", [](Args& a) { a.sq[2][0] = 59, a.sq[2][1] = 49; }, StatusOk},
};

TEST(WarpBilinearQuad, StatusesInOrderNothingWrittenOnFailure) {
    for (const StatusCase& sc : kStatuses) {
        SCOPED_TRACE(sc.what);
        Args a;
        sc.edit(a);
        zt::Image<zot8u> src(60, 50), dst(72, 56);
        src.fill_random(rng());
        dst.fill_random(rng());
        const std::vector<zot8u> before = dst.pixels();
        std::vector<zot8u> buf(64 + 8 * 96 + 8 * 56 + 64, 0x5A);
        const StatusCode st = zotiWarpBilinearQuad_8u_C1R(
            a.nullSrc ? nullptr : src.ptr(), a.srcSize, a.srcStep ? a.srcStep : src.step(), a.srcRoi,
            a.nullSq ? nullptr : a.sq, a.nullDst ? nullptr : dst.ptr(), a.dstStep ? a.dstStep : dst.step(),
            a.dstRoi, a.nullDq ? nullptr : a.dq, a.interp, a.nullBuf ? nullptr : buf.data());
        EXPECT_EQ(st, sc.expected);
        if (!a.nullSrc && !a.nullDst && !a.nullBuf && sc.expected != StatusBadStep) {
            int size = -1;
            EXPECT_EQ(zotiWarpBilinearQuadGetBufferSize(a.srcSize, a.srcRoi, a.nullSq ? nullptr : a.sq, a.dstRoi,
                                                        a.nullDq ? nullptr : a.dq, a.interp, &size),
                      sc.expected)
                << "the size query agrees";
        }
        if (st != StatusOk) {
            EXPECT_EQ(dst.pixels(), before);
            EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](zot8u v) { return v == 0x5A; }));
        }
        EXPECT_TRUE(dst.guards_intact());
    }
}

// --- Lowering and smoothing -------------------------------------------------------------------------

template <class T, int CH>
std::vector<T> warp(const zt::Image<T>& src, ImageSize ss, ImageRect sr, const Quad& sq, ImageRect dr,
                    const Quad& dq, int interp, StatusCode expect = StatusOk) {
    zt::Image<T> dst(72, 56, CH);
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 72 * CH; ++x) dst.row(y)[x] = T((x * 7 + y * 3) % 97);
    std::vector<zot8u> buf(64 + 8 * 96 + 8 * 56 + 64);
    const StatusCode st = call<T, CH>(src.ptr(), ss, src.step(), sr, sq, dst.ptr(), dst.step(), dr, dq, interp, buf.data());
    EXPECT_EQ(st, expect);
    EXPECT_TRUE(dst.guards_intact());
    return dst.pixels();
}

TEST(WarpBilinearQuad, InterpolationLoweredBySourceImageSize) {
    {
        // 3 pixels wide: cubic runs as linear.
        zt::Image<zot8u> s(3, 40, 3);
        fill_source(s, false);
        const Quad sq{{0.2, 1}, {1.9, 2}, {1.7, 38}, {0.1, 37}};
        const Quad dq{{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}};
        const auto lin = warp<zot8u, 3>(s, {3, 40}, {0, 0, 3, 40}, sq, {0, 0, 72, 56}, dq, kLinear);
        EXPECT_EQ((warp<zot8u, 3>(s, {3, 40}, {0, 0, 3, 40}, sq, {0, 0, 72, 56}, dq, kCubic)), lin);
        EXPECT_NE((warp<zot8u, 3>(s, {3, 40}, {0, 0, 3, 40}, sq, {0, 0, 72, 56}, dq, kNearest)), lin);
    }
    {
        // A 3-pixel source region inside a larger image is not lowered.
        zt::Image<zot32f> s(20, 40);
        fill_source(s, true);
        const Quad sq{{10.2, 1}, {11.9, 2}, {11.7, 38}, {10.1, 37}};
        const Quad dq{{6.4, 1.3}, {66.2, 8.7}, {58.3, 50.6}, {1.1, 42.9}};
        EXPECT_NE((warp<zot32f, 1>(s, {20, 40}, {10, 0, 3, 40}, sq, {0, 0, 72, 56}, dq, kCubic)),
                  (warp<zot32f, 1>(s, {20, 40}, {10, 0, 3, 40}, sq, {0, 0, 72, 56}, dq, kLinear)));
    }
    {
        // 1 pixel wide: linear and cubic run as nearest. The rectangle's map sends column 20 to
        // source x 0 and row y to (y - 5) / 2, both exactly; the clipping kernel writes that
        // column only.
        zt::Image<zot16u> s(1, 21);
        fill_source(s, false);
        const Quad sq{{-10, 0}, {10, 0}, {10, 20}, {-10, 20}};
        const Quad dq{{10, 5}, {30, 5}, {30, 45}, {10, 45}};
        const auto nn = warp<zot16u, 1>(s, {1, 21}, {0, 0, 1, 21}, sq, {0, 0, 72, 56}, dq, kNearest);
        EXPECT_EQ((warp<zot16u, 1>(s, {1, 21}, {0, 0, 1, 21}, sq, {0, 0, 72, 56}, dq, kLinear)), nn);
        EXPECT_EQ((warp<zot16u, 1>(s, {1, 21}, {0, 0, 1, 21}, sq, {0, 0, 72, 56}, dq, kCubic)), nn);
        for (int y = 5; y <= 45; ++y) {
            const long sy = std::lrint((y - 5) / 2.0);  // halves to even
            EXPECT_EQ(nn[size_t(y) * 72 + 20], s.at(0, int(sy))) << y;
        }
    }
}

TEST(WarpBilinearQuad, EdgeSmoothingOnlyForSlantedEdgesOfAnInsideSource) {
    zt::Image<zot8u> s(60, 50, 4);
    fill_source(s, false);
    const int smooth = int(2u | 0x80000000u);
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        if (k.srcSize.width != 60) continue;
        const auto plain = warp<zot8u, 4>(s, k.srcSize, k.srcRoi, k.sq, k.dstRoi, k.dq, kLinear);
        const auto smoothed = warp<zot8u, 4>(s, k.srcSize, k.srcRoi, k.sq, k.dstRoi, k.dq, smooth);
        // Every side parallel to an axis within 1e-9: a rectangle, whose edges are not smoothed.
        bool rect = true;
        for (int e = 0; e < 4; ++e)
            rect = rect && (std::fabs(k.dq[e][0] - k.dq[(e + 1) % 4][0]) < 1e-9 ||
                            std::fabs(k.dq[e][1] - k.dq[(e + 1) % 4][1]) < 1e-9);
        if (k.clips || rect) {
            EXPECT_EQ(smoothed, plain);
            continue;
        }
        // Only pixels within two pixels of the outline change, and some do.
        int changed = 0;
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 72; ++x) {
                bool same = true;
                for (int c = 0; c < 4; ++c) same = same && smoothed[(size_t(y) * 72 + x) * 4 + c] == plain[(size_t(y) * 72 + x) * 4 + c];
                if (same) continue;
                ++changed;
                bool nearEdge = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) nearEdge = nearEdge || coverage(k.dq, x + dx, y + dy) != coverage(k.dq, x, y);
                EXPECT_TRUE(nearEdge) << x << ", " << y;
            }
        EXPECT_GT(changed, 10);
    }
}

// --- Row coordinate stage ---------------------------------------------------------------------------

using zot::bilinear::BilinearInverseTerms;

// Terms T0 .. T10: B = T0 x + T1 y + T2, C = T4 x + T6 y + T8, S = T5 x + T7 y + T9, slope T3,
// origin T10; the map x = u, y = s.
std::vector<float> row_positions(BilinearInverseTerms t, int kase, int root, int y, int first, int n,
                                 const double* map = nullptr) {
    static const double ident[8] = {0, 1, 0, 0, 0, 0, 1, 0};
    std::vector<float> c(size_t(2 * n) + 8, -7.0f);
    const auto r = zot::bilinear::row_terms(t, y);
    zot::bilinear::quad_row_coords(c.data(), n, first, y, r, map ? map : ident, t, kase, root);
    return c;
}

void expect_row(const std::vector<float>& got, std::vector<float> want) {
    for (size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i]))
            EXPECT_TRUE(std::isnan(got[i])) << i;
        else
            EXPECT_EQ(got[i], want[i]) << i;
    }
    for (size_t i = want.size(); i < got.size(); ++i) EXPECT_EQ(got[i], -7.0f) << "beyond the row " << i;
}

TEST(WarpBilinearQuad, RowPositionsByCase) {
    // Identity (case 3): x values then y values, y starting at the row's own length.
    expect_row(row_positions({0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}, 3, 0, 5, 2, 3), {2, 3, 4, 5, 5, 5});
    // Groups of eight with a partial last group, from a negative first column.
    {
        std::vector<float> w;
        for (int i = 0; i < 21; ++i) w.push_back(float(i - 5));
        for (int i = 0; i < 21; ++i) w.push_back(9);
        expect_row(row_positions({0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}, 3, 0, 9, -5, 21), w);
    }
    // Case 0, B = x: t = 2x with the added root, 0 with the subtracted one; any non-zero sign adds.
    for (int root : {1, 2, -1, int(0x80000000u)})
        expect_row(row_positions({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, root, 7, 1, 3), {2, 4, 6, 0, 0, 0});
    expect_row(row_positions({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 7, 1, 3), {0, 0, 0, 0, 0, 0});
    // C = 4: a negative discriminant gives NaN, zero gives t = B, then 3 + sqrt 5.
    expect_row(row_positions({1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0}, 0, 1, 0, 1, 3),
               {NAN, 2, float(3 + std::sqrt(5.0)), NAN, 0, 0});
    // Case 1: u = origin + C / B; case 2: s = origin + S / B.
    expect_row(row_positions({0, 0, 2, 0, 1, 0, 0, 1, 0, 0, 0.5}, 1, 0, 3, 0, 3), {0.5, 1, 1.5, 3, 3, 3});
    expect_row(row_positions({0, 0, 4, 0, 1, 0, 0, 1, 0, 0, 0.25}, 2, 0, 3, 0, 3), {0, 1, 2, 1, 1, 1});
    // Case 1 with B = 0 at the middle column: infinite x, and y NaN from infinity times 0.
    expect_row(row_positions({1, 0, -1, 0, 1, 0, 0, 1, 0, 0, 0}, 1, 0, 3, 0, 3), {0, INFINITY, 2, 3, NAN, 3});
    // Case code 4 and an empty row write nothing.
    expect_row(row_positions({0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}, 4, 0, 5, 2, 3), {});
    expect_row(row_positions({0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}, 3, 0, 5, 2, 0), {});
}

// The plain rows keep a row's positions on the image before they read: x (y likewise) in
// (-1, last + 1) is kept, anything else is clamped to 0 .. last (nearest: every position
// clamped). A row of 8u C1 on a 6 x 4 source, columns 0 .. 16 at x = 0.5 c - 1.75 (-1.75 .. 6.25,
// a partial last group of eight) on the row y = 1.5, by the inverse cases 1 (u = origin + C / B
// with B = 1) and 3 (u = C). The scratch row then holds the kept positions: -1.75 and -1.25 go to
// 0, 6.25 to 5, the others stay. Each pixel is the plain rule at its kept position; the
// positions in (5, 6) blend with the last column's weight clamped to one, so a row taken for
// wholly on the image (the rule without the clamp) gives other values there.
TEST(WarpBilinearQuad, PlainRowsKeepPositionsOnTheImage) {
    const int n = 17, lastX = 5, lastY = 3;
    zt::Image<zot8u> src(lastX + 1, lastY + 1);
    for (int y = 0; y <= lastY; ++y)
        for (int x = 0; x <= lastX; ++x) src.at(x, y) = zot8u(17 + 41 * x + 5 * y);
    const double ident[8] = {0, 1, 0, 0, 0, 0, 1, 0};
    //                             aX aY aConst slope bX   cX bY cY bConst cConst origin
    const BilinearInverseTerms t{0, 0, 1, 0, 0.5, 0, 0, 0, -1.75, 1.5, 0};
    const zot::warp::RowSpan span{0, n - 1};
    for (int kase : {1, 3})
        for (int method : {kNearest, kLinear}) {
            SCOPED_TRACE(testing::Message() << "case " << kase << " method " << method);
            std::vector<float> coords(size_t(2 * n) + 16, -7.0f);
            std::vector<zot8u> dst(size_t(n) + 64, 0);
            zot::bilinear::QuadArgs g{src.ptr(), dst.data(), src.step(), 0, 0, 0, &span, ident, &t, kase, 0,
                                      coords.data(), 0, 0, lastX, lastY, lastX, lastY};
            zot::bilinear::kQuadFunc[method == kNearest ? 0 : 1](g);
            for (int c = 0; c < n; ++c) {
                const double x = 0.5 * c - 1.75, y = 1.5;
                const double kx = method == kLinear && x > -1 && x < lastX + 1 ? x : std::clamp(x, 0.0, double(lastX));
                EXPECT_EQ(coords[size_t(c)], float(kx)) << "x of column " << c;
                EXPECT_EQ(coords[size_t(n + c)], float(y)) << "y of column " << c;
                const double want = method == kNearest ? nearest_v(src, float(kx), float(y), 0)
                                                       : linear_v(src, float(kx), float(y), lastX, lastY, true, 0);
                EXPECT_EQ(double(dst[size_t(c)]), std::clamp(want, 0.0, 255.0)) << "column " << c << " at " << kx;
            }
        }
}

// The row state is carried by one addition per row (empty rows included): 0.1 added 999 times,
// scaled by 2^40 against 2^40 * 99.9, is -1.546875, where 0.1 * 999 would give 0.
TEST(WarpBilinearQuad, RowStateCarriedByAddition) {
    const BilinearInverseTerms t{0, 0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0};
    const double map[8] = {0, 1099511627776.0, 0, -(1099511627776.0 * 99.9), 0, 0, 0, 0};
    std::vector<zot::warp::RowSpan> spans(1000, {0, 0});
    for (int r = 100; r < 1000; r += 100) spans[size_t(r)] = {3, 2};  // empty rows
    std::vector<float> coords(64, -7.0f);
    zot8u src[16] = {}, dst[16] = {};  // dst: room for the kernel's whole 8-byte stores
    zot::bilinear::QuadArgs g{src, dst, 4, 0, 0, 999, spans.data(), map, &t, 3, 0, coords.data(),
                              10, 10, 12, 12, 3, 3};
    zot::bilinear::kQuadClipFunc[0](g);
    EXPECT_EQ(coords[0], -1.546875f);
    EXPECT_EQ(coords[1], 0.0f);
    EXPECT_EQ(coords[2], -7.0f);
    for (zot8u v : dst) EXPECT_EQ(v, 0) << "every position lies outside the rectangle";
}

}  // namespace
