// The deconvolutions beside the work they are built from, on the same images (no library peer
// computes them):
//   FFT deconvolution of a W x H region with a k x k kernel, N the least power of two with
//   W + k - 1 <= N and H + k - 1 <= N, against the library's own real two-dimensional FFT of
//   N x N, forward to the packed spectrum and back (what a real-input deconvolution could at
//   best cost; ours runs complex transforms, as its layout fixes);
//   Lucy-Richardson with n iterations against 2 n calls of cv::filter2D with the same kernel on
//   the region (ours filters the (W + k - 1) x (H + k - 1) grid twice per iteration).
// Agreement first: with a centred delta kernel both deconvolutions give the source back (within
// 1e-5 of its largest value), and the peers' round trip and filters give their input back. The
// timed kernels are a 5 x 5 delta: neither side's cost depends on the kernel's values.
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

constexpr int kK = 5;

std::vector<float> delta_kernel() {
    std::vector<float> k(kK * kK, 0.0f);
    k[(kK / 2) * kK + kK / 2] = 1.0f;
    return k;
}

bool close(const cv::Mat& a, const cv::Mat& b) {
    return cv::norm(a, b, cv::NORM_INF) <= 1e-5 * std::max(1.0, cv::norm(b, cv::NORM_INF));
}

void add_fft(Size2 z) {
    struct D {
        cv::Mat src, ours, plane, packed, back;
        std::vector<zot8u> spec, rspec, rinit, rwork;
        int N = 1, order = 0;
    };
    auto d = std::make_shared<D>();
    while (d->N < std::max(z.w, z.h) + kK - 1) d->N *= 2, ++d->order;
    d->src = zotbench::random_mat(z.w, z.h, CV_32F, 0, 1);
    d->ours = cv::Mat(z.h, z.w, CV_32F, cv::Scalar(2));
    int size = 0;
    zotiDeconvFFTGetSize_32f(1, kK, d->order, &size);
    d->spec.resize(std::size_t(size));
    const std::vector<float> ker = delta_kernel();
    zotiDeconvFFTInit_32f_C1R(reinterpret_cast<DeconvFftSpec*>(d->spec.data()), ker.data(), kK, d->order, 0.0f);
    int s = 0, i = 0, w = 0;
    zotiFFTGetSize_R_32f(d->order, d->order, 2, 2, &s, &i, &w);
    d->rspec.resize(std::size_t(s));
    d->rinit.resize(std::size_t(i) + 1);
    d->rwork.resize(std::size_t(w));
    zotiFFTInit_R_32f(d->order, d->order, 2, 2, d->rspec.data(), d->rinit.data());
    d->plane = zotbench::random_mat(d->N, d->N, CV_32F, 0, 1);
    d->packed = cv::Mat(d->N, d->N, CV_32F);
    d->back = cv::Mat(d->N, d->N, CV_32F);
    auto ours = [d, z] {
        zotiDeconvFFT_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->ours.ptr<float>(), int(d->ours.step),
                              {z.w, z.h}, reinterpret_cast<DeconvFftSpec*>(d->spec.data()));
    };
    auto peer = [d] {
        const auto* sp = reinterpret_cast<const FftSpec2D*>(d->rspec.data());
        zotiFFTFwd_RToPack_32f_C1R(d->plane.ptr<float>(), int(d->plane.step), d->packed.ptr<float>(),
                                   int(d->packed.step), sp, d->rwork.data());
        zotiFFTInv_PackToR_32f_C1R(d->packed.ptr<float>(), int(d->packed.step), d->back.ptr<float>(),
                                   int(d->back.step), sp, d->rwork.data());
    };
    const std::string variant = std::string(z.name) + "/" + std::to_string(kK) + "x" + std::to_string(kK) +
                                "/N" + std::to_string(d->N) + "/vs_fft_r_fwd_inv";
    zotbench::pair("DeconvFFT_32f_C1R", variant, std::int64_t(z.w) * z.h * 4, ours, peer,
                   [d] { return close(d->ours, d->src) && close(d->back, d->plane); });
}

void add_lr(Size2 z, int iters) {
    struct D {
        cv::Mat src, ours, a, b, ker;
        std::vector<zot8u> spec;
    };
    auto d = std::make_shared<D>();
    d->src = zotbench::random_mat(z.w, z.h, CV_32F, 1, 2);
    d->ours = cv::Mat(z.h, z.w, CV_32F, cv::Scalar(2));
    d->a = cv::Mat(z.h, z.w, CV_32F);
    d->b = cv::Mat(z.h, z.w, CV_32F);
    const std::vector<float> ker = delta_kernel();
    d->ker = cv::Mat(kK, kK, CV_32F, const_cast<float*>(ker.data())).clone();
    const ImageSize m{z.w + kK - 1, z.h + kK - 1};
    int size = 0;
    zotiDeconvLRGetSize_32f(1, kK, m, &size);
    d->spec.resize(std::size_t(size));
    zotiDeconvLRInit_32f_C1R(reinterpret_cast<DeconvLrSpec*>(d->spec.data()), ker.data(), kK, m, 0.0f);
    auto ours = [d, z, iters] {
        zotiDeconvLR_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->ours.ptr<float>(), int(d->ours.step),
                             {z.w, z.h}, iters, reinterpret_cast<DeconvLrSpec*>(d->spec.data()));
    };
    auto peer = [d, iters] {
        for (int i = 0; i < iters; ++i) {
            cv::filter2D(i ? d->b : d->src, d->a, -1, d->ker, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
            cv::filter2D(d->a, d->b, -1, d->ker, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        }
    };
    const std::string variant = std::string(z.name) + "/" + std::to_string(kK) + "x" + std::to_string(kK) +
                                "/" + std::to_string(iters) + "iter/vs_filter2D_x" + std::to_string(2 * iters);
    zotbench::pair("DeconvLR_32f_C1R", variant, std::int64_t(z.w) * z.h * 4, ours, peer,
                   [d] { return close(d->ours, d->src) && close(d->b, d->src); });
}

}  // namespace

ZOT_BENCH_REGISTER(register_deconv) {
    cv::setNumThreads(1);
    for (Size2 z : {zotbench::kSmall, zotbench::kFullHd}) {
        add_fft(z);
        add_lr(z, 2);
    }
}
