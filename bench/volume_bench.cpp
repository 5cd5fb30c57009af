// Volume filter against cv::filter2D applied plane by plane and summed: destination plane z is
// the sum over kernel planes k of the 2-D filter of source plane z + az - k with kernel slice k
// (flipped, since ours is a convolution and the peer a correlation), accumulated in single
// precision and converted to 16s with the scale 1 / divisor. The peer filters each plane's region
// inside the source with its neighbours read from memory, as ours does. Kernels: outer products of
// binomial-like rows (3x3x3, 5x5x5 and 7x7x7) over their power-of-two sum, so the integer method
// divides by a shift; voxels lie in -2000 .. 2000, so the peer's float sums are exact and both
// sides give the same voxels (taps scaled by 1024, summing to 65536: voxels in -250 .. 250). Sizes: 64x64x16 (cache-resident) and 256x256x64.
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
    int W, H, D, k, a;
    cv::Mat src;         // (D + k - 1) planes of (H + k - 1) rows of W + k - 1 voxels, one after another
    cv::Mat ours, peer;  // D planes of H rows of W voxels
    cv::Mat acc, tmp;
    std::vector<cv::Mat> slices;  // the peer's flipped float kernel planes
    std::vector<int> kernel;
    std::vector<zot8u> buf;
    int divisor = 1;
};

std::vector<int> row_of(int k) {
    if (k == 3) return {1, 2, 1};
    if (k == 5) return {1, 4, 6, 4, 1};
    return {1, 2, 3, 4, 3, 2, 1};
}

void add(int W, int H, int D, int k, const char* size, int scale = 1) {
    auto d = std::make_shared<Data>();
    d->W = W, d->H = H, d->D = D, d->k = k, d->a = (k - 1) / 2;
    const int Wr = W + k - 1, Hr = H + k - 1, Dr = D + k - 1;
    const double range = scale == 1 ? 2000 : 250;
    d->src = zotbench::random_mat(Wr, Hr * Dr, CV_16S, -range, range);
    d->ours = cv::Mat(H * D, W, CV_16S, cv::Scalar(1));
    d->peer = cv::Mat(H * D, W, CV_16S, cv::Scalar(2));
    d->acc = cv::Mat(H, W, CV_32F);
    const std::vector<int> r = row_of(k);
    int sum = 0;
    for (int v : r) sum += v;
    d->divisor = sum * sum * sum * scale;
    d->kernel.resize(std::size_t(k) * k * k);
    for (int p = 0; p < k; ++p)
        for (int y = 0; y < k; ++y)
            for (int x = 0; x < k; ++x) d->kernel[(std::size_t(p) * k + y) * k + x] = r[p] * r[y] * r[x] * scale;
    // Slice p of the peer holds kernel plane p flipped in x and y.
    for (int p = 0; p < k; ++p) {
        cv::Mat s(k, k, CV_32F);
        for (int y = 0; y < k; ++y)
            for (int x = 0; x < k; ++x)
                s.at<float>(k - 1 - y, k - 1 - x) = float(d->kernel[(std::size_t(p) * k + y) * k + x]);
        d->slices.push_back(s);
    }
    int bs = 0;
    zotrFilterGetBufSize({W, H, D}, {k, k, k}, 1, &bs);
    d->buf.resize(std::size_t(bs));
    const std::int64_t bytes = std::int64_t(W) * H * D * 2 * 2;
    const std::string variant = std::string(size) + "/" + std::to_string(k) + "x" + std::to_string(k) +
                                "x" + std::to_string(k) +
                                (scale == 1 ? "" : "/taps_x" + std::to_string(scale));
    zotbench::pair(
        "Filter_16s_C1V", variant, bytes,
        [d, Wr, Hr] {
            const int a = d->a, rs = int(d->src.step), ps = rs * Hr;
            const zot16s* s = d->src.ptr<zot16s>(a * Hr + a) + a;
            zotrFilter_16s_C1V(s, rs, ps, d->ours.ptr<zot16s>(), int(d->ours.step),
                               int(d->ours.step) * d->H, {d->W, d->H, d->D}, d->kernel.data(),
                               {d->k, d->k, d->k}, {a, a, a}, d->divisor, d->buf.data());
            (void)Wr;
        },
        [d, Hr] {
            const int a = d->a;
            for (int z = 0; z < d->D; ++z) {
                d->acc.setTo(0);
                for (int p = 0; p < d->k; ++p) {
                    // Kernel plane p meets source plane z + a - p.
                    const int sp = z + a - p + a;  // in the source's own plane numbering
                    cv::Mat plane = d->src.rowRange(sp * Hr, (sp + 1) * Hr);
                    cv::Mat inner = plane(cv::Rect(a, a, d->W, d->H));
                    cv::filter2D(inner, d->tmp, CV_32F, d->slices[std::size_t(p)], cv::Point(a, a), 0,
                                 cv::BORDER_REPLICATE);
                    d->acc += d->tmp;
                }
                cv::Mat out = d->peer.rowRange(z * d->H, (z + 1) * d->H);
                d->acc.convertTo(out, CV_16S, 1.0 / d->divisor);
            }
        },
        [d] { return cv::norm(d->ours, d->peer, cv::NORM_INF) == 0; }, zotbench::one_dest(d));
}

ZOT_BENCH_REGISTER(register_volume) {
    for (int k : {3, 5, 7}) {
        add(64, 64, 16, k, "64x64x16");
        add(256, 256, 64, k, "256x256x64");
    }
    // Taps summing to 65536: 32-bit sums could pass 2^31, so they move into 64-bit lanes after
    // each group of rows.
    add(64, 64, 16, 3, "64x64x16", 1024);
    add(256, 256, 64, 3, "256x256x64", 1024);
}

}  // namespace
