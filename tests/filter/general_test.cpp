// The general filter with borders and the unbordered 64f filter, against naive references: the
// window sum over a source extended by index rules (replicate, mirror, constant, or memory around
// the region on the sides the border word declares valid), then the stated rounding. Integer taps
// are checked exactly; float taps exactly where the taps and pixels make every float sum exact,
// and within a stated bound otherwise.
#include <gtest/gtest.h>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "border_map.h"
#include "filter/type_code.h"
#include "support/bits.h"
#include "support/image.h"
#include "support/nan_order.h"
#include "zotip.h"

namespace {

constexpr int kMargin = 8;  // memory around the region, wider than every kernel reach tested

using zt::filt::type_code;

template <class T>
using FilterFn = StatusCode (*)(const T*, int, T*, int, ImageSize, BorderType, const T*,
                                const FilterBorderSpec*, zot8u*);

template <class T, int C>
FilterFn<T> filter_fn() {
    if constexpr (std::is_same_v<T, zot8u>)
        return C == 1 ? zotiFilterBorder_8u_C1R : C == 3 ? zotiFilterBorder_8u_C3R : zotiFilterBorder_8u_C4R;
    else if constexpr (std::is_same_v<T, zot16u>)
        return C == 1 ? zotiFilterBorder_16u_C1R : C == 3 ? zotiFilterBorder_16u_C3R : zotiFilterBorder_16u_C4R;
    else if constexpr (std::is_same_v<T, zot16s>)
        return C == 1 ? zotiFilterBorder_16s_C1R : C == 3 ? zotiFilterBorder_16s_C3R : zotiFilterBorder_16s_C4R;
    else
        return C == 1 ? zotiFilterBorder_32f_C1R : C == 3 ? zotiFilterBorder_32f_C3R : zotiFilterBorder_32f_C4R;
}

struct Case {
    int rw, rh, kw, kh;
    unsigned border;
};

std::string describe(const Case& c) {
    char b[96];
    std::snprintf(b, sizeof b, "region %dx%d kernel %dx%d border 0x%X", c.rw, c.rh, c.kw, c.kh,
                  c.border);
    return b;
}

// The kernels and borders every layout runs: odd and even sizes, one row, one column, 1x1,
// regions smaller than the kernel, wide rows with tails, every kind and in-memory sides.
std::vector<Case> cases() {
    std::vector<Case> v;
    const int kernels[][2] = {{3, 3}, {1, 1}, {5, 1}, {1, 4}, {2, 2}, {4, 3}, {5, 5}, {7, 3}};
    const unsigned borders[] = {1, 3, 6, 0xF0, 0x11, 0xA3, 0x46, 0x81, 0x53};
    const int regions[][2] = {{37, 9}, {70, 6}, {3, 2}, {1, 1}, {5, 7}};
    for (const auto& k : kernels)
        for (unsigned b : borders)
            for (const auto& r : regions) v.push_back({r[0], r[1], k[0], k[1], b});
    return v;
}

// A source region with kMargin pixels of memory around it, a destination that ends at a guard
// page, and the extended-source rule of a case.
template <class T, int C>
struct Scene {
    Case c;
    zt::Image<T> src, dst;
    T vals[4];
    Scene(const Case& c_, std::mt19937_64& rng, double lo, double hi)
        : c(c_), src(c_.rw + 2 * kMargin, c_.rh + 2 * kMargin, C), dst(c_.rw, c_.rh, C) {
        src.fill_random(rng, lo, hi);
        dst.fill_random(rng, lo, hi);
        for (int i = 0; i < 4; ++i) vals[i] = zt::random_value<T>(rng, lo, hi);
    }
    const T* region() const {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(src.ptr()) +
                                          long(kMargin) * src.step()) + kMargin * C;
    }
    // The extended source at region coordinates.
    double at(long x, long y, int ch) const {
        const int ax = (c.kw - 1) / 2, ay = (c.kh - 1) / 2;
        const zt::filt::BorderMap bm{c.border, c.rw, c.rh, ax, ay, c.kw - 1 - ax, c.kh - 1 - ay};
        if (!bm.source(x, y)) return double(vals[ch]);
        return double(src.at(int(x + kMargin), int(y + kMargin), ch));
    }
    // sum over r, j of K[r][j] x S(x + j - ax, y + r - ay), the caller's kernel row-major.
    template <class Acc, class K>
    Acc window(int x, int y, int ch, const std::vector<K>& k) const {
        const int ax = (c.kw - 1) / 2, ay = (c.kh - 1) / 2;
        Acc s = 0;
        for (int r = 0; r < c.kh; ++r)
            for (int j = 0; j < c.kw; ++j)
                s += Acc(k[std::size_t(r) * c.kw + j]) * Acc(at(x + j - ax, y + r - ay, ch));
        return s;
    }
    StatusCode run(const FilterBorderSpec* spec, zot8u* buf) {
        return filter_fn<T, C>()(region(), src.step(), dst.ptr(), dst.step(),
                                 ImageSize{c.rw, c.rh}, BorderType(c.border), vals, spec, buf);
    }
};

// A specification and a work buffer of the sizes the query gives, the buffer ending at a guard
// page.
struct Blocks {
    std::vector<unsigned char> spec;
    std::unique_ptr<zt::Image<zot8u>> buf;
    Blocks(ImageSize k, ImageSize roi, int dt, int tap, int ch) {
        int ss = 0, bs = 0;
        EXPECT_EQ(StatusOk, zotiFilterBorderGetSize(k, roi, dt, tap, ch, &ss, &bs));
        spec.assign(std::size_t(ss), 0);
        buf = std::make_unique<zt::Image<zot8u>>(bs, 1);
    }
    FilterBorderSpec* s() { return reinterpret_cast<FilterBorderSpec*>(spec.data()); }
    zot8u* b() { return buf->ptr(); }
};

// --- Rounding rules, stated on exact values ---------------------------------------------------

// s / d rounded by the mode (0 toward zero, 1 ties to even, 2 ties away), from the truncated
// quotient and remainder.
long long round_div(long long s, long long d, int mode) {
    const long long q = s / d, r = s % d;
    if (r == 0 || mode == 0) return q;
    const long long away = ((s < 0) != (d < 0)) ? -1 : 1;
    const long long twice = 2 * (r < 0 ? -r : r), ad = d < 0 ? -d : d;
    if (twice > ad) return q + away;
    if (twice < ad) return q;
    return mode == 2 || (q & 1) ? q + away : q;
}

// A double rounded to an integer by the mode.
double round_mode(double v, int mode) {
    if (mode == 0) return std::trunc(v);
    if (mode == 2) return std::round(v);
    return std::nearbyint(v);  // the default rounding: ties to even
}

template <class T>
double saturate(double v) {
    const double lo = double(std::numeric_limits<T>::lowest()), hi = double(std::numeric_limits<T>::max());
    return v < lo ? lo : v > hi ? hi : v;
}

// Runs the filter with the given offset and checks every destination value against want(x, y, ch).
template <class T, int C, class Want>
void run_and_check(Scene<T, C>& s, Blocks& b, const Case& c, int offset, Want want) {
    ASSERT_EQ(StatusOk, zotiFilterBorderSetMode(HintQuick, offset, b.s()));
    ASSERT_EQ(StatusOk, s.run(b.s(), b.b()));
    ASSERT_TRUE(s.dst.guards_intact());
    for (int y = 0; y < c.rh; ++y)
        for (int x = 0; x < c.rw; ++x)
            for (int ch = 0; ch < C; ++ch)
                ASSERT_EQ(want(x, y, ch), double(s.dst.at(x, y, ch))) << "at " << x << "," << y << "," << ch;
}

// --- Integer taps ---------------------------------------------------------------------------------

template <class T, int C>
void integer_taps(int divisor, int mode, int offset, int tapRange, bool outer = false) {
    auto rng = zt::seeded_rng("general integer taps");
    for (const Case& c : cases()) {
        // 16s keeps integer taps for kernels of at least three columns and two rows.
        if (std::is_same_v<T, zot16s> && (c.kw < 3 || c.kh < 2)) continue;
        SCOPED_TRACE(describe(c) + " divisor " + std::to_string(divisor) + " mode " +
                     std::to_string(mode));
        Scene<T, C> s(c, rng, 0, 0);
        std::vector<zot16s> k(std::size_t(c.kw) * c.kh);
        std::uniform_int_distribution<int> tap(-tapRange, tapRange);
        for (auto& t : k) t = zot16s(tap(rng));
        if (outer) {  // an outer product of a column and a row (separable)
            std::vector<int> a(std::size_t(c.kh)), r(std::size_t(c.kw));
            for (int& v : a) v = tap(rng);
            for (int& v : r) v = tap(rng);
            for (int i = 0; i < c.kh; ++i)
                for (int j = 0; j < c.kw; ++j) k[std::size_t(i) * c.kw + j] = zot16s(a[i] * r[j]);
        }
        Blocks b({c.kw, c.kh}, {c.rw, c.rh}, type_code<T>(), DataType16s, C);
        ASSERT_GE(zotiFilterBorderInit_16s(k.data(), {c.kw, c.kh}, divisor, type_code<T>(), C, mode,
                                           b.s()), 0);
        run_and_check(s, b, c, offset, [&](int x, int y, int ch) {
            const long long sum = s.template window<long long>(x, y, ch, k);
            return saturate<T>(double(round_div(sum, divisor, mode) + offset));
        });
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// 8u keeps integer taps in every layout; one-channel 16s with kernels of at least 3x2 (the
// others are float taps, below). Divisors of every class: 1, a power of two, others, negative.
TEST(FilterBorder, IntegerTaps8u) {
    for (int mode : {0, 1, 2}) {
        integer_taps<zot8u, 1>(4, mode, 0, 40);
        integer_taps<zot8u, 3>(7, mode, 0, 40);
        integer_taps<zot8u, 4>(-6, mode, 0, 40);
    }
    integer_taps<zot8u, 1>(1, 1, 0, 3);
    integer_taps<zot8u, 1>(10, 2, 50, 40);   // offset after the rounding
    integer_taps<zot8u, 3>(2, 0, -20, 40);
    // Small negative quotients above a positive offset: toward zero, not down.
    for (int mode : {0, 1, 2}) integer_taps<zot8u, 1>(4, mode, 100, 3);
    integer_taps<zot8u, 4>(-3, 0, 100, 3);
    // Sums beyond 2^24 (32-bit integer sums) and separable kernels (a column pass, then a row
    // pass), each with small and large taps.
    for (int mode : {0, 1, 2}) {
        integer_taps<zot8u, 1>(1000, mode, 0, 30000);
        integer_taps<zot8u, 3>(4096, mode, 0, 30000);
        integer_taps<zot8u, 3>(5, mode, 0, 6, true);
        integer_taps<zot8u, 1>(3000, mode, 0, 180, true);
        integer_taps<zot8u, 4>(-7, mode, 0, 30, true);
    }
}

// 8u with integer taps whose sums stay within 16 bits: the sums and the rounded quotient are exact
// integer steps, so no floating-point flag is raised, for any divisor (here 9, 25, 13 and -7, none
// a power of two, whose 1 / |d| in floating point would be inexact), in every layout and case.
TEST(FilterBorder, IntegerTaps8uSixteenBitSumsRaiseNoFlag) {
    auto rng = zt::seeded_rng("general integer taps flags");
    const unsigned csr = _mm_getcsr();
    auto run = [&](auto ch, int divisor, int tap) {
        constexpr int C = decltype(ch)::value;
        for (const Case& c : cases()) {
            Scene<zot8u, C> s(c, rng, 0, 0);
            std::vector<zot16s> k(std::size_t(c.kw) * c.kh, zot16s(tap));
            Blocks b({c.kw, c.kh}, {c.rw, c.rh}, DataType8u, DataType16s, C);
            ASSERT_GE(zotiFilterBorderInit_16s(k.data(), {c.kw, c.kh}, divisor, DataType8u, C, 1, b.s()), 0);
            _mm_setcsr(csr & ~0x3Fu);
            const StatusCode st = s.run(b.s(), b.b());
            const unsigned flags = _mm_getcsr() & 0x3Fu;
            _mm_setcsr(csr);
            ASSERT_EQ(st, StatusOk);
            EXPECT_EQ(flags, 0u) << describe(c) << " channels " << C << " divisor " << divisor << " tap " << tap;
        }
    };
    run(std::integral_constant<int, 1>{}, 9, 1);
    run(std::integral_constant<int, 1>{}, 25, 1);
    run(std::integral_constant<int, 3>{}, 13, 2);
    run(std::integral_constant<int, 4>{}, -7, 1);
}

TEST(FilterBorder, IntegerTaps16s) {
    for (int mode : {0, 1, 2}) {
        integer_taps<zot16s, 1>(3, mode, 0, 300);
        integer_taps<zot16s, 1>(-8, mode, 0, 300);
        integer_taps<zot16s, 1>(5, mode, 0, 20);         // sums below 2^24
        integer_taps<zot16s, 1>(16, mode, 0, 20);
        integer_taps<zot16s, 1>(64, mode, 0, 3000);
        integer_taps<zot16s, 1>(7, mode, 0, 4, true);    // separable
        integer_taps<zot16s, 1>(99, mode, 0, 40, true);
    }
}

// Sums that leave 32 bits take exact 64-bit sums: 8u with 17x17 taps of +-32767, 16s with taps
// whose magnitudes add up beyond 65535.
TEST(FilterBorder, IntegerTapsWideSums) {
    auto rng = zt::seeded_rng("general wide sums");
    for (int variant = 0; variant < 2; ++variant) {
        const int kw = variant ? 3 : 17, kh = variant ? 3 : 17;
        const int rw = 23, rh = 21;
        Case c{rw, rh, kw, kh, 3};
        std::vector<zot16s> k(std::size_t(kw) * kh);
        std::uniform_int_distribution<int> sign(0, 1);
        for (auto& t : k) t = zot16s(sign(rng) ? 32767 : (variant ? 30000 : -32767));
        const int divisor = variant ? 5 : 1000003;
        auto check = [&](auto tag) {
            using T = decltype(tag);
            Scene<T, 1> s(c, rng, 0, 0);
            Blocks b({kw, kh}, {rw, rh}, type_code<T>(), DataType16s, 1);
            ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k.data(), {kw, kh}, divisor, type_code<T>(),
                                                         1, 1, b.s()));
            ASSERT_EQ(StatusOk, s.run(b.s(), b.b()));
            for (int y = 0; y < rh; ++y)
                for (int x = 0; x < rw; ++x) {
                    const long long sum = s.template window<long long>(x, y, 0, k);
                    ASSERT_EQ(saturate<T>(double(round_div(sum, divisor, 1))), double(s.dst.at(x, y)))
                        << x << "," << y;
                }
        };
        if (variant == 0) check(zot8u{});
        else check(zot16s{});
    }
}

