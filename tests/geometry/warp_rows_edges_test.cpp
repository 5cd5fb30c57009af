// Catmull-Rom and Lanczos rows, and the smooth-edge forms of every method, against references in
// double that state each rule: the kernels from their definitions (Catmull-Rom by distance, Lanczos
// from the sine), taps clamped to the image, the zones and the band's blend of one region pixel.
// Integer results must equal the reference rounded, except within 1e-3 of a half where either
// neighbour is allowed (the window-inside paths round ties to even, the clamped ones halves up, and
// the Lanczos table is an approximation); floats within a stated bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "geometry/warp/rows.h"
#include "kernels_ref.h"
#include "support/image.h"

using zot::warp::Bounds;
using zot::warp::CatmullRom;
using zot::warp::CubicS;
using zot::warp::Lanczos3;
using zot::warp::LinearS;
using zot::warp::method_row;
using zot::warp::NearestHalfUp;

namespace {

using i64 = std::int64_t;
// Selects the reference rule and tolerance at run time, while the row code under test is chosen by
// a separate template type, so each call must pair the two correctly.
enum class M { CR, L3, NN, Lin, Cub };

using zref::clampi;
using zref::cr_kernel;
using zref::l3_kernel;
using zref::lagrange;

// Reference value of method m at (x, y), channel c; `scale` receives the sum of |weight * sample|.
template <class T, class C>
double ref_value(M m, const zt::Image<T>& s, const Bounds& b, C x, C y, int c, double* scale) {
    // Taps clamp to the image (0 to xLast, 0 to yLast), not to the region, so a position at the
    // region's edge may still draw on pixels outside the region.
    auto at = [&](i64 cx, i64 cy) { return double(s.at(int(clampi(cx, 0, b.xLast)), int(clampi(cy, 0, b.yLast)), c)); };
    double v = 0;
    *scale = 0;
    if (m == M::NN) {
        // The half is added in the coordinate's own type before flooring, so that the reference
        // sees the same rounding of the sum as single-precision maps do. The cap is the region's
        // last column, not the image's.
        const i64 ix = std::min<i64>(i64(std::floor(double(C(x + C(0.5))))), b.xMax);
        const i64 iy = std::min<i64>(i64(std::floor(double(C(y + C(0.5))))), b.yMax);
        *scale = std::fabs(at(ix, iy));
        return at(ix, iy);
    }
    if (m == M::Lin) {
        i64 ix = i64(x), iy = i64(y);
        // On the last column the pair steps back by one: with xLast = 10 and x = 10 the cell is 9
        // and fx is 1, so the full weight lands on column 10.
        if (ix == b.xLast) --ix;
        if (iy == b.yLast) --iy;
        const double fx = double(x) - ix, fy = double(y) - iy;
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const double w = (k ? fx : 1 - fx) * (j ? fy : 1 - fy), p = at(ix + k, iy + j);
                v += w * p;
                *scale += std::fabs(w * p);
            }
        return v;
    }
    if (m == M::Cub) {
        // The four-tap window slides to stay inside the image instead of repeating edge pixels. At
        // x = 0.5 it starts at column 0, not -1. The upper limit xLast - 3 needs an image of at
        // least four columns and rows.
        const i64 sx = clampi(i64(x) - 1, 0, b.xLast - 3), sy = clampi(i64(y) - 1, 0, b.yLast - 3);
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                // The argument is measured from the window's second node, so it leaves 0..1 when
                // the window has slid: x = 0.5 with sx = 0 gives -0.5, and x = xLast gives 2.
                const double w = lagrange(k, double(x) - sx - 1) * lagrange(j, double(y) - sy - 1);
                v += w * at(sx + k, sy + j);
                *scale += std::fabs(w * at(sx + k, sy + j));
            }
        return v;
    }
    // Cell: the coordinate plus 1e-7 in its own precision, truncated.
    const i64 ix = i64(std::trunc(double(C(x + C(1e-7))))), iy = i64(std::trunc(double(C(y + C(1e-7)))));
    // The fraction is taken from the unshifted coordinate, so it can be slightly negative:
    // 4.99999995 in double falls in cell 5 with a fraction of -5e-8.
    const double tx = double(x) - ix, ty = double(y) - iy;
    if (m == M::CR) {
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                // Tap k sits k - 1 pixels from the cell, and the kernel takes the signed distance
                // to it. At fraction 0.5 the distances are 1.5, 0.5, -0.5 and -1.5.
                const double w = cr_kernel(tx - (k - 1)) * cr_kernel(ty - (j - 1));
                v += w * at(ix - 1 + k, iy - 1 + j);
                *scale += std::fabs(w * at(ix - 1 + k, iy - 1 + j));
            }
        return v;
    }
    // The six Lanczos weights of an axis do not sum exactly to one, so both sums are collected and
    // divided out below. A flat image then keeps its value.
    double wx[6], wy[6], sx = 0, sy = 0;
    for (int k = 0; k < 6; ++k) {
        wx[k] = l3_kernel(tx - (k - 2));
        wy[k] = l3_kernel(ty - (k - 2));
        sx += wx[k];
        sy += wy[k];
    }
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 6; ++k) {
            const double w = wx[k] / sx * wy[j] / sy;
            v += w * at(ix - 2 + k, iy - 2 + j);
            *scale += std::fabs(w * at(ix - 2 + k, iy - 2 + j));
        }
    return v;
}

