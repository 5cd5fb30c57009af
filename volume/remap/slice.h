// A source volume of depth 1 goes to the image remap of its one plane: the x and y maps of the
// first plane, the region's x, y, width and height (not clipped), the destination's first plane
// and its width and height, the method unchanged; the image remap's status is returned as it is.
#pragma once

#include "simd/rules.h"
#include "zotip/types.h"

#include "geometry/remap/remap.h"

namespace zot::vremap {

template <class T>
inline StatusCode slice_remap(const T* pSrc, VolumeSize srcVolume, int srcStep, VolumeCuboid roi,
                              const f32* xMap, const f32* yMap, int mapStep, T* pDst, int dstStep,
                              VolumeSize dstVolume, int interpolation) {
    // the image remap's checks, in the order its entries make them
    using Chk = engine::Checks<engine::Check::Pointers, engine::Check::Size, engine::Check::Interpolation,
                               engine::Check::Steps, engine::Check::Row>;
    return zot::remap::remap<T, 1, false, Chk>(pSrc, ImageSize{srcVolume.width, srcVolume.height},
                                          srcStep, ImageRect{roi.x, roi.y, roi.width, roi.height},
                                          xMap, mapStep, yMap, mapStep, pDst, dstStep,
                                          ImageSize{dstVolume.width, dstVolume.height},
                                          interpolation);
}

}  // namespace zot::vremap
