// The streaming decisions of the planar copies, against the rule written out in int64: a split or
// join of w x h pixels of C elements of e bytes moves 2 * w * h * C * e bytes (read plus written);
// it streams when that is above 2 MiB, whatever the core library answers for the cache size.
#include <gtest/gtest.h>

#include <cstdint>

#include "image/engine/engine.h"
#include "zotcore/zotcore.h"

namespace {

using i64 = std::int64_t;

bool expected(i64 w, i64 h, int C, int e) { return 2 * w * h * C * e > (i64(2) << 20); }

TEST(PlanarStream, DecisionsMatchTheRule) {
    const struct {
        int status, size;
    } caches[] = {{1, 1 << 20}, {0, 0}, {0, 1 << 20}, {0, (32 << 20) + 3}, {0, 0x7FFFFFFF}};
    const i64 widths[] = {1, 320, 1024, 1920, 4096, 65536};
    const i64 heights[] = {1, 240, 256, 1080, 4320};
    int streamed = 0, kept = 0;
    for (const auto& c : caches) {
        zotcoreForceCacheSize(c.status, c.size);
        for (int C : {3, 4})
            for (int e : {1, 2, 4})
                for (i64 w : widths)
                    for (i64 h : heights) {
                        const bool want = expected(w, h, C, e);
                        EXPECT_EQ(zot::engine::streams(zot::engine::Stream::Planar, w * h * C, w * C, e, e), want)
                            << w << "x" << h << " C" << C << " e" << e << " cache " << c.status << "/" << c.size;
                        (want ? streamed : kept)++;
                    }
        // Just below, at and just above 2 MiB, in bytes moved by 8u C4 pixels (8 bytes a pixel).
        for (i64 moved : {(i64(2) << 20) - 8, i64(2) << 20, (i64(2) << 20) + 8}) {
            const i64 px = moved / 8;
            EXPECT_EQ(zot::engine::streams(zot::engine::Stream::Planar, px * 4, px * 4, 1, 1), moved > (i64(2) << 20))
                << "moved " << moved << " cache " << c.status << "/" << c.size;
        }
    }
    zotcoreResetForcing();
    EXPECT_GT(streamed, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace
