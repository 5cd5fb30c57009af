/*
 * Declares the C entry points that work pixel by pixel over a region of an image: bitwise logic,
 * shifts, comparisons that yield masks, thresholds, and one search for a threshold. A name joins
 * the operation, the element type and the layout, because C linkage allows no overloading and each
 * combination needs its own symbol. Pixels travel through pointers paired with a step, roiSize
 * gives the extent, and the returned StatusCode tells whether the call was accepted. Names ending
 * in IR take a single pSrcDst that is read and overwritten, while those ending in R take source
 * and destination apart. The families chain: comparisons write 8u single-channel masks that the 8u
 * C1 logic calls can combine, and the Otsu result has the type of an 8u C1 threshold.
 */
#ifndef ZOTIP_LOGIC_H
#define ZOTIP_LOGIC_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Bitwise and of two images: pDst = pSrc1 & pSrc2 (in place pSrcDst = pSrc & pSrcDst). AC4 leaves
   alpha as it was. */
StatusCode zotiAnd_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The second operand is also the result, so the earlier content of pSrcDst is lost: 0xF0 in pSrc
   and 0x3C in pSrcDst leave 0x30. On masks from the comparisons, which hold 0 or 255, this gives
   the intersection: a pixel stays 255 only where both masks have 255. */
StatusCode zotiAnd_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Each image has one pointer, so the three channels of a pixel share a buffer and a step. Channels
   do not affect one another: (255, 15, 0) and (170, 60, 255) give (170, 12, 0). */
StatusCode zotiAnd_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The fourth channel is combined like the other three, so an alpha of 255 against 128 becomes 128.
   Choose this layout over AC4 only when alpha is meant to take part. */
StatusCode zotiAnd_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Neither source supplies the alpha of the result: the destination keeps what it held before the
   call. A newly allocated pDst therefore needs its alpha filled by the caller, for instance with
   zotiOrC_8u_C4IR and the constants 0, 0, 0, 255. */
StatusCode zotiAnd_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Only the element type differs from the 8u version; steps and region keep their types. The and
   covers all 16 bits, so 0x0FF0 with 0x00FF gives 0x00F0. */
StatusCode zotiAnd_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Signed elements are combined by their two's complement bits, sign bit included, so the result is
   negative only when both operands are. For example -8 & 13 is 8, and -1 leaves the other operand
   unchanged. */
StatusCode zotiAnd_32s_C1R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_32s_C1IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_32s_C3R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_32s_C3IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_32s_C4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_32s_C4IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_32s_AC4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_32s_AC4IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Bitwise or of two images, with the layouts of the and. */
StatusCode zotiOr_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Used on comparison masks this forms the union: a pixel becomes 255 when either mask has 255. For
   general bytes 0xF0 | 0x3C is 0xFC. Repeating the call with the same pSrc changes nothing more,
   since the bits are already set. */
StatusCode zotiOr_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Alpha is ored as well, so a pixel that is opaque (255) in either source is opaque in the result,
   whatever the other source holds. */
StatusCode zotiOr_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Alpha bits of the two sources are ignored, even where they differ; only three channels of each
   destination pixel are written. */
StatusCode zotiOr_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Bits from both halves of the element are merged: 0x0F00 | 0x00F1 is 0x0FF1. This is not an
   addition, so no carry or overflow can arise. */
StatusCode zotiOr_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* One negative operand is enough to make the result negative, because the sign bit is ored like
   the rest: -8 | 5 is -3. */
StatusCode zotiOr_32s_C1R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_32s_C1IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_32s_C3R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_32s_C3IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_32s_C4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_32s_C4IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_32s_AC4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_32s_AC4IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Bitwise exclusive or of two images, with the layouts of the and. */
StatusCode zotiXor_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Applying the same pSrc twice restores the first content: 0x5A ^ 0x3C is 0x66, and 0x66 ^ 0x3C is
   0x5A again. A repeated call is therefore not harmless, unlike the in-place and and or, where a
   second run has no further effect. */
StatusCode zotiXor_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* An image combined with itself gives zero in all four channels, so alpha ends at 0 too. The AC4
   version clears only the colours in that case. */
StatusCode zotiXor_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* A zero result means equal elements and any other value means different ones, but the size of the
   result is no distance: 1000 ^ 1001 is 1, while 255 ^ 256 is 511. */
StatusCode zotiXor_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The result is negative exactly when the signs of the operands differ. With -1 as one operand the
   other is complemented: 5 ^ -1 is -6. */
StatusCode zotiXor_32s_C1R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_32s_C1IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_32s_C3R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_32s_C3IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_32s_C4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_32s_C4IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_32s_AC4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_32s_AC4IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Bitwise and with a constant: channel k of every pixel & value[k] (C1: value; AC4: 3 values, alpha
   is left as it was). */
