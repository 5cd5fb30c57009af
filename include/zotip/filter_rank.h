#ifndef ZOTIP_FILTER_RANK_H
#define ZOTIP_FILTER_RANK_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* 3x3 dilation (maximum) and erosion (minimum) of 64f images without a border: the row above and
   below and the column left and right of the region are read from memory. Equal or unordered
   operands give the later one, in the order M(row below, M(row, row above)) of M(M(left, centre),
   right). */
StatusCode zotiDilate3x3_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiErode3x3_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize);

/* Maximum filter with border: each pixel becomes, channel by channel, the maximum of the maskSize
   window whose anchor is ((width - 1) / 2, (height - 1) / 2). Pixels outside the region come from
   memory on the sides the border word declares valid, elsewhere from a replicated, mirrored or
   constant border (kinds 1, 3, 6, or 0xF0) built in the work buffer (size from
   zotiFilterMaxBorderGetBufferSize). 32f: r > e ? r : e from the window's first pixel, left to
   right, then the rows from the top. A 1x1 mask copies. AC4 leaves the destination's alpha as it
   was. */
StatusCode zotiFilterMaxBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMaxBorder_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot32f borderValue[4], zot8u* pBuffer);

/* Minimum filter with border: as the maximum filter with the minimum (32f: r < e ? r : e);
   zotiFilterMinBorderGetBufferSize gives the same size. */
StatusCode zotiFilterMinBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterMinBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterMinBorder_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMinBorder_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType borderType, const zot32f borderValue[4], zot8u* pBuffer);

/* Median filters with borders: each pixel becomes the ((N >> 1) + 1)-th smallest of the N values of
   the odd mw x mh window centred on it (16s by signed value; 32f by the order of its bits: -NaN <
   -inf < -0 < +0 < +inf < +NaN). Pixels outside the region come from memory on the sides the border
   word flags (a mask one pixel wide or high needs none on the other axis), elsewhere from the
   replicate (1) or constant (6) kind; 0xF0 reads every side from memory. A destination equal to the
   source (with an equal step) is filtered in place. zotiFilterMedianBorderGetBufferSize gives the
   work buffer's bytes (-232 and 0 written when they do not fit in 31 bits). */
StatusCode zotiFilterMedianBorderGetBufferSize(ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterMedianBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, zot32f borderValue, zot8u* pBuffer);

/* Median filters with borders of three and four channels, each channel apart (AC4: the three colour
   channels, alpha never written); border kinds, in-memory sides and masks as for one channel, one
   border value a channel (three for AC4). Equal source and destination pointers are not an in-place
   request; no step is tested. */
StatusCode zotiFilterMedianBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterMedianBorder_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);

/* Medians without a border (the neighbours around the region are read from memory): the cross of a
   3x3 or 5x5 square (its centre row and column, 5 or 9 values) per channel, AC4 leaving alpha; the
   3x3 median whose centre counts weight times (an even weight is lowered by one and warned with 39;
   9 or more copies the source); the median of three 8u planes. Checks: pointers (-8), the size
   (-6), steps below 1 (-14; not for the planes), then the mask code (-33) or the weight (-211 when
   <= 0). */
StatusCode zotiFilterMedianCross_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianWeightedCenter3x3_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int weight);
StatusCode zotiFilterMedianCross_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianCross_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiMedian_8u_P3C1R(const zot8u* const pSrc[3], int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiFilterMedianCross_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianCross_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianCross_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianCross_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianCross_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianCross_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);

/* Colour (vector) medians without a border: each pixel takes the colour of the pixel of its 3x3
   (mask 33) or 5x5 (mask 55) window whose sum of distances to the other window pixels is least
   (distance: the sum of the absolute differences of the three colour channels; 32f sums in single
   precision per pixel in window order; the first least sum in row-major order wins, a NaN sum never
   does). AC4 neither reads nor writes alpha. Checks: pointers (-8), the size (-6), steps below 1
   (-14), the mask code (-33). */
StatusCode zotiFilterMedianColor_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianColor_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianColor_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianColor_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianColor_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);
StatusCode zotiFilterMedianColor_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask);

/* Medians without a border of 32f three- and four-channel images (C4: all four channels) and of 64f
   images: each element becomes the ((N >> 1) + 1)-th smallest of its channel's N values over the
   odd mw x mh window whose cell (anchor.x, anchor.y) lies on it, read from the memory around the
   region, floats by the order of their bits (-NaN < -inf < -0 < +0 < +inf < +NaN); rows are
   addressed by the step rounded down to whole elements. Checks: pointers (-8; 64f also the buffer),
   the size (-6), steps below 1 (-14), the mask (-33), the anchor (-34); 32f then a source step
   shorter than the window row (-14) and, for masks other than 1x1, 3x3, 5x5 and the lines of 3 and
   5, a null buffer (-8). zotiFilterMedianGetBufferSize gives 4 x mw x mh (32f) or (136 x mw x mh +
   208) rounded down to 16 (64f) bytes for 1, 3 or 4 channels (-232 and 0 written when they do not
   fit in 31 bits). */
StatusCode zotiFilterMedian_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot8u* pBuffer);
StatusCode zotiFilterMedian_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot8u* pBuffer);
StatusCode zotiFilterMedianGetBufferSize_32f(ImageSize dstRoiSize, ImageSize maskSize, unsigned int numChannels, int* pBufferSize);
StatusCode zotiFilterMedian_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot8u* pBuffer);
StatusCode zotiFilterMedianGetBufferSize_64f(ImageSize dstRoiSize, ImageSize maskSize, unsigned int numChannels, int* pBufferSize);

/* Work-buffer size of the maximum and minimum filters with border (the two queries give the same
   size), for a region, a mask, a data type (8u, 16u, 16s, 32f) and 1, 3 or 4 channels (4 for AC4).
   A size that does not fit in 31 bits gives 0 and StatusSizeOverflow. */
StatusCode zotiFilterMaxBorderGetBufferSize(ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterMinBorderGetBufferSize(ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, int* pBufferSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
