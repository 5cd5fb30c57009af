// Comparisons and thresholds against OpenCV, single-threaded, on one-channel images of 1920x1080
// and cache-resident 256x256: Compare of two images and with a constant against cv::compare (8u,
// 16s, 16u, 32f), and thresholds against cv::threshold: GT (clamp) against THRESH_TRUNC, LTVal
// with the value 0 against THRESH_TOZERO (threshold one step above the peer's: p <= t becomes 0),
// the two-sided form with one bound and the values 0 and 255 against THRESH_BINARY (32f, at a
// threshold no element meets).
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

// Two sources and one destination per side. The constant and threshold entries read only a, but
// make fills b for them as well.
struct Data {
    cv::Mat a, b, ours, peer;
};

using Fn = std::function<void(Data&)>;

// The source type and destination type are separate because comparisons write an 8u mask whatever
// they read, while thresholds keep the source type.
std::shared_ptr<Data> make(int w, int h, int type, int dtype, double lo, double hi) {
    auto d = std::make_shared<Data>();
    d->a = zotbench::random_mat(w, h, type, lo, hi);
    d->b = zotbench::random_mat(w, h, type, lo, hi);
    zotbench::make_dests(*d, w, h, dtype);
    return d;
}

using zotbench::same;

// Agreement has no tolerance here, so the two callbacks must describe exactly the same operation,
// including the mask values. For two 32f images at 256x256 the byte count is 65536 * (2 * 4 + 1) =
// 589824.
void add(const std::string& family, int w, int h, int type, int dtype, double lo, double hi, Fn ours, Fn peer) {
    auto d = make(w, h, type, dtype, lo, hi);
    const std::int64_t bytes = std::int64_t(d->a.total() * (2 * d->a.elemSize() + d->ours.elemSize()));
    zotbench::pair(family, std::to_string(w) + "x" + std::to_string(h), bytes, [d, ours] { ours(*d); },
                   [d, peer] { peer(*d); }, [d] { return same(*d); }, zotbench::one_dest(d));
}

ImageSize size_of(const cv::Mat& m) { return {m.cols, m.rows}; }

// Wraps a two-image comparison as an Fn. T is deduced from the function's signature and also
// selects the row pointer type, so it has to fit the CV type passed to add.
template <class T>
Fn two(StatusCode (*f)(const T*, int, const T*, int, zot8u*, int, ImageSize, CompareOp), int op) {
    return [f, op](Data& d) {
        f(d.a.ptr<T>(), int(d.a.step), d.b.ptr<T>(), int(d.b.step), d.ours.ptr<zot8u>(), int(d.ours.step),
          size_of(d.a), op);
    };
}
// Callers name T explicitly: a literal such as 100 would deduce int from v and clash with the type
// deduced from f.
template <class T>
Fn with_c(StatusCode (*f)(const T*, int, T, zot8u*, int, ImageSize, CompareOp), T v, int op) {
    return [f, v, op](Data& d) {
        f(d.a.ptr<T>(), int(d.a.step), v, d.ours.ptr<zot8u>(), int(d.ours.step), size_of(d.a), op);
    };
}
// cv::compare writes 255 where the relation holds and 0 elsewhere.
Fn cv_cmp(int op) {
    return [op](Data& d) { cv::compare(d.a, d.b, d.peer, op); };
}
Fn cv_cmp_c(double v, int op) {
    return [v, op](Data& d) { cv::compare(d.a, cv::Scalar::all(v), d.peer, op); };
}
// Clamps from above: with t = 100, a pixel of 150 becomes 100 and one of 40 stays, which is what
// THRESH_TRUNC does.
template <class T>
Fn gt(StatusCode (*f)(const T*, int, T*, int, ImageSize, T), T t) {
    return [f, t](Data& d) { f(d.a.ptr<T>(), int(d.a.step), d.ours.ptr<T>(), int(d.ours.step), size_of(d.a), t); };
}
// Pixels below t are replaced by the trailing T(0); a pixel equal to t is kept, unlike in
// THRESH_TOZERO, which zeroes it. Callers therefore pass the next value above the peer's
// threshold.
template <class T>
Fn ltval(StatusCode (*f)(const T*, int, T*, int, ImageSize, T, T), T t) {
    return [f, t](Data& d) {
        f(d.a.ptr<T>(), int(d.a.step), d.ours.ptr<T>(), int(d.ours.step), size_of(d.a), t, T(0));
    };
}
// maxval is used by THRESH_BINARY only; THRESH_TRUNC and THRESH_TOZERO ignore the 255 they are
// given.
Fn cv_thr(double t, double maxval, int kind) {
    return [t, maxval, kind](Data& d) { cv::threshold(d.a, d.peer, t, maxval, kind); };
}

}  // namespace

