// Magnitude, phase and polar conversion of complex images, row by row over the one-dimensional
// rows (a C3 row is 3 W independent elements), and the magnitude and phase of packed real
// spectra: each row of the extended spectrum assembled in the caller's work row, then one call
// of the row primitive over its W C elements.
#include "core/impl.h"
#include "transform/spectra/pack.h"
#include "vector/rows/rows1d.h"

namespace zot::spectra {

enum class Polar { Magnitude, Phase };

namespace {
inline StatusCode row_call(Polar op, const Complex32fc* s, f32* d, int n) {
    return op == Polar::Magnitude ? rows::zotsMagnitude_32fc(s, d, n)
                                  : rows::zotsPhase_32fc(s, d, n);
}
// Elements of a row, 64-bit; a row beyond 31 bits is refused.
inline bool row_len(ImageSize size, int C, int* n) {
    const s64 v = s64(size.width) * C;
    *n = int(v);
    return fits31(v);
}
}  // namespace

template <Polar Op, int C>
StatusCode polar(const Complex32fc* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roiSize) {
    if (!pSrc || !pDst) return StatusNullPointer;
    if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    int n;
    if (!row_len(roiSize, C, &n)) return StatusSizeOverflow;
    StatusCode first = StatusOk;
    for (s64 y = 0; y < roiSize.height; ++y) {
        const StatusCode st = row_call(Op, row_at(pSrc, srcStep, y), row_at(pDst, dstStep, y), n);
        if (first == StatusOk) first = st;
    }
    return first;
}

template <int C>
StatusCode polar_to_cart(const f32* pSrcMagn, const f32* pSrcPhase, int srcStep, ImageSize roiSize,
                         Complex32fc* pDst, int dstStep) {
    if (!pSrcMagn || !pSrcPhase || !pDst) return StatusNullPointer;
    if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    int n;
    if (!row_len(roiSize, C, &n)) return StatusSizeOverflow;
    StatusCode first = StatusOk;
    for (s64 y = 0; y < roiSize.height; ++y) {
        const StatusCode st = rows::zotsPolarToCart_32fc(
            row_at(pSrcMagn, srcStep, y), row_at(pSrcPhase, srcStep, y), row_at(pDst, dstStep, y), n);
        if (first == StatusOk) first = st;
    }
    return first;
}

template <Polar Op, int C>
StatusCode polar_pack(const f32* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roiSize,
                      u8* pBuffer) {
    if (!pSrc || !pDst || !pBuffer) return StatusNullPointer;
    if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
    if (srcStep < 1 || dstStep < 1) return StatusBadStep;
    int n;
    if (!row_len(roiSize, C, &n)) return StatusSizeOverflow;
    // The work row from the buffer's first 64-byte boundary.
    auto* work = reinterpret_cast<Complex32fc*>(pBuffer + ((-reinterpret_cast<std::uintptr_t>(pBuffer)) & 63));
    const PackShape s{roiSize.width, roiSize.height};
    for (s64 u = 0; u < s.h; ++u) {
        extend_row<C>(pSrc, srcStep, s, u, work);
        row_call(Op, work, row_at(pDst, dstStep, u), n);
    }
    return StatusOk;
}

// 8 W C + 64 bytes: one extended row and the alignment slack.
StatusCode polar_pack_buffer_size(int numChannels, ImageSize roiSize, int* pBufferSize) {
    if (!pBufferSize) return StatusNullPointer;
    if (roiSize.width < 1) return StatusBadSize;
    if (numChannels != 1 && numChannels != 3) return StatusBadChannelCount;
    const s64 bytes = 8 * s64(roiSize.width) * numChannels + 64;
    if (!fits31(bytes)) return StatusSizeOverflow;
    *pBufferSize = int(bytes);
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_polar.inc"
