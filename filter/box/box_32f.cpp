// The 32f bordered box filter entries.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;
using zot::f32;

ZOT_ENTRY(zotiFilterBoxBorder_32f_C1R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 1, false, true, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_32f_C3R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 3, false, true, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_32f_C4R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 4, false, true, true>(s, ss, d, ds, r, m, b, v, buf); }
ZOT_ENTRY(zotiFilterBoxBorder_32f_AC4R)(const f32* s, int ss, f32* d, int ds, ImageSize r, ImageSize m, BorderType b, const f32* v, u8* buf) { return filter<f32, 4, true, false>(s, ss, d, ds, r, m, b, v, buf); }
