// Packed real spectra: the layout against the double-precision spectrum of real images (pack it
// by the layout's placement rule, expand it, get every F(u, v) back), the expansion bit for bit
// against the reading rule with its signed zeros, packing as the inverse of the expansion for one
// and three channels; magnitude and phase of packed spectra against double references and their
// signed-zero rules; magnitude, phase and polar conversion of complex images; the work buffer's
// bytes; the size query; the checks in order with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "support/forced_cache.h"
#include "support/fpregs.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using cd = std::complex<double>;
const double kPi = std::acos(-1.0);

std::uint32_t bits_of(float a) { std::uint32_t b; std::memcpy(&b, &a, 4); return b; }
bool same_bits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

// The reading rule: F(u, v) of channel k from the packed image P, as (re, im) floats.
struct Z {
    float re, im;
};
Z read(const zt::Image<zot32f>& P, int u, int v, int k = 0) {
    const int W = P.width(), H = P.height();
    auto p = [&](int r, int c) { return P.at(c, r, k); };
    if (v == 0 || (W % 2 == 0 && v == W / 2)) {
        const int c = v == 0 ? 0 : W - 1;
        if (u == 0) return {p(0, c), 0.0f};
        if (H % 2 == 0 && u == H / 2) return {p(H - 1, c), 0.0f};
        if (u <= (H - 1) / 2) return {p(2 * u - 1, c), p(2 * u, c)};
        const int m = H - u;
        return {p(2 * m - 1, c), -p(2 * m, c)};
    }
    if (v <= (W - 1) / 2) return {p(u, 2 * v - 1), p(u, 2 * v)};
    const int vm = W - v, um = (H - u) % H;
    return {p(um, 2 * vm - 1), -p(um, 2 * vm)};
}

// The spectrum of a real image in double, F(u, v) = sum f(y, x) exp(-2 pi i (u y / H + v x / W)).
std::vector<cd> dft(const std::vector<double>& f, int W, int H) {
    std::vector<cd> F(std::size_t(W) * H);
    for (int u = 0; u < H; ++u)
        for (int v = 0; v < W; ++v) {
            cd s = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    s += f[std::size_t(y) * W + x] *
                         std::polar(1.0, -2 * kPi * (double(u) * y / H + double(v) * x / W));
            F[std::size_t(u) * W + v] = s;
        }
    return F;
}

// Places a spectrum in the packed layout by the placement rule: real columns hold the Pack layout
// of their column, complex column pairs Re/Im of F(r, j) in every row.
void place(const std::vector<cd>& F, int W, int H, zt::Image<zot32f>& P) {
    auto at = [&](int u, int v) { return F[std::size_t(u) * W + v]; };
    for (int c = 0; c < W; ++c) {
        const bool real_col = c == 0 || (W % 2 == 0 && c == W - 1);
        for (int r = 0; r < H; ++r) {
            double val;
            if (real_col) {
                const int v = c == 0 ? 0 : W / 2;
                if (r == 0) val = at(0, v).real();
                else if (H % 2 == 0 && r == H - 1) val = at(H / 2, v).real();
                else val = r % 2 ? at((r + 1) / 2, v).real() : at(r / 2, v).imag();
            } else {
                const int j = (c + 1) / 2;
                val = c % 2 ? at(r, j).real() : at(r, j).imag();
            }
            P.at(c, r) = float(val);
        }
    }
}

const int kSides[] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(PackedSpectrum, ExpansionOfThePackedSpectrumOfARealImageIsItsSpectrum) {
    auto rng = zt::seeded_rng("packed layout");
    std::uniform_real_distribution<double> d(-1, 1);
    for (int W : kSides)
        for (int H : kSides) {
            std::vector<double> f(std::size_t(W) * H);
            for (double& x : f) x = d(rng);
            const auto F = dft(f, W, H);
            zt::Image<zot32f> P(W, H);
            place(F, W, H, P);
            zt::Image<Complex32fc> E(W, H);
            ASSERT_EQ(zotiPackToCplxExtend_32f32fc_C1R(P.ptr(), {W, H}, P.step(), E.ptr(), E.step()),
                      0);
            for (int u = 0; u < H; ++u)
                for (int v = 0; v < W; ++v) {
                    const cd want = F[std::size_t(u) * W + v];
                    const Complex32fc got = E.at(v, u);
                    ASSERT_NEAR(got.re, want.real(), 1e-5 * W * H) << W << "x" << H << " " << u << "," << v;
                    ASSERT_NEAR(got.im, want.imag(), 1e-5 * W * H) << W << "x" << H << " " << u << "," << v;
                }
        }
}

