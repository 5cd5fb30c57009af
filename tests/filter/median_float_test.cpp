// Medians without a border of 32f three- and four-channel and 64f images against a reference that
// gathers each channel's window (columns x - anchor.x .. x - anchor.x + mw - 1, the matching
// rows) and picks the ((N >> 1) + 1)-th smallest with nth_element under an order stated in 64-bit
// integers: by sign, then magnitude bits, so -NaN < -inf < -0 < +0 < +inf < +NaN and equal
// orders are equal bit patterns. Sources are exactly the frame (its last element abuts an
// inaccessible page), buffers are exactly the reported size and end at one too, destinations are
// guarded.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

template <class T>
using MedFn = StatusCode (*)(const T*, int, T*, int, ImageSize, ImageSize, ImagePoint, zot8u*);
using SizeFn = StatusCode (*)(ImageSize, ImageSize, unsigned, int*);

template <class T>
std::int64_t order(T v) {
    if constexpr (sizeof(T) == 4) {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        const std::int64_t mag = b & 0x7FFFFFFFu;
        return (b >> 31) ? -mag - 1 : mag;
    } else {
        std::uint64_t b;
        std::memcpy(&b, &v, 8);
        const std::int64_t mag = std::int64_t(b & 0x7FFFFFFFFFFFFFFFull);
        return (b >> 63) ? -mag - 1 : mag;
    }
}

template <class T>
bool same_bits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// `bytes` of memory: with skew 0 its last byte abuts an inaccessible page; otherwise it starts
// `skew` bytes past a multiple of 64 and up to 63 guard bytes follow, which must keep their value.
class Buffer {
public:
    Buffer(std::size_t bytes, int skew) {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t tail = std::size_t((64 - (std::size_t(skew) + bytes) % 64) % 64 * (skew != 0));
        data_ = (bytes + tail + page - 1) / page * page;
        map_ = data_ + page;
        base_ = static_cast<unsigned char*>(mmap(nullptr, map_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + data_, page, PROT_NONE);
        p_ = base_ + data_ - tail - bytes;
        tail_ = p_ + bytes;
        end_ = base_ + data_;
        std::memset(tail_, 0xA5, tail);
    }
    ~Buffer() { munmap(base_, map_); }
    zot8u* get() { return p_; }
    bool tail_intact() const {
        for (const unsigned char* q = tail_; q < end_; ++q)
            if (*q != 0xA5) return false;
        return true;
    }

private:
    unsigned char *base_, *p_, *tail_, *end_;
    std::size_t data_, map_;
};

// A value with ties, signed zeros, infinities and NaNs of both signs.
template <class T, class Rng>
T pick(Rng& rng) {
    std::uniform_int_distribution<int> d(0, 99);
    const int k = d(rng);
    if (k < 4) {
        const T special[4] = {T(-0.0), std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                              std::numeric_limits<T>::quiet_NaN()};
        return k == 3 && d(rng) % 2 ? -special[3] : special[k];
    }
    if (k < 60) return T(d(rng) % 7) * T(0.5) - T(1);
    return zt::random_value<T>(rng);
}

struct Case {
    int w, h, mw, mh, ax, ay;
};

// One call with the region's frame exactly around it and the buffer of the reported size.
template <class T, int C>
void run(MedFn<T> fn, SizeFn size, const Case& c, std::mt19937_64& rng, int bufSkew = 0, int stepExtra = 0) {
    SCOPED_TRACE(::testing::Message() << "C" << C << " " << c.w << "x" << c.h << " mask " << c.mw << "x" << c.mh
                                      << " anchor " << c.ax << "," << c.ay << " skew " << bufSkew);
    zt::Image<T> src(c.w + c.mw - 1, c.h + c.mh - 1, C);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width() * C; ++x) src.row(y)[x] = pick<T>(rng);
    zt::Image<T> dst(c.w, c.h, C);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w * C; ++x) dst.row(y)[x] = T(x + y);
    int bytes = -1;
    ASSERT_EQ(size(ImageSize{c.w, c.h}, ImageSize{c.mw, c.mh}, unsigned(C), &bytes), StatusOk);
    Buffer buf(std::size_t(bytes), bufSkew);
    if (bufSkew) {
        ASSERT_EQ(std::uintptr_t(buf.get()) % 64, std::uintptr_t(bufSkew) % 64);
    }
    ASSERT_EQ(fn(&src.at(c.ax, c.ay), src.step() + stepExtra, dst.ptr(), dst.step() + stepExtra, ImageSize{c.w, c.h},
                 ImageSize{c.mw, c.mh}, ImagePoint{c.ax, c.ay}, buf.get()),
              StatusOk);
    EXPECT_TRUE(dst.guards_intact());
    EXPECT_TRUE(buf.tail_intact());
    const int n = c.mw * c.mh;
    std::vector<T> win;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            for (int ch = 0; ch < C; ++ch) {
                win.clear();
                for (int i = 0; i < c.mh; ++i)
                    for (int j = 0; j < c.mw; ++j) win.push_back(src.at(x + j, y + i, ch));
                std::nth_element(win.begin(), win.begin() + n / 2, win.end(),
                                 [](T a, T b) { return order(a) < order(b); });
                ASSERT_TRUE(same_bits(dst.at(x, y, ch), win[std::size_t(n / 2)]))
                    << x << "," << y << " ch " << ch << ": " << dst.at(x, y, ch) << " want " << win[std::size_t(n / 2)];
            }
}

