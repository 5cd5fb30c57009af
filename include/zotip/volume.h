#ifndef ZOTIP_VOLUME_H
#define ZOTIP_VOLUME_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
