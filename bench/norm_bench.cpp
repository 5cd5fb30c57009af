// Norms, norms of a difference and relative norms against cv::norm (NORM_INF, NORM_L1, NORM_L2,
// with a second image and NORM_RELATIVE), sums and means against cv::sum and cv::mean, and the
// window sums against cv::boxFilter into 32f without normalisation (a 1 x m or m x 1 kernel over
// a region inside a larger image, so that both read the same pixels around it), one-channel
// images (sums and means also three channels) of 1920x1080 and 256x256.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;

// Registers three groups of pairs: norms, sums and means, and sliding window sums. The first two
// produce a few doubles, which both sides leave in the Data shared by the pairs of one register
// call and which are compared with a tolerance. The window sums produce a whole image, so they use
// buffers of their own and are compared byte for byte. Pairs that share a Data overwrite each
// other's results, so a check means something only straight after its own two sides have run.
struct Data {
    cv::Mat a, b;
    double ours[4] = {}, peer[4] = {};
};

// Relative to y, the peer's value: for y = 1000000 a difference of 10 passes. The small absolute
// term keeps the bound above zero when y is 0.
bool close(double x, double y) { return std::fabs(x - y) <= 1e-5 * std::fabs(y) + 1e-9; }

// kind is an index into kCv and kName: 0 is Inf, 1 is L1, anything else L2. The branch is settled
// at compile time because the signatures differ: the 32f L1 and L2 functions take a hint, the
// others do not.
template <class T>
StatusCode norm(int kind, const Data& d, double* v) {
    const ImageSize r{d.a.cols, d.a.rows};
    const T* a = d.a.ptr<T>();
    const int s = int(d.a.step);
    if constexpr (std::is_same_v<T, zot8u>) {
        return kind == 0 ? zotiNorm_Inf_8u_C1R(a, s, r, v) : kind == 1 ? zotiNorm_L1_8u_C1R(a, s, r, v) : zotiNorm_L2_8u_C1R(a, s, r, v);
    } else {
        return kind == 0 ? zotiNorm_Inf_32f_C1R(a, s, r, v)
                         : kind == 1 ? zotiNorm_L1_32f_C1R(a, s, r, v, HintQuick) : zotiNorm_L2_32f_C1R(a, s, r, v, HintQuick);
    }
}

// The norm of a - b, or with rel that norm divided by the norm of b. b is the reference, so
// swapping the images would change the relative result: a largest difference of 10 against a
// largest b of 200 gives 0.05.
template <class T>
StatusCode norm2(bool rel, int kind, const Data& d, double* v) {
    const ImageSize r{d.a.cols, d.a.rows};
    const T *a = d.a.ptr<T>(), *b = d.b.ptr<T>();
    const int s = int(d.a.step), t = int(d.b.step);
    if constexpr (std::is_same_v<T, zot8u>) {
        if (rel) return kind == 0 ? zotiNormRel_Inf_8u_C1R(a, s, b, t, r, v) : kind == 1 ? zotiNormRel_L1_8u_C1R(a, s, b, t, r, v) : zotiNormRel_L2_8u_C1R(a, s, b, t, r, v);
        return kind == 0 ? zotiNormDiff_Inf_8u_C1R(a, s, b, t, r, v) : kind == 1 ? zotiNormDiff_L1_8u_C1R(a, s, b, t, r, v) : zotiNormDiff_L2_8u_C1R(a, s, b, t, r, v);
    } else {
        if (rel)
            return kind == 0 ? zotiNormRel_Inf_32f_C1R(a, s, b, t, r, v)
                             : kind == 1 ? zotiNormRel_L1_32f_C1R(a, s, b, t, r, v, HintQuick) : zotiNormRel_L2_32f_C1R(a, s, b, t, r, v, HintQuick);
        return kind == 0 ? zotiNormDiff_Inf_32f_C1R(a, s, b, t, r, v)
                         : kind == 1 ? zotiNormDiff_L1_32f_C1R(a, s, b, t, r, v, HintQuick) : zotiNormDiff_L2_32f_C1R(a, s, b, t, r, v, HintQuick);
    }
}

