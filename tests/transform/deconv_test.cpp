// The two deconvolutions against references that state their rules in double:
//
// Border extension: a W x H region sits at (t, t) of a grid, h = (k - 1) / 2, t = k - 1 - h; the
// margin cells are edge pixels times numerator / denominator block sums of the unthresholded
// kernel, by the table written out in extended() below; a denominator of magnitude below the
// threshold, or of exactly 0, counts as 1.
//
// By Fourier transform: X = the N x N plane of the region and its margins, G = the kernel with
// elements of magnitude at most the threshold dropped, at the plane's top-left corner;
// Hk = DFT(G) with parts of magnitude below the threshold zeroed; the reciprocal is
// conj(Hk) / |Hk|^2 where a part exceeds the threshold, else 1; the result is the real part of
// IDFT(DFT(X) reciprocal) / N^2 at the plane's top-left W x H corner, values of magnitude at most
// the threshold written as 0. Held to 5e-5 max|X| max|reciprocal| (a float FFT of side <= 64
// errs by a few 1e-6 of the largest value, magnified at most by the largest reciprocal).
//
// Lucy-Richardson: on the (H + k - 1) x (W + k - 1) grid X, U = X, then per iteration
// B(r, c) = sum K(i, j) U(r + h - i, c + h - j), R = X / B where |B| > threshold else 0,
// Q(r, c) = sum K(i, j) R(r - h + i, c - h + j), the adjoint of the first sum (the convolution
// with K rotated by 180 degrees; both 0 outside the grid), U = U Q where |U| and
// |Q| exceed 1.17549432e-15 else 0; the result is U(t + y, t + x), values of magnitude at most
// the threshold as 0. Positive data and kernels; held to 4e-6 k^2 n (|value| + 1) after n
// iterations (each float filter errs by about k^2 2^-24 relative).
#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/image.h"
#include "transform/radix2_ref.h"
#include "zotip.h"

namespace {

using cd = std::complex<double>;
using zt::Image;
constexpr double kPi = 3.14159265358979323846;

// --- Reference rules --------------------------------------------------------------------------

struct Kern {
    int k;
    std::vector<double> v;  // row after row
    double at(int r, int c) const { return v[std::size_t(r) * k + c]; }
    double blk(int a, int b, int c, int d) const {
        double s = 0;
        for (int r = a; r <= b; ++r)
            for (int q = c; q <= d; ++q) s += at(r, q);
        return s;
    }
};

// The grid (rows x cols, row-major) holding the region img (H x W) at (t, t) and its margins.
std::vector<double> extended(const std::vector<double>& img, int W, int H, const Kern& K, double thr,
                             int rows, int cols) {
    const int k = K.k, h = (k - 1) / 2, t = k - 1 - h;
    std::vector<double> g(std::size_t(rows) * cols, 0.0);
    auto px = [&](int y, int x) { return img[std::size_t(y) * W + x]; };
    auto put = [&](int r, int c, double num, double p, double den) {
        if (std::fabs(den) < thr || den == 0.0) den = 1.0;
        g[std::size_t(r) * cols + c] = num * p / den;
    };
    auto c0 = [&](int x) { return std::max(t - x, 0); };
    auto c1 = [&](int x) { return std::min(h + W - x, k) - 1; };
    auto r0 = [&](int y) { return std::max(t - y, 0); };
    auto r1 = [&](int y) { return std::min(h + H - y, k) - 1; };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) g[std::size_t(t + y) * cols + t + x] = px(y, x);
    for (int i = 0; i < t; ++i) {
        for (int j = 0; j < t; ++j) put(i, j, K.blk(k - 1 - i, k - 1, k - 1 - j, k - 1), px(0, 0), K.blk(h, k - 1, h, k - 1));
        for (int x = 0; x < W; ++x)
            put(i, t + x, K.blk(k - 1 - i, k - 1, k - 1 - c1(x), k - 1 - c0(x)), px(0, x), K.blk(h, k - 1, c0(x), c1(x)));
        for (int j = 0; j < h; ++j) put(i, t + W + j, K.blk(k - 1 - i, k - 1, 0, j), px(0, W - 1), K.blk(h, k - 1, 0, h));
    }
    for (int y = 0; y < H; ++y) {
        for (int j = 0; j < t; ++j) put(t + y, j, K.blk(r0(y), r1(y), k - 1 - j, k - 1), px(y, 0), K.blk(r0(y), r1(y), h, k - 1));
        for (int j = 0; j < h; ++j)
            put(t + y, t + W + j, K.blk(r0(y), r1(y), 0, h - 1 - j), px(y, W - 1), K.blk(r0(y), r1(y), 0, h));
    }
    for (int i = 0; i < h; ++i) {
        const int r = t + H + i;
        for (int j = 0; j < t; ++j) put(r, j, K.blk(0, h - 1 - i, k - 1 - j, k - 1), px(H - 1, 0), K.blk(0, h, h, k - 1));
        for (int x = 0; x < W; ++x)
            put(r, t + x, K.blk(0, h - 1 - i, k - 1 - c1(x), k - 1 - c0(x)), px(H - 1, x), K.blk(0, h, c0(x), c1(x)));
        for (int j = 0; j < h; ++j) put(r, t + W + j, K.blk(0, h - 1 - i, 0, h - 1 - j), px(H - 1, W - 1), K.blk(0, h, 0, h));
    }
    return g;
}

// Two-dimensional DFT of an N x N plane (sign -1 forward, +1 inverse, unscaled): by its sums,
// or from 128 values a side by radix 2 in double along the rows and then the columns.
std::vector<cd> dft2(const std::vector<cd>& a, int N, int sign) {
    if (N >= 128) {
        std::vector<cd> out(a), line(N);
        for (int r = 0; r < N; ++r) {
            line = zt::radix2_ref(std::vector<cd>(out.begin() + std::size_t(r) * N, out.begin() + std::size_t(r + 1) * N), sign);
            std::copy(line.begin(), line.end(), out.begin() + std::size_t(r) * N);
        }
        for (int c = 0; c < N; ++c) {
            for (int r = 0; r < N; ++r) line[r] = out[std::size_t(r) * N + c];
            line = zt::radix2_ref(line, sign);
            for (int r = 0; r < N; ++r) out[std::size_t(r) * N + c] = line[r];
        }
        return out;
    }
    std::vector<cd> w(N), tmp(std::size_t(N) * N), out(std::size_t(N) * N);
    for (int e = 0; e < N; ++e) w[e] = std::polar(1.0, sign * 2 * kPi * e / N);
    for (int r = 0; r < N; ++r)
        for (int u = 0; u < N; ++u) {
            cd s = 0;
            for (int c = 0; c < N; ++c) s += a[std::size_t(r) * N + c] * w[(std::size_t(u) * c) % N];
            tmp[std::size_t(r) * N + u] = s;
        }
    for (int u = 0; u < N; ++u)
        for (int v = 0; v < N; ++v) {
            cd s = 0;
            for (int r = 0; r < N; ++r) s += tmp[std::size_t(r) * N + u] * w[(std::size_t(v) * r) % N];
            out[std::size_t(v) * N + u] = s;
        }
    return out;
}

// The reciprocal of a kernel spectrum by the threshold rule.
std::vector<cd> reciprocal(const std::vector<double>& ker, int k, int N, double thr) {
    std::vector<cd> g(std::size_t(N) * N, 0.0);
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) {
            const double v = ker[std::size_t(r) * k + c];
            g[std::size_t(r) * N + c] = std::fabs(v) > thr ? v : 0.0;
        }
    std::vector<cd> H = dft2(g, N, -1), inv(H.size());
    for (std::size_t e = 0; e < H.size(); ++e) {
        double re = H[e].real(), im = H[e].imag();
        if (std::fabs(re) < thr) re = 0;
        if (std::fabs(im) < thr) im = 0;
        const double d = re * re + im * im;
        inv[e] = (std::fabs(re) > thr || std::fabs(im) > thr) && d != 0 ? cd(re / d, -im / d) : cd(1, 0);
    }
    return inv;
}

struct Expected {
    std::vector<double> v;  // H x W
    double bound;           // absolute, or relative to 1 + |value|
    bool relative;
};

Expected fft_reference(const std::vector<double>& img, int W, int H, const std::vector<double>& ker, int k,
                       int N, double thr) {
    const std::vector<double> X = extended(img, W, H, Kern{k, ker}, thr, N, N);
    const std::vector<cd> inv = reciprocal(ker, k, N, thr);
    std::vector<cd> F = dft2(std::vector<cd>(X.begin(), X.end()), N, -1);
    double maxX = 0, maxInv = 0;
    for (double x : X) maxX = std::max(maxX, std::fabs(x));
    for (std::size_t e = 0; e < F.size(); ++e) {
        F[e] *= inv[e];
        maxInv = std::max(maxInv, std::abs(inv[e]));
    }
    const std::vector<cd> U = dft2(F, N, +1);
    Expected ex{std::vector<double>(std::size_t(W) * H), 5e-5 * maxX * maxInv, false};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double v = U[std::size_t(y) * N + x].real() / (double(N) * N);
            ex.v[std::size_t(y) * W + x] = std::fabs(v) > thr ? v : 0.0;
        }
    return ex;
}

