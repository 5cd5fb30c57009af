// Alpha compositing against the peer's pipeline of cv::multiply (with a scale of 1/full) and
// cv::add: premultiplied over, x + round(y (full - a1) / full) saturated, which both sides compute
// to the same bytes. With constant alphas (C1, C3; 8u and 16u) the peer multiplies by a scalar;
// with per-pixel alphas on planes (AP4, 8u) it first forms full - a1 with cv::subtract and then
// multiplies and adds each of the four planes. 32f (AC4 with per-pixel alphas, C1 with constant
// alphas) runs against a memcpy of the bytes of one source into the destination, which compares
// time only. 1920x1080 and cache-resident 256x256 images.
#include <array>
#include <cstring>
#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kFullHd, zotbench::kSmall};
constexpr int kPremulOver = 6;

struct Data {
    cv::Mat x, y, ours, peer, tmp;
};

std::shared_ptr<Data> make(Size2 s, int type, double full) {
    auto d = std::make_shared<Data>();
    d->x = zotbench::random_mat(s.w, s.h, type, 0, full);
    d->y = zotbench::random_mat(s.w, s.h, type, 0, full);
    zotbench::make_dests(*d, s.w, s.h, type);
    return d;
}

// Constant alphas: C1 and C3.
template <class T>
void constant_pair(const std::string& name, Size2 s, int type, double full,
                   StatusCode (*f)(const T*, int, int, const T*, int, int, T*, int, ImageSize, AlphaType)) {
    auto d = make(s, type, full);
    const int a1 = int(full * 0.3), a2 = int(full * 0.8);
    const std::int64_t bytes = 3 * std::int64_t(d->x.total() * d->x.elemSize());
    const ImageSize r{s.w, s.h};
    zotbench::pair(
        name, s.name, bytes,
        [d, f, r, a1, a2] {
            f(d->x.ptr<T>(), int(d->x.step), a1, d->y.ptr<T>(), int(d->y.step), a2, d->ours.ptr<T>(), int(d->ours.step), r,
              kPremulOver);
        },
        [d, a1, full] {
            cv::multiply(d->y, cv::Scalar::all(full - a1), d->tmp, 1.0 / full);
            cv::add(d->x, d->tmp, d->peer);
        },
        [d] { return zotbench::same(*d); }, zotbench::one_dest(d));
}

// Per-pixel alphas on four planes of 8u.
struct Planes {
    std::array<cv::Mat, 4> x, y, ours, peer;
    cv::Mat na, tmp;
};

void planes_pair(Size2 s) {
    auto d = std::make_shared<Planes>();
    for (int p = 0; p < 4; ++p) {
        d->x[p] = zotbench::random_mat(s.w, s.h, CV_8UC1, 0, 256);
        d->y[p] = zotbench::random_mat(s.w, s.h, CV_8UC1, 0, 256);
        d->ours[p] = cv::Mat(s.h, s.w, CV_8UC1, cv::Scalar::all(1));
        d->peer[p] = cv::Mat(s.h, s.w, CV_8UC1, cv::Scalar::all(2));
    }
    const ImageSize r{s.w, s.h};
    const std::int64_t bytes = 12 * std::int64_t(s.w) * s.h;
    zotbench::pair(
        "AlphaComp_8u_AP4R", s.name, bytes,
        [d, r] {
            const zot8u* x[4] = {d->x[0].ptr(), d->x[1].ptr(), d->x[2].ptr(), d->x[3].ptr()};
            const zot8u* y[4] = {d->y[0].ptr(), d->y[1].ptr(), d->y[2].ptr(), d->y[3].ptr()};
            zot8u* o[4] = {d->ours[0].ptr(), d->ours[1].ptr(), d->ours[2].ptr(), d->ours[3].ptr()};
            zotiAlphaComp_8u_AP4R(x, int(d->x[0].step), y, int(d->y[0].step), o, int(d->ours[0].step), r, kPremulOver);
        },
        [d] {
            cv::subtract(cv::Scalar::all(255), d->x[3], d->na);
            for (int p = 0; p < 4; ++p) {
                cv::multiply(d->y[p], d->na, d->tmp, 1.0 / 255);
                cv::add(d->x[p], d->tmp, d->peer[p]);
            }
        },
        [d] {
            for (int p = 0; p < 4; ++p)
                if (!zotbench::same_rows(d->ours[p], d->peer[p])) return false;
            return true;
        }, zotbench::one_dest(d));
}

// 32f, over on plain colours: per-pixel alphas on four channels and constant alphas on one,
// against the copy of one source's bytes.
void float_pairs(Size2 s) {
    const ImageSize r{s.w, s.h};
    {
        auto d = make(s, CV_32FC4, 1.0);
        const std::size_t n = d->x.total() * d->x.elemSize();
        zotbench::pair(
            "AlphaComp_32f_AC4R", std::string(s.name) + "/memcpy", std::int64_t(3 * n),
            [d, r] {
                zotiAlphaComp_32f_AC4R(d->x.ptr<zot32f>(), int(d->x.step), d->y.ptr<zot32f>(), int(d->y.step),
                                       d->ours.ptr<zot32f>(), int(d->ours.step), r, 0);
            },
            [d, n] { std::memcpy(d->peer.data, d->x.data, n); }, [] { return true; }, zotbench::one_dest(d));
    }
    {
        auto d = make(s, CV_32FC1, 1.0);
        const std::size_t n = d->x.total() * d->x.elemSize();
        zotbench::pair(
            "AlphaCompC_32f_C1R", std::string(s.name) + "/memcpy", std::int64_t(3 * n),
            [d, r] {
                zotiAlphaCompC_32f_C1R(d->x.ptr<zot32f>(), int(d->x.step), 0.3f, d->y.ptr<zot32f>(), int(d->y.step),
                                       0.8f, d->ours.ptr<zot32f>(), int(d->ours.step), r, 0);
            },
            [d, n] { std::memcpy(d->peer.data, d->x.data, n); }, [] { return true; }, zotbench::one_dest(d));
    }
}

}  // namespace

ZOT_BENCH_REGISTER(register_alpha_comp) {
    for (Size2 s : kSizes) {
        constant_pair<zot8u>("AlphaCompC_8u_C1R", s, CV_8UC1, 255, zotiAlphaCompC_8u_C1R);
        constant_pair<zot8u>("AlphaCompC_8u_C3R", s, CV_8UC3, 255, zotiAlphaCompC_8u_C3R);
        constant_pair<zot16u>("AlphaCompC_16u_C1R", s, CV_16UC1, 65535, zotiAlphaCompC_16u_C1R);
        planes_pair(s);
        float_pairs(s);
    }
}
