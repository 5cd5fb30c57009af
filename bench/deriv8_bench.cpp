// Derivative filters from 8u to 16s with a replicated border against OpenCV at 256x256 and
// 1920x1080: cv::Sobel 8U to 16S (first and second derivatives, 3x3 and 5x5), cv::Scharr,
// cv::spatialGradient (both 3x3 Sobel derivatives in one call, against our two calls),
// cv::sepFilter2D for Prewitt and cv::filter2D for Roberts (a two-tap kernel anchored on the
// pixel). Every result is exact on both sides and compared bit for bit.
//
// Orientation: our Horiz filters are the peer's dy derivatives; SobelVert and PrewittVert (left
// minus right) are the negated dx derivatives, SobelNegVert and ScharrVert the dx derivatives as
// they stand.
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

using Filter = StatusCode (*)(const zot8u*, int, zot16s*, int, ImageSize, MaskCode, BorderType,
                              zot8u, zot8u*);
using Query = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);
using zotbench::Peer;

// One set of images and scratch memory for one filter at one size. Both sides read src and write
// their own destination, so the agreement check still finds both results after the timed calls.
struct Data {
    cv::Mat src, ours, peer;
    std::vector<zot8u> buf;
};

// Widens both images to 32 bits before comparing, because negation within 16 bits would saturate
// at -32768. With negate set, ours 12 and peer -12 become 12 and 12. An infinity norm of 0 means
// that no pixel differs, so there is no tolerance here.
bool same_negated(const cv::Mat& ours, const cv::Mat& peer, bool negate) {
    cv::Mat a, b;
    ours.convertTo(a, CV_32S);
    peer.convertTo(b, CV_32S, negate ? -1 : 1);
    return cv::norm(a, b, cv::NORM_INF) == 0;
}

// Registers one filter against its peer at each size in kSizes. The negate flag does not change
// what either side computes; it only flips the peer's sign in the agreement check.
void add(const char* family, int ksize, Filter f, Query q, Peer peer, bool negate) {
    // A ksize other than 5 selects the 3x3 mask, and the variant label below makes the same
    // choice.
    const MaskCode mask = ksize == 5 ? Mask5x5 : Mask3x3;
    for (const Size2& z : kSizes) {
        // The lambdas capture this pointer by value, so the images and the buffer outlive the loop
        // iteration for as long as a copy of a lambda exists.
        auto d = std::make_shared<Data>();
        d->src = zotbench::random_mat(z.w, z.h, CV_8U, 0, 256);
        zotbench::make_dests(*d, z.w, z.h, CV_16S);
        int size = 0;
        // The query must get the same region and mask as the filter call below, since the buffer
        // is sized from its answer. Allocating here keeps the allocation out of the timed lambda.
        q(ImageSize{z.w, z.h}, mask, DataType8u, DataType16s, 1, &size);
        d->buf.resize(size_t(size));
        const std::string variant = std::string(z.name) + "/" + (ksize == 5 ? "5x5" : "3x3");
        // The byte count is 3 per pixel: 1 read from the 8-bit source and 2 written to the 16-bit
        // result. A 256x256 image gives 3 * 65536 = 196608.
        zotbench::pair(
            family, variant, std::int64_t(3 * d->src.total()),
            [d, f, mask] {
                // Steps are row distances in bytes, which is what cv::Mat::step holds, so they are
                // passed without dividing by the element size.
                f(d->src.ptr<zot8u>(), int(d->src.step), d->ours.ptr<zot16s>(), int(d->ours.step),
                  ImageSize{d->src.cols, d->src.rows}, mask, BorderReplicate, 0, d->buf.data());
            },
            [d, peer] { peer(d->src, d->peer); },
            [d, negate] { return same_negated(d->ours, d->peer, negate); }, zotbench::one_dest(d));
    }
}

using zotbench::prewitt;
using zotbench::roberts;
using zotbench::scharr;
using zotbench::sobel;

