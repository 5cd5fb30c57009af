#ifndef ZOTIP_FILTER_RANK_H
#define ZOTIP_FILTER_RANK_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declarations generated from core/families.py and core/exports.list: edit the table, then
   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip --write */

/* 3x3 dilation (maximum) and erosion (minimum) of 64f images without a border: the row above and
   below and the column left and right of the region are read from memory. Equal or unordered
   operands give the later one, in the order M(row below, M(row, row above)) of M(M(left, centre),
   right). */
StatusCode zotiDilate3x3_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize);
StatusCode zotiErode3x3_64f_C1R(const zot64f* pSrc, int srcStep, zot64f* pDst, int dstStep, ImageSize roiSize);

/* End of generated declarations. */

#ifdef __cplusplus
}
#endif

#endif
