// The volume affine warp against a per-voxel reference in long double that states the mapping:
// the matrix c maps a source position to a destination position; destination voxel (i, j, k) of
// the destination volume of interest reads the source at A^-1 ((i, j, k) - t), solved by
// Cramer's rule; a position outside the source volume of interest clipped to the volume (bounds
// included) leaves the voxel as it was; otherwise
//   nearest:   the voxel at the position rounded to nearest (ties to even);
//   trilinear: the eight voxels around base (trunc x, ...), a base on the last voxel stepped back,
//              weighted by the fractions; integers rounded to nearest, saturated;
//   tricubic:  the weights of the taps -1, 0, 1, 2 read from the cubic sampled at 100 steps per
//              unit with linear interpolation, taps folded onto the last voxel; integers rounded
//              with ties to even when no axis is at an edge, else floor(v + 0.5000001); saturated.
// Matrices whose inverses are dyadic (scalings by powers of two, quarter turns, exchanges of
// axes) make every position exact, so those cases match bit for bit; a general rotation is
// compared within one unit (integers) or 1e-5 of the sum of |weight x voxel| (32f), voxels within
// 1e-6 of a bound or of a rounding boundary left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "support/image.h"
#include "support/nan_order.h"
#include "volume/volume_tests.h"
#include "zotip.h"

namespace {

using i64 = long long;
using zt::vol::add_tricubic;
using zt::vol::add_trilinear;
using zt::vol::cptrs;
using zt::vol::cubic_axis;
using zt::vol::fill_values;
using zt::vol::kernel_at;
using zt::vol::Ref;
using zt::vol::stored;
using zt::vol::Vol;
using Mat = double[3][4];

// --- The reference -----------------------------------------------------------------------------

struct Box {
    int lo[3], hi[3];
};

template <class T>
Ref reference(Vol<T>& s, const Box& b, int method, const long double p[3]) {
    Ref r;
    for (int a = 0; a < 3; ++a)
        if (p[a] < b.lo[a] || p[a] > b.hi[a]) return r;
    r.write = true;
    if (method == 1) {
        r.v = double(s.at(int(std::nearbyint(double(p[0]))), int(std::nearbyint(double(p[1]))),
                          int(std::nearbyint(double(p[2])))));
        return r;
    }
    if (method == 2) {
        int base[3];
        double f[3];
        for (int a = 0; a < 3; ++a) {
            base[a] = int(std::trunc(p[a]));
            if (base[a] == b.hi[a]) --base[a];
            f[a] = double(float(double(p[a]))) - base[a];
        }
        add_trilinear(s, base, f, r);
        return r;
    }
    double w[3][4];
    int t[3][4];
    for (int a = 0; a < 3; ++a) {
        const int n = int(std::trunc(p[a]));
        cubic_axis(method, n, double(float(double(p[a]))) - n, b.hi[a], w[a], t[a], r.edge);
    }
    add_tricubic(s, w, t, r);
    return r;
}

// The source position of destination (i, j, k): A p = d - t by Cramer's rule.
void source_of(const Mat& c, int i, int j, int k, long double p[3]) {
    const long double d[3] = {i - (long double)c[0][3], j - (long double)c[1][3], k - (long double)c[2][3]};
    auto det3 = [](long double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    long double A[3][3];
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q) A[r][q] = c[r][q];
    const long double det = det3(A);
    for (int col = 0; col < 3; ++col) {
        long double B[3][3];
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q) B[r][q] = q == col ? d[r] : A[r][q];
        p[col] = det3(B) / det;
    }
}

// --- Calls -------------------------------------------------------------------------------------

