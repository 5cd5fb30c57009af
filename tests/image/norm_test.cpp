// Norms of an image, of a difference and relative norms: what the name-driven harness
// (tests/names/elementwise_test.cpp) does not do for them. Totals large enough to pass the points
// where narrow lanes are widened (exact against int64); the hint choosing the double or the
// single-precision sums; the zero and NaN references of the relative norms, in every form looked
// up by its name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/by_name.h"
#include "support/image.h"
#include "zotip.h"

namespace {

enum Form { Norm, Diff, Rel };
enum Meas { Inf, L1, L2 };
constexpr int kChans[] = {1, 3, 4};

template <class T>
using Fn = std::function<StatusCode(const T*, int, const T*, int, ImageSize, double*, int)>;

// A form by its name (the 32f L1 and L2 forms take the hint last).
template <class T>
Fn<T> form(Form f, Meas m, int li) {
    static const char* const stems[] = {"zotiNorm_", "zotiNormDiff_", "zotiNormRel_"};
    static const char* const meas[] = {"Inf_", "L1_", "L2_"};
    const char* t = std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u" : std::is_same_v<T, zot16s> ? "16s" : "32f";
    const std::string name = std::string(stems[f]) + meas[m] + t + "_C" + std::to_string(kChans[li]) + "R";
    const bool hint = std::is_same_v<T, float> && m != Inf;
    void* p = zt::by_name<void*>(name);
    if (!p) ADD_FAILURE() << name << " is not built";
    if (f == Norm && hint)
        return [p](const T* a, int as, const T*, int, ImageSize r, double* v, int h) {
            return reinterpret_cast<StatusCode (*)(const T*, int, ImageSize, double*, int)>(p)(a, as, r, v, h);
        };
    if (f == Norm)
        return [p](const T* a, int as, const T*, int, ImageSize r, double* v, int) {
            return reinterpret_cast<StatusCode (*)(const T*, int, ImageSize, double*)>(p)(a, as, r, v);
        };
    if (hint)
        return [p](const T* a, int as, const T* b, int bs, ImageSize r, double* v, int h) {
            return reinterpret_cast<StatusCode (*)(const T*, int, const T*, int, ImageSize, double*, int)>(p)(a, as, b, bs, r, v, h);
        };
    return [p](const T* a, int as, const T* b, int bs, ImageSize r, double* v, int) {
        return reinterpret_cast<StatusCode (*)(const T*, int, const T*, int, ImageSize, double*)>(p)(a, as, b, bs, r, v);
    };
}

// The reference of a channel: magnitude maximum, sum of magnitudes, sum of squares, in int64
// (integer types) or double.
struct Ref {
    long double inf = 0, l1 = 0, l2 = 0;
};

// Exact integer references: int64 totals.
template <class T>
void int_refs(Form f, const zt::Image<T>& a, const zt::Image<T>& b, int C, std::int64_t* inf, std::int64_t* l1,
              std::int64_t* l2, std::int64_t* dinf, std::int64_t* dl1, std::int64_t* dl2) {
    for (int c = 0; c < C; ++c) inf[c] = l1[c] = l2[c] = dinf[c] = dl1[c] = dl2[c] = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < C; ++c) {
                const std::int64_t p = a.at(x, y, c), q = b.at(x, y, c);
                std::int64_t d = f == Norm ? p : p - q;
                d = d < 0 ? -d : d;
                inf[c] = std::max(inf[c], d);
                l1[c] += d;
                l2[c] += d * d;
                const std::int64_t r = q < 0 ? -q : q;
                dinf[c] = std::max(dinf[c], r);
                dl1[c] += r;
                dl2[c] += r * r;
            }
}

