// Conversion between a packed real spectrum and the extended W x H complex spectrum: copies and
// sign flips only, by the row extension and packing of the packed layout.
#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "transform/spectra/pack.h"

namespace zot::spectra {

namespace {
template <class Chk>
inline StatusCode checks(const void* s, int ss, const void* d, int ds, ImageSize size) {
    engine::CheckArgsMany a;
    a.pointers = {s, d};
    a.sizes = {size.width, size.height};
    a.steps = {ss, ds};
    return Chk::run(a);
}
}  // namespace

template <class Chk>
StatusCode pack_to_extend(const f32* pSrc, ImageSize roiSize, int srcStep, Complex32fc* pDst,
                          int dstStep) {
    if (StatusCode st = checks<Chk>(pSrc, srcStep, pDst, dstStep, roiSize)) return st;
    const PackShape s{roiSize.width, roiSize.height};
    for (s64 u = 0; u < s.h; ++u) extend_row<1>(pSrc, srcStep, s, u, row_at(pDst, dstStep, u));
    return StatusOk;
}

template <int C, class Chk>
StatusCode extend_to_pack(const Complex32fc* pSrc, int srcStep, ImageSize roiSize, f32* pDst,
                          int dstStep) {
    if (StatusCode st = checks<Chk>(pSrc, srcStep, pDst, dstStep, roiSize)) return st;
    const PackShape s{roiSize.width, roiSize.height};
    for (s64 r = 0; r < s.h; ++r) pack_row<C>(pSrc, srcStep, s, r, row_at(pDst, dstStep, r));
    return StatusOk;
}

}  // namespace zot::spectra

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_spectra_extend.inc"