StatusCode call_v(Vol<zot8u>& s, VolumeCuboid sv, Vol<zot8u>& d, VolumeCuboid dv, const Mat& c, int m) {
    return zotrWarpAffine_8u_C1V(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), sv, d.base(), d.step(),
                                 d.plane_step(), dv, c, m, nullptr);
}
StatusCode call_v(Vol<zot16u>& s, VolumeCuboid sv, Vol<zot16u>& d, VolumeCuboid dv, const Mat& c, int m) {
    return zotrWarpAffine_16u_C1V(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), sv, d.base(), d.step(),
                                  d.plane_step(), dv, c, m, nullptr);
}
StatusCode call_v(Vol<float>& s, VolumeCuboid sv, Vol<float>& d, VolumeCuboid dv, const Mat& c, int m) {
    return zotrWarpAffine_32f_C1V(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), sv, d.base(), d.step(),
                                  d.plane_step(), dv, c, m, nullptr);
}
StatusCode call_pv(Vol<zot8u>& s, VolumeCuboid sv, Vol<zot8u>& d, VolumeCuboid dv, const Mat& c, int m) {
    return zotrWarpAffine_8u_C1PV(cptrs(s), {s.W, s.H, s.D}, s.step(), sv, d.ptrs.data(), d.step(), dv, c, m,
                                  nullptr);
}
StatusCode call_pv(Vol<zot16u>& s, VolumeCuboid sv, Vol<zot16u>& d, VolumeCuboid dv, const Mat& c, int m) {
    return zotrWarpAffine_16u_C1PV(cptrs(s), {s.W, s.H, s.D}, s.step(), sv, d.ptrs.data(), d.step(), dv, c, m,
                                   nullptr);
}
StatusCode call_pv(Vol<float>& s, VolumeCuboid sv, Vol<float>& d, VolumeCuboid dv, const Mat& c, int m) {
    return zotrWarpAffine_32f_C1PV(cptrs(s), {s.W, s.H, s.D}, s.step(), sv, d.ptrs.data(), d.step(), dv, c, m,
                                   nullptr);
}
template <class T>
StatusCode call(bool planar, Vol<T>& s, VolumeCuboid sv, Vol<T>& d, VolumeCuboid dv, const Mat& c, int m) {
    return planar ? call_pv(s, sv, d, dv, c, m) : call_v(s, sv, d, dv, c, m);
}

// One case: a matrix, the source volume of interest, the method.
struct Case {
    const char* what;
    Mat c;
    VolumeCuboid sv;
    bool exact;
};

// Near a bound or a rounding boundary of its method, where the accumulated position may fall
// either side.
bool ambiguous(const long double p[3], const Box& b, int method) {
    for (int a = 0; a < 3; ++a) {
        const double x = double(p[a]);
        for (double edge : {double(b.lo[a]), double(b.hi[a])})
            if (std::fabs(x - edge) < 1e-6) return true;
        const double fr = x - std::floor(x);
        if (method == 1 && std::fabs(fr - 0.5) < 1e-6) return true;
        if (method >= 2 && (fr < 1e-6 || fr > 1 - 1e-6)) return true;
    }
    return false;
}

template <class T>
void run_case(const Case& cs, int method, bool planar, bool reversed, bool exact_positions,
              std::mt19937_64& rng) {
    SCOPED_TRACE(testing::Message() << cs.what << " method " << method << (planar ? " planes" : " block")
                                    << (reversed ? " reversed" : ""));
    const int W = 9, H = 8, D = 7;
    Vol<T> src(W, H, D, reversed, zt::misaligned(3));
    fill_values(src, rng, cs.exact && (method >= 4 || std::is_floating_point_v<T>));
    const int dw = 14, dh = 11, dd = 9;
    Vol<T> dst(dw, dh, dd, reversed, zt::misaligned(1));
    fill_values(dst, rng, false);
    Vol<T> before(dw, dh, dd);
    for (int k = 0; k < dd; ++k)
        for (int j = 0; j < dh; ++j)
            for (int i = 0; i < dw; ++i) before.at(i, j, k) = dst.at(i, j, k);
    const VolumeCuboid dv{1, 2, 1, dw - 2, dh - 3, dd - 1};
    ASSERT_EQ(call(planar, src, cs.sv, dst, dv, cs.c, method), 0);
    EXPECT_TRUE(dst.im.guards_intact());
    Box b;
    const int org[3] = {cs.sv.x, cs.sv.y, cs.sv.z}, len[3] = {cs.sv.width, cs.sv.height, cs.sv.depth};
    const int ext[3] = {W, H, D};
    for (int a = 0; a < 3; ++a) b.lo[a] = org[a], b.hi[a] = std::min(org[a] + len[a], ext[a]) - 1;
    int bad = 0, written = 0;
    for (int k = 0; k < dd; ++k)
        for (int j = 0; j < dh; ++j)
            for (int i = 0; i < dw; ++i) {
                const T got = dst.at(i, j, k);
                const bool in_voi = i >= dv.x && i < dv.x + dv.width && j >= dv.y && j < dv.y + dv.height &&
                                    k >= dv.z && k < dv.z + dv.depth;
                long double p[3];
                source_of(cs.c, i, j, k, p);
                const Ref r = in_voi ? reference(src, b, method, p) : Ref{};
                if (!exact_positions && in_voi && ambiguous(p, b, method)) continue;
                if (!r.write) {
                    if (std::memcmp(&got, &before.at(i, j, k), sizeof(T)) != 0 && bad++ < 5)
                        ADD_FAILURE() << "(" << i << "," << j << "," << k << ") written although skipped";
                    continue;
                }
                ++written;
                const double want = stored<T>(r, method);
                double tol = 0;
                if (!cs.exact && method != 1) tol = std::is_floating_point_v<T> ? 1e-5 * r.mag + 1e-30 : 1.0;
                if (!(std::fabs(double(got) - want) <= tol) && bad++ < 5)
                    ADD_FAILURE() << "(" << i << "," << j << "," << k << ") from (" << double(p[0]) << ","
                                  << double(p[1]) << "," << double(p[2]) << "): got " << double(got) << ", want "
                                  << want << " (exact " << r.v << (r.edge ? ", edge" : "") << ")";
            }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(written, 0);
}

