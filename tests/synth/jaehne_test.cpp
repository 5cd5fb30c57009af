// The Jaehne test image against the ring formula in double: s = sin(pi d^2 / (2h)), d the distance
// of pixel (x, y) from ((w - 1) / 2, (h - 1) / 2); 8u 255 (1 + s), 16u 32768 (1 + s), 16s 32768 s,
// rounded to nearest and saturated; 32f (1 + s) / 2. The image computes the phase in single
// precision (relative error a few 2^-24) and the sine to 21 bits, so a value may differ from the
// double reference by that much (and an integer then by one unit at a rounding boundary).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/image.h"
#include "synth/forms.h"
#include "zotip.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

template <class T>
using Fn = StatusCode (*)(T*, int, ImageSize);

template <class T>
using Form = zt::synth::Form<Fn<T>>;

template <class T>
double scale_of(double s) {
    if constexpr (std::is_same_v<T, zot8u>) return 255.0 * (1 + s);
    else if constexpr (std::is_same_v<T, zot16u>) return 32768.0 * (1 + s);
    else if constexpr (std::is_same_v<T, zot16s>) return 32768.0 * s;
    else return (1 + s) / 2;
}
template <class T>
double amplitude() {
    if constexpr (std::is_same_v<T, zot8u>) return 255.0;
    else if constexpr (std::is_same_v<T, zot32f>) return 0.5;
    else return 32768.0;
}
template <class T>
double saturate(double v) {
    if constexpr (std::is_same_v<T, zot32f>) return v;
    return std::min<double>(std::max<double>(v, std::numeric_limits<T>::min()), std::numeric_limits<T>::max());
}

template <class T>
void check_form(const Form<T>& f, int W, int H) {
    zt::Image<T> img(W, H, f.ch, zt::misaligned(1));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < f.ch; ++c) img.at(x, y, c) = T(7 + c);
    ASSERT_EQ(f.fn(img.ptr(), img.step(), {W, H}), StatusOk);
    ASSERT_TRUE(img.guards_intact()) << f.name;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double dx = x - (W - 1) / 2.0, dy = y - (H - 1) / 2.0;
            const double phase = kPi * (dx * dx + dy * dy) / (2.0 * H);
            const double s = std::sin(phase);
            const double want = scale_of<T>(s);
            const double err = amplitude<T>() * (phase * 4e-7 + 1e-6);
            const double got = double(img.at(x, y, 0));
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(W) + "x" + std::to_string(H) + " at (" +
                         std::to_string(x) + ", " + std::to_string(y) + ")");
            if constexpr (std::is_same_v<T, zot32f>) {
                ASSERT_NEAR(got, want, err);
            } else {
                const double lo = saturate<T>(std::nearbyint(want - err)), hi = saturate<T>(std::nearbyint(want + err));
                ASSERT_TRUE(got >= lo && got <= hi) << "got " << got << " want " << want;
            }
            // The same bits in every receiving channel, the same value at the mirrored pixels;
            // alpha of AC4 as it was.
            for (int c = 1; c < f.ch; ++c) {
                if (f.ac4 && c == 3) ASSERT_EQ(img.at(x, y, 3), T(10));
                else ASSERT_EQ(std::memcmp(&img.at(x, y, c), &img.at(x, y, 0), sizeof(T)), 0);
            }
            ASSERT_EQ(std::memcmp(&img.at(W - 1 - x, H - 1 - y, 0), &img.at(x, y, 0), sizeof(T)), 0);
            ASSERT_EQ(std::memcmp(&img.at(W - 1 - x, y, 0), &img.at(x, y, 0), sizeof(T)), 0);
        }
}

template <class T>
void check_all(const std::vector<Form<T>>& forms) {
    // 63 and 1151: odd widths whose computed half (32, and 576 = 2 x 256 + 64) ends on a whole
    // group of 32 of which the last column is the centre, not mirrored.
    const ImageSize sizes[] = {{1, 1}, {2, 2}, {3, 3}, {1, 7}, {7, 1}, {5, 4}, {6, 6},  {16, 9},
                               {33, 31}, {64, 64}, {513, 2}, {520, 5}, {1100, 3}, {2, 40}, {63, 4}, {1151, 2}};
    for (const auto& f : forms)
        for (ImageSize s : sizes) check_form(f, s.width, s.height);
}

ZT_SYNTH_FORMS(ImageJaehne, zot8u, 8u);
ZT_SYNTH_FORMS(ImageJaehne, zot16u, 16u);
ZT_SYNTH_FORMS(ImageJaehne, zot16s, 16s);
ZT_SYNTH_FORMS(ImageJaehne, zot32f, 32f);

TEST(Jaehne, MatchesTheRingFormula) {
    ZT_SYNTH_EACH_TYPE(check_all);
}

