// Element-wise float rows: packing, conjugation, sums, differences, products, quotients and
// element-wise extrema against element-by-element references, at every count and offset.
#include <algorithm>

#include "rows1d_support.h"
#include "zotcore.h"

namespace {

using namespace rt;

const float kNaN = std::nanf("");

TEST(RowsComplex, RealToCplxHalvesAndChecks) {
    const float re[2] = {1.0f, 2.0f}, im[1] = {3.0f};
    Complex32fc d[2];
    ASSERT_EQ(real_to_cplx(re, nullptr, d, 2), StatusOk);
    EXPECT_EQ(d[0].re, 1.0f);
    EXPECT_EQ(fb(d[0].im), 0u);
    EXPECT_EQ(d[1].re, 2.0f);
    ASSERT_EQ(real_to_cplx(nullptr, im, d, 1), StatusOk);
    EXPECT_EQ(fb(d[0].re), 0u);
    EXPECT_EQ(d[0].im, 3.0f);
    EXPECT_EQ(real_to_cplx(nullptr, nullptr, d, 5), StatusNullPointer);
    EXPECT_EQ(real_to_cplx(nullptr, nullptr, d, 0), StatusBadSize);
    EXPECT_EQ(real_to_cplx(re, im, nullptr, 0), StatusNullPointer);
    EXPECT_EQ(cplx_to_real(d, nullptr, nullptr, 1), StatusNullPointer);
    EXPECT_EQ(conj(d, d, 0), StatusBadSize);
}

TEST(RowsComplex, PackSplitConjRoundTripEveryCountAndOffset) {
    auto rng = zt::seeded_rng("rows-pack");
    for (int n = 1; n <= 40; ++n) {
        for (int off = 0; off < 4; ++off) {
            auto vr = random_vec<float>(n, rng, -10, 10), vi = random_vec<float>(n, rng, -10, 10);
            vi[0] = 0.0f;
            Guarded<Complex32fc> c(n, off);
            Guarded<float> r(n, off + 1), i(n, off + 2);
            ASSERT_EQ(real_to_cplx(vr.data(), vi.data(), c.data(), n), StatusOk);
            ASSERT_EQ(conj(c.data(), c.data(), n), StatusOk);
            ASSERT_EQ(cplx_to_real(c.data(), r.data(), i.data(), n), StatusOk);
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(r[k], vr[k]);
                ASSERT_EQ(fb(i[k]), fb(vi[k]) ^ 0x80000000u) << n << " " << k;
            }
            ASSERT_TRUE(c.guards_intact() && r.guards_intact() && i.guards_intact()) << n;
        }
    }
}

// Each entry against its per-element formula, lengths 1 to 129 and around the alignment lengths
// of the larger steps, destinations at every 4-byte offset.
TEST(RowsFloat, EntriesMatchElementFormula) {
    auto rng = zt::seeded_rng("rows-float");
    std::vector<int> lens;
    for (int n = 1; n <= 129; ++n) lens.push_back(n);
    for (int n : {432, 433, 434, 1000}) lens.push_back(n);
    const float c = 1.7f;
    for (int n : lens) {
        for (int off : {0, 1, 5}) {
            auto a = random_vec<float>(n, rng, -100, 100), b = random_vec<float>(n, rng, -100, 100);
            Guarded<float> d(n, off);
            auto check = [&](const char* what, auto ref) {
                for (int k = 0; k < n; ++k) ASSERT_EQ(fb(d[k]), fb(ref(k))) << what << " n=" << n << " k=" << k;
                ASSERT_TRUE(d.guards_intact()) << what;
            };
            ASSERT_EQ(add(a.data(), b.data(), d.data(), n), StatusOk);
            check("add", [&](int k) { return a[k] + b[k]; });
            ASSERT_EQ(sub(a.data(), b.data(), d.data(), n), StatusOk);
            check("sub", [&](int k) { return b[k] - a[k]; });
            ASSERT_EQ(mul<zot32f>(a.data(), b.data(), d.data(), n), StatusOk);
            check("mul", [&](int k) { return a[k] * b[k]; });
            ASSERT_EQ(subc(a.data(), c, d.data(), n), StatusOk);
            check("subc", [&](int k) { return a[k] - c; });
            ASSERT_EQ(mulc<zot32f>(a.data(), c, d.data(), n), StatusOk);
            check("mulc", [&](int k) { return c * a[k]; });
            ASSERT_EQ(absolute<zot32f>(a.data(), d.data(), n), StatusOk);
            check("abs", [&](int k) { return std::fabs(a[k]); });
            ASSERT_EQ(div(a.data(), b.data(), d.data(), n), StatusOk);
            check("div", [&](int k) { return b[k] / a[k]; });
            d.set(b);
            ASSERT_EQ(add_product_c(a.data(), c, d.data(), n), StatusOk);
            check("addprod", [&](int k) { return std::fma(a[k], c, b[k]); });
            d.set(b);
            ASSERT_EQ(sub_inplace(a.data(), d.data(), n), StatusOk);
            check("sub_i", [&](int k) { return b[k] - a[k]; });
            d.set(b);
            ASSERT_EQ(max_every_inplace<zot32f>(a.data(), d.data(), n), StatusOk);
            check("maxevery", [&](int k) { return a[k] > b[k] ? a[k] : b[k]; });
        }
    }
}

