// The AVX-512 build's complex plans whose stages above the sub-problems run one per lane are all
// of radix 3, 4 or 5, two neighbouring ones of radix 3 or of radix 4 (1080, 1920 and others; see
// pf_c_pairs in methods.h): the sub-problems by pf_c's own pass, then the stages with every sum
// and fused form stated as pf_c's stage loop compiles them (read from its object code), each
// such pair of stages in one pass over the rows, where the loop wrote the inner stage's rows and
// read them back, shuffled apart again, for the outer one.
#include "transform/dft/methods.h"

#ifndef ZOT_EMULATED_AVX512

#include <algorithm>

#include "simd/lanes.h"
#include "transform/dft/butterfly.h"
#include "transform/fft/transpose.h"

namespace zot::dft {

namespace {
#include "transform/dft/sublanes.inc"

// The AVX-512 build's twiddle product and radix-4 column on sixteen lanes with every source
// stated as the stage loop's compiled forms have them: Re = u.re w.re + (-+ w.im u.im), the
// bracket first; Im = u.im w.re + (+- w.im u.re), u.im first; the radix-4 sums from their first
// operand as written.
template <bool Inv>
inline __attribute__((always_inline)) CV twiddle_pinned(CV u, CV w) {
    const __m512 pr = mul_first(w.im, u.im), pi = mul_first(w.im, u.re);
    return {fmadd231_first(Inv ? pr : bf::vneg(pr), u.re, w.re), fmadd132_first(u.im, Inv ? bf::vneg(pi) : pi, w.re)};
}
template <bool Inv>
inline __attribute__((always_inline)) void radix4_pinned(CV* y, CV u0, CV u1, CV u2, CV u3) {
    auto plus = [](CV a, CV b) __attribute__((always_inline)) { return CV{add_first(a.re, b.re), add_first(a.im, b.im)}; };
    const CV a = plus(u0, u2), b = sub(u0, u2), c = plus(u1, u3), d = sub(u1, u3);
    const CV r = bf::rot<Inv>(d);
    y[0] = plus(a, c);
    y[2] = sub(a, c);
    y[1] = plus(b, r);
    y[3] = sub(b, r);
}

// The radix-3 column with every source stated as the stage loop's compiled form has it (fused
// forms' sources in instruction order): a = u_1 + u_2, Y_0 = u_0 + a, R = fmadd132(a, u_0, c);
// R + i s d with the constant first: (fmadd132(s, R.re, d.im), fmadd132(-s, R.im, d.re)),
// R - i s d with d first: (fmadd132(d.im, R.re, -s), fmadd132(d.re, R.im, s)).
template <bool Inv>
inline __attribute__((always_inline)) void radix3_pinned(CV* u) {
    const bf::Roots& w = bf::roots<3>();
    const __m512 c = _mm512_set1_ps(w.c[1]), s = _mm512_set1_ps(w.s[1]), ns = _mm512_set1_ps(-w.s[1]);
    const CV a{add_first(u[1].re, u[2].re), add_first(u[1].im, u[2].im)}, d = sub(u[1], u[2]);
    const CV r{fmadd132_first(a.re, u[0].re, c), fmadd132_first(a.im, u[0].im, c)};
    u[0] = CV{add_first(u[0].re, a.re), add_first(u[0].im, a.im)};
    const CV plus{fmadd132_first(s, r.re, d.im), fmadd132_first(ns, r.im, d.re)};
    const CV minus{fmadd132_first(d.im, r.re, ns), fmadd132_first(d.re, r.im, s)};
    u[1] = Inv ? minus : plus;
    u[2] = Inv ? plus : minus;
}

// The radix-5 column with every source stated as the stage loop's compiled form has it (fused
// forms' sources in instruction order): a_1 = u_1 + u_4, a_2 = u_2 + u_3, Y_0 = (a_1 + a_2) + u_0;
// R_1 = fmadd231(fmadd132(c_2, u_0, a_2), c_1, a_1), R_2 = fmadd132(a_1, fmadd132(a_2, u_0, c_1),
// c_2); S_1 = fmadd231(d_2 s_2, s_1, d_1), S_2 = fmadd132(d_1, d_2 s_4, s_2); the outputs
// R_m +- T_m with R_m first.
template <bool Inv>
inline __attribute__((always_inline)) void radix5_pinned(CV* u) {
    const bf::Roots& w = bf::roots<5>();
    const __m512 c1 = _mm512_set1_ps(w.c[1]), c2 = _mm512_set1_ps(w.c[2]);
    const __m512 s1 = _mm512_set1_ps(w.s[1]), s2 = _mm512_set1_ps(w.s[2]), s4 = _mm512_set1_ps(w.s[4]);
    CV y[5], r[3], sn[3];
    auto part = [&](__m512 CV::*q) __attribute__((always_inline)) {
        const __m512 u0 = u[0].*q;
        const __m512 a1 = add_first(u[1].*q, u[4].*q), a2 = add_first(u[2].*q, u[3].*q);
        const __m512 d1 = bf::vsub(u[1].*q, u[4].*q), d2 = bf::vsub(u[2].*q, u[3].*q);
        y[0].*q = add_first(add_first(a1, a2), u0);
        r[1].*q = fmadd231_first(fmadd132_first(c2, u0, a2), c1, a1);
        r[2].*q = fmadd132_first(a1, fmadd132_first(a2, u0, c1), c2);
        sn[1].*q = fmadd231_first(mul_first(d2, s2), s1, d1);
        sn[2].*q = fmadd132_first(d1, mul_first(d2, s4), s2);
    };
    part(&CV::re);
    part(&CV::im);
    auto plus = [](CV a, CV b) __attribute__((always_inline)) { return CV{add_first(a.re, b.re), add_first(a.im, b.im)}; };
    for (int m = 1; m <= 2; ++m) {
        const CV t{sn[m].im, bf::vneg(sn[m].re)};   // -i S
        y[m] = Inv ? sub(r[m], t) : plus(r[m], t);
        y[5 - m] = Inv ? plus(r[m], t) : sub(r[m], t);
    }
    for (int k = 0; k < 5; ++k) u[k] = y[k];
}

template <bool Inv, int F>
inline __attribute__((always_inline)) void column_pinned(CV* v) {
    if constexpr (F == 3) radix3_pinned<Inv>(v);
    else if constexpr (F == 4) radix4_pinned<Inv>(v, v[0], v[1], v[2], v[3]);
    else radix5_pinned<Inv>(v);
}

// step(in, o, t, lanes) for the blocks of sixteen columns t of rows of m values, in each of the
// groups of len values of tmp and out.
template <class Step>
inline __attribute__((always_inline)) void each_block(std::int64_t groups, std::int64_t len, std::int64_t m,
                                                      const C32* tmp, C32* out, Step step) {
    for (std::int64_t g = 0; g < groups; ++g)
        for (std::int64_t t = 0; t < m; t += 16) step(tmp + g * len, out + g * len, t, Lanes16(m - t));
}

// One stage of radix 3, 4 or 5 on rows of at least 16 values, the stage loop's steps with the
// stated sources.
template <bool Inv, int F>
void stage_pinned(const PrimeFactStage& st, const C32* tmp, C32* out) {
    const std::int64_t m = st.subLength;
    const C32* const tw = st.twiddles;
    each_block(st.stride, F * m, m, tmp, out, [&](const C32* in, C32* o, std::int64_t t, const Lanes16& lanes) {
        CV v[F];
        v[0] = load16_any(in + t, lanes);
        for (int r = 1; r < F; ++r)
            v[r] = twiddle_pinned<Inv>(load16_any(in + r * m + t, lanes), load16_any(tw + r * m + t, lanes));
        column_pinned<Inv, F>(v);
        for (int r = 0; r < F; ++r) store16_any(o + r * m + t, v[r], lanes);
    });
}

// Two stages of radix F (3 or 4) in one pass: the inner one on rows of m values (at least 16),
// the outer one on rows of F m. Sixteen columns t of the F inner groups of an outer group at a
// time: their F x F rows in registers, the inner columns (the inner twiddles read once for the F
// groups), then the outer columns k m + t of the inner outputs k, every lane in the steps of the
// stage loop; each step reads and writes the same rows (in place where out is tmp).
template <bool Inv, int F>
void stage_pair(const PrimeFactStage& inner, const PrimeFactStage& outer, const C32* tmp, C32* out) {
    const std::int64_t m = inner.subLength, m1 = F * m;
    const C32* const w2 = inner.twiddles;
    const C32* const w1 = outer.twiddles;
    each_block(outer.stride, F * m1, m, tmp, out, [&](const C32* in, C32* o, std::int64_t t, const Lanes16& lanes) {
        CV y[F][F];   // inner group r, output k: outer row r, column k m + t
        CV tw[F - 1];
        for (int j = 1; j < F; ++j) tw[j - 1] = load16_any(w2 + j * m + t, lanes);
        for (int r = 0; r < F; ++r) {
            const C32* row = in + r * m1 + t;
            y[r][0] = load16_any(row, lanes);
            for (int j = 1; j < F; ++j) y[r][j] = twiddle_pinned<Inv>(load16_any(row + j * m, lanes), tw[j - 1]);
            column_pinned<Inv, F>(y[r]);
        }
        for (int k = 0; k < F; ++k) {
            CV v[F];
            v[0] = y[0][k];
            for (int r = 1; r < F; ++r) v[r] = twiddle_pinned<Inv>(y[r][k], load16_any(w1 + r * m1 + k * m + t, lanes));
            column_pinned<Inv, F>(v);
            for (int j = 0; j < F; ++j) store16_any(o + j * m1 + k * m + t, v[j], lanes);
        }
    });
}

}  // namespace

template <bool Inv>
bool pf_c_pairs(const DftSpec1D* s, const C32* src, C32* dst, std::uint8_t* work) {
    // (pf_c's choice: the first stage b with rows shorter than 16 values runs its sub-problems one
    // per lane when there are at least 4 of them of at most 256 values; the stages above it, all
    // on rows of at least 16 values, take the stage loop)
    const int S = s->lastStage;
    int b = 0;
    while (b <= S && s->stages[b].subLength >= 16) ++b;
    if (b == 0 || b > S || s->stages[b].stride < 4 || std::int64_t(s->stages[b].factor) * s->stages[b].subLength > 256)
        return false;
    bool pair = false;
    for (int i = 0; i < b; ++i) {
        const std::uint32_t f = s->stages[i].factor;
        if (f != 3 && f != 4 && f != 5) return false;
        pair = pair || (i >= 1 && f != 5 && s->stages[i - 1].factor == f);
    }
    if (!pair) return false;
    C32* tmp = (src != dst) ? dst : reinterpret_cast<C32*>(work);
    alignas(64) CV buf[256];
    kSubLanes[Inv](s, src, tmp, b, buf);
    // (from the innermost stage out, each radix-3 or radix-4 stage with the next one when that one
    // has its radix)
    for (int i = b - 1; i >= 0; --i) {
        const PrimeFactStage& st = s->stages[i];
        const std::uint32_t f = st.factor;
        if (f != 5 && i >= 1 && s->stages[i - 1].factor == f) {
            --i;
            if (f == 3) stage_pair<Inv, 3>(st, s->stages[i], tmp, i == 0 ? dst : tmp);
            else stage_pair<Inv, 4>(st, s->stages[i], tmp, i == 0 ? dst : tmp);
        } else if (f == 3) {
            stage_pinned<Inv, 3>(st, tmp, i == 0 ? dst : tmp);
        } else if (f == 4) {
            stage_pinned<Inv, 4>(st, tmp, i == 0 ? dst : tmp);
        } else {
            stage_pinned<Inv, 5>(st, tmp, i == 0 ? dst : tmp);
        }
    }
    return true;
}
template bool pf_c_pairs<false>(const DftSpec1D*, const C32*, C32*, std::uint8_t*);
template bool pf_c_pairs<true>(const DftSpec1D*, const C32*, C32*, std::uint8_t*);

}  // namespace zot::dft

#endif
