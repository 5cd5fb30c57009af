// Division kernels: zero-divisor results and flags, scale factors, rounding against exact
// rational references, estimate paths within their stated bounds, every count and offset.
#include <xmmintrin.h>

#include "kernels_support.h"
#include "support/nan_order.h"

namespace {

using kt::Cplx16s;
using kt::Cplx64f;

const float kNaNf = std::nanf("");

// --- Floating and complex -------------------------------------------------------------------------

TEST(DivFloat, ReverseByConstantSpecialValues) {
    const float src[6] = {0.0f, -0.0f, 2.0f, kNaNf, INFINITY, 4.0f};
    float dst[6];
    const float c = 3.0f;
    EXPECT_EQ(zot::kern::divc_rev_32f(src, &c, dst, 6), 1);
    EXPECT_EQ(dst[0], INFINITY);
    EXPECT_EQ(dst[1], INFINITY);
    EXPECT_EQ(dst[2], 1.5f);
    EXPECT_TRUE(std::isnan(dst[3]));
    EXPECT_TRUE(std::isnan(dst[4]));  // the estimate of infinity is 0
    EXPECT_EQ(dst[5], 0.75f);
    const float cm = -1.0f, c0 = 0.0f, cn = kNaNf;
    EXPECT_EQ(zot::kern::divc_rev_32f(src, &cm, dst, 2), 1);
    EXPECT_EQ(dst[0], -INFINITY);
    EXPECT_EQ(zot::kern::divc_rev_32f(src, &c0, dst, 1), 1);
    EXPECT_EQ(kt::fbits(dst[0]), 0x7FC00000u);
    EXPECT_EQ(zot::kern::divc_rev_32f(src, &cn, dst, 1), 1);
    EXPECT_EQ(kt::fbits(dst[0]), 0x7FC00000u);
    EXPECT_EQ(zot::kern::divc_rev_32f(src + 2, &c, dst, 1), 0);
}

TEST(DivFloat, ReverseByConstantWithinTwoUlps) {
    auto rng = zt::seeded_rng("divcrev");
    std::uniform_real_distribution<float> mant(1.0f, 2.0f);
    std::uniform_int_distribution<int> ex(-60, 60);
    const float c = -7.3f;
    kt::sweep(4, [&](int n, int pa, int pb) {
        auto s = kt::run<float>(n, pa);
        auto d = kt::run<float>(n, pb);
        for (int i = 0; i < n; ++i) s->ptr()[i] = std::ldexp(mant(rng), ex(rng)) * (i % 2 ? -1.0f : 1.0f);
        const int zero_at = n > 3 ? int(rng() % n) : -1;
        if (zero_at >= 0) s->ptr()[zero_at] = 0.0f;
        ASSERT_EQ(zot::kern::divc_rev_32f(s->ptr(), &c, d->ptr(), n), zero_at >= 0 ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            if (i == zero_at) {
                ASSERT_EQ(d->ptr()[i], -INFINITY);
                continue;
            }
            const float want = float(double(c) / double(s->ptr()[i]));
            ASSERT_LE(kt::ulps(d->ptr()[i], want), 2) << s->ptr()[i];
        }
        ASSERT_TRUE(d->guards_intact());
    });
}

// The same element gives the same bits wherever it sits, whatever its neighbours.
TEST(DivFloat, ResultDoesNotDependOnNeighboursOrPosition) {
    const float x = 1.2345678f, c = 9.87f;
    float ref;
    zot::kern::divc_rev_32f(&x, &c, &ref, 1);
    for (int pos = 0; pos < 40; ++pos) {
        std::vector<float> s(41, 3.0f), d(41);
        s[pos] = x;
        s[(pos + 1) % 41] = 0.0f;  // a zero in the same group
        zot::kern::divc_rev_32f(s.data() + (pos & 1), &c, d.data(), 40);
        EXPECT_EQ(kt::fbits(d[pos - (pos & 1)]), kt::fbits(ref)) << pos;
    }
}

// Divisors of magnitude 2^126 and above (whose reciprocal estimates are subnormal), subnormal
// divisors whose quotients overflow, and infinite and NaN divisors, at every position of a run of
// ordinary divisors. The first kinds give c / x in double within two units in the last place (the
// overflowing ones exactly infinity); an infinity or a NaN gives NaN (the estimate of an infinity
// is a zero, and 1 - x r is then NaN). The neighbours keep the bits they have on their own.
TEST(DivFloat, ReverseByConstantSpecialDivisorAtEveryPosition) {
    const float c = -7.3f, ordinary = 1.2345678f;
    const float special[] = {std::ldexp(1.3f, 126), std::ldexp(-1.7f, 127), 3.4028235e38f, std::ldexp(1.0f, 126),
                             std::ldexp(1.5f, -127), -1e-38f, INFINITY, -INFINITY, kNaNf, -kNaNf};
    float alone;
    zot::kern::divc_rev_32f(&ordinary, &c, &alone, 1);
    for (float x : special) {
        const bool nan = std::isinf(x) || std::isnan(x);
        const float want = float(double(c) / double(x));
        for (int n : {16, 37}) {
            for (int pos = 0; pos < n; ++pos) {
                std::vector<float> s(n, ordinary), d(n);
                s[pos] = x;
                ASSERT_EQ(zot::kern::divc_rev_32f(s.data(), &c, d.data(), n), 0);
                for (int k = 0; k < n; ++k) {
                    if (k != pos) {
                        ASSERT_EQ(kt::fbits(d[k]), kt::fbits(alone)) << x << " at " << pos << ", element " << k;
                    } else if (nan) {
                        ASSERT_TRUE(std::isnan(d[k])) << x << " at " << pos;
                    } else if (std::isinf(want)) {
                        ASSERT_EQ(d[k], want) << x << " at " << pos;
                    } else {
                        ASSERT_LE(kt::ulps(d[k], want), 2) << x << " at " << pos;
                    }
                }
            }
        }
    }
}

TEST(DivFloat, ComplexSingleZeroAndRange) {
    const Complex32fc x[4] = {{0, 0}, {1e-30f, 0}, {1e20f, 0}, {3, 4}};
    const Complex32fc y[4] = {{1, 2}, {1, 2}, {1, 2}, {25, 50}};
    Complex32fc d[4];
    EXPECT_NE(zot::kern::div<Complex32fc>(x, y, d, 1), 0);
    EXPECT_EQ(kt::fbits(d[0].re), 0x7FC00000u);
    EXPECT_EQ(kt::fbits(d[0].im), 0x7FC00000u);
    EXPECT_NE(zot::kern::div<Complex32fc>(x + 1, y + 1, d + 1, 1), 0);  // the squared magnitude underflows
    EXPECT_TRUE(std::isnan(d[1].re) && std::isnan(d[1].im));
    EXPECT_EQ(zot::kern::div<Complex32fc>(x + 2, y + 2, d + 2, 2), 0);  // overflows: NaN, no flag
    EXPECT_TRUE(std::isnan(d[2].re) && std::isnan(d[2].im));
    // (25 + 50i) / (3 + 4i) = 11 + 2i.
    EXPECT_NEAR(d[3].re, 11.0f, 1e-5f);
    EXPECT_NEAR(d[3].im, 2.0f, 1e-5f);
}

template <class C, class R>
void check_complex_div(R div, double tol, const char* what) {
    auto rng = zt::seeded_rng(what);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    kt::sweep(sizeof(C), [&](int n, int pa, int pb) {
        auto x = kt::run<C>(n, pa), y = kt::run<C>(n, pb), d = kt::run<C>(n, (pa + pb) % 4);
        for (int i = 0; i < n; ++i) {
            x->ptr()[i] = {decltype(C::re)(u(rng)), decltype(C::re)(u(rng))};
            y->ptr()[i] = {decltype(C::re)(u(rng)), decltype(C::re)(u(rng))};
        }
        const int zero_at = n > 2 ? int(rng() % n) : -1;
        if (zero_at >= 0) x->ptr()[zero_at] = {0, 0};
        const int flag = div(x->ptr(), y->ptr(), d->ptr(), n);
        ASSERT_EQ(flag != 0, zero_at >= 0);
        for (int i = 0; i < n; ++i) {
            if (i == zero_at) {
                ASSERT_TRUE(std::isnan(d->ptr()[i].re) && std::isnan(d->ptr()[i].im));
                continue;
            }
            const double a = x->ptr()[i].re, b = x->ptr()[i].im, c = y->ptr()[i].re, e = y->ptr()[i].im;
            const double m = a * a + b * b;
            const double re = (a * c + e * b) / m, im = (a * e - b * c) / m;
            const double scale = (std::fabs(a) + std::fabs(b)) * (std::fabs(c) + std::fabs(e)) / m;
            ASSERT_NEAR(d->ptr()[i].re, re, tol * scale) << i;
            ASSERT_NEAR(d->ptr()[i].im, im, tol * scale) << i;
        }
        ASSERT_TRUE(d->guards_intact());
    });
}

TEST(DivFloat, ComplexQuotientsWithinBounds) {
    // Single precision: numerators and the refined reciprocal, a few units of 2^-24.
    check_complex_div<Complex32fc>(zot::kern::div<Complex32fc>, 8.0 * 0x1p-24, "div32fc");
    check_complex_div<Cplx64f>(zot::kern::div<zot::kern::Cplx64f>, 8.0 * 0x1p-53, "div64fc");
}

// Where NaNs meet in a complex quotient y / x, x = a + bi, y = c + di, each sum and product keeps
// its first operand's, at every place of rows of one to three steps and on both builds. The parts
// hold the payloads A, B, C, D (distinct signs and payloads) or finite values (x 1.5 + 2i, y
// 3 - 0.5i). The real part is (a c + b d) / (a a + b b), the imaginary part (a d - b c) / (b b +
// a a), each the numerator times the reciprocal: a NaN a makes a c and a d keep A in both parts;
// else the real part keeps c's or, without one, b's (a c + b d), and the imaginary part d's or
// b's (a d - b c); a NaN in x reaches every numerator, so the reciprocals' NaNs never show.
template <class C, class U>
void check_two_nans(int per_step, U quiet, const char* what) {
    using F = decltype(C::re);
    auto nan = [&](U tag) { F v; const U u = quiet | tag; std::memcpy(&v, &u, sizeof v); return v; };
    const F A = nan(0xA01), B = -nan(0xB02), Cc = nan(0xC03), D = -nan(0xD04);
    struct Case {
        unsigned nans;  // bits 0-3: a, b, c, d NaNs
        int re, im;     // 0-3 the payload kept: A, B, C, D
    } cases[] = {
        {0x3, 0, 0}, {0x5, 0, 0}, {0x9, 0, 0}, {0xF, 0, 0}, {0x6, 2, 1}, {0xA, 1, 3}, {0xC, 2, 3}, {0xE, 2, 3},
    };
    const F pay[4] = {A, B, Cc, D};
    for (const Case& cs : cases)
        for (int n = 1; n <= 3 * per_step; ++n)
            for (int off = 0; off < per_step; ++off) {
                std::vector<C> x(4 * per_step), y(4 * per_step), d(4 * per_step);
                for (C& v : x) v = {(cs.nans & 1) ? A : F(1.5), (cs.nans & 2) ? B : F(2)};
                for (C& v : y) v = {(cs.nans & 4) ? Cc : F(3), (cs.nans & 8) ? D : F(-0.5)};
                zot::kern::div<C>(x.data() + off, y.data() + off, d.data() + off, n);
                for (int i = 0; i < n; ++i) {
                    U re, im, wre, wim;
                    std::memcpy(&re, &d[off + i].re, sizeof re);
                    std::memcpy(&im, &d[off + i].im, sizeof im);
                    std::memcpy(&wre, &pay[cs.re], sizeof wre);
                    std::memcpy(&wim, &pay[cs.im], sizeof wim);
                    ASSERT_EQ(re, wre) << what << " nans " << cs.nans << " n " << n << " offset " << off << " at " << i;
                    ASSERT_EQ(im, wim) << what << " nans " << cs.nans << " n " << n << " offset " << off << " at " << i;
                }
            }
}

TEST(DivFloat, ComplexTwoNaNsKeepTheFirstOperandsAtEveryPosition) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    check_two_nans<Complex32fc>(8, std::uint32_t(0x7FC00000u), "div32fc");
    check_two_nans<Cplx64f>(4, std::uint64_t(0x7FF8000000000000ull), "div64fc");
}

