// The cubic affine kernels: the (B, C) cubic weight table, the three pixel rules (interior,
// constant, replicate) and the drivers of the four border kinds, one template each over the
// element type and channel count.
//
// The cubic of parameters B and C weights the taps at offsets -1, 0, +1, +2 of the integer part
// by w_j(t) = T[0][j] t^3 + T[1][j] t^2 + T[2][j] t + T[3][j], the pieces of
//   k(d) = ((12 - 9B - 6C)|d|^3 + (-18 + 12B + 6C)|d|^2 + (6 - 2B)) / 6        for |d| < 1,
//          ((-B - 6C)|d|^3 + (6B + 30C)|d|^2 + (-12B - 48C)|d| + (8B + 24C)) / 6 for |d| < 2.
// The table is the sampling layer's (sample::BcTaps): every entry formed in double by its fused
// steps and rounded once to float (64f keeps the doubles).
//
// Rules, per destination pixel at source position (u, v):
//  - interior (runs read without a test): integer parts truncated toward zero and clamped to
//    [lower + 1, upper - 2], fractions against the clamped parts; weights by Horner's scheme
//    (64f: the power form);
//  - constant: integer parts floor(p) (64f: p - 0.5 rounded to nearest, ties to even),
//    taps outside [lower, upper] take the border pixel; weights in the power form;
//  - replicate: positions limited to the 32-bit range (warp::cubic_limit), integer parts p - 0.5
//    rounded to nearest, ties to even (warp::cubic_cell), every tap index clamped into
//    [lower, upper] on its own, fractions from the unclamped parts; power form.
// Integer parts never follow the caller's rounding mode, so that under any mode the fractions
// lie in [0, 1]; that mode rounds the fractions to float and the integer results only.
// The sums are float (64f: double) with the association of the table in `sum` below; integer
// results are converted in the current rounding mode and saturated.
// Positions: every run starts from fused multiply-adds at its first column(s) and continues by
// repeated addition: interior runs keep four chains (one channel; 64f: two), two (three and four
// channels; 64f: one); edge runs one. Row bases start with a fused multiply-add at the driver's
// first row and add (c1, c4) per row.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "geometry/affine/affine_kernels.h"
#include "geometry/sample/kernel.h"
#include "geometry/sample/orders.h"
#include "geometry/warp/edge.h"
#include "geometry/warp/spec.h"
#include "simd/rules.h"
#include "simd/store_sat.h"

// GCC's straight-line vectorizer folds the four-channel float interior pixel wrongly at -O3 (the
// taps' values come out as garbage); that one routine is compiled without it.
#if defined(__GNUC__) && !defined(__clang__)
#define ZOT_CUBIC_NO_SLP __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define ZOT_CUBIC_NO_SLP
#endif

