// Image moments: one pass over the region fills a moment state (in caller memory, at the caller's
// address, 400 bytes, read and written unaligned-safely) with the ten raw moments
// m(p,q) = sum x^p y^q I(x,y), p + q <= 3, of each measured channel, x and y counted from the
// region's first pixel; the getters derive spatial moments about any origin, central and
// normalised moments and the seven Hu invariants from it.
//
// State: the identifying value 33 (int32, offset 0), the hint (offset 4, stored, never read), the
// channel count (offset 8: -1 until filled, then 1 or 3), three blocks of 16 doubles from offset
// 16, element p + 4q of block c holding m(p,q) of channel c.
//
// Accumulation, on the statistics reduction loop: for each row and channel the four row sums
// S_p = sum I x^p (terms by repeated multiplication, I, I*x, (I*x)*x, ((I*x)*x)*x, each rounded)
// held in lanes: 8u and 16u two lanes, column x mod 2 within whole groups of four columns, the
// remaining columns in lane 0 (the two terms of a lane in one group are added to each other
// first), sum lane 0 + lane 1; 32f C1 and C3 eight lanes x mod 8, summed
// ((l0 + l4) + (l2 + l6)) + ((l1 + l5) + (l3 + l7)); 32f AC4 two lanes x mod 2. Then, with y as a
// double, m00 += S0, m10 += S1, m20 += S2, m30 += S3, m01 = fma(S0, y, m01),
// m11 = fma(S1, y, m11), m02 = fma(y, y*S0, m02), m12 = fma(y, y*S1, m12), m21 += S2*y,
// m03 += (y*(y*S0))*y.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>

#include "image/engine/entry_frames.h"
#include "image/stats/reduce.h"
#include "vector/elementary/elementary.h"
#include "vector/rows/copyset.h"
#include "zotip/types.h"

struct MomentState;

namespace zot::stats {

constexpr int kMomentId = 33;
constexpr int kMomentStateBytes = 400;
constexpr int kMomentBlocks = 16;  // byte offset of the first moment block

inline int state_int(const MomentState* s, int off) {
    int v;
    std::memcpy(&v, reinterpret_cast<const char*>(s) + off, 4);
    return v;
}
inline void set_state_int(MomentState* s, int off, int v) { std::memcpy(reinterpret_cast<char*>(s) + off, &v, 4); }
// A state the initialiser wrote: the identifying value, and a channel count of -1 (no moments yet),
// 1 or 3.
inline bool state_ok(const MomentState* s) {
    const int ch = state_int(s, 8);
    return state_int(s, 0) == kMomentId && (ch == -1 || ch == 1 || ch == 3);
}
inline double moment_at(const MomentState* s, int c, int p, int q) {
    double v;
    std::memcpy(&v, reinterpret_cast<const char*>(s) + kMomentBlocks + (16 * c + p + 4 * q) * 8, 8);
    return v;
}

// a + b with a as the first source, and the same under a mask k (other lanes src's, raising
// nothing): where two NaNs meet, a's is kept. One instruction written out (by halves in the
// portable build), since the compiler takes the operands of a sum as commutative and picked either
// order by build and layout.
inline __attribute__((always_inline)) double sum_first(double a, double b) {
    double r;
    __asm__("vaddsd %2, %1, %0" : "=v"(r) : "v"(a), "vm"(b));
    return r;
}
inline __attribute__((always_inline)) __m512d mask_sum_first(__m512d src, __mmask8 k, __m512d a, __m512d b) {
#if ZOT_EMULATED_AVX512
    __m256d h[2];
    for (int i = 0; i < 2; ++i)
        __asm__("vaddpd %2, %1, %0" : "=x"(h[i]) : "x"(zot_emu::half<__m256d>(a, i)), "x"(zot_emu::half<__m256d>(b, i)));
    return _mm512_mask_mov_pd(src, k, zot_emu::join<__m512d>(h[0], h[1]));
#else
    __asm__("vaddpd %2, %1, %0%{%3%}" : "+v"(src) : "v"(a), "vm"(b), "Yk"(k));
    return src;
#endif
}

// Chk, in the size query and the initialiser: the argument checks (engine::Checks, as the family
// table states them).
template <class Chk>
inline StatusCode moment_state_size(AccuracyHint, int* size) {
    if (StatusCode st = Chk::run({ImageSize{1, 1}, 1, 1, {size}, {}})) return st;
    *size = kMomentStateBytes;
    return StatusOk;
}
template <class Chk>
inline StatusCode moment_init(MomentState* s, AccuracyHint hint) {
    if (StatusCode st = Chk::run({ImageSize{1, 1}, 1, 1, {s}, {}})) return st;
    set_state_int(s, 4, hint);
    set_state_int(s, 8, -1);
    set_state_int(s, 0, kMomentId);
    return StatusOk;
}

// The row sums of R measured channels of C-element pixels, and the moments they update.
template <class T, int C, int R>
struct MomentOp {
    static constexpr bool kInt = !std::is_same_v<T, f32>;
    static constexpr int L = kInt || C == 4 ? 2 : 8;  // lanes per row sum
    static constexpr int E = kPixelLanes<T, C>;
    s64 w, m4, x = 0, y = 0;  // x: the element of the row the next register starts at
    double lane[R][4][8] = {};
    double mo[R][16] = {};
    // 8u and 16u C1: the lanes of the four sums as one register, lane 2p + l; 32f C1: one
    // register of eight lanes per sum.
    __m512d pair = _mm512_setzero_pd(), acc[4] = {_mm512_setzero_pd(), _mm512_setzero_pd(), _mm512_setzero_pd(), _mm512_setzero_pd()};

