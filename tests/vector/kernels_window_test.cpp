// Ramps and Hamming windows: the running sums and the cosine recurrence reproduced element for
// element from their description, the same values at every start offset.
#include "core/fpcontrol.h"
#include "kernels_support.h"

namespace {

// The value of ramp element k over vectors of N lanes (16 floats, 8 doubles), q = N / 4: lane
// k mod N of the first block is ((j s + D) ... + D) + b with j = k mod q, (k / q) mod 4 additions
// of D = q s; then k / N additions of N s.
template <class T, int N>
T ramp(int k, T b, T s) {
    // q is 4 for floats and 2 for doubles. For k = 23 with 16 lanes, k mod 4 = 3, one addition of
    // 4s and one further block give ((3s + 4s) + b) + 16s. The additions must stay in this order,
    // since each one rounds.
    constexpr int q = N / 4;
    T p = T(k % q) * s;
    for (int g = 0; g < (k / q) % 4; ++g) p = p + T(q) * s;
    T v = p + b;
    for (int blk = 0; blk < k / N; ++blk) v = v + T(N) * s;
    return v;
}
float ramp32(int k, float b, float s) { return ramp<float, 16>(k, b, s); }
double ramp64(int k, double b, double s) { return ramp<double, 8>(k, b, s); }

template <class T>
T rounded(double v) {
    // std::nearbyint follows the current rounding mode, by default to nearest with ties to even.
    // The 128-bit step keeps large values intact until they are clamped to T.
    return kt::sat<T>(__int128(std::nearbyint(v)));
}

TEST(Ramp, HandWorkedValues) {
    zot8u a[10];
    // The ramp 0.5, 1.5, 2.5, 3.5, 4.5 consists of ties only, so the even neighbours 0, 2, 2, 4, 4
    // are expected.
    float off = 0.5f, slope = 1.0f;
    zot::kern::vector_slope<zot8u, zot32f>(a, 5, &off, &slope);
    const zot8u wa[5] = {0, 2, 2, 4, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], wa[i]);
    off = 250.0f;
    zot::kern::vector_slope<zot8u, zot32f>(a, 10, &off, &slope);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i], std::min(250 + i, 255));
    zot16u b[5];
    // The fourth element is 65536, one past the limit, and must clamp instead of wrapping to 0;
    // the signed ramp below does the same at -32769.
    off = 65530.0f;
    slope = 2.0f;
    zot::kern::vector_slope<zot16u, zot32f>(b, 5, &off, &slope);
    const zot16u wb[5] = {65530, 65532, 65534, 65535, 65535};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b[i], wb[i]);
    zot16s c[4];
    off = -32766.0f;
    slope = -1.0f;
    zot::kern::vector_slope<zot16s, zot32f>(c, 4, &off, &slope);
    const zot16s wc[4] = {-32766, -32767, -32768, -32768};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c[i], wc[i]);
    // With a single element the slope has no effect and the offset comes back unchanged.
    float one;
    off = 7.25f;
    zot::kern::vector_slope<zot32f, zot32f>(&one, 1, &off, &slope);
    EXPECT_EQ(one, 7.25f);
}

// A slope of 0.1 from 0: running sums, not products, at every start offset and count.
TEST(Ramp, RunningSumsAtEveryOffset) {
    const float off = 0.0f, slope = 0.1f;
    // Guards the test itself: if products k * slope gave the same floats as the running sums, the
    // bit comparison could not tell the two methods apart.
    bool differs_from_products = false;
    kt::sweep(4, [&](int n, int pa, int) {
        auto d = kt::run<float>(n, pa);
        zot::kern::vector_slope<zot32f, zot32f>(d->ptr(), n, &off, &slope);
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(kt::fbits(d->ptr()[k]), kt::fbits(ramp32(k, off, slope))) << k;
            differs_from_products |= d->ptr()[k] != float(k) * slope;
        }
        ASSERT_TRUE(d->guards_intact());
    });
    EXPECT_TRUE(differs_from_products);
}

