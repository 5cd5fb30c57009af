// Division against cv::divide on 1920x1080 and cache-resident 256x256 images: two images with a
// scale (ours: scale factor sf, the peer: scale 2^-sf), images by a constant, the rounding-mode
// form (ties to even, as the peer rounds), for 8u, 16u, 16s and 32f. Divisors avoid 0, where the
// peer writes 0 and ours the saturated limit.
#include <cmath>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};

// All four images share one size and type, so the region can be taken from the divisor even when
// the operation divides by a constant.
struct Data {
    cv::Mat divisor, dividend, ours, peer;
    ImageSize roi() const { return ImageSize{divisor.cols, divisor.rows}; }
};

// Fills both operands with uniform random values. For integer types the upper bound is exclusive,
// so 1 and 256 give 8-bit divisors from 1 to 255.
std::shared_ptr<Data> make(Size2 s, int type, double lo, double hi) {
    auto d = std::make_shared<Data>();
    d->divisor.create(s.h, s.w, type);
    d->dividend.create(s.h, s.w, type);
    cv::randu(d->divisor, cv::Scalar::all(lo), cv::Scalar::all(hi));
    // Signed 16-bit dividends span the negative range too, while divisors keep the caller's
    // bounds. Other types start at 0, or at lo when lo is negative.
    cv::randu(d->dividend, cv::Scalar::all(type == CV_16S || type == CV_16SC3 ? -32768 : lo < 0 ? lo : 0),
              cv::Scalar::all(hi));
    zotbench::make_dests(*d, s.w, s.h, type);
    return d;
}

// Integers within 1: the peer rounds a single-precision quotient (or a product with its
// reciprocal), which can fall on the other side of a half; floats within 2 units of the last place.
bool agree(const Data& d) {
    cv::Mat a, b;
    // Viewing the image as one channel turns a 3-channel row into three times as many columns, so
    // the loop below can read every channel as a plain double.
    d.ours.reshape(1).convertTo(a, CV_64F);
    d.peer.reshape(1).convertTo(b, CV_64F);
    // OpenCV numbers its integer depths 8U to 32S below 32F, so this comparison separates integers
    // from floats.
    const bool integer = d.ours.depth() < CV_32F;
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols; ++x) {
            const double u = a.at<double>(y, x), v = b.at<double>(y, x);
            // The float bound is relative to the peer: a result of 1000 may differ by 2.5e-4, and
            // a peer value of 0 demands exactly 0.
            if (integer ? std::fabs(u - v) > 1.0 : std::fabs(u - v) > 2.5e-7 * std::fabs(v)) return false;
        }
    return true;
}

using Fn = std::function<void(Data&)>;

// Creates the operands once per registration, so both sides divide the same data. elemSize covers
// all channels: for 8-bit C3 the three images count 9 bytes per pixel.
void add(const std::string& family, Size2 s, int type, double lo, double hi, Fn ours, Fn peer) {
    auto d = make(s, type, lo, hi);
    const std::int64_t bytes = std::int64_t(3 * d->ours.total() * d->ours.elemSize());
    zotbench::pair(family, s.name, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d] { return agree(*d); }, zotbench::one_dest(d));
}

