// The methods of the DFT of any length (see methods.h).
#include "transform/dft/methods.h"

#include <algorithm>
#include <cstring>

#include "simd/first_operand.h"
#include "simd/lanes.h"
#include "simd/visibility.h"
#include "transform/dft/butterfly.h"
#include "transform/dft/lanes_out.h"
#include "transform/dft/tables.h"
#include "transform/fft/transpose.h"

#ifndef ZOT_EMULATED_AVX512
// The sixteen-lane radix 6 that this unit calls out of line is columns.cpp's copy, the one the
// library has always linked: compiled here, its radix-3 columns inlined, its sums took other
// sources, so that where two NaNs met the result depended on which unit's copy the link kept (the
// first on the command line; in the internal archive, the first member pulled in). This unit
// inlines it where it did.
namespace zot::dft::bf {
extern template ZOT_HIDDEN void radix6<false, CV>(CV*);
extern template ZOT_HIDDEN void radix6<true, CV>(CV*);
}  // namespace zot::dft::bf
#endif

namespace zot::dft {

using bf::add;
using bf::sub;

// ---- Fixed-length kernels ----------------------------------------------------------------------
//
// Lengths with a butterfly of their own run it on the whole input; 9, 10, 12, 14 and 15 run as
// f x m with inner twiddles exp(-2 pi i r t/n): f transforms of length m on x[r + f j], then the
// radix-f column over the twiddled rows.

namespace {

template <int N>
const bf::Roots& roots_of() { return bf::roots<N>(); }

const bf::Roots& small_roots(int n) {
    switch (n) {
    case 9: return roots_of<9>();
    case 10: return roots_of<10>();
    case 12: return roots_of<12>();
    case 14: return roots_of<14>();
    default: return roots_of<15>();
    }
}

// The radix-p column of the composite lengths (p 2 to 7) by its stated form, every operation on
// single floats (the portable build's bf::column is that form out of line).
template <bool Inv>
inline void one_column(int p, C32* u) {
#ifdef ZOT_EMULATED_AVX512
    bf::column<Inv, C32>(p, nullptr, u, nullptr);
#else
    bf::stated::column<Inv>(p, u);
#endif
}

template <bool Inv>
void composite(int n, C32* u) {
    const int f = (n == 10) ? 5 : (n == 14) ? 7 : 3;
    const int m = n / f;
    const bf::Roots& w = small_roots(n);
    C32 rows[16];
    for (int r = 0; r < f; ++r) {
        C32 v[8];
        for (int j = 0; j < m; ++j) v[j] = u[r + f * j];
        one_column<Inv>(m, v);
        for (int j = 0; j < m; ++j) rows[r * m + j] = v[j];
    }
    for (int t = 0; t < m; ++t) {
        C32 v[8];
        v[0] = rows[t];
        for (int r = 1; r < f; ++r) {
            int j = r * t;
            // (the product rounded as written: the compiler takes twiddle's -(x * -s) as x * s
            // in some rows)
            v[r] = t ? bf::twiddle_written<Inv>(rows[r * m + t], C32{w.c[j], -w.s[j]}) : rows[r * m + t];
        }
        one_column<Inv>(f, v);
        for (int r = 0; r < f; ++r) u[r * m + t] = v[r];
    }
}

}  // namespace

template <bool Inv>
void small_c(int n, const C32* src, C32* dst, const float* scale) {
    C32 u[16];
    for (int k = 0; k < n; ++k) u[k] = src[k];
    // (the one-value radices' stated forms, false for the lengths without a butterfly of their
    // own: every operation on single floats. Packed into vectors, the AVX-512 build's radix 16
    // took its twiddle products on lanes past the pairs it keeps, other values times zeros, and
    // raised the invalid flag from an infinity that no output's formula multiplies by zero)
    if (!bf::stated::column<Inv>(n, u)) composite<Inv>(n, u);
    for (int k = 0; k < n; ++k) dst[k] = scale ? C32{u[k].re * *scale, u[k].im * *scale} : u[k];
}
template void small_c<false>(int, const C32*, C32*, const float*);
template void small_c<true>(int, const C32*, C32*, const float*);

void small_r_fwd(int n, const float* src, float* dst, const float* scale) {
    C32 u[16];
    for (int k = 0; k < n; ++k) u[k] = C32{scale ? src[k] * *scale : src[k], 0.f};
    small_c<false>(n, u, u, nullptr);
    dst[0] = u[0].re;
    if (n % 2 == 0) {
        if (n >= 2) dst[1] = u[n / 2].re;
        for (int k = 1; k < n / 2; ++k) dst[2 * k] = u[k].re, dst[2 * k + 1] = u[k].im;
    } else {
        for (int k = 1; 2 * k < n; ++k) dst[2 * k - 1] = u[k].re, dst[2 * k] = u[k].im;
    }
}

void small_r_inv(int n, const float* src, float* dst, const float* scale) {
    float f[16] = {};
    for (int k = 0; k < n; ++k) f[k] = scale ? src[k] * *scale : src[k];
    C32 u[16];
    u[0] = C32{f[0], 0.f};
    if (n % 2 == 0) {
        if (n >= 2) u[n / 2] = C32{f[1], 0.f};
        for (int k = 1; k < n / 2; ++k) u[k] = C32{f[2 * k], f[2 * k + 1]};
    } else {
        for (int k = 1; 2 * k < n; ++k) u[k] = C32{f[2 * k - 1], f[2 * k]};
    }
    for (int k = 1; 2 * k < n; ++k) u[n - k] = C32{u[k].re, -u[k].im};
    small_c<true>(n, u, u, nullptr);
    for (int k = 0; k < n; ++k) dst[k] = u[k].re;
}

// ---- Prime-factor executor -----------------------------------------------------------------------
//
// Decimation in time over the plan's factors f_0 .. f_s and the innermost length q: the
// transforms of length q gather x[sum r_i l_i + k n/q] into consecutive slots (offset
// sum r_i m_i); then stage i = s .. 0 turns, in each of its groups, f_i rows of m_i values into
// their transform of length f_i m_i: row r, column t times W(r, t), then the radix-f_i column.
// Stage 0 writes the destination; the others work in place on tmp (the destination itself, or
// the work buffer when the transform runs in place).

namespace {
#include "transform/dft/sublanes.inc"

// The innermost transforms of the whole plan, sixteen at a time (Q: their length, or 0); or
// eight on native lanes (V = CV8, the portable build's form).
template <bool Inv, int Q, class V = CV>
void pf_prime(const DftSpec1D* s, const C32* src, C32* tmp) {
    constexpr int kL = LaneForm<V>::kLanes;
    const int S = s->lastStage;
    const std::int64_t n = std::int64_t(s->stages[0].factor) * s->stages[0].subLength;
    const int q = Q ? Q : static_cast<int>(s->stages[S + 1].factor);
    V u[bf::kSlots<Q>], pairs[bf::kSlots<Q>];
    const float* qtable = s->stages[S + 1].factorTable;
    // Up to 2048 points (in the first-level cache) in
    // input order: the transform whose first input is x[e] (e = sum r_i l_i, r_0 fastest) reads
    // x[e + k n/q] by contiguous loads and stores its run of q values from slot sum r_i m_i (by
    // the transposed run stores from q = 5 on, scatters below that and in the portable build).
    // Longer ones in output
    // order: sixteen consecutive slots gather their inputs and write one contiguous block.
    const std::int64_t step = std::int64_t(s->stages[S].stride) * s->stages[S].factor;   // n / q
    std::int64_t digit[kMaxStages] = {};
    std::int64_t at = 0;
    alignas(64) std::int32_t idx2[16];
    const bool inputOrder = n <= 2048;
    for (std::int64_t e0 = 0; e0 < step; e0 += kL) {
        const std::int64_t cnt = std::min<std::int64_t>(kL, step - e0);
        for (int l = 0; l < kL; ++l) {
            idx2[l] = static_cast<std::int32_t>(2 * at);
            if (l >= cnt) continue;
            if (inputOrder) {
                for (int i = 0; i <= S; ++i) {
                    at += s->stages[i].subLength;
                    if (++digit[i] < s->stages[i].factor) break;
                    digit[i] = 0;
                    at -= std::int64_t(s->stages[i].factor) * s->stages[i].subLength;
                }
            } else {
                for (int i = S; i >= 0; --i) {
                    at += s->stages[i].stride;
                    if (++digit[i] < s->stages[i].factor) break;
                    digit[i] = 0;
                    at -= std::int64_t(s->stages[i].factor) * s->stages[i].stride;
                }
            }
        }
        const __mmask16 mask = first(cnt);
        const __m512i vidx = _mm512_load_si512(idx2);
        if (inputOrder) {
            const typename LaneForm<V>::Lanes lanes(cnt);
            for (int k = 0; k < q; ++k) u[k] = load_runs(src + e0 + k * step, lanes);
            bf::butterfly<Inv, Q>(q, qtable, u, pairs, false);
            if constexpr (!kLaneShuffles) {
                store_lane_runs(u, q, cnt, idx2, tmp);
            } else if (q >= 5) {
                store_runs(u, q, cnt, idx2, tmp);
            } else {
                for (int k = 0; k < q; ++k) scatter(tmp + k, vidx, mask, u[k]);
            }
        } else if constexpr (kL == 16) {
            const __m512i vout = _mm512_mullo_epi32(
                _mm512_add_epi32(_mm512_set1_epi32(static_cast<std::int32_t>(2 * e0)),
                                 _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30)),
                _mm512_set1_epi32(q));
            for (int k = 0; k < q; ++k) u[k] = gather(src + k * step, vidx, mask);
            bf::butterfly<Inv, Q>(q, qtable, u, pairs, false);
            for (int k = 0; k < q; ++k) scatter(tmp + k, vout, mask, u[k]);
        } else {
#ifdef ZOT_EMULATED_AVX512
            // (eight native lanes: the inputs gathered in the lane order of load8_any, each
            // lane's block of q slots stored as the runs of the input order are)
            alignas(32) std::int32_t out2[8];
            for (int l = 0; l < 8; ++l) out2[l] = static_cast<std::int32_t>(2 * (e0 + l) * q);
            const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
            const __m256i vi = _mm256_permutevar8x32_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(idx2)), order);
            const __m256 live = _mm256_castsi256_ps(
                _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(cnt)), order));
            const __m256 z = _mm256_setzero_ps();
            for (int k = 0; k < q; ++k) {
                const float* f = &(src + k * step)->re;
                u[k] = {_mm256_mask_i32gather_ps(z, f, vi, live, 4), _mm256_mask_i32gather_ps(z, f + 1, vi, live, 4)};
            }
            bf::butterfly<Inv, Q>(q, qtable, u, pairs, false);
            store_lane_runs(u, q, cnt, out2, tmp);
