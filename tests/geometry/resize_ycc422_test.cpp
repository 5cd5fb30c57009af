// 4:2:2 resize of a source rectangle onto a whole destination (Y0 U Y1 V; pixel k has its luma at
// byte 2k, pair c its U at 4c + 1 and V at 4c + 3) against a per-sample reference in double.
//
// Rectangle (x, y, width, height) clipped at the right and bottom: w' = min(width, W - x),
// h' = min(height, H - y). Every source position is limited to the image: rows 0 .. H - 1, luma
// pixels 0 .. W - 1, pairs 0 .. W / 2 - 1 (whole pairs only).
// Nearest: sx = w' / dW, sy = h' / dH; luma of column j is pixel x + trunc(sx (j + 0.5) - 1e-10),
// the chroma of pair p is the pair holding pixel x + 2 trunc(sx (p + 0.5) - 1e-10), the row is
// y + trunc(sy (i + 0.5) - 1e-10).
// Interpolating: sx = (w' & ~1) / (dW & ~1), sy = h' / dH, x0 = x rounded down to even; positions
// (i + 0.5) sy + y - 0.5, (j + 0.5) sx + x0 - 0.5 (luma) and (p + 0.5) sx + x0 / 2 - 0.5 (pairs),
// the fraction rounded to float; taps floor - (K/2 - 1) .. floor + K/2 weighted by the kernel
// (linear 1 - f, f; the four-point Lagrange cubic; Catmull-Rom; the three-lobe Lanczos read from
// its table at steps of 1/100 with linear interpolation, divided by the sum), a separable sum,
// rounded to nearest even and saturated. The library works in single precision: a value within
// 1e-3 of a rounding boundary may go either way; cases whose weights are dyadic are exact.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

enum Kind { kNearest = 1, kLinear = 2, kLagrange = 4, kCatmullRom = 6, kLanczos = 16 };
const int kKinds[] = {kNearest, kLinear, kLagrange, kCatmullRom, kLanczos};

// A source of W x H pixels in guarded memory (its last byte before an inaccessible page), walked
// downwards or upwards.
struct Src {
    int W, H;
    bool upward;
    zt::Image<zot8u> im;
    Src(int w, int h, bool up = false, zt::Layout lay = {}) : W(w), H(h), upward(up), im(2 * w, h, 1, lay) {}
    const zot8u* ptr() { return zt::view(im, upward).p; }
    int step() { return zt::view(im, upward).step; }
    // Byte b of row r counted from the first row the library sees.
    int at(int64_t r, int64_t b) const { return im.at(int(b), int(upward ? H - 1 - r : r)); }
};

