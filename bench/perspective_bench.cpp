// Perspective warps of a whole image (one tile) against cv::warpPerspective with the inverse map
// and a replicated border, single-threaded, on a smooth source (a blurred random image in
// [0, 255)) so that the peer's fixed-point fractions (1/32 of a pixel) move a value little.
// Agreement: nearest, at most 0.1% of the elements differ (positions exactly half-way round
// alike on both sides only where the two divisions agree in the last bit); linear within 2 levels
// (8u) or 0.5 (32f); cubic (B = 0, C = 0.75, the peer's cubic with a = -0.75) within 3 levels or 1.0.
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

struct Data {
    cv::Mat src, ours, peer, m;
    std::vector<unsigned char> spec;
    std::vector<zot8u> buf;
    WarpSpec* p = nullptr;
};

template <class T>
using Fn = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, const WarpSpec*, zot8u*);

// Destination to source: a rotation by 8 degrees about the centre, a slight scale and a
// perspective tilt of 1e-5 per column.
void coeffs(int w, int h, double c[3][3]) {
    const double a = 8 * 3.14159265358979 / 180, s = 0.95;
    const double cx = w / 2.0, cy = h / 2.0;
    c[0][0] = s * std::cos(a);
    c[0][1] = -s * std::sin(a);
    c[1][0] = s * std::sin(a);
    c[1][1] = s * std::cos(a);
    c[0][2] = cx - c[0][0] * cx - c[0][1] * cy;
    c[1][2] = cy - c[1][0] * cx - c[1][1] * cy;
    c[2][0] = 2e-5 * 256 / w;
    c[2][1] = 1e-5 * 256 / h;
    c[2][2] = 1 - c[2][0] * cx - c[2][1] * cy;
}

std::shared_ptr<Data> make(int w, int h, int type, int ch, int interp) {
    auto d = std::make_shared<Data>();
    cv::Mat r = zotbench::random_mat(w, h, type, 0, 255);
    cv::GaussianBlur(r, d->src, cv::Size(0, 0), 3.0);
    zotbench::make_dests(*d, w, h, type, 0, 1);
    double c[3][3];
    coeffs(w, h, c);
    d->m = cv::Mat(3, 3, CV_64F, &c[0][0]).clone();
    const ImageRect inf{-1073741824, -1073741824, 2147483647, 2147483647};  // the unbounded region
    const int dt = CV_MAT_DEPTH(type) == CV_8U ? 1 : 13;
    int size = 0, ib = 0;
    zotiWarpPerspectiveGetSize({w, h}, inf, {w, h}, dt, c, interp, 1, BorderReplicate, &size, &ib);
    d->spec.resize(std::size_t(size));
    d->p = reinterpret_cast<WarpSpec*>(d->spec.data());
    std::vector<zot8u> init(64);
    if (interp == 1) zotiWarpPerspectiveNearestInit({w, h}, inf, {w, h}, dt, c, 1, ch, BorderReplicate, nullptr, 0, d->p);
    if (interp == 2) zotiWarpPerspectiveLinearInit({w, h}, inf, {w, h}, dt, c, 1, ch, BorderReplicate, nullptr, 0, d->p);
    if (interp == 6)
        zotiWarpPerspectiveCubicInit({w, h}, inf, {w, h}, dt, c, 1, ch, 0.0, 0.75, BorderReplicate, nullptr, 0, d->p,
                                     init.data());
    d->buf.resize(std::size_t(128 * ((w + 3) / 4 * 4) + 192));
    return d;
}

bool agree(const Data& d, int interp, bool f32) {
    cv::Mat a, b;
    d.ours.convertTo(a, CV_64F);
    d.peer.convertTo(b, CV_64F);
    if (interp == 1) {
        cv::Mat diff = a != b;
        return double(cv::countNonZero(diff.reshape(1))) <= 1e-3 * double(a.total() * a.channels());
    }
    const double tol = interp == 2 ? (f32 ? 0.5 : 2.0) : (f32 ? 1.0 : 3.0);
    return cv::norm(a, b, cv::NORM_INF) <= tol;
}

template <class T>
void pairs(const char* family, int type, int ch, int interp, int cvInterp, Fn<T> fn) {
    for (const zotbench::Size2& s : {zotbench::kSmall, zotbench::kFullHd}) {
        auto d = make(s.w, s.h, type, ch, interp);
        const std::int64_t bytes =
            std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
        const bool f32 = CV_MAT_DEPTH(type) == CV_32F;
        zotbench::pair(
            family, s.name, bytes,
            [d, fn] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->ours.data),
                   int(d->ours.step), {0, 0}, {d->ours.cols, d->ours.rows}, d->p, d->buf.data());
            },
            [d, cvInterp] {
                cv::warpPerspective(d->src, d->peer, d->m, d->peer.size(), cvInterp | cv::WARP_INVERSE_MAP,
                                    cv::BORDER_REPLICATE);
            },
            [d, interp, f32] { return agree(*d, interp, f32); }, zotbench::one_dest(d));
    }
}

ZOT_BENCH_REGISTER(register_perspective) {
    cv::setNumThreads(1);
    pairs<zot8u>("WarpPerspectiveNearest_8u_C1R", CV_8UC1, 1, 1, cv::INTER_NEAREST, zotiWarpPerspectiveNearest_8u_C1R);
    pairs<zot8u>("WarpPerspectiveNearest_8u_C3R", CV_8UC3, 3, 1, cv::INTER_NEAREST, zotiWarpPerspectiveNearest_8u_C3R);
    pairs<zot8u>("WarpPerspectiveLinear_8u_C1R", CV_8UC1, 1, 2, cv::INTER_LINEAR, zotiWarpPerspectiveLinear_8u_C1R);
    pairs<zot8u>("WarpPerspectiveLinear_8u_C3R", CV_8UC3, 3, 2, cv::INTER_LINEAR, zotiWarpPerspectiveLinear_8u_C3R);
    pairs<zot32f>("WarpPerspectiveLinear_32f_C1R", CV_32FC1, 1, 2, cv::INTER_LINEAR, zotiWarpPerspectiveLinear_32f_C1R);
    pairs<zot8u>("WarpPerspectiveCubic_8u_C1R", CV_8UC1, 1, 6, cv::INTER_CUBIC, zotiWarpPerspectiveCubic_8u_C1R);
    pairs<zot32f>("WarpPerspectiveCubic_32f_C1R", CV_32FC1, 1, 6, cv::INTER_CUBIC, zotiWarpPerspectiveCubic_32f_C1R);
}

}  // namespace
