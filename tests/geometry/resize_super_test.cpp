// Super-sampling resize: every destination pixel is the mean of the source area under its
// footprint, each source pixel weighted by its overlap along x times its overlap along y. The
// reference works on the full lengths in integers: destination column X covers [X sw, (X + 1) sw)
// and source column u covers [u dw, (u + 1) dw) in units of 1 / dw, so the value is
// sum(ox oy S) / (sw sh) with exact int64 overlaps, in double. The library sums in float: the
// integer results are within 0.5 + 2e-6 max|S| + 1e-3 of it (the correctly rounded value unless
// the mean lies that close to a half), the float results within 2e-6 max|S|. Checked over
// integer, every listed fixed, general, equal-width and equal-height ratios, all types and channel
// counts, whole images and tilings (tiles bit-identical to the whole call, each at the source
// offset the query reports, both forms), misaligned rows and guarded memory; the specification
// tables against the overlap rule, the queries' super-sampling answers, the exact rounding of
// small fixed cases, the checks of initialisers and entries in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/resize_tests.h"
#include "support/image.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

template <class T>
using Fns = zt::Entries<zt::PlainEntry<T>>;
ZT_RESIZE_FNS(Super, ZT_RESIZE_NO_INIT)

struct Spec {
    std::vector<unsigned char> mem;
    ResizeSpec* p;
    Spec(int sw, int sh, int dw, int dh, bool wide) {
        long long size = 0, init = 0;
        EXPECT_EQ(zotiResizeGetSize_L({sw, sh}, {dw, dh}, 1, 8, 0, &size, &init), 0);
        mem.resize(size_t(size) + 5);
        p = reinterpret_cast<ResizeSpec*>(mem.data() + 5);
        if (wide) EXPECT_EQ(zotiResizeSuperInit_L({sw, sh}, {dw, dh}, 1, p), 0);
        else EXPECT_EQ(zotiResizeSuperInit_16s({sw, sh}, {dw, dh}, p), 0);
    }
};

// Overlap of destination position X with source position u, in units of 1 / dst.
int64_t overlap(int64_t X, int64_t u, int64_t src, int64_t dst) {
    const int64_t lo = std::max(X * src, u * dst), hi = std::min((X + 1) * src, (u + 1) * dst);
    return std::max<int64_t>(hi - lo, 0);
}

template <class T>
double area_mean(zt::Image<T>& src, int X, int Y, int c, int dw, int dh) {
    const int64_t sw = src.width(), sh = src.height();
    double sum = 0;
    for (int64_t v = Y * sh / dh; v < sh && v * dh < (Y + 1) * sh; ++v)
        for (int64_t u = X * sw / dw; u < sw && u * dw < (X + 1) * sw; ++u)
            sum += double(overlap(X, u, sw, dw) * overlap(Y, v, sh, dh)) *
                   double(src.at(int(u), int(v), c));
    return sum / double(sw * sh);
}

// Runs the tiles of one tiling; returns false on a failed call.
template <class T>
void resize_tiled(const Fns<T>& f, const Spec& spec, zt::Image<T>& src, zt::Image<T>& dst, int n,
                  bool wide, const std::vector<int>& xs, const std::vector<int>& ys) {
    int y0 = 0;
    for (int th : ys) {
        int x0 = 0;
        for (int tw : xs) {
            ImagePoint so{-1, -1};
            long long bs = 0;
            if (wide) {
                ImagePointL sl{};
                ASSERT_EQ(zotiResizeGetSrcOffset_L(spec.p, {x0, y0}, &sl), 0);
                so = {int(sl.x), int(sl.y)};
                ASSERT_EQ(zotiResizeGetBufferSize_L(spec.p, {tw, th}, unsigned(n), &bs), 0);
            } else {
                ASSERT_EQ(zotiResizeGetSrcOffset_8u(spec.p, {x0, y0}, &so), 0);
                int b32 = 0;
                ASSERT_EQ(zotiResizeGetBufferSize_32f(spec.p, {tw, th}, unsigned(n), &b32), 0);
                bs = b32;
            }
            std::vector<zot8u> buf(size_t(bs) + 1, 0xEE);
            const T* s = &src.at(so.x, so.y);
            T* o = &dst.at(x0, y0);
            const StatusCode st = wide ? f.fl[n](s, src.step(), o, dst.step(), {x0, y0}, {tw, th},
                                                 spec.p, buf.data() + 1)
                                       : f.f[n](s, src.step(), o, dst.step(), {x0, y0}, {tw, th},
                                                spec.p, buf.data() + 1);
            ASSERT_EQ(st, 0);
            x0 += tw;
        }
        y0 += th;
    }
}

