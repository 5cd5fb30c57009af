// Absolute value, square and square root against OpenCV, single-threaded, on one-channel images
// of 1920x1080 and cache-resident 256x256: Abs 16s and 32f against cv::absdiff with zero, Sqr
// 8u, 16u, 16s (scale factors 0 and 4) and 32f against cv::multiply of the image by itself (with
// the matching scale), Sqrt 32f against cv::sqrt.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Mats;

// Float roots of the estimate path lie within 2^-23 of the correctly rounded root, relative.
bool near_roots(const Mats& d) {
    for (int y = 0; y < d.ours.rows; ++y)
        for (int x = 0; x < d.ours.cols; ++x) {
            const double u = d.ours.at<float>(y, x), v = d.peer.at<float>(y, x);
            if (std::fabs(u - v) > std::ldexp(std::fabs(v), -22)) return false;
        }
    return true;
}

using Fn = std::function<void(Mats&)>;

void add(const std::string& family, int w, int h, int type, double lo, double hi, Fn ours, Fn peer,
         bool exact = true) {
    auto d = zotbench::make_mats(w, h, type, type, lo, hi);
    const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
    zotbench::pair(family, std::to_string(w) + "x" + std::to_string(h), bytes, [d, ours] { ours(*d); },
                   [d, peer] { peer(*d); }, [d, exact] { return exact ? zotbench::same(*d) : near_roots(*d); },
                   zotbench::one_dest(d));
}

Fn absdiff0() {
    return [](Mats& d) { cv::absdiff(d.src, cv::Scalar::all(0), d.peer); };
}
Fn square(double scale) {
    return [scale](Mats& d) { cv::multiply(d.src, d.src, d.peer, scale); };
}

}  // namespace

ZOT_BENCH_REGISTER(register_unary) {
    for (int big = 0; big < 2; ++big) {
        const int w = big ? 1920 : 256, h = big ? 1080 : 256;
        add("Abs_16s_C1R", w, h, CV_16S, -32768, 32768, zotbench::call(zotiAbs_16s_C1R), absdiff0());
        add("Abs_32f_C1R", w, h, CV_32F, -1000, 1000, zotbench::call(zotiAbs_32f_C1R), absdiff0());
        add("Sqr_8u_C1RSfs", w, h, CV_8U, 0, 256, zotbench::call(zotiSqr_8u_C1RSfs, 0), square(1.0));
        add("Sqr_8u_C1RSfs/sf4", w, h, CV_8U, 0, 256, zotbench::call(zotiSqr_8u_C1RSfs, 4), square(1.0 / 16));
        add("Sqr_16u_C1RSfs", w, h, CV_16U, 0, 2000, zotbench::call(zotiSqr_16u_C1RSfs, 0), square(1.0));
        add("Sqr_16s_C1RSfs/sf4", w, h, CV_16S, -2000, 2000, zotbench::call(zotiSqr_16s_C1RSfs, 4), square(1.0 / 16));
        add("Sqr_32f_C1R", w, h, CV_32F, -1000, 1000, zotbench::call(zotiSqr_32f_C1R), square(1.0));
        add("Sqrt_32f_C1R", w, h, CV_32F, 0, 1000, zotbench::call(zotiSqrt_32f_C1R), [](Mats& d) { cv::sqrt(d.src, d.peer); },
            false);
    }
}
