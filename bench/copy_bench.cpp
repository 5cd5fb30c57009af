// Image copy and fill families against their peers: plain copies against memcpy per row and
// cv::Mat::copyTo, fills against Mat::setTo, masked copies and fills against copyTo and setTo with
// a mask, planar splits and joins against cv::split and cv::merge, and channel copies against
// cv::mixChannels. Images are regions of larger buffers, so rows are padded; 1920x1080 and a
// cache-resident 320x240. Both sides of a pair write the same destination buffers and read the
// same sources, so that neither gets better-placed memory; the check runs one side, keeps its
// result, then runs the other over the same destination and compares.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kFullHd, {320, 240, "320x240"}};
constexpr Size2 k8K{7680, 4320, "7680x4320"};

// The sizes of a family: full HD and 320x240, and 7680x4320 for the families whose name holds
// the text of ZOT_BENCH_8K (the buffers are made when the benchmarks are registered, so 8K images
// of every family at once would hold gigabytes).
std::vector<Size2> sizes(const char* family, const char* other = "") {
    // The variable is matched as a substring of either name, so "Copy_8u" selects every family
    // whose name contains it. Unset or empty adds nothing. planar() passes both of its names
    // because its split and join share one set of buffers, so a match on one brings in the larger
    // size for both.
    std::vector<Size2> v(std::begin(kSizes), std::end(kSizes));
    const char* want = std::getenv("ZOT_BENCH_8K");
    if (want && *want && (std::strstr(family, want) || std::strstr(other, want))) v.push_back(k8K);
    return v;
}

// A region of a buffer 16 pixels wider, so that rows are not back to back.
cv::Mat region(int w, int h, int type, double fill = -1) {
    // A negative fill asks for random content, so a negative constant cannot be requested. The
    // step covers the padding: for 320 pixels of 8UC3 it is 336 * 3 = 1008 bytes against 960 bytes
    // of pixels. The returned view shares ownership of the larger buffer, which therefore outlives
    // the local variable.
    cv::Mat big(h, w + 16, type);
    if (fill < 0) cv::randu(big, cv::Scalar::all(0), cv::Scalar::all(255));
    else big.setTo(cv::Scalar::all(fill));
    return big(cv::Rect(0, 0, w, h));
}

bool equal(const cv::Mat& a, const cv::Mat& b) { return zotbench::same_rows(a, b); }

// T is the type of one channel, not of a pixel, so an offset added to the result moves by
// channels; channels() relies on this. For a region, data already points at the region's first
// pixel.
template <class T>
T* P(cv::Mat& m) {
    return reinterpret_cast<T*>(m.data);
}
template <class T>
const T* C(const cv::Mat& m) {
    return reinterpret_cast<const T*>(m.data);
}
// The step is in bytes and includes the padding, as the image functions expect it.
int S(const cv::Mat& m) { return int(m.step[0]); }

// The buffers one registered pair works on, shared by its closures. The mask stays empty unless
// two() is asked for one.
struct Two {
    cv::Mat src, dst, mask;
};

// Runs `ours` and keeps what it wrote into `dst`, clears `dst`, runs `peer` and compares.
bool same_result(cv::Mat& dst, const std::function<void()>& ours, const std::function<void()>& peer) {
    // Clearing before each run stops one side from passing on the other's leftovers: a pixel that
    // a side fails to write shows up as 0. Pixels neither side should touch, such as those a mask
    // excludes, must stay 0 in both results.
    dst.setTo(cv::Scalar::all(0));
    ours();
    // A deep copy is needed, because the peer is about to overwrite the same memory. It takes the
    // region alone, so the padding is not compared.
    const cv::Mat kept = dst.clone();
    dst.setTo(cv::Scalar::all(0));
    peer();
    return equal(kept, dst);
}

