// Replicate border: the frame repeats the nearest edge pixel.
// Each name is one line calling the family template; 16-bit and 32-bit types that differ only in
// name forward to one another, the value's bit pattern unchanged.
#include "image/border/border_kernels.h"

using namespace zot::border;

// The template arguments after the kind are the bytes per element, the channels per pixel and a
// flag that is true only in the AC4 names, so <1, 1, false> means one-byte pixels. The entry adds
// no work of its own: the template's status goes back to the caller as it is. A row a b c framed
// by two pixels on either side becomes a a a b c c c.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C1R)(const zot8u* s, int ss, ImageSize sr, zot8u* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 1, 1, false>(s, ss, sr, d, ds, dr, t, l); }
// The in-place form has one pointer and one step for both the source rows and the framed rows. The
// step therefore has to span a framed row, not just a source row: with sr 640 and dr 644 pixels
// wide, rows of this type need at least 644 bytes each, or the frame of one row would run into the
// next.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C1IR)(zot8u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 1, 1, false>(p, step, sr, dr, t, l); }
// The _L form names the same template with the same arguments; only the types of the steps, sizes
// and offsets differ, and they pick the 64-bit form. A change to the template arguments of one
// form has to be made in the other too, or the two would frame the same image differently.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C1R_L)(const zot8u* s, zot64s ss, ImageSizeL sr, zot8u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 1, 1, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C1IR_L)(zot8u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 1, 1, false>(p, step, sr, dr, t, l); }
// With three channels the unit that is repeated is the whole pixel, not the element. A left edge
// pixel 10 20 30 framed by two pixels gives 10 20 30 10 20 30 before the image, never 10 10 10.
// This is why the channel count is a template argument and not folded into the width.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C3R)(const zot8u* s, int ss, ImageSize sr, zot8u* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 1, 3, false>(s, ss, sr, d, ds, dr, t, l); }
// The single step has to cover three bytes for each framed pixel: 644 pixels across need at least
// 1932 bytes.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C3IR)(zot8u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 1, 3, false>(p, step, sr, dr, t, l); }
// The 64-bit step matters once a row outgrows an int: at three bytes a pixel, 715827882 pixels is
// the widest row whose byte count still fits in 2147483647.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C3R_L)(const zot8u* s, zot64s ss, ImageSizeL sr, zot8u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 1, 3, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C3IR_L)(zot8u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 1, 3, false>(p, step, sr, dr, t, l); }
// Four one-byte channels make a 4-byte pixel, but the element size stays 1. Writing <4, 1> here
// would describe a pixel of the same size under another shape, and the call would no longer match
// its AC4 sibling, which differs in the flag alone.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C4R)(const zot8u* s, int ss, ImageSize sr, zot8u* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 1, 4, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C4IR)(zot8u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 1, 4, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C4R_L)(const zot8u* s, zot64s ss, ImageSizeL sr, zot8u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 1, 4, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_C4IR_L)(zot8u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 1, 4, false>(p, step, sr, dr, t, l); }
// AC4 keeps the channel count at 4, because a pixel still takes four elements in memory; the flag
// alone tells the template that the fourth is alpha. A count of 3 would make the template step
// three bytes at a time and drift off the pixels.
ZOT_ENTRY(zotiCopyReplicateBorder_8u_AC4R)(const zot8u* s, int ss, ImageSize sr, zot8u* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 1, 4, true>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_AC4IR)(zot8u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 1, 4, true>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_AC4R_L)(const zot8u* s, zot64s ss, ImageSizeL sr, zot8u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 1, 4, true>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_8u_AC4IR_L)(zot8u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 1, 4, true>(p, step, sr, dr, t, l); }

