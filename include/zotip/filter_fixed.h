#ifndef ZOTIP_FILTER_FIXED_H
#define ZOTIP_FILTER_FIXED_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Work-buffer sizes of the derivative filters with borders, one query per operator, each serving
   its 8u-to-16s (types 1, 7), 16s (7, 7) and 32f (13, 13) forms; one channel. */
StatusCode zotiFilterPrewittHorizBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterPrewittVertBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterRobertsDownBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterRobertsUpBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterScharrHorizMaskBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterScharrVertMaskBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterSobelHorizBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterSobelHorizSecondBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterSobelNegVertBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterSobelVertBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterSobelVertSecondBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);

/* Derivative filters with borders over 3x3 masks (Sobel also 5x5): Horiz smooths along the row and
   takes the row below minus the row above; Vert takes the left neighbour minus the right (Scharr:
   right minus left) and smooths down the column, with weights 1, 1, 1 (Prewitt), 3, 10, 3 (Scharr),
   1, 2, 1 (Sobel; 1, 4, 6, 4, 1 for 5x5). 16s sums are exact and saturated once; 32f is single
   precision. Pixels outside the region come from memory on the sides the border word flags,
   elsewhere from the replicate, mirror or constant kind; the work buffer's size comes from the
   operator's GetBufferSize. A destination equal to the source (with an equal step) is filtered in
   place. */
StatusCode zotiFilterPrewittHorizBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterPrewittVertBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterScharrHorizMaskBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterScharrVertMaskBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelHorizBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelVertBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterPrewittHorizBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterPrewittVertBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterScharrHorizMaskBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterScharrVertMaskBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelHorizBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelHorizSecondBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelNegVertBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelVertBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelVertSecondBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);

/* Roberts cross differences with borders: RobertsDown gives each pixel minus its upper-left
   neighbour, RobertsUp each pixel minus its upper-right neighbour (16s saturated, 32f single
   precision); mask 3x3 only; borders and in place as above. */
StatusCode zotiFilterRobertsDownBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterRobertsUpBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterRobertsDownBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterRobertsUpBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);

/* Sharpen filter, 3x3: (17 x centre - sum of the 3x3 window) / 8 channel by channel, integers
   rounded to nearest with ties to even and saturated, 32f times 0.125. Pixels outside the region
   come from memory on the sides the border word declares valid, elsewhere from a replicated or
   constant border (kinds 1 and 6, or 0xF0) built in the work buffer (size from the query). AC4
   leaves the destination's alpha as it was. */
StatusCode zotiFilterSharpenBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterSharpenBorder_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[4], zot8u* pBuffer);

/* High-pass filter: mask 33 gives 8 x centre - the eight neighbours, mask 55 24 x centre - the 24
   others; integers saturated; borders as for the sharpen filter. */
StatusCode zotiFilterHipassBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterHipassBorder_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[4], zot8u* pBuffer);

/* Laplace filter: mask 33 gives 8 x centre - the eight neighbours, mask 55 the 5x5 kernel with rows
   (-1 -3 -4 -3 -1), (-3 0 6 0 -3), (-4 6 20 6 -4), (-3 0 6 0 -3), (-1 -3 -4 -3 -1); integers
   saturated; borders as for the sharpen filter. */
StatusCode zotiFilterLaplaceBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot8u borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot16s borderValue[4], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiFilterLaplaceBorder_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, const zot32f borderValue[4], zot8u* pBuffer);

/* Derivative filters with borders from 8u to 16s: the operators, masks and border rules of the 16s
   forms over an 8-bit source; every sum is exact. Only the destination step is tested (odd: -108);
   the work buffer must not be null and is not used. */
StatusCode zotiFilterPrewittHorizBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterPrewittVertBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterRobertsDownBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterRobertsUpBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterScharrHorizMaskBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterScharrVertMaskBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelHorizBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelHorizSecondBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelNegVertBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelVertBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobelVertSecondBorder_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, MaskCode mask, BorderType borderType, zot8u borderValue, zot8u* pBuffer);

/* Work-buffer sizes of the fixed-kernel border filters, for a region, a mask (33 or 55; the sharpen
   filter 33 only), the source and destination data types (equal: 8u, 16s or 32f) and 1, 3 or 4
   channels (4 for AC4). A size that does not fit in 31 bits gives 0 and StatusSizeOverflow. */
StatusCode zotiFilterSharpenBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterHipassBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterLaplaceBorderGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
