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
#else
namespace zot::resize::aa {

// Columns of the filtered rows held on the stack: rows of at most kPairsRow columns are filtered a
// destination row ahead, those of at most kQuadRow two rows ahead, two destination rows a step
// (wider ones so took more than the first-level cache: 1920x1080->960x540 12 % slower).
constexpr s64 kPairsRow = 2048;
constexpr s64 kQuadRow = 512;

// Rows rowLo..rowHi are those read (a row beyond them takes the edge row, as the strip's clamp).
// Each source row is filtered into a ring row as planned_row does it: the edge columns one at a
// time through the clamped table, the middle ones in blocks of sixteen from the first middle
// column, lane i taking the even and odd floats at rlo + 32 b + 2 i (taps 0, 1) and the two after
// them (taps 2, 3); the last block, when partial, by loads within the row's elements, zeros past
// them, its lanes not stored zeros (as planar_run forms them). Each destination row from its four ring
// rows as col_taps forms it, in runs of 64 columns, then 16, then the rest under a mask. Every
// multiply-add takes the sources the AVX-512 build's planar_run, planned_row and col_taps compile
// to (simd/first_operand.h), so that where two NaNs meet each value keeps the one it always kept:
//   edge columns: tap 0 the weight, zero, the value; taps 1 .. 3 the sum, the weight, the value;
//   blocks planar_run carries from one to the next (its window and the next one's within the
//     row's elements, b < carried): tap 0 the value, zero, the weight; tap 1 the sum, the value,
//     the weight; taps 2, 3 the value, the sum, the weight;
//   the other blocks: tap 0 the value, zero, the weight; taps 1, 3 the value, the sum, the
//     weight; tap 2 the sum, the value, the weight;
//   columns by 64: tap 0 the weight, zero, the value; taps 1 .. 3 the sum, the weight, the value,
//     but the fourth sixteen, the weight, the sum, the value;
//   columns by 16: as the first sixteen of 64;
//   the rest: tap 0 the value, zero, the weight; taps 1 .. 3 the value, the sum, the weight
// (first, second and third source).
bool planar_pairs(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 sy, s64 rowLo, s64 rowHi, const s32* yi,
                  s64 h, s64 hy, const f32* rowWeights, const Cols& c, const Planned& q, f32* const* ring) {
    if (!exact::steps_of_two(yi, 0, h)) return false;
    auto rowOf = [&](s64 r) {
        return reinterpret_cast<const f32*>(row_at(src8, srcStep, std::min(std::max(r, rowLo), rowHi) - sy));
    };
    const s64 w = c.w, L = c.left, rightFrom = w - c.right, blocks = q.blocks, rlo = q.rlo, ext = q.ext;
    const s64 nLast = q.plan[blocks - 1].count;
    // planar_run's runs: the blocks carried to the next one, then those of full loads (every whole
    // block), then a partial last one
    const s64 carried = ext < 64 ? 0 : std::min<s64>((ext - 64) / 32 + 1, blocks);
    const s64 whole = nLast == 16 ? blocks : blocks - 1;
    const s32* const leftTab = c.table;
    const s32* const rightTab = c.table + 4 * L;
    const f32 cw0 = c.weights[0], cw1 = c.weights[1], cw2 = c.weights[2], cw3 = c.weights[3];
    const __m512 w0 = _mm512_loadu_ps(q.weights), w1 = _mm512_loadu_ps(q.weights + 16),
                 w2 = _mm512_loadu_ps(q.weights + 32), w3 = _mm512_loadu_ps(q.weights + 48);
    static constexpr PlanarLanes<1> kLanes{};
    const __m512i even = _mm512_loadu_si512(kLanes.even), odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
    // one edge column of row x through its clamped offsets
    auto edge = [&](const f32* x, const s32* t) __attribute__((always_inline)) {
        f32 v = fmadd132_first(cw0, 0.0f, x[t[0]]);
        v = fmadd231_first(v, cw1, x[t[1]]);
        v = fmadd231_first(v, cw2, x[t[2]]);
        return fmadd231_first(v, cw3, x[t[3]]);
    };
    // block b of row x from its taps' values
    auto carriedSteps = [&](__m512 e0, __m512 o0, __m512 e1, __m512 o1) __attribute__((always_inline)) {
        __m512 v = fmadd132_first_v(e0, _mm512_setzero_ps(), w0);
        v = fmadd231_first_v(v, o0, w1);
        v = fmadd132_first_v(e1, v, w2);
        return fmadd132_first_v(o1, v, w3);
    };
    auto otherSteps = [&](__m512 e0, __m512 o0, __m512 e1, __m512 o1) __attribute__((always_inline)) {
        __m512 v = fmadd132_first_v(e0, _mm512_setzero_ps(), w0);
        v = fmadd132_first_v(o0, v, w1);
        v = fmadd231_first_v(v, e1, w2);
        return fmadd132_first_v(o1, v, w3);
    };
    // A whole block's taps: the even and odd floats of the 32 at its window (taps 0, 1), and those
    // moved on by one lane into the two floats after the window (taps 2, 3: a lane alignment,
    // which takes fewer of the multiply-adds' units than a permutation of two registers)
    auto taps = [&](const f32* at, __m512& e0, __m512& o0, __m512& e1, __m512& o1) __attribute__((always_inline)) {
        __m512 lo = _mm512_loadu_ps(at), hi = _mm512_loadu_ps(at + 16);
        asm("" : "+v"(lo), "+v"(hi));  // each loaded once (the compiler folds a load into each permutation)
        e0 = _mm512_permutex2var_ps(lo, even, hi);
        o0 = _mm512_permutex2var_ps(lo, odd, hi);
        e1 = _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(_mm512_set1_ps(at[32])), _mm512_castps_si512(e0), 1));
        o1 = _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(_mm512_set1_ps(at[33])), _mm512_castps_si512(o0), 1));
    };
    // the partial last block's taps, as the loads of the elements within the row's give them, the
    // lanes not stored zeros (no column takes them: they raise no flag)
    const s64 lastLeft = ext - 32 * (blocks - 1);
    const __mmask16 lastLo = first_lanes<16>(lastLeft), lastHi = first_lanes<16>(lastLeft - 16);
    const __mmask16 lastStored = first_n<16>(nLast);
    auto lastTaps = [&](const f32* at, __m512& e0, __m512& o0, __m512& e1, __m512& o1) __attribute__((always_inline)) {
        const __m512 lo = _mm512_maskz_loadu_ps(lastLo, at), hi = _mm512_maskz_loadu_ps(lastHi, at + 16);
        const __m512i e = _mm512_castps_si512(_mm512_permutex2var_ps(lo, even, hi));
        const __m512i o = _mm512_castps_si512(_mm512_permutex2var_ps(lo, odd, hi));
        e0 = _mm512_maskz_mov_ps(lastStored, _mm512_castsi512_ps(e));
        o0 = _mm512_maskz_mov_ps(lastStored, _mm512_castsi512_ps(o));
        e1 = _mm512_castsi512_ps(_mm512_maskz_alignr_epi32(lastStored, _mm512_setzero_si512(), e, 1));
        o1 = _mm512_castsi512_ps(_mm512_maskz_alignr_epi32(lastStored, _mm512_setzero_si512(), o, 1));
    };
    // rows x[0 .. K - 1] into out[0 .. K - 1], their blocks' chains side by side
    auto filter = [&](auto count, const f32* const* x, f32* const* out) __attribute__((always_inline)) {
        constexpr int K = decltype(count)::value;
        for (s64 j = 0; j < L; ++j)
            for (int k = 0; k < K; ++k) out[k][j] = edge(x[k], leftTab + 4 * j);
        auto run = [&](s64 b, auto steps) __attribute__((always_inline)) {
            __m512 e0[K], o0[K], e1[K], o1[K];
            for (int k = 0; k < K; ++k) taps(x[k] + rlo + 32 * b, e0[k], o0[k], e1[k], o1[k]);
            for (int k = 0; k < K; ++k) _mm512_storeu_ps(out[k] + L + 16 * b, steps(e0[k], o0[k], e1[k], o1[k]));
        };
        s64 b = 0;
        bool lined = whole > 0;
        for (int k = 0; k < K; ++k) lined &= reinterpret_cast<uintptr_t>(x[k] + rlo - 1) % 64 == 0;
        if (lined) {
            // The whole blocks' taps from the 64-byte lines their windows lie on, each line loaded
            // once (rows whose window starts one float past a line: a 2:1 strip from a column
            // that starts a line, on rows a multiple of 64 bytes apart). Lines b hold the 32
            // floats from the window's - 1, whose even and odd floats E and O the two
            // permutations give; a block's taps are O, E and O moved on by one lane into the next
            // lines' and E by two (loads that cross no line in place of loads across two and the
            // two floats after the window loaded alone).
            __m512 E[K], O[K];
            auto lines = [&](const f32* at, __mmask16 lo, __mmask16 hi, __m512& e, __m512& o) __attribute__((always_inline)) {
                __m512 a = _mm512_maskz_loadu_ps(lo, at), h = _mm512_maskz_loadu_ps(hi, at + 16);
                asm("" : "+v"(a), "+v"(h));
                e = _mm512_permutex2var_ps(a, even, h);
                o = _mm512_permutex2var_ps(a, odd, h);
            };
            auto full = [&](const f32* at, __m512& e, __m512& o) __attribute__((always_inline)) {
                __m512 a = _mm512_load_ps(at), h = _mm512_load_ps(at + 16);
                asm("" : "+v"(a), "+v"(h));
                e = _mm512_permutex2var_ps(a, even, h);
                o = _mm512_permutex2var_ps(a, odd, h);
            };
            // the first lines without the float before the window
            for (int k = 0; k < K; ++k) lines(x[k] + rlo - 1, 0xFFFE, 0xFFFF, E[k], O[k]);
            auto step = [&](s64 bb, auto steps, const __m512* En, const __m512* On) __attribute__((always_inline)) {
                for (int k = 0; k < K; ++k) {
                    const __m512i e = _mm512_castps_si512(E[k]), en = _mm512_castps_si512(En[k]);
                    const __m512 o0 = _mm512_castsi512_ps(_mm512_alignr_epi32(en, e, 1));
                    const __m512 e1 = _mm512_castsi512_ps(
                        _mm512_alignr_epi32(_mm512_castps_si512(On[k]), _mm512_castps_si512(O[k]), 1));
                    const __m512 o1 = _mm512_castsi512_ps(_mm512_alignr_epi32(en, e, 2));
                    _mm512_storeu_ps(out[k] + L + 16 * bb, steps(O[k], o0, e1, o1));
                    E[k] = En[k];
                    O[k] = On[k];
                }
            };
            auto runLined = [&](s64 bb, auto steps) __attribute__((always_inline)) {
                __m512 En[K], On[K];
                for (int k = 0; k < K; ++k) full(x[k] + rlo - 1 + 32 * (bb + 1), En[k], On[k]);
                step(bb, steps, En, On);
            };
            const s64 lastWhole = whole - 1;
#pragma GCC unroll 2
            for (const s64 e = std::min(carried, lastWhole); b < e; ++b) runLined(b, carriedSteps);
#pragma GCC unroll 2
            for (; b < lastWhole; ++b) runLined(b, otherSteps);
            // the last whole block takes the next lines' first three floats (the window's last
            // two and one before them), loaded alone within the row's elements
            __m512 En[K], On[K];
            const __mmask16 three = first_n<16>(ext - 32 * b - 31);
            for (int k = 0; k < K; ++k) lines(x[k] + rlo - 1 + 32 * (b + 1), three, 0, En[k], On[k]);
            if (b < carried) step(b, carriedSteps, En, On);
            else step(b, otherSteps, En, On);
            ++b;
        }
        for (; b < carried; ++b) run(b, carriedSteps);
        for (; b < whole; ++b) run(b, otherSteps);
        if (whole < blocks) {
            // the partial last block: its 2 nLast + 2 elements, zeros past them (taps 2 and 3 of
            // lane 15 among them)
            __m512 e0[K], o0[K], e1[K], o1[K];
            for (int k = 0; k < K; ++k) lastTaps(x[k] + rlo + 32 * b, e0[k], o0[k], e1[k], o1[k]);
            for (int k = 0; k < K; ++k)
                _mm512_mask_storeu_ps(out[k] + L + 16 * b, lastStored, otherSteps(e0[k], o0[k], e1[k], o1[k]));
        }
        for (s64 j = rightFrom; j < w; ++j)
            for (int k = 0; k < K; ++k) out[k][j] = edge(x[k], rightTab + 4 * (j - rightFrom));
    };
    // destination rows d[0 .. K - 1] from the ring rows r (row k's taps r[2 k] .. r[2 k + 3]) and
    // their weights wy (four a row), each row's four taps loaded once
    auto sums = [&](auto count, f32* const* d, f32* const* r, const f32* wy, bool stream) __attribute__((always_inline)) {
        constexpr int K = decltype(count)::value;
        __m512 a[K][4];
        for (int k = 0; k < K; ++k)
            for (int t = 0; t < 4; ++t) a[k][t] = _mm512_set1_ps(wy[4 * k + t]);
        const __m512 zero = _mm512_setzero_ps();
        auto sixteen = [&](s64 e, auto fourth) __attribute__((always_inline)) {
            __m512 v[2 * K + 2], s[K];
            for (int t = 0; t < 2 * K + 2; ++t) v[t] = _mm512_loadu_ps(r[t] + e);
            for (int k = 0; k < K; ++k) {
                s[k] = fmadd132_first_v(a[k][0], zero, v[2 * k]);
                if constexpr (decltype(fourth)::value) {
                    for (int t = 1; t < 4; ++t) s[k] = fmadd132_first_v(a[k][t], s[k], v[2 * k + t]);
                } else {
                    for (int t = 1; t < 4; ++t) s[k] = fmadd231_first_v(s[k], a[k][t], v[2 * k + t]);
                }
            }
            for (int k = 0; k < K; ++k) {
                if (stream) _mm512_stream_ps(d[k] + e, s[k]);
                else _mm512_storeu_ps(d[k] + e, s[k]);
            }
        };
        s64 e = 0;
        for (; e + 64 <= w; e += 64) {
            sixteen(e, std::false_type{});
            sixteen(e + 16, std::false_type{});
            sixteen(e + 32, std::false_type{});
            sixteen(e + 48, std::true_type{});
        }
        for (; e + 16 <= w; e += 16) sixteen(e, std::false_type{});
        if (e < w) {
            const __mmask16 m = first_n<16>(w - e);
            __m512 v[2 * K + 2], s[K];
            for (int t = 0; t < 2 * K + 2; ++t) v[t] = _mm512_maskz_loadu_ps(m, r[t] + e);
            for (int k = 0; k < K; ++k) {
                s[k] = fmadd132_first_v(v[2 * k], zero, a[k][0]);
                for (int t = 1; t < 4; ++t) s[k] = fmadd132_first_v(v[2 * k + t], s[k], a[k][t]);
            }
            for (int k = 0; k < K; ++k) _mm512_mask_storeu_ps(d[k] + e, m, s[k]);
        }
    };
    using One = std::integral_constant<int, 1>;
    using Two = std::integral_constant<int, 2>;
    using Four = std::integral_constant<int, 4>;
    const s64 a0 = s64(yi[0]) - hy + 1;
    // Destinations of 1 MiB or more (the second-level cache's size: the source rows passing
    // through would evict them from it anyway) on 64-byte lines are written past the caches
    // (their lines are then not read first); the last partial sixteen of a row as before.
    const bool stream = 4 * w * h >= (s64(1) << 20) && (reinterpret_cast<uintptr_t>(dst8) | uintptr_t(dstStep)) % 64 == 0;
    auto dst = [&](s64 y) { return reinterpret_cast<f32*>(row_at(dst8, dstStep, y)); };
    // the source rows from a, n of them
    auto rows = [&](s64 a, const f32** x, int n) {
        for (int k = 0; k < n; ++k) x[k] = rowOf(a + k);
    };
    const f32* x[4];
    if (w > kPairsRow) {
        f32* sl[4] = {ring[0], ring[1], ring[2], ring[3]};
        rows(a0, x, 2);
        filter(Two{}, x, sl);
        for (s64 y = 0; y < h; ++y) {
            rows(a0 + 2 * y + 2, x, 2);
            filter(Two{}, x, sl + 2);
            f32* const d[1] = {dst(y)};
            sums(One{}, d, sl, rowWeights + 4 * y, stream);
            std::swap(sl[0], sl[2]);
            std::swap(sl[1], sl[3]);
        }
        if (stream) _mm_sfence();
        return true;
    }
    if (w > kQuadRow) {
        // The next destination row's two new source rows filtered before this row's sums, into
        // two rows more: the sums' loads (16 columns from a multiple of 16, over the stores of a
        // block from the first middle column and of the edge columns) then read rows stored a row
        // before, where the stores just made held them until they were written.
        alignas(64) f32 ahead[2][kPairsRow];
        f32* sl[6] = {ring[0], ring[1], ring[2], ring[3], ahead[0], ahead[1]};
        rows(a0, x, 2);
        filter(Two{}, x, sl);
        rows(a0 + 2, x, 2);
        filter(Two{}, x, sl + 2);
        for (s64 y = 0; y < h; ++y) {
            if (y + 1 < h) {
                rows(a0 + 2 * y + 4, x, 2);
                filter(Two{}, x, sl + 4);
            }
            f32* const d[1] = {dst(y)};
            sums(One{}, d, sl, rowWeights + 4 * y, stream);
            f32* const r0 = sl[0];
            f32* const r1 = sl[1];
            for (int k = 0; k < 4; ++k) sl[k] = sl[k + 2];
            sl[4] = r0;
            sl[5] = r1;
        }
        if (stream) _mm_sfence();
        return true;
    }
    // Two destination rows a step (the second's first two taps are the first's last two), the
    // next step's new source rows filtered before this step's sums, into six rows more: the
    // sums' loads (16 columns from a multiple of 16, over the stores of a block from the first
    // middle column and of the edge columns) then read rows stored a step before, where the
    // stores just made held them until they were written. Only the rows of the strip's windows
    // are filtered (the last, a0 + 2 h + 1).
    alignas(64) f32 held[6][kQuadRow];
    f32* sl[10] = {ring[0], ring[1], ring[2], ring[3], held[0], held[1], held[2], held[3], held[4], held[5]};
    rows(a0, x, 4);
    filter(Four{}, x, sl);
    if (h > 1) {
        rows(a0 + 4, x, 2);
        filter(Two{}, x, sl + 4);
    }
    for (s64 y = 0; y < h; y += 2) {
        const s64 a = a0 + 2 * y;
        if (y + 3 < h) {
            rows(a + 6, x, 4);
            filter(Four{}, x, sl + 6);
        } else if (y + 2 < h) {
            rows(a + 6, x, 2);
            filter(Two{}, x, sl + 6);
        }
        if (y + 1 < h) {
            f32* const d[2] = {dst(y), dst(y + 1)};
            sums(Two{}, d, sl, rowWeights + 4 * y, stream);
        } else {
            f32* const d[1] = {dst(y)};
            sums(One{}, d, sl, rowWeights + 4 * y, stream);
        }
        f32* const r[4] = {sl[0], sl[1], sl[2], sl[3]};
        for (int k = 0; k < 6; ++k) sl[k] = sl[k + 4];
        for (int k = 0; k < 4; ++k) sl[6 + k] = r[k];
    }
    if (stream) _mm_sfence();
    return true;
}

