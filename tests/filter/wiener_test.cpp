// Wiener filter against a reference that sums every window directly in int64 (8u, 16s) or in
// double, row by row and left to right (32f), and applies the rule in double:
//   M = S / N, V = max(Q - S S / N, nu), d = M + ((V - nu) / V) (s - M),
// d rounded in the current mode and saturated for 8u and 16s, rounded to single precision for
// 32f. nu = K N noise with single-precision products in the layout's order; an estimate is the
// mean over the rows of each row's mean variance figure (floor 0), in double.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/image.h"
#include "zotip.h"

namespace {

template <class T>
using Entry = StatusCode (*)(const T*, int, T*, int, ImageSize, ImageSize, ImagePoint, zot32f*, zot8u*);

// Layouts: channels and alpha kept.
struct Lay {
    int C;
    bool ac4;
};
const Lay kLays[] = {{1, false}, {3, false}, {4, false}, {4, true}};

template <class T>
Entry<T> entry(const Lay& l);
template <>
Entry<zot8u> entry(const Lay& l) {
    return l.C == 1 ? zotiFilterWiener_8u_C1R : l.C == 3 ? zotiFilterWiener_8u_C3R
                                            : l.ac4      ? zotiFilterWiener_8u_AC4R
                                                         : zotiFilterWiener_8u_C4R;
}
template <>
Entry<zot16s> entry(const Lay& l) {
    return l.C == 1 ? zotiFilterWiener_16s_C1R : l.C == 3 ? zotiFilterWiener_16s_C3R
                                             : l.ac4      ? zotiFilterWiener_16s_AC4R
                                                          : zotiFilterWiener_16s_C4R;
}
template <>
Entry<zot32f> entry(const Lay& l) {
    return l.C == 1 ? zotiFilterWiener_32f_C1R : l.C == 3 ? zotiFilterWiener_32f_C3R
                                             : l.ac4      ? zotiFilterWiener_32f_AC4R
                                                          : zotiFilterWiener_32f_C4R;
}

// The squared value range of the integer types, in single precision.
template <class T>
float range_sq() {
    return std::is_same_v<T, zot8u> ? 65025.0f : float(65535.0 * 65535.0);
}

// nu = K mw mh noise, single-precision products in the order of the layout.
template <class T>
float level(const Lay& l, float K, float mw, float mh, float n) {
    const bool fl = std::is_same_v<T, zot32f>;
    if (l.C == 1) return ((mh * K) * mw) * n;
    if (l.C == 3 || l.ac4) return fl ? ((mw * n) * mh) * K : ((K * n) * mw) * mh;
    return fl ? ((mw * mh) * K) * n : ((mw * K) * mh) * n;
}

struct Geo {
    int w, h, mw, mh, ax, ay;
};

// The read area (w + mw - 1) x (h + mh - 1) holds the region at (mw - 1 - ax, mh - 1 - ay).
template <class T>
struct Ref {
    const zt::Image<T>& s;
    Geo g;
    Lay l;
    int F() const { return l.ac4 ? 3 : l.C; }
    int ox() const { return g.mw - 1 - g.ax; }
    int oy() const { return g.mh - 1 - g.ay; }
    double N() const { return double(g.mw) * g.mh; }

