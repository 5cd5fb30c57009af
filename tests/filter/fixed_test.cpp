// Sharpen, Laplace and high-pass border filters against a reference: the weighted window sum over
// an extended source (memory on the sides the border word declares valid, elsewhere the nearest
// pixel of that memory rectangle or the constant), exact in int64 and saturated once; sharpen
// divides by 8 to nearest with ties to even. 32f: integer-valued data against the same sums in
// double, and special values against the single-precision order the filters state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "filter/type_code.h"
#include "support/image.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

enum class Op { Sharpen, Laplace, Hipass };

// The weights of a k x k mask; the sharpen mask is 16 x centre - the eight neighbours, then / 8.
std::vector<long long> weights(Op op, int k) {
    if (op == Op::Laplace && k == 5) {
        const int rowsA[5] = {-1, -3, -4, -3, -1}, rowsB[5] = {-3, 0, 6, 0, -3},
                  rowsC[5] = {-4, 6, 20, 6, -4};
        std::vector<long long> w;
        const int* r[5] = {rowsA, rowsB, rowsC, rowsB, rowsA};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) w.push_back(r[i][j]);
        return w;
    }
    std::vector<long long> w(size_t(k * k), -1);
    w[size_t(k * k / 2)] = op == Op::Sharpen ? 16 : k * k - 1;
    return w;
}

using zt::filt::type_code;

// Saturation and the sharpen division, in int64.
template <class T>
double finish(long long v, Op op) {
    if (op == Op::Sharpen) {
        if constexpr (std::is_same_v<T, zot32f>) return double(v) / 8.0;
        long long q = v >= 0 ? v / 8 : -((-v + 7) / 8);  // floor
        const long long r = v - 8 * q;
        if (r > 4 || (r == 4 && (q & 1))) ++q;
        v = q;
    }
    if constexpr (std::is_integral_v<T>) {
        const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        return double(v < lo ? lo : v > hi ? hi : v);
    }
    return double(v);
}

// The filter under test through one signature: C1 takes its value by value.
template <class T>
struct Filter {
    std::string name;
    Op op;
    int C;
    bool alpha;
    StatusCode (*c1)(const T*, int, T*, int, ImageSize, MaskCode, BorderType, T, zot8u*);
    StatusCode (*cn)(const T*, int, T*, int, ImageSize, MaskCode, BorderType, const T*, zot8u*);
    StatusCode operator()(const T* s, int ss, T* d, int ds, ImageSize r, MaskCode m, BorderType b,
                          const T* v, zot8u* buf) const {
        return c1 ? c1(s, ss, d, ds, r, m, b, v ? v[0] : T(0), buf) : cn(s, ss, d, ds, r, m, b, v, buf);
    }
    int query(ImageSize r, MaskCode m) const {
        int n = -1;
        const int dt = type_code<T>();
        const StatusCode st = op == Op::Sharpen ? zotiFilterSharpenBorderGetBufferSize(r, m, dt, dt, C, &n)
                              : op == Op::Laplace ? zotiFilterLaplaceBorderGetBufferSize(r, m, dt, dt, C, &n)
                                                  : zotiFilterHipassBorderGetBufferSize(r, m, dt, dt, C, &n);
        EXPECT_EQ(st, StatusOk);
        return n;
    }
};

