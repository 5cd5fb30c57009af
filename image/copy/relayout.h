// The channel-rearranging copy engine: one loop for every copy that changes the layout of the
// pixels without changing a value (one channel out of or into a multi-channel image, three to four
// channels with alpha and back, interleaved to planar and back).
//
// A layout is given by its source and destination streams (a pointer each: an interleaved image, a
// plane, or a channel pointer into a multi-channel image) and, for each destination channel, the
// source stream and channel it takes its value from (or none: the element keeps its value). Rows
// are cut into groups of V pixels (16 for 32-bit elements, 32 otherwise); each destination vector
// of a group is built from at most four source vectors by two-source lane permutes (8-bit elements
// are widened to 16-bit lanes for the permute). Row ends use masked loads and stores, and an
// element that the layout does not assign is never written.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "simd/rules.h"

namespace zot::copy {

struct StreamDesc {
    int ch;    // elements per pixel
    int tail;  // elements of the last pixel that belong to the row (1 for a channel pointer)
};

struct LayoutDesc {
    int ns;
    StreamDesc s[4];
    int nd;
    StreamDesc d[4];
    // Destination stream t, channel c takes source stream from[t][c][0], channel from[t][c][1];
    // a stream of -1 leaves the element alone.
    signed char from[4][4][2];
};

// The layouts of the family.
enum class Relayout { C3C1, C4C1, C1C3, C1C4, C3AC4, AC4C3, C3P3, C4P4, P3C3, P4C4 };

// Copies a region of `width` x `height` pixels of element size `elem` (1, 2 or 4) between the
// streams of the layout; every stream of one side shares that side's step. With `nt` set, whole
// destination vectors on their natural alignment are written with non-temporal stores (the caller
// fences).
void relayout(Relayout kind, int elem, const void* const* src, s64 srcStep, void* const* dst,
              s64 dstStep, s64 width, s64 height, bool nt);

// The portable build's copies of N elements per pixel between regions that share no byte:
// elements k N .. k N + N - 1 of each row of r.width pixels move from s + k * Cs to d + k * Cd,
// pixel by pixel (the emulated masked loads and stores of a channel's lanes cost several times as
// much). Ls and Ld are the bytes of a row from its pointer to its last element's end. Returns
// false, having done nothing, when the byte ranges of the two regions meet.
template <class T, int Cs, int Cd, int N = 1>
bool copy_elements_apart(const T* s, s64 ss, T* d, s64 ds, ImageSize r, s64 Ls, s64 Ld) {
    if (!rows_apart(s, ss, r.height, Ls, d, ds, r.height, Ld)) return false;
    for (s64 y = 0; y < r.height; ++y) {
        const T* sr = row_at(s, ss, y);
        T* dr = row_at(d, ds, y);
        s64 x = 0;
        // Eight elements a step, all read before any is written; the empty statement keeps the
        // loop a loop of scalar steps (vectorized, its strided elements went through the stack).
        for (; x + 8 <= r.width; x += 8) {
            T v[8][N];
            if constexpr (Cs == N) std::memcpy(v, sr + x * Cs, 8 * N * sizeof(T));  // back to back
            else
                for (int j = 0; j < 8; ++j) std::memcpy(v[j], sr + (x + j) * Cs, N * sizeof(T));
            for (int j = 0; j < 8; ++j) std::memcpy(dr + (x + j) * Cd, v[j], N * sizeof(T));
            asm("" : "+r"(x));
        }
        for (; x < r.width; ++x) std::memcpy(dr + x * Cd, sr + x * Cs, N * sizeof(T));
    }
    return true;
}

// The portable build's copies of one channel out of C-channel pixels (C = 3, 4) of E-byte elements
// between regions that share no byte, 32 bytes of the destination a step, in place of the general
// loop's emulated two-register permutes. A step makes four loads of 32 bytes, C * 8 bytes apart;
// for three channels each load's words 0-3 and 3-6 are put into its two 128-bit lanes by one lane
// permute. Every lane then starts with a pixel and holds 4 / E of them, whose channel elements
// (4 bytes) a byte shuffle puts into word k of the lane for load k; the four loads' words are
// joined and put in order by one lane permute. A step reads 128 bytes (four channels) or 104
// (three) from its first pixel, so a row's last step is the last one that reads nothing past the
// row's last element, and the pixels after it go one by one, as do rows too short for one step.
// Three channels of 2 and 4 bytes take three loads a step instead, of 96 bytes (below; at
// 320x240 0.35 and 0.3 of the time of the shuffles).
// Returns false, having done nothing, when the byte ranges of the two regions meet.
template <int C, int E>
struct ChannelPicks {
    alignas(32) std::int8_t v[4][32];
};
template <int C, int E>
constexpr ChannelPicks<C, E> channel_picks() {
    ChannelPicks<C, E> p{};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 32; ++i) {
            const int b = i % 16 % 4;  // byte b of word i % 16 / 4 of the lane
            p.v[k][i] = i % 16 / 4 == k ? std::int8_t(b / E * C * E + b % E) : std::int8_t(-128);
        }
    return p;
}
template <int C, int E>
inline constexpr ChannelPicks<C, E> kChannelPicks = channel_picks<C, E>();

