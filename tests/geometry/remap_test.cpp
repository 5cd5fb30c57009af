// zotiRemap through the exported entries: the checks and their order (nothing written on a
// failure), the clipping of the region, the lowering of the method for small sources, and every
// type, layout, method and the smooth-edge flag against a per-pixel reference in double that
// states the rule (nearest exactly; the interpolations within a stated bound). Guarded images with
// padded and odd steps; maps with positions inside, outside, on the edges, NaN and huge values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "support/fpregs.h"
#include "support/image.h"
#include "kernels_ref.h"
#include "remap_entries.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;


const auto k8u = ZT_REMAP(8u);
const auto k16u = ZT_REMAP(16u);
const auto k16s = ZT_REMAP(16s);
const auto k32f = ZT_REMAP(32f);
const auto k64f = ZT_REMAP(64f);

// --- checks --------------------------------------------------------------------------------------

TEST(Remap, ChecksInOrderAndNothingWritten) {
    zt::Image<zot8u> src(10, 10, 1), dst(4, 3, 1);
    std::vector<float> mx(4 * 3, 1.0f), my(4 * 3, 1.0f);
    dst.fill(99);
    const int ms = 4 * sizeof(float);
    struct Row {
        const char* what;
        bool nullSrc, nullDst, nullX, nullY;
        ImageSize ss;
        ImageRect roi;
        ImageSize ds;
        int step, mstep, interp;
        StatusCode want;
    } rows[] = {
        {"ok", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 16, ms, 1, StatusOk},
        {"null source with a bad size", true, false, false, false, {0, 10}, {0, 0, 10, 10}, {4, 3}, 16, ms, 1, StatusNullPointer},
        {"null y map", false, false, false, true, {10, 10}, {0, 0, 10, 10}, {4, 3}, 0, ms, 3, StatusNullPointer},
        {"bad size with a bad method", false, false, false, false, {10, 10}, {0, 0, 10, 0}, {4, 3}, 16, ms, 3, StatusBadSize},
        {"negative region origin", false, false, false, false, {10, 10}, {-1, 0, 10, 10}, {4, 3}, 16, ms, 1, StatusBadSize},
        {"empty destination", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 0}, 16, ms, 1, StatusBadSize},
        {"bad method with a zero step", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 0, ms, 5, StatusBadInterpolation},
        {"method 0", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 16, ms, 0, StatusBadInterpolation},
        {"method 8", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 16, ms, 8, StatusBadInterpolation},
        {"flag alone", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 16, ms, InterpSmoothEdge, StatusBadInterpolation},
        {"stray bit 30", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 16, ms, 0x40000001, StatusBadInterpolation},
        {"zero step with the region outside", false, false, false, false, {10, 10}, {10, 0, 5, 5}, {4, 3}, 0, ms, 1, StatusBadStep},
        {"zero map step", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 16, 0, 1, StatusBadStep},
        {"region right of the image", false, false, false, false, {10, 10}, {10, 0, 5, 5}, {4, 3}, 16, ms, 1, StatusRoiNoIntersection},
        {"region below the image", false, false, false, false, {10, 10}, {0, 10, 5, 5}, {4, 3}, 16, ms, 2, StatusRoiNoIntersection},
        {"smooth nearest", false, false, false, false, {10, 10}, {0, 0, 10, 10}, {4, 3}, 16, ms, int(0x80000001u), StatusOk},
    };
    for (const Row& r : rows) {
        dst.fill(99);
        const StatusCode s = zotiRemap_8u_C1R(r.nullSrc ? nullptr : src.ptr(), r.ss, r.step ? src.step() : 0, r.roi,
                                              r.nullX ? nullptr : mx.data(), r.mstep, r.nullY ? nullptr : my.data(),
                                              r.mstep, r.nullDst ? nullptr : dst.ptr(), dst.step(), r.ds, r.interp);
        EXPECT_EQ(s, r.want) << r.what;
        if (r.want != StatusOk)
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), 99) << r.what;
    }
    // A 16-byte-pixel destination row of 2^27 pixels does not fit in 31 bits.
    zt::Image<float> s4(4, 4, 4), d4(1, 1, 4);
    EXPECT_EQ(zotiRemap_32f_C4R(s4.ptr(), {4, 4}, s4.step(), {0, 0, 4, 4}, mx.data(), ms, my.data(), ms, d4.ptr(),
                                d4.step(), {1 << 27, 1}, 1),
              StatusSizeOverflow);
}