#define ZT_FIXED(OP, STEM, T, TS)                                                            \
    Filter<T>{#STEM "_" #TS "_C1R", Op::OP, 1, false, STEM##_##TS##_C1R, nullptr},          \
        Filter<T>{#STEM "_" #TS "_C3R", Op::OP, 3, false, nullptr, STEM##_##TS##_C3R},      \
        Filter<T>{#STEM "_" #TS "_C4R", Op::OP, 4, false, nullptr, STEM##_##TS##_C4R},      \
        Filter<T>{#STEM "_" #TS "_AC4R", Op::OP, 4, true, nullptr, STEM##_##TS##_AC4R}

template <class T>
std::vector<Filter<T>> filters();
#define ZT_ALL(T, TS)                                                                       \
    template <>                                                                             \
    std::vector<Filter<T>> filters<T>() {                                                   \
        return {ZT_FIXED(Sharpen, zotiFilterSharpenBorder, T, TS),                          \
                ZT_FIXED(Laplace, zotiFilterLaplaceBorder, T, TS),                          \
                ZT_FIXED(Hipass, zotiFilterHipassBorder, T, TS)};                           \
    }
ZT_ALL(zot8u, 8u)
ZT_ALL(zot16s, 16s)
ZT_ALL(zot32f, 32f)

constexpr int kM = 3;  // memory around the source region, more than the 5x5 reach

// A source region with kM pixels of memory on every side, the region at (kM, kM).
template <class T>
struct Source {
    zt::Image<T> im;
    int w, h, C, mg;
    Source(int w_, int h_, int C_, zt::Layout lay = {}, int margin = kM)
        : im(w_ + 2 * margin, h_ + 2 * margin, C_, lay), w(w_), h(h_), C(C_), mg(margin) {}
    const T* region() const { return &im.at(mg, mg); }
    T get(int x, int y, int c) const { return im.at(x + mg, y + mg, c); }
    // The extended source of the border word at (x, y), -r <= x < w + r.
    T ext(int x, int y, int c, unsigned word, int r, const T* vals) const {
        const bool all = (word & 0xF0) == 0xF0;
        const int X0 = (all || (word & 0x40)) ? -r : 0, X1 = (all || (word & 0x80)) ? w - 1 + r : w - 1;
        const int Y0 = (all || (word & 0x10)) ? -r : 0, Y1 = (all || (word & 0x20)) ? h - 1 + r : h - 1;
        if (x >= X0 && x <= X1 && y >= Y0 && y <= Y1) return get(x, y, c);
        if ((word & 0xF) == 6) return vals[c];
        return get(std::min(std::max(x, X0), X1), std::min(std::max(y, Y0), Y1), c);
    }
};

template <class T>
double reference(const Source<T>& s, int x, int y, int c, Op op, int k, unsigned word, const T* vals) {
    const auto w = weights(op, k);
    const int r = k / 2;
    long long v = 0;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j)
            v += w[size_t((i + r) * k + j + r)] * (long long)s.ext(x + j, y + i, c, word, r, vals);
    return finish<T>(v, op);
}

// A guarded work buffer of the queried size, shifted off alignment.
struct Buffer {
    zt::Image<zot8u> im;
    explicit Buffer(int n, int misalign = 1) : im(std::max(n, 1), 1, 1, zt::misaligned(misalign)) {}
    zot8u* ptr() { return im.ptr(); }
};

template <class T>
void fill(Source<T>& s, std::mt19937_64& rng) {
    if constexpr (std::is_same_v<T, zot32f>) s.im.fill_random(rng, -64, 64);
    else s.im.fill_random(rng);
    if constexpr (std::is_same_v<T, zot32f>)
        for (int y = 0; y < s.im.height(); ++y)
            for (int i = 0; i < s.im.width() * s.C; ++i) s.im.row(y)[i] = std::round(s.im.row(y)[i]);
}

// Runs one case and compares every element with the reference; alpha and guards kept.
template <class T>
void check_case(const Filter<T>& f, int w, int h, MaskCode mask, unsigned word, std::mt19937_64& rng,
                int misalign, int margin = kM) {
    Source<T> src(w, h, f.C, zt::misaligned(misalign), margin);
    fill(src, rng);
    zt::Image<T> dst(w, h, f.C, zt::misaligned(misalign));
    dst.fill_random(rng);
    const std::vector<T> before = dst.pixels();
    T vals[4];
    for (auto& v : vals) v = zt::random_value<T>(rng, -64, 64);
    if constexpr (std::is_same_v<T, zot32f>)
        for (auto& v : vals) v = std::round(v);
    Buffer buf(f.query(ImageSize{w, h}, mask), misalign);
    const int k = mask == Mask3x3 ? 3 : 5;
    ASSERT_EQ(f(src.region(), src.im.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask, BorderType(word), vals,
                buf.ptr()),
              StatusOk)
        << f.name;
    ASSERT_TRUE(dst.guards_intact()) << f.name;
    ASSERT_TRUE(buf.im.guards_intact()) << f.name;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.C; ++c) {
                const double got = double(dst.at(x, y, c));
                if (f.alpha && c == 3) {
                    ASSERT_EQ(std::memcmp(&dst.at(x, y, c), &before[size_t((y * w + x) * 4 + 3)], sizeof(T)), 0)
                        << f.name << " alpha at " << x << "," << y;
                    continue;
                }
                const double ref = reference(src, x, y, c, f.op, k, word, vals);
                ASSERT_EQ(got, ref) << f.name << " " << w << "x" << h << " mask " << mask << " word 0x" << std::hex
                                    << word << std::dec << " at " << x << "," << y << " ch " << c;
            }
}

const unsigned kWords[] = {0xF0, 0x01, 0x06, 0x11, 0x16, 0x41, 0x76, 0xF6};

template <class T>
void every_size_and_word() {
    auto rng = zt::seeded_rng("fixed filters");
    for (const auto& f : filters<T>())
        for (MaskCode mask : {Mask3x3, Mask5x5}) {
            if (f.op == Op::Sharpen && mask == Mask5x5) continue;
            for (unsigned word : kWords)
                for (int h = 1; h <= 8; ++h)
                    for (int w = 1; w <= 40; w += (f.C == 1 ? 1 : 3)) {
                        check_case(f, w, h, mask, word, rng, (w + h) % 4);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
        }
}

TEST(FixedFilters, EverySizeAndBorderWord8u) { every_size_and_word<zot8u>(); }
TEST(FixedFilters, EverySizeAndBorderWord16s) { every_size_and_word<zot16s>(); }
TEST(FixedFilters, EverySizeAndBorderWord32f) { every_size_and_word<zot32f>(); }

// With memory of exactly the mask's reach around the region, the last pixel of it abuts an
// inaccessible page: the filters read nothing beyond the window.
// 8u rows of 32 outputs and more take their window's column sums a pass of up to 1024 outputs at
// a time: their last sums end at the window's last byte.
template <class T>
void reads_only_the_window(std::initializer_list<int> widths) {
    auto rng = zt::seeded_rng("fixed filters, reach");
    for (const auto& f : filters<T>())
        for (MaskCode mask : {Mask3x3, Mask5x5})
            if (!(f.op == Op::Sharpen && mask == Mask5x5))
                for (unsigned word : {0xF0u, 0xA6u, 0x01u})
                    for (int w : widths)
                        for (int h : {1, 6}) {
                            check_case(f, w, h, mask, word, rng, 0, mask == Mask3x3 ? 1 : 2);
                            if (::testing::Test::HasFatalFailure()) return;
                        }
}

TEST(FixedFilters, ReadsOnlyTheWindow) {
    reads_only_the_window<zot32f>({1, 2, 5, 16, 17});
    reads_only_the_window<zot8u>({1, 2, 5, 11, 16, 17, 32, 33, 43, 64, 75});
}

TEST(FixedFilters, WiderRegions) {
    auto rng = zt::seeded_rng("fixed filters, wide");
    for (const auto& f : filters<zot8u>())
        for (MaskCode mask : {Mask3x3, Mask5x5})
            if (!(f.op == Op::Sharpen && mask == Mask5x5))
                for (unsigned word : {0x01u, 0x06u, 0xB6u})
                    check_case(f, 131, 23, mask, word, rng, 5);
}

// 8u rows around and past one pass of the column sums (1024 outputs), and of a whole number of
// 32-output steps with and without a last part.
TEST(FixedFilters, RowsAroundAPassOfColumnSums8u) {
    auto rng = zt::seeded_rng("fixed filters, passes");
    for (const auto& f : filters<zot8u>())
        for (MaskCode mask : {Mask3x3, Mask5x5})
            if (!(f.op == Op::Sharpen && mask == Mask5x5))
                for (int w : {1023, 1024, 1025, 1056, 2100})
                    if (w * f.C <= 4200 || w == 1024) {
                        check_case(f, w / f.C + 1, 7, mask, 0x01u, rng, 3);
                        check_case(f, w, 6, mask, 0xF6u, rng, 1);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
}

// --- Worked values: one pixel in a field, sharpen ties, saturation -----------------------------

// Output at the centre of a 5x5 field of `around` with `centre` at (2, 2) and `other` at (3, 2).
template <class T, class F>
T at_centre(F fn, MaskCode mask, T centre, T around, T other) {
    zt::Image<T> src(5, 5), dst(5, 5);
    src.fill(around);
    src.at(2, 2) = centre;
    src.at(3, 2) = other;
    int n = 0;
    zotiFilterLaplaceBorderGetBufferSize(ImageSize{5, 5}, mask, type_code<T>(), type_code<T>(), 1, &n);
    std::vector<zot8u> buf(static_cast<size_t>(n));
    EXPECT_EQ(fn(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{5, 5}, mask, BorderReplicate, T(0), buf.data()),
              StatusOk);
    return dst.at(2, 2);
}

TEST(FixedFilters, SharpenRoundsTiesToEven) {
    struct Tie {
        int centre, other, expect;  // seven neighbours 0
    };
    for (const Tie& t : {Tie{1, 12, 0}, Tie{1, 4, 2}, Tie{2, 12, 2}, Tie{2, 4, 4}, Tie{255, 0, 255}, Tie{100, 90, 110}})
        EXPECT_EQ(at_centre<zot8u>(zotiFilterSharpenBorder_8u_C1R, Mask3x3, zot8u(t.centre), t.centre == 100 ? 90 : 0,
                                   zot8u(t.other)),
                  t.expect)
            << t.centre << " " << t.other;
    for (const Tie& t : {Tie{0, 4, 0}, Tie{0, 12, -2}, Tie{-1, 4, -2}, Tie{1, -4, 2}, Tie{0, -12, 2}})
        EXPECT_EQ(at_centre<zot16s>(zotiFilterSharpenBorder_16s_C1R, Mask3x3, zot16s(t.centre), 0, zot16s(t.other)),
                  t.expect)
            << t.centre << " " << t.other;
}

TEST(FixedFilters, SaturatesOnceAtTheStore) {
    EXPECT_EQ(at_centre<zot8u>(zotiFilterLaplaceBorder_8u_C1R, Mask3x3, 255, 0, 0), 255);
    EXPECT_EQ(at_centre<zot8u>(zotiFilterLaplaceBorder_8u_C1R, Mask3x3, 41, 10, 10), 248);
    EXPECT_EQ(at_centre<zot8u>(zotiFilterLaplaceBorder_8u_C1R, Mask3x3, 42, 10, 10), 255);
    EXPECT_EQ(at_centre<zot8u>(zotiFilterLaplaceBorder_8u_C1R, Mask5x5, 255, 0, 0), 255);
    EXPECT_EQ(at_centre<zot8u>(zotiFilterLaplaceBorder_8u_C1R, Mask5x5, 0, 0, 255), 255);  // 6 x 255
    EXPECT_EQ(at_centre<zot16s>(zotiFilterLaplaceBorder_16s_C1R, Mask3x3, 32767, -32768, -32768), 32767);
    EXPECT_EQ(at_centre<zot16s>(zotiFilterLaplaceBorder_16s_C1R, Mask3x3, -32768, 32767, 32767), -32768);
    EXPECT_EQ(at_centre<zot16s>(zotiFilterLaplaceBorder_16s_C1R, Mask3x3, 100, -100, -100), 1600);
    EXPECT_EQ(at_centre<zot16s>(zotiFilterHipassBorder_16s_C1R, Mask5x5, 0, 2000, 2000), -32768);
    EXPECT_EQ(at_centre<zot32f>(zotiFilterLaplaceBorder_32f_C1R, Mask3x3, 1000.f, 0.f, 0.f), 8000.f);
    EXPECT_EQ(at_centre<zot32f>(zotiFilterSharpenBorder_32f_C1R, Mask3x3, 1000.f, 0.f, 0.f), 2000.f);
}

// --- 32f: the order of the single-precision operations -------------------------------------

// The stated order, in single precision, over the extended source.
float order_ref(const Source<zot32f>& s, int x, int y, int c, Op op, int k, unsigned word, const zot32f* v) {
    const int r = k / 2;
    auto E = [&](int i, int j) { return s.ext(x + j, y + i, c, word, r, v); };
    const float centre = E(0, 0);
    if (k == 3) {
        float col[3];
        for (int j = -1; j <= 1; ++j) col[j + 1] = (E(-1, j) + E(0, j)) + E(1, j);
        const float kc = (op == Op::Sharpen ? 17.0f : 9.0f) * centre;
        const float d = ((kc - col[0]) - col[1]) - col[2];
        return op == Op::Sharpen ? d * 0.125f : d;
    }
    if (op == Op::Hipass) {
        float d = 25.0f * centre;
        for (int j = -2; j <= 2; ++j) d = d - ((((E(-2, j) + E(-1, j)) + E(0, j)) + E(1, j)) + E(2, j));
        return d;
    }
    float rs[5];
    for (int i = -2; i <= 2; ++i) {
        const float e = E(i, -2) + E(i, 2), sm = E(i, -1) + E(i, 1), cc = E(i, 0);
        const float N = 0.0f - e, T = sm * 3.0f, U = cc * 3.0f;
        if (i == -2 || i == 2) rs[i + 2] = (N - T) - cc * 4.0f;
        else if (i == -1 || i == 1) rs[i + 2] = N * 3.0f + (U + U);
        else rs[i + 2] = (N * 4.0f + (T + T)) + (cc * 8.0f + ((U + U) + (U + U)));
    }
    return (((rs[0] + rs[1]) + rs[2]) + rs[3]) + rs[4];
}

bool same_float(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, 4) == 0;
}

TEST(FixedFilters, Float32SpecialValuesFollowOneOrderEverywhere) {
    auto rng = zt::seeded_rng("fixed filters, 32f order");
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {0.0f, -0.0f, inf, -inf, nan, 0x1p100f, -0x1p100f, 1e-30f, 0.1f, 3.0f};
    std::uniform_int_distribution<int> pick(0, 40);
    for (const auto& f : filters<zot32f>())
        for (MaskCode mask : {Mask3x3, Mask5x5}) {
            if (f.op == Op::Sharpen && mask == Mask5x5) continue;
            for (unsigned word : {0xF0u, 0x01u, 0x06u, 0x16u}) {
                const int w = 37, h = 9;
                Source<zot32f> src(w, h, f.C);
                src.im.fill_random(rng, -10, 10);
                for (int y = 0; y < src.im.height(); ++y)
                    for (int i = 0; i < src.im.width() * f.C; ++i) {
                        const int p = pick(rng);
                        if (p < 10) src.im.row(y)[i] = specials[p];
                    }
                zt::Image<zot32f> dst(w, h, f.C);
                const zot32f vals[4] = {-0.0f, 2.5f, inf, 0.0f};
                Buffer buf(f.query(ImageSize{w, h}, mask));
                ASSERT_EQ(f(src.region(), src.im.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask,
                            BorderType(word), vals, buf.ptr()),
                          StatusOk);
                const int k = mask == Mask3x3 ? 3 : 5;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < (f.alpha ? 3 : f.C); ++c) {
                            const float ref = order_ref(src, x, y, c, f.op, k, word, vals);
                            ASSERT_TRUE(same_float(dst.at(x, y, c), ref))
                                << f.name << " mask " << mask << " word 0x" << std::hex << word << std::dec << " at "
                                << x << "," << y << "," << c << ": " << dst.at(x, y, c) << " vs " << ref;
                        }
            }
        }
}

// A huge value entering and leaving the 5x5 high-pass window leaves no trace below it.
TEST(FixedFilters, HipassSumsAreFormedAfresh) {
    const int w = 6, h = 12;
    zt::Image<zot32f> src(w, h), dst(w, h);
    src.fill(1.0f);
    src.at(2, 0) = 0x1p100f;
    int n = 0;
    ASSERT_EQ(zotiFilterHipassBorderGetBufferSize(ImageSize{w, h}, Mask5x5, DataType32f, DataType32f, 1, &n), StatusOk);
    std::vector<zot8u> buf(static_cast<size_t>(n));
    ASSERT_EQ(zotiFilterHipassBorder_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, Mask5x5,
                                             BorderReplicate, 0.0f, buf.data()),
              StatusOk);
    for (int y = 5; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(dst.at(x, y), 0.0f) << x << "," << y;
}

// --- Checks and sizes ------------------------------------------------------------------------

TEST(FixedFilters, ChecksInOrder) {
    Source<zot8u> src(8, 8, 3);
    zt::Image<zot8u> dst(8, 8, 3);
    std::vector<zot8u> buf(4096);
    const zot8u v[3] = {1, 2, 3};
    auto call = [&](const zot8u* s, zot8u* d, zot8u* b, ImageSize r, MaskCode m, unsigned word, const zot8u* pv) {
        return zotiFilterLaplaceBorder_8u_C3R(s, src.im.step(), d, dst.step(), r, m, BorderType(word), pv, b);
    };
    const ImageSize r{8, 8};
    struct C {
        bool s, d, b;
        ImageSize r;
        MaskCode m;
        unsigned word;
        bool pv;
        StatusCode want;
    };
    for (const C& c : {C{false, true, true, {0, 8}, 35, 0x100, true, StatusNullPointer},
                       C{true, false, true, r, 33, 1, true, StatusNullPointer},
                       C{true, true, false, r, 33, 1, true, StatusNullPointer},
                       C{true, true, true, {0, 8}, 35, 3, true, StatusBadSize},
                       C{true, true, true, {8, -1}, 33, 1, true, StatusBadSize},
                       C{true, true, true, r, 35, 3, true, StatusBadMaskSize},
                       C{true, true, true, r, 33, 0x100, false, StatusBadBorder},
                       C{true, true, true, r, 33, 0x00, false, StatusBadBorder},
                       C{true, true, true, r, 33, 0x03, false, StatusBadBorder},
                       C{true, true, true, r, 33, 0xF3, false, StatusBadBorder},
                       C{true, true, true, r, 33, 0x10, false, StatusBadBorder},
                       C{true, true, true, r, 33, 0x30, false, StatusBadBorder},
                       C{true, true, true, r, 33, 0x101, false, StatusBadBorder},
                       C{true, true, true, r, 33, 0x06, false, StatusNullPointer},
                       C{true, true, true, r, 33, 0x76, false, StatusNullPointer},
                       C{true, true, true, r, 33, 0xF6, false, StatusOk},
                       C{true, true, true, r, 33, 0xF1, false, StatusOk},
                       C{true, true, true, r, 33, 0x01, false, StatusOk},
                       C{true, true, true, r, 55, 0x06, true, StatusOk}})
        EXPECT_EQ(call(c.s ? src.region() : nullptr, c.d ? dst.ptr() : nullptr, c.b ? buf.data() : nullptr, c.r, c.m,
                       c.word, c.pv ? v : nullptr),
                  c.want)
            << "word 0x" << std::hex << c.word;
    // The sharpen filter takes the 3x3 mask only; nothing is written on failure.
    const std::vector<zot8u> before = dst.pixels();
    EXPECT_EQ(zotiFilterSharpenBorder_8u_C3R(src.region(), src.im.step(), dst.ptr(), dst.step(), r, Mask5x5,
                                             BorderReplicate, v, buf.data()),
              StatusBadMaskSize);
    EXPECT_EQ(dst.pixels(), before);
}

TEST(FixedFilters, QuerySizes) {
    struct Q {
        int which;  // 0 Laplace, 1 high-pass, 2 sharpen
        ImageSize r;
        MaskCode m;
        int st, dt, ch;
        StatusCode want;
        int size;
    };
    const int u8 = DataType8u, s16 = DataType16s, f32 = DataType32f;
    for (const Q& q : {Q{0, {640, 480}, 33, u8, u8, 1, StatusOk, 3296}, Q{0, {480, 640}, 33, u8, u8, 1, StatusOk, 2976},
                       Q{0, {640, 480}, 55, u8, u8, 1, StatusOk, 19264}, Q{0, {100, 50}, 55, f32, f32, 4, StatusOk, 29216},
                       Q{0, {5, 200}, 55, u8, u8, 1, StatusOk, 2272}, Q{0, {6, 200}, 55, u8, u8, 1, StatusOk, 1664},
                       Q{0, {3, 10}, 33, s16, s16, 3, StatusOk, 480}, Q{0, {1, 1}, 33, u8, u8, 1, StatusOk, 96},
                       Q{0, {10, 10}, 33, u8, u8, 1, StatusOk, 128},
                       Q{0, {0, 10}, 35, u8, u8, 1, StatusBadSize, -1}, Q{0, {10, 10}, 35, u8, u8, 1, StatusBadMaskSize, -1},
                       Q{0, {10, 10}, 33, DataType16u, DataType16u, 1, StatusBadDataType, -1},
                       Q{0, {10, 10}, 33, u8, s16, 1, StatusBadDataType, -1},
                       Q{0, {10, 10}, 33, u8, u8, 2, StatusBadChannelCount, -1},
                       Q{0, {10, 10}, 33, 99, u8, 2, StatusBadDataType, -1},
                       Q{1, {640, 480}, 33, u8, u8, 1, StatusOk, 3296}, Q{1, {0, 0}, 55, u8, u8, 1, StatusOk, 96},
                       Q{1, {640, 480}, 55, u8, u8, 1, StatusOk, 3872 + 1312 + 32},
                       Q{1, {5, 5}, 55, f32, f32, 3, StatusOk, 992 + 128 + 32},
                       Q{1, {10, 10}, 35, u8, u8, 1, StatusBadMaskSize, -1},
                       Q{2, {640, 480}, 33, u8, u8, 1, StatusOk, 3296}, Q{2, {640, 480}, 55, u8, u8, 1, StatusBadMaskSize, -1},
                       Q{0, {5, 200000000}, 55, f32, f32, 4, StatusSizeOverflow, 0},
                       Q{0, {100000, 3}, 33, f32, f32, 4, StatusOk, 8000160 + 1600032 + 32},
                       Q{1, {400000000, 400000000}, 55, f32, f32, 4, StatusSizeOverflow, 0}}) {
        int n = -1;
        const StatusCode st = q.which == 0   ? zotiFilterLaplaceBorderGetBufferSize(q.r, q.m, q.st, q.dt, q.ch, &n)
                              : q.which == 1 ? zotiFilterHipassBorderGetBufferSize(q.r, q.m, q.st, q.dt, q.ch, &n)
                                             : zotiFilterSharpenBorderGetBufferSize(q.r, q.m, q.st, q.dt, q.ch, &n);
        EXPECT_EQ(st, q.want) << q.which << " " << q.r.width << "x" << q.r.height << " " << q.m;
        EXPECT_EQ(n, q.size) << q.which << " " << q.r.width << "x" << q.r.height << " " << q.m;
    }
    EXPECT_EQ(zotiFilterLaplaceBorderGetBufferSize(ImageSize{0, 0}, 35, 0, 0, 0, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFilterSharpenBorderGetBufferSize(ImageSize{1, 1}, 55, 1, 1, 1, nullptr), StatusBadMaskSize);
    EXPECT_EQ(zotiFilterHipassBorderGetBufferSize(ImageSize{1, 1}, 55, 1, 1, 1, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiFilterHipassBorderGetBufferSize(ImageSize{1, 1}, 35, 1, 1, 1, nullptr), StatusBadMaskSize);
}

// An entry refuses with -232, writing nothing, a request whose buffer does not fit in 31 bits.
TEST(FixedFilters, OversizedRequestIsRefused) {
    zot32f px[4] = {};
    zot8u buf[64];
    EXPECT_EQ(zotiFilterLaplaceBorder_32f_C4R(px, 16, px, 16, ImageSize{3, 60000000}, Mask5x5, BorderReplicate, px,
                                              buf),
              StatusSizeOverflow);
}

// Steps are not tested: bottom-up rows (negative steps) give the same image.
TEST(FixedFilters, NegativeStepsAddressRowsBackwards) {
    auto rng = zt::seeded_rng("fixed filters, negative steps");
    const int w = 19, h = 9;
    for (unsigned word : {0x01u, 0x06u, 0x16u}) {
        Source<zot16s> src(w, h, 3);
        fill(src, rng);
        zt::Image<zot16s> up(w, h, 3), down(w, h, 3);
        const zot16s v[3] = {7, -8, 9};
        Buffer buf(filters<zot16s>()[5].query(ImageSize{w, h}, Mask5x5));
        ASSERT_EQ(zotiFilterLaplaceBorder_16s_C3R(src.region(), src.im.step(), down.ptr(), down.step(), ImageSize{w, h},
                                                  Mask5x5, BorderType(word), v, buf.ptr()),
                  StatusOk);
        // The same rows read from the last one upward, with the top and bottom roles exchanged.
        const unsigned flipped = (word & 0xF) | ((word & 0x10) ? 0x20 : 0) | ((word & 0x20) ? 0x10 : 0);
        ASSERT_EQ(zotiFilterLaplaceBorder_16s_C3R(&src.im.at(kM, kM + h - 1), -src.im.step(), up.row(h - 1), -up.step(),
                                                  ImageSize{w, h}, Mask5x5, BorderType(flipped), v, buf.ptr()),
                  StatusOk);
        EXPECT_EQ(up.pixels(), down.pixels()) << std::hex << word;
    }
}

}  // namespace

// Where NaNs meet in a 32f Laplace or high-pass sum, the one kept follows the formula's order: a
// sum or difference keeps its first operand's NaN. Every pixel of a source row holds that row's
// NaN or one small integer (or every pixel of a column that column's, per channel), so only the
// order of the window's rows (or columns) decides: 3x3 Laplace, ((9 c - L) - M) - R over column
// sums (top + centre) + bottom, keeps the centre's NaN, then the top's, then the bottom's, by rows
// and by columns alike; 5x5 high-pass, 25 c less the column sums left to right, each summed from
// the top, keeps the centre's and then those from the top (or the left); 5x5 Laplace adds each
// row's sum before the sum of the rows above it (by rows: the bottom row's first), and the bottom
// row's sum, (0 - E - 3 S) - 4 c, keeps its outer pair's (left one first), then its inner pair's,
// then the centre's (by columns: 0, 4, 1, 3, 2). The same at every element of
// a row, in each layout; the AVX-512 build keeps the compiler's order there for now, so it skips.
TEST(FixedFilters, NaN32fOfTheFormulaAtEveryElement) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    using FnN = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize, MaskCode, BorderType, const zot32f*, zot8u*);
    using Fn1 = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize, MaskCode, BorderType, zot32f, zot8u*);
    using Query = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);
    struct Case {
        const char* name;
        Fn1 f1;
        FnN fn;
        Query q;
        int k, n, nc;
        std::vector<int> rows, cols;  // window rows (columns) in the order their NaNs are kept
    };
    const std::vector<int> lap3 = {1, 0, 2}, hip5 = {2, 0, 1, 3, 4};
    const Case cases[] = {
        {"Laplace C1 3x3", zotiFilterLaplaceBorder_32f_C1R, nullptr, zotiFilterLaplaceBorderGetBufferSize, 3, 1, 1, lap3, lap3},
        {"Laplace C1 5x5", zotiFilterLaplaceBorder_32f_C1R, nullptr, zotiFilterLaplaceBorderGetBufferSize, 5, 1, 1,
         {4, 3, 2, 1, 0}, {0, 4, 1, 3, 2}},
        {"Laplace C3 5x5", nullptr, zotiFilterLaplaceBorder_32f_C3R, zotiFilterLaplaceBorderGetBufferSize, 5, 3, 3,
         {4, 3, 2, 1, 0}, {0, 4, 1, 3, 2}},
        {"Laplace C4 5x5", nullptr, zotiFilterLaplaceBorder_32f_C4R, zotiFilterLaplaceBorderGetBufferSize, 5, 4, 4,
         {4, 3, 2, 1, 0}, {0, 4, 1, 3, 2}},
        {"Laplace AC4 5x5", nullptr, zotiFilterLaplaceBorder_32f_AC4R, zotiFilterLaplaceBorderGetBufferSize, 5, 4, 3,
         {4, 3, 2, 1, 0}, {0, 4, 1, 3, 2}},
        {"Laplace AC4 3x3", nullptr, zotiFilterLaplaceBorder_32f_AC4R, zotiFilterLaplaceBorderGetBufferSize, 3, 4, 3, lap3, lap3},
        {"Hipass C1 5x5", zotiFilterHipassBorder_32f_C1R, nullptr, zotiFilterHipassBorderGetBufferSize, 5, 1, 1, hip5, hip5},
        {"Hipass C4 5x5", nullptr, zotiFilterHipassBorder_32f_C4R, zotiFilterHipassBorderGetBufferSize, 5, 4, 4, hip5, hip5},
    };
    auto rng = zt::seeded_rng("fixed 32f nan order");
    const int margin = 2;
    const zot32f vals[4] = {0, 0, 0, 0};
    for (const Case& t : cases)
        for (bool by_rows : {true, false})
            for (int w : {1, 2, 4, 5, 8, 11, 16, 17, 23, 33, 40})
                for (int h : {1, 3, 6})
                    for (unsigned border : {0xF1u, 0x01u})
                        for (int rep = 0; rep < 2; ++rep) {
                            const int sw = w + 2 * margin, sh = h + 2 * margin, r = t.k / 2;
                            // the NaN payload (0: a number) of each source row, or of each column and channel
                            std::vector<uint32_t> nan(size_t(by_rows ? sh : sw * t.n));
                            for (auto& u : nan) u = rng() % 2 == 0 ? 0x7FC00100u + uint32_t(&u - nan.data()) : 0u;
                            std::vector<float> src(size_t(sw) * sh * t.n);
                            for (int y = 0; y < sh; ++y)
                                for (int x = 0; x < sw; ++x)
                                    for (int c = 0; c < t.n; ++c) {
                                        const uint32_t u = nan[size_t(by_rows ? y : x * t.n + c)];
                                        float v = float(int(rng() % 9) - 4);
                                        if (u) std::memcpy(&v, &u, 4);
                                        src[(size_t(y) * sw + x) * t.n + c] = v;
                                    }
                            const int ds = w * t.n * 4;
                            std::vector<float> dst(size_t(w) * h * t.n, 7.f);
                            int size = 0;
                            const MaskCode mc = t.k == 3 ? Mask3x3 : Mask5x5;
                            ASSERT_EQ(t.q({w, h}, mc, DataType32f, DataType32f, t.n, &size), 0);
                            std::vector<zot8u> buf(size_t(size) + 1);
                            const zot32f* s = &src[(size_t(margin) * sw + margin) * t.n];
                            const StatusCode st = t.f1 ? t.f1(s, sw * 4, dst.data(), ds, {w, h}, mc, int(border), 0.f, buf.data())
                                                       : t.fn(s, sw * t.n * 4, dst.data(), ds, {w, h}, mc, int(border), vals, buf.data());
                            ASSERT_EQ(st, 0);
                            for (int y = 0; y < h; ++y)
                                for (int x = 0; x < w; ++x)
                                    for (int c = 0; c < t.nc; ++c) {
                                        uint32_t want = 0;  // 0: no NaN in the window
                                        for (int i : by_rows ? t.rows : t.cols) {
                                            int p = (by_rows ? y : x) - r + i;
                                            if (border == 0x01u) p = std::clamp(p, 0, (by_rows ? h : w) - 1);  // replicated
                                            p += margin;
                                            if ((want = nan[size_t(by_rows ? p : p * t.n + c)]) != 0) break;
                                        }
                                        const float got = dst[(size_t(y) * w + x) * t.n + c];
                                        uint32_t g = 0;
                                        std::memcpy(&g, &got, 4);
                                        if (want == 0) EXPECT_FALSE(std::isnan(got));
                                        else ASSERT_EQ(g, want) << t.name << (by_rows ? " rows" : " columns") << " region " << w
                                                                << "x" << h << " border 0x" << std::hex << border << std::dec
                                                                << " at " << x << "," << y << "," << c;
                                    }
                        }
}

