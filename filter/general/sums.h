// The window sums of the general filter, shared with the kernels built on it (the
// Lucy-Richardson deconvolution): each element's sum is formed in one order, the kernel's rows
// from the top and each row from the left, acc = fma(src, tap, acc) from +0 for float sums,
// whatever block, tail or pass holds it, so a caller with its own emit gets the filter's sums.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/fpcontrol.h"
#include "core/impl.h"
#include "simd/first_operand.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::fgen {

// 16 elements as single-precision lanes (exact conversions of 8u, 16u and 16s).
template <class T>
inline __m512 load_f(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, u8>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)));
    else if constexpr (std::is_same_v<T, u16>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p)));
    else if constexpr (std::is_same_v<T, s16>)
        return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p)));
    else
        return _mm512_maskz_loadu_ps(m, p);
}

// The portable build's register form of 16 single-precision sums: two 256-bit halves. Its
// 512-bit values pass through memory at every step of a long sum (four stores and reloads a
// tap), while two plain halves stay in registers; the sums are the same fused multiply-adds.
struct F32Halves {
    __m256 lo, hi;
};
// The same register form of eight double-precision sums.
struct F64Halves {
    __m256d lo, hi;
};
// Whether V is one of the register forms of halves.
template <class V>
constexpr bool kHalvesForm = std::is_same_v<V, F32Halves> || std::is_same_v<V, F64Halves>;

// 16 elements as two halves of single-precision lanes, all of them or those of mask m.
template <class T>
inline F32Halves load_halves(const T* p) {
    if constexpr (std::is_same_v<T, u8>) {
        auto eight = [](const T* q) {
            return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q))));
        };
        return {eight(p), eight(p + 8)};
    } else if constexpr (std::is_same_v<T, u16> || std::is_same_v<T, s16>) {
        auto eight = [](const T* q) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            return _mm256_cvtepi32_ps(std::is_same_v<T, u16> ? _mm256_cvtepu16_epi32(x) : _mm256_cvtepi16_epi32(x));
        };
        return {eight(p), eight(p + 8)};
    } else {
        return {_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8)};
    }
}
// The 256-bit vector of 32-bit lanes that are all ones where the low eight bits of k are set.
inline __m256i lanes_of(unsigned k) {
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(k)), bits), bits);
}
template <class T>
inline F32Halves load_halves(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, u8>) {
        const __m128i x = _mm_maskz_loadu_epi8(m, p);
        return {_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(x)), _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(x, 8)))};
    } else if constexpr (std::is_same_v<T, u16> || std::is_same_v<T, s16>) {
        const __m512 v = load_f(p, m);
        return {_mm512_castps512_ps256(v), _mm512_extractf32x8_ps(v, 1)};
    } else {
        // The masked loads of AVX2 read no element outside the mask and zero the others.
        return {_mm256_maskload_ps(p, lanes_of(m & 0xFFu)), _mm256_maskload_ps(p + 8, lanes_of(unsigned(m) >> 8))};
    }
}

// Single-precision fused multiply-adds, 16 lanes.
struct FloatAcc512 {
    static constexpr int N = 16;
    using M = __mmask16;
    using V = __m512;
    using Tap = f32;
    static V zero() { return _mm512_setzero_ps(); }
    template <class T>
    static V load(const T* p, __mmask16 m) { return load_f(p, m); }
    template <class T>
    static V load(const T* p) { return load_f(p, __mmask16(0xFFFF)); }
    static V tap(f32 t) { return _mm512_set1_ps(t); }
    // acc + t x in the 231 form, the sum first and the tap second: the same instruction wherever a
    // sum stands in a row (the compiler's own form put the tap or the element second by the code
    // around it, so a NaN tap meeting a NaN element kept the one or the other by position).
#ifndef ZOT_EMULATED_AVX512
    static V madd(V x, V t, V acc) { return fmadd231_first_vm(acc, t, x); }
#else
    static V madd(V x, V t, V acc) { return _mm512_fmadd_ps(x, t, acc); }
#endif
    static void keep(f32* p, V v, __mmask16 m) { _mm512_mask_storeu_ps(p, m, v); }
    // Whole-number sums below 2^24 as integers.
    static __m512i ints(V v) { return _mm512_cvtps_epi32(v); }
};
// The same on the halves (the portable build's): the sums in registers as F32Halves, handed to
// the callers as 512-bit vectors.
struct FloatAccHalves : FloatAcc512 {
    using R = F32Halves;
    static R zero() { return {_mm256_setzero_ps(), _mm256_setzero_ps()}; }
    template <class T>
    static R load(const T* p, __mmask16 m) { return load_halves(p, m); }
    template <class T>
    static R load(const T* p) { return load_halves(p); }
    static __m256 tap(f32 t) { return _mm256_set1_ps(t); }
    // acc + t x in one form, the tap the second source and the element the third (which may stay
    // in memory, as the compiler's forms took it), as FloatAcc512's: where both are NaNs, the
    // tap's. The compiler's own forms took the element second where it held it in a register and
    // third where it read it from memory, and kept the one NaN or the other by that.
    static R madd(R x, __m256 t, R acc) {
        return {fmadd231_first_xm(acc.lo, t, x.lo), fmadd231_first_xm(acc.hi, t, x.hi)};
    }
    static V out(R r) { return _mm512_insertf32x8(_mm512_castps256_ps512(r.lo), r.hi, 1); }
    // A source vector that meets two sums is loaded once into registers: the compiler would
    // otherwise fold the load into each multiply-add, two loads where one does, and the loads
    // and not the multiply-adds then bound the step.
    static R pinned(R x) {
        asm("" : "+x"(x.lo), "+x"(x.hi));
        return x;
    }
};
using FloatAcc = std::conditional_t<kEmulated, FloatAccHalves, FloatAcc512>;

