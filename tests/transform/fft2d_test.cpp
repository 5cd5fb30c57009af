// The two-dimensional FFT and DCT of images against their definitions evaluated in double:
//   F(u, v) = s sum_y sum_x f(y, x) exp(-+2 pi i (u y / H + v x / W)),
// the packed layout of a real image's spectrum written out from F by its rule (real columns 0
// and W-1 hold the Pack layout of F(., 0) and F(., W/2); columns 2j-1, 2j the real and imaginary
// parts of F(r, j)), and the orthonormal DCT D(u, v) = a_H(u) a_W(v) sum f(y, x) cos(pi (2y+1) u
// / 2H) cos(pi (2x+1) v / 2W). Float results are held to 2 (log2 W + log2 H + 1) eps ||f||_2 (8
// times that for the DCT): a misplaced column, a lost pass or a wrong scale errs by far more.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "support/nan_order.h"
#include "transform/complex2d_check.h"
#include "transform/radix2_ref.h"
#include "zotip.h"

namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 1.0 / 16777216.0;

// The transform of one sequence: directly, or for longer powers of two by radix-2 in double.
std::vector<cd> dft1(std::vector<cd> x, int sign) {
    const std::size_t n = x.size();
    if (n <= 64) {
        std::vector<cd> y(n);
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = 0; j < n; ++j) y[k] += x[j] * std::polar(1.0, sign * 2 * kPi * double((j * k) % n) / n);
        return y;
    }
    return zt::radix2_ref(std::move(x), sign);
}

// f[y][x] -> F[u][v], sign -1 forward: rows, then columns.
std::vector<cd> dft2(const std::vector<cd>& f, int W, int H, int sign) {
    std::vector<cd> F(f.size());
    for (int y = 0; y < H; ++y) {
        const std::vector<cd> r = dft1(std::vector<cd>(f.begin() + y * W, f.begin() + (y + 1) * W), sign);
        for (int v = 0; v < W; ++v) F[y * W + v] = r[v];
    }
    for (int v = 0; v < W; ++v) {
        std::vector<cd> c(H);
        for (int u = 0; u < H; ++u) c[u] = F[u * W + v];
        c = dft1(c, sign);
        for (int u = 0; u < H; ++u) F[u * W + v] = c[u];
    }
    return F;
}

double scaleOf(int flag, bool inverse, double n) {
    if (flag == 4) return 1.0 / std::sqrt(n);
    if ((flag == 1 && !inverse) || (flag == 2 && inverse)) return 1.0 / n;
    return 1.0;
}

// The packed layout of the spectrum F (W x H) of a real image.
std::vector<double> packed(const std::vector<cd>& F, int W, int H) {
    std::vector<double> P(std::size_t(W) * H);
    auto realColumn = [&](int c, int v) {
        P[c] = F[v].real();
        for (int k = 1; 2 * k <= H - 1; ++k) {
            P[(2 * k - 1) * W + c] = F[k * W + v].real();
            P[(2 * k) * W + c] = F[k * W + v].imag();
        }
        if (H % 2 == 0 && H > 1) P[(H - 1) * W + c] = F[(H / 2) * W + v].real();
    };
    realColumn(0, 0);
    if (W % 2 == 0 && W > 1) realColumn(W - 1, W / 2);
    for (int j = 1; 2 * j <= W - 1; ++j)
        for (int r = 0; r < H; ++r) {
            P[r * W + 2 * j - 1] = F[r * W + j].real();
            P[r * W + 2 * j] = F[r * W + j].imag();
        }
    return P;
}

struct Spec2 {
    std::vector<zot8u> spec, init, work;
    StatusCode st;
    Spec2(int ox, int oy, int flag, bool real) {
        int s, i, w;
        st = real ? zotiFFTGetSize_R_32f(ox, oy, flag, 0, &s, &i, &w)
                  : zotiFFTGetSize_C_32fc(ox, oy, flag, 0, &s, &i, &w);
        if (st) return;
        spec.assign(s + 1, 0);
        init.assign(i + 1, 0);
        work.assign(w + 1, 0);
        st = real ? zotiFFTInit_R_32f(ox, oy, flag, 0, spec.data() + 1, i ? init.data() + 1 : nullptr)
                  : zotiFFTInit_C_32fc(ox, oy, flag, 0, spec.data() + 1, i ? init.data() + 1 : nullptr);
    }
    const FftSpec2D* sp() const { return reinterpret_cast<const FftSpec2D*>(spec.data() + 1); }
    zot8u* buf() { return work.data() + 1; }
};

struct Orders {
    int ox, oy;
};
const Orders kOrders[] = {{0, 0}, {0, 3}, {3, 0}, {1, 1}, {2, 1}, {1, 4}, {3, 3}, {4, 2},
                          {2, 5}, {5, 5}, {6, 3}, {4, 7}};

