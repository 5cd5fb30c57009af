#ifndef ZOTIP_FILTER_BOX_H
#define ZOTIP_FILTER_BOX_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
