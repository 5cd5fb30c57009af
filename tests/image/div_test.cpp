// Division of images (zotiDiv), by constants (zotiDivC) and with a rounding mode (zotiDiv_Round),
// with their 64-bit forms: what the name-driven test (tests/names/elementwise_test.cpp) does not
// do for them: every 8u pair at every class and mode, values the rules fix, the float zero
// divisors and special values, the exact reciprocal product in every layout, a zero constant in a
// channel other than the last, and the 64-bit forms on one row at the extreme steps. The reference
// states the rule in int64: the quotient a * 2^-sf / d rounded by the mode from its exact floor
// and remainder, then saturated; a zero divisor gives 0 for a zero dividend and otherwise the
// type's limit by the dividend's sign; 32f quotients and products are formed in double and
// rounded once to float (exact for one operation). (Every width, step, layout and class, the
// warning of a zero divisor in any row, AC4 alpha, the checks in order on both paths of the
// 64-bit forms: there.)
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/forced_cache.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;

// --- Reference -----------------------------------------------------------------------------------

// N / D (D > 0) rounded: 0 toward zero, 1 to nearest with ties to even, 2 ties away from zero.
i64 round_div(i64 n, i64 d, int mode) {
    i64 q = n / d, r = n % d;
    if (r < 0) {  // floor and a remainder in [0, d)
        q -= 1;
        r += d;
    }
    if (r == 0) return q;
    if (mode == 0) return n < 0 ? q + 1 : q;
    if (2 * r < d) return q;
    if (2 * r > d) return q + 1;
    if (mode == 1) return (q % 2 == 0) ? q : q + 1;
    return n < 0 ? q : q + 1;
}

template <class T>
T sat(i64 v) {
    const i64 lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return T(v < lo ? lo : v > hi ? hi : v);
}

// round(a * 2^-sf / d) saturated to T. Beyond |sf| = 40 the magnitude of every non-zero quotient
// of 16-bit operands is below 2^-24 or above 2^24, so the result is that of sf = +-40.
template <class T>
T ref_div(i64 a, i64 d, int sf, int mode = 1) {
    if (d == 0) return a == 0 ? T(0) : a > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    sf = sf > 40 ? 40 : sf < -40 ? -40 : sf;
    i64 n = a, den = d;
    if (sf < 0) n = a * (i64(1) << -sf);
    else den = d * (i64(1) << sf);
    if (den < 0) {
        n = -n;
        den = -den;
    }
    return sat<T>(round_div(n, den, mode));
}

// The layouts of the 32f tests: C1, C3, C4, AC4.
constexpr int kLayouts = 4;
constexpr int kCh[kLayouts] = {1, 3, 4, 4};
constexpr bool kAc4[kLayouts] = {false, false, false, true};
constexpr const char* kLayoutName[kLayouts] = {"C1", "C3", "C4", "AC4"};

template <class T>
using Img = zt::Image<T>;

// --- Every rounding mode and scale-factor class of the 8u pairs, exhaustively ---------------------

TEST(Div, Exhaustive8uPairsEveryClassAndMode) {
    // Row a, column d: every (divisor, dividend) pair once.
    Img<zot8u> dv(256, 256), dd(256, 256), out(256, 256);
    for (int a = 0; a < 256; ++a)
        for (int d = 0; d < 256; ++d) {
            dv.at(d, a) = zot8u(d);
            dd.at(d, a) = zot8u(a);
        }
    const ImageSize r{256, 256};
    for (int sf : {std::numeric_limits<int>::min(), -17, -16, -15, -9, -8, -1, 0, 1, 2, 7, 8, 9, 10, 31,
                   std::numeric_limits<int>::max()}) {
        for (int mode = -1; mode <= 2; ++mode) {  // -1: zotiDiv
            out.fill(0x5A);
            const StatusCode st = mode < 0 ? zotiDiv_8u_C1RSfs(dv.ptr(), dv.step(), dd.ptr(), dd.step(), out.ptr(), out.step(), r, sf)
                                           : zotiDiv_Round_8u_C1RSfs(dv.ptr(), dv.step(), dd.ptr(), dd.step(), out.ptr(),
                                                                     out.step(), r, mode, sf);
            ASSERT_EQ(st, StatusDivByZeroWarning) << sf << " " << mode;
            int bad = 0;
            for (int a = 0; a < 256; ++a)
                for (int d = 0; d < 256; ++d)
                    if (out.at(d, a) != ref_div<zot8u>(a, d, sf, mode < 0 ? 1 : mode) && bad++ < 5)
                        ADD_FAILURE() << "sf " << sf << " mode " << mode << ": " << a << " / " << d << " gives "
                                      << int(out.at(d, a));
            EXPECT_TRUE(out.guards_intact());
        }
    }
}

