// A run of at most 64 bytes moved by two moves of the widest size that fits, overlapping in the
// middle. Both are read before either is written, so a run that overlaps its source comes out as
// a move of the whole run gives it.
#pragma once

#include <immintrin.h>

#include <cstddef>

#include "simd/access.h"

namespace zot {

inline void copy_short(const u8* s, u8* d, std::size_t n) {
    if (n >= 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), b);
    } else if (n >= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), b);
    } else if (n >= 8) {
        const u64 a = load_u<u64>(s), b = load_u<u64>(s + n - 8);
        store_u(d, a);
        store_u(d + n - 8, b);
    } else if (n >= 4) {
        const u32 a = load_u<u32>(s), b = load_u<u32>(s + n - 4);
        store_u(d, a);
        store_u(d + n - 4, b);
    } else if (n >= 2) {
        const u16 a = load_u<u16>(s), b = load_u<u16>(s + n - 2);
        store_u(d, a);
        store_u(d + n - 2, b);
    } else if (n) {
        *d = *s;
    }
}

}  // namespace zot
