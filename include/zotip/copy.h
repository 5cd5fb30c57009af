/*
 * Declares a C interface for copying and filling rectangular image regions, with one function per
 * sample type and channel layout, because functions with C linkage cannot be overloaded. Copies
 * read through const pointers and write through pDst; fills take a value in place of the source.
 * Each image has its own step, while one region size is shared by all images in a call, so nothing
 * is scaled and source and destination rows may be padded differently. Masked forms add an 8-bit
 * image that selects pixels. The functions report through the returned StatusCode, so a caller has
 * to look at that result to notice a failure.
 */
#ifndef ZOTIP_COPY_H
#define ZOTIP_COPY_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Copies of the region of interest, byte for byte (values move as bit patterns). */
StatusCode zotiCopy_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The three samples of a pixel lie side by side, so a row of w pixels covers 3w samples: w = 5
   touches 15. The step has to span at least that much, or successive rows would overlap. */
StatusCode zotiCopy_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The fourth channel travels with the other three here, so a destination alpha that must survive
   needs a different entry, such as zotiCopy_8u_C3AC4R for a three-channel source. */
StatusCode zotiCopy_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* From here on a sample is wider than one byte. The pointers are typed to match, so a caller
   holding a raw byte buffer needs a cast, and the address must suit the alignment of the sample
   type. */
StatusCode zotiCopy_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
/* The signed entries move the same bits as the 16u ones and differ in pointer type alone. No
   clamping or conversion takes place, so a negative sample arrives as the same negative sample. */
StatusCode zotiCopy_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C1R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C3R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_AC4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
/* Because no arithmetic is done on the samples, special floating-point values such as NaN,
   infinity and negative zero arrive with their bits unchanged. */
StatusCode zotiCopy_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);

/* Copies with 64-bit steps and sizes. */
StatusCode zotiCopy_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize);
/* Moving from zotiCopy_8u_C3R to this form means changing the size argument to ImageSizeL as well
   as widening the steps. It matters once a step or extent no longer fits in an int. */
StatusCode zotiCopy_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiCopy_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiCopy_8u_AC4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize);
/* The 64-bit forms exist for 8u and 32f samples. The 16u, 16s and 32s copies in this header take
   int steps, so a caller that is generic over sample type cannot assume an _L name for each of
   them. */
StatusCode zotiCopy_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiCopy_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiCopy_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiCopy_32f_AC4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);

/* One channel: pointers to three- or four-channel images address the chosen channel of the first
   pixel. C3AC4R and AC4C3R convert between packed three-channel and four-channel pixels; the
   destination's alpha is left as it was. */
