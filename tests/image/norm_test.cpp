// Norms of an image, of a difference and relative norms, every type, layout and measure: integer
// results exactly against an int64 reference (Inf the largest magnitude, L1 the sum of
// magnitudes, L2 the root of the sum of squares, relative norms their quotient), over widths
// around every register size, misaligned and contiguous rows; totals large enough to pass the
// points where narrow lanes are widened; 32f within the rounding bound of a double reference for
// the fast and the precise hint; the zero and NaN references of the relative norms; the checks in
// their order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

enum Form { Norm, Diff, Rel };
enum Meas { Inf, L1, L2 };
constexpr int kChans[] = {1, 3, 4};

template <class T>
using Fn = std::function<StatusCode(const T*, int, const T*, int, ImageSize, double*, int)>;

#define ZT_ONE(stem, t, L, H) \
    [](const T* a, int as, const T*, int, ImageSize r, double* v, int h) { (void)h; return stem##_##t##_##L(a, as, r, v H()); }
#define ZT_TWO(stem, t, L, H) \
    [](const T* a, int as, const T* b, int bs, ImageSize r, double* v, int h) { (void)h; return stem##_##t##_##L(a, as, b, bs, r, v H()); }
#define ZT_LAYOUTS(W, stem, t, H) {W(stem, t, C1R, H), W(stem, t, C3R, H), W(stem, t, C4R, H)}
#define ZT_FORM(W, stem, t, H) \
    {ZT_LAYOUTS(W, stem##_Inf, t, ZT_NOH), ZT_LAYOUTS(W, stem##_L1, t, H), ZT_LAYOUTS(W, stem##_L2, t, H)}
#define ZT_FORMS(T_, t, H)                                                                          \
    template <>                                                                                     \
    Fn<T_> form<T_>(Form f, Meas m, int li) {                                                       \
        using T = T_;                                                                               \
        static const Fn<T> tab[3][3][3] = {ZT_FORM(ZT_ONE, zotiNorm, t, H),                         \
                                           ZT_FORM(ZT_TWO, zotiNormDiff, t, H),                     \
                                           ZT_FORM(ZT_TWO, zotiNormRel, t, H)};                     \
        return tab[f][m][li];                                                                       \
    }
#define ZT_NOH()
#define ZT_H() , h

template <class T>
Fn<T> form(Form f, Meas m, int li);
ZT_FORMS(zot8u, 8u, ZT_NOH)
ZT_FORMS(zot16u, 16u, ZT_NOH)
ZT_FORMS(zot16s, 16s, ZT_NOH)
ZT_FORMS(zot32f, 32f, ZT_H)

// The reference of a channel: magnitude maximum, sum of magnitudes, sum of squares, in int64
// (integer types) or double.
struct Ref {
    long double inf = 0, l1 = 0, l2 = 0;
};

template <class T>
long double quantity(Form f, T a, T b) {
    if constexpr (std::is_integral_v<T>) {
        const std::int64_t x = f == Norm ? std::int64_t(a) : std::int64_t(a) - std::int64_t(b);
        return (long double)(x < 0 ? -x : x);
    } else {
        return f == Norm ? std::fabs((long double)a) : std::fabs((long double)a - (long double)b);
    }
}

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

template <class T>
void integer_suite() {
    auto rng = zt::seeded_rng("norm integer");
    for (int li = 0; li < 3; ++li)
        for (int w : {1, 2, 5, 15, 16, 17, 31, 33, 64, 65, 130, 257})
            for (int h : {1, 3})
                for (const zt::Layout& lay : zt::layouts(3)) check_integer<T>(rng, w, h, li, lay);
}

TEST(NormInteger, Random8u) { integer_suite<zot8u>(); }
TEST(NormInteger, Random16u) { integer_suite<zot16u>(); }
TEST(NormInteger, Random16s) { integer_suite<zot16s>(); }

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

// 32f: the reference sums in long double; the fast path's error is at most m units of 2^-24 of
// the sum of the magnitudes (m: the most additions any partial sum takes, the terms of a channel
// spread over at least floor(16 / C) lanes, then the joins), one more for the squares; the
// precise path's the same in units of 2^-53, one unit of 2^-24 more for an L1 difference (the
// difference is rounded to single precision before it is widened).
void check_float(std::mt19937_64& rng, int w, int h, int li, zt::Layout lay, int hint) {
    const int C = kChans[li];
    zt::Image<float> a(w, h, C, lay), b(w, h, C, lay);
    a.fill_random(rng);
    b.fill_random(rng);
    const long double n_c = (long double)w * h, per_lane = 16 / C;
    const long double m = std::ceil(n_c / per_lane) + per_lane + 4;
    const long double u = hint == HintPrecise ? std::ldexp(1.0L, -53) : std::ldexp(1.0L, -24);
    for (Form f : {Norm, Diff, Rel})
        for (Meas ms : {Inf, L1, L2}) {
            long double n[4] = {}, d[4] = {};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < C; ++c) {
                        const float p = a.at(x, y, c), q = b.at(x, y, c);
                        long double v = quantity<float>(f, p, q);
                        const long double r = std::fabs((long double)q);
                        if (ms == Inf) {
                            n[c] = std::max(n[c], v);
                            d[c] = std::max(d[c], r);
                        } else if (ms == L1) {
                            n[c] += v;
                            d[c] += r;
                        } else {
                            n[c] += v * v;
                            d[c] += r * r;
                        }
                    }
            double got[4];
            const StatusCode st = form<float>(f, ms, li)(a.ptr(), a.step(), b.ptr(), b.step(), ImageSize{w, h}, got, hint);
            EXPECT_EQ(st, StatusOk);
            for (int c = 0; c < C; ++c) {
                if (ms == Inf) {
                    const long double want = f == Rel ? n[c] / d[c] : n[c];
                    // The difference of two singles is rounded to single precision.
                    EXPECT_NEAR(got[c], (double)want, f == Norm ? 0.0 : double(want) * 1.2e-7) << f << " C" << C;
                    continue;
                }
                const long double extra = ms == L2 && hint != HintPrecise ? 1 : 0;
                const long double l1d = ms == L1 && f != Norm ? std::ldexp(1.0L, -24) * n[c] : 0;
                const long double en = (m + extra) * u * n[c] + l1d, ed = (m + extra) * u * d[c];
                long double want, tol;
                if (f != Rel) {
                    want = ms == L2 ? std::sqrt(n[c]) : n[c];
                    tol = ms == L2 ? en / (2 * want) : en;
                } else {
                    const long double q = n[c] / d[c];
                    const long double eq = q * (en / n[c] + ed / d[c]);
                    want = ms == L2 ? std::sqrt(q) : q;
                    tol = ms == L2 ? eq / (2 * want) : eq;
                }
                EXPECT_NEAR(got[c], (double)want, (double)(tol + want * 1e-16L))
                    << "form " << f << " measure " << ms << " C" << C << " hint " << hint << " " << w << "x" << h;
            }
        }
}

TEST(NormFloat, WithinTheBoundOfEachHint) {
    auto rng = zt::seeded_rng("norm 32f");
    for (int hint : {0, 2})
        for (int li = 0; li < 3; ++li)
            for (int w : {1, 3, 8, 15, 16, 17, 33, 64, 100, 257})
                for (int h : {1, 4})
                    for (const zt::Layout& lay : zt::layouts(4)) check_float(rng, w, h, li, lay, hint);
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

// Checks in their order: pointers, then size and steps (16u: steps first); nothing is written.
TEST(NormChecks, Order) {
    zt::Image<zot16u> a(4, 2);
    double v = -7;
    const zot16u* p = a.ptr();
    const int s = a.step();
    struct Case {
        const zot16u *a, *b;
        int as, bs, w, h;
        double* v;
        StatusCode want16u, want_other;
    };
    const Case cases[] = {
        {nullptr, p, s, s, 4, 2, &v, StatusNullPointer, StatusNullPointer},
        {p, nullptr, 0, s, 0, 2, &v, StatusNullPointer, StatusNullPointer},
        {p, p, s, s, 4, 2, nullptr, StatusNullPointer, StatusNullPointer},
        {p, p, 0, s, 0, 2, &v, StatusBadStep, StatusBadSize},
        {p, p, s, -1, 4, 0, &v, StatusBadStep, StatusBadSize},
        {p, p, s, 0, 4, 2, &v, StatusBadStep, StatusBadStep},
        {p, p, s, s, 4, -1, &v, StatusBadSize, StatusBadSize},
        {p, p, s, s, 0x7FFFFFFF, 1, &v, StatusSizeOverflow, StatusSizeOverflow},
    };
    for (const Case& k : cases)
        for (Form f : {Norm, Diff, Rel})
            for (Meas m : {Inf, L1, L2}) {
                if (f == Norm && k.b == nullptr) continue;
                if (f == Norm && k.bs < 1 && k.as >= 1) continue;
                const ImageSize r{k.w, k.h};
                EXPECT_EQ(form<zot16u>(f, m, 0)(k.a, k.as, k.b, k.bs, r, k.v, 0), k.want16u);
                EXPECT_EQ(form<zot16s>(f, m, 0)(reinterpret_cast<const zot16s*>(k.a), k.as,
                                                reinterpret_cast<const zot16s*>(k.b), k.bs, r, k.v, 0),
                          k.want_other);
                EXPECT_EQ(form<zot8u>(f, m, 2)(reinterpret_cast<const zot8u*>(k.a), k.as,
                                               reinterpret_cast<const zot8u*>(k.b), k.bs, r, k.v, 0),
                          k.want_other);
                EXPECT_EQ(form<float>(f, m, 1)(reinterpret_cast<const float*>(k.a), k.as,
                                               reinterpret_cast<const float*>(k.b), k.bs, r, k.v, 2),
                          k.want_other);
                EXPECT_EQ(v, -7);
            }
}

}  // namespace
