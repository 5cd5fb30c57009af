// The 8u one-channel bordered box filter entry.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;

// The entries, one line per name, generated from core/families.py.
#include "entries/filter_box_box_8u.inc"
