// HOG descriptors against cv::HOGDescriptor::compute: 64x128 windows, blocks of 16 with a step of
// 8, cells of 8, 9 bins, Gaussian sigma 4, clipping 0.2, no gamma correction, on one window and
// on a 1920x1080 8u image tiled by 240 windows (30 x 8, not overlapping).
//
// The peer takes the exact arctangent, its own interpolation and L2-Hys normalisation, so the
// descriptors agree loosely: the same length, and a correlation of at least 0.95 between ours
// (blocks column by column, the order of the peer) and the peer's over every window (about
// 0.98 on this smoothed noise).
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

struct Data {
    cv::Mat src;
    std::vector<unsigned char> spec;
    std::vector<zot8u> buf;
    std::vector<ImagePoint> locs;
    std::vector<cv::Point> plocs;
    std::vector<float> ours, peer;
    cv::HOGDescriptor hog{cv::Size(64, 128), cv::Size(16, 16), cv::Size(8, 8), cv::Size(8, 8), 9, 1, 4.0,
                          cv::HOGDescriptor::L2Hys, 0.2, false};
};

double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    const double n = double(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        sa += a[i], sb += b[i], saa += double(a[i]) * a[i], sbb += double(b[i]) * b[i], sab += double(a[i]) * b[i];
    }
    const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    return cov / std::sqrt(va * vb);
}

void hog(int w, int h, const std::string& name) {
    auto d = std::make_shared<Data>();
    cv::Mat noise = zotbench::random_mat(w, h, CV_8U, 0, 256);
    cv::GaussianBlur(noise, d->src, cv::Size(0, 0), 2.0);
    HogConfig c{1, 8, 16, 8, 9, 4.0f, 0.2f, {64, 128}};
    int n = 0;
    zotiHOGGetSize(&c, &n);
    d->spec.resize(n);
    HogSpec* spec = reinterpret_cast<HogSpec*>(d->spec.data());
    zotiHOGInit(&c, spec);
    zotiHOGGetBufferSize(spec, {w, h}, &n);
    d->buf.resize(n);
    for (int y = 0; y + 128 <= h; y += 128)
        for (int x = 0; x + 64 <= w; x += 64) {
            d->locs.push_back({x, y});
            d->plocs.emplace_back(x, y);
        }
    zotiHOGGetDescriptorSize(spec, &n);
    d->ours.resize(size_t(n / 4) * d->locs.size());
    zotbench::pair(
        "HOG_8u32f_C1R", name, std::int64_t(w) * h,
        [d] {
            zotiHOG_8u32f_C1R(d->src.ptr<zot8u>(), int(d->src.step), {d->src.cols, d->src.rows}, d->locs.data(),
                              int(d->locs.size()), d->ours.data(),
                              reinterpret_cast<const HogSpec*>(d->spec.data()), BorderReplicate, 0, d->buf.data());
        },
        [d] { d->hog.compute(d->src, d->peer, cv::Size(8, 8), cv::Size(0, 0), d->plocs); },
        [d] { return d->ours.size() == d->peer.size() && correlation(d->ours, d->peer) >= 0.95; });
}

ZOT_BENCH_REGISTER(register_hog) {
    cv::setNumThreads(1);
    hog(64, 128, "64x128/one window");
    hog(zotbench::kFullHd.w, zotbench::kFullHd.h, std::string(zotbench::kFullHd.name) + "/240 windows");
}

}  // namespace
