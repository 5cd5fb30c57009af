#ifndef ZOTIP_ARITH_H
#define ZOTIP_ARITH_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Sums of two images: pDst = pSrc1 + pSrc2 (in place pSrcDst + pSrc). Integer forms scale the exact
   sum by 2^-scaleFactor, rounded to nearest with ties to even, and saturate; AC4 leaves alpha as it
   was. */
StatusCode zotiAdd_8u_C1RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* The in-place form overwrites its second operand, which is why pSrcDst lacks const while pSrc
   keeps it. With scaleFactor 0, 200 + 100 = 300 saturates to 255. With scaleFactor 1 the exact sum
   is halved first and 150 is stored, so scaling comes before the clamp and nothing is lost at the
   top. */
StatusCode zotiAdd_8u_C1IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The _L form takes the same operands in the same order and differs in its types: zot64s for the
   three steps and ImageSizeL for the region. scaleFactor stays a plain int, so the two forms must
   agree on results for the same pixels. */
StatusCode zotiAdd_8u_C1RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_8u_C1IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* C3 packs three values per pixel and treats them alike, with one scaleFactor shared by the
   channels. The steps are separate, so the three images may have different row spacing. They are
   all int, so the compiler does not notice two steps passed in the wrong order. */
StatusCode zotiAdd_8u_C3RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_8u_C3IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_8u_C3RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_8u_C3IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* C4 adds the fourth channel like the other three, so alpha is also scaled and saturated: alphas
   255 and 255 give 255 with scaleFactor 0 or 1, but 127.5, stored as 128, with scaleFactor 2. Use
   the AC4 form when alpha must not take part. */
StatusCode zotiAdd_8u_C4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_8u_C4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_8u_C4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_8u_C4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* With a separate destination, leaving alpha alone means that pDst keeps the alpha it held before
   the call; it is not taken from either source. A freshly allocated destination therefore needs
   its alpha filled in by the caller, before or after this call. */
StatusCode zotiAdd_8u_AC4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_8u_AC4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_8u_AC4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_8u_AC4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* For 16u, scaleFactor 1 is the smallest scale at which no sum can overflow: 65535 + 65535 =
   131070, halved to 65535. It yields a rounded mean, where ties go to even: 10 and 11 give 10.5,
   stored as 10, while 10 and 13 give 11.5, stored as 12. */
StatusCode zotiAdd_16u_C1RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* A negative scaleFactor multiplies, since the factor is 2^-scaleFactor. With -2, the sum 100 + 50
   = 150 becomes 600; with -9 it would be 76800 and is clamped to 65535. */
StatusCode zotiAdd_16u_C1IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C1RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C1IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C3RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C3IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C3RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C3IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The layout is part of the name and cannot be checked from the pointers, because C1, C3 and C4
   take the same zot16u pointer type. Calling the C3 form on four-channel data compiles, but the
   pixels are then walked in groups of three. */
StatusCode zotiAdd_16u_C4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16u_C4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16u_AC4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16u_AC4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16u_AC4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16u_AC4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Signed sums clamp at both ends: 30000 + 10000 = 40000 gives 32767 and -30000 - 10000 gives
   -32768 with scaleFactor 0, while scaleFactor 1 keeps them as 20000 and -20000. Ties to even hold
   below zero too: a sum of -5 halved is -2.5 and gives -2, and -7 halved is -3.5 and gives -4. */
StatusCode zotiAdd_16s_C1RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C1IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C1RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C1IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C3RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C3IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C3RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C3IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16s_C4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Alpha is excluded from the signed addition as well, so a destination with mixed use of the
   fourth channel can be updated repeatedly by this form without that channel drifting or
   saturating. */
StatusCode zotiAdd_16s_AC4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_AC4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAdd_16s_AC4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAdd_16s_AC4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The 32f forms have no scaleFactor and no Sfs in the name, since a float sum needs no fitting
   into an integer range. The sum is subject to single precision: 16777216 + 1 is not representable
   and gives 16777216 under the usual nearest rounding. To scale a float result, multiply it by a
   constant in a second call. */
StatusCode zotiAdd_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_C1R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAdd_32f_C1IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiAdd_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_C3R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAdd_32f_C3IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiAdd_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_C4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAdd_32f_C4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* For float pixels the alpha rule is the same as for integers: the destination alpha is not
   written, so a NaN or stale value already there survives the call. */
StatusCode zotiAdd_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAdd_32f_AC4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAdd_32f_AC4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Differences of two images: pDst = pSrc2 - pSrc1 (in place pSrcDst - pSrc), scaled and saturated
   as the sums. */
StatusCode zotiSub_8u_C1RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* The operand that is overwritten is the one subtracted from. With pSrc holding 10 and pSrcDst
   holding 30 the result is 20; with the two exchanged it is -20, which an unsigned type clamps to
   0. Both pointers have the same element type, so an exchange shows up in the pixels and not at
   compile time, apart from const. */
StatusCode zotiSub_8u_C1IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The reversed order holds here as well: the first image is the one taken away. To compute A - B,
   pass B with its step as pSrc1 and A as pSrc2. */
StatusCode zotiSub_8u_C1RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_8u_C1IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The unsigned clamp loses the negative half of a difference. An absolute difference can still be
   had from two calls with the sources exchanged, adding the outputs: for 30 and 50 one order gives
   20, the other 0, and their sum is 20. */
StatusCode zotiSub_8u_C3RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_8u_C3IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_8u_C3RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_8u_C3IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Alpha is subtracted too in C4, so two opaque images with alpha 255 give alpha 0, a fully
   transparent result. The AC4 form avoids that by not writing alpha. */
StatusCode zotiSub_8u_C4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_8u_C4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_8u_C4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_8u_C4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The destination keeps its own alpha, whatever the two source alphas are. That suits a difference
   of opaque images, where subtracting alpha would give 0. */
StatusCode zotiSub_8u_AC4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_8u_AC4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_8u_AC4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_8u_AC4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* A negative scaleFactor stretches small differences: with -3 a difference of 5 is stored as 40.
   With the same scale, 10000 becomes 80000 and is clamped to 65535, and differences below zero
   remain 0 at any scale. */
StatusCode zotiSub_16u_C1RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_C1IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_C1RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16u_C1IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16u_C3RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_C3IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_C3RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16u_C3IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16u_C4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_C4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_C4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16u_C4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16u_AC4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_AC4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16u_AC4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16u_AC4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The exact difference of two 16s values needs 17 bits, from -65535 to 65535. Halving with
   scaleFactor 1 almost fits it: 32767 - (-32768) = 65535 becomes 32767.5, whose tie goes to 32768
   and is then clamped to 32767, while -65535 becomes -32767.5 and is stored as -32768. */
StatusCode zotiSub_16s_C1RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_C1IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_C1RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16s_C1IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16s_C3RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_C3IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_C3RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16s_C3IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16s_C4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_C4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_C4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16s_C4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* As with the unsigned types, the AC4 form subtracts the three colour channels and writes no
   alpha, so source alphas of opposite sign cannot saturate the destination's. */
