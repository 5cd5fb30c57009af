// Source positions of the geometry rows, once: the perspective map's positions along a run of
// destination columns, and the positions a remap row reads from its two coordinate maps. Each
// generator hands out a position by a scalar statement (the reference) and sixteen positions a
// step under a mask, lane k equal to the scalar statement at index i + k; the lanes outside the
// mask read nothing and are zero.
//
// Order of operations. Destination pixel (x, y) maps to the source column (c00 x + c01 y + c02) / w
// and row (c10 x + c11 y + c12) / w, w = c20 x + c21 y + c22. Along a row both numerators and w are
// linear in x; the kernels hand over their values at column 0 and their increments, and the
// routines here divide. Every result depends on the exact grouping of the operations:
//
//   RowMap:   the start values of row y by one fused multiply-add each (w at column 1 as w + c20);
//             the next row's by adding c01, c11 and c21 to the previous row's, never recomputed.
//   pairs():  one (row, column) pair of f64 per column. Start values by one fused multiply-add,
//             later columns by repeated addition of the increments; the first group of four
//             columns takes two direct lane-pair reciprocals, every later group one reciprocal of
//             the product of its two denominator pairs (each reciprocal then one multiplication),
//             then pairs of columns with one reciprocal each, and an odd last column with a scalar
//             one. Every coordinate is a numerator times a reciprocal.
//   planes(): all columns' column coordinates, then all their row coordinates. Blocks of eight
//             columns; the start values of a stretch are b ((x0 + s) + 1) - (b - a) fused, lane k
//             fma(b, k, start), later blocks by adding 8 b; one division per column. The stretch
//             boundaries depend on the column count only (full blocks from the first column, then
//             one block for the remaining columns with start values formed afresh), never on an
//             address.
//   remap:    the map values as stored, x from the x map and y from the y map, no arithmetic.
#pragma once

#include <immintrin.h>

#include <cmath>

#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::sample {

// --- Perspective rows ----------------------------------------------------------------------------

// Two f64 lanes processed alike; lane 0 first in memory.
using Pair = __m128d;

inline Pair pair_of(f64 lane0, f64 lane1) { return _mm_set_pd(lane1, lane0); }

// The per-row arguments of pairs(): numerators at column 0, their increments, the denominator at
// columns 0 and 1 and its increment, with the row quantity in lane 0 and the column one in lane 1.
struct RowMap {
    Pair num, num_step, den, den_step;

    // The map of destination row y of the coefficients c (row-major, destination to source).
    static RowMap at(const f64* c, s32 y) {
        const f64 fy = f64(y);
        const f64 w = std::fma(c[7], fy, c[8]);
        return {pair_of(std::fma(c[4], fy, c[5]), std::fma(c[1], fy, c[2])), pair_of(c[3], c[0]),
                pair_of(w, w + c[6]), pair_of(c[6], c[6])};
    }
    // The next row: the start values advance by addition, never recomputed from the row.
    void next(const f64* c) {
        num = _mm_add_pd(num, pair_of(c[4], c[1]));
        den = _mm_add_pd(den, pair_of(c[7], c[7]));
    }
};

