// Look-up tables: worked sizes of the size query; the identifiers the initialisers stamp and where
// they place the tables; the order of the initialisers' channel tests by builder, and a cubic with
// a three-level channel taking lines; every input value of 8u and 16-bit images mapped through
// hand-picked nearest, linear and cubic tables (levels beyond the range, overlapping, values far
// beyond it) against the rules of reference/lut.h, alpha kept, in place equal to out of place; the
// level search of small 16-bit regions; the 32f cubic of a cube and levels not rising. (The size
// query, the initialisers and every executor against the rules on random levels, a specification
// refused when never built, built for another type or layout or copied elsewhere, and every name's
// checks in their order with nothing written on failure, run in the name-driven harness,
// tests/names/.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "reference/lut.h"
#include "support/by_name.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = long long;

// --- The executors and initialisers by type and layout, looked up by name --------------------------

enum Lay { C1, C3, C4, AC4 };
constexpr const char* kLay[] = {"C1", "C3", "C4", "AC4"};
constexpr int kCh[] = {1, 3, 4, 4};
constexpr int kCode[] = {1, 3, 4, 9};
constexpr int kMapped[] = {1, 3, 4, 3};

template <class T>
constexpr const char* kType = std::is_same_v<T, zot8u> ? "8u" : std::is_same_v<T, zot16u> ? "16u" : std::is_same_v<T, zot16s> ? "16s" : "32f";
template <class T>
constexpr int kTypeCode = std::is_same_v<T, zot8u> ? DataType8u : std::is_same_v<T, zot16u> ? DataType16u
                          : std::is_same_v<T, zot16s> ? DataType16s : DataType32f;
// The levels and values of T's initialiser.
template <class T>
using Lv = std::conditional_t<std::is_same_v<T, zot32f>, zot32f, zot32s>;

template <class T>
using FnR = StatusCode (*)(const T*, int, T*, int, ImageSize, const LutSpec*);
template <class T>
using FnI = StatusCode (*)(T*, int, ImageSize, const LutSpec*);
template <class T>
using FnInit = StatusCode (*)(int, int, ImageSize, const Lv<T>* const*, const Lv<T>* const*, const int*, LutSpec*);

template <class F>
F named(const std::string& name) {
    const F f = zt::by_name<F>(name);
    if (!f) throw std::runtime_error(name + " is not built");
    return f;
}
template <class T>
FnR<T> lut_r(Lay l) { return named<FnR<T>>(std::string("zotiLUT_") + kType<T> + "_" + kLay[l] + "R"); }
template <class T>
FnI<T> lut_ir(Lay l) { return named<FnI<T>>(std::string("zotiLUT_") + kType<T> + "_" + kLay[l] + "IR"); }
template <class T>
FnInit<T> lut_init() { return named<FnInit<T>>(std::string("zotiLUT_Init_") + kType<T>); }

// A channel's description.
template <class L>
struct Chan {
    std::vector<L> lv, v;
};

// A specification block of the queried size, at a chosen distance from a 64-byte boundary.
struct Block {
    std::vector<unsigned char> mem;
    unsigned char* p;
    Block(int size, int shift = 8) : mem(std::size_t(size) + 128, 0xCD) {
        p = mem.data() + (64 - reinterpret_cast<std::uintptr_t>(mem.data()) % 64) % 64 + shift;
    }
    LutSpec* spec() { return reinterpret_cast<LutSpec*>(p); }
    unsigned id() const {
        unsigned v;
        std::memcpy(&v, p, 4);
        return v;
    }
};

template <class T>
StatusCode build(std::unique_ptr<Block>& out, int ip, Lay l, const std::vector<Chan<Lv<T>>>& ch, int shift = 8) {
    const Lv<T>* v[4];
    const Lv<T>* lv[4];
    int n[4];
    for (int c = 0; c < kMapped[l]; ++c) {
        v[c] = ch[c].v.data();
        lv[c] = ch[c].lv.data();
        n[c] = int(ch[c].lv.size());
    }
    int size = 0;
    const StatusCode st = zotiLUT_GetSize(ip, kTypeCode<T>, kCode[l], {4, 4}, n, &size);
    if (st != StatusOk) return st;
    out = std::make_unique<Block>(size, shift);
    return lut_init<T>()(ip, kCode[l], {4, 4}, v, lv, n, out->spec());
}

