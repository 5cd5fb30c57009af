// Test images, noise and windows. The peers compute other functions of the same shape, so the pairs
// compare time only and check what the two sides share:
//   - the separable Hamming and Bartlett windows against cv::createHanningWindow followed by
//     cv::multiply (a raised cosine of another period, 0 at the edges): the weights lie in [0, 1],
//     so the results keep the sign of the source, do not exceed it and are near it at the centre;
//   - uniform and Gaussian noise against cv::randu and cv::randn into a noise image followed by
//     cv::add in place: both add noise with the requested range or mean and deviation, checked on
//     the mean and spread of the added values;
//   - the radial windows, the Jaehne image and the ramps against a memcpy of the bytes they write
//     (the check: the result holds the function's value at a few pixels).
// Sizes: a cache-resident 256x256 and 1920x1080; one thread.
#include <cmath>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};

std::string variant(const Size2& s, const char* what) { return std::string(s.name) + "/" + what; }

struct WinData {
    cv::Mat src, ours, peer, win;
    std::vector<zot8u> buf;
};

bool window_shape(const cv::Mat& src, const cv::Mat& out) {
    for (int y = 0; y < src.rows; ++y)
        for (int x = 0; x < src.cols; ++x) {
            const float s = src.at<float>(y, x), o = out.at<float>(y, x);
            if (!(std::fabs(o) <= std::fabs(s)) || (o != 0 && std::signbit(o) != std::signbit(s))) return false;
        }
    const int cx = src.cols / 2, cy = src.rows / 2;
    return std::fabs(out.at<float>(cy, cx) - src.at<float>(cy, cx)) <= 0.01 * std::fabs(src.at<float>(cy, cx));
}

void windows() {
    for (const Size2& s : kSizes) {
        auto d = std::make_shared<WinData>();
        d->src = zotbench::random_mat(s.w, s.h, CV_32F, -100, 100);
        d->ours = cv::Mat::zeros(s.h, s.w, CV_32F);
        d->peer = cv::Mat::zeros(s.h, s.w, CV_32F);
        int n = 0;
        zotiWinHammingSepGetBufferSize(13, {s.w, s.h}, &n);
        d->buf.resize(n);
        auto ours = [d] {
            zotiWinHammingSep_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->ours.ptr<float>(), int(d->ours.step),
                                      {d->src.cols, d->src.rows}, d->buf.data());
        };
        auto hann = [](WinData& w) {
            cv::createHanningWindow(w.win, w.src.size(), CV_32F);
            cv::multiply(w.src, w.win, w.peer);
        };
        auto peer = [d, hann] { hann(*d); };
        zotbench::pair("WinHammingSep_32f_C1R", variant(s, "createHanningWindow+multiply"), std::int64_t(8) * s.w * s.h,
                       ours, peer, [d, ours, peer] {
                           ours();
                           peer();
                           return window_shape(d->src, d->ours) && window_shape(d->src, d->peer);
                       }, zotbench::one_dest(d));
        // The separable Bartlett window (a triangle in each direction, 0 at the edges) against the
        // same peer: the same shape checks hold for it.
        int nb = 0;
        zotiWinBartlettSepGetBufferSize(13, {s.w, s.h}, &nb);
        auto db = std::make_shared<WinData>(*d);
        // Matrices of their own (assigning zeros to the copied headers would write d's).
        db->ours = cv::Mat(s.h, s.w, CV_32F, cv::Scalar(0));
        db->peer = cv::Mat(s.h, s.w, CV_32F, cv::Scalar(0));
        db->buf.resize(nb);
        auto bsep = [db] {
            zotiWinBartlettSep_32f_C1R(db->src.ptr<float>(), int(db->src.step), db->ours.ptr<float>(), int(db->ours.step),
                                       {db->src.cols, db->src.rows}, db->buf.data());
        };
        zotbench::pair("WinBartlettSep_32f_C1R", variant(s, "createHanningWindow+multiply"), std::int64_t(8) * s.w * s.h,
                       bsep, [db, hann] { hann(*db); }, [db, bsep] {
                           bsep();
                           return window_shape(db->src, db->ours);
                       }, zotbench::one_dest(db));
        // The radial forms against a copy of the bytes they read and write.
        auto radial = [d] {
            zotiWinHamming_32f_C1R(d->src.ptr<float>(), int(d->src.step), d->ours.ptr<float>(), int(d->ours.step),
                                   {d->src.cols, d->src.rows}, d->buf.data());
        };
        // On d's destination, one since the first pair agreed.
        auto copy = [d] { std::memcpy(d->peer.data, d->src.data, d->src.total() * 4); };
        zotbench::pair("WinHamming_32f_C1R", variant(s, "memcpy"), std::int64_t(8) * s.w * s.h, radial, copy,
                       [d, radial] {
                           radial();
                           return window_shape(d->src, d->ours);
                       });
        auto d8 = std::make_shared<WinData>(*d);
        d8->src = zotbench::random_mat(s.w, s.h, CV_8U, 0, 256);
        d8->ours = cv::Mat::zeros(s.h, s.w, CV_8U);
        d8->peer = cv::Mat::zeros(s.h, s.w, CV_8U);
        auto bart = [d8] {
            zotiWinBartlett_8u_C1R(d8->src.data, int(d8->src.step), d8->ours.data, int(d8->ours.step),
                                   {d8->src.cols, d8->src.rows}, d8->buf.data());
        };
        zotbench::pair("WinBartlett_8u_C1R", variant(s, "memcpy"), std::int64_t(2) * s.w * s.h, bart,
                       [d8] { std::memcpy(d8->peer.data, d8->src.data, d8->src.total()); },
                       [d8, bart] {
                           bart();
                           const int cx = d8->src.cols / 2, cy = d8->src.rows / 2;
                           const int o = d8->ours.at<zot8u>(cy, cx), in = d8->src.at<zot8u>(cy, cx);
                           return d8->ours.at<zot8u>(0, 0) == 0 && o <= in && o >= 0.97 * in - 1;
                       }, zotbench::one_dest(d8));
    }
}

