// The 16u bordered box filter entries.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;
using zot::u16;

// In layout(), one-channel two-byte data has its own scratch sizes for 3x3 and 5x5 masks: a 3x3
// mask over a width of 100 takes (862 & ~63) + 64 = 896 bytes.
ZOT_ENTRY(zotiFilterBoxBorder_16u_C1R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 1, false, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16u_C3R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 3, false, false>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_16u_C4R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 4, false, false>(s, ss, d, ds, r, m, b, v, buf); }
// The channel count stays 4, so pixels are still 8 bytes apart as in the C4R entry; only the two
// flags differ.
ZOT_ENTRY(zotiFilterBoxBorder_16u_AC4R)(const u16* s, int ss, u16* d, int ds, ImageSize r, ImageSize m, BorderType b, const u16* v, u8* buf) { return filter<u16, 4, true, true>(s, ss, d, ds, r, m, b, v, buf); }
