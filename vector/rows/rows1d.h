// One-dimensional arithmetic, statistics, sorting, ramps and windows on vectors.
//
// Entries (zots...) test their pointers (-8) and then the length (-6, below 1) and pick a kernel;
// kernels (owns...) check nothing. Every element of a vector follows one formula whatever its
// position or the alignment of the pointers: row ends go through masked loads and stores, and
// nothing outside the vectors is read or written. Integer results are exact: the quotient, root
// or product scaled by 2^-sf, rounded to nearest with ties to even unless a rounding mode says
// otherwise, and saturated to the element type.
#pragma once

#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::rows {

// --- Complex packing ---------------------------------------------------------------------------
StatusCode zotsConj_32fc(const Complex32fc* src, Complex32fc* dst, int len);
StatusCode zotsCplxToReal_32fc(const Complex32fc* src, f32* re, f32* im, int len);
// Either source may be null on its own: the missing half is written as +0.0.
StatusCode zotsRealToCplx_32f(const f32* re, const f32* im, Complex32fc* dst, int len);
void ownsRealToCplx_32f_X6(const f32* re, const f32* im, Complex32fc* dst, int len);
void ownsRealToCplxIm_32f_X6(const f32* im, Complex32fc* dst, int len);
void ownsRealToCplxRe_32f_X6(const f32* re, Complex32fc* dst, int len);

// --- Float arithmetic (operand order: Sub gives second - first, Div gives second / first) -------
StatusCode zotsAdd_32f(const f32* a, const f32* b, f32* dst, int len);
StatusCode zotsAdd_32f_I(const f32* src, f32* srcdst, int len);
StatusCode zotsSub_32f(const f32* a, const f32* b, f32* dst, int len);
StatusCode zotsSub_32f_I(const f32* src, f32* srcdst, int len);
StatusCode zotsSubC_32f(const f32* src, f32 c, f32* dst, int len);
StatusCode zotsSubC_32f_I(f32 c, f32* srcdst, int len);
StatusCode zotsAbs_32f(const f32* src, f32* dst, int len);
StatusCode zotsAbs_32f_I(f32* srcdst, int len);
StatusCode zotsAbs_16s(const s16* src, s16* dst, int len);
StatusCode zotsAbs_16s_I(s16* srcdst, int len);
StatusCode zotsAddProductC_32f(const f32* src, f32 c, f32* srcdst, int len);  // fused
f64 zotsFabsOne(f64 x);

StatusCode zotsMul_32f(const f32* a, const f32* b, f32* dst, int len);
StatusCode zotsMul_32f_I(const f32* src, f32* srcdst, int len);
StatusCode zotsMul_32fc(const Complex32fc* a, const Complex32fc* b, Complex32fc* dst, int len);
StatusCode zotsMul_32fc_I(const Complex32fc* src, Complex32fc* srcdst, int len);
StatusCode zotsMulC_32f(const f32* src, f32 c, f32* dst, int len);
StatusCode zotsMulC_32f_I(f32 c, f32* srcdst, int len);
StatusCode zotsMulC_64f(const f64* src, f64 c, f64* dst, int len);

// Zero divisors (+0 or -0): +-infinity by the signs for a non-zero dividend, the NaN 0x7fbfffff
// for a zero or NaN dividend; the kernel returns 1 when it met one.
StatusCode zotsDiv_32f(const f32* divisor, const f32* dividend, f32* dst, int len);
StatusCode zotsDiv_32f_I(const f32* divisor, f32* srcdst, int len);
int ownzotsDiv_32f(const f32* divisor, const f32* dividend, f32* dst, int len);

