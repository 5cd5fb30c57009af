// A pair for a bordered resize entry over a whole image (one tile, replicated border) against
// cv::resize: the specification from the caller's initialiser, the work buffer of the queried
// size, and the agreement of the two destinations within a tolerance.
#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "resize_scale.h"
#include "zotip.h"

namespace zotbench {

template <class T>
using BorderedResizeFn = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, BorderType, const T*,
                                        const ResizeSpec*, zot8u*);

// src resized to s.dw x s.dh by fn, whose specification init(src size, dst size, spec, init buffer)
// fills (sized for the method `interp` and `antialiasing`), against cv::resize with peerInterp:
// every element within tol.
template <class T, class Init>
void bordered_resize_pair(const char* family, const Scale& s, cv::Mat src, int type, int ch,
                          BorderedResizeFn<T> fn, int interp, int antialiasing, Init init, int peerInterp,
                          double tol) {
    struct Data {
        cv::Mat src, ours, peer;
        std::vector<zot8u> spec, buf;
        ResizeSpec* p = nullptr;
    };
    auto d = std::make_shared<Data>();
    d->src = std::move(src);
    make_dests(*d, s.dw, s.dh, type, 0, 1);
    int specSize = 0, initSize = 0, bufSize = 0;
    zotiResizeGetSize_8u({s.sw, s.sh}, {s.dw, s.dh}, interp, antialiasing, &specSize, &initSize);
    d->spec.resize(std::size_t(specSize));
    std::vector<zot8u> initBuf(static_cast<std::size_t>(initSize));
    d->p = reinterpret_cast<ResizeSpec*>(d->spec.data());
    init(ImageSize{s.sw, s.sh}, ImageSize{s.dw, s.dh}, d->p, initBuf.data());
    zotiResizeGetBufferSize_8u(d->p, {s.dw, s.dh}, unsigned(ch), &bufSize);
    d->buf.resize(std::size_t(bufSize));
    const std::int64_t bytes =
        std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
    pair(
        family, scale_name(s), bytes,
        [d, fn] {
            fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->ours.data),
               int(d->ours.step), {0, 0}, {d->ours.cols, d->ours.rows}, BorderReplicate, nullptr, d->p,
               d->buf.data());
        },
        [d, peerInterp] { cv::resize(d->src, d->peer, d->peer.size(), 0, 0, peerInterp); },
        [d, tol] { return zotbench::max_diff(d->ours, d->peer) <= tol; }, one_dest(d));
}

}  // namespace zotbench
