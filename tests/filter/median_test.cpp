// Bordered median filters against a reference that extends the source by the border rule itself
// (replicate, constant, or memory on the sides the border word declares valid, a mask one pixel
// wide or high reading memory across), gathers every window and picks its ((N >> 1) + 1)-th
// smallest with nth_element under an order stated in 64-bit integers (32f: by sign and magnitude
// bits, so -NaN < -inf < -0 < +0 < +inf < +NaN). Work buffers are exactly the size the query
// reports and end at an inaccessible page; destinations are guarded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

template <class T>
using MedFn = StatusCode (*)(const T*, int, T*, int, ImageSize, ImageSize, BorderType, T, zot8u*);

template <class T>
struct TypeOf;
template <>
struct TypeOf<zot8u> {
    static constexpr DataTypeCode dt = DataType8u;
    static MedFn<zot8u> fn() { return zotiFilterMedianBorder_8u_C1R; }
};
template <>
struct TypeOf<zot16u> {
    static constexpr DataTypeCode dt = DataType16u;
    static MedFn<zot16u> fn() { return zotiFilterMedianBorder_16u_C1R; }
};
template <>
struct TypeOf<zot16s> {
    static constexpr DataTypeCode dt = DataType16s;
    static MedFn<zot16s> fn() { return zotiFilterMedianBorder_16s_C1R; }
};
template <>
struct TypeOf<zot32f> {
    static constexpr DataTypeCode dt = DataType32f;
    static MedFn<zot32f> fn() { return zotiFilterMedianBorder_32f_C1R; }
};

// The order of the median: integers by value; floats by sign, then magnitude bits.
template <class T>
std::int64_t order(T v) {
    if constexpr (std::is_same_v<T, zot32f>) {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        const std::int64_t mag = b & 0x7FFFFFFFu;
        return (b >> 31) ? -mag - 1 : mag;
    } else {
        return std::int64_t(v);
    }
}

template <class T>
bool same_bits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

constexpr int kMargin = 26;  // memory around the region, wider than every mask reach

struct Case {
    int rw, rh, mw, mh;
    unsigned border;
};

// A value with ties, extremes and (32f) signed zeros, infinities and NaNs of both signs.
template <class T, class Rng>
T pick(Rng& rng, int variety) {
    std::uniform_int_distribution<int> d(0, 99);
    const int k = d(rng);
    if constexpr (std::is_same_v<T, zot32f>) {
        static const std::uint32_t special[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u,
                                                0x7FC00001u, 0xFFC00002u, 0x00000001u, 0x80000001u};
        if (k < 8) {
            zot32f f;
            std::memcpy(&f, &special[k], 4);
            return f;
        }
        std::uniform_int_distribution<int> s(-variety, variety);
        return zot32f(s(rng)) * 0.5f;
    } else if (k < 4) {
        return k & 1 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    } else if (k < 50) {
        std::uniform_int_distribution<int> s(0, variety);
        return T(std::numeric_limits<T>::max() / 2 + s(rng));  // 16u: around and above 0x7FFF
    } else {
        return zt::random_value<T>(rng);
    }
}

// The reference: out(x, y) over the region, from the full image around it.
template <class T>
std::vector<T> reference(const zt::Image<T>& full, const Case& c, T value) {
    unsigned b = c.border;
    if (c.mw == 1) b |= 0xC0;
    if (c.mh == 1) b |= 0x30;
    const bool inT = b & 0x10, inB = b & 0x20, inL = b & 0x40, inR = b & 0x80;
    const bool constant = (b & 0x0F) == 6;
    const int hw = c.mw / 2, hh = c.mh / 2;
    std::vector<T> out(std::size_t(c.rw) * c.rh);
    std::vector<T> win;
    for (int y = 0; y < c.rh; ++y)
        for (int x = 0; x < c.rw; ++x) {
            win.clear();
            for (int j = -hh; j <= hh; ++j)
                for (int i = -hw; i <= hw; ++i) {
                    long sx = x + i, sy = y + j;
                    bool useValue = false;
                    if (sx < 0 && !inL) { useValue = true; sx = 0; }
                    if (sx >= c.rw && !inR) { useValue = true; sx = c.rw - 1; }
                    if (sy < 0 && !inT) { useValue = true; sy = 0; }
                    if (sy >= c.rh && !inB) { useValue = true; sy = c.rh - 1; }
                    win.push_back(useValue && constant ? value : full.at(int(sx) + kMargin, int(sy) + kMargin));
                }
            const std::size_t k = win.size() / 2;
            std::nth_element(win.begin(), win.begin() + long(k), win.end(),
                             [](T a, T p) { return order(a) < order(p); });
            out[std::size_t(y) * c.rw + x] = win[k];
        }
    return out;
}

