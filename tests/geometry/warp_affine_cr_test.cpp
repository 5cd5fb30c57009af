// Catmull-Rom rows of the affine warp: spans of destination rows sampled through an affine map,
// against the Catmull-Rom kernel by distance in double with taps clamped to the image; the
// identity copies, a half-column shift gives (-p0 + 9 p1 + 9 p2 - p3) / 16, sources of three
// columns take only clamped windows, empty spans write nothing, and nothing outside the spans
// changes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/warp/rows.h"
#include "kernels_ref.h"
#include "support/image.h"

using zot::warp::affine_cr_rows;
using zot::warp::RowSpan;

namespace {

using zref::cr_kernel;

// Runs one affine map over five row spans and recomputes each pixel from the 16 kernel taps in
// double, so a failure points at a position, a weight, the saturation or a write outside a span.
template <class T, int E>
void check(int sw, int sh, const double c[6], unsigned seed) {
    std::mt19937 rng(seed);
    zt::Image<T> src(sw, sh, E);
    if constexpr (std::is_integral_v<T>)
        src.fill_random(rng, 0, double(std::numeric_limits<T>::max()));
    else
        src.fill_random(rng, -100, 100);
    const int dw = 12, dh = 6, first = 1, last = 5;
    zt::Image<T> dst(dw, dh, E), old(dw, dh, E);
    dst.fill_random(rng, 0, 100);
    // Snapshot taken before the call; pixels outside the spans must still equal it.
    old.set_pixels(dst.pixels());
    // Entry 0 belongs to row `first`, bounds are inclusive: {3, 2} is empty and {5, 5} is one
    // pixel.
    std::vector<RowSpan> spans = {{0, 11}, {3, 2}, {2, 9}, {5, 5}, {1, 10}};
    // The destination pointer starts at row `first`, while the map still takes absolute row
    // numbers.
    affine_cr_rows<T, E>(src.ptr(), dst.row(first), src.step(), dst.step(), first, last, spans.data(), c,
                         sw - 1, sh - 1);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int ch = 0; ch < E; ++ch) {
                // The row test comes first, because at y = 0 the index y - first would be -1.
                const bool in = y >= first && y <= last && x >= spans[y - first].left && x <= spans[y - first].right;
                const double got = double(dst.at(x, y, ch));
                if (!in) {
                    EXPECT_EQ(got, double(old.at(x, y, ch))) << x << "," << y;
                    continue;
                }
                const double xs = c[0] * x + c[1] * y + c[2], ys = c[3] * x + c[4] * y + c[5];
                // The nudge puts a position a rounding error below an integer into the next cell;
                // the fraction then turns slightly negative, which weights by distance tolerate.
                const long ix = long(std::trunc(xs + 1e-7)), iy = long(std::trunc(ys + 1e-7));
                const double tx = xs - ix, ty = ys - iy;
                double v = 0, spread = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) {
                        // Only the tap read is clamped, its weight keeps the unclamped distance.
                        // With rot at x = 11, y = 1 and 14 columns, xs = 13.8, so columns 12, 13,
                        // 14, 15 read 12, 13, 13, 13.
                        const long cx = std::min<long>(std::max<long>(ix - 1 + i, 0), sw - 1);
                        const long cy = std::min<long>(std::max<long>(iy - 1 + j, 0), sh - 1);
                        const double w = cr_kernel(tx - (i - 1)) * cr_kernel(ty - (j - 1)), p = double(src.at(int(cx), int(cy), ch));
                        v += w * p;
                        // The tolerance scales with the taps' magnitudes, since negative weights
                        // can cancel v to near zero.
                        spread += std::fabs(p);
                    }
                if constexpr (std::is_integral_v<T>) {
                    // Negative lobes overshoot: halfway between two 255s with outer taps 0, v = 18
                    // * 255 / 16 = 286.9, stored as 255.
                    const double cl = std::min(double(std::numeric_limits<T>::max()), std::max(0.0, v));
                    EXPECT_NEAR(got, cl, 0.5 + 1e-6 * spread) << x << "," << y;
                } else {
                    EXPECT_NEAR(got, v, 1e-6 * (1 + spread)) << x << "," << y;
                }
            }
    EXPECT_TRUE(dst.guards_intact());
}

TEST(WarpAffineCR, AgainstTheKernel) {
    const double rot[6] = {0.9, -0.3, 4.2, 0.25, 0.8, 1.1};  // reaches past every edge
    const double shift[6] = {1, 0, 0.5, 0, 1, 0};
    check<zot8u, 1>(14, 12, rot, 1);
    check<zot8u, 3>(14, 12, rot, 2);
    check<zot16u, 4>(14, 12, rot, 3);
    check<float, 1>(14, 12, rot, 4);
    check<float, 4>(14, 12, shift, 5);
    check<zot8u, 1>(3, 3, rot, 6);  // three columns: every window clamped
    check<float, 3>(3, 12, shift, 7);
}

TEST(WarpAffineCR, IdentityAndHalfShift) {
    zt::Image<zot16u> src(16, 8, 1);
    // The largest value is 225 * 37 + 7000 = 15325, so nothing wraps in 16 bits.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) src.at(x, y) = zot16u(x * x * 37 + y * 1000);
    zt::Image<zot16u> dst(16, 8, 1);
    std::vector<RowSpan> spans(8, RowSpan{0, 15});
    const double id[6] = {1, 0, 0, 0, 1, 0};
    affine_cr_rows<zot16u, 1>(src.ptr(), dst.ptr(), src.step(), dst.step(), 0, 7, spans.data(), id, 15, 7);
    // Zero fractions give weights 0, 1, 0, 0, hence exact equality, even at the borders.
    EXPECT_EQ(dst.pixels(), src.pixels());
    const double half[6] = {1, 0, 0.5, 0, 1, 0};
    affine_cr_rows<zot16u, 1>(src.ptr(), dst.ptr(), src.step(), dst.step(), 0, 7, spans.data(), half, 15, 7);
    // These columns need no clamped tap. At x = 5 the squares 16, 25, 36, 49 give 30.25, so 37 *
    // 30.25 + 3000 = 4119.25.
    for (int x = 1; x < 13; ++x) {
        const double p0 = src.at(x - 1, 3), p1 = src.at(x, 3), p2 = src.at(x + 1, 3), p3 = src.at(x + 2, 3);
        EXPECT_NEAR(dst.at(x, 3), (-p0 + 9 * p1 + 9 * p2 - p3) / 16, 0.5 + 1e-3) << x;
    }
}

}  // namespace
