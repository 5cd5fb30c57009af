// Random tilings of a destination axis for the resize tests: a tile result must not depend on how
// the caller cuts the destination.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

namespace zt {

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