// 8u sums whose bound (the sum of |taps| x 255), plus half the divisor or the offset, sits at
// 32767 or just past it: every kernel adds up |taps| to 128 (a bound of 32640), so divisors of
// 255 and below and offsets up to 127 keep the bound, 256 and 128 pass it. Sources of 255
// everywhere reach the bound itself; random sources (biased to 0 and 255) the mixed-sign sums.
TEST(FilterBorder, IntegerTaps8uNearSixteenBits) {
    auto rng = zt::seeded_rng("general 16-bit bound");
    struct Kernel {
        int kw, kh;
        std::vector<int> col, row;  // an outer product when both are given
        std::vector<int> taps;      // otherwise the taps, row-major
    };
    const Kernel kernels[] = {
        {1, 1, {}, {}, {128}},
        {3, 3, {1, 2, 1}, {8, 16, 8}, {}},
        {5, 5, {1, -2, 2, -2, 1}, {-2, 4, -4, 4, 2}, {}},
        {4, 3, {}, {}, {20, -5, 9, -16, 3, 11, -1, 7, -14, 30, -4, 8}},
    };
    // divisor, offset: the bound + divisor / 2 and the bound + |offset| at 32767 or past it.
    const int settings[][2] = {{255, 0}, {256, 0}, {254, 127}, {-255, -127}, {2, 128},
                               {1, 127}, {1, 128}, {1, -128}, {3, 0}, {-16, 0}, {64, 127}};
    for (const Kernel& kn : kernels) {
        std::vector<zot16s> k(std::size_t(kn.kw) * kn.kh);
        for (int r = 0; r < kn.kh; ++r)
            for (int j = 0; j < kn.kw; ++j)
                k[std::size_t(r) * kn.kw + j] =
                    zot16s(kn.col.empty() ? kn.taps[std::size_t(r) * kn.kw + j] : kn.col[r] * kn.row[j]);
        long long absSum = 0;
        for (zot16s t : k) absSum += t < 0 ? -t : t;
        ASSERT_EQ(128, absSum);
        for (const auto& st : settings)
            for (int mode : {0, 1, 2})
                for (bool bright : {true, false}) {
                    const Case c{37, 6, kn.kw, kn.kh, 0x53};
                    SCOPED_TRACE(describe(c) + " divisor " + std::to_string(st[0]) + " offset " +
                                 std::to_string(st[1]) + " mode " + std::to_string(mode));
                    Scene<zot8u, 1> s(c, rng, 0, 0);
                    if (bright) s.src.fill(255);
                    s.vals[0] = 255;
                    Blocks b({kn.kw, kn.kh}, {c.rw, c.rh}, DataType8u, DataType16s, 1);
                    ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k.data(), {kn.kw, kn.kh}, st[0],
                                                                 DataType8u, 1, mode, b.s()));
                    run_and_check(s, b, c, st[1], [&](int x, int y, int ch) {
                        const long long sum = s.template window<long long>(x, y, ch, k);
                        return saturate<zot8u>(double(round_div(sum, st[0], mode) + st[1]));
                    });
                    if (::testing::Test::HasFatalFailure()) return;
                }
    }
}

// 8u outer products u x v whose column sums (at most sum |u| x 255) stay within 16 bits while the
// whole sum does not (each v here has no common divisor, so u is the column the kernel factors to): sum |u| = 128 reaches column sums of +-32640 on a source of 255 (with the
// column's signs alike), 129 passes the 16-bit bound; sum |v| puts the whole sum beyond 2^16 or
// beyond 2^24. Zero rows at the top and inside, negative taps, every border kind and in-memory
// sides, rows long enough for whole blocks and tails. The reference is the exact 64-bit sum.
template <int C>
void separable_column_bound(std::mt19937_64& rng) {
    struct Kernel {
        std::vector<int> u, v;  // K[r][j] = u[r] x v[j]
    };
    const Kernel kernels[] = {
        {{64, 64, 0}, {3, -5, 7}},                  // sum |u| 128, sum below 2^24
        {{0, 64, -64}, {3, -5, 7, 1, 2, -9, 4}},    // a zero first row, mixed signs
        {{64, 0, -32, 32}, {251, -250, 20}},        // sum beyond 2^24 (32-bit sums)
        {{64, 65, 0}, {3, -5, 7}},                  // sum |u| 129: past the 16-bit bound
        {{16, 32, 32, 32, 16}, {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1}},
    };
    const int divisors[] = {1, 7, -256, 1000};
    const unsigned borders[] = {1, 3, 6, 0xF0, 0x53, 0xA6};
    for (const Kernel& kn : kernels) {
        const int kw = int(kn.v.size()), kh = int(kn.u.size());
        std::vector<zot16s> k(std::size_t(kw) * kh);
        for (int r = 0; r < kh; ++r)
            for (int j = 0; j < kw; ++j) k[std::size_t(r) * kw + j] = zot16s(kn.u[r] * kn.v[j]);
        for (int rw : {37, 130})
            for (unsigned border : borders)
                for (bool bright : {true, false}) {
                    const Case c{rw, 5, kw, kh, border};
                    Scene<zot8u, C> s(c, rng, 0, 0);
                    if (bright) s.src.fill(255);
                    for (auto& v : s.vals) v = 255;
                    const int divisor = divisors[(rw + border) % 4];
                    const int mode = int(border % 3);
                    SCOPED_TRACE(describe(c) + " divisor " + std::to_string(divisor) + " mode " +
                                 std::to_string(mode) + (bright ? " bright" : " random"));
                    Blocks b({kw, kh}, {c.rw, c.rh}, DataType8u, DataType16s, C);
                    ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k.data(), {kw, kh}, divisor,
                                                                 DataType8u, C, mode, b.s()));
                    run_and_check(s, b, c, 0, [&](int x, int y, int ch) {
                        long long sum = 0;
                        for (int r = 0; r < kh; ++r)
                            for (int j = 0; j < kw; ++j)
                                sum += (long long)kn.u[r] * kn.v[j] *
                                       (long long)s.at(x + j - (kw - 1) / 2, y + r - (kh - 1) / 2, ch);
                        return saturate<zot8u>(double(round_div(sum, divisor, mode)));
                    });
                    if (::testing::Test::HasFatalFailure()) return;
                }
    }
}

TEST(FilterBorder, IntegerTaps8uSeparableColumnBound) {
    auto rng = zt::seeded_rng("general separable column bound");
    separable_column_bound<1>(rng);
    separable_column_bound<4>(rng);
}

// 8u quotients of single-precision sums at their rounding's decision points: a kernel of one
// non-zero tap t (3x1, no second row: the one-pass sums; 3x3 and 2x2: a column pass and a row
// pass) makes every sum t x p, so that a divisor of 2t puts every odd pixel p on a tie, 2t + 1
// and 2t - 1 just beside one, and 256 ties where 200 p = 128 (mod 256). t = 200 keeps every sum
// below 2^22, t = 20000 takes sums beyond it (up to 5100000, below 2^24). Each under every
// processor rounding mode, which must not move a quotient; the offset of 128 shows the negative
// quotients of a negative divisor. The reference is the exact 64-bit quotient.
TEST(FilterBorder, IntegerTaps8uQuotientTies) {
    auto rng = zt::seeded_rng("general quotient ties");
    struct Kernel {
        int kw, kh, at;  // the non-zero tap's index, row-major
    };
    const Kernel kernels[] = {{3, 1, 1}, {3, 3, 4}, {2, 2, 3}};
    const int fpModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    for (const Kernel& kn : kernels)
        for (int t : {200, 20000}) {
            std::vector<zot16s> k(std::size_t(kn.kw) * kn.kh, 0);
            k[std::size_t(kn.at)] = zot16s(t);
            for (int divisor : {2 * t, -2 * t, 2 * t + 1, 2 * t - 1, 256})
                for (int rw : {37, 130})
                    for (int mode : {0, 1, 2})
                        for (int fp : fpModes) {
                            const Case c{rw, 4, kn.kw, kn.kh, 1};
                            SCOPED_TRACE(describe(c) + " tap " + std::to_string(t) + " divisor " +
                                         std::to_string(divisor) + " mode " + std::to_string(mode) +
                                         " fp " + std::to_string(fp));
                            Scene<zot8u, 1> s(c, rng, 0, 0);
                            Blocks b({kn.kw, kn.kh}, {c.rw, c.rh}, DataType8u, DataType16s, 1);
                            ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k.data(), {kn.kw, kn.kh}, divisor,
                                                                         DataType8u, 1, mode, b.s()));
                            ASSERT_EQ(StatusOk, zotiFilterBorderSetMode(HintQuick, 128, b.s()));
                            std::fesetround(fp);
                            const StatusCode st = s.run(b.s(), b.b());
                            std::fesetround(FE_TONEAREST);
                            ASSERT_EQ(StatusOk, st);
                            for (int y = 0; y < c.rh; ++y)
                                for (int x = 0; x < c.rw; ++x) {
                                    const long long sum = s.template window<long long>(x, y, 0, k);
                                    ASSERT_EQ(saturate<zot8u>(double(round_div(sum, divisor, mode) + 128)),
                                              double(s.dst.at(x, y, 0)))
                                        << "at " << x << "," << y << " sum " << sum;
                                }
                        }
        }
}

// --- Float taps -------------------------------------------------------------------------------

