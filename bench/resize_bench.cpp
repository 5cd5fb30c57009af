// Nearest, linear, super-sampling, cubic and Lanczos resize of a whole image (one tile) against
// cv::resize, single-threaded.
//
// Nearest: the peer is INTER_NEAREST for the ratios 2 and 1/2, where its corner rule
// floor(x src / dst) picks the same source pixels as our centre rule (a centre on a boundary
// taking the lower pixel), and INTER_NEAREST_EXACT for 1920x1080 to 1280x720, where no centre
// falls on a boundary; both must give our bytes exactly.
// Linear: INTER_LINEAR maps pixel centres as we do and replicates the edge, but rounds in its own
// fixed point (8u, 16u): integers must agree within one level, 32f and 64f within 1e-3 on values
// in [0, 255).
// Super-sampling: INTER_AREA averages the same footprints (overlap-weighted, in its own fixed point
// for integer ratios of 8u): 8u must agree within one level, 32f within 1e-3 on values in
// [0, 255).
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "resize_scale.h"
#include "zotip.h"

namespace {

struct Data {
    cv::Mat src, ours, peer;
    std::vector<unsigned char> spec;
    std::vector<zot8u> buf;
    ResizeSpec* p = nullptr;
};

using zotbench::Scale;
constexpr Scale kScales[] = {{256, 256, 128, 128},
                             {1920, 1080, 960, 540},
                             {960, 540, 1920, 1080},
                             {1920, 1080, 1280, 720}};

template <class T>
using NearestFn = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, const ResizeSpec*,
                                 zot8u*);
template <class T>
using LinearFn = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, BorderType,
                                const T*, const ResizeSpec*, zot8u*);

std::shared_ptr<Data> make(const Scale& s, int type, int ch, int interp,
                           StatusCode (*init)(ImageSize, ImageSize, ResizeSpec*)) {
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(s.sw, s.sh, type, 0, 255);
    zotbench::make_dests(*d, s.dw, s.dh, type, 0, 1);
    int specSize = 0, initSize = 0, bufSize = 0;
    const bool f64 = CV_MAT_DEPTH(type) == CV_64F;
    (f64 ? zotiResizeGetSize_64f : zotiResizeGetSize_8u)({s.sw, s.sh}, {s.dw, s.dh}, interp,
                                                         0, &specSize, &initSize);
    d->spec.resize(std::size_t(specSize));
    d->p = reinterpret_cast<ResizeSpec*>(d->spec.data());
    init({s.sw, s.sh}, {s.dw, s.dh}, d->p);
    (f64 ? zotiResizeGetBufferSize_64f : zotiResizeGetBufferSize_8u)(d->p, {s.dw, s.dh},
                                                                     unsigned(ch), &bufSize);
    d->buf.resize(std::size_t(bufSize));
    return d;
}

bool agree(const Data& d, double tol) {
    cv::Mat a, b;
    d.ours.convertTo(a, CV_64F);
    d.peer.convertTo(b, CV_64F);
    return cv::norm(a, b, cv::NORM_INF) <= tol;
}

template <class T>
void nearest(const char* family, int type, int ch, NearestFn<T> fn,
             StatusCode (*init)(ImageSize, ImageSize, ResizeSpec*)) {
    for (const Scale& s : kScales) {
        auto d = make(s, type, ch, 1, init);
        const int peerInterp = s.dw * 2 == s.sw || s.sw * 2 == s.dw ? cv::INTER_NEAREST
                                                                      : cv::INTER_NEAREST_EXACT;
        const std::int64_t bytes =
            std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
        zotbench::pair(
            family, zotbench::scale_name(s), bytes,
            [d, fn] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                   reinterpret_cast<T*>(d->ours.data), int(d->ours.step), {0, 0},
                   {d->ours.cols, d->ours.rows}, d->p, d->buf.data());
            },
            [d, peerInterp] { cv::resize(d->src, d->peer, d->peer.size(), 0, 0, peerInterp); },
            [d] { return agree(*d, 0.0); });
    }
}

