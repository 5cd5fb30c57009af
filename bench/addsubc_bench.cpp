// Adding and subtracting a constant against cv::add and cv::subtract with a scalar (a scale
// factor of 1 against cv::addWeighted with weights 0.5 and 0 and half the constant as addend,
// which rounds the same halves to even; a scale factor of -1 against weights 2 and 0 and twice
// the constant, every result an integer saturated as we do), on 1920x1080 and cache-resident 256x256 images. AC4 is
// paired with the four-channel peer whose alpha constant is 0, over a destination whose alpha
// holds the source's, so that both leave the same bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Mats;

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kFullHd, zotbench::kSmall};

// Builds one random source of the given type and two destinations that start as copies of it. Each
// call allocates fresh images, so no pair sees what another pair wrote.
std::shared_ptr<Mats> make(Size2 s, int type) {
    auto d = std::make_shared<Mats>();
    d->src.create(s.h, s.w, type);
    // randu excludes the upper bound, so 8u, 16u and 32f sources stay below 250 and 16s starts in
    // 0..29999.
    cv::randu(d->src, cv::Scalar::all(0), cv::Scalar::all(CV_MAT_DEPTH(type) == CV_16S ? 30000 : 250));
    // Shifts 16s to -15000..14999 on every channel, so both signs are tested and twice a value
    // still fits 16 bits.
    if (CV_MAT_DEPTH(type) == CV_16S) d->src -= cv::Scalar::all(15000);
    // Both destinations need the source's pixels: the in-place pair reads them as its input, and
    // the AC4 pair compares an alpha taken from here.
    d->src.copyTo(d->ours);
    d->src.copyTo(d->peer);
    return d;
}

// An in-place pair updates its destination call after call, so each side keeps its own.
template <class F, class P>
void add_pair(const std::string& family, Size2 s, int type, F ours, P peer, bool in_place = false) {
    // Every closure holds the shared pointer by value, so the images live as long as the last
    // closure does.
    auto d = make(s, type);
    // Counts one source read and one destination written: 256x256 in C3 gives 2 * 65536 * 3 =
    // 393216 bytes.
    const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
    zotbench::pair(family, s.name, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d] { return zotbench::same(*d); }, in_place ? zotbench::OneDest{} : zotbench::one_dest(d));
}

}  // namespace