template <class T>
void run_type() {
    auto rng = zt::seeded_rng("resize super");
    const Fns<T> f = fns<T>();
    // Horizontal ratios: integer, each fixed ratio (with the height reduced 3:2), general ones,
    // equal width, equal height, nothing reduced, a single destination pixel.
    const int dims[][4] = {{4, 4, 2, 2},   {8, 6, 4, 3},   {9, 8, 6, 4},    {12, 9, 9, 6},
                           {10, 9, 8, 6},  {12, 9, 10, 6}, {18, 9, 16, 6},  {9, 9, 3, 6},
                           {15, 9, 6, 6},  {15, 9, 9, 6},  {21, 9, 9, 6},   {18, 9, 8, 6},
                           {20, 9, 14, 6}, {16, 9, 4, 6},  {14, 9, 4, 6},   {16, 9, 6, 6},
                           {24, 9, 3, 6},  {37, 19, 16, 7}, {14, 12, 12, 7}, {70, 50, 23, 17},
                           {20, 15, 20, 6}, {20, 15, 7, 15}, {7, 5, 7, 5},  {5, 5, 1, 1},
                           {130, 3, 40, 2}};
    const bool isFloat = std::is_floating_point_v<T>;
    for (const auto& d : dims) {
        const int sw = d[0], sh = d[1], dw = d[2], dh = d[3];
        for (int n : {1, 3, 4}) {
            zt::Image<T> src(sw, sh, n, zt::misaligned(isFloat ? 0 : 1));
            src.fill_random(rng);
            double maxAbs = 0;
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x)
                    for (int c = 0; c < n; ++c)
                        maxAbs = std::max(maxAbs, std::fabs(double(src.at(x, y, c))));
            const double tol = isFloat ? 2e-6 * maxAbs : 0.5 + 2e-6 * maxAbs + 1e-3;
            Spec spec(sw, sh, dw, dh, false), wideSpec(sw, sh, dw, dh, true);
            zt::Image<T> whole(dw, dh, n);
            resize_tiled(f, spec, src, whole, n, false, {dw}, {dh});
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x)
                    for (int c = 0; c < n; ++c) {
                        const double want = area_mean(src, x, y, c, dw, dh);
                        ASSERT_LE(std::fabs(double(whole.at(x, y, c)) - want), tol)
                            << sw << "x" << sh << " -> " << dw << "x" << dh << " n " << n
                            << " at " << x << "," << y << "," << c;
                    }
            ASSERT_TRUE(whole.guards_intact());
            for (int mode = 1; mode <= 2; ++mode) {  // tiled, tiled through _L
                zt::Image<T> dst(dw, dh, n, zt::misaligned(mode == 2 && !isFloat ? 3 : 0));
                resize_tiled(f, mode == 2 ? wideSpec : spec, src, dst, n, mode == 2,
                             zt::pieces(dw, rng), zt::pieces(dh, rng));
                for (int y = 0; y < dh; ++y)
                    ASSERT_EQ(std::memcmp(dst.row(y), whole.row(y), sizeof(T) * dw * n), 0)
                        << sw << "x" << sh << " -> " << dw << "x" << dh << " n " << n
                        << " mode " << mode << " row " << y;
                ASSERT_TRUE(dst.guards_intact());
            }
        }
    }
}

TEST(ResizeSuper, AreaMean8u) { run_type<zot8u>(); }
TEST(ResizeSuper, AreaMean16u) { run_type<zot16u>(); }
TEST(ResizeSuper, AreaMean16s) { run_type<zot16s>(); }
TEST(ResizeSuper, AreaMean32f) { run_type<zot32f>(); }

