// Vector-math kernels: spot values, special arguments, the rare-lane protocol, the floating-point
// frame, vector against scalar forms, and accuracy sweeps against long double references.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "vecmath_tables.h"
#include "vector/vecmath/vecmath.h"

namespace {

std::uint32_t fb(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }
float bf(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }
std::uint64_t db(double d) { std::uint64_t u; std::memcpy(&u, &d, 8); return u; }

std::uint32_t raw_mxcsr() { std::uint32_t v; __asm__ volatile("stmxcsr %0" : "=m"(v)); return v; }
void raw_set_mxcsr(std::uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }

const char* kCls[3] = {"LA", "HA", "EP"};

// f(csr, saved) for the MXCSR words of the four rounding modes, each with the precision flag
// clear and set, over the caller's other bits (saved, which f gives back after its calls).
template <class F> void in_every_rounding(F&& f) {
    const std::uint32_t saved = raw_mxcsr();
    for (std::uint32_t mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u})
        for (std::uint32_t flag : {0x00u, 0x20u}) f((saved & ~0x603Fu) | mode | flag, saved);
}

// A vector form against its scalar form over x with MXCSR = csr: the same status and the same
// bits at every element. Returns the vector form's results.
std::vector<float> vector_as_scalar(VmKernelS vec, VmKernelS sca, const std::vector<float>& x,
                                    std::uint32_t csr, std::uint32_t saved, const char* what, int cls) {
    const int n = static_cast<int>(x.size());
    std::vector<float> a(n), b(n);
    raw_set_mxcsr(csr);
    const int s1 = vec(x.data(), a.data(), n);
    raw_set_mxcsr(csr);
    const int s2 = sca(x.data(), b.data(), n);
    raw_set_mxcsr(saved);
    EXPECT_EQ(s1, s2) << what << " " << kCls[cls] << " mxcsr " << std::hex << csr;
    for (int i = 0; i < n; ++i)
        if (fb(a[i]) != fb(b[i])) {
            ADD_FAILURE() << what << " " << kCls[cls] << " rounding " << ((csr >> 13) & 3) << " flag " << (csr & 0x20)
                          << " x=" << std::hexfloat << x[i];
            break;
        }
    return a;
}

// Error of a float result in units of the last place of the reference (float ulp at |ref|).
double ulp_err(float got, long double ref) {
    if (std::isnan(ref)) return std::isnan(got) ? 0 : 1e9;
    if (std::isinf(ref)) return got == ref ? 0 : 1e9;
    long double a = fabsl(ref);
    int e;
    frexpl(a, &e);  // a in [2^(e-1), 2^e)
    int ue = std::max(e - 24, -149);
    return static_cast<double>(fabsl(static_cast<long double>(got) - ref) / ldexpl(1.0L, ue));
}
double ulp_err_d(double got, long double ref) {
    long double a = fabsl(ref);
    int e;
    frexpl(a, &e);
    int ue = std::max(e - 53, -1074);
    return static_cast<double>(fabsl(static_cast<long double>(got) - ref) / ldexpl(1.0L, ue));
}

// Arguments that exercise every path: random magnitudes over the whole range, specials, limits.
std::vector<float> mixed_args(std::uint32_t seed, int n, float lo_exp = -149, float hi_exp = 127) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> ex(lo_exp, hi_exp), u(0, 1);
    std::vector<float> v;
    const float sp[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, -NAN, 1.0f, -1.0f, FLT_MIN, FLT_MAX,
                        bf(1), bf(0x807FFFFF), 10000.0f, bf(0x461C4001), 87.33654022216797f,
                        -87.33654022216797f, 88.72283172607422f, -103.97207641601562f, 1e-30f};
    for (float s : sp) v.push_back(s);
    while (static_cast<int>(v.size()) < n) {
        float m = std::ldexp(1.0f + u(g), static_cast<int>(ex(g)));
        v.push_back(u(g) < 0.5f ? -m : m);
    }
    return v;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 4) == 0;
}

// ---- generated tables ------------------------------------------------------------------------

TEST(VecMathTables, RowsAtFixedIndices) {
    using namespace zot::vmtab;
    EXPECT_EQ(fb(sExpPow2HiTab[1]), 0x3F82CD87u);
    EXPECT_EQ(fb(sExpPow2HiTab[16]), 0x3FB504F3u);
    EXPECT_EQ(fb(sExpLALoTab[0]), 0x3F800001u);
    EXPECT_EQ(fb(sExpLALoTab[1]), 0x3F801631u);
    EXPECT_EQ(fb(sExpEPLoTab[1]), 0x3F801630u);
    EXPECT_EQ(fb(sExpEPFineTab[1]), 0x3F800163u);
    EXPECT_EQ(sExpHACorrTab[0], 0.0f);
    EXPECT_EQ(sExpHACorrTab[1], -4.708457623792128e-08f);
    EXPECT_EQ(sLnHAHiTab[0], 0.0f);
    EXPECT_EQ(sLnHALoTab[0], 0.0f);
    EXPECT_EQ(sLnHAHiTab[1], -0.03076171875f);
    EXPECT_EQ(sLnHALoTab[1], -9.939916708390228e-06f);
    EXPECT_EQ(sLnHAHiTab[16], -0.40545654296875f);
    EXPECT_EQ(sLnHALoTab[16], -8.565139069105498e-06f);
    EXPECT_EQ(sLnHAHiTab[31], -0.677398681640625f);
    EXPECT_EQ(sLnHALoTab[31], -1.419511761469039e-07f);
    EXPECT_EQ(sLnHAHi2Tab[0], 0.693145751953125f);
    EXPECT_EQ(sLnHALo2Tab[0], 1.428606765330187e-06f);
    EXPECT_EQ(sLnHAHi2Tab[1], 0.662384033203125f);
    EXPECT_EQ(sLnHALo2Tab[1], -8.511309715686366e-06f);
    EXPECT_EQ(sLnHAHi2Tab[31], 0.0157470703125f);
    EXPECT_EQ(sLnHALo2Tab[31], 1.2866556744484114e-06f);
    // angle tables: rows (A, B, C, D)
    struct Row { int j; std::uint32_t a, b, c, d; };
    const Row sinrows[] = {{0, 0, 0, 0, 0x3F800000}, {1, 0xB99DE7DF, 0x3CC90AB0, 0xB005C998, 0x3F800000},
                           {32, 0xBE95F61A, 0x3F3504F3, 0x324FE77A, 0x3F800000},
                           {33, 0x3E4216EB, 0x3F396842, 0xB2810007, 0x3F000000}, {64, 0, 0x3F800000, 0, 0},
                           {128, 0, 0, 0, 0xBF800000}, {192, 0, 0xBF800000, 0, 0},
                           {255, 0xB99DE7DF, 0xBCC90AB0, 0x3005C998, 0x3F800000}};
    for (const Row& r : sinrows) {
        EXPECT_EQ(fb(sSinAngleTab[4 * r.j] + 0.0f), r.a) << r.j;
        EXPECT_EQ(fb(sSinAngleTab[4 * r.j + 1] + 0.0f), r.b) << r.j;
        EXPECT_EQ(fb(sSinAngleTab[4 * r.j + 2] + 0.0f), r.c) << r.j;
        EXPECT_EQ(fb(sSinAngleTab[4 * r.j + 3]), r.d) << r.j;
    }
    const Row cosrows[] = {{0, 0, 0x3F800000, 0, 0}, {1, 0x3BDBD541, 0x3F7FEC43, 0x3084CD0D, 0xBD000000},
                           {63, 0x399DE7DF, 0x3CC90AB0, 0xB005C998, 0xBF800000}, {64, 0, 0, 0, 0xBF800000},
                           {128, 0, 0xBF800000, 0, 0}, {192, 0, 0, 0, 0x3F800000}};
    for (const Row& r : cosrows) {
        EXPECT_EQ(fb(sCosAngleTab[4 * r.j] + 0.0f), r.a) << r.j;
        EXPECT_EQ(fb(sCosAngleTab[4 * r.j + 1] + 0.0f), r.b) << r.j;
        EXPECT_EQ(fb(sCosAngleTab[4 * r.j + 2] + 0.0f), r.c) << r.j;
        EXPECT_EQ(fb(sCosAngleTab[4 * r.j + 3] + 0.0f), r.d) << r.j;
    }
    // windows of 1/pi
    struct W { int e; std::uint32_t w[3]; };
    const W wins[] = {{56, {0, 0, 0}}, {57, {0, 0, 1}}, {100, {0x00000000, 0x00000A2F, 0x9836E4E4}},
                      {127, {0x00000051, 0x7CC1B727, 0x220A94FE}}, {128, {0x000000A2, 0xF9836E4E, 0x441529FC}},
                      {150, {0x28BE60DB, 0x9391054A, 0x7F09D5F4}}, {254, {0x4D377036, 0xD8A5664F, 0x10E4107F}},
                      {255, {0x9A6EE06D, 0xB14ACC9E, 0x21C820FF}}};
    for (const W& w : wins)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(sReductionTab[3 * w.e + k], w.w[k]) << w.e;
    EXPECT_EQ(dReductionWindowTab[3 * 883], 0u);
    EXPECT_EQ(dReductionWindowTab[3 * 1023], 0x28Bu);
    EXPECT_EQ(dReductionWindowTab[3 * 1023 + 1], 0xE60DB9391054A7F0u);
    EXPECT_EQ(dReductionWindowTab[3 * 1023 + 2], 0x9D5F47D4D377036Du);
    // double cosine tables
    EXPECT_EQ(dCosLargeTab[0], 0.0);
    EXPECT_EQ(dCosLargeTab[1], 0.0);
    EXPECT_EQ(dCosLargeTab[2], 1.0);
    EXPECT_EQ(dCosLargeTab[3], 0.0);
    EXPECT_EQ(dCosLargeTab[4], 0.0033534617142800737);
    EXPECT_EQ(dCosLargeTab[5], -0.015625);
    EXPECT_EQ(dCosLargeTab[6], 0.9999247018391445);
    EXPECT_EQ(dCosLargeTab[7], 3.793108167266833e-17);
    EXPECT_EQ(dFourOverPiPieces[0], 0.0);
    EXPECT_EQ(dFourOverPiPieces[1], std::ldexp(1.2732394933700562, 200));
    EXPECT_EQ(db(dAtanHATab[0]), 0x3FC3D6EEE8000000u);
    EXPECT_EQ(dAtanHATab[1], 3.6085924097070654e-10);
    EXPECT_EQ(db(dAtanHATab[224]), 0x3FF921FB58000000u);
    EXPECT_EQ(dAtanHATab[225], -1.3909067702984958e-08);
    EXPECT_EQ(dAtanHATab[227], -1.3909067677608432e-08);
    // scaled 16-bit exponential rows and the 2^14 logarithms
    auto row = [](int sf) { return Exp16sTab + (sf + 16) * 25; };
    const int r0[25] = {1, 3, 7, 20, 55, 148, 403, 1097, 2981, 8103, 22026, 32767, 32767, 32767, 32767, 32767,
                        32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767};
    const int r16[25] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 7, 18, 50, 136, 369, 1002, 2723, 7403, 20124,
                         32767, 32767, 32767};
    const int rm9[25] = {0, 0, 0, 0, 0, 0, 1, 3, 9, 25, 69, 188, 512, 1392, 3783, 10284, 27954, 32767, 32767,
                         32767, 32767, 32767, 32767, 32767, 32767};
    const int rm16[25] = {0, 1, 3, 8, 22, 60, 162, 442, 1200, 3263, 8869, 24109, 32767, 32767, 32767, 32767,
                          32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767};
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(row(0)[k], r0[k]) << k;
        EXPECT_EQ(row(16)[k], r16[k]) << k;
        EXPECT_EQ(row(-9)[k], rm9[k]) << k;
        EXPECT_EQ(row(-16)[k], rm16[k]) << k;
    }
    const int t14[8] = {0, 0, 11357, 18000, 22713, 26369, 29356, 31882};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Ln16sTab14[k], t14[k]);
}

