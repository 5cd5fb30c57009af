// The perspective kernels against per-pixel references written from their rules (positions as
// perspective_ref.h states them, the rounding, clamping, border and blend rules below), bit for
// bit, over maps (mild, rotated with negative positions, near the horizon), tiles, span tables
// (random outer spans reaching past the tile, inner spans where the window lies in the source),
// types and channel counts, guarded images with padded steps and an odd work-buffer address.
//
// Nearest: row trunc(Y + 0.5), column trunc(X + 0.5); clamped outside the inner spans.
// Non-convex nearest: one quotient per pixel, rounded half up; outside the source the border value.
// Linear: span step min(trunc, lim - 1) (8u: the position rounded to f32 first), clamped step
// trunc with fractions below 0 set to 0 and taps clamped, tested step floor with taps outside the
// source reading the border value; blends in f32 as each step's rounded difference and one fused
// multiply-add, vertical first, except the one-channel single pixels (last product rounded before
// the addition) and the one-channel block of four of 8u and 16u runs (horizontal first).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/sample/positions.h"
#include "geometry/perspective/linear.h"
#include "geometry/perspective/nearest.h"
#include "geometry/perspective_fixture.h"
#include "geometry/perspective_ref.h"
#include "support/image.h"

namespace {

namespace persp = zot::persp;

using zr::Pos;
using namespace zf;

// --- Coordinate rows ----------------------------------------------------------------------------

TEST(PerspectiveCoords, PairsFollowTheGroupingAndStopAtTheirLastColumn) {
    for (const auto& c : kMaps)
        for (int y : {0, 3, 17})
            for (int x0 : {-3, 0, 5})
                for (int m = 0; m <= 40; ++m) {
                    // The range x0 .. x0 + m - 1 is empty for m = 0, so nothing may be written
                    // then. The four extra doubles hold -7.0, and the last loop of the body finds
                    // them changed if a pair is stored past column x0 + m - 1.
                    std::vector<double> out(2 * m + 4, -7.0);
                    // The map starts at row 0 and is stepped y times, as the reference is given
                    // start row 0 for row y. Starting directly at y could round differently, and
                    // the comparison below is exact.
                    persp::RowMap rm = persp::RowMap::at(c, 0);
                    for (int r = 0; r < y; ++r) rm.next(c);
                    persp::pairs(x0, x0 + m - 1, out.data(), rm);
                    const auto ref = zr::row_positions(c, 0, y, x0, x0 + m - 1);
                    for (int k = 0; k < m; ++k) {
                        ASSERT_EQ(out[2 * k], ref[k].y) << "m " << m << " k " << k;
                        ASSERT_EQ(out[2 * k + 1], ref[k].x) << "m " << m << " k " << k;
                        // The exact comparisons tie the kernel to the reference's order of
                        // operations. This one bounds how far that order may stray from zr::exact,
                        // relative to the size of the value.
                        const Pos e = zr::exact(c, x0 + k, y);
                        EXPECT_NEAR(out[2 * k + 1], e.x, 1e-12 * (1 + std::fabs(e.x)));
                        EXPECT_NEAR(out[2 * k], e.y, 1e-12 * (1 + std::fabs(e.y)));
                    }
                    for (int k = 2 * m; k < 2 * m + 4; ++k) ASSERT_EQ(out[k], -7.0);
                }
}

TEST(PerspectiveCoords, IdentityPairsAreRowThenColumn) {
    // The denominator is 1 throughout, so row 9 and columns 4 to 16 come out without rounding, as
    // (9, 4), (9, 5) up to (9, 16). A swap of row and column would show at once.
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<double> out(2 * 13);
    persp::pairs(4, 16, out.data(), persp::RowMap::at(id, 9));
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(out[2 * k], 9.0);
        EXPECT_EQ(out[2 * k + 1], 4.0 + k);
    }
}

