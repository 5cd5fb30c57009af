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
bool even_odd_pairs(const u8* src8, s64 srcStep, u8* dst8, s64 dstStep, s64 sy, s64 rowLo, s64 rowHi, const s32* yi,
                    s64 h, s64 hy, const f32* rowWeights, const Cols& c, const Planned& q, f32* const* ring) {
    for (s64 y = 1; y < h; ++y)
        if (s64(yi[y]) != s64(yi[y - 1]) + 2) return false;
    auto filter = [&](s64 r, f32* out) {
        even_odd_whole<4>(row_at(src8, srcStep, std::min(std::max(r, rowLo), rowHi) - sy), c, q, out);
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
        // the eight columns from j (the last eight again up to the end: the same values over the
        // same places), the window's rows in order
        auto col = [&](s64 j) {
            __m256 a = ZeroChain::step(_mm256_setzero_ps(), _mm256_loadu_ps(sl[0] + j), w0);
            a = ZeroChain::step(a, _mm256_loadu_ps(sl[1] + j), w1);
            a = ZeroChain::step(a, _mm256_loadu_ps(sl[2] + j), w2);
            a = ZeroChain::step(a, _mm256_loadu_ps(sl[3] + j), w3);
            _mm256_storeu_ps(d + j, a);
        };
        s64 j = 0;
        for (; j + 8 <= w; j += 8) col(j);
        if (j < w) col(w - 8);
        std::swap(sl[0], sl[2]);
        std::swap(sl[1], sl[3]);
    }
    return true;
}

}  // namespace zot::resize::aa
#endif
