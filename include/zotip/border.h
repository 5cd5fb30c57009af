/* zotIP border builders: a source region copied into a larger destination, with the frame around
   it filled by a constant, the replicated edge, the mirrored edge or the wrapped opposite side.
   Out-of-place forms take the source and the destination region; in-place forms (IR) take the
   source region already inside the destination image, whose first pixel lies topBorderHeight rows
   above and leftBorderWidth pixels left of pSrcDst. Steps are in bytes; _L forms take 64-bit sizes,
   steps and border widths. */
#ifndef ZOTIP_BORDER_H
#define ZOTIP_BORDER_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Constant border: the border pixels take the value (C3, C4: pValue holds 3 or 4 elements; AC4: 3,
   alpha is left as it was). */
StatusCode zotiCopyConstBorder_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, zot8u value);
/* The declarations have C linkage, which has no overloading, so the element type, channel layout,
   in-place form and size width all have to be spelled out in the name. Moving a caller from the
   plain form to this one means changing more than the suffix: the regions become ImageSizeL
   instead of ImageSize, while the steps and border widths become zot64s. */
StatusCode zotiCopyConstBorder_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot8u value);
/* The pointer names the first source pixel, not the corner of the destination. With a step of 64,
   topBorderHeight 2 and leftBorderWidth 3, the destination begins 2 * 64 + 3 = 131 bytes before
   pSrcDst, and those bytes must belong to the same image. One step serves both regions because
   they share the same rows. In this constant family the in-place forms exist only with 64-bit
   parameters. */
StatusCode zotiCopyConstBorder_8u_C1IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot8u value);
/* Only the top and left widths are passed; the bottom and right ones follow from the sizes. A 6 x
   5 source in a 10 x 8 destination with topBorderHeight 1 and leftBorderWidth 3 leaves 10 - 3 - 6
   = 1 column on the right and 8 - 1 - 5 = 2 rows below. For the whole source to fit,
   leftBorderWidth plus the source width must not exceed the destination width, and likewise for
   the heights. */
StatusCode zotiCopyConstBorder_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot8u* pValue);
/* The fill elements have the same type as the image and follow the channel order in memory, so
   pValue {10, 20, 30} makes each border pixel the bytes 10, 20, 30. Whether that means RGB or BGR
   is up to the caller's data. The array is reached through a const pointer, so one array can serve
   several calls. */
StatusCode zotiCopyConstBorder_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot8u* pValue);
/* leftBorderWidth counts pixels, not elements, so with three channels each column of the left
   border takes 3 bytes. With a step of 96, topBorderHeight 2 and leftBorderWidth 4, the
   destination starts 2 * 96 + 4 * 3 = 204 bytes before pSrcDst. Passing a width already multiplied
   by the channel count would move that start too far left. */
StatusCode zotiCopyConstBorder_8u_C3IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot8u* pValue);
/* Here the fourth element of pValue is part of the fill and ends up in the fourth channel of the
   frame. An array of three elements, which is enough for the AC4 form, is one too short here. The
   parameter types of the two forms are identical, so the compiler cannot point out the mix-up. */
StatusCode zotiCopyConstBorder_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot8u* pValue);
StatusCode zotiCopyConstBorder_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot8u* pValue);
StatusCode zotiCopyConstBorder_8u_C4IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot8u* pValue);
/* Since the frame keeps the alpha that was already in the destination, a freshly allocated
   destination needs its alpha set separately before anyone reads it. With pValue {1, 2, 3} and a
   frame pixel that held 9, 9, 9, 255, the result is 1, 2, 3, 255. Use the C4 form when the border
   alpha should come from the fill value. */
StatusCode zotiCopyConstBorder_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot8u* pValue);
StatusCode zotiCopyConstBorder_8u_AC4R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot8u* pValue);
StatusCode zotiCopyConstBorder_8u_AC4IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot8u* pValue);
/* The pointers are typed but the steps are in bytes, so a caller that walks the rows must go
   through a byte pointer: pDst + dstStep on a zot16u pointer would advance twice as far as
   intended. A row 100 pixels wide needs a step of at least 200 here, not 100. */
StatusCode zotiCopyConstBorder_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, zot16u value);
StatusCode zotiCopyConstBorder_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot16u value);
/* With 2-byte pixels, a step of 256, topBorderHeight 2 and leftBorderWidth 3, the destination
   begins 2 * 256 + 3 * 2 = 518 bytes before pSrcDst. When a caller derives pSrcDst from the
   destination corner, the row part is added in bytes and the column part in pixels. */
