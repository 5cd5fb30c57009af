// Quadrangle geometry of the warps: corner-order classes, bounding boxes, polygon clipping and the
// per-row spans, against hand-computed cases and against a lattice count of the points inside a
// random convex quadrangle (exact cross products on quarter-integer corners).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "geometry/warp/quad.h"

using zot::warp::CheckQuad;
using zot::warp::ClipPolygon;
using zot::warp::ClipQuad;
using zot::warp::FindPerimeter;
using zot::warp::GetQuadrangleBound;
using zot::warp::Pt;
using zot::warp::RowSpan;

namespace {

// Corners are stored as x, y pairs in drawing order, so corner k is v[2k], v[2k + 1] and the last
// corner joins back to the first.
struct Quad {
    double v[8];
};

// Return 1 stands for a convex quadrangle whose edge cross products are positive with y pointing
// down: for (0, 0), (1, 0), (1, 1) the product is 1 * 1 - 0 * 1 = 1. Return 0 is the same shape in
// the opposite order. The negative values separate degenerate corners (-5) from concave, crossing
// or NaN ones (-4).
TEST(WarpQuad, CheckQuadClasses) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        Quad q;
        int want;
    } cases[] = {
        {"unit square clockwise on the image", {{0, 0, 1, 0, 1, 1, 0, 1}}, 1},
        {"unit square counter-clockwise", {{0, 0, 0, 1, 1, 1, 1, 0}}, 0},
        {"three corners on a line", {{0, 0, 1, 0, 2, 0, 1, 1}}, -5},
        {"two equal corners", {{0, 0, 0, 0, 1, 1, 0, 1}}, -5},
        {"crossing sides", {{0, 0, 1, 1, 1, 0, 0, 1}}, -4},
        {"concave dart", {{0, 0, 4, 0, 1, 1, 0, 4}}, -4},
        {"concave dart reversed", {{0, 4, 1, 1, 4, 0, 0, 0}}, -4},
        {"slanted convex", {{0.5, 0.25, 7.75, 1, 6, 5.5, -1, 4}}, 1},
        // A product within one rounding of zero: computed without tolerance, the fused form keeps
        // the tiny positive value.
        {"nearly collinear but convex", {{0, 0, 1e8, 1, 2e8, 2.0000001, 0, 10}}, 1},
        {"a corner not a number", {{0, 0, 1, 0, nan, 1, 0, 1}}, -4},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckQuad(c.q.v), c.want) << c.what;
}

// The result order is min x, min y, max x, max y. The extremes are spread over corners 0, 1 and 2,
// so taking the bounds from one fixed corner or one diagonal would fail.
TEST(WarpQuad, Bound) {
    const double q[8] = {3, -1, 7.5, 2, -2.25, 9, 0, 4};
    double b[4];
    GetQuadrangleBound(q, b);
    EXPECT_EQ(b[0], -2.25);
    EXPECT_EQ(b[1], -1);
    EXPECT_EQ(b[2], 7.5);
    EXPECT_EQ(b[3], 9);
}

// ClipPolygon takes the corner count in n, writes the new count back, and leaves the result in the
// first buffer. Both buffers need spare entries because cutting a convex polygon on a side can add
// a corner: the diamond below grows from four corners to eight.
std::vector<Pt> clip(std::vector<Pt> in, int l, int t, int r, int b) {
    std::vector<Pt> pts(in.size() + 5), work(in.size() + 5);
    std::copy(in.begin(), in.end(), pts.begin());
    int n = int(in.size());
    ClipPolygon(pts.data(), work.data(), &n, l, t, r, b);
    // The max keeps a negative count from turning into a huge unsigned size.
    pts.resize(std::max(n, 0));
    return pts;
}

// Compares exactly and in order, so the corner at which the output starts is part of what is
// expected, not just the shape. The size assertion leaves this helper before got could be indexed
// past its end.
void expect_points(const std::vector<Pt>& got, const std::vector<Pt>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k].x, want[k].x) << what << " corner " << k;
        EXPECT_EQ(got[k].y, want[k].y) << what << " corner " << k;
    }
}