#endif
        }
    }
}

}  // namespace

// ---- Fused kernels of 60 = 5 x (3 x 4) and 30 = 5 x 6 -------------------------------------------
//
// The plans of 60 (stages 5 of 12 and 3 of 4, innermost 4) and of 30 (stage 5 of 6, innermost 6)
// with every value in registers: the same operations on the same operands as the stage loops,
// the lanes arranged so that each stage's operands meet. 60: radix 4 with lane e = r0 + 5 r1
// (e < 15) of vector k holding x[e + 15 k], the four outputs t; radix 3 of group r0, column t:
// its rows r1 = 0, 1, 2 in lanes r0, r0 + 5, r0 + 10 of output t (rows 1 and 2 times W12^(r1 t)),
// spread to every lane of the group by permutes; lane r0 + 5 j keeps output j of the column (slot
// 12 r0 + 4 j + t). 30: radix 6 with lane r0 of vector k holding x[r0 + 5 k] (slot 6 r0 + k).
// Both end in the radix 5 over the rows r0, the columns in the lane order of load16_any (the
// order of the twiddle loads and of the stores). The portable build runs them too, on eight
// native lanes where the values fit them (the same operations on the same values, the lanes
// arranged by in-lane shuffles and transposes instead of the emulated lane permutes).

namespace {

// The column of lane L in the order of load16_any: 2i + q for q < 2, 2i + 6 + q above (L = 4i + q).
constexpr int any_column(int L) { return (L % 4 < 2) ? 2 * (L / 4) + L % 4 : 2 * (L / 4) + 6 + L % 4; }
// and the lane of column c
constexpr int any_lane(int c) { return c < 8 ? 4 * (c / 2) + c % 2 : 4 * ((c - 8) / 2) + 2 + c % 2; }

struct Fused60Index {
    alignas(64) std::int32_t spread[3][16];   // radix-3 row r of the lane's group: lane r0 + 5 r
    alignas(64) std::int32_t w12[4][2][16];   // W12^(r1 t) of lane r0 + 5 r1, (re, im) floats of the row table
    alignas(64) std::int32_t rows[5][2][16];  // row r0 of the radix 5: (outputs 0 and 1, outputs 2 and 3) of the radix 3
    __mmask16 fromHigh;                       // lanes of column t >= 2
};

constexpr Fused60Index make_fused60() {
    Fused60Index x{};
    for (int l = 0; l < 16; ++l) {
        const int r0 = l < 15 ? l % 5 : 0;
        for (int r = 0; r < 3; ++r) x.spread[r][l] = r0 + 5 * r;
        const int r1 = l < 15 ? l / 5 : 0;
        for (int t = 0; t < 4; ++t) {
            x.w12[t][0][l] = 2 * (r1 * 4 + t);
            x.w12[t][1][l] = 2 * (r1 * 4 + t) + 1;
        }
        const int c = any_column(l) < 12 ? any_column(l) : 0;
        const int j = c / 4, t = c % 4;
        for (int r = 0; r < 5; ++r) x.rows[r][t / 2][l] = (t % 2) * 16 + r + 5 * j;
        if (t >= 2) x.fromHigh = __mmask16(x.fromHigh | (1u << l));
    }
    return x;
}
constexpr Fused60Index kFused60 = make_fused60();

inline __m512i idx(const std::int32_t* p) { return _mm512_load_si512(p); }

// The portable build's kernels with everything they call inlined into them (left to itself it
// keeps the lambdas and the two-register lane operations out of line).
// Its loops over the rows and columns unrolled too (kept as loops, their values go through the
// stack and the lane choices of each row are taken at run time).
#ifdef ZOT_EMULATED_AVX512
#define ZOT_DFT_FUSED __attribute__((flatten))
#define ZOT_DFT_UNROLL _Pragma("GCC unroll 8")
#else
#define ZOT_DFT_FUSED
#define ZOT_DFT_UNROLL
#endif

// The closing radix 5 of both: row r (one part of it from `row(r, part)`, its columns in the
// lane order of load16_any) times W^(r c) from the stage's table; z: the rows' outputs.
// (V: sixteen lanes, or the portable build's eight native ones for rows of six columns, in the
// lane order of load8_any, read and written by plain loads and stores of 8 and 4 floats: its
// masked stores are slow)
template <class V> struct RowForm { using Lanes = Lanes16; };
inline CV load_any(const C32* p, const Lanes16& m) { return load16_any(p, m); }
inline void store_any(C32* p, CV v, const Lanes16& m) { store16_any(p, v, m); }
#ifdef ZOT_EMULATED_AVX512
struct Lanes6 {
    explicit Lanes6(int) {}
};
template <> struct RowForm<bf::CV8> { using Lanes = Lanes6; };
// (and the twiddles of rows of twelve columns on sixteen lanes, the forward kernel of 60's: the
// lanes past the twelfth column read as zeros by a plain load of the last four columns, the
// masked loads being slow here; the inverse keeps them: with the plain loads its registers are
// allocated otherwise and some fused multiply-adds take their sources in another order, which
// changes the NaN kept where two meet)
struct Lanes12 {
    explicit Lanes12(int) {}
};
template <bool Inv> using Twiddles60 = std::conditional_t<Inv, Lanes16, Lanes12>;
inline CV load_any(const C32* p, Lanes12) {
    const float* f = &p->re;
    const __m512 a = _mm512_loadu_ps(f);
    const __m512 b = _mm512_zextps256_ps512(_mm256_loadu_ps(f + 16));
    const __m512 t0 = _mm512_unpacklo_ps(a, b), t1 = _mm512_unpackhi_ps(a, b);
    return {_mm512_unpacklo_ps(t0, t1), _mm512_unpackhi_ps(t0, t1)};
}
inline bf::CV8 load_any(const C32* p, Lanes6) {
    const float* f = &p->re;
    const __m256 a = _mm256_loadu_ps(f), b = _mm256_zextps128_ps256(_mm_loadu_ps(f + 8));
    return {_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xDD)};
}
inline void store_any(C32* p, bf::CV8 v, Lanes6) {
    float* f = &p->re;
    _mm256_storeu_ps(f, _mm256_unpacklo_ps(v.re, v.im));
    _mm_storeu_ps(f + 8, _mm256_castps256_ps128(_mm256_unpackhi_ps(v.re, v.im)));
}
#endif

template <bool Inv, class V, class Row, class Lanes = typename RowForm<V>::Lanes>
inline void radix5_rows(const C32* w, int m, V* z, Row row) {
    const Lanes lanes(m);
    ZOT_DFT_UNROLL
    for (int r = 0; r < 5; ++r) {
        z[r] = {row(r, &V::re), row(r, &V::im)};
        if (r) z[r] = bf::twiddle<Inv>(z[r], load_any(w + m * r, lanes));
    }
    bf::odd<Inv, 5>(z);
}

template <class V>
inline void store_rows(const V* z, int m, C32* dst) {
    const typename RowForm<V>::Lanes lanes(m);
    for (int r = 0; r < 5; ++r) store_any(dst + m * r, z[r], lanes);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's native forms: five values from p in lanes 0-4 (the lanes of load16
// over five values; lanes 5-7, never stored, zero or, Masked false, copies of lane 4), and the
// 4 x 4 transpose of four vectors by pairs, q[e % 4] holding lanes e of a[0] and a[1], then of
// a[2] and a[3], in its 128-bit half e / 4.
// (the fifth value by a broadcast of its eight bytes, which puts the steps of lane 4 on lanes
// 5-7 and so raises no other flag: the masked load took several times as long here; the real
// DFT of 60 keeps it, with which its registers are allocated as before, so that the NaN kept
// where two meet stays)
template <bool Masked>
inline bf::CV8 load5(const C32* p) {
    const float* f = &p->re;
    const __m256 a = _mm256_loadu_ps(f);
    const __m256 b = Masked ? _mm256_maskload_ps(f + 8, _mm256_setr_epi32(-1, -1, 0, 0, 0, 0, 0, 0))
                            : _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(f + 8)));
    auto order = [](__m256 v) { return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), 0xD8)); };
    return {order(_mm256_shuffle_ps(a, b, 0x88)), order(_mm256_shuffle_ps(a, b, 0xDD))};
}

inline void transpose_pairs(const __m256* a, __m256* q) {
    const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(a[0], a[1]));
    const __m256d t1 = _mm256_castps_pd(_mm256_unpackhi_ps(a[0], a[1]));
    const __m256d t2 = _mm256_castps_pd(_mm256_unpacklo_ps(a[2], a[3]));
    const __m256d t3 = _mm256_castps_pd(_mm256_unpackhi_ps(a[2], a[3]));
    q[0] = _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t2));
    q[1] = _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t2));
    q[2] = _mm256_castpd_ps(_mm256_unpacklo_pd(t1, t3));
    q[3] = _mm256_castpd_ps(_mm256_unpackhi_pd(t1, t3));
}
#endif