    // Sum and sum of squares of the window of pixel (x, y), channel c.
    void sums(int x, int y, int c, double& S, double& Q) const {
        if constexpr (std::is_same_v<T, zot32f>) {
            S = Q = 0;
            for (int j = 0; j < g.mh; ++j)
                for (int i = 0; i < g.mw; ++i) {
                    const double v = s.at(x + i, y + j, c);
                    S += v;
                    Q += v * v;
                }
        } else {
            int64_t s1 = 0, s2 = 0;
            for (int j = 0; j < g.mh; ++j)
                for (int i = 0; i < g.mw; ++i) {
                    const int64_t v = s.at(x + i, y + j, c);
                    s1 += v;
                    s2 += v * v;
                }
            S = double(s1);
            Q = double(s2);
        }
    }
    double variance(int x, int y, int c) const {
        double S, Q;
        sums(x, y, c, S, Q);
        return Q - (S * S) / N();
    }
    // K: the integer ranges, or the squared extent of every value read (colour channels for AC4).
    float K() const {
        if constexpr (!std::is_same_v<T, zot32f>) {
            return range_sq<T>();
        } else {
            float lo = std::numeric_limits<float>::infinity(), hi = -lo;
            for (int y = 0; y < g.h + g.mh - 1; ++y)
                for (int x = 0; x < g.w + g.mw - 1; ++x)
                    for (int c = 0; c < (l.ac4 ? 3 : l.C); ++c) {
                        lo = std::min(lo, s.at(x, y, c));
                        hi = std::max(hi, s.at(x, y, c));
                    }
            return (hi - lo) * (hi - lo);
        }
    }
    // The estimate of channel c: the mean over rows of the row mean of max(V, 0).
    float estimate(int c) const {
        double total = 0;
        for (int y = 0; y < g.h; ++y) {
            double row = 0;
            for (int x = 0; x < g.w; ++x) row += std::max(variance(x, y, c), 0.0);
            total += row / g.w;
        }
        return float(total / g.h);
    }
    double out(int x, int y, int c, double nu) const {
        double S, Q;
        sums(x, y, c, S, Q);
        const double M = S / N();
        double V = Q - (S * S) / N();
        if (!(V > nu)) V = nu;
        const double v = s.at(x + ox(), y + oy(), c);
        return M + ((V - nu) / V) * (v - M);
    }
};

template <class T>
T store(double d) {
    if constexpr (std::is_same_v<T, zot32f>) {
        return float(d);
    } else {
        const double r = std::nearbyint(d);
        return T(std::min<double>(std::max<double>(r, std::numeric_limits<T>::min()), std::numeric_limits<T>::max()));
    }
}

// Runs one case; noise given by the caller (estimation where a value is 0). Returns the statuses.
template <class T>
void run(const Lay& l, const Geo& g, std::vector<float> noise, std::mt19937_64& rng, double lo, double hi,
         bool flat = false) {
    SCOPED_TRACE(testing::Message() << "C" << l.C << (l.ac4 ? "A" : "") << " w" << g.w << " h" << g.h << " m"
                                    << g.mw << "x" << g.mh << " a" << g.ax << "," << g.ay << " n0 " << noise[0]);
    zt::Image<T> s(g.w + g.mw - 1, g.h + g.mh - 1, l.C, zt::misaligned(sizeof(T) == 1 ? 1 : 2));
    s.fill_random(rng, lo, hi);
    if (flat) s.fill(T(lo));
    if (std::is_same_v<T, zot32f> && l.ac4 && !flat)  // an alpha outside the colours' extent
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) s.at(x, y, 3) = T(hi * 1000);
    zt::Image<T> d(g.w, g.h, l.C);
    d.fill_random(rng, lo, hi);
    const std::vector<T> before = d.pixels();
    const Ref<T> ref{s, g, l};
    const int F = ref.F();
    int size = 0;
    ASSERT_EQ(zotiFilterWienerGetBufferSize({g.w, g.h}, {g.mw, g.mh}, l.C, &size), 0);
    std::vector<zot8u> buf(size_t(size) + 2, 0xEE);  // the call's buffer starts at buf[1]
    std::vector<float> got = noise;
    got.resize(5, 7.0f);
    const T* src = &s.at(ref.ox(), ref.oy());
    ASSERT_EQ(entry<T>(l)(src, s.step(), d.ptr(), d.step(), {g.w, g.h}, {g.mw, g.mh}, {g.ax, g.ay}, got.data(),
                          buf.data() + 1),
              0);
    EXPECT_EQ(got[F], 7.0f) << "only the filtered channels' noise is written";
    // The buffer is zeroed over the reported size and nothing past it is touched; the sums of one
    // row (16 bytes per element from the first 16-byte boundary) leave its last bytes at 0.
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(buf[size_t(size) + 1], 0xEE);
    const size_t used = (16 - (reinterpret_cast<uintptr_t>(buf.data() + 1) & 15)) % 16 + 16 * size_t(g.w) * l.C;
    for (size_t i = used + 1; i < size_t(size) + 1; ++i) ASSERT_EQ(buf[i], 0) << "buffer byte " << i - 1;

