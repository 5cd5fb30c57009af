// Sums and differences of two images, what the name-driven test (tests/names/elementwise_test.cpp)
// does not do for them: 8u x 8u pairs exhaustively at every scale factor around the class limits,
// 16-bit edge pairs, float special values, the 64-bit forms on their piecewise path (steps beyond
// 31 bits, negative ones included, and the checks there), zero fills that read no source, rows
// walked upwards and an aliased destination. The reference scales the exact sum or difference in
// double (exact for these magnitudes) and rounds it with ties to even.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;

// --- The forms under test ----------------------------------------------------------------------

template <class T>
struct Case {
    using R = std::function<StatusCode(const T*, int, const T*, int, T*, int, ImageSize, int)>;
    using IR = std::function<StatusCode(const T*, int, T*, int, ImageSize, int)>;
    using RL = std::function<StatusCode(const T*, i64, const T*, i64, T*, i64, ImageSizeL, int)>;
    using IRL = std::function<StatusCode(const T*, i64, T*, i64, ImageSizeL, int)>;
    std::string name;
    int ch;
    bool ac4, sub;
    R r;
    IR ir;
    RL rl;
    IRL irl;
};

#define ZT_CASE_SFS(OP, SUB, T, LAY, CH, AC4)                                                              \
    Case<zot##T> {                                                                                         \
        "zoti" #OP "_" #T "_" #LAY, CH, AC4, SUB,                                                          \
            [](const zot##T* a, int as, const zot##T* b, int bs, zot##T* d, int ds, ImageSize r, int sf) { \
                return zoti##OP##_##T##_##LAY##RSfs(a, as, b, bs, d, ds, r, sf);                           \
            },                                                                                             \
            [](const zot##T* s, int ss, zot##T* sd, int sds, ImageSize r, int sf) {                        \
                return zoti##OP##_##T##_##LAY##IRSfs(s, ss, sd, sds, r, sf);                               \
            },                                                                                             \
            [](const zot##T* a, i64 as, const zot##T* b, i64 bs, zot##T* d, i64 ds, ImageSizeL r, int sf) { \
                return zoti##OP##_##T##_##LAY##RSfs_L(a, as, b, bs, d, ds, r, sf);                         \
            },                                                                                             \
            [](const zot##T* s, i64 ss, zot##T* sd, i64 sds, ImageSizeL r, int sf) {                       \
                return zoti##OP##_##T##_##LAY##IRSfs_L(s, ss, sd, sds, r, sf);                             \
            }                                                                                              \
    }

#define ZT_CASE_F(OP, SUB, LAY, CH, AC4)                                                                   \
    Case<zot32f> {                                                                                         \
        "zoti" #OP "_32f_" #LAY, CH, AC4, SUB,                                                             \
            [](const zot32f* a, int as, const zot32f* b, int bs, zot32f* d, int ds, ImageSize r, int) {    \
                return zoti##OP##_32f_##LAY##R(a, as, b, bs, d, ds, r);                                    \
            },                                                                                             \
            [](const zot32f* s, int ss, zot32f* sd, int sds, ImageSize r, int) {                           \
                return zoti##OP##_32f_##LAY##IR(s, ss, sd, sds, r);                                        \
            },                                                                                             \
            [](const zot32f* a, i64 as, const zot32f* b, i64 bs, zot32f* d, i64 ds, ImageSizeL r, int) {   \
                return zoti##OP##_32f_##LAY##R_L(a, as, b, bs, d, ds, r);                                  \
            },                                                                                             \
            [](const zot32f* s, i64 ss, zot32f* sd, i64 sds, ImageSizeL r, int) {                          \
                return zoti##OP##_32f_##LAY##IR_L(s, ss, sd, sds, r);                                      \
            }                                                                                              \
    }

// The one-channel and AC4 forms, for the exhaustive and edge pairs; the 16s forms of every layout,
// for the piecewise path of the 64-bit forms.
#define ZT_PAIR_FORMS_SFS(OP, SUB, T) ZT_CASE_SFS(OP, SUB, T, C1, 1, false), ZT_CASE_SFS(OP, SUB, T, AC4, 4, true)
#define ZT_PAIR_FORMS_F(OP, SUB) ZT_CASE_F(OP, SUB, C1, 1, false), ZT_CASE_F(OP, SUB, AC4, 4, true)

