#ifndef ZOTIP_TRANSFORM_H
#define ZOTIP_TRANSFORM_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The two-dimensional FFT, DFT and DCT specifications, built by their initialisers at the first
   64-byte boundary of a caller block of the size that the size queries report; each holds
   addresses inside the block, so it is not moved or copied after initialisation. The same
   unaligned block pointer is passed to the initialiser and to every transform. */
typedef struct FftSpec2D FftSpec2D;
typedef struct DctSpec2D DctSpec2D;
typedef struct DftSpec2D DftSpec2D;

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Two-dimensional FFT of images of 2^orderX columns by 2^orderY rows: every row by the one-
   dimensional FFT, then every column (inverse real forms: columns first). Complex images give their
   full spectrum; real images their spectrum in the packed layout: column 0 (and column W-1) the
   Pack layout of a real column spectrum, columns 2j-1, 2j the real and imaginary parts of F(r, j).
   Each pass scales by its own length under the flag (1 forward 1/N, 2 inverse 1/N, 4 both
   1/sqrt(N), 8 none). Multi-channel forms transform each channel on its own; AC4 neither reads nor
   writes alpha. The specification lies at the first 64-byte boundary of the caller's block (complex
   25, real 26). Size queries: pointers (-8), then the one-dimensional queries (order -15, flag -16;
   complex orders 0..28, real rows 0..29 and columns 0..28); sizes beyond 31 bits -232. Init: orders
   outside 0..30 (-15), block (-8), then the one-dimensional statuses (-8 without the initialisation
   buffer from order 11). Transforms: specification (-8), its kind (-17), image pointers (-8), a
   step below 1 (-14), work buffer (-8). */
StatusCode zotiFFTGetSize_R_32f(int orderX, int orderY, FftFlag flag, AccuracyHint hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize);
StatusCode zotiFFTInit_R_32f(int orderX, int orderY, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit);
StatusCode zotiFFTFwd_RToPack_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_RToPack_32f_C1IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_C1IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_RToPack_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_RToPack_32f_C3IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_C3IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_RToPack_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_RToPack_32f_C4IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_C4IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_RToPack_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_RToPack_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_PackToR_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTGetSize_C_32fc(int orderX, int orderY, FftFlag flag, AccuracyHint hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize);
StatusCode zotiFFTInit_C_32fc(int orderX, int orderY, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit);
StatusCode zotiFFTFwd_CToC_32fc_C1R(const Complex32fc* pSrc, int srcStep, Complex32fc* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_CToC_32fc_C1R(const Complex32fc* pSrc, int srcStep, Complex32fc* pDst, int dstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTFwd_CToC_32fc_C1IR(Complex32fc* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiFFTInv_CToC_32fc_C1IR(Complex32fc* pSrcDst, int srcDstStep, const FftSpec2D* pSpec, zot8u* pBuffer);

/* Two-dimensional orthonormal DCT of 32f images (forward type II, inverse type III) of the size
   fixed in the specification (forward 31, inverse 32), rows then columns with the one-dimensional
   DCT; each channel on its own, AC4 alpha neither read nor written. Size queries: pointers (-8), a
   side below 1 (-6), the one-dimensional limits (-6); sizes beyond 31 bits -232. Init: block (-8),
   a side below 1 (-6), the one-dimensional statuses, a missing initialisation buffer that a length
   needs (-8). Transforms: specification (-8; the inverse four-channel forms also a null work buffer
   here), its direction (-17), image pointers (-8), a step below 1 (-14), work buffer (-8). */
StatusCode zotiDCTFwdGetSize_32f(ImageSize roiSize, int* pSpecSize, int* pInitSize, int* pBufferSize);
StatusCode zotiDCTFwdInit_32f(zot8u* pSpec, ImageSize roiSize, zot8u* pMemInit);
StatusCode zotiDCTInvGetSize_32f(ImageSize roiSize, int* pSpecSize, int* pInitSize, int* pBufferSize);
StatusCode zotiDCTInvInit_32f(zot8u* pSpec, ImageSize roiSize, zot8u* pMemInit);
StatusCode zotiDCTFwd_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDCTInv_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDCTFwd_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDCTInv_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDCTFwd_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDCTInv_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDCTFwd_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDCTInv_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DctSpec2D* pSpec, zot8u* pBuffer);

/* Two-dimensional DFT of images of any width and height: every row by the one-dimensional DFT, then
   every column (inverse real forms: columns first), with the spectra and the packed layout of the
   FFT forms (for an odd width the last column is the imaginary half of the last pair; for an odd
   height a real column has no final real term). Each pass scales by its own length under the flag
   (1 forward 1/N, 2 inverse 1/N, 4 both 1/sqrt(N), 8 none). Multi-channel forms transform each
   channel on its own; AC4 neither reads nor writes alpha. The specification lies at the first
   64-byte boundary of the caller's block (complex 27, real 28). Size queries: pointers (-8), a side
   below 1 (-6), then the one-dimensional queries (flag -16, a length the one-dimensional DFT
   refuses -6 or -15); sizes beyond 31 bits -232. Init: block (-8), a side below 1 (-6), the one-
   dimensional queries, sizes beyond 31 bits (-232), a missing initialisation buffer that a length
   needs (-8), all before the block is written. Transforms: specification (-8), its kind (-17),
   image pointers (-8), a step below 1 (-14), work buffer (-8). */
StatusCode zotiDFTGetSize_R_32f(ImageSize roiSize, FftFlag flag, AccuracyHint hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize);
StatusCode zotiDFTInit_R_32f(ImageSize roiSize, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit);
StatusCode zotiDFTFwd_RToPack_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_RToPack_32f_C1IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_C1IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_RToPack_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_RToPack_32f_C3IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_C3IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_RToPack_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_RToPack_32f_C4IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_C4IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_RToPack_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_RToPack_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_PackToR_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTGetSize_C_32fc(ImageSize roiSize, FftFlag flag, AccuracyHint hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize);
StatusCode zotiDFTInit_C_32fc(ImageSize roiSize, FftFlag flag, AccuracyHint hint, zot8u* pSpec, zot8u* pMemInit);
StatusCode zotiDFTFwd_CToC_32fc_C1R(const Complex32fc* pSrc, int srcStep, Complex32fc* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_CToC_32fc_C1R(const Complex32fc* pSrc, int srcStep, Complex32fc* pDst, int dstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTFwd_CToC_32fc_C1IR(Complex32fc* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);
StatusCode zotiDFTInv_CToC_32fc_C1IR(Complex32fc* pSrcDst, int srcDstStep, const DftSpec2D* pSpec, zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