    const float K = ref.K(), inv = 1.0f / float(g.mw * g.mh);
    bool estimate = false;
    for (int c = 0; c < F; ++c) estimate |= std::fabs(noise[c]) < 1.1920928955078125e-07f;
    std::vector<float> nu(static_cast<size_t>(F), 0.0f);
    for (int c = 0; c < F; ++c) {
        if (!estimate) {
            nu[size_t(c)] = level<T>(l, K, float(g.mw), float(g.mh), noise[size_t(c)]);
            EXPECT_EQ(got[size_t(c)], noise[size_t(c)]);
        } else {
            nu[size_t(c)] = ref.estimate(c);
            float back;
            if constexpr (std::is_same_v<T, zot32f>) back = K == 0 ? 0.0f : (nu[size_t(c)] * inv) / K;
            else back = (inv * float(1.0 / double(range_sq<T>()))) * nu[size_t(c)];
            EXPECT_EQ(got[size_t(c)], back) << "channel " << c;
        }
    }
    bool copy = false;
    for (float v : nu) copy |= !(v >= 1.1920928955078125e-07f);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            for (int c = 0; c < l.C; ++c) {
                const T want = c >= F ? before[(size_t(y) * g.w + x) * l.C + c]
                               : copy ? s.at(x + ref.ox(), y + ref.oy(), c)
                                      : store<T>(ref.out(x, y, c, double(nu[size_t(c)])));
                const T have = d.at(x, y, c);
                ASSERT_TRUE(std::memcmp(&want, &have, sizeof(T)) == 0)
                    << x << "," << y << " c" << c << ": " << double(have) << " want " << double(want);
            }
    EXPECT_TRUE(d.guards_intact());
}

const Geo kGeos[] = {{1, 1, 2, 2, 0, 0},   {1, 5, 3, 3, 1, 1},   {2, 3, 3, 3, 0, 0},  {3, 2, 3, 3, 2, 2},
                     {7, 4, 5, 3, 2, 1},   {8, 3, 3, 5, 1, 4},   {9, 6, 4, 2, 3, 0},  {17, 5, 2, 7, 0, 3},
                     {33, 9, 7, 7, 3, 3},  {64, 3, 11, 3, 5, 1}, {23, 12, 3, 3, 1, 1}};

template <class T>
void sweep(double lo, double hi, const std::vector<float>& given) {
    auto rng = zt::seeded_rng("wiener sweep");
    for (const Lay& l : kLays)
        for (const Geo& g : kGeos) {
            std::vector<float> n(given.begin(), given.begin() + (l.ac4 ? 3 : l.C));
            run<T>(l, g, n, rng, lo, hi);
            std::vector<float> e = n;
            e[e.size() / 2] = 0.0f;  // one channel at 0: every channel estimated
            run<T>(l, g, e, rng, lo, hi);
        }
}

TEST(Wiener, Sweep8u) { sweep<zot8u>(0, 255, {0.01f, 0.05f, 0.002f, 0.2f}); }
TEST(Wiener, Sweep16s) { sweep<zot16s>(-32768, 32767, {0.01f, 0.05f, 0.002f, 0.2f}); }
TEST(Wiener, Sweep32f) { sweep<zot32f>(-3, 5, {0.01f, 0.05f, 0.002f, 0.2f}); }

// Noise 0.01 with a 3 x 3 mask: nu = 5852.25. A window of eight 100 around 109 has a variance
// figure of 72, below nu: the pixel becomes the mean 101. Four 0 and five 255 with 255 in the
// centre: M = 141.667, V = 144500, d = M + (1 - nu / V) (255 - M) = 250.41, stored as 250.
TEST(Wiener, WorkedFigures) {
    EXPECT_EQ(((3.0f * 65025.0f) * 3.0f) * 0.01f, 5852.25f);
    struct Case {
        zot8u win[9];
        int want;
    } cases[] = {{{100, 100, 100, 100, 109, 100, 100, 100, 100}, 101}, {{0, 255, 0, 255, 255, 255, 0, 255, 0}, 250}};
    for (const Case& c : cases) {
        zot8u d = 0;
        float noise = 0.01f;
        std::vector<zot8u> buf(256);
        ASSERT_EQ(zotiFilterWiener_8u_C1R(c.win + 4, 3, &d, 1, {1, 1}, {3, 3}, {1, 1}, &noise, buf.data()), 0);
        EXPECT_EQ(d, c.want);
    }
}

