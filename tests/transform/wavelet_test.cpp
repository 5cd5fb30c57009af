// One level of the wavelet transform against a direct double statement of the filter bank:
// forward, each sub-band the column filter at the rows 2Y + anchor - m then the row filter at the
// columns 2X + anchor - m, over a source with the border the filters reach; inverse, every
// sub-band up-sampled by two and filtered along both axes, the four summed. One and three
// channels, filters of two to nine taps with every anchor parity, widths across the 256-column
// blocks; the worked examples; the size queries' exact sizes; specifications in misaligned blocks
// within their reported size; the checks in order with nothing written; every output float the
// single-precision sum in tap order, bit for bit, across vector, block and row-tail positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

struct Filter {
    std::vector<float> taps;
    int anchor;
    int len() const { return int(taps.size()); }
};
struct Bank {
    Filter lo, hi;
};

template <class Rng>
Filter random_filter(Rng& rng, int len, int anchor) {
    std::uniform_real_distribution<float> d(-1, 1);
    Filter f{std::vector<float>(len), anchor};
    for (float& t : f.taps) t = d(rng);
    return f;
}

// A C-channel image with `b` border pixels on every side; region() addresses its pixel (b, b).
struct Bordered {
    Bordered(int w, int h, int c, int b) : img(w + 2 * b, h + 2 * b, c), b(b), c(c) {}
    zt::Image<zot32f> img;
    int b, c;
    zot32f* region() { return &img.at(b, b); }
    double at(int x, int y, int k) const { return img.at(x + b, y + b, k); }
};

// Forward: sub-band value at (X, Y, k) with row filter fx and column filter fy, and the sum of
// the absolute products for the bound.
void fwd_ref(const Bordered& s, const Filter& fx, const Filter& fy, int X, int Y, int k,
             double* v, double* mag) {
    *v = 0;
    *mag = 0;
    for (int mx = 0; mx < fx.len(); ++mx) {
        const int u = 2 * X + fx.anchor - mx;
        double col = 0, cmag = 0;
        for (int my = 0; my < fy.len(); ++my) {
            const double p = double(fy.taps[my]) * s.at(u, 2 * Y + fy.anchor - my, k);
            col += p;
            cmag += std::fabs(p);
        }
        *v += fx.taps[mx] * col;
        *mag += std::fabs(fx.taps[mx]) * cmag;
    }
}

using FwdFn = StatusCode (*)(const zot32f*, int, zot32f*, int, zot32f*, int, zot32f*, int, zot32f*,
                             int, ImageSize, const WaveletSpec*, zot32f*);
using InvFn = StatusCode (*)(const zot32f*, int, const zot32f*, int, const zot32f*, int,
                             const zot32f*, int, ImageSize, zot32f*, int, const WaveletSpec*,
                             zot8u*);
using InitFn = StatusCode (*)(WaveletSpec*, const zot32f*, int, int, const zot32f*, int, int);

struct Spec {
    std::vector<zot8u> spec, buf;
    WaveletSpec* p() { return reinterpret_cast<WaveletSpec*>(spec.data()); }
};

Spec make_fwd(const Bank& b, int c) {
    int ss = 0, bs = 0;
    EXPECT_EQ(zotiWTFwdGetSize_32f(c, b.lo.len(), b.lo.anchor, b.hi.len(), b.hi.anchor, &ss, &bs), 0);
    Spec s{std::vector<zot8u>(ss), std::vector<zot8u>(bs)};
    InitFn init = c == 1 ? zotiWTFwdInit_32f_C1R : zotiWTFwdInit_32f_C3R;
    EXPECT_EQ(init(s.p(), b.lo.taps.data(), b.lo.len(), b.lo.anchor, b.hi.taps.data(), b.hi.len(),
                   b.hi.anchor), 0);
    return s;
}

Spec make_inv(const Bank& b, int c) {
    int ss = 0, bs = 0;
    EXPECT_EQ(zotiWTInvGetSize_32f(c, b.lo.len(), b.lo.anchor, b.hi.len(), b.hi.anchor, &ss, &bs), 0);
    Spec s{std::vector<zot8u>(ss), std::vector<zot8u>(bs)};
    InitFn init = c == 1 ? zotiWTInvInit_32f_C1R : zotiWTInvInit_32f_C3R;
    EXPECT_EQ(init(s.p(), b.lo.taps.data(), b.lo.len(), b.lo.anchor, b.hi.taps.data(), b.hi.len(),
                   b.hi.anchor), 0);
    return s;
}

// Four random sub-bands of w x h pixels with c channels, each with the border the bank's filters
// reach into on the up-sampled grid.
std::vector<std::unique_ptr<Bordered>> random_bands(const Bank& b, int w, int h, int c,
                                                    std::mt19937_64& rng) {
    auto ext = [](const Filter& f) { return std::max((f.len() - 1 - f.anchor) / 2, (f.anchor + 1) / 2); };
    const int border = std::max(ext(b.lo), ext(b.hi));
    std::vector<std::unique_ptr<Bordered>> band;
    for (int i = 0; i < 4; ++i) {
        band.push_back(std::make_unique<Bordered>(w, h, c, border));
        band.back()->img.fill_random(rng, -100, 100);
    }
    return band;
}

