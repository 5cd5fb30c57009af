// Border builders against cv::copyMakeBorder: constant, replicate, mirror (reflect without
// repeating the edge) and wrap, 1920x1080 and cache-resident 256x256 sources with a 5-pixel frame
// on every side.
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <random>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using Data = zotbench::Mats;

// Passed to both sides of a pair: as the top and left offsets of the zoti calls and as all four
// margins of cv::copyMakeBorder. Destinations grow by twice this, so 1920x1080 becomes 1930x1090.
// The "/5" in the variant names is written out separately in add and has to change with it.
constexpr int kB = 5;

std::shared_ptr<Data> make(int type, int kW, int kH) {
    auto d = std::make_shared<Data>();
    d->src.create(kH, kW, type);
    cv::randu(d->src, cv::Scalar::all(0), cv::Scalar::all(255));
    d->ours.create(kH + 2 * kB, kW + 2 * kB, type);
    d->peer.create(kH + 2 * kB, kW + 2 * kB, type);
    // The two destinations start from different fills, so a pixel that neither side writes still
    // differs, 0 against 1, instead of matching by accident.
    d->ours.setTo(cv::Scalar::all(0));
    d->peer.setTo(cv::Scalar::all(1));
    return d;
}

using zotbench::same;

using Ours = std::function<void(Data&)>;

void add_one(const char* family, const std::string& variant, int type, int cv_border,
             std::shared_ptr<Data> d, Ours ours) {
    // Counts source bytes read plus framed destination bytes written: 65536 + 266 * 266 = 136292
    // for one 8u channel at 256x256.
    const std::int64_t bytes = std::int64_t(d->src.total() * d->src.elemSize() +
                                            d->ours.total() * d->ours.elemSize());
    zotbench::pair(
        family, variant, bytes, [d, ours] { ours(*d); },
        [d, cv_border] {
            // The scalar matters only for BORDER_CONSTANT; the other modes ignore it. Its leading
            // values must equal the constants handed to the zoti calls, 7 or {7, 8, 9}. The
            // destination already has the framed size and type, so OpenCV writes into it without
            // reallocating.
            cv::copyMakeBorder(d->src, d->peer, kB, kB, kB, kB, cv_border, cv::Scalar(7, 8, 9, 10));
        },
        [d] { return same(*d); }, zotbench::one_dest(d));
}

// Each pair at a cache-resident size and at 1920x1080.
void add(const char* family, int type, int cv_border, Ours ours) {
    for (int big = 0; big < 2; ++big) {
        const int w = big ? 1920 : 256, h = big ? 1080 : 256;
        // A fresh make for each size gives every pair its own images, kept alive by the shared
        // pointer its callbacks copy.
        add_one(family, std::to_string(w) + "x" + std::to_string(h) + "/5", type, cv_border,
                make(type, w, h), ours);
    }
}

ImageSize src_size(Data& d) { return ImageSize{d.src.cols, d.src.rows}; }
ImageSize dst_size(Data& d) { return ImageSize{d.ours.cols, d.ours.rows}; }

// The cast is unchecked: T must be the channel type of the CV type given to add, also for
// three-channel images.
template <class T>
const T* sp(Data& d) {
    return reinterpret_cast<const T*>(d.src.data);
}
template <class T>
T* dp(Data& d) {
    return reinterpret_cast<T*>(d.ours.data);
}
// Steps are in bytes, not elements, as cv::Mat keeps them.
int ss(Data& d) { return int(d.src.step); }
int ds(Data& d) { return int(d.ours.step); }

}  // namespace

ZOT_BENCH_REGISTER(register_border) {
    // The lambda below captures this array by value, because it runs after this function has
    // returned.
    const zot8u v8[3] = {7, 8, 9};
    add("CopyConstBorder_8u_C1R", CV_8UC1, cv::BORDER_CONSTANT, [](Data& d) {
        zotiCopyConstBorder_8u_C1R(sp<zot8u>(d), ss(d), src_size(d), dp<zot8u>(d), ds(d), dst_size(d), kB, kB, 7);
    });
    add("CopyConstBorder_8u_C3R", CV_8UC3, cv::BORDER_CONSTANT, [v8](Data& d) {
        zotiCopyConstBorder_8u_C3R(sp<zot8u>(d), ss(d), src_size(d), dp<zot8u>(d), ds(d), dst_size(d), kB, kB, v8);
    });
    add("CopyConstBorder_32f_C1R", CV_32FC1, cv::BORDER_CONSTANT, [](Data& d) {
        zotiCopyConstBorder_32f_C1R(sp<zot32f>(d), ss(d), src_size(d), dp<zot32f>(d), ds(d), dst_size(d), kB, kB, 7.f);
    });
    add("CopyReplicateBorder_8u_C1R", CV_8UC1, cv::BORDER_REPLICATE, [](Data& d) {
        zotiCopyReplicateBorder_8u_C1R(sp<zot8u>(d), ss(d), src_size(d), dp<zot8u>(d), ds(d), dst_size(d), kB, kB);
    });
    add("CopyReplicateBorder_8u_C3R", CV_8UC3, cv::BORDER_REPLICATE, [](Data& d) {
        zotiCopyReplicateBorder_8u_C3R(sp<zot8u>(d), ss(d), src_size(d), dp<zot8u>(d), ds(d), dst_size(d), kB, kB);
    });
    add("CopyReplicateBorder_32f_C1R", CV_32FC1, cv::BORDER_REPLICATE, [](Data& d) {
        zotiCopyReplicateBorder_32f_C1R(sp<zot32f>(d), ss(d), src_size(d), dp<zot32f>(d), ds(d), dst_size(d), kB, kB);
    });
    // With BORDER_REFLECT_101, column -1 takes column 1 and column -5 takes column 5;
    // BORDER_REFLECT would start from column 0 and disagree.
    add("CopyMirrorBorder_8u_C1R", CV_8UC1, cv::BORDER_REFLECT_101, [](Data& d) {
        zotiCopyMirrorBorder_8u_C1R(sp<zot8u>(d), ss(d), src_size(d), dp<zot8u>(d), ds(d), dst_size(d), kB, kB);
    });
    add("CopyMirrorBorder_8u_C3R", CV_8UC3, cv::BORDER_REFLECT_101, [](Data& d) {
        zotiCopyMirrorBorder_8u_C3R(sp<zot8u>(d), ss(d), src_size(d), dp<zot8u>(d), ds(d), dst_size(d), kB, kB);
    });
    add("CopyMirrorBorder_32f_C1R", CV_32FC1, cv::BORDER_REFLECT_101, [](Data& d) {
        zotiCopyMirrorBorder_32f_C1R(sp<zot32f>(d), ss(d), src_size(d), dp<zot32f>(d), ds(d), dst_size(d), kB, kB);
    });
    // Wrapping takes pixels from the opposite side: at width 256, column -1 reads column 255.
    add("CopyWrapBorder_32f_C1R", CV_32FC1, cv::BORDER_WRAP, [](Data& d) {
        zotiCopyWrapBorder_32f_C1R(sp<zot32f>(d), ss(d), src_size(d), dp<zot32f>(d), ds(d), dst_size(d), kB, kB);
    });
}
