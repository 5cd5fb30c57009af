// 8x8 cosine transforms: 32f against the orthonormal transform in double within a stated bound;
// 16s bit for bit against an int64 statement of the fixed-point rule (saturating 16-bit steps,
// 32-bit wrapping row sums), its tables generated from their cosine rule and checked against
// their known values; the reduced inverses against the same statement; the telling blocks; the R,
// level-shift and clip forms; in place against out of place; the checks and nothing written on
// failure.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using Blk16 = std::array<zot16s, 64>;
const double kPi = std::acos(-1.0);

// --- 32f -------------------------------------------------------------------------------------

double C(int k) { return k == 0 ? std::sqrt(0.5) : 1.0; }
// The cosine of frequency k at the centre of sample x, without scaling; callers supply the factor
// for k = 0. Since basis(k, 7 - x) is basis(k, x) for even k and its negative for odd k, the 16s
// references can work on sums and differences of mirrored samples.
double basis(int k, int x) { return std::cos((2 * x + 1) * k * kPi / 16); }

// Evaluates the definition directly, 64 products for each coefficient, with no fast factorisation
// whose mistakes it could share with the code under test. Index x runs down the rows and pairs
// with u, y runs along a row and pairs with v.
std::array<double, 64> ref_fwd(const float* f) {
    std::array<double, 64> F{};
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            double s = 0;
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y) s += f[8 * x + y] * basis(u, x) * basis(v, y);
            // 0.25 C(u) C(v) makes the transform orthonormal. A constant block of 3.5 has s = 224
            // at u = v = 0, and 0.25 * 0.5 * 224 = 28.
            F[8 * u + v] = 0.25 * C(u) * C(v) * s;
        }
    return F;
}

// The transpose of ref_fwd. The scale factors sit inside the sum here because they depend on the
// frequencies being summed over.
std::array<double, 64> ref_inv(const float* F) {
    std::array<double, 64> f{};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            double s = 0;
            for (int u = 0; u < 8; ++u)
                for (int v = 0; v < 8; ++v)
                    s += C(u) * C(v) * F[8 * u + v] * basis(u, x) * basis(v, y);
            f[8 * x + y] = 0.25 * s;
        }
    return f;
}

// Bound: a few single-precision roundings of values up to the block's L2 norm, which bounds every
// coefficient of an orthonormal transform: 8 ulp-scale steps of 2^-24 each.
double bound32(const float* in) {
    double e = 0;
    for (int i = 0; i < 64; ++i) e += double(in[i]) * in[i];
    // A block of 64 ones has norm 8, so its bound is 16 * 8 / 2^24, about 7.6e-6. The added 1e-30
    // keeps the bound above zero for a block of zeros.
    return 16 * std::ldexp(std::sqrt(e), -24) + 1e-30;
}

TEST(DCT8x8_32f, MatchesDoubleTransformInBothDirectionsAndInPlace) {
    auto rng = zt::seeded_rng("dct8x8 32f");
    std::uniform_real_distribution<float> d(-300.0f, 300.0f);
    for (int t = 0; t < 200; ++t) {
        // Three spare floats let src start 0, 4, 8 or 12 bytes past the 64-byte boundary and still
        // hold a whole block.
        alignas(64) float buf[64 + 3];
        float* src = buf + (t % 4);  // misaligned blocks too
        for (int i = 0; i < 64; ++i) src[i] = t == 0 ? 1.0f : d(rng);
        float fwd[64], inv[64];
        ASSERT_EQ(zotiDCT8x8Fwd_32f_C1(src, fwd), 0);
        ASSERT_EQ(zotiDCT8x8Inv_32f_C1(src, inv), 0);
        const auto rf = ref_fwd(src), ri = ref_inv(src);
        const double b = bound32(src);
        for (int i = 0; i < 64; ++i) {
            ASSERT_NEAR(fwd[i], rf[i], b) << "forward " << i;
            ASSERT_NEAR(inv[i], ri[i], b) << "inverse " << i;
        }
        float same[64];
        std::memcpy(same, src, sizeof same);
        // The in-place result has to equal the out-of-place one in every bit, although `same` and
        // src may be aligned differently; a tolerance here would hide a separate code path that
        // rounds in another order.
        ASSERT_EQ(zotiDCT8x8Fwd_32f_C1I(same), 0);
        ASSERT_EQ(std::memcmp(same, fwd, sizeof same), 0);
        std::memcpy(same, src, sizeof same);
        ASSERT_EQ(zotiDCT8x8Inv_32f_C1I(same), 0);
        ASSERT_EQ(std::memcmp(same, inv, sizeof same), 0);
        // The round trip returns the input to float rounding.
        float back[64];
        zotiDCT8x8Inv_32f_C1(fwd, back);
        // Twice the bound, since the coefficients already carry the forward transform's rounding
        // when the inverse adds its own. The transform preserves the norm, so the bound of the
        // source also fits its coefficients.
        for (int i = 0; i < 64; ++i) ASSERT_NEAR(back[i], src[i], 2 * b);
    }
}