// The sums of an accumulator's register form as the vector its callers receive.
template <class Acc, class R>
inline typename Acc::V sums_of(R r) {
    if constexpr (std::is_same_v<R, typename Acc::V>) return r;
    else return Acc::out(r);
}

// Whether an emit takes a vector of sums in the register form of the portable build's halves
// (which then stay in registers); other emits receive the vector.
template <class Acc, class Emit, class R, class M>
constexpr bool kTakesRegisters = !std::is_same_v<R, typename Acc::V> && std::is_invocable_v<Emit&, s64, R, M>;
// Whether a finish also takes two vectors of sums at once, emit.pair(e, a, b) for the 2 N
// elements from e on (a finish that stores them together in fewer steps).
template <class Emit, class R, class = void>
constexpr bool kTakesPairs = false;
template <class Emit, class R>
constexpr bool kTakesPairs<Emit, R, std::void_t<decltype(std::declval<const Emit&>().pair(s64(0), std::declval<R>(), std::declval<R>()))>> = true;

// Vectors of sums a step takes: the portable build holds a vector of sums in two of its sixteen
// 256-bit registers, where three of them (six for two rows, twelve registers) leave room for the
// loads and taps and four do not.
constexpr int kSumVectors = kEmulated ? 3 : 4;
// A tap a sparse pass keeps: its window row and column, which sums it feeds (bit 0 the first
// output row's, bit 1 the second's) and their taps. At most kMaxLive window positions.
template <class Tap>
struct LiveTap {
    s32 r, j, f;
    Tap c0, c1;
};
constexpr int kMaxLive = 512;

// The live taps of one output row's sums (two: of two rows', window rows 0 .. kh), in the sums'
// order; returns their count.
template <class Tap, class TapAt>
inline int live_taps(int kw, int kh, bool two, TapAt tapAt, LiveTap<Tap>* live) {
    int nl = 0;
    for (int r = 0; r < kh + int(two); ++r)
        for (int j = 0; j < kw; ++j) {
            const Tap c0 = r < kh ? tapAt(r, j) : Tap(0), c1 = two && r > 0 ? tapAt(r - 1, j) : Tap(0);
            const int f = int(c0 != Tap(0)) | int(c1 != Tap(0)) << 1;
            if (f) live[nl++] = {r, j, f, c0, c1};
        }
    return nl;
}

// Sums of kh rows by kw columns of taps over a row of E elements: element e of the output meets
// element e + j x NC of window row r with tap tapAt(r, j). L vectors of Acc::N elements a step;
// the tail is the same step under a mask. emit(e, sums, mask) receives every sum vector.
//
// Sparse passes over the zero taps, from a list of the others in the same order: a zero tap's
// product is a zero wherever the element it meets is finite, and a sum plus a zero is the sum (a
// sum from +0 is never -0 when no rounding goes toward -infinity), so callers choose it only
// where that holds (zero_taps_pass) and for at most kMaxLive window positions.
// The live taps come as a list from live_taps(kw, kh, false, tapAt) (nl of them; unused when
// not Sparse), formed once for every row of a block.
template <class Acc, int L, int NC, bool Sparse, class T, class TapAt, class Emit>
inline void sum_rows(const T* row0, s64 wstep, s64 E, int kw, int kh, TapAt tapAt, Emit emit,
                     const LiveTap<typename Acc::Tap>* live, int nl) {
    using V = decltype(Acc::zero());
    using M = typename Acc::M;
    using Tap = typename Acc::Tap;
    constexpr int N = Acc::N;
    const M all = M(~0u >> (32 - N));
    const u8* base = reinterpret_cast<const u8*>(row0);
    s64 e = 0;
    for (; e + N * L <= E; e += N * L) {
        V acc[L];
        for (int v = 0; v < L; ++v) acc[v] = Acc::zero();
        auto step = [&](const T* p, Tap c) {
            const auto t = Acc::tap(c);
#pragma GCC unroll 8
            for (int v = 0; v < L; ++v) acc[v] = Acc::madd(Acc::load(p + N * v), t, acc[v]);
        };
        if constexpr (Sparse) {
            for (int i = 0; i < nl; ++i)
                step(reinterpret_cast<const T*>(base + wstep * live[i].r) + e + s64(live[i].j) * NC, live[i].c0);
        } else {
            for (int r = 0; r < kh; ++r) {
                const T* s = reinterpret_cast<const T*>(base + wstep * r) + e;
                for (int j = 0; j < kw; ++j) step(s + s64(j) * NC, tapAt(r, j));
            }
        }
#pragma GCC unroll 8
        for (int v = 0; v < L; ++v) {
            if constexpr (kTakesRegisters<Acc, Emit, V, M>) emit(e + N * v, acc[v], all);
            else emit(e + N * v, sums_of<Acc>(acc[v]), all);
        }
    }
    for (; e < E; e += N) {
        const M m = E - e >= N ? all : M((1u << (E - e)) - 1);
        V acc = Acc::zero();
        if constexpr (Sparse) {
            for (int i = 0; i < nl; ++i) {
                const T* p = reinterpret_cast<const T*>(base + wstep * live[i].r) + e + s64(live[i].j) * NC;
                acc = Acc::madd(Acc::load(p, m), Acc::tap(live[i].c0), acc);
            }
        } else {
            for (int r = 0; r < kh; ++r) {
                const T* s = reinterpret_cast<const T*>(base + wstep * r) + e;
                for (int j = 0; j < kw; ++j)
                    acc = Acc::madd(Acc::load(s + s64(j) * NC, m), Acc::tap(tapAt(r, j)), acc);
            }
        }
        if constexpr (kTakesRegisters<Acc, Emit, V, M>) emit(e, acc, m);
        else emit(e, sums_of<Acc>(acc), m);
    }
}

