// Dot products of images against cv::Mat::dot (the sum over every element of the products; for
// three channels it adds the channels, so ours are added too), 1920x1080 and cache-resident
// 256x256, single-threaded. The peer sums 8u and 16u exactly, as ours do (integer blocks; double
// sums of exact products, exact at these sizes). Its 32F dot accumulates in float (lanes of float
// sums: here a few parts in 10^9 off the exact sum), a cheaper and coarser operation, so the 32f
// peer is its dot of the same values held as 64F, which multiplies and adds in double as ours do
// (it reads eight bytes an element where ours reads four).
#include <cmath>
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

struct Data {
    cv::Mat a, b, a64, b64;  // a64, b64: the 32f values as 64F, for the peer
    double ours[4] = {}, peer = 0;
};

// Integer sums are exact on both sides; double sums of the same exact products in another order
// agree to far better than 1e-12.
bool close(double a, double b, bool exact) { return exact ? a == b : std::fabs(a - b) <= 1e-12 * std::fabs(b); }

ZOT_BENCH_REGISTER(register_dotprod) {
    cv::setNumThreads(1);
    for (const Size2& s : kSizes)
        for (int type : {CV_8UC1, CV_8UC3, CV_16UC1, CV_32FC1, CV_32FC3}) {
            auto d = std::make_shared<Data>();
            d->a.create(s.h, s.w, type);
            d->b.create(s.h, s.w, type);
            cv::randu(d->a, cv::Scalar::all(0), cv::Scalar::all(250));
            cv::randu(d->b, cv::Scalar::all(0), cv::Scalar::all(250));
            if (CV_MAT_DEPTH(type) == CV_32F) {
                d->a.convertTo(d->a64, CV_64F);
                d->b.convertTo(d->b64, CV_64F);
            }
            const std::int64_t bytes = std::int64_t(2 * d->a.total() * d->a.elemSize());
            const int depth = CV_MAT_DEPTH(type), ch = CV_MAT_CN(type);
            const std::string name = std::string("DotProd_") + (depth == CV_8U ? "8u" : depth == CV_16U ? "16u" : "32f") +
                                     "64f_C" + std::to_string(ch) + "R";
            zotbench::pair(name, s.name, bytes,
                           [d, depth, ch] {
                               const ImageSize r{d->a.cols, d->a.rows};
                               const int sa = int(d->a.step), sb = int(d->b.step);
                               if (depth == CV_8U && ch == 1) zotiDotProd_8u64f_C1R(d->a.ptr<zot8u>(), sa, d->b.ptr<zot8u>(), sb, r, d->ours);
                               else if (depth == CV_8U) zotiDotProd_8u64f_C3R(d->a.ptr<zot8u>(), sa, d->b.ptr<zot8u>(), sb, r, d->ours);
                               else if (depth == CV_16U) zotiDotProd_16u64f_C1R(d->a.ptr<zot16u>(), sa, d->b.ptr<zot16u>(), sb, r, d->ours);
                               else if (ch == 1) zotiDotProd_32f64f_C1R(d->a.ptr<float>(), sa, d->b.ptr<float>(), sb, r, d->ours);
                               else zotiDotProd_32f64f_C3R(d->a.ptr<float>(), sa, d->b.ptr<float>(), sb, r, d->ours);
                           },
                           [d, depth] { d->peer = depth == CV_32F ? d->a64.dot(d->b64) : d->a.dot(d->b); },
                           [d, depth, ch] {
                               double s = 0;
                               for (int c = 0; c < ch; ++c) s += d->ours[c];
                               return close(s, d->peer, depth != CV_32F);
                           });
        }
}

}  // namespace
