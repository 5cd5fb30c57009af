// Two-dimensional convolution against its definition in int64 and double:
//   full:  D(x, y) = sum over image pixels (a, b) and kernel pixels (i, j) with a + i = x and
//          b + j = y of I(a, b) K(i, j);
//   valid: D(x, y) = sum over i < kw, j < kh of K(i, j) I(x + kw - 1 - i, y + kh - 1 - j).
// The kernel is the narrower source (full) or the one the other contains (valid). 8u and 16s
// results are S x s, s = the float 1 / divisor, rounded to nearest even and saturated, for
// every kernel size (1x1 included) and image width; S converted to float once where it is an
// exact integer sum (8u). One-channel 8u valid, kernel >= 3 wide and destination >= 16 wide: a
// positive power-of-two divisor d rounds S / d to nearest even exactly, other divisors
// S x (1 / d) in float.
// Integer data are kept small enough that every float partial sum is exact, so those paths are
// held bit for bit. 32f: integer-valued data (exact sums) bit for bit; random data within
// (n + 2) 2^-23 sum |terms| (direct) or 2^-17 max_x sum |terms| (FFT), n the kernel area.
// FFT integer results: within 1 of the exact rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "transform/conv_call.h"
#include "zotip.h"

namespace {

using zt::Image;

enum Shape { Full = 0, Valid = 0x10000 };

template <class T> constexpr int kType = 0;
template <> constexpr int kType<zot8u> = 1;
template <> constexpr int kType<zot16s> = 7;
template <> constexpr int kType<zot32f> = 13;

// Exact sums (as double: integer data stay far below 2^53) and the sums of |terms|.
struct Ref {
    int w = 0, h = 0;
    std::vector<double> sum, mag;
};

template <class T>
Ref reference(const Image<T>& img, const Image<T>& ker, int C, bool valid) {
    const int iw = img.width(), ih = img.height(), kw = ker.width(), kh = ker.height();
    Ref r;
    r.w = valid ? iw - kw + 1 : iw + kw - 1;
    r.h = valid ? ih - kh + 1 : ih + kh - 1;
    r.sum.assign(std::size_t(r.w) * r.h * C, 0.0);
    r.mag = r.sum;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            for (int c = 0; c < C; ++c) {
                double s = 0, m = 0;
                for (int j = 0; j < kh; ++j)
                    for (int i = 0; i < kw; ++i) {
                        const int a = valid ? x + kw - 1 - i : x - i;
                        const int b = valid ? y + kh - 1 - j : y - j;
                        if (a < 0 || b < 0 || a >= iw || b >= ih) continue;
                        const double t = double(img.at(a, b, c)) * double(ker.at(i, j, c));
                        s += t;
                        m += std::fabs(t);
                    }
                r.sum[(std::size_t(y) * r.w + x) * C + c] = s;
                r.mag[(std::size_t(y) * r.w + x) * C + c] = m;
            }
    return r;
}

template <class T>
double clamp(double v) {
    const double lo = std::is_same_v<T, zot8u> ? 0 : -32768, hi = std::is_same_v<T, zot8u> ? 255 : 32767;
    return v < lo ? lo : v > hi ? hi : v;
}

enum Rule { Nearest, Shift };

// The expected integer result of an exact sum S.
template <class T>
double expect(Rule rule, double S, int div) {
    const float s = 1.0f / float(div);
    switch (rule) {
    case Shift: {
        if (div > 0 && (div & (div - 1)) == 0) {
            const std::int64_t v = std::int64_t(S);
            std::int64_t q = v / div, rem = v % div;
            if (rem < 0) { rem += div; --q; }  // floor
            if (2 * rem > div || (2 * rem == div && (q & 1))) ++q;
            return clamp<T>(double(q));
        }
        return clamp<T>(std::nearbyint(double(float(S) * (1.0f / float(div)))));
    }
    default:
        return clamp<T>(std::nearbyint(double(float(S) * s)));
    }
}

struct Case {
    int C;
    int aw, ah, bw, bh;  // first and second source
    int shape, method;
    int div;
    const char* what;
};

template <class T>
void fill_small(Image<T>& im, std::mt19937_64& rng, int lo, int hi) {
    std::uniform_int_distribution<int> d(lo, hi);
    for (int y = 0; y < im.height(); ++y)
        for (int i = 0; i < im.width() * im.channels(); ++i) im.row(y)[i] = T(d(rng));
}

// Runs one case and returns the destination next to the exact reference; both sources and the
// destination take the layout `lay`.
template <class T>
void run_case(const Case& c, std::mt19937_64& rng, int lo, int hi, bool randomFloat = false,
              zt::Layout lay = {}) {
    SCOPED_TRACE(std::string(c.what) + " C" + std::to_string(c.C) + " " + std::to_string(c.aw) +
                 "x" + std::to_string(c.ah) + " * " + std::to_string(c.bw) + "x" +
                 std::to_string(c.bh) + " shape " + std::to_string(c.shape) + " method " +
                 std::to_string(c.method) + " div " + std::to_string(c.div));
    Image<T> a(c.aw, c.ah, c.C, lay), b(c.bw, c.bh, c.C, lay);
    if (randomFloat) { a.fill_random(rng, -1.0, 1.0); b.fill_random(rng, -1.0, 1.0); }
    else { fill_small(a, rng, lo, hi); fill_small(b, rng, lo, hi); }
    const bool valid = c.shape == Valid;
    const bool swap = valid ? (c.aw < c.bw || c.ah < c.bh) : c.aw < c.bw;
    const Image<T>& img = swap ? b : a;
    const Image<T>& ker = swap ? a : b;
    const Ref r = reference(img, ker, c.C, valid);
    Image<T> d(r.w, r.h, c.C, lay);
    d.fill(T(77));
    const int alg = c.shape | c.method;
    int size = -1;
    ASSERT_EQ(zotiConvGetBufferSize({c.aw, c.ah}, {c.bw, c.bh}, kType<T>, c.C, alg, &size), StatusOk);
    // The work buffer ends right before an inaccessible page, off the 64-byte alignment: a
    // worker that uses more than the size query reports faults.
    Image<zot8u> buf(size, 1, 1, zt::misaligned(5));
    ASSERT_EQ(zt::conv_call<T>(a.ptr(), a.step(), {c.aw, c.ah}, b.ptr(), b.step(), {c.bw, c.bh}, d.ptr(),
                      d.step(), c.div, alg, buf.ptr(), c.C), StatusOk);
    EXPECT_TRUE(d.guards_intact());
    // Which path the text sends the case to, for the rule and the bound.
    const double karea = double(ker.width()) * ker.height(), darea = double(r.w) * r.h;
    bool fft;
    if (!valid) {
        const double full = std::is_same_v<T, zot8u> ? 4897 : std::is_same_v<T, zot16s> ? 4425 : 2961;
        fft = c.method == 2 || (c.method == 0 && darea >= full && karea >= 121);
    } else {
        const double K = std::is_same_v<T, zot8u> ? 361 : std::is_same_v<T, zot16s> ? 400 : 225;
        const double D = std::is_same_v<T, zot8u> ? 121 : 144;
        fft = c.method == 2 || (c.method == 0 && karea >= K && darea >= D);
    }
    Rule rule = Nearest;
    const bool code3 = valid && !fft && (karea < (std::is_same_v<T, zot8u> ? 361 : 400) || c.method == 1);
    if (std::is_same_v<T, zot8u> && c.C == 1 && code3 && ker.width() >= 3 && r.w >= 16) rule = Shift;
    int bad = 0;
    for (int y = 0; y < r.h && bad < 5; ++y)
        for (int i = 0; i < r.w * c.C && bad < 5; ++i) {
            const std::size_t k = std::size_t(y) * r.w * c.C + i;
            const double got = double(d.row(y)[i]);
            double want, tol = 0;
            if constexpr (std::is_same_v<T, zot32f>) {
                want = r.sum[k];
                if (fft) tol = std::ldexp(1.0, -17) * *std::max_element(r.mag.begin(), r.mag.end());
                else if (randomFloat) tol = (karea + 2) * std::ldexp(1.0, -23) * r.mag[k];
            } else {
                want = expect<T>(rule, r.sum[k], c.div);
                // Float partial sums stop being exact beyond 2^24.
                const double s = 1.0 / std::fabs(double(c.div));
                if (fft) tol = 1 + std::ldexp(1.0, -17) * *std::max_element(r.mag.begin(), r.mag.end()) * s;
                else if (r.mag[k] > 16777216.0) tol = 1 + (karea + 2) * std::ldexp(1.0, -24) * r.mag[k] * s;
            }
            if (std::fabs(got - want) > tol) {
                ADD_FAILURE() << "at (" << i / c.C << ", " << y << ") channel " << i % c.C
                              << ": got " << got << ", want " << want << " (sum " << r.sum[k] << ")";
                ++bad;
            }
        }
}

// Shapes, roles and kernel sizes from 1x1 to larger than the image, through every path.
const std::vector<Case>& cases() {
    static const std::vector<Case> v = [] {
        std::vector<Case> out;
        for (int C : {1, 3, 4}) {
            const std::vector<Case> base = {
                {C, 1, 1, 1, 1, Full, 0, 1, "1x1 by 1x1"},
                {C, 9, 7, 1, 1, Full, 0, 3, "1x1 kernel"},
                {C, 3, 5, 2, 3, Full, 0, 2, "narrow image (generic row operation)"},
                {C, 4, 5, 2, 3, Full, 0, 2, "image 4 wide (vector row kernel)"},
                {C, 3, 50, 40, 2, Full, 1, 3, "second source wider: roles exchanged"},
                {C, 5, 1, 3, 5, Full, 1, -2, "image one row, kernel 5 rows, negative divisor"},
                {C, 6, 4, 9, 7, Full, 1, 1, "kernel larger than the image"},
                {C, 20, 17, 5, 4, Full, 2, 4, "FFT tiled"},
                {C, 30, 20, 25, 18, Full, 2, 7, "FFT one transform"},
                {C, 70, 70, 11, 11, Full, 0, 9, "automatic FFT"},
                {C, 12, 9, 12, 9, Valid, 0, 5, "equal sizes"},
                {C, 5, 10, 10, 12, Valid, 0, 1, "second contains the first: roles exchanged"},
                {C, 20, 9, 3, 3, Valid, 0, 4, "valid 3x3, divisor 4"},
                {C, 19, 9, 3, 3, Valid, 0, 3, "valid 3x3, destination 17 wide, divisor 3"},
                {C, 17, 6, 3, 2, Valid, 0, 2, "valid, destination 15 wide"},
                {C, 24, 6, 2, 3, Valid, 1, 1, "valid, kernel 2 wide"},
                {C, 26, 8, 5, 3, Valid, 0, -3, "valid, kernel 5 wide, negative divisor"},
                {C, 30, 30, 20, 20, Valid, 0, 64, "valid, large kernel, row by row"},
                {C, 40, 40, 20, 20, Valid, 0, 64, "valid, large kernel, automatic FFT"},
                {C, 33, 21, 6, 5, Valid, 2, 2, "valid FFT tiled"},
            };
            out.insert(out.end(), base.begin(), base.end());
        }
        return out;
    }();
    return v;
}

TEST(Conv, Integer8uExact) {
    auto rng = zt::seeded_rng("conv 8u");
    for (const Case& c : cases()) run_case<zot8u>(c, rng, 0, 255);
    // Small values make halves and saturation frequent.
    for (const Case& c : cases()) run_case<zot8u>(c, rng, 0, 3);
}

// A case for 16s data within +-64: the one-channel valid filter path takes taps K / divisor as
// floats, so its divisors are powers of two, which keep them exact.
Case exact16s(Case c) {
    if (c.C == 1 && c.shape == Valid && (c.div & (c.div - 1)) != 0) c.div = c.div < 0 ? -2 : 2;
    return c;
}

TEST(Conv, Integer16sExact) {
    auto rng = zt::seeded_rng("conv 16s");
    // |products| <= 2^12, sums of at most 400 of them stay exact in single precision.
    for (const Case& c : cases()) run_case<zot16s>(exact16s(c), rng, -64, 64);
    // Saturation at both ends.
    for (const Case& c : cases()) {
        Case d = c;
        d.div = c.div < 0 ? -1 : 1;
        run_case<zot16s>(d, rng, -3000, 3000);
    }
}

TEST(Conv, Float32) {
    auto rng = zt::seeded_rng("conv 32f");
    for (const Case& c : cases()) run_case<zot32f>(c, rng, -8, 8);        // exact sums
    for (const Case& c : cases()) run_case<zot32f>(c, rng, 0, 0, true);   // within the bound
}

// One-channel 32f valid kernels of up to 16 taps (the fused sums) on destinations 64 to 200
// wide, whose rows are whole blocks of 64 outputs and a last part of 0 to 63: integer data keep
// every sum exact, so each element is its reference wherever its block falls. Padded, misaligned
// (a byte off the element) and end-to-end rows; the last row ends before an inaccessible page.
TEST(Conv, Float32FusedRowEnds) {
    auto rng = zt::seeded_rng("conv 32f fused row ends");
    const int kernels[][2] = {{1, 1}, {3, 3}, {4, 4}, {2, 5}};
    for (const zt::Layout& lay : zt::layouts(1))
        for (const auto& k : kernels)
            for (int dw : {64, 65, 100, 127, 128, 129, 191, 200})
                run_case<zot32f>({1, dw + k[0] - 1, k[1] + 3, k[0], k[1], Valid, 1, 1, "fused row ends"}, rng, -8, 8,
                                 false, lay);
}

// A NaN source under finite taps: each fused sum starts from +0 and adds its products in turn,
// so the first NaN product is the source's NaN, made quiet, and the sum keeps it. One NaN of
// bits 0xFFC12345 at column x0 of row 2 of a 132x5 image, kernel 3x3 of taps 1 .. 9: the outputs
// (x, y) with x0 - 2 <= x <= x0, y <= 2 are that NaN, the others their exact integer sums.
// Columns at block starts and ends and in the last part of 2 (destination 130 wide).
TEST(Conv, Float32FusedNaNSourceKeepsItsPayload) {
    const int iw = 132, ih = 5, dw = iw - 2, dh = ih - 2;
    const std::uint32_t nan = 0xFFC12345u;
    Image<zot32f> ker(3, 3);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) ker.at(i, j) = zot32f(1 + i + 3 * j);
    for (int x0 : {0, 1, 2, 63, 64, 65, 66, 127, 128, 129, 130, 131}) {
        Image<zot32f> img(iw, ih), dst(dw, dh);
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) img.at(x, y) = zot32f((x * 7 + y * 3) % 17 - 8);
        const Ref r = reference(img, ker, 1, true);  // the sums without the NaN, for the others
        std::memcpy(&img.at(x0, 2), &nan, 4);
        int size = 0;
        ASSERT_EQ(zotiConvGetBufferSize({iw, ih}, {3, 3}, 13, 1, Valid | 1, &size), StatusOk);
        std::vector<zot8u> buf(std::size_t(size) + 1);
        ASSERT_EQ(zotiConv_32f_C1R(img.ptr(), img.step(), {iw, ih}, ker.ptr(), ker.step(), {3, 3}, dst.ptr(),
                                   dst.step(), Valid | 1, buf.data()),
                  StatusOk);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                std::uint32_t got;
                std::memcpy(&got, &dst.at(x, y), 4);
                if (x0 - 2 <= x && x <= x0 && y <= 2)
                    EXPECT_EQ(got, nan) << "NaN at column " << x0 << ", output (" << x << ", " << y << ")";
                else
                    EXPECT_EQ(double(dst.at(x, y)), r.sum[std::size_t(y) * dw + x])
                        << "NaN at column " << x0 << ", output (" << x << ", " << y << ")";
            }
    }
}

