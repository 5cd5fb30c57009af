// The 16s bordered box filter entries.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;
using zot::s16;

// The entries, one line per name, generated from core/families.py.
#include "entries/filter_box_box_16s.inc"
