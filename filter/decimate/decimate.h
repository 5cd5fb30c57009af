// Polyphase decimation of one-channel 8u images along one axis, and the content-adaptive
// vertical-temporal deinterlacing filter.
//
// Decimation by o/m: output j (group g = j / o, phase p = j mod o) is
// clamp((sum_k tap[p][k] src[m g + first[p] + k] + 128) >> 8, 0, 255) in exact integers; the taps
// are a table of integers in units of 1/256, each phase's list summing to 256 (checked at compile
// time). No border: the taps reach a few pixels beyond the region, read from the caller's image.
#pragma once

#include <algorithm>
#include <cstring>

#include "vector/rules.h"
#include "zotip/types.h"

namespace zot::decim {

constexpr int kMaxTaps = 10;

struct Phase {
    int first, n;
    int t[kMaxTaps];
};
struct Fraction {
    int o, m;
    Phase ph[7];
};

// By fraction code: 1/2, 3/5, 2/3, 7/10, 3/4.
constexpr Fraction kFractions[5] = {
    {1, 2, {{-4, 10, {2, -6, -15, 33, 114, 114, 33, -15, -6, 2}}}},
    {3, 5,
     {{-4, 9, {1, -2, -18, 49, 151, 92, -10, -9, 2}},
      {-2, 9, {2, -9, -10, 92, 151, 49, -18, -2, 1}},
      {0, 8, {1, -16, 13, 130, 130, 13, -16, 1}}}},
    {2, 3, {{-3, 8, {2, -18, 27, 163, 102, -16, -5, 1}}, {-2, 8, {1, -5, -16, 102, 163, 27, -18, 2}}}},
    {7, 10,
     {{-3, 8, {3, -17, 25, 171, 94, -20, -1, 1}},
      {-2, 8, {1, -5, -15, 119, 160, 7, -13, 2}},
      {0, 7, {2, -21, 46, 180, 70, -22, 1}},
      {1, 8, {2, -9, -6, 141, 141, -6, -9, 2}},
      {3, 7, {1, -22, 70, 180, 46, -21, 2}},
      {4, 8, {2, -13, 7, 160, 119, -15, -5, 1}},
      {5, 8, {1, -1, -20, 94, 171, 25, -17, 3}}}},
    {3, 4,
     {{-3, 7, {2, -15, 22, 187, 81, -23, 2}},
      {-2, 8, {1, -4, -14, 145, 145, -14, -4, 1}},
      {0, 7, {2, -23, 81, 187, 22, -15, 2}}}},
};

constexpr bool taps_sum_to_256() {
    for (const Fraction& f : kFractions)
        for (int p = 0; p < f.o; ++p) {
            int s = 0;
            for (int k = 0; k < f.ph[p].n; ++k) s += f.ph[p].t[k];
            if (s != 256) return false;
        }
    return true;
}
static_assert(taps_sum_to_256(), "every phase passes a flat image unchanged");

inline u8 round_out(s32 S) { return u8(std::min(std::max((S + 128) >> 8, 0), 255)); }

// Row kernel: every row shrunk along itself, dw outputs.
inline void decimate_rows(const u8* src, s64 ss, u8* dst, s64 ds, int dw, int h, const Fraction& f) {
    for (int y = 0; y < h; ++y) {
        const u8* s = row_at(src, ss, y);
        u8* d = row_at(dst, ds, y);
        for (int j = 0; j < dw; ++j) {
            const Phase& p = f.ph[j % f.o];
            const u8* at = s + s64(j / f.o) * f.m + p.first;
            s32 S = 0;
            for (int k = 0; k < p.n; ++k) S += p.t[k] * s32(at[k]);
            d[j] = round_out(S);
        }
    }
}

// Column kernel: every column shrunk along itself, dh output rows of w pixels.
inline void decimate_columns(const u8* src, s64 ss, u8* dst, s64 ds, int w, int dh, const Fraction& f) {
    for (int j = 0; j < dh; ++j) {
        const Phase& p = f.ph[j % f.o];
        const s64 top = s64(j / f.o) * f.m + p.first;
        const u8* rows[kMaxTaps];
        for (int k = 0; k < p.n; ++k) rows[k] = row_at(src, ss, top + k);
        u8* d = row_at(dst, ds, j);
        for (int x = 0; x < w; ++x) {
            s32 S = 0;
            for (int k = 0; k < p.n; ++k) S += p.t[k] * s32(rows[k][x]);
            d[x] = round_out(S);
        }
    }
}

// The reduced length of n source pixels.
inline int reduced(int n, const Fraction& f) { return (n / f.m) * f.o; }

template <bool Row>
StatusCode decimate(const u8* src, int ss, ImageSize size, u8* dst, int ds, DecimationFraction code) {
    if (!src || !dst) return StatusNullPointer;
    if (ss < 1 || ds < 1) return StatusBadStep;
    if (size.width < 1 || size.height < 1) return StatusBadSize;
    if (code < 0 || code > 4) return StatusBadDecimation;
    const Fraction& f = kFractions[code];
    if (Row)
        decimate_rows(src, ss, dst, ds, reduced(size.width, f), size.height, f);
    else
        decimate_columns(src, ss, dst, ds, size.width, reduced(size.height, f), f);
    return StatusOk;
}

// --- Deinterlacing -----------------------------------------------------------------------------

// Odd row y from the rows of its column, every row index outside the frame replaced by the
// nearest row of the same parity inside it:
//   d = 8 R(y) - 4 R(y - 2) - 4 R(y + 2);
//   p = (7 (R(y - 1) + R(y + 1)) + R(y - 3) + R(y + 3) + d + 8) >> 4;
//   |d| < threshold limits p to the range of R(y - 1) and R(y + 1); then p is clamped to 0 .. 255.
inline void deinterlace_row(const u8* const R[7], u8* d, int w, s32 threshold) {
    for (int x = 0; x < w; ++x) {
        const s32 a = R[2][x], b = R[4][x];
        const s32 dd = 8 * s32(R[3][x]) - 4 * s32(R[1][x]) - 4 * s32(R[5][x]);
        s32 p = (7 * (a + b) + s32(R[0][x]) + s32(R[6][x]) + dd + 8) >> 4;
        const s32 ad = dd < 0 ? -dd : dd;
        if (ad < threshold) p = std::max(std::min(p, std::max(a, b)), std::min(a, b));
        d[x] = u8(std::min(std::max(p, 0), 255));
    }
}

inline StatusCode deinterlace(const u8* src, int ss, u8* dst, int ds, u16 threshold, ImageSize roi) {
    if (!src || !dst) return StatusNullPointer;
    const int w = roi.width, h = roi.height;
    if (w < 1 || (h & 1) || h < 8) return StatusBadSize;
    auto same_parity = [h](s64 k) { return k < 0 ? (k & 1) : k > h - 1 ? (h - 2) + (k & 1) : k; };
    for (int y = 0; y < h; ++y) {
        u8* d = row_at(dst, ds, y);
        if (!(y & 1)) {
            std::memcpy(d, row_at(src, ss, y), size_t(w));
            continue;
        }
        const u8* R[7];
        for (int k = 0; k < 7; ++k) R[k] = row_at(src, ss, same_parity(s64(y) - 3 + k));
        deinterlace_row(R, d, w, s32(threshold));
    }
    return StatusOk;
}

}  // namespace zot::decim
