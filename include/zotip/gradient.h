#ifndef ZOTIP_GRADIENT_H
#define ZOTIP_GRADIENT_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The configuration of a histogram-of-oriented-gradients descriptor: the block order of a window's
   descriptor (0: block rows one after another, x fastest; other: block columns, y fastest), the
   cell side (2 to 16), the block side (two cells), the block step (a positive multiple of the
   cell side), the orientation bins (2 to 16), the sigma of the block's Gaussian weights and the
   clipping level of the block normalisation (both above 0), and the detection window (a block
   plus whole steps in each direction). */
typedef struct {
    int blockOrder;
    int cellSide;
    int blockSide;
    int blockStep;
    int binCount;
    zot32f weightSigma;
    zot32f clipLevel;
    ImageSize windowSize;
} HogConfig;
/* The descriptor specification built by zotiHOGInit at the very start of a caller block of
   zotiHOGGetSize bytes; it holds no pointer and may be copied as plain bytes. */
typedef struct HogSpec HogSpec;

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Gradient vectors of one-channel images (C3C1R: of the channel whose squared magnitude is strictly
   greatest, the first on ties; the border values one per channel, never null): gx and gy under the
   Prewitt or Scharr 3x3 masks or the Sobel 3x3 or 5x5 masks (gy the lower rows minus the upper
   rows; gx the left columns minus the right ones, Scharr the right column minus the left one), the
   magnitude |gx| + |gy| (norm 2) or sqrt(gx^2 + gy^2) (norm 4) and the angle atan2(gy, gx) in
   radians; any output may be null and is then not computed. 8u sources give exact 16s components,
   16-bit sources exact float ones, 32f sources single precision. The border word (replicate, mirror
   or constant with any sides in memory, or 0xF0) is checked first, then the pointers and steps; the
   work buffer's size comes from zotiGradientVectorGetBufferSize. */
