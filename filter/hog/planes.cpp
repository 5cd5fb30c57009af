// The per-pixel pass of a HOG call, row by row over the trimmed region, 16 pixels at a time:
//
//   dx = S(x + 1, y) - S(x - 1, y), dy = S(x, y + 1) - S(x, y - 1) in float (integer sources are
//   converted first; their differences are exact). A neighbour outside the region is read from
//   memory on a side the border word declares valid; otherwise replicate takes the edge pixel,
//   mirror the pixel one inside, constant the border value (per channel). dx needs only its row
//   and dy only its column: no corner is read.
//   Three channels: m_c = fma(dx_c, dx_c, dy_c * dy_c); channel 1 when m_1 > m_0, then channel 2
//   when m_2 exceeds the m of the channel taken.
//   Orientation: with DD = dx dx, SS = dy dy, DS = dx dy, when DD >= SS theta = DS / (fma(0.28,
//   SS, DD) + 2^-52) + base (pi for dx < 0, else 0 for dy >= 0 and 2 pi otherwise), else theta =
//   c - DS / (fma(0.28, DD, SS) + 2^-52) (c = pi/2 for dy >= 0, 3 pi/2 otherwise); a = theta x
//   scale, in bin units.
//   Magnitude m = sqrt(fma(dy, dy, dx dx)).
//   Vote: t = a - 0.5, k = floor(t), f = t - k; the lower bin k brought into 0 .. bins - 1 (k is
//   -1 .. 2 bins - 1), the upper bin the next one, wrapping; shares m (1 - f) and m f. An
//   orientation outside that range (a NaN) votes 0 into bins 0 and 1.
//
// The region's first and last columns, where a side is not in memory, go through the same
// arithmetic one lane at a time with the replaced neighbour.
#include <immintrin.h>

#include <algorithm>

#include "filter/hog/hog.h"
#include "simd/lanes.h"

namespace zot::hog {
namespace {

template <class T>
inline __m512 load_f(const T* p, __mmask16 m) {
    if constexpr (std::is_same_v<T, f32>) return _mm512_maskz_loadu_ps(m, p);
    else if constexpr (sizeof(T) == 1) return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(m, p)));
    else if constexpr (std::is_signed_v<T>)
        return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(m, p)));
    else return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p)));
}

// n (1 .. 16) pixels at p, one register per channel.
template <class T, int C>
inline void load_px(const T* p, int n, __m512* out) {
    if constexpr (C == 1) {
        out[0] = load_f(p, first_n<16>(n));
    } else {
        const int e = 3 * n;
        const __m512 a = load_f(p, first_n<16>(e));
        const __m512 b = load_f(p + 16, first_lanes<16>(e - 16));
        const __m512 c = load_f(p + 32, first_lanes<16>(e - 32));
        const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m512i idx0 = _mm512_mullo_epi32(lane, _mm512_set1_epi32(3));
        for (int ch = 0; ch < 3; ++ch) {
            const __m512i idx = _mm512_add_epi32(idx0, _mm512_set1_epi32(ch));
            const __m512 lo = _mm512_permutex2var_ps(a, idx, b);
            const __mmask16 high = _mm512_cmpge_epi32_mask(idx, _mm512_set1_epi32(32));
            out[ch] = _mm512_mask_permutexvar_ps(lo, high, _mm512_sub_epi32(idx, _mm512_set1_epi32(32)), c);
        }
    }
}

struct Out {
    u32* bins;
    f32* low;
    f32* high;
};