const std::vector<Case>& cases() {
    static const std::vector<Case> v = {
        {"scale 2 and shift", {{2, 0, 0, 1}, {0, 2, 0, -2}, {0, 0, 2, -1}}, {0, 0, 0, 9, 8, 7}, true},
        {"quarter turn about z", {{0, -1, 0, 8}, {1, 0, 0, 1}, {0, 0, 1, 1}}, {1, 1, 1, 7, 100, 5}, true},
        {"x and z exchanged, y doubled", {{0, 0, 1, 1}, {0, 2, 0, 0}, {1, 0, 0, 0}}, {0, 2, 0, 9, 5, 7}, true},
        {"halving", {{0.5, 0, 0, 2}, {0, 0.5, 0, 3}, {0, 0, 0.5, 2}}, {2, 1, 1, 6, 6, 5}, true},
        {"rotation by 0.5 about z, tilted",
         {{0.8775825618903728, -0.479425538604203, 0.1, 2.3}, {0.479425538604203, 0.8775825618903728, 0, 0.7},
          {0, 0.05, 1.1, 0.4}},
         {0, 0, 0, 9, 8, 7},
         false},
    };
    return v;
}

class Methods : public testing::TestWithParam<int> {};

TEST_P(Methods, MatchTheReference) {
    const int m = GetParam();
    auto rng = zt::seeded_rng("volume warp");
    for (const Case& c : cases()) {
        // The positions of the dyadic matrices are exact; halves and whole numbers make the cubic
        // weights dyadic only for the Lagrange and Catmull-Rom kernels.
        Case cs = c;
        if (cs.exact && (m == 5 || m == 7)) cs.exact = false;
        for (int layout = 0; layout < 3; ++layout) {
            run_case<zot8u>(cs, m, layout == 2, layout == 1, c.exact, rng);
            run_case<zot16u>(cs, m, layout == 2, layout == 1, c.exact, rng);
            run_case<float>(cs, m, layout == 2, layout == 1, c.exact, rng);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Warp, Methods, testing::Values(1, 2, 4, 5, 6, 7));

// --- Fixtures ----------------------------------------------------------------------------------

// A region one voxel thick on the first row and plane: trilinear steps the base back before the
// volume (the planar form would read the entry before the plane array), where nothing may be read.
TEST(WarpFixtures, TrilinearOnARegionOneVoxelThickAtZero) {
    for (bool planar : {false, true}) {
        Vol<float> src(6, 6, 6);
        for (int c = 0; c < 6; ++c)
            for (int b = 0; b < 6; ++b)
                for (int a = 0; a < 6; ++a) src.at(a, b, c) = float(a + 10 * b + 100 * c);
        Vol<float> dst(6, 1, 2);
        for (int a = 0; a < 6; ++a) dst.at(a, 0, 0) = dst.at(a, 0, 1) = -1;
        const Mat half_x = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        ASSERT_EQ(call(planar, src, VolumeCuboid{0, 0, 0, 6, 1, 1}, dst, VolumeCuboid{0, 0, 0, 6, 1, 2}, half_x, 2), 0);
        for (int a = 0; a < 6; ++a) EXPECT_EQ(dst.at(a, 0, 0), 0.5f * a) << a;
        for (int a = 0; a < 6; ++a) EXPECT_EQ(dst.at(a, 0, 1), -1.0f) << a;  // plane 1 lies outside
    }
}

// Where the taps of a trilinear voxel are all not-a-number, the one kept is fixed by the order of
// the fused steps: along x the second column's (the product's), along y the first row's and
// along z the first plane's. Every source voxel holds its own payload (column, row and plane in
// its bits, the sign from their parity), so the destination names the tap (i + 1, j, k) of the
// stepped-back base (i, j, k): with x and y mapped to themselves, column min(a + 1, W - 1) and
// row min(b, H - 2); the plane k is trunc(z) stepped back on the last plane of the region. The z
// position is the same along each row (plane z of the destination reads z + t), with t whole,
// halfway, and on the region's last plane; rows of 37 voxels from column 1 end within a step.
TEST(WarpFixtures, TrilinearNotANumberTapsKeptByTheStepsOrder) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int W = 40, H = 3, D = 3;
    auto payload = [](int a, int b, int c) {
        return std::uint32_t((a + b + c) & 1) << 31 | 0x7FC00000u | std::uint32_t(c) << 12 | std::uint32_t(b) << 6 |
               std::uint32_t(a);
    };
    struct Z {
        double t;
        int z0, k;  // the region's first plane (it ends on the last), the plane kept
    } zs[] = {{0.0, 0, 0}, {0.5, 0, 0}, {1.5, 0, 1}, {2.0, 0, 1}, {1.0, 1, 1}, {1.75, 1, 1}};
    for (bool planar : {false, true})
        for (const Z& z : zs) {
            Vol<float> src(W, H, D);
            for (int c = 0; c < D; ++c)
                for (int b = 0; b < H; ++b)
                    for (int a = 0; a < W; ++a) {
                        const std::uint32_t u = payload(a, b, c);
                        std::memcpy(&src.at(a, b, c), &u, 4);
                    }
            Vol<float> dst(W, H, 1);
            for (int b = 0; b < H; ++b)
                for (int a = 0; a < W; ++a) dst.at(a, b, 0) = -1;
            const Mat m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -z.t}};
            const VolumeCuboid sv{0, 0, z.z0, W, H, D - z.z0};
            ASSERT_EQ(call(planar, src, sv, dst, VolumeCuboid{1, 0, 0, 37, H, 1}, m, 2), 0);
            for (int b = 0; b < H; ++b)
                for (int a = 0; a < W; ++a) {
                    std::uint32_t got;
                    std::memcpy(&got, &dst.at(a, b, 0), 4);
                    const std::uint32_t want = a == 0 || a > 37 ? 0xBF800000u : payload(std::min(a + 1, W - 1), std::min(b, H - 2), z.k);
                    EXPECT_EQ(got, want) << "t " << z.t << " from plane " << z.z0 << " planar " << planar << " at " << a << "," << b;
                }
        }
}

