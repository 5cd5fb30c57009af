/* zotIP: the version record and the image allocators. */
#ifndef ZOTIP_CORE_H
#define ZOTIP_CORE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* The library's constant version record; the same pointer on every call. */
const LibraryVersion* zotiGetLibVersion(void);

/* Images whose rows are padded to a multiple of 64 bytes. The step is written through pStep; the
   result is null on failure. Free with zotiFree. */
zot8u* zotiMalloc_8u_C1(int width, int height, int* pStep);
/* The _L form takes its sizes and returns its step as zot64s, so pStep must point to a zot64s, not
   an int. That step goes straight into the filters that also end in _L, such as
   zotiFilterBilateralBorder_8u_C1R_L. */
zot8u* zotiMalloc_8u_C1_L(zot64s width, zot64s height, zot64s* pStep);
zot8u* zotiMalloc_8u_C2(int width, int height, int* pStep);
zot8u* zotiMalloc_8u_C2_L(zot64s width, zot64s height, zot64s* pStep);
/* Padding is added to the whole row, not to each pixel: 100 pixels of three 8-bit channels take
   300 bytes, and the next multiple of 64 is 320, which leaves 20 unused bytes at the row's end. */
zot8u* zotiMalloc_8u_C3(int width, int height, int* pStep);
zot8u* zotiMalloc_8u_C3_L(zot64s width, zot64s height, zot64s* pStep);
zot8u* zotiMalloc_8u_C4(int width, int height, int* pStep);
zot8u* zotiMalloc_8u_C4_L(zot64s width, zot64s height, zot64s* pStep);
/* AC4 has the same four-channel layout and return type as C4. The difference matters when
   filtering: zotiFilterWiener_8u_AC4R keeps the destination's alpha, so a new image used as its
   destination needs its alpha written by the caller. */
zot8u* zotiMalloc_8u_AC4(int width, int height, int* pStep);
zot8u* zotiMalloc_8u_AC4_L(zot64s width, zot64s height, zot64s* pStep);
zot16u* zotiMalloc_16u_C1(int width, int height, int* pStep);
/* C linkage rules out overloading, so the element type, channel count and size width are all
   spelled out in the name. Changing an image's type means changing the allocator call as well. */
zot16u* zotiMalloc_16u_C1_L(zot64s width, zot64s height, zot64s* pStep);
zot16u* zotiMalloc_16u_C2(int width, int height, int* pStep);
zot16u* zotiMalloc_16u_C2_L(zot64s width, zot64s height, zot64s* pStep);
zot16u* zotiMalloc_16u_C3(int width, int height, int* pStep);
zot16u* zotiMalloc_16u_C3_L(zot64s width, zot64s height, zot64s* pStep);
zot16u* zotiMalloc_16u_C4(int width, int height, int* pStep);
zot16u* zotiMalloc_16u_C4_L(zot64s width, zot64s height, zot64s* pStep);
zot16u* zotiMalloc_16u_AC4(int width, int height, int* pStep);
zot16u* zotiMalloc_16u_AC4_L(zot64s width, zot64s height, zot64s* pStep);
/* Sixteen-bit elements double the row length: 33 pixels of one channel take 66 bytes, just past
   64, so the row is padded to 128. */
zot16s* zotiMalloc_16s_C1(int width, int height, int* pStep);
zot16s* zotiMalloc_16s_C1_L(zot64s width, zot64s height, zot64s* pStep);
zot16s* zotiMalloc_16s_C2(int width, int height, int* pStep);
zot16s* zotiMalloc_16s_C2_L(zot64s width, zot64s height, zot64s* pStep);
zot16s* zotiMalloc_16s_C3(int width, int height, int* pStep);
zot16s* zotiMalloc_16s_C3_L(zot64s width, zot64s height, zot64s* pStep);
zot16s* zotiMalloc_16s_C4(int width, int height, int* pStep);
zot16s* zotiMalloc_16s_C4_L(zot64s width, zot64s height, zot64s* pStep);
zot16s* zotiMalloc_16s_AC4(int width, int height, int* pStep);
zot16s* zotiMalloc_16s_AC4_L(zot64s width, zot64s height, zot64s* pStep);
zot32s* zotiMalloc_32s_C1(int width, int height, int* pStep);
zot32s* zotiMalloc_32s_C1_L(zot64s width, zot64s height, zot64s* pStep);
zot32s* zotiMalloc_32s_C2(int width, int height, int* pStep);
zot32s* zotiMalloc_32s_C2_L(zot64s width, zot64s height, zot64s* pStep);
zot32s* zotiMalloc_32s_C3(int width, int height, int* pStep);
zot32s* zotiMalloc_32s_C3_L(zot64s width, zot64s height, zot64s* pStep);
zot32s* zotiMalloc_32s_C4(int width, int height, int* pStep);
zot32s* zotiMalloc_32s_C4_L(zot64s width, zot64s height, zot64s* pStep);
zot32s* zotiMalloc_32s_AC4(int width, int height, int* pStep);
zot32s* zotiMalloc_32s_AC4_L(zot64s width, zot64s height, zot64s* pStep);
zot32f* zotiMalloc_32f_C1(int width, int height, int* pStep);
/* The 32f bilateral, box and Wiener filters take int steps, so a zot64s step from this form must
   be known to fit an int before it is narrowed for them. */
