// The two-dimensional DFT of images of any size against its definition evaluated in double:
//   F(u, v) = s sum_y sum_x f(y, x) exp(-+2 pi i ((u y mod H) / H + (v x mod W) / W)),
// separably (a direct sum along the rows, then along the columns; angles reduced in integers),
// and the packed layout of a real image's spectrum written out from F by its rule: real column 0
// (and W-1 for even W) the Pack layout of F(., 0) (F(., W/2)), down the column; columns 2j-1, 2j
// the real and imaginary parts of F(r, j); for odd H a real column ends with Im F((H-1)/2, v).
// Bound: 4e-7 (4 + log2 (W H)) ||f||_2 s per output (each one-dimensional pass adds a few
// roundings per stage; a misplaced column, a lost pass or a wrong scale errs by far more).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/fpregs.h"
#include "support/image.h"
#include "support/nan_order.h"
#include "transform/complex2d_check.h"
#include "zotip.h"

namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// F(u, v) for every u and the columns v of `vs` (all columns when empty), f row-major W x H.
std::vector<cd> spectrum(const std::vector<cd>& f, int W, int H, int sign, std::vector<int> vs = {}) {
    if (vs.empty())
        for (int v = 0; v < W; ++v) vs.push_back(v);
    std::vector<cd> F(std::size_t(W) * H, cd(NAN, NAN)), g(H);
    for (int v : vs) {
        for (int y = 0; y < H; ++y) {
            cd s = 0;
            for (int x = 0; x < W; ++x)
                s += f[std::size_t(y) * W + x] * std::polar(1.0, sign * 2 * kPi * double(std::int64_t(v) * x % W) / W);
            g[y] = s;
        }
        for (int u = 0; u < H; ++u) {
            cd s = 0;
            for (int y = 0; y < H; ++y) s += g[y] * std::polar(1.0, sign * 2 * kPi * double(std::int64_t(u) * y % H) / H);
            F[std::size_t(u) * W + v] = s;
        }
    }
    return F;
}

double scaleOf(int flag, bool inverse, double n) {
    if (flag == 4) return 1.0 / std::sqrt(n);
    if ((flag == 1 && !inverse) || (flag == 2 && inverse)) return 1.0 / n;
    return 1.0;
}

double bound(int W, int H, double norm) { return 4e-7 * (4 + std::log2(double(W) * H)) * norm; }

// The packed layout of F (NaN where a needed column of F was not computed).
std::vector<double> packed(const std::vector<cd>& F, int W, int H) {
    std::vector<double> P(std::size_t(W) * H);
    auto realColumn = [&](int c, int v) {
        P[c] = F[v].real();
        for (int k = 1; 2 * k <= H - 1; ++k) {
            P[std::size_t(2 * k - 1) * W + c] = F[std::size_t(k) * W + v].real();
            P[std::size_t(2 * k) * W + c] = F[std::size_t(k) * W + v].imag();
        }
        if (H % 2 == 0) P[std::size_t(H - 1) * W + c] = F[std::size_t(H / 2) * W + v].real();
    };
    realColumn(0, 0);
    if (W % 2 == 0 && W > 1) realColumn(W - 1, W / 2);
    for (int j = 1; 2 * j <= W - 1; ++j)
        for (int r = 0; r < H; ++r) {
            P[std::size_t(r) * W + 2 * j - 1] = F[std::size_t(r) * W + j].real();
            P[std::size_t(r) * W + 2 * j] = F[std::size_t(r) * W + j].imag();
        }
    return P;
}

// The documented header at the first 64-byte boundary of a specification block.
struct Header {
    std::uint32_t id;
    std::int32_t width, height, hint, workSize, reserved;
    void *rowComplex, *colComplex, *rowReal, *colReal;
};

struct Spec2 {
    std::vector<zot8u> spec, init, work;
    StatusCode st;
    int sizes[3] = {};
    Spec2(int W, int H, int flag, bool real) {
        int& s = sizes[0];
        int& i = sizes[1];
        int& w = sizes[2];
        st = real ? zotiDFTGetSize_R_32f({W, H}, flag, 0, &s, &i, &w) : zotiDFTGetSize_C_32fc({W, H}, flag, 0, &s, &i, &w);
        if (st) return;
        spec.assign(s + 3, 0);
        init.assign(i + 3, 0);
        work.assign(w + 3, 0);
        st = real ? zotiDFTInit_R_32f({W, H}, flag, 0, spec.data() + 3, i ? init.data() + 3 : nullptr)
                  : zotiDFTInit_C_32fc({W, H}, flag, 0, spec.data() + 3, i ? init.data() + 3 : nullptr);
    }
    const DftSpec2D* sp() const { return reinterpret_cast<const DftSpec2D*>(spec.data() + 3); }
    zot8u* buf() { return work.data() + 3; }
    Header header() const {
        Header h;
        auto a = (reinterpret_cast<std::uintptr_t>(spec.data() + 3) + 63) & ~std::uintptr_t(63);
        std::memcpy(&h, reinterpret_cast<const void*>(a), sizeof h);
        return h;
    }
};

struct Size {
    int W, H;
};
// Odd, prime, composite and power-of-two sides; one-row and one-column images; the column
// groupings of eight, four and single columns (13 x 3), and nested and chirp lengths (17 x 19,
// 64 x 3, 53 x 6); one, two or three long rows or columns (53 x 1, 1 x 45, 30 x 2, 2 x 45, 45 x 3),
// which take the one-dimensional calls rather than the batched kernels; short columns of 8, 4, 3,
// 5, 9, 10 and 12 values taken eight columns at a time with a few columns left over (24 x 8,
// 21 x 4, 19 x 3, 19 x 5, 20 x 9, 26 x 10, 30 x 12; the real forms' pairs of 19 x 5, 20 x 9,
// 26 x 10 and 30 x 12 one group and one to six left over).
const Size kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {5, 3}, {13, 3}, {13, 1}, {9, 4}, {6, 6},
                       {7, 5}, {4, 9}, {17, 19}, {30, 12}, {64, 3}, {53, 6}, {1, 32}, {12, 1},
                       {53, 1}, {1, 45}, {1, 19}, {30, 2}, {2, 45}, {45, 3}, {24, 8}, {21, 4}, {19, 3},
                       {19, 5}, {20, 9}, {26, 10}};