Expected lr_reference(const std::vector<double>& img, int W, int H, const std::vector<double>& ker, int k,
                      double thr, int iters) {
    const int h = (k - 1) / 2, t = k - 1 - h, gw = W + k - 1, gh = H + k - 1;
    const Kern K{k, ker};
    const std::vector<double> X = extended(img, W, H, K, thr, gh, gw);
    std::vector<double> U = X, B(X.size()), Q(X.size());
    auto cell = [&](const std::vector<double>& g, int r, int c) {
        return r < 0 || c < 0 || r >= gh || c >= gw ? 0.0 : g[std::size_t(r) * gw + c];
    };
    const double eps = double(1.17549432e-15f);
    for (int it = 0; it < iters; ++it) {
        for (int r = 0; r < gh; ++r)
            for (int c = 0; c < gw; ++c) {
                double s = 0;
                for (int i = 0; i < k; ++i)
                    for (int j = 0; j < k; ++j) s += K.at(i, j) * cell(U, r + h - i, c + h - j);
                B[std::size_t(r) * gw + c] = std::fabs(s) > thr ? X[std::size_t(r) * gw + c] / s : 0.0;
            }
        for (int r = 0; r < gh; ++r)
            for (int c = 0; c < gw; ++c) {
                double s = 0;
                for (int i = 0; i < k; ++i)
                    for (int j = 0; j < k; ++j) s += K.at(i, j) * cell(B, r - h + i, c - h + j);
                Q[std::size_t(r) * gw + c] = s;
            }
        for (std::size_t e = 0; e < U.size(); ++e)
            U[e] = std::fabs(U[e]) > eps && std::fabs(Q[e]) > eps ? U[e] * Q[e] : 0.0;
    }
    Expected ex{std::vector<double>(std::size_t(W) * H), 4e-6 * k * k * iters, true};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double v = U[std::size_t(t + y) * gw + t + x];
            ex.v[std::size_t(y) * W + x] = std::fabs(v) > thr ? v : 0.0;
        }
    return ex;
}

// --- Calls ------------------------------------------------------------------------------------

// A caller block whose start is `off` bytes past a 64-byte boundary.
struct Block {
    std::vector<unsigned char> mem;
    unsigned char* p;
    Block(int size, int off) : mem(std::size_t(size) + 128) {
        auto a = (reinterpret_cast<std::uintptr_t>(mem.data()) + 63) & ~std::uintptr_t(63);
        p = reinterpret_cast<unsigned char*>(a + off);
    }
};

StatusCode fft_init(int C, unsigned char* p, const float* ker, int k, int order, float thr) {
    auto* s = reinterpret_cast<DeconvFftSpec*>(p);
    return C == 1 ? zotiDeconvFFTInit_32f_C1R(s, ker, k, order, thr) : zotiDeconvFFTInit_32f_C3R(s, ker, k, order, thr);
}
StatusCode fft_run(int C, const float* src, int ss, float* dst, int ds, ImageSize roi, Block& b) {
    auto* s = reinterpret_cast<DeconvFftSpec*>(b.p);
    return C == 1 ? zotiDeconvFFT_32f_C1R(src, ss, dst, ds, roi, s) : zotiDeconvFFT_32f_C3R(src, ss, dst, ds, roi, s);
}
StatusCode lr_init(int C, Block& b, const float* ker, int k, ImageSize m, float thr) {
    auto* s = reinterpret_cast<DeconvLrSpec*>(b.p);
    return C == 1 ? zotiDeconvLRInit_32f_C1R(s, ker, k, m, thr) : zotiDeconvLRInit_32f_C3R(s, ker, k, m, thr);
}
StatusCode lr_run(int C, const float* src, int ss, float* dst, int ds, ImageSize roi, int n, Block& b) {
    auto* s = reinterpret_cast<DeconvLrSpec*>(b.p);
    return C == 1 ? zotiDeconvLR_32f_C1R(src, ss, dst, ds, roi, n, s) : zotiDeconvLR_32f_C3R(src, ss, dst, ds, roi, n, s);
}

int fft_size(int C, int k, int order) {
    int n = -1;
    EXPECT_EQ(zotiDeconvFFTGetSize_32f(C, k, order, &n), 0);
    return n;
}
int lr_size(int C, int k, ImageSize m) {
    int n = -1;
    EXPECT_EQ(zotiDeconvLRGetSize_32f(C, k, m, &n), 0);
    return n;
}

// Channel ch of an image's region, or of an interleaved kernel, as doubles.
std::vector<double> plane(const Image<zot32f>& im, int ch) {
    std::vector<double> v;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) v.push_back(im.at(x, y, ch));
    return v;
}
std::vector<double> kplane(const std::vector<float>& ker, int k, int C, int ch) {
    std::vector<double> v(std::size_t(k) * k);
    for (std::size_t e = 0; e < v.size(); ++e) v[e] = ker[e * C + ch];
    return v;
}

// Every channel of the result against its expectation; a value within the bound of the
// threshold may be written as 0.
void expect_near(const Image<zot32f>& out, int ch, const Expected& ex, double thr, const char* what) {
    int bad = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const double e = ex.v[std::size_t(y) * out.width() + x], o = out.at(x, y, ch);
            const double b = ex.relative ? ex.bound * (1 + std::fabs(e)) : ex.bound;
            const bool ok = std::fabs(o - e) <= b || (o == 0 && std::fabs(e) <= thr + b) ||
                            (e == 0 && std::fabs(o) <= thr + b);
            if (!ok && bad++ < 5)
                ADD_FAILURE() << what << " ch " << ch << " at (" << x << ", " << y << "): " << o << " expected " << e
                              << " bound " << b;
        }
    EXPECT_EQ(bad, 0) << what;
}

// --- FFT deconvolution ------------------------------------------------------------------------

TEST(DeconvFFT, SizeQueryAndLayout) {
    for (int C : {1, 3})
        for (int order : {0, 1, 4, 6, 11, 12}) {
            const int N = 1 << order;
            for (int k : {1, 3, N}) {
                if (k > N) continue;
                int S = 0, I = 0, B = 0;
                ASSERT_EQ(zotiFFTGetSize_C_32fc(order, order, 2, 2, &S, &I, &B), 0);
                const std::int64_t P = (8 * std::int64_t(N) * N + 15) / 16 * 16;
                const std::int64_t kb = (4 * std::int64_t(k) * k * C + 15) / 16 * 16;
                EXPECT_EQ(fft_size(C, k, order), 128 + S + std::max(I, B) + kb + 3 * C * P)
                    << "C" << C << " order " << order << " k " << k;
            }
        }
    // The layout of a one-channel and a three-channel block, from a start off its alignment.
    for (int C : {1, 3}) {
        const int k = 3, order = 4, N = 16;
        int S = 0, I = 0, B = 0;
        zotiFFTGetSize_C_32fc(order, order, 2, 2, &S, &I, &B);
        Block b(fft_size(C, k, order), 24);
        std::vector<float> ker(std::size_t(k) * k * C);
        for (std::size_t e = 0; e < ker.size(); ++e) ker[e] = 0.01f * float(e + 1);
        ASSERT_EQ(fft_init(C, b.p, ker.data(), k, order, 0.025f), 0);
        std::int32_t n, kk;
        float thr;
        std::memcpy(&n, b.p, 4);
        std::memcpy(&kk, b.p + 4, 4);
        std::memcpy(&thr, b.p + 8, 4);
        EXPECT_EQ(n, N);
        EXPECT_EQ(kk, k);
        EXPECT_EQ(thr, 0.025f);
        unsigned char* ptr[6];
        std::memcpy(ptr, b.p + 16, sizeof ptr);  // kernel, buffer, spec, work, spectrum, inverse
        unsigned char* P0 = b.p + 104;            // the first 64-byte boundary after start + 64
        const std::int64_t P = 8 * N * N;
        EXPECT_EQ(ptr[2], P0);
        EXPECT_EQ(ptr[1], P0 + S);
        EXPECT_EQ(ptr[0], P0 + S + std::max(I, B));
        EXPECT_EQ(ptr[3], ptr[0] + (4 * k * k * C + 15) / 16 * 16);
        EXPECT_EQ(ptr[4], ptr[3] + C * P);
        EXPECT_EQ(ptr[5], ptr[4] + C * P);
        EXPECT_EQ(std::memcmp(ptr[0], ker.data(), ker.size() * 4), 0) << "the kernel kept unthresholded";
        // The reciprocal spectrum of each channel by the threshold rule.
        for (int ch = 0; ch < C; ++ch) {
            const std::vector<cd> inv = reciprocal(kplane(ker, k, C, ch), k, N, 0.025);
            const auto* got = reinterpret_cast<const Complex32fc*>(ptr[5]) + ch * N * N;
            int bad = 0;
            for (int e = 0; e < N * N; ++e)
                bad += std::abs(cd(got[e].re, got[e].im) - inv[e]) > 1e-5 * std::abs(inv[e]) + 1e-6;
            EXPECT_EQ(bad, 0) << "C" << C << " channel " << ch;
        }
    }
    // The largest orders whose layout fits in 31 bits.
    int n = 0;
    EXPECT_EQ(zotiDeconvFFTGetSize_32f(1, 3, 13, &n), 0);
    EXPECT_EQ(zotiDeconvFFTGetSize_32f(1, 3, 14, &n), -232);
    EXPECT_EQ(zotiDeconvFFTGetSize_32f(3, 3, 12, &n), 0);
    EXPECT_EQ(zotiDeconvFFTGetSize_32f(3, 3, 13, &n), -232);
}

