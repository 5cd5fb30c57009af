// Polyphase decimation of one-channel 8u images along one axis, and the content-adaptive
// vertical-temporal deinterlacing filter.
//
// Decimation by o/m: output j (group g = j / o, phase p = j mod o) is
// clamp((sum_k tap[p][k] src[m g + first[p] + k] + 128) >> 8, 0, 255) in exact integers; the taps
// are a table of integers in units of 1/256, each phase's list summing to 256 (checked at compile
// time). No border: the taps reach a few pixels beyond the region, read from the caller's image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>

#include "image/engine/entry_frames.h"
#include "simd/lanes.h"
#include "simd/rules.h"
#include "simd/unpack.h"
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

// Sixteen 32-bit sums rounded as round_out: (S + 128) >> 8 clamped to 0 .. 255.
inline __m512i round_out(__m512i S) {
    const __m512i r = _mm512_srai_epi32(_mm512_add_epi32(S, _mm512_set1_epi32(128)), 8);
    return _mm512_min_epi32(_mm512_max_epi32(r, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}

// The row kernel's register plan of a fraction: a block of B = o floor(16 / o) outputs (whole
// groups) reads the 64 source pixels from its first group's first tap; for each pair q of taps,
// lane i of the block takes the pixels of taps 2q and 2q + 1 of its phase (a phase with fewer
// taps, and the lanes past B, weigh them by 0) so that one multiply-add of 16-bit pairs forms
// two products of every output.
struct RowPlan {
    int B, advance, lo, pairs;
    alignas(64) u16 idx[5][32];
    alignas(64) s16 tap[5][32];
};

inline RowPlan row_plan(const Fraction& f) {
    RowPlan P{};
    P.B = f.o * (16 / f.o);
    P.advance = (P.B / f.o) * f.m;
    P.lo = f.ph[0].first;
    int most = 0;
    for (int p = 0; p < f.o; ++p) {
        P.lo = std::min(P.lo, f.ph[p].first);
        most = std::max(most, f.ph[p].n);
    }
    P.pairs = (most + 1) / 2;
    for (int q = 0; q < P.pairs; ++q)
        for (int i = 0; i < 16; ++i)
            for (int h = 0; h < 2; ++h) {
                const int k = 2 * q + h;
                const Phase& ph = f.ph[i % f.o];
                const bool on = i < P.B && k < ph.n;
                P.idx[q][2 * i + h] = on ? u16((i / f.o) * f.m + ph.first + k - P.lo) : 0;
                P.tap[q][2 * i + h] = on ? s16(ph.t[k]) : 0;
            }
    return P;
}

#ifdef ZOT_EMULATED_AVX512
// The portable build has no 512-bit word permutation (it goes element by element). By 1/2, the
// taps 2q and 2q + 1 of output j weigh the pixels 2j + first + 2q and the next one: the byte pair
// at pair j + q of the row from first + 2q, so a multiply-add of those pixels as words by the
// taps' pair gives the two products of eight outputs at once, the same exact sums. Sixteen
// outputs a step while the step's loads stay below reach; returns the outputs done, *at moved on.
inline int halve_row(const u8* s, u8* d, int dw, const Phase& ph, s64 reach, s64* at) {
    const int pairs = (ph.n + 1) / 2;
    __m256i tap[kMaxTaps / 2];
    for (int q = 0; q < pairs; ++q) {
        const s32 t1 = 2 * q + 1 < ph.n ? ph.t[2 * q + 1] : 0;
        tap[q] = _mm256_set1_epi32(s32(u32(t1) << 16 | u32(u16(s16(ph.t[2 * q])))));
    }
    const __m256i half = _mm256_set1_epi32(128), top = _mm256_set1_epi32(255);
    const s64 last = 2 * (pairs - 1) + 32;  // bytes a step reads from *at
    int j = 0;
    s64 a = *at;
    for (; j + 16 <= dw && a + last <= reach; j += 16, a += 32) {
        __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
        for (int q = 0; q < pairs; ++q) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + a + 2 * q));
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)), tap[q]));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)), tap[q]));
        }
        // (S + 128) >> 8 at most 255; the unsigned packs take the negative ones to 0.
        lo = _mm256_min_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, half), 8), top);
        hi = _mm256_min_epi32(_mm256_srai_epi32(_mm256_add_epi32(hi, half), 8), top);
        const __m256i w = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j),
                         _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
    }
    *at = a;
    return j;
}

// The portable build's row kernel of every fraction: eight outputs a 256-bit register, the period
// of R = o / gcd(o, 8) registers (whole groups). Output i of register r takes its pair q of taps
// from the 16 bytes loaded at its register's first tap plus 2 q: a byte shuffle puts each
// output's two pixels as the words of its 32-bit lane (a phase with fewer taps weighs the rest by
// 0) for one multiply-add of 16-bit pairs, the same exact sums.
struct ShufflePlan {
    int R, pairs, advance;  // registers a period, pairs of taps, source pixels a period
    int off[8];             // register r's first tap from the period's first group
    alignas(32) u8 ctl[8][32];
    alignas(32) s32 tap[8][kMaxTaps / 2][8];
};

