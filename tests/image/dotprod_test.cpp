// Dot products of two images: what the name-driven harness (tests/names/elementwise_test.cpp),
// which holds every form to the exact sum or a bound, does not do for them: integer types against
// the exact sum (int64, rounded once to double), the 32-bit types against a scalar statement of
// the lane rule (each column's product fused into its lane, lanes combined in the stated order),
// AC4 against one fused multiply-add per product in row order, over widths around every step and
// padded, misaligned, contiguous and upward rows; exact cases by hand, NaN and infinities.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/by_name.h"
#include "support/image.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

enum Lay { C1, C3, C4, AC4 };
constexpr int kCh[] = {1, 3, 4, 4};
constexpr int kRep[] = {1, 3, 4, 3};

template <class T>
using Fn = StatusCode (*)(const T*, int, const T*, int, ImageSize, zot64f*);

// A form by its name.
template <class T>
Fn<T> form(Lay l) {
    const char* t = std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u" : std::is_same_v<T, zot16s> ? "16s" :
                    std::is_same_v<T, zot32u> ? "32u" : std::is_same_v<T, zot32s> ? "32s" : "32f";
    static const char* const lay[] = {"64f_C1R", "64f_C3R", "64f_C4R", "64f_AC4R"};
    return zt::by_name<Fn<T>>(std::string("zotiDotProd_") + t + lay[l]);
}

constexpr double kCanary = -12345.5;

// Element (x, c) of row y of an image given by its first row and byte step.
template <class T>
double elem(const T* p, long step, long y, long x, int ch, int c) {
    T v;
    std::memcpy(&v, reinterpret_cast<const char*>(p) + step * y + (x * ch + c) * long(sizeof(T)), sizeof(T));
    return double(v);
}

// The reference. Integers (not AC4): the exact sum in int64 (the test images keep it below 2^53),
// rounded once. AC4: result[c] = fma(a, b, result[c]) pixel after pixel. 32-bit types: the lane of
// each column and the combination of the lanes.
template <class T>
std::vector<double> reference(Lay l, const T* a, long sa, const T* b, long sb, int w, int h) {
    const int ch = kCh[l], rep = kRep[l];
    std::vector<double> out(rep);
    if (l == AC4) {
        for (int c = 0; c < 3; ++c) out[c] = 0.0;
        for (long y = 0; y < h; ++y)
            for (long x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) out[c] = std::fma(elem(a, sa, y, x, ch, c), elem(b, sb, y, x, ch, c), out[c]);
        return out;
    }
    if (sizeof(T) <= 2) {
        for (int c = 0; c < rep; ++c) {
            int64_t s = 0;
            for (long y = 0; y < h; ++y)
                for (long x = 0; x < w; ++x) s += int64_t(elem(a, sa, y, x, ch, c)) * int64_t(elem(b, sb, y, x, ch, c));
            out[c] = double(s);
        }
        return out;
    }
    const bool flt = std::is_same_v<T, zot32f>;
    for (int c = 0; c < rep; ++c) {
        // Lanes by name: "L" (main) and "R" (the 32f remainder columns) with their index.
        std::map<std::pair<char, int>, double> lane;
        const int g = flt ? (l == C1 ? 16 : l == C3 ? 8 : 4) : w + 1;
        const int m = flt ? w / g * g : w;
        const int mainMod = flt ? g : (l == C1 ? 8 : l == C3 ? 4 : 2);
        const int restMod = l == C1 ? 8 : l == C3 ? 4 : 2;
        for (long y = 0; y < h; ++y)
            for (long x = 0; x < w; ++x) {
                auto key = x < m ? std::make_pair('L', int(x % mainMod)) : std::make_pair('R', int(x % restMod));
                double& v = lane[key];
                v = std::fma(elem(a, sa, y, x, ch, c), elem(b, sb, y, x, ch, c), v);
            }
        auto L = [&](int k) { return lane[{'L', k}]; };
        auto R = [&](int k) { return lane[{'R', k}]; };
        double r;
        if (flt && l == C1) {
            double t[4];
            for (int k = 0; k < 4; ++k) t[k] = (((L(k) + L(k + 8)) + R(k)) + (L(k + 4) + L(k + 12))) + R(k + 4);
            r = (t[0] + t[2]) + (t[1] + t[3]);
        } else if (flt && l == C3) {
            double gg[4];
            for (int j = 0; j < 4; ++j) gg[j] = (L(j) + R(j)) + L(j + 4);
            r = (gg[0] + gg[2]) + (gg[1] + gg[3]);
        } else if (flt) {
            r = (((L(0) + L(2)) + R(0)) + (L(1) + L(3))) + R(1);
        } else if (l == C1) {
            r = ((L(0) + L(4)) + (L(2) + L(6))) + ((L(1) + L(5)) + (L(3) + L(7)));
        } else if (l == C3) {
            r = (L(0) + L(2)) + (L(1) + L(3));
        } else {
            r = L(0) + L(1);
        }
        out[c] = r;
    }
    return out;
}