TEST(Ramp, IntegerAndDoubleKernels) {
    const float fo[] = {-3.7f, 100.5f, 12000.25f}, fs[] = {0.37f, -1.5f, 600.125f};
    // The second ramp falls from 4.0e9 and stays above the signed 32-bit range, so it exercises
    // the unsigned kernel; the third stays negative and exercises the signed one.
    const double dof[] = {-3.7, 4.0e9, -2.0e9}, ds[] = {0.37, -1.0e7, 3.3e6};
    for (int t = 0; t < 3; ++t) {
        kt::sweep(4, [&](int n, int pa, int) {
            auto a = kt::run<zot8u>(n, pa);
            auto b = kt::run<zot16u>(n, pa);
            auto c = kt::run<zot16s>(n, pa);
            // Eight offsets of a double already cover every position within 64 bytes, so pa is
            // reduced modulo 8.
            auto e = kt::run<double>(n, pa % 8);
            auto f = kt::run<zot32u>(n, pa);
            auto g = kt::run<zot32s>(n, pa);
            zot::kern::vector_slope<zot8u, zot32f>(a->ptr(), n, &fo[t], &fs[t]);
            zot::kern::vector_slope<zot16u, zot32f>(b->ptr(), n, &fo[t], &fs[t]);
            zot::kern::vector_slope<zot16s, zot32f>(c->ptr(), n, &fo[t], &fs[t]);
            zot::kern::vector_slope<zot64f, zot64f>(e->ptr(), n, &dof[t], &ds[t]);
            zot::kern::vector_slope<zot32u, zot64f>(f->ptr(), n, &dof[t], &ds[t]);
            zot::kern::vector_slope<zot32s, zot64f>(g->ptr(), n, &dof[t], &ds[t]);
            // The unsigned 16-bit values are expected from a ramp moved down by 32768, saturated
            // as signed and moved back up. The shift is part of the arithmetic, because it changes
            // how each float sum rounds. An offset of -3.7 becomes -32771.7, clamps to -32768 and
            // ends as 0.
            const float b16 = fo[t] - 32768.0f;
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(a->ptr()[k], rounded<zot8u>(ramp32(k, fo[t], fs[t])));
                ASSERT_EQ(b->ptr()[k], zot16u(rounded<zot16s>(ramp32(k, b16, fs[t])) + 32768));
                ASSERT_EQ(c->ptr()[k], rounded<zot16s>(ramp32(k, fo[t], fs[t])));
                ASSERT_EQ(kt::dbits(e->ptr()[k]), kt::dbits(ramp64(k, dof[t], ds[t])));
                const double v = ramp64(k, dof[t], ds[t]);
                // Compared just where the rounded value fits in 32 signed bits; 2147483647.5 would
                // already round up to 2^31, and converting that to int is undefined.
                if (v >= -2147483648.0 && v < 2147483647.5) {
                    ASSERT_EQ(g->ptr()[k], zot32s(std::nearbyint(v)));
                }
                // The same shift for unsigned 32 bits, with 2^31 added back modulo 2^32. An offset
                // of 4.0e9 becomes 1852516352 and returns to 4000000000.
                const double u = ramp64(k, dof[t] - 2147483648.0, ds[t]);
                if (u >= -2147483648.0 && u < 2147483647.5) {
                    ASSERT_EQ(f->ptr()[k], zot32u(zot32s(std::nearbyint(u))) + 0x80000000u);
                }
            }
            ASSERT_TRUE(a->guards_intact() && b->guards_intact() && c->guards_intact() && e->guards_intact() &&
                        f->guards_intact() && g->guards_intact());
        });
    }
}

TEST(Ramp, RoundsInTheModeInForce) {
    const float off = 0.5f, slope = 1.0f;
    zot16s d[4];
    {
        // The kernel call shares this block with the scope object, so it runs while rounding down
        // is set. The ramp 0.5, 1.5, 2.5, 3.5 then gives 0, 1, 2, 3, where rounding to nearest
        // would give 0, 2, 2, 4.
        zot::MxcsrScope down(kMxcsrRoundDown, kMxcsrRounding);
        zot::kern::vector_slope<zot16s, zot32f>(d, 4, &off, &slope);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i], i);
}