TEST(DeconvFFT, Statuses) {
    int n = 7;
    struct SizeRow { int C, k, order; int* p; int want; } sizes[] = {
        {1, 3, 4, nullptr, -8}, {2, 0, 4, nullptr, -8}, {1, 0, 4, &n, -6}, {2, 0, 4, &n, -6},
        {2, 3, 4, &n, -53}, {2, 17, 4, &n, -53}, {1, 17, 4, &n, -6}, {1, 1, -1, &n, -6},
        {1, 1, 29, &n, -15}, {1, 1, 31, &n, -15}, {3, 1, 29, &n, -15},
    };
    for (const SizeRow& r : sizes) EXPECT_EQ(zotiDeconvFFTGetSize_32f(r.C, r.k, r.order, r.p), r.want) << r.C << " " << r.k << " " << r.order;
    EXPECT_EQ(n, 7) << "nothing written on failure";

    Block b(fft_size(3, 3, 4), 0);
    const std::vector<float> ker(27, 0.1f);
    struct InitRow { bool spec, ker; int k, order; float thr; int want; } inits[] = {
        {false, true, 3, 4, 0, -8}, {true, false, 0, 4, -1, -8}, {true, true, 0, 4, -1, -6},
        {true, true, 3, 4, -1e-9f, -5}, {true, true, 17, 4, -1, -5}, {true, true, 17, 4, 0, -6},
        {true, true, 3, -2, 0, -6}, {true, true, 3, 29, 0, -15}, {true, true, 3, 14, 0, -232},
    };
    for (int C : {1, 3})
        for (const InitRow& r : inits) {
            std::memset(b.p, 0x5A, 64);
            EXPECT_EQ(fft_init(C, r.spec ? b.p : nullptr, r.ker ? ker.data() : nullptr, r.k, r.order, r.thr), r.want)
                << C << " " << r.k;
            EXPECT_EQ(b.p[0], 0x5A) << "nothing written on failure";
        }
    for (int C : {1, 3}) {
        std::memset(b.p, 0x5A, 64);
        EXPECT_EQ(fft_init(C, b.p, ker.data(), 3, 4, NAN), -5) << "a threshold that is not a number";
        EXPECT_EQ(b.p[0], 0x5A) << "nothing written on failure";
    }

    // Executors: N = 16, k = 3, so W + 2 <= 16.
    for (int C : {1, 3}) {
        ASSERT_EQ(fft_init(C, b.p, ker.data(), 3, 4, 0), 0);
        Image<zot32f> src(14, 14, C), dst(14, 14, C);
        dst.fill(7.0f);
        const int row = 4 * C * 14, st = src.step(), dt = dst.step();
        struct Row { bool s, d, spec; int w, h, ss, ds; int want; } rows[] = {
            {false, true, true, 14, 14, st, dt, -8}, {true, false, true, 14, 14, st, dt, -8},
            {true, true, false, 0, 14, st, dt, -8}, {true, true, true, 0, 14, 0, dt, -6},
            {true, true, true, 14, -1, st, dt, -6}, {true, true, true, 15, 14, 1, dt, -6},
            {true, true, true, 14, 15, st, dt, -6}, {true, true, true, 14, 14, row - 4, dt, -14},
            {true, true, true, 14, 14, st, row - 4, -14}, {true, true, true, 14, 14, row + 2, dt, -108},
            {true, true, true, 14, 14, st, row + 2, -108}, {true, true, true, 14, 14, row - 2, row + 2, -14},
        };
        for (const Row& r : rows) {
            auto* s = reinterpret_cast<DeconvFftSpec*>(r.spec ? b.p : nullptr);
            const StatusCode got = C == 1 ? zotiDeconvFFT_32f_C1R(r.s ? src.ptr() : nullptr, r.ss, r.d ? dst.ptr() : nullptr, r.ds, {r.w, r.h}, s)
                                          : zotiDeconvFFT_32f_C3R(r.s ? src.ptr() : nullptr, r.ss, r.d ? dst.ptr() : nullptr, r.ds, {r.w, r.h}, s);
            EXPECT_EQ(got, r.want) << "C" << C << " " << r.w << "x" << r.h << " " << r.ss << " " << r.ds;
        }
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14 * C; ++x) ASSERT_EQ(dst.row(y)[x], 7.0f) << "nothing written on failure";
        EXPECT_TRUE(dst.guards_intact());
    }
    // A specification of the other channel count is refused.
    Image<zot32f> src(4, 4, 3), dst(4, 4, 3);
    ASSERT_EQ(fft_init(1, b.p, ker.data(), 3, 4, 0), 0);
    EXPECT_EQ(zotiDeconvFFT_32f_C3R(src.ptr(), src.step(), dst.ptr(), dst.step(), {4, 4}, reinterpret_cast<DeconvFftSpec*>(b.p)), -17);
    ASSERT_EQ(fft_init(3, b.p, ker.data(), 3, 4, 0), 0);
    EXPECT_EQ(zotiDeconvFFT_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {4, 4}, reinterpret_cast<DeconvFftSpec*>(b.p)), -17);
}

// Kernels of the cases: a dominant centre with small terms around it (a well-conditioned blur,
// some terms dropped by the threshold), a weighted box, a 3 x 3 box (whose spectrum comes
// within 0.006 of zero at these sides, so the bound widens with its reciprocal), deltas at each corner (which show the
// plane's margins in the result), and a corner delta whose other terms are all dropped but count
// in the border sums.
enum class KerKind { Centre, Box, TrueBox, Delta00, DeltaBR, DeltaTR, DeltaBL, Hidden };

std::vector<float> make_kernel(KerKind kind, int k, int C, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> small(-0.02, 0.02), hidden(-0.3, 0.3);
    std::vector<float> ker(std::size_t(k) * k * C, 0.0f);
    const int h = (k - 1) / 2;
    for (int ch = 0; ch < C; ++ch)
        for (int r = 0; r < k; ++r)
            for (int c = 0; c < k; ++c) {
                float& v = ker[(std::size_t(r) * k + c) * C + ch];
                switch (kind) {
                case KerKind::Centre: v = float(r == h && c == h ? 1.0 + 0.5 * ch : small(rng)); break;
                case KerKind::Box: v = float((r == h ? 0.8 : 0.2 / std::max(1, k - 1)) * (c == h ? 0.8 : 0.2 / std::max(1, k - 1))); break;
                case KerKind::TrueBox: v = 1.0f / float(k * k); break;
                case KerKind::Delta00: v = r == 0 && c == 0 ? 1.0f : 0.0f; break;
                case KerKind::DeltaBR: v = r == k - 1 && c == k - 1 ? 1.0f : 0.0f; break;
                case KerKind::DeltaTR: v = r == 0 && c == k - 1 ? 1.0f : 0.0f; break;
                case KerKind::DeltaBL: v = r == k - 1 && c == 0 ? 1.0f : 0.0f; break;
                case KerKind::Hidden: v = r == 0 && c == 0 ? 1.0f : (r + c) % 3 == 0 ? 0.3f : float(hidden(rng)); break;
                }
            }
    return ker;
}

TEST(DeconvFFT, AgainstReference) {
    auto rng = zt::seeded_rng("DeconvFFT.AgainstReference");
    struct Case { KerKind kind; int k, order, w, h; float thr; } cases[] = {
        {KerKind::Centre, 1, 3, 8, 8, 0.0f},    {KerKind::Centre, 2, 4, 9, 15, 0.01f},
        {KerKind::Centre, 3, 4, 14, 11, 0.01f}, {KerKind::Centre, 4, 5, 20, 29, 0.01f},
        {KerKind::Centre, 5, 5, 28, 5, 0.005f}, {KerKind::Box, 3, 4, 13, 14, 0.0f},
        {KerKind::Box, 4, 5, 29, 17, 0.001f},   {KerKind::TrueBox, 3, 4, 13, 12, 0.0f},
        {KerKind::TrueBox, 3, 5, 17, 30, 1e-4f}, {KerKind::Delta00, 5, 4, 12, 9, 0.0f},
        {KerKind::DeltaBR, 5, 4, 12, 9, 0.0f},  {KerKind::DeltaTR, 4, 4, 13, 10, 0.0f},
        {KerKind::DeltaBL, 4, 4, 13, 10, 0.0f}, {KerKind::Hidden, 5, 4, 12, 12, 0.3f},
        {KerKind::Hidden, 6, 5, 7, 9, 0.3f},    {KerKind::Centre, 3, 2, 1, 2, 0.0f},
        {KerKind::Centre, 4, 3, 1, 1, 0.01f},   {KerKind::DeltaBR, 2, 3, 1, 7, 0.0f},
        // planes of one and two values a side: no half of the spectrum left to mirror
        {KerKind::Centre, 1, 0, 1, 1, 0.0f},    {KerKind::DeltaBR, 2, 1, 1, 1, 0.0f},
    };
    for (int C : {1, 3})
        for (const Case& cs : cases)
            for (const zt::Layout& lay : zt::layouts(3)) {
                const std::vector<float> ker = make_kernel(cs.kind, cs.k, C, rng);
                Block b(fft_size(C, cs.k, cs.order), 8);
                ASSERT_EQ(fft_init(C, b.p, ker.data(), cs.k, cs.order, cs.thr), 0);
                Image<zot32f> src(cs.w, cs.h, C, lay), dst(cs.w, cs.h, C, lay);
                src.fill_random(rng, 1.0, 10.0);
                ASSERT_EQ(fft_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, b), 0);
                EXPECT_TRUE(dst.guards_intact());
                for (int ch = 0; ch < C; ++ch) {
                    const Expected ex = fft_reference(plane(src, ch), cs.w, cs.h, kplane(ker, cs.k, C, ch), cs.k, 1 << cs.order, cs.thr);
                    expect_near(dst, ch, ex, cs.thr, "fft");
                }
                // In place, with the same pointer and step: the same result.
                const std::vector<zot32f> once = dst.pixels();
                ASSERT_EQ(fft_run(C, src.ptr(), src.step(), src.ptr(), src.step(), {cs.w, cs.h}, b), 0);
                EXPECT_EQ(src.pixels(), once) << "in place";
            }
}

