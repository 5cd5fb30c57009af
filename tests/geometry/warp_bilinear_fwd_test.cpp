// The forward bilinear warp (source position to destination position): statuses in the contract's
// order with nothing written on failure, and every destination pixel against a per-pixel
// reference. The reference inverts the caller's map at each destination pixel centre by solving
// the quadratic in the source row in double (then two Newton steps on the pair of equations); a
// pixel whose source position lies inside the cut source ROI by more than 1e-7 must be written,
// one outside it by more than 1e-7 (or outside the destination ROI) must keep its value. The value
// of a written pixel is the interpolation rule applied at the source position rounded to single
// precision in the current mode: nearest and every 8u form of the bilinear path exactly (Q14
// linear, table cubic, in int64), 16u and 32f in double within a stated bound. Where the exact
// position lies within 1e-9 of a rounding boundary of single precision both roundings are
// accepted (the kernels form the position in double by another grouping). On the affine path,
// whose row kernels have rules of their own, nearest takes floor(x + 0.5) and linear and cubic
// agree within the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geometry/bilinear/forward.h"
#include "geometry/warp_bilinear_tests.h"
#include "support/image.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

std::mt19937_64& rng() {
    static std::mt19937_64 g = zt::seeded_rng("forward bilinear warp");
    return g;
}

ZT_BILINEAR_CALLS(call, zotiWarpBilinear)

// --- Reference ------------------------------------------------------------------------------

struct Pos {
    double x, y;
};

double dist_box(Pos p, double x0, double y0, double x1, double y1) {
    const double dx = std::max({x0 - p.x, 0.0, p.x - x1}), dy = std::max({y0 - p.y, 0.0, p.y - y1});
    return dx + dy;
}

// The source position that x' = c00 x y + c01 x + c02 y + c03, y' = c10 x y + c11 x + c12 y + c13
// sends to (X, Y), the root nearest the box x0 .. x1, y0 .. y1. Eliminating x gives
// a y^2 + b y + k = 0 with a = c00 c12 - c02 c10, b = (X - c03) c10 - (Y - c13) c00 + c01 c12 -
// c02 c11, k = (X - c03) c11 - (Y - c13) c01.
Pos invert(const double (*c)[4], double X, double Y, double x0, double y0, double x1, double y1) {
    const double U = X - c[0][3], V = Y - c[1][3];
    const double a = c[0][0] * c[1][2] - c[0][2] * c[1][0];
    const double b = U * c[1][0] - V * c[0][0] + c[0][1] * c[1][2] - c[0][2] * c[1][1];
    const double k = U * c[1][1] - V * c[0][1];
    std::vector<double> ys;
    if (a == 0) {
        ys.push_back(-k / b);
    } else {
        const double disc = std::max(0.0, b * b - 4 * a * k);
        const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
        ys.push_back(q / a);
        if (q != 0) ys.push_back(k / q);
    }
    Pos best{NAN, NAN};
    double bestD = INFINITY;
    for (double y : ys) {
        const double d1 = c[0][0] * y + c[0][1], d2 = c[1][0] * y + c[1][1];
        const double x = std::fabs(d1) >= std::fabs(d2) ? (U - c[0][2] * y) / d1 : (V - c[1][2] * y) / d2;
        const Pos p{x, y};
        const double d = dist_box(p, x0, y0, x1, y1);
        if (d < bestD) bestD = d, best = p;
    }
    for (int it = 0; it < 2; ++it) {
        const double x = best.x, y = best.y;
        const double fx = c[0][0] * x * y + c[0][1] * x + c[0][2] * y + c[0][3] - X;
        const double fy = c[1][0] * x * y + c[1][1] * x + c[1][2] * y + c[1][3] - Y;
        const double j00 = c[0][0] * y + c[0][1], j01 = c[0][0] * x + c[0][2];
        const double j10 = c[1][0] * y + c[1][1], j11 = c[1][0] * x + c[1][2];
        const double det = j00 * j11 - j01 * j10;
        best.x -= (fx * j11 - fy * j01) / det;
        best.y -= (fy * j00 - fx * j10) / det;
    }
    return best;
}

// The single-precision values a position may take: its rounding in the current mode, and that of
// a neighbour 1e-9 away when a rounding boundary lies in between.
std::vector<float> roundings(double v) {
    std::vector<float> out{float(v)};
    for (double w : {v - 1e-9, v + 1e-9})
        if (float(w) != out[0] && !(out.size() > 1 && float(w) == out[1])) out.push_back(float(w));
    return out;
}

template <class T>
double px(const zt::Image<T>& s, long x, long y, int ch) { return double(s.at(int(x), int(y), ch)); }

// Nearest: the position rounded in the current mode.
template <class T>
T nearest(const zt::Image<T>& s, float x, float y, int ch) {
    return s.at(int(std::nearbyint(x)), int(std::nearbyint(y)), ch);
}

// Linear cell: truncated, stepped back at the last column and row.
struct Cell {
    long ix, iy;
    double fx, fy;
};
template <class T, class C>
Cell cell(const zt::Image<T>& s, C x, C y) {
    long ix = long(std::trunc(x)), iy = long(std::trunc(y));
    if (ix == s.width() - 1) --ix;
    if (iy == s.height() - 1) --iy;
    return {ix, iy, double(x) - ix, double(y) - iy};
}

// 8u in Q14: weights min(f 16384, 16384) rounded in the current mode; rows >> 8, then
// (T (16384 - wy) + B wy + 33) >> 20.
long linear_q14(const zt::Image<zot8u>& s, float x, float y, int ch) {
    const Cell c = cell(s, x, y);
    const long wx = long(std::nearbyint(std::min(c.fx * 16384, 16384.0)));
    const long wy = long(std::nearbyint(std::min(c.fy * 16384, 16384.0)));
    const long top = (long(px(s, c.ix, c.iy, ch)) * (16384 - wx) + long(px(s, c.ix + 1, c.iy, ch)) * wx) >> 8;
    const long bot = (long(px(s, c.ix, c.iy + 1, ch)) * (16384 - wx) + long(px(s, c.ix + 1, c.iy + 1, ch)) * wx) >> 8;
    return (top * (16384 - wy) + bot * wy + 33) >> 20;
}

