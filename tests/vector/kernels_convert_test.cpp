// Final float-to-integer conversions with a scale factor: rounding half away from zero, the clamp
// constants (NaN), saturation, scale-factor classes, MXCSR left as the caller had it.
#include <cfloat>

#include "core/fpcontrol.h"
#include "kernels_support.h"

namespace {

// A quiet NaN as input for the clamp cases; each destination type below states its own result for
// it.
const float kNaN = std::nanf("");
const float kInf = INFINITY;

// The multiplier: 2^-sf from -127 to 149, the largest float below, 0 above.
double multiplier(int sf) { return sf > 149 ? 0.0 : sf < -127 ? double(FLT_MAX) : std::ldexp(1.0, -sf); }

// x times the multiplier (rounded to the source precision), limited by the clamp, rounded half
// away from zero, saturated.
template <class D>
D ref_float(double x, int sf, double clamp_hi, bool clamp_is_min, bool single = true) {
    // A NaN takes the clamp constant: 127, 255 or 2147483647 for the signed and 8-bit forms, 0 for
    // 16u.
    if (std::isnan(x)) x = clamp_hi;
    double y = sf == 0 ? x : x * multiplier(sf);
    // A power of two, or FLT_MAX's 24 bits times a float's 24, is exact in double, so this
    // conversion is the one rounding a float multiply makes.
    if (single) y = double(float(y));
    // With clamp_is_min the upper limit comes before rounding and the lower one is left to
    // saturation; the 16u form does the reverse, cutting at 0 here and leaving values above 65535
    // to the test below.
    if (clamp_is_min) y = std::min(y, clamp_hi);
    else y = std::max(y, 0.0);
    // Working on the magnitude makes the halves symmetric: -2.5 gives -floor(3.0) = -3. In double,
    // 0.49999997f + 0.5 stays below 1 and gives 0, where a float sum would round up to 1.
    const double r = y < 0 ? -std::floor(-y + 0.5) : std::floor(y + 0.5);
    // Compared in double before the cast, since casting an out-of-range value or an infinity to an
    // integer is undefined.
    if (r < double(std::numeric_limits<D>::min())) return std::numeric_limits<D>::min();
    if (r > double(std::numeric_limits<D>::max())) return std::numeric_limits<D>::max();
    return D(r);
}

// The expected value is an int, so one table type serves the 8s, 8u and 16u kernels.
struct Case {
    float x;
    int sf;
    int want;
};

TEST(CnvrtFin, HandWorkedValues) {
    // Scaled cases: 5 at sf 1 is 2.5 and gives 3; 1.25 at sf -2 is 5. A NaN at sf 3 must still
    // give 127, not 127 / 8 rounded to 16.
    const Case s8[] = {{2.5f, 0, 3},      {-2.5f, 0, -3},   {0.49999997f, 0, 0}, {-0.5f, 0, -1},
                       {127.6f, 0, 127},  {-1.0e10f, 0, -128}, {kNaN, 0, 127},   {-kInf, 0, -128},
                       {5.0f, 1, 3},      {1.25f, -2, 5},   {kNaN, 3, 127},      {kInf, 0, 127}};
    for (const Case& c : s8) {
        zot8s d = 0;
        zot::kern::convert_fin_sfs<zot32f, zot8s>(&c.x, &d, 1, c.sf);
        EXPECT_EQ(d, c.want) << c.x << " sf " << c.sf;
    }
    const Case u8[] = {{-0.7f, 0, 0}, {254.5f, 0, 255}, {1000.0f, 0, 255}, {kNaN, 0, 255}, {-kInf, 0, 0}, {0.5f, 0, 1}};
    for (const Case& c : u8) {
        // Starts at 7, which no case expects, so an expected 0 must really have been written.
        zot8u d = 7;
        zot::kern::convert_fin_sfs<zot32f, zot8u>(&c.x, &d, 1, c.sf);
        EXPECT_EQ(d, c.want) << c.x;
    }
    // 3.0e9f and 1.0e30f lie beyond the signed 32-bit range, where the hardware conversion returns
    // the most negative integer; saturating that would give 0 instead of 65535. A NaN gives 0
    // here, unlike the 8-bit forms.
    const Case u16[] = {{65535.4f, 0, 65535}, {65535.5f, 0, 65535}, {3.0e9f, 0, 65535}, {-3.0f, 0, 0},
                        {kNaN, 0, 0},         {kInf, 0, 65535},     {1.0e30f, 0, 65535}, {2.5f, 0, 3}};
    for (const Case& c : u16) {
        zot16u d = 7;
        zot::kern::convert_fin_sfs<zot32f, zot16u>(&c.x, &d, 1, c.sf);
        EXPECT_EQ(d, c.want) << c.x;
    }
    const double s32in[] = {2147483647.4, 3.0e9, -3.0e9, -2147483648.4, -2.5, 2.5, std::nan(""), -INFINITY};
    const int s32want[] = {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1, -3, 3, 2147483647, -2147483647 - 1};
    for (int i = 0; i < 8; ++i) {
        zot32s d = 0;
        // Ties the reference to the hand-worked values, since the random tests rely on it. It
        // stays in double: as a float, 2147483647.4 would become 2^31.
        ASSERT_EQ(ref_float<zot32s>(s32in[i], 0, 2147483647.0, true, false), s32want[i]);
        zot::kern::convert_fin_sfs<zot64f, zot32s>(&s32in[i], &d, 1, 0);
        EXPECT_EQ(d, s32want[i]) << s32in[i];
    }
}

TEST(CnvrtFin, MatchesReferenceAtEveryScaleFactorAndOffset) {
    auto rng = zt::seeded_rng("cnvrtfin");
    std::uniform_real_distribution<double> mag(-40.0, 40.0);
    // Holds both sides of each change of multiplier: -128 and -127 (FLT_MAX, 2^127), 126 and 127
    // (the last normal, then a subnormal), 149 and 150 (the smallest subnormal, then 0).
    const int sfs[] = {-200, -128, -127, -20, -3, -1, 0, 1, 2, 7, 30, 126, 127, 140, 149, 150, 1000};
    for (int sf : sfs) {
        kt::sweep(4, [&](int n, int pa, int pb) {
            // Returns from the lambda only, so the sweep goes on; lengths above 20 are kept only
            // when they are multiples of 7.
            if (n % 7 != 0 && n > 20) return;
            auto src = kt::run<float>(n, pa);
            auto a = kt::run<zot8s>(n, pb);
            auto b = kt::run<zot8u>(n, pb);
            auto c = kt::run<zot16u>(n, pb);
            for (int i = 0; i < n; ++i) {
                // Undoes the scaling for factors within 140 of zero: the scaled values then reach
                // about 300 * 2^9 = 153600 in magnitude, so they fall on both sides of the 127,
                // 255 and 65535 limits.
                const double e = std::ldexp(1.0, sf > 0 ? std::min(sf, 140) : std::max(sf, -140));
                src->ptr()[i] = float(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), int(mag(rng) / 4)) * e * 300);
                // At a large sf such as 140 the product can pass FLT_MAX; the replacement keeps
                // the reference's inputs finite.
                if (!std::isfinite(src->ptr()[i])) src->ptr()[i] = 1.5f;
                // Scales back to exactly 0.5, 1.5 or 2.5, expected as 1, 2 and 3, where rounding
                // to even would give 0, 2 and 2. The limit on sf keeps the value a normal float,
                // so the tie stays exact.
                if (i % 17 == 5 && std::abs(sf) < 120) src->ptr()[i] = float(std::ldexp(0.5 + (i % 3), sf));  // halves
            }
            zot::kern::convert_fin_sfs<zot32f, zot8s>(src->ptr(), a->ptr(), n, sf);
            zot::kern::convert_fin_sfs<zot32f, zot8u>(src->ptr(), b->ptr(), n, sf);
            zot::kern::convert_fin_sfs<zot32f, zot16u>(src->ptr(), c->ptr(), n, sf);
            for (int i = 0; i < n; ++i) {
                const double x = src->ptr()[i];
                ASSERT_EQ(a->ptr()[i], ref_float<zot8s>(x, sf, 127.0, true)) << x << " sf " << sf;
                ASSERT_EQ(b->ptr()[i], ref_float<zot8u>(x, sf, 255.0, true)) << x << " sf " << sf;
                ASSERT_EQ(c->ptr()[i], ref_float<zot16u>(x, sf, 0.0, false)) << x << " sf " << sf;
            }
            ASSERT_TRUE(a->guards_intact() && b->guards_intact() && c->guards_intact()) << n;
        });
    }
}

