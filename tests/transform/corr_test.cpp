// Template matching against its definition in double. For result pixel (x, y) and anchor (ax, ay)
// ((w - 1, h - 1) full, (w / 2, h / 2) same, (0, 0) valid), with image values outside the image
// taken as 0 and sums over the template's w x h pixels:
//   C = sum t(c, r) I(x - ax + c, y - ay + r), E = sum I^2, S = sum I, n = w h;
//   cross-correlation: C; scaled: 0 where E < 2^-23, else C / (sqrt(E) max(|t|, 2^-23));
//     coefficient: V = E - S^2 / n, eT = max(2^-46, |t|^2 - n mean^2); 0 where V < 2^-46 eT,
//     else (C - mean S) / sqrt(V eT);
//   squared distance: D = E - 2 C + |t|^2; scaled: D 2^23 where E < 2^-23, else
//     D / (sqrt(E) max(|t|, 2^-23)).
// 8u results: the value times 2^-sf, rounded to nearest even and saturated to 0..255.
//
// The Fourier path's sums are single precision: C is held within 2^-15 max sum |t'| |I| (t' the
// template transformed: t, or t - mean for the coefficient), normalised values within that over
// their denominator plus 2^-16 relative; the direct path's coefficients within 2^-14. An 8u result
// must lie between the rounded ends of that interval. Data that make a path exact (integer sums,
// deltas at the origin) are held bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using zt::Image;

enum class Op { Cc, Sd };
constexpr int kNone = 0, kScaled = 0x100, kCoef = 0x200;
constexpr int kFull = 0, kValid = 0x10000, kSame = 0x20000;
const double k23 = std::ldexp(1.0, -23), k46 = std::ldexp(1.0, -46);

template <class S, class D>
StatusCode call(Op op, const S* a, int as, ImageSize az, const S* t, int ts, ImageSize tz, D* d,
                int ds, int sf, int alg, zot8u* buf) {
    const bool cc = op == Op::Cc;
    if constexpr (std::is_same_v<D, zot8u>) {
        auto f = cc ? zotiCrossCorrNorm_8u_C1RSfs : zotiSqrDistanceNorm_8u_C1RSfs;
        return f(a, as, az, t, ts, tz, d, ds, sf, alg, buf);
    } else {
        (void)sf;
        if constexpr (std::is_same_v<S, zot8u>) {
            auto f = cc ? zotiCrossCorrNorm_8u32f_C1R : zotiSqrDistanceNorm_8u32f_C1R;
            return f(a, as, az, t, ts, tz, d, ds, alg, buf);
        } else if constexpr (std::is_same_v<S, zot16u>) {
            auto f = cc ? zotiCrossCorrNorm_16u32f_C1R : zotiSqrDistanceNorm_16u32f_C1R;
            return f(a, as, az, t, ts, tz, d, ds, alg, buf);
        } else {
            auto f = cc ? zotiCrossCorrNorm_32f_C1R : zotiSqrDistanceNorm_32f_C1R;
            return f(a, as, az, t, ts, tz, d, ds, alg, buf);
        }
    }
}

StatusCode query(Op op, ImageSize a, ImageSize t, int alg, int* size) {
    return op == Op::Cc ? zotiCrossCorrNormGetBufferSize(a, t, alg, size)
                        : zotiSqrDistanceNormGetBufferSize(a, t, alg, size);
}

// A work buffer of exactly the queried size whose last byte abuts an inaccessible page.
struct Buffer {
    std::unique_ptr<Image<zot8u>> im;
    zot8u* p = nullptr;
    Buffer(Op op, ImageSize a, ImageSize t, int alg, int misalign = 0) {
        int size = -1;
        EXPECT_EQ(query(op, a, t, alg, &size), StatusOk);
        zt::Layout l;
        l.misalign = misalign;
        im = std::make_unique<Image<zot8u>>(std::max(size, 1), 1, 1, l);
        p = im->ptr();
    }
};

ImageSize result_size(int shape, ImageSize a, ImageSize t) {
    if (shape == kFull) return {a.width + t.width - 1, a.height + t.height - 1};
    if (shape == kValid) return {a.width - t.width + 1, a.height - t.height + 1};
    return a;
}

// The expected value of every result pixel and how far the single-precision paths may be off.
struct Expect {
    int w = 0, h = 0;
    std::vector<double> v, tol;
};

