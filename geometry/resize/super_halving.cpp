// The super-sampling resize's three-channel 32f rows at 2:1 both ways in the portable build, in a
// unit of their own: the resize entries' unit, whose inlining budget is shared by all its kernels,
// keeps its code as it is.
#include "geometry/resize/super.h"

#include <immintrin.h>

#include "geometry/resize/tuning.h"
#include "simd/first_operand.h"

#if ZOT_EMULATED_AVX512
namespace zot::resize {

// The portable build's leading pixels of whole_fused<f32, 3, 2, 2> (three channels of 32f at 2:1
// both ways, two source rows) on eight-lane registers and plain loads: a destination pixel a
// 128-bit lane, two a register, its tap t the four floats at source pixel 2 p + t (the fourth, the
// first channel after them, set to 0 after the vertical sums so that the horizontal sum raises no
// flag for it), each pixel stored as four floats (the fourth written again by the next pixel). The
// same sums in the same order as whole_fused's whole blocks, the operands in the order their
// instructions there take them (where two NaNs meet, the first's). Whole blocks of 16 pixels up to
// the last one that leaves a pixel after it (so that no load passes the row's end); returns the
// pixels formed, the others are whole_fused's.
s64 halving3_pixels(const Any<f32>* const* rows, const f32* wk, Any<f32>* d, s64 w, f32 scale) {
    const __m256 sv = _mm256_set1_ps(scale), w0 = _mm256_set1_ps(wk[0]), w1 = _mm256_set1_ps(wk[1]);
    const f32 *r0 = reinterpret_cast<const f32*>(rows[0]), *r1 = reinterpret_cast<const f32*>(rows[1]);
    const bool one0 = wk[0] == 1.0f, one1 = wk[1] == 1.0f;
    f32* o = reinterpret_cast<f32*>(d);
    const s64 end = w % 16 != 0 ? w - w % 16 : w - 16;
    s64 p = 0;
    for (; p < end; p += 2) {
        _mm_prefetch(reinterpret_cast<const char*>(r0 + 6 * p) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(r1 + 6 * p) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
        __m256 sum = _mm256_setzero_ps();
        for (int t = 0; t < 2; ++t) {
            const s64 e = 6 * p + 3 * t;
            const __m256 x0 = _mm256_loadu2_m128(r0 + e + 6, r0 + e), x1 = _mm256_loadu2_m128(r1 + e + 6, r1 + e);
            __m256 a = add_first(one0 ? x0 : mul_first(w0, x0), _mm256_setzero_ps());
            a = add_first(one1 ? x1 : mul_first(w1, x1), a);
            sum = add_first(sum, _mm256_blend_ps(a, _mm256_setzero_ps(), 0x88));
        }
        const __m256 v = mul_first(sv, sum);
        _mm_storeu_ps(o + 3 * p, _mm256_castps256_ps128(v));
        _mm_storeu_ps(o + 3 * p + 3, _mm256_extractf128_ps(v, 1));
    }
    return p;
}

}  // namespace zot::resize
#endif
