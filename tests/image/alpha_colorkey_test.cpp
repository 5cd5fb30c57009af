// Colour-key compositing with constant alphas against a reference: where a source-1 pixel equals
// the key on all four channels the colours are source 2's; elsewhere over is
// round(x a + round(y (255 - a) b / 255)) / 255 in exact integers, and in, out, atop, xor and plus
// are the single-precision products with 1/65025 or 1/255 rounded to nearest; the destination's
// alpha is never written. Every code at widths that end at every pixel of a step, alphas from the
// argument's low bits, exactly (the name-driven harness holds them within one unit of the exact
// quotient and runs the checks).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using zt::Image;

float bits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
const float kC = bits(0x37810182u), kC255 = bits(0x3B808081u);  // nearest 1/65025 and 1/255

i64 div_round(i64 n, i64 d) { return (2 * n + d) / (2 * d); }  // n >= 0, d odd: no tie

i64 ref(int code, i64 x, i64 y, i64 a, i64 b) {
    switch (code) {
        case 0: return div_round(x * a + div_round(y * (255 - a) * b, 255), 255);
        case 1: return i64(std::nearbyint(float(x) * ((float(a) * kC) * float(b))));
        case 2: return i64(std::nearbyint(float(x) * ((float(a) * kC) * float(255 - b))));
        case 3: return i64(std::nearbyint(float(x * a * b + y * b * (255 - a)) * kC));
        case 4: return i64(std::nearbyint(float(x * a * (255 - b) + y * (255 - a) * b) * kC));
        default: {
            const i64 r = i64(std::nearbyint(float(x * a + y * b) * kC255));
            return r > 255 ? 255 : r;
        }
    }
}

TEST(AlphaCompColorKey, EveryCodeAgainstTheReference) {
    std::mt19937 rng(105);
    std::uniform_int_distribution<int> u(0, 255), pick(0, 5);
    const zot8u key[4] = {10, 20, 30, 40};
    const int alphas[][2] = {{0, 255}, {255, 0}, {128, 200}, {1, 254}, {255, 255}, {0x1FF, 0x100}, {77, 13}};
    zt::Layout odd;
    odd.misalign = 3;
    for (int w : {1, 3, 4, 5, 16, 17, 33}) {
        Image<zot8u> s1(w, 3, 4, odd), s2(w, 3, 4), dst(w, 3, 4, odd), before(w, 3, 4);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) {
                const int kind = pick(rng);  // 0, 1: the key; 2: the key but one channel; else random
                const int off = u(rng) % 4;
                for (int c = 0; c < 4; ++c) {
                    s1.at(x, y, c) = kind < 2 ? key[c] : kind == 2 ? zot8u(key[c] + (c == off)) : zot8u(u(rng));
                    s2.at(x, y, c) = zot8u(u(rng));
                }
            }
        for (int code = 0; code < 6; ++code)
            for (auto& al : alphas) {
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 4 * w; ++x) before.row(y)[x] = dst.row(y)[x] = zot8u(u(rng));
                ASSERT_EQ(zotiAlphaCompColorKey_8u_AC4R(s1.ptr(), s1.step(), al[0], s2.ptr(), s2.step(), al[1],
                                                        dst.ptr(), dst.step(), {w, 3}, key, code), 0);
                const i64 a = al[0] & 255, b = al[1] & 255;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) {
                        bool match = true;
                        for (int c = 0; c < 4; ++c) match = match && s1.at(x, y, c) == key[c];
                        for (int c = 0; c < 4; ++c) {
                            const i64 want = c == 3 ? before.at(x, y, c)
                                             : match ? s2.at(x, y, c)
                                                     : ref(code, s1.at(x, y, c), s2.at(x, y, c), a, b);
                            ASSERT_EQ(dst.at(x, y, c), want)
                                << "w " << w << " code " << code << " a " << a << " b " << b << " x " << x << " c " << c;
                        }
                    }
                EXPECT_TRUE(dst.guards_intact());
            }
    }
}

TEST(AlphaCompColorKey, ValuesByHand) {
    const zot8u key[4] = {1, 2, 3, 4};
    struct { int code, a, b; zot8u x, y, want; } hand[] = {
        {0, 255, 9, 77, 200, 77},   // over, opaque source 1: its colour
        {0, 0, 255, 77, 200, 200},  // over, transparent source 1 over opaque source 2
        {5, 255, 255, 200, 200, 255},  // plus saturates
        {1, 255, 255, 99, 0, 99},   // in, both opaque
    };
    for (auto h : hand) {
        zot8u s1[4] = {h.x, h.x, h.x, 4}, s2[4] = {h.y, h.y, h.y, 9}, d[4] = {0, 0, 0, 123};
        ASSERT_EQ(zotiAlphaCompColorKey_8u_AC4R(s1, 4, h.a, s2, 4, h.b, d, 4, {1, 1}, key, h.code), 0);
        EXPECT_EQ(d[0], h.want) << h.code;
        EXPECT_EQ(d[2], h.want) << h.code;
        EXPECT_EQ(d[3], 123);
    }
}

}  // namespace