// The same with the live taps formed for this row alone.
template <class Acc, int L, int NC, bool Sparse, class T, class TapAt, class Emit>
inline void sum_rows(const T* row0, s64 wstep, s64 E, int kw, int kh, TapAt tapAt, Emit emit) {
    LiveTap<typename Acc::Tap> live[Sparse ? kMaxLive : 1];
    const int nl = Sparse ? live_taps(kw, kh, false, tapAt, live) : 0;
    sum_rows<Acc, L, NC, Sparse>(row0, wstep, E, kw, kh, tapAt, emit, live, nl);
}

// The same for two output rows at once (window rows 0 .. kh - 1 and 1 .. kh): every source
// vector is loaded once for both, and each sum still takes its taps in the same order. The live
// taps: live_taps(kw, kh, true, tapAt).
template <class Acc, int L, int NC, bool Sparse, class T, class TapAt, class Emit>
inline void sum_rows2(const T* row0, s64 wstep, s64 E, int kw, int kh, TapAt tapAt, Emit emit0,
                      Emit emit1, const LiveTap<typename Acc::Tap>* live, int nl) {
    using V = decltype(Acc::zero());
    using M = typename Acc::M;
    using Tap = typename Acc::Tap;
    constexpr int N = Acc::N;
    const M all = M(~0u >> (32 - N));
    const u8* base = reinterpret_cast<const u8*>(row0);
    s64 e = 0;
    for (; e + N * L <= E; e += N * L) {
        V a0[L], a1[L];
        for (int v = 0; v < L; ++v) a0[v] = a1[v] = Acc::zero();
        auto one = [](V* a, const T* p, Tap c) {
            const auto t = Acc::tap(c);
#pragma GCC unroll 8
            for (int v = 0; v < L; ++v) a[v] = Acc::madd(Acc::load(p + N * v), t, a[v]);
        };
        auto both = [&](const T* p, Tap c0, Tap c1) {
            const auto t0 = Acc::tap(c0), t1 = Acc::tap(c1);
#pragma GCC unroll 8
            for (int v = 0; v < L; ++v) {
                V x = Acc::load(p + N * v);
                if constexpr (kHalvesForm<V>) x = Acc::pinned(x);
                a0[v] = Acc::madd(x, t0, a0[v]);
                a1[v] = Acc::madd(x, t1, a1[v]);
            }
        };
        if constexpr (Sparse) {
            for (int i = 0; i < nl; ++i) {
                const LiveTap<Tap>& l = live[i];
                const T* p = reinterpret_cast<const T*>(base + wstep * l.r) + e + s64(l.j) * NC;
                if (l.f == 1) one(a0, p, l.c0);
                else if (l.f == 2) one(a1, p, l.c1);
                else both(p, l.c0, l.c1);
            }
        } else {
            if constexpr (kEmulated) {
                // Window row 0 meets the first output row alone, row kh the second alone: the
                // portable build's loop over the shared rows then has no test a tap.
                auto row = [base, wstep, e](int r) { return reinterpret_cast<const T*>(base + wstep * r) + e; };
                for (int j = 0; j < kw; ++j) one(a0, row(0) + s64(j) * NC, tapAt(0, j));
                for (int r = 1; r < kh; ++r) {
                    const T* s = row(r);
                    for (int j = 0; j < kw; ++j) both(s + s64(j) * NC, tapAt(r, j), tapAt(r - 1, j));
                }
                for (int j = 0; j < kw; ++j) one(a1, row(kh) + s64(j) * NC, tapAt(kh - 1, j));
            } else {
                for (int r = 0; r <= kh; ++r) {
                    const T* s = reinterpret_cast<const T*>(base + wstep * r) + e;
                    for (int j = 0; j < kw; ++j) {
                        const T* p = s + s64(j) * NC;
                        if (r == 0) one(a0, p, tapAt(0, j));
                        else if (r == kh) one(a1, p, tapAt(kh - 1, j));
                        else both(p, tapAt(r, j), tapAt(r - 1, j));
                    }
                }
            }
        }
#pragma GCC unroll 8
        for (int v = 0; v < L; ++v) {
            if constexpr (kTakesRegisters<Acc, Emit, V, M>) {
                emit0(e + N * v, a0[v], all);
                emit1(e + N * v, a1[v], all);
            } else {
                emit0(e + N * v, sums_of<Acc>(a0[v]), all);
                emit1(e + N * v, sums_of<Acc>(a1[v]), all);
            }
        }
    }
    for (; e < E; e += N) {
        const M m = E - e >= N ? all : M((1u << (E - e)) - 1);
        V a0 = Acc::zero(), a1 = Acc::zero();
        auto at = [&](int r, int j, int f, Tap c0, Tap c1) {
            const V x = Acc::load(reinterpret_cast<const T*>(base + wstep * r) + e + s64(j) * NC, m);
            if (f & 1) a0 = Acc::madd(x, Acc::tap(c0), a0);
            if (f & 2) a1 = Acc::madd(x, Acc::tap(c1), a1);
        };
        if constexpr (kEmulated && !Sparse && kHalvesForm<V>) {
            // The portable build's float and double sums take a vector here as the body's steps do, window
            // row 0 to the first sums alone, row kh to the second alone, and a whole vector by
            // plain loads (the rows of a width that is no multiple of the body's step end in
            // one): the tests and masked loads of every tap cost it more than the multiply-adds.
            auto rows = [&](auto load) {
                auto row = [base, wstep, e](int r) { return reinterpret_cast<const T*>(base + wstep * r) + e; };
                for (int j = 0; j < kw; ++j) a0 = Acc::madd(load(row(0) + s64(j) * NC), Acc::tap(tapAt(0, j)), a0);
                for (int r = 1; r < kh; ++r) {
                    const T* s = row(r);
                    for (int j = 0; j < kw; ++j) {
                        V x = load(s + s64(j) * NC);
                        x = Acc::pinned(x);
                        a0 = Acc::madd(x, Acc::tap(tapAt(r, j)), a0);
                        a1 = Acc::madd(x, Acc::tap(tapAt(r - 1, j)), a1);
                    }
                }
                for (int j = 0; j < kw; ++j) a1 = Acc::madd(load(row(kh) + s64(j) * NC), Acc::tap(tapAt(kh - 1, j)), a1);
            };
            if (m == all) rows([](const T* p) { return Acc::load(p); });
            else rows([m](const T* p) { return Acc::load(p, m); });
        } else if constexpr (Sparse) {
            for (int i = 0; i < nl; ++i) at(live[i].r, live[i].j, live[i].f, live[i].c0, live[i].c1);
        } else {
            for (int r = 0; r <= kh; ++r)
                for (int j = 0; j < kw; ++j)
                    at(r, j, int(r < kh) | int(r > 0) << 1, r < kh ? tapAt(r, j) : Tap(0),
                       r > 0 ? tapAt(r - 1, j) : Tap(0));
        }
        if constexpr (kTakesRegisters<Acc, Emit, V, M>) {
            emit0(e, a0, m);
            emit1(e, a1, m);
        } else {
            emit0(e, sums_of<Acc>(a0), m);
            emit1(e, sums_of<Acc>(a1), m);
        }
    }
}

