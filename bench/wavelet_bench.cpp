// One level of the separable wavelet transform of 32f images, forward and inverse, and the 8x8
// zigzag scan, single-threaded. OpenCV has neither computation: the peer is a memcpy of the bytes
// the call writes (the four sub-bands, the reconstructed image, the scanned blocks).
//
// Agreement first: the wavelet outputs against the filter bank in double on a grid of sampled
// pixels (within 2^-18 of the sum of the absolute products); the zigzag scan against the scan
// order built from its rule (diagonals of constant row + column, odd ones walked with the row
// increasing, even ones with it decreasing), and the inverse scan as its inverse.
// Sizes: the source of the forward transform (the destination of the inverse) 256x256 and
// 1920x1080, two banks: two-tap Haar-like filters and filters of 9 and 7 taps; one channel, and
// three channels for the 9-7 bank. Zigzag: the 8x8
// blocks of a 256x256 and a 1920x1080 image of 16s coefficients, stored one block after another.
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

struct Filter {
    std::vector<float> taps;
    int anchor;
    int len() const { return int(taps.size()); }
};
struct Bank {
    const char* name;
    Filter lo, hi;
};

std::vector<Bank> banks() {
    std::mt19937 g(3);
    std::uniform_real_distribution<float> u(-1, 1);
    Bank b97{"9-7", {std::vector<float>(9), 4}, {std::vector<float>(7), 3}};
    for (float& t : b97.lo.taps) t = u(g);
    for (float& t : b97.hi.taps) t = u(g);
    return {{"2-2", {{0.5f, 0.5f}, 1}, {{0.5f, -0.5f}, 1}}, b97};
}

// A plane of c channels with `b` border pixels on every side; region() addresses its pixel (b, b).
struct Plane {
    cv::Mat m;
    int b = 0, c = 1;
    Plane() = default;
    Plane(int w, int h, int border, double lo, double hi, int ch)
        : m(zotbench::random_mat(w + 2 * border, h + 2 * border, CV_32FC(ch), lo, hi)), b(border), c(ch) {}
    float* region() { return m.ptr<float>(b) + c * b; }
    double at(int x, int y, int k) const { return m.ptr<float>(y + b)[c * (x + b) + k]; }
    int step() const { return int(m.step); }
};

// The c-channel specification and work buffer of a bank, by the direction's size query and
// initialiser.
template <class GetSize, class Init>
void make_spec(GetSize get_size, Init init, const Bank& bank, int c, std::vector<zot8u>& spec,
               std::vector<zot8u>& buf) {
    const Filter &lo = bank.lo, &hi = bank.hi;
    int ss = 0, bs = 0;
    get_size(c, lo.len(), lo.anchor, hi.len(), hi.anchor, &ss, &bs);
    spec.resize(std::size_t(ss));
    buf.resize(std::size_t(bs));
    init(reinterpret_cast<WaveletSpec*>(spec.data()), lo.taps.data(), lo.len(), lo.anchor, hi.taps.data(), hi.len(),
         hi.anchor);
}

// Within 2^-18 of the double sum v of products whose absolute values sum to mag.
bool near(double got, double v, double mag) { return std::fabs(got - v) <= std::ldexp(mag, -18) + 1e-30; }

// What a forward and an inverse pair share: the bank, the sub-band size (half the image) and
// channels, the specification and the work buffer.
struct Halves {
    std::vector<zot8u> spec, buf;
    Bank bank;
    int w, h, c;
};

template <class D>
std::shared_ptr<D> start(const Bank& bank, int W, int H, int C) {
    auto d = std::make_shared<D>();
    d->bank = bank;
    d->w = W / 2;
    d->h = H / 2;
    d->c = C;
    return d;
}

