// Antialiasing resize (linear kernel stretched by the reduction) of a whole image (one tile)
// against cv::resize INTER_AREA, single-threaded, for reductions of 256x256 and 1920x1080 sources.
//
// The filters differ: INTER_AREA averages each destination pixel's footprint with a box, ours
// weights a triangle twice the footprint's width (2:1: 1/8, 3/8, 3/8, 1/8) and replicates the
// edge. On a smooth source (a slow wave and a ramp, every channel) both reproduce the surface to
// well under a level inside the image; at the edges the triangle reaches one pixel past the
// source and takes the edge pixel where the box stops, which moves a value on the surface's slope
// by up to a third of a level. They must agree within 1 level (8u, 16u on [0, 255)) or 0.5 (32f).
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "resize_pair.h"
#include "resize_scale.h"
#include "zotip.h"

namespace {

using zotbench::Scale;
constexpr Scale kReductions[] = {{256, 256, 128, 128},
                                 {256, 256, 85, 85},
                                 {1920, 1080, 960, 540},
                                 {1920, 1080, 1280, 720},
                                 {1920, 1080, 640, 360}};

cv::Mat smooth_mat(int w, int h, int type) {
    cv::Mat f(h, w, CV_MAKETYPE(CV_64F, CV_MAT_CN(type)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.channels(); ++c)
                f.ptr<double>(y)[x * f.channels() + c] =
                    120.0 + 60.0 * std::sin(x / (37.0 + 5 * c)) * std::cos(y / 23.0) + 0.02 * x - 0.01 * y;
    cv::Mat m;
    f.convertTo(m, type);
    return m;
}

template <class T>
using AaFn = zotbench::BorderedResizeFn<T>;

template <class T>
void area(const char* family, int type, int ch, AaFn<T> fn, double tol) {
    for (const Scale& s : kReductions) {
        zotbench::bordered_resize_pair<T>(family, s, smooth_mat(s.sw, s.sh, type), type, ch, fn, 2, 1,
                                          zotiResizeAntialiasingLinearInit, cv::INTER_AREA, tol);
    }
}

}  // namespace

ZOT_BENCH_REGISTER(register_antialias) {
    area<zot8u>("ResizeAntialiasing_8u_C1R", CV_8UC1, 1, zotiResizeAntialiasing_8u_C1R, 1.0);
    area<zot8u>("ResizeAntialiasing_8u_C3R", CV_8UC3, 3, zotiResizeAntialiasing_8u_C3R, 1.0);
    area<zot8u>("ResizeAntialiasing_8u_C4R", CV_8UC4, 4, zotiResizeAntialiasing_8u_C4R, 1.0);
    area<zot16u>("ResizeAntialiasing_16u_C1R", CV_16UC1, 1, zotiResizeAntialiasing_16u_C1R, 1.0);
    area<zot32f>("ResizeAntialiasing_32f_C1R", CV_32FC1, 1, zotiResizeAntialiasing_32f_C1R, 0.5);
    area<zot32f>("ResizeAntialiasing_32f_C3R", CV_32FC3, 3, zotiResizeAntialiasing_32f_C3R, 0.5);
}
