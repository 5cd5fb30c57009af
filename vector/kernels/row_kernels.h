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

#define ZOT_KERNEL extern "C" __attribute__((visibility("hidden")))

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
__m128 ownSetScFctr(int sf);
}  // namespace zot::kern

// --- Final float-to-integer conversion: x * 2^-sf, rounded half away from zero, saturated ------
// The float kernels hide an invalid-operation flag they raise (NaN or out-of-range input): when
// that flag or the rounding bits differ on exit, the caller's MXCSR is loaded back exactly.
ZOT_KERNEL void q5_ownzotsCnvrtFin_32f8s_Sfs(const zot32f* src, zot8s* dst, int len, int sf);
ZOT_KERNEL void q5_ownzotsCnvrtFin_32f8u_Sfs(const zot32f* src, zot8u* dst, int len, int sf);
ZOT_KERNEL void q5_ownzotsCnvrtFin_32f16u_Sfs(const zot32f* src, zot16u* dst, int len, int sf);
ZOT_KERNEL void q5_ownzotsCnvrtFin_64f32s_Sfs(const zot64f* src, zot32s* dst, int len, int sf);
// sf from 1 to 32: x / 2^sf rounded half away from zero, saturated by the sign of x.
ZOT_KERNEL void q5_ownsConvert_64s32s_SfPosFin_X6(const zot64s* src, zot32s* dst, int len, int sf);

// --- Complex parts ---------------------------------------------------------------------------
ZOT_KERNEL void q5_ownsConj_32fc_I_X6(Complex32fc* srcdst, int len);
ZOT_KERNEL void q5_ownsConj_32fc_X6(const Complex32fc* src, Complex32fc* dst, int len);
ZOT_KERNEL void q5_ownsConj_16sc_I_X6(zot::kern::Cplx16s* srcdst, int len);
ZOT_KERNEL void q5_ownsConj_16sc_X6(const zot::kern::Cplx16s* src, zot::kern::Cplx16s* dst, int len);
ZOT_KERNEL void q5_ownsReal_64fc_X6(const zot::kern::Cplx64f* src, zot64f* dst, int len);
ZOT_KERNEL void q5_ownsRealToCplx_64f_X6(const zot64f* re, const zot64f* im, zot::kern::Cplx64f* dst,
                                         int len);
ZOT_KERNEL void q5_ownsReal_32fc_X6(const Complex32fc* src, zot32f* dst, int len);
ZOT_KERNEL void q5_ownsImag_32fc_X6(const Complex32fc* src, zot32f* dst, int len);
ZOT_KERNEL void q5_ownsReal_16sc_X6(const zot::kern::Cplx16s* src, zot16s* dst, int len);
ZOT_KERNEL void q5_ownsImag_16sc_X6(const zot::kern::Cplx16s* src, zot16s* dst, int len);
ZOT_KERNEL void q5_ownsRealToCplx_16s_X6(const zot16s* re, const zot16s* im, zot::kern::Cplx16s* dst,
                                         int len);
ZOT_KERNEL void q5_ownsRealToCplxRe_16s_X6(const zot16s* re, zot::kern::Cplx16s* dst, int len);
ZOT_KERNEL void q5_ownsRealToCplxIm_16s_X6(const zot16s* im, zot::kern::Cplx16s* dst, int len);

// --- Absolute value and reversal -------------------------------------------------------------
ZOT_KERNEL void q5_ownzotsAbs_16s(const zot16s* src, zot16s* dst, int len);
ZOT_KERNEL void q5_ownzotsAbs_32s(const zot32s* src, zot32s* dst, int len);
ZOT_KERNEL void q5_ownsFlip_8u_X6(const zot8u* src, zot8u* dst, int len);
ZOT_KERNEL void q5_ownsFlip_16u_X6(const zot16u* src, zot16u* dst, int len);
ZOT_KERNEL void q5_ownsFlip_8u_I_X6(zot8u* srcdst, int len);
ZOT_KERNEL void q5_ownsFlip_16u_I_X6(zot16u* srcdst, int len);
ZOT_KERNEL void q5_ownsFlip_32f_I_X6(zot32f* srcdst, int len);