// Every mask class: the copy, the six fixed shapes, windows selected in registers (up to 49
// values) and gathered (51 and more, up to 25x25); anchors at the centre and the corners; rows
// longer than one block of the 3x3 kernel's sorted columns.
const Case kCases[] = {
    {1, 1, 1, 1, 0, 0},   {5, 2, 1, 1, 0, 0},   {17, 3, 3, 3, 1, 1},  {6, 4, 3, 3, 0, 2},  {22, 3, 5, 5, 2, 2},
    {3, 2, 5, 5, 4, 0},   {33, 2, 3, 1, 1, 0},  {9, 3, 5, 1, 0, 0},   {21, 4, 1, 3, 0, 1}, {8, 5, 1, 5, 0, 4},
    {11, 3, 3, 5, 1, 2},  {7, 2, 7, 7, 6, 6},   {19, 2, 7, 1, 3, 0},  {4, 3, 1, 51, 0, 25}, {5, 2, 51, 1, 50, 0},
    {6, 2, 9, 7, 4, 3},   {3, 2, 25, 25, 12, 12}, {200, 2, 3, 3, 2, 0}, {171, 2, 3, 3, 1, 1}, {300, 2, 3, 3, 1, 1},
    {130, 2, 5, 5, 2, 2},
};

TEST(FilterMedianFloat, Matches32fC3) {
    auto rng = zt::seeded_rng("median 32f C3");
    for (const Case& c : kCases) run<zot32f, 3>(zotiFilterMedian_32f_C3R, zotiFilterMedianGetBufferSize_32f, c, rng);
}
TEST(FilterMedianFloat, Matches32fC4) {
    auto rng = zt::seeded_rng("median 32f C4");
    for (const Case& c : kCases) run<zot32f, 4>(zotiFilterMedian_32f_C4R, zotiFilterMedianGetBufferSize_32f, c, rng);
}
TEST(FilterMedianFloat, Matches64f) {
    auto rng = zt::seeded_rng("median 64f");
    for (const Case& c : kCases) run<zot64f, 1>(zotiFilterMedian_64f_C1R, zotiFilterMedianGetBufferSize_64f, c, rng);
}

// Squares of 3 and 5 over odd and even heights (outputs taken two rows at a time and a last row
// alone) with rows of several blocks of sorted columns, anchors at the centre and the corners.
TEST(FilterMedianFloat, SquaresOverRowPairsAndBlocks) {
    const Case cases[] = {
        {190, 5, 3, 3, 1, 1}, {181, 6, 3, 3, 2, 2}, {140, 7, 5, 5, 2, 2}, {150, 4, 5, 5, 0, 4}, {97, 1, 5, 5, 4, 0},
    };
    auto rng = zt::seeded_rng("median float square rows");
    for (const Case& c : cases) {
        run<zot32f, 3>(zotiFilterMedian_32f_C3R, zotiFilterMedianGetBufferSize_32f, c, rng);
        run<zot32f, 4>(zotiFilterMedian_32f_C4R, zotiFilterMedianGetBufferSize_32f, c, rng);
        run<zot64f, 1>(zotiFilterMedian_64f_C1R, zotiFilterMedianGetBufferSize_64f, c, rng);
    }
}

