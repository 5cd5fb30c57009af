// Warp geometry: quadrangles, bounds and transforms of a rectangle's pixel centres under affine,
// bilinear and perspective maps, the rotation functions, and the terms that invert a bilinear
// rectangle-to-quadrangle map. References map points in long double straight from the formulas
// of each transform; statuses and their order as a table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "geometry/bilinear/transform.h"  // internal solvers: bilinear inverse, quadrangle pairs
#include "zotip.h"

namespace {

using LD = long double;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kSentinel = -12345.25;

struct P2 {
    LD x, y;
};

// Reference maps, stated from the transforms' definitions.
P2 affine(const double* c, LD x, LD y) { return {c[0] * x + c[1] * y + c[2], c[3] * x + c[4] * y + c[5]}; }
P2 bilinear(const double* c, LD x, LD y) {
    return {c[0] * x * y + c[1] * x + c[2] * y + c[3], c[4] * x * y + c[5] * x + c[6] * y + c[7]};
}
P2 perspective(const double* c, LD x, LD y) {
    const LD w = c[6] * x + c[7] * y + c[8];
    return {(c[0] * x + c[1] * y + c[2]) / w, (c[3] * x + c[4] * y + c[5]) / w};
}

// Pixel-centre corners of a rectangle: top left, top right, bottom right, bottom left.
void centres(ImageRect r, LD* xs, LD* ys) {
    const LD x0 = r.x, y0 = r.y, x1 = (long long)r.x + r.width - 1, y1 = (long long)r.y + r.height - 1;
    const LD X[4] = {x0, x1, x1, x0}, Y[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) xs[k] = X[k], ys[k] = Y[k];
}

void expect_near_pt(P2 got, LD x, LD y, LD tol, const char* what, int k) {
    EXPECT_NEAR((double)got.x, (double)x, (double)tol) << what << " corner " << k;
    EXPECT_NEAR((double)got.y, (double)y, (double)tol) << what << " corner " << k;
}

std::mt19937_64& rng() {
    static std::mt19937_64 g([] {
        const unsigned seed = std::random_device{}();
        std::printf("warp geometry seed %u\n", seed);
        return seed;
    }());
    return g;
}
double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng()); }

// A random convex quadrangle: a rectangle's corners moved by up to a fifth of its sides.
void random_quad(double* q, double w, double h) {
    const double cx = uni(-50, 50), cy = uni(-50, 50);
    const double X[4] = {-w / 2, w / 2, w / 2, -w / 2}, Y[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int k = 0; k < 4; ++k) {
        q[2 * k] = cx + X[k] + uni(-w / 5, w / 5);
        q[2 * k + 1] = cy + Y[k] + uni(-h / 5, h / 5);
    }
}

