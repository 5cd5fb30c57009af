// The one-dimensional power-of-two FFT against the discrete Fourier transform evaluated directly
// in double precision, X[k] = s sum_n x[n] exp(-+2 pi i nk/N) (angles reduced as nk mod N). A
// float FFT of length N = 2^p with twiddles correct to half an ulp is held to
//   max_k |X[k] - Xref[k]| <= 2 p eps ||x||_2      (eps = 2^-24, ||x||_2 the input's norm)
// which is a few times the error growth of a radix-2 decimation and far below what a wrong
// twiddle, a missed butterfly or a misplaced element gives (of the order of ||x||_2).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "transform/fft/bitrev.h"
#include "transform/radix2_ref.h"
#include "transform/fft/fft.h"
#include "transform/fft/twiddle.h"
#include "transform/fft/radix4.h"

namespace {

using namespace zot::fft;
using cd = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 1.0 / 16777216.0;

// Direct DFT in double; sign -1 forward, +1 inverse.
std::vector<cd> dft(const std::vector<cd>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<cd> w(n), y(n);
    // All N roots are computed once and picked by (j * k) mod N, so each angle stays below one
    // turn and std::polar loses nothing to a large argument. For N = 8, j = 3 and k = 5 the
    // product 15 picks w[7].
    for (std::size_t k = 0; k < n; ++k) w[k] = std::polar(1.0, sign * 2.0 * kPi * double(k) / double(n));
    for (std::size_t k = 0; k < n; ++k) {
        cd s = 0;
        for (std::size_t j = 0; j < n; ++j) s += x[j] * w[(j * k) % n];
        y[k] = s;
    }
    return y;
}

// Radix-2 transform in double for lengths beyond the direct one's reach.
using zt::radix2_ref;

std::vector<cd> reference(const std::vector<cd>& x, int sign) {
    // The direct sum costs N squared steps, about 16.8 million at N = 4096 and sixteen times that
    // at 16384. Orders up to 12 are therefore checked against the definition itself and longer
    // ones against radix2_ref.
    return x.size() <= 4096 ? dft(x, sign) : radix2_ref(x, sign);
}

double norm2(const std::vector<cd>& x) {
    double s = 0;
    // std::norm is the squared magnitude, so the root is taken once, after the sum.
    for (const cd& v : x) s += std::norm(v);
    return std::sqrt(s);
}

// The scale of each direction under a flag, in double.
double scaleOf(int flag, bool inverse, double n) {
    if (flag == 4) return 1.0 / std::sqrt(n);
    // Flag 1 scales only the forward direction and flag 2 only the inverse, each by 1/N. Flag 8
    // falls through to 1 in both directions, so a forward and inverse pair then multiplies the
    // signal by N.
    if ((flag == 1 && !inverse) || (flag == 2 && inverse)) return 1.0 / n;
    return 1.0;
}

// Caller blocks of the reported sizes, at an offset from a 64-byte boundary.
struct Blocks {
    std::vector<std::uint8_t> spec, init, work;
    FftSpec1D* sp = nullptr;
    StatusCode st = StatusOk;
    // Runs the whole setup sequence: query the sizes, allocate, initialise. If the query fails, st
    // keeps its status and sp stays null, so callers assert st before using sp. On success sp
    // points into spec, so it is valid only while this object lives, and a copied Blocks would
    // still point at the first one's memory.
    Blocks(int order, int flag, bool real, int misalign = 3) {
        int s = 0, i = 0, w = 0;
        st = real ? fft_get_size_r(order, flag, 0, &s, &i, &w)
                  : fft_get_size_c(order, flag, 0, &s, &i, &w);
        if (st) return;
        // Only s bytes follow the offset, so the reported size itself has to cover whatever the
        // initialiser skips to reach its alignment. The 0xCD fill keeps an initialiser from
        // passing by relying on zeroed memory.
        spec.assign(s + misalign, 0xCD);
        init.assign(i + misalign, 0xCD);
        work.assign(w + misalign, 0xCD);
        // A reported size of 0 is passed on as a null pointer. The vector cannot show this by
        // itself, because it still holds the misalign bytes.
        std::uint8_t* ib = i ? init.data() + misalign : nullptr;
        st = real ? fft_init_r(&sp, order, flag, 0, spec.data() + misalign, ib)
                  : fft_init_c(&sp, order, flag, 0, spec.data() + misalign, ib);
    }
    // The vector is empty only if the size query failed. With a reported size of 0 it still has 3
    // bytes, and the result is then a non-null pointer to its end, with nothing behind it to use.
    // The 3 equals the constructor's default misalign.
    std::uint8_t* buf() { return work.empty() ? nullptr : work.data() + 3; }
};

std::vector<cd> randomSignal(std::size_t n, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<cd> x(n);
    // The parts are drawn as float and widened, so narrowing them again for the transform under
    // test is exact. The reference and the tested code thus see the same input, and no input
    // rounding enters the error.
    for (cd& v : x) v = cd(u(rng), u(rng));
    return x;
}

// Reduces the comparison to the single largest error, so a broken transform gives one message with
// its position instead of N of them. got must not be empty, and want must be at least as long as
// got.
void expectClose(const std::vector<cd>& got, const std::vector<cd>& want, double bound,
                 const std::string& what) {
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
        const double e = std::abs(got[k] - want[k]);
        if (e > worst) worst = e, at = k;
    }
    EXPECT_LE(worst, bound) << what << " worst at " << at << ": " << got[at] << " vs " << want[at];
}

