// The multiply families against cv::multiply (with a scale where ours has a scale factor or a
// normalisation) on 1920x1080 and cache-resident 256x256 images: image times image and image times
// a constant for 8u, 16s, 16u and 32f, three channels, the normalised products and the products
// with a double constant.
#include <cmath>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

// Registers pairs that multiply an image by a second image or by a constant, each against
// cv::multiply with the matching scale. Every entry calls make for fresh matrices and passes add a
// tolerance and two captureless lambdas, one per side. The lambdas reach the matrices only through
// the Data& they are given, while add binds them to the shared buffers. An entry is sound only if
// its scale factor, its constants and the element types in its pointer casts match the peer's
// scale and the matrix type passed to make.
struct Data {
    cv::Mat a, b, ours, peer;
};

// The upper bound is exclusive, so 256 covers all 8u values. Both sources come from successive
// draws of one generator and therefore differ.
std::shared_ptr<Data> make(int w, int h, int type, double lo, double hi) {
    auto d = std::make_shared<Data>();
    d->a = zotbench::random_mat(w, h, type, lo, hi);
    d->b = zotbench::random_mat(w, h, type, lo, hi);
    zotbench::make_dests(*d, w, h, type);
    return d;
}

// Exact agreement, or within `tol` where the peer rounds a single-precision product (16-bit
// products beyond 2^24) or rounds where ours truncates (the normalised products).
bool agree(const Data& d, double tol) { return zotbench::max_diff(d.ours, d.peer) <= tol; }

// T is the type of one channel, also for three-channel images. The cast is unchecked, so T has to
// match the depth given to make.
template <class T>
T* p(cv::Mat& m) { return m.ptr<T>(); }
template <class T>
const T* cp(const cv::Mat& m) { return m.ptr<T>(); }
// Width is in pixels, not channel values; the channel count is part of the called function.
ImageSize roi(const cv::Mat& m) { return ImageSize{m.cols, m.rows}; }
// The step is in bytes and includes any row padding.
int st(const cv::Mat& m) { return int(m.step); }

// Each call receives its own Data, which one_dest requires, because it points the peer's
// destination at ours. The closures hold the shared_ptr by value and keep the matrices alive.
void add(const std::string& family, const std::string& size, std::shared_ptr<Data> d, double tol,
         std::function<void(Data&)> ours, std::function<void(Data&)> peer) {
    const std::int64_t bytes = std::int64_t(d->a.total() * d->a.elemSize()) * 3;
    zotbench::pair(family, size, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d, tol] { return agree(*d, tol); }, zotbench::one_dest(d));
}

}  // namespace

