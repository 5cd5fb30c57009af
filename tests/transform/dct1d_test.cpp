// The one-dimensional orthonormal DCT against its definition in double precision:
//   y[k] = c(k) sum_n x[n] cos(pi (2n+1) k / 2N),  x[n] = sum_k c(k) y[k] cos(pi (2n+1) k / 2N),
// c(0) = sqrt(1/N), c(k) = sqrt(2/N). Every method (small kernels, direct table, FFT, chirp
// convolution) is held to max |y - yref| <= 8 (1 + log2 N) eps ||x||_2, eps = 2^-24: a wrong
// table entry, sign or reordering errs by a sizeable part of ||x||_2 / sqrt(N).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "transform/fft/bitrev.h"
#include "transform/fft/dct.h"

namespace {

using namespace zot::fft;
constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 1.0 / 16777216.0;

// Sums the definition directly in O(N^2), so it shares no table or reordering with the code under
// test. Both directions use the same cosine matrix and the inverse only swaps the roles of row and
// column, which is why c(k) stays inside the inner loop: k varies there for the inverse.
std::vector<double> refDct(const std::vector<double>& x, bool inverse) {
    const std::size_t n = x.size();
    std::vector<double> y(n, 0.0);
    auto c = [&](std::size_t k) { return k == 0 ? std::sqrt(1.0 / n) : std::sqrt(2.0 / n); };
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            // forward: a = k, b = n; inverse: a = n, b = k
            const std::size_t k = inverse ? b : a, i = inverse ? a : b;
            // The cosine has period 4n in the integer (2i+1)k, so reducing it first keeps the
            // angle below 2 pi and loses no precision at large n. With n = 4, i = 3, k = 3 the
            // product 21 becomes 5, giving cos(5 pi / 8).
            const double t = std::cos(kPi * double((2 * i + 1) * k % (4 * n)) / double(2 * n));
            y[a] += c(k) * x[b] * t;
        }
    return y;
}

// Owns the memory behind one initialised transform. The record sp refers to is built inside spec,
// so the object must outlive every use of sp, and st has to be StatusOk before sp is used.
struct Dct {
    std::vector<std::uint8_t> spec, init, work;
    DctSpec1D* sp = nullptr;
    StatusCode st;
    int workSize = 0;
    // The offset pushes the record and init pointers off their natural alignment, while the extra
    // bytes keep the full reported size available past it. It must be at least 3, because buf()
    // skips that many bytes of work.
    Dct(int n, bool inverse, int off = 5) {
        int s, i, w;
        st = inverse ? dct_inv_get_size(n, 0, &s, &i, &w) : dct_fwd_get_size(n, 0, &s, &i, &w);
        // On failure the three sizes may be unset, so nothing is allocated and sp stays null.
        if (st) return;
        workSize = w;
        spec.assign(s + off, 0);
        init.assign(i + off, 0);
        work.assign(w + off, 0);
        st = inverse ? dct_inv_init(&sp, n, 0, spec.data() + off, i ? init.data() + off : nullptr)
                     : dct_fwd_init(&sp, n, 0, spec.data() + off, i ? init.data() + off : nullptr);
    }
    std::uint8_t* buf() { return work.data() + 3; }  // not 64-byte aligned
};

