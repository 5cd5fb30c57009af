// Depth conversion and scaling against cv::Mat::convertTo on 1920x1080 and cache-resident 256x256
// one-channel images:
// Convert between 8u and 16u, 16s, 32f and from 32f to 8u and 16s; ScaleC with a factor and an
// addend (both hints); Scale as the equivalent convertTo with scale and shift.
#include <cmath>
#include <cstring>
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
// make() reads this global, so the registration body has to set it before it calls add(). It
// matters only while registering: the closures add() hands over keep their own matrices and never
// look at it again.
Size2 g_size = kSizes[0];  // the size being registered

using Data = zotbench::Mats;

std::shared_ptr<Data> make(int stype, int dtype, double lo, double hi) {
    return zotbench::make_mats(g_size.w, g_size.h, stype, dtype, lo, hi);
}

// Same results: exact for plain conversions; for scaled ones, integers within 1 (the peer rounds
// a separately rounded product, ours a fused multiply-add) and floats within 1e-6 + 1e-5 relative.
bool agree(const Data& d, bool exact) {
    // Every 8-, 16- and 32-bit depth used here fits in a double exactly, so one loop serves them
    // all and the comparison adds no rounding of its own. The at<double>(y, x) access below relies
    // on the images having one channel.
    cv::Mat a, b;
    d.ours.convertTo(a, CV_64F);
    d.peer.convertTo(b, CV_64F);
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols; ++x) {
            const double u = a.at<double>(y, x), v = b.at<double>(y, x);
            // OpenCV numbers its integer depths below CV_32F, so this test separates integer from
            // float results. For a float peer value of 100 the allowed difference is 1e-6 + 1e-3 =
            // 0.001001.
            if (exact ? u != v : std::fabs(u - v) > (d.ours.depth() < CV_32F ? 1.0 : 1e-6 + 1e-5 * std::fabs(v)))
                return false;
        }
    return true;
}

using Fn = std::function<void(Data&)>;

// Builds the matrices at once and registers closures over them. Capturing the shared pointer by
// value keeps the buffers alive after this function returns, for as long as the registered pair
// holds the closures.
void add(const std::string& family, const std::string& variant, int stype, int dtype, double lo, double hi, bool exact,
         Fn ours, Fn peer) {
    auto d = make(stype, dtype, lo, hi);
    // Counts what is read plus what is written, since the two depths can differ: 8u to 32f on
    // 256x256 gives 65536 + 262144 = 327680 bytes.
    const std::int64_t bytes = std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
    zotbench::pair(family, variant, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d, exact] { return agree(*d, exact); }, zotbench::one_dest(d));
}

using zotbench::call;
// Float sources convert with halves to even.
template <class D>
Fn rounding(StatusCode (*f)(const zot32f*, int, D*, int, ImageSize, RoundMode)) {
    // The exact comparison depends on this mode, because convertTo also rounds halves to even: 2.5
    // has to become 2 on both sides.
    return call(f, RoundHalfEven);
}
// Computes src * m + a, saturated to dtype; the defaults leave a plain conversion. The values are
// captured by copy because the closure outlives this call.
Fn peer(int dtype, double m = 1.0, double a = 0.0) {
    return [=](Data& d) { d.src.convertTo(d.peer, dtype, m, a); };
}

}  // namespace