TEST(WarpGeometry, Statuses) {
    const double id2x3[6] = {1, 0, 0, 0, 1, 0};
    const double id2x4[8] = {0, 1, 0, 0, 0, 0, 1, 0};
    const double id3x3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double good[8] = {2, 3, 11, 3, 11, 7, 2, 7};
    const double collinear[8] = {0, 0, 5, 0, 10, 0, 0, 10};
    const double crossed[8] = {0, 0, 10, 10, 10, 0, 0, 10};
    const double trapezoid[8] = {0, 0, 10, 0, 8, 5, 2, 5};
    const ImageRect ok{2, 3, 10, 5}, narrow{2, 3, 1, 5}, low{2, 3, 10, 1}, neg{-1, 0, 4, 4};
    const ImageRect zero{0, 0, 0, 4};
    double out[9];
    using Fn = std::function<StatusCode(double*)>;
    struct Case {
        const char* what;
        Fn call;
        StatusCode want;
        bool writes;
    };
    const std::vector<Case> cases = {
        {"affine quad null coeffs", [&](double* o) { return zotiGetAffineQuad(ok, (double(*)[2])o, nullptr); }, -8, false},
        {"affine quad null quad, bad roi", [&](double*) { return zotiGetAffineQuad(neg, nullptr, (const double(*)[3])id2x3); }, -8, false},
        {"affine quad x -1", [&](double* o) { return zotiGetAffineQuad(neg, (double(*)[2])o, (const double(*)[3])id2x3); }, -6, false},
        {"affine quad width 0", [&](double* o) { return zotiGetAffineQuad(zero, (double(*)[2])o, (const double(*)[3])id2x3); }, -6, false},
        {"affine quad ok", [&](double* o) { return zotiGetAffineQuad(ok, (double(*)[2])o, (const double(*)[3])id2x3); }, 0, true},
        {"affine quad width 1", [&](double* o) { return zotiGetAffineQuad(narrow, (double(*)[2])o, (const double(*)[3])id2x3); }, -56, true},
        {"affine bound null", [&](double*) { return zotiGetAffineBound(ok, nullptr, (const double(*)[3])id2x3); }, -8, false},
        {"affine bound x -1", [&](double* o) { return zotiGetAffineBound(neg, (double(*)[2])o, (const double(*)[3])id2x3); }, -6, false},
        {"affine bound width 1", [&](double* o) { return zotiGetAffineBound(narrow, (double(*)[2])o, (const double(*)[3])id2x3); }, -56, true},
        {"affine tf null quad", [&](double* o) { return zotiGetAffineTransform(neg, nullptr, (double(*)[3])o); }, -8, false},
        {"affine tf bad roi, crossed", [&](double* o) { return zotiGetAffineTransform(neg, (const double(*)[2])crossed, (double(*)[3])o); }, -6, false},
        {"affine tf crossed, narrow", [&](double* o) { return zotiGetAffineTransform(narrow, (const double(*)[2])crossed, (double(*)[3])o); }, -58, false},
        {"affine tf collinear", [&](double* o) { return zotiGetAffineTransform(ok, (const double(*)[2])collinear, (double(*)[3])o); }, -58, false},
        {"affine tf trapezoid, narrow", [&](double* o) { return zotiGetAffineTransform(narrow, (const double(*)[2])trapezoid, (double(*)[3])o); }, -57, false},
        {"affine tf low", [&](double* o) { return zotiGetAffineTransform(low, (const double(*)[2])good, (double(*)[3])o); }, -57, false},
        {"affine tf trapezoid", [&](double* o) { return zotiGetAffineTransform(ok, (const double(*)[2])trapezoid, (double(*)[3])o); }, 28, true},
        {"affine tf ok", [&](double* o) { return zotiGetAffineTransform(ok, (const double(*)[2])good, (double(*)[3])o); }, 0, true},
        {"bilinear quad null", [&](double* o) { return zotiGetBilinearQuad(neg, (double(*)[2])o, nullptr); }, -8, false},
        {"bilinear quad x -1", [&](double* o) { return zotiGetBilinearQuad(neg, (double(*)[2])o, (const double(*)[4])id2x4); }, -6, false},
        {"bilinear quad width 1", [&](double* o) { return zotiGetBilinearQuad(narrow, (double(*)[2])o, (const double(*)[4])id2x4); }, -56, true},
        {"bilinear bound null coeffs", [&](double* o) { return zotiGetBilinearBound(ok, (double(*)[2])o, nullptr); }, -8, false},
        {"bilinear bound height 0", [&](double* o) { return zotiGetBilinearBound({0, 0, 3, 0}, (double(*)[2])o, (const double(*)[4])id2x4); }, -6, false},
        {"bilinear bound low", [&](double* o) { return zotiGetBilinearBound(low, (double(*)[2])o, (const double(*)[4])id2x4); }, -56, true},
        {"bilinear tf null coeffs", [&](double*) { return zotiGetBilinearTransform(ok, (const double(*)[2])good, nullptr); }, -8, false},
        {"bilinear tf y -1", [&](double* o) { return zotiGetBilinearTransform({0, -1, 4, 4}, (const double(*)[2])good, (double(*)[4])o); }, -6, false},
        {"bilinear tf crossed, narrow", [&](double* o) { return zotiGetBilinearTransform(narrow, (const double(*)[2])crossed, (double(*)[4])o); }, -58, false},
        {"bilinear tf narrow", [&](double* o) { return zotiGetBilinearTransform(narrow, (const double(*)[2])good, (double(*)[4])o); }, -57, false},
        {"bilinear tf trapezoid", [&](double* o) { return zotiGetBilinearTransform(ok, (const double(*)[2])trapezoid, (double(*)[4])o); }, 0, true},
        {"persp quad null quad", [&](double*) { return zotiGetPerspectiveQuad(ok, nullptr, (const double(*)[3])id3x3); }, -8, false},
        {"persp quad width 0", [&](double* o) { return zotiGetPerspectiveQuad(zero, (double(*)[2])o, (const double(*)[3])id3x3); }, -6, false},
        {"persp quad low", [&](double* o) { return zotiGetPerspectiveQuad(low, (double(*)[2])o, (const double(*)[3])id3x3); }, -56, true},
        {"persp bound null", [&](double*) { return zotiGetPerspectiveBound(ok, nullptr, (const double(*)[3])id3x3); }, -8, false},
        {"persp bound x -1", [&](double* o) { return zotiGetPerspectiveBound(neg, (double(*)[2])o, (const double(*)[3])id3x3); }, -6, false},
        {"persp tf null", [&](double* o) { return zotiGetPerspectiveTransform(ok, nullptr, (double(*)[3])o); }, -8, false},
        {"persp tf collinear, narrow", [&](double* o) { return zotiGetPerspectiveTransform(narrow, (const double(*)[2])collinear, (double(*)[3])o); }, -58, false},
        {"persp tf low", [&](double* o) { return zotiGetPerspectiveTransform(low, (const double(*)[2])good, (double(*)[3])o); }, -57, false},
        {"persp tf trapezoid", [&](double* o) { return zotiGetPerspectiveTransform(ok, (const double(*)[2])trapezoid, (double(*)[3])o); }, 0, true},
        {"rotate nan, null", [&](double*) { return zotiGetRotateTransform(kNaN, 0, 0, nullptr); }, -11, false},
        {"rotate inf", [&](double* o) { return zotiGetRotateTransform(HUGE_VAL, 0, 0, (double(*)[3])o); }, -11, false},
        {"rotate null", [&](double*) { return zotiGetRotateTransform(30, 0, 0, nullptr); }, -8, false},
        {"rotate ok", [&](double* o) { return zotiGetRotateTransform(30, 0, 0, (double(*)[3])o); }, 0, true},
        {"shift null x", [&](double* o) { return zotiGetRotateShift(1, 2, 30, nullptr, o); }, -8, false},
        {"shift null y", [&](double* o) { return zotiGetRotateShift(1, 2, 30, o, nullptr); }, -8, false},
    };
    for (const Case& c : cases) {
        for (double& v : out) v = kSentinel;
        EXPECT_EQ(c.call(out), c.want) << c.what;
        bool untouched = true;
        for (double v : out) untouched = untouched && v == kSentinel;
        EXPECT_EQ(untouched, !c.writes) << c.what;
    }
}

