// Medians without a border, 1920x1080 and cache-resident 256x256. The 32f three- and four-channel
// medians of 3x3 and 5x5 windows against cv::medianBlur: ours reads the frame from memory, so it
// filters the region one or two pixels inside the image, and the two must agree bit for bit
// there. The colour medians and the 64f median have no peer: their pixel rates are reported
// (items_per_second, pixels).
#include <benchmark/benchmark.h>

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
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};

using FloatFn = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize, ImageSize, ImagePoint, zot8u*);

void add_float(const char* family, int type, FloatFn fn, int m) {
    for (const Size2& z : kSizes) {
        const std::string variant = std::string(z.name) + "/" + std::to_string(m) + "x" + std::to_string(m);
        auto d = std::make_shared<zotbench::Mats>();
        d->src = zotbench::random_mat(z.w, z.h, type, 0, 1000);
        zotbench::make_dests(*d, z.w, z.h, type, 0, 1);
        const int r = m / 2;
        const cv::Rect inner(r, r, z.w - 2 * r, z.h - 2 * r);
        const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
        zotbench::pair(
            family, variant, bytes,
            [d, fn, m, r, inner] {
                fn(d->src.ptr<zot32f>(r, r), int(d->src.step), d->ours.ptr<zot32f>(r, r), int(d->ours.step),
                   ImageSize{inner.width, inner.height}, ImageSize{m, m}, ImagePoint{r, r}, nullptr);
            },
            [d, m] { cv::medianBlur(d->src, d->peer, m); },
            [d, inner] { return zotbench::same_rows(d->ours(inner), d->peer(inner)); }, zotbench::one_dest(d));
    }
}

// One function alone: pixels a second over the region one or two pixels inside the image.
template <class F>
void add_alone(const std::string& family, int type, int m, F fn) {
    for (const Size2& z : kSizes) {
        const std::string name = family + "/" + z.name + "/" + std::to_string(m) + "x" + std::to_string(m);
        auto d = std::make_shared<zotbench::Mats>();
        d->src = zotbench::random_mat(z.w, z.h, type, 0, 200);
        zotbench::make_dests(*d, z.w, z.h, type, 0, 1);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [d, fn, m, z](benchmark::State& st) {
                                         const int r = m / 2;
                                         const ImageSize roi{z.w - 2 * r, z.h - 2 * r};
                                         for (auto _ : st) fn(*d, r, roi);
                                         st.SetItemsProcessed(st.iterations() * std::int64_t(roi.width) * roi.height);
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
}

template <class T>
auto colour(StatusCode (*f)(const T*, int, T*, int, ImageSize, MaskCode), int m) {
    return [f, m](zotbench::Mats& d, int r, ImageSize roi) {
        f(d.src.ptr<T>(r, r), int(d.src.step), d.ours.ptr<T>(r, r), int(d.ours.step), roi,
          m == 3 ? Mask3x3 : Mask5x5);
    };
}

auto median64(int m) {
    int size = 0;
    zotiFilterMedianGetBufferSize_64f(ImageSize{1, 1}, ImageSize{m, m}, 1, &size);
    auto buf = std::make_shared<std::vector<zot8u>>(std::size_t(size));
    return [m, buf](zotbench::Mats& d, int r, ImageSize roi) {
        zotiFilterMedian_64f_C1R(d.src.ptr<zot64f>(r, r), int(d.src.step), d.ours.ptr<zot64f>(r, r),
                                 int(d.ours.step), roi, ImageSize{m, m}, ImagePoint{r, r}, buf->data());
    };
}

}  // namespace

ZOT_BENCH_REGISTER(register_median_plain) {
    for (int m : {3, 5}) {
        add_float("FilterMedian_32f_C3R", CV_32FC3, zotiFilterMedian_32f_C3R, m);
        add_float("FilterMedian_32f_C4R", CV_32FC4, zotiFilterMedian_32f_C4R, m);
        add_alone("FilterMedianColor_8u_C3R", CV_8UC3, m, colour(zotiFilterMedianColor_8u_C3R, m));
        add_alone("FilterMedianColor_16s_C3R", CV_16SC3, m, colour(zotiFilterMedianColor_16s_C3R, m));
        add_alone("FilterMedianColor_32f_C3R", CV_32FC3, m, colour(zotiFilterMedianColor_32f_C3R, m));
    }
    for (int m : {3, 5, 7}) add_alone("FilterMedian_64f_C1R", CV_64FC1, m, median64(m));
}