TEST(Fft2dSpec, SizesAndStatuses) {
    int s = 5, i = 5, w = 5;
    EXPECT_EQ(zotiFFTGetSize_C_32fc(31, 0, 3, 0, &s, &i, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFFTGetSize_C_32fc(31, 0, 3, 0, &s, &i, &w), StatusBadFftOrder);
    EXPECT_EQ(zotiFFTGetSize_C_32fc(29, 0, 3, 0, &s, &i, &w), StatusBadFftFlag);
    EXPECT_EQ(zotiFFTGetSize_C_32fc(29, 0, 8, 0, &s, &i, &w), StatusBadFftOrder);
    EXPECT_EQ(zotiFFTGetSize_R_32f(3, 29, 8, 0, &s, &i, &w), StatusBadFftOrder);  // column complex
    EXPECT_EQ(zotiFFTGetSize_R_32f(2, 26, 8, 0, &s, &i, &w), StatusSizeOverflow);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(w, 5);
    ASSERT_EQ(zotiFFTGetSize_C_32fc(0, 0, 8, 0, &s, &i, &w), StatusOk);
    EXPECT_EQ(w, 128);  // 64 bytes of one gathered column plus the slack
    EXPECT_EQ(i, 0);
    int s2, i2, w2;
    ASSERT_EQ(zotiFFTGetSize_C_32fc(11, 11, 8, 0, &s, &i, &w), StatusOk);
    ASSERT_EQ(zotiFFTGetSize_C_32fc(11, 10, 8, 0, &s2, &i2, &w2), StatusOk);
    EXPECT_LT(s, s2);
    EXPECT_GT(i, 0);
    std::vector<zot8u> mem(1 << 20);
    EXPECT_EQ(zotiFFTInit_C_32fc(-1, 0, 8, 0, nullptr, nullptr), StatusBadFftOrder);
    EXPECT_EQ(zotiFFTInit_C_32fc(2, 2, 8, 0, nullptr, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFFTInit_C_32fc(29, 0, 3, 0, mem.data(), nullptr), StatusBadFftFlag);
    EXPECT_EQ(zotiFFTInit_C_32fc(29, 0, 8, 0, mem.data(), nullptr), StatusBadFftOrder);
    EXPECT_EQ(zotiFFTInit_C_32fc(11, 2, 8, 0, mem.data(), nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFFTInit_C_32fc(10, 9, 8, 0, mem.data(), nullptr), StatusOk);
}

TEST(Fft2dExec, StatusesInOrder) {
    Spec2 c(2, 2, 8, false), r(2, 2, 8, true);
    std::vector<Complex32fc> a(16), b(16);
    std::vector<float> fa(16), fb(16, 7.0f);
    EXPECT_EQ(zotiFFTFwd_CToC_32fc_C1R(a.data(), 32, b.data(), 32, nullptr, c.buf()), StatusNullPointer);
    EXPECT_EQ(zotiFFTFwd_CToC_32fc_C1R(nullptr, 32, b.data(), 32, r.sp(), c.buf()), StatusSpecMismatch);
    EXPECT_EQ(zotiFFTInv_CToC_32fc_C1R(a.data(), 32, nullptr, 32, c.sp(), c.buf()), StatusNullPointer);
    EXPECT_EQ(zotiFFTFwd_CToC_32fc_C1R(a.data(), 0, b.data(), 32, c.sp(), nullptr), StatusBadStep);
    EXPECT_EQ(zotiFFTFwd_CToC_32fc_C1IR(a.data(), 32, c.sp(), nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFFTFwd_RToPack_32f_C1R(fa.data(), 16, fb.data(), 16, c.sp(), r.buf()), StatusSpecMismatch);
    EXPECT_EQ(zotiFFTInv_PackToR_32f_C3R(fa.data(), 16, fb.data(), -16, r.sp(), r.buf()), StatusBadStep);
    EXPECT_EQ(zotiFFTFwd_RToPack_32f_AC4IR(fa.data(), 16, r.sp(), nullptr), StatusNullPointer);
    for (float v : fb) EXPECT_EQ(v, 7.0f);
}

TEST(Fft2dComplex, MatchesTheDefinition) {
    auto rng = zt::seeded_rng("fft2d complex");
    for (const Orders& o : kOrders)
        for (int flag : {1, 2, 4, 8}) {
            const int W = 1 << o.ox, H = 1 << o.oy;
            Spec2 s(o.ox, o.oy, flag, false);
            ASSERT_EQ(s.st, StatusOk);
            zt::Image<float> src(2 * W, H), dst(2 * W, H);
            src.fill_random(rng, -1.0, 1.0);
            std::vector<cd> f(std::size_t(W) * H);
            double nrm = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    f[y * W + x] = cd(src.at(2 * x, y), src.at(2 * x + 1, y));
                    nrm += std::norm(f[y * W + x]);
                }
            for (int inv = 0; inv < 2; ++inv) {
                std::vector<cd> F = dft2(f, W, H, inv ? 1 : -1);
                const double sc = scaleOf(flag, inv, W) * scaleOf(flag, inv, H);
                for (cd& e : F) e *= sc;
                const double bound = 2.0 * (o.ox + o.oy + 1) * kEps * std::sqrt(nrm) * sc;
                zt::check_complex_2d(
                    src, dst, W, H, F, bound,
                    std::to_string(W) + "x" + std::to_string(H) + " flag " + std::to_string(flag) + " inv " +
                        std::to_string(inv),
                    false, [&](bool inPlace, const Complex32fc* ps, int ss, Complex32fc* pd, int ds) {
                        if (inPlace)
                            return inv ? zotiFFTInv_CToC_32fc_C1IR(pd, ds, s.sp(), s.buf())
                                       : zotiFFTFwd_CToC_32fc_C1IR(pd, ds, s.sp(), s.buf());
                        return inv ? zotiFFTInv_CToC_32fc_C1R(ps, ss, pd, ds, s.sp(), s.buf())
                                   : zotiFFTFwd_CToC_32fc_C1R(ps, ss, pd, ds, s.sp(), s.buf());
                    });
                if (HasFatalFailure()) return;
            }
        }
}

// One column with contiguous steps makes one call; with a padded step the same values come
// through the work buffer.
TEST(Fft2dComplex, OneColumnContiguousAndStrided) {
    Spec2 s(0, 5, 8, false);
    std::vector<Complex32fc> a(64), b(64), c(64);
    for (int i = 0; i < 32; ++i) a[i] = {float(i % 7), float(i % 3)};
    ASSERT_EQ(zotiFFTFwd_CToC_32fc_C1R(a.data(), 8, b.data(), 8, s.sp(), s.buf()), StatusOk);
    std::vector<Complex32fc> sa(64);
    for (int i = 0; i < 32; ++i) sa[2 * i] = a[i];
    ASSERT_EQ(zotiFFTFwd_CToC_32fc_C1R(sa.data(), 16, c.data(), 8, s.sp(), s.buf()), StatusOk);
    EXPECT_EQ(0, std::memcmp(b.data(), c.data(), 32 * sizeof(Complex32fc)));
}

// Where two NaNs meet in a sum of the transform: F(v) = x(0) + W^v x(1) + ... as the definition
// states it, the sum keeps the NaN of the operand stated first. Row 0 of images 2 and 4 values
// wide holds a quiet NaN P in the imaginary part of x(0) and another, Q, in the real part of
// x(1), all else finite. In rows of 2 they meet in the one sum x(0) + x(1); in rows of 4 in the
// sums of the second stage, x(0) + x(2) + W^v (x(1) + W^2v x(3)), where x(0)'s half is stated
// first. Every output of the row then has Q's NaN as its real part (a real part reached by P
// only meets Q's there) and P's as its imaginary part, and the columns add only numbers to them,
// so every value of the image is (Q, P), in both directions and in place or not.
TEST(Fft2dComplex, TwoNaNsMeetingInASumKeepTheOneStatedFirst) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const std::uint32_t P = 0x7FC12345u, Q = 0xFFC54321u;
    for (const Orders o : {Orders{1, 0}, Orders{1, 1}, Orders{1, 2}, Orders{2, 0}, Orders{2, 1}})
        for (bool inv : {false, true})
            for (bool inPlace : {false, true}) {
                const int W = 1 << o.ox, H = 1 << o.oy;
                Spec2 s(o.ox, o.oy, 8, false);
                ASSERT_EQ(s.st, StatusOk);
                std::vector<Complex32fc> src(std::size_t(W) * H), dst(src.size());
                for (std::size_t k = 0; k < src.size(); ++k) src[k] = {float(k % 5) - 1.5f, float(k % 3) + 0.25f};
                std::memcpy(&src[0].im, &P, 4);
                std::memcpy(&src[1].re, &Q, 4);
                const int step = 8 * W;
                StatusCode st;
                if (inPlace) {
                    dst = src;
                    st = (inv ? zotiFFTInv_CToC_32fc_C1IR : zotiFFTFwd_CToC_32fc_C1IR)(dst.data(), step, s.sp(), s.buf());
                } else {
                    st = (inv ? zotiFFTInv_CToC_32fc_C1R : zotiFFTFwd_CToC_32fc_C1R)(src.data(), step, dst.data(), step,
                                                                                   s.sp(), s.buf());
                }
                ASSERT_EQ(st, StatusOk);
                for (std::size_t k = 0; k < dst.size(); ++k) {
                    std::uint32_t re, im;
                    std::memcpy(&re, &dst[k].re, 4);
                    std::memcpy(&im, &dst[k].im, 4);
                    EXPECT_TRUE(re == Q && im == P) << W << "x" << H << (inv ? " inverse" : " forward")
                                                    << (inPlace ? " in place" : "") << " value " << k << ": "
                                                    << std::hex << re << " " << im;
                }
            }
}

namespace {

// Rows of W complex values `step` bytes apart whose first starts `lineOff` bytes past a 64-byte
// boundary, with 64 bytes of 0x5A before and after and in each row's padding.
struct LineRows {
    std::vector<unsigned char> mem;
    unsigned char* first;
    int W, H, step;
    LineRows(int w, int h, int s, int lineOff) : mem(std::size_t(s) * h + 192, 0x5A), W(w), H(h), step(s) {
        first = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(mem.data()) + 127) & ~std::uintptr_t(63)) + lineOff;
    }
    Complex32fc* at() { return reinterpret_cast<Complex32fc*>(first); }
    void load(const std::vector<Complex32fc>& v) {
        for (int y = 0; y < H; ++y) std::memcpy(first + std::size_t(y) * step, &v[std::size_t(y) * W], 8 * std::size_t(W));
    }
    std::vector<Complex32fc> rows() const {
        std::vector<Complex32fc> v(std::size_t(W) * H);
        for (int y = 0; y < H; ++y) std::memcpy(&v[std::size_t(y) * W], first + std::size_t(y) * step, 8 * std::size_t(W));
        return v;
    }
    bool guardsIntact() const {
        for (std::size_t i = 0; i < mem.size(); ++i) {
            const std::int64_t p = std::int64_t(mem.data() + i - first);
            if ((p < 0 || p >= std::int64_t(step) * H || p % step >= 8 * W) && mem[i] != 0x5A) return false;
        }
        return true;
    }
};

}  // namespace

