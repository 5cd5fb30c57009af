// The warp record's shared rules: which border words are accepted, the turning of an outline, and
// the identifying value that marks a record an initialiser completed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/warp/spec.h"
#include "zotip.h"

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

// A record whose identifying value is missing (bytes 140..143 cleared, every other field intact)
// is refused by the executors of its own configuration and by the buffer query, and nothing is
// written; with the value back it serves again. A perspective initialiser that fails after it has
// begun its tables leaves a block that every executor refuses, even over a good record.
TEST(WarpSpec, IdentifyingValue) {
    const ImageSize src{12, 10}, dst{12, 10};
    const double aff[2][3] = {{0.9, 0.2, 0.5}, {-0.15, 0.95, 1.0}};
    const double per[3][3] = {{0.9, 0.1, 1.0}, {0.05, 0.95, 0.5}, {0.001, 0.002, 1.0}};
    const double bv[4] = {7, 7, 7, 7};
    std::vector<zot8u> srcPx(12 * 10, 100), buf(1 << 14), dstPx(12 * 10, 9);
    struct Kind {
        const char* what;
        bool perspective;
    };
    for (const Kind k : {Kind{"affine", false}, Kind{"perspective", true}}) {
        int size = 0, init = 0;
        const StatusCode q =
            k.perspective ? zotiWarpPerspectiveGetSize(src, zotiWarpGetRectInfinite(), dst, 1, per, 2, 0, 6,
                                                       &size, &init)
                          : zotiWarpAffineGetSize(src, dst, 1, aff, 2, 0, 6, &size, &init);
        ASSERT_EQ(q, 0) << k.what;
        std::vector<unsigned char> mem(size_t(size) + 64);
        auto* w = reinterpret_cast<WarpSpec*>(mem.data());
        ASSERT_EQ(k.perspective ? zotiWarpPerspectiveLinearInit(src, zotiWarpGetRectInfinite(), dst, 1, per,
                                                                0, 1, 6, bv, 0, w)
                                : zotiWarpAffineLinearInit(src, dst, 1, aff, 0, 1, 6, bv, 0, w),
                  0)
            << k.what;
        auto run = [&] {
            return k.perspective ? zotiWarpPerspectiveLinear_8u_C1R(srcPx.data(), 12, dstPx.data(), 12, {0, 0},
                                                                    {12, 10}, w, buf.data())
                                 : zotiWarpAffineLinear_8u_C1R(srcPx.data(), 12, dstPx.data(), 12, {0, 0},
                                                               {12, 10}, w, buf.data());
        };
        std::fill(dstPx.begin(), dstPx.end(), zot8u(9));
        unsigned char id[4];
        std::memcpy(id, mem.data() + 140, 4);
        std::memset(mem.data() + 140, 0, 4);
        EXPECT_EQ(run(), StatusSpecMismatch) << k.what;
        for (zot8u v : dstPx) ASSERT_EQ(v, 9) << k.what;
        int bytes = -1;
        EXPECT_EQ(zotiWarpGetBufferSize(w, {12, 10}, &bytes), StatusSpecMismatch) << k.what;
        EXPECT_EQ(bytes, -1) << k.what;
        std::memcpy(mem.data() + 140, id, 4);
        EXPECT_EQ(run(), 0) << k.what;
        if (k.perspective) {
            // A horizon across the source: -56 once the record has been cleared for its tables.
            const double cut[3][3] = {{1, 0, 0}, {0, 1, 0}, {-0.1, 0, 1}};
            EXPECT_EQ(zotiWarpPerspectiveLinearInit(src, zotiWarpGetRectInfinite(), dst, 1, cut, 0, 1, 7, bv, 0, w),
                      StatusDegenerateCoeffs);
            std::fill(dstPx.begin(), dstPx.end(), zot8u(9));
            EXPECT_EQ(run(), StatusSpecMismatch);
            for (zot8u v : dstPx) ASSERT_EQ(v, 9);
        }
    }
}

}  // namespace
