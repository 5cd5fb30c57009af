// The quadrangle bilinear warp, single-threaded.
//
// Affine pair: the source image's pixel-centre rectangle (listed from its top-right corner, so
// that the general path runs, not the source-rectangle one) onto its image under a rotation by
// 10 degrees with a scale of 0.9 about the centre, a parallelogram: the map between the two is
// that affine map, and cv::warpAffine runs its inverse with a transparent border, which writes
// the same pixels. OpenCV rounds positions to 1/32 pixel and blends in its own fixed point, so
// pixels are compared where the source position lies at least two pixels inside the image and
// the destination pixel at least two pixels inside the parallelogram: linear within 12 levels (the
// difference that positions rounded to 1/32 pixel make on neighbours up to 255 apart), nearest
// the same pixel but for at most 1% (positions within OpenCV's rounding of a half-pixel boundary).
//
// General path: a quadrangle with no two sides parallel onto one covering most of the
// destination (one square root per pixel), against a memcpy of the destination's bytes.
#include <cmath>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "warp_agree.h"
#include "zotip.h"

namespace {

template <class T>
using QuadFn = StatusCode (*)(const T*, ImageSize, int, ImageRect, const double (*)[2], T*, int, ImageRect,
                              const double (*)[2], InterpolationCode, zot8u*);

struct Data {
    cv::Mat src, ours, peer, copyDst;
    double sq[4][2], dq[4][2];
    double fwd[2][3];  // source to destination
    cv::Mat inv;       // destination to source
    std::vector<zot8u> buf;
    int interp;
};

void size_buffer(Data& d, int w, int h) {
    int size = 0;
    zotiWarpBilinearQuadGetBufferSize({w, h}, {0, 0, w, h}, d.sq, {0, 0, w, h}, d.dq, d.interp, &size);
    d.buf.resize(std::size_t(size));
}

std::shared_ptr<Data> make_affine(const zotbench::Size2& s, int type, int interp) {
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(s.w, s.h, type, 0, 255);
    zotbench::make_dests(*d, s.w, s.h, type, 0, 0);
    const double a = 10 * 3.141592653589793 / 180, k = 0.9, cx = (s.w - 1) / 2.0, cy = (s.h - 1) / 2.0;
    const double m00 = k * std::cos(a), m01 = -k * std::sin(a), m10 = k * std::sin(a), m11 = k * std::cos(a);
    const double f[2][3] = {{m00, m01, cx - m00 * cx - m01 * cy}, {m10, m11, cy - m10 * cx - m11 * cy}};
    std::memcpy(d->fwd, f, sizeof f);
    const double xs[4] = {double(s.w - 1), double(s.w - 1), 0, 0}, ys[4] = {0, double(s.h - 1), double(s.h - 1), 0};
    for (int i = 0; i < 4; ++i) {
        d->sq[i][0] = xs[i], d->sq[i][1] = ys[i];
        d->dq[i][0] = f[0][0] * xs[i] + f[0][1] * ys[i] + f[0][2];
        d->dq[i][1] = f[1][0] * xs[i] + f[1][1] * ys[i] + f[1][2];
    }
    cv::Mat m = (cv::Mat_<double>(2, 3) << f[0][0], f[0][1], f[0][2], f[1][0], f[1][1], f[1][2]);
    cv::invertAffineTransform(m, d->inv);
    d->interp = interp;
    size_buffer(*d, s.w, s.h);
    return d;
}

// Distance of (x, y) inside the parallelogram dq (negative outside).
double inside_by(const double (*q)[2], double x, double y) {
    double m = 1e300;
    for (int k = 0; k < 4; ++k) {
        const double ax = q[k][0], ay = q[k][1], bx = q[(k + 1) % 4][0], by = q[(k + 1) % 4][1];
        const double len = std::hypot(bx - ax, by - ay);
        m = std::min(m, ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / len);
    }
    return m;
}

bool agree(const Data& d, double tol, double share) {
    return zotbench::agree_inside(d.ours, d.peer, d.src, d.inv.ptr<double>(), tol, share,
                                  [&d](int x, int y) { return inside_by(d.dq, x, y) >= 2; });
}

template <class T>
void affine(const char* family, const zotbench::Size2& s, int type, int interp, QuadFn<T> fn, double tol,
            double share) {
    auto d = make_affine(s, type, interp);
    const int w = s.w, h = s.h;
    zotbench::pair(family, std::string(s.name) + (interp == 1 ? "/affine-nearest" : "/affine-linear"),
                   std::int64_t(d->ours.total() * d->ours.elemSize()),
                   [d, fn, w, h] {
                       fn(d->src.ptr<T>(), {w, h}, int(d->src.step), {0, 0, w, h}, d->sq, d->ours.ptr<T>(),
                          int(d->ours.step), {0, 0, w, h}, d->dq, d->interp, d->buf.data());
                   },
                   [d, w, h] {
                       cv::warpAffine(d->src, d->peer, d->inv, cv::Size(w, h),
                                      (d->interp == 1 ? cv::INTER_NEAREST : cv::INTER_LINEAR) | cv::WARP_INVERSE_MAP,
                                      cv::BORDER_TRANSPARENT);
                   },
                   [d, tol, share] { return agree(*d, tol, share); }, zotbench::one_dest(d));
}

// A quadrangle without parallel sides over most of the destination, against a memcpy of the
// destination's bytes.
template <class T>
void general(const char* family, const zotbench::Size2& s, int type, int interp, QuadFn<T> fn) {
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(s.w, s.h, type, 0, 255);
    zotbench::make_dests(*d, s.w, s.h, type, 0, 0);
    d->copyDst = d->ours.clone();
    const double W = s.w - 1, H = s.h - 1;
    const double sq[4][2] = {{0.03 * W, 0.05 * H}, {0.97 * W, 0.02 * H}, {0.9 * W, 0.96 * H}, {0.06 * W, 0.9 * H}};
    const double dq[4][2] = {{0.01 * W, 0.02 * H}, {0.99 * W, 0.08 * H}, {0.95 * W, 0.99 * H}, {0.02 * W, 0.93 * H}};
    std::memcpy(d->sq, sq, sizeof sq);
    std::memcpy(d->dq, dq, sizeof dq);
    d->interp = interp;
    size_buffer(*d, s.w, s.h);
    const int w = s.w, h = s.h;
    const std::size_t bytes = d->ours.total() * d->ours.elemSize();
    zotbench::pair(family, std::string(s.name) + (interp == 1 ? "/general-nearest" : "/general-linear") + "_vs_memcpy",
                   std::int64_t(bytes),
                   [d, fn, w, h] {
                       fn(d->src.ptr<T>(), {w, h}, int(d->src.step), {0, 0, w, h}, d->sq, d->ours.ptr<T>(),
                          int(d->ours.step), {0, 0, w, h}, d->dq, d->interp, d->buf.data());
                   },
                   [d, bytes] { std::memcpy(d->copyDst.data, d->ours.data, bytes); },
                   [d] { return zotbench::same_rows(d->copyDst, d->ours); });
}

}  // namespace