StatusCode zotiSub_16s_AC4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_AC4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSub_16s_AC4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSub_16s_AC4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Float differences keep their sign, so the operand order shows up as a negated result and not as
   a clamp to 0: 10 in pSrc1 and 30 in pSrc2 give 20, exchanged they give -20. Equal infinities
   give a NaN by IEEE rules. */
StatusCode zotiSub_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSub_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSub_32f_C1R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSub_32f_C1IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiSub_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSub_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSub_32f_C3R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSub_32f_C3IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiSub_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSub_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSub_32f_C4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSub_32f_C4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* The order src2 - src1 applies to the colour channels; alpha in pDst is not touched, so it must
   already hold what the caller wants to see there. */
StatusCode zotiSub_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSub_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSub_32f_AC4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSub_32f_AC4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Absolute value of every channel value: 16s saturates (-32768 gives 32767), 32f clears the sign
   bit. AC4 leaves alpha as it was. */
StatusCode zotiAbs_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
/* The one-operand in-place form needs a single pointer and step. There is no scaleFactor, because
   the result fits the type except for -32768, whose magnitude 32768 is one above the 16s maximum.
   As a consequence -32767 and -32768 both give 32767 and cannot be told apart afterwards. */
StatusCode zotiAbs_16s_C1IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C3IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_C4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
/* A negative alpha stays negative in this form, whereas the C4 form takes its absolute value like
   that of the other channels. */