template <class T>
void linear(const char* family, int type, int ch, LinearFn<T> fn,
            StatusCode (*init)(ImageSize, ImageSize, ResizeSpec*), double tol) {
    for (const Scale& s : kScales) {
        auto d = make(s, type, ch, 2, init);
        const std::int64_t bytes =
            std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
        zotbench::pair(
            family, zotbench::scale_name(s), bytes,
            [d, fn] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                   reinterpret_cast<T*>(d->ours.data), int(d->ours.step), {0, 0},
                   {d->ours.cols, d->ours.rows}, BorderReplicate, nullptr, d->p, d->buf.data());
            },
            [d] { cv::resize(d->src, d->peer, d->peer.size(), 0, 0, cv::INTER_LINEAR); },
            [d, tol] { return agree(*d, tol); });
    }
}

constexpr Scale kReductions[] = {{256, 256, 128, 128},
                                 {1920, 1080, 960, 540},
                                 {1920, 1080, 1280, 720},
                                 {1920, 1080, 640, 360},
                                 {1920, 1080, 700, 500}};

template <class T>
void super(const char* family, int type, int ch, NearestFn<T> fn,
           StatusCode (*init)(ImageSize, ImageSize, ResizeSpec*), double tol) {
    for (const Scale& s : kReductions) {
        auto d = make(s, type, ch, 8, init);
        const std::int64_t bytes =
            std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
        zotbench::pair(
            family, zotbench::scale_name(s), bytes,
            [d, fn] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                   reinterpret_cast<T*>(d->ours.data), int(d->ours.step), {0, 0},
                   {d->ours.cols, d->ours.rows}, d->p, d->buf.data());
            },
            [d] { cv::resize(d->src, d->peer, d->peer.size(), 0, 0, cv::INTER_AREA); },
            [d, tol] { return agree(*d, tol); });
    }
}

// A source smooth enough that filters of different widths agree on it: a sum of two slow waves
// over [8, 248) in every channel.
cv::Mat smooth_mat(int w, int h, int type) {
    cv::Mat f(h, w, CV_MAKETYPE(CV_64F, CV_MAT_CN(type)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * f.channels(); ++x) {
            const int c = x % f.channels();
            f.ptr<double>(y)[x] = 128 + 60 * std::sin(0.05 * (x / f.channels()) + c) +
                                  60 * std::cos(0.037 * y + 0.5 * c);
        }
    cv::Mat m;
    f.convertTo(m, type);
    return m;
}

// The filters of 2H taps tabulated by an initialiser (cubic, Lanczos) against the peer's
// interpolation of the same family on the whole image; init(src, dst, spec, initBuf).
template <class T, class Init>
void taps(const char* family, int type, int ch, LinearFn<T> fn, int interp, Init init,
          int peerInterp, double tol, bool smooth) {
    for (const Scale& s : kScales) {
        auto d = std::make_shared<Data>();
        d->src = smooth ? smooth_mat(s.sw, s.sh, type) : zotbench::random_mat(s.sw, s.sh, type, 0, 255);
        zotbench::make_dests(*d, s.dw, s.dh, type, 0, 1);
        int specSize = 0, initSize = 0, bufSize = 0;
        zotiResizeGetSize_8u({s.sw, s.sh}, {s.dw, s.dh}, interp, 0, &specSize, &initSize);
        d->spec.resize(std::size_t(specSize));
        std::vector<zot8u> initBuf(static_cast<std::size_t>(initSize));
        d->p = reinterpret_cast<ResizeSpec*>(d->spec.data());
        init(ImageSize{s.sw, s.sh}, ImageSize{s.dw, s.dh}, d->p, initBuf.data());
        zotiResizeGetBufferSize_8u(d->p, {s.dw, s.dh}, unsigned(ch), &bufSize);
        d->buf.resize(std::size_t(bufSize));
        const std::int64_t bytes =
            std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
        zotbench::pair(
            family, zotbench::scale_name(s), bytes,
            [d, fn] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                   reinterpret_cast<T*>(d->ours.data), int(d->ours.step), {0, 0},
                   {d->ours.cols, d->ours.rows}, BorderReplicate, nullptr, d->p, d->buf.data());
            },
            [d, peerInterp] { cv::resize(d->src, d->peer, d->peer.size(), 0, 0, peerInterp); },
            [d, tol] { return agree(*d, tol); });
    }
}