// The plane rule per column, with a stretch's start values b ((x0 + s) + 1) - (b - a) fused and
// lane k fma(b, k, start), later blocks of eight by adding 8 b; full blocks from column 0, then
// the remaining columns as one stretch.
std::vector<double> ref_planes(int n, int x0, const double* a) {
    std::vector<double> out(2 * std::max(n, 0));
    // For n = 23, full is 16. Column 13 belongs to the first stretch with blk = 1 and k = 5, while
    // columns 16 to 22 form a second stretch with its own start value and k = 0 to 6.
    const int full = n - n % 8;
    for (int i = 0; i < n; ++i) {
        const int s = i < full ? 0 : full;
        const int blk = (i - s) / 8, k = (i - s) % 8;
        double v[3];
        for (int j = 0; j < 3; ++j) {
            // Algebraically this is a + b * (x0 + s): with a = 2, b = 0.5 and column 4 it gives
            // 0.5 * 5 - (0.5 - 2) = 4. The grouping must stay as it is, because the results are
            // compared for equality and a simpler form can differ in the last bit.
            const double st = std::fma(a[3 + j], double(x0 + s) + 1, -(a[3 + j] - a[j]));
            v[j] = std::fma(a[3 + j], double(k), st);
            // The block offset is added once per block instead of being multiplied by blk, so that
            // rounding accumulates as the rule prescribes.
            for (int b = 0; b < blk; ++b) v[j] += 8 * a[3 + j];
        }
        // One rounded reciprocal serves both coordinates; dividing each by v[2] would round once
        // instead of twice and could change the last bit. The result holds n column positions
        // first, then n row positions, unlike the interleaved pairs.
        const double r = 1.0 / v[2];
        out[i] = v[0] * r;
        out[n + i] = r * v[1];
    }
    return out;
}

TEST(PerspectiveCoords, PlanesFollowTheirRuleWhateverTheAddress) {
    const double* c = kMaps[1];
    // The first three values are the numerators and the denominator at column 0 of row 5, each
    // with one fused rounding. The last three are their steps per column.
    const double a[6] = {std::fma(c[1], 5.0, c[2]), std::fma(c[4], 5.0, c[5]),
                         std::fma(c[7], 5.0, c[8]), c[0], c[3], c[6]};
    for (int n : {0, 1, 7, 8, 9, 16, 23, 460, 461, 470, 1000})
        for (int shift : {0, 1, 3, 8}) {
            // The output starts shift doubles into the buffer. That leaves shift guard values
            // before the 2 * n results and 16 - shift after them, which is at least 8 for the
            // largest shift.
            std::vector<double> buf(2 * n + 16, -7.0);
            double* out = buf.data() + shift;
            persp::planes(out, n, -2, a[0], a[1], a[2], a[3], a[4], a[5]);
            const auto ref = ref_planes(n, -2, a);
            for (int i = 0; i < 2 * n; ++i) ASSERT_EQ(out[i], ref[i]) << n << " " << shift << " " << i;
            for (int i = 0; i < shift; ++i) ASSERT_EQ(buf[i], -7.0);
            for (int i = 2 * n + shift; i < int(buf.size()); ++i) ASSERT_EQ(buf[i], -7.0);
            for (int i = 0; i < n; ++i) {
                const Pos e = zr::exact(c, i - 2, 5);
                EXPECT_NEAR(out[i], e.x, 1e-12 * (1 + std::fabs(e.x)));
            }
        }
}

// --- Kernel fixtures ----------------------------------------------------------------------------

template <class P>
class PerspectiveKernels : public ::testing::Test {};
using All = ::testing::Types<Types<zot8u, 1>, Types<zot8u, 3>, Types<zot8u, 4>, Types<zot16u, 1>,
                             Types<zot16u, 4>, Types<zot16s, 1>, Types<zot16s, 3>,
                             Types<zot32f, 1>, Types<zot32f, 3>, Types<zot32f, 4>>;
// A typed test takes a single type parameter, so Types packs the sample type and the channel count
// into one. A pair added to All runs through all the typed tests below.
TYPED_TEST_SUITE(PerspectiveKernels, All);

// Source positions that keep a whole window inside the source, with a margin of 0.1.
inline bool window_in(const Pos& p, int sw, int sh, double reach) {
    // With reach 0.4 and 40 columns the accepted range is -0.4 to 38.9. Adding a half and
    // truncating gives columns 0 to 39, so the unclamped kernel reads inside the source even if
    // another grouping moves the position by a few last bits.
    return p.y >= -reach && p.x >= -reach && p.y <= sh - 1 + reach - 0.5 && p.x <= sw - 1 + reach - 0.5;
}

