// The work-buffer size queries of the fixed-kernel border filters (the filters' entries are
// generated from the family table).
#include "core/impl.h"
#include "filter/fixed/fixed.h"

ZOT_ENTRY(zotiFilterSharpenBorderGetBufferSize)(ImageSize roi, MaskCode mask, DataTypeCode st, DataTypeCode dt, int ch, int* pSize) { return zot::fixed::sharpen_query(roi, mask, st, dt, ch, pSize); }
ZOT_ENTRY(zotiFilterHipassBorderGetBufferSize)(ImageSize roi, MaskCode mask, DataTypeCode st, DataTypeCode dt, int ch, int* pSize) { return zot::fixed::hipass_query(roi, mask, st, dt, ch, pSize); }
ZOT_ENTRY(zotiFilterLaplaceBorderGetBufferSize)(ImageSize roi, MaskCode mask, DataTypeCode st, DataTypeCode dt, int ch, int* pSize) { return zot::fixed::laplace_query(roi, mask, st, dt, ch, pSize); }
