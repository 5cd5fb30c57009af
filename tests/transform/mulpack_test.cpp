// Multiplication of packed spectra against a double-precision complex product at every position
// classified by the packed layout (real-only entries, complex values of the real columns, column
// pairs): every layout, out of place, in place and with the destination equal to either source,
// sizes around every parity and the vector blocks, alpha untouched, guard bytes intact; the
// worked examples; the checks in order with nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using R = StatusCode (*)(const zot32f*, int, const zot32f*, int, zot32f*, int, ImageSize);
using IR = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize);
struct Form {
    const char* name;
    int ch;
    bool ac4, conj;
    R r;
    IR ir;
};
const Form kForms[] = {
    {"MulPack C1", 1, false, false, zotiMulPack_32f_C1R, zotiMulPack_32f_C1IR},
    {"MulPack C3", 3, false, false, zotiMulPack_32f_C3R, zotiMulPack_32f_C3IR},
    {"MulPack C4", 4, false, false, zotiMulPack_32f_C4R, zotiMulPack_32f_C4IR},
    {"MulPack AC4", 4, true, false, zotiMulPack_32f_AC4R, zotiMulPack_32f_AC4IR},
    {"MulPackConj C1", 1, false, true, zotiMulPackConj_32f_C1R, zotiMulPackConj_32f_C1IR},
    {"MulPackConj C3", 3, false, true, zotiMulPackConj_32f_C3R, zotiMulPackConj_32f_C3IR},
    {"MulPackConj C4", 4, false, true, zotiMulPackConj_32f_C4R, zotiMulPackConj_32f_C4IR},
    {"MulPackConj AC4", 4, true, true, zotiMulPackConj_32f_AC4R, zotiMulPackConj_32f_AC4IR},
};

// Where the packed float (r, c) belongs: a real-only entry, or the real or imaginary part of a
// complex value whose parts lie at (rr, cr) and (ri, ci).
struct Slot {
    bool real_only;
    int rr, cr, ri, ci;
};
Slot classify(int W, int H, int r, int c) {
    const bool real_col = c == 0 || (W % 2 == 0 && c == W - 1);
    if (real_col) {
        if (r == 0 || (H % 2 == 0 && r == H - 1)) return {true, r, c, r, c};
        const int m = (r + 1) / 2;
        return {false, 2 * m - 1, c, 2 * m, c};
    }
    const int j = (c + 1) / 2;
    return {false, r, 2 * j - 1, r, 2 * j};
}

// The expected float at (r, c, k) of A op B, with op(a, b) = a b or a conj(b), and its bound.
struct Want {
    double v, bound;
};
Want expect(const zt::Image<zot32f>& a, const zt::Image<zot32f>& b, bool conj, int W, int H,
            int r, int c, int k) {
    const Slot s = classify(W, H, r, c);
    const double ar = a.at(s.cr, s.rr, k), br = b.at(s.cr, s.rr, k);
    const double e = std::ldexp(1.0, -22);
    if (s.real_only) return {ar * br, e * std::fabs(ar * br)};
    const double ai = a.at(s.ci, s.ri, k), bi = b.at(s.ci, s.ri, k);
    const double mag = std::fabs(ar * br) + std::fabs(ai * bi) + std::fabs(ar * bi) +
                       std::fabs(ai * br);
    const bool is_re = (r == s.rr && c == s.cr);
    const double re = conj ? ar * br + ai * bi : ar * br - ai * bi;
    const double im = conj ? ai * br - ar * bi : ar * bi + ai * br;
    return {is_re ? re : im, e * mag};
}

void check(const Form& f, const zt::Image<zot32f>& a, const zt::Image<zot32f>& b,
           const zt::Image<zot32f>& d, const std::vector<zot32f>& alpha_before,
           const std::string& what) {
    const int W = d.width(), H = d.height();
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            for (int k = 0; k < f.ch; ++k) {
                const float got = d.at(c, r, k);
                if (f.ac4 && k == 3) {
                    ASSERT_EQ(std::memcmp(&got, &alpha_before[std::size_t(r) * W + c], 4), 0)
                        << what << " alpha at " << r << "," << c;
                    continue;
                }
                const Want w = expect(a, b, f.conj, W, H, r, c, k);
                ASSERT_NEAR(got, w.v, w.bound + 1e-30)
                    << what << " " << W << "x" << H << " at row " << r << " col " << c << " ch "
                    << k;
            }
}