TEST(CnvrtFin, DoubleMatchesReference) {
    auto rng = zt::seeded_rng("cnvrtfin64");
    std::uniform_real_distribution<double> u(-3.0e9, 3.0e9);
    for (int sf : {-3, 0, 1, 5, 31}) {
        kt::sweep(8, [&](int n, int pa, int pb) {
            auto src = kt::run<double>(n, pa);
            auto dst = kt::run<zot32s>(n, pb);
            // Exact negative ties: i = 13 scales back to -14.5 and must give -15, where rounding
            // to even would give -14. The random values saturate often at sf -3 and shrink below
            // 1.5 at sf 31.
            for (int i = 0; i < n; ++i) src->ptr()[i] = i % 9 == 4 ? std::ldexp(-1.5 - i, sf) : u(rng);
            zot::kern::convert_fin_sfs<zot64f, zot32s>(src->ptr(), dst->ptr(), n, sf);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(dst->ptr()[i], ref_float<zot32s>(src->ptr()[i], sf, 2147483647.0, true, false)) << src->ptr()[i];
            ASSERT_TRUE(dst->guards_intact());
        });
    }
}

TEST(CnvrtFin, SameResultsUnderEitherRoundingMode) {
    const float xs[] = {0.49999997f, 2.5f, -2.5f, 1.4999999f, 254.49998f, 100.5f};
    for (std::uint32_t rc : {0x0000u, 0x6000u, 0x4000u}) {
        zot::MxcsrScope scope(rc, kMxcsrRounding);
        for (float x : xs) {
            zot8u d;
            zot::kern::convert_fin_sfs<zot32f, zot8u>(&x, &d, 1, 0);
            // The reference also runs under the changed mode, but each of these floats plus 0.5 is
            // exact in double, so its result does not depend on the mode.
            EXPECT_EQ(d, ref_float<zot8u>(x, 0, 255.0, true)) << x << " rc " << rc;
        }
    }
}

