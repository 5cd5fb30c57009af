// x to the power y for two doubles: 2^(y*log2 x) in head-and-tail arithmetic for positive normal x
// and moderate results; the second stage takes every special value and the extreme ranges.
#include <immintrin.h>

#include <cfenv>

#include "core/fpcontrol.h"
#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"

using namespace zot::elem;

namespace {

constexpr double kLG = f64_of(0x3FF71547652B82FEu);   // log2 e, head
constexpr double kLGt = f64_of(0x3C7777D1083F2B10u);  // log2 e, tail
constexpr double kA9 = f64_of(0x3FC48569EBC938ECu);
constexpr double kA5 = f64_of(0x3FD2776C50EF9E4Au);
constexpr double kA7 = f64_of(0x3FCA617627A8EB10u);
constexpr double kA3 = f64_of(0x3FDEC709DC3A03FDu);
constexpr double kA8 = f64_of(0xBFC715ED9B489989u);
constexpr double kA4 = f64_of(0xBFD71547652B8413u);
constexpr double kA6 = f64_of(0xBFCEC709DA475E58u);
constexpr double kA2 = f64_of(0xBFE71547652B82FEu);
constexpr double kA2t = f64_of(0xBC674E42F9C11C7Eu);
constexpr double kB5 = f64_of(0x3F55D880677C3B3Du);
constexpr double kB3 = f64_of(0x3FAC6B08D7049E60u);
constexpr double kB4 = f64_of(0x3F83B2ABE8DDB6BAu);
constexpr double kB2 = f64_of(0x3FCEBFBDFF82C2B8u);
constexpr double kB1 = f64_of(0x3FE62E42FEFA39EFu);
constexpr std::uint64_t kShifterBits = 0x42C800000001FF80u;  // 1.5*2^45 + 1023*128

constexpr std::uint64_t kInfBits = 0x7FF0000000000000u;
constexpr std::uint64_t kAbsMask = 0x7FFFFFFFFFFFFFFFu;

// --- Double-double arithmetic of the second stage -------------------------------------------------

struct DD { double h, l; };

constexpr DD two_sum(double a, double b) {
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
constexpr DD fast_two_sum(double a, double b) {  // |a| >= |b| or a = 0
    double s = a + b;
    return {s, b - (s - a)};
}
constexpr DD dd_add(DD x, DD y) {
    DD s = two_sum(x.h, y.h);
    return fast_two_sum(s.h, s.l + (x.l + y.l));
}
inline DD dd_mul(DD x, DD y) {
    double p = x.h * y.h;
    double e = fmadd(x.h, y.h, -p);
    e = fmadd(x.h, y.l, fmadd(x.l, y.h, e));
    return fast_two_sum(p, e);
}
// Single operations rounded to nearest with exceptions suppressed, whatever the control register says.
constexpr int kRn = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
inline double mul_rn(double a, double b) {
    return _mm_cvtsd_f64(_mm_mul_round_sd(_mm_set_sd(a), _mm_set_sd(b), kRn));
}
inline double add_rn(double a, double b) {
    return _mm_cvtsd_f64(_mm_add_round_sd(_mm_set_sd(a), _mm_set_sd(b), kRn));
}
inline double sub_rn(double a, double b) {
    return _mm_cvtsd_f64(_mm_sub_round_sd(_mm_set_sd(a), _mm_set_sd(b), kRn));
}
inline double fma_rn(double a, double b, double c) {
    return _mm_cvtsd_f64(_mm_fmadd_round_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c), kRn));
}

constexpr DD dd_of(const std::uint64_t* p) { return {f64_of(p[0]), f64_of(p[1])}; }
// 1 + C1 of the series below, formed when compiled (to nearest, whatever the rounding mode).
constexpr DD kOnePlusC1 = dd_add(DD{1.0, 0.0}, dd_of(powTbl_x6_series));

// Integer class of a finite (or infinite) y from its pattern: 0 not an integer, 1 odd, 2 even.
int int_class(double y) {
    std::uint64_t b = u64_of(y);
    unsigned ef = static_cast<unsigned>(b >> 52) & 0x7FF;
    if (ef > 0x433) return 2;
    if (ef == 0x433) return (b & 1) ? 1 : 2;
    if (ef == 0x432) return (b & 1) ? 0 : ((b & 2) ? 1 : 2);
    if (ef < 0x3FF) return (b & kAbsMask) == 0 ? 2 : 0;
    const double sh = 0x1.8p52;
    double t = opaque(y) + sh;
    if (y + (sh - t) != 0.0) return 0;
    return (u64_of(t) & 1) ? 1 : 2;
}