zot32f* zotiMalloc_32f_C1_L(zot64s width, zot64s height, zot64s* pStep);
zot32f* zotiMalloc_32f_C2(int width, int height, int* pStep);
zot32f* zotiMalloc_32f_C2_L(zot64s width, zot64s height, zot64s* pStep);
/* A padded row need not be a whole number of pixels: ten 12-byte pixels take 120 bytes, padded to
   128, which 12 does not divide. Find the next row from the step, never by counting pixels. */
zot32f* zotiMalloc_32f_C3(int width, int height, int* pStep);
zot32f* zotiMalloc_32f_C3_L(zot64s width, zot64s height, zot64s* pStep);
zot32f* zotiMalloc_32f_C4(int width, int height, int* pStep);
zot32f* zotiMalloc_32f_C4_L(zot64s width, zot64s height, zot64s* pStep);
zot32f* zotiMalloc_32f_AC4(int width, int height, int* pStep);
zot32f* zotiMalloc_32f_AC4_L(zot64s width, zot64s height, zot64s* pStep);
/* A channel here is one Complex32sc value, so C1 already holds a complex number per pixel and C2
   holds two. */
Complex32sc* zotiMalloc_32sc_C1(int width, int height, int* pStep);
Complex32sc* zotiMalloc_32sc_C1_L(zot64s width, zot64s height, zot64s* pStep);
Complex32sc* zotiMalloc_32sc_C2(int width, int height, int* pStep);
Complex32sc* zotiMalloc_32sc_C2_L(zot64s width, zot64s height, zot64s* pStep);
Complex32sc* zotiMalloc_32sc_C3(int width, int height, int* pStep);
Complex32sc* zotiMalloc_32sc_C3_L(zot64s width, zot64s height, zot64s* pStep);
Complex32sc* zotiMalloc_32sc_C4(int width, int height, int* pStep);
Complex32sc* zotiMalloc_32sc_C4_L(zot64s width, zot64s height, zot64s* pStep);
Complex32sc* zotiMalloc_32sc_AC4(int width, int height, int* pStep);
Complex32sc* zotiMalloc_32sc_AC4_L(zot64s width, zot64s height, zot64s* pStep);
Complex32fc* zotiMalloc_32fc_C1(int width, int height, int* pStep);
Complex32fc* zotiMalloc_32fc_C1_L(zot64s width, zot64s height, zot64s* pStep);
Complex32fc* zotiMalloc_32fc_C2(int width, int height, int* pStep);
Complex32fc* zotiMalloc_32fc_C2_L(zot64s width, zot64s height, zot64s* pStep);
Complex32fc* zotiMalloc_32fc_C3(int width, int height, int* pStep);
Complex32fc* zotiMalloc_32fc_C3_L(zot64s width, zot64s height, zot64s* pStep);
Complex32fc* zotiMalloc_32fc_C4(int width, int height, int* pStep);
Complex32fc* zotiMalloc_32fc_C4_L(zot64s width, zot64s height, zot64s* pStep);
Complex32fc* zotiMalloc_32fc_AC4(int width, int height, int* pStep);
/* Images from the int and _L forms go back through the same zotiFree, whose void* parameter
   accepts each of these pointer types without a cast. */
Complex32fc* zotiMalloc_32fc_AC4_L(zot64s width, zot64s height, zot64s* pStep);

/* Gives back an image of the allocators above; null is passed on as it is. */
void zotiFree(void* ptr);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
