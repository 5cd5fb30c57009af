// Row kernels of the one-dimensional layer against their OpenCV counterparts, on 1920x1080
// elements and on a cache-resident run of 16384 elements: division (cv::divide), the float
// magnitude (cv::magnitude on split planes), element-wise minimum and maximum (cv::min, cv::max),
// squares (cv::multiply of a matrix by itself), the L2 norm (cv::norm), the saturating absolute
// value (cv::abs) and reversal (cv::flip).
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "vector/kernels/row_kernels.h"

namespace {

struct Size {
    const char* name;
    int rows, cols;
};
// Names read width by height, while the fields after them are rows and then cols, so 1920x1080 is
// stored as 1080, 1920. The second entry is one row of 16384 elements, which takes 16 KiB as 8-bit
// data and 128 KiB as two-channel float.
const Size kSizes[] = {{"1920x1080", 1080, 1920}, {"16384", 1, 16384}};

// The working set of one pair: a and b are the inputs, and ours and peer receive the two results.
// re and im are filled for the magnitude pair alone, and the two norm fields are used where the
// result is a number and not an image.
struct Data {
    cv::Mat a, b, ours, peer, re, im;
    double ours_norm = 0, peer_norm = 0;
};

// A negative out_type means that the destinations take the source type. Zero could not serve as
// that mark, because CV_8U is itself 0. The matrices come from create(), so their rows are
// contiguous and a kernel may run over the whole image from the first row's pointer.
std::shared_ptr<Data> make(const Size& s, int type, double lo, double hi, int out_type = -1) {
    auto d = std::make_shared<Data>();
    d->a.create(s.rows, s.cols, type);
    d->b.create(s.rows, s.cols, type);
    // For integer types cv::randu excludes the upper bound: limits of 1 and 255 give values from 1
    // to 254, and -32768 and 32767 give -32768 to 32766.
    cv::randu(d->a, cv::Scalar::all(lo), cv::Scalar::all(hi));
    cv::randu(d->b, cv::Scalar::all(lo), cv::Scalar::all(hi));
    const int ot = out_type < 0 ? type : out_type;
    d->ours.create(s.rows, s.cols, ot);
    d->peer.create(s.rows, s.cols, ot);
    d->ours.setTo(cv::Scalar::all(1));
    d->peer.setTo(cv::Scalar::all(2));
    return d;
}

// Integers within `tol`, floats within a relative `tol`.
bool close(const cv::Mat& x, const cv::Mat& y, double tol) {
    // Doubles hold 8-bit, 16-bit and float values exactly, so the subtraction below neither wraps
    // nor rounds its operands.
    cv::Mat u, v;
    x.convertTo(u, CV_64F);
    y.convertTo(v, CV_64F);
    // OpenCV's depth codes put the integer types (0 to 4) below CV_32F (5), so this one comparison
    // selects the tolerance rule.
    const bool fl = x.depth() >= CV_32F;
    for (int r = 0; r < u.rows; ++r)
        for (int c = 0; c < u.cols * u.channels(); ++c) {
            const double p = u.ptr<double>(r)[c], q = v.ptr<double>(r)[c];
            // The float allowance scales with the second argument, where the callers pass the
            // peer: tol 1e-6 at q = 100 allows 1e-4. The 1e-30 term keeps the allowance above zero
            // when q is 0. For integers with tol 1, 7 against 8 passes and 7 against 9 fails.
            if (std::fabs(p - q) > (fl ? tol * std::fabs(q) + 1e-30 : tol)) return false;
        }
    return true;
}

using Fn = std::function<void(Data&)>;

// Both sides write ours and peer, unless `written` is false (the pair's results are numbers).
void add(const std::string& family, const Size& s, std::shared_ptr<Data> d, std::int64_t bytes, Fn ours, Fn peer,
         std::function<bool(Data&)> agree, bool written = true) {
    // The closures hold their own copies of the shared_ptr, so the matrices live as long as the
    // harness keeps any of them, even after the registering block has dropped its d.
    zotbench::pair(family, s.name, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d, agree] { return agree(*d); }, written ? zotbench::one_dest(d) : zotbench::OneDest{});
}