template <int C>
inline void emit(const Out& o, int x, int n, const __m512* L, const __m512* R, const __m512* U,
                 const __m512* D, f32 scale, int bins) {
    __m512 dx = _mm512_sub_ps(R[0], L[0]);
    __m512 dy = _mm512_sub_ps(D[0], U[0]);
    if constexpr (C == 3) {
        __m512 m = _mm512_fmadd_ps(dx, dx, _mm512_mul_ps(dy, dy));
        for (int c = 1; c < 3; ++c) {
            const __m512 gx = _mm512_sub_ps(R[c], L[c]);
            const __m512 gy = _mm512_sub_ps(D[c], U[c]);
            const __m512 mc = _mm512_fmadd_ps(gx, gx, _mm512_mul_ps(gy, gy));
            const __mmask16 k = _mm512_cmp_ps_mask(mc, m, _CMP_GT_OQ);
            dx = _mm512_mask_mov_ps(dx, k, gx);
            dy = _mm512_mask_mov_ps(dy, k, gy);
            m = _mm512_mask_mov_ps(m, k, mc);
        }
    }
    const __m512 zero = _mm512_setzero_ps();
    const __m512 dd = _mm512_mul_ps(dx, dx), ss = _mm512_mul_ps(dy, dy), ds = _mm512_mul_ps(dx, dy);
    const __mmask16 wide = _mm512_cmp_ps_mask(dd, ss, _CMP_GE_OQ);
    const __m512 k028 = _mm512_set1_ps(0.28f);
    __m512 den = _mm512_mask_blend_ps(wide, _mm512_fmadd_ps(k028, dd, ss), _mm512_fmadd_ps(k028, ss, dd));
    den = _mm512_add_ps(den, _mm512_set1_ps(0x1p-52f));
    const __m512 q = _mm512_div_ps(ds, den);
    const __mmask16 sPos = _mm512_cmp_ps_mask(dy, zero, _CMP_GE_OQ);
    const __mmask16 dNeg = _mm512_cmp_ps_mask(dx, zero, _CMP_LT_OQ);
    // The multiples of pi rounded to float to nearest when compiled, whatever the rounding mode.
    constexpr f64 pi = 3.14159265358979323846;
    constexpr f32 pi2 = f32(2 * pi), pi1 = f32(pi), pi15 = f32(1.5 * pi), pi05 = f32(0.5 * pi);
    __m512 base = _mm512_mask_blend_ps(sPos, _mm512_set1_ps(pi2), zero);
    base = _mm512_mask_blend_ps(dNeg, base, _mm512_set1_ps(pi1));
    const __m512 c = _mm512_mask_blend_ps(sPos, _mm512_set1_ps(pi15), _mm512_set1_ps(pi05));
    const __m512 theta = _mm512_mask_blend_ps(wide, _mm512_sub_ps(c, q), _mm512_add_ps(q, base));
    const __m512 a = _mm512_mul_ps(theta, _mm512_set1_ps(scale));

    const __m512 mag = _mm512_sqrt_ps(_mm512_fmadd_ps(dy, dy, _mm512_mul_ps(dx, dx)));

    const __m512 t = _mm512_sub_ps(a, _mm512_set1_ps(0.5f));
    const __m512 k = _mm512_roundscale_ps(t, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512 f = _mm512_sub_ps(t, k);
    const __mmask16 ok = _mm512_cmp_ps_mask(k, _mm512_set1_ps(-1.0f), _CMP_GE_OQ) &
                         _mm512_cmp_ps_mask(k, _mm512_set1_ps(f32(2 * bins - 1)), _CMP_LE_OQ);
    const __m512i nb = _mm512_set1_epi32(bins);
    __m512i lo = _mm512_maskz_cvttps_epi32(ok, k);
    lo = _mm512_mask_sub_epi32(lo, _mm512_cmpgt_epi32_mask(lo, _mm512_set1_epi32(bins - 1)), lo, nb);
    lo = _mm512_mask_add_epi32(lo, _mm512_cmplt_epi32_mask(lo, _mm512_setzero_si512()), lo, nb);
    __m512i hi = _mm512_add_epi32(lo, _mm512_set1_epi32(1));
    hi = _mm512_mask_mov_epi32(hi, _mm512_cmpeq_epi32_mask(hi, nb), _mm512_setzero_si512());
    const __m512 s0 = _mm512_maskz_mul_ps(ok, mag, _mm512_sub_ps(_mm512_set1_ps(1.0f), f));
    const __m512 s1 = _mm512_maskz_mul_ps(ok, mag, f);

    const __mmask16 m = first_n<16>(n);
    _mm512_mask_storeu_epi32(o.bins + x, m, _mm512_or_si512(lo, _mm512_slli_epi32(hi, 16)));
    _mm512_mask_storeu_ps(o.low + x, m, s0);
    _mm512_mask_storeu_ps(o.high + x, m, s1);
}

}  // namespace

