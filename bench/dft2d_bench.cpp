// The two-dimensional DFT of 1920x1080 images (and a cache-resident 250x250, 200x256 whose
// columns of a power of two go through the FFT's batched column kernels, and the short images
// 1920x1, 1920x5 and 1920x12, whose rows are few and columns short) against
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
#include "fftw2d.h"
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

void registerDft(int W, int H) {
    zotbench::fftw2d_pairs<Spec>("DFTFwd_RToPack_32f_C1R", "DFTFwd_CToC_32fc_C1R", W, H,
                                 zotiDFTFwd_RToPack_32f_C1R, zotiDFTFwd_CToC_32fc_C1R);
    zotbench::fftw2d_inverse_pair<Spec>("DFTInv_CToC_32fc_C1R", W, H, zotiDFTInv_CToC_32fc_C1R);
}
#endif

}  // namespace

ZOT_BENCH_REGISTER(register_dft2d) {
    cv::setNumThreads(1);
#ifdef ZOT_HAVE_FFTW
    registerDft(250, 250);
    registerDft(200, 256);
    registerDft(1920, 1080);
    registerDft(1920, 1);
    registerDft(1920, 5);
    registerDft(1920, 12);
#endif
}