// Whole horizontal ratios (a_x source columns per destination column, every column coverage 1)
// over whole and fractional vertical ratios a_y : b_y, bit for bit against the sums in float in
// their stated order: row coverages c = (overlap in units of 1 / b_y) / b_y rounded to float,
// R(u) = ((0 + c0 S(u, v0)) + c1 S(u, v1)) + ... over the rows v0 < v1 < ... the footprint
// touches, V = s (((0 + R0) + R1) + ...) over the a_x columns, s = (1 / a_x) (b_y / a_y) each
// step rounded to float (a_x = 3 with one or four channels: s = (b_y / a_y) / 3), integers then
// rounded in the current rounding mode and saturated. For whole ratios every partial sum of
// integer sources is an exact integer, so any order of the sums gives these values. Widths of
// several 64-byte spans and odd remainders, columns of more than eight rows, scales 2^-k and
// others, tiles, both forms, two rounding modes.
template <class T>
void whole_ratios() {
    auto rng = zt::seeded_rng("resize super whole");
    const Fns<T> f = fns<T>();
    const int ratios[][3] = {{2, 2, 1}, {4, 4, 1}, {2, 3, 1}, {4, 2, 1}, {3, 2, 1}, {2, 1, 1},
                             {1, 2, 1}, {8, 2, 1}, {4, 1, 1}, {2, 3, 2}, {3, 5, 3}, {2, 7, 4},
                             {5, 10, 1}};
    const int widths[] = {37, 70, 5};
    for (const auto& r : ratios)
        for (int dw : widths)
            for (int n : {1, 3, 4})
                for (int mode : {FE_TONEAREST, FE_UPWARD}) {
                    const int ax = r[0], ay = r[1], by = r[2], dh = 2 * by, sw = dw * ax,
                              sh = 2 * ay;
                    zt::Image<T> src(sw, sh, n, zt::misaligned(1));
                    src.fill_random(rng);
                    Spec spec(sw, sh, dw, dh, false), wideSpec(sw, sh, dw, dh, true);
                    ASSERT_EQ(std::fesetround(mode), 0);
                    const float sx = 1.0f / float(ax), sy = float(by) / float(ay);
                    const float scale = ax == 3 && n != 3 ? sy / float(ax) : sx * sy;
                    for (int tiled = 0; tiled < 3; ++tiled) {
                        zt::Image<T> dst(dw, dh, n, zt::misaligned(tiled == 2 ? 3 : 0));
                        resize_tiled(f, tiled == 2 ? wideSpec : spec, src, dst, n, tiled == 2,
                                     tiled ? zt::pieces(dw, rng) : std::vector<int>{dw},
                                     tiled ? zt::pieces(dh, rng) : std::vector<int>{dh});
                        for (int y = 0; y < dh; ++y)
                            for (int x = 0; x < dw; ++x)
                                for (int c = 0; c < n; ++c) {
                                    float sum = 0.0f;
                                    for (int u = 0; u < ax; ++u) {
                                        float col = 0.0f;
                                        for (int64_t v = int64_t(y) * ay / by;
                                             v * by < int64_t(y + 1) * ay; ++v) {
                                            const int64_t part =
                                                std::min<int64_t>((y + 1) * int64_t(ay),
                                                                  (v + 1) * by) -
                                                std::max<int64_t>(y * int64_t(ay), v * by);
                                            const float cov = float(double(part) / double(by));
                                            col = col + cov * float(src.at(x * ax + u, int(v), c));
                                        }
                                        sum = sum + col;
                                    }
                                    const float v = scale * sum;
                                    T want;
                                    if constexpr (std::is_same_v<T, zot32f>) {
                                        want = v;
                                    } else {
                                        const double q = std::nearbyint(double(v));
                                        const double lo = std::numeric_limits<T>::lowest(),
                                                     hi = std::numeric_limits<T>::max();
                                        want = T(std::min(std::max(q, lo), hi));
                                    }
                                    const T got = dst.at(x, y, c);
                                    ASSERT_EQ(std::memcmp(&got, &want, sizeof(T)), 0)
                                        << sw << "x" << sh << " -> " << dw << "x" << dh << " n "
                                        << n << " mode " << mode << " tiled " << tiled << " at "
                                        << x << "," << y << "," << c << ": got " << double(got)
                                        << " want " << double(want);
                                }
                        ASSERT_TRUE(dst.guards_intact());
                    }
                    std::fesetround(FE_TONEAREST);
                }
}

TEST(ResizeSuper, WholeRatiosExact) {
    whole_ratios<zot8u>();
    whole_ratios<zot16u>();
    whole_ratios<zot16s>();
    whole_ratios<zot32f>();
}

// The exact values of small cases: ties to even in the default rounding mode, the coverages of a
// width-only 3:2 reduction, an unreduced image copied bit for bit.
TEST(ResizeSuper, ExactSmallCases) {
    std::vector<zot8u> buf(4096);
    {
        Spec spec(4, 4, 2, 2, false);
        const zot8u s[16] = {1, 2, 9, 9, 3, 4, 9, 9, 1, 2, 0, 0, 3, 6, 1, 2};
        zot8u d[4] = {};
        ASSERT_EQ(zotiResizeSuper_8u_C1R(s, 4, d, 2, {0, 0}, {2, 2}, spec.p, buf.data()), 0);
        EXPECT_EQ(d[0], 2);  // 2.5
        EXPECT_EQ(d[1], 9);
        EXPECT_EQ(d[2], 3);  // 3
        EXPECT_EQ(d[3], 1);  // 0.75
    }
    {
        Spec spec(3, 1, 2, 1, false);
        const zot8u s[3] = {30, 60, 90};
        zot8u d[2] = {};
        ASSERT_EQ(zotiResizeSuper_8u_C1R(s, 3, d, 2, {0, 0}, {2, 1}, spec.p, buf.data()), 0);
        EXPECT_EQ(d[0], 40);
        EXPECT_EQ(d[1], 80);
    }
    {
        Spec spec(3, 2, 3, 2, true);
        const zot32f s[6] = {-0.0f, std::numeric_limits<float>::infinity(), 1e-45f,
                             std::nanf("7"), 3.5f, -2.0f};
        zot32f d[6] = {};
        ASSERT_EQ(zotiResizeSuper_32f_C1R_L(s, 12, d, 12, {0, 0}, {3, 2}, spec.p, buf.data()), 0);
        EXPECT_EQ(std::memcmp(s, d, sizeof d), 0);
    }
}

