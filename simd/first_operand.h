// The portable build's 256-bit additions, multiplications and fused multiply-adds with fixed
// sources. Where two NaNs meet, the result is the first source's NaN; the compiler takes the
// operands of an addition or multiplication intrinsic as commutative (and may pick any of the three
// forms of a fused multiply-add), so a loop that must keep the running sum's (or another chosen
// operand's) NaN states the order here.
#pragma once

#ifdef ZOT_EMULATED_AVX512

#include <immintrin.h>

namespace zot {

inline __attribute__((always_inline)) __m256 add_first(__m256 a, __m256 b) {
    __m256 r;
    __asm__("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
inline __attribute__((always_inline)) __m256d add_first(__m256d a, __m256d b) {
    __m256d r;
    __asm__("vaddpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
inline __attribute__((always_inline)) __m256d sub_first(__m256d a, __m256d b) {
    __m256d r;
    __asm__("vsubpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
inline __attribute__((always_inline)) __m256d mul_first(__m256d a, __m256d b) {
    __m256d r;
    __asm__("vmulpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
// The low lanes' forms (the upper lane is the first source's).
inline __attribute__((always_inline)) __m128d add_first(__m128d a, __m128d b) {
    __m128d r;
    __asm__("vaddsd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
inline __attribute__((always_inline)) __m128d sub_first(__m128d a, __m128d b) {
    __m128d r;
    __asm__("vsubsd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
inline __attribute__((always_inline)) __m128d mul_first(__m128d a, __m128d b) {
    __m128d r;
    __asm__("vmulsd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
inline __attribute__((always_inline)) __m256 mul_first(__m256 a, __m256 b) {
    __m256 r;
    __asm__("vmulps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}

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

}  // namespace zot

#endif
