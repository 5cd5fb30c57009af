// The bilateral filter against cv::bilateralFilter with d = 5 (our radius 2), the mirrored border
// without the repeated edge on both sides (our kind 3, the peer's BORDER_REFLECT_101), 8u and 32f
// of one and three channels. The peer takes the two sigmas, ours their squares. Both weigh the
// same disc with the same Gaussians, but the peer rounds its weights its own way (32f: a table of
// colour weights read with linear interpolation), so agreement allows 8u results one level apart
// and 32f results 0.05 apart on values from 0 to 255.
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};
constexpr int kRadius = 2;
constexpr float kSigmaColor = 25.0f, kSigmaSpace = 3.0f;

struct Data {
    cv::Mat src, ours, peer;
    std::vector<zot8u> buf, spec;
};

ZOT_BENCH_REGISTER(register_bilateral) {
    for (const Size2& z : kSizes)
        for (int depth : {CV_8U, CV_32F})
            for (int ch : {1, 3}) {
                auto d = std::make_shared<Data>();
                // A smooth picture with noise: edges and flat areas for the value weights.
                cv::Mat noise = zotbench::random_mat(z.w, z.h, CV_8UC(ch), 0, 40);
                cv::Mat pic(z.h, z.w, CV_8UC(ch));
                for (int y = 0; y < z.h; ++y)
                    for (int x = 0; x < z.w * ch; ++x)
                        pic.ptr<uchar>(y)[x] =
                            cv::saturate_cast<uchar>(((x / ch) / 37 % 2) * 120 + (y * 3 + x) % 90 + noise.ptr<uchar>(y)[x]);
                pic.convertTo(d->src, CV_MAKETYPE(depth, ch));
                zotbench::make_dests(*d, z.w, z.h, CV_MAKETYPE(depth, ch), 1, 2);
                const int dt = depth == CV_8U ? DataType8u : DataType32f;
                int specSize = 0, size = 0;
                zotiFilterBilateralBorderGetBufferSize(100, {z.w, z.h}, kRadius, dt, ch, 2, &specSize, &size);
                d->buf.resize(size_t(size));
                d->spec.resize(size_t(specSize));
                auto* spec = reinterpret_cast<BilateralSpec*>(d->spec.data());
                zotiFilterBilateralBorderInit(100, {z.w, z.h}, kRadius, dt, ch, 2, kSigmaColor * kSigmaColor,
                                              kSigmaSpace * kSigmaSpace, spec);
                const std::string name = std::string("FilterBilateralBorder_") + (depth == CV_8U ? "8u" : "32f") +
                                         (ch == 1 ? "_C1R" : "_C3R");
                const std::int64_t bytes = 2 * std::int64_t(z.w) * z.h * ch * (depth == CV_8U ? 1 : 4);
                zotbench::pair(
                    name, std::string(z.name) + "/d5", bytes,
                    [d, spec, depth, ch] {
                        const ImageSize r{d->src.cols, d->src.rows};
                        if (depth == CV_8U && ch == 1)
                            zotiFilterBilateralBorder_8u_C1R(d->src.data, int(d->src.step), d->ours.data,
                                                             int(d->ours.step), r, BorderReflect, nullptr, spec,
                                                             d->buf.data());
                        else if (depth == CV_8U)
                            zotiFilterBilateralBorder_8u_C3R(d->src.data, int(d->src.step), d->ours.data,
                                                             int(d->ours.step), r, BorderReflect, nullptr, spec,
                                                             d->buf.data());
                        else if (ch == 1)
                            zotiFilterBilateralBorder_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->ours.ptr<float>(),
                                                              int(d->ours.step), r, BorderReflect, nullptr, spec,
                                                              d->buf.data());
                        else
                            zotiFilterBilateralBorder_32f_C3R(d->src.ptr<float>(), int(d->src.step), d->ours.ptr<float>(),
                                                              int(d->ours.step), r, BorderReflect, nullptr, spec,
                                                              d->buf.data());
                    },
                    [d] { cv::bilateralFilter(d->src, d->peer, 2 * kRadius + 1, kSigmaColor, kSigmaSpace, cv::BORDER_REFLECT_101); },
                    [d, depth] { return cv::norm(d->ours, d->peer, cv::NORM_INF) <= (depth == CV_8U ? 1.0 : 0.05); },
                    zotbench::one_dest(d));
            }
}

}  // namespace
