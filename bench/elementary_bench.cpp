// Scalar elementary functions over an array, one call per element, against the same loop over the
// system math library: exponential, logarithm, power, sine and cosine.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "harness.h"
#include "vector/elementary/elementary.h"

namespace {

constexpr int kN = 4096;

struct Data {
    std::vector<double> x, y, ours, peer;
    std::vector<float> xf, oursf, peerf;
};

std::shared_ptr<Data> make(double lo, double hi, double ylo = 0, double yhi = 0) {
    auto d = std::make_shared<Data>();
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> ux(lo, hi), uy(ylo, yhi);
    for (int i = 0; i < kN; ++i) {
        d->x.push_back(ux(g));
        d->y.push_back(uy(g));
        d->xf.push_back(static_cast<float>(d->x.back()));
    }
    d->ours.assign(kN, 0);
    d->peer.assign(kN, 1);
    d->oursf.assign(kN, 0);
    d->peerf.assign(kN, 1);
    return d;
}

// Both sides within two units in the last place of each other (the two libraries round
// differently in hard cases).
template <class T>
bool close(const std::vector<T>& a, const std::vector<T>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        T d = std::fabs(a[i] - b[i]);
        if (!(d <= 2 * std::fabs(std::nextafter(b[i], a[i]) - b[i]) + 1e-300)) return false;
    }
    return true;
}

void unary(const char* name, const char* variant, double lo, double hi, double (*ours)(double),
           double (*peer)(double)) {
    auto d = make(lo, hi);
    zotbench::pair(
        name, variant, std::int64_t(kN) * 16,
        [d, ours] { for (int i = 0; i < kN; ++i) d->ours[i] = ours(d->x[i]); },
        [d, peer] { for (int i = 0; i < kN; ++i) d->peer[i] = peer(d->x[i]); },
        [d] { return close(d->ours, d->peer); });
}

double sys_exp(double x) { return std::exp(x); }
double sys_log(double x) { return std::log(x); }
double sys_sin(double x) { return std::sin(x); }
double sys_cos(double x) { return std::cos(x); }
float sys_expf(float x) { return std::exp(x); }

ZOT_BENCH_REGISTER(register_elementary) {
    unary("ExpOne", "4096 doubles in [-700, 700]", -700, 700, zot::exp_one, sys_exp);
    unary("LogOne", "4096 doubles in (0, 1e300]", 1e-300, 1e300, zot::log_one, sys_log);
    unary("SinOne", "4096 doubles in [-100, 100]", -100, 100, zot::sin_one, sys_sin);
    unary("CosOne", "4096 doubles in [-100, 100]", -100, 100, zot::cos_one, sys_cos);
    unary("SinOne", "4096 doubles in [1e5, 1e9]", 1e5, 1e9, zot::sin_one, sys_sin);
    unary("CosOne", "4096 doubles in [1e10, 1e300]", 1e10, 1e300, zot::cos_one, sys_cos);
    {
        auto d = make(-80, 80);
        zotbench::pair(
            "ExpOneF", "4096 floats in [-80, 80]", std::int64_t(kN) * 8,
            [d] { for (int i = 0; i < kN; ++i) d->oursf[i] = zot::exp_one_f(d->xf[i]); },
            [d] { for (int i = 0; i < kN; ++i) d->peerf[i] = sys_expf(d->xf[i]); },
            [d] { return close(d->oursf, d->peerf); });
    }
    {
        auto d = make(0.01, 10, -30, 30);
        zotbench::pair(
            "PowOne", "4096 doubles, x in [0.01, 10], y in [-30, 30]", std::int64_t(kN) * 24,
            [d] { for (int i = 0; i < kN; ++i) d->ours[i] = zot::pow_one(d->x[i], d->y[i]); },
            [d] { for (int i = 0; i < kN; ++i) d->peer[i] = std::pow(d->x[i], d->y[i]); },
            [d] { return close(d->ours, d->peer); });
    }
}

}  // namespace
