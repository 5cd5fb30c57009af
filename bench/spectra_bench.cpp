// Packed-spectrum operations and the 8x8 cosine transforms against OpenCV, single-threaded: the
// 32f 8x8 DCT, forward and inverse, against cv::dct on 8x8 matrices (a run of blocks per call),
// and the 16-bit forms (level-shifted, clipped, of the top-left corner, cell means) against
// cv::dct on float copies of the same blocks;
// MulPack and MulPackConj against cv::mulSpectrums on packed spectra of even sides (whose layout
// is the same as OpenCV's); Magnitude and Phase of complex images against cv::magnitude and
// cv::phase of the planes (OpenCV's phase runs over [0, 2 pi), compared modulo 2 pi, and is a
// faster, coarser arctangent); at 256x256 and 1920x1080.
#include <algorithm>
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
        }, zotbench::one_dest(d));
}

// --- 16-bit 8x8 DCT forms: the same blocks as 16-bit (or 8u) elements against cv::dct on their
// float copies; agreement within 2 levels of the 16-bit fixed point -------------------------------

enum class Dct16 { Fwd, FwdLS, Inv, InvA10, Inv2x2, Inv4x4, To2x2, To4x4, InvLSClip };

struct Blocks16 {
    std::vector<zot16s> src, ours;
    std::vector<zot8u> src8, ours8;
    std::vector<cv::Mat> in, peer;
};

void add_dct16(int nblocks, Dct16 kind, const char* name) {
    auto d = std::make_shared<Blocks16>();
    const bool fwd = kind == Dct16::Fwd || kind == Dct16::FwdLS;
    const int corner = kind == Dct16::Inv2x2 ? 2 : kind == Dct16::Inv4x4 ? 4 : 8;
    // A10 outputs beyond the plain inverse's [-512, 511], below the magnitudes (about 800) where
    // its 16-bit intermediate sums saturate.
    const double range = kind == Dct16::InvA10 ? 700 : kind == Dct16::InvLSClip ? 150 : 255;
    d->src.resize(std::size_t(nblocks) * 64);
    d->ours.resize(d->src.size());
    d->src8.resize(d->src.size());
    d->ours8.resize(d->src.size());
    for (int i = 0; i < nblocks; ++i) {
        // The spatial block; an inverse form takes its (rounded) spectrum, cut to the corner.
        cv::Mat px = zotbench::random_mat(8, 8, CV_32F, kind == Dct16::FwdLS ? 0 : -range, kind == Dct16::FwdLS ? 255 : range);
        cv::Mat blk;
        if (fwd) {
            px.convertTo(blk, CV_32F);
            for (auto& v : cv::Mat_<float>(blk)) v = std::round(v);
        } else {
            cv::dct(px, blk);
            for (int u = 0; u < 8; ++u)
                for (int v = 0; v < 8; ++v) blk.at<float>(u, v) = (u < corner && v < corner) ? std::round(blk.at<float>(u, v)) : 0.0f;
        }
        for (int k = 0; k < 64; ++k) {
            d->src[std::size_t(i) * 64 + k] = zot16s(blk.at<float>(k / 8, k % 8));
            d->src8[std::size_t(i) * 64 + k] = zot8u(std::clamp(blk.at<float>(k / 8, k % 8), 0.0f, 255.0f));
        }
        if (kind == Dct16::FwdLS)  // the level shift of -128 applied to the bytes
            for (int k = 0; k < 64; ++k) blk.at<float>(k / 8, k % 8) = float(d->src8[std::size_t(i) * 64 + k]) - 128.0f;
        d->in.push_back(blk);
        d->peer.push_back(cv::Mat::zeros(8, 8, CV_32F));
    }
    zotbench::pair(
        name, std::to_string(nblocks) + " blocks", std::int64_t(nblocks) * 256,
        [d, kind] {
            for (std::size_t i = 0; i < d->in.size(); ++i) {
                const zot16s* a = d->src.data() + 64 * i;
                zot16s* r = d->ours.data() + 64 * i;
                switch (kind) {
                    case Dct16::Fwd: zotiDCT8x8Fwd_16s_C1(a, r); break;
                    case Dct16::FwdLS: zotiDCT8x8FwdLS_8u16s_C1R(d->src8.data() + 64 * i, 8, r, -128); break;
                    case Dct16::Inv: zotiDCT8x8Inv_16s_C1(a, r); break;
                    case Dct16::InvA10: zotiDCT8x8Inv_A10_16s_C1(a, r); break;
                    case Dct16::Inv2x2: zotiDCT8x8Inv_2x2_16s_C1(a, r); break;
                    case Dct16::Inv4x4: zotiDCT8x8Inv_4x4_16s_C1(a, r); break;
                    case Dct16::To2x2: zotiDCT8x8To2x2Inv_16s_C1(a, r); break;
                    case Dct16::To4x4: zotiDCT8x8To4x4Inv_16s_C1(a, r); break;
                    case Dct16::InvLSClip: zotiDCT8x8InvLSClip_16s8u_C1R(a, d->ours8.data() + 64 * i, 8, 128, 0, 255); break;
                }
            }
        },
        [d, fwd] {
            for (std::size_t i = 0; i < d->in.size(); ++i) cv::dct(d->in[i], d->peer[i], fwd ? 0 : cv::DCT_INVERSE);
        },
        [d, kind] {
            for (std::size_t i = 0; i < d->in.size(); ++i) {
                const cv::Mat& p = d->peer[i];
                const int cells = kind == Dct16::To2x2 ? 2 : kind == Dct16::To4x4 ? 4 : 8, side = 8 / cells;
                for (int k = 0; k < cells * cells; ++k) {
                    // To2x2 / To4x4: the mean of a side x side cell of the inverse
                    double want = 0;
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x) want += p.at<float>((k / cells) * side + y, (k % cells) * side + x);
                    want /= side * side;
                    double got = d->ours[64 * i + std::size_t(k)];
                    if (kind == Dct16::InvLSClip) {
                        want = std::clamp(want + 128.0, 0.0, 255.0);
                        got = d->ours8[64 * i + std::size_t(k)];
                    }
                    if (!(std::fabs(got - want) <= 2.0)) return false;
                }
            }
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
        [d] { return near_mats(d->ours, d->peer, 1e-5, 1e-4); }, zotbench::one_dest(d));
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
        }, zotbench::one_dest(d));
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
        add_dct16(n, Dct16::Fwd, "DCT8x8Fwd_16s_C1");
        add_dct16(n, Dct16::FwdLS, "DCT8x8FwdLS_8u16s_C1R");
        add_dct16(n, Dct16::Inv, "DCT8x8Inv_16s_C1");
        add_dct16(n, Dct16::InvA10, "DCT8x8Inv_A10_16s_C1");
        add_dct16(n, Dct16::Inv2x2, "DCT8x8Inv_2x2_16s_C1");
        add_dct16(n, Dct16::Inv4x4, "DCT8x8Inv_4x4_16s_C1");
        add_dct16(n, Dct16::To2x2, "DCT8x8To2x2Inv_16s_C1");
        add_dct16(n, Dct16::To4x4, "DCT8x8To4x4Inv_16s_C1");
        add_dct16(n, Dct16::InvLSClip, "DCT8x8InvLSClip_16s8u_C1R");
    }
    for (const zotbench::Size2& s : {zotbench::kSmall, zotbench::kFullHd}) {
        add_mulpack(s.w, s.h, false);
        add_mulpack(s.w, s.h, true);
        add_polar(s.w, s.h, false);
        add_polar(s.w, s.h, true);
        add_cart(s.w, s.h);
    }
}