StatusCode zotiGradientVectorGetBufferSize(ImageSize roiSize, MaskCode mask, DataTypeCode dataType, int numChannels, int* pBufferSize);
StatusCode zotiGradientVectorPrewitt_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pGx, int gxStep, zot16s* pGy, int gyStep, zot16s* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pGx, int gxStep, zot16s* pGy, int gyStep, zot16s* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pGx, int gxStep, zot16s* pGy, int gyStep, zot16s* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorPrewitt_8u16s_C3C1R(const zot8u* pSrc, int srcStep, zot16s* pGx, int gxStep, zot16s* pGy, int gyStep, zot16s* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_8u16s_C3C1R(const zot8u* pSrc, int srcStep, zot16s* pGx, int gxStep, zot16s* pGy, int gyStep, zot16s* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_8u16s_C3C1R(const zot8u* pSrc, int srcStep, zot16s* pGx, int gxStep, zot16s* pGy, int gyStep, zot16s* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorPrewitt_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorPrewitt_16u32f_C3C1R(const zot16u* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_16u32f_C3C1R(const zot16u* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_16u32f_C3C1R(const zot16u* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorPrewitt_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorPrewitt_16s32f_C3C1R(const zot16s* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_16s32f_C3C1R(const zot16s* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_16s32f_C3C1R(const zot16s* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorPrewitt_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiGradientVectorPrewitt_32f_C3C1R(const zot32f* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorScharr_32f_C3C1R(const zot32f* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);
StatusCode zotiGradientVectorSobel_32f_C3C1R(const zot32f* pSrc, int srcStep, zot32f* pGx, int gxStep, zot32f* pGy, int gyStep, zot32f* pMag, int magStep, zot32f* pAngle, int angleStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, const zot32f borderValue[3], zot8u* pBuffer);

/* Sobel gradient magnitude (norm 2 or 4) of one-channel images, mask 3x3 or 5x5, borders replicate
   or constant with any sides in memory, or 0xF0. */
StatusCode zotiFilterSobelGetBufferSize(ImageSize dstRoiSize, MaskCode mask, NormType normType, DataTypeCode srcDataType, DataTypeCode dstDataType, int numChannels, int* pBufferSize);
StatusCode zotiFilterSobel_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobel_16u32f_C1R(const zot16u* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobel_16s32f_C1R(const zot16s* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiFilterSobel_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, MaskCode mask, NormType normType, BorderType borderType, zot32f borderValue, zot8u* pBuffer);

/* Local binary patterns: each pixel's code has one bit per neighbour of its 3x3 window (eight
   neighbours) or 5x5 window (eight, or sixteen for 16u codes), set when the neighbour is greater
   than or equal to the centre (a NaN sets none); the mode's low two bits order the bits. Neighbours
   beyond a side not flagged in memory repeat the region's edge row or column; the border kind is
   ignored. Checks: pointers (-8), size (-6). */
StatusCode zotiLBPImageHorizCorr_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int horShift, BorderType borderType);
StatusCode zotiLBPImageMode3x3_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int mode, BorderType borderType);
StatusCode zotiLBPImageMode5x5_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int mode, BorderType borderType);
StatusCode zotiLBPImageMode5x5_8u16u_C1R(const zot8u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int mode, BorderType borderType);
StatusCode zotiLBPImageHorizCorr_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int horShift, BorderType borderType);
StatusCode zotiLBPImageMode3x3_32f8u_C1R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int mode, BorderType borderType);
StatusCode zotiLBPImageMode5x5_32f8u_C1R(const zot32f* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int mode, BorderType borderType);
StatusCode zotiLBPImageMode5x5_32f16u_C1R(const zot32f* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int mode, BorderType borderType);

/* Histograms of oriented gradients. zotiHOGGetSize validates a HogConfig (-8 for a null result,
   then a null configuration; -9999 for the cell side, block side, block step (also when not
   positive), bin count, sigma and clipping level, in this order, NaN refused; -6 for a window off
   the block grid; -232 when a descriptor would not fit in 31 bits, writing 0) and reports 16
   blockSide^2 + 72 bytes; zotiHOGInit builds the specification at the block's start. The buffer
   query reports 12 width height bytes (-232 and 0 beyond 31 bits), the descriptor query 4 bytes a
   value. zotiHOG trims the region to the block grid, forms centred differences (right minus left,
   lower minus upper; C3R: the channel of strictly greatest squared magnitude, the first on ties), a
   rational-arctangent orientation over a half turn shared linearly between the two nearest bins (a
   NaN orientation votes 0 into bins 0 and 1), spreads each share over the cells by the block
   weights, normalises each block by L2, clips and normalises again, and writes one descriptor for
   each position whose window lies in the trimmed region, packed; other positions are skipped.
   Borders replicate, mirror or constant with any sides in memory, or 0xF0. Checks: pointers (-8),
   specification (-17), step (-14, -108), size (-6), positions (-5, then -8 for a null array of
   several), border (-225), a work buffer beyond 31 bits (-232). */
StatusCode zotiHOGGetBufferSize(const HogSpec* pHOGSpec, ImageSize roiSize, int* pBufferSize);
StatusCode zotiHOGGetDescriptorSize(const HogSpec* pHOGSpec, int* pWinDescriptorSize);
StatusCode zotiHOGGetSize(const HogConfig* pConfig, int* pHOGSpecSize);
StatusCode zotiHOGInit(const HogConfig* pConfig, HogSpec* pHOGSpec);
StatusCode zotiHOG_8u32f_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, zot8u borderValue, zot8u* pBuffer);
StatusCode zotiHOG_8u32f_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, const zot8u borderValue[3], zot8u* pBuffer);
StatusCode zotiHOG_16u32f_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, zot16u borderValue, zot8u* pBuffer);
StatusCode zotiHOG_16u32f_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, const zot16u borderValue[3], zot8u* pBuffer);
StatusCode zotiHOG_16s32f_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, zot16s borderValue, zot8u* pBuffer);
StatusCode zotiHOG_16s32f_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, const zot16s borderValue[3], zot8u* pBuffer);
StatusCode zotiHOG_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, zot32f borderValue, zot8u* pBuffer);
StatusCode zotiHOG_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, const ImagePoint* pLocation, int nLocations, zot32f* pDst, const HogSpec* pHOGSpec, BorderType borderID, const zot32f borderValue[3], zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