// The tables of one axis: for each destination position of a period, the touched source
// pixels ascending with their overlap (nearest float of the exact fraction), padded by the last
// index with coverage 0.
// A source of n channels of 32f (integers drawn from value), its specification to dw x dh, a work
// buffer, and the call of the n-channel entry on the whole destination.
struct Float32 {
    zt::Image<zot32f> src, dst;
    Spec spec;
    std::vector<zot8u> buf;
    int dw, dh, n;
    template <class Rng, class Dist>
    Float32(int sw, int sh, int dw_, int dh_, int n_, Rng& rng, Dist& value)
        : src(sw, sh, n_), dst(dw_, dh_, n_), spec(sw, sh, dw_, dh_, false), dw(dw_), dh(dh_), n(n_) {
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                for (int c = 0; c < n; ++c) src.at(x, y, c) = zot32f(value(rng));
        int bs = 0;
        EXPECT_EQ(zotiResizeGetBufferSize_32f(spec.p, {dw, dh}, zot32u(n), &bs), 0);
        buf.resize(static_cast<size_t>(bs));
    }
    StatusCode call() {
        auto* fn = n == 1 ? zotiResizeSuper_32f_C1R : n == 3 ? zotiResizeSuper_32f_C3R : zotiResizeSuper_32f_C4R;
        return fn(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {dw, dh}, spec.p, buf.data());
    }
};

// The int64 sum of the four source pixels (channel c) of destination pixel (x, y) at 2:1 both ways.
template <class Img>
int64_t quad_sum(const Img& src, int x, int y, int c) {
    int64_t sum = 0;
    for (int v = 2 * y; v < 2 * y + 2; ++v)
        for (int u = 2 * x; u < 2 * x + 2; ++u) sum += int64_t(src.at(u, v, c));
    return sum;
}

// 8u of one, three and four channels halved both ways, at widths whose rows end on a step of 64
// (48) source bytes, a few bytes after one and between two, and heights 1 and 3, the last row
// ending right before an inaccessible page: each value is the int64 sum of its four pixels over
// 4, in double, rounded to even (the default rounding mode).
TEST(ResizeSuper, Halving8u) {
    auto rng = zt::seeded_rng("resize super halving 8u");
    for (int n : {1, 3, 4})
        for (int dw : {8, 10, 16, 21, 24, 32, 33, 40, 64, 100})
            for (int dh : {1, 3}) {
                const int sw = 2 * dw, sh = 2 * dh;
                zt::Image<zot8u> src(sw, sh, n), dst(dw, dh, n);
                src.fill_random(rng);
                Spec spec(sw, sh, dw, dh, false);
                int bs = 0;
                ASSERT_EQ(zotiResizeGetBufferSize_8u(spec.p, {dw, dh}, zot32u(n), &bs), 0);
                std::vector<zot8u> buf(static_cast<size_t>(bs));
                auto* fn = n == 1 ? zotiResizeSuper_8u_C1R : n == 3 ? zotiResizeSuper_8u_C3R : zotiResizeSuper_8u_C4R;
                ASSERT_EQ(fn(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {dw, dh}, spec.p, buf.data()), 0);
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x)
                        for (int c = 0; c < n; ++c) {
                            const int64_t sum = quad_sum(src, x, y, c);
                            ASSERT_EQ(double(dst.at(x, y, c)), std::nearbyint(double(sum) / 4.0))
                                << n << " channels, " << dw << "x" << dh << " at " << x << "," << y << "," << c;
                        }
                ASSERT_TRUE(dst.guards_intact());
            }
}

// One and three channels of 32f halved both ways, at widths around whole blocks of 16 destination
// pixels (15 .. 17, 31 .. 33, 48, 64) and heights 1 and 3, each row ending right before an
// inaccessible page: integer sources below 2^20, so that every float sum of the four pixels is
// exact and each value is their int64 sum / 4, in double. Then the flags: channel 0 of source
// pixel u is -2^127 for u % 4 in {0, 3} and 2^127 for u % 4 in {1, 2} in the top row (0 in the
// lower one), so that every destination pixel's own sum is 2^127 - 2^127 = 0, while channel 0 of
// two neighbouring destination pixels' taps (u = 2p + 1 and 2p + 2) would add up past the float
// range: no overflow may be raised.
TEST(ResizeSuper, Halving32f) {
    auto rng = zt::seeded_rng("resize super halving");
    std::uniform_int_distribution<int> value(0, (1 << 20) - 1);
    for (int n : {1, 3})
        for (int dw : {15, 16, 17, 31, 32, 33, 48, 64})
            for (int dh : {1, 3}) {
                const int sw = 2 * dw;
                Float32 f(sw, 2 * dh, dw, dh, n, rng, value);
                auto &src = f.src, &dst = f.dst;
                ASSERT_EQ(f.call(), 0);
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x)
                        for (int c = 0; c < n; ++c) {
                            const int64_t sum = quad_sum(src, x, y, c);
                            ASSERT_EQ(double(dst.at(x, y, c)), double(sum) / 4.0)
                                << n << " channels, " << dw << "x" << dh << " at " << x << "," << y << "," << c;
                        }
                ASSERT_TRUE(dst.guards_intact());
                if (dh != 1) continue;
                const float big = std::ldexp(1.0f, 127);
                for (int u = 0; u < sw; ++u) {
                    src.at(u, 0, 0) = u % 4 == 1 || u % 4 == 2 ? big : -big;
                    src.at(u, 1, 0) = 0.0f;
                }
                std::feclearexcept(FE_ALL_EXCEPT);
                ASSERT_EQ(f.call(), 0);
                EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW)) << n << " channels, " << dw;
                for (int x = 0; x < dw; ++x)
                    ASSERT_EQ(dst.at(x, 0, 0), 0.0f) << n << " channels, " << dw << " at " << x;
            }
}

