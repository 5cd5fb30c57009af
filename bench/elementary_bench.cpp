// Scalar elementary functions over an array, one call per element, against the same loop over the
// system math library: exponential, logarithm, power, sine and cosine.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "harness.h"
#include "vector/elementary/elementary.h"

namespace {

constexpr int kN = 4096;

// One side's arguments and results in a block of its own that starts on a page: x, then y, then
// the results. Both sides get a block laid out alike, so that neither side's stores meet its loads
// at another distance than the other's. (With the results of both sides in vectors allocated one
// after the other, the one distance or the other came out of the allocator: the same function on
// both sides measured 1.05 at the first side's buffers, 1.00 in blocks laid out alike.)
template <class T>
struct Side {
    std::shared_ptr<T> block;
    T* x;
    T* y;
    T* out;
};

template <class T>
Side<T> make_side(const std::vector<double>& x, const std::vector<double>& y, T fill) {
    Side<T> s;
    s.block = std::shared_ptr<T>(static_cast<T*>(std::aligned_alloc(4096, 3 * kN * sizeof(T))), std::free);
    s.x = s.block.get();
    s.y = s.x + kN;
    s.out = s.y + kN;
    for (int i = 0; i < kN; ++i) {
        s.x[i] = static_cast<T>(x[i]);
        s.y[i] = static_cast<T>(y[i]);
        s.out[i] = fill;
    }
    return s;
}

// Arguments x in [lo, hi] and y in [ylo, yhi] drawn alternately from one generator, and the two
// sides' blocks (the results filled with 0 and 1 until the sides write them).
template <class T>
struct Pair {
    Side<T> ours, peer;
};

template <class T>
std::shared_ptr<Pair<T>> make(double lo, double hi, double ylo = 0, double yhi = 0) {
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> ux(lo, hi), uy(ylo, yhi);
    std::vector<double> x, y;
    for (int i = 0; i < kN; ++i) {
        x.push_back(ux(g));
        y.push_back(uy(g));
    }
    auto d = std::make_shared<Pair<T>>();
    d->ours = make_side<T>(x, y, T(0));
    d->peer = make_side<T>(x, y, T(1));
    return d;
}

// Both sides within two units in the last place of each other (the two libraries round
// differently in hard cases).
template <class T>
bool close(const T* a, const T* b) {
    for (int i = 0; i < kN; ++i) {
        T d = std::fabs(a[i] - b[i]);
        if (!(d <= 2 * std::fabs(std::nextafter(b[i], a[i]) - b[i]) + 1e-300)) return false;
    }
    return true;
}

void unary(const char* name, const char* variant, double lo, double hi, double (*ours)(double),
           double (*peer)(double)) {
    auto d = make<double>(lo, hi);
    zotbench::pair(
        name, variant, std::int64_t(kN) * 16,
        [d, ours] { const Side<double>& s = d->ours; for (int i = 0; i < kN; ++i) s.out[i] = ours(s.x[i]); },
        [d, peer] { const Side<double>& s = d->peer; for (int i = 0; i < kN; ++i) s.out[i] = peer(s.x[i]); },
        [d] { return close(d->ours.out, d->peer.out); });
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
        auto d = make<float>(-80, 80);
        zotbench::pair(
            "ExpOneF", "4096 floats in [-80, 80]", std::int64_t(kN) * 8,
            [d] { const Side<float>& s = d->ours; for (int i = 0; i < kN; ++i) s.out[i] = zot::exp_one_f(s.x[i]); },
            [d] { const Side<float>& s = d->peer; for (int i = 0; i < kN; ++i) s.out[i] = sys_expf(s.x[i]); },
            [d] { return close(d->ours.out, d->peer.out); });
    }
    {
        auto d = make<double>(0.01, 10, -30, 30);
        zotbench::pair(
            "PowOne", "4096 doubles, x in [0.01, 10], y in [-30, 30]", std::int64_t(kN) * 24,
            [d] { const Side<double>& s = d->ours; for (int i = 0; i < kN; ++i) s.out[i] = zot::pow_one(s.x[i], s.y[i]); },
            [d] { const Side<double>& s = d->peer; for (int i = 0; i < kN; ++i) s.out[i] = std::pow(s.x[i], s.y[i]); },
            [d] { return close(d->ours.out, d->peer.out); });
    }
}

}  // namespace
