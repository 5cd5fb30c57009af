// The ramp test image. Along y and x y the value is v = fma(slope, t, offset) in single precision
// (t the row or the 32-bit product x y converted once), stored as v (32f) or rounded half away
// from zero by adding 0.5 in single precision and truncating, limited as: 8u 255 from 254.5 up and
// 0 below 0; 16u 65535 from 65534.5 up and 0 below 0; 16s 32767 from 32766.5 up, -32768 below
// -32768, subtracting 0.5 at or below 0. Along x every row is offset + slope x, rounded to nearest
// with ties to even (a slope of 0: half away from zero) and saturated; where the running sums of the slope are exact (slopes and
// offsets of few bits) it equals the double value, otherwise it lies within the sums' rounding.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/fpregs.h"
#include "support/image.h"
#include "synth/forms.h"
#include "zotip.h"

namespace {

template <class T>
using Fn = StatusCode (*)(T*, int, ImageSize, RampAxis, zot32f, zot32f);

template <class T>
using Form = zt::synth::Form<Fn<T>>;

template <class T>
double lo_of() { return std::is_floating_point_v<T> ? -INFINITY : double(std::numeric_limits<T>::min()); }
template <class T>
double hi_of() { return std::is_floating_point_v<T> ? INFINITY : double(std::numeric_limits<T>::max()); }

// The stored value of the y and x y rule.
template <class T>
double yrule(double t, float offset, float slope) {
    const float v = std::fma(slope, float(t), offset);
    if constexpr (std::is_floating_point_v<T>) return v;
    const double hi = hi_of<T>(), lo = lo_of<T>();
    if (v >= hi - 0.5) return hi;
    if (v < lo) return lo;
    if (std::is_signed_v<T> && v <= 0) return std::trunc(v - 0.5f);
    return std::trunc(v + 0.5f);
}

// Along x: ties to even (a slope of 0: the offset half away from zero) and saturation of the
// exact value.
template <class T>
double xrule(double x, float offset, float slope) {
    const double v = double(offset) + double(slope) * x;
    if constexpr (std::is_floating_point_v<T>) return v;
    const double r = slope == 0 ? std::copysign(std::floor(std::fabs(v) + 0.5), v) : std::nearbyint(v);
    return std::min(std::max(r, lo_of<T>()), hi_of<T>());
}

// Every axis, or the one axis `only`.
template <class T>
void check_form(const Form<T>& f, int W, int H, float offset, float slope, int only = -1) {
    for (int axis = 0; axis < 3; ++axis) {
        if (only >= 0 && axis != only) continue;
        zt::Image<T> img(W, H, f.ch, zt::misaligned(int(sizeof(T)) * 3));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < f.ch; ++c) img.at(x, y, c) = T(5 + c);
        ASSERT_EQ(f.fn(img.ptr(), img.step(), {W, H}, axis, offset, slope), StatusOk);
        ASSERT_TRUE(img.guards_intact());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < f.ch; ++c) {
                    SCOPED_TRACE(std::string(f.name) + " axis " + std::to_string(axis) + " " + std::to_string(W) + "x" +
                                 std::to_string(H) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                                 ") offset " + std::to_string(offset) + " slope " + std::to_string(slope));
                    const double got = double(img.at(x, y, c));
                    if (f.ac4 && c == 3) {
                        ASSERT_EQ(got, 8.0);
                        continue;
                    }
                    if (axis == 0) ASSERT_EQ(got, xrule<T>(x, offset, slope));
                    else ASSERT_EQ(got, yrule<T>(axis == 1 ? y : double(x) * y, offset, slope));
                }
    }
}

ZT_SYNTH_FORMS(ImageRamp, zot8u, 8u);
ZT_SYNTH_FORMS(ImageRamp, zot16u, 16u);
ZT_SYNTH_FORMS(ImageRamp, zot16s, 16s);
ZT_SYNTH_FORMS(ImageRamp, zot32f, 32f);