ZOT_BENCH_REGISTER(register_warp_quad) {
    cv::setNumThreads(1);
    for (const zotbench::Size2& s : {zotbench::kSmall, zotbench::kFullHd}) {
        affine<zot8u>("WarpBilinearQuad_8u_C1R", s, CV_8UC1, 1, zotiWarpBilinearQuad_8u_C1R, 0, 0.01);
        affine<zot8u>("WarpBilinearQuad_8u_C1R", s, CV_8UC1, 2, zotiWarpBilinearQuad_8u_C1R, 12, 0);
        affine<zot8u>("WarpBilinearQuad_8u_C3R", s, CV_8UC3, 2, zotiWarpBilinearQuad_8u_C3R, 12, 0);
        affine<zot16u>("WarpBilinearQuad_16u_C1R", s, CV_16UC1, 2, zotiWarpBilinearQuad_16u_C1R, 12, 0);
        affine<zot16u>("WarpBilinearQuad_16u_C3R", s, CV_16UC3, 2, zotiWarpBilinearQuad_16u_C3R, 12, 0);
        affine<zot16u>("WarpBilinearQuad_16u_C4R", s, CV_16UC4, 2, zotiWarpBilinearQuad_16u_C4R, 12, 0);
        affine<zot32f>("WarpBilinearQuad_32f_C1R", s, CV_32FC1, 2, zotiWarpBilinearQuad_32f_C1R, 12, 0);
        general<zot8u>("WarpBilinearQuad_8u_C1R", s, CV_8UC1, 2, zotiWarpBilinearQuad_8u_C1R);
        general<zot32f>("WarpBilinearQuad_32f_C1R", s, CV_32FC1, 2, zotiWarpBilinearQuad_32f_C1R);
    }
}