template <class T, int C>
void make_planes(const T* src, s64 step, int w, int h, BorderType border, const T* value, f32 scale,
                 int bins, u32* binPlane, f32* lowPlane, f32* highPlane) {
    const unsigned word = unsigned(border);
    const bool top = word & BorderTopInMemory, bottom = word & BorderBottomInMemory;
    const bool left = word & BorderLeftInMemory, right = word & BorderRightInMemory;
    const unsigned kind = word & 15;
    __m512 cv[C];
    for (int c = 0; c < C; ++c) cv[c] = _mm512_set1_ps(f32(value[c]));

    for (int y = 0; y < h; ++y) {
        const T* row = row_at(src, step, y);
        // The rows above and below: in memory, replaced by a region row, or the border value.
        const T* up = nullptr;
        const T* down = nullptr;
        if (y > 0 || top) up = row_at(src, step, y - 1);
        else if (kind == BorderReplicate) up = row;
        else if (kind == BorderReflect) up = row_at(src, step, 1);
        if (y < h - 1 || bottom) down = row_at(src, step, y + 1);
        else if (kind == BorderReplicate) down = row;
        else if (kind == BorderReflect) down = row_at(src, step, h - 2);
        const Out o{binPlane + s64(y) * w, lowPlane + s64(y) * w, highPlane + s64(y) * w};

        __m512 L[C], R[C], U[C], D[C];
        const auto vertical = [&](int x, int n) {
            if (up) load_px<T, C>(up + s64(x) * C, n, U);
            else std::copy(cv, cv + C, U);
            if (down) load_px<T, C>(down + s64(x) * C, n, D);
            else std::copy(cv, cv + C, D);
        };
        const int x0 = left ? 0 : 1, x1 = right ? w : w - 1;
        for (int x = x0; x < x1; x += 16) {
            const int n = std::min(16, x1 - x);
            load_px<T, C>(row + s64(x - 1) * C, n, L);
            load_px<T, C>(row + s64(x + 1) * C, n, R);
            vertical(x, n);
            emit<C>(o, x, n, L, R, U, D, scale, bins);
        }
        // A side not in memory: the first or last column with its replaced neighbour.
        const auto replaced = [&](int edge, int inside, __m512* v) {
            if (kind == BorderReplicate) load_px<T, C>(row + s64(edge) * C, 1, v);
            else if (kind == BorderReflect) load_px<T, C>(row + s64(inside) * C, 1, v);
            else std::copy(cv, cv + C, v);
        };
        if (!left) {
            replaced(0, 1, L);
            load_px<T, C>(row + C, 1, R);
            vertical(0, 1);
            emit<C>(o, 0, 1, L, R, U, D, scale, bins);
        }
        if (!right) {
            load_px<T, C>(row + s64(w - 2) * C, 1, L);
            replaced(w - 1, w - 2, R);
            vertical(w - 1, 1);
            emit<C>(o, w - 1, 1, L, R, U, D, scale, bins);
        }
    }
}

#define ZOT_HOG_PLANES(T, C)                                                                       \
    template void make_planes<T, C>(const T*, s64, int, int, BorderType, const T*, f32, int, u32*, \
                                    f32*, f32*);
ZOT_HOG_PLANE_FORMS(ZOT_HOG_PLANES)
#undef ZOT_HOG_PLANES

}  // namespace zot::hog