TEST(DivFloat, ComplexDoubleZeroAndHugeMagnitudes) {
    const Cplx64f x[3] = {{1e100, 0}, {0, 1e100}, {0, 0}};
    const Cplx64f y[3] = {{1e100, 0}, {2e100, 0}, {1, 1}};
    Cplx64f d[3];
    // Squared magnitudes of 1e200 each: every element still gets its own quotient.
    EXPECT_EQ(zot::kern::div<zot::kern::Cplx64f>(x, y, d, 2), 0);
    EXPECT_DOUBLE_EQ(d[0].re, 1.0);
    EXPECT_DOUBLE_EQ(d[1].im, -2.0);
    EXPECT_EQ(zot::kern::div<zot::kern::Cplx64f>(x, y, d, 3), 1);  // an odd run whose last divisor is zero
    EXPECT_EQ(kt::dbits(d[2].re), 0x7FF8000000000000ull);
    EXPECT_EQ(kt::dbits(d[2].im), 0x7FF8000000000000ull);
    // Squared magnitudes of 1e-200 whose product underflows: no flag, ordinary quotients.
    const Cplx64f tiny[2] = {{1e-100, 0}, {1e-100, 0}}, dv[2] = {{1e-100, 0}, {3e-100, 0}};
    EXPECT_EQ(zot::kern::div<zot::kern::Cplx64f>(tiny, dv, d, 2), 0);
    EXPECT_DOUBLE_EQ(d[0].re, 1.0);
    EXPECT_DOUBLE_EQ(d[1].re, 3.0);
}