int64_t clampi(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

// The kernel's K weights for fraction f (taps floor - (K/2 - 1) ..).
std::vector<double> weights(int kind, double f) {
    const double pi = 3.14159265358979323846;
    switch (kind) {
        case kLinear: return {1 - f, f};
        case kLagrange:  // interpolant through the nodes -1, 0, 1, 2
            return {-f * (f - 1) * (f - 2) / 6, (f + 1) * (f - 1) * (f - 2) / 2,
                    -(f + 1) * f * (f - 2) / 2, (f + 1) * f * (f - 1) / 6};
        case kCatmullRom:
            return {(-f * f * f + 2 * f * f - f) / 2, (3 * f * f * f - 5 * f * f + 2) / 2,
                    (-3 * f * f * f + 4 * f * f + f) / 2, (f * f * f - f * f) / 2};
        default: {
            auto tbl = [&](int e) {
                if (e >= 300) return 0.0;
                if (e == 0) return 1.0;
                const double u = e / 100.0;
                return double(float(3 * std::sin(pi * u) * std::sin(pi * u / 3) / (pi * u * pi * u)));
            };
            std::vector<double> w(6);
            double sum = 0;
            for (int t = 0; t < 6; ++t) {
                const double d = std::min(std::fabs(t - 2 - f), 3.0), a = 100 * d;
                const int e = int(std::floor(a));
                w[t] = tbl(e) + (a - e) * (tbl(e + 1) - tbl(e));
                sum += w[t];
            }
            for (double& v : w) v /= sum;
            return w;
        }
    }
}

struct Case {
    int W, H;        // source
    ImageRect roi;
    int dW, dH;      // destination
};

// Per destination sample (rows, then bytes 0 .. 4P - 1): the reference value in double.
std::vector<double> reference(const Src& s, const Case& c, int kind) {
    const int64_t P = c.dW / 2, x = c.roi.x, y = c.roi.y;
    const int64_t w = std::min<int64_t>(c.roi.width, int64_t(s.W) - x);
    const int64_t h = std::min<int64_t>(c.roi.height, int64_t(s.H) - y);
    std::vector<double> out(size_t(c.dH) * 4 * P);
    auto Y = [&](int64_t r, int64_t k) { return s.at(clampi(r, 0, s.H - 1), 2 * clampi(k, 0, s.W - 1)); };
    auto C = [&](int64_t r, int64_t q, int uv) {
        return s.at(clampi(r, 0, s.H - 1), 4 * clampi(q, 0, s.W / 2 - 1) + 1 + 2 * uv);
    };
    if (kind == kNearest) {
        const double sx = double(w) / c.dW, sy = double(h) / c.dH;
        auto n = [](double scale, int64_t i) { return int64_t(scale * (i + 0.5) - 1e-10); };
        for (int64_t i = 0; i < c.dH; ++i) {
            const int64_t r = y + n(sy, i);
            for (int64_t p = 0; p < P; ++p) {
                const int64_t q = int64_t(std::floor((x + 2 * n(sx, p)) / 2.0));
                double* o = &out[size_t(i * 4 * P + 4 * p)];
                o[0] = Y(r, x + n(sx, 2 * p));
                o[1] = C(r, q, 0);
                o[2] = Y(r, x + n(sx, 2 * p + 1));
                o[3] = C(r, q, 1);
            }
        }
        return out;
    }
    const int K = kind == kLinear ? 2 : kind == kLanczos ? 6 : 4;
    const int64_t x0 = int64_t(std::floor(x / 2.0)) * 2;
    const double sx = double(w & ~int64_t(1)) / double(2 * P), sy = double(h) / c.dH;
    struct Pos { int64_t a; std::vector<double> wt; };
    auto pos = [&](double t) {
        const double a = std::floor(t);
        return Pos{int64_t(a), weights(kind, double(float(t - a)))};
    };
    for (int64_t i = 0; i < c.dH; ++i) {
        const Pos py = pos((i + 0.5) * sy + (y - 0.5));
        auto sum = [&](const Pos& px, auto sample) {
            double v = 0;
            for (int a = 0; a < K; ++a) {
                double hsum = 0;
                for (int b = 0; b < K; ++b)
                    hsum += px.wt[b] * sample(py.a - (K / 2 - 1) + a, px.a - (K / 2 - 1) + b);
                v += py.wt[a] * hsum;
            }
            return v;
        };
        for (int64_t p = 0; p < P; ++p) {
            double* o = &out[size_t(i * 4 * P + 4 * p)];
            for (int e = 0; e < 2; ++e)
                o[2 * e] = sum(pos((2 * p + e + 0.5) * sx + (x0 - 0.5)), Y);
            const Pos pc = pos((p + 0.5) * sx + (x0 / 2 - 0.5));
            for (int uv = 0; uv < 2; ++uv)
                o[1 + 2 * uv] = sum(pc, [&](int64_t r, int64_t q) { return C(r, q, uv); });
        }
    }
    return out;
}

int round_even_sat(double v) {
    const double r = std::nearbyint(v);  // default mode: to nearest, ties to even
    return int(std::min(std::max(r, 0.0), 255.0));
}

// A result matches when it is the reference rounded, or when the reference lies within tol of the
// boundary between the two.
bool matches(int got, double v, double tol) {
    if (got == round_even_sat(v)) return true;
    if (tol == 0) return false;
    const double lo = std::max(0.0, std::min(255.0, v - tol)), hi = std::max(0.0, std::min(255.0, v + tol));
    return got == round_even_sat(lo) || got == round_even_sat(hi);
}

int buf_size(const Case& c, int kind) {
    int n = -1;
    const StatusCode st = zotiResizeYCbCr422GetBufSize(c.roi, {c.dW, c.dH}, InterpolationCode(kind), &n);
    EXPECT_TRUE(st == StatusOk || st == StatusOddWidth) << st;
    return n;
}

// The buffer exactly as large as reported, its end before an inaccessible page.
struct Buf {
    zt::Image<zot8u> im;
    Buf(int bytes, int misalign = 0) : im(bytes, 1, 1, zt::misaligned(misalign)) {}
    zot8u* p() { return im.ptr(); }
};

StatusCode run(Src& s, const Case& c, int kind, zt::Image<zot8u>& dst, int misalign = 0) {
    Buf b(buf_size(c, kind), misalign);
    std::memset(b.p(), 0xCD, size_t(buf_size(c, kind)));
    return zotiResizeYCbCr422_8u_C2R(s.ptr(), {s.W, s.H}, s.step(), c.roi, dst.ptr(), dst.step(),
                                     {c.dW, c.dH}, InterpolationCode(kind), b.p());
}

StatusCode expected_status(const Case& c) {
    const int64_t w = std::min<int64_t>(c.roi.width, int64_t(c.W) - c.roi.x);
    return (c.roi.x % 2 || c.W % 2 || w % 2 || c.dW % 2) ? StatusOddWidth : StatusOk;
}

// Rows 3 bytes off their alignment: steps of 2 W + 75 bytes, odd.
zt::Layout odd_steps() { return zt::misaligned(3); }

// Runs a case and compares every written sample; the odd last column must stay untouched.
void check(const Case& c, int kind, std::mt19937_64& rng, double tol, bool upward = false,
           int pattern = 0, zt::Layout lay = {}) {
    SCOPED_TRACE(testing::Message() << "interp " << kind << " src " << c.W << "x" << c.H << " roi ("
                                    << c.roi.x << "," << c.roi.y << "," << c.roi.width << ","
                                    << c.roi.height << ") dst " << c.dW << "x" << c.dH
                                    << (upward ? " upward" : ""));
    Src s(c.W, c.H, upward, lay);
    std::uniform_int_distribution<int> byte(0, 255), bit(0, 1);
    for (int r = 0; r < c.H; ++r)
        for (int b = 0; b < 2 * c.W; ++b)
            s.im.at(b, r) = zot8u(pattern == 0 ? byte(rng) : 255 * bit(rng));
    zt::Image<zot8u> dst(2 * c.dW, c.dH, 1, lay);
    dst.fill(0x5A);
    ASSERT_EQ(run(s, c, kind, dst), expected_status(c));
    EXPECT_TRUE(dst.guards_intact());
    const std::vector<double> ref = reference(s, c, kind);
    const int64_t P = c.dW / 2;
    int bad = 0;
    for (int64_t i = 0; i < c.dH; ++i) {
        for (int64_t e = 0; e < 4 * P; ++e) {
            const double v = ref[size_t(i * 4 * P + e)];
            const int got = dst.at(int(e), int(i));
            if (!matches(got, v, tol) && ++bad <= 5)
                ADD_FAILURE() << "row " << i << " byte " << e << ": got " << got << ", reference " << v;
        }
        if (c.dW % 2) {
            EXPECT_EQ(dst.at(2 * c.dW - 2, int(i)), 0x5A);
            EXPECT_EQ(dst.at(2 * c.dW - 1, int(i)), 0x5A);
        }
    }
    EXPECT_EQ(bad, 0);
}

// --- Worked examples --------------------------------------------------------------------------

// Equal sizes over an even x copy the rectangle exactly, with every interpolation.
TEST(ResizeYCbCr422, EqualSizesCopyTheRectangle) {
    auto rng = zt::seeded_rng("equal sizes");
    const Case cases[] = {{16, 8, {0, 0, 16, 8}, 16, 8},   {20, 9, {4, 2, 12, 5}, 12, 5},
                          {2, 1, {0, 0, 2, 1}, 2, 1},      {34, 3, {2, 1, 30, 2}, 30, 2},
                          {64, 40, {0, 0, 64, 40}, 64, 40}};
    for (const Case& c : cases)
        for (int kind : kKinds) check(c, kind, rng, 0.0);
}

// A 2 x 1 source enlarged to 4 x 3: luma 0, 0.25, 0.75 and 1 of the way from pixel 0 to 1, both
// pairs the chroma of pair 0, every row the one source row.
TEST(ResizeYCbCr422, TwoPixelsEnlargedLinearly) {
    Src s(2, 1);
    const zot8u px[4] = {10, 100, 50, 200};
    std::memcpy(s.im.row(0), px, 4);
    zt::Image<zot8u> dst(8, 3);
    ASSERT_EQ(run(s, {2, 1, {0, 0, 2, 1}, 4, 3}, kLinear, dst), StatusOk);
    // 10 + 0.25 * 40 = 20, 10 + 0.75 * 40 = 40
    const zot8u want[8] = {10, 100, 20, 200, 40, 100, 50, 200};
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 8; ++b) EXPECT_EQ(dst.at(b, r), want[b]) << "row " << r << " byte " << b;
}

