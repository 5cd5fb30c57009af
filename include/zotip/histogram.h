#ifndef ZOTIP_HISTOGRAM_H
#define ZOTIP_HISTOGRAM_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Specifications in caller memory, sized by their size queries; each is valid only at the
   address where it was initialised (it holds pointers into itself). */
typedef struct HistogramSpec HistogramSpec;
typedef struct LutSpec LutSpec;

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Look-up tables. zotiLUT_GetSize gives the bytes of a specification for an interpolation (1
   nearest, 2 linear, 6 cubic), a data type and a channel code (1, 3, 4, or 9: four channels, alpha
   kept); sizes that do not fit in 31 bits are refused with -232. The initialisers build it from
   per-channel levels and values: a value v with level k <= v < level k+1 maps to value k (nearest),
   the line or the cubic through the neighbouring points (integer types: rounded to nearest, halves
   upward, and saturated); values outside the levels map to themselves. A cubic whose four points
   hold two equal levels is refused with -106. A failed call writes nothing. */
StatusCode zotiLUT_GetSize(InterpolationCode interpolation, DataTypeCode dataType, ChannelCode channel, ImageSize roiSize, const int nLevels[], int* pSpecSize);
StatusCode zotiLUT_Init_8u(InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, const zot32s* const pValues[], const zot32s* const pLevels[], const int nLevels[], LutSpec* pSpec);
StatusCode zotiLUT_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_8u_C1IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_8u_C3IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_8u_C4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_Init_16u(InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, const zot32s* const pValues[], const zot32s* const pLevels[], const int nLevels[], LutSpec* pSpec);
StatusCode zotiLUT_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16u_C1IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16u_C3IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16u_C4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_Init_16s(InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, const zot32s* const pValues[], const zot32s* const pLevels[], const int nLevels[], LutSpec* pSpec);
StatusCode zotiLUT_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_Init_32f(InterpolationCode interpolation, ChannelCode channel, ImageSize roiSize, const zot32f* const pValues[], const zot32f* const pLevels[], const int nLevels[], LutSpec* pSpec);
StatusCode zotiLUT_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, const LutSpec* pSpec);
StatusCode zotiLUT_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, const LutSpec* pSpec);

/* Histograms. A channel with n levels has n - 1 bins; bin b counts the values v with level[b] <= v
   < level[b+1]. zotiHistogramGetBufferSize gives the specification's bytes (80 + 4 x the sum of the
   level counts; -232 when that does not fit in 31 bits) and the work buffer's; the initialisers
   take given levels (integer types: rounded up to integers) or evenly spaced ones (warning 48 when
   an integer step is below 1). The executors refuse (-5) a specification of another data type or
   with fewer channels; integer images count every value in the work buffer and sum each bin's
   counters, whatever the region size; 32f images need no buffer. */
StatusCode zotiHistogramGetBufferSize(DataTypeCode dataType, ImageSize roiSize, const int nLevels[], int numChannels, int uniform, int* pSpecSize, int* pBufferSize);
StatusCode zotiHistogramGetLevels(const HistogramSpec* pSpec, zot32f* const pLevels[]);
StatusCode zotiHistogramInit(DataTypeCode dataType, const zot32f* const pLevels[], const int nLevels[], int numChannels, HistogramSpec* pSpec);
StatusCode zotiHistogramUniformInit(DataTypeCode dataType, const zot32f lowerLevel[], const zot32f upperLevel[], const int nLevels[], int numChannels, HistogramSpec* pSpec);
StatusCode zotiHistogram_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize roiSize, int* pHist, const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_8u_C3R(const zot8u* pSrc, int srcStep, ImageSize roiSize, int* const pHist[3], const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_8u_C4R(const zot8u* pSrc, int srcStep, ImageSize roiSize, int* const pHist[4], const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_16u_C1R(const zot16u* pSrc, int srcStep, ImageSize roiSize, int* pHist, const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_16u_C3R(const zot16u* pSrc, int srcStep, ImageSize roiSize, int* const pHist[3], const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_16u_C4R(const zot16u* pSrc, int srcStep, ImageSize roiSize, int* const pHist[4], const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_16s_C1R(const zot16s* pSrc, int srcStep, ImageSize roiSize, int* pHist, const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_16s_C3R(const zot16s* pSrc, int srcStep, ImageSize roiSize, int* const pHist[3], const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_16s_C4R(const zot16s* pSrc, int srcStep, ImageSize roiSize, int* const pHist[4], const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize roiSize, int* pHist, const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_32f_C3R(const zot32f* pSrc, int srcStep, ImageSize roiSize, int* const pHist[3], const HistogramSpec* pSpec, zot8u* pBuffer);
StatusCode zotiHistogram_32f_C4R(const zot32f* pSrc, int srcStep, ImageSize roiSize, int* const pHist[4], const HistogramSpec* pSpec, zot8u* pBuffer);

/* Palettes: every destination element is its channel's palette entry at the source value's low
   nBitSize bits (1 to 8 for 8u sources, 1 to 16 for 16u; -11 otherwise). 24u destinations are
   pixels of three bytes, taken in order from three-byte palette entries. AC4 maps the three colour
   channels and never writes alpha. */
StatusCode zotiLUTPalette_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pTable, int nBitSize);
StatusCode zotiLUTPalette_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* const pTable[3], int nBitSize);
StatusCode zotiLUTPalette_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* const pTable[3], int nBitSize);
StatusCode zotiLUTPalette_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* const pTable[4], int nBitSize);
StatusCode zotiLUTPalette_8u24u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pTable, int nBitSize);
StatusCode zotiLUTPalette_8u32u_C1R(const zot8u* pSrc, int srcStep, zot32u* pDst, int dstStep, ImageSize roiSize, const zot32u* pTable, int nBitSize);
StatusCode zotiLUTPalette_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u* pTable, int nBitSize);
StatusCode zotiLUTPalette_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u* const pTable[3], int nBitSize);
StatusCode zotiLUTPalette_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u* const pTable[3], int nBitSize);
StatusCode zotiLUTPalette_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u* const pTable[4], int nBitSize);
StatusCode zotiLUTPalette_16u8u_C1R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pTable, int nBitSize);
StatusCode zotiLUTPalette_16u24u_C1R(const zot16u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u* pTable, int nBitSize);
StatusCode zotiLUTPalette_16u32u_C1R(const zot16u* pSrc, int srcStep, zot32u* pDst, int dstStep, ImageSize roiSize, const zot32u* pTable, int nBitSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
