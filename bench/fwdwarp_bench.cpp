// The forward bilinear warp, single-threaded.
//
// Affine path (no xy term) against cv::warpAffine with the inverse map: the forward map is a
// rotation by 10 degrees with a scale of 1.1 about the image centre; OpenCV is handed its inverse
// (destination to source) with WARP_INVERSE_MAP and a transparent border, so both write the
// destination pixels whose source position lies in the image. OpenCV rounds positions to 1/32
// pixel and blends in its own fixed point, so pixels are compared where the source position lies
// at least two pixels inside the image: nearest the same pixel but where a position lies within
// OpenCV's 1/1024-pixel rounding of a half-pixel boundary (at most 1% of the pixels); linear on
// random values in [0, 255) within 12 levels (255/32 per axis).
//
// Bilinear path (an xy term, the quadratic inverse per pixel): Mpix/s of the covered destination
// beside a memcpy of the destination bytes (the ratio says how many copies of the destination one
// warp costs).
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

struct Data {
    cv::Mat src, ours, peer;
    double c[2][4];
    double inv[2][3];
    cv::Mat m;
    std::vector<zot8u> buf;
    int interp;
};

template <class T>
using FwdFn = StatusCode (*)(const T*, ImageSize, int, ImageRect, T*, int, ImageRect, const double (*)[4],
                             InterpolationCode, zot8u*);

std::shared_ptr<Data> make(const zotbench::Size2& s, int type, int interp, double xy) {
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(s.w, s.h, type, 0, 255);
    zotbench::make_dests(*d, s.w, s.h, type, 0, 0);
    const double a = 10 * 3.141592653589793 / 180, k = 1.1, cx = s.w / 2.0, cy = s.h / 2.0;
    const double m00 = k * std::cos(a), m01 = -k * std::sin(a), m10 = k * std::sin(a), m11 = k * std::cos(a);
    // Source to destination; with xy, a keystone that keeps the corners within the image's scale.
    const double c[2][4] = {{xy, m00, m01, cx - m00 * cx - m01 * cy}, {xy / 2, m10, m11, cy - m10 * cx - m11 * cy}};
    std::memcpy(d->c, c, sizeof c);
    const double det = m00 * m11 - m01 * m10;
    const double i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
    const double inv[2][3] = {{i00, i01, -(i00 * c[0][3] + i01 * c[1][3])}, {i10, i11, -(i10 * c[0][3] + i11 * c[1][3])}};
    std::memcpy(d->inv, inv, sizeof inv);
    d->m = (cv::Mat_<double>(2, 3) << inv[0][0], inv[0][1], inv[0][2], inv[1][0], inv[1][1], inv[1][2]);
    d->interp = interp;
    int size = 0;
    zotiWarpBilinearGetBufferSize({s.w, s.h}, {0, 0, s.w, s.h}, {0, 0, s.w, s.h}, 0, d->c, interp, &size);
    d->buf.resize(std::size_t(size));
    return d;
}

bool agree(const Data& d, double tol, double share) {
    return zotbench::agree_inside(d.ours, d.peer, d.src, &d.inv[0][0], tol, share);
}

template <class T>
void call(const Data& d, FwdFn<T> fn, int w, int h) {
    fn(d.src.ptr<T>(), {w, h}, int(d.src.step), {0, 0, w, h}, const_cast<T*>(d.ours.ptr<T>()), int(d.ours.step),
       {0, 0, w, h}, d.c, d.interp, const_cast<zot8u*>(d.buf.data()));
}

template <class T>
void affine(const char* family, const zotbench::Size2& s, int type, int interp, FwdFn<T> fn, double tol,
            double share) {
    auto d = make(s, type, interp, 0);
    const int w = s.w, h = s.h;
    zotbench::pair(family, std::string(s.name) + (interp == 1 ? "/affine nearest" : "/affine linear"),
                   std::int64_t(d->ours.total() * d->ours.elemSize()), [d, fn, w, h] { call<T>(*d, fn, w, h); },
                   [d, w, h] {
                       cv::warpAffine(d->src, d->peer, d->m, cv::Size(w, h),
                                      (d->interp == 1 ? cv::INTER_NEAREST : cv::INTER_LINEAR) | cv::WARP_INVERSE_MAP,
                                      cv::BORDER_TRANSPARENT);
                   },
                   [d, tol, share] { return agree(*d, tol, share); }, zotbench::one_dest(d));
}

template <class T>
void bilinear(const char* family, const zotbench::Size2& s, int type, int interp, FwdFn<T> fn) {
    auto d = make(s, type, interp, 2e-5 * 1920 / s.w);
    const int w = s.w, h = s.h;
    const char* name = interp == 1 ? "/xy nearest vs memcpy" : interp == 2 ? "/xy linear vs memcpy" : "/xy cubic vs memcpy";
    const std::size_t bytes = d->ours.total() * d->ours.elemSize();
    zotbench::pair(family, std::string(s.name) + name, std::int64_t(bytes), [d, fn, w, h] { call<T>(*d, fn, w, h); },
                   [d, bytes] { std::memcpy(d->peer.data, d->src.data, bytes); }, [] { return true; },
                   zotbench::one_dest(d));
}

}  // namespace

ZOT_BENCH_REGISTER(register_fwdwarp) {
    cv::setNumThreads(1);
    for (const zotbench::Size2& s : {zotbench::kSmall, zotbench::kFullHd}) {
        affine<zot8u>("WarpBilinear_8u_C1R", s, CV_8UC1, 1, zotiWarpBilinear_8u_C1R, 0, 0.01);
        affine<zot8u>("WarpBilinear_8u_C1R", s, CV_8UC1, 2, zotiWarpBilinear_8u_C1R, 12, 0);
        affine<zot8u>("WarpBilinear_8u_C3R", s, CV_8UC3, 2, zotiWarpBilinear_8u_C3R, 12, 0);
        affine<zot32f>("WarpBilinear_32f_C1R", s, CV_32FC1, 2, zotiWarpBilinear_32f_C1R, 12, 0);
        bilinear<zot8u>("WarpBilinear_8u_C1R", s, CV_8UC1, 1, zotiWarpBilinear_8u_C1R);
        bilinear<zot8u>("WarpBilinear_8u_C1R", s, CV_8UC1, 2, zotiWarpBilinear_8u_C1R);
        bilinear<zot8u>("WarpBilinear_8u_C3R", s, CV_8UC3, 2, zotiWarpBilinear_8u_C3R);
        bilinear<zot32f>("WarpBilinear_32f_C1R", s, CV_32FC1, 2, zotiWarpBilinear_32f_C1R);
        bilinear<zot8u>("WarpBilinear_8u_C1R", s, CV_8UC1, 4, zotiWarpBilinear_8u_C1R);
    }
}
