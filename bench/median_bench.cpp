// Bordered median filters against cv::medianBlur (whose border replicates), 1920x1080 and
// cache-resident 256x256: odd squares, 8u, 16u, 32f one channel and 8u three and four channels.
// Medians are exact, so the results must agree bit for bit.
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
// Registers one benchmark pair for each combination of pixel format, mask side and image size
// listed at the end. The registration wraps each library function with c1 or cn so that add can
// call them all through one signature. For each image size, add builds the images and the work
// buffer, then hands zotbench::pair the two calls and the check. These closures share one Data
// through a shared_ptr, which keeps the buffers alive after registration returns.
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};

// m is the mask side both calls use; buf is scratch memory for our call alone.
struct Data {
    cv::Mat src, ours, peer;
    std::vector<zot8u> buf;
    int m;
};

template <class T, class F>
void add(const char* family, int type, int dataType, int ch, int m, double hi, F fn) {
    for (const Size2& z : kSizes) {
        const std::string variant = std::string(z.name) + "/" + std::to_string(m) + "x" + std::to_string(m);
        auto d = std::make_shared<Data>();
        d->src = zotbench::random_mat(z.w, z.h, type, 0, hi);
        zotbench::make_dests(*d, z.w, z.h, type, 0, 1);
        d->m = m;
        int size = 0;
        // The size is asked for with the same region, mask, type and channel count as the filter
        // call, and the buffer is allocated here so that the timed call does not allocate.
        zotiFilterMedianBorderGetBufferSize({z.w, z.h}, {m, m}, dataType, ch, &size);
        d->buf.resize(std::size_t(size));
        // Source and destination both count: 256x256 8u with three channels gives 2 * 65536 * 3 =
        // 393216 bytes.
        const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
        zotbench::pair(
            family, variant, bytes,
            [d, fn] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->ours.data),
                   int(d->ours.step), ImageSize{d->src.cols, d->src.rows}, ImageSize{d->m, d->m}, BorderReplicate,
                   d->buf.data());
            },
            [d] { cv::medianBlur(d->src, d->peer, d->m); },
            [d] { return cv::norm(d->ours, d->peer, cv::NORM_INF) == 0; }, zotbench::one_dest(d));
    }
}

// Adapts functions that take the border value by value. A replicated border repeats edge pixels,
// so the zero has no effect on the result.
template <class T>
auto c1(StatusCode (*f)(const T*, int, T*, int, ImageSize, ImageSize, BorderType, T, zot8u*)) {
    return [f](const T* s, int ss, T* d, int ds, ImageSize r, ImageSize m, BorderType b, zot8u* buf) {
        f(s, ss, d, ds, r, m, b, T(0), buf);
    };
}
// The same adapter for functions that take one border value per channel through a pointer.
template <class T>
auto cn(StatusCode (*f)(const T*, int, T*, int, ImageSize, ImageSize, BorderType, const T*, zot8u*)) {
    return [f](const T* s, int ss, T* d, int ds, ImageSize r, ImageSize m, BorderType b, zot8u* buf) {
        f(s, ss, d, ds, r, m, b, nullptr, buf);
    };
}

}  // namespace

ZOT_BENCH_REGISTER(register_median) {
    // cv::medianBlur accepts masks above 5 for 8-bit images only, so 7 and 15 are confined to this
    // loop.
    for (int m : {3, 5, 7, 15})
        add<zot8u>("FilterMedianBorder_8u_C1R", CV_8UC1, 1, 1, m, 255, c1(zotiFilterMedianBorder_8u_C1R));
    for (int m : {3, 5}) {
        add<zot16u>("FilterMedianBorder_16u_C1R", CV_16UC1, 5, 1, m, 65535, c1(zotiFilterMedianBorder_16u_C1R));
        add<zot32f>("FilterMedianBorder_32f_C1R", CV_32FC1, 13, 1, m, 1000, c1(zotiFilterMedianBorder_32f_C1R));
        add<zot8u>("FilterMedianBorder_8u_C3R", CV_8UC3, 1, 3, m, 255, cn(zotiFilterMedianBorder_8u_C3R));
        add<zot8u>("FilterMedianBorder_8u_C4R", CV_8UC4, 1, 4, m, 255, cn(zotiFilterMedianBorder_8u_C4R));
        add<zot16u>("FilterMedianBorder_16u_C3R", CV_16UC3, 5, 3, m, 65535, cn(zotiFilterMedianBorder_16u_C3R));
    }
}
