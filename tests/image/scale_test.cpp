// Range scaling and 1-bit conversions against references in double precision and integer
// arithmetic: the range mappings (exhaustive over 8-bit and 16-bit sources) and bit placement at
// every offset. The constant scalings are tested in scalec_test.cpp.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "support/calls.h"
#include "support/fpregs.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using zt::Image;
using i64 = long long;
using zt::CallerMxcsr;

// --- Scale ---------------------------------------------------------------------------------------

template <class S>
using ToU8 = StatusCode (*)(const S*, int, zot8u*, int, ImageSize, AccuracyHint);

// Runs the four layouts of one narrowing conversion over the same values and compares each sample
// with acc or fast, the reference rules for the two hints. The references take the source value as
// i64, so one signature serves all source types.
template <class S>
void check_to8u(ToU8<S> c1, ToU8<S> c3, ToU8<S> c4, ToU8<S> ac4, zot8u (*acc)(i64), zot8u (*fast)(i64)) {
    std::vector<S> vals;
    // A 16-bit source is covered in full. The counter is an i64 because an S counter could never
    // exceed its own maximum, and the loop would not end. A 32-bit source has too many values for
    // that, so random ones stand in, with zero, its neighbours and both ends added by hand.
    if constexpr (sizeof(S) == 2) {
        for (i64 v = std::numeric_limits<S>::lowest(); v <= std::numeric_limits<S>::max(); ++v) vals.push_back(S(v));
    } else {
        auto rng = zt::seeded_rng("scale 32s");
        for (int i = 0; i < 3000; ++i) vals.push_back(zt::random_value<S>(rng));
        for (S e : {S(0), S(-1), S(1), std::numeric_limits<S>::max(), std::numeric_limits<S>::lowest()}) vals.push_back(e);
    }
    for (auto [f, ch, alpha] : {std::tuple{c1, 1, false}, {c3, 3, false}, {c4, 4, false}, {ac4, 4, true}})
        for (int hint : {int(HintPrecise), int(HintQuick), 1, -1}) {
            // h is rounded up so that every value gets a place, and the modulo below refills the
            // rest of the last row from the start of the list. With 3005 values and one channel,
            // per is 64 and h is (3005 + 63) / 64 = 47, which gives 3008 samples, the last three
            // being repeats.
            const int w = 64, per = w * ch, h = int((vals.size() + per - 1) / per);
            Image<S> src(w, h, ch);
            Image<zot8u> dst(w, h, ch);
            for (int y = 0, k = 0; y < h; ++y)
                for (int i = 0; i < per; ++i, ++k) src.row(y)[i] = vals[std::size_t(k) % vals.size()];
            // 33 marks samples that were not written. For AC4 the fourth sample of each pixel must
            // still hold it after the call.
            dst.fill(33);
            // The caller's SSE control register is set to round toward zero with exceptions
            // masked. The references round to nearest whatever this mode is, so a conversion that
            // took over the caller's mode would miss the accurate values.
            CallerMxcsr caller(0x1F80 | 0x6000);
            ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, hint), StatusOk);
            // The mode and mask bits must come back as the caller had them. The low six bits are
            // sticky exception flags, which arithmetic may set, so they are left out of the
            // comparison.
            EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x1F80u | 0x6000u);
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < per; ++i) {
                    const i64 v = src.row(y)[i];
                    // The accurate rule is expected for HintPrecise alone. Any other number, such
                    // as the raw -1 in the list, is expected to be accepted and to follow the fast
                    // rule.
                    const zot8u want = (alpha && i % 4 == 3) ? 33 : hint == HintPrecise ? acc(v) : fast(v);
                    ASSERT_EQ(int(dst.row(y)[i]), int(want)) << "source " << v << " hint " << hint << " ch " << ch;
                }
            ASSERT_TRUE(dst.guards_intact());
        }
}

// v / 257 rounded to nearest (no ties occur); the fast result is one higher exactly at 257k + 128.
zot8u acc16u(i64 v) { return zot8u((2 * v + 257) / 514); }
// The extra one applies in the lower half of the range only. At 128 the accurate result is 513 /
// 514 = 0 and the fast one is 1; the last such value is 257 * 127 + 128 = 32767, giving 127 and
// 128. At 33024, also of the form 257k + 128, both rules give 128.
zot8u fast16u(i64 v) { return zot8u(acc16u(v) + (v % 257 == 128 && v < 32768 ? 1 : 0)); }
// Adding 32768 moves the signed range onto 0 to 65535, so both signed references reuse the
// unsigned rule: -32768 becomes 0 and 0 becomes 32768, which gives 128.
zot8u acc16s(i64 v) { return acc16u(v + 32768); }
zot8u fast16s(i64 v) { return fast16u(v + 32768); }
// (v + 2^31) * 255 / (2^32 - 1) to nearest; the fast form keeps the top eight bits.
zot8u acc32s(i64 v) { return zot8u(((v + 2147483648LL) * 510 + 4294967295LL) / 8589934590LL); }
// Subtracting v >> 8 before the offset makes this differ from a plain shift near zero. For -1, v
// >> 8 is also -1, so the sum is exactly 2^31 and the result is 128, where the accurate rule gives
// 127. At the maximum the sum is 4286578688, which still shifts down to 255.
zot8u fast32s(i64 v) { return zot8u((v - (v >> 8) + 2147483648LL) >> 24); }

