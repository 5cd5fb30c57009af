// The sliding-window core against sums written out in 64-bit integers: column sums (32-bit lanes
// with and without an alpha mask, and one element at a time), row sums (running and direct) and
// the sums of values and squares, over every tail length, rows a byte step of any remainder
// apart, and values at the limits of each type with counts at the edge of the 32-bit bound; byte
// column sums and window sums in 16-bit lanes; the running single-precision sums of row sums
// against their order written out one column at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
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

// Float sums of values and squares in double: from +0, window row by window row, each row from
// its left pixel (every partial sum rounded to double), for every tail length of an eight- and
// sixteen-element step; nothing past element n is written (the squares' row follows the sums').
TEST(WindowCore, FloatValuesAndSquaresFollowTheirOrder) {
    auto rng = zt::seeded_rng("window squares f32");
    std::uniform_real_distribution<float> u(-1e4f, 1e4f);
    auto run = [&](auto channels, int mw, int mh, s64 w) {
        constexpr int C = decltype(channels)::value;
        const s64 n = w * C, rowElems = (w + mw - 1) * C;
        Rows<float> img(mh, rowElems, s64(rng() % 5));
        for (int r = 0; r < mh; ++r)
            for (s64 e = 0; e < rowElems; ++e) img.set(r, e, u(rng) * (rng() % 3 == 0 ? 1e-20f : 1.0f));
        std::vector<double> S(size_t(n) + 8, -5.0), Q(size_t(n) + 8, -5.0);
        zot::window::squares_fresh<float, C>(img.row(0), img.step, 0, mw, mh, n, S.data(), Q.data());
        for (s64 i = 0; i < n; ++i) {
            double s = 0.0, q = 0.0;
            for (int r = 0; r < mh; ++r)
                for (int k = 0; k < mw; ++k) {
                    const double v = img.get(r, i + s64(k) * C);
                    s = s + v;
                    q = q + v * v;
                }
            ASSERT_EQ(std::memcmp(&S[size_t(i)], &s, 8), 0) << "C" << C << " w " << w << " element " << i;
            ASSERT_EQ(std::memcmp(&Q[size_t(i)], &q, 8), 0) << "C" << C << " w " << w << " element " << i;
        }
        EXPECT_EQ(S[size_t(n)], -5.0);
        EXPECT_EQ(Q[size_t(n)], -5.0);
    };
    for (s64 w : {1, 2, 5, 7, 8, 9, 15, 16, 17, 23, 40}) {
        run(std::integral_constant<int, 1>{}, 3, 3, w);
        run(std::integral_constant<int, 3>{}, 5, 2, w);
        run(std::integral_constant<int, 4>{}, 2, 4, w);
    }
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

// Bytes of `rows` rows of n elements: the column sums of the last m rows moved down row by row
// (the copy kept as each row enters, the kept copy read as it leaves), and the sums of m column
// sums, against int64 sums of the bytes.
TEST(WindowCore, ByteColumnsAndWindowsInSixteenBitLanes) {
    auto rng = zt::seeded_rng("window u16");
    for (s64 n : {1, 31, 32, 33, 70})
        for (int m : {1, 2, 7, 15}) {
            const int rows = m + 4;
            const s64 P = (n + 31) & ~s64(31);
            Rows<zot::u8> img(rows, n, s64(rng() % 5));
            for (int r = 0; r < rows; ++r)
                for (s64 e = 0; e < n; ++e) img.set(r, e, rng() % 3 == 0 ? zot::u8(255) : zot::u8(rng()));
            std::vector<zot::u16> col(size_t(P + m + 32), 0);
            std::vector<zot::u8> kept(size_t(P) * rows, 0xA5);
            auto kept_row = [&](int r) { return kept.data() + size_t(P) * r; };
            for (int r = 0; r < rows; ++r) {
                zot::window::columns_slide_u16(img.row(r), n, r >= m ? kept_row(r - m) : nullptr, P, col.data(),
                                               kept_row(r));
                if (r + 1 < m) continue;
                for (s64 e = 0; e < P; ++e) {
                    long long want = 0;  // bytes beyond n enter as 0
                    for (int i = r + 1 - m; i <= r && e < n; ++i) want += img.get(i, e);
                    ASSERT_EQ(col[size_t(e)], want) << "n " << n << " m " << m << " row " << r << " element " << e;
                    ASSERT_EQ(kept_row(r)[e], e < n ? img.get(r, e) : 0) << "kept copy, element " << e;
                }
                alignas(64) zot::u16 S[32];
                for (s64 x = 0; x + 32 <= P; x += 32) {
                    _mm512_storeu_si512(S, zot::window::window_u16(col.data(), x, m));
                    for (int j = 0; j < 32; ++j) {
                        long long want = 0;
                        for (int k = 0; k < m; ++k) want += col[size_t(x + j + k)];
                        ASSERT_EQ(S[j], want) << "window sum at " << x + j;
                    }
                }
            }
        }
}

// The row sums handed to the running frame are the rows themselves (a window one column wide),
// in chunks of a register of N floats, up to G rows side by side.
template <class V, int G>
struct GivenRows {
    static constexpr int kGroup = G;
    static constexpr int N = int(sizeof(V) / 4);
    template <int K>
    void rows(const float* const* s, int W, const zot::window::Sink* sinks) const {
        for (s64 x = 0; x < W; x += N) {
            const int n = int(std::min<s64>(N, W - x));
            for (int g = 0; g < K; ++g) {
                float b[N] = {};
                std::memcpy(b, s[g] + x, size_t(n) * 4);
                V v;
                std::memcpy(&v, b, sizeof v);
                sinks[g](x, n, v);
            }
        }
    }
};

// out_y = S_y * scale, S_y = P_y + h_{y+mh-1}, P_{y+1} = S_y - h_y, P_0 = ((h_0 + h_1) + ...) +
// h_{mh-2}: every operation rounded to single precision, column by column.
std::vector<float> rows_first_reference(const std::vector<float>& h, int W, int H, int mh, float scale) {
    std::vector<float> out(size_t(W) * H);
    for (int x = 0; x < W; ++x) {
        auto at = [&](int r) { return h[size_t(r) * W + x]; };
        float P = at(0);
        for (int k = 1; k <= mh - 2; ++k) P = P + at(k);
        for (int y = 0; y < H; ++y) {
            const float S = P + at(y + mh - 1);
            out[size_t(y) * W + x] = S * scale;
            P = S - at(y);
        }
    }
    return out;
}

template <class V, int G>
void check_rows_first(std::mt19937_64& rng, int W, int H, int mh) {
    const int total = H + mh - 1;
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> h(size_t(W) * total);
    for (float& v : h) v = std::ldexp(u(rng), int(rng() % 41) - 20);  // magnitudes 2^-20 .. 2^20
    const float scale = 1.0f / float(3 * mh);
    const std::vector<float> want = rows_first_reference(h, W, H, mh, scale);
    const int pad = int(rng() % 3);  // row steps of any remainder mod 4
    const s64 step = 4 * s64(W) + pad;
    auto row_of = [&](std::vector<unsigned char>& b, s64 r) { return reinterpret_cast<float*>(b.data() + 1 + r * step); };
    // Out of place: the window rows from their own image, the output rows hold the homes.
    std::vector<unsigned char> src(size_t(step * total + 8)), dst(size_t(step * H + 8), 0x7F);
    for (int r = 0; r < total; ++r) std::memcpy(row_of(src, r), &h[size_t(r) * W], size_t(W) * 4);
    zot::window::rows_first_out(GivenRows<V, G>{}, row_of(src, 0), step, row_of(dst, 0), step, {W, H}, mh, scale);
    // In place: the region starts ay rows down the image, the window reaches ry rows below it.
    const int ay = (mh - 1) / 2, ry = mh - 1 - ay;
    std::vector<unsigned char> img = src;
    std::vector<float> ring(size_t(mh) * W + 16);
    zot::window::rows_first_in(GivenRows<V, G>{}, row_of(img, ay), step, {W, H}, mh, 0, ay, ry, ring.data(), W,
                               scale);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float e = want[size_t(y) * W + x];
            float o, i;
            std::memcpy(&o, reinterpret_cast<unsigned char*>(row_of(dst, y)) + 4 * x, 4);
            std::memcpy(&i, reinterpret_cast<unsigned char*>(row_of(img, ay + y)) + 4 * x, 4);
            ASSERT_EQ(std::memcmp(&o, &e, 4), 0) << "out of place W " << W << " H " << H << " mh " << mh << " at " << x << "," << y << ": " << o << " want " << e;
            ASSERT_EQ(std::memcmp(&i, &e, 4), 0) << "in place W " << W << " H " << H << " mh " << mh << " at " << x << "," << y << ": " << i << " want " << e;
        }
}

TEST(WindowCore, RunningRowSumsFollowTheirOrder) {
    auto rng = zt::seeded_rng("window rows first");
    for (int mh : {2, 3, 4, 7})
        for (int H : {1, 2, 3, mh - 1, mh, mh + 1, 13})
            for (int W : {1, 5, 16, 21}) {
                if (H < 1) continue;
                check_rows_first<__m512, 4>(rng, W, H, mh);
                check_rows_first<__m256, 2>(rng, W, H, mh);
                check_rows_first<__m128, 1>(rng, W, H, mh);
            }
}

}  // namespace