// Truncation goes toward zero, so this is not half-up rounding for negative values: -0.6 gives 0
// and -3.7 gives -3. Callers that can meet positions outside the source clamp the result with
// clampl.
long near_idx(double v) { return long(zr::to_i32(v + 0.5, true)); }
long clampl(long v, long hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// The expected image starts as a copy of the destination before the call, and only the pixels
// named by the rule are overwritten. Comparing the whole image afterwards therefore also catches
// writes outside the tile or its spans.
TYPED_TEST(PerspectiveKernels, NearestMemReplConstMatchThePerPixelRule) {
    using T = typename TypeParam::type;
    constexpr int C = TypeParam::channels;
    // The nearest kernels are instantiated by bytes per pixel and not by sample type, so four
    // channels of 8u and one channel of 32f both run the instance for 4.
    constexpr int P = int(sizeof(T)) * C;
    auto rng = zt::seeded_rng("perspective nearest");
    // Sources of 40, 3 and 1 columns: 8u rows of one and three channels take sixteen pixels a
    // step from sources of at least four and two columns, and the pixel rule otherwise.
    for (const int sw : {40, 3, 1})
        for (const auto& c : kMaps)
            for (const Tile& t : kTiles)
                for (int kind = 0; kind < 3; ++kind) {
                    Fix<T, C> f(sw, sw == 40 ? 33 : 5, 64, 48, rng);
                    const long limX = f.sw - 1, limY = f.sh - 1;
                    const Spans in = inner_of(c, t.x0, t.x1, t.r0, t.r1, [&](const Pos& p) {
                        return window_in(p, f.sw, f.sh, 0.4);
                    });
                    // Leaving out the first tile row makes the outer range start later than the
                    // inner one can. For the tile of the single row 46 the range is 47 .. 46, so
                    // the constant kernel is also called with no rows at all.
                    const Spans out = random_spans(t.r0 + 1, t.r1, t.x0, t.x1, rng);
                    std::vector<T> want = f.before;
                    auto put = [&](long x, long y, long r, long cc) {
                        for (int ch = 0; ch < C; ++ch) want[(y * f.dw + x) * C + ch] = f.spx(r, cc)[ch];
                    };
                    // Steps are in bytes, hence the char pointer. Each kernel gets the address of
                    // column 0 in the first row of its range, which is in.first, t.r0 or out.first
                    // depending on the kind; columns count from the image's left edge and source
                    // rows from the image's top.
                    char* dst0 = reinterpret_cast<char*>(f.dst.ptr());
                    StatusCode st = 0, want_st = 0;
                    if (kind == 0) {  // in memory: the inner spans only, positions unclamped
                        long count = 0;
                        for (int y = in.first; y <= in.last; ++y) {
                            const long a = std::max(in.at(y)[0], t.x0), b = std::min(in.at(y)[1], t.x1);
                            // Rows accumulate from in.first and columns from the clipped span
                            // start a. The replicated kind starts at the tile's corner instead,
                            // and the two groupings can differ in the last bits, so the start
                            // values must follow the kernel under test.
                            const auto p = zr::row_positions(c, in.first, y, a, b);
                            for (long x = a; x <= b; ++x, ++count)
                                put(x, y, near_idx(p[x - a].y), near_idx(p[x - a].x));
                        }
                        // This kernel reports 30 when the inner spans cover no pixel. The other
                        // two kinds are expected to return 0 even if nothing is written.
                        want_st = count ? 0 : 30;
                        st = persp::nn_mem<P>(f.src.ptr(), f.src.step(), dst0 + long(in.first) * f.dst.step(),
                                              f.dst.step(), t.x0, t.x1, in.first, in.last, in.t.data(), c,
                                              f.work);
                    } else if (kind == 1) {  // replicated: every tile pixel, clamped
                        for (int y = t.r0; y <= t.r1; ++y) {
                            const auto p = zr::row_positions(c, t.r0, y, t.x0, t.x1);
                            for (long x = t.x0; x <= t.x1; ++x)
                                put(x, y, clampl(near_idx(p[x - t.x0].y), limY),
                                    clampl(near_idx(p[x - t.x0].x), limX));
                        }
                        st = persp::nn_repl<P>(f.src.ptr(), f.src.step(), dst0 + long(t.r0) * f.dst.step(),
                                               f.dst.step(), t.x0, t.x1, t.r0, t.r1, in.first, in.last,
                                               in.t.data(), c, int(limX), int(limY), f.work);
                    } else {  // constant: the outer spans, clamped
                        for (int y = out.first; y <= out.last; ++y) {
                            // An empty span such as 11 .. 10 sets s to t.x1 + 1, and so does one
                            // that starts right of the tile. A span left of the tile, such as -4
                            // .. 3 for columns 5 to 41, gives s = 5 and e = 3. In each case the
                            // pixel loop does not run.
                            const long e = std::min(out.at(y)[1], t.x1);
                            const long s = out.at(y)[0] > e ? t.x1 + 1 : std::max(out.at(y)[0], t.x0);
                            const auto p = zr::row_positions(c, out.first, y, s, e);
                            for (long x = s; x <= e; ++x)
                                put(x, y, clampl(near_idx(p[x - s].y), limY), clampl(near_idx(p[x - s].x), limX));
                        }
                        // The expected pixels ignore the inner spans, since clamping changes
                        // nothing where the position is already inside. The kernel still needs a
                        // consistent table: with inner rows 0 to 20 and outer rows from 1, one
                        // pair is dropped and the rows become 1 to 20. If no row remains, an empty
                        // range is passed.
                        Spans inn = in;
                        if (inn.first < out.first) {  // the inner range lies within the outer one
                            const int k = std::min(out.first - inn.first, inn.last - inn.first + 1);
                            inn.t.erase(inn.t.begin(), inn.t.begin() + 2 * k);
                            inn.first += k;
                            if (inn.first > inn.last) inn = Spans{t.r0, t.r0 - 1, {}};
                        }
                        st = persp::nn_const<P>(f.src.ptr(), f.src.step(), dst0 + long(out.first) * f.dst.step(),
                                                f.dst.step(), t.x0, t.x1, out.first, out.last, out.t.data(),
                                                inn.first, inn.last, inn.t.data(), c, int(limX), int(limY),
                                                f.work);
                    }
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " tile " << t.x0 << ".." << t.x1
                                                    << " map " << (&c - kMaps) << " source width " << sw);
                    EXPECT_EQ(st, want_st);
                    const auto got = f.dst.pixels();
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_TRUE(same(got[i], want[i])) << "element " << i << " pixel " << i / C;
                    EXPECT_TRUE(f.dst.guards_intact());
                }
}

