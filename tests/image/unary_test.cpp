// Absolute value, square and square root of images against references in int64, __int128 and
// double, what the name-driven test (tests/names/elementwise_test.cpp) does not do for them:
// every scale factor of the integer squares and roots over every source value, values worked by
// hand, the negative-input warning after the whole region and only for colour values, the
// streamed path of large images, and the caller's floating-point state.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "support/fpregs.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using i128 = __int128;

// --- References --------------------------------------------------------------------------------

template <class T>
i64 hi_of() { return i64(std::numeric_limits<T>::max()); }

// v / 2^k rounded to nearest with ties to even, for v >= 0 and k >= 0.
i64 div_pow2_even(i64 v, int k) {
    if (k == 0) return v;
    if (k >= 62) return 0;  // v < 2^62: below one half
    const i64 q = v >> k, r = v - (q << k), half = i64(1) << (k - 1);
    return r > half || (r == half && (q & 1)) ? q + 1 : q;
}

// x * x scaled by 2^-sf, rounded to nearest even, saturated to T.
template <class T>
i64 ref_sqr(i64 x, int sf) {
    const i64 v = x * x;
    i64 r;
    if (sf >= 0) r = div_pow2_even(v, sf);
    else if (v == 0) r = 0;
    else if (sf <= -40) r = hi_of<T>();
    else r = v << -sf < hi_of<T>() ? v << -sf : hi_of<T>();
    return r < hi_of<T>() ? r : hi_of<T>();
}

// sqrt(x) * 2^-sf rounded to nearest even, saturated to T; negative x gives 0. Exact integer
// comparisons: c is the largest integer with c * 2^sf <= sqrt(x), and the root is compared with
// c + 1/2 by squaring both sides.
template <class T>
i64 ref_sqrt(i64 x, int sf) {
    if (x <= 0) return 0;
    if (sf > 40) return 0;              // sqrt(x) < 2^16, so the scaled root is below 2^-24
    if (sf < -40) return hi_of<T>();    // at least 2^40
    const int s = sf < 0 ? -sf : sf;
    const i128 p = i128(1) << (2 * s);  // 4^|sf|
    // sf >= 0: c^2 * 4^s <= x; sf < 0: c^2 <= x * 4^s.
    auto le = [&](i128 c) { return sf >= 0 ? c * c * p <= x : c * c <= i128(x) * p; };
    i128 c = i128(std::floor(std::sqrt(double(x)) * std::ldexp(1.0, -sf)));
    while (c > 0 && !le(c)) --c;
    while (le(c + 1)) ++c;
    // Compare the root with c + 1/2: 4x against (2c + 1)^2 * 4^sf (both sides scaled for sf < 0).
    const i128 lhs = sf >= 0 ? 4 * i128(x) : 4 * i128(x) * p;
    const i128 rhs = sf >= 0 ? (2 * c + 1) * (2 * c + 1) * p : (2 * c + 1) * (2 * c + 1);
    i128 r = lhs > rhs || (lhs == rhs && (c & 1)) ? c + 1 : c;
    return r < hi_of<T>() ? i64(r) : hi_of<T>();
}

