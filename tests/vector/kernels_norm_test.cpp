// Norm kernels: exact 16-bit norms (the L1 sums modulo 2^32), floating norms within a stated bound
// of a double-precision sum, and the same bits for the same data at every start offset.
#include "kernels_support.h"

namespace {

TEST(Norm, Int16Values) {
    // The absolute value of -32768 does not fit in 16 bits, so a kernel that stays in that width
    // would return a wrong maximum.
    const zot16s a[2] = {-32768, 5}, three = 3;
    zot32s inf = 0;
    zot::kern::norm_inf<zot16s, zot32s>(a, 2, &inf);
    EXPECT_EQ(inf, 32768);
    zot::kern::norm_inf<zot16s, zot32s>(&three, 1, &inf);
    EXPECT_EQ(inf, 3);
    const zot16s hi = 32767, lo = -32768;
    zot::kern::norm_diff_inf<zot16s, zot32s>(&hi, &lo, 1, &inf);
    EXPECT_EQ(inf, 65535);
    // Differences of +65535 and -65535 need 17 signed bits, and their squares add up to more than
    // 32 bits, hence the 64-bit result.
    const zot16s p[2] = {32767, -32768}, q[2] = {-32768, 32767};
    zot64s l2 = 0;
    zot::kern::norm_diff_l2<zot16s, zot64s>(p, q, 2, &l2);
    EXPECT_EQ(l2, 2ll * 65535 * 65535);
    // 131072 * 32768 = 2^17 * 2^15 = 2^32, which is 0 modulo 2^32. The result starts at 1 so that
    // a kernel that wrote nothing would fail.
    std::vector<zot16s> big(131072, -32768);
    zot32u l1 = 1;
    zot::kern::norm_l1<zot16s, zot32u>(big.data(), 131072, &l1);
    EXPECT_EQ(l1, 0u);  // 2^32 wraps
    // 65537 * 65535 = 2^32 - 1, the largest sum that does not wrap, so a saturating or signed
    // accumulator would be told apart from a modular one.
    std::vector<zot16s> top(65537, 32767), bot(65537, -32768);
    zot::kern::norm_diff_l1<zot16s, zot32u>(top.data(), bot.data(), 65537, &l1);
    EXPECT_EQ(l1, std::uint32_t(65537ull * 65535));
}

TEST(Norm, Int16EveryCountAndOffset) {
    auto rng = zt::seeded_rng("norm16");
    kt::sweep(2, [&](int n, int pa, int pb) {
        // An empty run leaves the result unwritten, and the result variables below start without a
        // value, so there is nothing to compare.
        if (n == 0) return;
        auto a = kt::run<zot16s>(n, pa), b = kt::run<zot16s>(n, pb);
        a->fill_random(rng);
        b->fill_random(rng);
        // The references add up in 64 bits, wide enough for up to 129 squared differences of
        // 65535; the L1 sums are reduced to 32 bits when compared.
        zot64s inf = 0, l1 = 0, dinf = 0, dl1 = 0, dl2 = 0;
        for (int i = 0; i < n; ++i) {
            const zot64s x = a->ptr()[i], d = x - b->ptr()[i];
            inf = std::max(inf, std::llabs(x));
            l1 += std::llabs(x);
            dinf = std::max(dinf, std::llabs(d));
            dl1 += std::llabs(d);
            dl2 += d * d;
        }
        zot32s r_inf, r_dinf;
        zot32u r_l1, r_dl1;
        zot64s r_dl2;
        zot::kern::norm_inf<zot16s, zot32s>(a->ptr(), n, &r_inf);
        zot::kern::norm_l1<zot16s, zot32u>(a->ptr(), n, &r_l1);
        zot::kern::norm_diff_inf<zot16s, zot32s>(a->ptr(), b->ptr(), n, &r_dinf);
        zot::kern::norm_diff_l1<zot16s, zot32u>(a->ptr(), b->ptr(), n, &r_dl1);
        zot::kern::norm_diff_l2<zot16s, zot64s>(a->ptr(), b->ptr(), n, &r_dl2);
        ASSERT_EQ(r_inf, inf);
        ASSERT_EQ(r_l1, std::uint32_t(l1));
        ASSERT_EQ(r_dinf, dinf);
        ASSERT_EQ(r_dl1, std::uint32_t(dl1));
        ASSERT_EQ(r_dl2, dl2);
    });
}

// Holds one kernel per norm, so that the same checker serves float and double. The first three
// take one source, the last three take two.
template <class T>
struct FloatNorms {
    using F = void (*)(const T*, int, T*);
    using G = void (*)(const T*, const T*, int, T*);
    F inf, l1, l2;
    G dinf, dl1, dl2;
};

// Sums of non-negative terms: within (n / lanes + 8) roundings of the exact sum of the same terms.
template <class T>
void check_float_norms(const FloatNorms<T>& k, double eps, int lanes, const char* what) {
    auto rng = zt::seeded_rng(what);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    // The counts sit on and beside multiples of 16 and 64, where block loops hand over to their
    // tails; 1000 and 4099 let rounding errors build up.
    for (int n : {1, 2, 3, 7, 15, 16, 17, 31, 63, 64, 65, 127, 129, 1000, 4099}) {
        std::vector<T> a(n + 16), b(n + 16);
        for (auto& v : a) v = T(u(rng));
        for (auto& v : b) v = T(u(rng));
        double inf = 0, l1 = 0, l2 = 0, dinf = 0, dl1 = 0, dl2 = 0;
        for (int i = 0; i < n; ++i) {
            const double x = a[i], d = T(a[i] - b[i]);  // the difference is rounded first
            inf = std::max(inf, std::fabs(x));
            l1 += std::fabs(x);
            // The square is rounded to T before it is added, as the bound covers the additions and
            // not the rounding of the terms.
            l2 += double(T(x * x));
            dinf = std::max(dinf, std::fabs(d));
            dl1 += std::fabs(d);
            dl2 += double(T(d * d));
        }
        // The allowance is relative to the sum. For float with n = 1000 and 64 lanes it is (15.625
        // + 8) * 2^-24, about 1.4e-6, which a single running sum has no claim to meet.
        const double bound = (n / double(lanes) + 8) * eps;
        T r[6];
        k.inf(a.data(), n, &r[0]);
        k.l1(a.data(), n, &r[1]);
        k.l2(a.data(), n, &r[2]);
        k.dinf(a.data(), b.data(), n, &r[3]);
        k.dl1(a.data(), b.data(), n, &r[4]);
        k.dl2(a.data(), b.data(), n, &r[5]);
        // Taking a maximum does not round, so these two norms must match exactly.
        ASSERT_EQ(double(r[0]), inf);
        ASSERT_EQ(double(r[3]), dinf);
        ASSERT_NEAR(r[1], l1, l1 * bound) << n;
        ASSERT_NEAR(r[2], l2, l2 * bound) << n;
        ASSERT_NEAR(r[4], dl1, dl1 * bound) << n;
        ASSERT_NEAR(r[5], dl2, dl2 * bound) << n;
        // The same data at every start offset (and the second run at another): the same bits.
        for (int off = 1; off < 16; ++off) {
            // The first run starts off elements into its buffer and the second (off * 7) mod 16
            // elements in, so the two are misaligned differently except at off = 8.
            std::vector<T> sa(n + off), sb(n + 16);
            std::copy(a.begin(), a.begin() + n, sa.begin() + off);
            std::copy(b.begin(), b.begin() + n, sb.begin() + (off * 7) % 16);
            const T* pa = sa.data() + off;
            const T* pb = sb.data() + (off * 7) % 16;
            T s[6];
            k.inf(pa, n, &s[0]);
            k.l1(pa, n, &s[1]);
            k.l2(pa, n, &s[2]);
            k.dinf(pa, pb, n, &s[3]);
            k.dl1(pa, pb, n, &s[4]);
            k.dl2(pa, pb, n, &s[5]);
            // Floating addition is not associative, so a kernel that peeled elements to reach
            // alignment would group the terms differently and could change these bits.
            for (int j = 0; j < 6; ++j) ASSERT_EQ(s[j], r[j]) << n << " offset " << off << " norm " << j;
        }
    }
}

TEST(Norm, FloatWithinBoundAtEveryOffset) {
    // The epsilon is half a unit in the last place of 1, the largest relative error of one
    // rounding: 2^-24 for float and 2^-53 for double.
    check_float_norms<float>({zot::kern::norm_inf<zot32f, zot32f>, zot::kern::norm_l1<zot32f, zot32f>, zot::kern::norm_l2<zot32f, zot32f>,
                              zot::kern::norm_diff_inf<zot32f, zot32f>, zot::kern::norm_diff_l1<zot32f, zot32f>, zot::kern::norm_diff_l2<zot32f, zot32f>},
                             0x1p-24, 64, "norm32f");
    check_float_norms<double>({zot::kern::norm_inf<zot64f, zot64f>, zot::kern::norm_l1<zot64f, zot64f>, zot::kern::norm_l2<zot64f, zot64f>,
                               zot::kern::norm_diff_inf<zot64f, zot64f>, zot::kern::norm_diff_l1<zot64f, zot64f>, zot::kern::norm_diff_l2<zot64f, zot64f>},
                              0x1p-53, 32, "norm64f");
}

TEST(Norm, FloatValuesAndEmptyRuns) {
    const float v[2] = {3.0f, 4.0f};
    float r = -1.0f;
    zot::kern::norm_l2<zot32f, zot32f>(v, 2, &r);
    EXPECT_EQ(r, 25.0f);  // no square root
    const double w[3] = {-1.5, 2.0, -7.25};
    double d = 0;
    zot::kern::norm_inf<zot64f, zot64f>(w, 3, &d);
    EXPECT_EQ(d, 7.25);
    zot::kern::norm_l1<zot64f, zot64f>(w, 3, &d);
    EXPECT_EQ(d, 10.75);
    // With a count of 0 the kernel must leave the result as it was, so the preset values have to
    // survive, even with a null source.
    r = -1.0f;
    zot::kern::norm_l1<zot32f, zot32f>(v, 0, &r);
    EXPECT_EQ(r, -1.0f);
    zot32s i = -9;
    zot::kern::norm_inf<zot16s, zot32s>(nullptr, 0, &i);
    EXPECT_EQ(i, -9);
    // The NaN is the last of three elements, so it is lost if the tail of a short run is dropped
    // or masked wrongly.
    const float nan_last[3] = {1.0f, 2.0f, std::nanf("")};
    zot::kern::norm_l2<zot32f, zot32f>(nan_last, 3, &r);
    EXPECT_TRUE(std::isnan(r));
}

}  // namespace
