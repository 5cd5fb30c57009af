// Depth conversion: every type pair against a wide-arithmetic reference (exhaustive over 8-bit and
// 16-bit sources), saturation bounds and NaN rules, rounding modes with ties, scale-factor classes
// at their limits, the caller's MXCSR after every call, guard bytes, tails and status order.
#include <gtest/gtest.h>
#include <xmmintrin.h>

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

// Uses lowest(), not min(): for a floating type min() is the smallest positive normal. As a
// double, the limits of integer types up to 32 bits are exact, so comparisons against them need no
// tolerance.
template <class T>
constexpr double lo_of() { return double(std::numeric_limits<T>::lowest()); }
template <class T>
constexpr double hi_of() { return double(std::numeric_limits<T>::max()); }

// Saturation of an exact value (integers, or a rounded double) to T.
template <class T>
T sat(double v) {
    // Both bounds are tested before the cast because converting a double outside T's range to an
    // integer is undefined. The cast truncates, so fractions must be rounded by the caller first.
    // A NaN would pass both comparisons and reach the cast, so callers settle NaN earlier. For
    // zot8u, -200 gives 0 and 300 gives 255.
    if (v <= lo_of<T>()) return std::numeric_limits<T>::lowest();
    if (v >= hi_of<T>()) return std::numeric_limits<T>::max();
    return T(v);
}

// Rounding of a finite double by mode: 0 toward zero, 1 nearest even, other nearest away.
double round_mode(double x, int mode) {
    // t is the value cut toward zero and f the exact remainder with the sign of x, so adding step
    // moves away from zero on either side. For -2.5, t is -2, f is -0.5 and step is -1: mode 0 and
    // mode 1 give -2, mode 2 gives -3.
    double t = std::trunc(x), f = x - t, step = x < 0 ? -1.0 : 1.0;
    if (mode == 0) return t;
    // The fraction is compared with a half instead of adding 0.5 to x, because that sum can itself
    // round up: 0.49999999999999994 + 0.5 is 1.0 in double, while the correct result is 0.
    if (std::fabs(f) > 0.5) return t + step;
    if (std::fabs(f) < 0.5) return t;
    // Only exact ties get here. An even t stays and an odd one moves one away from zero, which
    // makes it even: 2.5 stays at 2, 3.5 goes to 4. fmod keeps the sign of t, so an odd negative
    // gives -1 and still counts as odd.
    if (mode == 1) return std::fmod(t, 2.0) == 0.0 ? t : t + step;
    return t + step;
}

// Exact integer v / 2^sf rounded by mode (negative sf multiplies), saturated to T.
template <class T>
T int_scale(i64 v, int sf, int mode) {
    // Zero is answered first because no factor can enlarge it. Beyond -40 any other value is at
    // least 2^41 in size and past every destination, so the limit is returned directly; this also
    // keeps the most negative int away from the negation below. In between, the product is exact
    // in double.
    if (sf <= 0) {
        if (v == 0) return T(0);
        if (sf < -40) return v > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
        return sat<T>(double(v) * std::ldexp(1.0, -sf));
    }
    // Sources have at most 32 bits, so dividing by more than 2^60 leaves far less than a half and
    // every mode gives 0. Returning here also keeps the shift counts below inside the 64-bit
    // width.
    if (sf > 60) return T(0);
    // v / 2^sf = q + r / 2^sf with the quotient toward zero and |r| < 2^sf, all exact in int64.
    i64 a = v < 0 ? -v : v, q = a >> sf, r = a & ((i64(1) << sf) - 1), half = i64(1) << (sf - 1);
    // The magnitude is rounded and the sign put back afterwards, so raising q moves away from
    // zero. For v = -5 and sf = 1, q is 2, r is 1 and half is 1: mode 0 gives -2, mode 1 keeps the
    // even 2 and gives -2, mode 2 gives -3.
    if (mode != 0 && (r > half || (r == half && (mode != 1 || (q & 1))))) ++q;
    return sat<T>(double(v < 0 ? -q : q));
}

// MXCSR of the calling thread.
unsigned mxcsr() { return _mm_getcsr(); }
using zt::CallerMxcsr;

// --- Type-pair tables -------------------------------------------------------------------------------

template <class S, class D>
using Plain = StatusCode (*)(const S*, int, D*, int, ImageSize);

// All values of an 8-bit or 16-bit type, or a spread of 32-bit values with the limits.
template <class S>
std::vector<S> sample_values() {
    // Narrow types are listed completely in ascending order, 256 or 65536 values; wider ones get
    // 4000 values, the edges first and random ones after them.
    std::vector<S> v;
    if constexpr (sizeof(S) <= 2) {
        // The counter is 64 bits wide so the inclusive upper limit can end the loop; a counter of
        // type S would wrap at its maximum and never pass it.
        for (i64 x = lo_of<S>(); x <= i64(hi_of<S>()); ++x) v.push_back(S(x));
    } else {
        auto rng = zt::seeded_rng("32-bit sample");
        // These sit on either side of the 8-bit, 16-bit and 32-bit limits, where saturation
        // begins, and around 2^24, where a float stops holding every integer.
        const i64 edges[] = {0, 1, -1, 127, 128, 255, 256, -128, -129, 32767, 32768, -32768, -32769, 65535, 65536,
                             16777217, 16777219, 2147483647, -2147483647 - 1, 4294967295LL, 2147483648LL};
        // An edge outside S is dropped, since casting it would turn it into some other value:
        // 4294967295 is kept for zot32u only, the negative ones for zot32s only.
        for (i64 e : edges)
            if (e >= lo_of<S>() && e <= hi_of<S>()) v.push_back(S(e));
        // A uniform draw over the whole 32-bit range almost never lands near the narrow types'
        // limits, so the edges above have to supply those cases.
        std::uniform_int_distribution<i64> d(i64(lo_of<S>()), i64(hi_of<S>()));
        while (v.size() < 4000) v.push_back(S(d(rng)));
    }
    return v;
}

// Runs f over the values laid out as an image of `ch` channels (AC4: alpha lanes filled with a
// marker that must survive) and checks each element against ref, guards and alpha.
template <class S, class D>
void check_pair(const char* name, Plain<S, D> f, int ch, bool ac4, const std::function<D(S)>& ref) {
    // The trace adds the pair's name to failures, which are reported at lines of this shared
    // helper. A failing ASSERT ends only this helper; the calling test goes on to its next pair.
    SCOPED_TRACE(name);
    std::vector<S> vals = sample_values<S>();
    // 133 is odd, so rows do not fill a whole number of power-of-two steps in the one-channel and
    // three-channel layouts, and the ends of rows are exercised too.
    const int width = 133, per_row = width * ch;
    // Rounded up so that every sample finds a place: 65536 values in one channel need 493 rows of
    // 133, and the 33 places left over repeat the first samples through the modulo below.
    const int height = int((vals.size() + per_row - 1) / per_row);
    Image<S> src(width, height, ch);
    Image<D> dst(width, height, ch);
    for (int y = 0, k = 0; y < height; ++y)
        for (int i = 0; i < per_row; ++i, ++k) src.row(y)[i] = vals[std::size_t(k) % vals.size()];
    // 77 fits every destination type. The whole image is filled with it, so an alpha lane must
    // still hold it after the call, and a lane the call failed to write shows up unless its
    // expected value happens to be 77.
    const D marker = D(77);
    dst.fill(marker);
    ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{width, height}), StatusOk);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < per_row; ++i) {
            const D want = (ac4 && i % 4 == 3) ? marker : ref(src.row(y)[i]);
            const D got = dst.row(y)[i];
            // Bytes are compared, not values, so that a floating destination holding -0.0 where
            // 0.0 is expected also fails.
            ASSERT_EQ(std::memcmp(&want, &got, sizeof(D)), 0)
                << "row " << y << " element " << i << " source " << double(src.row(y)[i]) << " got " << double(got);
        }
    EXPECT_TRUE(dst.guards_intact());
}

