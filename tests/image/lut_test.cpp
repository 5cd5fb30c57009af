// Look-up tables: sizes, identifiers and the initialisers' checks; every input value of 8u and
// 16-bit images mapped through nearest, linear and cubic tables against the rules (exact rationals
// or long double), alpha kept, in place equal to out of place; the 32f cubic of a cube and levels
// not rising. (Every executor against the rules on random levels, and the executors' checks in
// their order, run in the name-driven harness, tests/names/.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = long long;

// --- The executors by type and layout -----------------------------------------------------------

enum Lay { C1, C3, C4, AC4 };
constexpr int kCh[] = {1, 3, 4, 4};
constexpr int kCode[] = {1, 3, 4, 9};
constexpr int kMapped[] = {1, 3, 4, 3};

template <class T>
using FnR = StatusCode (*)(const T*, int, T*, int, ImageSize, const LutSpec*);
template <class T>
using FnI = StatusCode (*)(T*, int, ImageSize, const LutSpec*);
template <class T>
struct Forms;
#define ZT_FORMS(T, t, L)                                                                              \
    template <>                                                                                        \
    struct Forms<T> {                                                                                  \
        using Lv = L;                                                                                  \
        static constexpr int kType = std::is_same_v<T, zot8u> ? 1 : std::is_same_v<T, zot16u> ? 5     \
                                     : std::is_same_v<T, zot16s> ? 7 : 13;                            \
        static FnR<T> r(Lay l) {                                                                       \
            static const FnR<T> f[] = {zotiLUT_##t##_C1R, zotiLUT_##t##_C3R, zotiLUT_##t##_C4R,         \
                                       zotiLUT_##t##_AC4R};                                            \
            return f[l];                                                                               \
        }                                                                                              \
        static FnI<T> ir(Lay l) {                                                                      \
            static const FnI<T> f[] = {zotiLUT_##t##_C1IR, zotiLUT_##t##_C3IR, zotiLUT_##t##_C4IR,      \
                                       zotiLUT_##t##_AC4IR};                                           \
            return f[l];                                                                               \
        }                                                                                              \
        static StatusCode init(int ip, int code, ImageSize r, const L* const* v, const L* const* lv,   \
                               const int* n, LutSpec* s) {                                             \
            return zotiLUT_Init_##t(ip, code, r, v, lv, n, s);                                         \
        }                                                                                              \
    };
ZT_FORMS(zot8u, 8u, zot32s)
ZT_FORMS(zot16u, 16u, zot32s)
ZT_FORMS(zot16s, 16s, zot32s)
ZT_FORMS(zot32f, 32f, zot32f)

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
StatusCode build(Block*& out, int ip, Lay l, const std::vector<Chan<typename Forms<T>::Lv>>& ch, int shift = 8) {
    using L = typename Forms<T>::Lv;
    const L* v[4];
    const L* lv[4];
    int n[4];
    for (int c = 0; c < kMapped[l]; ++c) {
        v[c] = ch[c].v.data();
        lv[c] = ch[c].lv.data();
        n[c] = int(ch[c].lv.size());
    }
    int size = 0;
    const StatusCode st = zotiLUT_GetSize(ip, Forms<T>::kType, kCode[l], {4, 4}, n, &size);
    if (st != StatusOk) return st;
    out = new Block(size, shift);
    return Forms<T>::init(ip, kCode[l], {4, 4}, v, lv, n, out->spec());
}

// --- References for the integer types ----------------------------------------------------------

// floor(num / den) for den > 0.
i64 floor_div(i64 num, i64 den) { return num / den - ((num % den != 0) && ((num < 0) != (den < 0))); }

// The table of one channel by the rules, over MIN..MAX; cubic uses the cubic through the window
// (long double), and marks entries within 1e-6 of a rounding boundary as unchecked (-1 in `sure`).
std::vector<i64> reference(int ip, const std::vector<zot32s>& L, const std::vector<zot32s>& V, i64 MIN, i64 MAX,
                           std::vector<char>* sure) {
    const int n = int(L.size());
    const bool is8 = MAX == 255;
    std::vector<i64> m(std::size_t(MAX - MIN + 1), 0);
    sure->assign(m.size(), 1);
    auto sat = [&](i64 v) { return v < MIN ? MIN : v > MAX ? MAX : v; };
    auto set = [&](i64 p, i64 v) { m[std::size_t(p - MIN)] = v, (*sure)[std::size_t(p - MIN)] = 1; };
    for (i64 p = MIN; p <= MAX; ++p)
        if (p < L[0]) set(p, p);
    for (int k = 0; k + 1 < n; ++k) {
        if (ip == 1) {
            for (i64 p = std::max<i64>(L[k], MIN); p < std::min<i64>(L[k + 1], MAX + 1); ++p) set(p, sat(V[k]));
            continue;
        }
        if (L[k + 1] <= L[k]) continue;
        i64 lo = std::max<i64>(L[k], MIN), hi = std::min<i64>(L[k + 1], MAX + 1);
        if (is8) lo = std::min<i64>(lo, MAX);
        if (hi - lo == 1) {
            set(lo, sat(V[k]));
            continue;
        }
        for (i64 p = lo; p < hi; ++p) {
            if (ip == 2) {
                // V[k] + (V[k+1] - V[k]) (p - L[k]) / (L[k+1] - L[k]), rounded half up.
                const i64 den = i64(L[k + 1]) - L[k];
                const i64 num = i64(V[k]) * den + (i64(V[k + 1]) - V[k]) * (p - L[k]);
                set(p, sat(floor_div(2 * num + den, 2 * den)));
                // An exact half is met by a slope rounded to double: either neighbour passes.
                if ((2 * num + den) % (2 * den) == 0) (*sure)[std::size_t(p - MIN)] = 0;
            } else {
                const int j = std::min(std::max(k - 1, 0), n - 4);
                long double y = 0;
                for (int a = 0; a < 4; ++a) {
                    long double t = V[j + a];
                    for (int b = 0; b < 4; ++b)
                        if (b != a) t *= (long double)(p - L[j + b]) / (long double)(i64(L[j + a]) - L[j + b]);
                    y += t;
                }
                // The library solves for the cubic in double precision: entries whose rounding
                // the solution's error could change are not checked.
                long double big = 1 + std::fabs(y);
                for (int a = 0; a < 4; ++a) big = std::max(big, (long double)std::fabs((long double)V[j + a]));
                const long double tol = 1e-9L * big;
                auto at = [&](long double e) { return sat(i64(std::max(std::min(std::floor(e), 1e12L), -1e12L))); };
                set(p, at(y + 0.5L));
                if (at(y + 0.5L - tol) != at(y + 0.5L + tol)) (*sure)[std::size_t(p - MIN)] = 0;
            }
        }
    }
    if (L[n - 1] <= MAX)
        for (i64 p = std::max<i64>(L[n - 1], MIN); p <= MAX; ++p) set(p, p);
    return m;
}

// Maps an image holding every value of T in every channel through the specification (out of
// place and in place) and compares each element with the reference tables; alpha of AC4 stays.
template <class T>
void check_tables(int ip, Lay l, const std::vector<Chan<zot32s>>& ch, const char* what) {
    SCOPED_TRACE(testing::Message() << what << " interpolation " << ip);
    constexpr i64 MIN = std::numeric_limits<T>::min(), MAX = std::numeric_limits<T>::max();
    const i64 count = MAX - MIN + 1;
    Block* b = nullptr;
    ASSERT_EQ(build<T>(b, ip, l, ch), StatusOk);
    std::unique_ptr<Block> own(b);
    std::vector<std::vector<i64>> ref(4);
    std::vector<std::vector<char>> sure(4);
    // A cubic needs four levels in every mapped channel; otherwise every channel takes lines.
    int rule = ip;
    for (int c = 0; c < kMapped[l]; ++c)
        if (ip == 6 && ch[c].lv.size() < 4) rule = 2;
    for (int c = 0; c < kMapped[l]; ++c) ref[c] = reference(rule, ch[c].lv, ch[c].v, MIN, MAX, &sure[c]);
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
    ASSERT_EQ(Forms<T>::r(l)(src.ptr(), src.step(), dst.ptr(), dst.step(), {w, h}, b->spec()), StatusOk);
    ASSERT_EQ(Forms<T>::ir(l)(inpl.ptr(), inpl.step(), {w, h}, b->spec()), StatusOk);
    int bad = 0;
    for (int y = 0; y < h && bad < 10; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < kCh[l]; ++c) {
                const i64 v = src.at(x, y, c);
                const i64 want = l == AC4 && c == 3 ? 0x5A + 3 : ref[c][std::size_t(v - MIN)];
                const i64 want_in = l == AC4 && c == 3 ? v : want;
                if (l != AC4 || c != 3)
                    if (!sure[c][std::size_t(v - MIN)]) continue;
                if (i64(dst.at(x, y, c)) != want || i64(inpl.at(x, y, c)) != want_in) {
                    ADD_FAILURE() << "channel " << c << " input " << v << ": got " << i64(dst.at(x, y, c)) << " / "
                                  << i64(inpl.at(x, y, c)) << ", want " << want;
                    ++bad;
                }
            }
    EXPECT_TRUE(dst.guards_intact());
    EXPECT_TRUE(inpl.guards_intact());
}

Chan<zot32s> ch(std::vector<zot32s> lv, std::vector<zot32s> v) { return {lv, v}; }
std::vector<Chan<zot32s>> chans(std::initializer_list<Chan<zot32s>> c) { return c; }

// --- Sizes, identifiers, checks ------------------------------------------------------------------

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

TEST(LutSize, ChecksInOrderAndOverflow) {
    int n4[4] = {2, 2, 2, 2}, s = -1;
    EXPECT_EQ(zotiLUT_GetSize(3, 1, 1, {1, 1}, nullptr, nullptr), StatusBadInterpolation);
    EXPECT_EQ(zotiLUT_GetSize(1, 1, 1, {0, 1}, nullptr, &s), StatusNullPointer);
    EXPECT_EQ(zotiLUT_GetSize(1, 1, 1, {0, 1}, n4, &s), StatusBadSize);
    EXPECT_EQ(zotiLUT_GetSize(1, 2, 5, {1, 1}, n4, &s), StatusBadChannel);
    int short3[4] = {2, 2, 2, 1};
    EXPECT_EQ(zotiLUT_GetSize(1, 2, 4, {1, 1}, short3, &s), StatusBadLutLevels);  // before the type
    EXPECT_EQ(zotiLUT_GetSize(1, 1, 3, {1, 1}, short3, &s), StatusOk);           // channel 3 unused
    EXPECT_EQ(zotiLUT_GetSize(1, 2, 1, {1, 1}, n4, &s), StatusBadDataType);
    // 8 x 300,000,000 levels of doubles do not fit in 31 bits; a size just below does.
    s = -1;
    int big[1] = {300000000};
    EXPECT_EQ(zotiLUT_GetSize(2, 13, 1, {1, 1}, big, &s), StatusSizeOverflow);
    EXPECT_EQ(s, -1);
    int fits[1] = {134000000};  // 16 x 134e6 + 288 < 2^31
    EXPECT_EQ(zotiLUT_GetSize(2, 13, 1, {1, 1}, fits, &s), StatusOk);
    EXPECT_EQ(s, ((8LL * 134000000 + 63) / 64 * 64) + 8LL * (134000000 - 1) + 288);
}

template <class T>
void identifiers(int d) {
    using L = typename Forms<T>::Lv;
    const std::vector<Chan<L>> ch(4, Chan<L>{{0, 10, 20, 30}, {1, 2, 3, 4}});
    for (int ii = 0; ii < 3; ++ii)
        for (int l = 0; l < 4; ++l) {
            Block* b = nullptr;
            ASSERT_EQ(build<T>(b, ii == 0 ? 1 : ii == 1 ? 2 : 6, Lay(l), ch), StatusOk);
            EXPECT_EQ(b->id(), 0x01234567u + 16u * ii + 4u * d + unsigned(l));
            // Every executor accepts exactly its own layout's identifiers.
            for (int e = 0; e < 4; ++e) {
                T img[16] = {};
                EXPECT_EQ(Forms<T>::r(Lay(e))(img, 64, img, 64, {1, 1}, b->spec()), e == l ? StatusOk : StatusBadArgument);
                EXPECT_EQ(Forms<T>::ir(Lay(e))(img, 64, {1, 1}, b->spec()), e == l ? StatusOk : StatusBadArgument);
            }
            delete b;
        }
}

TEST(LutSpecId, StampedByInterpolationTypeAndLayout) {
    identifiers<zot8u>(0);
    identifiers<zot16u>(1);
    identifiers<zot16s>(2);
    identifiers<zot32f>(3);
    // A 16u specification is no 16s one.
    Block* b = nullptr;
    ASSERT_EQ(build<zot16u>(b, 1, C1, {Chan<zot32s>{{0, 9}, {1, 1}}}), StatusOk);
    zot16s px = 0;
    EXPECT_EQ(zotiLUT_16s_C1R(&px, 2, &px, 2, {1, 1}, b->spec()), StatusBadArgument);
    // Uninitialised memory is refused.
    std::memset(b->p, 0, 64);
    zot16u q = 0;
    EXPECT_EQ(zotiLUT_16u_C1IR(&q, 2, {1, 1}, b->spec()), StatusBadArgument);
    delete b;
}

// A specification is valid only where it was built: its bytes copied to another block (the
// original still alive) are refused for every type, with nothing written.
TEST(LutSpecId, CopiedBlockRefused) {
    Block* b8 = nullptr;
    Block* b16 = nullptr;
    Block* b32 = nullptr;
    ASSERT_EQ(build<zot8u>(b8, 2, C1, {Chan<zot32s>{{0, 100, 200}, {5, 50, 250}}}), StatusOk);
    ASSERT_EQ(build<zot16u>(b16, 1, C3, std::vector<Chan<zot32s>>(3, Chan<zot32s>{{0, 10, 20}, {7, 8, 9}})), StatusOk);
    ASSERT_EQ(build<zot32f>(b32, 6, C1, {Chan<zot32f>{{0, 1, 2, 3, 4}, {0, 1, 8, 27, 64}}}), StatusOk);
    const std::size_t n8 = b8->mem.size() - 128, n16 = b16->mem.size() - 128, n32 = b32->mem.size() - 128;
    Block c8(static_cast<int>(n8)), c16(static_cast<int>(n16)), c32(static_cast<int>(n32));
    std::memcpy(c8.p, b8->p, n8);
    std::memcpy(c16.p, b16->p, n16);
    std::memcpy(c32.p, b32->p, n32);
    zot8u p8[3] = {9, 9, 9};
    zot16u p16[3] = {9, 9, 9};
    zot32f p32[1] = {2.5f};
    EXPECT_EQ(zotiLUT_8u_C1IR(p8, 3, {3, 1}, c8.spec()), StatusBadArgument);
    EXPECT_EQ(zotiLUT_16u_C3IR(p16, 6, {1, 1}, c16.spec()), StatusBadArgument);
    EXPECT_EQ(zotiLUT_32f_C1IR(p32, 4, {1, 1}, c32.spec()), StatusBadArgument);
    EXPECT_EQ(p8[0] + p8[1] + p8[2], 27);
    EXPECT_EQ(p16[0] + p16[1] + p16[2], 27);
    EXPECT_EQ(p32[0], 2.5f);
    // The originals still work.
    EXPECT_EQ(zotiLUT_8u_C1IR(p8, 3, {3, 1}, b8->spec()), StatusOk);
    EXPECT_EQ(zotiLUT_32f_C1IR(p32, 4, {1, 1}, b32->spec()), StatusOk);
    delete b8;
    delete b16;
    delete b32;
}

// The tables start at the first 64-byte boundary at or after byte 224 of the block, and the
// 16-bit nearest maps of one channel keep the values and levels right after the map.
TEST(LutSpecId, TableArea) {
    for (int shift : {0, 32, 33, 63}) {
        Block* b = nullptr;
        ASSERT_EQ(build<zot8u>(b, 1, C1, {Chan<zot32s>{{0, 9}, {1, 1}}}, shift), StatusOk);
        unsigned char* t;
        std::memcpy(&t, b->p + 8, 8);
        const long want = 224 + ((64 - (shift + 224) % 64) % 64);  // 256, 224, 287, 257
        EXPECT_EQ(t - b->p, want) << shift;
        delete b;
    }
    Block* b = nullptr;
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
    delete b;
}

TEST(LutInit, ChecksInOrderAndNothingWrittenOnFailure) {
    const zot32s lv[3] = {0, 10, 20}, v[3] = {1, 2, 3};
    const zot32s* V[4] = {v, v, v, v};
    const zot32s* L[4] = {lv, lv, lv, lv};
    int n[4] = {3, 3, 3, 3};
    Block b(600000);
    EXPECT_EQ(zotiLUT_Init_8u(3, 1, {1, 1}, V, L, n, nullptr), StatusBadInterpolation);
    EXPECT_EQ(zotiLUT_Init_16s(1, 1, {0, 1}, nullptr, L, n, b.spec()), StatusBadSize);
    EXPECT_EQ(zotiLUT_Init_16u(2, 1, {1, 1}, V, L, nullptr, b.spec()), StatusNullPointer);
    EXPECT_EQ(zotiLUT_Init_32f(1, 5, {1, 1}, nullptr, nullptr, n, nullptr), StatusNullPointer);
    // An earlier valid specification stays valid after any failure.
    ASSERT_EQ(zotiLUT_Init_16s(1, 4, {1, 1}, V, L, n, b.spec()), StatusOk);
    const std::vector<unsigned char> before(b.p, b.p + 600000 - 64);
    EXPECT_EQ(zotiLUT_Init_16s(1, 5, {1, 1}, V, L, n, b.spec()), StatusBadChannel);
    // Nearest 16-bit checks channel by channel: channel 1's null level pointer before channel 2's
    // count; the grouped builders (linear) test every pointer before any count.
    const zot32s* Lnull[4] = {lv, nullptr, lv, lv};
    int n_short[4] = {1, 3, 3, 3};
    EXPECT_EQ(zotiLUT_Init_16s(1, 4, {1, 1}, V, Lnull, n_short, b.spec()), StatusBadLutLevels);
    EXPECT_EQ(zotiLUT_Init_16s(2, 4, {1, 1}, V, Lnull, n_short, b.spec()), StatusNullPointer);
    EXPECT_EQ(zotiLUT_Init_8u(6, 3, {1, 1}, V, Lnull, n_short, b.spec()), StatusNullPointer);
    int n2[4] = {3, 3, 1, 3};
    EXPECT_EQ(zotiLUT_Init_16s(1, 4, {1, 1}, V, L, n2, b.spec()), StatusBadLutLevels);
    // A cubic whose window holds two equal levels has no solution: refused.
    const zot32s rep[5] = {0, 10, 10, 20, 30}, rv[5] = {0, 100, 200, 300, 400};
    const zot32s* RV[4] = {rv, rv, rv, rv};
    const zot32s* RL[4] = {rep, rep, rep, rep};
    int n5[4] = {5, 5, 5, 5};
    EXPECT_EQ(zotiLUT_Init_8u(6, 1, {1, 1}, RV, RL, n5, b.spec()), StatusBadLutLevels);
    EXPECT_EQ(zotiLUT_Init_16u(6, 3, {1, 1}, RV, RL, n5, b.spec()), StatusBadLutLevels);
    EXPECT_EQ(zotiLUT_Init_16s(6, 4, {1, 1}, RV, RL, n5, b.spec()), StatusBadLutLevels);
    const zot32f frep[5] = {0, 0, 1, 2, 3}, fv[5] = {1, 2, 3, 4, 5};
    const zot32f* FV[1] = {fv};
    const zot32f* FL[1] = {frep};
    EXPECT_EQ(zotiLUT_Init_32f(6, 1, {1, 1}, FV, FL, n5, b.spec()), StatusBadLutLevels);
    // With fewer than four levels somewhere, the cubic falls back to lines and nothing is refused.
    int n53[4] = {5, 3, 5, 5};
    const zot32s* RL2[4] = {rep, lv, rep, rep};
    const zot32s* RV2[4] = {rv, v, rv, rv};
    EXPECT_EQ(memcmp(before.data(), b.p, before.size()), 0);
    EXPECT_EQ(zotiLUT_Init_8u(6, 3, {1, 1}, RV2, RL2, n53, b.spec()), StatusOk);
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
        Block* b = nullptr;
        ASSERT_EQ(build<zot16s>(b, 1, C3, {ch, ch, ch}), StatusOk);
        std::unique_ptr<Block> own(b);
        std::vector<char> sure;
        const auto map = reference(1, ch.lv, ch.v, -32768, 32767, &sure);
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
                        const i64 want = small ? nearest_search(ch.lv, ch.v, v) : map[std::size_t(v + 32768)];
                        ASSERT_EQ(img.row(y)[x], want) << "w " << w << " h " << hh << " v " << v;
                    }
            }
        }
    }
}

