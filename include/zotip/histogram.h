#ifndef ZOTIP_HISTOGRAM_H
#define ZOTIP_HISTOGRAM_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