// ---- spot values -----------------------------------------------------------------

struct Spot { int cls; std::uint32_t x; std::uint32_t y; int code; };

void check_spots(const VmKernelS* tab, const std::vector<Spot>& spots, const char* what) {
    for (const Spot& s : spots) {
        float x = bf(s.x), y = 0;
        int st = tab[s.cls](&x, &y, 1);
        EXPECT_EQ(fb(y), s.y) << what << " " << kCls[s.cls] << " x=" << std::hexfloat << x;
        EXPECT_EQ(st, s.code) << what << " " << kCls[s.cls] << " x=" << x;
    }
}

TEST(VecMathExp, SpotValues) {
    std::vector<Spot> s;
    for (int c = 0; c < 3; ++c) {
        bool ha = c == 1;
        s.push_back({c, fb(0.0f), fb(1.0f), 0});
        s.push_back({c, fb(-0.0f), fb(1.0f), 0});
        s.push_back({c, 0x42B17217, ha ? 0x7F7FFF84u : 0x7F7FFF86u, 0});
        s.push_back({c, 0x42B17218, 0x7F800000, 12});
        s.push_back({c, 0xC2AEAC4F, ha ? 0x00800026u : 0x00800027u, 0});
        s.push_back({c, 0xC2AEAC50, ha ? 0x007FFFE6u : 0x007FFFE7u, 17});
        s.push_back({c, 0xC2CFF1B4, 0x00000001, 17});
        s.push_back({c, 0xC2CFF1B5, 0x00000000, 17});
        s.push_back({c, fb(-100.0f), 0x0000001B, 17});
        s.push_back({c, fb(100.0f), 0x7F800000, 12});
        s.push_back({c, fb(INFINITY), 0x7F800000, 0});
        s.push_back({c, fb(-INFINITY), 0x00000000, 0});
        s.push_back({c, 0x7FA00000, 0x7FE00000, 0});  // signalling NaN comes out quiet
    }
    check_spots(zot::vm::exp_table, s, "exp");
    check_spots(zot::vm::kScalarExp, s, "exp scalar");
}

TEST(VecMathLn, SpotValues) {
    std::vector<Spot> s;
    for (int c = 0; c < 3; ++c) {
        s.push_back({c, fb(1.0f), fb(0.0f), 0});
        s.push_back({c, fb(2.0f), 0x3F317218, 0});
        s.push_back({c, fb(0.0f), 0xFF800000, 18});
        s.push_back({c, fb(-0.0f), 0xFF800000, 18});
        s.push_back({c, fb(-1.0f), 0xFFC00000, 19});
        s.push_back({c, fb(-INFINITY), 0xFFC00000, 19});
        s.push_back({c, fb(INFINITY), 0x7F800000, 0});
        s.push_back({c, 0x00000001, fb(-103.2789306640625f), 0});
    }
    check_spots(zot::vm::ln_table, s, "ln");
    check_spots(zot::vm::kScalarLn, s, "ln scalar");
}

TEST(VecMathSin, SpotValues) {
    std::vector<Spot> s;
    for (int c = 0; c < 3; ++c) {
        s.push_back({c, fb(0.0f), fb(0.0f), 0});
        s.push_back({c, fb(-0.0f), fb(-0.0f), 0});
        s.push_back({c, 0x2EDBE6FF, c == 2 ? 0x2EDBE08Au : 0x2EDBE6FFu, 0});
        s.push_back({c, 0x461C4001, 0xBE9CF359, 0});
        s.push_back({c, fb(1.0e10f), 0xBEF99A64, 0});
        s.push_back({c, fb(65536.0f), 0x3F312B34, 0});
        s.push_back({c, fb(-65536.0f), 0xBF312B34, 0});
        s.push_back({c, fb(FLT_MAX), 0xBF0599B3, 0});
        s.push_back({c, fb(INFINITY), 0xFFC00000, 19});
        s.push_back({c, fb(-INFINITY), 0xFFC00000, 19});
        if (c != 2) s.push_back({c, fb(10000.0f), 0xBE9C797D, 0});
    }
    check_spots(zot::vm::sin_table, s, "sin");
    check_spots(zot::vm::kScalarSin, s, "sin scalar");
}