// The expected value of a plain conversion. Floating destinations are used here only with 8-bit
// and 16-bit sources, which they hold exactly, so a cast is enough. Integers pass through double,
// exact for 32 bits, and saturate: -1 as zot8s becomes 0 in zot32u, not 4294967295.
template <class S, class D>
D clamp_ref(S v) {
    if constexpr (std::is_floating_point_v<D>) return D(v);
    else return sat<D>(double(v));
}

// Runs one type pair through its layouts with a single reference, since each channel converts
// independently of the others. A null c3, c4 or ac4 skips that layout; c1 is called without a test
// and must be given. Only the last one is told that its fourth lane is alpha and must be left as
// it was.
template <class S, class D>
void check_layouts(const char* name, Plain<S, D> c1, Plain<S, D> c3, Plain<S, D> c4, Plain<S, D> ac4) {
    const std::function<D(S)> ref = clamp_ref<S, D>;
    check_pair<S, D>(name, c1, 1, false, ref);
    if (c3) check_pair<S, D>(name, c3, 3, false, ref);
    if (c4) check_pair<S, D>(name, c4, 4, false, ref);
    if (ac4) check_pair<S, D>(name, ac4, 4, true, ref);
}

TEST(ConvertPlain, EveryPairAndLayoutMatchesTheClampedValue) {
    check_layouts<zot8u, zot16u>("8u16u", zotiConvert_8u16u_C1R, zotiConvert_8u16u_C3R, zotiConvert_8u16u_C4R, zotiConvert_8u16u_AC4R);
    check_layouts<zot8u, zot16s>("8u16s", zotiConvert_8u16s_C1R, zotiConvert_8u16s_C3R, zotiConvert_8u16s_C4R, zotiConvert_8u16s_AC4R);
    check_layouts<zot8u, zot32s>("8u32s", zotiConvert_8u32s_C1R, zotiConvert_8u32s_C3R, zotiConvert_8u32s_C4R, zotiConvert_8u32s_AC4R);
    check_layouts<zot8u, zot32f>("8u32f", zotiConvert_8u32f_C1R, zotiConvert_8u32f_C3R, zotiConvert_8u32f_C4R, zotiConvert_8u32f_AC4R);
    check_layouts<zot8s, zot32s>("8s32s", zotiConvert_8s32s_C1R, zotiConvert_8s32s_C3R, zotiConvert_8s32s_C4R, zotiConvert_8s32s_AC4R);
    check_layouts<zot8s, zot32f>("8s32f", zotiConvert_8s32f_C1R, zotiConvert_8s32f_C3R, zotiConvert_8s32f_C4R, zotiConvert_8s32f_AC4R);
    check_layouts<zot16u, zot8u>("16u8u", zotiConvert_16u8u_C1R, zotiConvert_16u8u_C3R, zotiConvert_16u8u_C4R, zotiConvert_16u8u_AC4R);
    check_layouts<zot16u, zot32s>("16u32s", zotiConvert_16u32s_C1R, zotiConvert_16u32s_C3R, zotiConvert_16u32s_C4R, zotiConvert_16u32s_AC4R);
    check_layouts<zot16u, zot32f>("16u32f", zotiConvert_16u32f_C1R, zotiConvert_16u32f_C3R, zotiConvert_16u32f_C4R, zotiConvert_16u32f_AC4R);
    check_layouts<zot16s, zot8u>("16s8u", zotiConvert_16s8u_C1R, zotiConvert_16s8u_C3R, zotiConvert_16s8u_C4R, zotiConvert_16s8u_AC4R);
    check_layouts<zot16s, zot32s>("16s32s", zotiConvert_16s32s_C1R, zotiConvert_16s32s_C3R, zotiConvert_16s32s_C4R, zotiConvert_16s32s_AC4R);
    check_layouts<zot16s, zot32f>("16s32f", zotiConvert_16s32f_C1R, zotiConvert_16s32f_C3R, zotiConvert_16s32f_C4R, zotiConvert_16s32f_AC4R);
    check_layouts<zot32s, zot8u>("32s8u", zotiConvert_32s8u_C1R, zotiConvert_32s8u_C3R, zotiConvert_32s8u_C4R, zotiConvert_32s8u_AC4R);
    check_layouts<zot32s, zot8s>("32s8s", zotiConvert_32s8s_C1R, zotiConvert_32s8s_C3R, zotiConvert_32s8s_C4R, zotiConvert_32s8s_AC4R);
    // From here on only the one-channel form is passed, and the null entries make check_layouts
    // skip the other layouts.
    check_layouts<zot8s, zot16s>("8s16s", zotiConvert_8s16s_C1R, nullptr, nullptr, nullptr);
    check_layouts<zot8s, zot64f>("8s64f", zotiConvert_8s64f_C1R, nullptr, nullptr, nullptr);
    check_layouts<zot16u, zot32u>("16u32u", zotiConvert_16u32u_C1R, nullptr, nullptr, nullptr);
    // A signed source into an unsigned destination: every negative value has to come out as 0
    // instead of wrapping.
    check_layouts<zot8s, zot8u>("8s8u", zotiConvert_8s8u_C1Rs, nullptr, nullptr, nullptr);
    check_layouts<zot8s, zot16u>("8s16u", zotiConvert_8s16u_C1Rs, nullptr, nullptr, nullptr);
    check_layouts<zot8s, zot32u>("8s32u", zotiConvert_8s32u_C1Rs, nullptr, nullptr, nullptr);
    check_layouts<zot16s, zot16u>("16s16u", zotiConvert_16s16u_C1Rs, nullptr, nullptr, nullptr);
    check_layouts<zot16s, zot32u>("16s32u", zotiConvert_16s32u_C1Rs, nullptr, nullptr, nullptr);
    check_layouts<zot32s, zot32u>("32s32u", zotiConvert_32s32u_C1Rs, nullptr, nullptr, nullptr);
}

TEST(ConvertPlain, IntegerToFloatRoundsInTheCallersMode) {
    // 32s and 32u to 32f round once, by the current rounding control.
    const zot32s s[] = {16777217, 16777219, 2147483647, -16777217};
    const zot32u u[] = {4294967295u, 16777217u, 16777219u, 0u};
    zot32f d[4];
    ASSERT_EQ(zotiConvert_32s32f_C1R(s, 16, d, 16, ImageSize{4, 1}), StatusOk);
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the one with the even significand. 16777219 lies halfway between 16777218 and 16777220 and
    // goes up for the same reason.
    EXPECT_EQ(d[0], 16777216.0f);
    EXPECT_EQ(d[1], 16777220.0f);
    EXPECT_EQ(d[2], 2147483648.0f);
    EXPECT_EQ(d[3], -16777216.0f);
    ASSERT_EQ(zotiConvert_32u32f_C1R(u, 16, d, 16, ImageSize{4, 1}), StatusOk);
    // 4294967295 has no float of its own and rounds to 2^32. A conversion that went through a
    // signed 32-bit integer would give -1 instead.
    EXPECT_EQ(d[0], 4294967296.0f);
    EXPECT_EQ(d[1], 16777216.0f);
    {
        // 0x1F80 is the MXCSR default with all exceptions masked; 0x4000 sets its rounding control
        // to upward.
        CallerMxcsr up(0x1F80 | 0x4000);
        ASSERT_EQ(zotiConvert_32s32f_C1R(s, 16, d, 16, ImageSize{4, 1}), StatusOk);
        // The signed call above has filled all four results; this one then overwrites d[1] alone.
        // After the block d[0] therefore shows the signed conversion of 16777217 and d[1] the
        // unsigned one.
        ASSERT_EQ(zotiConvert_32u32f_C1R(u + 1, 16, d + 1, 16, ImageSize{1, 1}), StatusOk);
        // The low six bits are the sticky exception flags, which inexact conversions are free to
        // raise. Masking them out leaves the rounding control and the exception masks, which must
        // be unchanged.
        EXPECT_EQ(mxcsr() & ~0x3Fu, 0x1F80u | 0x4000u);
    }
    // Rounding upward takes 16777217 to 16777218, where the default mode gave 16777216; this shows
    // that the caller's mode was in force.
    EXPECT_EQ(d[0], 16777218.0f);
    EXPECT_EQ(d[1], 16777218.0f);
}

