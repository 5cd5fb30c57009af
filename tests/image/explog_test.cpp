// Exponential and logarithm of images against references in long double, what the name-driven
// harness (tests/names/elementwise_test.cpp) does not do for them: every integer input of 8u (and
// of 16u for the scale factors where results change) over a wide range of scale factors, every
// 16s input at scale factors of every class and far beyond the double range; the tabulated
// values of the rule; the 32f special values, and the warnings of zero, negative, overflowing and
// underflowing inputs with which row's warning is returned.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using ld = long double;

// --- References --------------------------------------------------------------------------------

// min(hi, floor(e^x 2^-sf + 1/2)), e^x 2^-sf >= 0.
i64 ref_exp(i64 x, i64 sf, i64 hi) {
    const ld t = ld(x) * 1.4426950408889634073599L - ld(sf);  // log2 of e^x 2^-sf
    if (t > 20) return hi;
    if (t < -3) return 0;
    const ld v = x <= 11000 && sf <= 16000 && sf >= -16000 ? std::ldexp(std::exp(ld(x)), int(-sf))
                                                              : std::exp(ld(x) - ld(sf) * 0.6931471805599453094172L);
    const ld r = std::floor(v + 0.5L);
    return r >= ld(hi) ? hi : i64(r);
}

// round(ln x 2^-sf) saturated to [lo, hi]; x <= 0 gives `none`.
i64 ref_ln(i64 x, i64 sf, i64 hi, i64 none) {
    if (x <= 0) return none;
    const ld v = std::ldexp(std::log(ld(x)), int(std::clamp<i64>(-sf, -100000, 100000)));
    if (v >= ld(hi)) return hi;
    return i64(std::nearbyint(v));
}

// --- Calls -------------------------------------------------------------------------------------

template <class T>
using FnR = StatusCode (*)(const T*, int, T*, int, ImageSize, int);
template <class T>
using FnI = StatusCode (*)(T*, int, ImageSize, int);

// The exported forms of one integer type and function: C1 and C3, out of place and in place.
template <class T>
struct Forms {
    FnR<T> r1, r3;
    FnI<T> i1, i3;
};

const Forms<zot8u> kExp8u{zotiExp_8u_C1RSfs, zotiExp_8u_C3RSfs, zotiExp_8u_C1IRSfs, zotiExp_8u_C3IRSfs};
const Forms<zot16u> kExp16u{zotiExp_16u_C1RSfs, zotiExp_16u_C3RSfs, zotiExp_16u_C1IRSfs, zotiExp_16u_C3IRSfs};
const Forms<zot16s> kExp16s{zotiExp_16s_C1RSfs, zotiExp_16s_C3RSfs, zotiExp_16s_C1IRSfs, zotiExp_16s_C3IRSfs};
const Forms<zot8u> kLn8u{zotiLn_8u_C1RSfs, zotiLn_8u_C3RSfs, zotiLn_8u_C1IRSfs, zotiLn_8u_C3IRSfs};
const Forms<zot16u> kLn16u{zotiLn_16u_C1RSfs, zotiLn_16u_C3RSfs, zotiLn_16u_C1IRSfs, zotiLn_16u_C3IRSfs};
const Forms<zot16s> kLn16s{zotiLn_16s_C1RSfs, zotiLn_16s_C3RSfs, zotiLn_16s_C1IRSfs, zotiLn_16s_C3IRSfs};

// Results of the C1 out-of-place form on a one-row image of the given values.
template <class T>
std::vector<T> run_row(FnR<T> f, const std::vector<T>& in, int sf, StatusCode* st = nullptr) {
    std::vector<T> out(in.size());
    const int bytes = int(in.size() * sizeof(T));
    const StatusCode s = f(in.data(), bytes, out.data(), bytes, {int(in.size()), 1}, sf);
    if (st) *st = s;
    return out;
}