// Taps that are multiples of 1/8 (from 16-bit taps over 8, or float taps) and pixels small enough
// that every float product and partial sum is exact: the result is then the exactly rounded
// double sum, halves included.
// nonZero: taps of 1 to 8 eighths, either sign, none zero.
template <class T, int C>
void exact_float_taps(int mode, int offset, bool viaInteger, const std::vector<Case>& all = cases(),
                      bool nonZero = false) {
    auto rng = zt::seeded_rng("general exact float taps");
    const double pixHi = std::is_same_v<T, zot32f> ? 256 : 0;
    for (const Case& c : all) {
        SCOPED_TRACE(describe(c) + " mode " + std::to_string(mode));
        Scene<T, C> s(c, rng, -pixHi, pixHi);
        if constexpr (std::is_same_v<T, zot32f>) {  // whole numbers
            for (int y = 0; y < s.src.height(); ++y)
                for (int i = 0; i < s.src.width() * C; ++i) s.src.row(y)[i] = std::floor(s.src.row(y)[i]);
            for (float& v : s.vals) v = std::floor(v);
        }
        const int n = c.kw * c.kh;
        std::uniform_int_distribution<int> tap(-8, 8);
        std::vector<double> k(static_cast<std::size_t>(n));
        std::vector<zot16s> k16(static_cast<std::size_t>(n));
        std::vector<zot32f> k32(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            k16[i] = zot16s(tap(rng));
            if (nonZero && k16[i] == 0) k16[i] = zot16s(rng() % 2 ? 8 : -8);
            k[i] = k16[i] / 8.0;
            k32[i] = float(k[i]);
        }
        const int tapType = viaInteger ? DataType16s : DataType32f;
        Blocks b({c.kw, c.kh}, {c.rw, c.rh}, type_code<T>(), tapType, C);
        if (viaInteger)
            ASSERT_GE(zotiFilterBorderInit_16s(k16.data(), {c.kw, c.kh}, 8, type_code<T>(), C, mode, b.s()), 0);
        else
            ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k32.data(), {c.kw, c.kh}, type_code<T>(), C, mode, b.s()));
        run_and_check(s, b, c, offset, [&](int x, int y, int ch) {
            const double v = s.template window<double>(x, y, ch, k) + offset;
            return std::is_same_v<T, zot32f> ? v : saturate<T>(round_mode(v, mode));
        });
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(FilterBorder, FloatTapsExact8u) {
    for (int mode : {0, 1, 2}) {
        exact_float_taps<zot8u, 1>(mode, 0, false);
        exact_float_taps<zot8u, 3>(mode, 0, false);
        exact_float_taps<zot8u, 4>(mode, 0, false);
    }
    exact_float_taps<zot8u, 1>(2, 100, false);  // the offset before the rounding
}

// Rows of up to 8,400 elements, which the sums may take in several parts: an element on either
// side of a part's end gets the same exact sum as any other. Tall kernels over many rows (an odd
// count: a last row alone), whose window rows the sums may keep in a ring of kh + 1 rows, reused
// again and again down the region; 16-bit data with kernels of more than 25 taps takes that path
// too. Inner rows of 58 and 51 elements (one channel): a step of the sums and a few more, which a
// last step over the row's end may take again.
TEST(FilterBorder, FloatTapsExact8uLongRows) {
    const std::vector<Case> wide = {{700, 3, 11, 11, 1}, {2100, 2, 3, 3, 0xF0}, {1333, 3, 9, 2, 6},
                                    {661, 5, 12, 1, 3},  {150, 29, 11, 9, 1},  {97, 40, 13, 13, 6},
                                    {64, 7, 7, 7, 6},    {53, 4, 3, 5, 1}};
    exact_float_taps<zot8u, 1>(1, 0, false, wide);
    exact_float_taps<zot8u, 3>(0, 0, false, wide);
    exact_float_taps<zot8u, 4>(2, 0, false, wide);
    exact_float_taps<zot16s, 1>(1, 0, false, wide);
    exact_float_taps<zot16u, 3>(2, 0, false, wide);
}

// Tall regions whose columns beside the edges are formed apart from the block between them, in
// bands as wide as whole vectors of the sums, with taps none of which is zero: every border kind,
// sides in memory and built, a region whose side bands are filtered in pieces of rows (60 x 150),
// widths that leave the right band several widths; the exactly rounded double sum for 16u, 16s,
// 8u (with an offset, which keeps the float sums) and 32f, one and more channels.
TEST(FilterBorder, FloatTapsExactSideBands) {
    std::vector<Case> tall;
    const int shapes[][4] = {{60, 150, 11, 11}, {100, 60, 5, 5}, {61, 90, 9, 13}, {37, 70, 7, 7}, {50, 64, 13, 9}};
    for (const auto& t : shapes)
        for (unsigned b : {1u, 3u, 6u, 0x43u, 0x86u, 0x33u}) tall.push_back({t[0], t[1], t[2], t[3], b});
    exact_float_taps<zot16u, 1>(1, 0, false, tall, true);
    exact_float_taps<zot16u, 3>(2, 5, false, tall, true);
    exact_float_taps<zot16s, 1>(0, 0, false, tall, true);
    exact_float_taps<zot16s, 4>(1, 0, false, tall, true);
    exact_float_taps<zot8u, 1>(1, 3, false, tall, true);
    exact_float_taps<zot32f, 1>(1, 0, false, tall, true);
    exact_float_taps<zot32f, 3>(1, 0, false, tall, true);
}

TEST(FilterBorder, FloatTaps16u16sFromIntegerTaps) {
    // 16u always, 16s with three or four channels, one row, one column or a width below 3: the
    // 16-bit taps over the divisor become float taps.
    for (int mode : {0, 1, 2}) {
        exact_float_taps<zot16u, 1>(mode, 0, true);
        exact_float_taps<zot16u, 3>(mode, 0, true);
        exact_float_taps<zot16u, 4>(mode, 0, true);
        exact_float_taps<zot16s, 3>(mode, 0, true);
        exact_float_taps<zot16s, 4>(mode, 0, true);
        exact_float_taps<zot16s, 1>(mode, 0, true);  // float taps for the narrow kernels
    }
    exact_float_taps<zot16u, 1>(1, -7, true);
}

TEST(FilterBorder, FloatTaps16s32fExact) {
    for (int mode : {0, 1, 2}) exact_float_taps<zot16s, 1>(mode, 0, false);
    exact_float_taps<zot32f, 1>(1, 0, false);
    exact_float_taps<zot32f, 3>(1, 0, false);
    exact_float_taps<zot32f, 4>(1, 0, false);
}

// Float taps that are outer products of whole-number rows over a power of two (the smoothing
// kernels' form), zeros and negative factors among them: every float sum is exact (sum |tap| x the
// largest pixel stays below 2^24 times the power), so the result is the exactly rounded double
// sum, ties included, whether the filter sums the kernel whole or by its factors.
TEST(FilterBorder, FloatTapsSeparableDyadic) {
    struct Kern {
        std::vector<int> col, row;
        int shift;  // the taps are col[r] x row[j] / 2^shift
    };
    const std::vector<Kern> kernels = {{{1, 2, 1}, {1, 2, 1}, 4},
                                       {{1, 2, 1}, {1, 4, 6, 4, 1}, 6},
                                       {{1, 2, 3, 4, 3, 2, 1}, {1, 2, 3, 4, 3, 2, 1}, 8},
                                       {{1, 0, -1}, {3, 10, 3}, 5},
                                       {{-1, 2, -1, 0}, {1, 1}, 1}};
    const std::vector<Case> regions = {{37, 9, 0, 0, 1}, {70, 6, 0, 0, 6}, {3, 2, 0, 0, 0xF0},
                                       {1, 1, 0, 0, 0x46}, {131, 4, 0, 0, 3}};
    auto run = [&](auto tag, auto chans) {
        using T = decltype(tag);
        constexpr int C = decltype(chans)::value;
        auto rng = zt::seeded_rng("general separable dyadic");
        for (const Kern& kn : kernels)
            for (Case c : regions)
                for (int mode : {0, 1, 2}) {
                    c.kw = int(kn.row.size());
                    c.kh = int(kn.col.size());
                    SCOPED_TRACE(describe(c) + " mode " + std::to_string(mode));
                    Scene<T, C> s(c, rng, 0, 0);
                    std::vector<double> k;
                    std::vector<zot32f> k32;
                    for (int a : kn.col)
                        for (int b : kn.row) {
                            k.push_back(std::ldexp(double(a * b), -kn.shift));
                            k32.push_back(float(k.back()));
                        }
                    Blocks b({c.kw, c.kh}, {c.rw, c.rh}, type_code<T>(), DataType32f, C);
                    ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k32.data(), {c.kw, c.kh}, type_code<T>(), C,
                                                                 RoundMode(mode), b.s()));
                    run_and_check(s, b, c, 0, [&](int x, int y, int ch) {
                        return saturate<T>(round_mode(s.template window<double>(x, y, ch, k), mode));
                    });
                    if (::testing::Test::HasFatalFailure()) return;
                }
    };
    run(zot8u{}, std::integral_constant<int, 1>{});
    run(zot8u{}, std::integral_constant<int, 3>{});
    run(zot16s{}, std::integral_constant<int, 1>{});
    run(zot16s{}, std::integral_constant<int, 4>{});
}

// Dyadic taps past the bound of exact sums: a partial sum above 2^24 is rounded (to an even
// number there) before the later taps cancel it, and the filter's result is that of its float
// sums, not of the exact sum. One output pixel: a row of taps over a row of pixels in memory,
// the kernel's other rows zero (the pixels they meet 0), 7x2 for 8u and 3x3 for 16s, forms that
// would otherwise run as integer taps. The reference runs the float sums one tap at a time, each
// multiply-add rounded once: its x x tap + acc is a whole number below 2^53, exact in double, and
// converting that to single precision is the one rounding (in the current rounding mode, as the
// filter's sums are); the zero taps add nothing.
TEST(FilterBorder, FloatTapsPastExactBound) {
    struct Fixture {
        std::vector<float> taps;  // the kernel's first row
        std::vector<int> pixels;  // the row it meets
        int kh;
        double exact;  // the exact sum, which the float sums miss
    };
    // 8u: 23000 x 765 + 77 = 17,595,077, odd above 2^24, rounds to 17,595,076 (nearest, a tie to
    // even, or downward) or 17,595,078 (upward); the taps' |sum| x 255 is 30.6 million. 16s:
    // 301 x 32767 + 301 x 32766 = 19,725,433 rounds to 19,725,432 or 19,725,434, before
    // -602 x 32766.
    const Fixture f8 = {{23000, 23000, 23000, 1, -23000, -23000, -23000}, {255, 255, 255, 77, 255, 255, 255}, 2, 77};
    const Fixture f16 = {{301, 301, -602}, {32767, 32766, 32766}, 3, 301};
    auto run = [](const Fixture& f, auto tag) {
        using T = decltype(tag);
        const int kw = int(f.taps.size()), kh = f.kh, ax = (kw - 1) / 2, ay = (kh - 1) / 2;
        std::vector<float> taps(std::size_t(kw) * kh, 0.0f);
        std::copy(f.taps.begin(), f.taps.end(), taps.begin());
        std::vector<T> block(std::size_t(kw) * kh, T(0));
        std::copy(f.pixels.begin(), f.pixels.end(), block.begin());
        for (int fp : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD})
            for (int mode : {0, 1, 2}) {
                SCOPED_TRACE("type " + std::to_string(type_code<T>()) + " fp " + std::to_string(fp) + " mode " +
                             std::to_string(mode));
                Blocks b({kw, kh}, {1, 1}, type_code<T>(), DataType32f, 1);
                ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(taps.data(), {kw, kh}, type_code<T>(), 1,
                                                             RoundMode(mode), b.s()));
                T out = 0;
                std::fesetround(fp);
                float acc = 0;
                for (int j = 0; j < kw; ++j) acc = float(double(acc) + double(f.pixels[j]) * double(f.taps[j]));
                const StatusCode st = filter_fn<T, 1>()(block.data() + std::size_t(ay) * kw + ax, int(sizeof(T)) * kw,
                                                        &out, int(sizeof(T)), {1, 1}, BorderType(0xF0), nullptr,
                                                        b.s(), b.b());
                std::fesetround(FE_TONEAREST);
                ASSERT_EQ(StatusOk, st);
                ASSERT_NE(double(acc), f.exact);  // the fixture reaches a rounded partial sum
                EXPECT_EQ(saturate<T>(round_mode(double(acc), mode)), double(out));
            }
    };
    run(f8, zot8u{});
    run(f16, zot16s{});
}

