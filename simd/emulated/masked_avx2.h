// The AVX2 masked loads and stores of 4- and 8-byte elements by plain accesses where those give
// the same result, for the portable build's row tails. On some processors a 256-bit masked load
// takes about seven plain loads' time and a masked store five. A load whose bytes all lie in one
// page holding a selected element (so that it cannot fault) reads them all and clears the
// elements the mask leaves out, chosen by their sign bits as the instruction chooses them; a load
// across a page, or under a sanitizer or checker that must see only the selected elements read
// (AddressSanitizer, ThreadSanitizer, MemorySanitizer), stays the masked one. A store whose
// 128-bit halves each select their first elements (a row's first elements, or the colour
// channels of four-channel pixels) writes exactly their bytes by plain stores; any other mask
// stays the masked store.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace zot_emu::avx2_masked {

// Under a tool that checks every byte read (the address sanitizers, ThreadSanitizer,
// MemorySanitizer) the loads read their selected elements only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_HWADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kExactReads = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(hwaddress_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kExactReads = true;
#else
constexpr bool kExactReads = false;
#endif
#else
constexpr bool kExactReads = false;
#endif

// The sign bits of m's S-byte elements (V: __m128i or __m256i).
template <int S, class V>
inline __attribute__((always_inline)) int sign_bits(V m) {
    if constexpr (sizeof(V) == 32)
        return S == 4 ? _mm256_movemask_ps(_mm256_castsi256_ps(m)) : _mm256_movemask_pd(_mm256_castsi256_pd(m));
    else
        return S == 4 ? _mm_movemask_ps(_mm_castsi128_ps(m)) : _mm_movemask_pd(_mm_castsi128_pd(m));
}

template <int S, class V>
inline __attribute__((always_inline)) V masked(const void* p, V m) {
    if constexpr (sizeof(V) == 32)
        return S == 4 ? _mm256_maskload_epi32(static_cast<const int*>(p), m)
                      : _mm256_maskload_epi64(static_cast<const long long*>(p), m);
    else
        return S == 4 ? _mm_maskload_epi32(static_cast<const int*>(p), m)
                      : _mm_maskload_epi64(static_cast<const long long*>(p), m);
}

// The plain load reads the bytes past the selected elements within their page, past the end of
// their object where that is a small one, and the stores' pieces write the selected elements of
// an object the compiler may take for one element: its bounds warnings do not apply to them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
template <int S, class V>
inline __attribute__((always_inline)) V load(const void* p, V m) {
    if (!kExactReads && (reinterpret_cast<std::uintptr_t>(p) & 4095) <= 4096 - sizeof(V) && sign_bits<S>(m) != 0) {
        V x;
        std::memcpy(&x, p, sizeof(V));
        if constexpr (sizeof(V) == 32) {
            if constexpr (S == 4)
                return _mm256_castps_si256(_mm256_blendv_ps(_mm256_setzero_ps(), _mm256_castsi256_ps(x), _mm256_castsi256_ps(m)));
            else
                return _mm256_castpd_si256(_mm256_blendv_pd(_mm256_setzero_pd(), _mm256_castsi256_pd(x), _mm256_castsi256_pd(m)));
        } else {
            if constexpr (S == 4)
                return _mm_castps_si128(_mm_blendv_ps(_mm_setzero_ps(), _mm_castsi128_ps(x), _mm_castsi128_ps(m)));
            else
                return _mm_castpd_si128(_mm_blendv_pd(_mm_setzero_pd(), _mm_castsi128_pd(x), _mm_castsi128_pd(m)));
        }
    }
    return masked<S>(p, m);
}

// The first n bytes of v (n a multiple of 4 below 16) to q.
inline __attribute__((always_inline)) void put_first(char* q, __m128i v, int n) {
    if (n >= 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(q), v);
        if (n == 12) {
            const int w = _mm_extract_epi32(v, 2);
            std::memcpy(q + 8, &w, 4);
        }
    } else if (n == 4) {
        const int w = _mm_cvtsi128_si32(v);
        std::memcpy(q, &w, 4);
    }
}

template <int S, class V>
inline __attribute__((always_inline)) void store(void* p, V m, V x) {
    constexpr int all = (1 << (int(sizeof(V)) / S)) - 1;
    const int k = sign_bits<S>(m);
    char* q = static_cast<char*>(p);
    if (k == all) return std::memcpy(q, &x, sizeof(V)), void();
    if ((k & (k + 1)) == 0) {  // the first elements, or none
        const int n = __builtin_popcount(unsigned(k)) * S;
        __m128i lo;
        if constexpr (sizeof(V) == 32) {
            lo = _mm256_castsi256_si128(x);
            if (n >= 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q), lo);
                return put_first(q + 16, _mm256_extracti128_si256(x, 1), n - 16);
            }
        } else {
            lo = x;
        }
        return put_first(q, lo, n);
    }
    if constexpr (sizeof(V) == 32) {
        // The first elements of each half (the lower one not whole here).
        constexpr int h = 16 / S, half = (1 << h) - 1;
        const int lo = k & half, hi = k >> h;
        if ((lo & (lo + 1)) == 0 && (hi & (hi + 1)) == 0) {
            const __m128i up = _mm256_extracti128_si256(x, 1);
            put_first(q, _mm256_castsi256_si128(x), __builtin_popcount(unsigned(lo)) * S);
            if (hi == half) return _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 16), up);
            return put_first(q + 16, up, __builtin_popcount(unsigned(hi)) * S);
        }
        if constexpr (S == 4) _mm256_maskstore_epi32(reinterpret_cast<int*>(q), m, x);
        else _mm256_maskstore_epi64(reinterpret_cast<long long*>(q), m, x);
    } else {
        if constexpr (S == 4) _mm_maskstore_epi32(reinterpret_cast<int*>(q), m, x);
        else _mm_maskstore_epi64(reinterpret_cast<long long*>(q), m, x);
    }
}

#pragma GCC diagnostic pop

// The mask of a row's first n elements of S bytes in a register V (__m128i or __m256i), for
// -L <= n <= L, L the register's count of lanes (so that a row's last two registers take n and
// n - L): the lanes below n all ones, the others zero. A row end's masked accesses take it.
template <int S, class V = __m256i, class I>
inline __attribute__((always_inline)) V first(I n) {
    constexpr int L = int(sizeof(V)) / S;
    alignas(32) static constexpr std::int32_t t[24] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0,
                                                       0,  0,  0,  0,  0,  0,  0,  0,  0, 0, 0, 0};
    static_assert((S == 4 || S == 8) && L * S == int(sizeof(V)), "masks of 4- or 8-byte elements");
    const std::int32_t* p = t + 8 - n * (S / 4);
    if constexpr (sizeof(V) == 32) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    else return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The float forms.
inline __attribute__((always_inline)) __m256 load_ps(const float* p, __m256i m) {
    return _mm256_castsi256_ps(load<4>(p, m));
}
inline __attribute__((always_inline)) void store_ps(float* p, __m256i m, __m256 v) {
    store<4>(p, m, _mm256_castps_si256(v));
}

}  // namespace zot_emu::avx2_masked