// --- 16-bit and 8-bit with a scale factor --------------------------------------------------------

// n 2^-sf / d rounded to nearest even and saturated; zero divisors by the dividend's sign.
template <class T>
T ref_div(zot64s n, zot64s d, int sf) {
    if (d == 0) return n > 0 ? std::numeric_limits<T>::max() : n < 0 ? std::numeric_limits<T>::min() : T(0);
    __int128 num = n, den = d;
    kt::scaled(num, den, sf);
    return kt::sat<T>(kt::div_round_even(num, den));
}

TEST(DivInt, Div16sHandWorkedValues) {
    struct C {
        zot16s n, d;
        int sf;
        zot16s want;
    } cases[] = {{7, 2, 0, 4},   {5, 2, 0, 2},  {-7, 2, 0, -4},   {1, 3, 0, 0},        {2, 3, 0, 1},
                 {-32768, -1, 0, 32767}, {1, 0, 0, 32767}, {-1, 0, 0, -32768}, {0, 0, 0, 0}, {3, 1, 1, 2},
                 {5, 1, 1, 2},   {1, 3, -6, 21}, {1, 1, -30, 32767}, {-1, 0, -30, -32768}, {1, 0, 15, 32767},
                 {1, 3, -2, 1},  {-32768, 0, -5, -32768}};
    for (const C& c : cases) {
        zot16s out = 99;
        EXPECT_EQ(zot::kern::div_sfs<zot16s>(&c.d, &c.n, &out, 1, c.sf), c.d == 0 ? 1 : 0);
        EXPECT_EQ(out, c.want) << c.n << "/" << c.d << " sf " << c.sf;
        EXPECT_EQ(ref_div<zot16s>(c.n, c.d, c.sf), c.want);
    }
}