TEST(VecMathCos, SpotValues) {
    std::vector<Spot> s;
    for (int c = 0; c < 3; ++c) {
        s.push_back({c, fb(0.0f), fb(1.0f), 0});
        s.push_back({c, fb(-0.0f), fb(1.0f), 0});
        s.push_back({c, fb(0x1p-25f), fb(1.0f), 0});
        s.push_back({c, fb(0x1p-24f), c == 2 ? 0x3F7FFFD3u : fb(1.0f), 0});
        s.push_back({c, 0x3FC90FDB, c == 2 ? 0xB33BB7ABu : 0xB33BBD2Eu, 0});
        s.push_back({c, 0xBFC90FDB, c == 2 ? 0xB33BB7ABu : 0xB33BBD2Eu, 0});
        s.push_back({c, 0x461C4001, 0xBF73ACDD, 0});
        s.push_back({c, fb(1.0e10f), 0x3F5F84C5, 0});
        s.push_back({c, fb(65536.0f), 0xBF38CA2A, 0});
        s.push_back({c, fb(-65536.0f), 0xBF38CA2A, 0});
        s.push_back({c, fb(1.0e30f), 0xBF1C9222, 0});
        s.push_back({c, fb(FLT_MAX), 0x3F5A5F96, 0});
        s.push_back({c, fb(INFINITY), 0xFFC00000, 19});
        if (c != 2) s.push_back({c, fb(10000.0f), 0xBF73C074, 0});
    }
    check_spots(zot::vm::cos_table, s, "cos");
    check_spots(zot::vm::kScalarCos, s, "cos scalar");
}

TEST(VecMathSinCos, SpotValues) {
    struct S2 { int cls; std::uint32_t x, s, c; int code; };
    std::vector<S2> v;
    for (int c = 0; c < 3; ++c) {
        v.push_back({c, fb(0.0f), fb(0.0f), fb(1.0f), 0});
        v.push_back({c, fb(-0.0f), fb(-0.0f), fb(1.0f), 0});
        v.push_back({c, 0x0DA24260, c == 2 ? 0x0DA23D9Du : 0x0DA24260u,
                     c == 0 ? 0x3F7FFFFFu : c == 1 ? 0x3F800000u : 0x3F7FFFE2u, 0});
        v.push_back({c, fb(10000.0f), c == 2 ? 0xBE9C7778u : 0xBE9C797Du, c == 2 ? 0xBF73BB60u : 0xBF73C074u, 0});
        v.push_back({c, 0x461C4001, 0xBE9CF359, 0xBF73ACDD, 0});
        v.push_back({c, fb(1.0e10f), 0xBEF99A64, 0x3F5F84C5, 0});
        v.push_back({c, fb(65536.0f), 0x3F312B34, 0xBF38CA2A, 0});
        v.push_back({c, fb(-65536.0f), 0xBF312B34, 0xBF38CA2A, 0});
        v.push_back({c, fb(FLT_MAX), 0xBF0599B3, 0x3F5A5F96, 0});
        v.push_back({c, fb(-INFINITY), 0xFFC00000, 0xFFC00000, 19});
    }
    for (int form = 0; form < 2; ++form)
        for (const S2& e : v) {
            float x = bf(e.x), s = 0, c = 0;
            int st = (form ? zot::vm::kScalarSinCos : zot::vm::sincos_table)[e.cls](&x, &s, &c, 1);
            EXPECT_EQ(fb(s), e.s) << kCls[e.cls] << " sin " << std::hexfloat << x << " form " << form;
            EXPECT_EQ(fb(c), e.c) << kCls[e.cls] << " cos " << std::hexfloat << x << " form " << form;
            EXPECT_EQ(st, e.code);
        }
}

TEST(VecMathAtan2, SpecialValues) {
    const float pi = bf(0x40490FDB), hp = bf(0x3FC90FDB);
    struct A { float y, x; std::uint32_t r; };
    const A cases[] = {
        {0.0f, 0.0f, fb(0.0f)}, {-0.0f, 0.0f, fb(-0.0f)}, {0.0f, -0.0f, fb(pi)}, {-0.0f, -0.0f, fb(-pi)},
        {0.0f, 5.0f, fb(0.0f)}, {-0.0f, INFINITY, fb(-0.0f)}, {0.0f, bf(1), fb(0.0f)}, {0.0f, -2.0f, fb(pi)},
        {-0.0f, -INFINITY, fb(-pi)}, {3.0f, 0.0f, fb(hp)}, {-3.0f, -0.0f, fb(-hp)}, {INFINITY, 0.0f, fb(hp)},
        {INFINITY, 7.0f, fb(hp)}, {-INFINITY, -7.0f, fb(-hp)}, {7.0f, INFINITY, fb(0.0f)},
        {-7.0f, INFINITY, fb(-0.0f)}, {7.0f, -INFINITY, fb(pi)}, {-7.0f, -INFINITY, fb(-pi)},
        {INFINITY, INFINITY, 0x3F490FDB}, {-INFINITY, INFINITY, 0xBF490FDB}, {INFINITY, -INFINITY, 0x4016CBE4},
        {bf(0x00000005), 1.0f, 0x00000005}, {0x1p100f, 0x1p-100f, fb(hp)},
    };
    for (int c = 0; c < 3; ++c)
        for (int form = 0; form < 2; ++form)
            for (const A& a : cases) {
                float r = 1;
                int st = (form ? zot::vm::kScalarAtan2 : zot::vm::atan2_table)[c](&a.y, &a.x, &r, 1);
                EXPECT_EQ(fb(r), a.r) << kCls[c] << " y=" << std::hexfloat << a.y << " x=" << a.x;
                EXPECT_EQ(st, 0);
            }
    // at the limits of the vector range: both sides stay accurate
    const std::uint32_t lim[] = {0x7D000000, 0x7CFFFFFF, 0x00FFFFFF, 0x01000000, 0x3F800000};
    for (int c = 0; c < 3; ++c)
        for (std::uint32_t a : lim)
            for (std::uint32_t b : lim) {
                float y1 = bf(a), x1 = bf(b), r1;
                zot::vm::atan2_table[c](&y1, &x1, &r1, 1);
                EXPECT_LE(ulp_err(r1, atan2l(y1, x1)), c == 2 ? 4096 : 4) << std::hex << a << " " << b;
            }
    // NaNs: quiet, y's when both are NaNs
    float y[2] = {bf(0x7FA00001), 1.0f}, x[2] = {bf(0x7FC00002), bf(0xFFC00003)}, r[2];
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(zot::vm::atan2_table[c](y, x, r, 2), 0);
        EXPECT_EQ(fb(r[0]), 0x7FE00001u);
        EXPECT_TRUE(std::isnan(r[1]));
    }
}

// The low-accuracy arctangent raises only the flags of the elements themselves at every length:
// the last elements are worked as if one at a time, whatever fills the rest of their vector.
// Elements (+-0, +-2^k) are exact on every step of the formula: the split quotient of mantissas
// 1 (a zero's is 1 as well) by 1 is 1, scaled by 2^(-inf - k) to 0, the polynomial 1, the angle 0
// and, for x < 0, -0 + pi = pi; so a row of them raises no flag and gives +-0 or +-pi
// (0x40490FDB) (the first two rows). (A mantissa of 1.5 would make the quotient step 2/3 and raise the precision
// flag, as the formula does.) Under DAZ alone, (2^-63, 2) and (2^-65, 1) are exact too:
// q = 2^-64 (2^-65), q^2 is a subnormal formed exactly and read as 0 from there on, so the
// polynomial is 1 and the angle q; x > 0 adds no pi.
TEST(VecMathAtan2, FlagsOfExactElementsAtEveryLength) {
    const std::uint32_t saved = raw_mxcsr();
    struct Row {
        unsigned csr;
        float y[2], x[2];
        std::uint32_t want[2];
    } rows[] = {
        {0x1F80, {0.0f, -0.0f}, {4.0f, -8.0f}, {0x00000000u, 0xC0490FDBu}},
        {0x1F80, {-0.0f, 0.0f}, {0x1p-20f, -1.0f}, {0x80000000u, 0x40490FDBu}},
        {0x1FC0, {0x1p-63f, 0x1p-65f}, {2.0f, 1.0f}, {fb(0x1p-64f), fb(0x1p-65f)}},
    };
    for (const Row& row : rows)
        for (int n = 1; n <= 70; ++n) {
            std::vector<float> y(n), x(n), pairs(2 * n), r(n, 9.0f), rp(n, 9.0f);
            for (int i = 0; i < n; ++i) {
                y[i] = row.y[i % 2], x[i] = row.x[i % 2];
                pairs[2 * i] = x[i], pairs[2 * i + 1] = y[i];
            }
            raw_set_mxcsr(row.csr);
            EXPECT_EQ(zot::vm::atan2_table[0](y.data(), x.data(), r.data(), n), 0);
            const std::uint32_t after = raw_mxcsr();
            raw_set_mxcsr(row.csr);  // the pairs form's own flags
            EXPECT_EQ(zot::atan2_pairs_a21(pairs.data(), rp.data(), n), 0);
            const std::uint32_t after_pairs = raw_mxcsr();
            raw_set_mxcsr(saved);
            EXPECT_EQ(after & 0x3F, 0u) << "length " << n << " mxcsr " << std::hex << row.csr;
            EXPECT_EQ(after_pairs & 0x3F, 0u) << "pairs, length " << n << " mxcsr " << std::hex << row.csr;
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(fb(r[i]), row.want[i % 2]) << "length " << n << " at " << i;
                EXPECT_EQ(fb(rp[i]), row.want[i % 2]) << "pairs, length " << n << " at " << i;
            }
        }
}