TEST(Scale, NarrowingToEightBitsAccurateAndFast) {
    check_to8u<zot16u>(zotiScale_16u8u_C1R, zotiScale_16u8u_C3R, zotiScale_16u8u_C4R, zotiScale_16u8u_AC4R, acc16u, fast16u);
    check_to8u<zot16s>(zotiScale_16s8u_C1R, zotiScale_16s8u_C3R, zotiScale_16s8u_C4R, zotiScale_16s8u_AC4R, acc16s, fast16s);
    check_to8u<zot32s>(zotiScale_32s8u_C1R, zotiScale_32s8u_C3R, zotiScale_32s8u_C4R, zotiScale_32s8u_AC4R, acc32s, fast32s);
    // The two hints part at -1, which lies just below the middle of the range: 127 when accurate,
    // 128 when fast. Zero and both ends agree, so these four values pin the rules without relying
    // on the reference functions.
    zot32s e[] = {-1, 0, -2147483647 - 1, 2147483647};
    zot8u d[4];
    ASSERT_EQ(zotiScale_32s8u_C1R(e, 16, d, 4, ImageSize{4, 1}, HintPrecise), StatusOk);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{127, 128, 0, 255}));
    ASSERT_EQ(zotiScale_32s8u_C1R(e, 16, d, 4, ImageSize{4, 1}, HintQuick), StatusOk);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{128, 128, 0, 255}));
}

// Widening takes no hint, so each result has one exact expected value. All 256 source values are
// tried in each channel count.
TEST(Scale, WideningFromEightBits) {
    for (int ch : {1, 3, 4}) {
        // The extra pixel makes up for the division: 256 / 3 is 85 pixels or 255 samples, one
        // short, while 86 pixels give 258. The samples past 255 wrap to 0, 1 and so on, and sample
        // 255 holds the value 255 in all three layouts, which the last check of the loop relies
        // on.
        Image<zot8u> src(256 / ch + 1, 1, ch);
        for (int i = 0; i < src.width() * ch; ++i) src.row(0)[i] = zot8u(i);
        const int w = src.width();
        Image<zot16u> a(w, 1, ch);
        Image<zot16s> b(w, 1, ch);
        Image<zot32s> c(w, 1, ch);
        Image<zot32f> f(w, 1, ch), g(w, 1, ch);
        StatusCode (*fu)(const zot8u*, int, zot16u*, int, ImageSize) = ch == 1 ? zotiScale_8u16u_C1R : ch == 3 ? zotiScale_8u16u_C3R : zotiScale_8u16u_C4R;
        StatusCode (*fs)(const zot8u*, int, zot16s*, int, ImageSize) = ch == 1 ? zotiScale_8u16s_C1R : ch == 3 ? zotiScale_8u16s_C3R : zotiScale_8u16s_C4R;
        StatusCode (*fi)(const zot8u*, int, zot32s*, int, ImageSize) = ch == 1 ? zotiScale_8u32s_C1R : ch == 3 ? zotiScale_8u32s_C3R : zotiScale_8u32s_C4R;
        StatusCode (*ff)(const zot8u*, int, zot32f*, int, ImageSize, zot32f, zot32f) = ch == 1 ? zotiScale_8u32f_C1R : ch == 3 ? zotiScale_8u32f_C3R : zotiScale_8u32f_C4R;
        const ImageSize r{w, 1};
        ASSERT_EQ(fu(src.ptr(), src.step(), a.ptr(), a.step(), r), StatusOk);
        ASSERT_EQ(fs(src.ptr(), src.step(), b.ptr(), b.step(), r), StatusOk);
        ASSERT_EQ(fi(src.ptr(), src.step(), c.ptr(), c.step(), r), StatusOk);
        ASSERT_EQ(ff(src.ptr(), src.step(), f.ptr(), f.step(), r, -1.0f, 1.0f), StatusOk);
        if (ch == 4) {
            // -7 lies outside the target range of -1 to 1, so a fourth sample that was written
            // cannot be mistaken for one left alone.
            g.fill(-7.0f);
            ASSERT_EQ(zotiScale_8u32f_AC4R(src.ptr(), src.step(), g.ptr(), g.step(), r, -1.0f, 1.0f), StatusOk);
        }
        const float factor = 2.0f / 255.0f;
        for (int i = 0; i < w * ch; ++i) {
            const i64 v = src.row(0)[i];
            // The integer factors carry 255 exactly to the top of the target: 255 * 257 = 65535,
            // and 255 * 16843009 = 4294967295, which becomes 2147483647 once 2^31 is taken off.
            // That product needs the i64 of v, as it does not fit in 32 signed bits.
            ASSERT_EQ(a.row(0)[i], v * 257);
            ASSERT_EQ(b.row(0)[i], v * 257 - 32768);
            ASSERT_EQ(c.row(0)[i], zot32s(v * 16843009 - 2147483648LL));
            // The comparison is for equality, so the reference must take the same single-precision
            // steps: one factor computed beforehand, then a product, then a sum. Working in double
            // could differ in the last bit.
            const float want = float(v) * factor + -1.0f;
            ASSERT_EQ(f.row(0)[i], want);
            if (ch == 4) ASSERT_EQ(g.row(0)[i], i % 4 == 3 ? -7.0f : want);
        }
        EXPECT_EQ(f.row(0)[255], 1.0f);
    }
}

