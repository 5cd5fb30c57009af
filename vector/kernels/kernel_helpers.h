// What the row kernels share beside the lane walk of simd/row_walk.h: the masks of pairs, addresses
// before a run, float constants by their bits, the default NaN and exact powers of two.
#pragma once

// GCC's intrinsic headers start several masked operations from an undefined vector and then warn
// about it where they are inlined; the kernels include this header first.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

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
