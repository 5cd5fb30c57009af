// Where the derivative filters read a pixel outside the region along one axis of n pixels: the
// border kind (1 replicate, 3 mirror, 6 constant) and whether the low and high sides lie in memory.
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

namespace zt::filt {

constexpr int kOut = INT_MIN;  // the constant kind's value

inline int map_index(int p, int n, int kind, bool lowMem, bool highMem) {
    if (p >= 0 && p < n) return p;
    if (p < 0 ? lowMem : highMem) return p;
    if (kind == 6) return kOut;
    if (kind == 1) return p < 0 ? 0 : n - 1;
    // Mirror about the edge pixel, clamped to the far edge pixel unless the far side is in memory.
    if (p < 0) return highMem ? -p : std::min(-p, n - 1);
    const int r = 2 * (n - 1) - p;
    return lowMem ? r : std::max(r, 0);
}

// Every border word of kinds 1, 3 and 6 with each of the 16 flag sets, and 0xF0.
inline std::vector<unsigned> border_words() {
    std::vector<unsigned> v;
    for (unsigned kind : {1u, 3u, 6u})
        for (unsigned f = 0; f < 16; ++f) v.push_back(kind | (f << 4));
    v.push_back(0xF0);
    return v;
}

}  // namespace zt::filt