// Images of 256 columns and more whose rows start at each whole value off a 64-byte line (and
// steps of whole lines): their columns may go in groups of their own from the first line
// boundary on. Every start gives the definition's spectrum within the bound, keeps the bytes
// around the rows, and gives the bits the start on a boundary gives (out of place and in place),
// also where NaNs of distinct payloads meet in the columns: a column's bits do not depend on the
// group it is taken in. Widths 256 and 512, eight rows and more.
TEST(Fft2dComplex, WideRowsFromEveryValueOffALine) {
    auto rng = zt::seeded_rng("fft2d wide rows off a line");
    std::uniform_real_distribution<float> u(-1, 1);
    for (const Orders& o : {Orders{8, 3}, Orders{9, 5}}) {
        const int W = 1 << o.ox, H = 1 << o.oy, flag = 1, step = 8 * W + 64;
        Spec2 s(o.ox, o.oy, flag, false);
        ASSERT_EQ(s.st, StatusOk);
        std::vector<Complex32fc> src(std::size_t(W) * H), nans;
        for (Complex32fc& v : src) v = {u(rng), u(rng)};
        nans = src;
        for (std::uint32_t e = 0; e < 64; ++e) {  // payloads naming the value, either sign
            const std::uint32_t b = (e & 1 ? 0xFFC00000u : 0x7FC00000u) | (e * 97 + 1);
            std::memcpy(&nans[(e * 2654435761u) % nans.size()].re + (e & 2 ? 1 : 0), &b, 4);
        }
        for (int inv = 0; inv < 2; ++inv) {
            auto run = [&](const Complex32fc* ps, int ss, Complex32fc* pd, int ds) {
                return inv ? zotiFFTInv_CToC_32fc_C1R(ps, ss, pd, ds, s.sp(), s.buf())
                           : zotiFFTFwd_CToC_32fc_C1R(ps, ss, pd, ds, s.sp(), s.buf());
            };
            auto runI = [&](Complex32fc* p, int ds) {
                return inv ? zotiFFTInv_CToC_32fc_C1IR(p, ds, s.sp(), s.buf()) : zotiFFTFwd_CToC_32fc_C1IR(p, ds, s.sp(), s.buf());
            };
            // the definition in double, the forward scaled by 1 / (W H)
            std::vector<cd> f(src.size());
            double nrm = 0;
            for (std::size_t i = 0; i < src.size(); ++i) {
                f[i] = cd(src[i].re, src[i].im);
                nrm += std::norm(f[i]);
            }
            std::vector<cd> F = dft2(f, W, H, inv ? 1 : -1);
            const double sc = scaleOf(flag, inv, W) * scaleOf(flag, inv, H);
            for (cd& e : F) e *= sc;
            const double bound = 2.0 * (o.ox + o.oy + 1) * kEps * std::sqrt(nrm) * sc;
            for (const std::vector<Complex32fc>* in : {&src, &nans}) {
                std::vector<Complex32fc> first;
                for (int off = 0; off < 64; off += 8) {
                    const std::string what = std::to_string(W) + "x" + std::to_string(H) + (inv ? " inverse" : " forward") +
                                             (in == &nans ? " NaNs" : "") + " rows " + std::to_string(off) + " bytes off a line";
                    LineRows a(W, H, step, (off + 24) % 64), b(W, H, step, off), c(W, H, step + 64, off);
                    a.load(*in);
                    c.load(*in);
                    ASSERT_EQ(run(a.at(), a.step, b.at(), b.step), StatusOk) << what;
                    ASSERT_EQ(runI(c.at(), c.step), StatusOk) << what;
                    const std::vector<Complex32fc> got = b.rows(), gotI = c.rows();
                    EXPECT_EQ(0, std::memcmp(a.rows().data(), in->data(), 8 * in->size())) << what << " source";
                    EXPECT_TRUE(a.guardsIntact() && b.guardsIntact() && c.guardsIntact()) << what;
                    if (off == 0) first = got;
                    EXPECT_EQ(0, std::memcmp(got.data(), first.data(), 8 * got.size())) << what << " out of place";
                    EXPECT_EQ(0, std::memcmp(gotI.data(), first.data(), 8 * got.size())) << what << " in place";
                    if (in == &nans) continue;
                    double worst = 0;
                    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(cd(got[i].re, got[i].im) - F[i]));
                    EXPECT_LE(worst, bound) << what;
                }
            }
        }
    }
}