template <class T, class C>
double linear_d(const zt::Image<T>& s, C x, C y, int ch) {
    const Cell c = cell(s, x, y);
    return (px(s, c.ix, c.iy, ch) * (1 - c.fx) + px(s, c.ix + 1, c.iy, ch) * c.fx) * (1 - c.fy) +
           (px(s, c.ix, c.iy + 1, ch) * (1 - c.fx) + px(s, c.ix + 1, c.iy + 1, ch) * c.fx) * c.fy;
}

// Cubic window start max(0, min(trunc(v), last - 2) - 1).
long cub_start(float v, int last) { return std::max(0L, std::min(long(std::trunc(v)), long(last) - 2) - 1); }

// 8u table entry k: (round(16384 L0(k / 512)), round(16384 L1(k / 512))) in exact integers,
// 16384 L0 = -(k - 512)(k - 1024)(k - 1536) / 49152, 16384 L1 = k (k - 1024)(k - 1536) / 16384.
long round_div(long n, long d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); }
void tab(long k, long* w) {
    auto l0 = [](long i) { return round_div(-(i - 512) * (i - 1024) * (i - 1536), 49152); };
    auto l1 = [](long i) { return round_div(i * (i - 1024) * (i - 1536), 16384); };
    w[0] = l0(k), w[1] = l1(k), w[2] = l1(1536 - k), w[3] = l0(1536 - k);
}

long cubic_tab(const zt::Image<zot8u>& s, float x, float y, int ch) {
    const long sx = cub_start(x, s.width() - 1), sy = cub_start(y, s.height() - 1);
    const long kx = std::clamp(long(std::nearbyint((double(x) - sx) * 512)), 0L, 1536L);
    const long ky = std::clamp(long(std::nearbyint((double(y) - sy) * 512)), 0L, 1536L);
    long wx[4], wy[4];
    tab(kx, wx);
    tab(ky, wy);
    long v = 0;
    for (int r = 0; r < 4; ++r) {
        long h = 0;
        for (int k = 0; k < 4; ++k) h += wx[k] * long(px(s, sx + k, sy + r, ch));
        v += wy[r] * (h >> 8);
    }
    return std::clamp((v + 524288) >> 20, 0L, 255L);
}

// Lagrange cubic of the nodes -1, 0, 1, 2 at u = v - start - 1.
template <class T>
double cubic_d(const zt::Image<T>& s, float x, float y, int ch) {
    auto weights = [](double u, double* w) {
        w[0] = -u * (u - 1) * (u - 2) / 6;
        w[1] = (u + 1) * (u - 1) * (u - 2) / 2;
        w[2] = -(u + 1) * u * (u - 2) / 2;
        w[3] = (u + 1) * u * (u - 1) / 6;
    };
    const long sx = cub_start(x, s.width() - 1), sy = cub_start(y, s.height() - 1);
    double wx[4], wy[4];
    weights(double(x) - sx - 1, wx);
    weights(double(y) - sy - 1, wy);
    double v = 0;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) v += wy[r] * wx[k] * px(s, sx + k, sy + r, ch);
    return v;
}

// Whether `got` is the rule's value at (x, y): exact for nearest and the 8u bilinear-path forms,
// else within the bound (16u: 1 for linear, 2 for cubic after saturation; 32f: 1e-3, 5e-3).
template <class T>
bool matches(const zt::Image<T>& s, float x, float y, Pos exact, int method, bool affine, int ch, T got, double* want) {
    if (method == 1 && !affine) {
        const T w = nearest(s, x, y, ch);
        *want = double(w);
        return std::memcmp(&w, &got, sizeof(T)) == 0;
    }
    if (method == 1) {  // the affine kernels round halves up: floor(x + 0.5)
        *want = px(s, long(std::floor(double(x) + 0.5)), long(std::floor(double(y) + 0.5)), ch);
        return double(got) == *want;
    }
    double tol;
    if (method == 2) {
        if constexpr (std::is_same_v<T, zot8u>) {
            if (!affine) return double(got) == (*want = double(linear_q14(s, x, y, ch)));
        }
        // the affine linear kernels (but 8u one-channel) blend at the position in double
        const bool dbl = affine && !(std::is_same_v<T, zot8u> && s.channels() == 1);
        *want = dbl ? linear_d(s, exact.x, exact.y, ch) : linear_d(s, x, y, ch);
        tol = std::is_same_v<T, float> ? 1e-3 : 1.0;
    } else if (method == 4) {
        if constexpr (std::is_same_v<T, zot8u>) {
            if (!affine) return double(got) == (*want = double(cubic_tab(s, x, y, ch)));
        }
        *want = cubic_d(s, x, y, ch);
        if constexpr (!std::is_same_v<T, float>) *want = std::clamp(*want, 0.0, double(std::numeric_limits<T>::max()));
        tol = std::is_same_v<T, float> ? 5e-3 : 2.0;
    } else {
        return true;  // Catmull-Rom: covered by its own tests; here the written set only
    }
    return std::fabs(double(got) - *want) <= tol;
}

// --- Per-pixel check of one warp ----------------------------------------------------------------

struct Map {
    const char* what;
    ImageSize srcSize;
    ImageRect srcRoi, dstRoi;
    double c[2][4];
    int dstW, dstH;
};