struct NoiseData {
    cv::Mat base, ours, peer, noise;
    unsigned seed = 1;
};

// Mean and standard deviation of b - a over the image.
void moments(const cv::Mat& a, const cv::Mat& b, double* mean, double* sd) {
    cv::Mat d;
    cv::subtract(b, a, d, cv::noArray(), CV_64F);
    cv::Scalar m, s;
    cv::meanStdDev(d, m, s);
    *mean = m[0];
    *sd = s[0];
}

void noise() {
    for (const Size2& s : kSizes) {
        auto d = std::make_shared<NoiseData>();
        d->base = cv::Mat(s.h, s.w, CV_8U, cv::Scalar(100));
        d->ours = d->base.clone();
        d->peer = d->base.clone();
        d->noise.create(s.h, s.w, CV_8U);
        auto ours = [d] { zotiAddRandUniform_8u_C1IR(d->ours.data, int(d->ours.step), {d->ours.cols, d->ours.rows}, 0, 40, &d->seed); };
        auto peer = [d] {
            cv::randu(d->noise, cv::Scalar(0), cv::Scalar(41));
            cv::add(d->peer, d->noise, d->peer);
        };
        zotbench::pair("AddRandUniform_8u_C1IR", variant(s, "randu+add"), std::int64_t(s.w) * s.h, ours, peer,
                       [d, ours, peer] {
                           d->ours = d->base.clone();
                           d->peer = d->base.clone();
                           ours();
                           peer();
                           double m1, s1, m2, s2;
                           moments(d->base, d->ours, &m1, &s1);
                           moments(d->base, d->peer, &m2, &s2);
                           // Uniform on [0, 40]: mean 20, deviation 40 / sqrt(12).
                           return std::fabs(m1 - 20) < 0.5 && std::fabs(m2 - 20) < 0.5 && std::fabs(s1 - 11.8) < 0.5 &&
                                  std::fabs(s2 - 11.8) < 0.5;
                       });
        auto g = std::make_shared<NoiseData>();
        g->base = cv::Mat(s.h, s.w, CV_32F, cv::Scalar(0));
        g->ours = g->base.clone();
        g->peer = g->base.clone();
        g->noise.create(s.h, s.w, CV_32F);
        auto gours = [g] {
            zotiAddRandGauss_32f_C1IR(g->ours.ptr<float>(), int(g->ours.step), {g->ours.cols, g->ours.rows}, 1.0f, 2.0f,
                                      &g->seed);
        };
        auto gpeer = [g] {
            cv::randn(g->noise, cv::Scalar(1.0), cv::Scalar(2.0));
            cv::add(g->peer, g->noise, g->peer);
        };
        zotbench::pair("AddRandGauss_32f_C1IR", variant(s, "randn+add"), std::int64_t(4) * s.w * s.h, gours, gpeer,
                       [g, gours, gpeer] {
                           g->ours = g->base.clone();
                           g->peer = g->base.clone();
                           gours();
                           gpeer();
                           double m1, s1, m2, s2;
                           moments(g->base, g->ours, &m1, &s1);
                           moments(g->base, g->peer, &m2, &s2);
                           return std::fabs(m1 - 1) < 0.05 && std::fabs(m2 - 1) < 0.05 && std::fabs(s1 - 2) < 0.05 &&
                                  std::fabs(s2 - 2) < 0.05;
                       });
    }
}

