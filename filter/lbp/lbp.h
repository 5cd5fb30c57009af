// Local binary patterns of one-channel images and the horizontal correlation of two pattern
// images.
//
// The code of a pixel has one bit per neighbour of its 3x3 or 5x5 window, set when the neighbour
// is greater than or equal to the centre (an ordered comparison: a NaN sets no bit); the mode
// (its low two bits) chooses the bit of each neighbour. Neighbours beyond a side of the region
// that the border word does not declare in memory are replaced by the nearest region row or
// column (rows and columns independently); on the sides in memory they are read as they lie.
// The border kind is not looked at, and no border word is refused.
//
// The correlation sums, over the 5x5 window of each pixel, the number of differing bits between
// the first image's codes and the second image's codes displaced horizontally by the shift
// (clamped to -width .. width), each source's row and column clamped by the same edge rule.
//
// Both run a row at a time: 16 pixels at once where every column their windows read lies inside
// the region or on a side in memory, one pixel at a time with clamped columns elsewhere; rows are
// clamped once per output row.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/access.h"
#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::lbp {


// --- Neighbourhoods and bit positions --------------------------------------------------------

struct Offset {
    int dx, dy;
};
// 3x3, eight neighbours clockwise from the upper left.
struct Eight3 {
    static constexpr int r = 1, N = 8;
    static constexpr Offset nb[N] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
};
// 5x5, eight neighbours: the diagonal ones at distance 1, the axial ones at distance 2.
struct Eight5 {
    static constexpr int r = 2, N = 8;
    static constexpr Offset nb[N] = {{-1, -1}, {0, -2}, {1, -1}, {2, 0}, {1, 1}, {0, 2}, {-1, 1}, {-2, 0}};
};
// 5x5, sixteen neighbours clockwise from the left of the upper-left corner.
struct Sixteen5 {
    static constexpr int r = 2, N = 16;
    static constexpr Offset nb[N] = {{-2, -1}, {-1, -1}, {-1, -2}, {0, -2}, {1, -2}, {1, -1},
                                     {2, -1},  {2, 0},   {2, 1},   {1, 1},  {1, 2},  {0, 2},
                                     {-1, 2},  {-1, 1},  {-2, 1},  {-2, 0}};
};

// The bit of neighbour k in mode m: (N - k) mod N, k, N - 1 - k, (k + 1) mod N.
constexpr int bit_of(int N, int m, int k) {
    return m == 0 ? (N - k) % N : m == 1 ? k : m == 2 ? N - 1 - k : (k + 1) % N;
}
template <int N>
struct ShiftTable {
    unsigned char v[4][N];
    constexpr ShiftTable() : v() {
        for (int m = 0; m < 4; ++m)
            for (int k = 0; k < N; ++k) v[m][k] = static_cast<unsigned char>(bit_of(N, m, k));
    }
};
constexpr ShiftTable<8> Shift8{};
constexpr ShiftTable<16> Shift16{};
template <int N>
constexpr const unsigned char* shifts(int mode) {
    if constexpr (N == 8) return Shift8.v[mode];
    else return Shift16.v[mode];
}

// --- The edge rule ---------------------------------------------------------------------------

struct Sides {
    bool t, b, l, r;
    explicit Sides(BorderType border) {
        const unsigned u = unsigned(border);
        t = u & BorderTopInMemory;
        b = u & BorderBottomInMemory;
        l = u & BorderLeftInMemory;
        r = u & BorderRightInMemory;
    }
    int row(int y, int h) const { return (y < 0 && !t) ? 0 : (y > h - 1 && !b) ? h - 1 : y; }
    int col(int x, int w) const { return (x < 0 && !l) ? 0 : (x > w - 1 && !r) ? w - 1 : x; }
    // True when columns a .. b need no clamping.
    bool cols_ok(int a, int b, int w) const { return (l || a >= 0) && (r || b <= w - 1); }
};

// --- Codes -------------------------------------------------------------------------------------

template <class S>
inline __m512i load16(const S* p, __mmask16 q) {
    if constexpr (std::is_same_v<S, f32>) return _mm512_castps_si512(_mm512_maskz_loadu_ps(q, p));
    else return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(q, p));
}
// n >= c: unsigned for bytes, ordered for floats.
template <class S>
inline __mmask16 ge16(__m512i n, __m512i c) {
    if constexpr (std::is_same_v<S, f32>)
        return _mm512_cmp_ps_mask(_mm512_castsi512_ps(n), _mm512_castsi512_ps(c), _CMP_GE_OQ);
    else return _mm512_cmpge_epu32_mask(n, c);
}
template <class D>
inline void store16(D* p, __mmask16 q, __m512i v) {
    if constexpr (sizeof(D) == 1) _mm_mask_storeu_epi8(p, q, _mm512_cvtepi32_epi8(v));
    else _mm256_mask_storeu_epi16(p, q, _mm512_cvtepi32_epi16(v));
}

