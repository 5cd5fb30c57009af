// The work-buffer size queries of the maximum and minimum filters with border (one size serves
// both; the filters' entries are generated from the family table).
#include "core/impl.h"
#include "filter/rank/rank.h"

ZOT_ENTRY(zotiFilterMaxBorderGetBufferSize)(ImageSize roi, ImageSize mask, DataTypeCode dt, int ch, int* pSize) { return zot::rank::query(roi, mask, dt, ch, pSize); }
ZOT_ENTRY(zotiFilterMinBorderGetBufferSize)(ImageSize roi, ImageSize mask, DataTypeCode dt, int ch, int* pSize) { return zot::rank::query(roi, mask, dt, ch, pSize); }