// Every divisor against dividends chosen to give halves, limits and near-limits, every scale
// factor: the estimate method gives the exactly rounded quotient, halves included.
TEST(DivInt, Div16sAllDivisorsEveryScaleFactor) {
    std::vector<zot16s> d(65536), n(65536), out(65536);
    for (int i = 0; i < 65536; ++i) d[i] = zot16s(i - 32768);
    const int dividends[] = {-32768, 32767, 1, -1, 3, -12345, 30001, 16384};
    for (int sf = -30; sf <= 15; ++sf) {
        for (int nv : dividends) {
            std::fill(n.begin(), n.end(), zot16s(nv));
            EXPECT_EQ(zot::kern::div_sfs<zot16s>(d.data(), n.data(), out.data(), 65536, sf), 1);
            for (int i = 0; i < 65536; ++i)
                ASSERT_EQ(out[i], ref_div<zot16s>(nv, d[i], sf)) << nv << "/" << d[i] << " sf " << sf;
        }
        // Dividends 2 d k + d (halves of k + 1/2 before scaling) for small divisors.
        for (int i = 0; i < 65536; ++i) {
            const int dv = 1 + i % 181, k = (i / 181) % 90 - 45;
            d[i] = zot16s(i % 2 ? -dv : dv);
            n[i] = zot16s(std::clamp(k * 2 * dv + dv, -32768, 32767));
        }
        zot::kern::div_sfs<zot16s>(d.data(), n.data(), out.data(), 65536, sf);
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(out[i], ref_div<zot16s>(n[i], d[i], sf)) << n[i] << "/" << d[i];
        for (int i = 0; i < 65536; ++i) d[i] = zot16s(i - 32768);
    }
}

// Every dividend over divisors with many factors of two, whose quotients hit exact halves that a
// refined reciprocal a few units off would round the wrong way.
TEST(DivInt, Div16sEveryDividendOverHalfMakingDivisors) {
    const int divisors[] = {28608, -28608, 27776, 16928, 31648, 17400, 8024, 4232, 32096, 16048,
                            8464,  2,      6,     192,   12288, 24576, -32768, 32767, 3,    -1000};
    std::vector<zot16s> d(65536), n(65536), out(65536);
    for (int i = 0; i < 65536; ++i) n[i] = zot16s(i - 32768);
    for (int sf = -6; sf <= 15; ++sf)
        for (int dv : divisors) {
            std::fill(d.begin(), d.end(), zot16s(dv));
            zot::kern::div_sfs<zot16s>(d.data(), n.data(), out.data(), 65536, sf);
            for (int i = 0; i < 65536; ++i) ASSERT_EQ(out[i], ref_div<zot16s>(n[i], dv, sf)) << n[i] << "/" << dv << " sf " << sf;
        }
    const zot16s nv = -28161, dv = -28608;
    zot16s o;
    zot::kern::div_sfs<zot16s>(&dv, &nv, &o, 1, -5);
    EXPECT_EQ(o, 32);  // 31.5 exactly
}

TEST(DivInt, Div16sRandomPairsEveryOffset) {
    auto rng = zt::seeded_rng("div16s");
    for (int sf : {-30, -6, -5, -1, 0, 1, 7, 15}) {
        kt::sweep(2, [&](int n, int pa, int pb) {
            auto a = kt::run<zot16s>(n, pa), b = kt::run<zot16s>(n, pb), o = kt::run<zot16s>(n, (pa + 7) % 16);
            a->fill_random(rng);
            b->fill_random(rng);
            bool any_zero = false;
            for (int i = 0; i < n; ++i) any_zero |= a->ptr()[i] == 0;
            ASSERT_EQ(zot::kern::div_sfs<zot16s>(a->ptr(), b->ptr(), o->ptr(), n, sf) != 0, any_zero);
            for (int i = 0; i < n; ++i) ASSERT_EQ(o->ptr()[i], ref_div<zot16s>(b->ptr()[i], a->ptr()[i], sf));
            ASSERT_TRUE(o->guards_intact());
            // In place: the dividends are the destination.
            zot::kern::div_sfs<zot16s>(a->ptr(), b->ptr(), b->ptr(), n, sf);
            ASSERT_EQ(kt::values(*b), kt::values(*o));
        });
    }
}

// x * r with r = 2^-sf / c in single precision, the product rounded to single precision, limited
// to the 32-bit range, rounded to nearest even and saturated.
zot16s ref_divc(zot16s x, zot16s c, int sf) {
    const float r = std::ldexp(1.0f, -sf) / float(c);
    float y = float(x) * r;
    y = std::min(std::max(y, -2147483648.0f), 2147483520.0f);
    return kt::sat<zot16s>(__int128(std::nearbyint(double(y))));
}