// Hand-derived images of the ROI (2, 3, 10, 5) under the identity of each kind, and of a
// one-pixel-wide ROI, whose corners coincide in pairs.
TEST(WarpGeometry, IdentityQuadsAndBounds) {
    const double id2x3[2][3] = {{1, 0, 0}, {0, 1, 0}};
    const double id2x4[2][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}};
    const double id3x3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double want[8] = {2, 3, 11, 3, 11, 7, 2, 7};
    const double wantNarrow[8] = {2, 3, 2, 3, 2, 7, 2, 7};
    double q[4][2], b[2][2];
    using Q = std::function<StatusCode(ImageRect, double (*)[2])>;
    const std::vector<std::pair<const char*, std::pair<Q, Q>>> kinds = {
        {"affine", {[&](ImageRect r, double(*o)[2]) { return zotiGetAffineQuad(r, o, id2x3); },
                    [&](ImageRect r, double(*o)[2]) { return zotiGetAffineBound(r, o, id2x3); }}},
        {"bilinear", {[&](ImageRect r, double(*o)[2]) { return zotiGetBilinearQuad(r, o, id2x4); },
                      [&](ImageRect r, double(*o)[2]) { return zotiGetBilinearBound(r, o, id2x4); }}},
        {"perspective", {[&](ImageRect r, double(*o)[2]) { return zotiGetPerspectiveQuad(r, o, id3x3); },
                         [&](ImageRect r, double(*o)[2]) { return zotiGetPerspectiveBound(r, o, id3x3); }}},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(k.second.first({2, 3, 10, 5}, q), 0) << k.first;
        EXPECT_EQ(std::memcmp(q, want, sizeof want), 0) << k.first;
        EXPECT_EQ(k.second.second({2, 3, 10, 5}, b), 0) << k.first;
        EXPECT_TRUE(b[0][0] == 2 && b[0][1] == 3 && b[1][0] == 11 && b[1][1] == 7) << k.first;
        EXPECT_EQ(k.second.first({2, 3, 1, 5}, q), -56) << k.first;
        EXPECT_EQ(std::memcmp(q, wantNarrow, sizeof want), 0) << k.first;
        EXPECT_EQ(k.second.second({2, 3, 1, 5}, b), -56) << k.first;
        EXPECT_TRUE(b[0][0] == 2 && b[0][1] == 3 && b[1][0] == 2 && b[1][1] == 7) << k.first;
        // The far corner of a ROI at the end of the 32-bit range is taken without wrapping.
        EXPECT_EQ(k.second.first({2147483600, 0, 100, 2}, q), 0) << k.first;
        EXPECT_EQ(q[1][0], 2147483699.0) << k.first;
    }
}

// Bounds of degenerate perspective matrices, whose corners hold signed zeros, infinities and NaNs:
// the bound is the box of the written quadrangle with -0 ordered below +0 and a NaN giving way to
// any number (four NaNs: corner 0's), the same bits in every build.
TEST(WarpGeometry, DegenerateBoundBits) {
    const double inf = std::numeric_limits<double>::infinity();
    auto key = [](double v) { return std::make_pair(LD(v), !std::signbit(v)); };  // -0 before +0
    auto box = [&](const double* q, int axis, bool low) {
        double best = q[axis];
        for (int k = 1; k < 4; ++k) {
            const double v = q[2 * k + axis];
            if (std::isnan(v)) continue;
            if (std::isnan(best) || (low ? key(v) < key(best) : key(best) < key(v))) best = v;
        }
        return best;
    };
    struct Case {
        const char* what;
        double c[9];
        ImageRect r;
    } const cases[] = {
        // w = inf: every coordinate is its numerator's sign times 0 (x: +0 at column 0, -0 at 2).
        {"w infinite", {-1, 0, 1, 0, 1, 0, 0, 0, inf}, {0, 0, 3, 3}},
        {"w infinite, y signs", {1, 0, 0, 0, -1, 1, 0, 0, inf}, {0, 0, 3, 3}},
        {"w infinite, mixed", {0, -1, 1, -1, 0, 1, 0, 0, inf}, {0, 0, 3, 3}},
        // w = 0: infinities, and NaN where a numerator is 0 too.
        {"w zero", {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 4, 2}},
        {"w zero at column 0", {1, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, 3, 3}},
        {"rank one", {1, 2, 3, 2, 4, 6, 0, 0, 1}, {0, 0, 10, 5}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 2, 2}},
    };
    for (const Case& t : cases) {
        double q[4][2], b[2][2];
        const auto* c = (const double(*)[3])t.c;
        const StatusCode sq = zotiGetPerspectiveQuad(t.r, q, c);
        EXPECT_EQ(zotiGetPerspectiveBound(t.r, b, c), sq) << t.what;
        const double want[4] = {box(&q[0][0], 0, true), box(&q[0][0], 1, true), box(&q[0][0], 0, false),
                                box(&q[0][0], 1, false)};
        EXPECT_EQ(std::memcmp(b, want, sizeof want), 0)
            << t.what << ": " << b[0][0] << " " << b[0][1] << " " << b[1][0] << " " << b[1][1] << " signs "
            << std::signbit(b[0][0]) << std::signbit(b[0][1]) << std::signbit(b[1][0]) << std::signbit(b[1][1]);
    }
    // The first case by hand: x = (1 - x) * 0 is +0, -0, -0, +0 at the corners, y = y * 0 is +0.
    double b[2][2];
    const double c0[3][3] = {{-1, 0, 1}, {0, 1, 0}, {0, 0, inf}};
    EXPECT_EQ(zotiGetPerspectiveBound({0, 0, 3, 3}, b, c0), -56);
    EXPECT_TRUE(b[0][0] == 0 && std::signbit(b[0][0]) && b[1][0] == 0 && !std::signbit(b[1][0]));
}