    // 8u, 16u: true when no row sum can reach 2^53 (the largest value times the sum of x^3 over
    // the row), so every order of the additions gives the same exact sums and the second group of
    // eight columns may go to its own register, added at the row's end.
    bool exact = false;
    __m512d pair2 = _mm512_setzero_pd();

#if ZOT_EMULATED_AVX512
    // The portable build sums a row whose sums are exact (8u and 16u C1, `exact`) on AVX2 steps
    // of its own, eight columns a step in doubles: every product and partial sum is an integer
    // below 2^53, so this order gives the same sums as the registers' (whose emulated permutes
    // and masked additions took several times as long). The sums go to lane 0 of acc.
    static constexpr bool kRun = C == 1 && kInt;
    s64 run(const T* p, s64 n) {
        if (!exact) return 0;
        if constexpr (sizeof(T) == 1) return run8(p, n);
        __m256d sum[4][2];
        for (auto& q : sum) q[0] = q[1] = _mm256_setzero_pd();
        __m256d X0 = _mm256_setr_pd(0, 1, 2, 3), X1 = _mm256_setr_pd(4, 5, 6, 7);
        const __m256d eight = _mm256_set1_pd(8.0);
        s64 i = 0;
        for (; i + 8 <= n; i += 8) {
            __m256i v;
            if constexpr (sizeof(T) == 1) v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
            else v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
            __m256d t[2] = {_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1))};
            const __m256d X[2] = {X0, X1};
            for (int q = 0; q < 4; ++q)
                for (int g = 0; g < 2; ++g) {
                    sum[q][g] = _mm256_add_pd(sum[q][g], t[g]);
                    if (q < 3) t[g] = _mm256_mul_pd(t[g], X[g]);
                }
            X0 = _mm256_add_pd(X0, eight);
            X1 = _mm256_add_pd(X1, eight);
        }
        alignas(32) double part[4][4];
        for (int q = 0; q < 4; ++q) _mm256_store_pd(part[q], _mm256_add_pd(sum[q][0], sum[q][1]));
        for (int q = 0; q < 4; ++q) {
            double S = (part[q][0] + part[q][1]) + (part[q][2] + part[q][3]);
            for (s64 k = i; k < n; ++k) {
                T e;  // rows may lie at any byte
                std::memcpy(&e, p + k, sizeof(T));
                double t = double(e);
                for (int e = 0; e < q; ++e) t *= double(k);
                S += t;
            }
            acc[q] = _mm512_add_pd(acc[q], _mm512_set_pd(0, 0, 0, 0, 0, 0, 0, S));
        }
        x += n;
        return n;
    }

    // 8u rows in integers, 32 columns a step at x = x0 + 32 b + j (j = 0 ... 31, b the step of a
    // chunk of up to kSteps): the step's sums M_k = sum I j^k (k = 0 by the byte sums, k = 1 ... 3
    // by 16-bit products with j^k, four columns a 32-bit lane) go into running sums P_{k,d} (P_{k,0}
    // += M_k, P_{k,d} += P_{k,d-1}), d = 0 ... 3 - k, so that P_{k,d} = sum_b C(r + d, d) M_k(b)
    // with r the steps after b. At the chunk's end these give sum_b b^m M_k(b) and so the chunk's
    // sums of I x^p, all in 64-bit integers; every value is an integer below 2^53 (exact), so the
    // sums are the same as any order of double additions gives.
    static constexpr int kSteps = 64;
    // Bounds of the 32-bit lanes over a chunk: 255 times the largest lane weight sum_j j^k times
    // the sum of the running sum's weights C(kSteps + d, d + 1).
    static constexpr bool lanes_fit() {
        for (int k = 1; k <= 3; ++k) {
            const int d = 3 - k;
            s64 worst = 0;  // lane 7: columns 14, 15 of the low half and 30, 31 of the high one
            for (int j : {14, 15, 30, 31}) {
                s64 t = 1;
                for (int e = 0; e < k; ++e) t *= j;
                worst += t;
            }
            s64 w = 1;  // C(kSteps + d, d + 1)
            for (int i = 0; i <= d; ++i) w = w * (kSteps + d - i) / (i + 1);
            if (255 * worst * w >= (s64(1) << 31)) return false;
        }
        return true;
    }
    static_assert(lanes_fit(), "a chunk's 32-bit running sums must stay below 2^31");

    static s64 lanes32(__m256i v) {  // the eight lanes, each below 2^31
        const __m256i s = _mm256_add_epi64(_mm256_cvtepu32_epi64(_mm256_castsi256_si128(v)),
                                           _mm256_cvtepu32_epi64(_mm256_extracti128_si256(v, 1)));
        return lanes64(s);
    }
    static s64 lanes64(__m256i v) {
        const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        return _mm_cvtsi128_si64(s) + _mm_extract_epi64(s, 1);
    }

    s64 run8(const T* p, s64 n) {
        alignas(32) static constexpr s16 kPow[3][32] = {
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
            {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 121, 144, 169, 196, 225, 256, 289, 324, 361, 400, 441, 484, 529,
             576, 625, 676, 729, 784, 841, 900, 961},
            {0, 1, 8, 27, 64, 125, 216, 343, 512, 729, 1000, 1331, 1728, 2197, 2744, 3375, 4096, 4913, 5832, 6859, 8000,
             9261, 10648, 12167, 13824, 15625, 17576, 19683, 21952, 24389, 27000, 29791}};
        __m256i w[3][2];
        for (int k = 0; k < 3; ++k)
            for (int h = 0; h < 2; ++h) w[k][h] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPow[k] + 16 * h));
        u64 S[4] = {0, 0, 0, 0};
        s64 i = 0;
        while (i + 32 <= n) {
            const s64 N = (n - i) / 32 < kSteps ? (n - i) / 32 : kSteps;
            __m256i P0[4], P1[3], P2[2], P3;
            for (auto& v : P0) v = _mm256_setzero_si256();
            for (auto& v : P1) v = _mm256_setzero_si256();
            for (auto& v : P2) v = _mm256_setzero_si256();
            P3 = _mm256_setzero_si256();
            for (s64 b = 0; b < N; ++b) {
                const u8* q = reinterpret_cast<const u8*>(p + i + 32 * b);
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
                P0[0] = _mm256_add_epi64(P0[0], _mm256_sad_epu8(v, _mm256_setzero_si256()));
                for (int d = 1; d < 4; ++d) P0[d] = _mm256_add_epi64(P0[d], P0[d - 1]);
                const __m256i lo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
                const __m256i hi = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16)));
                auto m = [&](int k) { return _mm256_add_epi32(_mm256_madd_epi16(lo, w[k][0]), _mm256_madd_epi16(hi, w[k][1])); };
                P3 = _mm256_add_epi32(P3, m(2));
                P2[0] = _mm256_add_epi32(P2[0], m(1));
                P2[1] = _mm256_add_epi32(P2[1], P2[0]);
                P1[0] = _mm256_add_epi32(P1[0], m(0));
                for (int d = 1; d < 3; ++d) P1[d] = _mm256_add_epi32(P1[d], P1[d - 1]);
            }
            // Running sums to R_m = sum_b r^m M(b) (r = N - 1 - b), then Q_m = sum_b b^m M(b).
            const s64 n1 = N - 1;
            auto moments = [n1](const s64* P, int depth, s64* Q) {
                s64 Rs[4] = {P[0], 0, 0, 0};
                if (depth >= 1) Rs[1] = P[1] - P[0];
                if (depth >= 2) Rs[2] = 2 * P[2] - 3 * Rs[1] - 2 * Rs[0];
                if (depth >= 3) Rs[3] = 6 * P[3] - 6 * Rs[2] - 11 * Rs[1] - 6 * Rs[0];
                Q[0] = Rs[0];
                if (depth >= 1) Q[1] = n1 * Rs[0] - Rs[1];
                if (depth >= 2) Q[2] = n1 * n1 * Rs[0] - 2 * n1 * Rs[1] + Rs[2];
                if (depth >= 3) Q[3] = n1 * n1 * n1 * Rs[0] - 3 * n1 * n1 * Rs[1] + 3 * n1 * Rs[2] - Rs[3];
            };
            s64 P[4][4], Q[4][4];
            for (int d = 0; d < 4; ++d) P[0][d] = lanes64(P0[d]);
            for (int d = 0; d < 3; ++d) P[1][d] = lanes32(P1[d]);
            for (int d = 0; d < 2; ++d) P[2][d] = lanes32(P2[d]);
            P[3][0] = lanes32(P3);
            for (int k = 0; k < 4; ++k) moments(P[k], 3 - k, Q[k]);
            // The chunk's sums of I u^k, u = 32 b + j, then of I (x0 + u)^p.
            const u64 U0 = u64(Q[0][0]), U1 = 32 * u64(Q[0][1]) + u64(Q[1][0]),
                      U2 = 1024 * u64(Q[0][2]) + 64 * u64(Q[1][1]) + u64(Q[2][0]),
                      U3 = 32768 * u64(Q[0][3]) + 3072 * u64(Q[1][2]) + 96 * u64(Q[2][1]) + u64(Q[3][0]);
            const u64 x0 = u64(i);
            S[0] += U0;
            S[1] += x0 * U0 + U1;
            S[2] += x0 * x0 * U0 + 2 * x0 * U1 + U2;
            S[3] += x0 * x0 * x0 * U0 + 3 * x0 * x0 * U1 + 3 * x0 * U2 + U3;
            i += 32 * N;
        }
        for (; i < n; ++i) {
            u8 e;
            std::memcpy(&e, p + i, 1);
            const u64 xi = u64(i);
            S[0] += e;
            S[1] += e * xi;
            S[2] += e * xi * xi;
            S[3] += e * xi * xi * xi;
        }
        for (int q = 0; q < 4; ++q) row8[q] = double(S[q]);  // exact: below 2^53
        ran8 = true;
        x += n;
        return n;
    }
    bool ran8 = false;  // the row's sums are in row8 (done() reads them)
    double row8[4];
