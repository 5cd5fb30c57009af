// Bitwise logic against cv::bitwise_and, cv::bitwise_or, cv::bitwise_xor and cv::bitwise_not (a
// cv::Scalar for the constant forms), and shifts by constant counts against a plain loop over the
// rows (the peer library has no shift of a matrix by a count), on 1920x1080 and cache-resident
// 256x256 images. The AC4 constant form is paired with the four-channel peer whose alpha
// constant keeps the source's alpha, over a destination whose alpha holds the source's.
#include <cstdint>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kFullHd, zotbench::kSmall};

// The two sources and the two destinations of one pair. Ours and the peer read the same `a` and
// `b`, so a difference can only come from the operations or the destinations.
struct Data {
    cv::Mat a, b, ours, peer;
};

using zotbench::same;

std::shared_ptr<Data> make(Size2 s, int type) {
    auto d = std::make_shared<Data>();
    d->a = zotbench::random_mat(s.w, s.h, type, -30000, 30000);
    d->b = zotbench::random_mat(s.w, s.h, type, -30000, 30000);
    // Both destinations start as separate deep copies of `a`. This allocates them, which
    // loop_shift relies on, and gives in-place operations and untouched alpha channels the same
    // starting content on each side.
    d->a.copyTo(d->ours);
    d->a.copyTo(d->peer);
    return d;
}

// One pair; `images` is the number of images read plus written per call. An in-place pair
// updates its destination call after call, so each side keeps its own.
template <class F, class P>
void add_pair(const std::string& family, Size2 s, int type, int images, F ours, P peer, bool in_place = false) {
    auto d = make(s, type);
    // For two sources and one destination of 8u, one channel, 1920x1080, this is 3 * 2,073,600 =
    // 6,220,800 bytes per call.
    const std::int64_t bytes = std::int64_t(images * d->a.total() * d->a.elemSize());
    // The wrappers hold d by value, so the images live until the benchmarks run; the callables
    // passed in need only take a Data reference.
    zotbench::pair(family, s.name, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d] { return same(*d); }, in_place ? zotbench::OneDest{} : zotbench::one_dest(d));
}

template <class T>
T* p(cv::Mat& m) { return m.ptr<T>(); }
template <class T>
const T* cp(const cv::Mat& m) { return m.ptr<T>(); }
// OpenCV keeps the row step in bytes as size_t, while the library calls here are given an int.
int st(const cv::Mat& m) { return int(m.step); }

// The peer of a shift: every element of every row shifted by the count of its channel.
template <class T, bool Left, int C>
void loop_shift(const cv::Mat& s, cv::Mat& d, const unsigned* c) {
    // Counts elements, not pixels: a row of 256 pixels with three channels has 768. The
    // destination must already have the source's size and type, since nothing is allocated here.
    const int n = s.cols * C;
    for (int y = 0; y < s.rows; ++y) {
        // Row pointers are fetched anew for each row, so padding between rows is never touched.
        const T* a = s.ptr<T>(y);
        T* o = d.ptr<T>(y);
        if constexpr (C == 1) {
            // With one channel the count is a local constant for the whole row, which leaves a
            // single flat loop without a channel index.
            const unsigned k = c[0];
            // 8- and 16-bit elements are promoted to int before the shift, and the cast back keeps
            // the low bits: for 8u, 200 << 3 is 1600, stored as 64.
            for (int i = 0; i < n; ++i) o[i] = T(Left ? a[i] << k : a[i] >> k);
        } else {
            // Steps pixel by pixel, so element i + e always takes the count of channel e.
            for (int i = 0; i < n; i += C)
                for (int e = 0; e < C; ++e) o[i + e] = T(Left ? a[i + e] << c[e] : a[i + e] >> c[e]);
        }
    }
}

}  // namespace

