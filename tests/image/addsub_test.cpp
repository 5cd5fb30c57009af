// Sums and differences of two images, what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for them: 8u x 8u pairs exhaustively at every scale factor around the class limits,
// 16-bit edge pairs, float special values, the 64-bit forms on one row at the extreme steps, zero
// fills that read no source and a destination that is one of the sources. The reference scales
// the exact sum or difference in double (exact for these magnitudes) and rounds it with ties to
// even. (Every width, step, layout and scale-factor class, AC4 alpha, the checks in order on both
// paths of the 64-bit forms, rows walked upwards: there.)
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;

// --- The forms under test ----------------------------------------------------------------------

// A one-channel sum or difference (b - a), out of place and in place. The integer forms take a
// scale factor; the float forms are called through a wrapper that drops it.
template <class T>
struct Form {
    const char* name;
    bool sub;
    StatusCode (*r)(const T*, int, const T*, int, T*, int, ImageSize, int);
    StatusCode (*ir)(const T*, int, T*, int, ImageSize, int);
};

template <StatusCode (*F)(const zot32f*, int, const zot32f*, int, zot32f*, int, ImageSize)>
StatusCode no_sf(const zot32f* a, int as, const zot32f* b, int bs, zot32f* d, int ds, ImageSize r, int) {
    return F(a, as, b, bs, d, ds, r);
}
template <StatusCode (*F)(const zot32f*, int, zot32f*, int, ImageSize)>
StatusCode no_sf(const zot32f* a, int as, zot32f* d, int ds, ImageSize r, int) {
    return F(a, as, d, ds, r);
}

// --- The reference -----------------------------------------------------------------------------

// (a + b) or (b - a) times 2^-sf, rounded to nearest with ties to even, saturated to T.
template <class T>
i64 ref_int(i64 a, i64 b, bool sub, int sf) {
    const i64 v = sub ? b - a : a + b;
    long long e = -static_cast<long long>(sf);
    e = e < -200 ? -200 : e > 200 ? 200 : e;  // beyond, every result is already 0 or a limit
    const double x = std::nearbyint(std::ldexp(double(v), int(e)));
    const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
    return i64(x < lo ? lo : x > hi ? hi : x);
}

// The single-precision sum or difference: the double result of two floats rounded once to float.
inline float ref_f(float a, float b, bool sub) { return float(sub ? double(b) - double(a) : double(a) + double(b)); }

template <class T>
bool same(T got, T want) {
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(want)) return std::isnan(got);
    }
    return std::memcmp(&got, &want, sizeof(T)) == 0;
}

template <class T>
T expect_elem(T a, T b, bool sub, int sf) {
    if constexpr (std::is_same_v<T, float>) return ref_f(a, b, sub);
    else return T(ref_int<T>(a, b, sub, sf));
}

// --- Exhaustive and edge pairs ---------------------------------------------------------------

template <class T>
void check_image(const Form<T>& f, const zt::Image<T>& got, const std::vector<T>& a, const std::vector<T>& b, int sf,
                 const char* form) {
    const std::vector<T> g = got.pixels();
    for (std::size_t i = 0; i < g.size(); ++i) {
        const T want = expect_elem<T>(a[i], b[i], f.sub, sf);
        ASSERT_TRUE(same(g[i], want)) << f.name << " " << form << " sf " << sf << " element " << i << ": a " << +a[i] << " b " << +b[i]
                                      << " got " << +g[i] << " want " << +want;
    }
    ASSERT_TRUE(got.guards_intact()) << f.name << " " << form << " sf " << sf;
}

