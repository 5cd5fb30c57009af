// Lane types of the vector-math kernels. Every kernel formula is written once, as a template over
// its lane type: 16 float lanes (vf), 8 double lanes (vd), or one lane (float, double) for the
// scalar form the tests compare against. The operations below have the same semantics lane by lane
// in both forms: one IEEE operation each, fused multiply-adds only where asked for, rounding in the
// caller's mode unless an operation names its own.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace zot::vm {

using u32 = std::uint32_t;
using s32 = std::int32_t;
using u64 = std::uint64_t;
using s64 = std::int64_t;

// An explicit rounding direction overrides the caller's mode for that one instruction, and
// _MM_FROUND_NO_EXC has to go with it: the intrinsics accept a named direction only together with
// suppressed exceptions. An operation using kRz or kRn therefore sets no floating-point flag.
constexpr int kRz = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
constexpr int kRn = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

// ---- vector types -----------------------------------------------------------------------------
struct vf { __m512 v; };                // 16 floats
struct vi { __m512i v; };               // 16 x 32-bit integers
struct vd { __m512d v; };               // 8 doubles
// vi and vl wrap the same __m512i. Keeping them distinct structs is what lets operator+, operator-
// and sel pick 32-bit or 64-bit lanes by overload; signedness is not in the type but in the
// operation (ilt is signed, ult64 unsigned).
struct vl { __m512i v; };               // 8 x 64-bit integers
struct vd2 { __m512d a, b; };           // 16 doubles: lanes 0-7 and 8-15 of a float vector
using m16 = __mmask16;
using m8 = __mmask8;

// Maps a lane type to its companion types, so that a kernel template over F can name them through
// M_, I_ and D_ without knowing the width.
template <class F> struct Lanes;
template <> struct Lanes<vf> { using I = vi; using M = m16; using D = vd2; static constexpr int n = 16; };
// The scalar integer lane is unsigned, so that + and - wrap modulo 2^32 as the vector lanes do,
// where signed overflow would be undefined. Operations that need a signed reading cast to s32
// themselves.
template <> struct Lanes<float> { using I = u32; using M = bool; using D = double; static constexpr int n = 1; };
// There is no D for the double-precision lane types, so D_<F> compiles only in single-precision
// formulas.
template <> struct Lanes<vd> { using I = vl; using M = m8; static constexpr int n = 8; };
template <> struct Lanes<double> { using I = u64; using M = bool; static constexpr int n = 1; };
// A lane type's mask, integer lanes and (single precision) double-precision lanes.
template <class F> using M_ = typename Lanes<F>::M;
template <class F> using I_ = typename Lanes<F>::I;
template <class F> using D_ = typename Lanes<F>::D;

// Constants given by their bits.
constexpr float hf(u32 b) { return __builtin_bit_cast(float, b); }
constexpr double hd(u64 b) { return __builtin_bit_cast(double, b); }

// ---- scalar helpers ---------------------------------------------------------------------------
inline u32 fbits(float f) { u32 u; std::memcpy(&u, &f, 4); return u; }
inline float ffrom(u32 u) { float f; std::memcpy(&f, &u, 4); return f; }
inline u64 dbits(double d) { u64 u; std::memcpy(&u, &d, 8); return u; }
inline double dfrom(u64 u) { double d; std::memcpy(&d, &u, 8); return d; }

// ---- constants --------------------------------------------------------------------------------
template <class F> inline F cf(float c);
// The argument is a plain float for every lane type, so F cannot be deduced and callers name it,
// as in cf<F>(c). The same holds for cd, ci and cl below.
template <> inline vf cf<vf>(float c) { return {_mm512_set1_ps(c)}; }
template <> inline float cf<float>(float c) { return c; }
template <class F> inline F cd(double c);
template <> inline vd cd<vd>(double c) { return {_mm512_set1_pd(c)}; }
template <> inline double cd<double>(double c) { return c; }
// Both halves get the constant, so a float kernel computing in D_<F> writes cd the same way for
// vd2 and for double.
template <> inline vd2 cd<vd2>(double c) { return {_mm512_set1_pd(c), _mm512_set1_pd(c)}; }
template <class I> inline I ci(u32 c);
template <> inline vi ci<vi>(u32 c) { return {_mm512_set1_epi32(static_cast<int>(c))}; }
template <> inline u32 ci<u32>(u32 c) { return c; }
template <class I> inline I cl(u64 c);
template <> inline vl cl<vl>(u64 c) { return {_mm512_set1_epi64(static_cast<long long>(c))}; }
template <> inline u64 cl<u64>(u64 c) { return c; }
// The unnamed vf argument only selects the overload. The constant is broadcast as an integer and
// reinterpreted, so any bit pattern, a NaN included, reaches the lanes unchanged.
inline vf cfb(vf, u32 b) { return {_mm512_castsi512_ps(_mm512_set1_epi32(static_cast<int>(b)))}; }

