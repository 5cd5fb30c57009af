// The one-dimensional DFT of any length against a direct transform in double precision.
//
// Reference: X[k] = sum_n x[n] exp(-+2 pi i ((n k) mod N) / N) in double, the angle reduced in
// integers first. Bound: every output within 4e-7 * (2 + log2 N) * ||x||_2 of it (the spectrum's
// outputs have size about ||x||_2; a transform of single-precision stages adds a few roundings
// per stage, the chirp convolution two nested transforms of length M < 4N).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "transform/dft/dft.h"
#include "transform/dft/methods.h"
#include "transform/dft/tables.h"
#include "support/nan_order.h"

namespace {

namespace d = zot::dft;
using cd = std::complex<double>;

std::vector<cd> ref_dft(const std::vector<cd>& x, int sign) {
    const std::int64_t n = static_cast<std::int64_t>(x.size());
    std::vector<cd> y(n, cd(NAN, NAN));
    // above 2500 points a sample of the outputs: the first and last 8 and every 37th
    for (std::int64_t k = 0; k < n; ++k) {
        if (n > 2500 && k >= 8 && k < n - 8 && k % 37 != 0) continue;
        cd s = 0;
        for (std::int64_t j = 0; j < n; ++j) {
            double a = 2.0 * M_PI * static_cast<double>((j * k) % n) / static_cast<double>(n);
            s += x[j] * cd(std::cos(a), sign * std::sin(a));
        }
        y[k] = s;
    }
    return y;
}

// A specification with its blocks, built through the size query.
struct Dft {
    bool real;
    int n;
    std::vector<std::uint8_t> spec, initbuf, work;
    int sb = 0, ib = 0, wb = 0;
    StatusCode st;
    Dft(bool r, int len, int flag = 8, int offset = 0) : real(r), n(len) {
        st = d::get_size(real, n, flag, 0, &sb, &ib, &wb);
        if (st != StatusOk) return;
        spec.assign(sb + offset, 0xCD);
        initbuf.assign(ib + offset, 0xCD);
        work.assign(wb + offset, 0xCD);
        st = d::init(real, n, flag, 0, spec.data() + offset, ib ? initbuf.data() + offset : nullptr);
        block = spec.data() + offset;
        wp = wb ? work.data() + offset : nullptr;
    }
    const std::uint8_t* block = nullptr;
    std::uint8_t* wp = nullptr;
    const d::DftSpec1D* hdr() const { return d::spec_of(block); }
};

double bound(int n, double norm) { return 4e-7 * (2 + std::log2(double(n))) * norm; }

std::vector<cd> random_signal(int n, std::mt19937& g, bool real) {
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    std::vector<cd> x(n);
    for (auto& v : x) v = real ? cd(u(g), 0) : cd(u(g), u(g));
    return x;
}

double norm2(const std::vector<cd>& x) {
    double s = 0;
    for (auto& v : x) s += std::norm(v);
    return std::sqrt(s);
}

// Expected normalisation of a direction for a flag.
double factor_of(int flag, int n, bool inverse) {
    if (flag == 4) return 1.0 / std::sqrt(double(n));
    if (flag == 1 && !inverse) return 1.0 / n;
    if (flag == 2 && inverse) return 1.0 / n;
    return 1.0;
}

// Runs complex forward and inverse of one length against the reference; returns false on a
// mismatch (with a message).
void check_complex(int n, int flag, std::mt19937& g) {
    Dft t(false, n, flag, 3 * 8);
    ASSERT_EQ(t.st, StatusOk) << n;
    auto x = random_signal(n, g, false);
    const double nx = norm2(x);
    for (int inverse = 0; inverse < 2; ++inverse) {
        std::vector<Complex32fc> src(n), dst(n + 4);
        for (int k = 0; k < n; ++k) src[k] = {float(x[k].real()), float(x[k].imag())};
        for (int k = 0; k < 4; ++k) dst[n + k] = {1234.f, 1234.f};
        StatusCode st = inverse ? d::inv_c(src.data(), dst.data(), t.block, t.wp)
                                : d::fwd_c(src.data(), dst.data(), t.block, t.wp);
        ASSERT_EQ(st, StatusOk) << n;
        std::vector<cd> xs(n);
        for (int k = 0; k < n; ++k) xs[k] = cd(src[k].re, src[k].im);
        auto y = ref_dft(xs, inverse ? 1 : -1);
        const double f = factor_of(flag, n, inverse);
        double worst = 0;
        for (int k = 0; k < n; ++k)
            if (!std::isnan(y[k].real()))
                worst = std::max(worst, std::abs(cd(dst[k].re, dst[k].im) - f * y[k]));
        ASSERT_LE(worst, bound(n, nx) * std::max(f, 1e-30) + 1e-30)
            << "complex n=" << n << " flag=" << flag << " inverse=" << inverse;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(dst[n + k].re, 1234.f) << n;
        // in place gives the same bits
        std::vector<Complex32fc> io = src;
        st = inverse ? d::inv_c(io.data(), io.data(), t.block, t.wp)
                     : d::fwd_c(io.data(), io.data(), t.block, t.wp);
        ASSERT_EQ(st, StatusOk);
        ASSERT_EQ(0, std::memcmp(io.data(), dst.data(), sizeof(Complex32fc) * n)) << "in place " << n;
    }
}

// Pack layout of a real spectrum from its full complex spectrum.
std::vector<double> pack(const std::vector<cd>& X) {
    const int n = static_cast<int>(X.size());
    std::vector<double> f(n);
    f[0] = X[0].real();
    for (int k = 1; 2 * k < n; ++k) f[2 * k - 1] = X[k].real(), f[2 * k] = X[k].imag();
    if (n % 2 == 0 && n >= 2) f[n - 1] = X[n / 2].real();
    return f;
}

void check_real(int n, int flag, std::mt19937& g) {
    Dft t(true, n, flag, 5 * 4);
    ASSERT_EQ(t.st, StatusOk) << n;
    auto x = random_signal(n, g, true);
    const double nx = norm2(x);
    // forward: real samples to the Pack layout
    std::vector<float> src(n), dst(n + 4, 1234.f);
    for (int k = 0; k < n; ++k) src[k] = float(x[k].real());
    ASSERT_EQ(d::fwd_r(src.data(), dst.data(), t.block, t.wp), StatusOk);
    auto X = ref_dft(x, -1);
    auto want = pack(X);
    double ff = factor_of(flag, n, false), worst = 0;
    for (int k = 0; k < n; ++k)
        if (!std::isnan(want[k])) worst = std::max(worst, std::abs(dst[k] - ff * want[k]));
    ASSERT_LE(worst, bound(n, nx) * ff) << "real forward n=" << n << " flag=" << flag;
    for (int k = 0; k < 4; ++k) ASSERT_EQ(dst[n + k], 1234.f);
    std::vector<float> io = src;
    ASSERT_EQ(d::fwd_r(io.data(), io.data(), t.block, t.wp), StatusOk);
    ASSERT_EQ(0, std::memcmp(io.data(), dst.data(), 4 * n)) << "real forward in place " << n;

    // inverse: a Pack spectrum of a random Hermitian spectrum to real samples
    auto h = random_signal(n, g, false);
    h[0] = cd(h[0].real(), 0);
    if (n % 2 == 0) h[n / 2] = cd(h[n / 2].real(), 0);
    for (int k = 1; 2 * k < n; ++k) h[n - k] = std::conj(h[k]);
    std::vector<float> spec(n), out(n + 4, 1234.f);
    auto p = pack(h);
    for (int k = 0; k < n; ++k) spec[k] = float(p[k]);
    h[0] = cd(spec[0], 0);   // the spectrum as the floats hold it
    for (int k = 1; 2 * k < n; ++k) {
        h[k] = cd(spec[2 * k - 1], spec[2 * k]);
        h[n - k] = std::conj(h[k]);
    }
    if (n % 2 == 0 && n >= 2) h[n / 2] = cd(spec[n - 1], 0);
    ASSERT_EQ(d::inv_r(spec.data(), out.data(), t.block, t.wp), StatusOk);
    auto y = ref_dft(h, 1);
    double fi = factor_of(flag, n, true);
    worst = 0;
    for (int k = 0; k < n; ++k)
        if (!std::isnan(y[k].real())) worst = std::max(worst, std::abs(out[k] - fi * y[k].real()));
    ASSERT_LE(worst, bound(n, norm2(h)) * fi) << "real inverse n=" << n << " flag=" << flag;
    for (int k = 0; k < 4; ++k) ASSERT_EQ(out[n + k], 1234.f);
    io = spec;
    ASSERT_EQ(d::inv_r(io.data(), io.data(), t.block, t.wp), StatusOk);
    ASSERT_EQ(0, std::memcmp(io.data(), out.data(), 4 * n)) << "real inverse in place " << n;
}

const int kFlags[4] = {8, 1, 2, 4};

TEST(Dft, EveryLengthTo300AgainstDirectDouble) {
    std::mt19937 g(20261227);
    for (int n = 1; n <= 300; ++n) {
        const int flag = kFlags[n % 4];
        check_complex(n, flag, g);
        check_real(n, flag, g);
        if (HasFatalFailure()) return;
    }
}

TEST(Dft, LargeLengthsOfEveryMethod) {
    std::mt19937 g(7);
    // 1000, 1080, 1920, 1155 and 2310 (prime-factor, the latter with a stage of its own above
    // 2000 values), 19392 (a factor 101), 2048 (power of two), 3127 = 53 * 59 and the primes
    // 4093, 4099 (chirp), 1009 with an odd real length, 2 * 1009 (chirp on the half length)
    for (int n : {1000, 1080, 1920, 1155, 2310, 2048, 3127, 4093, 4099, 1009, 2018, 19392}) {
        check_complex(n, kFlags[n % 4], g);
        check_real(n, kFlags[(n + 1) % 4], g);
        if (HasFatalFailure()) return;
    }
}

// The forward real transform of even length writes its Pack layout at any float of a 32-byte
// block: destinations at the 8 float offsets (the moves of the Perm layout into Pack start at
// a 32-byte boundary and end by overlapping ones, so each offset splits the row differently),
// out of place and in place, lengths from just past the fixed kernels to past a few whole
// blocks of 32 floats and three long ones. Expected: the Pack layout of the double reference
// within the bound above, the four floats on either side untouched, and in place the bits of
// out of place.
TEST(Dft, RealForwardPackAtEveryFloatOffset) {
    std::mt19937 g(4343);
    std::vector<int> lengths;
    for (int n = 18; n <= 100; n += 2) lengths.push_back(n);
    for (int n : {126, 128, 130, 1024, 1080, 1920}) lengths.push_back(n);
    for (int n : lengths) {
        const int flag = kFlags[(n / 2) % 4];
        Dft t(true, n, flag);
        ASSERT_EQ(t.st, StatusOk) << n;
        auto x = random_signal(n, g, true);
        const auto want = pack(ref_dft(x, -1));
        const double f = factor_of(flag, n, false), tol = bound(n, norm2(x)) * f;
        std::vector<float> src(n);
        for (int k = 0; k < n; ++k) src[k] = float(x[k].real());
        std::vector<float> area(n + 64);
        float* const base = reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(area.data()) + 31) & ~std::uintptr_t(31)) + 8;
        for (int off = 0; off < 8; ++off) {
            float* dst = base + off;
            std::fill(area.begin(), area.end(), 1234.f);
            ASSERT_EQ(d::fwd_r(src.data(), dst, t.block, t.wp), StatusOk);
            double worst = 0;
            for (int k = 0; k < n; ++k) worst = std::max(worst, std::abs(dst[k] - f * want[k]));
            ASSERT_LE(worst, tol) << "n=" << n << " offset " << off;
            for (int k = 1; k <= 4; ++k) {
                ASSERT_EQ(dst[-k], 1234.f) << "n=" << n << " offset " << off;
                ASSERT_EQ(dst[n - 1 + k], 1234.f) << "n=" << n << " offset " << off;
            }
            const std::vector<float> out(dst, dst + n);
            std::copy(src.begin(), src.end(), dst);
            ASSERT_EQ(d::fwd_r(dst, dst, t.block, t.wp), StatusOk);
            ASSERT_EQ(0, std::memcmp(dst, out.data(), 4 * std::size_t(n))) << "in place n=" << n << " offset " << off;
            ASSERT_EQ(dst[-1], 1234.f);
            ASSERT_EQ(dst[n], 1234.f);
        }
    }
}

