// Colour-key selection beyond what the name-driven harness runs (the rule at every width, steps,
// guards and the checks in their order are there): results that take nothing from a stack holding
// set bits, and steps shorter than the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "support/image.h"
#include "support/stack.h"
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

// The stack the call runs on holds set bits and starts at every 16-byte offset within 64 bytes:
// a comparison of a step must not take anything from memory it did not write. Pixels that differ
// from the key on their last channel only, three channels, rows that cross several steps.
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
            zt::dirty_stack(0xFFFFFFFFu);
            zt::at_stack_offset(pad, [&] { ASSERT_EQ(call<T>(3, s1, s2, d, {w, 2}, key), 0); });
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(d.at(x, y, c), x % 5 == 4 ? s2.at(x, y, c) : s1.at(x, y, c))
                            << "w " << w << " pad " << pad << " x " << x << " y " << y << " c " << c;
        }
    }
}

// Steps are not compared with the row: a step shorter than the row is taken.
TYPED_TEST(CompColorKey, StepShorterThanTheRowIsTaken) {
    using T = TypeParam;
    T s[4] = {1, 2, 3, 4}, d[4] = {0, 0, 0, 0};
    const T key[4] = {1, 2, 3, 4};
    EXPECT_EQ(Api<T>::c4(s, 1, s, 1, d, 1, {1, 1}, key), 0);
    EXPECT_EQ(d[0], 1);
}

}  // namespace
