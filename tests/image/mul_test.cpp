// The multiply families against references in int64 and double, what the name-driven test
// (tests/names/elementwise_test.cpp) does not do for them: every 8u pair and constant at every
// scale factor class and its limits, the class limits by hand, 16-bit constants by hand and the
// identity in place, the normalised products of every 8u pair and of 16u values by hand, the
// products with double constants under each rounding mode and hint by hand (and their checks), the
// single-precision products with NaN and infinity, and the 64-bit forms on their piecewise path
// with extreme steps.
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <xmmintrin.h>

#include "support/forced_cache.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using zt::Image;

// --- References --------------------------------------------------------------------------------

template <class T>
i64 lo_of() { return i64(std::numeric_limits<T>::min()); }
template <class T>
i64 hi_of() { return i64(std::numeric_limits<T>::max()); }
template <class T>
i64 clamp_t(i64 v) { return v < lo_of<T>() ? lo_of<T>() : v > hi_of<T>() ? hi_of<T>() : v; }

// p * 2^-sf rounded to nearest, ties to even, saturated to T; |p| < 2^33.
template <class T>
i64 ref_scaled(i64 p, int sf) {
    if (sf <= 0) {
        if (p == 0) return 0;
        if (sf <= -30) return p > 0 ? hi_of<T>() : lo_of<T>();  // 2^30 exceeds every limit
        return clamp_t<T>(p * (i64(1) << -sf));
    }
    if (sf > 40) return 0;
    const i64 d = i64(1) << sf;
    i64 q = p / d, r = p % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return clamp_t<T>(q);
}

// The scale factors at and around every class limit, and the extremes of int.
const std::vector<int> kSfs = {INT_MIN, -40, -17, -16, -15, -14, -9, -8, -7, -1, 0, 1, 2, 7,
                               15, 16, 17, 29, 30, 31, 32, 33, 34, 40, INT_MAX};

// n values: the first 121 run through the eleven edge values eleven times each (edges[i / 11]),
// the rest are random.
template <class T>
std::vector<T> values_with_edges(std::mt19937_64& rng, std::size_t n) {
    const T edges[] = {T(0), T(1), T(2), T(3), std::numeric_limits<T>::max(), T(std::numeric_limits<T>::max() - 1),
                       std::numeric_limits<T>::min(), T(std::numeric_limits<T>::min() + 1), T(-1), T(181), T(46341)};
    std::vector<T> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i < 121 ? edges[i / 11] : zt::random_value<T>(rng);
    return v;
}

// --- Scaled integer products: every 8u pair at every class -------------------------------------

TEST(MulSfs, EveryEightBitPairAtEveryScaleFactor) {
    Image<zot8u> a(256, 256), b(256, 256), d(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            a.at(x, y) = zot8u(x);
            b.at(x, y) = zot8u(y);
        }
    for (int sf : kSfs) {
        ASSERT_EQ(zotiMul_8u_C1RSfs(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {256, 256}, sf), StatusOk);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(i64(d.at(x, y)), ref_scaled<zot8u>(i64(x) * y, sf)) << x << " * " << y << " sf " << sf;
        ASSERT_TRUE(d.guards_intact());
    }
}

TEST(MulCSfs, EveryEightBitConstantAtEveryScaleFactor) {
    Image<zot8u> s(256, 1), d(256, 1);
    for (int x = 0; x < 256; ++x) s.at(x, 0) = zot8u(x);
    for (int sf : kSfs)
        for (int c = 0; c < 256; ++c) {
            ASSERT_EQ(zotiMulC_8u_C1RSfs(s.ptr(), s.step(), zot8u(c), d.ptr(), d.step(), {256, 1}, sf), StatusOk);
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(i64(d.at(x, 0)), ref_scaled<zot8u>(i64(x) * c, sf)) << x << " * " << c << " sf " << sf;
        }
}

