#ifndef ZOTIP_LOGIC_H
#define ZOTIP_LOGIC_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Comparison of two images: a mask byte of 255 where pSrc1 op pSrc2 holds in every compared channel
   (C3 three, C4 four, AC4 the first three) and 0 elsewhere; 8u and 16u compare unsigned, 16s
   signed, 32f ordered (NaN compares false, +0 equals -0). An operation outside 0 ... 4 returns
   StatusUnsupportedMode and writes nothing. */
StatusCode zotiCompare_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_16s_AC4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompare_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);

/* Comparison of an image with one constant per colour channel, read as pSrc op value, with the mask
   and the orders of the comparison of two images. */
StatusCode zotiCompareC_8u_C1R(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16s_C1R(const zot16s* pSrc, int srcStep, zot16s value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16s_C3R(const zot16s* pSrc, int srcStep, const zot16s value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16s_C4R(const zot16s* pSrc, int srcStep, const zot16s value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_16s_AC4R(const zot16s* pSrc, int srcStep, const zot16s value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);
StatusCode zotiCompareC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, CompareOp zotCmpOp);

/* Equality within a tolerance: 255 where |a - b| <= eps in every compared channel (equal values
   always pass; NaN fails), 0 elsewhere. A negative eps returns StatusBadEpsilon. */
StatusCode zotiCompareEqualEps_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEpsC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEps_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEpsC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEps_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEpsC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEps_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);
StatusCode zotiCompareEqualEpsC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, zot32f eps);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