template <class T>
void check_all(const std::vector<Form<T>>& forms, std::mt19937_64& rng) {
    // Offsets and slopes of few bits (exact running sums), biased to ties and to the limits.
    const float params[][2] = {{0.5f, 1.0f}, {-0.5f, 1.0f}, {2.5f, 0.0f}, {-3.5f, 0.0f}, {300.0f, -1.0f},
                               {0.0f, 0.25f}, {-70000.0f, 96.5f}, {65534.5f, 0.5f}, {32766.5f, 0.0f}};
    const ImageSize sizes[] = {{1, 1}, {4, 3}, {17, 2}, {33, 5}, {300, 2}, {600, 2}, {1100, 2}};
    std::uniform_real_distribution<float> d(-300.0f, 300.0f);
    for (const auto& f : forms)
        for (ImageSize s : sizes) {
            for (const auto& p : params) check_form(f, s.width, s.height, p[0], p[1]);
            // Any offset; a slope of 1/8 keeps the running sums exact up to these widths.
            check_form(f, s.width, s.height, d(rng), 0.125f);
        }
}

TEST(Ramp, MatchesTheRules) {
    auto rng = zt::seeded_rng("ramp");
    ZT_SYNTH_EACH_TYPE([&](const auto& forms) { check_all(forms, rng); });
}

// A slope whose running sums round: every layout agrees with the one-channel row within the sums'
// rounding, and the layouts' colour channels are the same values.
TEST(Ramp, AlongXWithInexactSlopes) {
    const int W = 1500;
    const float offset = 0.3f, slope = 0.1f;
    zt::Image<zot32f> c1(W, 2), c3(W, 2, 3), ac4(W, 2, 4);
    ASSERT_EQ(zotiImageRamp_32f_C1R(c1.ptr(), c1.step(), {W, 2}, RampAlongX, offset, slope), StatusOk);
    ASSERT_EQ(zotiImageRamp_32f_C3R(c3.ptr(), c3.step(), {W, 2}, RampAlongX, offset, slope), StatusOk);
    ASSERT_EQ(zotiImageRamp_32f_AC4R(ac4.ptr(), ac4.step(), {W, 2}, RampAlongX, offset, slope), StatusOk);
    for (int x = 0; x < W; ++x) {
        const double exact = double(offset) + double(slope) * x;
        const double bound = (x / 16 + 4) * std::ldexp(std::fabs(exact) + 1, -24);
        EXPECT_NEAR(c1.at(x, 0), exact, bound) << x;
        EXPECT_NEAR(ac4.at(x, 1, 2), exact, bound) << x;
        EXPECT_EQ(c1.at(x, 1), c1.at(x, 0));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(c3.at(x, 1, c), c1.at(x, 0)) << x;
    }
}

// Along x a pixel has one value whatever the layout and wherever its row is cut into pieces:
// rows of 3000 pixels (past any 1024-byte piece of values) with slopes whose running sums round
// give the same value in C1R, C3R, C4R and AC4R. Against the exact value: the running sums of
// pixel x are at most x / 16 + 6 single-precision additions, each off by at most half an ulp of a
// partial sum below |offset| + |slope| (x + 16); integers add half a unit for the rounding.
template <class T>
void check_one_value(const std::vector<Form<T>>& forms, float offset, float slope) {
    const int W = 3000, H = 2;
    std::vector<std::unique_ptr<zt::Image<T>>> imgs;
    for (const auto& f : forms) {
        imgs.push_back(std::make_unique<zt::Image<T>>(W, H, f.ch, zt::misaligned(int(sizeof(T)))));
        auto& img = *imgs.back();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < f.ch; ++c) img.at(x, y, c) = T(7);
        ASSERT_EQ(f.fn(img.ptr(), img.step(), {W, H}, RampAlongX, offset, slope), StatusOk) << f.name;
        ASSERT_TRUE(img.guards_intact()) << f.name;
    }
    for (int x = 0; x < W; ++x) {
        const double exact = double(offset) + double(slope) * x;
        const double sums = (x / 16 + 6) * std::ldexp(std::fabs(offset) + std::fabs(slope) * (x + 16), -24);
        const double want = std::min(std::max(exact, lo_of<T>()), hi_of<T>());
        const double bound = sums + (std::is_floating_point_v<T> ? 0.0 : 0.5);
        const double first = double(imgs[0]->at(x, 0, 0));
        ASSERT_NEAR(first, want, bound) << "x " << x << " offset " << offset << " slope " << slope;
        for (std::size_t i = 0; i < forms.size(); ++i)
            for (int y = 0; y < H; ++y)
                for (int c = 0; c < forms[i].ch; ++c) {
                    const double got = double(imgs[i]->at(x, y, c));
                    if (forms[i].ac4 && c == 3) ASSERT_EQ(got, 7.0) << forms[i].name << " x " << x;
                    else ASSERT_EQ(got, first) << forms[i].name << " (" << x << ", " << y << ", " << c
                                               << ") offset " << offset << " slope " << slope;
                }
    }
}