const Map kMaps[] = {
    // xy term, no two opposite edges parallel (the quadratic)
    {"general", {40, 30}, {1, 2, 40, 30}, {0, 0, 60, 50}, {{0.004, 0.9, 0.12, 5.2}, {-0.003, 0.08, 1.05, 3.1}}, 60, 50},
    // images of the top and bottom edges parallel (c00 c11 = c01 c10)
    {"top and bottom parallel", {40, 30}, {4, 3, 40, 30}, {0, 0, 60, 50}, {{0.01, 1.0, 0.05, 2.5}, {0.002, 0.2, 0.9, 1.5}}, 60, 50},
    // images of the left and right edges parallel (c00 c12 = c02 c10)
    {"left and right parallel", {40, 30}, {5, 2, 40, 30}, {0, 0, 60, 50}, {{0.004, 0.95, 0.1, 1.5}, {0.01, 0.05, 0.25, 4.5}}, 60, 50},
    // an xy term too small to matter: a parallelogram on the bilinear path
    {"negligible xy term", {40, 30}, {0, 0, 40, 30}, {0, 0, 60, 50}, {{1e-15, 0.83, -0.31, 12.2}, {1e-15, 0.27, 0.91, 3.7}}, 60, 50},
    // mirrored (negative orientation), cut source ROI, clipped by the destination ROI
    {"mirrored and clipped", {44, 36}, {3, 2, 60, 60}, {5, 4, 30, 25}, {{0.003, -0.9, 0.1, 45.5}, {0.002, 0.07, 0.85, 1.2}}, 48, 40},
    // a strong xy term: scaling that grows across the image
    {"keystone", {32, 32}, {0, 0, 32, 32}, {0, 0, 70, 50}, {{0.03, 1.1, 0.0, 3.0}, {0.0, 0.0, 1.2, 2.0}}, 70, 50},
    // affine path: scaling and rotation
    {"affine scale", {30, 20}, {0, 0, 30, 20}, {0, 0, 70, 50}, {{0, 2.1, 0, 1.3}, {0, 0, 2.3, 0.6}}, 70, 50},
    {"affine rotation", {40, 30}, {2, 1, 36, 27}, {0, 0, 60, 50}, {{0, 0.83, -0.31, 20.2}, {0, 0.27, 0.91, 3.7}}, 60, 50},
};

template <class T>
void fill_source(zt::Image<T>& s) {
    if constexpr (std::is_same_v<T, float>)
        s.fill_random(rng(), 0.0, 1000.0);
    else
        s.fill_random(rng());
}

struct Outcome {
    int written = 0, bad = 0;
};

// Runs one warp on two destinations filled with complementary patterns (a pixel is written when
// both results agree) and checks every pixel; the buffer is exactly the queried size, guarded.
template <class T, int CH>
Outcome check_map(const Map& m, int interp, const zt::Image<T>& src, zt::Layout lay = {}) {
    Outcome o;
    const int method = interp & 0x7fffffff;
    const bool affine = m.c[0][0] == 0 && m.c[1][0] == 0;
    int size = 0;
    EXPECT_EQ(zotiWarpBilinearGetBufferSize(m.srcSize, m.srcRoi, m.dstRoi, 0, m.c, interp, &size), 0);
    zt::Image<zot8u> buf(size, 1);
    zt::Image<T> d1(m.dstW, m.dstH, CH, lay), d2(m.dstW, m.dstH, CH, lay);
    d1.fill_random(rng(), 0.0, 1000.0);
    for (int y = 0; y < m.dstH; ++y)
        for (int x = 0; x < m.dstW; ++x)
            for (int ch = 0; ch < CH; ++ch) {
                T v = d1.at(x, y, ch);
                unsigned char b[sizeof(T)];
                std::memcpy(b, &v, sizeof(T));
                for (auto& e : b) e = static_cast<unsigned char>(~e);
                std::memcpy(&v, b, sizeof(T));
                d2.at(x, y, ch) = v;
            }
    const std::vector<T> before = d1.pixels();
    EXPECT_EQ((call<T, CH>(src.ptr(), m.srcSize, src.step(), m.srcRoi, d1.ptr(), d1.step(), m.dstRoi, m.c, interp, buf.ptr())), 0);
    EXPECT_EQ((call<T, CH>(src.ptr(), m.srcSize, src.step(), m.srcRoi, d2.ptr(), d2.step(), m.dstRoi, m.c, interp, buf.ptr())), 0);
    EXPECT_TRUE(d1.guards_intact() && d2.guards_intact() && buf.guards_intact());
    const double x0 = m.srcRoi.x, y0 = m.srcRoi.y;
    const double x1 = std::min(m.srcSize.width, m.srcRoi.x + m.srcRoi.width) - 1;
    const double y1 = std::min(m.srcSize.height, m.srcRoi.y + m.srcRoi.height) - 1;
    const double margin = 1e-7;
    for (int y = 0; y < m.dstH && o.bad < 8; ++y) {
        for (int x = 0; x < m.dstW && o.bad < 8; ++x) {
            const bool inRoi = x >= m.dstRoi.x && x < m.dstRoi.x + m.dstRoi.width && y >= m.dstRoi.y &&
                               y < m.dstRoi.y + m.dstRoi.height;
            const Pos p = invert(m.c, x, y, x0, y0, x1, y1);
            const bool in = p.x >= x0 + margin && p.x <= x1 - margin && p.y >= y0 + margin && p.y <= y1 - margin;
            const bool out = !(p.x >= x0 - margin && p.x <= x1 + margin && p.y >= y0 - margin && p.y <= y1 + margin);
            bool written = true;
            for (int ch = 0; ch < CH; ++ch)
                written = written && std::memcmp(&d1.at(x, y, ch), &d2.at(x, y, ch), sizeof(T)) == 0;
            if (!inRoi || out) {
                if (written) ++o.bad, ADD_FAILURE() << "written at " << x << "," << y;
                bool kept = true;
                for (int ch = 0; ch < CH; ++ch)
                    kept = kept && std::memcmp(&d1.at(x, y, ch), &before[(size_t(y) * m.dstW + x) * CH + ch], sizeof(T)) == 0;
                if (!kept) ++o.bad, ADD_FAILURE() << "changed at " << x << "," << y;
                continue;
            }
            if (!in) continue;  // within rounding of the quadrangle's edge
            if (!written) {
                ++o.bad, ADD_FAILURE() << "not written at " << x << "," << y << " source " << p.x << "," << p.y;
                continue;
            }
            ++o.written;
            for (int ch = 0; ch < CH; ++ch) {
                const T got = d1.at(x, y, ch);
                bool ok = false;
                double want = 0;
                for (float fx : roundings(p.x))
                    for (float fy : roundings(p.y)) ok = ok || matches(src, fx, fy, p, method, affine, ch, got, &want);
                if (!ok) {
                    ++o.bad;
                    ADD_FAILURE() << "pixel " << x << "," << y << " ch " << ch << " source " << p.x << "," << p.y
                                  << " got " << double(got) << " want " << want;
                }
            }
        }
    }
    return o;
}