// Unlike the integer sources, this conversion is expected to follow the caller's rounding mode.
// 0.5 * 255 = 127.5 gives 128 to nearest and 127 toward zero, and 0.999 * 255 = 254.745 gives 255
// or 254. Values out of range and infinities go to the nearer end, and NaN goes to 0.
TEST(Scale, FloatRangeOneRuleInEveryLayout) {
    const float vals[] = {0.5f, -0.1f, 2.0f, 1e8f, NAN, 0.999f, INFINITY, -INFINITY};
    const int wants_near[] = {128, 0, 255, 255, 0, 255, 255, 0};
    const int wants_zero[] = {127, 0, 255, 255, 0, 254, 255, 0};
    for (unsigned caller : {0x1F80u, 0x1F80u | 0x6000u}) {
        CallerMxcsr c(caller);
        Image<zot32f> src(2, 1, 4);
        for (int i = 0; i < 8; ++i) src.row(0)[i] = vals[i];
        // C1 over the eight values and AC4 over the same pixels: the colour values follow one rule.
        Image<zot8u> d1(8, 1), d4(2, 1, 4);
        // Samples 3 and 7 are the fourth channel when the eight values are read as two pixels, so
        // AC4 must leave the 9 there while C1 converts the same positions.
        d4.fill(9);
        ASSERT_EQ(zotiScale_32f8u_C1R(src.ptr(), src.step(), d1.ptr(), d1.step(), ImageSize{8, 1}, 0.0f, 1.0f), StatusOk);
        ASSERT_EQ(zotiScale_32f8u_AC4R(src.ptr(), src.step(), d4.ptr(), d4.step(), ImageSize{2, 1}, 0.0f, 1.0f), StatusOk);
        EXPECT_EQ(_mm_getcsr() & ~0x3Fu, caller);
        const int* want = caller == 0x1F80u ? wants_near : wants_zero;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(d1.row(0)[i], want[i]) << i << " caller " << caller;
            EXPECT_EQ(d4.row(0)[i], i % 4 == 3 ? 9 : want[i]) << i;
        }
    }
}

// A range is accepted only if both bounds are finite and the lower is below the upper; equal
// bounds are refused. The first row also has a null pointer, which shows that the range is tested
// before the pointers.
TEST(Scale, BoundsAndStatusOrder) {
    zot32f s[4] = {};
    zot8u d[4] = {};
    struct Row { float lo, hi; const zot32f* src; StatusCode want; };
    const Row rows[] = {
        {0.0f, 0.0f, nullptr, StatusBadScaleRange}, {1.0f, 0.0f, s, StatusBadScaleRange},
        {NAN, 1.0f, s, StatusBadScaleRange}, {0.0f, NAN, s, StatusBadScaleRange},
        {-INFINITY, 1.0f, s, StatusBadScaleRange}, {0.0f, INFINITY, s, StatusBadScaleRange},
        {0.0f, 1.0f, nullptr, StatusNullPointer}, {0.0f, 1.0f, s, StatusOk},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(zotiScale_32f8u_C1R(r.src, 16, d, 4, ImageSize{4, 1}, r.lo, r.hi), r.want) << r.lo << " " << r.hi;
        // The buffers swap roles here, so the null of a row lands on the destination. Writing to s
        // does no harm to later rows, since the one row that succeeds is the last.
        EXPECT_EQ(zotiScale_8u32f_AC4R(d, 4, r.src ? s : nullptr, 16, ImageSize{1, 1}, r.lo, r.hi), r.want);
    }
    EXPECT_EQ(zotiScale_32f8u_C3R(s, 12, d, 3, ImageSize{0, 1}, 0.0f, 1.0f), StatusBadSize);
    EXPECT_EQ(zotiScale_32f8u_C1R(s, 0, d, 4, ImageSize{1, 1}, 0.0f, 1.0f), StatusBadStep);
    zot16u u[4] = {};
    {
        // Round-down mode is set to show that a call which fails its checks also hands the control
        // register back unchanged.
        CallerMxcsr c(0x1F80 | 0x2000);
        EXPECT_EQ(zotiScale_16u8u_C1R(u, 0, d, 4, ImageSize{1, 1}, HintPrecise), StatusBadStep);
        EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x1F80u | 0x2000u);
    }
    EXPECT_EQ(zotiScale_8u16u_C1R(d, 4, nullptr, 8, ImageSize{1, 1}), StatusNullPointer);
    EXPECT_EQ(zotiScale_8u16u_C1R(d, 4, u, 8, ImageSize{1, -1}), StatusBadSize);
}

