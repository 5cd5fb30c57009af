// The position walk of the affine warps: destination pixel (x, y) samples the source at
// u = c0 x + c1 y + c2, v = c3 x + c4 y + c5. A row's base (c1 y + c2, c4 y + c5) and a run's first
// position (c0 s + base) are formed by fused multiply-adds or as products then sums (Start); the
// later pixels of a run follow one of the step orders below (single steps, pairs, blocks of
// 8-4-2-1, 4-2-1 or 2-1 pixels, K chains, four fused chains), each kept to the bit by its callers.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <type_traits>

#include "simd/lanes.h"
#include "simd/rules.h"

// The small steps of the walks and the vector rows, inlined into their loops.
#define ZOT_AFFINE_INLINE __attribute__((always_inline)) inline

namespace zot::affine {

// The block sizes of the runs read without a test.
enum class Blocks { B8421, B421, B21 };

struct Pos {
    f64 u, v;
};

// --- Positions -----------------------------------------------------------------------------------

// How a row base and a run's first position are formed: one fused multiply-add per coordinate
// (c1 y + c2), or the product rounded and then the sum (the products form).
enum class Start { Fused, Products };

ZOT_AFFINE_INLINE f64 mul_add(Start f, f64 a, f64 x, f64 b) { return f == Start::Fused ? std::fma(a, x, b) : a * x + b; }

// The base positions (c1 y + c2, c4 y + c5) of row y: formed at the first row, then (c1, c4)
// added per row, or formed afresh from the row number (`fresh`).
struct RowBase {
    const f64* c;
    f64 u, v;
    s64 y;
    bool fresh;
    Start form;
    __attribute__((always_inline)) RowBase(const f64* c_, s64 y0, bool fresh_, Start form_ = Start::Fused) : c(c_), y(y0), fresh(fresh_), form(form_) {
        u = mul_add(form, c[1], f64(y), c[2]);
        v = mul_add(form, c[4], f64(y), c[5]);
    }
    __attribute__((always_inline)) void next() {
        ++y;
        if (fresh) {
            u = mul_add(form, c[1], f64(y), c[2]);
            v = mul_add(form, c[4], f64(y), c[5]);
        } else {
            u += c[1];
            v += c[4];
        }
    }
    // The position of column x on this row, in the row base's form.
    __attribute__((always_inline)) Pos at(s64 x) const { return {mul_add(form, c[0], f64(x), u), mul_add(form, c[3], f64(x), v)}; }
};

struct Pair {
    f64 u0, v0, u1, v1;
    void add(f64 du, f64 dv) { u0 += du, v0 += dv, u1 += du, v1 += dv; }
};

// The pixels x and x + 1 of a pair, then x advanced by 2.
template <class F>
inline void emit(F& f, s64& x, const Pair& p) {
    f(s32(x), p.u0, p.v0, false);
    f(s32(x + 1), p.u1, p.v1, false);
    x += 2;
}

// The last n pixels of a run from x: pairs from A stepped by 2c, then a single (lastOdd) at A's
// first position.
template <class F>
inline void pairs_then_single(F& f, s64 n, s64 x, Pair A, f64 u2, f64 v2) {
    for (; n >= 2; n -= 2) {
        emit(f, x, A);
        A.add(u2, v2);
    }
    if (n == 1) f(s32(x), A.u0, A.v0, true);
}

// A run read without a test: f(x, u, v, lastOdd) for x = s..e in order.
template <Blocks B, bool Half, class F>
#if ZOT_EMULATED_AVX512
inline void blocked_run(s32 s, s32 e, const RowBase& rb, F&& fn) {
#else
inline void blocked_run(s32 s, s32 e, const RowBase& rb, F&& f) {
#endif
    s64 n = s64(e) - s + 1;
    if (n <= 0) return;
#if ZOT_EMULATED_AVX512
    // The portable build calls f from a copy of its own: the pixels' stores cannot change what f
    // holds (a row pointer, the source), which the loop then reads once.
    std::remove_reference_t<F> f = fn;
#endif
    const f64 c0 = rb.c[0], c3 = rb.c[3];
    Pair A{std::fma(c0, f64(s), rb.u), std::fma(c3, f64(s), rb.v),
           std::fma(c0, f64(s64(s) + 1), rb.u), std::fma(c3, f64(s64(s) + 1), rb.v)};
    if constexpr (Half) A.add(0.5, 0.5);
    const f64 u2 = c0 + c0, v2 = c3 + c3, u4 = u2 + u2, v4 = v2 + v2, u8 = u4 + u4, v8 = v4 + v4;
    s64 x = s;
    if constexpr (B == Blocks::B8421) {
        Pair Bp = A, C = A;
        Bp.add(u2, v2);
        C.add(u4, v4);
        Pair D = Bp;
        D.add(u4, v4);
        for (; n >= 8; n -= 8) {
            emit(f, x, A), emit(f, x, Bp), emit(f, x, C), emit(f, x, D);
            A.add(u8, v8), Bp.add(u8, v8), C.add(u8, v8), D.add(u8, v8);
        }
        if (n >= 4) {
            emit(f, x, A), emit(f, x, Bp);
            A.add(u4, v4);
            n -= 4;
        }
    } else if constexpr (B == Blocks::B421) {
        Pair Bp = A;
        Bp.add(u2, v2);
        for (; n >= 4; n -= 4) {
            emit(f, x, A), emit(f, x, Bp);
            A.add(u4, v4), Bp.add(u4, v4);
        }
    }
    pairs_then_single(f, n, x, A, u2, v2);
}

// A run of single steps: P(s) in the row base's form (plus 0.5 when Half), then P += c per pixel.
template <bool Half = false, class F>
inline void stepped_run(s32 s, s32 e, const RowBase& rb, F&& f) {
    if (s > e) return;
    Pos p = rb.at(s);
    if constexpr (Half) p.u += 0.5, p.v += 0.5;
    for (s64 x = s; x <= e; ++x) {
        f(s32(x), p.u, p.v);
        p.u += rb.c[0];
        p.v += rb.c[3];
    }
}

// A nearest run with clamped indices: Q(s) = P(s) + 0.5, pairs (Q, Q + c) stepped by 2c; in fours,
// (Q, Q + c) and (Q + 2c, Q + 3c) stepped by 4c, then a pair and a single as in pairs.
template <bool Quads, class F>
inline void paired_run(s32 s, s32 e, const RowBase& rb, F&& f) {
    s64 n = s64(e) - s + 1;
    if (n <= 0) return;
    const f64 c0 = rb.c[0], c3 = rb.c[3];
    const f64 qu = std::fma(c0, f64(s), rb.u) + 0.5, qv = std::fma(c3, f64(s), rb.v) + 0.5;
    const f64 u2 = c0 + c0, v2 = c3 + c3;
    Pair A{qu, qv, qu + c0, qv + c3};
    s64 x = s;
    const auto g = [&](s32 i, f64 u, f64 v, bool) { f(i, u, v); };
    if constexpr (Quads) {
        const f64 u3 = c0 + u2, v3 = c3 + v2, u4 = u2 + u2, v4 = v2 + v2;
        Pair Bp{qu + u2, qv + v2, qu + u3, qv + v3};
        for (; n >= 4; n -= 4) {
            emit(g, x, A), emit(g, x, Bp);
            A.add(u4, v4), Bp.add(u4, v4);
        }
    }
    pairs_then_single(g, n, x, A, u2, v2);
}

// --- Runs ---------------------------------------------------------------------------------------

// Positions of a run of n pixels from column s: pixels 0 and 1 by fused multiply-adds (one only
// for a single chain), then K chains: pixel i from pixel i - K plus K c, pixel i < K (K = 4) from
// pixel i - 2 plus 2c.
template <int K, class F>
inline void chained_run(s32 s, s32 e, const RowBase& rb, F&& f) {
    if (s > e) return;
    const f64 c0 = rb.c[0], c3 = rb.c[3];
    const f64 u2 = c0 + c0, v2 = c3 + c3, u4 = u2 + u2, v4 = v2 + v2;
    const f64 du = K == 1 ? c0 : K == 2 ? u2 : u4, dv = K == 1 ? c3 : K == 2 ? v2 : v4;
    Pos ring[4];
    for (s64 x = s, i = 0; x <= e; ++x, ++i) {
        Pos p;
        if (i == 0 || (i == 1 && K > 1)) p = {std::fma(c0, f64(x), rb.u), std::fma(c3, f64(x), rb.v)};
        else if (i < K) p = {ring[(i - 2) & 3].u + u2, ring[(i - 2) & 3].v + v2};
        else p = {ring[(i - K) & 3].u + du, ring[(i - K) & 3].v + dv};
        ring[i & 3] = p;
        f(s32(x), p, e - x);
    }
}

// --- Four chains, sixteen pixels a step ------------------------------------------------------------

// Four position chains (lanes k = 0 .. 3 of qx, qy) stepped by 4c: the next sixteen positions, lane
// l at chain l mod 4 after l div 4 steps (two registers of eight doubles per coordinate); a run's
// tail takes the next group's first lanes.
struct Chains4 {
    __m256d qx, qy, sx, sy;
    Chains4() = default;
    Chains4(__m256d x, __m256d y, f64 dx, f64 dy) : qx(x), qy(y), sx(_mm256_set1_pd(dx)), sy(_mm256_set1_pd(dy)) {}
    __attribute__((always_inline)) void next(__m512d& xa, __m512d& xb, __m512d& ya, __m512d& yb) {
        const auto join = [](__m256d lo, __m256d hi) { return _mm512_insertf64x4(_mm512_castpd256_pd512(lo), hi, 1); };
        const __m256d x1 = _mm256_add_pd(qx, sx), x2 = _mm256_add_pd(x1, sx), x3 = _mm256_add_pd(x2, sx);
        const __m256d y1 = _mm256_add_pd(qy, sy), y2 = _mm256_add_pd(y1, sy), y3 = _mm256_add_pd(y2, sy);
        xa = join(qx, x1), xb = join(x2, x3), ya = join(qy, y1), yb = join(y2, y3);
        qx = _mm256_add_pd(x3, sx), qy = _mm256_add_pd(y3, sy);
    }
};

// The four chains of columns s .. s + 3 of the row with base (u, v), each a fused multiply-add at
// its column, stepped by 4c (2 (2c)).
inline Chains4 fused_chains4(s32 s, const f64* c, f64 u, f64 v) {
    const __m256d k4 = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(s), _mm_setr_epi32(0, 1, 2, 3)));
    return Chains4(_mm256_fmadd_pd(_mm256_set1_pd(c[0]), k4, _mm256_set1_pd(u)),
                   _mm256_fmadd_pd(_mm256_set1_pd(c[3]), k4, _mm256_set1_pd(v)), 2 * (2 * c[0]), 2 * (2 * c[3]));
}

