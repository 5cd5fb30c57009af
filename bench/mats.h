// The buffers of a pair on OpenCV matrices: one source, our destination and the peer's, the
// check that both destinations hold the same bytes (row by row; the padding between rows aside),
// and the hook that times both sides into our destination once they agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "harness.h"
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

namespace detail {

// The peer's destination pointed at ours: matrix headers copied, so that both name one buffer.
inline void point(cv::Mat& peer, const cv::Mat& ours) { peer = ours; }
inline bool one(const cv::Mat& peer, const cv::Mat& ours) { return peer.data == ours.data; }
// Destinations of several matrices (planes, bands, blocks): each one.
template <class M, std::size_t N>
void point(M (&peer)[N], const M (&ours)[N]) {
    for (std::size_t i = 0; i < N; ++i) point(peer[i], ours[i]);
}
template <class M, std::size_t N>
bool one(const M (&peer)[N], const M (&ours)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (!one(peer[i], ours[i])) return false;
    return true;
}
template <class M, std::size_t N>
void point(std::array<M, N>& peer, const std::array<M, N>& ours) {
    for (std::size_t i = 0; i < N; ++i) point(peer[i], ours[i]);
}
template <class M, std::size_t N>
bool one(const std::array<M, N>& peer, const std::array<M, N>& ours) {
    for (std::size_t i = 0; i < N; ++i)
        if (!one(peer[i], ours[i])) return false;
    return true;
}
inline void point(std::vector<cv::Mat>& peer, const std::vector<cv::Mat>& ours) { peer = ours; }
inline bool one(const std::vector<cv::Mat>& peer, const std::vector<cv::Mat>& ours) {
    if (peer.size() != ours.size()) return false;
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (!one(peer[i], ours[i])) return false;
    return true;
}

template <class D>
void point_all(D&) {}
template <class D, class O, class P, class... More>
void point_all(D& d, O ours, P peer, More... more) {
    point(d.*peer, d.*ours);
    point_all(d, more...);
}
template <class D>
bool one_all(const D&) {
    return true;
}
template <class D, class O, class P, class... More>
bool one_all(const D& d, O ours, P peer, More... more) {
    return one(d.*peer, d.*ours) && one_all(d, more...);
}

}  // namespace detail

// Both sides of a pair on d timed writing our destination (see harness.h): by default the
// fields `ours` and `peer` of d; otherwise the fields given, ours then the peer's for each
// destination, e.g. one_dest(g, &G::dx, &G::px, &G::dy, &G::py). A field is a cv::Mat, or an
// array or std::vector of them. Only for destinations both sides write and neither reads, of one
// size and type on both sides. A pair registered later on the same d runs on the shared
// destination too, and its agreement could no longer tell the two sides apart: a pair whose
// agreement compares them has a d of its own.
template <class D, class... F>
OneDest one_dest(const std::shared_ptr<D>& d, F... fields) {
    static_assert(sizeof...(F) % 2 == 0, "fields in pairs: ours, then the peer's");
    if constexpr (sizeof...(F) == 0) {
        return one_dest(d, &D::ours, &D::peer);
    } else {
        return {[d, fields...] { detail::point_all(*d, fields...); },
                [d, fields...] { return detail::one_all(*d, fields...); }};
    }
}

}  // namespace zotbench