// ---- float arithmetic -------------------------------------------------------------------------
inline vf operator+(vf a, vf b) { return {_mm512_add_ps(a.v, b.v)}; }
inline vf operator-(vf a, vf b) { return {_mm512_sub_ps(a.v, b.v)}; }
inline vf operator*(vf a, vf b) { return {_mm512_mul_ps(a.v, b.v)}; }
inline vf fma(vf a, vf b, vf c) { return {_mm512_fmadd_ps(a.v, b.v, c.v)}; }
// a * b - c with one rounding.
inline vf fms(vf a, vf b, vf c) { return {_mm512_fmsub_ps(a.v, b.v, c.v)}; }
// c - a * b with one rounding: the product is negated, not the sum. For example fnma(2, 3, 10) is
// 4, whereas fms(2, 3, 10) is -4.
inline vf fnma(vf a, vf b, vf c) { return {_mm512_fnmadd_ps(a.v, b.v, c.v)}; }
// The portable build carries a named rounding out in a few dozen instructions: always inlined
// there, so that the kernels keep their operands in registers (out of line, every operand went
// through memory).
#ifdef ZOT_EMULATED_AVX512
#define ZOT_VM_ROUNDED inline __attribute__((always_inline))
#else
#define ZOT_VM_ROUNDED inline
#endif
// Rounding toward zero means the magnitude of the result does not exceed that of the exact a * b +
// c, whatever mode the caller runs in.
ZOT_VM_ROUNDED vf fma_rz(vf a, vf b, vf c) { return {_mm512_fmadd_round_ps(a.v, b.v, c.v, kRz)}; }
ZOT_VM_ROUNDED vf fnma_rn(vf a, vf b, vf c) { return {_mm512_fnmadd_round_ps(a.v, b.v, c.v, kRn)}; }
ZOT_VM_ROUNDED vf fms_rn(vf a, vf b, vf c) { return {_mm512_fmsub_round_ps(a.v, b.v, c.v, kRn)}; }

// The upper three lanes are set to zero. The _ss operations compute lane 0 alone, so the scalar
// forms raise only the flags of their own operands.
inline __m128 s_(float a) { return _mm_set_ss(a); }
inline float f_(__m128 a) { return _mm_cvtss_f32(a); }
// The scalar form uses the fused instruction itself, so the product is not rounded before the
// addition and the current rounding mode applies, just as in a vector lane.
inline float fma(float a, float b, float c) { return f_(_mm_fmadd_ss(s_(a), s_(b), s_(c))); }
inline float fms(float a, float b, float c) { return f_(_mm_fmsub_ss(s_(a), s_(b), s_(c))); }
inline float fnma(float a, float b, float c) { return f_(_mm_fnmadd_ss(s_(a), s_(b), s_(c))); }
inline float fma_rz(float a, float b, float c) { return f_(_mm_fmadd_round_ss(s_(a), s_(b), s_(c), kRz)); }
inline float fnma_rn(float a, float b, float c) { return f_(_mm_fnmadd_round_ss(s_(a), s_(b), s_(c), kRn)); }
inline float fms_rn(float a, float b, float c) { return f_(_mm_fmsub_round_ss(s_(a), s_(b), s_(c), kRn)); }

