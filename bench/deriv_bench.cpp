// Derivative filters with a replicated border against OpenCV: cv::Sobel (16S and 32F, first and
// second derivatives, 3x3 and 5x5), cv::Scharr, cv::sepFilter2D for Prewitt and cv::filter2D for
// Roberts (a two-tap kernel anchored on the pixel), at 256x256 and 1920x1080.
//
// Orientation: our Horiz filters are the peer's dy derivatives; SobelVert and PrewittVert (left
// minus right) are the negated dx derivatives, SobelNegVert and ScharrVert the dx derivatives as
// they stand. 16s sources lie in [-300, 300) so that neither side saturates and both agree
// exactly; 32f results agree within 8 * 2^-24 times the sum of |weight * source| (the peer sums in
// its own order).
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "deriv_peers.h"
#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};

template <class T>
using Filter = StatusCode (*)(const T*, int, T*, int, ImageSize, MaskCode, BorderType, T, zot8u*);
using Query = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);
using zotbench::Peer;

struct Data {
    cv::Mat src, ours, peer;
    std::vector<zot8u> buf;
};

template <class T>
void add(const char* family, int ksize, Filter<T> f, Query q, Peer peer, bool negate,
         double weightSum) {
    constexpr bool f32 = std::is_same_v<T, float>;
    const int type = f32 ? CV_32F : CV_16S;
    const int dt = f32 ? DataType32f : DataType16s;
    const MaskCode mask = ksize == 5 ? Mask5x5 : Mask3x3;
    for (const Size2& z : kSizes) {
        auto d = std::make_shared<Data>();
        d->src = zotbench::random_mat(z.w, z.h, type, f32 ? 0 : -300, f32 ? 255 : 300);
        zotbench::make_dests(*d, z.w, z.h, type);
        int size = 0;
        q(ImageSize{z.w, z.h}, mask, dt, dt, 1, &size);
        d->buf.resize(size);
        const std::string variant = std::string(z.name) + "/" + (ksize == 5 ? "5x5" : "3x3");
        const double tol = f32 ? 8 * std::ldexp(1.0, -24) * weightSum * 255 : 0;
        zotbench::pair(
            family, variant, std::int64_t(2 * d->src.total() * d->src.elemSize()),
            [d, f, mask] {
                f(d->src.ptr<T>(), int(d->src.step), d->ours.ptr<T>(), int(d->ours.step),
                  ImageSize{d->src.cols, d->src.rows}, mask, BorderReplicate, T(0), d->buf.data());
            },
            [d, peer] { peer(d->src, d->peer); },
            [d, negate, tol] { return zotbench::max_diff(d->ours, d->peer, negate ? -1 : 1) <= tol; },
            zotbench::one_dest(d));
    }
}

using zotbench::prewitt;
using zotbench::roberts;
using zotbench::scharr;
using zotbench::sobel;

template <class T>
Filter<T> pick(Filter<zot16s> a, Filter<zot32f> b) {
    if constexpr (std::is_same_v<T, float>) return b;
    else return a;
}

template <class T>
void register_type(int dd) {
    constexpr bool f32 = std::is_same_v<T, float>;
    const char* t = f32 ? "_32f_C1R" : "_16s_C1R";
    auto name = [t](const char* stem) { return std::string("FilterDeriv") + stem + t; };
    for (int k : {3, 5}) {
        const double ws = k == 3 ? 8 : 64;  // sum of |weights| of the first derivatives
        add<T>(name("SobelHoriz").c_str(), k, pick<T>(zotiFilterSobelHorizBorder_16s_C1R, zotiFilterSobelHorizBorder_32f_C1R),
               zotiFilterSobelHorizBorderGetBufferSize, sobel(dd, 0, 1, k), false, ws);
        add<T>(name("SobelVert").c_str(), k, pick<T>(zotiFilterSobelVertBorder_16s_C1R, zotiFilterSobelVertBorder_32f_C1R),
               zotiFilterSobelVertBorderGetBufferSize, sobel(dd, 1, 0, k), true, ws);
        if constexpr (f32) {
            add<T>(name("SobelNegVert").c_str(), k, zotiFilterSobelNegVertBorder_32f_C1R,
                   zotiFilterSobelNegVertBorderGetBufferSize, sobel(dd, 1, 0, k), false, ws);
            add<T>(name("SobelHorizSecond").c_str(), k, zotiFilterSobelHorizSecondBorder_32f_C1R,
                   zotiFilterSobelHorizSecondBorderGetBufferSize, sobel(dd, 0, 2, k), false, k == 3 ? 16 : 64);
            add<T>(name("SobelVertSecond").c_str(), k, zotiFilterSobelVertSecondBorder_32f_C1R,
                   zotiFilterSobelVertSecondBorderGetBufferSize, sobel(dd, 2, 0, k), false, k == 3 ? 16 : 64);
        }
    }
    add<T>(name("ScharrHoriz").c_str(), 3, pick<T>(zotiFilterScharrHorizMaskBorder_16s_C1R, zotiFilterScharrHorizMaskBorder_32f_C1R),
           zotiFilterScharrHorizMaskBorderGetBufferSize, scharr(dd, 0, 1), false, 32);
    add<T>(name("ScharrVert").c_str(), 3, pick<T>(zotiFilterScharrVertMaskBorder_16s_C1R, zotiFilterScharrVertMaskBorder_32f_C1R),
           zotiFilterScharrVertMaskBorderGetBufferSize, scharr(dd, 1, 0), false, 32);
    add<T>(name("PrewittHoriz").c_str(), 3, pick<T>(zotiFilterPrewittHorizBorder_16s_C1R, zotiFilterPrewittHorizBorder_32f_C1R),
           zotiFilterPrewittHorizBorderGetBufferSize, prewitt(dd, true), false, 6);
    add<T>(name("PrewittVert").c_str(), 3, pick<T>(zotiFilterPrewittVertBorder_16s_C1R, zotiFilterPrewittVertBorder_32f_C1R),
           zotiFilterPrewittVertBorderGetBufferSize, prewitt(dd, false), true, 6);
    add<T>(name("RobertsDown").c_str(), 3, pick<T>(zotiFilterRobertsDownBorder_16s_C1R, zotiFilterRobertsDownBorder_32f_C1R),
           zotiFilterRobertsDownBorderGetBufferSize, roberts(dd, false), false, 2);
    add<T>(name("RobertsUp").c_str(), 3, pick<T>(zotiFilterRobertsUpBorder_16s_C1R, zotiFilterRobertsUpBorder_32f_C1R),
           zotiFilterRobertsUpBorderGetBufferSize, roberts(dd, true), false, 2);
}

ZOT_BENCH_REGISTER(register_deriv) {
    cv::setNumThreads(1);
    register_type<zot16s>(CV_16S);
    register_type<zot32f>(CV_32F);
}

}  // namespace
