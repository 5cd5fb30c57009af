// Square roots, squares, magnitudes, phases and polar conversion: integer roots exhaustively
// against an exact integer reference, float roots and magnitudes against double precision.
#include <cmath>
#include <limits>

#include "core/fpcontrol.h"
#include "rows1d_support.h"
#include "vector/kernels/row_kernels.h"
#include "vector/vecmath/vecmath.h"

namespace {

using namespace rt;

// Nearest integer to sqrt(x * 4^-sf), ties to even, by exact integer comparison.
long long exact_root(long long x, int sf) {
    if (x <= 0) return 0;
    // Compare r + 1/2 with sqrt(x / 4^sf): (2r + 1)^2 * 4^sf / 4 against x, all in 128 bits.
    const double approx = std::sqrt(std::ldexp(double(x), -2 * sf));
    if (approx > 1e6) return 1000000;
    long long r = (long long)approx;
    auto mid_vs = [&](long long q) {  // sign of (q + 1/2)^2 - x / 4^sf, times 4^(sf+1)
        __int128 lhs = __int128(2 * q + 1) * (2 * q + 1);
        __int128 rhs = __int128(x) * 4;
        if (sf >= 0) lhs <<= 2 * sf;
        else rhs <<= -2 * sf;
        return lhs < rhs ? -1 : lhs > rhs ? 1 : 0;
    };
    while (r > 0 && mid_vs(r - 1) >= 0) --r;
    while (mid_vs(r) < 0) ++r;
    if (mid_vs(r) == 0 && (r & 1)) ++r;  // a tie: the even neighbour
    return r;
}

TEST(RowsSqrt, IntegerRootsExhaustive) {
    std::vector<unsigned short> u(65536), uo(65536);
    std::vector<short> s(65536), so(65536);
    std::vector<unsigned char> b(256), bo(256);
    for (int i = 0; i < 65536; ++i) u[i] = (unsigned short)i, s[i] = (short)(i - 32768);
    for (int i = 0; i < 256; ++i) b[i] = (unsigned char)i;
    for (int sf = -17; sf <= 10; ++sf) {
        ASSERT_EQ(sqrt_sfs<zot16u>(u.data(), uo.data(), 65536, sf), StatusOk);
        ASSERT_EQ(sqrt_sfs<zot16s>(s.data(), so.data(), 65536, sf), StatusSqrtNegative);
        ASSERT_EQ(sqrt_sfs<zot8u>(b.data(), bo.data(), 256, sf), StatusOk);
        for (int i = 0; i < 65536; ++i) {
            ASSERT_EQ(uo[i], std::min<long long>(exact_root(i, sf), 65535)) << "16u sf=" << sf << " x=" << i;
            ASSERT_EQ(so[i], std::min<long long>(exact_root(s[i], sf), 32767)) << "16s sf=" << sf << " x=" << s[i];
        }
        for (int i = 0; i < 256; ++i) ASSERT_EQ(bo[i], std::min<long long>(exact_root(i, sf), 255)) << sf;
    }
    // Values worked by hand from the rule: sqrt(x) * 2^-sf rounded to nearest, saturated.
    unsigned char x8[3] = {3, 4, 9}, o8[3];
    sqrt_sfs<zot8u>(x8, o8, 3, -7);
    EXPECT_EQ(o8[0], 222);
    EXPECT_EQ(o8[1], 255);
    sqrt_sfs<zot8u>(x8 + 2, o8, 1, 1);
    EXPECT_EQ(o8[0], 2);
    // The lookup tables agree with the kernel for the sources each table covers.
    const unsigned char* const* tabs = sqrt_8u_tables();
    const int covered[8] = {256, 256, 256, 256, 256, 64, 16, 4};
    for (int k = 0; k < 8; ++k) {
        sqrt_8u_lookup_kernel(b.data(), bo.data(), covered[k], tabs[k]);
        for (int i = 0; i < covered[k]; ++i) ASSERT_EQ(bo[i], std::min<long long>(exact_root(i, -k), 255)) << k;
    }
    EXPECT_EQ(tabs[7][3], 222);
    short p = 32767, q;
    sqrt_sfs<zot16s>(&p, &q, 1, 0);
    EXPECT_EQ(q, 181);
    short pos = 9;
    EXPECT_EQ(sqrt_sfs_inplace<zot16s>(&pos, 1, 1), StatusOk);
    EXPECT_EQ(pos, 2);
}

TEST(RowsSqrt, FloatRootsSpecialValuesAndStatus) {
    const float src[6] = {-1.0f, -0.0f, std::nanf(""), INFINITY, std::ldexp(1.0f, -140), 4.0f};
    float d[6];
    EXPECT_EQ(square_root(src, d, 6), StatusSqrtNegative);
    EXPECT_TRUE(std::isnan(d[0]));
    EXPECT_EQ(fb(d[1]), 0x80000000u);
    EXPECT_TRUE(std::isnan(d[2]));
    EXPECT_EQ(d[3], INFINITY);
    EXPECT_EQ(d[4], std::sqrt(std::ldexp(1.0f, -140)));
    EXPECT_EQ(d[5], 2.0f);
    EXPECT_EQ(square_root(src + 1, d, 5), StatusOk);
    EXPECT_EQ(square_root(nullptr, d, 1), StatusNullPointer);
    EXPECT_EQ(square_root(src, d, 0), StatusBadSize);
}

// The estimate path is within one unit in the last place of the root, and the same value gives
// the same bits at every position and offset.
TEST(RowsSqrt, FloatRootsWithinOneUlpAndPositionFree) {
    auto rng = zt::seeded_rng("rows-sqrtf");
    std::uniform_real_distribution<float> m(1.0f, 4.0f);
    std::uniform_int_distribution<int> e(-120, 120);
    std::vector<float> v(300);
    for (auto& x : v) x = std::ldexp(m(rng), e(rng));
    std::vector<float> first(300);
    ASSERT_EQ(square_root(v.data(), first.data(), 300), StatusOk);
    for (int i = 0; i < 300; ++i) {
        const double r = std::sqrt(double(v[i]));
        ASSERT_LE(std::fabs(first[i] - r), std::ldexp(std::fabs(r), -23)) << v[i];
    }
    for (int n : {1, 15, 16, 17, 31, 32, 33, 48}) {
        for (int off = 0; off < 8; ++off) {
            Guarded<float> d(n, off);
            ASSERT_EQ(square_root(v.data() + off, d.data(), n), StatusOk);
            for (int k = 0; k < n; ++k) ASSERT_EQ(fb(d[k]), fb(first[off + k]));
            ASSERT_TRUE(d.guards_intact());
        }
    }
}

// One value off the estimate path at every position of a run of ordinary ones (so in either half
// of a group, alone or with a tail): it takes the correctly rounded root, the double root rounded
// to float, which a lane left on the estimate path misses (0 would give NaN, a tiny value its
// estimate's rounding), and its neighbours keep the bits they have on their own.
TEST(RowsSqrt, OffPathValueAtEveryPosition) {
    const float offpath[] = {0.0f, -0.0f, std::ldexp(1.0f, -149), std::ldexp(1.75f, -133),
                             std::ldexp(1.2f, -127), 1.9e-38f, INFINITY};
    const float ordinary = 1.2345678f;
    float alone;
    ASSERT_EQ(square_root(&ordinary, &alone, 1), StatusOk);
    for (float v : offpath) {
        const float want = float(std::sqrt(double(v)));  // 53 bits round a float's root correctly
        for (int n : {16, 35}) {
            for (int pos = 0; pos < n; ++pos) {
                std::vector<float> s(n, ordinary), d(n);
                s[pos] = v;
                ASSERT_EQ(square_root(s.data(), d.data(), n), StatusOk);
                for (int k = 0; k < n; ++k)
                    ASSERT_EQ(fb(d[k]), fb(k == pos ? want : alone)) << v << " at " << pos << " of " << n << ", element " << k;
            }
        }
    }
}

TEST(RowsSqrt, FloatRootKeepsCallerFlagsAndMasks) {
    const std::uint32_t before = ps_get_ssx();
    zot_set_cw_ssx((before & ~0x3Fu) | 0x1u);  // invalid flag set by the caller
    const float neg = -1.0f;
    float d;
    square_root(&neg, &d, 1);
    EXPECT_EQ(ps_get_ssx() & 0x1Fu & ~0x1Au, 0x1u);
    EXPECT_EQ(ps_get_ssx() & kMxcsrMasks, before & kMxcsrMasks);
    // The invalid operation of a negative root is not left behind for a caller without the flag.
    zot_set_cw_ssx(before & ~0x3Fu);
    square_root(&neg, &d, 1);
    EXPECT_EQ(ps_get_ssx() & 0x1u, 0u);
    zot_set_cw_ssx(before);
}

TEST(RowsSqr, SixteenBitScaleFactorEnds) {
    short s[3] = {-32768, 1, 0}, d[3];
    ASSERT_EQ(sqr_sfs<zot16s>(s, d, 3, 31), StatusOk);
    EXPECT_EQ(d[0], 0);
    sqr_sfs<zot16s>(s, d, 3, 30);
    EXPECT_EQ(d[0], 1);
    sqr_sfs<zot16s>(s, d, 3, -15);
    EXPECT_EQ(d[0], 32767);
    EXPECT_EQ(d[1], 32767);
    EXPECT_EQ(d[2], 0);
    EXPECT_EQ(sqr_sfs<zot16s>(s, nullptr, 3, 0), StatusNullPointer);
}

TEST(RowsSqr, FloatSquareStreamingGivesSameValues) {
    auto rng = zt::seeded_rng("rows-sqrf");
    for (int n : {1, 7, 16, 100, 1000}) {
        auto v = random_vec<float>(n, rng, -1e3, 1e3);
        for (int off = 0; off < 4; ++off) {
            Guarded<float> a(n, off), b(n, off);
            sqr_kernel(v.data(), a.data(), n, 1, 256);
            sqr_kernel(v.data(), b.data(), n, 0, 0);
            std::vector<float> c = v;
            ASSERT_EQ(sqr_inplace(c.data(), n), StatusOk);
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(fb(a[k]), fb(v[k] * v[k]));
                ASSERT_EQ(fb(b[k]), fb(v[k] * v[k]));
                ASSERT_EQ(fb(c[k]), fb(v[k] * v[k]));
            }
            ASSERT_TRUE(a.guards_intact() && b.guards_intact());
        }
    }
}

