// Remap against cv::remap with the same maps (a rotation by 10 degrees and a scale of 0.75 about the
// centre, every position at least three pixels inside the source), single-threaded. The peer runs
// with BORDER_TRANSPARENT, which like ours leaves unmapped pixels alone.
//
// What differs, and the agreement each pair must show on a smooth source (a blurred random image
// in [0, 255)):
// - Nearest: the peer rounds positions to even on halves, ours halves up: equal except at map
//   values that are exact halves.
// - Linear: the peer quantises the fractions to 1/32 and blends in its own fixed point; ours uses
//   14-bit weights and truncates (8u) or single precision: within 2 levels.
// - 16u and 16s sources span the element's range and the tolerances scale with it.
// - Cubic: the peer's cubic is the convolution kernel with a = -0.75, ours the Lagrange cubic
//   through the four taps; on a smooth source within 4 levels.
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

struct Data {
    cv::Mat src, ours, peer, mx, my;
};

template <class T>
using RemapFn = StatusCode (*)(const T*, ImageSize, int, ImageRect, const float*, int, const float*, int, T*,
                               int, ImageSize, int);

// The source spans [lo, hi): 0 .. 255 for 8u and 32f, the element's range for 16u and 16s.
std::shared_ptr<Data> make(int w, int h, int type, double lo, double hi) {
    auto d = std::make_shared<Data>();
    cv::Mat r = zotbench::random_mat(w, h, type, lo, hi);
    cv::GaussianBlur(r, d->src, cv::Size(9, 9), 2.5);
    zotbench::make_dests(*d, w, h, type, 0, 0);
    d->mx.create(h, w, CV_32F);
    d->my.create(h, w, CV_32F);
    const double a = 10 * M_PI / 180, s = 0.75, cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = x - cx, v = y - cy;
            d->mx.at<float>(y, x) = float(cx + s * (std::cos(a) * u - std::sin(a) * v) + 0.013);
            d->my.at<float>(y, x) = float(cy + s * (std::sin(a) * u + std::cos(a) * v) + 0.021);
        }
    return d;
}

template <class T>
void one(const char* family, int w, int h, int type, int interp, int cvInterp, double tol, RemapFn<T> fn) {
    // 16-bit sources span the element's range, the tolerance scaled with it.
    const int depth = CV_MAT_DEPTH(type);
    const double lo = depth == CV_16S ? -32768 : 0, hi = depth == CV_16U ? 65536 : depth == CV_16S ? 32768 : 255;
    tol *= (hi - lo) / 255;
    auto d = make(w, h, type, lo, hi);
    const int ch = CV_MAT_CN(type);
    const auto px = std::int64_t(w) * h * ch * sizeof(T);
    zotbench::pair(
        family, std::to_string(w) + "x" + std::to_string(h) + (interp == 1 ? "/nearest" : interp == 2 ? "/linear" : "/cubic"),
        px,
        [d, fn, w, h, interp] {
            fn(d->src.ptr<T>(), {w, h}, int(d->src.step), {0, 0, w, h}, d->mx.ptr<float>(), int(d->mx.step),
               d->my.ptr<float>(), int(d->my.step), d->ours.ptr<T>(), int(d->ours.step), {w, h}, interp);
        },
        [d, cvInterp] { cv::remap(d->src, d->peer, d->mx, d->my, cvInterp, cv::BORDER_TRANSPARENT); },
        [d, tol, interp, ch] {
            cv::Mat a, b;
            d->ours.convertTo(a, CV_64F);
            d->peer.convertTo(b, CV_64F);
            if (interp != 1) return cv::norm(a, b, cv::NORM_INF) <= tol;
            // Nearest: equal except where a map value is an exact half (ours up, the peer to even).
            for (int y = 0; y < a.rows; ++y)
                for (int x = 0; x < a.cols * ch; ++x)
                    if (a.at<double>(y, x) != b.at<double>(y, x)) {
                        const float mx = d->mx.at<float>(y, x / ch), my = d->my.at<float>(y, x / ch);
                        if (mx - std::floor(mx) != 0.5f && my - std::floor(my) != 0.5f) return false;
                    }
            return true;
        }, zotbench::one_dest(d));
}

