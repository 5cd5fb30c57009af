// Template matching, valid shape, against cv::matchTemplate: the scaled cross-correlation against
// TM_CCORR_NORMED, the scaled squared distance against TM_SQDIFF_NORMED and the correlation
// coefficient against TM_CCOEFF_NORMED, on random 8u (our 8u32f form) and 32f images with random
// templates. Both compute in single precision by different routes (the peer's window sums from
// integral images, ours from running sums in double), so agreement allows 2e-3 on these values
// of magnitude about 1.
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;

struct Data {
    cv::Mat src, tpl, ours, peer;
    std::vector<zot8u> buf;
};

struct Method {
    const char* name;
    int cv;
    bool distance;
    int norm;
};

void add(Size2 z, int k, int type, const Method& m) {
    auto d = std::make_shared<Data>();
    const bool f32 = type == CV_32F;
    d->src = zotbench::random_mat(z.w, z.h, type, 0, f32 ? 1 : 256);
    d->tpl = zotbench::random_mat(k, k, type, 0, f32 ? 1 : 256);
    const int dw = z.w - k + 1, dh = z.h - k + 1;
    d->ours = cv::Mat(dh, dw, CV_32F, cv::Scalar(1));
    d->peer = cv::Mat(dh, dw, CV_32F, cv::Scalar(2));
    const int alg = 0x10000 | m.norm;
    int size = 0;
    if (m.distance) zotiSqrDistanceNormGetBufferSize({z.w, z.h}, {k, k}, alg, &size);
    else zotiCrossCorrNormGetBufferSize({z.w, z.h}, {k, k}, alg, &size);
    d->buf.resize(std::size_t(size));
    auto ours = [d, z, k, alg, f32, m] {
        const ImageSize a{z.w, z.h}, t{k, k};
        zot32f* out = d->ours.ptr<zot32f>();
        const int os = int(d->ours.step);
        if (f32) {
            auto f = m.distance ? zotiSqrDistanceNorm_32f_C1R : zotiCrossCorrNorm_32f_C1R;
            f(d->src.ptr<zot32f>(), int(d->src.step), a, d->tpl.ptr<zot32f>(), int(d->tpl.step), t,
              out, os, alg, d->buf.data());
        } else {
            auto f = m.distance ? zotiSqrDistanceNorm_8u32f_C1R : zotiCrossCorrNorm_8u32f_C1R;
            f(d->src.ptr<zot8u>(), int(d->src.step), a, d->tpl.ptr<zot8u>(), int(d->tpl.step), t,
              out, os, alg, d->buf.data());
        }
    };
    auto peer = [d, m] { cv::matchTemplate(d->src, d->tpl, d->peer, m.cv); };
    const std::string variant = std::string(z.name) + "/" + std::to_string(k) + "x" +
                                std::to_string(k) + "/" + m.name;
    zotbench::pair(std::string(m.distance ? "SqrDistanceNorm" : "CrossCorrNorm") +
                       (f32 ? "_32f_C1R_valid" : "_8u32f_C1R_valid"),
                   variant, std::int64_t(z.w) * z.h * (f32 ? 4 : 1), ours, peer,
                   [d] { return cv::norm(d->ours, d->peer, cv::NORM_INF) <= 2e-3; }, zotbench::one_dest(d));
}

}  // namespace

ZOT_BENCH_REGISTER(register_corr) {
    cv::setNumThreads(1);
    const Method methods[] = {{"ccorr_normed", cv::TM_CCORR_NORMED, false, 0x100},
                              {"sqdiff_normed", cv::TM_SQDIFF_NORMED, true, 0x100},
                              {"ccoeff_normed", cv::TM_CCOEFF_NORMED, false, 0x200}};
    for (Size2 z : {zotbench::kSmall, zotbench::kFullHd})
        for (int type : {CV_8U, CV_32F})
            for (int k : {16, 64})
                for (const Method& m : methods) add(z, k, type, m);
}