inline ShufflePlan shuffle_plan(const Fraction& f) {
    ShufflePlan P{};
    int most = 0;
    for (int p = 0; p < f.o; ++p) most = std::max(most, f.ph[p].n);
    P.pairs = (most + 1) / 2;
    P.R = f.o / std::gcd(f.o, 8);
    P.advance = 8 * P.R / f.o * f.m;
    const auto base = [&](int j) { return (j / f.o) * f.m + f.ph[j % f.o].first; };
    for (int r = 0; r < P.R; ++r) {
        P.off[r] = base(8 * r);
        for (int i = 0; i < 8; ++i) {
            const int j = 8 * r + i, rel = base(j) - P.off[r];
            const Phase& ph = f.ph[j % f.o];
            for (int h = 0; h < 2; ++h) {
                P.ctl[r][16 * (i / 4) + 4 * (i % 4) + 2 * h] = u8(rel + h);
                P.ctl[r][16 * (i / 4) + 4 * (i % 4) + 2 * h + 1] = 0x80;
            }
            for (int q = 0; q < P.pairs; ++q) {
                const s32 t0 = 2 * q < ph.n ? ph.t[2 * q] : 0, t1 = 2 * q + 1 < ph.n ? ph.t[2 * q + 1] : 0;
                P.tap[r][q][i] = s32(u32(t1) << 16 | u32(u16(s16(t0))));
            }
        }
    }
    return P;
}

// Every fraction's eight outputs of a register span at most 14 bytes of one window.
constexpr bool windows_fit() {
    for (const Fraction& f : kFractions)
        for (int j = 0; j < 8 * f.o; ++j) {
            const auto base = [&](int i) { return (i / f.o) * f.m + f.ph[i % f.o].first; };
            if (base(j + 7) - base(j) + 1 > 15) return false;
        }
    return true;
}
static_assert(windows_fit(), "a register's taps lie in its 16-byte windows");
constexpr bool four_or_five_pairs() {
    for (const Fraction& f : kFractions)
        for (int p = 0; p < f.o; ++p)
            if (f.ph[p].n < 7) return false;
    return true;
}
static_assert(four_or_five_pairs(), "every fraction's row kernel takes four or five pairs of taps");

// Outputs j0 .. dw - 1 of a row whose first j0 are done (j0 a multiple of 8 o), reading no byte at
// or past reach: a register whose windows would is run on a zeroed copy of its last bytes. Pairs
// is P.pairs.
template <int Pairs>
inline void shuffle_row(const u8* s, u8* d, int j0, int dw, const ShufflePlan& P, s64 reach) {
    constexpr s64 last = 2 * (Pairs - 1) + 16;  // bytes a register reads from its first tap
    int r = 0;
    s64 p0 = s64(j0 / (8 * P.R)) * P.advance;
    for (int j = j0; j < dw; j += 8) {
        const s64 b = p0 + P.off[r];
        alignas(32) u8 copy[32];
        const u8* at = s + b;
        if (b + last > reach) {
            std::memset(copy, 0, sizeof copy);
            std::memcpy(copy, at, size_t(reach - b));
            at = copy;
        }
        const __m256i ctl = _mm256_load_si256(reinterpret_cast<const __m256i*>(P.ctl[r]));
        __m256i S = _mm256_set1_epi32(128);
        for (int q = 0; q < Pairs; ++q) {
            const __m256i v = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2 * q)));
            S = _mm256_add_epi32(S, _mm256_madd_epi16(_mm256_shuffle_epi8(v, ctl),
                                                      _mm256_load_si256(reinterpret_cast<const __m256i*>(P.tap[r][q]))));
        }
        // (S + 128) >> 8 lies well inside 16 bits: the signed pack keeps it, the unsigned one
        // clamps it to 0 .. 255.
        const __m256i v = _mm256_srai_epi32(S, 8), w = _mm256_packs_epi32(v, v), b8 = _mm256_packus_epi16(w, w);
        const __m128i o = _mm_unpacklo_epi32(_mm256_castsi256_si128(b8), _mm256_extracti128_si256(b8, 1));
        if (j + 8 <= dw) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + j), o);
        } else {
            alignas(16) u8 out[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(out), o);
            std::memcpy(d + j, out, size_t(dw - j));
        }
        if (++r == P.R) r = 0, p0 += P.advance;
    }
}
#endif

