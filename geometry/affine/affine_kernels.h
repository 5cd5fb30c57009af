// The nearest and linear affine kernels: one template per interpolation and border kind over the
// element type and channel count.
//
// Destination pixel (x, y) samples the source at u = c0 x + c1 y + c2, v = c3 x + c4 y + c5. The
// row base (c1 y + c2, c4 y + c5) of a kernel's first row is one fused multiply-add per
// coordinate; later rows add (c1, c4) to it (the 64f linear kernels form it afresh from the row
// number). Every run of columns starts at its first column s with (c0 s + base_u, c3 s + base_v),
// one fused multiply-add each, and steps from there:
//  - runs read without a test (the inner spans) hold positions in pairs of neighbouring columns,
//    the second from its own fused multiply-add, and add the exact steps 2c, 4c, 8c in blocks of
//    8-4-2-1, 4-2-1 or 2-1 pixels (by pixel size, the table in Blocks below);
//  - linear runs with tested or clamped taps add c to the previous pixel's position;
//  - nearest runs with clamped indices hold pairs (Q(s), Q(s) + c) and add 2c (the 64f one-channel
//    kernels: groups of four, Q(s) + 2c and Q(s) + 3c, 3c = c + 2c).
// Nearest adds 0.5 to the first positions of a run and truncates toward zero (ties go up).
// Linear interpolates vertically first, L = fy (c - a) + a, R = fy (d - b) + b, each one fused
// multiply-add, then fx (R - L) + L: fused, or with the product rounded first where the table
// says (one-channel kernels; the third channel of the 64f three-channel ones), in float for the
// integer and 32f types and double for 64f; integers are converted in the current rounding mode
// and saturated.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "geometry/affine/vector_rows.h"
#include "geometry/affine/walk.h"
#include "geometry/sample/kernel.h"
#include "geometry/warp/edge.h"
#include "geometry/warp/spec.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

