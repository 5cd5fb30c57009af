// Norms, norms of a difference, relative norms and sums of an image, channel by channel, on the
// statistics reduction loop: one engine over the element type, the layout (1, 3 or 4 interleaved
// channels, R of them reported), the measure (Inf, L1, L2, Sum) and, for 32f, the accuracy hint.
//
// The quantity of an element: for integer types a magnitude in the unsigned type of the same width
// (8u and 16u: the value; 16s: |x| with -32768 as 32768; a difference: max - min, exact); Inf
// keeps its maximum, L1 and Sum add it (16s Sum adds the signed value), L2 adds its square. Integer
// totals are exact (lanes widened and flushed into 64-bit totals before they can wrap), converted
// to double once per channel. 32f: the magnitude is the value with its sign bit cleared; the fast
// path adds in single precision over a row (a difference rounded to 32f, squared in 32f) and the
// rows' lanes in double, the precise path (hint 2) widens every value to double and adds there (an L2 difference formed in double, every
// square by a fused multiply-add); Inf takes the running maximum m = m > v ? m : v from +0.
//
// The fold order, the same for every call whatever the addresses. 32f: whole registers in groups
// (three for three channels, one accumulator set per register of the group; four otherwise, one
// set each), the rest of a row one register at a time into set 0 (three channels: the set of its
// phase); the fast path adds each row's single-precision lanes into double lanes; at the end each
// channel takes the sets in order and each set's lanes in ascending order. Integer totals are
// exact, so their order does not matter.
#pragma once

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "image/engine/entry_frames.h"
#include "image/stats/reduce.h"
#include "simd/first_operand.h"
#include "zotip/types.h"

namespace zot::stats {

enum class Measure { Inf, L1, L2, Sum };

// --- Integer magnitudes ------------------------------------------------------------------------

template <class T>
inline __m512i magnitude(__m512i x) {
    if constexpr (std::is_same_v<T, s16>) return _mm512_abs_epi16(x);  // 0x8000 read as 32768
    else return x;
}
template <class T>
inline __m512i abs_diff(__m512i a, __m512i b) {
    if constexpr (std::is_same_v<T, u8>) return _mm512_or_si512(_mm512_subs_epu8(a, b), _mm512_subs_epu8(b, a));
    else if constexpr (std::is_same_v<T, u16>) return _mm512_or_si512(_mm512_subs_epu16(a, b), _mm512_subs_epu16(b, a));
    else return _mm512_sub_epi16(_mm512_max_epi16(a, b), _mm512_min_epi16(a, b));  // as 16u
}

// Per-channel totals of integer accumulators: lane i of a register of W-byte lanes holding
// element position pos(i) adds into channel pos(i) mod C.
template <int C, class I, int L>
inline void flush_positions(const I (&lanes)[L], int first, int stride, I* tot, int E) {
    for (int i = 0; i < L; ++i) {
        const int pos = first + stride * i;
        if (pos < E) tot[pos % C] += lanes[i];
    }
}

// The integer accumulator of a measure over magnitudes (or signed values for 16s Sum) of T.
template <Measure K, class T, int C>
struct IntAcc {
    static constexpr int E = kPixelLanes<T, C>;
    static constexpr bool kSigned = K == Measure::Sum && std::is_same_v<T, s16>;
    using I = std::conditional_t<kSigned, s64, u64>;
    // Registers folded between two flushes of the 32-bit lanes, so that no lane can wrap.
    // 8u sums of several channels in 16-bit lanes (k16), flushed every 256 registers.
    static constexpr bool k16 = K != Measure::Inf && K != Measure::L2 && sizeof(T) == 1 && C > 1;
    static constexpr int kFlush = k16 ? 256 : 4096;
    static constexpr bool k32 = k16 || !(K == Measure::Inf || (K != Measure::L2 && sizeof(T) == 1) ||
                                         (K == Measure::L2 && sizeof(T) == 2));
    __m512i acc[4 * C];
    I tot[C] = {};
    int pending = 0;

