// The portable build's direct method (see dir_c, dir_r_fwd and dir_r_inv in methods.cpp, whose
// walk and sums it keeps): eight outputs m at a time, one per lane, each lane's (cos, -sin) pair
// gathered from the table as one 64-bit element, two gathers of four pairs a term in place of
// two of eight floats.
#include "transform/dft/methods.h"

#ifdef ZOT_EMULATED_AVX512

#include <immintrin.h>

#include "simd/first_operand.h"
#include "transform/dft/butterfly.h"
#include "transform/dft/lanes_out.h"

namespace zot::dft {

namespace {

using V = __m256;
using CVt = bf::CV8;

// `term(cos, -sin, k, acc)` for k = 1 .. h over the lanes m = m0 + l (clamped to h), acc 0 for
// odd k and 1 for even k, and `last(cos, -sin, k)` for an odd last term.
template <class Term, class Last>
inline void walk_pairs(const float* table, int n, int m0, Term term, Last last) {
    const int h = (n - 1) / 2;
    // (j holds the indices of lanes 0, 1, 4, 5 in its low half and of 2, 3, 6, 7 in its high
    // half: the even floats of the two gathered halves are then the cosines in lane order, the
    // odd ones the sines)
    const __m256i m = _mm256_min_epi32(_mm256_add_epi32(_mm256_set1_epi32(m0), _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)),
                                       _mm256_set1_epi32(h));
    const __m256i below = _mm256_set1_epi32(n - 1), vn = _mm256_set1_epi32(n);
    __m256i j = m;
    auto next = [&] {
        j = _mm256_add_epi32(j, m);
        j = _mm256_sub_epi32(j, _mm256_and_si256(_mm256_cmpgt_epi32(j, below), vn));
    };
    const double* pairs = reinterpret_cast<const double*>(table);
    const __m256d zero = _mm256_setzero_pd(), all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    auto gather = [&](__m128i at) { return _mm256_castpd_ps(_mm256_mask_i32gather_pd(zero, pairs, at, all, 8)); };
    auto step = [&](auto use) {
        const __m256 lo = gather(_mm256_castsi256_si128(j)), hi = gather(_mm256_extracti128_si256(j, 1));
        use(_mm256_shuffle_ps(lo, hi, 0x88), _mm256_shuffle_ps(lo, hi, 0xDD));
    };
    int k = 1;
    for (; k + 1 <= h; k += 2) {
        step([&](V cw, V sw) { term(cw, sw, k, 0); });
        next();
        step([&](V cw, V sw) { term(cw, sw, k + 1, 1); });
        next();
    }
    if (k == h) step([&](V cw, V sw) { last(cw, sw, k); });
}

// Of a term w v + acc (w a table entry, never NaN): the accumulator's NaN first, or the value's.
inline V acc_first(V w, float v, V acc) { return fmadd132_first(w, acc, _mm256_set1_ps(v)); }
inline V value_first(V w, float v, V acc) { return fmadd132_first(_mm256_set1_ps(v), acc, w); }

}  // namespace

// Every addition and fused multiply-add names its first source (the compiler may otherwise put
// either operand first), so that where two NaNs meet the NaN that comes out is the one the
// AVX-512 build's dir_c gives: a_k as bf::pair_from_k orders it; in the terms of odd k the
// accumulator's NaN first but the value's in S.im, in every term of even k the accumulator's, in
// the last term the value's; C.re and S.re sum the even k's accumulator first, C.im and S.im the
// odd k's; U_m = C + i S from C.
template <bool Inv>
void dir_c_pairs(const C32* src, C32* dst, int n, const float* table, std::uint8_t* work) {
    const int h = (n - 1) / 2;
    C32* a = reinterpret_cast<C32*>(work);
    C32* d = a + h;
    const C32 x0 = src[0];
    C32 u0 = x0;
    for (int k = 1; k <= h; ++k) {
        const C32 x = src[k], y = src[n - k];
        a[k - 1] = bf::pair_from_k(h, k) ? C32{add_first(x.re, y.re), add_first(x.im, y.im)}
                                         : C32{add_first(y.re, x.re), add_first(y.im, x.im)};
        d[k - 1] = bf::sub(x, y);
    }
    u0 = bf::running_sum(u0, a, h);
    // the sums of the two accumulators
    auto both_c = [](const CVt* c) { return CVt{add_first(c[1].re, c[0].re), add_first(c[0].im, c[1].im)}; };
    auto both_s = [](const CVt* s) { return CVt{add_first(s[1].re, s[0].re), add_first(s[0].im, s[1].im)}; };
    for (int m0 = 1; m0 <= h; m0 += 8) {
        const V z = _mm256_setzero_ps();
        CVt c[2] = {{_mm256_set1_ps(x0.re), _mm256_set1_ps(x0.im)}, {z, z}}, s[2] = {{z, z}, {z, z}};
        CVt cs = c[0], ss = s[0];
        walk_pairs(table, n, m0,
                   [&](V cw, V sw, int k, int q) {
                       const C32 ak = a[k - 1], dk = d[k - 1];
                       c[q] = {acc_first(cw, ak.re, c[q].re), acc_first(cw, ak.im, c[q].im)};
                       s[q] = {acc_first(sw, dk.re, s[q].re),
                               q ? acc_first(sw, dk.im, s[q].im) : value_first(sw, dk.im, s[q].im)};
                   },
                   [&](V cw, V sw, int k) {
                       cs = c[0], ss = s[0];
                       if (h >= 2) cs = both_c(c), ss = both_s(s);
                       const C32 ak = a[k - 1], dk = d[k - 1];
                       cs = {value_first(cw, ak.re, cs.re), value_first(cw, ak.im, cs.im)};
                       ss = {value_first(sw, dk.re, ss.re), value_first(sw, dk.im, ss.im)};
                   });
        if (h % 2 == 0) cs = both_c(c), ss = both_s(s);
        // U_m = C + i S, U_(n-m) = C - i S forward
        const CVt is{bf::vneg(ss.im), ss.re};
        const CVt plus{add_first(cs.re, is.re), add_first(cs.im, is.im)}, minus = bf::sub(cs, is);
        const CVt lo = Inv ? minus : plus, hi = Inv ? plus : minus;
        lanes_out(m0, h, lo.re, [&](int m, float v) { dst[m].re = v; });
        lanes_out(m0, h, lo.im, [&](int m, float v) { dst[m].im = v; });
        lanes_out(m0, h, hi.re, [&](int m, float v) { dst[n - m].re = v; });
        lanes_out(m0, h, hi.im, [&](int m, float v) { dst[n - m].im = v; });
    }
    dst[0] = u0;
}
template void dir_c_pairs<false>(const C32*, C32*, int, const float*, std::uint8_t*);
template void dir_c_pairs<true>(const C32*, C32*, int, const float*, std::uint8_t*);

