// Image extrema against cv::minMaxLoc, counting in a range against cv::inRange with
// cv::countNonZero, and per-pixel extrema against cv::min / cv::max, one-channel images of
// 1920x1080 and cache-resident 256x256.
#include <cstdint>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kFullHd, zotbench::kSmall};

// In lo, hi and count, index 0 holds our result and index 1 the peer's. mask is the peer's
// intermediate image for the range count.
struct Data {
    cv::Mat a, b, ours, peer, mask;
    double lo[2] = {}, hi[2] = {};
    int count[2] = {};
};

std::shared_ptr<Data> make(Size2 s, int type) {
    auto d = std::make_shared<Data>();
    d->a.create(s.h, s.w, type);
    d->b.create(s.h, s.w, type);
    // The upper bound is exclusive for bytes, so they run from 1 to 249; floats lie between 1 and
    // 250.
    cv::randu(d->a, cv::Scalar::all(1), cv::Scalar::all(250));
    cv::randu(d->b, cv::Scalar::all(1), cv::Scalar::all(250));
    d->a.copyTo(d->ours);
    d->a.copyTo(d->peer);
    return d;
}

template <class T>
void minmax(Data& d) {
    T lo, hi;
    // The element size picks the function, so T has to be zot8u or float here. The branch must be
    // resolved at compile time, since a T pointer fits just one of the two calls.
    if constexpr (sizeof(T) == 1) zotiMinMax_8u_C1R(d.a.ptr<T>(), int(d.a.step), ImageSize{d.a.cols, d.a.rows}, &lo, &hi);
    else zotiMinMax_32f_C1R(d.a.ptr<T>(), int(d.a.step), ImageSize{d.a.cols, d.a.rows}, &lo, &hi);
    // Widening to double is exact for both types, so the results can be compared with
    // cv::minMaxLoc's doubles by plain equality.
    d.lo[0] = lo;
    d.hi[0] = hi;
}

ZOT_BENCH_REGISTER(register_stats) {
    for (const Size2& s : kSizes) {
        for (int type : {CV_8UC1, CV_32FC1}) {
            // The extrema and counting pairs share this d: both read a and write separate fields,
            // so neither disturbs the other.
            auto d = make(s, type);
            // The size of one source image, since these two pairs produce numbers; the per-pixel
            // pairs below count three images.
            const std::int64_t bytes = std::int64_t(d->a.total() * d->a.elemSize());
            const std::string t = type == CV_8UC1 ? "8u" : "32f";
            zotbench::pair("MinMax_" + t + "_C1R", s.name, bytes,
                           [d, type] { type == CV_8UC1 ? minmax<zot8u>(*d) : minmax<float>(*d); },
                           [d] { cv::minMaxLoc(d->a, &d->lo[1], &d->hi[1]); },
                           [d] { return d->lo[0] == d->lo[1] && d->hi[0] == d->hi[1]; });
            zotbench::pair("CountInRange_" + t + "_C1R", s.name, bytes,
                           [d, type] {
                               const ImageSize r{d->a.cols, d->a.rows};
                               if (type == CV_8UC1) zotiCountInRange_8u_C1R(d->a.ptr<zot8u>(), int(d->a.step), r, &d->count[0], 40, 180);
                               else zotiCountInRange_32f_C1R(d->a.ptr<float>(), int(d->a.step), r, &d->count[0], 40, 180);
                           },
                           [d] {
                               // cv::inRange includes both bounds, so pixels of exactly 40 and 180
                               // count and ours must treat them alike. For bytes that is 141 of
                               // the 249 possible levels. The mask holds 255 for a hit, hence
                               // counting nonzero elements instead of summing.
                               cv::inRange(d->a, cv::Scalar(40), cv::Scalar(180), d->mask);
                               d->count[1] = cv::countNonZero(d->mask);
                           },
                           [d] { return d->count[0] == d->count[1]; });
            for (bool low : {true, false}) {
                // Destinations of its own for each of the two: the first one's are one once it has agreed.
                auto e = std::make_shared<Data>(*d);
                // Copying Data copies matrix headers that still point at d's pixels. The clones
                // give this pair separate destinations, while a and b stay shared as read-only
                // inputs.
                e->ours = d->a.clone();
                e->peer = d->a.clone();
                zotbench::pair(std::string(low ? "MinEvery_" : "MaxEvery_") + t + "_C1R", s.name, 3 * bytes,
                               [e, type, low] {
                                   const ImageSize r{e->a.cols, e->a.rows};
                                   if (type == CV_8UC1)
                                       (low ? zotiMinEvery_8u_C1R : zotiMaxEvery_8u_C1R)(e->a.ptr<zot8u>(), int(e->a.step), e->b.ptr<zot8u>(), int(e->b.step), e->ours.ptr<zot8u>(), int(e->ours.step), r);
                                   else
                                       (low ? zotiMinEvery_32f_C1R : zotiMaxEvery_32f_C1R)(e->a.ptr<float>(), int(e->a.step), e->b.ptr<float>(), int(e->b.step), e->ours.ptr<float>(), int(e->ours.step), r);
                               },
                               [e, low] {
                                   if (low) cv::min(e->a, e->b, e->peer);
                                   else cv::max(e->a, e->b, e->peer);
                               },
                               [e] {
                                   // The length in bytes of a row's pixels without any padding up
                                   // to the step: 1920 floats give 7680.
                                   const size_t row = e->ours.cols * e->ours.elemSize();
                                   for (int y = 0; y < e->ours.rows; ++y)
                                       if (std::memcmp(e->ours.ptr(y), e->peer.ptr(y), row) != 0) return false;
                                   return true;
                               },
                               zotbench::one_dest(e));
            }
        }
    }
}

}  // namespace