// The invalid flag a NaN raises inside is not seen by the caller, and the caller's register comes
// back exactly, denormals-are-zero included.
TEST(CnvrtFin, CallerControlRegisterRestoredExactly) {
    const std::uint32_t before = ps_get_ssx();
    const float src[3] = {kNaN, 1.0e20f, 3.0f};
    zot8s d8[3];
    zot16u d16[3];
    const double s64[2] = {std::nan(""), -1e300};
    zot32s d32[2];
    for (std::uint32_t extra : {0u, std::uint32_t(kMxcsrDaz), std::uint32_t(kMxcsrDaz | kMxcsrFtz)}) {
        // With the flags cleared, any flag that a kernel lets out makes the register differ from
        // its entry value, as does a rounding mode it fails to put back.
        zot_set_cw_ssx((kMxcsrDefault | kMxcsrRoundZero | extra) & ~kMxcsrFlags);
        const std::uint32_t entry = ps_get_ssx();
        zot::kern::convert_fin_sfs<zot32f, zot8s>(src, d8, 3, 0);
        EXPECT_EQ(ps_get_ssx(), entry);
        zot::kern::convert_fin_sfs<zot32f, zot16u>(src, d16, 3, -2);
        EXPECT_EQ(ps_get_ssx(), entry);
        zot::kern::convert_fin_sfs<zot64f, zot32s>(s64, d32, 2, 0);
        EXPECT_EQ(ps_get_ssx(), entry);
        EXPECT_EQ(d8[0], 127);
        EXPECT_EQ(d16[0], 0);
        EXPECT_EQ(d16[1], 65535);
        EXPECT_EQ(d32[0], 2147483647);
    }
    // The register outlives the test. The checks above are EXPECT, not ASSERT, so a failure still
    // reaches this line.
    zot_set_cw_ssx(before);
}

TEST(CnvrtFin, CountBelowOneWritesNothing) {
    const float x = 1.0f;
    zot8u d = 0xA5;
    zot::kern::convert_fin_sfs<zot32f, zot8u>(&x, &d, 0, 0);
    zot::kern::convert_fin_sfs<zot32f, zot8u>(&x, &d, -5, 0);
    EXPECT_EQ(d, 0xA5);
    const zot64s y = 5;
    zot32s e = 77;
    zot::kern::convert_sf_pos_fin_64s32s(&y, &e, 0, 1);
    EXPECT_EQ(e, 77);
}

// x / 2^s rounded half away from zero, saturated by the sign of x, from __int128 arithmetic.
zot32s ref_64s(zot64s x, int s) {
    const __int128 d = __int128(1) << s;
    // Widened before negating, because -INT64_MIN does not fit in 64 bits. Rounding the magnitude
    // then gives half away from zero: -3 with s = 1 is (3 + 1) / 2 = 2, so -2.
    const __int128 ax = x < 0 ? -__int128(x) : __int128(x);
    __int128 q = (ax + d / 2) / d;
    if (x < 0) q = -q;
    return kt::sat<zot32s>(q);
}