// Large images take the non-temporal path and give the same bytes.
TEST(Scale, StreamingGivesTheSameBytes) {
    const int w = 700, h = 300;  // 630,000 bytes touched
    std::vector<zot16s> src(std::size_t(w) * h);
    auto rng = zt::seeded_rng("scale streaming");
    for (auto& v : src) v = zt::random_value<zot16s>(rng);
    // The second output has rows three bytes longer and starts one byte in, so its row addresses
    // shift in alignment from row to row while the first output is densely packed.
    std::vector<zot8u> a(src.size()), b(std::size_t(w + 3) * h);
    ASSERT_EQ(zotiScale_16s8u_C1R(src.data(), 2 * w, a.data(), w, ImageSize{w, h}, HintQuick), StatusOk);
    // The baseline in a has to be made before this line, because the forced cache size holds for
    // the calls up to the reset below.
    zotcoreForceCacheSize(0, 4096);
    ASSERT_EQ(zotiScale_16s8u_C1R(src.data(), 2 * w, b.data() + 1, w + 3, ImageSize{w, h}, HintQuick), StatusOk);
    // The step of 1404 bytes is 351 floats, one more than a row uses, and the output starts one
    // float in. With the range 0 to 255 the factor is 1, so each byte must come out as the same
    // number.
    std::vector<zot32f> f(std::size_t(351) * 300 + 1);
    std::vector<zot8u> g(src.size() / 2);
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = zot8u(i * 7);
    ASSERT_EQ(zotiScale_8u32f_C1R(g.data(), 350, f.data() + 1, 1404, ImageSize{350, 300}, 0.0f, 255.0f), StatusOk);
    zotcoreResetForcing();
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 350; ++x) ASSERT_EQ(f[1 + std::size_t(y) * 351 + x], float(g[std::size_t(y) * 350 + x]));
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; ++x) ASSERT_EQ(a[std::size_t(y) * w + x], b[1 + std::size_t(y) * (w + 3) + x]);
    // The comparison above shows only that the two paths agree. This samples the baseline against
    // the reference, so an error common to both would be seen too.
    for (std::size_t i = 0; i < src.size(); i += 101) ASSERT_EQ(a[i], fast16s(src[i]));
}

// --- 1-bit images -------------------------------------------------------------------------------------

template <class T>
using ToGray = StatusCode (*)(const zot8u*, int, int, T*, int, ImageSize, T, T);
// The bit offset follows the step of the bit image, so it comes after the destination step here
// and after the source step in ToGray.
template <class T>
using ToBin = StatusCode (*)(const T*, int, zot8u*, int, int, ImageSize, T);

