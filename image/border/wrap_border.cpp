// Wrap border: the frame repeats the image periodically in both directions.
// Each name is one line calling the family template; 16-bit and 32-bit types that differ only in
// name forward to one another, the value's bit pattern unchanged.
#include "image/border/border_kernels.h"

using namespace zot::border;

ZOT_ENTRY(zotiCopyWrapBorder_32s_C1R)(const zot32s* s, int ss, ImageSize sr, zot32s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Wrap, 4, 1, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyWrapBorder_32s_C1IR)(zot32s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Wrap, 4, 1, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyWrapBorder_32s_C1R_L)(const zot32s* s, zot64s ss, ImageSizeL sr, zot32s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Wrap, 4, 1, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyWrapBorder_32s_C1IR_L)(zot32s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Wrap, 4, 1, false>(p, step, sr, dr, t, l); }

ZOT_ENTRY(zotiCopyWrapBorder_32f_C1R)(const zot32f* s, int ss, ImageSize sr, zot32f* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyWrapBorder_32s_C1R(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyWrapBorder_32f_C1IR)(zot32f* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyWrapBorder_32s_C1IR(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyWrapBorder_32f_C1R_L)(const zot32f* s, zot64s ss, ImageSizeL sr, zot32f* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyWrapBorder_32s_C1R_L(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyWrapBorder_32f_C1IR_L)(zot32f* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyWrapBorder_32s_C1IR_L(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