// Indexed together with kName and with the kind of norm and norm2, so all of them must keep one
// order.
const int kCv[3] = {cv::NORM_INF, cv::NORM_L1, cv::NORM_L2};
const char* kName[3] = {"Inf", "L1", "L2"};

// All nine pairs of one call read the same two images and write only ours[0] and peer[0].
void register_norms(Size2 s, int type) {
    const bool f = type == CV_32FC1;
    const std::string t = f ? "32f" : "8u";
    auto d = std::make_shared<Data>();
    d->a = zotbench::random_mat(s.w, s.h, type, 0, 250);
    d->b = zotbench::random_mat(s.w, s.h, type, 0, 250);
    const std::int64_t bytes = std::int64_t(d->a.total() * d->a.elemSize());
    for (int k = 0; k < 3; ++k) {
        zotbench::pair(std::string("Norm_") + kName[k] + "_" + t + "_C1R", s.name, bytes,
                       [d, k, f] { f ? norm<float>(k, *d, d->ours) : norm<zot8u>(k, *d, d->ours); },
                       [d, k] { d->peer[0] = cv::norm(d->a, kCv[k]); },
                       [d] { return close(d->ours[0], d->peer[0]); });
        // Two images are read here, hence twice the bytes. NORM_RELATIVE is a flag combined with
        // the norm type, so one call serves both variants.
        for (bool rel : {false, true})
            zotbench::pair(std::string(rel ? "NormRel_" : "NormDiff_") + kName[k] + "_" + t + "_C1R", s.name, 2 * bytes,
                           [d, k, f, rel] { f ? norm2<float>(rel, k, *d, d->ours) : norm2<zot8u>(rel, k, *d, d->ours); },
                           [d, k, rel] { d->peer[0] = cv::norm(d->a, d->b, kCv[k] | (rel ? cv::NORM_RELATIVE : 0)); },
                           [d] { return close(d->ours[0], d->peer[0]); });
    }
}

// One Data serves both the sum and the mean. The channel count decides which function runs and how
// many results are compared.
void register_sums(Size2 s, int type) {
    const int ch = CV_MAT_CN(type);
    const bool f = CV_MAT_DEPTH(type) == CV_32F;
    const std::string t = std::string(f ? "32f" : "8u") + (ch == 1 ? "_C1R" : "_C3R");
    auto d = std::make_shared<Data>();
    d->a = zotbench::random_mat(s.w, s.h, type, 0, 250);
    const std::int64_t bytes = std::int64_t(d->a.total() * d->a.elemSize());
    for (bool mean : {false, true}) {
        zotbench::pair(std::string(mean ? "Mean_" : "Sum_") + t, s.name, bytes,
                       [d, ch, f, mean] {
                           const ImageSize r{d->a.cols, d->a.rows};
                           const int st = int(d->a.step);
                           if (f) {
                               const float* p = d->a.ptr<float>();
                               // The mean and sum functions share a signature, so the conditional
                               // can pick between the two pointers. The 8u functions take no hint,
                               // which is why the depth is branched on first.
                               if (ch == 1) (mean ? zotiMean_32f_C1R : zotiSum_32f_C1R)(p, st, r, d->ours, HintQuick);
                               else (mean ? zotiMean_32f_C3R : zotiSum_32f_C3R)(p, st, r, d->ours, HintQuick);
                           } else {
                               const zot8u* p = d->a.ptr<zot8u>();
                               if (ch == 1) (mean ? zotiMean_8u_C1R : zotiSum_8u_C1R)(p, st, r, d->ours);
                               else (mean ? zotiMean_8u_C3R : zotiSum_8u_C3R)(p, st, r, d->ours);
                           }
                       },
                       [d, mean] {
                           // A cv::Scalar has four entries whatever the channel count, so all are
                           // copied and the check reads only the first ch.
                           const cv::Scalar v = mean ? cv::mean(d->a) : cv::sum(d->a);
                           for (int c = 0; c < 4; ++c) d->peer[c] = v[c];
                       },
                       [d, ch] {
                           for (int c = 0; c < ch; ++c)
                               if (!close(d->ours[c], d->peer[c])) return false;
                           return true;
                       });
    }
}

