// Division of 32-bit and complex 16-bit integers in double precision with true divisions: the
// quotient times 2^-sf, rounded in the current mode (ties to even by default) and saturated.
// Every element takes the same formula; all products of 16-bit parts are exact in double.
//   32s: (n 2^-sf) / d.   32s by 16s: (n / d) 2^-sf.
//   16sc: (c a + d b, a d - b c) times 2^-sf / (a a + b b); a zero divisor gives 0 + 0i.
//   16sc by a constant: the same with 2^-sf / (a a + b b) formed once.
#include "vector/kernels/kernel_helpers.h"
#include "vector/kernels/row_kernels.h"
#include "simd/store_sat.h"

namespace zot::kern {

namespace {

inline int clamp_sf(int sf) { return sf < -1022 ? -1022 : sf > 1022 ? 1022 : sf; }

inline __m512d clamp(__m512d q, f64 lo, f64 hi) {
    return _mm512_min_pd(_mm512_max_pd(q, _mm512_set1_pd(lo)), _mm512_set1_pd(hi));
}

// The dividend's sign saturated, for zero divisors.
inline __m512d sign_sat(__m512d n, f64 lo, f64 hi) {
    const __m512d zero = _mm512_setzero_pd();
    __m512d r = _mm512_mask_mov_pd(zero, _mm512_cmp_pd_mask(n, zero, _CMP_GT_OQ), _mm512_set1_pd(hi));
    return _mm512_mask_mov_pd(r, _mm512_cmp_pd_mask(n, zero, _CMP_LT_OQ), _mm512_set1_pd(lo));
}

template <class N, class D>
int div_int(const D* dv, const N* nv, D* dst, int len, int sf) {
    if (len < 1) return 0;
    const __m512d s = _mm512_set1_pd(pow2d(-clamp_sf(sf))), one = _mm512_set1_pd(1.0);
    constexpr f64 lo = f64(Limits<D>::lo), hi = f64(Limits<D>::hi);
    __mmask8 zero = 0;
    walk::for_lanes<8>(len, [&](s64 i, __mmask8 m) {
        __m256i d32, n32;
        if constexpr (sizeof(D) == 4) d32 = load_past_end<__m256i>(m, dv + i);
        else d32 = _mm256_cvtepi16_epi32(load_past_end<__m128i>(m, dv + i));
        n32 = load_past_end<__m256i>(m, nv + i);
        const __mmask8 z = _mm256_cmpeq_epi32_mask(d32, _mm256_setzero_si256());  // past the end too
        zero |= z & m;
        const __m512d d = _mm512_mask_mov_pd(_mm512_cvtepi32_pd(d32), z, one);
        const __m512d n = _mm512_cvtepi32_pd(n32);
        __m512d q;
        if constexpr (sizeof(D) == 4) q = _mm512_div_pd(_mm512_mul_pd(n, s), d);
        else q = _mm512_mul_pd(_mm512_div_pd(n, d), s);
        store_sat<D>(dst + i, m, _mm512_mask_mov_pd(q, z, sign_sat(n, lo, hi)));
    });
    return zero != 0;
}

// Real and imaginary parts of eight complex 16-bit elements as doubles.
inline void parts(__m256i w, __m512d& re, __m512d& im) {
    re = _mm512_cvtepi32_pd(_mm256_srai_epi32(_mm256_slli_epi32(w, 16), 16));
    im = _mm512_cvtepi32_pd(_mm256_srai_epi32(w, 16));
}
// Both parts rounded, saturated and packed back into complex 16-bit words.
inline __m256i pack(__m512d re, __m512d im) {
    const __m256i r = _mm512_cvtpd_epi32(clamp(re, -32768.0, 32767.0));
    const __m256i i = _mm512_cvtpd_epi32(clamp(im, -32768.0, 32767.0));
    return _mm256_or_si256(_mm256_and_si256(r, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(i, 16));
}

int div_16sc(const Cplx16s* px, const Cplx16s* py, Cplx16s* pd, int len, int sf) {
    if (len < 1) return 0;
    const auto* xs = reinterpret_cast<const std::uint32_t*>(px);
    const auto* ys = reinterpret_cast<const std::uint32_t*>(py);
    auto* ds = reinterpret_cast<std::uint32_t*>(pd);
    const __m512d s = _mm512_set1_pd(pow2d(-clamp_sf(sf))), one = _mm512_set1_pd(1.0);
    __mmask8 zero = 0;
    walk::for_lanes<8>(len, [&](s64 i, __mmask8 m) {
        const __m256i xw = load_past_end<__m256i>(m, xs + i), yw = load_past_end<__m256i>(m, ys + i);
        const __mmask8 z = _mm256_cmpeq_epi32_mask(xw, _mm256_setzero_si256());  // past the end too
        zero |= z & m;
        __m512d a, b, c, d;
        parts(xw, a, b);
        parts(yw, c, d);
        const __m512d mag = _mm512_mask_mov_pd(_mm512_add_pd(_mm512_mul_pd(a, a), _mm512_mul_pd(b, b)), z, one);
        const __m512d t = _mm512_div_pd(s, mag);
        const __m512d nre = _mm512_add_pd(_mm512_mul_pd(c, a), _mm512_mul_pd(d, b));
        const __m512d nim = _mm512_sub_pd(_mm512_mul_pd(a, d), _mm512_mul_pd(b, c));
        const __m256i v = _mm256_mask_mov_epi32(pack(_mm512_mul_pd(nre, t), _mm512_mul_pd(nim, t)), z,
                                                _mm256_setzero_si256());
        _mm256_mask_storeu_epi32(ds + i, m, v);
    });
    return zero != 0;
}

void div_c_16sc(const Cplx16s* px, Cplx16s k, Cplx16s* pd, int len, int sf) {
    if (len < 1) return;
    const auto* xs = reinterpret_cast<const std::uint32_t*>(px);
    auto* ds = reinterpret_cast<std::uint32_t*>(pd);
    const f64 ka = k.re, kb = k.im;
    const f64 t = pow2d(-clamp_sf(sf)) / (ka * ka + kb * kb);
    const __m512d a = _mm512_set1_pd(ka), b = _mm512_set1_pd(kb), vt = _mm512_set1_pd(t);
    walk::for_lanes<8>(len, [&](s64 i, __mmask8 m) {
        __m512d c, d;
        parts(load_past_end<__m256i>(m, xs + i), c, d);
        const __m512d nre = _mm512_add_pd(_mm512_mul_pd(c, a), _mm512_mul_pd(d, b));
        const __m512d nim = _mm512_sub_pd(_mm512_mul_pd(d, a), _mm512_mul_pd(c, b));
        _mm256_mask_storeu_epi32(ds + i, m, pack(_mm512_mul_pd(nre, vt), _mm512_mul_pd(nim, vt)));
    });
}

}  // namespace

}  // namespace zot::kern

using namespace zot;
using namespace zot::kern;

template <> int zot::kern::div_sfs<zot32s>(const zot32s* divisors, const zot32s* dividends, zot32s* dst, int len, int sf) { return div_int<s32, s32>(divisors, dividends, dst, len, sf); }
int zot::kern::div_sfs_32s16s(const zot16s* divisors, const zot32s* dividends, zot16s* dst, int len, int sf) { return div_int<s32, s16>(divisors, dividends, dst, len, sf); }
template <> int zot::kern::div_sfs<zot::kern::Cplx16s>(const Cplx16s* divisors, const Cplx16s* dividends, Cplx16s* dst, int len, int sf) { return div_16sc(divisors, dividends, dst, len, sf); }
template <> void zot::kern::divc_sfs<zot::kern::Cplx16s>(const Cplx16s* src, Cplx16s c, Cplx16s* dst, int len, int sf) { div_c_16sc(src, c, dst, len, sf); }