TEST(Ramp, AlongXOneValuePerPixel) {
    // In range over the row, and running into the limits at either end (8u, 16s).
    const float p8[][2] = {{3.3f, 0.07f}, {-20.3f, 0.13f}, {250.7f, -0.0831f}, {0.1f, 1.0f / 3}};
    const float p16u[][2] = {{100.7f, 17.3f}, {-900.1f, 23.9f}, {0.3f, 0.1f}};
    const float p16s[][2] = {{30000.3f, -19.7f}, {-33000.6f, 31.7f}, {-0.2f, 0.3f}};
    const float p32f[][2] = {{0.3f, 0.1f}, {-1234.567f, 0.7f}, {1e6f, -3.3f}, {0.0f, 1.0f / 3}};
    for (const auto& p : p8) check_one_value(forms_8u(), p[0], p[1]);
    for (const auto& p : p16u) check_one_value(forms_16u(), p[0], p[1]);
    for (const auto& p : p16s) check_one_value(forms_16s(), p[0], p[1]);
    for (const auto& p : p32f) check_one_value(forms_32f(), p[0], p[1]);
}

TEST(Ramp, Examples) {
    // 1x1 8u, offset 2.5: ties to even along x, away from zero along y and x y.
    zot8u b[16];
    ASSERT_EQ(zotiImageRamp_8u_C1R(b, 1, {1, 1}, RampAlongX, 2.5f, 1.0f), StatusOk);
    EXPECT_EQ(b[0], 2);
    ASSERT_EQ(zotiImageRamp_8u_C1R(b, 1, {1, 1}, RampAlongY, 2.5f, 1.0f), StatusOk);
    EXPECT_EQ(b[0], 3);
    ASSERT_EQ(zotiImageRamp_8u_C1R(b, 1, {1, 1}, RampAlongXY, 2.5f, 1.0f), StatusOk);
    EXPECT_EQ(b[0], 3);
    // The half added in single precision: 0.49999997 + 0.5 rounds to 1.
    ASSERT_EQ(zotiImageRamp_8u_C1R(b, 1, {1, 1}, RampAlongY, 0.49999997f, 1.0f), StatusOk);
    EXPECT_EQ(b[0], 1);
    // 8u along y from 300 down by 1: rows 0 to 45 at 255, row 46 at 254.
    zot8u col[48];
    ASSERT_EQ(zotiImageRamp_8u_C1R(col, 1, {1, 48}, RampAlongY, 300.0f, -1.0f), StatusOk);
    for (int y = 0; y < 46; ++y) EXPECT_EQ(col[y], 255) << y;
    EXPECT_EQ(col[46], 254);
    // 16s along y at the limits.
    const float v[] = {32766.5f, -40000.0f, -32768.0f, -0.4f};
    const int want[] = {32767, -32768, -32768, 0};
    for (int i = 0; i < 4; ++i) {
        zot16s s = 1;
        ASSERT_EQ(zotiImageRamp_16s_C1R(&s, 2, {1, 1}, RampAlongY, v[i], 3.0f), StatusOk);
        EXPECT_EQ(s, want[i]) << v[i];
    }
    // 16s along x, offset -0.5: 0, 0, 2, 2.
    zot16s r[4];
    ASSERT_EQ(zotiImageRamp_16s_C1R(r, 8, {4, 1}, RampAlongX, -0.5f, 1.0f), StatusOk);
    EXPECT_EQ(std::vector<int>(r, r + 4), (std::vector<int>{0, 0, 2, 2}));
}

