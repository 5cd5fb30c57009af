// Moments: the ten raw moments of every type and layout against a direct sum (exact in 128-bit
// integers for 8u and 16u and for 32f images of small integers; 32f with arbitrary values against
// the lane rule in double, bit for bit), wide integer rows, the alpha channel, the state's
// alignment and the region's place; the getters against direct double and long-double sums about
// the origin, the centroid and with the normalisation, m00 at the threshold and NaN, one row and
// one column. (Every name at every width and step within a bound, the checks in their order and
// nothing written on failure: the moments group of the name-driven harness.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/by_name.h"
#include "support/image.h"
#include "zotip.h"

namespace {

enum Lay { C1, C3, AC4 };
constexpr int kCh[] = {1, 3, 4};

template <class T>
using Fill = StatusCode (*)(const T*, int, ImageSize, MomentState*);

// The filling form of a type and layout, by its name.
template <class T>
Fill<T> fill_form(Lay l) {
    const char* type = std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u" : "32f";
    const char* layout[] = {"C1R", "C3R", "AC4R"};
    return zt::by_name<Fill<T>>(std::string("zotiMoments64f_") + type + "_" + layout[l]);
}

// A state in a buffer of its reported size placed `offset` bytes into a larger one.
struct State {
    std::vector<unsigned char> buf;
    MomentState* s;
    explicit State(int offset = 0) {
        int size = 0;
        EXPECT_EQ(zotiMomentGetStateSize_64f(HintQuick, &size), StatusOk);
        EXPECT_EQ(size, 400);
        buf.assign(size_t(size) + 64, 0xCD);
        s = reinterpret_cast<MomentState*>(buf.data() + offset);
        EXPECT_EQ(zotiMomentInit_64f(s, HintPrecise), StatusOk);
    }
    double raw(int c, int p, int q) const {
        double v;
        std::memcpy(&v, reinterpret_cast<const char*>(s) + 16 + (16 * c + p + 4 * q) * 8, 8);
        return v;
    }
};

const int kP[10] = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0}, kQ[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};

// Exact raw moments of channel c (sum of x^p y^q I in 128-bit integers).
template <class T>
double exact_raw(const zt::Image<T>& img, int c, int p, int q) {
    __int128 s = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            __int128 t = (__int128)(int64_t)img.at(x, y, c);
            for (int i = 0; i < p; ++i) t *= x;
            for (int i = 0; i < q; ++i) t *= y;
            s += t;
        }
    return double(s);
}

// a + b where NaNs meet keeps the left operand's NaN (the values here are quiet already), else the
// double sum; fma(a, b, c) keeps a NaN multiplicand's, a before b, then the addend's.
double sum_left(double a, double b) { return std::isnan(a) ? a : std::isnan(b) ? b : a + b; }
double fma_left(double a, double b, double c) {
    return std::isnan(a) ? a : std::isnan(b) ? b : std::isnan(c) ? c : std::fma(a, b, c);
}

// The lane rule for 32f: per row the terms I, I*x, (I*x)*x, ((I*x)*x)*x into lanes x mod 8 (C1,
// C3) or x mod 2 (AC4), the lanes summed in their order, the moments updated once per row; every
// sum keeps its left operand's NaN, the running sum the left one.
double lane_raw(const zt::Image<zot32f>& img, Lay l, int c, int p, int q) {
    const int L = l == AC4 ? 2 : 8;
    double m[16] = {};
    for (int y = 0; y < img.height(); ++y) {
        double lane[4][8] = {};
        for (int x = 0; x < img.width(); ++x) {
            double t = img.at(x, y, c);
            for (int k = 0; k < 4; ++k) {
                lane[k][x % L] = sum_left(lane[k][x % L], t);
                t = t * double(x);
            }
        }
        double S[4];
        for (int k = 0; k < 4; ++k) {
            const double* a = lane[k];
            S[k] = L == 2 ? sum_left(a[0], a[1])
                          : sum_left(sum_left(sum_left(a[0], a[4]), sum_left(a[2], a[6])),
                                     sum_left(sum_left(a[1], a[5]), sum_left(a[3], a[7])));
        }
        const double yd = y;
        for (int k = 0; k < 4; ++k) m[k] = sum_left(m[k], S[k]);
        m[4] = fma_left(S[0], yd, m[4]);
        m[5] = fma_left(S[1], yd, m[5]);
        m[8] = fma_left(yd, yd * S[0], m[8]);
        m[9] = fma_left(yd, yd * S[1], m[9]);
        m[6] = sum_left(m[6], S[2] * yd);
        m[12] = sum_left(m[12], (yd * (yd * S[0])) * yd);
    }
    return m[p + 4 * q];
}

