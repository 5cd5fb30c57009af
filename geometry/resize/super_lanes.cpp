// The super-sampling resize's leading pixels of fused 32f rows in the portable build (one and three
// channels at 2:1 both ways, one channel at 3:1 across), in a unit of their own: the resize entries' unit,
// whose inlining budget is shared by all its kernels, keeps its code as it is.
#include "geometry/resize/super.h"

#include <immintrin.h>

#include <type_traits>

#include "geometry/resize/tuning.h"
#include "simd/first_operand.h"

#if ZOT_EMULATED_AVX512
namespace zot::resize {

// The portable build's leading pixels of whole_fused<f32, 3, 2, 2> (three channels of 32f at 2:1
// both ways, two source rows) on eight-lane registers and plain loads: a destination pixel a
// 128-bit lane, two a register, its tap t the four floats at source pixel 2 p + t (the fourth, the
// first channel after them, set to 0 after the vertical sums so that the horizontal sum raises no
// flag for it), each pixel stored as four floats (the fourth written again by the next pixel). The
// same sums in the same order as whole_fused's whole blocks, the running sum first in each
// addition (where two NaNs meet, the earlier tap's). Whole blocks of 16 pixels up to the last one
// that leaves a pixel after it (so that no load passes the row's end); returns the pixels formed,
// the others are whole_fused's.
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
            __m256 a = add_first(_mm256_setzero_ps(), one0 ? x0 : mul_first(w0, x0));
            a = add_first(a, one1 ? x1 : mul_first(w1, x1));
            sum = add_first(sum, _mm256_blend_ps(a, _mm256_setzero_ps(), 0x88));
        }
        const __m256 v = mul_first(sv, sum);
        _mm_storeu_ps(o + 3 * p, _mm256_castps256_ps128(v));
        _mm_storeu_ps(o + 3 * p + 3, _mm256_extractf128_ps(v, 1));
    }
    return p;
}