// The same walk pixel by pixel: f(x, u, v) for x = s..e in order, groups of four from the chains,
// a trailing pair from chains 0 and 1 and a trailing single from the next chain.
template <class F>
inline void grouped_run(s32 s, s32 e, const RowBase& rb, F&& f) {
    if (s > e) return;
    f64 gx[4], gy[4];
    for (int k = 0; k < 4; ++k) {
        gx[k] = std::fma(rb.c[0], f64(s64(s) + k), rb.u);
        gy[k] = std::fma(rb.c[3], f64(s64(s) + k), rb.v);
    }
    const f64 sx = 2 * (2 * rb.c[0]), sy = 2 * (2 * rb.c[3]);
    const s64 n = s64(e) - s;
    s64 i = 0;
    for (; i + 3 <= n; i += 4) {
        for (int k = 0; k < 4; ++k) f(s32(s + i + k), gx[k], gy[k]);
        for (int k = 0; k < 4; ++k) gx[k] += sx, gy[k] += sy;
    }
    int lane = 0;
    if (i + 1 <= n) {
        for (int k = 0; k < 2; ++k) f(s32(s + i + k), gx[k], gy[k]);
        i += 2, lane = 2;
    }
    if (i <= n) f(s32(s + i), gx[lane], gy[lane]);
}

