// General filter against cv::filter2D (a correlation, like ours) and cv::sepFilter2D, with a
// replicated border, 1920x1080, square kernels of 3, 5, 7 and 11: 8u with float taps and with
// integer taps over a divisor, 16s and 32f with float taps. The kernels are outer products of a
// row of small whole numbers, so the separable peer computes the same filter. The 64f filter
// (a convolution) runs against cv::filter2D with the flipped kernel, on a source that holds the
// border in memory. OpenCV rounds its single-precision sums to nearest, ours by the RoundMode
// (ties to even here) from its own sums, so integer agreement allows 1; 32f and 64f agreement
// allows the rounding of the sums.
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;

struct Data {
    cv::Mat src, ours, peer;
    cv::Mat kernel2d, kx, ky;  // the peer's float kernels
    std::vector<unsigned char> spec;
    std::vector<zot8u> buf;
};

// The row of the kernel: 1, 2, ..., middle, ..., 2, 1.
std::vector<int> row_of(int k) {
    std::vector<int> r(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) r[i] = 1 + std::min(i, k - 1 - i);
    return r;
}

bool agree(const Data& d, double tol) {
    cv::Mat a, b;
    d.ours.convertTo(a, CV_64F);
    d.peer.convertTo(b, CV_64F);
    const double scale = std::max(1.0, cv::norm(b, cv::NORM_INF));
    return cv::norm(a, b, cv::NORM_INF) <= tol * (tol < 1 ? scale : 1.0);
}

template <class T>
using FilterFn = StatusCode (*)(const T*, int, T*, int, ImageSize, BorderType, const T*,
                                const FilterBorderSpec*, zot8u*);

// integer: 16-bit taps (the outer product) over their sum; otherwise float taps.
template <class T>
void add(const char* family, int type, int dataType, bool integer, FilterFn<T> fn, double tol) {
    const Size2 z = zotbench::kFullHd;
    for (int k : {3, 5, 7, 11}) {
        const std::vector<int> r = row_of(k);
        int sum = 0;
        for (int v : r) sum += v;
        const int divisor = sum * sum;
        std::vector<zot16s> k16(std::size_t(k) * k);
        std::vector<zot32f> k32(std::size_t(k) * k);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                k16[std::size_t(i) * k + j] = zot16s(r[i] * r[j]);
                k32[std::size_t(i) * k + j] = float(r[i] * r[j]) / float(divisor);
            }
        for (bool sep : {false, true}) {
            auto d = std::make_shared<Data>();
            d->src = zotbench::random_mat(z.w, z.h, type, 0, 255);
            zotbench::make_dests(*d, z.w, z.h, type, 0, 1);
            d->kernel2d = cv::Mat(k, k, CV_32F, k32.data()).clone();
            d->kx = cv::Mat(1, k, CV_32F);
            for (int i = 0; i < k; ++i) d->kx.at<float>(0, i) = float(r[i]) / float(sum);
            d->ky = d->kx.t();
            int ss = 0, bs = 0;
            zotiFilterBorderGetSize({k, k}, {z.w, z.h}, dataType, integer ? DataType16s : DataType32f,
                                    1, &ss, &bs);
            d->spec.resize(std::size_t(ss));
            d->buf.resize(std::size_t(bs));
            auto* spec = reinterpret_cast<FilterBorderSpec*>(d->spec.data());
            if (integer)
                zotiFilterBorderInit_16s(k16.data(), {k, k}, divisor, dataType, 1, RoundHalfEven, spec);
            else
                zotiFilterBorderInit_32f(k32.data(), {k, k}, dataType, 1, RoundHalfEven, spec);
            const std::string variant = std::string(z.name) + "/" + std::to_string(k) + "x" +
                                        std::to_string(k) + (integer ? "/int" : "") +
                                        (sep ? "/vs_sep" : "");
            const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
            zotbench::pair(
                family, variant, bytes,
                [d, fn] {
                    fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                       reinterpret_cast<T*>(d->ours.data), int(d->ours.step),
                       ImageSize{d->src.cols, d->src.rows}, BorderReplicate, nullptr,
                       reinterpret_cast<const FilterBorderSpec*>(d->spec.data()), d->buf.data());
                },
                [d, sep] {
                    if (sep)
                        cv::sepFilter2D(d->src, d->peer, -1, d->kx, d->ky, cv::Point(-1, -1), 0,
                                        cv::BORDER_REPLICATE);
                    else
                        cv::filter2D(d->src, d->peer, -1, d->kernel2d, cv::Point(-1, -1), 0,
                                     cv::BORDER_REPLICATE);
                },
                [d, tol] { return agree(*d, tol); }, zotbench::one_dest(d));
        }
    }
}

// 64f: the region inside a source with (k - 1) / 2 pixels of memory on every side.
void add64f() {
    const Size2 z = zotbench::kFullHd;
    for (int k : {3, 5, 7, 11}) {
        const int a = (k - 1) / 2;
        auto d = std::make_shared<Data>();
        d->src = zotbench::random_mat(z.w + 2 * a, z.h + 2 * a, CV_64F, 0, 255);
        zotbench::make_dests(*d, z.w, z.h, CV_64F, 0, 1);
        cv::Mat kern(k, k, CV_64F);
        cv::randu(kern, cv::Scalar::all(-1), cv::Scalar::all(1));
        cv::flip(kern, d->kernel2d, -1);
        auto kernel = std::make_shared<cv::Mat>(kern);
        int bs = 0;
        zotiFilterGetBufSize_64f_C1R({k, k}, z.w, &bs);
        d->buf.resize(std::size_t(bs));
        const std::int64_t bytes = std::int64_t(2 * d->ours.total() * d->ours.elemSize());
        zotbench::pair(
            "Filter_64f_C1R", std::string(z.name) + "/" + std::to_string(k) + "x" + std::to_string(k),
            bytes,
            [d, kernel, a, k] {
                const zot64f* s = d->src.ptr<zot64f>(a) + a;
                zotiFilter_64f_C1R(s, int(d->src.step), d->ours.ptr<zot64f>(), int(d->ours.step),
                                   ImageSize{d->ours.cols, d->ours.rows}, kernel->ptr<zot64f>(),
                                   ImageSize{k, k}, ImagePoint{a, a}, d->buf.data());
            },
            [d, a] {
                cv::Mat inner = d->src(cv::Rect(a, a, d->ours.cols, d->ours.rows));
                // A region of a larger matrix: the peer reads the pixels around it from memory.
                cv::filter2D(inner, d->peer, -1, d->kernel2d, cv::Point(-1, -1), 0,
                             cv::BORDER_REPLICATE);
            },
            [d] { return cv::norm(d->ours, d->peer, cv::NORM_INF) <= 1e-9; }, zotbench::one_dest(d));
    }
}

}  // namespace

ZOT_BENCH_REGISTER(register_general) {
    add<zot8u>("FilterBorder_8u_C1R", CV_8U, DataType8u, false, zotiFilterBorder_8u_C1R, 1);
    add<zot8u>("FilterBorder_8u_C1R", CV_8U, DataType8u, true, zotiFilterBorder_8u_C1R, 1);
    add<zot16s>("FilterBorder_16s_C1R", CV_16S, DataType16s, false, zotiFilterBorder_16s_C1R, 1);
    add<zot32f>("FilterBorder_32f_C1R", CV_32F, DataType32f, false, zotiFilterBorder_32f_C1R, 1e-5);
    add64f();
}