TEST(ConvertPlain, StatusOrderAndSteps) {
    zot8u b8[64] = {};
    zot16s b16[64] = {};
    zot32s b32[64] = {};
    // Forms that run the one-channel form over width x channels test the width first.
    EXPECT_EQ(zotiConvert_16s8u_C3R(b16, 8, nullptr, 8, ImageSize{0, 1}), StatusBadSize);
    // The same faults as in the three-channel call before, a null destination and a zero width,
    // but the one-channel form looks at the pointers first and gives the other status.
    EXPECT_EQ(zotiConvert_16s8u_C1R(b16, 8, nullptr, 8, ImageSize{0, 1}), StatusNullPointer);
    EXPECT_EQ(zotiConvert_8u16s_C4R(nullptr, 8, b16, 8, ImageSize{-1, 1}), StatusBadSize);
    EXPECT_EQ(zotiConvert_8u16s_AC4R(nullptr, 8, b16, 8, ImageSize{-1, 1}), StatusNullPointer);
    EXPECT_EQ(zotiConvert_8u16s_C1R(b8, 8, b16, 8, ImageSize{1, 0}), StatusBadSize);
    EXPECT_EQ(zotiConvert_8u16s_C1R(b8, 0, b16, 8, ImageSize{1, 1}), StatusBadStep);
    EXPECT_EQ(zotiConvert_8u16s_C1R(b8, 8, b16, -2, ImageSize{1, 1}), StatusBadStep);
    EXPECT_EQ(zotiConvert_32s8u_AC4R(b32, 16, b8, 0, ImageSize{1, 1}), StatusBadStep);
    // A row that does not fit in 31 bits is refused, not wrapped.
    EXPECT_EQ(zotiConvert_8u16s_C4R(b8, 8, b16, 8, ImageSize{0x30000000, 1}), StatusSizeOverflow);
    // Each of these widths is far larger than the buffers, so the refusal has to come before any
    // pixel is touched. Here a row has 3 x 2^29 elements, which as 4-byte integers exceed 31 bits.
    EXPECT_EQ(zotiConvert_16s32s_C3R(b16, 8, b32, 8, ImageSize{0x20000000, 1}), StatusSizeOverflow);
    EXPECT_EQ(zotiConvert_32f8u_C4R(reinterpret_cast<zot32f*>(b32), 8, b8, 8, ImageSize{0x20000000, 1}, RoundHalfEven), StatusSizeOverflow);
    // 2^30 pixels make a source row of 2^30 bytes, which fits, but a destination row of 2^31
    // bytes, one past the largest. The wider side alone is enough to refuse the call.
    EXPECT_EQ(zotiConvert_8s16s_C1R(reinterpret_cast<zot8s*>(b8), 8, b16, 8, ImageSize{0x40000000, 1}), StatusSizeOverflow);
    // The opposite case: the source row is 2^29 x 4 = 2^31 bytes while the destination row is only
    // 2^30, so the source has to be measured as well.
    EXPECT_EQ(zotiConvert_32s16s_C1RSfs(b32, 8, b16, 8, ImageSize{0x20000000, 1}, 1, 0), StatusSizeOverflow);
    EXPECT_EQ(zotiScaleC_64f_C1R(reinterpret_cast<zot64f*>(b32), 8, reinterpret_cast<zot64f*>(b32), 8, ImageSize{0x10000000, 1}, HintQuick, 2.0, 0.0), StatusSizeOverflow);
    // Forms that test no step: a source step of 0 repeats the first row, a negative one walks up.
    zot16s src[6] = {1, -2, 3, 4, 5, 6};
    // Destination rows are 12 bytes, or three elements, apart, so dst[3] begins the second row.
    // With a source step of 0 it must repeat 1, -2 from the first row.
    zot32s dst[6] = {};
    ASSERT_EQ(zotiConvert_16s32s_C1R(src, 0, dst, 12, ImageSize{3, 2}), StatusOk);
    EXPECT_EQ(dst[3], 1);
    EXPECT_EQ(dst[4], -2);
    // The call starts at the fourth element and steps back 6 bytes, or three elements. The first
    // row reads 4, 5, 6 and the second 1, -2, 3, so dst[0] is 4 and dst[3] is 1.
    ASSERT_EQ(zotiConvert_16s32s_C1R(src + 3, -6, dst, 12, ImageSize{3, 2}), StatusOk);
    EXPECT_EQ(dst[0], 4);
    EXPECT_EQ(dst[3], 1);
    EXPECT_EQ(zotiConvert_8s8u_C1Rs(nullptr, 1, b8, 1, ImageSize{0, 1}), StatusNullPointer);
}

// Contiguous images (one long row), padded rows and non-temporal stores give the same bytes.
TEST(ConvertPlain, FoldedPaddedAndStreamingGiveTheSameBytes) {
    auto rng = zt::seeded_rng("convert streaming");
    const int w = 700, h = 200;  // 16s to 32f touches 840,000 bytes
    Image<zot16s> src(w, h);
    src.fill_random(rng);
    std::vector<zot16s> packed = src.pixels();
    std::vector<zot32f> tight(std::size_t(w) * h), streamed(std::size_t(w) * h);
    // The steps equal the row's own bytes, which leaves no gap between rows. This result is made
    // before any cache size is forced and serves as the expected bytes for the padded and the
    // contiguous runs below.
    ASSERT_EQ(zotiConvert_16s32f_C1R(packed.data(), 2 * w, tight.data(), 4 * w, ImageSize{w, h}), StatusOk);
    zotcoreForceCacheSize(0, 4096);
    Image<zot32f> dst(w, h);
    ASSERT_EQ(zotiConvert_16s32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}), StatusOk);
    ASSERT_EQ(zotiConvert_16s32f_C1R(packed.data(), 2 * w, streamed.data(), 4 * w, ImageSize{w, h}), StatusOk);
    Image<zot32s> d32(w, h);
    ASSERT_EQ(zotiConvert_16s32s_C1R(src.ptr(), src.step(), d32.ptr(), d32.step(), ImageSize{w, h}), StatusOk);
    // The image kernels decide by the line size and the whole count: 32s to 32f and 8u to 32s.
    std::vector<zot32s> wide(std::size_t(w) * h);
    // The product is cut to its low 32 bits. The multiplier is odd, so all 140,000 values are
    // distinct, and they spread over both signs and large magnitudes, where conversion to float
    // has to round.
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = zot32s(i * 2654435761u);
    Image<zot32f> f32(w, h);
    ASSERT_EQ(zotiConvert_32s32f_C1R(wide.data(), 4 * w, f32.ptr(), f32.step(), ImageSize{w, h}), StatusOk);
    Image<zot8u> b8(w, h);
    b8.fill_random(rng);
    Image<zot32s> b32(w, h);
    // Both images are declared with one channel but read here as four: 175 pixels of four channels
    // cover the same 700 elements of a row, so the loop below can compare them column by column.
    ASSERT_EQ(zotiConvert_8u32s_C4R(b8.ptr(), b8.step(), b32.ptr(), b32.step(), ImageSize{w / 4, h}), StatusOk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(f32.at(x, y), float(wide[std::size_t(y) * w + x]));
            // Limits the comparison to columns that belong to whole four-channel pixels. With w at
            // 700 no column is left out, but a width that is not a multiple of four would leave up
            // to three unwritten.
            if (x < w / 4 * 4) {
                ASSERT_EQ(b32.at(x, y), b8.at(x, y));
            }
        }
    // The expected 32s values are computed under a different forcing from the one d32 was written
    // under, and the forcing is reset before anything is compared.
    zotcoreForceCacheSize(-1, 0);
    std::vector<zot32s> d32_plain(std::size_t(w) * h);
    ASSERT_EQ(zotiConvert_16s32s_C1R(packed.data(), 2 * w, d32_plain.data(), 4 * w, ImageSize{w, h}), StatusOk);
    zotcoreResetForcing();
    EXPECT_EQ(dst.pixels(), tight);
    EXPECT_EQ(streamed, tight);
    EXPECT_EQ(d32.pixels(), d32_plain);
    EXPECT_TRUE(dst.guards_intact());
    // Agreement between the runs would not show a mistake common to all of them, so the expected
    // values are themselves checked against the compiler's own conversion, which is exact for
    // 16-bit integers.
    for (std::size_t i = 0; i < tight.size(); ++i) ASSERT_EQ(tight[i], float(packed[i]));
}