Expect reference(Op op, int norm, int shape, const std::vector<double>& img, ImageSize a,
                 const std::vector<double>& tpl, ImageSize t, bool direct) {
    const int W = a.width, H = a.height, tw = t.width, th = t.height;
    const ImageSize rz = result_size(shape, a, t);
    const int ax = shape == kFull ? tw - 1 : shape == kSame ? tw / 2 : 0;
    const int ay = shape == kFull ? th - 1 : shape == kSame ? th / 2 : 0;
    const double n = double(tw) * th;
    double ts = 0, tq = 0;
    for (double x : tpl) { ts += x; tq += x * x; }
    const double mean = ts / n, tnorm = std::sqrt(tq);
    const double eT = std::max(k46, tq - n * mean * mean);
    const bool coef = op == Op::Cc && norm == kCoef;
    Expect r;
    r.w = rz.width;
    r.h = rz.height;
    std::vector<double> C, E, Sm, A;
    double maxA = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            double c = 0, e = 0, s = 0, m = 0;
            for (int j = 0; j < th; ++j)
                for (int i = 0; i < tw; ++i) {
                    const int u = x - ax + i, v = y - ay + j;
                    if (u < 0 || v < 0 || u >= W || v >= H) continue;
                    const double p = img[std::size_t(v) * W + u], q = tpl[std::size_t(j) * tw + i];
                    c += p * q;
                    e += p * p;
                    s += p;
                    m += std::fabs(p) * std::fabs(coef ? q - mean : q);
                }
            C.push_back(c);
            E.push_back(e);
            Sm.push_back(s);
            maxA = std::max(maxA, m);
        }
    const double tolC = direct ? 0.0 : std::ldexp(maxA, -15);
    for (std::size_t k = 0; k < C.size(); ++k) {
        const double c = C[k], e = E[k], s = Sm[k];
        double val = 0, tol = 0;
        if (op == Op::Cc && norm == kNone) {
            val = c;
            tol = tolC;
        } else if (op == Op::Cc && norm == kScaled) {
            const double den = std::sqrt(e) * std::max(tnorm, k23);
            val = e < k23 ? 0.0 : c / den;
            tol = e < k23 ? 0.0 : tolC / den + std::ldexp(std::fabs(val), -16);
        } else if (coef) {
            const double V = e - s * s / n;
            const double den = std::sqrt(std::max(V, 0.0) * eT);
            val = V < k46 * eT ? 0.0 : (c - mean * s) / den;
            // Direct: single-precision window sums, so V loses about E / V of its relative
            // precision and the numerator that of its terms C and S mean.
            tol = V < k46 * eT ? 0.0
                  : direct ? std::ldexp(std::fabs(val) * e / V + (std::fabs(c) +
                                        std::fabs(s * mean)) / den, -17) + std::ldexp(1.0, -18)
                           : tolC / den + std::ldexp(std::fabs(val), -16);
        } else {
            const double d = e - 2 * c + tq;
            const double td = 2 * tolC + std::ldexp(e + tq, -20);
            if (norm == kNone) {
                val = d;
                tol = td;
            } else {
                const double den = std::sqrt(e) * std::max(tnorm, k23);
                val = e < k23 ? d * 8388608.0 : d / den;
                tol = e < k23 ? td * 8388608.0 : td / den + std::ldexp(std::fabs(val), -16);
            }
        }
        r.v.push_back(val);
        r.tol.push_back(tol);
    }
    return r;
}

template <class T>
std::vector<double> as_double(const Image<T>& im) {
    std::vector<double> v;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) v.push_back(double(im.at(x, y)));
    return v;
}

double round_sat(double v) { return std::min(255.0, std::max(0.0, std::nearbyint(v))); }

// Compares a result with the expectation; for an 8u result the value times 2^-sf.
template <class D>
void check(const Image<D>& out, const Expect& e, int sf, const std::string& what) {
    int bad = 0;
    for (int y = 0; y < e.h && bad < 5; ++y)
        for (int x = 0; x < e.w && bad < 5; ++x) {
            const std::size_t k = std::size_t(y) * e.w + x;
            const double got = double(out.at(x, y));
            if constexpr (std::is_same_v<D, zot8u>) {
                const double f = std::ldexp(1.0, -sf);
                const double lo = round_sat((e.v[k] - e.tol[k]) * f);
                const double hi = round_sat((e.v[k] + e.tol[k]) * f);
                if (got < lo || got > hi) {
                    ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << got
                                  << " not in [" << lo << ", " << hi << "], value " << e.v[k];
                    ++bad;
                }
            } else if (!(std::fabs(got - e.v[k]) <= e.tol[k])) {
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << got << " vs "
                              << e.v[k] << " (tolerance " << e.tol[k] << ")";
                ++bad;
            }
        }
}

std::string name(Op op, int alg, ImageSize a, ImageSize t) {
    char b[128];
    std::snprintf(b, sizeof b, "%s alg 0x%x image %dx%d template %dx%d",
                  op == Op::Cc ? "cross-correlation" : "distance", alg, a.width, a.height,
                  t.width, t.height);
    return b;
}

// One request on guarded images (layout `lay`) with a work buffer of the queried size.
template <class S, class D>
void run_case(Op op, int alg, const Image<S>& img, const Image<S>& tpl, int sf, zt::Layout lay,
              bool direct) {
    const ImageSize a{img.width(), img.height()}, t{tpl.width(), tpl.height()};
    const ImageSize rz = result_size(alg & 0xFF0000, a, t);
    Image<D> out(rz.width, rz.height, 1, lay);
    Buffer buf(op, a, t, alg, lay.misalign);
    const std::string what = name(op, alg, a, t) + (std::is_same_v<D, zot8u> ? " 8u" : " 32f");
    ASSERT_EQ(call(op, img.ptr(), img.step(), a, tpl.ptr(), tpl.step(), t, out.ptr(), out.step(),
                   sf, alg, buf.p),
              StatusOk)
        << what;
    EXPECT_TRUE(out.guards_intact()) << what;
    EXPECT_TRUE(buf.im->guards_intact()) << what;
    check(out, reference(op, alg & 0xFF00, alg & 0xFF0000, as_double(img), a, as_double(tpl), t,
                         direct),
          std::is_same_v<D, zot8u> ? sf : 0, what);
}