TEST(Dct1dSizes, SizesAndStatuses) {
    // Exact byte counts, so a change to the record layout or work area must update this table. For
    // lengths 3, 35 and 16 the work size is 4n + 64: 76, 204 and 128.
    struct Row {
        int n, spec, init, work;
    } rows[] = {{1, 160, 0, 0},   {2, 160, 0, 0},  {4, 160, 0, 0},     {8, 160, 0, 0},
                {3, 240, 0, 76},  {35, 752, 0, 204}, {16, 464, 0, 128}, {36, 1344, 0, 576}};
    for (const Row& r : rows) {
        int s = -1, i = -1, w = -1;
        ASSERT_EQ(dct_fwd_get_size(r.n, 0, &s, &i, &w), StatusOk);
        EXPECT_EQ(s, r.spec) << r.n;
        EXPECT_EQ(i, r.init) << r.n;
        EXPECT_EQ(w, r.work) << r.n;
        int s2, i2, w2;
        ASSERT_EQ(dct_inv_get_size(r.n, 0, &s2, &i2, &w2), StatusOk);
        EXPECT_EQ(s2, s);
        EXPECT_EQ(w2, w);
    }
    // The sevens are markers that show whether a refused call wrote its outputs.
    int s = 7, i = 7, w = 7;
    // A bad length is reported ahead of null pointers.
    EXPECT_EQ(dct_fwd_get_size(0, 0, nullptr, nullptr, nullptr), StatusBadSize);
    EXPECT_EQ(dct_fwd_get_size(-3, 0, &s, &i, &w), StatusBadSize);
    EXPECT_EQ(dct_fwd_get_size(5, 0, &s, nullptr, &w), StatusNullPointer);
    EXPECT_EQ(dct_fwd_get_size(1 << 28, 0, &s, &i, &w), StatusBadSize);
    // The upper limit depends on the length's form: 2^25 + 1 is refused, though the larger power
    // of two 2^27 is accepted below.
    EXPECT_EQ(dct_fwd_get_size((1 << 25) + 1, 0, &s, &i, &w), StatusBadSize);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(dct_fwd_get_size(1 << 27, 0, &s, &i, &w), StatusOk);
    EXPECT_EQ(dct_fwd_get_size(0x1ffffff, 0, &s, &i, &w), StatusOk);
}

TEST(Dct1dInit, StatusesLeaveTheRecordUnstamped) {
    std::vector<std::uint8_t> mem(4096);
    // A marker address that is only compared, never dereferenced; it must survive every failed
    // init.
    DctSpec1D* sp = reinterpret_cast<DctSpec1D*>(0x1);
    EXPECT_EQ(dct_fwd_init(nullptr, 0, 0, nullptr, nullptr), StatusBadSize);
    EXPECT_EQ(dct_fwd_init(nullptr, 5, 0, mem.data(), nullptr), StatusNullPointer);
    EXPECT_EQ(dct_inv_init(&sp, 5, 0, nullptr, nullptr), StatusNullPointer);
    EXPECT_EQ(dct_fwd_init(&sp, 1 << 28, 0, mem.data(), nullptr), StatusBadSize);
    EXPECT_EQ(dct_fwd_init(&sp, (1 << 26) + 1, 0, mem.data(), nullptr), StatusBadSize);
    // Finds the record by aligning the raw memory as init does. The last refused call has already
    // stored its length but not the id, so a nonzero id marks only a completed init.
    auto* rec = reinterpret_cast<DctSpec1D*>(align64(mem.data()));
    EXPECT_EQ(rec->id, 0);
    EXPECT_EQ(rec->length, (1 << 26) + 1);
    // A nested FFT that needs the initialisation buffer (order 11) refuses a null one.
    std::vector<std::uint8_t> big(1 << 16);
    EXPECT_EQ(dct_fwd_init(&sp, 2048, 0, big.data(), nullptr), StatusNullPointer);
    EXPECT_EQ(reinterpret_cast<DctSpec1D*>(align64(big.data()))->id, 0);
    EXPECT_EQ(sp, reinterpret_cast<DctSpec1D*>(0x1));
    Dct small(8, false);
    ASSERT_EQ(small.st, StatusOk);
    EXPECT_EQ(small.sp->isSmall, 1);
    EXPECT_EQ(small.sp->scaleDc, 0.0f);
    Dct f(64, false), i(64, true);
    // The forward table holds twice the inverse's real parts. Halving a binary float is exact
    // here, so strict equality is sound.
    for (int k = 1; k < 32; ++k) EXPECT_EQ(f.sp->mulTable[k].re * 0.5f, i.sp->mulTable[k].re) << k;
}

TEST(Dct1dExec, StatusesInOrder) {
    Dct f(12, false), i(12, true), s(4, false);
    float x[12] = {}, y[12];
    // A known byte pattern makes any write by a refused call visible.
    std::memset(y, 0x5a, sizeof y);
    EXPECT_EQ(dct_fwd(x, y, nullptr, f.buf()), StatusNullPointer);
    // This spec is also of the wrong direction, so the result shows that null pointers are checked
    // before the spec match.
    EXPECT_EQ(dct_fwd(nullptr, y, i.sp, f.buf()), StatusNullPointer);
    EXPECT_EQ(dct_fwd(x, y, i.sp, f.buf()), StatusSpecMismatch);
    EXPECT_EQ(dct_inv(x, y, f.sp, f.buf()), StatusSpecMismatch);
    EXPECT_EQ(dct_fwd(x, y, f.sp, nullptr), StatusNullPointer);
    for (float v : y) {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        EXPECT_EQ(b, 0x5a5a5a5au);
    }
    // Runs after the pattern check because this successful call overwrites y.
    EXPECT_EQ(dct_fwd(x, y, s.sp, nullptr), StatusOk);  // small lengths need no buffer
}