ZOT_BENCH_REGISTER(register_mul) {
    // The setting is process-wide and keeps cv::multiply on one thread.
    cv::setNumThreads(1);
    struct Size2 {
        int w, h;
        const char* name;
    };
    for (Size2 s : {Size2{256, 256, "256x256"}, Size2{1920, 1080, "1920x1080"}}) {
        const std::string v = s.name;
        add("Mul_8u_C1RSfs", v + "/sf0", make(s.w, s.h, CV_8U, 0, 256), 0,
            [](Data& d) { zotiMul_8u_C1RSfs(cp<zot8u>(d.a), st(d.a), cp<zot8u>(d.b), st(d.b), p<zot8u>(d.ours), st(d.ours), roi(d.a), 0); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer); });
        // A scale factor of n corresponds to a peer scale of 1 / 2^n, here 1/16. 200 * 100 / 16 =
        // 1250 saturates to 255, so clamping is exercised as well as rounding.
        add("Mul_8u_C1RSfs", v + "/sf4", make(s.w, s.h, CV_8U, 0, 256), 0,
            [](Data& d) { zotiMul_8u_C1RSfs(cp<zot8u>(d.a), st(d.a), cp<zot8u>(d.b), st(d.b), p<zot8u>(d.ours), st(d.ours), roi(d.a), 4); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer, 1.0 / 16); });
        add("Mul_8u_C3RSfs", v + "/sf1", make(s.w, s.h, CV_8UC3, 0, 256), 0,
            [](Data& d) { zotiMul_8u_C3RSfs(cp<zot8u>(d.a), st(d.a), cp<zot8u>(d.b), st(d.b), p<zot8u>(d.ours), st(d.ours), roi(d.a), 1); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer, 0.5); });
        // Products reach 4000000, below 2^24, so single precision holds them exactly and zero
        // tolerance is possible. Divided by 8 they can still reach 500000, beyond the 16s range,
        // so saturation is compared too.
        add("Mul_16s_C1RSfs", v + "/sf3", make(s.w, s.h, CV_16S, -2000, 2000), 0,
            [](Data& d) { zotiMul_16s_C1RSfs(cp<zot16s>(d.a), st(d.a), cp<zot16s>(d.b), st(d.b), p<zot16s>(d.ours), st(d.ours), roi(d.a), 3); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer, 1.0 / 8); });
        // The bound of 4096 keeps the largest product, 4095 * 4095 = 16769025, just under 2^24 =
        // 16777216. A wider range would let a single-precision peer round the product and break
        // the exact match.
        add("Mul_16u_C1RSfs", v + "/sf8", make(s.w, s.h, CV_16U, 0, 4096), 0,
            [](Data& d) { zotiMul_16u_C1RSfs(cp<zot16u>(d.a), st(d.a), cp<zot16u>(d.b), st(d.b), p<zot16u>(d.ours), st(d.ours), roi(d.a), 8); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer, 1.0 / 256); });
        add("Mul_32f_C1R", v, make(s.w, s.h, CV_32F, -100, 100), 0,
            [](Data& d) { zotiMul_32f_C1R(cp<zot32f>(d.a), st(d.a), cp<zot32f>(d.b), st(d.b), p<zot32f>(d.ours), st(d.ours), roi(d.a)); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer); });
        add("MulC_8u_C1RSfs", v + "/sf2", make(s.w, s.h, CV_8U, 0, 256), 0,
            [](Data& d) { zotiMulC_8u_C1RSfs(cp<zot8u>(d.a), st(d.a), 7, p<zot8u>(d.ours), st(d.ours), roi(d.a), 2); },
            [](Data& d) { cv::multiply(d.a, cv::Scalar::all(7), d.peer, 0.25); });
        // Odd products end on a half, such as 3 * 1 / 2 = 1.5, so zero tolerance needs both sides
        // to resolve ties alike. The largest magnitude is 7 * 2000 / 2 = 7000, which cannot
        // saturate.
        add("MulC_16s_C3RSfs", v + "/sf1", make(s.w, s.h, CV_16SC3, -2000, 2000), 0,
            [](Data& d) {
                const zot16s c[3] = {3, -5, 7};
                zotiMulC_16s_C3RSfs(cp<zot16s>(d.a), st(d.a), c, p<zot16s>(d.ours), st(d.ours), roi(d.a), 1);
            },
            [](Data& d) { cv::multiply(d.a, cv::Scalar(3, -5, 7), d.peer, 0.5); });
        // 1.25 is exact in binary, so our float constant and the peer's double are the same
        // number; the exact comparison depends on that. The same holds for the three constants of
        // the next entry.
        add("MulC_32f_C1R", v, make(s.w, s.h, CV_32F, -100, 100), 0,
            [](Data& d) { zotiMulC_32f_C1R(cp<zot32f>(d.a), st(d.a), 1.25f, p<zot32f>(d.ours), st(d.ours), roi(d.a)); },
            [](Data& d) { cv::multiply(d.a, cv::Scalar::all(1.25), d.peer); });
        add("MulC_32f_C3R", v, make(s.w, s.h, CV_32FC3, -100, 100), 0,
            [](Data& d) {
                const zot32f c[3] = {0.5f, 2.0f, -1.5f};
                zotiMulC_32f_C3R(cp<zot32f>(d.a), st(d.a), c, p<zot32f>(d.ours), st(d.ours), roi(d.a));
            },
            [](Data& d) { cv::multiply(d.a, cv::Scalar(0.5, 2.0, -1.5), d.peer); });
        // The normalised product divides by the largest 8u value: 200 * 100 / 255 = 78.43. One
        // side may give 78 and the other 79, hence the tolerance of 1.
        add("MulScale_8u_C1R", v, make(s.w, s.h, CV_8U, 0, 256), 1,
            [](Data& d) { zotiMulScale_8u_C1R(cp<zot8u>(d.a), st(d.a), cp<zot8u>(d.b), st(d.b), p<zot8u>(d.ours), st(d.ours), roi(d.a)); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer, 1.0 / 255); });
        // Full-range products go far beyond 2^24, so the peer may round them before scaling.
        add("MulScale_16u_C1R", v, make(s.w, s.h, CV_16U, 0, 65536), 1,
            [](Data& d) { zotiMulScale_16u_C1R(cp<zot16u>(d.a), st(d.a), cp<zot16u>(d.b), st(d.b), p<zot16u>(d.ours), st(d.ours), roi(d.a)); },
            [](Data& d) { cv::multiply(d.a, d.b, d.peer, 1.0 / 65535); });
        // The factor 255 in the third channel maps each value to itself, v * 255 / 255, while the
        // other two scale down.
        add("MulCScale_8u_C3R", v, make(s.w, s.h, CV_8UC3, 0, 256), 1,
            [](Data& d) {
                const zot8u c[3] = {200, 100, 255};
                zotiMulCScale_8u_C3R(cp<zot8u>(d.a), st(d.a), c, p<zot8u>(d.ours), st(d.ours), roi(d.a));
            },
            [](Data& d) { cv::multiply(d.a, cv::Scalar(200, 100, 255), d.peer, 1.0 / 255); });
        // 3.7 has no exact binary form and the products are fractional, so a difference of 1 is
        // allowed. Results stay within 7400 in magnitude and do not saturate.
        add("MulC64f_16s_C1R", v + "/precise", make(s.w, s.h, CV_16S, -2000, 2000), 1,
            [](Data& d) {
                const zot64f c = 3.7;
                zotiMulC64f_16s_C1R(cp<zot16s>(d.a), st(d.a), &c, p<zot16s>(d.ours), st(d.ours), roi(d.a), HintPrecise, 1);
            },
            [](Data& d) { cv::multiply(d.a, cv::Scalar::all(3.7), d.peer); });
        // The largest product is about 255 * 0.7 = 178.5, so nothing saturates here either.
        add("MulC64f_8u_C1R", v + "/quick", make(s.w, s.h, CV_8U, 0, 256), 1,
            [](Data& d) {
                const zot64f c = 0.7;
                zotiMulC64f_8u_C1R(cp<zot8u>(d.a), st(d.a), &c, p<zot8u>(d.ours), st(d.ours), roi(d.a), HintQuick, 1);
            },
            [](Data& d) { cv::multiply(d.a, cv::Scalar::all(0.7), d.peer); });
    }
}