// One and three channels of 32f at 3:1 across, at widths around whole blocks of 16 destination
// pixels, each row ending right before an inaccessible page: heights 3:1 (every coverage 1) and 5:2
// (the middle source row shared with coverage 1/2), integer sources below 2^16. Each value is the
// area mean of area_mean's overlap rule, in double; the library's float sums of at most nine such
// terms are exact, so only the scale's roundings and the product's separate it from the mean:
// within 2^-21 of it, relatively (a tap, row, channel or lane taken wrongly is off by a whole
// source value).
TEST(ResizeSuper, Thirds32f) {
    auto rng = zt::seeded_rng("resize super thirds");
    std::uniform_int_distribution<int> value(1, (1 << 16) - 1);
    const int heights[][2] = {{3, 1}, {6, 2}, {5, 2}};
    for (int n : {1, 3})
        for (int dw : {15, 16, 17, 32, 33, 48, 64})
            for (const auto& hh : heights) {
                const int sw = 3 * dw, sh = hh[0], dh = hh[1];
                Float32 f(sw, sh, dw, dh, n, rng, value);
                auto &src = f.src, &dst = f.dst;
                ASSERT_EQ(f.call(), 0);
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x)
                        for (int c = 0; c < n; ++c) {
                            const double want = area_mean(src, x, y, c, dw, dh);
                            ASSERT_LE(std::fabs(double(dst.at(x, y, c)) - want), want * std::ldexp(1.0, -21))
                                << n << " channels, " << dw << " " << sh << "->" << dh << " at " << x << "," << y
                                << "," << c;
                        }
                ASSERT_TRUE(dst.guards_intact());
            }
}

// One channel of 32f halved across, two source rows to a destination row: source pixel (u, v) is
// the quiet NaN of payload 1 + v + 16 (u % 2), all four taps of a pixel different. Its sum is
// ((0 + w0 S(2x, v0)) + w1 S(2x, v1)) beside the same of column 2x + 1, then (0 + even) + odd: where
// two NaNs meet an addition keeps its first operand's, and the running sum, which starts from the
// upper row's term, is the first operand of each, so every pixel is the NaN of column 2x of its upper
// row v0 = floor(y sh / dh) (a finite weight times a quiet NaN keeps the payload), wherever it sits:
// in a whole block of 16 pixels or after the last one (widths below 16 have none). Heights 2 -> 1
// (weights 1) and 4 -> 3 (weights 1 and 1/3). The portable build states that order; the AVX-512
// build's additions there are still in the compiler's order (its tail keeps the lower row's NaN for
// weights other than 1), so it skips this test until they are stated too.
TEST(ResizeSuper, Halving32fNaNOfUpperRow) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    auto rng = zt::seeded_rng("resize super halving nan");
    std::uniform_int_distribution<int> value(0, 0);
    const int heights[][2] = {{2, 1}, {4, 3}};
    for (int dw : {1, 2, 7, 15, 16, 17, 30, 31, 33, 47, 64, 79})
        for (const auto& hh : heights) {
            const int sh = hh[0], dh = hh[1];
            Float32 f(2 * dw, sh, dw, dh, 1, rng, value);
            for (int v = 0; v < sh; ++v)
                for (int u = 0; u < 2 * dw; ++u) {
                    const uint32_t b = 0x7FC00000u + 1 + uint32_t(v) + 16 * uint32_t(u % 2);
                    std::memcpy(&f.src.at(u, v, 0), &b, 4);
                }
            ASSERT_EQ(f.call(), 0);
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                    uint32_t got = 0;
                    std::memcpy(&got, &f.dst.at(x, y, 0), 4);
                    EXPECT_EQ(got, 0x7FC00000u + 1 + uint32_t(int64_t(y) * sh / dh))
                        << "width " << dw << ", " << sh << "->" << dh << " at " << x << "," << y;
                }
            ASSERT_TRUE(f.dst.guards_intact());
        }
}