// --- references ----------------------------------------------------------------------------------

using zref::clampi;
using zref::cr_kernel;
using zref::l3_kernel;
using zref::lagrange;

struct Region {
    int x0, y0, x1, y1, xl, yl;
};

// The method's value at (x, y) for channel c, with taps clamped to the image where the method
// clamps; *spread is the sum of |weight * sample| and *all the sum of |sample| over the window (the
// scales of rounding errors: a difference of two samples formed first, as in p00 + (p01 - p00) fx,
// or a weight that cancels, carries the error of the larger sample).
template <class T, class C>
double method_value(int m, const zt::Image<T>& s, const Region& g, C x, C y, int c, double* spread, double* all) {
    auto at = [&](i64 cx, i64 cy) { return double(s.at(int(clampi(cx, 0, g.xl)), int(clampi(cy, 0, g.yl)), c)); };
    double v = 0, sp = 0, al = 0;
    auto add = [&](double w, double p) {
        v += w * p;
        sp += std::fabs(w * p);
        al += std::fabs(p);
    };
    if (m == 1) {
        add(1, at(std::min<i64>(i64(std::floor(double(C(x + C(0.5))))), g.x1), std::min<i64>(i64(std::floor(double(C(y + C(0.5))))), g.y1)));
    } else if (m == 2) {
        i64 ix = i64(x), iy = i64(y);
        if (ix == g.xl) --ix;
        if (iy == g.yl) --iy;
        const double fx = double(x) - ix, fy = double(y) - iy;
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) add((k ? fx : 1 - fx) * (j ? fy : 1 - fy), at(ix + k, iy + j));
    } else if (m == 4) {
        const i64 sx = clampi(i64(x) - 1, 0, g.xl - 3), sy = clampi(i64(y) - 1, 0, g.yl - 3);
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                add(lagrange(k, double(x) - sx - 1) * lagrange(j, double(y) - sy - 1), at(sx + k, sy + j));
    } else {
        const i64 ix = i64(std::trunc(double(C(x + C(1e-7))))), iy = i64(std::trunc(double(C(y + C(1e-7)))));
        const double tx = double(x) - ix, ty = double(y) - iy;
        if (m == 6) {
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) add(cr_kernel(tx - (k - 1)) * cr_kernel(ty - (j - 1)), at(ix - 1 + k, iy - 1 + j));
        } else {
            double wx[6], wy[6], sx = 0, sy = 0;
            for (int k = 0; k < 6; ++k) {
                sx += wx[k] = l3_kernel(tx - (k - 2));
                sy += wy[k] = l3_kernel(ty - (k - 2));
            }
            for (int j = 0; j < 6; ++j)
                for (int k = 0; k < 6; ++k) add(wx[k] / sx * wy[j] / sy, at(ix - 2 + k, iy - 2 + j));
        }
    }
    *spread = sp;
    *all = al;
    return v;
}

