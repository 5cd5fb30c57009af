// The colour (vector) median without a border: each output pixel takes, bit for bit, the colour
// (three channels together) of the pixel of its 3x3 or 5x5 window whose sum of distances to the
// other window pixels is least, the distance of two pixels being the sum of the absolute
// differences of their three colour channels (alpha never read nor written). The first least
// sum in the window's row-major order wins.
//
// Every output pixel's sums are formed on their own, S(k) = D(k, 0) + D(k, 1) + ... in window
// order (the zero term k against itself left out), so no sum depends on a neighbour's: 8u in
// 16-bit lanes (at most 18,360), 16s in 32-bit lanes (at most 4,718,520), 32f in single precision
// as (|b0 - a0| + |b1 - a1|) + |b2 - a2|. A NaN sum is never least; a window whose sums are all
// NaN gives its first pixel. Lanes run across output pixels: a block of outputs gets its window
// rows as planes of the three channels, every distance of two window places is formed once for
// all lanes, and each lane's chosen pixel is copied from the source.
#pragma once
// GCC starts several masked intrinsics from an undefined vector and warns where they inline.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <cstring>

#include "filter/median/unbordered.h"

namespace zot::median {

template <class T>
struct ColourLanes;
template <>
struct ColourLanes<u8> {
    using P = s16;  // plane element, sum and index lane
    using I = s16;
    static constexpr int L = 32;
    static __m512i dist(const __m512i* a, const __m512i* b) {
        const __m512i d0 = _mm512_abs_epi16(_mm512_sub_epi16(a[0], b[0]));
        const __m512i d1 = _mm512_abs_epi16(_mm512_sub_epi16(a[1], b[1]));
        const __m512i d2 = _mm512_abs_epi16(_mm512_sub_epi16(a[2], b[2]));
        return _mm512_add_epi16(_mm512_add_epi16(d0, d1), d2);
    }
    static __m512i add(__m512i a, __m512i b) { return _mm512_add_epi16(a, b); }
    static u64 better(__m512i s, __m512i best) { return _mm512_cmplt_epi16_mask(s, best); }
    static __m512i pick(u64 m, __m512i a, __m512i b) { return _mm512_mask_mov_epi16(a, __mmask32(m), b); }
    static __m512i index(int k) { return _mm512_set1_epi16(s16(k)); }
};
template <>
struct ColourLanes<s16> {
    using P = s32;
    using I = s32;
    static constexpr int L = 16;
    static __m512i dist(const __m512i* a, const __m512i* b) {
        const __m512i d0 = _mm512_abs_epi32(_mm512_sub_epi32(a[0], b[0]));
        const __m512i d1 = _mm512_abs_epi32(_mm512_sub_epi32(a[1], b[1]));
        const __m512i d2 = _mm512_abs_epi32(_mm512_sub_epi32(a[2], b[2]));
        return _mm512_add_epi32(_mm512_add_epi32(d0, d1), d2);
    }
    static __m512i add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
    static u64 better(__m512i s, __m512i best) { return _mm512_cmplt_epi32_mask(s, best); }
    static __m512i pick(u64 m, __m512i a, __m512i b) { return _mm512_mask_mov_epi32(a, __mmask16(m), b); }
    static __m512i index(int k) { return _mm512_set1_epi32(k); }
};
template <>
struct ColourLanes<f32> {
    using P = f32;
    using I = s32;
    static constexpr int L = 16;
    static __m512 f(__m512i v) { return _mm512_castsi512_ps(v); }
    static __m512i absdiff(__m512i b, __m512i a) {
        return _mm512_and_si512(_mm512_castps_si512(_mm512_sub_ps(f(b), f(a))), _mm512_set1_epi32(0x7FFFFFFF));
    }
    static __m512i dist(const __m512i* a, const __m512i* b) {
        const __m512 s = _mm512_add_ps(f(absdiff(b[0], a[0])), f(absdiff(b[1], a[1])));
        return _mm512_castps_si512(_mm512_add_ps(s, f(absdiff(b[2], a[2]))));
    }
    static __m512i add(__m512i a, __m512i b) { return _mm512_castps_si512(_mm512_add_ps(f(a), f(b))); }
    // Less, or the held sum is NaN and this one is not.
    static u64 better(__m512i s, __m512i best) {
        return _mm512_cmp_ps_mask(f(s), f(best), _CMP_LT_OQ) |
               (_mm512_cmp_ps_mask(f(best), f(best), _CMP_UNORD_Q) & _mm512_cmp_ps_mask(f(s), f(s), _CMP_ORD_Q));
    }
    static __m512i pick(u64 m, __m512i a, __m512i b) { return _mm512_mask_mov_epi32(a, __mmask16(m), b); }
    static __m512i index(int k) { return _mm512_set1_epi32(k); }
};

// One output row of W pixels of C elements (3, or 4 with alpha), the m x m windows read from
// `top`, the top-left pixel of the first window, with rows ss bytes apart.
template <class T, int C, int M>
void colour_row(const u8* top, s64 ss, u8* dst, int W) {
    using CL = ColourLanes<T>;
    using P = typename CL::P;
    constexpr int L = CL::L, B = 64, N = M * M, ES = int(sizeof(T)), PX = C * ES;
    constexpr int BW = B + 4;  // plane columns: B outputs and the window's reach, padded
    alignas(64) P plane[M][3][BW];
    alignas(64) typename CL::I idx[L];
    __m512i px[N][3];
    __m512i dist[N * (N - 1) / 2];
    for (int x0 = 0; x0 < W; x0 += B) {
        const int nb = std::min(B, W - x0), cols = nb + M - 1;
        for (int i = 0; i < M; ++i) {
            const u8* r = top + s64(i) * ss + s64(x0) * PX;
            for (int t = 0; t < cols; ++t)
                for (int c = 0; c < 3; ++c) {
                    T v;
                    std::memcpy(&v, r + s64(t) * PX + c * ES, ES);
                    plane[i][c][t] = P(v);
                }
            for (int c = 0; c < 3; ++c)
                for (int t = cols; t < BW; ++t) plane[i][c][t] = P(0);
        }
        for (int xv = 0; xv < nb; xv += L) {
            for (int k = 0; k < N; ++k)
                for (int c = 0; c < 3; ++c) px[k][c] = _mm512_loadu_si512(&plane[k / M][c][xv + k % M]);
            int t = 0;
            for (int a = 0; a < N; ++a)
                for (int b = a + 1; b < N; ++b) dist[t++] = CL::dist(px[a], px[b]);
            // The pair (a, b), a < b, is at a * N - a * (a + 1) / 2 + b - a - 1.
            auto pair = [](int a, int b) { return a < b ? a * N - a * (a + 1) / 2 + b - a - 1
                                                        : b * N - b * (b + 1) / 2 + a - b - 1; };
            __m512i best = _mm512_setzero_si512(), where = CL::index(0);
            for (int k = 0; k < N; ++k) {
                __m512i s = dist[pair(k, k == 0 ? 1 : 0)];
                for (int j = k == 0 ? 2 : 1; j < N; ++j)
                    if (j != k) s = CL::add(s, dist[pair(k, j)]);
                if (k == 0) {
                    best = s;
                } else {
                    const u64 m = CL::better(s, best);
                    best = CL::pick(m, best, s);
                    where = CL::pick(m, where, CL::index(k));
                }
            }
            _mm512_store_si512(idx, where);
            const int nl = std::min(L, nb - xv);
            for (int l = 0; l < nl; ++l) {
                const int k = int(idx[l]), x = x0 + xv + l;
                std::memcpy(dst + s64(x) * PX, top + s64(k / M) * ss + s64(x + k % M) * PX, size_t(3 * ES));
            }
        }
    }
}

template <class T, int C, class Chk>
StatusCode colour(const T* src, int ss, T* dst, int ds, ImageSize roi, MaskCode mask) {
    if (StatusCode st = plain_checks<Chk>(src, ss, dst, ds, roi, mask == Mask3x3 || mask == Mask5x5)) return st;
    const int h = mask == Mask3x3 ? 1 : 2;
    const u8* top = reinterpret_cast<const u8*>(row_at(src, ss, -h)) - s64(h) * C * s64(sizeof(T));
    for (int y = 0; y < roi.height; ++y) {
        const u8* t = reinterpret_cast<const u8*>(row_at(top, ss, y));
        u8* d = reinterpret_cast<u8*>(row_at(dst, ds, y));
        if (h == 1)
            colour_row<T, C, 3>(t, ss, d, roi.width);
        else
            colour_row<T, C, 5>(t, ss, d, roi.width);
    }
    return StatusOk;
}

}  // namespace zot::median