struct Fill {
    cv::Mat ours, peer, src;
};

void images() {
    for (const Size2& s : kSizes) {
        for (int type : {CV_8U, CV_32F}) {
            auto d = std::make_shared<Fill>();
            d->ours = cv::Mat::zeros(s.h, s.w, type);
            d->peer = cv::Mat::zeros(s.h, s.w, type);
            d->src = cv::Mat::ones(s.h, s.w, type);
            const std::int64_t bytes = std::int64_t(d->ours.total() * d->ours.elemSize());
            auto copy = [d, bytes] { std::memcpy(d->peer.data, d->src.data, std::size_t(bytes)); };
            const bool f = type == CV_32F;
            auto jaehne = [d, f] {
                if (f) zotiImageJaehne_32f_C1R(d->ours.ptr<float>(), int(d->ours.step), {d->ours.cols, d->ours.rows});
                else zotiImageJaehne_8u_C1R(d->ours.data, int(d->ours.step), {d->ours.cols, d->ours.rows});
            };
            zotbench::pair(f ? "ImageJaehne_32f_C1R" : "ImageJaehne_8u_C1R", variant(s, "memcpy"), bytes, jaehne, copy,
                           [d, f, jaehne] {
                               jaehne();
                               // The centre of an odd-sized ring image is 1 (32f) or 255; at the corner of
                               // the 256 region the phase is pi 2 127.5^2 / 512.
                               const int cx = d->ours.cols / 2, cy = d->ours.rows / 2;
                               return f ? std::fabs(d->ours.at<float>(cy, cx) - 0.5) < 0.5 : d->ours.at<zot8u>(cy, cx) == 255;
                           }, zotbench::one_dest(d));
            for (int axis : {0, 1, 2}) {  // on d's destination, one since the first pair agreed
                auto ramp = [d, f, axis] {
                    if (f) zotiImageRamp_32f_C1R(d->ours.ptr<float>(), int(d->ours.step), {d->ours.cols, d->ours.rows}, axis, 1.0f, 0.5f);
                    else zotiImageRamp_8u_C1R(d->ours.data, int(d->ours.step), {d->ours.cols, d->ours.rows}, axis, 1.0f, 0.5f);
                };
                const char* names[] = {"x", "y", "xy"};
                zotbench::pair(f ? "ImageRamp_32f_C1R" : "ImageRamp_8u_C1R",
                               variant(s, (std::string(names[axis]) + "/memcpy").c_str()), bytes, ramp, copy,
                               [d, f, axis, ramp] {
                                   ramp();
                                   const int x = 7, y = 5;
                                   const double t = axis == 0 ? x : axis == 1 ? y : x * y;
                                   const double v = 1.0 + 0.5 * t;
                                   return f ? d->ours.at<float>(y, x) == float(v)
                                            : d->ours.at<zot8u>(y, x) == zot8u(axis == 0 ? std::nearbyint(v) : std::floor(v + 0.5));
                               });
            }
        }
    }
}