// Every pair of the values vals as an n x n image (a varies along the row, b down the column),
// through the out-of-place and the in-place form of the sum and the difference.
template <class T>
void pairs(const std::vector<Form<T>>& forms, const std::vector<T>& vals, const std::vector<int>& sfs) {
    const int n = int(vals.size());
    zt::Image<T> a(n, n), b(n, n), d(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            a.at(x, y) = vals[x];
            b.at(x, y) = vals[y];
        }
    const auto av = a.pixels(), bv = b.pixels();
    for (const Form<T>& f : forms)
        for (int sf : sfs) {
            ASSERT_EQ(f.r(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {n, n}, sf), StatusOk);
            check_image(f, d, av, bv, sf, "R");
            ASSERT_EQ(f.ir(a.ptr(), a.step(), b.ptr(), b.step(), {n, n}, sf), StatusOk);
            check_image(f, b, av, bv, sf, "IR");
            b.set_pixels(bv);
        }
}

TEST(AddSub, Exhaustive8uPairsAtEveryClassLimit) {
    std::vector<zot8u> all(256);
    for (int i = 0; i < 256; ++i) all[i] = zot8u(i);
    std::vector<int> sfs = {INT_MIN, -100, INT_MAX, 100};
    for (int sf = -9; sf <= 11; ++sf) sfs.push_back(sf);
    pairs<zot8u>({{"Add_8u_C1", false, zotiAdd_8u_C1RSfs, zotiAdd_8u_C1IRSfs}, {"Sub_8u_C1", true, zotiSub_8u_C1RSfs, zotiSub_8u_C1IRSfs}}, all,
                 sfs);
}

template <class T>
std::vector<T> edges() {
    const i64 lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    std::vector<T> v;
    for (i64 x : {lo, lo + 1, lo + 2, i64(-16385), i64(-16384), i64(-16383), i64(-3), i64(-2), i64(-1), i64(0),
                  i64(1), i64(2), i64(3), i64(5), i64(16383), i64(16384), i64(16385), i64(32766), i64(32767),
                  i64(32768), i64(32769), hi - 2, hi - 1, hi})
        if (x >= lo && x <= hi) v.push_back(T(x));
    return v;
}

TEST(AddSub, EdgePairs16BitAtEveryClassLimit) {
    std::vector<int> sfs = {INT_MIN, -1000, INT_MAX, 1000};
    for (int sf = -18; sf <= 19; ++sf) sfs.push_back(sf);
    pairs<zot16s>({{"Add_16s_C1", false, zotiAdd_16s_C1RSfs, zotiAdd_16s_C1IRSfs}, {"Sub_16s_C1", true, zotiSub_16s_C1RSfs, zotiSub_16s_C1IRSfs}},
                  edges<zot16s>(), sfs);
    pairs<zot16u>({{"Add_16u_C1", false, zotiAdd_16u_C1RSfs, zotiAdd_16u_C1IRSfs}, {"Sub_16u_C1", true, zotiSub_16u_C1RSfs, zotiSub_16u_C1IRSfs}},
                  edges<zot16u>(), sfs);
}

// At every rounding shift k of 16s sums and differences, values around the multiples of 2^(k-2)
// and the limits, so that every pair sums to exact ties (odd multiples of 2^(k-1)) with an even and
// an odd quotient, and to their neighbours one away; 47 values, so that each row has a whole step
// of 32 elements and a shorter last one.
TEST(AddSub, Ties16sAtEveryShift) {
    for (int k = 1; k <= 16; ++k) {
        std::vector<zot16s> vals;
        const i64 q = k >= 2 ? i64(1) << (k - 2) : 1;
        for (i64 m : {i64(0), i64(1), i64(2), i64(3), i64(5), i64(-1), i64(-2), i64(-3), i64(-5)})
            for (i64 e : {i64(0), i64(1), i64(-1)}) {
                const i64 x = m * q + e;
                if (x >= -32768 && x <= 32767) vals.push_back(zot16s(x));
            }
        for (i64 x : {i64(-32768), i64(-32767), i64(32767), i64(32766), 32767 - q, -32768 + q, 32767 - 2 * q, -32768 + 2 * q})
            if (x >= -32768 && x <= 32767) vals.push_back(zot16s(x));
        while (vals.size() < 47) vals.push_back(zot16s(i64(vals.size()) * 1237 % 65536 - 32768));
        vals.resize(47);
        pairs<zot16s>({{"Add_16s_C1", false, zotiAdd_16s_C1RSfs, zotiAdd_16s_C1IRSfs}, {"Sub_16s_C1", true, zotiSub_16s_C1RSfs, zotiSub_16s_C1IRSfs}},
                      vals, {k});
    }
}

