// Packed-spectrum operations and the 8x8 cosine transforms against OpenCV, single-threaded: the
// 32f 8x8 DCT, forward and inverse, against cv::dct on 8x8 matrices (a run of blocks per call);
// MulPack and MulPackConj against cv::mulSpectrums on packed spectra of even sides (whose layout
// is the same as OpenCV's); Magnitude and Phase of complex images against cv::magnitude and
// cv::phase of the planes (OpenCV's phase runs over [0, 2 pi), compared modulo 2 pi, and is a
// faster, coarser arctangent); at 256x256 and 1920x1080.
#include <cmath>
#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

bool near_mats(const cv::Mat& a, const cv::Mat& b, double rel, double abs_tol = 0) {
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols * a.channels(); ++x) {
            const double u = a.ptr<float>(y)[x], v = b.ptr<float>(y)[x];
            if (!(std::fabs(u - v) <= rel * std::fabs(v) + abs_tol)) return false;
        }
    return true;
}

// --- 8x8 DCT: a run of 8x8 blocks, each a contiguous 64-float block ------------------------------

struct Blocks {
    std::vector<cv::Mat> src, ours, peer;
};

void add_dct(int nblocks, bool inverse) {
    auto d = std::make_shared<Blocks>();
    for (int i = 0; i < nblocks; ++i) {
        d->src.push_back(zotbench::random_mat(8, 8, CV_32F, -255, 255));
        d->ours.push_back(cv::Mat::zeros(8, 8, CV_32F));
        d->peer.push_back(cv::Mat::ones(8, 8, CV_32F));
    }
    const std::string name = inverse ? "DCT8x8Inv_32f_C1" : "DCT8x8Fwd_32f_C1";
    zotbench::pair(
        name, std::to_string(nblocks) + " blocks", std::int64_t(nblocks) * 2 * 256,
        [d, inverse] {
            for (std::size_t i = 0; i < d->src.size(); ++i) {
                if (inverse) zotiDCT8x8Inv_32f_C1(d->src[i].ptr<float>(), d->ours[i].ptr<float>());
                else zotiDCT8x8Fwd_32f_C1(d->src[i].ptr<float>(), d->ours[i].ptr<float>());
            }
        },
        [d, inverse] {
            for (std::size_t i = 0; i < d->src.size(); ++i)
                cv::dct(d->src[i], d->peer[i], inverse ? cv::DCT_INVERSE : 0);
        },
        [d] {
            for (std::size_t i = 0; i < d->src.size(); ++i)
                if (!near_mats(d->ours[i], d->peer[i], 1e-4, 1e-3)) return false;
            return true;
        });
}

// --- MulPack --------------------------------------------------------------------------------------

struct Spectra {
    cv::Mat a, b, ours, peer;
};

void add_mulpack(int w, int h, bool conj) {
    auto d = std::make_shared<Spectra>();
    d->a = zotbench::random_mat(w, h, CV_32F, -10, 10);
    d->b = zotbench::random_mat(w, h, CV_32F, -10, 10);
    zotbench::make_dests(*d, w, h, CV_32F);
    const std::string name = conj ? "MulPackConj_32f_C1R" : "MulPack_32f_C1R";
    zotbench::pair(
        name, std::to_string(w) + "x" + std::to_string(h), std::int64_t(3) * w * h * 4,
        [d, conj, w, h] {
            auto f = conj ? zotiMulPackConj_32f_C1R : zotiMulPack_32f_C1R;
            f(d->a.ptr<float>(), int(d->a.step), d->b.ptr<float>(), int(d->b.step),
              d->ours.ptr<float>(), int(d->ours.step), {w, h});
        },
        [d, conj] { cv::mulSpectrums(d->a, d->b, d->peer, 0, conj); },
        [d] { return near_mats(d->ours, d->peer, 1e-5, 1e-4); });
}

// --- Magnitude and phase -----------------------------------------------------------------------------

