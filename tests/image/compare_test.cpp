// Comparisons into an 8u mask, every exported form: every relation of two images and of an image
// and per-channel constants, for every type and layout, over values chosen so that channels
// are often equal (limits, zero, both zeros, infinities, NaN, denormals); widths that cover whole
// and partial steps, padded, misaligned and contiguous rows; equality within a tolerance at its
// boundaries; the argument checks in their order. The reference evaluates each compared channel in
// int64 or double (a NaN operand fails every relation) and sets the byte where all of them hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// --- References ----------------------------------------------------------------------------------

// Relation `op` (0 less, 1 less or equal, 2 equal, 3 greater or equal, 4 greater) of two wide values.
template <class W>
bool rel_wide(int op, W x, W y) {
    switch (op) {
        case 0: return x < y;
        case 1: return x <= y;
        case 2: return x == y;
        case 3: return x >= y;
        default: return x > y;
    }
}

// Floats compared as doubles (a NaN satisfies no relation), integers as int64.
template <class T>
bool ref_rel(int op, T a, T b) {
    if constexpr (std::is_same_v<T, float>) {
        const double x = a, y = b;
        if (std::isnan(x) || std::isnan(y)) return false;
        return rel_wide(op, x, y);
    } else {
        return rel_wide(op, i64(a), i64(b));
    }
}

// |a - b| <= eps with the difference rounded once to single precision; equal values differ by 0.
bool ref_eps(float a, float b, float eps) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(eps)) return false;
    if (double(a) == double(b)) return 0.0 <= double(eps);
    const double m = std::fabs(double(float(double(a) - double(b))));
    return m <= double(eps);
}

// Compared channels of a layout.
int compared(int ch, bool ac4) { return ac4 ? 3 : ch; }

// Values that make channels meet often.
template <class T>
std::vector<T> interesting() {
    if constexpr (std::is_same_v<T, float>)
        return {0.0f, -0.0f, 1.0f, -1.0f, 1.5f, kInf, -kInf, kNaN, -kNaN, 1e-45f, -1e-45f,
                std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 2.0f};
    else
        return {std::numeric_limits<T>::min(), T(std::numeric_limits<T>::min() + 1), T(0), T(1),
                T(-1), T(std::numeric_limits<T>::max() - 1), std::numeric_limits<T>::max(), T(2)};
}

// Fills a and b: b's channel equals a's with probability 1/2, alpha of AC4 random (NaN too).
template <class T, class Rng>
void fill_pair(zt::Image<T>& a, zt::Image<T>& b, Rng& rng) {
    const std::vector<T> v = interesting<T>();
    std::uniform_int_distribution<int> pick(0, int(v.size()) - 1), coin(0, 1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < a.channels(); ++c) {
                a.at(x, y, c) = v[pick(rng)];
                b.at(x, y, c) = coin(rng) ? a.at(x, y, c) : v[pick(rng)];
            }
}

// --- The forms -----------------------------------------------------------------------------------

template <class T>
using Two = std::function<StatusCode(const T*, int, const T*, int, zot8u*, int, ImageSize, int)>;
template <class T>
using One = std::function<StatusCode(const T*, int, const T*, zot8u*, int, ImageSize, int)>;

template <class T>
struct Form {
    const char* name;
    int ch;
    bool ac4;
    Two<T> two;
    One<T> one;
};

template <class T>
std::vector<Form<T>> forms();

