// The buffers of a pair on OpenCV matrices: one source, our destination and the peer's, and the
// check that both destinations hold the same bytes (row by row; the padding between rows aside).
#pragma once

#include <cstddef>
#include <cstring>
#include <opencv2/core.hpp>

namespace zotbench {

struct Mats {
    cv::Mat src, ours, peer;
};

inline bool same(const Mats& d) {
    const size_t row = d.ours.cols * d.ours.elemSize();
    for (int y = 0; y < d.ours.rows; ++y)
        if (std::memcmp(d.ours.ptr(y), d.peer.ptr(y), row) != 0) return false;
    return true;
}

}  // namespace zotbench