// --- Element-wise minimum and maximum, in place: srcdst[k] = min/max(src[k], srcdst[k]) --------
ZOT_KERNEL void q5_ownps_MinEvery_16s_I(const zot16s* src, zot16s* srcdst, int len);
ZOT_KERNEL void q5_ownps_MaxEvery_16s_I(const zot16s* src, zot16s* srcdst, int len);
ZOT_KERNEL void q5_ownps_MinEvery_8u_I(const zot8u* src, zot8u* srcdst, int len);
ZOT_KERNEL void q5_ownps_MaxEvery_8u_I(const zot8u* src, zot8u* srcdst, int len);
ZOT_KERNEL void q5_ownps_MinEvery_16u_I(const zot16u* src, zot16u* srcdst, int len);
ZOT_KERNEL void q5_ownps_MaxEvery_16u_I(const zot16u* src, zot16u* srcdst, int len);

// --- Ramps: offset + slope * k by running sums, converted in the current rounding mode ----------
ZOT_KERNEL void q5_owneVectorSlope_8u(zot8u* dst, int len, const zot32f* offset, const zot32f* slope);
ZOT_KERNEL void q5_owneVectorSlope_16u(zot16u* dst, int len, const zot32f* offset, const zot32f* slope);
ZOT_KERNEL void q5_owneVectorSlope_16s(zot16s* dst, int len, const zot32f* offset, const zot32f* slope);
ZOT_KERNEL void q5_owneVectorSlope_32f(zot32f* dst, int len, const zot32f* offset, const zot32f* slope);
ZOT_KERNEL void q5_owneVectorSlope_64f(zot64f* dst, int len, const zot64f* offset, const zot64f* slope);
ZOT_KERNEL void q5_owneVectorSlope_32u(zot32u* dst, int len, const zot64f* offset, const zot64f* slope);
ZOT_KERNEL void q5_owneVectorSlope_32s(zot32s* dst, int len, const zot64f* offset, const zot64f* slope);

// --- Hamming windows from the seeds M = 2 cos 2t, Q = 0.46 cos t, P = 2 cos t, t = 2 pi / (n - 1)
ZOT_KERNEL void q5_Hamming_32f(const zot32f* srcFirst, const zot32f* srcLast, zot32f* dstFirst,
                               zot32f* dstLast, int n, const double* M, const double* Q,
                               const double* P);
ZOT_KERNEL void q5_Hamming_32fc(const Complex32fc* srcFirst, const Complex32fc* srcLast,
                                Complex32fc* dstFirst, Complex32fc* dstLast, int n, const double* Q,
                                const double* P);

// --- Floating and complex division -------------------------------------------------------------
ZOT_KERNEL int q5_ownzotsDivCRev_32f(const zot32f* src, const zot32f* c, zot32f* dst, int len);
ZOT_KERNEL int q5_ownzotsDiv_32fc(const Complex32fc* divisors, const Complex32fc* dividends,
                                  Complex32fc* dst, int len);
ZOT_KERNEL int q5_ownzotsDiv_64fc(const zot::kern::Cplx64f* divisors, const zot::kern::Cplx64f* dividends,
                                  zot::kern::Cplx64f* dst, int len);

// --- Integer division with a scale factor (destination = dividend / divisor * 2^-sf) -----------
ZOT_KERNEL int q5_ownzotsDiv_16s(const zot16s* divisors, const zot16s* dividends, zot16s* dst, int len,
                                 int sf);                           // -30 <= sf <= 15
ZOT_KERNEL void q5_ownzotsDivC_16s(const zot16s* src, zot16s c, zot16s* dst, int len, int sf);  // c != 0
ZOT_KERNEL int q5_ownzotsDiv_8u(const zot8u* divisors, const zot8u* dividends, zot8u* dst, int len,
                                int sf);                            // -15 <= sf <= 8
ZOT_KERNEL int q5_ownzotsDivCRev_16u(const zot16u* src, zot16u c, zot16u* dst, int len);

// --- Double-precision and complex integer division (-1022 <= sf <= 1022) -----------------------
ZOT_KERNEL int q5_ownzotsDiv_32s(const zot32s* divisors, const zot32s* dividends, zot32s* dst, int len,
                                 int sf);
ZOT_KERNEL int q5_ownzotsDiv_32s16s(const zot16s* divisors, const zot32s* dividends, zot16s* dst,
                                    int len, int sf);
ZOT_KERNEL int q5_ownzotsDiv_16sc(const zot::kern::Cplx16s* divisors, const zot::kern::Cplx16s* dividends,
                                  zot::kern::Cplx16s* dst, int len, int sf);
