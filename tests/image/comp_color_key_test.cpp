// Colour-key selection against the rule: a destination pixel is source 2's where source 1's pixel
// equals the key on every channel (compared as bit patterns), source 1's elsewhere. Images full of
// key pixels and of pixels that differ from the key on one channel, at widths that put pixels
// across every step boundary, padded, misaligned and contiguous rows; the checks in their order.
#include <gtest/gtest.h>

#include <alloca.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "support/image.h"
#include "zotip.h"

namespace {

using zt::Image;

template <class T>
struct Api;
template <>
struct Api<zot8u> {
    static constexpr auto c1 = zotiCompColorKey_8u_C1R;
    static constexpr auto c3 = zotiCompColorKey_8u_C3R;
    static constexpr auto c4 = zotiCompColorKey_8u_C4R;
};
template <>
struct Api<zot16u> {
    static constexpr auto c1 = zotiCompColorKey_16u_C1R;
    static constexpr auto c3 = zotiCompColorKey_16u_C3R;
    static constexpr auto c4 = zotiCompColorKey_16u_C4R;
};
template <>
struct Api<zot16s> {
    static constexpr auto c1 = zotiCompColorKey_16s_C1R;
    static constexpr auto c3 = zotiCompColorKey_16s_C3R;
    static constexpr auto c4 = zotiCompColorKey_16s_C4R;
};

template <class T>
StatusCode call(int ch, const Image<T>& s1, const Image<T>& s2, Image<T>& d, ImageSize r, const T* key) {
    if (ch == 1) return Api<T>::c1(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), r, key[0]);
    if (ch == 3) return Api<T>::c3(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), r, key);
    return Api<T>::c4(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), r, key);
}

template <class T>
class CompColorKey : public ::testing::Test {};
using Types = ::testing::Types<zot8u, zot16u, zot16s>;
TYPED_TEST_SUITE(CompColorKey, Types);

TYPED_TEST(CompColorKey, SelectsWholePixelsThatEqualTheKey) {
    using T = TypeParam;
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> kind(0, 3), u(0, 65535), chan(0, 3);
    const T key[4] = {T(-1), T(7), T(200), T(0)};
    for (const auto& lay : zt::layouts(3))
        for (int ch : {1, 3, 4})
            for (int w : {1, 2, 3, 5, 10, 11, 21, 22, 31, 32, 33, 43, 64, 65, 100}) {
                Image<T> s1(w, 3, ch, lay), s2(w, 3, ch), d(w, 3, ch, lay);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int k = kind(rng), off = chan(rng) % ch;  // 0, 1: the key; 2: but one channel
                        for (int c = 0; c < ch; ++c) {
                            s1.at(x, y, c) = k < 2 ? key[c] : k == 2 ? T(key[c] + (c == off ? 1 : 0)) : T(u(rng));
                            s2.at(x, y, c) = T(u(rng));
                        }
                    }
                ASSERT_EQ(call<T>(ch, s1, s2, d, {w, 3}, key), 0);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) {
                        bool match = true;
                        for (int c = 0; c < ch; ++c) match = match && std::memcmp(&s1.at(x, y, c), &key[c], sizeof(T)) == 0;
                        for (int c = 0; c < ch; ++c)
                            ASSERT_EQ(d.at(x, y, c), match ? s2.at(x, y, c) : s1.at(x, y, c))
                                << "ch " << ch << " w " << w << " x " << x << " y " << y << " c " << c;
                    }
                ASSERT_TRUE(d.guards_intact());
            }
}

// All key pixels give source 2; none give source 1.
TYPED_TEST(CompColorKey, AllOrNoKeyPixels) {
    using T = TypeParam;
    std::mt19937 rng(31);
    const T key[4] = {T(3), T(4), T(5), T(6)};
    for (int ch : {1, 3, 4}) {
        const int w = 77;
        Image<T> s1(w, 2, ch), s2(w, 2, ch), d(w, 2, ch);
        s2.fill_random(rng);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < ch; ++c) s1.at(x, y, c) = key[c];
        ASSERT_EQ(call<T>(ch, s1, s2, d, {w, 2}, key), 0);
        EXPECT_EQ(d.pixels(), s2.pixels()) << ch;
        s1.at(0, 0, 0) = T(9);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x) s1.at(x, y, ch - 1) = T(key[ch - 1] + 1);
        ASSERT_EQ(call<T>(ch, s1, s2, d, {w, 2}, key), 0);
        EXPECT_EQ(d.pixels(), s1.pixels()) << ch;
    }
}

// The stack the call runs on holds set bits and starts at every 16-byte offset within 64 bytes:
// a comparison of a step must not take anything from memory it did not write. Pixels that differ
// from the key on their last channel only, three channels, rows that cross several steps.
__attribute__((noinline)) void dirty_stack() {
    volatile unsigned char junk[32768];
    for (std::size_t i = 0; i < sizeof(junk); ++i) junk[i] = 0xFF;
}
template <class F>
__attribute__((noinline)) void at_stack_offset(int pad, const F& f) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(alloca(std::size_t(pad) + 1));
    p[0] = 0xFF;
    f();
}

TYPED_TEST(CompColorKey, ResultsDoNotDependOnTheStack) {
    using T = TypeParam;
    std::mt19937 rng(37);
    const T key[3] = {T(3), T(4), T(5)};
    for (int w : {11, 22, 43, 77}) {
        Image<T> s1(w, 2, 3), s2(w, 2, 3), d(w, 2, 3);
        s2.fill_random(rng);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) s1.at(x, y, c) = T(key[c] + (c == 2 && x % 5 != 4 ? 1 : 0));
        for (int pad = 0; pad < 128; pad += 16) {
            dirty_stack();
            at_stack_offset(pad, [&] { ASSERT_EQ(call<T>(3, s1, s2, d, {w, 2}, key), 0); });
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(d.at(x, y, c), x % 5 == 4 ? s2.at(x, y, c) : s1.at(x, y, c))
                            << "w " << w << " pad " << pad << " x " << x << " y " << y << " c " << c;
        }
    }
}

TYPED_TEST(CompColorKey, ChecksInOrder) {
    using T = TypeParam;
    using A = Api<T>;
    T s[4] = {1, 2, 3, 4}, d[4] = {0, 0, 0, 0};
    const T key[4] = {1, 2, 3, 4};
    EXPECT_EQ(A::c1(nullptr, 8, s, 8, d, 8, {0, 0}, T(1)), -8);
    EXPECT_EQ(A::c3(s, 8, s, 8, d, 8, {0, 0}, nullptr), -8);
    EXPECT_EQ(A::c4(s, 8, s, 8, nullptr, 0, {1, 1}, key), -8);
    EXPECT_EQ(A::c1(s, 0, s, 8, d, 8, {0, 1}, T(1)), -6);
    EXPECT_EQ(A::c4(s, 0, s, 8, d, 8, {1, 0}, key), -6);
    EXPECT_EQ(A::c1(s, 0, s, 8, d, 8, {1, 1}, T(1)), -14);
    EXPECT_EQ(A::c3(s, 8, s, -8, d, 8, {1, 1}, key), -14);
    EXPECT_EQ(A::c4(s, 8, s, 8, d, 0, {1, 1}, key), -14);
    for (T v : d) EXPECT_EQ(v, T(0));
    EXPECT_EQ(A::c4(s, 1, s, 1, d, 1, {1, 1}, key), 0);  // steps are not compared with the row
    EXPECT_EQ(d[0], 1);
}

}  // namespace