// The positions of the n pixels from column s rounded to float, for a row interpolator: x of pixel
// j fma(c0, j mod 8, fma(c0, 8 ((j mod 32) div 8), X0)) plus (j div 32) additions of 32 c0, from
// X0 = P(s); y a running value from P(s) stepped by 2 c3 per pair, the odd pixel the running value
// plus c3.
inline void float_run(s32 s, s32 n, const RowBase& rb, f32* xs, f32* ys) {
    if (n < 1) return;
    const Pos p0 = rb.at(s);
    const f64 c0 = rb.c[0], c3 = rb.c[3];
    f64 v[32];
    for (int g = 0; g < 4; ++g) {
        const f64 base = std::fma(c0, f64(8 * g), p0.u);
        for (int l = 0; l < 8; ++l) v[8 * g + l] = std::fma(c0, f64(l), base);
    }
    const f64 step = 32 * c0;
    for (s32 j = 0; j < n; j += 32) {
        const s32 m = n - j < 32 ? n - j : 32;
        for (s32 k = 0; k < m; ++k) xs[j + k] = static_cast<f32>(v[k]);
        for (int k = 0; k < 32; ++k) v[k] += step;
    }
    f64 run = p0.v;
    const f64 two = 2 * c3;
    s32 j = 0;
    for (; j + 1 < n; j += 2, run += two) {
        ys[j] = static_cast<f32>(run);
        ys[j + 1] = static_cast<f32>(run + c3);
    }
    if (j < n) ys[j] = static_cast<f32>(run);
}

// --- Rows side by side ---------------------------------------------------------------------------