// These entries serve both 16-bit types, since the 16u names below forward here. The template is
// told only the element size, 2, and not the sign, which is enough because a replicated frame
// copies values and does no arithmetic on them.
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C1R)(const zot16s* s, int ss, ImageSize sr, zot16s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 2, 1, false>(s, ss, sr, d, ds, dr, t, l); }
// Source size comes before framed size. Both have the same type, as do t and l, so swapping either
// pair still compiles; keep the order the same from entry to template.
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C1IR)(zot16s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 2, 1, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C1R_L)(const zot16s* s, zot64s ss, ImageSizeL sr, zot16s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 2, 1, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C1IR_L)(zot16s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 2, 1, false>(p, step, sr, dr, t, l); }
// A pixel is now 2 x 3 = 6 bytes, so a source row of 100 pixels covers 600 bytes.
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C3R)(const zot16s* s, int ss, ImageSize sr, zot16s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 2, 3, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C3IR)(zot16s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 2, 3, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C3R_L)(const zot16s* s, zot64s ss, ImageSizeL sr, zot16s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 2, 3, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C3IR_L)(zot16s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 2, 3, false>(p, step, sr, dr, t, l); }
// At 8 bytes a pixel, an int step reaches rows of at most 268435455 pixels; anything wider needs
// the _L form.
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C4R)(const zot16s* s, int ss, ImageSize sr, zot16s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 2, 4, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C4IR)(zot16s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 2, 4, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C4R_L)(const zot16s* s, zot64s ss, ImageSizeL sr, zot16s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 2, 4, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_C4IR_L)(zot16s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 2, 4, false>(p, step, sr, dr, t, l); }
// This shares its pixel size with C4 above, and the parameter lists are identical as well. The
// flag is the only thing that separates the two, so a slip here would not show up when compiling.
ZOT_ENTRY(zotiCopyReplicateBorder_16s_AC4R)(const zot16s* s, int ss, ImageSize sr, zot16s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 2, 4, true>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_AC4IR)(zot16s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 2, 4, true>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_AC4R_L)(const zot16s* s, zot64s ss, ImageSizeL sr, zot16s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 2, 4, true>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16s_AC4IR_L)(zot16s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 2, 4, true>(p, step, sr, dr, t, l); }

