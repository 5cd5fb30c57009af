// The antialiasing resize's exact sums of one channel of 8u and 16u at 2:1 down the rows, two
// destination rows a pass, in a unit of their own: the resize entries' units,
// whose inlining budgets are shared by all their kernels, keep their code as it is.
#include "geometry/resize/antialias.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace zot::resize::aa::exact {

// K = (M0 + 3 M1) + 3 M2 + M3 for the column sums M of a destination row's four rows (M2 + 3 M3
// kept per block for the next row, whose first two rows these are when its first tap is two rows
// on, else summed afresh), as tile's one-channel rows form them. Where the next row's first tap is
// two rows on, the two rows go in one pass over the blocks: its K is (M2 + 3 M3) + 3 M4 + M5 from
// the registers, and M4 + 3 M5 is kept. Every sum is the same integer in the same lanes (for 16u
// less a constant added back with the bias, below), rounded and flagged as before; the stores are
// the rows' own (the rows do not overlap in memory).
// Each pass is compiled for its case (two rows or one, the first two rows' sums formed or kept),
// its blocks' row pointers held in registers; rows read inside the image take their pointers
// one step apart.
template <class T>
__m256i halving_rows(const Halving<T>& a) {
    constexpr bool Word = sizeof(T) == 2;
    constexpr s64 kBlockCols = Word ? 8 : 16;
    const __m128i count8 = _mm_cvtsi32_si128(a.rnd.s);
    // 16u: the column sums without the 32768 times the weights' sum (back) their flipped pixels
    // lack; K then lacks (1 + 3 + 3 + 1) back = 2^(18 + sx), added with the bias. The sums wrap
    // alike in the 32-bit lanes, and 2^(18 + sx) is a multiple of 2^(s + 1) (s = sx + 3): K's bits
    // below 2^(s + 1), its inexact part and the odd bit, are the ones the sums lacking it have.
    const __m256i bias = Word ? _mm256_set1_epi32(s32(u32(a.rnd.bias) + 8 * u32(_mm256_cvtsi256_si32(a.back))))
                              : _mm256_set1_epi16(s16(a.rnd.bias));
    const __m256i odd = Word ? _mm256_set1_epi32(a.rnd.odd) : _mm256_set1_epi16(s16(a.rnd.odd));
    // in registers (the stores of pixels may alias a)
    const __m256i w01 = a.w01, w23 = a.w23, flip = a.flip;
    const s64 t0 = a.t0, w = a.w, h = a.h, pl = a.pl, pr = a.pr, qL = a.qL, qR = a.qR, last = w - kBlockCols;
    u8* const held = a.held;
    const s64 lo = a.cT ? 0 : std::numeric_limits<s64>::min(), hi = a.cB ? a.srcH - 1 : std::numeric_limits<s64>::max();
    auto add = [](__m256i p, __m256i q) { return Word ? _mm256_add_epi32(p, q) : _mm256_add_epi16(p, q); };
    auto triple = [&](__m256i p) { return add(p, add(p, p)); };
    auto load = [](const T* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); };
    auto shr = [&](__m256i p) { return Word ? _mm256_srl_epi32(p, count8) : _mm256_srl_epi16(p, count8); };
    __m256i inexact = _mm256_setzero_si256();
    // The column sums of a block's row from its tap pairs x, v (16u: less back).
    auto colsum = [&](__m256i x, __m256i v) __attribute__((always_inline)) {
        if constexpr (Word)
            return _mm256_add_epi32(_mm256_madd_epi16(_mm256_xor_si256(x, flip), w01),
                                    _mm256_madd_epi16(_mm256_xor_si256(v, flip), w23));
        else
            return _mm256_add_epi16(_mm256_maddubs_epi16(x, w01), _mm256_maddubs_epi16(v, w23));
    };
    // K rounded, its bits below 2^s kept in inexact
    auto rounded = [&](__m256i K) __attribute__((always_inline)) {
        inexact = _mm256_or_si256(inexact, K);  // its bits below 2^s taken at the end
        return shr(add(add(K, bias), _mm256_and_si256(shr(K), odd)));
    };
    // A block's K rounded, its sixteen bytes of results at d.
    auto put = [&](__m256i K, T* d) __attribute__((always_inline)) {
        const __m256i v = rounded(K);
        const __m128i p = Word ? _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1))
                               : _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), p);
    };
    // The tap pairs of a block's row r: the first block's pixels from the image's first, moved up
    // by pl pixels; the last block's second pixels up to the image's last, moved down by pr.
    struct Pairs {
        __m256i x, v;
    };
    auto plain = [&](const T* r, s64 j) __attribute__((always_inline)) {
        return Pairs{load(r + t0 + 2 * j), load(r + t0 + 2 * j + 2)};
    };
    auto first = [&](const T* r, s64) __attribute__((always_inline)) {
        return Pairs{pl == 0 ? load(r + t0) : moved_up(r + qL, pl), load(r + t0 + 2)};
    };
    auto lastPairs = [&](const T* r, s64) __attribute__((always_inline)) {
        return Pairs{load(r + t0 + 2 * last),
                     pr == 0 ? load(r + t0 + 2 * last + 2) : moved_down(r + qR, pr)};
    };
    // A pass over the blocks of one destination row (Two: two rows), pairs(row, column) loading a
    // block's row; Fresh: the first two rows' sums formed, else the kept ones.
    auto pass = [&](auto two, auto fresh, const T* const* rr, T* d, T* e) __attribute__((always_inline)) {
        constexpr bool Two = decltype(two)::value, Fresh = decltype(fresh)::value;
        const T* const r0 = rr[0];
        const T* const r1 = rr[1];
        const T* const r2 = rr[2];
        const T* const r3 = rr[3];
        const T* const r4 = Two ? rr[4] : nullptr;
        const T* const r5 = Two ? rr[5] : nullptr;
        auto step = [&](auto&& pairs, s64 i, s64 at) __attribute__((always_inline)) {
            __m256i* keep = reinterpret_cast<__m256i*>(held + 32 * i);
            auto M = [&](const T* r) __attribute__((always_inline)) {
                const Pairs p = pairs(r, at);
                return colsum(p.x, p.v);
            };
            const __m256i m2 = M(r2), m3 = M(r3);
            __m256i q;
            if constexpr (Fresh) q = add(M(r0), triple(M(r1)));
            else q = _mm256_loadu_si256(keep);
            if constexpr (Two) {
                const __m256i m4 = M(r4), m5 = M(r5);
                const __m256i s23 = add(m2, m3), s45 = add(m4, m5);
                _mm256_storeu_si256(keep, add(s45, add(m5, m5)));
                put(add(add(q, s23), add(m2, m2)), d + at);
                put(add(add(s23, add(m3, m3)), add(s45, add(m4, m4))), e + at);
            } else {
                _mm256_storeu_si256(keep, add(m2, triple(m3)));
                put(add(add(q, triple(m2)), m3), d + at);
            }
        };
        // The next pass's new rows (the two or four after the last one read) asked for at the
        // middle blocks' columns, two rows a block, taking turns (a block reads 32 of a row's
        // bytes, half a line): at a pass's first blocks its rows came from the second-level cache
        // (or, at 1920x1080, the third) while the processor's streams started again at every row.
        // Addresses formed as integers: past the image's last rows they are asked for and dropped.
        const uintptr_t st = uintptr_t(a.srcStep);
        auto ask = [&](s64 i, s64 j) __attribute__((always_inline)) {
            uintptr_t at = reinterpret_cast<uintptr_t>((Two ? r5 : r3) + t0 + 2 * j);
            if constexpr (Two) at += uintptr_t(i & 1) * 2 * st;
            _mm_prefetch(reinterpret_cast<const char*>(at + st), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(at + 2 * st), _MM_HINT_T0);
        };
        step(first, 0, 0);
        // the middle blocks, the last of them again up to the last block (blocks from column 1 on
        // read only pixels inside the image)
        s64 i = 1, j = kBlockCols;
        for (; j + kBlockCols <= last; j += kBlockCols, ++i) {
            ask(i, j);
            step(plain, i, j);
        }
        if (j < last) step(plain, i++, last - kBlockCols);
        step(lastPairs, i, last);
    };
    for (s64 y = 0; y < h; ++y) {
        const s64 top = s64(a.yi[y]) - a.hy + 1;
        const bool fresh = y == 0 || top != s64(a.yi[y - 1]) - a.hy + 3;
        const bool two = y + 1 < h && s64(a.yi[y + 1]) - a.hy + 1 == top + 2;
        const T* r[6] = {};
        const s64 rows = two ? 6 : 4;
        if (top >= lo && top + rows - 1 <= hi) {
            const u8* at = row_at(a.src8, a.srcStep, top - a.syc);
            for (s64 k = 0; k < rows; ++k) r[k] = reinterpret_cast<const T*>(at + k * a.srcStep);
        } else {
            for (s64 k = 0; k < rows; ++k)
                r[k] = reinterpret_cast<const T*>(row_at(a.src8, a.srcStep, std::min(std::max(top + k, lo), hi) - a.syc));
        }
        T* d = reinterpret_cast<T*>(row_at(a.dst8, a.dstStep, y));
        if (two) {
            T* e = reinterpret_cast<T*>(row_at(a.dst8, a.dstStep, y + 1));
            if (fresh) pass(std::true_type{}, std::true_type{}, r, d, e);
            else pass(std::true_type{}, std::false_type{}, r, d, e);
            ++y;
        } else if (fresh) {
            pass(std::false_type{}, std::true_type{}, r, d, d);
        } else {
            pass(std::false_type{}, std::false_type{}, r, d, d);
        }
    }
    return inexact;
}

template __m256i halving_rows<u8>(const Halving<u8>&);
template __m256i halving_rows<u16>(const Halving<u16>&);

}  // namespace zot::resize::aa::exact