// --- Sizes and statuses ---

TEST(Fft1dSizes, ReportedSizesFollowTheTableRules) {
    // Each row holds for all four flags, so the flag has no influence on the sizes. In these rows
    // a real transform of order p asks for the work bytes of the complex one of order p - 1: 1088
    // for real 8 and complex 7, 8256 for real 11 and complex 10.
    struct Row {
        bool real;
        int order, spec, init, work;
    } rows[] = {
        {false, 0, 208, 0, 0},          {false, 6, 208, 0, 0},
        {false, 7, 1536, 0, 1088},      {false, 10, 9600, 0, 8256},
        {false, 11, 18816, 2176, 16448}, {false, 19, 2364288, 524416, 262208},
        {false, 28, 1078727040, 268435584, 524352},
        {true, 0, 208, 0, 0},           {true, 4, 208, 0, 0},
        {true, 5, 384, 0, 0},           {true, 7, 768, 0, 0},
        {true, 8, 2560, 0, 1088},       {true, 11, 17792, 2176, 8256},
        {true, 20, 2384768, 1048704, 262208},
        {true, 29, 1080840576, 536871040, 524352},
    };
    for (const Row& r : rows)
        for (int flag : {1, 2, 4, 8}) {
            // No expected size is negative, so a value left unwritten cannot pass for a reported
            // 0.
            int s = -1, i = -1, w = -1;
            const StatusCode st = r.real ? fft_get_size_r(r.order, flag, 0, &s, &i, &w)
                                         : fft_get_size_c(r.order, flag, 0, &s, &i, &w);
            EXPECT_EQ(st, StatusOk);
            EXPECT_EQ(s, r.spec) << r.real << " order " << r.order;
            EXPECT_EQ(i, r.init) << r.real << " order " << r.order;
            EXPECT_EQ(w, r.work) << r.real << " order " << r.order;
        }
}

TEST(Fft1dSizes, StatusesInOrderAndNothingWritten) {
    // The outputs start at 7 and must still be 7 at the end, which shows that a refused query
    // stores nothing, not even in the pointers that were valid.
    int s = 7, i = 7, w = 7;
    struct Row {
        int order, flag;
        bool nullOut;
        // The expected statuses, c for the complex query and r for the real one. They differ only
        // at order 29, which is the highest real order and one above the highest complex order.
        StatusCode c, r;
    } rows[] = {
        {-1, 8, true, StatusBadFftOrder, StatusBadFftOrder},  // order before the pointers
        {31, 3, false, StatusBadFftOrder, StatusBadFftOrder},
        {5, 3, true, StatusNullPointer, StatusNullPointer},   // pointers before the flag
        {29, 3, false, StatusBadFftFlag, StatusBadFftFlag},   // flag before the upper order
        {29, 8, false, StatusBadFftOrder, StatusOk},
        {30, 8, false, StatusBadFftOrder, StatusBadFftOrder},
    };
    for (const Row& r : rows) {
        int* o = r.nullOut ? nullptr : &w;
        EXPECT_EQ(fft_get_size_c(r.order, r.flag, 0, &s, &i, o), r.c) << r.order;
        // The one accepted case, real order 29, is left out because a successful query would
        // overwrite the sevens checked below.
        if (r.r != StatusOk) EXPECT_EQ(fft_get_size_r(r.order, r.flag, 0, &s, &i, o), r.r);
    }
    EXPECT_EQ(s, 7);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(w, 7);
}