template <class T>
void check_fill(const zt::Image<T>& img, Lay l, bool exact, const char* what) {
    State st(3);
    ASSERT_EQ(fill_form<T>(l)(img.ptr(), img.step(), ImageSize{img.width(), img.height()}, st.s), StatusOk);
    const int rep = l == C1 ? 1 : 3;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 16; ++i) {
            const int p = i % 4, q = i / 4;
            SCOPED_TRACE(testing::Message() << what << " layout " << l << " w " << img.width() << " h "
                                            << img.height() << " channel " << c << " m" << p << q);
            double want = 0;
            if (c < rep && p + q <= 3) {
                if constexpr (std::is_same_v<T, zot32f>) want = exact ? exact_raw(img, c, p, q) : lane_raw(img, l, c, p, q);
                else want = exact_raw(img, c, p, q);
            }
            const double got = st.raw(c, p, q);
            if (std::isnan(want)) {  // the very NaN
                std::uint64_t g, e;
                std::memcpy(&g, &got, 8);
                std::memcpy(&e, &want, 8);
                EXPECT_EQ(g, e) << std::hex << g << " want " << e;
            } else {
                EXPECT_EQ(got, want);
            }
        }
}

template <class T>
class Moments : public testing::Test {};
using Types = testing::Types<zot8u, zot16u, zot32f>;
TYPED_TEST_SUITE(Moments, Types);

// Widths around every register and group size, one and several rows, padded, misaligned and
// contiguous rows; integer values over the whole range (32f: small integers, exact, and
// arbitrary values against the lane rule).
TYPED_TEST(Moments, RawMomentsAgainstADirectSum) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("moments raw");
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 21, 31, 32, 33, 63, 64, 65, 70, 130};
    for (Lay l : {C1, C3, AC4})
        for (const zt::RowLayout& rl : zt::row_layouts(false))
            for (int w : widths)
                for (int h : {1, 2, 5}) {
                    zt::Image<T> img(w, h, kCh[l], rl.lay);
                    if constexpr (std::is_same_v<T, zot32f>) {
                        img.fill_random(rng, -1000, 1000);
                        check_fill(img, l, false, "arbitrary");
                        for (int y = 0; y < h; ++y)
                            for (int i = 0; i < w * kCh[l]; ++i) img.row(y)[i] = float(rng() % 256);
                        check_fill(img, l, true, "integers");
                    } else {
                        img.fill_random(rng);
                        check_fill(img, l, true, "random");
                    }
                }
}

// 32f rows of arbitrary values over many rows: the per-row update (fused where stated, rounded
// products elsewhere) shows in the last bits of the y moments.
TEST(MomentsFloat, ManyRowsAgainstTheLaneRule) {
    auto rng = zt::seeded_rng("moments rows");
    for (Lay l : {C1, C3, AC4})
        for (int w : {3, 17, 40}) {
            zt::Image<zot32f> img(w, 61, kCh[l]);
            std::uniform_real_distribution<float> mant(-1, 1);
            std::uniform_int_distribution<int> ex(-30, 30);
            for (int y = 0; y < 61; ++y)  // spread exponents: the sums carry all 53 bits
                for (int i = 0; i < w * kCh[l]; ++i) img.row(y)[i] = std::ldexp(mant(rng), ex(rng));
            check_fill(img, l, false, "many rows");
        }
}