std::vector<zot32f> alphas(const zt::Image<zot32f>& im) {
    std::vector<zot32f> v;
    for (int r = 0; r < im.height(); ++r)
        for (int c = 0; c < im.width(); ++c) v.push_back(im.at(c, r, im.channels() - 1));
    return v;
}

TEST(MulPack, EveryFormAgainstTheComplexProductAtEveryPosition) {
    auto rng = zt::seeded_rng("mulpack");
    const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 23, 24};
    const int heights[] = {1, 2, 3, 4, 5};
    for (const Form& f : kForms)
        for (int W : widths)
            for (int H : heights) {
                const zt::Layout lay = zt::layouts(4)[(W + H) % 3];
                zt::Image<zot32f> a(W, H, f.ch, lay), b(W, H, f.ch, lay), d(W, H, f.ch, lay);
                a.fill_random(rng, -10, 10);
                b.fill_random(rng, -10, 10);
                d.fill_random(rng, -10, 10);
                const std::string what = f.name;
                // Out of place.
                auto al = alphas(d);
                ASSERT_EQ(f.r(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {W, H}), 0);
                check(f, a, b, d, al, what + " R");
                EXPECT_TRUE(a.guards_intact() && b.guards_intact() && d.guards_intact());
                // In place: SD <- SD x S (plain), conj(SD) x S = S x conj(SD) (conjugate).
                zt::Image<zot32f> sd(W, H, f.ch, lay), keep(W, H, f.ch, lay);
                sd.set_pixels(b.pixels());
                keep.set_pixels(b.pixels());
                al = alphas(sd);
                ASSERT_EQ(f.ir(a.ptr(), a.step(), sd.ptr(), sd.step(), {W, H}), 0);
                if (f.conj) check(f, a, keep, sd, al, what + " IR");
                else check(f, keep, a, sd, al, what + " IR");
                EXPECT_TRUE(sd.guards_intact());
                // Destination equal to the first, then the second source: S1 op S2 either way.
                zt::Image<zot32f> s1(W, H, f.ch, lay), s2(W, H, f.ch, lay);
                s1.set_pixels(a.pixels());
                al = alphas(s1);
                ASSERT_EQ(f.r(s1.ptr(), s1.step(), b.ptr(), b.step(), s1.ptr(), s1.step(), {W, H}),
                          0);
                check(f, a, b, s1, al, what + " dst=src1");
                s2.set_pixels(b.pixels());
                al = alphas(s2);
                ASSERT_EQ(f.r(a.ptr(), a.step(), s2.ptr(), s2.step(), s2.ptr(), s2.step(), {W, H}),
                          0);
                check(f, a, b, s2, al, what + " dst=src2");
            }
}

// Rows whose byte step is odd and images that start at odd addresses: the values of contiguous
// images, bit for bit.
TEST(MulPack, OddByteStepsGiveTheValuesOfContiguousImages) {
    auto rng = zt::seeded_rng("mulpack odd steps");
    std::uniform_real_distribution<float> d(-10, 10);
    for (const Form& f : kForms) {
        const int W = 7, H = 4, n = W * f.ch, step = 4 * n + 3;
        std::vector<float> a(n * H), b(n * H), want(n * H, 1.0f);
        for (float& v : a) v = d(rng);
        for (float& v : b) v = d(rng);
        ASSERT_EQ(f.r(a.data(), 4 * n, b.data(), 4 * n, want.data(), 4 * n, {W, H}), 0);
        std::vector<unsigned char> ba(step * H + 1), bb(step * H + 1), bd(step * H + 1);
        auto put = [&](std::vector<unsigned char>& dst, const std::vector<float>& src) {
            for (int y = 0; y < H; ++y) std::memcpy(&dst[1 + y * step], &src[y * n], 4 * n);
        };
        put(ba, a);
        put(bb, b);
        put(bd, std::vector<float>(n * H, 1.0f));
        auto fp = [](std::vector<unsigned char>& v) { return reinterpret_cast<float*>(&v[1]); };
        ASSERT_EQ(f.r(fp(ba), step, fp(bb), step, fp(bd), step, {W, H}), 0);
        for (int y = 0; y < H; ++y)
            ASSERT_EQ(std::memcmp(&bd[1 + y * step], &want[y * n], 4 * n), 0) << f.name << " row " << y;
        ASSERT_EQ(f.ir(fp(ba), step, fp(bb), step, {W, H}), 0);
        ASSERT_EQ(f.ir(a.data(), 4 * n, b.data(), 4 * n, {W, H}), 0);
        for (int y = 0; y < H; ++y)
            ASSERT_EQ(std::memcmp(&bb[1 + y * step], &b[y * n], 4 * n), 0) << f.name << " IR row " << y;
    }
}

