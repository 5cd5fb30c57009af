#ifndef ZOTIP_FILTER_ADAPTIVE_H
#define ZOTIP_FILTER_ADAPTIVE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The specification of the Gaussian adaptive threshold, built by zotiThresholdAdaptiveGaussInit
   in a caller block of zotiThresholdAdaptiveGaussGetBufferSize's specification size. */
typedef struct AdaptiveGaussSpec AdaptiveGaussSpec;

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Adaptive thresholds: a pixel becomes valGT when it is greater than the mean of its centred odd
   square window minus delta (box: the plain mean, decided exactly as m^2 s > S - ceil(m^2 delta),
   the product in single precision; Gauss: the separable weighted mean of the specification's taps
   in single precision, rows first), else valLE; a NaN delta gives valLE. Borders: replicate (1) or
   constant (6) with any in-memory sides, or 0xF0. delta > 255 fills with valGT, delta <= -255 with
   valLE, a 1x1 mask with valGT when delta > 0. C1R with the source equal to the destination and
   equal steps is the in-place form. Checks: pointers (-8), size (-6), mask (-33, box), border
   (-225), specification (-17, Gauss); a work buffer beyond 31 bits is refused (-232, the size
   queries write 0). */
StatusCode zotiThresholdAdaptiveBoxGetBufferSize(ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, int* pBufferSize);
StatusCode zotiThresholdAdaptiveGaussGetBufferSize(ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, int* pSpecSize, int* pBufferSize);
StatusCode zotiThresholdAdaptiveGaussInit(ImageSize roiSize, ImageSize maskSize, DataTypeCode dataType, int numChannels, AdaptiveGaussSpec* pSpec, zot32f sigma);
StatusCode zotiThresholdAdaptiveBox_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, ImageSize maskSize, zot32f delta, zot8u valGT, zot8u valLE, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiThresholdAdaptiveGauss_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot32f delta, zot8u valGT, zot8u valLE, BorderType borderType, zot8u borderValue, const AdaptiveGaussSpec* pSpec, zot8u* pBuffer);
StatusCode zotiThresholdAdaptiveBox_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, ImageSize maskSize, zot32f delta, zot8u valGT, zot8u valLE, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiThresholdAdaptiveGauss_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f delta, zot8u valGT, zot8u valLE, BorderType borderType, zot8u borderValue, const AdaptiveGaussSpec* pSpec, zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
