// The inverse bilinear warp on its affine path (no xy term) against cv::warpAffine with the
// inverse map, single-threaded: the same destination-to-source map, a rotation by 10 degrees
// with a scale of 0.9 about the image centre. Nearest and linear; OpenCV rounds positions to
// 1/32 pixel and blends in its own fixed point, so pixels are compared where the source position
// lies at least two pixels inside the image. Nearest: the same pixel but where a position lies
// within OpenCV's 1/1024-pixel rounding of a half-pixel boundary (at most 1% of the pixels).
// Linear, 8u and 32f on random values in [0, 255): within 12 levels, the difference that positions
// rounded to 1/32 pixel make on neighbours up to 255 apart (255/32 per axis).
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
    cv::Mat m;
    std::vector<zot8u> buf;
    int interp;
};

template <class T>
using BackFn = StatusCode (*)(const T*, ImageSize, int, ImageRect, T*, int, ImageRect, const double (*)[4],
                              InterpolationCode, zot8u*);

std::shared_ptr<Data> make(const zotbench::Size2& s, int type, int interp) {
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(s.w, s.h, type, 0, 255);
    zotbench::make_dests(*d, s.w, s.h, type, 0, 0);
    const double a = 10 * 3.141592653589793 / 180, k = 1 / 0.9, cx = s.w / 2.0, cy = s.h / 2.0;
    const double m00 = k * std::cos(a), m01 = -k * std::sin(a), m10 = k * std::sin(a), m11 = k * std::cos(a);
    const double c[2][4] = {{0, m00, m01, cx - m00 * cx - m01 * cy}, {0, m10, m11, cy - m10 * cx - m11 * cy}};
    std::memcpy(d->c, c, sizeof c);
    d->m = (cv::Mat_<double>(2, 3) << c[0][1], c[0][2], c[0][3], c[1][1], c[1][2], c[1][3]);
    d->interp = interp;
    int size = 0;
    zotiWarpBilinearGetBufferSize({s.w, s.h}, {0, 0, s.w, s.h}, {0, 0, s.w, s.h}, 1, d->c, interp, &size);
    d->buf.resize(std::size_t(size));
    return d;
}

bool agree(const Data& d, double tol, double share) {
    const double m[6] = {d.c[0][1], d.c[0][2], d.c[0][3], d.c[1][1], d.c[1][2], d.c[1][3]};
    return zotbench::agree_inside(d.ours, d.peer, d.src, m, tol, share);
}

template <class T>
void one(const char* family, const zotbench::Size2& s, int type, int interp, BackFn<T> fn, double tol,
         double share) {
    auto d = make(s, type, interp);
    const int w = s.w, h = s.h;
    zotbench::pair(family, std::string(s.name) + (interp == 1 ? "/nearest" : "/linear"),
                   std::int64_t(d->ours.total() * d->ours.elemSize()),
                   [d, fn, w, h] {
                       fn(d->src.ptr<T>(), {w, h}, int(d->src.step), {0, 0, w, h}, d->ours.ptr<T>(),
                          int(d->ours.step), {0, 0, w, h}, d->c, d->interp, d->buf.data());
                   },
                   [d, w, h] {
                       cv::warpAffine(d->src, d->peer, d->m, cv::Size(w, h),
                                      (d->interp == 1 ? cv::INTER_NEAREST : cv::INTER_LINEAR) | cv::WARP_INVERSE_MAP,
                                      cv::BORDER_TRANSPARENT);
                   },
                   [d, tol, share] { return agree(*d, tol, share); }, zotbench::one_dest(d));
}

}  // namespace

ZOT_BENCH_REGISTER(register_bilinear_back) {
    cv::setNumThreads(1);
    for (const zotbench::Size2& s : {zotbench::kSmall, zotbench::kFullHd}) {
        one<zot8u>("WarpBilinearBack_8u_C1R", s, CV_8UC1, 1, zotiWarpBilinearBack_8u_C1R, 0, 0.01);
        one<zot8u>("WarpBilinearBack_8u_C1R", s, CV_8UC1, 2, zotiWarpBilinearBack_8u_C1R, 12, 0);
        one<zot8u>("WarpBilinearBack_8u_C3R", s, CV_8UC3, 2, zotiWarpBilinearBack_8u_C3R, 12, 0);
        one<zot8u>("WarpBilinearBack_8u_C4R", s, CV_8UC4, 2, zotiWarpBilinearBack_8u_C4R, 12, 0);
        one<zot32f>("WarpBilinearBack_32f_C1R", s, CV_32FC1, 2, zotiWarpBilinearBack_32f_C1R, 12, 0);
    }
}
