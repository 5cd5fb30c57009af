// Thresholds, every exported form: each variant (clamp, replace, two-sided) and side, every type
// and layout, out of place and in place, over values that meet the thresholds often (limits,
// zeros of both signs, infinities, NaN); rows at odd byte steps, contiguous images; alpha kept bit
// for bit; the argument checks in each family's order. Otsu's threshold on small histograms worked
// out by hand. The references state each rule per channel in int64 or double, where a comparison
// with NaN is false.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// --- References ----------------------------------------------------------------------------------

// Comparisons in int64 or double (false with a NaN operand).
template <class T>
bool lt(T a, T b) {
    if constexpr (std::is_same_v<T, float>) return double(a) < double(b);
    else return i64(a) < i64(b);
}
template <class T>
bool le(T a, T b) {
    if constexpr (std::is_same_v<T, float>) return double(a) <= double(b);
    else return i64(a) <= i64(b);
}

enum Var { Clamp, Value, Both };

// The destination element of one thresholded channel: p the source, a, b the threshold and value
// (two-sided: a, b lower threshold and value, c, e upper ones).
template <class T>
T ref(Var var, bool greater, T p, T a, T b, T c, T e) {
    switch (var) {
        case Clamp: return greater ? (lt(a, p) ? a : p) : (lt(p, a) ? a : p);
        case Value: return greater ? (lt(a, p) ? b : p) : (lt(p, a) ? b : p);
        default: return lt(c, p) ? e : le(a, p) ? p : b;
    }
}

template <class T>
std::vector<T> interesting() {
    if constexpr (std::is_same_v<T, float>)
        return {0.0f, -0.0f, 1.0f, -1.0f, 100.0f, kInf, -kInf, kNaN, 1e-45f, 2.5f};
    else
        return {std::numeric_limits<T>::min(), T(0), T(1), T(-1), T(100), T(101), T(99),
                std::numeric_limits<T>::max(), T(0x8000)};
}

template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// --- The forms -----------------------------------------------------------------------------------

// Every form as (source, step, destination, step, region, four constant arrays, operation); an
// in-place form gets the destination as the source.
template <class T>
using Call = std::function<StatusCode(const T*, int, T*, int, ImageSize, const T*, const T*, const T*,
                                      const T*, int)>;
template <class T>
struct Form {
    std::string name;
    int ch;
    bool ac4;
    Var var;
    int side;  // 4 or 0 for a fixed side, -1 for an operation argument
    Call<T> r, ir;
};