TYPED_TEST(PerspectiveKernels, NearestNonConvexTakesTheBorderOutsideTheSource) {
    using T = typename TypeParam::type;
    constexpr int C = TypeParam::channels;
    constexpr int P = int(sizeof(T)) * C;
    auto rng = zt::seeded_rng("perspective nearest non-convex");
    T border[C];
    for (int ch = 0; ch < C; ++ch) border[ch] = T(11 + ch);
    for (const auto& c : kMaps)
        for (const Tile& t : kTiles) {
            Fix<T, C> f(40, 33, 64, 48, rng);
            const Spans out = random_spans(t.r0, t.r1, t.x0, t.x1, rng);
            std::vector<T> want = f.before;
            for (int y = out.first; y <= out.last; ++y) {
                const long e = std::min(out.at(y)[1], t.x1);
                const long s = out.at(y)[0] > e ? t.x1 + 1 : std::max(out.at(y)[0], t.x0);
                for (long x = s; x <= e; ++x) {
                    // One quotient per pixel, as the plane rule forms it.
                    const double a[6] = {std::fma(c[1], double(out.first), c[2]),
                                         std::fma(c[4], double(out.first), c[5]),
                                         std::fma(c[7], double(out.first), c[8]), c[0], c[3], c[6]};
                    double b[3] = {a[0], a[1], a[2]};
                    // The row step is added once per row from out.first on, so the rounding of
                    // repeated additions is part of the expected value; multiplying by the row
                    // distance could give other last bits.
                    for (int r = out.first; r < y; ++r) b[0] += c[1], b[1] += c[4], b[2] += c[7];
                    const double ab[6] = {b[0], b[1], b[2], a[3], a[4], a[5]};
                    // The planes start at the clipped span start s and have the span's full
                    // length, because both decide which stretch and block a column falls into.
                    // Only entry i = x - s is used for this pixel.
                    const auto pl = ref_planes(int(e - s + 1), int(s), ab);
                    const long n = e - s + 1, i = x - s;
                    auto up = [](double v) {
                        // The conversion rounds ties to even, and only a tie that went down leaves
                        // a difference of exactly 0.5. So 2.5 gives 2 and is corrected to 3, while
                        // 3.5 already gives 4 and -0.5 already gives 0.
                        const long long k = zr::to_i32(v, false);
                        return v - double(k) == 0.5 ? zr::to_i32(v + 0.5, false) : k;
                    };
                    const long long ix = up(pl[i]), iy = up(pl[n + i]);
                    const bool o = ix < 0 || ix > f.sw - 1 || iy < 0 || iy > f.sh - 1;
                    for (int ch = 0; ch < C; ++ch)
                        want[(y * f.dw + x) * C + ch] = o ? border[ch] : f.spx(iy, ix)[ch];
                }
            }
            // There is room for two doubles for each of the 64 destination columns, plus eight
            // spare ones. The kernel gets the address one double further on, so the buffer's start
            // is not what it sees.
            std::vector<double> work(2 * 64 + 8);
            const StatusCode st = persp::nn_nonconvex<P>(
                f.src.ptr(), f.src.step(), reinterpret_cast<char*>(f.dst.ptr()) + long(out.first) * f.dst.step(),
                f.dst.step(), t.x0, t.x1, out.first, out.last, out.t.data(), c, f.sw - 1, f.sh - 1, border,
                reinterpret_cast<char*>(work.data()) + 8);
            EXPECT_EQ(st, 0);
            const auto got = f.dst.pixels();
            for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(same(got[i], want[i])) << i;
            EXPECT_TRUE(f.dst.guards_intact());
        }
}

