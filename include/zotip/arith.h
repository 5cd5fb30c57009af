#ifndef ZOTIP_ARITH_H
#define ZOTIP_ARITH_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
