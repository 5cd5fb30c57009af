// (the portable build) Radices of butterfly.h on eight native lanes with the first source of every
// sum stated as the AVX-512 build's compiled sixteen-lane radices take them, so that where two
// NaNs meet both builds keep the same one: the same operations in the same order as radix2,
// odd<Inv, P>, radix4, radix6, radix8 and radix16 there (the compiler orders the sources of the plain
// forms; their negations stay sign flips of the parts they negate, as there). Sum `site` takes b
// first in the real parts where bit 0 of sw[site] is set, in the imaginary parts where bit 1 is.
// The sites:
//   - odd<P>, h = (P - 1) / 2: a_k = u_k + u_(P-k) at k - 1; the total's sums (.. + a_k) at
//     h + k - 2; u_0 + total at 2h - 1; R_m + T_m forward (R_m - T_m inverse) at 2h + m - 1, the
//     part sums of T_m = -i S_m (+i S_m) as they come;
//   - radix 6: its two radix-3 columns' a_1 and u_0 + a_1 at 0, 1 and 2, 3, then its outputs 0,
//     2 and 4 at 4, 5, 6;
//   - radix 4 of values v_0 .. v_3 (alone, and in radix 8 and 16): a = v_0 + v_2, c = v_1 + v_3,
//     a + c and b + rot(d) at 0 .. 3; radix 8: that of the even values at 0 .., of the odd ones at 4 ..,
//     its outputs e_k + v_k at 8 + k; radix 16: that of its first pass's column r at 4r .., of
//     its second pass's column t at 16 + 4t ...
// The direct table's lengths take generic's stated sums (ColumnSums), the AVX-512 build's order there.
// Included by butterfly.h.
#pragma once

#ifdef ZOT_EMULATED_AVX512
namespace zot::dft::bf::lanes {

using Sw = const unsigned char*;

// (the second source read from memory where the compiler holds it there)
inline __attribute__((always_inline)) CV8 add_sw(unsigned m, CV8 a, CV8 b) {
    using first_halves::add_first;
    return {(m & 1) ? add_first(b.re, a.re) : add_first(a.re, b.re),
            (m & 2) ? add_first(b.im, a.im) : add_first(a.im, b.im)};
}

template <bool Inv>
inline __attribute__((always_inline)) void radix2(CV8* u, unsigned m) {
    const CV8 a = u[0], b = u[1];
    u[0] = add_sw(m, a, b);
    u[1] = sub(a, b);
}

template <bool Inv, int P>
inline __attribute__((always_inline)) void odd(CV8* u, Sw sw) {
    constexpr int h = (P - 1) / 2;
    const Roots& w = roots<P>();
    CV8 a[h + 1], d[h + 1];
    const CV8 u0 = u[0];
#pragma GCC unroll 8
    for (int k = 1; k <= h; ++k) {
        a[k] = add_sw(sw[k - 1], u[k], u[P - k]);
        d[k] = sub(u[k], u[P - k]);
    }
    CV8 sum = a[1];
#pragma GCC unroll 8
    for (int k = 2; k <= h; ++k) sum = add_sw(sw[h + k - 2], sum, a[k]);
    u[0] = add_sw(sw[2 * h - 1], u0, sum);
#pragma GCC unroll 8
    for (int m = 1; m <= h; ++m) {
        CV8 r = u0;
#pragma GCC unroll 8
        for (int k = h; k >= 1; --k) r = cfma(w.c[(m * k) % P], a[k], r);
        if constexpr (h == 1) {
            const __m256 s = splat<__m256>(w.s[m]), ns = splat<__m256>(-w.s[m]);
            const CV8 plus{vfma(s, d[1].im, r.re), vfma(ns, d[1].re, r.im)};
            const CV8 minus{vfma(ns, d[1].im, r.re), vfma(s, d[1].re, r.im)};
            u[m] = Inv ? minus : plus;
            u[P - m] = Inv ? plus : minus;
        } else {
            auto sn = [&](int k) { return w.s[(m * k) % P]; };
            CV8 s = cmul(sn(2), d[2]);
            s = cfma(sn(1), d[1], s);
#pragma GCC unroll 8
            for (int k = 3; k <= h; ++k) s = cfma(sn(k), d[k], s);
            const CV8 t{s.im, vneg(s.re)};   // -i S
            const unsigned m2 = sw[2 * h + m - 1];
            u[m] = Inv ? sub(r, t) : add_sw(m2, r, t);
            u[P - m] = Inv ? add_sw(m2, r, t) : sub(r, t);
        }
    }
}

template <bool Inv>
inline __attribute__((always_inline)) void radix6(CV8* u, Sw sw) {
    CV8 a[3] = {u[0], u[2], u[4]}, b[3] = {u[3], u[5], u[1]};
    odd<Inv, 3>(a, sw);
    odd<Inv, 3>(b, sw + 2);
    u[0] = add_sw(sw[4], a[0], b[0]);
    u[1] = sub(a[1], b[1]);
    u[2] = add_sw(sw[5], a[2], b[2]);
    u[3] = sub(a[0], b[0]);
    u[4] = add_sw(sw[6], a[1], b[1]);
    u[5] = sub(a[2], b[2]);
}

template <bool Inv>
inline __attribute__((always_inline)) void radix4(CV8* y, CV8 u0, CV8 u1, CV8 u2, CV8 u3, Sw sw) {
    const CV8 a = add_sw(sw[0], u0, u2), b = sub(u0, u2), c = add_sw(sw[1], u1, u3), d = sub(u1, u3);
    const CV8 r = rot<Inv>(d);
    y[0] = add_sw(sw[2], a, c);
    y[2] = sub(a, c);
    y[1] = add_sw(sw[3], b, r);
    y[3] = sub(b, r);
}

template <bool Inv>
inline __attribute__((always_inline)) void radix8(CV8* u, Sw sw) {
    const Roots& w = roots<8>();
    CV8 e[4], z[4];
    radix4<Inv>(e, u[0], u[2], u[4], u[6], sw);
    radix4<Inv>(z, u[1], u[3], u[5], u[7], sw + 4);
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const CV8 v = twiddle<Inv>(z[k], csplat<CV8>(w.c[k], -w.s[k]));
        u[k] = add_sw(sw[8 + k], e[k], v);
        u[k + 4] = sub(e[k], v);
    }
}

