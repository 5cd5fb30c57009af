// Build-time generator of the vector-math tables: exponential and logarithm tables, the angle
// tables of the sine and cosine kernels, windows of the binary expansions of 1/pi and 4/pi, and the
// tables of the scaled 16-bit exponential and logarithm. Every value comes from exact arithmetic.
#include <cmath>
#include <string>
#include <vector>

#include "tablegen.h"

namespace {

using tg::Real;

mpfr_prec_t kWide = 2600;  // enough for the 2^1163 window of 1/pi

float rn_f(mpfr_srcptr v) { return tg::to_float(v, MPFR_RNDN); }
// Rounding to the target precision happens once, in mpfr_set. For bits up to 53 the conversion to
// double that follows is then exact, so no second rounding creeps in.
double rn_d(mpfr_srcptr v) { return tg::to_double(v, MPFR_RNDN); }

// v rounded to nearest with at most `bits` significant bits.
double rn_bits(mpfr_srcptr v, int bits) {
    Real t(bits);
    mpfr_set(t, v, MPFR_RNDN);
    return rn_d(t);
}

std::string hexf(float f) {
    char b[64];
    if (f == 0) return std::signbit(f) ? "-0.0f" : "0.0f";
    // Hexadecimal output is exact, so the generated literal reads back as the same bits; 1.0f
    // becomes 0x1p+0f. The value must be finite, since an infinity would print as text that is no
    // literal.
    std::snprintf(b, sizeof b, "%af", static_cast<double>(f));
    return b;
}
std::string hexd(double d) {
    char b[64];
    if (d == 0) return std::signbit(d) ? "-0.0" : "0.0";
    std::snprintf(b, sizeof b, "%a", d);
    return b;
}

void f32(tg::Header& h, const char* name, const std::vector<float>& v, int per = 4) {
    std::string s = "alignas(64) inline constexpr float " + std::string(name) + "[" +
                    std::to_string(v.size()) + "] = {";
    // A new row starts whenever i is a multiple of per, so per must not be 0. The comma after the
    // last value is legal in an initializer.
    for (size_t i = 0; i < v.size(); ++i) s += (i % per ? " " : "\n    ") + hexf(v[i]) + ",";
    h.raw(s + "\n};\n\n");
}
void f64(tg::Header& h, const char* name, const std::vector<double>& v, int per = 4) {
    std::string s = "alignas(64) inline constexpr double " + std::string(name) + "[" +
                    std::to_string(v.size()) + "] = {";
    for (size_t i = 0; i < v.size(); ++i) s += (i % per ? " " : "\n    ") + hexd(v[i]) + ",";
    h.raw(s + "\n};\n\n");
}
// Values arrive as int and must fit 16 bits. One that does not would be a narrowing error when the
// generated header is compiled.
void s16(tg::Header& h, const char* name, const std::vector<int>& v, int per = 13) {
    std::string s = "alignas(64) inline constexpr std::int16_t " + std::string(name) + "[" +
                    std::to_string(v.size()) + "] = {";
    for (size_t i = 0; i < v.size(); ++i) s += (i % per ? " " : "\n    ") + std::to_string(v[i]) + ",";
    h.raw(s + "\n};\n\n");
}

// 2^(i/d)
void exp2frac(Real& r, long i, long d) {
    // With d a power of two, as in every call here, i/d is exact and the only rounding is that of
    // mpfr_exp2, at the precision of r.
    mpfr_set_si(r, i, MPFR_RNDN);
    mpfr_div_si(r, r, d, MPFR_RNDN);
    mpfr_exp2(r, r, MPFR_RNDN);
}

// Signed power of two: the exponent nearest to log2|v| (ties, |v| = 2^(k+1/2), go up) or the floor
// of log2(4|v|/3); 0 for v = 0.
double pow2_nearest(mpfr_srcptr v, bool half_tie_up_at_sqrt2) {
    if (mpfr_zero_p(v)) return 0.0;
    Real a, l;
    mpfr_abs(a, v, MPFR_RNDN);
    mpfr_log2(l, a, MPFR_RNDN);
    // Adding 0.5 and rounding down gives the nearest exponent: |v| = 0.72 has log2 = -0.47, which
    // becomes 0.03, then 0, so the result is 1.
    mpfr_add_d(l, l, 0.5, MPFR_RNDN);
    long e = mpfr_get_si(l, MPFR_RNDD);
    (void)half_tie_up_at_sqrt2;
    double p = std::ldexp(1.0, static_cast<int>(e));
    return mpfr_sgn(v) < 0 ? -p : p;
}
// The switch between neighbouring powers lies at 1.5 * 2^k, halfway in value rather than in
// logarithm. So 0.72 gives 4 * 0.72 / 3 = 0.96 and the result 0.5, where pow2_nearest returns 1.
double pow2_four_thirds(mpfr_srcptr v) {
    if (mpfr_zero_p(v)) return 0.0;
    Real a, l;
    mpfr_abs(a, v, MPFR_RNDN);
    mpfr_mul_ui(a, a, 4, MPFR_RNDN);
    mpfr_div_ui(a, a, 3, MPFR_RNDN);
    mpfr_log2(l, a, MPFR_RNDN);
    long e = mpfr_get_si(l, MPFR_RNDD);
    double p = std::ldexp(1.0, static_cast<int>(e));
    return mpfr_sgn(v) < 0 ? -p : p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    tg::Header h(argv[1], "vecmath_tables.h", "zot::vmtab");
    // Scratch values shared by all sections below. Each section sets them before use, so nothing
    // may be carried over in them.
    Real v, w, t;

    // --- Exponential -------------------------------------------------------------------------
    std::vector<float> hi32, lalo, eplo, epfine, hacorr;
    // The tables split a fraction of the exponent into steps of 1/32, 1/1024 and, in the next
    // loop, 1/16384. For example 2^(37/1024) = 2^(1/32) * 2^(5/1024).
    for (int i = 0; i < 32; ++i) {
        exp2frac(v, i, 32);
        float hi = rn_f(v);
        hi32.push_back(hi);
        // Relative error of the rounded entry: hi * (1 + correction) restores 2^(i/32). It must be
        // taken before v is overwritten with 2^(i/1024).
        mpfr_div_d(t, v, hi, MPFR_RNDN);
        mpfr_sub_ui(t, t, 1, MPFR_RNDN);
        hacorr.push_back(rn_f(t));
        exp2frac(v, i, 1024);
        float lo = rn_f(v);
        eplo.push_back(lo);
        // One float step above the EP entry. All entries are below 2, so the step is upward even
        // for i = 0, where 1 becomes 1 + 2^-23.
        lalo.push_back(std::nextafter(lo, 2.0f));
    }
    for (int i = 0; i < 16; ++i) { exp2frac(v, i, 16384); epfine.push_back(rn_f(v)); }
    f32(h, "sExpPow2HiTab", hi32);
    f32(h, "sExpLALoTab", lalo);
    f32(h, "sExpEPLoTab", eplo);
    f32(h, "sExpEPFineTab", epfine);
    f32(h, "sExpHACorrTab", hacorr);
    std::vector<double> dexp;
    // Row j is a pair: the rounded 2^(j/64) at index 2j and its remainder at 2j + 1.
    for (int j = 0; j < 64; ++j) {
        exp2frac(v, j, 64);
        double hi = rn_d(v);
        dexp.push_back(hi);
        dexp.push_back(tg::rel_remainder(v, hi));
    }
    f64(h, "dExpHATab", dexp);

    // --- Logarithm ---------------------------------------------------------------------------
    std::vector<float> lhi, llo, lhi2, llo2;
    Real ln2;
    mpfr_const_log2(ln2, MPFR_RNDN);
    for (int j = 0; j < 32; ++j) {
        mpfr_set_si(v, 32 + j, MPFR_RNDN);
        mpfr_div_si(v, v, 32, MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);  // -ln(1 + j/32)
        double hi = tg::to_multiple(v, 15);
        lhi.push_back(static_cast<float>(hi));
        // The low part is measured from the double hi, while the table stores hi as a float. The
        // two parts add up to the logarithm only as long as hi fits a float exactly.
        mpfr_sub_d(t, v, hi, MPFR_RNDN);
        llo.push_back(rn_f(t));
        // The second pair is -ln of half the argument: for j = 16, -0.4055 + 0.6931 = 0.2877 = -ln
        // 0.75.
        mpfr_add(w, v, ln2, MPFR_RNDN);  // ln 2 - ln(1 + j/32)
        double hi2 = tg::to_multiple(w, 15);
        lhi2.push_back(static_cast<float>(hi2));
        mpfr_sub_d(t, w, hi2, MPFR_RNDN);
        llo2.push_back(rn_f(t));
    }
    f32(h, "sLnHAHiTab", lhi);
    f32(h, "sLnHALoTab", llo);
    f32(h, "sLnHAHi2Tab", lhi2);
    f32(h, "sLnHALo2Tab", llo2);

    // --- Angle tables of the single-precision sine and cosine (rows A, B, C, D) ---------------
    std::vector<float> sang(1024), cang(1024);
    // Each row covers the angle j*pi/128 and stores cos - D, sin rounded, the rest of sin, and D.
    // The cosine is thus the sum of the first and last columns, the sine that of the middle two.
    for (int j = 0; j < 256; ++j) {
        Real c, s, d;
        mpfr_set_si(t, j, MPFR_RNDN);
        mpfr_div_si(t, t, 128, MPFR_RNDN);  // t_j / pi
        mpfr_cospi(c, t, MPFR_RNDN);
        mpfr_sinpi(s, t, MPFR_RNDN);
        // At odd multiples of pi/4, |cos| is 2^(-1/2), exactly on the tie of pow2_nearest, where a
        // rounding error in the logarithm could tip the floor to either side. These rows are
        // therefore fixed at 1 or -1 by sign.
        double D = (j % 64 == 32) ? (mpfr_sgn(c) < 0 ? -1.0 : 1.0) : pow2_nearest(c, true);
        mpfr_sub_d(d, c, D, MPFR_RNDN);
        float B = rn_f(s);
        sang[4 * j + 0] = rn_f(d);
        sang[4 * j + 1] = B;
        mpfr_sub_d(d, s, B, MPFR_RNDN);
        sang[4 * j + 2] = rn_f(d);
        sang[4 * j + 3] = static_cast<float>(D);
    }
    // cos t = sin(t + pi/2), and a quarter turn is 64 of the 256 rows. The modulo wraps the last
    // quarter, so row 192 copies row 0.
    for (int j = 0; j < 256; ++j)
        for (int k = 0; k < 4; ++k) cang[4 * j + k] = sang[4 * ((j + 64) % 256) + k];
    f32(h, "sSinAngleTab", sang);
    f32(h, "sCosAngleTab", cang);

    // --- Windows of 1/pi ---------------------------------------------------------------------
    Real ipi(kWide);
    mpfr_const_pi(ipi, MPFR_RNDN);
    mpfr_ui_div(ipi, 1, ipi, MPFR_RNDN);
    std::vector<std::uint32_t> sred;
    // One row for each value of a float's 8-bit exponent field. The offset of the first group runs
    // from -119 to 136, so bit_groups must accept negative offsets.
    for (int e = 0; e < 256; ++e) {
        auto g = tg::bit_groups(ipi, e - 55 - 64, 32, 3);
        for (auto x : g) sred.push_back(static_cast<std::uint32_t>(x));
    }
    h.u32("sReductionTab", sred, 6);
    std::vector<std::uint64_t> dred;
    // The third group lies two 64-bit steps after the first, at e - 884. For e = 2047 that is
    // 1163, the depth kWide has to cover.
    for (int e = 0; e < 2048; ++e) {
        auto g = tg::bit_groups(ipi, e - 884 - 128, 64, 3);
        for (auto x : g) dred.push_back(x);
    }
    h.u64("dReductionWindowTab", dred, 3);

    // --- Double cosine: 512-row table of the large-argument path -----------------------------
    std::vector<double> dha;
    // Rows cover j*pi/256 over a full turn. w0 + w1 is -sin, with w1 the power of two, and w2 + w3
    // is cos, with w3 its rounding error.
    for (int j = 0; j < 512; ++j) {
        Real c, s, d;
        mpfr_set_si(t, j, MPFR_RNDN);
        mpfr_div_si(t, t, 256, MPFR_RNDN);
        mpfr_cospi(c, t, MPFR_RNDN);
        mpfr_sinpi(s, t, MPFR_RNDN);
        mpfr_neg(s, s, MPFR_RNDN);  // -sin
        // No special case is needed at pi/4 here, because the switch points are at 1.5 * 2^k:
        // -0.7071 gives w1 = -0.5 and w0 = -0.2071.
        double w1 = pow2_four_thirds(s);
        mpfr_sub_d(d, s, w1, MPFR_RNDN);
        double w0 = rn_d(d);
        double w2 = rn_d(c);
        mpfr_sub_d(d, c, w2, MPFR_RNDN);
        double w3 = rn_bits(d, 24);
        dha.push_back(w0);
        dha.push_back(w1);
        dha.push_back(w2);
        dha.push_back(w3);
    }
    f64(h, "dCosLargeTab", dha);

    // --- Double cosine HA: sin and cos of j*pi/16 with packed corrections ---------------------
    std::vector<double> sj, cj;
    std::vector<std::uint64_t> lj;
    for (int j = 0; j < 16; ++j) {
        Real c, s, d;
        mpfr_set_si(t, j, MPFR_RNDN);
        mpfr_div_si(t, t, 16, MPFR_RNDN);
        mpfr_cospi(c, t, MPFR_RNDN);
        mpfr_sinpi(s, t, MPFR_RNDN);
        double S = rn_d(s), C = rn_d(c);
        sj.push_back(S);
        cj.push_back(C);
        mpfr_sub_d(d, c, C, MPFR_RNDN);
        // The upper 32 bits of a double hold the sign, the exponent and 20 fraction bits, which
        // with the implicit leading bit makes 21 significant bits. Rounding to 21 bits leaves the
        // lower half zero.
        double lc = rn_bits(d, 21);
        mpfr_sub_d(d, s, S, MPFR_RNDN);
        double ls = rn_bits(d, 21);
        // Both corrections share one word without loss: that of the cosine in the upper half, that
        // of the sine in the lower. Each is recovered as a double by putting its half back on top
        // of 32 zero bits.
        lj.push_back((tg::bits(lc) & 0xFFFFFFFF00000000ull) | (tg::bits(ls) >> 32));
    }
    f64(h, "dCosHASinTab", sj);
    f64(h, "dCosHACosTab", cj);
    h.u64("dCosHACorrTab", lj);

    // --- Double cosine EP rare routine: table of m*pi/32 and the 25-bit pieces of 4/pi --------
    std::vector<double> dep;
    for (int m = 0; m < 64; ++m) {
        Real c, s, d;
        mpfr_set_si(t, m, MPFR_RNDN);
        mpfr_div_si(t, t, 32, MPFR_RNDN);
        mpfr_cospi(c, t, MPFR_RNDN);
        mpfr_sinpi(s, t, MPFR_RNDN);
        // The column order is that of sSinAngleTab, but D follows the other rule: at m = 8 it is
        // 0.5, where the single-precision table has 1.
        double D = pow2_four_thirds(c);
        mpfr_sub_d(d, c, D, MPFR_RNDN);
        dep.push_back(rn_d(d));
        double b = rn_d(s);
        dep.push_back(b);
        mpfr_sub_d(d, s, b, MPFR_RNDN);
        dep.push_back(rn_d(d));
        dep.push_back(D);
    }
    f64(h, "dCosEPRareTab", dep);
    Real fpi(kWide);
    mpfr_const_pi(fpi, MPFR_RNDN);
    mpfr_ui_div(fpi, 4, fpi, MPFR_RNDN);
    std::vector<double> pieces;
    // A leading zero piece shifts the others by one, so group k is entry k + 1 and the table has
    // 50 entries.
    pieces.push_back(0.0);
    for (int k = 0; k < 49; ++k) {
        auto g = tg::bit_groups(fpi, 25 * k + 24, 25, 1);
        // The scale drops by 25, the width of a piece, at each step, so the pieces join end to
        // end. The last scale is 2^-1024, still exact because doubles reach down to 2^-1074.
        pieces.push_back(std::ldexp(static_cast<double>(g[0]), 176 - 25 * k));
    }
    f64(h, "dFourOverPiPieces", pieces);

    // --- Two-argument arctangent rare routine: atan at the points 1.25*2^e and 1.75*2^e -------
    std::vector<double> at;
    for (int k = 0; k < 114; ++k) {
        // Even k gives 1.25 and odd k 1.75, with the exponent rising every second step: 0.15625,
        // 0.21875, 0.3125 and so on up to 1.75 * 2^53.
        double b = std::ldexp(k % 2 ? 1.75 : 1.25, k / 2 - 3);
        mpfr_set_d(v, b, MPFR_RNDN);
        mpfr_atan(v, v, MPFR_RNDN);
        double hi = rn_bits(v, 26);
        at.push_back(hi);
        at.push_back(tg::remainder(v, hi));
    }
    f64(h, "dAtanHATab", at);

    // --- Scaled 16-bit exponential: 33 tables of 25 entries, scale factors -16 to 16 ----------
    std::vector<int> e16;
    for (int sf = -16; sf <= 16; ++sf)
        for (int k = 0; k < 25; ++k) {
            // For sf >= 0 negative x needs no entries, since even e^-1 = 0.37 rounds to 0. For
            // negative sf the columns are x = -12 to 12: e^-12 * 2^16 = 0.40 still rounds to 0,
            // and e^12 * 2 already saturates.
            int x = sf >= 0 ? k : k - 12;
            mpfr_set_si(v, x, MPFR_RNDN);
            mpfr_exp(v, v, MPFR_RNDN);
            mpfr_mul_2si(v, v, -sf, MPFR_RNDN);
            mpfr_add_d(v, v, 0.5, MPFR_RNDN);
            mpfr_floor(v, v);
            // The clamp compares before converting, because values such as e^24 exceed a 32-bit
            // long. With sf = 0, x = 10 gives 22026 and x = 11 gives 32767.
            long r = mpfr_cmp_si(v, 32767) > 0 ? 32767 : mpfr_get_si(v, MPFR_RNDN);
            e16.push_back(static_cast<int>(r));
        }
    s16(h, "Exp16sTab", e16, 25);

    // --- Scaled 16-bit logarithm: round(ln x * 2^14), x = 1 to 7 (entry 0 unused) -------------
    std::vector<int> l14{0};
    // The range ends at 7 because ln 7 * 2^14 rounds to 31882, while ln 8 * 2^14 is about 34069
    // and no longer fits 16 bits.
    for (int x = 1; x <= 7; ++x) {
        mpfr_set_si(v, x, MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        mpfr_mul_2si(v, v, 14, MPFR_RNDN);
        mpfr_round(v, v);
        l14.push_back(static_cast<int>(mpfr_get_si(v, MPFR_RNDN)));
    }
    s16(h, "Ln16sTab14", l14, 8);

    // --- Double logarithm: c_j ~ 1/(1 + j/64) to 12 bits, c_j twice, -ln c_j in two parts -----
    std::vector<double> lnd;
    // The upper bound is inclusive, which gives 65 rows, the last with c = 0.5.
    for (int j = 0; j <= 64; ++j) {
        mpfr_set_si(v, 64, MPFR_RNDN);
        mpfr_div_si(v, v, 64 + j, MPFR_RNDN);
        double c = rn_bits(v, 12);
        // The logarithm is taken of the rounded c, not of 64/(64 + j), so the rounding of c adds
        // no error to the table. For j = 1, c = 4033/4096 and the entry is -ln(4033/4096), not
        // ln(65/64).
        mpfr_set_d(v, c, MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        double hi = rn_bits(v, 40);
        lnd.push_back(c);
        lnd.push_back(c);
        lnd.push_back(hi);
        lnd.push_back(tg::remainder(v, hi));
    }
    f64(h, "dLnTab", lnd);

    // The writer's result becomes the exit status of the generator.
    return h.finish();
}
