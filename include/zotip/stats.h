#ifndef ZOTIP_STATS_H
#define ZOTIP_STATS_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The moment state: 400 bytes of caller memory, used at the caller's address. */
typedef struct MomentState MomentState;

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* The work buffer of zotiQualityIndex in bytes: with W the width rounded up to 16, 8 W + 64 for one
   channel (channel code 1), for three (3) or three with alpha (9) 27 W + 64 (8u), 30 W + 64 (16u)
   or 24 W + 64 (32f). A null pointer -8, a width or height below 1 -6, a data type other than 1, 5,
   13 -12, another channel code -47, a size that does not fit in 31 bits -232. */
StatusCode zotiQualityIndexGetBufferSize(DataTypeCode srcType, ChannelCode channel, ImageSize roiSize, int* pBufferSize);

/* The work buffer of zotiSAD: always 0 bytes. A null pointer -8, a width or height below 1 -6, a
   data type other than 8u, 16u, 16s, 32f -12, a channel count other than 1 or a shape other than
   0x10000 -9999. */
StatusCode zotiSADGetBufferSize(ImageSize srcRoiSize, ImageSize tplRoiSize, DataTypeCode dataType, int numChannels, AlgorithmWord algType, int* pBufferSize);

/* The least (Min), the greatest (Max) or both (MinMax) value of each channel of the region, in the
   pixel type (AC4: the three colour channels; three elements are written). The step is not
   examined. 32f: Min and Max take an incoming NaN, MinMax ignores NaN values except a NaN first
   pixel, which gives NaN. */
StatusCode zotiMax_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u* pMax);
StatusCode zotiMin_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u* pMin);
StatusCode zotiMinMax_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u* pMin, zot8u* pMax);
StatusCode zotiMax_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMax[3]);
StatusCode zotiMin_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[3]);
StatusCode zotiMinMax_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[3], zot8u pMax[3]);
StatusCode zotiMax_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMax[3]);
StatusCode zotiMin_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[3]);
StatusCode zotiMinMax_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[3], zot8u pMax[3]);
StatusCode zotiMax_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMax[4]);
StatusCode zotiMin_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[4]);
StatusCode zotiMinMax_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[4], zot8u pMax[4]);
StatusCode zotiMax_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u* pMax);
StatusCode zotiMin_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u* pMin);
StatusCode zotiMinMax_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u* pMin, zot16u* pMax);
StatusCode zotiMax_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMax[3]);
StatusCode zotiMin_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[3]);
StatusCode zotiMinMax_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[3], zot16u pMax[3]);
StatusCode zotiMax_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMax[3]);
StatusCode zotiMin_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[3]);
StatusCode zotiMinMax_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[3], zot16u pMax[3]);
StatusCode zotiMax_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMax[4]);
StatusCode zotiMin_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[4]);
StatusCode zotiMinMax_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[4], zot16u pMax[4]);
StatusCode zotiMax_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s* pMax);
StatusCode zotiMin_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s* pMin);
StatusCode zotiMinMax_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s* pMin, zot16s* pMax);
StatusCode zotiMax_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMax[3]);
StatusCode zotiMin_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[3]);
StatusCode zotiMinMax_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[3], zot16s pMax[3]);
StatusCode zotiMax_16s_AC4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMax[3]);
StatusCode zotiMin_16s_AC4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[3]);
StatusCode zotiMinMax_16s_AC4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[3], zot16s pMax[3]);
StatusCode zotiMax_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMax[4]);
StatusCode zotiMin_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[4]);
StatusCode zotiMinMax_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[4], zot16s pMax[4]);
StatusCode zotiMax_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f* pMax);
StatusCode zotiMin_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f* pMin);
StatusCode zotiMinMax_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f* pMin, zot32f* pMax);
StatusCode zotiMax_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMax[3]);
StatusCode zotiMin_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[3]);
StatusCode zotiMinMax_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[3], zot32f pMax[3]);
StatusCode zotiMax_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMax[3]);
StatusCode zotiMin_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[3]);
StatusCode zotiMinMax_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[3], zot32f pMax[3]);
StatusCode zotiMax_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMax[4]);
StatusCode zotiMin_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[4]);
StatusCode zotiMinMax_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[4], zot32f pMax[4]);

/* The least (MinIndx) or greatest (MaxIndx) value of each channel with its first position in row
   order: the lowest row that holds it, then the lowest column in that row (AC4: the three colour
   channels; three entries of each array are written). The step is not examined. 32f: +0 and -0 are
   one value; with NaN values the results are unspecified. */