// Hand-worked values at the class limits: v = p / 2^sf with ties to even, then saturation.
TEST(MulSfs, ClassLimitsByHand) {
    struct Case {
        int type;  // 0 8u, 1 16s, 2 16u
        i64 a, b;
        int sf;
        i64 want;
    };
    const Case cases[] = {
        {0, 255, 255, 16, 1},  {0, 181, 181, 16, 0},    {0, 182, 181, 16, 1},     {0, 255, 255, 17, 0},
        {0, 1, 1, -7, 128},    {0, 2, 1, -7, 255},      {0, 1, 1, -8, 255},       {0, 3, 1, 1, 2},
        {0, 5, 1, 1, 2},       {0, 7, 1, 1, 4},         {0, 254, 254, 0, 255},    {1, -32768, -32768, 30, 1},
        {1, -32768, -32768, 31, 0}, {1, -1, 1, -15, -32768}, {1, 1, 1, -15, 32767}, {1, 1, 1, -14, 16384},
        {1, 2, 1, -14, 32767}, {1, -5, 1, 1, -2},       {1, -7, 1, 1, -4},        {1, -3, 1, 1, -2},
        {1, -1, 1, 1, 0},      {2, 46341, 46341, 32, 1}, {2, 46340, 46340, 32, 0}, {2, 65535, 65535, 32, 1},
        {2, 65535, 65535, 33, 0}, {2, 1, 1, -16, 65535}, {2, 1, 1, -15, 32768},   {2, 300, 300, 0, 65535},
    };
    for (const Case& c : cases) {
        i64 got = -99;
        if (c.type == 0) {
            zot8u a = zot8u(c.a), b = zot8u(c.b), d = 0;
            EXPECT_EQ(zotiMul_8u_C1RSfs(&a, 1, &b, 1, &d, 1, {1, 1}, c.sf), StatusOk);
            got = d;
        } else if (c.type == 1) {
            zot16s a = zot16s(c.a), b = zot16s(c.b), d = 0;
            EXPECT_EQ(zotiMul_16s_C1RSfs(&a, 2, &b, 2, &d, 2, {1, 1}, c.sf), StatusOk);
            got = d;
        } else {
            zot16u a = zot16u(c.a), b = zot16u(c.b), d = 0;
            EXPECT_EQ(zotiMul_16u_C1RSfs(&a, 2, &b, 2, &d, 2, {1, 1}, c.sf), StatusOk);
            got = d;
        }
        EXPECT_EQ(got, c.want) << "type " << c.type << ": " << c.a << " * " << c.b << " sf " << c.sf;
    }
}

// 16u products at every rounding factor from 1 to 16: pairs of the edge values, random values and
// powers of two with their neighbours, so that products meet the ties, the carry of the rounding
// into the result's top bit and the first product whose quotient passes 65535 at each factor.
TEST(MulSfs, SixteenBitUnsignedProductsAtEveryRoundingFactor) {
    auto rng = zt::seeded_rng("Mul 16u rounding");
    std::vector<zot16u> v = values_with_edges<zot16u>(rng, 208);
    for (int j = 0; j < 16; ++j)
        for (int e : {-1, 0, 1}) v.push_back(zot16u((1 << j) + e));
    const int n = int(v.size());
    Image<zot16u> a(n, n), b(n, n), d(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            a.at(x, y) = v[std::size_t(x)];
            b.at(x, y) = v[std::size_t(y)];
        }
    for (int sf = 1; sf <= 16; ++sf) {
        ASSERT_EQ(zotiMul_16u_C1RSfs(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {n, n}, sf), StatusOk);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const i64 p = i64(v[std::size_t(x)]) * v[std::size_t(y)];
                ASSERT_EQ(i64(d.at(x, y)), ref_scaled<zot16u>(p, sf))
                    << v[std::size_t(x)] << " * " << v[std::size_t(y)] << " sf " << sf;
            }
        ASSERT_TRUE(d.guards_intact());
    }
}

// --- Products with constants ---------------------------------------------------------------------

TEST(MulCSfs, OneChannelSixteenBitsAndTheIdentityInPlace) {
    auto rng = zt::seeded_rng("MulC 16 C1");
    Image<zot16s> s(50, 3), d(50, 3);
    s.set_pixels(values_with_edges<zot16s>(rng, 150));
    for (zot16s c : {zot16s(-32768), zot16s(-3), zot16s(0), zot16s(1), zot16s(32767)})
        for (int sf : kSfs) {
            ASSERT_EQ(zotiMulC_16s_C1RSfs(s.ptr(), s.step(), c, d.ptr(), d.step(), {50, 3}, sf), StatusOk);
            const auto sv = s.pixels(), got = d.pixels();
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(i64(got[i]), ref_scaled<zot16s>(i64(sv[i]) * c, sf));
        }
    Image<zot16u> u(50, 3), e(50, 3);
    u.set_pixels(values_with_edges<zot16u>(rng, 150));
    for (zot16u c : {zot16u(0), zot16u(1), zot16u(2), zot16u(65535)})
        for (int sf : kSfs) {
            ASSERT_EQ(zotiMulC_16u_C1RSfs(u.ptr(), u.step(), c, e.ptr(), e.step(), {50, 3}, sf), StatusOk);
            const auto sv = u.pixels(), got = e.pixels();
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(i64(got[i]), ref_scaled<zot16u>(i64(sv[i]) * c, sf));
        }
    // Constant 1 with scale factor 0 in place: the image is left as it was, also its guards.
    const auto before = s.pixels();
    EXPECT_EQ(zotiMulC_16s_C1IRSfs(1, s.ptr(), s.step(), {50, 3}, 0), StatusOk);
    EXPECT_EQ(s.pixels(), before);
    EXPECT_TRUE(s.guards_intact());
}