TEST(PackedSpectrum, ExpansionFollowsTheReadingRuleBitForBitAndPackingUndoesIt) {
    auto rng = zt::seeded_rng("packed extension");
    const int sides[] = {1, 2, 3, 4, 5, 6, 7, 16, 17};
    for (int W : sides)
        for (int H : sides) {
            const zt::Layout lay = zt::layouts(4)[(W * 3 + H) % 3];
            zt::Image<zot32f> P(W, H, 1, lay), back(W, H, 1, lay);
            P.fill_random(rng, -5, 5);
            P.at(0, 0) = -0.0f;  // signed zeros: a stored +0 shows -0 at its mirror
            if (W > 2) P.at(2, 0) = 0.0f;
            zt::Image<Complex32fc> E(W, H, 1, lay);
            ASSERT_EQ(zotiPackToCplxExtend_32f32fc_C1R(P.ptr(), {W, H}, P.step(), E.ptr(), E.step()),
                      0);
            for (int u = 0; u < H; ++u)
                for (int v = 0; v < W; ++v) {
                    const Z want = read(P, u, v);
                    const Complex32fc got = E.at(v, u);
                    ASSERT_TRUE(same_bits(got.re, want.re) && same_bits(got.im, want.im))
                        << W << "x" << H << " at " << u << "," << v << ": " << got.re << ","
                        << got.im << " want " << want.re << "," << want.im;
                }
            EXPECT_TRUE(E.guards_intact());
            ASSERT_EQ(zotiCplxExtendToPack_32fc32f_C1R(E.ptr(), E.step(), {W, H}, back.ptr(),
                                                       back.step()), 0);
            for (int r = 0; r < H; ++r)
                for (int c = 0; c < W; ++c) ASSERT_TRUE(same_bits(back.at(c, r), P.at(c, r)));
            EXPECT_TRUE(back.guards_intact());

            // Three channels: each an independent spectrum, packed from its stored half alone.
            zt::Image<zot32f> P3(W, H, 3, lay), back3(W, H, 3, lay);
            P3.fill_random(rng, -5, 5);
            zt::Image<Complex32fc> E3(W, H, 3, lay);
            for (int u = 0; u < H; ++u)
                for (int v = 0; v < W; ++v)
                    for (int k = 0; k < 3; ++k) {
                        const Z z = read(P3, u, v, k);
                        E3.at(v, u, k) = {z.re, z.im};
                    }
            ASSERT_EQ(zotiCplxExtendToPack_32fc32f_C3R(E3.ptr(), E3.step(), {W, H}, back3.ptr(),
                                                       back3.step()), 0);
            for (int r = 0; r < H; ++r)
                for (int c = 0; c < W; ++c)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_TRUE(same_bits(back3.at(c, r, k), P3.at(c, r, k)));
            EXPECT_TRUE(back3.guards_intact());
        }
}

TEST(PackedSpectrum, OddByteStepsGiveTheValuesOfContiguousImages) {
    auto rng = zt::seeded_rng("packed odd steps");
    std::uniform_real_distribution<float> d(-10, 10);
    const int W = 6, H = 5, ps = 4 * W + 1, es = 8 * W + 3;
    std::vector<float> P(W * H);
    for (float& v : P) v = d(rng);
    std::vector<Complex32fc> E(W * H);
    ASSERT_EQ(zotiPackToCplxExtend_32f32fc_C1R(P.data(), {W, H}, 4 * W, E.data(), 8 * W), 0);
    std::vector<unsigned char> bp(ps * H + 1), be(es * H + 1), back(ps * H + 1);
    for (int y = 0; y < H; ++y) std::memcpy(&bp[1 + y * ps], &P[y * W], 4 * W);
    auto* pp = reinterpret_cast<float*>(&bp[1]);
    auto* pe = reinterpret_cast<Complex32fc*>(&be[1]);
    ASSERT_EQ(zotiPackToCplxExtend_32f32fc_C1R(pp, {W, H}, ps, pe, es), 0);
    for (int y = 0; y < H; ++y) ASSERT_EQ(std::memcmp(&be[1 + y * es], &E[y * W], 8 * W), 0);
    ASSERT_EQ(zotiCplxExtendToPack_32fc32f_C1R(pe, es, {W, H}, reinterpret_cast<float*>(&back[1]), ps), 0);
    for (int y = 0; y < H; ++y) ASSERT_EQ(std::memcmp(&back[1 + y * ps], &P[y * W], 4 * W), 0);
    std::vector<zot8u> buf(8 * W + 64);
    std::vector<float> mag(W * H);
    std::vector<unsigned char> bm(ps * H + 1);
    ASSERT_EQ(zotiMagnitudePack_32f_C1R(P.data(), 4 * W, mag.data(), 4 * W, {W, H}, buf.data()), 0);
    ASSERT_EQ(zotiMagnitudePack_32f_C1R(pp, ps, reinterpret_cast<float*>(&bm[1]), ps, {W, H},
                                        buf.data() + 1), 0);
    for (int y = 0; y < H; ++y) ASSERT_EQ(std::memcmp(&bm[1 + y * ps], &mag[y * W], 4 * W), 0);
}