StatusCode zotiMaxIndx_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u* pMax, int* pIndexX, int* pIndexY);
StatusCode zotiMinIndx_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u* pMin, int* pIndexX, int* pIndexY);
StatusCode zotiMaxIndx_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMax[4], int pIndexX[4], int pIndexY[4]);
StatusCode zotiMinIndx_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot8u pMin[4], int pIndexX[4], int pIndexY[4]);
StatusCode zotiMaxIndx_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u* pMax, int* pIndexX, int* pIndexY);
StatusCode zotiMinIndx_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u* pMin, int* pIndexX, int* pIndexY);
StatusCode zotiMaxIndx_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMax[4], int pIndexX[4], int pIndexY[4]);
StatusCode zotiMinIndx_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot16u pMin[4], int pIndexX[4], int pIndexY[4]);
StatusCode zotiMaxIndx_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s* pMax, int* pIndexX, int* pIndexY);
StatusCode zotiMinIndx_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s* pMin, int* pIndexX, int* pIndexY);
StatusCode zotiMaxIndx_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_16s_AC4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_16s_AC4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMax[4], int pIndexX[4], int pIndexY[4]);
StatusCode zotiMinIndx_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot16s pMin[4], int pIndexX[4], int pIndexY[4]);
StatusCode zotiMaxIndx_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f* pMax, int* pIndexX, int* pIndexY);
StatusCode zotiMinIndx_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f* pMin, int* pIndexX, int* pIndexY);
StatusCode zotiMaxIndx_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMax[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMinIndx_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[3], int pIndexX[3], int pIndexY[3]);
StatusCode zotiMaxIndx_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMax[4], int pIndexX[4], int pIndexY[4]);
StatusCode zotiMinIndx_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot32f pMin[4], int pIndexX[4], int pIndexY[4]);

/* The number of pixels of each channel with lowerBound <= value <= upperBound, modulo 2^32 (C3 and
   AC4: three counts and three bounds of each kind; alpha is not counted). 32f: a NaN pixel never
   counts, a NaN lower bound excludes nothing, a NaN upper bound counts nothing. A lower bound above
   its upper bound is refused with -7. */
StatusCode zotiCountInRange_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, int* counts, zot8u lowerBound, zot8u upperBound);
StatusCode zotiCountInRange_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, int counts[3], const zot8u lowerBound[3], const zot8u upperBound[3]);
StatusCode zotiCountInRange_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, int counts[3], const zot8u lowerBound[3], const zot8u upperBound[3]);
StatusCode zotiCountInRange_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, int* counts, zot32f lowerBound, zot32f upperBound);
StatusCode zotiCountInRange_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, int counts[3], const zot32f lowerBound[3], const zot32f upperBound[3]);
StatusCode zotiCountInRange_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, int counts[3], const zot32f lowerBound[3], const zot32f upperBound[3]);

/* Per-pixel extrema of two images: MaxEvery gives the (first) source's element a when a > b and the
   other element b otherwise, MinEvery a when a < b and b otherwise; 32f equal or unordered pairs
   (+0 against -0, a NaN) give b. In place, b is the source-destination and is replaced. AC4 leaves
   alpha as it was. */
StatusCode zotiMaxEvery_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMinEvery_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16s_C1IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16s_C1IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16s_C3IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16s_C3IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16s_C4IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16s_C4IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_16s_AC4IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_16s_AC4IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMinEvery_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMaxEvery_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMinEvery_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Norms of each channel as doubles: Norm of the image, NormDiff of the difference of the first and
   the second image, NormRel of the difference over the norm of the second (the reference). Inf is
   the largest magnitude (16s: -32768 counts as 32768), L1 the sum of magnitudes, L2 the root of the
   sum of squares; integer sums are exact. 32f L1 and L2: hint 2 sums in double precision, every
   other hint in single precision. NormRel: a zero reference (32f: below 2.2250738585072014e-308)
   gives NaN when the difference's norm is zero too and +infinity otherwise, with the warning 6; a
   NaN reference gives NaN. Checks: pointers (-8), size (-6), steps below 1 (-14), 16u the steps
   before the size. */