template <class T>
void expect_same(Lay l, const T* a, int sa, const T* b, int sb, int w, int h, long ra, long rb, const char* what) {
    std::vector<double> got(4, kCanary);
    ASSERT_EQ(form<T>(l)(a, sa, b, sb, ImageSize{w, h}, got.data()), StatusOk);
    const std::vector<double> want = reference<T>(l, a, ra, b, rb, w, h);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(testing::Message() << what << " layout " << l << " w " << w << " h " << h << " channel " << c);
        const double e = c < kRep[l] ? want[c] : kCanary;
        if (std::isnan(e)) {
            EXPECT_TRUE(std::isnan(got[c]));
        } else {
            EXPECT_EQ(got[c], e);
        }
        if (e == 0) {
            EXPECT_EQ(std::signbit(got[c]), std::signbit(e));
        }
    }
}

template <class T>
class DotProd : public testing::Test {};
using Types = testing::Types<zot8u, zot16u, zot16s, zot32u, zot32s, zot32f>;
TYPED_TEST_SUITE(DotProd, Types);

// Widths around every step (16 and 8 columns of the 32f lanes, registers of 64, 32 and 16
// elements), one and several rows, padded, misaligned, contiguous and upward rows, values over
// the type's whole range with its limits biased in (32f: [-1000, 1000)).
TYPED_TEST(DotProd, EveryLayoutAgainstTheRule) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("dotprod layouts");
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 11, 15, 16, 17, 20, 23, 24, 31, 32, 33, 47, 64, 65, 100};
    for (Lay l : {C1, C3, C4, AC4})
        for (const zt::RowLayout& rl : zt::row_layouts(true))
            for (int w : widths)
                for (int h : {1, 3}) {
                    zt::Image<T> a(w, h, kCh[l], rl.lay), b(w, h, kCh[l], rl.lay);
                    a.fill_random(rng);
                    b.fill_random(rng);
                    const auto va = zt::view(a, rl.upward), vb = zt::view(b, rl.upward);
                    expect_same<T>(l, va.p, va.step, vb.p, vb.step, w, h, va.step, vb.step, "random");
                }
}

// 8u with three channels walks 192 bytes (three registers) a step, pairing bytes of one channel
// from neighbouring registers, the last step under masks; from the second-level cache it walks
// 384 bytes a step, the first 192 pairing bytes three apart within each register's lanes and two
// bytes of each lane with the register before it, which also joins the steps to one another and
// leaves the last register's bytes to the row's end (the portable build walks 64-byte registers,
// pairing each byte with the one three bytes on, and reads a second register two bytes before
// each): every row length (3w) modulo 64, 192 and 384 occurs, one row holding up to two 384-byte
// steps, so each start, tail and the last bytes' extra register are met; contiguous rows walk a
// band as one row; a first row right after an inaccessible page faults if bytes before the row
// are read. Values all 255 (the largest lane sums) and random.
TEST(DotProdValues, EightBitThreeChannelsEveryRowLength) {
    auto rng = zt::seeded_rng("dotprod 8u C3 row lengths");
    std::vector<zt::RowLayout> layouts = zt::row_layouts(true);
    zt::Layout first_page;
    first_page.tight_start = true;
    layouts.push_back({first_page, false});
    for (const zt::RowLayout& rl : layouts)
        for (int w = 1; w <= 300; ++w)
            for (int h : {1, 2}) {
                zt::Image<zot8u> a(w, h, 3, rl.lay), b(w, h, 3, rl.lay);
                for (bool full : {true, false}) {
                    if (full) {
                        a.fill(255);
                        b.fill(255);
                    } else {
                        a.fill_random(rng);
                        b.fill_random(rng);
                    }
                    const auto va = zt::view(a, rl.upward), vb = zt::view(b, rl.upward);
                    expect_same<zot8u>(C3, va.p, va.step, vb.p, vb.step, w, h, va.step, vb.step, full ? "255" : "random");
                }
            }
}