TEST(RowsFloat, SpecialValuesAndShortcuts) {
    const float one = 1.0f, three = 3.0f;
    float d;
    EXPECT_EQ(sub(&one, &three, &d, 1), StatusOk);
    EXPECT_EQ(d, 2.0f);
    // Subtracting a zero constant copies: -0.0 stays -0.0.
    const float mz = -0.0f;
    EXPECT_EQ(subc(&mz, -0.0f, &d, 1), StatusOk);
    EXPECT_EQ(fb(d), 0x80000000u);
    float v = kNaN;
    EXPECT_EQ(subc_inplace(0.0f, &v, 1), StatusOk);
    EXPECT_TRUE(std::isnan(v));
    const float negnan = bf(0xFFC01234u);
    EXPECT_EQ(absolute<zot32f>(&negnan, &d, 1), StatusOk);
    EXPECT_EQ(fb(d), 0x7FC01234u);
    EXPECT_EQ(fb(float(fabs_one(-0.0))), 0u);
    // One rounding: (1 + 2^-12)^2 - (1 + 2^-11) = 2^-24.
    const float s = 1.0f + std::ldexp(1.0f, -12);
    float acc = -(1.0f + std::ldexp(1.0f, -11));
    EXPECT_EQ(add_product_c(&s, s, &acc, 1), StatusOk);
    EXPECT_EQ(acc, std::ldexp(1.0f, -24));
    // Constant 0 writes +0 whatever the source; 1 copies bit for bit; NaN multiplies.
    const float src[3] = {INFINITY, kNaN, bf(0x7F812345u)};
    float dst[3];
    EXPECT_EQ(mulc<zot32f>(src, -0.0f, dst, 3), StatusOk);
    for (float x : dst) EXPECT_EQ(fb(x), 0u);
    EXPECT_EQ(mulc<zot32f>(src, 1.0f, dst, 3), StatusOk);
    EXPECT_EQ(fb(dst[2]), 0x7F812345u);
    EXPECT_EQ(mulc<zot32f>(src, kNaN, dst, 1), StatusOk);
    EXPECT_TRUE(std::isnan(dst[0]));
    // Element-wise extrema keep srcdst on NaNs and on zeros of either sign.
    float a = kNaN, b = 1.0f;
    EXPECT_EQ(max_every_inplace<zot32f>(&a, &b, 1), StatusOk);
    EXPECT_EQ(b, 1.0f);
    a = 1.0f, b = kNaN;
    max_every_inplace<zot32f>(&a, &b, 1);
    EXPECT_TRUE(std::isnan(b));
    a = -0.0f, b = 0.0f;
    max_every_inplace<zot32f>(&a, &b, 1);
    EXPECT_EQ(fb(b), 0u);
    const short s1 = -1, u1 = 1;
    short t = 1;
    min_every_inplace<zot16s>(&s1, &t, 1);
    EXPECT_EQ(t, -1);
    unsigned short us = 65535, ud = 1;
    min_every_inplace<zot16u>(&us, &ud, 1);
    EXPECT_EQ(ud, 1);
    (void)u1;
    EXPECT_EQ(add(nullptr, &one, &d, 0), StatusNullPointer);
    EXPECT_EQ(add(&one, &one, &d, 0), StatusBadSize);
}