TEST(DivInt, DivC16s) {
    struct C {
        zot16s x, c;
        int sf;
        zot16s want;
    } cases[] = {{-32768, -1, -16, 32767}, {1, -1, -16, -32768}, {3, 3, 0, 1}, {-3, 3, 0, -1}, {32767, 3, 0, 10922}};
    for (const C& t : cases) {
        zot16s o = 0;
        zot::kern::divc_sfs<zot16s>(&t.x, t.c, &o, 1, t.sf);
        EXPECT_EQ(o, t.want) << t.x << "/" << t.c;
        EXPECT_EQ(ref_divc(t.x, t.c, t.sf), t.want);
    }
    std::vector<zot16s> x(65536), o(65536);
    for (int i = 0; i < 65536; ++i) x[i] = zot16s(i - 32768);
    for (int sf : {-30, -16, -1, 0, 1, 5, 15})
        for (zot16s c : {zot16s(1), zot16s(-1), zot16s(3), zot16s(-32768), zot16s(32767), zot16s(-7), zot16s(100)}) {
            zot::kern::divc_sfs<zot16s>(x.data() + (sf & 1), c, o.data(), 65535, sf);
            for (int i = 0; i < 65535; ++i) ASSERT_EQ(o[i], ref_divc(x[i + (sf & 1)], c, sf)) << x[i] << "/" << c << " sf " << sf;
        }
}

// An exact half may round to either neighbour on the estimate paths; everything else is exact.
template <class T>
void expect_rounded(T got, __int128 num, __int128 den) {
    const __int128 q = kt::div_round_even(num, den);
    const T want = kt::sat<T>(q);
    if (got == want) return;
    const bool half = kt::half_distance(num, den) == 0.0;
    const __int128 lo = kt::div_round_even(2 * num - den, 2 * den);  // the lower neighbour of a half
    ASSERT_TRUE(half && (got == kt::sat<T>(lo) || got == kt::sat<T>(lo + 1))) << double(num) << "/" << double(den) << " got " << +got << " want " << +want;
}

TEST(DivInt, Div8uEveryPairEveryScaleFactor) {
    std::vector<zot8u> d(65536), n(65536), o(65536);
    for (int i = 0; i < 65536; ++i) {
        d[i] = zot8u(i & 255);
        n[i] = zot8u(i >> 8);
    }
    for (int sf = -15; sf <= 8; ++sf) {
        EXPECT_EQ(zot::kern::div_sfs<zot8u>(d.data(), n.data(), o.data(), 65536, sf), 1);
        for (int i = 0; i < 65536; ++i) {
            if (d[i] == 0) {
                ASSERT_EQ(o[i], n[i] ? 255 : 0);
                continue;
            }
            __int128 num = n[i], den = d[i];
            kt::scaled(num, den, sf);
            expect_rounded<zot8u>(o[i], num, den);
        }
    }
    const zot8u one = 1, z = 0, f = 255;
    zot8u out;
    zot::kern::div_sfs<zot8u>(&one, &f, &out, 1, 8);
    EXPECT_EQ(out, 1);
    zot::kern::div_sfs<zot8u>(&one, &one, &out, 1, -15);
    EXPECT_EQ(out, 255);
    EXPECT_EQ(zot::kern::div_sfs<zot8u>(&z, &f, &out, 1, 0), 1);
    EXPECT_EQ(out, 255);
    EXPECT_EQ(zot::kern::div_sfs<zot8u>(&one, &f, &out, 1, 0), 0);
}

// Runs of every length up to 129 at every offset, with zero divisors among them: each element as
// the pairs test states it, the guards around the destination untouched, in place the same.
TEST(DivInt, Div8uRandomRunsEveryOffset) {
    auto rng = zt::seeded_rng("div8u");
    for (int sf : {-15, -3, 0, 2, 8}) {
        kt::sweep(1, [&](int n, int pa, int pb) {
            auto a = kt::run<zot8u>(n, pa), b = kt::run<zot8u>(n, pb), o = kt::run<zot8u>(n, (pa + 7) % 64);
            a->fill_random(rng);
            b->fill_random(rng);
            bool any_zero = false;
            for (int i = 0; i < n; ++i) {
                if (i % 5 == 1) a->ptr()[i] = 0;
                any_zero |= a->ptr()[i] == 0;
            }
            ASSERT_EQ(zot::kern::div_sfs<zot8u>(a->ptr(), b->ptr(), o->ptr(), n, sf) != 0, any_zero);
            for (int i = 0; i < n; ++i) {
                const zot8u dv = a->ptr()[i], nv = b->ptr()[i];
                if (dv == 0) {
                    ASSERT_EQ(o->ptr()[i], nv ? 255 : 0);
                    continue;
                }
                __int128 num = nv, den = dv;
                kt::scaled(num, den, sf);
                expect_rounded<zot8u>(o->ptr()[i], num, den);
            }
            ASSERT_TRUE(o->guards_intact());
            zot::kern::div_sfs<zot8u>(a->ptr(), b->ptr(), b->ptr(), n, sf);
            ASSERT_EQ(kt::values(*b), kt::values(*o));
        });
    }
}