// Every case of every form (8u, 16s, 32f; C1, C3, C4) with both sources and the destination
// beginning right after an inaccessible page: the image's first row, the kernel's first taps and
// the destination's first element sit at a page's start, so a load that reaches before a row
// faults. (The other tests place every last row right before an inaccessible page.)
TEST(Conv, RegionsStartingRightAfterAnInaccessiblePage) {
    auto rng = zt::seeded_rng("conv page starts");
    zt::Layout front;
    front.tight_start = true;
    for (const Case& c : cases()) {
        run_case<zot8u>(c, rng, 0, 255, false, front);
        run_case<zot16s>(exact16s(c), rng, -64, 64, false, front);
        run_case<zot32f>(c, rng, -8, 8, false, front);
    }
    // Kernels 40 taps wide, whose tap loops run long enough to be vectorised: the tap tables, the
    // 8u one-channel filter's tap pairs, the general filter's taps; 16s over its whole range (row
    // sums past 32 bits, formed in 64 bits); 8u sums past 2^31 (a 200x200 kernel of bright data).
    for (int C : {1, 3, 4}) {
        const Case w{C, 60, 4, 40, 3, Valid, 1, 1 << 12, "wide kernel at a page start"};
        run_case<zot8u>(w, rng, 0, 255, false, front);
        run_case<zot16s>({C, 60, 4, 40, 3, Valid, 1, 1 << 20, "wide kernel at a page start, 16s range"}, rng,
                         -32768, 32767, false, front);
        run_case<zot32f>(w, rng, -8, 8, false, front);
    }
    run_case<zot8u>({1, 215, 200, 200, 200, Valid, 1, 1 << 24, "8u sums past 2^31 at a page start"}, rng, 220,
                    255, false, front);
}