template <int P, int K>
void realCase(const Orders& o, int flag, bool inPlace, std::mt19937_64& rng) {
    const int W = 1 << o.ox, H = 1 << o.oy;
    Spec2 s(o.ox, o.oy, flag, true);
    ASSERT_EQ(s.st, StatusOk);
    zt::Image<float> src(W, H, P), dst(W, H, P);
    src.fill_random(rng, -1.0, 1.0);
    dst.fill_random(rng, -1.0, 1.0);
    std::vector<float> alpha;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) alpha.push_back(P == 4 ? (inPlace ? src : dst).at(x, y, 3) : 0.0f);
    std::vector<std::vector<double>> want(K), pix(K);
    double nrm = 0;
    for (int k = 0; k < K; ++k) {
        std::vector<cd> f(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                f[y * W + x] = src.at(x, y, k);
            }
        double n2 = 0;
        for (const cd& v : f) n2 += std::norm(v);
        nrm = std::max(nrm, n2);
        const double sc = scaleOf(flag, false, W) * scaleOf(flag, false, H);
        want[k] = packed(dft2(f, W, H, -1), W, H);
        for (double& v : want[k]) v *= sc;
        for (const cd& v : f) pix[k].push_back(v.real());
    }
    const double scF = scaleOf(flag, false, W) * scaleOf(flag, false, H);
    const double scI = scaleOf(flag, true, W) * scaleOf(flag, true, H);
    const double bound = 2.0 * (o.ox + o.oy + 1) * kEps * std::sqrt(nrm);
    zt::Image<float>& out = inPlace ? src : dst;
    auto fwd = [&]() {
        if (inPlace) {
            if constexpr (P == 1) return zotiFFTFwd_RToPack_32f_C1IR(out.ptr(), out.step(), s.sp(), s.buf());
            else if constexpr (P == 3) return zotiFFTFwd_RToPack_32f_C3IR(out.ptr(), out.step(), s.sp(), s.buf());
            else if constexpr (K == 4) return zotiFFTFwd_RToPack_32f_C4IR(out.ptr(), out.step(), s.sp(), s.buf());
            else return zotiFFTFwd_RToPack_32f_AC4IR(out.ptr(), out.step(), s.sp(), s.buf());
        }
        if constexpr (P == 1) return zotiFFTFwd_RToPack_32f_C1R(src.ptr(), src.step(), out.ptr(), out.step(), s.sp(), s.buf());
        else if constexpr (P == 3) return zotiFFTFwd_RToPack_32f_C3R(src.ptr(), src.step(), out.ptr(), out.step(), s.sp(), s.buf());
        else if constexpr (K == 4) return zotiFFTFwd_RToPack_32f_C4R(src.ptr(), src.step(), out.ptr(), out.step(), s.sp(), s.buf());
        else return zotiFFTFwd_RToPack_32f_AC4R(src.ptr(), src.step(), out.ptr(), out.step(), s.sp(), s.buf());
    };
    const std::string what = std::to_string(W) + "x" + std::to_string(H) + " P " + std::to_string(P) +
                             " K " + std::to_string(K) + " flag " + std::to_string(flag) +
                             " in place " + std::to_string(inPlace);
    ASSERT_EQ(fwd(), StatusOk);
    for (int k = 0; k < K; ++k) {
        double worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) worst = std::max(worst, std::fabs(out.at(x, y, k) - want[k][y * W + x]));
        EXPECT_LE(worst, bound * scF) << "forward " << what << " channel " << k;
    }
    // Back: the inverse of the spectrum, in place, reproduces the image times W H s_f s_i.
    auto inv = [&]() {
        if constexpr (P == 1) return zotiFFTInv_PackToR_32f_C1IR(out.ptr(), out.step(), s.sp(), s.buf());
        else if constexpr (P == 3) return zotiFFTInv_PackToR_32f_C3R(out.ptr(), out.step(), out.ptr(), out.step(), s.sp(), s.buf());
        else if constexpr (K == 4) return zotiFFTInv_PackToR_32f_C4IR(out.ptr(), out.step(), s.sp(), s.buf());
        else return zotiFFTInv_PackToR_32f_AC4R(out.ptr(), out.step(), out.ptr(), out.step(), s.sp(), s.buf());
    };
    ASSERT_EQ(inv(), StatusOk);
    const double back = double(W) * H * scF * scI;
    for (int k = 0; k < K; ++k) {
        double worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) worst = std::max(worst, std::fabs(out.at(x, y, k) - pix[k][y * W + x] * back));
        EXPECT_LE(worst, 3 * bound * std::sqrt(double(W) * H) * std::max(scF * scI, 1.0 / (W * H)))
            << "inverse " << what << " channel " << k;
    }
    if (P == 4 && K == 3)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ASSERT_EQ(out.at(x, y, 3), alpha[y * W + x]) << what;
    EXPECT_TRUE(out.guards_intact());
}