// Wide rows (several vectors of pairs and every tail length), odd and even widths and heights,
// at odd byte steps from odd addresses: the expansion is the reading rule bit for bit, packing
// gives back the packed bytes, and the magnitude and phase of the packed spectrum are, bit for
// bit, those of its expansion as a complex image. Bytes beyond each row stay untouched.
TEST(PackedSpectrum, WideRowsAtOddByteStepsMatchTheRuleAndTheExpandedSpectrum) {
    auto rng = zt::seeded_rng("packed wide rows");
    std::uniform_real_distribution<float> d(-10, 10);
    const unsigned char kFill = 0xA5;
    for (int W : {1, 2, 3, 4, 15, 16, 17, 18, 19, 32, 33, 34, 35, 50, 51})
        for (int H : {1, 2, 3, 4, 7}) {
            zt::Image<zot32f> P(W, H);
            P.fill_random(rng, -10, 10);
            P.at(0, 0) = -0.0f;
            if (W > 4) P.at(4, H - 1) = 0.0f;  // a stored +0 imaginary part, -0 at its mirror
            const int ps = 4 * W + 3, es = 8 * W + 5;
            std::vector<unsigned char> bp(std::size_t(ps) * H + 1), be(std::size_t(es) * H + 1, kFill),
                back(std::size_t(ps) * H + 1, kFill), bm(std::size_t(ps) * H + 1, kFill),
                bph(std::size_t(ps) * H + 1, kFill);
            for (int y = 0; y < H; ++y) std::memcpy(&bp[1 + std::size_t(y) * ps], P.row(y), 4 * W);
            auto* pp = reinterpret_cast<float*>(&bp[1]);
            ASSERT_EQ(zotiPackToCplxExtend_32f32fc_C1R(pp, {W, H}, ps,
                                                       reinterpret_cast<Complex32fc*>(&be[1]), es), 0);
            std::vector<Complex32fc> E(std::size_t(W) * H);
            for (int u = 0; u < H; ++u)
                for (int v = 0; v < W; ++v) {
                    const Z want = read(P, u, v);
                    Complex32fc got;
                    std::memcpy(&got, &be[1 + std::size_t(u) * es + 8 * v], 8);
                    ASSERT_TRUE(same_bits(got.re, want.re) && same_bits(got.im, want.im))
                        << W << "x" << H << " at " << u << "," << v;
                    E[std::size_t(u) * W + v] = {want.re, want.im};
                }
            ASSERT_EQ(zotiCplxExtendToPack_32fc32f_C1R(reinterpret_cast<Complex32fc*>(&be[1]), es, {W, H},
                                                       reinterpret_cast<float*>(&back[1]), ps), 0);
            std::vector<float> mag(std::size_t(W) * H), ph(std::size_t(W) * H);
            ASSERT_EQ(zotiMagnitude_32fc32f_C1R(E.data(), 8 * W, mag.data(), 4 * W, {W, H}), 0);
            ASSERT_EQ(zotiPhase_32fc32f_C1R(E.data(), 8 * W, ph.data(), 4 * W, {W, H}), 0);
            std::vector<zot8u> buf(8 * W + 64 + 1);
            ASSERT_EQ(zotiMagnitudePack_32f_C1R(pp, ps, reinterpret_cast<float*>(&bm[1]), ps, {W, H},
                                                buf.data() + 1), 0);
            ASSERT_EQ(zotiPhasePack_32f_C1R(pp, ps, reinterpret_cast<float*>(&bph[1]), ps, {W, H},
                                            buf.data() + 1), 0);
            for (int y = 0; y < H; ++y) {
                const std::size_t o = 1 + std::size_t(y) * ps;
                ASSERT_EQ(std::memcmp(&back[o], P.row(y), 4 * W), 0) << W << "x" << H << " row " << y;
                ASSERT_EQ(std::memcmp(&bm[o], &mag[std::size_t(y) * W], 4 * W), 0) << W << "x" << H << " row " << y;
                ASSERT_EQ(std::memcmp(&bph[o], &ph[std::size_t(y) * W], 4 * W), 0) << W << "x" << H << " row " << y;
                // The bytes between rows and after the last are not written.
                for (const auto* b : {&back, &bm, &bph})
                    for (std::size_t i = o + 4 * W; i < std::min(o + std::size_t(ps), b->size()); ++i)
                        ASSERT_EQ((*b)[i], kFill) << W << "x" << H << " row " << y;
                for (std::size_t i = 1 + std::size_t(y) * es + 8 * W;
                     i < std::min(1 + std::size_t(y + 1) * es, be.size()); ++i)
                    ASSERT_EQ(be[i], kFill) << W << "x" << H << " row " << y;
            }
            ASSERT_EQ(be[0], kFill);
            ASSERT_EQ(back[0], kFill);
        }
}

TEST(PackedSpectrum, WorkedPositions) {
    zt::Image<zot32f> P(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) P.at(c, r) = float(10 * r + c + 1);
    zt::Image<Complex32fc> E(4, 4);
    zotiPackToCplxExtend_32f32fc_C1R(P.ptr(), {4, 4}, P.step(), E.ptr(), E.step());
    const struct { int u, v; float re, im; } want[] = {
        {1, 2, P.at(3, 1), P.at(3, 2)},  {2, 2, P.at(3, 3), 0.0f},   {3, 2, P.at(3, 1), -P.at(3, 2)},
        {1, 3, P.at(1, 3), -P.at(2, 3)}, {2, 0, P.at(0, 3), 0.0f},   {0, 0, P.at(0, 0), 0.0f},
    };
    for (const auto& w : want) {
        EXPECT_EQ(E.at(w.v, w.u).re, w.re) << w.u << "," << w.v;
        EXPECT_EQ(E.at(w.v, w.u).im, w.im) << w.u << "," << w.v;
    }
}

// --- Magnitude and phase of packed spectra ---------------------------------------------------

using PackFn = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize, zot8u*);