TEST(RowsMagnitude, SixteenBitScaleFactorEnds) {
    struct Case {
        short re, im;
        int sf;
        short want;
    } cases[] = {{-32768, -32768, 16, 1}, {32767, 0, 16, 0}, {-32768, 0, 16, 0}, {-32768, -32768, 17, 0},
                 {0, 0, -15, 0},          {0, 1, -15, 32767}, {3, 4, 0, 5}};
    for (const Case& c : cases) {
        short d;
        ASSERT_EQ(magnitude_sfs(&c.re, &c.im, &d, 1, c.sf), StatusOk);
        EXPECT_EQ(d, c.want) << c.re << "," << c.im << " sf " << c.sf;
    }
}

// Both float magnitudes: one formula for every element (the complex form sums two rounded
// squares), within one unit in the last place of the double-precision magnitude.
TEST(RowsMagnitude, FloatFormsPositionFreeAndBounded) {
    auto rng = zt::seeded_rng("rows-magn");
    const int n = 80;
    auto re = random_vec<float>(n, rng, -1e3, 1e3), im = random_vec<float>(n, rng, -1e3, 1e3);
    re[3] = im[3] = 0.0f;
    re[4] = 3e38f;
    im[5] = std::nanf("");
    std::vector<Complex32fc> c(n);
    for (int i = 0; i < n; ++i) c[i] = {re[i], im[i]};
    std::vector<float> m1(n), m2(n);
    ASSERT_EQ(magnitude(re.data(), im.data(), m1.data(), n), StatusOk);
    ASSERT_EQ(magnitude_cplx(c.data(), m2.data(), n), StatusOk);
    EXPECT_EQ(m1[3], 0.0f);
    EXPECT_EQ(m1[4], INFINITY);
    EXPECT_TRUE(std::isnan(m1[5]) && std::isnan(m2[5]));
    for (int i = 0; i < n; ++i) {
        if (i == 4 || i == 5) continue;
        const double r = std::hypot(double(re[i]), double(im[i]));
        ASSERT_LE(std::fabs(m1[i] - r), std::ldexp(r, -22) + 1e-45) << i;
        ASSERT_LE(std::fabs(m2[i] - r), std::ldexp(r, -22) + 1e-45) << i;
    }
    for (int len = 1; len <= 40; ++len) {
        for (int off = 0; off < 8; ++off) {
            Guarded<float> a(len, off), b(len, off);
            Guarded<Complex32fc> cs(len, off);
            for (int k = 0; k < len; ++k) cs[k] = c[off + k];
            ASSERT_EQ(magnitude(re.data() + off, im.data() + off, a.data(), len), StatusOk);
            ASSERT_EQ(magnitude_cplx(cs.data(), b.data(), len), StatusOk);
            for (int k = 0; k < len; ++k) {
                ASSERT_EQ(fb(a[k]), fb(m1[off + k])) << len << " " << off << " " << k;
                ASSERT_EQ(fb(b[k]), fb(m2[off + k])) << len << " " << off << " " << k;
            }
            ASSERT_TRUE(a.guards_intact() && b.guards_intact());
        }
    }
    // A destination that is not a multiple of 4 gets the same values.
    std::vector<unsigned char> raw(4 * n + 8);
    float* odd = reinterpret_cast<float*>(raw.data() + 1);
    ASSERT_EQ(magnitude_cplx(c.data(), odd, n), StatusOk);
    for (int k = 0; k < n; ++k) {
        float x;
        std::memcpy(&x, raw.data() + 1 + 4 * k, 4);
        ASSERT_EQ(fb(x), fb(m2[k]));
    }
}