TEST(Fft1dInit, StatusesAndHeader) {
    std::vector<std::uint8_t> mem(4096 + 64);
    // An address no initialiser would return, never dereferenced. While it is unchanged, no
    // refused call has stored a spec pointer.
    FftSpec1D* sp = reinterpret_cast<FftSpec1D*>(0x1);
    // Every argument is bad here, so the status shows that the null result pointer is reported
    // ahead of the order. The calls after it show that the order comes before the null memory
    // pointer.
    EXPECT_EQ(fft_init_c(nullptr, 31, 3, 0, nullptr, nullptr), StatusNullPointer);
    EXPECT_EQ(fft_init_c(&sp, 29, 8, 0, mem.data(), nullptr), StatusBadFftOrder);
    EXPECT_EQ(fft_init_c(&sp, -1, 8, 0, nullptr, nullptr), StatusBadFftOrder);
    EXPECT_EQ(fft_init_r(&sp, 30, 8, 0, mem.data(), nullptr), StatusBadFftOrder);
    EXPECT_EQ(fft_init_c(&sp, 3, 8, 0, nullptr, nullptr), StatusNullPointer);
    EXPECT_EQ(sp, reinterpret_cast<FftSpec1D*>(0x1));
    // A refused flag leaves id 0: the executors then refuse the block.
    EXPECT_EQ(fft_init_c(&sp, 3, 3, 0, mem.data() + 5, nullptr), StatusBadFftFlag);
    EXPECT_EQ(sp, reinterpret_cast<FftSpec1D*>(0x1));
    // The initialiser places the header at the first 64-byte boundary in the memory it is given.
    // Aligning the same start address finds it without a returned pointer, and the successful call
    // below confirms this with sp == hdr.
    auto* hdr = reinterpret_cast<FftSpec1D*>(align64(mem.data() + 5));
    EXPECT_EQ(hdr->id, 0u);
    Complex32fc v[8] = {};
    EXPECT_EQ(fft_fwd_c_to_c(v, v, hdr, nullptr), StatusSpecMismatch);
    // Scales: flag 4 at order 2 stores 0.5; flag 1 at order 3 stores 0.125, inverse unscaled.
    ASSERT_EQ(fft_init_c(&sp, 2, 4, 0, mem.data() + 5, nullptr), StatusOk);
    EXPECT_EQ(sp, hdr);
    EXPECT_EQ(sp->scale, 0.5f);
    EXPECT_EQ(sp->fwdNormalize, 1u);
    EXPECT_EQ(sp->invNormalize, 1u);
    ASSERT_EQ(fft_init_c(&sp, 3, 1, 0, mem.data(), nullptr), StatusOk);
    EXPECT_EQ(sp->scale, 0.125f);
    EXPECT_EQ(sp->invNormalize, 0u);
    // From order 11 the initialisation buffer is needed.
    Blocks ok(10, 8, false);
    EXPECT_EQ(ok.st, StatusOk);
    // Large enough for either order 11 spec, 18816 bytes complex and 17792 real, so the missing
    // initialisation buffer is the only thing wrong with the next two calls.
    std::vector<std::uint8_t> big(20000);
    EXPECT_EQ(fft_init_c(&sp, 11, 8, 0, big.data(), nullptr), StatusNullPointer);
    EXPECT_EQ(fft_init_r(&sp, 11, 8, 0, big.data(), nullptr), StatusNullPointer);
    Blocks r10(10, 8, true);
    EXPECT_EQ(r10.st, StatusOk);
}

