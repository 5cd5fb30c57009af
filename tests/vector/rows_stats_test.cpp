// Reductions: extrema and their first index, the two sums and the mean, the dot product and the
// L2 norm, against element-by-element references that assign the lanes as each rule states.
#include "rows1d_support.h"

namespace {

using namespace rt;

TEST(RowsStats, ExtremaAndFirstIndex) {
    struct Case {
        std::vector<float> v;
        float max;
        int at;
    } cases[] = {{{3, 5, 3, 5}, 5, 1}, {{7, 2, 7}, 7, 0}, {{-INFINITY, -INFINITY}, -INFINITY, 0}};
    for (const Case& c : cases) {
        float m;
        int i = -1;
        ASSERT_EQ(maximum_index(c.v.data(), int(c.v.size()), &m, &i), StatusOk);
        EXPECT_EQ(m, c.max);
        EXPECT_EQ(i, c.at);
    }
    auto rng = zt::seeded_rng("rows-maxindx");
    for (int n = 1; n <= 129; ++n) {
        for (int off : {0, 3}) {
            Guarded<float> g(n, off);
            for (int k = 0; k < n; ++k) g[k] = float(std::uniform_int_distribution<int>(-20, 20)(rng));
            float mx, mn, vx, vn;
            int ix, in;
            ASSERT_EQ(maximum_index(g.data(), n, &vx, &ix), StatusOk);
            ASSERT_EQ(minimum_index(g.data(), n, &vn, &in), StatusOk);
            ASSERT_EQ(maximum(g.data(), n, &mx), StatusOk);
            ASSERT_EQ(minimum(g.data(), n, &mn), StatusOk);
            int rx = 0, rn = 0;
            for (int k = 1; k < n; ++k) {
                if (g[k] > g[rx]) rx = k;
                if (g[k] < g[rn]) rn = k;
            }
            ASSERT_EQ(ix, rx) << n;
            ASSERT_EQ(in, rn) << n;
            ASSERT_EQ(vx, g[rx]);
            ASSERT_EQ(mx, g[rx]);
            ASSERT_EQ(mn, g[rn]);
        }
        std::vector<float> ninf(n, -INFINITY);
        float m;
        int i;
        ASSERT_EQ(maximum_index(ninf.data(), n, &m, &i), StatusOk);
        ASSERT_EQ(m, -INFINITY);
        ASSERT_EQ(i, 0);
    }
    float v = 2.0f, m = 0.0f;
    EXPECT_EQ(maximum_index(&v, 1, &m, nullptr), StatusOk);
    EXPECT_EQ(m, 2.0f);
    EXPECT_EQ(maximum_index(&v, 0, &m, nullptr), StatusBadSize);
    EXPECT_EQ(maximum(&v, 1, nullptr), StatusNullPointer);
}

// The rule of the fast sum over n elements, index by index: every full block of 8192 elements
// (block k starts at 8192k) gives 32 single-precision lanes, lane j the sum of its elements
// 8192k + j + 32t for t = 0 ... 255 in that order; r_j = (L_j + L_(j+16)) + (L_(j+8) + L_(j+24))
// for j < 8, and the double partial sum D_j (j < 4) gains (double) r_j + (double) r_(j+4). The
// rest, m = n mod 8192 elements from c = 8192 * (n / 8192): lanes over its g = m / 32 whole groups
// of 32 the same way, a_j = L_j + L_(j+16), b_j = L_(j+8) + L_(j+24); with q = m - 32g left, when
// q >= 16 element c + 32g + j adds into a_j and the one 8 further into b_j; a_j += b_j; then the
// binary pieces of q mod 16 (8, 4, 2, 1, biggest first) add element by element into a_0, a_1, ...;
// D_j gains (double) a_j + (double) a_(j+4). The sum is (D_0 + D_1) + (D_2 + D_3). It does not
// depend on the elements' address.
double fast_ref(const std::vector<float>& v) {
    const long long n = static_cast<long long>(v.size());
    double D[4] = {0, 0, 0, 0};
    auto lanes = [&](long long start, long long groups, float* L) {
        for (int j = 0; j < 32; ++j) {
            L[j] = 0.0f;
            for (long long t = 0; t < groups; ++t) L[j] += v[size_t(start + j + 32 * t)];
        }
    };
    float L[32];
    const long long blocks = n / 8192;
    for (long long k = 0; k < blocks; ++k) {
        lanes(8192 * k, 256, L);
        float r[8];
        for (int j = 0; j < 8; ++j) r[j] = (L[j] + L[j + 16]) + (L[j + 8] + L[j + 24]);
        for (int j = 0; j < 4; ++j) D[j] += double(r[j]) + double(r[j + 4]);
    }
    const long long c = 8192 * blocks, m = n - c, g = m / 32;
    lanes(c, g, L);
    float A[8], B[8];
    for (int j = 0; j < 8; ++j) A[j] = L[j] + L[j + 16], B[j] = L[j + 8] + L[j + 24];
    long long at = c + 32 * g, q = m - 32 * g;
    if (q >= 16) {
        for (int j = 0; j < 8; ++j) A[j] += v[size_t(at + j)], B[j] += v[size_t(at + 8 + j)];
        at += 16;
        q -= 16;
    }
    for (int j = 0; j < 8; ++j) A[j] += B[j];
    for (int piece : {8, 4, 2, 1})
        if (q & piece) {
            for (int e = 0; e < piece; ++e) A[e] += v[size_t(at + e)];
            at += piece;
        }
    for (int j = 0; j < 4; ++j) D[j] += double(A[j]) + double(A[j + 4]);
    return (D[0] + D[1]) + (D[2] + D[3]);
}

TEST(RowsStats, SumsMeanAndLaneOrder) {
    std::vector<float> v(1001, 1.0f);
    v[0] = 16777216.0f;
    EXPECT_EQ(sum_kernel(v.data(), 1001, 0), 16777216.0 + 1000);
    EXPECT_EQ(sum_kernel(v.data(), 1001, 1), 16777216.0 + 972);
    const float two[2] = {1, 2};
    float m;
    for (int hint : {0, 1, 2}) {
        ASSERT_EQ(mean(two, 2, &m, hint), StatusOk);
        EXPECT_EQ(m, 1.5f);
    }
    auto rng = zt::seeded_rng("rows-sum");
    for (int n : {1, 7, 31, 32, 33, 100, 849, 8191, 8192, 8193, 20000}) {
        auto x = random_vec<float>(n, rng, -1e4, 1e4);
        double acc = 0;
        for (float f : x) acc += f;
        double s;
        sum_accurate_kernel(x.data(), n, &s);
        ASSERT_NEAR(s, acc, 1e-9 * n * 1e4) << n;
        sum_fast_kernel(x.data(), n, &s);
        ASSERT_EQ(s, fast_ref(x)) << n;
        // The same values at another address give the same bits.
        Guarded<float> g(n, 1);
        g.set(x);
        double s2;
        sum_fast_kernel(g.data(), n, &s2);
        ASSERT_EQ(s, s2);
    }
    EXPECT_EQ(mean(two, 2, nullptr, 0), StatusNullPointer);
}

TEST(RowsStats, DotProductAndNorm) {
    const float a[2] = {3, 4};
    float r;
    ASSERT_EQ(norm_l2(a, 2, &r), StatusOk);
    EXPECT_EQ(r, 5.0f);
    ASSERT_EQ(dot_product(a, a, 1, &r), StatusOk);
    EXPECT_EQ(r, 9.0f);
    auto rng = zt::seeded_rng("rows-dot");
    for (int n : {1, 15, 16, 17, 33, 64, 1121, 1500}) {
        auto x = random_vec<float>(n, rng, -2, 2), y = random_vec<float>(n, rng, -2, 2);
        float A[16] = {}, B[16] = {};
        int i = 0;
        for (; i + 32 <= n; i += 32)
            for (int j = 0; j < 16; ++j) {
                A[j] = std::fma(x[i + j], y[i + j], A[j]);
                B[j] = std::fma(x[i + 16 + j], y[i + 16 + j], B[j]);
            }
        for (; i < n; ++i) A[i % 16] = std::fma(x[i], y[i], A[i % 16]);
        float R[16], S[8], T[4];
        for (int j = 0; j < 16; ++j) R[j] = A[j] + B[j];
        for (int j = 0; j < 8; ++j) S[j] = R[j] + R[j + 8];
        for (int j = 0; j < 4; ++j) T[j] = S[j] + S[j + 4];
        ASSERT_EQ(dot_product(x.data(), y.data(), n, &r), StatusOk);
        ASSERT_EQ(fb(r), fb((T[0] + T[2]) + (T[1] + T[3]))) << n;
        double ss = 0;
        for (float f : x) ss += double(f) * f;
        ASSERT_EQ(norm_l2(x.data(), n, &r), StatusOk);
        ASSERT_NEAR(r, std::sqrt(ss), std::sqrt(ss) * 1e-5);
    }
}

}  // namespace