ZOT_BENCH_REGISTER(register_compare) {
    for (int big = 0; big < 2; ++big) {
        const int w = big ? 1920 : 256, h = big ? 1080 : 256;
        add("Compare_8u_C1R/Less", w, h, CV_8U, CV_8U, 0, 256, two(zotiCompare_8u_C1R, CompareLess),
            cv_cmp(cv::CMP_LT));
        add("Compare_16s_C1R/GreaterOrEqual", w, h, CV_16S, CV_8U, -32768, 32768,
            two(zotiCompare_16s_C1R, CompareGreaterOrEqual), cv_cmp(cv::CMP_GE));
        // The narrow value range makes equal pairs common, about one pixel in 16; over all 16-bit
        // values it would be about one in 65536, leaving the mask almost entirely 0.
        add("Compare_16u_C1R/Equal", w, h, CV_16U, CV_8U, 0, 16, two(zotiCompare_16u_C1R, CompareEqual),
            cv_cmp(cv::CMP_EQ));
        add("Compare_32f_C1R/Greater", w, h, CV_32F, CV_8U, -1000, 1000, two(zotiCompare_32f_C1R, CompareGreater),
            cv_cmp(cv::CMP_GT));
        add("CompareC_8u_C1R/Greater", w, h, CV_8U, CV_8U, 0, 256,
            with_c<zot8u>(zotiCompareC_8u_C1R, 100, CompareGreater), cv_cmp_c(100, cv::CMP_GT));
        // 12.5 is exact in binary, so the float bound here and the double bound of the peer are
        // the same number.
        add("CompareC_32f_C1R/LessOrEqual", w, h, CV_32F, CV_8U, -1000, 1000,
            with_c<zot32f>(zotiCompareC_32f_C1R, 12.5f, CompareLessOrEqual), cv_cmp_c(12.5, cv::CMP_LE));
        add("Threshold_GT_8u_C1R/TRUNC", w, h, CV_8U, CV_8U, 0, 256, gt<zot8u>(zotiThreshold_GT_8u_C1R, 100),
            cv_thr(100, 255, cv::THRESH_TRUNC));
        add("Threshold_GT_16s_C1R/TRUNC", w, h, CV_16S, CV_16S, -32768, 32768,
            gt<zot16s>(zotiThreshold_GT_16s_C1R, 100), cv_thr(100, 255, cv::THRESH_TRUNC));
        add("Threshold_GT_32f_C1R/TRUNC", w, h, CV_32F, CV_32F, -1000, 1000,
            gt<zot32f>(zotiThreshold_GT_32f_C1R, 100.0f), cv_thr(100, 255, cv::THRESH_TRUNC));
        // For integers, p < 101 is the same test as p <= 100: 100 becomes 0 on both sides and 101
        // survives.
        add("Threshold_LTVal_8u_C1R/TOZERO", w, h, CV_8U, CV_8U, 0, 256,
            ltval<zot8u>(zotiThreshold_LTVal_8u_C1R, 101), cv_thr(100, 255, cv::THRESH_TOZERO));
        // For floats the next value above 100 is about 100.0000076. Using 101 as in the 8u case
        // would also zero pixels such as 100.5, which the peer keeps.
        add("Threshold_LTVal_32f_C1R/TOZERO", w, h, CV_32F, CV_32F, -1000, 1000,
            ltval<zot32f>(zotiThreshold_LTVal_32f_C1R, std::nextafter(100.0f, 1e9f)),
            cv_thr(100, 255, cv::THRESH_TOZERO));
        // Both bounds coincide, so a pixel below becomes 0 and one above becomes 255. 100.125 is
        // exact in float and double, so both sides split the values at the same point.
        add("Threshold_LTValGTVal_32f_C1R/BINARY", w, h, CV_32F, CV_32F, -1000, 1000,
            [](Data& d) {
                zotiThreshold_LTValGTVal_32f_C1R(d.a.ptr<zot32f>(), int(d.a.step), d.ours.ptr<zot32f>(),
                                                 int(d.ours.step), size_of(d.a), 100.125f, 0.0f, 100.125f, 255.0f);
            },
            cv_thr(100.125, 255, cv::THRESH_BINARY));
    }
}