StatusCode zotiAndC_8u_C1R(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The constant comes first here, before the image, while the R versions place it after the source
   step. The mask 0xF0 keeps the upper four bits, so 0xAB becomes 0xA0; 255 changes nothing and 0
   clears the region. */
StatusCode zotiAndC_8u_C1IR(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* An array parameter in C is only a pointer, so the 3 in the brackets is not enforced: the caller
   must supply at least three readable elements. With 255, 0, 255 the middle channel is cleared, so
   (10, 20, 30) becomes (10, 0, 30). */
StatusCode zotiAndC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_C3IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Four constants are needed, the last one for alpha. An array of three, enough for AC4, would be
   read past its end here. Setting value[3] to 255 carries the source alpha into pDst unchanged. */
StatusCode zotiAndC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_C4IR(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* There is no constant for alpha, and the source alpha is not carried over either. To copy alpha
   along with the masked colours, use the C4 version with 255 as its fourth constant. */
StatusCode zotiAndC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_AC4IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* A mask that keeps everything is 65535 here, not 255: with 255 the upper byte is lost, so 0x1234
   becomes 0x0034. Constants taken over from 8u calls need widening with this in mind. */
StatusCode zotiAndC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C1IR(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C3IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C4IR(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_AC4IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Masks with a negative value keep the sign of the pixel. The constant -8 clears the low three
   bits and so rounds down to a multiple of 8, also below zero: 13 becomes 8 and -13 becomes -16. */
StatusCode zotiAndC_32s_C1R(const zot32s* pSrc, int srcStep, zot32s value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_32s_C1IR(zot32s value, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_32s_C3R(const zot32s* pSrc, int srcStep, const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_32s_C3IR(const zot32s value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_32s_C4R(const zot32s* pSrc, int srcStep, const zot32s value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_32s_C4IR(const zot32s value[4], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_32s_AC4R(const zot32s* pSrc, int srcStep, const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_32s_AC4IR(const zot32s value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Bitwise or with a constant, with the layouts of the and. */
StatusCode zotiOrC_8u_C1R(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Bits can be set but never cleared by this call: 0x12 with the constant 0x81 becomes 0x93. The
   neutral constant is 0, not 255 as it is for the and; 255 fills the whole region with 255. */
StatusCode zotiOrC_8u_C1IR(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* With the constants 0, 0, 255 the first two channels are copied and the third is forced to 255,
   so (10, 20, 30) becomes (10, 20, 255). */
StatusCode zotiOrC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_C3IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
/* The constants 0, 0, 0, 255 make every pixel of the region opaque and keep the colours. The AC4
   version cannot do this, since it never touches alpha. */
StatusCode zotiOrC_8u_C4IR(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_AC4IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Setting all bits takes 65535. The constant 255 fills only the low byte, so 0x1200 becomes
   0x12FF. */
StatusCode zotiOrC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C1IR(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C3IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C4IR(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_AC4IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* A negative constant makes each result negative, as its sign bit is set in every element: 6 | -8
   is -2. A constant of zero or more keeps the sign of the pixel. */
StatusCode zotiOrC_32s_C1R(const zot32s* pSrc, int srcStep, zot32s value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_32s_C1IR(zot32s value, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_32s_C3R(const zot32s* pSrc, int srcStep, const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_32s_C3IR(const zot32s value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_32s_C4R(const zot32s* pSrc, int srcStep, const zot32s value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_32s_C4IR(const zot32s value[4], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_32s_AC4R(const zot32s* pSrc, int srcStep, const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_32s_AC4IR(const zot32s value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Bitwise exclusive or with a constant, with the layouts of the and. In place only when the source
   is the destination with the same step. */
StatusCode zotiXorC_8u_C1R(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* One pointer and one step serve both roles, so the condition for working in place is met by the
   signature itself. The constant 255 inverts a byte, 0x0F to 0xF0, which equals zotiNot_8u_C1IR; a
   second call with the same constant undoes the first. */
StatusCode zotiXorC_8u_C1IR(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Passing the same image as pSrc and pDst is allowed only with srcStep equal to dstStep. With
   unequal steps, rows of the destination would fall on source rows other than their own, and one
   could be overwritten before it is read. */
StatusCode zotiXorC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_C3IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The constants 255, 255, 255, 0 invert the colours and copy alpha from the source. That differs
   from zotiNot_8u_C4R, which inverts alpha too, and from the AC4 versions, which keep the alpha of
   the destination. */
StatusCode zotiXorC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_C4IR(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_AC4IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The complement of 16u images goes through this family with the constant 65535, because zotiNot
   is declared for 8u alone. With 0x8000 only the top bit flips: 0x1234 becomes 0x9234. */
StatusCode zotiXorC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C1IR(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C3IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C4IR(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_AC4IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The constant -1 gives the bitwise complement, which for two's complement numbers is -x - 1: 5
   becomes -6 and -6 becomes 5. This is not a negation. */
StatusCode zotiXorC_32s_C1R(const zot32s* pSrc, int srcStep, zot32s value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_32s_C1IR(zot32s value, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_32s_C3R(const zot32s* pSrc, int srcStep, const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_32s_C3IR(const zot32s value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_32s_C4R(const zot32s* pSrc, int srcStep, const zot32s value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_32s_C4IR(const zot32s value[4], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_32s_AC4R(const zot32s* pSrc, int srcStep, const zot32s value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_32s_AC4IR(const zot32s value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Bitwise complement of every colour byte; AC4 leaves alpha as it was. */
StatusCode zotiNot_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* For a byte the complement equals 255 - x, so 200 becomes 55 and a second call restores 200. On a
   comparison mask it swaps 0 and 255. For a mask made from several channels the inverse reads as
   "the relation fails in at least one channel", not as the opposite relation in all of them. */
StatusCode zotiNot_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The operation has no constant and cannot overflow: (0, 128, 255) becomes (255, 127, 0). */
StatusCode zotiNot_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiNot_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Alpha is complemented with the colours, so opaque pixels (255) become fully transparent (0). For
   a photographic negative that keeps its opacity, the AC4 versions fit. */
StatusCode zotiNot_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiNot_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The destination alpha is neither inverted nor taken from pSrc, so a separate pDst must already
   hold valid alpha. In place this is no concern, because the image then keeps its own. */
StatusCode zotiNot_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiNot_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Left shift of channel k of every pixel by value[k] bits (C1: value), the low bits of x * 2^count:
   0 from the element's width on. AC4 leaves alpha as it was. */
StatusCode zotiLShiftC_8u_C1R(const zot8u* pSrc, int srcStep, zot32u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The count is an unsigned 32-bit number whatever the element type, so a negative argument turns
   into a huge count and yields 0. Bits pushed out at the top are dropped, not saturated: 200
   shifted by 1 is 400, of which the low byte 144 remains. */
StatusCode zotiLShiftC_8u_C1IR(zot32u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Counts apply per channel and may differ. With 0, 1 and 8 the pixel (100, 100, 100) becomes (100,
   200, 0): the first is copied, the second doubled, and the third has reached the element's width. */
StatusCode zotiLShiftC_8u_C3R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_C3IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The fourth count shifts alpha, which is seldom harmless: 255 shifted by 1 becomes 254. A fourth
   count of 0 copies alpha from the source. */
StatusCode zotiLShiftC_8u_C4R(const zot8u* pSrc, int srcStep, const zot32u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_C4IR(const zot32u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_AC4IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The limit moves with the element: a count of 8, which clears an 8u element, here lifts the low
   byte into the high one, 0x00AB to 0xAB00. Only from 16 on is the result 0. */
StatusCode zotiLShiftC_16u_C1R(const zot16u* pSrc, int srcStep, zot32u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C1IR(zot32u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C3R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C3IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C4R(const zot16u* pSrc, int srcStep, const zot32u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C4IR(const zot32u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_AC4IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The sign can change, since the top bit is filled from below: 0x40000000 shifted by 1 has the
   bits of -2147483648. The C operator << is undefined for counts of 32 or more on a 32-bit
   operand, so the promised 0 needs a check of the count and cannot rest on the plain operator. */
StatusCode zotiLShiftC_32s_C1R(const zot32s* pSrc, int srcStep, zot32u value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C1IR(zot32u value, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C3R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C3IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C4R(const zot32s* pSrc, int srcStep, const zot32u value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C4IR(const zot32u value[4], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Three counts are read and the destination alpha is not shifted. A signed 16-bit version is
   absent from the left shifts; the low bits of x * 2^count do not depend on whether x is read as
   signed, so the 16u calls yield the right bits for such data. */
StatusCode zotiLShiftC_32s_AC4R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_AC4IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Right shift of channel k of every pixel by value[k] bits (C1: value): 8u and 16u logical (0 from
   the width on), 16s and 32s arithmetic, floor(x / 2^count) (the sign, -1 or 0, from the width
   minus one on). AC4 leaves alpha as it was. */
StatusCode zotiRShiftC_8u_C1R(const zot8u* pSrc, int srcStep, zot32u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* For unsigned bytes this is a division by 2^count with the remainder dropped: 200 shifted by 3 is
   25. Shifting left again does not restore lost bits: 203 shifted right and then left by 3 gives
   200. */
StatusCode zotiRShiftC_8u_C1IR(zot32u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Separate counts allow each channel its own reduction: with 0, 1 and 8 the pixel (100, 101, 255)
   becomes (100, 50, 0). */
StatusCode zotiRShiftC_8u_C3R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_C3IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* A fourth count other than 0 scales alpha down as well, so 255 with a count of 1 becomes 127. Use
   0 there to copy it. */
StatusCode zotiRShiftC_8u_C4R(const zot8u* pSrc, int srcStep, const zot32u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_C4IR(const zot32u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_AC4IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Zeros enter at the top, so large values stay positive: 40000 shifted by 1 is 20000. The same
   bits read as 16s are -25536 and give -12768, so the element type in the name has to match the
   data. A count of 8 reduces 16-bit values to the range of a byte, 0xFF00 to 255. */
StatusCode zotiRShiftC_16u_C1R(const zot16u* pSrc, int srcStep, zot32u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C1IR(zot32u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C3R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C3IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C4R(const zot16u* pSrc, int srcStep, const zot32u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C4IR(const zot32u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_AC4IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Copies of the sign bit enter at the top, so the result rounds towards minus infinity: -5 shifted
   by 1 is -3, whereas the C division -5 / 2 gives -2. From a count of 15 on, negative elements end
   at -1 and the others at 0, so a negative value never shifts down to zero. */
StatusCode zotiRShiftC_16s_C1R(const zot16s* pSrc, int srcStep, zot32u value, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C1IR(zot32u value, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C3R(const zot16s* pSrc, int srcStep, const zot32u value[3], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C3IR(const zot32u value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C4R(const zot16s* pSrc, int srcStep, const zot32u value[4], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C4IR(const zot32u value[4], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The sign rules of the signed shift hold for the three colours, with one count each; alpha of the
   destination stays whatever its bits mean. */
StatusCode zotiRShiftC_16s_AC4R(const zot16s* pSrc, int srcStep, const zot32u value[3], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_AC4IR(const zot32u value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
/* From a count of 31 on only the sign is left, -1 or 0. The C operator >> is undefined for counts
   of 32 or more on a 32-bit operand, so large counts have to be capped at 31 to give this result;
   capping is exact because 31 already yields the final value. */
StatusCode zotiRShiftC_32s_C1R(const zot32s* pSrc, int srcStep, zot32u value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C1IR(zot32u value, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C3R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C3IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C4R(const zot32s* pSrc, int srcStep, const zot32u value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C4IR(const zot32u value[4], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_AC4R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_AC4IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Comparison of two images: a mask byte of 255 where pSrc1 op pSrc2 holds in every compared channel
   (C3 three, C4 four, AC4 the first three) and 0 elsewhere; 8u and 16u compare unsigned, 16s
   signed, 32f ordered (NaN compares false, +0 equals -0). An operation code outside 0 ... 4 (below
   0 or above 4) is refused: StatusUnsupportedMode (-9999), nothing written. */
StatusCode zotiCompare_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* The mask has one byte per pixel, not one per channel, so pDst is a single-channel image with its
   own step. All three channels must pass: for (1, 9, 4) against (2, 8, 5) both CompareLess and
   CompareGreater give 0, since neither relation holds throughout. */
StatusCode zotiCompare_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* Alpha counts as a fourth condition, so two pixels of the same colour but different alpha do not
   compare as equal. */
StatusCode zotiCompare_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* Alpha of both sources is ignored. The mask has no alpha itself, so every mask byte in the region
   is written and nothing of pDst is preserved, unlike in the AC4 logic calls. */
StatusCode zotiCompare_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* The mask stays 8u although the sources have 16 bits: for 100 pixels a row of the mask needs 100
   bytes where a row of either source needs 200. Reusing a source step for pDst is therefore
   wasteful at best. */
StatusCode zotiCompare_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* Check the returned status before using the mask. A refused operation code leaves pDst as it was,
   so an old mask from an earlier call could be taken for a new result. */
StatusCode zotiCompare_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* The sign is respected: the bits 0xFFFF are -1 here and lie below 0, while the 16u version reads
   them as 65535 and places them above. */
StatusCode zotiCompare_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16s_AC4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* A NaN on either side yields 0 for each accepted operation, even for the equality of a pixel with
   itself. Inverting the mask with zotiNot_8u_C1IR turns those pixels into 255, so an inverted mask
   is not the same as a comparison with the opposite operation when NaN may occur. */
StatusCode zotiCompare_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* One NaN among the three channels is enough to set the mask byte to 0, whatever the other two
   hold. */
StatusCode zotiCompare_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* A NaN in alpha has no influence, in contrast to the C4 version, where it fails the pixel. */
StatusCode zotiCompare_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);

/* Comparison of an image with one constant per colour channel, read as pSrc op value, with the mask
   and the orders of the comparison of two images; an operation code outside 0 ... 4 is refused with
   StatusUnsupportedMode (-9999), nothing written. */
StatusCode zotiCompareC_8u_C1R(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* The image is the left operand, so CompareLess marks pixels below the constants. With 10, 10, 10
   the pixel (5, 9, 10) gives 0, because 10 < 10 fails in the last channel. */
StatusCode zotiCompareC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* Reads four constants, with value[3] tested against alpha. To leave alpha out of the decision,
   call the AC4 version instead of seeking a constant that always passes. */
StatusCode zotiCompareC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* The constant is converted to an unsigned 16-bit number on the way in. A caller who passes -1 in
   fact compares with 65535, and CompareGreater then marks nothing. */
StatusCode zotiCompareC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* CompareGreater with the constant 0 marks the positive pixels: -5 gives 0, 0 gives 0 and 7 gives
   255. The marked pixels are those that zotiThreshold_GT_16s_C1R would change with the same number
   as threshold. */
StatusCode zotiCompareC_16s_C1R(const zot16s* pSrc, int srcStep, zot16s value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16s_C3R(const zot16s* pSrc, int srcStep, const zot16s value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16s_C4R(const zot16s* pSrc, int srcStep, const zot16s value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16s_AC4R(const zot16s* pSrc, int srcStep, const zot16s value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
/* A NaN constant makes the whole mask 0 under each accepted operation, with no error to signal it,
   so a computed constant is worth checking beforehand. */
StatusCode zotiCompareC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);

/* Equality within a tolerance: 255 where |a - b| <= eps in every compared channel (equal values
   always pass; NaN fails), 0 elsewhere. A negative eps returns StatusBadEpsilon. */
StatusCode zotiCompareEqualEps_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
/* The bound itself passes: with the value 1.0 and an eps of 0.25, a pixel of 1.25 gives 255 and
   one of 1.5 gives 0. The relation is fixed, so there is no operation code; eps comes last in its
   place. */
StatusCode zotiCompareEqualEpsC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
/* One eps serves all channels, and each difference is tested alone, not their combined length.
   Differences of 0.5 in all three channels pass with an eps of 0.5, although the distance between
   the two colours is about 0.87. */
StatusCode zotiCompareEqualEps_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
/* Equal values need a rule of their own because of infinities: infinity minus infinity is NaN,
   which would fail the test on the difference. Thanks to that rule an infinite pixel matches an
   infinite constant of the same sign. */
StatusCode zotiCompareEqualEpsC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
/* Alpha is held to the same eps as the colours. If alpha uses another scale than the colours, one
   tolerance may not suit both. */
StatusCode zotiCompareEqualEps_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEpsC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
/* Differences in alpha, NaN included, do not affect the mask. An eps of 0 is valid and reduces the
   test to plain equality of the three colours. */
StatusCode zotiCompareEqualEps_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEpsC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);

/* Thresholds that clamp: with CompareGreater (GT) a channel value above its threshold becomes the
   threshold, with CompareLess (LT) one below it; other operations return StatusUnsupportedMode.
   Comparisons are strict; 32f ones are ordered, so NaN is copied. AC4 leaves alpha as it was. */
StatusCode zotiThreshold_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u threshold, CompareOp zotCmpOp);
/* The result is the smaller of pixel and threshold: with 128, a pixel of 200 becomes 128 and one
   of 50 is copied. It equals zotiThreshold_8u_C1R with CompareGreater, but the direction is fixed
   in the name, so no operation code can be refused. */
StatusCode zotiThreshold_GT_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u threshold);
/* The result is the larger of pixel and threshold: with 128, a pixel of 50 becomes 128 and one of
   200 is copied. LT names the pixels that are changed, not those that are kept. */
StatusCode zotiThreshold_LT_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u threshold);
/* The direction is chosen at run time, and a code for an inclusive comparison is refused, not
   mapped to the strict one. Nothing is lost by that: a pixel equal to the threshold would be
   replaced by the same number. */
StatusCode zotiThreshold_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u threshold, CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u threshold);
/* Together with the GT call this limits an image to a range: GT with 200 and then LT with 50 turns
   230 into 200 and 20 into 50. The order is free while the lower bound does not exceed the upper;
   otherwise the last call decides every pixel. */
StatusCode zotiThreshold_LT_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u threshold);
/* Each channel is judged alone, unlike in the comparisons, where all channels decide together.
   With CompareGreater and 100 for all three, (200, 50, 90) becomes (100, 50, 90), which can shift
   the hue. */
StatusCode zotiThreshold_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], CompareOp zotCmpOp);
/* A threshold of 255 leaves a channel as it is, since no byte lies above it. That allows clamping
   one channel and copying the others. */
StatusCode zotiThreshold_GT_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3]);
/* The neutral threshold is 0 in this direction, as no unsigned byte lies below it; 255 would set
   the channel to 255 throughout. */
StatusCode zotiThreshold_LT_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3]);
StatusCode zotiThreshold_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3]);
StatusCode zotiThreshold_LT_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3]);
/* This family has no C4 layout. To clamp alpha along with the colours, call
   zotiThreshold_GTVal_8u_C4R or its LTVal partner with the same four numbers as threshold and
   value. */
StatusCode zotiThreshold_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3]);
StatusCode zotiThreshold_LT_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3]);
StatusCode zotiThreshold_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3]);
StatusCode zotiThreshold_LT_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3]);
/* Thresholds have the type of the pixels, so the neutral ones are 65535 for CompareGreater and 0
   for CompareLess. A limit of 4095 turns 5000 into 4095. */
StatusCode zotiThreshold_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u threshold, CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u threshold);
StatusCode zotiThreshold_LT_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u threshold);
StatusCode zotiThreshold_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u threshold, CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u threshold);
StatusCode zotiThreshold_LT_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u threshold);
StatusCode zotiThreshold_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_LT_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_LT_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_LT_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_LT_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3]);
StatusCode zotiThreshold_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s threshold, CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s threshold);
/* With a threshold of 0 the negative elements become 0 and the rest are copied: -7 gives 0 and 7
   gives 7. The neutral threshold in this direction is -32768. */
StatusCode zotiThreshold_LT_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s threshold);
StatusCode zotiThreshold_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s threshold, CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s threshold);
StatusCode zotiThreshold_LT_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s threshold);
StatusCode zotiThreshold_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3]);
StatusCode zotiThreshold_LT_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3]);
StatusCode zotiThreshold_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3]);
StatusCode zotiThreshold_LT_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3]);
StatusCode zotiThreshold_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3]);
StatusCode zotiThreshold_LT_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3]);
StatusCode zotiThreshold_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3]);
StatusCode zotiThreshold_LT_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3]);
/* Clamping does not remove NaN pixels, so the output can hold values outside the range asked for.
   A NaN threshold makes each comparison false, and the image then comes out unchanged. */
StatusCode zotiThreshold_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f threshold, CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f threshold);
/* Negative infinity lies below any finite threshold and is raised to it. With a threshold of 0 a
   pixel of -0 is copied with its sign, because -0 is not below +0. */
StatusCode zotiThreshold_LT_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f threshold);
StatusCode zotiThreshold_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f threshold, CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f threshold);
StatusCode zotiThreshold_LT_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f threshold);
/* An infinite threshold switches a channel off: positive infinity for CompareGreater, negative
   infinity for CompareLess. No float lies strictly beyond these, so the channel is copied. */
StatusCode zotiThreshold_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3]);
StatusCode zotiThreshold_LT_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3]);
StatusCode zotiThreshold_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3]);
StatusCode zotiThreshold_LT_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3]);
StatusCode zotiThreshold_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3]);
StatusCode zotiThreshold_LT_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3]);
StatusCode zotiThreshold_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GT_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3]);
StatusCode zotiThreshold_LT_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3]);

/* Thresholds that replace: a channel value above (GTVal, CompareGreater) or below (LTVal,
   CompareLess) its threshold becomes the channel's value; other values are copied. */
StatusCode zotiThreshold_GTVal_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u threshold, zot8u value);
/* Threshold and value have the same type and stand side by side, so swapping them compiles without
   a word. With threshold 100 and value 0, a pixel of 99 becomes 0, while 100 is copied. */
StatusCode zotiThreshold_LTVal_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u threshold, zot8u value);
StatusCode zotiThreshold_Val_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u threshold, zot8u value, CompareOp zotCmpOp);
/* Strictness shows in the result here, unlike in the clamps: with threshold 100 and value 255, a
   pixel of 100 stays 100 and one of 101 jumps to 255. */
StatusCode zotiThreshold_GTVal_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u threshold, zot8u value);
StatusCode zotiThreshold_LTVal_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u threshold, zot8u value);
StatusCode zotiThreshold_Val_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u threshold, zot8u value, CompareOp zotCmpOp);
/* Each channel uses its own pair, threshold[k] and value[k], without regard to the others. The
   value may lie on either side of the threshold; with both equal the call acts like the clamp of
   the same direction. */