#endif

    explicit MomentOp(s64 width) : w(width), m4(width / 4 * 4) {
        if constexpr (kInt) {
            const double t = double(width) * double(width - 1) / 2;
            exact = double(std::numeric_limits<T>::max()) * t * t < 4503599627370496.0;  // 2^52
        }
    }

    // Elements 8 part ... 8 part + 7 of a register stored at e, as doubles.
    static __m512d to_pd8(const T* e, int part) {
        const T* p = e + 8 * part;
        if constexpr (std::is_same_v<T, f32>) return _mm512_cvtps_pd(_mm256_load_ps(p));
        else if constexpr (sizeof(T) == 1)
            return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
        else return _mm512_cvtepi32_pd(_mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(p))));
    }
    // Eight whole-group pixels (8u, 16u C1) at columns x0 ... x0 + 7: the two terms of a lane in
    // one group added first, then the first group into the lanes, then the second.
    void groups8(__m512d I, __m512d X, bool second) {
        const __m512d t1 = _mm512_mul_pd(I, X), t2 = _mm512_mul_pd(t1, X), t3 = _mm512_mul_pd(t2, X);
        auto pairs = [](__m512d t) { return _mm512_add_pd(t, _mm512_permutex_pd(t, 0x4E)); };
        const __m512d p0 = pairs(I), p1 = pairs(t1), p2 = pairs(t2), p3 = pairs(t3);
        const __m512i idx = _mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0);
        const __m512d a = _mm512_permutex2var_pd(p0, idx, p1), b = _mm512_permutex2var_pd(p2, idx, p3);
        pair = _mm512_add_pd(pair, _mm512_shuffle_f64x2(a, b, 0x44));
        if (!second) return;
        if (exact) pair2 = _mm512_add_pd(pair2, _mm512_shuffle_f64x2(a, b, 0xEE));
        else pair = _mm512_add_pd(pair, _mm512_shuffle_f64x2(a, b, 0xEE));
    }
    // a + b as written, the running sum (a) first: where two NaNs meet (32f) the sum keeps a's on
    // both builds. The integer types' sums are exact integers, in any order the same.
    static double sum(double a, double b) {
        if constexpr (kInt) return a + b;
        else return sum_first(a, b);
    }
    void scalar(double I, s64 px, int c) {
        const double xd = double(px);
        const int l = kInt ? (px < m4 ? int(px & 1) : 0) : int(px % L);
        double t = I;
        for (int p = 0; p < 4; ++p) {
            lane[c][p][l] = sum(lane[c][p][l], t);
            t = t * xd;
        }
    }
    // The first `upto` of n columns in eight lanes x mod 8 (32f C1, and 8u and 16u C1 when their
    // sums are exact), the partial last piece under a mask; returns upto.
    int eights(const T* e, int n, int upto) {
        for (int part = 0; part * 8 < upto; ++part) {
            const __mmask8 km = __mmask8(_bzhi_u32(0xFF, unsigned(n - part * 8)));
            const __m512d I = to_pd8(e, part);
            const __m512d X = _mm512_add_pd(_mm512_set1_pd(double(x + part * 8)), _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0));
            const __m512d t1 = _mm512_mul_pd(I, X), t2 = _mm512_mul_pd(t1, X), t3 = _mm512_mul_pd(t2, X);
            acc[0] = mask_sum_first(acc[0], km, acc[0], I);
            acc[1] = mask_sum_first(acc[1], km, acc[1], t1);
            acc[2] = mask_sum_first(acc[2], km, acc[2], t2);
            acc[3] = mask_sum_first(acc[3], km, acc[3], t3);
        }
        return upto;
    }
    void fold(MaskT<T> k, Vec<T> v) {
        const int n = int(_mm_popcnt_u64(u64(k)));
        alignas(64) T e[kLanes<T>];
        store_full(e, v);
        if constexpr (C == 1 && kInt) {
            int i = 0;
            if (exact) i = eights(e, n, n / 8 * 8);
            for (; i + 8 <= n; i += 8) {
                const s64 px = x + i;
                groups8(to_pd8(e, i / 8), _mm512_add_pd(_mm512_set1_pd(double(px)), _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0)), true);
            }
            if (i + 4 <= n) {
                const s64 px = x + i;
                const __m512d I = _mm512_maskz_mov_pd(0x0F, to_pd8(e, i / 8));
                groups8(I, _mm512_add_pd(_mm512_set1_pd(double(px)), _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0)), false);
                i += 4;
            }
            if (i < n) {
                alignas(64) double pr[8];
                _mm512_store_pd(pr, pair);
                for (; i < n; ++i) {  // the remaining columns, lane 0 (in the register of lane 2p)
                    double t = double(e[i]);
                    const double xd = double(x + i);
                    for (int p = 0; p < 4; ++p) {
                        pr[2 * p] += t;
                        t = t * xd;
                    }
                }
                pair = _mm512_load_pd(pr);
            }
        } else if constexpr (C == 1) {
            eights(e, n, n);
        } else {
            for (int i = 0; i < n; ++i) {
                const s64 el = x + i;
                const int c = int(el % C);
                if (c < R) scalar(double(e[i]), el / C, c);
            }
        }
        x += n;
    }
    void fold4(Vec<T> a, Vec<T> b, Vec<T> c, Vec<T> d) {
        const MaskT<T> all = MaskT<T>(~0ull);
        const MaskT<T> k = MaskT<T>(u64(all) >> (kLanes<T> - E));
        fold(k, a);
        fold(k, b);
        fold(k, c);
        fold(k, d);
    }
    bool done() {
        if constexpr (C == 1 && kInt) {
#if ZOT_EMULATED_AVX512
            // A row run8 summed: its sums go to lane 0 as they are (the registers hold 0 and
            // lane 1 stays 0, so the lane sum below is the same).
            if (ran8) {
                ran8 = false;
                for (int p = 0; p < 4; ++p) lane[0][p][0] = row8[p];
            } else {
#endif
            alignas(64) double pr[8];
            _mm512_store_pd(pr, _mm512_add_pd(pair, pair2));
            pair2 = _mm512_setzero_pd();
            for (int p = 0; p < 4; ++p) {
                lane[0][p][0] = pr[2 * p] + _mm512_reduce_add_pd(acc[p]);  // exact: any order
                lane[0][p][1] = pr[2 * p + 1];
                acc[p] = _mm512_setzero_pd();
            }
            pair = _mm512_setzero_pd();
#if ZOT_EMULATED_AVX512
            }
#endif
        } else if constexpr (C == 1) {
            for (int p = 0; p < 4; ++p) {
                _mm512_storeu_pd(lane[0][p], acc[p]);
                acc[p] = _mm512_setzero_pd();
            }
        }
        const double yd = double(y);
        for (int c = 0; c < R; ++c) {
            double S[4];
            for (int p = 0; p < 4; ++p) {
                const double* l = lane[c][p];
                S[p] = L == 2 ? sum(l[0], l[1])
                              : sum(sum(sum(l[0], l[4]), sum(l[2], l[6])), sum(sum(l[1], l[5]), sum(l[3], l[7])));
                for (int i = 0; i < 8; ++i) lane[c][p][i] = 0.0;
            }
            double* m = mo[c];
            m[0] = sum(m[0], S[0]);
            m[1] = sum(m[1], S[1]);
            m[2] = sum(m[2], S[2]);
            m[3] = sum(m[3], S[3]);
            m[4] = std::fma(S[0], yd, m[4]);
            m[5] = std::fma(S[1], yd, m[5]);
            m[8] = std::fma(yd, yd * S[0], m[8]);
            m[9] = std::fma(yd, yd * S[1], m[9]);
            m[6] = sum(m[6], S[2] * yd);
            m[12] = sum(m[12], (yd * (yd * S[0])) * yd);
        }
        ++y;
        x = 0;
        return false;
    }
};