// Cubic: INTER_CUBIC is the cubic with B = 0, C = 0.75, maps centres as we do and replicates the
// edge; it rounds 8u and 16u in its own fixed point: integers within two levels, 32f within 1e-2
// on values in [0, 255).
template <class T>
void cubic(const char* family, int type, int ch, LinearFn<T> fn,
           StatusCode (*init)(ImageSize, ImageSize, zot32f, zot32f, ResizeSpec*, zot8u*),
           double tol) {
    taps<T>(family, type, ch, fn, 6,
            [init](ImageSize a, ImageSize b, ResizeSpec* p, zot8u* ib) { init(a, b, 0.0f, 0.75f, p, ib); },
            cv::INTER_CUBIC, tol, false);
}

// Lanczos, three lobes: INTER_LANCZOS4 is the four-lobe kernel (8 taps, from sines, normalised;
// 8u and 16u in its own fixed point), maps centres as we do and replicates the edge; ours has six
// taps from a table. On a smooth source (two slow waves) the two filters pass the same content:
// within 1.5 levels for integers and 0.5 for 32f on values in [8, 248); on noise they differ.
template <class T>
void lanczos(const char* family, int type, int ch, LinearFn<T> fn,
             StatusCode (*init)(ImageSize, ImageSize, zot32u, ResizeSpec*, zot8u*), double tol) {
    taps<T>(family, type, ch, fn, 16,
            [init](ImageSize a, ImageSize b, ResizeSpec* p, zot8u* ib) { init(a, b, 3, p, ib); },
            cv::INTER_LANCZOS4, tol, true);
}

}  // namespace