StatusCode zotiThreshold_GTVal_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_LTVal_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_Val_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_LTVal_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_Val_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3], CompareOp zotCmpOp);
/* Both arrays hold three elements and neither has an entry for alpha. The alpha of pDst is kept,
   so it does not follow the source when the two images differ. */
StatusCode zotiThreshold_GTVal_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_LTVal_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_Val_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_LTVal_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3]);
StatusCode zotiThreshold_Val_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[3], const zot8u value[3], CompareOp zotCmpOp);
/* The C4 layout exists only with the direction in the name; there is no Val version with an
   operation code, so a caller who decides at run time must pick between two functions. A fourth
   threshold of 255 copies the source alpha, as no byte exceeds it. */
StatusCode zotiThreshold_GTVal_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[4], const zot8u value[4]);
/* In this direction a fourth threshold of 0 copies the source alpha, whatever value[3] holds,
   since no unsigned byte is below 0. */
StatusCode zotiThreshold_LTVal_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u threshold[4], const zot8u value[4]);
StatusCode zotiThreshold_GTVal_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[4], const zot8u value[4]);
StatusCode zotiThreshold_LTVal_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u threshold[4], const zot8u value[4]);
/* Only one side is replaced, so the result is not a two-level image: with threshold 1000 and value
   65535, a pixel of 1200 becomes 65535 but one of 300 stays 300. The LTValGTVal calls replace both
   sides. */
