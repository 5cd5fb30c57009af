// The vector rows of the volume affine warp, sixteen voxels a step, each voxel by the scalar row
// function of its method (volume/warp/warp.h) exactly, the taps by the access of
// volume/remap/vec.h.
//
// Positions: the scalar rows accumulate x, x + d, (x + d) + d, ... in double, one rounding a
// step. In round-to-nearest those sums are formed sixteen at once where they provably equal it:
// while x and the sums stay strictly inside one binade [2^e, 2^(e+1)) (or its negative), every
// value is a multiple of u = 2^(e-52) and each step adds the same D = fl(x + d) - x, the multiple
// of u nearest to d, unless d lies exactly halfway between two multiples of u (then the steps
// alternate by the ties-to-even rule). So with D formed from the first step and no tie, lane m is
// x + m D, exact, provided lanes 1 to 15 have x's sign and exponent and, when the steps go toward
// 0, are not the binade's lower end 2^e (the step that lands there could belong to the finer
// binade below); a sum not inside makes its rounded value fail that test too, since rounding is
// monotonic and the binade's ends are doubles. A step of zero leaves every sum after the first
// as it is. Every other run of sixteen, and every run under another rounding mode, is
// accumulated one step at a time.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "simd/first_operand.h"
#include "simd/lanes.h"
#include "volume/remap/vec.h"