// Both 3x3 Sobel derivatives: our SobelNegVert (dx) and SobelHoriz (dy) against one
// cv::spatialGradient.
void add_gradient() {
    // Holds one source and two results per side: dx and dy are ours, px and py the peer's. One
    // pair can thus check both derivatives.
    struct G {
        cv::Mat src, dx, dy, px, py;
        std::vector<zot8u> buf;
    };
    for (const Size2& z : kSizes) {
        auto g = std::make_shared<G>();
        g->src = zotbench::random_mat(z.w, z.h, CV_8U, 0, 256);
        // cv::Mat::create takes rows before columns, so the height comes first here, unlike in the
        // random_mat call above.
        for (cv::Mat* m : {&g->dx, &g->dy, &g->px, &g->py}) m->create(z.h, z.w, CV_16S);
        g->buf.resize(64);
        const ImageSize roi{z.w, z.h};
        // Counts 5 bytes per pixel: 1 for the source and 2 for each of the two results. The source
        // is counted once although our side reads it in two passes.
        zotbench::pair(
            "FilterDerivSobelBoth_8u16s_C1R", std::string(z.name) + "/3x3", std::int64_t(5 * g->src.total()),
            [g, roi] {
                // The negated-vertical variant is used because its sign already matches the peer's
                // dx, so the check below compares both results with negate off. The two calls run
                // one after the other and share the scratch buffer.
                zotiFilterSobelNegVertBorder_8u16s_C1R(g->src.ptr<zot8u>(), int(g->src.step), g->dx.ptr<zot16s>(),
                                                       int(g->dx.step), roi, Mask3x3, BorderReplicate, 0,
                                                       g->buf.data());
                zotiFilterSobelHorizBorder_8u16s_C1R(g->src.ptr<zot8u>(), int(g->src.step), g->dy.ptr<zot16s>(),
                                                     int(g->dy.step), roi, Mask3x3, BorderReplicate, 0,
                                                     g->buf.data());
            },
            [g] { cv::spatialGradient(g->src, g->px, g->py, 3, cv::BORDER_REPLICATE); },
            [g] { return same_negated(g->dx, g->px, false) && same_negated(g->dy, g->py, false); },
            zotbench::one_dest(g, &G::dx, &G::px, &G::dy, &G::py));
    }
}

// Limits OpenCV to one thread before any pair is registered. The setting is global to the process,
// not local to these benchmarks.
ZOT_BENCH_REGISTER(register_deriv8) {
    cv::setNumThreads(1);
    // Returns a temporary string. The pointer that c_str() takes from it stays valid until the end
    // of the full add call, and no longer.
    auto name = [](const char* stem) { return std::string("FilterDeriv") + stem + "_8u16s_C1R"; };
    for (int k : {3, 5}) {
        add(name("SobelHoriz").c_str(), k, zotiFilterSobelHorizBorder_8u16s_C1R,
            zotiFilterSobelHorizBorderGetBufferSize, sobel(CV_16S, 0, 1, k), false);
        // Uses the same peer as SobelNegVert below; only the last argument differs, since the two
        // filters have opposite signs.
        add(name("SobelVert").c_str(), k, zotiFilterSobelVertBorder_8u16s_C1R,
            zotiFilterSobelVertBorderGetBufferSize, sobel(CV_16S, 1, 0, k), true);
        add(name("SobelNegVert").c_str(), k, zotiFilterSobelNegVertBorder_8u16s_C1R,
            zotiFilterSobelNegVertBorderGetBufferSize, sobel(CV_16S, 1, 0, k), false);
        // Second-derivative kernels are symmetric, so swapping left and right or top and bottom
        // leaves the sign unchanged and neither orientation needs negation.
        add(name("SobelHorizSecond").c_str(), k, zotiFilterSobelHorizSecondBorder_8u16s_C1R,
            zotiFilterSobelHorizSecondBorderGetBufferSize, sobel(CV_16S, 0, 2, k), false);
        add(name("SobelVertSecond").c_str(), k, zotiFilterSobelVertSecondBorder_8u16s_C1R,
            zotiFilterSobelVertSecondBorderGetBufferSize, sobel(CV_16S, 2, 0, k), false);
    }
    add(name("ScharrHoriz").c_str(), 3, zotiFilterScharrHorizMaskBorder_8u16s_C1R,
        zotiFilterScharrHorizMaskBorderGetBufferSize, scharr(CV_16S, 0, 1), false);
    add(name("ScharrVert").c_str(), 3, zotiFilterScharrVertMaskBorder_8u16s_C1R,
        zotiFilterScharrVertMaskBorderGetBufferSize, scharr(CV_16S, 1, 0), false);
    add(name("PrewittHoriz").c_str(), 3, zotiFilterPrewittHorizBorder_8u16s_C1R,
        zotiFilterPrewittHorizBorderGetBufferSize, prewitt(CV_16S, true), false);
    add(name("PrewittVert").c_str(), 3, zotiFilterPrewittVertBorder_8u16s_C1R,
        zotiFilterPrewittVertBorderGetBufferSize, prewitt(CV_16S, false), true);
    // The 3 only selects Mask3x3 and the label 3x3; the peer's Roberts kernel is 2x2.
    add(name("RobertsDown").c_str(), 3, zotiFilterRobertsDownBorder_8u16s_C1R,
        zotiFilterRobertsDownBorderGetBufferSize, roberts(CV_16S, false), false);
    add(name("RobertsUp").c_str(), 3, zotiFilterRobertsUpBorder_8u16s_C1R,
        zotiFilterRobertsUpBorderGetBufferSize, roberts(CV_16S, true), false);
    add_gradient();
}

}  // namespace