template <class T, int CH>
void check_all() {
    for (const Map& m : kMaps) {
        zt::Image<T> src(m.srcSize.width, m.srcSize.height, CH);
        fill_source(src);
        const bool affine = m.c[0][0] == 0 && m.c[1][0] == 0;
        for (int interp : {1, 2, 4, 6}) {
            if (interp == 6 && !affine) continue;
            SCOPED_TRACE(testing::Message() << m.what << ", interpolation " << interp << ", " << CH << " x "
                                            << sizeof(T) << " bytes");
            const Outcome o = check_map<T, CH>(m, interp, src);
            EXPECT_GT(o.written, 200);
        }
    }
}

TEST(WarpBilinearFwd, EveryPixelAgainstReference) {
    ZT_BILINEAR_EACH(check_all);
}

// The positions are rounded to single precision, and the 8u weights and indices converted, in the
// caller's rounding mode.
TEST(WarpBilinearFwd, RoundingModes) {
    const Map& m = kMaps[0];
    zt::Image<zot8u> src(m.srcSize.width, m.srcSize.height, 1);
    fill_source(src);
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (int interp : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", interpolation " << interp);
            std::fesetround(mode);
            const Outcome o = check_map<zot8u, 1>(m, interp, src);
            std::fesetround(FE_TONEAREST);
            EXPECT_GT(o.written, 200);
        }
    }
}

// Padded, misaligned and unpadded destination rows (steps of any remainder).
TEST(WarpBilinearFwd, OddSteps) {
    for (const zt::Layout& lay : zt::layouts(3)) {
        for (const Map* m : {&kMaps[0], &kMaps[6]}) {
            zt::Image<zot16u> src(m->srcSize.width, m->srcSize.height, 3, zt::misaligned(1));
            fill_source(src);
            SCOPED_TRACE(m->what);
            EXPECT_GT((check_map<zot16u, 3>(*m, 2, src, lay).written), 200);
        }
    }
}

// An identity over a cut, offset source ROI: the covered rectangle is the ROI itself and every
// type and interpolation gives back the source bit for bit (the xy term 1e-300 keeps the bilinear
// path; 32f linear and cubic to 1e-4 relative); nothing outside the ROI is written.
template <class T, int CH>
void identity(bool bilinear) {
    const ImageSize ss{20, 16};
    const ImageRect sr{3, 2, 30, 9}, dr{0, 0, 24, 20};
    const double c[2][4] = {{bilinear ? 1e-300 : 0.0, 1, 0, 0}, {0, 0, 1, 0}};
    zt::Image<T> src(ss.width, ss.height, CH), dst(24, 20, CH);
    fill_source(src);
    for (int interp : {1, 2, 4, 6}) {
        if (interp == 6 && bilinear) continue;
        SCOPED_TRACE(testing::Message() << "interpolation " << interp << (bilinear ? " bilinear" : " affine"));
        dst.fill_random(rng(), 0.0, 1000.0);
        const std::vector<T> before = dst.pixels();
        int size = 0;
        ASSERT_EQ(zotiWarpBilinearGetBufferSize(ss, sr, dr, 0, c, interp, &size), 0);
        std::vector<zot8u> buf(static_cast<size_t>(size));
        ASSERT_EQ((call<T, CH>(src.ptr(), ss, src.step(), sr, dst.ptr(), dst.step(), dr, c, interp, buf.data())), 0);
        int bad = 0;
        for (int y = 0; y < 20 && bad < 5; ++y)
            for (int x = 0; x < 24 && bad < 5; ++x)
                for (int ch = 0; ch < CH; ++ch) {
                    const bool in = x >= 3 && x < 20 && y >= 2 && y < 11;
                    const T want = in ? src.at(x, y, ch) : before[(size_t(y) * 24 + x) * CH + ch];
                    // 32f: the difference form a + (b - a) 1 and the power-form cubic weights at the
                    // nodes give the sample only to rounding
                    const bool near = std::is_same_v<T, float> && (interp == 2 || interp == 4) && in &&
                                      std::fabs(double(want) - double(dst.at(x, y, ch))) <= 1e-4 * std::fabs(double(want));
                    if (!near && std::memcmp(&want, &dst.at(x, y, ch), sizeof(T)) != 0)
                        ++bad, ADD_FAILURE() << x << "," << y << " ch " << ch << " got " << double(dst.at(x, y, ch))
                                             << " want " << double(want);
                }
    }
}

TEST(WarpBilinearFwd, Identity) {
    for (bool bilinear : {false, true}) {
        identity<zot8u, 1>(bilinear);
        identity<zot8u, 3>(bilinear);
        identity<zot8u, 4>(bilinear);
        identity<zot16u, 1>(bilinear);
        identity<zot16u, 4>(bilinear);
        identity<float, 1>(bilinear);
        identity<float, 3>(bilinear);
    }
}