TEST(Fft1dExec, StatusesInOrder) {
    Blocks c(7, 8, false), r(8, 8, true), small(3, 8, false);
    ASSERT_EQ(c.st, StatusOk);
    ASSERT_EQ(r.st, StatusOk);
    std::vector<Complex32fc> a(128), b(128);
    std::vector<float> fa(256), fb(256);
    EXPECT_EQ(fft_fwd_c_to_c(nullptr, nullptr, nullptr, nullptr), StatusNullPointer);
    // A real spec given to a complex executor is reported before the null source, so the spec's
    // kind is checked ahead of the data pointers. Only a null spec comes earlier, as the call
    // above shows.
    EXPECT_EQ(fft_fwd_c_to_c(nullptr, b.data(), r.sp, c.buf()), StatusSpecMismatch);
    EXPECT_EQ(fft_inv_c_to_c(nullptr, b.data(), c.sp, c.buf()), StatusNullPointer);
    EXPECT_EQ(fft_inv_c_to_c(a.data(), nullptr, c.sp, c.buf()), StatusNullPointer);
    EXPECT_EQ(fft_fwd_c_to_c(a.data(), b.data(), c.sp, nullptr), StatusNullPointer);
    // Order 3 needs no work bytes, so a null buffer is accepted here, although order 7 refused it
    // one line above. This call does write to b, but a holds only zeros, so the output is zero and
    // the check at the end still holds.
    EXPECT_EQ(fft_fwd_c_to_c(a.data(), b.data(), small.sp, nullptr), StatusOk);
    EXPECT_EQ(fft_fwd_r_to_pack(fa.data(), fb.data(), c.sp, r.buf()), StatusSpecMismatch);
    EXPECT_EQ(fft_fwd_r_to_perm(nullptr, fb.data(), r.sp, r.buf()), StatusNullPointer);
    EXPECT_EQ(fft_inv_pack_to_r(fa.data(), nullptr, r.sp, r.buf()), StatusNullPointer);
    EXPECT_EQ(fft_inv_perm_to_r(fa.data(), fb.data(), r.sp, nullptr), StatusNullPointer);
    int size = -1;
    EXPECT_EQ(fft_buf_size_c(r.sp, &size), StatusSpecMismatch);
    EXPECT_EQ(fft_buf_size_r(r.sp, nullptr), StatusNullPointer);
    EXPECT_EQ(fft_buf_size_r(r.sp, &size), StatusOk);
    // The same number that the size query reports for real order 8, now read back from the
    // initialised spec.
    EXPECT_EQ(size, 1088);
    EXPECT_EQ(fft_buf_size_c(small.sp, &size), StatusOk);
    EXPECT_EQ(size, 0);
    // Nothing was written by a refused call.
    for (const Complex32fc& v : b) EXPECT_EQ(v.re, 0.0f);
}

// --- Complex transforms ---

TEST(Fft1dComplex, MatchesTheDirectTransformEveryOrderFlagAndPlacement) {
    std::mt19937 rng(20261227);
    for (int p = 0; p <= 14; ++p) {
        const std::size_t n = std::size_t(1) << p;
        const std::vector<cd> x = randomSignal(n, rng);
        const std::vector<cd> fwd = reference(x, -1), inv = reference(x, +1);
        // Order 0 would make the bound zero, so p is raised to 1. The bound belongs to the
        // unscaled transform and is multiplied by the scale s where it is used, because scaling
        // the output scales its error too.
        const double bound = 2.0 * std::max(p, 1) * kEps * norm2(x);
        for (int flag : {1, 2, 4, 8}) {
            Blocks b(p, flag, false);
            ASSERT_EQ(b.st, StatusOk) << p;
            for (int inverse = 0; inverse < 2; ++inverse)
                // separate, in place, misaligned dst, and a destination on a 64-byte boundary and
                // 32 bytes past one (the kernel works in a destination aligned to 32 bytes)
                for (int place = 0; place < 5; ++place) {
                    // The source is rebuilt for every placement, since the in-place case
                    // overwrites it. The 16 spare destination elements cover the step to a 64-byte
                    // boundary, at most 8 elements of 8 bytes, plus the 4 elements of the last
                    // placement.
                    std::vector<Complex32fc> src(n + 1), dstv(n + 16);
                    for (std::size_t k = 0; k < n; ++k)
                        src[k] = {float(x[k].real()), float(x[k].imag())};
                    auto* on64 = reinterpret_cast<Complex32fc*>(align64(dstv.data()));
                    // The comparison in the last branch adds one element, 8 bytes, for placement 2
                    // and nothing for placement 0.
                    Complex32fc* d = place == 1   ? src.data()
                                     : place == 3 ? on64
                                     : place == 4 ? on64 + 4
                                                  : dstv.data() + (place == 2);
                    const StatusCode st = inverse ? fft_inv_c_to_c(src.data(), d, b.sp, b.buf())
                                                  : fft_fwd_c_to_c(src.data(), d, b.sp, b.buf());
                    ASSERT_EQ(st, StatusOk);
                    const double s = scaleOf(flag, inverse, double(n));
                    std::vector<cd> got(n), want(n);
                    for (std::size_t k = 0; k < n; ++k) {
                        got[k] = cd(d[k].re, d[k].im);
                        want[k] = (inverse ? inv : fwd)[k] * s;
                    }
                    expectClose(got, want, bound * s,
                                "order " + std::to_string(p) + " flag " + std::to_string(flag) +
                                    " inverse " + std::to_string(inverse) + " place " +
                                    std::to_string(place));
                    if (place == 0)  // the source is only read
                        for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(src[k].re, float(x[k].real()));
                }
        }
    }
}

