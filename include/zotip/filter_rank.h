#ifndef ZOTIP_FILTER_RANK_H
#define ZOTIP_FILTER_RANK_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