TEST(Dct1dExec, SmallLengthsAndConstants) {
    Dct one(1, true), two(2, false);
    float x[2] = {3.0f, 5.0f}, y[2];
    dct_inv(x, y, one.sp, nullptr);
    EXPECT_EQ(y[0], 3.0f);
    dct_fwd(x, y, two.sp, nullptr);
    // By hand: y[0] = (3 + 5) sqrt(1/2), and y[1] = 3 cos(pi/4) + 5 cos(3 pi/4) = -2 sqrt(1/2).
    EXPECT_FLOAT_EQ(y[0], 8.0f * 0.70710677f);
    EXPECT_FLOAT_EQ(y[1], -2.0f * 0.70710677f);
}

TEST(Dct1dExec, EveryMethodMatchesTheDefinition) {
    std::vector<int> lengths;
    for (int n = 1; n <= 40; ++n) lengths.push_back(n);
    for (int n : {63, 64, 100, 128, 255, 256, 1000, 1024, 1025, 4096, 4098}) lengths.push_back(n);
    // The fixed seed keeps the inputs the same from run to run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n : lengths)
        for (int inverse = 0; inverse < 2; ++inverse) {
            Dct d(n, inverse);
            ASSERT_EQ(d.st, StatusOk) << n;
            std::vector<float> x(n), y(n + 1);
            std::vector<double> xd(n);
            double nrm = 0;
            for (int k = 0; k < n; ++k) {
                x[k] = u(rng);
                xd[k] = x[k];
                nrm += xd[k] * xd[k];
            }
            const std::vector<double> want = refDct(xd, inverse);
            // nrm holds the sum of squares, hence the root. At n = 1024 the factor is 8 * 11 *
            // 2^-24, about 5.2e-6 of the input norm.
            const double bound = 8.0 * (1.0 + std::log2(double(n))) * kEps * std::sqrt(nrm);
            for (int place = 0; place < 2; ++place) {
                // A fresh copy for each pass, since the in-place run overwrites its input.
                std::vector<float> src = x;
                // Out of place, the result starts one float into y, so the output is offset from
                // the vector's own alignment.
                float* out = place ? src.data() : y.data() + 1;
                ASSERT_EQ(inverse ? dct_inv(src.data(), out, d.sp, d.buf())
                                  : dct_fwd(src.data(), out, d.sp, d.buf()),
                          StatusOk);
                double worst = 0;
                int at = 0;
                for (int k = 0; k < n; ++k) {
                    const double e = std::fabs(out[k] - want[k]);
                    if (e > worst) worst = e, at = k;
                }
                EXPECT_LE(worst, bound) << "N " << n << " inverse " << inverse << " in place "
                                        << place << " at " << at << ": " << out[at] << " vs "
                                        << want[at];
            }
        }
}

TEST(Dct1dExec, ConstantVectorAndRoundTrip) {
    for (int n : {3, 16, 36, 37, 38, 1000}) {
        Dct f(n, false), i(n, true);
        std::vector<float> c(n, 2.0f), y(n), back(n);
        dct_fwd(c.data(), y.data(), f.sp, f.buf());
        // A constant 2 gives y[0] = 2n sqrt(1/n) = 2 sqrt(n), which is 8 for n = 16; the other
        // cosine sums cancel to zero.
        EXPECT_NEAR(y[0], 2.0 * std::sqrt(double(n)), 1e-5 * std::sqrt(double(n))) << n;
        for (int k = 1; k < n; ++k) EXPECT_NEAR(y[k], 0.0, 1e-5 * std::sqrt(double(n))) << n << " " << k;
        // Feeds the computed spectrum back, so forward and inverse errors add up. The orthonormal
        // scaling means no division by n is needed.
        dct_inv(y.data(), back.data(), i.sp, i.buf());
        for (int k = 0; k < n; ++k) EXPECT_NEAR(back[k], 2.0f, 2e-5) << n;
    }
}

}  // namespace