    IntAcc() {
        for (auto& a : acc) a = _mm512_setzero_si512();
        for (auto& a : wide) a = _mm512_setzero_si512();
    }
    void add_mag(__m512i v) {
        if constexpr (K == Measure::Inf) {
            acc[0] = sizeof(T) == 1 ? _mm512_max_epu8(acc[0], v) : _mm512_max_epu16(acc[0], v);
        } else if constexpr (K != Measure::L2 && sizeof(T) == 1) {
            // Sums of eight bytes in 64-bit lanes; several channels: one channel's lanes at a time.
            const __m512i z = _mm512_setzero_si512();
            if constexpr (C == 1) {
                acc[0] = _mm512_add_epi64(acc[0], _mm512_sad_epu8(v, z));
            } else {
                // Several channels: even and odd bytes in 16-bit lanes (positions 2i and 2i + 1),
                // flushed every 256 registers.
                acc[0] = _mm512_add_epi16(acc[0], _mm512_and_si512(v, _mm512_set1_epi16(0xFF)));
                acc[1] = _mm512_add_epi16(acc[1], _mm512_srli_epi16(v, 8));
            }
        } else if constexpr (K != Measure::L2) {
            // 16-bit values in 32-bit lanes: positions 2j and 2j + 1.
            const __m512i e = kSigned ? _mm512_srai_epi32(_mm512_slli_epi32(v, 16), 16) : _mm512_and_si512(v, _mm512_set1_epi32(0xFFFF));
            const __m512i o = kSigned ? _mm512_srai_epi32(v, 16) : _mm512_srli_epi32(v, 16);
            acc[0] = _mm512_add_epi32(acc[0], e);
            acc[1] = _mm512_add_epi32(acc[1], o);
        } else if constexpr (sizeof(T) == 1) {
            // Squares of bytes: even and odd bytes in 16-bit lanes, squared exactly.
            const __m512i e = _mm512_and_si512(v, _mm512_set1_epi16(0xFF));
            const __m512i o = _mm512_srli_epi16(v, 8);
            if constexpr (C == 1) {
                acc[0] = _mm512_add_epi32(acc[0], _mm512_madd_epi16(e, e));
                acc[1] = _mm512_add_epi32(acc[1], _mm512_madd_epi16(o, o));
            } else {
                // 32-bit lanes j: positions 4j, 4j + 1, 4j + 2, 4j + 3 in acc 0 to 3.
                const __m512i e2 = _mm512_mullo_epi16(e, e), o2 = _mm512_mullo_epi16(o, o);
                const __m512i lo = _mm512_set1_epi32(0xFFFF);
                acc[0] = _mm512_add_epi32(acc[0], _mm512_and_si512(e2, lo));
                acc[1] = _mm512_add_epi32(acc[1], _mm512_and_si512(o2, lo));
                acc[2] = _mm512_add_epi32(acc[2], _mm512_srli_epi32(e2, 16));
                acc[3] = _mm512_add_epi32(acc[3], _mm512_srli_epi32(o2, 16));
            }
        } else {
            // Squares of 16-bit magnitudes in 64-bit lanes m: positions 4m, 4m + 1, 4m + 2, 4m + 3.
            const __m512i e = _mm512_and_si512(v, _mm512_set1_epi32(0xFFFF));
            const __m512i o = _mm512_srli_epi32(v, 16);
            const __m512i eh = _mm512_srli_epi64(e, 32), oh = _mm512_srli_epi64(o, 32);
            acc[0] = _mm512_add_epi64(acc[0], _mm512_mul_epu32(e, e));
            acc[1] = _mm512_add_epi64(acc[1], _mm512_mul_epu32(o, o));
            acc[2] = _mm512_add_epi64(acc[2], _mm512_mul_epu32(eh, eh));
            acc[3] = _mm512_add_epi64(acc[3], _mm512_mul_epu32(oh, oh));
        }
        if constexpr (k32) {
            if (++pending == kFlush) flush();
        }
    }
    void add1(int, __m512i x) { add_mag(K == Measure::Sum ? x : magnitude<T>(x)); }
    void row_end() {}
    void add2(int, __m512i a, __m512i b) { add_mag(abs_diff<T>(a, b)); }