template <class T>
void check_integer(std::mt19937_64& rng, int w, int h, int li, zt::Layout lay, bool constant = false, T value = 0) {
    const int C = kChans[li];
    zt::Image<T> a(w, h, C, lay), b(w, h, C, lay);
    if (constant) {
        a.fill(value);
        b.fill(T(~value));
    } else {
        a.fill_random(rng);
        b.fill_random(rng);
    }
    for (Form f : {Norm, Diff, Rel}) {
        std::int64_t inf[4], l1[4], l2[4], dinf[4], dl1[4], dl2[4];
        int_refs(f, a, b, C, inf, l1, l2, dinf, dl1, dl2);
        for (Meas m : {Inf, L1, L2}) {
            double got[5];
            for (double& g : got) g = -7;
            const StatusCode st = form<T>(f, m, li)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, got, 0);
            const std::int64_t* n = m == Inf ? inf : m == L1 ? l1 : l2;
            const std::int64_t* d = m == Inf ? dinf : m == L1 ? dl1 : dl2;
            bool warn = false;
            for (int c = 0; c < C; ++c) {
                double want;
                if (f != Rel) want = m == L2 ? std::sqrt(double(n[c])) : double(n[c]);
                else if (d[c] == 0) {
                    warn = true;
                    want = n[c] == 0 ? std::numeric_limits<double>::quiet_NaN() : INFINITY;
                } else {
                    want = m == L2 ? std::sqrt(double(n[c]) / double(d[c])) : double(n[c]) / double(d[c]);
                }
                if (std::isnan(want)) EXPECT_TRUE(std::isnan(got[c]));
                else EXPECT_EQ(got[c], want) << "form " << f << " measure " << m << " C" << C << " channel " << c
                                             << " " << w << "x" << h;
            }
            EXPECT_EQ(st, warn ? StatusDivByZeroWarning : StatusOk);
            EXPECT_EQ(got[C], -7) << "an element past the result was written";
        }
    }
}

// Images of the extreme value, large enough that every narrow lane is widened into the totals
// several times; the sums are exact (16u L2 and 8u L2 beyond 2^32, 16s with -32768 counting as
// 32768, differences against the complement reaching the type's whole range).
TEST(NormInteger, ExtremeTotalsAreExact) {
    auto rng = zt::seeded_rng("norm extremes");
    for (int li = 0; li < 3; ++li) {
        check_integer<zot8u>(rng, 700 / kChans[li], 800, li, {}, true, zot8u(255));
        check_integer<zot16u>(rng, 700 / kChans[li], 400, li, {}, true, zot16u(65535));
        check_integer<zot16s>(rng, 700 / kChans[li], 400, li, {}, true, zot16s(-32768));
        check_integer<zot16s>(rng, 700 / kChans[li], 400, li, {}, true, zot16s(32767));
    }
}

// Every hint but 2 is the fast path, and 2 accumulates in double: 2^24 followed by ones is exact
// only there (the fast path's lane that holds 2^24 drops every one that follows it in the row).
TEST(NormFloat, HintSelectsThePath) {
    const int w = 4096;
    zt::Image<float> a(w, 1), z(w, 1);
    a.fill(1.0f);
    a.at(0, 0) = 16777216.0f;
    long double exact = 0;
    for (int x = 0; x < w; ++x) exact += a.at(x, 0);
    double fast[5], precise;
    int k = 0;
    for (int hint : {0, 1, 3, -1, 7}) ASSERT_EQ(zotiNorm_L1_32f_C1R(a.ptr(), a.step(), ImageSize{w, 1}, &fast[k++], hint), StatusOk);
    for (double v : fast) EXPECT_EQ(v, fast[0]);
    ASSERT_EQ(zotiNorm_L1_32f_C1R(a.ptr(), a.step(), ImageSize{w, 1}, &precise, 2), StatusOk);
    EXPECT_EQ(precise, (double)exact);
    EXPECT_NE(fast[0], (double)exact);
    double diff;
    ASSERT_EQ(zotiNormDiff_L1_32f_C1R(a.ptr(), a.step(), z.ptr(), z.step(), ImageSize{w, 1}, &diff, 2), StatusOk);
    EXPECT_EQ(diff, (double)exact);
}

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// The zero reference: NaN (the quiet NaN with the sign bit set) over a zero difference, +infinity
// over any other, the warning 6, and the other channels divided.
TEST(NormRel, ZeroReference) {
    struct Case {
        zot8u src, ref;
        std::uint64_t want_bits;
    };
    const Case cases[] = {{0, 0, 0xFFF8000000000000ull}, {9, 0, 0x7FF0000000000000ull}};
    for (const Case& k : cases)
        for (Meas m : {Inf, L1, L2}) {
            zt::Image<zot8u> a(5, 2, 3), b(5, 2, 3);
            a.fill(7);
            b.fill(2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 5; ++x) {
                    a.at(x, y, 1) = k.src;
                    b.at(x, y, 1) = k.ref;
                }
            double v[3];
            EXPECT_EQ(form<zot8u>(Rel, m, 1)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{5, 2}, v, 0), StatusDivByZeroWarning);
            EXPECT_EQ(bits(v[1]), k.want_bits);
            const double q = m == Inf ? 5.0 / 2 : m == L1 ? 50.0 / 20 : std::sqrt(250.0 / 40);
            EXPECT_EQ(v[0], q);
            EXPECT_EQ(v[2], q);
        }
}