// Random real taps on 32f: each sum within n x 2^-23 of the sum of |tap x pixel| of the double
// sum (a sum of n single-precision fused multiply-adds, each rounded once).
TEST(FilterBorder, FloatTapsWithinBound32f) {
    auto rng = zt::seeded_rng("general float bound");
    std::uniform_real_distribution<double> tap(-2, 2);
    for (const Case& c : cases()) {
        SCOPED_TRACE(describe(c));
        Scene<zot32f, 3> s(c, rng, -100, 100);
        const int n = c.kw * c.kh;
        std::vector<zot32f> k32(static_cast<std::size_t>(n));
        std::vector<double> k(static_cast<std::size_t>(n)), ka(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            k32[i] = float(tap(rng));
            k[i] = k32[i];
            ka[i] = std::fabs(k[i]);
        }
        Blocks b({c.kw, c.kh}, {c.rw, c.rh}, DataType32f, DataType32f, 3);
        ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k32.data(), {c.kw, c.kh}, DataType32f, 3, 1, b.s()));
        ASSERT_EQ(StatusOk, s.run(b.s(), b.b()));
        for (int y = 0; y < c.rh; ++y)
            for (int x = 0; x < c.rw; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const double want = s.template window<double>(x, y, ch, k);
                    double mag = 0;
                    const int ax = (c.kw - 1) / 2, ay = (c.kh - 1) / 2;
                    for (int r = 0; r < c.kh; ++r)
                        for (int j = 0; j < c.kw; ++j)
                            mag += ka[std::size_t(r) * c.kw + j] * std::fabs(s.at(x + j - ax, y + r - ay, ch));
                    ASSERT_NEAR(want, s.dst.at(x, y, ch), n * std::ldexp(mag, -23) + 1e-30)
                        << x << "," << y << "," << ch;
                }
    }
}

// Float taps that are integers over a divisor, rounded to single precision (outer products over
// 81, mixed signs over 27, a box over 9, 4x4 over 63, 3x5 over 45, over 10; 11x11 over 1296 and
// 7x7 over 4095, whose integer sums leave 16 bits, and whose quotients lie on and beside ties):
// the results and the precision flag are those of the float sums, whichever way the filter forms
// them. The reference runs each sum one tap at a time in the caller's rounding mode: its
// x x tap + acc is exact in double (at most 47 significant bits), so converting it to single
// precision is the one rounding of the multiply-add, and the flag is up exactly where some
// conversion changed the value. Every processor rounding mode and RoundMode, 8u and 16s data
// (16s small and full-range: the latter too wide for the proof of the integer form), borders
// of every kind, regions with and without inner windows; and a source of zeros, whose sums are
// all exact, leaves the flag down.
TEST(FilterBorder, FloatTapsNearIntegerOverDivisor) {
    struct K {
        int kw, kh, d;
        std::vector<int> m;
    };
    auto outer = [](std::vector<int> u, std::vector<int> v) {
        std::vector<int> m;
        for (int a : u)
            for (int b : v) m.push_back(a * b);
        return m;
    };
    const std::vector<K> kernels = {
        {5, 5, 81, outer({1, 2, 3, 2, 1}, {1, 2, 3, 2, 1})},
        {5, 5, 27, outer({1, -2, 3, -2, 1}, {2, 0, 1, 0, 2})},
        {3, 3, 9, std::vector<int>(9, 1)},
        {4, 4, 63, outer({1, 3, 3, 1}, {1, 3, 3, 1})},
        {3, 5, 45, outer({1, 2, 3, 2, 1}, {1, 2, 1})},
        {3, 3, 10, {1, 1, 1, 1, 2, 1, 1, 1, 1}},
        {11, 11, 1296, outer({1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1})},
        {7, 7, 4095, outer({1, 3, 5, 7, 5, 3, 1}, {5, 9, 13, 15, 13, 9, 5})},
    };
    auto rng = zt::seeded_rng("general near-integer taps");
    // large: a region of 42,000 pixels (calls of 2^20 multiply-adds and more, which the filter
    // may form otherwise) for the 5x5, 11x11 and 7x7 kernels over 81, 1296 and 4095.
    auto run = [&](auto tag, auto chans, double lo, double hi, bool large = false) {
        using T = decltype(tag);
        constexpr int C = decltype(chans)::value;
        const std::vector<std::pair<int, int>> regions =
            large ? std::vector<std::pair<int, int>>{{210, 200}}
                  : std::vector<std::pair<int, int>>{{37, 9}, {70, 6}, {5, 7}, {3, 2}, {1, 1}, {45, 14}};
        const std::vector<unsigned> borders = large ? std::vector<unsigned>{1u, 0xF0u} : std::vector<unsigned>{1u, 3u, 6u, 0xF0u, 0xA3u};
        for (std::size_t ki = 0; ki < kernels.size(); ++ki)
            for (const auto& r : regions)
                for (unsigned border : borders)
                    for (int fp : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO})
                        for (int mode : {0, 1, 2})
                            for (bool zeros : {false, true}) {
                                const K& k = kernels[ki];
                                if (large && ki != 0 && ki != 6 && ki != 7) continue;
                                const Case c{r.first, r.second, k.kw, k.kh, border};
                                SCOPED_TRACE(describe(c) + " divisor " + std::to_string(k.d) + " type " +
                                             std::to_string(type_code<T>()) + " fp " + std::to_string(fp) +
                                             " mode " + std::to_string(mode) + (zeros ? " zeros" : ""));
                                Scene<T, C> s(c, rng, lo, hi);
                                // Integer fills take the type's range: the source and the
                                // border's values are drawn from lo .. hi here.
                                std::uniform_int_distribution<int> draw{int(lo), int(hi)};
                                for (int y = 0; y < s.src.height(); ++y)
                                    for (int x = 0; x < s.src.width() * C; ++x) s.src.row(y)[x] = zeros ? T(0) : T(draw(rng));
                                for (T& v : s.vals) v = zeros ? T(0) : T(draw(rng));
                                const int n = k.kw * k.kh;
                                std::vector<float> taps(static_cast<std::size_t>(n));
                                for (int i = 0; i < n; ++i) taps[i] = float(k.m[i]) / float(k.d);
                                Blocks b({k.kw, k.kh}, {c.rw, c.rh}, type_code<T>(), DataType32f, C);
                                ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(taps.data(), {k.kw, k.kh}, type_code<T>(),
                                                                             C, RoundMode(mode), b.s()));
                                std::fesetround(fp);
                                std::feclearexcept(FE_ALL_EXCEPT);
                                const StatusCode st = s.run(b.s(), b.b());
                                const bool raised = std::fetestexcept(FE_INEXACT) != 0;
                                bool inexact = false;
                                std::vector<double> want;
                                const int ax = (k.kw - 1) / 2, ay = (k.kh - 1) / 2;
                                for (int y = 0; y < c.rh; ++y)
                                    for (int x = 0; x < c.rw; ++x)
                                        for (int ch = 0; ch < C; ++ch) {
                                            float acc = 0;
                                            for (int i = 0; i < n; ++i) {
                                                const double v = double(acc) + double(taps[i]) *
                                                                 s.at(x + i % k.kw - ax, y + i / k.kw - ay, ch);
                                                acc = float(v);
                                                inexact = inexact || double(acc) != v;
                                            }
                                            want.push_back(acc);
                                        }
                                std::fesetround(FE_TONEAREST);
                                for (double& v : want) v = saturate<T>(round_mode(v, mode));
                                ASSERT_EQ(StatusOk, st);
                                ASSERT_TRUE(s.dst.guards_intact());
                                EXPECT_EQ(inexact, raised);
                                if (zeros) {
                                    EXPECT_FALSE(raised);
                                }
                                std::size_t i = 0;
                                for (int y = 0; y < c.rh; ++y)
                                    for (int x = 0; x < c.rw; ++x)
                                        for (int ch = 0; ch < C; ++ch, ++i)
                                            ASSERT_EQ(want[i], double(s.dst.at(x, y, ch))) << x << "," << y << "," << ch;
                            }
    };
    run(zot8u{}, std::integral_constant<int, 1>{}, 0, 255);
    run(zot8u{}, std::integral_constant<int, 3>{}, 0, 255);
    run(zot16s{}, std::integral_constant<int, 1>{}, -300, 300);
    run(zot16s{}, std::integral_constant<int, 1>{}, -32768, 32767);
    run(zot8u{}, std::integral_constant<int, 1>{}, 0, 255, true);
    // 16s in large regions: elements of one sign, of both, and of the whole range.
    run(zot16s{}, std::integral_constant<int, 1>{}, 0, 255, true);
    run(zot16s{}, std::integral_constant<int, 1>{}, -300, 300, true);
    run(zot16s{}, std::integral_constant<int, 1>{}, -32768, 32767, true);
}

// 32f sums of float taps, bit for bit: each element's sum is acc = fma(src, tap, acc) from +0,
// the kernel's rows from the top and each row from the left, in whichever block of rows, step or
// tail it lies. Taps are multiples of 2^-20 within -2 .. 2 and elements multiples of 1/8 within
// -125 .. 125, so every partial sum is a multiple of 2^-23 below 2^15 in magnitude and
// acc + tap x src is exact in double: its conversion to single precision is the multiply-add's
// one rounding, which most steps take (the sums need up to 38 bits). Heights reach every count of
// rows left over from blocks of rows and pairs, widths every tail; one element of each source is
// a NaN, which every sum whose window meets it returns (quiet).
// The kernels (kw, kh) over the regions (width, height), each with the border words given (by
// replication and with every side in memory unless stated), in one, three and four channels.
void float_sums_bits(const char* seed, const std::vector<std::array<int, 2>>& kernels,
                     const std::vector<std::array<int, 2>>& regions,
                     const std::vector<unsigned>& borders = {1u, 0xF0u}) {
    auto rng = zt::seeded_rng(seed);
    std::uniform_int_distribution<int> tapDraw(-(1 << 21), 1 << 21), pixDraw(-1000, 1000);
    const std::uint32_t nanBits = 0x7FA01234u;  // a signalling NaN, returned quiet (0x7FE01234)
    auto run = [&](auto chans) {
        constexpr int C = decltype(chans)::value;
        for (const auto& k : kernels)
            for (const auto& r : regions)
                for (unsigned border : borders) {
                    const Case c{r[0], r[1], k[0], k[1], border};
                    SCOPED_TRACE(describe(c) + " channels " + std::to_string(C));
                    Scene<zot32f, C> s(c, rng, 0, 1);
                    for (int y = 0; y < s.src.height(); ++y)
                        for (int x = 0; x < s.src.width() * C; ++x) s.src.row(y)[x] = float(pixDraw(rng)) / 8;
                    for (float& v : s.vals) v = float(pixDraw(rng)) / 8;
                    const int nx = int(rng() % unsigned(c.rw)), ny = int(rng() % unsigned(c.rh)), nc = int(rng() % C);
                    s.src.row(ny + kMargin)[(nx + kMargin) * C + nc] = zt::float_of(nanBits);
                    const int n = c.kw * c.kh;
                    std::vector<float> taps(static_cast<std::size_t>(n));
                    for (float& t : taps) t = std::ldexp(float(tapDraw(rng)), -20);
                    Blocks b({c.kw, c.kh}, {c.rw, c.rh}, DataType32f, DataType32f, C);
                    ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(taps.data(), {c.kw, c.kh}, DataType32f, C,
                                                                 RoundHalfEven, b.s()));
                    ASSERT_EQ(StatusOk, s.run(b.s(), b.b()));
                    ASSERT_TRUE(s.dst.guards_intact());
                    const int ax = (c.kw - 1) / 2, ay = (c.kh - 1) / 2;
                    for (int y = 0; y < c.rh; ++y)
                        for (int x = 0; x < c.rw; ++x)
                            for (int ch = 0; ch < C; ++ch) {
                                float acc = 0;
                                bool nan = false;
                                for (int i = 0; i < n; ++i) {
                                    const double v = s.at(x + i % c.kw - ax, y + i / c.kw - ay, ch);
                                    nan = nan || std::isnan(v);
                                    if (!nan) acc = float(double(acc) + double(taps[i]) * v);
                                }
                                const std::uint32_t got = zt::bits_of(s.dst.at(x, y, ch));
                                if (nan) ASSERT_EQ(nanBits | 0x00400000u, got) << x << "," << y << "," << ch;
                                else ASSERT_EQ(zt::bits_of(acc), got) << x << "," << y << "," << ch;
                            }
                }
    };
    run(std::integral_constant<int, 1>{});
    run(std::integral_constant<int, 3>{});
    run(std::integral_constant<int, 4>{});
}