// A step that is not a whole number of elements places row y at byte y * step all the same: rows
// of 16-bit and float elements at odd byte offsets, every layout and axis, each element read from
// its bytes; every byte between the rows keeps its contents.
template <class T>
void check_odd_steps(const std::vector<Form<T>>& forms) {
    const int W = 37, H = 4;
    const float offset = -3.5f, slope = 1.25f;
    for (const auto& f : forms)
        for (int extra : {1, 3, int(sizeof(T)) + 1})
            for (int axis = 0; axis < 3; ++axis) {
                const int row = W * f.ch * int(sizeof(T)), step = row + extra;
                std::vector<unsigned char> buf(std::size_t(step) * H + 64, 0xA5);
                unsigned char* base = buf.data() + 16;  // element-aligned first row
                ASSERT_EQ(f.fn(reinterpret_cast<T*>(base), step, {W, H}, axis, offset, slope), StatusOk);
                for (std::size_t i = 0; i < buf.size(); ++i) {
                    const long off = long(i) - 16;
                    const bool in_row = off >= 0 && off / step < H && off % step < row;
                    const long y = off / step, e = (off % step) / long(sizeof(T)), x = e / f.ch, c = e % f.ch;
                    SCOPED_TRACE(std::string(f.name) + " step " + std::to_string(step) + " axis " +
                                 std::to_string(axis) + " byte " + std::to_string(off));
                    if (!in_row || (f.ac4 && c == 3)) {
                        ASSERT_EQ(buf[i], 0xA5);
                        continue;
                    }
                    if ((off % step) % long(sizeof(T)) != 0) continue;  // checked with its element
                    T v;
                    std::memcpy(&v, base + off, sizeof v);
                    const double want = axis == 0 ? xrule<T>(double(x), offset, slope)
                                                  : yrule<T>(axis == 1 ? double(y) : double(x) * double(y), offset, slope);
                    ASSERT_EQ(double(v), want) << "pixel (" << x << ", " << y << ") channel " << c;
                }
            }
}

TEST(Ramp, OddStepsPlaceRowsAtTheByteStep) {
    ZT_SYNTH_EACH_TYPE(check_odd_steps);
    // The example of a 13-byte step: row 1 of two floats starts at byte 13, not 12.
    unsigned char b[40];
    std::memset(b, 0xA5, sizeof b);
    ASSERT_EQ(zotiImageRamp_32f_C1R(reinterpret_cast<zot32f*>(b), 13, {2, 2}, RampAlongY, 1.0f, 1.0f), StatusOk);
    float r1;
    std::memcpy(&r1, b + 13, 4);
    EXPECT_EQ(r1, 2.0f);
    EXPECT_EQ(b[12], 0xA5);
}