TEST(AddSub, FloatSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
    const float den = std::numeric_limits<float>::denorm_min();
    pairs<float>({{"Add_32f_C1", false, no_sf<zotiAdd_32f_C1R>, no_sf<zotiAdd_32f_C1IR>}, {"Sub_32f_C1", true, no_sf<zotiSub_32f_C1R>, no_sf<zotiSub_32f_C1IR>}},
                 {-inf, -big, -1.5f, -0.0f, 0.0f, den, -den, 1e-38f, 1.0f, 3.0f, big, inf,
                  std::numeric_limits<float>::quiet_NaN()},
                 {0});
}

// --- 64-bit forms at the extreme steps ----------------------------------------------------------

// One-row images: a step that fits in 31 bits and steps that do not (the piecewise path), the
// most negative and the largest among them, give the rule's results; AC4 alpha is kept.
TEST(AddSub, OneRowAtExtremeSteps) {
    auto rng = zt::seeded_rng("addsub wide");
    using RL = StatusCode (*)(const zot16s*, zot64s, const zot16s*, zot64s, zot16s*, zot64s, ImageSizeL, int);
    const struct {
        const char* name;
        bool sub;
        int ch;
        bool ac4;
        RL f;
    } forms[] = {{"Add_16s_C3", false, 3, false, zotiAdd_16s_C3RSfs_L}, {"Sub_16s_AC4", true, 4, true, zotiSub_16s_AC4RSfs_L}};
    for (const auto& f : forms)
        for (zot64s st : {zot64s(0x7FFFFFFF), -zot64s(0x7FFFFFFF), zot64s(1) << 31, zot64s(INT64_MIN), zot64s(INT64_MAX)}) {
            zt::Image<zot16s> a(77, 1, f.ch), b(77, 1, f.ch), d(77, 1, f.ch);
            a.fill_random(rng);
            b.fill_random(rng);
            d.fill_random(rng);
            const auto av = a.pixels(), bv = b.pixels(), dv = d.pixels();
            for (int sf : {-3, 0, 1, 5, 17}) {
                ASSERT_EQ(f.f(a.ptr(), st, b.ptr(), st, d.ptr(), st, {77, 1}, sf), StatusOk) << f.name << " step " << st;
                const auto g = d.pixels();
                for (std::size_t i = 0; i < g.size(); ++i) {
                    const i64 want = f.ac4 && i % 4 == 3 ? dv[i] : ref_int<zot16s>(av[i], bv[i], f.sub, sf);
                    ASSERT_EQ(g[i], want) << f.name << " step " << st << " sf " << sf << " element " << i;
                }
                ASSERT_TRUE(d.guards_intact());
            }
        }
}

// --- Zero fill reads no source ---------------------------------------------------------------