// Exponent and significand extraction, exact scaling, estimates.
inline vf getexp(vf a) { return {_mm512_getexp_ps(a.v)}; }
// The exponent comes back as a float, floor(log2(|a|)): getexp(10) is 3, and a zero gives -inf. In
// the _ss form the second operand is the source; the first only fills the upper lanes, which f_
// drops.
inline float getexp(float a) { return f_(_mm_getexp_ss(s_(a), s_(a))); }
// Significand normalised to [0.75, 1.5) (sign of the source kept)
inline vf getmant_p75(vf a) { return {_mm512_getmant_ps(a.v, _MM_MANT_NORM_p75_1p5, _MM_MANT_SIGN_src)}; }
// The interval is centred on 1, so the matching exponent is not always getexp(a). 5 = 1.25 * 2^2
// gives 1.25 with exponent 2, but 7 = 1.75 * 2^2 gives 0.875, whose exponent is 3, one more than
// getexp(7).
inline float getmant_p75(float a) { return f_(_mm_getmant_ss(s_(a), s_(a), _MM_MANT_NORM_p75_1p5, _MM_MANT_SIGN_src)); }
// Significand normalised to [0.5, 1)
inline vf getmant_p5(vf a) { return {_mm512_getmant_ps(a.v, _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_src)}; }
// The matching exponent is getexp(a) + 1: 10 gives 0.625, and 0.625 * 2^4 is 10.
inline float getmant_p5(float a) { return f_(_mm_getmant_ss(s_(a), s_(a), _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_src)); }
// Significand normalised to [1, 2)
inline vf getmant_1(vf a) { return {_mm512_getmant_ps(a.v, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src)}; }
// This is the form that pairs directly with getexp: for finite nonzero a, a = getmant_1(a) *
// 2^getexp(a), as in 12 = 1.5 * 2^3.
inline float getmant_1(float a) { return f_(_mm_getmant_ss(s_(a), s_(a), _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src)); }
// Computes a * 2^floor(b). b is a float and need not be integral: scalef(3, 2.5) is 12. The power
// of two is not formed as a separate float, so a large |b| does not overflow or underflow before
// the final result does.
inline vf scalef(vf a, vf b) { return {_mm512_scalef_ps(a.v, b.v)}; }
inline float scalef(float a, float b) { return f_(_mm_scalef_ss(s_(a), s_(b))); }
// An estimate of 1 / a with relative error below 2^-14, not a correctly rounded quotient; a
// formula has to correct for that error if it needs more bits.
inline vf rcp14(vf a) { return {_mm512_rcp14_ps(a.v)}; }
inline float rcp14(float a) { return f_(_mm_rcp14_ss(s_(a), s_(a))); }
inline vf roundscale_rn5(vf a) {  // to nearest multiple of 2^-5, ties to even
    // The upper four bits of the immediate give the number of fraction bits kept, here 5, and the
    // lower four the rounding. For example 0.3 * 32 = 9.6 rounds to 10, giving 10 / 32 = 0.3125.
    return {_mm512_roundscale_ps(a.v, (5 << 4) | _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)};
}
inline float roundscale_rn5(float a) {
    return f_(_mm_roundscale_ss(s_(a), s_(a), (5 << 4) | _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// Classification (imm: 0x01 QNaN, 0x02 +0, 0x04 -0, 0x08 +inf, 0x10 -inf, 0x20 denormal,
// 0x40 finite negative, 0x80 SNaN).
template <int C> inline m16 fpclass(vf a) { return _mm512_fpclass_ps_mask(a.v, C); }
// The bits of C combine as an or: fpclass<0x99> (0x01, 0x08, 0x10 and 0x80) is true for a NaN or
// an infinity of either sign.
template <int C> inline bool fpclass(float a) { return _mm_fpclass_ss_mask(s_(a), C) != 0; }

// ---- float comparisons (ordered, quiet) -------------------------------------------------------
inline m16 lt(vf a, vf b) { return _mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ); }
// A NaN on either side makes all five comparisons false, so negating one is not the same as using
// its opposite: mnot(le(a, b)) is true for a NaN, while gt(a, b) is false.
inline m16 le(vf a, vf b) { return _mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ); }
inline m16 gt(vf a, vf b) { return _mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OQ); }
inline m16 ge(vf a, vf b) { return _mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OQ); }
inline m16 eq(vf a, vf b) { return _mm512_cmp_ps_mask(a.v, b.v, _CMP_EQ_OQ); }
inline bool lt(float a, float b) { return a < b; }
inline bool le(float a, float b) { return a <= b; }
inline bool gt(float a, float b) { return a > b; }
inline bool ge(float a, float b) { return a >= b; }
inline bool eq(float a, float b) { return a == b; }

