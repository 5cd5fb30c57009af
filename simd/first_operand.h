// The portable build's 256-bit (and low-lane double) additions, subtractions, multiplications and
// fused multiply-adds with fixed sources. Where two NaNs meet, the result is the first source's NaN;
// the compiler takes the operands of an addition or multiplication intrinsic as commutative (and
// may pick any of the three forms of a fused multiply-add), so a loop that must keep the running
// sum's (or another chosen operand's) NaN states the order here.
#pragma once

#ifdef ZOT_EMULATED_AVX512

#include <immintrin.h>

namespace zot {

// name_first(a, b): the instruction insn with a as its first source.
#define ZOT_FIRST_SOURCE_OP(V, name, insn)                                 \
    inline __attribute__((always_inline)) V name(V a, V b) {               \
        V r;                                                               \
        __asm__(insn " %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));            \
        return r;                                                          \
    }
ZOT_FIRST_SOURCE_OP(__m256, add_first, "vaddps")
ZOT_FIRST_SOURCE_OP(__m256, mul_first, "vmulps")
ZOT_FIRST_SOURCE_OP(__m256d, add_first, "vaddpd")
ZOT_FIRST_SOURCE_OP(__m256d, sub_first, "vsubpd")
ZOT_FIRST_SOURCE_OP(__m256d, mul_first, "vmulpd")
// The low lanes' forms (the upper lane is the first source's).
ZOT_FIRST_SOURCE_OP(__m128d, add_first, "vaddsd")
ZOT_FIRST_SOURCE_OP(__m128d, sub_first, "vsubsd")
ZOT_FIRST_SOURCE_OP(__m128d, mul_first, "vmulsd")
#undef ZOT_FIRST_SOURCE_OP

// a * b - c in the 231 form (c, a, b the first, second and third sources) and a * b + c in the
// 132 form (a, c, b).
inline __attribute__((always_inline)) __m256 fmsub231_first(__m256 c, __m256 a, __m256 b) {
    __asm__("vfmsub231ps %2, %1, %0" : "+x"(c) : "x"(a), "x"(b));
    return c;
}
inline __attribute__((always_inline)) __m256 fmadd132_first(__m256 a, __m256 c, __m256 b) {
    __asm__("vfmadd132ps %2, %1, %0" : "+x"(a) : "x"(c), "x"(b));
    return a;
}
// a * b - c in the even lanes and a * b + c in the odd ones, in the 231 form (c first).
inline __attribute__((always_inline)) __m256 fmaddsub231_first(__m256 c, __m256 a, __m256 b) {
    __asm__("vfmaddsub231ps %2, %1, %0" : "+x"(c) : "x"(a), "x"(b));
    return c;
}
// a * b + c in the 231 form on four lanes (c first).
inline __attribute__((always_inline)) __m128 fmadd231_first(__m128 c, __m128 a, __m128 b) {
    __asm__("vfmadd231ps %2, %1, %0" : "+x"(c) : "x"(a), "x"(b));
    return c;
}

}  // namespace zot

#endif