// |x|^y for a positive finite non-zero ax; the sign is applied to the result.
double pow_numeric(double ax, double y, bool negative) {
    std::uint64_t b = u64_of(ax);
    int ebias = 0;
    if (b < 0x0010000000000000u) {  // subnormal: scale into the normal range
        ax *= 0x1p128;
        b = u64_of(ax);
        ebias = -128;
    }
    int E = static_cast<int>(b >> 52) - 1023 + ebias;
    double m = f64_of((b & 0x000FFFFFFFFFFFFFu) | 0x3FF0000000000000u);
    // 1.4453125/m rounded to one of the v_i, from the approximate reciprocal.
    float rc = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(static_cast<float>(m)))) * 1.4453125f;
    std::uint32_t vb = (u32_of(rc) + 0x2000u) & ~0x3FFFu;
    std::uint32_t i = (vb - 0x3F390000u) >> 14;
    if (i > 512) { i = 512; vb = 0x3FB90000u; }
    double v = f32_of(vb);
    // u = m*v - 1.4453125 exactly, as a head and a tail.
    double ph = m * v;
    double pl = fmadd(m, v, -ph);
    DD u = fast_two_sum(ph - 1.4453125, pl);
    // log2(1 + u/1.4453125) by its series through u^8, coefficients in head and tail.
    const std::uint64_t* C = powTbl_x6_series;
    DD s = dd_of(C + 14);
    for (int n = 7; n >= 2; --n) s = dd_add(dd_mul(s, u), dd_of(C + 2 * (n - 1)));
    s = dd_add(dd_mul(s, u), kOnePlusC1);
    s = dd_mul(s, u);
    DD lg = dd_add(fast_two_sum(E + f64_of(powTbl_x6_log[2 * i]), f64_of(powTbl_x6_log[2 * i + 1])), s);
    DD w = dd_mul(lg, DD{y, 0.0});
    double sgn = negative ? -1.0 : 1.0;
    if (std::fabs(w.h) < 8192.0) {
        const double sh = 0x1.8p44;  // a unit in the last place is 1/256
        double t = w.h + sh;
        double q = t - sh;
        if (std::fabs(q) < 1152.0) {
            std::int32_t N = static_cast<std::int32_t>(static_cast<std::uint32_t>(u64_of(t)));
            unsigned j = static_cast<unsigned>(N) & 255;
            int n = N >> 8;
            double f = (w.h - q) + w.l;
            double p = f * fmadd(fmadd(fmadd(fmadd(0.0013333558146428443, f, 0.009618129107628477), f,
                                       0.05550410866482158), f, 0.24022650695910072), f,
                               0.6931471805599453);
            double th = f64_of(powTbl_x6_exp[2 * j]), tl = f64_of(powTbl_x6_exp[2 * j + 1]);
            double lo = fmadd(th, p, fmadd(tl, p, tl));  // 2^(j/256) 2^f = th + lo
            if (n > -1022) {
                int n1 = n / 2, n2 = n - n1;
                double r = (th + lo) * f64_of(static_cast<std::uint64_t>(n1 + 1023) << 52);
                return sgn * (r * f64_of(static_cast<std::uint64_t>(n2 + 1023) << 52));
            }
            // Subnormal or zero: round (th + lo)*2^n once to the multiples of 2^-1074.
            double sc = f64_of(static_cast<std::uint64_t>(n + 1074 + 1023) << 52);
            DD X = two_sum(th * sc, lo * sc);
            __m128d xv = _mm_set_sd(X.h);
            double ti = _mm_cvtsd_f64(_mm_round_sd(xv, xv, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
            double d = (X.h - ti) + X.l;
            if (d > 0.5) ti += 1.0;
            else if (d < -0.5) ti -= 1.0;
            if (d != 0.0) std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
            return sgn * (ti * 0x1p-1074);
        }
    }
    if (w.h > 0) {
        double big = opaque(sgn * 0x1.8p1023);
        return big * 0x1.8p1023;  // infinity of the sign, overflow
    }
    double tiny = opaque(sgn * 0x1p-1022);
    return tiny * 0x1p-1022;      // zero of the sign, underflow
}

}  // namespace

