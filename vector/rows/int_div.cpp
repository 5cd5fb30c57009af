// Integer division with a scale factor and with a rounding mode.
//
// The quotients of the kernels here are formed as one double-precision division of the scaled
// dividend by the scaled divisor: both operands are exact (below 2^48 and 2^32), and a quotient
// within the result range is at least 1 / (2 * divisor) away from every half and every integer
// it is not equal to, far more than one rounding of the division, so rounding the double gives
// the exactly rounded quotient in every mode.
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cmath>

#include "vector/kernels/kernels.h"
#include "vector/rows/copyset.h"
#include "vector/rows/loops.h"
#include "vector/rows/rows1d.h"

namespace zot::rows {
namespace {

template <class T>
inline __m512d load8(const T* p, __mmask8 k) {
    if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_maskz_loadu_epi8(k, p)));
    else if constexpr (std::is_same_v<T, u16>)
        return _mm512_cvtepi32_pd(_mm256_cvtepu16_epi32(_mm_maskz_loadu_epi16(k, p)));
    else
        return _mm512_cvtepi32_pd(_mm256_cvtepi16_epi32(_mm_maskz_loadu_epi16(k, p)));
}

template <class T>
inline void store8(T* p, __mmask8 k, __m512d v) {
    // v is already an integer within the type's range.
    __m256i i = _mm512_cvttpd_epi32(v);
    if constexpr (sizeof(T) == 1)
        _mm_mask_storeu_epi8(p, k, _mm256_cvtepi32_epi8(i));
    else
        _mm_mask_storeu_epi16(p, k, _mm256_cvtepi32_epi16(i));
}

