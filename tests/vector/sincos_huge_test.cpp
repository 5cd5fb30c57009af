// The huge-argument sine and cosine against the earlier form of the same routine, kept here as the
// reference: the reduction modulo pi/4 in x87 extended precision with the bits of 4/pi taken from
// MPFR, the same polynomials, the control word set and restored on every call. Every result must
// have the same bits, under the caller's precision and rounding settings, and the caller's control
// word must come back unchanged.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/image.h"
#include "vector/elementary/elementary.h"

namespace {

typedef long double ext;

std::uint16_t fnstcw() {
    std::uint16_t w;
    __asm__ volatile("fnstcw %0" : "=m"(w) : : "memory");
    return w;
}
void fldcw(std::uint16_t w) { __asm__ volatile("fldcw %0" : : "m"(w) : "memory"); }

std::uint64_t u64_of(double d) { std::uint64_t u; std::memcpy(&u, &d, 8); return u; }
double f64_of(std::uint64_t u) { double d; std::memcpy(&d, &u, 8); return d; }

ext ext_of(std::uint16_t se, std::uint64_t m) {
    unsigned char b[sizeof(ext)] = {};
    std::memcpy(b, &m, 8);
    std::memcpy(b + 8, &se, 2);
    ext v;
    std::memcpy(&v, b, sizeof v);
    return v;
}
struct ExtParts { std::uint64_t m; std::uint16_t se; };
ExtParts parts_of(ext v) {
    unsigned char b[sizeof(ext)];
    std::memcpy(b, &v, sizeof v);
    ExtParts p;
    std::memcpy(&p.m, b, 8);
    std::memcpy(&p.se, b + 8, 2);
    return p;
}
ext cut(ext v, int bits) {
    ExtParts p = parts_of(v);
    return ext_of(p.se, p.m & ~((std::uint64_t(1) << bits) - 1));
}

// Group i (from 1) of 31 bits of 4/pi, counted from its units bit, times 2^(218-31i); entry 0 is 0.
struct FourOverPi {
    ext t[48];
    FourOverPi() {
        mpfr_t p, g;
        mpfr_inits2(4000, p, g, static_cast<mpfr_ptr>(nullptr));
        mpfr_const_pi(p, MPFR_RNDN);
        mpfr_ui_div(p, 4, p, MPFR_RNDN);
        t[0] = 0;
        for (int i = 1; i < 48; ++i) {
            mpfr_mul_2si(g, p, 30 + 31 * (i - 1), MPFR_RNDN);
            mpfr_floor(g, g);
            mpfr_fmod_ui(g, g, 1u << 31, MPFR_RNDN);
            t[i] = std::ldexp(static_cast<ext>(mpfr_get_ui(g, MPFR_RNDN)), 218 - 31 * i);
        }
        mpfr_clears(p, g, static_cast<mpfr_ptr>(nullptr));
    }
};
const FourOverPi kT;

const double kPi4Inv = f64_of(0x3FF45F306DC9C883u);
const double kPi4x3[3] = {f64_of(0xBFE921FB54443000u), f64_of(0x3D373DCB3B39A000u), f64_of(0xBA845C06E0E68948u)};
const double kPi4x4[4] = {f64_of(0xBFE921FB54400000u), f64_of(0xBDC0B4611A600000u), f64_of(0xBB93198A2E000000u),
                          f64_of(0xB96B839A252049C1u)};
const double kOnes[2] = {1.0, -1.0};
const double kZeroNone[2] = {0.0, -1.0};
const double kPi04[2] = {f64_of(0x3FE921FB54400000u), f64_of(0x3DC0B4611A626331u)};
const double kTwo12H = f64_of(0x40B8000000000000u);
const double kScale = f64_of(0x3260000000000000u);

struct Coef { std::uint16_t se; std::uint64_t m; };
const Coef kSP[8] = {{0xBFFC, 0xAAAAAAAAAAAAAAABu}, {0x3FF8, 0x8888888888888887u}, {0xBFF2, 0xD00D00D00D00C527u},
                     {0x3FEC, 0xB8EF1D2AB61645F6u}, {0xBFE5, 0xD7322B3F3997825Bu}, {0x3FDE, 0xB0922FDA8BB4BF33u},
                     {0xBFD6, 0xD73E29EFED1A44A6u}, {0x3FCE, 0xC92162A1307F8610u}};
const Coef kCP[8] = {{0xBFFE, 0x8000000000000000u}, {0x3FFA, 0xAAAAAAAAAAAAAAA5u}, {0xBFF5, 0xB60B60B60B609C2Fu},
                     {0x3FEF, 0xD00D00D00CACF024u}, {0xBFE9, 0x93F27DBB3F6503FEu}, {0x3FE2, 0x8F76C698ADEED84Du},
                     {0xBFDA, 0xC9C9EA36FE79DABAu}, {0x3FD2, 0xD58507CE0BA03AC6u}};
ext sp(int i) { return ext_of(kSP[i].se, kSP[i].m); }
ext cp(int i) { return ext_of(kCP[i].se, kCP[i].m); }

ext sin_poly(ext r, ext z, ext s) {
    ext w = z * z;
    ext es = ((sp(6) * w + sp(4)) * w + sp(2)) * w + sp(0);
    ext os = ((sp(7) * w + sp(5)) * w + sp(3)) * w + sp(1);
    ext sr = s * r;
    return sr + (z * es + w * os) * sr;
}
ext cos_poly(ext z, ext s) {
    ext w = z * z;
    ext ec = ((cp(6) * w + cp(4)) * w + cp(2)) * w + cp(0);
    ext oc = ((cp(7) * w + cp(5)) * w + cp(3)) * w + cp(1);
    return (w * oc + z * ec) * s + s;
}

// a_parts, where given, receives the terms whose sum A is truncated to the quadrant count, in the
// order they are added, and A itself.
int reduce_pi(int e, ext Xs, ext xh, double* out, ext* a_parts = nullptr) {
    const ext* T = kT.t;
    ext xl = Xs - xh;
    int k = (e - 34) / 31;
    int rem = (e - 34) - 31 * k;
    ext S = 0, C = 0;
    int j = k;
    if (rem >= 17) {
        ext P = T[k + 1] * xh + T[k] * xl;
        ext E = (T[k] * xl - P) + T[k + 1] * xh;
        ext Q = cut(P + E, 24);
        S = P - Q;
        C = E;
        j = k + 1;
    }
    ext U = S + T[j] * xl;
    ext H = U + xh * T[j + 1];
    ext L = xh * T[j + 1] + ((U + C) - H);
    ext A = ((H + L) + T[j + 1] * xl) + xh * T[j + 2];
    if (a_parts) {
        a_parts[0] = H;
        a_parts[1] = L;
        a_parts[2] = T[j + 1] * xl;
        a_parts[3] = xh * T[j + 2];
        a_parts[4] = A;
    }
    ext N;
    std::uint64_t Ni;
    if (A >= static_cast<ext>(0) && A < static_cast<ext>(9223372036854775808.0)) {
        const std::int64_t t = static_cast<std::int64_t>(A);
        Ni = static_cast<std::uint64_t>(t);
        N = static_cast<ext>(t);
    } else {
        ExtParts p = parts_of(A);
        int ea = static_cast<int>(p.se & 0x7FFF) - 16383;
        if (ea < 0) { Ni = 0; N = 0; }
        else {
            Ni = ea >= 63 ? p.m : p.m >> (63 - ea);
            N = ea >= 63 ? A : cut(A, 63 - ea);
        }
    }
    int n = static_cast<int>(static_cast<std::uint32_t>(Ni));
    ext F = (L + (H - N)) + static_cast<ext>(kZeroNone[n & 1]);
    ext terms[9] = {T[j + 1] * xl,           xh * T[j + 2], T[j + 2] * xl,
                    xh * T[j + 3],           T[j + 3] * xl, xh * T[j + 4],
                    T[j + 4] * xl + xh * T[j + 5], T[j + 5] * xl + T[j + 6] * xh, xl * T[j + 6] + xh * T[j + 7]};
    ext h = F, t = 0;
    for (ext b : terms) {
        ext s = h + b;
        t += (h - s) + b;
        h = s;
    }
    ext hs = h + t;
    t = t - (hs - h);
    h = hs;
    ext P0 = kPi04[0], P1 = kPi04[1];
    ext u2 = P0 * h;
    ext u1 = P0 * t + P1 * (t + h);
    ext v = u2 + u1;
    ext c = kTwo12H * v;
    ext w = (v + c) - c;
    out[0] = static_cast<double>(w);
    out[1] = static_cast<double>((u2 - w) + u1);
    return n;
}

void reference(double x, double* out, int sel) {
    const std::uint16_t saved = fnstcw();
    fldcw(static_cast<std::uint16_t>(saved | 0x300));
    volatile double vx = x;
    double a = f64_of(u64_of(vx) & 0x7FFFFFFFFFFFFFFFu);
    unsigned neg = static_cast<unsigned>(u64_of(vx) >> 63);
    int n;
    ext r;
    if ((u64_of(a) >> 32) < 0x41D00000u) {
        double y = a * kPi4Inv;
        n = static_cast<int>(y);
        ext m = static_cast<ext>((n + 1) & ~1);
        ext ea = a;
        if ((u64_of(a) >> 32) < 0x41400000u)
            r = ((ea + m * kPi4x3[0]) + m * kPi4x3[1]) + m * kPi4x3[2];
        else
            r = (((ea + m * kPi4x4[0]) + m * kPi4x4[1]) + m * kPi4x4[2]) + m * kPi4x4[3];
    } else {
        const int e = static_cast<int>((u64_of(a) >> 52) & 0x7FF) - 1023;
        const ext Xs = static_cast<ext>(a) * static_cast<ext>(kScale);
        const ext xh = static_cast<ext>(f64_of(u64_of(a) & ~((std::uint64_t(1) << 21) - 1))) * static_cast<ext>(kScale);
        double hd[2];
        n = reduce_pi(e, Xs, xh, hd);
        r = static_cast<ext>(hd[0]) + hd[1];
    }
    unsigned q = static_cast<unsigned>(n) + 1;
    bool swap = (q & 2) != 0;
    ext ssin = kOnes[neg ^ ((q >> 2) & 1)];
    ext scos = kOnes[((static_cast<unsigned>(n) + 3) >> 2) & 1];
    ext z = r * r;
    if (sel == 3) {
        ext ps = sp(7), pc = cp(7);
        for (int i = 6; i >= 0; --i) { ps = ps * z + sp(i); pc = pc * z + cp(i); }
        ps = ps * z;
        pc = pc * z;
        ext sinr_c = scos * r, sinr_s = ssin * r;
        ext vc = swap ? sinr_c + ps * sinr_c : pc * scos + scos;
        ext vs = swap ? pc * ssin + ssin : sinr_s + ps * sinr_s;
        out[0] = static_cast<double>(vc);
        out[1] = static_cast<double>(vs);
    } else if (sel == 1) {
        out[0] = static_cast<double>(swap ? sin_poly(r, z, scos) : cos_poly(z, scos));
    } else {
        out[1] = static_cast<double>(swap ? cos_poly(z, ssin) : sin_poly(r, z, ssin));
    }
    fldcw(saved);
}

// Under each control word (the precision and rounding the caller has), random finite arguments
// from 90112 up, every binary exponent from 16 to 1023 equally often, both signs, each of the
// three selections: the same bits as the reference and the caller's word kept.
// One argument through the routine and through the reference under control word `cw`: the same
// bits for both selected results, and the control word left as it was.
void expect_same(double x, int sel, std::uint16_t cw) {
    double got[2] = {7.0, 7.0}, want[2] = {7.0, 7.0};
    zot::elem::sincos_huge_kernel(x, got, sel);
    ASSERT_EQ(fnstcw(), cw) << std::hexfloat << x;
    reference(x, want, sel);
    ASSERT_EQ(u64_of(got[0]), u64_of(want[0])) << std::hexfloat << x << " selection " << sel << " word " << cw;
    ASSERT_EQ(u64_of(got[1]), u64_of(want[1])) << std::hexfloat << x << " selection " << sel << " word " << cw;
}

TEST(SinCosHuge, SameBitsAsTheEarlierForm) {
    auto g = zt::seeded_rng("sincos-huge-bits");
    const std::uint16_t before = fnstcw();
    long compared = 0;
    // 64-bit precision nearest (the usual word), 53-bit nearest, 64-bit toward zero, 53-bit down.
    for (std::uint16_t cw : {0x037F, 0x027F, 0x0F7F, 0x067F}) {
        fldcw(cw);
        for (int i = 0; i < 500000; ++i) {
            const int e = 16 + static_cast<int>(g() % 1008);
            std::uint64_t bits = (std::uint64_t(e + 1023) << 52) | (g() & ((std::uint64_t(1) << 52) - 1)) |
                                 (g() & (std::uint64_t(1) << 63));
            // Now and then a significand whose low 21 bits are all zeros or all ones.
            if (i % 16 == 1) bits &= ~((std::uint64_t(1) << 21) - 1);
            if (i % 16 == 2) bits |= (std::uint64_t(1) << 21) - 1;
            const double x = f64_of(bits);
            if (std::fabs(x) < 90112) continue;
            const int sel = 1 + i % 3;
            ASSERT_NO_FATAL_FAILURE(expect_same(x, sel, cw));
            ++compared;
        }
    }
    fldcw(before);
    EXPECT_GT(compared, 1900000);
}

// The one-result entries (and cos_one, sin_one, which hand huge arguments to them): the same bits
// as the reference's cosine (selection 1) and sine (selection 2), and the caller's word kept.
void expect_same_entries(double x, std::uint16_t cw) {
    double want[2] = {7.0, 7.0};
    reference(x, want, 1);
    reference(x, want, 2);
    const double got[4] = {zot::elem::cos_huge_kernel(x), zot::elem::sin_huge_kernel(x), zot::cos_one(x), zot::sin_one(x)};
    ASSERT_EQ(fnstcw(), cw) << std::hexfloat << x;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(u64_of(got[i]), u64_of(want[i & 1])) << std::hexfloat << x << " entry " << i << " word " << cw;
}

// Every x87 rounding mode at 64- and 53-bit precision (the entries round to nearest in their own
// way, and run the polynomials from the coefficients times the sign where the mode rounds a
// negation to the negated rounding): random arguments as above.
TEST(SinCosHuge, OneResultEntriesSameBitsAsTheEarlierForm) {
    auto g = zt::seeded_rng("sincos-huge-entries");
    const std::uint16_t before = fnstcw();
    long compared = 0;
    for (std::uint16_t cw : {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F, 0x067F, 0x0A7F, 0x0E7F}) {
        fldcw(cw);
        for (int i = 0; i < 20000; ++i) {
            const int e = 16 + static_cast<int>(g() % 1008);
            const double x = f64_of((std::uint64_t(e + 1023) << 52) | (g() & ((std::uint64_t(1) << 52) - 1)) |
                                    (g() & (std::uint64_t(1) << 63)));
            if (std::fabs(x) < 90112) continue;
            ASSERT_NO_FATAL_FAILURE(expect_same_entries(x, cw));
            ++compared;
        }
    }
    fldcw(before);
    EXPECT_GT(compared, 150000);
}

// The doubles nearest to a multiple of pi/4 (the least reduced values, whose smallness the
// reduction's last steps rely on), from the convergents q of the continued fraction of
// frac(2^(e-52) 4/pi), m = q times the least multiplier that gives 53 bits: the closest of all,
// 6381956970095103 2^797, is 2^-61.54 of pi/4 from one, the next ones 2^-60.5 to 2^-58.6. The
// arguments and their neighbors a unit or two away, both signs, every mode at both precisions,
// every entry: the reference's bits. The closest is near an odd multiple (its sine and cosine are
// near +-sqrt(2)/2); twice it, 6381956970095103 2^798, is near an even one, a multiple of pi/2, and
// there the distance found in 2000-bit MPFR, times pi/4 (|x - n pi/4| = 4.7e-19), is the sine or
// the cosine, to a few units (sin t = t within t^3/6, far below a unit of t).
TEST(SinCosHuge, SameBitsAtTheNearestMultiplesOfPiOver4) {
    const std::uint64_t nearest[] = {0x74F6AC5B262CA1FFu, 0x7506AC5B262CA1FFu, 0x481504CAC51F1EAFu, 0x7516AC5B262CA1FFu,
                                     0x7DDE009C53148BE1u, 0x63F4C96C11134D36u, 0x75ACFE482285F8EDu, 0x6A6DB41F3CB71D7Bu,
                                     0x4C3E7E44A78AC18Cu, 0x525C45CD11154DFDu, 0x482504CAC51F1EAFu, 0x66483009E2E9E2EBu};
    const std::uint16_t before = fnstcw();
    long compared = 0;
    for (std::uint16_t cw : {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F, 0x067F, 0x0A7F, 0x0E7F}) {
        fldcw(cw);
        for (std::uint64_t b : nearest)
            for (int d = -2; d <= 2; ++d)
                for (std::uint64_t sign : {std::uint64_t(0), std::uint64_t(1) << 63}) {
                    const double x = f64_of((b + d) | sign);
                    for (int sel = 1; sel <= 3; ++sel) ASSERT_NO_FATAL_FAILURE(expect_same(x, sel, cw));
                    ASSERT_NO_FATAL_FAILURE(expect_same_entries(x, cw));
                    ++compared;
                }
    }
    fldcw(before);
    EXPECT_EQ(compared, 8 * 12 * 5 * 2);

    mpfr_t v, n, pi;
    mpfr_inits2(2000, v, n, pi, static_cast<mpfr_ptr>(nullptr));
    const double x = f64_of(nearest[1]);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_mul_ui(v, v, 4, MPFR_RNDN);
    mpfr_div(v, v, pi, MPFR_RNDN);      // x 4/pi
    mpfr_round(n, v);
    mpfr_sub(v, v, n, MPFR_RNDN);       // its distance to the nearest integer, in units of pi/4
    mpfr_div_2ui(n, n, 1, MPFR_RNDN);
    EXPECT_TRUE(mpfr_integer_p(n));     // an even multiple
    EXPECT_LT(std::fabs(mpfr_get_d(v, MPFR_RNDN)), 0x1p-60);
    mpfr_mul(v, v, pi, MPFR_RNDN);
    mpfr_div_ui(v, v, 4, MPFR_RNDN);
    const double t = std::fabs(mpfr_get_d(v, MPFR_RNDN));
    mpfr_clears(v, n, pi, static_cast<mpfr_ptr>(nullptr));
    const double c = std::fabs(zot::cos_one(x)), s = std::fabs(zot::sin_one(x));
    const double small = c < s ? c : s;
    EXPECT_NEAR(small, t, 4 * std::ldexp(1.0, std::ilogb(t) - 52)) << std::hexfloat << small << " " << t;
}

// The arguments at the edges: the smallest huge argument, both sides of 2^30 (where the reduction
// changes from the split multiple of pi/4 to the bits of 4/pi), both sides of every boundary of
// the 31-bit groups (the remainder of e - 34 by 31 at 16 and 17, where one more group enters),
// the largest double; and at every exponent from 16 to 1023 the significands 1, all ones, 1 plus
// one unit, and the high or low 21 bits alone set. Both signs, the three selections, the four
// control words: the same bits as the reference.
TEST(SinCosHuge, SameBitsAtTheEdges) {
    std::vector<double> xs = {90112.0, std::nextafter(90112.0, 1e300), 0x1p30, std::nextafter(0x1p30, 0.0),
                              std::nextafter(0x1p30, 1e300), std::nextafter(0x1p31, 0.0), 1.7976931348623157e308};
    for (int e = 16; e <= 1023; ++e) {
        const std::uint64_t ex = std::uint64_t(e + 1023) << 52, all = (std::uint64_t(1) << 52) - 1;
        for (std::uint64_t m : {std::uint64_t(0), all, std::uint64_t(1), all & ~((std::uint64_t(1) << 21) - 1),
                                (std::uint64_t(1) << 21) - 1})
            xs.push_back(f64_of(ex | m));
    }
    for (int k = 0; k <= 31; ++k)
        for (int rem : {15, 16, 17, 18})
            if (34 + 31 * k + rem <= 1023) {
                const double b = std::ldexp(1.0, 34 + 31 * k + rem);
                xs.push_back(b);
                xs.push_back(std::nextafter(b, 0.0));
                xs.push_back(std::nextafter(b, 1e308));
            }
    const std::uint16_t before = fnstcw();
    long compared = 0;
    for (std::uint16_t cw : {0x037F, 0x027F, 0x0F7F, 0x067F, 0x0B7F}) {
        fldcw(cw);
        for (double m : xs)
            for (double x : {m, -m}) {
                if (!(std::fabs(x) >= 90112)) continue;
                for (int sel = 1; sel <= 3; ++sel) {
                    ASSERT_NO_FATAL_FAILURE(expect_same(x, sel, cw));
                    ++compared;
                }
            }
    }
    fldcw(before);
    EXPECT_GT(compared, 150000);
}

// The arguments whose quadrant count the roundings of the sum A decide: A is rounded twice to 64
// bits before its integer part is taken, and where the exact sum of its terms (in 256-bit MPFR)
// lies just below an integer, a rounding up carries A to that integer (and just above one, a
// rounding down carries it below). Found by a search over
// exponents whose remainder of e - 34 by 31 is 13 to 16 (where A has up to 53 integer bits and its
// roundings are coarsest), under each rounding mode of the control word: arguments whose A has
// another integer part than the exact sum (a rounding carried it across) and arguments whose exact sum
// is within 2^-8 of an integer from below or above. The same bits as the reference for all three
// selections. Most such arguments give the same bits whichever integer part is taken (the other
// one reduces by pi/2 more and swaps the polynomials); the first cases are ones that do not: the
// cosine of 0x1.60b15febf9548p+637 upward is 0x1.6a0cad03e99bfp-1 with A's carried integer part
// and one unit more with the exact sum's.
TEST(SinCosHuge, SameBitsWhereTheRoundingsDecideTheQuadrant) {
    auto g = zt::seeded_rng("sincos-huge-quadrant");
    const std::uint16_t before = fnstcw();
    mpfr_t v, term, fl;
    mpfr_inits2(256, v, term, fl, static_cast<mpfr_ptr>(nullptr));
    // Whether the roundings carry A of x under the control word cw across an integer; frac is the
    // fraction of the exact sum.
    auto carried_across = [&](double x, std::uint16_t cw, double* frac) {
        const int e = static_cast<int>((u64_of(x) >> 52) & 0x7FF) - 1023;
        fldcw(cw);
        const ext Xs = static_cast<ext>(x) * static_cast<ext>(kScale);
        const ext xh = static_cast<ext>(f64_of(u64_of(x) & ~((std::uint64_t(1) << 21) - 1))) * static_cast<ext>(kScale);
        double hd[2];
        ext a[5];
        reduce_pi(e, Xs, xh, hd, a);
        fldcw(before);
        mpfr_set_ld(v, a[0], MPFR_RNDN);  // each term is exact in 256 bits, and so is the sum
        for (int i = 1; i < 4; ++i) {
            mpfr_set_ld(term, a[i], MPFR_RNDN);
            mpfr_add(v, v, term, MPFR_RNDN);
        }
        mpfr_floor(fl, v);
        const long double whole = mpfr_get_ld(fl, MPFR_RNDN);
        mpfr_sub(v, v, fl, MPFR_RNDN);
        *frac = mpfr_get_d(v, MPFR_RNDN);
        return std::floor(a[4]) != whole;
    };
    {
        const double x = f64_of(0x67C60B15FEBF9548u);
        double frac, got[2];
        ASSERT_TRUE(carried_across(x, 0x0B7F, &frac));
        fldcw(0x0B7F);
        zot::elem::sincos_huge_kernel(x, got, 1);
        fldcw(before);
        EXPECT_EQ(u64_of(got[0]), 0x3FE6A0CAD03E99BFu);
        for (int sel = 1; sel <= 3; ++sel) {
            fldcw(0x0B7F);
            ASSERT_NO_FATAL_FAILURE(expect_same(x, sel, 0x0B7F));
            fldcw(before);
        }
    }
    for (std::uint16_t cw : {0x037F, 0x077F, 0x0B7F, 0x0F7F}) {
        int carried = 0, near = 0;
        for (long tries = 0; tries < 4000000 && (carried < 40 || near < 200); ++tries) {
            const int k = 1 + static_cast<int>(g() % 31), rem = 13 + static_cast<int>(g() % 4);
            const int e = 34 + 31 * k + rem;
            const double x = f64_of((std::uint64_t(e + 1023) << 52) | (g() & ((std::uint64_t(1) << 52) - 1)));
            double frac;
            const bool carry = carried_across(x, cw, &frac);
            if (carry ? carried >= 40 : (near >= 200 || (frac >= 0x1p-8 && frac <= 1 - 0x1p-8))) continue;
            (carry ? carried : near) += 1;
            fldcw(cw);
            for (int sel = 1; sel <= 3; ++sel) {
                ASSERT_NO_FATAL_FAILURE(expect_same(x, sel, cw));
                ASSERT_NO_FATAL_FAILURE(expect_same(-x, sel, cw));
            }
            fldcw(before);
        }
        EXPECT_EQ(near, 200) << "control word " << cw;
        EXPECT_EQ(carried, 40) << "control word " << cw;
    }
    mpfr_clears(v, term, fl, static_cast<mpfr_ptr>(nullptr));
    fldcw(before);
}

}  // namespace
