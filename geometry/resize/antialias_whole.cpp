// The antialiasing resize's strips of whole rows of one channel of 32f at 2:1 both ways in the
// portable build, in a unit of their own: the resize entries' unit, whose inlining budget is
// shared by all its kernels, keeps its code as it is.
#include "geometry/resize/antialias.h"

#include <immintrin.h>

#include <algorithm>
#include <utility>

#ifdef ZOT_EMULATED_AVX512
namespace zot::resize::aa {

// Rows rowLo..rowHi are those read (a row beyond them takes the edge row, as the strip's clamp).
// The filtered rows are kept by blocks of eight columns in the shuffles' lane order (even_odd_whole's
// Blocked form; a ring row's floats are a multiple of eight), each destination row's sums put in
// order once.
bool even_odd_pairs(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 sy, s64 rowLo, s64 rowHi, const s32* yi,
                    s64 h, s64 hy, const f32* rowWeights, const Cols& c, const Planned& q, f32* const* ring) {
    for (s64 y = 1; y < h; ++y)
        if (s64(yi[y]) != s64(yi[y - 1]) + 2) return false;
    auto filter = [&](s64 r, f32* out) {
        even_odd_whole<4, true>(row_at(src8, srcStep, std::min(std::max(r, rowLo), rowHi) - sy), c, q, out);
    };
    f32* sl[4] = {ring[0], ring[1], ring[2], ring[3]};
    const s64 a0 = s64(yi[0]) - hy + 1, w = c.w;
    filter(a0, sl[0]);
    filter(a0 + 1, sl[1]);
    for (s64 y = 0; y < h; ++y) {
        filter(a0 + 2 * y + 2, sl[2]);
        filter(a0 + 2 * y + 3, sl[3]);
        const f32* wy = rowWeights + 4 * y;
        const __m256 w0 = _mm256_set1_ps(wy[0]), w1 = _mm256_set1_ps(wy[1]), w2 = _mm256_set1_ps(wy[2]),
                     w3 = _mm256_set1_ps(wy[3]);
        f32* d = reinterpret_cast<f32*>(row_at(dst8, dstStep, y));
        // block b's eight columns (the last eight again up to the end: the same values over the
        // same places), the window's rows in order, then in order
        for (s64 b = 0; b < w; b += 8) {
            __m256 a = ZeroChain::step(_mm256_setzero_ps(), _mm256_loadu_ps(sl[0] + b), w0);
            a = ZeroChain::step(a, _mm256_loadu_ps(sl[1] + b), w1);
            a = ZeroChain::step(a, _mm256_loadu_ps(sl[2] + b), w2);
            a = ZeroChain::step(a, _mm256_loadu_ps(sl[3] + b), w3);
            _mm256_storeu_ps(d + std::min(b, w - 8), _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(a), 0xD8)));
        }
        std::swap(sl[0], sl[2]);
        std::swap(sl[1], sl[3]);
    }
    return true;
}

}  // namespace zot::resize::aa
#endif