// The symmetric-pair kernels (odd primes up to 13, the direct method) and the chirp convolution
// compute the inverse as the forward with its outputs 1 .. N-1 mirrored: the same bits.
TEST(Dft, InverseIsTheMirroredForward) {
    std::mt19937 g(3);
    for (int n : {3, 5, 7, 11, 13, 17, 19, 47, 53, 101, 4093}) {
        Dft t(false, n);
        ASSERT_EQ(t.st, StatusOk);
        auto x = random_signal(n, g, false);
        std::vector<Complex32fc> src(n), f(n), i(n);
        for (int k = 0; k < n; ++k) src[k] = {float(x[k].real()), float(x[k].imag())};
        ASSERT_EQ(d::fwd_c(src.data(), f.data(), t.block, t.wp), StatusOk);
        ASSERT_EQ(d::inv_c(src.data(), i.data(), t.block, t.wp), StatusOk);
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(i[k].re, f[(n - k) % n].re) << n << " " << k;
            ASSERT_EQ(i[k].im, f[(n - k) % n].im) << n << " " << k;
        }
    }
}

// A unit impulse at 0 gives ones everywhere on every method, and the real Pack layout then
// reads 1, 1, 0, 1, 0, .. (and 1 last for even N).
TEST(Dft, ImpulseGivesOnes) {
    for (int n : {1, 2, 3, 6, 9, 12, 15, 16, 17, 24, 34, 60, 64, 212, 1155}) {
        Dft c(false, n), r(true, n);
        ASSERT_EQ(c.st, StatusOk);
        std::vector<Complex32fc> src(n, Complex32fc{0, 0}), dst(n);
        src[0] = {1, 0};
        ASSERT_EQ(d::fwd_c(src.data(), dst.data(), c.block, c.wp), StatusOk);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(dst[k].re, 1.0, 1e-6) << n << " " << k;
            EXPECT_NEAR(dst[k].im, 0.0, 1e-6) << n << " " << k;
        }
        std::vector<float> rs(n, 0.f), rd(n);
        rs[0] = 1;
        ASSERT_EQ(d::fwd_r(rs.data(), rd.data(), r.block, r.wp), StatusOk);
        for (int k = 0; k < n; ++k) {
            const double want = (k == 0 || k % 2 == 1 || (n % 2 == 0 && k == n - 1)) ? 1.0 : 0.0;
            EXPECT_NEAR(rd[k], want, 1e-6) << n << " " << k;
        }
    }
}

