// The vector-math layer: element-wise exponential, logarithm, sine, cosine, sine-and-cosine and
// two-argument arctangent of float arrays and the cosine of double arrays, each in three accuracy
// classes (slot 0 LA: 21 bits in single, 50 in double; slot 1 HA: 24 bits; slot 2 EP: fastest),
// behind constant kernel tables; and the scaled 16-bit exponential and logarithm. Internal only.
#pragma once

#include <cstdint>

#include "simd/visibility.h"
#include "zotip/types.h"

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

namespace zot::vm {

// Error hooks: called with the code, the element's index, the array pointers and the kernel's name
// text for every element that reports a code. They do nothing in this library.
ZOT_HIDDEN void error_s(int code, int index, const void* src1, const void* src2, void* dst1,
                        void* dst2, const char* name);
ZOT_HIDDEN void error_d(int code, int index, const void* src1, const void* src2, void* dst1,
                        void* dst2, const char* name);
ZOT_HIDDEN void error_c(int code, int index, const void* src1, const void* src2, void* dst1,
                        void* dst2, const char* name);
ZOT_HIDDEN void error_z(int code, int index, const void* src1, const void* src2, void* dst1,
                        void* dst2, const char* name);

// Kernels: (source(s), destination(s), count) -> status: -6 for a count below 1, -8 for a null
// pointer, otherwise the code of the last element that reported one (0 when none did).
#define ZOT_VM_DECLARE_S(fn)                             \
    ZOT_HIDDEN int fn##_la(const float*, float*, int);  \
    ZOT_HIDDEN int fn##_ha(const float*, float*, int);  \
    ZOT_HIDDEN int fn##_ep(const float*, float*, int);  \
    ZOT_HIDDEN extern const VmKernelS fn##_table[3];
ZOT_VM_DECLARE_S(exp)
ZOT_VM_DECLARE_S(ln)
ZOT_VM_DECLARE_S(sin)
ZOT_VM_DECLARE_S(cos)
#undef ZOT_VM_DECLARE_S

ZOT_HIDDEN int sincos_la(const float* src, float* sin, float* cos, int n);
ZOT_HIDDEN int sincos_ha(const float* src, float* sin, float* cos, int n);
ZOT_HIDDEN int sincos_ep(const float* src, float* sin, float* cos, int n);
ZOT_HIDDEN extern const VmKernelS2 sincos_table[3];

ZOT_HIDDEN int atan2_la(const float* y, const float* x, float* dst, int n);
ZOT_HIDDEN int atan2_ha(const float* y, const float* x, float* dst, int n);
ZOT_HIDDEN int atan2_ep(const float* y, const float* x, float* dst, int n);
ZOT_HIDDEN extern const VmKernelSS atan2_table[3];

ZOT_HIDDEN int dcos_la(const double* src, double* dst, int n);
ZOT_HIDDEN int dcos_ha(const double* src, double* dst, int n);
ZOT_HIDDEN int dcos_ep(const double* src, double* dst, int n);
ZOT_HIDDEN extern const VmKernelD dcos_table[3];

}  // namespace zot::vm

// The 8-lane exponential of the bilateral filters: no status, no control-register change.
#include <immintrin.h>

namespace zot::vm {
ZOT_HIDDEN __m256 expf8_full(__m256 x);

// Scaled integer logarithm kernels (no callers inside the library except the 16-bit entries).
ZOT_HIDDEN int ln_16s(const zot16s* src, zot16s* dst, int n, int sf, void* scratch);
ZOT_HIDDEN int ln_16s_inplace(zot16s* srcdst, int n, int sf, void* scratch);
ZOT_HIDDEN int ln_32s(const zot32s* src, zot32s* dst, int n, const float* mpy, void* scratch);
ZOT_HIDDEN int ln_32s_inplace(zot32s* srcdst, int n, const float* mpy, void* scratch);
ZOT_HIDDEN int ln_64f(const double* src, double* dst, int n);
ZOT_HIDDEN void scale_to_multiplier(int sf, float* mpy);

}  // namespace zot::vm

namespace zot {

// Accuracy-named entries: each jumps through one slot of one kernel table.
int exp_a21(const float* src, float* dst, int n);
int ln_a21(const float* src, float* dst, int n);
int sin_a21(const float* src, float* dst, int n);
int sin_a24(const float* src, float* dst, int n);
int cos_a24(const float* src, float* dst, int n);
int sincos_a21(const float* src, float* sin, float* cos, int n);
int atan2_a21(const float* y, const float* x, float* dst, int n);
// The same arctangent of (pairs[2k + 1], pairs[2k]) for k < n: the phase of n complex values in
// one pass over the pairs, without splitting them into two arrays first. With far the results
// are stored past the caches (a call whose traffic leaves them), fenced before it returns.
int atan2_pairs_a21(const float* pairs, float* dst, int n, bool far = false);
// The same for n >= 0 pairs inside a floating-point frame the caller holds (vm::FpFrame), for
// callers that run many short rows. No error is reported. With far, as above, but the caller
// fences after its last far call.
void atan2_pairs_in_frame(const float* pairs, float* dst, std::int64_t n, bool far = false);
// The lanes where that phase of a conjugate (re, -im) is the phase of (re, im) with its sign bit
// flipped: every lane but a NaN real part with a non-NaN imaginary part. The angle is computed
// from |im| and re and takes im's sign bit last, in every path (quotient, zero cases, the rare
// routine); a NaN result is the imaginary part's NaN when it is one (sign flipped with it), else
// the real part's (unchanged).
inline __mmask16 atan2_conj_flips(__m512 re, __m512 im) {
    return __mmask16(_mm512_cmp_ps_mask(im, im, _CMP_UNORD_Q) | _mm512_cmp_ps_mask(re, re, _CMP_ORD_Q));
}
int cos_64f_a50(const double* src, double* dst, int n);

// Float entries of the image exponential and logarithm: -8 for a null pointer, then -6 for a
// length below 1; the exponential passes on 12 or 17, the logarithm reports 7 (zero) or 8
// (negative) for the last element that was one.
int exp_f32(const float* src, float* dst, int len);
int exp_f32_inplace(float* srcdst, int len);
int ln_f32(const float* src, float* dst, int len);
int ln_f32_inplace(float* srcdst, int len);

// e^x * 2^-sf rounded and saturated to [0, 32767], and round(ln x * 2^-sf) saturated to 16 bits
// (x <= 0 gives -32768 and the warning 7 or 8 of the first such element).
int exp_sfs_16s(const zot16s* src, zot16s* dst, int len, int sf);
int exp_sfs_16s_inplace(zot16s* srcdst, int len, int sf);
int ln_sfs_16s(const zot16s* src, zot16s* dst, int len, int sf);
int ln_sfs_16s_inplace(zot16s* srcdst, int len, int sf);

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
    return rare ? zot::vm::expf8_full(x) : y;
}
}  // namespace vm

}  // namespace zot
