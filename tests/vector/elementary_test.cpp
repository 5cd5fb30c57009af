// Scalar elementary functions: special values and flags, spot values (each function at chosen
// points, the exact value rounded to double), table entries at fixed indices, and accuracy
// against MPFR in units in the last place.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/fpcontrol.h"
#include "elementary_tables.h"
#include "support/image.h"
#include "vector/elementary/elementary.h"

namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

// Comparisons in these tests mostly go through bit patterns, because == calls 0.0 and -0.0 equal
// and a NaN unequal to itself. memcpy reads the bits without breaking the aliasing rules.
u64 B(double d) { u64 u; std::memcpy(&u, &d, 8); return u; }
u32 B(float f) { u32 u; std::memcpy(&u, &f, 4); return u; }
// The reverse direction builds values that a literal cannot spell, such as a signalling NaN with a
// chosen payload.
double D(u64 u) { double d; std::memcpy(&d, &u, 8); return d; }
float F(u32 u) { float f; std::memcpy(&f, &u, 4); return f; }

// Sign bit and quiet bit set, payload zero. The sign matters, since the tests compare all 64 (or
// 32) bits.
constexpr u64 kDefaultNaN = 0xFFF8000000000000u;
constexpr u32 kDefaultNaNF = 0xFFC00000u;
const double kInf = HUGE_VAL;

// Flags raised by one call, starting from clear flags.
template <class Fn>
int flags_of(Fn fn) {
    // Flags are sticky, so anything left by earlier code has to go first. Whatever fn raises is
    // still pending after the return.
    std::feclearexcept(FE_ALL_EXCEPT);
    fn();
    return std::fetestexcept(FE_ALL_EXCEPT);
}

// f at each x outside its domain: the default NaN (of T's format), with the invalid flag raised.
template <class T, class Fn>
void expect_domain_errors(Fn f, std::initializer_list<T> xs) {
    for (T x : xs) {
        T r = 0;
        const int fl = flags_of([&] { r = f(x); });
        // The size of T picks the B overload's width and the NaN pattern to compare with. if
        // constexpr drops the other branch at compile time.
        if constexpr (sizeof(T) == 8) EXPECT_EQ(B(r), kDefaultNaN) << x;
        else EXPECT_EQ(B(r), kDefaultNaNF) << x;
        // Only the invalid flag is demanded here; another flag raised beside it does not fail the
        // check.
        EXPECT_TRUE(fl & FE_INVALID) << x;
    }
}

// --- Reference arithmetic ------------------------------------------------------------------------

struct Mp {
    // Owns one MPFR number of 256 bits, far wider than the 53 or 24 bits under test, so the
    // reference's own rounding does not show in the measured errors. The destructor frees the
    // storage, so hand an Mp on by reference or as mpfr_ptr; a copy would free it twice.
    mpfr_t v;
    Mp() { mpfr_init2(v, 256); }
    ~Mp() { mpfr_clear(v); }
    // Lets an Mp stand directly as an argument of the mpfr_ functions.
    operator mpfr_ptr() { return v; }
};

// Error of got against the exact value in units in the last place of the double (or float) format,
// subnormal range included.
double ulp_error(double got, mpfr_ptr exact, bool single = false) {
    // Significand width with the implicit bit, and the exponent of the smallest normal number, for
    // the chosen format.
    const int mant = single ? 24 : 53, emin = single ? -126 : -1022;
    Mp diff;
    // Zero has no exponent to take a unit from. A zero result counts as exact (either sign), and
    // anything else gives an infinite error that fails any finite bound.
    if (mpfr_zero_p(exact)) return got == 0 ? 0.0 : INFINITY;
    // MPFR keeps its significand in [1/2, 1), so it reports exponent 1 for the value 1.0;
    // subtracting 1 gives the usual exponent 0.
    long e = mpfr_get_exp(exact) - 1;  // floor(log2 |exact|)
    // Below the smallest normal the spacing of the format stops shrinking. With the clamp the unit
    // stays at 2^-1074 for double and 2^-149 for float.
    if (e < emin) e = emin;
    mpfr_set_d(diff, got, MPFR_RNDN);
    mpfr_sub(diff, diff, exact, MPFR_RNDN);
    // Divides by the unit 2^(e - (mant - 1)). For an exact value in [1, 2) as a double, e is 0,
    // the unit is 2^-52 and the difference is multiplied by 2^52.
    mpfr_mul_2si(diff, diff, -(e - (mant - 1)), MPFR_RNDN);
    return std::fabs(mpfr_get_d(diff, MPFR_RNDN));
}

// Collects the worst error of one accuracy run with the arguments that gave it, so that a failing
// bound can be reproduced from the printed line. Functions of one argument leave the second at 0.
struct Sweep {
    std::string name;
    double max_err = 0, worst_arg = 0, worst_arg2 = 0;
    long count = 0;
    void add(double err, double a, double b = 0) {
        ++count;
        // The strict comparison keeps the first argument that reached the maximum.
        if (err > max_err) { max_err = err; worst_arg = a; worst_arg2 = b; }
    }
    void report() const {
        std::printf("[ accuracy ] %-34s %8ld args, max %.4f ulp at %.17g %.17g\n", name.c_str(), count,
                    max_err, worst_arg, worst_arg2);
    }
};

// The draw is from the half-open range [lo, hi), and g advances, so the order of calls decides
// which arguments a test sees.
double uniform(std::mt19937_64& g, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(g);
}
// Log-uniform magnitude from 2^elo to 2^ehi, random sign when asked.
double log_uniform(std::mt19937_64& g, double elo, double ehi, bool sign) {
    // Drawing the exponent uniformly gives each binade the same share. A plain uniform draw up to
    // 2^1000 would almost never produce a small number.
    double v = std::exp2(uniform(g, elo, ehi));
    // The extra draw for the sign happens only when sign is true, so the flag also changes the
    // numbers that follow from g.
    return sign && (g() & 1) ? -v : v;
}

// --- Floor, ceiling, square root -----------------------------------------------------------------

TEST(ElementaryFloorCeil, ValuesSignsAndRoundingModeIndependence) {
    // Expected results are compared by bits, so the signed zeros count: the ceiling of -0.5 is
    // -0.0, not 0.0. The row at 2^52 + 1 is an odd integer at a size where doubles have no
    // fraction bits left, and must come back unchanged.
    struct Row { double x, floor, ceil; };
    const Row rows[] = {
        {-2.5, -3.0, -2.0},  {2.5, 2.0, 3.0},        {-0.0, -0.0, -0.0}, {0.5, 0.0, 1.0},
        {-0.5, -1.0, -0.0},  {-0.3, -1.0, -0.0},     {2.000001, 2.0, 3.0}, {-kInf, -kInf, -kInf},
        {kInf, kInf, kInf},  {0x1p52 + 1, 0x1p52 + 1, 0x1p52 + 1},      {0x1p-1074, 0.0, 1.0},
    };
    // Floor and ceiling must not follow the current rounding mode: 2.5 has floor 2 even when
    // rounding upward.
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const Row& r : rows) {
            EXPECT_EQ(B(zot::floor_one(r.x)), B(r.floor)) << r.x << " mode " << mode;
            EXPECT_EQ(B(zot::ceil_one(r.x)), B(r.ceil)) << r.x << " mode " << mode;
            // This conversion itself rounds in the current mode. 2^-1074 becomes 0 in the nearest
            // mode but the smallest float subnormal when rounding upward, so the expected value
            // comes from std::floor of the same xf and not from the table.
            float xf = static_cast<float>(r.x);
            EXPECT_EQ(B(zot::floor_one_f(xf)), B(std::floor(xf))) << r.x << " mode " << mode;
        }
    }
    // The mode is per thread and would otherwise carry over into the checks below and the tests
    // that follow.
    std::fesetround(FE_TONEAREST);
    // A result that differs from its argument raises inexact, while an argument that is already an
    // integer leaves the flag down.
    EXPECT_TRUE(flags_of([] { zot::floor_one(2.5); }) & FE_INEXACT);
    EXPECT_FALSE(flags_of([] { zot::floor_one(2.0); }) & FE_INEXACT);
    // A NaN comes back quiet with its payload; a signalling one raises invalid.
    double snan = D(0x7FF0000000000123u);
    // Quieting sets bit 51 and leaves the rest: 0x7FF0000000000123 becomes 0x7FF8000000000123.
    int fl = flags_of([&] { EXPECT_EQ(B(zot::floor_one(snan)), 0x7FF8000000000123u); });
    EXPECT_TRUE(fl & FE_INVALID);
    // A NaN that is already quiet passes through with its sign and payload untouched.
    EXPECT_EQ(B(zot::ceil_one(D(0xFFF8000000000042u))), 0xFFF8000000000042u);
}

