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
/* The specification of a wavelet transform, built in caller memory by its initialiser. */
typedef struct WaveletSpec WaveletSpec;
/* The deconvolution specifications, built in caller memory by their initialisers; each holds
   addresses inside the block and scratch areas, so it is not moved or copied after
   initialisation and serves one call at a time. */
typedef struct DeconvFftSpec DeconvFftSpec;
typedef struct DeconvLrSpec DeconvLrSpec;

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
   buffer from order 11) and -232, all before the block is written. Transforms: specification (-8),
   its kind or a block no initialiser completed (-17), image pointers (-8), a step below 1 (-14),
   work buffer (-8). */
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
   needs (-8), -232, all before the block is written. Transforms: specification (-8; the inverse
   four-channel forms also a null work buffer here), its direction or a block no initialiser
   completed (-17), image pointers (-8), a step below 1 (-14), work buffer (-8). */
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

/* 8x8 cosine transforms of contiguous 64-element blocks in row order, element (u, v) vertical
   frequency u, horizontal v, orthonormal scaling. 32f: a butterfly per row then per column
   (inverse: scaled first) in single precision with fused multiply-adds, the normalising factors
   s(u) s(v) / 8 applied once. 16s: 16-bit fixed point, saturating sums, 32-bit row sums, the
   inverse's outputs in [-512, 511] (A10: [-1024, 1023]). _2x2/_4x4: the inverse of the top-left
   corner alone; To2x2/To4x4: the means of the 4x4 or 2x2 cells of the inverse (in place over the
   start of the block). R forms: blocks of eight rows a byte step apart; LS adds a 16-bit level
   shift, Clip clamps to the low bytes of the bounds. Checks: pointers (-8), then a step below 1
   (-14). */
StatusCode zotiDCT8x8Fwd_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst);
StatusCode zotiDCT8x8FwdLS_8u16s_C1R(const zot8u* pSrc, int srcStep, zot16s* pDst, int levelShift);
StatusCode zotiDCT8x8Fwd_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiDCT8x8Inv_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiDCT8x8Inv_2x2_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiDCT8x8Inv_4x4_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiDCT8x8Inv_A10_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiDCT8x8To2x2Inv_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiDCT8x8To4x4Inv_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiDCT8x8Fwd_16s_C1I(zot16s* pSrcDst);
StatusCode zotiDCT8x8Inv_16s_C1I(zot16s* pSrcDst);
StatusCode zotiDCT8x8Inv_2x2_16s_C1I(zot16s* pSrcDst);
StatusCode zotiDCT8x8Inv_4x4_16s_C1I(zot16s* pSrcDst);
StatusCode zotiDCT8x8Inv_A10_16s_C1I(zot16s* pSrcDst);
StatusCode zotiDCT8x8To2x2Inv_16s_C1I(zot16s* pSrcDst);
StatusCode zotiDCT8x8To4x4Inv_16s_C1I(zot16s* pSrcDst);
StatusCode zotiDCT8x8Fwd_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst);
StatusCode zotiDCT8x8Inv_16s_C1R(const zot16s* pSrc, zot16s* pDst, int dstStep);
StatusCode zotiDCT8x8Inv_16s8u_C1R(const zot16s* pSrc, zot8u* pDst, int dstStep);
StatusCode zotiDCT8x8InvLSClip_16s8u_C1R(const zot16s* pSrc, zot8u* pDst, int dstStep, int levelShift, int clipMin, int clipMax);
StatusCode zotiDCT8x8Fwd_32f_C1(const zot32f* pSrc, zot32f* pDst);
StatusCode zotiDCT8x8Inv_32f_C1(const zot32f* pSrc, zot32f* pDst);
StatusCode zotiDCT8x8Fwd_32f_C1I(zot32f* pSrcDst);
StatusCode zotiDCT8x8Inv_32f_C1I(zot32f* pSrcDst);

/* Zigzag scan of an 8x8 block of 64 coefficients: the anti-diagonals u + v = 0 .. 14 in turn, odd
   ones walked with the row index increasing, even ones decreasing (0, 1, 8, 16, 9, 2, ...). Fwd:
   destination i = source at the i-th scan position; Inv: the inverse permutation. Checks: pointers
   (-8). */