#define ZT_FORMS(T, t)                                                                                 \
    template <>                                                                                        \
    std::vector<Form<T>> forms<T>() {                                                                  \
        return {{"C1", 1, false, zotiCompare_##t##_C1R,                                                \
                 [](const T* s, int ss, const T* v, zot8u* d, int ds, ImageSize r, int op) {           \
                     return zotiCompareC_##t##_C1R(s, ss, *v, d, ds, r, op);                           \
                 }},                                                                                   \
                {"C3", 3, false, zotiCompare_##t##_C3R, zotiCompareC_##t##_C3R},                       \
                {"C4", 4, false, zotiCompare_##t##_C4R, zotiCompareC_##t##_C4R},                       \
                {"AC4", 4, true, zotiCompare_##t##_AC4R, zotiCompareC_##t##_AC4R}};                    \
    }
ZT_FORMS(zot8u, 8u)
ZT_FORMS(zot16u, 16u)
ZT_FORMS(zot16s, 16s)
ZT_FORMS(zot32f, 32f)
#undef ZT_FORMS


const int kWidths[] = {1, 3, 7, 16, 21, 22, 43, 63, 64, 65, 130};

// Checks the mask of one call against the per-pixel rule `want(x, y)`.
template <class Want>
void expect_mask(const zt::Image<zot8u>& d, Want&& want, const std::string& what) {
    EXPECT_TRUE(d.guards_intact()) << what;
    int bad = 0;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x) {
            const int w = want(x, y) ? 255 : 0;
            if (d.at(x, y) != w && bad++ < 3)
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << int(d.at(x, y)) << " want " << w;
        }
}

template <class T>
void two_images() {
    auto rng = zt::seeded_rng("compare");
    for (const Form<T>& f : forms<T>())
        for (int w : kWidths)
            for (int mis : {0, 1}) {
                zt::Layout la, lb, ld;
                la.misalign = mis * int(sizeof(T));
                lb.misalign = 3 * mis;  // odd byte offsets too: rows are addressed by bytes
                ld.misalign = 5 * mis;
                zt::Image<T> a(w, 3, f.ch, la), b(w, 3, f.ch, lb);
                fill_pair(a, b, rng);
                for (int op = 0; op < 5; ++op) {
                    zt::Image<zot8u> d(w, 3, 1, ld);
                    const std::string what = std::string(f.name) + " w=" + std::to_string(w) +
                                             " mis=" + std::to_string(mis) + " op=" + std::to_string(op);
                    ASSERT_EQ(f.two(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, 3}, op), StatusOk)
                        << what;
                    expect_mask(d, [&](int x, int y) {
                        for (int c = 0; c < compared(f.ch, f.ac4); ++c)
                            if (!ref_rel(op, a.at(x, y, c), b.at(x, y, c))) return false;
                        return true;
                    }, what);
                    EXPECT_TRUE(a.guards_intact() && b.guards_intact()) << what;
                }
            }
}

template <class T>
void with_constant() {
    auto rng = zt::seeded_rng("compare with a constant");
    const std::vector<T> v = interesting<T>();
    std::uniform_int_distribution<int> pick(0, int(v.size()) - 1);
    for (const Form<T>& f : forms<T>())
        for (int w : {1, 5, 22, 64, 67, 129}) {
            zt::Image<T> a(w, 2, f.ch);
            // Every pixel from the values; the constants from the values too, so that many pixels
            // equal them channel by channel.
            for (int trial = 0; trial < 6; ++trial) {
                T c[4];
                for (T& e : c) e = v[pick(rng)];
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int k = 0; k < f.ch; ++k) a.at(x, y, k) = pick(rng) % 2 ? c[k] : v[pick(rng)];
                // AC4 reads three constants: the array ends before a guard page.
                zt::Image<T> cst(compared(f.ch, f.ac4), 1, 1);
                for (int k = 0; k < compared(f.ch, f.ac4); ++k) cst.at(k, 0) = c[k];
                for (int op = 0; op < 5; ++op) {
                    zt::Image<zot8u> d(w, 2);
                    const std::string what = std::string(f.name) + "C w=" + std::to_string(w) + " op=" + std::to_string(op);
                    ASSERT_EQ(f.one(a.ptr(), a.step(), cst.ptr(), d.ptr(), d.step(), {w, 2}, op), StatusOk) << what;
                    expect_mask(d, [&](int x, int y) {
                        for (int k = 0; k < compared(f.ch, f.ac4); ++k)
                            if (!ref_rel(op, a.at(x, y, k), c[k])) return false;
                        return true;
                    }, what);
                }
            }
        }
}

TEST(Compare, TwoImages8u) { two_images<zot8u>(); }
TEST(Compare, TwoImages16u) { two_images<zot16u>(); }
TEST(Compare, TwoImages16s) { two_images<zot16s>(); }
TEST(Compare, TwoImages32f) { two_images<zot32f>(); }
TEST(Compare, Constant8u) { with_constant<zot8u>(); }
TEST(Compare, Constant16u) { with_constant<zot16u>(); }
TEST(Compare, Constant16s) { with_constant<zot16s>(); }
TEST(Compare, Constant32f) { with_constant<zot32f>(); }

// Relations of single 32f pairs, by a table: NaN fails everything (the greater forms with a
// constant included), signed zeros are equal, infinities order.
TEST(Compare, FloatPairs) {
    struct P {
        float a, b;
        int want[5];  // Less, LessOrEqual, Equal, GreaterOrEqual, Greater
    } const pairs[] = {
        {0.0f, -0.0f, {0, 1, 1, 1, 0}}, {-0.0f, 0.0f, {0, 1, 1, 1, 0}},
        {kInf, kInf, {0, 1, 1, 1, 0}},  {-kInf, -3.0e38f, {1, 1, 0, 0, 0}},
        {kNaN, kNaN, {0, 0, 0, 0, 0}},  {kNaN, 1.0f, {0, 0, 0, 0, 0}},
        {1.0f, kNaN, {0, 0, 0, 0, 0}},  {-kNaN, kInf, {0, 0, 0, 0, 0}},
        {1e-45f, 0.0f, {0, 0, 0, 1, 1}},
    };
    for (const P& p : pairs)
        for (int op = 0; op < 5; ++op) {
            zot8u d[2] = {7, 7};
            ASSERT_EQ(zotiCompare_32f_C1R(&p.a, 4, &p.b, 4, d, 1, {1, 1}, op), StatusOk);
            EXPECT_EQ(d[0], p.want[op] * 255) << p.a << " vs " << p.b << " op " << op;
            ASSERT_EQ(zotiCompareC_32f_C1R(&p.a, 4, p.b, d, 1, {1, 1}, op), StatusOk);
            EXPECT_EQ(d[0], p.want[op] * 255) << p.a << " vs constant " << p.b << " op " << op;
            const float a3[3] = {1.0f, p.a, 1.0f}, c3[3] = {1.0f, p.b, 1.0f};
            ASSERT_EQ(zotiCompareC_32f_C3R(a3, 12, c3, d, 1, {1, 1}, op), StatusOk);
            EXPECT_EQ(d[0], (p.want[op] && ref_rel(op, 1.0f, 1.0f)) * 255) << "C3 op " << op;
            EXPECT_EQ(d[1], 7);
        }
}

// Contiguous images (walked as one row) give the bytes of padded ones.
TEST(Compare, Contiguous) {
    auto rng = zt::seeded_rng("compare contiguous");
    for (int w : {5, 33, 100}) {
        const int h = 7;
        zt::Image<zot16s> a(w, h, 3), b(w, h, 3);
        fill_pair(a, b, rng);
        std::vector<zot16s> pa = a.pixels(), pb = b.pixels();
        std::vector<zot8u> got(std::size_t(w) * h);
        for (int op = 0; op < 5; ++op) {
            ASSERT_EQ(zotiCompare_16s_C3R(pa.data(), w * 6, pb.data(), w * 6, got.data(), w, {w, h}, op), StatusOk);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool want = true;
                    for (int c = 0; c < 3; ++c) want = want && ref_rel(op, a.at(x, y, c), b.at(x, y, c));
                    ASSERT_EQ(got[std::size_t(y) * w + x], want ? 255 : 0) << w << " " << op << " " << x << "," << y;
                }
        }
    }
}

