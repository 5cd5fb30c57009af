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

#include "simd/access.h"
#include "simd/lanes.h"
#include "vector/rows/copyset.h"
#include "simd/rules.h"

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

// Groups of six floats rearranged by one permutation: d[6g + i] = m[6g' + P[i]] for g < n, with
// g' = g, or g' = n-1-g (Reversed) and the sign bits of the odd floats of d flipped. Eight groups
// (three vectors) a step: each vector of d from a window of two vectors of m inside the step's
// 48 floats by one two-register permutation; the last step of r groups the same under the masks
// of its groups. Three channels: the real and imaginary parts of a column pair's three values,
// stored one part after the other, to (re, im) pairs (or conjugated pairs, in reverse order of
// the column pairs) and back.
template <bool Reversed, int P0, int P1, int P2, int P3, int P4, int P5>
struct Groups6 {
    // Vector q of a step of r groups: its floats f = 16q .. 16q+15 come from group r-1-f/6
    // (Reversed) or f/6 of the step's source, read from the window of 32 floats at start(q, r)
    // inside the step's 6r floats; idx[r][q] holds the window positions.
    static constexpr s64 start(int q, s64 r) {
        if (!Reversed) return q == 0 ? 0 : q == 1 ? 4 : 16;
        const s64 low = r - 1 - (16 * q + 15) / 6, from = 6 * (low > 0 ? low : 0), last = 6 * r - 32;
        return from < last ? from : last > 0 ? last : 0;
    }
    alignas(64) int idx[9][3][16];
    constexpr Groups6() : idx{} {
        const int P[6] = {P0, P1, P2, P3, P4, P5};
        for (int r = 1; r <= 8; ++r)
            for (int q = 0; q < 3; ++q)
                for (int l = 0; l < 16; ++l) {
                    const int f = 16 * q + l;
                    const s64 g = Reversed ? r - 1 - f / 6 : f / 6;
                    idx[r][q][l] = int((6 * g + P[f % 6] - start(q, r)) & 31);
                }
    }
};
template <bool Reversed, int P0, int P1, int P2, int P3, int P4, int P5>
inline constexpr Groups6<Reversed, P0, P1, P2, P3, P4, P5> kGroups6{};

template <bool Reversed, int P0, int P1, int P2, int P3, int P4, int P5>
inline void permute_groups6(const f32* m, f32* d, s64 n) {
    using G = Groups6<Reversed, P0, P1, P2, P3, P4, P5>;
    const G& t = kGroups6<Reversed, P0, P1, P2, P3, P4, P5>;
    const __m512 sign = _mm512_castsi512_ps(_mm512_set_epi32(int(0x80000000u), 0, int(0x80000000u), 0,
        int(0x80000000u), 0, int(0x80000000u), 0, int(0x80000000u), 0, int(0x80000000u), 0, int(0x80000000u), 0,
        int(0x80000000u), 0));
    for (s64 g = 0; g < n; g += 8) {
        const s64 r = n - g < 8 ? n - g : 8, f = 6 * r;  // groups and floats of this step
        const f32* a = m + 6 * (Reversed ? n - g - r : g);
        f32* b = d + 6 * g;
        for (int q = 0; q < 3 && 16 * q < f; ++q) {
            const s64 at = G::start(q, r);
            const __m512 lo = f == 48 ? _mm512_loadu_ps(a + at) : _mm512_maskz_loadu_ps(first_lanes<16>(f - at), a + at);
            const __m512 hi = f == 48 ? _mm512_loadu_ps(a + at + 16)
                                      : _mm512_maskz_loadu_ps(first_lanes<16>(f - at - 16), a + at + 16);
            __m512 v = _mm512_permutex2var_ps(lo, _mm512_load_si512(t.idx[r][q]), hi);
            if (Reversed) v = _mm512_xor_ps(v, sign);
            if (f == 48)
                _mm512_storeu_ps(b + 16 * q, v);
            else
                _mm512_mask_storeu_ps(b + 16 * q, first_lanes<16>(f - 16 * q), v);
        }
    }
}