StatusCode zotiThreshold_GTVal_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u threshold, zot16u value);
StatusCode zotiThreshold_LTVal_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u threshold, zot16u value);
StatusCode zotiThreshold_Val_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u threshold, zot16u value, CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u threshold, zot16u value);
StatusCode zotiThreshold_LTVal_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u threshold, zot16u value);
StatusCode zotiThreshold_Val_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u threshold, zot16u value, CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_LTVal_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_Val_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_LTVal_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_Val_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_LTVal_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_Val_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_LTVal_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3]);
StatusCode zotiThreshold_Val_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[3], const zot16u value[3], CompareOp zotCmpOp);
/* The fourth threshold that copies alpha is 65535 for this type; the 255 that serves in the 8u
   call would replace any alpha above 255. */
StatusCode zotiThreshold_GTVal_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[4], const zot16u value[4]);
StatusCode zotiThreshold_LTVal_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u threshold[4], const zot16u value[4]);
StatusCode zotiThreshold_GTVal_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[4], const zot16u value[4]);
StatusCode zotiThreshold_LTVal_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u threshold[4], const zot16u value[4]);
StatusCode zotiThreshold_GTVal_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s threshold, zot16s value);
/* Signed order applies, so a threshold of 0 selects the negative elements: with value 100, -3
   becomes 100, while 0 and 3 are copied. */
