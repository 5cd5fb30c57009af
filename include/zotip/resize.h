#ifndef ZOTIP_RESIZE_H
#define ZOTIP_RESIZE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The resize specification, built by a resize initialiser at the first 64-byte boundary of a
   caller block of the size that zotiResizeGetSize reports; it holds addresses inside the block, so
   it is not moved or copied after initialisation. */
typedef struct ResizeSpec ResizeSpec;

/* The filtered resize's state, built at the caller's address in a block of the size that
   zotiResizeFilterGetSize_8u_C1R reports; it holds addresses inside the block and the executor's
   work area, so one state serves one call at a time. */
typedef struct ResizeFilterState ResizeFilterState;
typedef int ResizeFilterType;

/* The 4:2:2 resize specification (nearest, linear), built at the first 64-byte boundary of a
   caller block of the size that zotiResizeYUV422GetSize reports; not moved after initialisation. */
typedef struct ResizeYuv422Spec ResizeYuv422Spec;

/* The 4:2:0 resize specification (Lanczos, super-sampling), built at the first 64-byte boundary of
   a caller block of the size that zotiResizeYUV420GetSize reports; not moved after initialisation. */
typedef struct ResizeYuv420Spec ResizeYuv420Spec;
enum { ResizeFilterHann = 0, ResizeFilterLanczos = 1 };

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Resize specification and queries: destination position i of a filtering method maps to the source
   position x = (i + 0.5) srcPeriod / dstPeriod - 0.5 (the lengths reduced by their greatest common
   divisor, one fused multiply-subtract in double), reading the taps floor(x) and floor(x) + 1
   weighted by the fraction (8u: Q14, trunc(t 16384 + 1e-7)); nearest takes trunc((i + 0.5) srcLen /
   dstLen - 1e-10). The specification is built at the block's first 64-byte boundary (32-bit
   initialisers 0x4B617389, _L 0x4B61738C; each form refuses the other's with -17). A tile at (x, y)
   reads the source from floor(x srcPeriod / dstPeriod), floor(y ...). Checks: pointers (-8), a zero
   length (1) before a negative one (-6), linear sources below 2 (-6), interpolation (-22, 0 gives
   -9999), data type (-12), _L lengths above 0x1FFFFFFF and 32-bit sizes of 0x7FFFFFFF or more
   (-232, nothing written), channels (-53), offsets outside the destination (-11); 48 when a tile is
   wider or higher than the destination. */