namespace zot::affine::cubic {

// The position walk of the runs (geometry/affine/walk.h).
using affine::chained_run;
using affine::Pos;

// --- The weight table ---------------------------------------------------------------------------

// The tap table of (B, C) (geometry/sample/kernel.h): single precision, or kept in double (64f).
template <class W>
using Table = sample::BcTaps<W>;

// The weight forms of the single-precision table: Horner's scheme or the power form
// (sample::order::Horner, Power), one statement for a pixel and for sixteen.
enum class WForm { Horner, Power };

template <WForm F, class V>
inline void weights(const Table<f32>& T, V t, V* w) {
    if constexpr (F == WForm::Horner) sample::order::Horner::weights(T.t, t, w);
    else sample::order::Power::weights(T.t, t, w);
}

// Double weights: taps +1 and +2 subtract the stored coefficients of taps 0 and -1.
template <WForm>
inline void weights(const Table<f64>& T, f64 t, f64* w) {
    const auto& c = T.t;
    const f64 t2 = t * t, t3 = t * t2;
    w[0] = std::fma(c[2][0], t, std::fma(c[1][0], t2, std::fma(c[0][0], t3, c[3][0])));
    w[1] = std::fma(c[2][1], t, std::fma(c[1][1], t2, std::fma(c[0][1], t3, c[3][1])));
    w[2] = std::fma(c[1][2], t2, -std::fma(c[2][0], t, -c[3][2])) - c[0][1] * t3;
    w[3] = std::fma(c[1][3], t2, -std::fma(c[2][1], t, -c[3][3])) - c[0][0] * t3;
}

// --- Sums ---------------------------------------------------------------------------------------

// s[r][j]: tap row r (offset r - 1), tap column j; wy row weights, wx column weights.
enum class Sum {
    Mem1,      // S_j = s0 wy0 + (s1 wy1 + (s2 wy2 + [wy3 s3])); ([S0 wx0] + [S1 wx1]) + ([S2 wx2] + [S3 wx3])
    Mem3B,     // S_j = s3 wy3 + (s2 wy2 + (s1 wy1 + [s0 wy0])), S_0 rows 3, 2 swapped; S0 wx0 + (([S2 wx2] + [S3 wx3]) + [S1 wx1])
    Mem3F,     // as Mem3B with rows 0 then 1 innermost
    Mem4B,     // S_j as Mem3B; (S0 wx0 + [S1 wx1]) + (S2 wx2 + [S3 wx3])
    Mem4F,     // H_r = s3 wx3 + (s2 wx2 + (s0 wx0 + [s1 wx1])); H0 wy0 + (H1 wy1 + (H2 wy2 + [H3 wy3]))
    Mem4B32,   // H_r = s3 wx3 + (s2 wx2 + (s1 wx1 + [s0 wx0])); as Mem4F
    Const1,    // S = (s0 wy0 + [s1 wy1]) + (s3 wy3 + [s2 wy2]); ([P0] + [P1]) + ([P2] + [P3])
    Repl1,     // S = (s1 wy1 + [s0 wy0]) + (s3 wy3 + [s2 wy2]); as Const1
    Repl1F,    // S = s0 wy0 + (s2 wy2 + (s3 wy3 + [s1 wy1])); as Const1
    Edge3,     // S = s3 wy3 + (s2 wy2 + (s1 wy1 + [s0 wy0])); (S0 wx0 + [P1]) + ([P2] + [P3])
    Edge4,     // S as Edge3; S0 wx0 + (S1 wx1 + (S2 wx2 + [P3]))
    DInt1,     // V = (wy0 R0 + [wy1 R1]) + (wy2 R2 + [wy3 R3]); (wx0 V0 + [wx2 V2]) + (wx1 V1 + [wx3 V3])
    DConst1,   // V = (wy3 R3 + [wy2 R2]) + (wy0 R0 + [wy1 R1]); (wx2 V2 + [wx0 V0]) + (wx3 V3 + [wx1 V1])
    DRepl1,    // V = wy0 R0 + (wy2 R2 + (wy3 R3 + [wy1 R1])); as DConst1
    DInt3,     // V = wy3 R3 + (wy2 R2 + (wy0 R0 + [wy1 R1])), channels 0, 1 column 2 as DRepl1; see below
    DEdge3,    // V = wy3 R3 + (wy2 R2 + (wy1 R1 + [wy0 R0])); as DInt3's result
    DInt4,     // V as DInt3; wx0 V0 + (wx1 V1 + (wx2 V2 + [wx3 V3]))
    DEdge4,    // V as DEdge3; as DInt4
    Mem1F,     // as Mem1; the portable build's 32f rows keep S3's NaN first, then S2's, S1's, S0's
};

// W a float, a double or a register of sixteen floats (the 8u and 32f one-channel runs); s(r, j)
// the tap of row r, column j, formed where a sum reads it. Each association is a named order of
// the sampling layer over the taps taken in a given order (sample::order::over): col(O, j, a, b,
// c, d) sums column j over the rows a, b, c, d, row(O, H, wt, a, b, c, d) the sums H over a, b,
// c, d (ProductChain: the product of a rounded, then b, c, d fused in turn).
template <Sum F, class W, class Tap>
__attribute__((always_inline)) inline W sum(Tap&& s, const W* wy, const W* wx, int ch) {
    namespace o = sample::order;
    using Chain = o::ProductChain;
    using Adj = o::AdjacentSums;
    const auto col = [&](auto order, int j, int a, int b, int c, int d) __attribute__((always_inline)) {
        return o::over<decltype(order)>(wy, [&](int r) { return s(r, j); }, a, b, c, d);
    };
    const auto row = [&](auto order, const W* H, const W* wt, int a, int b, int c, int d) __attribute__((always_inline)) {
        return o::by<decltype(order)>(wt, H, a, b, c, d);
    };
    W S[4];
    if constexpr (F == Sum::Mem1 || F == Sum::Mem1F) {
        for (int j = 0; j < 4; ++j) S[j] = col(Chain{}, j, 3, 2, 1, 0);
#ifdef ZOT_EMULATED_AVX512
        if constexpr (F == Sum::Mem1F) return row(o::PairSumsFirst{}, S, wx, 3, 2, 1, 0);
#endif
        return row(o::PairSums{}, S, wx, 0, 1, 2, 3);
    } else if constexpr (F == Sum::Mem3B || F == Sum::Mem3F) {
        const int i0 = F == Sum::Mem3B ? 1 : 0, i1 = F == Sum::Mem3B ? 0 : 1;
        S[0] = col(Chain{}, 0, i1, i0, 3, 2);
        for (int j = 1; j < 4; ++j) S[j] = col(Chain{}, j, i1, i0, 2, 3);
        return row(o::LeadSums{}, S, wx, 0, 1, 2, 3);
    } else if constexpr (F == Sum::Mem4B) {
        for (int j = 0; j < 4; ++j) S[j] = col(Chain{}, j, 0, 1, 2, 3);
        return row(Adj{}, S, wx, 0, 1, 2, 3);
    } else if constexpr (F == Sum::Mem4F || F == Sum::Mem4B32) {
        for (int r = 0; r < 4; ++r) {
            const auto across = [&](int j) { return s(r, j); };
            S[r] = F == Sum::Mem4F ? o::over<Chain>(wx, across, 1, 0, 2, 3) : o::over<Chain>(wx, across, 0, 1, 2, 3);
        }
        return row(Chain{}, S, wy, 3, 2, 1, 0);
    } else if constexpr (F == Sum::Const1 || F == Sum::Repl1 || F == Sum::Repl1F) {
        for (int j = 0; j < 4; ++j)
            S[j] = F == Sum::Const1 ? col(Adj{}, j, 0, 1, 3, 2) : F == Sum::Repl1 ? col(Adj{}, j, 1, 0, 3, 2)
                                                                                : col(Chain{}, j, 1, 3, 2, 0);
        return row(o::PairSums{}, S, wx, 0, 1, 2, 3);
    } else if constexpr (F == Sum::Edge3 || F == Sum::Edge4) {
        for (int j = 0; j < 4; ++j) S[j] = col(Chain{}, j, 0, 1, 2, 3);
        if constexpr (F == Sum::Edge3) return row(o::HalfFusedSums{}, S, wx, 0, 1, 2, 3);
        else return row(Chain{}, S, wx, 3, 2, 1, 0);
    } else if constexpr (F == Sum::DInt1) {
        for (int j = 0; j < 4; ++j) S[j] = col(Adj{}, j, 0, 1, 2, 3);
        return row(Adj{}, S, wx, 0, 2, 1, 3);
    } else if constexpr (F == Sum::DConst1 || F == Sum::DRepl1) {
        for (int j = 0; j < 4; ++j) S[j] = F == Sum::DConst1 ? col(Adj{}, j, 3, 2, 0, 1) : col(Chain{}, j, 1, 3, 2, 0);
        return row(Adj{}, S, wx, 2, 0, 3, 1);
    } else {
        const bool edge = F == Sum::DEdge3 || F == Sum::DEdge4;
        for (int j = 0; j < 4; ++j)
            S[j] = edge ? col(Chain{}, j, 0, 1, 2, 3)
                 : (F == Sum::DInt3 && j == 2 && ch < 2) ? col(Chain{}, j, 1, 3, 2, 0) : col(Chain{}, j, 1, 0, 2, 3);
        if constexpr (F == Sum::DInt4 || F == Sum::DEdge4) return row(Chain{}, S, wx, 3, 2, 1, 0);
        else if (ch == 2) return row(Adj{}, S, wx, 0, 2, 1, 3);
        else return row(Chain{}, S, wx, 3, 1, 0, 2);
    }
}

// The taps of a pixel gathered in memory, s[r][j], for sum.
template <class W>
inline auto taps(const W (&s)[4][4]) {
    return [&s](int r, int j) { return s[r][j]; };
}

// --- The forms of each type and layout ----------------------------------------------------------

template <class T, int N>
struct Forms {
    static constexpr bool d = std::is_same_v<T, f64>;
    static constexpr bool f = std::is_same_v<T, f32>;
    using W = std::conditional_t<d, f64, f32>;
    // Interior: position chains, the sums of pixels in blocks and of the last pixel of an odd
    // run, and the weight form of that last pixel.
    static constexpr int chains = d ? (N == 1 ? 2 : 1) : (N == 1 ? 4 : 2);
    static constexpr Sum block = d ? (N == 1 ? Sum::DInt1 : N == 3 ? Sum::DInt3 : Sum::DInt4)
                               : N == 1 ? Sum::Mem1 : N == 3 ? Sum::Mem3B : f ? Sum::Mem4B32 : Sum::Mem4B;
    static constexpr Sum last = d ? block : N == 1 ? Sum::Mem1 : N == 3 ? Sum::Mem3F : Sum::Mem4F;
    // The in-memory driver's last pixel takes Horner weights except for 16u, 16s four channels;
    // the interior runs of the bordered drivers also take the power form for 32f four channels.
    static constexpr bool last_power_mem = !d && N == 4 && !f && !std::is_same_v<T, u8>;
    static constexpr bool last_power_run = !d && N == 4 && !std::is_same_v<T, u8>;
    static constexpr Sum cnst = d ? (N == 1 ? Sum::DConst1 : N == 3 ? Sum::DEdge3 : Sum::DEdge4)
                              : N == 1 ? Sum::Const1 : N == 3 ? Sum::Edge3 : Sum::Edge4;
    static constexpr Sum repl = d ? (N == 1 ? Sum::DRepl1 : N == 3 ? Sum::DEdge3 : Sum::DEdge4)
                              : N == 1 ? (f ? Sum::Repl1F : Sum::Repl1) : N == 3 ? Sum::Edge3 : Sum::Edge4;
    // The transparent driver's lower rows (one channel, integer types).
    static constexpr Sum repl_lower = (!d && N == 1) ? Sum::Repl1F : repl;
};

// The smallest and largest tap column and row of the edge rules, and the smallest of the
// interior rule (-1 on a side declared in memory, so that no interior fraction leaves [0, 1]).
struct Limits {
    s32 loX, loY, hiX, hiY;
    s32 inLoX, inLoY;
};

// A source pixel (column, row) of any byte step: the row offset in 64 bits.
template <class T, int N>
inline const u8* at(const u8* src, s64 step, s32 col, s32 row) {
    return src + s64(row) * step + s64(col) * s64(sizeof(T)) * N;
}

template <class T, int N, class W>
inline void gather(const u8* src, s64 step, const s32* rows, const s32* cols, W (&s)[N][4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) {
            const u8* p = at<T, N>(src, step, cols[j], rows[r]);
            for (int k = 0; k < N; ++k) s[k][r][j] = W(ld<T>(p, k));
        }
}

// --- The three rules, one pixel each ------------------------------------------------------------

template <class T, int N>
struct Rules {
    using Fm = Forms<T, N>;
    using W = typename Fm::W;
    const u8* src;
    s64 step;
    Limits L;
    const Table<W>& tab;