#define ZT_LAY(stem, t, L, ch, ac4, var, side, ARGS)                                                   \
    Form<T>{#stem "_" #L, ch, ac4, var, side,                                                          \
            [](const T* s, int ss, T* d, int ds, ImageSize r, const T* a, const T* b, const T* c,      \
               const T* e, int op) { (void)a, (void)b, (void)c, (void)e, (void)op;                     \
                                     return stem##_##t##_##L##R(s, ss, d, ds, r, ZT_UNPACK ARGS); },             \
            [](const T*, int, T* d, int ds, ImageSize r, const T* a, const T* b, const T* c,           \
               const T* e, int op) { (void)a, (void)b, (void)c, (void)e, (void)op;                     \
                                     return stem##_##t##_##L##IR(d, ds, r, ZT_UNPACK ARGS); }}
template <class T>
std::vector<Form<T>> forms();

#define ZT_FORMS(TT, t)                                                                                \
    template <>                                                                                        \
    std::vector<Form<TT>> forms<TT>() {                                                                \
        using T = TT;                                                                                  \
        std::vector<Form<T>> f = {                                                                     \
            ZT_LAY(zotiThreshold, t, C1, 1, false, Clamp, -1, (a[0], op)),                             \
            ZT_LAY(zotiThreshold, t, C3, 3, false, Clamp, -1, (a, op)),                                \
            ZT_LAY(zotiThreshold, t, AC4, 4, true, Clamp, -1, (a, op)),                                \
            ZT_LAY(zotiThreshold_GT, t, C1, 1, false, Clamp, 4, (a[0])),                               \
            ZT_LAY(zotiThreshold_GT, t, C3, 3, false, Clamp, 4, (a)),                                  \
            ZT_LAY(zotiThreshold_GT, t, AC4, 4, true, Clamp, 4, (a)),                                  \
            ZT_LAY(zotiThreshold_LT, t, C1, 1, false, Clamp, 0, (a[0])),                               \
            ZT_LAY(zotiThreshold_LT, t, C3, 3, false, Clamp, 0, (a)),                                  \
            ZT_LAY(zotiThreshold_LT, t, AC4, 4, true, Clamp, 0, (a)),                                  \
            ZT_LAY(zotiThreshold_Val, t, C1, 1, false, Value, -1, (a[0], b[0], op)),                   \
            ZT_LAY(zotiThreshold_Val, t, C3, 3, false, Value, -1, (a, b, op)),                         \
            ZT_LAY(zotiThreshold_Val, t, AC4, 4, true, Value, -1, (a, b, op)),                         \
            ZT_LAY(zotiThreshold_GTVal, t, C1, 1, false, Value, 4, (a[0], b[0])),                      \
            ZT_LAY(zotiThreshold_GTVal, t, C3, 3, false, Value, 4, (a, b)),                            \
            ZT_LAY(zotiThreshold_GTVal, t, C4, 4, false, Value, 4, (a, b)),                            \
            ZT_LAY(zotiThreshold_GTVal, t, AC4, 4, true, Value, 4, (a, b)),                            \
            ZT_LAY(zotiThreshold_LTVal, t, C1, 1, false, Value, 0, (a[0], b[0])),                      \
            ZT_LAY(zotiThreshold_LTVal, t, C3, 3, false, Value, 0, (a, b)),                            \
            ZT_LAY(zotiThreshold_LTVal, t, C4, 4, false, Value, 0, (a, b)),                            \
            ZT_LAY(zotiThreshold_LTVal, t, AC4, 4, true, Value, 0, (a, b)),                            \
            ZT_LAY(zotiThreshold_LTValGTVal, t, C1, 1, false, Both, 4, (a[0], b[0], c[0], e[0])),      \
            ZT_LAY(zotiThreshold_LTValGTVal, t, C3, 3, false, Both, 4, (a, b, c, e)),                  \
            ZT_LAY(zotiThreshold_LTValGTVal, t, AC4, 4, true, Both, 4, (a, b, c, e)),                  \
        };                                                                                             \
        return f;                                                                                      \
    }
#define ZT_UNPACK(...) __VA_ARGS__
ZT_FORMS(zot8u, 8u)
ZT_FORMS(zot16u, 16u)
ZT_FORMS(zot16s, 16s)
ZT_FORMS(zot32f, 32f)


int thresholded(const Form<float>& f) { return f.ac4 ? 3 : f.ch; }
template <class T>
int thresholded(const Form<T>& f) { return f.ac4 ? 3 : f.ch; }

// Draws four constant arrays: for the two-sided variant lower <= upper channel by channel (so the
// call is accepted), NaN excluded.
template <class T, class Rng>
void draw_constants(Var var, T (&k)[4][4], Rng& rng) {
    const std::vector<T> v = interesting<T>();
    std::uniform_int_distribution<int> pick(0, int(v.size()) - 1);
    for (auto& a : k)
        for (T& e : a) e = v[pick(rng)];
    if (var == Both)
        for (int c = 0; c < 4; ++c) {
            while (k[0][c] != k[0][c]) k[0][c] = v[pick(rng)];
            while (k[2][c] != k[2][c]) k[2][c] = v[pick(rng)];
            if (lt(k[2][c], k[0][c])) std::swap(k[0][c], k[2][c]);
        }
}

template <class T>
void every_form() {
    auto rng = zt::seeded_rng("threshold");
    const std::vector<T> v = interesting<T>();
    std::uniform_int_distribution<int> pick(0, int(v.size()) - 1);
    for (const Form<T>& f : forms<T>())
        for (int w : {1, 5, 16, 21, 33, 64, 65, 130})
            for (int trial = 0; trial < 3; ++trial) {
                T k[4][4];
                draw_constants(f.var, k, rng);
                zt::Layout ls, ld;
                ls.misalign = trial == 1 ? 3 : 0;  // odd byte offsets: rows are addressed by bytes
                ld.misalign = trial == 2 ? 1 : 0;
                zt::Image<T> s(w, 3, f.ch, ls);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < f.ch; ++c)
                            s.at(x, y, c) = pick(rng) % 3 == 0 ? k[pick(rng) % 4][c] : v[pick(rng)];
                const std::vector<int> sides = f.side < 0 ? std::vector<int>{0, 4} : std::vector<int>{f.side};
                for (int op : sides) {
                    const std::string what = f.name + " w=" + std::to_string(w) + " op=" + std::to_string(op) +
                                             " trial=" + std::to_string(trial);
                    for (int in_place = 0; in_place < 2; ++in_place) {
                        zt::Image<T> d(w, 3, f.ch, ld);
                        d.fill_random(rng);
                        const std::vector<T> before = d.pixels();
                        if (in_place) d.set_pixels([&] {
                                // The source's colour channels with the destination's own alpha.
                                std::vector<T> p = s.pixels();
                                if (f.ac4)
                                    for (std::size_t i = 3; i < p.size(); i += 4) p[i] = before[i];
                                return p;
                            }());
                        const StatusCode st = in_place
                            ? f.ir(nullptr, 0, d.ptr(), d.step(), {w, 3}, k[0], k[1], k[2], k[3], op)
                            : f.r(s.ptr(), s.step(), d.ptr(), d.step(), {w, 3}, k[0], k[1], k[2], k[3], op);
                        ASSERT_EQ(st, StatusOk) << what << " in place " << in_place;
                        EXPECT_TRUE(d.guards_intact() && s.guards_intact()) << what;
                        int bad = 0;
                        for (int y = 0; y < 3; ++y)
                            for (int x = 0; x < w; ++x)
                                for (int c = 0; c < f.ch; ++c) {
                                    const T p = s.at(x, y, c);
                                    const T want = c < thresholded(f)
                                        ? ref<T>(f.var, op == 4, p, k[0][c], k[1][c], k[2][c], k[3][c])
                                        : before[(std::size_t(y) * w + x) * f.ch + c];
                                    if (!same_bits(d.at(x, y, c), want) && bad++ < 3)
                                        ADD_FAILURE() << what << " in place " << in_place << " at " << x << "," << y
                                                      << " ch " << c << ": " << double(d.at(x, y, c)) << " want "
                                                      << double(want) << " from " << double(p);
                                }
                    }
                }
            }
}

TEST(Threshold, EveryForm8u) { every_form<zot8u>(); }
TEST(Threshold, EveryForm16u) { every_form<zot16u>(); }
TEST(Threshold, EveryForm16s) { every_form<zot16s>(); }
TEST(Threshold, EveryForm32f) { every_form<zot32f>(); }

// NaN, signed zeros and NaN thresholds: one rule in every layout.
TEST(Threshold, FloatCases) {
    struct P {
        const char* what;
        float p, t, v, want_gt, want_lt, want_gtval, want_ltval;
    } const cases[] = {
        {"NaN element", kNaN, 1.0f, 7.0f, kNaN, kNaN, kNaN, kNaN},
        {"NaN threshold", 3.0f, kNaN, 7.0f, 3.0f, 3.0f, 3.0f, 3.0f},
        {"-0 against +0", -0.0f, 0.0f, 7.0f, -0.0f, -0.0f, -0.0f, -0.0f},
        {"+0 against -0", 0.0f, -0.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"above", 2.0f, 1.0f, 7.0f, 1.0f, 2.0f, 7.0f, 2.0f},
        {"below", -kInf, 1.0f, 7.0f, -kInf, 1.0f, -kInf, 7.0f},
    };
    for (const P& c : cases) {
        float d[4], t3[3] = {c.t, c.t, c.t}, v3[3] = {c.v, c.v, c.v}, t4[4] = {c.t, c.t, c.t, c.t};
        float v4[4] = {c.v, c.v, c.v, c.v};
        const float s[4] = {c.p, c.p, c.p, c.p};
        auto check = [&](float want, int n, const char* form) {
            for (int i = 0; i < n; ++i) EXPECT_TRUE(same_bits(d[i], want)) << c.what << " " << form << " ch " << i << ": " << d[i];
        };
        ASSERT_EQ(zotiThreshold_GT_32f_C1R(s, 4, d, 4, {1, 1}, c.t), StatusOk); check(c.want_gt, 1, "GT C1");
        ASSERT_EQ(zotiThreshold_GT_32f_C3R(s, 12, d, 12, {1, 1}, t3), StatusOk); check(c.want_gt, 3, "GT C3");
        ASSERT_EQ(zotiThreshold_LT_32f_AC4R(s, 16, d, 16, {1, 1}, t3), StatusOk); check(c.want_lt, 3, "LT AC4");
        ASSERT_EQ(zotiThreshold_GTVal_32f_C4R(s, 16, d, 16, {1, 1}, t4, v4), StatusOk); check(c.want_gtval, 4, "GTVal C4");
        ASSERT_EQ(zotiThreshold_LTVal_32f_C4R(s, 16, d, 16, {1, 1}, t4, v4), StatusOk); check(c.want_ltval, 4, "LTVal C4");
        ASSERT_EQ(zotiThreshold_Val_32f_AC4R(s, 16, d, 16, {1, 1}, t3, v3, CompareLess), StatusOk); check(c.want_ltval, 3, "Val< AC4");
        ASSERT_EQ(zotiThreshold_LTVal_32f_C1R(s, 4, d, 4, {1, 1}, c.t, c.v), StatusOk); check(c.want_ltval, 1, "LTVal C1");
    }
    // Two-sided: NaN becomes the lower value; the bounds themselves are kept.
    const float s[5] = {kNaN, -6.0f, -5.0f, 5.0f, 6.0f}, want[5] = {-100.0f, -100.0f, -5.0f, 5.0f, 100.0f};
    float d[5];
    ASSERT_EQ(zotiThreshold_LTValGTVal_32f_C1R(s, 20, d, 20, {5, 1}, -5.0f, -100.0f, 5.0f, 100.0f), StatusOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], want[i]) << i;
}

// The examples with small integers: strict comparisons, 16u against 16s order, equal bounds.
TEST(Threshold, IntegerCases) {
    zot8u a[4] = {99, 100, 101, 255}, d[4];
    ASSERT_EQ(zotiThreshold_8u_C1R(a, 4, d, 4, {4, 1}, 100, CompareGreater), StatusOk);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{99, 100, 100, 100}));
    zot8u b[4] = {0, 99, 100, 200};
    ASSERT_EQ(zotiThreshold_8u_C1R(b, 4, d, 4, {4, 1}, 100, CompareLess), StatusOk);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{100, 100, 100, 200}));
    zot16u u = 0x8000, du;
    zot16s s = zot16s(-32768), ds;
    ASSERT_EQ(zotiThreshold_GTVal_16u_C1R(&u, 2, &du, 2, {1, 1}, 1, 7), StatusOk);
    ASSERT_EQ(zotiThreshold_GTVal_16s_C1R(&s, 2, &ds, 2, {1, 1}, 1, 7), StatusOk);
    EXPECT_EQ(du, 7);
    EXPECT_EQ(ds, -32768);
    zot16s e[3] = {4, 5, 6};
    ASSERT_EQ(zotiThreshold_LTValGTVal_16s_C1IR(e, 6, {3, 1}, 5, -1, 5, 1), StatusOk);
    EXPECT_EQ(std::vector<int>(e, e + 3), (std::vector<int>{-1, 5, 1}));
}

