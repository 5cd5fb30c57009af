// The volume remap against a per-voxel reference in double precision that states the mapping:
// destination voxel (i, j, k) reads the position (x, y, z) from the three maps; a position with a
// coordinate below the region's first or above its last voxel (bounds included) leaves the voxel
// as it was; otherwise
//   nearest:   the voxel at the position rounded to nearest (ties to even);
//   trilinear: the eight voxels around base (trunc x, trunc y, trunc z), a base on the region's
//              last voxel stepped back by one, weighted by the fractions; integers rounded to
//              nearest (ties to even);
//   tricubic:  per axis the weights of the taps at offsets -1, 0, 1, 2 read from the cubic sampled
//              at 100 steps per unit with linear interpolation between samples (distance capped
//              at 2), the taps folded onto the region's last voxel (n <= 0: 0, 0, 1, 2;
//              n = M - 1: n - 1, n, n + 1, n + 1; n = M: n - 1, n, n, n); integers rounded to
//              nearest with ties to even when no axis is at an edge, else floor(v + 0.5000001);
//              saturated.
// Positions and data on a dyadic grid make every single-precision step exact, so those cases
// are compared bit for bit; random positions and data are compared within one unit (integers) or
// 1e-5 of the sum of |weight x voxel| (32f). The volumes lie in guarded mappings, the contiguous
// ones also with planes stored last to first (a negative plane step).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "support/image.h"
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

// --- The reference ---------------------------------------------------------------------------

struct Box {
    int x0, x1, y0, y1, z0, z1;
};

template <class T>
Ref reference(Vol<T>& s, const Box& b, int method, float x, float y, float z) {
    Ref r;
    if (x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1 || z < b.z0 || z > b.z1) return r;
    const bool nan = std::isnan(x) || std::isnan(y) || std::isnan(z);
    if (method == 1) {
        if (nan) return r;
        r.write = true;
        r.v = double(s.at(int(std::nearbyint(x)), int(std::nearbyint(y)), int(std::nearbyint(z))));
        return r;
    }
    if (method == 2) {
        if (nan) return r;
        const double p[3] = {x, y, z};
        const int hi[3] = {b.x1, b.y1, b.z1};
        int base[3];
        double f[3];
        for (int a = 0; a < 3; ++a) {
            base[a] = int(std::trunc(p[a]));
            if (base[a] == hi[a]) --base[a];
            f[a] = p[a] - base[a];
        }
        r.write = true;
        add_trilinear(s, base, f, r);
        return r;
    }
    const double p[3] = {x, y, z};
    const int hi[3] = {b.x1, b.y1, b.z1};
    double w[3][4];
    int t[3][4];
    for (int a = 0; a < 3; ++a) {
        if (std::isnan(p[a])) {
            for (int j = 0; j < 4; ++j) w[a][j] = 0;
            t[a][0] = 0, t[a][1] = 0, t[a][2] = 1, t[a][3] = 2;
            r.edge = true;
            continue;
        }
        const int n = int(std::trunc(p[a]));
        cubic_axis(method, n, p[a] - n, hi[a], w[a], t[a], r.edge);
    }
    r.write = true;
    add_tricubic(s, w, t, r);
    return r;
}

// --- Calls -------------------------------------------------------------------------------------

