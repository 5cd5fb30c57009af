// Packed real spectra: expansion to the full complex spectrum and back, magnitude and phase of a
// packed spectrum, and the inverse two-dimensional DFT from the packed spectrum, at 256x256 and
// 1920x1080, single-threaded.
//
// The packed layout is the one cv::dft writes for a real image (its CCS layout): the packed
// spectrum of the source comes from our forward transform and must match cv::dft's within
// float rounding before anything is timed.
// Magnitude and phase: against cv::magnitude and cv::phase of the expanded spectrum (the peer is
// handed the expansion ready, split into planes; ours expands the packed spectrum itself). The
// magnitudes agree within 1e-5 relative, the angles within 0.01 rad modulo 2 pi (cv::phase is
// accurate to about 0.3 degrees and answers in [0, 2 pi)).
// Inverse DFT: against cv::dft with DFT_INVERSE | DFT_REAL_OUTPUT | DFT_SCALE on the same packed
// spectrum, agreeing within 1e-4 on values in [-1, 1).
// Expansion and packing: OpenCV has no such conversion; the peer is a memcpy of the bytes the
// conversion writes. The expansion must agree with cv::dft's complex output within float
// rounding, the packing must give back the packed spectrum bit for bit.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

struct Data {
    int W, H;
    cv::Mat src;                  // real image, CV_32F in [-1, 1)
    cv::Mat packed;               // our packed spectrum, CV_32F
    cv::Mat full;                 // cv::dft complex output, CV_32FC2
    cv::Mat ext;                  // our expansion, CV_32FC2
    cv::Mat re, im;               // planes of the expansion
    cv::Mat ours, peer;           // destinations
    cv::Mat scratch;              // memcpy source of the byte count written
    std::shared_ptr<std::vector<zot8u>> spec;  // shared by the copies: it holds its own addresses
    std::vector<zot8u> work;
    std::vector<zot8u> buf;
    const DftSpec2D* sp() const { return reinterpret_cast<const DftSpec2D*>(spec->data()); }
};

double max_abs(const cv::Mat& m) { return cv::norm(m, cv::NORM_INF); }

std::shared_ptr<Data> make(int W, int H) {
    auto d = std::make_shared<Data>();
    d->W = W;
    d->H = H;
    d->src = zotbench::random_mat(W, H, CV_32F, -1, 1);
    int s = 0, i = 0, w = 0;
    zotiDFTGetSize_R_32f({W, H}, FftDivInvByN, 0, &s, &i, &w);
    d->spec = std::make_shared<std::vector<zot8u>>(std::size_t(s));
    std::vector<zot8u> init(std::size_t(i) + 1);
    zotiDFTInit_R_32f({W, H}, FftDivInvByN, 0, d->spec->data(), init.data());
    d->work.resize(std::size_t(w) + 1);
    d->packed.create(H, W, CV_32F);
    zotiDFTFwd_RToPack_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->packed.ptr<float>(),
                               int(d->packed.step), d->sp(), d->work.data());
    cv::dft(d->src, d->full, cv::DFT_COMPLEX_OUTPUT);
    d->ext.create(H, W, CV_32FC2);
    zotiPackToCplxExtend_32f32fc_C1R(d->packed.ptr<float>(), {W, H}, int(d->packed.step),
                                     d->ext.ptr<Complex32fc>(), int(d->ext.step));
    std::vector<cv::Mat> planes;
    cv::split(d->ext, planes);
    d->re = planes[0];
    d->im = planes[1];
    return d;
}

// Our packed spectrum is cv::dft's CCS output within float rounding.
bool packed_matches_opencv(const Data& d) {
    cv::Mat ccs;
    cv::dft(d.src, ccs, 0);
    return cv::norm(ccs, d.packed, cv::NORM_INF) <= 1e-5 * max_abs(ccs);
}

void conversions(const std::shared_ptr<Data>& d, const std::string& size) {
    const int W = d->W, H = d->H;
    {
        auto e = std::make_shared<Data>(*d);
        e->ours = cv::Mat(H, W, CV_32FC2, cv::Scalar::all(7));
        e->peer = cv::Mat(H, W, CV_32FC2);
        e->scratch = e->ext.clone();
        zotbench::pair(
            "PackToCplxExtend_32f32fc_C1R", size + "/memcpy", std::int64_t(W) * H * (4 + 8),
            [e, W, H] {
                zotiPackToCplxExtend_32f32fc_C1R(e->packed.ptr<float>(), {W, H}, int(e->packed.step),
                                                 e->ours.ptr<Complex32fc>(), int(e->ours.step));
            },
            [e] { std::memcpy(e->peer.data, e->scratch.data, e->scratch.total() * e->scratch.elemSize()); },
            [e] {
                return packed_matches_opencv(*e) &&
                       cv::norm(e->ours, e->full, cv::NORM_INF) <= 1e-5 * max_abs(e->full);
            }, zotbench::one_dest(e));
    }
    {
        auto e = std::make_shared<Data>(*d);
        e->ours = cv::Mat(H, W, CV_32F, cv::Scalar::all(7));
        e->peer = cv::Mat(H, W, CV_32F);
        e->scratch = e->packed.clone();
        zotbench::pair(
            "CplxExtendToPack_32fc32f_C1R", size + "/memcpy", std::int64_t(W) * H * (8 + 4),
            [e, W, H] {
                zotiCplxExtendToPack_32fc32f_C1R(e->ext.ptr<Complex32fc>(), int(e->ext.step), {W, H},
                                                 e->ours.ptr<float>(), int(e->ours.step));
            },
            [e] { std::memcpy(e->peer.data, e->scratch.data, e->scratch.total() * e->scratch.elemSize()); },
            [e] {
                return std::memcmp(e->ours.data, e->packed.data, e->packed.total() * 4) == 0;
            }, zotbench::one_dest(e));
    }
}

