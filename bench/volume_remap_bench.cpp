// The volume remap against cv::remap applied slice by slice: with every z coordinate on a whole
// plane the trilinear weight across planes is 0 or 1, so each destination slice is the bilinear
// remap of one source slice. The x and y maps sit on a grid of 1/32, where the peer's fixed-point
// weights are exact, so both compute the same blend up to single-precision rounding; agreement is
// checked on the destination voxels whose four neighbours lie inside the source.
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "harness.h"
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
        });
}

ZOT_BENCH_REGISTER(register_volume_remap) {
    add(64, 64, 16);
    add(256, 256, 32);
}

}  // namespace