namespace zot::vwarp {

// One destination row: columns x0 .. x1, the first at the source position p, each next one at
// the previous plus d.
struct Row {
    s32 x0, x1;
    f64 px, py, pz, dx, dy, dz;
};

namespace vec {

using vremap::Box;
using vremap::Kernel;
using vremap::vec::Reach;

inline u64 bits(f64 v) {
    u64 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline f64 from_bits(u64 b) {
    f64 v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// The lanes of c (lanes 0..7 of a, 8..15 of b) with the sign and exponent of the base bx, and
// not at the binade's lower end when `toward` (the steps go toward 0).
inline __mmask16 same_binade(__m512d a, __m512d b, u64 bx, bool toward) {
    const __m512i e = _mm512_set1_epi64(s64(bx >> 52)), mant = _mm512_set1_epi64(s64((u64(1) << 52) - 1));
    auto half = [&](__m512d c) {
        const __m512i v = _mm512_castpd_si512(c);
        const __mmask8 k = _mm512_cmpeq_epi64_mask(_mm512_srli_epi64(v, 52), e);
        return toward ? __mmask8(k & _mm512_test_epi64_mask(v, mant)) : k;
    };
    return __mmask16(_mm512_kunpackb(half(b), half(a)));
}

// The next sixteen positions of one axis into lo (lanes 0..7) and hi (8..15); x becomes the one
// after them. `nearest`: the rounding mode is round to nearest.
inline void next16(f64& x, f64 d, bool nearest, __m512d& lo, __m512d& hi) {
    if (nearest && d == 0.0) {
        // x + 0 is x, and a second step changes nothing (the sign of a zero sum is settled).
        const f64 y = x + d;
        lo = _mm512_mask_mov_pd(_mm512_set1_pd(y), 1, _mm512_set1_pd(x));
        hi = _mm512_set1_pd(y);
        x = y;
        return;
    }
    // The base's binade can be stepped through at once: D and no tie.
    auto steady = [&](u64 bx, f64* D) {
        const u64 E = (bx >> 52) & 0x7FF;
        if (!nearest || E < 54 || E == 0x7FF) return false;
        *D = (x + d) - x;
        return std::fabs(d - *D) != from_bits((E - 53) << 52);
    };
    f64 D;
    const u64 bx = bits(x);
    const bool toward = std::signbit(d) != std::signbit(x);
#ifdef ZOT_EMULATED_AVX512
    // The portable build tests the lanes in 256-bit registers (its 64-bit mask compares and
    // mask joins take several steps each).
    if (steady(bx, &D)) {
        const __m256i e = _mm256_set1_epi64x(s64(bx >> 52)), mant = _mm256_set1_epi64x(s64((u64(1) << 52) - 1));
        const __m256d vD = _mm256_set1_pd(D), vx = _mm256_set1_pd(x);
        __m256d q[4];
        unsigned in = 0;
        for (int g = 0; g < 4; ++g) {
            q[g] = _mm256_fmadd_pd(_mm256_setr_pd(4 * g, 4 * g + 1, 4 * g + 2, 4 * g + 3), vD, vx);
            const __m256i v = _mm256_castpd_si256(q[g]);
            __m256i c = _mm256_cmpeq_epi64(_mm256_srli_epi64(v, 52), e);
            if (toward) c = _mm256_andnot_si256(_mm256_cmpeq_epi64(_mm256_and_si256(v, mant), _mm256_setzero_si256()), c);
            in |= unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(c))) << (4 * g);
        }
        if ((~in & 0xFFFE) == 0) {
            lo = _mm512_insertf64x4(_mm512_castpd256_pd512(q[0]), q[1], 1);
            hi = _mm512_insertf64x4(_mm512_castpd256_pd512(q[2]), q[3], 1);
            x = std::fma(15.0, D, x) + d;
            return;
        }
    }
#else
    if (steady(bx, &D)) {
        const __m512d i0 = _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0), i1 = _mm512_set_pd(15, 14, 13, 12, 11, 10, 9, 8);
        const __m512d vD = _mm512_set1_pd(D), vx = _mm512_set1_pd(x);
        lo = _mm512_fmadd_pd(i0, vD, vx);
        hi = _mm512_fmadd_pd(i1, vD, vx);
        if (__mmask16(~same_binade(lo, hi, bx, toward) & 0xFFFE) == 0) {
            x = std::fma(15.0, D, x) + d;
            return;
        }
    }
#endif
    // One step at a time, each sum placed in its lane in registers (a vector load of sums stored
    // one by one would wait for the stores).
#ifdef ZOT_EMULATED_AVX512
    // The portable build's masked broadcasts take several steps each: the sums in fours of
    // 256-bit registers, put together by lane inserts.
    __m256d q[4];
    for (int g = 0; g < 4; ++g) {
        const f64 s0 = x, s1 = s0 + d, s2 = s1 + d, s3 = s2 + d;
        x = s3 + d;
        q[g] = _mm256_setr_pd(s0, s1, s2, s3);
    }
    lo = _mm512_insertf64x4(_mm512_castpd256_pd512(q[0]), q[1], 1);
    hi = _mm512_insertf64x4(_mm512_castpd256_pd512(q[2]), q[3], 1);
    return;
#endif
    lo = hi = _mm512_setzero_pd();
    for (int k = 0; k < 8; ++k, x += d) lo = _mm512_mask_broadcastsd_pd(lo, __mmask8(1u << k), _mm_set_sd(x));
    for (int k = 0; k < 8; ++k, x += d) hi = _mm512_mask_broadcastsd_pd(hi, __mmask8(1u << k), _mm_set_sd(x));
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's next16 in four registers of four lanes (the flat rows, flat_rows.cpp): the
// same sums, lane by lane; x becomes the one after them. Of next16's test of lanes 1 to 15 only
// lane 15 is tested: D has d's sign or is 0 and rounding is monotonic, so the lanes x + m D run
// from x to lane 15 without turning back; the values next16 accepts (x's sign and exponent and,
// when the steps go toward 0, not the binade's lower end) form an interval, which then holds
// every lane when it holds lane 15 (x lies in it whenever lane 15 does); where lane 15 is
// outside, next16 rejects the step on that lane.
__attribute__((always_inline)) inline void next16_quads(f64& x, f64 d, bool nearest, __m256d q[4]) {
    if (nearest && d == 0.0) {
        const f64 y = x + d;
        q[0] = _mm256_setr_pd(x, y, y, y);
        q[1] = q[2] = q[3] = _mm256_set1_pd(y);
        x = y;
        return;
    }
    const u64 bx = bits(x), E = (bx >> 52) & 0x7FF;
    if (nearest && E >= 54 && E != 0x7FF) {
        const f64 D = (x + d) - x;
        if (std::fabs(d - D) != from_bits((E - 53) << 52)) {
            const bool toward = std::signbit(d) != std::signbit(x);
            const f64 last = std::fma(15.0, D, x);
            const u64 bl = bits(last);
            if ((bl >> 52) == (bx >> 52) && !(toward && (bl & ((u64(1) << 52) - 1)) == 0)) {
                const __m256d vD = _mm256_set1_pd(D), vx = _mm256_set1_pd(x);
                for (int g = 0; g < 4; ++g)
                    q[g] = _mm256_fmadd_pd(_mm256_setr_pd(4 * g, 4 * g + 1, 4 * g + 2, 4 * g + 3), vD, vx);
                x = last + d;
                return;
            }
        }
    }
    for (int g = 0; g < 4; ++g) {
        const f64 s0 = x, s1 = s0 + d, s2 = s1 + d, s3 = s2 + d;
        x = s3 + d;
        q[g] = _mm256_setr_pd(s0, s1, s2, s3);
    }
}
#endif

inline __m512i join(__m256i lo, __m256i hi) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}
inline __m512 join(__m256 lo, __m256 hi) {
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(lo)),
                                               _mm256_castps_pd(hi), 1));
}

