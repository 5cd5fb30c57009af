// Butterflies of the DFT of any length: one column of a radix-p transform in place on p values.
//
// Every column follows one scalar formula (the vector grouping of columns changes no result):
//   - radix 2, 4, 8 and 16 by sums, differences and exact products with -i or +i; radix 8 and 16
//     multiply their inner results by eighth and sixteenth roots (the twiddle product below);
//   - radix 6 as a 3 x 2 split without inner twiddles;
//   - odd radices 3, 5, 7, 11 and 13 by symmetric pairs a_k = u_k + u_(p-k), d_k = u_k - u_(p-k):
//     Y_0 = u_0 + (((a_1 + a_2) + a_3) + ..), R_m = u_0 + sum cos(2 pi mk/p) a_k by fused
//     multiply-adds from k = h down to 1, S_m = sum sin(2 pi mk/p) d_k with the k = 2 product
//     rounded first and k = 1, 3, 4, .. fused after it; T_m = -i S_m; Y_m = R_m + T_m and
//     Y_(p-m) = R_m - T_m forward (signs exchanged inverse). For p = 3 the sine product is fused
//     into the two outputs.
//   - any other odd length by the direct table (pairs (cos, -sin)(2 pi k/n) and index words
//     2(k mod n)): U_0 = u_0 + a_1 + .. + a_h left to right; C_m and S_m in two accumulators (odd
//     k from u_0 and zero, even k from zero) added after the last full pair, an odd last term
//     fused into the total; U_m = C_m + i S_m, U_(n-m) = C_m - i S_m forward.
// Twiddle product (forward): Re = Re u Re w - (Im u Im w), Im = Im u Re w + (Re u Im w), the
// bracketed product rounded first and the rest fused; the inverse multiplies by the conjugate.
// Constants are single-precision roundings of cos and sin evaluated in double.
#pragma once

#include <cmath>
#include <cstdint>

#include "transform/dft/dft.h"

namespace zot::dft::bf {

inline float fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }

template <bool Inv>
inline C32 twiddle(C32 u, C32 w) {
    if (!Inv) return {fma(u.re, w.re, -(u.im * w.im)), fma(u.im, w.re, u.re * w.im)};
    return {fma(u.re, w.re, u.im * w.im), fma(u.im, w.re, -(u.re * w.im))};
}

inline C32 add(C32 a, C32 b) { return {a.re + b.re, a.im + b.im}; }
inline C32 sub(C32 a, C32 b) { return {a.re - b.re, a.im - b.im}; }
// -i*d forward, +i*d inverse
template <bool Inv>
inline C32 rot(C32 d) { return Inv ? C32{-d.im, d.re} : C32{d.im, -d.re}; }

// cos and sin of 2 pi j / p for j = 0 .. p-1, rounded to float: the constants of radix p.
struct Roots {
    float c[16];
    float s[16];
};
template <int P>
inline const Roots& roots() {
    static const Roots r = [] {
        Roots t{};
        // the quarter turns exact; the lower half evaluated, the upper half its mirror
        for (int j = 0; 2 * j <= P; ++j) {
            double a = 6.283185307179586 * j / P;
            t.c[j] = static_cast<float>(std::cos(a));
            t.s[j] = static_cast<float>(std::sin(a));
            if (4 * j == P) t.c[j] = 0.f, t.s[j] = 1.f;
            if (2 * j == P) t.c[j] = -1.f, t.s[j] = 0.f;
        }
        for (int j = P / 2 + 1; j < P; ++j) t.c[j] = t.c[P - j], t.s[j] = -t.s[P - j];
        return t;
    }();
    return r;
}

template <bool Inv>
inline void radix2(C32* u) {
    C32 a = u[0], b = u[1];
    u[0] = add(a, b);
    u[1] = sub(a, b);
}

template <bool Inv>
inline void radix4(C32* y, C32 u0, C32 u1, C32 u2, C32 u3) {
    C32 a = add(u0, u2), b = sub(u0, u2), c = add(u1, u3), d = sub(u1, u3);
    C32 r = rot<Inv>(d);
    y[0] = add(a, c);
    y[2] = sub(a, c);
    y[1] = add(b, r);
    y[3] = sub(b, r);
}

template <bool Inv>
inline void radix4(C32* u) { radix4<Inv>(u, u[0], u[1], u[2], u[3]); }

template <bool Inv>
inline void radix8(C32* u) {
    const Roots& w = roots<8>();
    C32 e[4], z[4];
    radix4<Inv>(e, u[0], u[2], u[4], u[6]);
    radix4<Inv>(z, u[1], u[3], u[5], u[7]);
    for (int k = 0; k < 4; ++k) {
        C32 v = twiddle<Inv>(z[k], C32{w.c[k], -w.s[k]});
        u[k] = add(e[k], v);
        u[k + 4] = sub(e[k], v);
    }
}

template <bool Inv>
inline void radix16(C32* u) {
    const Roots& w = roots<16>();
    C32 z[4][4];
    for (int r = 0; r < 4; ++r) radix4<Inv>(z[r], u[r], u[r + 4], u[r + 8], u[r + 12]);
    for (int t = 0; t < 4; ++t) {
        C32 a[4];
        a[0] = z[0][t];
        for (int r = 1; r < 4; ++r) {
            int j = r * t;
            a[r] = twiddle<Inv>(z[r][t], C32{w.c[j], -w.s[j]});
        }
        C32 y[4];
        radix4<Inv>(y, a[0], a[1], a[2], a[3]);
        u[t] = y[0];
        u[t + 4] = y[1];
        u[t + 8] = y[2];
        u[t + 12] = y[3];
    }
}