// 8u sums end each block by adding every lane to its channel (for three channels lane i of
// register j holds channel (j + i / 4 + 2 (i mod 4)) mod 3, in the portable build (j + i) mod 3;
// for four channel j), so channels of distinct values
// over several blocks of near-largest products (33025 pixels a block; 20000 x 3 pixels make three
// blocks, 40001 x 3 four; one and three channels, whose rows here follow one another, take larger
// blocks, 175000 x 3 two of them with three channels) show a lane given to the wrong channel or a
// block's sum lost; 175000 x 3
// pixels (two images of 1 MiB or more together in every layout) are walked as images beyond the
// second-level cache are. The reference is each channel's exact int64 sum: a of channel c is
// 255 - 40c, b of pixel p in channel c is 255 - c (p mod 3).
TEST(DotProdValues, EightBitChannelsOverBlocks) {
    for (Lay l : {C1, C3, C4, AC4})
        for (int w : {20000, 33025, 40001, 175000}) {
            const int ch = kCh[l], h = 3;
            std::vector<zot8u> a(size_t(w) * h * ch), b(a.size());
            for (size_t i = 0; i < a.size(); ++i) {
                const int c = int(i % ch), p = int(i / ch % 3);
                a[i] = zot8u(255 - 40 * c);
                b[i] = zot8u(255 - c * p);
            }
            expect_same<zot8u>(l, a.data(), w * ch, b.data(), w * ch, w, h, w * ch, w * ch, "channels");
        }
}

// 8u images of one and three channels whose rows follow one another are summed in blocks of
// 16 x 33025 and 8 x 33025 pixels (one row each, its products spread over all the lanes); rows
// apart keep blocks of 33025 pixels, since every row starts the lanes again and a short row puts
// all its products into its first lanes. All 255, so that a lane past 2^31 shows: contiguous
// images just past one large block (1100 x 481 = 529100 pixels, 600 x 441 = 264600) and rows of 5
// pixels 11 bytes apart over 100000 rows (a lane of such a row takes two of its products: 200000
// of 65025 in one lane overflow if the rows shared a large block). Each channel's sum is
// 65025 w h.
TEST(DotProdValues, EightBitBlocksOfContiguousAndShortRows) {
    struct Case {
        Lay l;
        int w, h, pad;
    };
    for (const Case& k : {Case{C1, 1100, 481, 0}, Case{C3, 600, 441, 0}, Case{C1, 5, 100000, 11}, Case{C3, 5, 100000, 11}}) {
        const int ch = kCh[k.l], step = k.w * ch + k.pad;
        std::vector<zot8u> a(size_t(step) * k.h, 255), b(a.size(), 255);
        std::vector<double> got(4, kCanary);
        ASSERT_EQ(form<zot8u>(k.l)(a.data(), step, b.data(), step, ImageSize{k.w, k.h}, got.data()), StatusOk);
        const double want = double(int64_t(255 * 255) * k.w * k.h);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "layout " << k.l << " w " << k.w << " h " << k.h << " channel " << c);
            EXPECT_EQ(got[c], c < ch ? want : kCanary);
        }
    }
}