template <class T>
std::vector<T> every_value() {
    std::vector<T> v;
    for (i64 x = std::numeric_limits<T>::min(); x <= std::numeric_limits<T>::max(); ++x) v.push_back(T(x));
    return v;
}

// --- Every input, every scale factor -----------------------------------------------------------

TEST(ExpLn, Exp8uEveryInputEveryScale) {
    const auto in = every_value<zot8u>();
    std::vector<int> sfs;
    for (int sf = -12; sf <= 400; ++sf) sfs.push_back(sf);
    for (int sf : {1000, 5000, 100000, INT_MAX, INT_MIN, -100000}) sfs.push_back(sf);
    for (int sf : sfs) {
        const auto out = run_row(kExp8u.r1, in, sf);
        for (int x = 0; x < 256; ++x) ASSERT_EQ(out[x], ref_exp(x, sf, 255)) << "x " << x << " sf " << sf;
    }
}

TEST(ExpLn, Exp16uEveryInputManyScales) {
    const auto in = every_value<zot16u>();
    std::vector<int> sfs;
    for (int sf = -20; sf <= 60; ++sf) sfs.push_back(sf);
    for (int sf : {700, 1000, 1023, 1100, 15000, 94525, 94530, 94540, 94560, 1 << 20, INT_MAX, INT_MIN})
        sfs.push_back(sf);
    for (int sf : sfs) {
        const auto out = run_row(kExp16u.r1, in, sf);
        for (int x = 0; x < 65536; ++x)
            ASSERT_EQ(out[x], ref_exp(x, sf, 65535)) << "x " << x << " sf " << sf;
    }
}

TEST(ExpLn, Ln8uEveryInputEveryScale) {
    const auto in = every_value<zot8u>();
    for (int sf : {-1000, -60, -41, -40, -39, 39, 40, 41, 60, INT_MIN, INT_MAX})
        ASSERT_EQ(run_row(kLn8u.r1, in, sf), run_row(kLn8u.r1, in, sf < 0 ? -40 : 40)) << sf;
    for (int sf = -45; sf <= 45; ++sf) {
        StatusCode st;
        const auto out = run_row(kLn8u.r1, in, sf, &st);
        EXPECT_EQ(st, StatusLnZero);
        for (int x = 0; x < 256; ++x) ASSERT_EQ(out[x], ref_ln(x, sf, 255, 0)) << "x " << x << " sf " << sf;
    }
}

// Correctly rounded at every scale factor, including the ones computed in single precision
// elsewhere; the rounding mode of the caller does not matter.
TEST(ExpLn, Ln16uEveryInputEveryScale) {
    const auto in = every_value<zot16u>();
    for (int sf = -22; sf <= 8; ++sf) {
        StatusCode st;
        const auto out = run_row(kLn16u.r1, in, sf, &st);
        EXPECT_EQ(st, StatusLnZero);
        for (int x = 0; x < 65536; ++x)
            ASSERT_EQ(out[x], ref_ln(x, sf, 65535, 0)) << "x " << x << " sf " << sf;
    }
    const unsigned int csr = _mm_getcsr();
    for (unsigned mode : {0x2000u, 0x4000u, 0x6000u})  // down, up, toward zero
        for (int sf : {-16, -14, -13, -12, -10, -9, -8, -6, -2, 0}) {
            _mm_setcsr((csr & ~0x6000u) | mode);
            const auto out = run_row(kLn16u.r1, in, sf);
            _mm_setcsr(csr);
            for (int x = 0; x < 65536; ++x)
                ASSERT_EQ(out[x], ref_ln(x, sf, 65535, 0)) << "x " << x << " sf " << sf << " mode " << mode;
        }
}