// Under rounding to nearest without a scale factor, a pair's quotient and the precision flag it
// raises are those it has alone (the last, partial group of a row) wherever it sits in whole groups
// of 32: among exact neighbours (8 / 2 = 4 raises nothing), and in long rows of every dividend over
// one divisor. Exact halves may round either way (above), but each pair always the same way.
TEST(DivInt, Div8uPairsAgreeAloneAndInWholeGroups) {
    constexpr unsigned kPrecision = 0x20;
    const unsigned csr = _mm_getcsr();
    std::vector<zot8u> alone(65536);
    std::vector<bool> raised(65536);
    zot::kern::div_sfs<zot8u>(alone.data(), alone.data(), alone.data(), 64, 0);  // the first call's tables, made once
    for (int k = 0; k < 65536; ++k) {
        const zot8u d = zot8u(k >> 8), n = zot8u(k & 255);
        _mm_setcsr(csr & ~0x3Fu);
        zot::kern::div_sfs<zot8u>(&d, &n, &alone[k], 1, 0);
        raised[k] = (_mm_getcsr() & kPrecision) != 0;
    }
    std::vector<zot8u> dv(64), nv(64), o(64);
    for (int k = 0; k < 65536; ++k) {
        const int p = (k * 7) % 64;
        std::fill(dv.begin(), dv.end(), zot8u(2));
        std::fill(nv.begin(), nv.end(), zot8u(8));
        dv[p] = zot8u(k >> 8);
        nv[p] = zot8u(k & 255);
        _mm_setcsr(csr & ~0x3Fu);
        zot::kern::div_sfs<zot8u>(dv.data(), nv.data(), o.data(), 64, 0);
        const bool got = (_mm_getcsr() & kPrecision) != 0;
        ASSERT_EQ(+o[p], +alone[k]) << (k & 255) << " / " << (k >> 8) << " at " << p;
        ASSERT_EQ(got, bool(raised[k])) << (k & 255) << " / " << (k >> 8) << " at " << p;
        for (int i = 0; i < 64; ++i) {
            if (i != p) {
                ASSERT_EQ(o[i], 4);
            }
        }
    }
    // Long rows cycling through every dividend over one divisor (thousands of whole groups): the
    // flag is raised when some element raises it alone.
    constexpr int kLong = 6 * 2048 + 37;
    std::vector<zot8u> nl(kLong), ol(kLong);
    for (int i = 0; i < kLong; ++i) nl[i] = zot8u(i % 256);
    for (int d = 0; d < 256; ++d) {
        const std::vector<zot8u> dl(kLong, zot8u(d));
        bool want = false;
        for (int n = 0; n < 256; ++n) want = want || raised[d * 256 + n];
        _mm_setcsr(csr & ~0x3Fu);
        zot::kern::div_sfs<zot8u>(dl.data(), nl.data(), ol.data(), kLong, 0);
        ASSERT_EQ((_mm_getcsr() & kPrecision) != 0, want) << d;
        for (int i = 0; i < kLong; ++i) ASSERT_EQ(+ol[i], +alone[d * 256 + i % 256]) << i % 256 << " / " << d << " at " << i;
    }
    _mm_setcsr(csr);
}

TEST(DivInt, DivCRev16uEveryDivisor) {
    std::vector<zot16u> x(65536), o(65536);
    for (int i = 0; i < 65536; ++i) x[i] = zot16u(i);
    for (int c : {0, 1, 2, 3, 255, 256, 32767, 32768, 40000, 65534, 65535}) {
        EXPECT_EQ(zot::kern::divc_rev_16u(x.data(), zot16u(c), o.data(), 65536), 1);
        EXPECT_EQ(o[0], 65535);
        for (int i = 1; i < 65536; ++i) expect_rounded<zot16u>(o[i], c, i);
    }
    const zot16u two = 2, one = 1;
    zot16u out;
    EXPECT_EQ(zot::kern::divc_rev_16u(&two, 65535, &out, 1), 0);
    EXPECT_EQ(out, 32768);
    zot::kern::divc_rev_16u(&one, 40000, &out, 1);
    EXPECT_EQ(out, 40000);
    std::vector<zot16u> twos(40, 2), outs(40);
    zot::kern::divc_rev_16u(twos.data() + 1, 65535, outs.data(), 39);
    for (int i = 0; i < 39; ++i) EXPECT_EQ(outs[i], 32768);
}

// The flags a row leaves: exact quotients (q d / d, every q, d and sign within range) under
// rounding to nearest raise none, and no mode raises invalid for lanes past the row's end (a
// length of 17 ends inside a group of 16 lanes). Each row holds divisors from 1 to 7 only, so
// that no call has a zero divisor; the expected flags are none (nearest, exact data) and no
// invalid flag (0x01) in any mode, precision (0x20) allowed under a directed mode, whose
// rounding is not promised exact there.
TEST(DivInt, ExactRowsRaiseNoFlagAndTailsNoInvalid) {
    const unsigned csr = _mm_getcsr();
    constexpr int kLen = 17;
    zot8u d8[kLen], n8[kLen], o8[kLen];
    zot16s d16[kLen], n16[kLen], o16[kLen];
    for (int i = 0; i < kLen; ++i) {
        const int d = 1 + i % 7, q = (i * 5) % (255 / d + 1);
        d8[i] = zot8u(d), n8[i] = zot8u(q * d);
        d16[i] = zot16s(i % 2 ? -d : d), n16[i] = zot16s((i % 3 ? 1 : -1) * ((i * 977) % (32767 / d)) * d);
    }
    struct Run {
        const char* what;
        int sf;
        bool row8;  // else the 16s row
    };
    const Run runs[] = {{"8u", 0, true}, {"8u sf 1", 1, true}, {"8u sf -2", -2, true},
                        {"16s", 0, false}, {"16s sf -3", -3, false}};
    for (const unsigned rc : {0x0000u, 0x2000u, 0x4000u, 0x6000u})
        for (const Run& r : runs) {
            _mm_setcsr(0x1F80u | rc);
            if (r.row8) zot::kern::div_sfs<zot8u>(d8, n8, o8, kLen, r.sf);
            else zot::kern::div_sfs<zot16s>(d16, n16, o16, kLen, r.sf);
            const unsigned flags = _mm_getcsr() & 0x3Fu;
            _mm_setcsr(csr);
            EXPECT_EQ(flags & 0x01u, 0u) << r.what << " mode " << std::hex << rc;
            if (rc == 0 && r.sf == 0) {
                EXPECT_EQ(flags, 0u) << r.what;
                for (int i = 0; i < kLen; ++i) {
                    if (r.row8) EXPECT_EQ(int(o8[i]), int(n8[i]) / int(d8[i])) << i;
                    else EXPECT_EQ(int(o16[i]), int(n16[i]) / int(d16[i])) << i;
                }
            }
        }
}