TEST(DCT8x8_32f, ConstantBlockIsItsDcTermAndBack) {
    float c[64], F[64], back[64];
    for (float& v : c) v = 3.5f;
    zotiDCT8x8Fwd_32f_C1(c, F);
    EXPECT_NEAR(F[0], 28.0, 1e-5);
    for (int i = 1; i < 64; ++i) EXPECT_NEAR(F[i], 0.0, 1e-5) << i;
    std::memset(F, 0, sizeof F);
    // The DC term alone gives 0.25 * 0.5 * 28 = 3.5 at every sample.
    F[0] = 28.0f;
    zotiDCT8x8Inv_32f_C1(F, back);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(back[i], 3.5, 1e-6);
}

TEST(DCT8x8_32f, NullPointersWriteNothing) {
    // `a` can stay unset: each call that takes it also gets a null destination and is expected to
    // return before reading. `b` is filled so that a write shows.
    float a[64], b[64];
    for (float& v : b) v = 7.0f;
    EXPECT_EQ(zotiDCT8x8Fwd_32f_C1(nullptr, b), -8);
    EXPECT_EQ(zotiDCT8x8Fwd_32f_C1(a, nullptr), -8);
    EXPECT_EQ(zotiDCT8x8Inv_32f_C1(nullptr, b), -8);
    EXPECT_EQ(zotiDCT8x8Inv_32f_C1(a, nullptr), -8);
    EXPECT_EQ(zotiDCT8x8Fwd_32f_C1I(nullptr), -8);
    EXPECT_EQ(zotiDCT8x8Inv_32f_C1I(nullptr), -8);
    for (float v : b) EXPECT_EQ(v, 7.0f);
}

// --- 16s: the fixed-point rule in int64 ------------------------------------------------------

i64 sat16(i64 v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }
// Saturation happens at each step, so the grouping of terms is part of the rule: A(A(32767, 1),
// -1) is 32766, while A(32767, A(1, -1)) is 32767. Regrouping the expressions below can change
// results near the limits.
i64 A(i64 a, i64 b) { return sat16(a + b); }
i64 S(i64 a, i64 b) { return sat16(a - b); }
// Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536. It models scaling steps
// that drop high bits where A and S would clamp.
i64 wrap16(i64 v) { return i64(std::int16_t(std::uint16_t(v & 0xFFFF))); }
i64 wrap32(i64 v) { return i64(std::int32_t(std::uint32_t(v & 0xFFFFFFFF))); }
// Integer division truncates toward zero, so the negative branch rounds the magnitude up to get a
// floor: hi(-1, 1) is -1, not 0.
i64 hi(i64 a, i64 b) {  // floor(a b / 2^16)
    const i64 p = a * b;
    return p >= 0 ? p / 65536 : -((-p + 65535) / 65536);
}
// The same floor for a power of two, written without shifting a negative number: fl(-3, 1) is -2.
i64 fl(i64 a, int n) {  // floor(a / 2^n)
    const i64 d = i64(1) << n;
    return a >= 0 ? a / d : -((-a + d - 1) / d);
}
// tan(3 pi / 16) and cos(pi / 4) times 65536 are 43790 and 46341, too large for a signed 16-bit
// factor, so tg3 and cs4 hold them less 65536 and the multiplicand is added back afterwards. For
// 1000, hi(1000, tg3) = -332 and adding 1000 gives 668. ocs4 is scaled by 32768 instead, so hi(x,
// ocs4) yields half the product.
const i64 tg1 = 13036, tg2 = 27146, tg3 = -21746, cs4 = -19195, ocs4 = 23170;
// The multiplier index m for each coefficient row. The tangent rotations of the column passes
// leave a factor cos(m pi / 16) out of row u, and the row tables put it back. Rows u and 8 - u
// share one index.
const int mrow[8] = {4, 1, 2, 3, 4, 3, 2, 1};

// The row-pass weight at a scale of 2^15, combining the row's missing cosine with the basis value.
// For m = 4, k = 0 both cosines are cos(pi / 4), giving 32768 * 0.5 = 16384.
i64 Wm(int m, int k, int n) {
    return std::llround(32768.0 * std::cos(m * kPi / 16) * (k ? 1.0 : std::cos(kPi / 4)) *
                        basis(k, n));
}
// Like Wm, but with the basis averaged over the `len` columns from x0, so one weighted sum gives
// the mean of a whole cell. Rounding comes after the averaging; averaging rounded Wm values could
// differ in the last unit.
i64 Vm(int m, int k, int x0, int len) {
    double s = 0;
    for (int x = x0; x < x0 + len; ++x) s += basis(k, x);
    return std::llround(32768.0 * std::cos(m * kPi / 16) * (k ? 1.0 : std::cos(kPi / 4)) * s /
                        len);
}