// ---- the inner twiddles of the composed lengths in every rounding ------------------------------

// A float rounding of the double x (exact: a product of two floats, or such a product plus a
// float of nearby size) in the rounding `mode`.
float rounded(double x, int mode) {
    float f = static_cast<float>(x);   // to nearest (the test runs in round to nearest)
    const bool down = mode == FE_DOWNWARD || (mode == FE_TOWARDZERO && x > 0);
    const bool up = mode == FE_UPWARD || (mode == FE_TOWARDZERO && x < 0);
    if (down && static_cast<double>(f) > x) f = std::nextafter(f, -INFINITY);
    if (up && static_cast<double>(f) < x) f = std::nextafter(f, INFINITY);
    return f;
}

// The lengths 9, 10, 12, 14 and 15 run as f x m (f = 3, 5, 3, 7, 3): m-point transforms of the
// rows x[r + f j], then radix f over row r times w^(r t), w = exp(-+2 pi i/n). An impulse
// x[r] = a + ib (1 <= r < f) leaves its row's transform at a + ib everywhere and every other
// row zero, so output t (1 <= t < m) is the twiddled value itself, the column's sum adding only
// zeros to it. The twiddle with the constants (c, s) of angle 2 pi j/n, j = r t (single-precision
// roundings of cos and sin in double for 2j <= n, the mirror above, quarter turns exact):
//   forward  Re = a c + -(b (-s)), Im = b c + a (-s)
//   inverse  Re = a c + b (-s),    Im = b c + -(a (-s)),
// each product by -s rounded in the current mode, then fused with a c or b c. In the directed
// roundings -(b (-s)) is not b s, so a kernel that took it so is off by an ulp there.
TEST(Dft, InnerTwiddlesOfTheComposedLengthsAsWrittenInEveryRounding) {
    struct Case { int n, f, r; float a, b; };
    const Case cases[] = {
        {9, 3, 1, 201, -77},  {9, 3, 2, -13, 250},  {10, 5, 3, 99, 17},   {12, 3, 1, 7, -240},
        {12, 3, 2, -255, 101}, {14, 7, 2, 33, 181}, {14, 7, 5, 143, -61}, {14, 7, 6, -5, 222},
        {15, 3, 1, 187, 3},   {15, 3, 2, -119, -209},
    };
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    for (const Case& c : cases) {
        Dft t(false, c.n);
        ASSERT_EQ(t.st, StatusOk);
        const int m = c.n / c.f;
        for (int mode : modes)
            for (bool inverse : {false, true}) {
                std::vector<Complex32fc> src(c.n, Complex32fc{0, 0}), dst(c.n);
                src[c.r] = {c.a, c.b};
                const int was = std::fegetround();
                std::fesetround(mode);
                const StatusCode st = inverse ? d::inv_c(src.data(), dst.data(), t.block, t.wp)
                                              : d::fwd_c(src.data(), dst.data(), t.block, t.wp);
                std::fesetround(was);
                ASSERT_EQ(st, StatusOk);
                for (int k = 1; k < m; ++k) {
                    const int j = c.r * k, q = 2 * j <= c.n ? j : c.n - j;
                    const double angle = 6.283185307179586 * q / c.n;
                    double cs = static_cast<float>(std::cos(angle)), sn = static_cast<float>(std::sin(angle));
                    if (4 * q == c.n) cs = 0, sn = 1;
                    if (2 * q == c.n) cs = -1, sn = 0;
                    if (q != j) sn = -sn;
                    const double pb = rounded(double(c.b) * -sn, mode), pa = rounded(double(c.a) * -sn, mode);
                    const float re = rounded(double(c.a) * cs + (inverse ? pb : -pb), mode);
                    const float im = rounded(double(c.b) * cs + (inverse ? -pa : pa), mode);
                    const std::string what = std::to_string(c.n) + " impulse at " + std::to_string(c.r) +
                                             (inverse ? " inverse" : " forward") + " rounding " +
                                             std::to_string(mode) + " output " + std::to_string(k);
                    EXPECT_EQ(dst[k].re, re) << what;
                    EXPECT_EQ(dst[k].im, im) << what;
                }
            }
    }
}

// ---- method choice and sizes ---------------------------------------------------------------

TEST(Dft, FactorisationRuleAndCanonicalOrder) {
    struct Row {
        int n;
        std::vector<int> raw, canon;
    };
    const Row rows[] = {
        {18, {6, 3}, {3, 6}},
        {20, {4, 5}, {5, 4}},
        {24, {2, 4, 3}, {3, 8}},
        {30, {6, 5}, {5, 6}},
        {34, {2, 17}, {17, 2}},
        {49, {7, 7}, {7, 7}},
        {51, {3, 17}, {3, 17}},
        {60, {4, 3, 5}, {5, 3, 4}},
        {212, {4, 53}, {53, 4}},
        {323, {17, 19}, {17, 19}},
        {1000, {2, 4, 5, 5, 5}, {5, 5, 5, 8}},
        {48, {4, 4, 3}, {3, 16}},
        {1155, {3, 5, 7, 11}, {3, 5, 7, 11}},
        {2310, {6, 5, 7, 11}, {11, 5, 7, 6}},
        {19392, {4, 4, 4, 3, 101}, {101, 4, 3, 16}},
    };
    for (const Row& r : rows) {
        int f[24];
        int c = d::factor(r.n, f);
        ASSERT_EQ(std::vector<int>(f, f + c), r.raw) << r.n;
        c = d::canonical(f, c);
        ASSERT_EQ(std::vector<int>(f, f + c), r.canon) << r.n;
    }
    int f[24];
    for (int n : {17, 53, 106, 3127, 2809}) EXPECT_EQ(d::factor(n, f), 0) << n;
    EXPECT_EQ(d::factor(129140163, f), 17);   // 3^17
}

TEST(Dft, PlanRecordsAndGroupTables) {
    struct Row {
        int n;
        std::vector<unsigned> sub, stride, groups;
        std::vector<int> table;
    };
    const Row rows[] = {
        {1155, {385, 77, 11}, {1, 3, 15}, {1, 3, 15}, {0, 3, 6, 9, 12, 1, 4, 7, 10, 13, 2, 5, 8, 11, 14}},
        {2310, {210, 42, 6}, {1, 11, 55}, {1, 1, 5}, {0, 11, 22, 33, 44}},
        {19392, {192, 48, 16}, {1, 101, 404}, {1, 1, 4}, {0, 101, 202, 303}},
    };
    for (const Row& r : rows) {
        Dft t(false, r.n);
        ASSERT_EQ(t.st, StatusOk);
        const d::DftSpec1D* s = t.hdr();
        ASSERT_EQ(s->primeFact, 1u);
        const int stages = s->lastStage + 1;
        ASSERT_EQ(size_t(stages), r.sub.size()) << r.n;
        for (int i = 0; i < stages; ++i) {
            EXPECT_EQ(s->stages[i].subLength, r.sub[i]) << r.n << " stage " << i;
            EXPECT_EQ(s->stages[i].stride, r.stride[i]) << r.n << " stage " << i;
            EXPECT_EQ(s->stages[i].groupCount, r.groups[i]) << r.n << " stage " << i;
        }
        EXPECT_EQ(std::vector<int>(s->groupBase, s->groupBase + r.table.size()), r.table) << r.n;
    }
    // one direct table of 17 serves the stage and the innermost length of 289 = 17 * 17
    Dft t(false, 289);
    ASSERT_EQ(t.st, StatusOk);
    EXPECT_NE(t.hdr()->stages[0].factorTable, nullptr);
    EXPECT_EQ(t.hdr()->stages[0].factorTable, t.hdr()->stages[1].factorTable);
}