std::shared_ptr<Two> two(int w, int h, int type, bool mask = false) {
    auto d = std::make_shared<Two>();
    d->src = region(w, h, type);
    d->dst = region(w, h, type, 0);
    if (mask) {
        d->mask = region(w, h, CV_8UC1);
        // This header shares its pixels with d->mask, so the loop below changes the stored mask.
        cv::Mat m = d->mask;
        // Keeping the lowest bit turns the random bytes into 0 or 1, with about half of the pixels
        // selected. Without it nearly every byte would be nonzero and the mask would exclude
        // almost nothing.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.at<zot8u>(y, x) = m.at<zot8u>(y, x) & 1;
    }
    return d;
}

// Pixel bytes only; the padding between rows is left out.
std::int64_t bytes(const cv::Mat& m) { return std::int64_t(m.total() * m.elemSize()); }

template <class T>
using CopyFn = StatusCode (*)(const T*, int, T*, int, ImageSize);

// Registers the same copy twice, once against each peer, on one set of buffers. The suffix on the
// variant keeps the two entries apart.
template <class T>
void copies(const char* family, CopyFn<T> fn, int type) {
    for (const Size2& s : sizes(family)) {
        auto d = two(s.w, s.h, type);
        const ImageSize r{s.w, s.h};
        // Twice the image, for the bytes read and the bytes written.
        const std::int64_t b = 2 * bytes(d->src);
        std::function<void()> ours = [d, fn, r] { fn(C<T>(d->src), S(d->src), P<T>(d->dst), S(d->dst), r); };
        std::function<void()> per_row = [d] {
            // The length of the visible pixels, not the step, so the padding is neither copied nor
            // counted. For 1920 pixels of 8UC3 this is 5760 bytes.
            const size_t row = size_t(d->src.cols) * d->src.elemSize();
            for (int y = 0; y < d->src.rows; ++y) std::memcpy(d->dst.ptr(y), d->src.ptr(y), row);
        };
        // The destination already has the source's size and type, so copyTo writes in place and
        // does not allocate.
        std::function<void()> copy_to = [d] { d->src.copyTo(d->dst); };
        zotbench::pair(family, std::string(s.name) + "/memcpy", b, ours, per_row,
                       [d, ours, per_row] { return same_result(d->dst, ours, per_row); });
        zotbench::pair(family, std::string(s.name) + "/copyTo", b, ours, copy_to,
                       [d, ours, copy_to] { return same_result(d->dst, ours, copy_to); });
    }
}

// The fill value is already bound inside fn, and v must state the same value for the peer, channel
// by channel, or the check fails.
template <class T, class V>
void sets(const char* family, std::function<StatusCode(T*, int, ImageSize)> fn, int type, cv::Scalar v) {
    for (const Size2& s : sizes(family)) {
        auto d = two(s.w, s.h, type);
        const ImageSize r{s.w, s.h};
        std::function<void()> ours = [d, fn, r] { fn(P<T>(d->dst), S(d->dst), r); };
        std::function<void()> peer = [d, v] { d->dst.setTo(v); };
        // Counted once, not doubled as for copies, because a fill only writes. The source has the
        // destination's size and type, so its byte count is the same.
        zotbench::pair(family, s.name, bytes(d->src), ours, peer, [d, ours, peer] { return same_result(d->dst, ours, peer); });
    }
}

// One-value fills of 8-bit rows beside a memset of each row: a cache-resident size, full HD and 8K.
void set_vs_memset() {
    // This list is fixed and does not go through sizes(), so the 8K buffer of 7696 x 4320 bytes,
    // about 33 MB, is made on every registration.
    for (const Size2& s : {Size2{256, 256, "256x256"}, zotbench::kFullHd, k8K}) {
        auto d = std::make_shared<Two>();
        d->dst = region(s.w, s.h, CV_8UC1, 0);
        const ImageSize r{s.w, s.h};
        std::function<void()> ours = [d, r] { zotiSet_8u_C1R(7, P<zot8u>(d->dst), S(d->dst), r); };
        std::function<void()> peer = [d] {
            // The column count serves as a byte count only because the image has one 8-bit
            // channel.
            for (int y = 0; y < d->dst.rows; ++y) std::memset(d->dst.ptr(y), 7, size_t(d->dst.cols));
        };
        zotbench::pair("Set_8u_C1R", std::string(s.name) + "/memset", bytes(d->dst), ours, peer,
                       [d, ours, peer] { return same_result(d->dst, ours, peer); });
    }
}

