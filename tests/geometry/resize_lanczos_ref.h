// The Lanczos weights of one resize axis as the rule states them, for the resize tests' per-pixel
// references: per position x = (i + 0.5) srcLen / dstLen - 0.5 (reduced lengths, one fused
// multiply-subtract in double), centre floor(x), fraction t = x - floor(x) rounded to float; the
// 2L taps at d0 = -(L - 1) - t, dk = d0 + k (float) weigh the tabulated kernel sinc(x) sinc(x / L)
// (steps of 1/200 for L = 2, 1/100 for L = 3, each value computed in double and rounded to
// float) interpolated linearly, normalised by the refined 14-bit reciprocal of their sum, with
// results below the normal range flushed to zero; and the exact normalised filter in double.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "geometry/resize_tests.h"

namespace zt {

constexpr double kPi = 3.14159265358979323846;

inline double lanczos_exact(double x, int m) {
    if (x == 0) return 1;
    if (std::fabs(x) >= m) return 0;
    return std::sin(kPi * x) / (kPi * x) * (std::sin(kPi * x / m) / (kPi * x / m));
}

inline std::vector<float> table(int m) {
    const int step = m == 2 ? 200 : 100;
    std::vector<float> t(404, 0.0f);
    for (int j = 0; j <= m * step; ++j) t[j] = float(lanczos_exact(double(j) / step, m));
    return t;
}

// Flush-to-zero while the weights are formed, as the rule states.
struct Ftz {
    unsigned saved = _mm_getcsr();
    Ftz() { _mm_setcsr(saved | 0x8800u); }
    ~Ftz() { _mm_setcsr(saved); }
};

struct AxisRef {
    int L;
    std::vector<int64_t> idx;
    std::vector<float> w;       // 2L per position, as tabulated
    std::vector<double> exact;  // 2L per position, the exact normalised filter at the exact distances
    AxisRef(int64_t src, int64_t dst, int lobes) : L(lobes) {
        Ftz ftz;
        const std::vector<float> tbl = table(L);
        const float step = L == 2 ? 200.0f : 100.0f, m = float(L);
        const zt::CentreMap centre(src, dst);
        for (int64_t i = 0; i < dst; ++i) {
            const double x = centre(i);
            const double f = std::floor(x);
            idx.push_back(int64_t(f));
            const float t = float(x - f);
            const float d0 = -float(L - 1) - t;
            float wk[6] = {};
            for (int k = 0; k < 2 * L; ++k) {
                const float d = d0 + float(k);
                wk[k] = 0.0f;
                if (-m < d && d < m) {
                    const float a = std::fabs(d);
                    const int j = int(a * step);
                    const float fr = std::fmaf(a, step, -float(j));
                    wk[k] = std::fmaf(fr, tbl[j + 1] - tbl[j], tbl[j]);
                }
            }
            float sum = wk[0];
            for (int k = 1; k < 2 * L; ++k) sum += wk[k];
            const float r0 = _mm_cvtss_f32(_mm_rcp14_ss(_mm_setzero_ps(), _mm_set_ss(sum)));
            const float p = r0 * sum;
            const float rr = L == 2 ? std::fmaf(-r0, p, r0 + r0) : (r0 + r0) - p * r0;
            double es = 0;
            for (int k = 0; k < 2 * L; ++k) es += lanczos_exact(-(L - 1) - (x - f) + k, L);
            for (int k = 0; k < 2 * L; ++k) {
                w.push_back(wk[k] * rr);
                exact.push_back(lanczos_exact(-(L - 1) - (x - f) + k, L) / es);
            }
        }
    }
};

inline float chain(const float* w, const float* v, int K) {
    float p = w[0] * v[0];
    for (int k = 1; k < K; ++k) p = std::fmaf(w[k], v[k], p);
    return p;
}

}  // namespace zt