TEST(PackedSpectrum, MagnitudeAndPhaseOfEveryElementOfTheFullSpectrum) {
    auto rng = zt::seeded_rng("packed polar");
    const int sides[] = {1, 2, 3, 4, 5, 8, 9, 33};
    for (int ch : {1, 3})
        for (int W : sides)
            for (int H : sides) {
                zt::Image<zot32f> P(W, H, ch), mag(W, H, ch), ph(W, H, ch);
                P.fill_random(rng, -4, 4);
                P.at(0, 0) = -0.0f;
                int size = 0;
                ASSERT_EQ(zotiMagnitudePackGetBufferSize_32f(ch, {W, H}, &size), 0);
                ASSERT_EQ(size, 8 * W * ch + 64);
                std::vector<zot8u> buf(size);
                PackFn m = ch == 1 ? zotiMagnitudePack_32f_C1R : zotiMagnitudePack_32f_C3R;
                PackFn p = ch == 1 ? zotiPhasePack_32f_C1R : zotiPhasePack_32f_C3R;
                ASSERT_EQ(m(P.ptr(), P.step(), mag.ptr(), mag.step(), {W, H}, buf.data()), 0);
                ASSERT_EQ(p(P.ptr(), P.step(), ph.ptr(), ph.step(), {W, H}, buf.data()), 0);
                for (int u = 0; u < H; ++u)
                    for (int v = 0; v < W; ++v)
                        for (int k = 0; k < ch; ++k) {
                            const Z z = read(P, u, v, k);
                            const double wm = std::hypot(double(z.re), double(z.im));
                            const double wp = std::atan2(double(z.im), double(z.re));
                            ASSERT_NEAR(mag.at(v, u, k), wm, 4 * std::ldexp(wm, -24));
                            ASSERT_NEAR(ph.at(v, u, k), wp, std::ldexp(std::fabs(wp), -20) + 1e-30)
                                << W << "x" << H << " at " << u << "," << v << " ch " << k;
                        }
                EXPECT_TRUE(mag.guards_intact() && ph.guards_intact());
            }
}

// Spectra of one and three channels holding signed zeros, NaNs of either sign (alone, in both
// parts, quiet and signalling), infinities, subnormal, tiny and huge parts: the magnitude and
// phase of the packed spectrum are, bit for bit, those of its expansion by the reading rule as a
// complex image (where the mirrored half holds each conjugate as it stands), and packing the
// expansion gives back the packed bits.
TEST(PackedSpectrum, SpecialValuesGiveTheBitsOfTheExpandedSpectrum) {
    auto rng = zt::seeded_rng("packed specials");
    const std::uint32_t specials[] = {0x00000000, 0x80000000, 0x7FC00000, 0xFFC00000, 0x7FC12345, 0xFFA00001,
                                      0x7F800000, 0xFF800000, 0x00000001, 0x80400000, 0x00800000, 0x1E3CE508,
                                      0x60AD78EC, 0x7F7FFFFF, 0xFF7FFFFF, 0x20000000, 0x5F000000, 0x3F800000};
    std::uniform_int_distribution<int> pick(0, 2 * int(std::size(specials)) - 1);
    std::vector<std::pair<int, int>> shapes;
    for (int W : {1, 2, 3, 4, 5, 17, 18, 33, 34, 37, 44, 49, 50})
        for (int H : {1, 2, 3, 4, 5, 6}) shapes.push_back({W, H});
    // Real columns of more than 64 pairs.
    for (auto wh : {std::pair<int, int>{2, 150}, {3, 131}, {18, 200}}) shapes.push_back(wh);
    // One channel of 2^20 pixels or more: the mirror rows are stored past the caches, each from
    // its first 64-byte boundary (row 0 of the mirror part starts 513 elements into its row).
    const std::pair<int, int> far_shape{1025, 1024};
    shapes.push_back(far_shape);
    using Polar = StatusCode (*)(const Complex32fc*, int, zot32f*, int, ImageSize);
    for (int ch : {1, 3})
        for (const auto& [W, H] : shapes) {
            if (ch == 3 && std::pair<int, int>{W, H} == far_shape) continue;
            zt::Image<zot32f> P(W, H, ch), m(W, H, ch), p(W, H, ch), back(W, H, ch);
            P.fill_random(rng, -3, 3);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    for (int k = 0; k < ch; ++k) {
                        const int i = pick(rng);
                        if (i < int(std::size(specials))) std::memcpy(&P.at(x, y, k), &specials[i], 4);
                    }
            zt::Image<Complex32fc> E(W, H, ch);
            for (int u = 0; u < H; ++u)
                for (int v = 0; v < W; ++v)
                    for (int k = 0; k < ch; ++k) {
                        const Z z = read(P, u, v, k);
                        E.at(v, u, k) = {z.re, z.im};
                    }
            zt::Image<zot32f> wm(W, H, ch), wp(W, H, ch);
            const Polar mag = ch == 1 ? zotiMagnitude_32fc32f_C1R : zotiMagnitude_32fc32f_C3R;
            const Polar pha = ch == 1 ? zotiPhase_32fc32f_C1R : zotiPhase_32fc32f_C3R;
            ASSERT_EQ(mag(E.ptr(), E.step(), wm.ptr(), wm.step(), {W, H}), 0);
            ASSERT_EQ(pha(E.ptr(), E.step(), wp.ptr(), wp.step(), {W, H}), 0);
            std::vector<zot8u> buf(8 * W * ch + 64);
            const PackFn pm = ch == 1 ? zotiMagnitudePack_32f_C1R : zotiMagnitudePack_32f_C3R;
            const PackFn pp = ch == 1 ? zotiPhasePack_32f_C1R : zotiPhasePack_32f_C3R;
            ASSERT_EQ(pm(P.ptr(), P.step(), m.ptr(), m.step(), {W, H}, buf.data()), 0);
            ASSERT_EQ(pp(P.ptr(), P.step(), p.ptr(), p.step(), {W, H}, buf.data()), 0);
            const auto to_pack = ch == 1 ? zotiCplxExtendToPack_32fc32f_C1R : zotiCplxExtendToPack_32fc32f_C3R;
            ASSERT_EQ(to_pack(E.ptr(), E.step(), {W, H}, back.ptr(), back.step()), 0);
            for (int u = 0; u < H; ++u)
                for (int v = 0; v < W; ++v)
                    for (int k = 0; k < ch; ++k) {
                        const auto where = [&] {
                            std::ostringstream o;
                            o << ch << " channels " << W << "x" << H << " at " << u << "," << v << "," << k
                              << std::hex << ": F = " << bits_of(E.at(v, u, k).re) << ", "
                              << bits_of(E.at(v, u, k).im);
                            return o.str();
                        };
                        ASSERT_EQ(bits_of(m.at(v, u, k)), bits_of(wm.at(v, u, k))) << where();
                        ASSERT_EQ(bits_of(p.at(v, u, k)), bits_of(wp.at(v, u, k))) << where();
                        ASSERT_EQ(bits_of(back.at(v, u, k)), bits_of(P.at(v, u, k))) << where();
                    }
            EXPECT_TRUE(m.guards_intact() && p.guards_intact() && back.guards_intact());
        }
}