// One rounding for every kernel size and image width, the 1x1 kernel and images narrower than 4
// pixels included: the sum times the float 1 / divisor, to nearest with ties to even.
//   sum 5, divisor 2:     2.5 -> 2 (the tie to even);  sum 7, divisor 2: 3.5 -> 4;
//   8u sum 134, divisor 3: 44.67 -> 45;  16s sum 470, divisor 3: 156.67 -> 157;
//   16s sum -470, divisor 3: -157.
template <class T>
void one_rounding(int C, int w, const Image<T>& ker, T value, int div, double want) {
    Image<T> img(w, 2, C), dst(w + ker.width() - 1, 2 + ker.height() - 1, C);
    img.fill(value);
    int size = 0;
    const ImageSize is{w, 2}, ks{ker.width(), ker.height()};
    ASSERT_EQ(zotiConvGetBufferSize(is, ks, kType<T>, C, 1, &size), StatusOk);
    std::vector<zot8u> buf(size);
    ASSERT_EQ(zt::conv_call<T>(img.ptr(), img.step(), is, ker.ptr(), ker.step(), ks, dst.ptr(), dst.step(), div, 1,
                      buf.data(), C),
              StatusOk);
    EXPECT_EQ(double(dst.at(0, 0, 0)), want) << "C" << C << " width " << w << " kernel " << ker.width()
                                             << "x" << ker.height() << " value " << double(value) << " / " << div;
}