// A buffer of exactly n bytes ending at an inaccessible page.
struct Buffer {
    zt::Image<zot8u> img;
    explicit Buffer(int n) : img(std::max(n, 1), 1) {}
    zot8u* ptr() { return img.ptr(); }
};

template <class T>
void run_case(const Case& c, int variety, std::mt19937_64& rng, bool upward = false) {
    SCOPED_TRACE(::testing::Message() << "region " << c.rw << "x" << c.rh << " mask " << c.mw << "x"
                                      << c.mh << " border 0x" << std::hex << c.border << std::dec
                                      << (upward ? " upward" : ""));
    zt::Image<T> full(c.rw + 2 * kMargin, c.rh + 2 * kMargin);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) full.at(x, y) = pick<T>(rng, variety);
    const T value = pick<T>(rng, variety);
    const std::vector<T> want = reference(full, c, value);

    int size = -1;
    ASSERT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{c.rw, c.rh}, ImageSize{c.mw, c.mh},
                                                  TypeOf<T>::dt, 1, &size),
              StatusOk);
    const ImageSize roi{c.rw, c.rh}, mask{c.mw, c.mh};
    const int fs = upward ? -full.step() : full.step();
    auto src_of = [&](zt::Image<T>& im) {
        return upward ? &im.at(kMargin, kMargin + c.rh - 1) : &im.at(kMargin, kMargin);
    };

    // Out of place.
    zt::Image<T> dst(c.rw, c.rh);
    {
        Buffer buf(size);
        T* d = upward ? dst.row(c.rh - 1) : dst.ptr();
        const int dsz = upward ? -dst.step() : dst.step();
        ASSERT_EQ(TypeOf<T>::fn()(src_of(full), fs, d, dsz, roi, mask, BorderType(c.border), value,
                                  buf.ptr()),
                  StatusOk);
        EXPECT_TRUE(dst.guards_intact());
        for (int y = 0; y < c.rh; ++y)
            for (int x = 0; x < c.rw; ++x)
                if (!same_bits(dst.at(x, y), want[std::size_t(y) * c.rw + x])) {
                    ADD_FAILURE() << "out of place at (" << x << ", " << y << "): "
                                  << double(dst.at(x, y)) << " want "
                                  << double(want[std::size_t(y) * c.rw + x]);
                    return;
                }
    }
    // In place, on a copy of the whole image: the region as out of place, nothing else changed.
    {
        zt::Image<T> io(full.width(), full.height());
        io.set_pixels(full.pixels());
        Buffer buf(size);
        ASSERT_EQ(TypeOf<T>::fn()(src_of(io), fs, src_of(io), fs, roi, mask, BorderType(c.border),
                                  value, buf.ptr()),
                  StatusOk);
        EXPECT_TRUE(io.guards_intact());
        for (int y = 0; y < io.height(); ++y)
            for (int x = 0; x < io.width(); ++x) {
                const bool inRoi = x >= kMargin && x < kMargin + c.rw && y >= kMargin && y < kMargin + c.rh;
                const T expect = inRoi ? dst.at(x - kMargin, y - kMargin) : full.at(x, y);
                if (!same_bits(io.at(x, y), expect)) {
                    ADD_FAILURE() << "in place at (" << x - kMargin << ", " << y - kMargin << ")";
                    return;
                }
            }
    }
}

// Masks of every class: fixed (lines of 3 and 5, squares of 3 and 5), any-masks in registers
// (3x5, 5x3, 1x7, 7x1, 7x7) and gathered (7x9, 9x9, 1x51, 51x1, 25x25 of 625 values).
const std::vector<std::pair<int, int>> kMasks = {{1, 3}, {1, 5}, {3, 1}, {5, 1}, {3, 3}, {5, 5},
                                                 {3, 5}, {5, 3}, {1, 7}, {7, 1}, {7, 7}, {7, 9}};
// Regions smaller than, equal to and larger than the masks; border words of both kinds with
// every combination of sides in memory that the cases need.
const std::vector<std::pair<int, int>> kRegions = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 7},
                                                   {10, 10}, {70, 9}, {9, 70}, {37, 23}};
const unsigned kBorders[] = {0x01, 0x06, 0xF0, 0x31, 0xC6, 0xE1, 0x91, 0x66};

template <class T>
void sweep(const char* name, int variety) {
    auto rng = zt::seeded_rng(name);
    for (auto [mw, mh] : kMasks)
        for (auto [rw, rh] : kRegions)
            for (unsigned b : kBorders) run_case<T>(Case{rw, rh, mw, mh, b}, variety, rng);
    for (const Case& c : {Case{8, 60, 1, 51, 0x01}, Case{60, 8, 51, 1, 0x06}, Case{60, 60, 1, 51, 0xF6},
                          Case{30, 30, 25, 25, 0x01}, Case{20, 20, 25, 25, 0xF0},
                          Case{40, 31, 25, 25, 0x86}, Case{19, 17, 9, 9, 0x21}})
        run_case<T>(c, variety, rng);
}

