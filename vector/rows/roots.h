// One register of the square-root rules of the one-dimensional rows, for the rows' own loops and
// for the image operations that run the same rules on the element-wise engine.
//
// Integer roots: the scaled value x * 4^-sf is exact in double precision (x below 2^16, the
// scale at most 2^80 either way) and its double root, correctly rounded, never crosses a half
// between integers that the exact root does not reach, so rounding it to nearest even gives the
// exactly rounded scaled root.
//
// Float roots: y is the 14-bit reciprocal-root estimate of x, e = 1 - (x * y) * y fused,
// y' = y + (y * e) * (0.5 + 0.375 * e) fused, root = x * y'. A lane whose x is zero, negative,
// below 2.0e-38, infinite or NaN takes the correctly rounded root instead; the choice is made
// per lane, so an element's root never depends on its neighbours.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "core/fpcontrol.h"
#include "simd/rules.h"
#include "vector/vecmath/estimate8.h"

namespace zot::rows {

// The portable build inlines it (out of line, its argument and result went through memory) and
// gives the estimate 1 at the lanes that take the exact root, whose estimates are never used: a
// zero lane, as in every masked last step, sent the whole estimate down its lane-by-lane path.
#if ZOT_EMULATED_AVX512
#define ZOT_ROOT16_INLINE inline __attribute__((always_inline))
#else
#define ZOT_ROOT16_INLINE inline
#endif
// The portable build's choices of how the estimates' table is read (root8_estimate,
// root16_neg_to below); the AVX-512 build has one form.
enum class Pick { Bytes, Permuted, Words };
// Runs and images of fewer roots than this (1 MiB of pairs read, kern::kMagnFarPairs) take the
// estimates by the words: longer ones push the table out of the second-level cache (a row of
// 1920x1080 floats' roots by the words took 1.11 of the time).
constexpr std::int64_t kRootWordsBelow = std::int64_t(1) << 17;

#if ZOT_EMULATED_AVX512
// Eight lanes of root16 on AVX2 instructions: the same operations in the same order. The lanes
// that take the exact root have the estimate of 1, so every lane's estimate is that of a positive
// normal number, which the eight-lane estimate gives without the emulation's checks of the range.
// In two parts, so that a step of two groups asks for both estimates before it refines either
// (the estimate's table reads take long; the refinement waits for them).
struct Root8Parts {
    __m256 x, xe, y, ok;
    bool all;
};
// With p, the eight floats at p are x's: where every lane takes the estimate, its table is read
// by their bits in memory (elsewhere the lanes that take the exact root hold 1, not x). Permuted:
// the pieces chosen by permutes instead (est8::rsqrt_permuted; p unused). Words: the whole
// estimates by the floats' words (est8::rsqrt_words), read at p or, without p, taken out of x.
template <Pick By = Pick::Bytes>
ZOT_ROOT16_INLINE Root8Parts root8_estimate(__m256 x, const float* p = nullptr) {
    const __m256 one = _mm256_set1_ps(1.0f);
    const int tiny = 0x00D9C7DD;  // the bits of 2.0e-38f
    // 2.0e-38 <= x < infinity: the bits less those of 2.0e-38, unsigned, below those of infinity
    // less them (negative values and NaNs wrap to large ones).
    const __m256i off = _mm256_sub_epi32(_mm256_castps_si256(x), _mm256_set1_epi32(tiny));
    const __m256i lim = _mm256_set1_epi32(0x7F800000 - tiny - 1);
    const __m256 ok = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_min_epu32(off, lim), off));
    const bool all = _mm256_movemask_ps(ok) == 0xFF;
    const __m256 xe = all ? x : _mm256_blendv_ps(one, x, ok);
    if constexpr (By == Pick::Permuted) return {x, xe, est8::rsqrt_permuted(xe), ok, all};
    else if constexpr (By == Pick::Words) return {x, xe, all ? est8::rsqrt_words(xe, p) : est8::rsqrt(xe), ok, all};
    else return {x, xe, p && all ? est8::rsqrt(xe, p) : est8::rsqrt(xe), ok, all};
}
ZOT_ROOT16_INLINE __m256 root8_finish(const Root8Parts& p) {
    const __m256 half = _mm256_set1_ps(0.5f), c375 = _mm256_set1_ps(0.375f), one = _mm256_set1_ps(1.0f);
    const __m256 e = _mm256_fnmadd_ps(_mm256_mul_ps(p.xe, p.y), p.y, one);
    const __m256 h = _mm256_mul_ps(p.y, e);
    const __m256 r = _mm256_mul_ps(p.xe, _mm256_fmadd_ps(h, _mm256_fmadd_ps(c375, e, half), p.y));
    return p.all ? r : _mm256_blendv_ps(_mm256_sqrt_ps(p.x), r, p.ok);
}
ZOT_ROOT16_INLINE __m256 root8(__m256 x) { return root8_finish(root8_estimate(x)); }
ZOT_ROOT16_INLINE __m512 root16(__m512 x, const float* p = nullptr) {
    const Root8Parts lo = root8_estimate(zot_emu::half<__m256>(x, 0), p), hi = root8_estimate(zot_emu::half<__m256>(x, 1), p ? p + 8 : p);
    return zot_emu::join<__m512>(root8_finish(lo), root8_finish(hi));
}
// root16 of the 16 floats x read from p (x0, x1 its halves), handed to out as two groups of eight
// lanes, with neg |= the lanes below zero. Those are looked for only where a lane is off the
// estimate: a vector whose lanes all take it holds no negative, NaN or denormal lane, so the
// skipped comparison would have found none and raised no flag. Bytes: the first group's pieces
// read by the floats at p, the second's chosen by permutes, so that the load ports and the vector
// units share the lookups (the rows' walk, both groups by permutes: 1.04 of the time over 16384
// floats; both by the bytes: 1.13 of it over 1920x1080). Words (for work whose traffic leaves the
// 256 KB table in the second-level cache): both groups' whole estimates, their words read by the
// floats at p (an image's rows, 0.87 of the time at 256x256, 0.88 to 1.04 at 1920x1080 as the
// other cores' traffic varies) or, with p null, taken out of x0 and x1 (a row of 16384 floats,
// 0.86 of it; read at p, 0.96).
template <Pick By = Pick::Bytes, class Out>
ZOT_ROOT16_INLINE auto root16_neg_to(__m512 x, __m256 x0, __m256 x1, const float* p, __mmask16& neg, Out&& out) {
    static_assert(By != Pick::Permuted, "the first group is read by bytes or words");
    constexpr bool words = By == Pick::Words;
    const Root8Parts lo = words ? root8_estimate<Pick::Words>(x0, p) : root8_estimate(x0, p);
    const Root8Parts hi = words ? root8_estimate<Pick::Words>(x1, p ? p + 8 : p) : root8_estimate<Pick::Permuted>(x1);
    if (!(lo.all && hi.all)) neg |= _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_LT_OQ);
    return out(root8_finish(lo), root8_finish(hi));
}
// The same as one 512-bit value.
template <Pick By = Pick::Bytes>
ZOT_ROOT16_INLINE __m512 root16_neg(__m512 x, const float* p, __mmask16& neg) {
    return root16_neg_to<By>(x, zot_emu::half<__m256>(x, 0), zot_emu::half<__m256>(x, 1), p, neg,
                             [](__m256 a, __m256 b) __attribute__((always_inline)) { return zot_emu::join<__m512>(a, b); });
}
#else
ZOT_ROOT16_INLINE __m512 root16(__m512 x) {
    const __m512 half = _mm512_set1_ps(0.5f), c375 = _mm512_set1_ps(0.375f), one = _mm512_set1_ps(1.0f);
    // Not (2.0e-38 <= x < infinity): zero, negative, tiny, infinite or NaN.
    // One unsigned comparison of the bit patterns: negative values and NaNs wrap to large ones.
    auto ordinary = [x]() __attribute__((always_inline)) {
        const __m512i tiny = _mm512_castps_si512(_mm512_set1_ps(2.0e-38f));
        return _mm512_cmplt_epu32_mask(_mm512_sub_epi32(_mm512_castps_si512(x), tiny),
                                       _mm512_sub_epi32(_mm512_set1_epi32(0x7F800000), tiny));
    };
    const __m512 xe = x;
    __m512 y = _mm512_rsqrt14_ps(xe);
    __m512 e = _mm512_fnmadd_ps(_mm512_mul_ps(xe, y), y, one);
    __m512 h = _mm512_mul_ps(y, e);
    __m512 r = _mm512_mul_ps(xe, _mm512_fmadd_ps(h, _mm512_fmadd_ps(c375, e, half), y));
    __mmask16 ok = ordinary();
    if (ok != 0xFFFF) r = _mm512_mask_sqrt_ps(r, __mmask16(~ok), x);
    return r;
}
#endif
#undef ZOT_ROOT16_INLINE