// ---- masks ------------------------------------------------------------------------------------
inline vf sel(m16 m, vf a, vf b) { return {_mm512_mask_blend_ps(m, b.v, a.v)}; }
inline float sel(bool m, float a, float b) { return m ? a : b; }
// The blend takes its last operand where the mask bit is set, hence b before a. Both arms have
// already been computed for every lane, so sel picks a result but does not keep the other arm's
// flags from being raised.
inline vi sel(m16 m, vi a, vi b) { return {_mm512_mask_blend_epi32(m, b.v, a.v)}; }
inline u32 sel(bool m, u32 a, u32 b) { return m ? a : b; }
// a + b in the lanes of m, a in the others, which raise no flag: an addition a formula makes only
// for some lanes (the AVX-512 build's masked addition; the portable build adds zeros there, since
// its additions run on every lane).
inline vf add_at(m16 m, vf a, vf b) {
#ifdef ZOT_EMULATED_AVX512
    // The zeroed operands make the unselected lanes compute 0 + 0; the outer move then puts a back
    // there, since those lanes would otherwise return zero instead of a.
    return {_mm512_mask_mov_ps(a.v, m, _mm512_add_ps(_mm512_maskz_mov_ps(m, a.v), _mm512_maskz_mov_ps(m, b.v)))};
#else
    return {_mm512_mask_add_ps(a.v, m, a.v, b.v)};
#endif
}
inline float add_at(bool m, float a, float b) { return m ? a + b : a; }
inline bool any(m16 m) { return m != 0; }
inline bool any(bool m) { return m; }
// ~ promotes the mask to int, so the cast is what drops the upper bits: for a full mask ~0xFFFF is
// 0xFFFF0000, which must become 0 for any() to report no lane.
inline m16 mnot(m16 m) { return static_cast<m16>(~m); }
inline bool mnot(bool m) { return !m; }

// ---- bit casts and 32-bit integer operations --------------------------------------------------
inline vi bits(vf a) { return {_mm512_castps_si512(a.v)}; }
inline u32 bits(float a) { return fbits(a); }
inline vf asf(vi a) { return {_mm512_castsi512_ps(a.v)}; }
inline float asf(u32 a) { return ffrom(a); }
inline vi operator&(vi a, vi b) { return {_mm512_and_si512(a.v, b.v)}; }
inline vi operator|(vi a, vi b) { return {_mm512_or_si512(a.v, b.v)}; }
inline vi operator^(vi a, vi b) { return {_mm512_xor_si512(a.v, b.v)}; }
inline vi operator+(vi a, vi b) { return {_mm512_add_epi32(a.v, b.v)}; }
inline vi operator-(vi a, vi b) { return {_mm512_sub_epi32(a.v, b.v)}; }
// Keeps the low 32 bits of the product, which are the same for signed and unsigned operands, so
// the unsigned scalar form agrees.
inline vi mul32(vi a, vi b) { return {_mm512_mullo_epi32(a.v, b.v)}; }
inline u32 mul32(u32 a, u32 b) { return a * b; }
// N must be 0 to 31 in all these shifts: the vector form accepts larger counts, but a scalar shift
// by the full width or more is undefined.
template <int N> inline vi srl(vi a) { return {_mm512_srli_epi32(a.v, N)}; }
template <int N> inline u32 srl(u32 a) { return a >> N; }
template <int N> inline vi sra(vi a) { return {_mm512_srai_epi32(a.v, N)}; }
// The shift goes through s32 to copy the sign bit downwards: sra<31>(0x80000000) is 0xFFFFFFFF,
// while srl<31> of the same value is 1.
template <int N> inline u32 sra(u32 a) { return static_cast<u32>(static_cast<s32>(a) >> N); }
template <int N> inline vi sll(vi a) { return {_mm512_slli_epi32(a.v, N)}; }
template <int N> inline u32 sll(u32 a) { return a << N; }
inline m16 ilt(vi a, vi b) { return _mm512_cmplt_epi32_mask(a.v, b.v); }  // signed
// The casts make the unsigned scalar lanes compare as signed: ilt(0xFFFFFFFF, 0) is true, as -1 <
// 0.
inline bool ilt(u32 a, u32 b) { return static_cast<s32>(a) < static_cast<s32>(b); }
inline m16 igt(vi a, vi b) { return _mm512_cmpgt_epi32_mask(a.v, b.v); }
inline bool igt(u32 a, u32 b) { return static_cast<s32>(a) > static_cast<s32>(b); }
inline m16 ieq(vi a, vi b) { return _mm512_cmpeq_epi32_mask(a.v, b.v); }
inline bool ieq(u32 a, u32 b) { return a == b; }
// Works on the bits, so no rounding happens and no flag is raised: b = 0x80000000 flips the sign,
// also of a zero or a NaN. In the same way andf with 0x7FFFFFFF gives the absolute value.
inline vf xorf(vf a, vi b) { return asf(bits(a) ^ b); }
inline float xorf(float a, u32 b) { return asf(bits(a) ^ b); }
inline vf andf(vf a, vi b) { return asf(bits(a) & b); }
inline float andf(float a, u32 b) { return asf(bits(a) & b); }
inline vf orf(vf a, vi b) { return asf(bits(a) | b); }
inline float orf(float a, u32 b) { return asf(bits(a) | b); }
// float <-> int32 in the current rounding mode
inline vf cvt_f(vi a) { return {_mm512_cvtepi32_ps(a.v)}; }
// The cast to s32 matters: 0xFFFFFFFF converts to -1, not to 2^32. Magnitudes above 2^24 may
// round.
inline float cvt_f(u32 a) { return static_cast<float>(static_cast<s32>(a)); }