namespace zot::affine {

using warp::RowSpan;

template <class T, int N>
struct Px {
    static constexpr bool k64f = std::is_same_v<T, f64>;
    static constexpr bool k8u = std::is_same_v<T, u8>;
    static constexpr s64 bytes = s64(sizeof(T)) * N;
    using W = std::conditional_t<k64f, f64, f32>;  // working precision of the linear kernels
    // Blocks of the runs read without a test.
    static constexpr Blocks linear_blocks =
        N == 1 ? (k64f ? Blocks::B421 : Blocks::B8421) : (k64f ? Blocks::B21 : Blocks::B421);
    static constexpr Blocks nearest_blocks = (k64f && N > 1) ? Blocks::B421 : Blocks::B8421;
    // Channels whose last step takes two roundings: a one-channel pixel, the third channel of a
    // 64f three-channel pixel.
    static constexpr unsigned two_round = N == 1 ? 1u : (k64f && N == 3) ? 4u : 0u;
    static constexpr bool nearest_quads = k64f && N == 1;  // clamped nearest runs in fours
    static constexpr bool fresh_base = k64f;               // linear row bases from the row number
};

// --- Pixel access (byte steps of any remainder: every access by memcpy) --------------------------

template <class T>
inline T ld(const void* p, int k) {
    T v;
    std::memcpy(&v, static_cast<const u8*>(p) + k * sizeof(T), sizeof(T));
    return v;
}

template <class T, int N>
inline const u8* src_px(const u8* src, s64 step, s32 col, s32 row) {
    return src + s64(row) * step + s64(col) * Px<T, N>::bytes;
}

template <class T, int N>
inline u8* dst_px(u8* row, s32 x) {
    return row + s64(x) * Px<T, N>::bytes;
}

// Element k of a pixel from a result in working precision: floating types rounded to theirs,
// integers converted (Round) and saturated.
template <class T, Round R = Round::Current, class W>
inline void put(u8* p, int k, W r) {
    T v;
    if constexpr (std::is_floating_point_v<T>) v = static_cast<T>(r);
    else if constexpr (R == Round::HalfUp) v = sat<T>(s64(cvtt_s32(r + W(0.5))));
    else v = sat_round<T>(r);
    std::memcpy(p + k * sizeof(T), &v, sizeof(T));
}

// The blend of one channel's taps in the order B (see Blend); `two`: the columns-first fused
// blend's last step with the product rounded first.
template <Blend B, class W>
inline W blend(W a, W b, W c, W d, W fx, W fy, bool two) {
    if constexpr (B == Blend::ColsFused) {
        const W L = std::fma(fy, c - a, a), R = std::fma(fy, d - b, b);
        return two ? (R - L) * fx + L : std::fma(fx, R - L, L);
    } else if constexpr (B == Blend::RowsFused) {
        const W top = std::fma(fx, b - a, a), bottom = std::fma(fx, d - c, c);
        return std::fma(fy, bottom - top, top);
    } else if constexpr (B == Blend::ColsProducts) {
        const W left = a * (W(1) - fy) + c * fy, right = b * (W(1) - fy) + d * fy;
        return left * (W(1) - fx) + right * fx;
    } else if constexpr (B == Blend::RowsProducts) {
        const W top = a * (W(1) - fx) + b * fx, bottom = c * (W(1) - fx) + d * fx;
        return top * (W(1) - fy) + bottom * fy;
    } else {
        const W top = a + fx * (b - a), bottom = c + fx * (d - c);
        return top + fy * (bottom - top);
    }
}

// The linear rule of a warp for T, N: the blend order, whether a position is rounded to float
// before its cell is taken (else the cell of the double position, the fraction rounded to the
// working precision), which channels take two roundings in the last step (bit k: channel k),
// how integers are rounded, and whether 8u blends in Q14 instead (weights rounded from
// 16384 f of the double fractions, (T (16384 - wy) + B wy + 2^19) >> 20 of the row blends
// T = (a (16384 - wx) + b wx) >> 8, B likewise).
// The affine warp: columns first, fused; 8u from float positions.
template <class T, int N>
struct LinearRule {
    static constexpr Blend blend = Blend::ColsFused;
    static constexpr bool float_pos = Px<T, N>::k8u;
    static constexpr unsigned two = Px<T, N>::two_round;
    static constexpr Round round = Round::Current;
    static constexpr bool q14 = false;
};

// The bilinear value of every channel from the taps a (top left), b (top right), c (bottom
// left), d (bottom right) at the fractions fx, fy (Q14: fractions in double), in rule R; channel
// k takes two roundings in its last step when bit k of `two`.
template <class T, int N, class R = LinearRule<T, N>, class W>
inline void lerp(const u8* a, const u8* b, const u8* c, const u8* d, W fx, W fy, u8* out, unsigned two) {
    if constexpr (R::q14) {
        const s32 wx = cvt_s32(16384.0 * fx), wy = cvt_s32(16384.0 * fy);
        for (int k = 0; k < N; ++k) {
            const s32 top = (a[k] * (16384 - wx) + b[k] * wx) >> 8;
            const s32 bottom = (c[k] * (16384 - wx) + d[k] * wx) >> 8;
            out[k] = sat<u8>(s64((top * (16384 - wy) + bottom * wy + 524288) >> 20));
        }
    } else {
        for (int k = 0; k < N; ++k) {
            const W A = W(ld<T>(a, k)), B = W(ld<T>(b, k)), C = W(ld<T>(c, k)), D = W(ld<T>(d, k));
            put<T, R::round>(out, k, blend<R::blend>(A, B, C, D, fx, fy, (two >> k & 1u) != 0));
        }
    }
}

// --- Pixels --------------------------------------------------------------------------------------

struct Src {
    const u8* p;
    s64 step;
    s32 xLimit, yLimit;
};

// A linear pixel read without a test: the integer parts truncated and limited to W - 2, H - 2
// (R::float_pos: of the position rounded to float, the fraction in float; R::q14: the fraction in
// double).
template <class T, int N, class R = LinearRule<T, N>>
inline void linear_direct(const Src& s, u8* out, f64 u, f64 v, unsigned two) {
    using W = std::conditional_t<R::q14, f64, typename Px<T, N>::W>;
    s32 iu, iv;
    W fx, fy;
    if constexpr (R::float_pos) {
        const f32 uf = f32(u), vf = f32(v);
        iu = std::min(cvtt_s32(uf), s.xLimit - 1);
        iv = std::min(cvtt_s32(vf), s.yLimit - 1);
        fx = uf - f32(iu);
        fy = vf - f32(iv);
    } else {
        iu = std::min(cvtt_s32(u), s.xLimit - 1);
        iv = std::min(cvtt_s32(v), s.yLimit - 1);
        fx = W(u - f64(iu));
        fy = W(v - f64(iv));
    }
    const u8* a = src_px<T, N>(s.p, s.step, iu, iv);
    const u8* c = a + s.step;
    lerp<T, N, R>(a, a + Px<T, N>::bytes, c, c + Px<T, N>::bytes, fx, fy, out, two);
}

inline s32 wrap_inc(s32 i) { return static_cast<s32>(static_cast<u32>(i) + 1u); }

// A linear pixel whose taps outside the source take the border value: integer parts by floor.
template <class T, int N>
inline void linear_tested(const Src& s, const T* border, u8* out, f64 u, f64 v) {
    using W = typename Px<T, N>::W;
    const f64 fu = std::floor(u), fv = std::floor(v);
    const s32 iu = cvtt_s32(fu), iv = cvtt_s32(fv);
    const W fx = W(u - fu), fy = W(v - fv);
    const u8* bv = reinterpret_cast<const u8*>(border);
    const auto tap = [&](s32 col, s32 row) {
        return (col < 0 || col > s.xLimit || row < 0 || row > s.yLimit)
                   ? bv
                   : src_px<T, N>(s.p, s.step, col, row);
    };
    const s32 iu1 = wrap_inc(iu), iv1 = wrap_inc(iv);
    lerp<T, N>(tap(iu, iv), tap(iu1, iv), tap(iu, iv1), tap(iu1, iv1), fx, fy, out,
               Px<T, N>::two_round);
}

// A linear pixel with every tap clamped into the source: integer parts truncated, fractions at
// least 0.
template <class T, int N>
inline void linear_clamped(const Src& s, u8* out, f64 u, f64 v) {
    using W = typename Px<T, N>::W;
    // Positions are first limited to [-2, limit + 2], which changes no result inside that range
    // and keeps a position beyond the 32-bit range on its own side of the source.
    u = warp::near_limit(u, s.xLimit);
    v = warp::near_limit(v, s.yLimit);
    const s32 iu = cvtt_s32(u), iv = cvtt_s32(v);
    W fx = W(u - f64(iu)), fy = W(v - f64(iv));
    fx = fx > W(0) ? fx : W(0);
    fy = fy > W(0) ? fy : W(0);
    using warp::clamp_index;
    const s32 c0 = clamp_index(iu, 0, s.xLimit), c1 = clamp_index(wrap_inc(iu), 0, s.xLimit);
    const s32 r0 = clamp_index(iv, 0, s.yLimit), r1 = clamp_index(wrap_inc(iv), 0, s.yLimit);
    lerp<T, N>(src_px<T, N>(s.p, s.step, c0, r0), src_px<T, N>(s.p, s.step, c1, r0),
               src_px<T, N>(s.p, s.step, c0, r1), src_px<T, N>(s.p, s.step, c1, r1), fx, fy, out,
               Px<T, N>::two_round);
}

// A nearest pixel: the half-shifted position truncated toward zero, clamped when asked.
template <class T, int N, bool Clamp>
inline void nearest_px(const Src& s, u8* out, f64 qu, f64 qv) {
    if constexpr (Clamp) {  // limited first, as the linear clamped pixel
        qu = warp::near_limit(qu, s.xLimit);
        qv = warp::near_limit(qv, s.yLimit);
    }
    s32 iu = cvtt_s32(qu), iv = cvtt_s32(qv);
    if constexpr (Clamp) {
        iu = warp::clamp_index(iu, 0, s.xLimit);
        iv = warp::clamp_index(iv, 0, s.yLimit);
    }
    std::memcpy(out, src_px<T, N>(s.p, s.step, iu, iv), Px<T, N>::bytes);
}

// A linear 8u three-channel run read without a test, sixteen pixels a step: the positions of
// blocked_run's 4-2-1 blocks (four chains, lanes 0 and 1 from their fused multiply-adds, lanes 2
// and 3 those plus 2c, each stepped by 4c; the last pixel of a run of 4k + 3 pixels is lane 0 of
// its group plus 2c), then linear_direct's value of each pixel.
inline void rgb8_direct(const Src& s, u8* row, s32 a, s32 e, const RowBase& rb) {
    const s64 n = s64(e) - a + 1;
    if (n <= 0) return;
    const f64 c0 = rb.c[0], c3 = rb.c[3];
    const f64 u0 = std::fma(c0, f64(a), rb.u), v0 = std::fma(c3, f64(a), rb.v);
    const f64 u1 = std::fma(c0, f64(s64(a) + 1), rb.u), v1 = std::fma(c3, f64(s64(a) + 1), rb.v);
    const f64 u2 = c0 + c0, v2 = c3 + c3;
    Chains4 q(_mm256_setr_pd(u0, u1, u0 + u2, u1 + u2), _mm256_setr_pd(v0, v1, v0 + v2, v1 + v2), u2 + u2, v2 + v2);
    const s64 odd = n % 4 == 3 ? n - 1 : -1;
    u8* d = row + s64(a) * 3;
    for (s64 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(n - i);
        __m512d xa, xb, ya, yb;
        q.next(xa, xb, ya, yb);
        if (odd >= i && odd < i + 16) {
            const u32 bit = u32(1) << (odd - i);
            const __m512d du = _mm512_set1_pd(u2), dv = _mm512_set1_pd(v2);
            xa = _mm512_mask_add_pd(xa, __mmask8(bit), _mm512_permutex_pd(xa, 0), du);
            xb = _mm512_mask_add_pd(xb, __mmask8(bit >> 8), _mm512_permutex_pd(xb, 0), du);
            ya = _mm512_mask_add_pd(ya, __mmask8(bit), _mm512_permutex_pd(ya, 0), dv);
            yb = _mm512_mask_add_pd(yb, __mmask8(bit >> 8), _mm512_permutex_pd(yb, 0), dv);
        }
        vec::lerp_rgb8(s.p, s32(s.step), d + 3 * i, m, vec::to_ps(m, xa, xb), vec::to_ps(m, ya, yb), s.xLimit,
                       s.yLimit);
    }
}

// A linear run with clamped taps: its row, first and last pixels and its row's base positions.
struct ClampedRun {
    u8* row;
    s32 a, e;
    f64 u, v;
};

// R linear runs with clamped taps (8u one or three channels, 32f one), sixteen pixels a step:
// each run's positions stepped_run's (one chain of sums per coordinate from P(a)), the R runs'
// chains stepped side by side so that their additions overlap, then linear_clamped's value of each
// pixel.
template <class T, int N, int R>
inline void vec_clamped(const Src& s, const ClampedRun* runs, const f64* c) {
    const f64 c0 = c[0], c3 = c[3];
    f64 u[R], v[R];
    s64 n[R], most = 0;
    for (int j = 0; j < R; ++j) {
        n[j] = s64(runs[j].e) - runs[j].a + 1;
        most = std::max(most, n[j]);
        u[j] = std::fma(c0, f64(runs[j].a), runs[j].u), v[j] = std::fma(c3, f64(runs[j].a), runs[j].v);
    }
    alignas(64) f64 us[R][16], vs[R][16];
    for (s64 i = 0; i < most; i += 16) {
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < R; ++j) us[j][k] = u[j], vs[j][k] = v[j], u[j] += c0, v[j] += c3;
        for (int j = 0; j < R; ++j) {
            if (i >= n[j]) continue;
            const __mmask16 m = first_n<16>(n[j] - i);
            u8* d = runs[j].row + s64(runs[j].a) * Px<T, N>::bytes;
            const __m512d ua = _mm512_load_pd(us[j]), ub = _mm512_load_pd(us[j] + 8);
            const __m512d va = _mm512_load_pd(vs[j]), vb = _mm512_load_pd(vs[j] + 8);
            if constexpr (N == 3) vec::clamped_rgb8(s.p, s32(s.step), d + 3 * i, m, ua, ub, va, vb, s.xLimit, s.yLimit);
            else if constexpr (std::is_same_v<T, f32>)
                vec::clamped_f32(reinterpret_cast<const f32*>(s.p), s32(s.step), reinterpret_cast<f32*>(d) + i, m, ua, ub, va, vb,
                                 s.xLimit, s.yLimit);
            else vec::clamped_c1(s.p, s32(s.step), d + i, m, ua, ub, va, vb, s.xLimit, s.yLimit);
        }
    }
}