StatusCode zotiResizeGetBorderSize_L(const ResizeSpec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeGetBufferSize_L(const ResizeSpec* pSpec, ImageSizeL dstSize, zot32u numChannels, zot64s* pBufSize);
StatusCode zotiResizeGetSize_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, InterpolationCode interpolation, int antialiasing, zot64s* pSpecSize, zot64s* pInitBufSize);
StatusCode zotiResizeGetSrcOffset_L(const ResizeSpec* pSpec, ImagePointL dstOffset, ImagePointL* pSrcOffset);
StatusCode zotiResizeGetSrcRoi_L(const ResizeSpec* pSpec, ImagePointL dstRoiOffset, ImageSizeL dstRoiSize, ImagePointL* pSrcRoiOffset, ImageSizeL* pSrcRoiSize);
StatusCode zotiResizeLinearInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, ResizeSpec* pSpec);
StatusCode zotiResizeNearestInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, ResizeSpec* pSpec);
StatusCode zotiResizeGetBorderSize_8u(const ResizeSpec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeGetBufferSize_8u(const ResizeSpec* pSpec, ImageSize dstSize, zot32u numChannels, int* pBufSize);
StatusCode zotiResizeGetSize_8u(ImageSize srcSize, ImageSize dstSize, InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize);
StatusCode zotiResizeGetSrcOffset_8u(const ResizeSpec* pSpec, ImagePoint dstOffset, ImagePoint* pSrcOffset);
StatusCode zotiResizeGetSrcRoi_8u(const ResizeSpec* pSpec, ImagePoint dstRoiOffset, ImageSize dstRoiSize, ImagePoint* pSrcRoiOffset, ImageSize* pSrcRoiSize);
StatusCode zotiResizeLinearInit_8u(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeNearestInit_8u(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeGetBorderSize_16u(const ResizeSpec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeGetBufferSize_16u(const ResizeSpec* pSpec, ImageSize dstSize, zot32u numChannels, int* pBufSize);
StatusCode zotiResizeGetSize_16u(ImageSize srcSize, ImageSize dstSize, InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize);
StatusCode zotiResizeGetSrcOffset_16u(const ResizeSpec* pSpec, ImagePoint dstOffset, ImagePoint* pSrcOffset);
StatusCode zotiResizeGetSrcRoi_16u(const ResizeSpec* pSpec, ImagePoint dstRoiOffset, ImageSize dstRoiSize, ImagePoint* pSrcRoiOffset, ImageSize* pSrcRoiSize);
StatusCode zotiResizeLinearInit_16u(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeNearestInit_16u(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeGetBorderSize_16s(const ResizeSpec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeGetBufferSize_16s(const ResizeSpec* pSpec, ImageSize dstSize, zot32u numChannels, int* pBufSize);
StatusCode zotiResizeGetSize_16s(ImageSize srcSize, ImageSize dstSize, InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize);
StatusCode zotiResizeGetSrcOffset_16s(const ResizeSpec* pSpec, ImagePoint dstOffset, ImagePoint* pSrcOffset);
StatusCode zotiResizeGetSrcRoi_16s(const ResizeSpec* pSpec, ImagePoint dstRoiOffset, ImageSize dstRoiSize, ImagePoint* pSrcRoiOffset, ImageSize* pSrcRoiSize);
StatusCode zotiResizeLinearInit_16s(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeNearestInit_16s(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeGetBorderSize_32f(const ResizeSpec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeGetBufferSize_32f(const ResizeSpec* pSpec, ImageSize dstSize, zot32u numChannels, int* pBufSize);
StatusCode zotiResizeGetSize_32f(ImageSize srcSize, ImageSize dstSize, InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize);
StatusCode zotiResizeGetSrcOffset_32f(const ResizeSpec* pSpec, ImagePoint dstOffset, ImagePoint* pSrcOffset);
StatusCode zotiResizeGetSrcRoi_32f(const ResizeSpec* pSpec, ImagePoint dstRoiOffset, ImageSize dstRoiSize, ImagePoint* pSrcRoiOffset, ImageSize* pSrcRoiSize);
StatusCode zotiResizeLinearInit_32f(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeNearestInit_32f(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeGetBorderSize_64f(const ResizeSpec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeGetBufferSize_64f(const ResizeSpec* pSpec, ImageSize dstSize, zot32u numChannels, int* pBufSize);
StatusCode zotiResizeGetSize_64f(ImageSize srcSize, ImageSize dstSize, InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize);
StatusCode zotiResizeGetSrcOffset_64f(const ResizeSpec* pSpec, ImagePoint dstOffset, ImagePoint* pSrcOffset);
StatusCode zotiResizeGetSrcRoi_64f(const ResizeSpec* pSpec, ImagePoint dstRoiOffset, ImageSize dstRoiSize, ImagePoint* pSrcRoiOffset, ImageSize* pSrcRoiSize);
StatusCode zotiResizeLinearInit_64f(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);

/* Nearest and linear resize of one destination tile: the source pointer at the tile's source
   offset, the tile cut at the destination's right and bottom edges. Nearest copies the source pixel
   of each position's index. Linear blends two taps per axis, a row pass then a column pass (8u: Q14
   weights, the row pass 64 times the value halves up, the column pass halves up; 16u, 16s, 32f:
   single-precision fused multiply-adds, integers converted in the current rounding mode and
   saturated; 64f: double). Linear borders: 0xF0, or replicate with any in-memory sides: a
   replicated side's edge pixels stand for the taps beyond it (8u border pixels rounded once from
   the Q14 sum). Checks: border (-225, first), pointers (-8), an empty tile (1), specification (-17;
   also a linear specification built for another element type), a negative size (-6), steps not a
   multiple of the element size (-14), offset (-11), an antialiasing specification (-9999), method
   (-17); 48 after the work when the tile is wider or higher than the destination. */
StatusCode zotiResizeLinear_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeNearest_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot64f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_64f_C1R_L(const zot64f* pSrc, zot64s srcStep, zot64f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot64f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_64f_C3R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot64f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_64f_C3R_L(const zot64f* pSrc, zot64s srcStep, zot64f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot64f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_64f_C4R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot64f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLinear_64f_C4R_L(const zot64f* pSrc, zot64s srcStep, zot64f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot64f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);

/* Super-sampling resize (reduction by area averaging): along each axis, with the lengths reduced by
   their greatest common divisor to periods a >= b, destination position j of a period covers the
   source interval [j a / b, (j + 1) a / b) and reads the pixels it touches with their overlap
   lengths. A pixel is s times the sum over the column taps of coverage times the vertical sum over
   the row taps (float, in tap order, taps of coverage 0 skipped), s = (b_x / a_x) (b_y / a_y);
   integers rounded in the current mode and saturated. A tile reduced on neither axis is copied.
   Initialisers: pointer (-8), a zero length (1), a negative length or a source shorter than the
   destination (-6), _L: lengths above 0x1FFFFFFF (-232) before the data type (-12). Entries: the
   nearest entries' checks with method 8. */
StatusCode zotiResizeSuperInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, ResizeSpec* pSpec);
StatusCode zotiResizeSuperInit_8u(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeSuper_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuperInit_16u(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeSuper_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuperInit_16s(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeSuper_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuperInit_32f(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec);
StatusCode zotiResizeSuper_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeSuper_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, const ResizeSpec* pSpec, zot8u* pBuffer);

/* Cubic resize: four taps per axis (source index - 1 .. index + 2) weighted by the two-parameter
   cubic in B and C at the tap distances, each weight evaluated in double and rounded to single
   precision; a row pass then a column pass in single precision with fused multiply-adds, integers
   converted in the current rounding mode and saturated, 32f stored as computed. Border: 0xF0, or
   replicate with any in-memory sides (a tap beyond a replicated side takes the edge pixel).
   Initialiser checks: pointers (-8), a zero length (1), a negative length or a source below 4 (-6),
   _L data type (-12) and lengths above 0x1FFFFFFF (-232). Entry checks as the linear resize's, with
   the cubic method required (-17). */
StatusCode zotiResizeCubicInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeCubicInit_8u(ImageSize srcSize, ImageSize dstSize, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeCubic_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubicInit_16u(ImageSize srcSize, ImageSize dstSize, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeCubic_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubicInit_16s(ImageSize srcSize, ImageSize dstSize, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeCubic_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubicInit_32f(ImageSize srcSize, ImageSize dstSize, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeCubic_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeCubic_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);

/* Antialiasing resize: per axis a triangle, (B, C) cubic or two- or three-lobe Lanczos kernel K of
   radius R, on a reduced axis stretched to K(a scale) with scale = dst / src and ceil(R src / dst)
   taps on each side (else R), each position's weights normalised by a 14-bit reciprocal estimate
   and one Newton-Raphson step. Every destination element by one formula: per source row of the
   window the column taps summed by fused multiply-adds in tap order, then the rows likewise (two
   taps: v0 + w1 (v1 - v0)); integers rounded in the current mode and saturated. A tap beyond a side
   not declared in memory takes the edge pixel (border 0xF0, or replicate with any in-memory flags).
   Initialisers: pointers (-8), a zero length (1), a negative one (-6), lobes other than 2 or 3
   (-9999), _L: data type (-12), lengths above 0x1FFFFFFF (-232). Entries: border (-225), pointers
   (-8), an empty tile (1), the form's identifying value (-17), a negative size (-6), steps (-14),
   offset (-11), a specification of another method (-9999); 48 when the tile is wider or higher than
   the destination. */
StatusCode zotiResizeAntialiasingCubicInit(ImageSize srcSize, ImageSize dstSize, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeAntialiasingLanczosInit(ImageSize srcSize, ImageSize dstSize, zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeAntialiasingLinearInit(ImageSize srcSize, ImageSize dstSize, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeAntialiasingCubicInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, zot32f valueB, zot32f valueC, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeAntialiasingLanczosInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeAntialiasingLinearInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeAntialiasing_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeAntialiasing_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);

/* Lanczos resize: 2L taps per axis (source index - L + 1 .. index + L, L = 2 or 3 lobes) weighted
   by sinc(d) sinc(d / L) at the tap distances, read from a table with linear interpolation and
   scaled to sum 1 in single precision; a row pass then a column pass, each the tap-order chain of
   single-precision fused multiply-adds, integers converted in the current rounding mode and
   saturated, 32f stored as computed. Border: 0xF0, or replicate with any in-memory sides.
   Initialiser checks: pointers (-8), a zero length (1), a negative length (-6), lobes other than 2
   and 3 (-9999), _L data type (-12), a source below twice the lobes (-6), _L lengths above
   0x1FFFFFFF (-232); nothing written on failure. Entry checks as the cubic resize's, with the
   Lanczos method required (-17). */
StatusCode zotiResizeLanczosInit_L(ImageSizeL srcSize, ImageSizeL dstSize, DataTypeCode dataType, zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeLanczosInit_8u(ImageSize srcSize, ImageSize dstSize, zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeLanczos_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_8u_C1R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_8u_C3R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_8u_C4R_L(const zot8u* pSrc, zot64s srcStep, zot8u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot8u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczosInit_16u(ImageSize srcSize, ImageSize dstSize, zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeLanczos_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16u_C1R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16u_C3R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16u_C4R_L(const zot16u* pSrc, zot64s srcStep, zot16u* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16u* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczosInit_16s(ImageSize srcSize, ImageSize dstSize, zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeLanczos_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16s_C1R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16s_C3R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_16s_C4R_L(const zot16s* pSrc, zot64s srcStep, zot16s* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot16s* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczosInit_32f(ImageSize srcSize, ImageSize dstSize, zot32u numLobes, ResizeSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeLanczos_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeLanczos_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, zot32f* pDst, zot64s dstStep, ImagePointL dstOffset, ImageSizeL dstSize, BorderType border, const zot32f* pBorderValue, const ResizeSpec* pSpec, zot8u* pBuffer);

/* Filtered resize of one-channel 8u images: per axis the lengths reduced to sR:dR by their greatest
   common divisor, destination phase i of each period reading 2r + 1 source pixels (r = 3 when
   enlarging, trunc(3 sR / dR) when reducing) with integer weights of a three-lobe sinc windowed by
   0.5 + 0.5 cos(x / 3) (type 0) or of the three-lobe Lanczos kernel (type 1), stretched by the
   ratio when reducing, in units of 512 with a sum correction (the horizontal pass of 34 common
   ratios in units of 256). Rows first, then columns; an axis of ratio 1:1 is not filtered; edges
   replicated; each sum rounded half up, shifted and clamped to 0..255. Size query: sizes (-6), type
   (-9999), pointer (-8), a size that does not fit 31 bits (-232). Initialiser: pointer (-8), sizes
   (-6), type (-9999). Executor: pointers (-8), source step (-14), source size (-6), destination
   step (-14), destination size (-6), state (-17), sizes other than the state's (-6). */
StatusCode zotiResizeFilter_8u_C1R(const zot8u* pSrc, int srcStep, ImageSize srcSize, zot8u* pDst, int dstStep, ImageSize dstSize, ResizeFilterState* pState);
StatusCode zotiResizeFilterGetSize_8u_C1R(ImageSize srcSize, ImageSize dstSize, ResizeFilterType filter, int* pSize);
StatusCode zotiResizeFilterInit_8u_C1R(ResizeFilterState* pState, ImageSize srcSize, ImageSize dstSize, ResizeFilterType filter);

/* 4:2:2 resize of interleaved Y0 U Y1 V images (luma per pixel, chroma per pixel pair): per axis
   linear t = (i + 0.5) S / D - 0.5 (one fused multiply-add in double), floor(t) and the weight t -
   floor(t); nearest trunc((i + 0.5) S / D - 1e-10); chroma pair k takes the evaluation of index k
   in pairs. A tile at an even x, its width rounded down to even; the source pointer at the source
   offset. Linear: each source row filtered along the row, then the two rows blended (single-
   precision fused multiply-adds), rounded in the current mode and saturated; border exactly 1
   (edges replicated, chroma to whole pairs) or 0xF0. Executors: an empty tile (1) and a width below
   2 (-6) before the pointers (-8), specification (-17), offset (-11), odd offset (-227), border
   (-225), a nearest specification given to the linear executor (-17); 48 for an odd or oversized
   tile. */
StatusCode zotiResizeYUV422GetBorderSize(const ResizeYuv422Spec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeYUV422GetBufSize(const ResizeYuv422Spec* pSpec, ImageSize dstSize, int* pBufSize);
StatusCode zotiResizeYUV422GetSize(ImageSize srcSize, ImageSize dstSize, InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize);
StatusCode zotiResizeYUV422GetSrcOffset(const ResizeYuv422Spec* pSpec, ImagePoint dstOffset, ImagePoint* pSrcOffset);
StatusCode zotiResizeYUV422GetSrcRoi(const ResizeYuv422Spec* pSpec, ImagePoint dstOffset, ImageSize dstSize, ImagePoint* pSrcOffset, ImageSize* pSrcSize);
StatusCode zotiResizeYUV422LinearInit(ImageSize srcSize, ImageSize dstSize, ResizeYuv422Spec* pSpec);
StatusCode zotiResizeYUV422NearestInit(ImageSize srcSize, ImageSize dstSize, ResizeYuv422Spec* pSpec);
StatusCode zotiResizeYUV422Linear_8u_C2R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeYuv422Spec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeYUV422Nearest_8u_C2R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeYuv422Spec* pSpec, zot8u* pBuffer);

/* 4:2:0 resize of two-plane images: a luma plane and a chroma plane of half the width and height
   holding U, V byte pairs, both resized with the same tables (the resize specification's layout,
   identifying value 0x4B61738A, built for the sizes rounded down to even), the chroma plane as two
   channels at half the tile's offset and size. Lanczos (two or three lobes; border exactly 1, edge
   samples replicated, or 0xF0) and super-sampling (area average, reduction only). Tile offsets and
   sizes in luma pixels, offsets even; the luma source pointer at the source-offset query's value
   (even), the chroma pointer at half of it. Executors: an empty tile (1) and one below 2 (-6)
   before the pointers (-8), specification (-17, also for the other method's), offset (-11), odd
   offset (-227), border (-225); 48 for an odd or oversized size. Sizes of 0x7FFFFFFF or more give
   -232 with nothing written. */
StatusCode zotiResizeYUV420GetBorderSize(const ResizeYuv420Spec* pSpec, BorderWidths* pBorderSize);
StatusCode zotiResizeYUV420GetBufferSize(const ResizeYuv420Spec* pSpec, ImageSize dstSize, int* pBufferSize);
StatusCode zotiResizeYUV420GetSize(ImageSize srcSize, ImageSize dstSize, InterpolationCode interpolation, int antialiasing, int* pSpecSize, int* pInitBufSize);
StatusCode zotiResizeYUV420GetSrcOffset(const ResizeYuv420Spec* pSpec, ImagePoint dstOffset, ImagePoint* pSrcOffset);
StatusCode zotiResizeYUV420GetSrcRoi(const ResizeYuv420Spec* pSpec, ImagePoint dstOffset, ImageSize dstSize, ImagePoint* pSrcOffset, ImageSize* pSrcSize);
StatusCode zotiResizeYUV420LanczosInit(ImageSize srcSize, ImageSize dstSize, int numLobes, ResizeYuv420Spec* pSpec, zot8u* pInitBuf);
StatusCode zotiResizeYUV420SuperInit(ImageSize srcSize, ImageSize dstSize, ResizeYuv420Spec* pSpec);
StatusCode zotiResizeYUV420Lanczos_8u_P2R(const zot8u* pSrcY, int srcYStep, const zot8u* pSrcUV, int srcUVStep, zot8u* pDstY, int dstYStep, zot8u* pDstUV, int dstUVStep, ImagePoint dstOffset, ImageSize dstSize, BorderType border, const zot8u* pBorderValue, const ResizeYuv420Spec* pSpec, zot8u* pBuffer);
StatusCode zotiResizeYUV420Super_8u_P2R(const zot8u* pSrcY, int srcYStep, const zot8u* pSrcUV, int srcUVStep, zot8u* pDstY, int dstYStep, zot8u* pDstUV, int dstUVStep, ImagePoint dstOffset, ImageSize dstSize, const ResizeYuv420Spec* pSpec, zot8u* pBuffer);

/* 4:2:2 resize of a rectangle of an interleaved Y0 U Y1 V image onto the whole destination (luma
   per pixel, chroma per pixel pair), its tables rebuilt in the caller's work buffer: nearest (1),
   linear (2), Lagrange cubic (4), Catmull-Rom (6), three-lobe Lanczos (16). The rectangle is
   clipped at the right and bottom; every source position is limited to the image (chroma to the
   whole pairs). Nearest: trunc(S / D (i + 0.5) - 1e-10) per axis. Others: positions (i + 0.5) S / D
   + origin - 0.5 (the x origin and the width rounded down to even), every sample filtered along its
   source rows, then down, in single precision, rounded in the current mode and saturated. Only 2
   floor(dW / 2) columns are written. Checks: pointers (-8), a width below 2 or a height below 1
   (-6), interpolation (-22), sizes beyond 31 bits (-232), a rectangle that misses the image (29);
   35 after the work for an odd x, source width, clipped width or destination width. Buffer size:
   sizes (-6), interpolation (-22), pointer (-8), beyond 31 bits (-232); 35 for an odd x, width or
   destination width. */
StatusCode zotiResizeYCbCr422GetBufSize(ImageRect srcRoi, ImageSize dstSize, InterpolationCode interpolation, int* pBufSize);
StatusCode zotiResizeYCbCr422_8u_C2R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot8u* pDst, int dstStep, ImageSize dstSize, InterpolationCode interpolation, zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