// Rounding: 0 toward zero, 1 to nearest even, 2 half away from zero.
inline __m512d round_mode(__m512d q, int mode) {
    if (mode == 0) return _mm512_roundscale_pd(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    if (mode == 1) return _mm512_roundscale_pd(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // |q| + 0.5 truncated, sign restored: exact for |q| < 2^52.
    __m512d a = _mm512_abs_pd(q);
    __m512d r = _mm512_roundscale_pd(_mm512_add_pd(a, _mm512_set1_pd(0.5)), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    return _mm512_castsi512_pd(_mm512_or_si512(_mm512_castpd_si512(r),
                                               _mm512_andnot_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(q))));
}

// dst = round(a * 2^-sf / d) saturated; zero divisor: 0 for a zero dividend, else the type's
// maximum (the minimum for a negative 16s dividend). Returns 1 when a divisor was zero.
template <class T>
int div_rows(const T* divisor, const T* dividend, T* dst, int len, int sf, int mode) {
    const __m512d numsc = _mm512_set1_pd(std::ldexp(1.0, sf < 0 ? -sf : 0));
    const __m512d densc = _mm512_set1_pd(std::ldexp(1.0, sf > 0 ? sf : 0));
    const __m512d lo = _mm512_set1_pd(double(Limits<T>::lo)), hi = _mm512_set1_pd(double(Limits<T>::hi));
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    __mmask8 anyz = 0;
    for (int i = 0; i < len; i += 8) {
        __mmask8 k = m8(len - i);
        __m512d d = load8(divisor + i, k), a = load8(dividend + i, k);
        __mmask8 z = _mm512_mask_cmp_pd_mask(k, d, zero, _CMP_EQ_OQ);
        anyz |= z;
        __m512d q = _mm512_div_pd(_mm512_mul_pd(a, numsc), _mm512_mul_pd(_mm512_mask_mov_pd(d, z, one), densc));
        q = round_mode(_mm512_min_pd(_mm512_max_pd(q, lo), hi), mode);
        // Zero divisors: the sign of the dividend picks the bound, a zero dividend gives 0.
        __m512d zr = _mm512_mask_mov_pd(hi, _mm512_cmp_pd_mask(a, zero, _CMP_LT_OQ), lo);
        q = _mm512_mask_mov_pd(q, z, zr);
        q = _mm512_mask_mov_pd(q, _mm512_cmp_pd_mask(a, zero, _CMP_EQ_OQ), zero);
        store8(dst + i, k, q);
    }
    return anyz ? 1 : 0;
}

// Out-of-range scale factors: above the range every quotient of a non-zero divisor is 0, below
// it every non-zero quotient saturates by the signs (a zero divisor counts as positive).
template <class T>
int div_out_of_range(const T* divisor, const T* dividend, T* dst, int len, bool above) {
    int anyz = 0;
    for (int i = 0; i < len; ++i) {
        const int d = divisor[i], a = dividend[i];
        anyz |= d == 0;
        T r;
        if (a == 0) r = 0;
        else if (d == 0) r = a > 0 ? Limits<T>::hi : Limits<T>::lo;
        else if (above) r = 0;
        else r = ((a < 0) != (d < 0)) ? Limits<T>::lo : Limits<T>::hi;
        dst[i] = r;
    }
    return anyz;
}

template <class T>
int divc_rows(const T* src, T c, T* dst, int len, int sf) {
    const __m512d numsc = _mm512_set1_pd(std::ldexp(1.0, sf < 0 ? -sf : 0));
    const __m512d den = _mm512_set1_pd(std::ldexp(double(c), sf > 0 ? sf : 0));
    const __m512d lo = _mm512_set1_pd(double(Limits<T>::lo)), hi = _mm512_set1_pd(double(Limits<T>::hi));
    for (int i = 0; i < len; i += 8) {
        __mmask8 k = m8(len - i);
        __m512d q = _mm512_div_pd(_mm512_mul_pd(load8(src + i, k), numsc), den);
        store8(dst + i, k, round_mode(_mm512_min_pd(_mm512_max_pd(q, lo), hi), 1));
    }
    return 0;
}

template <class T, class Kernel>
StatusCode div_entry(const T* divisor, const T* dividend, T* dst, int len, int sf, int lo, int hi, Kernel kernel) {
    ZOT_CHECK3(divisor, dividend, dst);
    int z = (sf >= lo && sf <= hi) ? kernel(divisor, dividend, dst, len, sf)
                                   : div_out_of_range(divisor, dividend, dst, len, sf > hi);
    return z ? StatusDivByZeroWarning : StatusOk;
}

template <class T, class Kernel, class Zero>
StatusCode divc_entry(const T* src, T c, T* dst, int len, int sf, int lo, int hi, Kernel kernel, Zero zero) {
    ZOT_CHECK2(src, dst);
    if (c == 0) return StatusZeroConstant;
    if (sf > hi) {
        zero(dst, len);
    } else if (sf >= lo) {
        kernel(src, c, dst, len, sf);
    } else {
        for (int i = 0; i < len; ++i)
            dst[i] = src[i] == 0 ? T(0) : ((src[i] < 0) != (c < 0)) ? Limits<T>::lo : Limits<T>::hi;
    }
    return StatusOk;
}

}  // namespace

int ownps_Div_16u_Sfs(const u16* divisor, const u16* dividend, u16* dst, int len, int sf) {
    return div_rows(divisor, dividend, dst, len, sf, 1);
}
int ownps_Div_16u_ISfs(const u16* divisor, u16* srcdst, int len, int sf) {
    return div_rows(divisor, srcdst, srcdst, len, sf, 1);
}
void ownps_DivC_16u_Sfs(const u16* src, u16 c, u16* dst, int len, int sf) { divc_rows(src, c, dst, len, sf); }
void ownps_DivC_16u_ISfs(u16 c, u16* srcdst, int len, int sf) { divc_rows(srcdst, c, srcdst, len, sf); }
void ownzotsDivC_8u(const u8* src, u8 c, u8* dst, int len, int sf) { divc_rows(src, c, dst, len, sf); }

StatusCode zotsDiv_8u_Sfs(const u8* divisor, const u8* dividend, u8* dst, int len, int sf) {
    return div_entry(divisor, dividend, dst, len, sf, -15, 8, q5_ownzotsDiv_8u);
}
StatusCode zotsDiv_8u_ISfs(const u8* divisor, u8* srcdst, int len, int sf) {
    if (!divisor || !srcdst) return StatusNullPointer;
    return zotsDiv_8u_Sfs(divisor, srcdst, srcdst, len, sf);
}
StatusCode zotsDiv_16s_Sfs(const s16* divisor, const s16* dividend, s16* dst, int len, int sf) {
    return div_entry(divisor, dividend, dst, len, sf, -30, 15, q5_ownzotsDiv_16s);
}
StatusCode zotsDiv_16s_ISfs(const s16* divisor, s16* srcdst, int len, int sf) {
    if (!divisor || !srcdst) return StatusNullPointer;
    return zotsDiv_16s_Sfs(divisor, srcdst, srcdst, len, sf);
}
StatusCode zotsDiv_16u_Sfs(const u16* divisor, const u16* dividend, u16* dst, int len, int sf) {
    return div_entry(divisor, dividend, dst, len, sf, -31, 16, ownps_Div_16u_Sfs);
}
StatusCode zotsDiv_16u_ISfs(const u16* divisor, u16* srcdst, int len, int sf) {
    if (!divisor || !srcdst) return StatusNullPointer;
    return zotsDiv_16u_Sfs(divisor, srcdst, srcdst, len, sf);
}
StatusCode zotsDivC_8u_Sfs(const u8* src, u8 c, u8* dst, int len, int sf) {
    return divc_entry(src, c, dst, len, sf, -15, 8, ownzotsDivC_8u, zotsZero_8u);
}
StatusCode zotsDivC_16s_Sfs(const s16* src, s16 c, s16* dst, int len, int sf) {
    return divc_entry(src, c, dst, len, sf, -30, 15, q5_ownzotsDivC_16s, zotsZero_16s);
}

// The rounding-mode kernels round explicitly and leave the caller's MXCSR alone.
int ownzotsDiv_Round_8u(const u8* divisor, const u8* dividend, u8* dst, int len, int mode, int sf) {
    return div_rows(divisor, dividend, dst, len, sf, mode == 0 ? 0 : mode == 1 ? 1 : 2);
}
int ownzotsDiv_Round_16s(const s16* divisor, const s16* dividend, s16* dst, int len, int mode, int sf) {
    return div_rows(divisor, dividend, dst, len, sf, mode == 0 ? 0 : mode == 1 ? 1 : 2);
}
int ownzotsDiv_Round_16u(const u16* divisor, const u16* dividend, u16* dst, int len, int mode, int sf) {
    return div_rows(divisor, dividend, dst, len, sf, mode == 0 ? 0 : mode == 1 ? 1 : 2);
}

}  // namespace zot::rows
