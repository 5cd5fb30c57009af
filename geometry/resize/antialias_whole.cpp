// The antialiasing resize's strips of whole rows of one channel of 32f at 2:1 both ways in the
// portable build, in a unit of their own: the resize entries' unit, whose inlining budget is
// shared by all its kernels, keeps its code as it is.
#include "geometry/resize/antialias.h"

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#ifdef ZOT_EMULATED_AVX512
namespace zot::resize::aa {

// The row chain's steps: tap 2 the sum first; the last eight columns' taps 0 .. 2 the weight first.
template <bool Last>
using PairSteps = std::conditional_t<Last, PinnedSteps<0, 0b0111>, PinnedSteps<0b0100>>;

// Rows rowLo..rowHi are those read (a row beyond them takes the edge row, as the strip's clamp).
// The filtered rows are kept by blocks of eight columns in the shuffles' lane order (a ring row's
// floats are a multiple of eight), each destination row's sums put in order once. The window's
// first two rows are filtered whole into the ring; then, for every block of eight columns, two
// destination rows at a time: their four new source rows filtered in registers (EvenOddCols, the
// whole rows' filter), all four before the sums, whose chains wait on them; each destination row's
// sums formed from them and the two rows before (the ring's, then the last pair's), the last two
// kept in the ring for the next rows. Every value is formed once, by the steps of the row and
// column chains in their order.
bool even_odd_pairs(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 sy, s64 rowLo, s64 rowHi, const s32* yi,
                    s64 h, s64 hy, const f32* rowWeights, const Cols& c, const Planned& q, f32* const* ring) {
    if (!exact::steps_of_two(yi, 0, h)) return false;
    auto rowOf = [&](s64 r) {
        return reinterpret_cast<const f32*>(row_at(src8, srcStep, std::min(std::max(r, rowLo), rowHi) - sy));
    };
    f32* const sl0 = ring[0];
    f32* const sl1 = ring[1];
    const s64 a0 = s64(yi[0]) - hy + 1, w = c.w;
    const EvenOddCols<4> cols(c, q);
    // the blocks whose loads start before the first readable element (to j1), those within (to
    // j2), those after the last (to j3), then the last eight columns again when w is not a
    // multiple of eight: f(ring block, its first column, loads clamped, the last block)
    const s64 j1 = cols.j1(w), j2 = cols.j2(w, j1), j3 = w / 8 * 8;
    auto blocks = [&](auto&& f) __attribute__((always_inline)) {
        s64 j = 0;
        for (; j < j1; j += 8) f(j, j, std::true_type{}, std::false_type{});
        for (; j < j2; j += 8) f(j, j, std::false_type{}, std::false_type{});
        for (; j < j3; j += 8) f(j, j, std::true_type{}, std::false_type{});
        if (j3 < w) f(j3, w - 8, std::true_type{}, std::true_type{});
    };
    for (s64 k = 0; k < 2; ++k) {
        const f32* x = rowOf(a0 + k);
        f32* out = k == 0 ? sl0 : sl1;
        blocks([&](s64 j, s64 at, auto edge, auto last) __attribute__((always_inline)) {
            using S = PairSteps<decltype(last)::value>;
            if constexpr (decltype(edge)::value)
                _mm256_storeu_ps(out + j, cols.template eight_by<true, S>(x, cols.loads(at)));
            else
                _mm256_storeu_ps(out + j, cols.template eight<false, true, S>(x, at));
        });
    }
    // The planned last block's spare lanes are formed for their flags only. When the right side is
    // clamped and the first block is whole (the spare lanes take its weights, every column's),
    // they raise none the columns do not: the one lane whose taps start before the middle
    // columns' elements end is the first clamped column, whose chain takes the same values up to
    // that end, and its later steps add +0 times weights that column's steps take too (a denormal
    // sum raises the flag that column's next step raises with it).
    const bool spare = c.right == 0 || q.blocks < 2;
    if (spare) {
        const f32* const first[2] = {rowOf(a0), rowOf(a0 + 1)};
        even_odd_spare<4, 2>(first, q);
    }
    // n destination rows from y0: the column chain's first step the weight first (only the value
    // may be a NaN), the others the sum first (then the value, then the weight, which takes no
    // register)
    // Shared: every row weight of the n rows is the column weight of its tap (a 2:1 reduction both
    // ways), the column sums then taking the row chain's weights from their registers (the same
    // operands; the weights in memory took a load at every use)
    auto rows = [&](s64 y0, auto count, auto shared) {
        constexpr s64 n = decltype(count)::value;
        constexpr bool Shared = decltype(shared)::value;
        const EvenOddCols<4> lc = cols;  // in registers (the stores of floats may alias cols)
        const f32* x[2 * n];
        f32* d[n];
        __m256 wy[n][4];
        for (s64 k = 0; k < n; ++k) {
            const s64 a = a0 + 2 * (y0 + k);
            x[2 * k] = rowOf(a + 2);
            x[2 * k + 1] = rowOf(a + 3);
            d[k] = reinterpret_cast<f32*>(row_at(dst8, dstStep, y0 + k));
            if constexpr (!Shared)
                for (int t = 0; t < 4; ++t) wy[k][t] = _mm256_set1_ps(rowWeights[4 * (y0 + k) + t]);
        }
        if (spare) even_odd_spare<4, 2 * n>(x, q);
        // block j's destination sums from its new rows' values uv, the ring's rows stored again
        auto sums = [&](s64 j, const __m256* uv) __attribute__((always_inline)) {
            __m256 p = _mm256_loadu_ps(sl0 + j), r = _mm256_loadu_ps(sl1 + j);
#pragma GCC unroll 2
            for (s64 k = 0; k < n; ++k) {
                const __m256 u = uv[2 * k];
                const __m256 v = uv[2 * k + 1];
                __m256 a;
                if constexpr (Shared) {
                    a = fmadd132_first(lc.wk[0], _mm256_setzero_ps(), p);
                    a = fmadd231_first(a, r, lc.wk[1]);
                    a = fmadd231_first(a, u, lc.wk[2]);
                    a = fmadd231_first(a, v, lc.wk[3]);
                } else {
                    a = fmadd132_first(wy[k][0], _mm256_setzero_ps(), p);
                    a = fmadd231_first_at(a, r, wy[k][1]);
                    a = fmadd231_first_at(a, u, wy[k][2]);
                    a = fmadd231_first_at(a, v, wy[k][3]);
                }
                _mm256_storeu_ps(d[k] + std::min(j, w - 8), _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(a), 0xD8)));
                p = u;
                r = v;
            }
            _mm256_storeu_ps(sl0 + j, p);
            _mm256_storeu_ps(sl1 + j, r);
        };
        auto block = [&](s64 j, s64 at, auto edge, auto last) __attribute__((always_inline)) {
            constexpr bool E = decltype(edge)::value;
            using S = PairSteps<decltype(last)::value>;
            [[maybe_unused]] EvenOddCols<4>::Loads el;
            if constexpr (E) el = lc.loads(at);
            auto row = [&](const f32* xr) __attribute__((always_inline)) {
                if constexpr (E) return lc.template eight_by<true, S>(xr, el);
                else return lc.template eight<false, true, S>(xr, at);
            };
            __m256 uv[2 * n];
#pragma GCC unroll 4
            for (s64 k = 0; k < 2 * n; ++k) uv[k] = row(x[k]);
            sums(j, uv);
        };
        s64 j = 0;
        for (; j < j1; j += 8) block(j, j, std::true_type{}, std::false_type{});
        if (j < j2) {
            // the middle blocks: block j + 8's row values formed in the step of block j's sums
            // (these wait on the row values' chains, which a step of one block left the processor
            // too few independent operations to overlap)
            using S = PairSteps<false>;
            const s64 end = j2 - 8;
            __m256 uv[2 * n];
#pragma GCC unroll 2
            for (s64 k = 0; k < 2; ++k) uv[k] = lc.template eight<false, true, S>(x[k], j);
            for (; j < end; j += 8) {
#pragma GCC unroll 2
                for (s64 k = 2; k < 2 * n; ++k) uv[k] = lc.template eight<false, true, S>(x[k], j);
                __m256 nx[2];
#pragma GCC unroll 2
                for (s64 k = 0; k < 2; ++k) nx[k] = lc.template eight<false, true, S>(x[k], j + 8);
                sums(j, uv);
                uv[0] = nx[0];
                uv[1] = nx[1];
            }
#pragma GCC unroll 2
            for (s64 k = 2; k < 2 * n; ++k) uv[k] = lc.template eight<false, true, S>(x[k], j);
            sums(j, uv);
            j += 8;
        }
        for (; j < j3; j += 8) block(j, j, std::true_type{}, std::false_type{});
        if (j3 < w) block(j3, w - 8, std::true_type{}, std::true_type{});
    };
    // each row's four weights' bits against the columns' at once
    const __m128i colWeights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.weights));
    bool shared = true;
    for (s64 y = 0; y < h && shared; ++y)
        shared = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowWeights + 4 * y)),
                                                   colWeights)) == 0xFFFF;
    s64 y = 0;
    if (shared)
        for (; y + 2 <= h; y += 2) rows(y, std::integral_constant<s64, 2>{}, std::true_type{});
    else
        for (; y + 2 <= h; y += 2) rows(y, std::integral_constant<s64, 2>{}, std::false_type{});
    if (y < h) rows(y, std::integral_constant<s64, 1>{}, std::false_type{});
    return true;
}

}  // namespace zot::resize::aa
#endif