// 8u images of 1 MiB or more together (one channel 1031 x 509, three 517 x 339) are walked
// asking for their lines ahead: random values over contiguous, padded, misaligned and upward rows,
// against each channel's exact int64 sum.
TEST(DotProdValues, EightBitLargeImagesAgainstTheRule) {
    auto rng = zt::seeded_rng("dotprod 8u large");
    for (const zt::RowLayout& rl : zt::row_layouts(true))
        for (Lay l : {C1, C3}) {
            const int w = l == C1 ? 1031 : 517, h = l == C1 ? 509 : 339;
            zt::Image<zot8u> a(w, h, kCh[l], rl.lay), b(w, h, kCh[l], rl.lay);
            a.fill_random(rng);
            b.fill_random(rng);
            const auto va = zt::view(a, rl.upward), vb = zt::view(b, rl.upward);
            expect_same<zot8u>(l, va.p, va.step, vb.p, vb.step, w, h, va.step, vb.step, "large");
        }
}

// 16-bit one-channel images of 1.25 MiB or more together are walked asking for their lines ahead:
// random values over the whole range of 16u and 16s, 1031 x 1029 (1060899 elements, past the
// 2^20 elements after which the 32-bit lanes move into 64 bits, so a move falls inside a row when
// the rows are apart), over contiguous, padded, misaligned and upward rows, against the exact
// int64 sum (at most 1060899 x 65535^2 < 2^53, so the double holds it exactly).
TEST(DotProdValues, SixteenBitLargeImagesAgainstTheRule) {
    auto rng = zt::seeded_rng("dotprod 16-bit large");
    const int w = 1031, h = 1029;
    for (const zt::RowLayout& rl : zt::row_layouts(true)) {
        zt::Image<zot16u> a(w, h, 1, rl.lay), b(w, h, 1, rl.lay);
        zt::Image<zot16s> c(w, h, 1, rl.lay), d(w, h, 1, rl.lay);
        a.fill_random(rng);
        b.fill_random(rng);
        c.fill_random(rng);
        d.fill_random(rng);
        const auto va = zt::view(a, rl.upward), vb = zt::view(b, rl.upward);
        expect_same<zot16u>(C1, va.p, va.step, vb.p, vb.step, w, h, va.step, vb.step, "large 16u");
        const auto vc = zt::view(c, rl.upward), vd = zt::view(d, rl.upward);
        expect_same<zot16s>(C1, vc.p, vc.step, vd.p, vd.step, w, h, vc.step, vd.step, "large 16s");
    }
}