// Wraps a two-image function with a scale factor; T is deduced from the function pointer. The
// divisor is passed first and the dividend second, the reverse of cv::divide in peer below, so
// swapping them would compute the reciprocal quotient.
template <class T>
Fn div_sfs(StatusCode (*f)(const T*, int, const T*, int, T*, int, ImageSize, int), int sf) {
    return [=](Data& d) {
        f(d.divisor.ptr<T>(), int(d.divisor.step), d.dividend.ptr<T>(), int(d.dividend.step), d.ours.ptr<T>(),
          int(d.ours.step), d.roi(), sf);
    };
}
template <class T>
Fn div_round(StatusCode (*f)(const T*, int, const T*, int, T*, int, ImageSize, RoundMode, int), int sf) {
    return [=](Data& d) {
        // The literal 1 is the rounding-mode argument, used for the case registered as even; sf
        // follows it.
        f(d.divisor.ptr<T>(), int(d.divisor.step), d.dividend.ptr<T>(), int(d.dividend.step), d.ours.ptr<T>(),
          int(d.ours.step), d.roi(), 1, sf);
    };
}
Fn div_32f(StatusCode (*f)(const zot32f*, int, const zot32f*, int, zot32f*, int, ImageSize)) {
    return [=](Data& d) {
        f(d.divisor.ptr<zot32f>(), int(d.divisor.step), d.dividend.ptr<zot32f>(), int(d.dividend.step),
          d.ours.ptr<zot32f>(), int(d.ours.step), d.roi());
    };
}
template <class T>
Fn divc_sfs(StatusCode (*f)(const T*, int, T, T*, int, ImageSize, int), T c, int sf) {
    return [=](Data& d) {
        f(d.dividend.ptr<T>(), int(d.dividend.step), c, d.ours.ptr<T>(), int(d.ours.step), d.roi(), sf);
    };
}
// A negative sf enlarges the quotient. For sf = -3 the scale is 8, so 5 divided by 7 becomes 40 /
// 7 = 5.71 and is stored as 6.
Fn peer(int sf) {
    return [=](Data& d) { cv::divide(d.dividend, d.divisor, d.peer, std::ldexp(1.0, -sf)); };
}
// Scalar::all sets the constant for every channel. With c = -9 and sf = -1, a dividend of 100
// gives 200 / -9 = -22.2, stored as -22.
Fn peer_c(double c, int sf) {
    return [=](Data& d) { cv::divide(d.dividend, cv::Scalar::all(c), d.peer, std::ldexp(1.0, -sf)); };
}

}  // namespace

ZOT_BENCH_REGISTER(register_div) {
    for (const Size2& s : kSizes) {
        add("Div_8u_C1RSfs", s, CV_8U, 1, 256, div_sfs(zotiDiv_8u_C1RSfs, 0), peer(0));
        // Many 8-bit quotients fall below 1; scaling by 8 keeps part of their fraction, so 100 /
        // 200 gives 4.
        add("Div_8u_C1RSfs/sf-3", s, CV_8U, 1, 256, div_sfs(zotiDiv_8u_C1RSfs, -3), peer(-3));
        add("Div_8u_C3RSfs/sf1", s, CV_8UC3, 1, 256, div_sfs(zotiDiv_8u_C3RSfs, 1), peer(1));
        add("Div_16u_C1RSfs/sf-4", s, CV_16U, 1, 65536, div_sfs(zotiDiv_16u_C1RSfs, -4), peer(-4));
        add("Div_16s_C1RSfs/sf-2", s, CV_16S, 1, 32768, div_sfs(zotiDiv_16s_C1RSfs, -2), peer(-2));
        // The peer's sf of 0 means a scale of 1, matching our float function, which takes no scale
        // factor. Divisors start at 0.5, which bounds the quotients by 2000.
        add("Div_32f_C1R", s, CV_32F, 0.5, 1000, div_32f(zotiDiv_32f_C1R), peer(0));
        add("Div_Round_8u_C1RSfs/even", s, CV_8U, 1, 256, div_round(zotiDiv_Round_8u_C1RSfs, 0), peer(0));
        // T is given explicitly because the literal 7 is an int and would conflict with the type
        // deduced from the function pointer.
        add("DivC_8u_C1RSfs/c7", s, CV_8U, 1, 256, divc_sfs<zot8u>(zotiDivC_8u_C1RSfs, 7, 0), peer_c(7, 0));
        add("DivC_16s_C1RSfs/c-9,sf-1", s, CV_16S, 1, 32768, divc_sfs<zot16s>(zotiDivC_16s_C1RSfs, -9, -1),
            peer_c(-9, -1));
        // Written as a lambda because the float function has no scale-factor parameter and so does
        // not fit divc_sfs.
        add("DivC_32f_C1R/c3", s, CV_32F, 0.5, 1000,
            [](Data& d) {
                zotiDivC_32f_C1R(d.dividend.ptr<zot32f>(), int(d.dividend.step), 3.0f, d.ours.ptr<zot32f>(),
                                 int(d.ours.step), d.roi());
            },
            peer_c(3, 0));
    }
}
