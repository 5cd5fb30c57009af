// One-dimensional arithmetic, statistics, sorting, ramps and windows on vectors.
//
// Entries (add_sfs<T>, ...) test their pointers (-8) and then the length (-6, below 1) and pick a
// kernel; kernels (..._kernel) check nothing. Every element of a vector follows one formula whatever its
// position or the alignment of the pointers: row ends go through masked loads and stores, and
// nothing outside the vectors is read or written. Integer results are exact: the quotient, root
// or product scaled by 2^-sf, rounded to nearest with ties to even unless a rounding mode says
// otherwise, and saturated to the element type.
#pragma once

#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::rows {

// --- Complex packing ---------------------------------------------------------------------------
StatusCode conj(const Complex32fc* src, Complex32fc* dst, int len);
StatusCode cplx_to_real(const Complex32fc* src, f32* re, f32* im, int len);
// Either source may be null on its own: the missing half is written as +0.0.
StatusCode real_to_cplx(const f32* re, const f32* im, Complex32fc* dst, int len);
void real_to_cplx_kernel(const f32* re, const f32* im, Complex32fc* dst, int len);
void real_to_cplx_im_kernel(const f32* im, Complex32fc* dst, int len);
void real_to_cplx_re_kernel(const f32* re, Complex32fc* dst, int len);

// --- Float arithmetic (operand order: Sub gives second - first, Div gives second / first) -------
// Where two NaNs meet, every element keeps the one of the operand named first in its formula,
// wherever it sits in the row: add a + b, add_inplace srcdst + src, mul a * b, mul_inplace<f32>
// src * srcdst and mul_inplace<Complex32fc> srcdst * src (each complex product a.re * b.re -
// a.im * b.im, a.im * b.re + a.re * b.im), mulc and mulc_inplace src * c, add_product_c
// src * c + srcdst.
StatusCode add(const f32* a, const f32* b, f32* dst, int len);
StatusCode add_inplace(const f32* src, f32* srcdst, int len);
StatusCode sub(const f32* a, const f32* b, f32* dst, int len);
StatusCode sub_inplace(const f32* src, f32* srcdst, int len);
StatusCode subc(const f32* src, f32 c, f32* dst, int len);
StatusCode subc_inplace(f32 c, f32* srcdst, int len);
template <class T>
StatusCode absolute(const T* src, T* dst, int len);
template <> StatusCode absolute<f32>(const f32* src, f32* dst, int len);
template <class T>
StatusCode absolute_inplace(T* srcdst, int len);
extern template StatusCode absolute_inplace<f32>(f32* srcdst, int len);
template <> StatusCode absolute<s16>(const s16* src, s16* dst, int len);
extern template StatusCode absolute_inplace<s16>(s16* srcdst, int len);
StatusCode add_product_c(const f32* src, f32 c, f32* srcdst, int len);  // fused
f64 fabs_one(f64 x);

template <class T>
StatusCode mul(const T* a, const T* b, T* dst, int len);
template <> StatusCode mul<f32>(const f32* a, const f32* b, f32* dst, int len);
template <class T>
StatusCode mul_inplace(const T* src, T* srcdst, int len);
template <> StatusCode mul_inplace<f32>(const f32* src, f32* srcdst, int len);
template <> StatusCode mul<Complex32fc>(const Complex32fc* a, const Complex32fc* b, Complex32fc* dst, int len);
template <> StatusCode mul_inplace<Complex32fc>(const Complex32fc* src, Complex32fc* srcdst, int len);
template <class T>
StatusCode mulc(const T* src, T c, T* dst, int len);
template <> StatusCode mulc<f32>(const f32* src, f32 c, f32* dst, int len);
StatusCode mulc_inplace(f32 c, f32* srcdst, int len);
template <> StatusCode mulc<f64>(const f64* src, f64 c, f64* dst, int len);

// Zero divisors (+0 or -0): +-infinity by the signs for a non-zero dividend, the NaN 0x7fbfffff
// for a zero or NaN dividend; the kernel returns 1 when it met one.
StatusCode div(const f32* divisor, const f32* dividend, f32* dst, int len);
StatusCode div_inplace(const f32* divisor, f32* srcdst, int len);
int div_kernel(const f32* divisor, const f32* dividend, f32* dst, int len);

