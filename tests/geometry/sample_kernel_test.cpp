// The sampling layer: the named kernels' parameters, the Lanczos tables, the adjugate and the maps
// of the unit square and of one quadrangle onto another, each against its rule in long double.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "geometry/sample/kernel.h"
#include "geometry/sample/projective.h"

namespace {

using zot::sample::Kernel;
using LD = long double;

// The (B, C) cubic of the rule, in long double.
LD bc_cubic(LD B, LD C, LD s) {
    s = std::fabs(s);
    if (s < 1) return ((12 - 9 * B - 6 * C) * s * s * s + (-18 + 12 * B + 6 * C) * s * s + (6 - 2 * B)) / 6;
    if (s < 2) return ((-B - 6 * C) * s * s * s + (6 * B + 30 * C) * s * s + (-12 * B - 48 * C) * s + (8 * B + 24 * C)) / 6;
    return 0;
}

TEST(SampleKernel, NamedCubicsAreTheirPairs) {
    // Catmull-Rom interpolates (k(0) = 1, k(1) = 0); the B-spline is 2/3 at 0 and 1/6 at 1;
    // B = C = 1/3 gives 8/9 at 0 and 1/18 at 1; B = 1/2, C = 3/10 gives 5/6 at 0, 1/12 at 1.
    struct Row {
        Kernel k;
        LD at0, at1;
    };
    const Row rows[] = {{Kernel::CatmullRom, 1, 0}, {Kernel::BSpline, LD(2) / 3, LD(1) / 6},
                        {Kernel::B13C13, LD(8) / 9, LD(1) / 18}, {Kernel::B05C03, LD(5) / 6, LD(1) / 12}};
    for (const Row& r : rows) {
        const auto p = zot::sample::bc_of(r.k);
        EXPECT_TRUE(zot::sample::is_bc(r.k));
        EXPECT_NEAR(double(bc_cubic(p.b, p.c, 0)), double(r.at0), 1e-15) << int(r.k);
        EXPECT_NEAR(double(bc_cubic(p.b, p.c, 1)), double(r.at1), 1e-15) << int(r.k);
    }
    // Single-precision parameters name the member they equal; any other pair is the general cubic.
    EXPECT_EQ(zot::sample::named_bc(0.0f, 0.5f), Kernel::CatmullRom);
    EXPECT_EQ(zot::sample::named_bc(1.0f, 0.0f), Kernel::BSpline);
    EXPECT_EQ(zot::sample::named_bc(0.5f, 0.3f), Kernel::B05C03);
    EXPECT_EQ(zot::sample::named_bc(0.5f, 0.30000001f), Kernel::B05C03);  // the same float
    EXPECT_EQ(zot::sample::named_bc(0.5f, 0.3000001f), Kernel::Cubic);
    EXPECT_EQ(zot::sample::named_bc(0.0f, 0.0f), Kernel::Cubic);
    EXPECT_FALSE(zot::sample::is_bc(Kernel::Lagrange));
    // Volume codes 4 .. 7.
    EXPECT_EQ(zot::sample::cubic_of_code(4), Kernel::Lagrange);
    EXPECT_EQ(zot::sample::cubic_of_code(5), Kernel::BSpline);
    EXPECT_EQ(zot::sample::cubic_of_code(6), Kernel::CatmullRom);
    EXPECT_EQ(zot::sample::cubic_of_code(7), Kernel::B05C03);
    EXPECT_EQ(zot::sample::radius(Kernel::Linear), 1);
    EXPECT_EQ(zot::sample::radius(Kernel::Lanczos2), 2);
    EXPECT_EQ(zot::sample::radius(Kernel::Lanczos3), 3);
    EXPECT_EQ(zot::sample::radius(Kernel::Lagrange), 2);
}

// The warps' tap table of (B, C): entry [p][j] is the coefficient of t^(3 - p) in the weight of tap
// j - 1, so that the weights at t are the cubic at the distances 1 + t, t, 1 - t, 2 - t. To nearest,
// each entry lies within one float rounding of its exact value (the double steps add a few units
// of 2^-53 at most); the worked cases pin the entries that the fused steps decide.
TEST(SampleKernel, BcTapsArePiecesOfTheCubic) {
    using Taps = zot::sample::BcTaps<float>;
    const double pairs[][2] = {{0, 0.5}, {1, 0}, {1.0 / 3, 1.0 / 3}, {0.5, 0.3}, {0.5, 0.25}, {-0.7, 1.9}, {2.25, -1.125}};
    for (const auto& bc : pairs) {
        volatile double vb = bc[0], vc = bc[1];
        const Taps tab(vb, vc);
        const LD B = bc[0], C = bc[1];
        // The exact coefficients, from the pieces of 6 k(d) expanded at d = 1 + t, t, 1 - t, 2 - t.
        const LD want[4][4] = {{-B / 6 - C, 2 - 1.5L * B - C, -2 + 1.5L * B + C, B / 6 + C},
                               {B / 2 + 2 * C, -3 + 2 * B + C, 3 - 2.5L * B - 2 * C, -C},
                               {-B / 2 - C, 0, B / 2 + C, 0},
                               {B / 6, 1 - B / 3, B / 6, 0}};
        for (int p = 0; p < 4; ++p)
            for (int j = 0; j < 4; ++j) {
                const double tol = std::ldexp(std::fabs(double(want[p][j])), -24) + 1e-15;
                EXPECT_NEAR(double(tab.t[p][j]), double(want[p][j]), tol) << bc[0] << "," << bc[1] << " [" << p << "][" << j << "]";
            }
        for (int i = 0; i <= 16; ++i) {
            const LD t = LD(i) / 16, d[4] = {1 + t, t, 1 - t, 2 - t};
            for (int j = 0; j < 4; ++j) {
                const LD w = ((LD(tab.t[0][j]) * t + tab.t[1][j]) * t + tab.t[2][j]) * t + tab.t[3][j];
                EXPECT_NEAR(double(w), double(bc_cubic(B, C, d[j])), 2e-6) << bc[0] << "," << bc[1] << " t=" << double(t);
            }
        }
    }
    // (0, 1/2) is exact; (1, 0): -C is -0.
    {
        const Taps cr(0.0, 0.5);
        const float want[4][4] = {{-0.5f, 1.5f, -1.5f, 0.5f}, {1, -2.5f, 2, -0.5f}, {-0.5f, 0, 0.5f, 0}, {0, 1, 0, 0}};
        for (int p = 0; p < 4; ++p)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(cr.t[p][j], want[p][j]) << p << " " << j;
        volatile double one = 1.0, zero = 0.0;
        const Taps bs(one, zero);
        EXPECT_TRUE(bs.t[1][3] == 0.0f && std::signbit(bs.t[1][3]));
        EXPECT_EQ(bs.t[3][0], float(1.0 / 6));
        EXPECT_EQ(bs.t[3][1], float(2.0 / 3));
    }
    // Rounding upward, B = C = the double below 1/3: the t^2 entry of tap 0 is ((B - 3) + B) + C,
    // each sum rounded up in double, which ends at -2 + 2^-51 and rounds up to the float above -2,
    // although 3B - 3 itself lies below -2; the entry of tap +1 is -fma(B, 2.5, C) - (C - 3), which
    // ends at 1.5 - 2^-52 and rounds up to 1.5 (the plain 3 - 2.5B - 2C rounds up to 1.5 + 2^-23).
    {
        volatile double b = 1.0 / 3;
        const int saved = std::fegetround();
        std::fesetround(FE_UPWARD);
        const Taps up(b, b);
        std::fesetround(saved);
        EXPECT_EQ(up.t[1][1], -2.0f + 0x1p-23f);
        EXPECT_EQ(up.t[1][2], 1.5f);
    }
}

// Lanczos with m lobes at s, long double: sinc(s) sinc(s / m).
LD lanczos_ref(int m, LD s) {
    if (s == 0) return 1;
    const LD pi = 3.141592653589793238462643383279502884L;
    return (std::sin(pi * s) / (pi * s)) * (std::sin(pi * s / m) / (pi * s / m));
}

TEST(SampleKernel, LanczosTablesFollowTheKernel) {
    for (int m : {2, 3}) {
        const int step = m == 2 ? 200 : 100;
        const float* t = m == 2 ? zot::sample::lanczos_table<2>().v : zot::sample::lanczos_table<3>().v;
        double worst = 0;
        for (int j = 0; j <= m * step; ++j) {
            const LD want = lanczos_ref(m, LD(j) / step);
            // Each entry is the double evaluation rounded to float: within one float ulp of the
            // value (plus a little absolute slack at the zero crossings).
            const double tol = std::ldexp(1.0, -23) * std::fabs(double(want)) + 1e-15;
            EXPECT_NEAR(double(t[j]), double(want), tol) << "m=" << m << " j=" << j;
            worst = std::max(worst, std::fabs(double(t[j]) - double(want)));
        }
        for (int j = m * step + 1; j < 404; ++j) EXPECT_EQ(t[j], 0.0f) << "m=" << m << " j=" << j;
        EXPECT_EQ(t[0], 1.0f);
        EXPECT_LT(worst, 1e-7);
    }
    // The argument forms: double at 0 is 1; single precision 1 at 0 and the product of two sincs.
    EXPECT_EQ(zot::sample::lanczos(0.0, 0.0), 1.0);
    EXPECT_EQ(zot::sample::lanczos(0.0f, 0.0f), 1.0f);
    const LD pi = 3.141592653589793238462643383279502884L;
    EXPECT_NEAR(double(zot::sample::lanczos(float(1.5 * double(pi)), float(0.5 * double(pi)))), double(lanczos_ref(3, 1.5L)), 1e-6);
}

TEST(SampleProjective, AdjugateTimesMatrixIsDeterminant) {
    const double ms[3][9] = {{2, 0, 0, 0, 2, 0, 0, 0, 1}, {0.95, 0.2, 1.5, -0.1, 1.02, 0.75, 0.004, -0.003, 1},
                             {1, 2, 3, 0, 1, 4, 5, 6, 0}};
    for (const auto& m : ms) {
        double a[9], f[9];
        zot::sample::adjugate(m, a);
        zot::sample::adjugate<zot::sample::Minor::Fused>(m, f);
        const LD det = LD(m[0]) * (LD(m[4]) * m[8] - LD(m[5]) * m[7]) - LD(m[1]) * (LD(m[3]) * m[8] - LD(m[5]) * m[6]) +
                       LD(m[2]) * (LD(m[3]) * m[7] - LD(m[4]) * m[6]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                LD pa = 0, pf = 0;
                for (int k = 0; k < 3; ++k) pa += LD(m[3 * i + k]) * a[3 * k + j], pf += LD(m[3 * i + k]) * f[3 * k + j];
                const LD want = i == j ? det : 0;
                EXPECT_NEAR(double(pa), double(want), 1e-12) << i << j;
                EXPECT_NEAR(double(pf), double(want), 1e-12) << i << j;
            }
    }
    // diag(2, 2, 1): the adjugate is diag(2, 2, 4), exactly in either form.
    double a[9];
    zot::sample::adjugate<zot::sample::Minor::Fused>(ms[0], a);
    EXPECT_EQ(a[0], 2.0);
    EXPECT_EQ(a[4], 2.0);
    EXPECT_EQ(a[8], 4.0);
}

// (x, y) through a row-major 3x3 projective matrix.
void map(const double* m, double x, double y, double* o) {
    const LD w = LD(m[6]) * x + LD(m[7]) * y + m[8];
    o[0] = double((LD(m[0]) * x + LD(m[1]) * y + m[2]) / w);
    o[1] = double((LD(m[3]) * x + LD(m[4]) * y + m[5]) / w);
}

TEST(SampleProjective, SquareAndQuadrangleMapsHitTheCorners) {
    const double quads[3][8] = {{1, 1, 21, 2, 20, 15, 2, 14}, {0, 0, 10, 0, 10, 10, 0, 10}, {-4, 3, 18, -2, 26, 19, 3, 12}};
    const double unit[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& q : quads) {
        double r[9], d[9];
        zot::sample::square_to_quad<zot::sample::SquareMap::Reciprocal>(q, r);
        zot::sample::square_to_quad<zot::sample::SquareMap::Divided>(q, d);
        for (int k = 0; k < 4; ++k) {
            double pr[2], pd[2];
            map(r, unit[k][0], unit[k][1], pr);
            map(d, unit[k][0], unit[k][1], pd);
            EXPECT_NEAR(pr[0], q[2 * k], 1e-12);
            EXPECT_NEAR(pr[1], q[2 * k + 1], 1e-12);
            EXPECT_NEAR(pd[0], q[2 * k], 1e-12);
            EXPECT_NEAR(pd[1], q[2 * k + 1], 1e-12);
        }
    }
    // Quadrangle b onto quadrangle a, corner by corner, in both orders.
    for (int f = 0; f < 2; ++f) {
        double c[9];
        if (f) zot::sample::quad_to_quad<zot::sample::SquareMap::Divided>(quads[0], quads[2], c);
        else zot::sample::quad_to_quad<zot::sample::SquareMap::Reciprocal>(quads[0], quads[2], c);
        for (int k = 0; k < 4; ++k) {
            double p[2];
            map(c, quads[2][2 * k], quads[2][2 * k + 1], p);
            EXPECT_NEAR(p[0], quads[0][2 * k], 1e-9) << f << k;
            EXPECT_NEAR(p[1], quads[0][2 * k + 1], 1e-9) << f << k;
        }
    }
}

}  // namespace