StatusCode call_v(Vol<zot8u>& s, VolumeCuboid roi, Vol<float>* m, Vol<zot8u>& d, int method) {
    return zotrRemap_8u_C1V(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), roi, m[0].base(),
                            m[1].base(), m[2].base(), m[0].step(), m[0].plane_step(), d.base(), d.step(),
                            d.plane_step(), {d.W, d.H, d.D}, method);
}
StatusCode call_v(Vol<zot16u>& s, VolumeCuboid roi, Vol<float>* m, Vol<zot16u>& d, int method) {
    return zotrRemap_16u_C1V(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), roi, m[0].base(),
                             m[1].base(), m[2].base(), m[0].step(), m[0].plane_step(), d.base(),
                             d.step(), d.plane_step(), {d.W, d.H, d.D}, method);
}
StatusCode call_v(Vol<float>& s, VolumeCuboid roi, Vol<float>* m, Vol<float>& d, int method) {
    return zotrRemap_32f_C1V(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), roi, m[0].base(),
                             m[1].base(), m[2].base(), m[0].step(), m[0].plane_step(), d.base(),
                             d.step(), d.plane_step(), {d.W, d.H, d.D}, method);
}
StatusCode call_pv(Vol<zot8u>& s, VolumeCuboid roi, Vol<float>* m, Vol<zot8u>& d, int method) {
    return zotrRemap_8u_C1PV(cptrs(s), {s.W, s.H, s.D}, s.step(), roi, cptrs(m[0]), cptrs(m[1]),
                             cptrs(m[2]), m[0].step(), d.ptrs.data(), d.step(), {d.W, d.H, d.D}, method);
}
StatusCode call_pv(Vol<zot16u>& s, VolumeCuboid roi, Vol<float>* m, Vol<zot16u>& d, int method) {
    return zotrRemap_16u_C1PV(cptrs(s), {s.W, s.H, s.D}, s.step(), roi, cptrs(m[0]), cptrs(m[1]),
                              cptrs(m[2]), m[0].step(), d.ptrs.data(), d.step(), {d.W, d.H, d.D}, method);
}
StatusCode call_pv(Vol<float>& s, VolumeCuboid roi, Vol<float>* m, Vol<float>& d, int method) {
    return zotrRemap_32f_C1PV(cptrs(s), {s.W, s.H, s.D}, s.step(), roi, cptrs(m[0]), cptrs(m[1]),
                              cptrs(m[2]), m[0].step(), d.ptrs.data(), d.step(), {d.W, d.H, d.D}, method);
}

template <class T>
StatusCode call(bool planar, Vol<T>& s, VolumeCuboid roi, Vol<float>* m, Vol<T>& d, int method) {
    return planar ? call_pv(s, roi, m, d, method) : call_v(s, roi, m, d, method);
}

Box clip(VolumeCuboid r, int W, int H, int D) {
    return {r.x, int(std::min<i64>(i64(r.x) + r.width, W)) - 1, r.y, int(std::min<i64>(i64(r.y) + r.height, H)) - 1,
            r.z, int(std::min<i64>(i64(r.z) + r.depth, D)) - 1};
}

// Positions: a coordinate in [lo - 1.5, hi + 1.5] on the grid of `grid` (0: any float), with the
// bounds themselves, a quarter beyond them, -0.0 and (when `nans`) NaN mixed in.
float coord(std::mt19937_64& rng, int lo, int hi, int grid, bool nans) {
    std::uniform_int_distribution<int> pick(0, 31);
    switch (pick(rng)) {
        case 0: return float(lo);
        case 1: return float(hi);
        case 2: return float(lo) - 0.25f;
        case 3: return float(hi) + 0.25f;
        case 4: return -0.0f;
        case 5: return nans ? std::numeric_limits<float>::quiet_NaN() : float(hi);
        default: break;
    }
    std::uniform_real_distribution<double> u(lo - 1.5, hi + 1.5);
    const double v = u(rng);
    return grid ? float(std::round(v * grid) / grid) : float(v);
}

// One case: a source, its region, the method, the grid of positions and of values.
struct Case {
    int W, H, D;
    VolumeCuboid roi;
    int method;
    int grid;    // positions on multiples of 1 / grid (0: any float)
    bool small;  // values in 0 .. 255 (32f: -128 .. 255)
};

