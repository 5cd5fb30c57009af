// Vector math: exponential, logarithm, sine, cosine and arctangent of float arrays per accuracy
// class, against the system's libm loop and, for exp and log, OpenCV's cv::exp and cv::log.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <random>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "vector/vecmath/vecmath.h"

namespace {

// The destinations are rows of matrices, so that the peer's can be pointed at ours for timing.
struct Data {
    // Only the Atan2 pair reads b, as its second argument; the other functions take a alone.
    std::vector<float> a, b;
    cv::Mat ours, peer;  // 1 x n, CV_32F
    Data(int n, float lo, float hi, unsigned seed) : a(n), b(n), ours(1, n, CV_32F), peer(1, n, CV_32F) {
        std::mt19937 g(seed);
        std::uniform_real_distribution<float> u(lo, hi);
        // a and b are drawn in turn from one seeded generator, so for equal seed and range a
        // shorter array holds the first elements of a longer one.
        for (int i = 0; i < n; ++i) a[i] = u(g), b[i] = u(g);
    }
};

bool close(const cv::Mat& x, const cv::Mat& y, float tol) {
    const float *p = x.ptr<float>(), *q = y.ptr<float>();
    for (int i = 0; i < x.cols; ++i)
        if (!(std::fabs(p[i] - q[i]) <= tol * (1.0f + std::fabs(q[i])))) return false;
    return true;
}

// The class index c selects from kCls, kTol and the zot::vm tables alike, so all must keep the
// order LA, HA, EP.
const char* kCls[3] = {"LA", "HA", "EP"};
const float kTol[3] = {1e-5f, 1e-6f, 1e-3f};
const struct { int n; const char* name; } kSizes[] = {{1920 * 1080, "1920x1080"}, {8192, "8192"}};

template <class Ours, class Peer>
void one(const char* fam, const char* peername, int cls, int n, const char* size, float lo, float hi,
         Ours ours, Peer peer) {
    // The lambdas share ownership of d, which keeps the arrays alive after this function returns.
    // The fixed seed gives the libm and OpenCV pairs of one function the same inputs.
    auto d = std::make_shared<Data>(n, lo, hi, 7);
    std::string variant = std::string(size) + "/" + kCls[cls] + "/vs_" + peername;
    zotbench::pair(fam, variant, static_cast<std::int64_t>(n) * 8,
                   [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d, cls, peername] {
                       // cv::exp and cv::log keep about 20 bits
                       float tol = std::strcmp(peername, "opencv") ? kTol[cls] : std::max(kTol[cls], 1e-5f);
                       // This reads both destinations as they stand and runs neither side. Against
                       // OpenCV, HA is widened from 1e-6 to 1e-5, while EP keeps 1e-3.
                       return close(d->ours, d->peer, tol);
                   }, zotbench::one_dest(d));
}

}  // namespace

ZOT_BENCH_REGISTER(register_vecmath) {
    for (const auto& sz : kSizes) {
        const int n = sz.n;
        for (int c = 0; c < 3; ++c) {
            auto k = zot::vm::exp_table[c];
            auto ours = [k, n](Data& d) { k(d.a.data(), d.ours.ptr<float>(), n); };
            // Within -80 .. 80 the results run from about 1.8e-35 to 5.5e34, so they stay finite
            // and normal in single precision.
            one("Exp_32f", "libm", c, n, sz.name, -80.0f, 80.0f, ours, [n](Data& d) {
                // The pointer is fetched on each call because the peer matrix may have been
                // pointed at another buffer since.
                float* o = d.peer.ptr<float>();
                for (int i = 0; i < n; ++i) o[i] = expf(d.a[i]);
            });
            one("Exp_32f", "opencv", c, n, sz.name, -80.0f, 80.0f, ours, [n](Data& d) {
                cv::Mat s(1, n, CV_32F, d.a.data());
                // d.peer already has the size and type of s, so OpenCV writes into its present
                // buffer instead of allocating one.
                cv::exp(s, d.peer);
            });
            auto kl = zot::vm::ln_table[c];
            auto oursl = [kl, n](Data& d) { kl(d.a.data(), d.ours.ptr<float>(), n); };
            // The positive lower limit keeps the logarithm finite.
            one("Ln_32f", "libm", c, n, sz.name, 1e-6f, 1e6f, oursl, [n](Data& d) {
                float* o = d.peer.ptr<float>();
                for (int i = 0; i < n; ++i) o[i] = logf(d.a[i]);
            });
            one("Ln_32f", "opencv", c, n, sz.name, 1e-6f, 1e6f, oursl, [n](Data& d) {
                cv::Mat s(1, n, CV_32F, d.a.data());
                cv::log(s, d.peer);
            });
            auto ks = zot::vm::sin_table[c];
            // This range spans about 16 periods on each side of zero, so arguments need reduction.
            one("Sin_32f", "libm", c, n, sz.name, -100.0f, 100.0f,
                [ks, n](Data& d) { ks(d.a.data(), d.ours.ptr<float>(), n); },
                [n](Data& d) {
                    float* o = d.peer.ptr<float>();
                    for (int i = 0; i < n; ++i) o[i] = sinf(d.a[i]);
                });
            auto kc = zot::vm::cos_table[c];
            one("Cos_32f", "libm", c, n, sz.name, -100.0f, 100.0f,
                [kc, n](Data& d) { kc(d.a.data(), d.ours.ptr<float>(), n); },
                [n](Data& d) {
                    float* o = d.peer.ptr<float>();
                    for (int i = 0; i < n; ++i) o[i] = cosf(d.a[i]);
                });
            auto ka = zot::vm::atan2_table[c];
            one("Atan2_32f", "libm", c, n, sz.name, -100.0f, 100.0f,
                [ka, n](Data& d) { ka(d.a.data(), d.b.data(), d.ours.ptr<float>(), n); },
                [n](Data& d) {
                    float* o = d.peer.ptr<float>();
                    // a is the ordinate and b the abscissa; both take either sign, so all four
                    // quadrants occur.
                    for (int i = 0; i < n; ++i) o[i] = atan2f(d.a[i], d.b[i]);
                });
        }
    }
}