// The filling entry: Chk (the pointers, engine::Checks as the family table states them), a state
// not initialised -17, a step below 1 -14, a width or height below 1 -6, a row (width times the
// pixel's bytes) longer than the step -37. Then the three blocks are cleared, the channel count
// stored and the moments written.
template <class T, int C, bool AC4, class Chk>
inline StatusCode moments_fill(const T* src, int step, ImageSize roi, MomentState* s) {
    constexpr int R = AC4 ? 3 : C;
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(T)), {src, s}, {}})) return st;
    if (!state_ok(s)) return StatusSpecMismatch;
    if (step < 1) return StatusBadStep;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (s64(roi.width) * s64(C * sizeof(T)) > s64(step)) return StatusRowExceedsStep;
    char* blocks = reinterpret_cast<char*>(s) + kMomentBlocks;
    zot::rows::zero_vector<u8>(reinterpret_cast<u8*>(blocks), 3 * 16 * 8);
    set_state_int(s, 8, R);
    MomentOp<T, C, R> op(roi.width);
    reduce_rows<T, C>(src, step, roi.width, roi.height, op);
    std::memcpy(blocks, op.mo, sizeof op.mo);
    return StatusOk;
}

// --- Getters -----------------------------------------------------------------------------------

// The checks shared by the getters: Chk (the state and result pointers, engine::Checks as the
// family table states them), a state not initialised -17, an order pair outside the ten (p or q
// negative, or p + q above 3) -6, a channel outside the filled ones -47.
template <class Chk>
inline StatusCode moment_checks(const MomentState* s, const void* out, s64 p, s64 q, int channel) {
    if (StatusCode st = Chk::run({ImageSize{1, 1}, 1, 1, {s, out}, {}})) return st;
    if (!state_ok(s)) return StatusSpecMismatch;
    if (p < 0 || q < 0 || p + q > 3) return StatusBadSize;
    if (channel < 0 || channel >= state_int(s, 8)) return StatusBadChannel;
    return StatusOk;
}
inline bool m00_usable(double m00) { return std::fabs(m00) > 2.220446049250313e-16; }