// A random source for sub-bands of w x h pixels with c channels, with the border the bank's
// forward filters reach into.
std::unique_ptr<Bordered> fwd_source(const Bank& b, int w, int h, int c, std::mt19937_64& rng) {
    const int L = std::max(b.lo.len() - b.lo.anchor - 1, b.hi.len() - b.hi.anchor - 1);
    const int Rt = std::max(b.lo.anchor, b.hi.anchor) - 1;
    auto src = std::make_unique<Bordered>(2 * w, 2 * h, c, std::max(L, Rt));
    src->img.fill_random(rng, -100, 100);
    return src;
}

std::vector<Bank> banks(std::mt19937_64& rng) {
    std::vector<Bank> v;
    v.push_back({{{0.5f, 0.5f}, 1}, {{0.5f, -0.5f}, 1}});
    v.push_back({{{0.5f, 0.5f}, 0}, {{0.5f, -0.5f}, 0}});
    v.push_back({random_filter(rng, 9, 4), random_filter(rng, 7, 3)});
    v.push_back({random_filter(rng, 3, 1), random_filter(rng, 4, 2)});
    v.push_back({random_filter(rng, 5, 0), random_filter(rng, 2, 1)});
    v.push_back({random_filter(rng, 4, 3), random_filter(rng, 6, 5)});
    v.push_back({random_filter(rng, 5, 4), random_filter(rng, 3, 2)});
    return v;
}

TEST(WaveletFwd, SubBandsAreTheFilterBankInDouble) {
    auto rng = zt::seeded_rng("wavelet forward");
    const struct { int w, h; } sizes[] = {{1, 1}, {3, 2}, {5, 3}, {256, 1}, {257, 2}, {512, 1}};
    for (const Bank& b : banks(rng))
        for (int c : {1, 3})
            for (const auto& sz : sizes) {
                Spec s = make_fwd(b, c);
                const auto source = fwd_source(b, sz.w, sz.h, c, rng);
                Bordered& src = *source;
                zt::Image<zot32f> ll(sz.w, sz.h, c), lh(sz.w, sz.h, c), hl(sz.w, sz.h, c),
                    hh(sz.w, sz.h, c);
                FwdFn f = c == 1 ? zotiWTFwd_32f_C1R : zotiWTFwd_32f_C3R;
                ASSERT_EQ(f(src.region(), src.img.step(), ll.ptr(), ll.step(), lh.ptr(), lh.step(),
                            hl.ptr(), hl.step(), hh.ptr(), hh.step(), {sz.w, sz.h}, s.p(),
                            reinterpret_cast<zot32f*>(s.buf.data())), 0);
                const struct { zt::Image<zot32f>* d; const Filter* fx; const Filter* fy; const char* n; }
                    bands[] = {{&ll, &b.lo, &b.lo, "LL"}, {&lh, &b.lo, &b.hi, "LH"},
                               {&hl, &b.hi, &b.lo, "HL"}, {&hh, &b.hi, &b.hi, "HH"}};
                for (const auto& band : bands) {
                    for (int Y = 0; Y < sz.h; ++Y)
                        for (int X = 0; X < sz.w; ++X)
                            for (int k = 0; k < c; ++k) {
                                double v, mag;
                                fwd_ref(src, *band.fx, *band.fy, X, Y, k, &v, &mag);
                                ASSERT_NEAR(band.d->at(X, Y, k), v, std::ldexp(mag, -20) + 1e-30)
                                    << band.n << " " << b.lo.len() << "/" << b.lo.anchor << " "
                                    << b.hi.len() << "/" << b.hi.anchor << " c" << c << " "
                                    << sz.w << "x" << sz.h << " at " << X << "," << Y;
                            }
                    EXPECT_TRUE(band.d->guards_intact()) << band.n;
                }
            }
}

TEST(WaveletFwd, HaarExample) {
    Bank b{{{0.5f, 0.5f}, 1}, {{0.5f, -0.5f}, 1}};
    Spec s = make_fwd(b, 1);
    float src[4] = {1, 2, 3, 4}, ll = 0, lh = 0, hl = 0, hh = 9;
    ASSERT_EQ(zotiWTFwd_32f_C1R(src, 8, &ll, 4, &lh, 4, &hl, 4, &hh, 4, {1, 1}, s.p(),
                                reinterpret_cast<zot32f*>(s.buf.data())), 0);
    EXPECT_EQ(ll, 2.5f);
    EXPECT_EQ(lh, 1.0f);
    EXPECT_EQ(hl, 0.5f);
    EXPECT_EQ(hh, 0.0f);
}