// --- Values the rules fix, one line each --------------------------------------------------------

TEST(Div, FixedCases) {
    struct Case {
        int type;  // 0 8u, 1 16u, 2 16s
        int a, d, sf, mode, want;
    };
    const Case cases[] = {
        {0, 7, 2, 0, 0, 3},      {0, 7, 2, 0, 1, 4},          {0, 7, 2, 0, 2, 4},     {0, 5, 2, 0, 0, 2},
        {0, 5, 2, 0, 1, 2},      {0, 5, 2, 0, 2, 3},          {0, 1, 3, 0, 2, 0},     {0, 9, 0, 0, 0, 255},
        {0, 0, 0, 5, 1, 0},      {0, 255, 255, -16, 1, 255},  {0, 200, 1, 9, 2, 0},   {1, 1, 2, 0, 1, 0},
        {1, 3, 2, 0, 1, 2},      {1, 65535, 1, 0, 1, 65535},  {1, 49153, 32769, 0, 1, 1},
        {1, 7, 0, 17, 1, 65535}, {1, 9, 1000, -32, 1, 65535}, {1, 1, 65535, -31, 1, 32769},
        {1, 65535, 65535, 16, 2, 0}, {1, 65535, 1, 16, 2, 1}, {1, 65535, 1, 16, 0, 0},
        {2, -5, 3, -31, 1, -32768}, {2, -5, -3, -31, 1, 32767}, {2, 5, 0, -31, 1, 32767},
        {2, 0, -7, -31, 1, 0},   {2, 100, 0, 17, 1, 32767},   {2, -100, 0, 17, 1, -32768}, {2, 100, 3, 17, 1, 0},
        {2, -32768, -1, 0, 1, 32767}, {2, -32768, -1, 16, 2, 1}, {2, -32768, -1, 16, 1, 0},
        {2, -7, 2, 0, 0, -3},    {2, -7, 2, 0, 1, -4},        {2, -5, 2, 0, 1, -2},   {2, -5, 2, 0, 2, -3},
    };
    for (const Case& c : cases) {
        const ImageSize one{1, 1};
        int got = 0;
        if (c.type == 0) {
            const zot8u d = zot8u(c.d), a = zot8u(c.a);
            zot8u o = 0;
            ASSERT_GE(zotiDiv_Round_8u_C1RSfs(&d, 1, &a, 1, &o, 1, one, c.mode, c.sf), 0);
            got = o;
        } else if (c.type == 1) {
            const zot16u d = zot16u(c.d), a = zot16u(c.a);
            zot16u o = 0;
            ASSERT_GE(zotiDiv_Round_16u_C1RSfs(&d, 2, &a, 2, &o, 2, one, c.mode, c.sf), 0);
            got = o;
        } else {
            const zot16s d = zot16s(c.d), a = zot16s(c.a);
            zot16s o = 0;
            ASSERT_GE(zotiDiv_Round_16s_C1RSfs(&d, 2, &a, 2, &o, 2, one, c.mode, c.sf), 0);
            got = o;
        }
        EXPECT_EQ(got, c.want) << "type " << c.type << ": " << c.a << " / " << c.d << " sf " << c.sf << " mode "
                               << c.mode;
    }
}

// --- Exact quotients raise no precision flag ------------------------------------------------------