TEST(MulPack, WorkedExamples) {
    // One complex position: W = 3, H = 1 holds a real entry at column 0 and a pair at 1, 2.
    float a[3] = {2, 1, 2}, b[3] = {3, 3, 4}, d[3];
    ASSERT_EQ(zotiMulPackConj_32f_C1R(a, 12, b, 12, d, 12, {3, 1}), 0);
    EXPECT_EQ(d[0], 6);
    EXPECT_EQ(d[1], 11);
    EXPECT_EQ(d[2], 2);
    float sd[3] = {3, 3, 4};
    zotiMulPackConj_32f_C1IR(a, 12, sd, 12, {3, 1});
    EXPECT_EQ(sd[1], 11);
    EXPECT_EQ(sd[2], 2);
    float sd2[3] = {2, 1, 2};
    zotiMulPackConj_32f_C1IR(b, 12, sd2, 12, {3, 1});
    EXPECT_EQ(sd2[1], 11);
    EXPECT_EQ(sd2[2], -2);
    float x[3] = {2, 1, 2};
    zotiMulPackConj_32f_C1R(x, 12, b, 12, x, 12, {3, 1});
    EXPECT_EQ(x[1], 11);
    EXPECT_EQ(x[2], 2);
    float y[3] = {3, 3, 4};
    zotiMulPackConj_32f_C1R(a, 12, y, 12, y, 12, {3, 1});
    EXPECT_EQ(y[1], 11);
    EXPECT_EQ(y[2], 2);
    zotiMulPack_32f_C1R(a, 12, b, 12, d, 12, {3, 1});
    EXPECT_EQ(d[0], 6);
    EXPECT_EQ(d[1], -5);
    EXPECT_EQ(d[2], 10);
}

TEST(MulPack, ChecksInOrderWriteNothing) {
    float a[16] = {}, b[16] = {}, d[16];
    for (float& v : d) v = 9;
    const ImageSize sz{2, 2}, zero{0, 2};
    const struct { const char* what; StatusCode got, want; } rows[] = {
        {"null src1", zotiMulPack_32f_C1R(nullptr, 8, b, 8, d, 8, sz), -8},
        {"null src2", zotiMulPack_32f_C1R(a, 8, nullptr, 8, d, 8, sz), -8},
        {"null dst", zotiMulPack_32f_C1R(a, 8, b, 8, nullptr, 8, sz), -8},
        {"null before step", zotiMulPack_32f_C1R(nullptr, 0, b, 8, d, 8, sz), -8},
        {"step 0", zotiMulPack_32f_C1R(a, 0, b, 8, d, 8, zero), -14},
        {"negative step", zotiMulPackConj_32f_C3R(a, 8, b, 8, d, -8, sz), -14},
        {"width 0", zotiMulPack_32f_C4R(a, 8, b, 8, d, 8, zero), -6},
        {"height -1", zotiMulPack_32f_AC4R(a, 8, b, 8, d, 8, {2, -1}), -6},
        {"IR null", zotiMulPack_32f_C1IR(nullptr, 8, d, 8, sz), -8},
        {"IR step", zotiMulPackConj_32f_C1IR(a, 8, d, 0, zero), -14},
        {"IR size", zotiMulPackConj_32f_AC4IR(a, 8, d, 8, zero), -6},
        // Forwarding: the destination equal to a source with the same step, the other null.
        {"dst=src1, src2 null", zotiMulPack_32f_C1R(d, 8, nullptr, 8, d, 8, sz), -8},
        {"dst=src2, src1 null", zotiMulPackConj_32f_C1R(nullptr, 8, d, 8, d, 8, sz), -8},
        {"both null forwarded", zotiMulPack_32f_C1R(nullptr, 8, b, 8, nullptr, 8, sz), -8},
        {"dst=src1 bad step", zotiMulPackConj_32f_C1R(d, 8, b, 0, d, 8, sz), -14},
        {"dst=src2 size", zotiMulPack_32f_C3R(a, 8, d, 8, d, 8, zero), -6},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    for (float v : d) EXPECT_EQ(v, 9);
}

}  // namespace