    static W frac(f64 p, s32 i) { return W(p - f64(i)); }

    template <Sum F, WForm WF>
    ZOT_CUBIC_NO_SLP void interior(u8* out, Pos p) const {
        s32 iu = cvtt_s32(p.u), iv = cvtt_s32(p.v);
        iu = std::min(std::max(iu, L.inLoX + 1), L.hiX - 2);
        iv = std::min(std::max(iv, L.inLoY + 1), L.hiY - 2);
        W wx[4], wy[4];
        weights<WF>(tab, frac(p.u, iu), wx);
        weights<WF>(tab, frac(p.v, iv), wy);
        const s32 rows[4] = {iv - 1, iv, iv + 1, iv + 2}, cols[4] = {iu - 1, iu, iu + 1, iu + 2};
        W s[N][4][4];
        gather<T, N>(src, step, rows, cols, s);
        for (int k = 0; k < N; ++k) put<T>(out, k, sum<F>(taps(s[k]), wy, wx, k));
    }

    // The integer part of the edge rules: floor (constant, float kinds) or p - 0.5 rounded to
    // nearest, ties to even.
    template <bool Floor>
    static s32 split(f64 p) {
        if constexpr (Floor) return cvtt_s32(std::floor(p));
        else return warp::cubic_cell(p);
    }

