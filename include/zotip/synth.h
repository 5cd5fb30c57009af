#ifndef ZOTIP_SYNTH_H
#define ZOTIP_SYNTH_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The index of a ramp test image: along the row (x), along the column (y) or their product. */
typedef int RampAxis;
enum { RampAlongX = 0, RampAlongY = 1, RampAlongXY = 2 };

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Image windows (8u, 16u, 32f; one channel): every pixel is multiplied by a weight. The work
   buffer, of the size the four identical queries report ((4 width rounded up to 16) + (4 height
   rounded up to 16) + 64 bytes, for data type 1, 5 or 13), receives from its first 64-byte boundary
   the one-dimensional windows wx of the width and wy of the height (Bartlett: 2k / (n - 1) up to
   the middle, mirrored; Hamming: 0.54 - 0.46 cos(2 pi k / (n - 1))). Sep forms: pixel (c, r) times
   wy[r], then times wx[c], in single precision. Plain forms: the weight of the pixel's elliptic
   distance rho from the centre of the region, half-axes width / 2 and height / 2 (Bartlett: 1 - rho
   inside the ellipse, 0 outside; Hamming: 0.54 + 0.46 cos(pi rho), 0.08 outside), except the middle
   row of an odd height (wx) and the middle column of an odd width (wy). 8u and 16u results are
   rounded in the current rounding mode. Checks: pointers, the buffer included (-8), width or height
   below 3 (-6), a step below 1 (-14), a buffer size beyond 31 bits (-232). */
StatusCode zotiWinBartlettGetBufferSize(DataTypeCode dataType, ImageSize roiSize, int* pBufferSize);
StatusCode zotiWinBartlettSepGetBufferSize(DataTypeCode dataType, ImageSize roiSize, int* pBufferSize);
StatusCode zotiWinHammingGetBufferSize(DataTypeCode dataType, ImageSize roiSize, int* pBufferSize);
StatusCode zotiWinHammingSepGetBufferSize(DataTypeCode dataType, ImageSize roiSize, int* pBufferSize);
StatusCode zotiWinBartlett_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlettSep_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHamming_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHammingSep_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlett_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlettSep_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHamming_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHammingSep_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlett_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlettSep_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHamming_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHammingSep_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlett_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlettSep_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHamming_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHammingSep_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlett_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlettSep_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHamming_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHammingSep_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlett_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinBartlettSep_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHamming_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiWinHammingSep_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u* pBuffer);

/* Jaehne test image: sin(pi d^2 / (2 height)), d the distance from the centre ((width - 1) / 2,
   (height - 1) / 2), in single precision with the 21-bit sine; 8u 255 (1 + s), 16u 32768 (1 + s),
   16s 32768 s, rounded to nearest with ties to even and saturated; 32f (1 + s) / 2. Every element
   of a pixel receives the value; AC4 keeps alpha. Checks: null pointer (-8), step below 1 (-14),
   width or height below 1 (-6), a row beyond 31 bits (-232). */
StatusCode zotiImageJaehne_8u_C1R(zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_8u_C3R(zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_8u_C4R(zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_8u_AC4R(zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16u_C1R(zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16u_C3R(zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16u_C4R(zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16u_AC4R(zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16s_C1R(zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16s_C3R(zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16s_C4R(zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_16s_AC4R(zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_32f_C1R(zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_32f_C3R(zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_32f_C4R(zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiImageJaehne_32f_AC4R(zot32f* pDst, int dstStep, ImageSize roiSize);

/* Ramp test image: offset + slope t, t the column (RampAlongX), the row (RampAlongY) or their
   product (RampAlongXY, the wrapped 32-bit product). Rows lie the step's bytes apart, whatever its
   remainder in elements. Along x the rows are the running-sum slope rounded to nearest with ties to
   even; along y and x y the value fma(slope, t, offset) is rounded half away from zero, all
   saturated (8u: 255 from 254.5 up, 0 below 0). Every element of a pixel receives the value; AC4
   keeps alpha. Checks: null pointer (-8), step below 1 (-14), width or height below 1 (-6), a row
   beyond 31 bits (-232), an axis other than the three (-21); nothing is written on failure. */
StatusCode zotiImageRamp_8u_C1R(zot8u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_8u_C3R(zot8u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_8u_C4R(zot8u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_8u_AC4R(zot8u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16u_C1R(zot16u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16u_C3R(zot16u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16u_C4R(zot16u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16u_AC4R(zot16u* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16s_C1R(zot16s* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16s_C3R(zot16s* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16s_C4R(zot16s* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_16s_AC4R(zot16s* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_32f_C1R(zot32f* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_32f_C3R(zot32f* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_32f_C4R(zot32f* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);
StatusCode zotiImageRamp_32f_AC4R(zot32f* pDst, int dstStep, ImageSize roiSize, RampAxis axis, zot32f offset, zot32f slope);

/* Additive noise, in place, from the generator of the caller's seed (rebuilt from *pSeed at every
   call: a subtract-with-borrow sequence of lags L(L(s)), L(s), s with the correction 18, plus the
   congruential word 69069 k + 1013904243 from 1131199209; the seed becomes the last lag word used).
   Values run in raster order over every channel value (AC4: colour channels; alpha is not written).
   Uniform: fma((high - low) 2.3283064365387e-10, x, (low + high) / 2) in double, integers rounded
   in the current mode. Gauss: the polar method on pairs (r >= 1 or r = 0 drawn again), deviates
   fma(f, u sigma, mean), integers truncated. Integer sums saturate. Checks: C3IR and C4IR a width
   below 1 first (-6); pointers (-8), width or height below 1 (-6), step below 1 (-14), a row beyond
   31 bits (-232); the image and seed are untouched on failure. */
StatusCode zotiAddRandGauss_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u mean, zot8u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u low, zot8u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u mean, zot8u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u low, zot8u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u mean, zot8u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u low, zot8u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u mean, zot8u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, zot8u low, zot8u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u mean, zot16u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u low, zot16u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u mean, zot16u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u low, zot16u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u mean, zot16u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u low, zot16u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u mean, zot16u stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, zot16u low, zot16u high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s mean, zot16s stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s low, zot16s high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s mean, zot16s stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s low, zot16s high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s mean, zot16s stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s low, zot16s high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s mean, zot16s stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, zot16s low, zot16s high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f mean, zot32f stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f low, zot32f high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f mean, zot32f stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f low, zot32f high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f mean, zot32f stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f low, zot32f high, unsigned int* pSeed);
StatusCode zotiAddRandGauss_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f mean, zot32f stdDev, unsigned int* pSeed);
StatusCode zotiAddRandUniform_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, zot32f low, zot32f high, unsigned int* pSeed);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