// Values whose phase is a simple fraction of pi: exact for the integer types.
TEST(Jaehne, SmallRegions) {
    zot16u u[9];
    zot16s s[9];
    zot8u b[36];
    zot32f f[4];
    ASSERT_EQ(zotiImageJaehne_16u_C1R(u, 2, {1, 1}), StatusOk);
    ASSERT_EQ(zotiImageJaehne_16s_C1R(s, 2, {1, 1}), StatusOk);
    ASSERT_EQ(zotiImageJaehne_8u_C1R(b, 1, {1, 1}), StatusOk);
    ASSERT_EQ(zotiImageJaehne_32f_C1R(f, 4, {1, 1}), StatusOk);
    EXPECT_EQ(u[0], 32768);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(f[0], 0.5f);
    // 2x2: phase pi/8 everywhere.
    ASSERT_EQ(zotiImageJaehne_16u_C1R(u, 4, {2, 2}), StatusOk);
    ASSERT_EQ(zotiImageJaehne_16s_C1R(s, 4, {2, 2}), StatusOk);
    ASSERT_EQ(zotiImageJaehne_32f_C1R(f, 8, {2, 2}), StatusOk);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(u[i], 45308);
        EXPECT_EQ(s[i], 12540);
        EXPECT_NEAR(f[i], 0.691342, 1e-6);
    }
    // 3x3: the edge centres at pi/6, the corners at pi/3.
    ASSERT_EQ(zotiImageJaehne_16u_C1R(u, 6, {3, 3}), StatusOk);
    ASSERT_EQ(zotiImageJaehne_16s_C1R(s, 6, {3, 3}), StatusOk);
    const int wu[9] = {61146, 49152, 61146, 49152, 32768, 49152, 61146, 49152, 61146};
    const int ws[9] = {28378, 16384, 28378, 16384, 0, 16384, 28378, 16384, 28378};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(u[i], wu[i]) << i;
        EXPECT_EQ(s[i], ws[i]) << i;
    }
    // 8u: every phase below pi up to side 5 reads 255; side 6 has darker corners.
    for (int n = 1; n <= 6; ++n) {
        ASSERT_EQ(zotiImageJaehne_8u_C1R(b, n, {n, n}), StatusOk);
        int below = 0;
        for (int i = 0; i < n * n; ++i) below += b[i] < 255;
        if (n <= 5) EXPECT_EQ(below, 0) << n;
        else EXPECT_GT(below, 0) << n;
    }
}

TEST(Jaehne, StatusesInOrderAndNothingWritten) {
    zot16s px[16];
    for (auto& v : px) v = 77;
    EXPECT_EQ(zotiImageJaehne_16s_C1R(nullptr, 0, {0, 0}), StatusNullPointer);
    EXPECT_EQ(zotiImageJaehne_16s_C1R(px, 0, {0, 4}), StatusBadStep);
    EXPECT_EQ(zotiImageJaehne_16s_AC4R(px, -8, {4, 4}), StatusBadStep);
    EXPECT_EQ(zotiImageJaehne_16s_C3R(px, 8, {0, 4}), StatusBadSize);
    EXPECT_EQ(zotiImageJaehne_16s_C4R(px, 8, {4, -1}), StatusBadSize);
    EXPECT_EQ(zotiImageJaehne_32f_C4R(reinterpret_cast<zot32f*>(px), 8, {0x8000000, 1}), StatusSizeOverflow);
    for (auto v : px) EXPECT_EQ(v, 77);
}

}  // namespace

namespace {

// Rows an odd number of bytes apart hold the values of the same image with a whole-element step.
template <class T>
void odd_step(Fn<T> fn, int ch, int W, int H) {
    const int row = W * ch * int(sizeof(T)), step = row + 3;
    std::vector<unsigned char> odd(std::size_t(step) * H + 8, 0), even(std::size_t(row) * H, 0);
    ASSERT_EQ(fn(reinterpret_cast<T*>(odd.data() + 1), step, {W, H}), StatusOk);
    ASSERT_EQ(fn(reinterpret_cast<T*>(even.data()), row, {W, H}), StatusOk);
    for (int y = 0; y < H; ++y)
        EXPECT_EQ(std::memcmp(odd.data() + 1 + std::size_t(y) * step, even.data() + std::size_t(y) * row, row), 0) << y;
}

TEST(Jaehne, OddByteSteps) {
    odd_step<zot16u>(zotiImageJaehne_16u_C1R, 1, 37, 9);
    odd_step<zot16s>(zotiImageJaehne_16s_C3R, 3, 37, 9);
    odd_step<zot32f>(zotiImageJaehne_32f_C1R, 1, 600, 3);
    odd_step<zot32f>(zotiImageJaehne_32f_AC4R, 4, 21, 6);
}

}  // namespace