// A NaN part passes through the square, the sum and the root quieted with its sign; where both
// parts are NaNs the imaginary part's is the one kept. At every position of every length (whole
// vectors and the last masked one), for the complex row and the complex magnitude kernel.
TEST(RowsMagnitude, NaNPartsAtEveryPosition) {
    const std::uint32_t quiet = 0x00400000u;
    const struct { std::uint32_t re, im, want; } cases[] = {
        {0x7FC00001u, 0xFFC00002u, 0xFFC00002u}, {0xFFC00001u, 0x7FC00002u, 0x7FC00002u},
        {0x7F800001u, 0xFF800003u, 0xFF800003u | quiet}, {0xFFA00005u, 0x3F800000u, 0xFFA00005u | quiet},
        {0x40400000u, 0xFFC00007u, 0xFFC00007u}, {0x7F800000u, 0x7FC00009u, 0x7FC00009u},
    };
    auto f32 = [](std::uint32_t b) { float f; std::memcpy(&f, &b, 4); return f; };
    for (int len = 1; len <= 40; ++len)
        for (int at = 0; at < len; ++at)
            for (const auto& c : cases) {
                std::vector<Complex32fc> v(len, Complex32fc{3.0f, 4.0f});
                v[at] = {f32(c.re), f32(c.im)};
                std::vector<float> a(len), b(len);
                ASSERT_EQ(magnitude_cplx(v.data(), a.data(), len), StatusOk);
                zot::kern::magnitude_cplx(v.data(), b.data(), len);
                ASSERT_EQ(fb(a[at]), c.want) << len << " " << at;
                ASSERT_EQ(fb(b[at]), c.want) << len << " " << at;
                for (int k = 0; k < len; ++k) {
                    if (k != at) {
                        ASSERT_LE(std::fabs(a[k] - 5.0f), 5e-6f) << len << " " << at << " " << k;
                    }
                }
            }
}