// Writes the pairs of the columns x0 ... x1 (none when x0 > x1) to out, column x at pair x - x0.
inline void pairs(s32 x0, s32 x1, f64* out, Pair a, Pair b, Pair c, Pair d) {
    if (x0 > x1) return;
    const s64 n = s64(x1) - x0;
    const Pair fx = _mm_set1_pd(f64(x0));
    const Pair b2 = _mm_add_pd(b, b), b4 = _mm_add_pd(b2, b2);
    const Pair d2 = _mm_add_pd(d, d), d4 = _mm_add_pd(d2, d2);
    const Pair one = _mm_set1_pd(1.0);
    Pair p0 = _mm_fmadd_pd(fx, b, a);
    Pair q0 = _mm_fmadd_pd(fx, d, c);
    Pair p1 = _mm_add_pd(p0, b), p2 = _mm_add_pd(p0, b2);
    Pair p3 = _mm_add_pd(p1, b2), q2 = _mm_add_pd(q0, d2);
    auto put = [&](s64 k, Pair p, Pair r) {
        _mm_storeu_pd(out + 2 * k, _mm_mul_pd(p, r));
    };
    const s64 groups = n / 4;
    s64 k = 0;
    for (s64 g = 0; g < groups; ++g, k += 4) {
        Pair r0, r2;
        if (g == 0) {
            r0 = _mm_div_pd(one, q0);
            r2 = _mm_div_pd(one, q2);
        } else {
            const Pair r = _mm_div_pd(one, _mm_mul_pd(q0, q2));
            r0 = _mm_mul_pd(q2, r);
            r2 = _mm_mul_pd(q0, r);
        }
        put(k + 0, p0, _mm_unpacklo_pd(r0, r0));
        put(k + 1, p1, _mm_unpackhi_pd(r0, r0));
        put(k + 2, p2, _mm_unpacklo_pd(r2, r2));
        put(k + 3, p3, _mm_unpackhi_pd(r2, r2));
        p0 = _mm_add_pd(p0, b4);
        p1 = _mm_add_pd(p1, b4);
        p2 = _mm_add_pd(p2, b4);
        p3 = _mm_add_pd(p3, b4);
        q0 = _mm_add_pd(q0, d4);
        q2 = _mm_add_pd(q2, d4);
    }
    const s64 even = (n + 1) & ~s64(1);
    for (; k < even; k += 2) {
        const Pair r = _mm_div_pd(one, q0);
        put(k, p0, _mm_unpacklo_pd(r, r));
        put(k + 1, p1, _mm_unpackhi_pd(r, r));
        p0 = _mm_add_pd(p0, b2);
        p1 = _mm_add_pd(p1, b2);
        q0 = _mm_add_pd(q0, d2);
    }
    if ((n & 1) == 0) {
        const __m128d r = _mm_div_sd(_mm_set_sd(1.0), q0);
        put(k, p0, _mm_unpacklo_pd(r, r));
    }
}

inline void pairs(s32 x0, s32 x1, f64* out, const RowMap& m) {
    pairs(x0, x1, out, m.num, m.num_step, m.den, m.den_step);
}

// Writes n column coordinates then n row coordinates of the columns x0 ... x0 + n - 1 (none when
// n <= 0): a0, a1, a2 are the column numerator, the row numerator and the denominator at column 0,
// a3, a4, a5 their increments.
inline void planes(f64* out, s32 n, s32 x0, f64 a0, f64 a1, f64 a2, f64 a3, f64 a4, f64 a5) {
    if (n <= 0) return;
    const __m512d lane = _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0);
    auto start = [&](f64 a, f64 b, s64 s) {
        const f64 v = std::fma(b, f64(s64(x0) + s + 1), -(b - a));
        return _mm512_fmadd_pd(_mm512_set1_pd(b), lane, _mm512_set1_pd(v));
    };
    const __m512d one = _mm512_set1_pd(1.0);
    auto stretch = [&](s64 s, s64 e) {  // columns s ... e - 1, blocks of eight from s
        __m512d xn = start(a0, a3, s), yn = start(a1, a4, s), w = start(a2, a5, s);
        const __m512d sx = _mm512_set1_pd(8 * a3), sy = _mm512_set1_pd(8 * a4),
                      sw = _mm512_set1_pd(8 * a5);
        for (s64 k = s; k < e; k += 8) {
            const __mmask8 m = e - k >= 8 ? __mmask8(0xFF) : __mmask8((1u << (e - k)) - 1);
            const __m512d r = _mm512_div_pd(one, w);
            _mm512_mask_storeu_pd(out + k, m, _mm512_mul_pd(xn, r));
            _mm512_mask_storeu_pd(out + n + k, m, _mm512_mul_pd(r, yn));
            xn = _mm512_add_pd(xn, sx);
            yn = _mm512_add_pd(yn, sy);
            w = _mm512_add_pd(w, sw);
        }
    };
    const s64 full = n - n % 8;
    if (full > 0) stretch(0, full);
    if (full < n) stretch(full, n);
}

