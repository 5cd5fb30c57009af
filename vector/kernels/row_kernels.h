// Row kernels of the one-dimensional layer: final float-to-integer conversions with a scale
// factor, complex parts, absolute values and reversal, element-wise extrema, ramps, Hamming
// windows, divisions, norms, magnitudes and squares.
//
// The kernels check nothing: their callers pass valid pointers and the parameter ranges stated
// here. A count below 1 writes nothing. Every element of a run follows one formula, whatever its
// position in the run or the alignment of the pointers: row ends go through masked loads and
// stores. The division kernels return non-zero when a divisor was zero.
#pragma once


#include <immintrin.h>

#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::kern {
// Complex elements of 16-bit integers (real part in the low half of the 32-bit word) and of
// doubles.
struct Cplx16s {
    s16 re, im;
};
struct Cplx64f {
    f64 re, im;
};
// 2^-sf in single precision as the final conversions use it: exact from -127 to 149, the largest
// finite float below -127 and 0 above 149, in all four lanes.
__m128 scale_factor_lanes(int sf);

// --- Final float-to-integer conversion: x * 2^-sf, rounded half away from zero, saturated ------
// The float kernels hide an invalid-operation flag they raise (NaN or out-of-range input): when
// that flag or the rounding bits differ on exit, the caller's MXCSR is loaded back exactly.
template <class S, class D>
ZOT_HIDDEN void convert_fin_sfs(const S* src, D* dst, int len, int sf);
template <> ZOT_HIDDEN void convert_fin_sfs<zot32f, zot8s>(const zot32f* src, zot8s* dst, int len, int sf);
template <> ZOT_HIDDEN void convert_fin_sfs<zot32f, zot8u>(const zot32f* src, zot8u* dst, int len, int sf);
template <> ZOT_HIDDEN void convert_fin_sfs<zot32f, zot16u>(const zot32f* src, zot16u* dst, int len, int sf);
template <> ZOT_HIDDEN void convert_fin_sfs<zot64f, zot32s>(const zot64f* src, zot32s* dst, int len, int sf);
// sf from 1 to 32: x / 2^sf rounded half away from zero, saturated by the sign of x.
ZOT_HIDDEN void convert_sf_pos_fin_64s32s(const zot64s* src, zot32s* dst, int len, int sf);

// --- Complex parts ---------------------------------------------------------------------------
template <class T>
ZOT_HIDDEN void conj_inplace(T* srcdst, int len);
template <> ZOT_HIDDEN void conj_inplace<Complex32fc>(Complex32fc* srcdst, int len);
template <class T>
ZOT_HIDDEN void conj(const T* src, T* dst, int len);
template <> ZOT_HIDDEN void conj<Complex32fc>(const Complex32fc* src, Complex32fc* dst, int len);
template <> ZOT_HIDDEN void conj_inplace<Cplx16s>(Cplx16s* srcdst, int len);
template <> ZOT_HIDDEN void conj<Cplx16s>(const Cplx16s* src, Cplx16s* dst, int len);
template <class S, class D>
ZOT_HIDDEN void real_part(const S* src, D* dst, int len);
template <> ZOT_HIDDEN void real_part<Cplx64f, zot64f>(const Cplx64f* src, zot64f* dst, int len);
template <class S, class D>
ZOT_HIDDEN void real_to_cplx(const S* re, const S* im, D* dst,
                             int len);
template <> ZOT_HIDDEN void real_to_cplx<zot64f, Cplx64f>(const zot64f* re, const zot64f* im, Cplx64f* dst,
                                                          int len);
template <> ZOT_HIDDEN void real_part<Complex32fc, zot32f>(const Complex32fc* src, zot32f* dst, int len);
template <class S, class D>
ZOT_HIDDEN void imag_part(const S* src, D* dst, int len);
template <> ZOT_HIDDEN void imag_part<Complex32fc, zot32f>(const Complex32fc* src, zot32f* dst, int len);
template <> ZOT_HIDDEN void real_part<Cplx16s, zot16s>(const Cplx16s* src, zot16s* dst, int len);
template <> ZOT_HIDDEN void imag_part<Cplx16s, zot16s>(const Cplx16s* src, zot16s* dst, int len);
template <> ZOT_HIDDEN void real_to_cplx<zot16s, Cplx16s>(const zot16s* re, const zot16s* im, Cplx16s* dst,
                                                          int len);