// A linear one-channel run (8u, 32f) read without a test, sixteen pixels a step: the positions of
// blocked_run's 8-4-2-1 blocks (eight chains: lanes 0 and 1 from their fused multiply-adds, lanes
// 2, 3 those plus 2c, lanes 4, 5 plus 4c, lanes 6, 7 lanes 2, 3 plus 4c, each stepped by 8c; the
// block after the last whole one has lanes 4, 5 at lanes 0, 1 plus 4c and its last odd lane at
// the pair before it plus 2c), then linear_direct's value, the last pixel of an odd run with two
// roundings.
// A nearest 8u one-channel run with clamped indices, sixteen pixels a step: paired_run's two
// chains (Q(s) = P(s) + 0.5 and Q + c, each stepped by 2c), then nearest_px's clamped pixel.
__attribute__((noinline)) inline void gray8_nearest_clamped(const Src& s, u8* row, s32 a, s32 e, const RowBase& rb) {
    const s64 n = s64(e) - a + 1;
    if (n <= 0) return;
    const f64 c0 = rb.c[0], c3 = rb.c[3];
    const f64 qu = std::fma(c0, f64(a), rb.u) + 0.5, qv = std::fma(c3, f64(a), rb.v) + 0.5;
    f64 pu[2] = {qu, qu + c0}, pv[2] = {qv, qv + c3};
    const f64 u2 = c0 + c0, v2 = c3 + c3;
#if ZOT_EMULATED_AVX512
    // The portable build steps each chain pair as the two lanes of one register and forms the
    // positions from those registers, not through memory (eight-byte stores read back as whole
    // registers wait for every store).
    __m128d qx = _mm_setr_pd(pu[0], pu[1]), qy = _mm_setr_pd(pv[0], pv[1]);
    const __m128d dx = _mm_set1_pd(u2), dy = _mm_set1_pd(v2);
    for (s64 i = 0; i < n; i += 16) {
        __m128d x[8], y[8];
        for (int k = 0; k < 8; ++k) x[k] = qx, y[k] = qy, qx = _mm_add_pd(qx, dx), qy = _mm_add_pd(qy, dy);
        const auto quarter = [](const __m128d* h, int q) { return _mm256_set_m128d(h[2 * q + 1], h[2 * q]); };
        const __m512d ua = zot_emu::join<__m512d>(quarter(x, 0), quarter(x, 1));
        const __m512d ub = zot_emu::join<__m512d>(quarter(x, 2), quarter(x, 3));
        const __m512d va = zot_emu::join<__m512d>(quarter(y, 0), quarter(y, 1));
        const __m512d vb = zot_emu::join<__m512d>(quarter(y, 2), quarter(y, 3));
        vec::nearest_gray8(s.p, s32(s.step), row + a + i, first_n<16>(n - i), ua, ub, va, vb, s.xLimit, s.yLimit, true);
    }
#else
    alignas(64) f64 us[16], vs[16];
    for (s64 i = 0; i < n; i += 16) {
        for (int k = 0; k < 16; k += 2) {
            us[k] = pu[0], us[k + 1] = pu[1], vs[k] = pv[0], vs[k + 1] = pv[1];
            pu[0] += u2, pu[1] += u2, pv[0] += v2, pv[1] += v2;
        }
        vec::nearest_gray8(s.p, s32(s.step), row + a + i, first_n<16>(n - i), _mm512_load_pd(us), _mm512_load_pd(us + 8),
                           _mm512_load_pd(vs), _mm512_load_pd(vs + 8), s.xLimit, s.yLimit, true);
    }
#endif
}