// Calls whose traffic reaches half the largest cache write the mask with non-temporal stores from
// the first 64-byte boundary of each row: the same bytes as the plain path, rows whose start is
// off that boundary included.
TEST(Compare, StreamedMasksGiveThePlainResults) {
    int cache = 0;
    if (zotGetMaxCacheSizeB(&cache) != 0 || cache <= 0 || cache > (64 << 20)) GTEST_SKIP() << "cache size " << cache;
    auto rng = zt::seeded_rng("compare streamed");
    const int w = 2053, h = cache / 2 / (7 * w) + 2;  // 8u C3: 7 bytes of traffic per pixel
    const zt::Layout ld = zt::misaligned(3);
    zt::Image<zot8u> a(w, h, 3), b(w, h, 3), d(w, h, 1, ld);
    fill_pair(a, b, rng);
    ASSERT_EQ(zotiCompare_8u_C3R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, h}, CompareGreaterOrEqual),
              StatusOk);
    expect_mask(d, [&](int x, int y) {
        for (int c = 0; c < 3; ++c)
            if (!ref_rel(3, a.at(x, y, c), b.at(x, y, c))) return false;
        return true;
    }, "streamed");
}

// --- Equality within a tolerance ------------------------------------------------------------------

using Eps2 = StatusCode (*)(const zot32f*, int, const zot32f*, int, zot8u*, int, ImageSize, zot32f);
using EpsC = std::function<StatusCode(const zot32f*, int, const zot32f*, zot8u*, int, ImageSize, zot32f)>;
struct EpsForm {
    const char* name;
    int ch;
    bool ac4;
    Eps2 two;
    EpsC one;
};
std::vector<EpsForm> eps_forms() {
    return {{"C1", 1, false, zotiCompareEqualEps_32f_C1R,
             [](const zot32f* s, int ss, const zot32f* v, zot8u* d, int ds, ImageSize r, zot32f e) {
                 return zotiCompareEqualEpsC_32f_C1R(s, ss, *v, d, ds, r, e);
             }},
            {"C3", 3, false, zotiCompareEqualEps_32f_C3R, zotiCompareEqualEpsC_32f_C3R},
            {"C4", 4, false, zotiCompareEqualEps_32f_C4R, zotiCompareEqualEpsC_32f_C4R},
            {"AC4", 4, true, zotiCompareEqualEps_32f_AC4R, zotiCompareEqualEpsC_32f_AC4R}};
}