// ---- tables -----------------------------------------------------------------------------------
// Entry (idx mod 32) of a 32-entry table: a two-register permute in the vector form.
inline vf perm32(const float* t, vi idx) {
    // The permute reads only the low five bits of each index: bit 4 selects the register at t + 16
    // and bits 0 to 3 the lane, so index 35 gives t[3]. All 32 entries are loaded, so the table
    // must be full length.
    return {_mm512_permutex2var_ps(_mm512_loadu_ps(t), idx.v, _mm512_loadu_ps(t + 16))};
}
inline float perm32(const float* t, u32 idx) { return t[idx & 31]; }
inline vf perm16(const float* t, vi idx) { return {_mm512_permutexvar_ps(idx.v, _mm512_loadu_ps(t))}; }
inline float perm16(const float* t, u32 idx) { return t[idx & 15]; }
// Memory gathers: element idx of a float or 32-bit table
inline vf gather(const float* t, vi idx) { return {_mm512_i32gather_ps(idx.v, t, 4)}; }
// Unlike perm32 and perm16, a gather does not reduce the index, so the formula must keep it within
// the table. The vector form also reads it as a signed 32-bit value, so it must stay below 2^31
// for both forms to agree.
inline float gather(const float* t, u32 idx) { return t[idx]; }
inline vi gatheri(const u32* t, vi idx) { return {_mm512_i32gather_epi32(idx.v, t, 4)}; }
inline u32 gatheri(const u32* t, u32 idx) { return t[idx]; }