// Inverse reference: dst(r, n) = sum over the sub-bands of fy[my] fx[mx] B((r + ay - my) / 2,
// (n + ax - mx) / 2) over the taps whose positions are even.
TEST(WaveletInv, ImageIsTheSumOfTheUpSampledFilteredSubBands) {
    auto rng = zt::seeded_rng("wavelet inverse");
    const struct { int w, h; } sizes[] = {{1, 1}, {2, 3}, {5, 2}, {256, 1}, {257, 2}, {513, 1}};
    for (const Bank& b : banks(rng))
        for (int c : {1, 3})
            for (const auto& sz : sizes) {
                Spec s = make_inv(b, c);
                const auto band = random_bands(b, sz.w, sz.h, c, rng);
                zt::Image<zot32f> dst(2 * sz.w, 2 * sz.h, c);
                InvFn f = c == 1 ? zotiWTInv_32f_C1R : zotiWTInv_32f_C3R;
                ASSERT_EQ(f(band[0]->region(), band[0]->img.step(), band[1]->region(),
                            band[1]->img.step(), band[2]->region(), band[2]->img.step(),
                            band[3]->region(), band[3]->img.step(), {sz.w, sz.h}, dst.ptr(),
                            dst.step(), s.p(), s.buf.data()), 0);
                const Filter* fx[4] = {&b.lo, &b.lo, &b.hi, &b.hi};
                const Filter* fy[4] = {&b.lo, &b.hi, &b.lo, &b.hi};
                for (int r = 0; r < 2 * sz.h; ++r)
                    for (int n = 0; n < 2 * sz.w; ++n)
                        for (int k = 0; k < c; ++k) {
                            double v = 0, mag = 0;
                            for (int i = 0; i < 4; ++i)
                                for (int my = 0; my < fy[i]->len(); ++my) {
                                    const int py = r + fy[i]->anchor - my;
                                    if (py % 2) continue;
                                    for (int mx = 0; mx < fx[i]->len(); ++mx) {
                                        const int px = n + fx[i]->anchor - mx;
                                        if (px % 2) continue;
                                        const double p = double(fy[i]->taps[my]) * fx[i]->taps[mx] *
                                                         band[i]->at(px / 2, py / 2, k);
                                        v += p;
                                        mag += std::fabs(p);
                                    }
                                }
                            ASSERT_NEAR(dst.at(n, r, k), v, std::ldexp(mag, -20) + 1e-30)
                                << b.lo.len() << "/" << b.lo.anchor << " " << b.hi.len() << "/"
                                << b.hi.anchor << " c" << c << " " << sz.w << "x" << sz.h
                                << " at row " << r << " col " << n;
                        }
                EXPECT_TRUE(dst.guards_intact());
            }
}

TEST(WaveletInv, TwoTapExamples) {
    // Anchors 0: the 2 x 2 block of one sub-band position.
    Bank b{{{1, 1}, 0}, {{1, -1}, 0}};
    Spec s = make_inv(b, 1);
    float LL = 3, LH = 5, HL = 7, HH = 11, d[4];
    ASSERT_EQ(zotiWTInv_32f_C1R(&LL, 4, &LH, 4, &HL, 4, &HH, 4, {1, 1}, d, 8, s.p(), s.buf.data()), 0);
    EXPECT_EQ(d[0], 26);
    EXPECT_EQ(d[1], -10);
    EXPECT_EQ(d[2], -6);
    EXPECT_EQ(d[3], 2);
}

TEST(Wavelet, HaarAnalysisThenSynthesisGivesTheImageBack) {
    // Analysis (0.5, 0.5) and (0.5, -0.5) with anchor 1 give the half sum and half difference of
    // each pair; synthesis (1, 1) and (-1, 1) with anchor 0 undo them exactly for small integers.
    auto rng = zt::seeded_rng("wavelet round trip");
    const Bank fwd{{{0.5f, 0.5f}, 1}, {{0.5f, -0.5f}, 1}}, inv{{{1, 1}, 0}, {{-1, 1}, 0}};
    for (int c : {1, 3})
        for (const auto& sz : {std::pair<int, int>{1, 1}, {300, 3}, {513, 2}}) {
            const int W = sz.first, H = sz.second;
            zt::Image<zot32f> img(2 * W, 2 * H, c), back(2 * W, 2 * H, c);
            std::uniform_int_distribution<int> d(-1000, 1000);
            for (int y = 0; y < 2 * H; ++y)
                for (int x = 0; x < 2 * W * c; ++x) img.row(y)[x] = float(d(rng));
            zt::Image<zot32f> b0(W, H, c), b1(W, H, c), b2(W, H, c), b3(W, H, c);
            Spec f = make_fwd(fwd, c), i = make_inv(inv, c);
            ASSERT_EQ((c == 1 ? zotiWTFwd_32f_C1R : zotiWTFwd_32f_C3R)(
                          img.ptr(), img.step(), b0.ptr(), b0.step(), b1.ptr(), b1.step(), b2.ptr(),
                          b2.step(), b3.ptr(), b3.step(), {W, H}, f.p(),
                          reinterpret_cast<zot32f*>(f.buf.data())), 0);
            ASSERT_EQ((c == 1 ? zotiWTInv_32f_C1R : zotiWTInv_32f_C3R)(
                          b0.ptr(), b0.step(), b1.ptr(), b1.step(), b2.ptr(), b2.step(), b3.ptr(),
                          b3.step(), {W, H}, back.ptr(), back.step(), i.p(), i.buf.data()), 0);
            ASSERT_EQ(back.pixels(), img.pixels()) << c << " " << W << "x" << H;
        }
}

