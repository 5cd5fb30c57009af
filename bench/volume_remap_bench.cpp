// The volume remap against cv::remap applied slice by slice: with every z coordinate on a whole
// plane the trilinear weight across planes is 0 or 1, so each destination slice is the bilinear
// remap of one source slice. The x and y maps sit on a grid of 1/32, where the peer's fixed-point
// weights are exact, so both compute the same blend up to single-precision rounding; agreement is
// checked on the destination voxels whose four neighbours lie inside the source.
// The volume affine warp against cv::warpAffine applied slice by slice: the matrix turns and
// scales each plane and leaves z alone, so each destination slice is the bilinear warp of one
// source slice. The source is smooth (slopes below 10 a voxel), so the peer's fixed-point weights
// stay within 0.2 of the exact blend; agreement is checked where the source position lies two
// voxels inside the volume.
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

struct Data {
    int W, H, D;
    cv::Mat src, xm, ym, zm, ours, peer;  // planes stacked as rows
};

void add(int W, int H, int D) {
    auto d = std::make_shared<Data>();
    d->W = W, d->H = H, d->D = D;
    d->src.create(H * D, W, CV_32F);
    cv::randu(d->src, -100.0, 100.0);
    d->xm.create(H * D, W, CV_32F);
    d->ym.create(H * D, W, CV_32F);
    d->zm.create(H * D, W, CV_32F);
    for (int k = 0; k < D; ++k)
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i) {
                d->xm.at<float>(k * H + j, i) = float(i) * 0.97f + float(((i * 7 + j) % 32)) / 32.0f;
                d->ym.at<float>(k * H + j, i) = float(j) * 0.95f + float(((j * 5 + i) % 32)) / 32.0f;
                d->zm.at<float>(k * H + j, i) = float(D - 1 - k);
                d->xm.at<float>(k * H + j, i) = std::round(d->xm.at<float>(k * H + j, i) * 32.0f) / 32.0f;
                d->ym.at<float>(k * H + j, i) = std::round(d->ym.at<float>(k * H + j, i) * 32.0f) / 32.0f;
            }
    d->ours = cv::Mat::zeros(H * D, W, CV_32F);
    d->peer = cv::Mat::zeros(H * D, W, CV_32F);
    const std::int64_t bytes = std::int64_t(W) * H * D * 4;
    const std::string variant = std::to_string(W) + "x" + std::to_string(H) + "x" + std::to_string(D) + "/linear";
    zotbench::pair(
        "Remap_32f_C1V", variant, bytes,
        [d] {
            const int rs = int(d->src.step), ps = rs * d->H, ms = int(d->xm.step);
            zotrRemap_32f_C1V(d->src.ptr<float>(), {d->W, d->H, d->D}, rs, ps, {0, 0, 0, d->W, d->H, d->D},
                              d->xm.ptr<float>(), d->ym.ptr<float>(), d->zm.ptr<float>(), ms, ms * d->H,
                              d->ours.ptr<float>(), int(d->ours.step), int(d->ours.step) * d->H,
                              {d->W, d->H, d->D}, InterpLinear);
        },
        [d] {
            for (int k = 0; k < d->D; ++k) {
                const int s = d->D - 1 - k;
                cv::Mat out = d->peer.rowRange(k * d->H, (k + 1) * d->H);
                cv::remap(d->src.rowRange(s * d->H, (s + 1) * d->H), out, d->xm.rowRange(k * d->H, (k + 1) * d->H),
                          d->ym.rowRange(k * d->H, (k + 1) * d->H), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
            }
        },
        [d] {
            for (int r = 0; r < d->H * d->D; ++r)
                for (int i = 0; i < d->W; ++i) {
                    const float x = d->xm.at<float>(r, i), y = d->ym.at<float>(r, i);
                    if (x >= d->W - 1 || y >= d->H - 1) continue;
                    if (std::fabs(d->ours.at<float>(r, i) - d->peer.at<float>(r, i)) > 1e-3f) return false;
                }
            return true;
        }, zotbench::one_dest(d));
}

void add_warp(int W, int H, int D) {
    auto d = std::make_shared<Data>();
    d->W = W, d->H = H, d->D = D;
    d->src.create(H * D, W, CV_32F);
    for (int r = 0; r < H * D; ++r)
        for (int i = 0; i < W; ++i)
            d->src.at<float>(r, i) = float(100 * std::sin(i / 17.0 + r / 97.0) * std::cos((r % H) / 13.0));
    d->ours = cv::Mat::zeros(H * D, W, CV_32F);
    d->peer = cv::Mat::zeros(H * D, W, CV_32F);
    const double a = 0.3, k = 0.8, cx = W / 2.0, cy = H / 2.0;
    const double m00 = k * std::cos(a), m01 = -k * std::sin(a), m10 = k * std::sin(a), m11 = k * std::cos(a);
    auto c = std::make_shared<std::array<double, 12>>(std::array<double, 12>{
        m00, m01, 0, cx - m00 * cx - m01 * cy, m10, m11, 0, cy - m10 * cx - m11 * cy, 0, 0, 1, 0});
    const VolumeCuboid voi{0, 0, 0, W, H, D};
    int size = 0;
    zotrWarpAffineGetBufSize({W, H, D}, reinterpret_cast<const double(*)[4]>(c->data()), 1, InterpLinear, &size,
                             voi, voi);
    auto buf = std::make_shared<std::vector<zot8u>>(std::size_t(size) + 1);
    const std::int64_t bytes = std::int64_t(W) * H * D * 4;
    const std::string variant = std::to_string(W) + "x" + std::to_string(H) + "x" + std::to_string(D) + "/linear";
    zotbench::pair(
        "WarpAffine_32f_C1V", variant, bytes,
        [d, c, buf, voi] {
            const int rs = int(d->src.step), ds = int(d->ours.step);
            zotrWarpAffine_32f_C1V(d->src.ptr<float>(), {d->W, d->H, d->D}, rs, rs * d->H, voi, d->ours.ptr<float>(),
                                   ds, ds * d->H, voi, reinterpret_cast<const double(*)[4]>(c->data()),
                                   InterpLinear, buf->data());
        },
        [d, c] {
            const cv::Mat m = (cv::Mat_<double>(2, 3) << (*c)[0], (*c)[1], (*c)[3], (*c)[4], (*c)[5], (*c)[7]);
            for (int z = 0; z < d->D; ++z) {
                cv::Mat out = d->peer.rowRange(z * d->H, (z + 1) * d->H);
                cv::warpAffine(d->src.rowRange(z * d->H, (z + 1) * d->H), out, m, out.size(), cv::INTER_LINEAR,
                               cv::BORDER_TRANSPARENT);
            }
        },
        [d, c] {
            const double* q = c->data();
            const double det = q[0] * q[5] - q[1] * q[4];
            for (int r = 0; r < d->H * d->D; ++r)
                for (int i = 0; i < d->W; ++i) {
                    const double x = i - q[3], y = r % d->H - q[7];
                    const double sx = (q[5] * x - q[1] * y) / det, sy = (-q[4] * x + q[0] * y) / det;
                    if (sx < 2 || sy < 2 || sx > d->W - 3 || sy > d->H - 3) continue;
                    if (std::fabs(d->ours.at<float>(r, i) - d->peer.at<float>(r, i)) > 0.2f) return false;
                }
            return true;
        }, zotbench::one_dest(d));
}

ZOT_BENCH_REGISTER(register_volume_remap) {
    add(64, 64, 16);
    add(256, 256, 32);
    add_warp(64, 64, 16);
    add_warp(256, 256, 32);
}

}  // namespace
