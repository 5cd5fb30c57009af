// The volume resize, enlarging by 2 along every axis to destinations of 64x64x16 and 256x256x64.
//   linear 32f and 8u: against cv::resize (INTER_LINEAR, the same pixel-centre mapping with the
//     edge repeated) of every source plane, each resized once, and cv::addWeighted of the two
//     resized planes each destination slice lies between (depth weights 0.75 and 0.25). Both
//     compute the trilinear blend; they round differently (single precision with fused steps
//     against the peer's own, 14-bit against 11-bit weights for 8u), so agreement is within 1e-3
//     (32f) or 2 (8u).
//   nearest 16u: against cv::resize (INTER_NEAREST_EXACT, source index floor((X + 0.5) / 2)) of
//     the source plane of each slice; bit for bit.
//   cubic (Catmull-Rom) 32f: no peer computes this kernel with repeated edges, so it runs beside a
//     memcpy of the destination bytes (the ratio says how many copies of the result one resize
//     costs; the bytes counter gives the voxel rate at 4 bytes a voxel).
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

struct Data {
    int W, H, D, w, h, d;
    int type;
    cv::Mat src, ours, peer;         // planes stacked as rows
    std::vector<cv::Mat> resized;    // the peer's resized planes
    std::vector<zot8u> buffer;
};

std::shared_ptr<Data> make(int w, int h, int d, int type, int method) {
    auto p = std::make_shared<Data>();
    p->w = w, p->h = h, p->d = d, p->W = w / 2, p->H = h / 2, p->D = d / 2, p->type = type;
    p->src.create(p->H * p->D, p->W, type);
    if (type == CV_32F) cv::randu(p->src, -100.0, 100.0);
    else cv::randu(p->src, 0, type == CV_8U ? 256 : 65536);
    p->ours = cv::Mat::zeros(h * d, w, type);
    p->peer = cv::Mat::zeros(h * d, w, type);
    int size = 0;
    zotrResizeGetBufSize(1, method, &size, {0, 0, 0, p->W, p->H, p->D}, {0, 0, 0, w, h, d});
    p->buffer.resize(size_t(size));
    return p;
}

template <class T>
StatusCode ours(Data& p, int method) {
    const int rs = int(p.src.step), ds = int(p.ours.step);
    const VolumeCuboid sr{0, 0, 0, p.W, p.H, p.D}, dr{0, 0, 0, p.w, p.h, p.d};
    if constexpr (sizeof(T) == 1)
        return zotrResize_8u_C1V(p.src.ptr<zot8u>(), {p.W, p.H, p.D}, rs, rs * p.H, sr, p.ours.ptr<zot8u>(), ds,
                                 ds * p.h, dr, 2, 2, 2, 0, 0, 0, method, p.buffer.data());
    else if constexpr (sizeof(T) == 2)
        return zotrResize_16u_C1V(p.src.ptr<zot16u>(), {p.W, p.H, p.D}, rs, rs * p.H, sr, p.ours.ptr<zot16u>(),
                                  ds, ds * p.h, dr, 2, 2, 2, 0, 0, 0, method, p.buffer.data());
    else
        return zotrResize_32f_C1V(p.src.ptr<float>(), {p.W, p.H, p.D}, rs, rs * p.H, sr, p.ours.ptr<float>(), ds,
                                  ds * p.h, dr, 2, 2, 2, 0, 0, 0, method, p.buffer.data());
}

cv::Mat plane(cv::Mat& m, int k, int h) { return m.rowRange(k * h, (k + 1) * h); }

// The peer of the linear resize: every source plane resized once, each slice the blend of two.
void peer_linear(Data& p) {
    p.resized.resize(size_t(p.D));
    for (int k = 0; k < p.D; ++k) cv::resize(plane(p.src, k, p.H), p.resized[size_t(k)], cv::Size(p.w, p.h), 0, 0, cv::INTER_LINEAR);
    for (int z = 0; z < p.d; ++z) {
        // (z + 0.5) / 2 - 0.5 = z / 2 - 0.25: between planes (z - 1) / 2 and (z + 1) / 2.
        const double s = z / 2.0 - 0.25;
        const int i = int(std::floor(s));
        const double f = s - i;
        const int a = std::max(i, 0), b = std::min(i + 1, p.D - 1);
        cv::Mat out = plane(p.peer, z, p.h);
        cv::addWeighted(p.resized[size_t(a)], 1.0 - f, p.resized[size_t(b)], f, 0.0, out);
    }
}

void peer_nearest(Data& p) {
    for (int z = 0; z < p.d; ++z) {
        cv::Mat out = plane(p.peer, z, p.h);
        cv::resize(plane(p.src, z / 2, p.H), out, cv::Size(p.w, p.h), 0, 0, cv::INTER_NEAREST_EXACT);
    }
}

bool close(const cv::Mat& a, const cv::Mat& b, double tol) { return cv::norm(a, b, cv::NORM_INF) <= tol; }

void add(int w, int h, int d) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(d);
    const std::int64_t voxels = std::int64_t(w) * h * d;
    {
        auto p = make(w, h, d, CV_32F, 2);
        zotbench::pair("Resize_32f_C1V", size + "/linear", voxels * 4, [p] { ours<float>(*p, 2); },
                       [p] { peer_linear(*p); }, [p] { return close(p->ours, p->peer, 1e-3); }, zotbench::one_dest(p));
    }
    {
        auto p = make(w, h, d, CV_8U, 2);
        zotbench::pair("Resize_8u_C1V", size + "/linear", voxels, [p] { ours<zot8u>(*p, 2); },
                       [p] { peer_linear(*p); }, [p] { return close(p->ours, p->peer, 2); }, zotbench::one_dest(p));
    }
    {
        auto p = make(w, h, d, CV_16U, 1);
        zotbench::pair("Resize_16u_C1V", size + "/nearest", voxels * 2, [p] { ours<zot16u>(*p, 1); },
                       [p] { peer_nearest(*p); }, [p] { return close(p->ours, p->peer, 0); }, zotbench::one_dest(p));
    }
    {
        auto p = make(w, h, d, CV_32F, 6);
        auto copy = std::make_shared<std::vector<char>>(size_t(voxels * 4));
        zotbench::pair("Resize_32f_C1V", size + "/catmull-rom_vs_memcpy", voxels * 4, [p] { ours<float>(*p, 6); },
                       [p, copy] { std::memcpy(copy->data(), p->ours.data, copy->size()); },
                       [p] { return ours<float>(*p, 6) == 0; });
    }
}

ZOT_BENCH_REGISTER(register_volume_resize) {
    add(64, 64, 16);
    add(256, 256, 64);
}

}  // namespace