    void cnst(u8* out, Pos p, const T* border) const {
        constexpr bool fl = !Fm::d;
        const s32 iu = split<fl>(p.u), iv = split<fl>(p.v);
        W wx[4], wy[4];
        weights<WForm::Power>(tab, frac(p.u, iu), wx);
        weights<WForm::Power>(tab, frac(p.v, iv), wy);
        W s[N][4][4];
        for (int r = 0; r < 4; ++r) {
            const s32 row = wrap_add(iv, r - 1);
            const bool rin = row >= L.loY && row <= L.hiY;
            for (int j = 0; j < 4; ++j) {
                const s32 c = wrap_add(iu, j - 1);
                const bool in = rin && c >= L.loX && c <= L.hiX;
                for (int k = 0; k < N; ++k)
                    s[k][r][j] = in ? W(ld<T>(at<T, N>(src, step, c, row), k)) : W(border[k]);
            }
        }
        for (int k = 0; k < N; ++k) put<T>(out, k, sum<Fm::cnst>(taps(s[k]), wy, wx, k));
    }

    template <Sum F>
    void repl(u8* out, Pos p) const {
        p = {warp::cubic_limit(p.u), warp::cubic_limit(p.v)};
        const s32 iu = split<false>(p.u), iv = split<false>(p.v);
        W wx[4], wy[4];
        weights<WForm::Power>(tab, frac(p.u, iu), wx);
        weights<WForm::Power>(tab, frac(p.v, iv), wy);
        s32 rows[4], cols[4];
        for (int i = 0; i < 4; ++i) {
            rows[i] = warp::clamp_index(wrap_add(iv, i - 1), L.loY, L.hiY);
            cols[i] = warp::clamp_index(wrap_add(iu, i - 1), L.loX, L.hiX);
        }
        W s[N][4][4];
        gather<T, N>(src, step, rows, cols, s);
        for (int k = 0; k < N; ++k) put<T>(out, k, sum<F>(taps(s[k]), wy, wx, k));
    }