StatusCode zotiNorm_Inf_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_L1_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_L2_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_Inf_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_L1_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_L2_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_Inf_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_L1_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_L2_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_Inf_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_L1_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_L2_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_Inf_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_L1_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_L2_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_Inf_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_L1_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_L2_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_Inf_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_L1_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_L2_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_Inf_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_L1_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_L2_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_Inf_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_L1_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_L2_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_Inf_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_L1_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_L2_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_Inf_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_L1_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_L2_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_Inf_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_L1_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_L2_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_Inf_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_L1_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_L2_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_Inf_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_L1_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_L2_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_Inf_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_L1_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_L2_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_Inf_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_L1_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_L2_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_Inf_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_L1_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_L2_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_Inf_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_L1_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_L2_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_Inf_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_L1_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_L2_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_Inf_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_L1_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_L2_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_Inf_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_L1_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_L2_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_Inf_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_L1_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_L2_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_Inf_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_L1_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_L2_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_Inf_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_L1_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_L2_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_Inf_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_L1_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_L2_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_Inf_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_L1_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_L2_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_Inf_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_L1_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_L2_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_Inf_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNorm_L1_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue, AccuracyHint hint);
StatusCode zotiNorm_L2_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f* pValue, AccuracyHint hint);
StatusCode zotiNormDiff_Inf_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormDiff_L1_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue, AccuracyHint hint);
StatusCode zotiNormDiff_L2_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue, AccuracyHint hint);
StatusCode zotiNormRel_Inf_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue);
StatusCode zotiNormRel_L1_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue, AccuracyHint hint);
StatusCode zotiNormRel_L2_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f* pValue, AccuracyHint hint);
StatusCode zotiNorm_Inf_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNorm_L1_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3], AccuracyHint hint);
StatusCode zotiNorm_L2_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[3], AccuracyHint hint);
StatusCode zotiNormDiff_Inf_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormDiff_L1_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3], AccuracyHint hint);
StatusCode zotiNormDiff_L2_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3], AccuracyHint hint);
StatusCode zotiNormRel_Inf_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3]);
StatusCode zotiNormRel_L1_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3], AccuracyHint hint);
StatusCode zotiNormRel_L2_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[3], AccuracyHint hint);
StatusCode zotiNorm_Inf_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNorm_L1_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4], AccuracyHint hint);
StatusCode zotiNorm_L2_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pValue[4], AccuracyHint hint);
StatusCode zotiNormDiff_Inf_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormDiff_L1_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4], AccuracyHint hint);
StatusCode zotiNormDiff_L2_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4], AccuracyHint hint);
StatusCode zotiNormRel_Inf_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4]);
StatusCode zotiNormRel_L1_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4], AccuracyHint hint);
StatusCode zotiNormRel_L2_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pValue[4], AccuracyHint hint);

/* The sum (Sum) or the mean (Mean) of each channel as doubles; integer sums are exact. 32f: hint 2
   sums in double precision, every other hint in single precision except on regions at most 16
   pixels wide (three channels: 13), summed in double. The mean divides the sum by the pixel count
   (three and four channels: multiplies by its reciprocal). The step is not examined; Mean tests its
   result pointer first. */
StatusCode zotiMean_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f* pMean);
StatusCode zotiSum_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f* pSum);
StatusCode zotiMean_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[3]);
StatusCode zotiSum_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[3]);
StatusCode zotiMean_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[4]);
StatusCode zotiSum_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[4]);
StatusCode zotiMean_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f* pMean);
StatusCode zotiSum_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f* pSum);
StatusCode zotiMean_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[3]);
StatusCode zotiSum_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[3]);
StatusCode zotiMean_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[4]);
StatusCode zotiSum_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[4]);
StatusCode zotiMean_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f* pMean);
StatusCode zotiSum_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f* pSum);
StatusCode zotiMean_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[3]);
StatusCode zotiSum_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[3]);
StatusCode zotiMean_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[4]);
StatusCode zotiSum_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[4]);
StatusCode zotiMean_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f* pMean, AccuracyHint hint);
StatusCode zotiSum_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f* pSum, AccuracyHint hint);
StatusCode zotiMean_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[3], AccuracyHint hint);
StatusCode zotiSum_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[3], AccuracyHint hint);
StatusCode zotiMean_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pMean[4], AccuracyHint hint);
StatusCode zotiSum_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, zot64f pSum[4], AccuracyHint hint);

/* The quality index of each channel of two images, Q = 4 s12 m1 m2 / ((s11 + s22)(m1^2 + m2^2)) in
   single precision, m the channel means, s12 the sum of the products of the deviations from the
   means and s11, s22 the sums of their squares (AC4: the three colour channels). A denominator
   below 2^-23 gives NaN (0xFFC00000) and -210, every channel written. The work buffer (size from
   zotiQualityIndexGetBufferSize) must not be null. */