// --- Single precision ---------------------------------------------------------------------------

TEST(MulF, ProductsWithNanAndInfinityInEveryLayout) {
    const float inf = INFINITY, nan = NAN, big = 3.4028235e38f;
    const std::vector<float> av = {inf, 0.0f, big, -2.0f, nan, 1.5f, -0.0f, 1e-30f, 7.0f, -inf, 3.0f, 0.1f};
    const std::vector<float> bv = {0.0f, inf, 2.0f, 3.0f, 1.0f, nan, 5.0f, 1e-30f, -0.5f, -inf, 0.1f, 3.0f};
    // The product of two floats is exact in double; rounding it to float is the single product.
    auto ref = [](float x, float y) { return float(double(x) * double(y)); };
    auto same = [](float g, float w) { return (std::isnan(g) && std::isnan(w)) || std::memcmp(&g, &w, 4) == 0; };
    for (int ch : {1, 3, 4}) {
        for (bool ac4 : {false, true}) {
            if (ac4 && ch != 4) continue;
            const int w = 12 * 5 / ch;  // whole pixels over the value table, repeated
            Image<zot32f> a(w, 2, ch), b(w, 2, ch), d(w, 2, ch);
            std::vector<float> x(std::size_t(w) * 2 * ch), y(x.size());
            for (std::size_t i = 0; i < x.size(); ++i) {
                x[i] = av[i % av.size()];
                y[i] = bv[(i / 3) % bv.size()];
            }
            a.set_pixels(x);
            b.set_pixels(y);
            d.fill(-7.0f);
            StatusCode st;
            if (ch == 1) st = zotiMul_32f_C1R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, 2});
            else if (ch == 3) st = zotiMul_32f_C3R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, 2});
            else if (!ac4) st = zotiMul_32f_C4R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, 2});
            else st = zotiMul_32f_AC4R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, 2});
            ASSERT_EQ(st, StatusOk);
            const auto got = d.pixels();
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(same(got[i], ac4 && i % 4 == 3 ? -7.0f : ref(x[i], y[i]))) << ch << " i " << i << ": " << got[i];
            // A constant: NaN makes every value NaN; 0 times infinity is NaN.
            const float cs[4] = {0.0f, nan, 2.0f, -1.0f};
            if (ch == 1) st = zotiMulC_32f_C1R(a.ptr(), a.step(), 0.0f, d.ptr(), d.step(), {w, 2});
            else if (ch == 3) st = zotiMulC_32f_C3R(a.ptr(), a.step(), cs, d.ptr(), d.step(), {w, 2});
            else if (!ac4) st = zotiMulC_32f_C4R(a.ptr(), a.step(), cs, d.ptr(), d.step(), {w, 2});
            else st = zotiMulC_32f_AC4R(a.ptr(), a.step(), cs, d.ptr(), d.step(), {w, 2});
            ASSERT_EQ(st, StatusOk);
            const auto gc = d.pixels();
            for (std::size_t i = 0; i < gc.size(); ++i)
                ASSERT_TRUE(same(gc[i], ac4 && i % 4 == 3 ? -7.0f : ref(x[i], ch == 1 ? 0.0f : cs[i % ch]))) << ch << " i " << i;
            EXPECT_TRUE(d.guards_intact());
        }
    }
    // In place, AC4: alpha is never written (a signalling NaN stays signalling).
    Image<zot32f> a(3, 1, 4), e(3, 1, 4);
    a.fill(2.0f);
    const std::uint32_t snan = 0x7FA00000u;
    float sn;
    std::memcpy(&sn, &snan, 4);
    e.fill(1.5f);
    for (int x = 0; x < 3; ++x) e.at(x, 0, 3) = sn;
    ASSERT_EQ(zotiMul_32f_AC4IR(a.ptr(), a.step(), e.ptr(), e.step(), {3, 1}), StatusOk);
    const float c3[3] = {2.0f, 2.0f, 2.0f};
    ASSERT_EQ(zotiMulC_32f_AC4IR(c3, e.ptr(), e.step(), {3, 1}), StatusOk);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(e.at(x, 0, 0), 6.0f);
        std::uint32_t bitsv;
        std::memcpy(&bitsv, &e.at(x, 0, 3), 4);
        EXPECT_EQ(bitsv, snan);
    }
}