// Every width from 1 to 70 and a misaligned destination: same values, nothing written outside.
TEST(ConvertPlain, TailsAndAlignment) {
    for (int w = 1; w <= 70; ++w)
        for (int mis : {0, 1, 2}) {
            zt::Layout lay;
            lay.misalign = mis;
            Image<zot32s> src(w, 2);
            Image<zot8u> dst(w, 2, 1, lay);
            // The first row crosses the 8-bit range once the width allows: x = 22 gives -2, x = 23
            // gives 7, x = 50 gives 250 and x = 51 gives 259. The second row is far above the
            // range throughout, so each of its pixels must be 255; keeping only the low byte of
            // 70000 would leave 112.
            for (int x = 0; x < w; ++x) src.at(x, 0) = x * 9 - 200, src.at(x, 1) = 70000 - x;
            ASSERT_EQ(zotiConvert_32s8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, 2}), StatusOk);
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(dst.at(x, 0), sat<zot8u>(x * 9 - 200));
                ASSERT_EQ(dst.at(x, 1), 255);
            }
            ASSERT_TRUE(dst.guards_intact()) << w << " " << mis;
        }
}

using WidenCall = std::function<StatusCode(const void*, int, void*, int, ImageSize)>;

// f as a call on untyped pointers, its arguments after the size bound to x.
template <class S, class D, class... X, class... A>
WidenCall typed(StatusCode (*f)(const S*, int, D*, int, ImageSize, X...), A... x) {
    // The function and the bound arguments are captured by value, so the returned call stays valid
    // after this function ends. X is deduced from the signature of f and A from the values given;
    // they are expanded side by side, so there must be exactly one value for each trailing
    // parameter, each converted to that parameter's type.
    return [=](const void* s, int ss, void* d, int ds, ImageSize r) {
        return f(static_cast<const S*>(s), ss, static_cast<D*>(d), ds, r, X(x)...);
    };
}

// Conversions of bytes into 16-bit integers and floats whose bytes read and written leave a core's
// second-level cache (the walk then asks for the destination's lines ahead of its stores, up to
// past the region's end): in an image of contiguous rows (one long row), of padded rows shifted
// off their alignment, and of rows whose region ends at an inaccessible page, every element is
// the source's value (exact in each destination type) and nothing outside the region is written.
TEST(ConvertPlain, WideningsBeyondTheSecondLevelCache) {
    const int w = 797, h = 600;  // rows end inside a step; 8u to 16-bit: 1,434,600 bytes, to 32f 2,391,000
    auto rng = zt::seeded_rng("large widenings");
    std::uniform_int_distribution<int> byte(0, 255);
    struct Case {
        const char* name;
        bool from_signed;
        int dst_bytes;  // 2: 16-bit integers (signed when dst_signed), 4: 32f
        bool dst_signed;
        WidenCall f;
        std::function<double(int)> ref;  // of the source value
    };
    // The reference for every case: all 8-bit values are exact in 16-bit integers and in floats,
    // so the results can be compared as doubles without tolerance.
    const auto same = [](int v) { return double(v); };
    const Case cases[] = {
        {"Convert 8u32f", false, 4, false, typed(zotiConvert_8u32f_C1R), same},
        {"Convert 8s32f", true, 4, false, typed(zotiConvert_8s32f_C1R), same},
        {"Convert 8u16u", false, 2, false, typed(zotiConvert_8u16u_C1R), same},
        {"Convert 8u16s", false, 2, true, typed(zotiConvert_8u16s_C1R), same},
        // ScaleC by 1 and 0 is the conversion of its pair.
        {"ScaleC 8u32f identity", false, 4, false, typed(zotiScaleC_8u32f_C1R, HintQuick, 1.0, 0.0), same},
    };
    // Without a left guard and right padding the rows follow each other directly, which lets the
    // region be treated as one long row. The guards are then fewer, so writes outside a row are
    // caught mainly by the other two layouts.
    zt::Layout contiguous, shifted;
    contiguous.left_guard = 0;
    contiguous.right_pad = 0;
    shifted.misalign = 4;
    shifted.tight_end = false;  // a write past the region shows as a changed guard before any fault
    for (const Case& c : cases)
        for (const zt::Layout& lay : {shifted, zt::Layout{}, contiguous}) {
            SCOPED_TRACE(testing::Message() << c.name << " misalign " << lay.misalign << " pad " << lay.right_pad);
            Image<zot8u> src(w, h, 1, lay);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) src.at(x, y) = zot8u(byte(rng));
            // The source image holds plain bytes, and a signed case reads the same bytes as zot8s:
            // 200 stands for -56 there.
            const auto value = [&](int x, int y) { return c.from_signed ? int(zot8s(src.at(x, y))) : int(src.at(x, y)); };
            // Generic because the three destination images have different types. An ASSERT in it
            // returns only from the lambda, so the loop has to ask for fatal failures itself.
            const auto check = [&](auto& dst) {
                dst.fill(0);
                ASSERT_EQ(c.f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}), StatusOk);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(double(dst.at(x, y)), c.ref(value(x, y))) << "x " << x << " y " << y << " source " << value(x, y);
                ASSERT_TRUE(dst.guards_intact());
            };
            if (c.dst_bytes == 4) {
                Image<zot32f> dst(w, h, 1, lay);
                check(dst);
            } else if (c.dst_signed) {
                Image<zot16s> dst(w, h, 1, lay);
                check(dst);
            } else {
                Image<zot16u> dst(w, h, 1, lay);
                check(dst);
            }
            // Stops after the first failing layout; otherwise the loop would go on through the
            // remaining large images.
            if (HasFatalFailure()) return;
        }
}

// --- Float to integer under a rounding mode ----------------------------------------------------------

template <class D>
using F32Round = StatusCode (*)(const zot32f*, int, D*, int, ImageSize, RoundMode);

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The reference of each type pair: the value rounded by mode and saturated; NaN by the table.
template <class D>
D f32_ref(float v, int mode) {
    // Only zot8u reaches the last return. For the other three types the result does not depend on
    // the mode, whereas zot8u gives 0 under modes 0 and 1 and 255 under any other number.
    if (std::isnan(v)) {
        if (std::is_same_v<D, zot16s>) return D(32767);
        if (std::is_same_v<D, zot8s>) return D(127);
        if (std::is_same_v<D, zot16u>) return D(0);
        return (mode == 0 || mode == 1) ? D(0) : D(255);
    }
    // round_mode is meant for finite values: for an infinity its fraction would be infinity minus
    // infinity, a NaN. The limits are therefore returned here.
    if (std::isinf(v)) return v > 0 ? std::numeric_limits<D>::max() : std::numeric_limits<D>::lowest();
    return sat<D>(round_mode(v, mode));
}

std::vector<float> float_cases() {
    // The list holds ties at the destination limits, such as 127.5, 255.5 and 32767.5, and values
    // where a shortcut fails: 0.49999997f + 0.5f rounds to 1 in float, 8388607.5 is the largest
    // float with a fraction, 2147483520 the largest below 2^31, and 3e9 no longer fits a signed
    // 32-bit integer.
    std::vector<float> v = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 3.5f, 2.9f, -2.9f, 0.49999997f, -0.49999997f,
                            126.5f, 127.5f, 254.5f, 255.5f, -0.6f, 32766.5f, 32767.5f, -32768.5f, 65534.5f, 65535.4f,
                            65535.5f, 3.0e9f, -3.0e9f, 2147483520.0f, 1e20f, -1e20f, kNaN, -kNaN, kInf, -kInf,
                            1e-40f, 8388607.5f, 16777215.0f};
    auto rng = zt::seeded_rng("float cases");
    std::uniform_real_distribution<float> d(-70000.0f, 70000.0f);
    for (int i = 0; i < 600; ++i) v.push_back(d(rng));
    // Random draws almost never hit a tie, so these are made ones. Up to 70000 a float still has
    // steps finer than a half, so adding 0.5 to a whole number is exact.
    for (int i = 0; i < 200; ++i) v.push_back(std::round(d(rng)) + 0.5f);
    return v;
}