template <bool Inv>
ZOT_DFT_FUSED void fused60(const DftSpec1D* s, const C32* src, C32* dst) {
    [[maybe_unused]] const Fused60Index& x = kFused60;
    CV z[5];
#ifdef ZOT_EMULATED_AVX512
    // (the portable build's form on eight native lanes, the same operations on the same values:
    // the radix 4 of the values x[r0 + 5 r1 + 15 k] in lanes r0 for each row r1; the radix 3 of
    // column t over the rows r1, rows 1 and 2 times W12^(r1 t) (one value for all lanes), output
    // j to y[j][t]; then column c = 4j + t of row r0 of the radix 5 is lane r0 of y[j][t], by
    // the transposes of each output's four columns: the row's low half (columns 0 1 8 9 2 3 10
    // 11) the pairs of outputs 0 and 2 side by side, its high half (columns 4 5 - - 6 7 - -)
    // those of output 1; the lanes of no column take other values of the row, never stored)
    const C32* w12 = s->stages[1].twiddles;
    bf::CV8 u[3][4], y[3][4];
    ZOT_DFT_UNROLL
    for (int r1 = 0; r1 < 3; ++r1) {
        for (int k = 0; k < 4; ++k) u[r1][k] = load5<false>(src + 5 * r1 + 15 * k);
        bf::radix4<Inv>(u[r1]);
    }
    ZOT_DFT_UNROLL
    for (int t = 0; t < 4; ++t) {
        bf::CV8 v[3] = {u[0][t], bf::twiddle<Inv>(u[1][t], bf::csplat<bf::CV8>(w12[4 + t].re, w12[4 + t].im)),
                        bf::twiddle<Inv>(u[2][t], bf::csplat<bf::CV8>(w12[8 + t].re, w12[8 + t].im))};
        bf::odd<Inv, 3>(v);
        for (int j = 0; j < 3; ++j) y[j][t] = v[j];
    }
    __m256 q[2][3][4];
    for (int part = 0; part < 2; ++part)
        for (int j = 0; j < 3; ++j) {
            const __m256 a[4] = {part ? y[j][0].im : y[j][0].re, part ? y[j][1].im : y[j][1].re,
                                 part ? y[j][2].im : y[j][2].re, part ? y[j][3].im : y[j][3].re};
            transpose_pairs(a, q[part][j]);
        }
    auto row = [&](int r, __m512 CV::*part) {
        const __m256(&v)[3][4] = q[part == &CV::im];
        const __m256 both = _mm256_permute2f128_ps(v[0][r % 4], v[2][r % 4], r < 4 ? 0x20 : 0x31);
        const __m256 lo = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(both), 0xD8));
        const __m256 hi = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v[1][r % 4]), r < 4 ? 0x50 : 0xFA));
        return zot_emu::join<__m512>(lo, hi);
    };
    radix5_rows<Inv, CV, decltype(row), Twiddles60<Inv>>(s->stages[0].twiddles, 12, z, row);
#else
    CV u[4];
    const Lanes16 fifteen(15);
    for (int k = 0; k < 4; ++k) u[k] = load16(src + 15 * k, fifteen);
    bf::radix4<Inv>(u);
    // radix 3 over the rows r1 of each group, column t = the radix-4 output
    const float* w12 = &s->stages[1].twiddles->re;
    const __m512 wlo = _mm512_loadu_ps(w12), whi = _mm512_maskz_loadu_ps(0xFF, w12 + 16);
    for (int t = 0; t < 4; ++t) {
        const CV w{_mm512_permutex2var_ps(wlo, idx(x.w12[t][0]), whi),
                   _mm512_permutex2var_ps(wlo, idx(x.w12[t][1]), whi)};
        // (the rows r1 = 1, 2 only, lanes 5-14: those of row 0, never picked from tw, are zero;
        // taking row 0's values against W12^0 = (1, 0), an infinity there met zero)
        const __mmask16 rows12 = 0x7FE0;
        const CV tw = bf::twiddle<Inv>(CV{_mm512_maskz_mov_ps(rows12, u[t].re), _mm512_maskz_mov_ps(rows12, u[t].im)}, w);
        auto pick = [](const CV& v, const std::int32_t* i) {
            return CV{_mm512_permutexvar_ps(idx(i), v.re), _mm512_permutexvar_ps(idx(i), v.im)};
        };
        CV v[3] = {pick(u[t], x.spread[0]), pick(tw, x.spread[1]), pick(tw, x.spread[2])};
        bf::odd<Inv, 3>(v);
        // lanes 0-4 output 0, 5-9 output 1, 10-14 output 2
        const __mmask16 one = 0x3E0, two = 0x7C00;
        u[t] = {_mm512_mask_mov_ps(_mm512_mask_mov_ps(v[0].re, one, v[1].re), two, v[2].re),
                _mm512_mask_mov_ps(_mm512_mask_mov_ps(v[0].im, one, v[1].im), two, v[2].im)};
    }
    radix5_rows<Inv>(s->stages[0].twiddles, 12, z, [&](int r, __m512 CV::*part) {
        const __m512 lo = _mm512_permutex2var_ps(u[0].*part, idx(x.rows[r][0]), u[1].*part);
        const __m512 hi = _mm512_permutex2var_ps(u[2].*part, idx(x.rows[r][1]), u[3].*part);
        return _mm512_mask_mov_ps(lo, x.fromHigh, hi);
    });
#endif
    store_rows(z, 12, dst);
}

struct Fused30Index {
    alignas(64) std::int32_t merge[16];      // outputs 2p and 2p + 1 of the radix 6 to lanes 0-4 and 8-12
    alignas(64) std::int32_t rows[5][16];    // row r0 of the radix 5 from the merged pairs
    __mmask16 fromLast;                      // lanes of the third pair
};

constexpr Fused30Index make_fused30() {
    Fused30Index x{};
    for (int l = 0; l < 16; ++l) {
        x.merge[l] = l % 8 < 5 ? (l / 8) * 16 + l % 8 : 0;
        const int c = any_column(l) < 6 ? any_column(l) : 0;
        for (int r = 0; r < 5; ++r) x.rows[r][l] = (c / 2 % 2) * 16 + r + 8 * (c % 2);
        if (c >= 4) x.fromLast = __mmask16(x.fromLast | (1u << l));
    }
    return x;
}
constexpr Fused30Index kFused30 = make_fused30();

// The 30 outputs, value 6 r + c in row r, lane of column c (load16_any's order).
// (the portable build's rows: eight native lanes in the order of load8_any)
#ifdef ZOT_EMULATED_AVX512
using Rows30 = bf::CV8;
#else
using Rows30 = CV;
#endif
// (Masked: the portable build's rows read by the masked loads, see load5)
#ifdef ZOT_EMULATED_AVX512
template <bool Inv, bool Masked = false>
#else
template <bool Inv>
#endif
void fused30_rows(const DftSpec1D* s, const C32* src, Rows30* z) {
    [[maybe_unused]] const Fused30Index& x = kFused30;
#ifdef ZOT_EMULATED_AVX512
    // (the portable build's radix 6 on eight native lanes, the five columns in lanes 0-4 (the
    // same lanes as the low half of the sixteen-lane form); then column c of row r is lane r of
    // output c: a 4 x 4 transpose of the outputs 0-3 by pairs, q[e % 4] holding lanes e of
    // outputs 0 and 1, 2 and 3 in its 128-bit half e / 4, and the pairs of outputs 4 and 5
    // unpacked; the rows on eight lanes, columns 0 1 4 5 2 3 in the order of load8_any, the
    // lanes of no column taking other values of the row, never stored)
    bf::CV8 u[6];
    for (int k = 0; k < 6; ++k) u[k] = load5<Masked>(src + 5 * k);
    bf::radix6<Inv>(u);
    __m256 q[2][4], p45[2][2];
    for (int part = 0; part < 2; ++part) {
        __m256 v[6];
        for (int k = 0; k < 6; ++k) v[k] = part ? u[k].im : u[k].re;
        transpose_pairs(v, q[part]);
        p45[part][0] = _mm256_unpacklo_ps(v[4], v[5]);   // lanes 0 1 4 5
        p45[part][1] = _mm256_unpackhi_ps(v[4], v[5]);   // lanes 2 3 6 7
    }
    radix5_rows<Inv>(s->stages[0].twiddles, 6, z, [&](int r, __m256 bf::CV8::*part) {
        const int i = part == &bf::CV8::im;
        // columns 0 1 4 5 2 3 - -: the pairs of lane r of outputs 0 and 1, 4 and 5, 2 and 3
        const __m256d t = _mm256_permute4x64_pd(_mm256_castps_pd(q[i][r % 4]), r < 4 ? 0x50 : 0xFA);
        const __m256d w = _mm256_castps_pd(p45[i][r % 4 / 2]);
        const __m256d f = r == 4 ? _mm256_permute4x64_pd(w, 0x08) : r % 2 ? w : _mm256_unpacklo_pd(w, w);
        return _mm256_castpd_ps(_mm256_blend_pd(t, f, 0x2));
    });
#else
    CV u[6];
    const Lanes16 five(5);
    for (int k = 0; k < 6; ++k) u[k] = load16(src + 5 * k, five);
    bf::radix6<Inv>(u);
    CV m[3];
    for (int p = 0; p < 3; ++p)
        m[p] = {_mm512_permutex2var_ps(u[2 * p].re, idx(x.merge), u[2 * p + 1].re),
                _mm512_permutex2var_ps(u[2 * p].im, idx(x.merge), u[2 * p + 1].im)};
    radix5_rows<Inv>(s->stages[0].twiddles, 6, z, [&](int r, __m512 CV::*part) {
        const __m512 lo = _mm512_permutex2var_ps(m[0].*part, idx(x.rows[r]), m[1].*part);
        return _mm512_mask_mov_ps(lo, x.fromLast, _mm512_permutexvar_ps(idx(x.rows[r]), m[2].*part));
    });
#endif
}

template <bool Inv>
ZOT_DFT_FUSED void fused30(const DftSpec1D* s, const C32* src, C32* dst) {
    Rows30 z[5];
    fused30_rows<Inv>(s, src, z);
    store_rows(z, 6, dst);
}

void real60(const DftSpec1D* s, const float* src, float* dst);

// The fused kernels as data: the plan each one carries out, first match taken; realFwd (when
// not null) the forward real DFT of twice the length straight to the Pack layout.
struct Fused {
    std::uint32_t f0, m0, f1, m1, q;   // stage factors and row lengths (f1 = 0: one stage)
    void (*fwd)(const DftSpec1D*, const C32*, C32*);
    void (*inv)(const DftSpec1D*, const C32*, C32*);
    void (*realFwd)(const DftSpec1D*, const float*, float*);
};
constexpr Fused kFused[] = {
    {5, 12, 3, 4, 4, fused60<false>, fused60<true>, nullptr},
    {5, 6, 0, 0, 6, fused30<false>, fused30<true>, real60},
};