// Runs longer than the second-level cache (stored past the caches after a first step to a 64-byte
// boundary) give, at every destination offset, the bits of the same elements in short runs.
TEST(RowsMagnitude, LongRunsMatchShortRuns) {
    auto rng = zt::seeded_rng("rows-magn-long");
    const int n = (1 << 17) + 37;
    auto re = random_vec<float>(n, rng, -1e3, 1e3), im = random_vec<float>(n, rng, -1e3, 1e3);
    std::vector<Complex32fc> c(n);
    for (int i = 0; i < n; ++i) c[i] = {re[i], im[i]};
    c[5] = {0.0f, -0.0f};
    c[n - 3] = {std::nanf(""), 1.0f};
    std::vector<float> a(n), b(n);
    for (int k = 0; k < n; k += 1000) {
        const int len = std::min(1000, n - k);
        ASSERT_EQ(magnitude_cplx(c.data() + k, a.data() + k, len), StatusOk);
        zot::kern::magnitude_cplx(c.data() + k, b.data() + k, len);
    }
    std::vector<unsigned char> raw(4 * std::size_t(n) + 128);
    for (int off : {0, 4, 20, 60, 1}) {  // bytes past a 64-byte boundary
        auto* base = raw.data() + ((-reinterpret_cast<std::uintptr_t>(raw.data())) & 63) + off;
        for (int which = 0; which < 2; ++which) {
            float* d = reinterpret_cast<float*>(base);
            if (which == 0)
                ASSERT_EQ(magnitude_cplx(c.data(), d, n), StatusOk);
            else
                zot::kern::magnitude_cplx(c.data(), d, n);
            const std::vector<float>& want = which == 0 ? a : b;
            for (int i = 0; i < n; ++i) {
                float x;
                std::memcpy(&x, base + 4 * std::size_t(i), 4);
                ASSERT_EQ(fb(x), fb(want[i])) << off << " " << which << " " << i;
            }
        }
    }
}