// Contiguous images (walked as one row, the three-channel constants keeping their phase) give the
// bytes of padded ones.
TEST(Threshold, Contiguous) {
    auto rng = zt::seeded_rng("threshold contiguous");
    for (int w : {7, 22, 100}) {
        const int h = 5;
        zt::Image<zot16s> s(w, h, 3);
        s.fill_random(rng);
        std::vector<zot16s> p = s.pixels(), got(p.size());
        const zot16s t[3] = {-100, 0, 300}, v[3] = {1, 2, 3};
        ASSERT_EQ(zotiThreshold_GTVal_16s_C3R(p.data(), w * 6, got.data(), w * 6, {w, h}, t, v), StatusOk);
        for (std::size_t i = 0; i < p.size(); ++i)
            ASSERT_EQ(got[i], i64(p[i]) > i64(t[i % 3]) ? v[i % 3] : p[i]) << w << " " << i;
    }
}

// Out-of-place calls whose traffic reaches half the largest cache write with non-temporal stores:
// the same elements as the plain path.
TEST(Threshold, StreamedImagesGiveThePlainResults) {
    int cache = 0;
    if (zotGetMaxCacheSizeB(&cache) != 0 || cache <= 0 || cache > (64 << 20)) GTEST_SKIP() << "cache size " << cache;
    auto rng = zt::seeded_rng("threshold streamed");
    const int w = 1031, h = cache / 2 / (4 * w) + 2;  // 16u: 4 bytes of traffic per element
    const zt::Layout ld = zt::misaligned(2);
    zt::Image<zot16u> s(w, h, 1), d(w, h, 1, ld);
    s.fill_random(rng);
    ASSERT_EQ(zotiThreshold_LTValGTVal_16u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {w, h}, 1000, 7, 60000, 9),
              StatusOk);
    const auto in = s.pixels(), got = d.pixels();
    for (std::size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(got[k], ref<zot16u>(Both, true, in[k], 1000, 7, 60000, 9)) << k;
    ASSERT_TRUE(d.guards_intact());
}