// Maps an image holding every value of T in every channel through the specification (out of
// place and in place) and compares each element with the rule of reference/lut.h (a cubic's
// entry on a rounding boundary within the bound of its computation in double may take either
// neighbour; in place and out of place then still agree); alpha of AC4 stays.
template <class T>
void check_tables(int ip, Lay l, const std::vector<Chan<zot32s>>& ch, const char* what) {
    SCOPED_TRACE(testing::Message() << what << " interpolation " << ip);
    constexpr i64 MIN = std::numeric_limits<T>::min(), MAX = std::numeric_limits<T>::max();
    const i64 count = MAX - MIN + 1;
    std::unique_ptr<Block> b;
    ASSERT_EQ(build<T>(b, ip, l, ch), StatusOk);
    // A cubic needs four levels in every mapped channel; otherwise every channel takes lines.
    int rule = ip;
    for (int c = 0; c < kMapped[l]; ++c)
        if (ip == 6 && ch[c].lv.size() < 4) rule = 2;
    std::vector<std::vector<i64>> L(4), V(4);
    for (int c = 0; c < kMapped[l]; ++c) {
        L[c].assign(ch[c].lv.begin(), ch[c].lv.end());
        V[c].assign(ch[c].v.begin(), ch[c].v.end());
    }
    const int w = count == 256 ? 64 : 256, h = int(count / w) + 1;  // one more row: shifted values
    zt::Image<T> src(w, h, kCh[l]), dst(w, h, kCh[l]), inpl(w, h, kCh[l]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < kCh[l]; ++c) {
                src.at(x, y, c) = T(MIN + (i64(y) * w + x + 37 * c) % count);
                dst.at(x, y, c) = T(0x5A + c);
            }
    for (int y = 0; y < h; ++y)
        std::memcpy(inpl.row(y), src.row(y), std::size_t(w) * kCh[l] * sizeof(T));
    ASSERT_EQ(lut_r<T>(l)(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, b->spec()), StatusOk);
    ASSERT_EQ(lut_ir<T>(l)(inpl.ptr(), inpl.step(), {w, h}, b->spec()), StatusOk);
    int bad = 0;
    for (int y = 0; y < h && bad < 10; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < kCh[l]; ++c) {
                const i64 v = src.at(x, y, c), got = dst.at(x, y, c), got_in = inpl.at(x, y, c);
                i64 lo, hi;
                if (l == AC4 && c == 3) {
                    if (got != 0x5A + 3 || got_in != v) ADD_FAILURE() << "alpha " << v << " became " << got << " / " << got_in, ++bad;
                    continue;
                }
                ref::lut_entry(rule, L[c], V[c], MIN, MAX, MAX == 255, v, &lo, &hi);
                if (got < lo || got > hi || got_in != got) {
                    ADD_FAILURE() << "channel " << c << " input " << v << ": got " << got << " / " << got_in << ", want " << lo
                                  << (lo != hi ? " or " + std::to_string(hi) : std::string());
                    ++bad;
                }
            }
    EXPECT_TRUE(dst.guards_intact());
    EXPECT_TRUE(inpl.guards_intact());
}

Chan<zot32s> ch(std::vector<zot32s> lv, std::vector<zot32s> v) { return {lv, v}; }
std::vector<Chan<zot32s>> chans(std::initializer_list<Chan<zot32s>> c) { return c; }

// --- Sizes, identifiers, the initialisers' channel tests --------------------------------------