    static s32 wrap_add(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); }
};

// --- The 8u (and 32f one-channel) interior runs, sixteen pixels a step ----------------------------
//
// chained_run's chains, the interior rule's cells, fractions and Horner weights, the block sums of
// every pixel (Mem1, Mem3B, Mem4B) but the last of an odd run of three or four channels, which
// takes its own sums (Mem3F, Mem4F) one pixel at a time. Each window row's 4 N bytes are read as N
// words (tap j of channel k at byte N j + k; 32f: tap j as word j); the byte offsets of every window
// from the source base must fit 32 bits.

// Whether the windows of a source with the limits L take the vector runs.
template <int N, class T = u8>
inline bool u8_ok(s64 step, const Limits& L) {
    constexpr s64 P = s64(sizeof(T)) * N;
    const s64 lo = s64(L.inLoY) * step + s64(L.inLoX) * P, hi = s64(L.hiY) * step + s64(L.hiX) * P + P - 1;
    return step > 0 && L.hiX - 2 >= L.inLoX + 1 && L.hiY - 2 >= L.inLoY + 1 && lo >= -0x7FFFFFFF && hi <= 0x7FFFFFFF;
}

// Cells and Horner weights of one axis for sixteen positions (two registers of eight doubles).
inline void u8_axis(__mmask16 m, __m512d pa, __m512d pb, s32 lo, s32 hi, const f32 (&T)[4][4], __m512i& cell, __m512* w) {
    const __m256i ia = _mm256_min_epi32(_mm256_max_epi32(_mm512_maskz_cvttpd_epi32(__mmask8(m), pa), _mm256_set1_epi32(lo)),
                                        _mm256_set1_epi32(hi));
    const __m256i ib = _mm256_min_epi32(_mm256_max_epi32(_mm512_maskz_cvttpd_epi32(__mmask8(m >> 8), pb), _mm256_set1_epi32(lo)),
                                        _mm256_set1_epi32(hi));
    const __m256 ta = _mm512_maskz_cvtpd_ps(__mmask8(m), _mm512_sub_pd(pa, _mm512_cvtepi32_pd(ia)));
    const __m256 tb = _mm512_maskz_cvtpd_ps(__mmask8(m >> 8), _mm512_sub_pd(pb, _mm512_cvtepi32_pd(ib)));
    const __m512 t = _mm512_insertf32x8(_mm512_castps256_ps512(ta), tb, 1);
    cell = _mm512_inserti64x4(_mm512_castsi256_si512(ia), ib, 1);
    sample::order::Horner::weights(T, t, w);
}