TEST(RowsFloat, Abs16sSaturates) {
    const short src[4] = {-32768, -32767, 0, 5};
    short d[4];
    ASSERT_EQ(absolute<zot16s>(src, d, 4), StatusOk);
    EXPECT_EQ(d[0], 32767);
    EXPECT_EQ(d[1], 32767);
    EXPECT_EQ(d[2], 0);
    EXPECT_EQ(d[3], 5);
}

TEST(RowsComplex, ProductRoundsAsFusedWithRealPartOfSecond) {
    const Complex32fc a[2] = {{1, 2}, {0, 1}}, b[2] = {{3, 4}, {0, 1}};
    Complex32fc d[2];
    ASSERT_EQ(mul<Complex32fc>(a, b, d, 2), StatusOk);
    EXPECT_EQ(d[0].re, -5.0f);
    EXPECT_EQ(d[0].im, 10.0f);
    EXPECT_EQ(d[1].re, -1.0f);
    EXPECT_EQ(d[1].im, 0.0f);
    auto rng = zt::seeded_rng("rows-cmul");
    for (int n : {1, 7, 8, 9, 12, 13, 17, 33, 377}) {
        auto x = random_vec<float>(2 * n, rng, -3, 3), y = random_vec<float>(2 * n, rng, -3, 3);
        Guarded<Complex32fc> o(n, 1);
        std::vector<Complex32fc> sd(n);
        std::memcpy(sd.data(), x.data(), 8 * n);
        ASSERT_EQ(mul<Complex32fc>(reinterpret_cast<Complex32fc*>(x.data()), reinterpret_cast<Complex32fc*>(y.data()),
                                   o.data(), n), StatusOk);
        ASSERT_EQ(mul_inplace<Complex32fc>(reinterpret_cast<Complex32fc*>(y.data()), sd.data(), n), StatusOk);
        for (int k = 0; k < n; ++k) {
            const float are = x[2 * k], aim = x[2 * k + 1], bre = y[2 * k], bim = y[2 * k + 1];
            const float re = std::fma(are, bre, -(bim * aim)), im = std::fma(aim, bre, bim * are);
            ASSERT_EQ(fb(o[k].re), fb(re));
            ASSERT_EQ(fb(o[k].im), fb(im));
            ASSERT_EQ(fb(sd[k].re), fb(re));
            ASSERT_EQ(fb(sd[k].im), fb(im));
        }
        ASSERT_TRUE(o.guards_intact());
    }
}