template <class S, class D>
ZOT_HIDDEN void real_to_cplx_re(const S* re, D* dst, int len);
template <> ZOT_HIDDEN void real_to_cplx_re<zot16s, Cplx16s>(const zot16s* re, Cplx16s* dst, int len);
template <class S, class D>
ZOT_HIDDEN void real_to_cplx_im(const S* im, D* dst, int len);
template <> ZOT_HIDDEN void real_to_cplx_im<zot16s, Cplx16s>(const zot16s* im, Cplx16s* dst, int len);

// --- Absolute value and reversal -------------------------------------------------------------
template <class T>
ZOT_HIDDEN void absolute(const T* src, T* dst, int len);
template <> ZOT_HIDDEN void absolute<zot16s>(const zot16s* src, zot16s* dst, int len);
template <> ZOT_HIDDEN void absolute<zot32s>(const zot32s* src, zot32s* dst, int len);
template <class T>
ZOT_HIDDEN void reverse(const T* src, T* dst, int len);
template <> ZOT_HIDDEN void reverse<zot8u>(const zot8u* src, zot8u* dst, int len);
template <> ZOT_HIDDEN void reverse<zot16u>(const zot16u* src, zot16u* dst, int len);
template <class T>
ZOT_HIDDEN void reverse_inplace(T* srcdst, int len);
template <> ZOT_HIDDEN void reverse_inplace<zot8u>(zot8u* srcdst, int len);
template <> ZOT_HIDDEN void reverse_inplace<zot16u>(zot16u* srcdst, int len);
template <> ZOT_HIDDEN void reverse_inplace<zot32f>(zot32f* srcdst, int len);

// --- Element-wise minimum and maximum, in place: srcdst[k] = min/max(src[k], srcdst[k]) --------
template <class T>
ZOT_HIDDEN void min_every_inplace(const T* src, T* srcdst, int len);
extern template void min_every_inplace<zot16s>(const zot16s* src, zot16s* srcdst, int len);
template <class T>
ZOT_HIDDEN void max_every_inplace(const T* src, T* srcdst, int len);
extern template void max_every_inplace<zot16s>(const zot16s* src, zot16s* srcdst, int len);
extern template void min_every_inplace<zot8u>(const zot8u* src, zot8u* srcdst, int len);
extern template void max_every_inplace<zot8u>(const zot8u* src, zot8u* srcdst, int len);
extern template void min_every_inplace<zot16u>(const zot16u* src, zot16u* srcdst, int len);
extern template void max_every_inplace<zot16u>(const zot16u* src, zot16u* srcdst, int len);

// --- Ramps: offset + slope * k by running sums, converted in the current rounding mode ----------
template <class S, class D>
ZOT_HIDDEN void vector_slope(S* dst, int len, const D* offset, const D* slope);
template <> ZOT_HIDDEN void vector_slope<zot8u, zot32f>(zot8u* dst, int len, const zot32f* offset, const zot32f* slope);
template <> ZOT_HIDDEN void vector_slope<zot16u, zot32f>(zot16u* dst, int len, const zot32f* offset, const zot32f* slope);
template <> ZOT_HIDDEN void vector_slope<zot16s, zot32f>(zot16s* dst, int len, const zot32f* offset, const zot32f* slope);
template <> ZOT_HIDDEN void vector_slope<zot32f, zot32f>(zot32f* dst, int len, const zot32f* offset, const zot32f* slope);
template <> ZOT_HIDDEN void vector_slope<zot64f, zot64f>(zot64f* dst, int len, const zot64f* offset, const zot64f* slope);
template <> ZOT_HIDDEN void vector_slope<zot32u, zot64f>(zot32u* dst, int len, const zot64f* offset, const zot64f* slope);
template <> ZOT_HIDDEN void vector_slope<zot32s, zot64f>(zot32s* dst, int len, const zot64f* offset, const zot64f* slope);