// --- Argument checks -----------------------------------------------------------------------------

TEST(Threshold, Checks) {
    zot8u s[64] = {}, d[64];
    const zot8u t[4] = {1, 2, 3, 4};
    float f[64] = {};
    const float fl[3] = {0, 0, kNaN}, fg[3] = {1, 1, 1};
    const zot8u lo[3] = {1, 1, 9}, hi[3] = {2, 2, 8};
    const zot16u l16 = 40000, h16 = 30000;
    struct C {
        StatusCode want;
        std::function<StatusCode()> call;
        const char* what;
    } const cases[] = {
        {StatusNullPointer, [&] { return zotiThreshold_8u_C3R(nullptr, 1, d, 1, {1, 1}, t, 2); }, "C3 null before op"},
        {StatusUnsupportedMode, [&] { return zotiThreshold_Val_8u_C3R(nullptr, 1, d, 1, {1, 1}, t, t, 2); }, "Val C3 op first"},
        {StatusNullPointer, [&] { return zotiThreshold_Val_8u_C1R(nullptr, 1, d, 1, {1, 1}, 1, 1, 2); }, "Val C1 null first"},
        {StatusNullPointer, [&] { return zotiThreshold_8u_C3R(s, 1, d, 1, {1, 1}, nullptr, 2); }, "null thresholds"},
        {StatusNullPointer, [&] { return zotiThreshold_GTVal_8u_C4R(s, 4, d, 4, {1, 1}, t, nullptr); }, "null values"},
        {StatusBadSize, [&] { return zotiThreshold_8u_C1R(s, 0, d, 0, {0, 1}, 1, 2); }, "size before step"},
        {StatusBadStep, [&] { return zotiThreshold_LT_8u_AC4R(s, 4, d, 0, {1, 1}, nullptr); }, "step before arrays"},
        {StatusUnsupportedMode, [&] { return zotiThreshold_8u_C1R(s, 1, d, 1, {4, 1}, 1, CompareGreaterOrEqual); }, "op 3"},
        {StatusUnsupportedMode, [&] { return zotiThreshold_32f_AC4IR(f, 16, {1, 1}, f, -1); }, "op -1"},
        {StatusSizeOverflow, [&] { return zotiThreshold_GT_32f_C3R(f, 1, f, 1, {1 << 28, 1}, f); }, "row bytes"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_8u_C3R(s, 3, d, 3, {1, 1}, lo, t, hi, t); }, "order ch 2"},
        {StatusOk, [&] { return zotiThreshold_LTValGTVal_8u_AC4R(s, 4, d, 4, {1, 1}, lo, t, lo, t); }, "equal bounds"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_16u_C1R((zot16u*)s, 2, (zot16u*)d, 2, {1, 1}, l16, 0, h16, 0); }, "16u unsigned"},
        {StatusOk, [&] { return zotiThreshold_LTValGTVal_16s_C1R((zot16s*)s, 2, (zot16s*)d, 2, {1, 1}, -1, 0, 1, 0); }, "16s signed"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_32f_C3R(f, 12, f + 16, 12, {1, 1}, fl, fg, fg, fg); }, "NaN lower"},
        {StatusBadThresholdOrder, [&] { return zotiThreshold_LTValGTVal_32f_C1R(f, 4, f + 16, 4, {1, 1}, 1.0f, 0, 0.5f, 0); }, "32f order"},
    };
    for (const C& c : cases) {
        std::memset(d, 0x5A, sizeof d);
        EXPECT_EQ(c.call(), c.want) << c.what;
        if (c.want != StatusOk) {
            for (zot8u b : d) ASSERT_EQ(b, 0x5A) << c.what << ": written on failure";
        }
    }
}

