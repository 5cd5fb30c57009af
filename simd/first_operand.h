// 256-bit (and low-lane, and in the portable build 512-bit by halves) additions, subtractions,
// multiplications and fused multiply-adds with fixed sources. Where two NaNs meet, the result is
// the first source's NaN; the compiler takes the operands of an addition or multiplication
// intrinsic as commutative (and may pick any of the three forms of a fused multiply-add), so a
// loop that must keep the running sum's (or another chosen operand's) NaN states the order here.
// (The AVX-512 build's short DFT columns state their products by constants with them too: the
// compiler would otherwise fold a product by a negative constant into the sum after it.)
#pragma once

#include <immintrin.h>

namespace zot {

// name_first(a, b): the instruction insn with a as its first source; b under the constraint bc
// ("x" a register, "xm" a register or memory).
#define ZOT_FIRST_SOURCE_OP_AS(V, name, insn, bc)                          \
    inline __attribute__((always_inline)) V name(V a, V b) {               \
        V r;                                                               \
        __asm__(insn " %2, %1, %0" : "=x"(r) : "x"(a), bc(b));             \
        return r;                                                          \
    }
#define ZOT_FIRST_SOURCE_OP(V, name, insn) ZOT_FIRST_SOURCE_OP_AS(V, name, insn, "x")
ZOT_FIRST_SOURCE_OP(__m256, add_first, "vaddps")
ZOT_FIRST_SOURCE_OP(__m256, sub_first, "vsubps")
ZOT_FIRST_SOURCE_OP(__m256, mul_first, "vmulps")
ZOT_FIRST_SOURCE_OP(__m256d, add_first, "vaddpd")
ZOT_FIRST_SOURCE_OP(__m256d, sub_first, "vsubpd")
ZOT_FIRST_SOURCE_OP(__m256d, mul_first, "vmulpd")
ZOT_FIRST_SOURCE_OP(__m128, add_first, "vaddps")
ZOT_FIRST_SOURCE_OP(__m128, mul_first, "vmulps")
// The low lanes' forms (the upper lane is the first source's).
ZOT_FIRST_SOURCE_OP(__m128d, add_first, "vaddsd")
ZOT_FIRST_SOURCE_OP(__m128d, sub_first, "vsubsd")
ZOT_FIRST_SOURCE_OP(__m128d, mul_first, "vmulsd")
// Single floats (in the low lane of a register).
ZOT_FIRST_SOURCE_OP(float, add_first, "vaddss")
ZOT_FIRST_SOURCE_OP(float, sub_first, "vsubss")
ZOT_FIRST_SOURCE_OP(float, mul_first, "vmulss")
ZOT_FIRST_SOURCE_OP(double, add_first, "vaddsd")

// The same with the sources in any vector register (in the AVX-512 build, the sixteen upper ones
// too) and b in a register or memory, for loops whose registers the compiler allots that way.
namespace any_register {
#define ZOT_FIRST_SOURCE_OP_V(V, name, insn)                               \
    inline __attribute__((always_inline)) V name(V a, V b) {               \
        V r;                                                               \
        __asm__(insn " %2, %1, %0" : "=v"(r) : "v"(a), "vm"(b));           \
        return r;                                                          \
    }
ZOT_FIRST_SOURCE_OP_V(__m256, add_first, "vaddps")
ZOT_FIRST_SOURCE_OP_V(double, add_first, "vaddsd")
#ifndef ZOT_EMULATED_AVX512
ZOT_FIRST_SOURCE_OP_V(__m512, add_first, "vaddps")
ZOT_FIRST_SOURCE_OP_V(__m512, mul_first, "vmulps")
ZOT_FIRST_SOURCE_OP_V(__m512d, mul_first, "vmulpd")
#endif
#undef ZOT_FIRST_SOURCE_OP_V
}  // namespace any_register

#ifndef ZOT_EMULATED_AVX512
ZOT_FIRST_SOURCE_OP(__m512, add_first, "vaddps")
ZOT_FIRST_SOURCE_OP(__m512, mul_first, "vmulps")
ZOT_FIRST_SOURCE_OP(__m512d, mul_first, "vmulpd")
#undef ZOT_FIRST_SOURCE_OP
#undef ZOT_FIRST_SOURCE_OP_AS
#else
// The 512-bit float forms: each 256-bit half by the form above, a's half first, b's halves read
// from memory where the compiler holds them there.
namespace first_halves {
ZOT_FIRST_SOURCE_OP_AS(__m256, add_first, "vaddps", "xm")
ZOT_FIRST_SOURCE_OP_AS(__m256, sub_first, "vsubps", "xm")
ZOT_FIRST_SOURCE_OP_AS(__m256, mul_first, "vmulps", "xm")
ZOT_FIRST_SOURCE_OP_AS(__m256d, add_first, "vaddpd", "xm")
ZOT_FIRST_SOURCE_OP_AS(__m256d, mul_first, "vmulpd", "xm")
}  // namespace first_halves
#undef ZOT_FIRST_SOURCE_OP
#undef ZOT_FIRST_SOURCE_OP_AS
// name(a, b) on 512-bit V by its 256-bit halves H, a's half first.
#define ZOT_FIRST_SOURCE_BY_HALVES(V, H, name)                                                \
    inline __attribute__((always_inline)) V name(V a, V b) {                                  \
        using first_halves::name;                                                             \
        return zot_emu::join<V>(name(zot_emu::half<H>(a, 0), zot_emu::half<H>(b, 0)),         \
                                name(zot_emu::half<H>(a, 1), zot_emu::half<H>(b, 1)));        \
    }
ZOT_FIRST_SOURCE_BY_HALVES(__m512, __m256, add_first)
ZOT_FIRST_SOURCE_BY_HALVES(__m512, __m256, sub_first)
ZOT_FIRST_SOURCE_BY_HALVES(__m512, __m256, mul_first)
ZOT_FIRST_SOURCE_BY_HALVES(__m512d, __m256d, add_first)
ZOT_FIRST_SOURCE_BY_HALVES(__m512d, __m256d, mul_first)
#undef ZOT_FIRST_SOURCE_BY_HALVES
#endif

// a + b with a as the first source in the lanes of k, src in the others (which raise nothing):
// one masked instruction in the AVX-512 build, the sum of both halves by add_first and a masked
// move in the portable one.
inline __attribute__((always_inline)) __m512d mask_add_first(__m512d src, __mmask8 k, __m512d a, __m512d b) {
#ifdef ZOT_EMULATED_AVX512
    const __m256d lo = add_first(zot_emu::half<__m256d>(a, 0), zot_emu::half<__m256d>(b, 0));
    const __m256d hi = add_first(zot_emu::half<__m256d>(a, 1), zot_emu::half<__m256d>(b, 1));
    return _mm512_mask_mov_pd(src, k, zot_emu::join<__m512d>(lo, hi));
#else
    __asm__("vaddpd %2, %1, %0%{%3%}" : "+v"(src) : "v"(a), "vm"(b), "Yk"(k));
    return src;
#endif
}

#ifndef ZOT_EMULATED_AVX512
// a + b with a as the first source in the lanes of k, zero in the others (which raise nothing).
inline __attribute__((always_inline)) __m512 maskz_add_first(__mmask16 k, __m512 a, __m512 b) {
    __m512 r;
    __asm__("vaddps %2, %1, %0%{%3%}%{z%}" : "=v"(r) : "v"(a), "vm"(b), "Yk"(k));
    return r;
}
// a * b with a as the first source in the lanes of k, zero in the others (which raise nothing).
inline __attribute__((always_inline)) __m512 maskz_mul_first(__mmask16 k, __m512 a, __m512 b) {
    __m512 r;
    __asm__("vmulps %2, %1, %0%{%3%}%{z%}" : "=v"(r) : "v"(a), "vm"(b), "Yk"(k));
    return r;
}
inline __attribute__((always_inline)) __m512d maskz_mul_first(__mmask8 k, __m512d a, __m512d b) {
    __m512d r;
    __asm__("vmulpd %2, %1, %0%{%3%}%{z%}" : "=v"(r) : "v"(a), "vm"(b), "Yk"(k));
    return r;
}
// a * b + c in the 132 form (a the first source) in the lanes of k, zero in the others.
inline __attribute__((always_inline)) __m512 maskz_fmadd132_first_v(__mmask16 k, __m512 a, __m512 c, __m512 b) {
    __asm__("vfmadd132ps %2, %1, %0%{%3%}%{z%}" : "+v"(a) : "v"(c), "vm"(b), "Yk"(k));
    return a;
}
inline __attribute__((always_inline)) __m512d maskz_fmadd132_first_v(__mmask8 k, __m512d a, __m512d c, __m512d b) {
    __asm__("vfmadd132pd %2, %1, %0%{%3%}%{z%}" : "+v"(a) : "v"(c), "vm"(b), "Yk"(k));
    return a;
}
#endif

// The 231 forms of the fused multiply-adds, c first (c, a, b the first, second and third sources):
// fmsub231_first a * b - c; fmaddsub231_first a * b - c in the even lanes and a * b + c in the odd
// ones; fmadd231_first a * b + c. And a * b + c in the 132 form (a, c, b).
#define ZOT_FIRST_SOURCE_FMA231_IN(V, name, insn, rc)                     \
    inline __attribute__((always_inline)) V name(V c, V a, V b) {          \
        __asm__(insn " %2, %1, %0" : "+" rc(c) : rc(a), rc(b));            \
        return c;                                                          \
    }
#define ZOT_FIRST_SOURCE_FMA231(V, name, insn) ZOT_FIRST_SOURCE_FMA231_IN(V, name, insn, "x")
ZOT_FIRST_SOURCE_FMA231(__m256, fmsub231_first, "vfmsub231ps")
#ifndef ZOT_EMULATED_AVX512
ZOT_FIRST_SOURCE_FMA231(__m512, fmsub231_first, "vfmsub231ps")
ZOT_FIRST_SOURCE_FMA231(__m512, fmadd231_first, "vfmadd231ps")
#endif
ZOT_FIRST_SOURCE_FMA231(__m256, fmaddsub231_first, "vfmaddsub231ps")
ZOT_FIRST_SOURCE_FMA231(__m256, fmadd231_first, "vfmadd231ps")
ZOT_FIRST_SOURCE_FMA231(__m128, fmadd231_first, "vfmadd231ps")
ZOT_FIRST_SOURCE_FMA231(float, fmadd231_first, "vfmadd231ss")
// Where NaNs meet, these keep a's, then b's, then c's; the negation of the product leaves a NaN's
// sign as it was.
ZOT_FIRST_SOURCE_FMA231(__m256d, fmadd231_first, "vfmadd231pd")
ZOT_FIRST_SOURCE_FMA231(__m256d, fnmadd231_first, "vfnmadd231pd")
ZOT_FIRST_SOURCE_FMA231(double, fmadd231_first, "vfmadd231sd")
#ifndef ZOT_EMULATED_AVX512
ZOT_FIRST_SOURCE_FMA231_IN(__m512d, fmadd231_first, "vfmadd231pd", "v")
ZOT_FIRST_SOURCE_FMA231_IN(__m512d, fnmadd231_first, "vfnmadd231pd", "v")
// fmadd231_first on 512-bit values in any of the 32 registers (the forms above take the first
// 16), for loops that hold more values than those.
ZOT_FIRST_SOURCE_FMA231_IN(__m512, fmadd231_first_v, "vfmadd231ps", "v")
// The same with its third source in a register or in memory, where the compiler holds a loaded
// element there.
inline __attribute__((always_inline)) __m512 fmadd231_first_vm(__m512 c, __m512 a, __m512 b) {
    __asm__("vfmadd231ps %2, %1, %0" : "+v"(c) : "v"(a), "vm"(b));
    return c;
}
// fmadd231_first_v in the lanes of k alone: the others keep c and raise nothing.
inline __attribute__((always_inline)) __m512 fmadd231_first_vk(__m512 c, __mmask16 k, __m512 a, __m512 b) {
    __asm__("vfmadd231ps %2, %1, %0%{%3%}" : "+v"(c) : "v"(a), "v"(b), "Yk"(k));
    return c;
}
#endif
#undef ZOT_FIRST_SOURCE_FMA231
#undef ZOT_FIRST_SOURCE_FMA231_IN
// fmadd231_first with its third source read from memory (a multiplier that need not take a register).
inline __attribute__((always_inline)) __m256 fmadd231_first_at(__m256 c, __m256 a, const __m256& b) {
    __asm__("vfmadd231ps %2, %1, %0" : "+x"(c) : "x"(a), "m"(b));
    return c;
}
// fmadd231_first on doubles with its third source in a register or in memory, as the compiler's
// own forms take a loaded multiplier.
inline __attribute__((always_inline)) __m256d fmadd231_first_xm(__m256d c, __m256d a, __m256d b) {
    __asm__("vfmadd231pd %2, %1, %0" : "+x"(c) : "x"(a), "xm"(b));
    return c;
}
// The same on singles.
inline __attribute__((always_inline)) __m256 fmadd231_first_xm(__m256 c, __m256 a, __m256 b) {
    __asm__("vfmadd231ps %2, %1, %0" : "+x"(c) : "x"(a), "xm"(b));
    return c;
}
// fmadd132_first a * b + c, fmsub132_first a * b - c and fmaddsub132_first a * b - c in the even
// lanes and a * b + c in the odd ones, in the 132 form (a, c, b the first, second and third sources).
#define ZOT_FIRST_SOURCE_FMA132_IN(V, name, insn, rc)                            \
    inline __attribute__((always_inline)) V name(V a, V c, V b) {                 \
        __asm__(insn " %2, %1, %0" : "+" rc(a) : rc(c), rc(b));                   \
        return a;                                                                 \
    }
#define ZOT_FIRST_SOURCE_FMA132(V, name, insn) ZOT_FIRST_SOURCE_FMA132_IN(V, name, insn, "x")
ZOT_FIRST_SOURCE_FMA132(__m256, fmadd132_first, "vfmadd132ps")
ZOT_FIRST_SOURCE_FMA132(__m128, fmadd132_first, "vfmadd132ps")
ZOT_FIRST_SOURCE_FMA132(float, fmadd132_first, "vfmadd132ss")
ZOT_FIRST_SOURCE_FMA132(__m256d, fmadd132_first, "vfmadd132pd")
#ifndef ZOT_EMULATED_AVX512
ZOT_FIRST_SOURCE_FMA132(__m512, fmadd132_first, "vfmadd132ps")
ZOT_FIRST_SOURCE_FMA132(__m512, fmsub132_first, "vfmsub132ps")
ZOT_FIRST_SOURCE_FMA132(__m512, fmaddsub132_first, "vfmaddsub132ps")
#endif
#ifndef ZOT_EMULATED_AVX512
// fmadd132_first on 512-bit values in any of the 32 registers.
ZOT_FIRST_SOURCE_FMA132_IN(__m512, fmadd132_first_v, "vfmadd132ps", "v")
ZOT_FIRST_SOURCE_FMA132_IN(__m512d, fmadd132_first_v, "vfmadd132pd", "v")
#endif
#undef ZOT_FIRST_SOURCE_FMA132
#undef ZOT_FIRST_SOURCE_FMA132_IN
#ifdef ZOT_EMULATED_AVX512
// fmadd231_first on 512-bit values: each 256-bit half by the 256-bit form.
inline __attribute__((always_inline)) __m512 fmadd231_first(__m512 c, __m512 a, __m512 b) {
    return zot_emu::join<__m512>(
        fmadd231_first(zot_emu::half<__m256>(c, 0), zot_emu::half<__m256>(a, 0), zot_emu::half<__m256>(b, 0)),
        fmadd231_first(zot_emu::half<__m256>(c, 1), zot_emu::half<__m256>(a, 1), zot_emu::half<__m256>(b, 1)));
}
// fmadd132_first on 512-bit values: each 256-bit half by the form above.
inline __attribute__((always_inline)) __m512 fmadd132_first(__m512 a, __m512 c, __m512 b) {
    return zot_emu::join<__m512>(
        fmadd132_first(zot_emu::half<__m256>(a, 0), zot_emu::half<__m256>(c, 0), zot_emu::half<__m256>(b, 0)),
        fmadd132_first(zot_emu::half<__m256>(a, 1), zot_emu::half<__m256>(c, 1), zot_emu::half<__m256>(b, 1)));
}
inline __attribute__((always_inline)) __m512d fmadd132_first(__m512d a, __m512d c, __m512d b) {
    return zot_emu::join<__m512d>(
        fmadd132_first(zot_emu::half<__m256d>(a, 0), zot_emu::half<__m256d>(c, 0), zot_emu::half<__m256d>(b, 0)),
        fmadd132_first(zot_emu::half<__m256d>(a, 1), zot_emu::half<__m256d>(c, 1), zot_emu::half<__m256d>(b, 1)));
}
#endif

// b * a + c in the 213 form, a the destination and b the second source: where NaNs meet, b's, then
// a's, then c's (c may stay in memory).
inline __attribute__((always_inline)) __m256d fmadd213_first(__m256d b, __m256d a, __m256d c) {
    __asm__("vfmadd213pd %2, %1, %0" : "+x"(a) : "x"(b), "xm"(c));
    return a;
}

// a * b + c keeping a's NaN, then b's, then c's, in the form each build compiles best: the
// 213 form on a copy of b with c in a register or in memory (any of the 32 registers) in the
// AVX-512 build, each 256-bit half by fmadd231_first in the portable one.
inline __attribute__((always_inline)) __m512 fmadd_first(__m512 a, __m512 b, __m512 c) {
#ifdef ZOT_EMULATED_AVX512
    return fmadd231_first(c, a, b);
#else
    __asm__("vfmadd213ps %2, %1, %0" : "+v"(b) : "v"(a), "vm"(c));
    return b;
#endif
}

#ifdef ZOT_EMULATED_AVX512
// A 512-bit result by halves, f(h) the 256-bit half h, for a step under mask m: the high half
// only when m holds lanes there (zero otherwise). The compiler's own forms of a step whose high
// half no stored lane reaches were left out there, so that its lanes (a masked load's zeros and a
// constant) raised no flag; so are these.
template <class F>
inline __attribute__((always_inline)) __m512 on_stored_halves(__mmask16 m, F&& f) {
    const __m256 lo = f(0);
    return zot_emu::join<__m512>(lo, (m >> 8) ? f(1) : _mm256_setzero_ps());
}
// The same on doubles.
template <class F>
inline __attribute__((always_inline)) __m512d on_stored_halves(__mmask8 m, F&& f) {
    const __m256d lo = f(0);
    return zot_emu::join<__m512d>(lo, (m >> 4) ? f(1) : _mm256_setzero_pd());
}
#endif

}  // namespace zot
