#ifndef ZOTIP_ARITH_H
#define ZOTIP_ARITH_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Absolute value of every channel value: 16s saturates (-32768 gives 32767), 32f clears the sign
   bit. AC4 leaves alpha as it was. */
StatusCode zotiAbs_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Square of every channel value: integer forms scale the exact square by 2^-scaleFactor, rounded to
   nearest with ties to even and saturated; 32f in single precision. AC4 leaves alpha as it was. */
StatusCode zotiSqr_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C4RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C4IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_AC4RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_AC4IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C4RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C4IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_AC4RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_AC4IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C4RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C4IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_AC4RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_AC4IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Square root of every channel value: integer forms scale the root by 2^-scaleFactor, rounded to
   nearest with ties to even and saturated; 32f in single precision. The 16s and 32f forms return
   the warning StatusSqrtNegative after the whole region when a colour value was below 0 (16s gives
   0 there, 32f a NaN). AC4 leaves alpha as it was. */
StatusCode zotiSqrt_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_8u_AC4RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_8u_AC4IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_AC4RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_AC4IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_AC4RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_AC4IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Exponential of every channel value: integer forms give e^x * 2^-scaleFactor rounded to nearest
   with halves upward and saturated (every scale factor accepted); 32f gives the single-precision
   exponential and returns the first overflow (StatusResultOverflow) or underflow
   (StatusResultUnderflow) warning that any row reported. */
StatusCode zotiExp_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiExp_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiExp_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiExp_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Natural logarithm of every channel value: integer forms give ln(x) * 2^-scaleFactor rounded to
   nearest and saturated (every scale factor accepted); 0 gives 0 (16s: a value of 0 or below gives
   -32768); 32f gives the single-precision logarithm (0: -infinity, below 0: NaN). The status is the
   first warning that any row reported: StatusLnZero for a zero, StatusLnNegative for a negative
   value. */
StatusCode zotiLn_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLn_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLn_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLn_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