TEST(LutSize, BytesByTypeInterpolationAndLayout) {
    struct Case {
        int ip, type, code;
        std::vector<int> n;
        i64 want;
    };
    auto R = [](i64 x) { return (x + 63) / 64 * 64; };
    const Case cases[] = {
        {1, 1, 1, {2}, 288 + 256},         {2, 1, 4, {2, 3, 4, 5}, 288 + 1024}, {6, 1, 9, {4, 4, 4}, 288 + 768},
        {1, 7, 1, {2}, 16 + 288 + 0x20000}, {1, 5, 3, {2, 3, 4}, R(8 * 9) + 288 + 0x60000},
        {1, 5, 9, {2, 3, 4}, 288 + 0x60000}, {1, 7, 4, {2, 2, 2, 2}, 288 + 0x80000},
        {2, 5, 9, {2, 2, 2}, 393504},       {6, 7, 1, {9}, 131360},
        {1, 13, 1, {5}, 8 * 5 + 288},        {1, 13, 3, {2, 3, 4}, R(72) + 288},
        {2, 13, 4, {2, 3, 4, 5}, R(8 * 14) + 8 * 10 + 288},
        {6, 13, 1, {3}, 368},               {6, 13, 1, {4}, 424},
        {6, 13, 3, {4, 5, 6}, R(8 * 15) + 24 * 12 + 288}, {6, 13, 3, {4, 3, 6}, R(8 * 13) + 8 * 10 + 288},
    };
    for (const Case& c : cases) {
        int got = -1;
        EXPECT_EQ(zotiLUT_GetSize(c.ip, c.type, c.code, {1, 1}, c.n.data(), &got), StatusOk);
        EXPECT_EQ(got, c.want) << c.ip << " " << c.type << " " << c.code;
    }
}

template <class T>
void identifiers(int d) {
    const std::vector<Chan<Lv<T>>> ch(4, Chan<Lv<T>>{{0, 10, 20, 30}, {1, 2, 3, 4}});
    for (int ii = 0; ii < 3; ++ii)
        for (int l = 0; l < 4; ++l) {
            std::unique_ptr<Block> b;
            ASSERT_EQ(build<T>(b, ii == 0 ? 1 : ii == 1 ? 2 : 6, Lay(l), ch), StatusOk);
            EXPECT_EQ(b->id(), 0x01234567u + 16u * ii + 4u * d + unsigned(l));
            // Every executor accepts exactly its own layout's identifiers.
            for (int e = 0; e < 4; ++e) {
                T img[16] = {};
                EXPECT_EQ(lut_r<T>(Lay(e))(img, 64, img, 64, {1, 1}, b->spec()), e == l ? StatusOk : StatusBadArgument);
                EXPECT_EQ(lut_ir<T>(Lay(e))(img, 64, {1, 1}, b->spec()), e == l ? StatusOk : StatusBadArgument);
            }
        }
}

TEST(LutSpecId, StampedByInterpolationTypeAndLayout) {
    identifiers<zot8u>(0);
    identifiers<zot16u>(1);
    identifiers<zot16s>(2);
    identifiers<zot32f>(3);
}

// The tables start at the first 64-byte boundary at or after byte 224 of the block, and the
// 16-bit nearest maps of one channel keep the values and levels right after the map.
TEST(LutSpecId, TableArea) {
    for (int shift : {0, 32, 33, 63}) {
        std::unique_ptr<Block> b;
        ASSERT_EQ(build<zot8u>(b, 1, C1, {Chan<zot32s>{{0, 9}, {1, 1}}}, shift), StatusOk);
        unsigned char* t;
        std::memcpy(&t, b->p + 8, 8);
        const long want = 224 + ((64 - (shift + 224) % 64) % 64);  // 256, 224, 287, 257
        EXPECT_EQ(t - b->p, want) << shift;
    }
    std::unique_ptr<Block> b;
    ASSERT_EQ(build<zot16s>(b, 1, C1, {Chan<zot32s>{{-10, 0, 10}, {100, 200, 300}}}, 0), StatusOk);
    unsigned char *t, *v, *l;
    std::memcpy(&t, b->p + 8, 8);
    std::memcpy(&v, b->p + 16, 8);
    std::memcpy(&l, b->p + 48, 8);
    EXPECT_EQ(t - b->p, 256);
    EXPECT_EQ(v - t, 0x20000);
    EXPECT_EQ(l - v, 12);
    int count;
    std::memcpy(&count, b->p + 80, 4);
    EXPECT_EQ(count, 3);
}