// Negative zero is inside the domain and returns itself, while the smallest negative subnormal is
// outside it. The two together catch code that decides on the sign bit alone or that treats
// subnormals as zero.
TEST(ElementarySqrt, SpecialValuesBothPrecisions) {
    EXPECT_EQ(B(zot::sqrt_one(0.0)), B(0.0));
    EXPECT_EQ(B(zot::sqrt_one(-0.0)), B(-0.0));
    EXPECT_EQ(B(zot::sqrt_one(kInf)), B(kInf));
    // The smallest subnormal has an exact root, since its exponent is even: half of -1074 is -537,
    // well inside the normal range.
    EXPECT_EQ(zot::sqrt_one(0x1p-1074), 0x1p-537);
    EXPECT_EQ(B(zot::sqrt_one_f(0.0f)), B(0.0f));
    EXPECT_EQ(B(zot::sqrt_one_f(-0.0f)), B(-0.0f));
    EXPECT_EQ(B(zot::sqrt_one_f(HUGE_VALF)), B(HUGE_VALF));
    expect_domain_errors<double>([](double x) { return zot::sqrt_one(x); }, {-1.0, -kInf, -0x1p-1074});
    expect_domain_errors<float>([](float x) { return zot::sqrt_one_f(x); }, {-1.0f, -HUGE_VALF, -0x1p-149f});
    // NaNs keep sign and payload, quieted.
    EXPECT_EQ(B(zot::sqrt_one(D(0xFFF0000000000007u))), 0xFFF8000000000007u);
    // An already quiet NaN comes back bit for bit.
    EXPECT_EQ(B(zot::sqrt_one(D(0x7FF8000000000009u))), 0x7FF8000000000009u);
    // In the float format the quiet bit is 0x00400000, which turns 0xFF800003 into 0xFFC00003.
    EXPECT_EQ(B(zot::sqrt_one_f(F(0xFF800003u))), 0xFFC00003u);
}

// Square root must match the exact root rounded once in the current mode, so the check is equality
// of bits and not an error bound.
TEST(ElementarySqrt, CorrectlyRoundedInEveryMode) {
    auto g = zt::seeded_rng("sqrt");
    Mp ex;
    // Pairs each mode of the floating-point environment with the MPFR rounding that means the
    // same.
    const std::pair<int, mpfr_rnd_t> modes[] = {{FE_TONEAREST, MPFR_RNDN}, {FE_DOWNWARD, MPFR_RNDD},
                                                {FE_UPWARD, MPFR_RNDU}, {FE_TOWARDZERO, MPFR_RNDZ}};
    for (auto [mode, rnd] : modes) {
        for (int i = 0; i < 4000; ++i) {
            double x = D(g() >> 1);  // any positive pattern, subnormals included
            // Written as a negated comparison so that it drops NaN patterns together with
            // infinity.
            if (!(x < kInf)) continue;
            Mp m;
            mpfr_set_d(m, x, MPFR_RNDN);
            mpfr_sqrt(ex, m, MPFR_RNDN);
            // Rounding first to 256 bits and then to 53 gives the correctly rounded result. The
            // root of a 53-bit number is either exact or too far from a double or a midpoint for
            // the first rounding to matter.
            double want = mpfr_get_d(ex, rnd);
            // The mode is changed only around the calls under test, after the reference is ready.
            // It goes back to nearest before the assertions, since a failing ASSERT returns from
            // the test at once.
            std::fesetround(mode);
            double got = zot::sqrt_one(x);
            // Done under the mode being tested, so a large x can become FLT_MAX when rounding
            // downward and infinity when rounding upward.
            float xf = static_cast<float>(x);
            float gotf = zot::sqrt_one_f(xf);
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(B(got), B(want)) << x << " mode " << mode;
            // Many of the random doubles lie outside the float range and convert to 0 or infinity;
            // those say nothing about rounding and are skipped.
            if (xf > 0 && xf < HUGE_VALF) {
                mpfr_set_flt(m, xf, MPFR_RNDN);
                mpfr_sqrt(ex, m, MPFR_RNDN);
                ASSERT_EQ(B(gotf), B(mpfr_get_flt(ex, rnd))) << xf << " mode " << mode;
            }
        }
    }
}

// --- Exponential ----------------------------------------------------------------------------------

TEST(ElementaryExp, SpotValuesAndSpecialCases) {
    // A nonzero flags value names a flag that must come up, others being tolerated. Zero means
    // that nothing except inexact may come up.
    struct Row { double x, want; int flags; };
    // Several rows sit on the two sides of a limit. 709.782712893384 still gives a finite result
    // and the next row overflows; -745.1332191019411 gives the smallest subnormal and -745.14
    // gives zero. In the last row e^x is 1 + 2^-60, which rounds to 1 but still has to raise
    // inexact.
    const Row rows[] = {
        {0.0, 1.0, 0},
        {-0.0, 1.0, 0},
        {1.0, 2.718281828459045, FE_INEXACT},
        {709.782712893384, 1.7976931348622732e+308, FE_INEXACT},
        {709.7827128933841, kInf, FE_OVERFLOW},
        {-708.3964185322641, 2.2250738585072626e-308, FE_INEXACT},
        {-745.1332191019411, 4.9406564584124654e-324, FE_UNDERFLOW},
        {-745.14, 0.0, FE_UNDERFLOW},
        {1024.0, kInf, FE_OVERFLOW},
        {-1024.0, 0.0, FE_UNDERFLOW},
        {kInf, kInf, 0},
        {-kInf, 0.0, 0},
        {0x1p-60, 1.0, FE_INEXACT},
    };
    for (const Row& r : rows) {
        double got = 0;
        int fl = flags_of([&] { got = zot::exp_one(r.x); });
        EXPECT_EQ(B(got), B(r.want)) << r.x << " gives " << got;
        if (r.flags) {
            EXPECT_TRUE(fl & r.flags) << r.x;
        }
        if (r.flags == 0) {
            // Infinite arguments reach infinity or zero exactly, so overflow or underflow here
            // would be wrong.
            EXPECT_EQ(fl & ~FE_INEXACT, 0) << r.x;
        }
    }
    // The argument is a signalling NaN with bit 50 set; only bit 51 is added, so the leading
    // digits go from 7FF4 to 7FFC.
    EXPECT_EQ(B(zot::exp_one(D(0x7FF4000000000001u))), 0x7FFC000000000001u);

    // Same layout for float. The two arguments near 88.7228 are neighbouring floats, one with a
    // finite result and the next with overflow, and F(1) is the smallest subnormal, 2^-149.
    struct RowF { float x, want; int flags; };
    const RowF rf[] = {
        {0.0f, 1.0f, 0},
        {1.0f, 2.7182817459106445f, FE_INEXACT},
        {88.72283172607422f, 3.4027985e38f, FE_INEXACT},
        {88.72283935546875f, HUGE_VALF, FE_OVERFLOW},
        {-103.97207641601562f, F(1), FE_UNDERFLOW},
        {-103.97208404541016f, 0.0f, FE_UNDERFLOW},
        {200.0f, HUGE_VALF, FE_OVERFLOW},
        {-200.0f, 0.0f, FE_UNDERFLOW},
        {-HUGE_VALF, 0.0f, 0},
        {HUGE_VALF, HUGE_VALF, 0},
    };
    // Here a zero in flags means that the flags are not checked, unlike in the double table.
    for (const RowF& r : rf) {
        float got = 0;
        int fl = flags_of([&] { got = zot::exp_one_f(r.x); });
        EXPECT_EQ(B(got), B(r.want)) << r.x << " gives " << got;
        if (r.flags) {
            EXPECT_TRUE(fl & r.flags) << r.x;
        }
    }
    EXPECT_TRUE(std::isnan(zot::exp_one_f(NAN)));
}

