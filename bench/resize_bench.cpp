// Nearest, linear, super-sampling, cubic, Lanczos and filtered resize of a whole image (one tile)
// against cv::resize, and the 4:2:2 resize against memcpy, single-threaded.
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
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "resize_pair.h"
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

bool agree(const Data& d, double tol) { return zotbench::max_diff(d.ours, d.peer) <= tol; }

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
            [d] { return agree(*d, 0.0); }, zotbench::one_dest(d));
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
            [d, tol] { return agree(*d, tol); }, zotbench::one_dest(d));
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
            [d, tol] { return agree(*d, tol); }, zotbench::one_dest(d));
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
        zotbench::bordered_resize_pair<T>(
            family, s, smooth ? smooth_mat(s.sw, s.sh, type) : zotbench::random_mat(s.sw, s.sh, type, 0, 255),
            type, ch, fn, interp, 0, init, peerInterp, tol);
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


// The filtered resize (three-lobe Hann-windowed sinc, type 0, or three-lobe Lanczos, type 1, the
// kernel stretched by the ratio when reducing, integer weights): the nearest computation OpenCV
// has is INTER_LANCZOS4 (four lobes, 8 taps, never stretched). On the smooth source (two slow
// waves, no content near the reduced Nyquist rate) the filters pass the same content: within two
// levels.
void filtered(const char* family, ResizeFilterType type) {
    for (const Scale& s : kScales) {
        auto d = std::make_shared<Data>();
        d->src = smooth_mat(s.sw, s.sh, CV_8UC1);
        zotbench::make_dests(*d, s.dw, s.dh, CV_8UC1, 0, 1);
        int size = 0;
        zotiResizeFilterGetSize_8u_C1R({s.sw, s.sh}, {s.dw, s.dh}, type, &size);
        d->spec.resize(std::size_t(size));
        auto* st = reinterpret_cast<ResizeFilterState*>(d->spec.data());
        zotiResizeFilterInit_8u_C1R(st, {s.sw, s.sh}, {s.dw, s.dh}, type);
        const std::int64_t bytes = std::int64_t(d->src.total() + d->ours.total());
        zotbench::pair(
            family, zotbench::scale_name(s), bytes,
            [d, st] {
                zotiResizeFilter_8u_C1R(d->src.data, int(d->src.step), {d->src.cols, d->src.rows}, d->ours.data,
                                        int(d->ours.step), {d->ours.cols, d->ours.rows}, st);
            },
            [d] { cv::resize(d->src, d->peer, d->peer.size(), 0, 0, cv::INTER_LANCZOS4); },
            [d] { return agree(*d, 2.0); }, zotbench::one_dest(d));
    }
}

// The 4:2:2 resize of interleaved Y0 U Y1 V images with a specification, linear and nearest, the
// whole image as one tile: OpenCV has no 4:2:2 resize, so the peer is a memcpy of the bytes
// written. Agreement first against the rule in double: per axis t = (i + 0.5) S / D - 0.5 and
// the two-by-two blend (within one level: ours blends in single precision and rounds once),
// nearest trunc((i + 0.5) S / D - 1e-10) exactly; edges replicated, chroma pair k at the
// evaluation of index k over the source pairs.
int yuv422_ref(const cv::Mat& src, int DW, int DH, int i, int j, int part, bool linear) {
    const int W = src.cols / 2, H = src.rows, P = W / 2;
    const bool luma = part == 0;
    const int idx = luma ? i : i / 2, c = i % 2;
    auto sample = [&](int row, int q) { return double(src.at<zot8u>(row, luma ? 2 * q : 4 * q + 1 + 2 * c)); };
    const double rx = double(W) / DW, ry = double(H) / DH;
    if (!linear) {
        const int n = int((idx + 0.5) * rx - 1e-10), row = int((j + 0.5) * ry - 1e-10);
        return int(sample(row, luma ? n : std::min(n, P - 1)));
    }
    const double tx = (idx + 0.5) * rx - 0.5, fx = std::floor(tx), ty = (j + 0.5) * ry - 0.5, fy = std::floor(ty);
    const int hi = luma ? W - 1 : P - 1;
    auto clampi = [](int v, int h) { return std::min(std::max(v, 0), h); };
    double h[2];
    for (int k = 0; k < 2; ++k) {
        const int row = clampi(int(fy) + k, H - 1);
        const double a = sample(row, clampi(int(fx), hi)), b = sample(row, clampi(int(fx) + 1, hi));
        h[k] = a + (tx - fx) * (b - a);
    }
    return int(std::lround(h[0] + (ty - fy) * (h[1] - h[0])));
}

void yuv422(const char* family, bool linear) {
    for (const Scale& s : kScales) {
        auto d = std::make_shared<Data>();
        d->src = zotbench::random_mat(2 * s.sw, s.sh, CV_8UC1, 0, 256);
        zotbench::make_dests(*d, 2 * s.dw, s.dh, CV_8UC1, 0, 1);
        int size = 0, init = 0;
        zotiResizeYUV422GetSize({s.sw, s.sh}, {s.dw, s.dh}, linear ? 2 : 1, 0, &size, &init);
        d->spec.resize(std::size_t(size));
        auto* sp = reinterpret_cast<ResizeYuv422Spec*>(d->spec.data());
        (linear ? zotiResizeYUV422LinearInit : zotiResizeYUV422NearestInit)({s.sw, s.sh}, {s.dw, s.dh}, sp);
        int bs = 0;
        zotiResizeYUV422GetBufSize(sp, {s.dw, s.dh}, &bs);
        d->buf.resize(std::size_t(bs));
        auto copy = std::make_shared<cv::Mat>(zotbench::random_mat(2 * s.dw, s.dh, CV_8UC1, 0, 256));
        const std::int64_t bytes = std::int64_t(d->src.total() + d->ours.total());
        zotbench::pair(
            family, zotbench::scale_name(s) + "/memcpy", bytes,
            [d, sp, linear] {
                const ImageSize ds{d->ours.cols / 2, d->ours.rows};
                if (linear)
                    zotiResizeYUV422Linear_8u_C2R(d->src.data, int(d->src.step), d->ours.data, int(d->ours.step), {0, 0},
                                                  ds, BorderReplicate, nullptr, sp, d->buf.data());
                else
                    zotiResizeYUV422Nearest_8u_C2R(d->src.data, int(d->src.step), d->ours.data, int(d->ours.step),
                                                   {0, 0}, ds, sp, d->buf.data());
            },
            [d, copy] { std::memcpy(d->peer.data, copy->data, copy->total()); },
            [d, linear] {
                const int DW = d->ours.cols / 2, DH = d->ours.rows;
                for (int j = 0; j < DH; ++j)
                    for (int i = 0; i < DW; ++i)
                        for (int part = 0; part < 2; ++part) {
                            const int r = yuv422_ref(d->src, DW, DH, i, j, part, linear);
                            if (std::abs(int(d->ours.at<zot8u>(j, 2 * i + part)) - r) > (linear ? 1 : 0)) return false;
                        }
                return true;
            }, zotbench::one_dest(d));
    }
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
    filtered("ResizeFilter_8u_C1R/hann", ResizeFilterHann);
    filtered("ResizeFilter_8u_C1R/lanczos", ResizeFilterLanczos);
    yuv422("ResizeYUV422Linear_8u_C2R", true);
    yuv422("ResizeYUV422Nearest_8u_C2R", false);
}
