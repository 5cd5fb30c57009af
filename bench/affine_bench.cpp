// Affine warps of a whole image (one tile) against cv::warpAffine, single-threaded: a rotation by
// 30 degrees with a scale of 0.9 about the image centre, constant and replicate borders. The cubic
// runs with B = 0, C = 0.75, the peer's cubic; its 32f results are held to the 8u bound (2 levels)
// since the peer's quantised positions move a cubic's overshoot more than a linear value.
//
// The peer quantises positions to 1/32 pixel and, for 8u, interpolates in its own fixed point, so
// on a smooth image (slopes below 20 levels a pixel) the two agree within 2 levels (32f: 2e-3 of
// the range) at all but a few pixels where nearest positions fall within 1/64 pixel of a tie or
// the mapped edge of the source passes through a pixel: at most 0.5 % of the values may differ
// more.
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
    cv::Mat src, ours, peer, M;
    std::vector<unsigned char> spec;
    std::vector<zot8u> buf;
    WarpSpec* p = nullptr;
};

cv::Mat smooth(int w, int h, int type) {
    cv::Mat m(h, w, type);
    const int ch = m.channels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < ch; ++k) {
                const double v = 127.5 + 120 * std::sin(x / 7.0 + k) * std::cos(y / 9.0);
                if (m.depth() == CV_8U) m.ptr<unsigned char>(y)[x * ch + k] = (unsigned char)std::lround(v);
                else m.ptr<float>(y)[x * ch + k] = float(v);
            }
    return m;
}

bool agree(const Data& d, double tol) {
    cv::Mat a, b, diff;
    d.ours.convertTo(a, CV_64F);
    d.peer.convertTo(b, CV_64F);
    cv::absdiff(a, b, diff);
    const double bad = double(cv::countNonZero(diff.reshape(1) > tol));
    return bad <= 0.005 * double(diff.total() * diff.channels());
}

template <class T>
using Exec = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, const WarpSpec*, zot8u*);
using Init = StatusCode (*)(ImageSize, ImageSize, DataTypeCode, const double[2][3], WarpDirection, int,
                            BorderType, const double*, int, WarpSpec*);

// The cubic initialiser in the others' shape: B = 0, C = 0.75.
StatusCode cubic_init(ImageSize s, ImageSize d, DataTypeCode t, const double c[2][3], WarpDirection dir, int n,
                      BorderType b, const double* bv, int smooth, WarpSpec* p) {
    zot8u initBuf[64];
    return zotiWarpAffineCubicInit(s, d, t, c, dir, n, 0.0, 0.75, b, bv, smooth, p, initBuf);
}

template <class T>
void pairs(const char* family, int type, int interp, int cvInterp, Init init, Exec<T> fn, double tol) {
    for (int n : {256, 1920})
        for (int border : {6, 1}) {
            const int w = n, h = n == 256 ? 256 : 1080;
            auto d = std::make_shared<Data>();
            d->src = smooth(w, h, type);
            d->ours = cv::Mat(h, w, type, cv::Scalar::all(1));
            d->peer = cv::Mat(h, w, type, cv::Scalar::all(2));
            // Destination to source: rotation by 30 degrees and a scale of 1 / 0.9 about the centre.
            const double a = 30 * M_PI / 180, s = 1 / 0.9, cx = w / 2.0, cy = h / 2.0;
            double c[2][3] = {{s * std::cos(a), -s * std::sin(a), 0}, {s * std::sin(a), s * std::cos(a), 0}};
            c[0][2] = cx - c[0][0] * cx - c[0][1] * cy;
            c[1][2] = cy - c[1][0] * cx - c[1][1] * cy;
            d->M = (cv::Mat_<double>(2, 3) << c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2]);
            int specSize = 0, initSize = 0, bufSize = 0;
            zotiWarpAffineGetSize({w, h}, {w, h}, CV_MAT_DEPTH(type) == CV_8U ? 1 : 13, c, interp, 1, border,
                                  &specSize, &initSize);
            d->spec.resize(std::size_t(specSize));
            d->p = reinterpret_cast<WarpSpec*>(d->spec.data());
            const double bv[4] = {0, 0, 0, 0};
            init({w, h}, {w, h}, CV_MAT_DEPTH(type) == CV_8U ? 1 : 13, c, 1, d->src.channels(), border, bv, 0, d->p);
            zotiWarpGetBufferSize(d->p, {w, h}, &bufSize);
            d->buf.resize(std::size_t(bufSize));
            const int cvBorder = border == 6 ? cv::BORDER_CONSTANT : cv::BORDER_REPLICATE;
            const std::int64_t bytes = std::int64_t(d->src.total() * d->src.elemSize() * 2);
            zotbench::pair(
                family, std::to_string(w) + "x" + std::to_string(h) + (border == 6 ? "/constant" : "/replicate"),
                bytes,
                [d, fn] {
                    fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->ours.data),
                       int(d->ours.step), {0, 0}, {d->ours.cols, d->ours.rows}, d->p, d->buf.data());
                },
                [d, cvInterp, cvBorder] {
                    cv::warpAffine(d->src, d->peer, d->M, d->peer.size(), cvInterp | cv::WARP_INVERSE_MAP, cvBorder,
                                   cv::Scalar::all(0));
                },
                [d, tol] { return agree(*d, tol); }, zotbench::one_dest(d));
        }
}

ZOT_BENCH_REGISTER(register_affine) {
    pairs<zot8u>("WarpAffineNearest_8u_C1R", CV_8UC1, 1, cv::INTER_NEAREST, zotiWarpAffineNearestInit,
                 zotiWarpAffineNearest_8u_C1R, 2);
    pairs<zot8u>("WarpAffineLinear_8u_C1R", CV_8UC1, 2, cv::INTER_LINEAR, zotiWarpAffineLinearInit,
                 zotiWarpAffineLinear_8u_C1R, 2);
    pairs<zot8u>("WarpAffineLinear_8u_C3R", CV_8UC3, 2, cv::INTER_LINEAR, zotiWarpAffineLinearInit,
                 zotiWarpAffineLinear_8u_C3R, 2);
    pairs<zot32f>("WarpAffineLinear_32f_C1R", CV_32FC1, 2, cv::INTER_LINEAR, zotiWarpAffineLinearInit,
                  zotiWarpAffineLinear_32f_C1R, 0.5);
    pairs<zot8u>("WarpAffineCubic_8u_C1R", CV_8UC1, 6, cv::INTER_CUBIC, cubic_init, zotiWarpAffineCubic_8u_C1R, 2);
    pairs<zot8u>("WarpAffineCubic_8u_C3R", CV_8UC3, 6, cv::INTER_CUBIC, cubic_init, zotiWarpAffineCubic_8u_C3R, 2);
    pairs<zot8u>("WarpAffineCubic_8u_C4R", CV_8UC4, 6, cv::INTER_CUBIC, cubic_init, zotiWarpAffineCubic_8u_C4R, 2);
    pairs<zot32f>("WarpAffineCubic_32f_C1R", CV_32FC1, 6, cv::INTER_CUBIC, cubic_init, zotiWarpAffineCubic_32f_C1R,
                  2);
}

}  // namespace