TEST(Dft, MethodChoiceAndSizes) {
    struct Row {
        bool real;
        int n;
        int spec, init, work;   // -1: not checked
        int method;             // 0 small, 1 prime-factor, 2 direct, 3 chirp, 4 nested FFT
        int workBytes;          // the header's, -1 not checked
    };
    const Row rows[] = {
        {false, 1, 832, 0, 0, 0, 0},        {true, 16, 832, 0, 0, 0, 0},
        {false, 17, 1152, 256, 256, 2, 200}, {true, 34, -1, -1, -1, 2, 8 * 17 + 64},
        {true, 17, -1, -1, -1, 2, 4 * 17 + 64},
        {true, 24, 960, 256, 0, 0, 0},      {false, 51, -1, -1, -1, 1, -1},
        {false, 53, -1, -1, -1, 3, -1},     {false, 106, -1, -1, -1, 3, -1},
        {true, 106, -1, -1, -1, 3, -1},     {false, 212, -1, -1, -1, 1, (212 + 212) * 8 + 128},
        {false, 3127, -1, -1, -1, 3, -1},   {false, 60, -1, -1, -1, 1, (60 * 8) + 128},
        {false, 32, 1088, 0, 0, 4, 0},      {true, 64, -1, -1, -1, 4, -1},
        {false, 53, 4672, 2880, 3456, 3, 2176},
    };
    for (const Row& r : rows) {
        Dft t(r.real, r.n);
        ASSERT_EQ(t.st, StatusOk) << r.n;
        if (r.spec >= 0) {
            EXPECT_EQ(t.sb, r.spec) << r.n;
            EXPECT_EQ(t.ib, r.init) << r.n;
            EXPECT_EQ(t.wb, r.work) << r.n;
        }
        const d::DftSpec1D* s = t.hdr();
        int method = s->isPowerOfTwo ? 4 : s->primeFact ? 1 : s->directTable ? 2 : s->convSpec ? 3 : 0;
        EXPECT_EQ(method, r.method) << r.n;
        if (r.workBytes >= 0) EXPECT_EQ(s->workBytes, r.workBytes) << r.n;
        EXPECT_EQ(s->id, r.real ? 15u : 13u);
    }
    // chirp lengths: 2L-1 up to 8192 from the table of 2^j (1, 9/8, 5/4, 3/2, 25/16), then powers
    // of two
    struct C { int L, M; };
    for (C c : {C{51, 128}, C{53, 128}, C{73, 160}, C{4093, 8192}, C{4097, 16384}})
        EXPECT_EQ(d::conv_length(c.L), c.M) << c.L;
    for (int L : {53, 73, 4093, 4097}) {
        Dft t(false, L);
        ASSERT_EQ(t.st, StatusOk);
        const d::DftSpec1D* s = t.hdr();
        ASSERT_NE(s->convSpec, nullptr) << L;
        EXPECT_EQ(s->convLength, d::conv_length(L));
        EXPECT_EQ(s->workBytes, s->convSpec->workBytes + 64 + 8 * s->convLength) << L;
    }
}

TEST(Dft, Normalisation) {
    struct Row { int flag; unsigned fwd, inv; float scale; };
    const Row rows[] = {{8, 0, 0, 0.0f}, {1, 1, 0, 1.0f / 60}, {2, 0, 1, 1.0f / 60},
                        {4, 1, 1, float(1.0 / std::sqrt(60.0))}};
    for (const Row& r : rows) {
        Dft t(false, 60, r.flag);
        ASSERT_EQ(t.st, StatusOk);
        EXPECT_EQ(t.hdr()->fwdNormalize, r.fwd);
        EXPECT_EQ(t.hdr()->invNormalize, r.inv);
        EXPECT_EQ(t.hdr()->scale, r.scale);
    }
    Dft t(false, 16, 4);
    EXPECT_EQ(t.hdr()->scale, 0.25f);
}

// ---- statuses in their order ------------------------------------------------------------------

TEST(Dft, SizeQueryStatuses) {
    int s = 7, i = 7, w = 7;
    EXPECT_EQ(d::get_size(false, 10, 8, 0, nullptr, &i, &w), StatusNullPointer);
    EXPECT_EQ(d::get_size(true, 10, 8, 0, &s, nullptr, &w), StatusNullPointer);
    EXPECT_EQ(d::get_size(false, 10, 8, 0, &s, &i, nullptr), StatusNullPointer);
    EXPECT_EQ(d::get_size(false, 0, 3, 0, &s, &i, &w), StatusBadSize);   // size before flag
    EXPECT_EQ(s, 7);                                                       // results untouched
    EXPECT_EQ(d::get_size(false, 10, 3, 0, &s, &i, &w), StatusBadFftFlag);
    EXPECT_EQ(s, 832);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(w, 0);
    for (bool real : {false, true}) {
        s = i = w = 7;
        EXPECT_EQ(d::get_size(real, 0x8000001, 8, 0, &s, &i, &w), StatusBadSize);
        EXPECT_EQ(s, 832);
        EXPECT_EQ(i, 0);
    }
    // powers of two go to the nested FFT, whatever their size: its orders and statuses
    EXPECT_EQ(d::get_size(false, 0x8000000, 8, 0, &s, &i, &w), StatusOk);
    EXPECT_EQ(d::get_size(false, 1 << 29, 8, 0, &s, &i, &w), StatusBadFftOrder);
    EXPECT_EQ(s, 832);
    EXPECT_EQ(d::get_size(true, 1 << 29, 8, 0, &s, &i, &w), StatusOk);
    EXPECT_EQ(d::get_size(true, 1 << 30, 8, 0, &s, &i, &w), StatusBadFftOrder);
    // a length whose plan needs more than 31 bits of bytes
    // (the prime 2^26 - 5 by the chirp: a nested transform of 2^27 points)
    EXPECT_EQ(d::get_size(false, 67108859, 8, 0, &s, &i, &w), StatusSizeOverflow);
}

TEST(Dft, InitStatuses) {
    std::vector<std::uint8_t> block(4096), ib(4096);
    EXPECT_EQ(d::init(false, 10, 8, 0, nullptr, ib.data()), StatusNullPointer);
    EXPECT_EQ(d::init(false, 0, 3, 0, block.data(), ib.data()), StatusBadSize);
    EXPECT_EQ(d::init(false, 10, 3, 0, block.data(), ib.data()), StatusBadFftFlag);
    EXPECT_EQ(d::init(false, 16, 8, 0, block.data(), nullptr), StatusOk);   // no init buffer needed
    EXPECT_EQ(d::init(false, 17, 8, 0, block.data(), nullptr), StatusNullPointer);
    EXPECT_EQ(d::init(true, 0x8000001, 8, 0, block.data(), nullptr), StatusBadSize);
}

