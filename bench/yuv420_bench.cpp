// The 4:2:0 resize of two planes (luma, interleaved U V at half size) in one tile against
// cv::resize of the same two planes, single-threaded.
//
// Lanczos, three lobes: INTER_LANCZOS4 is the four-lobe kernel (8 taps, from sines, in its own
// fixed point) that maps centres as we do and replicates the edge; ours has six taps from a table.
// On a smooth source (two slow waves) the two pass the same content: within 1.5 levels.
// Super-sampling: INTER_AREA averages the same footprints (overlap-weighted, in its own fixed
// point for integer ratios): within one level.
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "resize_scale.h"
#include "zotip.h"

namespace {

struct Data {
    cv::Mat y, uv, oy, ouv, py, puv;
    std::vector<unsigned char> spec;
    std::vector<zot8u> buf;
    ResizeYuv420Spec* p = nullptr;
};

cv::Mat smooth(int w, int h, int ch) {
    cv::Mat m(h, w, CV_MAKETYPE(CV_8U, ch));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w * ch; ++x) {
            const int c = x % ch;
            m.ptr<unsigned char>(r)[x] = (unsigned char)std::lround(
                128 + 60 * std::sin(0.05 * (x / ch) + c) + 60 * std::cos(0.037 * r + 0.5 * c));
        }
    return m;
}

bool agree(const Data& d, double tol) {
    cv::Mat a, b, c, e;
    d.oy.convertTo(a, CV_64F);
    d.py.convertTo(b, CV_64F);
    d.ouv.convertTo(c, CV_64F);
    d.puv.convertTo(e, CV_64F);
    return cv::norm(a, b, cv::NORM_INF) <= tol && cv::norm(c, e, cv::NORM_INF) <= tol;
}

using zotbench::Scale;

void run(const char* family, const Scale& s, bool lanczos) {
    auto d = std::make_shared<Data>();
    d->y = smooth(s.sw, s.sh, 1);
    d->uv = smooth(s.sw / 2, s.sh / 2, 2);
    d->oy = cv::Mat(s.dh, s.dw, CV_8UC1, cv::Scalar(0));
    d->ouv = cv::Mat(s.dh / 2, s.dw / 2, CV_8UC2, cv::Scalar(0));
    d->py = d->oy.clone();
    d->puv = d->ouv.clone();
    int specSize = 0, initSize = 0, bufSize = 0;
    zotiResizeYUV420GetSize({s.sw, s.sh}, {s.dw, s.dh}, lanczos ? 16 : 8, 0, &specSize, &initSize);
    d->spec.resize(std::size_t(specSize));
    std::vector<zot8u> init(static_cast<std::size_t>(initSize));
    d->p = reinterpret_cast<ResizeYuv420Spec*>(d->spec.data());
    if (lanczos) zotiResizeYUV420LanczosInit({s.sw, s.sh}, {s.dw, s.dh}, 3, d->p, init.data());
    else zotiResizeYUV420SuperInit({s.sw, s.sh}, {s.dw, s.dh}, d->p);
    zotiResizeYUV420GetBufferSize(d->p, {s.dw, s.dh}, &bufSize);
    d->buf.resize(std::size_t(bufSize));
    const std::int64_t bytes = std::int64_t(s.sw) * s.sh * 3 / 2 + std::int64_t(s.dw) * s.dh * 3 / 2;
    const std::string variant = zotbench::scale_name(s);
    zotbench::pair(
        family, variant, bytes,
        [d, lanczos] {
            if (lanczos)
                zotiResizeYUV420Lanczos_8u_P2R(d->y.data, int(d->y.step), d->uv.data, int(d->uv.step),
                                               d->oy.data, int(d->oy.step), d->ouv.data,
                                               int(d->ouv.step), {0, 0}, {d->oy.cols, d->oy.rows},
                                               BorderReplicate, nullptr, d->p, d->buf.data());
            else
                zotiResizeYUV420Super_8u_P2R(d->y.data, int(d->y.step), d->uv.data, int(d->uv.step),
                                             d->oy.data, int(d->oy.step), d->ouv.data,
                                             int(d->ouv.step), {0, 0}, {d->oy.cols, d->oy.rows},
                                             d->p, d->buf.data());
        },
        [d, lanczos] {
            const int m = lanczos ? cv::INTER_LANCZOS4 : cv::INTER_AREA;
            cv::resize(d->y, d->py, d->py.size(), 0, 0, m);
            cv::resize(d->uv, d->puv, d->puv.size(), 0, 0, m);
        },
        [d, lanczos] { return agree(*d, lanczos ? 1.5 : 1.0); },
        zotbench::one_dest(d, &Data::oy, &Data::py, &Data::ouv, &Data::puv));
}

}  // namespace

ZOT_BENCH_REGISTER(register_yuv420) {
    for (const Scale& s : {Scale{256, 256, 128, 128}, Scale{1920, 1080, 960, 540},
                           Scale{960, 540, 1920, 1080}, Scale{1920, 1080, 1280, 720}})
        run("ResizeYUV420Lanczos_8u_P2R", s, true);
    for (const Scale& s : {Scale{256, 256, 128, 128}, Scale{1920, 1080, 960, 540},
                           Scale{1920, 1080, 1280, 720}})
        run("ResizeYUV420Super_8u_P2R", s, false);
}
