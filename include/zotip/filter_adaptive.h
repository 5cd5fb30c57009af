#ifndef ZOTIP_FILTER_ADAPTIVE_H
#define ZOTIP_FILTER_ADAPTIVE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