StatusCode zotiCopyConstBorder_16u_C1IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot16u value);
StatusCode zotiCopyConstBorder_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot16u* pValue);
StatusCode zotiCopyConstBorder_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16u* pValue);
StatusCode zotiCopyConstBorder_16u_C3IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16u* pValue);
StatusCode zotiCopyConstBorder_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot16u* pValue);
StatusCode zotiCopyConstBorder_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16u* pValue);
StatusCode zotiCopyConstBorder_16u_C4IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16u* pValue);
/* Although pValue holds three elements, a pixel still occupies four, or 8 bytes with 16-bit
   elements. A destination 50 pixels wide therefore needs a dstStep of at least 400 bytes. Sizing
   the rows from the number of fill elements would give 300 and make neighbouring rows overlap. */
StatusCode zotiCopyConstBorder_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot16u* pValue);
StatusCode zotiCopyConstBorder_16u_AC4R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16u* pValue);
StatusCode zotiCopyConstBorder_16u_AC4IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16u* pValue);
/* The fill is signed, so negative borders can be given directly. The distinct pointer types keep
   signed and unsigned images apart at compile time: -1 here has the same 16 bits as 65535 in the
   16u form, so a cast between the two would compile yet change what the border value means to
   later arithmetic. */
StatusCode zotiCopyConstBorder_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, zot16s value);
StatusCode zotiCopyConstBorder_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot16s value);
StatusCode zotiCopyConstBorder_16s_C1IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot16s value);
StatusCode zotiCopyConstBorder_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot16s* pValue);
StatusCode zotiCopyConstBorder_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16s* pValue);
StatusCode zotiCopyConstBorder_16s_C3IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16s* pValue);
/* Each four-channel 16-bit pixel takes 8 bytes, and all four fill elements are signed. pSrc and
   pDst have separate steps, so the source can be a tightly packed image or a window in a wider
   one: an 80-pixel window of a 200-pixel packed image is passed with srcStep 200 * 8 = 1600, not
   80 * 8 = 640. */
StatusCode zotiCopyConstBorder_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot16s* pValue);
StatusCode zotiCopyConstBorder_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16s* pValue);
StatusCode zotiCopyConstBorder_16s_C4IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16s* pValue);
StatusCode zotiCopyConstBorder_16s_AC4R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot16s* pValue);
StatusCode zotiCopyConstBorder_16s_AC4R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16s* pValue);
StatusCode zotiCopyConstBorder_16s_AC4IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot16s* pValue);
/* The fill travels as an integer, which matters for large values: 16777217 can be stored exactly
   here, while the 32f form would round it to 16777216, because a single-precision float has 24
   significant bits. Images of labels or counters therefore belong in this form rather than being
   passed through floats. */
StatusCode zotiCopyConstBorder_32s_C1R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, zot32s value);
StatusCode zotiCopyConstBorder_32s_C1R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot32s value);
StatusCode zotiCopyConstBorder_32s_C1IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot32s value);
/* The int step limits the row length before the int width does. At 12 bytes per pixel, the largest
   32-bit step of 2147483647 covers 178956970 whole pixels. Wider rows need the _L form, whose step
   is 64 bits. */
StatusCode zotiCopyConstBorder_32s_C3R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_C3R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_C3IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_C4R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_C4R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_C4IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_AC4R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_AC4R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32s* pValue);
StatusCode zotiCopyConstBorder_32s_AC4IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32s* pValue);
/* The fill is a zot32f passed by value, so C callers need this prototype in scope: without it, the
   default argument promotions would pass a double. Integer and double arguments are converted at
   the call, so 0 becomes 0.0f and 0.1 becomes the nearest single-precision value, which is what
   later comparisons against the border must use. */
StatusCode zotiCopyConstBorder_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, zot32f value);
StatusCode zotiCopyConstBorder_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot32f value);
StatusCode zotiCopyConstBorder_32f_C1IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, zot32f value);
StatusCode zotiCopyConstBorder_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot32f* pValue);
StatusCode zotiCopyConstBorder_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32f* pValue);
/* Each pixel takes 12 bytes. With a step of 1200, topBorderHeight 1 and leftBorderWidth 2, the
   destination starts 1200 + 24 = 1224 bytes before pSrcDst. The step has to cover the full
   destination row, not just the source row, because the left and right borders lie in the same
   rows as the source. */
StatusCode zotiCopyConstBorder_32f_C3IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32f* pValue);
StatusCode zotiCopyConstBorder_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot32f* pValue);
StatusCode zotiCopyConstBorder_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32f* pValue);
StatusCode zotiCopyConstBorder_32f_C4IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32f* pValue);
StatusCode zotiCopyConstBorder_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const zot32f* pValue);
StatusCode zotiCopyConstBorder_32f_AC4R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32f* pValue);
/* When topBorderHeight and leftBorderWidth are both zero, pSrcDst is also the first destination
   pixel, and the frame consists only of the columns to the right and the rows below. If the two
   regions also have equal sizes, no frame remains and there is no border pixel for pValue to apply
   to. */