TEST(Dft, ExecutorStatusesInOrder) {
    Dft c(false, 17), r(true, 17), small(false, 5);
    std::vector<Complex32fc> a(17), b(17);
    std::vector<float> fa(17), fb(17);
    EXPECT_EQ(d::fwd_c(a.data(), b.data(), nullptr, c.wp), StatusNullPointer);
    EXPECT_EQ(d::fwd_c(nullptr, b.data(), r.block, c.wp), StatusSpecMismatch);   // id before src
    EXPECT_EQ(d::fwd_r(nullptr, fb.data(), c.block, r.wp), StatusSpecMismatch);
    EXPECT_EQ(d::inv_c(nullptr, b.data(), c.block, c.wp), StatusNullPointer);
    EXPECT_EQ(d::inv_r(fa.data(), nullptr, r.block, r.wp), StatusNullPointer);
    EXPECT_EQ(d::fwd_c(a.data(), b.data(), c.block, nullptr), StatusNullPointer);
    EXPECT_EQ(d::fwd_c(a.data(), b.data(), small.block, nullptr), StatusOk);   // no work needed
    // nothing written on failure
    b.assign(17, Complex32fc{5.f, 5.f});
    EXPECT_EQ(d::fwd_c(a.data(), b.data(), c.block, nullptr), StatusNullPointer);
    EXPECT_EQ(b[0].re, 5.f);
}

TEST(Dft, BaseAndDirectTables) {
    for (int n : {12, 17, 34, 60, 106}) {
        std::vector<std::uint8_t> mem(8 * n + 64);
        const Complex32fc* w = d::init_base_table(n, mem.data());
        for (int k = 0; k < n; ++k) {
            double a = 2.0 * M_PI * k / n;
            EXPECT_NEAR(w[k].re, std::cos(a), 6e-8) << n << " " << k;
            EXPECT_NEAR(w[k].im, -std::sin(a), 6e-8) << n << " " << k;
            if (k > 0) {
                EXPECT_EQ(w[k].re, w[n - k].re);
                EXPECT_EQ(w[k].im, -w[n - k].im);
            }
        }
        if (n % 4 == 0) {
            EXPECT_EQ(w[n / 4].re, 0.f);
            EXPECT_EQ(w[n / 4].im, -1.f);
        }
    }
    // a direct table of 17 from a 34-point base table takes every second entry
    std::vector<std::uint8_t> mem(34 * 8 + 64), dir(16 * 17 + 64);
    const Complex32fc* b = d::init_base_table(34, mem.data());
    const float* t = d::init_direct_table(17, b, 34, dir.data());
    for (int k = 0; k < 17; ++k) {
        EXPECT_EQ(t[2 * k], b[2 * k].re);
        EXPECT_EQ(t[2 * k + 1], b[2 * k].im);
    }
    const auto* idx = reinterpret_cast<const std::int32_t*>(t + 34);
    for (int j = 0; j < 34; ++j) EXPECT_EQ(idx[j], 2 * (j % 17));
}

// The complex transform (t's, forward or inverse) of a signal of values uniform in [-1, 1) from g,
// inputs a and b replaced by quiet NaNs of payloads pa and pb in both parts.
StatusCode transform_nan_pair(const Dft& t, bool inverse, std::int64_t a, std::int64_t b, std::uint32_t pa,
                              std::uint32_t pb, std::mt19937& g, std::vector<Complex32fc>& src,
                              std::vector<Complex32fc>& dst) {
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    for (auto& v : src) v = {u(g), u(g)};
    for (const auto& [j, p] : {std::pair{a, pa}, std::pair{b, pb}}) {
        const std::uint32_t bits = 0x7FC00000u | p;
        std::memcpy(&src[j].re, &bits, 4);
        std::memcpy(&src[j].im, &bits, 4);
    }
    return inverse ? d::inv_c(src.data(), dst.data(), t.block, t.wp) : d::fwd_c(src.data(), dst.data(), t.block, t.wp);
}

// Whether the float of part `part` (0 the real, 1 the imaginary) of v is a quiet NaN of payload
// `want` (its low 22 bits).
::testing::AssertionResult nan_of_payload(const Complex32fc& v, int part, std::uint32_t want) {
    std::uint32_t bits;
    std::memcpy(&bits, part ? &v.im : &v.re, 4);
    if ((bits & 0x7FC00000u) != 0x7FC00000u)
        return ::testing::AssertionFailure() << "bits " << std::hex << bits << " are not a quiet NaN";
    if ((bits & 0x3FFFFFu) != want)
        return ::testing::AssertionFailure() << "payload " << std::hex << (bits & 0x3FFFFFu) << ", expected " << want;
    return ::testing::AssertionSuccess();
}

// Where two NaNs meet in the outermost radix-5 stage of a transform, portable build.
// Input j lies in row j mod 5 of that stage; with one NaN in a row, every value of the row's
// inner transform is that NaN, so two NaNs of distinct rows a, b meet only in the stage's
// columns, output r of column t at r m + t. The stage's sums and fused multiply-adds take their
// sources in a stated order (a fused multiply-add keeps a multiplicand's NaN before its addend's,
// an addition its first source's):
//   a_1 = u_1 + u_4, a_2 = u_2 + u_3 (u_1, u_2 first);
//   Y_0 real part (a_2 + a_1) + u_0, imaginary part (a_1 + a_2) + u_0;
//   R_1 = a_1 c_1 + (a_2 c_2 + u_0), R_2 = a_1 c_2 + (a_2 c_1 + u_0), and the outputs R_m + T_m,
//   R_m - T_m with R_m first (R_m holds every row, so T_m's NaN never wins).
// So Y_0's real parts keep the NaN of the first of rows 2, 3, 1, 4, 0 that holds one, every other
// float that of the first of rows 1, 4, 2, 3, 0. The inverse stage takes the same sources (its
// outputs R_m - T_m and R_m + T_m, R_m first). Pairs (a, b) of distinct rows with a < 10, and
// with a + b a multiple of `every` beyond.
void radix5_nan_pairs(int n, int every, bool inverse) {
    const int zeroRe[5] = {2, 3, 1, 4, 0}, rest[5] = {1, 4, 2, 3, 0};
    auto payload = [](int j) { return std::uint32_t(0x2000 + 0x101 * j); };
    std::mt19937 g(6060);
    Dft t(false, n);
    ASSERT_EQ(t.st, StatusOk);
    ASSERT_EQ(t.hdr()->stages[0].factor, 5u);
    const int m = n / 5;
    std::vector<Complex32fc> src(n), dst(n);
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            if (a % 5 == b % 5 || (a >= 10 && (a + b) % every)) continue;
            ASSERT_EQ(transform_nan_pair(t, inverse, a, b, payload(a), payload(b), g, src, dst), StatusOk);
            for (int k = 0; k < n; ++k)
                for (int part = 0; part < 2; ++part) {
                    const int* order = k < m && part == 0 ? zeroRe : rest;
                    int win = -1;
                    for (int i = 0; i < 5 && win < 0; ++i)
                        if (order[i] == a % 5 || order[i] == b % 5) win = order[i] == a % 5 ? a : b;
                    ASSERT_TRUE(nan_of_payload(dst[k], part, payload(win)))
                        << n << (inverse ? " inverse" : "") << ": NaNs at " << a << ", " << b << ", output " << k
                        << (part ? " im" : " re");
                }
        }
}

