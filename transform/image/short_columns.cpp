// The portable build's short complex columns of the 2-D DFT (see short_columns in
// short_columns.h): columns of 5 and 12 values four at a time, a row's four values in one
// register as they lie in the row (real and imaginary parts side by side), so that a column's
// values stay in registers through its transform. small_columns8 holds eight columns in two
// registers a value, which for 12 values is more than the registers hold: its kernel kept most
// of them on the stack.
//
// The operations are those small_columns8 takes for these lengths on columns whose parts are
// all below 2^32 (the odd-radix scheme of radix 5; 12 as 3 x 4, the radix-4 columns, the inner
// twiddles as that kernel's rootTimes, the radix-3 columns), each on the same values, with the
// same constants and in the same association; only the order of a sum's two sources and the
// lanes they sit in differ. From such parts no infinity and no NaN comes up, so every lane has
// the bits and flags that kernel, and the one-dimensional call, give it. Where a part of a
// column is larger (or an infinity or a NaN) the group of eight goes through small_columns8
// as it is, so that where two NaNs meet it keeps the one it keeps there.
#include "transform/image/short_columns.h"

#ifdef ZOT_EMULATED_AVX512

#include <immintrin.h>

#include "transform/dft/butterfly.h"
#include "transform/dft/columns.h"
#include "transform/dft/dft.h"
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

// z times the root (c, -s) as small_columns8's rootTimes takes it: forward Re = Re z c + Im z s,
// Im = Im z c + Re z (-s), each product rounded and then fused with c (inverse: the sines'
// signs exchanged). k = (s, -s) forward, (-s, s) inverse; cc = (c, c).
inline __attribute__((always_inline)) Z rootTimes(Z z, Z cc, Z k) {
    return _mm256_fmadd_ps(z, cc, _mm256_mul_ps(swapped(z), k));
}

// The constants of a length for one call.
struct Twelve {
    Z one, c3, sp3, sn3;
    Z cc[7], k[7];   // the inner twiddles w^j, j = r t for r = 1, 2 and t = 1 .. 3
};
template <bool Inv>
Twelve twelve() {
    Twelve t;
    const dft::bf::Roots& w3 = dft::bf::roots<3>();
    const dft::bf::Roots& w = dft::bf::roots<12>();
    t.one = _mm256_set1_ps(1.f);
    t.c3 = _mm256_set1_ps(w3.c[1]);
    t.sp3 = pairOf(w3.s[1], -w3.s[1]);
    t.sn3 = pairOf(-w3.s[1], w3.s[1]);
    for (int j = 0; j < 7; ++j) {
        t.cc[j] = _mm256_set1_ps(w.c[j]);
        t.k[j] = Inv ? pairOf(-w.s[j], w.s[j]) : pairOf(w.s[j], -w.s[j]);
    }
    return t;
}

// 12 as 3 x 4 (small_columns8's composite8): the radix-4 columns of rows r + 3 j for r = 0 .. 2,
// then for each t the radix-3 column of (rows[t], w^t rows[4 + t], w^2t rows[8 + t]) into
// outputs t, 4 + t and 8 + t.
template <bool Inv>
inline __attribute__((always_inline)) void transform12(Z* u, const Twelve& k) {
    Z rows[12];
    for (int r = 0; r < 3; ++r) radix4<Inv>(rows + 4 * r, u[r], u[r + 3], u[r + 6], u[r + 9], k.one);
    for (int t = 0; t < 4; ++t) {
        Z v[3] = {rows[t], rows[4 + t], rows[8 + t]};
        if (t) {
            v[1] = rootTimes(v[1], k.cc[t], k.k[t]);
            v[2] = rootTimes(v[2], k.cc[2 * t], k.k[2 * t]);
        }
        radix3<Inv>(v, k.c3, k.sp3, k.sn3);
        u[t] = v[0];
        u[4 + t] = v[1];
        u[8 + t] = v[2];
    }
}

// The constants of radix 5.
struct Five {
    Z one, c1, c2, c4, s1, s2, s4;
};
inline Five five() {
    const dft::bf::Roots& w = dft::bf::roots<5>();
    return {_mm256_set1_ps(1.f), _mm256_set1_ps(w.c[1]), _mm256_set1_ps(w.c[2]), _mm256_set1_ps(w.c[4]),
            _mm256_set1_ps(w.s[1]), _mm256_set1_ps(w.s[2]), _mm256_set1_ps(w.s[4])};
}

// bf::odd<Inv, 5>: a_k = u_k + u_(5-k), d_k = u_k - u_(5-k); Y_0 = u_0 + (a_1 + a_2);
// R_1 = c_1 a_1 + (c_2 a_2 + u_0), R_2 = c_2 a_1 + (c_4 a_2 + u_0); S_1 = s_1 d_1 + (s_2 d_2),
// S_2 = s_2 d_1 + (s_4 d_2), the bracketed product rounded; T = -i S; forward Y_m = R_m + T_m,
// Y_(5-m) = R_m - T_m (inverse exchanged). The sums with T on the swapped S: (R.re + S.im,
// R.im - S.re) and (R.re - S.im, R.im + S.re).
template <bool Inv>
inline __attribute__((always_inline)) void transform5(Z* u, const Five& k) {
    const Z a1 = _mm256_add_ps(u[1], u[4]), d1 = _mm256_sub_ps(u[1], u[4]);
    const Z a2 = _mm256_add_ps(u[2], u[3]), d2 = _mm256_sub_ps(u[2], u[3]);
    const Z u0 = u[0];
    u[0] = _mm256_add_ps(u0, _mm256_add_ps(a1, a2));
    const Z r1 = _mm256_fmadd_ps(k.c1, a1, _mm256_fmadd_ps(k.c2, a2, u0));
    const Z r2 = _mm256_fmadd_ps(k.c2, a1, _mm256_fmadd_ps(k.c4, a2, u0));
    const Z s1 = swapped(_mm256_fmadd_ps(k.s1, d1, _mm256_mul_ps(k.s2, d2)));
    const Z s2 = swapped(_mm256_fmadd_ps(k.s2, d1, _mm256_mul_ps(k.s4, d2)));
    const Z p1 = addSub(r1, s1, k.one), m1 = subAdd(r1, s1);
    const Z p2 = addSub(r2, s2, k.one), m2 = subAdd(r2, s2);
    u[1] = Inv ? m1 : p1;
    u[4] = Inv ? p1 : m1;
    u[2] = Inv ? m2 : p2;
    u[3] = Inv ? p2 : m2;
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
template <bool Inv, int N, class K, class F>
s64 run(const u8* block, s64 count, char* b, s64 step, const K& k, F transform) {
    const dft::DftSpec1D* s = dft::spec_of(block);
    const bool norm = Inv ? s->invNormalize : s->fwdNormalize;
    const Z scale = _mm256_set1_ps(s->scale);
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
            transform(u, k);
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
    case 5:
        return run<Inv, 5>(block, count, b, step, five(), [](Z* u, const Five& k) { transform5<Inv>(u, k); });
    case 12:
        return run<Inv, 12>(block, count, b, step, twelve<Inv>(), [](Z* u, const Twelve& k) { transform12<Inv>(u, k); });
    default:
        return dft::small_columns8<Inv>(block, count, base, step);
    }
}
template s64 short_columns<false>(const u8*, s64, void*, s64);
template s64 short_columns<true>(const u8*, s64, void*, s64);

}  // namespace zot::xform

#endif