inline double spatial_value(const MomentState* s, int p, int q, int c, ImagePoint off) {
    auto m = [&](int i, int j) { return moment_at(s, c, i, j); };
    const double x0 = off.x, y0 = off.y;
    switch (p * 4 + q) {
        case 0: return m(0, 0);
        case 4: return std::fma(x0, m(0, 0), m(1, 0));
        case 1: return std::fma(y0, m(0, 0), m(0, 1));
        case 8: return std::fma(x0, std::fma(x0, m(0, 0), m(1, 0)), std::fma(x0, m(1, 0), m(2, 0)));
        case 2: return std::fma(y0, std::fma(y0, m(0, 0), m(0, 1)), std::fma(y0, m(0, 1), m(0, 2)));
        case 5: return std::fma(x0, std::fma(y0, m(0, 0), m(0, 1)), std::fma(y0, m(1, 0), m(1, 1)));
        case 12: return std::fma(x0, std::fma(std::fma(x0, m(1, 0), m(2, 0)), 3.0, (x0 * x0) * m(0, 0)), m(3, 0));
        case 3: return std::fma(y0, std::fma(std::fma(y0, m(0, 1), m(0, 2)), 3.0, (y0 * y0) * m(0, 0)), m(0, 3));
        case 9: {
            const double xx = x0 * x0, x2 = x0 + x0;
            return std::fma(y0, std::fma(xx, m(0, 0), std::fma(x2, m(1, 0), m(2, 0))),
                            std::fma(xx, m(0, 1), std::fma(x2, m(1, 1), m(2, 1))));
        }
        default: {  // 1, 2
            const double x2 = x0 + x0, y2 = y0 + y0;
            return std::fma(y0, std::fma(y0, std::fma(x0, m(0, 0), m(1, 0)), x2 * m(0, 1)),
                            std::fma(y2, m(1, 1), std::fma(x0, m(0, 2), m(1, 2))));
        }
    }
}