template <class T>
std::vector<Case<T>> cases();
template <>
std::vector<Case<zot8u>> cases() { return {ZT_PAIR_FORMS_SFS(Add, false, 8u), ZT_PAIR_FORMS_SFS(Sub, true, 8u)}; }
template <>
std::vector<Case<zot16u>> cases() { return {ZT_PAIR_FORMS_SFS(Add, false, 16u), ZT_PAIR_FORMS_SFS(Sub, true, 16u)}; }
template <>
std::vector<Case<zot16s>> cases() {
    return {ZT_CASE_SFS(Add, false, 16s, C1, 1, false), ZT_CASE_SFS(Add, false, 16s, C3, 3, false),
            ZT_CASE_SFS(Add, false, 16s, C4, 4, false), ZT_CASE_SFS(Add, false, 16s, AC4, 4, true),
            ZT_CASE_SFS(Sub, true, 16s, C1, 1, false),  ZT_CASE_SFS(Sub, true, 16s, C3, 3, false),
            ZT_CASE_SFS(Sub, true, 16s, C4, 4, false),  ZT_CASE_SFS(Sub, true, 16s, AC4, 4, true)};
}
template <>
std::vector<Case<zot32f>> cases() { return {ZT_PAIR_FORMS_F(Add, false), ZT_PAIR_FORMS_F(Sub, true)}; }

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

// --- Checking an image ----------------------------------------------------------------------

template <class T>
void check_image(const Case<T>& c, const zt::Image<T>& got, const std::vector<T>& a, const std::vector<T>& b,
                 const std::vector<T>& alpha_from, int sf, const char* form, int w) {
    const std::vector<T> g = got.pixels();
    for (std::size_t i = 0; i < g.size(); ++i) {
        const bool alpha = c.ac4 && i % 4 == 3;
        const T want = alpha ? alpha_from[i] : expect_elem<T>(a[i], b[i], c.sub, sf);
        ASSERT_TRUE(same(g[i], want)) << c.name << " " << form << " sf " << sf << " w " << w << " element " << i
                                      << ": a " << +a[i] << " b " << +b[i] << " got " << +g[i] << " want " << +want;
    }
    ASSERT_TRUE(got.guards_intact()) << c.name << " " << form << " sf " << sf << " w " << w;
}

// --- Exhaustive and edge pairs ---------------------------------------------------------------

// Every pair of the values vals as an n x n one-channel image (a varies along the row, b down the
// column), through the out-of-place and in-place C1 forms and the AC4 forms.
template <class T>
void pairs(const std::vector<T>& vals, const std::vector<int>& sfs) {
    const int n = int(vals.size());
    zt::Image<T> a(n, n), b(n, n), d(n, n), a4(n, n, 4), b4(n, n, 4), d4(n, n, 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            a.at(x, y) = vals[x];
            b.at(x, y) = vals[y];
            for (int k = 0; k < 4; ++k) {
                a4.at(x, y, k) = vals[x];
                b4.at(x, y, k) = vals[y];
                d4.at(x, y, k) = T(k * 7 + 1);
            }
        }
    const auto bv = b.pixels(), bv4 = b4.pixels();
    for (const Case<T>& c : cases<T>()) {
        if (c.ch != 1 && !c.ac4) continue;
        zt::Image<T>& A = c.ac4 ? a4 : a;
        zt::Image<T>& B = c.ac4 ? b4 : b;
        zt::Image<T>& D = c.ac4 ? d4 : d;
        const auto av = A.pixels(), bvv = B.pixels(), dv = D.pixels();
        for (int sf : sfs) {
            ASSERT_EQ(c.r(A.ptr(), A.step(), B.ptr(), B.step(), D.ptr(), D.step(), {n, n}, sf), StatusOk);
            check_image(c, D, av, bvv, dv, sf, "R pairs", n);
            ASSERT_EQ(c.ir(A.ptr(), A.step(), B.ptr(), B.step(), {n, n}, sf), StatusOk);
            check_image(c, B, av, bvv, bvv, sf, "IR pairs", n);
            B.set_pixels(c.ac4 ? bv4 : bv);
        }
    }
}