// --- Integer division with a scale factor (destination = dividend * 2^-sf / divisor) ----------
StatusCode zotsDiv_8u_Sfs(const u8* divisor, const u8* dividend, u8* dst, int len, int sf);
StatusCode zotsDiv_8u_ISfs(const u8* divisor, u8* srcdst, int len, int sf);
StatusCode zotsDiv_16s_Sfs(const s16* divisor, const s16* dividend, s16* dst, int len, int sf);
StatusCode zotsDiv_16s_ISfs(const s16* divisor, s16* srcdst, int len, int sf);
StatusCode zotsDiv_16u_Sfs(const u16* divisor, const u16* dividend, u16* dst, int len, int sf);
StatusCode zotsDiv_16u_ISfs(const u16* divisor, u16* srcdst, int len, int sf);
StatusCode zotsDivC_8u_Sfs(const u8* src, u8 c, u8* dst, int len, int sf);
StatusCode zotsDivC_16s_Sfs(const s16* src, s16 c, s16* dst, int len, int sf);
// Kernels: 16u for sf -31 to 16, 8u constant for -15 to 8; exact quotients, ties to even.
int ownps_Div_16u_Sfs(const u16* divisor, const u16* dividend, u16* dst, int len, int sf);
int ownps_Div_16u_ISfs(const u16* divisor, u16* srcdst, int len, int sf);
void ownps_DivC_16u_Sfs(const u16* src, u16 c, u16* dst, int len, int sf);
void ownps_DivC_16u_ISfs(u16 c, u16* srcdst, int len, int sf);
void ownzotsDivC_8u(const u8* src, u8 c, u8* dst, int len, int sf);
// Rounding modes: 0 toward zero, 1 nearest with ties to even, other values ties away from zero
// (16s on the magnitude). sf ranges: 8u -15 to 8, 16s -30 to 16, 16u -31 to 16.
int ownzotsDiv_Round_8u(const u8* divisor, const u8* dividend, u8* dst, int len, int mode, int sf);
int ownzotsDiv_Round_16s(const s16* divisor, const s16* dividend, s16* dst, int len, int mode, int sf);
int ownzotsDiv_Round_16u(const u16* divisor, const u16* dividend, u16* dst, int len, int mode, int sf);

// --- Scaled integer sums and differences (Sub: second - first; SubC: source - constant) --------
StatusCode zotsAdd_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf);
StatusCode zotsSub_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf);
StatusCode zotsAdd_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf);
StatusCode zotsSub_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf);
StatusCode zotsAdd_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf);
StatusCode zotsSub_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf);
StatusCode zotsAdd_8u_ISfs(const u8* src, u8* srcdst, int len, int sf);
StatusCode zotsSub_8u_ISfs(const u8* src, u8* srcdst, int len, int sf);
StatusCode zotsAdd_16s_ISfs(const s16* src, s16* srcdst, int len, int sf);
StatusCode zotsSub_16s_ISfs(const s16* src, s16* srcdst, int len, int sf);
StatusCode zotsAdd_16u_ISfs(const u16* src, u16* srcdst, int len, int sf);
StatusCode zotsSub_16u_ISfs(const u16* src, u16* srcdst, int len, int sf);
StatusCode zotsSubC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf);
void ownsAdd_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf);
void ownsSub_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf);
void ownsAdd_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf);
void ownsSub_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf);
void ownps_Add_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf);
void ownps_Sub_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf);
void ownps_Add_16u_ISfs(const u16* src, u16* srcdst, int len, int sf);
void ownps_Sub_16u_ISfs(const u16* src, u16* srcdst, int len, int sf);
void ownsAddC_8u_Sfs(const u8* src, int c, u8* dst, int len, int sf);
void ownsSubC_8u_Sfs(const u8* src, int c, u8* dst, int len, int sf);
void ownsAddC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf);
void ownsSubC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf);
void ownps_AddC_16u_Sfs(const u16* src, int c, u16* dst, int len, int sf);
void ownps_SubC_16u_Sfs(const u16* src, int c, u16* dst, int len, int sf);
void ownps_AddC_16u_ISfs(int c, u16* srcdst, int len, int sf);
void ownps_SubC_16u_ISfs(int c, u16* srcdst, int len, int sf);
void ownsAddC_8u_Bound(const u8* src, u8* dst, int len);  // 255 where the source is non-zero

