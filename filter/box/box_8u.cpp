// The 8u one-channel bordered box filter entry.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;

ZOT_ENTRY(zotiFilterBoxBorder_8u_C1R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 1, false, true>(s, ss, d, ds, r, m, b, v, buf); }