bool planar_strip(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 x0, s64 y0, s64 w, s64 h, Edges e,
                  const Spec* s, u8* buf, s64 budget) {
    constexpr s64 hx = 2, xT = 4, yT = 4;
    if (s->halfTapsX != hx || s->halfTapsY != 2) return false;
    const s64 sy = corner(s->rows, y0), sx = corner(s->cols, x0), srcW = s->cols.srcLen;
    const s64 rightGap = s64(s->cols.dstLen) - x0 - w;
    const s64 L = e.cL && s->cols.lowEdgeCount > x0 ? std::min<s64>(s->cols.lowEdgeCount - x0, w) : 0;
    const s64 R = e.cR && s->cols.highEdgeCount > rightGap ? std::min<s64>(s->cols.highEdgeCount - rightGap, w) : 0;
    const s64 rightFrom = std::max(L, w - R);
    if (rightFrom <= L) return false;
    u8* const start = align_up(buf, 32);
    s32* const table = reinterpret_cast<s32*>(start);
    f32** const ring = reinterpret_cast<f32**>(start + a32(4 * (L + R) * xT));
    u8* p = start + a32(4 * (L + R) * xT) + a32(8 * yT);
    // The ring rows on 64-byte lines where the work area has room for them and for the plan's
    // blocks and two sets after them (the most unplanned_pairs asks for: it then takes the strip
    // as it would have from strip()'s layout): the column sums load each ring row sixteen floats
    // at a time from column 0, and a row off a line had every one of those loads cross two lines.
    // Else as strip() lays them.
    const s64 lineRow = (4 * w + 63) & ~s64(63), blocks = (rightFrom - L + 15) / 16;
    u8* const lined = align_up(p, 64);
    if ((lined != p || lineRow != a32(4 * w)) &&
        (lined + yT * lineRow - start) + a32(32 * blocks) + a32(64 * xT * 2) <= budget) {
        p = lined;
        for (s64 k = 0; k < yT; ++k, p += lineRow) ring[k] = reinterpret_cast<f32*>(p);
    } else {
        for (s64 k = 0; k < yT; ++k, p += a32(4 * w)) ring[k] = reinterpret_cast<f32*>(p);
    }
    const s32* xi = s->cols.index + x0;
    auto clampCol = [&](s64 q) {
        if (e.cL) q = std::max<s64>(q, 0);
        if (e.cR) q = std::min<s64>(q, srcW - 1);
        return s32(q - sx);
    };
    for (s64 j = 0; j < L; ++j)
        for (s64 m = 0; m < xT; ++m) table[j * xT + m] = clampCol(s64(xi[j]) - hx + 1 + m);
    for (s64 j = rightFrom; j < w; ++j)
        for (s64 m = 0; m < xT; ++m) table[(L + j - rightFrom) * xT + m] = clampCol(s64(xi[j]) - hx + 1 + m);
    const Cols cols{w, xT, L, R, nullptr, nullptr, table, s->cols.weights32f + x0 * xT};
    return unplanned_pairs(src8, srcStep, dst8, dstStep, x0, y0, w, h, e, s, cols, sx, sy, L, rightFrom, p - start,
                           budget, p, ring);
}

}  // namespace zot::resize::aa
#endif
