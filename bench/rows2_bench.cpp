// One-dimensional division, square root, magnitude, phase and sorting rows against OpenCV:
// 1920x1080 elements and a cache-resident 16384 elements.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "vector/rows/rows1d.h"

namespace {

using namespace zot::rows;

// Timing pairs that run a row kernel and its OpenCV counterpart on the same random sources. Each
// pair's callables share one Data through a shared_ptr, which keeps the rows alive after
// registration returns: one callable fills ours, the next fills peer, and the last compares the
// two. Pairs that reuse sources go through again(), so each still has its own destinations.
struct Data {
    int n;
    cv::Mat a, b, ours, peer;  // 1 x n, CV_32F
    cv::Mat c;  // 1 x n, CV_32FC2: the pairs, on the same 64-byte boundaries as the peer's planes
    // Work memory, sized and used by the radix sort pair.
    std::vector<unsigned char> buf;
};

std::shared_ptr<Data> make(int n, float lo, float hi) {
    auto d = std::make_shared<Data>();
    d->n = n;
    d->a.create(1, n, CV_32F);
    d->b.create(1, n, CV_32F);
    cv::randu(d->a, cv::Scalar(lo), cv::Scalar(hi));
    cv::randu(d->b, cv::Scalar(lo), cv::Scalar(hi));
    d->ours.create(1, n, CV_32F);
    d->peer.create(1, n, CV_32F);
    // Unequal fills, 0 against 1, make the comparison fail if neither side writes its output.
    d->ours.setTo(0);
    d->peer.setTo(1);
    // a becomes the first element of each pair and b the second, so the complex kernels see the
    // same values as the peer's separate planes.
    cv::merge(std::vector<cv::Mat>{d->a, d->b}, d->c);
    return d;
}

// Within tol relative (0 for bit equality).
bool close(const Data& d, double tol, double abs_tol = 0) {
    for (int i = 0; i < d.n; ++i) {
        const double x = d.ours.at<float>(i), y = d.peer.at<float>(i);
        // With both tolerances zero the values must compare equal. Otherwise the limit scales with
        // the peer's value: tol 2.4e-7 at 1000 allows a difference of 2.4e-4.
        if (tol == 0 && abs_tol == 0 ? x != y : std::fabs(x - y) > tol * std::fabs(y) + abs_tol) return false;
    }
    return true;
}

// Another pair on d's sources, with destinations of its own: d's are one once its pair has
// agreed, and this pair's agreement compares its own two outputs.
std::shared_ptr<Data> again(const std::shared_ptr<Data>& d) {
    // Copying Data copies cv::Mat headers, so a, b and c still share d's pixels, while buf is
    // duplicated. Without the two new matrices below, both pairs would write the same outputs.
    auto e = std::make_shared<Data>(*d);
    e->ours = cv::Mat(1, d->n, CV_32F, cv::Scalar(0));
    e->peer = cv::Mat(1, d->n, CV_32F, cv::Scalar(1));
    return e;
}

std::string size_name(int n) { return n == 1920 * 1080 ? "1920x1080" : std::to_string(n); }

ZOT_BENCH_REGISTER(register_rows2) {
    for (int n : {16384, 1920 * 1080}) {
        // Bytes in one float row, 65536 for n = 16384. The pairs multiply it by the rows read and
        // written: 3 for two inputs and one output, 2 for one input.
        const std::int64_t b4 = std::int64_t(n) * 4;
        {
            // The lower bound of 0.5 keeps the divisors away from zero.
            auto d = make(n, 0.5f, 100.0f);
            // div takes the divisor first, so passing b then a matches the peer's a / b.
            zotbench::pair("Div_32f", size_name(n), 3 * b4,
                           [d] { div(d->b.ptr<float>(), d->a.ptr<float>(), d->ours.ptr<float>(), d->n); },
                           [d] { cv::divide(d->a, d->b, d->peer); }, [d] { return close(*d, 0); },
                           zotbench::one_dest(d));
        }
        {
            // Sources start at 0 because the root of a negative number would be NaN.
            auto d = make(n, 0.0f, 1e6f);
            zotbench::pair("Sqrt_32f", size_name(n), 2 * b4,
                           [d] { square_root(d->a.ptr<float>(), d->ours.ptr<float>(), d->n); },
                           [d] { cv::sqrt(d->a, d->peer); }, [d] { return close(*d, 2.4e-7); }, zotbench::one_dest(d));
        }
        {
            // Signed ranges on both rows spread the phase angles over all four quadrants.
            auto d = make(n, -1e3f, 1e3f);
            zotbench::pair("Magnitude_32f", size_name(n), 3 * b4,
                           [d] {
                               magnitude(d->a.ptr<float>(), d->b.ptr<float>(), d->ours.ptr<float>(), d->n);
                           },
                           [d] { cv::magnitude(d->a, d->b, d->peer); }, [d] { return close(*d, 2.4e-7); },
                           zotbench::one_dest(d));
            {
                auto e = again(d);
                zotbench::pair("Magnitude_32fc", size_name(n), 3 * b4,
                               [e] { magnitude_cplx(e->c.ptr<Complex32fc>(), e->ours.ptr<float>(), e->n); },
                               [e] { cv::magnitude(e->a, e->b, e->peer); }, [e] { return close(*e, 2.4e-7); },
                               zotbench::one_dest(e));
            }
            {
                auto e = again(d);
                zotbench::pair("Phase_32fc", size_name(n), 3 * b4,
                               [e] { phase_cplx(e->c.ptr<Complex32fc>(), e->ours.ptr<float>(), e->n); },
                               [e] {
                                   cv::phase(e->a, e->b, e->peer);  // atan2(imaginary, real), in [0, 2 pi)
                                   float* p = e->peer.ptr<float>();
                                   // Angles above pi move down one turn, giving a signed range:
                                   // 4.0 becomes about -2.283.
                                   for (int i = 0; i < e->n; ++i)
                                       if (p[i] > float(M_PI)) p[i] -= float(2 * M_PI);
                               },
                               [e] {
                                   // Equal angles modulo 2 pi, within the peer's accuracy.
                                   for (int i = 0; i < e->n; ++i) {
                                       double err = std::fabs(double(e->ours.at<float>(i)) - e->peer.at<float>(i));
                                       // Near the cut at pi the two results may differ by a whole
                                       // turn: -3.1415 against 3.1415 gives err 6.283, but only
                                       // about 0.0002 after subtracting 2 pi.
                                       if (std::fmin(err, std::fabs(err - 2 * M_PI)) > 1e-3) return false;
                                   }
                                   return true;
                               }, zotbench::one_dest(e));
            }
        }
        {
            auto d = make(n, -1e6f, 1e6f);
            int bytes = 0;
            // The buffer is sized here, outside the callable, so repeated runs reuse it without
            // allocating.
            sort_radix_buffer_size(n, 13, &bytes);
            d->buf.resize(bytes);
            zotbench::pair("SortRadixAscend_32f", size_name(n), 2 * b4,
                           [d] {
                               // The sort works in place, so each run first restores the unsorted
                               // source; otherwise a second run would sort already ordered data.
                               std::memcpy(d->ours.ptr<float>(), d->a.ptr<float>(), d->n * 4);
                               sort_radix_ascend_inplace(d->ours.ptr<float>(), d->n, d->buf.data());
                           },
                           [d] { cv::sort(d->a, d->peer, cv::SORT_EVERY_ROW | cv::SORT_ASCENDING); },
                           [d] { return close(*d, 0); }, zotbench::one_dest(d));
            {
                auto e = again(d);
                zotbench::pair("SortAscend_32f", size_name(n), 2 * b4,
                               [e] {
                                   std::memcpy(e->ours.ptr<float>(), e->a.ptr<float>(), e->n * 4);
                                   sort_ascend_inplace(e->ours.ptr<float>(), e->n);
                               },
                               [e] { cv::sort(e->a, e->peer, cv::SORT_EVERY_ROW | cv::SORT_ASCENDING); },
                               [e] { return close(*e, 0); }, zotbench::one_dest(e));
            }
        }
    }
}

}  // namespace
