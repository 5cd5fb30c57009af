// Right-angle rotation kernels of the simple-rotation path of the affine warp. They move bit
// patterns, so they are typed by element size in bits (8, 16, 32, 64) and channel count only; they
// check nothing and return nothing.
//
// half_turn (pSrc, pDst, rows, count, srcStep, dstStep): destination pixel (j, i) of the rows x
// count rectangle = the pixel at pSrc - i * srcStep - j * pixelBytes (pSrc addresses the source
// pixel that lands on the first destination pixel).
// quarter_turn (pSrc, pDst, rows, count, srcStride, dstStep, rowAdvance): destination pixel (j, i) =
// the pixel at pSrc + j * srcStride + i * rowAdvance * pixelBytes; srcStride is plus or minus the
// source step and rowAdvance plus or minus 1. The drivers give the whole rectangle to the block
// kernel (quarter_turn_block), whose tiling walks it in bands of destination rows: strips of 32 or
// 16 destination columns, each of which writes a line or two of every destination row, took 1.7 to
// 2.3 times as long at 1920x1080 (every strip crossing a page per destination row).
#pragma once

#include "simd/visibility.h"
#include "zotip/types.h"

namespace zot::orient {

// T is zot8u, zot16u, zot32f or zot64f (8, 16, 32 or 64 bits); C is 1, 3 or 4 channels.
template <class T, int C>
ZOT_HIDDEN void half_turn(const T* pSrc, T* pDst, int rows, int count, int srcStep, int dstStep);
template <class T, int C>
ZOT_HIDDEN void quarter_turn(const T* pSrc, T* pDst, int rows, int count, int srcStride, int dstStep,
                             int rowAdvance);
template <class T, int C>
ZOT_HIDDEN void quarter_turn_block(const T* pSrc, T* pDst, int rows, int count, int srcStride, int dstStep,
                                   int rowAdvance);

}  // namespace zot::orient