// Sixteen positions of the three axes.
struct Pos {
    __m512d x[2], y[2], z[2];
    // The next sixteen positions of the three axes from (x, y, z) by the row's steps; the three
    // become the positions after them.
    __attribute__((always_inline)) void next(f64& x, f64& y, f64& z, const Row& r, bool nearest) {
        next16(x, r.dx, nearest, this->x[0], this->x[1]);
        next16(y, r.dy, nearest, this->y[0], this->y[1]);
        next16(z, r.dz, nearest, this->z[0], this->z[1]);
    }
};

// What the rows of one call share: the tap access, the box's bounds in double and its upper
// bounds as integers, and whether the rounding mode is round to nearest.
template <class T>
struct Source {
    Reach<T> reach;
    Box box;
    __m512d lo[3], hi[3];
    __m512i top[3];
    bool nearest;
    Source(const Reach<T>& r, const Box& b) : reach(r), box(b) {
        const s32 l[3] = {b.xMin, b.yMin, b.zMin}, h[3] = {b.xMax, b.yMax, b.zMax};
        for (int a = 0; a < 3; ++a) {
            lo[a] = _mm512_set1_pd(l[a]);
            hi[a] = _mm512_set1_pd(h[a]);
            top[a] = _mm512_set1_epi32(h[a]);
        }
        nearest = (_mm_getcsr() & _MM_ROUND_MASK) == _MM_ROUND_NEAREST;
    }
};

// The lanes of t whose position lies within the box, compared in double: a coordinate that is
// not a number is outside, or inside with `NanIn` (the tricubic rows).
template <bool NanIn, class T>
inline __mmask16 inside_mask(__mmask16 t, const Pos& p, const Source<T>& s) {
    constexpr int ge = NanIn ? _CMP_NLT_UQ : _CMP_GE_OQ, le = NanIn ? _CMP_NGT_UQ : _CMP_LE_OQ;
    const __m512d* v[3] = {p.x, p.y, p.z};
    __mmask8 a = __mmask8(t), c = __mmask8(t >> 8);
    for (int k = 0; k < 3; ++k) {
        a = _mm512_mask_cmp_pd_mask(a, v[k][0], s.lo[k], ge);
        a = _mm512_mask_cmp_pd_mask(a, v[k][0], s.hi[k], le);
        c = _mm512_mask_cmp_pd_mask(c, v[k][1], s.lo[k], ge);
        c = _mm512_mask_cmp_pd_mask(c, v[k][1], s.hi[k], le);
    }
    return __mmask16(_mm512_kunpackb(c, a));
}