ZOT_BENCH_REGISTER(register_resize) {
    nearest<zot8u>("ResizeNearest_8u_C1R", CV_8UC1, 1, zotiResizeNearest_8u_C1R, zotiResizeNearestInit_8u);
    nearest<zot8u>("ResizeNearest_8u_C3R", CV_8UC3, 3, zotiResizeNearest_8u_C3R, zotiResizeNearestInit_8u);
    nearest<zot8u>("ResizeNearest_8u_C4R", CV_8UC4, 4, zotiResizeNearest_8u_C4R, zotiResizeNearestInit_8u);
    nearest<zot16u>("ResizeNearest_16u_C1R", CV_16UC1, 1, zotiResizeNearest_16u_C1R, zotiResizeNearestInit_16u);
    nearest<zot32f>("ResizeNearest_32f_C1R", CV_32FC1, 1, zotiResizeNearest_32f_C1R, zotiResizeNearestInit_32f);
    nearest<zot32f>("ResizeNearest_32f_C3R", CV_32FC3, 3, zotiResizeNearest_32f_C3R, zotiResizeNearestInit_32f);
    linear<zot8u>("ResizeLinear_8u_C1R", CV_8UC1, 1, zotiResizeLinear_8u_C1R, zotiResizeLinearInit_8u, 1.0);
    linear<zot8u>("ResizeLinear_8u_C3R", CV_8UC3, 3, zotiResizeLinear_8u_C3R, zotiResizeLinearInit_8u, 1.0);
    linear<zot8u>("ResizeLinear_8u_C4R", CV_8UC4, 4, zotiResizeLinear_8u_C4R, zotiResizeLinearInit_8u, 1.0);
    linear<zot16u>("ResizeLinear_16u_C1R", CV_16UC1, 1, zotiResizeLinear_16u_C1R, zotiResizeLinearInit_16u, 1.0);
    linear<zot32f>("ResizeLinear_32f_C1R", CV_32FC1, 1, zotiResizeLinear_32f_C1R, zotiResizeLinearInit_32f, 1e-3);
    linear<zot32f>("ResizeLinear_32f_C3R", CV_32FC3, 3, zotiResizeLinear_32f_C3R, zotiResizeLinearInit_32f, 1e-3);
    linear<zot32f>("ResizeLinear_32f_C4R", CV_32FC4, 4, zotiResizeLinear_32f_C4R, zotiResizeLinearInit_32f, 1e-3);
    linear<zot64f>("ResizeLinear_64f_C1R", CV_64FC1, 1, zotiResizeLinear_64f_C1R, zotiResizeLinearInit_64f, 1e-3);
    super<zot8u>("ResizeSuper_8u_C1R", CV_8UC1, 1, zotiResizeSuper_8u_C1R, zotiResizeSuperInit_8u, 1.0);
    super<zot8u>("ResizeSuper_8u_C3R", CV_8UC3, 3, zotiResizeSuper_8u_C3R, zotiResizeSuperInit_8u, 1.0);
    super<zot8u>("ResizeSuper_8u_C4R", CV_8UC4, 4, zotiResizeSuper_8u_C4R, zotiResizeSuperInit_8u, 1.0);
    super<zot16u>("ResizeSuper_16u_C1R", CV_16UC1, 1, zotiResizeSuper_16u_C1R, zotiResizeSuperInit_16u, 1.0);
    super<zot32f>("ResizeSuper_32f_C1R", CV_32FC1, 1, zotiResizeSuper_32f_C1R, zotiResizeSuperInit_32f, 1e-3);
    super<zot32f>("ResizeSuper_32f_C3R", CV_32FC3, 3, zotiResizeSuper_32f_C3R, zotiResizeSuperInit_32f, 1e-3);
    cubic<zot8u>("ResizeCubic_8u_C1R", CV_8UC1, 1, zotiResizeCubic_8u_C1R, zotiResizeCubicInit_8u, 2.0);
    cubic<zot8u>("ResizeCubic_8u_C3R", CV_8UC3, 3, zotiResizeCubic_8u_C3R, zotiResizeCubicInit_8u, 2.0);
    cubic<zot8u>("ResizeCubic_8u_C4R", CV_8UC4, 4, zotiResizeCubic_8u_C4R, zotiResizeCubicInit_8u, 2.0);
    cubic<zot16u>("ResizeCubic_16u_C1R", CV_16UC1, 1, zotiResizeCubic_16u_C1R, zotiResizeCubicInit_16u, 2.0);
    cubic<zot32f>("ResizeCubic_32f_C1R", CV_32FC1, 1, zotiResizeCubic_32f_C1R, zotiResizeCubicInit_32f, 1e-2);
    cubic<zot32f>("ResizeCubic_32f_C3R", CV_32FC3, 3, zotiResizeCubic_32f_C3R, zotiResizeCubicInit_32f, 1e-2);
    lanczos<zot8u>("ResizeLanczos_8u_C1R", CV_8UC1, 1, zotiResizeLanczos_8u_C1R, zotiResizeLanczosInit_8u, 1.5);
    lanczos<zot8u>("ResizeLanczos_8u_C3R", CV_8UC3, 3, zotiResizeLanczos_8u_C3R, zotiResizeLanczosInit_8u, 1.5);
    lanczos<zot8u>("ResizeLanczos_8u_C4R", CV_8UC4, 4, zotiResizeLanczos_8u_C4R, zotiResizeLanczosInit_8u, 1.5);
    lanczos<zot16u>("ResizeLanczos_16u_C1R", CV_16UC1, 1, zotiResizeLanczos_16u_C1R, zotiResizeLanczosInit_16u, 1.5);
    lanczos<zot32f>("ResizeLanczos_32f_C1R", CV_32FC1, 1, zotiResizeLanczos_32f_C1R, zotiResizeLanczosInit_32f, 0.5);
    lanczos<zot32f>("ResizeLanczos_32f_C3R", CV_32FC3, 3, zotiResizeLanczos_32f_C3R, zotiResizeLanczosInit_32f, 0.5);
}
