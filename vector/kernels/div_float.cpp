// Floating and complex division.
//   c / x (floats): the reciprocal estimate refined as q + (e q + q) e with r the estimate,
//     e = 1 - x r and q = c r; a zero x gives +infinity, -infinity or the default NaN by the sign
//     of c (NaN for a zero or NaN c).
//   y / x (float complex): (a c + d b, a d - b c) times the once-refined estimate of
//     1 / (a a + b b); a zero a a + b b gives the default NaN in both parts.
//   y / x (double complex): the same numerators times 1 / (a a + b b) by a true division.
// No fused multiply-adds: every product and sum is rounded on its own. Where two NaNs meet in a
// complex quotient, each sum and product keeps its first operand's, in both builds and wherever
// the element sits: a a + b b for the real part's reciprocal and b b + a a for the imaginary
// part's, the divisor's part before the dividend's in each product (a c, b d, a d, b c), a c +
// b d, and the numerator before the reciprocal.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"
#include "vector/vecmath/estimate8.h"
#include "simd/first_operand.h"

namespace zot::kern {

namespace {

// The complex quotients' sums and products, the first operand's NaN kept where two meet. The
// AVX-512 build's own forms take every one of them with its first operand as the first source,
// in the whole steps and the last one alike (its object code read), and stay as they were; the
// portable build, whose compiler took some of them the other way round, states the sources.
#if ZOT_EMULATED_AVX512
template <class V>
inline __attribute__((always_inline)) V sum_first(V a, V b) { return add_first(a, b); }
template <class V>
inline __attribute__((always_inline)) V product_first(V a, V b) { return mul_first(a, b); }
#else
inline __attribute__((always_inline)) __m512 sum_first(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __attribute__((always_inline)) __m512d sum_first(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
inline __attribute__((always_inline)) __m512 product_first(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __attribute__((always_inline)) __m512d product_first(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
#endif

int div_c_rev_32f(const f32* src, const f32* pc, f32* dst, int len) {
    if (len < 1) return 0;
    const f32 c = *pc;
    const __m512 vc = _mm512_set1_ps(c), one = _mm512_set1_ps(1.0f);
    const __m512 at_zero = c > 0.0f   ? _mm512_set1_ps(__builtin_inff())
                           : c < 0.0f ? _mm512_set1_ps(-__builtin_inff())
                                      : f32_of_bits(kQNaN32);
    __mmask16 zero = 0;
    auto step = [&](s64 i, __mmask16 m) {
        __m512 x = load_past_end<__m512>(m, src + i);
        const __mmask16 z = _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_EQ_OQ);
        zero |= z & m;
        x = _mm512_mask_mov_ps(x, z, one);  // keeps the zero lanes free of exceptions
        const __m512 r = _mm512_rcp14_ps(x);
        const __m512 e = _mm512_sub_ps(one, _mm512_mul_ps(x, r));
        const __m512 q = _mm512_mul_ps(vc, r);
        __m512 res = _mm512_add_ps(q, _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(e, q), q), e));
        res = _mm512_mask_mov_ps(res, z, at_zero);
        _mm512_mask_storeu_ps(dst + i, m, res);
    };
#if ZOT_EMULATED_AVX512
    // The whole groups eight lanes at a time on AVX2 instructions, the same operations in the same
    // order, the estimate that of eight lanes whose biased exponents are in 1 ... 252 (otherwise
    // the general one), both groups of a step checked at once; the last group under its mask as
    // above.
    const __m256 one8 = _mm256_set1_ps(1.0f), vc8 = _mm256_set1_ps(c), at_zero8 = zot_emu::half<__m256>(at_zero, 0);
    __m256 zero8 = _mm256_setzero_ps();
    const s64 whole = s64(len) & ~s64(15);
    // The exponent bits E << 23 lie in [1 << 23, 253 << 23) exactly when the biased exponent E is
    // in 1 ... 252: plus 2^31 - (1 << 23), they are then those signed integers below
    // 2^31 + (251 << 23) less 2^32, and every other value lies above (no shift: the vector
    // shifts share one unit with the estimate's).
    const __m256i expo = _mm256_set1_epi32(0x7F800000), shift_in = _mm256_set1_epi32(0x7F800000),
                  limit = _mm256_set1_epi32(static_cast<int>(0x80000000u + (252u << 23)));
    auto in_range = [&](__m256 x) __attribute__((always_inline)) {
        return _mm256_cmpgt_epi32(limit, _mm256_add_epi32(_mm256_and_si256(_mm256_castps_si256(x), expo), shift_in));
    };
    // form: 2, the estimate of eight lanes, its pieces chosen by the source's bits (those of x: no
    // lane is zero); 1, the same by x's own bits; 0, the general estimate.
    auto quotient = [&](const __m256 x, int form, s64 i) __attribute__((always_inline)) {
        const __m256 r = form == 2 ? est8::rcp(x, src + i)
                         : form == 1 ? est8::rcp(x)
                                     : zot_emu::half<__m256>(_mm512_rcp14_ps(zot_emu::join<__m512>(x, x)), 0);
        const __m256 e = _mm256_sub_ps(one8, _mm256_mul_ps(x, r));
        const __m256 q = _mm256_mul_ps(vc8, r);
        // Where two operands are NaNs the first one's is the result's: the order of the operands is
        // written out as the previous build ran it (the last sum with the product first).
        return add_first(mul_first(add_first(mul_first(e, q), q), e), q);
    };
    auto group = [&](const __m256 z, const __m256 x, int form, s64 i) __attribute__((always_inline)) {
        _mm256_storeu_ps(dst + i, _mm256_blendv_ps(quotient(x, form, i), at_zero8, z));
    };
    for (s64 i = 0; i < whole; i += 16) {
        const __m256 x0 = _mm256_loadu_ps(src + i), x1 = _mm256_loadu_ps(src + i + 8);
        // A zero's biased exponent is 0: where every lane is in range, none is zero and nothing is
        // replaced.
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(in_range(x0), in_range(x1)))) == 0xFF) {
            _mm256_storeu_ps(dst + i, quotient(x0, 2, i));
            _mm256_storeu_ps(dst + i + 8, quotient(x1, 2, i + 8));
            continue;
        }
        const __m256 z0 = _mm256_cmp_ps(x0, _mm256_setzero_ps(), _CMP_EQ_OQ), z1 = _mm256_cmp_ps(x1, _mm256_setzero_ps(), _CMP_EQ_OQ);
        const __m256 zz = _mm256_or_ps(z0, z1);
        zero8 = _mm256_or_ps(zero8, zz);
        const __m256 xa = _mm256_blendv_ps(x0, one8, z0), xb = _mm256_blendv_ps(x1, one8, z1);
        const __m256i ina = in_range(xa), inb = in_range(xb);
        // every lane of the step in range and none zero (where a lane's 1 stands for a zero, the
        // source's bits are not those of x)
        const int m = _mm256_movemask_ps(_mm256_andnot_ps(zz, _mm256_castsi256_ps(_mm256_and_si256(ina, inb))));
        if (m == 0xFF) {
            group(z0, xa, 2, i);
            group(z1, xb, 2, i + 8);
        } else {
            group(z0, xa, _mm256_movemask_ps(_mm256_castsi256_ps(ina)) == 0xFF ? 1 : 0, i);
            group(z1, xb, _mm256_movemask_ps(_mm256_castsi256_ps(inb)) == 0xFF ? 1 : 0, i + 8);
        }
    }
    if (whole < len) step(whole, first_n<16>(len - whole));
    if (!_mm256_testz_ps(zero8, zero8)) zero = 1;
#else
    walk::for_lanes<16>(len, step);
#endif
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
        __m512 mag = sum_first(sq, _mm512_permute_ps(sq, 0xB1));  // a a + b b in both lanes
        const __m512 p1 = product_first(x, y);                        // a c, b d
        const __m512 p2 = product_first(x, _mm512_permute_ps(y, 0xB1));  // a d, b c
        const __m512 re = sum_first(p1, _mm512_permute_ps(p1, 0xB1));
        const __m512 im = _mm512_sub_ps(_mm512_permute_ps(p2, 0xB1), p2);
        const __m512 num = _mm512_mask_mov_ps(re, 0xAAAA, im);
        const __mmask16 z = _mm512_cmp_ps_mask(mag, _mm512_setzero_ps(), _CMP_EQ_OQ);
        zero |= z & m;
        mag = _mm512_mask_mov_ps(mag, z, two);
        const __m512 r = _mm512_rcp14_ps(mag);
        __m512 rr = _mm512_mul_ps(_mm512_sub_ps(two, _mm512_mul_ps(mag, r)), r);
        rr = _mm512_mask_add_ps(rr, z, rr, nan);
        _mm512_mask_storeu_ps(ds + i, m, product_first(num, rr));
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
        __m512d mag = sum_first(sq, _mm512_permute_pd(sq, 0x55));
        const __m512d p1 = product_first(x, y);
        const __m512d p2 = product_first(x, _mm512_permute_pd(y, 0x55));
        const __m512d re = sum_first(p1, _mm512_permute_pd(p1, 0x55));
        const __m512d im = _mm512_sub_pd(_mm512_permute_pd(p2, 0x55), p2);
        const __m512d num = _mm512_mask_mov_pd(re, 0xAA, im);
        const __mmask8 z = _mm512_cmp_pd_mask(mag, _mm512_setzero_pd(), _CMP_EQ_OQ);
        zero |= z & m;
        mag = _mm512_mask_mov_pd(mag, z, one);
        const __m512d r = _mm512_mask_mov_pd(_mm512_div_pd(one, mag), z, nan);
        _mm512_mask_storeu_pd(ds + i, m, product_first(num, r));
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
