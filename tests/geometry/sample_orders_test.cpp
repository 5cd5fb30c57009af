// The named orders of the sampling layer: the register form of each equals, lane by lane and to
// the bit, the order's statement written out here in scalar float steps; the fixed-point orders
// against their rules in 64-bit integers and long double. The inputs mix magnitudes and
// cancellations so that another grouping or another fusion gives other bits (checked below).
#include <gtest/gtest.h>

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>

#include "geometry/sample/orders.h"
#include "support/bits.h"

namespace {

namespace o = zot::sample::order;

constexpr int kLanes = 16;
constexpr int kRounds = 4000;


// A value of either sign over several binades, now and then 0, 1 or a neighbour of another.
struct Values {
    std::mt19937 rng{20261228u};
    float next() {
        std::uniform_int_distribution<int> kind(0, 9), ex(-12, 12);
        std::uniform_real_distribution<float> mant(1.0f, 2.0f);
        const int k = kind(rng);
        if (k == 0) return 0.0f;
        if (k == 1) return 1.0f;
        const float v = std::ldexp(mant(rng), ex(rng));
        return (rng() & 1) ? -v : v;
    }
};

struct Lanes {
    alignas(64) float v[4][kLanes];
};

__m512 reg(const float* p) { return _mm512_loadu_ps(p); }

// The statements, one float step at a time.
float pair_sums(const float* w, const float* s) {
    const float a = w[0] * s[0], b = w[1] * s[1], c = w[2] * s[2], d = w[3] * s[3];
    return (a + b) + (c + d);
}
float cross_sums(const float* w, const float* s) {
    const float d = w[3] * s[3], c = w[2] * s[2];
    return std::fma(w[0], s[0], d) + std::fma(w[1], s[1], c);
}
float adjacent_sums(const float* w, const float* s) {
    const float b = w[1] * s[1], d = w[3] * s[3];
    return std::fma(w[0], s[0], b) + std::fma(w[2], s[2], d);
}
float skew_sums(const float* w, const float* s) {
    const float b = w[1] * s[1], a = w[0] * s[0];
    return std::fma(w[2], s[2], b) + std::fma(w[3], s[3], a);
}
float odd_even_sums(const float* w, const float* s) {
    const float a = w[0] * s[0], b = w[1] * s[1], c = w[2] * s[2], d = w[3] * s[3];
    return (b + d) + (a + c);
}
float lead_sums(const float* w, const float* s) {
    const float b = w[1] * s[1], c = w[2] * s[2], d = w[3] * s[3];
    const float rest = (c + d) + b;
    return std::fma(w[0], s[0], rest);
}
float half_fused_sums(const float* w, const float* s) {
    const float b = w[1] * s[1], c = w[2] * s[2], d = w[3] * s[3];
    return std::fma(w[0], s[0], b) + (c + d);
}
float add_chain(const float* w, const float* s, int k) {
    float a = 0.0f;
    for (int i = 0; i < k; ++i) {
        const float p = w[i] * s[i];
        a = a + p;
    }
    return a;
}
float product_chain(const float* w, const float* s, int k) {
    float p = w[0] * s[0];
    for (int i = 1; i < k; ++i) p = std::fma(w[i], s[i], p);
    return p;
}
float zero_chain(const float* w, const float* s, int k) {
    float h = 0.0f;
    for (int i = 0; i < k; ++i) h = std::fma(s[i], w[i], h);
    return h;
}

using Four = float (*)(const float*, const float*);

// Each four-tap order in registers against its statement, over lanes of random weights and taps.
TEST(SampleOrders, FourTapSumsInRegistersAreTheirStatements) {
    struct Row {
        const char* name;
        Four statement;
        __m512 (*lanes)(const __m512*, const __m512*);
        float (*scalar)(const float*, const float*);
    };
    const Row rows[] = {
        {"PairSums", pair_sums, [](const __m512* w, const __m512* s) { return o::PairSums::sum(w, s); },
         [](const float* w, const float* s) { return o::PairSums::sum(w, s); }},
        {"CrossSums", cross_sums, [](const __m512* w, const __m512* s) { return o::CrossSums::sum(w, s); },
         [](const float* w, const float* s) { return o::CrossSums::sum(w, s); }},
        {"AdjacentSums", adjacent_sums,
         [](const __m512* w, const __m512* s) { return o::AdjacentSums::sum(w, s); },
         [](const float* w, const float* s) { return o::AdjacentSums::sum(w, s); }},
        {"SkewSums", skew_sums, [](const __m512* w, const __m512* s) { return o::SkewSums::sum(w, s); },
         [](const float* w, const float* s) { return o::SkewSums::sum(w, s); }},
        {"OddEvenSums", odd_even_sums, [](const __m512* w, const __m512* s) { return o::OddEvenSums::sum(w, s); },
         [](const float* w, const float* s) { return o::OddEvenSums::sum(w, s); }},
        {"LeadSums", lead_sums, [](const __m512* w, const __m512* s) { return o::LeadSums::sum(w, s); },
         [](const float* w, const float* s) { return o::LeadSums::sum(w, s); }},
        {"HalfFusedSums", half_fused_sums,
         [](const __m512* w, const __m512* s) { return o::HalfFusedSums::sum(w, s); },
         [](const float* w, const float* s) { return o::HalfFusedSums::sum(w, s); }},
    };
    constexpr int kRows = int(std::size(rows));
    Values g;
    int differ[kRows] = {};  // lanes where this statement and the next one give other bits
    for (int round = 0; round < kRounds; ++round) {
        Lanes w, s;
        for (int t = 0; t < 4; ++t)
            for (int l = 0; l < kLanes; ++l) w.v[t][l] = g.next(), s.v[t][l] = g.next();
        const __m512 wr[4] = {reg(w.v[0]), reg(w.v[1]), reg(w.v[2]), reg(w.v[3])};
        const __m512 sr[4] = {reg(s.v[0]), reg(s.v[1]), reg(s.v[2]), reg(s.v[3])};
        for (int r = 0; r < kRows; ++r) {
            alignas(64) float out[kLanes];
            _mm512_storeu_ps(out, rows[r].lanes(wr, sr));
            for (int l = 0; l < kLanes; ++l) {
                const float wl[4] = {w.v[0][l], w.v[1][l], w.v[2][l], w.v[3][l]};
                const float sl[4] = {s.v[0][l], s.v[1][l], s.v[2][l], s.v[3][l]};
                const float want = rows[r].statement(wl, sl);
                ASSERT_EQ(zt::bits_of(out[l]), zt::bits_of(want)) << rows[r].name << " round " << round << " lane " << l;
                ASSERT_EQ(zt::bits_of(rows[r].scalar(wl, sl)), zt::bits_of(want)) << rows[r].name << " scalar";
                differ[r] += zt::bits_of(want) != zt::bits_of(rows[(r + 1) % kRows].statement(wl, sl));
            }
        }
    }
    for (int r = 0; r < kRows; ++r) EXPECT_GT(differ[r], 0) << rows[r].name << " is not told from the next order";
}

// The chains of 2 to 8 taps: the product start, the zero start (a zero product stays +0), the
// two-tap Lerp and Blend, and the area sum's step, in registers against their statements.
TEST(SampleOrders, ChainsAndTwoTapOrdersInRegistersAreTheirStatements) {
    Values g;
    int chainsDiffer = 0, signedZero = 0, addDiffer = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int k = 2 + round % 7;
        alignas(64) float w[8][kLanes], s[8][kLanes];
        for (int t = 0; t < 8; ++t)
            for (int l = 0; l < kLanes; ++l) w[t][l] = g.next(), s[t][l] = g.next();
        if (round % 11 == 0)  // products all -0: the product start keeps -0, the zero start gives +0
            for (int t = 0; t < 8; ++t) w[t][0] = -1.0f, s[t][0] = 0.0f;
        __m512 wr[8], sr[8];
        for (int t = 0; t < 8; ++t) wr[t] = reg(w[t]), sr[t] = reg(s[t]);
        alignas(64) float pc[kLanes], zc[kLanes], lerp[kLanes], blend[kLanes], area[kLanes], areaUnit[kLanes];
        _mm512_storeu_ps(pc, o::ProductChain::sum(wr, sr, k));
        _mm512_storeu_ps(zc, o::ZeroChain::sum(wr, sr, k));
        alignas(64) float ac[kLanes];
        _mm512_storeu_ps(ac, o::AddChain::sum(wr, sr, k));
        _mm512_storeu_ps(lerp, o::Lerp::of(sr[0], sr[1], wr[0]));
        _mm512_storeu_ps(blend, o::Blend::of(sr[0], sr[1], wr[0]));
        _mm512_storeu_ps(area, o::AreaSum::step(sr[0], sr[1], wr[1], false));
        _mm512_storeu_ps(areaUnit, o::AreaSum::step(sr[0], sr[1], _mm512_set1_ps(1.0f), true));
        for (int l = 0; l < kLanes; ++l) {
            float wl[8], sl[8];
            for (int t = 0; t < 8; ++t) wl[t] = w[t][l], sl[t] = s[t][l];
            const float a = sl[0], b = sl[1], f = wl[0];
            const float wantPc = product_chain(wl, sl, k), wantZc = zero_chain(wl, sl, k);
            ASSERT_EQ(zt::bits_of(pc[l]), zt::bits_of(wantPc)) << "ProductChain k " << k << " lane " << l;
            ASSERT_EQ(zt::bits_of(zc[l]), zt::bits_of(wantZc)) << "ZeroChain k " << k << " lane " << l;
            ASSERT_EQ(zt::bits_of(o::ProductChain::sum(wl, sl, k)), zt::bits_of(wantPc));
            ASSERT_EQ(zt::bits_of(o::ZeroChain::sum(wl, sl, k)), zt::bits_of(wantZc));
            const float wantAc = add_chain(wl, sl, k);
            ASSERT_EQ(zt::bits_of(ac[l]), zt::bits_of(wantAc)) << "AddChain k " << k << " lane " << l;
            ASSERT_EQ(zt::bits_of(o::AddChain::sum(wl, sl, k)), zt::bits_of(wantAc));
            addDiffer += zt::bits_of(wantAc) != zt::bits_of(wantZc);
            // Lerp: the difference rounded, then a + t d fused.
            const float d = b - a;
            ASSERT_EQ(zt::bits_of(lerp[l]), zt::bits_of(std::fma(d, f, a))) << "Lerp lane " << l;
            ASSERT_EQ(zt::bits_of(o::Lerp::of(a, b, f)), zt::bits_of(std::fma(d, f, a)));
            // Blend: 1 - f rounded, f b rounded, one fused step.
            const float g1 = 1.0f - f, fb = f * b;
            ASSERT_EQ(zt::bits_of(blend[l]), zt::bits_of(std::fma(g1, a, fb))) << "Blend lane " << l;
            // The area step: the product rounded, then the sum; a unit weight adds the tap.
            const float prod = wl[1] * b;
            ASSERT_EQ(zt::bits_of(area[l]), zt::bits_of(a + prod)) << "AreaSum lane " << l;
            ASSERT_EQ(zt::bits_of(areaUnit[l]), zt::bits_of(a + b)) << "AreaSum unit lane " << l;
            chainsDiffer += zt::bits_of(wantPc) != zt::bits_of(wantZc);
            signedZero += wantZc == 0.0f && zt::bits_of(wantPc) != zt::bits_of(wantZc);
        }
    }
    EXPECT_GT(chainsDiffer, 0);
    EXPECT_GT(addDiffer, 0) << "AddChain is not told from ZeroChain";
    EXPECT_GT(signedZero, 0) << "no input told the two chain starts apart by the sign of zero";
}