// The region's bounds are inclusive: a polygon that only touches the region keeps the touching
// edge or corner. New corners come from intersecting the sides; the diamond's side from (5, -2) to
// (12, 5) meets y = 0 at x = 7 and x = 10 at y = 3.
TEST(WarpQuad, ClipPolygonCases) {
    struct Case {
        const char* what;
        std::vector<Pt> in;
        int l, t, r, b;
        std::vector<Pt> want;
    } cases[] = {
        {"band above the region keeps the touching edge",
         {{0, -5}, {10, -5}, {10, 0}, {0, 0}}, 0, 0, 10, 10, {{10, 0}, {0, 0}}},
        {"inside with a repeated corner is unchanged",
         {{1, 1}, {1, 1}, {4, 2}, {2, 5}}, 0, 0, 10, 10, {{1, 1}, {1, 1}, {4, 2}, {2, 5}}},
        {"box misses the region", {{11, 0}, {12, 0}, {12, 1}, {11, 1}}, 0, 0, 10, 10, {}},
        {"box touches the region from outside: one corner left",
         {{10, 2}, {12, 0}, {14, 2}, {12, 4}}, 0, 0, 10, 10, {{10, 2}}},
        // Corner (4, -2) is cut off: the new corner (3, 0) and the corner (3, 0) on the boundary
        // are merged.
        {"consecutive equal corners merged",
         {{2, 2}, {4, -2}, {3, 0}, {1, 2}}, 0, 0, 10, 10, {{3, 0}, {1, 2}, {2, 2}}},
        {"a last corner equal to the first remains",
         {{4, -2}, {3, 0}, {1, 2}, {2, 2}}, 0, 0, 10, 10, {{3, 0}, {1, 2}, {2, 2}, {3, 0}}},
        {"diamond clipped on all four sides",
         {{5, -2}, {12, 5}, {5, 12}, {-2, 5}}, 0, 0, 10, 10,
         {{3, 10}, {0, 7}, {0, 3}, {3, 0}, {7, 0}, {10, 3}, {10, 7}, {7, 10}}},
    };
    for (const Case& c : cases) expect_points(clip(c.in, c.l, c.t, c.r, c.b), c.want, c.what);
}

// One ClipQuad call and its expected output. spans[k] belongs to row first + k, and both of its
// ends are included.
struct SpanCase {
    const char* what;
    Quad q;
    int orientation;
    int l, t, r, b;
    // With ret 0 the row range is still checked: it may hold a computed range, such as first 3 and
    // last 2 for a quadrangle between y = 2.2 and y = 2.8, or stay at the -99 prefill when the
    // call leaves it untouched.
    int ret, first, last;
    std::vector<RowSpan> spans;
};