// Fetches the 64-byte lines of the bytes from address a on into the cache. Always inlined: a
// call of it, which returns nothing and writes no memory, is one the compiler may drop.
__attribute__((always_inline)) inline void fetch_lines(uintptr_t a, s64 bytes) {
    for (uintptr_t p = a & ~uintptr_t(63), end = a + uintptr_t(bytes); p < end; p += 64)
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
}

#ifndef ZOT_EMULATED_AVX512
// f(Lo, Hi) with the constants Lo = lo and Hi = hi, for 0 <= lo, hi < R (K = Lo x R + Hi).
template <int R, class F, int... K>
inline void live_rows(int lo, int hi, F&& f, std::integer_sequence<int, K...>) {
    (void)((lo == K / R && hi == K % R &&
            (f(std::integral_constant<int, K / R>{}, std::integral_constant<int, K % R>{}), true)) ||
           ...);
}
// The emits of rows y .. y + sizeof...(I) - 1.
template <class MakeEmit, int... I>
inline auto emits_of(MakeEmit& makeEmit, int y, std::integer_sequence<int, I...>) {
    return std::array<decltype(makeEmit(0)), sizeof...(I)>{makeEmit(y + I)...};
}

// The same for R output rows at once (window rows 0 .. kh + R - 2), every tap, single-precision
// sums of the AVX-512 build. With the rows of a pair alone every multiply-add waits on loads: two
// of them for a source vector that spans two cache lines (most do, a tap's step being one
// element), for the two multiply-adds it meets; here a source vector, loaded once into a register,
// meets up to R sums, and the loads no longer bound the step. Each sum takes its taps in the same
// order (window row r meets the sums of rows r - kh + 1 .. r, row i by tap row r - i), so it is
// the sum of sum_rows2 and sum_rows; the tail is the same step under a mask. Each multiply-add is
// acc = tap x src + acc in the 231 form with the sum first and the tap second (fmadd231_first_v).
// Callers choose it for taps that are no NaNs: then the NaNs that meet in a multiply-add are a
// sum's and an element's, and the element's, a factor, goes on in every form (where a NaN tap
// meets a NaN element, the one in the multiplicand's place does).
template <int L, int NC, int R, class T, class TapAt, class Emit>
inline void sum_rows_r(const T* row0, s64 wstep, s64 E, int kw, int kh, TapAt tapAt, const Emit* emit) {
    using Acc = FloatAcc512;
    constexpr int N = Acc::N;
    const __mmask16 all = 0xFFFF;
    const u8* base = reinterpret_cast<const u8*>(row0);
    // The sums of V vectors from element e on (the lanes of m in a tail's vector).
    auto sums = [&](auto vectors, s64 e, __mmask16 m) {
        constexpr int V = decltype(vectors)::value;
        __m512 a[R][V];
        for (int i = 0; i < R; ++i)
            for (int v = 0; v < V; ++v) a[i][v] = Acc::zero();
        // Window row r for the sums of rows Lo .. Hi.
        auto row = [&](auto lo, auto hi, int r) {
            constexpr int Lo = decltype(lo)::value, Hi = decltype(hi)::value;
            if constexpr (Lo <= Hi) {
                const T* s = reinterpret_cast<const T*>(base + wstep * r) + e;
                for (int j = 0; j < kw; ++j) {
                    __m512 t[R];
#pragma GCC unroll 8
                    for (int i = Lo; i <= Hi; ++i) t[i] = Acc::tap(tapAt(r - i, j));
#pragma GCC unroll 8
                    for (int v = 0; v < V; ++v) {
                        __m512 x = V == 1 ? Acc::load(s + s64(j) * NC, m) : Acc::load(s + s64(j) * NC + N * v);
                        asm("" : "+v"(x));
#pragma GCC unroll 8
                        for (int i = Lo; i <= Hi; ++i) a[i][v] = fmadd231_first_v(a[i][v], t[i], x);
                    }
                }
            }
        };
        for (int r = 0; r < kh + R - 1; ++r) {
            const int lo = r - kh + 1 > 0 ? r - kh + 1 : 0, hi = r < R - 1 ? r : R - 1;
            // The live rows as constants: every pair (Lo, Hi) one loop.
            live_rows<R>(lo, hi, [&](auto l, auto h) { row(l, h, r); }, std::make_integer_sequence<int, R * R>{});
        }
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v)
#pragma GCC unroll 8
            for (int i = 0; i < R; ++i) emit[i](e + N * v, a[i][v], m);
    };
    s64 e = 0;
    for (; e + N * L <= E; e += N * L) sums(std::integral_constant<int, L>{}, e, all);
    for (; e < E; e += N) sums(std::integral_constant<int, 1>{}, e, E - e >= N ? all : __mmask16((1u << (E - e)) - 1));
}

