// Transpose: destination pixel (x, y) = source pixel (y, x), out of place or in a square region.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "image/orientation/transpose.h"

#if !ZOT_EMULATED_AVX512
// The AVX-512 build's blocks of whole lines, compiled here only (see transpose_lines_apart).
namespace zot::orient {
template <int P>
void transpose_lines_apart(const byte* s, s64 ss, byte* d, s64 ds, int w, int h) {
    transpose_lines<P>(s, ss, d, ds, w, h);
}
template void transpose_lines_apart<1>(const byte*, s64, byte*, s64, int, int);
template void transpose_lines_apart<2>(const byte*, s64, byte*, s64, int, int);
template void transpose_lines_apart<3>(const byte*, s64, byte*, s64, int, int);
template void transpose_lines_apart<4>(const byte*, s64, byte*, s64, int, int);
template void transpose_lines_apart<6>(const byte*, s64, byte*, s64, int, int);
}  // namespace zot::orient
#endif

using zot::orient::transpose;
using zot::orient::transpose_ip;

// The entries, one line per name, generated from core/families.py.
#include "entries/image_orientation_transpose.inc"
