// Agreement of a warp with its peer where both read the source at least two pixels inside the
// image: destination pixel (x, y) reads the source at (m0 x + m1 y + m2, m3 x + m4 y + m5), the
// inverse map, and counts when keep(x, y) holds too. True when some elements are compared and at
// most `share` of them differ by more than tol.
#pragma once

#include <cmath>

#include <opencv2/core.hpp>

namespace zotbench {

template <class Keep>
bool agree_inside(const cv::Mat& ours, const cv::Mat& peer, const cv::Mat& src, const double* m, double tol,
                  double share, Keep keep) {
    cv::Mat a, b;
    ours.convertTo(a, CV_64F);
    peer.convertTo(b, CV_64F);
    const int ch = ours.channels();
    long long off = 0, n = 0;
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols; ++x) {
            const double sx = m[0] * x + m[1] * y + m[2], sy = m[3] * x + m[4] * y + m[5];
            if (sx < 2 || sy < 2 || sx > src.cols - 3 || sy > src.rows - 3 || !keep(x, y)) continue;
            for (int k = 0; k < ch; ++k) {
                ++n;
                if (std::fabs(a.ptr<double>(y)[x * ch + k] - b.ptr<double>(y)[x * ch + k]) > tol) ++off;
            }
        }
    return n > 0 && off <= share * n;
}

inline bool agree_inside(const cv::Mat& ours, const cv::Mat& peer, const cv::Mat& src, const double* m, double tol,
                         double share) {
    return agree_inside(ours, peer, src, m, tol, share, [](int, int) { return true; });
}

}  // namespace zotbench