TEST(Convert64s32s, RoundsHalfAwayAndSaturatesPerElement) {
    // Several cases sit at the 32-bit limits: 4294967295 / 2 is 2147483647.5, which rounds to 2^31
    // and saturates, while -2^62 / 2^31 is exactly -2^31 and fits.
    struct C {
        zot64s x;
        int s;
        zot32s want;
    } cases[] = {{3, 1, 2},
                 {-3, 1, -2},
                 {-1, 1, -1},
                 {1, 1, 1},
                 {4294967295ll, 1, 2147483647},
                 {INT64_MAX, 32, 2147483647},  // x + 2^31 would wrap
                 {INT64_MAX, 1, 2147483647},
                 {INT64_MIN, 32, -2147483647 - 1},
                 {INT64_MIN, 1, -2147483647 - 1},
                 {-(zot64s(1) << 62), 31, -2147483647 - 1},
                 {(zot64s(1) << 62) - 1, 31, 2147483647}};
    for (const C& c : cases) {
        zot32s d = 0;
        zot::kern::convert_sf_pos_fin_64s32s(&c.x, &d, 1, c.s);
        EXPECT_EQ(d, c.want) << c.x << " s " << c.s;
        EXPECT_EQ(ref_64s(c.x, c.s), c.want);
    }
    // A step in which only the third element fits.
    const zot64s four[4] = {zot64s(1) << 40, -(zot64s(1) << 40), 12345, zot64s(1) << 60};
    zot32s out[4];
    zot::kern::convert_sf_pos_fin_64s32s(four, out, 4, 2);
    EXPECT_EQ(out[0], 2147483647);
    EXPECT_EQ(out[1], -2147483647 - 1);
    // 12345 / 4 = 3086.25, which must come through unchanged although its neighbours saturate in
    // both directions.
    EXPECT_EQ(out[2], 3086);
    EXPECT_EQ(out[3], 2147483647);

    auto rng = zt::seeded_rng("cvt64s");
    std::uniform_int_distribution<zot64s> any(INT64_MIN, INT64_MAX);
    for (int s = 1; s <= 32; ++s) {
        kt::sweep(8, [&](int n, int pa, int pb) {
            if (n > 40 && n % 11) return;
            auto src = kt::run<zot64s>(n, pa);
            auto dst = kt::run<zot32s>(n, pb);
            for (int i = 0; i < n; ++i) {
                zot64s v = any(rng);
                // Leaves a magnitude of at most 2^(31 + s/2), so the quotient is at most 2^30 for
                // every s from 1 to 32.
                if (i % 3 == 0) v >>= (32 - s / 2);  // values that fit
                // Builds k 2^s + 2^(s-1), a quotient of exactly k + 1/2: k = -3 with s = 2 gives
                // -10, and -10 / 4 = -2.5 must round to -3. The shift by 40 keeps k small enough
                // for the product to fit.
                if (i % 5 == 1) v = (v >> 40) * (zot64s(1) << s) + (zot64s(1) << (s - 1));  // ties
                src->ptr()[i] = v;
            }
            zot::kern::convert_sf_pos_fin_64s32s(src->ptr(), dst->ptr(), n, s);
            for (int i = 0; i < n; ++i) ASSERT_EQ(dst->ptr()[i], ref_64s(src->ptr()[i], s)) << src->ptr()[i] << " s " << s;
            ASSERT_TRUE(dst->guards_intact());
        });
    }
}

TEST(CnvrtFin, ScaleFactorMultiplier) {
    float v[4];
    // The two int extremes are included because -sf overflows for the lowest one; they must fall
    // into the same classes as -128 and 150.
    struct C {
        int sf;
        float want;
    } cases[] = {{0, 1.0f}, {3, 0.125f}, {-127, 0x1p127f}, {-128, FLT_MAX}, {-2147483647 - 1, FLT_MAX},
                 {126, 0x1p-126f}, {149, 0x1p-149f}, {150, 0.0f}, {2147483647, 0.0f}};
    for (const C& c : cases) {
        _mm_storeu_ps(v, zot::kern::scale_factor_lanes(c.sf));
        // Every lane must hold the multiplier, and comparing bits also tells 0 from -0.
        for (float x : v) EXPECT_EQ(kt::fbits(x), kt::fbits(c.want)) << c.sf;
    }
}

}  // namespace