// The q5_ name is the 16s entry defined above, so a change there changes this one as well. The
// casts alter only the pointer type: 40000 is seen as -25536 in 16s, is copied with the same bits,
// and reads as 40000 again. Steps and sizes pass unchanged because both types take two bytes.
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C1R)(const zot16u* s, int ss, ImageSize sr, zot16u* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_C1R(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
// There is one pointer to cast, as the same buffer is read and written.
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C1IR)(zot16u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_C1IR(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }
// Forwarding has to stay within the _L names: the sizes here are ImageSizeL, and the 64-bit steps
// would not fit the int parameters of the plain entry.
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C1R_L)(const zot16u* s, zot64s ss, ImageSizeL sr, zot16u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_C1R_L(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C1IR_L)(zot16u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_C1IR_L(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }
// The C3, C4 and AC4 entries of one form take the same parameters, so the compiler cannot notice a
// forward to the wrong channel count. The suffix of the called name has to match the suffix of
// this one exactly.
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C3R)(const zot16u* s, int ss, ImageSize sr, zot16u* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_C3R(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C3IR)(zot16u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_C3IR(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C3R_L)(const zot16u* s, zot64s ss, ImageSizeL sr, zot16u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_C3R_L(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C3IR_L)(zot16u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_C3IR_L(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }
// The source cast keeps its const, which reinterpret_cast is not allowed to remove; only the
// destination is passed as writable.
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C4R)(const zot16u* s, int ss, ImageSize sr, zot16u* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_C4R(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C4IR)(zot16u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_C4IR(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C4R_L)(const zot16u* s, zot64s ss, ImageSizeL sr, zot16u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_C4R_L(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_C4IR_L)(zot16u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_C4IR_L(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }
// The alpha flag is not visible here: it is set by the 16s AC4 entry, so forwarding to C4 instead
// would silently lose it.
ZOT_ENTRY(zotiCopyReplicateBorder_16u_AC4R)(const zot16u* s, int ss, ImageSize sr, zot16u* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_AC4R(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_AC4IR)(zot16u* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_16s_AC4IR(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_AC4R_L)(const zot16u* s, zot64s ss, ImageSizeL sr, zot16u* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_AC4R_L(reinterpret_cast<const zot16s*>(s), ss, sr, reinterpret_cast<zot16s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_16u_AC4IR_L)(zot16u* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_16s_AC4IR_L(reinterpret_cast<zot16s*>(p), step, sr, dr, t, l); }

// One-channel 4-byte elements are the shape that image/border/long_rows.cpp builds for long rows
// when ZOT_EMULATED_AVX512 is set, with build_long4<Kind::Replicate>. The 32f C1 entries arrive
// here too, so a change to that path has to hold for both types.
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C1R)(const zot32s* s, int ss, ImageSize sr, zot32s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 4, 1, false>(s, ss, sr, d, ds, dr, t, l); }
// Framed rows of 644 pixels need a step of at least 2576 bytes.
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C1IR)(zot32s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 4, 1, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C1R_L)(const zot32s* s, zot64s ss, ImageSizeL sr, zot32s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 4, 1, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C1IR_L)(zot32s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 4, 1, false>(p, step, sr, dr, t, l); }
// A pixel is 12 bytes, which is not a power of two, so pixel edges do not line up with 16, 32 or
// 64-byte registers; only every 48 bytes do whole pixels and whole 16-byte blocks end together.
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C3R)(const zot32s* s, int ss, ImageSize sr, zot32s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 4, 3, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C3IR)(zot32s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 4, 3, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C3R_L)(const zot32s* s, zot64s ss, ImageSizeL sr, zot32s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 4, 3, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C3IR_L)(zot32s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 4, 3, false>(p, step, sr, dr, t, l); }
// This is the largest pixel of the family, 4 x 4 = 16 bytes, so int steps run out soonest here:
// 134217727 pixels is the widest row they can describe.
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C4R)(const zot32s* s, int ss, ImageSize sr, zot32s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 4, 4, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C4IR)(zot32s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 4, 4, false>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C4R_L)(const zot32s* s, zot64s ss, ImageSizeL sr, zot32s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 4, 4, false>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_C4IR_L)(zot32s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 4, 4, false>(p, step, sr, dr, t, l); }
// The pixel is still 16 bytes wide with alpha counted in; the flag marks the last 4 of them.
ZOT_ENTRY(zotiCopyReplicateBorder_32s_AC4R)(const zot32s* s, int ss, ImageSize sr, zot32s* d, int ds, ImageSize dr, int t, int l) { return border_r<Kind::Replicate, 4, 4, true>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_AC4IR)(zot32s* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return border_ir<Kind::Replicate, 4, 4, true>(p, step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_AC4R_L)(const zot32s* s, zot64s ss, ImageSizeL sr, zot32s* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return border_r<Kind::Replicate, 4, 4, true>(s, ss, sr, d, ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32s_AC4IR_L)(zot32s* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return border_ir<Kind::Replicate, 4, 4, true>(p, step, sr, dr, t, l); }

// The floats are handed on as 32-bit patterns and never converted: 1.0f travels as 1065353216 and
// comes out as 1.0f. Negative zero and the payload bits of a NaN survive for the same reason. A
// value conversion in place of the pointer cast would round the image to whole numbers.
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C1R)(const zot32f* s, int ss, ImageSize sr, zot32f* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_C1R(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C1IR)(zot32f* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_C1IR(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C1R_L)(const zot32f* s, zot64s ss, ImageSizeL sr, zot32f* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_C1R_L(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C1IR_L)(zot32f* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_C1IR_L(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
// Going through 32s means 32f needs no template instances of its own; each shape of 4-byte element
// is built once and shared.
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C3R)(const zot32f* s, int ss, ImageSize sr, zot32f* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_C3R(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C3IR)(zot32f* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_C3IR(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C3R_L)(const zot32f* s, zot64s ss, ImageSizeL sr, zot32f* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_C3R_L(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C3IR_L)(zot32f* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_C3IR_L(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C4R)(const zot32f* s, int ss, ImageSize sr, zot32f* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_C4R(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C4IR)(zot32f* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_C4IR(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C4R_L)(const zot32f* s, zot64s ss, ImageSizeL sr, zot32f* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_C4R_L(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_C4IR_L)(zot32f* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_C4IR_L(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
// As with 16u, the alpha handling comes from the 32s entry of the same suffix, and its status is
// returned unchanged.
ZOT_ENTRY(zotiCopyReplicateBorder_32f_AC4R)(const zot32f* s, int ss, ImageSize sr, zot32f* d, int ds, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_AC4R(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_AC4IR)(zot32f* p, int step, ImageSize sr, ImageSize dr, int t, int l) { return q5_zotiCopyReplicateBorder_32s_AC4IR(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
ZOT_ENTRY(zotiCopyReplicateBorder_32f_AC4R_L)(const zot32f* s, zot64s ss, ImageSizeL sr, zot32f* d, zot64s ds, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_AC4R_L(reinterpret_cast<const zot32s*>(s), ss, sr, reinterpret_cast<zot32s*>(d), ds, dr, t, l); }
// A new 4-byte type would follow this pattern: cast the pointers, keep the suffix, and leave
// steps, sizes and offsets alone. A type of another element size cannot forward this way, since
// the called entry fixes the size at 4.
ZOT_ENTRY(zotiCopyReplicateBorder_32f_AC4IR_L)(zot32f* p, zot64s step, ImageSizeL sr, ImageSizeL dr, zot64s t, zot64s l) { return q5_zotiCopyReplicateBorder_32s_AC4IR_L(reinterpret_cast<zot32s*>(p), step, sr, dr, t, l); }
