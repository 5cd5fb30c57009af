// Adaptive thresholds against cv::adaptiveThreshold (replicated border, 11x11, delta 5), and
// decimation by 1/2 against cv::resize with INTER_AREA on a 2:1 width reduction.
// The peers threshold against an 8u mean rounded from the box or Gaussian filter, our forms
// against the exact box mean and the unrounded Gaussian mean, so pixels within half a level of
// their threshold may differ: agreement allows 2% of the pixels to differ. The decimation peer
// averages pairs where ours applies a ten-tap low-pass: agreement is within 40 levels (edges).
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
constexpr int kMask = 11;
constexpr float kDelta = 5.0f;

struct Data {
    cv::Mat src, ours, peer;
    std::vector<zot8u> buf, spec;
};

bool mostly_same(const Data& d) {
    cv::Mat diff;
    cv::compare(d.ours, d.peer, diff, cv::CMP_NE);
    return cv::countNonZero(diff) <= d.ours.total() / 50;
}

ZOT_BENCH_REGISTER(register_adaptive) {
    for (const Size2& z : kSizes) {
        for (bool gauss : {false, true}) {
            auto d = std::make_shared<Data>();
            // A smooth picture with noise, so that the windows' means vary.
            d->src.create(z.h, z.w, CV_8UC1);
            cv::Mat noise = zotbench::random_mat(z.w, z.h, CV_8UC1, 0, 60);
            for (int y = 0; y < z.h; ++y)
                for (int x = 0; x < z.w; ++x)
                    d->src.at<uchar>(y, x) = cv::saturate_cast<uchar>((x * 7 + y * 3) % 180 + noise.at<uchar>(y, x));
            zotbench::make_dests(*d, z.w, z.h, CV_8UC1, 1, 2);
            int specSize = 0, size = 0;
            zotiThresholdAdaptiveGaussGetBufferSize({z.w, z.h}, {kMask, kMask}, DataType8u, 1, &specSize, &size);
            d->buf.resize(size_t(size));
            d->spec.resize(size_t(specSize));
            zotiThresholdAdaptiveGaussInit({z.w, z.h}, {kMask, kMask}, DataType8u, 1,
                                           reinterpret_cast<AdaptiveGaussSpec*>(d->spec.data()), 0.0f);
            const std::string variant = std::string(z.name) + "/11x11";
            const std::int64_t bytes = 2 * std::int64_t(z.w) * z.h;
            zotbench::pair(
                gauss ? "ThresholdAdaptiveGauss_8u_C1R" : "ThresholdAdaptiveBox_8u_C1R", variant, bytes,
                [d, gauss] {
                    const ImageSize r{d->src.cols, d->src.rows};
                    if (gauss)
                        zotiThresholdAdaptiveGauss_8u_C1R(d->src.data, int(d->src.step), d->ours.data,
                                                          int(d->ours.step), r, kDelta, 255, 0, BorderReplicate, 0,
                                                          reinterpret_cast<const AdaptiveGaussSpec*>(d->spec.data()),
                                                          d->buf.data());
                    else
                        zotiThresholdAdaptiveBox_8u_C1R(d->src.data, int(d->src.step), d->ours.data,
                                                        int(d->ours.step), r, {kMask, kMask}, kDelta, 255, 0,
                                                        BorderReplicate, 0, d->buf.data());
                },
                [d, gauss] {
                    cv::adaptiveThreshold(d->src, d->peer, 255,
                                          gauss ? cv::ADAPTIVE_THRESH_GAUSSIAN_C : cv::ADAPTIVE_THRESH_MEAN_C,
                                          cv::THRESH_BINARY, kMask, kDelta);
                },
                [d] { return mostly_same(*d); }, zotbench::one_dest(d));
        }
        // Decimation by 1/2 along the rows: the source region inside a wider image, so that the
        // taps' reach lies in memory.
        auto d = std::make_shared<Data>();
        cv::Mat wide = zotbench::random_mat(z.w + 16, z.h, CV_8UC1, 100, 110);
        d->src = wide;
        d->ours.create(z.h, z.w / 2, CV_8UC1);
        d->peer.create(z.h, z.w / 2, CV_8UC1);
        zotbench::pair(
            "DecimateFilterRow_8u_C1R", std::string(z.name) + "/1_2", std::int64_t(z.w) * z.h * 3 / 2,
            [d, z] {
                zotiDecimateFilterRow_8u_C1R(d->src.data + 8, int(d->src.step), {z.w, z.h}, d->ours.data,
                                             int(d->ours.step), 0);
            },
            [d, z] {
                cv::resize(d->src(cv::Rect(8, 0, z.w, z.h)), d->peer, cv::Size(z.w / 2, z.h), 0, 0, cv::INTER_AREA);
            },
            [d] { return cv::norm(d->ours, d->peer, cv::NORM_INF) <= 40; }, zotbench::one_dest(d));
    }
}

}  // namespace
