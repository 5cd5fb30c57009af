// The peer's derivative filters with a replicated border, to the result depth ddepth: Sobel and
// Scharr (dx, dy the derivative orders), Prewitt through a separable filter and Roberts through a
// two-tap kernel anchored on the pixel.
#pragma once

#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace zotbench {

using Peer = std::function<void(const cv::Mat&, cv::Mat&)>;

inline Peer sobel(int ddepth, int dx, int dy, int k) {
    return [=](const cv::Mat& s, cv::Mat& d) { cv::Sobel(s, d, ddepth, dx, dy, k, 1, 0, cv::BORDER_REPLICATE); };
}
inline Peer scharr(int ddepth, int dx, int dy) {
    return [=](const cv::Mat& s, cv::Mat& d) { cv::Scharr(s, d, ddepth, dx, dy, 1, 0, cv::BORDER_REPLICATE); };
}
inline Peer prewitt(int ddepth, bool horiz) {
    const cv::Mat smooth = (cv::Mat_<float>(1, 3) << 1, 1, 1), diff = (cv::Mat_<float>(1, 3) << -1, 0, 1);
    // Horizontal edges: smooth along the row, below minus above; vertical: the peer's
    // right-minus-left, negated by the agreement check.
    const cv::Mat kx = horiz ? smooth : diff, ky = horiz ? diff : smooth;
    return [=](const cv::Mat& s, cv::Mat& d) {
        cv::sepFilter2D(s, d, ddepth, kx, ky, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    };
}
inline Peer roberts(int ddepth, bool up) {
    cv::Mat k = cv::Mat::zeros(2, 2, CV_32F);
    if (up) {
        k.at<float>(1, 0) = 1;   // the pixel, anchor (0, 1)
        k.at<float>(0, 1) = -1;  // its upper-right neighbour
    } else {
        k.at<float>(1, 1) = 1;   // the pixel, anchor (1, 1)
        k.at<float>(0, 0) = -1;  // its upper-left neighbour
    }
    const cv::Point anchor = up ? cv::Point(0, 1) : cv::Point(1, 1);
    return [=](const cv::Mat& s, cv::Mat& d) {
        cv::filter2D(s, d, ddepth, k, anchor, 0, cv::BORDER_REPLICATE);
    };
}

}  // namespace zotbench