TEST(ExpLn, Sixteen16sEveryInput) {
    const auto in = every_value<zot16s>();
    // Factors far beyond the double range of 2^-sf: e^x 2^-sf still saturates or rounds by its size.
    for (int sf : {-17, -16, -3, 0, 1, 5, 16, 17, 30, -1100, 1100, 47270, -47280, INT_MIN, INT_MAX}) {
        const auto e = run_row(kExp16s.r1, in, sf);
        const auto l = run_row(kLn16s.r1, in, sf);
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(e[i], ref_exp(in[i], sf, 32767)) << in[i] << " sf " << sf;
            ASSERT_EQ(l[i], ref_ln(in[i], sf, 32767, -32768)) << in[i] << " sf " << sf;
        }
    }
}

// --- Values of the rule ------------------------------------------------------------------------

struct Case {
    int sf;
    int x;
    int want;
};

TEST(ExpLn, TabulatedValues) {
    const Case exp8[] = {{0, 0, 1},    {0, 1, 3},     {0, 2, 7},    {0, 5, 148},   {0, 6, 255},  {0, 200, 255},
                         {1, 0, 1},    {1, 1, 1},     {8, 10, 86},  {8, 11, 234},  {8, 12, 255}, {9, 11, 117},
                         {-7, 0, 128}, {-7, 1, 255},  {-8, 0, 255}, {20, 13, 0},   {20, 14, 1},  {20, 19, 170},
                         {20, 20, 255}};
    const Case exp16[] = {{0, 0, 1},        {0, 10, 22026},  {0, 11, 59874},  {0, 12, 65535}, {-15, 0, 32768},
                          {-15, 1, 65535},  {-16, 0, 65535}, {16, 10, 0},     {16, 11, 1},    {16, 22, 54701},
                          {16, 23, 65535},  {17, 22, 27351}, {17, 23, 65535}};
    const Case ln16[] = {{0, 1, 0},       {0, 2, 1},        {0, 4, 1},       {0, 5, 2},      {0, 1808, 7},
                         {0, 1809, 8},    {0, 65535, 11},   {-1, 10, 5},     {-1, 43, 8},    {-1, 71, 9},
                         {-1, 115, 9},    {-1, 116, 10},    {-1, 65535, 22}, {-2, 2, 3},     {-2, 3, 4},
                         {-2, 40000, 42}, {-2, 65535, 44},  {-15, 7, 63764}, {-15, 8, 65535}, {-16, 2, 45426},
                         {-20, 2, 65535}, {-20, 1, 0},      {4, 2980, 0},    {4, 2981, 1},   {5, 65535, 0}};
    const Case ln8[] = {{-2, 17, 11}, {-2, 18, 12}, {-3, 2, 6}, {-3, 255, 44}, {1, 2, 0}, {1, 3, 1}, {1, 149, 3}};
    for (const Case& c : exp8)
        EXPECT_EQ(run_row(kExp8u.r1, {zot8u(c.x)}, c.sf)[0], c.want) << c.sf << " " << c.x;
    for (const Case& c : exp16)
        EXPECT_EQ(run_row(kExp16u.r1, {zot16u(c.x)}, c.sf)[0], c.want) << c.sf << " " << c.x;
    for (const Case& c : ln16)
        EXPECT_EQ(run_row(kLn16u.r1, {zot16u(c.x)}, c.sf)[0], c.want) << c.sf << " " << c.x;
    for (const Case& c : ln8) EXPECT_EQ(run_row(kLn8u.r1, {zot8u(c.x)}, c.sf)[0], c.want) << c.sf << " " << c.x;
    // 40000 wherever it stands, also as the last value of a row of five.
    for (int pos = 0; pos < 5; ++pos) {
        std::vector<zot16u> v(5, 2);
        v[pos] = 40000;
        EXPECT_EQ(run_row(kLn16u.r1, v, -2)[pos], 42) << pos;
    }
    const Case exp16s[] = {{0, -1, 0}, {0, 0, 1}, {0, 10, 22026}, {0, 11, 32767}};
    for (const Case& c : exp16s)
        EXPECT_EQ(run_row(kExp16s.r1, {zot16s(c.x)}, c.sf)[0], c.want) << c.sf << " " << c.x;
    StatusCode st;
    EXPECT_EQ(run_row(kLn16s.r1, {zot16s(-5)}, 0, &st)[0], -32768);
    EXPECT_EQ(st, StatusLnNegative);
    EXPECT_EQ(run_row(kLn16s.r1, {zot16s(0)}, 0, &st)[0], -32768);
    EXPECT_EQ(st, StatusLnZero);
    EXPECT_EQ(run_row(kLn16s.r1, {zot16s(1)}, 0, &st)[0], 0);
    EXPECT_EQ(st, StatusOk);
}

