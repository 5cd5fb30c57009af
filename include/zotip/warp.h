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

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* Perspective warp: destination pixel (x, y) takes the source at ((c00 x + c01 y + c02) / w, (c10 x
   + c11 y + c12) / w), w = c20 x + c21 y + c22, c the destination-to-source coefficients (the
   adjugate of the given ones for direction 0). Positions per row from start values advanced by
   addition and reciprocals shared by groups of columns; nearest takes trunc(p + 0.5), linear blends
   in single precision with fused multiply-adds, cubic weighs 4 x 4 taps by the two-parameter (B, C)
   cubic; integers rounded in the current mode and saturated. Borders: 0xF0 (all sides in memory),
   replicate, constant, transparent, with in-memory sides; a bounded source region makes a nearest
   or linear border transparent. Initialiser checks: border (-225), pointers (-8), sizes (-6),
   source region (-57), data type (-12), direction (-231), border values (-8), channels (-53),
   smoothing with a replicate or constant border (-9999), cubic buffer (-8), a source one pixel wide
   or high (-6), coefficients (-56); 48 for a clipped region, 30 when the mapped source misses the
   destination. Executor checks: pointers (-8), tile size (-6, 1), specification (-17), steps (-14),
   offset (-11), the stored status, border (-225); 48 when the tile is clipped. */
StatusCode zotiWarpPerspectiveCubicInit(ImageSize srcSize, ImageRect srcRoi, ImageSize dstSize, DataTypeCode dataType, const double coeffs[3][3], WarpDirection direction, int numChannels, zot64f valueB, zot64f valueC, BorderType borderType, const zot64f* pBorderValue, int smoothEdge, WarpSpec* pSpec, zot8u* pInitBuf);
StatusCode zotiWarpPerspectiveGetSize(ImageSize srcSize, ImageRect srcRoi, ImageSize dstSize, DataTypeCode dataType, const double coeffs[3][3], InterpolationCode interpolation, WarpDirection direction, BorderType borderType, int* pSpecSize, int* pInitBufSize);
StatusCode zotiWarpPerspectiveLinearInit(ImageSize srcSize, ImageRect srcRoi, ImageSize dstSize, DataTypeCode dataType, const double coeffs[3][3], WarpDirection direction, int numChannels, BorderType borderType, const zot64f* pBorderValue, int smoothEdge, WarpSpec* pSpec);
StatusCode zotiWarpPerspectiveNearestInit(ImageSize srcSize, ImageRect srcRoi, ImageSize dstSize, DataTypeCode dataType, const double coeffs[3][3], WarpDirection direction, int numChannels, BorderType borderType, const zot64f* pBorderValue, int smoothEdge, WarpSpec* pSpec);
StatusCode zotiWarpPerspectiveCubic_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_8u_C1R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_8u_C3R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_8u_C4R(const zot8u* pSrc, int srcStep, zot8u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_16u_C1R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_16u_C3R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_16u_C4R(const zot16u* pSrc, int srcStep, zot16u* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_16s_C1R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_16s_C3R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_16s_C4R(const zot16s* pSrc, int srcStep, zot16s* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_32f_C1R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_32f_C3R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveCubic_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveLinear_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);
StatusCode zotiWarpPerspectiveNearest_32f_C4R(const zot32f* pSrc, int srcStep, zot32f* pDst, int dstStep, ImagePoint dstRoiOffset, ImageSize dstRoiSize, const WarpSpec* pSpec, zot8u* pBuffer);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