TEST(Fft2dReal, EveryLayoutMatchesThePackedSpectrum) {
    auto rng = zt::seeded_rng("fft2d real");
    for (const Orders& o : kOrders)
        for (int flag : {1, 2, 4, 8})
            for (int inPlace = 0; inPlace < 2; ++inPlace) {
                realCase<1, 1>(o, flag, inPlace, rng);
                realCase<3, 3>(o, flag, inPlace, rng);
                realCase<4, 4>(o, flag, inPlace, rng);
                realCase<4, 3>(o, flag, inPlace, rng);
            }
}

// Both sides above the block thresholds: blocks of eight pairs (one channel) and two-pair blocks
// (three and four channels) give the packed spectrum too.
TEST(Fft2dReal, LargeImagesUseTheBlockedColumnPasses) {
    auto rng = zt::seeded_rng("fft2d real large");
    realCase<1, 1>({9, 9}, 2, false, rng);
    realCase<4, 3>({8, 8}, 1, true, rng);
}

TEST(Fft2dReal, TwoByTwoAndImpulse) {
    Spec2 s(1, 1, 8, true);
    float x[4] = {1, 2, 4, 8}, p[4];
    ASSERT_EQ(zotiFFTFwd_RToPack_32f_C1R(x, 8, p, 8, s.sp(), s.buf()), StatusOk);
    EXPECT_EQ(p[0], 15.0f);
    EXPECT_EQ(p[1], (1.0f - 2.0f) + (4.0f - 8.0f));
    EXPECT_EQ(p[2], (1.0f + 2.0f) - (4.0f + 8.0f));
    EXPECT_EQ(p[3], (1.0f - 2.0f) - (4.0f - 8.0f));
    Spec2 s4(2, 2, 8, true);
    float im[16] = {1}, q[16];
    ASSERT_EQ(zotiFFTFwd_RToPack_32f_C1R(im, 16, q, 16, s4.sp(), s4.buf()), StatusOk);
    const int ones[16] = {1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(q[i], float(ones[i])) << i;
}

// --- DCT ---

std::vector<double> dct2(const std::vector<double>& f, int W, int H, bool inverse) {
    auto a = [](int k, int n) { return k == 0 ? std::sqrt(1.0 / n) : std::sqrt(2.0 / n); };
    auto c = [](int i, int k, int n) { return std::cos(kPi * double((2 * i + 1) * k % (4 * n)) / (2.0 * n)); };
    // Output p of the one-dimensional transform of the n values v[0], v[stride], ...
    auto dct1 = [&](const double* v, int stride, int n, int p) {
        double s = 0;
        for (int q = 0; q < n; ++q)
            s += inverse ? a(q, n) * v[q * stride] * c(p, q, n) : a(p, n) * v[q * stride] * c(q, p, n);
        return s;
    };
    std::vector<double> t(f.size()), g(f.size());
    for (int y = 0; y < H; ++y)
        for (int p = 0; p < W; ++p) t[y * W + p] = dct1(&f[size_t(y) * W], 1, W, p);
    for (int p = 0; p < H; ++p)
        for (int x = 0; x < W; ++x) g[p * W + x] = dct1(&t[size_t(x)], W, H, p);
    return g;
}

struct DctSpec {
    std::vector<zot8u> spec, init, work;
    StatusCode st;
    DctSpec(int W, int H, bool inverse) {
        int s, i, w;
        st = inverse ? zotiDCTInvGetSize_32f({W, H}, &s, &i, &w) : zotiDCTFwdGetSize_32f({W, H}, &s, &i, &w);
        if (st) return;
        spec.assign(s + 2, 0);
        init.assign(i + 2, 0);
        work.assign(w + 2, 0);
        st = inverse ? zotiDCTInvInit_32f(spec.data() + 2, {W, H}, i ? init.data() + 2 : nullptr)
                     : zotiDCTFwdInit_32f(spec.data() + 2, {W, H}, i ? init.data() + 2 : nullptr);
    }
    const DctSpec2D* sp() const { return reinterpret_cast<const DctSpec2D*>(spec.data() + 2); }
    zot8u* buf() { return work.data() + 2; }
};

// The FFT's and the DCT's headers (56 and 40 bytes at the block's first 64-byte boundary) are
// checked again at every call, also right after a call that accepted them: each byte changed in
// turn is refused and accepted again once put back, and the same bytes at another 64-byte
// boundary are refused (the check word covers the header's address and bytes).
TEST(Spec2dHeaders, EveryCallChecksTheHeaderBytesAndAddress) {
    Spec2 fc(3, 2, 8, false);
    DctSpec d(8, 9, false), d8(8, 8, false);
    ASSERT_EQ(fc.st | d.st | d8.st, StatusOk);
    std::vector<float> a(2 * 8 * 9, 1.0f), b(a.size());
    struct Case {
        const char* what;
        std::vector<zot8u>* block;
        std::size_t bytes;
        std::function<StatusCode(const void*)> run;
    };
    const Case cases[] = {
        {"fft 8x4", &fc.spec, 56, [&](const void* sp) {
             return zotiFFTFwd_CToC_32fc_C1R(reinterpret_cast<const Complex32fc*>(a.data()), 64,
                                             reinterpret_cast<Complex32fc*>(b.data()), 64,
                                             static_cast<const FftSpec2D*>(sp), fc.buf());
         }},
        {"dct 8x9", &d.spec, 40, [&](const void* sp) {
             return zotiDCTFwd_32f_C1R(a.data(), 32, b.data(), 32, static_cast<const DctSpec2D*>(sp), d.buf());
         }},
        {"dct 8x8", &d8.spec, 40, [&](const void* sp) {
             return zotiDCTFwd_32f_C1R(a.data(), 32, b.data(), 32, static_cast<const DctSpec2D*>(sp), d8.buf());
         }},
    };
    for (const Case& c : cases) {
        const void* sp = c.block->data() + (c.block == &fc.spec ? 1 : 2);
        auto* h = reinterpret_cast<zot8u*>((reinterpret_cast<std::uintptr_t>(sp) + 63) & ~std::uintptr_t(63));
        for (std::size_t i = 0; i < c.bytes; ++i) {
            ASSERT_EQ(c.run(sp), StatusOk) << c.what << " byte " << i;
            h[i] ^= 0x10;
            EXPECT_EQ(c.run(sp), StatusSpecMismatch) << c.what << " byte " << i;
            h[i] ^= 0x10;
        }
        EXPECT_EQ(c.run(sp), StatusOk) << c.what;
        std::vector<zot8u> moved(c.bytes + 128);
        auto* at = reinterpret_cast<zot8u*>((reinterpret_cast<std::uintptr_t>(moved.data()) + 63) & ~std::uintptr_t(63));
        std::memcpy(at, h, c.bytes);
        EXPECT_EQ(c.run(at), StatusSpecMismatch) << c.what;
        EXPECT_EQ(c.run(sp), StatusOk) << c.what;
    }
    // each of the three in turn, twice
    for (int k = 0; k < 6; ++k) {
        const Case& c = cases[k % 3];
        EXPECT_EQ(c.run(c.block->data() + (c.block == &fc.spec ? 1 : 2)), StatusOk) << c.what;
    }
}

TEST(Dct2dSpec, SizesAndStatuses) {
    int s, i, w;
    ASSERT_EQ(zotiDCTFwdGetSize_32f({8, 8}, &s, &i, &w), StatusOk);
    EXPECT_EQ(s, 128);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(w, 1088);
    EXPECT_EQ(zotiDCTFwdGetSize_32f({0, 8}, nullptr, &i, &w), StatusNullPointer);
    EXPECT_EQ(zotiDCTFwdGetSize_32f({0, 8}, &s, &i, &w), StatusBadSize);
    EXPECT_EQ(zotiDCTInvGetSize_32f({(1 << 25) + 1, 2}, &s, &i, &w), StatusBadSize);
    ASSERT_EQ(zotiDCTFwdGetSize_32f({35, 20}, &s, &i, &w), StatusOk);
    EXPECT_EQ(i, 0);
    std::vector<zot8u> m(1 << 18);
    EXPECT_EQ(zotiDCTFwdInit_32f(nullptr, {0, 0}, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiDCTFwdInit_32f(m.data(), {3, 0}, nullptr), StatusBadSize);
    EXPECT_EQ(zotiDCTFwdInit_32f(m.data(), {35, 20}, nullptr), StatusOk);
    EXPECT_EQ(zotiDCTFwdInit_32f(m.data(), {8, 8}, nullptr), StatusOk);
    EXPECT_EQ(zotiDCTFwdInit_32f(m.data(), {2050, 3}, nullptr), StatusNullPointer);  // 2050 needs it
    DctSpec f(8, 9, false), in(8, 9, true);
    float a[72] = {}, b[72];
    EXPECT_EQ(zotiDCTFwd_32f_C1R(a, 32, b, 32, in.sp(), f.buf()), StatusSpecMismatch);
    EXPECT_EQ(zotiDCTInv_32f_C4R(a, 32, b, 32, f.sp(), nullptr), StatusNullPointer);  // buffer first
    EXPECT_EQ(zotiDCTInv_32f_C3R(a, 32, b, 32, f.sp(), nullptr), StatusSpecMismatch);
    EXPECT_EQ(zotiDCTFwd_32f_C1R(a, 0, b, 32, f.sp(), f.buf()), StatusBadStep);
    EXPECT_EQ(zotiDCTFwd_32f_AC4R(nullptr, 32, b, 32, f.sp(), f.buf()), StatusNullPointer);
    EXPECT_EQ(zotiDCTFwd_32f_C1R(a, 32, b, 32, f.sp(), nullptr), StatusNullPointer);
}

template <int P, int K>
void dctCase(int W, int H, bool inverse, std::mt19937_64& rng) {
    DctSpec s(W, H, inverse);
    ASSERT_EQ(s.st, StatusOk) << W << "x" << H;
    zt::Image<float> src(W, H, P), dst(W, H, P);
    src.fill_random(rng, -1.0, 1.0);
    dst.fill_random(rng, -1.0, 1.0);
    std::vector<float> before = dst.pixels();
    StatusCode st;
    auto fn = inverse ? (P == 1 ? zotiDCTInv_32f_C1R : P == 3 ? zotiDCTInv_32f_C3R : K == 4 ? zotiDCTInv_32f_C4R : zotiDCTInv_32f_AC4R)
                      : (P == 1 ? zotiDCTFwd_32f_C1R : P == 3 ? zotiDCTFwd_32f_C3R : K == 4 ? zotiDCTFwd_32f_C4R : zotiDCTFwd_32f_AC4R);
    st = fn(src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf());
    ASSERT_EQ(st, StatusOk);
    for (int k = 0; k < K; ++k) {
        std::vector<double> f(std::size_t(W) * H);
        double n2 = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n2 += (f[y * W + x] = src.at(x, y, k)) * f[y * W + x];
        const std::vector<double> g = dct2(f, W, H, inverse);
        const double bound = 8.0 * (std::log2(double(W) * H) + 1) * kEps * std::sqrt(n2);
        double worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) worst = std::max(worst, std::fabs(dst.at(x, y, k) - g[y * W + x]));
        EXPECT_LE(worst, bound) << W << "x" << H << " P " << P << " K " << K << " inverse " << inverse;
    }
    if (K == 3 && P == 4)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ASSERT_EQ(dst.at(x, y, 3), before[(std::size_t(y) * W + x) * 4 + 3]);
    EXPECT_TRUE(dst.guards_intact());
}

// The orthonormal 8x8 DCT of one block in long double: F(u, v) = a(u) a(v) sum f(x, y)
// cos(pi (2x+1) u / 16) cos(pi (2y+1) v / 16) with a(0) = sqrt(1/8), a(k) = 1/2 (x the row), and
// its inverse f(x, y) = sum a(u) a(v) F(u, v) cos(..) cos(..).
std::array<long double, 64> dct8Long(const float* in, bool inverse) {
    const long double pi = std::acos(-1.0L);
    auto a = [](int k) { return k == 0 ? std::sqrt(1.0L / 8) : 0.5L; };
    auto c = [&](int i, int k) { return std::cos(pi * ((2 * i + 1) * k) / 16); };
    std::array<long double, 64> out{};
    for (int p = 0; p < 8; ++p)
        for (int q = 0; q < 8; ++q) {
            long double s = 0;
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j)
                    s += inverse ? a(i) * a(j) * in[8 * i + j] * c(p, i) * c(q, j)
                                 : a(p) * a(q) * in[8 * i + j] * c(i, p) * c(j, q);
            out[8 * p + q] = s;
        }
    return out;
}

