// What the resize tests share: the entries of a resize family by channel count, and random tilings
// of a destination axis (a tile's result must not depend on how the caller cuts the destination).
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "zotip.h"

namespace zt {

// The tile entries without a border argument (nearest, super-sampling) and with one (linear, cubic).
template <class T>
struct PlainEntry {
    using F = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, const ResizeSpec*, zot8u*);
    using FL = StatusCode (*)(const T*, zot64s, T*, zot64s, ImagePointL, ImageSizeL, const ResizeSpec*,
                              zot8u*);
};
template <class T>
struct BorderedEntry {
    using F = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, BorderType, const T*,
                             const ResizeSpec*, zot8u*);
    using FL = StatusCode (*)(const T*, zot64s, T*, zot64s, ImagePointL, ImageSizeL, BorderType,
                              const T*, const ResizeSpec*, zot8u*);
};

// f[n] and fl[n] the n-channel entries (n = 1, 3, 4), with the family's initialiser and data-type
// code where a test needs them.
template <class E, class Init = void*>
struct Entries {
    typename E::F f[5];
    typename E::FL fl[5];
    Init init = nullptr;
    int dataType = 0;
};

// The two entry arrays of zotiResize<fam>_<t>.
#define ZT_RESIZE_ENTRIES(fam, t)                                                                  \
    {nullptr, zotiResize##fam##_##t##_C1R, nullptr, zotiResize##fam##_##t##_C3R,                   \
     zotiResize##fam##_##t##_C4R},                                                                 \
    {                                                                                              \
        nullptr, zotiResize##fam##_##t##_C1R_L, nullptr, zotiResize##fam##_##t##_C3R_L,            \
            zotiResize##fam##_##t##_C4R_L                                                          \
    }

// A tiling of w into pieces from the generator (1 .. 2w/3 + 1 wide).
inline std::vector<int> pieces(int w, std::mt19937_64& rng) {
    std::vector<int> v;
    for (int x = 0; x < w;) {
        const int p = 1 + int(rng() % unsigned(w * 2 / 3 + 1));
        v.push_back(std::min(p, w - x));
        x += v.back();
    }
    return v;
}

}  // namespace zt