// The central moments of a channel whose m00 is usable: mu[p + 4q].
inline void central_values(const MomentState* s, int c, double* mu) {
    auto m = [&](int i, int j) { return moment_at(s, c, i, j); };
    const double r = 1.0 / m(0, 0), xc = r * m(1, 0), yc = r * m(0, 1);
    const double x2 = xc + xc, y2 = yc + yc;
    mu[0] = m(0, 0);
    mu[1] = 0.0;
    mu[4] = 0.0;
    mu[2] = std::fma(-xc, m(1, 0), m(2, 0));
    mu[8] = std::fma(-yc, m(0, 1), m(0, 2));
    mu[5] = std::fma(-xc, m(0, 1), m(1, 1));
    mu[3] = std::fma(xc, std::fma(-3.0, m(2, 0), x2 * m(1, 0)), m(3, 0));
    mu[12] = std::fma(yc, std::fma(-3.0, m(0, 2), y2 * m(0, 1)), m(0, 3));
    mu[6] = std::fma(x2, std::fma(xc, m(0, 1), -m(1, 1)), -std::fma(yc, m(2, 0), -m(2, 1)));
    mu[9] = std::fma(y2, std::fma(yc, m(1, 0), -m(1, 1)), -std::fma(xc, m(0, 2), -m(1, 2)));
}