// Where two NaNs meet in the direct method (prime lengths 17 to 47), both release builds. With
// a_k = x_k + x_(n-k), d_k = x_k - x_(n-k) (x_k's NaN), C_m = C1 + C2 (C1 from x_0 and the odd
// k's c(km) a_k, C2 the even k's), S_m likewise from d_k, U_0 = x_0 + a_1 + .. + a_h and
// U_m, U_(n-m) = C -+ i S (C first):
//   - x_k and x_(n-k): only a_k and d_k hold a NaN, and every output keeps a_k's: x_(n-k)'s for
//     the pairs that the kernel takes eight and four at a time (k up to 8 floor(h/8), then four
//     more when h mod 8 >= 4), x_k's for a step of two after them (when two or three remain),
//     and for the last pair x_k's unless such a step of two came before it;
//   - x_1 and x_2: C.re = C2 + C1 and S.re = S2 + S1 keep x_2's, C.im = C1 + C2 and
//     S.im = S1 + S2 x_1's, so U_m (m > 0) is x_2's NaN in the real part and x_1's in the
//     imaginary part; U_0 = (x_0 + a_1) + a_2 keeps x_1's in both.
// The inverse takes the same sums (U_m and U_(n-m) exchanged).
TEST(Dft, NaNKeptByTheDirectMethod) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    auto payload = [](std::int64_t j) { return std::uint32_t(0x3000 + 0x45 * j); };
    std::mt19937 g(7070);
    for (int n : {17, 19, 23, 29, 31, 43, 47}) {
        Dft t(false, n);
        ASSERT_EQ(t.st, StatusOk);
        const int h = (n - 1) / 2;
        const int eights = h / 8 * 8, fours = h % 8 >= 4 ? 4 : 0, twos = h - eights - fours >= 2 ? 2 : 0;
        std::vector<Complex32fc> src(n), dst(n);
        for (bool inverse : {false, true}) {
            auto check = [&](std::int64_t a, std::int64_t b, auto expected) {
                ASSERT_EQ(transform_nan_pair(t, inverse, a, b, payload(a), payload(b), g, src, dst), StatusOk);
                for (int k = 0; k < n; ++k)
                    for (int part = 0; part < 2; ++part) {
                        std::uint32_t bits;
                        std::memcpy(&bits, part ? &dst[k].im : &dst[k].re, 4);
                        ASSERT_EQ(bits, 0x7FC00000u | payload(expected(k, part)))
                            << n << (inverse ? " inverse" : "") << ": NaNs at " << a << ", " << b << ", output " << k
                            << (part ? " im" : " re");
                    }
            };
            for (int k = 1; k <= h; ++k) {
                const bool fromK = k > eights + fours && (k <= eights + fours + twos || twos == 0);
                check(k, n - k, [&](int, int) { return fromK ? k : n - k; });
                if (HasFatalFailure()) return;
            }
            check(1, 2, [](int k, int part) { return k == 0 || part ? 1 : 2; });
            if (HasFatalFailure()) return;
        }
    }
}

// Where two NaNs meet in the innermost transforms of 3p values (p = 17, 19, 23), portable build:
// the transform whose first input is x_e (e < 3) takes x_(e + 3k) as its value u_k, k < p, by the
// direct table on eight lanes; the radix-3 stage above it combines output t of the three
// transforms into outputs t, p + t and 2p + t, and with one of them NaN (both parts the same
// payload) every output keeps that NaN. The transform of p values takes a_k = u_k + u_(p-k) (u_k
// first), the total U_0 = ((u_0 + a_1) + a_2) + .., and C = C2 + C1, S = S2 + S1 (C1 from u_0
// and the odd k's c(km) a_k, C2 the even k's, S likewise from d_k = u_k - u_(p-k), each fused
// multiply-add taking its a_k or d_k first), then U_m, U_(p-m) = C +- i S with C first:
//   - u_k and u_(p-k): only a_k and d_k hold a NaN, u_k's, which every output keeps;
//   - u_1 and u_2: U_0 keeps u_1's, C2 and S2 u_2's, and with them every other output;
//   - u_0 and u_1: U_0 keeps u_0's, C1 and S1 u_1's, and with them every other output.
// The same whichever unit's copy of the eight-lane column a library runs; the inverse takes the
// same sums (U_m and U_(p-m) exchanged).
TEST(Dft, NaNKeptByTheEightLaneDirectTransforms) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    auto payload = [](std::int64_t j) { return std::uint32_t(0x5000 + 0x29 * j); };
    std::mt19937 g(5151);
    for (int p : {17, 19, 23}) {
        const int n = 3 * p;
        Dft t(false, n);
        ASSERT_EQ(t.st, StatusOk);
        std::vector<Complex32fc> src(n), dst(n);
        // the NaNs at u_ka and u_kb of the transform from x_e; `first`: output t = 0 keeps u_ka's,
        // `rest`: the others keep u_ka's
        struct Case {
            int e, ka, kb;
            bool first, rest;
        };
        const Case cases[] = {{0, 3, p - 3, true, true}, {1, p - 1, 1, false, false}, {2, 1, 2, true, false},
                              {0, 0, 1, true, false}, {1, 5, p - 5, true, true}};
        for (bool inverse : {false, true})
            for (const Case& c : cases) {
                const std::int64_t a = c.e + 3 * c.ka, b = c.e + 3 * c.kb;
                ASSERT_EQ(transform_nan_pair(t, inverse, a, b, payload(a), payload(b), g, src, dst), StatusOk);
                for (int k = 0; k < n; ++k) {
                    const std::int64_t win = (k % p == 0 ? c.first : c.rest) ? a : b;
                    for (int part = 0; part < 2; ++part) {
                        ASSERT_TRUE(nan_of_payload(dst[k], part, payload(win)))
                            << n << (inverse ? " inverse" : "") << ": NaNs at " << a << ", " << b << ", output " << k
                            << (part ? " im" : " re");
                    }
                }
            }
    }
}

// Where two NaNs meet in the direct method on real data (odd lengths 17 to 47), both release
// builds. Forward, with a_j = x_j + x_(n-j) and d_j = x_j - x_(n-j) (x_j's NaN): X_0 = x_0 + a_1 +
// .. + a_h, Re X_m = C_m = C1 + C2 from x_0 and the a_j, Im X_m = S_m = S1 + S2 from the d_j (C1,
// S1 the odd j's terms, C2, S2 the even j's, and C2 + C1, S2 + S1 summed with the even j's first):
//   - x_j and x_(n-j): only a_j and d_j hold a NaN. Every real part (X_0 and the C_m) keeps a_j's,
//     x_(n-j)'s for the pairs the kernel takes sixteen at a time (j <= 16 floor(h / 16) when
//     n > 32), x_j's for the others; every imaginary part x_j's.
//   - x_1 and x_2: X_0 = (x_0 + a_1) + a_2 keeps x_1's, every C_m and S_m x_2's.
// Inverse, from the Pack layout: u_k = 2 Re X_k, x_0 = X_0 + u_1 + .. + u_h and
// x_m, x_(n-m) = C_m +- S_m (C_m from X_0 and the u_k as above, S_m from the 2 Im X_k): NaNs in
// Re X_1 and Re X_2 (floats 1 and 3) make x_0 keep Re X_1's, every other output Re X_2's.
TEST(Dft, NaNKeptByTheRealDirectMethod) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    auto payload = [](int j) { return std::uint32_t(0x3400 + 0x39 * j); };
    std::mt19937 g(7171);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    for (int n : {17, 23, 31, 37, 43, 47}) {
        Dft t(true, n);
        ASSERT_EQ(t.st, StatusOk);
        const int h = (n - 1) / 2, sixteens = n > 32 ? h / 16 * 16 : 0;
        std::vector<float> src(n), dst(n);
        // NaNs at floats a and b of the input; expected(k): the float whose NaN output k keeps
        auto check = [&](bool inverse, int a, int b, auto expected) {
            for (auto& v : src) v = u(g);
            for (int j : {a, b}) {
                const std::uint32_t bits = 0x7FC00000u | payload(j);
                std::memcpy(&src[j], &bits, 4);
            }
            ASSERT_EQ((inverse ? d::inv_r : d::fwd_r)(src.data(), dst.data(), t.block, t.wp), StatusOk);
            for (int k = 0; k < n; ++k) {
                std::uint32_t bits;
                std::memcpy(&bits, &dst[k], 4);
                ASSERT_EQ(bits & 0x7FFFFFFFu, 0x7FC00000u | payload(expected(k)))
                    << n << (inverse ? " inverse" : "") << ": NaNs at " << a << ", " << b << ", output " << k;
            }
        };
        for (int j = 1; j <= h; ++j) {
            const int real = j <= sixteens ? n - j : j;   // a_j's NaN
            // (output 0 and the odd floats are real parts)
            check(false, j, n - j, [&](int k) { return k == 0 || k % 2 ? real : j; });
            if (HasFatalFailure()) return;
        }
        check(false, 1, 2, [](int k) { return k == 0 ? 1 : 2; });
        check(true, 1, 3, [](int k) { return k == 0 ? 1 : 3; });
        if (HasFatalFailure()) return;
    }
}