// In a directed rounding mode a blend of voxels at the maximum can round past it; it saturates
// rather than wrapping to 0.
TEST(WarpFixtures, TrilinearSaturatesInDirectedRounding) {
    Vol<zot8u> src(6, 6, 6);
    for (int c = 0; c < 6; ++c)
        for (int b = 0; b < 6; ++b)
            for (int a = 0; a < 6; ++a) src.at(a, b, c) = 255;
    Vol<zot8u> dst(16, 1, 1);
    const Mat m = {{1.3, 0, 0, 0}, {0, 1.7, 0, 0}, {0, 0, 1.1, 0}};
    const int old = std::fegetround();
    std::fesetround(FE_UPWARD);
    const StatusCode st = call(false, src, VolumeCuboid{0, 0, 0, 6, 6, 6}, dst, VolumeCuboid{0, 0, 0, 6, 1, 1}, m, 2);
    std::fesetround(old);
    ASSERT_EQ(st, 0);
    for (int a = 0; a < 6; ++a) EXPECT_EQ(dst.at(a, 0, 0), 255) << a;
}

// A not-a-number in the matrix: nearest and trilinear write nothing, the cubic kernels 0.
TEST(WarpFixtures, NotANumberPositions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Mat m = {{1, 0, 0, nan}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int method : {1, 2, 4, 7}) {
        Vol<zot16u> src(6, 6, 6);
        for (int c = 0; c < 6; ++c)
            for (int b = 0; b < 6; ++b)
                for (int a = 0; a < 6; ++a) src.at(a, b, c) = 1000;
        Vol<zot16u> dst(3, 1, 1);
        for (int a = 0; a < 3; ++a) dst.at(a, 0, 0) = 77;
        ASSERT_EQ(call(true, src, VolumeCuboid{0, 0, 0, 6, 6, 6}, dst, VolumeCuboid{0, 0, 0, 3, 1, 1}, m, method), 0);
        for (int a = 0; a < 3; ++a) EXPECT_EQ(dst.at(a, 0, 0), method <= 2 ? 77 : 0) << method;
    }
}