// Planes of 512 values a side: the forward transform's 257 columns and the inverse's columns of
// regions 256 and 300 wide are FFT columns of wide images, taken in groups from the rows' first
// 64-byte boundary where the planes lie off it (a kernel of 5 puts them 48 bytes past one, of 4
// on one). Against the reference, out of place and in place, one and three channels.
TEST(DeconvFFT, PlanesOfFiveHundredTwelve) {
    auto rng = zt::seeded_rng("DeconvFFT.PlanesOf512");
    struct Case { int k, w, h; } cases[] = {{5, 300, 40}, {5, 256, 256}, {4, 300, 17}};
    for (int C : {1, 3})
        for (const Case& cs : cases) {
            const std::vector<float> ker = make_kernel(KerKind::Centre, cs.k, C, rng);
            Block b(fft_size(C, cs.k, 9), 8);
            ASSERT_EQ(fft_init(C, b.p, ker.data(), cs.k, 9, 0.005f), 0);
            Image<zot32f> src(cs.w, cs.h, C), dst(cs.w, cs.h, C);
            src.fill_random(rng, 1.0, 10.0);
            ASSERT_EQ(fft_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, b), 0);
            EXPECT_TRUE(dst.guards_intact());
            for (int ch = 0; ch < C; ++ch) {
                const Expected ex = fft_reference(plane(src, ch), cs.w, cs.h, kplane(ker, cs.k, C, ch), cs.k, 512, 0.005);
                expect_near(dst, ch, ex, 0.005, "fft 512");
            }
            const std::vector<zot32f> once = dst.pixels();
            ASSERT_EQ(fft_run(C, src.ptr(), src.step(), src.ptr(), src.step(), {cs.w, cs.h}, b), 0);
            EXPECT_EQ(src.pixels(), once) << "in place";
        }
}

// Regions less tall than the plane: the inverse transform's column pass needs the region's rows
// alone (those the result is read from). Heights on both sides of the last column stage's spans
// (a plane of 128 ends on a radix 8 of span 16, one of 512 on a radix 4 of span 128; 300 rows
// end inside its third quarter), against the reference; the forward transform's rows below the
// grid are zeros. After them, on the same thread, a 2-D FFT of 128 x 128 whose every row is
// transformed and written: unit impulses at (0, 0) and (100, 0) have the spectrum
// X(u, v) = 1 + exp(-2 pi i 100 u / 128), in double, held to 1e-5 (a float FFT of 128 values
// errs by a few 1e-7 of the largest value, 2).
TEST(DeconvFFT, RegionsLessTallThanThePlane) {
    auto rng = zt::seeded_rng("DeconvFFT.RegionsLessTall");
    struct Case { int order, k, w, h; } cases[] = {
        {7, 5, 40, 15}, {7, 5, 70, 16},  {7, 5, 19, 17}, {7, 4, 9, 100},
        {7, 5, 124, 124}, {9, 5, 60, 129}, {9, 4, 33, 300},
        {7, 5, 40, 1},  // (last: a guard left set would keep one row and zeros from row 5)
    };
    for (int C : {1, 3})
        for (const Case& cs : cases) {
            if (C == 3 && cs.order == 9) continue;  // (the reference's time)
            const std::vector<float> ker = make_kernel(KerKind::Centre, cs.k, C, rng);
            Block b(fft_size(C, cs.k, cs.order), 8);
            ASSERT_EQ(fft_init(C, b.p, ker.data(), cs.k, cs.order, 0.005f), 0);
            Image<zot32f> src(cs.w, cs.h, C), dst(cs.w, cs.h, C);
            src.fill_random(rng, 1.0, 10.0);
            ASSERT_EQ(fft_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, b), 0);
            EXPECT_TRUE(dst.guards_intact());
            for (int ch = 0; ch < C; ++ch) {
                const Expected ex = fft_reference(plane(src, ch), cs.w, cs.h, kplane(ker, cs.k, C, ch), cs.k,
                                                  1 << cs.order, 0.005);
                expect_near(dst, ch, ex, 0.005, "fft rows");
            }
        }
    int S = 0, I = 0, B = 0;
    ASSERT_EQ(zotiFFTGetSize_C_32fc(7, 7, 2, 0, &S, &I, &B), 0);
    std::vector<unsigned char> spec(std::size_t(S) + 64), init(std::size_t(I) + 64), work(std::size_t(B) + 64);
    ASSERT_EQ(zotiFFTInit_C_32fc(7, 7, 2, 0, spec.data(), init.data()), 0);
    std::vector<Complex32fc> impulse(128 * 128, Complex32fc{0.0f, 0.0f}), out(128 * 128, Complex32fc{NAN, NAN});
    impulse[0] = {1.0f, 0.0f};
    impulse[100 * 128] = {1.0f, 0.0f};
    ASSERT_EQ(zotiFFTFwd_CToC_32fc_C1R(impulse.data(), 8 * 128, out.data(), 8 * 128,
                                        reinterpret_cast<const FftSpec2D*>(spec.data()), work.data()), 0);
    int wrong = 0;
    for (int u = 0; u < 128; ++u)
        for (int v = 0; v < 128; ++v) {
            const cd want = 1.0 + std::exp(cd(0.0, -2.0 * kPi * 100.0 * u / 128.0));
            const Complex32fc got = out[std::size_t(u) * 128 + v];
            wrong += !(std::abs(cd(got.re, got.im) - want) <= 1e-5);
        }
    EXPECT_EQ(wrong, 0) << "values of the two impulses' spectrum off X(u, v)";
}

// One spec block reused over regions of changing size: each call is to depend on its own
// region alone, not on what earlier calls left in the planes (the rows of the plane below the
// region, those from N/2 + 1 on that mirror the ones above them). A plane of 128 (N/2 + 1 = 65)
// over regions taller and shorter than 65 rows, wider and narrower than 64 columns, one and
// three channels, each against the reference; the first region, run again with the same source
// at the end, gives the same bits.
TEST(DeconvFFT, OneSpecBlockOverChangingRegions) {
    auto rng = zt::seeded_rng("DeconvFFT.ChangingRegions");
    struct Shape { int w, h; } shapes[] = {{124, 124}, {40, 1}, {124, 60}, {70, 70}, {9, 124}, {100, 66}, {3, 3}};
    for (int C : {1, 3}) {
        const std::vector<float> ker = make_kernel(KerKind::Centre, 5, C, rng);
        Block b(fft_size(C, 5, 7), 8);
        ASSERT_EQ(fft_init(C, b.p, ker.data(), 5, 7, 0.005f), 0);
        Image<zot32f> first(124, 124, C), firstOut(124, 124, C);
        first.fill_random(rng, 1.0, 10.0);
        ASSERT_EQ(fft_run(C, first.ptr(), first.step(), firstOut.ptr(), firstOut.step(), {124, 124}, b), 0);
        const std::vector<zot32f> once = firstOut.pixels();
        for (const Shape& sh : shapes) {
            Image<zot32f> src(sh.w, sh.h, C), dst(sh.w, sh.h, C);
            src.fill_random(rng, -10.0, 10.0);
            ASSERT_EQ(fft_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {sh.w, sh.h}, b), 0);
            EXPECT_TRUE(dst.guards_intact());
            for (int ch = 0; ch < C; ++ch) {
                const Expected ex = fft_reference(plane(src, ch), sh.w, sh.h, kplane(ker, 5, C, ch), 5, 128, 0.005);
                expect_near(dst, ch, ex, 0.005, "reused spec");
            }
        }
        ASSERT_EQ(fft_run(C, first.ptr(), first.step(), firstOut.ptr(), firstOut.step(), {124, 124}, b), 0);
        EXPECT_EQ(firstOut.pixels(), once) << "C" << C << ": the first region again";
    }
}

TEST(DeconvFFT, OneTapKernelAndThreshold) {
    // k = 1: the result is source / a, values of magnitude at most the threshold as 0; a kernel
    // at most the threshold is dropped and the source passes through (thresholded). Planes of 16
    // and, past 64 values a side, of 128, whose one-channel inverse writes the destination from
    // its column groups: regions 100 wide (a last group of 4 columns) and 75 (of 11).
    auto rng = zt::seeded_rng("DeconvFFT.OneTap");
    struct Shape { int w, h, order; } shapes[] = {{16, 16, 4}, {100, 37, 7}, {75, 20, 7}};
    for (const Shape& sh : shapes) {
        Image<zot32f> src(sh.w, sh.h), dst(sh.w, sh.h);
        src.fill_random(rng, -4.0, 4.0);
        for (float a : {2.0f, -0.5f, 0.25f, 1e-30f}) {
            for (float thr : {0.0f, 0.5f}) {
                Block b(fft_size(1, 1, sh.order), 0);
                ASSERT_EQ(zotiDeconvFFTInit_32f_C1R(reinterpret_cast<DeconvFftSpec*>(b.p), &a, 1, sh.order, thr), 0);
                ASSERT_EQ(zotiDeconvFFT_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {sh.w, sh.h},
                                                reinterpret_cast<DeconvFftSpec*>(b.p)), 0);
                EXPECT_TRUE(dst.guards_intact());
                // 1e-30 passes a threshold of 0, but its square underflows: it passes through too.
                const double div = std::fabs(a) > thr && std::fabs(a) > 1e-20f ? a : 1.0;
                for (int y = 0; y < sh.h; ++y)
                    for (int x = 0; x < sh.w; ++x) {
                        const double e = src.at(x, y) / div, o = dst.at(x, y);
                        if (std::fabs(std::fabs(e) - thr) < 1e-4) continue;  // at the threshold
                        EXPECT_NEAR(o, std::fabs(e) > thr ? e : 0.0, 1e-5 * 8 / std::fabs(div))
                            << sh.w << "x" << sh.h << " " << a << " " << thr;
                    }
            }
        }
    }
}