// 32f references: +0 and -0 only count as zero; the smallest subnormal single divides normally in
// the precise path; a NaN reference sum gives NaN with no warning in every member; a NaN
// numerator over a zero reference gives +infinity.
TEST(NormRel, FloatZeroAndNaNReferences) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), tiny = std::ldexp(1.0f, -149);
    for (int li = 0; li < 3; ++li)
        for (Meas m : {Inf, L1, L2})
            for (int hint : {0, 2}) {
                const int C = kChans[li], w = 37, h = 2;
                zt::Image<float> a(w, h, C), b(w, h, C);
                a.fill(1.0f);
                b.fill(0.0f);
                for (int x = 0; x < w; x += 2) b.at(x, 1, 0) = -0.0f;
                double v[4];
                const Fn<float> fn = form<float>(Rel, m, li);
                EXPECT_EQ(fn(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, v, hint), StatusDivByZeroWarning);
                for (int c = 0; c < C; ++c) EXPECT_EQ(bits(v[c]), 0x7FF0000000000000ull);
                // A NaN numerator over a zero reference.
                a.at(3, 1, C - 1) = nan;
                EXPECT_EQ(fn(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, v, hint), StatusDivByZeroWarning);
                EXPECT_EQ(bits(v[C - 1]), 0x7FF0000000000000ull);
                a.fill(0.0f);
                EXPECT_EQ(fn(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, v, hint), StatusDivByZeroWarning);
                for (int c = 0; c < C; ++c) EXPECT_EQ(bits(v[c]), 0xFFF8000000000000ull);
                // A NaN reference sum: NaN by division, no warning (a maximum takes the next
                // sample of its lane after a NaN).
                b.fill(1.0f);
                b.at(5, 0, 0) = nan;
                EXPECT_EQ(fn(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, v, hint), StatusOk);
                if (m != Inf) {
                    EXPECT_TRUE(std::isnan(v[0]));
                }
                // A subnormal reference.
                b.fill(0.0f);
                a.fill(0.0f);
                b.at(0, 0, 0) = tiny;
                a.at(1, 0, 0) = tiny;
                const StatusCode st = fn(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, v, hint);
                if (m != L2 || hint == HintPrecise) {
                    // |a - b| is tiny in two places (L1 2, L2 root of 2), the reference tiny once.
                    EXPECT_EQ(v[0], m == Inf ? 1.0 : m == L1 ? 2.0 : std::sqrt(2.0));
                } else {
                    // The fast L2 path squares in single precision, where tiny^2 is 0 on both sides.
                    EXPECT_EQ(bits(v[0]), 0xFFF8000000000000ull);
                }
                // The other channels' references are zero.
                if (C > 1) {
                    EXPECT_EQ(st, StatusDivByZeroWarning);
                } else {
                    EXPECT_EQ(st, (m != L2 || hint == HintPrecise) ? StatusOk : StatusDivByZeroWarning);
                }
            }
}

}  // namespace