// Where NaNs meet (or an infinity meets a zero), the bits of a product depend on its operands
// alone: the same pair gives the same bits at every position of a row (whole steps and the last
// part step), as a separate product into a third row and in place into either operand.
TEST(RowsComplex, ProductBitsDoNotDependOnPosition) {
    const float nanA = bf(0x7FC01234u), nanB = bf(0xFFC05678u), inf = INFINITY;
    struct Case {
        Complex32fc a, b;
    };
    const Case cases[] = {
        {{nanA, 1.0f}, {2.0f, nanB}},  {{1.0f, nanA}, {nanB, 2.0f}}, {{nanA, nanB}, {nanB, nanA}},
        {{inf, 0.0f}, {0.0f, inf}},    {{nanA, 0.0f}, {inf, 0.0f}},  {{-0.0f, 3.0f}, {0.0f, -0.0f}},
        {{2.0f, -inf}, {nanB, 0.0f}},  {{3e38f, 3e38f}, {3e38f, -3e38f}},
    };
    for (const Case& c : cases) {
        Complex32fc one;
        ASSERT_EQ(mul<Complex32fc>(&c.a, &c.b, &one, 1), StatusOk);
        for (int n : {4, 8, 12, 13, 16, 21}) {
            for (int k = 0; k < n; ++k) {
                std::vector<Complex32fc> a(n, Complex32fc{1.0f, 0.5f}), b(n, Complex32fc{0.25f, -1.0f}), d(n);
                a[k] = c.a;
                b[k] = c.b;
                std::vector<Complex32fc> inA(a), inB(b);
                ASSERT_EQ(mul<Complex32fc>(a.data(), b.data(), d.data(), n), StatusOk);
                ASSERT_EQ(mul<Complex32fc>(inA.data(), b.data(), inA.data(), n), StatusOk);
                ASSERT_EQ(mul<Complex32fc>(a.data(), inB.data(), inB.data(), n), StatusOk);
                for (const Complex32fc* r : {d.data(), inA.data(), inB.data()}) {
                    ASSERT_EQ(fb(r[k].re), fb(one.re)) << "n " << n << " at " << k;
                    ASSERT_EQ(fb(r[k].im), fb(one.im)) << "n " << n << " at " << k;
                }
            }
        }
    }
}

// Where two NaNs meet, every element keeps the NaN of the operand its formula names first, at
// every place of the row: heads, the unrolled body, masked last steps, any alignment. Each operand
// holds its own payload in every element (distinct signs and payloads), so the expected value is
// that payload itself: a + b and a * b keep a's, add_inplace srcdst's, mul_inplace<f32> src's,
// mulc src's before c's, add_product_c src's before c's and srcdst's.
TEST(RowsFloat, TwoNaNsKeepTheFirstNamedOperandsAtEveryPosition) {
    const std::uint32_t pa = 0x7FC0A001u, pb = 0xFFC0B002u, pc = 0x7FC0C003u;
    const float c = bf(pc);
    struct Op {
        const char* name;
        bool b_nan;  // whether the second row holds NaNs too (else 1.5)
        std::uint32_t expect;
        void (*run)(float* a, float* b, float* d, float c, int n);  // result in d
    };
    const Op ops[] = {
        {"add", true, pa, [](float* a, float* b, float* d, float, int n) { add(a, b, d, n); }},
        {"add_inplace", true, pa, [](float* a, float* b, float* d, float, int n) { add_inplace(b, a, n); std::copy(a, a + n, d); }},
        {"mul", true, pa, [](float* a, float* b, float* d, float, int n) { mul<float>(a, b, d, n); }},
        {"mul_inplace", true, pa, [](float* a, float* b, float* d, float, int n) { mul_inplace<float>(a, b, n); std::copy(b, b + n, d); }},
        {"mulc", false, pa, [](float* a, float*, float* d, float c, int n) { mulc<float>(a, c, d, n); }},
        {"mulc_inplace", false, pa, [](float* a, float*, float* d, float c, int n) { mulc_inplace(c, a, n); std::copy(a, a + n, d); }},
        {"add_product_c", true, pa, [](float* a, float* b, float* d, float c, int n) { add_product_c(a, c, b, n); std::copy(b, b + n, d); }},
        {"add_product_c, finite srcdst", false, pa, [](float* a, float* b, float* d, float c, int n) { add_product_c(a, c, b, n); std::copy(b, b + n, d); }},
    };
    for (const Op& op : ops)
        for (int n = 1; n <= 96; ++n)  // up to three unrolled steps of 32
            for (int off = 0; off < 16; ++off) {
                alignas(64) float a[128], b[128], d[128];
                std::fill(a, a + 128, bf(pa));
                std::fill(b, b + 128, op.b_nan ? bf(pb) : 1.5f);
                std::fill(d, d + 128, 0.0f);
                op.run(a + off, b + off, d + off, c, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(fb(d[off + i]), op.expect) << op.name << " n " << n << " offset " << off << " at " << i;
            }
    // The double product by a constant: the element's NaN before the constant's.
    const std::uint64_t qa = 0xFFF800000000A001ull, qc = 0x7FF800000000C003ull;
    double dc;
    std::memcpy(&dc, &qc, 8);
    for (int n = 1; n <= 48; ++n)
        for (int off = 0; off < 8; ++off) {
            alignas(64) std::uint64_t a[64], d[64] = {};
            std::fill(a, a + 64, qa);
            ASSERT_EQ(mulc<double>(reinterpret_cast<double*>(a) + off, dc, reinterpret_cast<double*>(d) + off, n), StatusOk);
            for (int i = 0; i < n; ++i) ASSERT_EQ(d[off + i], qa) << "mulc<f64> n " << n << " offset " << off << " at " << i;
        }
}

// The complex product keeps a's parts' NaNs over b's at every place and on both builds: the real
// part a.re * b.re - a.im * b.im keeps a.re's, the imaginary part a.im * b.re + a.re * b.im a.im's;
// mul_inplace multiplies srcdst by src, so it keeps srcdst's.
TEST(RowsComplex, TwoNaNsKeepTheFirstFactorsAtEveryPosition) {
    const std::uint32_t are = 0x7FC0A001u, aim = 0xFFC0A002u, bre = 0x7FC0B003u, bim = 0xFFC0B004u;
    for (int n = 1; n <= 24; ++n)  // three steps of eight
        for (int off = 0; off < 8; ++off)
            for (int form = 0; form < 2; ++form) {
                std::vector<Complex32fc> a(40, Complex32fc{bf(are), bf(aim)}), b(40, Complex32fc{bf(bre), bf(bim)}), d(40);
                if (form == 0) {
                    ASSERT_EQ(mul<Complex32fc>(a.data() + off, b.data() + off, d.data() + off, n), StatusOk);
                } else {
                    ASSERT_EQ(mul_inplace<Complex32fc>(b.data() + off, a.data() + off, n), StatusOk);
                    d = a;
                }
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(fb(d[off + i].re), are) << "form " << form << " n " << n << " offset " << off << " at " << i;
                    ASSERT_EQ(fb(d[off + i].im), aim) << "form " << form << " n " << n << " offset " << off << " at " << i;
                }
            }
}