// Where NaNs meet in a pixel's sums, the one kept is the first in the formula's order: R(u) =
// ((0 + w0 S(u, v0)) + w1 S(u, v1)) + ... down the rows, then ((0 + c0 R(u0)) + c1 R(u1)) + ...
// across, each addition keeping its first operand's NaN and the running sum being that operand (a
// finite weight or scale times a NaN keeps it; a signalling NaN comes out quiet). So the pixel is
// the first NaN, columns outer and rows inner, over the taps (u, v) it overlaps (overlap > 0 on
// both axes), quieted: the same rule wherever the pixel sits in its row. About half the source
// values are NaNs, each of its own payload, a quarter of them signalling, the others small
// integers. Whole and fractional ratios both ways, width- and height-only, one, three and four
// channels, widths around whole blocks of 16 pixels. The AVX-512 build keeps the compiler's order
// of operands there for now, so it skips this test.
TEST(ResizeSuper, NaN32fFirstInFormulaOrder) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    auto rng = zt::seeded_rng("resize super nan order");
    std::uniform_int_distribution<int> value(-50, 50);
    std::uniform_int_distribution<int> kind(0, 7);
    // source : destination across, then down
    const int ratios[][4] = {{2, 1, 2, 1}, {3, 1, 3, 1}, {4, 1, 4, 1}, {2, 1, 3, 1}, {3, 1, 2, 1},
                             {2, 1, 1, 1}, {1, 1, 3, 1}, {5, 3, 1, 1}, {1, 1, 5, 3}, {5, 3, 2, 1},
                             {3, 1, 7, 3}, {7, 4, 5, 3}};
    for (int n : {1, 3, 4})
        for (const auto& r : ratios)
            for (int dw : {1, 5, 16, 17, 31, 40}) {
                const int dh = 3, sw = (dw * r[0] + r[1] - 1) / r[1], sh = (dh * r[2] + r[3] - 1) / r[3];
                Float32 f(sw, sh, dw, dh, n, rng, value);
                for (int v = 0; v < sh; ++v)
                    for (int u = 0; u < sw; ++u)
                        for (int c = 0; c < n; ++c) {
                            const int k = kind(rng);
                            if (k >= 4) continue;
                            const uint32_t payload = 1 + uint32_t((int64_t(v) * sw + u) * n + c);
                            const uint32_t b = (k == 0 ? 0x7F800000u : 0x7FC00000u) | payload;
                            std::memcpy(&f.src.at(u, v, c), &b, 4);
                        }
                ASSERT_EQ(f.call(), 0);
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x)
                        for (int c = 0; c < n; ++c) {
                            uint32_t want = 0;  // 0: no NaN among the taps
                            for (int64_t u = 0; u < sw && want == 0; ++u)
                                for (int64_t v = 0; v < sh && want == 0; ++v) {
                                    if (overlap(x, u, sw, dw) == 0 || overlap(y, v, sh, dh) == 0) continue;
                                    uint32_t b = 0;
                                    std::memcpy(&b, &f.src.at(int(u), int(v), c), 4);
                                    if ((b & 0x7F800000u) == 0x7F800000u && (b & 0x7FFFFFu) != 0) want = b | 0x400000u;
                                }
                            uint32_t got = 0;
                            std::memcpy(&got, &f.dst.at(x, y, c), 4);
                            if (want == 0) EXPECT_FALSE(std::isnan(f.dst.at(x, y, c)));
                            else EXPECT_EQ(got, want) << n << " channels, " << sw << "x" << sh << "->" << dw << "x" << dh
                                                      << " at " << x << "," << y << "," << c;
                        }
                ASSERT_TRUE(f.dst.guards_intact());
            }
}