TEST(FilterBorder, FloatSumsBits32f) {
    float_sums_bits("general float sums bits", {{3, 3}, {5, 5}, {2, 7}, {7, 2}, {11, 11}, {1, 6}},
                    {{80, 1}, {17, 2}, {65, 4}, {16, 5}, {81, 6}, {33, 9}, {150, 11}, {64, 13}, {1, 12}});
}

// The same for kernels of 9 to 13 rows over regions of at least four times as many rows, whose
// sums are held for all of their rows at once, down columns of 32 elements: heights that leave
// each count of rows after whole cycles of the kernel's rows (with replication the block within
// the borders has kh - 1 rows fewer), widths that end in no partial column, in one of 1 to 16
// elements and of 17 to 31, kernels 1 to 17 columns wide.
TEST(FilterBorder, FloatSumsBits32fTallRegions) {
    float_sums_bits("general float sums bits, tall regions",
                    {{9, 9}, {11, 11}, {13, 13}, {3, 11}, {17, 9}, {1, 13}, {13, 9}},
                    {{45, 47}, {50, 54}, {60, 61}, {12, 72}, {71, 58}, {32, 53}});
}

// The same for every count of rows left after the last whole cycle of the kernel's rows: for a
// kernel of k rows, regions of 5k - 1 + r rows (r = 0 .. k - 1), whose block of rows the sums
// hold at once is 4k + r rows high with replication and 5k - 1 + r with every side in memory, so
// both borders leave each remainder r mod k; widths end in no partial column (32), in one of 17
// to 31 elements (60) and in one of 1 to 16 (39).
TEST(FilterBorder, FloatSumsBits32fEveryLastCycle) {
    for (int k : {9, 11, 13}) {
        std::vector<std::array<int, 2>> regions;
        const int widths[] = {32, 60, 39};
        for (int r = 0; r < k; ++r) regions.push_back({widths[r % 3], 5 * k - 1 + r});
        float_sums_bits("general float sums bits, last cycles", {{k, k}, {5, k}}, regions);
    }
}

// The same where the columns beside the region's edges are formed apart from the block between
// them, in bands as wide as whole vectors of the sums over tall regions: every border kind, sides
// in memory and built on the left and right, regions whose side bands are too tall for the work
// buffer to hold whole (60 x 150: filtered in pieces of rows), widths that leave the right band
// each of several widths after the block's whole vectors (37, 50, 61, 100), kernels 5 to 13 wide.
TEST(FilterBorder, FloatSumsBits32fWideSideBands) {
    float_sums_bits("general float sums bits, side bands", {{11, 11}, {9, 13}, {13, 9}, {5, 11}},
                    {{60, 150}, {37, 70}, {50, 64}, {61, 90}, {100, 60}},
                    {1u, 3u, 6u, 0x43u, 0x86u, 0x33u, 0xC6u});
}

// A window row meets only the tap rows of the outputs whose windows hold it, and raises only the
// flags of those products. With every side in memory, the first window row (ay rows above the
// region) holds 2^100 in every element and meets tap row 0 alone (in output row 0's sums), the
// last (ry rows below the region) likewise tap row kh - 1 alone (output row rh - 1's); those tap
// rows are 1, the rows between 2^40, and every other element 1. Every product is then at most
// 2^100 and every sum below 2^105, where 2^100 times a tap of 2^40 would overflow: no overflow or
// underflow flag may rise, whatever rows a block of outputs sums at once, and every output is
// finite.
TEST(FilterBorder, FloatSumsEdgeRowsRaiseOnlyTheirFlags) {
    const float big = std::ldexp(1.0f, 100), mid = std::ldexp(1.0f, 40);
    for (int k : {9, 11, 13})
        for (int rh : {4 * k, 4 * k + 5, 70}) {
            const Case c{37, rh, k, k, 0xF0u};
            SCOPED_TRACE(describe(c));
            auto rng = zt::seeded_rng("general float edge rows");
            Scene<zot32f, 1> s(c, rng, 1, 1);
            const int ay = (k - 1) / 2, ry = k - 1 - ay;
            for (int y = 0; y < s.src.height(); ++y)
                for (int x = 0; x < s.src.width(); ++x)
                    s.src.row(y)[x] = y == kMargin - ay || y == kMargin + rh - 1 + ry ? big : 1.0f;
            std::vector<float> taps(std::size_t(k) * k, mid);
            for (int j = 0; j < k; ++j) taps[std::size_t(j)] = taps[std::size_t(k - 1) * k + j] = 1.0f;
            Blocks b({k, k}, {c.rw, c.rh}, DataType32f, DataType32f, 1);
            ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(taps.data(), {k, k}, DataType32f, 1, RoundHalfEven, b.s()));
            const unsigned saved = _mm_getcsr();
            _mm_setcsr(0x1F80);
            const StatusCode st = s.run(b.s(), b.b());
            const unsigned flags = _mm_getcsr() & 0x3F;
            _mm_setcsr(saved);
            ASSERT_EQ(StatusOk, st);
            EXPECT_EQ(0u, flags & 0x18u) << "flags 0x" << std::hex << flags;  // overflow, underflow
            for (int y = 0; y < c.rh; ++y)
                for (int x = 0; x < c.rw; ++x) ASSERT_TRUE(std::isfinite(s.dst.at(x, y, 0))) << x << "," << y;
        }
}

// Identical windows give identical results wherever they sit: a constant image filtered with
// any float kernel gives one value everywhere (replicate border), the tails and block boundaries
// included.
TEST(FilterBorder, SameWindowSameResult) {
    const int rw = 131, rh = 5;
    std::vector<zot32f> k(25);
    for (int i = 0; i < 25; ++i) k[i] = 0.1f + 0.013f * float(i);
    Blocks b({5, 5}, {rw, rh}, DataType32f, DataType32f, 1);
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k.data(), {5, 5}, DataType32f, 1, 1, b.s()));
    zt::Image<zot32f> src(rw, rh), dst(rw, rh);
    src.fill(0.7f);
    ASSERT_EQ(StatusOk, zotiFilterBorder_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(),
                                                 {rw, rh}, BorderReplicate, nullptr, b.s(), b.b()));
    for (int y = 0; y < rh; ++y)
        for (int x = 0; x < rw; ++x) ASSERT_EQ(dst.at(0, 0), dst.at(x, y)) << x << "," << y;
}

// Identical windows give identical bits also where a NaN tap meets a NaN element: a 5x5 kernel
// with a NaN tap (payload A) at row 0, column 3, over ones with NaN elements (payload B) placed so
// that the windows of outputs (6, 2) and (70, 2), one in a row's body and one in its last vector,
// are the same 25 values. Each output is NaN and the two carry the same bits (which of A and B the
// fused multiply-add keeps is the processor's matter; that the same window gives the same one is
// the filter's).
TEST(FilterBorder, SameWindowSameNaNWhereNaNsMeet) {
    const int k = 5, w = 80, h = 6, f = 2;
    auto nan = [](std::uint32_t u) {
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    };
    std::vector<zot32f> taps(25, 0.04f);
    taps[3] = nan(0x7FC0AAAAu);
    Blocks b({k, k}, {w, h}, DataType32f, DataType32f, 1);
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(taps.data(), {k, k}, DataType32f, 1, 1, b.s()));
    zt::Image<zot32f> src(w + 2 * f, h + 2 * f), dst(w, h);
    src.fill(1.0f);
    src.at(7 + f, f) = nan(0x7FC05555u);
    src.at(71 + f, f) = nan(0x7FC05555u);
    const zot32f* region = reinterpret_cast<const zot32f*>(reinterpret_cast<const char*>(src.ptr()) + long(f) * src.step()) + f;
    ASSERT_EQ(StatusOk, zotiFilterBorder_32f_C1R(region, src.step(), dst.ptr(), dst.step(), {w, h},
                                                 BorderType(BorderReplicate | BorderAllInMemory), nullptr, b.s(), b.b()));
    std::uint32_t body, tail;
    std::memcpy(&body, &dst.at(6, 2), 4);
    std::memcpy(&tail, &dst.at(70, 2), 4);
    EXPECT_TRUE(std::isnan(dst.at(6, 2)));
    EXPECT_EQ(body, tail) << std::hex << body << " " << tail;
}

// Where a NaN tap meets a NaN element the sum keeps the tap's NaN, in either build and wherever
// the output lies in a row or in a block of rows. The first tap (row 0, column 0, the first in
// every sum's order) is a quiet NaN of payload A over ones with signalling NaNs of payload B on a
// grid kw + 1 columns and kh + 1 rows apart from output (0, 0)'s first element on, so that a
// window holds at most one of them. An output whose window holds none is A; one whose first
// element is a B meets it at the first multiply-add, with a sum of +0, and is A as well (B would
// come out quiet, 0x7FC12345). The others meet a B after their sum is A already and are not
// checked.
TEST(FilterBorder, NaNTapMeetsNaNElementKeepsTheTaps) {
    const std::uint32_t tapBits = 0x7FC0ABCDu, elemBits = 0x7F812345u;
    const int kernels[][2] = {{3, 3}, {5, 5}, {7, 2}, {2, 7}, {11, 11}, {4, 1}};
    const int regions[][2] = {{1, 1}, {17, 2}, {33, 5}, {70, 3}, {97, 12}, {16, 60}};
    auto run = [&](auto chans) {
        constexpr int C = decltype(chans)::value;
        for (const auto& k : kernels)
            for (const auto& r : regions) {
                const int kw = k[0], kh = k[1], w = r[0], h = r[1], f = 6;
                SCOPED_TRACE("kernel " + std::to_string(kw) + "x" + std::to_string(kh) + " region " +
                             std::to_string(w) + "x" + std::to_string(h) + " channels " + std::to_string(C));
                std::vector<zot32f> taps(std::size_t(kw) * kh, 0.25f);
                taps[0] = zt::float_of(tapBits);
                Blocks b({kw, kh}, {w, h}, DataType32f, DataType32f, C);
                ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(taps.data(), {kw, kh}, DataType32f, C, 1, b.s()));
                zt::Image<zot32f> src(w + 2 * f, h + 2 * f, C), dst(w, h, C);
                src.fill(1.0f);
                // Source coordinates (sx, sy) of the frame and region; the grid from output (0, 0)'s
                // first element on.
                const int ax = (kw - 1) / 2, ay = (kh - 1) / 2;
                auto isNaN = [&](int sx, int sy) { return (sx - f + ax) % (kw + 1) == 0 && (sy - f + ay) % (kh + 1) == 0; };
                for (int sy = 0; sy < h + 2 * f; ++sy)
                    for (int sx = 0; sx < w + 2 * f; ++sx)
                        if (isNaN(sx, sy))
                            for (int ch = 0; ch < C; ++ch) src.row(sy)[sx * C + ch] = zt::float_of(elemBits);
                const zot32f* region = reinterpret_cast<const zot32f*>(reinterpret_cast<const char*>(src.ptr()) + long(f) * src.step()) + f * C;
                const StatusCode st = filter_fn<zot32f, C>()(region, src.step(), dst.ptr(), dst.step(), {w, h},
                                                             BorderType(BorderReplicate | BorderAllInMemory), nullptr, b.s(), b.b());
                ASSERT_EQ(StatusOk, st);
                int checked = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int x0 = x - ax + f, y0 = y - ay + f;  // the window's first element
                        bool other = false;
                        for (int i = 0; i < kh; ++i)
                            for (int j = 0; j < kw; ++j) other = other || ((i || j) && isNaN(x0 + j, y0 + i));
                        if (other) continue;
                        for (int ch = 0; ch < C; ++ch) {
                            ASSERT_EQ(tapBits, zt::bits_of(dst.at(x, y, ch))) << x << "," << y << "," << ch;
                            checked += isNaN(x0, y0);
                        }
                    }
                EXPECT_GT(checked, 0);
            }
    };
    run(std::integral_constant<int, 1>{});
    run(std::integral_constant<int, 3>{});
}