// Row kernel: every row shrunk along itself, dw outputs. No pixel past the last one the taps of
// output dw - 1 reach is read.
inline void decimate_rows(const u8* src, s64 ss, u8* dst, s64 ds, int dw, int h, const Fraction& f) {
    if (dw < 1) return;
#ifndef ZOT_EMULATED_AVX512
    const RowPlan P = row_plan(f);
#endif
    s64 reach = 0;  // one past the last position read
    for (int j = std::max(0, dw - f.o); j < dw; ++j) {
        const Phase& p = f.ph[j % f.o];
        reach = std::max(reach, s64(j / f.o) * f.m + p.first + p.n);
    }
#ifdef ZOT_EMULATED_AVX512
    const ShufflePlan P = shuffle_plan(f);
    for (int y = 0; y < h; ++y) {
        const u8* s = row_at(src, ss, y);
        u8* d = row_at(dst, ds, y);
        s64 at = f.ph[0].first;
        const int j = f.o == 1 && f.m == 2 ? halve_row(s, d, dw, f.ph[0], reach, &at) : 0;
        if (P.pairs == 4) shuffle_row<4>(s, d, j, dw, P, reach);
        else shuffle_row<kMaxTaps / 2>(s, d, j, dw, P, reach);
    }
#else
    __m512i idx[5], tap[5];
    for (int q = 0; q < P.pairs; ++q) {
        idx[q] = _mm512_load_si512(P.idx[q]);
        tap[q] = _mm512_load_si512(P.tap[q]);
    }
    for (int y = 0; y < h; ++y) {
        const u8* s = row_at(src, ss, y);
        u8* d = row_at(dst, ds, y);
        s64 at = P.lo;  // position of the block's first pixel
        int j = 0;
        for (; j < dw; j += P.B, at += P.advance) {
            const s64 left = reach - at;
            const __m512i a = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(first_lanes<32>(left), s + at));
            const __m512i b = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(first_lanes<32>(left - 32), s + at + 32));
            __m512i S = _mm512_setzero_si512();
            for (int q = 0; q < P.pairs; ++q)
                S = _mm512_add_epi32(S, _mm512_madd_epi16(_mm512_permutex2var_epi16(a, idx[q], b), tap[q]));
            _mm_mask_storeu_epi8(d + j, first_lanes<16>(std::min<s64>(P.B, dw - j)), _mm512_cvtepi32_epi8(round_out(S)));
        }
    }
#endif
}

// Column kernel: every column shrunk along itself, dh output rows of w pixels; 32 pixels at a
// time, the taps taken in pairs of rows (the odd last one paired with 0).
inline void decimate_columns(const u8* src, s64 ss, u8* dst, s64 ds, int w, int dh, const Fraction& f) {
    for (int j = 0; j < dh; ++j) {
        const Phase& p = f.ph[j % f.o];
        const s64 top = s64(j / f.o) * f.m + p.first;
        const u8* rows[kMaxTaps];
        for (int k = 0; k < p.n; ++k) rows[k] = row_at(src, ss, top + k);
        __m512i pair[kMaxTaps / 2];
        for (int q = 0; 2 * q < p.n; ++q) {
            const s32 t1 = 2 * q + 1 < p.n ? p.t[2 * q + 1] : 0;
            pair[q] = _mm512_set1_epi32(s32(u32(t1) << 16 | u32(u16(s16(p.t[2 * q])))));
        }
        u8* d = row_at(dst, ds, j);
        // The four rows below the window, which the next outputs read first, are fetched ahead
        // (a prefetch never faults; the addresses are formed as integers).
        const uintptr_t below = reinterpret_cast<uintptr_t>(src) + uintptr_t((top + p.n) * ss);
        for (s64 x = 0; x < w; x += 32) {
            const __mmask32 m = first_n<32>(w - x);
            if (!(x & 63))
                for (int k = 0; k < 4; ++k)
                    _mm_prefetch(reinterpret_cast<const char*>(below + uintptr_t(k * ss + x)), _MM_HINT_T0);
            __m512i lo = _mm512_setzero_si512(), hi = _mm512_setzero_si512();
            for (int q = 0; 2 * q < p.n; ++q) {
                const __m512i a = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, rows[2 * q] + x));
                const __m512i b = 2 * q + 1 < p.n
                                      ? _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, rows[2 * q + 1] + x))
                                      : _mm512_setzero_si512();
                lo = _mm512_add_epi32(lo, _mm512_madd_epi16(_mm512_unpacklo_epi16(a, b), pair[q]));
                hi = _mm512_add_epi32(hi, _mm512_madd_epi16(_mm512_unpackhi_epi16(a, b), pair[q]));
            }
            // Within each 128-bit lane the pack undoes the unpacks' order.
            const __m512i v = _mm512_packs_epi32(round_out(lo), round_out(hi));
            _mm256_mask_storeu_epi8(d + x, m, _mm512_cvtepi16_epi8(v));
        }
    }
}

// The reduced length of n source pixels.
inline int reduced(int n, const Fraction& f) { return (n / f.m) * f.o; }