TEST(Conv, OneRoundingForEveryKernelAndWidth) {
    for (int C : {1, 3, 4})
        for (int w : {1, 3, 4, 20}) {
            Image<zot8u> one(1, 1, C), wide(2, 1, C);
            one.fill(1);
            // Destination pixel (0, 0) of a kernel 2 wide meets only its first tap.
            wide.fill(0);
            for (int c = 0; c < C; ++c) wide.at(0, 0, c) = 1;
            for (const Image<zot8u>* k : {&one, &wide}) {
                one_rounding<zot8u>(C, w, *k, 5, 2, 2);
                one_rounding<zot8u>(C, w, *k, 7, 2, 4);
                one_rounding<zot8u>(C, w, *k, 134, 3, 45);
            }
            Image<zot16s> one16(1, 1, C);
            one16.fill(1);
            one_rounding<zot16s>(C, w, one16, 470, 3, 157);
            one_rounding<zot16s>(C, w, one16, -470, 3, -157);
            one_rounding<zot16s>(C, w, one16, 5, 2, 2);
        }
}

// 8u sums beyond 2^31 (kernels of more than 33025 pixels) against their int64 value, converted
// to float and times the float 1 / divisor, to nearest.
//   full, 182x182 by 182x182 of 255: the centre sums 182^2 65025 = 2153888100 terms' worth;
//     divisor 2^24 gives 128.38 -> 128;
//   valid, 200x200 kernel of 255 over a 215x200 image of 220 .. 255 (sums from 2.24e9;
//     destination 16x1, the one-channel valid filter, method 1): S / d for d = 2^24 (a shift,
//     ties to even) and d = 14999999 (the float 1 / d).
TEST(Conv, Integer8uSumsPast31Bits) {
    auto rng = zt::seeded_rng("conv 8u wide sums");
    for (int C : {1, 3, 4}) {
        const int n = 182;
        Image<zot8u> img(n, n, C), ker(n, n, C), dst(2 * n - 1, 2 * n - 1, C);
        img.fill(255);
        ker.fill(255);
        int size = 0;
        ASSERT_EQ(zotiConvGetBufferSize({n, n}, {n, n}, 1, C, 1, &size), StatusOk);
        Image<zot8u> buf(size, 1, 1, zt::misaligned(5));
        const int div = 1 << 24;
        ASSERT_EQ(zt::conv_call<zot8u>(img.ptr(), img.step(), {n, n}, ker.ptr(), ker.step(), {n, n}, dst.ptr(), dst.step(), div,
                              1, buf.ptr(), C),
                  StatusOk);
        EXPECT_TRUE(dst.guards_intact());
        int bad = 0;
        for (int y = 0; y < 2 * n - 1; ++y)
            for (int x = 0; x < 2 * n - 1; ++x) {
                // Full convolution of two n x n boxes: (n - |x - (n - 1)|)(n - |y - (n - 1)|) terms.
                const std::int64_t terms = std::int64_t(n - std::abs(x - (n - 1))) * (n - std::abs(y - (n - 1)));
                const double want = expect<zot8u>(Nearest, double(terms * 65025), div);
                for (int c = 0; c < C; ++c)
                    if (dst.at(x, y, c) != want && bad++ < 5)
                        ADD_FAILURE() << "C" << C << " at (" << x << ", " << y << "): " << int(dst.at(x, y, c))
                                      << " expected " << want;
            }
        EXPECT_EQ(dst.at(n - 1, n - 1, 0), 128) << "C" << C;
        EXPECT_EQ(bad, 0) << "C" << C;
    }
    Image<zot8u> img(215, 200), ker(200, 200), dst(16, 1);
    fill_small(img, rng, 220, 255);  // every sum above 2^31
    ker.fill(255);
    for (int div : {1 << 24, 14999999}) {
        int size = 0;
        ASSERT_EQ(zotiConvGetBufferSize({215, 200}, {200, 200}, 1, 1, 0x10001, &size), StatusOk);
        Image<zot8u> buf(size, 1, 1, zt::misaligned(5));
        ASSERT_EQ(zotiConv_8u_C1R(img.ptr(), img.step(), {215, 200}, ker.ptr(), ker.step(), {200, 200}, dst.ptr(),
                                  dst.step(), div, 0x10001, buf.ptr()),
                  StatusOk);
        for (int x = 0; x < 16; ++x) {
            std::int64_t S = 0;
            for (int j = 0; j < 200; ++j)
                for (int i = 0; i < 200; ++i) S += 255 * std::int64_t(img.at(x + i, j));
            EXPECT_EQ(double(dst.at(x, 0)), expect<zot8u>(Shift, double(S), div)) << "x " << x << " sum " << S
                                                                                  << " divisor " << div;
        }
    }
}

