// The 32f bordered box filter entries.
#include "filter/box/entry.h"

using namespace zot::box;
using zot::u8;
using zot::f32;

// The entries, one line per name, generated from core/families.py.
#include "entries/filter_box_box_32f.inc"