TEST(RowsFloat, DivisionByZeroResults) {
    struct Case {
        float divisor, dividend;
        std::uint32_t bits;
    } cases[] = {
        {0.0f, 1.0f, 0x7F800000u},  {-0.0f, 1.0f, 0xFF800000u}, {0.0f, -1.0f, 0xFF800000u},
        {-0.0f, -1.0f, 0x7F800000u}, {0.0f, INFINITY, 0x7F800000u}, {-0.0f, INFINITY, 0xFF800000u},
        {0.0f, 0.0f, 0x7FBFFFFFu},   {-0.0f, -0.0f, 0x7FBFFFFFu}, {0.0f, bf(0xFFC00001u), 0x7FBFFFFFu},
    };
    for (const Case& c : cases) {
        float d;
        EXPECT_EQ(div(&c.divisor, &c.dividend, &d, 1), StatusDivByZeroWarning);
        EXPECT_EQ(fb(d), c.bits) << c.divisor << " " << c.dividend;
    }
    const float inf = INFINITY, one = 1.0f;
    float d;
    EXPECT_EQ(div(&inf, &one, &d, 1), StatusOk);
    EXPECT_EQ(fb(d), 0u);
    EXPECT_EQ(div(&inf, &inf, &d, 1), StatusOk);
    EXPECT_TRUE(std::isnan(d));
    // Zeros at both ends of a long vector: everything between is divided.
    std::vector<float> a(100, 2.0f), b(100, 3.0f);
    a[0] = a[99] = 0.0f;
    ASSERT_EQ(div_inplace(a.data(), b.data(), 100), StatusDivByZeroWarning);
    EXPECT_EQ(fb(b[0]), 0x7F800000u);
    EXPECT_EQ(b[50], 1.5f);
    EXPECT_EQ(fb(b[99]), 0x7F800000u);
    EXPECT_EQ(div(nullptr, &one, &d, 1), StatusNullPointer);
    EXPECT_EQ(div(&one, &one, &d, 0), StatusBadSize);
}