TEST(PackedSpectrum, PhaseSignedZerosAndTheWorkedRows) {
    const float pi = float(kPi);
    std::vector<zot8u> buf(1024);
    {
        // W = 2, H = 2: four real-only entries.
        float P[4] = {1, -1, -2, 3}, m[4], p[4];
        zotiMagnitudePack_32f_C1R(P, 8, m, 8, {2, 2}, buf.data());
        zotiPhasePack_32f_C1R(P, 8, p, 8, {2, 2}, buf.data());
        const float wm[4] = {1, 1, 2, 3}, wp[4] = {0, pi, pi, 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m[i], wm[i]);
            EXPECT_EQ(p[i], wp[i]) << i;
        }
    }
    {
        // W = 4, H = 1: the pair (-1, +0) has phase pi, its mirror -pi.
        float P[4] = {1, -1, 0.0f, 5}, m[4], p[4];
        zotiMagnitudePack_32f_C1R(P, 16, m, 16, {4, 1}, buf.data());
        zotiPhasePack_32f_C1R(P, 16, p, 16, {4, 1}, buf.data());
        const float wm[4] = {1, 1, 5, 1}, wp[4] = {0, pi, 0, -pi};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m[i], wm[i]);
            EXPECT_EQ(p[i], wp[i]) << i;
        }
    }
    {
        // W = H = 1: pi for -2, 0 for +0 and for -0's magnitude.
        float P = -2, r;
        zotiPhasePack_32f_C1R(&P, 4, &r, 4, {1, 1}, buf.data());
        EXPECT_EQ(r, pi);
        P = -0.0f;
        zotiMagnitudePack_32f_C1R(&P, 4, &r, 4, {1, 1}, buf.data());
        EXPECT_TRUE(same_bits(r, 0.0f));
    }
}

TEST(PackedSpectrum, WorkRowUsesOnlyTheBytesFromTheFirst64ByteBoundary) {
    const int W = 7;
    for (int ch : {1, 3}) {
        int size;
        zotiPhasePackGetBufferSize_32f(ch, {W, 3}, &size);
        std::vector<zot8u> raw(size + 128, 0xA5);
        zot8u* base = raw.data() + ((-reinterpret_cast<std::uintptr_t>(raw.data())) & 63) + 1;
        zt::Image<zot32f> P(W, 3, ch), d(W, 3, ch);
        P.fill(1.5f);
        PackFn f = ch == 1 ? zotiPhasePack_32f_C1R : zotiPhasePack_32f_C3R;
        ASSERT_EQ(f(P.ptr(), P.step(), d.ptr(), d.step(), {W, 3}, base), 0);
        const std::ptrdiff_t lo = base - raw.data() + 63, hi = lo + 8 * W * ch;
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(raw.size()); ++i)
            if (i < lo || i >= hi) ASSERT_EQ(raw[i], 0xA5) << "byte " << i - (base - raw.data());
        ASSERT_LE(hi - (base - raw.data()), size);
    }
}