// --- 32f -------------------------------------------------------------------------------------

using F32R = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize);
using F32I = StatusCode (*)(zot32f*, int, ImageSize);

struct F32Forms {
    F32R r1, r3;
    F32I i1, i3;
};
const F32Forms kExp32f{zotiExp_32f_C1R, zotiExp_32f_C3R, zotiExp_32f_C1IR, zotiExp_32f_C3IR};
const F32Forms kLn32f{zotiLn_32f_C1R, zotiLn_32f_C3R, zotiLn_32f_C1IR, zotiLn_32f_C3IR};

// Rows of values through every 32f form of one function: the results and the statuses agree.
std::vector<zot32f> run_f32(const F32Forms& f, const std::vector<std::vector<zot32f>>& rows, StatusCode* st,
                            zt::Layout layout = {}) {
    const int h = int(rows.size()), n = int(rows[0].size());
    std::vector<zot32f> first;
    for (int form = 0; form < 4; ++form) {
        const int ch = form % 2 ? 3 : 1;
        if (n % ch) continue;
        const int w = n / ch;
        zt::Image<zot32f> src(w, h, ch, layout), dst(w, h, ch, layout);
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < n; ++i) src.row(y)[i] = rows[y][i];
        StatusCode s;
        if (form < 2) s = (ch == 1 ? f.r1 : f.r3)(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h});
        else s = (ch == 1 ? f.i1 : f.i3)(src.ptr(), src.step(), {w, h});
        const auto out = form < 2 ? dst.pixels() : src.pixels();
        if (form == 0) {
            first = out;
            *st = s;
        } else {
            EXPECT_EQ(s, *st) << form;
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_TRUE(out[i] == first[i] || (std::isnan(out[i]) && std::isnan(first[i]))) << form << " " << i;
        }
    }
    return first;
}

// 8u images of several padded rows: the zero warning comes from the inputs alone, not from
// results of zero (ln 1 = 0, written over the source in place), and a zero in the last element of
// the last row reports it. Rows of 37 pixels (37 or 111 elements: whole steps of 32 and a tail);
// every result is ref_ln at scale factor -3 and nothing outside the region is written.
TEST(ExpLn, Ln8uZeroWarningComesFromTheInputs) {
    const int w = 37, h = 3, sf = -3;
    for (int channels : {1, 3})
        for (bool in_place : {false, true})
            for (bool zero : {false, true}) {
                std::vector<zot8u> v(std::size_t(w) * channels * h);
                for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 ? zot8u(1) : zot8u(1 + i * 7 % 255);
                if (zero) v.back() = 0;
                zt::Image<zot8u> src(w, h, channels), dst(w, h, channels);
                src.set_pixels(v);
                const FnR<zot8u> r = channels == 1 ? kLn8u.r1 : kLn8u.r3;
                const FnI<zot8u> ip = channels == 1 ? kLn8u.i1 : kLn8u.i3;
                const StatusCode st = in_place ? ip(src.ptr(), src.step(), {w, h}, sf)
                                               : r(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, sf);
                const zt::Image<zot8u>& out = in_place ? src : dst;
                EXPECT_EQ(st, zero ? StatusLnZero : StatusOk) << channels << in_place << zero;
                const auto got = out.pixels();
                for (std::size_t i = 0; i < v.size(); ++i)
                    ASSERT_EQ(got[i], ref_ln(v[i], sf, 255, 0)) << "element " << i << " channels " << channels;
                EXPECT_TRUE(out.guards_intact());
            }
}

