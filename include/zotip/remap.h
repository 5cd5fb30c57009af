#ifndef ZOTIP_REMAP_H
#define ZOTIP_REMAP_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Remap: destination pixel (c, r) takes the source value at (xMap, yMap)(c, r), a position in the
   whole source image (pixel centres at integers), when it lies in the source region clipped to the
   image; other pixels keep their values, AC4 alpha is never written. Methods 1 nearest (halves up),
   2 linear, 4 cubic (Lagrange), 6 Catmull-Rom, 16 three-lobe Lanczos; bit 31 blends the one-pixel
   band around the region into the destination. Small sources lower the method (16 to 4 below 6, 4
   and 6 to 2 below 4, any to 1 at 1). Checks: pointers (-8), sizes (-6), method (-22), steps (-14),
   rows over 2^31 - 1 bytes (-232), region beyond the image (29). */
StatusCode zotiRemap_8u_C1R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_8u_C3R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_8u_C4R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_8u_AC4R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot8u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16u_C1R(const zot16u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16u_C3R(const zot16u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16u_C4R(const zot16u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16u_AC4R(const zot16u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16u* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16s_C1R(const zot16s* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16s_C3R(const zot16s* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16s_C4R(const zot16s* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_16s_AC4R(const zot16s* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot16s* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_32f_C1R(const zot32f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_32f_C3R(const zot32f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_32f_C4R(const zot32f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_32f_AC4R(const zot32f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot32f* xMap, int xMapStep, const zot32f* yMap, int yMapStep, zot32f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_64f_C1R(const zot64f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot64f* xMap, int xMapStep, const zot64f* yMap, int yMapStep, zot64f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_64f_C3R(const zot64f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot64f* xMap, int xMapStep, const zot64f* yMap, int yMapStep, zot64f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_64f_C4R(const zot64f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot64f* xMap, int xMapStep, const zot64f* yMap, int yMapStep, zot64f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);
StatusCode zotiRemap_64f_AC4R(const zot64f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, const zot64f* xMap, int xMapStep, const zot64f* yMap, int yMapStep, zot64f* pDst, int dstStep, ImageSize dstRoiSize, int interpolation);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
