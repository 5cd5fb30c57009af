// Edge smoothing of warped quadrangles and its pixel blend: hand-computed blends per element type,
// the pixels an edge walk changes (against the crossing computed independently per row or column),
// edges the walk must leave alone, and guarded images so that no blend reads or writes outside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/warp/smooth.h"
#include "support/image.h"

using zot::warp::SmoothBorder;
using zot::warp::SmoothPel;

namespace {

template <class T>
T blend_of(int code, T p, T q, double a, double b) {
    zt::Image<T> im(2, 1, 1);
    im.at(0, 0) = p;
    im.at(1, 0) = q;
    SmoothPel(im.ptr(), im.step(), code, 0, 0, 1, 0, a, b);
    EXPECT_EQ(im.at(1, 0), q) << "the other pixel is only read";
    EXPECT_TRUE(im.guards_intact());
    return im.at(0, 0);
}

TEST(WarpSmooth, PelRoundingPerType) {
    // 8u and 16u: halves up; 16s: halves away from zero; floats not rounded to an integer.
    EXPECT_EQ(blend_of<zot8u>(0x00, 0, 255, 0.5, 0.5), 128);
    EXPECT_EQ(blend_of<zot8u>(0x00, 0, 1, 0.5, 0.5), 1);
    EXPECT_EQ(blend_of<zot8u>(0x00, 200, 100, 0.25, 0.75), 125);
    EXPECT_EQ(blend_of<zot8u>(0x00, 10, 20, 0.3, 0.7), 17);
    EXPECT_EQ(blend_of<zot16u>(0x10, 65535, 0, 0.5, 0.5), 32768);
    EXPECT_EQ(blend_of<zot16u>(0x28, 1, 2, 0.5, 0.5), 2) << "unknown element part taken as 16u";
    EXPECT_EQ(blend_of<zot16s>(0x20, -3, -4, 0.5, 0.5), -4);
    EXPECT_EQ(blend_of<zot16s>(0x20, 3, 4, 0.5, 0.5), 4);
    EXPECT_EQ(blend_of<zot16s>(0x20, -32768, 32767, 0.5, 0.5), -1);
    EXPECT_EQ(blend_of<zot16s>(0x20, 0, 0, 0.5, 0.5), 0);
    EXPECT_EQ(blend_of<float>(0x08, 1.0f, 2.0f, 0.3, 0.7), float(0.3 * 1.0 + 0.7 * 2.0));
    EXPECT_EQ(blend_of<double>(0x18, 1.0, 2.0, 0.3, 0.7), std::fma(0.3, 1.0, 0.7 * 2.0));
    // 32f: the blend is formed in double and rounded once to single precision.
    const float p = 16777216.0f, q = 16777218.0f;  // neighbours 2 apart at 2^24
    EXPECT_EQ(blend_of<float>(0x08, p, q, 0.75, 0.25), 16777216.0f);
    EXPECT_EQ(blend_of<float>(0x08, p, q, 0.25, 0.75), 16777218.0f);
}

TEST(WarpSmooth, PelLayouts) {
    // Interleaved layouts blend every channel, the fourth of C4 included; plane layouts each plane.
    struct Case {
        int code, ch;
    } cases[] = {{0x00, 1}, {0x01, 3}, {0x04, 4}, {0x02, 4}, {0x06, 4}};
    for (const Case& c : cases) {
        zt::Image<zot8u> im(3, 2, c.ch);
        for (int k = 0; k < c.ch; ++k) {
            im.at(2, 0, k) = zot8u(10 * k);
            im.at(1, 1, k) = zot8u(10 * k + 100);
        }
        SmoothPel(im.ptr(), im.step(), c.code, 2, 0, 1, 1, 0.5, 0.5);
        for (int k = 0; k < c.ch; ++k) EXPECT_EQ(im.at(2, 0, k), 10 * k + 50) << c.code;
        EXPECT_TRUE(im.guards_intact());
    }
    for (int planes : {3, 4}) {
        std::vector<zt::Image<zot16s>*> ims;
        void* ptrs[4];
        for (int k = 0; k < planes; ++k) {
            ims.push_back(new zt::Image<zot16s>(2, 2, 1, zt::Layout{}));
            ims[k]->at(0, 1) = zot16s(-100 * k);
            ims[k]->at(1, 1) = zot16s(-100 * k - 7);
            ptrs[k] = ims[k]->ptr();
        }
        // The planes share one step: the images above have equal layouts.
        SmoothPel(ptrs, ims[0]->step(), 0x20 | (planes == 3 ? 3 : 5), 0, 1, 1, 1, 0.5, 0.5);
        for (int k = 0; k < planes; ++k) {
            EXPECT_EQ(ims[k]->at(0, 1), -100 * k - 4) << "plane " << k;
            EXPECT_TRUE(ims[k]->guards_intact());
            delete ims[k];
        }
    }
}

// Fills an 8u image with distinct values per pixel.
void pattern(zt::Image<zot8u>& im) {
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            for (int c = 0; c < im.channels(); ++c)
                im.at(x, y, c) = zot8u((x * 37 + y * 101 + c * 53) % 251);
}

TEST(WarpSmooth, ShallowTopEdge) {
    // Orientation 1, top edge (0, 0) -> (10, 1): at column x the edge lies at e = x / 10, so pixel
    // (x, 0), outside, becomes (x p + (10 - x) q) / 10 rounded half up, p itself and q the pixel
    // below (an exact half may go either way: the weights are rounded doubles). The other three
    // sides are vertical or horizontal and left alone; columns 0 and 10 are skipped (the edge
    // passes through the centres there).
    for (int ch : {1, 3, 4}) {
        zt::Image<zot8u> im(12, 6, ch);
        pattern(im);
        zt::Image<zot8u> before(12, 6, ch);
        before.set_pixels(im.pixels());
        const double quad[8] = {0, 0, 10, 1, 10, 5, 0, 5};
        SmoothBorder(im.ptr(), im.step(), ch == 1 ? 0 : ch == 3 ? 1 : 4, quad, {0, 0}, {11, 5}, 1);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                for (int c = 0; c < ch; ++c) {
                    const int got = im.at(x, y, c), old = before.at(x, y, c);
                    if (y != 0 || x < 1 || x > 9) {
                        EXPECT_EQ(got, old) << x << "," << y << " channel " << c;
                        continue;
                    }
                    const std::int64_t num = std::int64_t(x) * old + (10 - x) * before.at(x, 1, c);
                    const std::int64_t up = (num + 5) / 10;
                    if (num % 10 == 5)
                        EXPECT_TRUE(got == up || got == up - 1) << x << " channel " << c;
                    else
                        EXPECT_EQ(got, up) << x << " channel " << c;
                }
        EXPECT_TRUE(im.guards_intact());
    }
}

TEST(WarpSmooth, HandValuesOfTheTopEdge) {
    // Pixel (5, 0) 0, (5, 1) 255: a = b = 0.5 gives 128. Pixel (2, 0) 100, (2, 1) 200: 0.2 * 100
    // + 0.8 * 200 = 180.
    zt::Image<zot8u> im(11, 3, 1);
    im.at(5, 1) = 255;
    im.at(2, 0) = 100;
    im.at(2, 1) = 200;
    const double quad[8] = {0, 0, 10, 1, 10, 2, 0, 2};
    SmoothBorder(im.ptr(), im.step(), 0, quad, {0, 0}, {10, 2}, 1);
    EXPECT_EQ(im.at(5, 0), 128);
    EXPECT_EQ(im.at(2, 0), 180);
    EXPECT_EQ(im.at(0, 0), 0);
    EXPECT_EQ(im.at(10, 0), 0);
}

// A slanted quadrangle in both corner orders, 32f: every changed pixel is the one just outside an
// edge's crossing, blended with the one just inside, the crossings computed per row or column from
// the edge's end points (exact corners, so no clipping moves them).
TEST(WarpSmooth, BothOrientationsMatchTheCrossings) {
    const double q[8] = {3, 1, 13, 4, 10, 14, 1, 9};  // positive corner products
    const int W = 16, H = 16;
    for (int orient = 1; orient >= 0; --orient) {
        double qq[8];
        for (int k = 0; k < 4; ++k) {
            const int s = orient ? k : 3 - k;
            qq[2 * k] = q[2 * s];
            qq[2 * k + 1] = q[2 * s + 1];
        }
        zt::Image<float> im(W, H, 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) im.at(x, y) = float(x + 100 * y);
        zt::Image<float> want(W, H, 1);
        want.set_pixels(im.pixels());
        // Reference: for each edge, along its longer axis, e the exact crossing; the outer pixel
        // is the candidate on the side away from the quadrangle's centre.
        const double cx = (q[0] + q[2] + q[4] + q[6]) / 4, cy = (q[1] + q[3] + q[5] + q[7]) / 4;
        for (int k = 0; k < 4; ++k) {
            const double px = qq[2 * k], py = qq[2 * k + 1];
            const double qx = qq[(2 * k + 2) % 8], qy = qq[(2 * k + 3) % 8];
            const bool steep = std::fabs(qy - py) > std::fabs(qx - px);
            const double lo = steep ? std::min(py, qy) : std::min(px, qx);
            const double hi = steep ? std::max(py, qy) : std::max(px, qx);
            for (int i = int(std::ceil(lo)); i <= int(std::floor(hi)); ++i) {
                const double e = steep ? px + (i - py) * (qx - px) / (qy - py)
                                       : py + (i - px) * (qy - py) / (qx - px);
                if (e == std::floor(e)) continue;
                const int f = int(std::floor(e)), c = f + 1;
                // The quadrangle's centre lies on the inner side of the crossing.
                const double centre = steep ? cx : cy;
                const bool ceilOut = centre < e;
                const int m = ceilOut ? c : f, n = ceilOut ? f : c;
                const double a = std::fabs(e - m), b = std::fabs(e - n);
                float& w = steep ? want.at(m, i) : want.at(i, m);
                const float o = steep ? want.at(n, i) : want.at(i, n);
                w = float(a * double(w) + b * double(o));
            }
        }
        SmoothBorder(im.ptr(), im.step(), 0x08, qq, {0, 0}, {W - 1, H - 1}, orient);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_NEAR(im.at(x, y), want.at(x, y), 1e-3 * (1 + std::fabs(want.at(x, y))))
                    << "orientation " << orient << " at " << x << "," << y;
        EXPECT_TRUE(im.guards_intact());
    }
}

TEST(WarpSmooth, LeftAlone) {
    struct Case {
        const char* what;
        double q[8];
        int l, t, r, b;
    } cases[] = {
        {"axis-aligned rectangle", {2, 2, 8, 2, 8, 6, 2, 6}, 0, 0, 9, 9},
        {"clipped to a segment", {5, -4, 9, 0, 5, 4, 1, 0}, 0, 0, 9, 0},
        {"clipped to a point", {9, 3, 11, 5, 9, 7, 7, 5}, 0, 0, 7, 9},
        {"wholly outside", {20, 0, 30, 2, 28, 9, 21, 8}, 0, 0, 9, 9},
        // A diamond much larger than the region: every clipped edge lies on the region's border.
        {"covers the region", {5, -20, 30, 5, 5, 30, -20, 5}, 0, 0, 9, 9},
    };
    for (const Case& c : cases) {
        zt::Image<zot16u> im(10, 10, 3);
        std::mt19937 rng(7);
        im.fill_random(rng, 0, 65535);
        const auto before = im.pixels();
        SmoothBorder(im.ptr(), im.step(), 0x11, c.q, {c.l, c.t}, {c.r, c.b}, 1);
        EXPECT_EQ(im.pixels(), before) << c.what;
        EXPECT_TRUE(im.guards_intact()) << c.what;
    }
}

// Edges ending on the region's last column and row with slopes that round: no blend may touch a
// pixel outside the region (the guarded image faults or reports it), and the pixels of the region
// outside the walked band stay as they were.
TEST(WarpSmooth, CandidatesStayInsideTheRegion) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> u(0, 1);
    for (int iter = 0; iter < 200; ++iter) {
        const int W = 11, H = 9;
        const double q[8] = {u(rng) * 3,  u(rng) * 2,      W - 1,           u(rng) * 3,
                             W - 1 - u(rng) * 2, H - 1,    u(rng) * 2,      H - 1 - u(rng) * 3};
        const int o = zot::warp::CheckQuad(q);
        if (o < 0) continue;
        zt::Image<double> im(W, H, 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) im.at(x, y) = x + y / 16.0;
        SmoothBorder(im.ptr(), im.step(), 0x18, q, {0, 0}, {W - 1, H - 1}, o);
        EXPECT_TRUE(im.guards_intact()) << iter;
        // Interior pixels, at least one pixel from every edge, are unchanged.
        EXPECT_EQ(im.at(W / 2, H / 2), W / 2 + (H / 2) / 16.0);
    }
}

}  // namespace
