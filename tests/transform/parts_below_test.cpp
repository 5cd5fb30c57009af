// Whether a layout's complex columns are all finite and below 2^32 in magnitude, the check that
// chooses between the eight- and sixteen-lane column kernels and the one-dimensional calls:
// groupBelow32 (a group of up to eight columns) and columnsBelow32 (any count, a row chunk at a
// time). Column e of a layout of P floats a pixel, K of them transformed, has its real part at
// float 2P (e / K) + e % K of each row and its imaginary part P floats later.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "transform/image/rows_columns.h"

namespace {

struct Layout {
    int P, K;
};

float bitsOf(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

std::string hex(std::uint32_t b) {
    char t[16];
    std::snprintf(t, sizeof t, "0x%08x", b);
    return t;
}

// The rule in double arithmetic: finite and |v| < 2^32.
bool below(float v) { return std::isfinite(double(v)) && std::fabs(double(v)) < 4294967296.0; }

// The floats of a row that columns 0 .. count-1 of the layout take.
std::vector<int> columnFloats(Layout l, int count) {
    std::vector<int> f;
    for (int e = 0; e < count; ++e) {
        const int re = 2 * l.P * (e / l.K) + e % l.K;
        f.push_back(re);
        f.push_back(re + l.P);
    }
    return f;
}

// Values on both sides of the bound: 2^32 - 256 (the float below 2^32) and its negative are
// below; 2^32, -2^32, 2^32 + 512 (the float above), the largest float, the infinities and NaNs of
// either sign are not; a denormal and -0 are below.
const std::uint32_t kProbes[] = {0x4f7fffffu, 0xcf7fffffu, 0x4f800000u, 0xcf800000u, 0x4f800001u, 0x7f7fffffu,
                                 0x7f800000u, 0xff800000u, 0x7fc00123u, 0xffc00456u, 0x7f800001u, 0x00000001u,
                                 0x80000000u};

// One probe value at each float of each row of a small image (every other float 1.5, or -3e9,
// below the bound), at an odd step from a start off the floats' alignment: the answer is the
// rule over the columns' own floats, and a probe at a float of no column (the alpha channel of
// four floats with three taken, the floats past the last column) changes nothing.
TEST(PartsBelow32, ColumnsOfEachLayoutAgainstTheRule) {
    for (const Layout l : {Layout{1, 1}, Layout{3, 3}, Layout{4, 4}, Layout{4, 3}})
        for (int count : {1, 2, 3, 5, 7, 8, 9, 13, 17})
            for (int rows : {1, 2, 3, 5}) {
                const int pairs = (count + l.K - 1) / l.K;
                const int rowFloats = 2 * l.P * pairs + 3;
                const int step = 4 * rowFloats + 3;
                std::vector<char> mem(std::size_t(step) * rows + 16);
                char* base = mem.data() + 1;
                const std::vector<int> own = columnFloats(l, count);
                for (const std::uint32_t probe : kProbes)
                    for (int y = 0; y < rows; ++y)
                        for (int x = 0; x < rowFloats; ++x) {
                            for (int r = 0; r < rows; ++r)
                                for (int q = 0; q < rowFloats; ++q) {
                                    const float v = (q + r) % 3 ? 1.5f : -3e9f;
                                    std::memcpy(base + std::size_t(step) * r + 4 * q, &v, 4);
                                }
                            const float p = bitsOf(probe);
                            std::memcpy(base + std::size_t(step) * y + 4 * x, &p, 4);
                            bool inGroup = false;
                            for (int f : own) inGroup |= f == x;
                            const bool expected = !inGroup || below(p);
                            const std::string what = "layout " + std::to_string(l.P) + "," + std::to_string(l.K) + " count " +
                                                     std::to_string(count) + " rows " + std::to_string(rows) + " probe " +
                                                     hex(probe) + " at " + std::to_string(y) + "," + std::to_string(x);
                            EXPECT_EQ(zot::xform::columnsBelow32(base, step, rows, zot::fft::ColumnLayout{l.P, l.K}, count), expected)
                                << what;
                            if (count <= 8) {
                                EXPECT_EQ(zot::xform::groupBelow32(base, step, rows, l.P, l.K, count), expected) << what;
                            }
                        }
            }
}

// A group's own floats alone are read: the last row of a group of three columns of four floats
// with three taken ends at an inaccessible page, its alpha float and the floats after the group
// past the end (a read there faults). The answer is still the rule's: true, then false with
// 2^32 at the last float of the last row.
TEST(PartsBelow32, ReadsNoFloatPastTheGroup) {
    const long page = sysconf(_SC_PAGESIZE);
    void* m = mmap(nullptr, std::size_t(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(m) + page, std::size_t(page), PROT_NONE), 0);
    // Columns 0, 1, 2 of layout (4, 3) take floats 0, 1, 2 and 4, 5, 6: the last row's group ends
    // at float 6, so float 7 (the alpha of the second pixel) would be the first past the page.
    const int rows = 3, step = 4 * 11 + 1;
    char* end = static_cast<char*>(m) + page;
    char* base = end - 4 * 7 - std::size_t(step) * (rows - 1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 7; ++x) {
            const float v = 2.0f + x;
            std::memcpy(base + std::size_t(step) * y + 4 * x, &v, 4);
        }
    EXPECT_TRUE(zot::xform::columnsBelow32(base, step, rows, zot::fft::ColumnLayout{4, 3}, 3));
    EXPECT_TRUE(zot::xform::groupBelow32(base, step, rows, 4, 3, 3));
    const float big = 4294967296.0f;
    std::memcpy(end - 4, &big, 4);
    EXPECT_FALSE(zot::xform::columnsBelow32(base, step, rows, zot::fft::ColumnLayout{4, 3}, 3));
    EXPECT_FALSE(zot::xform::groupBelow32(base, step, rows, 4, 3, 3));
    munmap(m, std::size_t(2 * page));
}

}  // namespace