template <class T>
void run_case(const Case& cs, bool planar, bool reversed, std::mt19937_64& rng) {
    SCOPED_TRACE(testing::Message() << "source " << cs.W << "x" << cs.H << "x" << cs.D << " roi (" << cs.roi.x
                                    << "," << cs.roi.y << "," << cs.roi.z << " " << cs.roi.width << "x"
                                    << cs.roi.height << "x" << cs.roi.depth << ") method " << cs.method
                                    << " grid " << cs.grid << (planar ? " planes" : " block")
                                    << (reversed ? " reversed" : ""));
    const int dw = 13, dh = 3, dd = 2;
    Vol<T> src(cs.W, cs.H, cs.D, reversed, zt::misaligned(3));
    fill_values(src, rng, cs.small);
    Vol<float> maps[3] = {Vol<float>(dw, dh, dd, reversed), Vol<float>(dw, dh, dd, reversed),
                          Vol<float>(dw, dh, dd, reversed)};
    Vol<T> dst(dw, dh, dd, reversed, zt::misaligned(1));
    fill_values(dst, rng, false);
    const Box b = clip(cs.roi, cs.W, cs.H, cs.D);
    const int lo[3] = {b.x0, b.y0, b.z0}, hi[3] = {b.x1, b.y1, b.z1};
    for (int k = 0; k < dd; ++k)
        for (int j = 0; j < dh; ++j)
            for (int i = 0; i < dw; ++i)
                for (int a = 0; a < 3; ++a) maps[a].at(i, j, k) = coord(rng, lo[a], hi[a], cs.grid, true);
    Vol<T> before(dw, dh, dd);
    for (int k = 0; k < dd; ++k)
        for (int j = 0; j < dh; ++j)
            for (int i = 0; i < dw; ++i) before.at(i, j, k) = dst.at(i, j, k);

    ASSERT_EQ(call(planar, src, cs.roi, maps, dst, cs.method), 0);
    EXPECT_TRUE(dst.im.guards_intact());
    EXPECT_TRUE(src.im.guards_intact());
    const bool exact = cs.grid != 0;
    int bad = 0;
    for (int k = 0; k < dd; ++k)
        for (int j = 0; j < dh; ++j)
            for (int i = 0; i < dw; ++i) {
                const float x = maps[0].at(i, j, k), y = maps[1].at(i, j, k), z = maps[2].at(i, j, k);
                const Ref r = reference(src, b, cs.method, x, y, z);
                const T got = dst.at(i, j, k);
                if (!r.write) {
                    if (std::memcmp(&got, &before.at(i, j, k), sizeof(T)) != 0 && bad++ < 5)
                        ADD_FAILURE() << "(" << i << "," << j << "," << k << ") at (" << x << "," << y << ","
                                      << z << ") written although skipped";
                    continue;
                }
                const double want = stored<T>(r, cs.method);
                double tol = 0;
                if (!exact && cs.method != 1)
                    tol = std::is_floating_point_v<T> ? 1e-5 * r.mag + 1e-30 : 1.0;
                if (!(std::fabs(double(got) - want) <= tol) && bad++ < 5)
                    ADD_FAILURE() << "(" << i << "," << j << "," << k << ") at (" << x << "," << y << "," << z
                                  << "): got " << double(got) << ", want " << want << " (exact " << r.v
                                  << (r.edge ? ", edge" : "") << ")";
            }
    EXPECT_EQ(bad, 0);
}

template <class T>
void run_cases(const std::vector<Case>& cases, const char* what) {
    auto rng = zt::seeded_rng(what);
    for (const Case& c : cases)
        for (int layout = 0; layout < 3; ++layout) run_case<T>(c, layout == 2, layout == 1, rng);
}

// Regions: the whole source, an inner box (taps read outside it), one reaching past the volume
// (clipped), one voxel thick, and a box at the volume's first voxel.
std::vector<Case> cases_for(int method, int grid, bool small) {
    std::vector<Case> v;
    const VolumeCuboid rois[] = {
        {0, 0, 0, 9, 7, 6}, {3, 2, 1, 4, 3, 4}, {5, 1, 2, 100, 100, 100}, {4, 0, 0, 1, 7, 6},
        {0, 0, 0, 1, 1, 1}, {0, 3, 5, 9, 1, 1},
    };
    for (const VolumeCuboid& r : rois) v.push_back({9, 7, 6, r, method, grid, small});
    return v;
}

class Dyadic : public testing::TestWithParam<int> {};
class AnyPosition : public testing::TestWithParam<int> {};

// Dyadic positions (quarters for nearest and trilinear, halves and whole numbers for the cubic
// kernels, whose weights there are -1/16, 9/16 or 0, 1) and small values: every step is exact, so
// the results match bit for bit, ties to even included.
TEST_P(Dyadic, PositionsMatchExactly) {
    const int m = GetParam();
    const int grid = m <= 2 ? 4 : 2;
    run_cases<zot8u>(cases_for(m, grid, false), "remap 8u dyadic");
    run_cases<zot16u>(cases_for(m, grid, m >= 4), "remap 16u dyadic");
    run_cases<float>(cases_for(m, grid, true), "remap 32f dyadic");
}