TEST(MedianBorder, Matches8u) { sweep<zot8u>("median 8u", 6); }
TEST(MedianBorder, Matches16u) { sweep<zot16u>("median 16u", 5); }
TEST(MedianBorder, Matches16s) { sweep<zot16s>("median 16s", 5); }
TEST(MedianBorder, Matches32f) { sweep<zot32f>("median 32f", 4); }

// Three and four channels: each channel against the one-channel reference of its plane; AC4
// leaves the destination's alpha as it was.
template <class T>
using MedCnFn = StatusCode (*)(const T*, int, T*, int, ImageSize, ImageSize, BorderType, const T*,
                               zot8u*);

template <class T, int C, bool A>
void run_case_cn(MedCnFn<T> fn, const Case& c, int variety, std::mt19937_64& rng) {
    SCOPED_TRACE(::testing::Message() << "C" << C << (A ? " alpha" : "") << " region " << c.rw << "x"
                                      << c.rh << " mask " << c.mw << "x" << c.mh << " border 0x"
                                      << std::hex << c.border);
    zt::Image<T> full(c.rw + 2 * kMargin, c.rh + 2 * kMargin, C);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            for (int ch = 0; ch < C; ++ch) full.at(x, y, ch) = pick<T>(rng, variety);
    T values[4];
    for (T& v : values) v = pick<T>(rng, variety);
    int size = -1;
    ASSERT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{c.rw, c.rh}, ImageSize{c.mw, c.mh},
                                                  TypeOf<T>::dt, C, &size),
              StatusOk);
    Buffer buf(size);
    zt::Image<T> dst(c.rw, c.rh, C);
    for (int y = 0; y < c.rh; ++y)
        for (int x = 0; x < c.rw; ++x)
            for (int ch = 0; ch < C; ++ch) dst.at(x, y, ch) = T(x + 3 * y + ch);
    ASSERT_EQ(fn(&full.at(kMargin, kMargin), full.step(), dst.ptr(), dst.step(), ImageSize{c.rw, c.rh},
                 ImageSize{c.mw, c.mh}, BorderType(c.border), values, buf.ptr()),
              StatusOk);
    EXPECT_TRUE(dst.guards_intact());
    for (int ch = 0; ch < C; ++ch) {
        std::vector<T> want(std::size_t(c.rw) * c.rh);
        if (A && ch == 3) {
            for (int y = 0; y < c.rh; ++y)
                for (int x = 0; x < c.rw; ++x) want[std::size_t(y) * c.rw + x] = T(x + 3 * y + 3);
        } else {
            zt::Image<T> plane(full.width(), full.height());
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x) plane.at(x, y) = full.at(x, y, ch);
            want = reference(plane, c, values[ch]);
        }
        for (int y = 0; y < c.rh; ++y)
            for (int x = 0; x < c.rw; ++x)
                if (dst.at(x, y, ch) != want[std::size_t(y) * c.rw + x]) {
                    ADD_FAILURE() << "channel " << ch << " at (" << x << ", " << y << "): "
                                  << double(dst.at(x, y, ch)) << " want "
                                  << double(want[std::size_t(y) * c.rw + x]);
                    return;
                }
    }
}

template <class T>
void sweep_cn(const char* name, MedCnFn<T> c3, MedCnFn<T> c4, MedCnFn<T> ac4) {
    auto rng = zt::seeded_rng(name);
    const std::vector<std::pair<int, int>> masks = {{1, 3}, {5, 1}, {3, 3}, {5, 5}, {3, 5}, {7, 7}, {9, 9}};
    const std::vector<std::pair<int, int>> regions = {{1, 1}, {3, 3}, {4, 4}, {10, 10}, {37, 23}};
    for (auto [mw, mh] : masks)
        for (auto [rw, rh] : regions)
            for (unsigned b : {0x01u, 0x06u, 0xF0u, 0x66u, 0x91u}) {
                const Case c{rw, rh, mw, mh, b};
                run_case_cn<T, 3, false>(c3, c, 5, rng);
                run_case_cn<T, 4, false>(c4, c, 5, rng);
                run_case_cn<T, 4, true>(ac4, c, 5, rng);
            }
}

