// Sixteen elements of 8u, 16u or 16s widened to 32-bit integer lanes (32f: as floats) under a
// mask of lanes (lanes outside it are 0 and not read); single elements read and written at any
// alignment.
#pragma once

#include <cstring>

#include "simd/lanes.h"

namespace zot::stats {

// Sixteen consecutive elements of T from p (the lanes of k) as 32-bit lanes (32f: floats).
template <class T>
inline auto load16(const T* p, __mmask16 k) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_maskz_loadu_ps(k, p);
    else if constexpr (sizeof(T) == 1) return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(k, p));
    else if constexpr (std::is_same_v<T, u16>) return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(k, p));
    else return _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(k, p));
}

// Element i of p and the store of v at element i of q, at any alignment (rows are byte steps
// apart).
template <class T>
inline T get(const T* p, s64 i) {
    T v;
    std::memcpy(&v, p + i, sizeof v);
    return v;
}
inline void put(f32* q, s64 i, f32 v) { std::memcpy(q + i, &v, sizeof v); }

}  // namespace zot::stats
