// The size query of the quality index's work buffer.
#include "core/impl.h"
#include "image/stats/quality.h"

ZOT_ENTRY(zotiQualityIndexGetBufferSize)(DataTypeCode srcType, ChannelCode channel, ImageSize roiSize, int* pBufferSize) {
    return zot::stats::quality_index_buffer_size(srcType, channel, roiSize, pBufferSize);
}