StatusCode zotiThreshold_LTVal_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s threshold, zot16s value);
StatusCode zotiThreshold_Val_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s threshold, zot16s value, CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s threshold, zot16s value);
StatusCode zotiThreshold_LTVal_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s threshold, zot16s value);
StatusCode zotiThreshold_Val_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s threshold, zot16s value, CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_LTVal_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_Val_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_LTVal_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_Val_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_LTVal_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_Val_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_LTVal_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3]);
StatusCode zotiThreshold_Val_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[3], const zot16s value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[4], const zot16s value[4]);
StatusCode zotiThreshold_LTVal_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s threshold[4], const zot16s value[4]);
StatusCode zotiThreshold_GTVal_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[4], const zot16s value[4]);
/* To keep alpha unchanged in this direction the fourth threshold has to be -32768. A 0, enough for
   unsigned types, would replace a negative alpha by value[3]. */
StatusCode zotiThreshold_LTVal_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s threshold[4], const zot16s value[4]);
/* A NaN pixel is neither above nor below the threshold and so counts among the copied values.
   Positive infinity is above any finite threshold and is replaced. */
StatusCode zotiThreshold_GTVal_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f threshold, zot32f value);
/* NaN is not caught here although it is not at or above the threshold either. The two-sided 32f
   calls treat it differently and give it the lower value, so replacing one call by the other
   changes images that contain NaN. */
