// Comparisons into an 8u mask, what the name-driven test (tests/names/elementwise_test.cpp) does
// not do for them: relations of single 32f pairs by a table (NaN, signed zeros, infinities), the
// streamed mask of a large call, the tolerant comparison at its boundaries, and a step below the
// row. The reference evaluates each compared channel in int64 or double (a NaN operand fails
// every relation) and sets the byte where all of them hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reference/compare.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// --- References ----------------------------------------------------------------------------------

// The relation of two values (the rule of tests/reference/compare.h: in double, a NaN satisfies
// no relation).
template <class T>
bool ref_rel(int op, T a, T b) {
    return ref::relation(op, a, b);
}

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

// Four-channel 8u, 16u and 16s (C4, and AC4 whose alpha is never looked at), with constants and of
// two images: every relation at every width from 1 to 140 (two whole steps of 64 pixels and the
// rest), with channels that meet the other operand often.
template <class T, class CmpC, class Cmp>
void four_channels_every_width(const char* type, CmpC cmpc_c4, CmpC cmpc_ac4, Cmp cmp_c4, Cmp cmp_ac4) {
    auto rng = zt::seeded_rng("compare four channels");
    const std::vector<T> v = interesting<T>();
    const T k[4] = {v[1], v[5], v[2], v[6]};
    std::uniform_int_distribution<int> pick(0, 5), any(0, int(v.size()) - 1), bits(0, 65535);
    for (const bool ac4 : {false, true})
        for (int w = 1; w <= 140; ++w) {
            zt::Image<T> a(w, 2, 4, zt::misaligned(w % 5 * int(sizeof(T)))), b(w, 2, 4);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c) {
                        const int q = pick(rng);  // the channel's constant, a value near the ends, or any bits
                        a.at(x, y, c) = q < 3 ? k[c] : q < 5 ? v[any(rng)] : T(bits(rng));
                        b.at(x, y, c) = pick(rng) < 3 ? a.at(x, y, c) : v[any(rng)];
                    }
            for (int op = 0; op < 5; ++op) {
                const int n = ac4 ? 3 : 4;
                const std::string what = std::string(type) + (ac4 ? " AC4" : " C4") + " w " + std::to_string(w) + " op " + std::to_string(op);
                zt::Image<zot8u> d(w, 2, 1, zt::misaligned(1));
                ASSERT_EQ((ac4 ? cmpc_ac4 : cmpc_c4)(a.ptr(), a.step(), k, d.ptr(), d.step(), {w, 2}, op), StatusOk);
                expect_mask(d, [&](int x, int y) {
                    for (int c = 0; c < n; ++c)
                        if (!ref_rel(op, i64(a.at(x, y, c)), i64(k[c]))) return false;
                    return true;
                }, what + " constant");
                ASSERT_EQ((ac4 ? cmp_ac4 : cmp_c4)(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {w, 2}, op), StatusOk);
                expect_mask(d, [&](int x, int y) {
                    for (int c = 0; c < n; ++c)
                        if (!ref_rel(op, i64(a.at(x, y, c)), i64(b.at(x, y, c)))) return false;
                    return true;
                }, what + " two images");
            }
        }
}

TEST(Compare, FourChannelIntegersEveryWidth) {
    four_channels_every_width<zot8u>("8u", zotiCompareC_8u_C4R, zotiCompareC_8u_AC4R, zotiCompare_8u_C4R, zotiCompare_8u_AC4R);
    four_channels_every_width<zot16u>("16u", zotiCompareC_16u_C4R, zotiCompareC_16u_AC4R, zotiCompare_16u_C4R, zotiCompare_16u_AC4R);
    four_channels_every_width<zot16s>("16s", zotiCompareC_16s_C4R, zotiCompareC_16s_AC4R, zotiCompare_16s_C4R, zotiCompare_16s_AC4R);
}

// One-channel 16s images: every relation on both sides of 512 KiB of traffic (5 bytes a pixel:
// 256x409 and 333x314 below it, 256x410 and 333x315 above), where whole steps change their
// registers; contiguous images (one row) and padded, misaligned rows (a tail every row).
TEST(Compare, SixteenBitSignedAcrossTheSecondLevelLimit) {
    auto rng = zt::seeded_rng("compare 16s sizes");
    const std::vector<zot16s> v = interesting<zot16s>();
    std::uniform_int_distribution<int> pick(0, 3), any(0, int(v.size()) - 1), bits(-32768, 32767);
    struct S { int w, h; bool contiguous; } const sizes[] = {{256, 409, true}, {256, 410, true}, {333, 314, false}, {333, 315, false}};
    for (const S& s : sizes) {
        zt::Layout la = zt::misaligned(2), lb, ld = zt::misaligned(1);
        if (s.contiguous) {
            for (zt::Layout* l : {&la, &lb, &ld}) l->left_guard = l->right_pad = 0;
        }
        zt::Image<zot16s> a(s.w, s.h, 1, la), b(s.w, s.h, 1, lb);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // A value near the ends or any bits; the other operand equal half the time.
                a.at(x, y) = pick(rng) < 2 ? v[any(rng)] : zot16s(bits(rng));
                b.at(x, y) = pick(rng) < 2 ? a.at(x, y) : pick(rng) < 2 ? v[any(rng)] : zot16s(bits(rng));
            }
        for (int op = 0; op < 5; ++op) {
            zt::Image<zot8u> d(s.w, s.h, 1, ld);
            ASSERT_EQ(zotiCompare_16s_C1R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {s.w, s.h}, op), StatusOk);
            expect_mask(d, [&](int x, int y) { return ref_rel(op, i64(a.at(x, y)), i64(b.at(x, y))); },
                        std::to_string(s.w) + "x" + std::to_string(s.h) + " op " + std::to_string(op));
        }
    }
}

// --- Equality within a tolerance ------------------------------------------------------------------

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

// (The name-driven test makes the checks in their order.) A step is not compared with the row.
TEST(Compare, StepBelowTheRowIsAccepted) {
    zot8u s[64] = {}, d[64];
    EXPECT_EQ(zotiCompare_8u_C1R(s, 64, s, 64, d, 1, {64, 1}, 2), StatusOk);
    EXPECT_EQ(d[0], 255);
}

}  // namespace