// --- Otsu ----------------------------------------------------------------------------------------

// The split of largest between-class variance, from the histograms worked out by hand.
TEST(Otsu, SmallHistograms) {
    auto repeat = [](std::vector<int> v, int n) {
        std::vector<int> r;
        for (int x : v)
            for (int i = 0; i < n; ++i) r.push_back(x);
        return r;
    };
    std::vector<int> all(256), ten(10);
    for (int i = 0; i < 256; ++i) all[i] = i;
    for (int i = 0; i < 10; ++i) ten[i] = i;
    std::vector<int> ninety = repeat({20}, 90), tail = repeat({220}, 10);
    ninety.insert(ninety.end(), tail.begin(), tail.end());
    struct C {
        std::vector<int> px;
        int want;
    } const cases[] = {
        {{200}, 0},
        {{77, 77, 77, 77}, 0},
        {{10, 10, 200, 200}, 10},
        {all, 127},
        {ten, 4},
        {repeat({0, 100, 255}, 10), 100},
        {{10, 11, 12, 13, 14, 100, 101, 102, 103, 104}, 14},
        {ninety, 20},
        {{0, 255}, 0},
        {{3, 5, 5, 250}, 5},
    };
    for (const C& c : cases) {
        // As one row and as a column in an image with padded rows.
        const int n = int(c.px.size());
        std::vector<zot8u> row(c.px.begin(), c.px.end());
        zot8u got = 99;
        ASSERT_EQ(zotiComputeThreshold_Otsu_8u_C1R(row.data(), n, {n, 1}, &got), StatusOk);
        EXPECT_EQ(got, c.want) << n << " pixels";
        zt::Image<zot8u> col(1, n);
        for (int y = 0; y < n; ++y) col.at(0, y) = row[y];
        got = 99;
        ASSERT_EQ(zotiComputeThreshold_Otsu_8u_C1R(col.ptr(), col.step(), {1, n}, &got), StatusOk);
        EXPECT_EQ(got, c.want) << n << " pixels as a column";
    }
}

TEST(Otsu, Checks) {
    zot8u s[16] = {}, t = 42;
    EXPECT_EQ(zotiComputeThreshold_Otsu_8u_C1R(nullptr, 4, {4, 4}, &t), StatusNullPointer);
    EXPECT_EQ(zotiComputeThreshold_Otsu_8u_C1R(s, 4, {4, 4}, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiComputeThreshold_Otsu_8u_C1R(s, 0, {0, 4}, &t), StatusBadSize);
    EXPECT_EQ(zotiComputeThreshold_Otsu_8u_C1R(s, 3, {4, 4}, &t), StatusBadStep);
    EXPECT_EQ(zotiComputeThreshold_Otsu_8u_C1R(s, -4, {4, 1}, &t), StatusBadStep);
    EXPECT_EQ(t, 42);
    EXPECT_EQ(zotiComputeThreshold_Otsu_8u_C1R(s, 4, {4, 4}, &t), StatusOk);
    EXPECT_EQ(t, 0);
}

}  // namespace