TEST(Dft2dSpec, SizesAndStatusesInOrder) {
    int s = 5, i = 5, w = 5;
    // Pointers, then the size, then the one-dimensional queries; nothing written on failure.
    EXPECT_EQ(zotiDFTGetSize_C_32fc({0, 3}, 3, 0, &s, nullptr, &w), StatusNullPointer);
    EXPECT_EQ(zotiDFTGetSize_R_32f({4, -1}, 3, 0, &s, &i, &w), StatusBadSize);
    EXPECT_EQ(zotiDFTGetSize_C_32fc({4, 4}, 3, 0, &s, &i, &w), StatusBadFftFlag);
    EXPECT_EQ(zotiDFTGetSize_C_32fc({4, 0x8000001}, 8, 0, &s, &i, &w), StatusBadSize);
    EXPECT_EQ(zotiDFTGetSize_R_32f({4, 1 << 29}, 8, 0, &s, &i, &w), StatusBadFftOrder);  // column complex
    EXPECT_EQ(zotiDFTGetSize_C_32fc({3, 1 << 25}, 8, 0, &s, &i, &w), StatusSizeOverflow);  // 64 H bytes
    EXPECT_EQ(zotiDFTGetSize_R_32f({(1 << 27) + 1, 2}, 8, 0, &s, &i, &w), StatusBadSize);  // beyond one dimension
    EXPECT_EQ(zotiDFTGetSize_R_32f({1 << 27, 2}, 8, 0, &s, &i, &w), StatusSizeOverflow);  // 16 W
    EXPECT_EQ(s, 5);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(w, 5);
    // 1 x 1: every length 1 needs no work, so the stored work size is 64 and GetSize reports 128.
    for (int real = 0; real < 2; ++real) {
        Spec2 one(1, 1, 8, real);
        ASSERT_EQ(one.st, StatusOk);
        EXPECT_EQ(one.sizes[1], 0);
        EXPECT_EQ(one.sizes[2], 128);
        const Header h = one.header();
        EXPECT_EQ(h.id, real ? 28u : 27u);
        EXPECT_EQ(h.width, 1);
        EXPECT_EQ(h.height, 1);
        EXPECT_EQ(h.workSize, 64);
    }
    // The specifications built: real 7 x 5 three, real 6 x 6 two (no column real), complex 6 x 6 one.
    Spec2 r75(7, 5, 8, true), r66(6, 6, 8, true), c66(6, 6, 8, false), c67(6, 7, 8, false);
    ASSERT_EQ(r75.st | r66.st | c66.st | c67.st, StatusOk);
    EXPECT_TRUE(r75.header().colReal && r75.header().colComplex && r75.header().rowReal);
    EXPECT_FALSE(r75.header().rowComplex);
    EXPECT_TRUE(r66.header().colComplex && r66.header().rowReal);
    EXPECT_FALSE(r66.header().colReal);
    EXPECT_FALSE(c66.header().colComplex);
    EXPECT_TRUE(c67.header().colComplex);
    EXPECT_LT(c66.sizes[0], c67.sizes[0]);
    // Init: block, size, the queries, then a missing initialisation buffer; the block untouched.
    std::vector<zot8u> mem(1 << 16, 0xEE);
    EXPECT_EQ(zotiDFTInit_C_32fc({0, 0}, 3, 0, nullptr, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiDFTInit_R_32f({0, 5}, 8, 0, mem.data(), nullptr), StatusBadSize);
    EXPECT_EQ(zotiDFTInit_R_32f({5, 5}, 0, 0, mem.data(), nullptr), StatusBadFftFlag);
    EXPECT_EQ(zotiDFTInit_C_32fc({17, 0x8000001}, 8, 0, mem.data(), nullptr), StatusBadSize);
    EXPECT_EQ(zotiDFTInit_C_32fc({3, 1 << 25}, 8, 0, mem.data(), nullptr), StatusSizeOverflow);
    EXPECT_EQ(zotiDFTInit_R_32f({5, 17}, 8, 0, mem.data(), nullptr), StatusNullPointer);  // 17 needs it
    for (zot8u b : mem) ASSERT_EQ(b, 0xEE);
    EXPECT_EQ(zotiDFTInit_R_32f({5, 16}, 8, 0, mem.data(), nullptr), StatusOk);  // lengths up to 16 need none
}

TEST(Dft2dExec, StatusesInOrderNothingWritten) {
    Spec2 c(3, 5, 8, false), r(3, 5, 8, true);
    std::vector<Complex32fc> a(15), b(15, Complex32fc{7, 7});
    std::vector<float> fa(60), fb(60, 7.0f);
    Spec2 fftLike(4, 4, 8, false);
    EXPECT_EQ(zotiDFTFwd_CToC_32fc_C1R(a.data(), 24, b.data(), 24, nullptr, c.buf()), StatusNullPointer);
    EXPECT_EQ(zotiDFTFwd_CToC_32fc_C1R(nullptr, 24, b.data(), 24, r.sp(), c.buf()), StatusSpecMismatch);
    EXPECT_EQ(zotiDFTInv_CToC_32fc_C1R(a.data(), 24, nullptr, 24, c.sp(), c.buf()), StatusNullPointer);
    EXPECT_EQ(zotiDFTFwd_CToC_32fc_C1R(a.data(), 0, b.data(), 24, c.sp(), nullptr), StatusBadStep);
    EXPECT_EQ(zotiDFTInv_CToC_32fc_C1IR(a.data(), 24, c.sp(), nullptr), StatusNullPointer);
    EXPECT_EQ(zotiDFTFwd_RToPack_32f_C1R(fa.data(), 12, fb.data(), 12, c.sp(), r.buf()), StatusSpecMismatch);
    EXPECT_EQ(zotiDFTInv_PackToR_32f_C3R(fa.data(), 36, fb.data(), -36, r.sp(), r.buf()), StatusBadStep);
    EXPECT_EQ(zotiDFTFwd_RToPack_32f_AC4IR(fa.data(), 48, r.sp(), nullptr), StatusNullPointer);
    EXPECT_EQ(zotiDFTInv_PackToR_32f_C4R(nullptr, 0, fb.data(), 48, r.sp(), nullptr), StatusNullPointer);
    // A specification of the two-dimensional FFT is another kind.
    int s, i, w;
    ASSERT_EQ(zotiFFTGetSize_R_32f(2, 2, 8, 0, &s, &i, &w), StatusOk);
    std::vector<zot8u> fs(s), fi(i + 1);
    ASSERT_EQ(zotiFFTInit_R_32f(2, 2, 8, 0, fs.data(), fi.data()), StatusOk);
    EXPECT_EQ(zotiDFTFwd_RToPack_32f_C1R(fa.data(), 16, fb.data(), 16, reinterpret_cast<const DftSpec2D*>(fs.data()),
                                         r.buf()),
              StatusSpecMismatch);
    for (const Complex32fc& v : b) EXPECT_TRUE(v.re == 7 && v.im == 7);
    for (float v : fb) EXPECT_EQ(v, 7.0f);
}

// A header is checked again at every call, also right after a call that accepted it: each of
// its bytes changed in turn (the call before it accepted the header as built) is refused, the
// byte put back is accepted again, and the same bytes at another address are refused (the
// check word covers the header's address and bytes). Two spec blocks in turn are both
// accepted, each after the other.
TEST(Dft2dExec, EveryCallChecksTheHeaderBytesAndAddress) {
    Spec2 c(7, 5, 8, false), other(5, 7, 8, false);
    ASSERT_EQ(c.st | other.st, StatusOk);
    std::vector<Complex32fc> a(35, Complex32fc{1, 2}), b(35);
    auto run = [&](const DftSpec2D* sp) { return zotiDFTFwd_CToC_32fc_C1R(a.data(), 56, b.data(), 56, sp, c.buf()); };
    auto* h = reinterpret_cast<zot8u*>((reinterpret_cast<std::uintptr_t>(c.spec.data() + 3) + 63) & ~std::uintptr_t(63));
    for (std::size_t i = 0; i < sizeof(Header); ++i)
        for (zot8u bit : {zot8u(1), zot8u(0x80)}) {
            ASSERT_EQ(run(c.sp()), StatusOk) << i;
            h[i] ^= bit;
            EXPECT_EQ(run(c.sp()), StatusSpecMismatch) << "byte " << i << " bit " << int(bit);
            h[i] ^= bit;
        }
    EXPECT_EQ(run(c.sp()), StatusOk);
    // (the header copied to another 64-byte boundary: its pointers still lead to the first
    // block's one-dimensional spec blocks, so only the address differs)
    std::vector<zot8u> moved(sizeof(Header) + 128);
    auto* at = reinterpret_cast<zot8u*>((reinterpret_cast<std::uintptr_t>(moved.data()) + 63) & ~std::uintptr_t(63));
    std::memcpy(at, h, sizeof(Header));
    EXPECT_EQ(run(reinterpret_cast<const DftSpec2D*>(at)), StatusSpecMismatch);
    EXPECT_EQ(run(c.sp()), StatusOk);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(zotiDFTFwd_CToC_32fc_C1R(a.data(), 40, b.data(), 40, other.sp(), other.buf()), StatusOk);
        EXPECT_EQ(run(c.sp()), StatusOk);
    }
}