// Images of more than half the reported cache, read and written, at every element offset of the
// destination within 32 bytes, with padded rows and in place: each product is the double product
// rounded once to float (exact: a float times a float fits a double), NaN where an operand is NaN
// or zero meets infinity, and nothing outside the rows is written.
TEST(MulF, LargeImagesAtEveryDestinationOffset) {
    const zt::ForcedCache small_cache(1 << 20);
    auto rng = zt::seeded_rng("mul32f large");
    const int w = 333, h = 200, pad = 5, step = (w + pad) * 4;
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    std::vector<zot32f> av(std::size_t(w + pad) * h), bv(av.size());
    for (std::size_t i = 0; i < av.size(); ++i) {
        av[i] = u(rng);
        bv[i] = u(rng);
    }
    av[7] = NAN;
    bv[w + 9] = INFINITY;
    av[w + 9] = 0.0f;
    bv[av.size() - pad - 1] = -INFINITY;
    for (int shift = 0; shift < 10; ++shift) {
        const bool in_place = shift == 9;
        std::vector<zot32f> buf(av.size() + 16, -5.0f);
        zot32f* out = buf.data() + (in_place ? 0 : shift);
        if (in_place) std::copy(bv.begin(), bv.end(), out);
        const StatusCode st = in_place ? zotiMul_32f_C1IR(av.data(), step, out, step, {w, h})
                                       : zotiMul_32f_C1R(av.data(), step, bv.data(), step, out, step, {w, h});
        ASSERT_EQ(st, StatusOk);
        const int first = int(out - buf.data());
        for (int i = 0; i < int(buf.size()); ++i) {
            const int j = i - first;
            const bool row = j >= 0 && j < int(av.size()) && j % (w + pad) < w;
            if (!row) {
                // Padding and guards keep what they held: the second image's padding in place.
                const bool held = in_place && j >= 0 && j < int(bv.size());
                ASSERT_EQ(std::memcmp(&buf[i], held ? &bv[j] : &buf.back(), 4), 0) << "outside the rows at " << i;
                continue;
            }
            const float want = float(double(av[j]) * double(bv[j]));
            if (std::isnan(want)) ASSERT_TRUE(std::isnan(buf[i])) << "shift " << shift << " at " << j;
            else ASSERT_EQ(std::memcmp(&buf[i], &want, 4), 0) << "shift " << shift << " at " << j << ": " << buf[i];
        }
    }
}

// --- Normalised products ------------------------------------------------------------------------

TEST(MulScale, EveryEightBitPairIsTheTruncatedQuotient) {
    Image<zot8u> a(256, 256), b(256, 256), d(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            a.at(x, y) = zot8u(x);
            b.at(x, y) = zot8u(y);
        }
    ASSERT_EQ(zotiMulScale_8u_C1R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {256, 256}), StatusOk);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(int(d.at(x, y)), x * y / 255) << x << " * " << y;
    // One value per row as the constant: the same quotients.
    for (int c : {0, 1, 3, 128, 254, 255}) {
        ASSERT_EQ(zotiMulCScale_8u_C1R(a.ptr(), a.step(), zot8u(c), d.ptr(), d.step(), {256, 256}), StatusOk);
        for (int x = 0; x < 256; ++x) ASSERT_EQ(int(d.at(x, 7)), x * c / 255) << x << " * " << c;
    }
}

TEST(MulScale, SixteenBitValuesByHand) {
    struct Pair {
        i64 a, b, want;
    };
    const Pair hand[] = {{65535, 12345, 12345}, {3, 32768, 1}, {2, 32767, 0}, {65534, 65534, 65533}, {65535, 65535, 65535}, {0, 65535, 0}};
    for (const Pair& p : hand) {
        zot16u a = zot16u(p.a), b = zot16u(p.b), d = 7;
        ASSERT_EQ(zotiMulScale_16u_C1R(&a, 2, &b, 2, &d, 2, {1, 1}), StatusOk);
        EXPECT_EQ(i64(d), p.want) << p.a << " * " << p.b;
    }
}

// --- Products with double constants -------------------------------------------------------------

// The exact product x * c truncated toward zero, from the double product p and its error e
// (p + e is exact): an integer p whose error points toward zero moves one step toward zero.
double trunc_exact(double x, double c) {
    const double p = x * c, e = std::fma(x, c, -p), t = std::trunc(p);
    if (t == p && p > 0 && e < 0) return p - 1;
    if (t == p && p < 0 && e > 0) return p + 1;
    return t;
}
// A value v of a wider type rounded to float toward zero.
float float_toward_zero(double v) {
    const float f = float(v);
    if (std::fabs(double(f)) > std::fabs(v)) return std::nextafter(f, 0.0f);
    return f;
}
template <class T>
i64 sat_d(double v) {
    if (std::isnan(v)) return 0;
    if (v <= double(lo_of<T>())) return lo_of<T>();
    if (v >= double(hi_of<T>())) return hi_of<T>();
    return i64(v);
}

