#ifndef ZOTIP_SYNTH_H
#define ZOTIP_SYNTH_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