double zot::elem::pow_stage2_kernel(double x, double y) {
    std::uint64_t xb = u64_of(x), yb = u64_of(y);
    std::uint64_t ax = xb & kAbsMask, ay = yb & kAbsMask;
    if (ay == 0) return 1.0;
    if (xb == 0x3FF0000000000000u) return 1.0;
    if (ax > kInfBits) return x + x;
    if (ay > kInfBits) return y + y;
    int yc = int_class(y);
    bool ypos = (yb >> 63) == 0;
    if (ax == 0) {
        if (yc == 1) return ypos ? x : 1.0 / opaque(x);
        return ypos ? 0.0 : 1.0 / opaque(0.0);
    }
    if (xb == kInfBits) return ypos ? f64_of(kInfBits) : 0.0;
    if (xb == (kInfBits | 0x8000000000000000u)) {
        if (yc == 1) return ypos ? -f64_of(kInfBits) : -0.0;
        return ypos ? f64_of(kInfBits) : 0.0;
    }
    if (ay == kInfBits) {
        if (xb == 0xBFF0000000000000u) return 1.0;
        bool above = ax > 0x3FF0000000000000u;
        return (above == ypos) ? f64_of(kInfBits) : 0.0;
    }
    bool xneg = (xb >> 63) != 0;
    if (xneg) {
        if (yc == 0) return opaque(0.0) * f64_of(kInfBits);  // default NaN, invalid
        if (ax == 0x3FF0000000000000u) return yc == 1 ? -1.0 : 1.0;
    }
    if (ax < 0x0010000000000000u && y == 1.0) return x * y;
    return pow_numeric(f64_of(ax), y, xneg && yc == 1);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's product y*log2 x of pow_kernel (see there) where its first form's
// conditions fail: W, nq, wl and fh.
struct Product { double W, nq, wl, fh; };
__attribute__((noinline)) Product product_slow(double y, double Hs, double L) {
    const double shifter = f64_of(kShifterBits);
    double W, nq, wl, fh;
    bool formed = false;
    // Under round-to-nearest with every exception masked, the operations run as they are when
    // each operand is zero or of magnitude in [2^-450, 2^450) (where none can raise a flag but
    // precision, nor meet or give a subnormal). MXCSR is read once, and precision, when it came
    // up, is cleared again. An operand outside those magnitudes gives MXCSR back as read and
    // takes the operations one by one below.
    if (__builtin_expect((u64_of(y) & 0x7FF0000000000000u) != 0 || y == 0, 1)) {
        // MXCSR is read once the logarithm is formed (its operations tied before the read, so that
        // the flags it raised are in the value read): the read waits for the float operations
        // before it, and here they are those the product waits for anyway.
        const double yy = zot_emu::fenced(y), hh = zot_emu::fenced(Hs), ll = zot_emu::fenced(L);
        const unsigned csr = zot_emu::csr_read();
        if ((csr & 0x7F80u) == 0x1F80u) {
            const double p = zot_emu::fenced(yy * hh);
            const double W0 = zot_emu::fenced(fmadd(yy, ll, p));
            const double ep = zot_emu::fenced(fmadd(hh, yy, -p));
            const double nq0 = zot_emu::fenced(W0 + shifter);
            const double q = zot_emu::fenced(nq0 - shifter);
            const double d = zot_emu::fenced(p - W0);
            const double ew = zot_emu::fenced(fmadd(ll, yy, d));
            const double wl0 = zot_emu::fenced(ep + ew);
            const double fh0 = zot_emu::fenced(W0 - q);
            // Each of the ten values outside: its magnitude bits m nonzero and m - 2^-450's bits, as
            // unsigned, above the span to 2^450. Taken four values to a 256-bit step (the last pair
            // twice): the sign bit flipped makes the unsigned comparison a signed one.
            const auto pair = [](double a, double b) { return _mm_unpacklo_pd(_mm_set_sd(a), _mm_set_sd(b)); };
            const auto off = [](__m128d lo, __m128d hi) {
                const __m256i m = _mm256_and_si256(_mm256_castpd_si256(_mm256_set_m128d(hi, lo)),
                                                   _mm256_set1_epi64x(static_cast<long long>(kAbsMask)));
                const __m256i t = _mm256_xor_si256(_mm256_sub_epi64(m, _mm256_set1_epi64x(0x23D0000000000000ll)),
                                                   _mm256_set1_epi64x(INT64_MIN));
                const __m256i above = _mm256_cmpgt_epi64(t, _mm256_set1_epi64x(0x384FFFFFFFFFFFFFll ^ INT64_MIN));
                return _mm256_andnot_si256(_mm256_cmpeq_epi64(m, _mm256_setzero_si256()), above);
            };
            const __m128d pe = pair(d, ew);
            const __m256i offs = _mm256_or_si256(_mm256_or_si256(off(pair(yy, hh), pair(ll, p)), off(pair(W0, ep), pair(nq0, q))),
                                                 off(pe, pe));
            const bool out = !_mm256_testz_si256(offs, offs);
            if (!(csr & 0x20u) || out)
                if (zot_emu::csr_read() != csr) zot_emu::csr_write(csr);
            if (!out) {
                W = W0;
                nq = nq0;
                wl = wl0;
                fh = fh0;
                if ((u64_of(W) & 0x7FF0000000000000u) == 0) W = f64_of(u64_of(W) & 0x8000000000000000u);
                formed = true;
            }
        }
    }
    if (formed) {
    } else if (__builtin_expect((u64_of(y) & 0x7FF0000000000000u) != 0 || y == 0, 1)) {
        // The operations below read MXCSR once for all of them.
        const zot_emu::RoundRun run(zot_emu::csr_read());
        double p = mul_rn(y, Hs);
        W = fma_rn(y, L, p);
        double ep = fma_rn(Hs, y, -p);
        nq = add_rn(W, shifter);
        double q = sub_rn(nq, shifter);
        double ew = fma_rn(L, y, sub_rn(p, W));
        wl = add_rn(ep, ew);
        fh = sub_rn(W, q);
        if ((u64_of(W) & 0x7FF0000000000000u) == 0) W = f64_of(u64_of(W) & 0x8000000000000000u);
    } else {
        double yy = y;
        std::uint32_t saved = ps_set_ssx(0x9F80, 0xFFC0);
        __asm__ volatile("" : "+x"(yy), "+x"(Hs), "+x"(L) : : "memory");
        double p = yy * Hs;
        W = fmadd(yy, L, p);
        double ep = fmadd(Hs, yy, -p);
        nq = W + shifter;
        double q = nq - shifter;
        double ew = fmadd(L, yy, p - W);
        wl = ep + ew;
        fh = W - q;
        __asm__ volatile("" : "+x"(W), "+x"(nq), "+x"(wl), "+x"(fh) : : "memory");
        zot_set_cw_ssx(saved);
    }
    return {W, nq, wl, fh};
}
#endif

double zot::elem::pow_kernel(double x, double y) {
    std::uint64_t xb = u64_of(x);
    std::uint32_t hp = static_cast<std::uint32_t>(xb >> 32) + 0xC0101000u;
    std::int32_t d = static_cast<std::int32_t>(hp) >> 11;
    bool near_one = static_cast<std::uint32_t>(d + 254) <= 512;
    if (!near_one && static_cast<std::uint32_t>(d + 0x7FBFE) >= 0xFFC00u) return zot::elem::pow_stage2_kernel(x, y);
    std::uint64_t sp = xb + 0xC010100000000000u;
    double m = f64_of(xb - (sp & 0xFFF0000000000000u));
    double k = static_cast<double>(static_cast<std::int32_t>(hp) >> 20);
    unsigned j = static_cast<unsigned>(d >> 2) & 127;
    const std::uint64_t* e = PowTbl_log + 4 * j;
    double r = fmadd(m, f64_of(e[0]), -1.0);
    double A = k + f64_of(e[2]);
    double lo = f64_of(e[3]);
    double H = fmadd(kLG, r, A);
    double z = r * r;
    double z2 = z * z;
    double Hs, L;
    if (!near_one) {
        double P = fmadd(fmadd(fmadd(kA9, r, kA8), z, fmadd(kA7, r, kA6)), z2,
                       fmadd(fmadd(kA5, r, kA4), z, fmadd(kA3, r, kA2)));
        L = fmadd(z, P, fmadd(kLGt, r, lo) + fmadd(kLG, r, A - H));
        Hs = H;
    } else {
        double H2 = fmadd(kA2, z, H);
        double e1 = fmadd(kLG, r, A - H);
        double e2 = fmadd(kA2, z, H - H2);
        double ez = fmadd(r, r, -z);
        double P = fmadd(fmadd(fmadd(kA9, r, kA8), z, fmadd(kA7, r, kA6)), z2,
                       fmadd(fmadd(kA5, r, kA4), z, fmadd(kA3, r, kA2t)));
        L = fmadd(r, fmadd(P, r, kLGt), (fmadd(ez, kA2, e1) + e2) + lo);
        Hs = H2;
    }
    // The product y*log2 x, rounded to nearest with every exception masked, its flags dropped and
    // its results flushed to zero. The register switch that gives this costs more than the whole
    // kernel, so the operations carry the rounding themselves (to nearest, exceptions suppressed:
    // no flag is raised) and the only result of them that can be subnormal, W, is flushed by hand.
    // A subnormal y is the one input whose result the caller's denormals-are-zero bit could change;
    // it goes through the register switch itself.
    const double shifter = f64_of(kShifterBits);
    double W, nq, wl, fh;
    bool formed = false;
#ifdef ZOT_EMULATED_AVX512
    // The portable build without reading MXCSR (the read alone costs about a third of the kernel):
    // when y, Hs and L are each zero or of magnitude in [2^-250, 2^250), every operand and result
    // of the operations is zero or a multiple of 2^-604 below 2^504 in magnitude, so none of them
    // can raise a flag but precision. Precision is up already when r*r was inexact (its error,
    // formed exactly, is not zero; were precision unmasked, r*r would have trapped). Then the operations run as they are when the rounding is to
    // nearest, which one addition of two lanes shows: 1 + 0.75 ulp and -1 - 0.75 ulp both round
    // away from zero under that rounding only (and raise nothing new, precision being up).
    {
        const auto near = [](double v) {
            const std::uint64_t m = u64_of(v) & kAbsMask;
            return m == 0 || m - 0x3050000000000000u < 0x1F40000000000000u;
        };
        if (__builtin_expect(near(y) && near(Hs) && near(L) && fmadd(r, r, -z) != 0.0, 1)) {
            __m128d one = _mm_set_pd(-1.0, 1.0);
            __asm__("" : "+x"(one));
            const __m128d t = _mm_add_pd(one, _mm_set_pd(-0x1.8p-53, 0x1.8p-53));
            const __m128i away = _mm_set_epi64x(static_cast<long long>(0xBFF0000000000001u), 0x3FF0000000000001ll);
            if (__builtin_expect(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_castpd_si128(t), away)) == 0xFFFF, 1)) {
                const double p = y * Hs;
                W = fmadd(y, L, p);
                const double ep = fmadd(Hs, y, -p);
                nq = W + shifter;
                const double q = nq - shifter;
                const double ew = fmadd(L, y, p - W);
                wl = ep + ew;
                fh = W - q;
                formed = true;
            }
        }
    }
    // Otherwise the product's other forms, out of line (product_slow): their MXCSR reads and
    // 256-bit tests no longer give the common path a frame of its own.
    if (!formed) {
        const Product q = product_slow(y, Hs, L);
        W = q.W, nq = q.nq, wl = q.wl, fh = q.fh;
    }