StatusCode zotiZigzagFwd8x8_16s_C1(const zot16s* pSrc, zot16s* pDst);
StatusCode zotiZigzagInv8x8_16s_C1(const zot16s* pSrc, zot16s* pDst);

/* Multiplication of packed real spectra: real-only entries (row 0 and, for even height, the last
   row of the real columns) multiplied as reals, every other position as the complex product,
   plainly (MulPack) or by the conjugate of the second source (MulPackConj; in place: source times
   the conjugate of the source-destination), each part from two single-precision products and one
   sum. AC4: alpha not written. A destination equal to a source with the same step is computed in
   place. Checks: pointers (-8), steps below 1 (-14), size (-6). */
StatusCode zotiMulPack_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPack_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulPack_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPack_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulPack_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPack_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulPack_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulPack_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulPackConj_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Magnitude sqrt(re^2 + im^2) and phase atan2(im, re) of complex images, and complex images from
   magnitude and phase (one step for both sources), row by row over the one-dimensional rows (C3: 3
   W elements a row). Checks: pointers (-8), size (-6), steps below 1 (-14). */
StatusCode zotiPolarToCart_32fc_C1R(const zot32f* pSrcMagn, const zot32f* pSrcPhase, int srcStep, ImageSize roiSize, Complex32fc* pDst, int dstStep);
StatusCode zotiPolarToCart_32fc_C3R(const zot32f* pSrcMagn, const zot32f* pSrcPhase, int srcStep, ImageSize roiSize, Complex32fc* pDst, int dstStep);
StatusCode zotiMagnitude_32fc32f_C1R(const Complex32fc* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiPhase_32fc32f_C1R(const Complex32fc* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMagnitude_32fc32f_C3R(const Complex32fc* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiPhase_32fc32f_C3R(const Complex32fc* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);

/* Magnitude and phase of every element of the full spectrum held in a packed real spectrum (the
   mirrored half as the conjugates of the stored one, real-only entries with imaginary part +0),
   each row of the extended spectrum assembled in the work buffer from its first 64-byte boundary.
   Buffer size: 8 W C + 64 bytes. Checks: pointers (-8), size (-6), steps (-14); the size query:
   pointer (-8), width (-6), channels not 1 or 3 (-53). */
StatusCode zotiMagnitudePack_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiPhasePack_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiMagnitudePack_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiPhasePack_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, zot8u* pBuffer);
StatusCode zotiMagnitudePackGetBufferSize_32f(int numChannels, ImageSize roiSize, int* pBufferSize);
StatusCode zotiPhasePackGetBufferSize_32f(int numChannels, ImageSize roiSize, int* pBufferSize);

/* Conversion between a packed real spectrum and the extended W x H complex spectrum: stored pairs
   and real-only entries (imaginary part +0) copied, mirrored positions as the partner's real part
   and sign-flipped imaginary part; packing reads the stored half alone. Checks: pointers (-8), size
   (-6), steps below 1 (-14). */
StatusCode zotiPackToCplxExtend_32f32fc_C1R(const zot32f* pSrc, ImageSize roiSize, int srcStep, Complex32fc* pDst, int dstStep);
StatusCode zotiCplxExtendToPack_32fc32f_C1R(const Complex32fc* pSrc, int srcStep, ImageSize roiSize, zot32f* pDst, int dstStep);
StatusCode zotiCplxExtendToPack_32fc32f_C3R(const Complex32fc* pSrc, int srcStep, ImageSize roiSize, zot32f* pDst, int dstStep);

/* One level of a separable two-filter wavelet transform of 32f images. Forward: CL_Y(u) = sum_m
   low[m] S(2Y + aL - m, u) (high-pass likewise), then LL(X, Y) = sum_m low[m] CL_Y(2X + aL - m), HL
   with the high-pass taps along the row, LH and HH from the high-pass column results; the caller
   supplies max(len - anchor - 1) source pixels left of and above the region and max(anchor) - 1
   right of and below it. Inverse: each sub-band up-sampled by two and filtered along both axes
   (y[n] = sum_m taps[m] u[n + a - m]), the four results summed. Single precision throughout. Size
   queries: pointers (-8), channels (-53), lengths below 2 (-6), anchors outside the filter (-34);
   initialisers: pointers (-8), lengths (-6), anchors (-34); transforms: specification and buffer
   (-8), identity and records (-17), images (-8), size (-6), steps (-14). */
StatusCode zotiWTFwd_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDstLL, int dstStepLL, zot32f* pDstLH, int dstStepLH, zot32f* pDstHL, int dstStepHL, zot32f* pDstHH, int dstStepHH, ImageSize dstRoiSize, const WaveletSpec* pSpec, zot32f* pBuffer);
StatusCode zotiWTFwdInit_32f_C1R(WaveletSpec* pSpec, const zot32f* pTapsLow, int lenLow, int anchorLow, const zot32f* pTapsHigh, int lenHigh, int anchorHigh);
StatusCode zotiWTInv_32f_C1R(const zot32f* pSrcLL, int srcStepLL, const zot32f* pSrcLH, int srcStepLH, const zot32f* pSrcHL, int srcStepHL, const zot32f* pSrcHH, int srcStepHH, ImageSize srcRoiSize, zot32f* pDst, int dstStep, const WaveletSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWTInvInit_32f_C1R(WaveletSpec* pSpec, const zot32f* pTapsLow, int lenLow, int anchorLow, const zot32f* pTapsHigh, int lenHigh, int anchorHigh);
StatusCode zotiWTFwd_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDstLL, int dstStepLL, zot32f* pDstLH, int dstStepLH, zot32f* pDstHL, int dstStepHL, zot32f* pDstHH, int dstStepHH, ImageSize dstRoiSize, const WaveletSpec* pSpec, zot32f* pBuffer);
StatusCode zotiWTFwdInit_32f_C3R(WaveletSpec* pSpec, const zot32f* pTapsLow, int lenLow, int anchorLow, const zot32f* pTapsHigh, int lenHigh, int anchorHigh);
StatusCode zotiWTInv_32f_C3R(const zot32f* pSrcLL, int srcStepLL, const zot32f* pSrcLH, int srcStepLH, const zot32f* pSrcHL, int srcStepHL, const zot32f* pSrcHH, int srcStepHH, ImageSize srcRoiSize, zot32f* pDst, int dstStep, const WaveletSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWTInvInit_32f_C3R(WaveletSpec* pSpec, const zot32f* pTapsLow, int lenLow, int anchorLow, const zot32f* pTapsHigh, int lenHigh, int anchorHigh);
StatusCode zotiWTFwdGetSize_32f(int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh, int* pSpecSize, int* pBufferSize);
StatusCode zotiWTInvGetSize_32f(int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh, int* pSpecSize, int* pBufferSize);

/* Two-dimensional convolution of two images of one type, every channel separately: the full result
   (W + w - 1) x (H + h - 1) (algorithm bits 16-23 zero) or the valid one (W - w + 1) x (H - h + 1)
   (0x10000); method byte 0 automatic (by image and kernel areas), 1 direct, 2 through the real FFT.
   8u and 16s: the sums times the float 1 / divisor, rounded to nearest and saturated. The buffer
   size query makes the same choices. Checks: sources or destination null (-8), a size below 1 (-6),
   a step below 1 (-14), buffer null (-8), divisor 0 (-51), method or shape (-228), an empty valid
   result (-6). */
StatusCode zotiConvGetBufferSize(ImageSize src1Size, ImageSize src2Size, DataTypeCode dataType, int numChannels, AlgorithmWord algType, int* pBufferSize);
StatusCode zotiConv_8u_C1R(const zot8u* pSrc1, int src1Step, ImageSize src1Size, const zot8u* pSrc2, int src2Step, ImageSize src2Size, zot8u* pDst, int dstStep, int divisor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_8u_C3R(const zot8u* pSrc1, int src1Step, ImageSize src1Size, const zot8u* pSrc2, int src2Step, ImageSize src2Size, zot8u* pDst, int dstStep, int divisor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_8u_C4R(const zot8u* pSrc1, int src1Step, ImageSize src1Size, const zot8u* pSrc2, int src2Step, ImageSize src2Size, zot8u* pDst, int dstStep, int divisor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_16s_C1R(const zot16s* pSrc1, int src1Step, ImageSize src1Size, const zot16s* pSrc2, int src2Step, ImageSize src2Size, zot16s* pDst, int dstStep, int divisor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_16s_C3R(const zot16s* pSrc1, int src1Step, ImageSize src1Size, const zot16s* pSrc2, int src2Step, ImageSize src2Size, zot16s* pDst, int dstStep, int divisor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_16s_C4R(const zot16s* pSrc1, int src1Step, ImageSize src1Size, const zot16s* pSrc2, int src2Step, ImageSize src2Size, zot16s* pDst, int dstStep, int divisor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_32f_C1R(const zot32f* pSrc1, int src1Step, ImageSize src1Size, const zot32f* pSrc2, int src2Step, ImageSize src2Size, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_32f_C3R(const zot32f* pSrc1, int src1Step, ImageSize src1Size, const zot32f* pSrc2, int src2Step, ImageSize src2Size, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiConv_32f_C4R(const zot32f* pSrc1, int src1Step, ImageSize src1Size, const zot32f* pSrc2, int src2Step, ImageSize src2Size, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);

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
   needs (-8), all before the block is written. Transforms: specification (-8), its kind or a block
   no initialiser completed (-17), image pointers (-8), a step below 1 (-14), work buffer (-8). */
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

/* Template matching: for every placement of the template (w x h) over the image (W x H), the cross-
   correlation C = sum t I or the squared distance sum (t - I)^2, the image taken as 0 outside;
   shapes full (W + w - 1) x (H + h - 1) (bits 16-23: 0), valid (W - w + 1) x (H - h + 1) (0x10000),
   same W x H, the full result shifted by w / 2 columns and h / 2 rows (0x20000). Normalisation
   (bits 8-15): none (0); scaled (0x100), divided by sqrt(window energy x template energy);
   correlation coefficient (0x200, cross-correlation only), means removed first. Windows of zero
   energy (below 2^-23, for the coefficient below 2^-46 times the template term) give 0 (cross-
   correlation) or the distance times 2^23. Computed through the two-dimensional real FFT in tiles
   of blocks of powers of two (the block at least twice the template, once more below 128 when the
   result needs it), or directly for valid correlation coefficients of 8u or 32f data with a result
   narrower than 28 columns (narrower than 65 with a template narrower than 11 or an image narrower
   than 45), a template below 32512 pixels and a method byte (bits 0-7: 0 automatic, 1 direct, 2
   Fourier) other than 2. 8u results: the value times 2^-scaleFactor, rounded to nearest even and
   saturated. Checks: pointers (-8), sizes below 1 or a template larger than the image (-6), steps
   below 1 (-14), buffer (-8), algorithm word (-228; bits 24-31 ignored), the FFT size query's
   statuses, a work buffer of 2^31 bytes or more (-232). The buffer-size queries: pointer (-8),
   sizes (-6), algorithm word (-228), the FFT size query (the size then 0), a total of 2^31 bytes or
   more (-232, the total modulo 2^32 written). */
StatusCode zotiCrossCorrNormGetBufferSize(ImageSize srcRoiSize, ImageSize tplRoiSize, AlgorithmWord algType, int* pBufferSize);
StatusCode zotiSqrDistanceNormGetBufferSize(ImageSize srcRoiSize, ImageSize tplRoiSize, AlgorithmWord algType, int* pBufferSize);
StatusCode zotiCrossCorrNorm_8u_C1RSfs(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, const zot8u* pTpl, int tplStep, ImageSize tplRoiSize, zot8u* pDst, int dstStep, int scaleFactor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiSqrDistanceNorm_8u_C1RSfs(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, const zot8u* pTpl, int tplStep, ImageSize tplRoiSize, zot8u* pDst, int dstStep, int scaleFactor, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiCrossCorrNorm_8u32f_C1R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, const zot8u* pTpl, int tplStep, ImageSize tplRoiSize, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiSqrDistanceNorm_8u32f_C1R(const zot8u* pSrc, int srcStep, ImageSize srcRoiSize, const zot8u* pTpl, int tplStep, ImageSize tplRoiSize, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiCrossCorrNorm_16u32f_C1R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, const zot16u* pTpl, int tplStep, ImageSize tplRoiSize, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiSqrDistanceNorm_16u32f_C1R(const zot16u* pSrc, int srcStep, ImageSize srcRoiSize, const zot16u* pTpl, int tplStep, ImageSize tplRoiSize, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiCrossCorrNorm_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, const zot32f* pTpl, int tplStep, ImageSize tplRoiSize, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);
StatusCode zotiSqrDistanceNorm_32f_C1R(const zot32f* pSrc, int srcStep, ImageSize srcRoiSize, const zot32f* pTpl, int tplStep, ImageSize tplRoiSize, zot32f* pDst, int dstStep, AlgorithmWord algType, zot8u* pBuffer);

/* Deconvolution by Fourier transform of a region blurred by a known k x k kernel (dense, one or
   three interleaved channels), through the complex FFT of order (order, order), N = 2^order. The
   initialiser drops kernel elements of magnitude at most the threshold, transforms the kernel from
   the plane's top-left corner and keeps the reciprocal of its spectrum, parts below the threshold
   zeroed, 1 where neither part exceeds it. The executor places the region at (t, t) of the plane, t
   = k - 1 - (k - 1) / 2, fills the margins from the edge pixels scaled by ratios of kernel block
   sums, divides the spectra and writes the plane's top-left W x H corner, values of magnitude at
   most the threshold as 0. Size query: pointer (-8), k < 1 (-6), channels (-53), k > N (-6), the
   FFT size query (-15 above order 28), a layout beyond 31 bits (-232). Init: pointers (-8), k < 1
   (-6), a negative or NaN threshold (-5), k > N (-6), the FFT size query, -232. Executor: pointers
   (-8), a specification not built by the initialiser of its channel count (-17), a side below 1 or
   W + k - 1 or H + k - 1 above N (-6), a step below the row (-14), a step not a multiple of 4
   (-108). The specification holds addresses inside the block and scratch areas: not moved or
   copied, one call at a time. */
StatusCode zotiDeconvFFTGetSize_32f(int numChannels, int kernelSize, int FFTorder, int* pSize);
StatusCode zotiDeconvFFT_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, DeconvFftSpec* pSpec);
StatusCode zotiDeconvFFTInit_32f_C1R(DeconvFftSpec* pSpec, const zot32f* pKernel, int kernelSize, int FFTorder, zot32f threshold);
StatusCode zotiDeconvFFT_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, DeconvFftSpec* pSpec);
StatusCode zotiDeconvFFTInit_32f_C3R(DeconvFftSpec* pSpec, const zot32f* pKernel, int kernelSize, int FFTorder, zot32f threshold);

/* Lucy-Richardson deconvolution of a region blurred by a known k x k kernel (dense, one or three
   interleaved channels) on the grid of (H + k - 1) x (W + k - 1) cells that holds the region at (t,
   t) and its margins filled as by the FFT deconvolution. Each iteration: B = the estimate U
   convolved with K, R = X / B where |B| > threshold else 0, Q = R convolved with K rotated by 180
   degrees, U = U Q where |U| and |Q| exceed 1.17549432e-15 else 0; both filters are general filters
   with borders in memory. The destination gets U under the region, values of magnitude at most the
   threshold as 0. Size query: pointer (-8), k, Wm or Hm below 1 or k above Wm or Hm (-6), channels
   (-53), a layout beyond 31 bits (-232). Init: pointers (-8), sizes (-6), a negative or NaN
   threshold (-5), -232. Executor: pointers (-8), a state not built by the initialiser of its
   channel count (-17), a side below 1 or W + k - 1 above Wm or H + k - 1 above Hm (-6), a step
   below the row (-14), a step not a multiple of 4 (-108), iterations below 1 (-5). The state holds
   addresses inside the block and scratch images: not moved or copied, one call at a time. */
StatusCode zotiDeconvLRGetSize_32f(int numChannels, int kernelSize, ImageSize maxRoi, int* pSize);
StatusCode zotiDeconvLR_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int numIter, DeconvLrSpec* pSpec);
StatusCode zotiDeconvLRInit_32f_C1R(DeconvLrSpec* pSpec, const zot32f* pKernel, int kernelSize, ImageSize maxRoi, zot32f threshold);
StatusCode zotiDeconvLR_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize, int numIter, DeconvLrSpec* pSpec);
StatusCode zotiDeconvLRInit_32f_C3R(DeconvLrSpec* pSpec, const zot32f* pKernel, int kernelSize, ImageSize maxRoi, zot32f threshold);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