StatusCode zotiQualityIndex_8u32f_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot32f* pQualityIndex, zot8u* pBuffer);
StatusCode zotiQualityIndex_8u32f_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot32f pQualityIndex[3], zot8u* pBuffer);
StatusCode zotiQualityIndex_8u32f_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot32f pQualityIndex[3], zot8u* pBuffer);
StatusCode zotiQualityIndex_16u32f_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot32f* pQualityIndex, zot8u* pBuffer);
StatusCode zotiQualityIndex_16u32f_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot32f pQualityIndex[3], zot8u* pBuffer);
StatusCode zotiQualityIndex_16u32f_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot32f pQualityIndex[3], zot8u* pBuffer);
StatusCode zotiQualityIndex_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot32f* pQualityIndex, zot8u* pBuffer);
StatusCode zotiQualityIndex_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot32f pQualityIndex[3], zot8u* pBuffer);
StatusCode zotiQualityIndex_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot32f pQualityIndex[3], zot8u* pBuffer);

/* The dot product of two images per channel, as a double (C3 and AC4: three values, C4: four; AC4
   leaves the fourth element as it was). 8u, 16u, 16s: exact block sums added in block order; 32-bit
   types: fused multiply-adds into lanes by column, combined in a fixed order; AC4: one fused
   multiply-add per product in row order. A step of 0 is refused with -6; a negative step walks
   upward. */
StatusCode zotiDotProd_8u64f_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pDp);
StatusCode zotiDotProd_8u64f_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_8u64f_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_8u64f_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[4]);
StatusCode zotiDotProd_16u64f_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pDp);
StatusCode zotiDotProd_16u64f_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_16u64f_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_16u64f_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[4]);
StatusCode zotiDotProd_16s64f_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pDp);
StatusCode zotiDotProd_16s64f_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_16s64f_AC4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_16s64f_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[4]);
StatusCode zotiDotProd_32u64f_C1R(const zot32u* pSrc1, int src1Step, const zot32u* pSrc2, int src2Step, ImageSize roiSize, zot64f* pDp);
StatusCode zotiDotProd_32u64f_C3R(const zot32u* pSrc1, int src1Step, const zot32u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_32u64f_AC4R(const zot32u* pSrc1, int src1Step, const zot32u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_32u64f_C4R(const zot32u* pSrc1, int src1Step, const zot32u* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[4]);
StatusCode zotiDotProd_32s64f_C1R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, ImageSize roiSize, zot64f* pDp);
StatusCode zotiDotProd_32s64f_C3R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_32s64f_AC4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_32s64f_C4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[4]);
StatusCode zotiDotProd_32f64f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f* pDp);
StatusCode zotiDotProd_32f64f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_32f64f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[3]);
StatusCode zotiDotProd_32f64f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, ImageSize roiSize, zot64f pDp[4]);

/* Moments: the state (400 bytes at the caller's address) is sized, initialised, then filled with
   the ten raw moments m(p,q) = sum x^p y^q I(x,y), p + q <= 3, of each channel (C3 and AC4: three),
   x and y from the region's first pixel. The getters give, for one channel, the moment of order (p,
   q) about an origin, the central moment, their normalised forms (times m00^-((p+q)/2+1)) and the
   seven Hu invariants; an order pair outside the ten (a negative order or p + q > 3) is refused
   with -6, |m00| <= 2^-52 with -20 (the spatial moment excepted); nothing is written on failure. */
StatusCode zotiMoments64f_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_8u_AC4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_16u_AC4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiMoments64f_32f_AC4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, MomentState* pCtx);
StatusCode zotiGetCentralMoment_64f(const MomentState* pState, int mOrd, int nOrd, int nChannel, zot64f* pValue);
StatusCode zotiGetHuMoments_64f(const MomentState* pState, int nChannel, zot64f hm[7]);
StatusCode zotiGetNormalizedCentralMoment_64f(const MomentState* pState, int mOrd, int nOrd, int nChannel, zot64f* pValue);
StatusCode zotiGetNormalizedSpatialMoment_64f(const MomentState* pState, int mOrd, int nOrd, int nChannel, ImagePoint roiOffset, zot64f* pValue);
StatusCode zotiGetSpatialMoment_64f(const MomentState* pState, int mOrd, int nOrd, int nChannel, ImagePoint roiOffset, zot64f* pValue);
StatusCode zotiMomentGetStateSize_64f(AccuracyHint hint, int* pSize);
StatusCode zotiMomentInit_64f(MomentState* pState, AccuracyHint hint);