// ---- 16 double lanes (two halves) for float kernels that compute in double ---------------------
inline vd2 widen(vf a) {
    // Every float is exactly representable as a double, so widening does not round. The trip
    // through __m512d is only a reinterpretation that allows the upper 256 bits to be extracted.
    return {_mm512_cvtps_pd(_mm512_castps512_ps256(a.v)),
            _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(a.v), 1)))};
}
inline double widen(float a) { return static_cast<double>(a); }
inline vf narrow(vd2 a) {
    // Each half rounds to float in the current mode, and half a returns to lanes 0-7, the reverse
    // of widen. The upper half of the cast register below is undefined until the insert fills it.
    __m256 lo = _mm512_cvtpd_ps(a.a), hi = _mm512_cvtpd_ps(a.b);
    return {_mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1)};
}
inline float narrow(double a) { return static_cast<float>(a); }
inline vd2 operator+(vd2 x, vd2 y) { return {_mm512_add_pd(x.a, y.a), _mm512_add_pd(x.b, y.b)}; }
inline vd2 operator-(vd2 x, vd2 y) { return {_mm512_sub_pd(x.a, y.a), _mm512_sub_pd(x.b, y.b)}; }
inline vd2 operator*(vd2 x, vd2 y) { return {_mm512_mul_pd(x.a, y.a), _mm512_mul_pd(x.b, y.b)}; }
inline vd2 fma(vd2 x, vd2 y, vd2 z) { return {_mm512_fmadd_pd(x.a, y.a, z.a), _mm512_fmadd_pd(x.b, y.b, z.b)}; }
inline vd2 fnma(vd2 x, vd2 y, vd2 z) { return {_mm512_fnmadd_pd(x.a, y.a, z.a), _mm512_fnmadd_pd(x.b, y.b, z.b)}; }
inline __m512d xd_(__m512d a, __m512d b) {
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
}
inline __m512d ad_(__m512d a, __m512d b) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
}
// a with its sign bit XORed with the sign bit of b
inline vd2 xsign(vd2 x, vd2 s) {
    // -0.0 has only the sign bit set, so the AND in ad_ reduces s to its sign and the XOR cannot
    // touch the exponent or significand of x.
    __m512d m = _mm512_set1_pd(-0.0);
    return {xd_(x.a, ad_(s.a, m)), xd_(x.b, ad_(s.b, m))};
}

// ---- doubles ----------------------------------------------------------------------------------
inline double fma(double a, double b, double c) {
    return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
inline double fnma(double a, double b, double c) {
    return _mm_cvtsd_f64(_mm_fnmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
inline double fms(double a, double b, double c) {
    return _mm_cvtsd_f64(_mm_fmsub_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
inline double fma_rz(double a, double b, double c) {
    return _mm_cvtsd_f64(_mm_fmadd_round_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c), kRz));
}
// The sign is read from the bits, so a negative zero counts as negative: xsign(2, -0.0) is -2, and
// xsign(-2, -3) is 2.
inline double xsign(double x, double s) { return dfrom(dbits(x) ^ (dbits(s) & 0x8000000000000000ull)); }

inline vd operator+(vd a, vd b) { return {_mm512_add_pd(a.v, b.v)}; }
inline vd operator-(vd a, vd b) { return {_mm512_sub_pd(a.v, b.v)}; }
inline vd operator*(vd a, vd b) { return {_mm512_mul_pd(a.v, b.v)}; }
inline vd fma(vd a, vd b, vd c) { return {_mm512_fmadd_pd(a.v, b.v, c.v)}; }
inline vd fms(vd a, vd b, vd c) { return {_mm512_fmsub_pd(a.v, b.v, c.v)}; }
inline vd fnma(vd a, vd b, vd c) { return {_mm512_fnmadd_pd(a.v, b.v, c.v)}; }
ZOT_VM_ROUNDED vd fma_rz(vd a, vd b, vd c) { return {_mm512_fmadd_round_pd(a.v, b.v, c.v, kRz)}; }
inline vd xsign(vd x, vd s) { return {xd_(x.v, ad_(s.v, _mm512_set1_pd(-0.0)))}; }
inline m8 lt(vd a, vd b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ); }
inline m8 le(vd a, vd b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_LE_OQ); }
inline m8 eq(vd a, vd b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ); }
// Differs from a > b for NaN: an unordered pair makes it true, so one test finds both the lanes
// above a bound and the NaN lanes.
inline m8 nle(vd a, vd b) { return _mm512_cmp_pd_mask(a.v, b.v, _CMP_NLE_UQ); }  // not (a <= b)
inline bool lt(double a, double b) { return a < b; }
inline bool le(double a, double b) { return a <= b; }
inline bool eq(double a, double b) { return a == b; }
// Must stay written as a negation: a > b would be false for a NaN and disagree with the vector
// form.
inline bool nle(double a, double b) { return !(a <= b); }
inline vd sel(m8 m, vd a, vd b) { return {_mm512_mask_blend_pd(m, b.v, a.v)}; }
inline double sel(bool m, double a, double b) { return m ? a : b; }
inline vl sel(m8 m, vl a, vl b) { return {_mm512_mask_blend_epi64(m, b.v, a.v)}; }
inline u64 sel(bool m, u64 a, u64 b) { return m ? a : b; }
inline bool any(m8 m) { return m != 0; }
inline m8 mnot(m8 m) { return static_cast<m8>(~m); }