template <class T>
using MaskFn = StatusCode (*)(const T*, int, T*, int, ImageSize, const zot8u*, int);

// Both sides leave unselected pixels alone, and same_result() clears the destination first, so
// those pixels compare as 0. The reported bytes cover source and destination but not the mask.
template <class T>
void masked(const char* family, MaskFn<T> fn, int type) {
    for (const Size2& s : sizes(family)) {
        auto d = two(s.w, s.h, type, true);
        const ImageSize r{s.w, s.h};
        std::function<void()> ours = [d, fn, r] {
            fn(C<T>(d->src), S(d->src), P<T>(d->dst), S(d->dst), r, C<zot8u>(d->mask), S(d->mask));
        };
        std::function<void()> peer = [d] { d->src.copyTo(d->dst, d->mask); };
        zotbench::pair(family, s.name, 2 * bytes(d->src), ours, peer, [d, ours, peer] { return same_result(d->dst, ours, peer); });
    }
}

// N is a template parameter so that the plane pointers fit in a fixed local array. One set of
// buffers serves both directions: pix is split into the planes, and the planes are joined into
// back.
template <class T, int N>
void planar(const char* split_name, const char* join_name, StatusCode (*split)(const T*, int, T* const*, int, ImageSize),
            StatusCode (*join)(const T* const*, int, T*, int, ImageSize), int depth) {
    for (const Size2& s : sizes(split_name, join_name)) {
        struct D {
            cv::Mat pix, back, plane_buf;
            std::vector<cv::Mat> planes;
        };
        auto d = std::make_shared<D>();
        d->pix = region(s.w, s.h, CV_MAKETYPE(depth, N));
        d->back = region(s.w, s.h, CV_MAKETYPE(depth, N), 0);
        // Planes share one step: slices of one tall buffer. Splits write them, joins read them.
        d->plane_buf = region(s.w, s.h * N, CV_MAKETYPE(depth, 1), 0);
        // Plane i is a view starting at row i * height, so with three planes of full HD they start
        // at rows 0, 1080 and 2160. Sharing one buffer gives them the single step that the split
        // and join functions take for all planes.
        for (int i = 0; i < N; ++i) d->planes.push_back(d->plane_buf(cv::Rect(0, i * s.h, s.w, s.h)));
        const ImageSize r{s.w, s.h};
        const std::int64_t b = 2 * bytes(d->pix);
        std::function<void()> split_ours = [d, split, r] {
            T* pl[N];
            for (int i = 0; i < N; ++i) pl[i] = P<T>(d->planes[i]);
            split(C<T>(d->pix), S(d->pix), pl, S(d->planes[0]), r);
        };
        // The planes already have the right size and type, so cv::split fills them in place, and
        // both sides write to plane_buf.
        std::function<void()> split_peer = [d] { cv::split(d->pix, d->planes.data()); };
        zotbench::pair(split_name, s.name, b, split_ours, split_peer, [d, split_ours, split_peer] {
            // Clears and compares the tall buffer rather than each plane, which covers all N
            // planes in one pass. same_result() does the same job for a single destination.
            d->plane_buf.setTo(cv::Scalar::all(0));
            split_ours();
            const cv::Mat kept = d->plane_buf.clone();
            d->plane_buf.setTo(cv::Scalar::all(0));
            split_peer();
            return equal(kept, d->plane_buf);
        });
        std::function<void()> join_ours = [d, join, r] {
            const T* pl[N];
            for (int i = 0; i < N; ++i) pl[i] = C<T>(d->planes[i]);
            join(pl, S(d->planes[0]), P<T>(d->back), S(d->back), r);
        };
        std::function<void()> join_peer = [d] { cv::merge(d->planes.data(), N, d->back); };
        zotbench::pair(join_name, s.name, b, join_ours, join_peer, [d, join_ours, join_peer] {
            // The planes start as zeros and the split check clears them, so they are refilled
            // here; otherwise the join could be checked on blank input. After same_result() back
            // holds the peer's output, which equals ours, so comparing it with pix also proves the
            // round trip.
            cv::split(d->pix, d->planes.data());
            return same_result(d->back, join_ours, join_peer) && equal(d->back, d->pix);
        });
    }
}