// The cubic weight forms over a table of coefficients c[p][j] (power 3 - p), sixteen fractions in
// a register against the forms written out in float steps: Horner fma(fma(fma(c0, t, c1), t, c2),
// t, c3); Power fma(c0, t3, fma(c1, t2, fma(c2, t, c3))); PowerPairs (c0 t3 + c1 t2) + (c2 t + c3),
// every product rounded; t2 = t t, t3 = t t2. Random tables of mixed signs and magnitudes.
TEST(SampleOrders, CubicWeightFormsInRegistersAreTheirStatements) {
    Values g;
    std::mt19937 rng(4343);
    std::uniform_real_distribution<float> frac(-1.0f, 2.0f);
    int differ = 0;
    for (int round = 0; round < kRounds / 4; ++round) {
        float c[4][4];
        for (auto& row : c)
            for (float& v : row) v = g.next();
        alignas(64) float t[kLanes];
        for (float& v : t) v = frac(rng);
        __m512 wh[4], wp[4], wq[4];
        o::Horner::weights(c, reg(t), wh);
        o::Power::weights(c, reg(t), wp);
        o::PowerPairs::weights(c, reg(t), wq);
        for (int j = 0; j < 4; ++j) {
            alignas(64) float h[kLanes], p[kLanes], q[kLanes];
            _mm512_storeu_ps(h, wh[j]);
            _mm512_storeu_ps(p, wp[j]);
            _mm512_storeu_ps(q, wq[j]);
            for (int l = 0; l < kLanes; ++l) {
                const float x = t[l], x2 = x * x, x3 = x * x2;
                const float horner = std::fma(std::fma(std::fma(c[0][j], x, c[1][j]), x, c[2][j]), x, c[3][j]);
                const float power = std::fma(c[0][j], x3, std::fma(c[1][j], x2, std::fma(c[2][j], x, c[3][j])));
                const float a = c[0][j] * x3, b = c[1][j] * x2, d = c[2][j] * x;
                const float pairs = (a + b) + (d + c[3][j]);
                ASSERT_EQ(zt::bits_of(h[l]), zt::bits_of(horner)) << "Horner round " << round << " tap " << j;
                ASSERT_EQ(zt::bits_of(p[l]), zt::bits_of(power)) << "Power round " << round << " tap " << j;
                ASSERT_EQ(zt::bits_of(q[l]), zt::bits_of(pairs)) << "PowerPairs round " << round << " tap " << j;
                float ws[4];
                o::PowerPairs::weights(c, x, ws);
                ASSERT_EQ(zt::bits_of(ws[j]), zt::bits_of(pairs)) << "PowerPairs scalar";
                o::Horner::weights(c, x, ws);
                ASSERT_EQ(zt::bits_of(ws[j]), zt::bits_of(horner)) << "Horner scalar";
                differ += (zt::bits_of(horner) != zt::bits_of(power)) + (zt::bits_of(power) != zt::bits_of(pairs));
            }
        }
    }
    EXPECT_GT(differ, 0) << "the three forms are not told apart";
}

// The factored Lagrange weights in a register against their statement: m = fma(u, u, -1);
// u fma(u, fma(-u, 1/6, 1/2), -1/3), m fma(u, 1/2, -1), fma(fma(-u, u, u), u / 2, u), m (u / 6),
// the quotients the floats nearest to 1/6 and 1/3; in double likewise with double quotients.
TEST(SampleOrders, FactoredLagrangeWeightsInRegistersAreTheirStatement) {
    std::mt19937 rng(4344);
    std::uniform_real_distribution<float> frac(-1.0f, 2.0f);
    const float s6 = float(1.0 / 6), s3 = float(1.0 / 3);
    for (int round = 0; round < kRounds; ++round) {
        alignas(64) float u[kLanes], w[4][kLanes];
        for (float& v : u) v = frac(rng);
        __m512 wr[4];
        o::LagrangeFactored::weights(reg(u), wr);
        for (int j = 0; j < 4; ++j) _mm512_storeu_ps(w[j], wr[j]);
        for (int l = 0; l < kLanes; ++l) {
            const float x = u[l], m = std::fma(x, x, -1.0f), half = x * 0.5f, sixth = x * s6;
            const float want[4] = {x * std::fma(x, std::fma(-x, s6, 0.5f), -s3), m * std::fma(x, 0.5f, -1.0f),
                                   std::fma(std::fma(-x, x, x), half, x), m * sixth};
            float ws[4];
            o::LagrangeFactored::weights(x, ws);
            for (int j = 0; j < 4; ++j) {
                ASSERT_EQ(zt::bits_of(w[j][l]), zt::bits_of(want[j])) << "u " << x << " tap " << j;
                ASSERT_EQ(zt::bits_of(ws[j]), zt::bits_of(want[j])) << "scalar u " << x << " tap " << j;
            }
            const double xd = x, md = std::fma(xd, xd, -1.0);
            double wd[4];
            o::LagrangeFactored::weights(xd, wd);
            ASSERT_EQ(zt::bits_of(wd[0]), zt::bits_of(xd * std::fma(xd, std::fma(-xd, 1.0 / 6, 0.5), -1.0 / 3)));
            ASSERT_EQ(zt::bits_of(wd[3]), zt::bits_of(md * (xd * (1.0 / 6))));
        }
    }
}

// The double Lerp of the 64f linear resize in registers of eight.
TEST(SampleOrders, DoubleLerpInRegistersIsItsStatement) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1e6, 1e6), t(0.0, 1.0);
    for (int round = 0; round < kRounds; ++round) {
        alignas(64) double a[8], b[8], f[8], out[8];
        for (int l = 0; l < 8; ++l) a[l] = u(rng), b[l] = a[l] + u(rng) * 1e-9, f[l] = t(rng);
        _mm512_storeu_pd(out, o::Lerp::of(_mm512_loadu_pd(a), _mm512_loadu_pd(b), _mm512_loadu_pd(f)));
        for (int l = 0; l < 8; ++l) {
            const double d = b[l] - a[l];
            ASSERT_EQ(zt::bits_of(out[l]), zt::bits_of(std::fma(d, f[l], a[l]))) << round << " " << l;
        }
    }
}

// The fixed-point orders against their rules: the row pass is 64 times the exact weighted sum over
// 2^14, halves up; the column pass the exact sum over 2^28 rounded half up and limited to 0 .. 255;
// a border pixel the Q14 sum over 2^14 to nearest, halves up, and with an odd integer part the
// fraction 8191 / 16384 up as well. Weights over every third Q14 value with taps at the limits and
// random.
TEST(SampleOrders, FixedPointOrdersAreTheirRules) {
    std::mt19937 rng(43);
    std::uniform_int_distribution<int> px(0, 255), q(0, 16384), mid(0, 16320);
    for (int w = 0; w <= 16384; w += 3) {
        alignas(64) std::int32_t taps[kLanes], wts[kLanes], ul[kLanes], row[kLanes], col[kLanes];
        std::int32_t p0[kLanes], p1[kLanes], u[kLanes], l[kLanes], w0[kLanes], w1[kLanes];
        for (int k = 0; k < kLanes; ++k) {
            p0[k] = k == 0 ? 255 : k == 1 ? 0 : px(rng);
            p1[k] = k == 0 ? 255 : k == 1 ? 255 : px(rng);
            w1[k] = k < 4 ? w : q(rng);
            w0[k] = 16384 - w1[k];
            u[k] = k == 0 ? 16320 : k == 1 ? 0 : mid(rng);
            l[k] = k == 0 ? 16320 : k == 1 ? 16320 : mid(rng);
            taps[k] = std::int32_t(std::uint32_t(p0[k]) | (std::uint32_t(p1[k]) << 16));
            wts[k] = std::int32_t(std::uint32_t(w0[k]) | (std::uint32_t(w1[k]) << 16));
            ul[k] = std::int32_t(std::uint32_t(u[k]) | (std::uint32_t(l[k]) << 16));
        }
        _mm512_storeu_si512(row, o::Q14Row::lanes(_mm512_loadu_si512(taps), _mm512_loadu_si512(wts)));
        _mm512_storeu_si512(col, o::Q14Col::lanes(_mm512_loadu_si512(ul), w));
        for (int k = 0; k < kLanes; ++k) {
            const long double exactRow = (std::int64_t(p0[k]) * w0[k] + std::int64_t(p1[k]) * w1[k]) / 256.0L;
            const std::int64_t wantRow = std::int64_t(std::floor(exactRow + 0.5L));
            ASSERT_EQ(row[k], wantRow) << "row w " << w1[k] << " taps " << p0[k] << " " << p1[k];
            ASSERT_EQ(o::Q14Row::of(p0[k], p1[k], w0[k], w1[k]), wantRow);
            const long double exactCol = (std::int64_t(u[k]) * (16384 - w) + std::int64_t(l[k]) * w) / 1048576.0L;
            const std::int64_t wantCol = std::min<std::int64_t>(255, std::max<std::int64_t>(0, std::int64_t(std::floor(exactCol + 0.5L))));
            ASSERT_EQ(col[k], wantCol) << "col w " << w << " rows " << u[k] << " " << l[k];
            ASSERT_EQ(o::Q14Col::of(u[k], l[k], w), wantCol);
        }
    }
    // Every Q14 sum of two 8u taps.
    for (std::int32_t v = 0; v <= 255 * 16384; ++v) {
        const std::int64_t q = v / 16384, f = v % 16384;
        const std::int64_t want = q + (f >= (q % 2 == 1 ? 8191 : 8192) ? 1 : 0);
        ASSERT_EQ(o::Q14Edge::of(v), want) << v;
    }
}

}  // namespace
