// The portable build's 256-bit additions and multiplications with a fixed first source. Where two
// NaNs meet, the result is the first source's NaN; the compiler takes the operands of an addition
// or multiplication intrinsic as commutative and may swap them, so a loop that must keep the
// running sum's (or another chosen operand's) NaN states the order here.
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
inline __attribute__((always_inline)) __m256 mul_first(__m256 a, __m256 b) {
    __m256 r;
    __asm__("vmulps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}

}  // namespace zot

#endif