// Expands random bits to two values, checks each pixel, then thresholds the result into a second
// random bit image. That image must regain the source bits inside the region and keep its own bits
// around it.
template <class T>
void check_bits(ToGray<T> to_gray, ToBin<T> to_bin, T v0, T v1) {
    auto rng = zt::seeded_rng("bits");
    // Widths 1 to 20 are tried one by one, then every seventh up to 69, so that short rows and
    // many tail lengths after whole bytes are met.
    for (int w = 1; w <= 70; w += (w < 20 ? 1 : 7))
        for (int off : {0, 1, 3, 7, 8, 11}) {
            // Only the offset modulo 8 counts: 8 acts as 0 and 11 as 3, without moving on to a
            // later byte. For offset 11 and width 6, o is 3 and nb is (3 + 6 + 7) / 8 = 2 bytes.
            const int o = off & 7, nb = (o + w + 7) / 8, h = 3;
            Image<zot8u> bits(nb, h), back(nb, h);
            bits.fill_random(rng);
            back.fill_random(rng);
            std::vector<zot8u> before = back.pixels();
            Image<T> grey(w, h);
            ASSERT_EQ(to_gray(bits.ptr(), bits.step(), off, grey.ptr(), grey.step(), ImageSize{w, h}, v0, v1), StatusOk);
            for (int y = 0; y < h; ++y)
                for (int j = 0; j < w; ++j) {
                    // Pixels run from the least significant bit up. With o = 3, pixel 6 is at
                    // position 9, which is bit 1 of byte 1.
                    const bool set = (bits.at((o + j) / 8, y) >> ((o + j) % 8)) & 1;
                    const T want = set ? v1 : v0;
                    ASSERT_EQ(std::memcmp(&grey.at(j, y), &want, sizeof(T)), 0) << w << " " << off << " " << j;
                }
            ASSERT_TRUE(grey.guards_intact());
            // Threshold between the two values: the bits come back, every other bit stays.
            const T t = std::is_floating_point_v<T> ? T((double(v0) + double(v1)) / 2) : T(v0 < v1 ? v0 : v1);
            // A bit is set for values strictly above the threshold. The integer types can
            // therefore use the smaller of the two values as threshold: it yields 0 itself and the
            // larger yields 1.
            ASSERT_EQ(to_bin(grey.ptr(), grey.step(), back.ptr(), back.step(), off, ImageSize{w, h}, t), StatusOk);
            for (int y = 0; y < h; ++y)
                for (int k = 0; k < nb; ++k)
                    for (int bit = 0; bit < 8; ++bit) {
                        // j is the pixel that this bit belongs to, and is negative for bits before
                        // the offset. With o = 3, bit 2 of byte 0 gives -1, so the bit must equal
                        // the one saved in before.
                        const int j = k * 8 + bit - o;
                        const int got = (back.at(k, y) >> bit) & 1;
                        const int want = (j >= 0 && j < w) ? ((bits.at(k, y) >> bit) & 1) == (v1 > v0 ? 1 : 0)
                                                           : (before[std::size_t(y) * nb + k] >> bit) & 1;
                        ASSERT_EQ(got, want) << w << " " << off << " byte " << k << " bit " << bit;
                    }
            ASSERT_TRUE(back.guards_intact());
        }
}

// The value pairs are chosen for their types: 60000 would turn negative in a signed 16-bit
// comparison, and -5 would become large in an unsigned one.
TEST(Bits, EveryOffsetAndTailRoundTrips) {
    check_bits<zot8u>(zotiBinToGray_1u8u_C1R, zotiGrayToBin_8u1u_C1R, 10, 200);
    check_bits<zot16u>(zotiBinToGray_1u16u_C1R, zotiGrayToBin_16u1u_C1R, 3, 60000);
    check_bits<zot16s>(zotiBinToGray_1u16s_C1R, zotiGrayToBin_16s1u_C1R, -5, 7);
    check_bits<zot32f>(zotiBinToGray_1u32f_C1R, zotiGrayToBin_32f1u_C1R, -1.5f, 2.5f);
}

