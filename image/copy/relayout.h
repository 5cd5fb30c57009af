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
    const auto range = [&](const void* p, s64 step, s64 len, std::uintptr_t& lo, std::uintptr_t& hi) {
        const s64 last = s64(r.height - 1) * step;
        lo = reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(last < 0 ? last : 0);
        hi = reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(last > 0 ? last : 0) + std::uintptr_t(len);
    };
    std::uintptr_t slo, shi, dlo, dhi;
    range(s, ss, Ls, slo, shi);
    range(d, ds, Ld, dlo, dhi);
    if (slo < dhi && dlo < shi) return false;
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

}  // namespace zot::copy