// polar_to_cart called from 64 stack depths (4 bytes apart): with NaN magnitudes and NaN phases,
// every part keeps the magnitude's NaN (the product is magnitude * cos, magnitude * sin), wherever
// the call's scratch falls on the stack and wherever the element sits in the row.
__attribute__((noinline)) StatusCode polar_at_depth(int depth, const float* m, const float* p, Complex32fc* c, int n) {
    volatile char* pad = static_cast<volatile char*>(__builtin_alloca(4 * depth + 1));
    pad[0] = 0;
    return polar_to_cart(m, p, c, n);
}

TEST(RowsPhase, NaNMagnitudesKeepTheirNaNAtAnyStackDepth) {
    const std::uint32_t pm = 0xFFC0A001u, pp = 0x7FC0B002u;
    for (int n : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 129})
        for (int depth = 0; depth < 64; ++depth) {
            const std::vector<float> m(n, bf(pm)), p(n, bf(pp));
            std::vector<Complex32fc> c(n);
            ASSERT_EQ(polar_at_depth(depth, m.data(), p.data(), c.data(), n), StatusOk);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(fb(c[i].re), pm) << "n " << n << " depth " << depth << " at " << i;
                ASSERT_EQ(fb(c[i].im), pm) << "n " << n << " depth " << depth << " at " << i;
            }
        }
}

TEST(RowsPhase, BlocksMatchElementByElement) {
    auto rng = zt::seeded_rng("rows-phase");
    for (int n : {1, 128, 129, 256}) {
        auto m = random_vec<float>(n, rng, 0, 10), p = random_vec<float>(n, rng, -3, 3);
        std::vector<Complex32fc> c(n);
        ASSERT_EQ(polar_to_cart(m.data(), p.data(), c.data(), n), StatusOk);
        std::vector<float> ph(n);
        ASSERT_EQ(phase_cplx(c.data(), ph.data(), n), StatusOk);
        for (int i = 0; i < n; ++i) {
            float s, co, at;
            zot::sincos_a21(&p[i], &s, &co, 1);
            ASSERT_EQ(fb(c[i].re), fb(m[i] * co));
            ASSERT_EQ(fb(c[i].im), fb(m[i] * s));
            zot::atan2_a21(&c[i].im, &c[i].re, &at, 1);
            ASSERT_EQ(fb(ph[i]), fb(at));
        }
    }
    float d;
    Complex32fc c{1, 1};
    EXPECT_EQ(phase_cplx(&c, nullptr, 1), StatusNullPointer);
    EXPECT_EQ(phase_cplx(&c, &d, 0), StatusBadSize);
    EXPECT_EQ(polar_to_cart(&d, nullptr, &c, 1), StatusNullPointer);
}