StatusCode zotiThreshold_LTVal_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f threshold, zot32f value);
StatusCode zotiThreshold_Val_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f threshold, zot32f value, CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f threshold, zot32f value);
StatusCode zotiThreshold_LTVal_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f threshold, zot32f value);
StatusCode zotiThreshold_Val_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f threshold, zot32f value, CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_LTVal_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_Val_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_LTVal_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_Val_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_LTVal_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_Val_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3], CompareOp zotCmpOp);
StatusCode zotiThreshold_GTVal_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_LTVal_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3]);
StatusCode zotiThreshold_Val_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[3], const zot32f value[3], CompareOp zotCmpOp);
/* Four pairs are read. Positive infinity as the fourth threshold lets alpha through unchanged, NaN
   included. */
StatusCode zotiThreshold_GTVal_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[4], const zot32f value[4]);
StatusCode zotiThreshold_LTVal_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f threshold[4], const zot32f value[4]);
StatusCode zotiThreshold_GTVal_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[4], const zot32f value[4]);
StatusCode zotiThreshold_LTVal_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f threshold[4], const zot32f value[4]);

/* Two-sided thresholds: a channel value above its upper threshold becomes the upper value;
   otherwise one below its lower threshold (32f: not at or above it, so NaN too) the lower value. An
   upper threshold below the lower one, or a NaN threshold, returns StatusBadThresholdOrder. */