const Fused* fused_for(const DftSpec1D* s) {
    for (const Fused& k : kFused) {
        const int last = k.f1 ? 1 : 0;
        if (s->lastStage != last || s->stages[0].factor != k.f0 || s->stages[0].subLength != k.m0) continue;
        if (k.f1 && (s->stages[1].factor != k.f1 || s->stages[1].subLength != k.m1)) continue;
        if (s->stages[last + 1].factor == k.q) return &k;
    }
    return nullptr;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's forward stages of radix 5 on rows of 8k + 4 values (bf::stage_twiddle_stated
// and stage_radix_stated, their sources stated as the stage loop's compiled form has them), eight
// columns at a time: the last block of four columns by plain accesses of its eight floats, the
// lanes past them zero as the masked loads give them, in place of the masked loads and stores,
// which here took several times as long. (Only these: routing the radix-3 or the inverse stages here too changed how
// pf_c and the other stage loops are compiled, and with it which NaN they keep where two meet.)
template <bool Inv, int F>
__attribute__((noinline)) void stage_stated(std::int64_t groups, const C32* tmp, std::int64_t len, C32* out,
                                            std::int64_t m, const PrimeFactStage& st) {
    // (each row twiddled as it is loaded, which keeps fewer values in registers: the loads of
    // every row and twiddle first had the column's values spilled; the whole blocks in a loop of
    // their own, without the lane masks, the last block of four columns after them)
    auto block = [&](const C32* in, C32* o, std::int64_t t, auto half) __attribute__((always_inline)) {
        auto load = [&](const C32* p) __attribute__((always_inline)) {
            const __m256 a = _mm256_loadu_ps(&p->re), b = half ? _mm256_setzero_ps() : _mm256_loadu_ps(&p->re + 8);
            return bf::CV8{_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xDD)};
        };
        bf::CV8 v[F];
        v[0] = load(in + t);
        for (int r = 1; r < F; ++r) {
            v[r] = load(in + r * m + t);
            bf::stage_twiddle_stated<Inv, F>(v[r], load(st.twiddles + r * m + t), r);
        }
        bf::stage_radix_stated<Inv, F>(v);
        for (int r = 0; r < F; ++r) {
            float* p = &(o + r * m + t)->re;
            *reinterpret_cast<Floats8*>(p) = _mm256_unpacklo_ps(v[r].re, v[r].im);
            if (!half) *reinterpret_cast<Floats8*>(p + 8) = _mm256_unpackhi_ps(v[r].re, v[r].im);
        }
    };
    for (std::int64_t g = 0; g < groups; ++g) {
        const C32* in = tmp + g * len;
        C32* o = out + g * len;
        std::int64_t t = 0;
        for (; t + 8 <= m; t += 8) block(in, o, t, std::false_type{});
        block(in, o, t, std::true_type{});
    }
}
#endif

}  // namespace

// Decimation in time over the plan's factors f_0 .. f_s and the innermost length q: the
// transforms of length q gather x[sum r_i l_i + k n/q] into consecutive slots (offset
// sum r_i m_i); then stage i = s .. 0 turns, in each of its groups, f_i rows of m_i values into
// their transform of length f_i m_i: row r, column t times W(r, t), then the radix-f_i column.
// Stage 0 writes the destination; the others work in place on tmp (the destination itself, or
// the work buffer when the transform runs in place). Sixteen columns run at once, one per lane
// (every lane follows the scalar formula): rows of at least 16 values by contiguous loads; the
// sub-problems below them one per lane when there are enough of them, else the short rows and
// the innermost transforms by gathers and scatters.
template <bool Inv>
void pf_c(const DftSpec1D* s, const C32* src, C32* dst, std::uint8_t* work) {
    if (const Fused* k = fused_for(s)) return (Inv ? k->inv : k->fwd)(s, src, dst);
    const int S = s->lastStage;
    C32* tmp = (src != dst) ? dst : reinterpret_cast<C32*>(work);

    // the first stage with rows shorter than 16 values: with at least 4 sub-problems of at most
    // 256 values there, those run one per lane, and only the longer stages follow (when already
    // the outermost stage's rows are short, its single sub-problem would fill one lane: the
    // sub-problems of the next stage run instead, from two of them on, the outermost stage
    // after them; not in the portable build, where the gathers of the outermost stage are faster)
    int b = 0;
    while (b <= S && s->stages[b].subLength >= 16) ++b;
    const bool outermostShort = kLaneShuffles && b == 0 && S >= 1;
    if (outermostShort) b = 1;
    int from = S;
    if (b <= S && s->stages[b].stride >= (outermostShort ? 2 : 4) &&
        std::int64_t(s->stages[b].factor) * s->stages[b].subLength <= 256) {
#ifdef ZOT_EMULATED_AVX512
        alignas(64) bf::CV8 buf[256];
#else
        alignas(64) CV buf[256];
#endif
        pf_lanes<Inv>(s, src, tmp, b, buf);
        from = b - 1;
    } else {
#ifdef ZOT_EMULATED_AVX512
        bf::by_factor<true>(static_cast<int>(s->stages[S + 1].factor), [&](auto factor) {
            pf_prime<Inv, decltype(factor)::value, bf::CV8>(s, src, tmp);
        });
#else
        bf::by_factor(static_cast<int>(s->stages[S + 1].factor), [&](auto factor) {
            pf_prime<Inv, decltype(factor)::value>(s, src, tmp);
        });
#endif
    }
    // stages from the innermost out
    for (int i = from; i >= 0; --i) {
        const PrimeFactStage& st = s->stages[i];
        const int f = static_cast<int>(st.factor);
        const std::int64_t m = st.subLength, len = f * m, groups = st.stride;   // n / len
        C32* out = i == 0 ? dst : tmp;
        // sixteen columns of one group at a time by contiguous masked loads (rows shorter than
        // 16 values too, as long as that takes at most four times the blocks of the gathers
        // over (group, column) pairs below)
        if (m >= 16 || (groups * ((m + 15) / 16) <= 4 * ((groups * m + 15) / 16))) {
#ifdef ZOT_EMULATED_AVX512
            // (the portable build: eight columns at a time on native vectors, the column inlined)
            bf::by_factor<true>(f, [&](auto factor) {
                constexpr int F = decltype(factor)::value;
                const int fn = F ? F : f;
                // (the captures first named in the order of the loop below, which keeps the
                // closure's layout and with it how pf_c is compiled)
                static_cast<void>(groups), static_cast<void>(tmp), static_cast<void>(len), static_cast<void>(out);
                if constexpr (!Inv && F == 5)
                    if (m % 8 == 4) return stage_stated<Inv, F>(groups, tmp, len, out, m, st);
                bf::CV8 v[bf::kSlots<F>], vp[bf::kSlots<F>];
                for (std::int64_t g = 0; g < groups; ++g) {
                    const C32* in = tmp + g * len;
                    C32* o = out + g * len;
                    for (std::int64_t t = 0; t < m; t += 8) {
                        const Lanes8 lanes(m - t);
                        v[0] = load8_any(in + t, lanes);
                        for (int r = 1; r < fn; ++r)
                            v[r] = bf::twiddle<Inv>(load8_any(in + r * m + t, lanes),
                                                    load8_any(st.twiddles + r * m + t, lanes));
                        bf::butterfly<Inv, F>(fn, st.factorTable, v, vp, m % 4 == 0);
                        for (int r = 0; r < fn; ++r) store8_any(o + r * m + t, v[r], lanes);
                    }
                }
            });
            continue;
#endif
            bf::by_factor(f, [&](auto factor) {
                constexpr int F = decltype(factor)::value;
                const int fn = F ? F : f;
                CV v[bf::kSlots<F>], vp[bf::kSlots<F>];
                for (std::int64_t g = 0; g < groups; ++g) {
                    const C32* in = tmp + g * len;
                    C32* o = out + g * len;
                    for (std::int64_t t = 0; t < m; t += 16) {
                        const Lanes16 lanes(m - t);
                        v[0] = load16_any(in + t, lanes);
                        for (int r = 1; r < fn; ++r)
                            v[r] = bf::twiddle<Inv>(load16_any(in + r * m + t, lanes),
                                                    load16_any(st.twiddles + r * m + t, lanes));
                        bf::butterfly<Inv, F>(fn, st.factorTable, v, vp, m % 4 == 0);
                        for (int r = 0; r < fn; ++r) store16_any(o + r * m + t, v[r], lanes);
                    }
                }
            });
            continue;
        }
        // short rows: lanes over (group, column) pairs
        // (the twiddles of a block depend on its first column only, which repeats after
        // m / gcd(m, 16) blocks: gathered once per phase when they fit the 64 kept vectors and
        // each phase serves at least two blocks)
        const std::int64_t total = groups * m;
        const std::int64_t phases = m / std::min<std::int64_t>(m & -m, 16);   // m / gcd(m, 16)
        const bool kept = phases * (f - 1) <= 64 && total >= 32 * phases;
        CV twv[64];
        alignas(64) std::int32_t at2[16], tw2[16];
        // (lane l of the block from e0 = g m + t takes the twiddles of column (t + l) mod m)
        auto columns = [&](std::int64_t e0) {
            std::int64_t t = e0 % m;
            for (int l = 0; l < 16; ++l) {
                tw2[l] = static_cast<std::int32_t>(2 * t);
                if (++t == m) t = 0;
            }
            return _mm512_load_si512(tw2);
        };
        if (kept)
            for (std::int64_t p = 0; p < phases; ++p) {
                const __m512i vtw = columns(16 * p);
                for (int r = 1; r < f; ++r)
                    twv[p * (f - 1) + r - 1] = gather(st.twiddles + r * m, vtw, 0xFFFF);
            }
        bf::by_factor(f, [&](auto factor) {
            constexpr int F = decltype(factor)::value;
            const int fn = F ? F : f;
            CV v[bf::kSlots<F>], vp[bf::kSlots<F>];
            std::int64_t g = 0, t = 0, phase = 0;   // phase: block e0 / 16 mod phases
            for (std::int64_t e0 = 0; e0 < total; e0 += 16) {
                const std::int64_t cnt = std::min<std::int64_t>(16, total - e0);
                for (int l = 0; l < 16; ++l) {
                    at2[l] = static_cast<std::int32_t>(2 * (g * len + t));
                    tw2[l] = static_cast<std::int32_t>(2 * t);
                    if (l < cnt && ++t == m) t = 0, ++g;
                }
                const __mmask16 mask = first(cnt);
                const __m512i vat = _mm512_load_si512(at2);
                const CV* tw = twv + phase * (fn - 1) - 1;
                if (++phase == phases) phase = 0;
                const __m512i vtw = kept ? vat : _mm512_load_si512(tw2);
                v[0] = gather(tmp, vat, mask);
                for (int r = 1; r < fn; ++r)
                    v[r] = bf::twiddle<Inv>(gather(tmp + r * m, vat, mask),
                                            kept ? tw[r] : gather(st.twiddles + r * m, vtw, mask));
                bf::butterfly<Inv, F>(fn, st.factorTable, v, vp, m % 4 == 0);
                for (int r = 0; r < fn; ++r) scatter(out + r * m, vat, mask, v[r]);
            }
        });
    }
}
template void pf_c<false>(const DftSpec1D*, const C32*, C32*, std::uint8_t*);
template void pf_c<true>(const DftSpec1D*, const C32*, C32*, std::uint8_t*);
#ifndef ZOT_EMULATED_AVX512
SubLanes* const kSubLanes[2] = {pf_lanes<false, CV>, pf_lanes<true, CV>};
#endif