// big is the source with a margin around the region that is summed; ours and peer have the size of
// that region alone.
struct Window {
    cv::Mat big, ours, peer;
};

// The byte comparison of float results works because each sum is a whole number of at most 15 *
// 255 = 3825, which a float holds exactly. Each direction gets its own Window, since one_dest
// redirects the peer's destination.
void register_windows(Size2 s, int mask) {
    for (bool column : {false, true}) {
        auto d = std::make_shared<Window>();
        // The margin is added only along the window and is a full mask wide on each side. With
        // mask 15 and anchor 7 the window reaches 7 pixels out, well inside the margin of 15.
        const int mw = column ? 0 : mask, mh = column ? mask : 0;
        d->big = zotbench::random_mat(s.w + 2 * mw, s.h + 2 * mh, CV_8UC1, 0, 256);
        zotbench::make_dests(*d, s.w, s.h, CV_32FC1);
        const int anchor = mask / 2;
        // Per pixel, one byte is read and a four-byte float is written. The cast comes first so
        // that the product is computed in 64 bits.
        const std::int64_t bytes = std::int64_t(s.w) * s.h * 5;
        zotbench::pair(std::string(column ? "SumWindowColumn" : "SumWindowRow") + "_8u32f_C1R", std::string(s.name) + "/" + std::to_string(mask),
                       bytes,
                       [d, column, mw, mh, mask, anchor] {
                           // The region is a header onto big, not a copy: its step stays that of
                           // big, and the pixels beyond its edges are the margin our function
                           // reads.
                           const cv::Mat roi = d->big(cv::Rect(mw, mh, d->ours.cols, d->ours.rows));
                           const ImageSize r{d->ours.cols, d->ours.rows};
                           (column ? zotiSumWindowColumn_8u32f_C1R : zotiSumWindowRow_8u32f_C1R)(
                               roi.ptr<zot8u>(), int(roi.step), d->ours.ptr<float>(), int(d->ours.step), r, mask, anchor);
                       },
                       [d, column, mw, mh, mask, anchor] {
                           // Without BORDER_ISOLATED, OpenCV takes pixels outside a region from
                           // the matrix around it. The margin covers the whole reach of the
                           // kernel, so the reflecting border named below never comes into play.
                           const cv::Mat roi = d->big(cv::Rect(mw, mh, d->ours.cols, d->ours.rows));
                           const cv::Size k = column ? cv::Size(1, mask) : cv::Size(mask, 1);
                           // The anchor applies along the window only; across it the kernel is one
                           // pixel wide and 0 is the only valid position.
                           const cv::Point at = column ? cv::Point(0, anchor) : cv::Point(anchor, 0);
                           cv::boxFilter(roi, d->peer, CV_32F, k, at, false, cv::BORDER_REFLECT);
                       },
                       [d] { return zotbench::same(*d); }, zotbench::one_dest(d));
    }
}

ZOT_BENCH_REGISTER(register_norm_bench) {
    for (Size2 s : {zotbench::kFullHd, zotbench::kSmall}) {
        register_norms(s, CV_8UC1);
        register_norms(s, CV_32FC1);
        register_sums(s, CV_8UC1);
        register_sums(s, CV_8UC3);
        register_sums(s, CV_32FC1);
        register_sums(s, CV_32FC3);
        // Both masks are odd, so the anchor at mask / 2 centres the window: 1 pixel to each side
        // for 3, and 7 for 15.
        for (int mask : {3, 15}) register_windows(s, mask);
    }
}

}  // namespace