    // The narrow lanes widened into 64-bit lanes, in registers: lane i of wide[Q r + q] holds lane
    // 8q + i of acc r (Q = 4 quarters of 16-bit lanes, 2 halves of 32-bit lanes).
    static constexpr int kAccs = K == Measure::L2 && C == 1 ? 2 : K == Measure::L2 ? 4 : 2;
    static constexpr int kQ = k16 ? 4 : 2;
    __m512i wide[k32 ? kAccs * kQ : 1];
    template <int q>
    static __m512i widen_part(__m512i v) {
        if constexpr (k16) return _mm512_cvtepu16_epi64(_mm512_extracti32x4_epi32(v, q));
        else if constexpr (kSigned) return _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(v, q));
        else return _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(v, q));
    }
    template <int r, int q>
    void widen_one() {
        if constexpr (r < kAccs) {
            if constexpr (q < kQ) {
                wide[kQ * r + q] = _mm512_add_epi64(wide[kQ * r + q], widen_part<q>(acc[r]));
                widen_one<r, q + 1>();
            } else {
                acc[r] = _mm512_setzero_si512();
                widen_one<r + 1, 0>();
            }
        }
    }
    void flush() {
        pending = 0;
        if constexpr (k32) widen_one<0, 0>();
    }
    // The 64-bit lanes into the channel totals.
    void widened_totals() {
        constexpr int stride = K == Measure::L2 ? 4 : 2;
        for (int r = 0; r < kAccs; ++r)
            for (int q = 0; q < kQ; ++q) {
                alignas(64) I l[8];
                _mm512_store_si512(reinterpret_cast<void*>(l), wide[kQ * r + q]);
                if constexpr (C == 1) {
                    for (int i = 0; i < 8; ++i) tot[0] += l[i];
                } else {
                    for (int i = 0; i < 8; ++i) {
                        const int pos = r + stride * (8 * q + i);
                        if (pos < E) tot[pos % C] += l[i];
                    }
                }
            }
    }
    // Each channel's exact total (Inf: maximum).
    void finish(u64* out) {
        if constexpr (K == Measure::Inf) {
            alignas(64) std::make_unsigned_t<T> l[kLanes<T>];
            _mm512_store_si512(reinterpret_cast<void*>(l), acc[0]);
            for (int c = 0; c < C; ++c) out[c] = 0;
            for (int i = 0; i < E; ++i) out[i % C] = out[i % C] > l[i] ? out[i % C] : l[i];
            return;
        } else if constexpr (k32) {
            flush();
            widened_totals();
        } else {
            for (int r = 0; r < (sizeof(T) == 1 ? C : 4); ++r) {
                alignas(64) u64 l[8];
                _mm512_store_si512(reinterpret_cast<void*>(l), acc[r]);
                if constexpr (sizeof(T) == 1) {
                    for (int i = 0; i < 8; ++i) tot[C == 1 ? 0 : r] += l[i];
                } else {
                    flush_positions<C>(l, r, 4, tot, E);
                }
            }
        }
        for (int c = 0; c < C; ++c) out[c] = u64(tot[c]);
    }
    void finish(double* out) {
        u64 t[C];
        finish(t);
        for (int c = 0; c < C; ++c) out[c] = kSigned ? double(s64(t[c])) : double(t[c]);
    }
};

// --- 32f accumulators ----------------------------------------------------------------------------

inline __m512 fabs16(__m512 x) { return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(0x7FFFFFFF))); }
inline __m512d dlo(__m512 x) { return _mm512_cvtps_pd(_mm512_castps512_ps256(x)); }
inline __m512d dhi(__m512 x) { return _mm512_cvtps_pd(_mm512_extractf32x8_ps(x, 1)); }

// Fast: single-precision lanes. Precise: double lanes (positions j and 8 + j of a register).
template <Measure K, int C, bool Precise>
struct FloatAcc {
    static constexpr int E = kPixelLanes<f32, C>;
    __m512 s[4];
    __m512d d[4][2];