// --- Double-precision and complex integer --------------------------------------------------------

// Exact rounding, except that a quotient within a few double roundings of a half may go to
// either neighbour.
template <class T>
void expect_near_exact(T got, __int128 num, __int128 den, double magnitude) {
    const __int128 q = kt::div_round_even(num, den);
    const T want = kt::sat<T>(q);
    if (got == want) return;
    const T other = kt::sat<T>(q + 1) == got ? kt::sat<T>(q + 1) : kt::sat<T>(q - 1);
    ASSERT_TRUE(got == other && kt::half_distance(num, den) <= (magnitude + 1.0) * 0x1p-50)
        << double(num) << "/" << double(den) << " got " << got << " want " << want;
}

TEST(DivDouble, Div32sValues) {
    struct C {
        zot32s n, d;
        int sf;
        zot32s want;
    } cases[] = {{-2147483647 - 1, -1, 0, 2147483647}, {2147483647, -1, 0, -2147483647}, {5, 0, 0, 2147483647},
                 {-5, 0, 0, -2147483647 - 1},          {0, 0, 0, 0},                      {3, 1, 1, 2},
                 {5, 1, 1, 2},                         {1, 3, -2, 1},                     {7, 2, -1000, 2147483647},
                 {7, 2, 1000, 0}};
    for (const C& c : cases) {
        zot32s o = 1;
        EXPECT_EQ(zot::kern::div_sfs<zot32s>(&c.d, &c.n, &o, 1, c.sf), c.d == 0 ? 1 : 0);
        EXPECT_EQ(o, c.want) << c.n << "/" << c.d << " sf " << c.sf;
    }
    const zot16s d16[4] = {1, 0, 0, 1};
    const zot32s n32[4] = {2147483647, 100000, -5, -2147483647 - 1};
    zot16s o16[4];
    EXPECT_EQ(zot::kern::div_sfs_32s16s(d16, n32, o16, 4, 0), 1);
    EXPECT_EQ(o16[0], 32767);
    EXPECT_EQ(o16[1], 32767);
    EXPECT_EQ(o16[2], -32768);
    zot::kern::div_sfs_32s16s(d16, n32, o16, 1, 16);
    EXPECT_EQ(o16[0], 32767);
    zot::kern::div_sfs_32s16s(d16 + 3, n32 + 3, o16 + 3, 1, 16);
    EXPECT_EQ(o16[3], -32768);
}

TEST(DivDouble, Div32sAnd32s16sRandom) {
    auto rng = zt::seeded_rng("div32s");
    for (int sf : {-40, -31, -16, -2, 0, 1, 3, 16, 31, 40}) {
        kt::sweep(4, [&](int n, int pa, int pb) {
            if (n > 64 && n % 5) return;
            auto d = kt::run<zot32s>(n, pa), a = kt::run<zot32s>(n, pb), o = kt::run<zot32s>(n, (pa + 3) % 16);
            auto d16 = kt::run<zot16s>(n, pb), o16 = kt::run<zot16s>(n, pa);
            d->fill_random(rng);
            a->fill_random(rng);
            d16->fill_random(rng);
            for (int i = 0; i < n; ++i)
                if (i % 4 == 1) d->ptr()[i] >>= (rng() % 31);
            zot::kern::div_sfs<zot32s>(d->ptr(), a->ptr(), o->ptr(), n, sf);
            zot::kern::div_sfs_32s16s(d16->ptr(), a->ptr(), o16->ptr(), n, sf);
            for (int i = 0; i < n; ++i) {
                const zot64s nv = a->ptr()[i];
                for (int which = 0; which < 2; ++which) {
                    const zot64s dv = which ? d16->ptr()[i] : d->ptr()[i];
                    if (dv == 0) {
                        if (which) ASSERT_EQ(o16->ptr()[i], ref_div<zot16s>(nv, 0, 0));
                        else ASSERT_EQ(o->ptr()[i], ref_div<zot32s>(nv, 0, 0));
                        continue;
                    }
                    __int128 num = nv, den = dv;
                    kt::scaled(num, den, sf);
                    const double mag = std::fabs(double(num) / double(den));
                    if (which) expect_near_exact<zot16s>(o16->ptr()[i], num, den, mag);
                    else expect_near_exact<zot32s>(o->ptr()[i], num, den, mag);
                }
            }
            ASSERT_TRUE(o->guards_intact() && o16->guards_intact());
        });
    }
}

