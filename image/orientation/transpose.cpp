// Transpose: destination pixel (x, y) = source pixel (y, x), out of place or in a square region.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "image/orientation/transpose.h"

using zot::orient::transpose;
using zot::orient::transpose_ip;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_orientation_transpose.inc"