StatusCode zotiThreshold_LTValGTVal_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u thresholdLT, zot8u valueLT, zot8u thresholdGT, zot8u valueGT);
/* The lower pair comes first in the list although the upper test has precedence. With 100 to 0 and
   150 to 255, a pixel of 99 becomes 0, 151 becomes 255, and 100 up to 150 are copied with both
   ends included. */
StatusCode zotiThreshold_LTValGTVal_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u thresholdLT, zot8u valueLT, zot8u thresholdGT, zot8u valueGT);
/* Each source value is replaced at most once, which two separate calls do not ensure. Take 100 to
   255 as the lower pair and 150 to 0 as the upper: a 50 becomes 255 here, but LTVal followed by
   GTVal would turn it into 255 and then into 0. */
StatusCode zotiThreshold_LTValGTVal_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u thresholdLT[3], const zot8u valueLT[3], const zot8u thresholdGT[3], const zot8u valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u thresholdLT[3], const zot8u valueLT[3], const zot8u thresholdGT[3], const zot8u valueGT[3]);
/* The four arrays have three elements each and give nothing for alpha, which stays as the
   destination had it. */
StatusCode zotiThreshold_LTValGTVal_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u thresholdLT[3], const zot8u valueLT[3], const zot8u thresholdGT[3], const zot8u valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot8u thresholdLT[3], const zot8u valueLT[3], const zot8u thresholdGT[3], const zot8u valueGT[3]);
/* Equal thresholds are accepted, as only an upper one below the lower is refused. With 1000 for
   both, 999 takes the lower value, 1001 the upper one, and exactly 1000 is copied, so the result
   can still have a third level. */