// NaN sums: an infinite tap on a zero pixel. 8u and 16s give their upper limit, 16u 0; 32f NaN.
TEST(FilterBorder, NaNSums) {
    const float inf = std::numeric_limits<float>::infinity();
    const float k[3] = {0.5f, inf, 0.5f};
    auto run = [&](auto tag, double want) {
        using T = decltype(tag);
        const int rw = 20, rh = 2;
        Blocks b({3, 1}, {rw, rh}, type_code<T>(), DataType32f, 1);
        ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k, {3, 1}, type_code<T>(), 1, 1, b.s()));
        zt::Image<T> src(rw, rh), dst(rw, rh);
        src.fill(T(0));
        const auto fn = filter_fn<T, 1>();
        ASSERT_EQ(StatusOk, fn(src.ptr(), src.step(), dst.ptr(), dst.step(), {rw, rh},
                               BorderReplicate, nullptr, b.s(), b.b()));
        for (int x = 0; x < rw; ++x) {
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(double(dst.at(x, 1))));
            else
                EXPECT_EQ(want, double(dst.at(x, 1))) << x;
        }
    };
    run(zot8u{}, 255);
    run(zot16s{}, 32767);
    run(zot16u{}, 0);
    run(zot32f{}, std::nan(""));
}

// Kernels with zero taps. A zero tap still meets its pixel: 0 x infinity and 0 x NaN are NaN, so
// on 32f an output whose window holds a non-finite pixel under a zero tap is NaN, one with an
// infinity only under other taps is that infinity (the double sum says which), and every other
// output is the exact sum (small whole numbers: every partial sum is exact). On 8u and 16s the
// sums are exact whatever the zero taps.
TEST(FilterBorder, ZeroTaps) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A 3x3 cross with -0 and +0 corners, a 5x5 delta, a 4x3 with a zero row and column.
    struct K { int kw, kh; std::vector<float> t; };
    const std::vector<K> kernels = {
        {3, 3, {-0.0f, 1, 0, 2, -4, 3, 0, 1, -0.0f}},
        {5, 5, [] { std::vector<float> d(25, 0.0f); d[12] = 1; return d; }()},
        {4, 3, {1, 0, 2, 3, 0, 0, 0, 0, -1, 0, 5, 2}},
    };
    const int rw = 70, rh = 9;
    for (const K& k : kernels) {
        SCOPED_TRACE(k.kw * 10 + k.kh);
        const int ax = (k.kw - 1) / 2, ay = (k.kh - 1) / 2;
        auto check = [&](auto tag, bool nonFinite) {
            using T = decltype(tag);
            zt::Image<T> src(rw, rh), dst(rw, rh);
            for (int y = 0; y < rh; ++y)
                for (int x = 0; x < rw; ++x) src.at(x, y) = T((x * 7 + y * 13) % 41 - (std::is_same_v<T, zot8u> ? 0 : 20));
            if constexpr (std::is_same_v<T, zot32f>)
                if (nonFinite) src.at(33, 4) = inf, src.at(65, 1) = nan, src.at(5, 7) = -inf;
            Blocks b({k.kw, k.kh}, {rw, rh}, type_code<T>(), DataType32f, 1);
            ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k.t.data(), {k.kw, k.kh}, type_code<T>(), 1, 1, b.s()));
            const T zero = T(0);
            const auto fn = filter_fn<T, 1>();
            ASSERT_EQ(StatusOk, fn(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{rw, rh},
                                   BorderConstant, &zero, b.s(), b.b()));
            for (int y = 0; y < rh; ++y)
                for (int x = 0; x < rw; ++x) {
                    double want = 0;
                    bool poisoned = false;
                    for (int r = 0; r < k.kh; ++r)
                        for (int j = 0; j < k.kw; ++j) {
                            const int sx = x + j - ax, sy = y + r - ay;
                            const double v = sx < 0 || sy < 0 || sx >= rw || sy >= rh ? 0.0 : double(src.at(sx, sy));
                            poisoned |= !std::isfinite(v);
                            want += double(k.t[std::size_t(r) * k.kw + j]) * v;
                        }
                    if (poisoned) {
                        // The double sum meets the same infinities and zero products.
                        if (std::isnan(want)) ASSERT_TRUE(std::isnan(double(dst.at(x, y)))) << x << "," << y;
                        else ASSERT_EQ(want, double(dst.at(x, y))) << x << "," << y;
                    } else {
                        if constexpr (!std::is_same_v<T, zot32f>)
                            want = std::min<double>(std::max<double>(want, std::numeric_limits<T>::min()),
                                                    std::numeric_limits<T>::max());
                        ASSERT_EQ(want, double(dst.at(x, y))) << x << "," << y;
                    }
                }
        };
        check(zot32f{}, true);
        check(zot32f{}, false);
        check(zot8u{}, false);
        check(zot16s{}, false);
    }
}

// Rounding toward -infinity: a sum of zero products from +0 becomes -0 once a product is -0
// (+0 + -0 is -0 there), so the 1x3 kernel {0, 1, 0} over (-3, 0, 5) gives -0: fma(-3, 0, +0) is
// -0, fma(0, 1, -0) is -0 and fma(5, 0, -0) stays -0. Rounding to nearest gives +0.
TEST(FilterBorder, ZeroTapsRoundingDown) {
    const float k[3] = {0.0f, 1.0f, 0.0f};
    Blocks b({3, 1}, {3, 1}, DataType32f, DataType32f, 1);
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k, {3, 1}, DataType32f, 1, 1, b.s()));
    const float src[5] = {7, -3, 0, 5, 7};
    for (bool down : {true, false}) {
        float dst[3] = {1, 1, 1};
        const int before = std::fegetround();
        std::fesetround(down ? FE_DOWNWARD : FE_TONEAREST);
        const StatusCode st = zotiFilterBorder_32f_C1R(src + 1, 20, dst, 12, {3, 1}, BorderAllInMemory,
                                                       nullptr, b.s(), b.b());
        std::fesetround(before);
        ASSERT_EQ(StatusOk, st);
        EXPECT_EQ(0.0f, dst[1]);
        EXPECT_EQ(down, std::signbit(dst[1])) << down;
    }
}

// --- Specification, sizes and statuses --------------------------------------------------------

// Sizes from the rules: buffer = border strips + kernel work area + 63, specification = 191 +
// the pair table + the taps (+ the broadcast table of one-channel 32f float taps).
TEST(FilterBorder, SizeQuery) {
    struct Row {
        int kw, kh, w, h, dt, tap, ch, spec, buf;
    };
    auto a32 = [](long v) { return (v + 31) / 32 * 32; };
    auto a64 = [](long v) { return (v + 63) / 64 * 64; };
    auto work = [&](long x) { return x == 0 ? 0 : a64(x) + 128; };
    // 3x3 8u C1 integer taps on 100x50: strips max((2+100)*(2+1), (2+50)*(2+1)) = 306 pixels;
    // work X = 4 a8(8 * 4 * 3 + 100) = 4 * 200.
    const Row rows[] = {
        {3, 3, 100, 50, DataType8u, DataType16s, 1, int(191 + a64(16 * 3 * 4) + a64(18)),
         int(a32(306) + 32 + work(800) + 63)},
        // 5x5 32f C1 float taps: strips (4+40)*(4+2) = 264 px of 4 bytes; work 32 * 25.
        {5, 5, 40, 30, DataType32f, DataType32f, 1, int(191 + a64(16 * 5 * 6) + a64(100) + a64(64 * 25)),
         int(a32(264 * 4) + 32 + work(800) + 63)},
        // A region not larger than the kernel: the whole bordered region, (4+4)*(2+3) px x 3 ch;
        // 16u taps become float taps: work 8 a4(3W) + 4 ((4 kw kh + 6 W + 10) & ~3).
        {5, 3, 4, 3, DataType16u, DataType16s, 3, int(191 + a64(16 * 3 * 6) + a64(60)),
         int(a32(8 * 5 * 3 * 2) + 32 + work(8 * 12 + 4 * ((60 + 24 + 10) & ~3)) + 63)},
        // A 2x2 kernel takes a reach of 2: strips max((1+10)*(1+2), (1+10)*(1+2)) = 33 px.
        {2, 2, 10, 10, DataType16s, DataType32f, 1, int(191 + a64(16 * 2 * 2) + a64(16)),
         int(a32(33 * 2) + 32 + work(8 * 12 + 4 * ((16 + 20 + 10) & ~3)) + 63)},
    };
    for (const Row& r : rows) {
        int ss = -1, bs = -1;
        ASSERT_EQ(StatusOk, zotiFilterBorderGetSize({r.kw, r.kh}, {r.w, r.h}, r.dt, r.tap, r.ch, &ss, &bs));
        EXPECT_EQ(r.spec, ss) << r.kw << "x" << r.kh;
        EXPECT_EQ(r.buf, bs) << r.kw << "x" << r.kh;
    }
    int ss = 0, bs = 0;
    EXPECT_EQ(StatusBadSize, zotiFilterBorderGetSize({0, 3}, {5, 5}, DataType8u, DataType16s, 1, &ss, &bs));
    EXPECT_EQ(StatusBadDataType, zotiFilterBorderGetSize({3, 3}, {5, 5}, DataType64f, DataType16s, 1, &ss, &bs));
    EXPECT_EQ(StatusBadDataType, zotiFilterBorderGetSize({3, 3}, {5, 5}, DataType8u, DataType8u, 1, &ss, &bs));
    EXPECT_EQ(StatusBadChannel, zotiFilterBorderGetSize({3, 3}, {5, 5}, DataType8u, DataType16s, 5, &ss, &bs));
    EXPECT_EQ(StatusNullPointer, zotiFilterBorderGetSize({3, 3}, {5, 5}, DataType8u, DataType16s, 1, nullptr, &bs));
    // Sizes beyond 31 bits: refused, the buffer size set to 0.
    bs = 7;
    EXPECT_EQ(StatusSizeOverflow, zotiFilterBorderGetSize({3, 3}, {2, 1 << 28}, DataType32f,
                                                          DataType32f, 4, &ss, &bs));
    EXPECT_EQ(0, bs);
    EXPECT_EQ(StatusSizeOverflow, zotiFilterBorderGetSize({1 << 16, 1 << 16}, {4, 4}, DataType8u,
                                                          DataType16s, 1, &ss, &bs));
    EXPECT_EQ(0, bs);
    int gs = 0;
    EXPECT_EQ(StatusOk, zotiFilterGetBufSize_64f_C1R({3, 5}, 10, &gs));
    EXPECT_EQ(3 * 5 * 64 + 128, gs);
    EXPECT_EQ(StatusBadSize, zotiFilterGetBufSize_64f_C1R({3, 5}, 0, &gs));
    EXPECT_EQ(StatusNullPointer, zotiFilterGetBufSize_64f_C1R({3, 5}, 1, nullptr));
    EXPECT_EQ(StatusSizeOverflow, zotiFilterGetBufSize_64f_C1R({1 << 14, 1 << 14}, 1, &gs));
}