TEST_P(AnyPosition, WithinBound) {
    const int m = GetParam();
    run_cases<zot8u>(cases_for(m, 0, false), "remap 8u any");
    run_cases<zot16u>(cases_for(m, 0, false), "remap 16u any");
    run_cases<float>(cases_for(m, 0, false), "remap 32f any");
}

// The B-spline and (1/2, 3/10) weights are not dyadic at halves: those kernels only within bound.
INSTANTIATE_TEST_SUITE_P(Remap, Dyadic, testing::Values(1, 2, 4, 6));
INSTANTIATE_TEST_SUITE_P(Remap, AnyPosition, testing::Values(1, 2, 4, 5, 6, 7));

// --- Fixtures ----------------------------------------------------------------------------------

// One row of voxels along x, the rest of an 8 x 8 x 8 volume 0; one destination voxel at the
// given position.
template <class T>
double one_voxel(const std::vector<double>& row, int method, float x, float y, float z, bool planar = false) {
    Vol<T> src(8, 8, 8);
    for (int c = 0; c < 8; ++c)
        for (int b = 0; b < 8; ++b)
            for (int a = 0; a < 8; ++a) src.at(a, b, c) = T(0);
    for (int a = 0; a < int(row.size()); ++a)
        for (int b = 0; b < 8; ++b)
            for (int c = 0; c < 8; ++c) src.at(a, b, c) = T(row[a]);
    Vol<float> maps[3] = {Vol<float>(1, 1, 1), Vol<float>(1, 1, 1), Vol<float>(1, 1, 1)};
    maps[0].at(0, 0, 0) = x, maps[1].at(0, 0, 0) = y, maps[2].at(0, 0, 0) = z;
    Vol<T> dst(1, 1, 1);
    dst.at(0, 0, 0) = T(77);
    EXPECT_EQ(call(planar, src, VolumeCuboid{0, 0, 0, 8, 8, 8}, maps, dst, method), 0);
    return double(dst.at(0, 0, 0));
}

TEST(RemapFixtures, RoundingOfTiesByPath) {
    // Trilinear: 2.5 and 1.5 round to the even 2; 127.5 to 128.
    EXPECT_EQ(one_voxel<zot16u>({0, 0, 5}, 2, 1.5f, 3, 3), 2);
    EXPECT_EQ(one_voxel<zot16u>({0, 0, 3}, 2, 1.5f, 3, 3), 2);
    EXPECT_EQ(one_voxel<zot8u>({0, 0, 255}, 2, 1.5f, 3, 3), 128);
    // Lagrange cubic at n + 0.5 over 0, 4, 4, 0: 4.5 interior (to even: 4), on the last row an
    // edge (4.5 + 0.5000001: 5).
    for (bool planar : {false, true}) {
        EXPECT_EQ(one_voxel<zot16u>({0, 0, 4, 4, 0}, 4, 2.5f, 3, 3, planar), 4);
        EXPECT_EQ(one_voxel<zot16u>({0, 0, 4, 4, 0}, 4, 2.5f, 7, 3, planar), 5);
        EXPECT_EQ(one_voxel<zot8u>({0, 0, 4, 4, 0}, 4, 2.5f, 3, 3, planar), 4);
        EXPECT_EQ(one_voxel<zot8u>({0, 0, 4, 4, 0}, 4, 2.5f, 3, 7, planar), 5);
    }
    // Overshoot saturates: 0, 255, 255, 0 gives 286.875; 255, 0, 0, 255 gives -31.875.
    EXPECT_EQ(one_voxel<zot8u>({0, 0, 255, 255, 0}, 4, 2.5f, 3, 3), 255);
    EXPECT_EQ(one_voxel<zot8u>({0, 255, 0, 0, 255}, 4, 2.5f, 3, 3), 0);
    EXPECT_EQ(one_voxel<float>({0, 0, 255, 255, 0}, 4, 2.5f, 3, 3), 286.875);
    // Nearest rounds halves to even.
    EXPECT_EQ(one_voxel<zot8u>({0, 1, 2, 3, 4, 5}, 1, 2.5f, 3, 3), 2);
    EXPECT_EQ(one_voxel<zot8u>({0, 1, 2, 3, 4, 5}, 1, 3.5f, 3, 3), 4);
    // B-spline at a whole position smooths: 1/6, 2/3, 1/6 of 0, 6, 0 along x is 4.
    EXPECT_NEAR(one_voxel<float>({0, 0, 6, 0, 0}, 5, 2.0f, 3, 3), 4.0 * (1.0), 1e-5);
}