// --- Integer division with a scale factor (destination = dividend * 2^-sf / divisor) ----------
template <class T>
StatusCode div_sfs(const T* divisor, const T* dividend, T* dst, int len, int sf);
template <> StatusCode div_sfs<u8>(const u8* divisor, const u8* dividend, u8* dst, int len, int sf);
template <class T>
StatusCode div_sfs_inplace(const T* divisor, T* srcdst, int len, int sf);
extern template StatusCode div_sfs_inplace<u8>(const u8* divisor, u8* srcdst, int len, int sf);
template <> StatusCode div_sfs<s16>(const s16* divisor, const s16* dividend, s16* dst, int len, int sf);
extern template StatusCode div_sfs_inplace<s16>(const s16* divisor, s16* srcdst, int len, int sf);
template <> StatusCode div_sfs<u16>(const u16* divisor, const u16* dividend, u16* dst, int len, int sf);
extern template StatusCode div_sfs_inplace<u16>(const u16* divisor, u16* srcdst, int len, int sf);
template <class T>
StatusCode divc_sfs(const T* src, T c, T* dst, int len, int sf);
template <> StatusCode divc_sfs<u8>(const u8* src, u8 c, u8* dst, int len, int sf);
template <> StatusCode divc_sfs<s16>(const s16* src, s16 c, s16* dst, int len, int sf);
// Kernels: 16u for sf -31 to 16, 8u constant for -15 to 8; exact quotients, ties to even.
template <class T>
int div_sfs_kernel(const T* divisor, const T* dividend, T* dst, int len, int sf);
template <> int div_sfs_kernel<u16>(const u16* divisor, const u16* dividend, u16* dst, int len, int sf);
template <class T>
int div_sfs_inplace_kernel(const T* divisor, T* srcdst, int len, int sf);
template <> int div_sfs_inplace_kernel<u16>(const u16* divisor, u16* srcdst, int len, int sf);
template <class T>
void divc_sfs_kernel(const T* src, T c, T* dst, int len, int sf);
extern template void divc_sfs_kernel<u16>(const u16* src, u16 c, u16* dst, int len, int sf);
template <class T>
void divc_sfs_inplace_kernel(T c, T* srcdst, int len, int sf);
template <> void divc_sfs_inplace_kernel<u16>(u16 c, u16* srcdst, int len, int sf);
extern template void divc_sfs_kernel<u8>(const u8* src, u8 c, u8* dst, int len, int sf);
// Rounding modes: 0 toward zero, 1 nearest with ties to even, other values ties away from zero
// (16s on the magnitude). sf ranges: 8u -15 to 8, 16s -30 to 16, 16u -31 to 16.
template <class T>
int div_round_kernel(const T* divisor, const T* dividend, T* dst, int len, int mode, int sf);
template <> int div_round_kernel<u8>(const u8* divisor, const u8* dividend, u8* dst, int len, int mode, int sf);
template <> int div_round_kernel<s16>(const s16* divisor, const s16* dividend, s16* dst, int len, int mode, int sf);
template <> int div_round_kernel<u16>(const u16* divisor, const u16* dividend, u16* dst, int len, int mode, int sf);

