#ifndef ZOTIP_ALPHA_H
#define ZOTIP_ALPHA_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
