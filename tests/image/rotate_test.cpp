// Rotation kernels by 90 and 180 degrees against the pixel mapping they are given, for every
// element size and channel count, at strip edges and through both turn directions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/orientation/rotate.h"
#include "support/image.h"

namespace {

using Rot180 = void (*)(const void*, void*, int, int, int, int);
using Rot90 = void (*)(const void*, void*, int, int, int, int, int);
#define R180(...) reinterpret_cast<Rot180>(&__VA_ARGS__)
#define R90(...) reinterpret_cast<Rot90>(&__VA_ARGS__)

struct Kernel {
    int P;      // pixel bytes
    int strip;  // destination columns per strip
    const char* name;
    Rot180 r180;
    Rot90 r90;
    Rot90 r90b;
};

const Kernel kKernels[] = {
    {1, 32, "8_C1", R180(zot::orient::half_turn<zot8u, 1>), R90(zot::orient::quarter_turn<zot8u, 1>), R90(zot::orient::quarter_turn_block<zot8u, 1>)},
    {3, 16, "8_C3", R180(zot::orient::half_turn<zot8u, 3>), R90(zot::orient::quarter_turn<zot8u, 3>), R90(zot::orient::quarter_turn_block<zot8u, 3>)},
    {4, 16, "8_C4", R180(zot::orient::half_turn<zot8u, 4>), R90(zot::orient::quarter_turn<zot8u, 4>), R90(zot::orient::quarter_turn_block<zot8u, 4>)},
    {2, 32, "16_C1", R180(zot::orient::half_turn<zot16u, 1>), R90(zot::orient::quarter_turn<zot16u, 1>), R90(zot::orient::quarter_turn_block<zot16u, 1>)},
    {6, 16, "16_C3", R180(zot::orient::half_turn<zot16u, 3>), R90(zot::orient::quarter_turn<zot16u, 3>), R90(zot::orient::quarter_turn_block<zot16u, 3>)},
    {8, 16, "16_C4", R180(zot::orient::half_turn<zot16u, 4>), R90(zot::orient::quarter_turn<zot16u, 4>), R90(zot::orient::quarter_turn_block<zot16u, 4>)},
    {4, 32, "32_C1", R180(zot::orient::half_turn<zot32f, 1>), R90(zot::orient::quarter_turn<zot32f, 1>), R90(zot::orient::quarter_turn_block<zot32f, 1>)},
    {12, 16, "32_C3", R180(zot::orient::half_turn<zot32f, 3>), R90(zot::orient::quarter_turn<zot32f, 3>), R90(zot::orient::quarter_turn_block<zot32f, 3>)},
    {16, 16, "32_C4", R180(zot::orient::half_turn<zot32f, 4>), R90(zot::orient::quarter_turn<zot32f, 4>), R90(zot::orient::quarter_turn_block<zot32f, 4>)},
    {8, 32, "64_C1", R180(zot::orient::half_turn<zot64f, 1>), R90(zot::orient::quarter_turn<zot64f, 1>), R90(zot::orient::quarter_turn_block<zot64f, 1>)},
    {24, 16, "64_C3", R180(zot::orient::half_turn<zot64f, 3>), R90(zot::orient::quarter_turn<zot64f, 3>), R90(zot::orient::quarter_turn_block<zot64f, 3>)},
    {32, 16, "64_C4", R180(zot::orient::half_turn<zot64f, 4>), R90(zot::orient::quarter_turn<zot64f, 4>), R90(zot::orient::quarter_turn_block<zot64f, 4>)},
};

const int kCounts[] = {1, 2, 15, 16, 17, 31, 32, 33, 40, 64, 70};
const int kRows[] = {1, 2, 3, 5, 17};

// A source of sw x sh pixels with a padded step; the kernels address it through the mapping.
struct Source {
    int P, sw, sh, step;
    std::vector<unsigned char> b;
    Source(int p, int w, int h, std::mt19937_64& rng) : P(p), sw(w), sh(h), step(w * p + 24), b(std::size_t(step) * h) {
        for (auto& v : b) v = rng();
    }
    const unsigned char* at(int x, int y) const { return b.data() + std::size_t(y) * step + std::size_t(x) * P; }
};

// Checks a rows x count destination with step ds against pixel (j, i) = at(j, i).
template <class F>
void check(const std::vector<unsigned char>& d, int ds, int P, int rows, int count, F at) {
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < count; ++j)
            ASSERT_EQ(0, std::memcmp(&d[std::size_t(i) * ds + std::size_t(j) * P], at(j, i), P)) << "pixel " << j << "," << i;
        for (int b = count * P; b < ds; ++b) ASSERT_EQ(0xA5, d[std::size_t(i) * ds + b]) << "padding of row " << i;
    }
}

