// Palettes: every destination element is its channel's palette entry at the source value's low
// nBitSize bits. 8u to 8u images run the table look-up of the executors (the palettes widened to
// one 32-bit table of 256 entries a channel, each entry the palette's at the masked index); the
// others (16u sources, whose palettes may hold 65536 entries, and the one-channel conversions to 24u
// and 32u pixels) look up element by element. AC4 never writes alpha.
#include <cstring>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "image/lut/lut.h"
#include "simd/access.h"

namespace zot::lut {

// Element by element: source elements of S, destination pixels of B bytes (24u: three bytes of
// a palette entry), C channels of which alpha (AC4) is left alone.
template <class S, class D, int B, int C, bool AC4>
struct PaletteRowOp {
    using Dst = u8;
    static constexpr bool kRow = true;
    const D* const* pal;
    u32 mask;
    void row(u8* d, s64 n, const S* s) const {
        const s64 elems = n / B;
        for (s64 i = 0; i < elems; ++i) {
            const int c = int(i % C);
            if (AC4 && c == 3) continue;
            // (Rows of 16u sources may start at any byte.)
            std::memcpy(d + B * i, reinterpret_cast<const u8*>(pal[c]) + s64(B) * (u32(load_u<S>(s + i)) & mask), B);
        }
    }
};

// Chk: the argument checks in their order (engine::Checks, as the family table states them); then
// every channel's palette, the bit count and the steps.
template <class S, class D, int B, int C, bool AC4, class Chk>
StatusCode palette(const S* pSrc, int srcStep, u8* pDst, int dstStep, ImageSize roi, const D* const* pTable,
                   int nBitSize) {
    if (StatusCode st = Chk::run({roi, C, s64(sizeof(S)), {pSrc, pDst, pTable}, {}})) return st;
    constexpr int K = AC4 ? 3 : C;
    if (C > 1)
        for (int c = 0; c < K; ++c)
            if (!pTable[c]) return StatusNullPointer;
    if (nBitSize < 1 || nBitSize > int(8 * sizeof(S))) return StatusOutOfRange;
    if (s64(srcStep) < s64(roi.width) * C * s64(sizeof(S)) || s64(dstStep) < s64(roi.width) * C * B)
        return StatusBadStep;
    const u32 mask = (1u << nBitSize) - 1;
    const engine::Src<S> src{pSrc, srcStep};
    if constexpr (std::is_same_v<S, u8> && std::is_same_v<D, u8> && B == 1 && C == 1) {
        alignas(64) u8 table[256];
        for (u32 i = 0; i < 256; ++i) table[i] = pTable[0][i & mask];
        const Lookup8Op op(table);
        engine::run_image(op, pDst, dstStep, engine::Region{roi.width, roi.height}, false, false, src);
    } else if constexpr (std::is_same_v<S, u8> && std::is_same_v<D, u8> && B == 1) {
        alignas(64) u8 tables[4 * 256];
        for (int c = 0; c < K; ++c)
            for (u32 i = 0; i < 256; ++i) tables[c * 256 + i] = pTable[c][i & mask];
        const LookupTablesOp<C == 4 && !AC4 ? 8 : 6> op(tables);
        const u16 chan[4] = {0, 256, 512, u16(AC4 ? 0 : 768)};
        const ChannelConst<u16, C> cc(chan);
        engine::run_image(op, pDst, dstStep, engine::Region{s64(roi.width) * C, roi.height}, AC4, false, src,
                          engine::Const<u16, C>{&cc});
    } else {
        const D* pals[4] = {pTable[0], C > 1 ? pTable[1] : nullptr, C > 1 ? pTable[2] : nullptr,
                            C == 4 && !AC4 ? pTable[3] : nullptr};
        const PaletteRowOp<S, D, B, C, AC4> op{pals, mask};
        engine::run_image(op, pDst, dstStep, engine::Region{s64(roi.width) * C * B, roi.height}, false, false, src);
    }
    return StatusOk;
}

// The exported forms: one palette (C1) or one per colour channel; destinations as bytes.
template <class S, class D, int B, class Chk>
StatusCode palette_c1(const S* pSrc, int srcStep, void* pDst, int dstStep, ImageSize roi, const D* pTable, int nBitSize) {
    const D* const t[1] = {pTable};
    return palette<S, D, B, 1, false, Chk>(pSrc, srcStep, static_cast<u8*>(pDst), dstStep, roi, pTable ? t : nullptr,
                                      nBitSize);
}
template <class T, int C, bool AC4, class Chk>
StatusCode palette_cn(const T* pSrc, int srcStep, T* pDst, int dstStep, ImageSize roi, const T* const* pTable,
                      int nBitSize) {
    return palette<T, T, int(sizeof(T)), C, AC4, Chk>(pSrc, srcStep, reinterpret_cast<u8*>(pDst), dstStep, roi, pTable,
                                                 nBitSize);
}

}  // namespace zot::lut

#include "entries/image_lut_palette.inc"