TEST(PackedSpectrum, SizeQueryAndChecksInOrder) {
    int size = -1;
    EXPECT_EQ(zotiMagnitudePackGetBufferSize_32f(1, {10, 0}, &size), 0);
    EXPECT_EQ(size, 144);
    EXPECT_EQ(zotiPhasePackGetBufferSize_32f(3, {10, -5}, &size), 0);
    EXPECT_EQ(size, 304);
    size = -1;
    const struct { const char* what; StatusCode got, want; } q[] = {
        {"null", zotiMagnitudePackGetBufferSize_32f(4, {0, 1}, nullptr), -8},
        {"width", zotiMagnitudePackGetBufferSize_32f(4, {0, 1}, &size), -6},
        {"channels", zotiPhasePackGetBufferSize_32f(4, {1, 1}, &size), -53},
        {"overflow", zotiPhasePackGetBufferSize_32f(3, {0x7FFFFFFF / 24 + 1, 1}, &size), -232},
    };
    for (const auto& r : q) EXPECT_EQ(r.got, r.want) << r.what;
    EXPECT_EQ(size, -1);

    float s[16] = {}, d[16];
    Complex32fc c[16] = {}, cd_[16];
    for (float& v : d) v = 7;
    for (auto& v : cd_) v = {7, 7};
    zot8u buf[256];
    const struct { const char* what; StatusCode got, want; } rows[] = {
        {"pack null buffer", zotiMagnitudePack_32f_C1R(s, 8, d, 8, {0, 0}, nullptr), -8},
        {"pack size before step", zotiPhasePack_32f_C3R(s, 0, d, 8, {0, 1}, buf), -6},
        {"pack step", zotiPhasePack_32f_C1R(s, 8, d, 0, {2, 2}, buf), -14},
        {"extend null", zotiPackToCplxExtend_32f32fc_C1R(nullptr, {0, 0}, 0, cd_, 8), -8},
        {"extend size", zotiPackToCplxExtend_32f32fc_C1R(s, {2, 0}, 0, cd_, 8), -6},
        {"extend step", zotiPackToCplxExtend_32f32fc_C1R(s, {2, 2}, 8, cd_, -16), -14},
        {"pack3 null", zotiCplxExtendToPack_32fc32f_C3R(c, 8, {2, 2}, nullptr, 8), -8},
        {"pack1 size", zotiCplxExtendToPack_32fc32f_C1R(c, 0, {-1, 2}, d, 8), -6},
        {"pack1 step", zotiCplxExtendToPack_32fc32f_C1R(c, 0, {2, 2}, d, 8), -14},
        {"magnitude null", zotiMagnitude_32fc32f_C1R(nullptr, 8, d, 8, {0, 0}), -8},
        {"magnitude size", zotiMagnitude_32fc32f_C3R(c, 0, d, 8, {0, 1}), -6},
        {"phase step", zotiPhase_32fc32f_C1R(c, 16, d, 0, {2, 2}), -14},
        {"polar null", zotiPolarToCart_32fc_C1R(s, nullptr, 8, {2, 2}, cd_, 16), -8},
        {"polar size", zotiPolarToCart_32fc_C3R(s, s, 0, {2, 0}, cd_, 16), -6},
        {"polar step", zotiPolarToCart_32fc_C1R(s, s, 8, {2, 2}, cd_, 0), -14},
        {"C3 row beyond 31 bits", zotiMagnitude_32fc32f_C3R(c, 8, d, 8, {0x2AAAAAAB, 1}), -232},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    for (float v : d) EXPECT_EQ(v, 7);
    for (auto v : cd_) EXPECT_TRUE(v.re == 7 && v.im == 7);
}

// --- Complex images ----------------------------------------------------------------------------

TEST(ComplexImages, MagnitudePhaseAndPolarAgainstDouble) {
    auto rng = zt::seeded_rng("complex polar");
    for (int ch : {1, 3}) {
        std::vector<std::pair<int, int>> shapes;
        for (int W : {1, 5, 16, 17, 40})
            for (int H : {1, 3}) shapes.push_back({W, H});
        // 2^17 complex elements or more: the magnitudes are stored past the caches, row by row.
        shapes.push_back(ch == 1 ? std::pair<int, int>{1031, 131} : std::pair<int, int>{347, 127});
        for (const auto& [W, H] : shapes) {
            const zt::Layout lay = zt::layouts(4)[W % 3];
            zt::Image<Complex32fc> s(W, H, ch, lay), back(W, H, ch, lay);
            zt::Image<zot32f> m(W, H, ch, lay), p(W, H, ch, lay);

            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W * ch; ++x) {
                    std::uniform_real_distribution<float> d(-100, 100);
                    s.row(y)[x] = {d(rng), d(rng)};
                }
            auto mag = ch == 1 ? zotiMagnitude_32fc32f_C1R : zotiMagnitude_32fc32f_C3R;
            auto pha = ch == 1 ? zotiPhase_32fc32f_C1R : zotiPhase_32fc32f_C3R;
            ASSERT_EQ(mag(s.ptr(), s.step(), m.ptr(), m.step(), {W, H}), 0);
            ASSERT_EQ(pha(s.ptr(), s.step(), p.ptr(), p.step(), {W, H}), 0);
            // The two sources of the polar conversion share one step: m and p have the same.
            auto pol = ch == 1 ? zotiPolarToCart_32fc_C1R : zotiPolarToCart_32fc_C3R;
            ASSERT_EQ(m.step(), p.step());
            ASSERT_EQ(pol(m.ptr(), p.ptr(), m.step(), {W, H}, back.ptr(), back.step()), 0);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W * ch; ++x) {
                    const Complex32fc z = s.row(y)[x];
                    const double wm = std::hypot(double(z.re), double(z.im));
                    const double wp = std::atan2(double(z.im), double(z.re));
                    ASSERT_NEAR(m.row(y)[x], wm, 4 * std::ldexp(wm, -24));
                    ASSERT_NEAR(p.row(y)[x], wp, std::ldexp(std::fabs(wp), -20) + 1e-30);
                    const double mm = m.row(y)[x], pp = p.row(y)[x];
                    ASSERT_NEAR(back.row(y)[x].re, mm * std::cos(pp), std::ldexp(mm, -19));
                    ASSERT_NEAR(back.row(y)[x].im, mm * std::sin(pp), std::ldexp(mm, -19));
                }
            EXPECT_TRUE(m.guards_intact() && p.guards_intact() && back.guards_intact());
        }
    }
}

