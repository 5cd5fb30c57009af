/*
 * Declares the C interface for operations that move pixels or channels about without computing new
 * sample values: mirroring, transposing, reordering channels and spreading one channel over
 * several. The caller owns every buffer and passes a pointer and a step for each, plus one region
 * size by value; the result goes to the destination memory and the return value carries only a
 * status. C linkage rules out overloading, so each combination of sample type and channel layout
 * needs a function name of its own. The main thing to get right is which image roiSize describes,
 * because that differs between the operations that exchange width and height.
 */
#ifndef ZOTIP_ORIENTATION_H
#define ZOTIP_ORIENTATION_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Mirror about the horizontal axis (0), the vertical axis (1), both (2), the main diagonal (3) or
   the anti-diagonal (4). roiSize is the size of both regions for axes 0, 1 and 2; for axes 3 and 4
   (one-channel 8u, 16u, 16s, 32s and 32f forms) it is the destination's size, and the source region
   is roiSize.height pixels wide and roiSize.width rows high. */
StatusCode zotiMirror_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
/* In the in-place form one pointer and one step serve as both source and destination. For axes 0,
   1 and 2 pixels trade places in pairs, so neither of a pair may be overwritten before both are
   read. With a height of 5 and axis 0, rows 0 and 4 swap, rows 1 and 3 swap, and row 2 stays where
   it is. */
StatusCode zotiMirror_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
/* The pixel is the unit that moves, so channel order inside it survives the mirror. With axis 1
   and a width of 4, the three samples of column 0 land together in column 3. Axes 3 and 4 are not
   offered for this layout, as the note above limits them to one channel. */
StatusCode zotiMirror_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
/* Axis 2 combines the two straight mirrors, which equals a half turn: destination (x, y) comes
   from source (width - 1 - x, height - 1 - y). In a 4 by 3 region, destination (0, 0) takes source
   (3, 2). */
StatusCode zotiMirror_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
/* For axis 4, destination (x, y) comes from source (roiSize.height - 1 - y, roiSize.width - 1 -
   x). With roiSize 4 wide and 3 high the source is 3 wide and 4 high, and destination (0, 0) takes
   source (2, 3), its bottom right pixel. Passing the source's size instead would describe regions
   of the wrong shape unless they are square. */
StatusCode zotiMirror_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
/* Source and destination steps are separate arguments and neither is tied to roiSize.width, so
   rows may be padded differently in the two images, and a region inside a larger image can be
   named by its first pixel and that image's step. */
StatusCode zotiMirror_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_C1R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_C1IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_C3R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_C3IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_C4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_C4IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_AC4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32s_AC4IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MirrorAxis flip);
StatusCode zotiMirror_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, MirrorAxis flip);

/* Transpose: destination pixel (x, y) = source pixel (y, x). roiSize is the source's size; the
   destination region is roiSize.height pixels wide and roiSize.width rows high (the opposite of the
   mirror about axis 3 or 4, whose roiSize is the destination's). */
StatusCode zotiTranspose_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* One step has to serve the layout both before and after the call, while the region turns from
   width by height into height by width. Only a square region covers the same pixels before and
   after; there, the diagonal stays put and (x, y) trades with (y, x). */
StatusCode zotiTranspose_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* To turn a 640 by 480 source into a 480 by 640 result, pass roiSize as 640 by 480 here. The
   one-channel mirror about axis 3 gives the same picture but expects 480 by 640, so swapping one
   call for the other also means exchanging the two sizes. */
StatusCode zotiTranspose_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_32s_C1R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_32s_C1IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_32s_C3R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_32s_C3IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_32s_C4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_32s_C4IR(zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiTranspose_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiTranspose_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Channel reordering: destination channel i receives source channel dstOrder[i]. In the C3C4 forms
   an order value of 3 writes val and a value above 3 leaves the channel unchanged. roiSize is the
   size of both regions, in pixels. */
StatusCode zotiSwapChannels_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
/* Source and destination channels share memory, so the samples of a pixel must be read before its
   first write. With dstOrder {1, 2, 0}, the pixel (10, 20, 30) becomes (20, 30, 10); storing 20 in
   channel 0 first would lose the 10 that channel 2 still needs. */
StatusCode zotiSwapChannels_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const int dstOrder[3]);
/* The bound in dstOrder[4] is only a note to the reader, since an array parameter is really a
   pointer in C and C++. The compiler will not reject a three-entry array here, so the caller must
   supply all four entries. */
StatusCode zotiSwapChannels_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4]);
StatusCode zotiSwapChannels_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const int dstOrder[4]);
/* Pixels have four channels but the order has three entries, so the caller has no means of
   choosing a source for the fourth channel. */
StatusCode zotiSwapChannels_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
/* With dstOrder {2, 1, 0, 3} and val 255, the source pixel (10, 20, 30) becomes (30, 20, 10, 255).
   With {2, 1, 0, 4} the fourth channel keeps what the destination already held, so that memory
   must be initialised beforehand and val plays no part in the result. */
StatusCode zotiSwapChannels_8u_C3C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4], zot8u val);
/* The source has four channels here, so an order value of 3 names its last channel, not a fill
   value as in the C3C4 form. With {3, 0, 1}, the pixel (10, 20, 30, 40) becomes (40, 10, 20). */
StatusCode zotiSwapChannels_8u_C4C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
/* From this sample type on, the channel reordering has no in-place forms; those are declared for
   8u alone, with three or four channels. */
StatusCode zotiSwapChannels_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4]);
StatusCode zotiSwapChannels_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_16u_C3C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4], zot16u val);
StatusCode zotiSwapChannels_16u_C4C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4]);
StatusCode zotiSwapChannels_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_16s_C3C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4], zot16s val);
StatusCode zotiSwapChannels_16s_C4C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_32s_C3R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_32s_C4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4]);
StatusCode zotiSwapChannels_32s_AC4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_32s_C3C4R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4], zot32s val);
StatusCode zotiSwapChannels_32s_C4C3R(const zot32s* pSrc, int srcStep, zot32s* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
StatusCode zotiSwapChannels_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4]);
StatusCode zotiSwapChannels_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);
/* val has the sample type of the image and no scale is passed with it, so it must be given in the
   image's own range: for data running from 0 to 1, a full fourth channel is 1.0f, not 255. */
StatusCode zotiSwapChannels_32f_C3C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const int dstOrder[4], zot32f val);
StatusCode zotiSwapChannels_32f_C4C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const int dstOrder[3]);

/* A one-channel image written into every channel of a three- or four-channel image. roiSize is the
   size of both regions, in pixels. */
StatusCode zotiDup_8u_C1C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The fourth channel receives the source sample too, not a constant: a source value of 77 gives
   (77, 77, 77, 77). A caller who wants a fixed fourth channel has to set it afterwards. */
StatusCode zotiDup_8u_C1C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
