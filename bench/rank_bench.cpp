// Maximum and minimum filters with border against cv::dilate and cv::erode with a rectangle, the
// anchor ((m - 1) / 2) and the border given (replicate, or reflect without the edge for our
// mirror), 1920x1080 and cache-resident 256x256; 64f 3x3 dilation and erosion against cv::dilate
// and cv::erode on a region inside a larger image, whose pixels around it both sides read.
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

// State shared by the three callbacks of one benchmark pair. Matrix headers count references, so
// src can be a view into big without copying pixels. add64f fills only src and the destinations
// and leaves the other members as they start.
struct Data {
    cv::Mat big, src, ours, peer;
    std::vector<zot8u> buf;
    int m;
};

// word: 1 replicate, 3 mirror (the peer's reflection without the edge), 6 constant 77, 0xF0 the
// sides in memory (the region inside a larger image, which the peer reads around its region too).
template <class T, class F>
void add(const char* family, bool mx, int type, int dataType, int m, unsigned word, F fn) {
    // Each size gets its own Data, and the callbacks hold it by shared pointer, so the pixels and
    // the work buffer outlive this loop.
    for (const Size2& z : kSizes) {
        auto d = std::make_shared<Data>();
        // A margin of m on every side exceeds the window's reach: with m = 5 the anchor is 2, so
        // the window extends 2 pixels each way into a margin of 5.
        const int pad = m;
        d->big = zotbench::random_mat(z.w + 2 * pad, z.h + 2 * pad, type, 0, 255);
        d->src = d->big(cv::Rect(pad, pad, z.w, z.h));
        // OpenCV filters read a region's real neighbours in its parent image when there are any.
        // The clone cuts src off from big, so that the peer has to make up the border by its rule;
        // the memory case keeps the view because it needs those neighbours.
        if (word != 0xF0) d->src = d->src.clone();
        zotbench::make_dests(*d, z.w, z.h, type, 0, 1);
        d->m = m;
        int size = 0;
        zotiFilterMaxBorderGetBufferSize({z.w, z.h}, {m, m}, dataType, 1, &size);
        d->buf.resize(size_t(size));
        // 0xF0 has zero low bits, so kind cannot identify the memory case; the whole word is
        // tested first, or the variant would be labelled "/replicate".
        const int kind = int(word & 0xF);
        // In the memory case the replicate rule is never applied, since the margin supplies every
        // pixel outside the region. BORDER_REFLECT_101 takes column 1 for column -1 and column 2
        // for column -2.
        const int cvBorder = word == 0xF0 ? cv::BORDER_REPLICATE
                             : kind == 3  ? cv::BORDER_REFLECT_101
                             : kind == 6  ? cv::BORDER_CONSTANT
                                          : cv::BORDER_REPLICATE;
        const char* name = word == 0xF0 ? "/memory" : kind == 3 ? "/mirror" : kind == 6 ? "/constant" : "/replicate";
        const std::string variant = std::string(z.name) + "/" + std::to_string(m) + "x" + std::to_string(m) + name;
        // Source and destination have equal size and type, hence the factor 2: 256x256 in 8u
        // counts 131072 bytes.
        zotbench::pair(
            family, variant, std::int64_t(2 * d->src.total() * d->src.elemSize()),
            [d, fn, word] {
                // Steps are in bytes. The value 77 has to equal the peer's border scalar, or the
                // constant variant would differ along the edges.
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->ours.data),
                   int(d->ours.step), ImageSize{d->src.cols, d->src.rows}, ImageSize{d->m, d->m}, BorderType(word),
                   T(77), d->buf.data());
            },
            [d, mx, cvBorder] {
                const cv::Mat k = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(d->m, d->m));
                // For odd m this is the centre: 1, 2 and 7 for 3, 5 and 15.
                const cv::Point a((d->m - 1) / 2, (d->m - 1) / 2);
                if (mx) cv::dilate(d->src, d->peer, k, a, 1, cvBorder, cv::Scalar::all(77));
                else cv::erode(d->src, d->peer, k, a, 1, cvBorder, cv::Scalar::all(77));
            },
            [d] { return zotbench::same(*d); }, zotbench::one_dest(d));
    }
}

void add64f(bool mx) {
    for (const Size2& z : kSizes) {
        // One extra pixel on each side is exactly what a 3x3 window needs. The function takes no
        // border argument, so src must stay a view with these neighbours around it.
        auto big = std::make_shared<cv::Mat>(z.h + 2, z.w + 2, CV_64FC1);
        cv::randu(*big, cv::Scalar::all(0), cv::Scalar::all(255));
        auto d = std::make_shared<Data>();
        d->src = (*big)(cv::Rect(1, 1, z.w, z.h));
        zotbench::make_dests(*d, z.w, z.h, CV_64FC1, 0, 1);
        zotbench::pair(
            mx ? "Dilate3x3_64f_C1R" : "Erode3x3_64f_C1R", std::string(z.name) + "/3x3",
            std::int64_t(2) * z.w * z.h * 8,
            [d, big, mx] {
                (mx ? zotiDilate3x3_64f_C1R : zotiErode3x3_64f_C1R)(
                    reinterpret_cast<const zot64f*>(d->src.data), int(d->src.step),
                    reinterpret_cast<zot64f*>(d->ours.data), int(d->ours.step), ImageSize{d->src.cols, d->src.rows});
            },
            [d, mx] {
                const cv::Mat k = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
                // The border mode has no effect here, because the neighbours come from the larger
                // image.
                if (mx) cv::dilate(d->src, d->peer, k, cv::Point(1, 1), 1, cv::BORDER_REPLICATE);
                else cv::erode(d->src, d->peer, k, cv::Point(1, 1), 1, cv::BORDER_REPLICATE);
            },
            [d] { return zotbench::same(*d); }, zotbench::one_dest(d));
    }
}

ZOT_BENCH_REGISTER(register_rank) {
    for (int m : {3, 5, 15}) {
        // The template type, the matrix type and the data type must name the same element: the
        // first casts the pixels, the second allocates them and the third sizes the work buffer.
        add<zot8u>("FilterMaxBorder_8u_C1R", true, CV_8UC1, DataType8u, m, BorderReplicate, zotiFilterMaxBorder_8u_C1R);
        add<zot8u>("FilterMinBorder_8u_C1R", false, CV_8UC1, DataType8u, m, BorderReplicate, zotiFilterMinBorder_8u_C1R);
    }
    add<zot8u>("FilterMaxBorder_8u_C1R", true, CV_8UC1, DataType8u, 5, BorderReflect, zotiFilterMaxBorder_8u_C1R);
    add<zot8u>("FilterMaxBorder_8u_C1R", true, CV_8UC1, DataType8u, 3, BorderConstant, zotiFilterMaxBorder_8u_C1R);
    add<zot8u>("FilterMaxBorder_8u_C1R", true, CV_8UC1, DataType8u, 3, BorderAllInMemory, zotiFilterMaxBorder_8u_C1R);
    add<zot16u>("FilterMaxBorder_16u_C1R", true, CV_16UC1, DataType16u, 3, BorderReplicate, zotiFilterMaxBorder_16u_C1R);
    add<zot32f>("FilterMaxBorder_32f_C1R", true, CV_32FC1, DataType32f, 3, BorderReplicate, zotiFilterMaxBorder_32f_C1R);
    add<zot32f>("FilterMinBorder_32f_C1R", false, CV_32FC1, DataType32f, 5, BorderReplicate, zotiFilterMinBorder_32f_C1R);
    add64f(true);
    add64f(false);
}

}  // namespace
