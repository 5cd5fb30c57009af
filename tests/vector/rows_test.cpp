// One-dimensional copy, set and zero entries and the row primitives under them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "vector/rows/copyset.h"
#include "zotcore.h"

namespace {

using namespace zot::rows;

// A buffer with guard bytes on both sides of the run.
struct Guarded {
    std::vector<unsigned char> buf;
    // Start of the run, counted in bytes from the start of buf.
    int off;
    // The 256 spare bytes leave 64 + offset in front of the run and 192 - offset behind it, so
    // even offset 63 has 129 guard bytes after the run.
    Guarded(std::size_t n, int offset) : buf(n + 256, 0xA5), off(64 + offset) {}
    unsigned char* p() { return buf.data() + off; }
    // n is the run's length in bytes, not elements, and must match what the constructor was given.
    // A smaller value would take the run's own last bytes for guards.
    bool guards(std::size_t n) const {
        for (int i = 0; i < off; ++i)
            if (buf[i] != 0xA5) return false;
        for (std::size_t i = off + n; i < buf.size(); ++i)
            if (buf[i] != 0xA5) return false;
        return true;
    }
};

TEST(Rows, StatusOrder) {
    // The sevens are checked at the end, so a refused call that wrote anything to b would show.
    zot::u8 b[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    // The length is bad here as well, which fixes the order of the checks: null pointer first,
    // then size.
    EXPECT_EQ(copy_vector<zot8u>(nullptr, b, 0), StatusNullPointer);
    EXPECT_EQ(copy_vector<zot8u>(b, nullptr, 4), StatusNullPointer);
    EXPECT_EQ(copy_vector<zot32f>(reinterpret_cast<const float*>(b), reinterpret_cast<float*>(b), 0), StatusBadSize);
    EXPECT_EQ(copy_vector<zot16s>(reinterpret_cast<const short*>(b), reinterpret_cast<short*>(b), -1), StatusBadSize);
    EXPECT_EQ(set_vector<zot8u>(1, nullptr, -1), StatusNullPointer);
    EXPECT_EQ(set_vector<zot8u>(1, b, 0), StatusBadSize);
    EXPECT_EQ(set_vector<zot64f>(1.0, nullptr, 4), StatusNullPointer);
    EXPECT_EQ(set_vector<Complex32fc>({1, 2}, reinterpret_cast<Complex32fc*>(b), -1), StatusBadSize);
    EXPECT_EQ(zero_vector<zot16s>(nullptr, 3), StatusNullPointer);
    EXPECT_EQ(zero_vector<zot8u>(b, 0), StatusBadSize);
    for (auto v : b) ASSERT_EQ(v, 7);
}

// Copies of every length class, at every alignment of source and destination, copy exactly the
// bytes given.
TEST(Rows, CopyLengthsAndAlignments) {
    std::mt19937_64 rng(7);
    for (int n : {1, 2, 31, 32, 63, 64, 65, 127, 255, 256, 257, 16383, 16384, 32767, 32768, 100001}) {
        // The 64 spare bytes let a run start as far as 33 bytes in without reading past the end.
        std::vector<unsigned char> src(std::size_t(n) + 64);
        for (auto& b : src) b = (unsigned char)rng();
        for (int so : {0, 1, 16, 33})
            for (int doff : {0, 1, 7, 32, 63}) {
                Guarded g(std::size_t(n), doff);
                ASSERT_EQ(copy_vector<zot8u>(src.data() + so, g.p(), n), StatusOk);
                ASSERT_EQ(std::memcmp(g.p(), src.data() + so, std::size_t(n)), 0) << n << " " << so << " " << doff;
                ASSERT_TRUE(g.guards(std::size_t(n))) << n;
            }
    }
}

TEST(Rows, FillsWriteExactlyTheirElements) {
    for (int n : {1, 2, 3, 15, 16, 17, 100, 1000, 32769}) {
        for (int doff : {0, 1, 2, 3, 6, 62}) {
            // Offsets are in bytes whatever the element type, so 1 and 3 put the wider elements at
            // addresses not aligned to their size. Each run is n times its element size.
            Guarded g8(std::size_t(n), doff), g16(std::size_t(n) * 2, doff), g32(std::size_t(n) * 4, doff),
                g64(std::size_t(n) * 8, doff), gz(std::size_t(n) * 4, doff);
            ASSERT_EQ(set_vector<zot8u>(0x3C, g8.p(), n), StatusOk);
            ASSERT_EQ(set_vector<zot16s>(-2, reinterpret_cast<short*>(g16.p()), n), StatusOk);
            ASSERT_EQ(set_vector<zot32f>(-0.0f, reinterpret_cast<float*>(g32.p()), n), StatusOk);
            ASSERT_EQ(set_vector<Complex32fc>({1.0f, -2.0f}, reinterpret_cast<Complex32fc*>(g64.p()), n), StatusOk);
            ASSERT_EQ(zero_vector<zot32s>(reinterpret_cast<int*>(gz.p()), n), StatusOk);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(g8.p()[i], 0x3C);
                // Elements are read back through memcpy because the run may not be aligned for
                // their type.
                short s;
                std::memcpy(&s, g16.p() + 2 * i, 2);
                ASSERT_EQ(s, -2);
                // Negative zero is checked by its bits, since -0.0f equals 0.0f and a fill with
                // plain zeros would pass a float comparison.
                zot::u32 f;
                std::memcpy(&f, g32.p() + 4 * i, 4);
                ASSERT_EQ(f, 0x80000000u);
                float c[2];
                std::memcpy(c, g64.p() + 8 * i, 8);
                ASSERT_EQ(c[0], 1.0f);
                ASSERT_EQ(c[1], -2.0f);
                int z;
                std::memcpy(&z, gz.p() + 4 * i, 4);
                ASSERT_EQ(z, 0);
            }
            ASSERT_TRUE(g8.guards(std::size_t(n)) && g16.guards(std::size_t(n) * 2) && g32.guards(std::size_t(n) * 4) &&
                        g64.guards(std::size_t(n) * 8) && gz.guards(std::size_t(n) * 4))
                << n << " " << doff;
        }
    }
}

// Long runs ask the core library; failure, a size of 0, a small and a huge size all give the same
// bytes (streaming or not), also at a destination not aligned to its element.
TEST(Rows, CacheAnswersGiveSameBytes) {
    std::mt19937_64 rng(11);
    const int n = 1200000;  // 4.8 MB of 32-bit elements, 9.6 MB of 64-bit ones
    std::vector<unsigned char> src(std::size_t(n) * 4 + 64);
    for (auto& b : src) b = (unsigned char)rng();
    // The pairs follow the order of the cases named above. 1 << 20 is smaller than the runs here,
    // which start at 4.8 MB, and 0x7FFFFFFF is larger than the longest of them.
    for (auto force : {std::pair{1, 0}, std::pair{0, 0}, std::pair{0, 1 << 20}, std::pair{0, 0x7FFFFFFF}}) {
        zotcoreForceCacheSize(force.first, force.second);
        for (int doff : {0, 1, 4}) {
            Guarded c(std::size_t(n) * 4, doff), s32(std::size_t(n) * 4, doff), s16(std::size_t(n) * 4, doff),
                s64(std::size_t(n) * 8, doff);
            // Starting 3 bytes in puts the source off its 4-byte alignment too, whatever the
            // destination offset is.
            ASSERT_EQ(copy_vector<zot32s>(reinterpret_cast<const int*>(src.data() + 3), reinterpret_cast<int*>(c.p()), n), StatusOk);
            ASSERT_EQ(std::memcmp(c.p(), src.data() + 3, std::size_t(n) * 4), 0);
            ASSERT_EQ(set_vector<zot32s>(0x01020304, reinterpret_cast<int*>(s32.p()), n), StatusOk);
            // Twice the count keeps the 16-bit fill as long in bytes as the 32-bit one, so the
            // same loop can check both.
            ASSERT_EQ(set_vector<zot16s>(0x0506, reinterpret_cast<short*>(s16.p()), 2 * n), StatusOk);
            ASSERT_EQ(set_vector<zot64f>(-0.0, reinterpret_cast<double*>(s64.p()), n), StatusOk);
            // Checking a sample keeps the test short. The step leaves remainder 1 on division by
            // 4, so successive samples move through the four byte positions of an element.
            for (std::size_t i = 0; i < std::size_t(n) * 4; i += 4093) {
                // Elements lie low byte first: 0x01020304 is stored as 04 03 02 01, so byte i
                // holds 4 - i % 4.
                ASSERT_EQ(s32.p()[i], 0x04 - (i % 4)) << i;
                ASSERT_EQ(s16.p()[i], 0x06 - (i % 2));
            }
            // Negative zero in double has only its top bit set, so byte 7 of each element is 0x80
            // and the rest are 0. The odd step reaches all eight positions.
            for (std::size_t i = 0; i < std::size_t(n) * 8; i += 8191) ASSERT_EQ(s64.p()[i], i % 8 == 7 ? 0x80 : 0);
            ASSERT_TRUE(c.guards(std::size_t(n) * 4) && s32.guards(std::size_t(n) * 4) && s16.guards(std::size_t(n) * 4) &&
                        s64.guards(std::size_t(n) * 8));
        }
    }
    zotcoreResetForcing();
}

TEST(Rows, CopyOntoItself) {
    std::vector<unsigned char> a(5000000);
    // The shifted term changes the pattern every 2048 bytes. Without it the data would repeat
    // every 256 bytes, and a block copied from the wrong place could go unnoticed.
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = (unsigned char)(i * 31 + (i >> 11));
    const auto keep = a;
    for (int n : {100, 40000, 4999999}) {
        // The longest run ends exactly at the end of the vector: 1 + 4999999 = 5000000.
        ASSERT_EQ(copy_vector<zot8u>(a.data() + 1, a.data() + 1, n), StatusOk);
        EXPECT_TRUE(a == keep);
    }
}

// A destination a few bytes below its source (the runs overlap): every source byte is read
// before the copy overwrites it, so the result is the source's bytes moved down, as a move gives.
// The destination takes every offset in a 64-byte line.
TEST(Rows, CopyToJustBelowItsSource) {
    // The furthest byte touched is below 63 + 63 + 63 + 5000 = 5189, so 6000 leaves room for any
    // alignment of the vector.
    std::vector<unsigned char> a(6000), want;
    for (int k : {1, 5, 63}) {
        for (int n : {65, 100, 300, 5000}) {
            for (int at = 0; at < 64; ++at) {
                // The data is rebuilt each round because the copy shifts it. Bytes less than 256
                // apart differ in this pattern, so one read after being overwritten gives a wrong
                // value.
                for (std::size_t i = 0; i < a.size(); ++i) a[i] = (unsigned char)(i * 37 + 11);
                want = a;
                // Rounds up to the next 64-byte boundary and then adds the offset. An address with
                // remainder 16 moves up by 48, and the outer remainder turns 64 into 0 when it is
                // already aligned.
                unsigned char* d = a.data() + ((64 - reinterpret_cast<std::uintptr_t>(a.data()) % 64) % 64) + at;
                // memmove is defined for overlapping runs, so it builds the expected buffer. The
                // whole vector is compared afterwards, which also catches writes outside the
                // destination.
                std::memmove(want.data() + (d - a.data()), want.data() + (d - a.data()) + k, std::size_t(n));
                ASSERT_EQ(copy_vector<zot8u>(d + k, d, n), StatusOk);
                ASSERT_TRUE(a == want) << "shift " << k << " length " << n << " offset " << at;
            }
        }
    }
}

}  // namespace