// Sixteen interior pixels of N channels (lanes m) at the positions (u, v) (pixels 0 .. 7 in ua,
// va, 8 .. 15 in ub, vb) to d, with the weight table T (T[p][j]: power 3 - p, tap j - 1).
// The step's body is always inlined into its run loops and its channels are unrolled: left to the
// compiler's size estimates, the sums' tap copies (scalarized only later) weigh it over their
// limits, and the four-channel step became a call with its positions passed through memory and a
// loop over the channels with shifts by a count in a register.
template <int N, class E = u8>
ZOT_AFFINE_INLINE void u8_interior(const u8* src, s32 step, u8* d, __mmask16 m, __m512d ua, __m512d ub, __m512d va, __m512d vb,
                        const Limits& L, const f32 (&T)[4][4]) {
    static_assert(std::is_same_v<E, u8> || N == 1, "32f: one channel");
    constexpr int P = int(sizeof(E)) * N;
    __m512i iu, iv;
    __m512 wx[4], wy[4];
    u8_axis(m, ua, ub, L.inLoX + 1, L.hiX - 2, T, iu, wx);
    u8_axis(m, va, vb, L.inLoY + 1, L.hiY - 2, T, iv, wy);
    const __m512i vstep = _mm512_set1_epi32(step);
    const __m512i o = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(iv, _mm512_set1_epi32(1)), vstep),
                                       _mm512_mullo_epi32(_mm512_sub_epi32(iu, _mm512_set1_epi32(1)), _mm512_set1_epi32(P)));
    constexpr int Q = P;  // words per window row
    __m512i q[4][Q];
    for (int r = 0; r < 4; ++r) {
        const __m512i orow = _mm512_add_epi32(o, _mm512_mullo_epi32(_mm512_set1_epi32(r), vstep));
        for (int k = 0; k < Q; ++k)
            q[r][k] = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), m, _mm512_add_epi32(orow, _mm512_set1_epi32(4 * k)),
                                                  src, 1);
    }
    const __m512i ff = _mm512_set1_epi32(0xFF);
    const auto tap = [&](int r, int e) {
        if constexpr (std::is_same_v<E, f32>) return _mm512_castsi512_ps(q[r][e]);
        else return _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(q[r][e / 4], 8 * (e % 4)), ff));
    };
    const auto channel = [&](int c) __attribute__((always_inline)) {
        constexpr Sum F = std::is_same_v<E, f32> ? Sum::Mem1F : Forms<E, N>::block;
        return sum<F>([&](int r, int j) { return tap(r, N * j + c); }, wy, wx, c);
    };
    if constexpr (std::is_same_v<E, f32>) {
        _mm512_mask_storeu_ps(d, m, channel(0));
    } else {
        __m512i out = _mm512_setzero_si512();
#pragma GCC unroll 4
        for (int c = 0; c < N; ++c) out = _mm512_or_si512(out, _mm512_slli_epi32(sat_lanes<u8>(m, channel(c)), 8 * c));
        if constexpr (N == 1) _mm_mask_storeu_epi8(d, m, _mm512_cvtepi32_epi8(out));
        else if constexpr (N == 3) warp::rows::vec::store_rgb8(d, m, out);
        else _mm512_mask_storeu_epi32(d, m, out);
    }
}

template <class T, int N>
struct Drivers {
    using Fm = Forms<T, N>;
    using W = typename Fm::W;
    using R = Rules<T, N>;
    static constexpr s64 bytes = s64(sizeof(T)) * N;

    // An interior run; `mem`: of the in-memory driver (the weights of its last pixel).
    template <bool Mem>
    static s64 interior(const R& r, u8* row, s32 a, s32 b, const RowBase& rb) {
        if constexpr (std::is_same_v<T, u8> || (std::is_same_v<T, f32> && N == 1)) {
            if (a <= b && u8_ok<N, T>(r.step, r.L)) return interior_u8(r, row, a, b, rb);
        }
        constexpr bool lastPower = Mem ? Fm::last_power_mem : Fm::last_power_run;
        const bool odd = Fm::chains != 4 && ((s64(b) - a + 1) & 1);
        chained_run<Fm::chains>(a, b, rb, [&](s32 x, Pos p, s64 left) {
            u8* out = row + s64(x) * bytes;
            if (Fm::d || N == 1 || !(odd && left == 0)) r.template interior<Fm::block, Fm::d ? WForm::Power : WForm::Horner>(out, p);
            else if constexpr (lastPower) r.template interior<Fm::last, WForm::Power>(out, p);
            else r.template interior<Fm::last, WForm::Horner>(out, p);
        });
        return a > b ? 0 : s64(b) - a + 1;
    }