// Odd prime radix by the symmetric-pair scheme with the constants of radix P.
template <bool Inv, int P>
inline void odd(C32* u) {
    constexpr int h = (P - 1) / 2;
    const Roots& w = roots<P>();
    C32 a[h + 1], d[h + 1];
    const C32 u0 = u[0];
    for (int k = 1; k <= h; ++k) {
        a[k] = add(u[k], u[P - k]);
        d[k] = sub(u[k], u[P - k]);
    }
    C32 sum = a[1];
    for (int k = 2; k <= h; ++k) sum = add(sum, a[k]);
    u[0] = add(u0, sum);
    for (int m = 1; m <= h; ++m) {
        C32 r = u0;
        for (int k = h; k >= 1; --k) {
            float c = w.c[(m * k) % P];
            r = {fma(c, a[k].re, r.re), fma(c, a[k].im, r.im)};
        }
        if (h == 1) {
            float s = w.s[m];   // sin(2 pi / 3)
            // forward Y_1 = R + T, T = -i s d: (R.re + s d.im, R.im - s d.re)
            C32 plus{fma(s, d[1].im, r.re), fma(-s, d[1].re, r.im)};
            C32 minus{fma(-s, d[1].im, r.re), fma(s, d[1].re, r.im)};
            u[m] = Inv ? minus : plus;
            u[P - m] = Inv ? plus : minus;
            continue;
        }
        auto sn = [&](int k) { return w.s[(m * k) % P]; };   // sin(2 pi mk/p), signed
        C32 s{sn(2) * d[2].re, sn(2) * d[2].im};
        s = {fma(sn(1), d[1].re, s.re), fma(sn(1), d[1].im, s.im)};
        for (int k = 3; k <= h; ++k) s = {fma(sn(k), d[k].re, s.re), fma(sn(k), d[k].im, s.im)};
        C32 t{s.im, -s.re};   // -i S
        u[m] = Inv ? sub(r, t) : add(r, t);
        u[P - m] = Inv ? add(r, t) : sub(r, t);
    }
}

// Radix 6 as 3 x 2 without inner twiddles: A of (u0, u2, u4), B of (u3, u5, u1).
template <bool Inv>
inline void radix6(C32* u) {
    C32 a[3] = {u[0], u[2], u[4]}, b[3] = {u[3], u[5], u[1]};
    odd<Inv, 3>(a);
    odd<Inv, 3>(b);
    u[0] = add(a[0], b[0]);
    u[1] = sub(a[1], b[1]);
    u[2] = add(a[2], b[2]);
    u[3] = sub(a[0], b[0]);
    u[4] = add(a[1], b[1]);
    u[5] = sub(a[2], b[2]);
}

// The index words of a direct table of length n follow its n (cos, -sin) pairs.
inline const std::int32_t* direct_index(const float* table, int n) {
    return reinterpret_cast<const std::int32_t*>(table + 2 * n);
}

// Any odd length n >= 3 by the direct table; also the complex direct method.
template <bool Inv>
inline void generic(int n, const float* table, const C32* x, C32* y, C32* pairs) {
    const int h = (n - 1) / 2;
    const std::int32_t* idx = direct_index(table, n);
    C32* a = pairs;       // a_1 .. a_h at a[0 .. h-1]
    C32* d = pairs + h;
    const C32 x0 = x[0];
    C32 u0 = x0;
    for (int k = 1; k <= h; ++k) {
        a[k - 1] = add(x[k], x[n - k]);
        d[k - 1] = sub(x[k], x[n - k]);
    }
    for (int k = 0; k < h; ++k) u0 = add(u0, a[k]);
    auto term = [&](C32& c, C32& s, int k, int o) {
        float tc = table[o], ts = table[o + 1];
        c = {fma(tc, a[k - 1].re, c.re), fma(tc, a[k - 1].im, c.im)};
        s = {fma(ts, d[k - 1].re, s.re), fma(ts, d[k - 1].im, s.im)};
    };
    C32 out0 = u0;
    for (int m = 1; m <= h; ++m) {
        C32 c1 = x0, s1{0.f, 0.f}, c2{0.f, 0.f}, s2{0.f, 0.f};
        int o = 2 * m;
        int k = 1;
        for (; k + 1 <= h; k += 2) {
            term(c1, s1, k, o);
            o = idx[(o + 2 * m) / 2];
            term(c2, s2, k + 1, o);
            o = idx[(o + 2 * m) / 2];
        }
        C32 c = c1, s = s1;
        if (h >= 2) {
            c = add(c1, c2);
            s = add(s1, s2);
        }
        if (k == h) term(c, s, k, o);
        C32 is{-s.im, s.re};   // i S
        C32 plus = add(c, is), minus = sub(c, is);
        y[m] = Inv ? minus : plus;
        y[n - m] = Inv ? plus : minus;
    }
    y[0] = out0;
}

// One column of radix p in place; `table` is the direct table for the lengths without a
// dedicated scheme, `pairs` scratch of p-1 values for them.
template <bool Inv>
inline void column(int p, const float* table, C32* u, C32* pairs) {
    switch (p) {
    case 1: return;
    case 2: return radix2<Inv>(u);
    case 3: return odd<Inv, 3>(u);
    case 4: return radix4<Inv>(u);
    case 5: return odd<Inv, 5>(u);
    case 6: return radix6<Inv>(u);
    case 7: return odd<Inv, 7>(u);
    case 8: return radix8<Inv>(u);
    case 11: return odd<Inv, 11>(u);
    case 13: return odd<Inv, 13>(u);
    case 16: return radix16<Inv>(u);
    default: return generic<Inv>(p, table, u, u, pairs);
    }
}

inline bool dedicated(int p) {
    return p <= 8 || p == 11 || p == 13 || p == 16;
}

}  // namespace zot::dft::bf