template <class T, class C>
std::vector<C> coords(std::mt19937& rng, int lo, int hi, int last, int n) {
    std::vector<C> v = {C(lo),      C(hi),          C(lo) - C(0.001), C(hi) + C(0.001), C(lo - 1),
                        C(hi + 1),  C(lo) - C(0.5), C(hi) + C(0.5),   C(last),          C(0),
                        C(2.5),     C(last + 7),    C(-3),            C(1e30),          -C(1e30),
                        std::numeric_limits<C>::quiet_NaN(),         std::numeric_limits<C>::infinity()};
    std::uniform_real_distribution<double> u(lo - 1.7, hi + 1.7);
    while (int(v.size()) < n) v.push_back(C(u(rng)));
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

template <class T>
void fill(zt::Image<T>& im, std::mt19937& rng) {
    if constexpr (std::is_integral_v<T>)
        im.fill_random(rng, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    else
        im.fill_random(rng, -1000, 1000);
}

template <class T, int E, int W>
void check(RemapFn<T> f, int sw, int sh, ImageRect roi, int interp, unsigned seed) {
    using C = Map<T>;
    std::mt19937 rng(seed);
    const int dw = 23, dh = 3;
    zt::Layout lay;
    lay.right_pad = 8 + int(seed % 5) * 3 + 1;  // steps of no particular alignment
    zt::Image<T> src(sw, sh, E, lay), dst(dw, dh, E, lay), old(dw, dh, E);
    zt::Image<C> mx(dw, dh, 1, lay), my(dw, dh, 1, lay);
    fill(src, rng);
    fill(dst, rng);
    old.set_pixels(dst.pixels());
    const int x1 = std::min(roi.x + roi.width, sw) - 1, y1 = std::min(roi.y + roi.height, sh) - 1;
    const Region g{roi.x, roi.y, x1, y1, sw - 1, sh - 1};
    for (int r = 0; r < dh; ++r) {
        const auto xs = coords<T, C>(rng, roi.x, x1, sw - 1, dw);
        const auto ys = coords<T, C>(rng, roi.y, y1, sh - 1, dw);
        for (int c = 0; c < dw; ++c) {
            mx.at(c, r) = xs[c];
            my.at(c, r) = ys[c];
        }
    }
    ASSERT_EQ(f(src.ptr(), {sw, sh}, src.step(), roi, mx.ptr(), mx.step(), my.ptr(), my.step(), dst.ptr(),
                dst.step(), {dw, dh}, interp),
              StatusOk);
    ASSERT_TRUE(dst.guards_intact());
    ASSERT_TRUE(src.guards_intact());
    // The method after lowering; smooth-edge band.
    int m = interp & 0x7FFFFFFF;
    if ((sw < 6 || sh < 6) && m == 16) m = 4;
    if ((sw < 4 || sh < 4) && (m == 4 || m == 6)) m = 2;
    if (sw == 1 || sh == 1) m = 1;
    const bool smooth = interp & InterpSmoothEdge;
    const bool nanGoesIn = (m == 6 || m == 16) && !(m == 16 && std::is_same_v<T, double> && !smooth);
    for (int r = 0; r < dh; ++r)
        for (int i = 0; i < dw; ++i) {
            const C x = mx.at(i, r), y = my.at(i, r);
            const bool xn = x != x, yn = y != y;
            const bool xin = x >= C(g.x0) && x <= C(g.x1), yin = y >= C(g.y0) && y <= C(g.y1);
            int zone;  // 0 unchanged, 1 the method, 2 the band, 3 the clamped path of a NaN
            if (xn || yn)
                zone = nanGoesIn && (xn || xin) && (yn || yin) ? 3 : 0;
            else if (xin && yin)
                zone = 1;
            else if (!smooth || x < C(g.x0) - 1 || x > C(g.x1) + 1 || y < C(g.y0) - 1 || y > C(g.y1) + 1)
                zone = 0;
            else
                zone = 2;
            for (int c = 0; c < E; ++c) {
                const T got = dst.at(i, r, c), was = old.at(i, r, c);
                SCOPED_TRACE(testing::Message() << "method " << m << (smooth ? " smooth" : "") << " pixel " << i
                                                << "," << r << " channel " << c << " at " << double(x) << ","
                                                << double(y));
                if (zone == 0 || c >= W) {
                    ASSERT_EQ(std::memcmp(&got, &was, sizeof(T)), 0);
                    continue;
                }
                if (zone == 3) {
                    if constexpr (std::is_integral_v<T>)
                        ASSERT_EQ(got, T(0));
                    else
                        ASSERT_TRUE(got != got);
                    continue;
                }
                double want, spread, all = 0;
                if (zone == 1) {
                    want = method_value<T, C>(m, src, g, x, y, c, &spread, &all);
                } else {
                    double dx = 0, dy = 0;
                    i64 cx = i64(x), cy = i64(y);
                    if (x < C(g.x0)) cx = g.x0, dx = double(C(g.x0) - x);
                    if (x > C(g.x1)) cx = g.x1, dx = double(x - C(g.x1));
                    if (y < C(g.y0)) cy = g.y0, dy = double(C(g.y0) - y);
                    if (y > C(g.y1)) cy = g.y1, dy = double(y - C(g.y1));
                    const double w = 1 - (1 - dx) * (1 - dy), v = double(src.at(int(cx), int(cy), c));
                    want = (1 - w) * v + w * double(was);
                    spread = std::fabs(v) + std::fabs(double(was));
                }
                if (m == 1 && zone == 1) {  // a copy, bit for bit
                    const T exact = src.at(int(std::min<i64>(i64(std::floor(double(C(x + C(0.5))))), g.x1)),
                                           int(std::min<i64>(i64(std::floor(double(C(y + C(0.5))))), g.y1)), c);
                    ASSERT_EQ(std::memcmp(&got, &exact, sizeof(T)), 0);
                    continue;
                }
                if constexpr (std::is_integral_v<T>) {
                    const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
                    // 8u linear and cubic without smoothing truncate in fixed point; the Lanczos
                    // table approximates the kernel; elsewhere rounding of a single-precision sum.
                    const bool fixed8 = std::is_same_v<T, zot8u> && !smooth && (m == 2 || m == 4) && zone == 1;
                    const double tol = fixed8 ? 1.0 + 1e-4 * spread : 0.5 + (m == 16 ? 1e-3 : 2e-6) * spread;
                    ASSERT_NEAR(double(got), std::min(hi, std::max(lo, want)), tol);
                } else {
                    const double rel = std::is_same_v<T, double> ? (m == 16 ? 1e-12 : 1e-13) : (m == 16 ? 1e-3 : 4e-6);
                    ASSERT_NEAR(double(got), want, rel * (1 + spread + 0.05 * all));
                }
            }
        }
}

template <class T>
void all_layouts(const Entries<T>& e, int sw, int sh, ImageRect roi, int interp, unsigned seed) {
    check<T, 1, 1>(e.c1, sw, sh, roi, interp, seed);
    check<T, 3, 3>(e.c3, sw, sh, roi, interp, seed + 1);
    check<T, 4, 4>(e.c4, sw, sh, roi, interp, seed + 2);
    check<T, 4, 3>(e.ac4, sw, sh, roi, interp, seed + 3);
}

class RemapMethods : public testing::TestWithParam<int> {};

TEST_P(RemapMethods, EveryTypeAndLayout) {
    const int interp = GetParam();
    // A region inside a 13 x 11 source, a region reaching past its corner (clipped), the whole
    // image, and sources small enough to lower the method.
    const ImageRect rois[] = {{3, 2, 6, 5}, {7, 6, 20, 20}, {0, 0, 13, 11}};
    unsigned seed = 100 + unsigned(interp & 0xFF);
    for (const ImageRect& roi : rois) {
        all_layouts(k8u, 13, 11, roi, interp, seed += 10);
        all_layouts(k16u, 13, 11, roi, interp, seed += 10);
        all_layouts(k16s, 13, 11, roi, interp, seed += 10);
        all_layouts(k32f, 13, 11, roi, interp, seed += 10);
        all_layouts(k64f, 13, 11, roi, interp, seed += 10);
    }
    for (ImageSize s : {ImageSize{5, 6}, ImageSize{3, 4}, ImageSize{2, 2}, ImageSize{1, 7}, ImageSize{9, 1}}) {
        all_layouts(k8u, s.width, s.height, {0, 0, s.width, s.height}, interp, seed += 10);
        all_layouts(k32f, s.width, s.height, {0, 0, s.width, s.height}, interp, seed += 10);
        all_layouts(k64f, s.width, s.height, {0, 0, s.width, s.height}, interp, seed += 10);
    }
}

INSTANTIATE_TEST_SUITE_P(AllMethods, RemapMethods,
                         testing::Values(1, 2, 4, 6, 16, int(0x80000001u), int(0x80000002u), int(0x80000004u),
                                         int(0x80000006u), int(0x80000010u)));

// Hand cases through the entries: the clipped region, halves up in nearest, a 10 x 10 source with the
// region (7, 0, 8, 10) giving xMax 9, and each map row feeding only its destination row.
TEST(Remap, HandCases) {
    zt::Image<zot8u> src(10, 10, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) src.at(x, y) = zot8u(10 * y + x);
    const float xs[] = {2.5f, 2.49f, 9.0f, 9.3f, 6.9f, 0.49999997f};
    const float ys[] = {0.5f, 0.0f, 3.0f, 3.0f, 3.0f, 0.0f};
    zot8u d[6] = {200, 200, 200, 200, 200, 200};
    ASSERT_EQ(zotiRemap_8u_C1R(src.ptr(), {10, 10}, src.step(), {0, 0, 10, 10}, xs, 24, ys, 24, d, 6, {6, 1}, 1),
              StatusOk);
    EXPECT_EQ(d[0], 13);
    EXPECT_EQ(d[1], 2);
    EXPECT_EQ(d[2], 39);
    EXPECT_EQ(d[3], 200);
    EXPECT_EQ(d[5], 1);  // 0.49999997 + 0.5 rounds to 1 in single precision
    std::fill(d, d + 6, 200);
    ASSERT_EQ(zotiRemap_8u_C1R(src.ptr(), {10, 10}, src.step(), {7, 0, 8, 10}, xs, 24, ys, 24, d, 6, {6, 1}, 1),
              StatusOk);
    EXPECT_EQ(d[2], 39);   // x = 9 = xMax
    EXPECT_EQ(d[3], 200);  // x = 9.3 beyond xMax
    EXPECT_EQ(d[4], 200);  // x = 6.9 left of xMin 7, though it would round to 7
    // Map row r feeds destination row r only.
    zt::Image<float> mx(3, 2, 1), my(3, 2, 1);
    zt::Image<zot8u> out(3, 2, 1);
    for (int k = 0; k < 3; ++k) {
        mx.at(k, 0) = float(k);
        my.at(k, 0) = 1;
        mx.at(k, 1) = float(k);
        my.at(k, 1) = 5;
    }
    ASSERT_EQ(zotiRemap_8u_C1R(src.ptr(), {10, 10}, src.step(), {0, 0, 10, 10}, mx.ptr(), mx.step(), my.ptr(),
                               my.step(), out.ptr(), out.step(), {3, 2}, 2),
              StatusOk);
    EXPECT_EQ(out.at(2, 0), 12);
    EXPECT_EQ(out.at(2, 1), 52);
    // Lanczos with the flag on a 5 x 5 source runs the smooth-edge cubic: a position in the band
    // blends the region pixel.
    zt::Image<float> s5(5, 5, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) s5.at(x, y) = float(x * x + y);
    float bx = 4.5f, by = 2, o = 10;
    ASSERT_EQ(zotiRemap_32f_C1R(s5.ptr(), {5, 5}, s5.step(), {0, 0, 5, 5}, &bx, 4, &by, 4, &o, 4, {1, 1},
                                int(0x80000010u)),
              StatusOk);
    EXPECT_EQ(o, 0.5f * 10 + 0.5f * 18);
}

// Conversions follow the caller's rounding mode, and the status register comes back as it was.
TEST(Remap, RoundingModeAndStatusRegister) {
    zot16u s[4] = {11, 12, 11, 12};  // 2 x 2; x = 0.5 blends to 11.5
    float x[2] = {0.5f, std::numeric_limits<float>::quiet_NaN()}, y[2] = {0, 0};
    zot16u d[2] = {0, 0};
    const std::uint32_t saved = zt::raw_mxcsr();
    struct Mode {
        std::uint32_t bits;
        int want;
    } modes[] = {{0x0000, 12}, {0x2000, 11}, {0x4000, 12}, {0x6000, 11}};  // even, down, up, zero
    for (const Mode& m : modes) {
        const std::uint32_t csr = (saved & ~0x603Fu) | m.bits;
        zt::raw_set_mxcsr(csr);
        const StatusCode st = zotiRemap_16u_C1R(s, {2, 2}, 4, {0, 0, 2, 2}, x, 8, y, 8, d, 4, {2, 1}, 2);
        const std::uint32_t after = zt::raw_mxcsr();
        zt::raw_set_mxcsr(saved);
        EXPECT_EQ(st, StatusOk);
        EXPECT_EQ(d[0], m.want) << std::hex << m.bits;
        EXPECT_EQ(after, csr) << "status register changed";
    }
}

// Where two NaNs meet, a 32f one-channel linear or cubic pixel keeps the same one wherever it sits
// in a row (the head, body and masked tail of a step, any row), its window in the middle of the
// source or clamped at its edges. The source mixes numbers with NaNs of payloads unique to each
// pixel, and the maps send many destination pixels to each of a few positions (on and near the
// edges too). Every pixel of a position must keep the same bits; the portable build states the
// sums' operand orders (where two NaNs meet, an operation keeps its first operand's), which give
// the NaN kept:
//   linear: the cell (trunc x, trunc y), stepped back at the last column or row; the top row's
//           right tap, its left tap, then the bottom row's right and left taps;
//   cubic:  the window of four from clamp(trunc(c) - 1, 0, last - 3) on each axis; the window's
//           rows 2, 0, 3, 1, and in the first of them that holds a NaN its taps 3, 2, 1, 0.
// The AVX-512 build keeps the compiler's orders: it is held to the same bits at every place only.
TEST(Remap, NaNKeptWhereverThePixelSits32f) {
    const int W = 11, H = 9, dw = 53, dh = 6;
    auto bits_of = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    auto is_nan = [](std::uint32_t u) { return (u & 0x7FFFFFFFu) > 0x7F800000u; };
    // Pixel (x, y): the number 1 + (x + y) % 7 where (5 x + 3 y) % 4 == 0, else the quiet NaN of
    // payload (y << 8) | x.
    auto pixel = [](i64 x, i64 y) -> std::uint32_t {
        if ((5 * x + 3 * y) % 4 == 0) {
            const float f = float(1 + (x + y) % 7);
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            return u;
        }
        return 0x7FC00000u | std::uint32_t(y << 8) | std::uint32_t(x);
    };
    zt::Image<float> src(W, H, 1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t u = pixel(x, y);
            std::memcpy(&src.at(x, y), &u, 4);
        }
    // The positions: the first and last columns and rows, the cubic's clamped starts (c < 1,
    // c > last - 2) and the middle.
    std::vector<std::pair<float, float>> pos;
    for (float x : {0.0f, 0.5f, 1.25f, 2.75f, 5.5f, 8.375f, 9.75f, 10.0f})
        for (float y : {0.0f, 0.625f, 3.25f, 7.5f, 8.0f}) pos.push_back({x, y});
    const int np = int(pos.size());
    auto index = [&](int i, int r) { return (7 * i + 11 * r) % np; };
    std::vector<float> mx(size_t(dw) * dh), my(mx.size());
    for (int r = 0; r < dh; ++r)
        for (int i = 0; i < dw; ++i) mx[size_t(r) * dw + i] = pos[index(i, r)].first, my[size_t(r) * dw + i] = pos[index(i, r)].second;
    auto first_nan = [&](const std::vector<std::pair<i64, i64>>& taps) -> std::uint32_t {
        for (auto [x, y] : taps)
            if (is_nan(pixel(x, y))) return pixel(x, y);
        return 0;  // no NaN: a number
    };
    auto linear_rule = [&](double x, double y) {
        i64 ix = i64(std::trunc(x)), iy = i64(std::trunc(y));
        if (ix == W - 1) --ix;
        if (iy == H - 1) --iy;
        return first_nan({{ix + 1, iy}, {ix, iy}, {ix + 1, iy + 1}, {ix, iy + 1}});
    };
    auto cubic_rule = [&](double x, double y) {
        const i64 sx = std::clamp<i64>(i64(std::trunc(x)) - 1, 0, W - 4), sy = std::clamp<i64>(i64(std::trunc(y)) - 1, 0, H - 4);
        std::vector<std::pair<i64, i64>> taps;
        for (int r : {2, 0, 3, 1})
            for (int j : {3, 2, 1, 0}) taps.push_back({sx + j, sy + r});
        return first_nan(taps);
    };
    struct Method {
        const char* what;
        int interp;
        std::function<std::uint32_t(double, double)> rule;
    } methods[] = {{"linear", 2, linear_rule}, {"cubic", 4, cubic_rule}};
    for (const Method& m : methods) {
        zt::Image<float> dst(dw, dh, 1);
        ASSERT_EQ(zotiRemap_32f_C1R(src.ptr(), {W, H}, src.step(), {0, 0, W, H}, mx.data(), dw * 4, my.data(), dw * 4,
                                    dst.ptr(), dst.step(), {dw, dh}, m.interp),
                  StatusOk);
        std::vector<std::uint32_t> seen(np, 0);
        std::vector<bool> have(np, false);
        int nans = 0;
        for (int r = 0; r < dh; ++r)
            for (int i = 0; i < dw; ++i) {
                const int k = index(i, r);
                const std::uint32_t b = bits_of(dst.at(i, r));
                if (!have[k]) seen[k] = b, have[k] = true;
                EXPECT_EQ(b, seen[k]) << m.what << " pixel " << i << "," << r << " position " << pos[k].first << ","
                                      << pos[k].second;
#ifdef ZOT_EMULATED_AVX512
                const std::uint32_t want = m.rule(pos[k].first, pos[k].second);
                if (want) EXPECT_EQ(b, want) << std::hex << m.what << " pixel " << i << "," << r;
                else EXPECT_FALSE(is_nan(b)) << m.what << " pixel " << i << "," << r;
#endif
                nans += is_nan(b);
            }
        EXPECT_GT(nans, dw * dh / 2) << m.what;
    }
}

}  // namespace