// The complex transform of s's spec block in one direction, in place or out of place, as
// check_complex_2d calls it.
auto complexCall(Spec2& s, int inv) {
    return [&s, inv](bool inPlace, const Complex32fc* ps, int ss, Complex32fc* pd, int ds) {
        if (inPlace)
            return inv ? zotiDFTInv_CToC_32fc_C1IR(pd, ds, s.sp(), s.buf()) : zotiDFTFwd_CToC_32fc_C1IR(pd, ds, s.sp(), s.buf());
        return inv ? zotiDFTInv_CToC_32fc_C1R(ps, ss, pd, ds, s.sp(), s.buf())
                   : zotiDFTFwd_CToC_32fc_C1R(ps, ss, pd, ds, s.sp(), s.buf());
    };
}

TEST(Dft2dComplex, MatchesTheDefinition) {
    auto rng = zt::seeded_rng("dft2d complex");
    for (const Size& z : kSizes)
        for (int flag : {1, 2, 4, 8}) {
            const int W = z.W, H = z.H;
            Spec2 s(W, H, flag, false);
            ASSERT_EQ(s.st, StatusOk) << W << "x" << H;
            zt::Image<float> src(2 * W, H);
            src.fill_random(rng, -1.0, 1.0);
            std::vector<cd> f(std::size_t(W) * H);
            double nrm = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) nrm += std::norm(f[y * W + x] = cd(src.at(2 * x, y), src.at(2 * x + 1, y)));
            for (int inv = 0; inv < 2; ++inv) {
                std::vector<cd> F = spectrum(f, W, H, inv ? 1 : -1);
                const double sc = scaleOf(flag, inv, W) * scaleOf(flag, inv, H);
                for (cd& e : F) e *= sc;
                zt::Image<float> dst(2 * W, H);
                zt::check_complex_2d(
                    src, dst, W, H, F, bound(W, H, std::sqrt(nrm)) * sc,
                    std::to_string(W) + "x" + std::to_string(H) + " flag " + std::to_string(flag) + " inv " +
                        std::to_string(inv),
                    true, complexCall(s, inv));
                if (HasFatalFailure()) return;
            }
        }
}