TEST(Fft1dComplex, SmallLengthsExactly) {
    Blocks one(0, 1, false), two(1, 4, false);
    Complex32fc v[2] = {{3.5f, -2.0f}, {0, 0}};
    ASSERT_EQ(fft_fwd_c_to_c(v, v, one.sp, nullptr), StatusOk);
    EXPECT_EQ(v[0].re, 3.5f);
    EXPECT_EQ(v[0].im, -2.0f);
    // For N = 2 the twiddles are 1 and -1, so the output is the sum (4, 7) and the difference (-2,
    // -3), each exact in float. Only the multiplication by the scale rounds, which is why equality
    // can be asked for.
    Complex32fc w[2] = {{1.0f, 2.0f}, {3.0f, 5.0f}}, out[2];
    ASSERT_EQ(fft_inv_c_to_c(w, out, two.sp, nullptr), StatusOk);
    const float r = two.sp->scale;
    EXPECT_EQ(r, float(1.0 / std::sqrt(2.0)));
    EXPECT_EQ(out[0].re, 4.0f * r);
    EXPECT_EQ(out[0].im, 7.0f * r);
    EXPECT_EQ(out[1].re, -2.0f * r);
    EXPECT_EQ(out[1].im, -3.0f * r);
}

// The large orders: an impulse at position 1 reaches every twiddle, X[k] = exp(-2 pi i k/N); a
// random signal against the double-precision transform, in place and not.
TEST(Fft1dComplex, LargeOrder19) {
    const int p = 19;
    const std::size_t n = std::size_t(1) << p;
    Blocks b(p, 8, false);
    ASSERT_EQ(b.st, StatusOk);
    std::vector<Complex32fc> x(n, Complex32fc{0, 0}), y(n);
    x[1] = {1.0f, 0.0f};
    ASSERT_EQ(fft_fwd_c_to_c(x.data(), y.data(), b.sp, b.buf()), StatusOk);
    double worst = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const cd want = std::polar(1.0, -2.0 * kPi * double(k) / double(n));
        worst = std::max(worst, std::abs(cd(y[k].re, y[k].im) - want));
    }
    // The impulse has norm 1, so the norm factor of the bound drops out.
    EXPECT_LE(worst, 2.0 * p * kEps);
    std::mt19937 rng(7);
    const std::vector<cd> sig = randomSignal(n, rng);
    for (std::size_t k = 0; k < n; ++k) x[k] = {float(sig[k].real()), float(sig[k].imag())};
    // Under flag 8 the inverse is unscaled, so the reference is compared as it stands. The direct
    // sum would need 2^38 terms at this length.
    const std::vector<cd> want = radix2_ref(sig, +1);
    ASSERT_EQ(fft_inv_c_to_c(x.data(), x.data(), b.sp, b.buf()), StatusOk);
    std::vector<cd> got(n);
    for (std::size_t k = 0; k < n; ++k) got[k] = cd(x[k].re, x[k].im);
    expectClose(got, want, 2.0 * p * kEps * norm2(sig), "order 19 inverse in place");
}

// --- Real transforms ---

// Perm and Pack of a Hermitian spectrum X (length N).
std::vector<float> permOf(const std::vector<cd>& X) {
    // The bins 0 and N/2 of a real signal's spectrum have no imaginary part, so their real parts
    // share the first two slots and N floats hold everything. N = 1 has no second slot and returns
    // early; N = 2 skips the loop.
    const std::size_t n = X.size();
    std::vector<float> f(n);
    f[0] = float(X[0].real());
    if (n == 1) return f;
    f[1] = float(X[n / 2].real());
    for (std::size_t k = 1; k < n / 2; ++k) {
        f[2 * k] = float(X[k].real());
        f[2 * k + 1] = float(X[k].imag());
    }
    return f;
}

// Rebuilds all N bins from either layout, filling the upper half with conjugates, so one
// comparison against the full reference serves both. Pack keeps the real part of bin N/2 in the
// last slot, which moves each pair down by one: bin 1 sits at f[1], f[2] in Pack and at f[2], f[3]
// in Perm.
std::vector<cd> fromLayout(const float* f, std::size_t n, bool pack) {
    std::vector<cd> X(n);
    X[0] = f[0];
    if (n == 1) return X;
    X[n / 2] = pack ? f[n - 1] : f[1];
    for (std::size_t k = 1; k < n / 2; ++k) {
        X[k] = pack ? cd(f[2 * k - 1], f[2 * k]) : cd(f[2 * k], f[2 * k + 1]);
        X[n - k] = std::conj(X[k]);
    }
    return X;
}