// --- Hamming windows from the seeds M = 2 cos 2t, Q = 0.46 cos t, P = 2 cos t, t = 2 pi / (n - 1)
ZOT_HIDDEN void hamming_window(const zot32f* srcFirst, const zot32f* srcLast, zot32f* dstFirst,
                               zot32f* dstLast, int n, const double* M, const double* Q,
                               const double* P);
ZOT_HIDDEN void hamming_window_cplx(const Complex32fc* srcFirst, const Complex32fc* srcLast,
                                    Complex32fc* dstFirst, Complex32fc* dstLast, int n, const double* Q,
                                    const double* P);

// --- Floating and complex division -------------------------------------------------------------
ZOT_HIDDEN int divc_rev_32f(const zot32f* src, const zot32f* c, zot32f* dst, int len);
template <class T>
ZOT_HIDDEN int div(const T* divisors, const T* dividends,
                   T* dst, int len);
template <> ZOT_HIDDEN int div<Complex32fc>(const Complex32fc* divisors, const Complex32fc* dividends,
                                            Complex32fc* dst, int len);
template <> ZOT_HIDDEN int div<Cplx64f>(const Cplx64f* divisors, const Cplx64f* dividends,
                                        Cplx64f* dst, int len);

// --- Integer division with a scale factor (destination = dividend / divisor * 2^-sf) -----------
template <class T>
ZOT_HIDDEN int div_sfs(const T* divisors, const T* dividends, T* dst, int len,
                       int sf);
template <> ZOT_HIDDEN int div_sfs<zot16s>(const zot16s* divisors, const zot16s* dividends, zot16s* dst, int len,
                                           int sf);                           // -30 <= sf <= 15
template <class T>
ZOT_HIDDEN void divc_sfs(const T* src, T c, T* dst, int len, int sf);
template <> ZOT_HIDDEN void divc_sfs<zot16s>(const zot16s* src, zot16s c, zot16s* dst, int len, int sf);  // c != 0
template <> ZOT_HIDDEN int div_sfs<zot8u>(const zot8u* divisors, const zot8u* dividends, zot8u* dst, int len,
                                          int sf);                            // -15 <= sf <= 8
ZOT_HIDDEN int divc_rev_16u(const zot16u* src, zot16u c, zot16u* dst, int len);

// --- Double-precision and complex integer division (-1022 <= sf <= 1022) -----------------------
template <> ZOT_HIDDEN int div_sfs<zot32s>(const zot32s* divisors, const zot32s* dividends, zot32s* dst, int len,
                                           int sf);
ZOT_HIDDEN int div_sfs_32s16s(const zot16s* divisors, const zot32s* dividends, zot16s* dst,
                              int len, int sf);
template <> ZOT_HIDDEN int div_sfs<Cplx16s>(const Cplx16s* divisors, const Cplx16s* dividends,
                                            Cplx16s* dst, int len, int sf);
template <> ZOT_HIDDEN void divc_sfs<Cplx16s>(const Cplx16s* src, Cplx16s c,
                                              Cplx16s* dst, int len, int sf);  // c != 0