TEST(PerspectiveKernelsEdge, NearestHalfWayPointsGoUp) {
    // Column positions 2.5, -0.5 (index 0 inside), -0.6 (-1: border), 3.5 for non-convex; and for the
    // clamped step 2.5 -> 3, -3.7 -> 0, 0.5 - 2^-54 -> 1.
    EXPECT_EQ(persp::nearest_up(2.5), 3);
    // Ties move toward positive infinity and not away from zero, so -2.5 becomes -2.
    EXPECT_EQ(persp::nearest_up(-2.5), -2);
    EXPECT_EQ(persp::nearest_up(3.5), 4);
    EXPECT_EQ(persp::nearest_up(-0.5), 0);
    EXPECT_EQ(persp::nearest_up(-0.6), -1);
    zot8u src[4] = {10, 20, 30, 40};
    zot8u dst[3] = {0, 0, 0};
    // Identity row 0, positions from c02: x = col + shift.
    const double c[9] = {1, 0, 0.5 - std::ldexp(1.0, -54), 0, 1, 0, 0, 0, 1};
    const int span[2] = {0, 2};
    alignas(32) double work[64];
    // The inner range 0 .. -1 is empty, which leaves all three pixels to the clamped step; the
    // span pointer passed for the inner table only fills the argument.
    persp::nn_const<1>(src, 4, dst, 3, 0, 2, 0, 0, span, 0, -1, span, c, 3, 0, work);
    EXPECT_EQ(dst[0], 20);  // 0.5 - 2^-54 + 0.5 rounds to 1.0 in f64
    EXPECT_EQ(dst[1], 30);
    // Column 2 lies at 2.5 after rounding, and 2.5 + 0.5 truncates to 3, the last source column.
    EXPECT_EQ(dst[2], 40);
}

// --- Linear -------------------------------------------------------------------------------------

enum class Bl { Vert, VertLast, Horz };

// The difference b - a is rounded first, then the product and sum are rounded once together.
// Writing it as a * (1 - t) + b * t would give other last bits and break the exact comparisons.
float lerpf(float a, float b, float t) { return std::fmaf(t, b - a, a); }
float blendf(Bl k, float tl, float tr, float bl, float br, float fx, float fy) {
    if (k == Bl::Horz) return lerpf(lerpf(tl, tr, fx), lerpf(bl, br, fx), fy);
    const float l = lerpf(tl, bl, fy), r = lerpf(tr, br, fy);
    if (k == Bl::Vert) return lerpf(l, r, fx);
    // Here the product is rounded by itself before the addition, giving two roundings where lerpf
    // has one. Only this final horizontal step differs from Bl::Vert.
    const float p = fx * (r - l);
    return l + p;
}
template <class T>
T store(float v) {
    if constexpr (std::is_same_v<T, float>) return v;
    else {
        // Ties round to even, so 10.5 is stored as 10 and 11.5 as 12. Saturation follows on the
        // integer, to the range of the sample type.
        const long long i = zr::to_i32(double(v), false);
        const long long lo = std::is_same_v<T, zot8u> || std::is_same_v<T, zot16u> ? 0 : -32768;
        const long long hi = std::is_same_v<T, zot8u> ? 255 : std::is_same_v<T, zot16u> ? 65535 : 32767;
        return T(i < lo ? lo : i > hi ? hi : i);
    }
}