StatusCode zotiAbs_16s_AC4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_16s_AC4IR(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Clearing the sign bit is a bit operation and not a comparison with 0, so it also covers the
   special values: -0.0 becomes +0.0, minus infinity becomes plus infinity, and a NaN stays a NaN
   with its sign bit cleared. No value needs saturation or rounding. */
StatusCode zotiAbs_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The float alpha is left with its sign bit as it stands in the destination, which matters if a
   caller stores a signed quantity in the fourth channel. */
StatusCode zotiAbs_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAbs_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Square of every channel value: integer forms scale the exact square by 2^-scaleFactor, rounded to
   nearest with ties to even and saturated; 32f in single precision. AC4 leaves alpha as it was. */
StatusCode zotiSqr_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* Squares leave the 8u range quickly: 15 gives 225, but 16 gives 256 and saturates to 255 with
   scaleFactor 0. With scaleFactor 8 the whole input range fits, as 255 * 255 = 65025 divided by
   256 is 254.004, stored as 254. The source is lost, so a different scale cannot be tried
   afterwards. */
StatusCode zotiSqr_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* A tie is settled toward the even neighbour: with scaleFactor 3 the value 6 gives 36 / 8 = 4.5,
   stored as 4, where rounding halves up would give 5. */
StatusCode zotiSqr_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C4RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_C4IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* Squaring would distort alpha in the same way as colour, for example 128 to 16384 before scaling;
   this form squares three channels and leaves the destination's fourth value alone. */
StatusCode zotiSqr_8u_AC4RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_8u_AC4IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The exact square of 65535 is 4294836225, which still fits an unsigned 32-bit integer but not a
   signed one, a point to respect in any implementation of the exact-square rule. With scaleFactor
   16 it becomes 65534.00002 and is stored as 65534; with scaleFactor 0 values from 256 up
   saturate. */
StatusCode zotiSqr_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C4RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_C4IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_AC4RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16u_AC4IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The result is not negative, so only the upper limit matters: 181 gives 32761 and fits, 182 gives
   33124 and saturates to 32767. The largest square comes from -32768 and is 1073741824;
   scaleFactor 15 turns it into 32768, still one too many and clamped, and scaleFactor 16 into
   16384. */
StatusCode zotiSqr_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C4RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_C4IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_AC4RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqr_16s_AC4IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* Single precision limits the float square in both size and detail: 1e20 squared exceeds the
   largest float and gives infinity, and 4097 squared, 16785409, is not representable and is stored
   as 16785408 under the usual nearest rounding. */
StatusCode zotiSqr_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Colour is squared and alpha in pDst is not written, so with a separate destination the source's
   alpha does not reach the output through this call. */
StatusCode zotiSqr_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqr_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Square root of every channel value: integer forms scale the root by 2^-scaleFactor, rounded to
   nearest with ties to even and saturated; 32f in single precision. The 16s and 32f forms return
   the warning StatusSqrtNegative after the whole region when a colour value was below 0 (16s gives
   0 there, 32f a NaN). AC4 leaves alpha as it was. */
StatusCode zotiSqrt_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* With scaleFactor 0 the 8u results lie between 0 and 16, as the root of 255 is 15.97. A negative
   scale spreads them over the type: with -4 the factor is 16, and 255 gives 255.4995, stored as
   255. The root is scaled before it is rounded, so this gains real precision over multiplying the
   stored root later. */
StatusCode zotiSqrt_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* Rounding is to nearest and not a floor as in many integer square roots: 2 gives 1.41, stored as
   1, but 3 gives 1.73, stored as 2. Ties arise from perfect squares: with scaleFactor 1, 9 gives
   1.5, stored as 2, and 25 gives 2.5, also stored as 2. */
StatusCode zotiSqrt_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The integer roots come in C1, C3 and AC4 layouts, with no C4 form. To take the root of the
   fourth channel of integer pixels, a caller can view the image as one channel with four times the
   width and use the C1 form. */
StatusCode zotiSqrt_8u_AC4RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_8u_AC4IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* For 16u, scaleFactor -8 is the scale that fills the type without clamping: the root of 65535 is
   255.998, times 256 is just under 65535.5, and 65535 is stored. With scaleFactor 0 it is stored
   as 256 and many neighbouring inputs share one output. */
StatusCode zotiSqrt_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_AC4RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16u_AC4IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* A negative input gives 0, the same as an input of 0, so the returned StatusSqrtNegative is what
   tells the two apart. The code is a warning: a region holding -9, 0 and 16 is fully written as 0,
   0 and 4 with scaleFactor 0. It does not say where the negative value was. */
StatusCode zotiSqrt_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* In place, the negative values that caused the warning are already overwritten with 0 when the
   status arrives. A caller that needs to locate them must check the image beforehand or use the
   form with a separate destination. */
StatusCode zotiSqrt_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* Since the root of 32767 is 181.02, scaleFactor -7 is the strongest stretch that does not clamp:
   it gives 23170.2, stored as 23170. With -8 the value would be about 46340 and is limited to
   32767. */
StatusCode zotiSqrt_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The warning depends on the colour values, so a negative alpha does not raise StatusSqrtNegative
   here. It is neither replaced by 0 nor copied to the destination. */
StatusCode zotiSqrt_16s_AC4RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSqrt_16s_AC4IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* For floats a negative input gives a NaN, which spreads through later arithmetic, so a caller
   that goes on despite StatusSqrtNegative should replace the NaNs first. A NaN compares unequal to
   itself, so test for it with isnan and not with ==. */
StatusCode zotiSqrt_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_AC4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSqrt_32f_AC4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The float C4 root exists in place only, so a caller with a separate destination must copy the
   image first and then run this on the copy. Unlike the AC4 form, the fourth channel is rooted as
   well, and a negative value there counts like one in another channel. */
StatusCode zotiSqrt_32f_C4IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Add a constant: every element plus the constant of its channel (C3, C4: value holds 3 or 4
   elements; AC4: 3, alpha is left as it was). Integer forms scale the exact sum by 2^-scaleFactor,
   rounded to nearest with ties to even, and saturate it. */
StatusCode zotiAddC_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* In the in-place forms of this family the constant comes first and the image after it, while the
   form with a separate destination has it between the two images. For C1 the constant is passed by
   value; for the other layouts it is a pointer to one value per channel. */
StatusCode zotiAddC_8u_C1IRSfs(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The constant keeps the element type of the image in the _L form, so 8u constants remain within 0
   to 255. A darker image cannot be asked for with a negative constant; the subtracting family does
   that. */
StatusCode zotiAddC_8u_C1RSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u value, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_8u_C1IRSfs_L(zot8u value, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The constants go by channel position: the pixel (250, 10, 20) plus (10, 20, 30) gives (255, 30,
   50) with scaleFactor 0. In a parameter, value[3] is only a pointer to the compiler, so it does
   not enforce the length; an array with fewer elements would be read past its end. */
StatusCode zotiAddC_8u_C3RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_8u_C3IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_8u_C3RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_8u_C3IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* A fourth constant of 0 does not make this the same as the AC4 form. The scale still applies to
   alpha: with scaleFactor 1 an alpha of 200 becomes (200 + 0) / 2 = 100. The two agree on an
   in-place image just with scaleFactor 0. */
StatusCode zotiAddC_8u_C4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_8u_C4IRSfs(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_8u_C4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[4], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_8u_C4IRSfs_L(const zot8u value[4], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Three constants are enough here because alpha takes no part, so an array made for the C3 form
   can be passed as it is. Going the other way, from AC4 to C4, needs a fourth element added to the
   array. */
StatusCode zotiAddC_8u_AC4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_8u_AC4IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_8u_AC4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_8u_AC4IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The scale applies to the sum and not to the pixel alone, so the constant is reduced with it:
   1000 + 501 with scaleFactor 1 gives 750.5, stored as 750, and not 1000 / 2 + 501. A caller that
   wants an offset after scaling has to multiply the constant up beforehand. */
StatusCode zotiAddC_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C1IRSfs(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C1RSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u value, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C1IRSfs_L(zot16u value, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Adding a constant of 0 with a nonzero scaleFactor is a plain rescale with rounding: with
   scaleFactor 8 the pixel (65535, 384, 128) becomes (255.996, 1.5, 0.5), stored as (256, 2, 0).
   The first result shows that rounding can reach 256, one more than 8u holds. */
StatusCode zotiAddC_16u_C3RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C3IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C3RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C3IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C4IRSfs(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[4], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16u_C4IRSfs_L(const zot16u value[4], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16u_AC4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_AC4IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16u_AC4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16u_AC4IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* A signed constant lets this form subtract too: 100 + (-150) gives -50. It clamps at both ends,
   so a value pushed to -32768 or 32767 is not restored by adding the opposite constant later:
   32000 + 1000 gives 32767, and taking 1000 away gives 31767. */
StatusCode zotiAddC_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C1IRSfs(zot16s value, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C1RSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s value, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C1IRSfs_L(zot16s value, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C3RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C3IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C3RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C3IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[4], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C4IRSfs(const zot16s value[4], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[4], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16s_C4IRSfs_L(const zot16s value[4], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The three signed constants may have different signs, for example (-5, 0, 5) to shift colour
   balance; they share one scaleFactor, and alpha is neither shifted nor scaled. */
StatusCode zotiAddC_16s_AC4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_AC4IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiAddC_16s_AC4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiAddC_16s_AC4IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Float sums are neither scaled nor clamped, so 250 + 10 gives 260. Convert to an integer type
   with saturation if the result is to be stored as 8u or 16u later. */
StatusCode zotiAddC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_C1IR(zot32f value, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f value, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAddC_32f_C1IR_L(zot32f value, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiAddC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_C3IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAddC_32f_C3IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* Without a scale factor in the float family, a fourth constant of 0 adds nothing to a finite
   alpha, so an ordinary alpha keeps its value. The remaining difference from AC4 is that this form
   writes the source's alpha into a separate destination. */
StatusCode zotiAddC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_C4IR(const zot32f value[4], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[4], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAddC_32f_C4IR_L(const zot32f value[4], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiAddC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_AC4IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAddC_32f_AC4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiAddC_32f_AC4IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Subtract a constant: every element minus the constant of its channel, with the layouts and the
   scale factor of the additions. */
StatusCode zotiSubC_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* The constant is what gets subtracted, even though it stands first in the argument list:
   zotiSubC_8u_C1IRSfs(50, ...) on a pixel of 20 computes 20 - 50 = -30, clamped to 0. It does not
   compute 50 - 20. This family has no form for constant minus pixel. */
StatusCode zotiSubC_8u_C1IRSfs(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C1RSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u value, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C1IRSfs_L(zot8u value, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Channels are independent, with no borrow between them: (10, 100, 200) minus (20, 30, 40) gives
   (0, 70, 160) with scaleFactor 0. The clamp to 0 hits the first channel alone. */
StatusCode zotiSubC_8u_C3RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C3IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C3RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C3IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The fourth constant is subtracted from alpha and the shared scale acts on it, so to pass alpha
   through unchanged it must be 0 and scaleFactor must be 0 too. */
StatusCode zotiSubC_8u_C4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C4IRSfs(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[4], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_8u_C4IRSfs_L(const zot8u value[4], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The array holds three constants and alpha in the destination is not written, as in the adding
   family. With a separate pDst the caller supplies the alpha. */
StatusCode zotiSubC_8u_AC4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_8u_AC4IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_8u_AC4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_8u_AC4IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Subtracting a black level and stretching the rest can be done in one call: with a constant of
   512 and scaleFactor -2, a pixel of 612 gives 100 * 4 = 400. A pixel of 500 gives -48 before the
   clamp and is stored as 0. */
StatusCode zotiSubC_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C1IRSfs(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C1RSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u value, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C1IRSfs_L(zot16u value, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C3RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C3IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C3RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C3IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C4IRSfs(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[4], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16u_C4IRSfs_L(const zot16u value[4], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16u_AC4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_AC4IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16u_AC4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16u_AC4IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* A 16s constant of -32768 is valid here but has no 16s negation, so a call cannot be rewritten as
   an addition of the negated constant in general: 0 - (-32768) = 32768, clamped to 32767, whereas
   -(-32768) does not fit the constant's type. */
StatusCode zotiSubC_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C1IRSfs(zot16s value, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C1RSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s value, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C1IRSfs_L(zot16s value, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C3RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C3IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C3RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C3IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[4], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C4IRSfs(const zot16s value[4], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[4], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16s_C4IRSfs_L(const zot16s value[4], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16s_AC4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_AC4IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiSubC_16s_AC4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiSubC_16s_AC4IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The float forms keep negative results, so 20 - 50 stays -30. A constant much smaller than the
   pixel can vanish in single precision: 1e8 - 1 gives 1e8, as neighbouring floats there are 4 or
   more apart in the integers. */
StatusCode zotiSubC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_C1IR(zot32f value, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f value, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSubC_32f_C1IR_L(zot32f value, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiSubC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_C3IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSubC_32f_C3IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiSubC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_C4IR(const zot32f value[4], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[4], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSubC_32f_C4IR_L(const zot32f value[4], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* Float colour is shifted by three constants, while the destination's alpha stays in place; it is
   not converted, clamped or checked. */
StatusCode zotiSubC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_AC4IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiSubC_32f_AC4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiSubC_32f_AC4IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Division of two images: dst = src2 / src1, the first source holding the divisors (in place: the
   image divided by the source). Integer quotients are scaled by 2^-scaleFactor, rounded to nearest
   with ties to even and saturated. A zero divisor gives 0 for a zero dividend and otherwise the
   limit by the dividend's sign (32f: an infinity, or the NaN 0x7FBFFFFF for a zero or NaN
   dividend), and the call returns StatusDivByZeroWarning after writing every element. AC4 forms
   leave alpha as it was. */
StatusCode zotiDiv_8u_C1RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* The image being overwritten is the dividend and the const source holds the divisors. With pSrc 4
   and pSrcDst 10 the exact quotient 2.5 goes to the even 2, and with pSrcDst 14 the quotient 3.5
   goes to 4. C integer division would give 2 and 3. */
StatusCode zotiDiv_8u_C1IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* Passing the images in the natural dividend, divisor order yields the inverted quotient, and the
   matching pointer types hide the mistake. To compute A / B, give B as pSrc1 and A as pSrc2: with
   B 50 and A 200 the result is 4, exchanged it is 0.25, stored as 0. */
StatusCode zotiDiv_8u_C1RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_8u_C1IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* A negative scaleFactor keeps fractional quotients: with -4 the factor is 16, and 10 / 4 = 2.5 is
   stored exactly as 40. Without it, quotients of similar images crowd around 0, 1 and 2. */
StatusCode zotiDiv_8u_C3RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* StatusDivByZeroWarning comes with a complete result. With scaleFactor 0 and divisors (0, 0, 5),
   the dividends (0, 7, 20) give (0, 255, 4). The 255 is a limit and not a true quotient, so a
   caller that cares must mask those places from the divisor image, which the in-place form leaves
   intact. */
StatusCode zotiDiv_8u_C3IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_8u_C3RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_8u_C3IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Alpha is divided as well: two opaque alphas of 255 give 1 with scaleFactor 0, which is almost
   transparent in an 8u image. The AC4 form is the one that keeps the destination alpha. */
StatusCode zotiDiv_8u_C4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_8u_C4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_8u_C4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_8u_C4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Three colour quotients are stored per pixel, and the alpha of pDst stays out of it. The caller
   must have set it when the destination is a separate image. */
StatusCode zotiDiv_8u_AC4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_8u_AC4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_8u_AC4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_8u_AC4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* With 16u there is more room for fraction bits: with scaleFactor -15, 1 / 3 is stored as 32768 /
   3 = 10922.67, rounded to 10923. The same scale clamps quotients of 2 and above, since 2 * 32768
   = 65536 is already over the limit. */
StatusCode zotiDiv_16u_C1RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C1IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C1RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C1IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C3RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C3IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C3RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C3IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16u_C4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16u_AC4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_AC4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16u_AC4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16u_AC4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The dividend's sign picks the limit for a zero divisor: 100 / 0 gives 32767, -100 / 0 gives
   -32768, and 0 / 0 gives 0. One quotient of nonzero operands leaves the range at scaleFactor 0 as
   well: -32768 / -1 = 32768, clamped to 32767. */
StatusCode zotiDiv_16s_C1RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C1IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C1RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C1IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Negative quotients round to nearest with ties to even, unlike C's truncation: -7 / 2 = -3.5
   gives -4 and -5 / 2 = -2.5 gives -2. In C both divisions truncate, to -3 and -2. */
StatusCode zotiDiv_16s_C3RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C3IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C3RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C3IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16s_C4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16s_AC4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_AC4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDiv_16s_AC4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDiv_16s_AC4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Float results are not saturated, so a zero divisor leaves an infinity or a NaN in the image next
   to the warning status. Later code has to filter them, and must recognise the NaN with isnan,
   since comparing it with == fails even against itself. */
StatusCode zotiDiv_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_C1R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDiv_32f_C1IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiDiv_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_C3R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDiv_32f_C3IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiDiv_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_C4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDiv_32f_C4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* The three colour quotients may turn into infinities or a NaN, but the destination alpha keeps
   its value, so the pixel's opacity is not affected by a zero colour divisor. */
StatusCode zotiDiv_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDiv_32f_AC4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDiv_32f_AC4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Division with a rounding mode: as zotiDiv, the scaled quotient rounded toward zero (rndMode 0),
   to nearest with ties to even (1) or to nearest with ties away from zero (2); other modes are
   refused with StatusBadRoundMode. */
StatusCode zotiDiv_Round_8u_C1RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
/* rndMode stands before scaleFactor, so the integer arguments at the end are easy to exchange. For
   the quotient 5 / 2 = 2.5 the modes 0, 1 and 2 store 2, 2 and 3; for 11 / 4 = 2.75 they store 2,
   3 and 3. Modes 1 and 2 differ on exact halves alone. */
StatusCode zotiDiv_Round_8u_C1IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
/* Mode 1 uses the rounding rule of the plain division, so it gives the same pixels as zotiDiv with
   the same scale. The extra parameter is useful for truncation, as in C integer division, or for
   halves rounded away from zero. */
StatusCode zotiDiv_Round_8u_C3RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_8u_C3IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
/* One rounding mode serves the four channels, alpha included. The divisor image is still the first
   source, as in the family without a mode. */
StatusCode zotiDiv_Round_8u_C4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_8u_C4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
/* The mode affects colour alone, because alpha is not divided. No constant array or extra argument
   is needed to exclude it; the choice is made by the name. */
StatusCode zotiDiv_Round_8u_AC4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_8u_AC4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
/* The rounding is applied once, to the already scaled quotient. With mode 2 and scaleFactor 1, 5 /
   2 = 2.5 becomes 1.25 and gives 1. Rounding before scaling would turn 2.5 into 3, then 1.5 into
   2, so an implementation must not reuse an already rounded quotient. */
StatusCode zotiDiv_Round_16u_C1RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16u_C1IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16u_C3RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16u_C3IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16u_C4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16u_C4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16u_AC4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16u_AC4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
/* Signed input shows the three modes apart: -5 / 2 = -2.5 gives -2 toward zero, -2 to even and -3
   away from zero. For -7 / 2 = -3.5 the results are -3, -4 and -4. Mode 0 is truncation and not a
   floor, so it moves negative quotients up. */
StatusCode zotiDiv_Round_16s_C1RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16s_C1IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16s_C3RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16s_C3IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16s_C4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16s_C4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
/* Zero colour divisors are handled as in zotiDiv whatever the mode, since a limit or 0 needs no
   rounding. The mode itself must be 0, 1 or 2, or the call is refused; that is an error and not a
   warning like the zero divisor. */
StatusCode zotiDiv_Round_16s_AC4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);
StatusCode zotiDiv_Round_16s_AC4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, RoundMode rndMode, int scaleFactor);

/* Division by constants, one per channel (AC4: three; alpha is left as it was): dst = src / value.
   A zero constant in any channel is refused with StatusZeroConstant. Integer quotients are scaled
   by 2^-scaleFactor, rounded to nearest with ties to even and saturated; 32f results are src times
   the reciprocal of the constant, rounded to single precision. */
StatusCode zotiDivC_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* The constant is the divisor, although it is the first argument: a constant of 2 turns a pixel of
   5 into 2.5, stored as 2, and a pixel of 7 into 3.5, stored as 4. A right shift by one would give
   2 and 3, so it cannot replace this call. */
StatusCode zotiDivC_8u_C1IRSfs(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C1RSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u value, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C1IRSfs_L(zot8u value, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* One zero among the three constants refuses the whole call, even if the other two are usable: (2,
   0, 4) is rejected and not applied to two channels. That differs from dividing by an image, where
   a zero divisor costs one value and a warning. Check constants computed at run time beforehand. */
StatusCode zotiDivC_8u_C3RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C3IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C3RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C3IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The fourth constant must not be 0 even when alpha is of no interest, or the call is refused.
   With scaleFactor 0 a fourth constant of 1 keeps alpha; with another scale it is still multiplied
   by 2^-scaleFactor. */
StatusCode zotiDivC_8u_C4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C4IRSfs(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[4], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_8u_C4IRSfs_L(const zot8u value[4], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Only three constants are given, so there is no alpha divisor that could be 0 and no need for a
   dummy 1. Alpha in pDst stays as it was. */
StatusCode zotiDivC_8u_AC4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_8u_AC4IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_8u_AC4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_8u_AC4IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Fraction bits come from a negative scale: 50000 / 3 = 16666.67 is stored as 16667 with
   scaleFactor 0 and as 33333 with -1. With -2 it would be 66666.67 and is clamped to 65535. A
   constant of at least 1 with a scale of 0 cannot saturate an unsigned result. */
StatusCode zotiDivC_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C1IRSfs(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C1RSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u value, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C1IRSfs_L(zot16u value, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C3RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C3IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C3RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C3IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C4IRSfs(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[4], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16u_C4IRSfs_L(const zot16u value[4], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16u_AC4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_AC4IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16u_AC4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16u_AC4IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Negative constants flip the sign: 5 / -2 = -2.5 gives -2. Dividing by -1 is a negation that
   saturates in one place, as -32768 gives 32768 and is clamped to 32767. The zero check concerns
   the constants alone; a pixel of 0 simply gives 0. */
StatusCode zotiDivC_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C1IRSfs(zot16s value, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C1RSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s value, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C1IRSfs_L(zot16s value, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C3RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C3IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C3RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C3IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[4], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C4IRSfs(const zot16s value[4], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[4], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16s_C4IRSfs_L(const zot16s value[4], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16s_AC4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_AC4IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiDivC_16s_AC4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiDivC_16s_AC4IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Multiplying by the reciprocal need not equal a direct float division to the last bit when the
   reciprocal is inexact, as with a constant of 3. For a power of two such as 4 the reciprocal 0.25
   is exact, and 10 gives 2.5 both ways. Do not compare the output bit for bit with src / value. */
StatusCode zotiDivC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_C1IR(zot32f value, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f value, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDivC_32f_C1IR_L(zot32f value, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* The reciprocal is taken per channel, so the zero check has to cover the three constants before
   pixels are processed. A float constant of 0 is thus refused and does not produce the infinities
   that the two-image float division can give. */
StatusCode zotiDivC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_C3IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDivC_32f_C3IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiDivC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_C4IR(const zot32f value[4], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[4], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDivC_32f_C4IR_L(const zot32f value[4], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* Floats follow the integer rule for alpha: three divisors, and a fourth value in the destination
   that this call does not write. */
StatusCode zotiDivC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_AC4IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiDivC_32f_AC4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiDivC_32f_AC4IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Exponential of every channel value: integer forms give e^x * 2^-scaleFactor rounded to nearest
   with halves upward and saturated (every scale factor accepted); 32f gives the single-precision
   exponential and returns the first overflow (StatusResultOverflow) or underflow
   (StatusResultUnderflow) warning that any row reported. */
StatusCode zotiExp_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* With scaleFactor 0 the 8u range ends early: 5 gives 148.41, stored as 148, and 6 gives 403.4,
   clamped to 255. With scaleFactor 1, 6 gives 201.7, stored as 202. Most of the input range
   saturates unless the scale is large, so choose it from the largest input expected. */
StatusCode zotiExp_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The rule for halves differs from that of the sums and products. It shows for an input of 0,
   where e^0 = 1 and scaleFactor 1 gives exactly 0.5, stored as 1; ties to even would give 0. Other
   integer inputs have irrational exponentials and cannot land on a half. */
StatusCode zotiExp_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* At scaleFactor 0 the last input that fits is 11, with 59874.14 stored as 59874; 12 gives
   162754.8 and is clamped to 65535. With scaleFactor 2 the latter becomes 40688.7, stored as
   40689. */
StatusCode zotiExp_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* Negative inputs are valid and give values below 1, which round to 0 unless a negative scale
   lifts them: e^-1 = 0.368 gives 0 with scaleFactor 0 and 376.7, stored as 377, with -10. At
   scaleFactor 0 the input 10 gives 22026 and 11 already reaches the limit 32767. */
StatusCode zotiExp_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiExp_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The float form has no scale; its range is the problem. An input of 100 would need about 2.7e43,
   beyond the largest float of 3.4e38, and -200 about 1.4e-87, below the smallest one. Those cases
   are what the overflow and underflow warnings report. */
StatusCode zotiExp_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiExp_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
/* One status covers the whole region and is the first one found by row. If row 0 underflows and
   row 5 overflows, the caller sees StatusResultUnderflow and learns nothing of the overflow, so a
   result that must be finite has to be checked in the image itself. */
StatusCode zotiExp_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiExp_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Natural logarithm of every channel value: integer forms give ln(x) * 2^-scaleFactor rounded to
   nearest and saturated (every scale factor accepted); 0 gives 0 (16s: a value of 0 or below gives
   -32768); 32f gives the single-precision logarithm (0: -infinity, below 0: NaN). The status is the
   first warning that any row reported: StatusLnZero for a zero, StatusLnNegative for a negative
   value. */
StatusCode zotiLn_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* Logarithms are small, so scaleFactor 0 leaves few distinct outputs: the largest, ln(255) = 5.54,
   is stored as 6. With -5 the factor is 32 and it gives 177.3, stored as 177; with -6 it would be
   354.6 and is clamped to 255. */
StatusCode zotiLn_8u_C1IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* An input of 0 and an input of 1 both give 0, as ln(1) = 0. StatusLnZero tells that some zero was
   present, but not which pixels; a caller that needs the difference must look at the source, which
   this form leaves intact. */
StatusCode zotiLn_8u_C3RSfs(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_8u_C3IRSfs(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The root of the scale choice is again the largest input: ln(65535) = 11.09 gives 11 with
   scaleFactor 0 and 45426 with -12, still inside 16u, while -13 would double it past 65535. Inputs
   of 1 and above have logarithms of 0 or more, so the unsigned result is not clamped from below. */
StatusCode zotiLn_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16u_C1IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16u_C3RSfs(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16u_C3IRSfs(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* Signed images mark invalid input with -32768, so here 0 and 1 do stay distinct: 0 gives -32768
   and 1 gives 0. Valid inputs give results of 0 or more, so a negative output always means an
   input of 0 or below. With scaleFactor -11, ln(32767) = 10.397 gives 21293. */
StatusCode zotiLn_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16s_C1IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* The status names one kind of problem even if both occur. With a zero in row 0 and a negative
   value in row 1, StatusLnZero is returned, although both places hold the same -32768. */
StatusCode zotiLn_16s_C3RSfs(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiLn_16s_C3IRSfs(zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
/* In float output the two invalid cases remain visible in the pixels: 0 gives minus infinity and
   -1 gives a NaN. Inputs between 0 and 1 give ordinary negative results, such as ln(0.5) = -0.693,
   so a negative value is no sign of an error here. */
StatusCode zotiLn_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiLn_32f_C1IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiLn_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImageSize roiSize);
/* After an in-place call the inputs are gone, but minus infinity and NaN still mark where zeros
   and negative values stood. A NaN that was in the input is not distinguishable by isnan from one
   made here. */
StatusCode zotiLn_32f_C3IR(zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Products of two images: integer forms scale the exact product by 2^-scaleFactor, round to nearest
   with ties to even and saturate; 32f stores the single-precision product. In place, the second
   image is replaced by the product. AC4 leaves alpha as it was. */
StatusCode zotiMul_8u_C1RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* Products pass 255 easily, so the scale is usually needed: 20 * 30 = 600 clamps to 255 with
   scaleFactor 0 and gives 150 with 2. The exact product is scaled once and then rounded, so no
   intermediate clamp to 8u takes place. */
StatusCode zotiMul_8u_C1IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_8u_C1RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_8u_C1IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Scaling by 8 treats 256 and not 255 as one: 255 * 200 = 51000 gives 199.2, stored as 199, so a
   white mask slightly darkens the image. The zotiMulScale forms divide by 255 and give 200 for the
   same pair. */
StatusCode zotiMul_8u_C3RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_8u_C3IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_8u_C3RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_8u_C3IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Multiplying alpha by alpha is part of C4, with the same scale as colour: two alphas of 255 give
   254 with scaleFactor 8, so repeated use lowers opacity step by step. */
StatusCode zotiMul_8u_C4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_8u_C4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_8u_C4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_8u_C4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Alpha is not multiplied and does not act as a weight for the colour channels either; the three
   colour products depend on the colour values alone. */
StatusCode zotiMul_8u_AC4RSfs(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_8u_AC4IRSfs(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_8u_AC4RSfs_L(const zot8u* pSrc1, zot64s src1Step, const zot8u* pSrc2, zot64s src2Step, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_8u_AC4IRSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The largest product, 65535 * 65535 = 4294836225, needs a full unsigned 32-bit intermediate, so
   plain int arithmetic on promoted 16u values would overflow. Scaled by 16 it gives 65534. Ties go
   to even: 5 * 1 with scaleFactor 1 is 2.5 and gives 2, while 3 * 1 is 1.5 and also gives 2. */
StatusCode zotiMul_16u_C1RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_C1IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_C1RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16u_C1IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16u_C3RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_C3IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_C3RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16u_C3IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16u_C4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_C4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_C4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16u_C4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16u_AC4RSfs(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_AC4IRSfs(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16u_AC4RSfs_L(const zot16u* pSrc1, zot64s src1Step, const zot16u* pSrc2, zot64s src2Step, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16u_AC4IRSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Signed products can clamp at either end: -200 * 200 = -40000 gives -32768 with scaleFactor 0 and
   -20000 with 1. Treating the values as fractions of 32768 calls for scaleFactor 15, where -32768
   * -32768 gives 32768, the one product that then has to be clamped to 32767. */
StatusCode zotiMul_16s_C1RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_C1IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_C1RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16s_C1IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16s_C3RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_C3IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_C3RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16s_C3IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16s_C4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_C4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_C4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16s_C4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16s_AC4RSfs(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_AC4IRSfs(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMul_16s_AC4RSfs_L(const zot16s* pSrc1, zot64s src1Step, const zot16s* pSrc2, zot64s src2Step, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMul_16s_AC4IRSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Float products are stored without scale or clamp; 1e30 * 1e10 exceeds the float range and gives
   infinity, and 0 times infinity gives a NaN by IEEE rules. Order of the two sources does not
   matter for ordinary values, in contrast to the difference and the quotient. */
StatusCode zotiMul_32f_C1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMul_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMul_32f_C1R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMul_32f_C1IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiMul_32f_C3R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMul_32f_C3IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMul_32f_C3R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMul_32f_C3IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiMul_32f_C4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMul_32f_C4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMul_32f_C4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMul_32f_C4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* Colour products are written and the destination's alpha is kept. To fade colour by alpha itself,
   this form does not help, since the weights come from the matching colour channels of the other
   image. */
StatusCode zotiMul_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMul_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMul_32f_AC4R_L(const zot32f* pSrc1, zot64s src1Step, const zot32f* pSrc2, zot64s src2Step, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMul_32f_AC4IR_L(const zot32f* pSrc, zot64s srcStep, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Products with a constant per channel (C3 and AC4 take three values, C4 four), scaled, rounded and
   saturated as the products of two images. */
StatusCode zotiMulC_8u_C1RSfs(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
/* The constant and the scale together make a fraction: a constant of 3 with scaleFactor 1
   multiplies by 1.5, so 100 gives 150 and 101 gives 151.5, stored as 152. For 0.3 a constant of 77
   with scaleFactor 8 is close: 200 * 77 / 256 = 60.16, stored as 60. */
StatusCode zotiMulC_8u_C1IRSfs(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C1RSfs_L(const zot8u* pSrc, zot64s srcStep, zot8u value, zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C1IRSfs_L(zot8u value, zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* The three weights share one scaleFactor, so pick the scale that the largest weight allows and
   express the others in the same unit. For the weights 0.5, 0.75 and 0.25 with scaleFactor 8 the
   constants are 128, 192 and 64. */
StatusCode zotiMulC_8u_C3RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C3IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C3RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C3IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Here the AC4 forms are listed before C4, unlike in the other constant families, so check the
   name and not the position when picking one. The array has three elements, and alpha is not
   multiplied. */
StatusCode zotiMulC_8u_AC4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_8u_AC4IRSfs(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_8u_AC4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[3], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_8u_AC4IRSfs_L(const zot8u value[3], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* To let alpha through unchanged the fourth constant must be 2^scaleFactor, for example 4 with
   scaleFactor 2. In 8u this works up to scaleFactor 7, where the constant is 128; with 8 it would
   have to be 256, which the type cannot hold, and the AC4 form is the way out. */
StatusCode zotiMulC_8u_C4RSfs(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C4IRSfs(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C4RSfs_L(const zot8u* pSrc, zot64s srcStep, const zot8u value[4], zot8u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_8u_C4IRSfs_L(const zot8u value[4], zot8u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* A 16u constant allows finer fractions: 19661 with scaleFactor 16 stands for about 0.3, and a
   pixel of 1000 gives 19661000 / 65536 = 300.003, stored as 300. A factor of exactly 1 is 32768
   with scaleFactor 15, since 65536 does not fit the constant. */
StatusCode zotiMulC_16u_C1RSfs(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C1IRSfs(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C1RSfs_L(const zot16u* pSrc, zot64s srcStep, zot16u value, zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C1IRSfs_L(zot16u value, zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C3RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C3IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C3RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C3IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16u_AC4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_AC4IRSfs(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_AC4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[3], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16u_AC4IRSfs_L(const zot16u value[3], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C4RSfs(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C4IRSfs(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C4RSfs_L(const zot16u* pSrc, zot64s srcStep, const zot16u value[4], zot16u* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16u_C4IRSfs_L(const zot16u value[4], zot16u* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Signed constants can negate as well as scale: 23170 with scaleFactor 15 is about 0.7071 and
   turns 1000 into 707.09, stored as 707; -23170 gives -707. The factor 1 needs 2^scaleFactor
   within 32767, so it is exact up to scaleFactor 14. */
StatusCode zotiMulC_16s_C1RSfs(const zot16s* pSrc, int srcStep, zot16s value, zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C1IRSfs(zot16s value, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C1RSfs_L(const zot16s* pSrc, zot64s srcStep, zot16s value, zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C1IRSfs_L(zot16s value, zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C3RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C3IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C3RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C3IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16s_AC4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[3], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_AC4IRSfs(const zot16s value[3], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_AC4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[3], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16s_AC4IRSfs_L(const zot16s value[3], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C4RSfs(const zot16s* pSrc, int srcStep, const zot16s value[4], zot16s* pDst, int dstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C4IRSfs(const zot16s value[4], zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C4RSfs_L(const zot16s* pSrc, zot64s srcStep, const zot16s value[4], zot16s* pDst, zot64s dstStep, ImageSizeL roiSize, int scaleFactor);
StatusCode zotiMulC_16s_C4IRSfs_L(const zot16s value[4], zot16s* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize, int scaleFactor);
/* Floats take the factor directly, without a scale. The constant is already a float when it
   arrives, so 0.1 has been rounded to single precision by then; when that matters, the zotiMulC64f
   forms take the constant as a double. */
StatusCode zotiMulC_32f_C1R(const zot32f* pSrc, int srcStep, zot32f value, zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_C1IR(zot32f value, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, zot32f value, zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMulC_32f_C1IR_L(zot32f value, zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiMulC_32f_C3R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_C3IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_C3R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMulC_32f_C3IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
StatusCode zotiMulC_32f_AC4R(const zot32f* pSrc, int srcStep, const zot32f value[3], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_AC4IR(const zot32f value[3], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_AC4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[3], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMulC_32f_AC4IR_L(const zot32f value[3], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);
/* A fourth factor of 1 keeps an ordinary alpha value exactly, since multiplying a float by 1 does
   not round. It still writes the source's alpha into pDst, which the AC4 form does not do. */
StatusCode zotiMulC_32f_C4R(const zot32f* pSrc, int srcStep, const zot32f value[4], zot32f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_C4IR(const zot32f value[4], zot32f* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulC_32f_C4R_L(const zot32f* pSrc, zot64s srcStep, const zot32f value[4], zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);
StatusCode zotiMulC_32f_C4IR_L(const zot32f value[4], zot32f* pSrcDst, zot64s srcDstStep, ImageSizeL roiSize);

/* Products normalised by the type's largest value M (255 or 65535): floor(a * b / M), so M times a
   value gives the value. Steps below 1 are refused. */
StatusCode zotiMulCScale_8u_C1R(const zot8u* pSrc, int srcStep, zot8u value, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The result cannot exceed the type, because a and b are at most M and so a * b / M is at most M;
   no clamp is needed. The floor matters below that: 128 * 128 / 255 = 64.25 gives 64, and 254 * 1
   / 255 = 0.996 gives 0, where rounding to nearest would give 1. */
StatusCode zotiMulScale_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
/* The C in the middle of the name marks the constant form, and in place it again takes the
   constant first. A constant of 255 leaves the image as it is, and 0 clears it. */
StatusCode zotiMulCScale_8u_C1IR(zot8u value, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The two factors can be exchanged without changing the product, so the choice of pSrcDst only
   decides which image is lost. Because of the floor, repeated multiplication by values below 255
   drifts downwards and does not settle around the true value. */
StatusCode zotiMulScale_8u_C1IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The three constants are plain fractions of 255, with no scaleFactor to match: (255, 128, 0)
   keeps the first channel, takes about half of the second and clears the third. The pixel (200,
   200, 200) gives (200, 100, 0), as 200 * 128 / 255 = 100.39. */
StatusCode zotiMulCScale_8u_C3R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulScale_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulCScale_8u_C3IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulScale_8u_C3IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* A fourth constant of 255 preserves alpha exactly, which the scaled 8u products cannot do with
   scaleFactor 8. Without that intention, alpha is reduced like a colour channel. */
StatusCode zotiMulCScale_8u_C4R(const zot8u* pSrc, int srcStep, const zot8u value[4], zot8u* pDst, int dstStep, ImageSize roiSize);
/* Rows are walked by positive steps only, as smaller ones are refused. A bottom-up image described
   by a pointer to its last row and a negative step is therefore not accepted; pass both sources
   and the destination from their first row. */
StatusCode zotiMulScale_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulCScale_8u_C4IR(const zot8u value[4], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulScale_8u_C4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The array for AC4 has three elements, none of them for alpha. An array written for the C4 form
   also works here, since its extra element is not needed, but a three-element array must not be
   passed to C4. */
StatusCode zotiMulCScale_8u_AC4R(const zot8u* pSrc, int srcStep, const zot8u value[3], zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulScale_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulCScale_8u_AC4IR(const zot8u value[3], zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulScale_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* For 16u the divisor is 65535, and a product can reach 4294836225, so the intermediate has to be
   unsigned or wider than 32 bits. For example 40000 * 50000 / 65535 = 30518.04 gives 30518. */
StatusCode zotiMulCScale_16u_C1R(const zot16u* pSrc, int srcStep, zot16u value, zot16u* pDst, int dstStep, ImageSize roiSize);
/* Dividing by 65535 and not by 65536 is what makes a full-scale mask neutral: 65535 * 1234 / 65535
   gives 1234. A right shift by 16 would give 1233, so it is no substitute for the exact floor. */
StatusCode zotiMulScale_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulCScale_16u_C1IR(zot16u value, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulScale_16u_C1IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulCScale_16u_C3R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulScale_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulCScale_16u_C3IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulScale_16u_C3IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Constants for 16u are fractions of 65535: half is 32768 and turns 32768 into 16384.25, stored as
   16384. Reusing 8u constants such as 255 here gives a factor of about 0.004, and the compiler
   accepts the small numbers without a warning. */
StatusCode zotiMulCScale_16u_C4R(const zot16u* pSrc, int srcStep, const zot16u value[4], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulScale_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulCScale_16u_C4IR(const zot16u value[4], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulScale_16u_C4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulCScale_16u_AC4R(const zot16u* pSrc, int srcStep, const zot16u value[3], zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulScale_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiMulCScale_16u_AC4IR(const zot16u value[3], zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiMulScale_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);

/* Products with a double constant per channel, stored in the source's type: hint 2 multiplies in
   double precision, any other hint in single precision with the constant rounded to float; rndMode
   0 rounds toward zero, 1 to nearest with ties to even, 2 rounds the double product to nearest with
   ties away from zero (any hint); integer results saturate and a NaN product gives 0. Any other
   mode value rounds every step (the constant, the product, the integer result) as the caller's
   rounding control says, which the call leaves unchanged. */
StatusCode zotiMulC64f_8u_C1R(const zot8u* pSrc, int srcStep, const zot64f value[1], zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* The in-place argument order differs from the other constant families: the image and its step
   come first and the constants after them. The single constant is also passed by pointer, so a
   caller needs a variable and gives its address, as a literal like 0.5 does not convert. */
StatusCode zotiMulC64f_8u_C1IR(zot8u* pSrcDst, int srcDstStep, const zot64f value[1], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* The factor is a real number, so there is no scaleFactor. Exact halves show the modes: 5 * 0.5 =
   2.5 gives 2, 2 and 3 for modes 0, 1 and 2. Results outside the type are clamped after that, so
   200 * 1.5 = 300 gives 255 and a negative factor gives 0. */
StatusCode zotiMulC64f_8u_C3R(const zot8u* pSrc, int srcStep, const zot64f value[3], zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* Mode 0 exposes tiny errors of the product. In double precision with the usual nearest rounding,
   100 * 0.29 is 28.999999999999996, so truncation stores 28 where mode 1 or 2 stores 29. Choose a
   nearest mode when the factor is a decimal fraction. */
StatusCode zotiMulC64f_8u_C3IR(zot8u* pSrcDst, int srcDstStep, const zot64f value[3], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* This family has no AC4 forms, so alpha is multiplied by the fourth constant. A fourth constant
   of 1.0 keeps an integer alpha exactly in the modes 0, 1 and 2, as the product is a whole number
   already. */
StatusCode zotiMulC64f_8u_C4R(const zot8u* pSrc, int srcStep, const zot64f value[4], zot8u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_8u_C4IR(zot8u* pSrcDst, int srcDstStep, const zot64f value[4], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* The hint matters for how the constant is represented: a factor of 0.1 is rounded to float unless
   the hint is 2 or the mode is 2. Mode 2 works on the double product whatever the hint, so hint
   and mode cannot be chosen quite independently of each other. */
StatusCode zotiMulC64f_16u_C1R(const zot16u* pSrc, int srcStep, const zot64f value[1], zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16u_C1IR(zot16u* pSrcDst, int srcDstStep, const zot64f value[1], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* The constants are double, so an array of float must be converted by the caller; the pointer
   types do not match. Widening such floats does not bring back precision: 0.1 that was once a
   float stays the rounded value even with hint 2. */
StatusCode zotiMulC64f_16u_C3R(const zot16u* pSrc, int srcStep, const zot64f value[3], zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16u_C3IR(zot16u* pSrcDst, int srcDstStep, const zot64f value[3], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16u_C4R(const zot16u* pSrc, int srcStep, const zot64f value[4], zot16u* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16u_C4IR(zot16u* pSrcDst, int srcDstStep, const zot64f value[4], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* Negative products round symmetrically in the three fixed modes: -5 * 0.5 = -2.5 gives -2 toward
   zero, -2 to even and -3 away from zero. A factor of -1 negates with saturation, so -32768 gives
   32767. */
StatusCode zotiMulC64f_16s_C1R(const zot16s* pSrc, int srcStep, const zot64f value[1], zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16s_C1IR(zot16s* pSrcDst, int srcDstStep, const zot64f value[1], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* A NaN product can come from the constant alone, since 16s pixels are finite: a NaN factor turns
   the channel to 0, and an infinite factor gives 0 for pixels of 0 and the limit of the type for
   others. Such constants therefore leave no NaN behind and are easy to miss. */
StatusCode zotiMulC64f_16s_C3R(const zot16s* pSrc, int srcStep, const zot64f value[3], zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16s_C3IR(zot16s* pSrcDst, int srcDstStep, const zot64f value[3], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16s_C4R(const zot16s* pSrc, int srcStep, const zot64f value[4], zot16s* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_16s_C4IR(zot16s* pSrcDst, int srcDstStep, const zot64f value[4], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* Source and destination are float although the constant is double, so even with hint 2 the
   product is stored in single precision. The gain is that the constant itself and the
   multiplication are not rounded to float beforehand. */
StatusCode zotiMulC64f_32f_C1R(const zot32f* pSrc, int srcStep, const zot64f value[1], zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* Unlike the division forms with a rounding mode, an unknown mode is not refused here. It hands
   the rounding to the caller's floating-point control, such as one set with fesetround, so the
   same call can give different pixels on threads with different settings. */
StatusCode zotiMulC64f_32f_C1IR(zot32f* pSrcDst, int srcDstStep, const zot64f value[1], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_32f_C3R(const zot32f* pSrc, int srcStep, const zot64f value[3], zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_32f_C3IR(zot32f* pSrcDst, int srcDstStep, const zot64f value[3], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
/* The hint is passed before the mode, and both are small integers in meaning, so an exchange is
   easy to overlook: hint 2 with mode 1 is a double product rounded to even, while hint 1 with mode
   2 is rounded with ties away from zero. */
StatusCode zotiMulC64f_32f_C4R(const zot32f* pSrc, int srcStep, const zot64f value[4], zot32f* pDst, int dstStep, ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);
StatusCode zotiMulC64f_32f_C4IR(zot32f* pSrcDst, int srcDstStep, const zot64f value[4], ImageSize roiSize, AccuracyHint hint, RoundMode rndMode);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