// Runs one destination type through five modes and four layouts. Modes 3 and -1 have no rule of
// their own: they must behave like mode 2, as in round_mode, where every number other than 0 and 1
// rounds ties away from zero.
template <class D>
void check_f32_round(const char* name, F32Round<D> c1, F32Round<D> c3, F32Round<D> c4, F32Round<D> ac4) {
    const std::vector<float> vals = float_cases();
    for (int mode : {0, 1, 2, 3, -1}) {
        for (auto [f, ch, alpha] : {std::tuple{c1, 1, false}, {c3, 3, false}, {c4, 4, false}, {ac4, 4, true}}) {
            SCOPED_TRACE(testing::Message() << name << " mode " << mode << " channels " << ch << (alpha ? " AC4" : ""));
            const int w = 37, per_row = w * ch, h = int((vals.size() + per_row - 1) / per_row);
            Image<zot32f> src(w, h, ch);
            Image<D> dst(w, h, ch);
            for (int y = 0, k = 0; y < h; ++y)
                for (int i = 0; i < per_row; ++i, ++k) src.row(y)[i] = vals[std::size_t(k) % vals.size()];
            dst.fill(D(11));
            // The caller rounds upward and has the precision flag set: both survive the call.
            CallerMxcsr caller(0x1F80 | 0x4000 | 0x20);
            ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mode), StatusOk);
            // Read straight after the call, before the comparisons below can raise flags of their
            // own.
            const unsigned after = mxcsr();
            EXPECT_EQ(after & ~0x3Fu, 0x1F80u | 0x4000u);
            EXPECT_EQ(after & 0x21u, 0x21u);  // precision kept, invalid raised by the NaN lanes
            // Back to the default rounding and masks, so that the upward mode set for the call
            // plays no part in computing the expected values.
            _mm_setcsr(0x1F80);
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < per_row; ++i) {
                    const D want = (alpha && i % 4 == 3) ? D(11) : f32_ref<D>(src.row(y)[i], mode);
                    ASSERT_EQ(double(dst.row(y)[i]), double(want)) << "source " << src.row(y)[i];
                }
            EXPECT_TRUE(dst.guards_intact());
        }
    }
}

TEST(ConvertFloat, RoundingModesSaturationAndNaNOneRulePerPair) {
    check_f32_round<zot16s>("32f16s", zotiConvert_32f16s_C1R, zotiConvert_32f16s_C3R, zotiConvert_32f16s_C4R, zotiConvert_32f16s_AC4R);
    check_f32_round<zot16u>("32f16u", zotiConvert_32f16u_C1R, zotiConvert_32f16u_C3R, zotiConvert_32f16u_C4R, zotiConvert_32f16u_AC4R);
    check_f32_round<zot8s>("32f8s", zotiConvert_32f8s_C1R, zotiConvert_32f8s_C3R, zotiConvert_32f8s_C4R, zotiConvert_32f8s_AC4R);
    check_f32_round<zot8u>("32f8u", zotiConvert_32f8u_C1R, zotiConvert_32f8u_C3R, zotiConvert_32f8u_C4R, zotiConvert_32f8u_AC4R);
}

TEST(ConvertFloat, StatusOrder) {
    zot32f s[4] = {};
    zot8u d[4] = {};
    // Both pointers are null and the width is 0, so the status tells which test runs first. The
    // three-channel form reports the size, the one-channel form in the next line the pointer.
    EXPECT_EQ(zotiConvert_32f8u_C3R(nullptr, 4, nullptr, 4, ImageSize{0, 1}, RoundHalfEven), StatusBadSize);
    EXPECT_EQ(zotiConvert_32f8u_C1R(nullptr, 4, nullptr, 4, ImageSize{0, 1}, RoundHalfEven), StatusNullPointer);
    EXPECT_EQ(zotiConvert_32f8u_AC4R(s, 16, d, 4, ImageSize{1, 0}, RoundHalfEven), StatusBadSize);
    EXPECT_EQ(zotiConvert_32f8u_C1R(s, 0, d, 4, ImageSize{1, 1}, RoundHalfEven), StatusBadStep);
    // The mode is 7 as well, yet the status is the one for the step: an unnamed mode is not what
    // gets reported.
    EXPECT_EQ(zotiConvert_32f8u_C4R(s, 16, d, -4, ImageSize{1, 1}, 7), StatusBadStep);
    // None of the refused calls may have written to the destination.
    EXPECT_EQ(d[0], 0);
}

// --- Scale factors ----------------------------------------------------------------------------------

// Float and double sources: y = v * 2^-sf exactly, rounded by the mode, saturated; NaN by the
// table of each pair and mode.
template <class S, class D>
D sfs_ref(S v, int mode, int sf) {
    // Modes 0 and 1 share one NaN result and all other numbers share the second; the finite values
    // below still distinguish mode 0 from mode 1.
    const bool near = mode == 0 || mode == 1;
    if (std::isnan(v)) {
        // The only destination here where the sign of the NaN counts: with the sign bit set it
        // gives the minimum, otherwise the maximum, whatever the mode.
        if (std::is_same_v<D, zot32s>) return std::signbit(v) ? D(-2147483647 - 1) : D(2147483647);
        if (std::is_same_v<D, zot16s>) return std::is_same_v<S, float> || near ? D(-32768) : D(32767);
        if (std::is_same_v<D, zot16u>) return std::is_same_v<S, float> || near ? D(0) : D(65535);
        if (std::is_same_v<D, zot8s>) return near ? D(-128) : D(127);
        return near ? D(0) : D(255);
    }
    // Limits the exponent before it is negated, since the most negative int has no positive
    // counterpart. The limit changes no result: 2^-2000 takes even the largest double to
    // practically zero, and 2^2000 takes even the smallest subnormal, 2^-1074, to 2^926, far past
    // every destination.
    const int e = sf > 2000 ? -2000 : sf < -2000 ? 2000 : -sf;
    const long double y = std::ldexp((long double)v, e);
    // Depending on the width of long double, a large factor may overflow to infinity; it then
    // saturates like any other value that is too large.
    if (std::isinf(y)) return y > 0 ? std::numeric_limits<D>::max() : std::numeric_limits<D>::lowest();
    if (std::fabs(y) > 1e12L) return y > 0 ? std::numeric_limits<D>::max() : std::numeric_limits<D>::lowest();
    // Far below a half, so every mode gives 0. Values between the two limits are the source with
    // only its exponent changed, so the cast to double below is exact and rounding happens once.
    if (std::fabs(y) < 1e-6L) return D(0);
    return sat<D>(round_mode(double(y), mode));
}

template <class S, class D>
using Sfs = StatusCode (*)(const S*, int, D*, int, ImageSize, RoundMode, int);

template <class S, class D>
void check_sfs(const char* name, Sfs<S, D> f, const std::vector<S>& vals) {
    // The factors gather where 2^-sf leaves the normal range of a float (126 to 128), its
    // subnormals (149, 150) and the range of a double (1022, 1023, 1074), together with both ends
    // of int, where negating sf directly would overflow.
    const int sfs[] = {0, 1, -1, 2, 7, -7, 16, 31, 32, -31, -32, 126, 127, -126, -127, -128, 128, 129, -149, -150,
                       -159, -160, -200, 200, 1000, -1000, 1022, 1023, -1022, -1023, -1074, -1100, 1100,
                       2147483647, -2147483647 - 1};
    const int w = int(vals.size());
    std::vector<D> out(vals.size());
    for (int mode : {0, 1, 2, -1}) {
        for (int sf : sfs) {
            // The caller rounds downward, which must not show in the results: 2.5 under mode 2
            // still has to become 3.
            CallerMxcsr caller(0x1F80 | 0x2000);
            ASSERT_EQ(f(vals.data(), w * int(sizeof(S)), out.data(), w * int(sizeof(D)), ImageSize{w, 1}, mode, sf), StatusOk);
            EXPECT_EQ(mxcsr() & ~0x3Fu, 0x1F80u | 0x2000u);
            for (int i = 0; i < w; ++i)
                ASSERT_EQ(double(out[i]), double(sfs_ref<S, D>(vals[i], mode, sf)))
                    << name << " mode " << mode << " sf " << sf << " source " << double(vals[i]);
        }
    }
}