// Where NaNs meet anywhere in a 3x3 window (every source float a number or, two times in five, a
// NaN whose payload is its own), a 32f sharpen, Laplace or high-pass output keeps the first NaN of
// its formula ((k c - L) - M) - R over the column sums (top + middle) + bottom: the centre's, then
// the left column's from the top down, then the middle column's, then the right column's. Every
// element of rows whose inner blocks end before, on and past half a register and a whole one, of
// heights taken whole and in strips, from misaligned starts, under every border kind (constant
// values that are NaNs too).
TEST(FixedFilters, NaN32f3x3KeepsTheFormulasFirstNaNWhereNaNsMeet) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    auto rng = zt::seeded_rng("fixed 3x3 32f nan windows");
    std::uniform_int_distribution<int> coin(0, 4);
    const int first[10][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    auto nan_of = [](uint32_t k) {
        const uint32_t u = 0x7FC00000u | k;
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    };
    auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    const zot32f vals[4] = {nan_of(0x3FFFF0), 1.5f, nan_of(0x3FFFF2), 0.0f};
    for (const auto& f : filters<zot32f>())
        for (int w : {1, 2, 3, 6, 9, 10, 11, 17, 18, 19, 27, 40})
            for (int h : {1, 2, 3, 4, 7})
                for (unsigned word : {0xF0u, 0x01u, 0x06u, 0x16u}) {
                    Source<zot32f> src(w, h, f.C, zt::Layout{32, 4 * (w % 5), 1, 4 * (h % 4)});
                    uint32_t next = 1;
                    for (int y = 0; y < src.im.height(); ++y)
                        for (int i = 0; i < src.im.width() * f.C; ++i)
                            src.im.row(y)[i] = coin(rng) < 2 ? nan_of(next++) : float(int(rng() % 17) - 8);
                    zt::Image<zot32f> dst(w, h, f.C);
                    Buffer buf(f.query(ImageSize{w, h}, Mask3x3));
                    ASSERT_EQ(f(src.region(), src.im.step(), dst.ptr(), dst.step(), ImageSize{w, h}, Mask3x3,
                                BorderType(word), vals, buf.ptr()),
                              StatusOk);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            for (int c = 0; c < (f.alpha ? 3 : f.C); ++c) {
                                uint32_t want = 0;  // 0: no NaN in the window
                                for (const auto& p : first) {
                                    const float v = src.ext(x + p[1], y + p[0], c, word, 1, vals);
                                    if (std::isnan(v)) {
                                        want = bits(v);
                                        break;
                                    }
                                }
                                const uint32_t got = bits(dst.at(x, y, c));
                                if (want == 0) ASSERT_FALSE(std::isnan(dst.at(x, y, c)));
                                else
                                    ASSERT_EQ(got, want) << f.name << " " << w << "x" << h << " word 0x" << std::hex
                                                         << word << std::dec << " at " << x << "," << y << "," << c;
                            }
                }
}