TEST(ResizeSuper, SpecTables) {
    const int cases[][2] = {{5, 3}, {3, 2}, {4, 2}, {7, 7}, {8, 1}, {10, 7}, {37, 16}, {9, 4}};
    for (const auto& c : cases) {
        const int64_t s0 = c[0], d0 = c[1];
        Spec spec(int(s0), 1, int(d0), 1, false);
        const unsigned char* base = reinterpret_cast<const unsigned char*>(spec.p);
        base += (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64;
        // cols axis: 64 bytes at offset 104; srcPeriod, dstPeriod at +8, index at +16,
        // weights32f at +24.
        const unsigned char* cols = base + 104;
        uint32_t a, b;
        std::memcpy(&a, cols + 8, 4);
        std::memcpy(&b, cols + 12, 4);
        int64_t g = std::gcd(s0, d0);
        ASSERT_EQ(a, uint32_t(s0 / g));
        ASSERT_EQ(b, uint32_t(d0 / g));
        const int32_t* index;
        const float* cover;
        std::memcpy(&index, cols + 16, 8);
        std::memcpy(&cover, cols + 24, 8);
        const int64_t t = a / b + (a % b == 0 ? 0 : a % b == 1 ? 1 : 2);
        for (int64_t j = 0; j < b; ++j) {
            int64_t e = 0;
            for (int64_t u = j * a / b; u * b < (j + 1) * a; ++u, ++e) {
                ASSERT_LT(e, t);
                EXPECT_EQ(index[j * t + e], u) << s0 << ":" << d0 << " j " << j;
                EXPECT_EQ(cover[j * t + e], float(double(overlap(j, u, a, b)) / double(b)))
                    << s0 << ":" << d0 << " j " << j << " e " << e;
            }
            for (; e < t; ++e) {
                EXPECT_EQ(index[j * t + e], index[j * t + e - 1]);
                EXPECT_EQ(cover[j * t + e], 0.0f);
            }
        }
    }
}

// The queries' super-sampling answers: the source offset is the first touched pixel, the region
// runs to the last touched one; the specification and work-buffer sizes.
TEST(ResizeSuper, Queries) {
    Spec spec(3, 3, 2, 2, false);
    ImagePoint o{};
    ImageSize r{};
    ASSERT_EQ(zotiResizeGetSrcRoi_8u(spec.p, {1, 0}, {1, 1}, &o, &r), 0);
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(r.width, 2);
    ASSERT_EQ(zotiResizeGetSrcRoi_8u(spec.p, {0, 1}, {1, 1}, &o, &r), 0);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 1);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 2);
    // Every tile of a 37 -> 16 axis against the overlap rule.
    Spec g(37, 5, 16, 5, true);
    for (int x = 0; x < 16; ++x)
        for (int w = 1; x + w <= 16; ++w) {
            ImagePointL ol{};
            ImageSizeL rl{};
            ASSERT_EQ(zotiResizeGetSrcRoi_L(g.p, {x, 0}, {w, 5}, &ol, &rl), 0);
            const int64_t first = int64_t(x) * 37 / 16;
            const int64_t last = ((int64_t(x) + w) * 37 + 15) / 16 - 1;
            EXPECT_EQ(ol.x, first) << x;
            EXPECT_EQ(rl.width, last - first + 1) << x << " " << w;
            EXPECT_EQ(rl.height, 5);
        }
    int size = 0, init = 0;
    ASSERT_EQ(zotiResizeGetSize_8u({5, 5}, {3, 3}, 8, 0, &size, &init), 0);
    EXPECT_EQ(size, 624);
    EXPECT_EQ(zotiResizeGetSize_8u({5, 5}, {3, 3}, 8, 1, &size, &init), 46);
    EXPECT_EQ(zotiResizeGetSize_8u({3, 3}, {5, 5}, 8, 0, &size, &init), -6);
    BorderWidths bw{9, 9, 9, 9};
    ASSERT_EQ(zotiResizeGetBorderSize_8u(spec.p, &bw), 0);
    EXPECT_EQ(bw.left + bw.top + bw.right + bw.bottom, 0);
}

// Initialiser checks in order: pointer, a zero length before a negative one, a source shorter
// than the destination; _L: lengths above 0x1FFFFFFF before the data type. Nothing written on
// failure.
TEST(ResizeSuper, InitChecksInOrder) {
    std::vector<unsigned char> mem(4096, 0x5A);
    ResizeSpec* p = reinterpret_cast<ResizeSpec*>(mem.data());
    struct Row {
        const char* what;
        int64_t sw, sh, dw, dh;
        int dt;
        bool null;
        int status, statusL;
    };
    const Row rows[] = {
        {"null", 4, 4, 2, 2, 1, true, -8, -8},
        {"zero before null", 0, 4, 2, 2, 1, true, -8, -8},
        {"zero", 4, 4, 0, -2, 1, false, 1, 1},
        {"negative", 4, -4, 2, 2, 1, false, -6, -6},
        {"wider destination", 4, 4, 5, 2, 1, false, -6, -6},
        {"higher destination", 4, 4, 4, 5, 1, false, -6, -6},
        {"size before type", 0x20000000, 4, 2, 2, 2, false, 0, -232},
        {"type", 4, 4, 2, 2, 2, false, 0, -12},
        {"64f type", 4, 4, 2, 2, 19, false, 0, -12},
    };
    for (const Row& r : rows) {
        ResizeSpec* q = r.null ? nullptr : p;
        if (r.sw < 0x20000000) {
            const ImageSize s{int(r.sw), int(r.sh)}, d{int(r.dw), int(r.dh)};
            if (r.status != 0) {
                EXPECT_EQ(zotiResizeSuperInit_8u(s, d, q), r.status) << r.what;
                EXPECT_EQ(zotiResizeSuperInit_32f(s, d, q), r.status) << r.what;
            }
        }
        EXPECT_EQ(zotiResizeSuperInit_L({r.sw, r.sh}, {r.dw, r.dh}, DataTypeCode(r.dt), q),
                  r.statusL)
            << r.what;
        for (unsigned char v : mem) ASSERT_EQ(v, 0x5A) << r.what;
    }
    for (int dt : {1, 5, 7, 13}) EXPECT_EQ(zotiResizeSuperInit_L({4, 4}, {2, 2}, DataTypeCode(dt), p), 0);
}