TEST(CompareEqualEps, TwoImagesAndConstants) {
    auto rng = zt::seeded_rng("equal within a tolerance");
    const float epss[] = {0.0f, -0.0f, 0.5f, 1.0f, 1e-45f, kInf, kNaN, 3.4e38f};
    for (const EpsForm& f : eps_forms())
        for (int w : {1, 2, 3, 16, 21, 33, 64, 65}) {
            zt::Image<zot32f> a(w, 2, f.ch), b(w, 2, f.ch);
            fill_pair(a, b, rng);
            for (float eps : epss) {
                const std::string what = std::string(f.name) + " w=" + std::to_string(w) + " eps=" + std::to_string(eps);
                zt::Image<zot8u> d(w, 2);
                ASSERT_EQ(f.two(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, 2}, eps), StatusOk);
                expect_mask(d, [&](int x, int y) {
                    for (int c = 0; c < compared(f.ch, f.ac4); ++c)
                        if (!ref_eps(a.at(x, y, c), b.at(x, y, c), eps)) return false;
                    return true;
                }, what);
                // Against the first pixel of b as the constants (three read for AC4).
                zt::Image<zot32f> cst(compared(f.ch, f.ac4), 1, 1);
                for (int c = 0; c < compared(f.ch, f.ac4); ++c) cst.at(c, 0) = b.at(0, 0, c);
                zt::Image<zot8u> e(w, 2);
                ASSERT_EQ(f.one(a.ptr(), a.step(), cst.ptr(), e.ptr(), e.step(), {w, 2}, eps), StatusOk);
                expect_mask(e, [&](int x, int y) {
                    for (int c = 0; c < compared(f.ch, f.ac4); ++c)
                        if (!ref_eps(a.at(x, y, c), b.at(0, 0, c), eps)) return false;
                    return true;
                }, what + " constant");
            }
        }
}

TEST(CompareEqualEps, Boundaries) {
    struct P {
        float a, b, eps;
        int want;
    } const pairs[] = {
        {1.5f, 1.0f, 0.5f, 255},        {1.5f, 1.0f, 0.49999997f, 0}, {kInf, kInf, kInf, 255},
        {kInf, kInf, 0.0f, 255},         {kInf, 1.0f, 3.4e38f, 0},     {kInf, 1.0f, kInf, 255},
        {kInf, -kInf, kInf, 255},        {3.4e38f, -3.4e38f, 3.4e38f, 0}, {3.4e38f, -3.4e38f, kInf, 255},
        {0.0f, -0.0f, -0.0f, 255},       {1.0f, 1.0f, kNaN, 0},        {kNaN, kNaN, kInf, 0},
    };
    for (const P& p : pairs) {
        zot8u d = 7;
        ASSERT_EQ(zotiCompareEqualEps_32f_C1R(&p.a, 4, &p.b, 4, &d, 1, {1, 1}, p.eps), StatusOk);
        EXPECT_EQ(d, p.want) << p.a << " " << p.b << " " << p.eps;
        ASSERT_EQ(zotiCompareEqualEpsC_32f_C1R(&p.a, 4, p.b, &d, 1, {1, 1}, p.eps), StatusOk);
        EXPECT_EQ(d, p.want) << p.a << " " << p.b << " " << p.eps << " constant";
    }
}