TEST(ElementaryExp, SecondStageLeavesTheX87ControlWordAlone) {
    // Kept to restore the caller's word at the end; the checks use EXPECT, so a failure still
    // reaches the restore.
    std::uint32_t before = ps_get_cw_fpu();
    ps_set_cw_fpu(0x0200 | 0x0C00, 0x0F00);  // 53-bit precision, toward zero
    // Read back instead of assumed, so the comparison is with what the unit really holds. The x87
    // control word is 16 bits wide.
    std::uint32_t mine = ps_get_cw_fpu() & 0xFFFF;
    // e^-740 is about 4.2e-322, far below the smallest normal double 2.2e-308. The volatile store
    // keeps the result in use.
    volatile double r = zot::exp_one(-740.0);  // subnormal result through the extended scaling
    EXPECT_EQ(ps_get_cw_fpu() & 0xFFFF, mine);
    ps_set_cw_fpu(before, 0xFFFF);
    (void)r;
}

// Arguments go into MPFR exactly, since 256 bits hold any double, so the measured error belongs to
// the function alone.
TEST(ElementaryExp, AccuracyAgainstMpfr) {
    auto g = zt::seeded_rng("exp");
    Mp m, ex;
    struct Range { const char* name; double lo, hi; };
    // The narrow ranges put many samples where a wide uniform draw would land only a few. For the
    // subnormal results ulp_error counts in the fixed unit 2^-1074.
    const Range ranges[] = {{"exp [-745.2, 709.8]", -745.2, 709.8}, {"exp [-1, 1]", -1, 1},
                            {"exp around 640", 639.9, 640.1}, {"exp around -640", -640.1, -639.9},
                            {"exp subnormal results", -745.13, -708.4}};
    for (const Range& rg : ranges) {
        Sweep s{rg.name};
        for (int i = 0; i < 20000; ++i) {
            double x = uniform(g, rg.lo, rg.hi);
            mpfr_set_d(m, x, MPFR_RNDN);
            mpfr_exp(ex, m, MPFR_RNDN);
            double got = zot::exp_one(x);
            s.add(ulp_error(got, ex), x);
        }
        s.report();
        // A correctly rounded result is off by at most 0.5, so 0.03 is what the evaluation itself
        // may add.
        EXPECT_LE(s.max_err, 0.53) << rg.name;
    }
    struct RangeF { const char* name; float lo, hi; };
    const RangeF rf[] = {{"expf [-104, 88.73]", -104.0f, 88.73f}, {"expf [-2, 2]", -2, 2},
                         {"expf around 86.64", 86.6f, 86.7f}};
    for (const RangeF& rg : rf) {
        Sweep s{rg.name};
        for (int i = 0; i < 20000; ++i) {
            float x = static_cast<float>(uniform(g, rg.lo, rg.hi));
            mpfr_set_flt(m, x, MPFR_RNDN);
            mpfr_exp(ex, m, MPFR_RNDN);
            float got = zot::exp_one_f(x);
            // The range reaches a little past the overflow limit near 88.7228. An infinity is
            // passed over only if the exact value exceeds FLT_MAX; a premature one goes on to
            // ulp_error and fails the bound with an infinite error.
            if (std::isinf(got) && mpfr_cmp_d(ex, FLT_MAX) > 0) continue;
            s.add(ulp_error(got, ex, true), x);
        }
        s.report();
        // 2^-8 is about 0.0039, which with the final rounding's 0.5 makes 0.5039, just under the
        // bound.
        EXPECT_LE(s.max_err, 0.505) << rg.name;  // double result within 2^-8 of a float ulp
    }
}

// --- Logarithm ------------------------------------------------------------------------------------

TEST(ElementaryLog, SpotValuesAndSpecialCases) {
    // Compared by bits so that log 1 must be +0.0 and not -0.0.
    EXPECT_EQ(B(zot::log_one(1.0)), B(0.0));
    EXPECT_EQ(zot::log_one(2.0), 0.6931471805599453);
    EXPECT_EQ(zot::log_one(10.0), 2.302585092994046);
    // The argument is 2^-1074, so the result is -1074 ln 2. It shows that a subnormal argument is
    // scaled correctly before its exponent is used.
    EXPECT_EQ(zot::log_one(4.9406564584124654e-324), -744.4400719213812);
    // The result is the same double that the exponential's table lists as its last argument before
    // overflow.
    EXPECT_EQ(zot::log_one(DBL_MAX), 709.782712893384);
    EXPECT_EQ(B(zot::log_one(kInf)), B(kInf));
    // Both zeros are a pole and not a domain error: the result is minus infinity with
    // divide-by-zero, whatever the sign of the zero.
    for (double z : {0.0, -0.0}) {
        double r = 0;
        int fl = flags_of([&] { r = zot::log_one(z); });
        EXPECT_EQ(B(r), B(-kInf));
        EXPECT_TRUE(fl & FE_DIVBYZERO);
    }
    expect_domain_errors<double>([](double x) { return zot::log_one(x); }, {-1.0, -kInf, -0x1p-1074});
    EXPECT_EQ(B(zot::log_one(D(0xFFF0000000000005u))), 0xFFF8000000000005u);
}

TEST(ElementaryLog, AccuracyAgainstMpfr) {
    auto g = zt::seeded_rng("log");
    Mp m, ex;
    Sweep all{"log, any positive pattern"}, near{"log [0.99, 1.01]"}, sub{"log subnormal"};
    for (int i = 0; i < 30000; ++i) {
        // The remainder stays below the pattern of infinity, so x is zero, subnormal or normal.
        // Uniform patterns spread the arguments evenly over the exponents.
        double x = D(g() % 0x7FF0000000000000u);
        double y = uniform(g, 0.99, 1.01);
        // Patterns below 0x0010000000000000 have a zero exponent field, so z is subnormal or zero.
        double z = D(g() % 0x0010000000000000u);
        // The pair is copied into the loop variable, but its second member is a pointer, so the
        // errors still land in the three sweeps declared above.
        for (auto [v, s] : {std::pair<double, Sweep*>{x, &all}, {y, &near}, {z, &sub}}) {
            // The zero pattern can come up in x and z, and its logarithm is infinite, which has no
            // error in units.
            if (v == 0) continue;
            mpfr_set_d(m, v, MPFR_RNDN);
            mpfr_log(ex, m, MPFR_RNDN);
            s->add(ulp_error(zot::log_one(v), ex), v);
        }
    }
    // The two neighbours of 1, where the logarithm is about 2.2e-16 and -1.1e-16. An absolute
    // error harmless elsewhere would be many units here.
    for (double v : {1.0000000000000002, 0.9999999999999999}) {
        mpfr_set_d(m, v, MPFR_RNDN);
        mpfr_log(ex, m, MPFR_RNDN);
        near.add(ulp_error(zot::log_one(v), ex), v);
    }
    for (const Sweep* s : {&all, &near, &sub}) {
        s->report();
        EXPECT_LE(s->max_err, 0.52) << s->name;
    }
}