template <class S>
void fill(Image<S>& im, std::mt19937_64& rng) {
    if constexpr (std::is_same_v<S, zot32f>) im.fill_random(rng, -1.0, 1.0);
    else im.fill_random(rng);
}

struct Sizes {
    ImageSize a, t;
};

// Sizes that make every kind of tiling: one block for the full result (with room to spare, and
// filling the block exactly, where no window may read beyond it), several tiles across and down,
// a template as large as the image, a 1x1 template, thin images.
const Sizes kSizes[] = {
    {{20, 20}, {5, 5}}, {{12, 12}, {5, 5}}, {{37, 23}, {5, 4}}, {{100, 60}, {10, 7}},
    {{9, 6}, {9, 6}},   {{13, 11}, {1, 1}}, {{70, 3}, {4, 2}},
};

// Every operation, normalisation and shape on every size, each pixel type, with the layouts in
// turn (padded rows, rows off their alignment, contiguous rows). Coefficient requests use the
// Fourier method so that this test covers that path; the direct path has its own tests below.
template <class S, class D>
void sweep(const char* seed) {
    auto rng = zt::seeded_rng(seed);
    const auto lays = zt::layouts(3);
    int k = 0;
    for (const Sizes& z : kSizes)
        for (Op op : {Op::Cc, Op::Sd})
            for (int norm : {kNone, kScaled, kCoef})
                for (int shape : {kFull, kValid, kSame}) {
                    if (op == Op::Sd && norm == kCoef) continue;
                    const zt::Layout lay = lays[std::size_t(k++) % lays.size()];
                    Image<S> img(z.a.width, z.a.height, 1, lay), tpl(z.t.width, z.t.height, 1, lay);
                    fill(img, rng);
                    fill(tpl, rng);
                    // 8u results: a scale factor that keeps unnormalised sums in range, and one
                    // that brings normalised values to whole numbers.
                    const int sf = norm == kNone ? (op == Op::Cc ? 14 : 15) : -7;
                    run_case<S, D>(op, norm | shape | AlgorithmFourier, img, tpl, sf, lay, false);
                }
}

TEST(CrossCorrNorm, MatchesDefinition_8u32f) { sweep<zot8u, zot32f>("sweep 8u32f"); }
TEST(CrossCorrNorm, MatchesDefinition_16u32f) { sweep<zot16u, zot32f>("sweep 16u32f"); }
TEST(CrossCorrNorm, MatchesDefinition_32f) { sweep<zot32f, zot32f>("sweep 32f"); }
TEST(CrossCorrNorm, MatchesDefinition_8uSfs) { sweep<zot8u, zot8u>("sweep 8u"); }

// --- The direct path ---------------------------------------------------------------------------

// Every result width from 1 to 64 that the direct path takes (template 3 wide), against the
// definition, for the three direct forms; nothing beyond the last column is written.
TEST(CrossCorrNorm, DirectEveryWidth) {
    auto rng = zt::seeded_rng("direct widths");
    for (int dw : {1, 2, 7, 8, 9, 15, 16, 17, 27, 31, 33, 47, 48, 63, 64})
        for (int th : {1, 2, 3, 5}) {
            const zt::Layout lay = zt::misaligned(dw % 4);
            Image<zot8u> a8(dw + 2, th + 4, 1, lay), t8(3, th, 1, lay);
            Image<zot32f> a32(dw + 2, th + 4, 1, lay), t32(3, th, 1, lay);
            fill(a8, rng);
            fill(t8, rng);
            fill(a32, rng);
            fill(t32, rng);
            const int alg = kCoef | kValid;
            run_case<zot8u, zot32f>(Op::Cc, alg, a8, t8, 0, lay, true);
            run_case<zot8u, zot8u>(Op::Cc, alg, a8, t8, -7, lay, true);
            run_case<zot32f, zot32f>(Op::Cc, alg, a32, t32, 0, lay, true);
        }
}