// Builds the sources for check_sfs in float or double. Several become ties only once scaled: 5 at
// factor 1 and 10 at factor 2 are both 2.5. The largest finite, smallest normal and subnormal
// values come from S itself, so each type meets its own limits.
template <class S>
std::vector<S> float_scale_cases() {
    std::vector<S> v = {S(0), S(-0.0), S(0.5), S(-0.5), S(2.5), S(-2.5), S(5), S(10), S(100), S(300), S(-1), S(70000),
                        S(3.0e9), S(-3.0e9), S(2147483520.0), S(1e10), S(-1e10), S(1.5), S(0.75),
                        std::numeric_limits<S>::quiet_NaN(), -std::numeric_limits<S>::quiet_NaN(),
                        std::numeric_limits<S>::infinity(), -std::numeric_limits<S>::infinity(),
                        std::numeric_limits<S>::denorm_min(), -std::numeric_limits<S>::denorm_min(),
                        std::numeric_limits<S>::min(), std::numeric_limits<S>::max(), -std::numeric_limits<S>::max(),
                        S(std::ldexp(1.0, -140)), S(std::ldexp(1.5, 100))};
    auto rng = zt::seeded_rng("scale cases");
    std::uniform_real_distribution<double> d(-1000.0, 1000.0);
    for (int i = 0; i < 100; ++i) v.push_back(S(d(rng)));
    return v;
}

TEST(ConvertScaleFactor, FloatAndDoubleSourcesScaleExactlyAtEveryFactor) {
    const auto f = float_scale_cases<float>();
    const auto g = float_scale_cases<double>();
    check_sfs<zot32f, zot8u>("32f8u", zotiConvert_32f8u_C1RSfs, f);
    check_sfs<zot32f, zot8s>("32f8s", zotiConvert_32f8s_C1RSfs, f);
    check_sfs<zot32f, zot16u>("32f16u", zotiConvert_32f16u_C1RSfs, f);
    check_sfs<zot32f, zot16s>("32f16s", zotiConvert_32f16s_C1RSfs, f);
    // The only 32-bit destination in this list, and so the only run that reaches the rule where
    // the sign of a NaN decides.
    check_sfs<zot32f, zot32s>("32f32s", zotiConvert_32f32s_C1RSfs, f);
    check_sfs<zot64f, zot8u>("64f8u", zotiConvert_64f8u_C1RSfs, g);
    check_sfs<zot64f, zot8s>("64f8s", zotiConvert_64f8s_C1RSfs, g);
    check_sfs<zot64f, zot16u>("64f16u", zotiConvert_64f16u_C1RSfs, g);
    check_sfs<zot64f, zot16s>("64f16s", zotiConvert_64f16s_C1RSfs, g);
}

TEST(ConvertScaleFactor, DoubleTiesAwayIsExactJustBelowAHalf) {
    // The first value is the largest double below a half. Adding 0.5 and cutting off would give 1,
    // because the sum rounds up to 1.0; the correct result is 0, and likewise for its negative.
    const double s[] = {0.49999999999999994, -0.49999999999999994, 0.5, 2.4999999999999996};
    zot16s d[4];
    ASSERT_EQ(zotiConvert_64f16s_C1RSfs(s, 32, d, 8, ImageSize{4, 1}, RoundHalfAway, 0), StatusOk);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 1);
    EXPECT_EQ(d[3], 2);
}

// 32f to 32u: rounding, saturation, the NaN rule by mode and factor, and exact scaling of
// subnormal sources.
TEST(ConvertScaleFactor, FloatTo32u) {
    struct Case { float v; int mode, sf; zot32u want; };
    // dmin is 2^-149, so a factor of -150 must give 2, -159 must give 1024 and -170 must give
    // 2097152. Treating subnormals as zero would turn all of these into 0.
    const float dmin = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {2.5f, 0, 0, 2}, {2.5f, 1, 0, 2}, {2.5f, 2, 0, 3}, {3.5f, 1, 0, 4}, {-1.0f, 1, 0, 0},
        {4294967040.0f, 1, 0, 4294967040u}, {4294967296.0f, 1, 0, 4294967295u}, {kInf, 0, 0, 4294967295u},
        {kNaN, 0, 0, 4294967295u}, {kNaN, 1, 0, 4294967295u}, {kNaN, 2, 0, 4294967295u},
        {5.0f, 0, 1, 2}, {5.0f, 1, 1, 2}, {5.0f, 2, 1, 3}, {kNaN, 0, 1, 0}, {kNaN, 1, 1, 4294967295u}, {kNaN, 2, 1, 4294967295u},
        {2147483648.0f, 1, -1, 4294967295u}, {1.25f, 1, -1, 2}, {1.25f, 2, -1, 3},
        {1.0e38f, 1, 129, 0}, {kNaN, 1, 129, 4294967295u}, {kInf, 1, 129, 4294967295u}, {kNaN, 0, 129, 4294967295u},
        {1.0f, 1, -160, 4294967295u}, {0.0f, 1, -160, 0}, {-5.0f, 1, -160, 0}, {kNaN, 0, -160, 4294967295u},
        {dmin, 1, -150, 2}, {dmin, 1, -159, 1024}, {dmin * 3, 2, -149, 3}, {dmin, 1, -170, 2097152},
        {1.0f, 1, 2147483647, 0}, {1.0f, 1, -2147483647 - 1, 4294967295u}, {-0.0f, 2, 0, 0}, {0.5f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // 7 is not the expected result of any case, so a destination that was never written is
        // noticed.
        zot32u out = 7;
        ASSERT_EQ(zotiConvert_32f32u_C1RSfs(&c.v, 4, &out, 4, ImageSize{1, 1}, c.mode, c.sf), StatusOk);
        EXPECT_EQ(out, c.want) << c.v << " mode " << c.mode << " sf " << c.sf;
        // The in-place form takes a single zot32u pointer, reads the bits there as a float and
        // leaves an integer in their place. memcpy puts the float's bits in without converting the
        // value and without breaking the aliasing rules.
        zot32u inplace;
        std::memcpy(&inplace, &c.v, 4);
        ASSERT_EQ(zotiConvert_32f32u_C1IRSfs(&inplace, 4, ImageSize{1, 1}, c.mode, c.sf), StatusOk);
        EXPECT_EQ(inplace, c.want);
    }
    zot32f s = 1;
    zot32u d = 0;
    EXPECT_EQ(zotiConvert_32f32u_C1RSfs(nullptr, 4, &d, 4, ImageSize{0, 1}, 1, 0), StatusNullPointer);
    EXPECT_EQ(zotiConvert_32f32u_C1RSfs(&s, 4, &d, 4, ImageSize{0, 1}, 1, 0), StatusBadSize);
}