TEST(DCT8x8_16s, TablesByTheirRuleHoldTheirKnownValues) {
    // The distinct values of mrow, in the order of rows 0 to 3; rows 4 to 7 reuse them.
    const int m_of[4] = {4, 1, 2, 3};
    // Sample 0 is enough to cover the magnitudes: at the other samples (2n + 1) k folds back to
    // one of the same cosines, with at most a change of sign.
    const i64 known[4][8] = {{16384, 22725, 21407, 19266, 16384, 12873, 8867, 4520},
                             {22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270},
                             {21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906},
                             {19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_EQ(Wm(m_of[i], j, 0), known[i][j]) << i << " " << j;
    // The zeros at k = 2, 4 and 6 are cosines that cancel over four neighbouring samples. They are
    // why the 2 x 2 inverse can ignore those coefficients.
    const i64 cell4[3][8] = {{16384, 14846, 0, -5213, 0, 3483, 0, -2953},
                             {22725, 20592, 0, -7231, 0, 4832, 0, -4096},
                             {19266, 17457, 0, -6130, 0, 4096, 0, -3472}};
    // Index 2 is absent because it belongs to rows 2 and 6, which the 2 x 2 inverse skips.
    const int m4[3] = {4, 1, 3};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(Vm(m4[i], k, 0, 4), cell4[i][k]);
    // Over two samples only k = 4 cancels, so the 4 x 4 inverse ignores just that row and column.
    const i64 cell2[4][8] = {{16384, 20995, 15137, 7373, 0, -4926, -6270, -4176},
                             {22725, 29121, 20995, 10226, 0, -6833, -8697, -5793},
                             {21407, 27432, 19777, 9633, 0, -6436, -8192, -5457},
                             {19266, 24688, 17799, 8669, 0, -5793, -7373, -4911}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(Vm(m_of[i], k, 0, 2), cell2[i][k]);
    EXPECT_EQ(std::llround(65536 * std::tan(kPi / 16)), tg1);
    EXPECT_EQ(std::llround(65536 * std::tan(2 * kPi / 16)), tg2);
    EXPECT_EQ(std::llround(65536 * std::tan(3 * kPi / 16)) - 65536, tg3);
    EXPECT_EQ(std::llround(65536 * std::cos(kPi / 4)) - 65536, cs4);
    EXPECT_EQ(std::llround(32768 * std::cos(kPi / 4)), ocs4);
}

// Columns first, then rows. The column pass works in saturating 16-bit steps at 8 times the input
// scale; the row pass sums 32-bit products and rounds once at the end. The forms with a step or a
// level shift are later compared with the contiguous call that this function verifies.
Blk16 ref_fwd16(const Blk16& in) {
    i64 b[64];
    for (int i = 0; i < 64; ++i) b[i] = in[i];
    for (int c = 0; c < 8; ++c) {
        i64 x[8];
        for (int i = 0; i < 8; ++i) x[i] = b[8 * i + c];
        i64 t[8];
        for (int n = 0; n < 4; ++n) {
            t[n] = A(x[n], x[7 - n]);
            t[7 - n] = S(x[n], x[7 - n]);
        }
        i64 a[8];
        // The scaling wraps and does not saturate: a sum of 5000 becomes 40000 and then -25536.
        // Samples from -256 to 255 give sums of magnitude at most 512, hence 4096 after scaling,
        // and stay clear of this.
        for (int k : {0, 1, 2, 3, 4, 7}) a[k] = wrap16(t[k] * 8);
        // These two get 16 where the others get 8, because they are next multiplied by ocs4, which
        // halves: 16 * cos(pi / 4) / 2 is 8 * cos(pi / 4).
        const i64 b5 = wrap16(t[5] * 16), b6 = wrap16(t[6] * 16);
        const i64 p = A(a[0], a[3]), q = S(a[0], a[3]), r = A(a[1], a[2]), s = S(a[1], a[2]);
        i64 y[8];
        y[0] = A(p, r);
        y[4] = S(p, r);
        // Setting the lowest bit is part of the rule: 4 becomes 5 and -4 becomes -3. It applies to
        // y[1], y[2], y[6] and g alone, so it must not be spread to the other outputs or dropped.
        y[2] = A(q, hi(s, tg2)) | 1;
        y[6] = S(hi(q, tg2), s) | 1;
        const i64 h = hi(S(b6, b5), ocs4), g = hi(A(b6, b5), ocs4) | 1;
        const i64 N = S(a[4], h), Q = A(a[4], h), P = A(a[7], g), M = S(a[7], g);
        y[1] = A(P, hi(Q, tg1)) | 1;
        y[7] = S(hi(P, tg1), Q);
        // For tg3 the multiplicand M is added back before N, in that order, because each addition
        // can saturate.
        y[5] = A(A(hi(M, tg3), M), N);
        y[3] = S(M, A(hi(N, tg3), N));
        for (int i = 0; i < 8; ++i) b[8 * i + c] = y[i];
    }
    Blk16 out{};
    for (int u = 0; u < 8; ++u) {
        const i64* c = b + 8 * u;
        for (int k = 0; k < 8; ++k) {
            i64 acc = 0;
            // Odd frequencies take the difference of mirrored columns and even ones the sum, so
            // four weights serve eight samples. Both are saturated before the multiplication.
            for (int n = 0; n < 4; ++n)
                acc += Wm(mrow[u], k, n) * (k % 2 ? S(c[n], c[7 - n]) : A(c[n], c[7 - n]));
            // 2^19 is half of 2^20 and rounds the shift. The wrap is taken again after adding it,
            // since a sum just below 2^31 turns negative there. The shift removes 2^3 from the
            // column scaling, 2^15 from the tables and 2^2 for the transform's factor of 1/4.
            out[8 * u + k] = zot16s(sat16(fl(wrap32(wrap32(acc) + (1 << 19)), 20)));
        }
    }
    return out;
}

// The inverse: row shift 11 and column shift 6, or those of the A10 form (12, 5).
Blk16 ref_inv16(const Blk16& in, bool a10 = false) {
    // Rounding terms added to each row's sum. Row 0 also carries the rounding of the column pass:
    // 65536 / 2^11 = 32, half of the 64 that the column shift divides by. In the A10 form it is
    // 65536 / 2^12 = 16, half of 32.
    const i64 R[8] = {65536, 2901, 2260, 1704, 1024, 455, 512, 373};
    const i64 R10[8] = {65536, 5802, 4520, 3408, 2048, 910, 1024, 746};
    // The shifts add up to 17 in both forms, so the scale is the same. A10 keeps one bit less
    // between the passes, which doubles the output range before saturation.
    const int rs = a10 ? 12 : 11, cs = a10 ? 5 : 6;
    i64 V[64];
    for (int u = 0; u < 8; ++u)
        for (int n = 0; n < 4; ++n) {
            i64 a = a10 ? R10[u] : R[u], b = 0;
            for (int k = 0; k < 8; ++k)
                (k % 2 ? b : a) += Wm(mrow[u], k, n) * in[8 * u + k];
            V[8 * u + n] = sat16(fl(wrap32(a + b), rs));
            V[8 * u + 7 - n] = sat16(fl(wrap32(a - b), rs));
        }
    Blk16 out{};
    for (int c = 0; c < 8; ++c) {
        auto v = [&](int r) { return V[8 * r + c]; };
        const i64 p17 = A(v(1), hi(v(7), tg1)), m17 = S(hi(v(1), tg1), v(7));
        const i64 p35 = A(A(hi(v(5), tg3), v(5)), v(3)), m35 = S(v(5), A(hi(v(3), tg3), v(3)));
        const i64 t7 = A(p17, p35), b3 = S(p17, p35), t4 = A(m17, m35), b4 = S(m17, m35);
        const i64 p = S(b3, b4), q = A(b3, b4);
        // Multiplies by cos(pi / 4) through cs4, adding the operand back as for tg3.
        const i64 pc = A(hi(p, cs4), p), qc = A(hi(q, cs4), q);
        const i64 p26 = A(v(2), hi(v(6), tg2)), m26 = S(hi(v(2), tg2), v(6));
        const i64 p04 = A(v(0), v(4)), m04 = S(v(0), v(4));
        const i64 e0 = A(p04, p26), e3 = S(p04, p26), e1 = A(m04, m26), e2 = S(m04, m26);
        const i64 y[8] = {A(e0, t7), A(e1, qc), A(e2, pc), A(e3, t4),
                          S(e3, t4), S(e2, pc), S(e1, qc), S(e0, t7)};
        // A plain floor, because the rounding offset already came in with row 0. A 16-bit value
        // shifted by 6 lies in -512..511, or by 5 in -1024..1023, so no clamp is needed.
        for (int i = 0; i < 8; ++i) out[8 * i + c] = zot16s(fl(y[i], cs));
    }
    return out;
}

// The reduced inverses: g(u, j) over cells of `len` columns, then the column pass of the form.
std::vector<zot16s> ref_reduced(const Blk16& X, int cells) {
    const int len = 8 / cells;
    // Row 0 again holds the rounding of the column pass. For two cells 67072 / 4096 gives 16, and
    // the fourfold sum below makes 64, half of 2^7; for four cells 66560 / 4096 gives 16, doubled
    // to 32, half of 2^6. The zeros stand at the rows that are skipped.
    const i64 R2[8] = {67072, 5802, 0, 3408, 0, 910, 0, 746};
    const i64 R4[8] = {66560, 5802, 4520, 3408, 0, 910, 1024, 746};
    i64 g[8][4] = {};
    for (int u = 0; u < 8; ++u) {
        // The averaged basis of these rows is zero, and the column pass below does not read them.
        if ((cells == 2 && (u == 2 || u == 4 || u == 6)) || (cells == 4 && u == 4)) continue;
        for (int j = 0; j < cells; ++j) {
            i64 acc = cells == 2 ? R2[u] : R4[u];
            for (int k = 0; k < 8; ++k) acc += Vm(mrow[u], k, j * len, len) * X[8 * u + k];
            g[u][j] = sat16(fl(wrap32(acc), 12));
        }
    }
    std::vector<zot16s> out(cells * cells);
    for (int j = 0; j < cells; ++j) {
        auto r = [&](int u) { return g[u][j]; };
        const i64 p35 = A(A(hi(r(5), tg3), r(5)), r(3)), m35 = S(r(5), A(hi(r(3), tg3), r(3)));
        const i64 p17 = A(r(1), hi(r(7), tg1)), m17 = S(hi(r(1), tg1), r(7));
        if (cells == 2) {
            const i64 b = S(p17, p35), bc = A(hi(b, cs4), b);
            const i64 t4 = A(m17, m35), t7 = A(p17, p35);
            // Each output averages four rows of the full inverse. The even rows other than row 0
            // cancel, leaving 4 r(0); the odd terms t7, qc, pc and t4 add up to t4 + t7 + 2 bc.
            // The shift of 7 is the usual 5 plus 2 for the division by four.
            const i64 e = A(A(r(0), r(0)), A(r(0), r(0))), o = A(A(t4, t7), A(bc, bc));
            out[j] = zot16s(fl(A(e, o), 7));
            out[2 + j] = zot16s(fl(S(e, o), 7));
        } else {
            const i64 b3 = S(p17, p35), t7 = A(p17, p35), b4 = S(m17, m35), t4 = A(m17, m35);
            const i64 p = S(b3, b4), q = A(b3, b4);
            const i64 pc = A(hi(p, cs4), p), qc = A(hi(q, cs4), q);
            const i64 p26 = A(r(2), hi(r(6), tg2)), m26 = S(hi(r(2), tg2), r(6));
            // a and b are the even parts of output rows 0 + 1 and 2 + 3 of the full inverse, c and
            // d the matching odd parts. The lower half mirrors the upper with the odd part
            // subtracted, and the shift of 6 includes the halving.
            const i64 a = A(A(r(0), r(0)), A(p26, m26)), b = S(A(r(0), r(0)), A(p26, m26));
            const i64 c = A(qc, t7), d = A(t4, pc);
            out[0 + j] = zot16s(fl(A(a, c), 6));
            out[4 + j] = zot16s(fl(A(b, d), 6));
            out[8 + j] = zot16s(fl(S(b, d), 6));
            out[12 + j] = zot16s(fl(S(a, c), 6));
        }
    }
    return out;
}

// Blocks: random pixels in the 8-bit range (raw and shifted), random coefficients of a realistic
// range, and blocks biased to the 16-bit limits that drive every saturation and wrap-around.
template <class Rng>
Blk16 random_block(Rng& rng, int kind) {
    // Callers pass their loop counter as `kind`, so successive blocks cycle through the four
    // distributions. In the last one about a quarter of the values sit at each 16-bit limit.
    Blk16 b{};
    std::uniform_int_distribution<int> px(-256, 255), co(-2048, 2047), any(-32768, 32767),
        pick(0, 3);
    for (auto& v : b) {
        switch (kind % 4) {
            case 0: v = zot16s(px(rng)); break;
            case 1: v = zot16s(co(rng)); break;
            case 2: v = zot16s(any(rng)); break;
            default: {
                const int p = pick(rng);
                v = zot16s(p == 0 ? 32767 : p == 1 ? -32768 : any(rng));
            }
        }
    }
    return b;
}

// Each block goes through both directions and the A10 form whatever its distribution, so the
// inverse also sees pixel-like data and the forward transform extreme coefficients. The in-place
// calls are compared with the library's own output, already matched to the reference.
TEST(DCT8x8_16s, ForwardAndInverseMatchTheFixedPointRuleBitForBit) {
    auto rng = zt::seeded_rng("dct8x8 16s");
    for (int t = 0; t < 4000; ++t) {
        const Blk16 in = random_block(rng, t);
        Blk16 f{}, i{}, a{}, same = in;
        ASSERT_EQ(zotiDCT8x8Fwd_16s_C1(in.data(), f.data()), 0);
        ASSERT_EQ(f, ref_fwd16(in)) << "forward, block " << t;
        ASSERT_EQ(zotiDCT8x8Fwd_16s_C1I(same.data()), 0);
        ASSERT_EQ(same, f);
        ASSERT_EQ(zotiDCT8x8Inv_16s_C1(in.data(), i.data()), 0);
        ASSERT_EQ(i, ref_inv16(in)) << "inverse, block " << t;
        same = in;
        ASSERT_EQ(zotiDCT8x8Inv_16s_C1I(same.data()), 0);
        ASSERT_EQ(same, i);
        ASSERT_EQ(zotiDCT8x8Inv_A10_16s_C1(in.data(), a.data()), 0);
        ASSERT_EQ(a, ref_inv16(in, true)) << "A10, block " << t;
        same = in;
        ASSERT_EQ(zotiDCT8x8Inv_A10_16s_C1I(same.data()), 0);
        ASSERT_EQ(same, a);
    }
}

TEST(DCT8x8_16s, ForwardOfPixelsIsTheRoundedOrthonormalTransform) {
    // For 8-bit samples the fixed-point forward transform is within one unit of the exact one.
    auto rng = zt::seeded_rng("dct8x8 16s accuracy");
    std::uniform_int_distribution<int> px(-256, 255);
    for (int t = 0; t < 300; ++t) {
        Blk16 in{};
        float fin[64];
        // One assignment feeds both arrays, so the double reference transforms exactly the
        // integers given to the fixed-point code.
        for (int i = 0; i < 64; ++i) fin[i] = in[i] = zot16s(px(rng));
        Blk16 f{};
        zotiDCT8x8Fwd_16s_C1(in.data(), f.data());
        const auto rf = ref_fwd(fin);
        for (int i = 0; i < 64; ++i) ASSERT_NEAR(f[i], rf[i], 1.0) << i;
    }
}

TEST(DCT8x8_16s, TellingBlocks) {
    Blk16 in{}, out{};
    in.fill(255);
    zotiDCT8x8Fwd_16s_C1(in.data(), out.data());
    // Each column sum scales to 8 * 8 * 255 = 16320, mirrored pairs give 32640, and 4 * 16384 *
    // 32640 + 2^19 shifted by 20 is 2040. The low bits forced in the other rows are too small to
    // survive the rounding.
    EXPECT_EQ(out[0], 2040);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(out[i], 0) << i;
    in.fill(-256);
    zotiDCT8x8Fwd_16s_C1(in.data(), out.data());
    EXPECT_EQ(out[0], -2048);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(out[i], 0) << i;
    // The inverse of a DC term: the column pass saturates at 511 for the full form, 1023 for A10.
    const struct { int dc; int full, a10; } dc[] = {{8, 1, 1}, {2047, 256, 256}, {4095, 511, 512},
                                                    {8191, 511, 1023}};
    // For 2047 the full form gives (65536 + 16384 * 2047) / 2048 = 16408, and 16408 / 64 floors to
    // 256. For 4095 the value 32792 is cut to 32767, hence 511, while A10 has 16396 / 32, hence
    // 512.
    for (const auto& c : dc) {
        in.fill(0);
        in[0] = zot16s(c.dc);
        zotiDCT8x8Inv_16s_C1(in.data(), out.data());
        for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], c.full) << c.dc;
        zotiDCT8x8Inv_A10_16s_C1(in.data(), out.data());
        for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], c.a10) << c.dc;
    }
    in.fill(0);
    in[1] = 100;
    zotiDCT8x8Inv_16s_C1(in.data(), out.data());
    // Column 0 is (65536 + 22725 * 100) / 2048, floored to 1141, then 1141 / 64 floors to 17;
    // column 7 floors from -1078 to -17. Only row 0 of the block is set, so the rows of the result
    // are alike.
    const int row[8] = {17, 15, 10, 3, -3, -10, -15, -17};
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], row[i % 8]) << i;
}

