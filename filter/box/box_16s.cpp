// The 16s bordered box filter entries.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;
using zot::s16;

ZOT_ENTRY(zotiFilterBoxBorder_16s_C1R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 1, false, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16s_C3R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 3, false, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16s_C4R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 4, false, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16s_AC4R)(const s16* s, int ss, s16* d, int ds, ImageSize r, ImageSize m, BorderType b, const s16* v, u8* buf) { return filter<s16, 4, true, false>(s, ss, d, ds, r, m, b, v, buf); }