ZOT_BENCH_REGISTER(register_remap) {
    cv::setNumThreads(1);
    for (auto [w, h] : {std::pair{256, 256}, std::pair{1920, 1080}}) {
        one<zot8u>("Remap_8u_C1R", w, h, CV_8UC1, 1, cv::INTER_NEAREST, 0, zotiRemap_8u_C1R);
        one<zot8u>("Remap_8u_C1R", w, h, CV_8UC1, 2, cv::INTER_LINEAR, 2, zotiRemap_8u_C1R);
        one<zot8u>("Remap_8u_C1R", w, h, CV_8UC1, 4, cv::INTER_CUBIC, 4, zotiRemap_8u_C1R);
        one<zot8u>("Remap_8u_C4R", w, h, CV_8UC4, 2, cv::INTER_LINEAR, 2, zotiRemap_8u_C4R);
        one<zot8u>("Remap_8u_C3R", w, h, CV_8UC3, 1, cv::INTER_NEAREST, 0, zotiRemap_8u_C3R);
        one<zot8u>("Remap_8u_C3R", w, h, CV_8UC3, 2, cv::INTER_LINEAR, 2, zotiRemap_8u_C3R);
        one<zot8u>("Remap_8u_C3R", w, h, CV_8UC3, 4, cv::INTER_CUBIC, 4, zotiRemap_8u_C3R);
        one<zot16u>("Remap_16u_C1R", w, h, CV_16UC1, 1, cv::INTER_NEAREST, 0, zotiRemap_16u_C1R);
        one<zot16u>("Remap_16u_C1R", w, h, CV_16UC1, 2, cv::INTER_LINEAR, 2, zotiRemap_16u_C1R);
        one<zot16u>("Remap_16u_C1R", w, h, CV_16UC1, 4, cv::INTER_CUBIC, 4, zotiRemap_16u_C1R);
        one<zot16u>("Remap_16u_C3R", w, h, CV_16UC3, 1, cv::INTER_NEAREST, 0, zotiRemap_16u_C3R);
        one<zot16u>("Remap_16u_C3R", w, h, CV_16UC3, 2, cv::INTER_LINEAR, 2, zotiRemap_16u_C3R);
        one<zot16u>("Remap_16u_C3R", w, h, CV_16UC3, 4, cv::INTER_CUBIC, 4, zotiRemap_16u_C3R);
        one<zot16u>("Remap_16u_C4R", w, h, CV_16UC4, 1, cv::INTER_NEAREST, 0, zotiRemap_16u_C4R);
        one<zot16u>("Remap_16u_C4R", w, h, CV_16UC4, 2, cv::INTER_LINEAR, 2, zotiRemap_16u_C4R);
        one<zot16u>("Remap_16u_C4R", w, h, CV_16UC4, 4, cv::INTER_CUBIC, 4, zotiRemap_16u_C4R);
        one<zot16s>("Remap_16s_C1R", w, h, CV_16SC1, 1, cv::INTER_NEAREST, 0, zotiRemap_16s_C1R);
        one<zot16s>("Remap_16s_C1R", w, h, CV_16SC1, 2, cv::INTER_LINEAR, 2, zotiRemap_16s_C1R);
        one<zot16s>("Remap_16s_C1R", w, h, CV_16SC1, 4, cv::INTER_CUBIC, 4, zotiRemap_16s_C1R);
        one<zot16s>("Remap_16s_C3R", w, h, CV_16SC3, 1, cv::INTER_NEAREST, 0, zotiRemap_16s_C3R);
        one<zot16s>("Remap_16s_C3R", w, h, CV_16SC3, 2, cv::INTER_LINEAR, 2, zotiRemap_16s_C3R);
        one<zot16s>("Remap_16s_C3R", w, h, CV_16SC3, 4, cv::INTER_CUBIC, 4, zotiRemap_16s_C3R);
        one<zot16s>("Remap_16s_C4R", w, h, CV_16SC4, 1, cv::INTER_NEAREST, 0, zotiRemap_16s_C4R);
        one<zot16s>("Remap_16s_C4R", w, h, CV_16SC4, 2, cv::INTER_LINEAR, 2, zotiRemap_16s_C4R);
        one<zot16s>("Remap_16s_C4R", w, h, CV_16SC4, 4, cv::INTER_CUBIC, 4, zotiRemap_16s_C4R);
        one<zot32f>("Remap_32f_C1R", w, h, CV_32FC1, 1, cv::INTER_NEAREST, 0, zotiRemap_32f_C1R);
        one<zot32f>("Remap_32f_C1R", w, h, CV_32FC1, 2, cv::INTER_LINEAR, 0.5, zotiRemap_32f_C1R);
        one<zot32f>("Remap_32f_C1R", w, h, CV_32FC1, 4, cv::INTER_CUBIC, 4, zotiRemap_32f_C1R);
    }
}

}  // namespace