// Compares one channel with its reference. The tolerance grows with scale, the sum of absolute
// contributions, because large terms of opposite sign can cancel to a small result that still
// carries their rounding error.
template <class T>
void expect_close(T got, double want, double scale, M m, const char* what, int i) {
    if constexpr (std::is_integral_v<T>) {
        const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
        const double tol = m == M::L3 ? 3e-4 * scale + 1e-3 : 1e-5 * scale + 1e-3;
        // Overshoot is saturated before comparing, so a reference of -15.9 is expected as 0 in an
        // unsigned type.
        const double c = std::min(hi, std::max(lo, want));
        // For Lanczos the distance to the unrounded value is bounded, not the rounding direction.
        // A scale of 1000 gives a tolerance of 0.301 on top of the half.
        if (m == M::L3) {  // the tabulated kernel of the window-inside path approximates L
            EXPECT_NEAR(double(got), c, 0.5 + tol) << what << " pixel " << i << " scale " << scale;
            return;
        }
        // Close to a half, both neighbours pass: 2.5 accepts 2 or 3. Elsewhere the rounded value
        // must match exactly.
        if (std::fabs(c - std::floor(c) - 0.5) < tol)
            EXPECT_TRUE(double(got) == std::floor(c) || double(got) == std::floor(c) + 1)
                << what << " pixel " << i << " got " << double(got) << " want " << want;
        else
            EXPECT_EQ(double(got), std::floor(c + 0.5)) << what << " pixel " << i << " want " << want;
    } else {
        // Double keeps the tight 1e-12 bound even for Lanczos; the wide 3e-4 bound applies to
        // Lanczos in single precision only.
        const double tol = (m == M::L3 && !std::is_same_v<T, double> ? 3e-4 : std::is_same_v<T, double> ? 1e-12 : 2e-6) *
                           (1 + scale);
        EXPECT_NEAR(double(got), want, tol) << what << " pixel " << i;
    }
}