// A null pointer in one channel and a count below 2 in an earlier one: the builders that test
// channel by channel (nearest 16-bit maps, 32f lines) answer for the count; the others (8u, the
// interpolated 16-bit maps, 32f cubics) test every value pointer, then every level pointer, then
// every count, and answer for the pointer.
TEST(LutInit, ChannelTestsInTheOrderOfTheirBuilder) {
    const zot32s lv[3] = {0, 10, 20}, v[3] = {1, 2, 3};
    const zot32f lf[3] = {0, 10, 20}, vf[3] = {1, 2, 3};
    const zot32s* V[4] = {v, v, v, v};
    const zot32s* Lnull[4] = {lv, nullptr, lv, lv};
    const zot32f* VF[4] = {vf, vf, vf, vf};
    const zot32f* LFnull[4] = {lf, nullptr, lf, lf};
    const int n_short[4] = {1, 3, 3, 3};
    struct Case {
        const char* type;
        int ip;
        StatusCode want;
    };
    const Case cases[] = {
        {"8u", 1, StatusNullPointer},    {"8u", 2, StatusNullPointer},    {"8u", 6, StatusNullPointer},
        {"16u", 1, StatusBadLutLevels},  {"16u", 2, StatusNullPointer},   {"16u", 6, StatusNullPointer},
        {"16s", 1, StatusBadLutLevels},  {"16s", 2, StatusNullPointer},   {"16s", 6, StatusNullPointer},
        {"32f", 1, StatusBadLutLevels},  {"32f", 2, StatusBadLutLevels},  {"32f", 6, StatusNullPointer},
    };
    Block b(600000);
    const std::vector<unsigned char> before(b.mem);
    for (const Case& c : cases) {
        const std::string t = c.type;
        const StatusCode got = t == "32f" ? lut_init<zot32f>()(c.ip, 4, {1, 1}, VF, LFnull, n_short, b.spec())
                               : t == "8u" ? lut_init<zot8u>()(c.ip, 4, {1, 1}, V, Lnull, n_short, b.spec())
                               : t == "16u" ? lut_init<zot16u>()(c.ip, 4, {1, 1}, V, Lnull, n_short, b.spec())
                                            : lut_init<zot16s>()(c.ip, 4, {1, 1}, V, Lnull, n_short, b.spec());
        EXPECT_EQ(got, c.want) << t << " interpolation " << c.ip;
    }
    EXPECT_TRUE(b.mem == before);
}

// A cubic whose window holds two equal levels is refused (the name-driven harness), but with fewer
// than four levels in some channel every channel takes lines, and nothing is refused.
TEST(LutInit, CubicWithAThreeLevelChannelTakesLines) {
    const zot32s lv[3] = {0, 10, 20}, v[3] = {1, 2, 3};
    const zot32s rep[5] = {0, 10, 10, 20, 30}, rv[5] = {0, 100, 200, 300, 400};
    const zot32s* RL[4] = {rep, lv, rep, rep};
    const zot32s* RV[4] = {rv, v, rv, rv};
    const int n[4] = {5, 3, 5, 5};
    Block b(600000);
    EXPECT_EQ(lut_init<zot8u>()(6, 3, {1, 1}, RV, RL, n, b.spec()), StatusOk);
    EXPECT_EQ(lut_init<zot16s>()(6, 4, {1, 1}, RV, RL, n, b.spec()), StatusOk);
    const int n4[4] = {5, 5, 5, 5};
    const zot32s* RL4[4] = {rep, rep, rep, rep};
    const zot32s* RV4[4] = {rv, rv, rv, rv};
    EXPECT_EQ(lut_init<zot16s>()(6, 4, {1, 1}, RV4, RL4, n4, b.spec()), StatusBadLutLevels);
}

// --- 8u and 16-bit tables ------------------------------------------------------------------------

TEST(LutTables8u, EveryInputByTheRules) {
    const std::vector<Chan<zot32s>> c1 = chans({ch({50, 100}, {7, 9})});
    const std::vector<Chan<zot32s>> cases[] = {
        c1,
        chans({ch({0, 255}, {0, 255})}),
        chans({ch({0, 128, 256, 300}, {0, 100, 200, 250})}),
        chans({ch({-5, 1, 255}, {40, 50, 60})}),
        chans({ch({0, 100, 50, 200}, {300, -20, 7, 9})}),            // overlapping, saturating values
        chans({ch({300, 400, 500, 600}, {1, 2, 3, 4})}),              // all above the range
        chans({ch({-10, 40, 90, 200, 240}, {250, -40, 30, 400, 10})}),  // cubic overshoot, clamped
        chans({ch({0, 10, 20, 30}, {0, 100, 0, 100})}),
        chans({ch({10, 60, 61, 120, 250}, {-2000000000, 2000000000, 5, 17, 0})}),  // huge differences
    };
    for (int ip : {1, 2, 6})
        for (const auto& c : cases) check_tables<zot8u>(ip, C1, c, "8u C1");
    const auto three = chans({ch({0, 50, 100, 200}, {10, 20, 30, 40}),
                              ch({-3, 7, 77, 177, 255}, {255, 0, 255, 0, 255}),
                              ch({20, 30, 40, 50}, {5, 6, 7, 8}),
                              ch({0, 128, 200, 255}, {9, 99, 199, 249})});
    for (int ip : {1, 2, 6})
        for (Lay l : {C3, C4, AC4}) check_tables<zot8u>(ip, l, three, "8u multi-channel");
    // A channel with three levels turns every channel of a cubic to lines.
    auto mixed = three;
    mixed[1] = {{0, 100, 200}, {50, 0, 50}};
    check_tables<zot8u>(6, C3, mixed, "8u cubic with a three-level channel");
}