std::uint32_t fbits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float of_bits(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

enum class Fam { Abs, Sqr, Sqrt };

// The expected element and whether the element raises the negative-input warning.
template <class T>
T want(Fam f, T x, int sf) {
    if constexpr (std::is_same_v<T, float>) {
        if (f == Fam::Abs) return of_bits(fbits(x) & 0x7FFFFFFFu);
        if (f == Fam::Sqr) return float(double(x) * double(x));
        return float(std::sqrt(double(x)));  // NaN below 0, -0 for -0
    } else {
        if (f == Fam::Abs) return T(x < 0 ? (-i64(x) < hi_of<T>() ? -i64(x) : hi_of<T>()) : x);
        if (f == Fam::Sqr) return T(ref_sqr<T>(x, sf));
        return T(ref_sqrt<T>(x, sf));
    }
}
template <class T>
bool warns(Fam f, T x) {
    return f == Fam::Sqrt && std::is_signed_v<T> && x < T(0);  // NaN and -0.0 compare false
}

// --- The forms -----------------------------------------------------------------------------------

template <class T>
struct Form {
    using R = StatusCode (*)(const T*, int, T*, int, ImageSize);
    using I = StatusCode (*)(T*, int, ImageSize);
    using RS = StatusCode (*)(const T*, int, T*, int, ImageSize, int);
    using IS = StatusCode (*)(T*, int, ImageSize, int);
    std::string name;
    int ch;
    bool ac4;
    R r = nullptr;
    I i = nullptr;
    RS rs = nullptr;
    IS is = nullptr;
    Form(const char* n, int c, bool a, R f) : name(n), ch(c), ac4(a), r(f) {}
    Form(const char* n, int c, bool a, I f) : name(n), ch(c), ac4(a), i(f) {}
    Form(const char* n, int c, bool a, RS f) : name(n), ch(c), ac4(a), rs(f) {}
    Form(const char* n, int c, bool a, IS f) : name(n), ch(c), ac4(a), is(f) {}
    bool in_place() const { return i || is; }
    bool scaled() const { return rs || is; }
    // In place works on d alone.
    StatusCode operator()(const T* s, int ss, T* d, int ds, ImageSize z, int sf) const {
        if (r) return r(s, ss, d, ds, z);
        if (rs) return rs(s, ss, d, ds, z, sf);
        if (i) return i(d, ds, z);
        return is(d, ds, z, sf);
    }
};

// The one-channel form of each family and integer type (the exhaustive tests below).
template <class T>
Form<T> c1_form(Fam f);
template <>
Form<zot8u> c1_form(Fam f) {
    return f == Fam::Sqr ? Form<zot8u>("zotiSqr_8u_C1RSfs", 1, false, zotiSqr_8u_C1RSfs)
                         : Form<zot8u>("zotiSqrt_8u_C1RSfs", 1, false, zotiSqrt_8u_C1RSfs);
}
template <>
Form<zot16u> c1_form(Fam f) {
    return f == Fam::Sqr ? Form<zot16u>("zotiSqr_16u_C1RSfs", 1, false, zotiSqr_16u_C1RSfs)
                         : Form<zot16u>("zotiSqrt_16u_C1RSfs", 1, false, zotiSqrt_16u_C1RSfs);
}
template <>
Form<zot16s> c1_form(Fam f) {
    return f == Fam::Sqr ? Form<zot16s>("zotiSqr_16s_C1RSfs", 1, false, zotiSqr_16s_C1RSfs)
                         : Form<zot16s>("zotiSqrt_16s_C1RSfs", 1, false, zotiSqrt_16s_C1RSfs);
}

// --- Every scale factor over every source value --------------------------------------------------

template <class T>
void every_factor(Fam f) {
    const int n = 1 << (8 * sizeof(T));  // every value once
    const int w = n < 256 ? n : 256, h = n / w;
    zt::Image<T> s(w, h), d(w, h);
    std::vector<T> in(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) in[std::size_t(k)] = T(std::numeric_limits<T>::min() + k);
    s.set_pixels(in);
    const Form<T> form = c1_form<T>(f);
    std::vector<int> sfs = {INT_MIN, INT_MIN + 1, -100, -41, -40, INT_MAX, INT_MAX - 1, 41, 63, 64, 100};
    for (int sf = -20; sf <= 36; ++sf) sfs.push_back(sf);
    for (int sf : sfs) {
        const StatusCode st = form(s.ptr(), s.step(), d.ptr(), d.step(), {w, h}, sf);
        ASSERT_EQ(st, f == Fam::Sqrt && std::is_signed_v<T> ? StatusSqrtNegative : StatusOk) << sf;
        const std::vector<T> got = d.pixels();
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(i64(got[std::size_t(k)]), i64(want<T>(f, in[std::size_t(k)], sf)))
                << form.name << " sf " << sf << " x " << i64(in[std::size_t(k)]);
    }
    ASSERT_TRUE(d.guards_intact());
}

TEST(UnaryScaleFactors, SqrEveryFactorEveryValue) {
    every_factor<zot8u>(Fam::Sqr);
    every_factor<zot16u>(Fam::Sqr);
    every_factor<zot16s>(Fam::Sqr);
}
TEST(UnaryScaleFactors, SqrtEveryFactorEveryValue) {
    every_factor<zot8u>(Fam::Sqrt);
    every_factor<zot16u>(Fam::Sqrt);
    every_factor<zot16s>(Fam::Sqrt);
}

// A few values worked out by hand, independent of the references above.
TEST(UnaryScaleFactors, HandWorkedValues) {
    struct C {
        const char* what;
        i64 got, want;
    };
    auto sqr8 = [](zot8u x, int sf) { zot8u y = 0; zotiSqr_8u_C1RSfs(&x, 1, &y, 1, {1, 1}, sf); return i64(y); };
    auto sqr16u = [](zot16u x, int sf) { zot16u y = 0; zotiSqr_16u_C1RSfs(&x, 2, &y, 2, {1, 1}, sf); return i64(y); };
    auto sqr16s = [](zot16s x, int sf) { zot16s y = 0; zotiSqr_16s_C1RSfs(&x, 2, &y, 2, {1, 1}, sf); return i64(y); };
    auto rt8 = [](zot8u x, int sf) { zot8u y = 0; zotiSqrt_8u_C1RSfs(&x, 1, &y, 1, {1, 1}, sf); return i64(y); };
    auto rt16u = [](zot16u x, int sf) { zot16u y = 0; zotiSqrt_16u_C1RSfs(&x, 2, &y, 2, {1, 1}, sf); return i64(y); };
    auto rt16s = [](zot16s x, int sf) { zot16s y = 9; zotiSqrt_16s_C1RSfs(&x, 2, &y, 2, {1, 1}, sf); return i64(y); };
    const C cases[] = {
        {"sqr 8u 15", sqr8(15, 0), 225},       {"sqr 8u 16", sqr8(16, 0), 255},
        {"sqr 8u 3 sf1 (4.5)", sqr8(3, 1), 4}, {"sqr 8u 5 sf1 (12.5)", sqr8(5, 1), 12},
        {"sqr 8u 5 sf4", sqr8(5, 4), 2},       {"sqr 8u 255 sf17", sqr8(255, 17), 0},
        {"sqr 8u 1 sf-8", sqr8(1, -8), 255},   {"sqr 8u 0 sf-8", sqr8(0, -8), 0},
        {"sqr 16u 256", sqr16u(256, 0), 65535}, {"sqr 16u 65535 sf16", sqr16u(65535, 16), 65534},
        {"sqr 16u 46340 sf32", sqr16u(46340, 32), 0}, {"sqr 16u 46341 sf32", sqr16u(46341, 32), 1},
        {"sqr 16s -181", sqr16s(-181, 0), 32761}, {"sqr 16s -182", sqr16s(-182, 0), 32767},
        {"sqr 16s -32768 sf16", sqr16s(-32768, 16), 16384}, {"sqr 16s -32768 sf31", sqr16s(-32768, 31), 0},
        {"sqrt 8u 2", rt8(2, 0), 1},           {"sqrt 8u 3", rt8(3, 0), 2},
        {"sqrt 8u 255", rt8(255, 0), 16},      {"sqrt 8u 1 sf1", rt8(1, 1), 0},
        {"sqrt 8u 9 sf1 (1.5)", rt8(9, 1), 2}, {"sqrt 8u 25 sf1 (2.5)", rt8(25, 1), 2},
        {"sqrt 8u 49 sf1 (3.5)", rt8(49, 1), 4}, {"sqrt 16u 65535", rt16u(65535, 0), 256},
        {"sqrt 16s 32767", rt16s(32767, 0), 181}, {"sqrt 16s -1", rt16s(-1, 0), 0},
    };
    for (const C& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// --- The negative-input warning ------------------------------------------------------------------

// A negative value only in the last element of the last row still warns, with every other element
// computed; negative alpha is neither rooted nor reported; -0.0 and NaN do not warn.
TEST(UnarySqrtWarning, AfterTheWholeRegionAndOnlyForColourValues) {
    const int w = 300, h = 3;
    {
        zt::Image<zot16s> s(w, h, 3), d(w, h, 3);
        s.fill(400);
        s.at(w - 1, h - 1, 2) = -1;
        EXPECT_EQ(zotiSqrt_16s_C3RSfs(s.ptr(), s.step(), d.ptr(), d.step(), {w, h}, 0), StatusSqrtNegative);
        const auto got = d.pixels();
        for (std::size_t k = 0; k + 1 < got.size(); ++k) ASSERT_EQ(got[k], 20) << k;
        EXPECT_EQ(got.back(), 0);
    }
    {
        zt::Image<zot32f> s(w, h, 4), d(w, h, 4);
        s.fill(-5.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) s.at(x, y, c) = 16.0f;
        d.fill(-7.0f);
        EXPECT_EQ(zotiSqrt_32f_AC4R(s.ptr(), s.step(), d.ptr(), d.step(), {w, h}), StatusOk);
        EXPECT_EQ(d.at(w - 1, h - 1, 0), 4.0f);
        EXPECT_EQ(d.at(w - 1, h - 1, 3), -7.0f);
        s.at(w - 1, h - 1, 1) = -4.0f;  // in the last chunk of the last row
        EXPECT_EQ(zotiSqrt_32f_AC4IR(s.ptr(), s.step(), {w, h}), StatusSqrtNegative);
        EXPECT_TRUE(std::isnan(s.at(w - 1, h - 1, 1)));
        EXPECT_EQ(s.at(w - 1, h - 1, 3), -5.0f);
    }
    {
        zot32f v[3] = {-0.0f, of_bits(0xFFC00000u), 0.0f}, r[3];
        EXPECT_EQ(zotiSqrt_32f_C3R(v, 12, r, 12, {1, 1}), StatusOk);
        EXPECT_EQ(fbits(r[0]), 0x80000000u);
        EXPECT_TRUE(std::isnan(r[1]));
        zot16s a[4] = {-9, -9, -9, 4};
        EXPECT_EQ(zotiSqrt_16s_AC4IRSfs(a, 8, {1, 1}, 0), StatusSqrtNegative);
        EXPECT_EQ(a[0], 0);
        EXPECT_EQ(a[3], 4);
    }
}

// --- Row addressing ------------------------------------------------------------------------------

// Images whose traffic reaches half the largest cache are written with non-temporal stores from
// the first 64-byte boundary of each row: the same elements as the plain path, rows whose start
// is off that boundary included.
TEST(UnaryRows, StreamedImagesGiveThePlainResults) {
    int cache = 0;
    if (zotGetMaxCacheSizeB(&cache) != 0 || cache <= 0 || cache > (64 << 20)) GTEST_SKIP() << "cache size " << cache;
    auto rng = zt::seeded_rng("unary streamed");
    {
        const int w = 4099, h = cache / 2 / (2 * w) + 2;  // 8u: 2 bytes of traffic per element
        const zt::Layout lay = zt::misaligned(3);
        zt::Image<zot8u> s(w, h, 1, lay), d(w, h, 1, lay);
        s.fill_random(rng);
        ASSERT_EQ(zotiSqr_8u_C1RSfs(s.ptr(), s.step(), d.ptr(), d.step(), {w, h}, 3), StatusOk);
        const auto in = s.pixels(), got = d.pixels();
        for (std::size_t k = 0; k < got.size(); ++k)
            ASSERT_EQ(i64(got[k]), ref_sqr<zot8u>(in[k], 3)) << k;
        ASSERT_TRUE(d.guards_intact());
    }
    {
        const int w = 1027, h = cache / 2 / (8 * w) + 2;  // 32f: 8 bytes per element
        const zt::Layout lay = zt::misaligned(4);
        zt::Image<zot32f> s(w, h, 1, lay), d(w, h, 1, lay);
        s.fill_random(rng);
        ASSERT_EQ(zotiSqr_32f_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {w, h}), StatusOk);
        const auto in = s.pixels(), got = d.pixels();
        for (std::size_t k = 0; k < got.size(); ++k)
            ASSERT_EQ(fbits(got[k]), fbits(want<float>(Fam::Sqr, in[k], 0))) << k;
        ASSERT_TRUE(d.guards_intact());
    }
}

// --- Floating-point state ------------------------------------------------------------------------

class UnaryFp : public zt::FpStateTest {};

// The float root masks exceptions while it works (an unmasked invalid operation does not trap on a
// negative input) and gives the caller's control bits back; square and magnitude leave the state
// alone.
TEST_F(UnaryFp, RootMasksAndRestoresSquareLeavesAlone) {
    const std::uint32_t mine = 0x1F80u & ~0x0080u;  // invalid unmasked
    float v[5] = {-4.0f, 9.0f, 2.0f, -0.0f, 1e-3f}, r[5];
    zt::raw_set_mxcsr(mine);
    const StatusCode st = zotiSqrt_32f_C1R(v, 20, r, 20, {5, 1});
    const std::uint32_t after = zt::raw_mxcsr();
    zt::raw_set_mxcsr(0x1F80u);
    EXPECT_EQ(st, StatusSqrtNegative);
    EXPECT_TRUE(std::isnan(r[0]));
    EXPECT_EQ(r[1], 3.0f);
    EXPECT_EQ(after & ~0x3Fu, mine & ~0x3Fu);
    EXPECT_EQ(after & 0x1u, 0u) << "invalid flag left raised";

    zt::raw_set_mxcsr(mine | 0xA040u);  // round down, flush to zero and denormals are zero as well
    float a[2] = {-1.5f, 3.0f}, b[2];
    EXPECT_EQ(zotiSqr_32f_C1R(a, 8, b, 8, {2, 1}), StatusOk);
    EXPECT_EQ(zotiAbs_32f_C1IR(a, 8, {2, 1}), StatusOk);
    const std::uint32_t after2 = zt::raw_mxcsr();
    zt::raw_set_mxcsr(0x1F80u);
    EXPECT_EQ(after2 & ~0x3Fu, (mine | 0xA040u) & ~0x3Fu);
    EXPECT_EQ(b[0], 2.25f);
    EXPECT_EQ(a[0], 1.5f);
}

}  // namespace