// Rows of 8k + 4 values: 100 = 5 x 20, 180 = 5 x 36.
TEST(Dft, NaNKeptByTheRadix5StageOfRowsOf8kPlus4) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    for (int n : {100, 180}) {
        ASSERT_EQ(n / 5 % 8, 4);
        radix5_nan_pairs(n, 11, false);
        if (HasFatalFailure()) return;
    }
}

// Rows of 8k values, the stages above the per-lane sub-problems all of radix 3, 4 or 5:
// 360 = 5 x 72 (then 3 x 24, 3 x 8), 1000 = 5 x 200 (5 x 40, 5 x 8), 1920 = 5 x 384 (4 x 96,
// 4 x 24, 3 x 8). The same order as rows of 8k + 4, forward and inverse.
void radix5_nan_pairs_of_8k(std::initializer_list<int> lengths) {
    for (int n : lengths)
        for (bool inverse : {false, true}) {
            ASSERT_EQ(n / 5 % 8, 0);
            radix5_nan_pairs(n, n < 500 ? 11 : 401, inverse);
            if (testing::Test::HasFatalFailure()) return;
        }
}
TEST(Dft, NaNKeptByTheRadix5StageOfRowsOf8k) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    radix5_nan_pairs_of_8k({360, 1000, 1920});
}
// 200 = 5 x 40 (5 x 8), a plan of that form too short for those stages' own loop: the general
// stage loop's order, which the sanitizer build compiles otherwise.
TEST(Dft, NaNKeptByTheRadix5StageOfAShortPlanOfRowsOf8k) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    radix5_nan_pairs_of_8k({200});
}

// Where two NaNs meet in a radix-3 or radix-4 stage between the per-lane sub-problems and the
// outermost stage: 1080 = 5 x 216 (3 x 72, 3 x 24, 3 x 8), 1920 = 5 x 384 (4 x 96, 4 x 24, 3 x 8).
// Input x lies in row r_j = (x / l_j) mod f_j of stage j (l_j = f_0 .. f_(j-1)); two inputs with
// the same digits below stage i and different r_i meet first in stage i, each of their rows
// there all of its one NaN (re and im carry the same payload, so a fused twiddle product keeps it
// whatever its form). The stage's sums take their first sources as written:
//   radix 4: a = u_0 + u_2, c = u_1 + u_3, Y_0 = a + c, Y_1 = (u_0 - u_2) + (-+ i)(u_1 - u_3)...:
//     every output keeps the NaN of the first of rows 0, 2, 1, 3 that holds one;
//   radix 3: Y_0 = u_0 + (u_1 + u_2) keeps the first of rows 0, 1, 2; R = a c + u_0 (a first) and
//     Y_1, Y_2 = R +- i s (u_1 - u_2) keep the first of rows 1, 2, 0 (the sine products' NaN is
//     one of rows 1, 2; R's is that one too when it holds one of them).
// The stages above carry that group's values down their columns alone, so output k keeps the NaN
// of position p of the meeting group, p = k mod m_0 mod .. mod m_(i-1) (Y_0 where p < m_i).
struct InnerStages {
    int n;
    int f[3];   // f_0, f_1, f_2
};
void inner_stage_nan_pairs(const InnerStages& plan, bool inverse) {
    const int n = plan.n;
    const std::int64_t m0 = n / plan.f[0], m1 = m0 / plan.f[1], m2 = m1 / plan.f[2];
    const std::int64_t l[3] = {1, plan.f[0], std::int64_t(plan.f[0]) * plan.f[1]};
    const std::int64_t m[3] = {m0, m1, m2};
    auto digit = [&](std::int64_t x, int j) { return static_cast<int>((x / l[j]) % plan.f[j]); };
    auto payload = [](std::int64_t x) { return std::uint32_t(0x1000 + 0x33 * x); };
    std::mt19937 g(9090);
    Dft t(false, n);
    ASSERT_EQ(t.st, StatusOk);
    std::vector<Complex32fc> src(n), dst(n);
    int pairs = 0;
    for (std::int64_t a = 0; a < 60; ++a)
        for (std::int64_t b = a + 1; b < n; b += 7) {
            const int i = digit(a, 0) != digit(b, 0) ? 0 : digit(a, 1) != digit(b, 1) ? 1 : 2;
            if (i == 0 || digit(a, i) == digit(b, i)) continue;
            ++pairs;
            ASSERT_EQ(transform_nan_pair(t, inverse, a, b, payload(a), payload(b), g, src, dst), StatusOk);
            const int ra = digit(a, i), rb = digit(b, i);
            for (std::int64_t k = 0; k < n; ++k) {
                std::int64_t p = k;
                for (int j = 0; j < i; ++j) p %= m[j];
                const bool y0 = p < m[i];
                static const int order4[4] = {0, 2, 1, 3}, zero3[3] = {0, 1, 2}, rest3[3] = {1, 2, 0};
                const int* order = plan.f[i] == 4 ? order4 : y0 ? zero3 : rest3;
                std::int64_t win = -1;
                for (int q = 0; q < plan.f[i] && win < 0; ++q)
                    if (order[q] == ra || order[q] == rb) win = order[q] == ra ? a : b;
                for (int part = 0; part < 2; ++part) {
                    ASSERT_TRUE(nan_of_payload(dst[k], part, payload(win)))
                        << n << (inverse ? " inverse" : "") << ": NaNs at " << a << ", " << b << " (stage " << i
                        << "), output " << k << (part ? " im" : " re");
                }
            }
        }
    EXPECT_GT(pairs, 100);
}
// Where two NaNs meet in the transforms of 3 to 16 values: NaN payloads a and b in two floats
// (float j is part j % 2 of value j / 2), the rest in (-1, 1); each output float keeps a, b or no
// NaN ('a', 'b', '.'). Both builds keep the same one (an addition keeps its first source's NaN,
// a fused multiply-add with a constant multiplier its multiplicand's before its addend's):
struct SmallNaNCase {
    int n;
    bool inverse;
    int fa, fb;            // the floats holding a and b
    const char* kept;      // output float k keeps kept[k]
};
const SmallNaNCase kSmallNaNCases[] = {
    // Y_0 = x_0 + (x_1 + x_2) in the real part: x_0's; R = c (x_1 + x_2) + x_0 and the
    // differences x_1 - x_2 hold b as a multiplicand: every other float b.
    {3, false, 0, 4, "a.bbbb"},
    {3, true, 0, 4, "a.bbbb"},
    // the imaginary part's total (x_1 + x_2) + x_0, the pair's sum first: b everywhere.
    {3, false, 1, 5, ".bbbbb"},
    // radix 4: a = x_0 + x_2 and b = x_0 - x_2 keep x_0's; every real part is a +- c or
    // b +- (d's imaginary part), a or b first: a.
    {4, false, 0, 4, "a.a.a.a."},
    {4, true, 0, 4, "a.a.a.a."},
    // c = x_3 + x_1 (x_3 first): Y_0 = a + c and Y_2 = a - c keep x_3's; d = x_1 - x_3 keeps
    // x_1's, Y_1 = b - i d and Y_3 = b + i d take it in their imaginary parts (b's finite).
    {4, false, 2, 6, "b..ab..a"},
    // radix 5, x_0's real part and x_1's imaginary one: R_m = u_0 + sum c a_k and the outputs
    // R_m +- T_m with R_m first keep x_0's in every real part; every imaginary part takes
    // a_1 = x_1 + x_4 as a multiplicand or in the total: b.
    {5, false, 0, 3, "ababababab"},
    // the total (a_1 + a_2) + x_0 in the real part, a_1 = x_1 + x_4 first: b; the rest from
    // a_1 as a multiplicand: b.
    {5, false, 0, 2, "b.bbbbbbbb"},
};
TEST(Dft, NaNKeptByTheTransformsOfFewValues) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const std::uint32_t A = 0x7FC0A0A0u, B = 0x7FC0B0B0u;
    std::mt19937 g(3131);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    for (const SmallNaNCase& c : kSmallNaNCases) {
        Dft t(false, c.n);
        ASSERT_EQ(t.st, StatusOk);
        std::vector<float> src(2 * c.n), dst(2 * c.n);
        for (float& v : src) v = u(g);
        std::memcpy(&src[c.fa], &A, 4);
        std::memcpy(&src[c.fb], &B, 4);
        auto* s = reinterpret_cast<const Complex32fc*>(src.data());
        auto* o = reinterpret_cast<Complex32fc*>(dst.data());
        ASSERT_EQ(c.inverse ? d::inv_c(s, o, t.block, t.wp) : d::fwd_c(s, o, t.block, t.wp), StatusOk);
        std::string got;
        for (float v : dst) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            got += bits == A ? 'a' : bits == B ? 'b' : std::isnan(v) ? '?' : '.';
        }
        EXPECT_EQ(got, c.kept) << c.n << (c.inverse ? " inverse" : "") << ": NaNs in floats " << c.fa << ", " << c.fb;
    }
}