TEST(RemapFixtures, WeightZeroNeighboursTakePart) {
    const double inf = std::numeric_limits<double>::infinity();
    // Trilinear on the last column: base stepped back, fraction 1, the infinity at weight 0.
    EXPECT_TRUE(std::isnan(one_voxel<float>({0, 0, 0, 0, 0, 0, inf, 1}, 2, 7.0f, 3, 3)));
    // Cubic at a whole position: the tap at n - 1 has weight 0.
    EXPECT_TRUE(std::isnan(one_voxel<float>({0, inf, 1, 0, 0}, 4, 2.0f, 3, 3)));
}

TEST(RemapFixtures, NotANumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Nearest and trilinear leave the voxel; the cubic kernels give the axis zero weights.
    EXPECT_EQ(one_voxel<zot8u>({9, 9, 9, 9}, 1, nan, 3, 3), 77);
    EXPECT_EQ(one_voxel<zot8u>({9, 9, 9, 9}, 2, 3, nan, 3), 77);
    for (int m : {4, 5, 6, 7}) {
        EXPECT_EQ(one_voxel<zot16u>({9, 9, 9, 9}, m, 2.5f, 3, nan), 0);
        EXPECT_EQ(one_voxel<float>({9, 9, 9, 9}, m, nan, 3, 3), 0.0);
    }
}

// A region one voxel thick on the volume's first column, row or plane: trilinear steps the base
// back before the volume, where nothing may be read (the planar form would read the entry before
// the plane array); the value is the region's voxel.
TEST(RemapFixtures, TrilinearOnARegionOneVoxelThickAtZero) {
    for (bool planar : {false, true}) {
        Vol<float> src(6, 6, 6);
        for (int c = 0; c < 6; ++c)
            for (int b = 0; b < 6; ++b)
                for (int a = 0; a < 6; ++a) src.at(a, b, c) = float(a + 10 * b + 100 * c);
        // The plane array's first entry is the first of its vector: an entry before it is outside.
        Vol<float> maps[3] = {Vol<float>(2, 1, 1), Vol<float>(2, 1, 1), Vol<float>(2, 1, 1)};
        maps[0].at(0, 0, 0) = 0, maps[1].at(0, 0, 0) = 0, maps[2].at(0, 0, 0) = 0;
        maps[0].at(1, 0, 0) = 3.5f, maps[1].at(1, 0, 0) = 0, maps[2].at(1, 0, 0) = 0;
        Vol<float> dst(2, 1, 1);
        dst.at(0, 0, 0) = dst.at(1, 0, 0) = -1;
        ASSERT_EQ(call(planar, src, VolumeCuboid{0, 0, 0, 6, 1, 1}, maps, dst, 2), 0);
        EXPECT_EQ(dst.at(0, 0, 0), 0.0f);
        EXPECT_EQ(dst.at(1, 0, 0), 3.5f);
        ASSERT_EQ(call(planar, src, VolumeCuboid{0, 0, 0, 1, 1, 1}, maps, dst, 2), 0);
        EXPECT_EQ(dst.at(0, 0, 0), 0.0f);
        EXPECT_EQ(dst.at(1, 0, 0), 3.5f);  // outside: kept
    }
}