// Every output row of a block at once for a kernel of KH rows, down columns of V vectors (the
// last under the mask last, Tail): the sums of KH consecutive output rows stay in registers, and
// each window row, loaded once a tap, meets every sum that takes it, KH multiply-adds a load (the
// blocks of sum_rows_r meet fewer at their first and last rows, where the loads bound the step).
// Down to window row H - 1 output row y is in slot y mod KH: at window row w the slot of output
// row w starts from +0, the slot of row w - KH + 1 takes its last row and is finished, and in
// between slot s takes tap row (w - s) mod KH, a constant for each of the KH unrolled rows of a
// cycle. A slot that holds no output row of the block (at the first KH - 1 window rows, those
// of rows not started yet; at the last KH - 1, those of rows past the block's) takes no
// multiply-add there: the last window rows take the slots turned so that slot s holds output row
// H - KH + s, a constant again. Each sum takes its taps in the same order and form as in
// sum_rows_r (fmadd231_first_v, the sum first and the tap second), so it is the same sum. taps:
// the taps by columns, tap (t, j) at taps[j x KH + t].
//
// The tap row slot s takes at a window row (negative: none): Kind 0, row P of a cycle where every
// slot holds an output row; Kind 1, window row P of the column's first cycle (slot s holds output
// row s from window row s on); Kind 2, the P-th window row past H - 1, the slots turned.
template <int KH, int Kind, int P>
struct RollTap {
    static constexpr int at(int s) {
        return Kind == 0 ? (P - s + KH) % KH : Kind == 1 ? (s <= P ? P - s : -1) : (s > P ? KH + P - s : -1);
    }
};
// The multiply-adds of one tap column at a window row: x (the row's V vectors) into each slot s
// that takes tap row Tap::at(s) there, by the taps c of the column.
template <int KH, int V, class Tap, int... S>
__attribute__((always_inline)) inline void roll_fmas(__m512 (&a)[KH][V], const __m512 (&x)[V], const f32* c,
                                                     std::integer_sequence<int, S...>) {
    auto one = [&](auto slot) __attribute__((always_inline)) {
        constexpr int s = decltype(slot)::value, t = Tap::at(s);
        if constexpr (t >= 0) {
            const __m512 tv = FloatAcc512::tap(c[t]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) a[s][v] = fmadd231_first_v(a[s][v], tv, x[v]);
        }
    };
    (one(std::integral_constant<int, S>{}), ...);
}
// Window row src of the column into the slots of a that take it, by the tap rows of Tap; the
// lines of the column's window row 8 rows below are fetched ahead (the column's piece of each row
// is too short for the hardware's own fetches to pick up).
template <int KH, int V, int NC, bool Tail, class Tap, class T>
__attribute__((always_inline)) inline void roll_take(__m512 (&a)[KH][V], const T* src, s64 wstep, __mmask16 last,
                                                     int kw, const f32* taps) {
    constexpr int N = FloatAcc512::N;
    fetch_lines(reinterpret_cast<uintptr_t>(src) + uintptr_t(8 * wstep), (s64(N) * V + s64(kw - 1) * NC) * s64(sizeof(T)));
    for (int j = 0; j < kw; ++j) {
        const T* p = src + s64(j) * NC;
        __m512 x[V];
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            x[v] = Tail && v == V - 1 ? FloatAcc512::load(p + N * v, last) : FloatAcc512::load(p + N * v);
            asm("" : "+v"(x[v]));
        }
        roll_fmas<KH, V, Tap>(a, x, taps + s64(j) * KH, std::make_integer_sequence<int, KH>{});
    }
}
// The sums of output row y (finished).
template <int V, bool Tail, class MakeEmit>
__attribute__((always_inline)) inline void roll_keep(MakeEmit& makeEmit, int y, s64 e0, __mmask16 last,
                                                     const __m512 (&sums)[V]) {
    const auto emit = makeEmit(y);
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) emit(e0 + FloatAcc512::N * v, sums[v], Tail && v == V - 1 ? last : __mmask16(0xFFFF));
}
// Rows P of a cycle from window row w0 + P on (Kind 0 or 1 of RollTap), those below window row
// wEnd where Part (a whole cycle otherwise): slot P starts output row w0 + P, slot P + 1
// finishes row w0 + P - KH + 1 (from row 0 on).
template <int KH, int V, int NC, bool Tail, int Kind, bool Part, class T, class MakeEmit, int... P>
__attribute__((always_inline)) inline void roll_cycle(__m512 (&a)[KH][V], const u8* base, s64 wstep, s64 e0,
                                                      __mmask16 last, int kw, const f32* taps, MakeEmit& makeEmit,
                                                      int w0, int wEnd, std::integer_sequence<int, P...>) {
    auto row = [&](auto r) __attribute__((always_inline)) {
        constexpr int R = decltype(r)::value;
        const int w = w0 + R;
        if (Part && w >= wEnd) return;
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) a[R][v] = FloatAcc512::zero();
        roll_take<KH, V, NC, Tail, RollTap<KH, Kind, R>>(a, reinterpret_cast<const T*>(base + wstep * w) + e0, wstep,
                                                          last, kw, taps);
        if (Kind == 0 || R == KH - 1) roll_keep<V, Tail>(makeEmit, w - (KH - 1), e0, last, a[(R + 1) % KH]);
    };
    (row(std::integral_constant<int, P>{}), ...);
}
// The last KH - 1 window rows (from H on), the slots turned: slot s holds output row H - KH + s.
template <int KH, int V, int NC, bool Tail, class T, class MakeEmit, int... D>
__attribute__((always_inline)) inline void roll_drain(__m512 (&b)[KH][V], const u8* base, s64 wstep, s64 e0,
                                                      __mmask16 last, int H, int kw, const f32* taps,
                                                      MakeEmit& makeEmit, std::integer_sequence<int, D...>) {
    auto row = [&](auto r) __attribute__((always_inline)) {
        constexpr int R = decltype(r)::value;
        roll_take<KH, V, NC, Tail, RollTap<KH, 2, R>>(b, reinterpret_cast<const T*>(base + wstep * (H + R)) + e0, wstep,
                                                       last, kw, taps);
        roll_keep<V, Tail>(makeEmit, H - KH + R + 1, e0, last, b[R + 1]);
    };
    (row(std::integral_constant<int, D>{}), ...);
}
// One column of the block (H >= KH): the first cycle of KH window rows, the cycles where every
// slot holds an output row, the rows of a last part cycle that start output rows, then the last
// KH - 1 window rows.
template <int KH, int V, int NC, bool Tail, class T, class MakeEmit>
__attribute__((noinline)) void roll_column(const T* win, s64 wstep, s64 e0, __mmask16 last, int H, int kw,
                                           const f32* taps, MakeEmit& makeEmit) {
    const u8* base = reinterpret_cast<const u8*>(win);
    constexpr auto cycle = std::make_integer_sequence<int, KH>{};
    __m512 a[KH][V];
    roll_cycle<KH, V, NC, Tail, 1, false, T>(a, base, wstep, e0, last, kw, taps, makeEmit, 0, KH, cycle);
    const int full = H / KH * KH;  // the cycles from KH up to here have every slot
    for (int w0 = KH; w0 < full; w0 += KH)
        roll_cycle<KH, V, NC, Tail, 0, false, T>(a, base, wstep, e0, last, kw, taps, makeEmit, w0, full, cycle);
    roll_cycle<KH, V, NC, Tail, 0, true, T>(a, base, wstep, e0, last, kw, taps, makeEmit, full, H, cycle);
    // Output row H - KH + s (s >= 1, the rows still open) was in slot (H + s) mod KH: the slots
    // are turned through memory, once a column (turned in registers, by a case for each H mod KH,
    // the compiler held every slot in memory throughout).
    __m512 held[KH][V], b[KH][V];
#pragma GCC unroll 16
    for (int s = 0; s < KH; ++s)
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) held[s][v] = a[s][v];
    const int turn = H - full;
