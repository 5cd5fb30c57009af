#ifndef ZOTIP_WARP_H
#define ZOTIP_WARP_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The warp specification of the affine, quadrangle and perspective warps, built by an initialiser
   in a caller block of the size its size query reports, at the block's address itself; it holds
   addresses inside the block, so it is not moved or copied after initialisation. */
typedef struct WarpSpec WarpSpec;

/* The rectangle x = y = -2^30, width = height = 2^31 - 1 that the warp initialisers accept as an
   unbounded source region. */
ImageRect zotiWarpGetRectInfinite(void);

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Warp geometry. A source rectangle stands for its pixel centres x .. x + width - 1, y .. y +
   height - 1; its image lists the images of the top-left, top-right, bottom-right and bottom-left
   corners. Affine: (c00 x + c01 y + c02, c10 x + c11 y + c12); bilinear: x' = c00 x y + c01 x + c02
   y + c03 (and y' from c10 .. c13); perspective: ((c00 x + c01 y + c02) / w, (c10 x + c11 y + c12)
   / w), w = c20 x + c21 y + c22, never normalised. Quad and Bound: pointers (-8), a negative origin
   or a size below 1 (-6), a degenerate or non-convex quadrangle (-56, written all the same).
   Transform: pointers (-8), rectangle (-6), quadrangle degenerate (-58), a width or height of 1
   (-57); affine: corners 0, 1 and 2 matched, the warning 28 when the quadrangle is not a
   parallelogram (relative tolerance 1e-10). Rotation: the angle in degrees reduced to [0, 360),
   exact at the right angles; coefficients [[cos, sin, xShift], [-sin, cos, yShift]]; a non-finite
   angle (-11) before the pointer (-8). */
StatusCode zotiGetAffineBound(ImageRect srcRoi, double bound[2][2], const double coeffs[2][3]);
StatusCode zotiGetAffineQuad(ImageRect srcRoi, double quad[4][2], const double coeffs[2][3]);
StatusCode zotiGetAffineTransform(ImageRect srcRoi, const double quad[4][2], double coeffs[2][3]);
StatusCode zotiGetBilinearBound(ImageRect srcRoi, double bound[2][2], const double coeffs[2][4]);
StatusCode zotiGetBilinearQuad(ImageRect srcRoi, double quad[4][2], const double coeffs[2][4]);
StatusCode zotiGetBilinearTransform(ImageRect srcRoi, const double quad[4][2], double coeffs[2][4]);
StatusCode zotiGetPerspectiveBound(ImageRect srcRoi, double bound[2][2], const double coeffs[3][3]);
StatusCode zotiGetPerspectiveQuad(ImageRect srcRoi, double quad[4][2], const double coeffs[3][3]);
StatusCode zotiGetPerspectiveTransform(ImageRect srcRoi, const double quad[4][2], double coeffs[3][3]);
StatusCode zotiGetRotateShift(double xCenter, double yCenter, double angle, double* pxShift, double* pyShift);
StatusCode zotiGetRotateTransform(double angle, double xShift, double yShift, double coeffs[2][3]);

/* Work-buffer sizes of the bilinear warps: 8 bytes per covered destination row (the span table), 8
   bytes per destination column (the coordinate region) and 64 bytes of slack, as the warp with the
   same arguments lays them out. Checks: pointers (-8), sizes (-6), direction (-231), interpolation
   (-22; 6 only forward without xy terms), degenerate affine part (-56), a source ROI starting
   outside the image (29), a cut source ROI narrower or lower than 2 (-57, forward), a degenerate
   quadrangle (-56; the quadrangle query -58), a quadrangle missing the destination ROI (30); a size
   beyond 31 bits (-232). */
StatusCode zotiWarpBilinearGetBufferSize(ImageSize srcSize, ImageRect srcRoi, ImageRect dstRoi, WarpDirection direction, const double coeffs[2][4], InterpolationCode interpolation, int* pBufferSize);
StatusCode zotiWarpBilinearQuadGetBufferSize(ImageSize srcSize, ImageRect srcRoi, const double srcQuad[4][2], ImageRect dstRoi, const double dstQuad[4][2], InterpolationCode interpolation, int* pBufferSize);

/* Inverse bilinear warp: the coefficients map the destination pixel (x, y) to the source position
   xs = c00 x y + c01 x + c02 y + c03, ys = c10 x y + c11 x + c12 y + c13 (absolute coordinates).
   Without an xy term (c00 and c10 both 0) the affine path writes the destination pixels of the
   source ROI's image; with one, every destination ROI pixel whose position lies in the source ROI
   cut to the image. Nearest, linear (8u in Q14) and cubic (four-point Lagrange) interpolation; a
   source 1 pixel wide or high is sampled by nearest, cubic below 4 by linear; bit 31 accepted and
   ignored. Checks: coefficients (-8); affine: steps (-14), pointers (-8), sizes (-6), interpolation
   (-22), degenerate linear part (-56), a source ROI starting outside (29), a degenerate quadrangle
   (-56), no pixel covered (30); bilinear: pointers, sizes, steps, then as affine. Buffer:
   zotiWarpBilinearGetBufferSize with direction 1. */
StatusCode zotiWarpBilinearBack_8u_C1R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot8u* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_8u_C3R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot8u* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_8u_C4R(const zot8u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot8u* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_16u_C1R(const zot16u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot16u* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_16u_C3R(const zot16u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot16u* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_16u_C4R(const zot16u* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot16u* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_32f_C1R(const zot32f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot32f* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_32f_C3R(const zot32f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot32f* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);
StatusCode zotiWarpBilinearBack_32f_C4R(const zot32f* pSrc, ImageSize srcSize, int srcStep, ImageRect srcRoi, zot32f* pDst, int dstStep, ImageRect dstRoi, const double coeffs[2][4], InterpolationCode interpolation, zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