TEST(MedianBorderChannels, Matches8u) {
    sweep_cn<zot8u>("median 8u channels", zotiFilterMedianBorder_8u_C3R, zotiFilterMedianBorder_8u_C4R,
                    zotiFilterMedianBorder_8u_AC4R);
}
TEST(MedianBorderChannels, Matches16u) {
    sweep_cn<zot16u>("median 16u channels", zotiFilterMedianBorder_16u_C3R,
                     zotiFilterMedianBorder_16u_C4R, zotiFilterMedianBorder_16u_AC4R);
}
TEST(MedianBorderChannels, Matches16s) {
    sweep_cn<zot16s>("median 16s channels", zotiFilterMedianBorder_16s_C3R,
                     zotiFilterMedianBorder_16s_C4R, zotiFilterMedianBorder_16s_AC4R);
}

TEST(MedianBorderChannels, Checks) {
    zot8u s[512] = {}, d[512] = {}, buf[4096];
    const zot8u v[4] = {1, 2, 3, 4};
    const ImageSize roi{4, 4}, m3{3, 3};
    EXPECT_EQ(zotiFilterMedianBorder_8u_C3R(s, 64, d, 64, roi, m3, BorderType(1), v, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C3R(s, 64, d, 64, ImageSize{4, 0}, ImageSize{2, 2}, BorderType(3), v, buf), StatusBadSize);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C3R(s, -3, d, 0, roi, ImageSize{2, 2}, BorderType(3), v, buf), StatusBadMaskSize);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C4R(s, 64, d, 64, roi, m3, BorderType(3), v, buf), StatusBadBorder);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C4R(s, 64, d, 64, roi, m3, BorderType(0x106), nullptr, buf), StatusBadBorder);
    EXPECT_EQ(zotiFilterMedianBorder_8u_AC4R(s, 64, d, 64, roi, m3, BorderType(6), nullptr, buf), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianBorder_8u_AC4R(s, 64, d, 64, roi, m3, BorderType(1), nullptr, buf), StatusOk);
    EXPECT_EQ(zotiFilterMedianBorder_16u_C3R(reinterpret_cast<zot16u*>(s), 65, reinterpret_cast<zot16u*>(d), 65,
                                             roi, m3, BorderType(1), nullptr, buf), StatusOk);
}

// Steps below 1: rows walked upward, for the strips and the whole copy alike.
TEST(MedianBorder, NegativeSteps) {
    auto rng = zt::seeded_rng("median negative steps");
    for (const Case& c : {Case{10, 10, 3, 3, 0x01}, Case{10, 10, 5, 5, 0x06}, Case{3, 3, 3, 3, 0x01},
                          Case{12, 9, 7, 7, 0x06}, Case{12, 9, 1, 5, 0x01}}) {
        run_case<zot8u>(c, 6, rng, true);
        run_case<zot16s>(c, 5, rng, true);
        run_case<zot32f>(c, 4, rng, true);
    }
}

// A source step of 0: every source row, in the region and around it, is the same row. Strips and
// the whole copy alike, one channel and three, against the reference over an image whose rows
// all equal that row.
template <class T>
void step_zero_case(const Case& c, std::mt19937_64& rng) {
    SCOPED_TRACE(::testing::Message() << "step 0 region " << c.rw << "x" << c.rh << " mask " << c.mw << "x" << c.mh
                                      << " border 0x" << std::hex << c.border);
    zt::Image<T> one(c.rw + 2 * kMargin, 1);
    for (int x = 0; x < one.width(); ++x) one.at(x, 0) = pick<T>(rng, 5);
    zt::Image<T> full(one.width(), c.rh + 2 * kMargin);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) full.at(x, y) = one.at(x, 0);
    const T value = pick<T>(rng, 5);
    const std::vector<T> want = reference(full, c, value);
    int size = -1;
    ASSERT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{c.rw, c.rh}, ImageSize{c.mw, c.mh}, TypeOf<T>::dt, 1, &size),
              StatusOk);
    Buffer buf(size);
    zt::Image<T> dst(c.rw, c.rh);
    ASSERT_EQ(TypeOf<T>::fn()(&one.at(kMargin, 0), 0, dst.ptr(), dst.step(), ImageSize{c.rw, c.rh},
                              ImageSize{c.mw, c.mh}, BorderType(c.border), value, buf.ptr()),
              StatusOk);
    EXPECT_TRUE(dst.guards_intact());
    for (int y = 0; y < c.rh; ++y)
        for (int x = 0; x < c.rw; ++x)
            ASSERT_TRUE(same_bits(dst.at(x, y), want[std::size_t(y) * c.rw + x])) << x << "," << y;

    // Three channels: channel k of pixel x is the one-channel row's pixel x + k.
    zt::Image<zot16u> one3(c.rw + 2 * kMargin, 1, 3);
    zt::Image<zot16u> full1(one3.width(), c.rh + 2 * kMargin);
    const zot16u values[3] = {7, 0x8001, 65535};
    for (int x = 0; x < one3.width(); ++x)
        for (int k = 0; k < 3; ++k) one3.at(x, 0, k) = pick<zot16u>(rng, 5);
    int size3 = -1;
    ASSERT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{c.rw, c.rh}, ImageSize{c.mw, c.mh}, DataType16u, 3, &size3),
              StatusOk);
    Buffer buf3(size3);
    zt::Image<zot16u> dst3(c.rw, c.rh, 3);
    ASSERT_EQ(zotiFilterMedianBorder_16u_C3R(&one3.at(kMargin, 0), 0, dst3.ptr(), dst3.step(), ImageSize{c.rw, c.rh},
                                             ImageSize{c.mw, c.mh}, BorderType(c.border), values, buf3.ptr()),
              StatusOk);
    EXPECT_TRUE(dst3.guards_intact());
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < full1.height(); ++y)
            for (int x = 0; x < full1.width(); ++x) full1.at(x, y) = one3.at(x, 0, k);
        const std::vector<zot16u> want3 = reference(full1, c, values[k]);
        for (int y = 0; y < c.rh; ++y)
            for (int x = 0; x < c.rw; ++x)
                ASSERT_EQ(dst3.at(x, y, k), want3[std::size_t(y) * c.rw + x]) << "C3 ch " << k << " " << x << "," << y;
    }
}