// Codes of neighbourhood NB from source S into codes D.
// Chk, here and in the correlation: the argument checks in their order (engine::Checks, as the
// family table states them).
template <class NB, class Chk, class S, class D>
StatusCode image(const S* src, int ss, D* dst, int ds, ImageSize roi, int mode, BorderType border) {
    if (StatusCode st = Chk::run({roi, 1, 1, {src, dst}, {}})) return st;
    constexpr int r = NB::r, N = NB::N;
    const unsigned char* sh = shifts<N>(mode & 3);
    const Sides sd(border);
    const int W = roi.width, H = roi.height;
    for (int y = 0; y < H; ++y) {
        const S* rows[2 * r + 1];
        for (int i = -r; i <= r; ++i) rows[i + r] = row_at(src, ss, sd.row(y + i, H));
        const S* c = rows[r];
        D* d = row_at(dst, ds, y);
        for (int x = 0; x < W; x += 16) {
            const int n = std::min(16, W - x);
            if (sd.cols_ok(x - r, x + n - 1 + r, W)) {
                const __mmask16 q = first_n<16>(n);
                const __m512i cv = load16(c + x, q);
                __m512i code = _mm512_setzero_si512();
                for (int k = 0; k < N; ++k) {
                    const __m512i nv = load16(rows[NB::nb[k].dy + r] + x + NB::nb[k].dx, q);
                    code = _mm512_mask_or_epi32(code, ge16<S>(nv, cv), code, _mm512_set1_epi32(1 << sh[k]));
                }
                store16(d + x, q, code);
            } else {
                for (int i = x; i < x + n; ++i) {
                    const S cv = load_u(c + i);
                    unsigned code = 0;
                    for (int k = 0; k < N; ++k) {
                        const S nv = load_u(rows[NB::nb[k].dy + r] + sd.col(i + NB::nb[k].dx, W));
                        if (nv >= cv) code |= 1u << sh[k];
                    }
                    store_u(d + i, D(code));
                }
            }
        }
    }
    return StatusOk;
}

// --- Correlation -------------------------------------------------------------------------------

// Set bits of the codes in 32-bit lanes (8- or 16-bit codes), by parallel arithmetic.
inline __m512i popcount16(__m512i v) {
    const auto c = [](int k) { return _mm512_set1_epi32(k); };
    v = _mm512_sub_epi32(v, _mm512_and_si512(_mm512_srli_epi32(v, 1), c(0x5555)));
    v = _mm512_add_epi32(_mm512_and_si512(v, c(0x3333)), _mm512_and_si512(_mm512_srli_epi32(v, 2), c(0x3333)));
    v = _mm512_and_si512(_mm512_add_epi32(v, _mm512_srli_epi32(v, 4)), c(0x0F0F));
    return _mm512_and_si512(_mm512_add_epi32(v, _mm512_srli_epi32(v, 8)), c(0x1F));
}
inline int popcount(unsigned v) { return __builtin_popcount(v); }

template <class T>
inline __m512i load_code(const T* p, __mmask16 q) {
    if constexpr (sizeof(T) == 1) return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(q, p));
    else return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(q, p));
}

template <class T, class Chk>
StatusCode horiz_corr(const T* s1, int s1s, const T* s2, int s2s, T* dst, int ds, ImageSize roi,
                      int shift, BorderType border) {
    if (StatusCode st = Chk::run({roi, 1, 1, {s1, s2, dst}, {}})) return st;
    const int W = roi.width, H = roi.height;
    const int s = std::min(std::max(shift, -W), W);
    const Sides sd(border);
    for (int y = 0; y < H; ++y) {
        const T *a[5], *b[5];
        for (int i = -2; i <= 2; ++i) {
            a[i + 2] = row_at(s1, s1s, sd.row(y + i, H));
            b[i + 2] = row_at(s2, s2s, sd.row(y + i, H));
        }
        T* d = row_at(dst, ds, y);
        for (int x = 0; x < W; x += 16) {
            const int n = std::min(16, W - x);
            if (sd.cols_ok(x - 2, x + n + 1, W) && sd.cols_ok(x + s - 2, x + n + 1 + s, W)) {
                const __mmask16 q = first_n<16>(n);
                __m512i sum = _mm512_setzero_si512();
                for (int i = 0; i < 5; ++i)
                    for (int dx = -2; dx <= 2; ++dx)
                        sum = _mm512_add_epi32(sum, popcount16(_mm512_xor_si512(load_code(a[i] + x + dx, q),
                                                                               load_code(b[i] + x + dx + s, q))));
                store16(d + x, q, sum);
            } else {
                for (int j = x; j < x + n; ++j) {
                    int sum = 0;
                    for (int i = 0; i < 5; ++i)
                        for (int dx = -2; dx <= 2; ++dx)
                            sum += popcount(unsigned(load_u(a[i] + sd.col(j + dx, W))) ^
                                            unsigned(load_u(b[i] + sd.col(j + dx + s, W))));
                    store_u(d + j, T(sum));
                }
            }
        }
    }
    return StatusOk;
}

}  // namespace zot::lbp
