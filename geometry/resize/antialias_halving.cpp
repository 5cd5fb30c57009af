// The antialiasing resize's exact sums of one channel of 8u and 16u at 2:1 down the rows in the
// portable build, two destination rows a pass, in a unit of their own: the resize entries' units,
// whose inlining budgets are shared by all their kernels, keep their code as it is.
#include "geometry/resize/antialias.h"

#include <immintrin.h>

#include <algorithm>

#ifdef ZOT_EMULATED_AVX512
namespace zot::resize::aa::exact {

// K = (M0 + 3 M1) + 3 M2 + M3 for the column sums M of a destination row's four rows (M2 + 3 M3
// kept per block for the next row, whose first two rows these are when its first tap is two rows
// on, else summed afresh), as tile's one-channel rows form them. Where the next row's first tap is
// two rows on, the two rows go in one pass over the blocks: its K is (M2 + 3 M3) + 3 M4 + M5 from
// the registers, and M4 + 3 M5 is kept. Every sum is the same integer in the same lanes, rounded
// and flagged as before; the stores are the rows' own (the rows do not overlap in memory).
template <class T>
__m256i halving_rows(const Halving<T>& a) {
    constexpr bool Word = sizeof(T) == 2;
    constexpr s64 kBlockCols = Word ? 8 : 16;
    const __m128i count8 = _mm_cvtsi32_si128(a.rnd.s);
    const __m256i bias = Word ? _mm256_set1_epi32(a.rnd.bias) : _mm256_set1_epi16(s16(a.rnd.bias));
    const __m256i odd = Word ? _mm256_set1_epi32(a.rnd.odd) : _mm256_set1_epi16(s16(a.rnd.odd));
    // in registers (the stores of pixels may alias a)
    const __m256i w01 = a.w01, w23 = a.w23, flip = a.flip, back = a.back;
    const s64 t0 = a.t0, w = a.w, h = a.h, pl = a.pl, pr = a.pr, last = w - kBlockCols;
    u8* const held = a.held;
    auto clampRow = [&](s64 r) {
        if (a.cT) r = std::max<s64>(r, 0);
        if (a.cB) r = std::min<s64>(r, a.srcH - 1);
        return r;
    };
    auto add = [](__m256i p, __m256i q) { return Word ? _mm256_add_epi32(p, q) : _mm256_add_epi16(p, q); };
    auto triple = [&](__m256i p) { return add(p, add(p, p)); };
    auto load = [](const T* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); };
    __m256i inexact = _mm256_setzero_si256();
    const T* r[6];
    bool fresh = true;
    // The column sums of row k of a block from its tap pairs, pairs(k, x, y) loading them.
    auto colsum = [&](auto& pairs, int k) __attribute__((always_inline)) {
        __m256i x, v;
        pairs(k, x, v);
        if constexpr (Word)
            return _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_xor_si256(x, flip), w01),
                                                     _mm256_madd_epi16(_mm256_xor_si256(v, flip), w23)),
                                    back);
        else
            return _mm256_add_epi16(_mm256_maddubs_epi16(x, w01), _mm256_maddubs_epi16(v, w23));
    };
    // A block's K: its bits below 2^s kept in inexact, its sixteen bytes of results at d.
    auto put = [&](__m256i K, T* d) __attribute__((always_inline)) {
        inexact = _mm256_or_si256(inexact, K);  // its bits below 2^s taken at the end
        __m128i p;
        if constexpr (Word) {
            const __m256i up = _mm256_and_si256(_mm256_srl_epi32(K, count8), odd);
            const __m256i v = _mm256_srl_epi32(_mm256_add_epi32(_mm256_add_epi32(K, bias), up), count8);
            p = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        } else {
            const __m256i up = _mm256_and_si256(_mm256_srl_epi16(K, count8), odd);
            const __m256i v = _mm256_srl_epi16(_mm256_add_epi16(_mm256_add_epi16(K, bias), up), count8);
            p = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), p);
    };
    // Block i of the row, its results at d.
    auto step = [&](auto&& pairs, s64 i, T* d) __attribute__((always_inline)) {
        __m256i* keep = reinterpret_cast<__m256i*>(held + 32 * i);
        const __m256i m2 = colsum(pairs, 2), m3 = colsum(pairs, 3);
        const __m256i q = fresh ? add(colsum(pairs, 0), triple(colsum(pairs, 1))) : _mm256_loadu_si256(keep);
        _mm256_storeu_si256(keep, add(m2, triple(m3)));
        put(add(add(q, triple(m2)), m3), d);
    };
    // Block i of the row (results at d) and of the next one (at e).
    auto step2 = [&](auto&& pairs, s64 i, T* d, T* e) __attribute__((always_inline)) {
        __m256i* keep = reinterpret_cast<__m256i*>(held + 32 * i);
        const __m256i m2 = colsum(pairs, 2), m3 = colsum(pairs, 3);
        const __m256i m4 = colsum(pairs, 4), m5 = colsum(pairs, 5);
        const __m256i q = fresh ? add(colsum(pairs, 0), triple(colsum(pairs, 1))) : _mm256_loadu_si256(keep);
        const __m256i s23 = add(m2, m3), s45 = add(m4, m5);
        _mm256_storeu_si256(keep, add(s45, add(m5, m5)));
        put(add(add(q, s23), add(m2, m2)), d);
        put(add(add(s23, add(m3, m3)), add(s45, add(m4, m4))), e);
    };
    // The row's blocks by st(pairs, block, first column).
    auto blocks = [&](auto&& st) __attribute__((always_inline)) {
        auto plain = [&](s64 j) {
            return [&, j](int k, __m256i& x, __m256i& v) __attribute__((always_inline)) {
                x = load(r[k] + t0 + 2 * j);
                v = load(r[k] + t0 + 2 * j + 2);
            };
        };
        // the first block: its pixels from the image's first, moved up by pl pixels
        if (pl == 0)
            st(plain(0), 0, 0);
        else
            st([&](int k, __m256i& x, __m256i& v) __attribute__((always_inline)) {
                x = moved_up(r[k] + a.qL, pl);
                v = load(r[k] + t0 + 2);
            }, 0, 0);
        // the middle blocks, the last of them again up to the last block (blocks from column 1 on
        // read only pixels inside the image)
        s64 i = 1;
        for (s64 j = kBlockCols; j < last; j += kBlockCols, ++i) {
            const s64 at = std::min(j, last - kBlockCols);
            st(plain(at), i, at);
        }
        // the last block: its second pixels up to the image's last, moved down by pr pixels
        if (pr == 0)
            st(plain(last), i, last);
        else
            st([&](int k, __m256i& x, __m256i& v) __attribute__((always_inline)) {
                x = load(r[k] + t0 + 2 * last);
                v = moved_down(r[k] + a.qR, pr);
            }, i, last);
    };
    for (s64 y = 0; y < h; ++y) {
        const s64 top = s64(a.yi[y]) - a.hy + 1;
        fresh = y == 0 || top != s64(a.yi[y - 1]) - a.hy + 3;
        const bool two = y + 1 < h && s64(a.yi[y + 1]) - a.hy + 1 == top + 2;
        for (int k = 0; k < (two ? 6 : 4); ++k)
            r[k] = reinterpret_cast<const T*>(row_at(a.src8, a.srcStep, clampRow(top + k) - a.syc));
        T* d = reinterpret_cast<T*>(row_at(a.dst8, a.dstStep, y));
        if (two) {
            T* e = reinterpret_cast<T*>(row_at(a.dst8, a.dstStep, y + 1));
            blocks([&](auto&& pairs, s64 i, s64 at) __attribute__((always_inline)) { step2(pairs, i, d + at, e + at); });
            ++y;
        } else {
            blocks([&](auto&& pairs, s64 i, s64 at) __attribute__((always_inline)) { step(pairs, i, d + at); });
        }
    }
    return inexact;
}

template __m256i halving_rows<u8>(const Halving<u8>&);
template __m256i halving_rows<u16>(const Halving<u16>&);

}  // namespace zot::resize::aa::exact
#endif