// Integer sources: the exact rounded quotient, then saturation, for every scale factor.
template <class S, class D>
void check_int_sfs(const char* name, Sfs<S, D> f) {
    // Uses the same full or sampled value lists as the plain conversions and compares each result
    // with int_scale, which works in integers and so cannot hide a rounding error of its own.
    const std::vector<S> vals = sample_values<S>();
    const int w = 251, h = int((vals.size() + w - 1) / w);
    Image<S> src(w, h);
    Image<D> dst(w, h);
    for (int y = 0, k = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++k) src.at(x, y) = vals[std::size_t(k) % vals.size()];
    // 16-bit sources: every class boundary lies within -16 ... 18; 32-bit ones within -34 ... 36.
    std::vector<int> sfs;
    const int lo = sizeof(S) <= 2 ? -16 : -34, hi = sizeof(S) <= 2 ? 18 : 36;
    for (int sf = lo; sf <= hi; ++sf) sfs.push_back(sf);
    // Beyond the class boundaries: counts around and past the width of 32-bit and 64-bit shifts,
    // and both ends of int. Every result here must be zero or a saturated value, never one
    // produced by a wrapped shift count.
    for (int sf : {40, 41, 63, 64, 1000, -1000, 2147483647, -2147483647 - 1}) sfs.push_back(sf);
    // 7 is not a named mode; int_scale rounds ties away from zero for it, as for mode 2.
    for (int mode : {0, 1, 2, 7}) {
        for (int sf : sfs) {
            CallerMxcsr caller(0x1F80 | 0x6000);
            ASSERT_EQ(f(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mode, sf), StatusOk);
            // The whole register is compared, flags included, unlike in the tests with floating
            // sources: an integer conversion must not leave even a precision flag behind. The
            // caller's mode here is toward zero.
            EXPECT_EQ(mxcsr(), 0x1F80u | 0x6000u);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(double(dst.at(x, y)), double(int_scale<D>(i64(src.at(x, y)), sf, mode)))
                        << name << " mode " << mode << " sf " << sf << " source " << double(src.at(x, y));
            ASSERT_TRUE(dst.guards_intact());
        }
    }
}

TEST(ConvertScaleFactor, IntegerSourcesRoundTheExactQuotient) {
    check_int_sfs<zot8u, zot8s>("8u8s", zotiConvert_8u8s_C1RSfs);
    check_int_sfs<zot16u, zot8s>("16u8s", zotiConvert_16u8s_C1RSfs);
    check_int_sfs<zot16u, zot16s>("16u16s", zotiConvert_16u16s_C1RSfs);
    check_int_sfs<zot16s, zot8s>("16s8s", zotiConvert_16s8s_C1RSfs);
    check_int_sfs<zot32s, zot16s>("32s16s", zotiConvert_32s16s_C1RSfs);
    check_int_sfs<zot32s, zot16u>("32s16u", zotiConvert_32s16u_C1RSfs);
    check_int_sfs<zot32u, zot8u>("32u8u", zotiConvert_32u8u_C1RSfs);
    check_int_sfs<zot32u, zot8s>("32u8s", zotiConvert_32u8s_C1RSfs);
    check_int_sfs<zot32u, zot16u>("32u16u", zotiConvert_32u16u_C1RSfs);
    check_int_sfs<zot32u, zot16s>("32u16s", zotiConvert_32u16s_C1RSfs);
    // Rounding can push a value back over the limit: 4294967295 at factor 1 is 2147483647.5, which
    // mode 1 takes to the even 2147483648, so it must saturate to 2147483647 after rounding and
    // not before.
    check_int_sfs<zot32u, zot32s>("32u32s", zotiConvert_32u32s_C1RSfs);
}

// The scale-factor conversions that stream give the bytes of the ordinary path.
TEST(ConvertScaleFactor, StreamingGivesTheSameBytes) {
    auto rng = zt::seeded_rng("sfs streaming");
    const int w = 300, h = 40;
    Image<zot32s> s32(w, h);
    Image<zot16u> s16(w, h);
    Image<zot8u> s8(w, h);
    s32.fill_random(rng);
    s16.fill_random(rng);
    s8.fill_random(rng);
    for (int mode : {0, 1, 2}) {
        for (int sf : {-3, 0, 1, 5, 16}) {
            Image<zot16s> a(w, h), b(w, h), c(w, h), e(w, h);
            Image<zot8s> f(w, h), g(w, h);
            ASSERT_EQ(zotiConvert_32s16s_C1RSfs(s32.ptr(), s32.step(), a.ptr(), a.step(), ImageSize{w, h}, mode, sf), StatusOk);
            ASSERT_EQ(zotiConvert_16u16s_C1RSfs(s16.ptr(), s16.step(), c.ptr(), c.step(), ImageSize{w, h}, mode, sf), StatusOk);
            // The 8-bit source gets half the factor, -1, 0, 0, 2 and 8, since 16 would turn every
            // byte into 0 and leave nothing to compare. At 8 the larger bytes still round to 1.
            ASSERT_EQ(zotiConvert_8u8s_C1RSfs(s8.ptr(), s8.step(), f.ptr(), f.step(), ImageSize{w, h}, mode, sf / 2), StatusOk);
            // a, c and f were written before this call and hold the expected pixels; b, e and g
            // repeat the same conversions under the forced cache size.
            zotcoreForceCacheSize(0, 1024);
            ASSERT_EQ(zotiConvert_32s16s_C1RSfs(s32.ptr(), s32.step(), b.ptr(), b.step(), ImageSize{w, h}, mode, sf), StatusOk);
            ASSERT_EQ(zotiConvert_16u16s_C1RSfs(s16.ptr(), s16.step(), e.ptr(), e.step(), ImageSize{w, h}, mode, sf), StatusOk);
            ASSERT_EQ(zotiConvert_8u8s_C1RSfs(s8.ptr(), s8.step(), g.ptr(), g.step(), ImageSize{w, h}, mode, sf / 2), StatusOk);
            // Must come before the next turn of the loop, whose first three conversions are again
            // meant to run unforced.
            zotcoreResetForcing();
            EXPECT_EQ(a.pixels(), b.pixels());
            EXPECT_EQ(c.pixels(), e.pixels());
            EXPECT_EQ(f.pixels(), g.pixels());
            EXPECT_TRUE(b.guards_intact() && e.guards_intact() && g.guards_intact());
        }
    }
}

TEST(ConvertScaleFactor, NoPrematureZeros) {
    // Each value is close to where a result could be taken for zero too early. 2^24 at factor 16
    // is 256 and saturates to 255; 0x80000001 at factor 32 is just above a half and rounds to 1,
    // although the factor equals the whole width of the source.
    const zot32u big[] = {1u << 24, 0x80000001u, 0xFFFFFFFFu};
    zot8u d8[3];
    zot16s d16[3];
    ASSERT_EQ(zotiConvert_32u8u_C1RSfs(big, 12, d8, 3, ImageSize{3, 1}, RoundHalfEven, 16), StatusOk);
    EXPECT_EQ(d8[0], 255);
    ASSERT_EQ(zotiConvert_32u16s_C1RSfs(big, 12, d16, 6, ImageSize{3, 1}, RoundHalfEven, 32), StatusOk);
    EXPECT_EQ(d16[1], 1);
    EXPECT_EQ(d16[2], 1);
    // At factor 16, 65535 is just below 1 and rounds to it, while 32768 is exactly a half and goes
    // to 1 because ties move away from zero.
    const zot16u u[] = {65535, 32768};
    zot8s s8[2];
    ASSERT_EQ(zotiConvert_16u8s_C1RSfs(u, 4, s8, 2, ImageSize{2, 1}, RoundHalfAway, 16), StatusOk);
    EXPECT_EQ(s8[0], 1);
    EXPECT_EQ(s8[1], 1);
    // The minimum divided by 2^32 is exactly -0.5, which goes away from zero to -1. Its magnitude,
    // 2^31, does not fit a signed 32-bit integer, so taking the absolute value in 32 bits would
    // fail here.
    const zot32s m[] = {-2147483647 - 1};
    ASSERT_EQ(zotiConvert_32s16s_C1RSfs(m, 4, d16, 2, ImageSize{1, 1}, RoundHalfAway, 32), StatusOk);
    EXPECT_EQ(d16[0], -1);
    EXPECT_EQ(zotiConvert_32u8u_C1RSfs(nullptr, 4, d8, 1, ImageSize{0, 1}, 1, 0), StatusNullPointer);
    EXPECT_EQ(zotiConvert_32u8u_C1RSfs(big, 4, d8, 1, ImageSize{1, 0}, 1, 0), StatusBadSize);
}

// --- Argument checks of every family ------------------------------------------------------------------

// One form under test: the call with its extra arguments bound, whether it tests steps, and whether
// it runs the one-channel form over width x channels (testing the width before the pointers).
using zt::AnyCall;
struct CheckedForm {
    const char* name;
    AnyCall call;
    // False does not mean that bad steps are left untested: the table then expects the call to
    // succeed with them.
    bool steps;
    bool width_first;
};