// Channel copies: ours against cv::mixChannels with the same channel pairs.
template <class T>
void channels(const char* family, CopyFn<T> fn, int depth, int cs, int cd, std::vector<int> from_to, int src_off, int dst_off) {
    // The channel choice is given twice and the two must agree: as pointer offsets for ours and as
    // source and destination index pairs for mixChannels. Channels outside the pairs stay 0 after
    // the clearing, so a stray write to one of them fails the check.
    for (const Size2& s : sizes(family)) {
        auto d = std::make_shared<Two>();
        d->src = region(s.w, s.h, CV_MAKETYPE(depth, cs));
        d->dst = region(s.w, s.h, CV_MAKETYPE(depth, cd), 0);
        const ImageSize r{s.w, s.h};
        std::function<void()> ours = [d, fn, r, src_off, dst_off] {
            fn(C<T>(d->src) + src_off, S(d->src), P<T>(d->dst) + dst_off, S(d->dst), r);
        };
        std::function<void()> peer = [d, from_to] {
            // The list holds two entries per copied channel, hence the halved count: six entries
            // describe three channels.
            cv::mixChannels(&d->src, 1, &d->dst, 1, from_to.data(), from_to.size() / 2);
        };
        // Whole pixels are counted on both sides, even when one channel is moved: 8u from three
        // channels to one at 320x240 gives 230400 + 76800 = 307200 bytes.
        zotbench::pair(family, s.name, bytes(d->src) + bytes(d->dst), ours, peer,
                       [d, ours, peer] { return same_result(d->dst, ours, peer); });
    }
}

