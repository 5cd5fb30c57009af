// Maximum and minimum filters with border against a reference: the window of the anchored mask
// over an extended source (memory on the declared sides, elsewhere the nearest pixel, the mirror
// without repeating the edge, or the constant), folded row by row from the left and then from the
// top with M(r, e) = r > e ? r : e (r < e for the minimum).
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

namespace {

using zt::filt::type_code;

template <class T>
struct Filter {
    std::string name;
    bool mx;
    int C;
    bool alpha;
    StatusCode (*c1)(const T*, int, T*, int, ImageSize, ImageSize, BorderType, T, zot8u*);
    StatusCode (*cn)(const T*, int, T*, int, ImageSize, ImageSize, BorderType, const T*, zot8u*);
    StatusCode operator()(const T* s, int ss, T* d, int ds, ImageSize r, ImageSize m, BorderType b, const T* v,
                          zot8u* buf) const {
        return c1 ? c1(s, ss, d, ds, r, m, b, v ? v[0] : T(0), buf) : cn(s, ss, d, ds, r, m, b, v, buf);
    }
    int query(ImageSize r, ImageSize m) const {
        int n = -1;
        EXPECT_EQ((mx ? zotiFilterMaxBorderGetBufferSize : zotiFilterMinBorderGetBufferSize)(r, m, type_code<T>(), C, &n),
                  StatusOk);
        return n;
    }
};

#define ZT_RANK(MX, STEM, T, TS)                                                           \
    Filter<T>{#STEM "_" #TS "_C1R", MX, 1, false, STEM##_##TS##_C1R, nullptr},            \
        Filter<T>{#STEM "_" #TS "_C3R", MX, 3, false, nullptr, STEM##_##TS##_C3R},        \
        Filter<T>{#STEM "_" #TS "_C4R", MX, 4, false, nullptr, STEM##_##TS##_C4R},        \
        Filter<T>{#STEM "_" #TS "_AC4R", MX, 4, true, nullptr, STEM##_##TS##_AC4R}
template <class T>
std::vector<Filter<T>> filters();
#define ZT_ALL(T, TS)                                                                                       \
    template <>                                                                                             \
    std::vector<Filter<T>> filters<T>() {                                                                   \
        return {ZT_RANK(true, zotiFilterMaxBorder, T, TS), ZT_RANK(false, zotiFilterMinBorder, T, TS)};     \
    }
ZT_ALL(zot8u, 8u)
ZT_ALL(zot16u, 16u)
ZT_ALL(zot16s, 16s)
ZT_ALL(zot32f, 32f)

constexpr int kM = 8;  // memory around the source region, more than every mask reach here

// Index along an axis whose source range is [lo, hi]: nearest (kind 1) or mirrored without
// repeating the edge (kind 3; a one-pixel range repeats).
long map_axis(long v, long lo, long hi, int kind) {
    if (kind != 3) return v < lo ? lo : v > hi ? hi : v;
    const long n = hi - lo + 1;
    if (n == 1) return lo;
    const long p = 2 * (n - 1), m = ((v - lo) % p + p) % p;
    return lo + (m < n ? m : p - m);
}

template <class T>
struct Source {
    zt::Image<T> im;
    int w, h, C, mg;
    Source(int w_, int h_, int C_, int margin = kM)
        : im(w_ + 2 * margin, h_ + 2 * margin, C_), w(w_), h(h_), C(C_), mg(margin) {}
    const T* region() const { return &im.at(mg, mg); }
    T ext(int x, int y, int c, unsigned word, int ax, int rx, int ay, int ry, const T* vals) const {
        const bool all = (word & 0xF0) == 0xF0;
        const int X0 = (all || (word & 0x40)) ? -ax : 0, X1 = (all || (word & 0x80)) ? w - 1 + rx : w - 1;
        const int Y0 = (all || (word & 0x10)) ? -ay : 0, Y1 = (all || (word & 0x20)) ? h - 1 + ry : h - 1;
        if (x >= X0 && x <= X1 && y >= Y0 && y <= Y1) return im.at(x + mg, y + mg, c);
        const int kind = word & 0xF;
        if (kind == 6) return vals[c];
        return im.at(int(map_axis(x, X0, X1, kind)) + mg, int(map_axis(y, Y0, Y1, kind)) + mg, c);
    }
};

template <class T>
T M(bool mx, T r, T e) {
    return mx ? (r > e ? r : e) : (r < e ? r : e);
}

template <class T>
T reference(const Source<T>& s, int x, int y, int c, bool mx, ImageSize m, unsigned word, const T* vals) {
    const int ax = (m.width - 1) / 2, ay = (m.height - 1) / 2, rx = m.width - 1 - ax, ry = m.height - 1 - ay;
    T out{};
    for (int i = 0; i < m.height; ++i) {
        T r{};
        for (int j = 0; j < m.width; ++j) {
            const T e = s.ext(x - ax + j, y - ay + i, c, word, ax, rx, ay, ry, vals);
            r = j == 0 ? e : M(mx, r, e);
        }
        out = i == 0 ? r : M(mx, out, r);
    }
    return out;
}

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

template <class T>
bool same_bits(T a, T b) {
    if constexpr (std::is_same_v<T, zot32f>)
        if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Buffer {
    zt::Image<zot8u> im;
    explicit Buffer(int n, int misalign = 3) : im(std::max(n, 1), 1, 1, zt::misaligned(misalign)) {}
};

template <class T>
void check_case(const Filter<T>& f, int w, int h, ImageSize mask, unsigned word, std::mt19937_64& rng,
                bool specials = false, int margin = kM, bool loud_margin = false) {
    Source<T> src(w, h, f.C, margin);
    src.im.fill_random(rng, -1000, 1000);
    // The memory around the region holds the value every window that reads it keeps.
    if (loud_margin)
        for (int y = 0; y < src.im.height(); ++y)
            for (int x = 0; x < src.im.width(); ++x)
                if (x < margin || x >= margin + w || y < margin || y >= margin + h)
                    for (int c = 0; c < f.C; ++c)
                        src.im.at(x, y, c) = f.mx ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
    if constexpr (std::is_same_v<T, zot32f>)
        if (specials) {
            const float sp[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0f};
            for (int y = 0; y < src.im.height(); ++y)
                for (int i = 0; i < src.im.width() * f.C; ++i) src.im.row(y)[i] = sp[rng() % 6];
        }
    zt::Image<T> dst(w, h, f.C, zt::misaligned(int(rng() % 5)));
    dst.fill_random(rng);
    const std::vector<T> before = dst.pixels();
    T vals[4];
    for (auto& v : vals) v = zt::random_value<T>(rng, -1000, 1000);
    Buffer buf(f.query(ImageSize{w, h}, mask));
    ASSERT_EQ(f(src.region(), src.im.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask, BorderType(word), vals,
                buf.im.ptr()),
              StatusOk)
        << f.name;
    ASSERT_TRUE(dst.guards_intact()) << f.name;
    ASSERT_TRUE(buf.im.guards_intact()) << f.name;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.C; ++c) {
                const T got = dst.at(x, y, c);
                const T want = (f.alpha && c == 3) ? before[size_t((y * w + x) * 4 + 3)]
                                                   : reference(src, x, y, c, f.mx, mask, word, vals);
                ASSERT_TRUE(same_bits(got, want))
                    << f.name << " " << w << "x" << h << " mask " << mask.width << "x" << mask.height << " word 0x"
                    << std::hex << word << std::dec << " at " << x << "," << y << "," << c << ": " << double(got)
                    << " vs " << double(want);
            }
}

const unsigned kWords[] = {0xF0, 0x01, 0x06, 0x11, 0x16, 0x41, 0x76, 0xF6, 0x03, 0xF3, 0x13, 0x83};
const ImageSize kMasks[] = {{2, 2}, {3, 3}, {4, 4}, {5, 2}, {2, 5}, {1, 3}, {7, 3}};

template <class T>
void every_size_mask_and_word() {
    auto rng = zt::seeded_rng("max/min filters");
    const std::vector<int> wide = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 31, 40}, narrow = {1, 2, 3, 5, 9, 17};
    for (const auto& f : filters<T>())
        for (const ImageSize& m : kMasks)
            for (unsigned word : kWords)
                for (int h = 1; h <= 8; h += (f.C == 1 ? 1 : 2))
                    for (int w : (f.C == 1 ? wide : narrow)) {
                        check_case(f, w, h, m, word, rng);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
}

TEST(RankFilters, EverySizeMaskAndBorderWord8u) { every_size_mask_and_word<zot8u>(); }
TEST(RankFilters, EverySizeMaskAndBorderWord16u) { every_size_mask_and_word<zot16u>(); }
TEST(RankFilters, EverySizeMaskAndBorderWord16s) { every_size_mask_and_word<zot16s>(); }
TEST(RankFilters, EverySizeMaskAndBorderWord32f) { every_size_mask_and_word<zot32f>(); }

TEST(RankFilters, LargeMasks) {
    auto rng = zt::seeded_rng("max/min filters, large masks");
    for (const auto& f : filters<zot8u>())
        for (unsigned word : {0x01u, 0x03u, 0x06u, 0xF0u}) {
            check_case(f, 70, 21, ImageSize{15, 15}, word, rng);
            check_case(f, 9, 30, ImageSize{12, 3}, word, rng);
        }
    for (const auto& f : filters<zot16u>()) check_case(f, 67, 9, ImageSize{5, 5}, 0x03, rng);
}

// Masks from 6 pixels on, in either direction, through the doubling folds: powers of two and
// their neighbours, rows longer than a 2048-element pass, and windows reaching more than 1024
// elements past a pass (the row fold's plain form).
TEST(RankFilters, WideMasksEveryIntegerType) {
    auto rng = zt::seeded_rng("max/min filters, wide masks");
    struct Case {
        int w, h;
        ImageSize mask;
    } cases[] = {{70, 21, {6, 6}},   {70, 21, {7, 9}},   {40, 19, {8, 8}},  {33, 5, {16, 3}}, {9, 40, {3, 16}},
                 {50, 40, {17, 17}}, {20, 12, {33, 6}},  {5, 9, {6, 33}},   {1, 1, {9, 9}},   {2100, 3, {9, 7}},
                 {700, 2, {6, 2}},   {420, 2, {400, 6}}};
    auto run = [&](const auto& fs) {
        for (const auto& f : fs)
            for (const Case& c : cases)
                for (unsigned word : {0x01u, 0x06u, 0xF0u, 0x13u}) {
                    // Words reading memory around the region only where the mask stays within
                    // the kM pixels the test's source has there.
                    if (word >= 0x10 && (c.mask.width > 2 * kM || c.mask.height > 2 * kM)) continue;
                    check_case(f, c.w, c.h, c.mask, word, rng);
                    if (::testing::Test::HasFatalFailure()) return;
                }
    };
    run(filters<zot8u>());
    run(filters<zot16u>());
    run(filters<zot16s>());
}

// Integer regions wider than a register whose border is not all in memory, filtered whole from
// rows with their border formed one at a time: every word, masks reaching past a short region's
// far side (a mirror then reflects more than once), and sides in memory beside built ones.
TEST(RankFilters, WholeRegionBorders) {
    auto rng = zt::seeded_rng("max/min filters, whole region");
    struct Case {
        int w, h;
        ImageSize mask;
    } cases[] = {{80, 3, {15, 15}}, {70, 1, {5, 5}}, {130, 6, {3, 3}},
                 {66, 9, {2, 7}},   {90, 4, {9, 2}}, {100, 20, {15, 15}}};
    auto run = [&](const auto& fs) {
        for (const auto& f : fs)
            for (const Case& c : cases)
                for (unsigned word : kWords) {
                    check_case(f, c.w, c.h, c.mask, word, rng);
                    if (::testing::Test::HasFatalFailure()) return;
                }
    };
    run(filters<zot8u>());
    run(filters<zot16s>());
}

// 3x3 windows of integers on rows too long for the whole-region copy (more than 2048 bytes with
// their border: 16u 1100 and 1025, 8u three channels 700, 16s 1030). Those of several channels
// run through the driver's bands: the inner block's rows, apart from the destination's, go two
// output rows at a time, an odd height ending with a single row. One channel takes the
// whole-region path's form that copies no rows, at any length. Every channel form, maximum and
// minimum.
TEST(RankFilters, ThreeByThreeLongRows) {
    auto rng = zt::seeded_rng("max/min filters, 3x3 long rows");
    struct Case {
        int w, h;
        unsigned word;
    } cases[] = {{1100, 5, 0x01}, {700, 7, 0x13}, {1030, 2, 0x06}, {1025, 9, 0x83}};
    auto run = [&](const auto& fs) {
        for (const auto& f : fs)
            for (const Case& c : cases) {
                check_case(f, c.w, c.h, ImageSize{3, 3}, c.word, rng);
                if (::testing::Test::HasFatalFailure()) return;
            }
    };
    run(filters<zot8u>());
    run(filters<zot16u>());
    run(filters<zot16s>());
}

// 32f 3x3 windows over regions taller than a band of 16 output rows (a band's last rows, the
// next band's first, a last band of one row), rows of a whole number of registers (16 floats) and
// rows with a partial last register, in one, three and four channels. Signed zeros and infinities
// in every window make the fold order show (M(+0, -0) is -0, M(-0, +0) is +0); the reference folds
// each window in the order of the rule.
TEST(RankFilters, ThreeByThreeFloatTallRegions) {
    auto rng = zt::seeded_rng("max/min filters, 32f 3x3 tall");
    for (const auto& f : filters<zot32f>())
        for (unsigned word : {0x01u, 0xF0u, 0x16u})
            for (int h : {16, 17, 33})
                for (int w : {16, 21, 48, 50}) {
                    check_case(f, f.C == 1 ? w : w / 2, h, ImageSize{3, 3}, word, rng, true);
                    if (::testing::Test::HasFatalFailure()) return;
                }
}

// 3x3 and 5x5 windows of one-channel integers with their border built, on rows of about one
// register up to a few registers and rows near the longest of the whole-region path (8u: 64
// pixels to a register, 16-bit: 32): only the windows of a row's first and last r pixels hold border pixels,
// the registers between read the region alone (from L + 2r pixels a row on; shorter rows keep
// the bordered copies). Heights 1 to 6 (a last single row, rows whose windows above and below
// are both built, the 5x5 ring's first rows) and every word; the memory around the region holds
// the value that wins every window it enters, so a border pixel taken from memory on a built
// side (or built on a side in memory) shows.
TEST(RankFilters, SmallSquareOneChannelAcrossRegisters) {
    auto rng = zt::seeded_rng("max/min filters, 3x3 and 5x5 one channel registers");
    struct Case {
        int mask;
        std::vector<int> widths;
    };
    auto run = [&](const auto& fs, const std::vector<Case>& cases, int longest) {
        for (const auto& f : fs) {
            if (f.C != 1) continue;
            for (const Case& c : cases) {
                const ImageSize m{c.mask, c.mask};
                for (unsigned word : kWords)
                    for (int h = 1; h <= 6; ++h)
                        for (int w : c.widths) {
                            check_case(f, w, h, m, word, rng, false, kM, h % 2 == 0);
                            if (::testing::Test::HasFatalFailure()) return;
                        }
                for (unsigned word : {0x01u, 0x06u, 0x83u, 0x13u}) check_case(f, longest, 5, m, word, rng, false, kM, true);
            }
        }
    };
    run(filters<zot8u>(), {{3, {65, 66, 127, 128, 129, 130, 191, 200}}, {5, {67, 68, 69, 128, 129, 130, 131, 132, 193, 194}}}, 2044);
    const std::vector<Case> sixteen = {{3, {33, 34, 63, 64, 65, 66, 97, 100}}, {5, {35, 36, 37, 64, 65, 66, 67, 68, 97, 98}}};
    run(filters<zot16u>(), sixteen, 1020);
    run(filters<zot16s>(), sixteen, 1020);
}

// With memory of exactly the mask's larger reach around the region (an even mask reaches one
// pixel further right and down), the last pixel abuts an inaccessible page. Rows of 34, 36 and 70
// pixels take the one-channel 3x3 and 5x5 forms that read the source rows where they lie.
TEST(RankFilters, ReadsOnlyTheWindow) {
    auto rng = zt::seeded_rng("max/min filters, reach");
    for (const auto& f : filters<zot16s>())
        for (const ImageSize& m : {ImageSize{3, 3}, ImageSize{4, 2}, ImageSize{5, 5}})
            for (unsigned word : {0xF0u, 0xA3u, 0x81u, 0x26u})
                for (int w : {1, 3, 6, 33, 34, 36, 70})
                    for (int h : {1, 2, 7}) check_case(f, w, h, m, word, rng, false, m.width / 2);
    // Wide masks through the doubling folds, rows of several registers (16s: 32 to a register)
    // with a partial last one: its loads end at the window's last element too. The margin is
    // the larger reach, right for an even width (6: 3 right, 2 left).
    for (const auto& f : filters<zot16s>())
        for (const ImageSize& m : {ImageSize{15, 15}, ImageSize{6, 9}})
            for (unsigned word : {0xF0u, 0x81u})
                for (int w : {150, 161})
                    for (int h : {1, 9}) check_case(f, w, h, m, word, rng, false, std::max(m.width, m.height) / 2);
}

// 32f NaN, infinities and signed zeros: the fold order of the reference at every pixel, for the
// words whose border repeats no pair of mirrored pixels.
TEST(RankFilters, Float32SpecialValuesFollowTheWindowOrder) {
    auto rng = zt::seeded_rng("max/min filters, 32f order");
    for (const auto& f : filters<zot32f>())
        for (const ImageSize& m : {ImageSize{3, 3}, ImageSize{4, 4}, ImageSize{5, 3}, ImageSize{2, 2}})
            for (unsigned word : {0xF0u, 0x01u, 0x06u, 0x16u, 0x76u})
                for (int w : {1, 4, 9, 23})
                    for (int h : {1, 3, 7}) check_case(f, w, h, m, word, rng, true);
    for (const auto& f : filters<zot32f>())
        for (const ImageSize& m : {ImageSize{3, 3}, ImageSize{5, 3}, ImageSize{3, 5}})
            for (int w : {1, 4, 9, 23})
                for (int h : {1, 3, 7}) check_case(f, w, h, m, 0x03, rng, true);
}

// A 1x1 mask is the image copy (its status for a region too wide for 31 bits included).
TEST(RankFilters, OneByOneMaskCopies) {
    auto rng = zt::seeded_rng("max/min filters, 1x1");
    for (const auto& f : filters<zot16s>())
        for (unsigned word : {0x01u, 0x06u, 0xF0u}) check_case(f, 13, 4, ImageSize{1, 1}, word, rng);
    zot8u px[8] = {}, buf[1];
    EXPECT_EQ(zotiFilterMaxBorder_8u_C4R(px, 8, px, 8, ImageSize{0x20000000, 1}, ImageSize{1, 1}, BorderReplicate, px,
                                         buf),
              StatusSizeOverflow);
}

TEST(RankFilters, ChecksInOrder) {
    Source<zot16u> src(8, 8, 3);
    zt::Image<zot16u> dst(8, 8, 3);
    zot8u buf[4096];
    const zot16u v[3] = {1, 2, 3};
    struct C {
        bool s, d, b;
        ImageSize r, m;
        unsigned word;
        bool pv;
        StatusCode want;
    };
    const ImageSize r{8, 8}, m{3, 3};
    for (const C& c : {C{false, true, true, {0, 8}, {0, 0}, 0x100, true, StatusNullPointer},
                       C{true, true, false, r, {1, 1}, 1, true, StatusNullPointer},
                       C{true, true, true, {8, 0}, {0, 1}, 0x100, true, StatusBadSize},
                       C{true, true, true, r, {0, 1}, 0x100, true, StatusBadMaskSize},
                       C{true, true, true, r, {3, -1}, 1, true, StatusBadMaskSize},
                       C{true, true, true, r, m, 0x100, false, StatusBadBorder},
                       C{true, true, true, r, m, unsigned(-1), false, StatusBadBorder},
                       C{true, true, true, r, m, 0x00, false, StatusBadBorder},
                       C{true, true, true, r, m, 0x70, false, StatusBadBorder},
                       C{true, true, true, r, m, 0x02, false, StatusBadBorder},
                       C{true, true, true, r, m, 0x07, false, StatusBadBorder},
                       C{true, true, true, r, m, 0x06, false, StatusNullPointer},
                       C{true, true, true, r, m, 0x16, false, StatusNullPointer},
                       C{true, true, true, r, m, 0xF6, false, StatusNullPointer},
                       C{true, true, true, r, m, 0xF0, false, StatusOk},
                       C{true, true, true, r, m, 0x01, false, StatusOk},
                       C{true, true, true, r, m, 0x03, false, StatusOk}}) {
        const auto before = dst.pixels();
        EXPECT_EQ(zotiFilterMinBorder_16u_C3R(c.s ? src.region() : nullptr, src.im.step(), c.d ? dst.ptr() : nullptr,
                                              dst.step(), c.r, c.m, BorderType(c.word), c.pv ? v : nullptr,
                                              c.b ? buf : nullptr),
                  c.want)
            << std::hex << c.word;
        if (c.want != StatusOk) EXPECT_EQ(dst.pixels(), before);
    }
}

TEST(RankFilters, QuerySizes) {
    struct Q {
        int dt, ch;
        ImageSize r, m;
        StatusCode want;
        int size;
    };
    for (const Q& q : {Q{DataType8u, 1, {100, 100}, {3, 3}, StatusOk, 768}, Q{DataType8u, 1, {1, 1}, {1, 1}, StatusOk, 128},
                       Q{DataType16s, 3, {10, 7}, {2, 2}, StatusOk, 352}, Q{DataType32f, 4, {5, 5}, {5, 5}, StatusOk, 1984},
                       Q{DataType8u, 4, {640, 480}, {7, 5}, StatusOk, 30304},
                       Q{DataType16s, 3, {128, 100}, {3, 5}, StatusOk, 8608},
                       Q{DataType8u, 1, {10, 7}, {1, 1}, StatusOk, 96}, Q{DataType8u, 1, {10, 10}, {5, 5}, StatusOk, 320},
                       Q{DataType8u, 1, {4, 10}, {5, 5}, StatusOk, 352},
                       Q{DataType8u, 1, {10, 10}, {50000, 50000}, StatusSizeOverflow, 0},
                       Q{DataType8u, 9, {10, 10}, {3, 3}, StatusBadChannelCount, -1},
                       Q{19, 9, {10, 10}, {3, 3}, StatusBadChannelCount, -1},
                       Q{19, 1, {10, 10}, {3, 3}, StatusBadDataType, -1},
                       Q{19, 9, {10, 10}, {0, 3}, StatusBadMaskSize, -1},
                       Q{19, 9, {0, 10}, {0, 3}, StatusBadSize, -1}})
        for (auto fn : {zotiFilterMaxBorderGetBufferSize, zotiFilterMinBorderGetBufferSize}) {
            int n = -1;
            EXPECT_EQ(fn(q.r, q.m, q.dt, q.ch, &n), q.want) << q.r.width << "x" << q.r.height;
            EXPECT_EQ(n, q.size) << q.r.width << "x" << q.r.height << " mask " << q.m.width << "x" << q.m.height;
        }
    EXPECT_EQ(zotiFilterMaxBorderGetBufferSize(ImageSize{0, 0}, ImageSize{0, 0}, 0, 0, nullptr), StatusNullPointer);
}

}  // namespace

namespace {

// A mask two pixels wide (high) with a mirrored far edge: the last column (row) reads the two
// source pixels before the edge in the source's order, as the column (row) before it does, so a
// 32f NaN there survives only as the later of the two. Regions of a few pixels, and regions more
// than a register wide under masks of 18 pixels (2x9, 9x2), which the other masks of that size
// filter from whole bordered rows.
TEST(RankFilters, MirroredPairRepeatsTheLineBefore) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int w, h;
        ImageSize mask;
        bool rows;  // the NaN line is the last row (else the last column)
    } cases[] = {{5, 3, {2, 1}, false}, {3, 5, {1, 2}, true}, {40, 20, {2, 9}, false}, {40, 20, {9, 2}, true}};
    for (const Case& c : cases) {
        const int w = c.w, h = c.h;
        const bool rows = c.rows;
        zt::Image<zot32f> src(w, h), dst(w, h);
        src.fill(1.0f);
        for (int i = 0; i < (rows ? w : h); ++i) {
            if (rows) src.at(i, h - 1) = nan;
            else src.at(w - 1, i) = nan;
        }
        int n = 0;
        const ImageSize mask = c.mask;
        ASSERT_EQ(zotiFilterMaxBorderGetBufferSize(ImageSize{w, h}, mask, DataType32f, 1, &n), StatusOk);
        std::vector<zot8u> buf(static_cast<size_t>(n));
        ASSERT_EQ(zotiFilterMaxBorder_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), ImageSize{w, h}, mask,
                                              BorderReflect, 0.0f, buf.data()),
                  StatusOk);
        // Along the NaN line, the last line and the one before it keep the NaN: their windows
        // end with the NaN pixel (the row's or the column's fold is then NaN, and the last fold
        // of the other axis takes it). A NaN column is checked on the rows whose windows lie in
        // the region's rows: the rows above and below them are filtered from the bordered rows
        // there, whose mirrored pixel past the edge comes after the edge pixel.
        const int ay = (mask.height - 1) / 2, ry = mask.height - 1 - ay;
        for (int i = rows ? 0 : ay; i < (rows ? w : h - ry); ++i) {
            const int x = rows ? i : w - 1, y = rows ? h - 1 : i;
            EXPECT_TRUE(std::isnan(dst.at(x, y))) << w << "x" << h << " " << rows << " " << i;
            EXPECT_TRUE(std::isnan(dst.at(rows ? x : x - 1, rows ? y - 1 : y))) << w << "x" << h << " " << rows << " " << i;
        }
        EXPECT_TRUE(dst.guards_intact());
    }
}

}  // namespace