void magnitude_phase(const std::shared_ptr<Data>& d, const std::string& size) {
    const int W = d->W, H = d->H;
    int bs = 0;
    zotiMagnitudePackGetBufferSize_32f(1, {W, H}, &bs);
    {
        auto e = std::make_shared<Data>(*d);
        e->buf.assign(std::size_t(bs), 0);
        e->ours = cv::Mat(H, W, CV_32F, cv::Scalar::all(-1));
        e->peer = cv::Mat(H, W, CV_32F, cv::Scalar::all(-2));
        zotbench::pair(
            "MagnitudePack_32f_C1R", size, std::int64_t(W) * H * 8,
            [e, W, H] {
                zotiMagnitudePack_32f_C1R(e->packed.ptr<float>(), int(e->packed.step), e->ours.ptr<float>(),
                                          int(e->ours.step), {W, H}, e->buf.data());
            },
            [e] { cv::magnitude(e->re, e->im, e->peer); },
            [e] {
                if (!packed_matches_opencv(*e)) return false;
                for (int y = 0; y < e->H; ++y)
                    for (int x = 0; x < e->W; ++x) {
                        const double a = e->ours.at<float>(y, x), b = e->peer.at<float>(y, x);
                        if (!(std::fabs(a - b) <= 1e-5 * (std::fabs(b) + 1))) return false;
                    }
                return true;
            }, zotbench::one_dest(e));
    }
    zotiPhasePackGetBufferSize_32f(1, {W, H}, &bs);
    {
        auto e = std::make_shared<Data>(*d);
        e->buf.assign(std::size_t(bs), 0);
        e->ours = cv::Mat(H, W, CV_32F, cv::Scalar::all(-10));
        e->peer = cv::Mat(H, W, CV_32F, cv::Scalar::all(-20));
        zotbench::pair(
            "PhasePack_32f_C1R", size, std::int64_t(W) * H * 8,
            [e, W, H] {
                zotiPhasePack_32f_C1R(e->packed.ptr<float>(), int(e->packed.step), e->ours.ptr<float>(),
                                      int(e->ours.step), {W, H}, e->buf.data());
            },
            [e] { cv::phase(e->re, e->im, e->peer); },
            [e] {
                const double pi = std::acos(-1.0);
                for (int y = 0; y < e->H; ++y)
                    for (int x = 0; x < e->W; ++x) {
                        double t = e->ours.at<float>(y, x) - double(e->peer.at<float>(y, x));
                        t = std::remainder(t, 2 * pi);
                        if (!(std::fabs(t) <= 0.01)) return false;
                    }
                return true;
            }, zotbench::one_dest(e));
    }
}

void inverse(const std::shared_ptr<Data>& d, const std::string& size) {
    const int W = d->W, H = d->H;
    auto e = std::make_shared<Data>(*d);
    e->ours = cv::Mat(H, W, CV_32F, cv::Scalar::all(5));
    e->peer = cv::Mat(H, W, CV_32F, cv::Scalar::all(6));
    zotbench::pair(
        "DFTInv_PackToR_32f_C1R", size, std::int64_t(W) * H * 8,
        [e] {
            zotiDFTInv_PackToR_32f_C1R(e->packed.ptr<float>(), int(e->packed.step), e->ours.ptr<float>(),
                                       int(e->ours.step), e->sp(), e->work.data());
        },
        [e] { cv::dft(e->packed, e->peer, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT | cv::DFT_SCALE); },
        [e] {
            return packed_matches_opencv(*e) && cv::norm(e->ours, e->peer, cv::NORM_INF) <= 1e-4 &&
                   cv::norm(e->ours, e->src, cv::NORM_INF) <= 1e-4;
        }, zotbench::one_dest(e));
}

}  // namespace

ZOT_BENCH_REGISTER(register_spectrum_pack) {
    cv::setNumThreads(1);
    for (auto sz : {zotbench::kSmall, zotbench::kFullHd}) {
        auto d = make(sz.w, sz.h);
        conversions(d, sz.name);
        magnitude_phase(d, sz.name);
        inverse(d, sz.name);
    }
}
