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
// Whether the byte ranges of two regions of `height` rows share no byte (rows of Ls and Ld bytes
// from their pointers, steps ss and ds of either sign).
inline bool regions_apart(const void* s, s64 ss, s64 Ls, const void* d, s64 ds, s64 Ld, s64 height) {
    const auto range = [height](const void* p, s64 step, s64 len, std::uintptr_t& lo, std::uintptr_t& hi) {
        const s64 last = (height - 1) * step;
        lo = reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(last < 0 ? last : 0);
        hi = reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(last > 0 ? last : 0) + std::uintptr_t(len);
    };
    std::uintptr_t slo, shi, dlo, dhi;
    range(s, ss, Ls, slo, shi);
    range(d, ds, Ld, dlo, dhi);
    return !(slo < dhi && dlo < shi);
}

template <class T, int Cs, int Cd, int N = 1>
bool copy_elements_apart(const T* s, s64 ss, T* d, s64 ds, ImageSize r, s64 Ls, s64 Ld) {
    if (!regions_apart(s, ss, Ls, d, ds, Ld, r.height)) return false;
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

// The portable build's copy of one 8-bit channel out of C-channel pixels (C = 3, 4) between
// regions that share no byte, 32 pixels a step, in place of the general loop's emulated
// two-register permutes:
// - four channels: the channel byte of each 32-bit word read from the channel pointer (its low
//   byte) packed by two saturating packs of values below 256 and put in order by one lane permute;
//   a row's last step is the 32 pixels ending at its last one, read from 3 bytes before them (the
//   channel byte is then each word's high byte);
// - three channels: each 24 bytes (8 pixels) loaded as 32, their words 0-3 and 3-6 put into the
//   two 128-bit lanes, each lane's four pixels picked by a byte shuffle into that load's word of
//   the lane, the four loads' words joined and put in order by one lane permute; a step reads 10
//   bytes past its last pixel's channel byte, so a row's last whole step starts 36 pixels before
//   its end and its last 4 pixels go one by one.
// Nothing past the row's last element is read; rows too short for one step go pixel by pixel.
// Returns false, having done nothing, when the byte ranges of the two regions meet.
template <int C>
bool copy_channel_apart(const std::uint8_t* s, s64 ss, std::uint8_t* d, s64 ds, ImageSize r) {
    static_assert(C == 3 || C == 4, "three or four channels");
    const s64 w = r.width;
    if (!regions_apart(s, ss, (w - 1) * C + 1, d, ds, w, r.height)) return false;
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const auto load = [](const std::uint8_t* p) __attribute__((always_inline)) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    const auto store = [order](std::uint8_t* q, __m256i v) __attribute__((always_inline)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_permutevar8x32_epi32(v, order));
    };
    // Four channels: `pick` leaves each word's channel byte as its value.
    const auto step4 = [&](const std::uint8_t* p, std::uint8_t* q, auto pick) __attribute__((always_inline)) {
        const __m256i a = pick(load(p)), b = pick(load(p + 32)), c = pick(load(p + 64)), e = pick(load(p + 96));
        store(q, _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(c, e)));
    };
    const auto low = [](__m256i v) __attribute__((always_inline)) { return _mm256_and_si256(v, _mm256_set1_epi32(0xFF)); };
    const auto high = [](__m256i v) __attribute__((always_inline)) { return _mm256_srli_epi32(v, 24); };
    // Three channels: load k's pixels into word k of each lane.
    const auto step3 = [&](const std::uint8_t* p, std::uint8_t* q) __attribute__((always_inline)) {
        const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
        const auto part = [&](int k, __m256i pat) __attribute__((always_inline)) {
            return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(load(p + 24 * k), halves), pat);
        };
        const __m256i p0 = _mm256_setr_epi8(0, 3, 6, 9, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128,
                                            0, 3, 6, 9, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128);
        const __m256i p1 = _mm256_setr_epi8(-128, -128, -128, -128, 0, 3, 6, 9, -128, -128, -128, -128, -128, -128, -128, -128,
                                            -128, -128, -128, -128, 0, 3, 6, 9, -128, -128, -128, -128, -128, -128, -128, -128);
        const __m256i p2 = _mm256_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 0, 3, 6, 9, -128, -128, -128, -128,
                                            -128, -128, -128, -128, -128, -128, -128, -128, 0, 3, 6, 9, -128, -128, -128, -128);
        const __m256i p3 = _mm256_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 0, 3, 6, 9,
                                            -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 0, 3, 6, 9);
        store(q, _mm256_or_si256(_mm256_or_si256(part(0, p0), part(1, p1)), _mm256_or_si256(part(2, p2), part(3, p3))));
    };
    constexpr s64 kMin = C == 4 ? 33 : 36;  // the narrowest row with one step
    for (s64 y = 0; y < r.height; ++y) {
        const std::uint8_t* sr = row_at(s, ss, y);
        std::uint8_t* dr = row_at(d, ds, y);
        if (w < kMin) {
            for (s64 x = 0; x < w; ++x) dr[x] = sr[C * x];
            continue;
        }
        if constexpr (C == 4) {
            for (s64 x = 0; x + 33 <= w; x += 32) step4(sr + 4 * x, dr + x, low);
            step4(sr + 4 * (w - 32) - 3, dr + w - 32, high);
        } else {
            for (s64 x = 0; x + 36 <= w; x += 32) step3(sr + 3 * x, dr + x);
            step3(sr + 3 * (w - 36), dr + w - 36);
            for (s64 x = w - 4; x < w; ++x) dr[x] = sr[3 * x];
        }
    }
    return true;
}

}  // namespace zot::copy