StatusCode zotiCopyConstBorder_32f_AC4IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth, const zot32f* pValue);

/* Mirror border: reflection about the edge pixels, the edge itself not repeated. */
StatusCode zotiCopyMirrorBorder_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* Unlike the constant family, this one also has in-place forms with int parameters. A source row 1
   2 3 4 with two border pixels on each side becomes 3 2 1 2 3 4 3 2: the edge values 1 and 4
   appear once, and the reflection starts with their inner neighbours. */
StatusCode zotiCopyMirrorBorder_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* To find where a border pixel comes from, take x - leftBorderWidth as the source column s. For a
   source of width w, a negative s reads column -s, and an s of w or more reads 2 * (w - 1) - s.
   With w = 4 and leftBorderWidth 2, destination column 0 gives s = -2 and reads column 2, while
   column 7 gives s = 5 and reads column 6 - 5 = 1. */
StatusCode zotiCopyMirrorBorder_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* A single reflection has only w - 1 pixels to offer on each side, since the edge pixel is not
   used again. For a source 4 pixels wide that is a border of 3; a fourth column would have to look
   past the opposite edge. A source one pixel wide has no inner neighbour at all. The same holds
   for rows, so compare border widths with the source size before calling. */
StatusCode zotiCopyMirrorBorder_8u_C1IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* The reflection reverses the order of pixels, not of the channels within them. For a row of two
   pixels (1,2,3) (4,5,6) and a left border of 1, the border pixel is (4,5,6), never (6,5,4).
   Treating the row as a single-channel image three times as wide would give the wrong result. */
StatusCode zotiCopyMirrorBorder_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_8u_C3IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* The mirror family has no AC4 variants, so four-channel images go through C4, where the fourth
   channel is mirrored along with the others. A caller that needs the frame's old alpha must save
   it before the call and restore it afterwards. */
StatusCode zotiCopyMirrorBorder_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_8u_C4IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* The source pixels are already in their final place, so the work left for an in-place call is the
   frame around them. The image must have been allocated at the destination size with the source
   placed at the border offset; a tightly allocated source has no room for the rows above it or the
   columns to its left. */
StatusCode zotiCopyMirrorBorder_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C1IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* Rows follow the same rule as columns. With a source 5 rows high and topBorderHeight 2,
   destination rows 0 and 1 read source rows 2 and 1, row 2 is source row 0, and row 7, the first
   one below the source, reads source row 2 * 4 - 5 = 3. */
StatusCode zotiCopyMirrorBorder_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C3IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16u_C4IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* Corners reflect in both directions at once. With a top and a left border of 1, the destination's
   first pixel takes the source pixel at row 1, column 1, not the source corner. The corner itself
   appears only at its own place, which keeps the picture symmetric about the edge pixels. */
StatusCode zotiCopyMirrorBorder_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C1IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C3IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_16s_C4IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* The parameter list ends after leftBorderWidth: a mirrored frame is determined entirely by the
   source and the geometry, so there is no fill argument. Switching a call from the constant border
   to this one means dropping the last argument as well as changing the name. */
StatusCode zotiCopyMirrorBorder_32s_C1R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C1IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C1R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C1IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C3R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* The int forms keep their steps and border widths in int, but the byte offset a caller computes
   from them can exceed that range: 200000 border rows with a step of 12000 give 2400000000, more
   than a 32-bit int holds. Widen one factor to 64 bits before multiplying when deriving pSrcDst
   from the image start. */
StatusCode zotiCopyMirrorBorder_32s_C3IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C3R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C3IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C4R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C4IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C4R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32s_C4IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* Each border value is the value of an existing source pixel, not a blend of neighbours, so
   reflection introduces no rounding. A source row 0.5 1.5 2.5 with one border pixel on each side
   gives 1.5 0.5 1.5 2.5 1.5. */
StatusCode zotiCopyMirrorBorder_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C1IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C3IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyMirrorBorder_32f_C4IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);

/* Replicate border: every border pixel takes the nearest edge pixel (AC4: alpha is left as it was). */
StatusCode zotiCopyReplicateBorder_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* The source column is x - leftBorderWidth held within 0 and w - 1. A row 5 6 7 in a destination 6
   wide with leftBorderWidth 2 becomes 5 5 5 6 7 7: columns 0 and 1 are held at source column 0,
   and column 5 is held at source column 2. In contrast to the mirror border, the edge value is
   repeated. */
StatusCode zotiCopyReplicateBorder_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C1IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* Clamping to the edge always finds a pixel, however wide the border is, so there is no limit tied
   to the source size as there is with a single reflection. A source of one pixel fills the whole
   destination with that colour. The source must still have at least one pixel, since otherwise
   there is no edge to repeat. */
