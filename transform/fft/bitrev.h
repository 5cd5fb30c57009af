// Bit-reversal tables and permutations of the power-of-two FFT. For N = 2^p elements, element i
// and element rev_p(i) exchange places (rev_b(i): the lowest b bits of i in reverse order). The
// builders precompute the permutation into a specification's memory; the kernels only move
// elements (of 4, 8 or 16 bytes), in place or from a source to a destination. Kernels check
// nothing: the callers guarantee a power of two and the table of its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zot::fft {

// The first 64-byte boundary at or after p.
inline std::uint8_t* align64(void* p) {
    auto a = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<std::uint8_t*>((a + 63) & ~std::uintptr_t(63));
}

// Permutation table of order p (n = 2^(p-2)): n + 1 words, word i = 2 rev_(p-2)(i), word n = 0.
// Returns the first 64-byte boundary at or after its end; below order 2 it writes nothing.
std::uint8_t* initTabBitRevNorm(int order, std::uint32_t* table);
// Swap-list table of order p: the pairs (4i, 4 rev(i)) with i < rev(i) in increasing i, a 0,
// the words 4i of the fixed points i >= 1 in decreasing i, a final 0 (n + 1 words in all).
std::uint8_t* initTabBitRev(int order, std::uint32_t* table);
// Two-part table: 2^(p-2k) words rev_(p-2k)(i) 2^k, then the swap-list table of order 2k.
std::uint8_t* initTabBitRevLarge(int order, int k, std::uint32_t* table);

// rev_6(v) for v < 64, looked up in a table built at compile time; rev_p(i) for i < 2^p, p <= 6.
struct Rev6Table {
    std::uint8_t r[64];
    constexpr Rev6Table() : r{} {
        for (int i = 0; i < 64; ++i)
            for (int b = 0; b < 6; ++b) r[i] |= std::uint8_t(((i >> b) & 1) << (5 - b));
    }
};
inline constexpr Rev6Table kRev6{};
inline int rev6(int v) { return kRev6.r[v]; }
inline int revBits(int i, int p) { return kRev6.r[i] >> (6 - p); }

namespace detail {
template <std::size_t E>
struct Elem {
    unsigned char b[E];
};
inline int rev2(int v) { return ((v & 1) << 1) | (v >> 1); }
}  // namespace detail

// Four-row view, in place: rows of N/4 elements, block m = columns 4m .. 4m+3; element (r, s)
// of block m goes to (rev2(s), rev2(r)) of block rev_(p-4)(m) = word m / 8. N >= 8.
template <std::size_t E>
void bitRev1(void* data, std::int64_t n, const std::uint32_t* table) {
    using T = detail::Elem<E>;
    T* x = static_cast<T*>(data);
    if (n == 8) {
        std::swap(x[1], x[4]);
        std::swap(x[3], x[6]);
        return;
    }
    const std::int64_t row = n / 4;
    auto at = [&](std::int64_t m, int r, int s) -> T& { return x[r * row + 4 * m + s]; };
    for (std::int64_t m = n / 16 - 1; m >= 0; --m) {
        const std::int64_t q = table[m] / 8;
        if (q < m) continue;
        for (int r = 0; r < 4; ++r)
            for (int s = 0; s < 4; ++s) {
                const int r2 = detail::rev2(s), s2 = detail::rev2(r);
                if (q > m || r * 4 + s < r2 * 4 + s2) std::swap(at(m, r, s), at(q, r2, s2));
            }
    }
}

// Four-row view, source to destination: destination element rev_p(i) = source element i.
template <std::size_t E>
void bitRev2(const void* src, void* dst, std::int64_t n, const std::uint32_t* table) {
    using T = detail::Elem<E>;
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    if (n == 8) {
        static const int k[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (int i = 0; i < 8; ++i) d[i] = s[k[i]];
        return;
    }
    const std::int64_t row = n / 4;
    for (std::int64_t m = n / 16 - 1; m >= 0; --m) {
        const std::int64_t q = table[m] / 8;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                d[detail::rev2(c) * row + 4 * q + detail::rev2(r)] = s[r * row + 4 * m + c];
    }
}

// Two-row view, in place, with a swap-list table: rows of N/2 elements, block i = columns 2i,
// 2i+1; element (r, s) of block i goes to (s, r) of block rev_(p-2)(i). Below N = 4 nothing moves.
template <std::size_t E>
void bitRev1Blk(void* data, std::int64_t n, const std::uint32_t* table) {
    using T = detail::Elem<E>;
    if (n < 4) return;
    T* x = static_cast<T*>(data);
    const std::int64_t row = n / 2;
    auto at = [&](std::int64_t b, int r, int s) -> T& { return x[r * row + 2 * b + s]; };
    const std::uint32_t* w = table;
    for (; *w != 0; w += 2) {
        const std::int64_t i = w[0] / 4, j = w[1] / 4;
        std::swap(at(i, 0, 0), at(j, 0, 0));
        std::swap(at(i, 1, 1), at(j, 1, 1));
        std::swap(at(i, 0, 1), at(j, 1, 0));
        std::swap(at(i, 1, 0), at(j, 0, 1));
    }
    // The word 0 (block 0), then the fixed points up to the final 0.
    std::swap(at(0, 0, 1), at(0, 1, 0));
    for (++w; *w != 0; ++w) std::swap(at(*w / 4, 0, 1), at(*w / 4, 1, 0));
}

// Two-row view, source to destination.
template <std::size_t E>
void bitRev2Blk(const void* src, void* dst, std::int64_t n, const std::uint32_t* table) {
    using T = detail::Elem<E>;
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    if (n < 8) {
        d[0] = s[0];
        d[n - 1] = s[n - 1];
        if (n >= 4) {
            d[1] = s[2];
            d[2] = s[1];
        }
        return;
    }
    const std::int64_t row = n / 2;
    auto idx = [&](std::int64_t b, int r, int c) { return r * row + 2 * b + c; };
    const std::uint32_t* w = table;
    for (; *w != 0; w += 2) {
        const std::int64_t i = w[0] / 4, j = w[1] / 4;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                d[idx(j, c, r)] = s[idx(i, r, c)];
                d[idx(i, c, r)] = s[idx(j, r, c)];
            }
    }
    auto self = [&](std::int64_t b) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) d[idx(b, c, r)] = s[idx(b, r, c)];
    };
    self(0);
    for (++w; *w != 0; ++w) self(*w / 4);
}

}  // namespace zot::fft