TEST(Ramp, StatusesAndOtherAxes) {
    std::vector<zot8u> px(64, 7);
    EXPECT_EQ(zotiImageRamp_8u_C1R(nullptr, 8, {4, 4}, 3, 1.0f, 1.0f), StatusNullPointer);
    EXPECT_EQ(zotiImageRamp_8u_C1R(nullptr, 0, {0, 0}, RampAlongX, 1.0f, 1.0f), StatusNullPointer);
    EXPECT_EQ(zotiImageRamp_8u_C3R(px.data(), 0, {0, 4}, RampAlongX, 1.0f, 1.0f), StatusBadStep);
    EXPECT_EQ(zotiImageRamp_8u_C4R(px.data(), 16, {0, 4}, RampAlongX, 1.0f, 1.0f), StatusBadSize);
    EXPECT_EQ(zotiImageRamp_8u_AC4R(px.data(), 16, {4, 0}, RampAlongY, 1.0f, 1.0f), StatusBadSize);
    EXPECT_EQ(zotiImageRamp_32f_C4R(reinterpret_cast<zot32f*>(px.data()), 16, {0x8000000, 1}, RampAlongX, 1.0f,
                                    1.0f),
              StatusSizeOverflow);
    // An axis other than the three is refused, after the other checks, with nothing written.
    for (int axis : {3, -1, 100, INT_MIN}) {
        EXPECT_EQ(zotiImageRamp_8u_C1R(px.data(), 8, {4, 4}, axis, 1.0f, 1.0f), StatusBadAxis);
        EXPECT_EQ(zotiImageRamp_8u_AC4R(px.data(), 16, {4, 4}, axis, 1.0f, 1.0f), StatusBadAxis);
        EXPECT_EQ(zotiImageRamp_16s_C3R(reinterpret_cast<zot16s*>(px.data()), 24, {4, 2}, axis, 1.0f, 1.0f),
                  StatusBadAxis);
        EXPECT_EQ(zotiImageRamp_32f_C4R(reinterpret_cast<zot32f*>(px.data()), 64, {1, 1}, axis, 1.0f, 1.0f),
                  StatusBadAxis);
        EXPECT_EQ(zotiImageRamp_8u_C1R(px.data(), 8, {0, 4}, axis, 1.0f, 1.0f), StatusBadSize);
        EXPECT_EQ(zotiImageRamp_8u_C1R(px.data(), 0, {4, 4}, axis, 1.0f, 1.0f), StatusBadStep);
    }
    for (auto v : px) EXPECT_EQ(v, 7);
    // AC4 along x with one row writes row 0 only.
    ASSERT_EQ(zotiImageRamp_8u_AC4R(px.data(), 16, {4, 1}, RampAlongX, 1.0f, 1.0f), StatusOk);
    EXPECT_EQ(px[4], 2);
    EXPECT_EQ(px[7], 7);
    EXPECT_EQ(px[16], 7);
}

// Values no limit compare orders, along y and x y: an infinite offset takes the limit on its side
// (at or above the top value: the maximum; below the minimum: the minimum; 32f keeps it); a NaN
// offset passes neither compare and converts to the indefinite integer 0x80000000, of which the
// element keeps the low 8 or 16 bits, 0 (32f: a NaN). Widths with and without whole groups of 16
// and rows of more than one piece of 256 pixels; alpha keeps its contents.
template <class T>
void check_unordered(const std::vector<Form<T>>& forms) {
    constexpr bool flt = std::is_floating_point_v<T>;
    const double lo = flt ? -INFINITY : double(std::numeric_limits<T>::min());
    const double hi = flt ? INFINITY : double(std::numeric_limits<T>::max());
    const struct {
        float offset;
        double want;  // NaN: a NaN element (32f) or 0
    } cases[] = {{INFINITY, hi}, {-INFINITY, lo}, {NAN, flt ? NAN : 0.0}};
    for (const auto& f : forms)
        for (int W : {1, 16, 37, 300})
            for (int axis : {RampAlongY, RampAlongXY})
                for (const auto& k : cases) {
                    std::vector<T> img(std::size_t(W) * f.ch * 3, T(7));
                    ASSERT_EQ(f.fn(img.data(), W * f.ch * int(sizeof(T)), {W, 3}, axis, k.offset, 1.0f), StatusOk);
                    for (std::size_t i = 0; i < img.size(); ++i) {
                        SCOPED_TRACE(std::string(f.name) + " width " + std::to_string(W) + " axis " +
                                     std::to_string(axis) + " offset " + std::to_string(k.offset) + " element " +
                                     std::to_string(i));
                        if (f.ac4 && i % 4 == 3) ASSERT_EQ(double(img[i]), 7.0);
                        else if (std::isnan(k.want)) ASSERT_TRUE(std::isnan(double(img[i])));
                        else ASSERT_EQ(double(img[i]), k.want);
                    }
                }
}

TEST(Ramp, InfinitiesTakeTheLimitsAndNanStoresZero) { ZT_SYNTH_EACH_TYPE(check_unordered); }

