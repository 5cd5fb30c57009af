// The portable build's 32f 3x3 medians of narrow bands, transposed (see band_3x3_32f in median.h),
// in a unit of their own.
#ifdef ZOT_EMULATED_AVX512
#include "filter/median/median.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zot::median {

void band_3x3_32f(const f32* win, s64 wstep, f32* dst, s64 dstep, int W, int H, const Geometry& g) {
    using E = Engine<f32, 1, false>;
    // Up to N band rows at a time: the W + 2 window columns of their N + 2 window rows as rows of
    // tin (each padded to whole vectors), their medians as the W rows of tout.
    constexpr int N = 256, P = N + 16;
    alignas(32) std::uint32_t tin[6][P], tout[4][P];
    std::memset(tin, 0, sizeof tin);
    const int cols = W + 2;
    for (int y0 = 0; y0 < H; y0 += N) {
        const int n = std::min(N, H - y0);
        for (int i = 0; i < n + 2; ++i) {
            const std::uint32_t* r = reinterpret_cast<const std::uint32_t*>(row_at(win, wstep, y0 + i));
            for (int j = 0; j < cols; ++j) tin[j][i] = r[j];
        }
        const s64 pin = s64(sizeof tin[0]);
        int j = 0;
        for (; j + 1 < W; j += 2)
            E::row_pair(Rows{reinterpret_cast<const u8*>(tin[j]), pin, 0, 0}, reinterpret_cast<f32*>(tout[j]),
                        reinterpret_cast<f32*>(tout[j + 1]), n, g);
        for (; j < W; ++j)
            E::row(Rows{reinterpret_cast<const u8*>(tin[j]), pin, 0, 0}, reinterpret_cast<f32*>(tout[j]), n, g, nullptr);
        for (int i = 0; i < n; ++i) {
            std::uint32_t* d = reinterpret_cast<std::uint32_t*>(row_at(dst, dstep, y0 + i));
            for (int c = 0; c < W; ++c) d[c] = tout[c][i];
        }
    }
}

}  // namespace zot::median
#endif