// The reference of one element: mode 0 truncates, 1 rounds to nearest even, 2 to nearest away
// from zero (always from the double product); hint 2 multiplies in double, others in float with
// the constant rounded to float by the mode.
template <class T>
i64 ref_c64f(i64 x, double c, int hint, int mode) {
    if (mode == 2) return sat_d<T>(std::round(double(x) * c));
    if (hint == HintPrecise) return sat_d<T>(mode == 0 ? trunc_exact(double(x), c) : std::nearbyint(double(x) * c));
    if (mode == 0) {
        const float cf = float_toward_zero(c);
        return sat_d<T>(std::trunc(double(float_toward_zero(double(x) * cf))));
    }
    return sat_d<T>(std::nearbyint(double(float(double(x) * double(float(c))))));
}

TEST(MulC64f, RoundingModesByHand) {
    struct Case {
        i64 x;
        double c;
        int mode;
        i64 want8, want16s;
    };
    const Case cases[] = {
        {1, 2.5, 2, 3, 3},       {1, 0.5, 2, 1, 1},       {1, -1.0, 2, 0, -1},        {200, 2.0, 2, 255, 400},
        {5, 0.5, 1, 2, 2},       {7, 0.5, 1, 4, 4},       {5, 0.5, 0, 2, 2},          {3, 1.0 / 3.0, 0, 0, 0},
        {5, 1e12, 0, 255, 32767}, {5, 1e12, 1, 255, 32767}, {5, -1e12, 1, 0, -32768}, {1, NAN, 1, 0, 0},
        {1, 2.4999999, 2, 2, 2},
    };
    for (const Case& k : cases)
        for (int hint : {0, 2}) {
            zot8u s8 = zot8u(k.x), d8 = 99;
            zot16s s16 = zot16s(k.x), d16 = 99;
            ASSERT_EQ(zotiMulC64f_8u_C1R(&s8, 1, &k.c, &d8, 1, {1, 1}, hint, k.mode), StatusOk);
            ASSERT_EQ(zotiMulC64f_16s_C1R(&s16, 2, &k.c, &d16, 2, {1, 1}, hint, k.mode), StatusOk);
            EXPECT_EQ(i64(d8), k.want8) << k.x << " * " << k.c << " mode " << k.mode << " hint " << hint;
            EXPECT_EQ(i64(d16), k.want16s) << k.x << " * " << k.c << " mode " << k.mode << " hint " << hint;
        }
    // 16s negative products: mode 0 truncates toward zero, 1 ties to even, 2 ties away.
    const zot16s xs[] = {-5, -32768, -32768};
    const double cs[] = {0.5, 1.0, -1.0};
    const i64 want[3][3] = {{-2, -2, -3}, {-32768, -32768, -32768}, {32767, 32767, 32767}};
    for (int i = 0; i < 3; ++i)
        for (int mode = 0; mode < 3; ++mode) {
            zot16s d = 0;
            ASSERT_EQ(zotiMulC64f_16s_C1R(&xs[i], 2, &cs[i], &d, 2, {1, 1}, 2, mode), StatusOk);
            EXPECT_EQ(i64(d), want[i][mode]) << xs[i] << " * " << cs[i] << " mode " << mode;
        }
}

template <class T>
using C64R = StatusCode (*)(const T*, int, const zot64f*, T*, int, ImageSize, AccuracyHint, RoundMode);

TEST(MulC64f, SinglePrecisionResultsWhateverTheCallersRounding) {
    const float xs[] = {1.0f, 3.0f, -7.25f, 1e30f, INFINITY, 0.1f};
    const double c[3] = {0.1, -3.0, 1e300};
    Image<zot32f> s(2, 1, 3), d(2, 1, 3);
    for (int i = 0; i < 6; ++i) s.at(i / 3, 0, i % 3) = xs[i];
    // Mode 1 rounds to nearest also while the caller rounds toward zero, and leaves that setting.
    float got[2][6];
    const int before = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    for (int hint : {0, 2}) {
        ASSERT_EQ(zotiMulC64f_32f_C3R(s.ptr(), s.step(), c, d.ptr(), d.step(), {2, 1}, hint, 1), StatusOk);
        for (int i = 0; i < 6; ++i) got[hint / 2][i] = d.at(i / 3, 0, i % 3);
    }
    const int during = std::fegetround();
    std::fesetround(before);
    EXPECT_EQ(during, FE_TOWARDZERO);
    for (int hint : {0, 2})
        for (int i = 0; i < 6; ++i) {
            const double k = c[i % 3];
            // Nearest: the double product narrowed (hint 2), or the float product of the float constant.
            const float want = hint == 2 ? float(double(xs[i]) * k) : float(double(xs[i]) * double(float(k)));
            const float g = got[hint / 2][i];
            EXPECT_TRUE(std::memcmp(&g, &want, 4) == 0) << i << " hint " << hint << ": " << g << " vs " << want;
        }
}

// A rounding mode other than 0, 1 and 2 rounds as the caller's rounding control says, at every
// step, and leaves the control as it was. The constants have few bits, so every product is exact
// in double and in single precision: an integer result is the product rounded down (floor) or up
// (ceil) and saturated; a 32f result is the exact product rounded down or up to single precision.
template <class T>
using C64IR = StatusCode (*)(T*, int, const zot64f*, ImageSize, AccuracyHint, RoundMode);

