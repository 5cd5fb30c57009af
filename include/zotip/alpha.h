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
/* The scaled colours replace the ones they came from, so a second call scales again: with alpha
   128, a colour of 200 becomes 100 (100.39 rounded), then 50. Rounding also means that the
   original colours cannot be recovered exactly. */
StatusCode zotiAlphaPremul_8u_AC4IR(zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The array holds four plane pointers, and the single step applies to all four planes, so planes
   with different row pitches do not fit this form. C and C++ treat the [4] as a plain pointer, so
   the compiler does not reject a shorter array. */
StatusCode zotiAlphaPremul_8u_AP4R(const zot8u* const pSrc[4], int srcStep, zot8u* const pDst[4], int dstStep, ImageSize roiSize);
/* The const sits on the plane pointers, not on the pixels: the call may rewrite the samples but
   cannot redirect the caller's planes. */
StatusCode zotiAlphaPremul_8u_AP4IR(zot8u* const pSrcDst[4], int srcDstStep, ImageSize roiSize);
/* At this depth full scale is 65535, so alpha 32768 takes 40000 to 20000 (20000.3 rounded). An
   alpha left in the range 0 to 255 would leave the colours almost black. */
StatusCode zotiAlphaPremul_16u_AC4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_16u_AC4IR(zot16u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_16u_AP4R(const zot16u* const pSrc[4], int srcStep, zot16u* const pDst[4], int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremul_16u_AP4IR(zot16u* const pSrcDst[4], int srcDstStep, ImageSize roiSize);

/* Premultiplication by a constant alpha (its low 8 or 16 bits): every value times alpha divided by
   the full scale, rounded to nearest; AC4 writes the constant into the fourth channel, AP4 fills
   the fourth plane with it, C4 scales the fourth channel too. */
StatusCode zotiAlphaPremulC_8u_C1R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
/* Alpha comes first here, whereas the two-image form takes it after the source step. Alpha and
   steps are both plain int, so a swapped pair compiles without complaint. */
StatusCode zotiAlphaPremulC_8u_C1IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* Because just the low 8 bits count, 256 acts as 0 and blacks out the image, while 255, 511 and -1
   all act as full scale and leave the values unchanged. Out-of-range alphas therefore wrap instead
   of clamping. */
StatusCode zotiAlphaPremulC_8u_C3R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_C3IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* The fourth channel is treated as one more value: with alpha 128, the pixel (200, 100, 50, 80)
   becomes (100, 50, 25, 40). */
StatusCode zotiAlphaPremulC_8u_C4R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_C4IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
/* With alpha 128, the pixel (200, 100, 50, 80) becomes (100, 50, 25, 128): the source's own fourth
   value affects nothing in the result. */
StatusCode zotiAlphaPremulC_8u_AC4R(const zot8u* pSrc, int srcStep, int alpha, zot8u* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_AC4IR(int alpha, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize);
StatusCode zotiAlphaPremulC_8u_AP4R(const zot8u* const pSrc[4], int srcStep, int alpha, zot8u* const pDst[4], int dstStep, ImageSize roiSize);
/* Plane 3 is overwritten with the constant, so per-pixel alphas held there are lost; a caller who
   still needs them must copy that plane first. */
StatusCode zotiAlphaPremulC_8u_AP4IR(int alpha, zot8u* const pSrcDst[4], int srcDstStep, ImageSize roiSize);
/* The constant is measured against 65535 here, so an alpha of 255 carried over from 8u code means
   1/257, not opaque: 51400 would become 200. Multiply an 8-bit alpha by 257 to keep its meaning. */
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

/* Alpha compositing with each pixel's alphas (AC1: the values are alphas; AC4: the fourth channel,
   which receives the result alpha; AP4: the fourth plane, written last): code mod 6 selects over,
   in, out, atop, xor or plus, codes 6 to 11 take premultiplied colours; full scale is the type's
   maximum (1.0 for 32f), negative 16s and 32s alphas count as 0. Checks: pointers (-8), the size
   (-6), the code compared unsigned (-50). */
StatusCode zotiAlphaComp_8u_AC1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
/* The code must match how the colours are stored. Take a colour of 200 with alpha 128 over an
   opaque 100: code 0 weights both, 200 * 128/255 + 100 * 127/255, about 150. Code 6 expects the
   first colour already scaled to 100 and adds 100 * 127/255, again about 150. Code 6 given the
   unscaled 200 would reach about 250. */
StatusCode zotiAlphaComp_8u_AC4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
/* The image being overwritten takes the place of source 2, the background of the over operator.
   Over, in, out and atop are not symmetric, so exchanging the two images changes the result; to
   lay the accumulated image on top, use the three-image form. */
StatusCode zotiAlphaComp_8u_AC4IR(const zot8u* pSrc, int srcStep, zot8u* pSrcDst, int srcDstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_8u_AP4R(const zot8u* const pSrc1[4], int src1Step, const zot8u* const pSrc2[4], int src2Step, zot8u* const pDst[4], int dstStep, ImageSize roiSize, AlphaType alphaType);
/* Leaving plane 3 until last matters in place: the colour planes are weighted by the alphas stored
   there, and storing result alphas earlier would feed them back into the remaining colours. */
StatusCode zotiAlphaComp_8u_AP4IR(const zot8u* const pSrc[4], int srcStep, zot8u* const pSrcDst[4], int srcDstStep, ImageSize roiSize, AlphaType alphaType);
/* With alphas as the values, over gives a1 + a2 - a1 * a2 in units of full scale: two half-opaque
   inputs give about three quarters, near 49151 here. */
StatusCode zotiAlphaComp_16u_AC1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_16u_AC4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_16u_AC4IR(const zot16u* pSrc, int srcStep, zot16u* pSrcDst, int srcDstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_16u_AP4R(const zot16u* const pSrc1[4], int src1Step, const zot16u* const pSrc2[4], int src2Step, zot16u* const pDst[4], int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_16u_AP4IR(const zot16u* const pSrc[4], int srcStep, zot16u* const pSrcDst[4], int srcDstStep, ImageSize roiSize, AlphaType alphaType);
/* Opaque is 32767 for this signed type, so a 16u alpha plane cannot be passed by a cast: its
   values from 32768 up would read as negative and count as transparent. */
StatusCode zotiAlphaComp_16s_AC1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_16s_AC4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_16s_AC4IR(const zot16s* pSrc, int srcStep, zot16s* pSrcDst, int srcDstStep, ImageSize roiSize, AlphaType alphaType);
/* Full scale is 4294967295, which single precision cannot hold exactly (it rounds to 4294967296),
   so arithmetic behind these forms needs care near opaque. */
StatusCode zotiAlphaComp_32u_AC1R(const zot32u* pSrc1, int src1Step, const zot32u* pSrc2, int src2Step, zot32u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_32u_AC4R(const zot32u* pSrc1, int src1Step, const zot32u* pSrc2, int src2Step, zot32u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_32u_AC4IR(const zot32u* pSrc, int srcStep, zot32u* pSrcDst, int srcDstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_32s_AC1R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_32s_AC4R(const zot32s* pSrc1, int src1Step, const zot32s* pSrc2, int src2Step, zot32s* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_32s_AC4IR(const zot32s* pSrc, int srcStep, zot32s* pSrcDst, int srcDstStep, ImageSize roiSize, AlphaType alphaType);
/* Alphas are fractions of 1.0 here, so data converted from 8u must be divided by 255 first; a
   stored 255.0 would mean 255 times opaque. */
StatusCode zotiAlphaComp_32f_AC1R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_32f_AC4R(const zot32f* pSrc1, int src1Step, const zot32f* pSrc2, int src2Step, zot32f* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaComp_32f_AC4IR(const zot32f* pSrc, int srcStep, zot32f* pSrcDst, int srcDstStep, ImageSize roiSize, AlphaType alphaType);

/* Alpha compositing with one constant alpha per source (8u, 16u: the argument's low 8 or 16 bits):
   C1, C3 and C4 composite every channel, AC4 leaves the destination's fourth channel as it was, AP4
   composites planes 0 to 2 and leaves plane 3 alone. */
StatusCode zotiAlphaCompC_8u_C1R(const zot8u* pSrc1, int src1Step, int alpha1, const zot8u* pSrc2, int src2Step, int alpha2, zot8u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
/* Each constant follows the step of the image it belongs to, so alpha2 comes after srcDstStep and
   weights the old contents of pSrcDst, which serve as source 2. */
StatusCode zotiAlphaCompC_8u_C1IR(const zot8u* pSrc, int srcStep, int alpha1, zot8u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_8u_C3R(const zot8u* pSrc1, int src1Step, int alpha1, const zot8u* pSrc2, int src2Step, int alpha2, zot8u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_8u_C3IR(const zot8u* pSrc, int srcStep, int alpha1, zot8u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_8u_C4R(const zot8u* pSrc1, int src1Step, int alpha1, const zot8u* pSrc2, int src2Step, int alpha2, zot8u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_8u_C4IR(const zot8u* pSrc, int srcStep, int alpha1, zot8u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
/* The destination's fourth channel must hold meaningful values before the call, even in this form
   with a separate destination: a freshly allocated buffer keeps whatever its alpha bytes
   contained. */
StatusCode zotiAlphaCompC_8u_AC4R(const zot8u* pSrc1, int src1Step, int alpha1, const zot8u* pSrc2, int src2Step, int alpha2, zot8u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_8u_AC4IR(const zot8u* pSrc, int srcStep, int alpha1, zot8u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
/* The result has no alpha plane of its own, so a caller who wants one must fill pDst[3]
   separately. */
StatusCode zotiAlphaCompC_8u_AP4R(const zot8u* const pSrc1[4], int src1Step, int alpha1, const zot8u* const pSrc2[4], int src2Step, int alpha2, zot8u* const pDst[4], int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_8u_AP4IR(const zot8u* const pSrc[4], int srcStep, int alpha1, zot8u* const pSrcDst[4], int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
/* Just the low 16 bits of each int are used: 65535 is opaque, and 65536 wraps to 0. */
StatusCode zotiAlphaCompC_16u_C1R(const zot16u* pSrc1, int src1Step, int alpha1, const zot16u* pSrc2, int src2Step, int alpha2, zot16u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_C1IR(const zot16u* pSrc, int srcStep, int alpha1, zot16u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_C3R(const zot16u* pSrc1, int src1Step, int alpha1, const zot16u* pSrc2, int src2Step, int alpha2, zot16u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_C3IR(const zot16u* pSrc, int srcStep, int alpha1, zot16u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_C4R(const zot16u* pSrc1, int src1Step, int alpha1, const zot16u* pSrc2, int src2Step, int alpha2, zot16u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_C4IR(const zot16u* pSrc, int srcStep, int alpha1, zot16u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_AC4R(const zot16u* pSrc1, int src1Step, int alpha1, const zot16u* pSrc2, int src2Step, int alpha2, zot16u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_AC4IR(const zot16u* pSrc, int srcStep, int alpha1, zot16u* pSrcDst, int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_AP4R(const zot16u* const pSrc1[4], int src1Step, int alpha1, const zot16u* const pSrc2[4], int src2Step, int alpha2, zot16u* const pDst[4], int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16u_AP4IR(const zot16u* const pSrc[4], int srcStep, int alpha1, zot16u* const pSrcDst[4], int srcDstStep, int alpha2, ImageSize roiSize, AlphaType alphaType);
/* From here on the alphas have the pixel type instead of int, so an oversized argument is
   converted at the call, before the function can see it: 40000 typically arrives as -25536. */
StatusCode zotiAlphaCompC_16s_C1R(const zot16s* pSrc1, int src1Step, zot16s alpha1, const zot16s* pSrc2, int src2Step, zot16s alpha2, zot16s* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_16s_C1IR(const zot16s* pSrc, int srcStep, zot16s alpha1, zot16s* pSrcDst, int srcDstStep, zot16s alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_32u_C1R(const zot32u* pSrc1, int src1Step, zot32u alpha1, const zot32u* pSrc2, int src2Step, zot32u alpha2, zot32u* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_32u_C1IR(const zot32u* pSrc, int srcStep, zot32u alpha1, zot32u* pSrcDst, int srcDstStep, zot32u alpha2, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_32s_C1R(const zot32s* pSrc1, int src1Step, zot32s alpha1, const zot32s* pSrc2, int src2Step, zot32s alpha2, zot32s* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_32s_C1IR(const zot32s* pSrc, int srcStep, zot32s alpha1, zot32s* pSrcDst, int srcDstStep, zot32s alpha2, ImageSize roiSize, AlphaType alphaType);
/* The constants are fractions of 1.0, so an integer argument of 1 means opaque and 128 does not
   mean half. */
StatusCode zotiAlphaCompC_32f_C1R(const zot32f* pSrc1, int src1Step, zot32f alpha1, const zot32f* pSrc2, int src2Step, zot32f alpha2, zot32f* pDst, int dstStep, ImageSize roiSize, AlphaType alphaType);
StatusCode zotiAlphaCompC_32f_C1IR(const zot32f* pSrc, int srcStep, zot32f alpha1, zot32f* pSrcDst, int srcDstStep, zot32f alpha2, ImageSize roiSize, AlphaType alphaType);

/* Colour-key selection: each pixel is source 1's, except where it equals the key on every channel,
   where it is source 2's (16s compares bit patterns). Checks: pointers and the key pointer (-8),
   the size (-6), steps below 1 (-14). */
StatusCode zotiCompColorKey_8u_C1R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, zot8u colorKey);
/* The key is an array here, while the one-channel forms take it by value, so a null key can arise
   just in the multi-channel forms. The match is exact, with no tolerance: for key (0, 255, 0), a
   pixel (0, 254, 0) stays source 1's. */
StatusCode zotiCompColorKey_8u_C3R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u colorKey[3]);
/* The fourth channel takes part in the match: key (0, 255, 0, 0) does not select a pixel (0, 255,
   0, 255). The key needs four elements, as the compiler does not enforce the array length. */
StatusCode zotiCompColorKey_8u_C4R(const zot8u* pSrc1, int src1Step, const zot8u* pSrc2, int src2Step, zot8u* pDst, int dstStep, ImageSize roiSize, const zot8u colorKey[4]);
StatusCode zotiCompColorKey_16u_C1R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, zot16u colorKey);
StatusCode zotiCompColorKey_16u_C3R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u colorKey[3]);
StatusCode zotiCompColorKey_16u_C4R(const zot16u* pSrc1, int src1Step, const zot16u* pSrc2, int src2Step, zot16u* pDst, int dstStep, ImageSize roiSize, const zot16u colorKey[4]);
/* Every 16-bit pattern stands for one signed value, so comparing patterns is ordinary equality:
   key -1 matches -1 alone, just as 65535 would in the 16u form. */
StatusCode zotiCompColorKey_16s_C1R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, zot16s colorKey);
StatusCode zotiCompColorKey_16s_C3R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s colorKey[3]);
StatusCode zotiCompColorKey_16s_C4R(const zot16s* pSrc1, int src1Step, const zot16s* pSrc2, int src2Step, zot16s* pDst, int dstStep, ImageSize roiSize, const zot16s colorKey[4]);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