// Template widths that exercise every grouping of the 32f template statistics (groups of eight,
// a group of four, single columns; odd and even heights), direct against the Fourier path.
TEST(CrossCorrNorm, DirectAgreesWithFourier) {
    auto rng = zt::seeded_rng("direct vs fourier");
    for (int tw : {1, 3, 4, 7, 8, 12, 13, 19, 30})
        for (int th : {1, 2, 5, 8}) {
            const ImageSize a{std::min(44, tw + 20), th + 9}, t{tw, th};
            Image<zot32f> img(a.width, a.height), tpl(tw, th);
            img.fill_random(rng, 0.0, 10.0);
            tpl.fill_random(rng, -1.0, 1.0);
            const ImageSize rz = result_size(kValid, a, t);
            Image<zot32f> d(rz.width, rz.height), f(rz.width, rz.height);
            Buffer b0(Op::Cc, a, t, kCoef | kValid), b2(Op::Cc, a, t, kCoef | kValid | 2);
            ASSERT_EQ(zotiCrossCorrNorm_32f_C1R(img.ptr(), img.step(), a, tpl.ptr(), tpl.step(), t,
                                                d.ptr(), d.step(), kCoef | kValid, b0.p),
                      StatusOk);
            ASSERT_EQ(zotiCrossCorrNorm_32f_C1R(img.ptr(), img.step(), a, tpl.ptr(), tpl.step(), t,
                                                f.ptr(), f.step(), kCoef | kValid | 2, b2.p),
                      StatusOk);
            // Within the sum of the two paths' bounds of each other (single-precision window
            // sums on the direct path lose precision where the window's variance is small).
            const auto img_d = as_double(img), tpl_d = as_double(tpl);
            const Expect ed = reference(Op::Cc, kCoef, kValid, img_d, a, tpl_d, t, true);
            const Expect ef = reference(Op::Cc, kCoef, kValid, img_d, a, tpl_d, t, false);
            for (int y = 0; y < rz.height; ++y)
                for (int x = 0; x < rz.width; ++x) {
                    const std::size_t k = std::size_t(y) * rz.width + x;
                    ASSERT_NEAR(d.at(x, y), f.at(x, y), ed.tol[k] + ef.tol[k])
                        << "template " << tw << "x" << th << " at " << x << "," << y;
                }
        }
}

// The choice of the direct path by the written thresholds: where it is taken the work buffer is
// not touched (a poisoned buffer leaves the result right); where it is not, the Fourier path
// runs. Observed through a buffer whose contents the direct path never reads: the direct path
// leaves the guard pattern of the buffer in place.
TEST(CrossCorrNorm, DirectPathChoice) {
    struct Case {
        ImageSize a, t;
        int method;
        bool direct;
    } cases[] = {
        {{100, 30}, {80, 10}, 0, true},    // 21 columns
        {{200, 30}, {150, 10}, 0, false},  // 51 columns, template and image too wide
        {{40, 30}, {11, 10}, 0, true},     // 30 columns, image narrower than 45
        {{73, 12}, {10, 3}, 0, true},      // 64 columns, template narrower than 11
        {{74, 12}, {10, 3}, 0, false},     // 65 columns
        {{44, 12}, {11, 3}, 0, true},      // 34 columns, image 44 wide
        {{45, 12}, {11, 3}, 0, false},     // 35 columns, image 45 wide, template 11 wide
        {{100, 30}, {80, 10}, 2, false},   // the Fourier method asked for
        {{100, 30}, {80, 10}, 1, true},    // the direct method: as automatic
        {{279, 130}, {253, 128}, 0, true},   // 27 columns, 32384 template pixels
        {{280, 130}, {254, 128}, 0, false},  // 27 columns, 32512 template pixels
    };
    for (const Case& c : cases) {
        const int alg = kCoef | kValid | c.method;
        int size = 0;
        ASSERT_EQ(zotiCrossCorrNormGetBufferSize(c.a, c.t, alg, &size), StatusOk);
        std::vector<zot8u> buf(std::size_t(size), 0xA5);
        Image<zot8u> img(c.a.width, c.a.height), tpl(c.t.width, c.t.height);
        auto rng = zt::seeded_rng("choice");
        img.fill_random(rng);
        tpl.fill_random(rng);
        const ImageSize rz = result_size(kValid, c.a, c.t);
        Image<zot32f> out(rz.width, rz.height);
        ASSERT_EQ(zotiCrossCorrNorm_8u32f_C1R(img.ptr(), img.step(), c.a, tpl.ptr(), tpl.step(),
                                              c.t, out.ptr(), out.step(), alg, buf.data()),
                  StatusOk);
        const bool untouched =
            std::all_of(buf.begin(), buf.end(), [](zot8u v) { return v == 0xA5; });
        EXPECT_EQ(untouched, c.direct) << c.a.width << "x" << c.a.height << " template "
                                       << c.t.width << "x" << c.t.height << " method " << c.method;
    }
    // 16u data never take the direct path.
    const ImageSize a{40, 30}, t{11, 10};
    int size = 0;
    ASSERT_EQ(zotiCrossCorrNormGetBufferSize(a, t, kCoef | kValid, &size), StatusOk);
    std::vector<zot8u> buf(std::size_t(size), 0xA5);
    Image<zot16u> img(40, 30), tpl(11, 10);
    img.fill(7);
    tpl.fill(3);
    Image<zot32f> out(30, 21);
    ASSERT_EQ(zotiCrossCorrNorm_16u32f_C1R(img.ptr(), img.step(), a, tpl.ptr(), tpl.step(), t,
                                           out.ptr(), out.step(), kCoef | kValid, buf.data()),
              StatusOk);
    EXPECT_FALSE(std::all_of(buf.begin(), buf.end(), [](zot8u v) { return v == 0xA5; }));
}