    // The interior run of 8u pixels sixteen a step (a <= b): K = Fm::chains chains, pixels 0 and 1
    // by fused multiply-adds, pixels 2 .. K - 1 from pixel i - 2 plus 2c, then pixel i - K plus K c.
    static s64 interior_u8(const R& r, u8* row, s32 a, s32 b, const RowBase& rb) {
        constexpr int K = Fm::chains;
        const s64 n = s64(b) - a + 1, blocks = N == 1 ? n : n - (n & 1);
        const f64 c0 = rb.c[0], c3 = rb.c[3], u2 = c0 + c0, v2 = c3 + c3;
        const f64 du = K == 4 ? u2 + u2 : u2, dv = K == 4 ? v2 + v2 : v2;
        f64 pu[K], pv[K];
        pu[0] = std::fma(c0, f64(a), rb.u), pu[1] = std::fma(c0, f64(s64(a) + 1), rb.u);
        pv[0] = std::fma(c3, f64(a), rb.v), pv[1] = std::fma(c3, f64(s64(a) + 1), rb.v);
        for (int k = 2; k < K; ++k) pu[k] = pu[k - 2] + u2, pv[k] = pv[k - 2] + v2;
        alignas(64) f64 us[16], vs[16];
        u8* d = row + s64(a) * bytes;
        for (s64 i = 0; i < blocks; i += 16) {
            for (int t = 0; t < 16; t += K)
                for (int k = 0; k < K; ++k) us[t + k] = pu[k], vs[t + k] = pv[k], pu[k] += du, pv[k] += dv;
            u8_interior<N, T>(r.src, s32(r.step), d + bytes * i, first_n<16>(blocks - i), _mm512_load_pd(us),
                              _mm512_load_pd(us + 8), _mm512_load_pd(vs), _mm512_load_pd(vs + 8), r.L, r.tab.t);
        }
        if (blocks < n) {
            // The last pixel of an odd run, on chain 0: the chain's next value after whole steps
            // of sixteen, else its place in the last step.
            const s64 k = (n - 1) % 16;
            const Pos p = k == 0 ? Pos{pu[0], pv[0]} : Pos{us[k], vs[k]};
            r.template interior<Fm::last, WForm::Horner>(row + s64(b) * bytes, p);
        }
        return n;
    }

    static void const_run(const R& r, const T* bv, u8* row, s32 a, s32 b, const RowBase& rb) {
        chained_run<1>(a, b, rb, [&](s32 x, Pos p, s64) { r.cnst(row + s64(x) * bytes, p, bv); });
    }

    template <Sum F>
    static void repl_run(const R& r, u8* row, s32 a, s32 b, const RowBase& rb) {
        chained_run<1>(a, b, rb, [&](s32 x, Pos p, s64) { r.template repl<F>(row + s64(x) * bytes, p); });
    }

    // The in-memory driver: the inner spans only; 30 when no pixel was written.
    static StatusCode mem(const u8* src, s64 srcStep, u8* dstRow, s64 dstStep, s32 x0, s32 x1, s32 yI0,
                          s32 yI1, const RowSpan* spans, const f64* c, s32 wlim, s32 hlim, f64 B, f64 C) {
        const Table<W> tab(B, C);
        if (yI1 < yI0) return StatusQuadMissesImage;
        const R r{src, srcStep, {-1, -1, wlim, hlim, -1, -1}, tab};
        RowBase rb(c, yI0, false);
        s64 n = 0;
        for (s64 y = yI0; y <= yI1; ++y, rb.next(), dstRow += dstStep) {
            const RowSpan sp = spans[y - yI0];
            const s32 a = std::max(sp.left, x0), b = std::min(sp.right, x1);
            if (a <= b) n += interior<true>(r, dstRow, a, b, rb);
        }
        return n == 0 ? StatusQuadMissesImage : StatusOk;
    }