// One NaN in a channel's region: every sum of both transforms of that channel takes it, so every
// value of the channel's result is a NaN, written as +0 (the bits 0); the other channels are
// untouched by it (their values here are near the source's, none 0). Planes of 16 and of 128
// (whose one-channel inverse writes the destination from its column groups), one and three
// channels, in place too.
TEST(DeconvFFT, ANaNInTheRegionGivesZeros) {
    auto rng = zt::seeded_rng("DeconvFFT.NaNRegion");
    struct Case { int w, h, order, nx, ny; } cases[] = {{12, 9, 4, 3, 5}, {100, 37, 7, 99, 0}, {75, 60, 7, 0, 59}};
    for (int C : {1, 3})
        for (const Case& cs : cases)
            for (bool inPlace : {false, true}) {
                const std::vector<float> ker = make_kernel(KerKind::Centre, 3, C, rng);
                Block b(fft_size(C, 3, cs.order), 8);
                ASSERT_EQ(fft_init(C, b.p, ker.data(), 3, cs.order, 0.001f), 0);
                Image<zot32f> src(cs.w, cs.h, C), dst(cs.w, cs.h, C);
                src.fill_random(rng, 1.0, 10.0);
                const int nanCh = C == 3 ? 1 : 0;
                src.at(cs.nx, cs.ny, nanCh) = std::nanf("");
                Image<zot32f>& out = inPlace ? src : dst;
                ASSERT_EQ(fft_run(C, src.ptr(), src.step(), out.ptr(), out.step(), {cs.w, cs.h}, b), 0);
                EXPECT_TRUE(out.guards_intact());
                int wrong = 0;
                for (int y = 0; y < cs.h; ++y)
                    for (int x = 0; x < cs.w; ++x)
                        for (int ch = 0; ch < C; ++ch) {
                            std::uint32_t bits;
                            const float v = out.at(x, y, ch);
                            std::memcpy(&bits, &v, 4);
                            wrong += ch == nanCh ? bits != 0u : !(v != 0.0f && std::isfinite(v));
                        }
                EXPECT_EQ(wrong, 0) << "C" << C << " " << cs.w << "x" << cs.h << (inPlace ? " in place" : "");
            }
}

TEST(DeconvFFT, ZeroThresholdNeverDividesByZero) {
    // An even kernel and a region one pixel wide leave the top and bottom edge blocks empty; with
    // a threshold of 0 their denominators are 0 and count as 1. Dividing by them would put NaNs in
    // the plane, which the transforms spread over the whole result (then written as 0).
    auto rng = zt::seeded_rng("DeconvFFT.ZeroThreshold");
    for (int C : {1, 3}) {
        const std::vector<float> ker = make_kernel(KerKind::Centre, 4, C, rng);
        Block b(fft_size(C, 4, 4), 0);
        ASSERT_EQ(fft_init(C, b.p, ker.data(), 4, 4, 0.0f), 0);
        Image<zot32f> src(1, 6, C), dst(1, 6, C);
        src.fill_random(rng, 1.0, 3.0);
        ASSERT_EQ(fft_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {1, 6}, b), 0);
        for (int ch = 0; ch < C; ++ch) {
            const Expected ex = fft_reference(plane(src, ch), 1, 6, kplane(ker, 4, C, ch), 4, 16, 0.0);
            expect_near(dst, ch, ex, 0.0, "zero threshold");
            for (int y = 0; y < 6; ++y) EXPECT_NE(dst.at(0, y, ch), 0.0f);
        }
    }
}

// --- Lucy-Richardson deconvolution ------------------------------------------------------------

TEST(DeconvLR, SizeQueryAndLayout) {
    for (int C : {1, 3})
        for (int k : {1, 2, 3, 5, 8})
            for (ImageSize m : {ImageSize{8, 8}, ImageSize{37, 19}, ImageSize{640, 480}}) {
                int Fs = 0, Fb = 0;
                ASSERT_EQ(zotiFilterBorderGetSize({k, k}, m, 13, 13, 1, &Fs, &Fb), 0);
                auto a16 = [](std::int64_t v) { return (v + 15) / 16 * 16; };
                const std::int64_t P = a16(4 * std::int64_t(m.width + k) * (m.height + k)), kk = std::int64_t(k) * k;
                const std::int64_t want = C == 1 ? 192 + 2 * a16(4 * kk) + 4 * P + 2 * Fs + Fb + 8 * kk
                                                 : 256 + 2 * a16(12 * kk) + 6 * P + 6 * Fs + Fb + 24 * kk;
                EXPECT_EQ(lr_size(C, k, m), want) << C << " " << k << " " << m.width << "x" << m.height;
            }
    // The layout, from a start off its alignment, and the kernels it keeps.
    for (int C : {1, 3}) {
        const int k = 3;
        const ImageSize m{10, 9};
        int Fs = 0, Fb = 0;
        zotiFilterBorderGetSize({k, k}, m, 13, 13, 1, &Fs, &Fb);
        Block b(lr_size(C, k, m), 40);
        std::vector<float> ker(9 * C);
        for (std::size_t e = 0; e < ker.size(); ++e) ker[e] = float(e + 1);
        ASSERT_EQ(lr_init(C, b, ker.data(), k, m, 0.5f), 0);
        std::int32_t w[9];
        std::memcpy(w, b.p, sizeof w);
        EXPECT_EQ(w[0], 13);
        EXPECT_EQ(w[1], 10);
        EXPECT_EQ(w[2], 9);
        for (int i = 3; i < 6; ++i) EXPECT_EQ(w[i], 3);
        EXPECT_EQ(w[6], 1);
        EXPECT_EQ(w[7], 1);
        float thr;
        std::memcpy(&thr, b.p + 32, 4);
        EXPECT_EQ(thr, 0.5f);
        const int np = C == 1 ? 11 : 19;
        unsigned char* ptr[19];
        std::memcpy(ptr, b.p + 40, 8 * np);
        unsigned char* D = b.p + (C == 1 ? 152 : 216);  // the boundary after start + header
        const std::int64_t kb = C == 1 ? 48 : 112, P = (4 * 13 * 12 + 15) / 16 * 16;
        EXPECT_EQ(ptr[0], D);
        EXPECT_EQ(ptr[1], D + kb);
        EXPECT_EQ(ptr[2], D + 2 * kb);
        EXPECT_EQ(ptr[3], ptr[2] + C * P);
        EXPECT_EQ(ptr[4], ptr[3] + P);
        EXPECT_EQ(ptr[5], ptr[4] + P);
        unsigned char* q = ptr[5] + P;
        if (C == 1) {  // forward, backward, rotated, rotated transposed, buffer
            EXPECT_EQ(ptr[6], q);
            EXPECT_EQ(ptr[7], q + Fs);
            EXPECT_EQ(ptr[10], q + 2 * Fs);
            EXPECT_EQ(ptr[8], q + 2 * Fs + Fb);
            EXPECT_EQ(ptr[9], q + 2 * Fs + Fb + 36);
        } else {  // forward x3, backward x3, rotated x3, rotated transposed x3, buffer
            EXPECT_EQ(ptr[18], q);
            for (int ch = 0; ch < 3; ++ch) {
                unsigned char* c0 = q + Fb + ch * (2 * Fs + 72);
                EXPECT_EQ(ptr[6 + ch], c0);
                EXPECT_EQ(ptr[9 + ch], c0 + Fs);
                EXPECT_EQ(ptr[12 + ch], c0 + 2 * Fs);
                EXPECT_EQ(ptr[15 + ch], c0 + 2 * Fs + 36);
            }
        }
        // Kernel planes, transposed, rotated, rotated transposed.
        for (int ch = 0; ch < C; ++ch) {
            const float* K = reinterpret_cast<const float*>(ptr[0]) + 9 * ch;
            const float* KT = reinterpret_cast<const float*>(ptr[1]) + 9 * ch;
            // The rotated kernels follow areas of any byte size: read them byte-wise.
            float R[9], RT[9];
            std::memcpy(R, ptr[C == 1 ? 8 : 12 + ch], sizeof R);
            std::memcpy(RT, ptr[C == 1 ? 9 : 15 + ch], sizeof RT);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const float v = ker[std::size_t(i * 3 + j) * C + ch];
                    EXPECT_EQ(K[i * 3 + j], v);
                    EXPECT_EQ(KT[j * 3 + i], v);
                    EXPECT_EQ(R[(2 - i) * 3 + (2 - j)], v);
                    EXPECT_EQ(RT[(2 - j) * 3 + (2 - i)], v);
                }
        }
    }
    int n = 0;
    EXPECT_EQ(zotiDeconvLRGetSize_32f(1, 3, {16000, 16000}, &n), -232);
    EXPECT_EQ(zotiDeconvLRInit_32f_C1R(reinterpret_cast<DeconvLrSpec*>(&n), reinterpret_cast<float*>(&n), 3, {16000, 16000}, 0), -232);
}