// Scaled 8u results of the direct path: a template of 0 and 255 in equal parts against an
// identical window has coefficient 1: stored as 1 (sf 0), 128 (sf -7), 255 (sf -8, 256
// saturated); the inverted window (coefficient -1) stores 0.
TEST(CrossCorrNorm, DirectScaledResults) {
    Image<zot8u> tpl(4, 2), img(4, 2), inv(4, 2);
    const zot8u pat[8] = {0, 255, 255, 0, 255, 0, 0, 255};
    for (int i = 0; i < 8; ++i) {
        tpl.at(i % 4, i / 4) = pat[i];
        img.at(i % 4, i / 4) = pat[i];
        inv.at(i % 4, i / 4) = zot8u(255 - pat[i]);
    }
    const ImageSize z{4, 2};
    for (auto [sf, want] : {std::pair{0, 1}, {-7, 128}, {-8, 255}, {2, 0}}) {
        zot8u out = 77, out2 = 77;
        zot8u buf[4096];
        ASSERT_EQ(zotiCrossCorrNorm_8u_C1RSfs(img.ptr(), img.step(), z, tpl.ptr(), tpl.step(), z,
                                              &out, 1, sf, kCoef | kValid, buf),
                  StatusOk);
        EXPECT_EQ(out, want) << "scale factor " << sf;
        ASSERT_EQ(zotiCrossCorrNorm_8u_C1RSfs(inv.ptr(), inv.step(), z, tpl.ptr(), tpl.step(), z,
                                              &out2, 1, sf, kCoef | kValid, buf),
                  StatusOk);
        EXPECT_EQ(out2, 0) << "scale factor " << sf;
    }
}

// Results that are exactly 0: an all-zero template (every form, both paths), a constant 8u
// template, and flat image windows (zero variance, the direct and Fourier paths; integer data
// keep the window sums exact).
TEST(CrossCorrNorm, ZeroVarianceGivesZero) {
    auto rng = zt::seeded_rng("flat");
    const ImageSize a{30, 20}, t{4, 4};
    Image<zot8u> img(30, 20), zero(4, 4), flat(4, 4), tpl(4, 4);
    img.fill_random(rng);
    tpl.fill_random(rng);
    zero.fill(0);
    flat.fill(93);
    Image<zot8u> flatimg(30, 20);
    flatimg.fill_random(rng);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 25; ++x) flatimg.at(x, y) = 200;
    const ImageSize rz = result_size(kValid, a, t);
    for (int method : {0, 2}) {
        const int alg = kCoef | kValid | method;
        Buffer buf(Op::Cc, a, t, alg);
        Image<zot32f> out(rz.width, rz.height);
        Image<zot8u> out8(rz.width, rz.height);
        for (const Image<zot8u>* tp : {&zero, &flat}) {
            ASSERT_EQ(zotiCrossCorrNorm_8u32f_C1R(img.ptr(), img.step(), a, tp->ptr(), tp->step(),
                                                  t, out.ptr(), out.step(), alg, buf.p),
                      StatusOk);
            ASSERT_EQ(zotiCrossCorrNorm_8u_C1RSfs(img.ptr(), img.step(), a, tp->ptr(), tp->step(),
                                                  t, out8.ptr(), out8.step(), -7, alg, buf.p),
                      StatusOk);
            for (int y = 0; y < rz.height; ++y)
                for (int x = 0; x < rz.width; ++x) {
                    ASSERT_EQ(out.at(x, y), 0.0f) << "method " << method << " at " << x << "," << y;
                    ASSERT_EQ(out8.at(x, y), 0) << "method " << method;
                }
        }
        ASSERT_EQ(zotiCrossCorrNorm_8u32f_C1R(flatimg.ptr(), flatimg.step(), a, tpl.ptr(),
                                              tpl.step(), t, out.ptr(), out.step(), alg, buf.p),
                  StatusOk);
        for (int y = 5; y + 4 <= 15; ++y)
            for (int x = 10; x + 4 <= 25; ++x)
                ASSERT_EQ(out.at(x, y), 0.0f) << "method " << method << " flat window " << x
                                               << "," << y;
    }
    // Fourier path, 32f: windows whose mean-removed energy (about 1e-12) lies below 2^-46 times
    // the template term (about 1e4) give 0.
    {
        Image<zot32f> near(12, 10), big(4, 4);
        near.fill(1.0f);
        near.at(5, 5) = 1.0f + std::ldexp(1.0f, -20);
        big.fill_random(rng, 0.0, 100.0);
        const ImageSize na{12, 10};
        Buffer b(Op::Cc, na, t, kCoef | kValid | 2);
        Image<zot32f> o(9, 7);
        ASSERT_EQ(zotiCrossCorrNorm_32f_C1R(near.ptr(), near.step(), na, big.ptr(), big.step(), t,
                                            o.ptr(), o.step(), kCoef | kValid | 2, b.p),
                  StatusOk);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) ASSERT_EQ(o.at(x, y), 0.0f) << x << "," << y;
    }
    // The 32f all-zero template on the direct path, and the scaled forms over a zero image:
    // cross-correlation 0, the scaled distance the template energy times 2^23.
    Image<zot32f> fimg(30, 20), ftpl(4, 4), fzero(30, 20);
    fimg.fill_random(rng, 0.0, 1.0);
    ftpl.fill(0.0f);
    fzero.fill(0.0f);
    Image<zot32f> out(rz.width, rz.height);
    Buffer b1(Op::Cc, a, t, kCoef | kValid);
    ASSERT_EQ(zotiCrossCorrNorm_32f_C1R(fimg.ptr(), fimg.step(), a, ftpl.ptr(), ftpl.step(), t,
                                        out.ptr(), out.step(), kCoef | kValid, b1.p),
              StatusOk);
    for (int y = 0; y < rz.height; ++y)
        for (int x = 0; x < rz.width; ++x) ASSERT_EQ(out.at(x, y), 0.0f);
    ftpl.fill(0.5f);
    Buffer b2(Op::Cc, a, t, kScaled | kValid), b3(Op::Sd, a, t, kScaled | kValid);
    ASSERT_EQ(zotiCrossCorrNorm_32f_C1R(fzero.ptr(), fzero.step(), a, ftpl.ptr(), ftpl.step(), t,
                                        out.ptr(), out.step(), kScaled | kValid, b2.p),
              StatusOk);
    for (int y = 0; y < rz.height; ++y)
        for (int x = 0; x < rz.width; ++x) ASSERT_EQ(out.at(x, y), 0.0f);
    ASSERT_EQ(zotiSqrDistanceNorm_32f_C1R(fzero.ptr(), fzero.step(), a, ftpl.ptr(), ftpl.step(),
                                          t, out.ptr(), out.step(), kScaled | kValid, b3.p),
              StatusOk);
    for (int y = 0; y < rz.height; ++y)
        for (int x = 0; x < rz.width; ++x)
            ASSERT_NEAR(out.at(x, y), 4.0 * 8388608.0, 4.0 * 8388608.0 * 1e-6);
}

