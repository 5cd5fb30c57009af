// The two-dimensional DFT of 1920x1080 images (and a cache-resident 250x250) against
// single-precision FFTW 2-D plans of the same size, made with FFTW_MEASURE before timing, one
// thread: the complex transform and the real transform (packed spectrum against half spectrum).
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

#ifdef ZOT_HAVE_FFTW
struct Spec {
    std::vector<zot8u> spec, init, work;
    Spec(int W, int H, bool real) {
        int s, i, w;
        if (real) zotiDFTGetSize_R_32f({W, H}, 8, 0, &s, &i, &w);
        else zotiDFTGetSize_C_32fc({W, H}, 8, 0, &s, &i, &w);
        spec.resize(s);
        init.resize(i + 1);
        work.resize(w);
        if (real) zotiDFTInit_R_32f({W, H}, 8, 0, spec.data(), init.data());
        else zotiDFTInit_C_32fc({W, H}, 8, 0, spec.data(), init.data());
    }
    const DftSpec2D* sp() const { return reinterpret_cast<const DftSpec2D*>(spec.data()); }
};

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-4 * scale; }

void registerDft(int W, int H) {
    const std::string size = std::to_string(W) + "x" + std::to_string(H);
    {
        struct D {
            Spec s;
            std::vector<float> src, dst;
            float* in;
            fftwf_complex* out;
            fftwf_plan plan;
            int W, H;
            D(int w, int h) : s(w, h, true), W(w), H(h) {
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
        auto d = std::make_shared<D>(W, H);
        zotbench::pair("DFTFwd_RToPack_32f_C1R", size, std::int64_t(W) * H * 4,
                       [d] { zotiDFTFwd_RToPack_32f_C1R(d->src.data(), d->W * 4, d->dst.data(), d->W * 4, d->s.sp(), d->s.work.data()); },
                       [d] { fftwf_execute(d->plan); },
                       [d] {
                           const double sc = std::sqrt(double(d->W) * d->H);
                           for (int r = 0; r < d->H; r += 7)
                               for (int j = 1; 2 * j < d->W - 1; j += 5) {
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
            D(int w, int h) : s(w, h, false), W(w), H(h) {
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
        auto d = std::make_shared<D>(W, H);
        zotbench::pair("DFTFwd_CToC_32fc_C1R", size, std::int64_t(W) * H * 8,
                       [d] { zotiDFTFwd_CToC_32fc_C1R(d->src.data(), d->W * 8, d->dst.data(), d->W * 8, d->s.sp(), d->s.work.data()); },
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

}  // namespace

ZOT_BENCH_REGISTER(register_dft2d) {
    cv::setNumThreads(1);
#ifdef ZOT_HAVE_FFTW
    registerDft(250, 250);
    registerDft(1920, 1080);
#endif
}
