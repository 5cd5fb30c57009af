// Palettes, every form: destination = palette[source AND (2^bits - 1)] per channel, over bit
// sizes and widths around the step sizes; AC4 alpha kept; in place equal to out of place. (The
// checks in their order run in the name-driven harness, tests/names/.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = long long;

// Source elements of S, destination pixels of B bytes per channel, C channels, AC4.
template <class S, class D, int B, int C, bool AC4>
struct Form {
    using Fn1 = StatusCode (*)(const S*, int, D*, int, ImageSize, const D*, int);
    using FnN = StatusCode (*)(const S*, int, D*, int, ImageSize, const D* const*, int);
    // One-channel forms set this pointer and take a single table.
    Fn1 f1 = nullptr;
    // Multi-channel forms leave f1 null and set this one, which takes an array of per-channel
    // tables.
    FnN fn = nullptr;
    // Picks the signature by whether f1 is set. A null t reaches a one-channel form as a null
    // table instead of being dereferenced here.
    StatusCode call(const S* s, int ss, D* d, int ds, ImageSize r, const D* const* t, int bits) const {
        return f1 ? f1(s, ss, d, ds, r, t ? t[0] : nullptr, bits) : fn(s, ss, d, ds, r, t, bits);
    }
};

template <class S, class D, int B, int C, bool AC4>
void check(const Form<S, D, B, C, AC4>& f, const char* what) {
    // AC4 has four channels in memory but three tables, as alpha is not looked up.
    constexpr int K = AC4 ? 3 : C;
    constexpr int kMaxBits = 8 * int(sizeof(S));
    // A three-byte pixel written as zot8u gives 3 / 1 = 3 elements, a zot32u pixel 4 / 4 = 1.
    constexpr int DE = B / int(sizeof(D)) > 0 ? B / int(sizeof(D)) : 1;  // D elements per channel value
    std::mt19937 rng(11);
    // For 8-bit sources kMaxBits is 8, so that depth runs twice, with fresh random data because
    // rng carries on.
    for (int bits : {1, 4, 8, kMaxBits})
        for (int w : {1, 3, 4, 5, 7, 8, 9, 67}) {
            SCOPED_TRACE(testing::Message() << what << " bits " << bits << " width " << w);
            const std::size_t entries = std::size_t(1) << bits;
            std::vector<std::vector<unsigned char>> pal(K, std::vector<unsigned char>(entries * B));
            for (auto& p : pal)
                for (auto& b : p) b = static_cast<unsigned char>(rng());
            const D* tables[4];
            for (int c = 0; c < K; ++c) tables[c] = reinterpret_cast<const D*>(pal[c].data());
            const int h = 3;
            zt::Image<S> src(w, h, C);
            zt::Image<D> dst(w * DE, h, C);
            // Source values span the whole type, so at low depths bits above the index are set too
            // and the masking is exercised.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w * C; ++x) src.row(y)[x] = S(rng());
            // The fill varies by column so that an alpha value taken from a neighbouring pixel
            // would show.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w * C * DE; ++x) dst.row(y)[x] = D(0x3C + x);
            ASSERT_EQ(f.call(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, tables, bits), StatusOk);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < C; ++c) {
                        const unsigned char* got =
                            reinterpret_cast<const unsigned char*>(dst.row(y)) + (i64(x) * C + c) * B;
                        if (AC4 && c == 3) {
                            // Same formula and cast as the fill, so wrapping agrees: x 50, c 3
                            // gives 0x3C + 203 = 263, stored as 7 in 8 bits.
                            const D keep = D(0x3C + (x * C + c) * DE);
                            ASSERT_EQ(std::memcmp(got, &keep, sizeof(D)), 0) << "alpha at " << x;
                            continue;
                        }
                        // With bits 4 a source of 0xB7 gives index 7; for three-byte entries the
                        // bytes compared start at 21.
                        const i64 idx = i64(src.row(y)[i64(x) * C + c]) & i64((1u << bits) - 1);
                        ASSERT_EQ(std::memcmp(got, pal[c].data() + idx * B, B), 0) << "pixel " << x << " channel " << c;
                    }
            EXPECT_TRUE(dst.guards_intact());
            // In place needs equal source and destination pixel sizes; 8u24u has equal element
            // types but is excluded by B = 3.
            if constexpr (std::is_same_v<S, D> && B == int(sizeof(S))) {
                // In place: the same image as source and destination gives the same result.
                zt::Image<S> io(w, h, C);
                for (int y = 0; y < h; ++y) std::memcpy(io.row(y), src.row(y), std::size_t(w) * C * sizeof(S));
                // In place, the kept alpha is the source's, not the fill pattern. Copying it into
                // dst before the call lets whole rows be compared below and still catches a
                // changed alpha.
                if (AC4)
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) dst.at(x, y, 3) = io.at(x, y, 3);
                ASSERT_EQ(f.call(io.ptr(), io.step(), io.ptr(), io.step(), {w, h}, tables, bits), StatusOk);
                for (int y = 0; y < h; ++y)
                    ASSERT_EQ(std::memcmp(io.row(y), dst.row(y), std::size_t(w) * C * sizeof(S)), 0);
            }
        }
}

TEST(Palette, EveryFormAgainstTheTable) {
    check(Form<zot8u, zot8u, 1, 1, false>{zotiLUTPalette_8u_C1R}, "8u C1");
    check(Form<zot8u, zot8u, 1, 3, false>{nullptr, zotiLUTPalette_8u_C3R}, "8u C3");
    check(Form<zot8u, zot8u, 1, 4, false>{nullptr, zotiLUTPalette_8u_C4R}, "8u C4");
    check(Form<zot8u, zot8u, 1, 4, true>{nullptr, zotiLUTPalette_8u_AC4R}, "8u AC4");
    check(Form<zot16u, zot16u, 2, 1, false>{zotiLUTPalette_16u_C1R}, "16u C1");
    check(Form<zot16u, zot16u, 2, 3, false>{nullptr, zotiLUTPalette_16u_C3R}, "16u C3");
    check(Form<zot16u, zot16u, 2, 4, false>{nullptr, zotiLUTPalette_16u_C4R}, "16u C4");
    check(Form<zot16u, zot16u, 2, 4, true>{nullptr, zotiLUTPalette_16u_AC4R}, "16u AC4");
    check(Form<zot8u, zot8u, 3, 1, false>{zotiLUTPalette_8u24u_C1R}, "8u24u");
    check(Form<zot8u, zot32u, 4, 1, false>{zotiLUTPalette_8u32u_C1R}, "8u32u");
    check(Form<zot16u, zot8u, 1, 1, false>{zotiLUTPalette_16u8u_C1R}, "16u8u");
    check(Form<zot16u, zot8u, 3, 1, false>{zotiLUTPalette_16u24u_C1R}, "16u24u");
    check(Form<zot16u, zot32u, 4, 1, false>{zotiLUTPalette_16u32u_C1R}, "16u32u");
}

}  // namespace