// 32f rows of quiet NaNs whose payloads name their element, infinities of both signs (inf * 0 and
// inf - inf give the default NaN) and small integers: where two NaNs meet in a lane, a lane sum or
// a moment's update, the left operand's is kept, as the lane rule writes the sums. Rows of every
// width to 20 and a few longer (the eight lanes' masked last step, the two-lane and per-channel
// sums), one to three rows.
TEST(MomentsFloat, NaNsMeetingKeepTheLeftOperands) {
    auto rng = zt::seeded_rng("moments nan pairs");
    for (Lay l : {C1, C3, AC4})
        for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 31, 64, 67, 130})
            for (int h = 1; h <= 3; ++h) {
                zt::Image<zot32f> img(w, h, kCh[l]);
                std::uint32_t tag = 1;
                for (int y = 0; y < h; ++y)
                    for (int i = 0; i < w * kCh[l]; ++i) {
                        const std::uint32_t r = std::uint32_t(rng() % 8);
                        std::uint32_t b;
                        if (r < 4) b = 0x7FC00000u | tag++;
                        else if (r == 4) b = rng() % 2 ? 0x7F800000u : 0xFF800000u;
                        else {
                            const float v = float(int(rng() % 101) - 50);
                            std::memcpy(&b, &v, 4);
                        }
                        std::memcpy(&img.row(y)[i], &b, 4);
                    }
                check_fill(img, l, false, "NaN pairs");
            }
}

// Wide integer rows whose sums could pass 2^53 by the type's range take the two-lane order; with
// small values they stay exact, so a direct sum still holds them.
TYPED_TEST(Moments, WideRowsOfSmallValues) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("moments wide");
    for (Lay l : {C1, C3, AC4})
        for (int w : {1000, 1001, 1006, 4099}) {
            zt::Image<T> img(w, 3, kCh[l]);
            for (int y = 0; y < 3; ++y)
                for (int i = 0; i < w * kCh[l]; ++i) img.row(y)[i] = T(rng() % 16);
            check_fill(img, l, true, "wide");
        }
}

// 8u rows of full-range values up to the widest whose row sums stay below 2^52 (2899 columns:
// 255 (w (w - 1) / 2)^2 < 2^52), so every order of additions gives the exact sums: widths about
// 2048 columns, where the portable build takes the sums over a row in parts of 2048 columns (the
// AVX-512 build's parts of 4096 hold the whole row), and rows of 255 (the largest terms, the
// largest running sums of a part) against the 128-bit direct sum.
TEST(MomentsByte, FullRangeRowsUpToTheExactWidth) {
    auto rng = zt::seeded_rng("moments full range");
    for (int w : {2016, 2047, 2048, 2049, 2080, 2111, 2899})
        for (bool full : {false, true}) {
            zt::Image<zot8u> img(w, 3, 1);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) img.at(x, y) = full ? 255 : zot8u(rng());
            check_fill(img, C1, true, full ? "all 255" : "random");
        }
}

// The fourth channel of AC4 has no influence (NaN there included); the state does not depend on
// the state's alignment or on where the region lies; after a C1 fill channels 1 and 2 are zero.
TYPED_TEST(Moments, AlphaAlignmentAndPlace) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("moments alpha");
    zt::Image<T> img(23, 4, 4);
    img.fill_random(rng);
    State a(0), b(5);
    ASSERT_EQ(fill_form<T>(AC4)(img.ptr(), img.step(), ImageSize{23, 4}, a.s), StatusOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 23; ++x) img.at(x, y, 3) = std::is_same_v<T, zot32f> ? T(NAN) : T(x * 7);
    ASSERT_EQ(fill_form<T>(AC4)(img.ptr(), img.step(), ImageSize{23, 4}, b.s), StatusOk);
    EXPECT_EQ(std::memcmp(a.s, b.s, 400), 0);

    zt::Image<T> big(40, 9, 1);
    big.fill_random(rng);
    State c, d;
    ASSERT_EQ(fill_form<T>(C1)(&big.at(5, 3), big.step(), ImageSize{20, 4}, c.s), StatusOk);
    zt::Image<T> part(20, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) part.at(x, y) = big.at(x + 5, y + 3);
    ASSERT_EQ(fill_form<T>(C1)(part.ptr(), part.step(), ImageSize{20, 4}, d.s), StatusOk);
    EXPECT_EQ(std::memcmp(c.s, d.s, 400), 0);
    for (int ch = 1; ch < 3; ++ch)
        for (int i = 0; i < 16; ++i) EXPECT_EQ(c.raw(ch, i % 4, i / 4), 0.0);
}