// Nearest (8u): the first pair's positions plus 0.5 before the chains start, then nearest_px's
// pixel of each position.
template <class T, bool Nearest>
__attribute__((noinline)) void c1_direct(const Src& s, u8* row, s32 a, s32 e, const RowBase& rb) {
    const s64 n = s64(e) - a + 1;
    if (n <= 0) return;
    const f64 c0 = rb.c[0], c3 = rb.c[3];
    f64 u0 = std::fma(c0, f64(a), rb.u), v0 = std::fma(c3, f64(a), rb.v);
    f64 u1 = std::fma(c0, f64(s64(a) + 1), rb.u), v1 = std::fma(c3, f64(s64(a) + 1), rb.v);
    if constexpr (Nearest) u0 += 0.5, v0 += 0.5, u1 += 0.5, v1 += 0.5;
    const f64 u2 = c0 + c0, v2 = c3 + c3, u4 = u2 + u2, v4 = v2 + v2;
    __m512d qx = _mm512_setr_pd(u0, u1, u0 + u2, u1 + u2, u0 + u4, u1 + u4, (u0 + u2) + u4, (u1 + u2) + u4);
    __m512d qy = _mm512_setr_pd(v0, v1, v0 + v2, v1 + v2, v0 + v4, v1 + v4, (v0 + v2) + v4, (v1 + v2) + v4);
    const __m512d sx = _mm512_set1_pd(u4 + u4), sy = _mm512_set1_pd(v4 + v4);
    // The block after the whole ones: lanes 4, 5 (and 6 for a run of 8k + 7) from lanes 0, 1.
    const s64 tail = n - n % 8, r = n % 8;
    const __mmask8 at4 = r >= 5 ? __mmask8(r >= 6 ? 0x30 : 0x10) : 0, at2 = r == 3 ? 0x04 : r == 7 ? 0x40 : 0;
    const __m512i lo2 = _mm512_setr_epi64(0, 1, 0, 1, 0, 1, 0, 1);
    const auto fix = [&](__m512d q, f64 d4, f64 d2) {
        const __m512d p = _mm512_permutexvar_pd(lo2, q);
        q = _mm512_mask_add_pd(q, at4, p, _mm512_set1_pd(d4));
        if (r == 7) return _mm512_mask_add_pd(q, at2, _mm512_add_pd(p, _mm512_set1_pd(d4)), _mm512_set1_pd(d2));
        return _mm512_mask_add_pd(q, at2, p, _mm512_set1_pd(d2));
    };
    u8* d = row + s64(a) * s64(sizeof(T));
    for (s64 i = 0; i < n; i += 16) {
        const __mmask16 m = first_n<16>(n - i);
        __m512d xa = qx, ya = qy, xb = _mm512_add_pd(qx, sx), yb = _mm512_add_pd(qy, sy);
        qx = _mm512_add_pd(xb, sx), qy = _mm512_add_pd(yb, sy);
        if (r > 2 && tail == i) xa = fix(xa, u4, u2), ya = fix(ya, v4, v2);
        if (r > 2 && tail == i + 8) xb = fix(xb, u4, u2), yb = fix(yb, v4, v2);
        const __mmask16 last = (n & 1) && n - 1 - i < 16 ? __mmask16(1u << (n - 1 - i)) : __mmask16(0);
        if constexpr (Nearest)
            vec::nearest_gray8(s.p, s32(s.step), d + i, m, xa, xb, ya, yb, s.xLimit, s.yLimit, false);
        else if constexpr (std::is_same_v<T, f32>)
            vec::lerp_f32(reinterpret_cast<const f32*>(s.p), s32(s.step), reinterpret_cast<f32*>(d) + i, m, last, xa, xb, ya, yb,
                          s.xLimit, s.yLimit);
        else
            vec::lerp_gray8(s.p, s32(s.step), d + i, m, last, vec::to_ps(m, xa, xb), vec::to_ps(m, ya, yb), s.xLimit, s.yLimit);
    }
}