// Short complex images whose rows go one at a time through the one-dimensional calls while their
// parts stay below 2^32, each row checked just before its call: a part of 2^32 in row k sends row
// k and the rows after it through the batched kernel instead, the rows before it transformed
// already. The other parts are uniform in +-2^31, so that the large part does not hide a row
// transformed twice (in place), left out or written over another row: each errs by 10^5 to 10^7
// times the bound. Expected: the definition in double of the image of small parts, plus the
// spectrum of the change at (k, x0), i d exp(-+2 pi i (u k / H + v x0 / W)) with d the large
// imaginary part less the small one it replaced; both directions, in place and out of place.
// Rows k = 0 (none before it), 1, the middle one and the last; an image whose rows all take the
// calls (720 x 12), and one of as many rows as the calls take at its length (300 x 3).
TEST(Dft2dRows, ALargePartInAnyRowOfAShortImage) {
    auto rng = zt::seeded_rng("dft2d large part in a row");
    const double big = 4294967296.0;
    auto rowsOf = [](int H) { return std::vector<int>{0, 1, H / 2, H - 1}; };
    for (const Size& z : {Size{720, 12}, Size{300, 3}}) {
        const int W = z.W, H = z.H;
        Spec2 s(W, H, 8, false);
        ASSERT_EQ(s.st, StatusOk);
        zt::Image<float> small(2 * W, H);
        small.fill_random(rng, -2147483648.0, 2147483648.0);
        std::vector<cd> f(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) f[std::size_t(y) * W + x] = cd(small.at(2 * x, y), small.at(2 * x + 1, y));
        for (int inv = 0; inv < 2; ++inv) {
            const int sign = inv ? 1 : -1;
            const std::vector<cd> Fs = spectrum(f, W, H, sign);
            for (int k : rowsOf(H)) {
                const int x0 = (W / 3 + 7 * k) % W;
                zt::Image<float> src(2 * W, H), dst(2 * W, H);
                src.set_pixels(small.pixels());
                const double was = src.at(2 * x0 + 1, k);
                src.at(2 * x0 + 1, k) = float(big);  // the imaginary part of (k, x0)
                double n2 = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < 2 * W; ++x) n2 += double(src.at(x, y)) * src.at(x, y);
                std::vector<cd> F(Fs);
                for (int u = 0; u < H; ++u)
                    for (int v = 0; v < W; ++v) {
                        const double t = double(std::int64_t(u) * k % H) / H + double(std::int64_t(v) * x0 % W) / W;
                        F[std::size_t(u) * W + v] += cd(0, big - was) * std::polar(1.0, sign * 2 * kPi * t);
                    }
                zt::check_complex_2d(
                    src, dst, W, H, F, bound(W, H, std::sqrt(n2)),
                    std::to_string(W) + "x" + std::to_string(H) + " row " + std::to_string(k) + " inv " + std::to_string(inv),
                    true, complexCall(s, inv));
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Short columns taken eight at a time, where one group holds a part of 2^32 or more after the
// rows and goes column by column through the one-dimensional kernel while the groups beside it
// go through the eight-column kernel. f(y, x) = A g(y) cos(2 pi 11 x / 26) + n(y, x) with g
// uniform in [0.5, 1] and n in +-1: the rows' pass (either direction) puts real parts of A g 13
// times the pass's scale in columns 11 and 15, both in the second group of eight (with A = 2^30
// and flag 8, unscaled, 2^32.7 or more; with A = 2^32 and flag 4, times 1/sqrt 26, 2^32.35 or
// more), and parts of about the rows' rounding (10^3) in the others (columns 24 and 25 left
// over). Expected: the definition in double; a group left out, transformed twice or written at
// another group's place errs by about 2^32, 10^5 times the bound. Heights 5, 9, 10 and 12, flags
// 8 and 4 (each pass times 1/sqrt n).
TEST(Dft2dColumns, ShortColumnGroupsWithALargePartBesideOthers) {
    auto rng = zt::seeded_rng("dft2d short column groups");
    const int W = 26, v0 = 11;
    std::uniform_real_distribution<double> g(0.5, 1.0);
    for (int H : {5, 9, 10, 12})
        for (int flag : {8, 4}) {
            Spec2 s(W, H, flag, false);
            ASSERT_EQ(s.st, StatusOk);
            zt::Image<float> src(2 * W, H);
            src.fill_random(rng, -1.0, 1.0);
            std::vector<cd> f(std::size_t(W) * H);
            double n2 = 0;
            for (int y = 0; y < H; ++y) {
                const double a = (flag == 4 ? 4294967296.0 : 1073741824.0) * g(rng);
                for (int x = 0; x < W; ++x) {
                    float& re = src.at(2 * x, y);
                    re = float(re + a * std::cos(2 * kPi * double(v0 * x % W) / W));
                    n2 += std::norm(f[std::size_t(y) * W + x] = cd(re, src.at(2 * x + 1, y)));
                }
            }
            for (int inv = 0; inv < 2; ++inv) {
                std::vector<cd> F = spectrum(f, W, H, inv ? 1 : -1);
                const double sc = scaleOf(flag, inv, W) * scaleOf(flag, inv, H);
                for (cd& e : F) e *= sc;
                zt::Image<float> dst(2 * W, H);
                zt::check_complex_2d(src, dst, W, H, F, bound(W, H, std::sqrt(n2)) * sc,
                                     std::to_string(W) + "x" + std::to_string(H) + " flag " + std::to_string(flag) +
                                         " inv " + std::to_string(inv),
                                     true, complexCall(s, inv));
                if (HasFatalFailure()) return;
            }
        }
}

// Short columns of 3 values where two NaNs meet: payload a in both parts of pixel (0, 0), b in
// those of (0, 2), the rest in (-1, 1), W = 19 (two groups of eight columns and three left
// over). With one NaN in a row, every float of the row's transform is that NaN, so column v
// holds (a, finite, b): Y_0 = u_0 + (u_1 + u_2) keeps a in the real part, the imaginary part's
// total (u_1 + u_2) + u_0 (the pair's sum first) b; R = c (u_1 + u_2) + u_0 and u_1 - u_2 hold b
// as a multiplicand, so rows 1 and 2 are b throughout. Both builds keep these.
TEST(Dft2dColumns, ShortColumnsOfThreeKeepTheNaNsOfTheOneColumnTransform) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int W = 19, H = 3;
    const std::uint32_t A = 0x7FC0A0A0u, B = 0x7FC0B0B0u;
    Spec2 s(W, H, 8, false);
    ASSERT_EQ(s.st, StatusOk);
    auto rng = zt::seeded_rng("dft2d nan columns of three");
    for (int inv = 0; inv < 2; ++inv) {
        zt::Image<float> src(2 * W, H), dst(2 * W, H);
        src.fill_random(rng, -1.0, 1.0);
        for (int part = 0; part < 2; ++part) {
            std::memcpy(&src.at(part, 0), &A, 4);
            std::memcpy(&src.at(part, 2), &B, 4);
        }
        const auto* ps = reinterpret_cast<const Complex32fc*>(&src.at(0, 0));
        auto* pd = reinterpret_cast<Complex32fc*>(&dst.at(0, 0));
        ASSERT_EQ(inv ? zotiDFTInv_CToC_32fc_C1R(ps, src.step(), pd, dst.step(), s.sp(), s.buf())
                      : zotiDFTFwd_CToC_32fc_C1R(ps, src.step(), pd, dst.step(), s.sp(), s.buf()),
                  StatusOk);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < 2 * W; ++x) {
                std::uint32_t bits;
                std::memcpy(&bits, &dst.at(x, y), 4);
                EXPECT_EQ(bits, y == 0 && x % 2 == 0 ? A : B) << (inv ? "inverse" : "forward") << " at " << x << ", " << y;
            }
    }
}

// Short columns of 4 and 8 values (W = 19: two groups of eight columns and three left over)
// where two NaNs meet: payload a in both parts of pixel (0, p), b in those of (0, q), the rest
// in (-1, 1); every float of a row with one NaN transforms to that NaN, so column v holds a at
// row p, b at row q. Radix 4 of (u_0, u_1, u_2, u_3): a = u_0 + u_2, c = u_1 + u_3 (u_3 first),
// b = u_0 - u_2, d = u_1 - u_3, Y_0 = a + c, Y_2 = a - c, Y_1 and Y_3 = b -+ i d. Rows 0 and 2:
// a = a, b = a, so every output is a. Rows 1 and 3: c = b, d = a, so Y_0 and Y_2 are b, Y_1
// and Y_3 a. Radix 8 takes the even rows and the odd rows each through such a radix 4 (its odd
// one with u_1 + u_5 and u_3 + u_7 from their first term), then Y_k = E_k + V_k and Y_(k+4) =
// E_k - V_k, V the odd one's twiddled results: rows 1 and 5 (forward) or 3 and 7 (inverse) make
// that radix 4's a = a (or c = a) and d or b = a, so every output is a.
TEST(Dft2dColumns, ShortColumnsOfFourAndEightKeepTheNaNsOfTheOneColumnTransform) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int W = 19;
    const std::uint32_t A = 0x7FC0A0A0u, B = 0x7FC0B0B0u;
    struct Case {
        int H, p, q, inv;
        std::uint32_t rows[8];   // the payload of each output row
    };
    const Case cases[] = {{4, 0, 2, 0, {A, A, A, A}}, {4, 0, 2, 1, {A, A, A, A}}, {4, 1, 3, 0, {B, A, B, A}},
                          {4, 1, 3, 1, {B, A, B, A}}, {8, 1, 5, 0, {A, A, A, A, A, A, A, A}},
                          {8, 3, 7, 1, {A, A, A, A, A, A, A, A}}};
    auto rng = zt::seeded_rng("dft2d nan columns of four and eight");
    for (const Case& k : cases) {
        Spec2 s(W, k.H, 8, false);
        ASSERT_EQ(s.st, StatusOk);
        zt::Image<float> src(2 * W, k.H), dst(2 * W, k.H);
        src.fill_random(rng, -1.0, 1.0);
        for (int part = 0; part < 2; ++part) {
            std::memcpy(&src.at(part, k.p), &A, 4);
            std::memcpy(&src.at(part, k.q), &B, 4);
        }
        ASSERT_EQ(complexCall(s, k.inv)(false, reinterpret_cast<const Complex32fc*>(src.ptr()), src.step(),
                                        reinterpret_cast<Complex32fc*>(dst.ptr()), dst.step()),
                  StatusOk);
        for (int y = 0; y < k.H; ++y)
            for (int x = 0; x < 2 * W; ++x) {
                std::uint32_t bits;
                std::memcpy(&bits, &dst.at(x, y), 4);
                EXPECT_EQ(bits, k.rows[y]) << "H " << k.H << " rows " << k.p << ", " << k.q << " inv " << k.inv
                                           << " at " << x << ", " << y;
            }
    }
}

// The direct method (17 values, batched rows and columns) where two NaNs meet: payload a in the
// real part of value 1 of a row (or column) and b in the real part of value 16 or value 2, the
// rest in (-1, 1). a_k = x_k + x_(17-k), d_k = x_k - x_(17-k); U_0 = x_0 + a_1 + .. + a_8 (the
// running sum first); C_m = C1 + C2 with C1 = x_0 + the odd k's c(km) a_k and C2 the even k's
// (added C2 + C1), S_m likewise from d_k; U_m = C + i S, U_(17-m) = C - i S forward (exchanged
// inverse), the real part of C + i S as -Im S + Re C. Values 1 and 16: a_1 = a + b keeps a, then
// every sum meets that one NaN: U_0's real part a (its imaginary part finite), every other
// output a in both parts. Values 1 and 2: a_1, d_1 hold a (the odd k's), a_2, d_2 hold b (the
// even k's); U_0 = (x_0 + a_1) + a_2 keeps a, C_m and S_m keep C2's and S2's b, so every output
// but U_0 is b in both parts. Rows: W = 17 with H = 4 (a batch of rows), the NaNs in row 1; its
// transform then holds, down each column, the only NaN, which the radix-4 column carries to every
// output (Y_1 and Y_3 = b -+ i d take u_1's real part into their imaginary parts: in column 0,
// whose U_0 is NaN in its real part only, rows 0 and 2 are a in the real part, rows 1 and 3 in
// the imaginary part, the other parts finite). Columns: W = 4, H = 17, the NaNs in column 0 (each
// row's transform of 4 values carries the real part's NaN to every real part of the row, its
// imaginary parts finite), so every column is such a direct transform.
TEST(Dft2dRows, DirectRowsAndColumnsKeepTheNaNWhereTwoMeet) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const std::uint32_t A = 0x7FC0A0A0u, B = 0x7FC0B0B0u;
    auto rng = zt::seeded_rng("dft2d nan direct rows");
    for (int columns = 0; columns < 2; ++columns)
        for (int second : {16, 2})
            for (int inv = 0; inv < 2; ++inv) {
                const int W = columns ? 4 : 17, H = columns ? 17 : 4;
                Spec2 s(W, H, 8, false);
                ASSERT_EQ(s.st, StatusOk);
                zt::Image<float> src(2 * W, H), dst(2 * W, H);
                src.fill_random(rng, -1.0, 1.0);
                auto re = [&](zt::Image<float>& im, int k) -> float& { return columns ? im.at(0, k) : im.at(2 * k, 1); };
                std::memcpy(&re(src, 1), &A, 4);
                std::memcpy(&re(src, second), &B, 4);
                ASSERT_EQ(complexCall(s, inv)(false, reinterpret_cast<const Complex32fc*>(src.ptr()), src.step(),
                                              reinterpret_cast<Complex32fc*>(dst.ptr()), dst.step()),
                          StatusOk);
                const std::uint32_t kept = second == 16 ? A : B;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < 2 * W; ++x) {
                        const int k = columns ? y : x / 2;   // the output of the direct transform
                        // (U_0's NaN part: the real one, in the rows' odd output rows the imaginary one)
                        const bool finite = k == 0 && (x % 2 == 1) == (columns || y % 2 == 0);
                        std::uint32_t bits;
                        std::memcpy(&bits, &dst.at(x, y), 4);
                        const std::string what = std::string(columns ? "columns" : "rows") + " values 1, " +
                                                 std::to_string(second) + " inv " + std::to_string(inv) + " at " +
                                                 std::to_string(x) + ", " + std::to_string(y);
                        if (finite) EXPECT_FALSE(std::isnan(dst.at(x, y))) << what;
                        else EXPECT_EQ(bits, k == 0 ? A : kept) << what;
                    }
            }
}

