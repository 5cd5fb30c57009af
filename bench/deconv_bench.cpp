// The deconvolutions against their peers and beside the work they are built from, on the same
// images:
//   FFT deconvolution of a W x H region with a k x k kernel, N the least power of two with
//   W + k - 1 <= N and H + k - 1 <= N, against the same deconvolution written on single-precision
//   FFTW as its users write it (the pair): plans of the N x N real transform forward and back
//   made once with FFTW_MEASURE, the regularised reciprocal of the kernel's half spectrum formed
//   once, and per call the region copied to (t, t) of the zero plane (t = k - 1 - (k - 1) / 2, as
//   ours places it), the forward plan, the product with the reciprocal, the inverse plan, and the
//   W x H corner copied out scaled by 1 / N^2; one thread;
//   and against the library's own real two-dimensional FFT of N x N, forward to the packed
//   spectrum and back (a floor: what a real-input deconvolution could at best cost; ours runs
//   complex transforms, as its layout fixes);
//   Lucy-Richardson with n iterations against 2 n calls of cv::filter2D with the same kernel on
//   the region (ours filters the (W + k - 1) x (H + k - 1) grid twice per iteration).
// Agreement first: with a centred delta kernel every deconvolution gives the source back (within
// 1e-5 of its largest value), and the round trip and filters give their input back. The
// timed kernels are a 5 x 5 delta: neither side's cost depends on the kernel's values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

#ifdef ZOT_HAVE_FFTW
#include <fftw3.h>
#endif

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

#ifdef ZOT_HAVE_FFTW
// The FFT deconvolution on FFTW: the N x N plane, zero but for the region at (t, t), its half
// spectrum of N x (N/2 + 1) values, the kernel's reciprocal there and the plane transformed back.
class FftwDeconv {
public:
    FftwDeconv(int N, const std::vector<float>& ker, int k, float thr)
        : N_(N), t_(k - 1 - (k - 1) / 2), half_(std::size_t(N) * (N / 2 + 1)) {
        plane_ = fftwf_alloc_real(std::size_t(N) * N);
        back_ = fftwf_alloc_real(std::size_t(N) * N);
        spec_ = fftwf_alloc_complex(half_);
        recip_ = fftwf_alloc_complex(half_);
        // (measuring overwrites the arrays: they are filled after)
        fwd_ = fftwf_plan_dft_r2c_2d(N, N, plane_, spec_, FFTW_MEASURE);
        inv_ = fftwf_plan_dft_c2r_2d(N, N, spec_, back_, FFTW_MEASURE);
        // The kernel in the top-left corner of the zero plane, its spectrum's parts of magnitude
        // below the threshold dropped; the reciprocal conj(K) / |K|^2 where a part exceeds the
        // threshold and |K|^2 is not 0, else 1.
        std::fill(plane_, plane_ + std::size_t(N) * N, 0.0f);
        for (int r = 0; r < k; ++r)
            for (int c = 0; c < k; ++c) plane_[std::size_t(r) * N + c] = std::fabs(ker[r * k + c]) > thr ? ker[r * k + c] : 0.0f;
        fftwf_execute(fwd_);
        for (std::size_t e = 0; e < half_; ++e) {
            float re = spec_[e][0], im = spec_[e][1];
            if (std::fabs(re) < thr) re = 0.0f;
            if (std::fabs(im) < thr) im = 0.0f;
            const float d = re * re + im * im;
            const bool keep = (std::fabs(re) > thr || std::fabs(im) > thr) && d != 0.0f;
            recip_[e][0] = keep ? re / d : 1.0f;
            recip_[e][1] = keep ? -im / d : 0.0f;
        }
        std::fill(plane_, plane_ + std::size_t(N) * N, 0.0f);
    }
    ~FftwDeconv() {
        fftwf_destroy_plan(fwd_);
        fftwf_destroy_plan(inv_);
        fftwf_free(plane_);
        fftwf_free(back_);
        fftwf_free(spec_);
        fftwf_free(recip_);
    }
    FftwDeconv(const FftwDeconv&) = delete;
    FftwDeconv& operator=(const FftwDeconv&) = delete;

    // The W x H region of src deconvolved to dst (the plane's cells outside the region stay 0:
    // the forward plan keeps its input, the inverse writes back_ alone).
    void run(const cv::Mat& src, cv::Mat& dst) {
        const int W = src.cols, H = src.rows;
        for (int y = 0; y < H; ++y)
            std::memcpy(plane_ + std::size_t(t_ + y) * N_ + t_, src.ptr<float>(y), std::size_t(W) * 4);
        fftwf_execute(fwd_);
        for (std::size_t e = 0; e < half_; ++e) {
            const float a = spec_[e][0], b = spec_[e][1], c = recip_[e][0], d = recip_[e][1];
            spec_[e][0] = a * c - b * d;
            spec_[e][1] = a * d + b * c;
        }
        fftwf_execute(inv_);
        const float scale = 1.0f / (float(N_) * float(N_));
        for (int y = 0; y < H; ++y) {
            const float* b = back_ + std::size_t(y) * N_;
            float* o = dst.ptr<float>(y);
            for (int x = 0; x < W; ++x) o[x] = b[x] * scale;
        }
    }

private:
    int N_, t_;
    std::size_t half_;
    float *plane_, *back_;
    fftwf_complex *spec_, *recip_;
    fftwf_plan fwd_, inv_;
};
#endif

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
#ifdef ZOT_HAVE_FFTW
    struct F {
        cv::Mat ours, peer;
        std::unique_ptr<FftwDeconv> fftw;
    };
    auto f = std::make_shared<F>();
    f->ours = cv::Mat(z.h, z.w, CV_32F, cv::Scalar(2));
    f->peer = cv::Mat(z.h, z.w, CV_32F, cv::Scalar(3));
    f->fftw = std::make_unique<FftwDeconv>(d->N, ker, kK, 0.0f);
    auto oursF = [d, f, z] {
        zotiDeconvFFT_32f_C1R(d->src.ptr<float>(), int(d->src.step), f->ours.ptr<float>(), int(f->ours.step),
                              {z.w, z.h}, reinterpret_cast<DeconvFftSpec*>(d->spec.data()));
    };
    const std::string fftwVariant = std::string(z.name) + "/" + std::to_string(kK) + "x" + std::to_string(kK) +
                                    "/N" + std::to_string(d->N) + "/vs_fftwf_r2c_c2r";
    zotbench::pair("DeconvFFT_32f_C1R", fftwVariant, std::int64_t(z.w) * z.h * 4, oursF,
                   [d, f] { f->fftw->run(d->src, f->peer); },
                   [d, f] { return close(f->ours, d->src) && close(f->peer, d->src); }, zotbench::one_dest(f));
#endif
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
