// Box filter against cv::blur with a replicated border, 1920x1080 and a cache-resident 192x108. cv::blur rounds its 8u means
// in its own way (up to 1 apart from ours), so 8u agreement allows a difference of 1; 32f
// agreement allows the rounding of single-precision sums.
#include <cmath>
#include <cstdio>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "harness.h"
#include "zotip.h"

namespace {

struct Data {
    cv::Mat src, ours, peer;
    std::vector<zot8u> buf;
    int w, h, mw, mh;
    bool alpha = false;  // AC4: the fourth channel is not compared
};

std::shared_ptr<Data> make(int w, int h, int type, int mw, int mh, int dataType, int ch) {
    auto d = std::make_shared<Data>();
    d->w = w;
    d->h = h;
    d->src.create(h, w, type);
    cv::randu(d->src, cv::Scalar::all(0), cv::Scalar::all(255));
    d->ours.create(h, w, type);
    d->peer.create(h, w, type);
    d->ours.setTo(cv::Scalar::all(0));
    d->peer.setTo(cv::Scalar::all(1));
    d->mw = mw;
    d->mh = mh;
    int size = 0;
    zotiFilterBoxBorderGetBufferSize({w, h}, {mw, mh}, dataType, ch, &size);
    d->buf.resize(size);
    return d;
}

bool agree(const Data& d, double tol) {
    cv::Mat a, b;
    d.ours.convertTo(a, CV_64F);
    d.peer.convertTo(b, CV_64F);
    if (!d.alpha) return cv::norm(a, b, cv::NORM_INF) <= tol;
    std::vector<cv::Mat> ca, cb;
    cv::split(a, ca);
    cv::split(b, cb);
    for (int c = 0; c < 3; ++c)
        if (cv::norm(ca[c], cb[c], cv::NORM_INF) > tol) return false;
    return true;
}

template <class T, class F>
void add(const char* family, const char* variant, int type, int dataType, int ch, int mw, int mh,
         double tol, F fn, bool alpha = false) {
    int w = 0, h = 0;  // the variant starts with the region size
    std::sscanf(variant, "%dx%d", &w, &h);
    auto d = make(w, h, type, mw, mh, dataType, ch);
    d->alpha = alpha;
    const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
    zotbench::pair(
        family, variant, bytes,
        [d, fn] {
            fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
               reinterpret_cast<T*>(d->ours.data), int(d->ours.step), ImageSize{d->w, d->h},
               ImageSize{d->mw, d->mh}, BorderReplicate, nullptr, d->buf.data());
        },
        [d] { cv::blur(d->src, d->peer, cv::Size(d->mw, d->mh), cv::Point(-1, -1), cv::BORDER_REPLICATE); },
        [d, tol] { return agree(*d, tol); });
}

// 64f without border: the source region lies inside a larger image, so the peer reads the same
// pixels around it.
void add64f(int mw, int mh, const char* variant) {
    int w = 0, h = 0;
    std::sscanf(variant, "%dx%d", &w, &h);
    auto big = std::make_shared<cv::Mat>(h + 2 * 16, w + 2 * 16, CV_64FC1);
    cv::randu(*big, cv::Scalar::all(0), cv::Scalar::all(255));
    auto d = std::make_shared<Data>();
    d->src = (*big)(cv::Rect(16, 16, w, h));
    d->ours.create(h, w, CV_64FC1);
    d->peer.create(h, w, CV_64FC1);
    d->w = w;
    d->h = h;
    d->mw = mw;
    d->mh = mh;
    const std::int64_t bytes = std::int64_t(2) * w * h * 8;
    zotbench::pair(
        "FilterBox_64f_C1R", variant, bytes,
        [d, big] {
            zotiFilterBox_64f_C1R(reinterpret_cast<const zot64f*>(d->src.data), int(d->src.step),
                                  reinterpret_cast<zot64f*>(d->ours.data), int(d->ours.step),
                                  ImageSize{d->w, d->h}, ImageSize{d->mw, d->mh},
                                  ImagePoint{(d->mw - 1) / 2, (d->mh - 1) / 2});
        },
        [d] { cv::blur(d->src, d->peer, cv::Size(d->mw, d->mh), cv::Point(-1, -1), cv::BORDER_REPLICATE); },
        [d] { return agree(*d, 1e-9); });
}

}  // namespace