ZOT_KERNEL void q5_ownzotsDivC_16sc(const zot::kern::Cplx16s* src, zot::kern::Cplx16s c,
                                    zot::kern::Cplx16s* dst, int len, int sf);  // c != 0

// --- Norms: infinity, L1 and the sum of squares (L2 without its root) ---------------------------
ZOT_KERNEL void q5_ownps_Norm_Inf_16s32s(const zot16s* src, int len, zot32s* norm);
ZOT_KERNEL void q5_ownps_Norm_L1_16s32u(const zot16s* src, int len, zot32u* norm);
ZOT_KERNEL void q5_ownps_NormDiff_Inf_16s32s(const zot16s* a, const zot16s* b, int len, zot32s* norm);
ZOT_KERNEL void q5_ownps_NormDiff_L1_16s32u(const zot16s* a, const zot16s* b, int len, zot32u* norm);
ZOT_KERNEL void q5_ownps_NormDiff_L2_16s64s(const zot16s* a, const zot16s* b, int len, zot64s* norm);
ZOT_KERNEL void q5_ownps_Norm_Inf_32f(const zot32f* src, int len, zot32f* norm);
ZOT_KERNEL void q5_ownps_Norm_L1_32f(const zot32f* src, int len, zot32f* norm);
ZOT_KERNEL void q5_ownps_Norm_L2_32f(const zot32f* src, int len, zot32f* norm);
ZOT_KERNEL void q5_ownps_NormDiff_Inf_32f(const zot32f* a, const zot32f* b, int len, zot32f* norm);
ZOT_KERNEL void q5_ownps_NormDiff_L1_32f(const zot32f* a, const zot32f* b, int len, zot32f* norm);
ZOT_KERNEL void q5_ownps_NormDiff_L2_32f(const zot32f* a, const zot32f* b, int len, zot32f* norm);
ZOT_KERNEL void q5_ownps_Norm_Inf_64f(const zot64f* src, int len, zot64f* norm);
ZOT_KERNEL void q5_ownps_Norm_L1_64f(const zot64f* src, int len, zot64f* norm);
ZOT_KERNEL void q5_ownps_Norm_L2_64f(const zot64f* src, int len, zot64f* norm);
ZOT_KERNEL void q5_ownps_NormDiff_Inf_64f(const zot64f* a, const zot64f* b, int len, zot64f* norm);
ZOT_KERNEL void q5_ownps_NormDiff_L1_64f(const zot64f* a, const zot64f* b, int len, zot64f* norm);
ZOT_KERNEL void q5_ownps_NormDiff_L2_64f(const zot64f* a, const zot64f* b, int len, zot64f* norm);

// --- Magnitudes ----------------------------------------------------------------------------------
ZOT_KERNEL void q5_ownzotsMagn_32fc32f(const Complex32fc* src, zot32f* dst, int len);
ZOT_KERNEL void q5_ownzotsMagn_16sc16s_Sfs_ASM(const zot::kern::Cplx16s* src, zot16s* dst, int len,
                                               int sf);  // -14 <= sf <= 15
ZOT_KERNEL void q5_ownzotsMagn_16s_Sfs_ASM(const zot16s* re, const zot16s* im, zot16s* dst, int len,
                                           int sf);      // -14 <= sf <= 15

// --- Squares: x^2 * 2^-sf rounded to nearest even and saturated (exact for every sf) -----------
ZOT_KERNEL void q5_ownzotsSqr_8u(const zot8u* src, zot8u* dst, int len, int sf);
ZOT_KERNEL void q5_ownzotsSqr_16u(const zot16u* src, zot16u* dst, int len, int sf);
ZOT_KERNEL void q5_ownzotsSqr_16s_ASM(const zot16s* src, zot16s* dst, int len, int sf);
ZOT_KERNEL void q5_ownzotsSqr_16sc_ASM(const zot::kern::Cplx16s* src, zot::kern::Cplx16s* dst, int len,
                                       int sf);
ZOT_KERNEL void q5_ownzotsSqr_32fc(const Complex32fc* src, Complex32fc* dst, int len);
ZOT_KERNEL void q5_ownzotsSqr_64fc(const zot::kern::Cplx64f* src, zot::kern::Cplx64f* dst, int len);
