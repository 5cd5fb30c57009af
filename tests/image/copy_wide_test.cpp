// Copies with 64-bit steps and sizes, and the managed copy.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/bits.h"
#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using zt::fill_bits;

// Tests the row copies that take 64-bit steps and sizes, plus the managed copy with its flags
// argument. One template runs each 64-bit form over several widths in both row directions and
// compares the result with the source byte for byte, while separate cases pin which status bad
// arguments give. The managed copy is run over flags, widths and alignments, then on plain
// vectors. Random content comes from a generator seeded per test and passed by reference, so each
// fill continues the same sequence.
template <class T>
using FnL = StatusCode (*)(const T*, zot64s, T*, zot64s, ImageSizeL);

// Rows walked with 64-bit steps, top to bottom or (negative steps) bottom to top.
template <class T>
void check_l(FnL<T> fn, int ch, bool alpha, std::mt19937_64& rng) {
    for (int w : {1, 2, 17, 64, 129, 300})
        for (bool up : {false, true}) {
            zt::Layout ls, ld;
            ls.misalign = 3 * int(sizeof(T));
            ld.misalign = 5 * int(sizeof(T));
            zt::Image<T> src(w, 3, ch, ls), dst(w, 3, ch, ld);
            fill_bits(src, rng);
            fill_bits(dst, rng);
            // Must be taken after the fill and before the call, because it supplies the expected
            // alpha when the form leaves that channel alone.
            const auto before = dst.pixels();
            // A negative step needs the pointer at the last row: from row 2 the copy visits rows
            // 2, 1, 0. Both images are flipped together, so row y still lands in row y.
            const T* s = up ? src.row(2) : src.ptr();
            T* d = up ? dst.row(2) : dst.ptr();
            const zot64s sgn = up ? -1 : 1;
            ASSERT_EQ(fn(s, sgn * src.step(), d, sgn * dst.step(), {w, 3}), StatusOk);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < ch; ++c) {
                        const T want = alpha && c == 3 ? before[(std::size_t(y) * w + x) * ch + c] : src.at(x, y, c);
                        // Compares bytes rather than values, since a float NaN never equals itself
                        // and 0.0f equals -0.0f.
                        ASSERT_EQ(std::memcmp(&dst.at(x, y, c), &want, sizeof(T)), 0) << "w=" << w << " x=" << x << " y=" << y;
                    }
            ASSERT_TRUE(dst.guards_intact());
        }
}

TEST(CopyL, EveryForm) {
    auto rng = zt::seeded_rng("copy L");
    check_l<zot8u>(zotiCopy_8u_C1R_L, 1, false, rng);
    check_l<zot8u>(zotiCopy_8u_C3R_L, 3, false, rng);
    check_l<zot8u>(zotiCopy_8u_C4R_L, 4, false, rng);
    check_l<zot8u>(zotiCopy_8u_AC4R_L, 4, true, rng);
    check_l<zot32f>(zotiCopy_32f_C1R_L, 1, false, rng);
    check_l<zot32f>(zotiCopy_32f_C3R_L, 3, false, rng);
    check_l<zot32f>(zotiCopy_32f_C4R_L, 4, false, rng);
    check_l<zot32f>(zotiCopy_32f_AC4R_L, 4, true, rng);
}

TEST(CopyL, StatusOrder) {
    zot8u buf[64];
    std::memset(buf, 7, sizeof buf);
    // Width 0 is also invalid here, so this fixes that the null check wins over the size check.
    EXPECT_EQ(zotiCopy_8u_C1R_L(nullptr, 4, buf, 4, {0, 4}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_32f_AC4R_L(reinterpret_cast<zot32f*>(buf), 16, nullptr, 16, {1, 1}), StatusNullPointer);
    EXPECT_EQ(zotiCopy_8u_C3R_L(buf, 4, buf + 32, 4, {0, 4}), StatusBadSize);
    EXPECT_EQ(zotiCopy_32f_C4R_L(reinterpret_cast<zot32f*>(buf), 16, reinterpret_cast<zot32f*>(buf + 32), 16, {1, -1}), StatusBadSize);
    EXPECT_EQ(zotiCopy_8u_AC4R_L(buf, 4, buf + 32, 4, {zot64s(1) << 40, 0}), StatusBadSize);
    // A row length that does not fit in 64 bits is refused rather than wrapped.
    EXPECT_EQ(zotiCopy_32f_C4R_L(reinterpret_cast<zot32f*>(buf), 16, reinterpret_cast<zot32f*>(buf + 32), 16,
                                 {zot64s(1) << 60, 1}),
              StatusSizeOverflow);
    for (zot8u b : buf) ASSERT_EQ(b, 7);
}

// Every flag value gives the same bytes, at every alignment; contiguous images are one row.
TEST(CopyManaged, FlagsGiveSameBytes) {
    auto rng = zt::seeded_rng("managed");
    for (int flags : {0, 1, 2, 3, 4, -1})
        for (int w : {1, 7, 63, 64, 65, 200, 1000})
            for (int mis : {0, 1, 16, 33}) {
                zt::Layout ls, ld;
                ls.misalign = mis;
                // Gives destination offsets 3, 8, 19 and 40 for source offsets 0, 1, 16 and 33, so
                // the two never match.
                ld.misalign = (mis * 5 + 3) % 64;
                zt::Image<zot8u> src(w, 3, 1, ls), dst(w, 3, 1, ld);
                fill_bits(src, rng);
                ASSERT_EQ(zotiCopyManaged_8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, 3}, flags), StatusOk);
                EXPECT_TRUE(src.pixels() == dst.pixels()) << "flags=" << flags << " w=" << w << " mis=" << mis;
                EXPECT_TRUE(dst.guards_intact());
            }
    std::vector<zot8u> a(5000), b(5000, 0);
    for (auto& v : a) v = zot8u(rng());
    // Step equals width, so the 49 rows form one run of 4900 bytes, which fits in 5000 from either
    // offset.
    ASSERT_EQ(zotiCopyManaged_8u_C1R(a.data() + 1, 100, b.data() + 3, 100, {100, 49}, 3), StatusOk);
    EXPECT_EQ(std::memcmp(a.data() + 1, b.data() + 3, 4900), 0);
    EXPECT_EQ(zotiCopyManaged_8u_C1R(nullptr, 1, b.data(), 1, {0, 1}, 0), StatusNullPointer);
    EXPECT_EQ(zotiCopyManaged_8u_C1R(a.data(), 1, b.data(), 1, {1, 0}, 0), StatusBadSize);
}

}  // namespace