// --- Statuses ----------------------------------------------------------------------------------

TEST(WarpChecks, StatusesInOrderAndNothingWritten) {
    Vol<float> src(6, 5, 4);
    Vol<float> dst(4, 3, 2);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) dst.at(i, j, k) = 9.5f;
    const Mat id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const Mat cyclic = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}};
    const Mat rows12 = {{1, 0, 0, 0}, {0, 1, 2, 0}, {0, 2, 4, 5}};
    const Mat tiny = {{5e-11, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const Mat tiny2 = {{1e-6, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1e-5, 0}};
    const Mat row0 = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const VolumeSize sz{6, 5, 4};
    const VolumeCuboid sv{0, 0, 0, 6, 5, 4}, dv{0, 0, 0, 4, 3, 2};
    struct C {
        const char* what;
        bool nsrc, ndst, ncoef;
        VolumeSize s;
        VolumeCuboid sv, dv;
        const Mat* c;
        int method, want;
    };
    const C table[] = {
        {"null source", true, false, false, {0, 0, 0}, sv, dv, &id, 3, -8},
        {"null destination", false, true, false, sz, sv, dv, &id, 2, -8},
        {"null coefficients", false, false, true, sz, sv, dv, nullptr, 2, -8},
        {"source depth", false, false, false, {6, 5, 0}, sv, dv, &cyclic, 3, -6},
        {"source region width", false, false, false, sz, {0, 0, 0, 0, 5, 4}, dv, &cyclic, 3, -6},
        {"destination region x", false, false, false, sz, sv, {-1, 0, 0, 4, 3, 2}, &cyclic, 3, -6},
        {"destination region depth", false, false, false, sz, sv, {0, 0, 0, 4, 3, 0}, &id, 2, -6},
        {"cyclic exchange", false, false, false, sz, sv, dv, &cyclic, 3, -56},
        {"rows 1 and 2 dependent", false, false, false, sz, sv, dv, &rows12, 3, -56},
        {"rows 1 and 2 dependent, one plane", false, false, false, {6, 5, 1}, sv, dv, &rows12, 2, -56},
        {"method 3", false, false, false, sz, sv, dv, &id, 3, -22},
        {"method 3, one plane", false, false, false, {6, 5, 1}, sv, dv, &id, 3, -22},
        {"method 8", false, false, false, sz, sv, dv, &id, 8, -22},
        {"smooth edges", false, false, false, sz, sv, dv, &id, 2 | int(0x80000000u), -22},
        {"region end beyond 32 bits", false, false, false, sz, sv, {0x7FFFFFF0, 0, 0, 100, 3, 2}, &id, 2, -232},
        {"region x at width", false, false, false, sz, {6, 0, 0, 1, 1, 1}, dv, &tiny, 2, 40},
        {"region z at depth", false, false, false, sz, {0, 0, 4, 1, 1, 1}, dv, &id, 2, 40},
        {"determinant 5e-11", false, false, false, sz, sv, dv, &tiny, 2, -56},
        {"determinant 1e-11", false, false, false, sz, sv, dv, &tiny2, 1, -56},
        {"row 0 zero", false, false, false, sz, sv, dv, &row0, 4, -56},
    };
    for (const C& c : table)
        for (bool planar : {false, true}) {
            const double(*co)[4] = c.ncoef ? nullptr : *c.c;
            StatusCode st;
            if (!planar)
                st = zotrWarpAffine_32f_C1V(c.nsrc ? nullptr : src.base(), c.s, src.step(), src.plane_step(), c.sv,
                                            c.ndst ? nullptr : dst.base(), dst.step(), dst.plane_step(), c.dv, co,
                                            c.method, nullptr);
            else
                st = zotrWarpAffine_32f_C1PV(c.nsrc ? nullptr : cptrs(src), c.s, src.step(), c.sv,
                                             c.ndst ? nullptr : dst.ptrs.data(), dst.step(), c.dv, co, c.method,
                                             nullptr);
            EXPECT_EQ(st, c.want) << c.what << (planar ? " (planes)" : "");
        }
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.at(i, j, k), 9.5f);
    // A determinant of exactly 1e-10 is accepted.
    const Mat edge = {{1e-10, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_EQ(call(false, src, sv, dst, dv, edge, 1), 0);
}

TEST(WarpChecks, BufferSize) {
    const Mat id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const Mat singular = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const VolumeCuboid sv{0, 0, 0, 6, 5, 4}, dv{0, 0, 0, 4, 3, 2};
    int size = -1;
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 5, 4}, singular, 1, 2, &size, {50, 0, 0, 1, 1, 1}, dv), 0);
    EXPECT_EQ(size, 0);
    size = -1;
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 5, 4}, id, 3, 2, nullptr, sv, dv), -8);
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 5, 4}, nullptr, 1, 2, &size, sv, dv), -8);
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 0, 4}, id, 3, 3, &size, sv, dv), -6);
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 5, 4}, id, 1, 3, &size, {0, 0, -1, 6, 5, 4}, dv), -6);
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 5, 4}, id, 1, 3, &size, sv, {0, 0, 0, 4, 0, 2}), -6);
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 5, 4}, id, 3, 3, &size, sv, dv), -53);
    EXPECT_EQ(zotrWarpAffineGetBufSize({6, 5, 4}, id, 1, 3, &size, sv, dv), -22);
    EXPECT_EQ(size, -1);
}

