#ifndef ZOTIP_FILTER_BOX_H
#define ZOTIP_FILTER_BOX_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Box filter: the mean of a maskSize window around every pixel. Pixels outside the region come from
   memory on the sides the border word declares valid, elsewhere from a replicated, mirrored or
   constant border built in the caller's work buffer (size from zotiFilterBoxBorderGetBufferSize). A
   destination equal to the source is filtered in place. */
StatusCode zotiFilterBoxBorderGetBufferSize(ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterBoxBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot8u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot8u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot8u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot8u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16u* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16s* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16s* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16s* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot16s* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot32f* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot32f* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot32f* pBorderValue, zot8u* pBuffer);
StatusCode zotiFilterBoxBorder_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, BorderType border, const zot32f* pBorderValue, zot8u* pBuffer);

/* Unbordered 64f box filter: pSrc is the pixel under the anchor of output pixel (0, 0); the memory
   around the region must hold every pixel the windows cover. */
StatusCode zotiFilterBox_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, ImagePoint anchor);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