TEST(Bits, HandWorkedCases) {
    zot8u b = 0x01, g[8];
    ASSERT_EQ(zotiBinToGray_1u8u_C1R(&b, 1, 0, g, 8, ImageSize{8, 1}, 10, 200), StatusOk);
    EXPECT_EQ(std::vector<int>(g, g + 8), (std::vector<int>{200, 10, 10, 10, 10, 10, 10, 10}));
    zot8u ff = 0xFF, zeros[3] = {0, 0, 0};
    // Three zeros at offset 2 clear bits 2, 3 and 4, so 0xFF becomes 0xE3 and the bits on both
    // sides stay.
    ASSERT_EQ(zotiGrayToBin_8u1u_C1R(zeros, 3, &ff, 1, 2, ImageSize{3, 1}, 0), StatusOk);
    EXPECT_EQ(ff, 0xE3);
    zot8u two[2] = {0xAA, 0xFF};
    zot8u ones[10] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
    // Ten pixels fill the first byte with ones and clear just bits 0 and 1 of the second, leaving
    // 0xFC.
    ASSERT_EQ(zotiGrayToBin_8u1u_C1R(ones, 10, two, 2, 0, ImageSize{10, 1}, 0), StatusOk);
    EXPECT_EQ(two[0], 0xFF);
    EXPECT_EQ(two[1], 0xFC);
    const zot32f f[4] = {NAN, -0.0f, 1.0f, 0.0f};
    zot8u o = 0;
    // Only 1.0 is above 0, and it is pixel 2, hence 0x04. NaN compares false on either side, so a
    // NaN pixel gives 0, and a NaN threshold clears all four bits.
    ASSERT_EQ(zotiGrayToBin_32f1u_C1R(f, 16, &o, 1, 0, ImageSize{4, 1}, 0.0f), StatusOk);
    EXPECT_EQ(o, 0x04);
    ASSERT_EQ(zotiGrayToBin_32f1u_C1R(f, 16, &o, 1, 0, ImageSize{4, 1}, NAN), StatusOk);
    EXPECT_EQ(o, 0x00);
    const zot16s neg[9] = {-5, -5, -5, -5, -5, -5, -5, -5, -5};
    zot8u nb[2] = {0xFF, 0xFF};
    // Compared as signed numbers, -5 is not above 0, so nine bits are cleared: the whole first
    // byte and bit 0 of the second.
    ASSERT_EQ(zotiGrayToBin_16s1u_C1R(neg, 18, nb, 2, 0, ImageSize{9, 1}, 0), StatusOk);
    EXPECT_EQ(nb[0], 0);
    EXPECT_EQ(nb[1], 0xFE);
    const zot32f nanv = NAN;
    zot32f fo[2];
    zot8u bits01 = 0x2;
    ASSERT_EQ(zotiBinToGray_1u32f_C1R(&bits01, 1, 0, fo, 8, ImageSize{2, 1}, 1.0f, nanv), StatusOk);
    EXPECT_EQ(fo[0], 1.0f);
    EXPECT_TRUE(std::isnan(fo[1]));
    // Checks in order: pointers, size, steps, then a negative offset.
    EXPECT_EQ(zotiBinToGray_1u8u_C1R(nullptr, 1, 0, g, 8, ImageSize{0, 1}, 0, 1), StatusNullPointer);
    // A width of 0 and a negative offset share one status, so this row alone cannot tell them
    // apart. The next row shows the step being tested before the offset, and the one after it has
    // the offset as its single fault.
    EXPECT_EQ(zotiBinToGray_1u8u_C1R(&b, 1, -1, g, 8, ImageSize{0, 1}, 0, 1), StatusBadSize);
    EXPECT_EQ(zotiBinToGray_1u8u_C1R(&b, 0, -1, g, 8, ImageSize{1, 1}, 0, 1), StatusBadStep);
    EXPECT_EQ(zotiBinToGray_1u8u_C1R(&b, 1, -1, g, 8, ImageSize{1, 1}, 0, 1), StatusBadSize);
    EXPECT_EQ(zotiGrayToBin_8u1u_C1R(g, 8, &b, 1, -3, ImageSize{1, 1}, 0), StatusBadSize);
}

// --- Argument checks ------------------------------------------------------------------------------------

// A call with its extra arguments bound: source, source step, destination, destination step, size.
using zt::AnyCall;
using zt::bind_call;

// One or two faults per row (two show which check comes first): pointers, then the size, then the
// steps. A failing call leaves every destination byte as it was.
void check_faults(const char* name, const AnyCall& call) {
    const int st = 128;
    // The step faults use a height of 1, so a bad step must be refused even when there is no
    // second row to reach.
    zt::check_fault_rows(name, call, {
        {"valid", false, false, st, st, {2, 2}, StatusOk},
        {"null source", true, false, st, st, {2, 2}, StatusNullPointer},
        {"null destination", false, true, st, st, {2, 2}, StatusNullPointer},
        {"width 0", false, false, st, st, {0, 2}, StatusBadSize},
        {"height -1", false, false, st, st, {2, -1}, StatusBadSize},
        {"source step 0", false, false, 0, st, {2, 1}, StatusBadStep},
        {"destination step -1", false, false, st, -1, {2, 1}, StatusBadStep},
        {"null destination and width 0", false, true, st, st, {0, 2}, StatusNullPointer},
        {"width 0 and step 0", false, false, 0, st, {0, 2}, StatusBadSize},
    });
}

