// Exponential and logarithm against OpenCV, single-threaded, on one-channel images of 1920x1080
// and cache-resident 256x256: 32f against cv::exp and cv::log; the integer forms against the
// pipeline convertTo(float) + cv::exp or cv::log + convertTo(back, scale 2^-sf). Both sides of a
// float pair agree within 2^-19 (relative for the exponential, absolute for the logarithm); an
// integer pair agrees exactly, or within 1 where the pipeline's single-precision function rounds
// near a half the other way (the 16u logarithm at sf -2 and -10).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Mats;

enum class Agree { Exact, WithinOne, RelFloat, AbsFloat };

bool agree(const Mats& d, Agree a) {
    if (a == Agree::Exact) return zotbench::same(d);
    for (int y = 0; y < d.ours.rows; ++y)
        for (int x = 0; x < d.ours.cols; ++x) {
            if (a == Agree::WithinOne) {
                const int u = d.ours.at<std::uint16_t>(y, x), v = d.peer.at<std::uint16_t>(y, x);
                if (std::abs(u - v) > 1) return false;
                continue;
            }
            const double u = d.ours.at<float>(y, x), v = d.peer.at<float>(y, x);
            const double tol = a == Agree::RelFloat ? std::ldexp(std::fabs(v), -19) : std::ldexp(1.0, -19);
            if (!(std::fabs(u - v) <= tol)) return false;
        }
    return true;
}

using Fn = std::function<void(Mats&)>;

void add(const std::string& family, int w, int h, int type, double lo, double hi, Fn ours, Fn peer, Agree a) {
    auto d = zotbench::make_mats(w, h, type, type, lo, hi);
    const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
    zotbench::pair(family, std::to_string(w) + "x" + std::to_string(h), bytes, [d, ours] { ours(*d); },
                   [d, peer] { peer(*d); }, [d, a] { return agree(*d, a); }, zotbench::one_dest(d));
}

// convertTo(float), the function, convertTo(the type, 2^-sf): the per-call float image is part of
// the pipeline's cost.
Fn pipeline(bool exp, int sf) {
    return [exp, sf](Mats& d) {
        cv::Mat f;
        d.src.convertTo(f, CV_32F);
        if (exp) cv::exp(f, f);
        else cv::log(f, f);
        f.convertTo(d.peer, d.src.type(), std::ldexp(1.0, -sf));
    };
}

}  // namespace

ZOT_BENCH_REGISTER(register_explog) {
    for (int big = 0; big < 2; ++big) {
        const int w = big ? 1920 : 256, h = big ? 1080 : 256;
        add("Exp_32f_C1R", w, h, CV_32F, -20, 20, zotbench::call(zotiExp_32f_C1R), [](Mats& d) { cv::exp(d.src, d.peer); },
            Agree::RelFloat);
        add("Ln_32f_C1R", w, h, CV_32F, 0.001, 1000, zotbench::call(zotiLn_32f_C1R), [](Mats& d) { cv::log(d.src, d.peer); },
            Agree::AbsFloat);
        add("Exp_8u_C1RSfs", w, h, CV_8U, 0, 8, zotbench::call(zotiExp_8u_C1RSfs, 0), pipeline(true, 0), Agree::Exact);
        add("Exp_16u_C1RSfs", w, h, CV_16U, 0, 12, zotbench::call(zotiExp_16u_C1RSfs, 0), pipeline(true, 0), Agree::Exact);
        add("Ln_8u_C1RSfs", w, h, CV_8U, 1, 256, zotbench::call(zotiLn_8u_C1RSfs, 0), pipeline(false, 0), Agree::Exact);
        add("Ln_16u_C1RSfs/sf-2", w, h, CV_16U, 1, 65536, zotbench::call(zotiLn_16u_C1RSfs, -2), pipeline(false, -2),
            Agree::WithinOne);
        add("Ln_16u_C1RSfs/sf-10", w, h, CV_16U, 1, 65536, zotbench::call(zotiLn_16u_C1RSfs, -10), pipeline(false, -10),
            Agree::WithinOne);
    }
}