// Rows of 45 elements (whole steps and a part) whose quotients a * 2^-sf / d are all integers: the
// dividend is k d 2^sf (sf >= 0) or k d (sf < 0), k from -4 to 4 (0 to 8 unsigned), d from 1 to 7
// in magnitude, and every fifth divisor is zero with a dividend of -1000, 0 or 1000 (0, 100
// or 200 unsigned): the limit by the dividend's sign, or 0. Nothing is rounded, so no mode raises
// the precision flag, zero divisors included.
template <class T, class F>
void exact_quotients_flags(F div, const char* what) {
    constexpr int w = 45;
    const bool sgn = std::numeric_limits<T>::is_signed;
    for (int sf : {-5, -1, 0, 2}) {
        Img<T> dv(w, 1), dd(w, 1), out(w, 1);
        for (int x = 0; x < w; ++x) {
            const i64 d = x % 5 == 0 ? 0 : sgn && x % 2 ? -(x % 7 + 1) : x % 7 + 1;
            const i64 k = (x * 5) % 9 - (sgn ? 4 : 0);
            const i64 at_zero = sgn ? (x % 3 - 1) * 1000 : x % 3 * 100;
            dv.at(x, 0) = T(d);
            dd.at(x, 0) = T(d == 0 ? at_zero : k * d * (sf > 0 ? i64(1) << sf : 1));
        }
        for (int mode = 0; mode <= 2; ++mode) {
            const unsigned csr = _mm_getcsr();
            _mm_setcsr(csr & ~0x3Fu);
            const StatusCode st = div(dv.ptr(), dv.step(), dd.ptr(), dd.step(), out.ptr(), out.step(), ImageSize{w, 1}, mode, sf);
            const unsigned flags = _mm_getcsr() & 0x3Fu;
            _mm_setcsr(csr);
            ASSERT_EQ(st, StatusDivByZeroWarning) << what;
            EXPECT_EQ(flags & 0x20u, 0u) << what << " sf " << sf << " mode " << mode;
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out.at(x, 0), ref_div<T>(dd.at(x, 0), dv.at(x, 0), sf, mode))
                    << what << " sf " << sf << " mode " << mode << ": " << i64(dd.at(x, 0)) << " / " << i64(dv.at(x, 0));
        }
    }
}

TEST(Div, ExactQuotientsRaiseNoPrecisionFlag) {
    exact_quotients_flags<zot8u>(zotiDiv_Round_8u_C1RSfs, "8u");
    exact_quotients_flags<zot16u>(zotiDiv_Round_16u_C1RSfs, "16u");
    exact_quotients_flags<zot16s>(zotiDiv_Round_16s_C1RSfs, "16s");
}

// --- Division by constants ---------------------------------------------------------------------

TEST(DivC, Fixed16uTiesToEven) {
    const zot16u c[3] = {2, 3, 4}, px[3] = {1, 4, 10};
    zot16u o[3];
    ASSERT_EQ(zotiDivC_16u_C3RSfs(px, 6, c, o, 6, {1, 1}, 0), StatusOk);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 1);
    EXPECT_EQ(o[2], 2);
}

// --- Single precision ------------------------------------------------------------------------------

zot32u bits(float f) {
    zot32u u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST(Div32f, QuotientsZeroDivisorsAndLayouts) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float den = std::numeric_limits<float>::denorm_min();
    // Divisors and dividends side by side, every pair.
    const float vals[] = {0.0f, -0.0f, 1.0f, -3.0f, 7.5f, den, -den, inf, -inf, nan, 1e30f, -1e-30f, 3.0f};
    const int n = int(sizeof vals / sizeof vals[0]);
    for (int l = 0; l < kLayouts; ++l) {
        const int ch = kCh[l], cc = kAc4[l] ? 3 : ch, w = (n * n + cc - 1) / cc;
        Img<zot32f> dv(w, 1, ch), dd(w, 1, ch), out(w, 1, ch);
        dv.fill(2.0f);
        dd.fill(2.0f);
        out.fill(-5.0f);
        std::vector<zot32f*> colour;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < ch; ++c)
                if (!(kAc4[l] && c == 3)) colour.push_back(&dv.at(x, 0, c));
        for (int i = 0; i < n * n && i < int(colour.size()); ++i) {
            const std::ptrdiff_t off = colour[i] - dv.ptr();
            dv.ptr()[off] = vals[i % n];
            dd.ptr()[off] = vals[i / n];
        }
        typedef StatusCode (*F)(const zot32f*, int, const zot32f*, int, zot32f*, int, ImageSize);
        const F f[4] = {zotiDiv_32f_C1R, zotiDiv_32f_C3R, zotiDiv_32f_C4R, zotiDiv_32f_AC4R};
        ASSERT_EQ(f[l](dv.ptr(), dv.step(), dd.ptr(), dd.step(), out.ptr(), out.step(), {w, 1}), StatusDivByZeroWarning);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < ch; ++c) {
                const float d = dv.at(x, 0, c), a = dd.at(x, 0, c), o = out.at(x, 0, c);
                if (kAc4[l] && c == 3) {
                    EXPECT_EQ(bits(o), bits(-5.0f));
                } else if (d == 0.0f) {
                    const bool nan_result = a == 0.0f || std::isnan(a);
                    const zot32u want = nan_result ? 0x7FBFFFFFu : (bits(inf) | ((bits(a) ^ bits(d)) & 0x80000000u));
                    EXPECT_EQ(bits(o), want) << a << " / " << d;
                } else {
                    const float e = float(double(a) / double(d));
                    if (std::isnan(e)) EXPECT_TRUE(std::isnan(o)) << a << " / " << d;
                    else EXPECT_EQ(bits(o), bits(e)) << a << " / " << d;
                }
            }
    }
}