// Blend of pixel i in a one-channel run of n: blocks of 8, then one of 4, 2, 1.
template <class T>
Bl run_blend(long i, long n, int C, bool horz4) {
    // A one-channel run of 15 pixels splits into 8, 4, 2 and 1: pixels 0 to 7 are Vert, 8 to 11
    // the block of four, 12 and 13 Vert again, and 14 VertLast. The order of the blend thus
    // depends on the run's length as well as on the pixel's place in it.
    if (C != 1) return Bl::Vert;
    long full = n / 8 * 8;
    if (i < full) return Bl::Vert;
    long r = n % 8, j = i - full;
    if (r >= 4) {
        // Callers pass horz4 as true for the in-memory and replicated kernels and false for the
        // constant one. Even when it is true, 16s and 32f keep the vertical order.
        if (j < 4)
            return horz4 && (std::is_same_v<T, zot8u> || std::is_same_v<T, zot16u>) ? Bl::Horz : Bl::Vert;
        j -= 4;
        r -= 4;
    }
    if (r >= 2 && j < 2) return Bl::Vert;
    return Bl::VertLast;
}

// Expected linear pixels come from one of three rules: span inside the inner spans, clamped
// outside them for replication, and tested outside them for a constant border. The object only
// refers to the fixture and the border array, so both must outlive it.
template <class T, int C>
struct LinRef {
    const Fix<T, C>& f;
    const T* border;
    float s(long r, long c, int ch) const { return float(f.spx(r, c)[ch]); }
    // Window inside, min(trunc, lim - 1); 8u from the position rounded to f32.
    void span(const Pos& p, Bl k, T* out) const {
        long r, c;
        float fy, fx;
        if (std::is_same_v<T, zot8u>) {
            const float y = float(p.y), x = float(p.x);
            // The cap at lim - 1 keeps the second tap inside: row 32 of 33 is split as row 31 with
            // fraction 1. A position of -0.4 truncates to 0 and keeps its fraction of -0.4, so the
            // blend extrapolates from the first two samples.
            r = std::min<long>(long(std::trunc(y)), f.sh - 2);
            c = std::min<long>(long(std::trunc(x)), f.sw - 2);
            fy = y - float(r);
            fx = x - float(c);
        } else {
            r = std::min<long>(long(std::trunc(p.y)), f.sh - 2);
            c = std::min<long>(long(std::trunc(p.x)), f.sw - 2);
            // The fraction is taken in f64 and rounded to f32 afterwards. The 8u branch rounds the
            // position first, which loses fraction bits as positions grow.
            fy = float(p.y - double(r));
            fx = float(p.x - double(c));
        }
        for (int ch = 0; ch < C; ++ch)
            out[ch] = store<T>(blendf(k, s(r, c, ch), s(r, c + 1, ch), s(r + 1, c, ch), s(r + 1, c + 1, ch), fx, fy));
    }
    void clamped(const Pos& p, T* out) const {
        const long long r = zr::to_i32(p.y, true), c = zr::to_i32(p.x, true);
        float fy = float(p.y - double(r)), fx = float(p.x - double(c));
        // The negated comparison also turns a NaN fraction into 0. At -0.6 the index is 0 and the
        // fraction becomes 0, which gives the edge sample. Past the far edge both taps clamp to
        // the last sample, so the fraction no longer matters.
        if (!(fy >= 0)) fy = 0;
        if (!(fx >= 0)) fx = 0;
        const long ra = clampl(r, f.sh - 1), rb = clampl(r + 1, f.sh - 1);
        const long ca = clampl(c, f.sw - 1), cb = clampl(c + 1, f.sw - 1);
        const Bl k = C == 1 ? Bl::VertLast : Bl::Vert;
        for (int ch = 0; ch < C; ++ch)
            out[ch] = store<T>(blendf(k, s(ra, ca, ch), s(ra, cb, ch), s(rb, ca, ch), s(rb, cb, ch), fx, fy));
    }
    void tested(const Pos& p, T* out) const {
        // Floor is needed here because the window may start before the source: -0.5 gives index -1
        // and fraction 0.5, an even mix of the border and sample 0. Truncation would give index 0
        // and lose the border's share.
        const double y = std::floor(p.y), x = std::floor(p.x);
        const long long r = zr::to_i32(y, true), c = zr::to_i32(x, true);
        const float fy = float(p.y - y), fx = float(p.x - x);
        // Each tap is tested by itself, so a window across an edge blends border values with
        // source samples.
        auto tap = [&](long long i, long long j, int ch) {
            return i >= 0 && i < f.sh && j >= 0 && j < f.sw ? s(i, j, ch) : float(border[ch]);
        };
        const Bl k = C == 1 ? Bl::VertLast : Bl::Vert;
        for (int ch = 0; ch < C; ++ch)
            out[ch] = store<T>(blendf(k, tap(r, c, ch), tap(r, c + 1, ch), tap(r + 1, c, ch), tap(r + 1, c + 1, ch), fx, fy));
    }
};