ZOT_BENCH_REGISTER(register_logic) {
    for (Size2 s : kSizes) {
        // Captured by value in the lambdas below, because they run after this loop iteration has
        // ended.
        const ImageSize r{s.w, s.h};
        // --- Two images ---
        add_pair("And_8u_C1R", s, CV_8UC1, 3,
                 [r](Data& d) { zotiAnd_8u_C1R(cp<zot8u>(d.a), st(d.a), cp<zot8u>(d.b), st(d.b), p<zot8u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_and(d.a, d.b, d.peer); });
        add_pair("Or_8u_C3R", s, CV_8UC3, 3,
                 [r](Data& d) { zotiOr_8u_C3R(cp<zot8u>(d.a), st(d.a), cp<zot8u>(d.b), st(d.b), p<zot8u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_or(d.a, d.b, d.peer); });
        add_pair("Xor_16u_C1R", s, CV_16UC1, 3,
                 [r](Data& d) { zotiXor_16u_C1R(cp<zot16u>(d.a), st(d.a), cp<zot16u>(d.b), st(d.b), p<zot16u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_xor(d.a, d.b, d.peer); });
        add_pair("And_32s_C4R", s, CV_32SC4, 3,
                 [r](Data& d) { zotiAnd_32s_C4R(cp<zot32s>(d.a), st(d.a), cp<zot32s>(d.b), st(d.b), p<zot32s>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_and(d.a, d.b, d.peer); });
        // XORs `b` into the destination, so calls alternate between a ^ b and a. The sides agree
        // because each has run once from the same copy; in one shared buffer they would undo each
        // other's work. The three images are `b` and the destination, read and written.
        add_pair("Xor_8u_C1IR", s, CV_8UC1, 3,
                 [r](Data& d) { zotiXor_8u_C1IR(cp<zot8u>(d.b), st(d.b), p<zot8u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_xor(d.peer, d.b, d.peer); }, true);
        // --- Constants and the complement ---
        add_pair("AndC_8u_C1R", s, CV_8UC1, 2,
                 [r](Data& d) { zotiAndC_8u_C1R(cp<zot8u>(d.a), st(d.a), 0x5A, p<zot8u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_and(d.a, cv::Scalar(0x5A), d.peer); });
        // One constant per channel, in channel order. The same values appear in both lambdas and
        // must be changed together, or the pair is reported as disagreeing.
        add_pair("OrC_8u_C3R", s, CV_8UC3, 2,
                 [r](Data& d) {
                     const zot8u c[3] = {1, 2, 4};
                     zotiOrC_8u_C3R(cp<zot8u>(d.a), st(d.a), c, p<zot8u>(d.ours), st(d.ours), r);
                 },
                 [](Data& d) { cv::bitwise_or(d.a, cv::Scalar(1, 2, 4), d.peer); });
        add_pair("XorC_8u_C4R", s, CV_8UC4, 2,
                 [r](Data& d) {
                     const zot8u c[4] = {1, 2, 4, 8};
                     zotiXorC_8u_C4R(cp<zot8u>(d.a), st(d.a), c, p<zot8u>(d.ours), st(d.ours), r);
                 },
                 [](Data& d) { cv::bitwise_xor(d.a, cv::Scalar(1, 2, 4, 8), d.peer); });
        // Our call takes three constants and none for alpha. The peer's 0xFF leaves alpha as in
        // `a`, and our destination already has that alpha from make; without that copy the
        // comparison would fail on the fourth channel.
        add_pair("AndC_8u_AC4R", s, CV_8UC4, 2,
                 [r](Data& d) {
                     const zot8u c[3] = {0x0F, 0xF0, 0x3C};
                     zotiAndC_8u_AC4R(cp<zot8u>(d.a), st(d.a), c, p<zot8u>(d.ours), st(d.ours), r);
                 },
                 [](Data& d) { cv::bitwise_and(d.a, cv::Scalar(0x0F, 0xF0, 0x3C, 0xFF), d.peer); });
        // The two bytes of the constant differ, so applying it bytewise or in swapped order would
        // show up in the agreement.
        add_pair("XorC_16u_C1R", s, CV_16UC1, 2,
                 [r](Data& d) { zotiXorC_16u_C1R(cp<zot16u>(d.a), st(d.a), 0x1234, p<zot16u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_xor(d.a, cv::Scalar(0x1234), d.peer); });
        // -2 sets every bit except bit 0, and 0x10000 sets only bit 16, so the constants reach
        // beyond 16 bits. cv::Scalar stores doubles, which hold every 32-bit integer exactly.
        add_pair("OrC_32s_C3R", s, CV_32SC3, 2,
                 [r](Data& d) {
                     const zot32s c[3] = {1, -2, 0x10000};
                     zotiOrC_32s_C3R(cp<zot32s>(d.a), st(d.a), c, p<zot32s>(d.ours), st(d.ours), r);
                 },
                 [](Data& d) { cv::bitwise_or(d.a, cv::Scalar(1, -2, 0x10000), d.peer); });
        add_pair("Not_8u_C1R", s, CV_8UC1, 2,
                 [r](Data& d) { zotiNot_8u_C1R(cp<zot8u>(d.a), st(d.a), p<zot8u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_not(d.a, d.peer); });
        add_pair("Not_8u_C3R", s, CV_8UC3, 2,
                 [r](Data& d) { zotiNot_8u_C3R(cp<zot8u>(d.a), st(d.a), p<zot8u>(d.ours), st(d.ours), r); },
                 [](Data& d) { cv::bitwise_not(d.a, d.peer); });
        // --- Shifts, against a plain loop ---
        add_pair("LShiftC_8u_C1R/loop", s, CV_8UC1, 2,
                 [r](Data& d) { zotiLShiftC_8u_C1R(cp<zot8u>(d.a), st(d.a), 3, p<zot8u>(d.ours), st(d.ours), r); },
                 [](Data& d) { const unsigned c[1] = {3}; loop_shift<zot8u, true, 1>(d.a, d.peer, c); });
        // Counts differ per channel: a pixel (200, 200, 200) becomes (100, 50, 6), the remainders
        // being dropped.
        add_pair("RShiftC_8u_C3R/loop", s, CV_8UC3, 2,
                 [r](Data& d) {
                     const zot32u c[3] = {1, 2, 5};
                     zotiRShiftC_8u_C3R(cp<zot8u>(d.a), st(d.a), c, p<zot8u>(d.ours), st(d.ours), r);
                 },
                 [](Data& d) { const unsigned c[3] = {1, 2, 5}; loop_shift<zot8u, false, 3>(d.a, d.peer, c); });
        // Unsigned elements are filled with zeros from the top: 0x1234 >> 4 gives 0x0123.
        add_pair("RShiftC_16u_C1R/loop", s, CV_16UC1, 2,
                 [r](Data& d) { zotiRShiftC_16u_C1R(cp<zot16u>(d.a), st(d.a), 4, p<zot16u>(d.ours), st(d.ours), r); },
                 [](Data& d) { const unsigned c[1] = {4}; loop_shift<zot16u, false, 1>(d.a, d.peer, c); });
        // Signed elements keep their sign when shifted right. The count 15 on the last channel
        // leaves just the sign: -30000 becomes -1 and 30000 becomes 0.
        add_pair("RShiftC_16s_C4R/loop", s, CV_16SC4, 2,
                 [r](Data& d) {
                     const zot32u c[4] = {1, 2, 3, 15};
                     zotiRShiftC_16s_C4R(cp<zot16s>(d.a), st(d.a), c, p<zot16s>(d.ours), st(d.ours), r);
                 },
                 [](Data& d) { const unsigned c[4] = {1, 2, 3, 15}; loop_shift<zot16s, false, 4>(d.a, d.peer, c); });
        add_pair("LShiftC_32s_C1R/loop", s, CV_32SC1, 2,
                 [r](Data& d) { zotiLShiftC_32s_C1R(cp<zot32s>(d.a), st(d.a), 7, p<zot32s>(d.ours), st(d.ours), r); },
                 [](Data& d) {
                     // The pattern moved up: an unsigned shift, read back as signed.
                     for (int y = 0; y < d.a.rows; ++y) {
                         // Reading signed 32-bit elements through the unsigned type of the same
                         // width is allowed and leaves the bits unchanged.
                         const std::uint32_t* a = d.a.ptr<std::uint32_t>(y);
                         std::uint32_t* o = d.peer.ptr<std::uint32_t>(y);
                         // Bits pushed past the top are dropped without signed overflow:
                         // 0x03000001 becomes 0x80000080, and -1 becomes 0xFFFFFF80, which reads
                         // back as -128.
                         for (int i = 0; i < d.a.cols; ++i) o[i] = a[i] << 7;
                     }
                 });
    }
}