// --- Scaled integer products: a * b * 2^-sf, ties to even, saturated; any scale factor ----------
StatusCode zotsMul_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf);
StatusCode zotsMul_8u_ISfs(const u8* src, u8* srcdst, int len, int sf);
StatusCode zotsMul_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf);
StatusCode zotsMul_16s_ISfs(const s16* src, s16* srcdst, int len, int sf);
StatusCode zotsMul_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf);
StatusCode zotsMul_16u_ISfs(const u16* src, u16* srcdst, int len, int sf);
void ownsMul_8u_Sfs(const u8* a, const u8* b, u8* dst, int len, int sf);
void ownsMul_16s_Sfs(const s16* a, const s16* b, s16* dst, int len, int sf);
void ownsMul_16u_Sfs(const u16* a, const u16* b, u16* dst, int len, int sf);
// Constants: 8u uses the low 8 bits, 16u the low 16 bits, 16s the low 16 bits sign-extended.
void ownsMulC_8u_Sfs(const u8* src, int c, u8* dst, int len, int sf);
void ownsMulC_16s_Sfs(const s16* src, int c, s16* dst, int len, int sf);
void ownps_MulC_16u_Sfs(const u16* src, int c, u16* dst, int len, int sf);
void ownps_MulC_16u_ISfs(int c, u16* srcdst, int len, int sf);

// --- Squares and square roots ---------------------------------------------------------------
StatusCode zotsSqr_8u_Sfs(const u8* src, u8* dst, int len, int sf);
StatusCode zotsSqr_8u_ISfs(u8* srcdst, int len, int sf);
StatusCode zotsSqr_16u_Sfs(const u16* src, u16* dst, int len, int sf);
StatusCode zotsSqr_16u_ISfs(u16* srcdst, int len, int sf);
StatusCode zotsSqr_16s_Sfs(const s16* src, s16* dst, int len, int sf);
StatusCode zotsSqr_16s_ISfs(s16* srcdst, int len, int sf);
StatusCode zotsSqr_32f_I(f32* srcdst, int len);
void ownzotsSqr_16s(const s16* src, s16* dst, int len, int sf);
void ownsSqr_32f_NTP(const f32* src, f32* dst, int len, int nt, int prefetch);
StatusCode zotsSqrt_8u_Sfs(const u8* src, u8* dst, int len, int sf);
StatusCode zotsSqrt_8u_ISfs(u8* srcdst, int len, int sf);
StatusCode zotsSqrt_16u_Sfs(const u16* src, u16* dst, int len, int sf);
StatusCode zotsSqrt_16u_ISfs(u16* srcdst, int len, int sf);
StatusCode zotsSqrt_16s_Sfs(const s16* src, s16* dst, int len, int sf);   // 3 for a negative element
StatusCode zotsSqrt_16s_ISfs(s16* srcdst, int len, int sf);
StatusCode zotsSqrt_32f(const f32* src, f32* dst, int len);               // 3 for a negative element
StatusCode zotsSqrt_32f_I(f32* srcdst, int len);
void ownzotsSqrt_8u(const u8* src, u8* dst, int len, int sf);
void ownzotsSqrt_16u(const u16* src, u16* dst, int len, int sf);
int ownzotsSqrt_16s(const s16* src, s16* dst, int len, int sf);          // non-zero: a negative input
int ownzotsSqrt_32f(const f32* src, f32* dst, int len);
int ownzotsSqrt_32f_I(f32* v, int len);
int ownzotsSqrt16_32f(const f32* src, f32* dst, int count);  // count 0 to 15
int ownzotsSqrt_16s_I(s16* v, int len, int sf);
// Byte tables of sqrt(x) * 2^k (k = 0 to 7, the negated scale factor) and their lookup.
const u8* const* owngetsqrt8utabl();
void ownzotsSqrt_8uPS(const u8* src, u8* dst, int len, const u8* table);

