// The size query of the sum of absolute differences.
#include "core/impl.h"
#include "image/stats/sad.h"

ZOT_ENTRY(zotiSADGetBufferSize)(ImageSize srcRoiSize, ImageSize tplRoiSize, DataTypeCode dataType, int numChannels,
                                AlgorithmWord algType, int* pBufferSize) {
    return zot::stats::sad_buffer_size(srcRoiSize, tplRoiSize, dataType, numChannels, algType, pBufferSize);
}
