// Two-dimensional convolution (valid shape, direct and automatic) against cv::filter2D with the
// flipped kernel, whose result over the pixels whose window lies inside the image is the valid
// convolution. Multi-channel pairs take a kernel with the same value on every channel (the peer
// applies one kernel to every channel). 32f: random data, agreement within 1e-4 of the largest
// value (the two add the terms in different orders); 8u and 16s: the peer takes the float taps
// K / divisor and rounds its float sum, ours rounds the exact integer sum over the divisor, so
// agreement allows 1.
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

template <class T>
using ConvFn = StatusCode (*)(const T*, int, ImageSize, const T*, int, ImageSize, T*, int, int,
                              AlgorithmWord, zot8u*);
using Conv32fFn = StatusCode (*)(const zot32f*, int, ImageSize, const zot32f*, int, ImageSize,
                                 zot32f*, int, AlgorithmWord, zot8u*);

ConvFn<zot8u> conv8u(int C) { return C == 1 ? zotiConv_8u_C1R : C == 3 ? zotiConv_8u_C3R : zotiConv_8u_C4R; }
ConvFn<zot16s> conv16s(int C) { return C == 1 ? zotiConv_16s_C1R : C == 3 ? zotiConv_16s_C3R : zotiConv_16s_C4R; }
Conv32fFn conv32f(int C) { return C == 1 ? zotiConv_32f_C1R : C == 3 ? zotiConv_32f_C3R : zotiConv_32f_C4R; }

const char* type_name(int depth) { return depth == CV_8U ? "8u" : depth == CV_16S ? "16s" : "32f"; }

void add(Size2 z, int k, int depth, int C, int method) {
    auto d = std::make_shared<Data>();
    const bool f32 = depth == CV_32F;
    const int type = CV_MAKETYPE(depth, C);
    d->src = zotbench::random_mat(z.w, z.h, type, depth == CV_16S ? -255 : 0, f32 ? 1 : 255);
    const cv::Mat k1 = zotbench::random_mat(k, k, depth, 0, f32 ? 1 : 8);
    std::vector<cv::Mat> planes(std::size_t(C), k1);
    cv::merge(planes, d->ker);
    const int dw = z.w - k + 1, dh = z.h - k + 1;
    d->ours = cv::Mat(dh, dw, type, cv::Scalar::all(0));
    d->peer = cv::Mat(z.h, z.w, type, cv::Scalar::all(0));
    d->divisor = f32 ? 1 : std::max(1, int(cv::sum(k1)[0]));
    cv::Mat kf;
    k1.convertTo(kf, CV_32F, 1.0 / d->divisor);
    cv::flip(kf, d->flipped, -1);
    const int a = (k - 1) / 2;
    d->valid = cv::Rect(a, a, dw, dh);
    const int alg = 0x10000 | method;
    int size = 0;
    zotiConvGetBufferSize({z.w, z.h}, {k, k}, f32 ? 13 : depth == CV_16S ? 7 : 1, C, alg, &size);
    d->buf.resize(std::size_t(size));
    auto ours = [d, z, k, alg, depth, C] {
        const ImageSize s{z.w, z.h}, ks{k, k};
        const int ss = int(d->src.step), kst = int(d->ker.step), ds = int(d->ours.step);
        if (depth == CV_32F)
            conv32f(C)(d->src.ptr<zot32f>(), ss, s, d->ker.ptr<zot32f>(), kst, ks,
                       d->ours.ptr<zot32f>(), ds, alg, d->buf.data());
        else if (depth == CV_16S)
            conv16s(C)(d->src.ptr<zot16s>(), ss, s, d->ker.ptr<zot16s>(), kst, ks,
                       d->ours.ptr<zot16s>(), ds, d->divisor, alg, d->buf.data());
        else
            conv8u(C)(d->src.ptr<zot8u>(), ss, s, d->ker.ptr<zot8u>(), kst, ks,
                      d->ours.ptr<zot8u>(), ds, d->divisor, alg, d->buf.data());
    };
    auto peer = [d, k] {
        const int a = (k - 1) / 2;
        cv::filter2D(d->src, d->peer, -1, d->flipped, cv::Point(a, a), 0, cv::BORDER_REPLICATE);
    };
    const std::string variant = std::string(z.name) + "/" + std::to_string(k) + "x" +
                                std::to_string(k) + (method == 0 ? "/auto" : "/direct");
    const double tol = f32 ? 1e-4 : 1.0;
    const std::string family = std::string("Conv_") + type_name(depth) + "_C" + std::to_string(C) + "R_valid";
    zotbench::pair(family, variant, std::int64_t(z.w) * z.h * C * (f32 ? 4 : depth == CV_16S ? 2 : 1),
                   ours, peer, [d, tol] { return agree(*d, tol); });
}

}  // namespace

ZOT_BENCH_REGISTER(register_conv) {
    cv::setNumThreads(1);
    for (Size2 z : {zotbench::kSmall, zotbench::kFullHd})
        for (int k : {3, 7}) {
            for (int C : {1, 3, 4}) add(z, k, CV_8U, C, 1);
            for (int C : {1, 3, 4}) add(z, k, CV_16S, C, 1);
            add(z, k, CV_32F, 1, 1);
        }
    for (int depth : {CV_8U, CV_32F}) add(zotbench::kSmall, 31, depth, 1, 0);
}