// The same volume in a block (forward and backward planes) and as plane pointers: bit-identical.
TEST(RemapLayouts, BlockAndPlanesAgree) {
    auto rng = zt::seeded_rng("remap layouts");
    for (int m : {1, 2, 4, 5, 6, 7}) {
        Vol<float> sf(10, 9, 8, false), sr(10, 9, 8, true);
        fill_values(sf, rng, false);
        for (int c = 0; c < 8; ++c)
            for (int b = 0; b < 9; ++b)
                for (int a = 0; a < 10; ++a) sr.at(a, b, c) = sf.at(a, b, c);
        Vol<float> maps[3] = {Vol<float>(17, 4, 3), Vol<float>(17, 4, 3), Vol<float>(17, 4, 3)};
        const int hi[3] = {9, 8, 7};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 17; ++i)
                    for (int a = 0; a < 3; ++a) maps[a].at(i, j, k) = coord(rng, 0, hi[a], 0, true);
        Vol<float> d0(17, 4, 3), d1(17, 4, 3), d2(17, 4, 3);
        const VolumeCuboid roi{1, 0, 2, 8, 9, 6};
        ASSERT_EQ(call(false, sf, roi, maps, d0, m), 0);
        ASSERT_EQ(call(false, sr, roi, maps, d1, m), 0);
        ASSERT_EQ(call(true, sf, roi, maps, d2, m), 0);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 17; ++i) {
                    EXPECT_EQ(std::memcmp(&d0.at(i, j, k), &d1.at(i, j, k), 4), 0) << m;
                    EXPECT_EQ(std::memcmp(&d0.at(i, j, k), &d2.at(i, j, k), 4), 0) << m;
                }
    }
}

// Small sources lower the method by the whole volume's size, not the region's.
TEST(RemapLayouts, SmallSourcesLowerTheMethod) {
    auto rng = zt::seeded_rng("remap lowering");
    struct L {
        int W, H, D, method, same_as;
        bool same;
    };
    const L table[] = {
        {3, 8, 8, 4, 2, true}, {8, 8, 3, 7, 2, true}, {8, 1, 8, 2, 1, true},
        {8, 8, 8, 4, 2, false},  // a small region keeps the cubic method
    };
    for (const L& l : table) {
        Vol<float> src(l.W, l.H, l.D);
        fill_values(src, rng, false);
        Vol<float> maps[3] = {Vol<float>(9, 2, 2), Vol<float>(9, 2, 2), Vol<float>(9, 2, 2)};
        const VolumeCuboid roi = l.same ? VolumeCuboid{0, 0, 0, l.W, l.H, l.D} : VolumeCuboid{3, 3, 3, 2, 2, 2};
        const int lo[3] = {roi.x, roi.y, roi.z};
        const int hi[3] = {roi.x + roi.width - 1, roi.y + roi.height - 1, roi.z + roi.depth - 1};
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 9; ++i)
                    for (int a = 0; a < 3; ++a) {
                        std::uniform_real_distribution<double> u(lo[a], hi[a]);
                        maps[a].at(i, j, k) = float(u(rng));
                    }
        Vol<float> d0(9, 2, 2), d1(9, 2, 2);
        ASSERT_EQ(call(false, src, roi, maps, d0, l.method), 0);
        ASSERT_EQ(call(false, src, roi, maps, d1, l.same_as), 0);
        bool all = true;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 9; ++i) all = all && d0.at(i, j, k) == d1.at(i, j, k);
        EXPECT_EQ(all, l.same) << l.W << "x" << l.H << "x" << l.D << " method " << l.method;
    }
}

// --- Statuses ----------------------------------------------------------------------------------

