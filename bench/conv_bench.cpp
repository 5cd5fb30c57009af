// Two-dimensional convolution (valid shape, direct and automatic) against cv::filter2D with the
// flipped kernel, whose result over the pixels whose window lies inside the image is the valid
// convolution. 32f: random data, agreement within 1e-4 of the largest value (the two add the
// terms in different orders); 8u: the peer takes the float taps K / divisor and rounds its float
// sum, ours rounds the exact integer sum over the divisor, so agreement allows 1.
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

struct Data {
    cv::Mat src, ker, ours, peer, flipped;
    int divisor = 1;
    std::vector<zot8u> buf;
    cv::Rect valid;
};

bool agree(const Data& d, double tol) {
    cv::Mat a, b;
    d.ours.convertTo(a, CV_64F);
    d.peer(d.valid).convertTo(b, CV_64F);
    const double scale = tol < 1 ? std::max(1.0, cv::norm(b, cv::NORM_INF)) : 1.0;
    return cv::norm(a, b, cv::NORM_INF) <= tol * scale;
}

void add(Size2 z, int k, int type, int method) {
    auto d = std::make_shared<Data>();
    const bool f32 = type == CV_32F;
    d->src = zotbench::random_mat(z.w, z.h, type, 0, f32 ? 1 : 255);
    d->ker = zotbench::random_mat(k, k, type, 0, f32 ? 1 : 8);
    const int dw = z.w - k + 1, dh = z.h - k + 1;
    d->ours = cv::Mat(dh, dw, type, cv::Scalar(0));
    d->peer = cv::Mat(z.h, z.w, type, cv::Scalar(0));
    d->divisor = f32 ? 1 : std::max(1, int(cv::sum(d->ker)[0]));
    cv::Mat kf;
    d->ker.convertTo(kf, CV_32F, 1.0 / d->divisor);
    cv::flip(kf, d->flipped, -1);
    const int a = (k - 1) / 2;
    d->valid = cv::Rect(a, a, dw, dh);
    const int alg = 0x10000 | method;
    int size = 0;
    zotiConvGetBufferSize({z.w, z.h}, {k, k}, f32 ? 13 : 1, 1, alg, &size);
    d->buf.resize(std::size_t(size));
    auto ours = [d, z, k, alg, f32] {
        if (f32)
            zotiConv_32f_C1R(d->src.ptr<zot32f>(), int(d->src.step), {z.w, z.h}, d->ker.ptr<zot32f>(),
                             int(d->ker.step), {k, k}, d->ours.ptr<zot32f>(), int(d->ours.step), alg,
                             d->buf.data());
        else
            zotiConv_8u_C1R(d->src.ptr<zot8u>(), int(d->src.step), {z.w, z.h}, d->ker.ptr<zot8u>(),
                            int(d->ker.step), {k, k}, d->ours.ptr<zot8u>(), int(d->ours.step),
                            d->divisor, alg, d->buf.data());
    };
    auto peer = [d, k] {
        const int a = (k - 1) / 2;
        cv::filter2D(d->src, d->peer, -1, d->flipped, cv::Point(a, a), 0, cv::BORDER_REPLICATE);
    };
    const std::string variant = std::string(z.name) + "/" + std::to_string(k) + "x" +
                                std::to_string(k) + (method == 0 ? "/auto" : "/direct");
    const double tol = f32 ? 1e-4 : 1.0;
    zotbench::pair(f32 ? "Conv_32f_C1R_valid" : "Conv_8u_C1R_valid", variant,
                   std::int64_t(z.w) * z.h * (f32 ? 4 : 1), ours, peer,
                   [d, tol] { return agree(*d, tol); });
}

}  // namespace

ZOT_BENCH_REGISTER(register_conv) {
    cv::setNumThreads(1);
    for (Size2 z : {zotbench::kSmall, zotbench::kFullHd})
        for (int type : {CV_8U, CV_32F})
            for (int k : {3, 7}) add(z, k, type, 1);
    for (int type : {CV_8U, CV_32F}) add(zotbench::kSmall, 31, type, 0);
}