// Chk: the argument checks in their order (engine::Checks, as the family table states them); the
// fraction's code is the Mode check.
template <bool Row, class Chk>
StatusCode decimate(const u8* src, int ss, ImageSize size, u8* dst, int ds, DecimationFraction code) {
    engine::CheckArgsF a(size);
    a.pointers = {src, dst};
    a.steps = {ss, ds};
    const auto code_ok = [code] { return code < 0 || code > 4 ? StatusBadDecimation : StatusOk; };
    if (StatusCode st = Chk::run(a, code_ok)) return st;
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
// A register of pixels a step: the byte rows are interleaved in pairs within each 128-bit lane and
// the pairs weighted into 16-bit sums by an unsigned-by-signed byte product (R(y -/+ 2) by -4,
// R(y -/+ 1) by 7, R(y -/+ 3) by 1); |d| <= 2040 and the sum before the shift lies in
// [-2040, 6128], so nothing wraps. (s + 8) >> 4 is the rounded high product of s and 2^11. The
// packs to bytes undo the interleave's order; the unsigned pack is the clamp to 0 .. 255, and the
// limit, whose bounds lie inside 0 .. 255, is applied to the clamped bytes alike.
struct DeinterlaceConsts {
    __m512i thr, w_out, w_near, w_far, half;
    explicit DeinterlaceConsts(s32 threshold)
        : thr(_mm512_set1_epi16(s16(u16(threshold)))),
          w_out(_mm512_set1_epi16(s16(0xFCFC))),
          w_near(_mm512_set1_epi16(0x0707)),
          w_far(_mm512_set1_epi16(0x0101)),
          half(_mm512_set1_epi16(1 << 11)) {}
};

namespace band {
// The step's operations on 32 or 64 bytes, by the register.
inline __m256i maddubs(__m256i a, __m256i b) { return _mm256_maddubs_epi16(a, b); }
inline __m512i maddubs(__m512i a, __m512i b) { return _mm512_maddubs_epi16(a, b); }
inline __m256i add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
inline __m512i add16(__m512i a, __m512i b) { return _mm512_add_epi16(a, b); }
inline __m256i sub16(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
inline __m512i sub16(__m512i a, __m512i b) { return _mm512_sub_epi16(a, b); }
inline __m256i shl3_16(__m256i a) { return _mm256_slli_epi16(a, 3); }
inline __m512i shl3_16(__m512i a) { return _mm512_slli_epi16(a, 3); }
inline __m256i abs16(__m256i a) { return _mm256_abs_epi16(a); }
inline __m512i abs16(__m512i a) { return _mm512_abs_epi16(a); }
inline __m256i subs_u16(__m256i a, __m256i b) { return _mm256_subs_epu16(a, b); }
inline __m512i subs_u16(__m512i a, __m512i b) { return _mm512_subs_epu16(a, b); }
inline __m256i mulhrs16(__m256i a, __m256i b) { return _mm256_mulhrs_epi16(a, b); }
inline __m512i mulhrs16(__m512i a, __m512i b) { return _mm512_mulhrs_epi16(a, b); }
inline __m256i packus16(__m256i a, __m256i b) { return _mm256_packus_epi16(a, b); }
inline __m512i packus16(__m512i a, __m512i b) { return _mm512_packus_epi16(a, b); }
inline __m256i packs16(__m256i a, __m256i b) { return _mm256_packs_epi16(a, b); }
inline __m512i packs16(__m512i a, __m512i b) { return _mm512_packs_epi16(a, b); }
// (s + 8) >> 4 of both halves, packed (clamped) to bytes.
inline __m256i round_pack(__m256i lo, __m256i hi, __m256i half) {
    return _mm256_packus_epi16(_mm256_mulhrs_epi16(lo, half), _mm256_mulhrs_epi16(hi, half));
}
inline __m512i round_pack(__m512i lo, __m512i hi, __m512i half) {
    return _mm512_packus_epi16(_mm512_mulhrs_epi16(lo, half), _mm512_mulhrs_epi16(hi, half));
}
template <class V>
inline V splat16(s16 v) {
    if constexpr (sizeof(V) == 32) return _mm256_set1_epi16(v);
    else return _mm512_set1_epi16(v);
}
// Whole registers, or the lanes of m (the masked forms' long sequences in the portable build
// inlined into the step, as the step's own).
template <class V, bool Whole>
inline __attribute__((always_inline)) V load_cols(const u8* p, Mask<int(sizeof(V))> m) {
    if constexpr (sizeof(V) == 32)
        return Whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)) : _mm256_maskz_loadu_epi8(m, p);
    else
        return Whole ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(m, p);
}
template <bool Whole>
inline __attribute__((always_inline)) void store_cols(u8* p, Mask<32> m, __m256i v) {
    if (Whole) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    else _mm256_mask_storeu_epi8(p, m, v);
}
template <bool Whole>
inline __attribute__((always_inline)) void store_cols(u8* p, Mask<64> m, __m512i v) {
    if (Whole) _mm512_storeu_si512(p, v);
    else _mm512_mask_storeu_epi8(p, m, v);
}

// The step's constants at the register's width (the portable build's steps are 256-bit).
template <class V>
inline V lanes_of(__m512i v) {
#ifdef ZOT_EMULATED_AVX512
    if constexpr (sizeof(V) == 32) return zot_emu::half<__m256i>(v, 0);
    else return v;
#else
    static_assert(sizeof(V) == 64);
    return v;
#endif
}
// p limited to the range of e0 and e1 in the bytes where keep is nonzero: a byte mask selecting
// in 512-bit registers, a byte blend in 256-bit ones (the portable build would take the mask out
// to a mask register and back).
inline __m512i limit_where(__m512i p, __m512i e0, __m512i e1, __m512i keep) {
    return _mm512_mask_max_epu8(p, _mm512_test_epi8_mask(keep, keep), _mm512_min_epu8(p, _mm512_max_epu8(e0, e1)),
                                _mm512_min_epu8(e0, e1));
}
inline __m256i limit_where(__m256i p, __m256i e0, __m256i e1, __m256i keep) {
    const __m256i lim = _mm256_max_epu8(_mm256_min_epu8(p, _mm256_max_epu8(e0, e1)), _mm256_min_epu8(e0, e1));
    return _mm256_blendv_epi8(lim, p, _mm256_cmpeq_epi8(keep, _mm256_setzero_si256()));
}
}  // namespace band