TEST(Fft1dReal, ForwardAndInverseMatchTheDirectTransform) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int p = 0; p <= 15; ++p) {
        const std::size_t n = std::size_t(1) << p;
        std::vector<cd> x(n);
        for (cd& v : x) v = u(rng);
        const std::vector<cd> X = reference(x, -1);
        const double bound = 2.0 * std::max(p, 1) * kEps * norm2(x);
        for (int flag : {1, 2, 4, 8}) {
            Blocks b(p, flag, true);
            ASSERT_EQ(b.st, StatusOk) << p;
            for (int pack = 0; pack < 2; ++pack)
                // separate, in place, and destinations 32 bytes past a 64-byte boundary (the
                // complex kernel works in a destination aligned to 32 bytes)
                for (int place = 0; place < 3; ++place) {
                    const bool inPlace = place == 1;
                    const std::string what = "order " + std::to_string(p) + " flag " +
                                             std::to_string(flag) + " pack " + std::to_string(pack) +
                                             " place " + std::to_string(place);
                    std::vector<float> src(n), dstv(n + 32), outv(n + 32);
                    for (std::size_t k = 0; k < n; ++k) src[k] = float(x[k].real());
                    // Eight floats are 32 bytes. Aligning takes at most 16 floats, so the 32 spare
                    // ones are enough.
                    float* at32 = reinterpret_cast<float*>(align64(dstv.data())) + 8;
                    float* d = inPlace ? src.data() : place == 2 ? at32 : dstv.data();
                    ASSERT_EQ(pack ? fft_fwd_r_to_pack(src.data(), d, b.sp, b.buf())
                                   : fft_fwd_r_to_perm(src.data(), d, b.sp, b.buf()),
                              StatusOk);
                    const double sf = scaleOf(flag, false, double(n));
                    std::vector<cd> got = fromLayout(d, n, pack), want(n);
                    for (std::size_t k = 0; k < n; ++k) want[k] = X[k] * sf;
                    expectClose(got, want, bound * sf, "forward " + what);
                    // The inverse of the exact spectrum gives the signal times N s.
                    std::vector<float> spec(n);
                    float* out = place == 2 ? reinterpret_cast<float*>(align64(outv.data())) + 8 : outv.data();
                    const std::vector<float> perm = permOf(X);
                    // Pack is Perm with its second value moved to the end and the rest shifted
                    // down: {15, -5, -3, 6} becomes {15, -3, 6, -5}. For N = 1 only the first
                    // value exists.
                    if (pack) {
                        spec[0] = perm[0];
                        for (std::size_t k = 2; k < n; ++k) spec[k - 1] = perm[k];
                        if (n > 1) spec[n - 1] = perm[1];
                    } else {
                        spec = perm;
                    }
                    float* o = inPlace ? spec.data() : out;
                    ASSERT_EQ(pack ? fft_inv_pack_to_r(spec.data(), o, b.sp, b.buf())
                                   : fft_inv_perm_to_r(spec.data(), o, b.sp, b.buf()),
                              StatusOk);
                    const double si = scaleOf(flag, true, double(n));
                    std::vector<cd> gi(n), wi(n);
                    for (std::size_t k = 0; k < n; ++k) {
                        gi[k] = o[k];
                        wi[k] = x[k] * double(n) * si;
                    }
                    // The inverse's input is the spectrum, whose norm is sqrt(N) times that of the
                    // signal by Parseval's relation. The error bound grows by the same factor
                    // before the scale is applied.
                    expectClose(gi, wi, bound * std::sqrt(double(n)) * si, "inverse " + what);
                }
        }
    }
}

TEST(Fft1dReal, FourPointLayoutsAndRoundTripOfLargeOrder) {
    Blocks b(2, 8, true);
    const float x[4] = {1.0f, 2.0f, 4.0f, 8.0f};
    float perm[4], pack[4];
    fft_fwd_r_to_perm(x, perm, b.sp, nullptr);
    fft_fwd_r_to_pack(x, pack, b.sp, nullptr);
    // Bin 0 is 1 + 2 + 4 + 8 = 15, bin 2 is 1 - 2 + 4 - 8 = -5, and bin 1 is (1 - 4) + (8 - 2)i =
    // -3 + 6i. All are small integers, exact in float.
    const float wantPerm[4] = {15.0f, -5.0f, -3.0f, 6.0f}, wantPack[4] = {15.0f, -3.0f, 6.0f, -5.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(perm[i], wantPerm[i]);
        EXPECT_EQ(pack[i], wantPack[i]);
    }
    // Order 20 runs the large complex transform of half the length and the two-level
    // recombination tables; forward then inverse with flag 2 returns the signal.
    const int p = 20;
    const std::size_t n = std::size_t(1) << p;
    Blocks big(p, 2, true);
    ASSERT_EQ(big.st, StatusOk);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> s(n), t(n);
    for (float& v : s) v = u(rng);
    std::vector<cd> sig(s.begin(), s.end());
    ASSERT_EQ(fft_fwd_r_to_pack(s.data(), t.data(), big.sp, big.buf()), StatusOk);
    const std::vector<cd> X = radix2_ref(sig, -1);
    expectClose(fromLayout(t.data(), n, true), X, 2.0 * p * kEps * norm2(sig), "order 20 forward");
    ASSERT_EQ(fft_inv_pack_to_r(t.data(), t.data(), big.sp, big.buf()), StatusOk);
    double worst = 0;
    for (std::size_t k = 0; k < n; ++k) worst = std::max(worst, double(std::fabs(t[k] - s[k])));
    // norm2(sig) / sqrt(N) is the signal's root mean square, about 0.58 for values uniform in -1
    // to 1. The limit is thus near 1.1e-5 for each sample, wider than a single transform's bound
    // because two transforms add their errors.
    EXPECT_LE(worst, 4.0 * p * kEps * norm2(sig) / std::sqrt(double(n)) * 4.0);
}

