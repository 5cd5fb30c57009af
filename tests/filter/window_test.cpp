// The sliding-window core against sums written out in 64-bit integers: column sums (32-bit lanes
// with and without an alpha mask, and one element at a time), row sums (running and direct) and
// the sums of values and squares, over every tail length, rows a byte step of any remainder
// apart, and values at the limits of each type with counts at the edge of the 32-bit bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "filter/window/window.h"
#include "support/image.h"

namespace {

using zot::s32;
using zot::s64;

// Rows of n elements of T, `step` bytes apart (any remainder), element e of row r at
// base + r * step + e * sizeof(T).
template <class T>
struct Rows {
    std::vector<unsigned char> b;
    s64 step;
    int rows;
    s64 n;
    Rows(int rows_, s64 n_, s64 pad) : step(s64(sizeof(T)) * n_ + pad), rows(rows_), n(n_) {
        b.assign(size_t(step * rows + 64), 0);
    }
    T* row(int r) { return reinterpret_cast<T*>(b.data() + 1 + r * step); }
    T get(int r, s64 e) const {
        T v;
        std::memcpy(&v, b.data() + 1 + r * step + e * s64(sizeof(T)), sizeof v);
        return v;
    }
    void set(int r, s64 e, T v) { std::memcpy(b.data() + 1 + r * step + e * s64(sizeof(T)), &v, sizeof v); }
};

// Values biased to the limits of T.
template <class T>
T pick(std::mt19937_64& rng) {
    const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    switch (rng() % 4) {
        case 0: return T(lo);
        case 1: return T(hi);
        default: return T(lo + (long long)(rng() % (unsigned long long)(hi - lo + 1)));
    }
}

// fill: 0 values biased to the limits, 1 every value the largest, -1 the smallest.
template <class T, __mmask16 Keep>
void check_columns(std::mt19937_64& rng, int mh, int total, s64 n, int fill = 0) {
    Rows<T> img(total, n, s64(rng() % 7));
    for (int r = 0; r < total; ++r)
        for (s64 e = 0; e < n; ++e)
            img.set(r, e, fill > 0 ? std::numeric_limits<T>::max() : fill < 0 ? std::numeric_limits<T>::min() : pick<T>(rng));
    std::vector<s32> col(size_t(n) + 16, -7);
    auto kept = [](s64 e) { return (Keep >> (e % 16)) & 1; };
    zot::window::columns_start<Keep>(img.row(0), img.step, mh, n, col.data());
    for (int y = 0;; ++y) {
        for (s64 e = 0; e < n; ++e) {
            long long want = 0;
            if (kept(e))
                for (int i = 0; i < mh; ++i) want += img.get(y + i, e);
            ASSERT_EQ(col[size_t(e)], want) << "row " << y << " element " << e << " of " << n;
        }
        if (y + mh == total) break;
        zot::window::columns_slide<Keep>(img.row(y + mh), img.row(y), n, col.data());
    }
    EXPECT_EQ(col[size_t(n)], -7) << "written past the last element";
}

TEST(WindowCore, ColumnSumsInLanesAreExact) {
    auto rng = zt::seeded_rng("window columns");
    for (s64 n : {1, 15, 16, 17, 63, 64, 65, 130}) {
        check_columns<zot::u8, 0xFFFF>(rng, 3, 9, n);
        check_columns<zot::u16, 0xFFFF>(rng, 5, 8, n);
        check_columns<zot::s16, 0xFFFF>(rng, 1, 4, n);
        check_columns<zot::u16, 0x7777>(rng, 4, 9, n);  // alpha not read
        check_columns<zot::s16, 0x7777>(rng, 2, 6, n);
    }
    // At the bound (rows M < 2^31): 32768 rows of 65535 sum to 2^31 - 2^15, 65535 rows of
    // -32768 to -(2^31 - 2^15), and the slides over them stay exact.
    check_columns<zot::u16, 0xFFFF>(rng, 32768, 32770, 20, 1);
    check_columns<zot::s16, 0xFFFF>(rng, 65535, 65537, 3, -1);
    check_columns<zot::s16, 0x7777>(rng, 65535, 65537, 17, 1);
    check_columns<zot::u16, 0xFFFF>(rng, 32768, 32771, 5);
}

TEST(WindowCore, ColumnSumsOneAtATimeInSixtyFourBits) {
    auto rng = zt::seeded_rng("window columns each");
    const int mh = 3, total = 7;
    const s64 n = 11;
    Rows<zot::u16> img(total, n, 3);
    for (int r = 0; r < total; ++r)
        for (s64 e = 0; e < n; ++e) img.set(r, e, pick<zot::u16>(rng));
    // Every element scaled by 2^20 leaves 32 bits: the accumulator must be 64-bit.
    auto at = [](const zot::u16* p, s64 e) {
        zot::u16 v;
        std::memcpy(&v, p + e, 2);
        return s64(v) << 20;
    };
    std::vector<s64> col(static_cast<size_t>(n));
    zot::window::columns_start_each<s64>([&](int i) { return img.row(i); }, mh, n, col.data(), at);
    for (int y = 0;; ++y) {
        for (s64 e = 0; e < n; ++e) {
            long long want = 0;
            for (int i = 0; i < mh; ++i) want += (long long)img.get(y + i, e) << 20;
            ASSERT_EQ(col[size_t(e)], want) << y << " " << e;
        }
        if (y + mh == total) break;
        zot::window::columns_slide_each<s64>(img.row(y + mh), img.row(y), n, col.data(), at);
    }
}

TEST(WindowCore, RowSumsRunningAndDirect) {
    auto rng = zt::seeded_rng("window rows");
    for (int C : {1, 3})
        for (int m : {1, 2, 7, 8, 33})
            for (s64 w : {1, 2, 17}) {
                std::vector<zot::s16> row(size_t((w + m) * C));
                for (auto& v : row) v = pick<zot::s16>(rng);
                auto at = [&](s64 x, int c) { return row[size_t(x * C + c)]; };
                std::vector<long long> got(size_t(w * C), -1), direct(size_t(w * C), -1);
                s64 last = -1;
                auto emit = [&](s64 x, int c, s64 v) {
                    EXPECT_GE(x, last) << "out of order";
                    last = x;
                    got[size_t(x * C + c)] = v;
                };
                auto emitd = [&](s64 x, int c, s64 v) { direct[size_t(x * C + c)] = v; };
                if (C == 1) {
                    zot::window::row_sums_running<s64, 1>(at, w, m, emit);
                    zot::window::row_sums_direct<s64, 1>(at, w, m, emitd);
                } else {
                    zot::window::row_sums_running<s64, 3>(at, w, m, emit);
                    zot::window::row_sums_direct<s64, 3>(at, w, m, emitd);
                }
                for (s64 x = 0; x < w; ++x)
                    for (int c = 0; c < C; ++c) {
                        long long want = 0;
                        for (int k = 0; k < m; ++k) want += row[size_t((x + k) * C + c)];
                        EXPECT_EQ(got[size_t(x * C + c)], want) << "running C" << C << " m" << m << " x" << x;
                        EXPECT_EQ(direct[size_t(x * C + c)], want) << "direct C" << C << " m" << m << " x" << x;
                    }
            }
}

// Sums of values and squares of every window of mw x mh pixels (C elements a pixel), fresh at row
// 0 and slid down the rows, against 64-bit sums.
template <class T, int C, bool Narrow>
void check_squares(std::mt19937_64& rng, int mw, int mh, s64 w, int outRows) {
    const s64 n = w * C, rowElems = (w + mw - 1) * C;
    const int total = outRows + mh - 1;
    Rows<T> img(total, rowElems, s64(rng() % 5));
    for (int r = 0; r < total; ++r)
        for (s64 e = 0; e < rowElems; ++e) img.set(r, e, pick<T>(rng));
    std::vector<s64> S(size_t(n) + 8, -5), Q(size_t(n) + 8, -5);
    for (int y = 0; y < outRows; ++y) {
        if (y == 0)
            zot::window::squares_fresh<T, C>(img.row(0), img.step, 0, mw, mh, n, S.data(), Q.data());
        else
            zot::window::squares_slide<T, C, Narrow>(zot::any_row(img.row(0), img.step, y + mh - 1),
                                                     zot::any_row(img.row(0), img.step, y - 1), mw, n,
                                                     S.data(), Q.data());
        for (s64 i = 0; i < n; ++i) {
            long long s = 0, q = 0;
            for (int r = 0; r < mh; ++r)
                for (int k = 0; k < mw; ++k) {
                    const long long v = img.get(y + r, i + s64(k) * C);
                    s += v;
                    q += v * v;
                }
            ASSERT_EQ(S[size_t(i)], s) << "row " << y << " element " << i;
            ASSERT_EQ(Q[size_t(i)], q) << "row " << y << " element " << i;
        }
        EXPECT_EQ(S[size_t(n)], -5);
        EXPECT_EQ(Q[size_t(n)], -5);
    }
}

TEST(WindowCore, ValuesAndSquaresAreExact) {
    auto rng = zt::seeded_rng("window squares");
    for (s64 w : {1, 15, 16, 17, 40}) {
        check_squares<zot::u8, 1, true>(rng, 3, 3, w, 4);
        check_squares<zot::u8, 3, true>(rng, 5, 2, w, 3);
        check_squares<zot::s16, 1, false>(rng, 2, 4, w, 4);
        check_squares<zot::s16, 4, false>(rng, 3, 3, w, 3);
    }
    // 16s squares of -32768 are 2^30: two of them leave 32 bits, and the sums must not.
    check_squares<zot::s16, 1, false>(rng, 9, 9, 20, 3);
}

TEST(WindowCore, FloatColumnsFollowTheirOrder) {
    auto rng = zt::seeded_rng("window columns fresh");
    std::uniform_real_distribution<float> u(-1e4f, 1e4f);
    for (s64 n : {1, 16, 63, 64, 65, 130})
        for (int rows : {1, 3, 6}) {
            Rows<float> img(rows, n, s64(rng() % 5));
            for (int r = 0; r < rows; ++r)
                for (s64 e = 0; e < n; ++e) img.set(r, e, u(rng) * (rng() % 3 == 0 ? 1e-6f : 1.0f));
            std::vector<float> col(size_t(n) + 16, -3.0f), colA(size_t(n) + 16, -3.0f);
            zot::window::columns_fresh(img.row(0), img.step, rows, n, col.data());
            zot::window::columns_fresh<0x7777>(img.row(0), img.step, rows, n, colA.data());
            for (s64 e = 0; e < n; ++e) {
                // ((+0 + row0) + row1) + ...: each partial sum rounded to single precision.
                float want = 0.0f;
                for (int r = 0; r < rows; ++r) want = want + img.get(r, e);
                const float wantA = e % 4 == 3 ? 0.0f : want;
                EXPECT_EQ(std::memcmp(&col[size_t(e)], &want, 4), 0) << n << " " << rows << " " << e;
                EXPECT_EQ(std::memcmp(&colA[size_t(e)], &wantA, 4), 0) << n << " " << rows << " " << e;
            }
            EXPECT_EQ(col[size_t(n)], -3.0f);
        }
}

}  // namespace