template <class T>
double caller_rounded(double p, bool up) {
    if constexpr (std::is_same_v<T, zot32f>) {
        float f = float(p);  // to nearest: the test runs under the default rounding here
        if (!up && double(f) > p) f = std::nextafter(f, -INFINITY);
        if (up && double(f) < p) f = std::nextafter(f, INFINITY);
        return f;
    } else {
        return double(clamp_t<T>(i64(up ? std::ceil(p) : std::floor(p))));
    }
}

template <class T>
void c64f_caller_modes(int ch, C64R<T> f, C64IR<T> fi, const char* what) {
    const double cs[4] = {-0.75, 1.375, 2.5, 0.125};
    std::vector<T> xs;
    if constexpr (std::is_same_v<T, zot32f>)
        xs = {1.0f, -3.0f, 16777215.0f, -16777213.0f, 0.1f, -1e-3f, 12345.678f, 0.0f};
    else
        xs = {T(0), T(1), T(3), T(7), T(13), std::numeric_limits<T>::max(), std::numeric_limits<T>::min(),
              T(std::numeric_limits<T>::max() / 3), T(std::numeric_limits<T>::min() / 5), T(201)};
    const int w = int(xs.size());
    Image<T> s(w, 2, ch), d(w, 2, ch), ip(w, 2, ch);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < ch; ++c) s.at(x, y, c) = xs[std::size_t((x + y + c) % w)];
    std::vector<double> want[2];
    for (int up = 0; up < 2; ++up)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < ch; ++c)
                    want[up].push_back(caller_rounded<T>(double(s.at(x, y, c)) * cs[c], up != 0));
    const int before = std::fegetround();
    for (int up = 0; up < 2; ++up)
        for (int hint : {0, 2})
            for (int mode : {3, -1, 1000}) {
                ip.set_pixels(s.pixels());
                std::fesetround(up ? FE_UPWARD : FE_DOWNWARD);
                const unsigned csr = _mm_getcsr();
                const StatusCode st = f(s.ptr(), s.step(), cs, d.ptr(), d.step(), {w, 2}, hint, mode);
                const StatusCode sti = fi(ip.ptr(), ip.step(), cs, {w, 2}, hint, mode);
                const unsigned after = _mm_getcsr();
                std::fesetround(before);
                SCOPED_TRACE(testing::Message() << what << (up ? " upward" : " downward") << " hint " << hint
                                                << " mode " << mode);
                ASSERT_EQ(st, StatusOk);
                ASSERT_EQ(sti, StatusOk);
                EXPECT_EQ(after & 0xFFC0u, csr & 0xFFC0u) << "control bits of the caller changed";
                const auto got = d.pixels(), goti = ip.pixels();
                for (std::size_t i = 0; i < got.size(); ++i) {
                    ASSERT_EQ(double(got[i]), want[up][i]) << "element " << i;
                    ASSERT_EQ(double(goti[i]), want[up][i]) << "element " << i << " in place";
                }
                ASSERT_TRUE(d.guards_intact());
                ASSERT_TRUE(ip.guards_intact());
            }
}

TEST(MulC64f, OtherModesRoundAsTheCallerSays) {
    c64f_caller_modes<zot8u>(1, zotiMulC64f_8u_C1R, zotiMulC64f_8u_C1IR, "8u C1");
    c64f_caller_modes<zot16u>(3, zotiMulC64f_16u_C3R, zotiMulC64f_16u_C3IR, "16u C3");
    c64f_caller_modes<zot16s>(4, zotiMulC64f_16s_C4R, zotiMulC64f_16s_C4IR, "16s C4");
    c64f_caller_modes<zot16s>(1, zotiMulC64f_16s_C1R, zotiMulC64f_16s_C1IR, "16s C1");
    c64f_caller_modes<zot32f>(3, zotiMulC64f_32f_C3R, zotiMulC64f_32f_C3IR, "32f C3");
    c64f_caller_modes<zot32f>(4, zotiMulC64f_32f_C4R, zotiMulC64f_32f_C4IR, "32f C4");
}

