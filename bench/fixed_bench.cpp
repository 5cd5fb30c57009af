// Sharpen, Laplace and high-pass border filters against cv::filter2D with the same masks and a
// replicated border, 1920x1080 and cache-resident 256x256. The integer masks give exact sums on
// both sides; the sharpen mask is the exact eighths, so both round the same exact values.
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

// State of one pair, shared by its lambdas: the source, a destination for each side, the peer's
// mask, and the scratch buffer handed to the library filter.
struct Data {
    cv::Mat src, ours, peer, kernel;
    std::vector<zot8u> buf;
};

// Builds the peer's mask by name; any name not tested for, laplace5 among them, gets the last 5x5
// mask. Each mask is unchanged by a half turn, so correlation and convolution with it give the
// same result.
cv::Mat mask_of(const char* which) {
    const std::string w = which;
    if (w == "sharpen") {
        // The weights sum to 2 - 8 * 0.125 = 1, so flat areas keep their value.
        cv::Mat k(3, 3, CV_32F, cv::Scalar(-0.125f));
        k.at<float>(1, 1) = 2.0f;
        return k;
    }
    if (w == "laplace3" || w == "hipass3") {
        // The weights sum to 8 - 8 = 0, so flat areas give zero.
        cv::Mat k(3, 3, CV_32F, cv::Scalar(-1.0f));
        k.at<float>(1, 1) = 8.0f;
        return k;
    }
    if (w == "hipass5") {
        cv::Mat k(5, 5, CV_32F, cv::Scalar(-1.0f));
        k.at<float>(2, 2) = 24.0f;
        return k;
    }
    // The rows sum to -12, 0, 24, 0 and -12, zero in total. The Mat constructor only wraps the
    // local array, so clone() is needed to give the returned mask its own storage.
    const float r[5][5] = {{-1, -3, -4, -3, -1}, {-3, 0, 6, 0, -3}, {-4, 6, 20, 6, -4}, {-3, 0, 6, 0, -3}, {-1, -3, -4, -3, -1}};
    return cv::Mat(5, 5, CV_32F, const_cast<float*>(&r[0][0])).clone();
}

// Registers one filter at both sizes. T, type, dataType and ch must describe the same pixel, and
// which must name the mask that the library applies for fn and mask, or the two sides compute
// different filters.
template <class T, class F>
void add(const char* family, const char* which, int type, int dataType, int ch, MaskCode mask, F fn, double lo,
         double hi) {
    for (const Size2& z : kSizes) {
        auto d = std::make_shared<Data>();
        d->src = zotbench::random_mat(z.w, z.h, type, lo, hi);
        zotbench::make_dests(*d, z.w, z.h, type, 0, 1);
        d->kernel = mask_of(which);
        // The scratch buffer takes the larger of the Laplace and high-pass sizes, since add is not
        // told which family fn belongs to.
        int size = 0;
        zotiFilterLaplaceBorderGetBufferSize({z.w, z.h}, mask, dataType, dataType, ch, &size);
        int hs = 0;
        zotiFilterHipassBorderGetBufferSize({z.w, z.h}, mask, dataType, dataType, ch, &hs);
        d->buf.resize(size_t(std::max(size, hs)));
        // Counts source and destination: 1920x1080 in 8u gives 4,147,200 bytes.
        const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
        zotbench::pair(
            family, std::string(z.name) + "/" + which, bytes,
            [d, fn, mask] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->ours.data),
                   int(d->ours.step), ImageSize{d->src.cols, d->src.rows}, mask, BorderReplicate, T(0), d->buf.data());
            },
            [d] { cv::filter2D(d->src, d->peer, -1, d->kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE); },
            [d] {
                // The tolerance grows with the peer's largest magnitude. For 8u it is at most 1e-3
                // * 256 = 0.256, below one level, so the images must match exactly; a 16s peak of
                // 20000 allows 20 levels.
                cv::Mat a, b;
                d->ours.convertTo(a, CV_64F);
                d->peer.convertTo(b, CV_64F);
                return cv::norm(a, b, cv::NORM_INF) <= 1e-3 * (1 + cv::norm(b, cv::NORM_INF));
            }, zotbench::one_dest(d));
    }
}

ZOT_BENCH_REGISTER(register_fixed) {
    add<zot8u>("FilterSharpenBorder_8u_C1R", "sharpen", CV_8UC1, DataType8u, 1, Mask3x3, zotiFilterSharpenBorder_8u_C1R, 0, 256);
    add<zot8u>("FilterLaplaceBorder_8u_C1R", "laplace3", CV_8UC1, DataType8u, 1, Mask3x3, zotiFilterLaplaceBorder_8u_C1R, 0, 256);
    add<zot8u>("FilterLaplaceBorder_8u_C1R", "laplace5", CV_8UC1, DataType8u, 1, Mask5x5, zotiFilterLaplaceBorder_8u_C1R, 0, 256);
    add<zot8u>("FilterHipassBorder_8u_C1R", "hipass5", CV_8UC1, DataType8u, 1, Mask5x5, zotiFilterHipassBorder_8u_C1R, 0, 256);
    // With sources within 2000 of zero the sum reaches at most 8 * 2000 + 8 * 2000 = 32000, which
    // fits in 16 bits without saturating.
    add<zot16s>("FilterLaplaceBorder_16s_C1R", "laplace3", CV_16SC1, DataType16s, 1, Mask3x3, zotiFilterLaplaceBorder_16s_C1R, -2000, 2000);
    add<zot32f>("FilterLaplaceBorder_32f_C1R", "laplace3", CV_32FC1, DataType32f, 1, Mask3x3, zotiFilterLaplaceBorder_32f_C1R, 0, 1);
    add<zot32f>("FilterSharpenBorder_32f_C1R", "sharpen", CV_32FC1, DataType32f, 1, Mask3x3, zotiFilterSharpenBorder_32f_C1R, 0, 1);
}

}  // namespace