// Contiguous images, one run larger than half the reported cache, at every element offset of
// the destination within 32 bytes and in place; zero divisors at the start, the end and between.
TEST(Div32f, LargeRunsAtEveryDestinationOffset) {
    const zt::ForcedCache small_cache(1 << 20);
    auto rng = zt::seeded_rng("div32f streamed");
    const int w = 333, h = 200, n = w * h;
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    std::vector<zot32f> dv(n), dd(n);
    for (int i = 0; i < n; ++i) {
        dv[i] = u(rng);
        dd[i] = u(rng);
    }
    for (int shift = 0; shift < 9; ++shift) {
        std::vector<zot32f> v = dv;
        const bool zeros = shift % 2 == 1;
        if (zeros)
            for (int at : {0, 5, n / 2 + shift, n - 1}) v[at] = 0.0f;
        const bool in_place = shift == 8;
        std::vector<zot32f> buf(n + 16, -5.0f);
        if (in_place) std::copy(dd.begin(), dd.end(), buf.begin() + 3);
        zot32f* out = buf.data() + (in_place ? 3 : shift);
        const StatusCode st = in_place ? zotiDiv_32f_C1IR(v.data(), w * 4, out, w * 4, {w, h})
                                       : zotiDiv_32f_C1R(v.data(), w * 4, dd.data(), w * 4, out, w * 4, {w, h});
        ASSERT_EQ(st, zeros ? StatusDivByZeroWarning : StatusOk) << "base +" << shift;
        for (int i = 0; i < n; ++i) {
            // a / d formed in double and rounded once; a zero divisor gives the infinity of the
            // dividend's sign (the dividends are never zero here)
            const zot32u want = v[i] == 0.0f ? bits(std::copysign(std::numeric_limits<float>::infinity(), dd[i]))
                                             : bits(float(double(dd[i]) / double(v[i])));
            ASSERT_EQ(bits(out[i]), want) << "base +" << shift << ", at " << i;
        }
        const int first = int(out - buf.data());
        for (int i = 0; i < int(buf.size()); ++i) {
            if (i < first || i >= first + n) {
                ASSERT_EQ(bits(buf[i]), bits(-5.0f)) << "guard " << i;
            }
        }
    }
}

TEST(DivC32f, ProductWithTheReciprocalInEveryLayout) {
    auto rng = zt::seeded_rng("divc 32f");
    const float c[4] = {3.0f, -7.0f, 0.1f, 1e-3f};
    typedef StatusCode (*F)(const zot32f*, int, const zot32f*, zot32f*, int, ImageSize);
    const F f[4] = {nullptr, zotiDivC_32f_C3R, zotiDivC_32f_C4R, zotiDivC_32f_AC4R};
    for (int l = 0; l < kLayouts; ++l) {
        const int ch = kCh[l], w = 45;
        Img<zot32f> src(w, 2, ch), out(w, 2, ch);
        src.fill_random(rng, -1e6, 1e6);
        out.fill(9.0f);
        const StatusCode st = l == 0 ? zotiDivC_32f_C1R(src.ptr(), src.step(), c[0], out.ptr(), out.step(), {w, 2})
                                     : f[l](src.ptr(), src.step(), c, out.ptr(), out.step(), {w, 2});
        ASSERT_EQ(st, StatusOk);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < ch; ++k) {
                    const float r = float(1.0 / double(l == 0 ? c[0] : c[k]));
                    const float e = kAc4[l] && k == 3 ? 9.0f : float(double(src.at(x, y, k)) * double(r));
                    ASSERT_EQ(bits(out.at(x, y, k)), bits(e)) << kLayoutName[l] << " channel " << k;
                }
    }
    // A NaN constant is accepted; every result is NaN.
    float v[3] = {1.0f, 0.0f, -2.0f}, o[3];
    ASSERT_EQ(zotiDivC_32f_C1R(v, 12, std::numeric_limits<float>::quiet_NaN(), o, 12, {3, 1}), StatusOk);
    for (float x : o) EXPECT_TRUE(std::isnan(x));
}

// --- Alpha kept --------------------------------------------------------------------------------