// Three channels of 2 bytes: sixteen pixels are the 96 bytes from the channel pointer, pixel k
// at word 3k, in register 3k / 16 of three loads at word 3k % 16 (the registers' positions of
// their pixels never meet). Two byte blends (b, c) put every pixel at its position in one
// register; an in-lane shuffle of it (own) and of it with its lanes exchanged (other) take each
// pixel to its word of the destination, the lane it lies in deciding which of the two.
struct Words3Picks {
    alignas(32) std::int8_t b[32], c[32], own[32], other[32];
};
constexpr Words3Picks words3_picks() {
    Words3Picks p{};
    for (int k = 0; k < 16; ++k) {
        const int reg = 3 * k / 16, pos = 3 * k % 16;
        for (int y = 0; y < 2; ++y) {
            p.b[2 * pos + y] = reg == 1 ? std::int8_t(-128) : 0;
            p.c[2 * pos + y] = reg == 2 ? std::int8_t(-128) : 0;
            const bool same = pos / 8 == k / 8;
            p.own[2 * k + y] = same ? std::int8_t(2 * (pos % 8) + y) : std::int8_t(-128);
            p.other[2 * k + y] = same ? std::int8_t(-128) : std::int8_t(2 * (pos % 8) + y);
        }
    }
    return p;
}
inline constexpr Words3Picks kWords3Picks = words3_picks();

template <int C, int E>
bool copy_channel_apart(const void* src, s64 ss, void* dst, s64 ds, ImageSize r) {
    static_assert((C == 3 || C == 4) && (E == 1 || E == 2 || E == 4), "three or four channels of 1, 2 or 4 bytes");
    const auto* s = static_cast<const std::uint8_t*>(src);
    auto* d = static_cast<std::uint8_t*>(dst);
    const s64 w = r.width, px = C * E;
    const s64 row = (w - 1) * px + E;  // bytes from the channel pointer to the row's last element's end
    if (!rows_apart(s, ss, r.height, row, d, ds, r.height, w * E)) return false;
    // Three channels of 4 bytes: eight pixels are the 96 bytes from the channel pointer, three
    // loads whose words 0, 3, 6 / 1, 4, 7 / 2, 5 hold them; two word blends gather them into one
    // register and one lane permute puts them in order.
    constexpr bool kBlend = C == 3 && E >= 2;
    constexpr s64 kPixels = 32 / E, kReads = kBlend ? 96 : C == 4 ? 128 : 104;
    // The first pixel of the row's last step (negative: no step fits).
    const s64 last = row >= kReads ? (row - kReads) / px : -1;
    const auto step = [](const std::uint8_t* p, std::uint8_t* q) __attribute__((always_inline)) {
        if constexpr (kBlend && E == 2) {
            const auto& pk = kWords3Picks;
            const auto ld = [](const void* x) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(x)); };
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
            const __m256i j = _mm256_blendv_epi8(_mm256_blendv_epi8(a, b, ld(pk.b)), c, ld(pk.c));
            const __m256i x = _mm256_shuffle_epi8(j, ld(pk.own));
            const __m256i y = _mm256_shuffle_epi8(_mm256_permute4x64_epi64(j, 0x4E), ld(pk.other));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_or_si256(x, y));
        } else if constexpr (kBlend) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
            // Words of the pixels 0, 3, 6, 1, 4, 7, 2, 5 at lanes 0 .. 7.
            const __m256i j = _mm256_blend_epi32(_mm256_blend_epi32(a, b, 0x92), c, 0x24);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_permutevar8x32_epi32(j, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)));
        } else {
            const auto& pk = kChannelPicks<C, E>.v;
            __m256i v[4];
            for (int k = 0; k < 4; ++k) {
                __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k * C * 8));
                if constexpr (C == 3) a = _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
                v[k] = _mm256_shuffle_epi8(a, _mm256_load_si256(reinterpret_cast<const __m256i*>(pk[k])));
            }
            const __m256i j = _mm256_or_si256(_mm256_or_si256(v[0], v[1]), _mm256_or_si256(v[2], v[3]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_permutevar8x32_epi32(j, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
        }
    };
    for (s64 y = 0; y < r.height; ++y) {
        const std::uint8_t* sr = row_at(s, ss, y);
        std::uint8_t* dr = row_at(d, ds, y);
        s64 x = 0;
        if (last >= 0) {
            for (; x < last; x += kPixels) step(sr + x * px, dr + x * E);
            step(sr + last * px, dr + last * E);
            x = last + kPixels;
        }
        for (; x < w; ++x) std::memcpy(dr + x * E, sr + x * px, E);
    }
    return true;
}

}  // namespace zot::copy