#else
    if (formed) {
    } else if (__builtin_expect((u64_of(y) & 0x7FF0000000000000u) != 0 || y == 0, 1)) {
        double p = mul_rn(y, Hs);
        W = fma_rn(y, L, p);
        double ep = fma_rn(Hs, y, -p);
        nq = add_rn(W, shifter);
        double q = sub_rn(nq, shifter);
        double ew = fma_rn(L, y, sub_rn(p, W));
        wl = add_rn(ep, ew);
        fh = sub_rn(W, q);
        if ((u64_of(W) & 0x7FF0000000000000u) == 0) W = f64_of(u64_of(W) & 0x8000000000000000u);
    } else {
        double yy = y;
        std::uint32_t saved = ps_set_ssx(0x9F80, 0xFFC0);
        __asm__ volatile("" : "+x"(yy), "+x"(Hs), "+x"(L) : : "memory");
        double p = yy * Hs;
        W = fmadd(yy, L, p);
        double ep = fmadd(Hs, yy, -p);
        nq = W + shifter;
        double q = nq - shifter;
        double ew = fmadd(L, yy, p - W);
        wl = ep + ew;
        fh = W - q;
        __asm__ volatile("" : "+x"(W), "+x"(nq), "+x"(wl), "+x"(fh) : : "memory");
        zot_set_cw_ssx(saved);
    }
#endif
    std::uint32_t we16 = e16_of(W);
    if (we16 < 0x3C70) return W + 1.0;
    if (we16 >= 0x408F) return zot::elem::pow_stage2_kernel(x, y);
    double f = wl + fh;
    std::uint32_t nb = static_cast<std::uint32_t>(u64_of(nq));  // N + 130944
    unsigned idx = nb & 127;
    std::uint64_t ex = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(nb & ~127u))) << 45;
    double scale = f64_of(ex | PowTbl_exp[2 * idx]);
    double tail = f64_of(PowTbl_exp[2 * idx + 1]);
    double f2 = f * f;
    double Q = fmadd(fmadd(kB5, f, kB4), f2, fmadd(kB3, f, kB2));
    double p2 = fmadd(f2, Q, fmadd(kB1, f, tail));
    return fmadd(scale, p2, scale);
}

namespace zot {
double pow_one(double x, double y) { return zot::elem::pow_kernel(x, y); }
}  // namespace zot