TEST(DCT8x8_16s, CornerInversesAreTheFullInverseOfTheMaskedBlock) {
    auto rng = zt::seeded_rng("dct8x8 corners");
    for (int t = 0; t < 1000; ++t) {
        const Blk16 in = random_block(rng, t);
        for (int n : {2, 4}) {
            Blk16 masked{};
            for (int u = 0; u < n; ++u)
                for (int v = 0; v < n; ++v) masked[8 * u + v] = in[8 * u + v];
            // The library gets the unmasked block and the reference the masked one, so they agree
            // only if coefficients outside the corner are ignored.
            const Blk16 want = ref_inv16(masked);
            Blk16 got{}, same = in;
            if (n == 2) {
                zotiDCT8x8Inv_2x2_16s_C1(in.data(), got.data());
                zotiDCT8x8Inv_2x2_16s_C1I(same.data());
            } else {
                zotiDCT8x8Inv_4x4_16s_C1(in.data(), got.data());
                zotiDCT8x8Inv_4x4_16s_C1I(same.data());
            }
            ASSERT_EQ(got, want) << n << " block " << t;
            ASSERT_EQ(same, want) << n << " in place, block " << t;
        }
    }
}

TEST(DCT8x8_16s, ReducedInversesMatchTheRuleAndWriteOnlyTheirBlock) {
    auto rng = zt::seeded_rng("dct8x8 reduced");
    for (int t = 0; t < 2000; ++t) {
        const Blk16 in = random_block(rng, t);
        for (int cells : {2, 4}) {
            const auto want = ref_reduced(in, cells);
            Blk16 dst;
            // A pattern to reveal writes past the result, which is packed into the first 4 or 16
            // elements and not spread at a stride of 8. In place, the remaining coefficients must
            // survive instead.
            dst.fill(0x5A5A);
            Blk16 same = in;
            if (cells == 2) {
                zotiDCT8x8To2x2Inv_16s_C1(in.data(), dst.data());
                zotiDCT8x8To2x2Inv_16s_C1I(same.data());
            } else {
                zotiDCT8x8To4x4Inv_16s_C1(in.data(), dst.data());
                zotiDCT8x8To4x4Inv_16s_C1I(same.data());
            }
            const int n = cells * cells;
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(dst[i], want[i]) << cells << " block " << t << " at " << i;
                ASSERT_EQ(same[i], want[i]) << cells << " in place, block " << t;
            }
            for (int i = n; i < 64; ++i) {
                ASSERT_EQ(dst[i], zot16s(0x5A5A));
                ASSERT_EQ(same[i], in[i]);
            }
        }
    }
}

TEST(DCT8x8_16s, ReducedInversesOfADcTermAndTheCoefficientsTheyIgnore) {
    Blk16 in{};
    for (int c = -256; c <= 255; ++c) {
        in.fill(0);
        // A DC term of 8 c is a constant block of value c. For two cells, 16384 * 8 c / 4096 = 32
        // c, plus 16 for rounding, times 4 is 128 c + 64, which shifts by 7 to exactly c; the
        // largest magnitude, 32704, stays below saturation.
        in[0] = zot16s(8 * c);
        zot16s r2[4], r4[16];
        zotiDCT8x8To2x2Inv_16s_C1(in.data(), r2);
        zotiDCT8x8To4x4Inv_16s_C1(in.data(), r4);
        for (zot16s v : r2) ASSERT_EQ(v, c);
        for (zot16s v : r4) ASSERT_EQ(v, c);
    }
    auto rng = zt::seeded_rng("dct8x8 reduced ignore");
    for (int t = 0; t < 200; ++t) {
        Blk16 a = random_block(rng, 1), b = a;
        for (int k = 0; k < 8; ++k) {
            // Rows and columns 2, 4 and 6 are replaced by noise; the 2 x 2 result must not move,
            // as their cell averages are zero.
            b[8 * 2 + k] = b[8 * 4 + k] = b[8 * 6 + k] = zot16s(rng());
            b[8 * k + 2] = b[8 * k + 4] = b[8 * k + 6] = zot16s(rng());
        }
        zot16s ra[4], rb[4];
        zotiDCT8x8To2x2Inv_16s_C1(a.data(), ra);
        zotiDCT8x8To2x2Inv_16s_C1(b.data(), rb);
        ASSERT_EQ(std::memcmp(ra, rb, sizeof ra), 0);
        // Restored first, because the 4 x 4 inverse does use rows and columns 2 and 6 and ignores
        // only index 4.
        b = a;
        for (int k = 0; k < 8; ++k) b[8 * 4 + k] = b[8 * k + 4] = zot16s(rng());
        zot16s qa[16], qb[16];
        zotiDCT8x8To4x4Inv_16s_C1(a.data(), qa);
        zotiDCT8x8To4x4Inv_16s_C1(b.data(), qb);
        ASSERT_EQ(std::memcmp(qa, qb, sizeof qa), 0);
    }
}

// --- R forms, level shift, clip ----------------------------------------------------------------

// Byte address of a 16-bit pixel whose row may start at an odd address.
char* at16(zt::Image<zot16s>& im, int x, int y) {
    // The step counts bytes, so the offset is formed on a char pointer. Callers move the two bytes
    // with memcpy, since reading through a zot16s pointer at an odd address is not allowed.
    return reinterpret_cast<char*>(im.ptr()) + std::ptrdiff_t(y) * im.step() + 2 * x;
}

TEST(DCT8x8_16s, BlocksWithAStepEqualTheContiguousForms) {
    auto rng = zt::seeded_rng("dct8x8 steps");
    for (int t = 0; t < 100; ++t) {
        const Blk16 in = random_block(rng, t);
        for (const zt::Layout& lay : zt::layouts(t % 2 ? 1 : 3)) {
            zt::Image<zot16s> img(8, 8, 1, lay);
            zt::Image<zot8u> img8(8, 8, 1, lay);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    std::memcpy(at16(img, x, y), &in[8 * y + x], 2);
                    // Keeps the low byte, so -1 becomes 255; `wide` below applies the same
                    // conversion to build the matching 16-bit block.
                    img8.at(x, y) = zot8u(in[8 * y + x]);
                }
            Blk16 want{}, got{}, wide{};
            zotiDCT8x8Fwd_16s_C1(in.data(), want.data());
            ASSERT_EQ(zotiDCT8x8Fwd_16s_C1R(img.ptr(), img.step(), got.data()), 0);
            ASSERT_EQ(got, want);
            for (int i = 0; i < 64; ++i) wide[i] = zot8u(in[i]);
            zotiDCT8x8Fwd_16s_C1(wide.data(), want.data());
            ASSERT_EQ(zotiDCT8x8Fwd_8u16s_C1R(img8.ptr(), img8.step(), got.data()), 0);
            ASSERT_EQ(got, want);
            // Level shift: p + L in 16 bits, then the forward transform.
            const int L = int(rng() % 70000) - 35000;
            for (int i = 0; i < 64; ++i) wide[i] = zot16s(wrap16(zot8u(in[i]) + L));
            zotiDCT8x8Fwd_16s_C1(wide.data(), want.data());
            ASSERT_EQ(zotiDCT8x8FwdLS_8u16s_C1R(img8.ptr(), img8.step(), got.data(), L), 0);
            ASSERT_EQ(got, want);

            const Blk16 inv = ref_inv16(in);
            zt::Image<zot16s> o16(8, 8, 1, lay);
            zt::Image<zot8u> o8(8, 8, 1, lay), oc(8, 8, 1, lay);
            ASSERT_EQ(zotiDCT8x8Inv_16s_C1R(in.data(), o16.ptr(), o16.step()), 0);
            ASSERT_EQ(zotiDCT8x8Inv_16s8u_C1R(in.data(), o8.ptr(), o8.step()), 0);
            // Both range from -150 to 449 and may come in either order. Within this loop body the
            // local `hi` hides the function of that name.
            const int lo = int(rng() % 600) - 150, hi = int(rng() % 600) - 150;
            ASSERT_EQ(zotiDCT8x8InvLSClip_16s8u_C1R(in.data(), oc.ptr(), oc.step(), L, lo, hi), 0);
            // Only the low byte of each bound counts: -1 acts as 255 and 300 as 44.
            const i64 blo = lo & 0xFF, bhi = hi & 0xFF;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const i64 v = inv[8 * y + x];
                    zot16s g;
                    std::memcpy(&g, at16(o16, x, y), 2);
                    ASSERT_EQ(g, v);
                    ASSERT_EQ(o8.at(x, y), v < 0 ? 0 : v > 255 ? 255 : v);
                    i64 u = wrap16(v + L);
                    u = u < 0 ? 0 : u > 255 ? 255 : u;
                    // The order matters: the shifted value wraps, is clamped to 0..255, then
                    // raised to the minimum and finally cut to the maximum, so the maximum wins
                    // when the bounds cross. Bounds of 0 and 255 would change nothing.
                    if (!(blo == 0 && bhi == 255)) u = std::min(std::max(u, blo), bhi);
                    ASSERT_EQ(oc.at(x, y), u) << "L " << L << " lo " << lo << " hi " << hi;
                }
            EXPECT_TRUE(img.guards_intact() && o16.guards_intact() && o8.guards_intact() &&
                        oc.guards_intact());
        }
    }
}

TEST(DCT8x8_16s, LevelShiftAndClipExamples) {
    zot8u px[64];
    std::memset(px, 128, sizeof px);
    Blk16 out;
    out.fill(99);
    ASSERT_EQ(zotiDCT8x8FwdLS_8u16s_C1R(px, 8, out.data(), -128), 0);
    for (zot16s v : out) EXPECT_EQ(v, 0);
    // Odd steps and steps shorter than a row are accepted.
    std::vector<zot8u> big(8 * 3 + 8);
    EXPECT_EQ(zotiDCT8x8Fwd_8u16s_C1R(big.data(), 3, out.data()), 0);
    Blk16 in{};
    in[0] = -4000;
    in[1] = 300;
    zot8u o[64];
    // The bounds reduce to 0x10 = 16 and 0xFF = 255. The strongly negative DC term leaves each
    // shifted pixel below 0, so the clamp gives 0 and the minimum lifts it to 16.
    ASSERT_EQ(zotiDCT8x8InvLSClip_16s8u_C1R(in.data(), o, 8, 128, 0x110, 0x1FF), 0);
    const Blk16 inv = ref_inv16(in);
    for (int i = 0; i < 64; ++i) {
        const i64 u = std::min<i64>(255, std::max<i64>(0, inv[i] + 128));
        EXPECT_EQ(o[i], std::max<i64>(u, 16)) << i;
    }
    ASSERT_EQ(zotiDCT8x8InvLSClip_16s8u_C1R(in.data(), o, 8, 0, 200, 100), 0);
    for (zot8u v : o) EXPECT_EQ(v, 100);  // minimum above maximum: every pixel the maximum
}

TEST(DCT8x8_16s, ChecksInOrderWriteNothing) {
    Blk16 src{}, dst;
    dst.fill(77);
    zot8u p8[64];
    std::memset(p8, 3, sizeof p8);
    // The calls run while the table is being initialised, in the order listed, and share dst and
    // p8. Rows with both a null pointer and a bad step expect -8, which fixes that pointers are
    // checked before steps.
    const struct { const char* what; int got; int want; } rows[] = {
        {"fwd null src", zotiDCT8x8Fwd_16s_C1(nullptr, dst.data()), -8},
        {"fwd null dst", zotiDCT8x8Fwd_16s_C1(src.data(), nullptr), -8},
        {"fwd I null", zotiDCT8x8Fwd_16s_C1I(nullptr), -8},
        {"inv null", zotiDCT8x8Inv_16s_C1(nullptr, dst.data()), -8},
        {"inv I null", zotiDCT8x8Inv_16s_C1I(nullptr), -8},
        {"2x2 null", zotiDCT8x8Inv_2x2_16s_C1(src.data(), nullptr), -8},
        {"4x4 I null", zotiDCT8x8Inv_4x4_16s_C1I(nullptr), -8},
        {"A10 null", zotiDCT8x8Inv_A10_16s_C1(nullptr, dst.data()), -8},
        {"To2x2 null", zotiDCT8x8To2x2Inv_16s_C1(nullptr, dst.data()), -8},
        {"To4x4 I null", zotiDCT8x8To4x4Inv_16s_C1I(nullptr), -8},
        {"R null before step", zotiDCT8x8Fwd_16s_C1R(nullptr, 0, dst.data()), -8},
        {"R dst null before step", zotiDCT8x8Fwd_8u16s_C1R(p8, 0, nullptr), -8},
        {"R step 0", zotiDCT8x8Fwd_16s_C1R(src.data(), 0, dst.data()), -14},
        {"8u step -1", zotiDCT8x8Fwd_8u16s_C1R(p8, -1, dst.data()), -14},
        {"LS step 0", zotiDCT8x8FwdLS_8u16s_C1R(p8, 0, dst.data(), 5), -14},
        {"LS null", zotiDCT8x8FwdLS_8u16s_C1R(nullptr, 8, dst.data(), 5), -8},
        {"inv R step 0", zotiDCT8x8Inv_16s_C1R(src.data(), dst.data(), 0), -14},
        {"inv R null", zotiDCT8x8Inv_16s_C1R(nullptr, dst.data(), 0), -8},
        {"inv 8u step", zotiDCT8x8Inv_16s8u_C1R(src.data(), p8, -8), -14},
        {"clip step", zotiDCT8x8InvLSClip_16s8u_C1R(src.data(), p8, 0, 0, 0, 255), -14},
        {"clip null", zotiDCT8x8InvLSClip_16s8u_C1R(src.data(), nullptr, 0, 0, 0, 255), -8},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    // Checked once after the whole table, so a write by any of the calls shows here; p8 serves as
    // source in some rows and as destination in others.
    for (zot16s v : dst) EXPECT_EQ(v, 77);
    for (zot8u v : p8) EXPECT_EQ(v, 3);
}

}  // namespace