// --- A source of one plane -------------------------------------------------------------------
//
// A source of depth 1 is the image at z = 0, warped by the x and y rows of the matrix: destination
// x = c00 x + c01 y + c03, y = c10 x + c11 y + c13 (the z column and row 2 are not read), from the
// source volume of interest's x, y, width and height into plane 0 of the destination, within the
// destination volume of interest's x, y, width and height. Its status is the image warp's, and the
// buffer query answers the image warp's query for the same slice.

template <class T>
StatusCode slice_call(bool planar, Vol<T>& s, VolumeSize sz, int sstep, VolumeCuboid sv, Vol<T>& d,
                      VolumeCuboid dv, const Mat& c, int method, zot8u* buf, bool nullPlane = false) {
    const T* sp[1] = {nullPlane ? nullptr : s.base()};
    T* dp[1] = {d.base()};
    if constexpr (std::is_same_v<T, zot8u>) {
        return planar ? zotrWarpAffine_8u_C1PV(sp, sz, sstep, sv, dp, d.step(), dv, c, method, buf)
                      : zotrWarpAffine_8u_C1V(s.base(), sz, sstep, s.plane_step(), sv, d.base(), d.step(),
                                              d.plane_step(), dv, c, method, buf);
    } else if constexpr (std::is_same_v<T, zot16u>) {
        return planar ? zotrWarpAffine_16u_C1PV(sp, sz, sstep, sv, dp, d.step(), dv, c, method, buf)
                      : zotrWarpAffine_16u_C1V(s.base(), sz, sstep, s.plane_step(), sv, d.base(), d.step(),
                                               d.plane_step(), dv, c, method, buf);
    } else {
        return planar ? zotrWarpAffine_32f_C1PV(sp, sz, sstep, sv, dp, d.step(), dv, c, method, buf)
                      : zotrWarpAffine_32f_C1V(s.base(), sz, sstep, s.plane_step(), sv, d.base(), d.step(),
                                               d.plane_step(), dv, c, method, buf);
    }
}