// One step of an odd row into out: P registers of columns from x (64 bytes, or 32 in the portable
// build, which has no 512-bit rounding high multiply but an element loop), the last one's lanes
// those of m unless Whole (the others are whole). The even rows R(y - 1) and R(y + 1) it loads
// are also stored to above and below where those are not null (each even row of the frame is
// copied once so). Every load of the step comes before its stores, which write above, then below,
// then out.
template <class V, int P, bool Whole>
inline __attribute__((always_inline)) void deinterlace_step(const u8* const R[7], s64 x, Mask<int(sizeof(V))> m,
                                                            const DeinterlaceConsts& c, u8* out, u8* above,
                                                            u8* below) {
    using namespace band;
    constexpr s64 n = s64(sizeof(V));
    // Part j's columns: whole but for the last part of a step that is not.
    const auto whole = [](int j) { return Whole || j + 1 < P; };
    V r[P][7];
    for (int j = 0; j < P; ++j)
        for (int k = 0; k < 7; ++k)
            r[j][k] = whole(j) ? load_cols<V, true>(R[k] + x + j * n, m) : load_cols<V, false>(R[k] + x + j * n, m);
    const auto put = [&](u8* p, int j, V v) {
        if (whole(j)) store_cols<true>(p + x + j * n, m, v);
        else store_cols<false>(p + x + j * n, m, v);
    };
    if (above)
        for (int j = 0; j < P; ++j) put(above, j, r[j][2]);
    if (below)
        for (int j = 0; j < P; ++j) put(below, j, r[j][4]);
    const V zero = splat16<V>(0);
    const V thr = lanes_of<V>(c.thr), w_out = lanes_of<V>(c.w_out), w_near = lanes_of<V>(c.w_near),
            w_far = lanes_of<V>(c.w_far), half = lanes_of<V>(c.half);
    V res[P];
    for (int j = 0; j < P; ++j) {
        const V r0 = r[j][0], r1 = r[j][1], r2 = r[j][2], r3 = r[j][3], r4 = r[j][4], r5 = r[j][5], r6 = r[j][6];
        // Half h of the lanes' bytes (0: bytes 0 .. 7 of each lane, 1: bytes 8 .. 15) as 16-bit sums.
        auto sums = [&](auto unpack, V& p, V& keep) {
            const V d = add16(shl3_16(unpack(r3, zero)), maddubs(unpack(r1, r5), w_out));
            const V s = add16(add16(maddubs(unpack(r2, r4), w_near), maddubs(unpack(r0, r6), w_far)), d);
            p = mulhrs16(s, half);
            keep = subs_u16(thr, abs16(d));  // nonzero where |d| < threshold
        };
        V p_lo, k_lo, p_hi, k_hi;
        sums([](V a, V b) { return unpack_lo<1>(a, b); }, p_lo, k_lo);
        sums([](V a, V b) { return unpack_hi<1>(a, b); }, p_hi, k_hi);
        // The signed pack keeps every nonzero word nonzero (a threshold above 32767 included).
        res[j] = limit_where(packus16(p_lo, p_hi), r2, r4, packs16(k_lo, k_hi));
    }
    for (int j = 0; j < P; ++j) put(out, j, res[j]);
}

// The portable build inlines the row into the walk over the rows (a call a row cost as much as a
// step or two of a short row).
#ifdef ZOT_EMULATED_AVX512
#define ZOT_DEINTERLACE_ROW __attribute__((always_inline))
#else
#define ZOT_DEINTERLACE_ROW
#endif
// An odd row and the even rows beside it, steps of Cols columns from the first: 64, the AVX-512
// build's register, or (the portable build) 32, its register, where the destination's rows are
// apart from each other and from the source, so that the order of the steps' reads and writes
// does not show. A step of 64 columns in the portable build is two registers, all loaded before any
// is stored, which gives the bytes of the AVX-512 build's steps where rows meet.
template <int Cols>
inline ZOT_DEINTERLACE_ROW void deinterlace_row(const u8* const R[7], u8* d, u8* above, u8* below, int w,
                                                const DeinterlaceConsts& c) {
    s64 x = 0;
    // The row pointers in registers: a copy the byte stores cannot reach (through R they might).
    const u8* const r[7] = {R[0], R[1], R[2], R[3], R[4], R[5], R[6]};
#ifdef ZOT_EMULATED_AVX512
    static_assert(Cols == 32 || Cols == 64);
    constexpr int P = Cols / 32;
    for (; x + Cols <= w; x += Cols) deinterlace_step<__m256i, P, true>(r, x, all_lanes<32>(), c, d, above, below);
    // The last columns: in a step of two registers, a whole one and the rest.
    if (P == 2 && x + 32 < w) deinterlace_step<__m256i, 2, false>(r, x, first_n<32>(w - x - 32), c, d, above, below);
    else if (x < w) deinterlace_step<__m256i, 1, false>(r, x, first_n<32>(w - x), c, d, above, below);
#else
    static_assert(Cols == 64);
    // The constants too, with AVX-512.
    const DeinterlaceConsts k = c;
    for (; x + 64 <= w; x += 64) deinterlace_step<__m512i, 1, true>(r, x, all_lanes<64>(), k, d, above, below);
    if (x < w) deinterlace_step<__m512i, 1, false>(r, x, first_n<64>(w - x), k, d, above, below);
#endif
}
// The columns of the portable build's steps over rows apart: its register's.
#ifdef ZOT_EMULATED_AVX512
constexpr int kRowCols = 32;
#else
constexpr int kRowCols = 64;
#endif