TEST(Wavelet, SizeQueriesReportTheExactSizes) {
    const struct { int c, ll, al, lh, ah, spec, buf; bool inv; } rows[] = {
        {1, 2, 1, 2, 1, 352, 4112, false}, {3, 2, 1, 2, 1, 320, 12304, false},
        {1, 2, 0, 2, 0, 352, 4112, false}, {1, 9, 4, 7, 3, 704, 4172, false},
        {3, 9, 4, 7, 3, 656, 12484, false}, {1, 2, 0, 2, 0, 512, 2064, true},
        {3, 2, 0, 2, 0, 560, 6160, true},   {1, 2, 1, 2, 1, 512, 2100, true},
        {1, 4, 1, 4, 1, 640, 2104, true},   {1, 9, 4, 7, 3, 976, 2108, true},
        {3, 9, 4, 7, 3, 816, 6260, true},
    };
    for (const auto& r : rows) {
        int s = 0, bsz = 0;
        auto q = r.inv ? zotiWTInvGetSize_32f : zotiWTFwdGetSize_32f;
        ASSERT_EQ(q(r.c, r.ll, r.al, r.lh, r.ah, &s, &bsz), 0);
        EXPECT_EQ(s, r.spec) << r.inv << " " << r.c << " " << r.ll << "/" << r.al;
        EXPECT_EQ(bsz, r.buf) << r.inv << " " << r.c << " " << r.ll << "/" << r.al;
    }
}

TEST(Wavelet, SpecificationsStayInsideTheirReportedSizeAtAnyAlignment) {
    auto rng = zt::seeded_rng("wavelet spec placement");
    for (const Bank& b : banks(rng))
        for (int c : {1, 3})
            for (int inv = 0; inv < 2; ++inv)
                for (int mis = 0; mis < 16; ++mis) {
                    int ss, bs;
                    (inv ? zotiWTInvGetSize_32f : zotiWTFwdGetSize_32f)(c, b.lo.len(), b.lo.anchor,
                                                                        b.hi.len(), b.hi.anchor,
                                                                        &ss, &bs);
                    std::vector<zot8u> raw(ss + 64, 0xA5);
                    zot8u* at = raw.data() + ((-reinterpret_cast<std::uintptr_t>(raw.data())) & 15) + mis;
                    InitFn init = inv ? (c == 1 ? zotiWTInvInit_32f_C1R : zotiWTInvInit_32f_C3R)
                                      : (c == 1 ? zotiWTFwdInit_32f_C1R : zotiWTFwdInit_32f_C3R);
                    ASSERT_EQ(init(reinterpret_cast<WaveletSpec*>(at), b.lo.taps.data(),
                                   b.lo.len(), b.lo.anchor, b.hi.taps.data(), b.hi.len(),
                                   b.hi.anchor), 0);
                    for (zot8u* p = raw.data(); p < raw.data() + raw.size(); ++p)
                        if (p < at || p >= at + ss) ASSERT_EQ(*p, 0xA5) << "byte " << p - at;
                }
}

TEST(Wavelet, ChecksInOrderWriteNothing) {
    Bank b{{{0.5f, 0.5f}, 1}, {{0.5f, -0.5f}, 1}};
    Spec f1 = make_fwd(b, 1), f3 = make_fwd(b, 3), i1 = make_inv(b, 1), i3 = make_inv(b, 3);
    const float t[2] = {1, 1};
    int s = 7, bs = 7;
    float src[64] = {}, d[64];
    for (float& v : d) v = 5;
    auto* fb = reinterpret_cast<zot32f*>(f1.buf.data());
    const ImageSize one{1, 1};
    std::vector<zot8u> blank(1024, 0x33);
    auto* bl = reinterpret_cast<WaveletSpec*>(blank.data());
    const struct { const char* what; StatusCode got, want; } rows[] = {
        {"size null", zotiWTFwdGetSize_32f(4, 1, 5, 1, 5, nullptr, &bs), -8},
        {"size channels", zotiWTInvGetSize_32f(4, 1, 5, 1, 5, &s, &bs), -53},
        {"size length", zotiWTFwdGetSize_32f(1, 1, 5, 2, 0, &s, &bs), -6},
        {"size anchor", zotiWTInvGetSize_32f(3, 2, 2, 2, 0, &s, &bs), -34},
        {"size negative anchor", zotiWTFwdGetSize_32f(1, 2, 0, 2, -1, &s, &bs), -34},
        {"init null", zotiWTFwdInit_32f_C1R(bl, nullptr, 1, 5, t, 2, 0), -8},
        {"init length", zotiWTInvInit_32f_C3R(bl, t, 1, 5, t, 2, 0), -6},
        {"init anchor", zotiWTFwdInit_32f_C3R(bl, t, 2, 2, t, 2, 0), -34},
        {"inv init anchor", zotiWTInvInit_32f_C1R(bl, t, 2, 0, t, 2, -1), -34},
        {"fwd C1 null src first", zotiWTFwd_32f_C1R(nullptr, 8, d, 4, d, 4, d, 4, d, 4, one,
                                                   i1.p(), fb), -8},
        {"fwd C3 spec before src", zotiWTFwd_32f_C3R(nullptr, 8, d, 4, d, 4, d, 4, d, 4, one,
                                                    f1.p(), fb), -17},
        {"fwd C3 null buffer", zotiWTFwd_32f_C3R(src, 8, d, 4, d, 4, d, 4, d, 4, one, f3.p(),
                                                 nullptr), -8},
        {"fwd C3 null src", zotiWTFwd_32f_C3R(nullptr, 8, d, 4, d, 4, d, 4, d, 4, one, f3.p(), fb),
         -8},
        {"fwd id", zotiWTFwd_32f_C1R(src, 8, d, 4, d, 4, d, 4, d, 4, one, f3.p(), fb), -17},
        {"fwd blank spec", zotiWTFwd_32f_C1R(src, 8, d, 4, d, 4, d, 4, d, 4, one, bl, fb), -17},
        {"fwd size", zotiWTFwd_32f_C1R(src, 0, d, 4, d, 4, d, 4, d, 4, {0, 1}, f1.p(), fb), -6},
        {"fwd step", zotiWTFwd_32f_C1R(src, 8, d, 4, d, 4, d, 0, d, 4, one, f1.p(), fb), -14},
        {"inv null buffer", zotiWTInv_32f_C1R(src, 4, src, 4, src, 4, src, 4, one, d, 8, bl,
                                              nullptr), -8},
        {"inv spec before images", zotiWTInv_32f_C1R(nullptr, 4, src, 4, src, 4, src, 4, one, d,
                                                     8, i3.p(), i1.buf.data()), -17},
        {"inv forward spec", zotiWTInv_32f_C3R(src, 4, src, 4, src, 4, src, 4, one, d, 8, f3.p(),
                                               i3.buf.data()), -17},
        {"inv null image", zotiWTInv_32f_C1R(src, 4, src, 4, nullptr, 4, src, 4, one, d, 8,
                                             i1.p(), i1.buf.data()), -8},
        {"inv size before step", zotiWTInv_32f_C1R(src, 0, src, 4, src, 4, src, 4, {1, 0}, d, 8,
                                                   i1.p(), i1.buf.data()), -6},
        {"inv dst step", zotiWTInv_32f_C3R(src, 4, src, 4, src, 4, src, 4, one, d, -8, i3.p(),
                                           i3.buf.data()), -14},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    EXPECT_EQ(s, 7);
    EXPECT_EQ(bs, 7);
    for (float v : d) EXPECT_EQ(v, 5);
    for (zot8u v : blank) EXPECT_EQ(v, 0x33);
}

}  // namespace