#pragma GCC unroll 16
    for (int s = 0; s < KH; ++s) {
        const int from = turn + s < KH ? turn + s : turn + s - KH;
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) b[s][v] = held[from][v];
    }
    roll_drain<KH, V, NC, Tail, T>(b, base, wstep, e0, last, H, kw, taps, makeEmit, std::make_integer_sequence<int, KH - 1>{});
}
// Kernels of this many columns at most take the rolling sums.
constexpr int kRollMaxWidth = 64;
// The rolling sums of a block of H rows (every tap; taps that are no NaNs, as for sum_rows_r) for
// single-precision elements and kernels of 9, 11 or 13 rows, in columns of two vectors, the last
// of a row under a mask, for blocks of at least four times as many rows as the kernel. Returns
// false, having done nothing, for the others.
// (The arguments in the order sum_block names them first: its lambda's captures keep their places.)
template <int NC, class MakeEmit, class T, class TapAt>
inline bool sum_rows_roll(int H, MakeEmit& makeEmit, const T* win, s64 wstep, s64 E, int kw, int kh, TapAt tapAt) {
    if constexpr (!std::is_same_v<T, f32>) {
        return false;
    } else {
        if (kw > kRollMaxWidth || H < 4 * kh) return false;
        auto run = [&](auto rows) {
            constexpr int KH = decltype(rows)::value;
            constexpr s64 N = FloatAcc512::N;
            f32 taps[kRollMaxWidth * KH];
            for (int j = 0; j < kw; ++j)
                for (int t = 0; t < KH; ++t) taps[j * KH + t] = tapAt(t, j);
            s64 e = 0;
            for (; e + 2 * N <= E; e += 2 * N) roll_column<KH, 2, NC, false>(win, wstep, e, 0xFFFF, H, kw, taps, makeEmit);
            if (E - e > N) roll_column<KH, 2, NC, true>(win, wstep, e, first_n<16>(E - e - N), H, kw, taps, makeEmit);
            else if (E > e) roll_column<KH, 1, NC, true>(win, wstep, e, first_n<16>(E - e), H, kw, taps, makeEmit);
            return true;
        };
        switch (kh) {
            case 9: return run(std::integral_constant<int, 9>{});
            case 11: return run(std::integral_constant<int, 11>{});
            case 13: return run(std::integral_constant<int, 13>{});
            default: return false;
        }
    }
}
#endif

