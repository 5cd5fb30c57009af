#ifndef ZOTIP_COPY_H
#define ZOTIP_COPY_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