TEST(MedianBorder, SourceStepZero) {
    auto rng = zt::seeded_rng("median step zero");
    for (const Case& c : {Case{10, 10, 3, 3, 0x01}, Case{37, 23, 7, 9, 0x06}, Case{12, 9, 5, 5, 0xF0},
                          Case{20, 8, 1, 5, 0x31}, Case{3, 3, 3, 3, 0x01}, Case{2, 2, 5, 5, 0x06},
                          Case{4, 30, 9, 9, 0xC1}, Case{30, 30, 25, 25, 0x01}}) {
        step_zero_case<zot8u>(c, rng);
        step_zero_case<zot16s>(c, rng);
        step_zero_case<zot32f>(c, rng);
    }
}

// Signed zeros and NaNs: a window of equal zeros of both signs picks by the order, whatever the
// lane a value falls in.
TEST(MedianBorder, SignedZerosAndNaNs32f) {
    const float nz = -0.0f, pz = 0.0f, qn = std::nanf("1");
    // 1x3 windows: (-0, +0, -0) -> -0; (+0, -0, +0) -> +0; (NaN, 1, 2) -> 2; (-NaN, 1, 2) -> 1.
    struct Row { float a, b, c; float want; };
    const Row rows[] = {{nz, pz, nz, nz}, {pz, nz, pz, pz}, {qn, 1, 2, 2}, {-qn, 1, 2, 1}};
    for (const Row& r : rows) {
        std::vector<float> src(3 * 40);
        for (int x = 0; x < 40; ++x) {
            src[std::size_t(x)] = r.a;
            src[std::size_t(40 + x)] = r.b;
            src[std::size_t(80 + x)] = r.c;
        }
        std::vector<float> dst(40, 7.0f);
        zot8u buf[64];
        ASSERT_EQ(zotiFilterMedianBorder_32f_C1R(src.data() + 40, 160, dst.data(), 160,
                                                 ImageSize{40, 1}, ImageSize{1, 3},
                                                 BorderType(0xF0), 0.0f, buf),
                  StatusOk);
        for (int x = 0; x < 40; ++x) EXPECT_TRUE(same_bits(dst[std::size_t(x)], r.want)) << x;
    }
}

