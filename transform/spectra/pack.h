// The packed layout of the spectrum of a real W x H image: W x H floats per channel, holding the
// half of the conjugate-symmetric spectrum F(u, v) that determines the rest.
//
// Column 0 and, for even W, column W-1 are real columns (v = 0, v = W/2): each holds, down the
// rows, the one-dimensional packed spectrum of length H of its column F(0..H-1, v): F(0, v) real in
// row 0, Re/Im of F(k, v) in rows 2k-1, 2k for k = 1 .. (H-1)/2, and for even H F(H/2, v) real in
// row H-1. Columns 2j-1, 2j (j = 1 .. (W-1)/2) hold Re/Im of F(r, j) in every row r. Channel k of
// a C-channel image is float C*c + k of pixel (r, c). Every reader and writer of the layout takes
// its positions from here.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "transform/spectra/unaligned.h"
#include "vector/lanes.h"
#include "vector/rows/copyset.h"
#include "vector/rules.h"

namespace zot::spectra {

struct PackShape {
    std::int64_t w, h;
    // Complex column pairs (columns 2j-1, 2j for j = 1 .. pairs()).
    constexpr std::int64_t pairs() const { return (w - 1) / 2; }
    // Complex values held by a real column (rows 2m-1, 2m for m = 1 .. reals()).
    constexpr std::int64_t reals() const { return (h - 1) / 2; }
    // Real columns: 0, and W-1 when W is even (two for W = 2, one for W = 1).
    constexpr bool right_real() const { return w % 2 == 0; }
    // A real-only entry in the last row of the real columns.
    constexpr bool bottom_real() const { return h % 2 == 0; }
    constexpr std::int64_t right_col() const { return w - 1; }
};

// Where the value F(u, v) of one channel is read from: the packed (row, column) of its real part
// and of its imaginary part, and whether the imaginary part is negated (a mirrored position).
// im_row < 0 marks a real-only entry, whose imaginary part is +0.
struct PackAt {
    std::int64_t re_row, re_col, im_row, im_col;
    bool conj;
};

constexpr PackAt pack_at(const PackShape& s, std::int64_t u, std::int64_t v) {
    const std::int64_t w = s.w, h = s.h;
    const bool real_col = v == 0 || (w % 2 == 0 && v == w / 2);
    if (real_col) {
        const std::int64_t c = v == 0 ? 0 : w - 1;
        if (u == 0) return {0, c, -1, -1, false};
        if (h % 2 == 0 && u == h / 2) return {h - 1, c, -1, -1, false};
        if (u <= (h - 1) / 2) return {2 * u - 1, c, 2 * u, c, false};
        const std::int64_t m = h - u;
        return {2 * m - 1, c, 2 * m, c, true};
    }
    if (v <= (w - 1) / 2) return {u, 2 * v - 1, u, 2 * v, false};
    const std::int64_t vm = w - v, um = (h - u) % h;
    return {um, 2 * vm - 1, um, 2 * vm, true};
}

// d pair q = (m[2(p-1-q)], -m[2(p-1-q)+1]) for q = 0 .. p-1: p (re, im) pairs in reverse order,
// each imaginary part with its sign bit flipped. Eight pairs per vector: one unaligned masked load,
// one permutation, one sign xor, one masked store; the last block of r < 8 pairs shifts the
// permutation down by 8 - r pairs.
inline void mirror_conj_pairs(const f32* m, f32* d, s64 p) {
    const __m512i rev = _mm512_setr_epi32(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    const __m512i sign = _mm512_setr_epi32(0, int(0x80000000u), 0, int(0x80000000u), 0,
                                           int(0x80000000u), 0, int(0x80000000u), 0, int(0x80000000u),
                                           0, int(0x80000000u), 0, int(0x80000000u), 0, int(0x80000000u));
    for (s64 q = 0; q < p; q += 8) {
        const s64 r = p - q < 8 ? p - q : 8;
        const __mmask16 k = first_n<16>(2 * r);
        const __m512i idx = _mm512_sub_epi32(rev, _mm512_set1_epi32(int(16 - 2 * r)));
        const __m512 v = _mm512_maskz_loadu_ps(k, m + 2 * (p - q - r));
        const __m512 x = _mm512_castsi512_ps(_mm512_xor_si512(
            _mm512_castps_si512(_mm512_permutexvar_ps(idx, v)), sign));
        _mm512_mask_storeu_ps(d + 2 * q, k, x);
    }
}

// Row u of the extended spectrum of every channel: out[C*v + k] = F(u, v) of channel k, for
// v = 0 .. W-1, taken from the packed image at `src` (rows `step` bytes apart) by the reading rule
// above. Real-only entries get the imaginary part +0; mirrored entries copy the partner's real
// part and flip the sign bit of its imaginary part. The parities are tested once per row. Rows
// a byte step apart need not be element-aligned: every element is read and written as bytes.
template <int C>
inline void extend_row(const f32* src, s64 step, const PackShape& s, s64 u, Complex32fc* out) {
    const s64 w = s.w, h = s.h, pairs = s.pairs();
    const s64 um = (h - u) % h;
    const f32* row = row_at(src, step, u);
    const f32* mir = row_at(src, step, um);
    // The real columns of this row.
    auto at = [&](s64 r, s64 e) { return load_any(row_at(src, step, r) + e); };
    auto real_col = [&](s64 c, Complex32fc* o) {
        for (int k = 0; k < C; ++k) {
            const s64 e = C * c + k;
            if (u == 0) {
                store_any(o + k, Complex32fc{at(0, e), 0.0f});
            } else if (s.bottom_real() && u == h / 2) {
                store_any(o + k, Complex32fc{at(h - 1, e), 0.0f});
            } else if (u <= s.reals()) {
                store_any(o + k, Complex32fc{at(2 * u - 1, e), at(2 * u, e)});
            } else {
                const s64 m = h - u;
                store_any(o + k, Complex32fc{at(2 * m - 1, e), -at(2 * m, e)});
            }
        }
    };
    real_col(0, out);
    if (s.right_real() && w > 1) real_col(w - 1, out + C * (w / 2));
    if constexpr (C == 1) {
        // One channel: the stored pairs are the elements 1 .. pairs as they stand, and the
        // elements W-pairs .. W-1 are the mirror row's pairs reversed with the sign of each
        // imaginary part flipped.
        rows::copy_bytes(row + 1, out + 1, std::size_t(8 * pairs), false);
        mirror_conj_pairs(mir + 1, reinterpret_cast<f32*>(out + (w - pairs)), pairs);
    } else {
        for (s64 j = 1; j <= pairs; ++j)
            for (int k = 0; k < C; ++k)
                store_any(out + C * j + k, Complex32fc{load_any(row + C * (2 * j - 1) + k),
                                                       load_any(row + C * 2 * j + k)});
        for (s64 j = 1; j <= pairs; ++j)
            for (int k = 0; k < C; ++k)
                store_any(out + C * (w - j) + k, Complex32fc{load_any(mir + C * (2 * j - 1) + k),
                                                             -load_any(mir + C * 2 * j + k)});
    }
}

// Row r of the packed image from an extended spectrum (rows `step` bytes apart): the inverse of
// extend_row on the stored half; the real-only entries' imaginary parts and every mirrored
// position are not read.
template <int C>
inline void pack_row(const Complex32fc* src, s64 step, const PackShape& s, s64 r, f32* out) {
    const s64 w = s.w, h = s.h, pairs = s.pairs();
    const Complex32fc* row = row_at(src, step, r);
    // Real columns: row 0 and (even H) row H-1 real-only; rows 2m-1, 2m the parts of F(m, v).
    auto real_col = [&](s64 c, s64 v) {
        for (int k = 0; k < C; ++k) {
            f32 x;
            if (r == 0) {
                x = load_any(row_at(src, step, 0) + C * v + k).re;
            } else if (s.bottom_real() && r == h - 1) {
                x = load_any(row_at(src, step, h / 2) + C * v + k).re;
            } else {
                const s64 m = (r + 1) / 2;
                const Complex32fc z = load_any(row_at(src, step, m) + C * v + k);
                x = (r % 2 == 1) ? z.re : z.im;
            }
            store_any(out + C * c + k, x);
        }
    };
    real_col(0, 0);
    if (s.right_real() && w > 1) real_col(w - 1, w / 2);
    if constexpr (C == 1) {
        // One channel: the pairs of elements 1 .. pairs are the packed floats as they stand.
        rows::copy_bytes(row + 1, out + 1, std::size_t(8 * pairs), false);
    } else {
        for (s64 j = 1; j <= pairs; ++j)
            for (int k = 0; k < C; ++k) {
                const Complex32fc z = load_any(row + C * j + k);
                store_any(out + C * (2 * j - 1) + k, z.re);
                store_any(out + C * 2 * j + k, z.im);
            }
    }
}

}  // namespace zot::spectra