// Every length of a last partial vector, with zeros, signed zeros, infinities, NaNs and magnitudes
// at the ends of the range among ordinary values: each phase is the two-argument arctangent of its
// pair (the same bits as the kernel over separate arrays) and, for finite non-zero pairs, within
// 2^-20 relative of atan2 in double precision.
TEST(RowsPhase, EveryTailAndSpecialPairs) {
    auto rng = zt::seeded_rng("rows-phase-tails");
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {0.0f, -0.0f, inf, -inf, nan, 1e-40f, -1e-40f, 3e38f, -3e38f, 1e-30f, 1.0f, -1.0f};
    for (int n = 1; n <= 40; ++n) {
        auto re = random_vec<float>(n, rng, -100, 100), im = random_vec<float>(n, rng, -100, 100);
        for (int i = 0; i < n; i += 3) {
            re[i] = specials[(i + n) % 12];
            im[i] = specials[(i * 7 + n) % 12];
        }
        std::vector<Complex32fc> c(n);
        for (int i = 0; i < n; ++i) c[i] = {re[i], im[i]};
        std::vector<float> ph(n + 1, 7.0f), at(n);
        ASSERT_EQ(phase_cplx(c.data(), ph.data(), n), StatusOk);
        ASSERT_EQ(fb(ph[n]), fb(7.0f));  // nothing written past the end
        zot::atan2_a21(im.data(), re.data(), at.data(), n);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(testing::Message() << "n = " << n << ", element " << i << ": " << re[i] << ", " << im[i]);
            ASSERT_EQ(fb(ph[i]), fb(at[i]));
            const double want = std::atan2(double(im[i]), double(re[i]));
            if (std::isfinite(re[i]) && std::isfinite(im[i]) && (re[i] != 0 || im[i] != 0) &&
                std::fabs(want) > 1e-30) {
                ASSERT_LE(std::fabs(ph[i] - want), std::ldexp(std::fabs(want), -20));
            }
        }
    }
}

// Rows that end on either side of a two-vector step (32 elements) and of the fetch distance, with
// one pair of infinities (answered element by element) placed in the first or in the second vector of some step, from a source that
// is 8-byte aligned or only 4-byte aligned: the same bits as the kernel over separate arrays, and
// within 2^-20 relative of atan2 in double precision for ordinary pairs.
TEST(RowsPhase, TwoVectorStepsAndMisalignedPairs) {
    auto rng = zt::seeded_rng("rows-phase-steps");
    const float inf = std::numeric_limits<float>::infinity();
    for (int n : {31, 32, 33, 47, 48, 63, 64, 65, 255, 256, 257, 290, 600}) {
        for (int special_at : {-1, 3, 21, 40, 63}) {
            for (int shift : {0, 1}) {
                auto re = random_vec<float>(n, rng, -100, 100), im = random_vec<float>(n, rng, -100, 100);
                if (special_at >= 0 && special_at < n) {
                    re[special_at] = inf;  // a pair for the one-element routine
                    im[special_at] = -inf;
                }
                std::vector<float> raw(2 * n + 1);
                for (int i = 0; i < n; ++i) {
                    raw[shift + 2 * i] = re[i];
                    raw[shift + 2 * i + 1] = im[i];
                }
                const auto* c = reinterpret_cast<const Complex32fc*>(raw.data() + shift);
                std::vector<float> ph(n + 1, 7.0f), at(n);
                ASSERT_EQ(phase_cplx(c, ph.data(), n), StatusOk);
                ASSERT_EQ(fb(ph[n]), fb(7.0f));
                zot::atan2_a21(im.data(), re.data(), at.data(), n);
                for (int i = 0; i < n; ++i) {
                    SCOPED_TRACE(testing::Message() << "n = " << n << ", shift " << shift << ", element " << i);
                    ASSERT_EQ(fb(ph[i]), fb(at[i]));
                    const double want = i == special_at ? -M_PI / 4 : std::atan2(double(im[i]), double(re[i]));
                    ASSERT_LE(std::fabs(ph[i] - want), std::ldexp(std::fabs(want), -20));
                }
            }
        }
    }
}