// A frame whose destination rows lie apart from each other and from the source goes by bands of
// K odd rows, each band by steps of a register's columns (64 bytes; 32 in the portable build, for
// the reasons of deinterlace_step) and each step down the band's rows, so that neighbouring odd
// rows share work. With e(j) = R(2j) and o(j) = R(2j + 1), odd row 2i + 1 takes
//   7 (R(y - 1) + R(y + 1)) + R(y - 3) + R(y + 3) = (e(i - 1) + 7 e(i)) + (7 e(i + 1) + e(i + 2)),
//   d = D(i) - D(i - 1),  D(j) = 4 o(j) - 4 o(j + 1),
// each bracket one unsigned-by-signed byte product of an interleaved pair of even rows, and D(i)
// (a product of the pair o(i), o(i + 1)) is carried to the next row as its D(i - 1): a row
// interleaves three pairs where a step above interleaves four, and needs no shift. Every sum is the
// same integer as there (|D| <= 1020, each bracket <= 2040), so the bytes are the same. The loop
// over the band's rows stays rolled: unrolled, the interleaved pairs shared by a row and the second
// row below it were kept across rows and spilled.
namespace band {
// The limit of the bytes p to the range of e0 and e1 where |d| < threshold (d in the halves
// lo, hi). Portable build: the mask is |d| < t, t = min(threshold, 2041) (|d| <= 2040), as one
// signed word compare: d + t - 1 - 2^15 (wrapping below -2^15 exactly when d < 1 - t) <
// 2 t - 1 - 2^15, for t = 0 the bound -2^15 keeping no lane; a byte blend selects. AVX-512 build:
// threshold - |d| saturated, nonzero where |d| < threshold, its packed bytes' mask selecting, as in
// deinterlace_step.
#ifdef ZOT_EMULATED_AVX512
struct Limit256 {
    __m256i half, lo, hi;
    Limit256(const DeinterlaceConsts& c, int threshold) {
        const int t = std::min(threshold, 2041);
        half = zot_emu::half<__m256i>(c.half, 0);
        lo = _mm256_set1_epi16(s16(t ? t - 1 - 32768 : 0));
        hi = _mm256_set1_epi16(s16(t ? 2 * t - 1 - 32768 : -32768));
    }
    template <int>
    __m256i apply(__m256i p, __m256i e0, __m256i e1, __m256i d_lo, __m256i d_hi) const {
        const __m256i keep = _mm256_packs_epi16(_mm256_cmpgt_epi16(hi, _mm256_add_epi16(d_lo, lo)),
                                                _mm256_cmpgt_epi16(hi, _mm256_add_epi16(d_hi, lo)));
        const __m256i lim = _mm256_max_epu8(_mm256_min_epu8(p, _mm256_max_epu8(e0, e1)), _mm256_min_epu8(e0, e1));
        return _mm256_blendv_epi8(p, lim, keep);
    }
};
using Reg = __m256i;
using Limit = Limit256;
constexpr int kBandRows = 8;
#else
// The mask by the threshold t, in the kind the threshold allows: none for t = 0; every lane for
// t > 2040 (|d| <= 2040); for t <= 127 the signed-saturated bytes of d, whose magnitude is below t
// exactly where |d|'s is (a saturated byte, 127 or -128, is at least t); for t <= 508 alike those of
// d / 4 (exact: 4 divides d) against ceil(t / 4) <= 127; else threshold - |d| saturated, nonzero
// where |d| < threshold, as in deinterlace_step. The bytes' forms take three operations where the
// words' take six.
enum class Keep { None, Bytes, Quarter, Words, All };
struct Limit512 {
    __m512i half, thr, thr8;
    Keep kind;
    Limit512(const DeinterlaceConsts& c, int t)
        : half(c.half),
          thr(c.thr),
          thr8(_mm512_set1_epi8(char(t <= 127 ? t : (t + 3) / 4))),
          kind(t == 0      ? Keep::None
               : t <= 127  ? Keep::Bytes
               : t <= 508  ? Keep::Quarter
               : t <= 2040 ? Keep::Words
                           : Keep::All) {}
    template <Keep K>
    __m512i apply(__m512i p, __m512i e0, __m512i e1, __m512i d_lo, __m512i d_hi) const {
        if constexpr (K == Keep::None) return p;
        const __m512i lo = _mm512_min_epu8(e0, e1), hi = _mm512_max_epu8(e0, e1);
        if constexpr (K == Keep::All) return _mm512_max_epu8(_mm512_min_epu8(p, hi), lo);
        __mmask64 k;
        if constexpr (K == Keep::Words) {
            const __m512i t = _mm512_packs_epi16(_mm512_subs_epu16(thr, _mm512_abs_epi16(d_lo)),
                                                 _mm512_subs_epu16(thr, _mm512_abs_epi16(d_hi)));
            k = _mm512_test_epi8_mask(t, t);
        } else {
            const __m512i b = K == Keep::Bytes ? _mm512_packs_epi16(d_lo, d_hi)
                                               : _mm512_packs_epi16(_mm512_srai_epi16(d_lo, 2), _mm512_srai_epi16(d_hi, 2));
            k = _mm512_cmplt_epu8_mask(_mm512_abs_epi8(b), thr8);
        }
        return _mm512_mask_max_epu8(p, k, _mm512_min_epu8(p, hi), lo);
    }
};
using Reg = __m512i;
using Limit = Limit512;
constexpr int kBandRows = 16;
#endif
constexpr int kCols = int(sizeof(Reg));
}  // namespace band