// Nearest: a 2:1 reduction takes pixels and pairs 0, 2, 4 ..; a 1:2 enlargement repeats each.
TEST(ResizeYCbCr422, NearestReductionAndEnlargement) {
    Src s(8, 2);
    for (int r = 0; r < 2; ++r)
        for (int b = 0; b < 16; ++b) s.im.at(b, r) = zot8u(16 * r + b);
    zt::Image<zot8u> half(8, 1), twice(32, 4);
    ASSERT_EQ(run(s, {8, 2, {0, 0, 8, 2}, 4, 1}, kNearest, half), StatusOk);
    // pixels 0 and 2 (bytes 0, 4), pair 0 (U 1, V 3); pixels 4 and 6 (8, 12), pair 2 (9, 11)
    const zot8u h[8] = {0, 1, 4, 3, 8, 9, 12, 11};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(half.at(b, 0), h[b]) << b;
    ASSERT_EQ(run(s, {8, 2, {0, 0, 8, 2}, 16, 4}, kNearest, twice), StatusOk);
    for (int r = 0; r < 4; ++r)
        for (int p = 0; p < 8; ++p) {
            const int sr = 16 * (r / 2);
            EXPECT_EQ(twice.at(4 * p, r), sr + 2 * p);      // pixel p for columns 2p, 2p + 1
            EXPECT_EQ(twice.at(4 * p + 2, r), sr + 2 * p);
            EXPECT_EQ(twice.at(4 * p + 1, r), sr + 4 * (p / 2) + 1);  // pair p / 2
            EXPECT_EQ(twice.at(4 * p + 3, r), sr + 4 * (p / 2) + 3);
        }
}

