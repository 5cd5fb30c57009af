// The portable build's run of the eight-lane logarithm of positive normal doubles over an array
// (elementary.h), four lanes at a time on 256-bit registers. A unit of its own, so that the
// scalar logarithm's code and whatever follows it keep their places where only they are linked.
#include <immintrin.h>

#include "elementary_tables.h"
#include "vector/elementary/elementary.h"
#include "vector/elementary/log_coeffs.h"

using namespace zot::elem;
using namespace zot::elem::log_coeffs;

#ifdef ZOT_EMULATED_AVX512
namespace {

// One step's values up to its table pairs (the reduced argument r, the exponent e and the two
// entries of each lane), and the rest of its formula from them.
struct Front {
    __m256d r, e, t0, t1;
};
inline __attribute__((always_inline)) Front front(const double* x) {
    const __m256i frac = _mm256_set1_epi64x(0x000FFFFFFFFFFFFF), bias = _mm256_set1_epi64x(0x07F0000000000000);
    const __m256i to896 = _mm256_set1_epi64x(0x7000000000000000);
    const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6), high = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
    const __m256i mp = _mm256_or_si256(_mm256_and_si256(b, frac), bias);
    // the low words of mp >> 29 (the cut significands) and the high words of b (the exponents)
    const __m128 mf = _mm_castsi128_ps(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_srli_epi64(mp, 29), low)));
    const __m128i hw = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(b, high));
    const __m128i rc = _mm_castps_si128(_mm_rcp_ps(mf));
    const __m128i cb = _mm_srli_epi32(_mm_add_epi32(rc, _mm_set1_epi32(0x8000)), 16);
    const __m256i c = _mm256_slli_epi64(_mm256_cvtepu32_epi64(cb), 45);
    // 2j = (c >> 44) & 0x1FE, as 32-bit words
    const __m128i j2 = _mm_and_si128(_mm_slli_epi32(cb, 1), _mm_set1_epi32(0x1FE));
    const __m256d m896 = _mm256_castsi256_pd(_mm256_or_si256(mp, to896));
    Front f;
    f.r = _mm256_fmadd_pd(m896, _mm256_castsi256_pd(c), _mm256_set1_pd(-1.0));
    f.e = _mm256_cvtepi32_pd(_mm_sub_epi32(_mm_srli_epi32(hw, 20), _mm_set1_epi32(1023)));
    const double* t = reinterpret_cast<const double*>(logTbl);
    auto pair = [&](int l) __attribute__((always_inline)) { return _mm_loadu_pd(t + _mm_extract_epi32(j2, l)); };
    const __m256d a = _mm256_set_m128d(pair(2), pair(0)), bb = _mm256_set_m128d(pair(3), pair(1));
    f.t0 = _mm256_unpacklo_pd(a, bb);
    f.t1 = _mm256_unpackhi_pd(a, bb);
    return f;
}
inline __attribute__((always_inline)) __m256d back(const Front& f) { return log_from_reduced(f.r, f.e, f.t0, f.t1); }

}  // namespace

// Each step starts the next step's front before its own back, so that the processor overlaps
// the one's table reads with the other's arithmetic (from a plain loop it holds too few of them
// in flight). The next four arguments are read before the last four results are written, which
// gives the plain loop's results for arrays that are apart or the same.
void zot::elem::log_normal_run(const double* x, double* y, std::int64_t n) {
    if (n <= 0) return;
    Front f = front(x);
    std::int64_t i = 0;
    for (; i + 4 < n; i += 4) {
        const Front g = front(x + i + 4);
        _mm256_storeu_pd(y + i, back(f));
        f = g;
    }
    _mm256_storeu_pd(y + i, back(f));
}
#endif