ZOT_BENCH_REGISTER(register_addsubc) {
    for (Size2 s : kSizes) {
        // Captured by value below, so the closures don't depend on the loop's variables.
        const ImageSize r{s.w, s.h};
        // Sources from 219 up pass 255 and saturate, for example 249 + 37 = 286.
        add_pair("AddC_8u_C1RSfs", s, CV_8UC1,
                 [r](Mats& d) { zotiAddC_8u_C1RSfs(d.src.ptr<zot8u>(), int(d.src.step), 37, d.ours.ptr<zot8u>(), int(d.ours.step), r, 0); },
                 [](Mats& d) { cv::add(d.src, cv::Scalar(37), d.peer); });
        // Sources below 37 clip to 0.
        add_pair("SubC_8u_C1RSfs", s, CV_8UC1,
                 [r](Mats& d) { zotiSubC_8u_C1RSfs(d.src.ptr<zot8u>(), int(d.src.step), 37, d.ours.ptr<zot8u>(), int(d.ours.step), r, 0); },
                 [](Mats& d) { cv::subtract(d.src, cv::Scalar(37), d.peer); });
        // The result depends on the number of calls: after n of them a pixel that began at v holds
        // min(255, v + n), so the sides match after equal counts or once both have saturated.
        add_pair("AddC_8u_C1IRSfs", s, CV_8UC1,
                 [r](Mats& d) { zotiAddC_8u_C1IRSfs(1, d.ours.ptr<zot8u>(), int(d.ours.step), r, 0); },
                 [](Mats& d) { cv::add(d.peer, cv::Scalar(1), d.peer); }, true);
        // The odd constant puts every even source on a tie: 10 gives 23.5 and rounds to 24, 12
        // gives 24.5 and also rounds to 24. The sum must not clip before halving: 249 + 37 = 286
        // gives 143, not 128.
        add_pair("AddC_8u_C1RSfs/sf1", s, CV_8UC1,
                 [r](Mats& d) { zotiAddC_8u_C1RSfs(d.src.ptr<zot8u>(), int(d.src.step), 37, d.ours.ptr<zot8u>(), int(d.ours.step), r, 1); },
                 [](Mats& d) { cv::addWeighted(d.src, 0.5, d.src, 0.0, 18.5, d.peer); });
        // The peer's 74 is 2 * 37. A source of 90 gives 254, and 91 gives 256, which saturates.
        add_pair("AddC_8u_C1RSfs/sf-1", s, CV_8UC1,
                 [r](Mats& d) { zotiAddC_8u_C1RSfs(d.src.ptr<zot8u>(), int(d.src.step), 37, d.ours.ptr<zot8u>(), int(d.ours.step), r, -1); },
                 [](Mats& d) { cv::addWeighted(d.src, 2.0, d.src, 0.0, 74.0, d.peer); });
        add_pair("AddC_8u_C3RSfs", s, CV_8UC3,
                 [r](Mats& d) {
                     // One constant per channel, in the order of the peer's scalar. With sources
                     // up to 249 the first never saturates, the second does from 236 and the third
                     // from 56.
                     const zot8u c[3] = {1, 20, 200};
                     zotiAddC_8u_C3RSfs(d.src.ptr<zot8u>(), int(d.src.step), c, d.ours.ptr<zot8u>(), int(d.ours.step), r, 0);
                 },
                 [](Mats& d) { cv::add(d.src, cv::Scalar(1, 20, 200), d.peer); });
        add_pair("SubC_8u_C4RSfs", s, CV_8UC4,
                 [r](Mats& d) {
                     // Here the fourth channel is ordinary data and has its own constant, unlike
                     // in the AC4 pair.
                     const zot8u c[4] = {1, 20, 200, 7};
                     zotiSubC_8u_C4RSfs(d.src.ptr<zot8u>(), int(d.src.step), c, d.ours.ptr<zot8u>(), int(d.ours.step), r, 0);
                 },
                 [](Mats& d) { cv::subtract(d.src, cv::Scalar(1, 20, 200, 7), d.peer); });
        add_pair("AddC_8u_AC4RSfs", s, CV_8UC4,
                 [r](Mats& d) {
                     const zot8u c[3] = {1, 20, 200};
                     zotiAddC_8u_AC4RSfs(d.src.ptr<zot8u>(), int(d.src.step), c, d.ours.ptr<zot8u>(), int(d.ours.step), r, 0);
                 },
                 [](Mats& d) { cv::add(d.src, cv::Scalar(1, 20, 200, 0), d.peer); });
        // 300 doesn't fit in 8 bits; the sums reach at most 549, so nothing saturates.
        add_pair("AddC_16u_C1RSfs", s, CV_16UC1,
                 [r](Mats& d) { zotiAddC_16u_C1RSfs(d.src.ptr<zot16u>(), int(d.src.step), 300, d.ours.ptr<zot16u>(), int(d.ours.step), r, 0); },
                 [](Mats& d) { cv::add(d.src, cv::Scalar(300), d.peer); });
        add_pair("SubC_16s_C1RSfs", s, CV_16SC1,
                 [r](Mats& d) { zotiSubC_16s_C1RSfs(d.src.ptr<zot16s>(), int(d.src.step), -300, d.ours.ptr<zot16s>(), int(d.ours.step), r, 0); },
                 [](Mats& d) { cv::subtract(d.src, cv::Scalar(-300), d.peer); });
        // Negative ties are covered too: -302 + 301 = -1 halves to -0.5 and rounds to 0, while
        // -304 gives -1.5 and rounds to -2.
        add_pair("AddC_16s_C1RSfs/sf1", s, CV_16SC1,
                 [r](Mats& d) { zotiAddC_16s_C1RSfs(d.src.ptr<zot16s>(), int(d.src.step), 301, d.ours.ptr<zot16s>(), int(d.ours.step), r, 1); },
                 [](Mats& d) { cv::addWeighted(d.src, 0.5, d.src, 0.0, 150.5, d.peer); });
        // Subtracting -300 and doubling gives 2v + 600, which runs from -29400 to 30598 and so
        // never saturates.
        add_pair("SubC_16s_C1RSfs/sf-1", s, CV_16SC1,
                 [r](Mats& d) { zotiSubC_16s_C1RSfs(d.src.ptr<zot16s>(), int(d.src.step), -300, d.ours.ptr<zot16s>(), int(d.ours.step), r, -1); },
                 [](Mats& d) { cv::addWeighted(d.src, 2.0, d.src, 0.0, 600.0, d.peer); });
        add_pair("AddC_16s_C3RSfs", s, CV_16SC3,
                 [r](Mats& d) {
                     // The largest sum is 14999 + 7000 = 21999, within 16 bits.
                     const zot16s c[3] = {-5, 300, 7000};
                     zotiAddC_16s_C3RSfs(d.src.ptr<zot16s>(), int(d.src.step), c, d.ours.ptr<zot16s>(), int(d.ours.step), r, 0);
                 },
                 [](Mats& d) { cv::add(d.src, cv::Scalar(-5, 300, 7000), d.peer); });
        add_pair("AddC_32f_C1R", s, CV_32FC1,
                 [r](Mats& d) { zotiAddC_32f_C1R(d.src.ptr<zot32f>(), int(d.src.step), 0.25f, d.ours.ptr<zot32f>(), int(d.ours.step), r); },
                 [](Mats& d) { cv::add(d.src, cv::Scalar(0.25), d.peer); });
        add_pair("SubC_32f_C3R", s, CV_32FC3,
                 [r](Mats& d) {
                     // These constants are exact in binary, so our floats and the peer's double
                     // scalar hold the same numbers.
                     const zot32f c[3] = {0.25f, -3.0f, 100.5f};
                     zotiSubC_32f_C3R(d.src.ptr<zot32f>(), int(d.src.step), c, d.ours.ptr<zot32f>(), int(d.ours.step), r);
                 },
                 [](Mats& d) { cv::subtract(d.src, cv::Scalar(0.25, -3.0, 100.5), d.peer); });
        add_pair("AddC_32f_C4R", s, CV_32FC4,
                 [r](Mats& d) {
                     const zot32f c[4] = {0.25f, -3.0f, 100.5f, 1.0f};
                     zotiAddC_32f_C4R(d.src.ptr<zot32f>(), int(d.src.step), c, d.ours.ptr<zot32f>(), int(d.ours.step), r);
                 },
                 [](Mats& d) { cv::add(d.src, cv::Scalar(0.25, -3.0, 100.5, 1.0), d.peer); });
    }
}