TEST(DeconvLR, Statuses) {
    int n = 7;
    struct SizeRow { int C, k, w, h; int* p; int want; } sizes[] = {
        {1, 3, 8, 8, nullptr, -8}, {2, 0, 8, 8, nullptr, -8}, {1, 0, 8, 8, &n, -6}, {1, 3, 0, 8, &n, -6},
        {1, 3, 8, -1, &n, -6},     {1, 9, 8, 9, &n, -6},      {1, 9, 9, 8, &n, -6}, {2, 9, 9, 8, &n, -6},
        {2, 3, 8, 8, &n, -53},     {0, 8, 8, 8, &n, -53},
    };
    for (const SizeRow& r : sizes) EXPECT_EQ(zotiDeconvLRGetSize_32f(r.C, r.k, {r.w, r.h}, r.p), r.want) << r.C << " " << r.k;
    EXPECT_EQ(n, 7) << "nothing written on failure";

    Block b(lr_size(3, 3, {12, 12}), 0);
    const std::vector<float> ker(27, 0.1f);
    struct InitRow { bool spec, ker; int k, w, h; float thr; int want; } inits[] = {
        {false, true, 3, 12, 12, 0, -8}, {true, false, 0, 12, 12, -1, -8}, {true, true, 0, 12, 12, -1, -6},
        {true, true, 13, 12, 12, -1, -6}, {true, true, 3, 12, 0, -1, -6}, {true, true, 3, 12, 12, -1e-9f, -5},
    };
    for (int C : {1, 3})
        for (const InitRow& r : inits) {
            std::memset(b.p, 0x5A, 64);
            auto* s = reinterpret_cast<DeconvLrSpec*>(r.spec ? b.p : nullptr);
            const float* kp = r.ker ? ker.data() : nullptr;
            const StatusCode got = C == 1 ? zotiDeconvLRInit_32f_C1R(s, kp, r.k, {r.w, r.h}, r.thr)
                                          : zotiDeconvLRInit_32f_C3R(s, kp, r.k, {r.w, r.h}, r.thr);
            EXPECT_EQ(got, r.want) << C << " " << r.k;
            EXPECT_EQ(b.p[0], 0x5A) << "nothing written on failure";
        }

    for (int C : {1, 3}) {
        ASSERT_EQ(lr_init(C, b, ker.data(), 3, {12, 12}, 0), 0);
        Image<zot32f> src(10, 10, C), dst(10, 10, C);
        dst.fill(7.0f);
        const int row = 4 * C * 10, st = src.step(), dt = dst.step();
        struct Row { bool s, d, spec; int w, h, ss, ds, it; int want; } rows[] = {
            {false, true, true, 10, 10, st, dt, 1, -8}, {true, false, true, 10, 10, st, dt, 0, -8},
            {true, true, false, 0, 10, st, dt, 0, -8},  {true, true, true, 0, 10, 0, dt, 0, -6},
            {true, true, true, 10, 0, st, dt, 1, -6},   {true, true, true, 11, 10, 1, dt, 0, -6},
            {true, true, true, 10, 11, st, dt, 1, -6},  {true, true, true, 10, 10, row - 4, dt, 0, -14},
            {true, true, true, 10, 10, st, row - 4, 1, -14}, {true, true, true, 10, 10, row + 2, dt, 0, -108},
            {true, true, true, 10, 10, st, row + 2, 1, -108}, {true, true, true, 10, 10, st, dt, 0, -5},
            {true, true, true, 10, 10, st, dt, -3, -5},
        };
        for (const Row& r : rows) {
            auto* s = reinterpret_cast<DeconvLrSpec*>(r.spec ? b.p : nullptr);
            const float* sp = r.s ? src.ptr() : nullptr;
            float* dp = r.d ? dst.ptr() : nullptr;
            const StatusCode got = C == 1 ? zotiDeconvLR_32f_C1R(sp, r.ss, dp, r.ds, {r.w, r.h}, r.it, s)
                                          : zotiDeconvLR_32f_C3R(sp, r.ss, dp, r.ds, {r.w, r.h}, r.it, s);
            EXPECT_EQ(got, r.want) << "C" << C << " " << r.w << "x" << r.h << " " << r.ss << " " << r.ds << " " << r.it;
        }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10 * C; ++x) ASSERT_EQ(dst.row(y)[x], 7.0f) << "nothing written on failure";
        EXPECT_TRUE(dst.guards_intact());
    }
    Image<zot32f> src(4, 4, 3), dst(4, 4, 3);
    ASSERT_EQ(lr_init(1, b, ker.data(), 3, {12, 12}, 0), 0);
    EXPECT_EQ(zotiDeconvLR_32f_C3R(src.ptr(), src.step(), dst.ptr(), dst.step(), {4, 4}, 1, reinterpret_cast<DeconvLrSpec*>(b.p)), -17);
}

TEST(DeconvLR, AgainstReference) {
    auto rng = zt::seeded_rng("DeconvLR.AgainstReference");
    std::uniform_real_distribution<double> pos(0.1, 1.0);
    struct Case { int k, w, h, mw, mh, iters; float thr; } cases[] = {
        {1, 9, 7, 9, 7, 3, 0.0f},      {2, 9, 7, 10, 8, 1, 0.0f},   {2, 1, 6, 4, 8, 2, 0.01f},
        {3, 15, 8, 17, 10, 1, 0.0f},   {3, 15, 8, 20, 12, 5, 0.01f}, {4, 11, 13, 14, 16, 2, 0.0f},
        {5, 17, 9, 21, 13, 3, 0.001f}, {5, 1, 1, 5, 5, 2, 0.0f},     {6, 8, 5, 13, 10, 2, 0.0f},
        {3, 20, 40, 22, 42, 3, 0.0f},  {4, 9, 37, 12, 41, 2, 0.001f}, {7, 5, 33, 11, 40, 1, 0.0f},
        // Several bands of rows with more iterations than run together, and a kernel taller
        // than a band (each iteration then two bands behind the one before).
        {3, 12, 40, 14, 42, 6, 0.0f},  {18, 6, 40, 23, 57, 2, 0.0f},
    };
    for (int C : {1, 3})
        for (const Case& cs : cases)
            for (const zt::Layout& lay : zt::layouts(3)) {
                // A positive kernel of sum 1, not symmetric: a backward step by any other arrangement of
                // its taps than the 180-degree rotation shows.
                std::vector<float> ker(std::size_t(cs.k) * cs.k * C);
                for (int ch = 0; ch < C; ++ch) {
                    double sum = 0;
                    std::vector<double> v(std::size_t(cs.k) * cs.k);
                    for (double& e : v) sum += (e = pos(rng));
                    for (std::size_t e = 0; e < v.size(); ++e) ker[e * C + ch] = float(v[e] / sum);
                }
                Block b(lr_size(C, cs.k, {cs.mw, cs.mh}), 24);
                ASSERT_EQ(lr_init(C, b, ker.data(), cs.k, {cs.mw, cs.mh}, cs.thr), 0);
                Image<zot32f> src(cs.w, cs.h, C, lay), dst(cs.w, cs.h, C, lay);
                src.fill_random(rng, 1.0, 10.0);
                ASSERT_EQ(lr_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, cs.iters, b), 0);
                EXPECT_TRUE(dst.guards_intact());
                for (int ch = 0; ch < C; ++ch) {
                    const Expected ex = lr_reference(plane(src, ch), cs.w, cs.h, kplane(ker, cs.k, C, ch), cs.k, cs.thr, cs.iters);
                    expect_near(dst, ch, ex, cs.thr, "lr");
                }
                const std::vector<zot32f> once = dst.pixels();
                ASSERT_EQ(lr_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, cs.iters, b), 0);
                EXPECT_EQ(dst.pixels(), once) << "a second call keeps nothing from the first";
                ASSERT_EQ(lr_run(C, src.ptr(), src.step(), src.ptr(), src.step(), {cs.w, cs.h}, cs.iters, b), 0);
                EXPECT_EQ(src.pixels(), once) << "in place";
            }
}

// With a positive kernel over an image of values in [0, 1e30], no step of an iteration can divide
// by zero or form an invalid value: B >= 0 is divided only where B > threshold, the image and its
// border extension stay finite (so no infinity is divided by an infinite B), the filters add
// products of positive taps and values in [0, +inf], and U Q is formed only where |U| > eps and
// |Q| > eps. So neither flag is raised, in any lane of a row's vectors (the last partial ones
// included), whatever overflows: 1e30 over a B of about 1e-31 is +inf, and its Q meets cells
// where U is 0 or below eps.
TEST(DeconvLR, NoInvalidOrDivisionByZeroFromNonNegativeImages) {
    auto rng = zt::seeded_rng("DeconvLR.NoInvalidOrDivisionByZero");
    const float values[] = {0.0f, 1e-30f, 1e-20f, 1.0f, 2.0f, 5.0f, 1e30f};
    constexpr unsigned kInvalid = 0x01, kDivByZero = 0x04;
    const unsigned saved = _mm_getcsr();
    for (int C : {1, 3})
        for (int k : {2, 3, 5})
            for (int w : {1, 5, 14, 15, 16, 17, 30, 33})
                for (int iters : {1, 3}) {
                    const int h = 6;
                    std::vector<float> ker(std::size_t(k) * k * C);
                    for (float& t : ker) t = float(1 + rng() % 4) / 8.0f;
                    Block b(lr_size(C, k, {w + k - 1, h + k - 1}), 0);
                    ASSERT_EQ(lr_init(C, b, ker.data(), k, {w + k - 1, h + k - 1}, 0.0f), 0);
                    Image<zot32f> src(w, h, C), dst(w, h, C);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            for (int c = 0; c < C; ++c) src.at(x, y, c) = values[rng() % 7];
                    _mm_setcsr(0x1F80);
                    ASSERT_EQ(lr_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, iters, b), 0);
                    const unsigned flags = _mm_getcsr() & 0x3F;
                    _mm_setcsr(saved);
                    EXPECT_EQ(flags & (kInvalid | kDivByZero), 0u)
                        << "C " << C << " k " << k << " w " << w << " iters " << iters << " flags " << std::hex << flags;
                }
}