// --- Tables and kernels ---

TEST(Fft1dTables, BitReversalTables) {
    std::uint32_t t[64];
    initTabBitRevNorm(2, t);
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1], 0u);
    initTabBitRevNorm(4, t);
    // The parentheses around the expected vector keep the commas in its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(std::vector<std::uint32_t>(t, t + 5), (std::vector<std::uint32_t>{0, 4, 2, 6, 0}));
    initTabBitRev(4, t);
    EXPECT_EQ(std::vector<std::uint32_t>(t, t + 5), (std::vector<std::uint32_t>{4, 8, 0, 12, 0}));
    initTabBitRev(5, t);
    EXPECT_EQ(std::vector<std::uint32_t>(t, t + 9),
              (std::vector<std::uint32_t>{4, 16, 12, 24, 0, 28, 20, 8, 0}));
    initTabBitRevLarge(4, 2, t);  // p = 2k: the word 0, then the swap list of order 4
    EXPECT_EQ(std::vector<std::uint32_t>(t, t + 6), (std::vector<std::uint32_t>{0, 4, 8, 0, 12, 0}));
}

// Runs the four reordering kernels on elements of E bytes, each against the index reversal
// computed bit by bit. The four-row kernels read the initTabBitRevNorm table and the two-row ones
// the initTabBitRev table, so the two must not be swapped.
template <std::size_t E>
void checkPermutation(int p) {
    const std::int64_t n = std::int64_t(1) << p;
    std::vector<std::uint32_t> perm(n / 4 + 2), swaps(n / 4 + 2);
    initTabBitRevNorm(p, perm.data());
    initTabBitRev(p, swaps.data());
    // Mirrors the p low bits: for p = 3, index 3 (011) goes to 6 (110).
    auto rev = [&](std::int64_t i) {
        std::int64_t r = 0;
        for (int b = 0; b < p; ++b) r |= ((i >> b) & 1) << (p - 1 - b);
        return r;
    };
    struct El {
        std::uint32_t v[E / 4];
    };
    std::vector<El> a(n), b(n + 1), c(n);
    for (std::int64_t i = 0; i < n; ++i)
        for (std::size_t w = 0; w < E / 4; ++w) a[i].v[w] = std::uint32_t(i * 7 + w);
    std::vector<El> orig = a;
    auto check = [&](const El* got, const char* what) {
        // ASSERT_EQ leaves only this lambda, so a wrong kernel reports its first bad position and
        // the remaining kernels are still run.
        for (std::int64_t i = 0; i < n; ++i)
            ASSERT_EQ(got[i].v[0], std::uint32_t(rev(i) * 7)) << what << " p " << p << " at " << i;
    };
    const std::uint32_t* noTable = p == 3 ? nullptr : perm.data();  // N = 8 reads no table
    bitRev2<E>(a.data(), b.data() + 1, n, noTable);  // unaligned destination
    check(b.data() + 1, "four-row out of place");
    c = a;
    bitRev1<E>(c.data(), n, noTable);
    check(c.data(), "four-row in place");
    // Reversing the bits twice gives the index back, so a second pass must restore the original
    // order.
    bitRev1<E>(c.data(), n, noTable);
    for (std::int64_t i = 0; i < n; ++i) ASSERT_EQ(c[i].v[0], orig[i].v[0]);
    if (p >= 3) {
        bitRev2Blk<E>(a.data(), c.data(), n, swaps.data());
        check(c.data(), "two-row out of place");
    }
    c = a;
    bitRev1Blk<E>(c.data(), n, swaps.data());
    check(c.data(), "two-row in place");
}