// The pairs' phases stored past the caches: one masked vector brings the destination to a 64-byte
// boundary, whole vectors go out as non-temporal stores, the rest under a mask. At every place
// of the destination in a line (0 .. 16 floats past a boundary, and 2 bytes off a float, where
// nothing streams) and lengths about the head, the two-vector steps and the tail, the results
// are those of the ordinary stores bit for bit, within 2^-20 of atan2(y, x) in double, and the
// floats before and after the run keep their value.
TEST(VecMathAtan2, PairsStoredPastTheCachesAtEveryPlace) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-100, 100);
    for (int n : {1, 15, 16, 17, 31, 33, 47, 64, 79, 95, 96, 97, 1000, 4133})
        for (int place = 0; place <= 17; ++place) {
            const int off = place == 17 ? 2 : 4 * place;  // bytes past a 64-byte boundary
            std::vector<float> pairs(2 * n);
            for (float& v : pairs) v = d(rng);
            alignas(64) static unsigned char far[4 * 4200 + 128], near[4 * 4200 + 128];
            std::memset(far, 0x5A, sizeof far);
            std::memset(near, 0x5A, sizeof near);
            EXPECT_EQ(zot::atan2_pairs_a21(pairs.data(), reinterpret_cast<float*>(far + 64 + off), n, true), 0);
            EXPECT_EQ(zot::atan2_pairs_a21(pairs.data(), reinterpret_cast<float*>(near + 64 + off), n, false), 0);
            ASSERT_EQ(std::memcmp(far, near, sizeof far), 0) << "length " << n << " offset " << off;
            for (int i = 0; i < 64 + off; ++i) ASSERT_EQ(far[i], 0x5A) << "before, length " << n << " offset " << off;
            for (std::size_t i = 64 + off + 4 * std::size_t(n); i < sizeof far; ++i)
                ASSERT_EQ(far[i], 0x5A) << "after, length " << n << " offset " << off;
            for (int k = 0; k < n; ++k) {
                float r;
                std::memcpy(&r, far + 64 + off + 4 * k, 4);
                const double w = std::atan2(double(pairs[2 * k + 1]), double(pairs[2 * k]));
                ASSERT_NEAR(r, w, std::ldexp(std::fabs(w), -20) + 1e-30) << "length " << n << " at " << k;
            }
        }
}

TEST(VecMathDCos, SpotValues) {
    for (int c = 0; c < 3; ++c)
        for (int form = 0; form < 2; ++form) {
            const VmKernelD k = (form ? zot::vm::kScalarDCos : zot::vm::dcos_table)[c];
            double x[5] = {0.0, -0.0, INFINITY, NAN, 1e-9}, y[5];
            EXPECT_EQ(k(x, y, 5), 19) << kCls[c];
            EXPECT_EQ(y[0], 1.0);
            EXPECT_EQ(y[1], 1.0);
            EXPECT_EQ(db(y[2]), 0xFFF8000000000000ull);
            EXPECT_TRUE(std::isnan(y[3]));
            EXPECT_NEAR(y[4], 1.0, c == 2 ? 1e-14 : 1e-17);  // EP keeps its polynomial's error
        }
    // the Hamming window's call: two angles in place
    double w[2] = {2 * M_PI / 10, 4 * M_PI / 10};
    EXPECT_EQ(zot::cos_64f_a50(w, w, 2), 0);
    EXPECT_NEAR(w[0], std::cos(2 * M_PI / 10), 2e-16);
    EXPECT_NEAR(w[1], std::cos(4 * M_PI / 10), 2e-16);
}

// ---- the frame -------------------------------------------------------------------------------

TEST(VecMathFrame, ArgumentErrors) {
    float a[4] = {1, 2, 3, 4}, b[4];
    double d[2] = {0, 0};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(zot::vm::exp_table[c](nullptr, nullptr, 0), -6);
        EXPECT_EQ(zot::vm::ln_table[c](a, b, -1), -6);
        EXPECT_EQ(zot::vm::sin_table[c](a, nullptr, 1), -8);
        EXPECT_EQ(zot::vm::cos_table[c](nullptr, b, 1), -8);
        EXPECT_EQ(zot::vm::sincos_table[c](nullptr, nullptr, nullptr, 0), -6);
        EXPECT_EQ(zot::vm::sincos_table[c](a, b, nullptr, 1), -8);
        EXPECT_EQ(zot::vm::atan2_table[c](nullptr, nullptr, nullptr, 0), -6);
        EXPECT_EQ(zot::vm::atan2_table[c](a, nullptr, b, 1), -8);
        EXPECT_EQ(zot::vm::dcos_table[c](d, nullptr, 1), -8);
        EXPECT_EQ(zot::vm::dcos_table[c](nullptr, nullptr, 0), -6);
    }
    // entries test the pointers first
    EXPECT_EQ(zot::exp_f32(nullptr, b, 0), -8);
    EXPECT_EQ(zot::exp_f32(a, b, 0), -6);
    EXPECT_EQ(zot::exp_f32_inplace(nullptr, 0), -8);
    EXPECT_EQ(zot::ln_f32(a, nullptr, 0), -8);
    EXPECT_EQ(zot::ln_f32_inplace(a, 0), -6);
}

TEST(VecMathFrame, StatusIsTheLastCode) {
    float a[2] = {100, -100}, r[2];
    EXPECT_EQ(zot::exp_f32(a, r, 2), 17);
    EXPECT_EQ(fb(r[0]), 0x7F800000u);
    EXPECT_EQ(fb(r[1]), 0x0000001Bu);
    float b[2] = {-100, 100};
    EXPECT_EQ(zot::exp_f32_inplace(b, 2), 12);
    float c[2] = {0, -1};
    EXPECT_EQ(zot::ln_f32(c, r, 2), 8);
    float d[2] = {-1, 0};
    EXPECT_EQ(zot::ln_f32(d, r, 2), 7);
    float e[3] = {1, NAN, INFINITY};
    EXPECT_EQ(zot::ln_f32_inplace(e, 3), 0);
    EXPECT_EQ(e[0], 0.0f);
    EXPECT_TRUE(std::isnan(e[1]));
    EXPECT_EQ(e[2], INFINITY);
}

