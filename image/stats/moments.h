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
#include "simd/first_operand.h"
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

// The vector words of the 8u moment rows (MomentOp::run8): a register of 32 H bytes, H = 1 an
// AVX2 register, H = 2 an AVX-512 one, holds W = 32 H columns of the row. Their 16-bit words come
// from the bytes' unpacking, which takes bytes 16q + 0 ... 7 of each 128-bit lane q to the low
// words (lo16) and 16q + 8 ... 15 to the high ones (hi16); each word's weight is its column's
// offset from the register's middle, c = column - W / 2 (-W / 2 ... W / 2 - 1), so that the powers
// c^k, k = 1 ... 3, fit in 16 bits (|c^3| <= 32768).
template <int H>
struct WordPowers {
    static constexpr int W = 32 * H, kWords = 16 * H;
    alignas(64) s16 w[3][2][kWords];  // power k + 1, low or high words
    static constexpr int offset(int g, int i) { return 16 * (i / 8) + 8 * g + i % 8 - W / 2; }
};
template <int H>
constexpr WordPowers<H> make_word_powers() {
    WordPowers<H> t{};
    for (int k = 0; k < 3; ++k)
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < WordPowers<H>::kWords; ++i) {
                int v = 1;
                for (int e = 0; e <= k; ++e) v *= WordPowers<H>::offset(g, i);
                t.w[k][g][i] = s16(v);
            }
    return t;
}
template <int H>
inline constexpr WordPowers<H> kWordPowers = make_word_powers<H>();