// Every odd window shape of at most 49 values (all selected in registers), the anchor moving
// between the corners and the centre.
TEST(FilterMedianFloat, EveryWindowShapeUpTo49) {
    auto rng = zt::seeded_rng("median float shapes");
    int turn = 0;
    for (int mw = 1; mw <= 49; mw += 2)
        for (int mh = 1; mw * mh <= 49; mh += 2, ++turn) {
            const int ax = turn % 3 == 0 ? 0 : turn % 3 == 1 ? mw / 2 : mw - 1;
            const int ay = turn % 2 == 0 ? mh - 1 : mh / 2;
            const Case c{7 + turn % 11, 2 + turn % 2, mw, mh, ax, ay};
            run<zot32f, 3>(zotiFilterMedian_32f_C3R, zotiFilterMedianGetBufferSize_32f, c, rng);
            run<zot32f, 4>(zotiFilterMedian_32f_C4R, zotiFilterMedianGetBufferSize_32f, c, rng);
            run<zot64f, 1>(zotiFilterMedian_64f_C1R, zotiFilterMedianGetBufferSize_64f, c, rng);
        }
}

// Buffers at every address (a 32f buffer of exactly 4 x mw x mh bytes off a multiple of 4) and
// steps that are not whole elements (rows at the step rounded down).
TEST(FilterMedianFloat, BufferAddressesAndSteps) {
    auto rng = zt::seeded_rng("median float buffers");
    for (int skew : {1, 2, 3, 4, 6}) {
        run<zot32f, 3>(zotiFilterMedian_32f_C3R, zotiFilterMedianGetBufferSize_32f, Case{5, 2, 9, 7, 4, 3}, rng, skew);
        run<zot32f, 4>(zotiFilterMedian_32f_C4R, zotiFilterMedianGetBufferSize_32f, Case{3, 2, 1, 53, 0, 26}, rng, skew);
        run<zot64f, 1>(zotiFilterMedian_64f_C1R, zotiFilterMedianGetBufferSize_64f, Case{5, 2, 9, 7, 4, 3}, rng, skew);
    }
    run<zot32f, 3>(zotiFilterMedian_32f_C3R, zotiFilterMedianGetBufferSize_32f, Case{17, 3, 3, 3, 1, 1}, rng, 0, 3);
    run<zot32f, 4>(zotiFilterMedian_32f_C4R, zotiFilterMedianGetBufferSize_32f, Case{6, 3, 9, 3, 4, 1}, rng, 0, 2);
    run<zot64f, 1>(zotiFilterMedian_64f_C1R, zotiFilterMedianGetBufferSize_64f, Case{13, 3, 5, 5, 2, 2}, rng, 0, 7);
}

// Signed zeros decide by the order: a 7x1 window of four -0 and three +0 gives -0, three -0 and
// four +0 give +0; the fixed shapes and the copy keep every bit pattern.
TEST(FilterMedianFloat, SignedZeros) {
    for (int neg : {4, 3}) {
        std::vector<double> s(7);
        for (int i = 0; i < 7; ++i) s[std::size_t(i)] = i < neg ? -0.0 : 0.0;
        std::rotate(s.begin(), s.begin() + 2, s.end());
        double d = 5.0;
        zot8u buf[2048];
        ASSERT_EQ(zotiFilterMedian_64f_C1R(s.data(), 56, &d, 8, ImageSize{1, 1}, ImageSize{7, 1}, ImagePoint{0, 0}, buf),
                  StatusOk);
        EXPECT_EQ(std::signbit(d), neg == 4);
        float f[21], g[3] = {};
        for (int i = 0; i < 21; ++i) f[i] = float(s[std::size_t(i / 3)]);
        ASSERT_EQ(zotiFilterMedian_32f_C3R(f, 84, g, 12, ImageSize{1, 1}, ImageSize{7, 1}, ImagePoint{0, 0}, reinterpret_cast<zot8u*>(buf)),
                  StatusOk);
        for (float v : g) EXPECT_EQ(std::signbit(v), neg == 4);
    }
}