// Bit 31 smooths the edge afterwards: the pixels of the quadrangle's interior are as without it,
// and the pixels it changes lie next to the covered set (within one pixel of a covered pixel).
TEST(WarpBilinearFwd, SmoothEdge) {
    for (const Map* m : {&kMaps[0], &kMaps[7]}) {
        SCOPED_TRACE(m->what);
        zt::Image<zot8u> src(m->srcSize.width, m->srcSize.height, 1), a(m->dstW, m->dstH, 1), b(m->dstW, m->dstH, 1);
        fill_source(src);
        a.fill(7);
        b.fill(7);
        int size = 0;
        ASSERT_EQ(zotiWarpBilinearGetBufferSize(m->srcSize, m->srcRoi, m->dstRoi, 0, m->c, 2 | InterpSmoothEdge, &size), 0);
        std::vector<zot8u> buf(static_cast<size_t>(size));
        ASSERT_EQ(zotiWarpBilinear_8u_C1R(src.ptr(), m->srcSize, src.step(), m->srcRoi, a.ptr(), a.step(), m->dstRoi, m->c, 2, buf.data()), 0);
        ASSERT_EQ(zotiWarpBilinear_8u_C1R(src.ptr(), m->srcSize, src.step(), m->srcRoi, b.ptr(), b.step(), m->dstRoi, m->c, 2 | InterpSmoothEdge, buf.data()), 0);
        const double x0 = m->srcRoi.x, y0 = m->srcRoi.y;
        const double x1 = std::min(m->srcSize.width, m->srcRoi.x + m->srcRoi.width) - 1;
        const double y1 = std::min(m->srcSize.height, m->srcRoi.y + m->srcRoi.height) - 1;
        int changed = 0;
        for (int y = 0; y < m->dstH; ++y)
            for (int x = 0; x < m->dstW; ++x) {
                if (a.at(x, y) == b.at(x, y)) continue;
                ++changed;
                const Pos p = invert(m->c, x, y, x0, y0, x1, y1);
                EXPECT_LT(dist_box(p, x0, y0, x1, y1), 2.0) << "smoothed far from the edge at " << x << "," << y;
                EXPECT_FALSE(p.x > x0 + 1 && p.x < x1 - 1 && p.y > y0 + 1 && p.y < y1 - 1)
                    << "smoothed inside at " << x << "," << y;
            }
        EXPECT_GT(changed, 10);
    }
}

// --- The kernels through their table --------------------------------------------------------

// The table: the 27 slots 18 type + 3 layout + interpolation of layouts 0, 1, 4 are filled, the
// others null.
TEST(WarpBilinearFwd, KernelTable) {
    int filled = 0;
    for (int type = 0; type < 3; ++type)
        for (int layout = 0; layout < 6; ++layout)
            for (int i = 0; i < 3; ++i) {
                const bool want = layout == 0 || layout == 1 || layout == 4;
                EXPECT_EQ(zot::bilinear::kWarpBilinearFunc[18 * type + 3 * layout + i] != nullptr, want)
                    << type << " " << layout << " " << i;
                filled += want;
            }
    EXPECT_EQ(filled, 27);
}

// One kernel call over a hand-made span table, with the terms the driver builds for a map: each
// span length around the blocks of 8 and 16 in each inverse case. The coordinate region holds the
// last row's n x positions then its n y positions, and nothing after element 2n - 1 is written; a
// row with an empty span keeps its pixels; a last row before the first writes nothing at all.
TEST(WarpBilinearFwd, KernelSpansAndCoordinateRegion) {
    for (const Map* m : {&kMaps[0], &kMaps[1], &kMaps[2], &kMaps[3], &kMaps[4]}) {
        const ImageSize ss = m->srcSize;
        zt::Image<float> src(ss.width, ss.height, 1);
        fill_source(src);
        const ImageRect r{m->srcRoi.x, m->srcRoi.y, std::min(ss.width - m->srcRoi.x, m->srcRoi.width),
                          std::min(ss.height - m->srcRoi.y, m->srcRoi.height)};
        double q[8];
        zot::geom::get_quad<zot::geom::Kind::Bilinear>(r, q, &m->c[0][0]);
        zot::geom::BilinearInverseTerms t{};
        int kase = 0, root = 0, orient = 0;
        zot::geom::get_bilinear_transform1(q, &t, &kase, &root, &orient, zot::geom::centres(r));
        const double x0 = r.x, y0 = r.y, x1 = r.x + r.width - 1, y1 = r.y + r.height - 1;
        for (int n : {1, 7, 8, 9, 15, 16, 17}) {
            SCOPED_TRACE(testing::Message() << m->what << " (case " << kase << "), span of " << n);
            // around the quadrangle's centre
            const int X = int(std::floor((q[0] + q[2] + q[4] + q[6]) / 4)) - 8;
            const int Y = int(std::floor((q[1] + q[3] + q[5] + q[7]) / 4));
            // rows 17 .. 19: one pixel, an empty span, then the span of n pixels
            const zot::warp::RowSpan spans[3] = {{X + 2, X + 2}, {X + 5, X + 4}, {X, X + n - 1}};
            zt::Image<float> dst(64, Y + 2, 1);
            dst.fill(-7.0f);
            std::vector<float> coords(2 * 17 + 64, -123.0f);
            zot::bilinear::kWarpBilinearFunc[18 + 1](src.ptr(), dst.row(Y - 1), src.step(), dst.step(), Y - 1, Y + 1,
                                                     spans, &t, kase, root, coords.data(), ss.width - 1, ss.height - 1);
            for (int k = 0; k < n; ++k) {
                const Pos p = invert(m->c, X + k, Y + 1, x0, y0, x1, y1);
                ASSERT_LT(dist_box(p, x0, y0, x1, y1), 1e-9) << "span outside the quadrangle";
                const std::vector<float> rx = roundings(p.x), ry = roundings(p.y);
                EXPECT_TRUE(std::find(rx.begin(), rx.end(), coords[k]) != rx.end()) << k << ": " << coords[k] << " vs " << p.x;
                EXPECT_TRUE(std::find(ry.begin(), ry.end(), coords[n + k]) != ry.end()) << k << ": " << coords[n + k] << " vs " << p.y;
            }
            for (size_t k = 2 * n; k < coords.size(); ++k) ASSERT_EQ(coords[k], -123.0f) << "element " << k;
            for (int x = 0; x < 64; ++x) {
                EXPECT_EQ(dst.at(x, Y - 1) != -7.0f, x == X + 2) << "row with one pixel, column " << x;
                EXPECT_EQ(dst.at(x, Y), -7.0f) << "empty row, column " << x;
                EXPECT_EQ(dst.at(x, Y + 1) != -7.0f, x >= X && x < X + n) << "row of n, column " << x;
            }
            std::fill(coords.begin(), coords.end(), -123.0f);
            dst.fill(-7.0f);
            zot::bilinear::kWarpBilinearFunc[18 + 1](src.ptr(), dst.row(Y - 1), src.step(), dst.step(), Y - 1, Y - 2,
                                                     spans, &t, kase, root, coords.data(), ss.width - 1, ss.height - 1);
            EXPECT_EQ(std::count(coords.begin(), coords.end(), -123.0f), long(coords.size()));
            for (int y = 0; y < Y + 2; ++y)
                for (int x = 0; x < 64; ++x) ASSERT_EQ(dst.at(x, y), -7.0f);
        }
    }
}