// --- Kernels -------------------------------------------------------------------------------------

// Nearest, Linear and Cubic (the caller's B and C); the entries name them as Interp.
using sample::Kernel;
using Interp = sample::Kernel;

template <class T, int N, Kernel I>
struct Kernels {
    using P = Px<T, N>;
    static constexpr bool kFresh = I == Kernel::Linear && P::fresh_base;

    // A run of pixels read without a test.
    static void direct(const Src& s, u8* row, s32 a, s32 b, const RowBase& rb) {
        if constexpr (I == Kernel::Linear && P::k8u && N == 3) {
            if (vec::rgb8_ok(s.step, s.xLimit, s.yLimit)) return rgb8_direct(s, row, a, b, rb);
        } else if constexpr (I == Kernel::Linear && P::k8u && N == 1) {
            if (vec::gray8_ok(s.step, s.xLimit, s.yLimit)) return c1_direct<T, I == Kernel::Nearest>(s, row, a, b, rb);
        } else if constexpr (I == Kernel::Linear && std::is_same_v<T, f32> && N == 1) {
            if (vec::f32_ok(s.step, s.xLimit, s.yLimit)) return c1_direct<T, I == Kernel::Nearest>(s, row, a, b, rb);
        } else if constexpr (I == Kernel::Nearest && P::k8u && N == 1) {
            // A source beyond the second-level cache keeps the pixel loop, whose independent loads
            // overlap their misses better than gathers do.
            if (vec::gray8_ok(s.step, s.xLimit, s.yLimit) && s64(s.yLimit + 1) * s.step <= warp::rows::vec::kFar)
                return c1_direct<T, I == Kernel::Nearest>(s, row, a, b, rb);
        }
        if constexpr (I == Kernel::Linear) {
            blocked_run<P::linear_blocks, false>(a, b, rb, [&](s32 x, f64 u, f64 v, bool last) {
                linear_direct<T, N>(s, dst_px<T, N>(row, x), u, v, last ? P::two_round : 0u);
            });
        } else {
#if ZOT_EMULATED_AVX512
            // The source and the row by value, held by the run (blocked_run's copy): a pixel's
            // store cannot change them, and the loop reads them once.
            blocked_run<P::nearest_blocks, true>(a, b, rb, [sv = s, row](s32 x, f64 u, f64 v, bool) {
                nearest_px<T, N, false>(sv, dst_px<T, N>(row, x), u, v);
            });
#else
            blocked_run<P::nearest_blocks, true>(a, b, rb, [&](s32 x, f64 u, f64 v, bool) {
                nearest_px<T, N, false>(s, dst_px<T, N>(row, x), u, v);
            });
#endif
        }
    }