// Modes 0 and 1 with either hint over rows long enough for whole steps of 64 bytes and a tail, one
// to four channels (a three-channel constant cycles across registers): every element is the double
// product (hint 2), or the float product of the constant rounded to float by the mode, truncated (0)
// or rounded to nearest even (1) and saturated, NaN giving 0, whatever the caller's rounding; no
// flag of the caller is raised or cleared. The constants give ties (2.5), products beyond the range
// (1e300, infinity), NaN, a small negative factor, and factors whose products pass 2^31 from
// 8-bit (1e7 x 255 > 2^31) and 16-bit sources (40000 x 65535 > 2^31).
template <class T>
void c64f_whole_rows(int ch, C64R<T> f, const char* what) {
    const double sets[3][4] = {{2.5, -1.5, 1e300, NAN}, {-0.6, 3.7, -1e-3, INFINITY}, {1e7, -40000.0, 40000.0, -1e7}};
    for (int w : {1, 31, 32, 33, 70, 129})
        for (const double* cs : sets) {
            Image<T> s(w, 2, ch), d(w, 2, ch);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < ch; ++c) {
                        const i64 span = hi_of<T>() - lo_of<T>() + 1;  // 2^8 or 2^16
                        s.at(x, y, c) = T(lo_of<T>() + (i64(x) * 40503 + i64(y) * 977 + c * 131) % span);
                    }
            const int before = std::fegetround();
            for (int hint : {int(HintQuick), int(HintPrecise)})
                for (int mode : {0, 1})
                    for (int round : {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD}) {
                        std::fesetround(round);
                        const unsigned csr = _mm_getcsr() & ~0x3Fu;  // flags down
                        _mm_setcsr(csr);
                        const StatusCode st = f(s.ptr(), s.step(), cs, d.ptr(), d.step(), {w, 2}, hint, mode);
                        const unsigned after = _mm_getcsr();
                        std::fesetround(before);
                        SCOPED_TRACE(testing::Message() << what << " width " << w << " hint " << hint << " mode " << mode
                                                        << " rounding " << round);
                        ASSERT_EQ(st, StatusOk);
                        EXPECT_EQ(after, csr) << "the caller's MXCSR changed";
                        for (int y = 0; y < 2; ++y)
                            for (int x = 0; x < w; ++x)
                                for (int c = 0; c < ch; ++c)
                                    ASSERT_EQ(i64(d.at(x, y, c)), ref_c64f<T>(i64(s.at(x, y, c)), cs[c], hint, mode))
                                        << "pixel " << x << " row " << y << " channel " << c;
                        ASSERT_TRUE(d.guards_intact());
                    }
        }
}

TEST(MulC64f, WholeRowsTruncatedOrRoundedToNearest) {
    c64f_whole_rows<zot16s>(1, zotiMulC64f_16s_C1R, "16s C1");
    c64f_whole_rows<zot16u>(1, zotiMulC64f_16u_C1R, "16u C1");
    c64f_whole_rows<zot16s>(3, zotiMulC64f_16s_C3R, "16s C3");
    c64f_whole_rows<zot16u>(4, zotiMulC64f_16u_C4R, "16u C4");
    c64f_whole_rows<zot8u>(1, zotiMulC64f_8u_C1R, "8u C1");
    c64f_whole_rows<zot8u>(3, zotiMulC64f_8u_C3R, "8u C3");
}

// --- Checks, in their order ---------------------------------------------------------------------

// (The name-driven test makes the checks of Mul, MulC, MulScale and MulCScale.)
TEST(MulChecks, DoubleConstantsStatusesInOrder) {
    zot8u b8[16] = {};
    const ImageSize one{1, 1}, none{0, 1};
    // MulC64f: pointers, then the size; no rounding mode is refused.
    const double c = 2.0;
    EXPECT_EQ(zotiMulC64f_8u_C1R(b8, 1, nullptr, b8, 1, one, 0, 0), StatusNullPointer);
    EXPECT_EQ(zotiMulC64f_8u_C1R(b8, 1, &c, b8, 1, none, 0, 7), StatusBadSize);
    EXPECT_EQ(zotiMulC64f_8u_C1IR(nullptr, 1, &c, none, 2, -1), StatusNullPointer);
    // Nothing written on failure.
    for (zot8u v : b8) EXPECT_EQ(v, 0);
}

// --- 64-bit sizes ---------------------------------------------------------------------------------

