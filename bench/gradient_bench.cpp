// Gradient vectors against OpenCV with a replicated border, at 256x256 and 1920x1080:
//   Sobel 3x3 8u gx alone against cv::Sobel (8U to 16S, dx), our left minus right its negation;
//   Sobel 3x3 and 5x5 32f gx, gy and the Euclidean magnitude against two cv::Sobel calls and
//   cv::magnitude; Scharr 32f gx and gy against two cv::Scharr calls.
// Agreement: integers exactly; floats within 8 * 2^-24 times the sum of |weight * source| (the
// peer sums in its own order; the magnitude adds the root's error).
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

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};

struct Data {
    cv::Mat src, gx, gy, mag, px, py, pm;
    std::vector<zot8u> buf;
};

bool close(const cv::Mat& a, const cv::Mat& b, double scale, double tol) {
    return zotbench::max_diff(a, b, scale) <= tol;
}

void sobel8u(const Size2& z) {
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(z.w, z.h, CV_8U, 0, 256);
    d->gx.create(z.h, z.w, CV_16S);
    int n = 0;
    zotiGradientVectorGetBufferSize({z.w, z.h}, Mask3x3, DataType8u, 1, &n);
    d->buf.resize(n);
    zotbench::pair(
        "GradientVectorSobel_8u16s_C1R", std::string(z.name) + "/3x3/gx", std::int64_t(3 * d->src.total()),
        [d] {
            zotiGradientVectorSobel_8u16s_C1R(d->src.ptr<zot8u>(), int(d->src.step), d->gx.ptr<zot16s>(),
                                              int(d->gx.step), nullptr, 0, nullptr, 0, nullptr, 0,
                                              {d->src.cols, d->src.rows}, Mask3x3, NormKindL2, BorderReplicate,
                                              0, d->buf.data());
        },
        [d] { cv::Sobel(d->src, d->px, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE); },
        [d] { return close(d->gx, d->px, -1, 0); }, zotbench::one_dest(d, &Data::gx, &Data::px));
}

void float32(const Size2& z, bool scharr, int k) {
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(z.w, z.h, CV_32F, 0, 255);
    d->gx.create(z.h, z.w, CV_32F);
    d->gy.create(z.h, z.w, CV_32F);
    d->mag.create(z.h, z.w, CV_32F);
    const MaskCode mask = k == 5 ? Mask5x5 : Mask3x3;
    int n = 0;
    zotiGradientVectorGetBufferSize({z.w, z.h}, mask, DataType32f, 1, &n);
    d->buf.resize(n);
    const double ws = scharr ? 32 : k == 5 ? 64 : 8;
    const double tol = 8 * std::ldexp(1.0, -24) * ws * 255 * 2;
    const std::string name = scharr ? "GradientVectorScharr_32f_C1R" : "GradientVectorSobel_32f_C1R";
    zotbench::pair(
        name.c_str(), std::string(z.name) + (k == 5 ? "/5x5" : "/3x3") + (scharr ? "/gx,gy" : "/gx,gy,L2"),
        std::int64_t((scharr ? 3 : 4) * d->src.total() * 4),
        [d, scharr, mask] {
            const ImageSize roi{d->src.cols, d->src.rows};
            if (scharr)
                zotiGradientVectorScharr_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->gx.ptr<float>(),
                                                 int(d->gx.step), d->gy.ptr<float>(), int(d->gy.step), nullptr, 0,
                                                 nullptr, 0, roi, mask, NormKindL2, BorderReplicate, 0,
                                                 d->buf.data());
            else
                zotiGradientVectorSobel_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->gx.ptr<float>(),
                                                int(d->gx.step), d->gy.ptr<float>(), int(d->gy.step),
                                                d->mag.ptr<float>(), int(d->mag.step), nullptr, 0, roi, mask,
                                                NormKindL2, BorderReplicate, 0, d->buf.data());
        },
        [d, scharr, k] {
            if (scharr) {
                cv::Scharr(d->src, d->px, CV_32F, 1, 0, 1, 0, cv::BORDER_REPLICATE);
                cv::Scharr(d->src, d->py, CV_32F, 0, 1, 1, 0, cv::BORDER_REPLICATE);
            } else {
                cv::Sobel(d->src, d->px, CV_32F, 1, 0, k, 1, 0, cv::BORDER_REPLICATE);
                cv::Sobel(d->src, d->py, CV_32F, 0, 1, k, 1, 0, cv::BORDER_REPLICATE);
                cv::magnitude(d->px, d->py, d->pm);
            }
        },
        [d, scharr, tol] {
            // Sobel's gx is left minus right, the peer's dx right minus left; Scharr's agree.
            return close(d->gx, d->px, scharr ? 1 : -1, tol) && close(d->gy, d->py, 1, tol) &&
                   (scharr || close(d->mag, d->pm, 1, 2 * tol));
        }, zotbench::one_dest(d, &Data::gx, &Data::px, &Data::gy, &Data::py, &Data::mag, &Data::pm));
}

ZOT_BENCH_REGISTER(register_gradient) {
    cv::setNumThreads(1);
    for (const Size2& z : kSizes) {
        sobel8u(z);
        float32(z, false, 3);
        float32(z, false, 5);
        float32(z, true, 3);
    }
}

}  // namespace