TEST(MedianBorder, Checks) {
    zot8u s8[256] = {}, d8[256] = {}, buf[4096];
    zot16u s16[256] = {}, d16[256] = {};
    zot32f s32[256] = {}, d32[256] = {};
    const ImageSize roi{4, 4}, m3{3, 3};
    // Order: pointers, size, step multiple, mask, border.
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(nullptr, 16, d8, 16, ImageSize{0, 0}, ImageSize{2, 2}, BorderType(3), 0, buf), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, d8, 16, roi, m3, BorderType(1), 0, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, d8, 16, ImageSize{0, 5}, ImageSize{2, 2}, BorderType(3), 0, buf), StatusBadSize);
    EXPECT_EQ(zotiFilterMedianBorder_16u_C1R(s16, 3, d16, 32, roi, ImageSize{2, 2}, BorderType(3), 0, buf), StatusStepNotMultiple);
    EXPECT_EQ(zotiFilterMedianBorder_16u_C1R(s16, 32, d16, 31, roi, m3, BorderType(1), 0, buf), StatusStepNotMultiple);
    EXPECT_EQ(zotiFilterMedianBorder_32f_C1R(s32, 6, d32, 64, roi, ImageSize{2, 2}, BorderType(3), 0, buf), StatusStepNotMultiple);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 3, d8, 5, roi, m3, BorderType(1), 0, buf), StatusOk);
    for (ImageSize m : {ImageSize{0, 3}, ImageSize{3, 0}, ImageSize{4, 3}, ImageSize{3, 2}, ImageSize{-1, 3}})
        EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, d8, 16, roi, m, BorderType(3), 0, buf), StatusBadMaskSize);
    for (int b : {0x03, 0x13, 0x00, 0x10, 0x70, 0x100, 0x1F0, -1})
        EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, d8, 16, roi, m3, BorderType(b), 0, buf), StatusBadBorder) << b;
    for (int b : {0xF0, 0xF1, 0xF6, 0x01, 0x06, 0x31, 0xC6})
        EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8 + 40, 16, d8, 16, roi, m3, BorderType(b), 0, buf), StatusOk) << b;
    // 1x1: a copy, nothing in place; the buffer and the border are still checked.
    for (int i = 0; i < 256; ++i) s8[i] = zot8u(i);
    std::memset(d8, 0, sizeof d8);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, d8, 16, roi, ImageSize{1, 1}, BorderType(1), 0, buf), StatusOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(d8[y * 16 + x], x < 4 ? s8[y * 16 + x] : 0);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, s8, 16, roi, ImageSize{1, 1}, BorderType(1), 0, buf), StatusOk);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(s8[i], zot8u(i));
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, d8, 16, roi, ImageSize{1, 1}, BorderType(1), 0, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianBorder_8u_C1R(s8, 16, d8, 16, roi, ImageSize{1, 1}, BorderType(3), 0, buf), StatusBadBorder);
}

// The constant kind stores the value's bit pattern: 65535 for 16u, -1 for 16s.
TEST(MedianBorder, ConstantValues16) {
    std::vector<zot16u> s(25, 0), d(25, 1);
    zot8u buf[4096];
    int size = 0;
    ASSERT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{5, 5}, ImageSize{5, 5}, DataType16u, 1, &size), StatusOk);
    ASSERT_LE(size, 4096);
    // Corner (0, 0) of a 5x5 window: 16 border values of 65535 and 9 zeros -> 65535.
    ASSERT_EQ(zotiFilterMedianBorder_16u_C1R(s.data(), 10, d.data(), 10, ImageSize{5, 5}, ImageSize{5, 5},
                                             BorderType(6), 65535, buf), StatusOk);
    EXPECT_EQ(d[0], 65535);
    EXPECT_EQ(d[12], 0);
    std::vector<zot16s> s2(25, 0), d2(25, 1);
    ASSERT_EQ(zotiFilterMedianBorder_16s_C1R(s2.data(), 10, d2.data(), 10, ImageSize{5, 5}, ImageSize{5, 5},
                                             BorderType(6), -1, buf), StatusOk);
    EXPECT_EQ(d2[0], -1);
    EXPECT_EQ(d2[12], 0);
}

TEST(MedianBorderSize, WorkedValues) {
    struct Row { int w, h, mw, mh; DataTypeCode dt; int ch; int want; };
    const Row rows[] = {
        {100, 100, 3, 3, DataType8u, 1, 1696},   {100, 100, 7, 7, DataType8u, 1, 4384},
        {100, 100, 7, 9, DataType32f, 1, 40320}, {100, 100, 25, 25, DataType32f, 1, 92160},
        {640, 480, 5, 5, DataType16s, 1, 30784}, {640, 480, 3, 3, DataType32f, 1, 34592},
        {2, 2, 3, 3, DataType16s, 1, 32},        {1, 1, 1, 1, DataType8u, 1, 32},
        {100, 100, 3, 5, DataType16u, 3, 3800},  {100, 100, 5, 5, DataType8u, 4, 2496},
    };
    for (const Row& r : rows) {
        int size = -1;
        EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{r.w, r.h}, ImageSize{r.mw, r.mh}, r.dt, r.ch, &size), StatusOk);
        EXPECT_EQ(size, r.want) << r.w << "x" << r.h << " mask " << r.mw << "x" << r.mh << " type " << r.dt;
    }
    // Work areas of the any-masks on the strip path, by hand: 32f 7x7 (49 values) 832, 7x9 (63,
    // with the radix share 4 x 63 + 20576) 21664, 25x25 (625) 33792, 1x9 64, 1x51 20992; the
    // strip terms of a 100x100 region are the rest.
    auto strip_terms = [](long W, long H, long mw, long mh, long es) {
        auto r32 = [](long v) { return (v + 31) / 32 * 32; };
        return 2 * mh * r32(W * es) + 2 * r32(W * (mh / 2) * es) + 2 * r32(H * (mw / 2) * es) +
               r32(std::max((W + mw - 1) * (mh + mh / 2) * es, (mw + mw / 2) * (H + mh - 1) * es));
    };
    const struct { int mw, mh; long k; } kernels[] = {{7, 7, 832}, {7, 9, 21664}, {25, 25, 33792},
                                                      {1, 9, 64}, {1, 51, 20992}, {51, 1, 20992}, {3, 3, 0}};
    for (const auto& k : kernels) {
        int size = -1;
        ASSERT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{100, 100}, ImageSize{k.mw, k.mh}, DataType32f, 1, &size), StatusOk);
        EXPECT_EQ(size, k.k + strip_terms(100, 100, k.mw, k.mh, 4)) << k.mw << "x" << k.mh;
    }
}