// With Stream (AVX-512 build; every even row's whole registers aligned to 64 bytes), the even rows'
// whole registers go by non-temporal stores.
template <bool Whole, auto K, bool Stream = false>
inline __attribute__((always_inline)) void deinterlace_band_step(const u8* e, const u8* o, u8* d, s64 ss2, s64 ds,
                                                                  int rows, Mask<band::kCols> m, s64 ahead,
                                                                  const band::Limit& limit_) {
    using namespace band;
    using V = Reg;
    // The constants in registers: a copy the byte stores cannot reach (through limit_ they might).
    const Limit limit = limit_;
    auto px = [&](const u8* p) { return load_cols<V, Whole>(p, m); };
    auto put = [&](u8* p, V v) { store_cols<Whole>(p, m, v); };
    const V w_fn = splat16<V>(0x0701), w_nf = splat16<V>(0x0107), w_diff = splat16<V>(s16(0xFC04));
    // With AVX-512 the rows e(i - 1) .. e(i + 1) and o(i) are carried to the next row, which loads
    // only its two new rows; the portable build's sixteen registers load them again.
    constexpr bool carry = kCols == 64;
    V d_lo, d_hi, ep, e0, e1, o0;
    auto rows_above = [&] {
        ep = px(e);
        e0 = px(e + ss2);
        e1 = px(e + 2 * ss2);
        o0 = px(o + ss2);
    };
    rows_above();
    {
        const V op = px(o);
        d_lo = maddubs(unpack_lo<1>(op, o0), w_diff);
        d_hi = maddubs(unpack_hi<1>(op, o0), w_diff);
    }
    // The bytes `ahead` on in row e(i + 2) and, a row above it, o(i + 1).
    uintptr_t pe = reinterpret_cast<uintptr_t>(e) + uintptr_t(3 * ss2 + ahead);
    const uintptr_t up = uintptr_t(ss2 / 2);
#pragma GCC unroll 1
    for (int k = 0; k < rows; ++k) {
        // e = e(i - 1), o = o(i - 1), d = row 2i + 1.
        if (!carry && k) rows_above();
        const V e2 = px(e + 3 * ss2), o1 = px(o + 2 * ss2);
        const V dn_lo = maddubs(unpack_lo<1>(o0, o1), w_diff), dn_hi = maddubs(unpack_hi<1>(o0, o1), w_diff);
        const V dd_lo = sub16(dn_lo, d_lo), dd_hi = sub16(dn_hi, d_hi);
        d_lo = dn_lo;
        d_hi = dn_hi;
        const V s_lo = add16(add16(maddubs(unpack_lo<1>(ep, e0), w_fn), maddubs(unpack_lo<1>(e1, e2), w_nf)), dd_lo),
                s_hi = add16(add16(maddubs(unpack_hi<1>(ep, e0), w_fn), maddubs(unpack_hi<1>(e1, e2), w_nf)), dd_hi);
        const V out = limit.template apply<K>(round_pack(s_lo, s_hi, limit.half), e0, e1, dd_lo, dd_hi);
        if constexpr (Stream && Whole) stream_full(d + ds, e1);
        else put(d + ds, e1);
        put(d, out);
        // The two new rows' bytes `ahead` on, for the band's many rows in flight (a prefetch never
        // faults; the addresses are formed as integers).
        _mm_prefetch(reinterpret_cast<const char*>(pe), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(pe - up), _MM_HINT_T0);
        pe += uintptr_t(ss2);
        if (carry) {
            ep = e0;
            e0 = e1;
            e1 = e2;
            o0 = o1;
        }
        e += ss2;
        o += ss2;
        d += 2 * ds;
    }
}

// Odd rows i0 .. i0 + k - 1, all columns; rows e(i0 - 1) .. e(i0 + k + 1) and o(i0 - 1) ..
// o(i0 + k) lie inside the frame.
template <auto K, bool Stream = false>
inline void deinterlace_band(const u8* src, s64 ss, u8* dst, s64 ds, int i0, int k, int w,
                             const band::Limit& limit) {
    constexpr int L = band::kCols;
    const u8* e = row_at(src, ss, 2 * s64(i0) - 2);
    const u8* o = row_at(src, ss, 2 * s64(i0) - 1);
    u8* d = row_at(dst, ds, 2 * s64(i0) + 1);
    // The prefetch distance: four registers; two in AVX-512 rows of more than four registers (a
    // 1920x1080 frame in 0.96 of the time, 1024x768 in 0.87).
    const s64 ahead = (L == 64 && w > 4 * L ? 2 : 4) * L;
    s64 x = 0;
    for (; x + L <= w; x += L)
        deinterlace_band_step<true, K, Stream>(e + x, o + x, d + x, 2 * ss, ds, k, all_lanes<L>(), ahead, limit);
    if (x < w) deinterlace_band_step<false, K>(e + x, o + x, d + x, 2 * ss, ds, k, first_n<L>(w - x), ahead, limit);
}