    // Whether the linear runs with clamped taps take the vector rows (vec_clamped).
    static bool vec_clamps(const Src& s) {
        if constexpr (I == Kernel::Linear && P::k8u && N == 3) return vec::rgb8_ok(s.step, s.xLimit, s.yLimit);
        else if constexpr (I == Kernel::Linear && P::k8u && N == 1) return vec::gray8_ok(s.step, s.xLimit, s.yLimit);
        else if constexpr (I == Kernel::Linear && std::is_same_v<T, f32> && N == 1) return vec::f32_ok(s.step, s.xLimit, s.yLimit);
        else return false;
    }
    static constexpr bool kVecClamps = I == Kernel::Linear && ((P::k8u && (N == 1 || N == 3)) || (std::is_same_v<T, f32> && N == 1));

    // A run of pixels clamped into the source (replicate; nearest constant).
    static void clamped(const Src& s, u8* row, s32 a, s32 b, const RowBase& rb) {
        if constexpr (kVecClamps) {
            if (vec_clamps(s)) {
                const ClampedRun r{row, a, b, rb.u, rb.v};
                return vec_clamped<T, N, 1>(s, &r, rb.c);
            }
        } else if constexpr (I == Kernel::Nearest && P::k8u && N == 1) {
            if (vec::gray8_ok(s.step, s.xLimit, s.yLimit)) return gray8_nearest_clamped(s, row, a, b, rb);
        }
        if constexpr (I == Kernel::Linear) {
            stepped_run(a, b, rb, [&](s32 x, f64 u, f64 v) {
                linear_clamped<T, N>(s, dst_px<T, N>(row, x), u, v);
            });
        } else {
            paired_run<P::nearest_quads>(a, b, rb, [&](s32 x, f64 u, f64 v) {
                nearest_px<T, N, true>(s, dst_px<T, N>(row, x), u, v);
            });
        }
    }

