// The edge smoothing's rule checked on a warp's output: with a destination prefilled by a
// checkerboard of 200 and 250 and a source below 20, a pixel inside the warped region keeps the
// value the warp without smoothing gave it, and any other pixel that changed was blended with an
// inside neighbour (one of its four), so it went down; one blended with an outside neighbour of 250
// would go up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/image.h"
#include "zotip.h"

namespace zsm {

// The checkerboard of the given phase.
inline void checkerboard(zt::Image<zot8u>& d, int phase) {
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x) d.at(x, y) = (x + y + phase) % 2 ? 250 : 200;
}

// The pixels smoothing changed, each checked against the rule; inside(x, y) says whether a pixel
// lies in the warped region.
template <class Inside>
int blended_next_to_inside(const zt::Image<zot8u>& plain, const zt::Image<zot8u>& smooth, Inside inside,
                           const std::string& what) {
    int blended = 0, bad = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const int was = plain.at(x, y), now = smooth.at(x, y);
            if (inside(x, y)) {
                if (now != was && bad++ < 8) ADD_FAILURE() << what << " inside pixel (" << x << ", " << y << ") changed";
                continue;
            }
            if (now == was) continue;
            ++blended;
            const bool next = inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1);
            if (!(next && now < was) && bad++ < 8)
                ADD_FAILURE() << what << " pixel (" << x << ", " << y << "): " << was << " became " << now;
        }
    return blended;
}

}  // namespace zsm