// Along x y the products of a 4099 x 4100 region reach 2^24 in its last rows (4098 x 4094 is
// the first past it) and beyond, where float(x y) rounds to an even number: every row follows the
// rule, the last 40 rows checked in full and every 64th row before them. A slope of 0.5 and an
// offset of -m / 2 + c make v = float(x y) / 2 - m / 2 + c exact and bring the products within a
// type's range of m into it, so that a product off by 2 changes the stored value by 1: m = 2^24,
// and m = 4098 x 4070, whose neighbours fill the rows just below 2^24 / 4114.
template <class T>
void check_large_products(const Form<T>& f, float offset, float slope) {
    const int W = 4099, H = 4100;
    zt::Image<T> img(W, H, f.ch);
    ASSERT_EQ(f.fn(img.ptr(), img.step(), {W, H}, RampAlongXY, offset, slope), StatusOk);
    ASSERT_TRUE(img.guards_intact());
    for (int y = 0; y < H; ++y) {
        if (y < H - 40 && y % 64 != 63) continue;
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < f.ch; ++c) {
                const double want = yrule<T>(double(x) * y, offset, slope);
                if (double(img.at(x, y, c)) != want)
                    FAIL() << f.name << " at (" << x << ", " << y << ") channel " << c << ": got "
                           << double(img.at(x, y, c)) << " want " << want;
            }
    }
}

TEST(Ramp, ProductsPastTwoToThe24) {
    for (const double m : {16777216.0, 4098.0 * 4070.0}) {
        check_large_products(forms_8u()[0], float(-m / 2 + 128), 0.5f);
        check_large_products(forms_8u()[1], float(-m / 2 + 128), 0.5f);
        check_large_products(forms_16u()[0], float(-m / 2 + 32768), 0.5f);
        check_large_products(forms_16s()[0], float(-m / 2), 0.5f);
    }
}

}  // namespace

// An AC4 row longer than 16 KB of values: the first 4096 floats are the C1 row's; from pixel 4096
// on, the row continues as a C1 row that starts at offset + 4096 slope (rounded once, a fused
// multiply-add), and alpha is never written.
TEST(Ramp, LongAlphaRowsContinueFromTheirPieceStart) {
    const int w = 5000;
    const float offset = -1234.567f, slope = 0.7f;
    std::vector<zot32f> ac4(4 * w, -7.0f), c1(w), rest(w - 4096);
    ASSERT_EQ(zotiImageRamp_32f_AC4R(ac4.data(), 16 * w, {w, 1}, RampAlongX, offset, slope), StatusOk);
    ASSERT_EQ(zotiImageRamp_32f_C1R(c1.data(), 4 * w, {w, 1}, RampAlongX, offset, slope), StatusOk);
    const float start = std::fma(4096.0f, slope, offset);
    ASSERT_EQ(zotiImageRamp_32f_C1R(rest.data(), 4 * (w - 4096), {w - 4096, 1}, RampAlongX, start, slope),
              StatusOk);
    for (int x = 0; x < w; ++x) {
        const float want = x < 4096 ? c1[x] : rest[x - 4096];
        for (int c = 0; c < 3; ++c) ASSERT_EQ(ac4[4 * x + c], want) << "pixel " << x << " channel " << c;
        ASSERT_EQ(ac4[4 * x + 3], -7.0f) << "alpha of pixel " << x;
    }
}