// Statuses in the order of the checks; nothing written on failure.
TEST(Conv, Statuses) {
    Image<zot8u> a(10, 5), b(5, 10), d(20, 20);
    d.fill(9);
    std::vector<zot8u> buf(1 << 16);
    const ImageSize A{10, 5}, B{5, 10};
    struct S { const zot8u* a; int as; ImageSize az; const zot8u* b; int bs; zot8u* d; int ds; int div; int alg; zot8u* buf; StatusCode want; const char* what; };
    const std::vector<S> v = {
        {nullptr, a.step(), {0, 0}, b.ptr(), b.step(), d.ptr(), 0, 0, 7, nullptr, StatusNullPointer, "null source before sizes"},
        {a.ptr(), a.step(), A, b.ptr(), b.step(), nullptr, d.step(), 1, 0, buf.data(), StatusNullPointer, "null destination"},
        {a.ptr(), 0, {0, 5}, b.ptr(), b.step(), d.ptr(), d.step(), 1, 0, buf.data(), StatusBadSize, "size before step"},
        {a.ptr(), 0, A, b.ptr(), b.step(), d.ptr(), d.step(), 0, 0, nullptr, StatusBadStep, "step before buffer"},
        {a.ptr(), a.step(), A, b.ptr(), b.step(), d.ptr(), d.step(), 0, 0, nullptr, StatusNullPointer, "buffer before divisor"},
        {a.ptr(), a.step(), A, b.ptr(), b.step(), d.ptr(), d.step(), 0, 5, buf.data(), StatusZeroDivisor, "divisor before method"},
        {a.ptr(), a.step(), A, b.ptr(), b.step(), d.ptr(), d.step(), 1, 3, buf.data(), StatusBadAlgorithm, "method byte 3"},
        {a.ptr(), a.step(), A, b.ptr(), b.step(), d.ptr(), d.step(), 1, 0x20000, buf.data(), StatusBadAlgorithm, "same shape"},
        {a.ptr(), a.step(), A, b.ptr(), b.step(), d.ptr(), d.step(), 1, 0x10003, buf.data(), StatusBadAlgorithm, "valid, method 3"},
        {a.ptr(), a.step(), A, b.ptr(), b.step(), d.ptr(), d.step(), 1, 0x10000, buf.data(), StatusBadSize, "neither contains the other"},
    };
    for (const S& s : v) {
        EXPECT_EQ(zotiConv_8u_C1R(s.a, s.as, s.az, s.b, s.bs, B, s.d, s.ds, s.div, s.alg, s.buf), s.want) << s.what;
        EXPECT_EQ(d.at(0, 0), 9) << s.what;
    }
    EXPECT_TRUE(d.guards_intact());
    // Normalisation bits are ignored.
    EXPECT_EQ(zotiConv_8u_C1R(a.ptr(), a.step(), A, b.ptr(), b.step(), B, d.ptr(), d.step(), 1,
                              0x00100, buf.data()), StatusOk);
    // 32f: no divisor to check.
    Image<zot32f> fa(3, 3), fd(5, 5);
    EXPECT_EQ(zotiConv_32f_C1R(fa.ptr(), fa.step(), {3, 3}, fa.ptr(), fa.step(), {3, 3}, fd.ptr(),
                               fd.step(), 0x10000 | 4, buf.data()), StatusBadAlgorithm);
}