TEST(Fft1dTables, PermutationKernelsReverseIndices) {
    for (int p = 3; p <= 12; ++p) {
        checkPermutation<4>(p);
        checkPermutation<8>(p);
        checkPermutation<16>(p);
    }
    for (int p = 0; p <= 2; ++p) {  // two-row kernels below N = 8 / 4
        const std::int64_t n = std::int64_t(1) << p;
        std::uint32_t tab[4] = {0, 0, 0, 0}, a[4] = {10, 11, 12, 13}, b[4] = {};
        bitRev2Blk<4>(a, b, n, tab);
        // With two index bits only 1 (01) and 2 (10) trade places. With one bit or none, nothing
        // moves.
        for (std::int64_t i = 0; i < n; ++i) EXPECT_EQ(b[i], a[n == 4 ? (i == 1 ? 2 : i == 2 ? 1 : i) : i]);
        std::uint32_t c[4] = {10, 11, 12, 13};
        if (n < 4) bitRev1Blk<4>(c, n, tab);
        for (std::int64_t i = 0; i < n; ++i) EXPECT_EQ(c[i], a[i]);
    }
}

TEST(Fft1dTables, StageTwiddlesAreBaseEntries) {
    // The fill of -7 lies outside the range of sine and cosine, so a slot that was never written
    // stands out.
    std::vector<float> t(8 * 256 / 4 + 16, -7.0f);
    initTabTwdL1(8, fixedBaseTable(), 10, t.data());
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[1], float(std::cos(kPi / 8)));
    EXPECT_EQ(t[2], float(std::cos(kPi / 4)));
    EXPECT_EQ(t[3], float(std::cos(3 * kPi / 8)));
    // The index fits stages S = 16, 64 and 256 with S/4 positions each and a cosine and sine for
    // three multiples m: 24 + 96 + 384 = 504 floats, so the last is t[503].
    EXPECT_EQ(t[503], float(-std::sin(2 * kPi * 3 * 63 / 256)));  // last: m = 3, j = 63, S = 256
    EXPECT_NE(t[503], -7.0f);
    // The fixed base table is the float nearest to each sine.
    const float* base = fixedBaseTable();
    // A quarter wave with both ends, hence 257 values. It is enough for cosines too, since cos(2
    // pi k/1024) equals the sine at 256 - k.
    for (int k = 0; k <= 256; ++k) EXPECT_EQ(base[k], float(std::sin(2 * kPi * k / 1024))) << k;
    // A computed base table agrees with the sines to within an ulp.
    std::vector<float> b((1 << 12) + 1);
    initTabTwdBase(14, b.data());
    // 6e-8 is just above 2^-24, the spacing of floats between 0.5 and 1.
    for (int k = 0; k <= 4096; k += 97) EXPECT_NEAR(b[k], std::sin(2 * kPi * k / 16384), 6e-8) << k;
}

// The plain kernel on bit-reversed input performs the natural kernel's operations: equal bits.
TEST(Fft1dKernels, PlainAndNaturalKernelsAgreeBitForBit) {
    // Even and odd orders are both covered, as a radix-4 kernel cannot split an odd power of two
    // into factors of 4 alone.
    for (int p : {7, 12, 13}) {
        const std::size_t n = std::size_t(1) << p;
        // Flag 8 keeps both directions unscaled. A scale would add a multiplication to the library
        // call that radix4Plain is not given, and the bits could differ.
        Blocks b(p, 8, false);
        ASSERT_EQ(b.st, StatusOk);
        std::mt19937 rng(p);
        std::uniform_real_distribution<float> u(-1, 1);
        std::vector<Complex32fc> x(n), br(n), y(n);
        for (auto& v : x) v = {u(rng), u(rng)};
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t r = 0;
            for (int k = 0; k < p; ++k) r |= ((i >> k) & 1) << (p - 1 - k);
            br[r] = x[i];
        }
        std::vector<float> work(2 * n + 16);
        float* w = reinterpret_cast<float*>(align64(work.data()));
        ASSERT_EQ(fft_fwd_c_to_c(x.data(), y.data(), b.sp, b.buf()), StatusOk);
        radix4Plain<false>(br.data(), p, b.sp->radix4Twiddles, w);
        // Comparing bytes is stricter than comparing floats, as it also tells -0 from +0.
        EXPECT_EQ(0, std::memcmp(br.data(), y.data(), n * sizeof(Complex32fc))) << p;
    }
}

}  // namespace