// Every output row of a block: pairs of rows, then a last single row; sparse: the zero taps
// passed over (sum_rows), for kernels of at most kMaxLive window positions.
// Rows > 2 (the AVX-512 build's float sums, every tap): blocks of Rows rows first (sum_rows_r,
// Lr vectors a step).
template <class Acc, int L, int NC, int Rows = 2, int Lr = L, class T, class TapAt, class MakeEmit>
inline void sum_block(const T* win, s64 wstep, s64 E, int H, int kw, int kh, TapAt tapAt,
                      MakeEmit makeEmit, bool sparse = false) {
    using Tap = typename Acc::Tap;
    auto run = [&](auto sp) {
        constexpr bool S = decltype(sp)::value;
        int y = 0;
#ifndef ZOT_EMULATED_AVX512
        if constexpr (Rows > 2 && !S) {
            static_assert(std::is_same_v<Acc, FloatAcc512>, "single-precision sums");
            if (sum_rows_roll<NC>(H, makeEmit, win, wstep, E, kw, kh, tapAt)) return;
            for (; y + Rows <= H; y += Rows) {
                const auto emits = emits_of(makeEmit, y, std::make_integer_sequence<int, Rows>{});
                sum_rows_r<Lr, NC, Rows>(row_at(win, wstep, y), wstep, E, kw, kh, tapAt, emits.data());
            }
        }
#endif
        // The live taps of a pair of rows and of a single row, formed once for the block.
        LiveTap<Tap> two[S ? kMaxLive : 1], one[S ? kMaxLive : 1];
        const int n2 = S && H - y > 1 ? live_taps(kw, kh, true, tapAt, two) : 0;
        const int n1 = S && (H - y) % 2 ? live_taps(kw, kh, false, tapAt, one) : 0;
        for (; y + 1 < H; y += 2)
            sum_rows2<Acc, L, NC, S>(row_at(win, wstep, y), wstep, E, kw, kh, tapAt, makeEmit(y),
                                     makeEmit(y + 1), two, n2);
        if (y < H)
            sum_rows<Acc, L, NC, S>(row_at(win, wstep, y), wstep, E, kw, kh, tapAt, makeEmit(y), one, n1);
    };
    if (sparse && (s64(kh) + 1) * kw <= kMaxLive) run(std::true_type{});
    else run(std::false_type{});
}

// Elements n of an integer row as single-precision values (exact), for the portable build's sums,
// to d and to d2.
template <class T>
inline void widen_row(const T* s, s64 n, f32* d, f32* d2) {
    s64 i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i x;
        if constexpr (std::is_same_v<T, u8>)
            x = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)));
        else if constexpr (std::is_same_v<T, u16>)
            x = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        else
            x = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        const __m256 f = _mm256_cvtepi32_ps(x);
        _mm256_storeu_ps(d + i, f);
        _mm256_storeu_ps(d2 + i, f);
    }
    for (; i < n; ++i) d[i] = d2[i] = f32(s[i]);
}