    FloatAcc() {
        for (int j = 0; j < 4; ++j) {
            s[j] = _mm512_setzero_ps();
            d[j][0] = d[j][1] = _mm512_setzero_pd();
        }
    }
    // The quantity of a register (single precision).
    static __m512 q(__m512 x) {
        if constexpr (K == Measure::Sum) return x;
        else if constexpr (K == Measure::L2 && !Precise) return _mm512_mul_ps(x, x);
        else return fabs16(x);
    }
    void add_s(int j, __m512 x) {
        if constexpr (K == Measure::Inf) s[j] = _mm512_max_ps(s[j], fabs16(x));  // m > v ? m : v
        else if constexpr (!Precise) s[j] = _mm512_add_ps(s[j], q(x));
        else add_d(j, dlo(x), dhi(x));
    }
    void add_d(int j, __m512d lo, __m512d hi) {
        if constexpr (K == Measure::L2) {
            d[j][0] = _mm512_fmadd_pd(lo, lo, d[j][0]);
            d[j][1] = _mm512_fmadd_pd(hi, hi, d[j][1]);
        } else {
            if constexpr (K == Measure::L1) {
                const __m512i m = _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFll);
                lo = _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(lo), m));
                hi = _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(hi), m));
            }
            d[j][0] = _mm512_add_pd(d[j][0], lo);
            d[j][1] = _mm512_add_pd(d[j][1], hi);
        }
    }
    void add1(int j, __m512 x) { add_s(j, x); }
    // The fast path's single-precision lanes of a row into the double lanes.
    void row_end() {
        if constexpr (K != Measure::Inf && !Precise) {
            for (int j = 0; j < 4; ++j) {
                d[j][0] = _mm512_add_pd(d[j][0], dlo(s[j]));
                d[j][1] = _mm512_add_pd(d[j][1], dhi(s[j]));
                s[j] = _mm512_setzero_ps();
            }
        }
    }
    void add2(int j, __m512 a, __m512 b) {
        if constexpr (Precise && K == Measure::L2) {
            add_d(j, _mm512_sub_pd(dlo(a), dlo(b)), _mm512_sub_pd(dhi(a), dhi(b)));
        } else {
            add_s(j, _mm512_sub_ps(a, b));
        }
    }
    // Lane i of set j holds element 16 j + i of a group (mod C: its channel). Each channel: the
    // sets in order, each set's lanes in ascending order.
    void finish(double* out) const {
        if constexpr (K == Measure::Inf) {
            float r[C] = {};
            for (int j = 0; j < 4; ++j) {
                alignas(64) float l[16];
                _mm512_store_ps(l, s[j]);
                for (int i = 0; i < 16; ++i) {
                    float& t = r[(16 * j + i) % C];
                    t = t > l[i] ? t : l[i];
                }
            }
            for (int c = 0; c < C; ++c) out[c] = double(r[c]);
        } else {
            double r[C] = {};
            for (int j = 0; j < 4; ++j) {
                alignas(64) double l[16];
                _mm512_store_pd(l, d[j][0]);
                _mm512_store_pd(l + 8, d[j][1]);
                for (int i = 0; i < 16; ++i) r[(16 * j + i) % C] += l[i];
            }
            for (int c = 0; c < C; ++c) out[c] = r[c];
        }
    }
};

template <Measure K, class T, int C, bool Precise>
using Acc = std::conditional_t<std::is_same_v<T, f32>, FloatAcc<K, C, Precise>, IntAcc<K, T, C>>;

// --- Operations on the reduction loop ------------------------------------------------------------