ZOT_BENCH_REGISTER(register_copy) {
    copies<zot8u>("Copy_8u_C1R", zotiCopy_8u_C1R, CV_8UC1);
    copies<zot8u>("Copy_8u_C3R", zotiCopy_8u_C3R, CV_8UC3);
    copies<zot16u>("Copy_16u_C4R", zotiCopy_16u_C4R, CV_16UC4);
    copies<zot32f>("Copy_32f_C1R", zotiCopy_32f_C1R, CV_32FC1);
    copies<zot32f>("Copy_32f_C3R", zotiCopy_32f_C3R, CV_32FC3);

    // The lambdas below capture these arrays by value, which copies their elements. A reference
    // would dangle, since the benchmarks run after this body has returned.
    const zot8u v3[3] = {1, 2, 3};
    const zot16u v4[4] = {1, 2, 3, 4};
    // These values are exact in binary, so the float fill and the peer's double Scalar give
    // identical pixels.
    const zot32f f3[3] = {1.5f, -2.0f, 3.25f};
    set_vs_memset();
    sets<zot8u, zot8u>("Set_8u_C1R", [](zot8u* d, int s, ImageSize r) { return zotiSet_8u_C1R(7, d, s, r); }, CV_8UC1, cv::Scalar(7));
    sets<zot8u, zot8u>("Set_8u_C3R", [v3](zot8u* d, int s, ImageSize r) { return zotiSet_8u_C3R(v3, d, s, r); }, CV_8UC3,
                       cv::Scalar(1, 2, 3));
    sets<zot16u, zot16u>("Set_16u_C4R", [v4](zot16u* d, int s, ImageSize r) { return zotiSet_16u_C4R(v4, d, s, r); }, CV_16UC4,
                         cv::Scalar(1, 2, 3, 4));
    sets<zot32f, zot32f>("Set_32f_C1R", [](zot32f* d, int s, ImageSize r) { return zotiSet_32f_C1R(0.5f, d, s, r); }, CV_32FC1,
                         cv::Scalar(0.5));
    sets<zot32f, zot32f>("Set_32f_C3R", [f3](zot32f* d, int s, ImageSize r) { return zotiSet_32f_C3R(f3, d, s, r); }, CV_32FC3,
                         cv::Scalar(1.5, -2.0, 3.25));

    masked<zot8u>("Copy_8u_C1MR", zotiCopy_8u_C1MR, CV_8UC1);
    masked<zot8u>("Copy_8u_C3MR", zotiCopy_8u_C3MR, CV_8UC3);
    masked<zot16u>("Copy_16u_C1MR", zotiCopy_16u_C1MR, CV_16UC1);
    masked<zot32f>("Copy_32f_C1MR", zotiCopy_32f_C1MR, CV_32FC1);
    masked<zot32f>("Copy_32f_C3MR", zotiCopy_32f_C3MR, CV_32FC3);

    planar<zot8u, 3>("Copy_8u_C3P3R", "Copy_8u_P3C3R", zotiCopy_8u_C3P3R, zotiCopy_8u_P3C3R, CV_8U);
    planar<zot8u, 4>("Copy_8u_C4P4R", "Copy_8u_P4C4R", zotiCopy_8u_C4P4R, zotiCopy_8u_P4C4R, CV_8U);
    planar<zot16u, 3>("Copy_16u_C3P3R", "Copy_16u_P3C3R", zotiCopy_16u_C3P3R, zotiCopy_16u_P3C3R, CV_16U);
    planar<zot16u, 4>("Copy_16u_C4P4R", "Copy_16u_P4C4R", zotiCopy_16u_C4P4R, zotiCopy_16u_P4C4R, CV_16U);
    planar<zot32f, 3>("Copy_32f_C3P3R", "Copy_32f_P3C3R", zotiCopy_32f_C3P3R, zotiCopy_32f_P3C3R, CV_32F);
    planar<zot32f, 4>("Copy_32f_C4P4R", "Copy_32f_P4C4R", zotiCopy_32f_C4P4R, zotiCopy_32f_P4C4R, CV_32F);

    // Reads channel 1 of each pixel: the source pointer starts one element in, matching the pair
    // {1, 0}.
    channels<zot8u>("Copy_8u_C3C1R", zotiCopy_8u_C3C1R, CV_8U, 3, 1, {1, 0}, 1, 0);
    channels<zot8u>("Copy_8u_C1C3R", zotiCopy_8u_C1C3R, CV_8U, 1, 3, {0, 2}, 0, 2);
    channels<zot8u>("Copy_8u_C4C1R", zotiCopy_8u_C4C1R, CV_8U, 4, 1, {3, 0}, 3, 0);
    // Three pairs on a four-channel source leave the fourth channel unread; in the two cases after
    // this one the destination's fourth channel must stay untouched.
    channels<zot8u>("Copy_8u_AC4C3R", zotiCopy_8u_AC4C3R, CV_8U, 4, 3, {0, 0, 1, 1, 2, 2}, 0, 0);
    channels<zot8u>("Copy_8u_C3AC4R", zotiCopy_8u_C3AC4R, CV_8U, 3, 4, {0, 0, 1, 1, 2, 2}, 0, 0);
    channels<zot8u>("Copy_8u_AC4R", zotiCopy_8u_AC4R, CV_8U, 4, 4, {0, 0, 1, 1, 2, 2}, 0, 0);
    channels<zot16u>("Copy_16u_C3C1R", zotiCopy_16u_C3C1R, CV_16U, 3, 1, {2, 0}, 2, 0);
    channels<zot32f>("Copy_32f_C3C1R", zotiCopy_32f_C3C1R, CV_32F, 3, 1, {0, 0}, 0, 0);
    // Equal offsets on both sides copy one channel to the same place within four-channel pixels,
    // so the other three must remain 0.
    channels<zot32f>("Copy_32f_C4CR", zotiCopy_32f_C4CR, CV_32F, 4, 4, {1, 1}, 1, 1);
    channels<zot8u>("Copy_8u_C3CR", zotiCopy_8u_C3CR, CV_8U, 3, 3, {1, 1}, 1, 1);
    channels<zot16u>("Copy_16u_C4CR", zotiCopy_16u_C4CR, CV_16U, 4, 4, {2, 2}, 2, 2);
    channels<zot32f>("Copy_32f_C3CR", zotiCopy_32f_C3CR, CV_32F, 3, 3, {0, 0}, 0, 0);
}

}  // namespace