// Walks the columns of a run sixteen at a time: body(column, lanes, positions) for every step
// with a lane inside the box.
template <bool NanIn = false, class T, class Body>
inline void columns(const Row& r, const Source<T>& s, Body body) {
    f64 x = r.px, y = r.py, z = r.pz;
    for (s64 c = r.x0; c <= r.x1; c += vremap::vec::kStep) {
        Pos p;
        p.next(x, y, z, r, s.nearest);
        const __mmask16 m = inside_mask<NanIn>(first_n<16>(s64(r.x1) - c + 1), p, s);
        if (m) body(c, m, p);
    }
}

// The sixteen positions of one axis truncated, rounded in the current mode, and in single
// precision.
inline __m512i trunc16(const __m512d v[2]) { return join(_mm512_cvttpd_epi32(v[0]), _mm512_cvttpd_epi32(v[1])); }
inline __m512i round16(const __m512d v[2]) { return join(_mm512_cvtpd_epi32(v[0]), _mm512_cvtpd_epi32(v[1])); }
inline __m512 single16(const __m512d v[2]) { return join(_mm512_cvtpd_ps(v[0]), _mm512_cvtpd_ps(v[1])); }

#ifdef ZOT_EMULATED_AVX512
// The portable build's trilinear 32f rows: the sixteen positions of a step as columns() forms
// them, then each half of eight lanes on 256-bit registers by the inside test, integer parts,
// fractions, taps and sums of row(); both halves are formed before either is stored. Where two
// NaNs meet, the one kept is row()'s: the product's NaN over the addend's in each fused step
// (the second column's tap, the first row's sum) and the first plane's in the last sum. The
// positions are formed inline (a call a step for each axis took a tenth of the time).
__attribute__((flatten)) inline void linear_row8(const Source<f32>& s, f32* dst, const Row& r) {
    using H = __m256d;
    const __m256 one = _mm256_set1_ps(1.0f);
    f64 x = r.px, y = r.py, z = r.pz;
    for (s64 c = r.x0; c <= r.x1; c += vremap::vec::kStep) {
        Pos p;
        p.next(x, y, z, r, s.nearest);
        const s64 left = s64(r.x1) - c + 1;
        unsigned in[2];
        __m256 res[2];
        for (int h = 0; h < 2; ++h) {
            const __m512d* v[3] = {&p.x[h], &p.y[h], &p.z[h]};
            unsigned m = 0;
            for (int q = 0; q < 2; ++q) {
                __m256d t = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
                for (int a = 0; a < 3; ++a) {
                    const H u = zot_emu::half<H>(*v[a], q);
                    t = _mm256_and_pd(t, _mm256_cmp_pd(u, zot_emu::half<H>(s.lo[a], 0), _CMP_GE_OQ));
                    t = _mm256_and_pd(t, _mm256_cmp_pd(u, zot_emu::half<H>(s.hi[a], 0), _CMP_LE_OQ));
                }
                m |= unsigned(_mm256_movemask_pd(t)) << (4 * q);
            }
            in[h] = m & unsigned(first_lanes<8>(left - 8 * h));
            if (!in[h]) continue;
            __m256i n[3];
            __m256 f[3], g[3];
            for (int a = 0; a < 3; ++a) {
                const H u0 = zot_emu::half<H>(*v[a], 0), u1 = zot_emu::half<H>(*v[a], 1);
                const __m256i t = _mm256_set_m128i(_mm256_cvttpd_epi32(u1), _mm256_cvttpd_epi32(u0));
                n[a] = _mm256_add_epi32(t, _mm256_cmpeq_epi32(t, zot_emu::half<__m256i>(s.top[a], 0)));
                const __m256 sp = _mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0));
                f[a] = _mm256_sub_ps(sp, _mm256_cvtepi32_ps(n[a]));
                g[a] = _mm256_sub_ps(one, f[a]);
            }
            const __m256i sel = zot_emu::lane_mask<f32>(in[h]);
            __m256 t[2][2][2];
            vremap::vec::trilinear_taps8<true>(s.reach, sel, n[0], n[1], n[2], t);
            __m256 V[2];
            for (int q = 0; q < 2; ++q) {
                __m256 U[2];
                for (int w = 0; w < 2; ++w) U[w] = fmadd132_first(t[q][w][1], _mm256_mul_ps(g[0], t[q][w][0]), f[0]);
                V[q] = fmadd132_first(U[0], _mm256_mul_ps(f[1], U[1]), g[1]);
            }
            res[h] = add_first(_mm256_mul_ps(g[2], V[0]), _mm256_mul_ps(f[2], V[1]));
        }
        vremap::vec::store_halves8(dst + c, res, in);
    }
}