    // A run of linear pixels whose outside taps take the border value.
    static void tested(const Src& s, const T* border, u8* row, s32 a, s32 b, const RowBase& rb) {
        stepped_run(a, b, rb, [&](s32 x, f64 u, f64 v) {
            linear_tested<T, N>(s, border, dst_px<T, N>(row, x), u, v);
        });
    }

    // The inner spans only; 30 when no pixel was written.
    static StatusCode mem(const u8* src, s64 srcStep, u8* dstRow, s64 dstStep, s32 xFirst, s32 xLast,
                          s32 rowFirst, s32 rowLast, const RowSpan* spans, const f64* c, s32 xLimit,
                          s32 yLimit) {
        if (rowLast < rowFirst) return StatusQuadMissesImage;
        const Src s{src, srcStep, xLimit, yLimit};
        RowBase rb(c, rowFirst, kFresh);
        s64 count = 0;
        for (s64 y = rowFirst; y <= rowLast; ++y, rb.next(), dstRow += dstStep) {
            const RowSpan sp = spans[y - rowFirst];
            const s32 a = std::max(sp.left, xFirst), b = std::min(sp.right, xLast);
            if (a > b) continue;
            direct(s, dstRow, a, b, rb);
            count += s64(b) - a + 1;
        }
        return count == 0 ? StatusQuadMissesImage : StatusOk;
    }