// Short complex columns (2 to 16 values) keep, in every rounding mode, the bits of each
// column's own transform: the W x H transform equals, bit for bit, the transforms of its rows as
// W x 1 images followed by those of its columns as 1 x H images (the separable rule; with flag 8
// neither pass scales). W = 19: two groups of eight columns and three left over. In the directed
// roundings a product by a negated constant and the negated product by the constant differ by an
// ulp, so a column kernel whose twiddle products take another form than the one-column
// transform's shows there; parts in +-1, so that no NaN comes up and no sum's order matters.
TEST(Dft2dColumns, ShortColumnsKeepTheOneColumnBitsInEveryRounding) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    auto rng = zt::seeded_rng("dft2d short columns roundings");
    const int W = 19;
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    for (int H = 2; H <= 16; ++H) {
        Spec2 full(W, H, 8, false), row(W, 1, 8, false), col(1, H, 8, false);
        ASSERT_EQ(full.st, StatusOk);
        ASSERT_EQ(row.st, StatusOk);
        ASSERT_EQ(col.st, StatusOk);
        zt::Image<float> src(2 * W, H);
        src.fill_random(rng, -1.0, 1.0);
        for (int mode : modes)
            for (int inv = 0; inv < 2; ++inv) {
                zt::Image<float> dst(2 * W, H), rows(2 * W, H);
                std::vector<Complex32fc> one(H), out(H);
                const int was = std::fegetround();
                std::fesetround(mode);
                StatusCode st = complexCall(full, inv)(false, reinterpret_cast<const Complex32fc*>(src.ptr()), src.step(),
                                                       reinterpret_cast<Complex32fc*>(dst.ptr()), dst.step());
                for (int y = 0; y < H && !st; ++y)
                    st = complexCall(row, inv)(false, reinterpret_cast<const Complex32fc*>(&src.at(0, y)), 8 * W,
                                               reinterpret_cast<Complex32fc*>(&rows.at(0, y)), 8 * W);
                int wrong = -1;
                for (int x = 0; x < W && !st && wrong < 0; ++x) {
                    for (int y = 0; y < H; ++y) std::memcpy(&one[y], &rows.at(2 * x, y), 8);
                    st = complexCall(col, inv)(false, one.data(), 8, out.data(), 8);
                    for (int y = 0; y < H; ++y)
                        if (std::memcmp(&out[y], &dst.at(2 * x, y), 8)) wrong = x;
                }
                std::fesetround(was);
                const std::string what = std::to_string(W) + "x" + std::to_string(H) + " rounding " +
                                         std::to_string(mode) + " inv " + std::to_string(inv);
                ASSERT_EQ(st, StatusOk) << what;
                ASSERT_EQ(wrong, -1) << what << ": column " << wrong << " differs from its one-column transform";
            }
    }
}

// Columns of 16 values whose only infinity comes up inside radix 16 raise no invalid flag.
// f(1, 0) = 1.8e38 and f(5, 0) = 1.8e38 i, zeros elsewhere, forward, unscaled: every row's
// transform of its one value at x = 0 is that value in every column (times exp(0) = 1,
// exactly), so each column holds u_1 = 1.8e38 and u_5 = 1.8e38 i. Radix 16 is four radices 4
// (rows r, of u_r, u_(r+4), u_(r+8), u_(r+12)), then four over their results z_r(t) times
// w^(rt), w = exp(-2 pi i/16). Row 1: b = u_1 - u_9 = 1.8e38, d = u_5 - u_13 = 1.8e38 i;
// z_1(1) = b - i d = 3.6e38, above the largest float 3.403e38: +inf (the overflow flag); z_1(0)
// = 1.8e38 (1 + i), z_1(2) = 1.8e38 (1 - i), z_1(3) = 0, finite, and so are their products (z_1(2)
// w^2 = -2.55e38 i). The infinity times w^1 = (cos pi/8, -sin pi/8) is (inf cos - 0 (-sin),
// 0 cos + inf (-sin)) = (inf, -inf), no infinity times zero; the radix 4 of column 1 adds it to
// zeros only. So no output's formula has inf x 0 or inf - inf: the invalid flag stays clear and
// no output is a NaN; outputs u = 1 + 4k (rows 1, 5, 9, 13) hold that infinity in both parts,
// the other rows are finite. Widths 1 (one column), 8 (a group of eight columns, which a part
// of 2^32 or more sends column by column through the one-dimensional kernel) and 12 (such a
// group and four columns left over).
TEST(Dft2dColumns, ColumnsOfSixteenRaiseNoInvalidFlagFromAnOverflowInsideTheColumn) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int H = 16;
    for (int W : {1, 8, 12}) {
        Spec2 s(W, H, 8, false);
        ASSERT_EQ(s.st, StatusOk);
        zt::Image<float> src(2 * W, H), dst(2 * W, H);
        src.at(0, 1) = 1.8e38f;
        src.at(1, 5) = 1.8e38f;
        std::feclearexcept(FE_ALL_EXCEPT);
        const StatusCode st = complexCall(s, false)(false, reinterpret_cast<const Complex32fc*>(src.ptr()), src.step(),
                                                    reinterpret_cast<Complex32fc*>(dst.ptr()), dst.step());
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        ASSERT_EQ(st, StatusOk);
        EXPECT_FALSE(raised & FE_INVALID) << "W " << W;
        EXPECT_TRUE(raised & FE_OVERFLOW) << "W " << W;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < 2 * W; ++x) {
                const float v = dst.at(x, y);
                EXPECT_FALSE(std::isnan(v)) << "W " << W << " at " << x << ", " << y;
                if (y % 4 != 1) EXPECT_TRUE(std::isfinite(v)) << "W " << W << " at " << x << ", " << y;
            }
        for (int x = 0; x < 2 * W; ++x)
            for (int y = 1; y < H; y += 4) EXPECT_TRUE(std::isinf(dst.at(x, y))) << "W " << W << " at " << x << ", " << y;
    }
}