TEST(MedianBorderSize, Checks) {
    int size = 1234;
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{0, 0}, ImageSize{2, 2}, DataType64f, 2, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{0, 4}, ImageSize{2, 2}, DataType64f, 2, &size), StatusBadSize);
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{4, 4}, ImageSize{2, 3}, DataType64f, 2, &size), StatusBadMaskSize);
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{4, 4}, ImageSize{-1, 3}, DataType8u, 1, &size), StatusBadMaskSize);
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{4, 4}, ImageSize{3, 3}, DataType64f, 2, &size), StatusBadChannelCount);
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{4, 4}, ImageSize{3, 3}, DataType32f, 3, &size), StatusBadDataType);
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{4, 4}, ImageSize{3, 3}, 11, 1, &size), StatusBadDataType);
    EXPECT_EQ(size, 1234);
    // Totals beyond 31 bits: 0 written, -232.
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{10, 536870912}, ImageSize{5, 5}, DataType32f, 1, &size), StatusSizeOverflow);
    EXPECT_EQ(size, 0);
    size = 5;
    EXPECT_EQ(zotiFilterMedianBorderGetBufferSize(ImageSize{3, 300000000}, ImageSize{3, 3}, DataType16u, 4, &size), StatusSizeOverflow);
    EXPECT_EQ(size, 0);
}

}  // namespace

// Every mask class with a selection network of its own, at widths either side of a register's
// elements (64 bytes) and of the 2,048-byte column chunks, heights that leave an odd and an even
// number of rows to the two-rows-at-once pass, each border kind; in place as out of place.
template <class T>
void sweep_edges(const char* name, int variety) {
    auto rng = zt::seeded_rng(name);
    const int L = 64 / int(sizeof(T)), chunk = 2048 / int(sizeof(T));
    const std::vector<std::pair<int, int>> masks = {{3, 3}, {5, 5}, {7, 7}, {1, 3}, {3, 1}, {1, 5},
                                                    {5, 1}, {1, 7}, {7, 1}, {3, 5}, {5, 3}};
    const unsigned borders[] = {0x01, 0x06, 0xF0, 0x31};
    int i = 0;
    for (auto [mw, mh] : masks) {
        for (int w : {L - 1, L + 1, 3 * L - mw})
            for (int h : {8, 13}) run_case<T>(Case{w, h, mw, mh, borders[i++ % 4]}, variety, rng);
        for (int w : {chunk - 1, chunk + mw}) run_case<T>(Case{w, 6, mw, mh, borders[i++ % 4]}, variety, rng);
    }
}

TEST(MedianBorder, RegisterAndChunkEdges) {
    sweep_edges<zot8u>("median edges 8u", 6);
    sweep_edges<zot16u>("median edges 16u", 5);
    sweep_edges<zot16s>("median edges 16s", 5);
    sweep_edges<zot32f>("median edges 32f", 4);
}

// Three and four channels across the register and chunk edges of their interleaved elements.
template <class T>
void sweep_edges_cn(const char* name, MedCnFn<T> c3, MedCnFn<T> c4, MedCnFn<T> ac4) {
    auto rng = zt::seeded_rng(name);
    const int L = 64 / int(sizeof(T)), chunk = 2048 / int(sizeof(T));
    for (auto [mw, mh] : std::vector<std::pair<int, int>>{{3, 3}, {5, 5}, {7, 7}, {1, 5}, {5, 1}})
        for (auto [w, h] : std::vector<std::pair<int, int>>{{L / 3 + 1, 7}, {L / 4 + 1, 8}, {chunk / 3 + 2, 5},
                                                              {chunk / 4 + 1, 6}}) {
            const Case c{w, h, mw, mh, 0x01};
            run_case_cn<T, 3, false>(c3, c, 5, rng);
            run_case_cn<T, 4, false>(c4, c, 5, rng);
            run_case_cn<T, 4, true>(ac4, c, 5, rng);
        }
}