namespace {

// Along x y the values of a column grow with y (and those of a row with x) for a slope of at
// least 0, so that where a ramp reaches the top value the pixels past that point in a row, and
// from one row on in a column, take the maximum. Rows of many heights whose point of reaching it
// moves left from row to row, by less and more than 16 pixels, and ramps reaching it in the first
// row, never, or from below -1: every pixel follows the rule along x y.
TEST(Ramp, AlongXYRowsReachingTheTop) {
    const float params[][2] = {{1.0f, 0.5f},  {-1.0f, 0.0625f}, {-0.5f, 3.0f},   {-7.0f, 0.25f},
                               {254.5f, 0.0f}, {254.25f, 0.0f}, {0.0f, 1.0f / 65536}, {-0.0f, 700.0f}};
    for (const auto& p : params)
        for (const ImageSize s : {ImageSize{300, 40}, ImageSize{47, 23}, ImageSize{1100, 4}}) {
            for (const auto& f : forms_8u()) check_form(f, s.width, s.height, p[0], p[1], RampAlongXY);
            // 16u: the same ramps at 257 times the scale.
            for (const auto& f : forms_16u()) check_form(f, s.width, s.height, p[0] * 257, p[1] * 257, RampAlongXY);
        }
    // 16u ramps at and just below its own top value (the scaled 8u ones stay below it).
    const float p16[][2] = {{65534.5f, 0.0f}, {65534.25f, 0.0f}, {65534.25f, 0.125f}};
    for (const auto& p : p16)
        for (const ImageSize s : {ImageSize{300, 40}, ImageSize{47, 23}})
            for (const auto& f : forms_16u()) check_form(f, s.width, s.height, p[0], p[1], RampAlongXY);
}

// The products x y slope + offset are formed for every pixel, also where the stored value is the
// maximum whatever they are: their precision flag stays raised. With the slope 2^19 and the
// offset -0.5, t 2^19 - 0.5 is a float for t <= 16 (below 2^23, halves) and none from t = 17 on
// (from 2^23 on, integers only), all far above the top value; t = 0 stores 0 (-0.5 + 0.5) and
// every other t the maximum, exactly, in every rounding mode. So in a region of two rows the flag
// is raised exactly when row 1 holds a column of 17 or more, and a width of 32 has those only
// past column 16, whose product is exact (the expected flag: whether some
// x y slope + offset, exact in double, is no float). With the slope 2^18 the products are floats
// up to t = 32 and none from t = 33 on: in a region of 48 x 2 only the third group of row 1
// (columns 32 to 47) has inexact products, those of 64 x 2 the third and fourth.
TEST(Ramp, AlongXYSaturatedPixelsRaiseTheirProductsFlags) {
    const float offset = -0.5f;
    const std::uint32_t saved = zt::raw_mxcsr();
    // Widths of whole groups of 16 pixels: a row's last pixels past them may raise the flags of
    // products past the row's end as well, which this rule leaves out.
    for (const float slope : {524288.0f, 262144.0f})
    for (const ImageSize s : {ImageSize{16, 2}, ImageSize{32, 2}, ImageSize{48, 1}, ImageSize{48, 2},
                              ImageSize{64, 2}, ImageSize{80, 2}, ImageSize{320, 2}, ImageSize{32, 7}})
        for (const std::uint32_t rc : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
            // Every product past t = 0 lies above both types' top values (2^18 - 0.5 > 65534.5).
            const auto run = [&](const auto& forms, auto elem, int top) {
                using T = decltype(elem);
                for (const auto& f : forms) {
                bool inexact = false;
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x) {
                        const double v = double(slope) * (std::int64_t(x) * y) + double(offset);
                        inexact |= double(float(v)) != v;
                    }
                zt::Image<T> img(s.width, s.height, f.ch, zt::misaligned(1));
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        for (int c = 0; c < f.ch; ++c) img.at(x, y, c) = 9;
                zt::raw_set_mxcsr(0x1F80u | rc);
                const StatusCode st = f.fn(img.ptr(), img.step(), s, RampAlongXY, offset, slope);
                const std::uint32_t after = zt::raw_mxcsr();
                zt::raw_set_mxcsr(saved);
                SCOPED_TRACE(std::string(f.name) + " " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                             " slope " + std::to_string(slope) + " mode " + std::to_string(rc >> 13));
                ASSERT_EQ(st, StatusOk);
                ASSERT_TRUE(img.guards_intact());
                EXPECT_EQ((after & 0x20u) != 0, inexact);
                EXPECT_EQ(after & 0x1Fu, 0u);  // nothing else raised
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        for (int c = 0; c < f.ch; ++c)
                            ASSERT_EQ(int(img.at(x, y, c)), f.ac4 && c == 3 ? 9 : x * y == 0 ? 0 : top)
                                << "at (" << x << ", " << y << ") channel " << c;
                }
            };
            run(forms_8u(), zot8u{}, 255);
            run(forms_16u(), zot16u{}, 65535);
        }
}

}  // namespace