// A filled state of a 16u C3 image whose moments are exact.
struct Filled {
    State st;
    zt::Image<zot16u> img{13, 7, 3};
    Filled() {
        auto rng = zt::seeded_rng("moments getters");
        for (int y = 0; y < 7; ++y)
            for (int i = 0; i < 13 * 3; ++i) img.row(y)[i] = zot16u(rng() % 1000);
        EXPECT_EQ(zotiMoments64f_16u_C3R(img.ptr(), img.step(), ImageSize{13, 7}, st.s), StatusOk);
    }
    long double direct(int c, int p, int q, long double x0, long double y0) const {
        long double s = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) s += powl(x - x0, p) * powl(y - y0, q) * img.at(x, y, c);
        return s;
    }
};

// Spatial moments about an origin are exact here (integers far below 2^53); central moments
// against a long-double sum about the centroid; the normalised forms scale by m00^-((p+q)/2+1).
TEST(MomentGetters, ValuesAgainstDirectSums) {
    Filled f;
    for (int c = 0; c < 3; ++c) {
        const long double m00 = f.direct(c, 0, 0, 0, 0);
        const long double xc = f.direct(c, 1, 0, 0, 0) / m00, yc = f.direct(c, 0, 1, 0, 0) / m00;
        for (int k = 0; k < 10; ++k) {
            const int p = kP[k], q = kQ[k];
            SCOPED_TRACE(testing::Message() << "channel " << c << " order " << p << q);
            for (ImagePoint o : {ImagePoint{0, 0}, ImagePoint{5, -3}, ImagePoint{-120, 77}}) {
                double v = -1;
                ASSERT_EQ(zotiGetSpatialMoment_64f(f.st.s, p, q, c, o, &v), StatusOk);
                EXPECT_EQ(v, double(f.direct(c, p, q, -o.x, -o.y)));
                double n = -1;
                ASSERT_EQ(zotiGetNormalizedSpatialMoment_64f(f.st.s, p, q, c, o, &n), StatusOk);
                const long double want = f.direct(c, p, q, -o.x, -o.y) * powl(m00, -(p + q + 2) / 2.0L);
                EXPECT_NEAR(n, double(want), 1e-12 * std::fabs(double(want)) + 1e-300);
            }
            double v = -1, n = -1;
            ASSERT_EQ(zotiGetCentralMoment_64f(f.st.s, p, q, c, &v), StatusOk);
            const long double mu = (p + q == 1) ? 0.0L : f.direct(c, p, q, xc, yc);
            const long double scale = f.direct(c, p, q, 0, 0);
            EXPECT_NEAR(v, double(mu), 1e-12 * double(scale));
            if (p + q == 1) {
                EXPECT_EQ(v, 0.0);
                EXPECT_FALSE(std::signbit(v));
            }
            ASSERT_EQ(zotiGetNormalizedCentralMoment_64f(f.st.s, p, q, c, &n), StatusOk);
            EXPECT_NEAR(n, double(mu * powl(m00, -(p + q + 2) / 2.0L)),
                        1e-12 * double(scale * powl(m00, -(p + q + 2) / 2.0L)));
        }
        // Hu invariants from the long-double normalised central moments.
        auto eta = [&](int p, int q) { return f.direct(c, p, q, xc, yc) * powl(m00, -(p + q + 2) / 2.0L); };
        const long double n20 = eta(2, 0), n02 = eta(0, 2), n11 = eta(1, 1), n30 = eta(3, 0), n03 = eta(0, 3),
                          n21 = eta(2, 1), n12 = eta(1, 2);
        const long double a = n30 + n12, b = n21 + n03, t1 = n30 - 3 * n12, t2 = 3 * n21 - n03;
        const long double want[7] = {
            n20 + n02,
            (n20 - n02) * (n20 - n02) + 4 * n11 * n11,
            t1 * t1 + t2 * t2,
            a * a + b * b,
            t1 * a * (a * a - 3 * b * b) + t2 * b * (3 * a * a - b * b),
            (n20 - n02) * (a * a - b * b) + 4 * n11 * a * b,
            t2 * a * (a * a - 3 * b * b) - t1 * b * (3 * a * a - b * b),
        };
        double hu[8];
        hu[7] = 99;
        ASSERT_EQ(zotiGetHuMoments_64f(f.st.s, c, hu), StatusOk);
        const long double mag[7] = {n20 + n02, want[1], want[2], want[3], 1, 1, 1};
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(hu[i], double(want[i]), 1e-9 * double(std::fabs(mag[i]) + 1e-12)) << i;
        EXPECT_EQ(hu[7], 99);
    }
    // Spatial (1, 0) about an offset is m10 + x0 m00 with one rounding.
    double v;
    ASSERT_EQ(zotiGetSpatialMoment_64f(f.st.s, 1, 0, 1, ImagePoint{3, 9}, &v), StatusOk);
    EXPECT_EQ(v, std::fma(3.0, f.st.raw(1, 0, 0), f.st.raw(1, 1, 0)));
    // The normalised central moment of order (0, 0) is m00 times the power m00^-1.
    ASSERT_EQ(zotiGetNormalizedCentralMoment_64f(f.st.s, 0, 0, 2, &v), StatusOk);
    EXPECT_EQ(v, f.st.raw(2, 0, 0) * std::pow(f.st.raw(2, 0, 0), -1.0));
}

// |m00| at 2^-52 is refused by all but the spatial getter, the next float above it is accepted;
// a NaN m00 is refused while the spatial moment is NaN; an image of zeros has zero moments.
TEST(MomentGetters, SmallAndNaNZerothMoment) {
    struct Case {
        float value;
        bool usable;
    };
    const float tiny = std::ldexp(1.0f, -52);
    const Case cases[] = {{tiny, false}, {std::nextafter(tiny, 1.0f), true}, {-tiny, false},
                          {-std::nextafter(tiny, 1.0f), true}, {0.0f, false}, {NAN, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        State st;
        ASSERT_EQ(zotiMoments64f_32f_C1R(&k.value, 4, ImageSize{1, 1}, st.s), StatusOk);
        double v = 42, n = 42, hu[7] = {};
        EXPECT_EQ(zotiGetSpatialMoment_64f(st.s, 0, 0, 0, ImagePoint{0, 0}, &v), StatusOk);
        if (std::isnan(k.value)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_EQ(v, double(k.value));
        }
        const StatusCode want = k.usable ? StatusOk : StatusMomentTooSmall;
        EXPECT_EQ(zotiGetCentralMoment_64f(st.s, 2, 0, 0, &n), want);
        EXPECT_EQ(zotiGetNormalizedSpatialMoment_64f(st.s, 1, 0, 0, ImagePoint{0, 0}, &n), want);
        EXPECT_EQ(zotiGetNormalizedCentralMoment_64f(st.s, 0, 0, 0, &n), want);
        EXPECT_EQ(zotiGetHuMoments_64f(st.s, 0, hu), want);
        if (!k.usable) {
            EXPECT_EQ(n, 42);
        }
    }
}

// Edge shapes: a 1x1 region of v gives m00 = v and zeros elsewhere; one row has no y moments,
// one column no x moments.
TEST(MomentGetters, OneRowAndOneColumn) {
    zt::Image<zot8u> row(9, 1, 1), col(1, 9, 1);
    for (int i = 0; i < 9; ++i) {
        row.at(i, 0) = zot8u(10 + i);
        col.at(0, i) = zot8u(10 + i);
    }
    State a, b;
    ASSERT_EQ(zotiMoments64f_8u_C1R(row.ptr(), row.step(), ImageSize{9, 1}, a.s), StatusOk);
    ASSERT_EQ(zotiMoments64f_8u_C1R(col.ptr(), col.step(), ImageSize{1, 9}, b.s), StatusOk);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(a.raw(0, kP[k], kQ[k]) == 0.0, kQ[k] > 0) << k;
        EXPECT_EQ(b.raw(0, kP[k], kQ[k]) == 0.0, kP[k] > 0) << k;
    }
}

}  // namespace