TEST(FilterBorder, InitAndModeStatuses) {
    std::vector<unsigned char> block(4096);
    auto* sp = reinterpret_cast<FilterBorderSpec*>(block.data() + 3);  // any address
    const zot16s k16[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    const zot32f k32[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    EXPECT_EQ(StatusNullPointer, zotiFilterBorderInit_16s(nullptr, {3, 3}, 16, DataType8u, 1, 1, sp));
    EXPECT_EQ(StatusBadSize, zotiFilterBorderInit_16s(k16, {3, 0}, 16, DataType8u, 1, 1, sp));
    EXPECT_EQ(StatusBadDataType, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType32f, 1, 1, sp));
    EXPECT_EQ(StatusBadChannel, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType8u, 0, 1, sp));
    EXPECT_EQ(StatusBadRoundMode, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType8u, 1, 3, sp));
    EXPECT_EQ(StatusZeroDivisor, zotiFilterBorderInit_16s(k16, {3, 3}, 0, DataType8u, 1, 1, sp));
    // The accurate flag: accepted for 8u and one-channel 16s integer taps, warned elsewhere.
    EXPECT_EQ(StatusOk, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType8u, 3, 0x11, sp));
    EXPECT_EQ(StatusOk, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType16s, 1, 0x11, sp));
    EXPECT_EQ(StatusAccurateFlagIgnored, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType16s, 3, 0x11, sp));
    EXPECT_EQ(StatusAccurateFlagIgnored, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType16u, 1, 0x11, sp));
    EXPECT_EQ(StatusAccurateFlagIgnored, zotiFilterBorderInit_32f(k32, {3, 3}, DataType8u, 1, 0x12, sp));
    EXPECT_EQ(StatusBadRoundMode, zotiFilterBorderInit_32f(k32, {3, 3}, DataType8u, 1, 0x13, sp));
    EXPECT_EQ(StatusOk, zotiFilterBorderInit_32f(k32, {3, 3}, DataType32f, 4, 1, sp));
    // Offsets: refused for 16s and 32f specifications.
    EXPECT_EQ(StatusUnsupportedMode, zotiFilterBorderSetMode(HintQuick, 1, sp));
    EXPECT_EQ(StatusOk, zotiFilterBorderSetMode(HintPrecise, 0, sp));
    EXPECT_EQ(StatusNullPointer, zotiFilterBorderSetMode(HintQuick, 0, nullptr));
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType16s, 1, 1, sp));
    EXPECT_EQ(StatusUnsupportedMode, zotiFilterBorderSetMode(HintQuick, -3, sp));
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType8u, 1, 1, sp));
    EXPECT_EQ(StatusOk, zotiFilterBorderSetMode(HintPrecise, -3, sp));
}

TEST(FilterBorder, ExecutorStatuses) {
    const int rw = 8, rh = 4;
    const zot16s k16[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    Blocks b({3, 3}, {rw, rh}, DataType8u, DataType16s, 3);
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k16, {3, 3}, 16, DataType8u, 3, 1, b.s()));
    zt::Image<zot8u> src(rw, rh, 3), dst(rw, rh, 3);
    const zot8u v[4] = {1, 2, 3, 4};
    const int s = src.step(), d = dst.step();
    auto f = zotiFilterBorder_8u_C3R;
    EXPECT_EQ(StatusNullPointer, f(nullptr, s, dst.ptr(), d, {rw, rh}, 1, v, b.s(), b.b()));
    EXPECT_EQ(StatusNullPointer, f(src.ptr(), s, dst.ptr(), d, {rw, rh}, 1, v, nullptr, b.b()));
    EXPECT_EQ(StatusNullPointer, f(src.ptr(), s, dst.ptr(), d, {rw, rh}, 1, v, b.s(), nullptr));
    EXPECT_EQ(StatusNullPointer, f(src.ptr(), s, dst.ptr(), d, {rw, rh}, 6, nullptr, b.s(), b.b()));
    EXPECT_EQ(StatusBadSize, f(src.ptr(), s, dst.ptr(), d, {0, rh}, 1, v, b.s(), b.b()));
    // A step shorter than a row of three-channel pixels.
    EXPECT_EQ(StatusBadStep, f(src.ptr(), s, dst.ptr(), rw * 3 - 1, {rw, rh}, 1, v, b.s(), b.b()));
    EXPECT_EQ(StatusBadStep, f(src.ptr(), rw * 3 - 1, dst.ptr(), d, {rw, rh}, 1, v, b.s(), b.b()));
    EXPECT_EQ(StatusBadBorder, f(src.ptr(), s, dst.ptr(), d, {rw, rh}, 2, v, b.s(), b.b()));
    EXPECT_EQ(StatusBadBorder, f(src.ptr(), s, dst.ptr(), d, {rw, rh}, 0x101, v, b.s(), b.b()));
    // A specification for another type or channel count.
    EXPECT_EQ(StatusSpecMismatch, zotiFilterBorder_8u_C1R(src.ptr(), s, dst.ptr(), d, {rw, rh}, 1, v, b.s(), b.b()));
    EXPECT_EQ(StatusSpecMismatch,
              zotiFilterBorder_16s_C3R(reinterpret_cast<const zot16s*>(src.ptr()), s,
                                       reinterpret_cast<zot16s*>(dst.ptr()), d, {rw / 2, rh}, 1,
                                       reinterpret_cast<const zot16s*>(v), b.s(), b.b()));
    EXPECT_TRUE(dst.guards_intact());
    EXPECT_EQ(StatusOk, f(src.ptr(), s, dst.ptr(), d, {rw, rh}, 0x13, v, b.s(), b.b()));
}

// A specification copied to another address (and another 64-byte phase) filters the same.
TEST(FilterBorder, CopiedSpecification) {
    auto rng = zt::seeded_rng("general copied spec");
    const int rw = 40, rh = 12;
    std::vector<zot16s> k(15);
    for (auto& t : k) t = zot16s(std::uniform_int_distribution<int>(-9, 9)(rng));
    Blocks b({5, 3}, {rw, rh}, DataType8u, DataType16s, 1);
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k.data(), {5, 3}, 9, DataType8u, 1, 2, b.s()));
    ASSERT_EQ(StatusOk, zotiFilterBorderSetMode(HintQuick, 30, b.s()));
    std::vector<unsigned char> other(b.spec.size() + 128);
    const std::size_t startA = std::size_t((64 - reinterpret_cast<std::uintptr_t>(b.spec.data()) % 64) % 64);
    unsigned char* o = other.data() + (64 - reinterpret_cast<std::uintptr_t>(other.data()) % 64) % 64 + 64;
    std::memcpy(o, b.spec.data() + startA, b.spec.size() - startA);
    b.spec.assign(b.spec.size(), 0xEE);  // the original is gone
    zt::Image<zot8u> src(rw, rh), d1(rw, rh), d2(rw, rh);
    src.fill_random(rng);
    ASSERT_EQ(StatusOk, zotiFilterBorder_8u_C1R(src.ptr(), src.step(), d1.ptr(), d1.step(), {rw, rh},
                                                BorderReflect, nullptr,
                                                reinterpret_cast<FilterBorderSpec*>(o), b.b()));
    // The reference: the same filter from a fresh specification.
    Blocks fresh({5, 3}, {rw, rh}, DataType8u, DataType16s, 1);
    ASSERT_EQ(StatusOk, zotiFilterBorderInit_16s(k.data(), {5, 3}, 9, DataType8u, 1, 2, fresh.s()));
    ASSERT_EQ(StatusOk, zotiFilterBorderSetMode(HintQuick, 30, fresh.s()));
    ASSERT_EQ(StatusOk, zotiFilterBorder_8u_C1R(src.ptr(), src.step(), d2.ptr(), d2.step(), {rw, rh},
                                                BorderReflect, nullptr, fresh.s(), fresh.b()));
    EXPECT_EQ(d2.pixels(), d1.pixels());
}

// Rows are addressed by the byte step whatever its remainder: misaligned sources and
// destinations give the bytes the aligned ones give.
TEST(FilterBorder, MisalignedRows) {
    auto rng = zt::seeded_rng("general misaligned");
    const int rw = 45, rh = 7;
    auto run = [&](auto tag, int C, auto fn, bool integer) {
        using T = decltype(tag);
        std::vector<zot16s> k16(15);
        std::vector<zot32f> k32(15);
        for (int i = 0; i < 15; ++i) {
            k16[i] = zot16s(std::uniform_int_distribution<int>(-20, 20)(rng));
            k32[i] = float(k16[i]) / 7.0f;
        }
        Blocks b({5, 3}, {rw, rh}, type_code<T>(), integer ? DataType16s : DataType32f, C);
        if (integer)
            ASSERT_GE(zotiFilterBorderInit_16s(k16.data(), {5, 3}, 7, type_code<T>(), C, 1, b.s()), 0);
        else
            ASSERT_EQ(StatusOk, zotiFilterBorderInit_32f(k32.data(), {5, 3}, type_code<T>(), C, 1, b.s()));
        zt::Image<T> a(rw, rh, C), da(rw, rh, C);
        zt::Image<T> m(rw, rh, C, zt::misaligned(1)), dm(rw, rh, C, zt::misaligned(3));
        a.fill_random(rng, -50, 50);
        m.set_pixels(a.pixels());
        const T vals[4] = {T(1), T(2), T(3), T(4)};
        ASSERT_EQ(StatusOk, fn(a.ptr(), a.step(), da.ptr(), da.step(), {rw, rh}, BorderConstant, vals, b.s(), b.b()));
        ASSERT_EQ(StatusOk, fn(m.ptr(), m.step(), dm.ptr(), dm.step(), {rw, rh}, BorderConstant, vals, b.s(), b.b()));
        EXPECT_EQ(da.pixels(), dm.pixels());
        EXPECT_TRUE(dm.guards_intact());
    };
    run(zot16s{}, 1, zotiFilterBorder_16s_C1R, true);
    run(zot16u{}, 3, zotiFilterBorder_16u_C3R, true);
    run(zot32f{}, 4, zotiFilterBorder_32f_C4R, false);
}

// --- The unbordered 64f filter ------------------------------------------------------------------

TEST(Filter64f, ConvolutionWithAnchor) {
    auto rng = zt::seeded_rng("general 64f");
    std::uniform_real_distribution<double> val(-10, 10);
    struct C64 {
        int rw, rh, kw, kh, axx, ayy;
    };
    const C64 cs[] = {{37, 5, 3, 3, 1, 1}, {9, 4, 5, 2, 0, 1}, {1, 1, 1, 1, 0, 0},
                      {70, 3, 7, 1, 6, 0}, {16, 6, 1, 5, 0, 4}, {33, 7, 4, 4, 2, 3}};
    for (const C64& c : cs) {
        SCOPED_TRACE(std::to_string(c.kw) + "x" + std::to_string(c.kh));
        const int sw = c.rw + c.kw - 1, sh = c.rh + c.kh - 1;
        zt::Image<zot64f> src(sw, sh), dst(c.rw, c.rh);
        src.fill_random(rng, -10, 10);
        std::vector<double> k(std::size_t(c.kw) * c.kh);
        for (auto& t : k) t = val(rng);
        int bs = 0;
        ASSERT_EQ(StatusOk, zotiFilterGetBufSize_64f_C1R({c.kw, c.kh}, c.rw, &bs));
        zt::Image<zot8u> buf(bs, 1);
        // The region's first pixel sits so that its window starts at the source's corner.
        const int ox = c.kw - 1 - c.axx, oy = c.kh - 1 - c.ayy;
        const zot64f* s0 = src.row(oy) + ox;
        ASSERT_EQ(StatusOk, zotiFilter_64f_C1R(s0, src.step(), dst.ptr(), dst.step(), {c.rw, c.rh},
                                               k.data(), {c.kw, c.kh}, {c.axx, c.ayy}, buf.ptr()));
        EXPECT_TRUE(dst.guards_intact());
        for (int y = 0; y < c.rh; ++y)
            for (int x = 0; x < c.rw; ++x) {
                double want = 0, mag = 0;
                for (int j = 0; j < c.kh; ++j)
                    for (int i = 0; i < c.kw; ++i) {
                        const double t = k[std::size_t(j) * c.kw + i] *
                                         src.at(ox + x + c.axx - i, oy + y + c.ayy - j);
                        want += t;
                        mag += std::fabs(t);
                    }
                ASSERT_NEAR(want, dst.at(x, y), 2 * c.kw * c.kh * std::ldexp(mag, -53)) << x << "," << y;
            }
    }
    zt::Image<zot64f> a(8, 8), d(4, 4);
    zot8u buf[4096];
    const double k[9] = {};
    EXPECT_EQ(StatusNullPointer, zotiFilter_64f_C1R(a.ptr(), a.step(), d.ptr(), d.step(), {4, 4}, nullptr, {3, 3}, {1, 1}, buf));
    EXPECT_EQ(StatusBadSize, zotiFilter_64f_C1R(a.ptr(), a.step(), d.ptr(), d.step(), {4, 4}, k, {3, 0}, {1, 1}, buf));
    EXPECT_EQ(StatusBadStep, zotiFilter_64f_C1R(a.ptr(), 5 * 8, d.ptr(), d.step(), {4, 4}, k, {3, 3}, {1, 1}, buf));
    EXPECT_EQ(StatusBadStep, zotiFilter_64f_C1R(a.ptr(), a.step(), d.ptr(), 3 * 8, {4, 4}, k, {3, 3}, {1, 1}, buf));
}

