#ifndef ZOTIP_BORDER_H
#define ZOTIP_BORDER_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