TEST(AddSub, Exhaustive8uPairsAtEveryClassLimit) {
    std::vector<zot8u> all(256);
    for (int i = 0; i < 256; ++i) all[i] = zot8u(i);
    std::vector<int> sfs = {INT_MIN, -100, INT_MAX, 100};
    for (int sf = -9; sf <= 11; ++sf) sfs.push_back(sf);
    pairs<zot8u>(all, sfs);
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
    pairs<zot16s>(edges<zot16s>(), sfs);
    pairs<zot16u>(edges<zot16u>(), sfs);
}

TEST(AddSub, FloatSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
    const float den = std::numeric_limits<float>::denorm_min();
    pairs<float>({-inf, -big, -1.5f, -0.0f, 0.0f, den, -den, 1e-38f, 1.0f, 3.0f, big, inf,
                  std::numeric_limits<float>::quiet_NaN()},
                 {0});
}

// --- Statuses ------------------------------------------------------------------------------------

// On the piecewise path of the 64-bit forms (a step beyond 31 bits) the sizes are tested first
// too; a null pointer then reaches the 32-bit form of a piece. (The name-driven test makes the
// checks of every form with steps that fit.)
TEST(AddSub, PiecewisePathChecksSizesFirst) {
    zt::Image<zot16u> a(4, 2), b(4, 2), d(4, 2);
    d.fill(7);
    const auto before = d.pixels();
    const auto cs = cases<zot16u>();  // Add C1, AC4
    const i64 huge = i64(1) << 33;
    EXPECT_EQ(cs[0].rl(nullptr, huge, b.ptr(), huge, d.ptr(), huge, {0, 2}, 0), StatusBadSize);
    EXPECT_EQ(cs[0].rl(a.ptr(), huge, b.ptr(), huge, d.ptr(), huge, {2, -1}, 0), StatusBadSize);
    EXPECT_EQ(cs[0].irl(a.ptr(), huge, nullptr, huge, {2, 1}, 0), StatusNullPointer);
    EXPECT_TRUE(d.pixels() == before);
    EXPECT_TRUE(d.guards_intact());
}

// --- 64-bit forms beyond the 32-bit steps ------------------------------------------------------

// One-row images whose steps do not fit in 31 bits take the piecewise path: the same results.
TEST(AddSub, WideStepsTakeThePiecewisePath) {
    auto rng = zt::seeded_rng("addsub wide");
    for (i64 st : {i64(0x7FFFFFFF), -i64(0x7FFFFFFF), i64(1) << 31, INT64_MIN, INT64_MAX}) {
        for (const auto& c : cases<zot16s>()) {
            zt::Image<zot16s> a(77, 1, c.ch), b(77, 1, c.ch), d(77, 1, c.ch), e(77, 1, c.ch);
            a.fill_random(rng);
            b.fill_random(rng);
            d.fill_random(rng);
            e.set_pixels(d.pixels());
            for (int sf : {-3, 0, 1, 5, 17}) {
                ASSERT_EQ(c.r(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {77, 1}, sf), StatusOk);
                ASSERT_EQ(c.rl(a.ptr(), st, b.ptr(), st, e.ptr(), st, {77, 1}, sf), StatusOk);
                ASSERT_TRUE(d.pixels() == e.pixels()) << c.name << " step " << st << " sf " << sf;
                ASSERT_TRUE(e.guards_intact());
            }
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

// Rows walked upwards with negative steps, and a destination that is one of the sources.
TEST(AddSub, NegativeStepsAndAliasedDestination) {
    auto rng = zt::seeded_rng("addsub negative");
    zt::Image<zot16s> a(21, 4, 3), b(21, 4, 3), d(21, 4, 3);
    a.fill_random(rng);
    b.fill_random(rng);
    const auto av = a.pixels(), bv = b.pixels();
    ASSERT_EQ(zotiSub_16s_C3RSfs(a.row(3), -a.step(), b.row(3), -b.step(), d.row(3), -d.step(), {21, 4}, 1),
              StatusOk);
    const auto g = d.pixels();
    for (std::size_t i = 0; i < g.size(); ++i) ASSERT_EQ(g[i], ref_int<zot16s>(av[i], bv[i], true, 1)) << i;
    ASSERT_EQ(zotiSub_16s_C3RSfs(a.ptr(), a.step(), b.ptr(), b.step(), b.ptr(), b.step(), {21, 4}, 1), StatusOk);
    EXPECT_TRUE(b.pixels() == g);
}

}  // namespace