// The scale factor of unnormalised 8u results, on data whose transforms are exact (a 1x1
// template of a power of two over an image that is zero but for its first pixel): the sum
// 8 x 125 = 1000 with scale factor 4 is 62.5, stored as 62 (ties to even); 8 x 127 = 1016 gives
// 63.5, stored as 64; scale factor 0 saturates; a negative factor multiplies.
TEST(CrossCorrNorm, ScaleFactorRounding) {
    struct Case {
        zot8u pixel, t;
        int sf;
        zot8u want;
    } cases[] = {{125, 8, 4, 62}, {127, 8, 4, 64}, {125, 8, 0, 255}, {3, 2, -2, 24},
                 {1, 1, 1, 0},    {3, 1, 1, 2}};
    for (const Case& c : cases)
        for (Op op : {Op::Cc, Op::Sd}) {
            Image<zot8u> img(6, 5), tpl(1, 1);
            img.fill(0);
            img.at(0, 0) = c.pixel;
            tpl.at(0, 0) = c.t;
            const ImageSize a{6, 5}, t{1, 1};
            Image<zot8u> out(6, 5);
            Buffer buf(op, a, t, kValid);
            ASSERT_EQ(call(op, img.ptr(), img.step(), a, tpl.ptr(), tpl.step(), t, out.ptr(),
                           out.step(), c.sf, kValid, buf.p),
                      StatusOk);
            // Distance: (I - t)^2, at the first pixel and t^2 elsewhere.
            const double v0 = op == Op::Cc ? double(c.pixel) * c.t
                                           : (double(c.pixel) - c.t) * (double(c.pixel) - c.t);
            const double v1 = op == Op::Cc ? 0.0 : double(c.t) * c.t;
            const double f = std::ldexp(1.0, -c.sf);
            const double w0 = op == Op::Cc ? c.want : round_sat(v0 * f);
            EXPECT_EQ(out.at(0, 0), w0) << int(c.pixel) << " sf " << c.sf;
            EXPECT_EQ(out.at(3, 2), round_sat(v1 * f)) << int(c.pixel) << " sf " << c.sf;
        }
}

// --- Plans, buffer sizes and statuses --------------------------------------------------------

long long al64(long long v) { return (v + 63) & ~63LL; }

