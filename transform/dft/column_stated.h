// (the portable build) The radices of butterfly.h on one column (Complex32fc) with the sources of
// every sum stated as the AVX-512 build's compiled column takes them, so that where two NaNs
// meet both builds keep the same one: the same operations in the same order as radix2, radix4,
// radix8, radix16, odd<Inv, P> and radix6 there (the vector forms keep those), the sums through
// add_at. Sum `site` of a column takes b first in the real part where bit 0 of
// kColumnSwaps[Inv][site] is set, in the imaginary part where bit 1 is; a sum with a negated
// part is the difference of the parts, the form into which the compiler turns it (which keeps
// that part's NaN unnegated). The sites:
//   0 radix 2; 1-5 radix 4 (a, c, Y_0, Y_1, Y_3), 6-15 radix 8's two radix 4, 16-19 its outputs
//   e_k + v, 20-39 radix 16's first radix 4 and 40-59 its second, five sums each; odd radices
//   from their base (a_k at k - 1, the total's sums at 6 .., u_0 + total at 11, R_m +- T_m at
//   12 + 2 (m - 1) and 13 + 2 (m - 1)): 5 at 60, 7 at 84, 11 at 108, 13 at 132, 3 at 156 (and
//   180, 204 in radix 6, whose own three sums are 228-230).
// Included by butterfly.h.
#pragma once

namespace zot::dft::bf::stated {

#include "transform/dft/column_swaps.inc"

using C = Complex32fc;

// a + b as sum `site`.
template <bool Inv>
inline C add_at(int site, C a, C b) {
    const unsigned m = kColumnSwaps[Inv][site];
    return {(m & 1) ? add_first(b.re, a.re) : add_first(a.re, b.re),
            (m & 2) ? add_first(b.im, a.im) : add_first(a.im, b.im)};
}
inline float add_part(bool swap, float a, float b) { return swap ? add_first(b, a) : add_first(a, b); }

// b + rot<RInv>(d) (Minus: b - rot<RInv>(d)) as sum `site`: one part a sum, the other a difference.
template <bool Minus, bool RInv, bool Inv>
inline C rot_sum_at(int site, C b, C d) {
    const unsigned m = kColumnSwaps[Inv][site];
    if (Minus == RInv) return {add_part(m & 1, b.re, d.im), b.im - d.re};
    return {b.re - d.im, add_part(m & 2, b.im, d.re)};
}

// The twiddle product by w = (c, -s) with its subtracted product as x s (fwd the real part's
// u.im s, inverse the imaginary part's u.re s), the form into which the compiler turns
// -(x * -s); twiddle_written keeps -(x * -s) (the two differ by an ulp in the directed
// roundings).
template <bool Inv>
inline C twiddle_folded(C u, C w) {
    const float s = -w.im;
    if (!Inv)
        return {vfma(u.re, w.re, __builtin_assoc_barrier(vmul(u.im, s))),
                vfma(u.im, __builtin_assoc_barrier(w.re), vmul(u.re, w.im))};
    return {vfma(u.re, __builtin_assoc_barrier(w.re), vmul(u.im, w.im)),
            vfma(u.im, w.re, __builtin_assoc_barrier(vmul(u.re, s)))};
}
// The twiddles of radix 16 (row r, column t at 4 r + t) that the AVX-512 build's column takes
// in the folded form (read off its results in the directed roundings), forward and inverse.
constexpr unsigned char kFold16[2][16] = {{0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0},
                                          {0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0}};

template <bool Inv>
inline void radix4(C* y, C u0, C u1, C u2, C u3, int site) {
    const C a = add_at<Inv>(site, u0, u2), b = sub(u0, u2), c = add_at<Inv>(site + 1, u1, u3), d = sub(u1, u3);
    y[0] = add_at<Inv>(site + 2, a, c);
    y[2] = sub(a, c);
    y[1] = rot_sum_at<false, Inv, Inv>(site + 3, b, d);
    y[3] = rot_sum_at<true, Inv, Inv>(site + 4, b, d);
}

template <bool Inv>
inline void radix8(C* u) {
    const Roots& w = roots<8>();
    C e[4], z[4];
    radix4<Inv>(e, u[0], u[2], u[4], u[6], 6);
    radix4<Inv>(z, u[1], u[3], u[5], u[7], 11);
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const C v = twiddle<Inv>(z[k], csplat<C>(w.c[k], -w.s[k]));
        u[k] = add_at<Inv>(16 + k, e[k], v);
        u[k + 4] = sub(e[k], v);
    }
}

