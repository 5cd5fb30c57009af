// The vector-math layer: element-wise exponential, logarithm, sine, cosine, sine-and-cosine and
// two-argument arctangent of float arrays and the cosine of double arrays, each in three accuracy
// classes (slot 0 LA: 21 bits in single, 50 in double; slot 1 HA: 24 bits; slot 2 EP: fastest),
// behind constant kernel tables; and the scaled 16-bit exponential and logarithm. Internal only.
#pragma once

#include <cstdint>

#include "zotip/types.h"

#define ZOT_VM_API extern "C" __attribute__((visibility("hidden")))

// Per-element codes of the kernels (they share the numbering of StatusCode).
enum : int {
    kVmOk = 0,
    kVmOverflow = 12,   // result too large: +infinity
    kVmUnderflow = 17,  // result subnormal or zero
    kVmPole = 18,       // logarithm of zero: -infinity
    kVmDomain = 19,     // outside the domain: NaN
};

typedef int (*VmKernelS)(const float* src, float* dst, int n);
typedef int (*VmKernelS2)(const float* src, float* dst1, float* dst2, int n);
typedef int (*VmKernelSS)(const float* src1, const float* src2, float* dst, int n);
typedef int (*VmKernelD)(const double* src, double* dst, int n);

// Error hooks: called with the code, the element's index, the array pointers and the kernel's name
// text for every element that reports a code. They do nothing in this library.
ZOT_VM_API void own_zots_sError(int code, int index, const void* src1, const void* src2, void* dst1,
                                void* dst2, const char* name);
ZOT_VM_API void own_zots_dError(int code, int index, const void* src1, const void* src2, void* dst1,
                                void* dst2, const char* name);
ZOT_VM_API void own_zots_cError(int code, int index, const void* src1, const void* src2, void* dst1,
                                void* dst2, const char* name);
ZOT_VM_API void own_zots_zError(int code, int index, const void* src1, const void* src2, void* dst1,
                                void* dst2, const char* name);

// Kernels: (source(s), destination(s), count) -> status: -6 for a count below 1, -8 for a null
// pointer, otherwise the code of the last element that reported one (0 when none did).
#define ZOT_VM_DECLARE_S(fn)                                              \
    ZOT_VM_API int own_zots_s##fn##_B6LAynn(const float*, float*, int);  \
    ZOT_VM_API int own_zots_s##fn##_B6HAynn(const float*, float*, int);  \
    ZOT_VM_API int own_zots_s##fn##_B6EPnnn(const float*, float*, int);  \
    ZOT_VM_API const VmKernelS own_zots_s##fn##_B6_ttab[3];
ZOT_VM_DECLARE_S(Exp)
ZOT_VM_DECLARE_S(Ln)
ZOT_VM_DECLARE_S(Sin)
ZOT_VM_DECLARE_S(Cos)
#undef ZOT_VM_DECLARE_S

ZOT_VM_API int own_zots_sSinCos_B6LAynn(const float* src, float* sin, float* cos, int n);
ZOT_VM_API int own_zots_sSinCos_B6HAynn(const float* src, float* sin, float* cos, int n);
ZOT_VM_API int own_zots_sSinCos_B6EPnnn(const float* src, float* sin, float* cos, int n);
ZOT_VM_API const VmKernelS2 own_zots_sSinCos_B6_ttab[3];

ZOT_VM_API int own_zots_sAtan2_B6LAynn(const float* y, const float* x, float* dst, int n);
ZOT_VM_API int own_zots_sAtan2_B6HAynn(const float* y, const float* x, float* dst, int n);
ZOT_VM_API int own_zots_sAtan2_B6EPnnn(const float* y, const float* x, float* dst, int n);
ZOT_VM_API const VmKernelSS own_zots_sAtan2_B6_ttab[3];

ZOT_VM_API int own_zots_dCos_B6LAynn(const double* src, double* dst, int n);
ZOT_VM_API int own_zots_dCos_B6HAynn(const double* src, double* dst, int n);
ZOT_VM_API int own_zots_dCos_B6EPnnn(const double* src, double* dst, int n);
ZOT_VM_API const VmKernelD own_zots_dCos_B6_ttab[3];

// The 8-lane exponential of the bilateral filters: no status, no control-register change.
#include <immintrin.h>
ZOT_VM_API __m256 q5___stnq4zot_expf8(__m256 x);

// Scaled integer logarithm kernels (no callers inside the library except the 16-bit entries).
ZOT_VM_API int q5_ownsLn_16s(const zot16s* src, zot16s* dst, int n, int sf, void* scratch);
ZOT_VM_API int q5_ownsLn_16s_I(zot16s* srcdst, int n, int sf, void* scratch);
ZOT_VM_API int q5_ownsLn_32s(const zot32s* src, zot32s* dst, int n, const float* mpy, void* scratch);
ZOT_VM_API int q5_ownsLn_32s_I(zot32s* srcdst, int n, const float* mpy, void* scratch);
ZOT_VM_API int q5_ownsLn_64f(const double* src, double* dst, int n);
ZOT_VM_API void q5_ownsSfToMpy(int sf, float* mpy);