// Real data of odd length: the complex plan on the samples with zero imaginary parts (forward)
// or on the whole Hermitian spectrum (inverse), through two buffers of the work area.
namespace {
std::int64_t plan_length(const DftSpec1D* s) {
    return std::int64_t(s->stages[0].factor) * s->stages[0].subLength;
}
}  // namespace

void pf_r_fwd(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work) {
    const std::int64_t n = plan_length(s);
    C32* a = reinterpret_cast<C32*>(work);
    C32* b = align64<C32>(a + n);
    for (std::int64_t k = 0; k < n; ++k) a[k] = C32{src[k], 0.f};
    pf_c<false>(s, a, b, nullptr);
    dst[0] = b[0].re;
    for (std::int64_t k = 1; 2 * k < n; ++k) dst[2 * k - 1] = b[k].re, dst[2 * k] = b[k].im;
}

void pf_r_inv(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work) {
    const std::int64_t n = plan_length(s);
    C32* a = reinterpret_cast<C32*>(work);
    C32* b = align64<C32>(a + n);
    a[0] = C32{src[0], 0.f};
    for (std::int64_t k = 1; 2 * k < n; ++k) {
        a[k] = C32{src[2 * k - 1], src[2 * k]};
        a[n - k] = C32{src[2 * k - 1], -src[2 * k]};
    }
    pf_c<true>(s, a, b, nullptr);
    for (std::int64_t k = 0; k < n; ++k) dst[k] = b[k].re;
}

// ---- Direct method -------------------------------------------------------------------------------
//
// Sixteen outputs m at a time, one per lane: lane m walks its table entries j = mk mod n and
// follows the scalar order of bf::generic (two accumulators, odd k from the first, an odd last
// term fused into the total). The table of a direct length (n <= 50) sits in four registers of
// cosines and four of sines, looked up by permutes; the portable build takes eight outputs at a
// time and gathers each lane's entries from the table.

namespace {

struct DirectLanes {
    using V = __m512;
    using CVt = CV;
    static constexpr int kLanes = 16;
    __m512 c[4], s[4];
    int n, h;
    DirectLanes(int len, const float* table) : n(len), h((len - 1) / 2) {
        alignas(64) float cs[64] = {}, sn[64] = {};
        for (int j = 0; j < n; ++j) cs[j] = table[2 * j], sn[j] = table[2 * j + 1];
        for (int q = 0; q < 4; ++q) c[q] = _mm512_load_ps(cs + 16 * q), s[q] = _mm512_load_ps(sn + 16 * q);
    }
    static __m512 pick(const __m512* t, __m512i j) {
        const __m512 lo = _mm512_permutex2var_ps(t[0], j, t[1]);
        const __m512 hi = _mm512_permutex2var_ps(t[2], j, t[3]);
        return _mm512_mask_mov_ps(lo, _mm512_test_epi32_mask(j, _mm512_set1_epi32(32)), hi);
    }
    // Runs `term(cos, -sin, k, acc)` for k = 1 .. h over the lanes m = m0 + l (clamped to h),
    // acc 0 for odd k and 1 for even k, and `last(cos, -sin, k)` for an odd last term.
    template <class Term, class Last>
    void walk(int m0, Term term, Last last) const {
        const __m512i m = _mm512_min_epi32(
            _mm512_add_epi32(_mm512_set1_epi32(m0),
                             _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)),
            _mm512_set1_epi32(h));
        const __m512i vn = _mm512_set1_epi32(n);
        __m512i j = m;
        auto next = [&] {
            j = _mm512_add_epi32(j, m);
            j = _mm512_mask_sub_epi32(j, _mm512_cmpge_epi32_mask(j, vn), j, vn);
        };
        int k = 1;
        for (; k + 1 <= h; k += 2) {
            term(pick(c, j), pick(s, j), k, 0);
            next();
            term(pick(c, j), pick(s, j), k + 1, 1);
            next();
        }
        if (k == h) last(pick(c, j), pick(s, j), k);
    }
};

