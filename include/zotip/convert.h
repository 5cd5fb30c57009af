#ifndef ZOTIP_CONVERT_H
#define ZOTIP_CONVERT_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
