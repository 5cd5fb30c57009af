// The short complex columns of the 2-D DFT (see short_columns in short_columns.h): columns of 5, 9, 10 and 12 values four at a time, a row's four values in one
// register as they lie in the row (real and imaginary parts side by side), so that a column's
// values stay in registers through its transform. small_columns8 holds eight columns in two
// registers a value, which for 9 values and more is more than the registers hold: its kernels
// kept most of them on the stack. (15 values, which spill here too, gained too little.)
//
// The operations are those small_columns8 takes for these lengths on columns whose parts are
// all below 2^32 (the odd-radix scheme of radix 5; 9, 10 and 12 as 3 x 3, 5 x 2 and 3 x 4, the
// inner twiddles as that kernel's twiddleOf), each on the same values, with the same constants
// and in the same association;
// only the order of a sum's two sources and the lanes they sit in differ. From such parts no
// infinity and no NaN comes up, so every lane has the bits and flags that kernel, and the
// one-dimensional call, give it. Where a part of a column is larger (or an infinity or a NaN)
// the group of eight goes through small_columns8 as it is, so that where two NaNs meet it keeps
// the one it keeps there.
#include "transform/image/short_columns.h"

#include <immintrin.h>

#include "transform/dft/butterfly.h"
#include "transform/dft/columns.h"
#include "transform/dft/dft.h"
#include "simd/first_operand.h"
#include "simd/rules.h"