template <int P, int K>
StatusCode fwdR(bool inPlace, const float* s, int ss, float* d, int ds, const DftSpec2D* sp, zot8u* b) {
    if (inPlace) {
        if constexpr (P == 1) return zotiDFTFwd_RToPack_32f_C1IR(d, ds, sp, b);
        else if constexpr (P == 3) return zotiDFTFwd_RToPack_32f_C3IR(d, ds, sp, b);
        else if constexpr (K == 4) return zotiDFTFwd_RToPack_32f_C4IR(d, ds, sp, b);
        else return zotiDFTFwd_RToPack_32f_AC4IR(d, ds, sp, b);
    }
    if constexpr (P == 1) return zotiDFTFwd_RToPack_32f_C1R(s, ss, d, ds, sp, b);
    else if constexpr (P == 3) return zotiDFTFwd_RToPack_32f_C3R(s, ss, d, ds, sp, b);
    else if constexpr (K == 4) return zotiDFTFwd_RToPack_32f_C4R(s, ss, d, ds, sp, b);
    else return zotiDFTFwd_RToPack_32f_AC4R(s, ss, d, ds, sp, b);
}
template <int P, int K>
StatusCode invR(bool inPlace, const float* s, int ss, float* d, int ds, const DftSpec2D* sp, zot8u* b) {
    if (inPlace) {
        if constexpr (P == 1) return zotiDFTInv_PackToR_32f_C1IR(d, ds, sp, b);
        else if constexpr (P == 3) return zotiDFTInv_PackToR_32f_C3IR(d, ds, sp, b);
        else if constexpr (K == 4) return zotiDFTInv_PackToR_32f_C4IR(d, ds, sp, b);
        else return zotiDFTInv_PackToR_32f_AC4IR(d, ds, sp, b);
    }
    if constexpr (P == 1) return zotiDFTInv_PackToR_32f_C1R(s, ss, d, ds, sp, b);
    else if constexpr (P == 3) return zotiDFTInv_PackToR_32f_C3R(s, ss, d, ds, sp, b);
    else if constexpr (K == 4) return zotiDFTInv_PackToR_32f_C4R(s, ss, d, ds, sp, b);
    else return zotiDFTInv_PackToR_32f_AC4R(s, ss, d, ds, sp, b);
}

// Forward against the packed spectrum (of the float columns derived from `vs`, all when empty),
// then the inverse of that spectrum (out of place, the source kept) against the image times
// W H s_f s_i; AC4 alpha untouched; in place equal to out of place.
template <int P, int K>
void realCase(int W, int H, int flag, std::mt19937_64& rng, const std::vector<int>& vs = {}) {
    Spec2 s(W, H, flag, true);
    ASSERT_EQ(s.st, StatusOk) << W << "x" << H;
    zt::Image<float> src(W, H, P), dst(W, H, P), back(W, H, P), inplace(W, H, P);
    src.fill_random(rng, -1.0, 1.0);
    dst.fill_random(rng, -1.0, 1.0);
    back.fill_random(rng, -1.0, 1.0);
    inplace.set_pixels(src.pixels());
    const std::vector<float> alphaDst = dst.pixels(), alphaBack = back.pixels(), alphaSrc = src.pixels();
    const double scF = scaleOf(flag, false, W) * scaleOf(flag, false, H);
    const double scI = scaleOf(flag, true, W) * scaleOf(flag, true, H);
    const std::string what = std::to_string(W) + "x" + std::to_string(H) + " P " + std::to_string(P) +
                             " K " + std::to_string(K) + " flag " + std::to_string(flag);
    // The transformed channels of two images bit for bit (AC4 alpha differs by construction).
    auto same = [&](const zt::Image<float>& a, const zt::Image<float>& b) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < K; ++k)
                    if (std::memcmp(&a.at(x, y, k), &b.at(x, y, k), 4)) return false;
        return true;
    };
    ASSERT_EQ((fwdR<P, K>(false, src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf())), StatusOk) << what;
    ASSERT_EQ((fwdR<P, K>(true, nullptr, 0, inplace.ptr(), inplace.step(), s.sp(), s.buf())), StatusOk) << what;
    EXPECT_TRUE(same(dst, inplace)) << what;
    ASSERT_EQ((invR<P, K>(false, dst.ptr(), dst.step(), back.ptr(), back.step(), s.sp(), s.buf())), StatusOk) << what;
    ASSERT_EQ((invR<P, K>(true, nullptr, 0, inplace.ptr(), inplace.step(), s.sp(), s.buf())), StatusOk) << what;
    EXPECT_TRUE(same(back, inplace)) << what;
    for (int k = 0; k < K; ++k) {
        std::vector<cd> f(std::size_t(W) * H);
        double n2 = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n2 += std::norm(f[std::size_t(y) * W + x] = src.at(x, y, k));
        std::vector<int> cols = vs;
        if (!cols.empty()) cols.push_back(0);
        if (!cols.empty() && W % 2 == 0) cols.push_back(W / 2);
        const std::vector<double> want = packed(spectrum(f, W, H, -1, cols), W, H);
        const double b = bound(W, H, std::sqrt(n2));
        double worst = 0, worstBack = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double w = want[std::size_t(y) * W + x];
                if (!std::isnan(w)) worst = std::max(worst, std::fabs(dst.at(x, y, k) - w * scF));
                worstBack = std::max(worstBack, std::fabs(back.at(x, y, k) - f[std::size_t(y) * W + x].real() * W * H * scF * scI));
            }
        EXPECT_LE(worst, b * scF) << "forward " << what << " channel " << k;
        EXPECT_LE(worstBack, 3 * b * std::sqrt(double(W) * H) * std::max(scF * scI, 1.0 / (double(W) * H)))
            << "inverse " << what << " channel " << k;
    }
    if (P == 4 && K == 3)
        for (std::size_t p = 3; p < alphaDst.size(); p += 4) {
            ASSERT_EQ(dst.pixels()[p], alphaDst[p]) << what;
            ASSERT_EQ(back.pixels()[p], alphaBack[p]) << what;
            ASSERT_EQ(inplace.pixels()[p], alphaSrc[p]) << what;
        }
    EXPECT_TRUE(dst.guards_intact() && back.guards_intact() && inplace.guards_intact());
}

TEST(Dft2dReal, EveryLayoutMatchesThePackedSpectrum) {
    auto rng = zt::seeded_rng("dft2d real");
    for (const Size& z : kSizes)
        for (int flag : {1, 2, 4, 8}) {
            realCase<1, 1>(z.W, z.H, flag, rng);
            realCase<3, 3>(z.W, z.H, flag, rng);
            realCase<4, 4>(z.W, z.H, flag, rng);
            realCase<4, 3>(z.W, z.H, flag, rng);
        }
}

// Both sides above the block thresholds (450 for one and three channels, 200 for four): blocks
// of eight pairs and two-pair blocks, checked on a sample of columns that covers the blocks'
// edges, the single pairs and the last columns.
TEST(Dft2dReal, LargeImagesUseTheBlockedColumnPasses) {
    auto rng = zt::seeded_rng("dft2d real large");
    realCase<1, 1>(463, 451, 2, rng, {1, 7, 8, 9, 100, 224, 225, 229, 230, 231});
    realCase<3, 3>(451, 452, 1, rng, {1, 2, 3, 100, 223, 224, 225});
    realCase<4, 3>(203, 201, 4, rng, {1, 2, 50, 99, 100, 101});
}