// Positions that no interpolator may read at (not a number, or outside the source image) leave
// their pixels as they were, the rest of the span is written: the nearest and linear kernels of
// every type, given terms whose quadratic has no real root left of a column.
TEST(WarpBilinearFwd, KernelUnreadablePositions) {
    // Case 0 with A = 0.1 X - 1, B = 1: the discriminant A^2 - B is negative for X < 20, so the
    // positions there are NaN; to the right t = A - s grows from 0 (u = t, v = 0.5 t + 3 - 0.05 X).
    zot::geom::BilinearInverseTerms t{};
    t.aX = 0.1, t.aConst = -1, t.bConst = 1, t.slope = 0.5, t.cX = -0.05, t.cConst = 3, t.origin = 0;
    zt::Image<zot8u> src(6, 6, 3), dst(40, 3, 3);
    fill_source(src);
    for (int slot : {3, 4}) {
        dst.fill(9);
        const zot::warp::RowSpan spans[1] = {{0, 39}};
        std::vector<float> coords(80);
        zot::bilinear::kWarpBilinearFunc[slot](src.ptr(), dst.row(1), src.step(), dst.step(), 1, 1, spans, &t, 0, 0,
                                               coords.data(), 5, 5);
        EXPECT_TRUE(dst.guards_intact());
        int written = 0;
        for (int x = 0; x < 40; ++x) {
            const float u = coords[x], v = coords[40 + x];
            const bool readable = u == u && v == v && u > -0.5f && u < 5.5f && v > -0.5f && v < 5.5f;
            const bool kept = dst.at(x, 1, 0) == 9 && dst.at(x, 1, 1) == 9 && dst.at(x, 1, 2) == 9;
            if (!(u == u)) {
                EXPECT_TRUE(kept) << "slot " << slot << " column " << x;
            }
            if (readable && std::fabs(u - std::round(u)) > 1e-3) written += !kept;
        }
        EXPECT_GT(written, 3) << "slot " << slot;
    }
}

// A source lower than 4 rows turns cubic into linear, with and without bit 31 (the whole image
// counts, not the ROI): the results agree bit for bit.
TEST(WarpBilinearFwd, CubicLoweredToLinear) {
    const double c[2][4] = {{0.004, 0.9, 0.12, 2.2}, {-0.003, 0.08, 5.05, 1.1}};
    zt::Image<zot16u> src(16, 3, 3);
    fill_source(src);
    for (int smooth : {0, InterpSmoothEdge}) {
        zt::Image<zot16u> a(24, 16, 3), b(24, 16, 3);
        a.fill(5);
        b.fill(5);
        std::vector<zot8u> buf(8192);
        ASSERT_EQ(zotiWarpBilinear_16u_C3R(src.ptr(), {16, 3}, src.step(), {0, 0, 16, 3}, a.ptr(), a.step(), {0, 0, 24, 16}, c, 4 | smooth, buf.data()), 0);
        ASSERT_EQ(zotiWarpBilinear_16u_C3R(src.ptr(), {16, 3}, src.step(), {0, 0, 16, 3}, b.ptr(), b.step(), {0, 0, 24, 16}, c, 2 | smooth, buf.data()), 0);
        EXPECT_TRUE(a.pixels() == b.pixels()) << "smooth " << smooth;
        EXPECT_FALSE(a.pixels() == std::vector<zot16u>(a.pixels().size(), 5));
    }
}

// --- Statuses ------------------------------------------------------------------------------------

struct Args {
    bool nullCoeffs = false, nullSrc = false, nullDst = false, nullBuf = false;
    ImageSize srcSize{16, 12};
    ImageRect srcRoi{0, 0, 16, 12}, dstRoi{0, 0, 24, 20};
    int srcStep = 0, dstStep = 0;  // 0: the images' own
    int interp = 2;
    double c[2][4] = {{0.004, 0.9, 0.12, 2.2}, {-0.003, 0.08, 1.05, 1.1}};
};

struct StatusRow {
    const char* what;
    StatusCode want;
    void (*edit)(Args&);
};

constexpr double kAffine[2][4] = {{0, 0.9, 0.12, 2.2}, {0, 0.08, 1.05, 1.1}};
void affine(Args& a) { std::memcpy(a.c, kAffine, sizeof a.c); }