// sum_block for the float sums of integer elements in the portable build: a step there spends
// more on widening a source vector (a load, then a widening apart) than on its multiply-adds, and
// every source vector would be widened for each of the kw taps of its row that meet it. Here the
// block runs in columns of as many elements (plus the kernel's reach) as the rows below fit the
// stack area; down each column every window row is widened once into single precision, into a
// ring of kh + 1 rows held twice over (row i at slots i mod (kh + 1) and that plus kh + 1), so
// that the window of every pair of output rows lies in kh + 1 consecutive slots, and the sums
// read it there: the same values, taps and order, so the same sums. The pair's sums go to two
// rows of their own and are finished after the pass, so that the loop of the sums holds no
// register for the finish. Returns false (nothing done) for a kernel whose rows leave no room for
// a step of the sums.
template <class Acc, int L, int NC, class T, class TapAt, class MakeEmit>
inline bool sum_block_widened(const T* win, s64 wstep, s64 E, int H, int kw, int kh, TapAt tapAt,
                              MakeEmit makeEmit, bool sparse) {
    using Tap = typename Acc::Tap;
    constexpr s64 kArea = 8192;
    const s64 reach = (s64(kw) - 1) * NC;
    // As many elements a pass as the rows leave room for, whole steps of the sums.
    constexpr s64 step = Acc::N * L;
    const int NR = kh + 1;
    // The ring's 2 (kh + 1) slots and two rows of sums; a row's floats, whole 64-byte lines.
    const s64 room = kArea / (2 * s64(NR) + 2) / 16 * 16;
    if (room - reach < step) return false;
    const s64 elems = (room - reach) / step * step;
    const s64 pitch = (elems + reach + 15) / 16 * 16;
    alignas(64) f32 area[kArea];
    // The rows of sums after the ring (the whole vectors of a pass fit a row).
    f32* const sums[2] = {area + pitch * 2 * NR, area + pitch * (2 * NR + 1)};
    // A column of at least a step whose width is no multiple of the step ends with one more whole
    // step over its last elements, which repeats sums of the step before it (the same windows,
    // taps and order: the same values and flags) in place of the single vectors of the tail,
    // several times slower an element. Not with an infinite tap: the tail's unused lanes meet it
    // with zeros, an invalid product whose flag the whole step would not raise. (The taps are
    // tested by their bits, which raises no flag.)
    static_assert(std::is_same_v<Tap, f32>, "float taps");
    bool noInf = true;
    for (int r = 0; r < kh; ++r)
        for (int j = 0; j < kw; ++j) {
            const f32 t = tapAt(r, j);
            u32 bits;
            std::memcpy(&bits, &t, sizeof bits);
            noInf = noInf && (bits & 0x7FFFFFFFu) != 0x7F800000u;
        }
    // A row's finish, a call of its own: inlined, the constants of the emit would be held in
    // registers over the sums' loop. The emit comes by reference: a copy of it went through the
    // stack in 32-byte moves, each waiting for the narrower stores of the fields it spans.
    // A row of at least a vector ends with the whole vector of its last N sums, which repeats
    // some of the outputs before it (the same sums, so the same values) in place of a vector
    // under a mask, whose emit is the slow one.
    auto finish = [](const f32* p, s64 n, s64 e0, const auto& emit) __attribute__((noinline)) {
        constexpr s64 N = Acc::N;
        using R = typename Acc::R;
        s64 e = 0;
        if constexpr (kTakesPairs<std::decay_t<decltype(emit)>, R>)
            for (; e + 2 * N <= n; e += 2 * N)
                emit.pair(e0 + e, R{_mm256_load_ps(p + e), _mm256_load_ps(p + e + 8)},
                          R{_mm256_load_ps(p + e + 16), _mm256_load_ps(p + e + 24)});
        for (; e + N <= n; e += N) emit(e0 + e, typename Acc::R{_mm256_load_ps(p + e), _mm256_load_ps(p + e + 8)}, first_n<N>(N));
        if (e == n) return;
        if (n >= N) emit(e0 + n - N, typename Acc::R{_mm256_loadu_ps(p + n - N), _mm256_loadu_ps(p + n - N + 8)}, first_n<N>(N));
        else emit(e0 + e, typename Acc::R{_mm256_load_ps(p + e), _mm256_load_ps(p + e + 8)}, first_n<N>(n - e));
    };
    auto run = [&](auto sp) {
        constexpr bool S = decltype(sp)::value;
        LiveTap<Tap> two[S ? kMaxLive : 1], one[S ? kMaxLive : 1];
        const int n2 = S && H > 1 ? live_taps(kw, kh, true, tapAt, two) : 0;
        const int n1 = S && H % 2 ? live_taps(kw, kh, false, tapAt, one) : 0;
        for (s64 e0 = 0; e0 < E; e0 += elems) {
            const s64 n = E - e0 < elems ? E - e0 : elems;
            // The whole steps of the column, and whether a last whole step ends it.
            const bool overlap = noInf && n >= step && n % step != 0;
            const s64 body = overlap ? n / step * step : n;
            int next = 0;  // the next window row to widen
            for (int y = 0; y < H; y += 2) {
                const int h = H - y >= 2 ? 2 : 1;
                for (; next < y + kh + h - 1; ++next) {
                    f32* d = area + pitch * (next % NR);
                    widen_row(row_at(win, wstep, next) + e0, n + reach, d, d + pitch * NR);
                }
                // The next pair's new window rows and this pair's output rows are fetched ahead:
                // a column's pieces of rows far apart are each too short for the hardware's own
                // fetches to pick up (a prefetch never faults; the addresses are integers).
                for (int r = next; r < next + 2 && r < H + kh - 1; ++r)
                    fetch_lines(reinterpret_cast<uintptr_t>(win) + uintptr_t(s64(r) * wstep) + uintptr_t(e0 * s64(sizeof(T))),
                                (n + reach) * s64(sizeof(T)));
                for (int i = 0; i < h; ++i) makeEmit(y + i).fetch(e0, n);
                const f32* top = area + pitch * (y % NR);
                // The sums of the elements from at on, into their rows.
                auto keep = [&sums](int i, s64 at) {
                    // Whole vectors: a row of sums has room for the last one's lanes past n.
                    return [p = sums[i] + at](s64 e, typename Acc::R acc, typename Acc::M) {
                        _mm256_storeu_ps(p + e, acc.lo);
                        _mm256_storeu_ps(p + e + 8, acc.hi);
                    };
                };
                // The sums a call of their own, so that their loop has the registers to itself.
                auto pass = [&](s64 at, s64 width) __attribute__((noinline)) {
                    if (h == 2)
                        sum_rows2<Acc, L, NC, S>(top + at, pitch * s64(sizeof(f32)), width, kw, kh, tapAt, keep(0, at),
                                                 keep(1, at), two, n2);
                    else
                        sum_rows<Acc, L, NC, S>(top + at, pitch * s64(sizeof(f32)), width, kw, kh, tapAt, keep(0, at),
                                                one, n1);
                };
                pass(0, body);
                if (overlap) pass(n - step, step);
                for (int i = 0; i < h; ++i) finish(sums[i], n, e0, makeEmit(y + i));
            }
        }
    };
    if (sparse && (s64(kh) + 1) * kw <= kMaxLive) run(std::true_type{});
    else run(std::false_type{});
    return true;
}

// Whether a kernel of n taps (any layout) holds a zero tap.
template <class Tap>
inline bool has_zero_tap(const Tap* taps, s64 n) {
    for (s64 i = 0; i < n; ++i)
        if (taps[i] == Tap(0)) return true;
    return false;
}

// Whether single-precision sums over the window of an output block (H rows of W pixels, a kernel
// of kw x kh) may pass over zero taps and keep every bit: elements converted from integers are
// finite, and an integer result does not see the sign of a zero sum; 32f results need every
// window element finite and a rounding that does not go toward -infinity (whose +0 + -0 is -0).
template <class T, int NC>
inline bool zero_taps_pass(const T* win, s64 wstep, int W, int H, int kw, int kh) {
    if constexpr (!std::is_same_v<T, f32>) {
        return true;
    } else {
        if ((_mm_getcsr() & kMxcsrRounding) == kMxcsrRoundDown) return false;
        const s64 E = (s64(W) + kw - 1) * NC;
        const __m512 top = _mm512_set1_ps(3.40282347e38f);
        for (s64 r = 0; r < s64(H) + kh - 1; ++r) {
            const f32* s = row_at(win, wstep, r);
            __mmask16 bad = 0;
            for (s64 e = 0; e < E; e += 16) {
                const __mmask16 m = first_n<16>(E - e);
                // Not a number or infinite: |x| <= the largest finite value fails.
                bad |= m & ~_mm512_mask_cmp_ps_mask(m, _mm512_abs_ps(_mm512_maskz_loadu_ps(m, s + e)),
                                                     top, _CMP_LE_OQ);
            }
            if (bad) return false;
        }
        return true;
    }
}

}  // namespace zot::fgen
