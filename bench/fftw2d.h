// The two-dimensional transforms against single-precision FFTW 2-D plans of the same size, made
// with FFTW_MEASURE before timing, one thread, on the same data: the real transform (packed
// spectrum against half spectrum) and the complex transform, forward and inverse. Spec(W, H, real) sizes and
// initialises the library's specification and work buffer; sp() gives the specification.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <fftw3.h>

#include "harness.h"
#include "zotip.h"

namespace zotbench {

// Both sides' images start on a 64-byte line, as the peer's own allocator places its buffers
// and as the library's allocators place an image's rows. The C library's malloc behind a plain
// vector gives large blocks 16 bytes past a line, which costs the 1,920-value transform, whose
// stages run in its destination, about a tenth of its time: the pair would time the placement.
template <class T>
struct LineAlloc {
    using value_type = T;
    LineAlloc() = default;
    template <class U>
    LineAlloc(const LineAlloc<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(64)); }
    template <class U>
    bool operator==(const LineAlloc<U>&) const { return true; }
};
template <class T>
using Lines = std::vector<T, LineAlloc<T>>;

inline bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-4 * scale; }

// The complex transform against FFTW's plan in the direction `sign` (neither side scales: the
// specification is made without division).
template <class Spec, class Complex>
void fftw2d_complex_pair(const std::string& name, int W, int H, Complex complex, int sign) {
    struct D {
        Spec s;
        Lines<Complex32fc> src, dst;
        fftwf_complex *in, *out;
        fftwf_plan plan;
        int W, H;
        D(int w, int h, int sign) : s(w, h, false), W(w), H(h) {
            src.resize(std::size_t(W) * H);
            dst.resize(src.size());
            in = fftwf_alloc_complex(src.size());
            out = fftwf_alloc_complex(src.size());
            plan = fftwf_plan_dft_2d(H, W, in, out, sign, FFTW_MEASURE);
            std::mt19937 rng(sign == FFTW_FORWARD ? 2 : 3);
            std::uniform_real_distribution<float> u(-1, 1);
            for (auto& v : src) v = {u(rng), u(rng)};
            std::memcpy(in, src.data(), src.size() * 8);
        }
    };
    auto d = std::make_shared<D>(W, H, sign);
    zotbench::pair(name, std::to_string(W) + "x" + std::to_string(H), std::int64_t(W) * H * 8,
                   [d, complex] { complex(d->src.data(), d->W * 8, d->dst.data(), d->W * 8, d->s.sp(), d->s.work.data()); },
                   [d] { fftwf_execute(d->plan); },
                   [d] {
                       const double sc = std::sqrt(double(d->W) * d->H);
                       for (std::size_t i = 0; i < d->dst.size(); i += 97)
                           if (!near(d->dst[i].re, d->out[i][0], sc) || !near(d->dst[i].im, d->out[i][1], sc)) return false;
                       return true;
                   });
}

// The inverse complex transform against FFTW's backward plan.
template <class Spec, class ComplexInv>
void fftw2d_inverse_pair(const std::string& name, int W, int H, ComplexInv complexInv) {
    fftw2d_complex_pair<Spec>(name, W, H, complexInv, FFTW_BACKWARD);
}

template <class Spec, class RealFwd, class ComplexFwd>
void fftw2d_pairs(const std::string& realName, const std::string& complexName, int W, int H,
                  RealFwd realFwd, ComplexFwd complexFwd) {
    const std::string size = std::to_string(W) + "x" + std::to_string(H);
    {
        struct D {
            Spec s;
            Lines<float> src, dst;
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
        zotbench::pair(realName, size, std::int64_t(W) * H * 4,
                       [d, realFwd] { realFwd(d->src.data(), d->W * 4, d->dst.data(), d->W * 4, d->s.sp(), d->s.work.data()); },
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
    fftw2d_complex_pair<Spec>(complexName, W, H, complexFwd, FFTW_FORWARD);
}

}  // namespace zotbench
