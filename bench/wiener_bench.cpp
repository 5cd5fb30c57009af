// Wiener filter against the same filter built from OpenCV parts: cv::boxFilter of I and of I^2
// (cv::sqrBoxFilter), then the gain expression d = m + max(v - n, 0) / max(v, n) (I - m) with
// v = box(I^2) - m^2 and n the noise variance, in single precision. The source region lies
// inside a larger image so that both read the same pixels around it; agreement: results within 1
// (8u) or 1e-3 (32f), which checks the local means and variances of both sides.
//
// Polyphase decimation against cv::resize with INTER_AREA to the same size: not the same filter,
// so the pair is timed only (its agreement check is the output size). Deinterlacing against a
// copy of the frame (cv::Mat::copyTo), a floor for a one-pass row filter: the ratio says how far
// from a plain copy the filter runs.
#include <cmath>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};
constexpr int kMargin = 8;

struct Wiener {
    cv::Mat big, src, ours, peer;
    cv::Mat f, m, q, v, t, g;  // the peer's work images
    std::vector<zot8u> buf;
    int k, type;
    float noise, nvar;  // the fraction of the squared range and the variance it means
};

void peer_wiener(Wiener& d) {
    const cv::Size ks(d.k, d.k);
    d.src.convertTo(d.f, CV_32F);
    cv::boxFilter(d.src, d.m, CV_32F, ks, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    cv::sqrBoxFilter(d.src, d.q, CV_32F, ks, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    cv::multiply(d.m, d.m, d.t);
    cv::subtract(d.q, d.t, d.v);                 // local variance
    cv::max(d.v, d.nvar, d.v);                   // floor
    cv::subtract(d.v, d.nvar, d.g);
    cv::divide(d.g, d.v, d.g);                   // gain
    cv::subtract(d.f, d.m, d.t);
    cv::multiply(d.g, d.t, d.t);
    cv::add(d.m, d.t, d.t);
    d.t.convertTo(d.peer, d.type);
}

template <class T>
void add_wiener(const char* family, int cvtype, int k, float noise, float range_sq,
                StatusCode (*fn)(const T*, int, T*, int, ImageSize, ImageSize, ImagePoint, zot32f*, zot8u*),
                double tol) {
    for (const Size2& z : kSizes) {
        auto d = std::make_shared<Wiener>();
        d->big = zotbench::random_mat(z.w + 2 * kMargin, z.h + 2 * kMargin, cvtype, 0, 255);
        d->src = d->big(cv::Rect(kMargin, kMargin, z.w, z.h));
        d->src(cv::Rect(0, 0, 2, 1)).setTo(cv::Scalar::all(0));  // the extent is 0 .. 255 exactly
        d->src(cv::Rect(2, 0, 1, 1)).setTo(cv::Scalar::all(255));
        zotbench::make_dests(*d, z.w, z.h, cvtype);
        d->k = k;
        d->type = cvtype;
        d->noise = noise;
        d->nvar = noise * range_sq;
        int size = 0;
        zotiFilterWienerGetBufferSize({z.w, z.h}, {k, k}, 1, &size);
        d->buf.resize(size_t(size));
        const std::string variant = std::string(z.name) + "/" + std::to_string(k) + "x" + std::to_string(k);
        zotbench::pair(
            family, variant, std::int64_t(2) * z.w * z.h * std::int64_t(sizeof(T)),
            [d, fn] {
                float n = d->noise;
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->ours.data),
                   int(d->ours.step), ImageSize{d->src.cols, d->src.rows}, ImageSize{d->k, d->k},
                   ImagePoint{d->k / 2, d->k / 2}, &n, d->buf.data());
            },
            [d] { peer_wiener(*d); },
            [d, tol] { return zotbench::max_diff(d->ours, d->peer) <= tol; }, zotbench::one_dest(d));
    }
}

struct Decim {
    cv::Mat big, src, ours, peer;
};

void add_decimate(bool row, int code, int o, int m, const char* frac) {
    for (const Size2& z : kSizes) {
        auto d = std::make_shared<Decim>();
        d->big = zotbench::random_mat(z.w + 2 * kMargin, z.h + 2 * kMargin, CV_8UC1, 0, 255);
        d->src = d->big(cv::Rect(kMargin, kMargin, z.w, z.h));
        const int dw = row ? (z.w / m) * o : z.w, dh = row ? z.h : (z.h / m) * o;
        zotbench::make_dests(*d, dw, dh, CV_8UC1);
        const std::string variant = std::string(z.name) + "/" + frac;
        zotbench::pair(
            row ? "DecimateFilterRow_8u_C1R" : "DecimateFilterColumn_8u_C1R", variant,
            std::int64_t(z.w) * z.h + std::int64_t(dw) * dh,
            [d, row, code] {
                (row ? zotiDecimateFilterRow_8u_C1R : zotiDecimateFilterColumn_8u_C1R)(
                    d->src.data, int(d->src.step), ImageSize{d->src.cols, d->src.rows}, d->ours.data,
                    int(d->ours.step), code);
            },
            [d] { cv::resize(d->src, d->peer, d->peer.size(), 0, 0, cv::INTER_AREA); },
            [d] { return d->ours.size() == d->peer.size(); }, zotbench::one_dest(d));
    }
}

void add_deinterlace() {
    for (const Size2& z : kSizes) {
        auto d = std::make_shared<zotbench::Mats>(*zotbench::make_mats(z.w, z.h, CV_8UC1, CV_8UC1, 0, 255));
        zotbench::pair(
            "DeinterlaceFilterCAVT_8u_C1R", std::string(z.name) + "/vs copy", std::int64_t(2) * z.w * z.h,
            [d] {
                zotiDeinterlaceFilterCAVT_8u_C1R(d->src.data, int(d->src.step), d->ours.data, int(d->ours.step), 40,
                                                 ImageSize{d->src.cols, d->src.rows});
            },
            [d] { d->src.copyTo(d->peer); },
            [d] {
                for (int y = 0; y < d->src.rows; y += 2)
                    if (std::memcmp(d->ours.ptr(y), d->src.ptr(y), size_t(d->src.cols)) != 0) return false;
                return true;
            }, zotbench::one_dest(d));
    }
}

}  // namespace

ZOT_BENCH_REGISTER(register_wiener) {
    cv::setNumThreads(1);
    add_wiener<zot8u>("FilterWiener_8u_C1R", CV_8UC1, 3, 0.01f, 65025.0f, zotiFilterWiener_8u_C1R, 1.0);
    add_wiener<zot8u>("FilterWiener_8u_C1R", CV_8UC1, 5, 0.01f, 65025.0f, zotiFilterWiener_8u_C1R, 1.0);
    add_wiener<zot32f>("FilterWiener_32f_C1R", CV_32FC1, 3, 0.01f, 255.0f * 255.0f, zotiFilterWiener_32f_C1R, 1e-3);
    add_decimate(true, 0, 1, 2, "1/2");
    add_decimate(false, 0, 1, 2, "1/2");
    add_decimate(true, 4, 3, 4, "3/4");
    add_decimate(false, 4, 3, 4, "3/4");
    add_deinterlace();
}