TEST(LutTables16, SmallRegionsSearchTheLevelsC1) {
    // Levels not rising: the search and the map differ, and the region size decides.
    const Chan<zot32s> ch{{0, 100, 50, 200}, {11, 70000, 33, 44}};
    Block* b = nullptr;
    ASSERT_EQ(build<zot16u>(b, 1, C1, {ch}), StatusOk);
    std::unique_ptr<Block> own(b);
    std::vector<char> sure;
    const auto map = reference(1, ch.lv, ch.v, 0, 65535, &sure);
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
                    want = map[std::size_t(v)];
                }
                ASSERT_EQ(i64(dst.at(x, y)), want) << w << " " << v;
            }
    }
}

// --- 32f -----------------------------------------------------------------------------------------

TEST(Lut32f, CubicOfTheCubeAndFirstIntervalWins) {
    const float L[4] = {0, 1, 2, 3}, V[4] = {0, 1, 8, 27};
    Block* b = nullptr;
    ASSERT_EQ(build<zot32f>(b, 6, C1, {Chan<float>{{L, L + 4}, {V, V + 4}}}), StatusOk);
    float px[6] = {0.5f, 1.5f, 2.5f, 1.0f, 3.0f, -0.25f};
    ASSERT_EQ(zotiLUT_32f_C1IR(px, 24, {6, 1}, b->spec()), StatusOk);
    EXPECT_EQ(px[0], 0.125f);
    EXPECT_EQ(px[1], 3.375f);
    EXPECT_EQ(px[2], 15.625f);
    EXPECT_EQ(px[3], 1.0f);
    EXPECT_EQ(px[4], 3.0f);
    EXPECT_EQ(px[5], -0.25f);
    delete b;
    // Levels not rising: the first interval that holds the input decides.
    ASSERT_EQ(build<zot32f>(b, 1, C1, {Chan<float>{{0, 2, 1, 3}, {5, 6, 7, 8}}}), StatusOk);
    float q[3] = {1.5f, 2.5f, 0.0f};
    ASSERT_EQ(zotiLUT_32f_C1IR(q, 12, {3, 1}, b->spec()), StatusOk);
    EXPECT_EQ(q[0], 5.0f);
    EXPECT_EQ(q[1], 7.0f);
    EXPECT_EQ(q[2], 5.0f);
    delete b;
}

}  // namespace