// The positions planes() wrote for a run of n columns: column k's coordinates at p + k and p + n + k.
struct PlaneRun {
    const f64* p;
    s64 n;
    // The scalar statement: the column (x) and row (y) coordinate of column k.
    f64 x(s64 k) const { return p[k]; }
    f64 y(s64 k) const { return p[n + k]; }
};

// The planes of the columns x0 ... x0 + n - 1 of the row map m (its values at column 0 and
// increments, as pairs() takes them), written to out.
inline PlaneRun planes(f64* out, s32 n, s32 x0, const RowMap& m) {
    const auto hi = [](Pair v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); };
    planes(out, n, x0, hi(m.num), _mm_cvtsd_f64(m.num), _mm_cvtsd_f64(m.den), hi(m.num_step),
           _mm_cvtsd_f64(m.num_step), _mm_cvtsd_f64(m.den_step));
    return {out, n > 0 ? n : 0};
}

// The position pairs (y, x) of sixteen span pixels at pr, lanes m (the others read nothing and
// are zero), split into their x and y halves of eight lanes each.
struct Pairs16 {
    __m512d xa, xb, ya, yb;
};
inline Pairs16 load_pairs16(const f64* pr, __mmask16 m) {
    const __m512i even = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), odd = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
    // Both doubles of each live pair (the portable build's bit-deposit by shifts: bit-deposits are
    // slow on some processors without AVX-512).
#ifdef ZOT_EMULATED_AVX512
    const u32 pm = u32(zot_emu::spread_pairs(u16(m)) * 3u);
#else
    const u32 pm = u32(_pdep_u32(m, 0x55555555u) * 3u);
#endif
    __m512d q[4];
    for (int k = 0; k < 4; ++k) q[k] = _mm512_maskz_loadu_pd(__mmask8(pm >> (8 * k)), pr + 8 * k);
    return {_mm512_permutex2var_pd(q[0], odd, q[1]), _mm512_permutex2var_pd(q[2], odd, q[3]),
            _mm512_permutex2var_pd(q[0], even, q[1]), _mm512_permutex2var_pd(q[2], even, q[3])};
}

// The positions pairs() wrote for a run: column k's pair at pr + 2 k, the row coordinate first.
struct PairRun {
    const f64* pr;
    // The scalar statement: the row (y) and column (x) coordinate of column k.
    f64 y(s64 k) const { return pr[2 * k]; }
    f64 x(s64 k) const { return pr[2 * k + 1]; }
    // The run from column k on.
    PairRun from(s64 k) const { return {pr + 2 * k}; }
    // Columns k .. k + 15, lanes m.
    Pairs16 at16(s64 k, __mmask16 m) const { return load_pairs16(pr + 2 * k, m); }
    // Calls f(k, m, pairs) for the columns k .. k + 15 of a run of n, lanes m inside the run.
    template <class F>
    __attribute__((always_inline)) void each16(s64 n, F&& f) const {
        for (s64 k = 0; k < n; k += 16) {  // one call site, as for MapRow
            const __mmask16 m = first_n<16>(n - k);
            f(k, m, at16(k, m));
        }
    }
};

// --- Remap rows ----------------------------------------------------------------------------------

// The positions of one remap row: pixel i at (xs[i], ys[i]), single precision (double for 64f).
template <class C>
struct MapRow {
    const C* xs;
    const C* ys;
    // The scalar statement.
    C x(s64 i) const { return load_u(xs + i); }
    C y(s64 i) const { return load_u(ys + i); }
    // Pixels i .. i + 15, lanes m (single precision).
    __m512 x16(s64 i, __mmask16 m) const { return _mm512_maskz_loadu_ps(m, xs + i); }
    __m512 y16(s64 i, __mmask16 m) const { return _mm512_maskz_loadu_ps(m, ys + i); }
    // Calls f(i, m, x, y) for the pixels i .. i + 15 of a row of n, lanes m inside the row.
    template <class F>
    __attribute__((always_inline)) void each16(s64 n, F&& f) const {
        // One call site for every step, the last under the mask of the remaining pixels, so that
        // a large step is compiled once.
        for (s64 i = 0; i < n; i += 16) {
            const __mmask16 m = first_n<16>(n - i);
            f(i, m, x16(i, m), y16(i, m));
        }
    }
};

}  // namespace zot::sample