// Moment of order (p, q): spatial about the offset or central; normalised by m00 to the power
// -(p + q + 2) / 2 (one rounded product). Nothing is written on failure; the central and the
// normalised forms refuse |m00| <= 2^-52 (or NaN) with -20.
template <bool kCentral, bool kNormal, class Chk>
inline StatusCode moment_get(const MomentState* s, int p, int q, int c, ImagePoint off, f64* out) {
    const StatusCode st = moment_checks<Chk>(s, out, p, q, c);
    if (st != StatusOk) return st;
    const double m00 = moment_at(s, c, 0, 0);
    if ((kCentral || kNormal) && !m00_usable(m00)) return StatusMomentTooSmall;
    double v;
    if constexpr (kCentral) {
        double mu[16];
        central_values(s, c, mu);
        v = mu[p + 4 * q];
    } else {
        v = spatial_value(s, p, q, c, off);
    }
    if constexpr (kNormal) v = zot::pow_one(m00, double(p + q + 2) * -0.5) * v;
    *out = v;
    return StatusOk;
}

template <class Chk>
inline StatusCode spatial_moment(const MomentState* s, int p, int q, int c, ImagePoint off, f64* out) {
    return moment_get<false, false, Chk>(s, p, q, c, off, out);
}
template <class Chk>
inline StatusCode central_moment(const MomentState* s, int p, int q, int c, f64* out) {
    return moment_get<true, false, Chk>(s, p, q, c, ImagePoint{0, 0}, out);
}
template <class Chk>
inline StatusCode normalized_spatial_moment(const MomentState* s, int p, int q, int c, ImagePoint off, f64* out) {
    return moment_get<false, true, Chk>(s, p, q, c, off, out);
}
template <class Chk>
inline StatusCode normalized_central_moment(const MomentState* s, int p, int q, int c, f64* out) {
    return moment_get<true, true, Chk>(s, p, q, c, ImagePoint{0, 0}, out);
}