// A shift by (7, 1), with a z coefficient and volumes of interest at z 3 and 4 that change
// nothing: destination pixel (x, y) of plane 0 takes source pixel (x - 7, y - 1) where that lies
// in the 9 x 7 source, exactly for nearest and linear (whole positions); every other pixel keeps
// its value. The buffer is exactly the size the query reports.
template <class T>
void shifted_slice(bool planar, int method) {
    SCOPED_TRACE(testing::Message() << sizeof(T) << "-byte elements, method " << method << (planar ? " planes" : " block"));
    auto rng = zt::seeded_rng("one-plane warp");
    const int W = 9, H = 7, dw = 20, dh = 12;
    Vol<T> src(W, H, 1, false, zt::misaligned(3)), dst(dw, dh, 1, false, zt::misaligned(1)), before(dw, dh, 1);
    fill_values(src, rng, false);
    fill_values(dst, rng, false);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) before.at(x, y, 0) = dst.at(x, y, 0);
    const Mat c = {{1, 0, 5, 7}, {0, 1, 0, 1}, {0.5, 0, 1, 0}};
    const VolumeCuboid sv{0, 0, 3, W, H, 1}, dv{0, 0, 4, dw, dh, 1};
    int size = -1;
    ASSERT_EQ(zotrWarpAffineGetBufSize({W, H, 1}, c, 1, method, &size, sv, dv), 0);
    ASSERT_GT(size, 0);
    std::vector<zot8u> buf(static_cast<size_t>(size));
    ASSERT_EQ(slice_call(planar, src, {W, H, 1}, src.step(), sv, dst, dv, c, method, buf.data()), 0);
    EXPECT_TRUE(dst.im.guards_intact());
    int bad = 0;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const bool covered = x - 7 >= 0 && x - 7 < W && y - 1 >= 0 && y - 1 < H;
            const T want = covered ? src.at(x - 7, y - 1, 0) : before.at(x, y, 0);
            if (std::memcmp(&dst.at(x, y, 0), &want, sizeof(T)) != 0 && bad++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") got " << double(dst.at(x, y, 0)) << ", want "
                              << double(want) << (covered ? "" : " (untouched)");
        }
    EXPECT_EQ(bad, 0);
}

TEST(WarpOnePlane, ShiftedSliceIntoPlaneZero) {
    for (bool planar : {false, true})
        for (int method : {1, 2}) {
            shifted_slice<zot8u>(planar, method);
            shifted_slice<zot16u>(planar, method);
            shifted_slice<float>(planar, method);
        }
}

// The image warp's statuses in its order, from every entry and (where it has the argument) the
// query, with nothing written: steps (-14), a null first plane (-8), the codes 5 and 7 (-22), the
// image warp's test of the 2 x 2 linear part (-56; rows 0 and 1 both (1, 1) pass the volume's
// tests), a source region starting at the width (29), a source region narrower than 2 (-57), and
// a destination region that the mapped source misses (30).
TEST(WarpOnePlane, StatusesOfTheImageWarp) {
    const Mat id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const Mat rows01 = {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}};
    const VolumeSize sz{9, 7, 1};
    const VolumeCuboid sv{0, 0, 0, 9, 7, 1}, dv{0, 0, 0, 12, 10, 1};
    struct C {
        const char* what;
        int sstep;  // 0: the volume's own step
        bool nullPlane, planarOnly;
        VolumeCuboid sv, dv;
        const Mat* c;
        int method, want, wantQuery;
    };
    const C table[] = {
        {"source step 0", -1, false, false, sv, dv, &id, 1, -14, 0},
        {"null first plane", 0, true, true, sv, dv, &id, 1, -8, 0},
        {"method 5", 0, false, false, sv, dv, &id, 5, -22, -22},
        {"method 7", 0, false, false, sv, dv, &id, 7, -22, -22},
        {"rows 0 and 1 equal", 0, false, false, sv, dv, &rows01, 2, -56, -56},
        {"source region at the width", 0, false, false, {9, 0, 0, 1, 1, 1}, dv, &id, 1, 29, 29},
        {"source region one wide", 0, false, false, {0, 0, 0, 1, 7, 1}, dv, &id, 1, -57, -57},
        {"destination region missed", 0, false, false, sv, {20, 0, 0, 5, 10, 1}, &id, 1, 30, 30},
    };
    Vol<float> src(9, 7, 1), dst(32, 10, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 32; ++x) dst.at(x, y, 0) = 9.5f;
    std::vector<zot8u> buf(4096);
    for (const C& c : table) {
        for (bool planar : {false, true}) {
            if (c.planarOnly && !planar) continue;
            const int sstep = c.sstep < 0 ? 0 : src.step();
            EXPECT_EQ(slice_call(planar, src, sz, sstep, c.sv, dst, c.dv, *c.c, c.method, buf.data(), c.nullPlane), c.want)
                << c.what << (planar ? " (planes)" : "");
        }
        if (c.wantQuery != 0) {
            int size = -1;
            EXPECT_EQ(zotrWarpAffineGetBufSize(sz, *c.c, 1, c.method, &size, c.sv, c.dv), c.wantQuery) << c.what;
            EXPECT_EQ(size, -1) << c.what;
        }
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(dst.at(x, y, 0), 9.5f) << x << ", " << y;
}