namespace zot::xform {

namespace {

// Four complex values (re, im, re, im, ..), one of each of four columns.
using Z = __m256;

// (im, re) of each value.
inline __attribute__((always_inline)) Z swapped(Z z) { return _mm256_permute_ps(z, 0xB1); }
// The even lanes a + b, the odd ones a - b, each rounded once (a times 1 is exact).
inline __attribute__((always_inline)) Z addSub(Z a, Z b, Z one) { return _mm256_fmsubadd_ps(a, one, b); }
// The even lanes a - b, the odd ones a + b.
inline __attribute__((always_inline)) Z subAdd(Z a, Z b) { return _mm256_addsub_ps(a, b); }

// (x, y) in the even and odd lanes.
inline Z pairOf(float x, float y) { return _mm256_setr_ps(x, y, x, y, x, y, x, y); }

// b + rot(d) and b - rot(d), rot(d) = -i d forward (d.im, -d.re), +i d inverse (-d.im, d.re),
// for ds = swapped(d).
template <bool Inv>
inline __attribute__((always_inline)) void plusMinusRot(Z b, Z ds, Z one, Z* plus, Z* minus) {
    if (!Inv) {
        *plus = addSub(b, ds, one);
        *minus = subAdd(b, ds);
    } else {
        *plus = subAdd(b, ds);
        *minus = addSub(b, ds, one);
    }
}

// bf::radix4: a = u0 + u2, b = u0 - u2, c = u1 + u3, d = u1 - u3; y0 = a + c, y2 = a - c,
// y1 = b + rot(d), y3 = b - rot(d).
template <bool Inv>
inline __attribute__((always_inline)) void radix4(Z* y, Z u0, Z u1, Z u2, Z u3, Z one) {
    const Z a = _mm256_add_ps(u0, u2), b = _mm256_sub_ps(u0, u2);
    const Z c = _mm256_add_ps(u1, u3), d = _mm256_sub_ps(u1, u3);
    y[0] = _mm256_add_ps(a, c);
    y[2] = _mm256_sub_ps(a, c);
    plusMinusRot<Inv>(b, swapped(d), one, &y[1], &y[3]);
}

// bf::odd<Inv, 3>: a = u1 + u2, d = u1 - u2, Y_0 = u0 + a, R = c a + u0; forward Y_1 = (R.re +
// s d.im, R.im - s d.re), Y_2 = (R.re - s d.im, R.im + s d.re), each product fused (inverse:
// Y_1 and Y_2 exchanged). sp = (s, -s), sn = (-s, s).
template <bool Inv>
inline __attribute__((always_inline)) void radix3(Z* u, Z c, Z sp, Z sn) {
    const Z a = _mm256_add_ps(u[1], u[2]), d = _mm256_sub_ps(u[1], u[2]);
    const Z r = _mm256_fmadd_ps(c, a, u[0]);
    u[0] = _mm256_add_ps(u[0], a);
    const Z ds = swapped(d);
    const Z plus = _mm256_fmadd_ps(ds, sp, r), minus = _mm256_fmadd_ps(ds, sn, r);
    u[1] = Inv ? minus : plus;
    u[2] = Inv ? plus : minus;
}

// A rounded product by a constant, stated (mul_first): the compiler, which knows the tables'
// constants, would otherwise take a product by a negative constant as the negated product by
// its opposite and fold the negation into the sum after it, which in the directed roundings
// rounds the product the other way.
inline __attribute__((always_inline)) Z product(Z a, Z k) { return mul_first(a, k); }

// z times the root as small_columns8's twiddleOf takes it, the product by -s rounded: forward
// Re = Re z c - Im z (-s), Im = Im z c + Re z (-s); inverse Re = Re z c + Im z (-s), Im = Im z c
// - Re z (-s). k = (-s, -s).
template <bool Inv>
inline __attribute__((always_inline)) Z twiddleOf(Z z, Z cc, Z k) {
    const Z p = product(swapped(z), k);
    return Inv ? _mm256_fmsubadd_ps(z, cc, p) : _mm256_fmaddsub_ps(z, cc, p);
}

// The constants of a length N for one call: radix 3's and radix 5's, and the inner twiddles
// w^j of N = f m (j = r t, r < f, t < m) for twiddleOf, as small_columns8's composite8 takes
// them.
struct Consts {
    Z one, c3, sp3, sn3;
    Z c1, c2, c4, s1, s2, s4;
    Z cc[7], k[7];
};
template <bool Inv, int N>
Consts constsOf() {
    Consts t;
    const dft::bf::Roots& w3 = dft::bf::roots<3>();
    const dft::bf::Roots& w5 = dft::bf::roots<5>();
    t.one = _mm256_set1_ps(1.f);
    t.c3 = _mm256_set1_ps(w3.c[1]);
    t.sp3 = pairOf(w3.s[1], -w3.s[1]);
    t.sn3 = pairOf(-w3.s[1], w3.s[1]);
    t.c1 = _mm256_set1_ps(w5.c[1]);
    t.c2 = _mm256_set1_ps(w5.c[2]);
    t.c4 = _mm256_set1_ps(w5.c[4]);
    t.s1 = _mm256_set1_ps(w5.s[1]);
    t.s2 = _mm256_set1_ps(w5.s[2]);
    t.s4 = _mm256_set1_ps(w5.s[4]);
    if constexpr (N != 5) {
        const dft::bf::Roots& w = dft::bf::roots<N>();
        for (int j = 0; j < 7 && j < N; ++j) {
            t.cc[j] = _mm256_set1_ps(w.c[j]);
            t.k[j] = _mm256_set1_ps(-w.s[j]);
        }
    }
    return t;
}

// bf::odd<Inv, 5>: a_k = u_k + u_(5-k), d_k = u_k - u_(5-k); Y_0 = u_0 + (a_1 + a_2);
// R_1 = c_1 a_1 + (c_2 a_2 + u_0), R_2 = c_2 a_1 + (c_4 a_2 + u_0); S_1 = s_1 d_1 + (s_2 d_2),
// S_2 = s_2 d_1 + (s_4 d_2), the bracketed product rounded; T = -i S; forward Y_m = R_m + T_m,
// Y_(5-m) = R_m - T_m (inverse exchanged). The sums with T on the swapped S: (R.re + S.im,
// R.im - S.re) and (R.re - S.im, R.im + S.re).
template <bool Inv>
inline __attribute__((always_inline)) void radix5(Z* u, const Consts& k) {
    const Z a1 = _mm256_add_ps(u[1], u[4]), d1 = _mm256_sub_ps(u[1], u[4]);
    const Z a2 = _mm256_add_ps(u[2], u[3]), d2 = _mm256_sub_ps(u[2], u[3]);
    const Z u0 = u[0];
    u[0] = _mm256_add_ps(u0, _mm256_add_ps(a1, a2));
    const Z r1 = _mm256_fmadd_ps(k.c1, a1, _mm256_fmadd_ps(k.c2, a2, u0));
    const Z r2 = _mm256_fmadd_ps(k.c2, a1, _mm256_fmadd_ps(k.c4, a2, u0));
    const Z s1 = swapped(_mm256_fmadd_ps(k.s1, d1, product(d2, k.s2)));
    const Z s2 = swapped(_mm256_fmadd_ps(k.s2, d1, product(d2, k.s4)));
    const Z p1 = addSub(r1, s1, k.one), m1 = subAdd(r1, s1);
    const Z p2 = addSub(r2, s2, k.one), m2 = subAdd(r2, s2);
    u[1] = Inv ? m1 : p1;
    u[4] = Inv ? p1 : m1;
    u[2] = Inv ? m2 : p2;
    u[3] = Inv ? p2 : m2;
}

// The column of P values in place: bf::radix2 (u0 + u1, u0 - u1), radix 3, bf::radix4, radix 5.
template <bool Inv, int P>
inline __attribute__((always_inline)) void column(Z* v, const Consts& k) {
    if constexpr (P == 2) {
        const Z a = v[0], b = v[1];
        v[0] = _mm256_add_ps(a, b);
        v[1] = _mm256_sub_ps(a, b);
    } else if constexpr (P == 3) {
        radix3<Inv>(v, k.c3, k.sp3, k.sn3);
    } else if constexpr (P == 4) {
        radix4<Inv>(v, v[0], v[1], v[2], v[3], k.one);
    } else {
        radix5<Inv>(v, k);
    }
}

// N = F M as small_columns8's composite8: the columns of length M of rows r + F j for r < F,
// then for each t < M the radix-F column of rows[r M + t] times w^(r t) (none for t = 0) into
// outputs r M + t.
template <bool Inv, int F, int M>
inline __attribute__((always_inline)) void composite(Z* u, const Consts& k) {
    Z rows[F * M];
    for (int r = 0; r < F; ++r) {
        Z v[M];
        for (int j = 0; j < M; ++j) v[j] = u[r + F * j];
        column<Inv, M>(v, k);
        for (int j = 0; j < M; ++j) rows[r * M + j] = v[j];
    }
    for (int t = 0; t < M; ++t) {
        Z v[F];
        v[0] = rows[t];
        for (int r = 1; r < F; ++r) {
            const Z z = rows[r * M + t];
            const int j = r * t;
            v[r] = !t ? z : twiddleOf<Inv>(z, k.cc[j], k.k[j]);
        }
        column<Inv, F>(v, k);
        for (int r = 0; r < F; ++r) u[r * M + t] = v[r];
    }
}

// The transform of length N: radix 5, or 9, 10 and 12 as 3 x 3, 5 x 2 and 3 x 4.
template <bool Inv, int N>
inline __attribute__((always_inline)) void transform(Z* u, const Consts& k) {
    if constexpr (N == 5) radix5<Inv>(u, k);
    else if constexpr (N == 10) composite<Inv, 5, 2>(u, k);
    else composite<Inv, 3, N / 3>(u, k);
}

// Whether the parts of the group of eight columns at b (N rows) are all below 2^32 in
// magnitude, none of them an infinity or a NaN.
template <int N>
inline __attribute__((always_inline)) bool groupBelow32(const char* b, s64 step) {
    const __m256i abs = _mm256_set1_epi32(0x7fffffff);
    __m256i m0 = _mm256_setzero_si256(), m1 = m0;
    for (int y = 0; y < N; ++y) {
        const auto* p = reinterpret_cast<const __m256i*>(b + step * y);
        m0 = _mm256_max_epu32(m0, _mm256_and_si256(_mm256_loadu_si256(p), abs));
        m1 = _mm256_max_epu32(m1, _mm256_and_si256(_mm256_loadu_si256(p + 1), abs));
    }
    const __m256i big = _mm256_cmpgt_epi32(_mm256_max_epu32(m0, m1), _mm256_set1_epi32(0x4f7fffff));
    return _mm256_testz_si256(big, big);
}

// The columns of length N in groups of eight, each group's halves of four columns in turn.
template <bool Inv, int N>
s64 run(const u8* block, s64 count, char* b, s64 step) {
    const dft::DftSpec1D* s = dft::spec_of(block);
    const bool norm = Inv ? s->invNormalize : s->fwdNormalize;
    const Z scale = _mm256_set1_ps(s->scale);
    const Consts k = constsOf<Inv, N>();
    s64 c = 0;
    for (; c + 8 <= count; c += 8) {
        char* g = b + 8 * c;
        if (!groupBelow32<N>(g, step)) {
            dft::small_columns8<Inv>(block, 8, g, step);
            continue;
        }
        for (int h = 0; h < 2; ++h) {
            Z u[N];
            for (int y = 0; y < N; ++y) u[y] = _mm256_loadu_ps(reinterpret_cast<const float*>(g + step * y + 32 * h));
            transform<Inv, N>(u, k);
            for (int y = 0; y < N; ++y) {
                const Z v = norm ? _mm256_mul_ps(u[y], scale) : u[y];
                _mm256_storeu_ps(reinterpret_cast<float*>(g + step * y + 32 * h), v);
            }
        }
    }
    return c;
}

}  // namespace

template <bool Inv>
s64 short_columns(const u8* block, s64 count, void* base, s64 step) {
    char* b = static_cast<char*>(base);
    switch (dft::spec_of(block)->length) {
    case 5: return run<Inv, 5>(block, count, b, step);
    case 9: return run<Inv, 9>(block, count, b, step);
    case 10: return run<Inv, 10>(block, count, b, step);
    case 12: return run<Inv, 12>(block, count, b, step);
    default: return dft::small_columns8<Inv>(block, count, base, step);
    }
}
template s64 short_columns<false>(const u8*, s64, void*, s64);
template s64 short_columns<true>(const u8*, s64, void*, s64);

}  // namespace zot::xform