// --- Magnitude, phase, polar ------------------------------------------------------------------
StatusCode zotsMagnitude_16s_Sfs(const s16* re, const s16* im, s16* dst, int len, int sf);
StatusCode zotsMagnitude_32f(const f32* re, const f32* im, f32* dst, int len);
StatusCode zotsMagnitude_32fc(const Complex32fc* src, f32* dst, int len);
StatusCode zotsPhase_32fc(const Complex32fc* src, f32* dst, int len);
StatusCode zotsPolarToCart_32fc(const f32* magn, const f32* phase, Complex32fc* dst, int len);

// --- Statistics ---------------------------------------------------------------------------------
StatusCode zotsMax_32f(const f32* src, int len, f32* max);
StatusCode zotsMin_32f(const f32* src, int len, f32* min);
StatusCode zotsMaxIndx_32f(const f32* src, int len, f32* max, int* index);  // index may be null
StatusCode zotsMinIndx_32f(const f32* src, int len, f32* min, int* index);
StatusCode zotsMean_32f(const f32* src, int len, f32* mean, int hint);     // hint 1: fast sum
StatusCode zotsDotProd_32f(const f32* a, const f32* b, int len, f32* dp);
StatusCode zotsNorm_L2_32f(const f32* src, int len, f32* norm);
StatusCode zotsMaxEvery_8u_I(const u8* src, u8* srcdst, int len);
StatusCode zotsMaxEvery_16u_I(const u16* src, u16* srcdst, int len);
StatusCode zotsMaxEvery_16s_I(const s16* src, s16* srcdst, int len);
StatusCode zotsMaxEvery_32f_I(const f32* src, f32* srcdst, int len);
StatusCode zotsMinEvery_8u_I(const u8* src, u8* srcdst, int len);
StatusCode zotsMinEvery_16u_I(const u16* src, u16* srcdst, int len);
StatusCode zotsMinEvery_16s_I(const s16* src, s16* srcdst, int len);
StatusCode zotsMinEvery_32f_I(const f32* src, f32* srcdst, int len);
f64 ownzotsSum_32f(const f32* src, int len, int hint);  // the sum rounded to single precision
void ownzotsSum_32f_Accur(const f32* src, int len, f64* sum);
void ownzotsSum_32f_Fast(const f32* src, int len, f64* sum);

// --- Sorting ------------------------------------------------------------------------------------
StatusCode zotsSortAscend_32f_I(f32* v, int len);
StatusCode zotsSortRadixAscend_32f_I(f32* v, int len, u8* buffer);
// Buffer bytes for a length and a data-type code; -232 when the size does not fit in 31 bits.
StatusCode zotsSortRadixGetBufferSize(int len, int type, int* size);

// --- Ramps, reversal, windows ----------------------------------------------------------------
StatusCode zotsVectorSlope_8u(u8* dst, int len, f32 offset, f32 slope);
StatusCode zotsVectorSlope_16u(u16* dst, int len, f32 offset, f32 slope);
StatusCode zotsVectorSlope_16s(s16* dst, int len, f32 offset, f32 slope);
StatusCode zotsVectorSlope_32f(f32* dst, int len, f32 offset, f32 slope);
StatusCode zotsFlip_8u(const u8* src, u8* dst, int len);
StatusCode zotsFlip_16u(const u16* src, u16* dst, int len);
StatusCode zotsFlip_32f(const f32* src, f32* dst, int len);
StatusCode zotsFlip_8u_I(u8* v, int len);
StatusCode zotsFlip_16u_I(u16* v, int len);
StatusCode zotsFlip_32f_I(f32* v, int len);
void ownsFlip_32f_AVX(const f32* src, f32* dst, int len);
StatusCode zotsWinBartlett_32f_I(f32* v, int len);
StatusCode zotsWinHamming_32f_I(f32* v, int len);

}  // namespace zot::rows