const StatusRow kStatus[] = {
    // the bilinear path: pointers, sizes, steps, interpolation, then the warnings and geometry
    {"bilinear: coefficients null", StatusNullPointer, [](Args& a) { a.nullCoeffs = true; }},
    {"bilinear: source null", StatusNullPointer, [](Args& a) { a.nullSrc = true; }},
    {"bilinear: destination null", StatusNullPointer, [](Args& a) { a.nullDst = true; }},
    {"bilinear: buffer null", StatusNullPointer, [](Args& a) { a.nullBuf = true; }},
    {"bilinear: source null before a size", StatusNullPointer, [](Args& a) { a.nullSrc = true, a.srcSize.width = 0; }},
    {"bilinear: source height 0", StatusBadSize, [](Args& a) { a.srcSize.height = 0; }},
    {"bilinear: source ROI x -1", StatusBadSize, [](Args& a) { a.srcRoi.x = -1; }},
    {"bilinear: destination ROI height 0", StatusBadSize, [](Args& a) { a.dstRoi.height = 0; }},
    {"bilinear: a size before a step", StatusBadSize, [](Args& a) { a.dstRoi.y = -1, a.srcStep = -1; }},
    {"bilinear: source step 0", StatusBadStep, [](Args& a) { a.srcStep = -1; }},
    {"bilinear: destination step 0", StatusBadStep, [](Args& a) { a.dstStep = -1; }},
    {"bilinear: a step before the interpolation", StatusBadStep, [](Args& a) { a.dstStep = -1, a.interp = 5; }},
    {"bilinear: interpolation 5", StatusBadInterpolation, [](Args& a) { a.interp = 5; }},
    {"bilinear: Catmull-Rom", StatusBadInterpolation, [](Args& a) { a.interp = 6; }},
    {"bilinear: Catmull-Rom with bit 31", StatusBadInterpolation, [](Args& a) { a.interp = 6 | InterpSmoothEdge; }},
    {"bilinear: interpolation before the ROI", StatusBadInterpolation, [](Args& a) { a.interp = 0, a.srcRoi.x = 16; }},
    {"bilinear: ROI starts at the width", StatusRoiNoIntersection, [](Args& a) { a.srcRoi.x = 16; }},
    {"bilinear: ROI starts below the image", StatusRoiNoIntersection, [](Args& a) { a.srcRoi.y = 12, a.srcRoi.width = 1; }},
    {"bilinear: cut ROI one column", StatusDegenerateRect, [](Args& a) { a.srcRoi.x = 15; }},
    {"bilinear: source one pixel wide", StatusDegenerateRect, [](Args& a) { a.srcSize.width = 1, a.srcRoi.width = 1; }},
    {"bilinear: collapsed quadrangle", StatusDegenerateCoeffs,
     [](Args& a) { a.c[0][1] = a.c[0][2] = a.c[1][1] = a.c[1][2] = 0, a.c[0][0] = a.c[1][0] = 1e-3; }},
    {"bilinear: one column before the quadrangle", StatusDegenerateRect,
     [](Args& a) { a.c[0][1] = a.c[0][2] = a.c[1][1] = a.c[1][2] = 0, a.c[0][0] = a.c[1][0] = 1e-3, a.srcRoi.x = 15; }},
    {"bilinear: folded quadrangle", StatusDegenerateCoeffs, [](Args& a) { a.c[0][0] = 0.2, a.c[0][1] = -1; }},
    {"bilinear: singular linear part, convex quadrangle", StatusOk,
     [](Args& a) { a.c[0][1] = a.c[0][2] = a.c[1][1] = 0, a.c[0][0] = 0.01, a.c[1][0] = 0, a.c[1][2] = 1, a.srcRoi.y = 2; }},
    {"bilinear: quadrangle left of the ROI", StatusQuadMissesImage, [](Args& a) { a.c[0][3] = -60; }},
    {"bilinear: quadrangle between pixel rows", StatusQuadMissesImage,
     [](Args& a) { a.c[1][0] = 1e-6, a.c[1][1] = 0, a.c[1][2] = 0.01, a.c[1][3] = 3.3; }},
    // the affine path: steps, pointers, sizes, interpolation, linear part, then as bilinear
    {"affine: coefficients null", StatusNullPointer, [](Args& a) { affine(a), a.nullCoeffs = true, a.srcStep = -1; }},
    {"affine: a step before the pointers", StatusBadStep, [](Args& a) { affine(a), a.srcStep = -1, a.nullSrc = true; }},
    {"affine: destination step 0", StatusBadStep, [](Args& a) { affine(a), a.dstStep = -1; }},
    {"affine: source null", StatusNullPointer, [](Args& a) { affine(a), a.nullSrc = true, a.srcSize.width = 0; }},
    {"affine: buffer null", StatusNullPointer, [](Args& a) { affine(a), a.nullBuf = true; }},
    {"affine: source ROI width 0", StatusBadSize, [](Args& a) { affine(a), a.srcRoi.width = 0, a.interp = 5; }},
    {"affine: interpolation 3", StatusBadInterpolation, [](Args& a) { affine(a), a.interp = 3; }},
    {"affine: interpolation before the linear part", StatusBadInterpolation,
     [](Args& a) { affine(a), a.interp = 0, a.c[0][1] = a.c[0][2] = 0; }},
    {"affine: singular linear part", StatusDegenerateCoeffs, [](Args& a) { affine(a), a.c[0][1] = 2 * a.c[1][1], a.c[0][2] = 2 * a.c[1][2]; }},
    {"affine: linear part before the ROI", StatusDegenerateCoeffs,
     [](Args& a) { affine(a), a.c[0][1] = a.c[0][2] = 0, a.srcRoi.x = 16; }},
    {"affine: tiny products, q 1e-10", StatusDegenerateCoeffs,
     [](Args& a) { affine(a), a.c[0][1] = 1e-101, a.c[1][2] = 1e-100, a.c[0][2] = 1e-10, a.c[1][1] = -1; }},
    {"affine: tiny products, q 2e-10 (passes; the thin quadrangle covers no column)", StatusQuadMissesImage,
     [](Args& a) { affine(a), a.c[0][1] = 1e-101, a.c[1][2] = 1e-100, a.c[0][2] = 2e-10, a.c[1][1] = -1; }},
    {"affine: ROI starts at the height", StatusRoiNoIntersection, [](Args& a) { affine(a), a.srcRoi.y = 12; }},
    {"affine: cut ROI one row", StatusDegenerateRect, [](Args& a) { affine(a), a.srcRoi.y = 11; }},
    {"affine: quadrangle below the ROI", StatusQuadMissesImage, [](Args& a) { affine(a), a.c[1][3] = 30; }},
    {"affine: NaN xy term takes the bilinear path", StatusBadInterpolation,
     [](Args& a) { affine(a), a.c[1][0] = NAN, a.interp = 6; }},
    {"affine: -0 xy terms take the affine path", StatusOk, [](Args& a) { affine(a), a.c[0][0] = a.c[1][0] = -0.0, a.interp = 6; }},
};