// Entry checks in order; nothing written on failure.
TEST(ResizeSuper, ChecksInOrder) {
    Spec spec(200, 160, 100, 80, false), wideSpec(200, 160, 100, 80, true);
    std::vector<unsigned char> nm(8192);
    ResizeSpec* nearSpec = reinterpret_cast<ResizeSpec*>(nm.data());
    ASSERT_EQ(zotiResizeNearestInit_16u({200, 160}, {100, 80}, nearSpec), 0);
    zt::Image<zot16u> src(200, 160), dst(100, 80);
    src.fill(7);
    std::vector<zot8u> buf(1 << 20);
    struct Row {
        const char* what;
        bool nullSrc;
        int step, x, y, w, h;
        int which;  // 0 super spec, 1 _L spec, 2 nearest spec
        int status;
    };
    const int st = src.step();
    const Row rows[] = {
        {"null source", true, st, 0, 0, 4, 4, 0, -8},
        {"empty before null", true, st, 0, 0, 0, -5, 0, -8},
        {"empty", false, st, 0, 0, 0, -5, 0, 1},
        {"empty before spec", false, st, 0, 0, 0, 5, 1, 1},
        {"spec form", false, st, 0, 0, 4, 4, 1, -17},
        {"negative width", false, st, 0, 0, -1, 5, 0, -6},
        {"odd step", false, st + 1, 0, 0, 4, 4, 0, -14},
        {"offset x at width", false, st, 100, 0, 4, 4, 0, -11},
        {"offset y negative", false, st, 0, -1, 4, 4, 0, -11},
        {"offset before method", false, st, 0, 80, 4, 4, 2, -11},
        {"method", false, st, 0, 0, 4, 4, 2, -17},
        {"clipped by size", false, st, 0, 0, 120, 10, 0, 48},
        {"clipped by offset only", false, st, 90, 0, 20, 10, 0, 0},
        {"clipped both ways", false, st, 50, 70, 101, 15, 0, 48},
        {"negative step", false, -st, 0, 0, 4, 4, 0, 0},
    };
    for (const Row& r : rows) {
        dst.fill(0x1234);
        const ResizeSpec* p = r.which == 0 ? spec.p : r.which == 1 ? wideSpec.p : nearSpec;
        const int sx = std::max(r.x, 0) % 100 * 2, sy = std::max(r.y, 0) % 80 * 2;
        const zot16u* s =
            r.nullSrc ? nullptr : (r.step < 0 ? &src.at(sx, 159) : &src.at(sx, sy));
        const int dx = std::max(r.x, 0) % 100, dy = std::max(r.y, 0) % 80;
        const StatusCode got = zotiResizeSuper_16u_C1R(s, r.step, &dst.at(dx, dy), dst.step(),
                                                       {r.x, r.y}, {r.w, r.h}, p, buf.data());
        EXPECT_EQ(got, r.status) << r.what;
        EXPECT_TRUE(dst.guards_intact()) << r.what;
        if (got < 0 || got == 1) {
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x) ASSERT_EQ(dst.at(x, y), 0x1234) << r.what;
        } else {
            // Clipped at the destination's right and bottom edges, nothing beyond the tile.
            const int x1 = std::min(100, dx + std::max(r.w, 0)), y1 = std::min(80, dy + r.h);
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x) {
                    const bool in = x >= dx && x < x1 && y >= dy && y < y1;
                    ASSERT_EQ(dst.at(x, y), in ? 7 : 0x1234) << r.what << " " << x << "," << y;
                }
        }
    }
    zot64s lst = src.step();
    EXPECT_EQ(zotiResizeSuper_16u_C1R_L(src.ptr(), lst, dst.ptr(), dst.step(), {0, 0},
                                        {1ll << 32, 1}, wideSpec.p, buf.data()),
              48);
    EXPECT_EQ(zotiResizeSuper_16u_C1R_L(src.ptr(), lst, dst.ptr(), dst.step(),
                                        {(1ll << 32) + 1, 0}, {1, 1}, wideSpec.p, buf.data()),
              -11);
    EXPECT_EQ(zotiResizeSuper_16u_C1R_L(src.ptr(), lst, dst.ptr(), dst.step(), {0, 0}, {1, 1},
                                        spec.p, buf.data()),
              -17);
    EXPECT_EQ(zotiResizeSuper_32f_C1R(reinterpret_cast<const zot32f*>(src.ptr()), 6,
                                      reinterpret_cast<zot32f*>(dst.ptr()), 8, {0, 0}, {1, 1},
                                      spec.p, buf.data()),
              -14);
}

}  // namespace