// Random coefficients of each kind against the long-double image of the pixel centres.
TEST(WarpGeometry, QuadsAgainstReference) {
    for (int it = 0; it < 200; ++it) {
        const ImageRect r{int(uni(0, 300)), int(uni(0, 300)), int(uni(1, 400)), int(uni(1, 400))};
        double a[6], b[8], p[9];
        for (double& v : a) v = uni(-3, 3);
        for (double& v : b) v = uni(-3, 3);
        for (double& v : p) v = uni(-3, 3);
        p[6] = uni(-1e-3, 1e-3), p[7] = uni(-1e-3, 1e-3), p[8] = uni(0.5, 2);
        LD xs[4], ys[4];
        centres(r, xs, ys);
        double qa[4][2], qb[4][2], qp[4][2];
        zotiGetAffineQuad(r, qa, (const double(*)[3])a);
        zotiGetBilinearQuad(r, qb, (const double(*)[4])b);
        zotiGetPerspectiveQuad(r, qp, (const double(*)[3])p);
        for (int k = 0; k < 4; ++k) {
            expect_near_pt({qa[k][0], qa[k][1]}, affine(a, xs[k], ys[k]).x, affine(a, xs[k], ys[k]).y, 1e-11, "affine", k);
            const P2 rb = bilinear(b, xs[k], ys[k]), rp = perspective(p, xs[k], ys[k]);
            expect_near_pt({qb[k][0], qb[k][1]}, rb.x, rb.y, 1e-8, "bilinear", k);
            // A quotient's rounding grows as its denominator w nears zero: within a few ulps of
            // the numerators' terms' magnitudes and of the quotient times w's, over |w|.
            const LD x = xs[k], y = ys[k], w = p[6] * x + p[7] * y + p[8];
            const LD terms = std::fabs(p[0] * x) + std::fabs(p[1] * y) + std::fabs(p[2]) + std::fabs(p[3] * x) +
                             std::fabs(p[4] * y) + std::fabs(p[5]) +
                             (std::fabs(rp.x) + std::fabs(rp.y)) * (std::fabs(p[6] * x) + std::fabs(p[7] * y) + std::fabs(p[8]));
            const LD tp = 1e-12L * (1 + terms / std::fabs(w));
            expect_near_pt({qp[k][0], qp[k][1]}, rp.x, rp.y, tp, "perspective", k);
        }
    }
}

// Transforms solved for random convex quadrangles send the pixel centres back onto the corners
// (affine: corners 0 to 2, and the bottom-left centre onto P0 + P2 - P1).
TEST(WarpGeometry, TransformsMatchCorners) {
    for (int it = 0; it < 300; ++it) {
        const ImageRect r{int(uni(0, 100)), int(uni(0, 100)), int(uni(2, 300)), int(uni(2, 300))};
        double q[8];
        random_quad(q, uni(5, 400), uni(5, 400));
        if (it % 3 == 0) {  // the same quadrangle listed the other way round: a mirroring map
            std::swap(q[2], q[6]);
            std::swap(q[3], q[7]);
        }
        LD xs[4], ys[4];
        centres(r, xs, ys);
        double a[2][3], b[2][4], p[3][3];
        const StatusCode sa = zotiGetAffineTransform(r, (const double(*)[2])q, a);
        EXPECT_TRUE(sa == 0 || sa == 28);
        ASSERT_EQ(zotiGetBilinearTransform(r, (const double(*)[2])q, b), 0);
        ASSERT_EQ(zotiGetPerspectiveTransform(r, (const double(*)[2])q, p), 0);
        const double tol = 1e-8;
        for (int k = 0; k < 4; ++k) {
            const LD X = k < 3 ? q[2 * k] : LD(q[0]) + q[4] - q[2];
            const LD Y = k < 3 ? q[2 * k + 1] : LD(q[1]) + q[5] - q[3];
            expect_near_pt(affine(&a[0][0], xs[k], ys[k]), X, Y, tol, "affine", k);
            expect_near_pt(bilinear(&b[0][0], xs[k], ys[k]), q[2 * k], q[2 * k + 1], tol, "bilinear", k);
            expect_near_pt(perspective(&p[0][0], xs[k], ys[k]), q[2 * k], q[2 * k + 1], tol, "persp", k);
        }
    }
}