// 16u images of three rows of 37 pixels (37 or 111 elements: whole steps of 32 and a tail) of ones
// with one other value at one place: a zero there, and only there, gives the zero warning; an
// image of zeros and ones raises no flag (ln 1 = 0 and every step on it is exact), and a 3 (whose
// logarithm no float holds) raises precision and nothing else, at every place and for every form.
// Flags set before the call stay set. Every result is ref_ln at the scale factor of the case: -4,
// and -10, where the whole steps of both builds take ln x from a table and the flags are set at
// the call's end.
TEST(ExpLn, Ln16uZeroWarningAndPrecisionFlagAtEveryPlace) {
    const int w = 37, h = 3;
    const unsigned csr = _mm_getcsr();
    for (int sf : {-4, -10})
        for (int channels : {1, 3}) {
            const int n = w * channels * h;
            // the first element, lanes of a whole step's two halves, a step's last, the tail, the last
            const std::vector<int> places = {0, 5, 12, 20, 31, 32, w * channels - 1, w * channels + 3, n - 1};
            for (bool in_place : {false, true})
                for (zot16u other : {zot16u(0), zot16u(3)})
                    for (int place : places)
                        for (unsigned before : {0u, 0x04u, 0x20u}) {  // no flag, zero divide, precision
                            std::vector<zot16u> v(std::size_t(n), zot16u(1));
                            v[std::size_t(place)] = other;
                            zt::Image<zot16u> src(w, h, channels), dst(w, h, channels);
                            src.set_pixels(v);
                            const FnR<zot16u> r = channels == 1 ? kLn16u.r1 : kLn16u.r3;
                            const FnI<zot16u> ip = channels == 1 ? kLn16u.i1 : kLn16u.i3;
                            _mm_setcsr((csr & ~0x3Fu) | before);
                            const StatusCode st = in_place ? ip(src.ptr(), src.step(), {w, h}, sf)
                                                           : r(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, sf);
                            const unsigned flags = _mm_getcsr() & 0x3Fu;
                            _mm_setcsr(csr);
                            const std::string where = std::to_string(sf) + " " + std::to_string(channels) + " " +
                                                      std::to_string(in_place) + " " + std::to_string(other) + " " +
                                                      std::to_string(place) + " " + std::to_string(before);
                            EXPECT_EQ(st, other == 0 ? StatusLnZero : StatusOk) << where;
                            EXPECT_EQ(flags, before | (other == 3 ? 0x20u : 0u)) << where;
                            const zt::Image<zot16u>& out = in_place ? src : dst;
                            const auto got = out.pixels();
                            for (std::size_t i = 0; i < v.size(); ++i)
                                ASSERT_EQ(got[i], ref_ln(v[i], sf, 65535, 0)) << where << " element " << i;
                            EXPECT_TRUE(out.guards_intact()) << where;
                        }
        }
}

