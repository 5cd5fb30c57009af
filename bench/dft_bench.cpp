// The one-dimensional DFT of any length against FFTW (single precision, one thread, plans made
// before timing): complex forward and real forward to the Pack layout, at lengths of the
// prime-factor method (60, 1000, 1080, 1920), a power of two (1024) and primes of the direct
// method (47) and of the chirp convolution (4093, 1009).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "transform/dft/dft.h"

#ifdef ZOT_HAVE_FFTW
#include <fftw3.h>

namespace {

namespace d = zot::dft;

// Owns the memory of one prepared transform. block and wp point into the two vectors, so resizing
// either vector after construction would leave them dangling.
struct Spec {
    std::vector<std::uint8_t> spec, work;
    const std::uint8_t* block;
    std::uint8_t* wp;
    Spec(bool real, int n) {
        int s, i, w;
        d::get_size(real, n, 8, 0, &s, &i, &w);
        spec.resize(s);
        // The added 64 bytes also keep the vector non-empty, and its pointer usable, when the
        // reported work size is 0.
        work.resize(w + 64);
        // This buffer lives only through the constructor; the later transform calls receive just
        // block and wp.
        std::vector<std::uint8_t> init(i + 64);
        d::init(real, n, 8, 0, spec.data(), init.data());
        block = spec.data();
        wp = work.data();
    }
};

// The allowed error scales with the largest magnitude in b, not with each element, so bins near
// zero are not held to their own tiny size. The added 1 keeps the bound above zero for an all-zero
// b. A peak of 40 allows 1e-4 * 41 = 0.0041.
bool close(const float* a, const float* b, std::int64_t n) {
    double norm = 0, worst = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        norm = std::max(norm, double(std::fabs(b[k])));
        worst = std::max(worst, double(std::fabs(a[k] - b[k])));
    }
    return worst <= 1e-4 * (1 + norm);
}

// Complex values are stored as interleaved real and imaginary floats, hence 2 * n floats per
// array. Both sides read the same input and write separate outputs.
struct Complex {
    int n;
    Spec ours;
    float *in, *out, *peer;
    fftwf_plan plan;
    explicit Complex(int len) : n(len), ours(false, len) {
        in = fftwf_alloc_real(2 * n);
        out = fftwf_alloc_real(2 * n);
        peer = fftwf_alloc_real(2 * n);
        // Planning with FFTW_MEASURE overwrites its arrays, so the input must be filled after this
        // call. Filling it earlier would lose the data.
        plan = fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(in),
                                 reinterpret_cast<fftwf_complex*>(peer), FFTW_FORWARD, FFTW_MEASURE);
        // Seeding with the length gives each length the same input on every run.
        std::mt19937 g(n);
        std::uniform_real_distribution<float> u(-1, 1);
        for (int k = 0; k < 2 * n; ++k) in[k] = u(g);
    }
    ~Complex() {
        fftwf_destroy_plan(plan);
        fftwf_free(in);
        fftwf_free(out);
        fftwf_free(peer);
    }
    void run_ours() {
        d::fwd_c(reinterpret_cast<const Complex32fc*>(in), reinterpret_cast<Complex32fc*>(out),
                 ours.block, ours.wp);
    }
    void run_peer() { fftwf_execute(plan); }
    bool agree() const { return close(out, peer, 2 * std::int64_t(n)); }
};

// Our side writes n packed floats while the peer writes a half spectrum, so pack holds the peer's
// result rearranged into our layout for comparison.
struct Real {
    int n;
    Spec ours;
    float *in, *out, *peer, *pack;
    fftwf_plan plan;
    explicit Real(int len) : n(len), ours(true, len) {
        in = fftwf_alloc_real(n);
        out = fftwf_alloc_real(n);
        // A real transform has n / 2 + 1 distinct bins of two floats: 24 bins for n = 47, 31 for n
        // = 60.
        peer = fftwf_alloc_real(2 * (n / 2 + 1));
        pack = fftwf_alloc_real(n);
        plan = fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<fftwf_complex*>(peer), FFTW_MEASURE);
        std::mt19937 g(n);
        std::uniform_real_distribution<float> u(-1, 1);
        for (int k = 0; k < n; ++k) in[k] = u(g);
    }
    ~Real() {
        fftwf_destroy_plan(plan);
        fftwf_free(in);
        fftwf_free(out);
        fftwf_free(peer);
        fftwf_free(pack);
    }
    void run_ours() { d::fwd_r(in, out, ours.block, ours.wp); }
    void run_peer() { fftwf_execute(plan); }
    bool agree() {
        pack[0] = peer[0];
        // Bin k moves from peer[2k], peer[2k + 1] to pack[2k - 1], pack[2k], because the packed
        // layout drops the zero imaginary part of bin 0. For n = 47, bins 1 to 23 fill pack[1] to
        // pack[46].
        for (int k = 1; 2 * k < n; ++k) pack[2 * k - 1] = peer[2 * k], pack[2 * k] = peer[2 * k + 1];
        // An even length has one more purely real bin at n / 2. For n = 60 it is peer[60] and goes
        // to pack[59].
        if (n % 2 == 0) pack[n - 1] = peer[n];
        return close(out, pack, n);
    }
};

}  // namespace

ZOT_BENCH_REGISTER(register_dft) {
    for (int n : {47, 60, 1000, 1009, 1024, 1080, 1920, 4093}) {
        auto c = std::make_shared<Complex>(n);
        // The size counts the input only: 8 bytes per complex sample here, 4 per real sample
        // below.
        zotbench::pair("DFTFwd_CToC_32fc", std::to_string(n) + "/vs_fftw", 8 * std::int64_t(n),
                       [c] { c->run_ours(); }, [c] { c->run_peer(); },
                       [c] { return c->agree(); });
        auto r = std::make_shared<Real>(n);
        zotbench::pair("DFTFwd_RToPack_32f", std::to_string(n) + "/vs_fftw", 4 * std::int64_t(n),
                       [r] { r->run_ours(); }, [r] { r->run_peer(); },
                       [r] { return r->agree(); });
    }
}

#endif