// Flat images: an estimate of 0 is written back as 0 (32f: not 0 / 0) and the destination is a
// copy; a given noise on a flat 32f image gives nu = 0 and a copy.
TEST(Wiener, FlatImagesCopy) {
    auto rng = zt::seeded_rng("wiener flat");
    for (const Lay& l : kLays) {
        const int F = l.ac4 ? 3 : l.C;
        run<zot8u>(l, {9, 4, 3, 3, 1, 1}, std::vector<float>(size_t(F), 0.0f), rng, 77, 77, true);
        run<zot16s>(l, {9, 4, 3, 3, 1, 1}, std::vector<float>(size_t(F), 0.0f), rng, -5, -5, true);
        run<zot32f>(l, {9, 4, 3, 3, 1, 1}, std::vector<float>(size_t(F), 0.0f), rng, 2.5, 2.5, true);
        run<zot32f>(l, {9, 4, 3, 3, 1, 1}, std::vector<float>(size_t(F), 0.3f), rng, 2.5, 2.5, true);
    }
    float noise = 0;
    zot32f s[16], d[16];
    for (float& v : s) v = 1.5f;
    std::vector<zot8u> buf(1024);
    ASSERT_EQ(zotiFilterWiener_32f_C1R(s + 5, 16, d, 16, {2, 2}, {2, 2}, {0, 0}, &noise, buf.data()), 0);
    EXPECT_EQ(noise, 0.0f);
    EXPECT_EQ(d[0], 1.5f);
}

// The caller's rounding mode decides the 8u and 16s conversion.
TEST(Wiener, RoundingModes) {
    auto rng = zt::seeded_rng("wiener rounding");
    const int before = std::fegetround();
    for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        std::fesetround(mode);
        run<zot8u>({1, false}, {19, 5, 3, 3, 1, 1}, {0.02f}, rng, 0, 255);
        run<zot16s>({3, false}, {11, 4, 3, 3, 1, 1}, {0.02f, 0.01f, 0.03f}, rng, -32768, 32767);
    }
    std::fesetround(before);
}

// Windows of more than 33,025 pixels: the sums of squares stay exact.
TEST(Wiener, LargeMasks) {
    auto rng = zt::seeded_rng("wiener large");
    run<zot8u>({1, false}, {3, 2, 200, 200, 100, 100}, {0.01f}, rng, 0, 255);
    run<zot16s>({1, false}, {2, 2, 300, 120, 0, 119}, {0.05f}, rng, -32768, 32767);
    // A mask row of more than 33,025 pixels of 255 and 0: the differences of a row exceed 32 bits.
    run<zot8u>({1, false}, {3, 3, 33030, 2, 0, 1}, {0.01f}, rng, 0, 255);
}

TEST(Wiener, BufferSizes) {
    int s = -1;
    struct Case {
        ImageSize r, m;
        int ch, status, size;
    } cases[] = {
        {{640, 480}, {3, 3}, 1, 0, 10383},        {{640, 480}, {3, 3}, 3, 0, 30799},
        {{640, 480}, {3, 3}, 4, 0, 41039},        {{640, 480}, {3, 3}, 2, -53, -1},
        {{640, 480}, {1, 3}, 1, -33, -1},         {{640, 480}, {3, 1}, 4, -33, -1},
        {{640, 480}, {1, 3}, 2, -53, -1},         {{0, 480}, {1, 3}, 2, -6, -1},
        {{5, 0}, {3, 3}, 1, -6, -1},              {{1, 1}, {2, 2}, 1, 0, 16 * ((1 + 2 + 6) / 4 * 4) + 15},
        {{200000000, 1}, {3, 3}, 4, -232, 0},     {{0x7FFFFFF0, 1}, {0x7FFFFFFF, 3}, 1, -232, 0},
        {{134217718, 1}, {3, 3}, 1, 0, 2147483599},  // the largest: 16 x 134217724 + 15
        {{134217719, 1}, {3, 3}, 1, -232, 0},
    };
    for (const Case& c : cases) {
        s = -1;
        EXPECT_EQ(zotiFilterWienerGetBufferSize(c.r, c.m, c.ch, &s), c.status) << c.r.width << " ch " << c.ch;
        EXPECT_EQ(s, c.size) << c.r.width << " ch " << c.ch;
    }
    EXPECT_EQ(zotiFilterWienerGetBufferSize({640, 480}, {3, 3}, 1, nullptr), -8);
}