// --- Scaled integer sums and differences (Sub: second - first; SubC: source - constant) --------
template <class T>
StatusCode add_sfs(const T* a, const T* b, T* dst, int len, int sf);
extern template StatusCode add_sfs<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template <class T>
StatusCode sub_sfs(const T* a, const T* b, T* dst, int len, int sf);
extern template StatusCode sub_sfs<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
extern template StatusCode add_sfs<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
extern template StatusCode sub_sfs<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
extern template StatusCode add_sfs<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
extern template StatusCode sub_sfs<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template <class T>
StatusCode add_sfs_inplace(const T* src, T* srcdst, int len, int sf);
extern template StatusCode add_sfs_inplace<u8>(const u8* src, u8* srcdst, int len, int sf);
template <class T>
StatusCode sub_sfs_inplace(const T* src, T* srcdst, int len, int sf);
extern template StatusCode sub_sfs_inplace<u8>(const u8* src, u8* srcdst, int len, int sf);
extern template StatusCode add_sfs_inplace<s16>(const s16* src, s16* srcdst, int len, int sf);
extern template StatusCode sub_sfs_inplace<s16>(const s16* src, s16* srcdst, int len, int sf);
extern template StatusCode add_sfs_inplace<u16>(const u16* src, u16* srcdst, int len, int sf);
extern template StatusCode sub_sfs_inplace<u16>(const u16* src, u16* srcdst, int len, int sf);
template <class T>
StatusCode subc_sfs(const T* src, int c, T* dst, int len, int sf);
template <> StatusCode subc_sfs<s16>(const s16* src, int c, s16* dst, int len, int sf);
template <class T>
void add_sfs_kernel(const T* a, const T* b, T* dst, int len, int sf);
extern template void add_sfs_kernel<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template <class T>
void sub_sfs_kernel(const T* a, const T* b, T* dst, int len, int sf);
extern template void sub_sfs_kernel<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
extern template void add_sfs_kernel<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
extern template void sub_sfs_kernel<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
extern template void add_sfs_kernel<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
extern template void sub_sfs_kernel<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
template <class T>
void add_sfs_inplace_kernel(const T* src, T* srcdst, int len, int sf);
template <> void add_sfs_inplace_kernel<u16>(const u16* src, u16* srcdst, int len, int sf);
template <class T>
void sub_sfs_inplace_kernel(const T* src, T* srcdst, int len, int sf);
template <> void sub_sfs_inplace_kernel<u16>(const u16* src, u16* srcdst, int len, int sf);
template <class T>
void addc_sfs_kernel(const T* src, int c, T* dst, int len, int sf);
extern template void addc_sfs_kernel<u8>(const u8* src, int c, u8* dst, int len, int sf);
template <class T>
void subc_sfs_kernel(const T* src, int c, T* dst, int len, int sf);
extern template void subc_sfs_kernel<u8>(const u8* src, int c, u8* dst, int len, int sf);
extern template void addc_sfs_kernel<s16>(const s16* src, int c, s16* dst, int len, int sf);
extern template void subc_sfs_kernel<s16>(const s16* src, int c, s16* dst, int len, int sf);
extern template void addc_sfs_kernel<u16>(const u16* src, int c, u16* dst, int len, int sf);
extern template void subc_sfs_kernel<u16>(const u16* src, int c, u16* dst, int len, int sf);
template <class T>
void addc_sfs_inplace_kernel(int c, T* srcdst, int len, int sf);
template <> void addc_sfs_inplace_kernel<u16>(int c, u16* srcdst, int len, int sf);
template <class T>
void subc_sfs_inplace_kernel(int c, T* srcdst, int len, int sf);
template <> void subc_sfs_inplace_kernel<u16>(int c, u16* srcdst, int len, int sf);
void add_bound_kernel(const u8* src, u8* dst, int len);  // 255 where the source is non-zero

// --- Scaled integer products: a * b * 2^-sf, ties to even, saturated; any scale factor ----------
template <class T>
StatusCode mul_sfs(const T* a, const T* b, T* dst, int len, int sf);
extern template StatusCode mul_sfs<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
template <class T>
StatusCode mul_sfs_inplace(const T* src, T* srcdst, int len, int sf);
extern template StatusCode mul_sfs_inplace<u8>(const u8* src, u8* srcdst, int len, int sf);
extern template StatusCode mul_sfs<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
extern template StatusCode mul_sfs_inplace<s16>(const s16* src, s16* srcdst, int len, int sf);
extern template StatusCode mul_sfs<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
extern template StatusCode mul_sfs_inplace<u16>(const u16* src, u16* srcdst, int len, int sf);
template <class T>
void mul_sfs_kernel(const T* a, const T* b, T* dst, int len, int sf);
extern template void mul_sfs_kernel<u8>(const u8* a, const u8* b, u8* dst, int len, int sf);
extern template void mul_sfs_kernel<s16>(const s16* a, const s16* b, s16* dst, int len, int sf);
extern template void mul_sfs_kernel<u16>(const u16* a, const u16* b, u16* dst, int len, int sf);
// Constants: 8u uses the low 8 bits, 16u the low 16 bits, 16s the low 16 bits sign-extended.
template <class T>
void mulc_sfs_kernel(const T* src, int c, T* dst, int len, int sf);
extern template void mulc_sfs_kernel<u8>(const u8* src, int c, u8* dst, int len, int sf);
extern template void mulc_sfs_kernel<s16>(const s16* src, int c, s16* dst, int len, int sf);
extern template void mulc_sfs_kernel<u16>(const u16* src, int c, u16* dst, int len, int sf);
template <class T>
void mulc_sfs_inplace_kernel(int c, T* srcdst, int len, int sf);
template <> void mulc_sfs_inplace_kernel<u16>(int c, u16* srcdst, int len, int sf);