// The operations of the rows on a register of either width, and the lane sums of ten registers
// of 64-bit lanes (out[i] the sum of q[i]'s lanes, in any order: integers).
template <int H>
struct Words8;
template <>
struct Words8<1> {
    using V = __m256i;
    static V zero() { return _mm256_setzero_si256(); }
    static V load(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static V load_n(const u8* p, s64 n) {  // the first n < 32 bytes, the rest 0
        alignas(32) u8 b[32] = {};
        std::memcpy(b, p, size_t(n));
        return _mm256_load_si256(reinterpret_cast<const V*>(b));
    }
    static V weights(const s16* w) { return _mm256_load_si256(reinterpret_cast<const V*>(w)); }
    static V add64(V a, V b) { return _mm256_add_epi64(a, b); }
    static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V sad(V v) { return _mm256_sad_epu8(v, zero()); }
    static V lo16(V v) { return _mm256_unpacklo_epi8(v, zero()); }
    static V hi16(V v) { return _mm256_unpackhi_epi8(v, zero()); }
    static V madd(V a, V b) { return _mm256_madd_epi16(a, b); }
    // Signed 32-bit lanes to 64-bit lanes of the same total (lane i plus lane i + 4).
    static V widen(V v) {
        return _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(v)),
                                _mm256_cvtepi32_epi64(_mm256_extracti128_si256(v, 1)));
    }
    static V pairs(V a, V b) { return _mm256_add_epi64(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)); }
    static void sums(const V* q, s64* out) {
        V t[6];
        for (int i = 0; i < 5; ++i) t[i] = pairs(q[2 * i], q[2 * i + 1]);  // per 128-bit lane: q[2i], q[2i+1]
        t[5] = zero();
        for (int i = 0; i < 3; ++i) {
            const V u = _mm256_add_epi64(_mm256_permute2x128_si256(t[2 * i], t[2 * i + 1], 0x20),
                                         _mm256_permute2x128_si256(t[2 * i], t[2 * i + 1], 0x31));
            alignas(32) s64 s[4];
            _mm256_store_si256(reinterpret_cast<V*>(s), u);
            for (int j = 0; j < 4 && 4 * i + j < 10; ++j) out[4 * i + j] = s[j];
        }
    }
};
template <>
struct Words8<2> {
    using V = __m512i;
    static V zero() { return _mm512_setzero_si512(); }
    static V load(const u8* p) { return _mm512_loadu_si512(p); }
    static V load_n(const u8* p, s64 n) { return _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, unsigned(n)), p); }
    static V weights(const s16* w) { return _mm512_load_si512(w); }
    static V add64(V a, V b) { return _mm512_add_epi64(a, b); }
    static V add32(V a, V b) { return _mm512_add_epi32(a, b); }
    static V sad(V v) { return _mm512_sad_epu8(v, zero()); }
    static V lo16(V v) { return _mm512_unpacklo_epi8(v, zero()); }
    static V hi16(V v) { return _mm512_unpackhi_epi8(v, zero()); }
    static V madd(V a, V b) { return _mm512_madd_epi16(a, b); }
    static V widen(V v) {
        return _mm512_add_epi64(_mm512_cvtepi32_epi64(_mm512_castsi512_si256(v)),
                                _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(v, 1)));
    }
    static V pairs(V a, V b) { return _mm512_add_epi64(_mm512_unpacklo_epi64(a, b), _mm512_unpackhi_epi64(a, b)); }
    // 128-bit lanes 0+1 and 2+3 of a, then of b.
    static V lanes(V a, V b) { return _mm512_add_epi64(_mm512_shuffle_i64x2(a, b, 0x88), _mm512_shuffle_i64x2(a, b, 0xDD)); }
    static void sums(const V* q, s64* out) {
        V t[6];
        for (int i = 0; i < 5; ++i) t[i] = pairs(q[2 * i], q[2 * i + 1]);  // per 128-bit lane: q[2i], q[2i+1]
        t[5] = zero();
        const V u0 = lanes(t[0], t[1]), u1 = lanes(t[2], t[3]), u2 = lanes(t[4], t[5]);
        alignas(64) s64 s[16];
        _mm512_store_si512(s, lanes(u0, u1));  // q[0] ... q[7]
        _mm512_store_si512(s + 8, lanes(u2, zero()));
        for (int i = 0; i < 10; ++i) out[i] = s[i];
    }
};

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

    // A row whose sums are exact (8u and 16u C1, `exact`) may be summed in any order: every
    // product and partial sum is an integer below 2^53. 8u rows take integer steps on both builds
    // (run8); the portable build sums 16u rows on AVX2 steps of its own, eight columns a step in
    // doubles (its emulated permutes and masked additions took several times as long). The sums
    // go to lane 0 of acc (16u) or to row8 (8u).
    static constexpr bool kRun = C == 1 && kInt && (kEmulated || sizeof(T) == 1);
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

    // 8u rows in integers, W = 32 H columns a step (H = 2 on the AVX-512 build, 1 on the portable
    // one), at x = x0 + W b + c (c = -W / 2 ... W / 2 - 1 the column's offset from the register's
    // middle x0 + W b, b the step of a chunk of up to kSteps): the step's sums M_k = sum I c^k
    // (k = 0 by the byte sums, k = 1 ... 3 by 16-bit products with c^k, four columns a 32-bit
    // lane) go into running sums P_{k,d} (P_{k,0} += M_k, P_{k,d} += P_{k,d-1}), d = 0 ... 3 - k, so
    // that P_{k,d} = sum_b C(r + d, d) M_k(b) with r the steps after b. At the chunk's end these
    // give sum_b b^m M_k(b) and so the chunk's sums of I x^p, all in 64-bit integers (modulo 2^64,
    // of values below 2^53); every value is an integer below 2^53 (exact), so the sums are the
    // same as any order of double additions gives. The row's last step reads its columns only, the
    // rest of the register 0.
    static constexpr int kH = kEmulated ? 1 : 2;
    static constexpr int kSteps = 64;
    using Words = Words8<kH>;
    // Bounds of the signed 32-bit lanes over a chunk: 255 times the largest lane weight
    // sum |c^k| (the four columns of a lane) times the sum of the running sum's weights
    // C(kSteps + d, d + 1).
    static constexpr bool lanes_fit() {
        using WP = WordPowers<kH>;
        for (int k = 1; k <= 3; ++k) {
            const int d = 3 - k;
            s64 w = 1;  // C(kSteps + d, d + 1)
            for (int i = 0; i <= d; ++i) w = w * (kSteps + d - i) / (i + 1);
            for (int l = 0; l < WP::kWords / 2; ++l) {
                s64 worst = 0;
                for (int g = 0; g < 2; ++g)
                    for (int t = 0; t < 2; ++t) {
                        s64 v = kWordPowers<kH>.w[k - 1][g][2 * l + t];
                        worst += v < 0 ? -v : v;
                    }
                if (255 * worst * w >= (s64(1) << 31)) return false;
            }
        }
        return true;
    }
    static_assert(lanes_fit(), "a chunk's 32-bit running sums must stay below 2^31");

    s64 run8(const T* p, s64 n) {
        using V = typename Words::V;
        constexpr s64 W = 32 * kH;
        V w[3][2];
        for (int k = 0; k < 3; ++k)
            for (int g = 0; g < 2; ++g) w[k][g] = Words::weights(kWordPowers<kH>.w[k][g]);
        const u8* row = reinterpret_cast<const u8*>(p);
        const s64 steps = (n + W - 1) / W;
        u64 S0 = 0, S1 = 0, S2 = 0, S3 = 0;  // scalars: an array's stores, read back as one vector, stalled
        for (s64 b0 = 0; b0 < steps; b0 += kSteps) {
            const s64 N = steps - b0 < kSteps ? steps - b0 : kSteps;
            V P0[4], P1[3], P2[2], P3 = Words::zero();
            for (auto& v : P0) v = Words::zero();
            for (auto& v : P1) v = Words::zero();
            for (auto& v : P2) v = Words::zero();
            for (s64 b = 0; b < N; ++b) {
                const s64 at = (b0 + b) * W;
                const V v = n - at >= W ? Words::load(row + at) : Words::load_n(row + at, n - at);
                P0[0] = Words::add64(P0[0], Words::sad(v));
                for (int d = 1; d < 4; ++d) P0[d] = Words::add64(P0[d], P0[d - 1]);
                const V lo = Words::lo16(v), hi = Words::hi16(v);
                auto m = [&](int k) { return Words::add32(Words::madd(lo, w[k][0]), Words::madd(hi, w[k][1])); };
                P3 = Words::add32(P3, m(2));
                P2[0] = Words::add32(P2[0], m(1));
                P2[1] = Words::add32(P2[1], P2[0]);
                P1[0] = Words::add32(P1[0], m(0));
                for (int d = 1; d < 3; ++d) P1[d] = Words::add32(P1[d], P1[d - 1]);
            }
            // The lane sums: P[k][d] (k = 0: d = 0 ... 3; k = 1: 0 ... 2; k = 2: 0, 1; k = 3: 0).
            const V q[10] = {P0[0], P0[1], P0[2], P0[3], Words::widen(P1[0]), Words::widen(P1[1]),
                             Words::widen(P1[2]), Words::widen(P2[0]), Words::widen(P2[1]), Words::widen(P3)};
            s64 lanes[10];
            Words::sums(q, lanes);
            const u64* P[4] = {reinterpret_cast<u64*>(lanes), reinterpret_cast<u64*>(lanes + 4),
                               reinterpret_cast<u64*>(lanes + 7), reinterpret_cast<u64*>(lanes + 9)};
            // Running sums to R_m = sum_b r^m M(b) (r = N - 1 - b), then Q_m = sum_b b^m M(b).
            const u64 n1 = u64(N - 1);
            u64 Q[4][4];
            for (int k = 0; k < 4; ++k) {
                const int depth = 3 - k;
                const u64* Pk = P[k];
                u64 Rs[4] = {Pk[0], 0, 0, 0};
                if (depth >= 1) Rs[1] = Pk[1] - Pk[0];
                if (depth >= 2) Rs[2] = 2 * Pk[2] - 3 * Rs[1] - 2 * Rs[0];
                if (depth >= 3) Rs[3] = 6 * Pk[3] - 6 * Rs[2] - 11 * Rs[1] - 6 * Rs[0];
                Q[k][0] = Rs[0];
                if (depth >= 1) Q[k][1] = n1 * Rs[0] - Rs[1];
                if (depth >= 2) Q[k][2] = n1 * n1 * Rs[0] - 2 * n1 * Rs[1] + Rs[2];
                if (depth >= 3) Q[k][3] = n1 * n1 * n1 * Rs[0] - 3 * n1 * n1 * Rs[1] + 3 * n1 * Rs[2] - Rs[3];
            }
            // The chunk's sums of I u^k, u = W b + c, then of I (x0 + u)^p.
            const u64 U0 = Q[0][0], U1 = W * Q[0][1] + Q[1][0], U2 = W * W * Q[0][2] + 2 * W * Q[1][1] + Q[2][0],
                      U3 = W * W * W * Q[0][3] + 3 * W * W * Q[1][2] + 3 * W * Q[2][1] + Q[3][0];
            const u64 x0 = u64(b0 * W + W / 2);
            S0 += U0;
            S1 += x0 * U0 + U1;
            S2 += x0 * x0 * U0 + 2 * x0 * U1 + U2;
            S3 += x0 * x0 * x0 * U0 + 3 * x0 * x0 * U1 + 3 * x0 * U2 + U3;
        }
        row8[0] = double(S0);  // exact: below 2^53
        row8[1] = double(S1);
        row8[2] = double(S2);
        row8[3] = double(S3);
        ran8 = true;
        x += n;
        return n;
    }
    bool ran8 = false;  // the row's sums are in row8 (done() reads them)
    double row8[4];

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
        else return any_register::add_first(a, b);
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
            acc[0] = mask_add_first(acc[0], km, acc[0], I);
            acc[1] = mask_add_first(acc[1], km, acc[1], t1);
            acc[2] = mask_add_first(acc[2], km, acc[2], t2);
            acc[3] = mask_add_first(acc[3], km, acc[3], t3);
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
            // A row run8 summed: its sums go to lane 0 as they are (the registers hold 0 and
            // lane 1 stays 0, so the lane sum below is the same).
            if (ran8) {
                ran8 = false;
                for (int p = 0; p < 4; ++p) lane[0][p][0] = row8[p];
            } else {
                alignas(64) double pr[8];
                _mm512_store_pd(pr, _mm512_add_pd(pair, pair2));
                pair2 = _mm512_setzero_pd();
                for (int p = 0; p < 4; ++p) {
                    lane[0][p][0] = pr[2 * p] + _mm512_reduce_add_pd(acc[p]);  // exact: any order
                    lane[0][p][1] = pr[2 * p + 1];
                    acc[p] = _mm512_setzero_pd();
                }
                pair = _mm512_setzero_pd();
            }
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