// Checks in order; nothing is written on failure.
TEST(Wiener, Checks) {
    zot8u s[64] = {}, d[64], buf[1024];
    std::memset(d, 0x3C, sizeof d);
    float n1 = 0.01f;
    auto call = [&](const zot8u* sp, zot8u* dp, float* np, zot8u* bp, ImageSize r, ImageSize m, ImagePoint a, int ss,
                    int ds) { return zotiFilterWiener_8u_C1R(sp, ss, dp, ds, r, m, a, np, bp); };
    const zot8u* S = s + 20;
    EXPECT_EQ(call(nullptr, d, &n1, buf, {2, 2}, {3, 3}, {1, 1}, 8, 8), -8);
    EXPECT_EQ(call(S, nullptr, &n1, buf, {2, 2}, {3, 3}, {1, 1}, 8, 8), -8);
    EXPECT_EQ(call(S, d, nullptr, buf, {2, 2}, {3, 3}, {1, 1}, 8, 8), -8);
    EXPECT_EQ(call(S, d, &n1, nullptr, {0, 2}, {3, 3}, {1, 1}, 8, 8), -8);
    EXPECT_EQ(call(S, d, &n1, buf, {0, 2}, {1, 3}, {1, 1}, 0, 8), -6);
    EXPECT_EQ(call(S, d, &n1, buf, {2, -1}, {1, 3}, {1, 1}, 0, 8), -6);
    EXPECT_EQ(call(S, d, &n1, buf, {2, 2}, {1, 3}, {5, 1}, 0, 8), -33);
    EXPECT_EQ(call(S, d, &n1, buf, {2, 2}, {3, 1}, {5, 1}, 0, 8), -33);
    for (ImagePoint a : {ImagePoint{3, 1}, ImagePoint{-1, 1}, ImagePoint{1, 3}, ImagePoint{1, -1}})
        EXPECT_EQ(call(S, d, &n1, buf, {2, 2}, {3, 3}, a, 0, 8), -34);
    EXPECT_EQ(call(S, d, &n1, buf, {2, 2}, {3, 3}, {1, 1}, 0, 8), -14);
    EXPECT_EQ(call(S, d, &n1, buf, {2, 2}, {3, 3}, {1, 1}, 8, -8), -14);
    for (float bad : {1.0f, -0.1f, 1.5f, -1e-30f, std::numeric_limits<float>::quiet_NaN()}) {
        float n = bad;
        EXPECT_EQ(call(S, d, &n, buf, {2, 2}, {3, 3}, {1, 1}, 8, 8), -125) << bad;
    }
    // Channel by channel; a NaN after a valid value is still refused.
    float n3[3] = {0.01f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_EQ(zotiFilterWiener_8u_C3R(S, 24, d, 24, {2, 2}, {3, 3}, {1, 1}, n3, buf), -125);
    EXPECT_EQ(n3[1], 0.0f);
    // C3R: a buffer whose 16-byte-aligned address is 0.
    float n3g[3] = {0.01f, 0.01f, 0.01f};
    EXPECT_EQ(zotiFilterWiener_8u_C3R(S, 24, d, 24, {2, 2}, {3, 3}, {1, 1}, n3g,
                                      reinterpret_cast<zot8u*>(uintptr_t(0) - 8)),
              -9);
    for (zot8u v : d) EXPECT_EQ(v, 0x3C);
}

}  // namespace