TEST(WarpGeometry, TransformHandCases) {
    // Parallelograms: affine returns 0, perspective has an exactly zero bottom row but c22.
    const double para[4][2] = {{1, 2}, {11, 4}, {14, 12}, {4, 10}};
    double a[2][3], b[2][4], p[3][3];
    EXPECT_EQ(zotiGetAffineTransform({0, 0, 6, 9}, para, a), 0);
    EXPECT_EQ(zotiGetPerspectiveTransform({0, 0, 6, 9}, para, p), 0);
    EXPECT_EQ(p[2][0], 0.0);
    EXPECT_EQ(p[2][1], 0.0);
    EXPECT_EQ(p[2][2], 1.0);
    // The rectangle onto its own pixel centres: the identity to rounding.
    const double self[4][2] = {{3, 4}, {52, 4}, {52, 20}, {3, 20}};
    ASSERT_EQ(zotiGetPerspectiveTransform({3, 4, 50, 17}, self, p), 0);
    ASSERT_EQ(zotiGetBilinearTransform({3, 4, 50, 17}, self, b), 0);
    ASSERT_EQ(zotiGetAffineTransform({3, 4, 50, 17}, self, a), 0);
    const double idp[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, idb[8] = {0, 1, 0, 0, 0, 0, 1, 0};
    const double ida[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR((&p[0][0])[i], idp[i], 1e-14) << i;
    for (int i = 0; i < 8; ++i) EXPECT_NEAR((&b[0][0])[i], idb[i], 1e-14) << i;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR((&a[0][0])[i], ida[i], 1e-14) << i;
    // The parallel test's tolerance: opposite edges 0-1 and 3-2 of relative slope difference
    // 1e-11 count as parallel, 1e-9 do not; edges 1-2 and 0-3 as well.
    struct Tol {
        double rel;
        StatusCode want;
    };
    for (const Tol t : {Tol{1e-11, 0}, Tol{1e-9, 28}}) {
        const double top[4][2] = {{0, 0}, {100, 100}, {100, 200 + 100 * t.rel}, {0, 100}};
        EXPECT_EQ(zotiGetAffineTransform({0, 0, 5, 5}, top, a), t.want) << t.rel;
        const double side[4][2] = {{0, 0}, {100, 0}, {200 + 100 * t.rel, 100}, {100, 100}};
        EXPECT_EQ(zotiGetAffineTransform({0, 0, 5, 5}, side, a), t.want) << t.rel;
    }
}

TEST(WarpGeometry, Rotation) {
    struct Exact {
        double angle, c, s;
    };
    for (const Exact e : {Exact{0, 1, 0}, Exact{360, 1, 0}, Exact{720, 1, 0}, Exact{90, 0, 1},
                          Exact{450, 0, 1}, Exact{-270, 0, 1}, Exact{180, -1, 0}, Exact{-180, -1, 0},
                          Exact{270, 0, -1}, Exact{-90, 0, -1}}) {
        double c[2][3];
        ASSERT_EQ(zotiGetRotateTransform(e.angle, 7.5, -2.25, c), 0);
        EXPECT_TRUE(c[0][0] == e.c && c[0][1] == e.s && c[1][0] == -e.s && c[1][1] == e.c &&
                    c[0][2] == 7.5 && c[1][2] == -2.25)
            << e.angle;
    }
    // A tiny negative angle reduces to 360 - 1e-20 = 360 and takes the general path.
    double c[2][3];
    ASSERT_EQ(zotiGetRotateTransform(-1e-20, 0, 0, c), 0);
    EXPECT_EQ(c[0][0], 1.0);
    EXPECT_LT(c[0][1], -1e-16);
    EXPECT_GT(c[0][1], -1e-15);
    // Any angle: the shift keeps the centre fixed; sines and cosines against long double.
    for (double angle : {0.0, 1.0, 30.0, 45.0, 90.0, 135.5, 180.0, 200.0, 270.0, 359.0, -33.0, 1000.0,
                         -1e-20}) {
        const double xc = 12.5, yc = -7.25;
        double sx, sy;
        ASSERT_EQ(zotiGetRotateShift(xc, yc, angle, &sx, &sy), 0);
        ASSERT_EQ(zotiGetRotateTransform(angle, sx, sy, c), 0);
        const LD rad = (LD)angle * 3.14159265358979323846264338327950288L / 180;
        EXPECT_NEAR(c[0][0], (double)std::cos(rad), 1e-15) << angle;
        EXPECT_NEAR(c[0][1], (double)std::sin(rad), 1e-15) << angle;
        const P2 m = affine(&c[0][0], xc, yc);
        EXPECT_NEAR((double)m.x, xc, 1e-13) << angle;
        EXPECT_NEAR((double)m.y, yc, 1e-13) << angle;
    }
    // Exact shifts at the right angles.
    double sx, sy;
    zotiGetRotateShift(3, 5, 90, &sx, &sy);
    EXPECT_TRUE(sx == -2 && sy == 8);
    zotiGetRotateShift(3, 5, 180, &sx, &sy);
    EXPECT_TRUE(sx == 6 && sy == 10);
    zotiGetRotateShift(3, 5, -90, &sx, &sy);
    EXPECT_TRUE(sx == 8 && sy == 2);
    zotiGetRotateShift(3, 5, 720, &sx, &sy);
    EXPECT_TRUE(sx == 0 && sy == 0);
    // The shift does not test its angle.
    EXPECT_EQ(zotiGetRotateShift(3, 5, kNaN, &sx, &sy), 0);
    EXPECT_TRUE(std::isnan(sx) && std::isnan(sy));
}

TEST(WarpGeometry, RectInfinite) {
    const ImageRect r = zotiWarpGetRectInfinite();
    EXPECT_EQ(r.x, -1073741824);
    EXPECT_EQ(r.y, -1073741824);
    EXPECT_EQ(r.width, 2147483647);
    EXPECT_EQ(r.height, 2147483647);
}

// --- Internal solvers -----------------------------------------------------------------------

// The point of the quadrangle that the reference rectangle's point (x, y) maps to:
// P0 + u (P1 - P0) + v (P3 - P0) + u v (P0 - P1 + P2 - P3), u = (x - x0)/W, v = (y - y0)/H.
P2 bilinear_of(const double* q, const zot::geom::CornerRect& r, LD x, LD y) {
    const LD u = (x - r.x0) / (r.x1 - r.x0), v = (y - r.y0) / (r.y1 - r.y0);
    P2 p;
    p.x = q[0] + u * (q[2] - q[0]) + v * (q[6] - q[0]) + u * v * ((LD)q[0] - q[2] + q[4] - q[6]);
    p.y = q[1] + u * (q[3] - q[1]) + v * (q[7] - q[1]) + u * v * ((LD)q[1] - q[3] + q[5] - q[7]);
    return p;
}

TEST(WarpGeometry, BilinearInverseTerms) {
    using zot::geom::BilinearInverseTerms;
    using zot::geom::CornerRect;
    struct Shape {
        const char* what;
        double q[8];
        int wantCase;
    };
    std::vector<Shape> shapes = {
        {"general", {2, 1, 40, 5, 35, 30, 0, 25}, 0},
        {"top and bottom parallel", {0, 0, 40, 0, 30, 20, 5, 20}, 1},
        {"left and right parallel", {0, 0, 40, 4, 40, 30, 0, 20}, 2},
        {"parallelogram", {1, 2, 11, 4, 14, 12, 4, 10}, 3},
        // Cross products at a relative 1e-11 of their first product count as parallel, at 1e-9 not.
        {"nearly parallel 1e-11", {0, 0, 10, 10, 10, 30 + 20e-11, -10, 10}, 1},
        {"nearly parallel 1e-9", {0, 0, 10, 10, 10, 30 + 20e-9, -10, 10}, 0},
    };
    for (int i = 0; i < 200; ++i) {
        Shape s{"random", {}, -1};
        random_quad(s.q, uni(5, 300), uni(5, 300));
        shapes.push_back(s);
    }
    const CornerRect rects[] = {{3, 4, 52, 20}, {0, 0, 1, 1}, {10, 2, 11, 40}};
    for (Shape& s : shapes) {
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            double q[8];
            std::memcpy(q, s.q, sizeof q);
            if (mirrored) {  // listed in the other turning direction: corners 1 and 3 exchanged
                std::swap(q[2], q[6]);
                std::swap(q[3], q[7]);
            }
            for (const CornerRect& r : rects) {
                BilinearInverseTerms t;
                int kase = -1, root = -1, orient = -1;
                zot::geom::get_bilinear_transform1(q, &t, &kase, &root, &orient, r);
                EXPECT_EQ(orient, mirrored ? 0 : 1) << s.what;
                // Exchanging corners 1 and 3 exchanges the roles of the edge pairs.
                const int want = s.wantCase == 1 || s.wantCase == 2 ? (mirrored ? 3 - s.wantCase : s.wantCase)
                                                                    : s.wantCase;
                if (s.wantCase >= 0) EXPECT_EQ(kase, want) << s.what << " mirrored " << mirrored;
                if (kase == 1 || kase == 3) EXPECT_EQ(root, 0) << s.what;
                if (kase == 3)
                    EXPECT_TRUE(t.aX == 0 && t.aY == 0 && t.aConst == 0 && t.slope == 0 && t.origin == 0);
                const LD W = r.x1 - r.x0, H = r.y1 - r.y0;
                for (int j = 0; j <= 4; ++j) {
                    for (int i = 0; i <= 4; ++i) {
                        const LD x = r.x0 + W * i / 4, y = r.y0 + H * j / 4;
                        const P2 p = bilinear_of(q, r, x, y);
                        const zot::geom::Pt2 back =
                            zot::geom::bilinear_inverse_at(t, kase, root, (double)p.x, (double)p.y);
                        EXPECT_NEAR(back.x, (double)x, 1e-6 * (1 + W)) << s.what << " at " << i << "," << j;
                        EXPECT_NEAR(back.y, (double)y, 1e-6 * (1 + H)) << s.what << " at " << i << "," << j;
                    }
                }
            }
        }
    }
}

TEST(WarpGeometry, QuadrangleToQuadrangle) {
    for (int it = 0; it < 100; ++it) {
        double a[8], b[8];
        random_quad(a, uni(5, 300), uni(5, 300));
        random_quad(b, uni(5, 300), uni(5, 300));
        // Perspective: corner k of b onto corner k of a, up to scale; orientation of b.
        double m[9], adj[9];
        int orient = -1;
        zot::geom::get_perspective_transform_q(a, b, m, &orient);
        EXPECT_EQ(orient, 1);
        for (int k = 0; k < 4; ++k)
            expect_near_pt(perspective(m, b[2 * k], b[2 * k + 1]), a[2 * k], a[2 * k + 1], 1e-7, "persp q", k);
        // The adjugate undoes the matrix up to scale.
        zot::sample::adjugate(m, adj);
        for (int k = 0; k < 4; ++k)
            expect_near_pt(perspective(adj, a[2 * k], a[2 * k + 1]), b[2 * k], b[2 * k + 1], 1e-7, "adjugate", k);
        // Affine: corners 0, 1, 2 of b onto those of a; corner 3 never read.
        double c[6];
        b[6] = a[7] = kNaN;
        zot::geom::get_affine_transform_q(a, b, c, &orient);
        EXPECT_EQ(orient, 1);
        for (int k = 0; k < 3; ++k)
            expect_near_pt(affine(c, b[2 * k], b[2 * k + 1]), a[2 * k], a[2 * k + 1], 1e-8, "affine q", k);
    }
    // Bilinear: unit square onto the source; the destination back to the unit square.
    double src[8], dst[8], c[8];
    random_quad(src, 50, 80);
    random_quad(dst, 70, 40);
    zot::geom::BilinearInverseTerms t;
    int kase, root, orient;
    zot::geom::get_bilinear_transform_q(src, dst, c, &t, &kase, &root, &orient);
    const double us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        const zot::geom::Pt2 uv = zot::geom::bilinear_inverse_at(t, kase, root, dst[2 * k], dst[2 * k + 1]);
        EXPECT_NEAR(uv.x, us[k], 1e-9) << k;
        EXPECT_NEAR(uv.y, vs[k], 1e-9) << k;
        expect_near_pt(bilinear(c, us[k], vs[k]), src[2 * k], src[2 * k + 1], 1e-9, "unit onto source", k);
    }
}

}  // namespace