// One image: the measure of its values.
template <class A, class T, int C>
struct OneOp {
    A acc;
    void fold(MaskT<T>, Vec<T> v) { acc.add1(0, v); }
    void fold(MaskT<T>, Vec<T> v, int phase) {
        // Constant set numbers keep the accumulators in registers.
        if (C != 3 || phase == 0) acc.add1(0, v);
        else if (phase == 1) acc.add1(1, v);
        else acc.add1(2, v);
    }
    void foldG(const Vec<T>* v) {
        for (int j = 0; j < kGroup<C>; ++j) acc.add1(j, v[j]);
    }
    void fold4(Vec<T> a, Vec<T> b, Vec<T> c, Vec<T> d) {
        acc.add1(0, a);
        acc.add1(1, b);
        acc.add1(2, c);
        acc.add1(3, d);
    }
    bool done() {
        acc.row_end();
        return false;
    }
};
// Two images: the measure of the difference (first minus second) and, for a relative norm, of
// the second image (the reference).
template <class A, class T, int C, bool Ref>
struct PairOp {
    A diff, ref;
    void fold(MaskT<T>, Vec<T> a, Vec<T> b, int phase) {
        if (C != 3 || phase == 0) add(0, a, b);
        else if (phase == 1) add(1, a, b);
        else add(2, a, b);
    }
    void add(int j, Vec<T> a, Vec<T> b) {
        diff.add2(j, a, b);
        if constexpr (Ref) ref.add1(j, b);
    }
    void foldG(const Vec<T>* a, const Vec<T>* b) {
        for (int j = 0; j < kGroup<C>; ++j) {
            diff.add2(j, a[j], b[j]);
            if constexpr (Ref) ref.add1(j, b[j]);
        }
    }
    void fold(MaskT<T>, Vec<T> a, Vec<T> b) {
        diff.add2(0, a, b);
        if constexpr (Ref) ref.add1(0, b);
    }
    void fold4(const Vec<T>* a, const Vec<T>* b) {
        for (int j = 0; j < 4; ++j) {
            diff.add2(j, a[j], b[j]);
            if constexpr (Ref) ref.add1(j, b[j]);
        }
    }
    bool done() {
        diff.row_end();
        if constexpr (Ref) ref.row_end();
        return false;
    }
};

// --- Entries -------------------------------------------------------------------------------------

constexpr double kTiny = 2.2250738585072014e-308;  // the smallest normal double

