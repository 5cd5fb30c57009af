// The 8u and 32f one-channel linear rows and the 8u one-channel nearest rows of the bilinear warps'
// affine path, 16 pixels a step, against a per-pixel statement of the rule (three and four
// channels: see reference_q14; 32f: reference_f32; nearest: reference_nearest), 8u one channel:
// the row base (c01 r + c02 fused, then c01 added per row), the span's four fused starts c00 (left + k) + base, each later group of four the one before plus
// 4 c00, the position rounded to float, the cell truncated and stepped back at the last column and
// row, three fused blends in float and (v + 0.5) truncated and saturated. Every run length 1 .. 40,
// spans ending exactly on the last column and row, sources of four columns (the narrowest the
// vector rows take) and wider, each rounding mode; the source's last byte lies before an
// inaccessible page and the destination outside the spans keeps its pattern.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/bilinear/affine.h"
#include "support/image.h"

namespace {

struct Span {
    int left, right;
};

// The rule for destination pixel j of the span starting at `left` on a row of base (bx, by).
int reference(const zt::Image<zot8u>& src, const double* c, double bx, double by, int left, int j) {
    const int xmax = src.width() - 1, ymax = src.height() - 1;
    double x = std::fma(c[0], double(left + j % 4), bx), y = std::fma(c[3], double(left + j % 4), by);
    for (int g = 0; g < j / 4; ++g) x += 4 * c[0], y += 4 * c[3];
    const float xf = float(x), yf = float(y);
    std::int64_t ix = std::int64_t(std::trunc(xf)), iy = std::int64_t(std::trunc(yf));
    if (ix == xmax) ix = xmax - 1;
    if (iy == ymax) iy = ymax - 1;
    const float fx = xf - float(ix), fy = yf - float(iy);
    const float a = src.at(int(ix), int(iy)), b = src.at(int(ix) + 1, int(iy));
    const float cc = src.at(int(ix), int(iy) + 1), dd = src.at(int(ix) + 1, int(iy) + 1);
    const float top = std::fma(fx, b - a, a), bottom = std::fma(fx, dd - cc, cc);
    const double v = std::trunc(double(std::fma(fy, bottom - top, top) + 0.5f));
    return int(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Pixel j's position on a span starting at `left` (c00 left + base, then c00 and c10 added per
// pixel, in double) and its cell: truncated, stepped back from the last column and row.
struct Cell {
    double x, y;
    std::int64_t ix, iy;
};
Cell running_cell(int w, int h, const double* c, double bx, double by, int left, int j) {
    double x = c[0] * left + bx, y = c[3] * left + by;
    for (int i = 0; i < j; ++i) x += c[0], y += c[3];
    std::int64_t ix = std::int64_t(std::trunc(x)), iy = std::int64_t(std::trunc(y));
    if (ix == w - 1) ix = w - 2;
    if (iy == h - 1) iy = h - 2;
    return {x, y, ix, iy};
}

// Three and four channels: the position c00 left + base, then c00 added per pixel; weights
// 16384 f rounded in the current mode; each row's blend floored by 2^8, the rows' blend rounded
// by 2^19 and floored by 2^20, saturated.
int reference_q14(const zt::Image<zot8u>& src, const double* c, double bx, double by, int left, int j, int k) {
    const Cell q = running_cell(src.width(), src.height(), c, bx, by, left, j);
    const double x = q.x, y = q.y;
    const std::int64_t ix = q.ix, iy = q.iy;
    const std::int64_t wx = std::int64_t(std::nearbyint(16384 * (x - double(ix))));
    const std::int64_t wy = std::int64_t(std::nearbyint(16384 * (y - double(iy))));
    const auto p = [&](std::int64_t dx, std::int64_t dy) { return std::int64_t(src.at(int(ix + dx), int(iy + dy), k)); };
    const auto floor_div = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const std::int64_t top = floor_div(p(0, 0) * (16384 - wx) + p(1, 0) * wx, 256);
    const std::int64_t bottom = floor_div(p(0, 1) * (16384 - wx) + p(1, 1) * wx, 256);
    const std::int64_t v = floor_div(top * (16384 - wy) + bottom * wy + 524288, 1 << 20);
    return int(v < 0 ? 0 : v > 255 ? 255 : v);
}

// 32f one channel: the position c00 left + base, then c00 added per pixel, in double; the cell
// truncated and stepped back; fractions rounded to float; (a (1 - fx) + b fx) (1 - fy) +
// (c (1 - fx) + d fx) fy, each product and sum rounded to float.
float reference_f32(const zt::Image<zot32f>& src, const double* c, double bx, double by, int left, int j) {
    const Cell q = running_cell(src.width(), src.height(), c, bx, by, left, j);
    const double x = q.x, y = q.y;
    const std::int64_t ix = q.ix, iy = q.iy;
    const float fx = float(x - double(ix)), fy = float(y - double(iy));
    const auto p = [&](std::int64_t dx, std::int64_t dy) { return src.at(int(ix + dx), int(iy + dy)); };
    const float rx = 1.0f - fx, ry = 1.0f - fy;
    const float pa = p(0, 0) * rx, pb = p(1, 0) * fx, pc = p(0, 1) * rx, pd = p(1, 1) * fx;
    const float top = pa + pb, bottom = pc + pd;
    const float t = top * ry, b = bottom * fy;
    return t + b;
}

// 16u and 32f but 32f one channel: the position c00 left + base, then c00 added per pixel, in
// double; the cell truncated and stepped back; fractions rounded to float; 16u one channel columns
// first, (a (1 - fy) + c fy) (1 - fx) + (b (1 - fy) + d fy) fx, three and four channels the
// differences, T = a + fx (b - a), B = c + fx (d - c), T + fy (B - T); every product, difference
// and sum rounded to float. 16u: rounded in the current mode and saturated to 0 .. 65535.
template <class T, int CH>
T reference_float(const zt::Image<T>& src, const double* c, double bx, double by, int left, int j, int k) {
    const Cell q = running_cell(src.width(), src.height(), c, bx, by, left, j);
    const float fx = float(q.x - double(q.ix)), fy = float(q.y - double(q.iy));
    const auto p = [&](std::int64_t dx, std::int64_t dy) { return float(src.at(int(q.ix + dx), int(q.iy + dy), k)); };
    float v;
    if (CH == 1) {
        const float l1 = p(0, 0) * (1.0f - fy), l2 = p(0, 1) * fy, r1 = p(1, 0) * (1.0f - fy), r2 = p(1, 1) * fy;
        const float left_ = l1 + l2, right_ = r1 + r2;
        const float a = left_ * (1.0f - fx), b = right_ * fx;
        v = a + b;
    } else {
        const float t1 = fx * (p(1, 0) - p(0, 0)), b1 = fx * (p(1, 1) - p(0, 1));
        const float top = p(0, 0) + t1, bottom = p(0, 1) + b1;
        const float t2 = fy * (bottom - top);
        v = top + t2;
    }
    if constexpr (std::is_same_v<T, zot32f>) {
        return v;
    } else {
        const double r = std::nearbyint(double(v));
        return T(r < 0 ? 0 : r > 65535 ? 65535 : r);
    }
}

// Nearest: the position c00 left + base + 0.5, then c00 added per pixel, in double, truncated.
template <class T>
T reference_nearest(const zt::Image<T>& src, const double* c, double bx, double by, int left, int j, int e) {
    double x = c[0] * left + bx + 0.5, y = c[3] * left + by + 0.5;
    for (int i = 0; i < j; ++i) x += c[0], y += c[3];
    return src.at(int(std::trunc(x)), int(std::trunc(y)), e);
}

// The rule of the method, element type and channel count.
template <class T, int CH, bool Nearest>
T rule(const zt::Image<T>& src, const double* c, double bx, double by, int left, int j, int e) {
    if constexpr (Nearest) {
        return reference_nearest(src, c, bx, by, left, j, e);
    } else if constexpr (std::is_same_v<T, zot32f> && CH == 1) {
        return reference_f32(src, c, bx, by, left, j);
    } else if constexpr (!std::is_same_v<T, zot8u>) {
        return reference_float<T, CH>(src, c, bx, by, left, j, e);
    } else {
        return T(CH == 1 ? reference(src, c, bx, by, left, j) : reference_q14(src, c, bx, by, left, j, e));
    }
}
template <class T>
bool same(T a, T b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
    const char* name;
    int w, h;
    bool exactEnd;  // positions on a 1/4 grid, the last pixel of each span on the last column
    bool beyond;    // positions past the last column and row by 0.5 .. 1 (fractions 1.5 .. 2)
};

template <class T, int CH, bool Nearest = false>
void check_rows() {
    // Three columns: the 8u one-channel rows pixel by pixel (the vector rows need four).
    const Case cases[] = {{"three columns", 3, 5, false, false},
                          {"four columns", 4, 5, false, false}, {"four columns, exact end", 4, 6, true, false},
                          {"wide", 61, 19, false, false},       {"wide, exact end", 45, 12, true, false},
                          {"beyond the last column and row", 23, 9, false, true}};
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    std::mt19937 rng(20261227);
    for (const Case& k : cases) {
        if (Nearest && k.beyond) continue;  // positions past the image round outside it
        zt::Image<T> src(k.w, k.h, CH, zt::Layout{32, 3, 1, 1});
        src.fill_random(rng, 0, 256);
        const int xmax = k.w - 1, ymax = k.h - 1;
        for (int n = 1; n <= 40; ++n) {
            for (int mode : modes) {
                const int firstRow = 3, rows = 6;
                // Positions from (x0, y0) at the span's first pixel to (x1, y1) at its last.
                std::uniform_real_distribution<double> ux(k.beyond ? xmax + 0.5 : 0, k.beyond ? xmax + 0.95 : xmax);
                std::uniform_real_distribution<double> uy(k.beyond ? ymax + 0.5 : 0, k.beyond ? ymax + 0.95 : ymax);
                double c[6];
                std::vector<Span> spans(rows);
                const int left = 2 + n % 5;
                if (k.exactEnd) {
                    const double step = n > 1 && (n - 1) * 0.25 <= xmax ? 0.25 : 0.0;
                    c[0] = step, c[3] = n > 1 && (n - 1) * 0.125 + 0.25 * (rows - 1) <= ymax ? 0.125 : 0.0;
                    c[1] = 0.0, c[4] = 0.25;
                    c[2] = xmax - step * (left + n - 1);
                    c[5] = ymax - c[3] * (left + n - 1) - c[4] * (firstRow + rows - 1);
                } else {
                    const double x0 = ux(rng), x1 = ux(rng), y0 = uy(rng), y1 = uy(rng);
                    c[0] = n > 1 ? (x1 - x0) / (n - 1) * 0.999 : 0.3, c[3] = n > 1 ? (y1 - y0) / (n - 1) * 0.999 : -0.2;
                    // Row bases drifting by under 0.05 over the rows: positions stay within
                    // [-0.05, max + 1), cells inside.
                    c[1] = 0.007, c[4] = -0.009;
                    c[2] = x0 - c[0] * left - c[1] * firstRow, c[5] = y0 - c[3] * left - c[4] * firstRow;
                }
                for (int r = 0; r < rows; ++r) spans[r] = r == 2 ? Span{left + 1, left} : Span{left, left + n - 1};
                zt::Image<T> dst(left + n + 3, rows, CH);
                dst.fill(T(0x5A));
                std::fesetround(mode);
                std::vector<zot::warp::RowSpan> table(rows);
                for (int r = 0; r < rows; ++r) table[r] = {spans[r].left, spans[r].right};
                if constexpr (Nearest) {
                    zot::bilinear::affine_nearest<T, CH>(src.ptr(), dst.ptr(), src.step(), dst.step(), firstRow,
                                                        firstRow + rows - 1, table.data(), c, xmax, ymax);
                } else {
                    zot::bilinear::affine_linear<T, CH>(src.ptr(), dst.ptr(), src.step(), dst.step(), firstRow,
                                                       firstRow + rows - 1, table.data(), c, xmax, ymax);
                }
                constexpr bool kFour = std::is_same_v<T, zot8u> && CH == 1 && !Nearest;
                double bx = kFour ? std::fma(c[1], double(firstRow), c[2]) : c[1] * firstRow + c[2];
                double by = kFour ? std::fma(c[4], double(firstRow), c[5]) : c[4] * firstRow + c[5];
                int bad = 0;
                for (int r = 0; r < rows; ++r, bx += c[1], by += c[4])
                    for (int x = 0; x < dst.width(); ++x)
                        for (int e = 0; e < CH; ++e) {
                            const bool in = x >= spans[r].left && x <= spans[r].right;
                            const int j = x - spans[r].left;
                            const T want = !in ? T(0x5A) : rule<T, CH, Nearest>(src, c, bx, by, spans[r].left, j, e);
                            if (!same(dst.at(x, r, e), want) && bad++ < 3)
                                ADD_FAILURE() << sizeof(T) << "-byte " << CH << " channels, " << k.name << " n=" << n
                                              << " mode=" << mode << " row " << r << " x " << x << " element " << e
                                              << ": " << +dst.at(x, r, e) << " want " << +want;
                        }
                std::fesetround(FE_TONEAREST);
                EXPECT_TRUE(dst.guards_intact()) << CH << " channels, " << k.name << " n=" << n;
            }
        }
    }
}

TEST(AffineLinearRows, OneChannelFollowsThePerPixelRule) { check_rows<zot8u, 1>(); }
TEST(AffineLinearRows, ThreeChannelsFollowThePerPixelRule) { check_rows<zot8u, 3>(); }
TEST(AffineLinearRows, FourChannelsFollowThePerPixelRule) { check_rows<zot8u, 4>(); }
TEST(AffineLinearRows, FloatOneChannelFollowsThePerPixelRule) { check_rows<zot32f, 1>(); }
TEST(AffineLinearRows, NearestOneChannelFollowsThePerPixelRule) { check_rows<zot8u, 1, true>(); }

// The forms the rows take pixel by pixel: 16u one channel (columns first), 16u and 32f of three
// and four channels (the differences; fractions up to 2 beyond the last column and row, where a
// 16u result leaves 0 .. 65535 and saturates), nearest of every element size.
TEST(AffineLinearRows, PixelByPixelFormsFollowThePerPixelRule) {
    check_rows<zot16u, 1>();
    check_rows<zot16u, 3>();
    check_rows<zot16u, 4>();
    check_rows<zot32f, 3>();
    check_rows<zot32f, 4>();
    check_rows<zot16u, 3, true>();
    check_rows<zot32f, 4, true>();
}

}  // namespace

// Three and four channels, 32f one channel and 8u one-channel nearest over spans longer than a
// chunk of 64 pixels and more rows than a band of 8: each row's running sums carry over from chunk
// to chunk and rows of one band differ in their spans (empty ones among them); every rounding mode.
template <class T, int CH, bool Nearest = false>
void check_long_spans() {
    const int w = 200, h = 60, firstRow = 5, rows = 19;
    std::mt19937 rng(20261228);
    zt::Image<T> src(w, h, CH, zt::Layout{32, 3, 1, 1});
    src.fill_random(rng, 0, 256);
    // Read at run time, so that no product or sum of the reference is folded in the default mode.
    volatile double given[6] = {0.93, -0.1, 5.0, 0.11, 0.95, 1.0};
    double c[6];
    for (int i = 0; i < 6; ++i) c[i] = given[i];
    const int lengths[] = {1, 63, 64, 65, 130, 150, 0, 17, 128, 129, 2, 0, 151, 80, 64, 33, 160, 1, 99};
    std::vector<zot::warp::RowSpan> table(rows);
    for (int r = 0; r < rows; ++r) table[r] = {(r * 7) % 11, (r * 7) % 11 + lengths[r] - 1};
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        zt::Image<T> dst(180, rows, CH);
        dst.fill(T(0x5A));
        std::fesetround(mode);
        if constexpr (Nearest) {
            zot::bilinear::affine_nearest<T, CH>(src.ptr(), dst.ptr(), src.step(), dst.step(), firstRow,
                                                firstRow + rows - 1, table.data(), c, w - 1, h - 1);
        } else {
            zot::bilinear::affine_linear<T, CH>(src.ptr(), dst.ptr(), src.step(), dst.step(), firstRow,
                                               firstRow + rows - 1, table.data(), c, w - 1, h - 1);
        }
        double bx = c[1] * firstRow + c[2], by = c[4] * firstRow + c[5];
        int bad = 0;
        for (int r = 0; r < rows; ++r, bx += c[1], by += c[4])
            for (int x = 0; x < dst.width(); ++x)
                for (int e = 0; e < CH; ++e) {
                    const bool in = x >= table[r].left && x <= table[r].right;
                    const T want = in ? rule<T, CH, Nearest>(src, c, bx, by, table[r].left, x - table[r].left, e) : T(0x5A);
                    if (!same(dst.at(x, r, e), want) && bad++ < 3)
                        ADD_FAILURE() << sizeof(T) << "-byte " << CH << " channels, mode " << mode << " row " << r
                                      << " x " << x << " element " << e << ": " << +dst.at(x, r, e) << " want "
                                      << +want;
                }
        std::fesetround(FE_TONEAREST);
        EXPECT_TRUE(dst.guards_intact());
    }
}

TEST(AffineLinearRows, LongSpansOverBandsFollowThePerPixelRule) {
    check_long_spans<zot8u, 3>();
    check_long_spans<zot8u, 4>();
    check_long_spans<zot32f, 1>();
    check_long_spans<zot8u, 1, true>();
}
