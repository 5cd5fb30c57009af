// Right-angle rotation kernels of the simple-rotation path of the affine warp. They move bit
// patterns, so they are typed by element size in bits (8, 16, 32, 64) and channel count only; they
// check nothing and return nothing.
//
// Rotate180 (pSrc, pDst, rows, count, srcStep, dstStep): destination pixel (j, i) of the rows x
// count rectangle = the pixel at pSrc - i * srcStep - j * pixelBytes (pSrc addresses the source
// pixel that lands on the first destination pixel).
// Rotate90 (pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance): destination pixel (j, i) =
// the pixel at pSrc + j * srcStride + i * rowAdvance * pixelBytes; srcStride is plus or minus the
// source step and rowAdvance plus or minus 1. The strip drivers cut the rectangle into strips of 32
// (one channel) or 16 (three and four channels) destination columns and call the block kernel
// (Rotate90_B) for each.
#pragma once

#include "zotip/types.h"

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_8_C1R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_8_C1R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_8_C1R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_8_C3R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_8_C3R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_8_C3R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_8_C4R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_8_C4R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_8_C4R(const zot8u* pSrc, zot8u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_16_C1R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_16_C1R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_16_C1R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_16_C3R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_16_C3R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_16_C3R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_16_C4R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_16_C4R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_16_C4R(const zot16u* pSrc, zot16u* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_32_C1R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_32_C1R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_32_C1R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_32_C3R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_32_C3R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_32_C3R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_32_C4R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_32_C4R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_32_C4R(const zot32f* pSrc, zot32f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_64_C1R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_64_C1R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_64_C1R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_64_C3R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_64_C3R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_64_C3R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate180_64_C4R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStep, int dstStep);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_64_C4R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);
__attribute__((visibility("hidden"))) void q5_ownpi_Rotate90_B_64_C4R(const zot64f* pSrc, zot64f* pDst, int rows, int count, int srcStride, int dstStep, int rowAdvance);

#ifdef __cplusplus
}
#endif