// An 8x8 specification runs the 8x8 block kernels: each transformed channel of the image holds
// exactly the bytes that zotiDCT8x8Fwd_32f_C1 / zotiDCT8x8Inv_32f_C1 give for that channel's
// block, for dense, padded and misaligned rows; both are within 16 single-precision roundings of
// the block's L2 norm (which bounds every coefficient of an orthonormal transform) of the
// long-double transform; AC4 alpha stays as it was.
template <int P, int K>
void dct8Case(bool inverse, const zt::Layout& lay, std::mt19937_64& rng) {
    DctSpec s(8, 8, inverse);
    ASSERT_EQ(s.st, StatusOk);
    zt::Image<float> src(8, 8, P, lay), dst(8, 8, P, lay);
    src.fill_random(rng, -300.0, 300.0);
    dst.fill_random(rng, -1.0, 1.0);
    const std::vector<float> before = dst.pixels();
    auto fn = inverse ? (P == 1 ? zotiDCTInv_32f_C1R : P == 3 ? zotiDCTInv_32f_C3R : K == 4 ? zotiDCTInv_32f_C4R : zotiDCTInv_32f_AC4R)
                      : (P == 1 ? zotiDCTFwd_32f_C1R : P == 3 ? zotiDCTFwd_32f_C3R : K == 4 ? zotiDCTFwd_32f_C4R : zotiDCTFwd_32f_AC4R);
    ASSERT_EQ(fn(src.ptr(), src.step(), dst.ptr(), dst.step(), s.sp(), s.buf()), StatusOk);
    for (int k = 0; k < K; ++k) {
        float blk[64], want[64];
        double n2 = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                blk[8 * y + x] = src.at(x, y, k);
                n2 += double(blk[8 * y + x]) * blk[8 * y + x];
            }
        ASSERT_EQ((inverse ? zotiDCT8x8Inv_32f_C1 : zotiDCT8x8Fwd_32f_C1)(blk, want), StatusOk);
        const std::array<long double, 64> ref = dct8Long(blk, inverse);
        const double bound = 16 * kEps * std::sqrt(n2);
        int differ = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const float got = dst.at(x, y, k);
                differ += std::memcmp(&got, &want[8 * y + x], 4) != 0;
                EXPECT_LE(std::fabs(double(got - ref[8 * y + x])), bound) << x << "," << y;
                EXPECT_LE(std::fabs(double(want[8 * y + x] - ref[8 * y + x])), bound) << x << "," << y;
            }
        EXPECT_EQ(differ, 0) << "P " << P << " K " << K << " channel " << k << " inverse " << inverse
                             << " step " << src.step();
    }
    if (K == 3 && P == 4)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.at(x, y, 3), before[(std::size_t(y) * 8 + x) * 4 + 3]);
    EXPECT_TRUE(dst.guards_intact());
}