// The next kChunk positions of the running sums of up to eight rows (lane k of x, y: row k's next
// position), each row's sequence of sums x += c00, y += c10 computed across the rows, eight lanes an
// addition, and handed to xs[k], ys[k] through 8 x 8 transposes.
template <int kChunk>
inline void row_chains(__m512d& x, __m512d& y, const f64* c, f64 (*xs)[kChunk], f64 (*ys)[kChunk]) {
    const __m512d cx = _mm512_set1_pd(c[0]), cy = _mm512_set1_pd(c[3]);
    const __m512i i1 = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13), i2 = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
    const __m512i i3 = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), i4 = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    const auto transpose = [&](const __m512d* r, f64 (*out)[kChunk], s32 j) {
        __m512d t[8], u[8];
        for (int p = 0; p < 4; ++p)
            t[2 * p] = _mm512_unpacklo_pd(r[2 * p], r[2 * p + 1]), t[2 * p + 1] = _mm512_unpackhi_pd(r[2 * p], r[2 * p + 1]);
        for (int h = 0; h < 2; ++h) {
            u[4 * h + 0] = _mm512_permutex2var_pd(t[4 * h], i1, t[4 * h + 2]);
            u[4 * h + 1] = _mm512_permutex2var_pd(t[4 * h], i2, t[4 * h + 2]);
            u[4 * h + 2] = _mm512_permutex2var_pd(t[4 * h + 1], i1, t[4 * h + 3]);
            u[4 * h + 3] = _mm512_permutex2var_pd(t[4 * h + 1], i2, t[4 * h + 3]);
        }
        // u[0]: columns 0 and 4 of rows 0 .. 3, u[1]: 2 and 6, u[2]: 1 and 5, u[3]: 3 and 7.
        constexpr int src[4] = {0, 2, 1, 3};
        for (int k = 0; k < 4; ++k) {
            _mm512_store_pd(out[k] + j, _mm512_permutex2var_pd(u[src[k]], i3, u[4 + src[k]]));
            _mm512_store_pd(out[k + 4] + j, _mm512_permutex2var_pd(u[src[k]], i4, u[4 + src[k]]));
        }
    };
    if constexpr (kEmulated) {
        // The portable build: each half of the eight rows (four rows a 256-bit register) four
        // positions a turn, through 4 x 4 transposes of in-lane unpacks and 16-byte stores (the
        // two-register 64-bit permutes take many AVX2 steps each). The same sums in every lane.
        const __m256d cx4 = _mm256_set1_pd(c[0]), cy4 = _mm256_set1_pd(c[3]);
        const auto quarter = [](__m256d& v, __m256d step, f64 (*out)[kChunk], s32 j) __attribute__((always_inline)) {
            const __m256d r0 = v, r1 = _mm256_add_pd(r0, step), r2 = _mm256_add_pd(r1, step), r3 = _mm256_add_pd(r2, step);
            v = _mm256_add_pd(r3, step);
            // t0: rows 0 and 2 of positions j, j + 1; t1: rows 1 and 3 of them; t2, t3 the same of j + 2, j + 3.
            const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
            const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
            _mm_store_pd(out[0] + j, _mm256_castpd256_pd128(t0));
            _mm_store_pd(out[0] + j + 2, _mm256_castpd256_pd128(t2));
            _mm_store_pd(out[1] + j, _mm256_castpd256_pd128(t1));
            _mm_store_pd(out[1] + j + 2, _mm256_castpd256_pd128(t3));
            _mm_store_pd(out[2] + j, _mm256_extractf128_pd(t0, 1));
            _mm_store_pd(out[2] + j + 2, _mm256_extractf128_pd(t2, 1));
            _mm_store_pd(out[3] + j, _mm256_extractf128_pd(t1, 1));
            _mm_store_pd(out[3] + j + 2, _mm256_extractf128_pd(t3, 1));
        };
        __m256d xl = _mm512_castpd512_pd256(x), xh = _mm512_extractf64x4_pd(x, 1);
        __m256d yl = _mm512_castpd512_pd256(y), yh = _mm512_extractf64x4_pd(y, 1);
        for (s32 j = 0; j < kChunk; j += 4) {
            quarter(xl, cx4, xs, j);
            quarter(xh, cx4, xs + 4, j);
            quarter(yl, cy4, ys, j);
            quarter(yh, cy4, ys + 4, j);
        }
        x = _mm512_insertf64x4(_mm512_castpd256_pd512(xl), xh, 1);
        y = _mm512_insertf64x4(_mm512_castpd256_pd512(yl), yh, 1);
        return;
    }
    for (s32 j = 0; j < kChunk; j += 8) {
        __m512d rx[8], ry[8];
        for (int t = 0; t < 8; ++t) rx[t] = x, ry[t] = y, x = _mm512_add_pd(x, cx), y = _mm512_add_pd(y, cy);
        transpose(rx, xs, j);
        transpose(ry, ys, j);
    }
}

}  // namespace zot::affine
