// The streaming decisions of the fills: for each unit size, lengths and heights around the
// thresholds and cache answers (failure, 0, sizes that are not multiples of the unit), against the
// rule written out in int64: a fill of len units per row and h rows streams at once when len and h
// together have 32 significant bits; otherwise it asks only above 6 MiB (in units) and streams when
// its unit count reaches the cache size in whole units. Fills of four 32-bit channels count bytes,
// ask above 512 KiB and have no shortcut.
#include <gtest/gtest.h>

#include <cstdint>

#include "image/engine/engine.h"
#include "zotcore/zotcore.h"

namespace {

using i64 = std::int64_t;

int bits(i64 v) {
    int n = 0;
    while (v) ++n, v >>= 1;
    return n;
}

bool expected(int unit, bool shortcut, i64 ask, i64 len, i64 h, int status, int size) {
    if (shortcut && bits(len) + bits(h) >= 32) return true;
    const i64 total = len * h;
    if (total <= ask || status != 0) return false;
    return total >= i64(size) / unit;
}

TEST(FillStream, DecisionsMatchTheRule) {
    struct Row {
        zot::engine::Stream rule;
        int unit;
        bool shortcut;
        i64 ask;
    } rows[] = {{zot::engine::Stream::Fill1, 1, true, 6 << 20},
                {zot::engine::Stream::Fill2, 2, true, 3 << 20},
                {zot::engine::Stream::Fill4, 4, true, 3 << 19},
                {zot::engine::Stream::Fill8, 8, true, 3 << 18},
                {zot::engine::Stream::Bytes, 1, false, 1 << 19}};
    const struct {
        int status, size;
    } caches[] = {{1, 0}, {0, 0}, {0, 1 << 20}, {0, (32 << 20) + 7}, {0, (1 << 30) + 3}, {0, 0x7FFFFFFF}};
    const i64 lens[] = {1, 3, 1000, 4095, 4096, 65535, 65536, 1 << 20, (1 << 20) + 1};
    const i64 heights[] = {1, 2, 97, 1536, 1537, 32767, 32768, 65536};
    int streamed = 0, kept = 0;
    for (const Row& r : rows)
        for (const auto& c : caches) {
            zotcoreForceCacheSize(c.status, c.size);
            for (i64 len : lens)
                for (i64 h : heights) {
                    const bool want = expected(r.unit, r.shortcut, r.ask, len, h, c.status, c.size);
                    EXPECT_EQ(zot::engine::streams(r.rule, len * h, len, 0, r.unit), want)
                        << "unit " << r.unit << " len " << len << " h " << h << " cache " << c.status << "/" << c.size;
                    (want ? streamed : kept)++;
                }
            // The unit count just below and at the cache size in whole units, above the asking size.
            const i64 at = i64(c.size) / r.unit;
            if (c.status == 0 && at > r.ask + 1 && at < (i64(1) << 30))
                for (i64 t : {at - 1, at}) {
                    EXPECT_EQ(zot::engine::streams(r.rule, t, t, 0, r.unit), expected(r.unit, r.shortcut, r.ask, t, 1, 0, c.size))
                        << "unit " << r.unit << " total " << t;
                }
        }
    zotcoreResetForcing();
    EXPECT_GT(streamed, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace
