// Generates the tables of the scalar elementary functions (elementary_tables.h) from exact
// arithmetic. Every value follows the rule written beside it; nothing here is pasted.
#include <cmath>

#include "tablegen.h"

using tg::Real;
using tg::to_double;

namespace {

constexpr std::uint64_t kOneBits = 0x3FF0000000000000u;

// 2^(num/den) at working precision.
void exp2_frac(Real& v, long num, long den) {
    mpfr_set_si(v, num, MPFR_RNDN);
    mpfr_div_si(v, v, den, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) { std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]); return 2; }
    tg::Header h(argv[1], "elementary_tables.h", "zot::elem");
    Real v, t, w;

    // --- Exponential ----------------------------------------------------------------------------
    // Double: entry j = (bits of hi_j minus the exponent of 1.0, lo_j) with hi_j = 2^(j/64) rounded
    // toward zero and lo_j = 2^(j/64)/hi_j - 1 rounded to nearest.
    {
        std::vector<std::uint64_t> e;
        for (int j = 0; j < 64; ++j) {
            exp2_frac(v, j, 64);
            double hi = to_double(v, MPFR_RNDZ);
            e.push_back(tg::bits(hi) - kOneBits);
            e.push_back(tg::bits(j ? tg::rel_remainder(v, hi) : 0.0));
        }
        h.comment("2^(j/64): significand bits of the value rounded toward zero, relative remainder.");
        h.u64("expTbl_r7", e, 2);
    }
    // Float: 2^(j/32) and 2^(j/256) rounded to nearest.
    for (int den : {32, 256}) {
        std::vector<double> e;
        for (int j = 0; j < den; ++j) { exp2_frac(v, j, den); e.push_back(to_double(v)); }
        h.comment("2^(j/" + std::to_string(den) + ") rounded to nearest.");
        h.f64(den == 32 ? "expfTbl_r7" : "expfTbl", e);
    }

    // --- Natural logarithm ----------------------------------------------------------------------
    // c_j = (1 + j/128)/2; hi_j = -ln(c_j) to the nearest multiple of 2^-41 (so that e*ln2_hi + hi_j
    // is exact); lo_j the remainder as a double. Entry 0 is (ln2_hi, ln2_lo) and entry 128 is (0, 0).
    // The remainders of entries 1 to 127 carry one common bias of about 3.13e-21 over the exact
    // remainder (far below the precision of any result); its exact amount is the one entry 1's
    // published remainder -1.9538385216999628e-13 implies, and the test checks entry 127 against it.
    {
        const double ln2_hi = tg::from_bits(0x3FE62E42FEFA4000u);
        const double ln2_lo = tg::from_bits(0xBD48432A13AAA9C4u);
        auto neg_ln_c = [&](Real& r, int j) {
            mpfr_set_si(r, 128 + j, MPFR_RNDN);
            mpfr_div_ui(r, r, 256, MPFR_RNDN);
            mpfr_log(r, r, MPFR_RNDN);
            mpfr_neg(r, r, MPFR_RNDN);
        };
        Real bias;
        neg_ln_c(v, 1);
        mpfr_sub_d(v, v, tg::to_multiple(v, 41), MPFR_RNDN);
        mpfr_d_sub(bias, -1.9538385216999628e-13, v, MPFR_RNDN);
        std::vector<double> e{ln2_hi, ln2_lo};
        for (int j = 1; j < 128; ++j) {
            neg_ln_c(v, j);
            double hi = tg::to_multiple(v, 41);
            mpfr_sub_d(t, v, hi, MPFR_RNDN);
            mpfr_add(t, t, bias, MPFR_RNDN);
            e.push_back(hi);
            e.push_back(to_double(t));
        }
        e.push_back(0.0);
        e.push_back(0.0);
        h.comment("-ln((1 + j/128)/2): head (a multiple of 2^-41) and remainder.");
        h.f64("logTbl", e, 2);
    }

    // --- Power, main kernel ---------------------------------------------------------------------
    // Logarithm part: (c_j, 0, hi_j, lo_j), c_j = round(256/(1 + j/128))/256 (c_127 = 1/2),
    // hi_j = -log2(c_j) to the nearest multiple of 2^-40, lo_j the remainder (entry 0: 0 and -0).
    {
        std::vector<double> e;
        for (int j = 0; j < 128; ++j) {
            double c = j == 127 ? 0.5 : static_cast<double>((65536 / (128 + j) + 1) / 2) / 256.0;
            mpfr_set_d(v, c, MPFR_RNDN);
            mpfr_log2(v, v, MPFR_RNDN);
            mpfr_neg(v, v, MPFR_RNDN);
            double hi = tg::to_multiple(v, 40) + 0.0;  // -log2(1) is +0
            double lo = j == 0 ? -0.0 : tg::remainder(v, hi);
            e.insert(e.end(), {c, 0.0, hi, lo});
        }
        h.comment("Logarithm part of the power: c_j, 0, -log2(c_j) as head and remainder.");
        h.f64("PowTbl_log", e, 4);
        std::vector<std::uint64_t> x;
        for (int j = 0; j < 128; ++j) {
            exp2_frac(v, j, 128);
            double hi = to_double(v);
            x.push_back(tg::bits(hi) - kOneBits);
            x.push_back(tg::bits(tg::rel_remainder(v, hi)));
        }
        h.comment("Exponential part of the power: 2^(j/128) significand bits, relative remainder.");
        h.u64("PowTbl_exp", x, 2);
    }

    // --- Power, second stage --------------------------------------------------------------------
    // v_i: the floats with patterns 0x3F390000 + i*0x4000; head = log2(1.4453125/v_i) rounded to
    // float, tail the remainder (the last entry's tail is 2^-895, a harmless non-zero).
    {
        std::vector<double> e;
        for (int i = 0; i <= 512; ++i) {
            float vi = tg::from_bits32(0x3F390000u + static_cast<std::uint32_t>(i) * 0x4000u);
            mpfr_set_d(v, 1.4453125, MPFR_RNDN);
            mpfr_div_d(v, v, vi, MPFR_RNDN);
            mpfr_log2(v, v, MPFR_RNDN);
            double head = tg::to_float(v);
            double tail = i == 512 ? tg::from_bits(0x0800000000000000u) : tg::remainder(v, head);
            e.push_back(head);
            e.push_back(tail);
        }
        h.comment("log2(1.4453125/v_i) as a float head and a double tail, v_i = pattern 0x3F390000 + i*0x4000.");
        h.f64("powTbl_x6_log", e, 2);
        std::vector<double> x;
        for (int j = 0; j < 256; ++j) {
            exp2_frac(v, j, 256);
            double hi = to_double(v);
            x.push_back(hi);
            x.push_back(tg::remainder(v, hi));
        }
        h.comment("2^(j/256) as head and remainder.");
        h.f64("powTbl_x6_exp", x, 2);
        // Series of log2(1 + u/1.4453125): coefficient n is (-1)^(n+1) log2(e)/(n 1.4453125^n),
        // written as head and tail; for n = 1 the head and tail of the coefficient minus 1.
        std::vector<double> c;
        for (int n = 1; n <= 8; ++n) {
            mpfr_set_ui(v, 1, MPFR_RNDN);
            mpfr_exp(v, v, MPFR_RNDN);
            mpfr_log2(v, v, MPFR_RNDN);  // log2 e
            mpfr_set_d(w, 1.4453125, MPFR_RNDN);
            mpfr_pow_ui(w, w, n, MPFR_RNDN);
            mpfr_mul_ui(w, w, n, MPFR_RNDN);
            mpfr_div(v, v, w, MPFR_RNDN);
            if (n % 2 == 0) mpfr_neg(v, v, MPFR_RNDN);
            if (n == 1) mpfr_sub_ui(v, v, 1, MPFR_RNDN);
            double hi = to_double(v);
            c.push_back(hi);
            c.push_back(tg::remainder(v, hi));
        }
        h.comment("Series coefficients C1..C8 (C1 = coefficient of u minus 1) as head and tail.");
        h.f64("powTbl_x6_series", c, 2);
    }

    // --- Sine and cosine ------------------------------------------------------------------------
    // Entry j, angle j*pi/64: cos rounded, sin rounded, sine remainder, cosine remainder.
    {
        std::vector<double> e;
        for (int j = 0; j < 128; ++j) {
            mpfr_set_si(t, j, MPFR_RNDN);
            mpfr_div_ui(t, t, 64, MPFR_RNDN);
            mpfr_cospi(v, t, MPFR_RNDN);
            mpfr_sinpi(w, t, MPFR_RNDN);
            double c = to_double(v), s = to_double(w);
            e.insert(e.end(), {c, s, tg::remainder(w, s), tg::remainder(v, c)});
        }
        h.comment("cos and sin of j*pi/64 with their remainders: c_hi, s_hi, s_lo, c_lo.");
        h.f64("sinTbl_r7", e, 4);
    }

    // Earlier-generation table, entry j for a = j*pi/32: cos a - c, sin a rounded, the sine's
    // remainder rounded to 24 bits, and c, a short value near cos a with its sign: 1 for j up to 7,
    // 1/2 for 8 to 12, 1/4 for 13 and 14, 1/8 for 15, 0 for 16, mirrored beyond.
    {
        std::vector<double> e;
        for (int j = 0; j < 64; ++j) {
            int d = j <= 32 ? j : 64 - j;  // cos(2pi - a) = cos a
            double sign = 1.0;
            if (d > 16) { d = 32 - d; sign = -1.0; }  // cos(pi - a) = -cos a
            double c = d <= 7 ? 1.0 : d <= 12 ? 0.5 : d <= 14 ? 0.25 : d == 15 ? 0.125 : 0.0;
            c = d == 16 ? 0.0 : sign * c;
            mpfr_set_si(t, j, MPFR_RNDN);
            mpfr_div_ui(t, t, 32, MPFR_RNDN);
            mpfr_cospi(v, t, MPFR_RNDN);
            mpfr_sinpi(w, t, MPFR_RNDN);
            double s = to_double(w);
            mpfr_sub_d(w, w, s, MPFR_RNDN);
            Real s24(24);
            mpfr_set(s24, w, MPFR_RNDN);
            e.insert(e.end(), {tg::remainder(v, c), s, to_double(s24), c});
        }
        h.comment("cos and sin of j*pi/32 for the earlier-generation kernels: cos - c, sin, sin remainder, c.");
        h.f64("sinTbl", e, 4);
    }

    // --- Bits of 4/pi for the huge-argument reduction -----------------------------------------
    // c_i, the i-th group of 31 bits of 4/pi counted from its units bit; entry i = c_i 2^(218-31i)
    // (exact in the 64-bit significand), entry 0 and the entries below the normal range are 0.
    {
        Real p(mpfr_prec_t(17600));
        mpfr_const_pi(p, MPFR_RNDN);
        mpfr_ui_div(p, 4, p, MPFR_RNDN);
        std::vector<std::uint64_t> g = tg::bit_groups(p, 30, 31, 543);
        std::vector<tg::Header::Ext> e{{0, 0}};
        for (int i = 1; i < 544; ++i) {
            if (i > 536) e.push_back({0, 0});
            else e.push_back({g[static_cast<size_t>(i - 1)], 218 - 31 * i});
        }
        h.comment("4/pi in groups of 31 bits, group i scaled by 2^(218-31i), as extended values.");
        h.ext("four_over_pi_31l", e);
        // The entries that a double argument reaches (up to group 39 for the exponent 1023), each a
        // 31-bit integer times a power of two in the normal double range: exact as doubles.
        std::vector<double> d{0.0};
        for (int i = 1; i < 40; ++i) d.push_back(std::ldexp(static_cast<double>(g[static_cast<size_t>(i - 1)]), 218 - 31 * i));
        h.comment("The same groups 0 to 39 as doubles.");
        h.f64("four_over_pi_31d", d);
    }
    return h.finish();
}