    // Every pixel of the tile rows rowFirst..rowLast and columns xFirst..xLast: inside the inner
    // spans read directly, elsewhere clamped.
    static StatusCode repl(const u8* src, s64 srcStep, u8* dstRow, s64 dstStep, s32 xFirst, s32 xLast,
                           s32 rowFirst, s32 rowLast, s32 innerFirst, s32 innerLast,
                           const RowSpan* innerSpans, const f64* c, s32 xLimit, s32 yLimit) {
        const Src s{src, srcStep, xLimit, yLimit};
        RowBase rb(c, rowFirst, kFresh);
        // The vector clamped runs of 32f go four at a time (their chains side by side; the 8u
        // blends are long enough to hide one run's chain).
        ClampedRun held[4];
        int nh = 0;
        const bool hold = std::is_same_v<T, f32> && vec_clamps(s);
        const auto clamp = [&](u8* row, s32 a, s32 b) {
            if (!hold) return clamped(s, row, a, b, rb);
            if constexpr (kVecClamps) {
                if (a > b) return;
                held[nh++] = ClampedRun{row, a, b, rb.u, rb.v};
                if (nh == 4) vec_clamped<T, N, 4>(s, held, c), nh = 0;
            }
        };
        for (s64 y = rowFirst; y <= rowLast; ++y, rb.next(), dstRow += dstStep) {
            if (y >= innerFirst && y <= innerLast) {
                const RowSpan sp = innerSpans[y - innerFirst];
                const s32 a = std::max(sp.left, xFirst), b = std::min(sp.right, xLast);
                if (a <= b) {
                    clamp(dstRow, xFirst, a - 1);
                    direct(s, dstRow, a, b, rb);
                    clamp(dstRow, b + 1, xLast);
                    continue;
                }
            }
            clamp(dstRow, xFirst, xLast);
        }
        if constexpr (kVecClamps)
            for (int j = 0; j < nh; ++j) vec_clamped<T, N, 1>(s, held + j, c);
        return StatusOk;
    }

    // The outer spans: inside the inner spans read directly, elsewhere tested against the source
    // (linear: outside taps take the border value) or clamped (nearest).
    static StatusCode cnst(const u8* src, s64 srcStep, u8* dstRow, s64 dstStep, s32 xFirst,
                           s32 xLast, s32 outerFirst, s32 outerLast, const RowSpan* outerSpans,
                           s32 innerFirst, s32 innerLast, const RowSpan* innerSpans, const f64* c,
                           s32 xLimit, s32 yLimit, const T* border) {
        const Src s{src, srcStep, xLimit, yLimit};
        const auto edge = [&](u8* row, s32 a, s32 b, const RowBase& rb) {
            if constexpr (I == Kernel::Linear)
                tested(s, border, row, a, b, rb);
            else
                clamped(s, row, a, b, rb);
        };
        if (outerLast < outerFirst) return StatusOk;
        RowBase rb(c, outerFirst, kFresh);
        for (s64 y = outerFirst; y <= outerLast; ++y, rb.next(), dstRow += dstStep) {
            const RowSpan op = outerSpans[y - outerFirst];
            const s32 a = std::max(op.left, xFirst), b = std::min(op.right, xLast);
            if (a > b) continue;
            if (y >= innerFirst && y <= innerLast) {
                const RowSpan ip = innerSpans[y - innerFirst];
                const s32 ma = std::max(ip.left, a), mb = std::min(ip.right, b);
                if (ma <= mb) {
                    edge(dstRow, a, ma - 1, rb);
                    direct(s, dstRow, ma, mb, rb);
                    edge(dstRow, mb + 1, b, rb);
                    continue;
                }
            }
            edge(dstRow, a, b, rb);
        }
        return StatusOk;
    }
};

}  // namespace zot::affine