// --- Bit for bit over geometries ----------------------------------------------------------------

// Enlargements, reductions, non-integer ratios, odd source widths, tiny sources, odd x, a
// rectangle inside a larger image, one reaching past the right and bottom edges (cut), one
// starting left of or above the image, reductions by more than six rows per row, and rows of
// several hundred positions.
const Case kGeometries[] = {
    {16, 8, {0, 0, 16, 8}, 40, 21},     // enlarged, non-integer
    {16, 8, {0, 0, 16, 8}, 32, 16},     // exactly twice
    {40, 30, {0, 0, 40, 30}, 14, 9},    // reduced, non-integer
    {64, 70, {0, 0, 64, 70}, 8, 9},     // more than six rows per row
    {37, 11, {0, 0, 37, 11}, 22, 13},   // odd source width
    {37, 11, {5, 3, 32, 8}, 29, 12},    // odd x, odd destination width
    {30, 20, {6, 4, 12, 9}, 26, 15},    // a rectangle inside the image
    {30, 20, {20, 12, 40, 40}, 18, 11}, // cut at the right and bottom
    {30, 20, {-6, -3, 20, 12}, 22, 14}, // starting left of and above the image
    {2, 1, {0, 0, 2, 1}, 16, 5},        // tiny
    {2, 2, {0, 0, 2, 2}, 2, 7},
    {3, 1, {0, 0, 3, 1}, 7, 3},         // odd width of 3
    {4, 12, {0, 2, 4, 6}, 48, 20},      // narrow rectangle enlarged many times
    {150, 5, {0, 0, 150, 5}, 98, 3},    // rows of several vectors with tails
    {18, 6, {0, 0, 18, 6}, 66, 6},
    {300, 4, {0, 0, 300, 4}, 34, 3},   // a row reduced nearly nine times
    {130, 3, {0, 0, 130, 3}, 36, 2},   // three to four times
    {700, 3, {0, 0, 700, 3}, 602, 2},  // rows of several hundred positions, each way
    {120, 2, {0, 0, 120, 2}, 610, 3},
    {2400, 2, {0, 0, 2400, 2}, 530, 2}, // long rows reduced four to five times
};

