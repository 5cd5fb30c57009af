// Weighted sums of rows, 32f and 64f: every element against the stated order of fused
// multiply-adds, for one to eleven rows and lengths around the register sizes, destinations at
// every alignment (also off the element size), nothing written past the length; the shortcuts of
// a single row. (The checks in their order, and every length within a bound: the window group of
// the name-driven harness.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "support/nan_order.h"
#include "zotip.h"

namespace {

template <class T>
StatusCode call(const T* const* rows, const T* c, int n, T* dst, int len);
template <>
StatusCode call<zot32f>(const zot32f* const* rows, const zot32f* c, int n, zot32f* dst, int len) {
    return zotiDotProdCol_32f_L2(rows, c, n, dst, len);
}
template <>
StatusCode call<zot64f>(const zot64f* const* rows, const zot64f* c, int n, zot64f* dst, int len) {
    return zotiDotProdCol_64f_L2(rows, c, n, dst, len);
}

// The order of the sum of element i, in T.
template <class T>
T reference(const std::vector<std::vector<T>>& rows, const std::vector<T>& c, int n, int i) {
    auto f = [](T a, T b, T d) { return std::fma(a, b, d); };
    T d;
    if (n <= 2) {
        d = c[0] == T(1) ? rows[0][i] : c[0] == T(0) ? T(0) : c[0] * rows[0][i];
        if (n == 2) d = f(rows[1][i], c[1], d);
        return d;
    }
    d = f(c[2], rows[2][i], f(c[0], rows[0][i], c[1] * rows[1][i]));
    int r = 3;
    for (; r + 3 <= n; r += 3) d = f(c[r], rows[r][i], f(c[r + 1], rows[r + 1][i], f(c[r + 2], rows[r + 2][i], d)));
    for (; r < n; ++r) d = f(rows[r][i], c[r], d);
    return d;
}

template <class T>
class DotProdCol : public testing::Test {};
using Types = testing::Types<zot32f, zot64f>;
TYPED_TEST_SUITE(DotProdCol, Types);

TYPED_TEST(DotProdCol, EveryElementInTheStatedOrder) {
    using T = TypeParam;
    std::mt19937_64 rng(0x5EED);
    std::uniform_real_distribution<double> d(-4, 4);
    for (int n = 1; n <= 11; ++n)
        for (int len : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 40})
            for (int offset : {0, 1, 3, int(sizeof(T)), 5 * int(sizeof(T)), 1 + 7 * int(sizeof(T))}) {
                std::vector<std::vector<T>> rows(n, std::vector<T>(len));
                std::vector<T> c(n);
                std::vector<const T*> ptrs(n);
                for (int r = 0; r < n; ++r) {
                    for (T& v : rows[r]) v = T(d(rng));
                    c[r] = T(d(rng));
                    ptrs[r] = rows[r].data();
                }
                // The destination `offset` bytes into a buffer of canaries.
                std::vector<unsigned char> buf(size_t(len) * sizeof(T) + 128, 0xA5);
                unsigned char* base = buf.data() + ((64 - reinterpret_cast<uintptr_t>(buf.data()) % 64) % 64);
                T* dst = reinterpret_cast<T*>(base + offset);
                ASSERT_EQ(call<T>(ptrs.data(), c.data(), n, dst, len), StatusOk);
                for (int i = 0; i < len; ++i) {
                    T got;
                    std::memcpy(&got, base + offset + size_t(i) * sizeof(T), sizeof(T));
                    EXPECT_EQ(got, reference(rows, c, n, i)) << "n " << n << " len " << len << " offset " << offset << " i " << i;
                }
                for (size_t b = size_t(offset) + size_t(len) * sizeof(T); b < buf.size() - size_t(base - buf.data()); ++b)
                    ASSERT_EQ(base[b], 0xA5);
                for (int b = 0; b < offset; ++b) ASSERT_EQ(base[b], 0xA5);
            }
}

