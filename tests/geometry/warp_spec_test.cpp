// The warp record's shared rules: which border words are accepted, and the turning of an outline.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/warp/spec.h"

namespace {

TEST(WarpSpec, BorderWords) {
    // Accepted: 0xF0 (every side in memory), or a word of at most 255 whose low four bits name
    // replicate (1), constant (6) or transparent (7); the high four bits are in-memory flags.
    for (int w = -300; w < 1024; ++w) {
        const bool want = w == 0xF0 || (w >= 0 && w <= 255 &&
                                        ((w % 16) == 1 || (w % 16) == 6 || (w % 16) == 7));
        EXPECT_EQ(zot::warp::border_word_ok(w), want) << w;
    }
    EXPECT_FALSE(zot::warp::border_word_ok(static_cast<int>(0x80000001u)));
    EXPECT_EQ(zot::warp::border_kind(0xF0), 0);
    EXPECT_EQ(zot::warp::border_kind(0x57), 7);
}

TEST(WarpSpec, Orientation) {
    // Corners p0..p3 of the image of a source rectangle; positive turning in the record's sense
    // when (y0 - y3)(x3 - x2) - (x0 - x3)(y3 - y2) > 0. The identity image of a rectangle,
    // (0,0) (9,0) (9,5) (0,5): (0 - 5)(0 - 9) - 0 = 45 > 0.
    const double id[8] = {0, 0, 9, 0, 9, 5, 0, 5};
    EXPECT_EQ(zot::warp::quad_orientation(id), 1);
    const double flipped[8] = {0, 0, 0, 5, 9, 5, 9, 0};  // mirrored: (0 - 0)(9 - 9) - (0 - 9)(0 - 5) < 0
    EXPECT_EQ(zot::warp::quad_orientation(flipped), 0);
    double nan[8] = {0, 0, 9, 0, 9, 5, 0, 5};
    nan[7] = std::nan("");
    EXPECT_EQ(zot::warp::quad_orientation(nan), 0);
}

}  // namespace