// Vectors whose pairs all have magnitudes in [2^-63, 2^63) take the quotient of the unsplit
// operands; any other vector splits off mantissas and exponents. Both must give the same bits:
// pairs across that whole range (quotients from 1 down to 2^-126, equal magnitudes, powers of two
// and all-ones mantissas, the range's edges, every sign), phased once in vectors of such pairs and
// once with one pair of magnitude 2^100 in every vector, and against the one-element kernel. Every
// fourth vector holds magnitudes from 2^-125 to 2^122 (quotients down to 2^-248, which only the
// split quotient rounds once). Within 2^-20 relative (and 2^-149 absolute) of atan2 in double
// precision.
TEST(RowsPhase, UnsplitQuotientMatchesSplitQuotient) {
    std::mt19937 g(20261227);
    std::uniform_int_distribution<int> ex(-63, 62), bits23(0, (1 << 23) - 1), pick(0, 7);
    auto magnitude = [&](int e) {
        const int m = pick(g) == 0 ? 0 : pick(g) == 0 ? (1 << 23) - 1 : bits23(g);
        return std::ldexp(1.0 + std::ldexp(double(m), -23), e);
    };
    constexpr int n = 16 * 4096;
    std::vector<float> re(n), im(n);
    std::uniform_int_distribution<int> wide(-125, 122);
    for (int i = 0; i < n; ++i) {
        const bool inside = (i / 16) % 4 != 3;
        double a = magnitude(inside ? ex(g) : wide(g)), b = magnitude(inside ? ex(g) : wide(g));
        switch (i % 8) {
            case 0: b = a; break;                                           // |y| = |x|
            case 1: a = std::ldexp(1.0, inside ? -63 : -125), b = magnitude(inside ? 62 : 122); break;  // smallest over largest
            case 2: b = std::nextafter(std::ldexp(1.0f, 63), 0.0f); break;  // the top of the range
            default: break;
        }
        if (i % 2) std::swap(a, b);
        re[i] = float(pick(g) & 1 ? -a : a);
        im[i] = float(pick(g) & 1 ? -b : b);
    }
    std::vector<Complex32fc> c(n), poisoned(n);
    for (int i = 0; i < n; ++i) c[i] = poisoned[i] = {re[i], im[i]};
    for (int i = 0; i < n; i += 16) poisoned[i + 5] = {std::ldexp(1.0f, 100), -std::ldexp(1.0f, 100)};
    std::vector<float> ph(n), split(n), one(n);
    ASSERT_EQ(phase_cplx(c.data(), ph.data(), n), StatusOk);
    ASSERT_EQ(phase_cplx(poisoned.data(), split.data(), n), StatusOk);
    zot::vm::kScalarAtan2[0](im.data(), re.data(), one.data(), n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "element " << i << ": " << std::hexfloat << re[i] << ", " << im[i]);
        ASSERT_EQ(fb(ph[i]), fb(one[i]));
        if (i % 16 != 5) {
            ASSERT_EQ(fb(ph[i]), fb(split[i]));
        }
        const double want = std::atan2(double(im[i]), double(re[i]));
        ASSERT_LE(std::fabs(ph[i] - want), std::ldexp(std::fabs(want), -20) + std::ldexp(1.0, -149));
    }
}

}  // namespace