TEST(LutTables16, EveryInputByTheRules) {
    const std::vector<Chan<zot32s>> cases[] = {
        chans({ch({0, 10}, {-5, 5})}),  // negative results rounded to nearest
        chans({ch({-10, 0, 10}, {100, 200, 300})}),
        chans({ch({-40000, 40000}, {70000, 0})}),
        chans({ch({7, 8}, {-70000, 5})}),
        chans({ch({32767, 40000}, {9, 1})}),
        chans({ch({0, 30000, 40000, 50000}, {0, 1000, 2000, 3000})}),
        chans({ch({-50000, -40000}, {1, 2})}),
        chans({ch({100, 0}, {1, 2})}),
        chans({ch({0, 100, 50, 200}, {0, 1000, -3000, 5})}),
        chans({ch({5, 5, 9}, {1, 2, 3})}),
        chans({ch({0, 10, 20, 30}, {0, 100, 0, 100})}),
        chans({ch({0, 10, 20, 30}, {0, 1000, 0, 1000})}),
        chans({ch({-30000, -1000, 0, 1000, 20000, 60000}, {-2000000000, 40000, -9, 2, 70000, 3})}),
    };
    for (int ip : {1, 2, 6})
        for (const auto& c : cases) {
            check_tables<zot16s>(ip, C1, c, "16s C1");
            check_tables<zot16u>(ip, C1, c, "16u C1");
        }
    const auto four = chans({ch({-100, 0, 100, 30000}, {5, -5, 50, 7}),
                             ch({10, 20, 30}, {1, 2, 3}),
                             ch({0, 1000, 2000, 3000, 65535}, {3000, 0, 3000, 0, 1}),
                             ch({-5, 5}, {9, 9})});
    for (int ip : {1, 2, 6})
        for (Lay l : {C3, C4, AC4}) {
            check_tables<zot16s>(ip, l, four, "16s multi-channel");
            check_tables<zot16u>(ip, l, four, "16u multi-channel");
        }
}

// Nearest 16-bit C1 and C3 regions of at most 4096 pixels search the stored levels; larger ones
// read the map. For rising levels both give the rule's table, for others the search decides.
// The entry of x in a nearest table over lo_t .. hi_t (one value: nearest has no rounding).
i64 nearest_entry(const Chan<zot32s>& ch, i64 lo_t, i64 hi_t, i64 x) {
    const std::vector<i64> L(ch.lv.begin(), ch.lv.end()), V(ch.v.begin(), ch.v.end());
    i64 lo, hi;
    ref::lut_entry(1, L, V, lo_t, hi_t, false, x, &lo, &hi);
    return lo;
}