StatusCode zotiThreshold_LTValGTVal_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u thresholdLT, zot16u valueLT, zot16u thresholdGT, zot16u valueGT);
StatusCode zotiThreshold_LTValGTVal_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u thresholdLT, zot16u valueLT, zot16u thresholdGT, zot16u valueGT);
StatusCode zotiThreshold_LTValGTVal_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u thresholdLT[3], const zot16u valueLT[3], const zot16u thresholdGT[3], const zot16u valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u thresholdLT[3], const zot16u valueLT[3], const zot16u thresholdGT[3], const zot16u valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u thresholdLT[3], const zot16u valueLT[3], const zot16u thresholdGT[3], const zot16u valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16u thresholdLT[3], const zot16u valueLT[3], const zot16u thresholdGT[3], const zot16u valueGT[3]);
/* The order of the thresholds is judged as signed numbers: -100 as the lower and 100 as the upper
   one is valid. The same bits read as 16u would be 65436 and 100, which is the refused order. */
StatusCode zotiThreshold_LTValGTVal_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s thresholdLT, zot16s valueLT, zot16s thresholdGT, zot16s valueGT);
StatusCode zotiThreshold_LTValGTVal_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s thresholdLT, zot16s valueLT, zot16s thresholdGT, zot16s valueGT);
StatusCode zotiThreshold_LTValGTVal_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s thresholdLT[3], const zot16s valueLT[3], const zot16s thresholdGT[3], const zot16s valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s thresholdLT[3], const zot16s valueLT[3], const zot16s thresholdGT[3], const zot16s valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s thresholdLT[3], const zot16s valueLT[3], const zot16s thresholdGT[3], const zot16s valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const zot16s thresholdLT[3], const zot16s valueLT[3], const zot16s thresholdGT[3], const zot16s valueGT[3]);
/* NaN pixels become valueLT, so this call can clear them from an image. With negative and positive
   infinity as lower and upper threshold, no number is replaced and only NaN changes. A NaN
   threshold has no order to check and is therefore refused, not treated as neutral. */
StatusCode zotiThreshold_LTValGTVal_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot32f thresholdLT, zot32f valueLT, zot32f thresholdGT, zot32f valueGT);
StatusCode zotiThreshold_LTValGTVal_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f thresholdLT, zot32f valueLT, zot32f thresholdGT, zot32f valueGT);
/* NaN is replaced per channel: a pixel with NaN in one channel gets that channel's valueLT there
   and keeps or replaces the other two by their own tests. */
StatusCode zotiThreshold_LTValGTVal_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f thresholdLT[3], const zot32f valueLT[3], const zot32f thresholdGT[3], const zot32f valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f thresholdLT[3], const zot32f valueLT[3], const zot32f thresholdGT[3], const zot32f valueGT[3]);
/* A NaN in the destination's alpha survives, because alpha is not tested. Clean it separately if
   later steps use all four channels, for example zotiCompare_32f_C4R, where it would fail the
   pixel. */
StatusCode zotiThreshold_LTValGTVal_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const zot32f thresholdLT[3], const zot32f valueLT[3], const zot32f thresholdGT[3], const zot32f valueGT[3]);
StatusCode zotiThreshold_LTValGTVal_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const zot32f thresholdLT[3], const zot32f valueLT[3], const zot32f thresholdGT[3], const zot32f valueGT[3]);

/* Otsu's threshold: the value that splits the image's values into the two classes of largest
   between-class variance (0 for an image of one value). */
StatusCode zotiComputeThreshold_Otsu_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u* pThreshold);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