// ScaleC: the checks with constants other than the identity; with the identity the call goes, before
// any check, to the copy or the plain conversion of the pair, whose own step test decides a
// destination step of 0. The forms to or from 64f, 8u8s and 16u16s have no such shortcut.
TEST(ScaleCChecks, OrderShortcutTargetsAndNothingWritten) {
    // Each form is run through the fault table with a real scaling, then once with factor 1 and
    // offset 0 and a destination step of 0, where the expected status differs from form to form.
    struct Form {
        const char* name;
        std::function<AnyCall(double, double, int)> make;
        StatusCode identity_step0;
    };
    // Hides the differing signatures behind one type so the forms fit in a table. The order
    // changes on the way: make takes the factor, the offset and the hint, while the functions take
    // the hint first.
    auto form = [](auto f) { return [f](double m, double a, int h) { return bind_call(f, h, m, a); }; };
    const Form forms[] = {
        {"8u", form(zotiScaleC_8u_C1R), StatusOk},
        {"8u8s", form(zotiScaleC_8u8s_C1R), StatusBadStep},
        {"8u16u", form(zotiScaleC_8u16u_C1R), StatusBadStep},
        {"8u32f", form(zotiScaleC_8u32f_C1R), StatusBadStep},
        {"8u64f", form(zotiScaleC_8u64f_C1R), StatusBadStep},
        {"8s8u", form(zotiScaleC_8s8u_C1R), StatusOk},
        {"8s", form(zotiScaleC_8s_C1R), StatusOk},
        {"8s16s", form(zotiScaleC_8s16s_C1R), StatusOk},
        {"16u8s", form(zotiScaleC_16u8s_C1R), StatusOk},
        {"16u", form(zotiScaleC_16u_C1R), StatusOk},
        {"16u16s", form(zotiScaleC_16u16s_C1R), StatusBadStep},
        {"16u32s", form(zotiScaleC_16u32s_C1R), StatusOk},
        {"16s8u", form(zotiScaleC_16s8u_C1R), StatusBadStep},
        {"16s8s", form(zotiScaleC_16s8s_C1R), StatusOk},
        {"16s16u", form(zotiScaleC_16s16u_C1R), StatusOk},
        {"16s32s", form(zotiScaleC_16s32s_C1R), StatusOk},
        {"16s32f", form(zotiScaleC_16s32f_C1R), StatusBadStep},
        {"32s8s", form(zotiScaleC_32s8s_C1R), StatusBadStep},
        {"32s16s", form(zotiScaleC_32s16s_C1R), StatusOk},
        {"32s", form(zotiScaleC_32s_C1R), StatusOk},
        {"32s32f", form(zotiScaleC_32s32f_C1R), StatusOk},
        {"32f8u", form(zotiScaleC_32f8u_C1R), StatusBadStep},
        {"32f32s", form(zotiScaleC_32f32s_C1R), StatusOk},
        {"32f", form(zotiScaleC_32f_C1R), StatusOk},
        {"32f64f", form(zotiScaleC_32f64f_C1R), StatusBadStep},
        {"64f8u", form(zotiScaleC_64f8u_C1R), StatusBadStep},
        {"64f32f", form(zotiScaleC_64f32f_C1R), StatusBadStep},
        {"64f", form(zotiScaleC_64f_C1R), StatusBadStep},
    };
    alignas(64) static const unsigned char src[64] = {};
    alignas(64) unsigned char dst[64];
    for (const Form& f : forms) {
        for (int hint : {int(HintPrecise), int(HintQuick), -1}) check_faults(f.name, f.make(2.0, 0.5, hint));
        std::memset(dst, 0x5A, sizeof dst);
        const StatusCode got = f.make(1.0, 0.0, HintQuick)(src, 64, dst, 0, ImageSize{2, 1});
        EXPECT_EQ(got, f.identity_step0) << f.name << " identity, destination step 0";
        // The bytes are checked only after a refusal, since a form that accepts the step may write
        // its row.
        if (got != StatusOk)
            for (unsigned char b : dst) ASSERT_EQ(b, 0x5A) << f.name;
    }
    // The forms without a shortcut still give the plain conversion's values for the identity.
    const zot8u s8[4] = {0, 127, 128, 255};
    zot8s d8[4] = {};
    // Values above the signed maximum saturate rather than wrap: 128 and 255 both give 127. The
    // 16-bit case below does the same with 32768 and 65535.
    ASSERT_EQ(zotiScaleC_8u8s_C1R(s8, 4, d8, 4, ImageSize{4, 1}, HintQuick, 1.0, 0.0), StatusOk);
    EXPECT_EQ(d8[1], 127);
    EXPECT_EQ(d8[2], 127);
    EXPECT_EQ(d8[3], 127);
    const zot16u s16[3] = {5, 32768, 65535};
    zot16s d16[3] = {};
    ASSERT_EQ(zotiScaleC_16u16s_C1R(s16, 6, d16, 6, ImageSize{3, 1}, HintPrecise, 1.0, 0.0), StatusOk);
    EXPECT_EQ(d16[0], 5);
    EXPECT_EQ(d16[1], 32767);
    EXPECT_EQ(d16[2], 32767);
}