// Phases stored past the caches: an image whose traffic (8 bytes read and 4 written an element)
// reaches half the largest cache writes its rows with non-temporal stores after a masked head
// that brings each row to a 64-byte boundary. With the cache reported as 1 MiB, a 1031x131 image
// (1.6 MB) takes that path, as do images 1000 .. 1031 wide of 44 rows (0.5 MB); reported as
// 1 GiB, the ordinary one. Padded rows (72 bytes of guard and pad a row) start 8 bytes further
// along a line each row and rows shifted 4 bytes the other floats of a line, so every head
// length meets every tail length; rows shifted 2 bytes never stream. Both runs
// give atan2(im, re) of double within 2^-20 of its size, the same bits, the same flags (the
// invalid operation of a signalling NaN imaginary part in one element, the precision flag of
// the inexact angles, no other), and leave every guard byte as it was.
TEST(ComplexImages, PhasesStoredPastTheCachesAtEveryRowPlace) {
    auto rng = zt::seeded_rng("phase past the caches");
    std::uniform_real_distribution<float> d(-100, 100);
    float snan;
    const std::uint32_t snan_bits = 0x7F800123u;
    std::memcpy(&snan, &snan_bits, 4);
    struct Case {
        int W, H;
        zt::Layout lay;
    };
    std::vector<Case> cases = {{1031, 131, zt::Layout{}}, {257, 530, zt::Layout{}}, {1031, 131, zt::misaligned(2)},
                               {4096, 33, zt::layouts(0)[2]}};
    // Widths 1000 .. 1031 on rows of both float parities: every head with every tail of 0 .. 31.
    for (int W = 1000; W < 1032; ++W)
        for (const zt::Layout& lay : {zt::Layout{}, zt::misaligned(4)}) cases.push_back({W, 44, lay});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " misaligned " << c.lay.misalign);
        zt::Image<Complex32fc> s(c.W, c.H, 1, c.lay);
        zt::Image<zot32f> far(c.W, c.H, 1, c.lay), near(c.W, c.H, 1, c.lay);
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) s.row(y)[x] = {d(rng), d(rng)};
        s.row(c.H / 2)[c.W / 3].im = snan;
        std::uint32_t flags[2];
        for (int k = 0; k < 2; ++k) {
            zt::ForcedCache cache(k ? 1 << 30 : 1 << 20);
            zt::Image<zot32f>& out = k ? near : far;
            zt::CallerMxcsr scope(0x1F80);
            ASSERT_EQ(zotiPhase_32fc32f_C1R(s.ptr(), s.step(), out.ptr(), out.step(), {c.W, c.H}), 0);
            flags[k] = zt::raw_mxcsr() & 0x3F;
        }
        EXPECT_EQ(flags[0], 0x21u);
        EXPECT_EQ(flags[1], 0x21u);
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                const Complex32fc z = s.row(y)[x];
                const float a = far.row(y)[x];
                ASSERT_EQ(std::memcmp(&a, &near.row(y)[x], 4), 0) << "at " << x << ", " << y;
                if (std::isnan(z.im)) continue;
                const double w = std::atan2(double(z.im), double(z.re));
                ASSERT_NEAR(a, w, std::ldexp(std::fabs(w), -20) + 1e-30) << "at " << x << ", " << y;
            }
        EXPECT_TRUE(s.guards_intact() && far.guards_intact() && near.guards_intact());
    }
}