// Values named by the rule: exact products of the 32-bit integers (the second fused onto the
// rounded first), 32u values above 2^31, -32768 squared, zeros giving +0, 8u rows longer than one
// block.
TEST(DotProdValues, ExactCases) {
    {
        const zot32s a[2] = {2147483647, 2147483647}, b[2] = {-2147483647, 2147483647};
        double d = kCanary;
        ASSERT_EQ(zotiDotProd_32s64f_C1R(a, 4, b, 4, ImageSize{1, 2}, &d), StatusOk);
        EXPECT_EQ(d, 1.0);
    }
    {
        const zot32u a[3] = {4294967295u, 4294967295u, 1}, b[3] = {1, 2, 3};
        double d = kCanary;
        ASSERT_EQ(zotiDotProd_32u64f_C1R(a, 12, b, 12, ImageSize{3, 1}, &d), StatusOk);
        EXPECT_EQ(d, 3.0 * 4294967295.0 + 3.0);
    }
    {
        const zot16s a[2] = {-32768, -32768};
        double d = kCanary;
        ASSERT_EQ(zotiDotProd_16s64f_C1R(a, 4, a, 4, ImageSize{2, 1}, &d), StatusOk);
        EXPECT_EQ(d, 2147483648.0);
    }
    for (int w : {33025, 33026, 70000}) {  // 8u rows of several blocks
        std::vector<zot8u> a(size_t(w) * 2, 255);
        double d = kCanary;
        ASSERT_EQ(zotiDotProd_8u64f_C1R(a.data(), w, a.data(), w, ImageSize{w, 2}, &d), StatusOk);
        EXPECT_EQ(d, double(int64_t(w) * 2 * 65025));
        std::vector<zot8u> c(size_t(w) * 3, 255);
        double e[3];
        ASSERT_EQ(zotiDotProd_8u64f_C3R(c.data(), w * 3, c.data(), w * 3, ImageSize{w, 1}, e), StatusOk);
        for (double v : e) EXPECT_EQ(v, double(int64_t(w) * 65025));
    }
    {  // 16s, one column of a million rows: one block, sums up to 2^50
        std::vector<zot16s> a(1000000, -32768);
        double d = kCanary;
        ASSERT_EQ(zotiDotProd_16s64f_C1R(a.data(), 2, a.data(), 2, ImageSize{1, 1000000}, &d), StatusOk);
        EXPECT_EQ(d, 1073741824.0 * 1e6);
    }
    {  // 16-bit rows of more than 2^20 largest products: the running lanes pass 2^31 many times
        const int w = 1024, h = 1030;
        std::vector<zot16u> u(size_t(w) * h, 65535);
        double d = kCanary;
        ASSERT_EQ(zotiDotProd_16u64f_C1R(u.data(), 2 * w, u.data(), 2 * w, ImageSize{w, h}, &d), StatusOk);
        EXPECT_EQ(d, double(int64_t(w) * h) * 4294836225.0);
        // 16s: -32768 times -32768 and 32767 times -32768, alternating
        std::vector<zot16s> a(size_t(w) * h, -32768), b(size_t(w) * h);
        for (size_t i = 0; i < b.size(); ++i) b[i] = (i & 1) ? 32767 : -32768;
        ASSERT_EQ(zotiDotProd_16s64f_C1R(a.data(), 2 * w, b.data(), 2 * w, ImageSize{w, h}, &d), StatusOk);
        EXPECT_EQ(d, double(int64_t(w) * h / 2) * (1073741824.0 - 1073709056.0));
    }
    {  // zeros and cancelling products give +0
        const zot16s a[4] = {2, -2, 0, 0}, b[4] = {3, 3, 0, 0};
        double d = kCanary;
        ASSERT_EQ(zotiDotProd_16s64f_C1R(a, 8, b, 8, ImageSize{4, 1}, &d), StatusOk);
        EXPECT_EQ(d, 0.0);
        EXPECT_FALSE(std::signbit(d));
    }
}

// Rounding downward: an AC4 channel whose products cancel ends at -0 (fused onto the running
// value), the other layouts at the exact integer sum's +0.
TEST(DotProdValues, AC4CancellationRoundingDown) {
    const zot16s a[8] = {2, 0, 0, 9, -2, 0, 0, 9}, b[8] = {3, 0, 0, 9, 3, 0, 0, 9};
    double d[4] = {kCanary, kCanary, kCanary, kCanary};
    const int old = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    const StatusCode st = zotiDotProd_16s64f_AC4R(a, 16, b, 16, ImageSize{2, 1}, d);
    double e[4];
    const StatusCode st4 = zotiDotProd_16s64f_C4R(a, 16, b, 16, ImageSize{2, 1}, e);
    std::fesetround(old);
    ASSERT_EQ(st, StatusOk);
    ASSERT_EQ(st4, StatusOk);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_TRUE(std::signbit(d[0]));
    EXPECT_FALSE(std::signbit(e[0]));
    EXPECT_EQ(d[3], kCanary);
}