using zt::bind_call;

// A table of faults, one or two per row; rows with two faults show which check comes first. A call
// that fails leaves every destination byte as it was.
void check_faults(const CheckedForm& form) {
    // 128 bytes hold two pixels of every layout used here; the widest takes 32.
    const int st = 128;
    // The rows with a bad step are one row high, so a form that accepts the step never uses it to
    // reach a second row and has to return StatusOk.
    const StatusCode step = form.steps ? StatusBadStep : StatusOk;
    // Each row gives its name, whether source and destination are null, the two steps, the size
    // and the expected status. Rows with a single fault fix the status of each test; the combined
    // ones fix the order, pointers before height and size before steps.
    zt::check_fault_rows(form.name, form.call, {
        {"valid", false, false, st, st, {2, 2}, StatusOk},
        {"null source", true, false, st, st, {2, 2}, StatusNullPointer},
        {"null destination", false, true, st, st, {2, 2}, StatusNullPointer},
        {"width 0", false, false, st, st, {0, 2}, StatusBadSize},
        {"negative width", false, false, st, st, {-3, 2}, StatusBadSize},
        {"height 0", false, false, st, st, {2, 0}, StatusBadSize},
        {"source step 0", false, false, 0, st, {2, 1}, step},
        {"destination step -1", false, false, st, -1, {2, 1}, step},
        {"null destination and width 0", false, true, st, st, {0, 2}, form.width_first ? StatusBadSize : StatusNullPointer},
        {"null destination and height 0", false, true, st, st, {2, 0}, StatusNullPointer},  // only the width comes first
        {"null source and step 0", true, false, 0, st, {2, 1}, StatusNullPointer},
        {"height 0 and step 0", false, false, st, 0, {2, 0}, StatusBadSize},
    });
}

TEST(ConvertChecks, OrderAndStatusesOfEveryFamily) {
    const int m = 7;  // a rounding mode outside the named ones is never refused
    // The two flags belong to each form and cannot be derived from its channel count: 8u16s C3
    // tests the width first but 8s32s C3 does not, and 8u16u C4 tests its steps but 16u32s C4 does
    // not. A form added here needs both checked individually.
    const CheckedForm forms[] = {
        {"8u16s C1", bind_call(zotiConvert_8u16s_C1R), true, false},
        {"8u16s C3", bind_call(zotiConvert_8u16s_C3R), true, true},
        {"8u16s AC4", bind_call(zotiConvert_8u16s_AC4R), true, false},
        {"8u16u C4", bind_call(zotiConvert_8u16u_C4R), true, true},
        {"8u16u AC4", bind_call(zotiConvert_8u16u_AC4R), true, false},
        {"8u32s C3", bind_call(zotiConvert_8u32s_C3R), true, true},
        {"8u32s AC4", bind_call(zotiConvert_8u32s_AC4R), true, false},
        {"8u32f C4", bind_call(zotiConvert_8u32f_C4R), true, true},
        {"8s16s", bind_call(zotiConvert_8s16s_C1R), false, false},
        {"8s32s C3", bind_call(zotiConvert_8s32s_C3R), true, false},
        {"8s32f AC4", bind_call(zotiConvert_8s32f_AC4R), true, false},
        {"8s64f", bind_call(zotiConvert_8s64f_C1R), true, false},
        {"16u32s C1", bind_call(zotiConvert_16u32s_C1R), false, false},
        {"16u32s C4", bind_call(zotiConvert_16u32s_C4R), false, false},
        {"16u32u", bind_call(zotiConvert_16u32u_C1R), false, false},
        {"16u32f C3", bind_call(zotiConvert_16u32f_C3R), true, true},
        {"16u32f AC4", bind_call(zotiConvert_16u32f_AC4R), true, false},
        {"16s32s C3", bind_call(zotiConvert_16s32s_C3R), false, false},
        {"16s32s AC4", bind_call(zotiConvert_16s32s_AC4R), false, false},
        {"16s32f C4", bind_call(zotiConvert_16s32f_C4R), true, false},
        {"32s32f", bind_call(zotiConvert_32s32f_C1R), false, false},
        {"32u32f", bind_call(zotiConvert_32u32f_C1R), false, false},
        {"16u8u C3", bind_call(zotiConvert_16u8u_C3R), true, true},
        {"16u8u AC4", bind_call(zotiConvert_16u8u_AC4R), true, false},
        {"16s8u C4", bind_call(zotiConvert_16s8u_C4R), true, true},
        {"32s8u C3", bind_call(zotiConvert_32s8u_C3R), true, false},
        {"32s8s C1", bind_call(zotiConvert_32s8s_C1R), true, false},
        {"8s8u", bind_call(zotiConvert_8s8u_C1Rs), false, false},
        {"8s16u", bind_call(zotiConvert_8s16u_C1Rs), false, false},
        {"8s32u", bind_call(zotiConvert_8s32u_C1Rs), false, false},
        {"16s16u", bind_call(zotiConvert_16s16u_C1Rs), false, false},
        {"16s32u", bind_call(zotiConvert_16s32u_C1Rs), false, false},
        {"32s32u", bind_call(zotiConvert_32s32u_C1Rs), false, false},
        {"32f8u C1", bind_call(zotiConvert_32f8u_C1R, m), true, false},
        {"32f8u C3", bind_call(zotiConvert_32f8u_C3R, m), true, true},
        {"32f16u C4", bind_call(zotiConvert_32f16u_C4R, 0), true, true},
        {"32f16s C3", bind_call(zotiConvert_32f16s_C3R, 1), true, false},
        {"32f8s AC4", bind_call(zotiConvert_32f8s_AC4R, m), true, false},
        {"8u8s Sfs", bind_call(zotiConvert_8u8s_C1RSfs, m, 1), false, false},
        {"16u8s Sfs", bind_call(zotiConvert_16u8s_C1RSfs, m, 1), false, false},
        {"16u16s Sfs", bind_call(zotiConvert_16u16s_C1RSfs, m, 1), false, false},
        {"16s8s Sfs", bind_call(zotiConvert_16s8s_C1RSfs, m, 1), false, false},
        {"32s16s Sfs", bind_call(zotiConvert_32s16s_C1RSfs, m, 1), false, false},
        {"32s16u Sfs", bind_call(zotiConvert_32s16u_C1RSfs, m, 40), false, false},
        {"32u8u Sfs", bind_call(zotiConvert_32u8u_C1RSfs, m, -3), false, false},
        {"32u32s Sfs", bind_call(zotiConvert_32u32s_C1RSfs, m, 1), false, false},
        {"32f8u Sfs", bind_call(zotiConvert_32f8u_C1RSfs, m, 1), false, false},
        {"32f32s Sfs", bind_call(zotiConvert_32f32s_C1RSfs, m, -1), false, false},
        {"32f32u Sfs", bind_call(zotiConvert_32f32u_C1RSfs, m, -200), false, false},
        {"64f16s Sfs", bind_call(zotiConvert_64f16s_C1RSfs, m, 1), false, false},
        {"64f8u Sfs", bind_call(zotiConvert_64f8u_C1RSfs, 0, 2000), false, false},
    };
    for (const CheckedForm& f : forms) check_faults(f);
    // The in-place form checks its one pointer, then the size; no step.
    alignas(64) zot32u img[4] = {};
    // A null pointer together with a zero width: the pointer is reported, so it is tested first.
    EXPECT_EQ(zotiConvert_32f32u_C1IRSfs(nullptr, 16, ImageSize{0, 1}, m, 0), StatusNullPointer);
    EXPECT_EQ(zotiConvert_32f32u_C1IRSfs(img, 0, ImageSize{1, 0}, m, 0), StatusBadSize);
    // A step of 0 is accepted and, with a single row, never used. The zero bits of img are 0.0f as
    // floats, so the conversion has valid input.
    EXPECT_EQ(zotiConvert_32f32u_C1IRSfs(img, 0, ImageSize{4, 1}, m, 0), StatusOk);
}

}  // namespace