// --- Squares and square roots ---------------------------------------------------------------
template <class T>
StatusCode sqr_sfs(const T* src, T* dst, int len, int sf);
extern template StatusCode sqr_sfs<u8>(const u8* src, u8* dst, int len, int sf);
template <class T>
StatusCode sqr_sfs_inplace(T* srcdst, int len, int sf);
extern template StatusCode sqr_sfs_inplace<u8>(u8* srcdst, int len, int sf);
extern template StatusCode sqr_sfs<u16>(const u16* src, u16* dst, int len, int sf);
extern template StatusCode sqr_sfs_inplace<u16>(u16* srcdst, int len, int sf);
template <> StatusCode sqr_sfs<s16>(const s16* src, s16* dst, int len, int sf);
extern template StatusCode sqr_sfs_inplace<s16>(s16* srcdst, int len, int sf);
StatusCode sqr_inplace(f32* srcdst, int len);
template <class T>
void sqr_sfs_kernel(const T* src, T* dst, int len, int sf);
template <> void sqr_sfs_kernel<s16>(const s16* src, s16* dst, int len, int sf);
void sqr_kernel(const f32* src, f32* dst, int len, int nt, int prefetch);
template <class T>
StatusCode sqrt_sfs(const T* src, T* dst, int len, int sf);
extern template StatusCode sqrt_sfs<u8>(const u8* src, u8* dst, int len, int sf);
template <class T>
StatusCode sqrt_sfs_inplace(T* srcdst, int len, int sf);
extern template StatusCode sqrt_sfs_inplace<u8>(u8* srcdst, int len, int sf);
extern template StatusCode sqrt_sfs<u16>(const u16* src, u16* dst, int len, int sf);
extern template StatusCode sqrt_sfs_inplace<u16>(u16* srcdst, int len, int sf);
template <> StatusCode sqrt_sfs<s16>(const s16* src, s16* dst, int len, int sf);   // 3 for a negative element
extern template StatusCode sqrt_sfs_inplace<s16>(s16* srcdst, int len, int sf);
StatusCode square_root(const f32* src, f32* dst, int len);               // 3 for a negative element
StatusCode square_root_inplace(f32* srcdst, int len);
template <class T>
void sqrt_sfs_kernel(const T* src, T* dst, int len, int sf);
extern template void sqrt_sfs_kernel<u8>(const u8* src, u8* dst, int len, int sf);
extern template void sqrt_sfs_kernel<u16>(const u16* src, u16* dst, int len, int sf);
int sqrt_sfs_signed_kernel(const s16* src, s16* dst, int len, int sf);          // non-zero: a negative input
int square_root_kernel(const f32* src, f32* dst, int len);
int square_root_inplace_kernel(f32* v, int len);
int square_root_short_kernel(const f32* src, f32* dst, int count);  // count 0 to 15
int sqrt_sfs_signed_inplace_kernel(s16* v, int len, int sf);
// Byte tables of sqrt(x) * 2^k (k = 0 to 7, the negated scale factor) and their lookup.
const u8* const* sqrt_8u_tables();
void sqrt_8u_lookup_kernel(const u8* src, u8* dst, int len, const u8* table);