// 32f: NaN and infinities stay in their channel; infinity times zero and opposite infinities
// give NaN; a single column is the plain row-order sum.
TEST(DotProdValues, FloatSpecials) {
    for (Lay l : {C1, C3, C4, AC4}) {
        const int ch = kCh[l];
        zt::Image<zot32f> a(20, 2, ch), b(20, 2, ch);
        a.fill(1.0f);
        b.fill(2.0f);
        a.at(3, 0, 0) = NAN;
        if (ch > 1) {
            a.at(19, 1, 1) = INFINITY;
            b.at(19, 1, 1) = 0.0f;
        }
        if (ch > 2) {
            a.at(0, 0, 2) = INFINITY;
            a.at(17, 1, 2) = -INFINITY;
        }
        std::vector<double> d(4, kCanary);
        ASSERT_EQ(form<zot32f>(l)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{20, 2}, d.data()), StatusOk);
        EXPECT_TRUE(std::isnan(d[0]));
        for (int c = 1; c < std::min(kRep[l], 3); ++c) EXPECT_TRUE(std::isnan(d[c])) << c;
        if (l == C4) {
            EXPECT_EQ(d[3], 80.0);
        }
    }
    zt::Image<zot32f> a(1, 5, 1), b(1, 5, 1);
    const float v[5] = {1e8f, 1.0f, -1e8f, 0.5f, 3.0f};
    for (int y = 0; y < 5; ++y) {
        a.at(0, y) = v[y];
        b.at(0, y) = 1.0f;
    }
    double d = kCanary, s = 0;
    for (float x : v) s = std::fma(double(x), 1.0, s);
    ASSERT_EQ(zotiDotProd_32f64f_C1R(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{1, 5}, &d), StatusOk);
    EXPECT_EQ(d, s);
}

}  // namespace

namespace {

// A float NaN widened to double: sign and payload kept, the payload's bits moved to the top of
// the double's fraction.
uint64_t widened_nan(uint32_t f) {
    return (uint64_t(f & 0x80000000u) << 32) | 0x7FF0000000000000ull | (uint64_t(f & 0x7FFFFFu) << 29);
}

// Each product is fused into its lane as b * a + sum, and where NaNs meet the lane keeps the second
// image's, then the first image's, then the running sum's: so in every column of every width, the
// last whole groups and the columns past them alike. The case's NaNs all fall in one lane, whose
// NaN the result carries. AC4 fuses each product onto its channel's running sum in row order as
// a * b + sum: every colour channel keeps the first image's, then the second's, then the running
// sum's. The AVX-512 build leaves the operand order of these fused multiply-adds to the compiler,
// so it skips these tests; the sanitizer build skips AC4, whose first two channels' order is the
// compiler's there.
void nan32f_order(std::initializer_list<Lay> lays) {
    constexpr uint32_t kSum = 0x7FC0C001u, kA = 0x7FC0A001u, kB = 0xFFC0B001u;
    // Row 0 of a (a NaN the running sum carries into row 1), and row 1 of a and of b.
    struct Case {
        bool sum, a, b;
        uint32_t kept, keptAC4;
    } const cases[] = {
        {false, true, true, kB, kA},  // one NaN in each image
        {true, true, false, kA, kA},  // the sum's NaN, then the first image's
        {true, false, true, kB, kB},  // the sum's NaN, then the second image's
        {true, true, true, kB, kA},   // all three
    };
    const float one = 1.0f;
    auto nan = [](uint32_t u) {
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    for (Lay l : lays)
        for (int w = 1; w <= 70; ++w)
            for (const Case& k : cases)
                for (int e = 0; e < w * kCh[l]; ++e) {
                    if (l == AC4 && e % 4 == 3) continue;  // alpha
                    zt::Image<zot32f> a(w, 2, kCh[l]), b(w, 2, kCh[l]);
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < w; ++x)
                            for (int c = 0; c < kCh[l]; ++c) a.at(x, y, c) = b.at(x, y, c) = one;
                    const int x = e / kCh[l], c = e % kCh[l];
                    if (k.sum) a.at(x, 0, c) = nan(kSum);
                    if (k.a) a.at(x, 1, c) = nan(kA);
                    if (k.b) b.at(x, 1, c) = nan(kB);
                    std::vector<double> d(4, kCanary);
                    ASSERT_EQ(form<zot32f>(l)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, 2}, d.data()), StatusOk);
                    uint64_t bits;
                    std::memcpy(&bits, &d[c], 8);
                    ASSERT_EQ(bits, widened_nan(l == AC4 ? k.keptAC4 : k.kept))
                        << "channels " << kCh[l] << " width " << w << " element " << e << " case " << (&k - cases);
                }
}