// One row with a coefficient of 0 gives +0 even over NaN and infinity, of 1 a copy (signs and
// NaN kept); two rows with c0 = 0 keep row 0's NaN out, three rows let it in.
TYPED_TEST(DotProdCol, SingleRowShortcutsAndNaN) {
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
    std::vector<T> r0 = {nan, inf, T(-0.0), T(2.5), -inf}, r1 = {1, 2, 3, 4, 5}, r2 = {1, 1, 1, 1, 1};
    const T* rows[3] = {r0.data(), r1.data(), r2.data()};
    std::vector<T> dst(5, T(9));
    T c0 = 0;
    ASSERT_EQ(call<T>(rows, &c0, 1, dst.data(), 5), StatusOk);
    for (T v : dst) {
        EXPECT_EQ(v, T(0));
        EXPECT_FALSE(std::signbit(v));
    }
    T c1 = 1;
    ASSERT_EQ(call<T>(rows, &c1, 1, dst.data(), 5), StatusOk);
    EXPECT_TRUE(std::isnan(dst[0]));
    EXPECT_EQ(dst[1], inf);
    EXPECT_TRUE(std::signbit(dst[2]));
    const T c2[3] = {0, 2, 3};
    ASSERT_EQ(call<T>(rows, c2, 2, dst.data(), 5), StatusOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dst[i], 2 * r1[i]);
    ASSERT_EQ(call<T>(rows, c2, 3, dst.data(), 5), StatusOk);
    EXPECT_TRUE(std::isnan(dst[0]));
    EXPECT_TRUE(std::isnan(dst[1]));  // 0 times infinity
    EXPECT_EQ(dst[3], T(0 * 2.5 + 2 * 4 + 3));
}

// Where NaNs meet, a fused step keeps its row element's NaN, and the first product c1 * row1 keeps
// c1's, at every place of rows of one to three 16-lane steps and on both builds. Row r holds the
// payload R(r) in every element and coefficient r the payload K(r), or each is finite (1.5, 0.5)
// by the case. Expected, by the order of the sums (see reference above): one row, c0 * row0 keeps
// row 0's; two rows, fma(row1, c1, .) keeps row 1's over c1's and the sum's; three rows or more,
// the last fused step (row 2 of the first group, the first row of each later group, each row past
// the groups) keeps that row's, and with that row and its coefficient finite the NaN comes from
// the sum under it. In each fused step of these cases either the row element is a NaN (the
// step's first factor and first source) or at most one operand is: which of an addend and a
// coefficient a processor keeps is its own.
TYPED_TEST(DotProdCol, TwoNaNsKeepTheRowsAtEveryPosition) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    using T = TypeParam;
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    const U quiet = sizeof(T) == 4 ? U(0x7FC00000u) : U(0x7FF8000000000000ull);
    auto payload = [&](U tag) { T v; const U u = quiet | tag; std::memcpy(&v, &u, sizeof v); return v; };
    auto row_nan = [&](int r) { return payload(U(0xA00 + r)); };
    auto coef_nan = [&](int r) { return payload(U(0xC00 + r)); };
    struct Case {
        int n;
        unsigned finite_rows, finite_coefs;  // bit r: row r (coefficient r) finite
        int keep_row, keep_coef;             // the payload expected: row keep_row's, or coefficient keep_coef's
    } cases[] = {
        {1, 0, 0, 0, -1},     {2, 0, 0, 1, -1},     {2, 2, 2, 0, -1},   {3, 0, 0, 2, -1},
        {3, 4, 4, 0, -1},     {3, 5, 5, -1, 1},     {4, 0, 0, 3, -1},   {4, 8, 8, 2, -1},
        {5, 0, 0, 4, -1},     {5, 16, 16, 3, -1},   {6, 0, 0, 3, -1},   {6, 8, 8, 4, -1},
        {7, 0, 0, 6, -1},     {7, 64, 64, 3, -1},
    };
    for (const Case& cs : cases)
        for (int len = 1; len <= 48; ++len)
            for (int off = 0; off < 16; ++off) {
                std::vector<std::vector<T>> rows(cs.n, std::vector<T>(64));
                std::vector<T> c(cs.n);
                std::vector<const T*> ptrs(cs.n);
                for (int r = 0; r < cs.n; ++r) {
                    std::fill(rows[r].begin(), rows[r].end(), (cs.finite_rows >> r & 1) ? T(1.5) : row_nan(r));
                    c[r] = (cs.finite_coefs >> r & 1) ? T(0.5) : coef_nan(r);
                    ptrs[r] = rows[r].data() + (off + 5 * r) % 16;
                }
                std::vector<T> dst(64, T(0));
                ASSERT_EQ(call<T>(ptrs.data(), c.data(), cs.n, dst.data() + off, len), StatusOk);
                const T want = cs.keep_row >= 0 ? row_nan(cs.keep_row) : coef_nan(cs.keep_coef);
                for (int i = 0; i < len; ++i) {
                    U got, exp;
                    std::memcpy(&got, &dst[off + i], sizeof got);
                    std::memcpy(&exp, &want, sizeof exp);
                    ASSERT_EQ(got, exp) << "rows " << cs.n << " len " << len << " offset " << off << " at " << i;
                }
            }
}

}  // namespace