TEST(VecMathFrame, ControlRegister) {
    const std::uint32_t saved = raw_mxcsr();
    float a[40], r[40];
    for (int i = 0; i < 40; ++i) a[i] = i % 3 ? 1000.0f : -INFINITY;
    // all masked, overflow flag already set: the caller's flag stays, the control bits return
    raw_set_mxcsr(0x1F80 | 0x8);
    EXPECT_EQ(zot::vm::sin_table[0](a, r, 40), 19);
    EXPECT_EQ(raw_mxcsr() & ~0x3Fu, 0x1F80u);
    EXPECT_TRUE(raw_mxcsr() & 0x8);
    // every exception unmasked: no trap, the control bits come back exactly
    raw_set_mxcsr(0x0000);
    EXPECT_EQ(zot::vm::exp_table[1](a, r, 40), 12);
    EXPECT_EQ(zot::vm::ln_table[1](a, r, 40), 19);
    float s2[40], c2[40], z[40] = {};
    EXPECT_EQ(zot::vm::sincos_table[2](a, s2, c2, 40), 19);
    EXPECT_EQ(zot::vm::atan2_table[0](a, z, r, 40), 0);
    EXPECT_EQ(zot::vm::atan2_table[1](z, a, r, 40), 0);
    double d[3] = {INFINITY, 1e300, -0.0};
    EXPECT_EQ(zot::vm::dcos_table[0](d, d, 3), 19);
    EXPECT_EQ(raw_mxcsr() & ~0x3Fu, 0x0000u);
    raw_set_mxcsr(saved);
}


// ---- rare-lane protocol ---------------------------------------------------------------------

TEST(VecMathFrame, InfinityInBlockAndTail) {
    std::vector<float> x = mixed_args(7, 64, -20, 20);
    for (float& v : x) if (!std::isfinite(v)) v = 0.5f;
    std::vector<float> ref(64), got(64);
    for (int c = 0; c < 3; ++c) {
        zot::vm::sin_table[c](x.data(), ref.data(), 64);
        for (int pos : {5, 31, 32}) {
            std::vector<float> y(x.begin(), x.begin() + 33);
            y[pos] = -INFINITY;
            EXPECT_EQ(zot::vm::sin_table[c](y.data(), got.data(), 33), 19);
            for (int i = 0; i < 33; ++i)
                EXPECT_EQ(fb(got[i]), i == pos ? 0xFFC00000u : fb(ref[i])) << i;
        }
        std::vector<float> n(x.begin(), x.begin() + 33);
        n[3] = NAN;
        EXPECT_EQ(zot::vm::cos_table[c](n.data(), got.data(), 33), 0);
        n[20] = INFINITY;
        EXPECT_EQ(zot::vm::cos_table[c](n.data(), got.data(), 33), 19);
    }
}

// ---- vector and scalar forms, counts, in place ----------------------------------------------

template <class K>
void compare_forms_s(const K* vec, const K* sca, const std::vector<float>& x, const char* what) {
    for (int c = 0; c < 3; ++c)
        for (int n : {1, 15, 16, 17, 31, 32, 33, 63, static_cast<int>(x.size())}) {
            std::vector<float> a(n), b(n), inpl(x.begin(), x.begin() + n);
            int s1 = vec[c](x.data(), a.data(), n);
            int s2 = sca[c](x.data(), b.data(), n);
            int s3 = vec[c](inpl.data(), inpl.data(), n);
            EXPECT_TRUE(same_bits(a, b)) << what << " " << kCls[c] << " n=" << n;
            EXPECT_TRUE(same_bits(a, inpl)) << what << " in place " << kCls[c] << " n=" << n;
            EXPECT_EQ(s1, s2);
            EXPECT_EQ(s1, s3);
            // a count that ends anywhere gives the elements of the longer call
            std::vector<float> full(x.size());
            vec[c](x.data(), full.data(), static_cast<int>(x.size()));
            EXPECT_EQ(std::memcmp(full.data(), a.data(), 4 * n), 0) << what << " n=" << n;
        }
}

TEST(VecMathForms, VectorEqualsScalar) {
    std::vector<float> x = mixed_args(11, 3000);
    std::vector<float> small = mixed_args(12, 3000, -30, 8);
    compare_forms_s(zot::vm::exp_table, zot::vm::kScalarExp, small, "exp");
    compare_forms_s(zot::vm::ln_table, zot::vm::kScalarLn, x, "ln");
    compare_forms_s(zot::vm::sin_table, zot::vm::kScalarSin, x, "sin");
    compare_forms_s(zot::vm::cos_table, zot::vm::kScalarCos, x, "cos");
    compare_forms_s(zot::vm::sin_table, zot::vm::kScalarSin, small, "sin");
    compare_forms_s(zot::vm::cos_table, zot::vm::kScalarCos, small, "cos");
    const int n = static_cast<int>(x.size());
    for (int c = 0; c < 3; ++c) {
        for (const auto* src : {&x, &small}) {
            std::vector<float> s1(n), c1(n), s2(n), c2(n);
            EXPECT_EQ(zot::vm::sincos_table[c](src->data(), s1.data(), c1.data(), n),
                      zot::vm::kScalarSinCos[c](src->data(), s2.data(), c2.data(), n));
            EXPECT_TRUE(same_bits(s1, s2) && same_bits(c1, c2)) << "sincos " << kCls[c];
            std::vector<float> io(*src), c3(n);
            zot::vm::sincos_table[c](io.data(), io.data(), c3.data(), n);
            EXPECT_TRUE(same_bits(io, s1) && same_bits(c3, c1));
            std::vector<float> io2(*src), s3(n);
            zot::vm::sincos_table[c](io2.data(), s3.data(), io2.data(), n);
            EXPECT_TRUE(same_bits(s3, s1) && same_bits(io2, c1));
        }
        std::vector<float> y = mixed_args(13, n), a(n), b(n);
        std::vector<float> xs = mixed_args(14, n, -40, 40);
        for (const auto* src : {&x, &xs}) {
            zot::vm::atan2_table[c](y.data(), src->data(), a.data(), n);
            zot::vm::kScalarAtan2[c](y.data(), src->data(), b.data(), n);
            EXPECT_TRUE(same_bits(a, b)) << "atan2 " << kCls[c];
        }
        std::mt19937 g(5);
        std::uniform_real_distribution<double> u(-1, 1);
        std::vector<double> d(2000), r1(2000), r2(2000);
        for (int i = 0; i < 2000; ++i) d[i] = std::ldexp(u(g), static_cast<int>(u(g) * (i % 3 ? 40 : 1030)));
        d[0] = INFINITY, d[1] = NAN, d[2] = DBL_MAX, d[3] = 16777216.0, d[4] = std::nextafter(16777216.0, 1e300);
        for (int m : {1, 7, 8, 9, 15, 16, 17, 2000}) {
            EXPECT_EQ(zot::vm::dcos_table[c](d.data(), r1.data(), m), zot::vm::kScalarDCos[c](d.data(), r2.data(), m));
            EXPECT_EQ(std::memcmp(r1.data(), r2.data(), 8 * m), 0) << "dcos " << kCls[c] << " n=" << m;
        }
    }
}

// Arrays that overlap: the kernels take the source sixteen elements at a time, each group read
// whole before its results are written, so that a destination a few elements after the source
// reads the results of the groups before it. Ordinary arguments (whole vectors of them take the
// portable build's direct lanes, with the precision flag up) and destinations 1 to 40 elements
// after the source and 8 before it; the reference runs the scalar form group by group over the
// same buffer, the status the last group's code.
TEST(VecMathForms, OverlappingArraysGroupByGroup) {
    const std::uint32_t saved = raw_mxcsr();
    std::mt19937 g(41);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    const int n = 200;  // twelve whole groups and eight elements
    for (int c = 0; c < 3; ++c)
        for (const auto& [vec, sca, what] : {std::tuple{zot::vm::exp_table, zot::vm::kScalarExp, "exp"},
                                             std::tuple{zot::vm::ln_table, zot::vm::kScalarLn, "ln"}})
            for (int gap : {-8, 1, 4, 15, 16, 17, 31, 32, 33, 40}) {
                std::vector<float> buf(n + 64);
                for (float& v : buf) v = what[0] == 'e' ? u(g) : std::exp(8.0f * u(g));
                std::vector<float> ref(buf);
                const int at = 16;
                int want = 0;
                for (int i = 0; i < n; i += 16) {
                    const int m = std::min(16, n - i);
                    float in[16], out[16];
                    std::memcpy(in, &ref[at + i], 4 * m);
                    raw_set_mxcsr(saved | 0x20u);
                    const int code = sca[c](in, out, m);
                    std::memcpy(&ref[at + gap + i], out, 4 * m);
                    if (code) want = code;
                }
                raw_set_mxcsr(saved | 0x20u);
                const int got = vec[c](&buf[at], &buf[at + gap], n);
                raw_set_mxcsr(saved);
                EXPECT_EQ(got, want) << what << " " << kCls[c] << " gap " << gap;
                EXPECT_TRUE(same_bits(buf, ref)) << what << " " << kCls[c] << " gap " << gap;
            }
}

