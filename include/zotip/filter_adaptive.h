#ifndef ZOTIP_FILTER_ADAPTIVE_H
#define ZOTIP_FILTER_ADAPTIVE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The specification of the Gaussian adaptive threshold, built by zotiThresholdAdaptiveGaussInit
   in a caller block of zotiThresholdAdaptiveGaussGetBufferSize's specification size. */
typedef struct AdaptiveGaussSpec AdaptiveGaussSpec;

/* The specification of the bilateral filter, built by its initialiser (the _L initialiser for the
   _L filters) in a caller block of the reported specification size. */
typedef struct BilateralSpec BilateralSpec;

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

/* Polyphase decimation: Row reduces the width, Column the height, by the fraction of code 0 to 4
   (1/2, 3/5, 2/3, 7/10, 3/4; reduced length floor(n / m) x o); each output is a weighted sum of 7
   to 10 source pixels with integer taps in units of 1/256, +128, shifted right by 8 and clamped to
   0 .. 255. No border: the taps read up to four pixels before the region and four past its last
   whole group from the caller's image. Checks: pointers (-8), steps below 1 (-14), size (-6), code
   (-212). */
StatusCode zotiDecimateFilterColumn_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, DecimationFraction fraction);
StatusCode zotiDecimateFilterRow_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, zot8u* pDst, int dstStep, DecimationFraction fraction);

/* Deinterlacing: even rows are copied; odd row y becomes (7 (a + b) + R(y - 3) + R(y + 3) + d + 8)
   >> 4 with a, b the rows above and below and d = 8 R(y) - 4 R(y - 2) - 4 R(y + 2), limited to
   [min(a, b), max(a, b)] where |d| < threshold, then clamped to 0 .. 255; rows outside the frame
   are the nearest rows of the same parity. Checks: pointers (-8), width below 1 or height odd or
   below 8 (-6). Source and destination must not overlap. */
StatusCode zotiDeinterlaceFilterCAVT_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, zot16u threshold, ImageSize roiSize);

/* Wiener filter: each element becomes M + ((V - nu) / V) (s - M), M the mean of its channel over
   the mask window (columns x - (maskWidth - 1 - anchor.x) .. x + anchor.x, rows likewise, read from
   the caller's image around the region), V = max(Q - S^2 / N, nu) with S and Q the window's sum and
   sum of squares (exact 64-bit for 8u and 16s, double for 32f), all in double; 8u and 16s round in
   the current mode and saturate. The noise is a fraction of the squared range (65025, 4294836224,
   or for 32f the squared extent of the values read), nu = range x N x noise; a level below 2^-23
   asks for an estimate from the image, written back; a nu below 2^-23 copies the source. AC4 keeps
   the destination's alpha. Checks: pointers (-8), size (-6), mask side below 2 (-33), anchor (-34),
   steps (-14), a noise outside [0, 1) or NaN (-125), C3R: an aligned buffer address of 0 (-9),
   sizes beyond 31 bits (-232). The buffer size is 16 x ((V + 6) rounded down to 4) + 15, V = width
   + maskWidth for one channel, else width x channels; above 31 bits the query writes 0 and returns
   -232. */
StatusCode zotiFilterWienerGetBufferSize(ImageSize dstRoiSize, ImageSize maskSize, int channels, int* pBufferSize);
StatusCode zotiFilterWiener_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);
StatusCode zotiFilterWiener_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, ImageSize maskSize, ImagePoint anchor, zot32f* pNoise, zot8u* pBuffer);

/* Bilateral filter: each output is the weighted mean of the source pixels in the disc dx^2 + dy^2
   <= r^2, a neighbour's weight its space weight exp(-(dx^2 + dy^2) / (2 posSquareSigma)) times its
   value weight exp(-d^2 / (2 valSquareSigma)), d the value difference (three channels: the sum of
   the absolute channel differences); an exponent at or below -25 gives 0, and the 8u value table is
   0 from its first entry below 1e-10. The centre weighs 1; a quotient that is not finite gives the
   centre. Every pixel is computed by one formula of its (type, channels, radius class) in single
   precision; 8u results are converted in the current rounding mode. Filter kind 100, distance
   method 2, radius >= 1; 8u or 32f, one or three channels; the _L forms take and build the 64-bit
   specification. Borders: replicate (1), mirror (3) or constant (6) with any in-memory sides, or
   0xF0; a null border value reads as zeros. The destination must not overlap the source. Checks:
   pointers (-8), size (-6), radius (-33), kind or method (-9999), data type (-12), channels (-53);
   the filters: pointers (-8), size (-6), border (-225), specification (-17, also for the other
   argument list's form); sizes beyond 31 bits are refused (-232, the queries write 0). */
StatusCode zotiFilterBilateralBorderGetBufferSize(int filterKind, ImageSize roiSize, int radius, DataTypeCode dataType, int numChannels, int distMethod, int* pSpecSize, int* pBufferSize);
StatusCode zotiFilterBilateralBorderInit(int filterKind, ImageSize roiSize, int radius, DataTypeCode dataType, int numChannels, int distMethod, zot32f valSquareSigma, zot32f posSquareSigma, BilateralSpec* pSpec);
StatusCode zotiFilterBilateralBorderGetBufferSize_L(int filterKind, ImageSizeL roiSize, int radius, DataTypeCode dataType, int numChannels, int distMethod, zot64s* pSpecSize, zot64s* pBufferSize);
StatusCode zotiFilterBilateralBorderInit_L(int filterKind, ImageSizeL roiSize, int radius, DataTypeCode dataType, int numChannels, int distMethod, zot32f valSquareSigma, zot32f posSquareSigma, BilateralSpec* pSpec);
StatusCode zotiFilterBilateralBorder_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, BorderType borderType, const zot8u* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer);
StatusCode zotiFilterBilateralBorder_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, BorderType borderType, const zot8u* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer);
StatusCode zotiFilterBilateralBorder_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, BorderType borderType, const zot8u* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer);
StatusCode zotiFilterBilateralBorder_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, BorderType borderType, const zot8u* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer);
StatusCode zotiFilterBilateralBorder_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, BorderType borderType, const zot32f* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer);
StatusCode zotiFilterBilateralBorder_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, BorderType borderType, const zot32f* pBorderValue, const BilateralSpec* pSpec, zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