// Scale: pointers, size, steps; the float-range forms test the range before anything else.
TEST(ScaleChecks, OrderAndNothingWritten) {
    // Hint 3 goes through the same table, whose valid row expects StatusOk, so an unusual hint
    // must not be refused.
    for (int hint : {int(HintPrecise), int(HintQuick), 3}) {
        check_faults("16u8u C1", bind_call(zotiScale_16u8u_C1R, hint));
        check_faults("16s8u C3", bind_call(zotiScale_16s8u_C3R, hint));
        check_faults("32s8u AC4", bind_call(zotiScale_32s8u_AC4R, hint));
    }
    // The bounds bound here are valid, so the faults in the table are reached. Bad bounds are
    // tried separately below, with all other arguments wrong as well.
    check_faults("32f8u C4", bind_call(zotiScale_32f8u_C4R, 0.0f, 1.0f));
    check_faults("32f8u AC4", bind_call(zotiScale_32f8u_AC4R, -1.0f, 1.0f));
    check_faults("8u16u C1", bind_call(zotiScale_8u16u_C1R));
    check_faults("8u16s AC4", bind_call(zotiScale_8u16s_AC4R));
    check_faults("8u32s C3", bind_call(zotiScale_8u32s_C3R));
    check_faults("8u32f C1", bind_call(zotiScale_8u32f_C1R, 0.0f, 1.0f));
    check_faults("8u32f AC4", bind_call(zotiScale_8u32f_AC4R, 0.0f, 1.0f));
    // A bad range comes first, whatever else is wrong.
    zot8u d[4] = {};
    EXPECT_EQ(zotiScale_32f8u_C3R(nullptr, 0, nullptr, 0, ImageSize{0, 0}, 1.0f, 1.0f), StatusBadScaleRange);
    EXPECT_EQ(zotiScale_8u32f_C4R(nullptr, 0, nullptr, 0, ImageSize{0, 0}, 2.0f, 1.0f), StatusBadScaleRange);
    EXPECT_EQ(zotiScale_8u32f_C1R(d, 0, nullptr, 4, ImageSize{1, 1}, 0.0f, 1.0f), StatusNullPointer);
}

// 1-bit conversions: pointers, size, steps, then a negative offset (-6).
TEST(BitsChecks, OrderAndNothingWritten) {
    // These calls are wrapped by hand because the offset sits before the size, whereas the calls
    // given to bind_call have their extra arguments after it.
    for (int o : {0, 3, 8, 13}) {
        check_faults("1u8u", [o](const void* s, int ss, void* d, int ds, ImageSize r) {
            return zotiBinToGray_1u8u_C1R(static_cast<const zot8u*>(s), ss, o, static_cast<zot8u*>(d), ds, r, 1, 2);
        });
        check_faults("1u32f", [o](const void* s, int ss, void* d, int ds, ImageSize r) {
            return zotiBinToGray_1u32f_C1R(static_cast<const zot8u*>(s), ss, o, static_cast<zot32f*>(d), ds, r, 0.0f, 1.0f);
        });
        check_faults("16s1u", [o](const void* s, int ss, void* d, int ds, ImageSize r) {
            return zotiGrayToBin_16s1u_C1R(static_cast<const zot16s*>(s), ss, static_cast<zot8u*>(d), ds, o, r, zot16s(-1));
        });
        check_faults("32f1u", [o](const void* s, int ss, void* d, int ds, ImageSize r) {
            return zotiGrayToBin_32f1u_C1R(static_cast<const zot32f*>(s), ss, static_cast<zot8u*>(d), ds, o, r, 0.5f);
        });
    }
    zot8u b[8] = {0xAB, 0xCD};
    zot16u g[8] = {};
    struct Row { const zot8u* p; int step; int offset; ImageSize r; StatusCode want; };
    const Row rows[] = {
        {b, 2, -1, {4, 1}, StatusBadSize},
        {b, 0, -1, {4, 1}, StatusBadStep},
        {nullptr, 0, -1, {0, 1}, StatusNullPointer},
        {b, 0, -1, {4, 0}, StatusBadSize},
        {b, 2, 2147483647, {4, 1}, StatusOk},
    };
    // The largest int is a valid offset: modulo 8 it is 7, so four pixels span two bytes, which
    // the step of 2 covers. The sum of offset and width must not overflow on the way.
    for (const Row& r : rows) {
        EXPECT_EQ(zotiBinToGray_1u16u_C1R(r.p, r.step, r.offset, g, 16, r.r, 0, 9), r.want) << r.offset;
        // The bits are written from b + 4 onward, so the first two bytes serve purely as source
        // and must still hold their values at the end.
        EXPECT_EQ(zotiGrayToBin_16u1u_C1R(g, 16, r.p ? b + 4 : nullptr, r.step, r.offset, r.r, 0), r.want) << r.offset;
    }
    EXPECT_EQ(b[0], 0xAB);
    EXPECT_EQ(b[1], 0xCD);
}

}  // namespace