// --- Magnitude, phase, polar ------------------------------------------------------------------
StatusCode magnitude_sfs(const s16* re, const s16* im, s16* dst, int len, int sf);
StatusCode magnitude(const f32* re, const f32* im, f32* dst, int len);
StatusCode magnitude_cplx(const Complex32fc* src, f32* dst, int len);
StatusCode phase_cplx(const Complex32fc* src, f32* dst, int len);
StatusCode polar_to_cart(const f32* magn, const f32* phase, Complex32fc* dst, int len);

// --- Statistics ---------------------------------------------------------------------------------
StatusCode maximum(const f32* src, int len, f32* max);
StatusCode minimum(const f32* src, int len, f32* min);
StatusCode maximum_index(const f32* src, int len, f32* max, int* index);  // index may be null
StatusCode minimum_index(const f32* src, int len, f32* min, int* index);
StatusCode mean(const f32* src, int len, f32* mean, int hint);     // hint 1: fast sum
StatusCode dot_product(const f32* a, const f32* b, int len, f32* dp);
StatusCode norm_l2(const f32* src, int len, f32* norm);
template <class T>
StatusCode max_every_inplace(const T* src, T* srcdst, int len);
extern template StatusCode max_every_inplace<u8>(const u8* src, u8* srcdst, int len);
extern template StatusCode max_every_inplace<u16>(const u16* src, u16* srcdst, int len);
extern template StatusCode max_every_inplace<s16>(const s16* src, s16* srcdst, int len);
template <> StatusCode max_every_inplace<f32>(const f32* src, f32* srcdst, int len);
template <class T>
StatusCode min_every_inplace(const T* src, T* srcdst, int len);
extern template StatusCode min_every_inplace<u8>(const u8* src, u8* srcdst, int len);
extern template StatusCode min_every_inplace<u16>(const u16* src, u16* srcdst, int len);
extern template StatusCode min_every_inplace<s16>(const s16* src, s16* srcdst, int len);
template <> StatusCode min_every_inplace<f32>(const f32* src, f32* srcdst, int len);
f64 sum_kernel(const f32* src, int len, int hint);  // the sum rounded to single precision
void sum_accurate_kernel(const f32* src, int len, f64* sum);
void sum_fast_kernel(const f32* src, int len, f64* sum);

// --- Sorting ------------------------------------------------------------------------------------
StatusCode sort_ascend_inplace(f32* v, int len);
StatusCode sort_radix_ascend_inplace(f32* v, int len, u8* buffer);
// Buffer bytes for a length and a data-type code; -232 when the size does not fit in 31 bits.
StatusCode sort_radix_buffer_size(int len, int type, int* size);

// --- Ramps, reversal, windows ----------------------------------------------------------------
template <class T>
StatusCode vector_slope(T* dst, int len, f32 offset, f32 slope);
template <> StatusCode vector_slope<u8>(u8* dst, int len, f32 offset, f32 slope);
template <> StatusCode vector_slope<u16>(u16* dst, int len, f32 offset, f32 slope);
template <> StatusCode vector_slope<s16>(s16* dst, int len, f32 offset, f32 slope);
template <> StatusCode vector_slope<f32>(f32* dst, int len, f32 offset, f32 slope);
template <class T>
StatusCode flip(const T* src, T* dst, int len);
extern template StatusCode flip<u8>(const u8* src, u8* dst, int len);
extern template StatusCode flip<u16>(const u16* src, u16* dst, int len);
template <> StatusCode flip<f32>(const f32* src, f32* dst, int len);
template <class T>
StatusCode flip_inplace(T* v, int len);
extern template StatusCode flip_inplace<u8>(u8* v, int len);
extern template StatusCode flip_inplace<u16>(u16* v, int len);
extern template StatusCode flip_inplace<f32>(f32* v, int len);
template <class T>
void flip_kernel(const T* src, T* dst, int len);
template <> void flip_kernel<f32>(const f32* src, f32* dst, int len);
StatusCode win_bartlett_inplace(f32* v, int len);
StatusCode win_hamming_inplace(f32* v, int len);

}  // namespace zot::rows
