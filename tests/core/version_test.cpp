/*
 * Pins the library's version record to fixed values, requires two calls to return the same
 * pointer, and rebuilds the version string from the numeric fields.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "zotip.h"

TEST(Version, ConstantRecord) {
    const LibraryVersion* v = zotiGetLibVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, zotiGetLibVersion());
    EXPECT_EQ(v->major, 2017);
    EXPECT_EQ(v->minor, 0);
    EXPECT_EQ(v->update, 3);
    EXPECT_EQ(v->build, 55431);
    EXPECT_STREQ(v->code, "q5");
    // The code text takes two characters, so both remaining bytes checked here must be zero.
    EXPECT_EQ(v->code[2], 0);
    EXPECT_EQ(v->code[3], 0);
    EXPECT_STREQ(v->name, "zotIP AVX-512F/CD/BW/DQ/VL (q5)");
    EXPECT_EQ(std::strlen(v->name), 31u);
    EXPECT_STREQ(v->buildDate, "Apr 12 2017");
    char expect[32];
    std::snprintf(expect, sizeof expect, "%d.%d.%d (r%d)", v->major, v->minor, v->update, v->build);
    EXPECT_STREQ(v->version, expect);
    EXPECT_STREQ(v->version, "2017.0.3 (r55431)");
}
