// HOG window descriptors from the per-pixel planes.
//
// A block's histogram is held as [bin][cell], the four cells of a bin side by side (top-left,
// bottom-left, top-right, bottom-right). Its pixels are taken row by row, left to right; each
// adds fma(lower share, weight[q], h[lower][q]) and then fma(upper share, weight[q], h[upper][q])
// for the four cells at once. The block is normalised (e = 2^-23):
//   S1 = sum of squares, norm1 = sqrt(fma(e, 2, S1)), r1 = 1 / norm1;
//   h = min(h r1, clip) (the clip level where h r1 is not less than it, or NaN);
//   S2 = sum of squares of the clipped values, norm2 = sqrt(e + (S2 + e)), r2 = 1 / norm2;
//   out[q bins + j] = r2 h[j][q].
// A sum of squares has sixteen partial sums, value i (in [bin][cell] order) going to partial i mod
// 16 by fma in ascending order: the leading whole groups of 32 into two sets of sixteen (the
// first and second half of each group), the sets added partial by partial, the remaining values
// after that; the partials are then folded as t_l = p_(l+8) + p_l, u_l = t_(l+4) + t_l and
// (u_0 + u_2) + (u_1 + u_3).
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "filter/hog/hog.h"
#include "vector/elementary/elementary.h"
#include "simd/lanes.h"

namespace zot::hog {
namespace {

f32 sum_squares(const f32* v, int L) {
    __m512 p = _mm512_setzero_ps();
    int i = 0;
    if (L >= 32) {
        __m512 a = _mm512_setzero_ps(), b = _mm512_setzero_ps();
        for (; i + 32 <= L; i += 32) {
            const __m512 x = _mm512_loadu_ps(v + i), y = _mm512_loadu_ps(v + i + 16);
            a = _mm512_fmadd_ps(x, x, a);
            b = _mm512_fmadd_ps(y, y, b);
        }
        p = _mm512_add_ps(a, b);
    }
    for (; i < L; i += 16) {
        const __mmask16 m = first_n<16>(L - i);
        const __m512 x = _mm512_maskz_loadu_ps(m, v + i);
        p = _mm512_mask3_fmadd_ps(x, x, p, m);
    }
    alignas(64) f32 s[16];
    _mm512_store_ps(s, p);
    f32 t[8], u[4];
    for (int l = 0; l < 8; ++l) t[l] = s[l + 8] + s[l];
    for (int l = 0; l < 4; ++l) u[l] = t[l + 4] + t[l];
    return (u[0] + u[2]) + (u[1] + u[3]);
}

void normalise(f32* out, f32* hist, int L, int bins, f32 clip) {
    const f32 e = 0x1p-23f;
    const f32 norm1 = sqrt_one_f(std::fma(e, 2.0f, sum_squares(hist, L)));
    const f32 r1 = 1.0f / norm1;
    const __m512 vr1 = _mm512_set1_ps(r1), vclip = _mm512_set1_ps(clip);
    for (int i = 0; i < L; i += 16) {
        const __mmask16 m = first_n<16>(L - i);
        const __m512 h = _mm512_mul_ps(_mm512_maskz_loadu_ps(m, hist + i), vr1);
        _mm512_mask_storeu_ps(hist + i, m, _mm512_min_ps(h, vclip));
    }
    const f32 s2 = sum_squares(hist, L);
    const f32 norm2 = sqrt_one_f(e + (s2 + e));
    const f32 r2 = 1.0f / norm2;
    for (int q = 0; q < 4; ++q)
        for (int j = 0; j < bins; ++j) out[q * bins + j] = r2 * hist[j * 4 + q];
}

// G blocks of one block row, at (bx0 + g step, by0) of the window whose top-left pixel the plane
// pointers address, accumulated side by side (each block's pixels in its own order) so that the
// updates of one block overlap those of the others; out[g] receives block g.
template <int G>
void blocks(f32* const* out, const u32* bin, const f32* low, const f32* high, s64 stride, int bx0,
            int by0, const Params& p) {
    alignas(64) f32 hist[G][64];
    for (int g = 0; g < G; ++g)
        for (int i = 0; i < 64; ++i) hist[g][i] = 0.0f;
    const int B = p.block;
    const f32* weights = reinterpret_cast<const f32*>(p.weights);
    for (int r = 0; r < B; ++r) {
        const s64 o = (by0 + r) * stride + bx0;
        const u32* br = bin + o;
        const f32* lr = low + o;
        const f32* hr = high + o;
        const f32* wr = weights + 4 * B * r;
        if (r < p.step) {  // the rows the next block row reads first
            const s64 q = (by0 + B + r) * stride + bx0;
            const s64 bytes = 4 * (s64(G - 1) * p.step + B);
            for (s64 i = 0; i < bytes; i += 64) {
                _mm_prefetch(reinterpret_cast<const char*>(bin + q) + i, _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(low + q) + i, _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(high + q) + i, _MM_HINT_T0);
            }
        }
        for (int c = 0; c < B; ++c) {
            const __m128 w = _mm_loadu_ps(wr + 4 * c);
            for (int g = 0; g < G; ++g) {
                const s64 k = s64(g) * p.step + c;
                const u32 b = br[k];
                f32* hl = hist[g] + 4 * (b & 0xFFFF);
                f32* hh = hist[g] + 4 * (b >> 16);
                _mm_store_ps(hl, _mm_fmadd_ps(_mm_set1_ps(lr[k]), w, _mm_load_ps(hl)));
                _mm_store_ps(hh, _mm_fmadd_ps(_mm_set1_ps(hr[k]), w, _mm_load_ps(hh)));
            }
        }
    }
    for (int g = 0; g < G; ++g) normalise(out[g], hist[g], p.blockLength, p.bins, p.clip);
}

}  // namespace

void descriptors(f32* dst, const u32* binPlane, const f32* lowPlane, const f32* highPlane, int w,
                 int h, const ImagePoint* loc, int n, const Params& p) {
    const int across = p.blocksAcross(), down = p.blocksDown();
    for (int i = 0; i < n; ++i) {
        const s64 x = loc[i].x, y = loc[i].y;
        if (x < 0 || y < 0 || x + p.winW > w || y + p.winH > h) continue;
        const s64 o = y * w + x;
        for (int by = 0; by < down; ++by)
            for (int bx = 0; bx < across; bx += 8) {
                const int G = std::min(8, across - bx);
                f32* out[8];
                for (int g = 0; g < G; ++g) {
                    const s64 slot = p.blockOrder == 0 ? s64(by) * across + bx + g : s64(bx + g) * down + by;
                    out[g] = dst + slot * p.blockLength;
                }
                const u32* b = binPlane + o;
                const f32* l = lowPlane + o;
                const f32* hh = highPlane + o;
                const int x0 = bx * p.step, y0 = by * p.step;
                switch (G) {
                    case 8: blocks<8>(out, b, l, hh, w, x0, y0, p); break;
                    case 7: blocks<7>(out, b, l, hh, w, x0, y0, p); break;
                    case 6: blocks<6>(out, b, l, hh, w, x0, y0, p); break;
                    case 5: blocks<5>(out, b, l, hh, w, x0, y0, p); break;
                    case 4: blocks<4>(out, b, l, hh, w, x0, y0, p); break;
                    case 3: blocks<3>(out, b, l, hh, w, x0, y0, p); break;
                    case 2: blocks<2>(out, b, l, hh, w, x0, y0, p); break;
                    default: blocks<1>(out, b, l, hh, w, x0, y0, p);
                }
            }
        dst += p.descLength;
    }
}

}  // namespace zot::hog