// The block and tile sizes of the rule (the block at least twice the template, doubled once more
// below 128 when the result is larger; a valid cross-correlation with the template as large as
// the image takes the image's own powers of two; one tile for a full result that fits one block),
// written out per case; the buffer is the FFT's three sizes for the block, the work area at least
// 8 bytes per tile column per double row (one for scaled and distance, two for the coefficient),
// a tile of floats for normalised requests and distances, two blocks of floats, and 64 bytes.
TEST(CrossCorrNorm, BufferSizes) {
    struct Case {
        Op op;
        int alg;
        ImageSize a, t;
        int fftW, fftH, tileW, tileH;
    } cases[] = {
        {Op::Cc, kNone | kFull, {100, 100}, {10, 10}, 64, 64, 55, 55},
        {Op::Cc, kScaled | kValid, {100, 100}, {10, 10}, 64, 64, 55, 55},
        {Op::Sd, kNone | kSame, {100, 100}, {10, 10}, 64, 64, 55, 55},
        {Op::Cc, kScaled | kValid, {13, 11}, {1, 1}, 4, 4, 4, 4},
        {Op::Cc, kCoef | kValid, {2, 2}, {1, 1}, 2, 2, 2, 2},
        {Op::Cc, kCoef | kValid, {300, 300}, {100, 100}, 256, 256, 157, 157},
        {Op::Cc, kCoef | kValid, {50, 50}, {50, 50}, 128, 128, 79, 79},
        {Op::Cc, kNone | kValid, {200, 200}, {200, 200}, 256, 256, 57, 57},
        {Op::Sd, kNone | kValid, {200, 200}, {200, 200}, 512, 512, 313, 313},
        {Op::Cc, kNone | kValid, {200, 3}, {200, 3}, 256, 8, 57, 6},
        {Op::Cc, kScaled | kFull, {20, 20}, {5, 5}, 32, 32, 24, 24},
        {Op::Sd, kScaled | kFull, {20, 20}, {5, 5}, 32, 32, 24, 24},
        {Op::Cc, kCoef | kSame, {300, 40}, {7, 3}, 32, 16, 26, 14},
        {Op::Cc, kNone | kFull, {100, 100}, {60, 60}, 128, 128, 69, 69},
        {Op::Sd, kScaled | kValid | 0x7F000000, {100, 100}, {10, 10}, 64, 64, 55, 55},
        {Op::Cc, kCoef | kFull | 1, {3, 700}, {2, 9}, 4, 64, 3, 56},
    };
    for (const Case& c : cases) {
        const int norm = c.alg & 0xFF00;
        int ox = 0, oy = 0;
        while ((1 << ox) < c.fftW) ++ox;
        while ((1 << oy) < c.fftH) ++oy;
        int spec = 0, init = 0, work = 0;
        ASSERT_EQ(zotiFFTGetSize_R_32f(ox, oy, FftDivInvByN, HintQuick, &spec, &init, &work),
                  StatusOk);
        const int rows = c.op == Op::Sd ? 1 : norm == kScaled ? 1 : norm == kCoef ? 2 : 0;
        const long long expect = (long long)spec + init + std::max(work, 8 * rows * c.tileW) +
                                 (rows ? al64(4LL * c.tileW * c.tileH) : 0) +
                                 2LL * al64(4LL * c.fftW * c.fftH) + 64;
        int size = -1;
        ASSERT_EQ(query(c.op, c.a, c.t, c.alg, &size), StatusOk);
        EXPECT_EQ(size, expect) << name(c.op, c.alg, c.a, c.t);
    }
}

// A total of 2^31 bytes or more: -232 with the total modulo 2^32 written by the queries, -232
// from the entries before any pixel is read; an order the FFT refuses: its status, size 0.
TEST(CrossCorrNorm, SizeLimits) {
    const ImageSize a{40000, 40000}, t{20000, 20000};
    int spec = 0, init = 0, work = 0;
    ASSERT_EQ(zotiFFTGetSize_R_32f(16, 16, FftDivInvByN, HintQuick, &spec, &init, &work),
              StatusOk);
    const long long tile = 65536 - 20000 + 1;
    for (Op op : {Op::Cc, Op::Sd}) {
        const long long total = (long long)spec + init + std::max<long long>(work, 8 * tile) +
                                al64(4 * tile * tile) + 2 * (4LL << 32) + 64;
        int size = 0;
        EXPECT_EQ(query(op, a, t, kScaled | kValid, &size), StatusSizeOverflow);
        EXPECT_EQ(size, int(std::uint32_t(total)));
        zot8u px[16] = {};
        zot32f res[4] = {1, 2, 3, 4};
        const StatusCode st =
            call<zot8u, zot32f>(op, px, 1, a, px, 1, t, res, 4, 0, kScaled | kValid, px);
        EXPECT_EQ(st, StatusSizeOverflow);
        EXPECT_EQ(res[0], 1.0f);
    }
    // A template 2^30 wide needs a block of order 31.
    int s31 = 0, i31 = 0, w31 = 0;
    const StatusCode fft = zotiFFTGetSize_R_32f(31, 1, FftDivInvByN, HintQuick, &s31, &i31, &w31);
    ASSERT_LT(fft, 0);
    int size = 77;
    EXPECT_EQ(zotiSqrDistanceNormGetBufferSize({1 << 30, 1}, {1 << 30, 1}, 0, &size), fft);
    EXPECT_EQ(size, 0);
}

