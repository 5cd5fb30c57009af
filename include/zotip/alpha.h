#ifndef ZOTIP_ALPHA_H
#define ZOTIP_ALPHA_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Premultiplication by each pixel's alpha: colours times alpha divided by the full scale (255 or
   65535), rounded to nearest; alpha itself is kept (AP4R copies the alpha plane). */
StatusCode zotiAlphaPremul_8u_AC4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_8u_AP4R(const zot8u* const pSrc[4], int srcStep, zot8u* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_8u_AP4IR(zot8u* const pSrcDst[4], int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_16u_AP4R(const zot16u* const pSrc[4], int srcStep, zot16u* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_16u_AP4IR(zot16u* const pSrcDst[4], int srcDstStep, ImageSize roiSize);

/* Premultiplication by a constant alpha (its low 8 or 16 bits): every value times alpha divided by
   the full scale, rounded to nearest; AC4 writes the constant into the fourth channel, AP4 fills
   the fourth plane with it, C4 scales the fourth channel too. */
StatusCode zotiAlphaPremulC_8u_C1R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_C1IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_C3R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_C3IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_C4R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_C4IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_AC4R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_AC4IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_AP4R(const zot8u* const pSrc[4], int srcStep, int alpha, zot8u* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_AP4IR(int alpha, zot8u* const pSrcDst[4], int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_C1R(const zot16u* pSrc, int srcStep, int alpha, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_C1IR(int alpha, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_C3R(const zot16u* pSrc, int srcStep, int alpha, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_C3IR(int alpha, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_C4R(const zot16u* pSrc, int srcStep, int alpha, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_C4IR(int alpha, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_AC4R(const zot16u* pSrc, int srcStep, int alpha, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_AC4IR(int alpha, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_AP4R(const zot16u* const pSrc[4], int srcStep, int alpha, zot16u* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_16u_AP4IR(int alpha, zot16u* const pSrcDst[4], int srcDstStep, ImageSize roiSize);

/* Colour-key compositing of four-channel pixels with constant alphas (their low 8 bits): where a
   source-1 pixel equals the key on all four channels the colours are source 2's, elsewhere the
   operator's (codes 0 to 5); the destination's alpha is never written. */
StatusCode zotiAlphaCompColorKey_8u_AC4R(const zot8u* pSrc1, int src1Step, int alpha1, const zot8u* pSrc2, int src2Step, int alpha2, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u colorKey[4], AlphaType alphaType);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