// --- Hamming windows ---------------------------------------------------------------------------------

struct Seeds {
    // With t = 2 pi / (n - 1), M is 2 cos(2t), Q is 0.46 cos(t) and P is 2 cos(t): the constants
    // from which the kernels build 0.46 cos(kt) without calling a cosine per element.
    double M, Q, P;
};
Seeds seeds(int n) {
    // n must be at least 2, as n - 1 is the divisor; the tests here call it with 3 or more.
    const double t = 6.283185307179586 / (n - 1), t2 = 12.566370614359172 / (n - 1);
    return {2.0 * std::cos(t2), std::cos(t) * 0.46, 2.0 * std::cos(t)};
}

// The weights from the description: a(0) = 0.46, a(1) = 0.46 P - Q, a(2) = a(1) P - 0.46,
// a(3) = a(2) P - a(1), then a(k) = a(k-2) M - a(k-4); w(k) = float(0.54 - a(k)).
std::vector<float> real_weights(int n, const Seeds& s) {
    // The extra four entries keep a[0] to a[3] in bounds even when the half window is a single
    // element.
    std::vector<double> a(n / 2 + 4);
    a[0] = 0.46;
    // Equals 0.46 cos(t), but written as 2x - x so that it rounds as the description says; the
    // direct cosine could differ in the last bit and carry that through the chain.
    a[1] = 0.46 * s.P - s.Q;
    a[2] = a[1] * s.P - 0.46;
    a[3] = a[2] * s.P - a[1];
    // Stepping by two uses cos(kt) = 2 cos(2t) cos((k-2)t) - cos((k-4)t), so even and odd elements
    // form separate chains with their own rounding errors.
    for (std::size_t k = 4; k < a.size(); ++k) a[k] = a[k - 2] * s.M - a[k - 4];
    // Half the weights are enough, because the window is symmetric: element n - 1 - k takes the
    // weight of element k.
    std::vector<float> w(n / 2);
    for (int k = 0; k < n / 2; ++k) w[k] = float(0.54 - a[k]);
    return w;
}
// The complex kernel's chain: a(k+1) = P a(k) - a(k-1).
std::vector<float> cplx_weights(int n, const Seeds& s) {
    std::vector<double> a(n / 2 + 2);
    a[0] = 0.46;
    a[1] = 0.46 * s.P - s.Q;
    // In exact arithmetic this equals the two-step chain above, but it rounds differently, so the
    // complex kernel needs its own reference.
    for (std::size_t k = 2; k < a.size(); ++k) a[k] = s.P * a[k - 1] - a[k - 2];
    std::vector<float> w(n / 2);
    for (int k = 0; k < n / 2; ++k) w[k] = float(0.54 - a[k]);
    return w;
}

TEST(Hamming, SmallWindows) {
    // The weight at either end of the window, where the cosine is 1.
    const float w08 = float(0.54 - 0.46);
    float v[4] = {1, 1, 1, 1};
    Seeds s = seeds(3);
    // The kernel takes pointers to the first and last elements of source and destination and works
    // inwards from both ends. With three elements the middle weight is 0.54 + 0.46 = 1, so that
    // element keeps its value.
    zot::kern::hamming_window(v, v + 2, v, v + 2, 3, &s.M, &s.Q, &s.P);
    EXPECT_EQ(v[0], w08);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[2], w08);
    float u[4] = {1, 1, 1, 1};
    s = seeds(4);
    zot::kern::hamming_window(u, u + 3, u, u + 3, 4, &s.M, &s.Q, &s.P);
    EXPECT_EQ(u[0], w08);
    // For four elements the angle at k = 1 is 2 pi / 3, so the weight is 0.54 + 0.46 * 0.5 = 0.77.
    EXPECT_NEAR(u[1], 0.77f, 1e-7f);
    EXPECT_EQ(u[1], u[2]);
    EXPECT_EQ(u[3], w08);
    // A single element has no partner and must come back bit for bit, which a NaN makes visible.
    // These two calls reuse the seeds of n = 4, since runs of one or two elements need no weight
    // beyond the first.
    float one[1] = {std::nanf("")}, two[2] = {2, 4};
    const std::uint32_t nan_bits = kt::fbits(one[0]);
    zot::kern::hamming_window(one, one, one, one, 1, &s.M, &s.Q, &s.P);
    EXPECT_EQ(kt::fbits(one[0]), nan_bits);
    zot::kern::hamming_window(two, two + 1, two, two + 1, 2, &s.M, &s.Q, &s.P);
    EXPECT_EQ(two[0], 2 * w08);
    EXPECT_EQ(two[1], 4 * w08);
}