struct Polar {
    cv::Mat cplx, re, im, ours, peer;
};

void add_polar(int w, int h, bool phase) {
    auto d = std::make_shared<Polar>();
    d->cplx = zotbench::random_mat(w, h, CV_32FC2, -100, 100);
    std::vector<cv::Mat> planes;
    cv::split(d->cplx, planes);
    d->re = planes[0];
    d->im = planes[1];
    zotbench::make_dests(*d, w, h, CV_32F);
    const std::string name = phase ? "Phase_32fc32f_C1R" : "Magnitude_32fc32f_C1R";
    zotbench::pair(
        name, std::to_string(w) + "x" + std::to_string(h), std::int64_t(12) * w * h,
        [d, phase, w, h] {
            auto f = phase ? zotiPhase_32fc32f_C1R : zotiMagnitude_32fc32f_C1R;
            f(d->cplx.ptr<Complex32fc>(), int(d->cplx.step), d->ours.ptr<float>(),
              int(d->ours.step), {w, h});
        },
        [d, phase] {
            if (phase) cv::phase(d->re, d->im, d->peer);
            else cv::magnitude(d->re, d->im, d->peer);
        },
        [d, phase] {
            if (!phase) return near_mats(d->ours, d->peer, 1e-6);
            const double two_pi = 2 * std::acos(-1.0);
            for (int y = 0; y < d->ours.rows; ++y)
                for (int x = 0; x < d->ours.cols; ++x) {
                    double diff = std::fabs(d->ours.at<float>(y, x) - d->peer.at<float>(y, x));
                    diff = std::fmin(diff, std::fabs(diff - two_pi));
                    if (diff > 1e-3) return false;
                }
            return true;
        });
}

// Polar to Cartesian: magnitude and phase planes to an interleaved complex image against
// cv::polarToCart into two planes (the peer's planes are compared with ours after the timing).
struct ToCart {
    cv::Mat mag, ph, ours, re, im;
};

void add_cart(int w, int h) {
    auto d = std::make_shared<ToCart>();
    d->mag = zotbench::random_mat(w, h, CV_32F, 0, 100);
    d->ph = zotbench::random_mat(w, h, CV_32F, -3.14159f, 3.14159f);
    d->ours = cv::Mat(h, w, CV_32FC2);
    d->re = cv::Mat(h, w, CV_32F);
    d->im = cv::Mat(h, w, CV_32F);
    zotbench::pair(
        "PolarToCart_32fc_C1R", std::to_string(w) + "x" + std::to_string(h), std::int64_t(16) * w * h,
        [d, w, h] {
            zotiPolarToCart_32fc_C1R(d->mag.ptr<float>(), d->ph.ptr<float>(), int(d->mag.step), {w, h},
                                     d->ours.ptr<Complex32fc>(), int(d->ours.step));
        },
        [d] { cv::polarToCart(d->mag, d->ph, d->re, d->im); },
        [d] {
            for (int y = 0; y < d->ours.rows; ++y)
                for (int x = 0; x < d->ours.cols; ++x) {
                    const cv::Vec2f o = d->ours.at<cv::Vec2f>(y, x);
                    const double tol = 1e-4 * (1 + d->mag.at<float>(y, x));
                    if (std::fabs(o[0] - d->re.at<float>(y, x)) > tol || std::fabs(o[1] - d->im.at<float>(y, x)) > tol)
                        return false;
                }
            return true;
        });
}

}  // namespace

ZOT_BENCH_REGISTER(register_spectra) {
    for (int n : {64, 4096}) {
        add_dct(n, false);
        add_dct(n, true);
    }
    for (const zotbench::Size2& s : {zotbench::kSmall, zotbench::kFullHd}) {
        add_mulpack(s.w, s.h, false);
        add_mulpack(s.w, s.h, true);
        add_polar(s.w, s.h, false);
        add_polar(s.w, s.h, true);
        add_cart(s.w, s.h);
    }
}