// Masks every exception for the work; on exit puts back the caller's register except for the
// denormal, overflow, underflow and inexact flags the work raised.
class FloatRootEnv {
public:
    FloatRootEnv() : saved_(ps_get_ssx()) {
        if ((saved_ & kMxcsrMasks) != kMxcsrMasks) zot_set_cw_ssx((saved_ | kMxcsrMasks) & ~0x1Fu);
    }
    ~FloatRootEnv() {
        std::uint32_t now = ps_get_ssx();
        if ((now ^ saved_) & ~0x20u) zot_set_cw_ssx((saved_ & ~0x3Au) | (now & 0x3Au));
    }
    FloatRootEnv(const FloatRootEnv&) = delete;
    FloatRootEnv& operator=(const FloatRootEnv&) = delete;

private:
    std::uint32_t saved_;
};

// The root of 8 integer lanes x (32 bits; negative lanes give 0) times 2^-sf, rounded to nearest
// with ties to even and limited to the largest value of T.
template <class T>
struct IntRoot {
    __m512d scale, hi;
    explicit IntRoot(int sf) {
        // Beyond these factors the scaled root is below one half or saturates; clamping the factor
        // keeps the scale finite and gives the same results.
        const int s = sf < -40 ? -40 : sf > 40 ? 40 : sf;
        scale = _mm512_set1_pd(std::ldexp(1.0, -2 * s));
        hi = _mm512_set1_pd(double(Limits<T>::hi));
    }
    __m256i operator()(__m256i v) const {
        const __m512d x = _mm512_cvtepi32_pd(_mm256_max_epi32(v, _mm256_setzero_si256()));
        const __m512d r = _mm512_sqrt_pd(_mm512_mul_pd(x, scale));
        return _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_roundscale_pd(r, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), hi));
    }
};

}  // namespace zot::rows