TEST(FilterMedianFloat, Checks) {
    zot32f s[256] = {}, d[64] = {};
    zot64f s8[64] = {}, d8[16] = {};
    zot8u b[1024];
    struct Row {
        bool f64;
        bool nullSrc, nullBuf;
        int ss, ds, w, h, mw, mh, ax, ay;
        StatusCode want;
    };
    // 32f C3 rows, then 64f; the source step 240 holds rows of 20 pixels.
    const Row rows[] = {
        {false, true, false, 240, 64, 0, 0, 2, 2, 9, 9, StatusNullPointer},
        {false, false, false, 240, 64, 0, 1, 2, 2, 9, 9, StatusBadSize},
        {false, false, false, 0, 64, 1, 1, 2, 2, 9, 9, StatusBadStep},
        {false, false, false, 240, -4, 1, 1, 2, 2, 9, 9, StatusBadStep},
        {false, false, false, 240, 64, 1, 1, 2, 3, 9, 9, StatusBadMaskSize},
        {false, false, false, 240, 64, 1, 1, 3, 0, 9, 9, StatusBadMaskSize},
        {false, false, false, 240, 64, 1, 1, 3, 3, 3, 0, StatusBadAnchor},
        {false, false, false, 240, 64, 1, 1, 3, 3, 0, -1, StatusBadAnchor},
        {false, false, false, 12 * 20 - 1, 64, 18, 1, 3, 3, 1, 1, StatusBadStep},
        {false, false, false, 12 * 20, 64, 18, 1, 3, 3, 1, 1, StatusOk},
        {false, false, true, 240, 64, 1, 1, 3, 3, 1, 1, StatusOk},
        {false, false, true, 240, 64, 1, 1, 1, 1, 0, 0, StatusOk},
        {false, false, true, 240, 64, 1, 1, 1, 5, 0, 2, StatusOk},
        {false, false, true, 240, 64, 1, 1, 3, 5, 1, 2, StatusNullPointer},
        {false, false, false, 240, 64, 1, 1, 1, 536870913, 0, 0, StatusSizeOverflow},
        {true, false, true, 0, 0, 0, 0, 2, 2, 9, 9, StatusNullPointer},
        {true, false, false, 64, 64, 0, 1, 2, 2, 9, 9, StatusBadSize},
        {true, false, false, 64, 0, 1, 1, 2, 2, 9, 9, StatusBadStep},
        {true, false, false, 64, 64, 1, 1, 3, 4, 9, 9, StatusBadMaskSize},
        {true, false, false, 64, 64, 1, 1, 3, 3, 1, 3, StatusBadAnchor},
        {true, false, false, 1, 64, 1, 1, 3, 1, 1, 0, StatusOk},
        {true, false, false, 64, 64, 1, 1, 1, 15790321, 0, 0, StatusSizeOverflow},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << (r.f64 ? "64f" : "32f") << " mask " << r.mw << "x" << r.mh << " want " << r.want);
        std::fill(d, d + 64, 9.0f);
        std::fill(d8, d8 + 16, 9.0);
        zot8u* buf = r.nullBuf ? nullptr : b;
        if (r.f64)
            EXPECT_EQ(zotiFilterMedian_64f_C1R(r.nullSrc ? nullptr : s8 + 17, r.ss, d8, r.ds, ImageSize{r.w, r.h},
                                               ImageSize{r.mw, r.mh}, ImagePoint{r.ax, r.ay}, buf),
                      r.want);
        else
            EXPECT_EQ(zotiFilterMedian_32f_C3R(r.nullSrc ? nullptr : s + 130, r.ss, d, r.ds, ImageSize{r.w, r.h},
                                               ImageSize{r.mw, r.mh}, ImagePoint{r.ax, r.ay}, buf),
                      r.want);
        if (r.want != StatusOk) {
            for (float v : d) ASSERT_EQ(v, 9.0f);
            for (double v : d8) ASSERT_EQ(v, 9.0);
        }
    }
    EXPECT_EQ(zotiFilterMedian_32f_C3R(s, 12, nullptr, 12, ImageSize{1, 1}, ImageSize{1, 1}, ImagePoint{0, 0}, b), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedian_64f_C1R(s8, 8, d8, 8, ImageSize{1, 1}, ImageSize{1, 1}, ImagePoint{0, 0}, nullptr), StatusNullPointer);
}