// Runs one row of 160 positions and checks each pixel by the zone its position falls in. E is the
// number of channels stored per pixel and W the number written, so E = 4 with W = 3 must leave the
// fourth channel alone.
template <class Meth, class T, int E, int W, bool Smooth>
void check(M m, const Bounds& b, const char* what) {
    using C = zot::warp::Coord<T>;
    std::mt19937 rng(77 + E + 3 * int(m));
    const int sw = b.xLast + 1, sh = b.yLast + 1, n = 160;
    zt::Image<T> src(sw, sh, E);
    if constexpr (std::is_integral_v<T>)
        src.fill_random(rng, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    else
        src.fill_random(rng, -1000, 1000);
    // The margin of 1.6 is wider than the one-pixel band, so random positions land inside the
    // region, in the band and beyond it.
    std::uniform_real_distribution<double> ux(b.xMin - 1.6, b.xMax + 1.6), uy(b.yMin - 1.6, b.yMax + 1.6);
    std::vector<C> xs, ys;
    // Region limits, band limits, halves and a value just below 2. In float, 1.99999988 plus 1e-7
    // rounds to 2 and moves to cell 2, whereas in double it stays in cell 1.
    const double special[] = {double(b.xMin), double(b.xMax), b.xMin - 1.0, b.xMax + 1.0, b.xMin - 0.5,
                              b.xMax + 0.25, 0.5, double(b.xLast), b.xLast - 0.5, 1.99999988, 2.5};
    for (double v : special) {
        // Each special value makes two pixels: first as x with a random y, then as y with a random
        // x. The pushes are interleaved, but both vectors end each turn at equal length.
        xs.push_back(C(v));
        ys.push_back(C(uy(rng)));
        // A value too far below the region for y is replaced by yMax: with yMax = 6, a special
        // value of 10 becomes 6.
        ys.push_back(C(v < b.yMax + 1 ? v : b.yMax));
        xs.push_back(C(ux(rng)));
    }
    // Four positions that are not a number: x alone, both, y alone, and x with a y half a pixel
    // above the region. The last must leave the pixel unchanged, as its valid coordinate is
    // outside.
    xs.push_back(std::numeric_limits<C>::quiet_NaN());
    ys.push_back(C(b.yMin));
    xs.push_back(std::numeric_limits<C>::quiet_NaN());
    ys.push_back(std::numeric_limits<C>::quiet_NaN());
    xs.push_back(C(b.xMin));
    ys.push_back(std::numeric_limits<C>::quiet_NaN());
    xs.push_back(std::numeric_limits<C>::quiet_NaN());
    ys.push_back(C(b.yMin - 0.5));
    while (int(xs.size()) < n) {
        xs.push_back(C(ux(rng)));
        ys.push_back(C(uy(rng)));
    }
    zt::Image<T> dst(n, 1, E), old(n, 1, E);
    if constexpr (std::is_integral_v<T>)
        dst.fill_random(rng, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    else
        dst.fill_random(rng, -1000, 1000);
    // Keeps the destination as it was before the call; both the unchanged check and the band's
    // blend need it.
    old.set_pixels(dst.pixels());
    method_row<Meth, T, E, W, Smooth>(src.ptr(), src.step(), dst.ptr(), xs.data(), ys.data(), n, b);
    for (int i = 0; i < n; ++i) {
        const C x = xs[i], y = ys[i];
        const bool xn = x != x, yn = y != y;
        const bool xin = x >= C(b.xMin) && x <= C(b.xMax), yin = y >= C(b.yMin) && y <= C(b.yMax);
        // Catmull-Rom and Lanczos treat a coordinate that is not a number as inside the region,
        // except plain Lanczos in double, which leaves the pixel unchanged as the other methods
        // do.
        const bool nanInside = (m == M::CR || m == M::L3) && !(m == M::L3 && std::is_same_v<T, double> && !Smooth);
        // 0 unchanged, 1 method, 2 band
        int zone;
        if (xn || yn)
            zone = nanInside && (xn || xin) && (yn || yin) ? 1 : 0;
        else if (xin && yin)
            zone = 1;
        else if (!Smooth || x < C(b.xMin) - 1 || x > C(b.xMax) + 1 || y < C(b.yMin) - 1 || y > C(b.yMax) + 1)
            zone = 0;
        else
            zone = 2;
        for (int c = 0; c < E; ++c) {
            const T got = dst.at(i, 0, c);
            // Compared as bytes, so an untouched channel must keep its exact bit pattern.
            if (zone == 0 || c >= W) {
                EXPECT_EQ(std::memcmp(&got, &old.at(i, 0, c), sizeof(T)), 0) << what << " pixel " << i;
                continue;
            }
            if (zone == 1 && (xn || yn)) {  // the clamped path of a position that is not a number
                if constexpr (std::is_integral_v<T>)
                    EXPECT_EQ(got, T(0)) << what << " pixel " << i;
                else
                    EXPECT_TRUE(got != got) << what << " pixel " << i;
                continue;
            }
            double want, scale;
            if (zone == 1) {
                want = ref_value<T, C>(m, src, b, x, y, c, &scale);
            } else {
                // The band uses the nearest region pixel and the distance outside on each axis. A
                // coordinate that is within its range is truncated, not rounded, so x = 2.9 reads
                // column 2.
                double dx = 0, dy = 0;
                i64 cx, cy;
                if (x < C(b.xMin)) cx = b.xMin, dx = double(C(b.xMin) - x);
                else if (x > C(b.xMax)) cx = b.xMax, dx = double(x - C(b.xMax));
                else cx = i64(x);
                if (y < C(b.yMin)) cy = b.yMin, dy = double(C(b.yMin) - y);
                else if (y > C(b.yMax)) cy = b.yMax, dy = double(y - C(b.yMax));
                else cy = i64(y);
                // The destination's share is 0 at the region's edge and reaches 1 one pixel out.
                // With dx = dy = 0.5 it is 0.75.
                const double w = 1 - (1 - dx) * (1 - dy);
                const double v = double(src.at(int(cx), int(cy), c)), d = double(old.at(i, 0, c));
                want = (1 - w) * v + w * d;
                scale = std::fabs(v) + std::fabs(d);
            }
            SCOPED_TRACE(testing::Message() << "x " << double(x) << " y " << double(y) << " E " << E << " size " << sizeof(T));
            expect_close<T>(got, want, scale, m, what, i);
        }
    }
    EXPECT_TRUE(dst.guards_intact()) << what;
}

template <class Meth, bool Smooth>
void sweep(M m, const char* what) {
    // A region smaller than an 11 x 9 image, and the whole image.
    for (const Bounds& b : {Bounds{2, 3, 7, 6, 10, 8}, Bounds{0, 0, 10, 8, 10, 8}}) {
        // In the first region six taps span columns 0 to 10 at most, so nothing clamps in x; the
        // whole-image region brings clamping on all sides.
        check<Meth, zot8u, 1, 1, Smooth>(m, b, what);
        check<Meth, zot8u, 4, 3, Smooth>(m, b, what);
        check<Meth, zot16u, 3, 3, Smooth>(m, b, what);
        check<Meth, zot16s, 4, 4, Smooth>(m, b, what);
        check<Meth, float, 1, 1, Smooth>(m, b, what);
        check<Meth, float, 4, 3, Smooth>(m, b, what);
        check<Meth, double, 3, 3, Smooth>(m, b, what);
    }
}

TEST(WarpRowsEdges, CatmullRom) { sweep<CatmullRom, false>(M::CR, "catmull-rom"); }
TEST(WarpRowsEdges, CatmullRomSmooth) { sweep<CatmullRom, true>(M::CR, "catmull-rom smooth"); }
TEST(WarpRowsEdges, Lanczos) { sweep<Lanczos3, false>(M::L3, "lanczos"); }
TEST(WarpRowsEdges, LanczosSmooth) { sweep<Lanczos3, true>(M::L3, "lanczos smooth"); }
TEST(WarpRowsEdges, NearestSmooth) { sweep<NearestHalfUp, true>(M::NN, "nearest smooth"); }
TEST(WarpRowsEdges, LinearSmooth) { sweep<LinearS, true>(M::Lin, "linear smooth"); }
TEST(WarpRowsEdges, CubicSmooth) { sweep<CubicS, true>(M::Cub, "cubic smooth"); }

// One 8u C1 pixel of method Meth on a given image.
template <class Meth, bool Smooth>
int one(const zt::Image<zot8u>& s, Bounds b, float x, float y, zot8u d) {
    // The parameter d enters as the old destination value and is overwritten in place; x and y
    // serve as maps of one element.
    method_row<Meth, zot8u, 1, 1, Smooth>(s.ptr(), s.step(), &d, &x, &y, 1, b);
    return d;
}

TEST(WarpRowsEdges, HandCases) {
    // Catmull-Rom: taps 5, 5, 0, 0 at fraction 0.5 give 2.5: 2 on the window-inside path (ties to
    // even), 3 on the clamped path (halves up).
    zt::Image<zot8u> a(8, 8, 1);
    for (int y = 0; y < 8; ++y) {
        a.at(1, y) = 5;
        a.at(2, y) = 5;
    }
    const Bounds all{0, 0, 7, 7, 7, 7};
    EXPECT_EQ((one<CatmullRom, false>(a, all, 2.5f, 4, 0)), 2);
    zt::Image<zot8u> b(8, 8, 1);
    // At x = 0.5 the taps are columns -1 to 2, and the first clamps to 0, which again gives 5, 5,
    // 0, 0.
    for (int y = 0; y < 8; ++y) b.at(0, y) = 5;
    EXPECT_EQ((one<CatmullRom, false>(b, all, 0.5f, 4, 0)), 3);
    // Overshoot 0, 0, 0, 255 at 0.5: -15.9375, stored as 0 in 8u and -16 in 16s (clamped path).
    zt::Image<zot16s> e(8, 8, 1);
    for (int y = 0; y < 8; ++y) e.at(7, y) = 255;
    zot16s o = 1;
    float x = 5.5f, y = 4;
    method_row<CatmullRom, zot16s, 1, 1, false>(e.ptr(), e.step(), &o, &x, &y, 1, all);
    EXPECT_EQ(o, -16);
    // Smooth band: region [2, 5]^2, source (2, 3) = 100, destination 200, x = 1.25, y = 3: 175.
    zt::Image<zot8u> c(8, 8, 1);
    c.at(2, 3) = 100;
    const Bounds reg{2, 2, 5, 5, 7, 7};
    // The position is 0.75 outside, so 0.25 * 100 + 0.75 * 200 = 175. No kernel takes part, hence
    // the same answer for Lanczos.
    EXPECT_EQ((one<CatmullRom, true>(c, reg, 1.25f, 3, 200)), 175);
    EXPECT_EQ((one<Lanczos3, true>(c, reg, 1.25f, 3, 200)), 175);
    // 8u blends: x = xMax + 0.25, v = 200, d = 0: 150; corner half a pixel out both ways: 40.
    zt::Image<zot8u> g(6, 6, 1);
    g.at(5, 2) = 200;
    g.at(0, 0) = 100;
    EXPECT_EQ((one<LinearS, true>(g, Bounds{0, 0, 5, 5, 5, 5}, 5.25f, 2, 0)), 150);
    // The destination's share is 0.75 here: 0.25 * 100 + 0.75 * 20 = 40.
    EXPECT_EQ((one<NearestHalfUp, true>(g, Bounds{0, 0, 5, 5, 5, 5}, -0.5f, -0.5f, 20)), 40);
    // Ties of the band under the default mode: 0.5 and 1.5 go to even.
    g.at(5, 3) = 1;
    g.at(5, 4) = 3;
    EXPECT_EQ((one<CubicS, true>(g, Bounds{0, 0, 5, 5, 5, 5}, 5.5f, 3, 0)), 0);
    EXPECT_EQ((one<CubicS, true>(g, Bounds{0, 0, 5, 5, 5, 5}, 5.5f, 4, 0)), 2);
    // Smooth cubic 8u on the step edge: 114 (the single-precision cubic 113.70 rounded).
    zt::Image<zot8u> st(8, 8, 1);
    for (int yy = 0; yy < 8; ++yy)
        for (int xx = 4; xx < 8; ++xx) st.at(xx, yy) = 255;
    // The window is columns 2 to 5 at fraction 0.45; the two bright columns weigh about 0.506 and
    // -0.060, and 0.446 * 255 gives 113.70.
    EXPECT_EQ((one<CubicS, true>(st, all, 3.45f, 3, 0)), 114);
    // Nearest inside rounds halves up, the band truncates: x = 2.5 takes column 3.
    zt::Image<zot8u> r(6, 2, 1);
    for (int k = 0; k < 6; ++k) r.at(k, 0) = zot8u(10 * k);
    EXPECT_EQ((one<NearestHalfUp, true>(r, Bounds{0, 0, 5, 1, 5, 1}, 2.5f, 0, 0)), 30);
    EXPECT_EQ((one<NearestHalfUp, true>(r, Bounds{0, 0, 5, 1, 5, 1}, 2.4999f, 0, 0)), 20);
}

TEST(WarpRowsEdges, LanczosTableAndTaps) {
    // The table holds the kernel at steps of 1/100 pixel: entry 50 is its value at distance 0.5,
    // and entries 100, 200 and 300 are its zeros.
    const float* t = zot::warp::rows::tblL3();
    struct Row {
        int j;
        double v;
    } rows[] = {{0, 1},           {1, 0.999817193},      {25, 0.890067041},    {50, 0.607927084},
                {75, 0.270189792}, {125, -0.132871017},  {137, -0.147255003},  {150, -0.135094911},
                {175, -0.0677913502}, {225, 0.0300210901}, {250, 0.0243170895}, {275, 0.00735592004},
                {299, 0.00001118}, {100, 0},              {200, 0},             {300, 0}};
    for (const Row& r : rows) EXPECT_NEAR(t[r.j], r.v, 1e-7) << r.j;
    // Entries from 300 on must be exactly zero, not merely close.
    for (int j = 300; j < 304; ++j) EXPECT_EQ(t[j], 0.0f);
    struct Taps {
        double c;
        // Six taps start two before the cell and clamp to 0..9: 8.7 is in cell 8, so 10 and 11
        // become 9. The last row pins the result for a coordinate that is not a number.
        int want[6];
    } taps[] = {{0.5, {0, 0, 0, 1, 2, 3}}, {8.7, {6, 7, 8, 9, 9, 9}}, {4.99999995, {3, 4, 5, 6, 7, 8}},
                {0, {0, 0, 0, 1, 2, 3}},   {std::nan(""), {9, 9, 0, 0, 0, 0}}};
    for (const Taps& tp : taps) {
        int got[6];
        zot::warp::rows::clamp_taps<6, 2>(10, got, tp.c);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], tp.want[k]) << tp.c << " tap " << k;
    }
    int cr[4];
    zot::warp::rows::clamp_taps<4, 1>(5, cr, 3.5);
    EXPECT_EQ(cr[0], 2);
    EXPECT_EQ(cr[3], 4);
    // The 1e-7 shift moves 2.99999995 into cell 3, so its taps start at 2 just as for 3.5.
    zot::warp::rows::clamp_taps<4, 1>(5, cr, 2.99999995);
    EXPECT_EQ(cr[0], 2);
    EXPECT_EQ(cr[1], 3);
}

}  // namespace