TEST(WarpQuad, ClipQuadCases) {
    // These offsets bracket the tolerance applied when an edge is turned into a column. A right
    // edge at 3 - 1e-14 still includes column 3, while 3 - 1e-12 ends at column 2. Doubles near 3
    // are about 4.4e-16 apart, so both offsets survive the subtraction.
    const double e14 = 1e-14, e12 = 1e-12;
    const SpanCase cases[] = {
        {"band touching the top row", {{0, -5, 10, -5, 10, 0, 0, 0}}, 1, 0, 0, 10, 10, 1, 0, 0,
         {{0, 10}}},
        {"rectangle, positive order", {{0, 0, 4, 0, 4, 3, 0, 3}}, 1, 0, 0, 10, 10, 1, 0, 3,
         {{0, 4}, {0, 4}, {0, 4}, {0, 4}}},
        {"rectangle, negative order", {{0, 0, 0, 3, 4, 3, 4, 0}}, 0, 0, 0, 10, 10, 1, 0, 3,
         {{0, 4}, {0, 4}, {0, 4}, {0, 4}}},
        {"no row of centres inside", {{0, 2.2, 5, 2.2, 5, 2.8, 0, 2.8}}, 1, 0, 0, 10, 10, 0, 3, 2,
         {}},
        {"no column of centres inside", {{1.2, 0, 1.8, 0, 1.8, 5, 1.2, 5}}, 1, 0, 0, 10, 10, 0, 0,
         5, {}},
        {"right edge a hair inside an integer column", {{1, 0, 3 - e14, 0, 3 - e14, 1, 1, 1}}, 1,
         0, 0, 10, 10, 1, 0, 1, {{1, 3}, {1, 3}}},
        {"right edge clearly inside", {{1, 0, 3 - e12, 0, 3 - e12, 1, 1, 1}}, 1, 0, 0, 10, 10, 1,
         0, 1, {{1, 2}, {1, 2}}},
        {"left edge a hair beyond an integer column", {{3 + e14, 0, 6, 0, 6, 1, 3 + e14, 1}}, 1,
         0, 0, 10, 10, 1, 0, 1, {{3, 6}, {3, 6}}},
        {"left edge clearly beyond", {{3 + e12, 0, 6, 0, 6, 1, 3 + e12, 1}}, 1, 0, 0, 10, 10, 1, 0,
         1, {{4, 6}, {4, 6}}},
        // Diamond of centre (5, 5), radius 3: rows 2..8, spans |x - 5| <= 3 - |y - 5|.
        {"diamond", {{5, 2, 8, 5, 5, 8, 2, 5}}, 1, 0, 0, 10, 10, 1, 2, 8,
         {{5, 5}, {4, 6}, {3, 7}, {2, 8}, {3, 7}, {4, 6}, {5, 5}}},
        {"diamond cut by the region", {{5, 2, 8, 5, 5, 8, 2, 5}}, 1, 3, 4, 10, 6, 1, 4, 6,
         {{3, 7}, {3, 8}, {3, 7}}},
        {"single corner left", {{5, 10, 6, 11, 5, 12, 4, 11}}, 1, 0, 0, 10, 10, 1, 10, 10,
         {{5, 5}}},
        {"wholly outside", {{20, 0, 30, 0, 30, 5, 20, 5}}, 1, 0, 0, 10, 10, 0, -99, -99, {}},
        // Triangle-like quad whose top edge is horizontal: the walk skips it.
        {"flat top", {{1, 1, 7, 1, 7, 4, 4, 4}}, 1, 0, 0, 10, 10, 1, 1, 4,
         {{1, 7}, {2, 7}, {3, 7}, {4, 7}}},
    };
    for (const SpanCase& c : cases) {
        // The prefill lies outside every region used here, so a written entry can be told from an
        // untouched one. Sixteen entries exceed the eleven rows of the tallest region.
        std::vector<RowSpan> sp(16, RowSpan{-77, -77});
        int first = -99, last = -99;
        const int ret = ClipQuad(c.q.v, {c.l, c.t}, {c.r, c.b}, c.orientation, sp.data(), &first,
                                 &last);
        EXPECT_EQ(ret, c.ret) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
        for (std::size_t k = 0; k < c.spans.size(); ++k) {
            EXPECT_EQ(sp[k].left, c.spans[k].left) << c.what << " row " << first + int(k);
            EXPECT_EQ(sp[k].right, c.spans[k].right) << c.what << " row " << first + int(k);
        }
        // Entries after the expected rows must keep the prefill. For the cases with no spans this
        // covers the whole table, so a refused quadrangle must not write any left end.
        for (std::size_t k = c.spans.size(); k < sp.size(); ++k)
            EXPECT_EQ(sp[k].left, -77) << c.what << " entry " << k << " written";
    }
}

// A polygon reduced to one point still yields a one-column span. Rounding the left end up and the
// right end down would give 6 and 5, an empty row; both ends must be 5 for x = 5.75.
TEST(WarpQuad, FindPerimeterSingleCorner) {
    const Pt p[1] = {{5.75, 3}};
    RowSpan s[1] = {{0, 0}};
    FindPerimeter(p, 1, 1, s);
    EXPECT_EQ(s[0].left, 5);
    EXPECT_EQ(s[0].right, 5);
}