// 32f one channel, linear, with an xy term: the map sends destination row 0 to source row 4.625
// at xs = 8 x + 4.375 and row 1 to 12.625 at xs = 16 x + 4.375, so every pixel's window sits at
// columns 4, 5 and rows 4, 5 of an 8 x 8 cell; each NaN's payload names its place in the window.
// The rows' vector blend t = p00 (1 - fx) + p01 fx, b = p10 (1 - fx) + p11 fx, t (1 - fy) + b fy
// keeps in each row's sum the NaN of its right tap's product, then the upper row's: the first of
// p01, p00, p11, p10. The last pixel of a row, blended with the axes exchanged, keeps the same.
TEST(WarpBilinearFwd, NaN32fLastPixelAsTheRow) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    const double c02 = 4.375 / 128, c03 = -4.375 / 8 - 4.625 * 4.375 / 128;
    const double c[2][4] = {{-1.0 / 128, 0.125 + 4.625 / 128, c02, c03}, {0, 0, 0.125, -4.625 / 8}};
    const int order[4] = {1, 0, 3, 2};  // places p00, p01, p10, p11 as 0 .. 3
    for (int w : {1, 2, 7, 8, 9, 16, 17, 40}) {
        const int sw = 16 * w + 16, sh = 16, h = 2;
        for (int places = 1; places < 16; ++places) {  // bit q: window place q holds a NaN
            zt::Image<zot32f> src(sw, sh), dst(w, h);
            zt::fill_window_nans(src, places);
            int k = 0;
            while (!(places >> order[k] & 1)) ++k;
            const uint32_t want = zt::window_nan(order[k]);
            int size = 0;
            ASSERT_EQ(zotiWarpBilinearGetBufferSize({sw, sh}, {0, 0, sw, sh}, {0, 0, w, h}, 0, c, 2, &size), StatusOk);
            std::vector<zot8u> buffer(static_cast<size_t>(size));
            ASSERT_EQ(zotiWarpBilinear_32f_C1R(src.ptr(), {sw, sh}, src.step(), {0, 0, sw, sh}, dst.ptr(), dst.step(),
                                               {0, 0, w, h}, c, 2, buffer.data()),
                      StatusOk);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t got;
                    std::memcpy(&got, &dst.at(x, y), 4);
                    EXPECT_EQ(got, want) << w << " wide, places " << places << " at " << x << "," << y;
                }
        }
    }
}

TEST(WarpBilinearFwd, StatusesInOrderNothingWritten) {
    for (const StatusRow& row : kStatus) {
        SCOPED_TRACE(row.what);
        Args a;
        row.edit(a);
        zt::Image<zot8u> src(16, 12, 1), dst(24, 20, 1);
        src.fill(200);
        dst.fill(9);
        std::vector<zot8u> buf(8192, 0x5c);
        const StatusCode st = zotiWarpBilinear_8u_C1R(
            a.nullSrc ? nullptr : src.ptr(), a.srcSize, a.srcStep ? a.srcStep + 1 : src.step(), a.srcRoi,
            a.nullDst ? nullptr : dst.ptr(), a.dstStep ? a.dstStep + 1 : dst.step(), a.dstRoi,
            a.nullCoeffs ? nullptr : a.c, a.interp, a.nullBuf ? nullptr : buf.data());
        EXPECT_EQ(st, row.want);
        if (row.want == StatusOk) continue;
        bool kept = true;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) kept = kept && dst.at(x, y) == 9;
        EXPECT_TRUE(kept) << "destination written";
        EXPECT_EQ(std::count(buf.begin(), buf.end(), 0x5c), 8192) << "buffer written";
    }
}

// The affine path masks the underflow exception around its kernel and leaves no underflow flag
// behind; an underflow mask set by the caller stays set. With the exception unmasked on entry,
// tiny source values interpolated at fractional positions would trap without it.
TEST(WarpBilinearFwd, AffineUnderflowMask) {
    const ImageSize ss{12, 10};
    zt::Image<float> src(12, 10, 1), dst(20, 20, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) src.at(x, y) = float(2e-38 * (1 + (x + y) % 3));
    const double c[2][4] = {{0, 1.37, 0.11, 0.3}, {0, -0.05, 1.41, 0.2}};
    std::vector<zot8u> buf(4096);
    const unsigned saved = _mm_getcsr();
    for (unsigned mask : {0x1F80u, 0x1F80u & ~0x800u}) {
        for (int interp : {2, 4, 6}) {
            SCOPED_TRACE(testing::Message() << "mask " << std::hex << mask << std::dec << " interpolation " << interp);
            const unsigned entry = (saved & ~0x1FBFu) | mask;  // flags clear
            _mm_setcsr(entry);
            const StatusCode st = zotiWarpBilinear_32f_C1R(src.ptr(), ss, src.step(), {0, 0, 12, 10}, dst.ptr(), dst.step(),
                                                           {0, 0, 20, 20}, c, interp, buf.data());
            const unsigned after = _mm_getcsr();
            _mm_setcsr(saved);
            EXPECT_EQ(st, 0);
            EXPECT_EQ(after & 0x1F80u, mask) << "exception masks changed";
            EXPECT_EQ(after & 0x10u, 0u) << "underflow flag left";
        }
    }
}

}  // namespace