TEST(Hamming, RecurrenceElementForElement) {
    auto rng = zt::seeded_rng("hamming");
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    for (int n : {3, 4, 5, 6, 7, 8, 9, 16, 17, 33, 100, 101, 1023, 1024, 1025, 2049}) {
        const Seeds s = seeds(n);
        const std::vector<float> w = real_weights(n, s), wc = cplx_weights(n, s);
        auto src = kt::run<float>(n, n % 16);
        auto dst = kt::run<float>(n, (n * 3) % 16);
        auto cs = kt::run<Complex32fc>(n, n % 8);
        auto cd = kt::run<Complex32fc>(n, (n + 3) % 8);
        for (int i = 0; i < n; ++i) {
            src->ptr()[i] = u(rng);
            cs->ptr()[i] = {u(rng), u(rng)};
        }
        // In an even run this index belongs to the mirrored half and is weighted like any other
        // element. Comparisons on it go through the bits, because a NaN is not equal to itself.
        src->ptr()[n / 2] = kt::bits_of<float>(0x7FC0BEEFu);  // the middle of an odd run passes through
        zot::kern::hamming_window(src->ptr(), src->ptr() + n - 1, dst->ptr(), dst->ptr() + n - 1, n, &s.M, &s.Q, &s.P);
        zot::kern::hamming_window_cplx(cs->ptr(), cs->ptr() + n - 1, cd->ptr(), cd->ptr() + n - 1, n, &s.Q, &s.P);
        // Each step checks an element and its mirror image against the same weight, which leaves
        // out just the middle of an odd run.
        for (int k = 0; k < n / 2; ++k) {
            ASSERT_EQ(kt::fbits(dst->ptr()[k]), kt::fbits(src->ptr()[k] * w[k])) << n << " " << k;
            ASSERT_EQ(kt::fbits(dst->ptr()[n - 1 - k]), kt::fbits(src->ptr()[n - 1 - k] * w[k])) << n << " " << k;
            ASSERT_EQ(cd->ptr()[k].re, cs->ptr()[k].re * wc[k]);
            ASSERT_EQ(cd->ptr()[k].im, cs->ptr()[k].im * wc[k]);
            ASSERT_EQ(cd->ptr()[n - 1 - k].re, cs->ptr()[n - 1 - k].re * wc[k]);
            ASSERT_EQ(cd->ptr()[n - 1 - k].im, cs->ptr()[n - 1 - k].im * wc[k]);
            // And the recurrence stays close to the window itself.
            ASSERT_NEAR(w[k], 0.54 - 0.46 * std::cos(6.283185307179586 * k / (n - 1)), 1e-6) << n << " " << k;
        }
        if (n % 2) {
            EXPECT_EQ(kt::fbits(dst->ptr()[n / 2]), 0x7FC0BEEFu);
            EXPECT_EQ(kt::fbits(cd->ptr()[n / 2].re), kt::fbits(cs->ptr()[n / 2].re));
        }
        EXPECT_TRUE(dst->guards_intact() && cd->guards_intact());
        // In place gives the same bits.
        zot::kern::hamming_window(src->ptr(), src->ptr() + n - 1, src->ptr(), src->ptr() + n - 1, n, &s.M, &s.Q, &s.P);
        for (int k = 0; k < n; ++k) ASSERT_EQ(kt::fbits(src->ptr()[k]), kt::fbits(dst->ptr()[k]));
    }
}

}  // namespace