// The lanes' combination keeps, where two NaNs meet, the NaN of the operand written first:
//   C1: T[k] = (((L[k] + L[k+8]) + R[k]) + (L[k+4] + L[k+12])) + R[k+4], (T[0] + T[2]) + (T[1] + T[3]);
//   C3: G[j] = (X[j] + Y[j]) + X[j+4], (G[0] + G[2]) + (G[1] + G[3]);
//   C4: (((X[0] + X[2]) + Y[0]) + (X[1] + X[3])) + Y[1].
// The widths give every lane at most one product, so no two NaNs meet in a fused multiply-add; the
// NaNs (each with the payload of its element) stand in random columns, the other elements are 1.
// The reference follows the sums' tree, taking the left operand's NaN where it has one.
TEST(DotProd, NaN32fLanesCombinedLeftOperandFirst) {
    std::mt19937 rng(20270103);
    struct Form { Lay l; int K, Kr; std::vector<int> widths; } const forms[] = {
        {C1, 16, 8, {1, 2, 5, 8, 16, 17, 20, 24}},
        {C3, 8, 4, {1, 3, 4, 8, 9, 12}},
        {C4, 4, 2, {1, 2, 4, 5, 6}},
    };
    auto nan = [](uint32_t u) {
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    for (const Form& f : forms)
        for (int w : f.widths)
            for (int round = 0; round < 40; ++round) {
                const int ch = kCh[f.l];
                zt::Image<zot32f> a(w, 1, ch), b(w, 1, ch);
                // lane payloads: 0 where the lane holds no NaN
                std::vector<std::vector<uint32_t>> main(ch, std::vector<uint32_t>(f.K, 0)), rest(ch, std::vector<uint32_t>(f.Kr, 0));
                const int m = f.K * (w / f.K);
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < ch; ++c) {
                        b.at(x, 0, c) = 1.0f;
                        a.at(x, 0, c) = 1.0f;
                        if (rng() % 3 == 0) {
                            const uint32_t payload = 0x100u + uint32_t(x * ch + c);
                            a.at(x, 0, c) = nan(0x7FC00000u | payload);
                            (x < m ? main[c][x % f.K] : rest[c][x % f.Kr]) = payload;
                        }
                    }
                std::vector<double> d(4, kCanary);
                ASSERT_EQ(form<zot32f>(f.l)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, 1}, d.data()), StatusOk);
                for (int c = 0; c < ch; ++c) {
                    auto L = [&](int k) { return main[c][k]; };
                    auto Y = [&](int k) { return rest[c][k]; };
                    auto add = [](uint32_t p, uint32_t q) { return p ? p : q; };
                    uint32_t r;
                    if (f.l == C1) {
                        uint32_t t[4];
                        for (int k = 0; k < 4; ++k)
                            t[k] = add(add(add(add(L(k), L(k + 8)), Y(k)), add(L(k + 4), L(k + 12))), Y(k + 4));
                        r = add(add(t[0], t[2]), add(t[1], t[3]));
                    } else if (f.l == C3) {
                        uint32_t g[4];
                        for (int j = 0; j < 4; ++j) g[j] = add(add(L(j), Y(j)), L(j + 4));
                        r = add(add(g[0], g[2]), add(g[1], g[3]));
                    } else {
                        r = add(add(add(add(L(0), L(2)), Y(0)), add(L(1), L(3))), Y(1));
                    }
                    uint64_t bits;
                    std::memcpy(&bits, &d[c], 8);
                    if (r == 0) {
                        EXPECT_EQ(d[c], double(w)) << "channels " << ch << " width " << w << " channel " << c;
                    } else {
                        EXPECT_EQ(bits, widened_nan(0x7FC00000u | r)) << "channels " << ch << " width " << w << " channel " << c;
                    }
                }
            }
}

TEST(DotProd, NaN32fSameOrderInEveryColumn) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    nan32f_order({C1, C3, C4});
}

TEST(DotProd, NaN32fAC4FirstImageFirstInEveryChannel) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    nan32f_order({AC4});
}

}  // namespace