// Exact cross product of (b - a) and (c - a); exact for quarter-integer coordinates below 2^20.
double cross(double ax, double ay, double bx, double by, double cx, double cy) {
    // Differences are multiples of 1/4 below 2^21 and products multiples of 1/16 below 2^42, which
    // fit a double's 53 bits, so the sign, zero included, is exact.
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Random convex quadrangles on a quarter-integer lattice, some reaching past the region: every row
// whose lattice points inside the quadrangle and the region are known must get exactly that span,
// in both corner orders, and rows without such points an empty span.
TEST(WarpQuad, SpansMatchLatticeCount) {
    // The seed is fixed and printed with the iteration in several messages, so a failing
    // quadrangle can be generated again with the same standard library.
    const unsigned seed = 20261227;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(-16, 96);  // quarters: -4 .. 24
    int checked = 0;
    for (int iter = 0; iter < 3000; ++iter) {
        double q[8];
        for (double& v : q) v = coord(rng) / 4.0;
        // Only convex quadrangles go on, because the reference's test of one sign against all four
        // edges describes the inside of a convex shape only.
        const int o = CheckQuad(q);
        if (o < 0) continue;
        // The region starts at row 1, so a row number and its index in the span table differ even
        // when first is the top row.
        const int l = 0, t = 1, r = 17, b = 19;
        // Reference: centre (x, y) inside when it lies in the region and on the inner side of
        // every edge (or on it).
        std::vector<int> lo(b + 1, 1 << 30), hi(b + 1, -(1 << 30));
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) {
                bool in = true;
                for (int k = 0; k < 4 && in; ++k) {
                    const int n = (k + 1) & 3;
                    const double c = cross(q[2 * k], q[2 * k + 1], q[2 * n], q[2 * n + 1], x, y);
                    in = o == 1 ? c >= 0 : c <= 0;
                }
                if (in) {
                    // A row cuts a convex shape in one unbroken interval, so the smallest and
                    // largest inside columns describe it completely. A row without points keeps lo
                    // above hi.
                    lo[y] = std::min(lo[y], x);
                    hi[y] = std::max(hi[y], x);
                }
            }
        double rev[8];
        // Reading the corners backwards gives the same shape with the opposite orientation, hence
        // 1 - o below. The reference lo and hi therefore serve both passes.
        for (int k = 0; k < 4; ++k) {
            rev[2 * k] = q[2 * (3 - k)];
            rev[2 * k + 1] = q[2 * (3 - k) + 1];
        }
        for (int pass = 0; pass < 2; ++pass) {
            const double* qq = pass ? rev : q;
            const int orient = pass ? 1 - o : o;
            std::vector<RowSpan> sp(64, RowSpan{-77, -77});
            int first = -99, last = -99;
            const int ret = ClipQuad(qq, {l, t}, {r, b}, orient, sp.data(), &first, &last);
            bool any = false;
            // A quadrangle can be convex and still hold no lattice point, for example a sliver
            // between two columns.
            for (int y = t; y <= b; ++y) any |= lo[y] <= hi[y];
            if (!any) {
                // Nothing inside: either refused, or every listed row empty.
                if (ret == 1) {
                    for (int y = first; y <= last; ++y)
                        EXPECT_GT(sp[y - first].left, sp[y - first].right)
                            << "seed " << seed << " iter " << iter;
                }
                continue;
            }
            ASSERT_EQ(ret, 1) << "seed " << seed << " iter " << iter;
            // These bounds must hold before the table is read, since rows are looked up at y -
            // first.
            ASSERT_GE(first, t);
            ASSERT_LE(last, b);
            for (int y = t; y <= b; ++y) {
                if (lo[y] <= hi[y]) {
                    // This has to be an assertion that stops the test: a row below first would
                    // give a negative index on the next line.
                    ASSERT_TRUE(y >= first && y <= last) << "iter " << iter << " row " << y;
                    EXPECT_EQ(sp[y - first].left, lo[y]) << "iter " << iter << " row " << y;
                    EXPECT_EQ(sp[y - first].right, hi[y]) << "iter " << iter << " row " << y;
                    ++checked;
                } else if (y >= first && y <= last) {
                    // The prefill has left equal to right, which does not count as empty, so a
                    // listed row that was never written fails here too.
                    EXPECT_GT(sp[y - first].left, sp[y - first].right)
                        << "iter " << iter << " row " << y;
                }
            }
            for (int k = last - first + 1; k < 64; ++k) EXPECT_EQ(sp[k].left, -77);
        }
    }
    // Guards against a test that passes without comparing anything, as would happen if CheckQuad
    // rejected nearly every quadrangle.
    EXPECT_GT(checked, 1000);
}

// Corners that are not numbers or far out of the int32 range: no span is written past the rows the
// call reports, nothing crashes.
TEST(WarpQuad, HostileCornersStayInTheTable) {
    // Products of coordinates this large overflow to infinity, and differences of infinities give
    // NaN, so bad values can also arise midway through the computation.
    const double nan = std::nan(""), big = 1e300;
    const Quad cases[] = {
        {{nan, nan, nan, nan, nan, nan, nan, nan}},
        {{0, 0, nan, 0, 5, 5, 0, 5}},
        {{-big, -big, big, -big, big, big, -big, big}},
        {{0, -big, big, 0, 0, big, -big, 0}},
        {{0, 0, 10, 5, 0, 10, 10, 5}},  // crossing, handed over unchecked
    };
    for (const Quad& c : cases) {
        // These corners skip CheckQuad and have no meaningful orientation, so both values are
        // tried.
        for (int orient = 0; orient < 2; ++orient) {
            std::vector<RowSpan> sp(40, RowSpan{-77, -77});
            int first = -99, last = -99;
            const int ret = ClipQuad(c.v, {0, 0}, {20, 20}, orient, sp.data(), &first, &last);
            // Either outcome is accepted. On success the reported rows must lie within the
            // region's 21 rows, and the entries after them must be untouched.
            if (ret == 1) {
                ASSERT_GE(first, 0);
                ASSERT_LE(last, 20);
                for (int k = last - first + 1; k < 40; ++k) EXPECT_EQ(sp[k].left, -77);
            }
        }
    }
}

}  // namespace
