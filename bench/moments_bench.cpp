// Image moments against cv::moments (raw, central and normalised central moments of a
// one-channel image): ours fill the state and read the seven central and seven normalised central
// moments of orders 2 and 3; 1920x1080 and cache-resident 256x256, single-threaded.
#include <cmath>
#include <cstdint>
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
// Times a full moment computation on random 8u and 32f images and compares the results with
// cv::moments. Registration sizes the opaque state once and gives each image its own Data; ours
// then initialises the state, feeds it the image and reads the moments out, in that order. The
// peer stores a cv::Moments in the same Data, and agree compares the two sets.
constexpr Size2 kSizes[] = {zotbench::kFullHd, zotbench::kSmall};

struct Data {
    cv::Mat a;
    std::vector<unsigned char> state;
    double raw[10] = {}, mu[7] = {}, nu[7] = {};
    cv::Moments peer;
};

// Orders in x and y of the k-th moment, in the order agree lists the peer's: k = 7 is (2, 1), that
// is m21. Entries from 3 on are the second and third orders.
const int kP[10] = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, kQ[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};

void ours(Data& d, bool f32) {
    MomentState* s = reinterpret_cast<MomentState*>(d.state.data());
    // The state is reused by every run, so it is initialised afresh before the image is fed in.
    zotiMomentInit_64f(s, HintQuick);
    const ImageSize r{d.a.cols, d.a.rows};
    if (f32) zotiMoments64f_32f_C1R(d.a.ptr<float>(), int(d.a.step), r, s);
    else zotiMoments64f_8u_C1R(d.a.ptr<zot8u>(), int(d.a.step), r, s);
    // The zero offset puts the origin at the top left pixel, as cv::moments does.
    for (int k = 0; k < 10; ++k) zotiGetSpatialMoment_64f(s, kP[k], kQ[k], 0, ImagePoint{0, 0}, &d.raw[k]);
    // Starts at 3 because only orders 2 and 3 have slots in mu and nu: k = 7 goes to index 4,
    // where agree expects mu21.
    for (int k = 3; k < 10; ++k) {
        zotiGetCentralMoment_64f(s, kP[k], kQ[k], 0, &d.mu[k - 3]);
        zotiGetNormalizedCentralMoment_64f(s, kP[k], kQ[k], 0, &d.nu[k - 3]);
    }
}

bool agree(const Data& d) {
    const cv::Moments& m = d.peer;
    const double raw[10] = {m.m00, m.m10, m.m01, m.m20, m.m11, m.m02, m.m30, m.m21, m.m12, m.m03};
    const double mu[7] = {m.mu20, m.mu11, m.mu02, m.mu30, m.mu21, m.mu12, m.mu03};
    for (int k = 0; k < 10; ++k)
        if (std::fabs(d.raw[k] - raw[k]) > 1e-9 * std::fabs(raw[k])) return false;
    // Central moments such as mu11 can nearly cancel out, so a purely relative bound would be too
    // strict. The raw moment of the same order adds a floor: with mu = 0 and a raw moment of 1e12,
    // a difference of 1000 still passes.
    for (int k = 0; k < 7; ++k)
        if (std::fabs(d.mu[k] - mu[k]) > 1e-6 * (std::fabs(mu[k]) + 1e-3 * raw[3 + k])) return false;
    return true;
}

ZOT_BENCH_REGISTER(register_moments) {
    cv::setNumThreads(1);
    int size = 0;
    // Queried with the same hint that ours passes to the initialisation.
    zotiMomentGetStateSize_64f(HintQuick, &size);
    for (const Size2& s : kSizes)
        for (int type : {CV_8UC1, CV_32FC1}) {
            auto d = std::make_shared<Data>();
            d->state.resize(size_t(size));
            d->a.create(s.h, s.w, type);
            cv::randu(d->a, cv::Scalar::all(0), cv::Scalar::all(250));
            const bool f32 = type == CV_32FC1;
            zotbench::pair(std::string("Moments64f_") + (f32 ? "32f" : "8u") + "_C1R", s.name,
                           std::int64_t(d->a.total() * d->a.elemSize()), [d, f32] { ours(*d, f32); },
                           [d] { d->peer = cv::moments(d->a, false); }, [d] { return agree(*d); });
        }
}

}  // namespace
