// The remap entries of one pixel type as a table: the map element type (double maps for 64f
// images, float maps otherwise), the entry signature and its four layouts.
#pragma once

#include <type_traits>

#include "zotip.h"

template <class T>
using Map = std::conditional_t<std::is_same_v<T, double>, double, float>;
template <class T>
using RemapFn = StatusCode (*)(const T*, ImageSize, int, ImageRect, const Map<T>*, int, const Map<T>*, int,
                               T*, int, ImageSize, int);

template <class T>
struct Entries {
    RemapFn<T> c1, c3, c4, ac4;
};
#define ZT_REMAP(t) Entries<zot##t>{zotiRemap_##t##_C1R, zotiRemap_##t##_C3R, zotiRemap_##t##_C4R, zotiRemap_##t##_AC4R}
