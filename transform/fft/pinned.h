// Vector operations of the portable build with their source operands in a fixed order. Where two
// operands of an addition, a multiplication or a fused multiply-add are NaN, the result is the
// NaN of the first source operand of the instruction, and the compiler may put either operand of
// a commutative operation first (and choose any of the three forms of a fused multiply-add).
// Kernels that are rearranged use these to keep the order their operations have always had, so
// that NaN results keep their payloads.
#pragma once

#include <immintrin.h>

namespace zot::fft::pinned {

// a + b and a * b, a the first source operand.
inline __m256 add(__m256 a, __m256 b) {
    __m256 r;
    asm("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
inline __m256 mul(__m256 a, __m256 b) {
    __m256 r;
    asm("vmulps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}

// The 231 form of a * b - c, with c, a, b the first, second and third source operands.
inline __m256 fmsub231(__m256 c, __m256 a, __m256 b) {
    asm("vfmsub231ps %2, %1, %0" : "+x"(c) : "x"(a), "x"(b));
    return c;
}
// The 132 form of a * b + c, with a, c, b the first, second and third source operands.
inline __m256 fmadd132(__m256 a, __m256 c, __m256 b) {
    asm("vfmadd132ps %2, %1, %0" : "+x"(a) : "x"(c), "x"(b));
    return a;
}

}  // namespace zot::fft::pinned