TYPED_TEST(PerspectiveKernels, LinearMemReplConstMatchThePerPixelRule) {
    using T = typename TypeParam::type;
    constexpr int C = TypeParam::channels;
    auto rng = zt::seeded_rng("perspective linear");
    T border[C];
    for (int ch = 0; ch < C; ++ch) border[ch] = T(50 + 7 * ch);
    for (const auto& c : kMaps)
        for (const Tile& t : kTiles)
            for (int kind = 0; kind < 3; ++kind) {
                Fix<T, C> f(40, 33, 64, 48, rng);
                const int limX = f.sw - 1, limY = f.sh - 1;
                // Windows wholly inside the source image, as the initialiser's inner table is.
                const Spans in = inner_of(c, t.x0, t.x1, t.r0, t.r1, [&](const Pos& p) {
                    // Down to -0.9 truncation still gives index 0, and up to the last index the
                    // cap in LinRef::span keeps the second tap inside, so all four taps exist. The
                    // distance from -1 leaves room for the last bits of other groupings.
                    return p.y >= -0.9 && p.x >= -0.9 && p.y <= limY && p.x <= limX;
                });
                const Spans out = random_spans(t.r0 + 1, t.r1, t.x0, t.x1, rng);
                const LinRef<T, C> ref{f, border};
                std::vector<T> want = f.before;
                auto px = [&](long x, long y) { return &want[(y * f.dw + x) * C]; };
                char* dst0 = reinterpret_cast<char*>(f.dst.ptr());
                StatusCode st = 0, want_st = 0;
                if (kind == 0) {
                    long count = 0;
                    for (int y = in.first; y <= in.last; ++y) {
                        const long a = std::max(in.at(y)[0], t.x0), b = std::min(in.at(y)[1], t.x1);
                        const auto p = zr::row_positions(c, in.first, y, a, b);
                        for (long x = a; x <= b; ++x, ++count)
                            ref.span(p[x - a], run_blend<T>(x - a, b - a + 1, C, true), px(x, y));
                    }
                    want_st = count ? 0 : 30;
                    st = persp::l_mem<T, C>(f.src.ptr(), f.src.step(), dst0 + long(in.first) * f.dst.step(),
                                            f.dst.step(), t.x0, t.x1, in.first, in.last, in.t.data(), c, limX,
                                            limY, f.work);
                } else if (kind == 1) {
                    for (int y = t.r0; y <= t.r1; ++y) {
                        const auto p = zr::row_positions(c, t.r0, y, t.x0, t.x1);
                        // These defaults describe an empty inner run, which sends the whole row to
                        // the clamped rule. Positions are indexed from t.x0 in both parts of the
                        // row, but the blend order counts from the inner start s.
                        long s = t.x1 + 1, e = t.x1;
                        if (in.has(y)) {
                            e = std::min(in.at(y)[1], t.x1);
                            s = in.at(y)[0] > e ? t.x1 + 1 : std::max(in.at(y)[0], t.x0);
                        }
                        for (long x = t.x0; x <= t.x1; ++x) {
                            if (x >= s && x <= e)
                                ref.span(p[x - t.x0], run_blend<T>(x - s, e - s + 1, C, true), px(x, y));
                            else
                                ref.clamped(p[x - t.x0], px(x, y));
                        }
                    }
                    st = persp::l_repl<T, C>(f.src.ptr(), f.src.step(), dst0 + long(t.r0) * f.dst.step(),
                                             f.dst.step(), t.x0, t.x1, t.r0, t.r1, in.first, in.last,
                                             in.t.data(), c, limX, limY, f.work);
                } else {
                    // Unlike in the nearest test, the trimmed table also shapes the expected
                    // values, since it decides between the span and the tested rule. Reference and
                    // kernel must therefore use the same table.
                    Spans inn = in;
                    if (inn.first < out.first) {
                        const int k = std::min(out.first - inn.first, inn.last - inn.first + 1);
                        inn.t.erase(inn.t.begin(), inn.t.begin() + 2 * k);
                        inn.first += k;
                        if (inn.first > inn.last) inn = Spans{t.r0, t.r0 - 1, {}};
                    }
                    for (int y = out.first; y <= out.last; ++y) {
                        const long e = std::min(out.at(y)[1], t.x1);
                        const long s = out.at(y)[0] > e ? t.x1 + 1 : std::max(out.at(y)[0], t.x0);
                        const auto p = zr::row_positions(c, out.first, y, s, e);
                        // The inner run is cut to the clipped outer span: inner 5 .. 20 with outer
                        // 10 .. 30 gives 10 .. 20, a run of 11 blended as 8, 2 and 1. An inner
                        // span wholly left of the outer one ends up with is > ie and counts as
                        // none.
                        long is = e + 1, ie = e;
                        if (inn.has(y)) {
                            ie = std::min<long>(inn.at(y)[1], e);
                            is = inn.at(y)[0] > ie ? e + 1 : std::max<long>(inn.at(y)[0], s);
                        }
                        for (long x = s; x <= e; ++x) {
                            if (x >= is && x <= ie)
                                ref.span(p[x - s], run_blend<T>(x - is, ie - is + 1, C, false), px(x, y));
                            else
                                ref.tested(p[x - s], px(x, y));
                        }
                    }
                    st = persp::l_const<T, C>(f.src.ptr(), f.src.step(), dst0 + long(out.first) * f.dst.step(),
                                              f.dst.step(), t.x0, t.x1, out.first, out.last, out.t.data(),
                                              inn.first, inn.last, inn.t.data(), c, limX, limY, border, f.work);
                }
                SCOPED_TRACE(testing::Message() << "kind " << kind << " tile " << t.x0 << ".." << t.x1
                                                << " map " << (&c - kMaps));
                EXPECT_EQ(st, want_st);
                const auto got = f.dst.pixels();
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_TRUE(same(got[i], want[i]))
                        << "element " << i << " pixel (" << (i / C) % f.dw << ", " << (i / C) / f.dw
                        << ") got " << double(got[i]) << " want " << double(want[i]);
                EXPECT_TRUE(f.dst.guards_intact());
            }
}

