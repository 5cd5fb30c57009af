// The buffers of a pair on OpenCV matrices: one source, our destination and the peer's, and the
// check that both destinations hold the same bytes (row by row; the padding between rows aside).
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>

#include "zotip/types.h"

namespace zotbench {

// A benchmark image size and its name in the benchmark's variant.
struct Size2 {
    int w, h;
    const char* name;
};
constexpr Size2 kFullHd{1920, 1080, "1920x1080"};
constexpr Size2 kSmall{256, 256, "256x256"};

struct Mats {
    cv::Mat src, ours, peer;
};

// An h x w matrix of `type`, every channel uniform over [lo, hi).
inline cv::Mat random_mat(int w, int h, int type, double lo, double hi) {
    cv::Mat m(h, w, type);
    cv::randu(m, cv::Scalar::all(lo), cv::Scalar::all(hi));
    return m;
}

// Our destination and the peer's, h x w of `type`, set to different values so that a pixel one
// side leaves unwritten makes the two disagree.
template <class D>
void make_dests(D& d, int w, int h, int type, double ours = 1, double peer = 2) {
    d.ours.create(h, w, type);
    d.peer.create(h, w, type);
    d.ours.setTo(cv::Scalar::all(ours));
    d.peer.setTo(cv::Scalar::all(peer));
}

// One random source of `stype` over [lo, hi) and the two destinations of `dtype`.
inline std::shared_ptr<Mats> make_mats(int w, int h, int stype, int dtype, double lo, double hi) {
    auto d = std::make_shared<Mats>();
    d->src = random_mat(w, h, stype, lo, hi);
    make_dests(*d, w, h, dtype);
    return d;
}

// One side's call on the buffers.
using MatsFn = std::function<void(Mats&)>;

// Our call of f from src into ours over the whole matrix, with its extra arguments bound.
template <class S, class D, class... X, class... A>
MatsFn call(StatusCode (*f)(const S*, int, D*, int, ImageSize, X...), A... extra) {
    static_assert(sizeof...(X) == sizeof...(A), "one value per extra argument");
    return [=](Mats& d) {
        f(d.src.ptr<S>(), int(d.src.step), d.ours.ptr<D>(), int(d.ours.step), ImageSize{d.src.cols, d.src.rows},
          X(extra)...);
    };
}

// The largest absolute difference of two matrices of one size and channel count, taken in
// doubles, b multiplied by `scale` first: the check of pairs whose sides may round apart.
inline double max_diff(const cv::Mat& a, const cv::Mat& b, double scale = 1) {
    cv::Mat x, y;
    a.convertTo(x, CV_64F);
    b.convertTo(y, CV_64F, scale);
    return cv::norm(x, y, cv::NORM_INF);
}

// Two matrices of one size and type hold the same bytes, row by row (the padding aside).
inline bool same_rows(const cv::Mat& a, const cv::Mat& b) {
    const size_t row = size_t(a.cols) * a.elemSize();
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), row) != 0) return false;
    return true;
}

// Any buffers with the fields `ours` and `peer`.
template <class D>
bool same(const D& d) {
    return same_rows(d.ours, d.peer);
}

}  // namespace zotbench
