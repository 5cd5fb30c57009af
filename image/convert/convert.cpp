// Depth conversion: exact and widening conversions, saturating narrowing, signed-to-unsigned
// clamping, float to integer under a rounding mode, and the scale-factor conversions.
#include "image/convert/convert.h"

using namespace zot;
using namespace zot::cvt;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_convert_convert.inc"
