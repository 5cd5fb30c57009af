// The two-dimensional FFT against single-precision FFTW plans (made with FFTW_MEASURE before
// timing, one thread) and the two-dimensional DCT against cv::dct, on the same data.
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "harness.h"
#include "zotip.h"

#ifdef ZOT_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

struct Spec {
    std::vector<zot8u> spec, init, work;
    Spec(int ox, int oy, bool real) {
        int s, i, w;
        if (real) zotiFFTGetSize_R_32f(ox, oy, 8, 0, &s, &i, &w);
        else zotiFFTGetSize_C_32fc(ox, oy, 8, 0, &s, &i, &w);
        spec.resize(s);
        init.resize(i + 1);
        work.resize(w);
        if (real) zotiFFTInit_R_32f(ox, oy, 8, 0, spec.data(), init.data());
        else zotiFFTInit_C_32fc(ox, oy, 8, 0, spec.data(), init.data());
    }
    const FftSpec2D* sp() const { return reinterpret_cast<const FftSpec2D*>(spec.data()); }
};

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-4 * scale; }

#ifdef ZOT_HAVE_FFTW
void registerFft(int ox, int oy) {
    const int W = 1 << ox, H = 1 << oy;
    const std::string size = std::to_string(W) + "x" + std::to_string(H);
    {
        struct D {
            Spec s;
            std::vector<float> src, dst;
            float* in;
            fftwf_complex* out;
            fftwf_plan plan;
            int W, H;
            D(int ox, int oy) : s(ox, oy, true), W(1 << ox), H(1 << oy) {
                src.resize(std::size_t(W) * H);
                dst.resize(src.size());
                in = fftwf_alloc_real(src.size());
                out = fftwf_alloc_complex(std::size_t(H) * (W / 2 + 1));
                plan = fftwf_plan_dft_r2c_2d(H, W, in, out, FFTW_MEASURE);
                std::mt19937 rng(1);
                std::uniform_real_distribution<float> u(-1, 1);
                for (float& v : src) v = u(rng);
                std::memcpy(in, src.data(), src.size() * 4);
            }
        };
        auto d = std::make_shared<D>(ox, oy);
        zotbench::pair("FFTFwd_RToPack_32f_C1R", size, std::int64_t(W) * H * 4,
                       [d] { zotiFFTFwd_RToPack_32f_C1R(d->src.data(), d->W * 4, d->dst.data(), d->W * 4, d->s.sp(), d->s.work.data()); },
                       [d] { fftwf_execute(d->plan); },
                       [d] {
                           const double sc = std::sqrt(double(d->W) * d->H);
                           for (int r = 0; r < d->H; r += 7)
                               for (int j = 1; j < d->W / 2; j += 5) {
                                   const fftwf_complex& o = d->out[std::size_t(r) * (d->W / 2 + 1) + j];
                                   const float* row = d->dst.data() + std::size_t(r) * d->W;
                                   if (!near(row[2 * j - 1], o[0], sc) || !near(row[2 * j], o[1], sc)) return false;
                               }
                           return true;
                       });
    }
    {
        struct D {
            Spec s;
            std::vector<Complex32fc> src, dst;
            fftwf_complex *in, *out;
            fftwf_plan plan;
            int W, H;
            D(int ox, int oy) : s(ox, oy, false), W(1 << ox), H(1 << oy) {
                src.resize(std::size_t(W) * H);
                dst.resize(src.size());
                in = fftwf_alloc_complex(src.size());
                out = fftwf_alloc_complex(src.size());
                plan = fftwf_plan_dft_2d(H, W, in, out, FFTW_FORWARD, FFTW_MEASURE);
                std::mt19937 rng(2);
                std::uniform_real_distribution<float> u(-1, 1);
                for (auto& v : src) v = {u(rng), u(rng)};
                std::memcpy(in, src.data(), src.size() * 8);
            }
        };
        auto d = std::make_shared<D>(ox, oy);
        zotbench::pair("FFTFwd_CToC_32fc_C1R", size, std::int64_t(W) * H * 8,
                       [d] { zotiFFTFwd_CToC_32fc_C1R(d->src.data(), d->W * 8, d->dst.data(), d->W * 8, d->s.sp(), d->s.work.data()); },
                       [d] { fftwf_execute(d->plan); },
                       [d] {
                           const double sc = std::sqrt(double(d->W) * d->H);
                           for (std::size_t i = 0; i < d->dst.size(); i += 97)
                               if (!near(d->dst[i].re, d->out[i][0], sc) || !near(d->dst[i].im, d->out[i][1], sc)) return false;
                           return true;
                       });
    }
}
#endif

void registerDct(int W, int H) {
    struct D {
        std::vector<zot8u> spec, init, work;
        cv::Mat src, dst, peer;
        int W, H;
        D(int w, int h) : W(w), H(h) {
            int s, i, b;
            zotiDCTFwdGetSize_32f({W, H}, &s, &i, &b);
            spec.resize(s);
            init.resize(i + 1);
            work.resize(b);
            zotiDCTFwdInit_32f(spec.data(), {W, H}, init.data());
            src.create(H, W, CV_32F);
            cv::randu(src, -1.0, 1.0);
            dst.create(H, W, CV_32F);
            peer.create(H, W, CV_32F);
        }
    };
    auto d = std::make_shared<D>(W, H);
    zotbench::pair("DCTFwd_32f_C1R", std::to_string(W) + "x" + std::to_string(H), std::int64_t(W) * H * 4,
                   [d] {
                       zotiDCTFwd_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->dst.ptr<float>(), int(d->dst.step),
                                          reinterpret_cast<const DctSpec2D*>(d->spec.data()), d->work.data());
                   },
                   [d] { cv::dct(d->src, d->peer); },
                   [d] { return cv::norm(d->dst, d->peer, cv::NORM_INF) <= 1e-4; });
}

}  // namespace

ZOT_BENCH_REGISTER(register_fft) {
    cv::setNumThreads(1);
#ifdef ZOT_HAVE_FFTW
    registerFft(8, 8);
    registerFft(10, 10);
    registerFft(11, 10);
#endif
    registerDct(256, 256);
    registerDct(1920, 1080);
}