// Statuses in the order of the checks, one fault per row, rows with two faults to prove the
// order; nothing is written on failure.
TEST(CrossCorrNorm, Statuses) {
    struct Row {
        const char* what;
        bool nullSrc, nullTpl, nullDst, nullBuf;
        ImageSize a, t;
        int srcStep, tplStep, dstStep;
        int alg;
        StatusCode cc, sd;
    } rows[] = {
        {"ok", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, kValid, 0, 0},
        {"null image", 1, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, kValid, -8, -8},
        {"null template", 0, 1, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, kValid, -8, -8},
        {"null result", 0, 0, 1, 0, {8, 8}, {3, 3}, 64, 64, 64, kValid, -8, -8},
        {"null result, bad size", 0, 0, 1, 0, {0, 8}, {3, 3}, 64, 64, 64, kValid, -8, -8},
        {"image width 0", 0, 0, 0, 0, {0, 8}, {3, 3}, 64, 64, 64, kValid, -6, -6},
        {"template height 0", 0, 0, 0, 0, {8, 8}, {3, 0}, 64, 64, 64, kValid, -6, -6},
        {"template one wider", 0, 0, 0, 0, {8, 8}, {9, 3}, 64, 64, 64, kValid, -6, -6},
        {"template one taller", 0, 0, 0, 0, {8, 8}, {3, 9}, 64, 64, 64, kValid, -6, -6},
        {"bad size, bad step", 0, 0, 0, 0, {8, 8}, {9, 3}, 0, 64, 64, kValid, -6, -6},
        {"image step 0", 0, 0, 0, 0, {8, 8}, {3, 3}, 0, 64, 64, kValid, -14, -14},
        {"template step -64", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, -64, 64, kValid, -14, -14},
        {"result step 0", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 0, kValid, -14, -14},
        {"null buffer, negative step", 0, 0, 0, 1, {8, 8}, {3, 3}, -1, 64, 64, kValid, -14, -14},
        {"null buffer", 0, 0, 0, 1, {8, 8}, {3, 3}, 64, 64, 64, kValid, -8, -8},
        {"null buffer, bad word", 0, 0, 0, 1, {8, 8}, {3, 3}, 64, 64, 64, 3, -8, -8},
        {"method 3", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, kValid | 3, -228, -228},
        {"method 255", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, kValid | 0xFF, -228, -228},
        {"shape 0x30000", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, 0x30000, -228, -228},
        {"normalisation 0x300", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, 0x300, -228, -228},
        {"normalisation 0x400", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, 0x400, -228, -228},
        {"coefficient", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, kCoef | kSame, 0, -228},
        {"top byte ignored", 0, 0, 0, 0, {8, 8}, {3, 3}, 64, 64, 64, int(0xFF020000u), 0, 0},
    };
    zot8u buf[1 << 16];
    for (const Row& r : rows)
        for (Op op : {Op::Cc, Op::Sd}) {
            Image<zot32f> img(8, 8), tpl(3, 3);
            img.fill(1.0f);
            tpl.fill(2.0f);
            std::vector<zot32f> dst(64 * 16, -5.0f);
            const StatusCode want = op == Op::Cc ? r.cc : r.sd;
            const StatusCode got =
                call<zot32f, zot32f>(op, r.nullSrc ? nullptr : img.ptr(), r.srcStep, r.a,
                                     r.nullTpl ? nullptr : tpl.ptr(), r.tplStep, r.t,
                                     r.nullDst ? nullptr : dst.data(), r.dstStep, 0, r.alg,
                                     r.nullBuf ? nullptr : buf);
            EXPECT_EQ(got, want) << r.what << (op == Op::Cc ? " (cross-correlation)"
                                                            : " (distance)");
            if (want != StatusOk) {
                EXPECT_TRUE(std::all_of(dst.begin(), dst.end(),
                                        [](zot32f v) { return v == -5.0f; }))
                    << r.what;
            }
            // The 8u scaled form takes any scale factor and the same checks.
            std::vector<zot8u> d8(64 * 16, 9);
            Image<zot8u> i8(8, 8), t8(3, 3);
            const StatusCode got8 =
                call<zot8u, zot8u>(op, r.nullSrc ? nullptr : i8.ptr(), r.srcStep, r.a,
                                   r.nullTpl ? nullptr : t8.ptr(), r.tplStep, r.t,
                                   r.nullDst ? nullptr : d8.data(), r.dstStep,
                                   std::numeric_limits<int>::min(), r.alg,
                                   r.nullBuf ? nullptr : buf);
            EXPECT_EQ(got8, want) << r.what << " (8u)";
        }
    // The queries: pointer, sizes, word; nothing written on failure.
    struct QRow {
        bool null;
        ImageSize a, t;
        int alg;
        StatusCode cc, sd;
    } qrows[] = {
        {true, {0, 8}, {3, 3}, 3, -8, -8},       {false, {0, 8}, {3, 3}, 3, -6, -6},
        {false, {8, 8}, {8, 9}, 0, -6, -6},      {false, {8, 8}, {3, 3}, 3, -228, -228},
        {false, {8, 8}, {3, 3}, kCoef, 0, -228}, {false, {8, 8}, {3, 3}, 0x7F000000, 0, 0},
        {false, {8, 8}, {3, 3}, 0x40000, -228, -228},
    };
    for (const QRow& q : qrows)
        for (Op op : {Op::Cc, Op::Sd}) {
            int size = 1234;
            EXPECT_EQ(query(op, q.a, q.t, q.alg, q.null ? nullptr : &size),
                      op == Op::Cc ? q.cc : q.sd);
            if ((op == Op::Cc ? q.cc : q.sd) != StatusOk) {
                EXPECT_EQ(size, 1234);
            } else {
                EXPECT_GT(size, 0);
            }
        }
}

}  // namespace