TEST(AddSub, ZeroFillReadsNoSource) {
    const long page = sysconf(_SC_PAGESIZE);
    void* m = mmap(nullptr, std::size_t(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    const zot8u* none8 = static_cast<const zot8u*>(m);
    const zot16s* none16 = static_cast<const zot16s*>(m);
    zt::Image<zot8u> d8(9, 3, 4);
    zt::Image<zot16s> d16(9, 3, 4);
    d8.fill(9);
    d16.fill(-9);
    // 8u Sub turns to zeros from 9, Add from 10; 16s from 17; AC4 keeps alpha.
    EXPECT_EQ(zotiSub_8u_C4RSfs(none8, 0, none8, 0, d8.ptr(), d8.step(), {9, 3}, 9), StatusOk);
    for (zot8u v : d8.pixels()) EXPECT_EQ(v, 0);
    d8.fill(9);
    EXPECT_EQ(zotiAdd_8u_AC4IRSfs(none8, 0, d8.ptr(), d8.step(), {9, 3}, 10), StatusOk);
    const auto p8 = d8.pixels();
    for (std::size_t i = 0; i < p8.size(); ++i) EXPECT_EQ(p8[i], i % 4 == 3 ? 9 : 0);
    EXPECT_EQ(zotiAdd_16s_AC4RSfs_L(none16, 0, none16, 0, d16.ptr(), d16.step(), {9, 3}, 17), StatusOk);
    const auto p16 = d16.pixels();
    for (std::size_t i = 0; i < p16.size(); ++i) EXPECT_EQ(p16[i], i % 4 == 3 ? -9 : 0);
    EXPECT_TRUE(d8.guards_intact() && d16.guards_intact());
    munmap(m, std::size_t(page));
}

// A destination that is one of the sources: the same result as into an image of its own.
TEST(AddSub, AliasedDestination) {
    auto rng = zt::seeded_rng("addsub aliased");
    zt::Image<zot16s> a(21, 4, 3), b(21, 4, 3), d(21, 4, 3);
    a.fill_random(rng);
    b.fill_random(rng);
    const auto av = a.pixels(), bv = b.pixels();
    ASSERT_EQ(zotiSub_16s_C3RSfs(a.ptr(), a.step(), b.ptr(), b.step(), b.ptr(), b.step(), {21, 4}, 1), StatusOk);
    const auto g = b.pixels();
    for (std::size_t i = 0; i < g.size(); ++i) ASSERT_EQ(g[i], ref_int<zot16s>(av[i], bv[i], true, 1)) << i;
    b.set_pixels(bv);
    ASSERT_EQ(zotiAdd_16s_C3RSfs(a.ptr(), a.step(), b.ptr(), b.step(), a.ptr(), a.step(), {21, 4}, -2), StatusOk);
    const auto h = a.pixels();
    for (std::size_t i = 0; i < h.size(); ++i) ASSERT_EQ(h[i], ref_int<zot16s>(av[i], bv[i], false, -2)) << i;
}

}  // namespace

// Where two NaNs meet, the float sum keeps the first operand's at every element, whatever the
// row's alignment and whether the call streams its stores (a cache forced to 4 KiB makes every
// call here stream): rows 20 bytes past a 64-byte line have masked head steps of their own.
TEST(AddSub, FloatSumKeepsTheFirstNaNAtEveryElement) {
    const zot32u na = 0x7FC0AAAAu, nb = 0x7FC0BBBBu;
    const auto nan_of = [](zot32u u) { float f; std::memcpy(&f, &u, 4); return f; };
    using F = StatusCode (*)(const zot32f*, int, const zot32f*, int, zot32f*, int, ImageSize);
    const struct { const char* name; int ch; F f; } forms[] = {
        {"C1", 1, zotiAdd_32f_C1R}, {"C3", 3, zotiAdd_32f_C3R}, {"C4", 4, zotiAdd_32f_C4R}};
    for (const auto& f : forms)
        for (int force : {0, 1})
            for (int off : {0, 4, 20, 60}) {
                const int w = 1104, h = 48, step = 4 * w * f.ch + 64;  // bytes
                std::vector<zot32f> a(std::size_t(step) * h / 4 + 64, nan_of(na)), b(a.size(), nan_of(nb)), d(a.size(), 0.0f);
                const auto at = [off](std::vector<zot32f>& v) {
                    return reinterpret_cast<zot32f*>(reinterpret_cast<char*>(v.data()) + (64 - reinterpret_cast<std::uintptr_t>(v.data()) % 64) % 64 + off);
                };
                if (force) zotcoreForceCacheSize(0, 4096);
                const StatusCode st = f.f(at(a), step, at(b), step, at(d), step, {w, h});
                zotcoreResetForcing();
                ASSERT_EQ(st, StatusOk);
                const char* base = reinterpret_cast<const char*>(at(d));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w * f.ch; ++x) {
                        zot32u u;
                        std::memcpy(&u, base + std::size_t(y) * step + 4 * x, 4);
                        ASSERT_EQ(u, na) << f.name << " forced " << force << " offset " << off << " at " << x << ", " << y;
                    }
            }
}