ZOT_BENCH_REGISTER(register_convert) {
    for (const Size2& size : kSizes) {
        g_size = size;
        const std::string v = size.name;
        add("Convert_8u16u_C1R", v, CV_8U, CV_16U, 0, 256, true, call(zotiConvert_8u16u_C1R), peer(CV_16U));
        add("Convert_8u16s_C1R", v, CV_8U, CV_16S, 0, 256, true, call(zotiConvert_8u16s_C1R), peer(CV_16S));
        add("Convert_8u32f_C1R", v, CV_8U, CV_32F, 0, 256, true, call(zotiConvert_8u32f_C1R), peer(CV_32F));
        // The narrowing sources deliberately run past the destination range so that saturation is
        // compared too: here 300 must give 255, in the 16s case below -200 must give 0, and in the
        // 32f to 16s case 40000 must give 32767.
        add("Convert_16u8u_C1R", v, CV_16U, CV_8U, 0, 400, true, call(zotiConvert_16u8u_C1R), peer(CV_8U));
        add("Convert_16s8u_C1R", v, CV_16S, CV_8U, -200, 400, true, call(zotiConvert_16s8u_C1R), peer(CV_8U));
        add("Convert_32f8u_C1R", v, CV_32F, CV_8U, -100, 400, true, rounding(zotiConvert_32f8u_C1R), peer(CV_8U));
        add("Convert_32f16s_C1R", v, CV_32F, CV_16S, -40000, 40000, true, rounding(zotiConvert_32f16s_C1R), peer(CV_16S));

        for (int hint : {int(HintQuick), int(HintPrecise)}) {
            const std::string hv = v + (hint == HintPrecise ? "/precise" : "/quick");
            add("ScaleC_8u_C1R", hv, CV_8U, CV_8U, 0, 256, false, call(zotiScaleC_8u_C1R, hint, 0.75, 20.0), peer(CV_8U, 0.75, 20.0));
            add("ScaleC_8u32f_C1R", hv, CV_8U, CV_32F, 0, 256, false, call(zotiScaleC_8u32f_C1R, hint, 1.0 / 255, -0.5), peer(CV_32F, 1.0 / 255, -0.5));
            add("ScaleC_32f8u_C1R", hv, CV_32F, CV_8U, 0, 1, false, call(zotiScaleC_32f8u_C1R, hint, 255.0, 0.25), peer(CV_8U, 255.0, 0.25));
            // The factor and addend map the source range into 8 bits without clipping: -1000 gives
            // 3 and 1000 gives 253.
            add("ScaleC_16s8u_C1R", hv, CV_16S, CV_8U, -1000, 1000, false, call(zotiScaleC_16s8u_C1R, hint, 0.125, 128.0), peer(CV_8U, 0.125, 128.0));
            add("ScaleC_32f16s_C1R", hv, CV_32F, CV_16S, -1000, 1000, false, call(zotiScaleC_32f16s_C1R, hint, 30.0, -7.0), peer(CV_16S, 30.0, -7.0));
        }

        add("Scale_16u8u_C1R", v + "/precise", CV_16U, CV_8U, 0, 65536, false,
            call(zotiScale_16u8u_C1R, HintPrecise),
            peer(CV_8U, 1.0 / 257.0));
        add("Scale_16u8u_C1R", v + "/quick", CV_16U, CV_8U, 0, 65536, false,
            call(zotiScale_16u8u_C1R, HintQuick),
            peer(CV_8U, 1.0 / 257.0));
        // Can be compared exactly, since the factor is a whole number and the top value lands on
        // the top of the range: 255 * 257 = 65535.
        add("Scale_8u16u_C1R", v, CV_8U, CV_16U, 0, 256, true,
            call(zotiScale_8u16u_C1R),
            peer(CV_16U, 257.0));
        // The peer's factor and shift spell out the range -1 to 1 given to ours: 0 gives -1 and
        // 255 gives 2 - 1 = 1.
        add("Scale_8u32f_C1R", v, CV_8U, CV_32F, 0, 256, false,
            call(zotiScale_8u32f_C1R, -1.0f, 1.0f),
            peer(CV_32F, 2.0 / 255.0, -1.0));
        // Sources lie on both sides of the 0 to 1 range, so clamping is covered: -1 scales to -255
        // and becomes 0, 2 scales to 510 and becomes 255.
        add("Scale_32f8u_C1R", v, CV_32F, CV_8U, -1, 2, false,
            call(zotiScale_32f8u_C1R, 0.0f, 1.0f),
            peer(CV_8U, 255.0, 0.0));
    }
}