// Every output float is a single-precision sum with a fixed order, the same wherever the pixel
// sits in a row (block and vector boundaries, row tails, channels): the references below state
// that order in float. Forward: the column sum over the taps m from the highest down,
// c(u) = (..(0 + f[m] s(u, 2Y + a - m)) ..), then the row sum over the taps from the highest down
// of g[m] c(2X + a - m). Inverse: per output row the column sums of the taps whose sub-band rows
// (r + a - m) / 2 are whole, highest first, low-row sub-band first and the high-row one added on,
// then the row sums over the whole positions (n + a - m) / 2 likewise; the low-column pair's
// result plus the high-column pair's.
namespace {

float col_fwd(const Bordered& s, const Filter& f, int u, int Y, int k) {
    float acc = 0.0f;
    for (int m = f.len() - 1; m >= 0; --m)
        acc = acc + f.taps[m] * float(s.at(u, 2 * Y + f.anchor - m, k));
    return acc;
}

float fwd_exact(const Bordered& s, const Filter& fx, const Filter& fy, int X, int Y, int k) {
    float acc = 0.0f;
    for (int m = fx.len() - 1; m >= 0; --m)
        acc = acc + fx.taps[m] * col_fwd(s, fy, 2 * X + fx.anchor - m, Y, k);
    return acc;
}

// acc (+)= the even-position terms of f over the sub-band rows, from the highest tap down.
float col_inv(float acc, const Bordered& band, const Filter& f, int x, int r, int k) {
    for (int m = f.len() - 1; m >= 0; --m) {
        const int p = r + f.anchor - m;
        if (p % 2 == 0) acc = acc + f.taps[m] * float(band.at(x, p / 2, k));
    }
    return acc;
}

float inv_exact(const Bordered* band[4], const Bank& b, int n, int r, int k) {
    auto pair = [&](const Filter& fx, const Bordered& lo_rows, const Bordered& hi_rows) {
        float acc = 0.0f;
        for (int m = fx.len() - 1; m >= 0; --m) {
            const int p = n + fx.anchor - m;
            if (p % 2) continue;
            const float c = col_inv(col_inv(0.0f, lo_rows, b.lo, p / 2, r, k), hi_rows, b.hi, p / 2, r, k);
            acc = acc + fx.taps[m] * c;
        }
        return acc;
    };
    const float d = pair(b.lo, *band[0], *band[1]);
    return d + pair(b.hi, *band[2], *band[3]);
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A case's name: each filter's length/anchor, the channels and the sub-band size.
std::string name_of(const Bank& b, int c, int w, int h) {
    return std::to_string(b.lo.len()) + "/" + std::to_string(b.lo.anchor) + " " + std::to_string(b.hi.len()) +
           "/" + std::to_string(b.hi.anchor) + " c" + std::to_string(c) + " " + std::to_string(w) + "x" +
           std::to_string(h);
}

// The forward transform of a random source to sub-bands of w x h: every output bit for bit its
// ordered single-precision sum.
void expect_fwd_in_tap_order(const Bank& b, int c, int w, int h, std::mt19937_64& rng) {
    const std::string what = name_of(b, c, w, h);
    Spec s = make_fwd(b, c);
    const auto source = fwd_source(b, w, h, c, rng);
    Bordered& src = *source;
    zt::Image<zot32f> ll(w, h, c), lh(w, h, c), hl(w, h, c), hh(w, h, c);
    ASSERT_EQ((c == 1 ? zotiWTFwd_32f_C1R : zotiWTFwd_32f_C3R)(
                  src.region(), src.img.step(), ll.ptr(), ll.step(), lh.ptr(), lh.step(), hl.ptr(), hl.step(),
                  hh.ptr(), hh.step(), {w, h}, s.p(), reinterpret_cast<zot32f*>(s.buf.data())),
              0);
    const struct { zt::Image<zot32f>* d; const Filter* fx; const Filter* fy; } bands[] = {
        {&ll, &b.lo, &b.lo}, {&lh, &b.lo, &b.hi}, {&hl, &b.hi, &b.lo}, {&hh, &b.hi, &b.hi}};
    for (const auto& band : bands)
        for (int Y = 0; Y < h; ++Y)
            for (int X = 0; X < w; ++X)
                for (int k = 0; k < c; ++k)
                    ASSERT_TRUE(same_bits(band.d->at(X, Y, k), fwd_exact(src, *band.fx, *band.fy, X, Y, k)))
                        << "forward " << what << " at " << X << "," << Y << "," << k;
}

// The inverse transform of random sub-bands of w x h: every output bit for bit its ordered
// single-precision sum.
void expect_inv_in_tap_order(const Bank& b, int c, int w, int h, std::mt19937_64& rng) {
    const std::string what = name_of(b, c, w, h);
    Spec s = make_inv(b, c);
    const auto band = random_bands(b, w, h, c, rng);
    const Bordered* bp[4] = {band[0].get(), band[1].get(), band[2].get(), band[3].get()};
    zt::Image<zot32f> dst(2 * w, 2 * h, c);
    ASSERT_EQ((c == 1 ? zotiWTInv_32f_C1R : zotiWTInv_32f_C3R)(
                  band[0]->region(), band[0]->img.step(), band[1]->region(), band[1]->img.step(),
                  band[2]->region(), band[2]->img.step(), band[3]->region(), band[3]->img.step(), {w, h},
                  dst.ptr(), dst.step(), s.p(), s.buf.data()),
              0);
    for (int r = 0; r < 2 * h; ++r)
        for (int n = 0; n < 2 * w; ++n)
            for (int k = 0; k < c; ++k)
                ASSERT_TRUE(same_bits(dst.at(n, r, k), inv_exact(bp, b, n, r, k)))
                    << "inverse " << what << " at " << n << "," << r << "," << k;
}

}  // namespace

TEST(Wavelet, EveryOutputIsItsSinglePrecisionSumInTapOrder) {
    auto rng = zt::seeded_rng("wavelet exact order");
    // Widths across the vectors of 16 floats (one and three channels) and the 256-column blocks.
    const struct { int w, h; } sizes[] = {{1, 1}, {2, 2}, {5, 1}, {7, 2}, {8, 1}, {11, 1},
                                          {16, 1}, {17, 2}, {33, 1}, {259, 1}, {300, 2}};
    for (const Bank& b : banks(rng))
        for (int c : {1, 3})
            for (const auto& sz : sizes) {
                ASSERT_NO_FATAL_FAILURE(expect_fwd_in_tap_order(b, c, sz.w, sz.h, rng));
                ASSERT_NO_FATAL_FAILURE(expect_inv_in_tap_order(b, c, sz.w, sz.h, rng));
            }
}

// Banks of longer filters: ten to sixteen taps (the longest whose tap vectors the row filters
// hold) and seventeen to twenty (formed per use), on one or both sides, every anchor parity.
template <class Rng>
std::vector<Bank> long_banks(Rng& rng) {
    std::vector<Bank> v;
    v.push_back({random_filter(rng, 16, 7), random_filter(rng, 11, 4)});
    v.push_back({random_filter(rng, 13, 12), random_filter(rng, 10, 3)});
    v.push_back({random_filter(rng, 19, 9), random_filter(rng, 3, 1)});
    v.push_back({random_filter(rng, 4, 1), random_filter(rng, 18, 10)});
    v.push_back({random_filter(rng, 17, 16), random_filter(rng, 20, 0)});
    return v;
}

// Longer filters: ten to sixteen taps (the longest whose tap vectors the one-channel row filter
// holds) and seventeen to twenty (formed per use), on one or both sides of the bank, every anchor
// parity: the same sums in the same order.
TEST(Wavelet, LongFiltersEveryInverseOutputIsItsSinglePrecisionSumInTapOrder) {
    auto rng = zt::seeded_rng("wavelet long filters");
    const std::vector<Bank> banks_long = long_banks(rng);
    const struct { int w, h; } sizes[] = {{1, 1}, {37, 2}, {300, 1}};
    for (const Bank& b : banks_long)
        for (int c : {1, 3})
            for (const auto& sz : sizes)
                ASSERT_NO_FATAL_FAILURE(expect_inv_in_tap_order(b, c, sz.w, sz.h, rng));
}

// The forward transform with longer filters: ten to sixteen taps (the tap vectors held by the row
// filters) and seventeen to twenty (formed per use), on one or both sides of the bank, every
// parity of anchor and reach: the same sums in the same order.
TEST(Wavelet, LongFiltersEveryForwardOutputIsItsSinglePrecisionSumInTapOrder) {
    auto rng = zt::seeded_rng("wavelet long forward filters");
    std::vector<Bank> banks_long = long_banks(rng);
    banks_long.push_back({random_filter(rng, 12, 0), random_filter(rng, 15, 8)});
    const struct { int w, h; } sizes[] = {{1, 1}, {37, 2}, {300, 1}};
    for (const Bank& b : banks_long)
        for (int c : {1, 3})
            for (const auto& sz : sizes)
                ASSERT_NO_FATAL_FAILURE(expect_fwd_in_tap_order(b, c, sz.w, sz.h, rng));
}

// The inverse where its rows take other routes: filters of 130 and more taps, whose rows do not fit
// the stack buffers (the phases then one at a time through the work buffer), and sub-bands of over
// 1 MiB together (their rows prefetched): the same sums in the same order.
TEST(Wavelet, VeryLongFiltersAndLargeSubBandsEveryInverseOutputIsItsSinglePrecisionSumInTapOrder) {
    auto rng = zt::seeded_rng("wavelet inverse routes");
    const struct { Bank b; int c, w, h; } cases[] = {
        {{random_filter(rng, 140, 70), random_filter(rng, 9, 4)}, 1, 300, 1},
        {{random_filter(rng, 7, 2), random_filter(rng, 133, 6)}, 3, 290, 1},
        {{{{0.5f, 0.5f}, 1}, {{0.5f, -0.5f}, 1}}, 3, 160, 140},
    };
    for (const auto& t : cases) ASSERT_NO_FATAL_FAILURE(expect_inv_in_tap_order(t.b, t.c, t.w, t.h, rng));
}

// Rows wider than the blocks and strips a build may cut them into (up to 1024 columns where the
// filters reach at most 64 columns, else 256): the 9-7 shape
// and the two-tap bank (the one-pass inverse), filters that reach exactly 64 columns and 65
// (forward: len - 1 - anchor to the left plus anchor - 1 to the right; inverse: (len - 1 -
// anchor) / 2 + (anchor + 1) / 2 sub-band columns), each width a whole block and a few columns
// more: the same sums in the same order wherever a row is cut.
TEST(Wavelet, RowsWiderThanTheBlocksEveryOutputIsItsSinglePrecisionSumInTapOrder) {
    auto rng = zt::seeded_rng("wavelet wide rows");
    const Filter h10{{0.5f, 0.5f}, 1}, h01{{0.5f, -0.5f}, 0};
    const Bank b97{random_filter(rng, 9, 4), random_filter(rng, 7, 3)};
    const Bank fwd64{random_filter(rng, 66, 33), random_filter(rng, 3, 1)};   // 32 + 32
    const Bank fwd65{random_filter(rng, 67, 33), random_filter(rng, 3, 1)};   // 33 + 32
    const Bank inv64{random_filter(rng, 129, 64), random_filter(rng, 3, 1)};  // 32 + 32
    const Bank inv65{random_filter(rng, 131, 65), random_filter(rng, 3, 1)};  // 32 + 33
    const struct { const Bank* b; int c, w, h; bool inv; } cases[] = {
        {&b97, 1, 1030, 2, false}, {&b97, 3, 1030, 2, false}, {&b97, 1, 2049, 1, false},
        {&b97, 3, 515, 1, false},  {&fwd64, 1, 1025, 1, false}, {&fwd64, 3, 1025, 1, false},
        {&fwd65, 1, 1025, 1, false}, {&fwd65, 3, 1025, 1, false},
        {&b97, 1, 1030, 2, true}, {&b97, 3, 1030, 2, true}, {&b97, 1, 2049, 1, true},
        {&b97, 3, 515, 1, true},  {&inv64, 1, 1025, 1, true}, {&inv64, 3, 1025, 1, true},
        {&inv65, 1, 1025, 1, true}, {&inv65, 3, 1025, 1, true},
    };
    for (const auto& t : cases) {
        if (t.inv) ASSERT_NO_FATAL_FAILURE(expect_inv_in_tap_order(*t.b, t.c, t.w, t.h, rng));
        else ASSERT_NO_FATAL_FAILURE(expect_fwd_in_tap_order(*t.b, t.c, t.w, t.h, rng));
    }
    const Bank haar{h10, h01};
    ASSERT_NO_FATAL_FAILURE(expect_inv_in_tap_order(haar, 1, 1030, 3, rng));
    // Long rows whose two column filters start on different source rows: the high filter's seven
    // rows from five above the low filter's first (reach 6 + 6, rows of an even count of floats),
    // or its nine rows from six below it, ending eight rows past the low filter's last (reach
    // 6 + 7, an odd count).
    const Bank above{random_filter(rng, 9, 7), random_filter(rng, 7, 0)};
    const Bank below{random_filter(rng, 7, 0), random_filter(rng, 9, 8)};
    for (const Bank* b : {&above, &below})
        for (int w : {1030, 777}) ASSERT_NO_FATAL_FAILURE(expect_fwd_in_tap_order(*b, 1, w, 2, rng));
}

namespace {

// A copy of an image (or a blank one) in rows 4 c (w + 2 b) + 3 bytes apart from an odd address:
// every float off its natural alignment, the step not a multiple of four.
struct OddStep {
    OddStep(int w, int h, int c, int b) : step(4 * c * (w + 2 * b) + 3), b(b), c(c),
          bytes(std::size_t(step) * (h + 2 * b) + 1, 0x5A) {}
    explicit OddStep(const Bordered& s)
        : OddStep(s.img.width() - 2 * s.b, s.img.height() - 2 * s.b, s.c, s.b) {
        for (int y = -b; y < s.img.height() - b; ++y)
            for (int x = -b; x < s.img.width() - b; ++x)
                for (int k = 0; k < c; ++k) {
                    const float v = float(s.at(x, y, k));
                    std::memcpy(addr(x, y, k), &v, sizeof v);
                }
    }
    int step, b, c;
    std::vector<unsigned char> bytes;
    unsigned char* addr(int x, int y, int k) {
        return bytes.data() + 1 + std::size_t(y + b) * step + 4 * (std::size_t(x + b) * c + k);
    }
    zot32f* region() { return reinterpret_cast<zot32f*>(addr(0, 0, 0)); }
    float at(int x, int y, int k) {
        float v;
        std::memcpy(&v, addr(x, y, k), sizeof v);
        return v;
    }
};

}  // namespace

// The routes the tables above do not take: three-channel forward filters reaching 128 pixels (the
// longest whose rows fit the planes on the stack) and 129 or more (the permuting row filters); the
// one-channel two-tap inverse (both pairs in one pass) with the two anchors apart and with
// sub-bands of over 1 MiB together; all of them through odd byte steps: the same sums in the same
// order.
TEST(Wavelet, OtherRoutesAndOddStepsEveryOutputIsItsSinglePrecisionSumInTapOrder) {
    auto rng = zt::seeded_rng("wavelet other routes");
    const Filter h10{{0.5f, 0.5f}, 1}, h01{{0.5f, -0.5f}, 0};
    const struct { Bank b; int c, w, h; bool inv; } cases[] = {
        {{random_filter(rng, 130, 1), random_filter(rng, 3, 1)}, 3, 300, 2, false},  // reach 128
        {{random_filter(rng, 131, 1), random_filter(rng, 3, 1)}, 3, 300, 1, false},  // reach 129
        {{random_filter(rng, 9, 4), random_filter(rng, 140, 70)}, 3, 41, 2, false},
        {{random_filter(rng, 9, 4), random_filter(rng, 7, 3)}, 3, 37, 3, false},
        {{h10, h01}, 1, 37, 2, true},
        {{h01, h10}, 1, 259, 2, true},
        {{h10, {{0.25f, -0.75f}, 1}}, 1, 300, 250, true},
    };
    for (const auto& t : cases) {
        const Bank& b = t.b;
        const std::string what = name_of(b, t.c, t.w, t.h);
        if (!t.inv) {
            Spec s = make_fwd(b, t.c);
            const auto source = fwd_source(b, t.w, t.h, t.c, rng);
            const Bordered& src = *source;
            OddStep in(src), ll(t.w, t.h, t.c, 0), lh(t.w, t.h, t.c, 0), hl(t.w, t.h, t.c, 0), hh(t.w, t.h, t.c, 0);
            ASSERT_EQ(zotiWTFwd_32f_C3R(in.region(), in.step, ll.region(), ll.step, lh.region(), lh.step, hl.region(),
                                        hl.step, hh.region(), hh.step, {t.w, t.h}, s.p(),
                                        reinterpret_cast<zot32f*>(s.buf.data())),
                      0);
            const struct { OddStep* d; const Filter* fx; const Filter* fy; } bands[] = {
                {&ll, &b.lo, &b.lo}, {&lh, &b.lo, &b.hi}, {&hl, &b.hi, &b.lo}, {&hh, &b.hi, &b.hi}};
            for (const auto& band : bands)
                for (int Y = 0; Y < t.h; ++Y)
                    for (int X = 0; X < t.w; ++X)
                        for (int k = 0; k < t.c; ++k)
                            ASSERT_TRUE(same_bits(band.d->at(X, Y, k), fwd_exact(src, *band.fx, *band.fy, X, Y, k)))
                                << "forward " << what << " at " << X << "," << Y << "," << k;
            for (const auto& band : bands)  // the bytes between the rows untouched
                for (int Y = 0; Y + 1 < t.h; ++Y)
                    for (int j = 0; j < 3; ++j) ASSERT_EQ(band.d->addr(t.w, Y, 0)[j], 0x5A) << what;
        } else {
            Spec s = make_inv(b, t.c);
            const auto band = random_bands(b, t.w, t.h, t.c, rng);
            const Bordered* bp[4] = {band[0].get(), band[1].get(), band[2].get(), band[3].get()};
            OddStep q0(*band[0]), q1(*band[1]), q2(*band[2]), q3(*band[3]), dst(2 * t.w, 2 * t.h, t.c, 0);
            ASSERT_EQ(zotiWTInv_32f_C1R(q0.region(), q0.step, q1.region(), q1.step, q2.region(), q2.step, q3.region(),
                                        q3.step, {t.w, t.h}, dst.region(), dst.step, s.p(), s.buf.data()),
                      0);
            for (int r = 0; r < 2 * t.h; ++r) {
                for (int n = 0; n < 2 * t.w; ++n)
                    ASSERT_TRUE(same_bits(dst.at(n, r, 0), inv_exact(bp, b, n, r, 0)))
                        << "inverse " << what << " at " << n << "," << r;
                if (r + 1 < 2 * t.h)
                    for (int j = 0; j < 3; ++j) ASSERT_EQ(dst.addr(2 * t.w, r, 0)[j], 0x5A) << what;
            }
        }
    }
}