TEST(ResizeYCbCr422, EveryInterpolationAgainstTheReference) {
    auto rng = zt::seeded_rng("geometries");
    for (const Case& c : kGeometries)
        for (int kind : kKinds) check(c, kind, rng, kind == kNearest ? 0.0 : 1e-3, false, 0, odd_steps());
}

// Black and white sources: the cubic and Lanczos sums overshoot and are saturated.
TEST(ResizeYCbCr422, OvershootIsSaturated) {
    auto rng = zt::seeded_rng("overshoot");
    for (const Case& c : {Case{16, 8, {0, 0, 16, 8}, 44, 23}, Case{25, 14, {0, 0, 25, 14}, 14, 9}})
        for (int kind : kKinds) check(c, kind, rng, kind == kNearest ? 0.0 : 1e-3, false, 1);
}

// A source walked upwards (negative step) gives the picture of the equivalent top-down source.
TEST(ResizeYCbCr422, UpwardSource) {
    auto rng = zt::seeded_rng("upward");
    for (const Case& c : {Case{16, 8, {0, 0, 16, 8}, 40, 21}, Case{30, 20, {4, 2, 20, 15}, 12, 7}})
        for (int kind : kKinds) check(c, kind, rng, kind == kNearest ? 0.0 : 1e-3, true);
}

// Sums of exactly k + 0.5 go to the even neighbour at the edges as in the middle (linear, twice
// the size: every weight a quarter, every value exact).
TEST(ResizeYCbCr422, HalvesRoundToEvenEverywhere) {
    auto rng = zt::seeded_rng("halves");
    for (const Case& c : {Case{8, 4, {0, 0, 8, 4}, 16, 8}, Case{24, 6, {0, 0, 24, 6}, 48, 12}})
        check(c, kLinear, rng, 0.0);
    // Column 1 of row 1 (both fractions 0.25, next to the left and top edges): row 0 gives
    // 2 + 0.25 (3 - 2) = 2.25, row 1 gives 3.25, the blend 2.25 + 0.25 = 2.5, written 2.
    Src s(2, 2);
    const zot8u r0[4] = {2, 3, 3, 5}, r1[4] = {3, 4, 4, 6};
    std::memcpy(s.im.row(0), r0, 4);
    std::memcpy(s.im.row(1), r1, 4);
    zt::Image<zot8u> dst(8, 4);
    ASSERT_EQ(run(s, {2, 2, {0, 0, 2, 2}, 4, 4}, kLinear, dst), StatusOk);
    EXPECT_EQ(dst.at(2, 1), 2);
}

// The current rounding mode converts the sums (toward zero here), and the call leaves it as it is.
TEST(ResizeYCbCr422, ConvertsInTheCurrentRoundingMode) {
    Src s(2, 1);
    const zot8u px[4] = {0, 0, 3, 0};
    std::memcpy(s.im.row(0), px, 4);
    zt::Image<zot8u> dst(8, 1);
    const unsigned saved = _mm_getcsr();
    _mm_setcsr((saved & ~0x6000u) | 0x6000u);
    const StatusCode st = run(s, {2, 1, {0, 0, 2, 1}, 4, 1}, kLinear, dst);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(saved);
    ASSERT_EQ(st, StatusOk);
    EXPECT_EQ(after & 0x6000u, 0x6000u);
    EXPECT_EQ(dst.at(2, 0), 0);  // 0.75 toward zero
    EXPECT_EQ(dst.at(4, 0), 2);  // 2.25
}

// The linear path masks the underflow exception while it works and puts the mask and the
// underflow flag back.
TEST(ResizeYCbCr422, LinearKeepsTheUnderflowState) {
    auto rng = zt::seeded_rng("underflow");
    Src s(16, 8);
    s.im.fill_random(rng);
    zt::Image<zot8u> dst(2 * 21, 13);
    const unsigned saved = _mm_getcsr();
    _mm_setcsr((saved & ~0x0810u));  // underflow unmasked, its flag clear
    const StatusCode st = run(s, {16, 8, {0, 0, 16, 8}, 21, 13}, kLinear, dst);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(st, StatusOddWidth);
    EXPECT_EQ(after & 0x0810u, 0u);
    EXPECT_EQ(after & 0xFFC0u, saved & ~0x0810u & 0xFFC0u);
}