// A call's flags follow its pixels' values, not where they sit: an image holding one power of two
// raises in whole steps of sixteen (rows of 32) what it raises in a row's last, partial step alone
// (rows of 7), at every scale and in every rounding mode. Whether a power of two raises precision
// is the single-precision series' own matter: at scales -10 to 0, 2^13 and 2^15 do (13 and 15
// times ln 2 in single precision are not single-precision values) and 2, 4, 8 and 16 do not. So the
// check is that both kinds occur: a call that lost the flags of its powers of two (every input 0
// or a power of two, the precision flag then theirs alone) raises none. And the series' steps on a
// power of two are exact or not whatever the rounding mode (an inexact step raises precision in
// every mode; exact ones give every mode the same values), so the flags are the same in all four.
TEST(ExpLn, Ln16uPowersOfTwoRaiseTheSameFlagsInWholeStepsAsInARowsLastStep) {
    const unsigned csr = _mm_getcsr();
    int raised = 0, cases = 0;
    std::map<std::pair<int, int>, unsigned> inMode0;  // (sf, k): the flags rounding to nearest
    for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u})
        for (int sf : {-12, -10, -4, 0, 3})
            for (int k = 1; k < 16; ++k) {
                const zot16u p = zot16u(1u << k);
                unsigned flags[2];
                for (int i = 0; i < 2; ++i) {
                    const int w = i == 0 ? 32 : 7;
                    zt::Image<zot16u> src(w, 2, 1), dst(w, 2, 1);
                    src.set_pixels(std::vector<zot16u>(std::size_t(2 * w), p));
                    _mm_setcsr((csr & ~0x603Fu) | mode);
                    const StatusCode st = kLn16u.r1(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, 2}, sf);
                    flags[i] = _mm_getcsr() & 0x3Fu;
                    _mm_setcsr(csr);
                    const std::string where = std::to_string(p) + " sf " + std::to_string(sf) + " mode " +
                                              std::to_string(mode >> 13) + " width " + std::to_string(w);
                    EXPECT_EQ(st, StatusOk) << where;
                    for (zot16u v : dst.pixels()) ASSERT_EQ(v, ref_ln(p, sf, 65535, 0)) << where;
                    EXPECT_TRUE(dst.guards_intact()) << where;
                }
                EXPECT_EQ(flags[0], flags[1]) << p << " sf " << sf << " mode " << (mode >> 13);
                const std::pair<int, int> key(sf, k);
                if (mode == 0) inMode0[key] = flags[1];
                else EXPECT_EQ(flags[1], inMode0[key]) << p << " sf " << sf << " mode " << (mode >> 13) << " against mode 0";
                raised += flags[1] != 0;
                ++cases;
            }
    EXPECT_GT(raised, 0);
    EXPECT_LT(raised, cases);
}

TEST(ExpLn, Float32ValuesAndSpecials) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<zot32f> xs;
    for (int i = -1200; i <= 1200; ++i) xs.push_back(float(i) / 16.0f);  // -75 ... 75
    StatusCode st;
    auto e = run_f32(kExp32f, {xs}, &st);
    EXPECT_EQ(st, StatusOk);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(e[i] / std::exp(double(xs[i])), 1.0, 1e-6) << xs[i];
    std::vector<zot32f> pos;
    for (int i = 1; i <= 3000; ++i) pos.push_back(float(i) * 0.37f);
    auto l = run_f32(kLn32f, {pos}, &st);
    EXPECT_EQ(st, StatusOk);
    for (size_t i = 0; i < pos.size(); ++i) EXPECT_NEAR(l[i], std::log(double(pos[i])), 1e-6 * 9) << pos[i];

    e = run_f32(kExp32f, {{0.0f, inf, -inf, nan, 89.0f, -110.0f}}, &st);
    EXPECT_EQ(e[0], 1.0f);
    EXPECT_EQ(e[1], inf);
    EXPECT_EQ(e[2], 0.0f);
    EXPECT_TRUE(std::isnan(e[3]));
    EXPECT_EQ(e[4], inf);
    EXPECT_EQ(e[5], 0.0f);
    EXPECT_GT(st, 0);
    l = run_f32(kLn32f, {{1.0f, 0.0f, -1.0f, inf, -inf, nan}}, &st);
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_EQ(l[1], -inf);
    EXPECT_TRUE(std::isnan(l[2]));
    EXPECT_EQ(l[3], inf);
    EXPECT_TRUE(std::isnan(l[4]));
    EXPECT_TRUE(std::isnan(l[5]));
    EXPECT_GT(st, 0);
}

