// The 4:2:2 resize of a whole Y0 U Y1 V image against cv::resize of its three planes (luma at
// full width, U and V at half width, already split; the split and the merge are not timed),
// single-threaded, on a smooth source (two slow waves per plane).
//
// Both map pixel centres and replicate the edge. Nearest: INTER_NEAREST_EXACT takes the pixel
// under the centre in its own fixed point, ours the lower of two at an exact boundary: one
// pixel apart in either axis at most, within 6 levels on this source.
// Linear: INTER_LINEAR (11-bit weights): within 1 level. Lagrange and Catmull-Rom cubics:
// INTER_CUBIC is the cubic with a = -0.75: within 2 levels. Lanczos: INTER_LANCZOS4 has four
// lobes (8 taps), ours three: within 2 levels.
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "resize_scale.h"
#include "zotip.h"

namespace {

struct Data {
    cv::Mat src, dst;             // interleaved, 2 bytes a pixel
    cv::Mat y, u, v, py, pu, pv;  // the peer's planes
    std::vector<zot8u> buf;
};

unsigned char wave(int x, int r, int c) {
    return (unsigned char)std::lround(128 + 60 * std::sin(0.05 * x + c) + 60 * std::cos(0.037 * r + 0.5 * c));
}

bool agree(const Data& d, double tol) {
    for (int r = 0; r < d.dst.rows; ++r) {
        const unsigned char* o = d.dst.ptr<unsigned char>(r);
        for (int p = 0; p < d.pu.cols; ++p) {
            const int got[4] = {o[4 * p], o[4 * p + 1], o[4 * p + 2], o[4 * p + 3]};
            const int want[4] = {d.py.at<unsigned char>(r, 2 * p), d.pu.at<unsigned char>(r, p),
                                 d.py.at<unsigned char>(r, 2 * p + 1), d.pv.at<unsigned char>(r, p)};
            for (int k = 0; k < 4; ++k)
                if (std::abs(got[k] - want[k]) > tol) return false;
        }
    }
    return true;
}

using zotbench::Scale;

void run(const Scale& s, int interp, int peer, const char* name, double tol) {
    auto d = std::make_shared<Data>();
    d->src = cv::Mat(s.sh, 2 * s.sw, CV_8UC1);
    d->y = cv::Mat(s.sh, s.sw, CV_8UC1);
    d->u = cv::Mat(s.sh, s.sw / 2, CV_8UC1);
    d->v = d->u.clone();
    for (int r = 0; r < s.sh; ++r)
        for (int x = 0; x < s.sw; ++x) {
            const unsigned char yv = wave(x, r, 0);
            d->src.at<unsigned char>(r, 2 * x) = yv;
            d->y.at<unsigned char>(r, x) = yv;
            if (x % 2 == 0) {
                const unsigned char uv = wave(x / 2, r, 1), vv = wave(x / 2, r, 2);
                d->src.at<unsigned char>(r, 2 * x + 1) = uv;
                d->src.at<unsigned char>(r, 2 * x + 3) = vv;
                d->u.at<unsigned char>(r, x / 2) = uv;
                d->v.at<unsigned char>(r, x / 2) = vv;
            }
        }
    d->dst = cv::Mat(s.dh, 2 * s.dw, CV_8UC1, cv::Scalar(0));
    d->py = cv::Mat(s.dh, s.dw, CV_8UC1, cv::Scalar(0));
    d->pu = cv::Mat(s.dh, s.dw / 2, CV_8UC1, cv::Scalar(0));
    d->pv = d->pu.clone();
    int bufSize = 0;
    zotiResizeYCbCr422GetBufSize({0, 0, s.sw, s.sh}, {s.dw, s.dh}, InterpolationCode(interp), &bufSize);
    d->buf.resize(std::size_t(bufSize));
    const std::int64_t bytes = 2 * (std::int64_t(s.sw) * s.sh + std::int64_t(s.dw) * s.dh);
    const std::string variant = std::string(name) + "/" + zotbench::scale_name(s);
    zotbench::pair(
        "ResizeYCbCr422_8u_C2R", variant, bytes,
        [d, s, interp] {
            zotiResizeYCbCr422_8u_C2R(d->src.data, {s.sw, s.sh}, int(d->src.step), {0, 0, s.sw, s.sh},
                                      d->dst.data, int(d->dst.step), {s.dw, s.dh},
                                      InterpolationCode(interp), d->buf.data());
        },
        [d, peer] {
            cv::resize(d->y, d->py, d->py.size(), 0, 0, peer);
            cv::resize(d->u, d->pu, d->pu.size(), 0, 0, peer);
            cv::resize(d->v, d->pv, d->pv.size(), 0, 0, peer);
        },
        [d, tol] { return agree(*d, tol); });
}

}  // namespace

ZOT_BENCH_REGISTER(register_ycc422) {
    cv::setNumThreads(1);
    struct Method {
        int interp, peer;
        const char* name;
        double tol;
    };
    const Method methods[] = {{1, cv::INTER_NEAREST_EXACT, "nearest", 6},
                              {2, cv::INTER_LINEAR, "linear", 1},
                              {4, cv::INTER_CUBIC, "cubic", 2},
                              {6, cv::INTER_CUBIC, "catmullrom", 2},
                              {16, cv::INTER_LANCZOS4, "lanczos", 2}};
    for (const Method& m : methods)
        for (const Scale& s : {Scale{256, 256, 384, 384}, Scale{256, 256, 176, 144},
                               Scale{1920, 1080, 1280, 720}, Scale{1920, 1080, 2560, 1440}})
            run(s, m.interp, m.peer, m.name, m.tol);
}
