// The 8u three- and four-channel bordered box filter entries.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;

// The entries, one line per name, generated from core/families.py.
#include "entries/filter_box_box_8u_cn.inc"