TEST(Dct2d, EightByEightIsTheBlockKernelByteForByte) {
    auto rng = zt::seeded_rng("dct2d 8x8");
    const zt::Layout layouts[] = {{0, 0, 1, 0}, {32, 40, 1, 0}, {4, 12, 2, 2}};
    for (const zt::Layout& lay : layouts)
        for (int inverse = 0; inverse < 2; ++inverse)
            for (int t = 0; t < 4; ++t) {
                dct8Case<1, 1>(inverse, lay, rng);
                dct8Case<3, 3>(inverse, lay, rng);
                dct8Case<4, 4>(inverse, lay, rng);
                dct8Case<4, 3>(inverse, lay, rng);
            }
}

TEST(Dct2d, EveryLayoutMatchesTheDefinition) {
    auto rng = zt::seeded_rng("dct2d");
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {8, 8}, {8, 9}, {9, 8}, {3, 4},
                            {17, 36}, {16, 16}, {130, 129}, {131, 20}};
    for (auto& sz : sizes)
        for (int inverse = 0; inverse < 2; ++inverse) {
            dctCase<1, 1>(sz[0], sz[1], inverse, rng);
            dctCase<3, 3>(sz[0], sz[1], inverse, rng);
            dctCase<4, 4>(sz[0], sz[1], inverse, rng);
            dctCase<4, 3>(sz[0], sz[1], inverse, rng);
        }
}

}  // namespace