// The query for a one-plane source is the image warp's forward query for the slice: the x and y
// rows without xy terms, the volumes of interest as rectangles.
TEST(WarpOnePlane, BufferSizeOfTheImageWarp) {
    const Mat c = {{0.9, -0.3, 4, 1.5}, {0.25, 1.1, -2, 0.5}, {7, 7, 7, 7}};
    const double b[2][4] = {{0, 0.9, -0.3, 1.5}, {0, 0.25, 1.1, 0.5}};
    for (int method : {1, 2, 4, 6}) {
        for (const VolumeCuboid& dv : {VolumeCuboid{0, 0, 5, 40, 30, 2}, VolumeCuboid{3, 2, 0, 70, 9, 1}}) {
            int got = -1, want = -2;
            ASSERT_EQ(zotrWarpAffineGetBufSize({30, 20, 1}, c, 1, method, &got, {2, 1, 9, 100, 15, 4}, dv), 0);
            ASSERT_EQ(zotiWarpBilinearGetBufferSize({30, 20}, {2, 1, 100, 15}, {dv.x, dv.y, dv.width, dv.height}, 0, b,
                                                    method, &want), 0);
            EXPECT_EQ(got, want) << method;
        }
    }
}

// The same volume in a block (forward and backward planes) and as plane pointers: bit-identical
// for every method; the trilinear block walk fuses the first plane base in the other order, so
// it is compared on a matrix whose positions are exact.
TEST(WarpLayouts, BlockAndPlanesAgree) {
    auto rng = zt::seeded_rng("warp layouts");
    const Mat general = {{0.9, -0.3, 0.11, 1.7}, {0.31, 1.05, 0.02, -0.4}, {0.05, 0.1, 0.95, 0.3}};
    const Mat dyadic = {{0.5, 0.25, 0, 1}, {0, 0.5, 0, 0.5}, {0, 0.125, 1, 0}};
    for (int m : {1, 2, 4, 5, 6, 7}) {
        const Mat& c = m == 2 ? dyadic : general;
        Vol<float> sf(10, 9, 8, false), sr(10, 9, 8, true);
        fill_values(sf, rng, false);
        for (int z = 0; z < 8; ++z)
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 10; ++x) sr.at(x, y, z) = sf.at(x, y, z);
        Vol<float> d0(12, 10, 9), d1(12, 10, 9, true), d2(12, 10, 9);
        const VolumeCuboid sv{1, 0, 1, 8, 9, 7}, dv{0, 1, 1, 12, 8, 7};
        ASSERT_EQ(call(false, sf, sv, d0, dv, c, m), 0);
        ASSERT_EQ(call(false, sr, sv, d1, dv, c, m), 0);
        ASSERT_EQ(call(true, sf, sv, d2, dv, c, m), 0);
        int diff = 0;
        for (int z = 0; z < 9; ++z)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x)
                    diff += std::memcmp(&d0.at(x, y, z), &d1.at(x, y, z), 4) != 0 ||
                            std::memcmp(&d0.at(x, y, z), &d2.at(x, y, z), 4) != 0;
        EXPECT_EQ(diff, 0) << m;
    }
}

}  // namespace
