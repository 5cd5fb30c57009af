// The guarded image finds a stray write and faults on a read past the region.
#include <gtest/gtest.h>

#include "support/image.h"

TEST(Fixture, GuardsCatchStrayWritesAndTheEndFaults) {
    for (int misalign : {0, 1, 3}) {
        zt::Layout lay;
        lay.misalign = misalign;
        zt::Image<zot16s> img(7, 3, 3, lay);
        auto rng = zt::seeded_rng("fixture");
        img.fill_random(rng);
        EXPECT_TRUE(img.guards_intact());
        img.row(1)[21] = 1;  // one past the row
        EXPECT_FALSE(img.guards_intact());
        img.row(1)[21] = static_cast<zot16s>(0xA5A5);
        EXPECT_TRUE(img.guards_intact());
        reinterpret_cast<unsigned char*>(img.ptr())[-1] = 0;
        EXPECT_FALSE(img.guards_intact());
    }
    zt::Image<zot8u> img(5, 2);
    const volatile zot8u* last = img.row(1) + 4;
    EXPECT_EQ(last[0], 0);
    EXPECT_DEATH((void)last[1], "");
}