// Whole vectors of ordinary arguments (every lane finite, of moderate size), the arguments at
// the ends of those ranges and one lane just past them: the vector form gives the scalar form's
// bits in every rounding mode, with the precision flag pending or clear before the call.
TEST(VecMathForms, OrdinaryVectorsInEveryRounding) {
    std::mt19937 g(31);
    std::uniform_real_distribution<float> u(-86.0f, 86.0f), e(-125.0f, 125.0f);
    // exponential: |x| up to 86 and down to 2^-40, zeros, and the neighbours beyond
    std::vector<float> ex;
    const float ends[] = {86.0f, -86.0f, 0x1p-40f, -0x1p-40f, 0.0f, -0.0f, 0x1p-126f, 85.99999f, -85.99999f,
                          std::nextafter(86.0f, 90.0f), std::nextafter(-86.0f, -90.0f), std::nextafter(0x1p-40f, 0.0f)};
    for (float v : ends) {
        for (int l = 0; l < 16; ++l) ex.push_back(l == 5 ? v : u(g));
        for (int l = 0; l < 16; ++l) ex.push_back(l % 3 ? v : u(g) * 1e-3f);
    }
    for (int i = 0; i < 640; ++i) ex.push_back(u(g) * (i % 5 ? 1.0f : 0x1p-20f));
    // logarithm: positive normal values over the exponents, the ends 2^-125 and 2^125 and beyond
    std::vector<float> ln;
    const float lends[] = {0x1p-125f, 0x1p125f, std::nextafter(0x1p-125f, 0.0f), std::nextafter(0x1p125f, 1e38f),
                           FLT_MIN, FLT_MAX, 1.0f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f)};
    for (float v : lends) {
        for (int l = 0; l < 16; ++l) ln.push_back(l == 9 ? v : std::ldexp(1.0f + std::fabs(u(g)) / 86.0f, int(e(g))));
        for (int l = 0; l < 16; ++l) ln.push_back(l % 2 ? v : 1.0f + u(g) / 128.0f);
    }
    for (int i = 0; i < 640; ++i) ln.push_back(std::ldexp(1.0f + std::fabs(u(g)) / 86.0f, int(e(g))));
    in_every_rounding([&](std::uint32_t csr, std::uint32_t saved) {
        for (int c = 0; c < 3; ++c)
            for (const auto& [vec, sca, x, what] : {std::tuple{zot::vm::exp_table, zot::vm::kScalarExp, &ex, "exp"},
                                                    std::tuple{zot::vm::ln_table, zot::vm::kScalarLn, &ln, "ln"}})
                vector_as_scalar(vec[c], sca[c], *x, csr, saved, what, c);
    });
}

// Sine, cosine and sine-and-cosine: vectors of magnitudes up to 10000 (the main range, subnormals
// included) against the scalar form in every rounding mode, with the first values beyond 10000
// (which take the large-argument path) placed in otherwise ordinary vectors, and vectors with a
// lane that is infinite or NaN.
TEST(VecMathForms, OrdinaryTrigVectorsInEveryRounding) {
    std::mt19937 g(37);
    std::uniform_real_distribution<float> u(-10000.0f, 10000.0f), e(-126.0f, 13.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const float ends[] = {10000.0f, -10000.0f, std::nextafter(10000.0f, 2e4f), std::nextafter(-10000.0f, -2e4f),
                          FLT_MIN, -FLT_MIN, std::nextafter(FLT_MIN, 0.0f), 0.0f, -0.0f,
                          1.5707964f, 3.1415927f, -4.712389f, 9999.999f, inf, -inf, std::nanf("")};
    std::vector<float> x;
    for (float v : ends) {
        for (int l = 0; l < 16; ++l) x.push_back(l == 7 ? v : u(g));
        for (int l = 0; l < 16; ++l) x.push_back(l % 3 ? v : std::ldexp(0.5f + std::fabs(u(g)) / 2e4f, int(e(g))));
    }
    for (int i = 0; i < 640; ++i) x.push_back(i % 4 ? u(g) : std::copysign(std::ldexp(1.0f, int(e(g))), u(g)));
    const int n = static_cast<int>(x.size());
    in_every_rounding([&](std::uint32_t csr, std::uint32_t saved) {
            const std::uint32_t mode = csr & 0x6000u;
            for (int c = 0; c < 3; ++c) {
                for (const auto& [vec, sca, what] : {std::tuple{zot::vm::sin_table, zot::vm::kScalarSin, "sin"},
                                                     std::tuple{zot::vm::cos_table, zot::vm::kScalarCos, "cos"}})
                    vector_as_scalar(vec[c], sca[c], x, csr, saved, what, c);
                std::vector<float> s1(n), c1(n), s2(n), c2(n);
                raw_set_mxcsr(csr);
                const int r1 = zot::vm::sincos_table[c](x.data(), s1.data(), c1.data(), n);
                raw_set_mxcsr(csr);
                const int r2 = zot::vm::kScalarSinCos[c](x.data(), s2.data(), c2.data(), n);
                raw_set_mxcsr(saved);
                EXPECT_EQ(r1, r2);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(fb(s1[i]), fb(s2[i])) << "sincos " << kCls[c] << " rounding " << (mode >> 13) << " x=" << std::hexfloat << x[i];
                    ASSERT_EQ(fb(c1[i]), fb(c2[i])) << "sincos " << kCls[c] << " rounding " << (mode >> 13) << " x=" << std::hexfloat << x[i];
                }
            }
    });
}

// The HA logarithm rounds a reciprocal estimate of x to six significant bits; the estimate is a
// function of the leading 16 fraction bits. Every such prefix, with the low 7 bits all clear and
// all set, at exponents near both ends of the ordinary range and at 1: the vector form against the
// scalar one, in every rounding mode.
TEST(VecMathForms, LogarithmEveryReciprocalStep) {
    std::vector<float> x;
    for (int e : {-125, -1, 0, 124})
        for (std::uint32_t j = 0; j < 65536; ++j)
            for (std::uint32_t low : {0u, 127u}) {
                const std::uint32_t b = (std::uint32_t(e + 127) << 23) | (j << 7) | low;
                float v;
                std::memcpy(&v, &b, 4);
                x.push_back(v);
            }
    const std::uint32_t saved = raw_mxcsr();
    for (std::uint32_t mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u})
        vector_as_scalar(zot::vm::ln_table[1], zot::vm::kScalarLn[1], x, (saved & ~0x603Fu) | mode | 0x20u, saved, "ln", 1);
}

// The exponentials index their tables by the fraction of x log2(e) in steps of 2^-10 (LA and EP
// by all ten bits, HA by five). x = (j + (i + 1/2)/1024) ln 2 for every i < 1024 puts that
// fraction in the middle of step i (the float rounding of x moves it by at most 0.02 of a step),
// at j near both ends of the ordinary range and near 0: whole vectors of such values against the
// scalar form in every rounding mode, and the LA results within 4 ulps of e^x. The scalar form
// forms each factor and their product one element at a time, so the comparison sees a unit off in
// any of the vectors' 1,024 stored products, which the bound against e^x alone would not.
TEST(VecMathForms, ExponentialEveryTableStep) {
    std::vector<float> x;
    for (int j : {-124, -1, 0, 5, 123})
        for (int i = 0; i < 1024; ++i) x.push_back(static_cast<float>((j + (i + 0.5) / 1024.0) * 0.69314718055994531));
    in_every_rounding([&](std::uint32_t csr, std::uint32_t saved) {
        for (int c = 0; c < 3; ++c) {
            const std::vector<float> a = vector_as_scalar(zot::vm::exp_table[c], zot::vm::kScalarExp[c], x, csr, saved, "exp", c);
            if (c == 0) {
                for (size_t i = 0; i < x.size(); ++i) ASSERT_LT(ulp_err(a[i], expl(x[i])), 4.0) << "x=" << std::hexfloat << x[i];
            }
        }
    });
}

TEST(VecMathForms, EightLaneExponential) {
    std::vector<float> x = mixed_args(21, 800, -30, 8);
    for (size_t i = 0; i + 8 <= x.size(); i += 8) {
        __m256 r = zot::vm::expf8_full(_mm256_loadu_ps(&x[i]));
        alignas(32) float o[8], oi[8];
        _mm256_store_ps(o, r);
        _mm256_store_ps(oi, zot::vm::expf8(_mm256_loadu_ps(&x[i])));  // the inline form
        for (int l = 0; l < 8; ++l) {
            float s = zot::vm::expf8_scalar(x[i + l]);
            EXPECT_EQ(fb(o[l]), fb(s)) << std::hexfloat << x[i + l];
            EXPECT_EQ(fb(oi[l]), fb(s)) << "inline " << std::hexfloat << x[i + l];
            if (std::isfinite(x[i + l]) && std::fabs(x[i + l]) < 80) {
                EXPECT_LT(ulp_err(o[l], expl(x[i + l])), 4.0);
            }
        }
    }
}

// ---- accuracy ---------------------------------------------------------------------------------

// Worst error in float ulps over a sweep; LA must keep 21 bits (4 ulps of 24), HA 24 bits (1 ulp
// plus the rounding of the last operation), EP is measured only.
struct Sweep { double worst[3] = {0, 0, 0}; };

template <class Ref>
Sweep sweep_s(const VmKernelS* tab, const std::vector<float>& x, Ref ref) {
    Sweep s;
    std::vector<float> y(x.size());
    for (int c = 0; c < 3; ++c) {
        tab[c](x.data(), y.data(), static_cast<int>(x.size()));
        for (size_t i = 0; i < x.size(); ++i) s.worst[c] = std::max(s.worst[c], ulp_err(y[i], ref(x[i])));
    }
    return s;
}

std::vector<float> uniform(std::uint32_t seed, int n, float lo, float hi) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> u(lo, hi);
    std::vector<float> v(n);
    for (float& f : v) f = u(g);
    return v;
}

void report(const char* what, const Sweep& s, double la, double ha, double ep) {
    std::printf("  %-8s max error in ulps: LA %.3f  HA %.3f  EP %.3f\n", what, s.worst[0], s.worst[1], s.worst[2]);
    EXPECT_LE(s.worst[0], la) << what << " LA";
    EXPECT_LE(s.worst[1], ha) << what << " HA";
    EXPECT_LE(s.worst[2], ep) << what << " EP";
}

TEST(VecMathAccuracy, ExpLn) {
    auto x = uniform(1, 200000, -103.9f, 88.7f);
    report("exp", sweep_s(zot::vm::exp_table, x, [](float v) { return expl(v); }), 4, 1.0, 2048);
    std::vector<float> l = mixed_args(2, 200000);
    for (float& v : l) v = std::fabs(v);
    auto more = uniform(3, 100000, 0.5f, 2.0f);
    l.insert(l.end(), more.begin(), more.end());
    report("ln", sweep_s(zot::vm::ln_table, l, [](float v) { return logl(v); }), 4, 1.0, 256);
}

TEST(VecMathAccuracy, SinCos) {
    auto x = uniform(4, 200000, -10000.0f, 10000.0f);
    auto y = uniform(5, 50000, -7.0f, 7.0f);
    x.insert(x.end(), y.begin(), y.end());
    std::vector<float> big = mixed_args(6, 50000, 13, 127);
    for (float v : big) if (std::isfinite(v)) x.push_back(v);
    report("sin", sweep_s(zot::vm::sin_table, x, [](float v) { return sinl(v); }), 4, 1.0, 4096);
    report("cos", sweep_s(zot::vm::cos_table, x, [](float v) { return cosl(v); }), 4, 1.0, 4096);
    Sweep ss, sc;
    const int n = static_cast<int>(x.size());
    std::vector<float> s(n), c(n);
    for (int k = 0; k < 3; ++k) {
        zot::vm::sincos_table[k](x.data(), s.data(), c.data(), n);
        for (int i = 0; i < n; ++i) {
            ss.worst[k] = std::max(ss.worst[k], ulp_err(s[i], sinl(x[i])));
            sc.worst[k] = std::max(sc.worst[k], ulp_err(c[i], cosl(x[i])));
        }
    }
    report("sincos.s", ss, 4, 1.0, 4096);
    report("sincos.c", sc, 4, 1.0, 4096);
}

TEST(VecMathAccuracy, Atan2) {
    const int n = 200000;
    auto y = mixed_args(7, n, -130, 128), x = mixed_args(8, n, -130, 128);
    auto y2 = uniform(9, n, -4, 4), x2 = uniform(10, n, -4, 4);
    y.insert(y.end(), y2.begin(), y2.end());
    x.insert(x.end(), x2.begin(), x2.end());
    Sweep s;
    std::vector<float> r(y.size());
    for (int c = 0; c < 3; ++c) {
        zot::vm::atan2_table[c](y.data(), x.data(), r.data(), static_cast<int>(y.size()));
        for (size_t i = 0; i < y.size(); ++i)
            s.worst[c] = std::max(s.worst[c], ulp_err(r[i], atan2l(y[i], x[i])));
    }
    report("atan2", s, 4, 1.0, 4096);
}

TEST(VecMathAccuracy, DoubleCos) {
    std::mt19937 g(11);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x;
    for (int i = 0; i < 100000; ++i) x.push_back(u(g) * 30.0);
    for (int i = 0; i < 50000; ++i) x.push_back(std::ldexp(u(g), 1 + static_cast<int>(std::fabs(u(g)) * 1023)));
    const double bounds[] = {8388606 * M_PI, 8388607 * M_PI, 16777216.0, std::nextafter(16777216.0, 1e300),
                             8388608.0 + M_PI / 2, DBL_MAX};
    for (double b : bounds)
        for (int k = -3; k <= 3; ++k)
            if (std::isfinite(b + k * std::ldexp(b, -50))) x.push_back(b + k * std::ldexp(b, -50));
    std::vector<double> y(x.size()), neg(x.size()), yn(x.size());
    for (size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
    for (int c = 0; c < 3; ++c) {  // even function, in every class
        zot::vm::dcos_table[c](x.data(), y.data(), static_cast<int>(x.size()));
        zot::vm::dcos_table[c](neg.data(), yn.data(), static_cast<int>(x.size()));
        EXPECT_EQ(std::memcmp(y.data(), yn.data(), 8 * y.size()), 0) << kCls[c];
    }
    double worst[3] = {0, 0, 0}, ep_far = 0;
    for (int c = 0; c < 3; ++c) {
        zot::vm::dcos_table[c](x.data(), y.data(), static_cast<int>(x.size()));
        for (size_t i = 0; i < x.size(); ++i) {
            long double ref = cosl(x[i]);
            // absolute error near the zeros of cos, relative elsewhere
            double e = std::fabs(static_cast<double>(ref)) < 1e-3 ? static_cast<double>(fabsl(y[i] - ref) / 0x1p-53)
                                                                 : ulp_err_d(y[i], ref);
            worst[c] = std::max(worst[c], e);
            if (c == 2 && std::fabs(x[i]) > 8388608.0 + M_PI / 2) ep_far = std::max(ep_far, e);
        }
    }
    std::printf("  dcos     EP beyond 2^23 + pi/2 (rare routine): %.3f\n", ep_far);
    EXPECT_LE(ep_far, 4.0);
    std::printf("  dcos     max error in double ulps: LA %.3f  HA %.3f  EP %.3f\n", worst[0], worst[1], worst[2]);
    EXPECT_LE(worst[0], 8.0);  // 50 bits
    EXPECT_LE(worst[1], 2.0);
    EXPECT_LE(worst[2], 0x1p27);  // the EP polynomial keeps about 26 bits
}

// ---- scaled 16-bit exponential and logarithm ----------------------------------------------------

int ref_exp16(int x, int sf) {
    long double v = ldexpl(expl(static_cast<long double>(x)), -sf);
    if (v > 32767) return 32767;
    return static_cast<int>(floorl(v + 0.5L));
}

TEST(VecMathExp16s, TablesAndComputedCases) {
    struct C { int x, sf, r; };
    const C cases[] = {{0, 0, 1}, {10, 0, 22026}, {11, 0, 32767}, {-1, 0, 0}, {-32768, 0, 0}, {11, 16, 1},
                       {21, 16, 20124}, {22, 16, 32767}, {-12, -16, 0}, {-11, -16, 1}, {0, -16, 32767},
                       {24, 20, 25262}, {-5, -20, 7065}, {32767, 17, 32767}, {-32768, -17, 0},
                       {0, 128, 0}, {0, -128, 32767}, {5, INT32_MIN, 32767}, {5, INT32_MAX, 0}, {32767, INT32_MAX, 0},
                       {-32768, -2000, 0},
                       // e^x 2^-sf by its size where 2^-sf or e^x leaves the double range: 2^952726,
                       // 2^45273 saturate; e^32767 2^-47270 = 2^2.79... rounds to 7, e^-763 2^1100 = 2^-0.78... to 1.
                       {-32768, -1000000, 32767}, {32767, 2000, 32767}, {32767, 47270, 7}, {-763, -1100, 1}};
    for (const C& c : cases) {
        zot16s x = static_cast<zot16s>(c.x), r = -1;
        EXPECT_EQ(zot::exp_sfs_16s(&x, &r, 1, c.sf), 0);
        EXPECT_EQ(r, c.r) << "x=" << c.x << " sf=" << c.sf;
    }
    // every input against the exact rule for the table scale factors and a few computed ones
    std::vector<zot16s> all(65536), out(65536);
    for (int i = 0; i < 65536; ++i) all[i] = static_cast<zot16s>(i - 32768);
    for (int sf : {-20, -17, -16, -9, -1, 0, 1, 7, 16, 17, 25}) {
        ASSERT_EQ(zot::exp_sfs_16s(all.data(), out.data(), 65536, sf), 0);
        for (int i = 0; i < 65536; i += (sf >= -16 && sf <= 16) ? 1 : 7)
            ASSERT_EQ(out[i], ref_exp16(all[i], sf)) << "x=" << all[i] << " sf=" << sf;
    }
    // in place, odd address
    std::vector<zot16s> buf(40);
    for (int i = 0; i < 40; ++i) buf[i] = static_cast<zot16s>(i - 15);
    std::vector<zot16s> io(buf.begin() + 1, buf.end()), ref(39);
    zot::exp_sfs_16s(buf.data() + 1, ref.data(), 39, -3);
    EXPECT_EQ(zot::exp_sfs_16s_inplace(buf.data() + 1, 39, -3), 0);
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), buf.begin() + 1));
    zot16s v = 0;
    EXPECT_EQ(zot::exp_sfs_16s(&v, &v, 0, 0), -6);
    EXPECT_EQ(zot::exp_sfs_16s(&v, nullptr, 0, 0), -8);
    EXPECT_EQ(zot::exp_sfs_16s_inplace(nullptr, 5, 0), -8);
}

int ref_ln16(int x, int sf) {
    if (x <= 0) return -32768;
    long double v = ldexpl(logl(static_cast<long double>(x)), -sf);
    long double r = nearbyintl(v);
    return r > 32767 ? 32767 : static_cast<int>(r);
}

TEST(VecMathLn16s, ThresholdsKernelAndWarnings) {
    struct C { int x, sf, r; };
    const C cases[] = {{1, 0, 0}, {4, 0, 1}, {5, 0, 2}, {32767, 0, 10}, {2, -1, 1}, {32767, -1, 21},
                       {2, -13, 5678}, {3, -13, 9000}, {4, -13, 11357}, {8, -13, 17035}, {55, -13, 32767},
                       {7, -14, 31882}, {8, -14, 32767}, {2, -15, 22713}, {1, -20, 0}, {2, -20, 32767},
                       {1000, 9, 0}};
    for (const C& c : cases) {
        zot16s x = static_cast<zot16s>(c.x), r = 0;
        EXPECT_EQ(zot::ln_sfs_16s(&x, &r, 1, c.sf), 0);
        EXPECT_EQ(r, c.r) << "x=" << c.x << " sf=" << c.sf;
    }
    // every positive input against round(ln x * 2^-sf) for every scale factor class
    std::vector<zot16s> all(32767), out(32767);
    for (int i = 0; i < 32767; ++i) all[i] = static_cast<zot16s>(i + 1);
    for (int sf = -17; sf <= 6; ++sf) {
        ASSERT_EQ(zot::ln_sfs_16s(all.data(), out.data(), 32767, sf), 0);
        // the float kernel (-13 to -1) may round either way within 2^-12 of a half-integer
        int bad = 0;
        for (int i = 0; i < 32767; ++i) {
            if (out[i] == ref_ln16(all[i], sf)) continue;
            long double v = ldexpl(logl(static_cast<long double>(all[i])), -sf);
            bool near_half = fabsl(v - floorl(v) - 0.5L) < 0x1p-12L * (1 + fabsl(v) / 1024);
            bad += !(sf >= -13 && sf <= -1 && near_half && std::abs(out[i] - ref_ln16(all[i], sf)) == 1);
        }
        EXPECT_EQ(bad, 0) << "sf=" << sf;
    }
    zot16s a[3] = {5, 0, -3}, r[3];
    EXPECT_EQ(zot::ln_sfs_16s(a, r, 3, 0), 7);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], -32768);
    EXPECT_EQ(r[2], -32768);
    zot16s b[3] = {5, -3, 0};
    EXPECT_EQ(zot::ln_sfs_16s(b, r, 3, -5), 8);
    std::vector<zot16s> big(300, 77), o1(300), o2;
    big[10] = 0;
    o2 = big;
    EXPECT_EQ(zot::ln_sfs_16s(big.data(), o1.data(), 300, -5), 7);
    EXPECT_EQ(zot::ln_sfs_16s_inplace(o2.data(), 300, -5), 7);
    EXPECT_EQ(o1, o2);
    std::vector<zot16s> o3 = big;
    EXPECT_EQ(zot::ln_sfs_16s(o3.data(), o3.data(), 300, -5), 7);
    EXPECT_EQ(o3, o1);
    EXPECT_EQ(zot::ln_sfs_16s(a, nullptr, 0, 0), -8);
    EXPECT_EQ(zot::ln_sfs_16s_inplace(a, 0, 0), -6);
}

TEST(VecMathLn16s, WideKernels) {
    alignas(16) unsigned char scratch[1056];
    float mpy;
    zot::vm::scale_to_multiplier(-3, &mpy);
    EXPECT_EQ(mpy, 8.0f);
    zot32s x[5] = {1, 1000000, 0, -7, 2147483647}, r[5];
    EXPECT_EQ(zot::vm::ln_32s(x, r, 5, &mpy, scratch), 2);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], static_cast<zot32s>(std::nearbyint(std::log(1e6) * 8)));
    EXPECT_EQ(r[2], INT32_MIN);
    EXPECT_EQ(r[3], INT32_MIN);
    EXPECT_EQ(r[4], static_cast<zot32s>(std::nearbyint(std::log(2147483648.0) * 8)));
    double d[7] = {1.0, 0.0, -0.0, -2.0, INFINITY, NAN, 4.9e-324}, o[7];
    EXPECT_EQ(zot::vm::ln_64f(d, o, 7), 2);
    EXPECT_EQ(o[0], 0.0);
    EXPECT_EQ(o[1], -INFINITY);
    EXPECT_EQ(db(o[2]), 0xFFF8000000000000ull);
    EXPECT_EQ(db(o[3]), 0xFFF8000000000000ull);
    EXPECT_EQ(o[4], INFINITY);
    EXPECT_TRUE(std::isnan(o[5]));
    EXPECT_NEAR(o[6], std::log(4.9e-324), 1e-12);
    std::mt19937 g(3);
    std::uniform_real_distribution<double> u(-700, 700);
    for (int i = 0; i < 2000; ++i) {
        double v = std::exp(u(g)), w;
        zot::vm::ln_64f(&v, &w, 1);
        EXPECT_LE(ulp_err_d(w, logl(v)), 2.0) << v;
    }
}

}  // namespace