std::int64_t bytes_of(const cv::Mat& m) { return std::int64_t(m.total() * m.elemSize()); }
// Counts elements and not channels, so a two-channel matrix gives its number of complex values.
int count(const cv::Mat& m) { return int(m.total()); }

ZOT_BENCH_REGISTER(register_rows) {
    for (const Size& s : kSizes) {
        {  // 16s / 16s: divisors never zero (the peer writes 0 there, we saturate).
            // Quotients reach at most 2999 / 1, so none saturates. The kernel takes the divisor
            // first, hence b before a, while cv::divide takes a before b. The tolerance of 1
            // leaves room for different rounding of a quotient such as 7 / 2.
            auto d = make(s, CV_16S, 1, 3000);
            add("Div_16s", s, d, 3 * bytes_of(d->a),
                [](Data& x) { zot::kern::div_sfs<zot16s>(x.b.ptr<zot16s>(), x.a.ptr<zot16s>(), x.ours.ptr<zot16s>(), count(x.a), 0); },
                [](Data& x) { cv::divide(x.a, x.b, x.peer); }, [](Data& x) { return close(x.ours, x.peer, 1); });
        }
        {
            auto d = make(s, CV_8U, 1, 255);
            add("Div_8u", s, d, 3 * bytes_of(d->a),
                [](Data& x) { zot::kern::div_sfs<zot8u>(x.b.ptr<zot8u>(), x.a.ptr<zot8u>(), x.ours.ptr<zot8u>(), count(x.a), 0); },
                [](Data& x) { cv::divide(x.a, x.b, x.peer); }, [](Data& x) { return close(x.ours, x.peer, 1); });
        }
        {
            // Keeping the divisor at 0.5 or more bounds 3 / x to about 0.03 to 6, far from zero,
            // where a relative tolerance would shrink to nothing.
            auto d = make(s, CV_32F, 0.5, 100);
            add("DivCRev_32f", s, d, 2 * bytes_of(d->a),
                [](Data& x) {
                    const float c = 3.0f;
                    zot::kern::divc_rev_32f(x.a.ptr<float>(), &c, x.ours.ptr<float>(), count(x.a));
                },
                [](Data& x) { cv::divide(3.0, x.a, x.peer); }, [](Data& x) { return close(x.ours, x.peer, 1e-6); });
        }
        {  // Interleaved complex for ours, the same values as two planes for the peer.
            // The source has two floats per element but a magnitude is one float, so the
            // destination type is given explicitly.
            auto d = make(s, CV_32FC2, -100, 100, CV_32F);
            cv::Mat planes[2];
            cv::split(d->a, planes);
            // The planes are split here, outside the timed closures. These assignments share the
            // pixel buffers by reference count, so the data outlives the local array.
            d->re = planes[0];
            d->im = planes[1];
            // Eight bytes read and four written per element: 16384 elements count as 196608 bytes.
            add("Magn_32fc32f", s, d, bytes_of(d->a) + bytes_of(d->ours),
                [](Data& x) { zot::kern::magnitude_cplx(x.a.ptr<Complex32fc>(), x.ours.ptr<float>(), count(x.ours)); },
                [](Data& x) { cv::magnitude(x.re, x.im, x.peer); }, [](Data& x) { return close(x.ours, x.peer, 1e-6); });
        }
        {
            auto d = make(s, CV_8U, 0, 255);
            add("MinEvery_8u", s, d, 3 * bytes_of(d->a),
                [](Data& x) {
                    // The kernel overwrites its second operand, so a is copied in again on each
                    // run; otherwise later runs would start from the previous minimum. The peer
                    // makes the same copy, which keeps the timed work alike.
                    x.a.copyTo(x.ours);
                    zot::kern::min_every_inplace<zot8u>(x.b.ptr<zot8u>(), x.ours.ptr<zot8u>(), count(x.a));
                },
                [](Data& x) {
                    x.a.copyTo(x.peer);
                    cv::min(x.peer, x.b, x.peer);
                },
                [](Data& x) { return close(x.ours, x.peer, 0); });
        }
        {
            auto d = make(s, CV_16S, -32768, 32767);
            add("MaxEvery_16s", s, d, 3 * bytes_of(d->a),
                [](Data& x) {
                    x.a.copyTo(x.ours);
                    zot::kern::max_every_inplace<zot16s>(x.b.ptr<zot16s>(), x.ours.ptr<zot16s>(), count(x.a));
                },
                [](Data& x) {
                    x.a.copyTo(x.peer);
                    cv::max(x.peer, x.b, x.peer);
                },
                [](Data& x) { return close(x.ours, x.peer, 0); });
        }
        {
            // Squares above 255 must saturate: 15 gives 225, while 16 gives 256 and is stored as
            // 255. The zero tolerance checks that clipping exactly.
            auto d = make(s, CV_8U, 0, 255);
            add("Sqr_8u", s, d, 2 * bytes_of(d->a),
                [](Data& x) { zot::kern::sqr_sfs<zot8u>(x.a.ptr<zot8u>(), x.ours.ptr<zot8u>(), count(x.a), 0); },
                [](Data& x) { cv::multiply(x.a, x.a, x.peer); }, [](Data& x) { return close(x.ours, x.peer, 0); });
        }
        {
            // Over this range most results clip: 181 squared is 32761 and fits, 182 squared is
            // 33124 and becomes 32767.
            auto d = make(s, CV_16S, -32768, 32767);
            add("Sqr_16s", s, d, 2 * bytes_of(d->a),
                [](Data& x) { zot::kern::sqr_sfs<zot16s>(x.a.ptr<zot16s>(), x.ours.ptr<zot16s>(), count(x.a), 0); },
                [](Data& x) { cv::multiply(x.a, x.a, x.peer); }, [](Data& x) { return close(x.ours, x.peer, 0); });
        }
        {
            auto d = make(s, CV_32F, -10, 10);
            // The peer's NORM_L2SQR is the sum of squares without a root, and r is compared with
            // it directly. For 16384 values in [-10, 10) the sum is near 546000, so the relative
            // 1e-4 allows about 55. The final false says that no destination image is written.
            add("Norm_L2_32f", s, d, bytes_of(d->a),
                [](Data& x) {
                    float r;
                    zot::kern::norm_l2<zot32f, zot32f>(x.a.ptr<float>(), count(x.a), &r);
                    x.ours_norm = r;
                },
                [](Data& x) { x.peer_norm = cv::norm(x.a, cv::NORM_L2SQR); },
                [](Data& x) { return std::fabs(x.ours_norm - x.peer_norm) <= 1e-4 * x.peer_norm; }, false);
        }
        {
            // The range includes -32768, whose absolute value does not fit in 16 bits and
            // saturates to 32767. Assigning cv::abs to a matrix is what evaluates the expression,
            // so the peer's work does happen inside its closure.
            auto d = make(s, CV_16S, -32768, 32767);
            add("Abs_16s", s, d, 2 * bytes_of(d->a),
                [](Data& x) { zot::kern::absolute<zot16s>(x.a.ptr<zot16s>(), x.ours.ptr<zot16s>(), count(x.a)); },
                [](Data& x) { x.peer = cv::abs(x.a); }, [](Data& x) { return close(x.ours, x.peer, 0); });
        }
        {  // Row by row, as the image mirror calls it.
            auto d = make(s, CV_8U, 0, 255);
            add("Flip_8u", s, d, 2 * bytes_of(d->a),
                [](Data& x) {
                    // One call over the whole buffer would reverse the row order too: rows 1 2 and
                    // 3 4 would become 4 3 and 2 1, where flip code 1 gives 2 1 and 4 3.
                    for (int r = 0; r < x.a.rows; ++r) zot::kern::reverse<zot8u>(x.a.ptr<zot8u>(r), x.ours.ptr<zot8u>(r), x.a.cols);
                },
                [](Data& x) { cv::flip(x.a, x.peer, 1); }, [](Data& x) { return close(x.ours, x.peer, 0); });
        }
    }
}

}  // namespace