// --- Work buffer --------------------------------------------------------------------------------

// The reported size, stated from the layout: three (nearest) or six tables of P, 2P and dH
// entries rounded up to 16, the row buffers and weight arrays, 64 bytes of alignment.
TEST(ResizeYCbCr422, BufferSize) {
    auto A = [](int64_t n) { return (n + 15) / 16 * 16; };
    auto D = [](int64_t n) { return n / 32 * 32; };
    for (int dW : {2, 3, 5, 32, 33, 63, 64, 65, 100, 1920, 4097})
        for (int dH : {1, 7, 48, 1080})
            for (int kind : kKinds) {
                const int64_t p = dW / 2, h = dH, S = A(p) + A(2 * p) + A(h);
                int64_t want = 64;
                switch (kind) {
                    case kNearest: want += 4 * S; break;
                    case kLinear: want += 8 * S + 4 * D(4 * p + 63) + 256 * ((2 * p + 31) / 32); break;
                    case kLanczos:
                        want += 8 * S + 256 * ((12 * p + 191) / 32) + 384 * ((6 * p + 95) / 32) + 4 * D(6 * h + 191);
                        break;
                    default:
                        want += 8 * S + 256 * ((8 * p + 127) / 32) + 384 * ((4 * p + 63) / 32) + 4 * D(4 * h + 127);
                }
                int n = 0;
                const StatusCode st = zotiResizeYCbCr422GetBufSize({0, 0, 8, 8}, {dW, dH}, InterpolationCode(kind), &n);
                EXPECT_EQ(st, dW % 2 ? StatusOddWidth : StatusOk);
                EXPECT_EQ(n, want) << dW << "x" << dH << " interp " << kind;
            }
    int n = 0;
    EXPECT_EQ(zotiResizeYCbCr422GetBufSize({0, 0, 8, 8}, {64, 48}, InterpolationCode(1), &n), StatusOk);
    EXPECT_EQ(n, 640);
}

// Every path stays inside a buffer of exactly the reported size, wherever it starts.
TEST(ResizeYCbCr422, BufferOfTheReportedSizeSuffices) {
    auto rng = zt::seeded_rng("buffer");
    Src s(20, 10);
    s.im.fill_random(rng);
    for (int kind : kKinds)
        for (int dW = 2; dW <= 70; ++dW)
            for (int dH : {1, 3, 17}) {
                const Case c{20, 10, {0, 0, 20, 10}, dW, dH};
                zt::Image<zot8u> dst(2 * dW, dH);
                const StatusCode st = run(s, c, kind, dst, dW % 16);
                ASSERT_TRUE(st == StatusOk || st == StatusOddWidth) << st;
                ASSERT_TRUE(dst.guards_intact()) << dW << "x" << dH << " interp " << kind;
            }
}

TEST(ResizeYCbCr422, BufferSizeChecksInOrder) {
    struct Row { ImageRect roi; ImageSize dst; int kind; bool null; StatusCode want; };
    const Row rows[] = {
        {{0, 0, 8, 8}, {1, 4}, 1, true, StatusBadSize},           // size before the pointer
        {{0, 0, 1, 8}, {4, 4}, 2, false, StatusBadSize},
        {{0, 0, 8, 0}, {4, 4}, 2, false, StatusBadSize},
        {{0, 0, 8, 8}, {4, 0}, 2, false, StatusBadSize},
        {{0, 0, 8, 8}, {4, 4}, 3, true, StatusBadInterpolation},  // interpolation before the pointer
        {{0, 0, 8, 8}, {4, 4}, 8, false, StatusBadInterpolation},
        {{0, 0, 8, 8}, {4, 4}, 2, true, StatusNullPointer},
        {{0, 0, 8, 8}, {1 << 30, 1 << 20}, 16, false, StatusSizeOverflow},
        {{1, 0, 8, 8}, {4, 4}, 2, false, StatusOddWidth},
        {{0, 0, 9, 8}, {4, 4}, 2, false, StatusOddWidth},
        {{0, 0, 8, 8}, {5, 4}, 2, false, StatusOddWidth},
    };
    for (const Row& r : rows) {
        int n = -7;
        EXPECT_EQ(zotiResizeYCbCr422GetBufSize(r.roi, r.dst, InterpolationCode(r.kind), r.null ? nullptr : &n), r.want)
            << r.roi.x << " " << r.roi.width << " " << r.dst.width << " " << r.kind;
        if (r.want < 0) {
            EXPECT_EQ(n, -7);
        }
    }
}

