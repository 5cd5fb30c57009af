// Double-precision cosine kernels (LA, HA, EP). Beyond each class's range the argument is reduced
// exactly modulo 2*pi with a 192-bit window of 1/pi and finished through a 512-row table.
#include <cmath>
#include <initializer_list>

#include "vecmath_tables.h"
#include "vector/vecmath/vm_walk.h"

namespace zot::vm {
namespace {

using namespace zot::vmtab;

constexpr u64 kSignD = 0x8000000000000000ull, kAbsD = 0x7FFFFFFFFFFFFFFFull;
// Pi as an unevaluated sum of three doubles, largest first. The reductions below apply the parts
// in this order through fused multiply-adds, so the cancellation against the argument happens
// before the small parts come in.
constexpr double kPi1 = hd(0x400921FB54442D18ull), kPi2 = hd(0x3CA1A62633145C06ull),
                 kPi3 = hd(0x395C1CD129024E09ull);

// Full 128-bit product of two 64-bit lanes from 32-bit pieces.
template <class I> void mul128(I a, I b, I& hi, I& lo) {
    const I m32 = cl<I>(0xFFFFFFFFull);
    I aH = srl64<32>(a), bH = srl64<32>(b);
    I ll = mulu32(a, b), m1 = mulu32(aH, b), m2 = mulu32(a, bH), hh = mulu32(aH, bH);
    // Collects the carries into bit 32. Each of the three terms is below 2^32, so the sum stays
    // below 3 * 2^32 and cannot wrap; whatever exceeds 32 bits goes into hi.
    I cross = srl64<32>(ll) + (m1 & m32) + (m2 & m32);
    lo = (ll & m32) | sll64<32>(cross);
    hi = hh + srl64<32>(m1) + srl64<32>(m2) + srl64<32>(cross);
}

// cos x for any finite x: the turn fraction of |x| (signed by x) from the window, then
// cos(theta_j + r) with theta_j = j*pi/256.
template <class F> F dcos_large(F x) {
    using I = I_<F>;
    I xb = bits(x);
    I sg = xb & cl<I>(kSignD);
    I e = srl64<52>(xb) & cl<I>(0x7FF);
    I M = (xb & cl<I>(0x000FFFFFFFFFFFFFull)) | cl<I>(0x0010000000000000ull);
    M = sel(leq(e, cl<I>(0)), xb & cl<I>(0x000FFFFFFFFFFFFFull), M);  // subnormal: no hidden bit
    // The table holds three consecutive 64-bit words for each biased exponent, so the row starts
    // at 3 * e.
    I row = e + e + e;
    I W0 = gatherl(dReductionWindowTab, row), W1 = gatherl(dReductionWindowTab, row + cl<I>(1)),
      W2 = gatherl(dReductionWindowTab, row + cl<I>(2));
    I h2, l2, h1, l1, h0, l0;
    mul128(M, W2, h2, l2);
    mul128(M, W1, h1, l1);
    mul128(M, W0, h0, l0);
    I P2 = l2;
    // Adds the partial products into a 128-bit fraction of a turn, P0:P1. An unsigned sum smaller
    // than one of its terms has wrapped, and that carry goes into P0. The top half h0 counts whole
    // turns, which do not change the cosine.
    I P1 = l1 + h2;
    I P0 = l0 + h1 + sel(ult64(P1, l1), cl<I>(1), cl<I>(0));
    (void)h0;
    (void)P2;
    // Leading 128 bits as three doubles with the sign of x.
    F A = asd(sg | cl<I>(0x3FF0000000000000ull) | srl64<12>(P0));
    I bB = sg | cl<I>(static_cast<u64>(1023 - 52) << 52);
    I bC = sg | cl<I>(static_cast<u64>(1023 - 104) << 52);
    // A takes the top 52 bits of P0, B its last 12 and the first 40 of P1, and C the last 24 of
    // P1. Each is built under an implicit leading one; bB and bC are those ones alone, subtracted
    // again below to leave the exact pieces.
    F B = asd(bB | sll64<40>(P0 & cl<I>(0xFFF)) | srl64<24>(P1));
    F C = asd(bC | sll64<28>(P1 & cl<I>(0xFFFFFF)));
    const F sh = cd<F>(hd(0x42A8000000000000ull));  // 1.5 * 2^43
    // At 1.5 * 2^43 one unit in the last place is 2^-9, so the addition rounds A to a multiple of
    // 1/512 turn, which is pi/256. The low nine bits of S are then j, and the leading one of A
    // adds 512 and drops out of the mask.
    F S = A + sh;
    F Ar = S - sh;
    I j = bits(S) & cl<I>(511);
    F dA = A - Ar;
    F dB = B - asd(bB);
    F dC = C - asd(bC);
    F dhi = dA + dB;
    // Recovers what rounding dA + dB lost, so that dhi + dlo carries the remainder beyond double
    // precision before it is multiplied by a two-double 2*pi.
    F dlo = (dB - (dhi - dA)) + dC;
    const F tpi = cd<F>(6.283185307179586), tpil = cd<F>(2.4492935982947064e-16);
    F rhi = dhi * tpi;
    F rlo = (fms(dhi, tpi, rhi) + dhi * tpil) + dlo * tpi;
    I r4 = sll64<2>(j);
    F w0 = gatherd(dCosLargeTab, r4), w1 = gatherd(dCosLargeTab, r4 + cl<I>(1)),
      w2 = gatherd(dCosLargeTab, r4 + cl<I>(2)), w3 = gatherd(dCosLargeTab, r4 + cl<I>(3));
    F t = rhi * rhi;
    F St = fma(cd<F>(0.0083333229326095146), t, cd<F>(-0.1666666666665455));
    F Ct = fma(fnma(cd<F>(0.0013888875887985619), t, cd<F>(0.041666666666651524)), t, cd<F>(-0.5));
    // w2 + w3 is the cosine of theta_j and w0 + w1 minus its sine. The two linear products are
    // added to w2 one at a time, and er1 and er2 keep the rounding error of each step for the
    // small sum.
    F L1 = fma(w1, rhi, w2);
    F er1 = fma(w1, rhi, w2 - L1);
    F L2 = fma(w0, rhi, L1);
    F er2 = fma(w0, rhi, L1 - L2);
    F sw = w0 + w1;
    F small = w3 + rlo * fnma(rhi, w2, sw);
    small = small + (er1 + er2);
    small = fma(w2 * t, Ct, small);
    small = fma(sw * rhi * t, St, small);
    return L2 + small;
}

// Class mask 0x99 selects quiet and signaling NaNs and both infinities.
template <class F> M_<F> dnonfinite(F x) { return fpclassd<0x99>(x); }


// Reduces |x| to r = (N + 1/2)*pi - |x| with N = floor(|x|/pi), so that cos x is sin r, negated
// when N is odd. For x = 4, N = 1 and r = 4.712389 - 4 = 0.712389; its sine 0.653644 changes sign
// to give -0.653644.
struct DCosLA {
    static constexpr char name[4] = {};
    template <class F> static F ordinary(F x, M_<F>& out) {
        using I = I_<F>;
        F a = andd(x, cl<I>(kAbsD));
        const F two52 = cd<F>(4503599627370496.0);
        // Rounding toward zero at 2^52 leaves N in the low bits of s. Rounding to nearest here
        // would break the half-step offset taken off below.
        F s = fma_rz(a, cd<F>(0.3183098861837907), two52);
        // Set once N exceeds 0x7FFFFE = 8388606; eval replaces those lanes with dcos_large.
        out = nle(s, asd(cl<I>(0x43300000007FFFFEull)));
        F h = s - cd<F>(4503599627370495.5);
        F r = fms(cd<F>(kPi1), h, a);
        r = fma(cd<F>(kPi2), h, r);
        F t = r * r;
        r = fma(cd<F>(kPi3), h, r);
        // The low bit of s is the parity of N; moved to bit 63 it flips the sign of r, and the odd
        // polynomial carries that sign to the result.
        r = xord(r, sll64<63>(bits(s)));
        F p = fma(cd<F>(hd(0xBD69F0D60811AAC8ull)), t, cd<F>(hd(0x3DE60E6857A2F220ull)));
        p = fma(p, t, cd<F>(hd(0xBE5AE63546002231ull)));
        p = fma(p, t, cd<F>(hd(0x3EC71DE38030FEA0ull)));
        p = fma(p, t, cd<F>(hd(0xBF2A01A019A5B87Bull)));
        p = fma(p, t, cd<F>(hd(0x3F8111111110A4A8ull)));
        p = fma(p, t, cd<F>(hd(0xBFC55555555554A7ull)));
        F y = fma(p, r * t, r);
        // Below 2^-27, x*x/2 is under 2^-55, less than half the spacing of doubles just below 1,
        // so 1.0 is the rounded cosine.
        return sel(lt(a, cd<F>(0x1p-27)), cd<F>(1.0), y);
    }
    template <class F> static F eval(F x) {
        M_<F> big;
        F y = ordinary(x, big);
        if (any(big)) y = sel(big, dcos_large(x), y);
        return y;
    }
    template <class F> static M_<F> special(F x) { return dnonfinite(x); }
    static int rare(const double* x, double* y) { return trig_rare(x, y); }
};

// Reduces x by the nearest multiple N of pi/16 and combines the table's sine and cosine of the low
// four bits of N with short polynomials in r. For x = 4, 16x/pi = 20.37 gives N = 20: j = 4, bit 4
// set, r = 0.0730, and the result is -cos(pi/4 + 0.0730) = -0.6536.
struct DCosHA {
    static constexpr char name[4] = {};
    template <class F> static F eval(F x) {
        using I = I_<F>;
        const F sh = cd<F>(6755399441055744.0);
        F s = fma(x, cd<F>(5.092958178940651), sh);
        F N = s - sh;
        I sb = bits(s);
        I j = sb & cl<I>(15);
        I neg = sll64<63>(srl64<4>(sb));  // bit 4 of s moved to the sign
        const F P1 = cd<F>(hd(0x3FC921FB54442D18ull)), P2 = cd<F>(hd(0x3C61A62633000000ull)),
                P3 = cd<F>(hd(0x3A645C06E0E68948ull));
        F r1 = fnma(N, P1, x);
        F r2 = fnma(N, P2, r1);
        // e2 and e3 are the rounding errors of the last two subtractions; the reduced argument is
        // r + rlo.
        F e2 = fnma(N, P2, r1 - r2);
        F r = fnma(N, P3, r2);
        F e3 = fma(N, P3, r - r2);
        F rlo = e2 - e3;
        F t = r * r;
        F Cp = fma(cd<F>(hd(0x3EF9FFD7D9D749BCull)), t, cd<F>(hd(0xBF56C16C075D73F8ull)));
        Cp = fma(Cp, t, cd<F>(hd(0x3FA555555554E8D6ull)));
        Cp = fma(Cp, t, cd<F>(hd(0xBFDFFFFFFFFFFFFCull)));
        F Sp = fma(cd<F>(hd(0x3EC71C97D22A73DDull)), t, cd<F>(hd(0xBF2A01A00ED01EDEull)));
        Sp = fma(Sp, t, cd<F>(hd(0x3F8111111110E99Dull)));
        Sp = fma(Sp, t, cd<F>(-0.16666666666666666));
        F Sj = perm16d(dCosHASinTab, j), Cj = perm16d(dCosHACosTab, j);
        I Lw = gatherl(dCosHACorrTab, j);
        // One word packs two corrections. Read whole it is the cosine's, the low half only
        // trailing mantissa bits; that low half shifted up is the sine's.
        F Lc = asd(Lw), Ls = asd(sll64<32>(Lw));
        F h = fnma(Sj, r, Cj);
        // The exact Cj - Sj*r is h - dl, which is why dl is subtracted within k.
        F dl = fms(Sj, r, Cj - h);
        F a = fma(Cj, r, Sj);
        F w = fms(Cj, Cp, Sp * (r * Sj));
        F k = fnma(a, rlo, Lc) - fma(Ls, r, dl);
        F y = xord(h + fma(w, t, k), neg & cl<I>(kSignD));
        // The negated comparison also selects NaN lanes, as well as |x| above 2^24.
        M_<F> big = nle(andd(x, cl<I>(kAbsD)), cd<F>(16777216.0));
        if (any(big)) y = sel(big, dcos_large(x), y);
        return y;
    }
    template <class F> static M_<F> special(F x) { return dnonfinite(x); }
    static int rare(const double* x, double* y) { return trig_rare(x, y); }
};

// The EP rare routine: |x| above 2^23 + pi/2. Reduces |x| by multiples of pi/4 (five parts of pi/4
// below 2^30, 25-bit pieces of 4/pi above), then cos x = sin(x + pi/2) through the 64-row table of
// m*pi/32.
inline void two_sum(double a, double b, double& s, double& e) {
    // Gives the sum and its rounding error without needing |a| >= |b|. It relies on the operations
    // being evaluated exactly as written; reassociating them would make e zero.
    s = a + b;
    double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

double dcos_ep_rare(double x) {
    const double ax = std::fabs(x);
    const int e = static_cast<int>((dbits(ax) >> 52) & 0x7FF);
    double r, rlo;
    s64 q;
    // A biased exponent up to 1052 means |x| < 2^30.
    if (e <= 1052) {
        const double k = std::trunc(ax * 1.2732395447351628);
        // Rounds an odd k up to even, so that r lies within about pi/4 of zero and q = ke/2 counts
        // quarter turns: k = 5 gives ke = 6 and q = 3.
        const double ke = k + std::fmod(k, 2.0);
        const double parts[5] = {0.78539752960205078, 6.3379548009834252e-07, -8.2569910110630307e-14,
                                 -6.675151087907452e-20, 8.2231284681621288e-27};
        r = fnma(ke, parts[0], ax);
        rlo = 0.0;
        for (int i = 1; i < 5; ++i) {
            double p = ke * parts[i], pe = fms(ke, parts[i], p);
            double s, er;
            two_sum(r, -p, s, er);
            rlo += er - pe;
            r = s;
        }
        q = static_cast<s64>(ke) >> 1;
    } else {
        // Scaled down so that the multiplication by split cannot overflow for the largest |x|.
        const double xp = ax * 0x1p-200;
        const double split = 134217729.0;  // 2^27 + 1: the 26 leading bits
        double t = xp * split;
        const double xh = t - (t - xp), xl = xp - xh;
        // Multiplying by 83886 / 2^21 stands for a division by 25, moving on one piece per 25
        // exponent steps: e = 1100 gives 48 * 83886 >> 21 = 1.
        const int c = ((e - 1052) * 83886) >> 21;
        auto piece = [](int k) { return k < 0 ? 0.0 : k > 48 ? 0.0 : vmtab::dFourOverPiPieces[k + 1]; };
        double S = 0.0, s = 0.0;
        for (int i = 0; i < 8; ++i)
            for (double p : {xh * piece(c + i), xl * piece(c + i - 1)}) {
                p = std::fmod(p, 8.0);  // exact; whole multiples of 8 are whole turns
                double hs, he;
                two_sum(S, p, hs, he);
                S = std::fmod(hs, 8.0);
                s += he;
            }
        double k = std::floor(S + s);
        double fh, fl;
        two_sum(S - k, s, fh, fl);
        // S + s may round up to the next integer, which leaves a negative fraction; one unit is
        // handed back from k.
        if (fh < 0) { fh += 1.0; k -= 1.0; }
        const s64 ki = static_cast<s64>(k) & 7;
        // An odd octant is measured back from the next even one: 3.25 octants become fh = -0.75
        // with q = 2.
        fh -= static_cast<double>(ki & 1);
        const double P1 = 0.78539812564849854, P2 = 3.7748949774459412e-08;
        double tt = fh * 100663296.0;  // 1.5 * 2^26
        // Keeps only the leading bits of fh, so that fhh * P1 is exact.
        double fhh = (fh + tt) - tt, fhl = fh - fhh;
        double rh = fhh * P1;
        double rest = fhl * P1 + fh * P2 + fl * P1;
        r = rh + rest;
        rlo = rest - (r - rh);
        q = (ki + 1) >> 1;
    }
    if (std::signbit(x)) { r = -r; rlo = -rlo; q = -q; }
    const double sh = 6755399441055744.0;
    double js = r * 10.185916357881302 + sh;
    double jr = js - sh;
    double a1 = jr * 0.09817477042088285, a1e = fms(jr, 0.09817477042088285, a1);
    double rp, rpl;
    two_sum(r, -a1, rp, rpl);
    rpl -= a1e;
    double a2 = jr * 3.798187816439979e-12, a2e = fms(jr, 3.798187816439979e-12, a2);
    double s2, e2;
    two_sum(rp, -a2, s2, e2);
    rp = s2;
    rpl += e2 - a2e - jr * 1.2639164054974691e-22 + rlo;
    // Sixteen steps of pi/32 make a quarter turn: 16 * q restores the quadrants and the last 16
    // turns cosine into sine. The mask wraps at a full turn, for negative sums too: jr = -5, q = 2
    // gives row 43.
    const int m = static_cast<int>((static_cast<s64>(jr) + 16 * q + 16) & 63);
    const double* row = vmtab::dCosEPRareTab + 4 * m;
    const double a = row[0], b = row[1], blo = row[2], D = row[3], cth = a + D;
    const double u = rp * rp;
    // The Taylor coefficients rounded to nearest when compiled, whatever the rounding mode.
    constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, c4 = 1.0 / 24, c6 = -1.0 / 720;
    const double S = s3 + u * (s5 + u * (s7 + u / 362880));
    const double C = -0.5 + u * (c4 + u * (c6 + u / 40320));
    double h1, e1, h2, e2b;
    two_sum(b, rp * D, h1, e1);
    two_sum(h1, rp * a, h2, e2b);
    double small = blo + rpl * (cth - rp * b);
    small += cth * rp * u * S + b * u * C;
    small += e1 + (e2b + fms(rp, a, rp * a));
    return h2 + small;
}

// EP: no table on the ordinary path; arguments beyond 2^23 + pi/2, infinities and NaNs go to the
// rare routine.
struct DCosEP {
    static constexpr char name[4] = {};
    template <class F> static F eval(F x) {
        using I = I_<F>;
        F a = andd(x, cl<I>(kAbsD));
        F u = cd<F>(1.5707963267948966) - a;
        const F sh = cd<F>(6755399441055744.0);
        F s = fma(u, cd<F>(0.3183098861837907), sh);
        F N = s - sh;
        F h = cd<F>(0.5) - N;
        // Starts again from |x| rather than u, so the rounding of u affects only the choice of N.
        // For x = 4, N = -1, h = 1.5 and r = 0.712389, negated because N is odd.
        F r = fms(h, cd<F>(kPi1), a);
        r = fma(h, cd<F>(kPi2), r);
        F t = r * r;
        F p = fma(cd<F>(hd(0x3EC5D4567512BBD5ull)), t, cd<F>(hd(0xBF29F67D9395D587ull)));
        p = fma(p, t, cd<F>(hd(0x3F8110EA968A0185ull)));
        p = fma(p, t, cd<F>(hd(0xBFC55554AD3EAF1Full)));
        r = xord(r, sll64<63>(bits(s)));
        F y = fma(p, t * r, r);
        // Where |x| is too small to change pi/2 in the subtraction, the result is exactly 1.
        return sel(eq(u, cd<F>(1.5707963267948966)), cd<F>(1.0), y);
    }
    template <class F> static M_<F> special(F x) {
        using I = I_<F>;
        F u = cd<F>(1.5707963267948966) - andd(x, cl<I>(kAbsD));
        return mnot(le(andd(u, cl<I>(kAbsD)), cd<F>(8388608.0)));
    }
    static int rare(const double* px, double* y) {
        double x = *px;
        // NaNs and infinities leave here, since dcos_ep_rare takes its exponent and quadrant from
        // a finite argument.
        if (x != x || fpclassd<0x18>(x)) return trig_rare(px, y);
        *y = dcos_ep_rare(x);
        return 0;
    }
};

}  // namespace

const VmKernelD kScalarDCos[3] = {walk_d_scalar<DCosLA>, walk_d_scalar<DCosHA>, walk_d_scalar<DCosEP>};

}  // namespace zot::vm

using namespace zot::vm;

int zot::vm::dcos_la(const double* s, double* d, int n) { return walk_d<DCosLA>(s, d, n); }
int zot::vm::dcos_ha(const double* s, double* d, int n) { return walk_d<DCosHA>(s, d, n); }
int zot::vm::dcos_ep(const double* s, double* d, int n) { return walk_d<DCosEP>(s, d, n); }
// Same LA, HA, EP order as kScalarDCos, so one index means the same class in both tables.
const VmKernelD zot::vm::dcos_table[3] = {zot::vm::dcos_la, zot::vm::dcos_ha,
                                                      zot::vm::dcos_ep};