TEST(DeconvLR, GuardsAndShifts) {
    // k = 1: the source comes back for any number of iterations, except where it is 0 (the
    // estimate guard) or at most the threshold.
    Image<zot32f> src(8, 3), dst(8, 3);
    for (int x = 0; x < 8; ++x) {
        src.at(x, 0) = float(x) - 3.4f;
        src.at(x, 1) = x == 2 ? 0.0f : 0.3f * float(x + 1);
        src.at(x, 2) = x % 2 ? 1e-16f : 5.0f;
    }
    const float a = 0.75f;
    for (int iters : {1, 4})
        for (float thr : {0.0f, 0.5f}) {
            Block b(lr_size(1, 1, {8, 3}), 0);
            ASSERT_EQ(lr_init(1, b, &a, 1, {8, 3}, thr), 0);
            ASSERT_EQ(lr_run(1, src.ptr(), src.step(), dst.ptr(), dst.step(), {8, 3}, iters, b), 0);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 8; ++x) {
                    const double s = src.at(x, y);
                    const bool zero = std::fabs(s) <= thr || std::fabs(a * s) <= thr || std::fabs(s) <= 1.17549432e-15;
                    EXPECT_NEAR(dst.at(x, y), zero ? 0.0 : s, 1e-6 * iters * std::fabs(s)) << x << " " << y;
                }
        }
    // A threshold that is not a number is refused by both initialisers, nothing written.
    {
        const float ker[27] = {0.1f};
        Block b(lr_size(3, 3, {10, 5}), 0);
        for (int C : {1, 3}) {
            std::memset(b.p, 0x5A, 64);
            EXPECT_EQ(lr_init(C, b, ker, 3, {10, 5}, NAN), -5);
            EXPECT_EQ(b.p[0], 0x5A) << "nothing written on failure";
        }
    }
    // The kernel K(0, 1) = 1: B(r, c) = U(r + 1, c), and the backward step, its adjoint, reads
    // R(r - 1, c) = X(r - 1, c) / U(r, c). One iteration from U = X gives U(r, c) = X(r - 1, c):
    // the shift undone, src(y - 1, x) for the region's rows from 1 on.
    {
        float ker[9] = {};
        ker[1] = 1.0f;
        Block b(lr_size(1, 3, {9, 9}), 0);
        ASSERT_EQ(lr_init(1, b, ker, 3, {9, 9}, 0.0f), 0);
        auto rng = zt::seeded_rng("DeconvLR.Shift");
        Image<zot32f> s(7, 7), d(7, 7);
        s.fill_random(rng, 1.0, 4.0);
        ASSERT_EQ(lr_run(1, s.ptr(), s.step(), d.ptr(), d.step(), {7, 7}, 1, b), 0);
        const std::vector<double> img = plane(s, 0);
        const Expected ex = lr_reference(img, 7, 7, std::vector<double>(ker, ker + 9), 3, 0.0, 1);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                // Interior cells: the grid values are source pixels.
                if (y >= 1) {
                    const double want = img[std::size_t(y - 1) * 7 + x];
                    EXPECT_NEAR(d.at(x, y), want, 1e-6 * want);
                }
                EXPECT_NEAR(d.at(x, y), ex.v[std::size_t(y) * 7 + x], 1e-5 * (1 + std::fabs(ex.v[std::size_t(y) * 7 + x])));
            }
    }
}

// Zero taps meet non-finite cells like any other: 0 x inf is NaN, so every sum whose window
// holds an infinite cell is NaN and its ratio 0 (the reference sums every tap in double). A
// kernel with zeros beside its one live tap, an infinite or NaN source pixel, one and two
// iterations (the second filters an estimate the first made non-finite); summing the live tap
// alone would leave finite ratios beside the cell and finite results where these are 0.
TEST(DeconvLR, NonFiniteCellsMeetZeroTaps) {
    auto rng = zt::seeded_rng("DeconvLR.NonFinite");
    struct Case { int tap; float bad; int iters; } cases[] = {
        {1, INFINITY, 1}, {1, INFINITY, 2}, {4, -INFINITY, 2}, {8, NAN, 1}, {4, NAN, 2},
    };
    for (const Case& cs : cases) {
        float ker[9] = {};
        ker[cs.tap] = 1.0f;
        Block b(lr_size(1, 3, {14, 12}), 0);
        ASSERT_EQ(lr_init(1, b, ker, 3, {14, 12}, 0.0f), 0);
        Image<zot32f> s(12, 10), d(12, 10);
        s.fill_random(rng, 1.0, 4.0);
        s.at(5, 4) = cs.bad;
        ASSERT_EQ(lr_run(1, s.ptr(), s.step(), d.ptr(), d.step(), {12, 10}, cs.iters, b), 0);
        const Expected ex = lr_reference(plane(s, 0), 12, 10, std::vector<double>(ker, ker + 9), 3, 0.0, cs.iters);
        int bad = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const double e = ex.v[std::size_t(y) * 12 + x], o = d.at(x, y);
                const bool ok = std::isfinite(e) ? std::fabs(o - e) <= ex.bound * (1 + std::fabs(e)) : o == e;
                if (!ok && bad++ < 5)
                    ADD_FAILURE() << "tap " << cs.tap << " iters " << cs.iters << " at (" << x << ", " << y << "): " << o
                                  << " expected " << e;
            }
        EXPECT_EQ(bad, 0);
    }
}

// Kernels with zero taps over finite images take the passes that skip those taps. Their rows
// here are long enough for whole steps of several sum vectors with a short rest (grid widths
// W + k - 1 from 21 to 136), and the heights give pairs of rows and a last single one. The
// kernels are positive where not zero and not symmetric, so a tap taken from the wrong row or
// column, or a sum vector handed to the wrong column, moves values away from the reference.
// Taller regions run several bands of rows (16 a band) with more iterations than run together,
// the bands' row counts odd and even; the largest kernels are the last whose taps of a pair of
// rows, (k + 1) k = 506, fit a list of 512 window positions and the first whose 552 do not.
// Kernels with a single zero tap (keepEvery -k^2: every tap kept but one) have most taps
// meeting both rows of a pair, the others few or none; the two are summed in different loops.
TEST(DeconvLR, SparseKernelsOverWideRows) {
    auto rng = zt::seeded_rng("DeconvLR.SparseWide");
    std::uniform_real_distribution<double> pos(0.1, 1.0);
    struct Case { int k, w, h, iters; int keepEvery; } cases[] = {
        {5, 17, 9, 2, 0},  {5, 29, 7, 3, 3},  {5, 60, 18, 2, 2},  {3, 95, 5, 1, 0},
        {3, 31, 20, 4, 2}, {7, 130, 6, 2, 4}, {4, 45, 11, 2, 3},
        {5, 40, 71, 6, 3}, {4, 23, 50, 5, 0}, {22, 9, 30, 2, 5}, {23, 8, 29, 2, 7},
        {5, 37, 19, 3, -25}, {6, 29, 12, 2, -36},
    };
    for (int C : {1, 3})
        for (const Case& cs : cases) {
            // keepEvery 0: one tap off the centre (a shift); above 0 every keepEvery-th tap kept,
            // below 0 every tap but every (-keepEvery)-th.
            std::vector<float> ker(std::size_t(cs.k) * cs.k * C, 0.0f);
            for (int ch = 0; ch < C; ++ch) {
                std::vector<double> v(std::size_t(cs.k) * cs.k, 0.0);
                if (cs.keepEvery == 0) {
                    v[std::size_t(cs.k) + std::size_t(cs.k - 1 - ch % cs.k)] = 1.0;
                } else {
                    double sum = 0;
                    for (std::size_t e = 0; e < v.size(); ++e)
                        if (cs.keepEvery > 0 ? (e + std::size_t(ch)) % std::size_t(cs.keepEvery) == 0
                                             : (e + std::size_t(ch)) % std::size_t(-cs.keepEvery) != 0)
                            sum += (v[e] = pos(rng));
                    for (double& e : v) e /= sum;
                }
                for (std::size_t e = 0; e < v.size(); ++e) ker[e * C + ch] = float(v[e]);
            }
            const ImageSize m{cs.w + cs.k - 1, cs.h + cs.k - 1};
            Block b(lr_size(C, cs.k, m), 8);
            ASSERT_EQ(lr_init(C, b, ker.data(), cs.k, m, 0.0f), 0);
            Image<zot32f> src(cs.w, cs.h, C), dst(cs.w, cs.h, C);
            src.fill_random(rng, 1.0, 10.0);
            ASSERT_EQ(lr_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, cs.iters, b), 0);
            EXPECT_TRUE(dst.guards_intact());
            for (int ch = 0; ch < C; ++ch) {
                const Expected ex = lr_reference(plane(src, ch), cs.w, cs.h, kplane(ker, cs.k, C, ch), cs.k, 0.0, cs.iters);
                expect_near(dst, ch, ex, 0.0, "sparse");
            }
        }
}