// The status is the first warning any row reported; later rows are still written.
TEST(ExpLn, FirstRowWarningWins) {
    const std::vector<zot32f> ok(6, 1.0f), ovf{1, 1, 1, 100.0f, 1, 1}, unf{1, -120.0f, 1, 1, 1, 1};
    StatusCode st;
    auto e = run_f32(kExp32f, {ok, ovf, unf}, &st);
    EXPECT_EQ(st, StatusResultOverflow);
    EXPECT_EQ(e[12 + 1], 0.0f);
    run_f32(kExp32f, {unf, ok, ovf}, &st);
    EXPECT_EQ(st, StatusResultUnderflow);
    run_f32(kExp32f, {ok, ok, ok}, &st);
    EXPECT_EQ(st, StatusOk);

    const std::vector<zot32f> zero{1, 1, 0.0f, 1, 1, 1}, neg{-2.0f, 1, 1, 1, 1, 1};
    auto l = run_f32(kLn32f, {zero, ok, neg}, &st);
    EXPECT_EQ(st, StatusLnZero);
    EXPECT_TRUE(std::isnan(l[12]));
    run_f32(kLn32f, {ok, neg, zero}, &st);
    EXPECT_EQ(st, StatusLnNegative);

    // 16s: the first non-positive value of the first row that had one.
    for (int form = 0; form < 2; ++form) {
        zt::Image<zot16s> img(6, 3, 1);
        img.fill(5);
        img.at(4, 0) = 0;
        img.at(1, 1) = -3;
        img.at(0, 2) = -1;
        const StatusCode s = form ? zotiLn_16s_C1IRSfs(img.ptr(), img.step(), {6, 3}, 0)
                                 : zotiLn_16s_C1RSfs(img.ptr(), img.step(), img.ptr(), img.step(), {6, 3}, 0);
        EXPECT_EQ(s, StatusLnZero);
        EXPECT_EQ(img.at(0, 2), -32768);
        EXPECT_EQ(img.at(1, 2), 2);
    }
    // 8u and 16u: a zero anywhere reports, every row is written.
    zt::Image<zot16u> img(5, 3, 1);
    img.fill(3);
    img.at(2, 0) = 0;
    EXPECT_EQ(zotiLn_16u_C1IRSfs(img.ptr(), img.step(), {5, 3}, 0), StatusLnZero);
    EXPECT_EQ(img.at(2, 0), 0);
    EXPECT_EQ(img.at(4, 2), 1);
}

// Rows without padding between them report as padded rows do: the first row with a warning
// decides, and in it the last element that warned (rows of 48 elements, whole vectors of 16, and
// rows of 40, whose ends share a vector with the next row's starts if the rows are walked as one
// array). Each expected status follows from that rule: e^100
// overflows (12), e^-120 underflows (17); ln 0 warns 7, ln -2 warns 8. The values agree with
// those of the padded layout.
TEST(ExpLn, FirstRowWarningWinsContiguousRows) {
    const int n = 48;
    const auto row = [](std::initializer_list<std::pair<int, float>> at) {
        std::vector<zot32f> r(n, 0.5f);
        for (const auto& [i, v] : at) r[i] = v;
        return r;
    };
    const zt::Layout tight{0, 0, 1, 0, true, false};
    struct Case {
        const F32Forms* f;
        std::vector<std::vector<zot32f>> rows;
        StatusCode want;
    };
    const Case cases[] = {
        // the first row warns twice: its last warning, not the second row's
        {&kExp32f, {row({{3, 100.0f}, {37, -120.0f}}), row({{20, 100.0f}}), row({})}, StatusResultUnderflow},
        {&kExp32f, {row({{47, 100.0f}}), row({{0, -120.0f}}), row({})}, StatusResultOverflow},
        {&kExp32f, {row({}), row({{1, -120.0f}, {30, 100.0f}}), row({{5, -120.0f}})}, StatusResultOverflow},
        {&kExp32f, {row({}), row({}), row({{47, -120.0f}})}, StatusResultUnderflow},
        {&kExp32f, {row({}), row({}), row({})}, StatusOk},
        {&kLn32f, {row({{2, -2.0f}, {35, 0.0f}}), row({{40, -2.0f}}), row({})}, StatusLnZero},
        {&kLn32f, {row({}), row({{16, 0.0f}, {17, -2.0f}}), row({{0, 0.0f}})}, StatusLnNegative},
    };
    // Rows of 40 elements: the third vector holds the end of a row and the start of the next.
    const auto row40 = [](std::initializer_list<std::pair<int, float>> at) {
        std::vector<zot32f> r(40, 0.5f);
        for (const auto& [i, v] : at) r[i] = v;
        return r;
    };
    const Case shared[] = {
        {&kExp32f, {row40({}), row40({{1, 100.0f}}), row40({})}, StatusResultOverflow},
        {&kExp32f, {row40({{39, -120.0f}}), row40({{1, 100.0f}}), row40({})}, StatusResultUnderflow},
    };
    for (const Case& c : shared) {
        StatusCode padded, tight_st;
        run_f32(*c.f, c.rows, &padded);
        run_f32(*c.f, c.rows, &tight_st, tight);
        EXPECT_EQ(padded, c.want);
        EXPECT_EQ(tight_st, c.want);
    }
    for (const Case& c : cases) {
        StatusCode padded, tight_st;
        const auto want = run_f32(*c.f, c.rows, &padded);
        const auto got = run_f32(*c.f, c.rows, &tight_st, tight);
        EXPECT_EQ(padded, c.want);
        EXPECT_EQ(tight_st, c.want);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == want[i] || (std::isnan(got[i]) && std::isnan(want[i]))) << i;
    }
}