StatusCode zotiCopyReplicateBorder_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C3IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* All four channels are replicated, alpha included. If the nearest edge pixel is 10, 20, 30, 40, a
   frame pixel that held 0, 0, 0, 255 becomes 10, 20, 30, 40. The AC4 form, given the same input,
   leaves 10, 20, 30, 255. */
StatusCode zotiCopyReplicateBorder_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_C4IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* The in-place AC4 form depends on what the frame held before the call, because its alpha
   survives. Set the alpha across the full destination region when preparing the image, not just
   across the source part; otherwise the frame has the new colours but keeps stale alpha. */
StatusCode zotiCopyReplicateBorder_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_AC4R_L(const zot8u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot8u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_8u_AC4IR_L(zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* Where the frame lies outside the source both vertically and horizontally, both coordinates are
   clamped, so each corner block has a single value. With topBorderHeight 2 and leftBorderWidth 3,
   the 2 x 3 block at the upper left repeats the first source pixel six times. */
StatusCode zotiCopyReplicateBorder_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C1IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C3IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_C4IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_AC4R_L(const zot16u* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16u* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16u_AC4IR_L(zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* Top and bottom borders behave like the sides: each frame row above the source repeats the first
   source row, extended left and right by its end pixels. For a source 4 rows high with
   topBorderHeight 2, destination row 7 corresponds to row 5 and is held at source row 3. */
StatusCode zotiCopyReplicateBorder_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C1IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C3IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_C4IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_AC4R(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_AC4R_L(const zot16s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot16s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_16s_AC4IR_L(zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* For integer images the result contains no value that the source did not already have, which
   suits label or index data. A constant border brings in its fill value, which can collide with a
   label in use. */
StatusCode zotiCopyReplicateBorder_32s_C1R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C1IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C1R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C1IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C3R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C3IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C3R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C3IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C4R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C4IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C4R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_C4IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* AC4 has the same 16-byte pixel as C4 for 32-bit elements, so the steps and the in-place offset
   are computed alike for both. The two calls also take the same argument types, which makes the
   name the only thing that decides whether the border alpha is overwritten. */
StatusCode zotiCopyReplicateBorder_32s_AC4R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_AC4IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_AC4R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32s_AC4IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C1IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C3IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_C4IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyReplicateBorder_32f_AC4R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* With 16-byte pixels, a step of 4096, topBorderHeight 3 and leftBorderWidth 5, the destination
   starts 3 * 4096 + 5 * 16 = 12368 bytes before pSrcDst. Because the step is a signed 64-bit
   value, a caller should do this sum in signed arithmetic too, so that subtracting it from an
   address or index does not wrap. */
StatusCode zotiCopyReplicateBorder_32f_AC4IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);

/* Wrap border: the source region repeats periodically in both directions. */
StatusCode zotiCopyWrapBorder_32s_C1R(const zot32s* pSrc, int srcStep, ImageSize srcRoiSize, zot32s* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* Each side of the frame comes from the opposite side of the source. A row 1 2 3 4 with two border
   pixels on both sides becomes 3 4 1 2 3 4 1 2, so stepping over an edge continues the sequence as
   if the image were a tile. */
StatusCode zotiCopyWrapBorder_32s_C1IR(zot32s* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
/* The source column is x - leftBorderWidth modulo the source width, with a non-negative result. In
   C, % keeps the sign of the dividend, so code that reproduces this mapping must add the width
   back: with leftBorderWidth 2 and width 4, column 0 gives -2, which becomes 2 after adding 4. */
StatusCode zotiCopyWrapBorder_32s_C1R_L(const zot32s* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32s* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
StatusCode zotiCopyWrapBorder_32s_C1IR_L(zot32s* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* The wrap family covers only single-channel 32s and 32f images, while the other three also cover
   8-bit and 16-bit elements and several channels. This kind of frame matches data that is
   periodic, such as the input of a circular convolution, where the right neighbour of the last
   column is the first column. */
StatusCode zotiCopyWrapBorder_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyWrapBorder_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize srcRoiSize, ImageSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
StatusCode zotiCopyWrapBorder_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, ImageSizeL srcRoiSize, zot32f* pDst, zot64s dstStep, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);
/* Periodic repetition also defines borders wider than the source. With a source width of 3 and
   leftBorderWidth 5, destination column 0 gives -5, which is 1 modulo 3, so the row 7 8 9 starts 8
   9 7 8 9 before the source itself. Corners wrap in both directions, so the pixel just above and
   left of the source is the source's last pixel. */
StatusCode zotiCopyWrapBorder_32f_C1IR_L(zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL srcRoiSize, ImageSizeL dstRoiSize, zot64s topBorderHeight, zot64s leftBorderWidth);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
