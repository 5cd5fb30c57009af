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

#ifdef __cplusplus
}
#endif

#endif