TEST(LutTables16, SmallRegionsSearchTheLevels) {
    auto nearest_search = [](const std::vector<zot32s>& L, const std::vector<zot32s>& V, i64 v) -> i64 {
        const int n = int(L.size());
        if (v < L[0] || v >= L[n - 1]) return v;
        int lo = 0, m = n - 1;
        while (m >= 2) {
            const int h = m / 2;
            if (v < L[lo + h]) m = h;
            else lo += h, m -= h;
        }
        return std::min<i64>(std::max<i64>(V[lo], -32768), 32767);
    };
    for (const auto& ch : {Chan<zot32s>{{0, 100}, {7, 7}}, Chan<zot32s>{{-50, 0, 10, 20}, {-1, 90000, 3, 4}},
                           Chan<zot32s>{{0, 100, 50, 200}, {11, 22, 33, 44}}}) {
        std::unique_ptr<Block> b;
        ASSERT_EQ(build<zot16s>(b, 1, C3, {ch, ch, ch}), StatusOk);
        for (int w : {64, 65}) {
            const int h = 64 / 3 + 1;  // w x h pixels: 1408 and 1430, both small with C3 ...
            for (int hh : {h, 64}) {   // ... and 4096 (small) or 4160 (map) pixels
                zt::Image<zot16s> img(w, hh, 3);
                for (int y = 0; y < hh; ++y)
                    for (int x = 0; x < w * 3; ++x) img.row(y)[x] = zot16s(-300 + (y * w * 3 + x) % 600);
                const auto in = img.pixels();
                ASSERT_EQ(zotiLUT_16s_C3IR(img.ptr(), img.step(), {w, hh}, b->spec()), StatusOk);
                const bool small = i64(w) * hh <= 4096;
                for (int y = 0; y < hh; ++y)
                    for (int x = 0; x < w * 3; ++x) {
                        const i64 v = in[std::size_t(y) * w * 3 + x];
                        const i64 want = small ? nearest_search(ch.lv, ch.v, v) : nearest_entry(ch, -32768, 32767, v);
                        ASSERT_EQ(img.row(y)[x], want) << "w " << w << " h " << hh << " v " << v;
                    }
            }
        }
    }
}

TEST(LutTables16, SmallRegionsSearchTheLevelsC1) {
    // Levels not rising: the search and the map differ, and the region size decides.
    const Chan<zot32s> ch{{0, 100, 50, 200}, {11, 70000, 33, 44}};
    std::unique_ptr<Block> b;
    ASSERT_EQ(build<zot16u>(b, 1, C1, {ch}), StatusOk);
    for (int w : {64, 65}) {
        zt::Image<zot16u> src(w, 64), dst(w, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < w; ++x) src.at(x, y) = zot16u((y * w + x) % 250);
        ASSERT_EQ(zotiLUT_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, 64}, b->spec()), StatusOk);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < w; ++x) {
                const i64 v = src.at(x, y);
                // The search halves 0..3: below level 1 (100) it ends in interval 0, above it
                // tests level 2 (50) and ends in interval 2; the map gives 50..99 to interval 2.
                i64 want = v;
                if (w * 64 <= 4096) {
                    if (v < 200) want = v < 100 ? 11 : 33;
                } else {
                    want = nearest_entry(ch, 0, 65535, v);
                }
                ASSERT_EQ(i64(dst.at(x, y)), want) << w << " " << v;
            }
    }
}

// --- 32f -----------------------------------------------------------------------------------------

TEST(Lut32f, CubicOfTheCubeAndFirstIntervalWins) {
    const float L[4] = {0, 1, 2, 3}, V[4] = {0, 1, 8, 27};
    std::unique_ptr<Block> b;
    ASSERT_EQ(build<zot32f>(b, 6, C1, {Chan<float>{{L, L + 4}, {V, V + 4}}}), StatusOk);
    float px[6] = {0.5f, 1.5f, 2.5f, 1.0f, 3.0f, -0.25f};
    ASSERT_EQ(zotiLUT_32f_C1IR(px, 24, {6, 1}, b->spec()), StatusOk);
    EXPECT_EQ(px[0], 0.125f);
    EXPECT_EQ(px[1], 3.375f);
    EXPECT_EQ(px[2], 15.625f);
    EXPECT_EQ(px[3], 1.0f);
    EXPECT_EQ(px[4], 3.0f);
    EXPECT_EQ(px[5], -0.25f);
    // Levels not rising: the first interval that holds the input decides.
    ASSERT_EQ(build<zot32f>(b, 1, C1, {Chan<float>{{0, 2, 1, 3}, {5, 6, 7, 8}}}), StatusOk);
    float q[3] = {1.5f, 2.5f, 0.0f};
    ASSERT_EQ(zotiLUT_32f_C1IR(q, 12, {3, 1}, b->spec()), StatusOk);
    EXPECT_EQ(q[0], 5.0f);
    EXPECT_EQ(q[1], 7.0f);
    EXPECT_EQ(q[2], 5.0f);
}

}  // namespace