// The eight-lane logarithm of positive normal doubles gives the scalar logarithm's bits in every
// lane, in every rounding mode: random patterns, values near 1 and in (0, 1), and both sides of
// the significand cuts where the table entry changes.
TEST(ElementaryLog, EightLanesAsTheScalar) {
    auto g = zt::seeded_rng("log8");
    std::vector<double> xs;
    for (int i = 0; i < 20000; ++i) {
        // Starts at the smallest normal number and stops before infinity, because the eight-lane
        // version is specified here for positive normal doubles only.
        xs.push_back(D(0x0010000000000000u + g() % (0x7FF0000000000000u - 0x0010000000000000u)));
        xs.push_back(uniform(g, 0.99, 1.01));
        xs.push_back(uniform(g, 1e-19, 1.0));
    }
    for (int j = 0; j < 256; ++j) {
        // The cuts lie at multiples of 1/256 in [1, 2). Each is tried with its two neighbours, and
        // again at exponents -60 and 900, where the same significand has to pick the same entry.
        const double c = 1.0 + j / 256.0;
        for (double x : {c, std::nextafter(c, 0.0), std::nextafter(c, 2.0), c * 0x1p-60, c * 0x1p900})
            xs.push_back(x);
    }
    // The smallest normal and the largest finite double, the two ends of the accepted range. The
    // padding after them makes the count a multiple of 8, so the last load stays inside the
    // vector.
    xs.push_back(D(0x0010000000000000u));
    xs.push_back(D(0x7FEFFFFFFFFFFFFFu));
    while (xs.size() % 8) xs.push_back(1.0);
    // FAIL returns from the test immediately, so the saved mode is put back before each FAIL as
    // well as at the end.
    const int old = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (size_t i = 0; i < xs.size(); i += 8) {
            // _mm512_store_pd needs 64-byte alignment. The vector's own storage promises no such
            // thing, so the load is the unaligned form.
            alignas(64) double got[8];
            _mm512_store_pd(got, zot::elem::log_normal8(_mm512_loadu_pd(xs.data() + i)));
            for (int k = 0; k < 8; ++k) {
                // Computed under the same mode as the lanes, since the last bit may differ from
                // one mode to another and the claim is equality within each mode.
                const double want = zot::log_one(xs[i + k]);
                if (std::memcmp(&got[k], &want, 8) != 0) {
                    std::fesetround(old);
                    FAIL() << "mode " << mode << " x " << std::hexfloat << xs[i + k] << " got " << got[k] << " want " << want;
                }
            }
        }
#ifdef ZOT_EMULATED_AVX512
        // The portable build's run of the same steps over an array, four lanes at a time.
        std::vector<double> run(xs.size());
        // The padded length is a multiple of 4 as well, so the run ends on a whole step.
        zot::elem::log_normal_run(xs.data(), run.data(), std::int64_t(xs.size()));
        for (size_t i = 0; i < xs.size(); ++i) {
            const double want = zot::log_one(xs[i]);
            if (std::memcmp(&run[i], &want, 8) != 0) {
                std::fesetround(old);
                FAIL() << "run, mode " << mode << " x " << std::hexfloat << xs[i] << " got " << run[i] << " want " << want;
            }
        }
        // Short runs (one to five steps, from the values near the cuts at the end of xs) write
        // their n results and nothing after them (the sentinel -7 stays).
        for (std::int64_t n : {4, 8, 12, 20}) {
            // The last 24 values are 16 from the cuts, the two range ends and six padding ones, so
            // the longest run of 20 stays inside xs.
            const double* x = xs.data() + xs.size() - 24;
            // Four extra slots are the width of one step, enough to show a step too many.
            std::vector<double> out(n + 4, -7.0);
            zot::elem::log_normal_run(x, out.data(), n);
            for (std::int64_t i = 0; i < n; ++i) {
                const double want = zot::log_one(x[i]);
                EXPECT_EQ(std::memcmp(&out[i], &want, 8), 0) << "n " << n << " i " << i;
            }
            for (std::int64_t i = n; i < n + 4; ++i) EXPECT_EQ(out[i], -7.0) << "n " << n;
        }
#endif
    }
    std::fesetround(old);
}

// --- Power ----------------------------------------------------------------------------------------

TEST(ElementaryPow, SpecialValueRules) {
    const double nan = D(0x7FF8000000000000u);
    // The expected result is a bit pattern, so that NaNs and the sign of zero can be checked in
    // the same column. Zero in flags leaves the flags unchecked.
    struct Row { double x, y; u64 want; int flags; };
    // The large y values probe the odd-integer test. 2251799813685249 is 2^51 + 1 and odd,
    // 2251799813685248.5 is not an integer, 4503599627370497 is 2^52 + 1 and odd, and from 2^53 on
    // every double is an even integer. Only an odd y carries the sign of x into the result.
    const Row rows[] = {
        {nan, 0.0, B(1.0), 0},           {kInf, -0.0, B(1.0), 0},         {1.0, nan, B(1.0), 0},
        {1.0, kInf, B(1.0), 0},          {1.0, -1e300, B(1.0), 0},
        {-2.0, 3.0, B(-8.0), 0},         {-2.0, 2.0, B(4.0), 0},
        {-2.0, 0.5, kDefaultNaN, FE_INVALID}, {-8.0, 1.0 / 3, kDefaultNaN, FE_INVALID},
        {0.0, -1.0, B(kInf), FE_DIVBYZERO},   {-0.0, -1.0, B(-kInf), FE_DIVBYZERO},
        {0.0, -2.0, B(kInf), FE_DIVBYZERO},   {-0.0, -2.0, B(kInf), FE_DIVBYZERO},
        {-0.0, -kInf, B(kInf), FE_DIVBYZERO}, {-0.0, kInf, B(0.0), 0},
        {-0.0, 3.0, B(-0.0), 0},         {-0.0, 2.0, B(0.0), 0},          {0.0, 3.0, B(0.0), 0},
        {-1.0, kInf, B(1.0), 0},         {-1.0, -kInf, B(1.0), 0},        {-1.0, 1e300, B(1.0), 0},
        {-1.0, 3.0, B(-1.0), 0},         {0.5, kInf, B(0.0), 0},          {0.5, -kInf, B(kInf), 0},
        {2.0, -kInf, B(0.0), 0},         {2.0, kInf, B(kInf), 0},
        {kInf, 3.0, B(kInf), 0},         {kInf, -0.5, B(0.0), 0},
        {-kInf, 3.0, B(-kInf), 0},       {-kInf, -3.0, B(-0.0), 0},       {-kInf, 2.0, B(kInf), 0},
        {-kInf, 0.5, B(kInf), 0},        {-kInf, -2.0, B(0.0), 0},
        {-kInf, 2251799813685249.0, B(-kInf), 0}, {-0.0, 2251799813685249.0, B(-0.0), 0},
        {-0.0, 2251799813685250.0, B(0.0), 0},    {-kInf, 4503599627370497.0, B(-kInf), 0},
        {-kInf, 2251799813685248.5, B(kInf), 0},  {-2.0, 2251799813685248.5, kDefaultNaN, FE_INVALID},
        {-kInf, 9007199254740994.0, B(kInf), 0},
        {0x1p-1074, 1.0, B(0x1p-1074), 0},      {-0x1p-1074, 1.0, B(-0x1p-1074), 0},
    };
    for (const Row& r : rows) {
        double got = 0;
        int fl = flags_of([&] { got = zot::pow_one(r.x, r.y); });
        EXPECT_EQ(B(got), r.want) << "pow(" << r.x << ", " << r.y << ") gives " << got;
        if (r.flags) {
            EXPECT_TRUE(fl & r.flags) << "pow(" << r.x << ", " << r.y << ")";
        }
    }
    // NaN operands come back quieted.
    EXPECT_EQ(B(zot::pow_one(D(0x7FF0000000000011u), 2.0)), 0x7FF8000000000011u);
    // The NaN may be in either operand, and its sign survives too.
    EXPECT_EQ(B(zot::pow_one(2.0, D(0xFFF0000000000013u))), 0xFFF8000000000013u);
}

TEST(ElementaryPow, SpotValuesOverflowAndUnderflow) {
    // As in the table of special values, a zero in flags asks for nothing.
    struct Row { double x, y, want; int flags; };
    // 2^-1075 lies exactly halfway between 0 and the smallest subnormal, and ties go to even,
    // hence 0. The two rows with base -2 have odd exponents, so the sign has to survive overflow
    // to -infinity and underflow to -0.0.
    const Row rows[] = {
        {2, 10, 1024.0, 0},
        {10, 2, 100.0, 0},
        {3, 3, 27.0, 0},
        {2, 0.5, 1.4142135623730951, 0},
        {0.9, -3.5, 1.4459431459389023, 0},
        {2, 1023, 8.98846567431158e307, 0},
        {2, 1024, kInf, FE_OVERFLOW},
        {10, 300, 1e300, 0},
        {10, -300, 1e-300, 0},
        {2, -1074, 4.9406564584124654e-324, 0},
        {2, -1075, 0.0, 0},
        {2, -1100, 0.0, FE_UNDERFLOW},
        {2, -1022.5, 1.5733648139913585e-308, FE_UNDERFLOW},
        {4.9406564584124654e-324, 0.5, 2.2227587494850775e-162, 0},
        {-2, 1025, -kInf, FE_OVERFLOW},
        {-2, -1201, -0.0, FE_UNDERFLOW},
    };
    for (const Row& r : rows) {
        double got = 0;
        int fl = flags_of([&] { got = zot::pow_one(r.x, r.y); });
        EXPECT_EQ(B(got), B(r.want)) << "pow(" << r.x << ", " << r.y << ") gives " << got;
        if (r.flags) {
            EXPECT_TRUE(fl & r.flags) << "pow(" << r.x << ", " << r.y << ")";
        }
    }
}

// A power of two raised to a y that makes y log2 x an integer n (|n| up to 500 here) has the
// exact result 2^n: no rounding mode changes it and no flag comes up, while the flags already
// pending stay as they were. An inexact result raises precision alone.
TEST(ElementaryPow, ExactPowersRaiseNoFlagInEveryMode) {
    // n is y times log2 x: for x = 0.25 and y = -3.5 it is -2 * -3.5 = 7, so the result is 2^7 =
    // 128.
    struct Row { double x, y; int n; };
    const Row rows[] = {
        {2.0, 10.0, 10}, {0.5, -4.0, 4}, {4.0, 0.5, 1}, {16.0, 0.25, 1}, {0.25, -3.5, 7},
        {2.0, 500.0, 500}, {2.0, -500.0, -500}, {0x1p-20, 3.0, -60}, {0x1p100, -2.5, -250},
    };
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    const int old = std::fegetround();
    for (int mode : modes) {
        std::fesetround(mode);
        for (const Row& r : rows) {
            double got = 0;
            const int fl = flags_of([&] { got = zot::pow_one(r.x, r.y); });
            // ldexp only sets the exponent here, so the expected value is exact in each mode.
            EXPECT_EQ(B(got), B(std::ldexp(1.0, r.n))) << "mode " << mode << " pow(" << r.x << ", " << r.y << ")";
            // Compares the whole set of flags with zero, so even inexact from an intermediate step
            // would fail.
            EXPECT_EQ(fl, 0) << "mode " << mode << " pow(" << r.x << ", " << r.y << ")";
            // Pending flags neither cleared nor added to.
            std::feclearexcept(FE_ALL_EXCEPT);
            // Two flags are set and the others clear, so the equality below notices both a flag
            // lost and a flag added.
            std::feraiseexcept(FE_INEXACT | FE_DIVBYZERO);
            got = zot::pow_one(r.x, r.y);
            EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT | FE_DIVBYZERO) << "mode " << mode;
        }
        // 1.7^3.3 = 5.760... is no double: precision comes up, nothing else.
        EXPECT_EQ(flags_of([] { zot::pow_one(1.7, 3.3); }), FE_INEXACT) << "mode " << mode;
    }
    std::fesetround(old);
    // The last calls leave inexact pending; it is cleared so the next test starts without it.
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(ElementaryPow, KeepsTheCallersControlRegister) {
    // Holds the SSE control register that is put back near the end of the test.
    std::uint32_t saved = ps_get_ssx();
    // Rounding up, denormals-are-zero off, zero-divide unmasked: the product step must not leak
    // its own register, nor raise the caller's unmasked exception.
    zot_set_cw_ssx((saved & ~0x7FBFu) | 0x4000 | (0x1F80 & ~0x0200));
    // The low six bits are the sticky exception flags, which the call may rightly raise. The
    // comparison covers the rest: exception masks, rounding mode and the two modes for denormals.
    std::uint32_t mine = ps_get_ssx() & ~0x3Fu;
    // Computed while rounding upward and kept to compare with the nearest result further down.
    // With zero-divide unmasked, raising it inside the call would trap instead of setting a flag.
    double up = zot::pow_one(1.7, 3.3);
    EXPECT_EQ(ps_get_ssx() & ~0x3Fu, mine);
    // The product runs rounded to nearest and flushes to zero: a product below the normal range
    // leaves exactly 1 even when the caller rounds upward; a normal one does not.
    EXPECT_EQ(zot::pow_one(1.01, 0x1p-1020), 1.0);
    // Here y log2 x is 2^-1030, below the smallest normal 2^-1022, so it is flushed to zero and
    // 2^0 is exactly 1.
    EXPECT_EQ(zot::pow_one(2.0, 0x1p-1030), 1.0);
    // 1e-300 is a normal number, so the product survives. The result is a hair above 1, and the
    // caller's upward rounding takes it to the next double.
    EXPECT_EQ(zot::pow_one(2.0, 1e-300), std::nextafter(1.0, 2.0));
    EXPECT_EQ(ps_get_ssx() & ~0x3Fu, mine);
    zot_set_cw_ssx(saved);
    double near = zot::pow_one(1.7, 3.3);
    // Changing the caller's rounding mode may move the result by one place at most, measured by
    // the gap above near.
    EXPECT_LE(std::fabs(up - near), std::fabs(std::nextafter(near, 10.0) - near));
    EXPECT_EQ(zot::pow_one(2.0, 0x1p-1030), 1.0);
}

TEST(ElementaryPow, AccuracyAgainstMpfr) {
    auto g = zt::seeded_rng("pow");
    Mp mx, my, ex;
    // Shares mx, my and ex with the test, so each call overwrites the previous reference value. It
    // evaluates pow_one itself and returns only the error.
    auto ref = [&](double x, double y) {
        mpfr_set_d(mx, x, MPFR_RNDN);
        mpfr_set_d(my, y, MPFR_RNDN);
        mpfr_pow(ex, mx, my, MPFR_RNDN);
        return ulp_error(zot::pow_one(x, y), ex);
    };
    // The generators capture g by reference, so the cases draw from one sequence, and reordering
    // them changes the arguments of those that follow.
    struct Case { const char* name; std::function<std::pair<double, double>()> gen; };
    const Case cases[] = {
        {"pow x (0, 16], y [-40, 40]", [&] { return std::pair{uniform(g, 0x1p-20, 16), uniform(g, -40, 40)}; }},
        {"pow near-one x [0.74, 1.51]", [&] { return std::pair{uniform(g, 0.74, 1.51), uniform(g, -300, 300)}; }},
        {"pow x near 1, huge y", [&] {
             // y is derived from the wanted size of the result: with y = w / log2 x the power is
             // about 2^w. For x = 1 + 2^-20 and w = 1000, y is about 7.3e8, which magnifies any
             // error in the logarithm of x by that factor.
             double x = 1 + uniform(g, -0x1p-20, 0x1p-20);
             double w = uniform(g, -1070, 1020);
             return std::pair{x, w / std::log2(x)};
         }},
        {"pow results near the range ends", [&] {
             double x = log_uniform(g, -30, 30, false);
             // Half the draws aim just below overflow and half at the bottom, where w under -1022
             // gives subnormal results.
             double w = (g() & 1) ? uniform(g, 960, 1023.9) : uniform(g, -1074, -960);
             return std::pair{x, w / std::log2(x)};
         }},
        {"pow subnormal x", [&] { return std::pair{D(1 + g() % 0x000FFFFFFFFFFFFFu), uniform(g, 0.05, 1.2)}; }},
        {"pow negative x, integer y", [&] {
             // floor makes y an integer, without which a negative base has no real power. Odd and
             // even values both occur, so the sign of the result is exercised.
             return std::pair{-uniform(g, 0.5, 8), std::floor(uniform(g, -300, 300))};
         }},
    };
    for (const Case& c : cases) {
        Sweep s{c.name};
        for (int i = 0; i < 20000; ++i) {
            auto [x, y] = c.gen();
            double got = zot::pow_one(x, y);
            if (std::isinf(got) || got == 0) continue;  // beyond the range: checked elsewhere
            s.add(ref(x, y), x, y);
        }
        s.report();
        EXPECT_LE(s.max_err, 0.52) << c.name;
    }
}

// --- Sine and cosine ------------------------------------------------------------------------------

TEST(ElementarySinCos, SpotValuesAndSpecialCases) {
    // Sine keeps the sign of zero, which needs the comparison by bits.
    EXPECT_EQ(B(zot::sin_one(0.0)), B(0.0));
    EXPECT_EQ(B(zot::sin_one(-0.0)), B(-0.0));
    EXPECT_EQ(zot::cos_one(0.0), 1.0);
    EXPECT_EQ(zot::cos_one(-0.0), 1.0);
    // The next term of the series is x^3/6, about 1.7e-37, far below half a unit of 1e-12, so the
    // rounded sine is x itself.
    EXPECT_EQ(zot::sin_one(1e-12), 1e-12);
    EXPECT_EQ(zot::sin_one(-1e-12), -1e-12);
    // 1 - x^2/2 differs from 1 by only 5e-25, so it rounds to 1.
    EXPECT_EQ(zot::cos_one(1e-12), 1.0);
    EXPECT_EQ(zot::cos_one(M_PI), -1.0);
    // M_PI is the double nearest pi and falls short of it by about 1.22e-16; the sine has to show
    // that gap and not zero.
    EXPECT_EQ(zot::sin_one(M_PI), 1.2246467991473532e-16);
    EXPECT_EQ(zot::sin_one(1.0), 0.8414709848078965);
    EXPECT_EQ(zot::cos_one(1.0), 0.5403023058681398);
    for (double x : {kInf, -kInf}) {
        double s = 0, c = 0;
        // Both calls share one flag reading, so this shows that at least one raised invalid; the
        // two NaN results are checked separately.
        int fl = flags_of([&] { s = zot::sin_one(x); c = zot::cos_one(x); });
        EXPECT_EQ(B(s), kDefaultNaN);
        EXPECT_EQ(B(c), kDefaultNaN);
        EXPECT_TRUE(fl & FE_INVALID);
    }
    EXPECT_EQ(B(zot::sin_one(D(0x7FF0000000000077u))), 0x7FF8000000000077u);
    EXPECT_EQ(B(zot::cos_one(D(0xFFF8000000000077u))), 0xFFF8000000000077u);
    // Symmetry across the table, the boundary and the huge range.
    auto g = zt::seeded_rng("sincos-sym");
    for (int i = 0; i < 2000; ++i) {
        // The exponents run from -40 to 1000, so one loop crosses the tiny, table and huge ranges.
        double x = log_uniform(g, -40, 1000, false);
        // Sine is odd and cosine even, and the equality is required bit for bit, not just within
        // an error bound.
        ASSERT_EQ(B(zot::sin_one(-x)), B(-zot::sin_one(x))) << x;
        ASSERT_EQ(B(zot::cos_one(-x)), B(zot::cos_one(x))) << x;
    }
}

TEST(ElementarySinCos, AccuracyAgainstMpfr) {
    auto g = zt::seeded_rng("sincos");
    Mp m, es, ec;
    struct Range { const char* name; double elo, ehi; };
    // The bounds are base-2 logarithms. 90112 is 11 * 2^13, whose logarithm is 16.45943, so
    // 16.4594 stops just below that limit and 16.46 starts just above it.
    const Range ranges[] = {
        {"sin/cos |x| in [2^-32, 2^-10]", -32, -10}, {"sin/cos |x| in [2^-10, 8]", -10, 3},
        {"sin/cos |x| in [8, 90112)", 3, 16.4594},   {"sin/cos huge [90112, 2^21]", 16.46, 21},
        {"sin/cos huge [2^21, 2^30]", 21, 30},       {"sin/cos huge [2^30, 2^1024)", 30, 1023.99},
    };
    for (const Range& rg : ranges) {
        Sweep ss{std::string(rg.name) + " sin"}, sc{std::string(rg.name) + " cos"};
        for (int i = 0; i < 12000; ++i) {
            double x = log_uniform(g, rg.elo, rg.ehi, true);
            mpfr_set_d(m, x, MPFR_RNDN);
            mpfr_sin_cos(es, ec, m, MPFR_RNDN);
            ss.add(ulp_error(zot::sin_one(x), es), x);
            sc.add(ulp_error(zot::cos_one(x), ec), x);
        }
        ss.report();
        sc.report();
        EXPECT_LE(ss.max_err, 0.52) << rg.name;
        EXPECT_LE(sc.max_err, 0.52) << rg.name;
    }
    // The edges of the ranges, on both sides.
    Sweep edges{"sin/cos range edges"};
    // The limits 90112, 2^21 = 2097152 and 2^30 = 1073741824 appear with a value just under each.
    // The last entry is the double immediately below 2^-32.
    for (double x : {89999.99, 90111.99999999999, 90112.0, -90112.0, 2097151.999, 2097152.0,
                     1073741823.5, 1073741824.0, 0x1p1023, DBL_MAX, 0x1p-32, 0x1.fffffffffffffp-33}) {
        mpfr_set_d(m, x, MPFR_RNDN);
        mpfr_sin_cos(es, ec, m, MPFR_RNDN);
        edges.add(ulp_error(zot::sin_one(x), es), x);
        edges.add(ulp_error(zot::cos_one(x), ec), x);
    }
    edges.report();
    EXPECT_LE(edges.max_err, 0.52);
}

TEST(ElementarySinCos, EarlierGenerationKernelsAndTheKernelsBeyond2To20) {
    auto g = zt::seeded_rng("sincos-x6y5");
    Mp m, es, ec;
    Sweep s{"earlier-generation sin/cos"};
    for (int i = 0; i < 12000; ++i) {
        // 2^16.45 is about 89500, just inside the 90112 limit.
        double x = log_uniform(g, -40, 16.45, true);
        mpfr_set_d(m, x, MPFR_RNDN);
        mpfr_sin_cos(es, ec, m, MPFR_RNDN);
        s.add(ulp_error(zot::elem::sin_early_kernel(x), es), x);
        s.add(ulp_error(zot::elem::cos_early_kernel(x), ec), x);
    }
    s.report();
    EXPECT_LE(s.max_err, 0.53);
    // Outside their table: tiny arguments, and large ones sent on to the huge-argument routine.
    EXPECT_EQ(B(zot::elem::sin_early_kernel(-0.0)), B(-0.0));
    // The argument is subnormal and has to come back unchanged, neither flushed to zero nor
    // rounded.
    EXPECT_EQ(zot::elem::sin_early_kernel(0x1p-1070), 0x1p-1070);
    EXPECT_EQ(zot::elem::sin_early_kernel(0x1p-300), 0x1p-300);
    EXPECT_EQ(zot::elem::cos_early_kernel(0x1p-300), 1.0);
    // From 2^20 on these kernels must give exactly the bits of sin_one and cos_one, so equality is
    // tested and no reference value is needed.
    for (double x : {0x1p20, 3.0e6, 1e300}) {
        EXPECT_EQ(B(zot::elem::sin_kernel(x)), B(zot::sin_one(x))) << x;
        EXPECT_EQ(B(zot::elem::cos_kernel(x)), B(zot::cos_one(x))) << x;
    }
    EXPECT_EQ(B(zot::elem::sin_kernel(kInf)), kDefaultNaN);
}

TEST(ElementarySinCosHuge, BothResultsAndTheX87ControlWord) {
    auto g = zt::seeded_rng("sincos-huge");
    Mp m, es, ec;
    Sweep s{"huge routine, selection 3"};
    std::uint32_t before = ps_get_cw_fpu();
    // The two words differ only in the rounding field; the low six bits keep the x87 exceptions
    // masked.
    for (std::uint32_t cw : {0x027Fu, 0x0E7Fu}) {  // 53-bit precision; 53-bit and toward zero
        ps_set_cw_fpu(cw, 0x0F3F);
        std::uint32_t mine = ps_get_cw_fpu() & 0xFFFF;
        for (int i = 0; i < 3000; ++i) {
            double x = log_uniform(g, 16.46, 1023.9, true);
            double out[2] = {0, 0};
            // With selection 3 both results are written, the cosine to out[0] and the sine to
            // out[1].
            zot::elem::sincos_huge_kernel(x, out, 3);
            ASSERT_EQ(ps_get_cw_fpu() & 0xFFFF, mine);
            // The calls still run in this pass so that the word is checked after each of them.
            if (cw != 0x027Fu) continue;  // toward zero: only the word is checked
            mpfr_set_d(m, x, MPFR_RNDN);
            mpfr_sin_cos(es, ec, m, MPFR_RNDN);
            // out[0] is measured against the cosine and out[1] against the sine, the reverse of
            // the order in which mpfr_sin_cos takes its results.
            s.add(ulp_error(out[0], ec), x);
            s.add(ulp_error(out[1], es), x);
        }
    }
    ps_set_cw_fpu(before, 0xFFFF);
    s.report();
    EXPECT_LE(s.max_err, 0.52);
}

TEST(ElementarySinCosHuge, SignificandSplitAndTableWindows) {
    // Arguments of 2^30 and more: significands whose low 21 bits are all ones, all zeros or random
    // next to random high bits (the split of the argument in two pieces of 32 and 21 bits), at
    // every exponent where the window of 4/pi moves to its next 31-bit word or where the reduction
    // takes its extra term (e - 34 = 31 k + 17), and the largest finite doubles.
    auto g = zt::seeded_rng("sincos-huge split");
    Mp m, es, ec;
    Sweep s{"huge routine, split and windows"};
    // Starts with the lowest exponent of this range, its neighbour and the highest. The loop then
    // adds the exponents around each boundary: k = 0 gives 33, 34, 35 and 50, 51, 52, and the last
    // k is 31, at 995.
    std::vector<int> exps = {30, 31, 1023};
    for (int k = 0; 34 + 31 * k <= 1023; ++k)
        for (int d : {-1, 0, 1, 16, 17, 18})
            if (34 + 31 * k + d >= 30 && 34 + 31 * k + d <= 1023) exps.push_back(34 + 31 * k + d);
    // Mask of the low 21 bits, 0x1FFFFF. The tails below are its extremes, their neighbours and
    // its top bit alone.
    const std::uint64_t low = (std::uint64_t(1) << 21) - 1;
    for (int e : exps)
        for (std::uint64_t tail : {std::uint64_t(0), low, std::uint64_t(1), low - 1, std::uint64_t(1) << 20})
            for (int r = 0; r < 8; ++r) {
                // The upper 31 fraction bits are all zero for r = 0, all one for r = 1 and random
                // otherwise. The low 21 are cleared so that tail alone decides them.
                const std::uint64_t frac = r == 0 ? 0 : r == 1 ? ((std::uint64_t(1) << 52) - 1) & ~low : g() & ((std::uint64_t(1) << 52) - 1) & ~low;
                // Assembles a positive double from its fields with the exponent bias 1023. At e =
                // 1023 with r = 1 and tail = low this is DBL_MAX.
                const std::uint64_t bits = (std::uint64_t(e + 1023) << 52) | frac | tail;
                double x;
                std::memcpy(&x, &bits, 8);
                for (double sx : {x, -x}) {
                    double out[2] = {0, 0};
                    zot::elem::sincos_huge_kernel(sx, out, 3);
                    mpfr_set_d(m, sx, MPFR_RNDN);
                    mpfr_sin_cos(es, ec, m, MPFR_RNDN);
                    s.add(ulp_error(out[0], ec), sx);
                    s.add(ulp_error(out[1], es), sx);
                }
            }
    s.report();
    EXPECT_LE(s.max_err, 0.52);
}

TEST(ElementarySinCosHuge, ReductionOfExtendedArguments) {
    // The reduction also takes extended arguments far beyond the double range: x/(pi/4) from
    // exact arithmetic, taken modulo 8, must be the returned octant rounded up to even plus r/(pi/4).
    auto g = zt::seeded_rng("reduce");
    Mp pi4, y, f;
    // Arguments reach 2^16379, so the quotient by pi/4 has over 16000 bits before the point. 20000
    // bits leave more than 3000 after it. mpfr_set_prec discards the old value, so it has to come
    // before any assignment.
    for (mpfr_ptr p : {pi4.v, y.v, f.v}) mpfr_set_prec(p, 20000);
    mpfr_const_pi(pi4, MPFR_RNDN);
    mpfr_div_2ui(pi4, pi4, 2, MPFR_RNDN);
    double worst = 0;
    for (int i = 0; i < 400; ++i) {
        // The first 200 rounds use exponents 30 to 1023, the double range; the others go up to
        // 16379, within the extended format.
        int e = i < 200 ? static_cast<int>(30 + g() % 994) : static_cast<int>(30 + g() % 16350);
        long double x = std::ldexp(static_cast<long double>(uniform(g, 1, 2)), e);
        // uniform supplies only 53 bits. This adds a part below 2^(e - 60), which fills the last
        // few of the 64 bits of the extended significand.
        x += std::ldexp(static_cast<long double>(uniform(g, 0, 1)), e - 60);
        double out[2];
        // n is the octant, and the reduced argument r comes back as the sum of out[0] and out[1].
        int n = zot::elem::reduce_pi_kernel(x, 0, out);
        // An odd octant moves up to the next even one: 3 becomes 4, and 7 becomes 8, which is 0
        // modulo 8.
        int m8 = (n + (n & 1)) & 7;
        mpfr_set_ld(y, x, MPFR_RNDN);
        mpfr_div(y, y, pi4, MPFR_RNDN);
        // Takes y modulo 8 by removing 8 floor(y/8): 21.3 gives floor 2, so 16 is removed and 5.3
        // is left.
        mpfr_div_2ui(f, y, 3, MPFR_RNDN);
        mpfr_floor(f, f);
        mpfr_mul_2ui(f, f, 3, MPFR_RNDN);
        mpfr_sub(y, y, f, MPFR_RNDN);  // x/(pi/4) mod 8
        mpfr_sub_si(y, y, m8, MPFR_RNDN);
        // Brings the difference to the nearest representative modulo 8. With y = 7.9 and octant 7,
        // m8 is 0 and the difference 7.9 becomes -0.1.
        if (mpfr_cmp_si(y, 4) > 0) mpfr_sub_ui(y, y, 8, MPFR_RNDN);
        if (mpfr_cmp_si(y, -4) < 0) mpfr_add_ui(y, y, 8, MPFR_RNDN);
        // Back from units of pi/4 to radians; y is now the exact r.
        mpfr_mul(y, y, pi4, MPFR_RNDN);
        // After rounding to an even octant r may not exceed pi/4 in size, so a wrong octant shows
        // up here before the error is measured.
        ASSERT_LE(std::fabs(mpfr_get_d(y, MPFR_RNDN)), 0.7853981633974484) << "2^" << e << " octant " << n;
        // The two parts are subtracted one after the other in MPFR. Adding them as doubles first
        // would round away the very bits that out[1] carries.
        mpfr_sub_d(f, y, out[0], MPFR_RNDN);
        mpfr_sub_d(f, f, out[1], MPFR_RNDN);
        mpfr_div(f, f, y, MPFR_RNDN);
        double rel = std::fabs(mpfr_get_d(f, MPFR_RNDN));
        worst = std::max(worst, rel);
        // The bound is relative to r itself, so it also holds the reduction to full accuracy when
        // x lies close to a multiple of pi/2.
        ASSERT_LT(rel, 0x1p-60) << "reduction of a number near 2^" << e;
    }
    std::printf("[ accuracy ] extended reduction, max relative error of r %.3g\n", worst);
}

// --- Generated tables against entries at fixed indices ------------------------------------------------

TEST(ElementaryTables, EntriesAtFixedIndices) {
    using namespace zot::elem;
    // Logarithm table: entries 0, 1, 127 and 128.
    EXPECT_EQ(logTbl[0], 0x3FE62E42FEFA4000u);
    // Entry j takes two slots: the head at 2j and the remainder at 2j + 1. Together they stand for
    // -log((128 + j)/256), so entry 0 is ln 2.
    EXPECT_EQ(logTbl[1], 0xBD48432A13AAA9C4u);
    EXPECT_EQ(D(logTbl[2]), 0.6853650401180857);
    EXPECT_EQ(D(logTbl[3]), -1.9538385216999628e-13);
    EXPECT_EQ(D(logTbl[254]), 0.0039138993211054185);
    // The expected remainders of entries 1 and 127 do not share their bias to the last bit: with
    // the bias of entry 1, entry 127 comes out 4.2e-28 (67 units in its last place) below its
    // expected value, a difference far below anything a result can show.
    EXPECT_NEAR(D(logTbl[255]), 3.091060147891105e-14, 5e-28);
    // Entry 128 stands for -log 1, and both halves must be +0.0 by bits.
    EXPECT_EQ(logTbl[256], 0u);
    EXPECT_EQ(logTbl[257], 0u);
    // Every head a multiple of 2^-41 and every remainder biased by the same ~3.13e-21.
    Mp v;
    for (int j = 1; j < 128; ++j) {
        double hi = D(logTbl[2 * j]);
        // Scaling by 2^41 is exact, so the head is a multiple of 2^-41 exactly when the scaled
        // value is already an integer.
        EXPECT_EQ(std::ldexp(hi, 41), std::nearbyint(std::ldexp(hi, 41)));
        mpfr_set_si(v, 128 + j, MPFR_RNDN);
        mpfr_div_ui(v, v, 256, MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        // v becomes the part of the logarithm that the head leaves over. The next step subtracts
        // it from the stored remainder, which leaves the bias alone.
        mpfr_sub_d(v, v, hi, MPFR_RNDN);
        mpfr_d_sub(v, D(logTbl[2 * j + 1]), v, MPFR_RNDN);
        EXPECT_NEAR(mpfr_get_d(v, MPFR_RNDN), 3.1323556e-21, 1e-27) << j;
    }
    // Power tables.
    const double p1[4] = {0.9921875, 0, 0.011315313227896695, -6.254830526910912e-14};
    const double p64[4] = {0.66796875, 0, 0.5821474851145467, -4.4458222744937533e-13};
    // An entry takes four slots, so indices 4 and 256 are entries 1 and 64. The first slot is a
    // factor and the last two add up to minus its base-2 logarithm: 0.9921875 goes with 0.0113153.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(D(PowTbl_log[4 + i]), p1[i]);
        EXPECT_EQ(D(PowTbl_log[256 + i]), p64[i]);
    }
    EXPECT_EQ(PowTbl_log[0], B(1.0));
    EXPECT_EQ(PowTbl_log[2], B(0.0));
    // The sign of this zero is part of the expected entry, hence the comparison by bits.
    EXPECT_EQ(PowTbl_log[3], B(-0.0));
    // Slot 508 starts entry 127, with factor 0.5 and therefore -log2 0.5 = 1 in slot 510.
    EXPECT_EQ(D(PowTbl_log[508]), 0.5);
    EXPECT_EQ(D(PowTbl_log[510]), 1.0);
    EXPECT_EQ(D(PowTbl_log[511]), 0.0);
    EXPECT_EQ(D(powTbl_x6_log[0]), 1.0);
    EXPECT_EQ(D(powTbl_x6_log[1]), 0.0);
    EXPECT_EQ(D(powTbl_x6_log[1024]), 0.0);
    EXPECT_EQ(D(powTbl_x6_log[1025]), 0x1p-895);
    const double c[8] = {-0.0018109987362847776, -0.345319438275015, 0.15928247963676367,
                         -0.08265469213583412, 0.04575048905248332, -0.026378660354584978,
                         0.015643869615692096, -0.009470883226797375};
    // The coefficients sit in the even slots, so coefficient n + 1 is at index 2n.
    for (int n = 0; n < 8; ++n) EXPECT_EQ(D(powTbl_x6_series[2 * n]), c[n]) << "C" << n + 1;
    // Exponential table: entry 0 is (0, 0); every head rounded toward zero with a positive remainder.
    EXPECT_EQ(expTbl_r7[0], 0u);
    EXPECT_EQ(expTbl_r7[1], 0u);
    for (int j = 1; j < 64; ++j) EXPECT_GT(D(expTbl_r7[2 * j + 1]), 0.0) << j;
    // Sine and cosine table: exact entries with zero remainders.
    const double exact[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}};
    // Rows 0, 32 and 64 hold cosine first and sine second at 0, pi/2 and pi, which makes a step of
    // pi/64 between rows. Comparing by bits also rules out -0.0.
    for (int q = 0; q < 3; ++q)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(B(D(sinTbl_r7[4 * 32 * q + i])), B(exact[q][i])) << q;
    // Earlier-generation table: the short cosine values c by angle, and cos a = (cos a - c) + c.
    const std::pair<int, double> cs[] = {{0, 1},     {7, 1},    {8, 0.5},  {12, 0.5}, {13, 0.25},
                                         {15, 0.125}, {16, 0},  {17, -0.125}, {24, -0.5},
                                         {25, -1},   {32, -1},  {48, 0},   {57, 1},   {63, 1}};
    for (auto [j, cv] : cs) {
        EXPECT_EQ(D(sinTbl[4 * j + 3]), cv) << j;
        // Row j belongs to the angle j pi/32. At j = 8 the cosine is 0.7071 and c is 0.5, so slot
        // 0 holds about 0.2071. The tolerance allows for the rounding of M_PI and std::cos.
        EXPECT_NEAR(D(sinTbl[4 * j]) + cv, std::cos(j * M_PI / 32), 1e-15) << j;
        // The value must survive a trip through float unchanged, which means that it fits in 24
        // significant bits.
        EXPECT_EQ(std::fabs(D(sinTbl[4 * j + 2])), static_cast<double>(static_cast<float>(std::fabs(D(sinTbl[4 * j + 2]))))) << j;
    }
    // Bits of 4/pi: entry 1 is c_1 * 2^187 with c_1 = floor(4/pi * 2^30); the tail entries are 0.
    EXPECT_EQ(four_over_pi_31l[0], 0.0L);
    // Scaled back by 2^-217 this is c_1 * 2^-30, about 1.273, the leading part of 4/pi.
    EXPECT_EQ(four_over_pi_31l[1], std::ldexp(static_cast<long double>(0x517CC1B7), 187));
    for (int i = 537; i < 544; ++i) EXPECT_EQ(four_over_pi_31l[i], 0.0L);
    // And the sum of the entries is 4/pi scaled by 2^217, to the extended precision.
    long double sum = 0;
    // Adds from the smallest entry to the largest, so that the low parts are gathered before they
    // meet the leading one and less is lost to rounding. This makes the exact comparison below
    // possible.
    for (int i = 40; i >= 1; --i) sum += std::ldexp(four_over_pi_31l[i], -217);
    EXPECT_EQ(sum, 4 / 3.14159265358979323846264338327950288L);
}

}  // namespace