TEST(Rotate, HalfTurn) {
    auto rng = zt::seeded_rng("rotate 180");
    for (const auto& k : kKernels)
        for (int count : kCounts)
            for (int rows : kRows) {
                SCOPED_TRACE(testing::Message() << k.name << " rows " << rows << " count " << count);
                Source s(k.P, count, rows, rng);
                const int ds = count * k.P + 8;
                std::vector<unsigned char> d(std::size_t(ds) * rows, 0xA5);
                k.r180(s.at(count - 1, rows - 1), d.data(), rows, count, s.step, ds);
                check(d, ds, k.P, rows, count, [&](int j, int i) { return s.at(count - 1 - j, rows - 1 - i); });
            }
}

// Both quarter turns of a source rectangle rows pixels wide and count rows high.
void quarter_turns(const Kernel& k, int rows, int count, std::mt19937_64& rng) {
    SCOPED_TRACE(testing::Message() << k.name << " rows " << rows << " count " << count);
    Source s(k.P, rows, count, rng);
    const int ds = count * k.P + 8;
    for (Rot90 fn : {k.r90, k.r90b}) {
        // 90 degrees: first destination row = the rightmost source column, top to bottom.
        std::vector<unsigned char> d(std::size_t(ds) * rows, 0xA5);
        fn(s.at(rows - 1, 0), d.data(), rows, count, s.step, ds, -1);
        check(d, ds, k.P, rows, count, [&](int j, int i) { return s.at(rows - 1 - i, j); });
        // 270 degrees: the leftmost source column, bottom to top.
        std::fill(d.begin(), d.end(), 0xA5);
        fn(s.at(0, count - 1), d.data(), rows, count, -s.step, ds, 1);
        check(d, ds, k.P, rows, count, [&](int j, int i) { return s.at(i, count - 1 - j); });
    }
}

TEST(Rotate, QuarterTurnsBothWays) {
    auto rng = zt::seeded_rng("rotate 90");
    for (const auto& k : kKernels)
        for (int count : kCounts)
            for (int rows : kRows) quarter_turns(k, rows, count, rng);
}

// Rectangles wide enough for whole register tiles and several bands of them, so that the bands
// taken from the last to the first meet whole and partial tiles (32, 64 and 128 source columns),
// and for four-byte pixels destination rows of either side of 4 KB (1024 and 1025 pixels).
TEST(Rotate, QuarterTurnsOverWholeTiles) {
    auto rng = zt::seeded_rng("rotate 90 tiles");
    const int rows_[] = {31, 32, 33, 64, 65, 130};
    const int counts[] = {31, 32, 33, 64, 65};
    for (const auto& k : kKernels)
        for (int rows : rows_)
            for (int count : counts) quarter_turns(k, rows, count, rng);
    for (const auto& k : kKernels)
        if (k.P == 4)
            for (int rows : {33, 70})
                for (int count : {1024, 1025}) quarter_turns(k, rows, count, rng);
}

TEST(Rotate, TwoByTwoExample) {
    // a b / c d: 90 degrees from b gives (b d) (a c); 270 degrees from c gives (c a) (d b);
    // 180 degrees from d gives (d c) (b a).
    const zot8u src[4] = {'a', 'b', 'c', 'd'};
    zot8u d[4];
    zot::orient::quarter_turn<zot8u, 1>(src + 1, d, 2, 2, 2, 2, -1);
    EXPECT_EQ(0, std::memcmp(d, "bdac", 4));
    zot::orient::quarter_turn<zot8u, 1>(src + 2, d, 2, 2, -2, 2, 1);
    EXPECT_EQ(0, std::memcmp(d, "cadb", 4));
    zot::orient::half_turn<zot8u, 1>(src + 3, d, 2, 2, 2, 2);
    EXPECT_EQ(0, std::memcmp(d, "dcba", 4));
}

TEST(Rotate, EmptyRectanglesWriteNothing) {
    const zot32f src[4] = {1, 2, 3, 4};
    zot32f d[4] = {9, 9, 9, 9};
    zot::orient::half_turn<zot32f, 1>(src + 3, d, 0, 2, 8, 8);
    zot::orient::half_turn<zot32f, 1>(src + 3, d, 2, 0, 8, 8);
    zot::orient::quarter_turn<zot32f, 1>(src, d, 0, 2, 8, 8, 1);
    zot::orient::quarter_turn<zot32f, 1>(src, d, 2, 0, 8, 8, 1);
    for (zot32f v : d) EXPECT_EQ(9.0f, v);
}

}  // namespace