// One channel's last iteration writes the destination from the grid rows t .. t + H - 1 and
// stores nothing from the others; bands hold 16 grid rows, fewer on long rows (12288 / S of them
// on rows of S floats, the state's width plus k, at least 8). Regions whose first or last grid
// row lies on either side of a band's edge (k = 3: t = 1, so H = 15, 16, 31, 32 end at grid rows
// 15, 16, 31, 32; k = 18: t = 9, H = 39 and 40 end at rows 47 and 48, and the region starts inside
// the first band; on rows of 1535 and 1555 floats, bands of 8 rows: k = 3, H = 7 and 8 end at
// rows 7 and 8, and k = 18, H = 15 and 16 at rows 23 and 24, each iteration three bands behind
// the one before), a kernel with every tap and one with zero taps, and iteration counts whose last
// iteration leads a group of iterations run together (1, 5) or follows others in it (2, 4). The
// destination starts negative and the results are positive, so a row left unwritten fails the
// reference, and a row written past the region reaches the guards.
TEST(DeconvLR, LastIterationRowsAtBandEdges) {
    auto rng = zt::seeded_rng("DeconvLR.BandEdges");
    std::uniform_real_distribution<double> pos(0.1, 1.0);
    struct Case { int k, w, h; } cases[] = {{3, 13, 15},   {3, 13, 16},   {3, 21, 31},    {3, 9, 32},
                                            {18, 7, 39},   {18, 6, 40},   {3, 1530, 7},   {3, 1530, 8},
                                            {18, 1520, 15}, {18, 1520, 16}};
    for (const Case& cs : cases)
        for (bool zeros : {false, true})
            for (int iters : {1, 2, 4, 5}) {
                // Positive and not symmetric; with zeros, every third tap kept.
                std::vector<double> v(std::size_t(cs.k) * cs.k, 0.0);
                double sum = 0;
                for (std::size_t e = 0; e < v.size(); ++e)
                    if (!zeros || e % 3 == 1) sum += (v[e] = pos(rng));
                std::vector<float> ker(v.size());
                for (std::size_t e = 0; e < v.size(); ++e) ker[e] = float(v[e] / sum);
                const ImageSize m{cs.w + cs.k - 1, cs.h + cs.k - 1};
                Block b(lr_size(1, cs.k, m), 4);
                ASSERT_EQ(lr_init(1, b, ker.data(), cs.k, m, 0.0f), 0);
                Image<zot32f> src(cs.w, cs.h, 1), dst(cs.w, cs.h, 1);
                src.fill_random(rng, 1.0, 10.0);
                dst.fill_random(rng, -9.0, -1.0);
                ASSERT_EQ(lr_run(1, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, iters, b), 0);
                EXPECT_TRUE(dst.guards_intact()) << cs.k << " " << cs.h << " " << iters;
                const Expected ex = lr_reference(plane(src, 0), cs.w, cs.h, kplane(ker, cs.k, 1, 0), cs.k, 0.0, iters);
                expect_near(dst, 0, ex, 0.0, "band edges");
            }
}

// A positive kernel of sum 1, not symmetric (a backward step by any other arrangement of its taps
// than the 180-degree rotation shows): for odd k every second tap kept (the sparse sums).
template <class Rng>
std::vector<float> every_second_tap(int k, Rng& rng) {
    std::uniform_real_distribution<double> pos(0.1, 1.0);
    std::vector<double> v(std::size_t(k) * k, 0.0);
    double sum = 0;
    for (std::size_t e = 0; e < v.size(); ++e)
        if (k % 2 == 0 || e % 2 == 0) sum += (v[e] = pos(rng));
    std::vector<float> ker(v.size());
    for (std::size_t e = 0; e < v.size(); ++e) ker[e] = float(v[e] / sum);
    return ker;
}

// Grids of more than 2^19 cells hold each running iteration's ratio rows in a window of a few
// bands that moves down the blur image, and one channel's estimate, where 2 to 4 iterations run
// together, in one window moving down its image: a row lost or stale in a move, or zeros missing
// above or below the grid or at the sides, changes the results from the reference. Rows of 739
// to 765 floats give bands of 16 rows (12288 / S above 16), and of about 6000 floats 8 rows;
// k = 4 has t = 2, h = 1, k = 18 t = 9, h = 8 (each iteration two bands behind the one before);
// 2 and 4 iterations share one estimate window, 5 run as a group of 4 and one more (the whole
// estimate image); 6000 x 90 leaves too few rows for four ratio windows (4 iterations then take
// the whole images) but enough for one.
TEST(DeconvLR, LargeGridsAgainstReference) {
    auto rng = zt::seeded_rng("DeconvLR.LargeGrids");
    struct Case { int k, w, h, extraH, iters; } cases[] = {
        {5, 730, 720, 0, 2}, {4, 731, 721, 3, 4}, {4, 731, 721, 3, 5}, {18, 730, 720, 0, 2},
        {3, 6000, 90, 0, 1}, {3, 6000, 90, 0, 4},
    };
    for (const Case& cs : cases) {
        const std::vector<float> ker = every_second_tap(cs.k, rng);
        const ImageSize m{cs.w + cs.k - 1, cs.h + cs.k - 1 + cs.extraH};
        Block b(lr_size(1, cs.k, m), 4);
        ASSERT_EQ(lr_init(1, b, ker.data(), cs.k, m, 0.0f), 0);
        Image<zot32f> src(cs.w, cs.h, 1), dst(cs.w, cs.h, 1);
        src.fill_random(rng, 1.0, 10.0);
        dst.fill_random(rng, -9.0, -1.0);
        ASSERT_EQ(lr_run(1, src.ptr(), src.step(), dst.ptr(), dst.step(), {cs.w, cs.h}, cs.iters, b), 0);
        EXPECT_TRUE(dst.guards_intact()) << cs.k << " " << cs.w << " " << cs.iters;
        const Expected ex = lr_reference(plane(src, 0), cs.w, cs.h, kplane(ker, cs.k, 1, 0), cs.k, 0.0, cs.iters);
        expect_near(dst, 0, ex, 0.0, "large grid");
    }
}

// One channel's grids of about 2^16 cells, whose whole work images and the caller's images would
// not stay in the second cache, hold R and U in windows of bands of 8 rows; smaller grids of the
// same state take the whole images, whose sides the first iteration clears as it writes their
// rows. The regions run in turn on one state, so the cells a larger grid (or a window) wrote
// lie in a smaller grid's frame: a side read before it is cleared, or a row lost in a window's
// move, changes the result from the reference. 256 x 256 is windowed with k = 5 (t = h = 2) for 1
// and 2 iterations and with k = 9 (t = h = 4, k - 1 rows a band) for 4; k = 10 (taller than a
// band) and 5 iterations (more than run together) take the whole images.
TEST(DeconvLR, CachedWindowsAndClearedSidesAgainstReference) {
    auto rng = zt::seeded_rng("DeconvLR.CachedWindows");
    struct Case { int k, iters; } cases[] = {{5, 2}, {5, 1}, {9, 4}, {10, 2}, {5, 5}};
    struct Region { int w, h; } regions[] = {{256, 256}, {120, 90}, {251, 247}, {7, 200}, {256, 256}};
    for (const Case& cs : cases) {
        const std::vector<float> ker = every_second_tap(cs.k, rng);
        const ImageSize m{256 + cs.k - 1, 256 + cs.k - 1};
        Block b(lr_size(1, cs.k, m), 4);
        ASSERT_EQ(lr_init(1, b, ker.data(), cs.k, m, 0.0f), 0);
        for (const Region& rg : regions) {
            Image<zot32f> src(rg.w, rg.h, 1), dst(rg.w, rg.h, 1);
            src.fill_random(rng, 1.0, 10.0);
            dst.fill_random(rng, -9.0, -1.0);
            ASSERT_EQ(lr_run(1, src.ptr(), src.step(), dst.ptr(), dst.step(), {rg.w, rg.h}, cs.iters, b), 0);
            EXPECT_TRUE(dst.guards_intact()) << cs.k << " " << rg.w << "x" << rg.h << " " << cs.iters;
            const Expected ex = lr_reference(plane(src, 0), rg.w, rg.h, kplane(ker, cs.k, 1, 0), cs.k, 0.0, cs.iters);
            expect_near(dst, 0, ex, 0.0, "cached windows");
        }
    }
}

// A state copied byte for byte to another address holds the addresses of the first block: the
// executors refuse it (-17) and write nothing; the first block still serves.
TEST(DeconvStates, ACopiedStateIsRefused) {
    const std::vector<float> ker(27, 0.1f);
    Image<zot32f> src(5, 5, 3), dst(5, 5, 3);
    src.fill(2.0f);
    for (int C : {1, 3}) {
        Block a(std::max(fft_size(C, 3, 4), lr_size(C, 3, {8, 8})), 0), b(std::max(fft_size(C, 3, 4), lr_size(C, 3, {8, 8})), 16);
        for (bool lr : {false, true}) {
            ASSERT_EQ(lr ? lr_init(C, a, ker.data(), 3, {8, 8}, 0.0f) : fft_init(C, a.p, ker.data(), 3, 4, 0.0f), 0);
            std::memcpy(b.p, a.p, std::size_t(lr ? lr_size(C, 3, {8, 8}) : fft_size(C, 3, 4)));
            dst.fill(7.0f);
            auto run = [&](Block& blk) {
                return lr ? lr_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {5, 5}, 1, blk)
                          : fft_run(C, src.ptr(), src.step(), dst.ptr(), dst.step(), {5, 5}, blk);
            };
            EXPECT_EQ(run(b), -17) << (lr ? "LR" : "FFT") << " C" << C;
            for (zot32f v : dst.pixels()) ASSERT_EQ(v, 7.0f) << "nothing written";
            EXPECT_EQ(run(a), 0) << (lr ? "LR" : "FFT") << " C" << C;
        }
    }
}

}  // namespace
