#ifndef ZOTIP_FILTER_FIXED_H
#define ZOTIP_FILTER_FIXED_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
