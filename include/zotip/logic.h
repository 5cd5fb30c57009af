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
StatusCode zotiAnd_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAnd_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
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
StatusCode zotiOr_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOr_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOr_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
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
StatusCode zotiXor_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXor_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXor_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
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
StatusCode zotiAndC_8u_C1IR(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_C3IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_C4IR(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_8u_AC4IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C1IR(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C3IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_C4IR(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAndC_16u_AC4IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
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
StatusCode zotiOrC_8u_C1IR(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_C3IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_C4IR(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_8u_AC4IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C1IR(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C3IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_C4IR(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiOrC_16u_AC4IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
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
StatusCode zotiXorC_8u_C1IR(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_C3IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_C4IR(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_8u_AC4IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C1IR(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C3IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_C4IR(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiXorC_16u_AC4IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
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
StatusCode zotiNot_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiNot_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiNot_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiNot_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiNot_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiNot_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiNot_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Left shift of channel k of every pixel by value[k] bits (C1: value), the low bits of x * 2^count:
   0 from the element's width on. AC4 leaves alpha as it was. */
StatusCode zotiLShiftC_8u_C1R(const zot8u* pSrc, int srcStep, zot32u value, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_C1IR(zot32u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_C3R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_C3IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_C4R(const zot8u* pSrc, int srcStep, const zot32u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_C4IR(const zot32u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_8u_AC4IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C1R(const zot16u* pSrc, int srcStep, zot32u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C1IR(zot32u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C3R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C3IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C4R(const zot16u* pSrc, int srcStep, const zot32u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_C4IR(const zot32u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_16u_AC4IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C1R(const zot32s* pSrc, int srcStep, zot32u value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C1IR(zot32u value, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C3R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C3IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C4R(const zot32s* pSrc, int srcStep, const zot32u value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_C4IR(const zot32u value[4], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_AC4R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLShiftC_32s_AC4IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Right shift of channel k of every pixel by value[k] bits (C1: value): 8u and 16u logical (0 from
   the width on), 16s and 32s arithmetic, floor(x / 2^count) (the sign, -1 or 0, from the width
   minus one on). AC4 leaves alpha as it was. */
StatusCode zotiRShiftC_8u_C1R(const zot8u* pSrc, int srcStep, zot32u value, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_C1IR(zot32u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_C3R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_C3IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_C4R(const zot8u* pSrc, int srcStep, const zot32u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_C4IR(const zot32u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_AC4R(const zot8u* pSrc, int srcStep, const zot32u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_8u_AC4IR(const zot32u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C1R(const zot16u* pSrc, int srcStep, zot32u value, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C1IR(zot32u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C3R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C3IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C4R(const zot16u* pSrc, int srcStep, const zot32u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_C4IR(const zot32u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_AC4R(const zot16u* pSrc, int srcStep, const zot32u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16u_AC4IR(const zot32u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C1R(const zot16s* pSrc, int srcStep, zot32u value, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C1IR(zot32u value, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C3R(const zot16s* pSrc, int srcStep, const zot32u value[3], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C3IR(const zot32u value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C4R(const zot16s* pSrc, int srcStep, const zot32u value[4], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_C4IR(const zot32u value[4], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_AC4R(const zot16s* pSrc, int srcStep, const zot32u value[3], zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_16s_AC4IR(const zot32u value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C1R(const zot32s* pSrc, int srcStep, zot32u value, zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C1IR(zot32u value, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C3R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C3IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C4R(const zot32s* pSrc, int srcStep, const zot32u value[4], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_C4IR(const zot32u value[4], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_AC4R(const zot32s* pSrc, int srcStep, const zot32u value[3], zot32s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiRShiftC_32s_AC4IR(const zot32u value[3], zot32s* pSrcDst, int srcDstStep, ImageSize roiSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