ZOT_BENCH_REGISTER(register_box) {
    add<zot8u>("FilterBoxBorder_8u_C1R", "1920x1080/3x3", CV_8UC1, 1, 1, 3, 3, 1.0, zotiFilterBoxBorder_8u_C1R);
    add<zot8u>("FilterBoxBorder_8u_C1R", "1920x1080/5x5", CV_8UC1, 1, 1, 5, 5, 1.0, zotiFilterBoxBorder_8u_C1R);
    add<zot8u>("FilterBoxBorder_8u_C1R", "1920x1080/11x11", CV_8UC1, 1, 1, 11, 11, 1.0, zotiFilterBoxBorder_8u_C1R);
    add<zot8u>("FilterBoxBorder_8u_C4R", "1920x1080/5x5", CV_8UC4, 1, 4, 5, 5, 1.0, zotiFilterBoxBorder_8u_C4R);
    add<zot8u>("FilterBoxBorder_8u_AC4R", "1920x1080/5x5", CV_8UC4, 1, 4, 5, 5, 1.0, zotiFilterBoxBorder_8u_AC4R, true);
    add<zot16u>("FilterBoxBorder_16u_C1R", "1920x1080/5x5", CV_16UC1, 5, 1, 5, 5, 1.0, zotiFilterBoxBorder_16u_C1R);
    add<zot16u>("FilterBoxBorder_16u_C4R", "1920x1080/5x5", CV_16UC4, 5, 4, 5, 5, 1.0, zotiFilterBoxBorder_16u_C4R);
    add<zot16u>("FilterBoxBorder_16u_AC4R", "1920x1080/5x5", CV_16UC4, 5, 4, 5, 5, 1.0, zotiFilterBoxBorder_16u_AC4R, true);
    add<zot32f>("FilterBoxBorder_32f_C1R", "1920x1080/5x5", CV_32FC1, 13, 1, 5, 5, 1e-3, zotiFilterBoxBorder_32f_C1R);
    add<zot32f>("FilterBoxBorder_32f_C1R", "1920x1080/11x11", CV_32FC1, 13, 1, 11, 11, 1e-3, zotiFilterBoxBorder_32f_C1R);
    add<zot32f>("FilterBoxBorder_32f_C3R", "1920x1080/5x5", CV_32FC3, 13, 3, 5, 5, 1e-3, zotiFilterBoxBorder_32f_C3R);
    add<zot32f>("FilterBoxBorder_32f_AC4R", "1920x1080/5x5", CV_32FC4, 13, 4, 5, 5, 1e-3, zotiFilterBoxBorder_32f_AC4R, true);
    add64f(3, 3, "1920x1080/3x3");
    add64f(5, 5, "1920x1080/5x5");
    add64f(11, 11, "1920x1080/11x11");
    // Cache-resident: source, destination and work buffer together fit in the second-level cache.
    add<zot8u>("FilterBoxBorder_8u_C1R", "192x108/5x5", CV_8UC1, 1, 1, 5, 5, 1.0, zotiFilterBoxBorder_8u_C1R);
    add<zot8u>("FilterBoxBorder_8u_C4R", "192x108/5x5", CV_8UC4, 1, 4, 5, 5, 1.0, zotiFilterBoxBorder_8u_C4R);
    add<zot16u>("FilterBoxBorder_16u_C1R", "192x108/5x5", CV_16UC1, 5, 1, 5, 5, 1.0, zotiFilterBoxBorder_16u_C1R);
    add<zot32f>("FilterBoxBorder_32f_C1R", "192x108/5x5", CV_32FC1, 13, 1, 5, 5, 1e-3, zotiFilterBoxBorder_32f_C1R);
    add<zot32f>("FilterBoxBorder_32f_AC4R", "192x108/5x5", CV_32FC4, 13, 4, 5, 5, 1e-3, zotiFilterBoxBorder_32f_AC4R, true);
    add64f(5, 5, "192x108/5x5");
}