StatusCode zotiCopy_8u_C3CR(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Works like the three-channel form but moves on four samples per pixel. From pSrc + 1 it reads
   samples 1, 5, 9 and so on. Source and destination channels are chosen separately, so passing
   pSrc + 0 and pDst + 2 puts the first channel into the third. */
StatusCode zotiCopy_8u_C4CR(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Pulls one channel out into a single-channel image. The channel offset belongs on pSrc alone:
   with pSrc + 2, the pixels (1,2,3) and (4,5,6) give 3, 6. pDst points at the first pixel as
   usual. */
StatusCode zotiCopy_8u_C3C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Passing pSrc + 3 extracts the fourth channel, for example to keep alpha as an image of its own.
   zotiCopy_8u_C1C4R with pDst + 3 puts it back. */
StatusCode zotiCopy_8u_C4C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The reverse of C3C1R, so here the channel offset goes on pDst. Three calls with pDst, pDst + 1
   and pDst + 2 build a full three-channel image from three single-channel ones, each with its own
   source step, which zotiCopy_8u_P3C3R does not allow. */
StatusCode zotiCopy_8u_C1C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Destination samples are four apart: with pDst + 3, a source row 9, 8 lands in samples 3 and 7. */
StatusCode zotiCopy_8u_C1C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* A row of two pixels reads 6 samples and spans 8 in the destination, leaving samples 3 and 7
   untouched. In a freshly allocated image those alpha values are therefore still undefined;
   zotiSet_8u_C4CR with pDst + 3 can fill them, before or after this call. */
StatusCode zotiCopy_8u_C3AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The destination has no room for a fourth sample, so the source alpha is dropped: (1,2,3,255)
   becomes (1,2,3). Converting back with C3AC4R cannot recover it. */
StatusCode zotiCopy_8u_AC4C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Channel offsets count samples, not bytes. Adding 1 to a zot16u pointer already moves a whole
   sample to the next channel; an offset computed in bytes would land on the wrong place. */
StatusCode zotiCopy_16u_C3CR(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C4CR(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C3C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C4C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C1C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C1C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C3AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_AC4C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C3CR(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C4CR(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C3C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C4C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C1C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C1C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C3AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_AC4C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
/* As with the other types, both pointers carry a channel offset here. Leaving one of them at the
   first channel is not an error the compiler can see; it simply selects channel 0 on that side. */
StatusCode zotiCopy_32s_C3CR(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C4CR(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C3C1R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C4C1R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C1C3R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C1C4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C3AC4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_AC4C3R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C3CR(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C4CR(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C3C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C4C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C1C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C1C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
/* The alpha left in place is a float sample, and no opaque value is supplied for it. Set it
   separately if later code reads it. */
StatusCode zotiCopy_32f_C3AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_AC4C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);

/* Planar: one pointer per plane, one step shared by all planes. */
StatusCode zotiCopy_8u_C3P3R(const zot8u* pSrc, int srcStep, zot8u* const pDst[3], int dstStep, ImageSize roiSize);
/* pDst is an array of four plane pointers, and the parameter decays to a pointer, so the language
   does not check its length. Passing the three-entry array meant for C3P3R would let a fourth
   pointer be read past its end. */
StatusCode zotiCopy_8u_C4P4R(const zot8u* pSrc, int srcStep, zot8u* const pDst[4], int dstStep, ImageSize roiSize);
/* Weaves the planes together pixel by pixel: planes (10,11), (20,21) and (30,31) become
   10,20,30,11,21,31. The order of the pointers sets the channel order, so swapping entries 0 and 2
   swaps the first and third channels. */
StatusCode zotiCopy_8u_P3C3R(const zot8u* const pSrc[3], int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The single srcStep applies to all four planes, so planes with different row padding cannot be
   passed together. Copying them one at a time with zotiCopy_8u_C1C4R lifts that limit. */
StatusCode zotiCopy_8u_P4C4R(const zot8u* const pSrc[4], int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C3P3R(const zot16u* pSrc, int srcStep, zot16u* const pDst[3], int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_C4P4R(const zot16u* pSrc, int srcStep, zot16u* const pDst[4], int dstStep, ImageSize roiSize);
/* The const before the star protects the samples and the one after it protects the pointers in the
   array. C++ converts an array of zot16u* to this type implicitly; C before C23 requires a cast or
   an array of const zot16u*. */
StatusCode zotiCopy_16u_P3C3R(const zot16u* const pSrc[3], int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16u_P4C4R(const zot16u* const pSrc[4], int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C3P3R(const zot16s* pSrc, int srcStep, zot16s* const pDst[3], int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_C4P4R(const zot16s* pSrc, int srcStep, zot16s* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_P3C3R(const zot16s* const pSrc[3], int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_16s_P4C4R(const zot16s* const pSrc[4], int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C3P3R(const zot32s* pSrc, int srcStep, zot32s* const pDst[3], int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_C4P4R(const zot32s* pSrc, int srcStep, zot32s* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_P3C3R(const zot32s* const pSrc[3], int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32s_P4C4R(const zot32s* const pSrc[4], int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
/* dstStep describes rows of a single-channel plane, while srcStep describes rows three samples per
   pixel wide. Reusing the packed image's step for tightly packed planes would run past them. */
StatusCode zotiCopy_32f_C3P3R(const zot32f* pSrc, int srcStep, zot32f* const pDst[3], int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_C4P4R(const zot32f* pSrc, int srcStep, zot32f* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_P3C3R(const zot32f* const pSrc[3], int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiCopy_32f_P4C4R(const zot32f* const pSrc[4], int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);

/* Masked: a pixel is copied where its byte in the 8u mask is non-zero; others keep their values. */
StatusCode zotiCopy_8u_C1MR(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* The mask holds one byte per pixel, not per channel. A row of 4 pixels uses 12 samples but 4 mask
   bytes, and mask byte x decides samples 3x to 3x + 2 together. */
StatusCode zotiCopy_8u_C3MR(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_8u_C4MR(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_8u_AC4MR(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* The mask stays 8-bit whatever the sample type, so maskStep is independent of the image steps.
   Any non-zero byte selects: with mask bytes 0, 1, 255 the second and third pixels are copied and
   the first keeps its value. */
StatusCode zotiCopy_16u_C1MR(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_16u_C3MR(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_16u_C4MR(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_16u_AC4MR(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_16s_C1MR(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_16s_C3MR(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_16s_C4MR(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_16s_AC4MR(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_32s_C1MR(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_32s_C3MR(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_32s_C4MR(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_32s_AC4MR(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* Mask bytes are tested, not used as weights. A value of 128 copies the float sample whole and
   does not blend it with the destination. */
StatusCode zotiCopy_32f_C1MR(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_32f_C3MR(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* All four samples of a selected pixel are copied, the fourth included. Pixels that are not
   selected keep what the destination held, so it should be initialised beforehand if the whole
   region is read later. */
StatusCode zotiCopy_32f_C4MR(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiCopy_32f_AC4MR(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);

/* Flags: 1 writes with non-temporal stores, 2 reads with streaming loads; other bits are ignored. */
StatusCode zotiCopyManaged_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int flags);

/* Fills of the region of interest; values are written as bit patterns. AC4R leaves alpha as it was,
   C3CR and C4CR write only the channel that the pointer addresses. */
StatusCode zotiSet_8u_C1R(zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* value[n] goes to channel n of each pixel, so {1,2,3} fills a two-pixel row with 1,2,3,1,2,3. The
   array is passed as a pointer and must hold at least three entries. */
StatusCode zotiSet_8u_C3R(const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
/* Needs four entries, the last being written to the fourth channel. An array prepared for C3R or
   AC4R is one entry short, and the declared bound does not make the compiler reject it. */
StatusCode zotiSet_8u_C4R(const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
/* Takes three values although pixels are four samples wide, since there is no alpha to write.
   {1,2,3} over (9,9,9,50) gives (1,2,3,50). */
StatusCode zotiSet_8u_AC4R(const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
/* Passing pDst + 1 with value 0 clears the second channel: (5,6,7) becomes (5,0,7). The value is a
   plain scalar, unlike the array that C3R takes. */
StatusCode zotiSet_8u_C3CR(zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* With pDst + 3 this writes alpha alone, complementing zotiSet_8u_AC4R, which writes the other
   three channels. Together the two calls set the whole pixel, in either order. */
StatusCode zotiSet_8u_C4CR(zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16u_C1R(zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16u_C3R(const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16u_C4R(const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16u_AC4R(const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16u_C3CR(zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16u_C4CR(zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16s_C1R(zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16s_C3R(const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16s_C4R(const zot16s value[4], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16s_AC4R(const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16s_C3CR(zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_16s_C4CR(zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32s_C1R(zot32s value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32s_C3R(const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32s_C4R(const zot32s value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32s_AC4R(const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32s_C3CR(zot32s value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32s_C4CR(zot32s value, zot32s* pDst, int dstStep, ImageSize roiSize);
/* The value is converted to the parameter type by the caller, so an integer argument such as 1 is
   stored as 1.0f, not as the bits of the integer 1. */
StatusCode zotiSet_32f_C1R(zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32f_C3R(const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32f_C4R(const zot32f value[4], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32f_AC4R(const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
/* The channel offset counts float samples: pDst + 2 selects the third channel of the first pixel,
   and writing continues three samples further on for each pixel. */
StatusCode zotiSet_32f_C3CR(zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSet_32f_C4CR(zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize);

/* Masked fills: only pixels whose mask byte is non-zero are written. */
StatusCode zotiSet_8u_C1MR(zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* One set of three values serves all selected pixels. With {1,2,3} and mask bytes 0, 7, a row
   (9,9,9),(9,9,9) becomes (9,9,9),(1,2,3). */
StatusCode zotiSet_8u_C3MR(const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_8u_C4MR(const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* Two things are preserved here: pixels with a zero mask byte stay as they were, and selected
   pixels keep their alpha, as the three-entry value array has nothing for it. */
StatusCode zotiSet_8u_AC4MR(const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16u_C1MR(zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16u_C3MR(const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16u_C4MR(const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16u_AC4MR(const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16s_C1MR(zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16s_C3MR(const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16s_C4MR(const zot16s value[4], zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_16s_AC4MR(const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_32s_C1MR(zot32s value, zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_32s_C3MR(const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_32s_C4MR(const zot32s value[4], zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_32s_AC4MR(const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* The value comes first and the mask with its step comes last, after the region size. A masked
   copy ends the same way, so one mask can drive a copy and a fill over the same region. */
StatusCode zotiSet_32f_C1MR(zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_32f_C3MR(const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
StatusCode zotiSet_32f_C4MR(const zot32f value[4], zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);
/* As in the unmasked AC4R fill, alpha must already hold something meaningful, because neither
   selected nor unselected pixels receive a new one. */
StatusCode zotiSet_32f_AC4MR(const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize, const zot8u* pMask, int maskStep);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