namespace zot {

// Accuracy-named entries: each jumps through one slot of one kernel table.
int q5_zotsExp_32f_A21(const float* src, float* dst, int n);
int q5_zotsLn_32f_A21(const float* src, float* dst, int n);
int q5_zotsSin_32f_A21(const float* src, float* dst, int n);
int q5_zotsSin_32f_A24(const float* src, float* dst, int n);
int q5_zotsCos_32f_A24(const float* src, float* dst, int n);
int q5_zotsSinCos_32f_A21(const float* src, float* sin, float* cos, int n);
int q5_zotsAtan2_32f_A21(const float* y, const float* x, float* dst, int n);
// The same arctangent of (pairs[2k + 1], pairs[2k]) for k < n: the phase of n complex values in
// one pass over the pairs, without splitting them into two arrays first.
int zotsAtan2Pairs_32f_A21(const float* pairs, float* dst, int n);
// The same for n >= 0 pairs inside a floating-point frame the caller holds (vm::FpFrame), for
// callers that run many short rows. No error is reported.
void zotsAtan2PairsInFrame_32f(const float* pairs, float* dst, std::int64_t n);
// The lanes where that phase of a conjugate (re, -im) is the phase of (re, im) with its sign bit
// flipped: every lane but a NaN real part with a non-NaN imaginary part. The angle is computed
// from |im| and re and takes im's sign bit last, in every path (quotient, zero cases, the rare
// routine); a NaN result is the imaginary part's NaN when it is one (sign flipped with it), else
// the real part's (unchanged).
inline __mmask16 atan2_conj_flips(__m512 re, __m512 im) {
    return __mmask16(_mm512_cmp_ps_mask(im, im, _CMP_UNORD_Q) | _mm512_cmp_ps_mask(re, re, _CMP_ORD_Q));
}
int q5_zotsCos_64f_A50(const double* src, double* dst, int n);

// Float entries of the image exponential and logarithm: -8 for a null pointer, then -6 for a
// length below 1; the exponential passes on 12 or 17, the logarithm reports 7 (zero) or 8
// (negative) for the last element that was one.
int q5_zotsExp_32f(const float* src, float* dst, int len);
int q5_zotsExp_32f_I(float* srcdst, int len);
int q5_zotsLn_32f(const float* src, float* dst, int len);
int q5_zotsLn_32f_I(float* srcdst, int len);

// e^x * 2^-sf rounded and saturated to [0, 32767], and round(ln x * 2^-sf) saturated to 16 bits
// (x <= 0 gives -32768 and the warning 7 or 8 of the first such element).
int q5_zotsExp_16s_Sfs(const zot16s* src, zot16s* dst, int len, int sf);
int q5_zotsExp_16s_ISfs(zot16s* srcdst, int len, int sf);
int q5_zotsLn_16s_Sfs(const zot16s* src, zot16s* dst, int len, int sf);
int q5_zotsLn_16s_ISfs(zot16s* srcdst, int len, int sf);

namespace vm {
// Scalar forms of the kernels: the same formulas one element at a time (for the tests).
extern const VmKernelS kScalarExp[3];
extern const VmKernelS kScalarLn[3];
extern const VmKernelS kScalarSin[3];
extern const VmKernelS kScalarCos[3];
extern const VmKernelS2 kScalarSinCos[3];
extern const VmKernelSS kScalarAtan2[3];
extern const VmKernelD kScalarDCos[3];
float expf8_scalar(float x);

// The main formula of the 8-lane exponential, inline: rare is set to the lanes whose |x| exceeds
// the bound of the formula (87.33654022216797), which the out-of-line form mends one by one.
inline __m256 expf8_main(__m256 x, __mmask8& rare) {
    const auto f = [](unsigned b) { return _mm256_set1_ps(__builtin_bit_cast(float, b)); };
    const __m256 sh = f(0x4B400000);
    const __m256 t = _mm256_fmadd_ps(x, f(0x3FB8AA3B), sh);
    const __m256 k = _mm256_sub_ps(t, sh);
    __m256 r = _mm256_fnmadd_ps(k, f(0x3F317200), x);
    r = _mm256_fnmadd_ps(k, f(0x35BFBE8E), r);
    __m256 p = _mm256_fmadd_ps(f(0x3C07D9FE), r, f(0x3D2B8392));
    p = _mm256_fmadd_ps(p, r, f(0x3E2AACAC));
    p = _mm256_fmadd_ps(p, r, f(0x3EFFFF34));
    p = _mm256_fmadd_ps(p, r, f(0x3F7FFFFE));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f));
    const __m256i yb = _mm256_add_epi32(_mm256_castps_si256(p), _mm256_slli_epi32(_mm256_castps_si256(t), 23));
    const __m256i mag = _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0x7FFFFFFF));
    rare = _mm256_cmpgt_epi32_mask(mag, _mm256_set1_epi32(0x42AEAC4F));
    return _mm256_castsi256_ps(yb);
}
// The 8-lane exponential inline, a register with a rare lane handed to the out-of-line form.
inline __m256 expf8(__m256 x) {
    __mmask8 rare;
    const __m256 y = expf8_main(x, rare);
    return rare ? q5___stnq4zot_expf8(x) : y;
}
}  // namespace vm

}  // namespace zot