// One pair outside the ordinary range of magnitudes (a zero part, an infinite one, parts of
// 2^70 and 2^-70) at every place of rows of 32, 33, 64 and 95 ordinary pairs: the rows run in
// groups of 32 pairs, and a group with such a pair takes another path than the others. Every
// element is within 2^-20 of atan2(im, re) in double (its angle rule: atan2(0, 5) = 0,
// atan2(5, 0) = atan2(inf, 1) = pi / 2, atan2(2^-70, -2^70) = pi less 2^-140, atan2(2^70, 2^-70)
// = pi / 2 less 2^-140), and every ordinary element has the bits it has in the row without the
// special pair: its result depends on its own pair only.
TEST(ComplexImages, PhaseOfAnOutOfRangePairAtEveryPlaceOfTheGroups) {
    auto rng = zt::seeded_rng("phase out of range pair");
    std::uniform_real_distribution<float> d(0.5f, 100.0f);
    const Complex32fc special[] = {{5.0f, 0.0f}, {0.0f, 5.0f}, {1.0f, INFINITY}, {-0x1p70f, 0x1p-70f}, {0x1p-70f, 0x1p70f}};
    for (int W : {32, 33, 64, 95}) {
        zt::Image<Complex32fc> s(W, 1);
        zt::Image<zot32f> plain(W, 1), out(W, 1);
        for (int x = 0; x < W; ++x) s.row(0)[x] = {d(rng) * (x % 3 ? 1.0f : -1.0f), d(rng) * (x % 2 ? 1.0f : -1.0f)};
        ASSERT_EQ(zotiPhase_32fc32f_C1R(s.ptr(), s.step(), plain.ptr(), plain.step(), {W, 1}), 0);
        for (int x = 0; x < W; ++x) {
            const Complex32fc z = s.row(0)[x];
            const double w = std::atan2(double(z.im), double(z.re));
            ASSERT_NEAR(plain.row(0)[x], w, std::ldexp(std::fabs(w), -20)) << "width " << W << " at " << x;
        }
        for (const Complex32fc& sp : special)
            for (int pos = 0; pos < W; ++pos) {
                const Complex32fc keep = s.row(0)[pos];
                s.row(0)[pos] = sp;
                ASSERT_EQ(zotiPhase_32fc32f_C1R(s.ptr(), s.step(), out.ptr(), out.step(), {W, 1}), 0);
                s.row(0)[pos] = keep;
                const double w = std::atan2(double(sp.im), double(sp.re));
                ASSERT_NEAR(out.row(0)[pos], w, std::ldexp(std::fabs(w), -20))
                    << "(" << sp.re << ", " << sp.im << ") width " << W << " at " << pos;
                for (int x = 0; x < W; ++x)
                    if (x != pos)
                        ASSERT_TRUE(same_bits(out.row(0)[x], plain.row(0)[x]))
                            << "(" << sp.re << ", " << sp.im << ") width " << W << " at " << pos << ", element " << x;
            }
        EXPECT_TRUE(s.guards_intact() && plain.guards_intact() && out.guards_intact());
    }
}

// The caller's MXCSR across a whole image: the magnitudes and phases of a 3-row image leave the
// control bits (rounding, flush-to-zero, denormals-are-zero, masks) as the caller set them, and a
// flag one element raises is raised whatever its row: the overflow of the magnitude's square
// sum (re = 3e38: re^2 is about 9e76, above the largest float 3.4e38; the root rule keeps the
// overflow flag), the invalid operation of the phase of a signalling NaN. Ordinary values in
// [1, 100] raise neither (squares up to 2e4, no NaN). Images of 2^17 complex elements and more
// are stored past the caches; both sizes run.
class PolarCallerState : public zt::FpStateTest {};
TEST_F(PolarCallerState, ControlBitsKeptAndTheFlagsOfEveryRow) {
    constexpr std::uint32_t kFlags = 0x3F, kInvalid = 0x01, kOverflow = 0x08;
    const std::uint32_t callers[] = {0x1F80, 0x3F80, 0x5F80, 0x7F80, 0x9FC0, 0xFFC0};
    auto rng = zt::seeded_rng("polar caller state");
    std::uniform_real_distribution<float> d(1, 100);
    using Polar = StatusCode (*)(const Complex32fc*, int, zot32f*, int, ImageSize);
    float snan;
    const std::uint32_t snan_bits = 0x7F800123u;  // exponent all ones, quiet bit clear
    std::memcpy(&snan, &snan_bits, 4);
    const struct {
        const char* name;
        Polar f;
        Complex32fc special;
        std::uint32_t flag;
    } ops[] = {{"magnitude", zotiMagnitude_32fc32f_C1R, {3e38f, 1.0f}, kOverflow},
               {"phase", zotiPhase_32fc32f_C1R, {1.0f, snan}, kInvalid}};
    for (const auto& op : ops)
        for (int W : {5, 50000})
            for (int special_row : {-1, 0, 2}) {
                const int H = 3;
                zt::Image<Complex32fc> s(W, H, 1, zt::layouts(4)[0]);
                zt::Image<zot32f> out(W, H, 1, zt::layouts(4)[1]);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) s.row(y)[x] = {d(rng), d(rng)};
                if (special_row >= 0) s.row(special_row)[W - 1] = op.special;
                for (std::uint32_t caller : callers) {
                    std::uint32_t after;
                    {
                        zt::CallerMxcsr scope(caller);
                        ASSERT_EQ(op.f(s.ptr(), s.step(), out.ptr(), out.step(), {W, H}), 0);
                        after = zt::raw_mxcsr();
                    }
                    SCOPED_TRACE(::testing::Message() << op.name << " W " << W << " special row " << special_row
                                                      << " MXCSR " << std::hex << caller);
                    EXPECT_EQ(after & ~kFlags, caller & ~kFlags);
                    EXPECT_EQ(after & op.flag, special_row >= 0 ? op.flag : 0u);
                }
                EXPECT_TRUE(out.guards_intact());
            }
}
}  // namespace