// Worked values of the blend rules, independent of any position code.
TEST(PerspectiveKernelsEdge, LinearWorkedValues) {
    // A tested pixel at (-0.5, 3.25) of a 5-column source: upper taps are the border.
    zot32f src[2][5] = {{0, 1, 2, 8, 16}, {1, 1, 1, 1, 1}};
    zot32f b = 100, dst[1] = {0};
    // All column and row steps are 0, so the position is the constant (3.25, -0.5). The vertical
    // blends give left = 54 and right = 58, and the result is 54 + 0.25 * 4 = 55, exact in f32
    // whatever the order of rounding.
    const double c[9] = {0, 0, 3.25, 0, 0, -0.5, 0, 0, 1};
    const int span[2] = {0, 0};
    alignas(32) double work[64];
    persp::l_const<zot32f, 1>(src, sizeof src[0], dst, 4, 0, 0, 0, 0, span, 0, -1, span, c, 4, 1, &b,
                               work);
    const float left = 100 + 0.5f * (8 - 100.0f), right = 100 + 0.5f * (16 - 100.0f);
    EXPECT_EQ(dst[0], left + 0.25f * (right - left));
    // 8u: halfway values round to even (samples 10, 11 at fx 0.5 give 10; 11, 12 give 12).
    zot8u s8[2][3] = {{10, 11, 12}, {10, 11, 12}};
    zot8u d8[2] = {0, 0};
    // The two pixels lie at columns 0.5 and 1.5 of row 0, so their blends are exactly 10.5 and
    // 11.5. Rounding half up would store 11 for the first one.
    const double c8[9] = {1, 0, 0.5, 0, 1, 0, 0, 0, 1};
    const int sp8[2] = {0, 1};
    persp::l_mem<zot8u, 1>(s8, 3, d8, 2, 0, 1, 0, 0, sp8, c8, 2, 1, work);
    EXPECT_EQ(d8[0], 10);
    EXPECT_EQ(d8[1], 12);
    // 8u splits the position rounded to f32: 4096.3 gives the fraction of 4096.2998046875.
    EXPECT_EQ(float(4096.3) - 4096.0f, 0.2998046875f);
}

}  // namespace