inline double nan_const() {
    const u64 bits = 0xFFF8000000000000ull;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The checks of the norm entries (Chk: their order, engine::Checks, as the family table states
// them): pointers, the size and the steps (the steps first for 16u), a row beyond 31 bits.
template <class T, int C, class Chk, class... P>
inline StatusCode norm_checks(ImageSize r, std::initializer_list<int> steps, const P*... p) {
    return Chk::run({r, C, s64(sizeof(T)), {p...}, steps});
}

// The measure of every channel of one image, or of the difference of two, as doubles (L2: sums
// of squares).
#if ZOT_EMULATED_AVX512
// The portable build's single-precision sums of one- and four-channel 32f images: the lanes and
// the additions of FloatAcc over reduce_phased (register j of a group of four into set j, a row's
// last registers into set 0, each row's sets then added into their double lanes, the channels
// totalled set by set, lane by lane), with the sets in 256-bit halves held as locals, which stay
// in registers (the accumulator's emulated 512-bit sets were read and written on the stack for
// every register of a row).
// The running sum is every addition's first operand, as FloatAcc's additions are written: where
// two NaNs meet, the sum keeps the running sum's.
template <int C>
inline void sum_fast_f32(const f32* a, int as, ImageSize r, double* out) {
    static_assert(C == 1 || C == 4);
    __m256d d[4][4];  // set j, its double lanes 4q .. 4q + 3
    for (auto& dj : d)
        for (auto& v : dj) v = _mm256_setzero_pd();
    const s64 n = s64(r.width) * C;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (s64 y = 0; y < r.height; ++y) {
        const f32* p = row_at(a, as, y);
        __m256 s[8];  // set j, lanes 8h .. 8h + 7: s[2j + h]
        for (auto& v : s) v = _mm256_setzero_ps();
        s64 x = 0;
        for (; x + 64 <= n; x += 64)
            for (int i = 0; i < 8; ++i) s[i] = add_first(s[i], _mm256_loadu_ps(p + x + 8 * i));
        for (; x < n; x += 16) {
            if (n - x >= 16) {
                s[0] = add_first(s[0], _mm256_loadu_ps(p + x));
                s[1] = add_first(s[1], _mm256_loadu_ps(p + x + 8));
            } else {
                // Lanes past the row read as zeros, not read.
                const __m256i m = _mm256_set1_epi32(int(n - x));
                s[0] = add_first(s[0], _mm256_maskload_ps(p + x, _mm256_cmpgt_epi32(m, lane)));
                s[1] = add_first(s[1], _mm256_maskload_ps(p + x + 8, _mm256_cmpgt_epi32(_mm256_sub_epi32(m, _mm256_set1_epi32(8)), lane)));
            }
        }
        for (int j = 0; j < 4; ++j)
            for (int h = 0; h < 2; ++h) {
                d[j][2 * h] = add_first(d[j][2 * h], _mm256_cvtps_pd(_mm256_castps256_ps128(s[2 * j + h])));
                d[j][2 * h + 1] = add_first(d[j][2 * h + 1], _mm256_cvtps_pd(_mm256_extractf128_ps(s[2 * j + h], 1)));
            }
    }
    double t[C] = {};
    for (int j = 0; j < 4; ++j) {
        alignas(32) double l[16];
        for (int q = 0; q < 4; ++q) _mm256_store_pd(l + 4 * q, d[j][q]);
        for (int i = 0; i < 16; ++i) t[(16 * j + i) % C] += l[i];
    }
    for (int c = 0; c < C; ++c) out[c] = t[c];
}

// The portable build's sums of 8u images of three and four channels, exact in 64 bits: each row
// in blocks of 96 bytes (three registers, a whole number of pixels), the even and odd bytes of
// register k of every block in the 16-bit lanes of e[k] and o[k] (odd ones moved down by a byte
// shuffle), which take at most 256 additions of a byte before they are added into the channel
// totals element by element; a row's last registers go to sets 0 and 1, its last bytes to the
// totals directly. (The accumulator's emulated 512-bit lanes were read and written on the stack.)
template <int C>
inline void sum_u8(const u8* a, int as, ImageSize r, double* out) {
    static_assert(C == 3 || C == 4);
    u64 tot[C] = {};
    __m256i e[3], o[3];
    for (int k = 0; k < 3; ++k) e[k] = o[k] = _mm256_setzero_si256();
    int pending = 0;  // additions into each lane since the last flush
    auto flush = [&] {
        for (int k = 0; k < 3; ++k) {
            alignas(32) u16 ev[16], od[16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(ev), e[k]);
            _mm256_store_si256(reinterpret_cast<__m256i*>(od), o[k]);
            for (int i = 0; i < 16; ++i) {
                tot[(32 * k + 2 * i) % C] += ev[i];
                tot[(32 * k + 2 * i + 1) % C] += od[i];
            }
            e[k] = o[k] = _mm256_setzero_si256();
        }
        pending = 0;
    };
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i odd = _mm256_setr_epi8(1, -1, 3, -1, 5, -1, 7, -1, 9, -1, 11, -1, 13, -1, 15, -1,
                                         1, -1, 3, -1, 5, -1, 7, -1, 9, -1, 11, -1, 13, -1, 15, -1);
    auto add = [&](int k, const u8* q) __attribute__((always_inline)) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        e[k] = _mm256_add_epi16(e[k], _mm256_and_si256(v, low));
        o[k] = _mm256_add_epi16(o[k], _mm256_shuffle_epi8(v, odd));
    };
    const s64 n = s64(r.width) * C;
    for (s64 y = 0; y < r.height; ++y) {
        const u8* p = row_at(a, as, y);
        s64 x = 0;
        for (; x + 96 <= n; x += 96) {
            if (pending == 256) flush();
            add(0, p + x);
            add(1, p + x + 32);
            add(2, p + x + 64);
            ++pending;
        }
        if (pending == 256) flush();
        ++pending;
        for (int k = 0; x + 32 <= n; x += 32, ++k) add(k, p + x);
        for (; x < n; ++x) tot[x % C] += p[x];
    }
    flush();
    for (int c = 0; c < C; ++c) out[c] = double(tot[c]);
}
#endif

template <Measure K, class T, int C, bool Precise>
inline void measure1(const T* a, int as, ImageSize r, double* out) {
#if ZOT_EMULATED_AVX512
    if constexpr (K == Measure::Sum && std::is_same_v<T, f32> && !Precise && C != 3) {
        sum_fast_f32<C>(a, as, r, out);
        return;
    }
    if constexpr (K == Measure::Sum && std::is_same_v<T, u8> && (C == 3 || C == 4)) {
        sum_u8<C>(a, as, r, out);
        return;
    }
#endif
    OneOp<Acc<K, T, C, Precise>, T, C> op;
    if constexpr (std::is_same_v<T, f32>) reduce_phased<T, C>(a, as, r.width, r.height, op);
    else reduce_rows<T, C>(a, as, r.width, r.height, op);
    op.acc.finish(out);
}
template <Measure K, class T, int C, bool Precise, bool Ref>
inline void measure2(const T* a, int as, const T* b, int bs, ImageSize r, double* n, double* d) {
    PairOp<Acc<K, T, C, Precise>, T, C, Ref> op;
    if constexpr (std::is_same_v<T, f32>) reduce_phased2<T, C>(a, as, b, bs, r.width, r.height, op);
    else reduce_rows2<T, C>(a, as, b, bs, r.width, r.height, op);
    op.diff.finish(n);
    if constexpr (Ref) op.ref.finish(d);
}
template <Measure K, class T>
constexpr bool precise(int hint) { return std::is_same_v<T, f32> && K != Measure::Inf && hint == HintPrecise; }

template <Measure K>
inline void root(double* v, int n) {
    if constexpr (K == Measure::L2)
        for (int c = 0; c < n; ++c) v[c] = std::sqrt(v[c]);
}

template <Measure K, class T, int C, class Chk>
inline StatusCode norm(const T* src, int step, ImageSize r, double* value, int hint = 0) {
    if (StatusCode st = norm_checks<T, C, Chk>(r, {step}, src, value)) return st;
    if (precise<K, T>(hint)) measure1<K, T, C, true>(src, step, r, value);
    else measure1<K, T, C, false>(src, step, r, value);
    root<K>(value, C);
    return StatusOk;
}

template <Measure K, class T, int C, class Chk>
inline StatusCode norm_diff(const T* a, int as, const T* b, int bs, ImageSize r, double* value, int hint = 0) {
    if (StatusCode st = norm_checks<T, C, Chk>(r, {as, bs}, a, b, value)) return st;
    if (precise<K, T>(hint)) measure2<K, T, C, true, false>(a, as, b, bs, r, value, nullptr);
    else measure2<K, T, C, false, false>(a, as, b, bs, r, value, nullptr);
    root<K>(value, C);
    return StatusOk;
}

// The relative norm: the difference's measure N over the reference's D per channel; D zero (32f:
// below the smallest normal double, a NaN D is divided) gives NaN when N is zero too and +infinity
// otherwise, with the warning 6; L2 is the root of the quotient of the sums of squares.
template <Measure K, class T, int C, class Chk>
inline StatusCode norm_rel(const T* a, int as, const T* b, int bs, ImageSize r, double* value, int hint = 0) {
    if (StatusCode st = norm_checks<T, C, Chk>(r, {as, bs}, a, b, value)) return st;
    double n[C], d[C];
    if (precise<K, T>(hint)) measure2<K, T, C, true, true>(a, as, b, bs, r, n, d);
    else measure2<K, T, C, false, true>(a, as, b, bs, r, n, d);
    constexpr bool kFloat = std::is_same_v<T, f32>;
    StatusCode st = StatusOk;
    for (int c = 0; c < C; ++c) {
        const bool dz = kFloat ? d[c] < kTiny : d[c] == 0;
        if (dz) {
            const bool nz = kFloat ? n[c] < kTiny : n[c] == 0;
            value[c] = nz ? nan_const() : HUGE_VAL;
            st = StatusDivByZeroWarning;
        } else {
            value[c] = K == Measure::L2 ? std::sqrt(n[c] / d[c]) : n[c] / d[c];
        }
    }
    return st;
}

template <class T, int C>
inline StatusCode norm_inf(const T* s, int st, ImageSize r, double* v) { return norm<Measure::Inf, T, C>(s, st, r, v); }
template <class T, int C>
inline StatusCode norm_l1(const T* s, int st, ImageSize r, double* v, int hint = 0) { return norm<Measure::L1, T, C>(s, st, r, v, hint); }
template <class T, int C>
inline StatusCode norm_l2(const T* s, int st, ImageSize r, double* v, int hint = 0) { return norm<Measure::L2, T, C>(s, st, r, v, hint); }

}  // namespace zot::stats