// --- Checks -------------------------------------------------------------------------------------

TEST(ResizeYCbCr422, ChecksInOrderWriteNothing) {
    Src s(16, 8);
    s.im.fill(77);
    struct Row {
        bool nsrc, ndst, nbuf;
        ImageSize src; ImageRect roi; ImageSize dst; int kind; StatusCode want;
    };
    const ImageSize S{16, 8}, D{12, 6};
    const ImageRect R{0, 0, 16, 8};
    const Row rows[] = {
        {true, false, false, S, R, D, 2, StatusNullPointer},
        {false, true, false, S, R, D, 2, StatusNullPointer},
        {false, false, true, S, R, D, 1, StatusNullPointer},  // also for nearest
        {false, false, true, {1, 8}, R, D, 3, StatusNullPointer},  // pointers first
        {false, false, false, {1, 8}, R, D, 2, StatusBadSize},
        {false, false, false, {16, 0}, R, D, 2, StatusBadSize},
        {false, false, false, S, {0, 0, 1, 8}, D, 2, StatusBadSize},
        {false, false, false, S, {0, 0, 16, 0}, D, 2, StatusBadSize},
        {false, false, false, S, R, {1, 6}, 2, StatusBadSize},
        {false, false, false, S, R, {12, 0}, 3, StatusBadSize},  // sizes before the interpolation
        {false, false, false, S, R, D, 3, StatusBadInterpolation},
        {false, false, false, S, R, D, 8, StatusBadInterpolation},
        {false, false, false, S, {16, 0, 4, 4}, D, 7, StatusBadInterpolation},  // before the rectangle
        {false, false, false, S, R, {1 << 30, 1 << 20}, 16, StatusSizeOverflow},
        {false, false, false, S, {16, 0, 4, 4}, D, 2, StatusRoiNoIntersection},
        {false, false, false, S, {0, 8, 4, 4}, D, 2, StatusRoiNoIntersection},
        {false, false, false, S, {-4, 0, 4, 4}, D, 2, StatusRoiNoIntersection},
        {false, false, false, S, {0, -4, 4, 4}, D, 2, StatusRoiNoIntersection},
        {false, false, false, {0x40000000, 8}, R, D, 2, StatusSizeOverflow},
    };
    zt::Image<zot8u> dst(2 * D.width, D.height);
    std::vector<zot8u> buf(4096, 0xEE);
    for (const Row& r : rows) {
        dst.fill(0x33);
        const StatusCode st = zotiResizeYCbCr422_8u_C2R(
            r.nsrc ? nullptr : s.ptr(), r.src, s.step(), r.roi, r.ndst ? nullptr : dst.ptr(), dst.step(),
            r.dst, InterpolationCode(r.kind), r.nbuf ? nullptr : buf.data());
        EXPECT_EQ(st, r.want) << "row " << (&r - rows);
        for (int y = 0; y < D.height; ++y)
            for (int b = 0; b < 2 * D.width; ++b) ASSERT_EQ(dst.at(b, y), 0x33) << "row " << (&r - rows);
        EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](zot8u v) { return v == 0xEE; }));
        EXPECT_TRUE(dst.guards_intact());
    }
}

// The warning 35 for each odd quantity, after the work; an odd destination width leaves its last
// column untouched (covered by check()).
TEST(ResizeYCbCr422, OddWidthWarning) {
    auto rng = zt::seeded_rng("odd");
    const Case cases[] = {
        {17, 6, {0, 0, 16, 6}, 8, 4},   // odd source width only
        {16, 6, {1, 0, 14, 6}, 8, 4},   // odd x
        {16, 6, {0, 0, 15, 6}, 8, 4},   // odd rectangle width
        {16, 6, {4, 0, 20, 6}, 8, 4},   // cut to 12: even
        {16, 6, {3, 0, 20, 6}, 8, 4},   // cut to 13 and odd x
        {16, 6, {0, 0, 16, 6}, 5, 4},   // odd destination width
    };
    for (const Case& c : cases) check(c, kNearest, rng, 0.0);
}

}  // namespace