// The seven Hu invariants of a channel, from the central moments normalised by m00^-2 (second
// order) and m00^-2.5 (third order).
template <class Chk>
inline StatusCode hu_moments(const MomentState* s, int c, f64* hu) {
    const StatusCode st = moment_checks<Chk>(s, hu, 0, 0, c);
    if (st != StatusOk) return st;
    const double m00 = moment_at(s, c, 0, 0);
    if (!m00_usable(m00)) return StatusMomentTooSmall;
    const double s2 = zot::pow_one(m00, -2.0), s3 = zot::pow_one(m00, -2.5);
    double mu[16];
    central_values(s, c, mu);
    const double n20 = s2 * mu[2], n02 = s2 * mu[8], n11 = s2 * mu[5];
    const double n30 = s3 * mu[3], n03 = s3 * mu[12], n21 = s3 * mu[6], n12 = s3 * mu[9];
    const double d = n20 - n02, a = n30 + n12, b = n21 + n03;
    const double t1 = std::fma(-3.0, n12, n30), t2 = std::fma(3.0, n21, -n03), f = 4.0 * n11;
    const double B1 = std::fma(a, a, -(b * (3.0 * b))), B2 = std::fma(a, 3.0 * a, -(b * b));
    const double v[7] = {
        n20 + n02,
        std::fma(f, n11, d * d),
        std::fma(t1, t1, t2 * t2),
        std::fma(a, a, b * b),
        std::fma(B1, t1 * a, (t2 * b) * B2),
        std::fma(a, std::fma(a, d, f * b), -(d * (b * b))),
        std::fma(t2, B1 * a, -((b * B2) * t1)),
    };
    std::memcpy(hu, v, sizeof v);
    return StatusOk;
}

}  // namespace zot::stats
