#ifndef ZOTIP_LOGIC_H
#define ZOTIP_LOGIC_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