/* Window sums into 32f: SumWindowRow sums the pixels x - anchor ... x - anchor + maskSize - 1 of
   each row, SumWindowColumn the rows y - anchor ... y - anchor + maskSize - 1 of each column,
   channel by channel; each result is the exact sum rounded once to single precision. The source
   memory outside the region on the summed axis is read and must be valid; no step is tested.
   Checks: pointers (-8; the 16-bit three-channel column sums test the size, -6, first; the 16u row
   sums after the pointers), mask size below 1 (-33), anchor outside [0, maskSize) (-34); the other
   forms return 0 for an empty region. */
StatusCode zotiSumWindowColumn_8u32f_C1R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_8u32f_C1R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_8u32f_C3R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_8u32f_C3R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_8u32f_C4R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_8u32f_C4R(const zot8u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_16u32f_C3R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_16u32f_C3R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_16u32f_C4R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_16u32f_C4R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_16s32f_C3R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_16s32f_C3R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowColumn_16s32f_C4R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);
StatusCode zotiSumWindowRow_16s32f_C4R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int maskSize, int anchor);

/* Sum of absolute differences of the template against every position where it lies wholly inside
   the source (algType 0x10000, the valid shape): (srcWidth - tplWidth + 1) x (srcHeight - tplHeight
   + 1) results. Integer forms: the exact sum divided by 2^scaleFactor, rounded to nearest with ties
   to even (32 or more gives 0), saturated to 0x7FFFFFFF; 32f: single-precision sums in template row
   order. A destination sharing a byte with the source or the template is refused with -9999; a
   template larger than the source writes nothing. No work buffer is read (zotiSADGetBufferSize
   reports 0). */
StatusCode zotiSAD_8u32s_C1RSfs(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, const zot8u* pTpl, int tplStep, ImageSize tplRoiSize, zot32s* pDst, int dstStep, AlgorithmWord algType, int scaleFactor);
StatusCode zotiSAD_16u32s_C1RSfs(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, const zot16u* pTpl, int tplStep, ImageSize tplRoiSize, zot32s* pDst, int dstStep, AlgorithmWord algType, int scaleFactor);
StatusCode zotiSAD_16s32s_C1RSfs(const zot16s* pSrc, int srcStep, ImageSize srcRoiSize, const zot16s* pTpl, int tplStep, ImageSize tplRoiSize, zot32s* pDst, int dstStep, AlgorithmWord algType, int scaleFactor);
StatusCode zotiSAD_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, const zot32f* pTpl, int tplStep, ImageSize tplRoiSize, zot32f* pDst, int dstStep, AlgorithmWord algType);

/* Block extrema of a one-channel image: element c of row r of the minimum (maximum) array is the
   least (greatest) pixel of block (r, c), blocks of blockSize from the top left, the last ones
   partial; the image's extremes go through the non-null global pointers (also when the matching
   array is null). Either array may be null, not both. 32f: a running value stays only when strictly
   better. */
StatusCode zotiBlockMinMax_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize srcSize, zot8u* pDstMin, int dstMinStep, zot8u* pDstMax, int dstMaxStep, ImageSize blockSize, zot8u* pDstGlobalMin, zot8u* pDstGlobalMax);
StatusCode zotiBlockMinMax_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize srcSize, zot16u* pDstMin, int dstMinStep, zot16u* pDstMax, int dstMaxStep, ImageSize blockSize, zot16u* pDstGlobalMin, zot16u* pDstGlobalMax);
StatusCode zotiBlockMinMax_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize srcSize, zot16s* pDstMin, int dstMinStep, zot16s* pDstMax, int dstMaxStep, ImageSize blockSize, zot16s* pDstGlobalMin, zot16s* pDstGlobalMax);
StatusCode zotiBlockMinMax_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcSize, zot32f* pDstMin, int dstMinStep, zot32f* pDstMax, int dstMaxStep, ImageSize blockSize, zot32f* pDstGlobalMin, zot32f* pDstGlobalMax);

/* Weighted sum of nRows rows: pDst[i] = the sum of pCoeffs[r] times row r's element i, in the rows'
   type. One row: a coefficient of 1 copies it, 0 writes +0; two rows: fma(row1, c1, c0 * row0);
   three or more: fma(c2, row2, fma(c0, row0, c1 * row1)), then each further three rows fused onto
   the sum, the last one or two one by one; every element in the same order. */
StatusCode zotiDotProdCol_32f_L2(const zot32f* const* ppSrcRow, const zot32f* pCoeffs, int nRows, zot32f* pDst, int len);
StatusCode zotiDotProdCol_64f_L2(const zot64f* const* ppSrcRow, const zot64f* pCoeffs, int nRows, zot64f* pDst, int len);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