inline vl bits(vd a) { return {_mm512_castpd_si512(a.v)}; }
inline u64 bits(double a) { return dbits(a); }
inline vd asd(vl a) { return {_mm512_castsi512_pd(a.v)}; }
inline double asd(u64 a) { return dfrom(a); }
inline vl operator&(vl a, vl b) { return {_mm512_and_si512(a.v, b.v)}; }
inline vl operator|(vl a, vl b) { return {_mm512_or_si512(a.v, b.v)}; }
inline vl operator^(vl a, vl b) { return {_mm512_xor_si512(a.v, b.v)}; }
inline vl operator+(vl a, vl b) { return {_mm512_add_epi64(a.v, b.v)}; }
inline vl operator-(vl a, vl b) { return {_mm512_sub_epi64(a.v, b.v)}; }
// N must be 0 to 63, for the same reason as in the 32-bit shifts.
template <int N> inline vl srl64(vl a) { return {_mm512_srli_epi64(a.v, N)}; }
template <int N> inline u64 srl64(u64 a) { return a >> N; }
template <int N> inline vl sll64(vl a) { return {_mm512_slli_epi64(a.v, N)}; }
template <int N> inline u64 sll64(u64 a) { return a << N; }
// low 32 bits times low 32 bits, full 64-bit product
inline vl mulu32(vl a, vl b) { return {_mm512_mul_epu32(a.v, b.v)}; }
// The upper halves are masked off because the vector instruction ignores them. The product always
// fits: 0xFFFFFFFF squared is 0xFFFFFFFE00000001.
inline u64 mulu32(u64 a, u64 b) { return (a & 0xFFFFFFFFull) * (b & 0xFFFFFFFFull); }
inline m8 lgt(vl a, vl b) { return _mm512_cmpgt_epu64_mask(a.v, b.v); }  // unsigned
// Unsigned, unlike igt for 32-bit lanes: a value with its top bit set is large here, not negative.
inline bool lgt(u64 a, u64 b) { return a > b; }
inline m8 ult64(vl a, vl b) { return _mm512_cmplt_epu64_mask(a.v, b.v); }
inline bool ult64(u64 a, u64 b) { return a < b; }
inline m8 leq(vl a, vl b) { return _mm512_cmpeq_epi64_mask(a.v, b.v); }
inline bool leq(u64 a, u64 b) { return a == b; }
inline vd xord(vd a, vl b) { return asd(bits(a) ^ b); }
inline double xord(double a, u64 b) { return asd(bits(a) ^ b); }
inline vd andd(vd a, vl b) { return asd(bits(a) & b); }
inline double andd(double a, u64 b) { return asd(bits(a) & b); }
inline vd ord(vd a, vl b) { return asd(bits(a) | b); }
inline double ord(double a, u64 b) { return asd(bits(a) | b); }
inline vd perm16d(const double* t, vl idx) {
    // Bit 3 of the index selects the register at t + 8 and bits 0 to 2 the lane; higher bits are
    // ignored, so index 17 gives t[1], as the & 15 does in the scalar form.
    return {_mm512_permutex2var_pd(_mm512_loadu_pd(t), idx.v, _mm512_loadu_pd(t + 8))};
}
inline double perm16d(const double* t, u64 idx) { return t[idx & 15]; }
// Takes full 64-bit indices with no reduction, so each one must lie within the table; the scale of
// 8 is the size of an element.
inline vd gatherd(const double* t, vl idx) { return {_mm512_i64gather_pd(idx.v, t, 8)}; }
inline double gatherd(const double* t, u64 idx) { return t[idx]; }
inline vl gatherl(const u64* t, vl idx) { return {_mm512_i64gather_epi64(idx.v, t, 8)}; }
inline u64 gatherl(const u64* t, u64 idx) { return t[idx]; }
// C uses the same category bits as fpclass and must be a compile-time constant, because it is
// encoded in the instruction.
template <int C> inline m8 fpclassd(vd a) { return _mm512_fpclass_pd_mask(a.v, C); }
template <int C> inline bool fpclassd(double a) { return _mm_fpclass_sd_mask(_mm_set_sd(a), C) != 0; }

}  // namespace zot::vm