template <bool Inv>
inline __attribute__((always_inline)) void radix16(CV8* u, Sw sw) {
    const Roots& w = roots<16>();
    CV8 z[4][4];
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) radix4<Inv>(z[r], u[r], u[r + 4], u[r + 8], u[r + 12], sw + 4 * r);
#pragma GCC unroll 4
    for (int t = 0; t < 4; ++t) {
        CV8 a[4];
        a[0] = z[0][t];
#pragma GCC unroll 4
        for (int r = 1; r < 4; ++r) {
            const int j = r * t;
            a[r] = twiddle<Inv>(z[r][t], csplat<CV8>(w.c[j], -w.s[j]));
        }
        CV8 y[4];
        radix4<Inv>(y, a[0], a[1], a[2], a[3], sw + 16 + 4 * t);
        u[t] = y[0];
        u[t + 4] = y[1];
        u[t + 8] = y[2];
        u[t + 12] = y[3];
    }
}

// The AVX-512 build's orders (read off its compiled radices: two NaNs in every pair of places and
// three to five in others, both directions, every output the same), [Inv][site].
constexpr unsigned char kOdd7[2][9] = {{0, 0, 0, 0, 0, 3, 3, 2, 3}, {0, 0, 0, 0, 0, 3, 3, 2, 3}};
constexpr unsigned char kOdd11[2][15] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 3},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 3}};
constexpr unsigned char kOdd13[2][18] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3},
                                         {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3}};
constexpr unsigned char kRadix6[2][7] = {{0, 0, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 3, 0, 0}};
constexpr unsigned char kRadix8[2][12] = {{3, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
                                         {3, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}};
constexpr unsigned char kRadix16[2][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0}};

// The AVX-512 build's innermost transforms in rows mode take radix 6 inlined, its three sums from
// the first column's outputs; its stage loop radix 7.
constexpr unsigned char kRadix6Rows[2][7] = {};
constexpr unsigned char kOdd7Stage[2][9] = {{0, 0, 0, 0, 0, 3, 0, 0, 0}, {0, 0, 0, 0, 0, 3, 0, 0, 0}};

// Where a column of radix p runs: the innermost transforms in rows mode, in column mode, or a
// stage.
enum class At { rows, columns, stage };

// The column of radix p of the innermost transforms and stage columns without a loop of their own,
// as the AVX-512 build's take them at `where` (6, 7, 11, 13, 16 and the direct table's lengths,
// whose sums generic states with ColumnSums), the others as column_of.
template <bool Inv, At where>
__attribute__((noinline, flatten)) void column(int p, const float* table, CV8* u, CV8* pairs, bool single) {
    switch (p) {
    case 6: return radix6<Inv>(u, where == At::rows ? kRadix6Rows[Inv] : kRadix6[Inv]);
    case 7: return odd<Inv, 7>(u, where == At::stage ? kOdd7Stage[Inv] : kOdd7[Inv]);
    case 11: return odd<Inv, 11>(u, kOdd11[Inv]);
    case 13: return odd<Inv, 13>(u, kOdd13[Inv]);
    case 16: return radix16<Inv>(u, kRadix16[Inv]);
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8: return column_of<Inv>(p, table, u, pairs, single);
    default: return bf::generic<Inv, CV8, ColumnSums>(p, table, u, pairs, single);
    }
}

}  // namespace zot::dft::bf::lanes
#endif
