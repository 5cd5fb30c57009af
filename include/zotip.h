/* zotIP: image-processing primitives for x86-64 with AVX-512 (F, CD, BW, DQ, VL).
   Every function returns a StatusCode: 0 success, negative an error, positive a warning. */
#ifndef ZOTIP_H
#define ZOTIP_H

#include "zotip/types.h"
#include "zotip/core.h"
#include "zotip/copy.h"
#include "zotip/orientation.h"
#include "zotip/border.h"
#include "zotip/convert.h"
#include "zotip/arith.h"
#include "zotip/logic.h"
#include "zotip/alpha.h"
#include "zotip/stats.h"
#include "zotip/histogram.h"
#include "zotip/filter_general.h"
#include "zotip/filter_box.h"
#include "zotip/filter_fixed.h"
#include "zotip/filter_rank.h"
#include "zotip/filter_adaptive.h"
#include "zotip/gradient.h"
#include "zotip/resize.h"
#include "zotip/remap.h"
#include "zotip/warp.h"
#include "zotip/transform.h"
#include "zotip/synth.h"
#include "zotip/volume.h"

#endif