// Each output is the chain acc = fma(element, tap, acc) from +0 over its window, the rows from the
// top and each row from the left, the kernel flipped: the bits of that chain (std::fma rounds
// once, as the fused multiply-add does), for widths on both sides of every step and vector of
// eight and heights of single rows and pairs. Where the window holds NaN elements (finite taps),
// each multiply-add whose element is a NaN returns that NaN quieted, one whose element is finite
// passes the sum's NaN on: the output is the NaN met last in that order, quieted (bit 51 set),
// whatever else the window holds, on a processor whose multiply-add returns a NaN multiplicand
// before a NaN addend in each of its three operand forms (probed below; elsewhere the form the
// compiler chose decides, and the NaN outputs are held to being NaNs). A kernel with one NaN tap,
// over finite elements, gives that tap's NaN quieted everywhere (the first multiply-add with it
// turns the sum into it).
namespace {
// Whether vfmadd132sd, vfmadd213sd and vfmadd231sd all return the multiplicand's NaN (quieted)
// when the multiplicand and the addend are NaNs of distinct payloads.
bool fma_keeps_multiplicand_nan() {
    const std::uint64_t m = 0x7FF8000000000AAAull, a = 0x7FF8000000000BBBull;
    double vm, va, one = 1.0;
    std::memcpy(&vm, &m, 8);
    std::memcpy(&va, &a, 8);
    __m128d r132 = _mm_set_sd(vm), r213 = _mm_set_sd(vm), r231 = _mm_set_sd(va);
    // 132: dst = dst * src3 + src2; 213: dst = src2 * dst + src3; 231: dst = src2 * src3 + dst.
    __asm__("vfmadd132sd %2, %1, %0" : "+x"(r132) : "x"(_mm_set_sd(va)), "x"(_mm_set_sd(one)));
    __asm__("vfmadd213sd %2, %1, %0" : "+x"(r213) : "x"(_mm_set_sd(one)), "x"(_mm_set_sd(va)));
    __asm__("vfmadd231sd %2, %1, %0" : "+x"(r231) : "x"(_mm_set_sd(vm)), "x"(_mm_set_sd(one)));
    std::uint64_t b[3];
    const double out[3] = {_mm_cvtsd_f64(r132), _mm_cvtsd_f64(r213), _mm_cvtsd_f64(r231)};
    std::memcpy(b, out, 24);
    return b[0] == m && b[1] == m && b[2] == m;
}
// Whether vfmadd231sd (dst = src2 * src3 + dst) returns its second operand's NaN (quieted) when
// both multiplicands are NaNs of distinct payloads, and a multiplicand's before the addend's.
bool fma231_keeps_second_nan() {
    const std::uint64_t p2 = 0x7FF8000000000AAAull, p3 = 0x7FF8000000000BBBull, pa = 0x7FF8000000000CCCull;
    double v2, v3, va;
    std::memcpy(&v2, &p2, 8);
    std::memcpy(&v3, &p3, 8);
    std::memcpy(&va, &pa, 8);
    __m128d r = _mm_set_sd(va);
    __asm__("vfmadd231sd %2, %1, %0" : "+x"(r) : "x"(_mm_set_sd(v2)), "x"(_mm_set_sd(v3)));
    const double out = _mm_cvtsd_f64(r);
    std::uint64_t b;
    std::memcpy(&b, &out, 8);
    return b == p2 && fma_keeps_multiplicand_nan();
}
}  // namespace

TEST(Filter64f, FusedChainBitsAndKeptNaN) {
    const bool payloads = fma_keeps_multiplicand_nan();
    auto rng = zt::seeded_rng("general 64f chain");
    std::uniform_real_distribution<double> val(-10, 10);
    constexpr std::uint64_t kQuiet = std::uint64_t(1) << 51;
    struct Case {
        int rw, rh, kw, kh, ax, ay;
        bool nans, nanTap;
    };
    const Case cs[] = {{1, 1, 3, 3, 1, 1, false, false},   {7, 2, 3, 3, 0, 2, true, false},
                       {8, 3, 5, 5, 2, 2, true, false},    {9, 4, 2, 3, 1, 0, false, false},
                       {23, 2, 3, 3, 1, 1, true, false},   {24, 5, 3, 1, 2, 0, false, false},
                       {25, 3, 1, 4, 0, 3, true, false},   {31, 2, 5, 5, 4, 0, true, false},
                       {32, 1, 3, 3, 1, 1, false, false},  {33, 4, 7, 7, 3, 3, true, false},
                       {47, 3, 1, 1, 0, 0, true, false},   {49, 6, 4, 2, 3, 1, false, false},
                       {71, 2, 11, 3, 5, 1, true, false},  {97, 5, 3, 3, 1, 1, true, false},
                       {13, 3, 3, 3, 1, 1, false, true},   {50, 2, 5, 5, 2, 2, false, true}};
    for (const Case& c : cs) {
        SCOPED_TRACE(std::to_string(c.rw) + "x" + std::to_string(c.rh) + " kernel " + std::to_string(c.kw) + "x" +
                     std::to_string(c.kh));
        const int sw = c.rw + c.kw - 1, sh = c.rh + c.kh - 1;
        zt::Image<zot64f> src(sw, sh), dst(c.rw, c.rh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) src.at(x, y) = val(rng);
        // Two signalling NaNs of distinct payloads and signs whose windows overlap where the
        // region allows it.
        const std::uint64_t nanA = 0x7FF0000000012345ull, nanB = 0xFFF00000000ABCDEull;
        if (c.nans) {
            src.at(sw / 3, sh / 2) = zt::double_of(nanA);
            src.at(std::min(sw - 1, sw / 3 + 1), std::max(0, sh / 2 - 1)) = zt::double_of(nanB);
        }
        std::vector<double> k(std::size_t(c.kw) * c.kh);
        for (auto& t : k) t = val(rng);
        const std::uint64_t nanTap = 0x7FF4000000000777ull;
        if (c.nanTap) k[k.size() / 2] = zt::double_of(nanTap);
        int bs = 0;
        ASSERT_EQ(StatusOk, zotiFilterGetBufSize_64f_C1R({c.kw, c.kh}, c.rw, &bs));
        zt::Image<zot8u> buf(bs, 1);
        const int ox = c.kw - 1 - c.ax, oy = c.kh - 1 - c.ay;
        ASSERT_EQ(StatusOk, zotiFilter_64f_C1R(src.row(oy) + ox, src.step(), dst.ptr(), dst.step(), {c.rw, c.rh},
                                               k.data(), {c.kw, c.kh}, {c.ax, c.ay}, buf.ptr()));
        EXPECT_TRUE(dst.guards_intact());
        for (int y = 0; y < c.rh; ++y)
            for (int x = 0; x < c.rw; ++x) {
                double acc = 0.0;
                std::uint64_t kept = 0;  // the last NaN element met, 0 for none
                for (int j = 0; j < c.kh; ++j)
                    for (int i = 0; i < c.kw; ++i) {
                        const double e = src.at(x + i, y + j);
                        if (std::isnan(e)) kept = zt::bits_of(e);
                        else acc = std::fma(e, k[std::size_t(c.kh - 1 - j) * c.kw + (c.kw - 1 - i)], acc);
                    }
                const std::uint64_t want = c.nanTap ? nanTap | kQuiet : kept ? kept | kQuiet : zt::bits_of(acc);
                if (kept && !c.nanTap && !payloads) ASSERT_TRUE(std::isnan(dst.at(x, y))) << x << "," << y;
                else ASSERT_EQ(want, zt::bits_of(dst.at(x, y))) << x << "," << y;
            }
    }
}

// A NaN tap meeting NaN elements: each multiply-add returns its tap's NaN if the tap is one, else
// its element's, else passes the sum's on, so the output is the NaN of the last term in the sums'
// order (the rows from the top, each from the left, the kernel flipped) whose tap or element is a
// NaN, the tap's within a term, quieted. Every element is a NaN of its own payload and sign, the
// NaN tap at each place of the kernel (its last term: the tap's NaN everywhere; before it: the
// last element's), for every width of 1..80 (each place of a lane in the body's steps and their
// tails), a pair of rows and a row alone, and in place for kernels of one row, whose outputs are
// then written behind every element still to be read. Where fma231_keeps_second_nan fails (other
// operand rules than this processor's), every output is held to being a NaN and, where every
// element holds one NaN, to the same bits as every other output.
TEST(Filter64f, NaNTapMeetsNaNElements) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    const bool payloads = fma231_keeps_second_nan();
    constexpr std::uint64_t kQuiet = std::uint64_t(1) << 51;
    const std::uint64_t nanTap = 0x7FF4000000000777ull;
    for (int kh = 1; kh <= 2; ++kh)
        for (int kw = 1; kw <= 5; ++kw)
            for (int tp = 0; tp < kw * kh; ++tp)
                for (int mode = 0; mode < (kh == 1 ? 3 : 2); ++mode) {
                    // mode 0: every element its own signalling NaN; 1: every element one NaN; 2: as
                    // 0, in place.
                    const bool inPlace = mode == 2, oneNaN = mode == 1;
                    std::vector<double> k(std::size_t(kw) * kh, 0.75);
                    k[std::size_t(tp)] = zt::double_of(nanTap);
                    for (int rw = 1; rw <= 80; ++rw) {
                        SCOPED_TRACE("kernel " + std::to_string(kw) + "x" + std::to_string(kh) + " NaN tap " +
                                     std::to_string(tp) + " width " + std::to_string(rw) + " mode " + std::to_string(mode));
                        const int rh = inPlace ? 2 : 3, sw = rw + kw - 1, sh = rh + kh - 1;
                        zt::Image<zot64f> src(sw, sh), dst(rw, rh);
                        for (int y = 0; y < sh; ++y)
                            for (int x = 0; x < sw; ++x)
                                src.at(x, y) = zt::double_of(oneNaN ? 0x7FF0000000054321ull
                                                                : std::uint64_t(x % 2) << 63 | 0x7FF0000000000000ull |
                                                                      std::uint64_t(y) << 12 | std::uint64_t(x + 1));
                        const std::vector<zot64f> ref = src.pixels();
                        int bs = 0;
                        ASSERT_EQ(StatusOk, zotiFilterGetBufSize_64f_C1R({kw, kh}, rw, &bs));
                        zt::Image<zot8u> buf(bs, 1);
                        // Anchor at the kernel's last element: pixel (x, y)'s window starts at it.
                        zot64f* d = inPlace ? src.ptr() : dst.ptr();
                        const int ds = inPlace ? src.step() : dst.step();
                        ASSERT_EQ(StatusOk, zotiFilter_64f_C1R(src.ptr(), src.step(), d, ds, {rw, rh}, k.data(), {kw, kh},
                                                               {kw - 1, kh - 1}, buf.ptr()));
                        EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
                        std::uint64_t first = 0;
                        for (int y = 0; y < rh; ++y)
                            for (int x = 0; x < rw; ++x) {
                                // Every term holds a NaN, so the last term's decides.
                                std::uint64_t want = 0;
                                for (int j = 0; j < kh; ++j)
                                    for (int i = 0; i < kw; ++i) {
                                        const double t = k[std::size_t(kh - 1 - j) * kw + (kw - 1 - i)];
                                        want = (std::isnan(t) ? zt::bits_of(t) : zt::bits_of(ref[std::size_t(y + j) * sw + x + i])) | kQuiet;
                                    }
                                const std::uint64_t got = zt::bits_of(inPlace ? src.at(x, y) : dst.at(x, y));
                                if (x == 0 && y == 0) first = got;
                                if (payloads) ASSERT_EQ(want, got) << x << "," << y;
                                else if (oneNaN) ASSERT_EQ(first, got) << x << "," << y;
                                else ASSERT_TRUE(std::isnan(zt::double_of(got))) << x << "," << y;
                            }
                    }
                }
}

}  // namespace