// A row whose z position is the same at every voxel: a step of zero that leaves the first
// position's bits as they are (then each later sum is that position again, in any rounding mode).
inline bool flat_z(const Row& r) { return r.dz == 0.0 && bits(r.pz + r.dz) == bits(r.pz); }

// The rows of linear_row8 where flat_z holds, in a unit of their own (flat_rows.cpp), so that
// this unit keeps the code of its other rows: the z integer part, fraction and plane formed
// once a row.
void flat_linear_row8(const Source<f32>& s, f32* dst, const Row& r);
#endif

// One destination row of the method K.
template <class T, Kernel K>
void row(const Source<T>& s, T* dst, const Row& r) {
#ifdef ZOT_EMULATED_AVX512
    if constexpr (K == Kernel::Linear && std::is_same_v<T, f32>) {
        if (flat_z(r)) return flat_linear_row8(s, dst, r);
        return linear_row8(s, dst, r);
    }
#endif
    constexpr bool cubic = K != Kernel::Nearest && K != Kernel::Linear;
    const __m512 one = _mm512_set1_ps(1.0f);
    columns<cubic>(r, s, [&](s64 c, __mmask16 m, const Pos& p) {
        if constexpr (K == Kernel::Nearest) {
            vremap::vec::copy_voxels<T>(s.reach, dst + c, m, round16(p.x), round16(p.y), round16(p.z));
        } else if constexpr (K == Kernel::Linear) {
            using vremap::vec::fraction;
            using vremap::vec::step_back;
            const __m512i i = step_back(trunc16(p.x), s.top[0]), j = step_back(trunc16(p.y), s.top[1]),
                          k = step_back(trunc16(p.z), s.top[2]);
            const __m512 fx = fraction(single16(p.x), i), fy = fraction(single16(p.y), j),
                         fz = fraction(single16(p.z), k);
            const __m512 gx = _mm512_sub_ps(one, fx), gy = _mm512_sub_ps(one, fy), gz = _mm512_sub_ps(one, fz);
            __m512 v[2][2][2];
            vremap::vec::trilinear_taps<T>(s.reach, m, i, j, k, v);
            __m512 V[2];
            for (int q = 0; q < 2; ++q) {
                __m512 U[2];
                for (int w = 0; w < 2; ++w)
                    U[w] = _mm512_fmadd_ps(fx, v[q][w][1], _mm512_mul_ps(gx, v[q][w][0]));
                V[q] = _mm512_fmadd_ps(gy, U[0], _mm512_mul_ps(fy, U[1]));
            }
            vremap::vec::store_round<T>(dst + c, m, _mm512_add_ps(_mm512_mul_ps(fz, V[1]), _mm512_mul_ps(gz, V[0])));
        } else {
            using vremap::vec::fraction;
            const __m512i i = trunc16(p.x), j = trunc16(p.y), k = trunc16(p.z);
            vremap::vec::cubic_voxels<T, K>(s.reach, s.box, dst + c, m, i, j, k, fraction(single16(p.x), i),
                                            fraction(single16(p.y), j), fraction(single16(p.z), k));
        }
    });
}

template <class T>
using RowFn = void (*)(const Source<T>&, T*, const Row&);

template <class T>
inline RowFn<T> row_fn(int code) {
    return vremap::method_row(code, [](auto k) -> RowFn<T> { return &row<T, decltype(k)::value>; });
}

}  // namespace vec
}  // namespace zot::vwarp