// The size query: its check order, and the sizes that show the method chosen.
TEST(Conv, BufferSize) {
    int r = 5;
    EXPECT_EQ(zotiConvGetBufferSize({1, 1}, {1, 1}, 1, 1, 0, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiConvGetBufferSize({0, 1}, {1, 1}, 99, 2, 3, &r), StatusBadSize);
    EXPECT_EQ(zotiConvGetBufferSize({1, 1}, {1, 1}, 99, 2, 3, &r), StatusBadAlgorithm);
    EXPECT_EQ(zotiConvGetBufferSize({1, 1}, {1, 1}, 99, 2, 0, &r), StatusBadChannelCount);
    EXPECT_EQ(r, 5);  // untouched so far
    EXPECT_EQ(zotiConvGetBufferSize({1, 1}, {1, 1}, 99, 1, 0, &r), StatusBadDataType);
    EXPECT_EQ(r, 0);
    r = 5;
    EXPECT_EQ(zotiConvGetBufferSize({1, 1}, {1, 1}, 99, 1, 0x20000, &r), StatusBadAlgorithm);
    EXPECT_EQ(r, 0);
    r = 5;
    EXPECT_EQ(zotiConvGetBufferSize({10, 5}, {5, 10}, 1, 1, 0x10000, &r), StatusBadSize);
    EXPECT_EQ(r, 0);

    auto size = [](ImageSize a, ImageSize b, int type, int C, int alg) {
        int s = -1;
        EXPECT_EQ(zotiConvGetBufferSize(a, b, type, C, alg, &s), StatusOk);
        return s;
    };
    EXPECT_EQ(size({1, 1}, {1, 1}, 13, 1, 0), 64);
    EXPECT_EQ(size({1, 1}, {1, 1}, 1, 1, 0), 128);
    EXPECT_EQ(size({1, 1}, {1, 1}, 7, 4, 0), 128);
    // Full 32f: destination 54x54 with an 11x11 kernel is direct (64 bytes), 55x55 is FFT.
    EXPECT_EQ(size({44, 44}, {11, 11}, 13, 1, 0), 64);
    EXPECT_GT(size({45, 45}, {11, 11}, 13, 1, 0), 64 + 8 * 64 * 64);
    // Full 8u, a 10x12 kernel (120 pixels) stays direct whatever the destination area.
    EXPECT_EQ(size({100, 50}, {10, 12}, 1, 1, 0), 64 + 448);
    // Valid 16s, 20x20 kernel: on 30x30 row by row (one row of 11 floats), on 40x40 FFT.
    EXPECT_EQ(size({30, 30}, {20, 20}, 7, 1, 0x10000), 64 + 64);
    EXPECT_GT(size({40, 40}, {20, 20}, 7, 1, 0x10000), 64 + 8 * 64 * 64);
    // Valid 8u, 19x19 kernel: destination 11x11 FFT, 10x12 row by row.
    EXPECT_GT(size({29, 29}, {19, 19}, 1, 1, 0x10000), 64 + 8 * 64 * 64);
    EXPECT_EQ(size({28, 30}, {19, 19}, 1, 1, 0x10000), 64 + 64);
    // The 8u one-channel valid filter's buffer: 16 kw kh + 4 dstW.
    EXPECT_EQ(size({20, 9}, {3, 3}, 1, 1, 0x10000), 64 + 16 * 9 + 4 * 18);
    // Three channels, valid direct: one row of 3 dstW floats.
    EXPECT_EQ(size({20, 9}, {3, 3}, 1, 3, 0x10000), 64 + 256);
    EXPECT_EQ(size({20, 9}, {3, 3}, 13, 3, 0x10000), 64);
}

}  // namespace
