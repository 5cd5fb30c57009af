// The window of filtered rows of the column passes: after every move the K slots hold the
// positions top .. top + K - 1 in order, and a position is filtered only when it enters the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/resize/tile.h"

namespace {

TEST(ResizeWindow, SlotsHoldTheWindowAndOnlyEnteringRowsAreFiltered) {
    struct Case {
        const char* name;
        std::int64_t K;
        std::vector<std::int64_t> tops;
    };
    const Case cases[] = {
        {"two taps, upscale", 2, {0, 0, 1, 1, 2, 3, 3}},
        {"four taps from above the source", 4, {-3, -2, -2, -1, 0, 2, 4}},
        {"six taps, jumps of the window and more", 6, {-7, -1, 5, 11, 30, 31}},
        {"moving back refills", 4, {10, 12, 11, 3, 4}},
        {"one tap", 1, {-5, -5, -4, 7}},
        {"many taps", 120, {-119, -100, -60, 0, 200}},
    };
    for (const Case& c : cases) {
        zot::resize::RowWindow window(c.K);
        std::vector<std::int64_t> held(size_t(c.K), INT64_MIN);  // the position each slot holds
        bool any = false;
        std::int64_t prev = 0;
        for (std::int64_t top : c.tops) {
            std::int64_t fills = 0;
            const std::int64_t first = window.move(top, [&](std::int64_t p, std::int64_t slot) {
                ASSERT_GE(slot, 0);
                ASSERT_LT(slot, c.K);
                held[size_t(slot)] = p;
                ++fills;
            });
            // Entering positions: all K on the first move, moving back or by K or more; else the
            // top - prev positions past the old window.
            const std::int64_t d = top - prev;
            const std::int64_t want = !any || d < 0 || d >= c.K ? c.K : d;
            EXPECT_EQ(fills, want) << c.name << " top " << top;
            EXPECT_EQ(first, window.slot(0)) << c.name;
            for (std::int64_t k = 0; k < c.K; ++k)
                ASSERT_EQ(held[size_t(window.slot(k))], top + k) << c.name << " top " << top << " tap " << k;
            any = true;
            prev = top;
        }
    }
}

// The walk of a tile's rows: each row's column pass sees the window at its own top (rows taken in
// reverse when asked), and a row formed directly leaves the window to be filled anew.
TEST(ResizeWindow, WalkFormsEachRowAtItsTop) {
    struct Case {
        const char* name;
        bool fromLast;
        std::vector<std::int64_t> tops;
        std::vector<bool> direct;  // rows formed without the window
        std::int64_t fills;        // positions filtered in all
    };
    const Case cases[] = {
        {"in order, rows shared", false, {0, 0, 1, 2, 2}, {false, false, false, false, false}, 4},
        {"from the last row", true, {9, 7, 7, 6}, {false, false, false, false}, 5},
        {"a direct row between kept ones", false, {0, 1, 4, 5}, {false, false, true, false}, 5},
        {"direct rows only", false, {0, 3, 6}, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        zot::resize::RowWindow window(2);
        const std::int64_t h = std::int64_t(c.tops.size());
        std::vector<std::int64_t> held(2, INT64_MIN), order;
        std::int64_t fills = 0;
        window.walk(
            h, c.fromLast, [&](std::int64_t j) { return c.tops[size_t(j)]; },
            [&](std::int64_t p, std::int64_t slot) {
                held[size_t(slot)] = p;
                ++fills;
            },
            [&](std::int64_t j) {
                order.push_back(j);
                for (std::int64_t k = 0; k < 2; ++k)
                    ASSERT_EQ(held[size_t(window.slot(k))], c.tops[size_t(j)] + k) << c.name << " row " << j;
            },
            [&](std::int64_t j, std::int64_t top) {
                EXPECT_EQ(top, c.tops[size_t(j)]) << c.name;
                if (c.direct[size_t(j)]) order.push_back(j);
                return bool(c.direct[size_t(j)]);
            });
        EXPECT_EQ(fills, c.fills) << c.name;
        ASSERT_EQ(std::int64_t(order.size()), h) << c.name;
        for (std::int64_t k = 0; k < h; ++k)
            EXPECT_EQ(order[size_t(k)], c.fromLast ? h - 1 - k : k) << c.name;
    }
}

// The walk of one-row methods: a row is formed from the source when its position differs from
// the row above's (the first row always), else copied from the last row formed.
TEST(ResizeWindow, WalkOneFormsNewPositionsAndCopiesRepeats) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> tops;
    };
    const Case cases[] = {
        {"one row", {7}},
        {"upscale runs", {0, 0, 0, 1, 1, 2}},
        {"downscale, no repeats", {0, 2, 4, 6}},
        {"back to an earlier position", {3, 3, 1, 1, 3}},
        {"negative positions", {-4, -4, -3}},
    };
    for (const Case& c : cases) {
        const std::int64_t h = std::int64_t(c.tops.size());
        std::vector<std::int64_t> got(size_t(h), -1);  // per row: itself when formed, else the copy's source
        zot::resize::walk_one(
            h, [&](std::int64_t j) { return c.tops[size_t(j)]; },
            [&](std::int64_t j) {
                EXPECT_EQ(got[size_t(j)], -1) << c.name << " row " << j << " done twice";
                got[size_t(j)] = j;
            },
            [&](std::int64_t j, std::int64_t from) {
                EXPECT_EQ(got[size_t(j)], -1) << c.name << " row " << j << " done twice";
                got[size_t(j)] = from;
            });
        std::int64_t last = 0;
        for (std::int64_t j = 0; j < h; ++j) {
            if (j == 0 || c.tops[size_t(j)] != c.tops[size_t(j - 1)]) last = j;
            EXPECT_EQ(got[size_t(j)], last) << c.name << " row " << j;
        }
    }
}

}  // namespace