void forward(const Bank& bank, int W, int H, int C) {
    struct D : Halves {
        Plane src;
        cv::Mat band[4], copy[4], scratch[4];
    };
    auto d = start<D>(bank, W, H, C);
    const Filter &lo = bank.lo, &hi = bank.hi;
    const int border = std::max({lo.len() - lo.anchor - 1, hi.len() - hi.anchor - 1, lo.anchor - 1, hi.anchor - 1, 0});
    d->src = Plane(W, H, border, -100, 100, C);
    for (int i = 0; i < 4; ++i) {
        d->band[i] = cv::Mat(d->h, d->w, CV_32FC(C), cv::Scalar::all(7));
        d->copy[i] = cv::Mat(d->h, d->w, CV_32FC(C));
        d->scratch[i] = zotbench::random_mat(d->w, d->h, CV_32FC(C), 0, 1);
    }
    make_spec(zotiWTFwdGetSize_32f, C == 1 ? zotiWTFwdInit_32f_C1R : zotiWTFwdInit_32f_C3R, bank, C, d->spec,
              d->buf);
    zotbench::pair(
        C == 1 ? "WTFwd_32f_C1R" : "WTFwd_32f_C3R",
        std::to_string(W) + "x" + std::to_string(H) + "/" + bank.name + "/memcpy",
        std::int64_t(W) * H * 8 * C,
        [d] {
            (d->c == 1 ? zotiWTFwd_32f_C1R : zotiWTFwd_32f_C3R)(
                d->src.region(), d->src.step(), d->band[0].ptr<float>(), int(d->band[0].step), d->band[1].ptr<float>(),
                int(d->band[1].step), d->band[2].ptr<float>(), int(d->band[2].step), d->band[3].ptr<float>(),
                int(d->band[3].step), {d->w, d->h}, reinterpret_cast<const WaveletSpec*>(d->spec.data()),
                reinterpret_cast<zot32f*>(d->buf.data()));
        },
        [d] {
            for (int i = 0; i < 4; ++i)
                std::memcpy(d->copy[i].data, d->scratch[i].data, d->scratch[i].total() * 4 * d->c);
        },
        [d] {
            // Bands in the order LL, LH, HL, HH: row filter, column filter.
            const Filter* fx[4] = {&d->bank.lo, &d->bank.lo, &d->bank.hi, &d->bank.hi};
            const Filter* fy[4] = {&d->bank.lo, &d->bank.hi, &d->bank.lo, &d->bank.hi};
            for (int i = 0; i < 4; ++i)
                for (int Y = 0; Y < d->h; Y += 7)
                    for (int X = 0; X < d->w; X += 5)
                        for (int k = 0; k < d->c; ++k) {
                            double v = 0, mag = 0;
                            for (int mx = 0; mx < fx[i]->len(); ++mx)
                                for (int my = 0; my < fy[i]->len(); ++my) {
                                    const double p =
                                        double(fx[i]->taps[mx]) * fy[i]->taps[my] *
                                        d->src.at(2 * X + fx[i]->anchor - mx, 2 * Y + fy[i]->anchor - my, k);
                                    v += p;
                                    mag += std::fabs(p);
                                }
                            if (!near(d->band[i].ptr<float>(Y)[d->c * X + k], v, mag)) return false;
                        }
            return true;
        }, zotbench::one_dest(d, &D::band, &D::copy));
}

void inverse(const Bank& bank, int W, int H, int C) {
    struct D : Halves {
        Plane band[4];
        cv::Mat dst, copy, scratch;
    };
    auto d = start<D>(bank, W, H, C);
    const Filter &lo = bank.lo, &hi = bank.hi;
    auto reach = [](const Filter& f) { return std::max((f.len() - 1 - f.anchor) / 2, (f.anchor + 1) / 2); };
    const int border = std::max(reach(lo), reach(hi));
    for (int i = 0; i < 4; ++i) d->band[i] = Plane(d->w, d->h, border, -100, 100, C);
    d->dst = cv::Mat(H, W, CV_32FC(C), cv::Scalar::all(7));
    d->copy = cv::Mat(H, W, CV_32FC(C));
    d->scratch = zotbench::random_mat(W, H, CV_32FC(C), 0, 1);
    make_spec(zotiWTInvGetSize_32f, C == 1 ? zotiWTInvInit_32f_C1R : zotiWTInvInit_32f_C3R, bank, C, d->spec,
              d->buf);
    zotbench::pair(
        C == 1 ? "WTInv_32f_C1R" : "WTInv_32f_C3R",
        std::to_string(W) + "x" + std::to_string(H) + "/" + bank.name + "/memcpy",
        std::int64_t(W) * H * 8 * C,
        [d] {
            (d->c == 1 ? zotiWTInv_32f_C1R : zotiWTInv_32f_C3R)(
                d->band[0].region(), d->band[0].step(), d->band[1].region(), d->band[1].step(), d->band[2].region(),
                d->band[2].step(), d->band[3].region(), d->band[3].step(), {d->w, d->h}, d->dst.ptr<float>(),
                int(d->dst.step), reinterpret_cast<const WaveletSpec*>(d->spec.data()), d->buf.data());
        },
        [d] { std::memcpy(d->copy.data, d->scratch.data, d->scratch.total() * 4 * d->c); },
        [d] {
            // dst(r, n) = sum over the bands of fy[my] fx[mx] B((r + ay - my) / 2, (n + ax - mx) / 2)
            // over the taps that land on even positions.
            const Filter* fx[4] = {&d->bank.lo, &d->bank.lo, &d->bank.hi, &d->bank.hi};
            const Filter* fy[4] = {&d->bank.lo, &d->bank.hi, &d->bank.lo, &d->bank.hi};
            for (int r = 0; r < 2 * d->h; r += 7)
                for (int n = 0; n < 2 * d->w; n += 5)
                    for (int k = 0; k < d->c; ++k) {
                        double v = 0, mag = 0;
                        for (int i = 0; i < 4; ++i)
                            for (int my = 0; my < fy[i]->len(); ++my) {
                                const int py = r + fy[i]->anchor - my;
                                if (py % 2) continue;
                                for (int mx = 0; mx < fx[i]->len(); ++mx) {
                                    const int px = n + fx[i]->anchor - mx;
                                    if (px % 2) continue;
                                    const double p = double(fy[i]->taps[my]) * fx[i]->taps[mx] *
                                                     d->band[i].at(px / 2, py / 2, k);
                                    v += p;
                                    mag += std::fabs(p);
                                }
                            }
                        if (!near(d->dst.ptr<float>(r)[d->c * n + k], v, mag)) return false;
                    }
            return true;
        }, zotbench::one_dest(d, &D::dst, &D::copy));
}

// The zigzag scan order: the natural index 8 row + column of the i-th coefficient.
std::vector<int> scan_order() {
    std::vector<int> s;
    for (int diag = 0; diag <= 14; ++diag) {
        const int r0 = std::max(0, diag - 7), r1 = std::min(diag, 7);
        if (diag % 2)
            for (int r = r0; r <= r1; ++r) s.push_back(8 * r + diag - r);
        else
            for (int r = r1; r >= r0; --r) s.push_back(8 * r + diag - r);
    }
    return s;
}

void zigzag(int W, int H, bool inv) {
    struct D {
        std::vector<zot16s> src, scratch;
        cv::Mat ours, copy;  // the blocks one after another in one row of 16s
        long blocks;
    };
    auto d = std::make_shared<D>();
    d->blocks = long(W / 8) * (H / 8);
    const std::size_t n = std::size_t(d->blocks) * 64;
    std::mt19937 g(5);
    d->src.resize(n);
    for (auto& v : d->src) v = zot16s(int(g() % 65536) - 32768);
    d->ours = cv::Mat(1, int(n), CV_16S, cv::Scalar(0));
    d->copy = cv::Mat(1, int(n), CV_16S, cv::Scalar(0));
    d->scratch = d->src;
    auto f = inv ? zotiZigzagInv8x8_16s_C1 : zotiZigzagFwd8x8_16s_C1;
    zotbench::pair(
        inv ? "ZigzagInv8x8_16s_C1" : "ZigzagFwd8x8_16s_C1",
        std::to_string(W) + "x" + std::to_string(H) + "/" + std::to_string(d->blocks) + " blocks/memcpy",
        std::int64_t(n) * 4,
        [d, f] {
            for (long b = 0; b < d->blocks; ++b) f(&d->src[std::size_t(b) * 64], d->ours.ptr<zot16s>() + b * 64);
        },
        [d] {
            for (long b = 0; b < d->blocks; ++b)
                std::memcpy(d->copy.ptr<zot16s>() + b * 64, &d->scratch[std::size_t(b) * 64], 128);
        },
        [d, inv] {
            const std::vector<int> s = scan_order();
            for (long b = 0; b < d->blocks; ++b) {
                const zot16s* in = &d->src[std::size_t(b) * 64];
                const zot16s* out = d->ours.ptr<zot16s>() + b * 64;
                for (int i = 0; i < 64; ++i)
                    if (inv ? out[s[i]] != in[i] : out[i] != in[s[i]]) return false;
            }
            return true;
        }, zotbench::one_dest(d, &D::ours, &D::copy));
}

}  // namespace

ZOT_BENCH_REGISTER(register_wavelet) {
    for (auto sz : {zotbench::kSmall, zotbench::kFullHd})
        for (const Bank& b : banks())
            for (int c : {1, 3}) {
                if (c == 3 && std::string(b.name) != "9-7") continue;
                forward(b, sz.w, sz.h, c);
                inverse(b, sz.w, sz.h, c);
            }
    for (auto sz : {zotbench::kSmall, zotbench::kFullHd})
        for (bool inv : {false, true}) zigzag(sz.w, sz.h, inv);
}