// Real rows of the batched kernel's lengths (even, half longer than 16 and not a power of two)
// in images of a few rows, or a few after whole groups of sixteen (and eight), which go one at a
// time through the one-dimensional calls: 68 x 1 and 300 x 1, 300 x 3 (all of them), 68 x 17 and
// 300 x 19 (a group and the rest). A row left out, taken twice or written at another row's place
// errs by the size of the data, far beyond the bound; both directions (the inverse's rows last).
TEST(Dft2dReal, FewRowsOfTheBatchedLengths) {
    auto rng = zt::seeded_rng("dft2d real few rows");
    for (const Size& z : {Size{68, 1}, Size{300, 1}, Size{300, 3}, Size{68, 17}, Size{300, 19}})
        for (int flag : {8, 2}) {
            realCase<1, 1>(z.W, z.H, flag, rng);
            if (HasFatalFailure()) return;
        }
}

TEST(Dft2dReal, OddSidesAndImpulse) {
    // 5 x 3 impulse with flag 8: every real part 1, every imaginary part 0, in the layout of
    // both odd sides (no real last column, no final real term).
    Spec2 s(5, 3, 8, true);
    float im[15] = {1}, q[15];
    ASSERT_EQ(zotiDFTFwd_RToPack_32f_C1R(im, 20, q, 20, s.sp(), s.buf()), StatusOk);
    const int ones[15] = {1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(q[i], float(ones[i]), 1e-6) << i;
    // A constant image: only P(0, 0) = a W H.
    Spec2 c(7, 6, 8, true);
    std::vector<float> a(42, 0.5f), p(42);
    ASSERT_EQ(zotiDFTFwd_RToPack_32f_C1R(a.data(), 28, p.data(), 28, c.sp(), c.buf()), StatusOk);
    EXPECT_NEAR(p[0], 21.0, 1e-5);
    for (int i = 1; i < 42; ++i) EXPECT_NEAR(p[i], 0.0, 1e-5) << i;
}

// The flags of a real transform come from the values it keeps. An image of three floats a
// pixel (C3), or of four with three taken (AC4), puts the column pairs of its channels in
// groups of six lanes a chunk, with lanes past them in every vector; each lane carries out its
// own column's transform, the lanes apart. The same three channels in a C4 image with a zero
// fourth channel fill the groups' lanes (8 lanes a chunk: its pairs of 5 x 35 are one whole
// group of eight, of 13 x 35 groups of sixteen and eight), and its zero lanes raise nothing: so
// the C4 call's flags are those of the three channels' own arithmetic, and the C3 and AC4
// calls must raise the same, no underflow more. Fixture (inverse, W x 35, no scaling): -1e-30
// in channel 0 at x = 1 in rows 2, 7, .., 32 (every fifth row, whose column transform cancels
// to rounding residues near 2^-126) and at (0, 27), (0, 32), (2, 32), zeros elsewhere. Lanes
// past a group that held copies of its first lane's real part in both parts raised underflow
// on those residues in round to nearest, upward and toward zero (downward the channels' own
// steps raise it too, as they do with flushing to zero).
TEST(Dft2dReal, LanesPastAColumnGroupRaiseNoFlagTheKeptColumnsDoNot) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int H = 35;
    struct Case {
        int P, K, W;
    };
    for (const Case& c : {Case{3, 3, 5}, Case{4, 3, 5}, Case{3, 3, 13}, Case{4, 3, 13}})
        for (std::uint32_t mode : {0x1F80u, 0x5F80u, 0x7F80u}) {
            // flags of the inverse transform of an image of P floats a pixel, K of them taken
            auto flags = [&](int P, int K) {
                Spec2 s(c.W, H, 8, true);
                EXPECT_EQ(s.st, StatusOk);
                zt::Image<float> src(c.W, H, P), dst(c.W, H, P);
                src.fill(0.f);
                for (int y = 2; y < H; y += 5) src.at(1, y) = -1e-30f;
                src.at(0, 27) = src.at(0, 32) = src.at(2, 32) = -1e-30f;
                StatusCode st;
                std::uint32_t raised;
                {
                    zt::CallerMxcsr m(mode);
                    st = P == 3 ? invR<3, 3>(false, src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf())
                         : K == 3 ? invR<4, 3>(false, src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf())
                                  : invR<4, 4>(false, src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf());
                    raised = zt::raw_mxcsr() & 0x3F;
                }
                EXPECT_EQ(st, StatusOk);
                return raised;
            };
            const std::uint32_t kept = flags(4, 4), image = flags(c.P, c.K);
            EXPECT_EQ(image, kept) << "P " << c.P << " K " << c.K << " W " << c.W << " mode " << std::hex << mode;
            EXPECT_FALSE(kept & 0x10) << "the fixture's own arithmetic underflows, W " << c.W << " mode " << std::hex << mode;
        }
}

// The real DFT of 60 (a column of 60 values, through the one-dimensional call; as a row and as
// the two columns of a 2 x 60 image whose second column is zero, through the batched kernels) raises no overflow and no invalid flag where no value
// it keeps overflows. z_m = x(2m) + i x(2m+1) = i A exp(2 pi i m/30) with 30 A = 1.02 * 2^127:
// the half-length transform Z_k = sum z_m exp(-2 pi i mk/30) is 30 A i at k = 1 and zero
// elsewhere, so that Im Z_1 + Im Z_1 is past the largest float. The recombination's kept values,
// D = Z_k - conj(Z_(30-k)), P = i T_k D, X_k = conj(Z_(30-k)) - P and Z_k + P for k = 1 .. 14
// (T_k = (exp(-2 pi i k/60) + i)/2), and every X_k are below 2^127.6 in double (checked below),
// far from 2^128 against the float rounding of the transform's few stages; the input holds no
// infinity and no NaN. Lanes past the pairs that took Z_1 on both sides formed 2 Im Z_1 (an
// infinity) and its product by their zero twiddles.
TEST(Dft2dReal, RealSixtyRaisesNoOverflowFromLanesPastThePairs) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const double A = 1.02 * std::ldexp(1.0, 127) / 30;
    std::vector<float> x(60);
    for (int m = 0; m < 30; ++m) {
        const double a = 2 * kPi * m / 30;
        x[2 * m] = float(-A * std::sin(a));
        x[2 * m + 1] = float(A * std::cos(a));
    }
    // the premise, from the float inputs in double
    std::vector<cd> Z(30);
    for (int k = 0; k < 30; ++k)
        for (int m = 0; m < 30; ++m) Z[k] += cd(x[2 * m], x[2 * m + 1]) * std::polar(1.0, -2 * kPi * double(m * k % 30) / 30);
    const double limit = std::ldexp(1.0, 127) * 1.6;
    auto below = [&](cd v) { return std::fabs(v.real()) < limit && std::fabs(v.imag()) < limit; };
    EXPECT_GE(2 * Z[1].imag(), std::ldexp(1.0, 128));
    for (int k = 1; k < 15; ++k) {
        const cd T = (std::polar(1.0, -2 * kPi * k / 60) + cd(0, 1)) / 2.0, D = Z[k] - std::conj(Z[30 - k]);
        const cd P = cd(0, 1) * T * D;
        EXPECT_TRUE(below(D) && below(P) && below(std::conj(Z[30 - k]) - P) && below(Z[k] + P)) << k;
    }
    for (int k = 0; k < 60; ++k) {
        cd X = 0;
        for (int n = 0; n < 60; ++n) X += double(x[n]) * std::polar(1.0, -2 * kPi * double(n * k % 60) / 60);
        EXPECT_TRUE(below(X)) << k;
    }
    for (const Size& z : {Size{1, 60}, Size{60, 1}, Size{2, 60}})
        for (std::uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u}) {
            Spec2 s(z.W, z.H, 8, true);
            ASSERT_EQ(s.st, StatusOk);
            zt::Image<float> src(z.W, z.H), dst(z.W, z.H);
            src.fill(0.f);
            for (int n = 0; n < 60; ++n) {
                if (z.W == 1) src.at(0, n) = x[n];
                else if (z.H == 1) src.at(n, 0) = x[n];
                else src.at(0, n) = x[n];   // rows (x_n, 0): both columns x after the row pass
            }
            StatusCode st;
            std::uint32_t raised;
            {
                zt::CallerMxcsr m(mode);
                st = zotiDFTFwd_RToPack_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf());
                raised = zt::raw_mxcsr() & 0x3F;
            }
            ASSERT_EQ(st, StatusOk);
            EXPECT_FALSE(raised & 0x09) << z.W << " x " << z.H << " mode " << std::hex << mode << " flags " << raised;
        }
}

