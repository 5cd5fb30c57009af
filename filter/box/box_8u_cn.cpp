// The 8u three- and four-channel bordered box filter entries.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;

ZOT_ENTRY(zotiFilterBoxBorder_8u_C3R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 3, false, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_8u_C4R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 4, false, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_8u_AC4R)(const u8* s, int ss, u8* d, int ds, ImageSize r, ImageSize m, BorderType b, const u8* v, u8* buf) { return filter<u8, 4, true, true>(s, ss, d, ds, r, m, b, v, buf); }