// d[q] = r[p-1-q] with its sign bit flipped at the lanes flips(re, im) picks, (re, im) being
// pair p-1-q of m, for q = 0 .. p-1: the results of a lane-wise formula for the conjugated pairs
// in reverse order from its results r for the pairs, where the formula's conjugate result differs
// from its result at most in the sign bit, at lanes told by the pair; a result that is not a NaN
// comes from a pair that is not, where flips picks every lane (Ordinary) or none. Sixteen results
// per vector: one load, one permutation, one NaN test, one sign xor, one store; only a vector
// holding a NaN loads its pairs for the rule. Streamed (far set), the whole steps from d's first
// 64-byte boundary store past the caches; the caller fences.
template <bool Ordinary, class Flips>
inline void mirror_results(const f32* m, const f32* r, f32* d, s64 p, Flips flips, bool far = false) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Block q: results q .. q+n-1 from pairs p0 .. p0+n-1 (p0 = p-q-n), lane l from pair p0+n-1-l.
    auto step = [&](s64 q, s64 n, bool nt) __attribute__((always_inline)) {
        const s64 p0 = p - q - n;
        const bool full = n == 16;
        const __m512i rev = _mm512_and_si512(_mm512_sub_epi32(_mm512_set1_epi32(int(n - 1)), lane),
                                             _mm512_set1_epi32(15));
        const __mmask16 k = first_n<16>(n);
        const __m512 x = _mm512_permutexvar_ps(rev, full ? _mm512_loadu_ps(r + p0) : _mm512_maskz_loadu_ps(k, r + p0));
        __mmask16 f = Ordinary ? 0xFFFF : 0;
        if (__builtin_expect(_mm512_cmp_ps_mask(x, x, _CMP_UNORD_Q) != 0, 0)) {
            const __m512i re_at = _mm512_add_epi32(rev, rev), im_at = _mm512_add_epi32(re_at, _mm512_set1_epi32(1));
            const __m512 lo = _mm512_maskz_loadu_ps(first_n<16>(2 * n), m + 2 * p0);
            const __m512 hi = _mm512_maskz_loadu_ps(first_lanes<16>(2 * n - 16), m + 2 * p0 + 16);
            f = flips(_mm512_permutex2var_ps(lo, re_at, hi), _mm512_permutex2var_ps(lo, im_at, hi));
        }
        const __m512 y = _mm512_mask_xor_ps(x, f, x, _mm512_set1_ps(-0.0f));
        if (full && nt)
            _mm512_stream_ps(d + q, y);
        else if (full)
            _mm512_storeu_ps(d + q, y);
        else
            _mm512_mask_storeu_ps(d + q, k, y);
    };
    s64 q = 0;
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(d);
    if (far && a % 4 == 0) {
        const s64 head = s64((64 - (a & 63)) & 63) / 4;
        if (head > 0) {
            q = head < p ? head : p;
            step(0, q, false);
        }
        for (; q + 16 <= p; q += 16) step(q, 16, true);
    }
    for (; q + 16 <= p; q += 16) step(q, 16, false);
    if (q < p) step(q, p - q, false);
}

// F(u, v) of channel k at a real column: v = 0 (packed column 0) or v = W/2 (packed column W-1).
template <int C>
inline Complex32fc real_entry(const f32* src, s64 step, const PackShape& s, s64 u, s64 col, int k) {
    auto at = [&](s64 r) { return load_u(row_at(src, step, r) + C * col + k); };
    if (u == 0) return {at(0), 0.0f};
    if (s.bottom_real() && u == s.h / 2) return {at(s.h - 1), 0.0f};
    if (u <= s.reals()) return {at(2 * u - 1), at(2 * u)};
    const s64 m = s.h - u;
    return {at(2 * m - 1), -at(2 * m)};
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
    auto real_col = [&](s64 c, Complex32fc* o) {
        for (int k = 0; k < C; ++k) store_u(o + k, real_entry<C>(src, step, s, u, c, k));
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
        static_assert(C == 3, "one or three channels");
        // Three channels: the parts re0 re1 re2 im0 im1 im2 of column pair j to (re, im) pairs,
        // and those of the mirror row, conjugated, to elements W-pairs .. W-1 in reverse order.
        permute_groups6<false, 0, 3, 1, 4, 2, 5>(row + C, reinterpret_cast<f32*>(out + C), pairs);
        permute_groups6<true, 0, 3, 1, 4, 2, 5>(mir + C, reinterpret_cast<f32*>(out + C * (w - pairs)), pairs);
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
                x = load_u(row_at(src, step, 0) + C * v + k).re;
            } else if (s.bottom_real() && r == h - 1) {
                x = load_u(row_at(src, step, h / 2) + C * v + k).re;
            } else {
                const s64 m = (r + 1) / 2;
                const Complex32fc z = load_u(row_at(src, step, m) + C * v + k);
                x = (r % 2 == 1) ? z.re : z.im;
            }
            store_u(out + C * c + k, x);
        }
    };
    real_col(0, 0);
    if (s.right_real() && w > 1) real_col(w - 1, w / 2);
    if constexpr (C == 1) {
        // One channel: the pairs of elements 1 .. pairs are the packed floats as they stand.
        rows::copy_bytes(row + 1, out + 1, std::size_t(8 * pairs), false);
    } else {
        static_assert(C == 3, "one or three channels");
        // Three channels: the (re, im) pairs of column pair j to re0 re1 re2 im0 im1 im2.
        permute_groups6<false, 0, 2, 4, 1, 3, 5>(reinterpret_cast<const f32*>(row + C), out + C, pairs);
    }
}

}  // namespace zot::spectra
