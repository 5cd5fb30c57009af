// The frame shared by the conversion entries: argument checks in their order, 64-bit row sizes and
// folding of contiguous images into one row. Non-temporal stores follow the engine's table.
#pragma once

#include "core/impl.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "vector/convert/convert1d.h"
#include "zotcore/zotcore.h"

namespace zot::cvt {

// The checks of an entry in the order its row of the family table states (Chk, the engine's
// Checks<...>): the source and destination pointers and steps, C elements a pixel of elem_bytes
// for the row check (the bytes of the wider of the two types, or of the source for the forms
// that size their rows by it).
template <class Chk, int C = 1>
inline StatusCode check(const void* s, int ss, const void* d, int ds, ImageSize r, s64 elem_bytes) {
    return Chk::run({r, C, elem_bytes, {s, d}, {ss, ds}});
}

// A walk over an image: element count per row, rows, and the byte steps; contiguous images
// become one row when the element count stays below 2^31 - 1.
struct Walk {
    s64 n, h, ss, ds;
};
template <class S, class D>
inline Walk walk(s64 n, s64 h, int ss, int ds) {
    Walk w{n, h, ss, ds};
    if (s64(ss) == n * s64(sizeof(S)) && s64(ds) == n * s64(sizeof(D)) && n * h < kMax31) {
        w.n = n * h;
        w.h = 1;
    }
    return w;
}

// Rows of an image with byte steps (contiguous images walked as one row), fenced when streamed.
template <class S, class D, class Op>
inline void run_image(const S* s, s64 ss, D* d, s64 ds, s64 n, s64 h, const Op& op,
                      __mmask16 keep = 0xFFFF, bool nt = false) {
    const engine::Region r{n, h};
    if constexpr (IsEngineOp<Op>::value) engine::run_image(op, d, ds, r, keep != 0xFFFF, nt, engine::Src<S>{s, ss});
    else engine::run_image(Lanes16<S, D, Op>{op}, d, ds, r, keep != 0xFFFF, nt, engine::Src<S>{s, ss});
}

#if ZOT_EMULATED_AVX512
// The portable build's 64 results of a step from eight 256-bit registers of 32-bit lanes in
// element order, saturated to the 8-bit D: the signed pack to 16 bits and the pack to D clamp
// as one clamp to D's range, and one 32-bit permute a register puts the packs in order (the
// 512-bit packs and their permute are long sequences there).
template <class D>
inline __attribute__((always_inline)) __m512i pack_bytes(const __m256i* w) {
    static_assert(sizeof(D) == 1);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256i q[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i a = _mm256_packs_epi32(w[4 * h], w[4 * h + 1]), b = _mm256_packs_epi32(w[4 * h + 2], w[4 * h + 3]);
        q[h] = _mm256_permutevar8x32_epi32(std::is_signed_v<D> ? _mm256_packs_epi16(a, b) : _mm256_packus_epi16(a, b), order);
    }
    return zot_emu::join<__m512i>(q[0], q[1]);
}
#endif

}  // namespace zot::cvt