TEST(RemapChecks, StatusesInOrderAndNothingWritten) {
    Vol<zot16u> src(6, 5, 4);
    Vol<float> maps[3] = {Vol<float>(3, 2, 2), Vol<float>(3, 2, 2), Vol<float>(3, 2, 2)};
    Vol<zot16u> dst(3, 2, 2);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) dst.at(i, j, k) = 4321, maps[0].at(i, j, k) = maps[1].at(i, j, k) = maps[2].at(i, j, k) = 1;
    const VolumeSize sv{6, 5, 4}, dv{3, 2, 2};
    const VolumeCuboid roi{0, 0, 0, 6, 5, 4};
    struct C {
        const char* what;
        bool nsrc, nx, ny, nz, ndst;
        VolumeSize s;
        VolumeCuboid r;
        VolumeSize d;
        int method;
        int want;
    };
    const C table[] = {
        {"null source", true, false, false, false, false, sv, roi, dv, 9, -8},
        {"null x map", false, true, false, false, false, {0, 0, 0}, roi, dv, 9, -8},
        {"null y map", false, false, true, false, false, sv, roi, dv, 2, -8},
        {"null z map", false, false, false, true, false, sv, roi, dv, 2, -8},
        {"null destination", false, false, false, false, true, sv, roi, dv, 2, -8},
        {"source width", false, false, false, false, false, {0, 5, 4}, roi, dv, 9, -6},
        {"source depth", false, false, false, false, false, {6, 5, 0}, roi, dv, 2, -6},
        {"region x", false, false, false, false, false, sv, {-1, 0, 0, 6, 5, 4}, dv, 9, -6},
        {"region depth", false, false, false, false, false, sv, {0, 0, 0, 6, 5, 0}, dv, 2, -6},
        {"destination depth", false, false, false, false, false, sv, roi, {3, 2, 0}, 9, -6},
        {"method 0", false, false, false, false, false, sv, roi, dv, 0, -22},
        {"method 3", false, false, false, false, false, sv, roi, dv, 3, -22},
        {"method 8", false, false, false, false, false, sv, roi, dv, 8, -22},
        {"method 16", false, false, false, false, false, sv, roi, dv, 16, -22},
        {"smooth edges", false, false, false, false, false, sv, roi, dv, 2 | int(0x80000000u), -22},
        {"region x at width", false, false, false, false, false, sv, {6, 0, 0, 1, 1, 1}, dv, 2, 40},
        {"region y at height", false, false, false, false, false, sv, {0, 5, 0, 1, 1, 1}, dv, 2, 40},
        {"region z at depth", false, false, false, false, false, sv, {0, 0, 4, 1, 1, 1}, dv, 2, 40},
        {"rows over 31 bits", false, false, false, false, false, sv, roi, {0x40000000, 1, 2}, 2, -232},
    };
    for (const C& c : table) {
        for (bool planar : {false, true}) {
            StatusCode st;
            if (!planar) {
                st = zotrRemap_16u_C1V(c.nsrc ? nullptr : src.base(), c.s, src.step(), src.plane_step(), c.r,
                                       c.nx ? nullptr : maps[0].base(), c.ny ? nullptr : maps[1].base(),
                                       c.nz ? nullptr : maps[2].base(), maps[0].step(), maps[0].plane_step(),
                                       c.ndst ? nullptr : dst.base(), dst.step(), dst.plane_step(), c.d, c.method);
            } else {
                st = zotrRemap_16u_C1PV(c.nsrc ? nullptr : cptrs(src), c.s, src.step(), c.r,
                                        c.nx ? nullptr : cptrs(maps[0]), c.ny ? nullptr : cptrs(maps[1]),
                                        c.nz ? nullptr : cptrs(maps[2]), maps[0].step(),
                                        c.ndst ? nullptr : dst.ptrs.data(), dst.step(), c.d, c.method);
            }
            EXPECT_EQ(st, c.want) << c.what << (planar ? " (planes)" : "");
        }
    }
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(dst.at(i, j, k), 4321);
    EXPECT_TRUE(dst.im.guards_intact());
}

// A source of depth 1 goes to the image remap: its statuses, and only the first destination
// plane written; region z and the z maps play no part.
TEST(RemapChecks, OnePlaneSourceGoesToTheImageRemap) {
    Vol<zot8u> src(8, 8, 1);
    for (int b = 0; b < 8; ++b)
        for (int a = 0; a < 8; ++a) src.at(a, b, 0) = zot8u(a + 8 * b);
    Vol<float> maps[3] = {Vol<float>(4, 2, 3), Vol<float>(4, 2, 3), Vol<float>(4, 2, 3)};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i)
                maps[0].at(i, j, k) = float(i + 1), maps[1].at(i, j, k) = float(j + 2),
                maps[2].at(i, j, k) = std::numeric_limits<float>::quiet_NaN();
    Vol<zot8u> dst(4, 2, 3);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i) dst.at(i, j, k) = 200;
    for (bool planar : {false, true}) {
        EXPECT_EQ(call(planar, src, VolumeCuboid{0, 0, 5, 8, 8, 1}, maps, dst, 5), -22);
        EXPECT_EQ(call(planar, src, VolumeCuboid{8, 0, 0, 8, 8, 1}, maps, dst, 2), 29);
        EXPECT_EQ(call(planar, src, VolumeCuboid{0, 0, 5, 8, 8, 1}, maps, dst, 1), 0);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.at(i, j, k), k == 0 ? i + 1 + 8 * (j + 2) : 200);
    }
}

}  // namespace