// One zero divisor at each place of a 64-element row (every lane of each 16-lane step, on both
// halves of a step), its sign alternating: the warning, the infinity there with the sign of the
// exclusive or (dividends are positive), every other element the rounded quotient n / d, which is
// the double quotient rounded to single precision (53 bits hold twice 24 and more, so the double
// rounding changes nothing).
TEST(RowsFloat, ZeroDivisorAtEveryPlaceOfAStep) {
    auto rng = zt::seeded_rng("rows-div-zero-place");
    const int n = 64;
    const auto dv = random_vec<float>(n, rng, 0.25, 1000), nv = random_vec<float>(n, rng, 1, 1000);
    for (int z = 0; z < n; ++z) {
        std::vector<float> d = dv, q(n);
        d[z] = z % 2 ? -0.0f : 0.0f;
        ASSERT_EQ(div(d.data(), nv.data(), q.data(), n), StatusDivByZeroWarning) << z;
        for (int k = 0; k < n; ++k) {
            if (k == z) EXPECT_EQ(fb(q[k]), z % 2 ? 0xFF800000u : 0x7F800000u) << z;
            else ASSERT_EQ(q[k], float(double(nv[k]) / double(d[k]))) << z << " " << k;
        }
    }
    std::vector<float> q(n);
    EXPECT_EQ(div(dv.data(), nv.data(), q.data(), n), StatusOk);
}

// Long runs of quotients (more than 512 KiB read and written) are written with non-temporal
// stores once a reported cache is small enough (forced here to 4 KiB). Every destination offset within a 64-byte line, zero divisors in the masked head,
// the body and the last step, in place over either source: each quotient is the double quotient
// rounded to single precision (exact: 53 bits hold twice 24), a zero divisor gives the infinity
// of the dividend's sign (dividends are positive) and the warning. A destination a few elements
// past a source is written in the unstreamed walk's order: the bytes equal an unforced call's.
TEST(RowsFloat, StreamedQuotientsGiveThePlainResults) {
    auto rng = zt::seeded_rng("rows-div-streamed");
    const int n = 45001;  // 12 bytes an element
    const auto dv = random_vec<float>(n, rng, 0.25, 1000), nv = random_vec<float>(n, rng, 1, 1000);
    for (int off = 0; off < 16; ++off)
        for (int where : {0, 1, 2}) {  // destination apart, over the divisor, over the dividend
            std::vector<float> d = dv;
            for (int z : {off % 3, 20000 + off, n - 1 - off}) d[z] = 0.0f;
            Guarded<float> q(n, off);
            if (where == 1) q.set(d);
            if (where == 2) q.set(nv);
            const float* a = where == 1 ? q.data() : d.data();
            const float* b = where == 2 ? q.data() : nv.data();
            zotcoreForceCacheSize(0, 4096);
            const StatusCode st = div(a, b, q.data(), n);
            zotcoreResetForcing();
            ASSERT_EQ(st, StatusDivByZeroWarning) << off << " " << where;
            for (int k = 0; k < n; ++k) {
                const zot32u want = d[k] == 0.0f ? 0x7F800000u : fb(float(double(nv[k]) / double(d[k])));
                ASSERT_EQ(fb(q[k]), want) << off << " " << where << " " << k;
            }
            ASSERT_TRUE(q.guards_intact());
        }
    for (int shift : {1, 3, 15}) {
        // One buffer for both calls: where an overlapping row's steps start depends on its address.
        std::vector<float> v(n + shift), ref, got;
        for (int forced : {0, 1}) {
            std::fill(v.begin(), v.end(), 0.0f);
            std::copy(nv.begin(), nv.end(), v.begin());
            if (forced) zotcoreForceCacheSize(0, 4096);
            ASSERT_EQ(div(dv.data(), v.data(), v.data() + shift, n), StatusOk);
            zotcoreResetForcing();
            (forced ? got : ref) = v;
        }
        for (int k = 0; k < n + shift; ++k) ASSERT_EQ(fb(got[k]), fb(ref[k])) << shift << " " << k;
    }
}

}  // namespace
