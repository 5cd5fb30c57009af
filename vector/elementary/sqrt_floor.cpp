// Floor, ceiling and square root of one value.
#include <immintrin.h>

#include "vector/elementary/elementary.h"
#include "vector/elementary/fp.h"

using namespace zot::elem;

namespace {

// +0, -0, +infinity and the magnitude mask; +0 times +infinity is the default NaN.
alignas(32) const std::uint64_t sqrtData[4] = {0x0000000000000000u, 0x8000000000000000u,
                                               0x7FF0000000000000u, 0x7FFFFFFFFFFFFFFFu};
alignas(32) const std::uint32_t sqrtDataF[8] = {0x00000000u, 0x80000000u, 0, 0,
                                                0x7F800000u, 0xFF800000u, 0, 0};

}  // namespace

// Round-to-integral with the direction in the instruction: independent of MXCSR, inexact raised.
double zot::elem::floor_kernel(double x) {
    __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_round_sd(v, v, _MM_FROUND_TO_NEG_INF));
}
float zot::elem::floor_f_kernel(float x) {
    __m128 v = _mm_set_ss(x);
    return _mm_cvtss_f32(_mm_round_ss(v, v, _MM_FROUND_TO_NEG_INF));
}
double zot::elem::ceil_kernel(double x) {
    __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_round_sd(v, v, _MM_FROUND_TO_POS_INF));
}

double zot::elem::sqrt_kernel(double x) {
    std::uint64_t b = u64_of(x);
    if (__builtin_expect(b <= sqrtData[2], 1)) {
        __m128d v = _mm_set_sd(x);
        return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
    }
    if (b == sqrtData[1]) return x;                   // -0
    if ((b & sqrtData[3]) > sqrtData[2]) return x + x;  // NaN: quieted, sign and payload kept
    return opaque(f64_of(sqrtData[0])) * f64_of(sqrtData[2]);  // default NaN, invalid
}

float zot::elem::sqrt_f_kernel(float x) {
    std::uint32_t b = u32_of(x);
    if (__builtin_expect(b <= 0x7F800000u, 1)) {
        __m128 v = _mm_set_ss(x);
        return _mm_cvtss_f32(_mm_sqrt_ss(v));
    }
    if (b == 0x80000000u) return x;
    if ((b & 0x7FFFFFFFu) > 0x7F800000u) return x + x;
    return opaque(f32_of(sqrtDataF[0])) * f32_of(sqrtDataF[4]);
}

namespace zot {
double floor_one(double x) { return zot::elem::floor_kernel(x); }
float floor_one_f(float x) { return zot::elem::floor_f_kernel(x); }
double ceil_one(double x) { return zot::elem::ceil_kernel(x); }
double sqrt_one(double x) { return zot::elem::sqrt_kernel(x); }
float sqrt_one_f(float x) { return zot::elem::sqrt_f_kernel(x); }
}  // namespace zot