TEST(MedianBorderChannels, RegisterAndChunkEdges) {
    sweep_edges_cn<zot8u>("median edges 8u channels", zotiFilterMedianBorder_8u_C3R,
                          zotiFilterMedianBorder_8u_C4R, zotiFilterMedianBorder_8u_AC4R);
    sweep_edges_cn<zot16s>("median edges 16s channels", zotiFilterMedianBorder_16s_C3R,
                           zotiFilterMedianBorder_16s_C4R, zotiFilterMedianBorder_16s_AC4R);
}

// The 3x3 square at every width whose row holds up to three 32-byte registers of elements (one
// channel) or two (three and four channels), so a row's last outputs take every remainder of a
// 32- and a 64-byte register and the one-pixel side bands go through the same rows; heights with
// one and two row pairs, with and without a row left alone, each border kind.
TEST(MedianBorder, Square3EveryWidth) {
    const unsigned borders[] = {0x01, 0x06, 0xF0, 0x31};
    auto widths = [&](auto zero, int variety, const char* name, auto fns) {
        using T = decltype(zero);
        auto rng = zt::seeded_rng(name);
        const int L8 = 32 / int(sizeof(T));
        for (int w = 1; w <= 3 * L8; ++w) run_case<T>(Case{w, 2 + w % 4, 3, 3, borders[w % 4]}, variety, rng);
        if constexpr (!std::is_same_v<decltype(fns), std::nullptr_t>)
            for (int w = 1; w <= 2 * L8 / 3 + 1; ++w) {
                const Case c{w, 2 + w % 3, 3, 3, borders[w % 4]};
                run_case_cn<T, 3, false>(fns[0], c, variety, rng);
                run_case_cn<T, 4, false>(fns[1], c, variety, rng);
                run_case_cn<T, 4, true>(fns[2], c, variety, rng);
            }
    };
    const MedCnFn<zot8u> f8[] = {zotiFilterMedianBorder_8u_C3R, zotiFilterMedianBorder_8u_C4R,
                                 zotiFilterMedianBorder_8u_AC4R};
    const MedCnFn<zot16u> f16[] = {zotiFilterMedianBorder_16u_C3R, zotiFilterMedianBorder_16u_C4R,
                                   zotiFilterMedianBorder_16u_AC4R};
    widths(zot8u{}, 6, "median 3x3 widths 8u", f8);
    widths(zot16u{}, 5, "median 3x3 widths 16u", f16);
    widths(zot16s{}, 5, "median 3x3 widths 16s", nullptr);
    widths(zot32f{}, 4, "median 3x3 widths 32f", nullptr);
}

// 32f 3x3 over narrow regions of many rows, whose columns (and the one-column side bands of wider
// regions) are filtered a block of up to 256 rows at a time: one to six columns, heights across
// the blocks' edges, out of place and in place, rows downward and upward.
TEST(MedianBorder, Square3NarrowAndTall32f) {
    auto rng = zt::seeded_rng("median 3x3 narrow tall 32f");
    const unsigned borders[] = {0x01, 0x06, 0xF0, 0xC6, 0x31};
    int turn = 0;
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 16}, {1, 600}, {2, 257}, {3, 258}, {4, 17},
                                                          {4, 513}, {5, 300}, {6, 520}, {260, 300}})
        for (unsigned b : borders) {
            run_case<zot32f>(Case{w, h, 3, 3, b}, 4, rng);
            if (turn++ % 3 == 0) run_case<zot32f>(Case{w, h, 3, 3, b}, 4, rng, true);
        }
}

// Windows of more than 49 8u values: regions several histogram stripes wide (a stripe holds 96
// columns of windows), masks that do not fit a stripe or are higher than 255 rows, every type.
TEST(MedianBorder, LargeMasksAcrossStripes) {
    auto rng = zt::seeded_rng("median large masks");
    for (const Case& c : {Case{200, 9, 9, 9, 0x01}, Case{150, 30, 25, 25, 0x06}, Case{101, 7, 7, 9, 0xF0},
                          Case{130, 5, 81, 1, 0x01}, Case{100, 4, 51, 1, 0x31}, Case{6, 300, 1, 257, 0x01},
                          Case{97, 6, 15, 15, 0x66}}) {
        run_case<zot8u>(c, 6, rng);
        run_case<zot16u>(c, 5, rng);
        run_case<zot32f>(c, 4, rng);
    }
    for (const Case& c : {Case{120, 12, 9, 9, 0x01}, Case{100, 20, 15, 15, 0x06}}) {
        run_case_cn<zot8u, 3, false>(zotiFilterMedianBorder_8u_C3R, c, 5, rng);
        run_case_cn<zot8u, 4, false>(zotiFilterMedianBorder_8u_C4R, c, 5, rng);
        run_case_cn<zot8u, 4, true>(zotiFilterMedianBorder_8u_AC4R, c, 5, rng);
    }
}
