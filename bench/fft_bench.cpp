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
#include "mats.h"
#include "zotip.h"

#ifdef ZOT_HAVE_FFTW
#include "fftw2d.h"
#endif

namespace {

// Owns the byte buffers of one transform for the pair templates in fftw2d.h, which construct it as
// Spec(w, h, real) and read only sp() and work when timing. The library call then receives
// pointers into these vectors, so they must not be resized afterwards.
struct Spec {
    std::vector<zot8u> spec, init, work;
    // W and H are powers of two.
    Spec(int W, int H, bool real) {
        // The library takes base-two orders, so each loop finds the smallest order whose power
        // reaches the side: W = 64 stops at ox = 6. A side of 100 would give 7, a specification
        // for 128, hence the precondition above.
        int ox = 0, oy = 0;
        while ((1 << ox) < W) ++ox;
        while ((1 << oy) < H) ++oy;
        int s, i, w;
        // The size query and the initialisation below must get the same orders, flags and real or
        // complex choice, because the buffers are sized for exactly that combination.
        if (real) zotiFFTGetSize_R_32f(ox, oy, 8, 0, &s, &i, &w);
        else zotiFFTGetSize_C_32fc(ox, oy, 8, 0, &s, &i, &w);
        spec.resize(s);
        // The extra byte keeps the vector non-empty when the query reports zero, so data() still
        // points at storage.
        init.resize(i + 1);
        work.resize(w);
        if (real) zotiFFTInit_R_32f(ox, oy, 8, 0, spec.data(), init.data());
        else zotiFFTInit_C_32fc(ox, oy, 8, 0, spec.data(), init.data());
    }
    const FftSpec2D* sp() const { return reinterpret_cast<const FftSpec2D*>(spec.data()); }
};


#ifdef ZOT_HAVE_FFTW
// Takes orders, not sizes: (11, 10) registers 2048x1024.
void registerFft(int ox, int oy) {
    zotbench::fftw2d_pairs<Spec>("FFTFwd_RToPack_32f_C1R", "FFTFwd_CToC_32fc_C1R", 1 << ox, 1 << oy,
                                 zotiFFTFwd_RToPack_32f_C1R, zotiFFTFwd_CToC_32fc_C1R);
    zotbench::fftw2d_inverse_pair<Spec>("FFTInv_CToC_32fc_C1R", 1 << ox, 1 << oy, zotiFFTInv_CToC_32fc_C1R);
}
#endif

// The forward or the inverse two-dimensional DCT against cv::dct in the same direction.
void registerDct(int W, int H, bool inverse) {
    // Everything one DCT pair needs. The timed lambdas share it through a shared_ptr, so it
    // outlives registerDct.
    struct D {
        std::vector<zot8u> spec, init, work;
        cv::Mat src, dst, peer;
        int W, H;
        D(int w, int h, bool inverse) : W(w), H(h) {
            int s, i, b;
            (inverse ? zotiDCTInvGetSize_32f : zotiDCTFwdGetSize_32f)({W, H}, &s, &i, &b);
            spec.resize(s);
            init.resize(i + 1);
            work.resize(b);
            (inverse ? zotiDCTInvInit_32f : zotiDCTFwdInit_32f)(spec.data(), {W, H}, init.data());
            src.create(H, W, CV_32F);
            cv::randu(src, -1.0, 1.0);
            dst.create(H, W, CV_32F);
            peer.create(H, W, CV_32F);
        }
    };
    auto d = std::make_shared<D>(W, H, inverse);
    zotbench::pair(inverse ? "DCTInv_32f_C1R" : "DCTFwd_32f_C1R", std::to_string(W) + "x" + std::to_string(H),
                   std::int64_t(W) * H * 4,
                   [d, inverse] {
                       (inverse ? zotiDCTInv_32f_C1R : zotiDCTFwd_32f_C1R)(
                           d->src.ptr<float>(), int(d->src.step), d->dst.ptr<float>(), int(d->dst.step),
                           reinterpret_cast<const DctSpec2D*>(d->spec.data()), d->work.data());
                   },
                   [d, inverse] { cv::dct(d->src, d->peer, inverse ? cv::DCT_INVERSE : 0); },
                   [d] { return cv::norm(d->dst, d->peer, cv::NORM_INF) <= 1e-4; },
                   zotbench::one_dest(d, &D::dst, &D::peer));
}

}  // namespace

ZOT_BENCH_REGISTER(register_fft) {
    cv::setNumThreads(1);
#ifdef ZOT_HAVE_FFTW
    registerFft(6, 6);  // the blocks of template matching with 16x16 and 64x64 templates
    registerFft(7, 7);
    registerFft(8, 8);
    registerFft(10, 10);
    registerFft(11, 10);
#endif
    // The DCT takes its size directly rather than as orders, so 1920x1080 can be measured although
    // neither side is a power of two.
    for (bool inverse : {false, true}) {
        registerDct(256, 256, inverse);
        registerDct(1920, 1080, inverse);
    }
}