// The complex DFT of 60 of an infinity at x_(15 j) (j = 0 .. 3), zeros elsewhere, raises no
// invalid flag: X_k = inf (-+i)^(jk) (one part +-inf, the other zero), and the kernel, radix 4
// over x_(e + 15 k) (rotations by +-i, no products), radix 3 over the rows r1 of 12 and radix 5
// over the rows r0 of 5, takes these values as the first input (r1 = 0, r0 = 0) of the latter
// two, which no twiddle multiplies: no infinity meets a zero and none meets another. Lanes of
// row r1 = 0 that were twiddled by W12^0 = (1, 0) although the radix 3 never takes them formed
// inf x 0. As a row (60 x 1) and a column (1 x 60), both directions.
TEST(Dft2dComplex, SixtyRaisesNoInvalidFromLanesTheRadixThreeDoesNotTake) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    for (const Size& z : {Size{60, 1}, Size{1, 60}})
        for (int inv = 0; inv < 2; ++inv)
            for (int j = 0; j < 4; ++j) {
                Spec2 s(z.W, z.H, 8, false);
                ASSERT_EQ(s.st, StatusOk);
                zt::Image<float> src(2 * z.W, z.H), dst(2 * z.W, z.H);
                src.fill(0.f);
                float* at = z.H == 1 ? &src.at(2 * 15 * j, 0) : &src.at(0, 15 * j);
                *at = INFINITY;
                std::feclearexcept(FE_ALL_EXCEPT);
                const StatusCode st = complexCall(s, inv)(false, reinterpret_cast<const Complex32fc*>(src.ptr()), src.step(),
                                                          reinterpret_cast<Complex32fc*>(dst.ptr()), dst.step());
                const int raised = std::fetestexcept(FE_ALL_EXCEPT);
                ASSERT_EQ(st, StatusOk);
                const std::string what = std::to_string(z.W) + " x " + std::to_string(z.H) + (inv ? " inverse" : " forward") + " j " + std::to_string(j);
                EXPECT_FALSE(raised & FE_INVALID) << what;
                for (int k = 0; k < 60; ++k) {
                    const float re = z.H == 1 ? dst.at(2 * k, 0) : dst.at(0, k), im = z.H == 1 ? dst.at(2 * k + 1, 0) : dst.at(1, k);
                    // (-+i)^(jk): q quarter turns, forward clockwise
                    const int q = ((inv ? 1 : -1) * j * k % 4 + 4) % 4;
                    const float inf = q < 2 ? INFINITY : -INFINITY;
                    EXPECT_TRUE(q % 2 ? (re == 0 && im == inf) : (re == inf && im == 0))
                        << what << " X_" << k << " = (" << re << ", " << im << ")";
                }
            }
}

// The complex DFT of 19 (a column 1 x 19 and a row 19 x 1, through the one-dimensional call; and
// the three complex column pairs of a real image 8 x 19) raises no overflow flag where none of
// the direct method's sums overflows: x_k = x_(19-k) = -+M/2 for k = 1 .. 9 (minus for even k),
// x_0 = 0, imaginary parts 0, M = 5e37, so that a_k = x_k + x_(19-k) = 2 x_k (-+M to the float
// rounding of M/2, exact in float) and d_k = x_k - x_(19-k) = 0. U_0 = a_1 + .. + a_9 runs through M and 0 only; the cosine sums of
// the odd and of the even k, their sum after k = 8, that sum with the k = 9 term, and every
// output are below 2.8e38 in double (checked below), far from 3.4e38 against the float
// roundings of a few terms. Additions of whole registers holding the other values beside the
// running U_0 summed five values of one sign, 2.5e38 past the largest float.
TEST(Dft2dComplex, NineteenRaisesNoOverflowFromLanesBesideTheRunningTotal) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const int n = 19, h = 9;
    const double M = 5e37;
    std::vector<float> x(n, 0.f);
    for (int k = 1; k <= h; ++k) x[k] = x[n - k] = float((k % 2 ? M : -M) / 2);
    // the premise, from the float inputs in double
    const double limit = 2.8e38;
    double u = 0;
    for (int k = 1; k <= h; ++k) {
        u += double(x[k]) + x[n - k];
        EXPECT_LT(std::fabs(u), limit) << k;
    }
    for (int m = 0; m < n; ++m) {
        double acc[2] = {0, 0}, X = 0;
        for (int k = 1; k <= h; ++k) {
            const double t = std::cos(2 * kPi * double(m * k % n) / n) * (double(x[k]) + x[n - k]);
            acc[(k - 1) % 2] += t;
            X += t;
            EXPECT_LT(std::max(std::fabs(acc[0]), std::fabs(acc[1])), limit) << m << " " << k;
            if (k == h - 1) EXPECT_LT(std::fabs(acc[0] + acc[1]), limit) << m;
        }
        EXPECT_LT(std::fabs(X), limit) << m;
    }
    for (const Size& z : {Size{1, 19}, Size{19, 1}, Size{8, 19}})
        for (int inv = 0; inv < 2; ++inv)
            for (std::uint32_t mode : {0x1F80u, 0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u}) {
                const bool real = z.W == 8;
                if (real && inv) continue;
                Spec2 s(z.W, z.H, 8, real);
                ASSERT_EQ(s.st, StatusOk);
                StatusCode st;
                std::uint32_t raised;
                if (real) {
                    // rows x_y (1, 0, .., 0): every row's spectrum is x_y, so each pair of
                    // columns 2j-1, 2j holds the complex column (x_y, 0) after the row pass
                    zt::Image<float> src(z.W, z.H), dst(z.W, z.H);
                    src.fill(0.f);
                    for (int y = 0; y < n; ++y) src.at(0, y) = x[y];
                    zt::CallerMxcsr m(mode);
                    st = zotiDFTFwd_RToPack_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf());
                    raised = zt::raw_mxcsr() & 0x3F;
                } else {
                    zt::Image<float> src(2 * z.W, z.H), dst(2 * z.W, z.H);
                    src.fill(0.f);
                    for (int k = 0; k < n; ++k) (z.H == 1 ? src.at(2 * k, 0) : src.at(0, k)) = x[k];
                    zt::CallerMxcsr m(mode);
                    st = complexCall(s, inv)(false, reinterpret_cast<const Complex32fc*>(src.ptr()), src.step(),
                                             reinterpret_cast<Complex32fc*>(dst.ptr()), dst.step());
                    raised = zt::raw_mxcsr() & 0x3F;
                }
                ASSERT_EQ(st, StatusOk);
                EXPECT_FALSE(raised & 0x09) << z.W << " x " << z.H << (inv ? " inverse" : " forward") << " mode " << std::hex
                                            << mode << " flags " << raised;
            }
}

}  // namespace