TEST(Dft, NaNKeptByTheRadix3And4StagesBelowTheOutermost) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    for (const InnerStages& plan : {InnerStages{1080, {5, 3, 3}}, InnerStages{1920, {5, 4, 4}}})
        for (bool inverse : {false, true}) {
            inner_stage_nan_pairs(plan, inverse);
            if (HasFatalFailure()) return;
        }
}


// The recombinations of an even length's real transforms (n = 2h), where two NaNs meet, at k in
// the portable build's groups of eight and in its last steps, every pair of the four parts of
// Z_k and Z_m (m = h - k) holding two NaNs. Each sum and difference keeps its first operand's NaN,
// a product by a finite twiddle its other operand's, and a negation flips the sign.
//  - Forward, in place: with conj Z_m = (Re Z_m, -Im Z_m) (a sign flip), D = Z_k - conj Z_m,
//    T D = (t.re Re D - t.im Im D, t.im Re D + t.re Im D) and P = i T D, X_k = conj Z_m - P and
//    X_m = conj(Z_k + P). Re D keeps Re Z_k's, then Re Z_m's NaN, Im D Im Z_k's, then -Im Z_m's,
//    both parts of T D Re D's, then Im D's. So Re X_k keeps Re Z_m, -Re Z_k, -Im Z_k, Im Z_m (the
//    first NaN of these); Im X_k -Im Z_m, Re Z_k, Re Z_m, Im Z_k; Re X_m Re Z_k, -Re Z_m, -Im Z_k,
//    Im Z_m; Im X_m -Im Z_k, -Re Z_k, -Re Z_m, Im Z_m.
//  - Inverse: Z_k = S + Q and Z_m = conj(S - Q), S = X_k + conj X_m, D = X_k - conj X_m, Q = i
//    conj(w^k) D, taken as Re Z_k = (Re X_m + Re X_k) - (-Im w^k Re D + Re w^k (Im X_m + Im X_k)),
//    Im Z_k = Im S + Re Q, Re Z_m = (Im D Re w^k - Im w^k Re D) + Re S, Im Z_m = -(Im S - Re Q),
//    the conjugates folded into the sums. So Re Z_k keeps Re X_m, Re X_k, Im X_m, Im X_k; Im Z_k
//    and Re Z_m Im X_k, Im X_m, Re X_k, Re X_m; Im Z_m the same with the sign flipped.
TEST(Dft, NaNKeptByTheRealRecombinations) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const std::uint32_t nan[2] = {0x7FC0A0A0u, 0xFFC0B0B0u};
    enum { kRe, kIm, mRe, mIm, F = 4 };   // the parts of the values k and m; F: sign flipped
    struct Rule {
        bool fwd;
        int keeps[4][4];   // Re and Im of output k, then of output m: the parts in the order kept
    };
    const Rule rules[] = {
        {true, {{mRe, kRe | F, kIm | F, mIm}, {mIm | F, kRe, mRe, kIm}, {kRe, mRe | F, kIm | F, mIm}, {kIm | F, kRe | F, mRe | F, mIm}}},
        {false, {{mRe, kRe, mIm, kIm}, {kIm, mIm, kRe, mRe}, {kIm, mIm, kRe, mRe}, {kIm | F, mIm | F, kRe | F, mRe | F}}},
    };
    for (const Rule& r : rules)
        for (int h : {9, 24, 53})
            for (int k : {1, 3, (h - 1) / 2}) {
                std::vector<d::C32> table((2 * h + 3) / 4);
                for (std::size_t j = 0; j < table.size(); ++j) {
                    const double a = -2 * 3.141592653589793 * double(j + 1) / double(2 * h);
                    table[j] = d::C32{float(std::cos(a)), float(std::sin(a))};
                }
                for (int p = 0; p < 4; ++p)
                    for (int q = 0; q < 4; ++q) {
                        if (p == q) continue;
                        std::vector<float> x(2 * h), z(2 * h);
                        for (int i = 0; i < 2 * h; ++i) x[i] = float(i % 9) - 4;
                        auto at = [&](int part) { return part < 2 ? 2 * k + part : 2 * (h - k) + part - 2; };
                        std::memcpy(&x[at(p)], &nan[0], 4);
                        std::memcpy(&x[at(q)], &nan[1], 4);
                        if (r.fwd) {
                            z = x;
                            d::recomb_fwd(z.data(), h, table.data());
                        } else {
                            d::recomb_inv(x.data(), z.data(), h, table.data());
                        }
                        for (int o = 0; o < 4; ++o) {
                            std::uint32_t want = 0;
                            for (int e : r.keeps[o])
                                if ((e & 3) == p || (e & 3) == q) {
                                    want = nan[(e & 3) == p ? 0 : 1] ^ (e & F ? 0x80000000u : 0u);
                                    break;
                                }
                            std::uint32_t got;
                            std::memcpy(&got, &z[at(o)], 4);
                            EXPECT_EQ(got, want) << (r.fwd ? "forward" : "inverse") << ", h " << h << ", k " << k
                                                 << ", NaNs in parts " << p << " and " << q << ": output part " << o
                                                 << std::hex << " " << got;
                        }
                    }
            }
}

}  // namespace
