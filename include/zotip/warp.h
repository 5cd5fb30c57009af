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

/* Warp queries. The source region under a destination tile: the tile's corner pixels mapped to the
   source (direction 0 through the inverse of the coefficients), their bounding box widened by 1e-7
   and rounded outwards, clipped to the source and never smaller than one destination pixel's
   footprint; checks: pointers (-8), a negative offset (-11), a size below 1 (-6), a singular
   transform (-56), direction (-231), a region that cannot be placed in the source (-56). The work
   buffer of an executor tile: pointers (-8), a negative size (-6), an empty tile (1, nothing
   written), 64 bytes for an affine record, 512 ceil(m / 4) + 192 for a perspective one (m the
   smaller of the tile and destination widths), another transform kind -17, a size beyond 31 bits
   -232; 48 when the tile exceeds the destination. */
StatusCode zotiGetAffineSrcRoi(ImageSize srcSize, const double coeffs[2][3], WarpDirection direction, ImageRect dstRoi, ImageRect* pSrcRoi);
StatusCode zotiWarpGetBufferSize(const WarpSpec* pSpec, ImageSize dstRoiSize, int* pBufSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