// --- Norms: infinity, L1 and the sum of squares (L2 without its root) ---------------------------
template <class S, class D>
ZOT_HIDDEN void norm_inf(const S* src, int len, D* norm);
template <> ZOT_HIDDEN void norm_inf<zot16s, zot32s>(const zot16s* src, int len, zot32s* norm);
template <class S, class D>
ZOT_HIDDEN void norm_l1(const S* src, int len, D* norm);
template <> ZOT_HIDDEN void norm_l1<zot16s, zot32u>(const zot16s* src, int len, zot32u* norm);
template <class S, class D>
ZOT_HIDDEN void norm_diff_inf(const S* a, const S* b, int len, D* norm);
template <> ZOT_HIDDEN void norm_diff_inf<zot16s, zot32s>(const zot16s* a, const zot16s* b, int len, zot32s* norm);
template <class S, class D>
ZOT_HIDDEN void norm_diff_l1(const S* a, const S* b, int len, D* norm);
template <> ZOT_HIDDEN void norm_diff_l1<zot16s, zot32u>(const zot16s* a, const zot16s* b, int len, zot32u* norm);
template <class S, class D>
ZOT_HIDDEN void norm_diff_l2(const S* a, const S* b, int len, D* norm);
template <> ZOT_HIDDEN void norm_diff_l2<zot16s, zot64s>(const zot16s* a, const zot16s* b, int len, zot64s* norm);
extern template void norm_inf<zot32f, zot32f>(const zot32f* src, int len, zot32f* norm);
extern template void norm_l1<zot32f, zot32f>(const zot32f* src, int len, zot32f* norm);
template <class S, class D>
ZOT_HIDDEN void norm_l2(const S* src, int len, D* norm);
extern template void norm_l2<zot32f, zot32f>(const zot32f* src, int len, zot32f* norm);
extern template void norm_diff_inf<zot32f, zot32f>(const zot32f* a, const zot32f* b, int len, zot32f* norm);
extern template void norm_diff_l1<zot32f, zot32f>(const zot32f* a, const zot32f* b, int len, zot32f* norm);
extern template void norm_diff_l2<zot32f, zot32f>(const zot32f* a, const zot32f* b, int len, zot32f* norm);
extern template void norm_inf<zot64f, zot64f>(const zot64f* src, int len, zot64f* norm);
extern template void norm_l1<zot64f, zot64f>(const zot64f* src, int len, zot64f* norm);
extern template void norm_l2<zot64f, zot64f>(const zot64f* src, int len, zot64f* norm);
extern template void norm_diff_inf<zot64f, zot64f>(const zot64f* a, const zot64f* b, int len, zot64f* norm);
extern template void norm_diff_l1<zot64f, zot64f>(const zot64f* a, const zot64f* b, int len, zot64f* norm);
extern template void norm_diff_l2<zot64f, zot64f>(const zot64f* a, const zot64f* b, int len, zot64f* norm);

// --- Magnitudes ----------------------------------------------------------------------------------
ZOT_HIDDEN void magnitude_cplx(const Complex32fc* src, zot32f* dst, int len);
ZOT_HIDDEN void magnitude_cplx_sfs(const Cplx16s* src, zot16s* dst, int len,
                                   int sf);  // -14 <= sf <= 15
ZOT_HIDDEN void magnitude_sfs(const zot16s* re, const zot16s* im, zot16s* dst, int len,
                              int sf);      // -14 <= sf <= 15

// --- Squares: x^2 * 2^-sf rounded to nearest even and saturated (exact for every sf) -----------
template <class T>
ZOT_HIDDEN void sqr_sfs(const T* src, T* dst, int len, int sf);
template <> ZOT_HIDDEN void sqr_sfs<zot8u>(const zot8u* src, zot8u* dst, int len, int sf);
template <> ZOT_HIDDEN void sqr_sfs<zot16u>(const zot16u* src, zot16u* dst, int len, int sf);
template <> ZOT_HIDDEN void sqr_sfs<zot16s>(const zot16s* src, zot16s* dst, int len, int sf);
template <> ZOT_HIDDEN void sqr_sfs<Cplx16s>(const Cplx16s* src, Cplx16s* dst, int len,
                                             int sf);
template <class T>
ZOT_HIDDEN void sqr(const T* src, T* dst, int len);
template <> ZOT_HIDDEN void sqr<Complex32fc>(const Complex32fc* src, Complex32fc* dst, int len);
template <> ZOT_HIDDEN void sqr<Cplx64f>(const Cplx64f* src, Cplx64f* dst, int len);

}  // namespace zot::kern