// --- Argument checks -----------------------------------------------------------------------------

TEST(Compare, Checks) {
    zot8u s[64] = {}, d[64];
    const zot8u v[4] = {};
    float fs[64] = {};
    struct C {
        StatusCode want;
        std::function<StatusCode()> call;
        const char* what;
    } const cases[] = {
        {StatusNullPointer, [&] { return zotiCompare_8u_C1R(nullptr, 0, s, 0, d, 0, {0, 0}, 9); }, "null src1 first"},
        {StatusNullPointer, [&] { return zotiCompare_8u_C3R(s, 0, nullptr, 0, d, 0, {0, 0}, 0); }, "null src2"},
        {StatusNullPointer, [&] { return zotiCompare_8u_C4R(s, 1, s, 1, nullptr, 0, {0, 0}, 0); }, "null dst"},
        {StatusNullPointer, [&] { return zotiCompareC_8u_C3R(nullptr, 0, nullptr, d, 0, {0, 0}, 0); }, "null values"},
        {StatusNullPointer, [&] { return zotiCompareC_8u_C1R(nullptr, 0, 0, d, 0, {0, 0}, 0); }, "null source"},
        {StatusBadStep, [&] { return zotiCompare_8u_C1R(s, 0, s, 1, d, 1, {0, 0}, 9); }, "step before size"},
        {StatusBadStep, [&] { return zotiCompare_16s_AC4R((zot16s*)s, 1, (zot16s*)s, 1, d, 0, {1, 1}, 0); }, "dst step"},
        {StatusBadSize, [&] { return zotiCompare_8u_C1R(s, 1, s, 1, d, 1, {0, 1}, 9); }, "width"},
        {StatusBadSize, [&] { return zotiCompareC_16u_C4R((zot16u*)s, 1, (zot16u*)v, d, 1, {1, -1}, 0); }, "height"},
        {StatusSizeOverflow, [&] { return zotiCompare_32f_C4R(fs, 1, fs, 1, d, 1, {1 << 27, 1}, 0); }, "row bytes"},
        {StatusSizeOverflow, [&] { return zotiCompareEqualEps_32f_C4R(fs, 1, fs, 1, d, 1, {1 << 27, 1}, -1.0f); }, "row bytes before eps"},
        {StatusUnsupportedMode, [&] { return zotiCompare_8u_C1R(s, 1, s, 1, d, 1, {4, 1}, 5); }, "op 5"},
        {StatusUnsupportedMode, [&] { return zotiCompareC_32f_AC4R(fs, 16, fs, d, 1, {4, 1}, -1); }, "op -1"},
        {StatusUnsupportedMode, [&] { return zotiCompareC_8u_C1R(s, 1, 7, d, 1, {4, 1}, 5); }, "constant, op 5"},
        {StatusBadEpsilon, [&] { return zotiCompareEqualEps_32f_C1R(fs, 4, fs, 4, d, 1, {4, 1}, -1e-30f); }, "eps"},
        {StatusBadEpsilon, [&] { return zotiCompareEqualEpsC_32f_C3R(fs, 12, fs, d, 1, {4, 1}, -kInf); }, "eps C"},
        {StatusOk, [&] { return zotiCompareEqualEps_32f_C1R(fs, 4, fs, 4, d, 1, {4, 1}, kNaN); }, "NaN eps"},
        {StatusOk, [&] { return zotiCompare_8u_C1R(s, 64, s, 64, d, 1, {64, 1}, 2); }, "dst step 1 below width"},
    };
    for (const C& c : cases) {
        std::memset(d, 0x5A, sizeof d);
        EXPECT_EQ(c.call(), c.want) << c.what;
        if (c.want != StatusOk) {
            for (zot8u b : d) ASSERT_EQ(b, 0x5A) << c.what << ": written on failure";
        }
    }
}

}  // namespace