template <bool Inv>
inline void radix16(C* u) {
    const Roots& w = roots<16>();
    C z[4][4];
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) radix4<Inv>(z[r], u[r], u[r + 4], u[r + 8], u[r + 12], 20 + 5 * r);
#pragma GCC unroll 4
    for (int t = 0; t < 4; ++t) {
        C a[4];
        a[0] = z[0][t];
#pragma GCC unroll 4
        for (int r = 1; r < 4; ++r) {
            const int j = r * t;
            const C wj{w.c[j], -w.s[j]};
            a[r] = kFold16[Inv][4 * r + t] ? twiddle_folded<Inv>(z[r][t], wj) : twiddle_written<Inv>(z[r][t], wj);
        }
        C y[4];
        radix4<Inv>(y, a[0], a[1], a[2], a[3], 40 + 5 * t);
        u[t] = y[0];
        u[t + 4] = y[1];
        u[t + 8] = y[2];
        u[t + 12] = y[3];
    }
}

template <int P> constexpr int kOddSite = P == 3 ? 156 : P == 5 ? 60 : P == 7 ? 84 : P == 11 ? 108 : 132;

template <bool Inv, int P>
inline void odd(C* u, int site = kOddSite<P>) {
    constexpr int h = (P - 1) / 2;
    const Roots& w = roots<P>();
    C a[h + 1], d[h + 1];
    const C u0 = u[0];
#pragma GCC unroll 8
    for (int k = 1; k <= h; ++k) {
        a[k] = add_at<Inv>(site + k - 1, u[k], u[P - k]);
        d[k] = sub(u[k], u[P - k]);
    }
    C sum = a[1];
#pragma GCC unroll 8
    for (int k = 2; k <= h; ++k) sum = add_at<Inv>(site + 4 + k, sum, a[k]);
    u[0] = add_at<Inv>(site + 11, u0, sum);
#pragma GCC unroll 8
    for (int m = 1; m <= h; ++m) {
        C r = u0;
        for (int k = h; k >= 1; --k) r = cfma(w.c[(m * k) % P], a[k], r);
        if (h == 1) {
            const float s = w.s[m], ns = -w.s[m];
            const C plus{vfma(s, d[1].im, r.re), vfma(ns, d[1].re, r.im)};
            const C minus{vfma(ns, d[1].im, r.re), vfma(s, d[1].re, r.im)};
            u[m] = Inv ? minus : plus;
            u[P - m] = Inv ? plus : minus;
            continue;
        }
        auto sn = [&](int k) { return w.s[(m * k) % P]; };
        C s = cmul(sn(2), d[2]);
        s = cfma(sn(1), d[1], s);
        for (int k = 3; k <= h; ++k) s = cfma(sn(k), d[k], s);
        // R_m + T_m and R_m - T_m, T_m = -i S_m = rot<false>(S_m)
        const int sp = site + 12 + 2 * (m - 1), sm = sp + 1;
        u[m] = Inv ? rot_sum_at<true, false, Inv>(sm, r, s) : rot_sum_at<false, false, Inv>(sp, r, s);
        u[P - m] = Inv ? rot_sum_at<false, false, Inv>(sp, r, s) : rot_sum_at<true, false, Inv>(sm, r, s);
    }
}

template <bool Inv>
inline void radix6(C* u) {
    C a[3] = {u[0], u[2], u[4]}, b[3] = {u[3], u[5], u[1]};
    odd<Inv, 3>(a, 180);
    odd<Inv, 3>(b, 204);
    u[0] = add_at<Inv>(228, a[0], b[0]);
    u[1] = sub(a[1], b[1]);
    u[2] = add_at<Inv>(229, a[2], b[2]);
    u[3] = sub(a[0], b[0]);
    u[4] = add_at<Inv>(230, a[1], b[1]);
    u[5] = sub(a[2], b[2]);
}

// The column of radix p when it has a butterfly of its own (false otherwise), every operation
// on single floats: packed into vectors by the compiler, the sums' registers would carry other
// values' infinities and NaNs into lanes it computes on without keeping them, raising flags the
// column does not.
template <bool Inv>
__attribute__((noinline, flatten, optimize("no-tree-slp-vectorize"))) bool column(int p, C* u) {
    switch (p) {
    case 1: return true;
    case 2: {
        const C a = u[0], b = u[1];
        u[0] = add_at<Inv>(0, a, b);
        u[1] = sub(a, b);
        return true;
    }
    case 3: return odd<Inv, 3>(u), true;
    case 4: return radix4<Inv>(u, u[0], u[1], u[2], u[3], 1), true;
    case 5: return odd<Inv, 5>(u), true;
    case 6: return radix6<Inv>(u), true;
    case 7: return odd<Inv, 7>(u), true;
    case 8: return radix8<Inv>(u), true;
    case 11: return odd<Inv, 11>(u), true;
    case 13: return odd<Inv, 13>(u), true;
    case 16: return radix16<Inv>(u), true;
    default: return false;
    }
}

}  // namespace zot::dft::bf::stated