// The same rule over images of many rows without padding, large enough (12 rows of 1200
// elements) that several rows are walked together: the first row with a warning decides
// wherever it lies, whatever warns in the rows after it, and in that row its last warning. The
// codes are those of the test above (e^100 12, e^-120 17, ln 0 7, ln -2 8); the values agree
// with those of the padded layout.
TEST(ExpLn, FirstRowWarningWinsManyContiguousRows) {
    const int n = 1200, h = 12;
    using At = std::vector<std::tuple<int, int, float>>;  // row, element, value
    const auto image = [](const At& at) {
        std::vector<std::vector<zot32f>> rows(h, std::vector<zot32f>(n, 0.75f));
        for (const auto& [y, i, v] : at) rows[y][i] = v;
        return rows;
    };
    const zt::Layout tight{0, 0, 1, 0, true, false};
    struct Case {
        const F32Forms* f;
        At at;
        StatusCode want;
    };
    const Case cases[] = {
        {&kExp32f, {}, StatusOk},
        {&kExp32f, {{0, 0, -120.0f}, {11, 1199, 100.0f}}, StatusResultUnderflow},
        {&kExp32f, {{5, 7, 100.0f}}, StatusResultOverflow},
        {&kExp32f, {{6, 3, 100.0f}, {6, 1100, -120.0f}, {7, 0, 100.0f}, {10, 5, 100.0f}}, StatusResultUnderflow},
        {&kExp32f, {{9, 1199, 100.0f}, {10, 0, -120.0f}}, StatusResultOverflow},
        {&kExp32f, {{11, 1199, -120.0f}}, StatusResultUnderflow},
        {&kLn32f, {{3, 600, -2.0f}, {4, 0, 0.0f}}, StatusLnNegative},
        {&kLn32f, {{8, 10, -2.0f}, {8, 11, 0.0f}, {9, 0, -2.0f}}, StatusLnZero},
    };
    for (const Case& c : cases) {
        StatusCode padded, tight_st;
        const auto want = run_f32(*c.f, image(c.at), &padded);
        const auto got = run_f32(*c.f, image(c.at), &tight_st, tight);
        EXPECT_EQ(padded, c.want);
        EXPECT_EQ(tight_st, c.want);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == want[i] || (std::isnan(got[i]) && std::isnan(want[i]))) << i;
    }
}

}  // namespace