    // The outer-span drivers (constant, transparent): upper rows, inner rows split into left
    // edge, middle and right edge, lower rows; the edges by `edge(row, a, b, rb, lower)`. Returns
    // the number of pixels written.
    template <class E>
    static s64 outer(const R& r, u8* dstRow, s64 dstStep, s32 x0, s32 x1, s32 yO0, s32 yO1,
                     const RowSpan* oS, s32 yI0, s32 yI1, const RowSpan* iS, const f64* c, E&& edge) {
        s64 count = 0;
        if (yO1 < yO0) return 0;
        RowBase rb(c, yO0, false);
        for (s64 y = yO0; y <= yO1; ++y, rb.next(), dstRow += dstStep) {
            const RowSpan op = oS[y - yO0];
            const s32 xe = std::min(op.right, x1), xs = std::max(op.left, x0);
            if (op.left > xe || xs > xe) continue;
            count += s64(xe) - xs + 1;
            if (y >= yI0 && y <= yI1) {
                const RowSpan ip = iS[y - yI0];
                const s32 ixe = std::min(ip.right, xe);
                const s32 ixs = ip.left > ixe ? xe + 1 : std::max(ip.left, xs);
                edge(dstRow, xs, ixs - 1, rb, false);
                const s64 m = interior<false>(r, dstRow, ixs, ixe, rb);
                edge(dstRow, s32(s64(ixs) + m), xe, rb, false);
            } else {
                edge(dstRow, xs, xe, rb, y > yI1 || yI1 < yI0);
            }
        }
        return count;
    }

    static StatusCode cnst(const u8* src, s64 srcStep, u8* dstRow, s64 dstStep, s32 x0, s32 x1, s32 yO0,
                           s32 yO1, const RowSpan* oS, s32 yI0, s32 yI1, const RowSpan* iS, const f64* c,
                           const Limits& lim, const T* bv, f64 B, f64 C) {
        const Table<W> tab(B, C);
        const R r{src, srcStep, lim, tab};
        outer(r, dstRow, dstStep, x0, x1, yO0, yO1, oS, yI0, yI1, iS, c,
              [&](u8* row, s32 a, s32 b, const RowBase& rb, bool) { const_run(r, bv, row, a, b, rb); });
        return StatusOk;
    }

    static StatusCode transp(const u8* src, s64 srcStep, u8* dstRow, s64 dstStep, s32 x0, s32 x1, s32 yO0,
                             s32 yO1, const RowSpan* oS, s32 yI0, s32 yI1, const RowSpan* iS, const f64* c,
                             const Limits& lim, f64 B, f64 C) {
        const Table<W> tab(B, C);
        const R r{src, srcStep, lim, tab};
        const s64 n = outer(r, dstRow, dstStep, x0, x1, yO0, yO1, oS, yI0, yI1, iS, c,
                            [&](u8* row, s32 a, s32 b, const RowBase& rb, bool lower) {
                                if (lower) repl_run<Fm::repl_lower>(r, row, a, b, rb);
                                else repl_run<Fm::repl>(r, row, a, b, rb);
                            });
        return n == 0 ? StatusQuadMissesImage : StatusOk;
    }

    // Every pixel of the tile: rows outside the inner range and the edges of inner rows by the
    // replicate rule, the middles by the interior rule.
    static StatusCode repl(const u8* src, s64 srcStep, u8* dstRow, s64 dstStep, s32 x0, s32 x1, s32 y0,
                           s32 y1, s32 yI0, s32 yI1, const RowSpan* iS, const f64* c, const Limits& lim,
                           f64 B, f64 C) {
        const Table<W> tab(B, C);
        const R r{src, srcStep, lim, tab};
        RowBase rb(c, y0, false);
        for (s64 y = y0; y <= y1; ++y, rb.next(), dstRow += dstStep) {
            if (y >= yI0 && y <= yI1) {
                const RowSpan ip = iS[y - yI0];
                const s32 xr = std::min(ip.right, x1);
                const s32 xl = ip.left > xr ? x1 + 1 : std::max(ip.left, x0);
                repl_run<Fm::repl>(r, dstRow, x0, xl - 1, rb);
                const s64 m = interior<false>(r, dstRow, xl, xr, rb);
                repl_run<Fm::repl>(r, dstRow, s32(s64(xl) + m), x1, rb);
            } else {
                repl_run<Fm::repl>(r, dstRow, x0, x1, rb);
            }
        }
        return StatusOk;
    }
};

// Flush-to-zero and the underflow mask on for a driver; both and the underflow flag restored.
class FtzScope {
    unsigned old_;

public:
    FtzScope() : old_(_mm_getcsr()) { _mm_setcsr(old_ | 0x8800u); }
    ~FtzScope() { _mm_setcsr((_mm_getcsr() & ~0x8810u) | (old_ & 0x8810u)); }
    FtzScope(const FtzScope&) = delete;
    FtzScope& operator=(const FtzScope&) = delete;
};

}  // namespace zot::affine::cubic