TEST(MulWide, PiecesGiveTheDirectResultAndSizesComeFirst) {
    auto rng = zt::seeded_rng("Mul _L");
    Image<zot16s> a(40, 1, 3), b(40, 1, 3), d1(40, 1, 3), d2(40, 1, 3);
    a.fill_random(rng);
    b.fill_random(rng);
    // Steps of 2^31 - 1, 2^31 and -2^63 take the pieces (one row each); the values are the same.
    for (zot64s big : {zot64s(0x7FFFFFFF), zot64s(0x80000000LL), std::numeric_limits<zot64s>::min()}) {
        ASSERT_EQ(zotiMul_16s_C3RSfs(a.ptr(), a.step(), b.ptr(), b.step(), d1.ptr(), d1.step(), {40, 1}, 3), StatusOk);
        ASSERT_EQ(zotiMul_16s_C3RSfs_L(a.ptr(), big, b.ptr(), a.step(), d2.ptr(), d2.step(), {40, 1}, 3), StatusOk);
        EXPECT_EQ(d1.pixels(), d2.pixels());
        const zot16s c[3] = {-3, 7, 32767};
        ASSERT_EQ(zotiMulC_16s_C3RSfs(a.ptr(), a.step(), c, d1.ptr(), d1.step(), {40, 1}, -2), StatusOk);
        ASSERT_EQ(zotiMulC_16s_C3RSfs_L(a.ptr(), big, c, d2.ptr(), d2.step(), {40, 1}, -2), StatusOk);
        EXPECT_EQ(d1.pixels(), d2.pixels());
        d2.set_pixels(a.pixels());
        ASSERT_EQ(zotiMulC_16s_C3IRSfs_L(c, d2.ptr(), big, {40, 1}, -2), StatusOk);
        EXPECT_EQ(d1.pixels(), d2.pixels());
    }
    // The direct path of several rows equals the 32-bit form.
    Image<zot32f> f(33, 4, 4), g(33, 4, 4), h1(33, 4, 4), h2(33, 4, 4);
    f.fill_random(rng);
    g.fill_random(rng);
    h1.fill(5.0f);
    h2.fill(5.0f);
    ASSERT_EQ(zotiMul_32f_AC4R(f.ptr(), f.step(), g.ptr(), g.step(), h1.ptr(), h1.step(), {33, 4}), StatusOk);
    ASSERT_EQ(zotiMul_32f_AC4R_L(f.ptr(), f.step(), g.ptr(), g.step(), h2.ptr(), h2.step(), {33, 4}), StatusOk);
    EXPECT_EQ(h1.pixels(), h2.pixels());
    // An empty region is refused on either path before the pointers; a null pointer then gives -8.
    zot8u p[4] = {};
    EXPECT_EQ(zotiMul_8u_C1RSfs_L(p, 0x7FFFFFFF, p, 4, p, 4, {0, 1}, 0), StatusBadSize);
    EXPECT_EQ(zotiMul_8u_C1RSfs_L(p, 4, p, 4, p, 4, {1, 0}, 0), StatusBadSize);
    EXPECT_EQ(zotiMulC_8u_C1IRSfs_L(2, nullptr, 0x7FFFFFFF, {0, 1}, 0), StatusBadSize);
    EXPECT_EQ(zotiMul_8u_C1RSfs_L(p, 0x7FFFFFFF, p, 4, nullptr, 4, {4, 1}, 0), StatusNullPointer);
    EXPECT_EQ(zotiMulC_8u_C1RSfs_L(p, 0x7FFFFFFF, 2, nullptr, 4, {4, 1}, 0), StatusNullPointer);
}

// Channel 0's elements 1 times +inf, the others' 0 times 1: every product is exact and raises no
// flag, at every width and in place (a row's last step once multiplied its empty lanes, zeros,
// by channel 0's infinity and raised invalid).
TEST(MulC, InfiniteConstantRaisesNoInvalidAtAnyWidth) {
    const zot32f inf = std::numeric_limits<zot32f>::infinity();
    const zot32f c[4] = {inf, 1.0f, 1.0f, 1.0f};
    for (int C : {1, 3, 4})
        for (bool in_place : {false, true})
            for (int w = 1; w <= 40; ++w) {
                std::vector<zot32f> src(std::size_t(C) * w * 2), dst(src.size(), -7.0f);
                for (std::size_t i = 0; i < src.size(); ++i) src[i] = i % C == 0 ? 1.0f : 0.0f;
                if (in_place) dst = src;
                const int step = 4 * C * w;
                unsigned flags;
                StatusCode st;
                {
                    const unsigned saved = _mm_getcsr();
                    _mm_setcsr(0x1F80);
                    if (C == 1) st = in_place ? zotiMulC_32f_C1IR(c[0], dst.data(), step, {w, 2}) : zotiMulC_32f_C1R(src.data(), step, c[0], dst.data(), step, {w, 2});
                    else if (C == 3) st = in_place ? zotiMulC_32f_C3IR(c, dst.data(), step, {w, 2}) : zotiMulC_32f_C3R(src.data(), step, c, dst.data(), step, {w, 2});
                    else st = in_place ? zotiMulC_32f_C4IR(c, dst.data(), step, {w, 2}) : zotiMulC_32f_C4R(src.data(), step, c, dst.data(), step, {w, 2});
                    flags = _mm_getcsr() & 0x3Fu;
                    _mm_setcsr(saved);
                }
                ASSERT_EQ(st, StatusOk);
                EXPECT_EQ(flags, 0u) << "C" << C << (in_place ? " in place " : " ") << w;
                for (std::size_t i = 0; i < dst.size(); ++i) ASSERT_EQ(dst[i], i % C == 0 ? inf : 0.0f) << "C" << C << " " << w << " " << i;
            }
}

}  // namespace