namespace {
// C = start + sum over k = 1 .. h of c(km) a_k and S = sum s(km) d_k for real a, d, as dir_sums
// in methods.cpp forms them (odd k from `start`, even k from zero, an odd last term fused last;
// the accumulators' NaN first in every term, the even k's sums first in their total, as the
// AVX-512 build's compiled dir_sums takes them).
void sums_pairs(const float* table, int n, int m0, const float* a, const float* d, float start, V* C, V* S) {
    const int h = (n - 1) / 2;
    const V z = _mm256_setzero_ps();
    V c[2] = {_mm256_set1_ps(start), z}, s[2] = {z, z};
    V cs = c[0], ss = s[0];
    walk_pairs(table, n, m0,
               [&](V cw, V sw, int k, int q) {
                   c[q] = acc_first(cw, a[k - 1], c[q]);
                   s[q] = acc_first(sw, d[k - 1], s[q]);
               },
               [&](V cw, V sw, int k) {
                   cs = c[0], ss = s[0];
                   if (h >= 2) cs = add_first(c[1], c[0]), ss = add_first(s[1], s[0]);
                   cs = acc_first(cw, a[k - 1], cs);
                   ss = acc_first(sw, d[k - 1], ss);
               });
    if (h % 2 == 0) cs = add_first(c[1], c[0]), ss = add_first(s[1], s[0]);
    *C = cs;
    *S = ss;
}
}  // namespace

// Whether a_j = x_j + x_(n-j) takes x_(n-j) first (else x_j) in the AVX-512 build's dir_r_fwd,
// whose loop over the pairs the compiler takes sixteen pairs a step when n > 32, then eight when
// as many are left, both from x_(n-j), and the others one at a time from x_j.
inline bool real_pair_from_end(int n, int j) {
    if (n <= 32) return false;
    const int h = (n - 1) / 2, sixteens = h / 16 * 16, eights = h - sixteens >= 8 ? 8 : 0;
    return j <= sixteens + eights;
}

void dir_r_fwd_pairs(const float* src, float* dst, int n, const float* table, std::uint8_t* work) {
    const int h = (n - 1) / 2;
    float* a = reinterpret_cast<float*>(work);
    float* d = a + h;
    const float x0 = src[0];
    for (int j = 1; j <= h; ++j) {
        const float x = src[j], y = src[n - j];
        a[j - 1] = real_pair_from_end(n, j) ? add_first(y, x) : add_first(x, y);
        d[j - 1] = x - y;
    }
    float f0 = x0;
    for (int j = 0; j < h; ++j) f0 += a[j];
    dst[0] = f0;
    for (int m0 = 1; m0 <= h; m0 += 8) {
        V C, S;
        sums_pairs(table, n, m0, a, d, x0, &C, &S);
        lanes_out(m0, h, C, [&](int k, float v) { dst[2 * k - 1] = v; });
        lanes_out(m0, h, S, [&](int k, float v) { dst[2 * k] = v; });
    }
}

void dir_r_inv_pairs(const float* src, float* dst, int n, const float* table, std::uint8_t* work) {
    const int h = (n - 1) / 2;
    float* u = reinterpret_cast<float*>(work);
    float* v = u + h;
    const float f0 = src[0];
    for (int k = 1; k <= h; ++k) u[k - 1] = 2.f * src[2 * k - 1], v[k - 1] = 2.f * src[2 * k];
    float x0 = f0;
    for (int k = 0; k < h; ++k) x0 += u[k];
    dst[0] = x0;
    for (int m0 = 1; m0 <= h; m0 += 8) {
        V A, B;
        sums_pairs(table, n, m0, u, v, f0, &A, &B);
        lanes_out(m0, h, add_first(B, A), [&](int m, float x) { dst[m] = x; });
        lanes_out(m0, h, _mm256_sub_ps(A, B), [&](int m, float x) { dst[n - m] = x; });
    }
}

}  // namespace zot::dft

#endif
