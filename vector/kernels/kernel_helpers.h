// What the row kernels share beside the lane walk of simd/row_walk.h: the masks of pairs, the loads
// of the last step of a run, addresses before a run, float constants by their bits, the default
// NaN and exact powers of two.
#pragma once

// GCC's intrinsic headers start several masked operations from an undefined vector and then warn
// about it where they are inlined; the kernels include this header first.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/row_walk.h"
#include "simd/rules.h"

namespace zot::kern {

using zot::first_lanes;
using zot::last_lanes;
using zot::Mask;

// The mask of half `h` (0 or 1) of the 2L values of the L pairs at the lanes of m, r elements
// remaining: full (and so known to be full in the main loop) when m is full.
template <int L>
inline Mask<L> pair_half(Mask<L> m, s64 r, int h) {
    return m == Mask<L>(~0ull) ? m : first_lanes<L>(2 * r - h * L);
}

// The load of a step of a run: the lanes of m from p, every other lane a copy of the element at
// `first` (the step's first element, which every step holds; for data interleaved in groups of G
// elements, complex parts or channels, the step's first group, so that each lane copies its own
// component). The lanes past the end of a last step thus work an element of the run, and raise
// only the flags that element raises itself: zeros there raised flags of their own (0 * inf
// invalid, 0 + 0.5 inexact where it is converted, the pole of a logarithm). Their results are
// never stored, and no kernel reports from them. A whole step is the masked load under the full
// mask (the plain load, as the row loops had it). V is the register (__m512, __m512d, or an
// integer register of 16, 32 or 64 bytes) of elements T.
template <class V, int G = 1, class T, class M>
inline __attribute__((always_inline)) V load_past_end(M m, const T* p, const T* first) {
    constexpr int kBytes = int(sizeof(V)), kLanes = kBytes / int(sizeof(T));
    static_assert(kBytes == 16 || kBytes == 32 || kBytes == 64);
    static_assert(G * sizeof(T) == 1 || G * sizeof(T) == 2 || G * sizeof(T) == 4 || G * sizeof(T) == 8 ||
                  G * sizeof(T) == 16);
    constexpr u64 kAll = kLanes >= 64 ? ~0ull : (1ull << kLanes) - 1;
    constexpr int kGroup = G * int(sizeof(T));
    // The first group repeated over a 64-byte register, as integers, then cast to V.
    const auto fill = [first]() __attribute__((always_inline)) {
        if constexpr (kGroup == 1) return _mm512_set1_epi8(char(load_u<u8>(first)));
        else if constexpr (kGroup == 2) return _mm512_set1_epi16(short(load_u<u16>(first)));
        else if constexpr (kGroup == 4) return _mm512_set1_epi32(int(load_u<u32>(first)));
        else if constexpr (kGroup == 8) return _mm512_set1_epi64((long long)load_u<u64>(first));
        else return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
    };
    if constexpr (std::is_same_v<V, __m512>) {
        if (u64(m) == kAll) return _mm512_maskz_loadu_ps(__mmask16(m), p);
        return _mm512_mask_loadu_ps(_mm512_castsi512_ps(fill()), __mmask16(m), p);
    } else if constexpr (std::is_same_v<V, __m512d>) {
        if (u64(m) == kAll) return _mm512_maskz_loadu_pd(__mmask8(m), p);
        return _mm512_mask_loadu_pd(_mm512_castsi512_pd(fill()), __mmask8(m), p);
    } else {
        static_assert(std::is_integral_v<T> || sizeof(T) == 4, "integer registers of integer elements");
        if constexpr (kBytes == 64) {
            if (u64(m) == kAll) {
                if constexpr (sizeof(T) == 1) return _mm512_maskz_loadu_epi8(__mmask64(m), p);
                else if constexpr (sizeof(T) == 2) return _mm512_maskz_loadu_epi16(__mmask32(m), p);
                else if constexpr (sizeof(T) == 4) return _mm512_maskz_loadu_epi32(__mmask16(m), p);
                else return _mm512_maskz_loadu_epi64(__mmask8(m), p);
            }
            if constexpr (sizeof(T) == 1) return _mm512_mask_loadu_epi8(fill(), __mmask64(m), p);
            else if constexpr (sizeof(T) == 2) return _mm512_mask_loadu_epi16(fill(), __mmask32(m), p);
            else if constexpr (sizeof(T) == 4) return _mm512_mask_loadu_epi32(fill(), __mmask16(m), p);
            else return _mm512_mask_loadu_epi64(fill(), __mmask8(m), p);
        } else if constexpr (kBytes == 32) {
            if (u64(m) == kAll) {
                if constexpr (sizeof(T) == 1) return _mm256_maskz_loadu_epi8(__mmask32(m), p);
                else if constexpr (sizeof(T) == 2) return _mm256_maskz_loadu_epi16(__mmask16(m), p);
                else if constexpr (sizeof(T) == 4) return _mm256_maskz_loadu_epi32(__mmask8(m), p);
                else return _mm256_maskz_loadu_epi64(__mmask8(m), p);
            }
            const __m256i f = _mm512_castsi512_si256(fill());
            if constexpr (sizeof(T) == 1) return _mm256_mask_loadu_epi8(f, __mmask32(m), p);
            else if constexpr (sizeof(T) == 2) return _mm256_mask_loadu_epi16(f, __mmask16(m), p);
            else if constexpr (sizeof(T) == 4) return _mm256_mask_loadu_epi32(f, __mmask8(m), p);
            else return _mm256_mask_loadu_epi64(f, __mmask8(m), p);
        } else {
            if (u64(m) == kAll) {
                if constexpr (sizeof(T) == 1) return _mm_maskz_loadu_epi8(__mmask16(m), p);
                else if constexpr (sizeof(T) == 2) return _mm_maskz_loadu_epi16(__mmask8(m), p);
                else if constexpr (sizeof(T) == 4) return _mm_maskz_loadu_epi32(__mmask8(m), p);
                else return _mm_maskz_loadu_epi64(__mmask8(m), p);
            }
            const __m128i f = _mm512_castsi512_si128(fill());
            if constexpr (sizeof(T) == 1) return _mm_mask_loadu_epi8(f, __mmask16(m), p);
            else if constexpr (sizeof(T) == 2) return _mm_mask_loadu_epi16(f, __mmask8(m), p);
            else if constexpr (sizeof(T) == 4) return _mm_mask_loadu_epi32(f, __mmask8(m), p);
            else return _mm_mask_loadu_epi64(f, __mmask8(m), p);
        }
    }
}
// The same for the steps of walk::for_lanes (whose masks start at lane 0): the first element at p.
template <class V, int G = 1, class T, class M>
inline __attribute__((always_inline)) V load_past_end(M m, const T* p) {
    return load_past_end<V, G>(m, p, p);
}
// The same with the first element the lowest lane of m (its group's first, for G > 1), for steps
// whose mask need not start at lane 0 (the colour lanes of four-channel data). An empty mask, a
// group of a step that lies wholly past the end, loads nothing: the zero register, on which the
// caller computes nothing.
template <class V, int G = 1, class T, class M>
inline __attribute__((always_inline)) V load_past_end_low(M m, const T* p) {
    if (u64(m) == 0) {
        if constexpr (std::is_same_v<V, __m512>) return _mm512_setzero_ps();
        else if constexpr (std::is_same_v<V, __m512d>) return _mm512_setzero_pd();
        else if constexpr (sizeof(V) == 64) return _mm512_setzero_si512();
        else if constexpr (sizeof(V) == 32) return _mm256_setzero_si256();
        else return _mm_setzero_si128();
    }
    return load_past_end<V, G>(m, p, p + __builtin_ctzll(u64(m)) / G * G);
}

// The address `elems` elements before p, formed without pointer arithmetic outside the run: the
// masked loads that use it touch only lanes inside the run.
template <class T>
inline const T* before(const T* p, s64 elems) {
    return reinterpret_cast<const T*>(reinterpret_cast<std::uintptr_t>(p) - std::uintptr_t(elems) * sizeof(T));
}

inline __m512 f32_of_bits(std::uint32_t b) { return _mm512_castsi512_ps(_mm512_set1_epi32(int(b))); }
inline __m512d f64_of_bits(std::uint64_t b) { return _mm512_castsi512_pd(_mm512_set1_epi64((long long)b)); }

// The default quiet NaN of the zero-divisor results: sign clear, only the top fraction bit set.
constexpr std::uint32_t kQNaN32 = 0x7FC00000u;
constexpr std::uint64_t kQNaN64 = 0x7FF8000000000000ull;

// 2^e for a float exponent e from -126 to 127 and a double exponent from -1022 to 1023.
inline f32 pow2f(int e) { return bits<f32>(std::uint32_t(127 + e) << 23); }
inline f64 pow2d(int e) { return bits<f64>(std::uint64_t(1023 + e) << 52); }

}  // namespace zot::kern