// The portable build's leading pixels of whole_fused<f32, 1, 2, 2> (one channel of 32f at 2:1 both
// ways, two source rows of weights wk) on eight-lane registers loaded by 16-byte halves: blocks of
// 16 pixels, eight pixels a register, the vertical sums (0 + w0 S0) + w1 S1 of their sixteen floats
// as two registers, one holding floats 0-3 and 8-11 of the sixteen, the other 4-7 and 12-15, so
// that two in-lane shuffles split the pairs in column order without a lane crossing; then
// (even + 0) + odd, times the scale (on four-lane registers, 256x256 took 1.28 of the time, with
// twice the steps). The same sums in the same order, the operands in the order whole_fused's instructions
// take them (where two NaNs meet, the first's): the running sum first down the rows, the even float
// first across. Whole blocks only; returns the pixels formed.
s64 halving1_pixels(const Any<f32>* const* rows, const f32* wk, Any<f32>* d, s64 w, f32 scale) {
    const __m256 sv = _mm256_set1_ps(scale), w0 = _mm256_set1_ps(wk[0]), w1 = _mm256_set1_ps(wk[1]);
    const f32 *r0 = reinterpret_cast<const f32*>(rows[0]), *r1 = reinterpret_cast<const f32*>(rows[1]);
    const __m256 z = _mm256_setzero_ps();
    f32* o = reinterpret_cast<f32*>(d);
    // The weights of 1 (the row itself added) as constants: one loop for each pair.
    auto run = [&](auto one0, auto one1) {
        s64 p = 0;
        for (; p + 16 <= w; p += 16) {
            for (int b = 0; b < 128; b += 64) {
                _mm_prefetch(reinterpret_cast<const char*>(r0 + 2 * p) + tuning::tune(tuning::Knob::Ahead) + b, _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(r1 + 2 * p) + tuning::tune(tuning::Knob::Ahead) + b, _MM_HINT_T0);
            }
            for (int h = 0; h < 2; ++h) {
                __m256 v[2];
                for (int q = 0; q < 2; ++q) {
                    const s64 e = 2 * p + 16 * h + 4 * q;
                    const __m256 x0 = _mm256_loadu2_m128(r0 + e + 8, r0 + e), x1 = _mm256_loadu2_m128(r1 + e + 8, r1 + e);
                    const __m256 a = add_first(z, one0 ? x0 : mul_first(w0, x0));
                    v[q] = add_first(a, one1 ? x1 : mul_first(w1, x1));
                }
                const __m256 even = _mm256_shuffle_ps(v[0], v[1], 0x88), odd = _mm256_shuffle_ps(v[0], v[1], 0xDD);
                _mm256_storeu_ps(o + p + 8 * h, mul_first(add_first(add_first(even, z), odd), sv));
            }
        }
        return p;
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (wk[0] == 1.0f) return wk[1] == 1.0f ? run(Yes{}, Yes{}) : run(Yes{}, No{});
    return wk[1] == 1.0f ? run(No{}, Yes{}) : run(No{}, No{});
}

// The blends and the permutation that place tap t of eight pixels of one channel at 3:1: the float
// 3 i + t of the 24 at their first lies in register (3 i + t) / 8 at lane (3 i + t) % 8, and the
// eight pixels' lanes are all different.
template <int t>
struct Thirds {
    static constexpr int mask(int reg) {
        int m = 0;
        for (int i = 0; i < 8; ++i)
            if ((3 * i + t) / 8 == reg) m |= 1 << ((3 * i + t) % 8);
        return m;
    }
    static constexpr int kFrom1 = mask(1), kFrom2 = mask(2);
    static __m256 of(const __m256* v) {
        const __m256i idx = _mm256_setr_epi32(t, 3 + t, (6 + t) % 8, (9 + t) % 8, (12 + t) % 8, (15 + t) % 8,
                                              (18 + t) % 8, (21 + t) % 8);
        const __m256 b = _mm256_blend_ps(_mm256_blend_ps(v[0], v[1], kFrom1), v[2], kFrom2);
        return _mm256_permutevar8x32_ps(b, idx);
    }
};

// The portable build's leading pixels of whole_fused<f32, 1> at the ratio 3:1 across (n source rows
// of weights wk) on eight-lane registers and plain loads: blocks of 16 pixels, the vertical sums of
// their 48 floats as six registers of eight, then each half's taps by Thirds, the same sums in the
// same order, the running sum first in each addition (where two NaNs meet, the earlier tap's).
// Whole blocks only; returns the pixels formed.
s64 thirds1_pixels(const Any<f32>* const* rows, const f32* wk, int n, Any<f32>* d, s64 w, f32 scale) {
    const __m256 sv = _mm256_set1_ps(scale);
    f32* o = reinterpret_cast<f32*>(d);
    s64 p = 0;
    for (; p + 16 <= w; p += 16) {
        __m256 v[6];
        for (int q = 0; q < 6; ++q) v[q] = _mm256_setzero_ps();
        for (int k = 0; k < n; ++k) {
            const f32* r = reinterpret_cast<const f32*>(rows[k]) + 3 * p;
            _mm_prefetch(reinterpret_cast<const char*>(r) + tuning::tune(tuning::Knob::Ahead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(r) + tuning::tune(tuning::Knob::Ahead) + 64, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(r) + tuning::tune(tuning::Knob::Ahead) + 128, _MM_HINT_T0);
            const __m256 wv = _mm256_set1_ps(wk[k]);
            const bool one = wk[k] == 1.0f;
            for (int q = 0; q < 6; ++q) {
                const __m256 x = _mm256_loadu_ps(r + 8 * q);
                const __m256 term = one ? x : mul_first(wv, x);
                v[q] = add_first(v[q], term);
            }
        }
        for (int h = 0; h < 2; ++h) {
            __m256 sum = _mm256_setzero_ps();
            sum = add_first(sum, Thirds<0>::of(v + 3 * h));
            sum = add_first(sum, Thirds<1>::of(v + 3 * h));
            sum = add_first(sum, Thirds<2>::of(v + 3 * h));
            _mm256_storeu_ps(o + p + 8 * h, mul_first(sv, sum));
        }
    }
    return p;
}

// The portable build's leading pixels of whole_fused<f32, 3> at 3:1 across (n source rows of
// weights wk) on eight-lane registers and plain loads: a destination pixel a 128-bit lane, two a
// register, its tap t the four floats at source pixel 3 p + t (the fourth, the first channel of the
// pixel after them, set to 0 after the vertical sums so that the horizontal sum raises no flag for
// it), each pair of pixels stored as 3 + 3 floats. The same sums in the same order as whole_fused's
// whole blocks: ((0 + w0 S0) + w1 S1) + ... down the rows, then ((0 + R0) + R1) + R2 across, the
// running sum first in each addition (where two NaNs meet, the earlier tap's). Whole blocks of 16
// pixels up to the last one that leaves a pixel after it (no load passes the row's end); returns
// the pixels formed, the rows moved on past their taps.
s64 thirds3_pixels(const Any<f32>** rows, const f32* wk, int n, Any<f32>* d, s64 w, f32 scale) {
    const __m256 sv = _mm256_set1_ps(scale);
    f32* o = reinterpret_cast<f32*>(d);
    s64 p = 0;
    for (; p + 16 < w; p += 16) {
        for (int k = 0; k < n; ++k) {
            const char* r = reinterpret_cast<const char*>(reinterpret_cast<const f32*>(rows[k]) + 9 * p);
            for (int b = 0; b < 576; b += 64) _mm_prefetch(r + tuning::tune(tuning::Knob::Ahead) + b, _MM_HINT_T0);
        }
        for (int m = 0; m < 8; ++m) {
            __m256 sum = _mm256_setzero_ps();
            for (int t = 0; t < 3; ++t) {
                const s64 e = 9 * (p + 2 * m) + 3 * t;
                __m256 a = _mm256_setzero_ps();
                for (int k = 0; k < n; ++k) {
                    const f32* r = reinterpret_cast<const f32*>(rows[k]);
                    const __m256 x = _mm256_loadu2_m128(r + e + 9, r + e);
                    const __m256 term = wk[k] == 1.0f ? x : mul_first(_mm256_set1_ps(wk[k]), x);
                    a = add_first(a, term);
                }
                sum = add_first(sum, _mm256_blend_ps(a, _mm256_setzero_ps(), 0x88));
            }
            const __m256 v = mul_first(sv, sum);
            _mm_storeu_ps(o + 3 * (p + 2 * m), _mm256_castps256_ps128(v));
            _mm_storeu_ps(o + 3 * (p + 2 * m) + 3, _mm256_extractf128_ps(v, 1));
        }
    }
    for (int k = 0; k < n; ++k) rows[k] += 9 * p;
    return p;
}

}  // namespace zot::resize
#endif
