#ifndef ZOTIP_WARP_H
#define ZOTIP_WARP_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
