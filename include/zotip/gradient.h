#ifndef ZOTIP_GRADIENT_H
#define ZOTIP_GRADIENT_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
