// The one warp-geometry name whose result is a record, not a status.
#include "core/impl.h"
#include "geometry/bilinear/transform.h"

ZOT_ENTRY_RET(ImageRect, zotiWarpGetRectInfinite)() { return zot::geom::rect_infinite(); }