// Zero divisors in the alpha channel only: alpha is never divided, so no zero divisor is reported,
// and the destination's alpha keeps its value. Random colour operands (divisors from 1) give
// ref_div's quotients; 37 pixels are two whole 64-byte steps of bytes and a tail of five pixels.
template <class T, class F>
void alpha_zero_divisors(F div, const char* what) {
    auto rng = zt::seeded_rng(what);
    Img<T> dv(37, 3, 4), dd(37, 3, 4), o(37, 3, 4);
    dv.fill_random(rng);
    dd.fill_random(rng);
    o.fill(T(0x5A));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 37; ++x) {
            dv.at(x, y, 3) = 0;
            for (int c = 0; c < 3; ++c)
                if (dv.at(x, y, c) == 0) dv.at(x, y, c) = 1;
        }
    ASSERT_EQ(div(dv.ptr(), dv.step(), dd.ptr(), dd.step(), o.ptr(), o.step(), ImageSize{37, 3}, 1), StatusOk) << what;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 37; ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(o.at(x, y, c), ref_div<T>(dd.at(x, y, c), dv.at(x, y, c), 1)) << what << " " << x << " " << y << " " << c;
            ASSERT_EQ(o.at(x, y, 3), T(0x5A)) << what << " alpha " << x << " " << y;
        }
    EXPECT_TRUE(o.guards_intact());
}

TEST(Div, AlphaZeroDivisorsAreNotReported) {
    alpha_zero_divisors<zot8u>(zotiDiv_8u_AC4RSfs, "div 8u ac4");
    alpha_zero_divisors<zot16u>(zotiDiv_16u_AC4RSfs, "div 16u ac4");
}

// --- 64-bit forms at the extreme steps ------------------------------------------------------------

// One row: steps beyond 31 bits (the piecewise path), the most negative too, give the rule's
// quotients, and a zero divisor there is reported.
TEST(DivL, OneRowAtExtremeSteps) {
    auto rng = zt::seeded_rng("div L");
    Img<zot16s> dv(50, 1, 3), dd(50, 1, 3), o(50, 1, 3);
    dv.fill_random(rng);
    dd.fill_random(rng);
    dv.at(7, 0, 1) = 0;
    dd.at(7, 0, 1) = -9;
    for (zot64s step : {zot64s(1) << 31, zot64s(1) << 40, std::numeric_limits<zot64s>::min(), std::numeric_limits<zot64s>::max()}) {
        o.fill(1);
        ASSERT_EQ(zotiDiv_16s_C3RSfs_L(dv.ptr(), step, dd.ptr(), step, o.ptr(), step, {50, 1}, 2), StatusDivByZeroWarning) << step;
        for (int x = 0; x < 50; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(o.at(x, 0, c), ref_div<zot16s>(dd.at(x, 0, c), dv.at(x, 0, c), 2)) << step << " " << x << " " << c;
        EXPECT_TRUE(o.guards_intact());
    }
    zot8u d[10] = {1, 2, 0, 4, 5, 6, 7, 8, 9, 10}, a[10] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, q[10];
    EXPECT_EQ(zotiDiv_8u_C1RSfs_L(d, 0x7FFFFFFF + zot64s(1), a, 10, q, 10, {10, 1}, 0), StatusDivByZeroWarning);
    EXPECT_EQ(q[2], 255);
    EXPECT_EQ(q[3], 2);  // 2.5 to even
}

// A zero constant in any channel is refused, on both paths of the 64-bit forms, and nothing is
// written. (The name-driven test puts the zero in every channel or the last one.)
TEST(DivCL, ZeroConstantInAnyChannel) {
    Img<zot16u> src(9, 1, 4), o(9, 1, 4);
    o.fill(4);
    const auto before = o.pixels();
    const zot16u first[4] = {0, 5, 1, 1}, middle[4] = {3, 0, 1, 1};
    for (zot64s step : {zot64s(80), zot64s(1) << 36}) {
        for (const zot16u* c : {first, middle}) {
            EXPECT_EQ(zotiDivC_16u_C3RSfs_L(src.ptr(), step, c, o.ptr(), step, {9, 1}, 0), StatusZeroConstant) << step;
            EXPECT_EQ(zotiDivC_16u_C4RSfs_L(src.ptr(), step, c, o.ptr(), step, {9, 1}, 0), StatusZeroConstant) << step;
            EXPECT_EQ(zotiDivC_16u_AC4RSfs_L(src.ptr(), step, c, o.ptr(), step, {9, 1}, 0), StatusZeroConstant) << step;
        }
        EXPECT_EQ(zotiDivC_16u_C4IRSfs(middle, o.ptr(), o.step(), {9, 1}, 0), StatusZeroConstant);
    }
    EXPECT_EQ(o.pixels(), before);
    EXPECT_TRUE(o.guards_intact());
}

}  // namespace