#ifdef ZOT_EMULATED_AVX512
// The portable build's form: eight lanes, each lane's cos and -sin gathered from the table by
// its index (the sixteen-lane picks are two-register lane permutes, long sequences there); the
// same walk, so the same terms in the same order.
struct DirectGather8 {
    using V = __m256;
    using CVt = bf::CV8;
    static constexpr int kLanes = 8;
    const float* table;
    int n, h;
    DirectGather8(int len, const float* t) : table(t), n(len), h((len - 1) / 2) {}
    template <class Term, class Last>
    void walk(int m0, Term term, Last last) const {
        const __m256i m = _mm256_min_epi32(_mm256_add_epi32(_mm256_set1_epi32(m0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                                           _mm256_set1_epi32(h));
        const __m256i below = _mm256_set1_epi32(n - 1), vn = _mm256_set1_epi32(n);
        __m256i j = m;
        auto next = [&] {
            j = _mm256_add_epi32(j, m);
            j = _mm256_sub_epi32(j, _mm256_and_si256(_mm256_cmpgt_epi32(j, below), vn));
        };
        auto cw = [&] { return _mm256_i32gather_ps(table, _mm256_add_epi32(j, j), 4); };
        auto sw = [&] { return _mm256_i32gather_ps(table + 1, _mm256_add_epi32(j, j), 4); };
        int k = 1;
        for (; k + 1 <= h; k += 2) {
            term(cw(), sw(), k, 0);
            next();
            term(cw(), sw(), k + 1, 1);
            next();
        }
        if (k == h) last(cw(), sw(), k);
    }
};
using DirectPath = DirectGather8;
#else
using DirectPath = DirectLanes;
#endif

}  // namespace

template <bool Inv>
void dir_c(const C32* src, C32* dst, int n, const float* table, std::uint8_t* work) {
    const int h = (n - 1) / 2;
    C32* a = reinterpret_cast<C32*>(work);
    C32* d = a + h;
    const C32 x0 = src[0];
    C32 u0 = x0;
    // Every sum whose two sources may both be NaN names its first source, as the release build's
    // compiler ordered them (a_k by bf::pair_from_k), and U_0 adds one value at a time (see
    // bf::running_sum): no addition on other lanes raises a flag the sums do not.
    for (int k = 1; k <= h; ++k) {
        const C32 x = src[k], y = src[n - k];
        a[k - 1] = bf::pair_from_k(h, k) ? C32{add_first(x.re, y.re), add_first(x.im, y.im)}
                                         : C32{add_first(y.re, x.re), add_first(y.im, x.im)};
        d[k - 1] = sub(x, y);
    }
    u0 = bf::running_sum(u0, a, h);
    // (sixteen lanes, or the portable build's eight gathered ones)
    using V = DirectPath::V;
    using CVt = DirectPath::CVt;
    const DirectPath t(n, table);
    for (int m0 = 1; m0 <= h; m0 += DirectPath::kLanes) {
        const V z = V{};
        CVt c[2] = {{bf::splat<V>(x0.re), bf::splat<V>(x0.im)}, {z, z}}, s[2] = {{z, z}, {z, z}};
        auto fma = [](V w, float v, V acc) { return bf::vfma(w, bf::splat<V>(v), acc); };
        auto term = [&](V cw, V sw, int k, CVt& cc, CVt& ss) {
            cc = {fma(cw, a[k - 1].re, cc.re), fma(cw, a[k - 1].im, cc.im)};
            ss = {fma(sw, d[k - 1].re, ss.re), fma(sw, d[k - 1].im, ss.im)};
        };
        // (the two accumulators' sums: the real parts from the even k's, the imaginary ones from
        // the odd k's)
        auto both = [](const CVt* v) {
            return CVt{any_register::add_first(v[1].re, v[0].re), any_register::add_first(v[0].im, v[1].im)};
        };
        CVt cs = c[0], ss = s[0];
        t.walk(m0, [&](V cw, V sw, int k, int q) { term(cw, sw, k, c[q], s[q]); },
               [&](V cw, V sw, int k) {
                   cs = c[0], ss = s[0];
                   if (h >= 2) cs = both(c), ss = both(s);
                   term(cw, sw, k, cs, ss);
               });
        if (h % 2 == 0) cs = both(c), ss = both(s);
        // U_m = C + i S, U_(n-m) = C - i S forward
        const CVt is{bf::vneg(ss.im), ss.re};
        const CVt plus{any_register::add_first(cs.re, is.re), any_register::add_first(cs.im, is.im)}, minus = sub(cs, is);
        const CVt lo = Inv ? minus : plus, hi = Inv ? plus : minus;
        lanes_out(m0, h, lo.re, [&](int m, float v) { dst[m].re = v; });
        lanes_out(m0, h, lo.im, [&](int m, float v) { dst[m].im = v; });
        lanes_out(m0, h, hi.re, [&](int m, float v) { dst[n - m].re = v; });
        lanes_out(m0, h, hi.im, [&](int m, float v) { dst[n - m].im = v; });
    }
    dst[0] = u0;
}
template void dir_c<false>(const C32*, C32*, int, const float*, std::uint8_t*);
template void dir_c<true>(const C32*, C32*, int, const float*, std::uint8_t*);

namespace {
// C = start + sum over k = 1 .. h of c(km) a_k and S = sum s(km) d_k for real a, d: the
// accumulators of the complex direct kernel (odd k from `start`, even k from zero, an odd last
// term fused last), for the lanes m = m0 + l (sixteen, or the portable build's eight gathered
// ones).
void dir_sums(const DirectPath& t, int m0, const float* a, const float* d, float start,
              DirectPath::V* C, DirectPath::V* S) {
    using V = DirectPath::V;
    const int h = t.h;
    const V z = V{};
    V c[2] = {bf::splat<V>(start), z}, s[2] = {z, z};
    V cs = c[0], ss = s[0];
    t.walk(m0,
           [&](V cw, V sw, int k, int q) {
               c[q] = bf::vfma(cw, bf::splat<V>(a[k - 1]), c[q]);
               s[q] = bf::vfma(sw, bf::splat<V>(d[k - 1]), s[q]);
           },
           [&](V cw, V sw, int k) {
               cs = c[0], ss = s[0];
               if (h >= 2) cs = bf::vadd(c[0], c[1]), ss = bf::vadd(s[0], s[1]);
               cs = bf::vfma(cw, bf::splat<V>(a[k - 1]), cs);
               ss = bf::vfma(sw, bf::splat<V>(d[k - 1]), ss);
           });
    if (h % 2 == 0) cs = bf::vadd(c[0], c[1]), ss = bf::vadd(s[0], s[1]);
    *C = cs;
    *S = ss;
}
}  // namespace

void dir_r_fwd(const float* src, float* dst, int n, const float* table, std::uint8_t* work) {
    const int h = (n - 1) / 2;
    float* a = reinterpret_cast<float*>(work);
    float* d = a + h;
    const float x0 = src[0];
    for (int j = 1; j <= h; ++j) a[j - 1] = src[j] + src[n - j], d[j - 1] = src[j] - src[n - j];
    float f0 = x0;
    for (int j = 0; j < h; ++j) f0 += a[j];
    dst[0] = f0;
    const DirectPath t(n, table);
    for (int m0 = 1; m0 <= h; m0 += DirectPath::kLanes) {
        DirectPath::V C, S;
        dir_sums(t, m0, a, d, x0, &C, &S);
        lanes_out(m0, h, C, [&](int k, float v) { dst[2 * k - 1] = v; });
        lanes_out(m0, h, S, [&](int k, float v) { dst[2 * k] = v; });
    }
}

void dir_r_inv(const float* src, float* dst, int n, const float* table, std::uint8_t* work) {
    const int h = (n - 1) / 2;
    float* u = reinterpret_cast<float*>(work);
    float* v = u + h;
    const float f0 = src[0];
    for (int k = 1; k <= h; ++k) u[k - 1] = 2.f * src[2 * k - 1], v[k - 1] = 2.f * src[2 * k];
    float x0 = f0;
    for (int k = 0; k < h; ++k) x0 += u[k];
    dst[0] = x0;
    const DirectPath t(n, table);
    for (int m0 = 1; m0 <= h; m0 += DirectPath::kLanes) {
        DirectPath::V A, B;
        dir_sums(t, m0, u, v, f0, &A, &B);
        lanes_out(m0, h, bf::vadd(A, B), [&](int m, float x) { dst[m] = x; });
        lanes_out(m0, h, bf::vsub(A, B), [&](int m, float x) { dst[n - m] = x; });
    }
}

// ---- Real recombination for even lengths -----------------------------------------------------------
//
// Z = the half-length transform of z[m] = x[2m] + i x[2m+1]; with w = exp(-2 pi i/n) and
// T_k = (w^k + i)/2: X_0 = Re Z_0 + Im Z_0, X_h = Re Z_0 - Im Z_0, and for 1 <= k < h/2 with
// D = Z_k - conj(Z_(h-k)), P = i T_k D: X_k = conj(Z_(h-k)) - P, X_(h-k) = conj(Z_k + P);
// X_(h/2) = conj(Z_(h/2)). The inverse forms Z' = 2 (E + i O) from S = X_k + conj(X_(h-k)),
// D = X_k - conj(X_(h-k)), Q = i conj(w^k) D: Z'_k = S + Q, Z'_(h-k) = conj(S - Q).

C32* init_fwd_recomb(int n, const C32* base, void* memory) {
    C32* t = align64<C32>(memory);
    const int K = (n + 3) / 4;
    for (int j = 0; j < K; ++j) {
        const C32 b = base[j + 1];
        t[j] = C32{0.5f * b.re, static_cast<float>(0.5 + 0.5 * static_cast<double>(b.im))};
    }
    return t;
}

C32* init_inv_recomb(int n, const C32* base, void* memory) {
    C32* t = align64<C32>(memory);
    const int K = (n + 3) / 4;
    for (int j = 0; j < K; ++j) t[j] = base[j + 1];
    return t;
}

namespace {
inline C32 mul(C32 a, C32 b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline C32 conj(C32 a) { return {a.re, -a.im}; }
inline C32 times_i(C32 a) { return {-a.im, a.re}; }

// out[i] = mul(a[i], b[i]) for i < n, eight products a step and the last ones under a mask: each
// product rounded, then one difference (re) or sum (im), never fused, the same steps for every
// element (the compiler's own vector form of a loop of mul fused them into multiply-add-subtracts,
// in the vector body only). In place (out == a or b) is allowed.
inline void mul_rows(const C32* a, const C32* b, C32* out, std::int64_t n) {
    const __m512 sign = _mm512_setr_ps(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1);
    for (std::int64_t i = 0; i < n; i += 8) {
        const __mmask16 m = first(2 * (n - i));
        const __m512 x = _mm512_maskz_loadu_ps(m, a + i), y = _mm512_maskz_loadu_ps(m, b + i);
        const __m512 t1 = _mm512_mul_ps(x, _mm512_moveldup_ps(y));                      // a.re b.re, a.im b.re
        const __m512 t2 = _mm512_mul_ps(_mm512_permute_ps(x, 0xB1), _mm512_movehdup_ps(y));  // a.im b.im, a.re b.im
        _mm512_mask_storeu_ps(out + i, m, _mm512_add_ps(t1, _mm512_mul_ps(t2, sign)));
    }
}
}  // namespace

namespace {
// Values p[0] .. p[cnt-1] in reverse order, lane l holding p[cnt-1-l] (cnt <= 16), and back.
// The lanes from cnt on read value 16 + cnt - 1 - l of the masked loads (the index modulo 32),
// past cnt and so zero: holding copies of p[0], they raised the flags of their steps on it
// with the zero twiddles there.
inline CV load16_reversed(const C32* p, int cnt) {
    const Lanes16 m(cnt);
    const float* f = &p->re;
    const __m512 a = _mm512_maskz_loadu_ps(m.lo, f), b = _mm512_maskz_loadu_ps(m.hi, f + 16);
    const __m512i re = _mm512_sub_epi32(_mm512_set1_epi32(2 * (cnt - 1)),
                                        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));
    const __m512i rev = _mm512_and_si512(re, _mm512_set1_epi32(31));
    return {_mm512_permutex2var_ps(a, rev, b), _mm512_permutex2var_ps(a, _mm512_add_epi32(rev, _mm512_set1_epi32(1)), b)};
}
inline void store16_reversed(C32* p, CV v, int cnt) {
    const Lanes16 m(cnt);
    float* f = &p->re;
    // float j of the run: value j / 2 (lane cnt-1-j/2), part j % 2 (the second vector for im)
    const __m512i e = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i part = _mm512_setr_epi32(0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16);
    const __m512i top = _mm512_set1_epi32(cnt - 1);
    const __m512i lo = _mm512_add_epi32(_mm512_max_epi32(_mm512_sub_epi32(top, e), _mm512_setzero_si512()), part);
    const __m512i hi = _mm512_add_epi32(
        _mm512_max_epi32(_mm512_sub_epi32(top, _mm512_add_epi32(e, _mm512_set1_epi32(8))), _mm512_setzero_si512()), part);
    _mm512_mask_storeu_ps(f, m.lo, _mm512_permutex2var_ps(v.re, lo, v.im));
    _mm512_mask_storeu_ps(f + 16, m.hi, _mm512_permutex2var_ps(v.re, hi, v.im));
}
}  // namespace

namespace {
// The pairs k (zk, lane l: Z_(k0+l)) and h - k (zm, lane l: Z_(h-k0-l)) of the forward
// recombination, every lane in the scalar steps of recomb_fwd: lo = X_k, hi = X_(h-k). (The
// portable build states the operations where two NaNs meet as the AVX-512 build's compiled
// callers take them: Im of T_k D from Im T_k Re D, and Z_k + P from Z_k in recomb_fwd (ZkFirst),
// from P in the real DFT of 60; and the two differences from a sign flip, which the compiler
// would fold into a sum on single floats, keeping the NaN's sign.)
template <class V, bool ZkFirst = true>
inline void recomb_pairs(V zk, V zm, V t, V* lo, V* hi) {
    using bf::vadd;
    using bf::vmul;
    using bf::vsub;
    const V zc{zm.re, bf::vneg(zm.im)};
#ifdef ZOT_EMULATED_AVX512
    const V d{vsub(zk.re, zc.re), sub_first(zk.im, zc.im)};
    const auto mr = vsub(vmul(t.re, d.re), vmul(t.im, d.im));
    const auto mi = add_first(vmul(t.im, d.re), vmul(t.re, d.im));
    const V p{bf::vneg(mi), mr};
    *lo = V{sub_first(zc.re, p.re), vsub(zc.im, p.im)};
    const V e = ZkFirst ? V{add_first(zk.re, p.re), add_first(zk.im, p.im)} : V{add_first(p.re, zk.re), add_first(p.im, zk.im)};
#else
    const V d = sub(zk, zc);
    const auto mr = vsub(vmul(t.re, d.re), vmul(t.im, d.im));
    const auto mi = vadd(vmul(t.re, d.im), vmul(t.im, d.re));
    const V p{bf::vneg(mi), mr};
    *lo = sub(zc, p);
    const V e = add(zk, p);
#endif
    *hi = V{e.re, bf::vneg(e.im)};
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's recombinations, eight pairs a step on 256-bit vectors (its sixteen-lane
// loads and stores of the reversed values are lane permutes, long sequences there): values
// p[0 .. 7] in order, lane l holding p[l] (or, reversed, p[7 - l]), and back.
using bf::CV8;
inline CV8 load8(const C32* p) {
    const __m256 a = _mm256_loadu_ps(&p->re), b = _mm256_loadu_ps(&p->re + 8);
    const auto order = [](__m256 v) { return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), 0xD8)); };
    return {order(_mm256_shuffle_ps(a, b, 0x88)), order(_mm256_shuffle_ps(a, b, 0xDD))};
}
inline CV8 reversed(CV8 v) {
    const __m256i r = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    return {_mm256_permutevar8x32_ps(v.re, r), _mm256_permutevar8x32_ps(v.im, r)};
}
inline void store8(C32* p, CV8 v) {
    const __m256 lo = _mm256_unpacklo_ps(v.re, v.im), hi = _mm256_unpackhi_ps(v.re, v.im);
    _mm256_storeu_ps(&p->re, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(&p->re + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
}
// The same in the lane order of the in-lane shuffles and unpacks alone, lane l holding p[c(l)],
// c = 0 1 4 5 2 3 6 7 (the forward recombination: no 64-bit and 128-bit lane permutes). The
// reversed order, lane l holding p[7 - c(l)], is again the vector turned round: 7 - c(7 - l) =
// c(l).
inline CV8 load8_inlane(const C32* p) {
    const fft::bfly::Cx<__m256> v = fft::bfly::part8(&p->re);
    return {v.r, v.i};
}
inline void store8_inlane(C32* p, CV8 v) { fft::bfly::join8(&p->re, {v.re, v.im}); }
#endif
}  // namespace

void recomb_fwd(float* data, int h, const C32* table) {
    C32* z = reinterpret_cast<C32*>(data);
    const C32 z0 = z[0], mid = z[h / 2];
    // (the middle value read first and written last: read after the masked stores below, it
    // would wait for them; stored before their loads, it would make them wait for it)
    // k = 1 .. K, sixteen at a time: the values k from z + k0, those h - k reversed from
    // z + h - k0 - cnt + 1, every lane in the scalar steps below
    const int K = (h - 1) / 2;
    int from = 1;   // the first k of the scalar steps in the portable build
#ifdef ZOT_EMULATED_AVX512
    for (; from + 7 <= K; from += 8) {
        CV8 lo, hi;
        recomb_pairs(load8_inlane(z + from), reversed(load8_inlane(z + h - from - 7)), load8_inlane(table + from - 1),
                     &lo, &hi);
        store8_inlane(z + from, lo);
        store8_inlane(z + h - from - 7, reversed(hi));
    }
#endif
    for (int k0 = 1; kLaneShuffles && k0 <= K; k0 += 16) {
        const int cnt = std::min(16, K - k0 + 1);
        const Lanes16 lanes(cnt);
        CV lo, hi;
        recomb_pairs(load16(z + k0, lanes), load16_reversed(z + h - k0 - cnt + 1, cnt),
                     load16(table + k0 - 1, lanes), &lo, &hi);
        store16(z + k0, lo, lanes);
        store16_reversed(z + h - k0 - cnt + 1, hi, cnt);
    }
    for (int k = kLaneShuffles ? K + 1 : from; 2 * k < h; ++k) {
#ifdef ZOT_EMULATED_AVX512
        // (the steps of the vectors above, on single values)
        recomb_pairs(z[k], z[h - k], table[k - 1], &z[k], &z[h - k]);
#else
        const C32 zk = z[k], zc = conj(z[h - k]);
        const C32 d = sub(zk, zc);
        const C32 p = times_i(mul(table[k - 1], d));
        z[k] = sub(zc, p);
        z[h - k] = conj(add(zk, p));
#endif
    }
    if (h % 2 == 0) z[h / 2] = conj(mid);
#ifdef ZOT_EMULATED_AVX512
    data[0] = add_first(z0.im, z0.re);   // (the AVX-512 build sums Im Z_0 + Re Z_0)
#else
    data[0] = z0.re + z0.im;
#endif
    data[1] = z0.re - z0.im;
}

bool fused_r_fwd(const DftSpec1D* s, const float* src, float* dst) {
    const Fused* k = s->primeFact ? fused_for(s) : nullptr;
    if (!k || !k->realFwd) return false;
    k->realFwd(s, src, dst);
    return true;
}

namespace {
// The real DFT of 60: the complex 30 of the even and odd samples and the recombination in
// registers, written in the Pack layout (the steps of the kernel of 30, recomb_fwd and the
// shift to Pack). Value j of the complex result sits in row j / 6, lane of column j % 6.
ZOT_DFT_FUSED void real60(const DftSpec1D* s, const float* src, float* dst) {
    Rows30 z[5];
#ifdef ZOT_EMULATED_AVX512
    fused30_rows<false, true>(s, reinterpret_cast<const C32*>(src), z);
    // (the portable build's two-register lane permutes are long sequences: the 30 values stored
    // in order, then the pairs k = 1 .. 8 and 7 .. 14 eight at a time as recomb_fwd takes them,
    // the two overlapping ones computed twice to the same values)
    alignas(64) C32 v[32];
    store_rows(z, 6, v);
    C32* out = reinterpret_cast<C32*>(dst + 1);   // X_k at out + k - 1
    for (int from : {1, 7}) {
        CV8 lo, hi;
        recomb_pairs<CV8, false>(load8(v + from), reversed(load8(v + 30 - from - 7)), load8(s->fwdRecombTable + from - 1),
                                 &lo, &hi);
        store8(out + from - 1, lo);
        store8(out + 30 - from - 8, reversed(hi));
    }
    const C32 z0 = v[0], m = v[15];
    dst[29] = m.re;
    dst[30] = -m.im;
    dst[0] = z0.re + z0.im;
    dst[59] = z0.re - z0.im;
#else
    fused30_rows<false>(s, reinterpret_cast<const C32*>(src), z);
    struct Index {
        alignas(64) std::int32_t at[2][3][16];   // (Z_(1+l), Z_(29-l)): rows (0, 1), (2, 3), 4
        __mmask16 from[2][2];                     // lanes from rows 2-3, from row 4
    };
    static constexpr Index x = [] {
        Index t{};
        for (int side = 0; side < 2; ++side)
            for (int l = 0; l < 16; ++l) {
                const int j = l < 14 ? (side ? 29 - l : 1 + l) : 1, r = j / 6;
                for (int q = 0; q < 3; ++q) t.at[side][q][l] = (r % 2) * 16 + any_lane(j % 6);
                if (r == 2 || r == 3) t.from[side][0] = __mmask16(t.from[side][0] | (1u << l));
                if (r == 4) t.from[side][1] = __mmask16(t.from[side][1] | (1u << l));
            }
        return t;
    }();
    // (lanes 14 and 15, past the pairs, zero: holding Z_1 on both sides against the zero
    // twiddles there, they formed Z_1 - conj(Z_1), whose doubled imaginary part can overflow
    // where no kept value does, and its product by zero)
    auto values = [&](int side, __m512 CV::*part) {
        const __m512 a = _mm512_maskz_permutex2var_ps(0x3FFF, z[0].*part, idx(x.at[side][0]), z[1].*part);
        const __m512 b = _mm512_permutex2var_ps(z[2].*part, idx(x.at[side][1]), z[3].*part);
        const __m512 c = _mm512_permutexvar_ps(idx(x.at[side][2]), z[4].*part);
        return _mm512_mask_mov_ps(_mm512_mask_mov_ps(a, x.from[side][0], b), x.from[side][1], c);
    };
    const Lanes16 lanes(14);
    CV lo, hi;
    recomb_pairs(CV{values(0, &CV::re), values(0, &CV::im)}, CV{values(1, &CV::re), values(1, &CV::im)},
                 load16(s->fwdRecombTable, lanes), &lo, &hi);
    // Z_0 (row 0, column 0: lane 0) and Z_15 (row 2, column 3)
    const float z0re = _mm512_cvtss_f32(z[0].re), z0im = _mm512_cvtss_f32(z[0].im);
    const __m512i mid = _mm512_set1_epi32(any_lane(3));
    const float mre = _mm512_cvtss_f32(_mm512_permutexvar_ps(mid, z[2].re));
    const float mim = _mm512_cvtss_f32(_mm512_permutexvar_ps(mid, z[2].im));
    store16(reinterpret_cast<C32*>(dst + 1), lo, lanes);
    store16_reversed(reinterpret_cast<C32*>(dst + 31), hi, 14);
    dst[29] = mre;
    dst[30] = -mim;
    dst[0] = z0re + z0im;
    dst[59] = z0re - z0im;
#endif
}
}  // namespace

#ifdef ZOT_EMULATED_AVX512
namespace {
// (the portable build) One step of recomb_inv on the values of lanes k (xk = X_k, xm = X_(h-k),
// t = w^k) in the forms of the AVX-512 build's compiled loop, where two NaNs meet: with
// dr = Re X_k - Re X_(h-k), di = Im X_k + Im X_(h-k) and Q = (-(t.re di' + ai dr), t.re dr - ai di)
// (ai = -t.im), Z_k = (Re S - Im' Q, Im S + Re Q) with Re S = Re X_(h-k) + Re X_k, di' = Im X_(h-k)
// + Im X_k and Im' Q = ai dr + t.re di', and Z_(h-k) = ((di t.re + ai dr) + (Re X_k + Re X_(h-k)),
// -(Im S - Re Q)): each sum from its operand written first, conj folded into the sums (no sign
// flip of a NaN but the last one).
template <class V>
inline void recomb_inv_step(V xkr, V xki, V xmr, V xmi, V tr, V ti, V* zkr, V* zki, V* zmr, V* zmi) {
    using bf::vmul;
    using bf::vsub;
    const V dr = vsub(xkr, xmr), di = add_first(xki, xmi), si = vsub(xki, xmi);
    const V ai = bf::vneg(ti);
    const V qr = vsub(vmul(tr, dr), vmul(ai, di));
    *zkr = vsub(add_first(xmr, xkr), add_first(vmul(ai, dr), vmul(tr, add_first(xmi, xki))));
    *zki = add_first(si, qr);
    *zmr = add_first(add_first(vmul(di, tr), vmul(ai, dr)), add_first(xkr, xmr));
    *zmi = bf::vneg(vsub(si, qr));
}
}  // namespace
#endif

void recomb_inv(const float* src, float* dst, int h, const C32* table) {
    const C32* x = reinterpret_cast<const C32*>(src);
    C32* z = reinterpret_cast<C32*>(dst);
    const float x0 = src[0], xh = src[1];
#ifdef ZOT_EMULATED_AVX512
    // (the pairs k < h/2 and h - k touch two values each, read before they are written)
    int k = 1;
    for (; 2 * (k + 7) < h; k += 8) {
        const CV8 xk = load8(x + k), xm = reversed(load8(x + h - k - 7)), t = load8(table + k - 1);
        CV8 zk, zm;
        recomb_inv_step(xk.re, xk.im, xm.re, xm.im, t.re, t.im, &zk.re, &zk.im, &zm.re, &zm.im);
        store8(z + k, zk);
        store8(z + h - k - 7, reversed(zm));
    }
    for (; 2 * k < h; ++k) {
        const C32 xk = x[k], xm = x[h - k], t = table[k - 1];
        recomb_inv_step(xk.re, xk.im, xm.re, xm.im, t.re, t.im, &z[k].re, &z[k].im, &z[h - k].re, &z[h - k].im);
    }
    if (h % 2 == 0) {
        const C32 m = x[h / 2];
        z[h / 2] = C32{add_first(m.re, m.re), bf::vneg(add_first(m.im, m.im))};
    }
    z[0] = C32{add_first(xh, x0), x0 - xh};
#else
    for (int k = 1; 2 * k < h; ++k) {
        const C32 xk = x[k], xc = conj(x[h - k]);
        const C32 s = add(xk, xc), d = sub(xk, xc);
        const C32 q = times_i(mul(conj(table[k - 1]), d));
        z[k] = add(s, q);
        z[h - k] = conj(sub(s, q));
    }
    if (h % 2 == 0) {
        const C32 m = x[h / 2];
        z[h / 2] = C32{2.f * m.re, -(2.f * m.im)};
    }
    z[0] = C32{x0 + xh, x0 - xh};
#endif
}

// ---- Chirp convolution ------------------------------------------------------------------------------
//
// X[k] = c[k] sum_n (x[n] c[n]) conj(c[k-n]) with c[n] = exp(-i pi n^2/L), as a cyclic
// convolution of length M >= 2L-1 through a nested complex DFT of length M; the kernel's
// spectrum is kept divided by M. The inverse is the forward with X[1 .. L-1] reversed.

namespace {
// 2^j times 1, 9/8, 5/4, 3/2 and 25/16 for j = 7 .. 12, then 8192.
int conv_table(int i) {
    static const int* t = [] {
        static int v[31];
        const int num[5] = {16, 18, 20, 24, 25};
        int c = 0;
        for (int j = 7; j <= 12; ++j)
            for (int r = 0; r < 5; ++r) v[c++] = (num[r] << j) / 16;
        v[30] = 8192;
        return v;
    }();
    return t[i];
}
}  // namespace

int conv_length(int L) {
    const std::int64_t T = 2 * std::int64_t(L) - 1;
    if (T <= 8192) {
        for (int i = 0; i < 31; ++i)
            if (conv_table(i) >= T) return conv_table(i);
    }
    std::int64_t m = 1;
    while (m < T) m *= 2;
    return static_cast<int>(m);
}

StatusCode conv_size(DftSpec1D* hdr, int L, std::int64_t* spec, std::int64_t* init,
                     std::int64_t* work) {
    const int M = conv_length(L);
    *spec = r64(8 * std::int64_t(L)) + r64(8 * std::int64_t(M));
    // (2L bytes for the 2L-point base table: the nested work reserved after it, which holds
    // 8M >= 16L - 8 bytes, covers the rest of the table's 16L bytes)
    *init = r64(2 * std::int64_t(L));
    *work = 0;
    int s = 0, i = 0, w = 0;
    StatusCode st = get_size(false, M, 8, 0, &s, &i, &w);
    if (st != StatusOk) return st;
    *spec += r64(s);
    *init += r64(i);
    *work = r64(w);
    const std::int64_t wb = *work + 64 + 8 * std::int64_t(M);
    hdr->workBytes = static_cast<std::int32_t>(wb);
    *work += r64(wb);
    *init += r64(wb);
    return StatusOk;
}

StatusCode conv_init(DftSpec1D* s, int L, const C32* base, int baseLen, std::uint8_t** cursor,
                     std::uint8_t* initCursor) {
    const int M = conv_length(L);
    s->convLength = M;
    C32* chirp = align64<C32>(*cursor);
    C32* kern = align64<C32>(chirp + L);
    s->chirp = chirp;
    s->kernelSpectrum = kern;
    const C32* B = base;
    std::uint8_t* icur = initCursor;
    if (baseLen == L) {
        B = init_base_table(2 * L, icur);
        icur = reinterpret_cast<std::uint8_t*>(const_cast<C32*>(B) + 2 * std::int64_t(L));
    }
    const std::int64_t twoL = 2 * std::int64_t(L);
    std::int64_t j = 0;
    for (std::int64_t n = 0; n < L; ++n) {
        chirp[n] = B[j];
        j += 2 * n + 1;
        if (j >= twoL) j -= twoL;
    }
    for (std::int64_t m = 0; m < L; ++m) kern[m] = conj(chirp[m]);
    if (L < M) {
        std::memset(static_cast<void*>(kern + L), 0, sizeof(C32) * (M - std::int64_t(L)));
        for (std::int64_t m = 1; m < L; ++m) kern[M - m] = kern[m];
    }
    auto* nested = align64<std::uint8_t>(kern + M);
    s->convSpec = reinterpret_cast<DftSpec1D*>(nested);
    StatusCode st = init(false, M, 8, 0, nested, icur);
    if (st != StatusOk) return st;
    st = fwd_c(kern, kern, nested, icur);
    if (st != StatusOk) return st;
    const float inv = 1.0f / static_cast<float>(M);
    for (std::int64_t m = 0; m < M; ++m) kern[m] = C32{kern[m].re * inv, kern[m].im * inv};
    s->workBytes = s->convSpec->workBytes + 64 + 8 * M;
    return StatusOk;
}

namespace {
// The cyclic convolution in place on W (M values), nested work right after them.
StatusCode convolve(const DftSpec1D* s, C32* W) {
    const int M = s->convLength;
    auto* nested = reinterpret_cast<const std::uint8_t*>(s->convSpec);
    auto* nwork = reinterpret_cast<std::uint8_t*>(W + M);
    StatusCode st = fwd_c(W, W, nested, nwork);
    if (st != StatusOk) return st;
    mul_rows(W, s->kernelSpectrum, W, M);
    return inv_c(W, W, nested, nwork);
}
}  // namespace

template <bool Inv>
StatusCode conv_c(const DftSpec1D* s, const C32* src, C32* dst, int L, std::uint8_t* work) {
    const int M = s->convLength;
    C32* W = reinterpret_cast<C32*>(work);
    const C32* c = s->chirp;
    mul_rows(c, src, W, L);
    std::memset(static_cast<void*>(W + L), 0, sizeof(C32) * (M - L));
    StatusCode st = convolve(s, W);
    if (st != StatusOk) return st;
    mul_rows(c, W, dst, L);
    if (Inv)
        for (int k = 1; k < L - k; ++k) std::swap(dst[k], dst[L - k]);
    return StatusOk;
}
template StatusCode conv_c<false>(const DftSpec1D*, const C32*, C32*, int, std::uint8_t*);
template StatusCode conv_c<true>(const DftSpec1D*, const C32*, C32*, int, std::uint8_t*);

StatusCode conv_r_fwd(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work) {
    const int N = s->length, M = s->convLength;
    C32* W = reinterpret_cast<C32*>(work);
    const C32* c = s->chirp;
    for (int n = 0; n < N; ++n) W[n] = C32{src[n] * c[n].re, src[n] * c[n].im};
    std::memset(static_cast<void*>(W + N), 0, sizeof(C32) * (M - N));
    StatusCode st = convolve(s, W);
    if (st != StatusOk) return st;
    dst[0] = mul(W[0], c[0]).re;
    // the products of 1 .. (N - 1) / 2 as (re, im) pairs from dst[1] on
    mul_rows(W + 1, c + 1, reinterpret_cast<C32*>(dst + 1), (N - 1) / 2);
    return StatusOk;
}

StatusCode conv_r_inv(const DftSpec1D* s, const float* src, float* dst, std::uint8_t* work) {
    const int N = s->length, M = s->convLength;
    C32* W = reinterpret_cast<C32*>(work);
    const C32* c = s->chirp;
    W[0] = C32{src[0], 0.f};
    for (int k = 1; 2 * k < N; ++k) {
        W[k] = C32{src[2 * k - 1], -src[2 * k]};
        W[N - k] = C32{src[2 * k - 1], src[2 * k]};
    }
    mul_rows(W, c, W, N);
    std::memset(static_cast<void*>(W + N), 0, sizeof(C32) * (M - N));
    StatusCode st = convolve(s, W);
    if (st != StatusOk) return st;
    for (int n = 0; n < N; ++n) dst[n] = W[n].re * c[n].re - W[n].im * c[n].im;
    return StatusOk;
}

}  // namespace zot::dft