// Several channels, 8u: the value of each pixel spread into its channels (AC4: alpha kept),
// against a memcpy of the bytes of the image.
void images_channels() {
    using Jaehne = StatusCode (*)(zot8u*, int, ImageSize);
    using Ramp = StatusCode (*)(zot8u*, int, ImageSize, RampAxis, zot32f, zot32f);
    struct Form {
        const char* name;
        int ch;
        Jaehne jaehne;
        Ramp ramp;
    };
    const Form forms[] = {{"C3R", 3, zotiImageJaehne_8u_C3R, zotiImageRamp_8u_C3R},
                          {"AC4R", 4, zotiImageJaehne_8u_AC4R, zotiImageRamp_8u_AC4R}};
    for (const Size2& s : kSizes)
        for (const Form& f : forms) {
            auto d = std::make_shared<Fill>();
            d->ours = cv::Mat::zeros(s.h, s.w, CV_8UC(f.ch));
            d->peer = cv::Mat::zeros(s.h, s.w, CV_8UC(f.ch));
            d->src = cv::Mat::ones(s.h, s.w, CV_8UC(f.ch));
            const std::int64_t bytes = std::int64_t(d->ours.total() * d->ours.elemSize());
            auto copy = [d, bytes] { std::memcpy(d->peer.data, d->src.data, std::size_t(bytes)); };
            const int ch = f.ch;
            // Every colour channel of a pixel holds one value; AC4 alpha stays 0.
            auto same = [d, ch](int x, int y) {
                const zot8u* p = d->ours.ptr<zot8u>(y) + x * ch;
                return p[1] == p[0] && p[2] == p[0] && (ch == 3 || p[3] == 0);
            };
            const Jaehne jf = f.jaehne;
            auto jaehne = [d, jf] { jf(d->ours.data, int(d->ours.step), {d->ours.cols, d->ours.rows}); };
            zotbench::pair((std::string("ImageJaehne_8u_") + f.name).c_str(), variant(s, "memcpy"), bytes, jaehne, copy,
                           [d, jaehne, same] {
                               jaehne();
                               const int cx = d->ours.cols / 2, cy = d->ours.rows / 2;
                               return same(cx, cy) && same(3, 2) && d->ours.ptr<zot8u>(cy)[0] != 0;
                           }, zotbench::one_dest(d));
            for (int axis : {0, 2}) {  // on d's destination, one since the first pair agreed
                const Ramp rf = f.ramp;
                auto ramp = [d, rf, axis] { rf(d->ours.data, int(d->ours.step), {d->ours.cols, d->ours.rows}, axis, 1.0f, 0.5f); };
                zotbench::pair((std::string("ImageRamp_8u_") + f.name).c_str(),
                               variant(s, (std::string(axis == 0 ? "x" : "xy") + "/memcpy").c_str()), bytes, ramp, copy,
                               [d, axis, ramp, same, ch] {
                                   ramp();
                                   const int x = 7, y = 5;
                                   const double v = 1.0 + 0.5 * (axis == 0 ? x : x * y);
                                   return same(x, y) &&
                                          d->ours.ptr<zot8u>(y)[x * ch] == zot8u(axis == 0 ? std::nearbyint(v) : std::floor(v + 0.5));
                               });
            }
        }
}

}  // namespace

ZOT_BENCH_REGISTER(register_synth) {
    cv::setNumThreads(1);
    windows();
    noise();
    images();
    images_channels();
}
