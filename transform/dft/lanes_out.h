// Lane values of the direct method's registers to memory.
#pragma once

#include <immintrin.h>

namespace zot::dft {

// `out(m, value of lane m)` for the lanes m0 + l <= h.
template <class Out>
inline void lanes_out(int m0, int h, __m512 v, Out out) {
    alignas(64) float f[16];
    _mm512_store_ps(f, v);
    for (int l = 0; l < 16 && m0 + l <= h; ++l) out(m0 + l, f[l]);
}
template <class Out>
inline void lanes_out(int m0, int h, __m256 v, Out out) {
    alignas(32) float f[8];
    _mm256_store_ps(f, v);
    for (int l = 0; l < 8 && m0 + l <= h; ++l) out(m0 + l, f[l]);
}

}  // namespace zot::dft