// The size queries: 4 x mw x mh (32f) and (136 x mw x mh + 208) rounded down to 16 (64f) whatever
// the region and channel count; beyond 31 bits 0 and -232.
TEST(FilterMedianFloat, BufferSizes) {
    struct Row {
        int mw, mh;
    };
    for (const Row& r : {Row{1, 1}, Row{3, 3}, Row{5, 5}, Row{1, 51}, Row{25, 25}, Row{9, 7}, Row{1, 536870911},
                         Row{1, 15790319}, Row{23169, 23169}}) {
        const std::int64_t n = std::int64_t(r.mw) * r.mh;
        const std::int64_t want32 = 4 * n, want64 = (136 * n + 208) / 16 * 16;
        for (unsigned ch : {1u, 3u, 4u})
            for (ImageSize roi : {ImageSize{1, 1}, ImageSize{1000, 7}}) {
                int v = -1;
                EXPECT_EQ(zotiFilterMedianGetBufferSize_32f(roi, ImageSize{r.mw, r.mh}, ch, &v),
                          want32 > 0x7FFFFFFF ? StatusSizeOverflow : StatusOk);
                EXPECT_EQ(v, want32 > 0x7FFFFFFF ? 0 : want32);
                v = -1;
                EXPECT_EQ(zotiFilterMedianGetBufferSize_64f(roi, ImageSize{r.mw, r.mh}, ch, &v),
                          want64 > 0x7FFFFFFF ? StatusSizeOverflow : StatusOk);
                EXPECT_EQ(v, want64 > 0x7FFFFFFF ? 0 : want64);
            }
    }
    int v = 0;
    EXPECT_EQ(zotiFilterMedianGetBufferSize_32f(ImageSize{3, 3}, ImageSize{3, 3}, 1, &v), StatusOk);
    EXPECT_EQ(v, 36);
    EXPECT_EQ(zotiFilterMedianGetBufferSize_64f(ImageSize{3, 3}, ImageSize{3, 3}, 1, &v), StatusOk);
    EXPECT_EQ(v, 1424);
    EXPECT_EQ(zotiFilterMedianGetBufferSize_64f(ImageSize{3, 3}, ImageSize{5, 5}, 3, &v), StatusOk);
    EXPECT_EQ(v, 3600);
    for (SizeFn f : {zotiFilterMedianGetBufferSize_32f, zotiFilterMedianGetBufferSize_64f}) {
        v = 77;
        EXPECT_EQ(f(ImageSize{0, 0}, ImageSize{2, 2}, 2, nullptr), StatusNullPointer);
        EXPECT_EQ(f(ImageSize{1, 0}, ImageSize{2, 2}, 2, &v), StatusBadSize);
        EXPECT_EQ(f(ImageSize{1, 1}, ImageSize{3, 2}, 2, &v), StatusBadMaskSize);
        EXPECT_EQ(f(ImageSize{1, 1}, ImageSize{-1, 3}, 2, &v), StatusBadMaskSize);
        EXPECT_EQ(f(ImageSize{1, 1}, ImageSize{3, 3}, 2, &v), StatusBadChannelCount);
        EXPECT_EQ(f(ImageSize{1, 1}, ImageSize{3, 3}, 0xFFFFFFFFu, &v), StatusBadChannelCount);
        EXPECT_EQ(v, 77);
    }
}

}  // namespace
