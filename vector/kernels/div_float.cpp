// Floating and complex division.
//   c / x (floats): the reciprocal estimate refined as q + (e q + q) e with r the estimate,
//     e = 1 - x r and q = c r; a zero x gives +infinity, -infinity or the default NaN by the sign
//     of c (NaN for a zero or NaN c).
//   y / x (float complex): (a c + d b, a d - b c) times the once-refined estimate of
//     1 / (a a + b b); a zero a a + b b gives the default NaN in both parts.
//   y / x (double complex): the same numerators times 1 / (a a + b b) by a true division.
// No fused multiply-adds: every product and sum is rounded on its own.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"

namespace zot::kern {

namespace {

int div_c_rev_32f(const f32* src, const f32* pc, f32* dst, int len) {
    if (len < 1) return 0;
    const f32 c = *pc;
    const __m512 vc = _mm512_set1_ps(c), one = _mm512_set1_ps(1.0f);
    const __m512 at_zero = c > 0.0f   ? _mm512_set1_ps(__builtin_inff())
                           : c < 0.0f ? _mm512_set1_ps(-__builtin_inff())
                                      : f32_of_bits(kQNaN32);
    __mmask16 zero = 0;
    walk::for_lanes<16>(len, [&](s64 i, __mmask16 m) {
        __m512 x = _mm512_maskz_loadu_ps(m, src + i);
        const __mmask16 z = _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_EQ_OQ);
        zero |= z & m;
        x = _mm512_mask_mov_ps(x, z, one);  // keeps the zero lanes free of exceptions
        const __m512 r = _mm512_rcp14_ps(x);
        const __m512 e = _mm512_sub_ps(one, _mm512_mul_ps(x, r));
        const __m512 q = _mm512_mul_ps(vc, r);
        __m512 res = _mm512_add_ps(q, _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(e, q), q), e));
        res = _mm512_mask_mov_ps(res, z, at_zero);
        _mm512_mask_storeu_ps(dst + i, m, res);
    });
    return zero != 0;
}

int div_32fc(const Complex32fc* px, const Complex32fc* py, Complex32fc* pd, int len) {
    if (len < 1) return 0;
    const f32* xs = &px->re;
    const f32* ys = &py->re;
    f32* ds = &pd->re;
    const __m512 two = _mm512_set1_ps(2.0f), nan = f32_of_bits(kQNaN32);
    __mmask16 zero = 0;
    walk::for_lanes<16>(s64(len) * 2, [&](s64 i, __mmask16 m) {
        const __m512 x = _mm512_maskz_loadu_ps(m, xs + i);  // a, b
        const __m512 y = _mm512_maskz_loadu_ps(m, ys + i);  // c, d
        const __m512 sq = _mm512_mul_ps(x, x);
        __m512 mag = _mm512_add_ps(sq, _mm512_permute_ps(sq, 0xB1));  // a a + b b in both lanes
        const __m512 p1 = _mm512_mul_ps(x, y);                        // a c, b d
        const __m512 p2 = _mm512_mul_ps(x, _mm512_permute_ps(y, 0xB1));  // a d, b c
        const __m512 re = _mm512_add_ps(p1, _mm512_permute_ps(p1, 0xB1));
        const __m512 im = _mm512_sub_ps(_mm512_permute_ps(p2, 0xB1), p2);
        const __m512 num = _mm512_mask_mov_ps(re, 0xAAAA, im);
        const __mmask16 z = _mm512_cmp_ps_mask(mag, _mm512_setzero_ps(), _CMP_EQ_OQ);
        zero |= z & m;
        mag = _mm512_mask_mov_ps(mag, z, two);
        const __m512 r = _mm512_rcp14_ps(mag);
        __m512 rr = _mm512_mul_ps(_mm512_sub_ps(two, _mm512_mul_ps(mag, r)), r);
        rr = _mm512_mask_add_ps(rr, z, rr, nan);
        _mm512_mask_storeu_ps(ds + i, m, _mm512_mul_ps(num, rr));
    });
    return zero != 0;
}

int div_64fc(const Cplx64f* px, const Cplx64f* py, Cplx64f* pd, int len) {
    if (len < 1) return 0;
    const f64* xs = &px->re;
    const f64* ys = &py->re;
    f64* ds = &pd->re;
    const __m512d one = _mm512_set1_pd(1.0), nan = f64_of_bits(kQNaN64);
    __mmask8 zero = 0;
    walk::for_lanes<8>(s64(len) * 2, [&](s64 i, __mmask8 m) {
        const __m512d x = _mm512_maskz_loadu_pd(m, xs + i);
        const __m512d y = _mm512_maskz_loadu_pd(m, ys + i);
        const __m512d sq = _mm512_mul_pd(x, x);
        __m512d mag = _mm512_add_pd(sq, _mm512_permute_pd(sq, 0x55));
        const __m512d p1 = _mm512_mul_pd(x, y);
        const __m512d p2 = _mm512_mul_pd(x, _mm512_permute_pd(y, 0x55));
        const __m512d re = _mm512_add_pd(p1, _mm512_permute_pd(p1, 0x55));
        const __m512d im = _mm512_sub_pd(_mm512_permute_pd(p2, 0x55), p2);
        const __m512d num = _mm512_mask_mov_pd(re, 0xAA, im);
        const __mmask8 z = _mm512_cmp_pd_mask(mag, _mm512_setzero_pd(), _CMP_EQ_OQ);
        zero |= z & m;
        mag = _mm512_mask_mov_pd(mag, z, one);
        const __m512d r = _mm512_mask_mov_pd(_mm512_div_pd(one, mag), z, nan);
        _mm512_mask_storeu_pd(ds + i, m, _mm512_mul_pd(num, r));
    });
    return zero != 0;
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

int zot::kern::divc_rev_32f(const zot32f* src, const zot32f* c, zot32f* dst, int len) { return div_c_rev_32f(src, c, dst, len); }
template <> int zot::kern::div<Complex32fc>(const Complex32fc* divisors, const Complex32fc* dividends, Complex32fc* dst, int len) { return div_32fc(divisors, dividends, dst, len); }
template <> int zot::kern::div<zot::kern::Cplx64f>(const Cplx64f* divisors, const Cplx64f* dividends, Cplx64f* dst, int len) { return div_64fc(divisors, dividends, dst, len); }
