#ifndef ZOTIP_ORIENTATION_H
#define ZOTIP_ORIENTATION_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