// AVX-512 build: the bands' even rows go by non-temporal stores in frames whose source and
// destination bytes together exceed this, a core's second-level cache, and whose destination rows
// all start on 64-byte boundaries. Of the two lines each step writes, the copy's then needs no
// read for ownership and leaves the cache to the rows still to be read (a call's time, packed
// rows: 1920x1080 0.91, 1280x720 0.94, 1024x768 0.76; 640x480 0.93 and 256x256 the same, left to
// ordinary stores, whose destination the caller then finds in the cache). Both lines streamed, the
// walk is slower (1920x1080 1.35); so is the portable build's with its half-line stores
// (1920x1080 1.04), which keeps ordinary ones.
constexpr s64 kDeinterlaceStreamBytes = s64(1) << 20;

// Odd rows 1 .. n - 3 (n = h / 2) by bands of kBandRows, the last band what remains; odd rows 0,
// n - 2 and n - 1, whose neighbourhoods reach past the frame, go by deinterlace_row.
inline void deinterlace_bands(const u8* src, s64 ss, u8* dst, s64 ds, int w, int h, u16 threshold,
                              const DeinterlaceConsts& c) {
    const int n = h / 2;
    const band::Limit limit(c, threshold);
    auto row = [&](int i) {
        const int y = 2 * i + 1;
        auto same_parity = [h](s64 k) { return k < 0 ? (k & 1) : k > h - 1 ? (h - 2) + (k & 1) : k; };
        const u8* R[7];
        for (int k = 0; k < 7; ++k) R[k] = row_at(src, ss, same_parity(s64(y) - 3 + k));
        deinterlace_row<kRowCols>(R, row_at(dst, ds, y), y == 1 ? row_at(dst, ds, 0) : nullptr,
                                  y + 1 < h ? row_at(dst, ds, y + 1) : nullptr, w, c);
    };
    row(0);
#ifdef ZOT_EMULATED_AVX512
    auto bands = [&](auto kind) {
        for (int i0 = 1; i0 <= n - 3; i0 += band::kBandRows)
            deinterlace_band<decltype(kind)::value>(src, ss, dst, ds, i0, std::min(band::kBandRows, n - 2 - i0), w, limit);
    };
    bands(std::integral_constant<int, 0>());
#else
    const bool stream = 2 * s64(w) * h > kDeinterlaceStreamBytes && reinterpret_cast<uintptr_t>(dst) % 64 == 0 &&
                        ds % 64 == 0;
    auto bands = [&](auto kind, auto streams) {
        for (int i0 = 1; i0 <= n - 3; i0 += band::kBandRows)
            deinterlace_band<decltype(kind)::value, decltype(streams)::value>(
                src, ss, dst, ds, i0, std::min(band::kBandRows, n - 2 - i0), w, limit);
    };
    auto by_kind = [&](auto streams) {
        using band::Keep;
        switch (limit.kind) {
        case Keep::None: bands(std::integral_constant<Keep, Keep::None>(), streams); break;
        case Keep::Bytes: bands(std::integral_constant<Keep, Keep::Bytes>(), streams); break;
        case Keep::Quarter: bands(std::integral_constant<Keep, Keep::Quarter>(), streams); break;
        case Keep::Words: bands(std::integral_constant<Keep, Keep::Words>(), streams); break;
        case Keep::All: bands(std::integral_constant<Keep, Keep::All>(), streams); break;
        }
    };
    if (stream) {
        by_kind(std::true_type());
        // The streamed rows ordered before the caller's later stores and other threads' loads.
        _mm_sfence();
    } else {
        by_kind(std::false_type());
    }
#endif
    row(n - 2);
    row(n - 1);
}

// Chk: the checks of the pointers and the width (engine::Checks, as the family table states them);
// then an odd height or one below 8 (-6).
template <class Chk>
inline StatusCode deinterlace(const u8* src, int ss, u8* dst, int ds, u16 threshold, ImageSize roi) {
    if (StatusCode st = Chk::run({roi, 1, 1, {src, dst}, {}})) return st;
    const int w = roi.width, h = roi.height;
    if ((h & 1) || h < 8) return StatusBadSize;
    auto same_parity = [h](s64 k) { return k < 0 ? (k & 1) : k > h - 1 ? (h - 2) + (k & 1) : k; };
    const DeinterlaceConsts c{s32(threshold)};
    // The bands write rows out of the order below: only where no row meets another or the source.
    if ((ds < 0 ? -s64(ds) : s64(ds)) >= w && rows_apart(src, ss, h, w, dst, ds, h, w)) {
        deinterlace_bands(src, ss, dst, ds, w, h, threshold, c);
        return StatusOk;
    }
    // The odd rows; each even row y - 1 and y + 1 beside odd row y is a copy of its source row,
    // which the odd row's steps load anyway: row 0 goes with row 1, row y + 1 with row y up to
    // row h - 2. Steps of 64 columns in both builds: rows that meet see each other's writes at the
    // same points.
    for (int y = 1; y < h; y += 2) {
        const u8* R[7];
        for (int k = 0; k < 7; ++k) R[k] = row_at(src, ss, same_parity(s64(y) - 3 + k));
        deinterlace_row<64>(R, row_at(dst, ds, y), y == 1 ? row_at(dst, ds, 0) : nullptr,
                            y + 1 < h ? row_at(dst, ds, y + 1) : nullptr, w, c);
    }
    return StatusOk;
}

}  // namespace zot::decim