TEST(DivDouble, ComplexValues) {
    const Cplx16s x[4] = {{-32768, -32768}, {1, 0}, {0, 0}, {-1, 0}};
    const Cplx16s y[4] = {{-32768, -32768}, {1, 2}, {123, -4}, {-32768, 0}};
    Cplx16s o[4];
    EXPECT_EQ(zot::kern::div_sfs<zot::kern::Cplx16s>(x, y, o, 3, 0), 1);
    EXPECT_EQ(o[0].re, 1);
    EXPECT_EQ(o[0].im, 0);
    EXPECT_EQ(o[1].re, 1);
    EXPECT_EQ(o[1].im, 2);
    EXPECT_EQ(o[2].re, 0);
    EXPECT_EQ(o[2].im, 0);
    EXPECT_EQ(zot::kern::div_sfs<zot::kern::Cplx16s>(x + 3, y + 3, o + 3, 1, -16), 0);
    EXPECT_EQ(o[3].re, 32767);
    EXPECT_EQ(o[3].im, 0);

    Cplx16s r;
    const Cplx16s m{-32768, -32768}, s{3, 4}, big{32767, 0};
    zot::kern::divc_sfs<zot::kern::Cplx16s>(&m, m, &r, 1, 0);
    EXPECT_EQ(r.re, 1);
    EXPECT_EQ(r.im, 0);
    zot::kern::divc_sfs<zot::kern::Cplx16s>(&s, Cplx16s{0, 1}, &r, 1, 0);
    EXPECT_EQ(r.re, 4);
    EXPECT_EQ(r.im, -3);
    zot::kern::divc_sfs<zot::kern::Cplx16s>(&big, Cplx16s{1, 0}, &r, 1, -17);
    EXPECT_EQ(r.re, 32767);
    EXPECT_EQ(r.im, 0);
}

TEST(DivDouble, ComplexRandomAgainstExact) {
    auto rng = zt::seeded_rng("div16sc");
    for (int sf : {-20, -16, -1, 0, 1, 2, 9, 20}) {
        kt::sweep(4, [&](int n, int pa, int pb) {
            if (n > 64 && n % 3) return;
            auto x = kt::run<Cplx16s>(n, pa), y = kt::run<Cplx16s>(n, pb), o = kt::run<Cplx16s>(n, (pb + 1) % 16);
            auto oc = kt::run<Cplx16s>(n, pa);
            for (int i = 0; i < n; ++i) {
                const int sh = int(rng() % 16);
                x->ptr()[i] = {zot16s(zot16s(rng()) >> sh), zot16s(zot16s(rng()) >> sh)};
                y->ptr()[i] = {zot16s(rng()), zot16s(rng())};
                if (i % 13 == 3) x->ptr()[i] = {0, 0};
                if (i % 17 == 5) x->ptr()[i] = {-32768, -32768};
            }
            const Cplx16s k{zot16s(rng() % 2000 - 1000), -32768};
            zot::kern::div_sfs<zot::kern::Cplx16s>(x->ptr(), y->ptr(), o->ptr(), n, sf);
            zot::kern::divc_sfs<zot::kern::Cplx16s>(y->ptr(), k, oc->ptr(), n, sf);
            for (int i = 0; i < n; ++i) {
                const zot64s a = x->ptr()[i].re, b = x->ptr()[i].im, c = y->ptr()[i].re, d = y->ptr()[i].im;
                if (a == 0 && b == 0) {
                    ASSERT_EQ(o->ptr()[i].re, 0);
                    ASSERT_EQ(o->ptr()[i].im, 0);
                } else {
                    __int128 nre = c * a + d * b, nim = a * d - b * c, den = a * a + b * b, den2 = den;
                    kt::scaled(nre, den, sf);
                    kt::scaled(nim, den2, sf);
                    expect_near_exact<zot16s>(o->ptr()[i].re, nre, den, 1e5);
                    expect_near_exact<zot16s>(o->ptr()[i].im, nim, den2, 1e5);
                }
                __int128 kre = c * k.re + d * k.im, kim = d * k.re - c * k.im, kd = zot64s(k.re) * k.re + zot64s(k.im) * k.im,
                         kd2 = kd;
                kt::scaled(kre, kd, sf);
                kt::scaled(kim, kd2, sf);
                expect_near_exact<zot16s>(oc->ptr()[i].re, kre, kd, 1e5);
                expect_near_exact<zot16s>(oc->ptr()[i].im, kim, kd2, 1e5);
            }
            ASSERT_TRUE(o->guards_intact() && oc->guards_intact());
        });
    }
}

TEST(Div, CountBelowOneWritesNothingAndReportsNothing) {
    zot16s a[2] = {0, 0}, b[2] = {5, 5}, o[2] = {9, 9};
    EXPECT_EQ(zot::kern::div_sfs<zot16s>(a, b, o, 0, 0), 0);
    EXPECT_EQ(zot::kern::div_sfs_32s16s(a, nullptr, o, -1, 0), 0);
    zot::kern::divc_sfs<zot16s>(b, 3, o, 0, 0);
    EXPECT_EQ(o[0], 9);
    const float z = 0.0f, c = 1.0f;
    float fo = 4.0f;
    EXPECT_EQ(zot::kern::divc_rev_32f(&z, &c, &fo, 0), 0);
    EXPECT_EQ(fo, 4.0f);
}

}  // namespace
