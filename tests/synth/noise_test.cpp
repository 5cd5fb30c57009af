// Additive noise against an independent statement of the generator in int64 and of the noise rules
// in double:
//   L(a) = 69069 a + 1013904243 mod 2^32; lags L(L(s)), L(s), s, borrow -1, k = 1131199209; step:
//   t = g(n-2) - g(n-3) + borrow mod 2^32, t >= 2^31 gives borrow -1 and g(n) = t - 18, else borrow
//   0 and g(n) = t; k = L(k); x(n) = g(n) + k mod 2^32 as a signed value.
//   Uniform: fma((high - low) 2.3283064365387e-10, x, (low + high) / 2), integers rounded to nearest
//   (ties to even), 32f rounded to single precision; AC4's third channel is the product and the sum
//   rounded apart. The seed becomes g of the last value.
//   Gauss: the polar method on pairs, deviates fma(f, u sigma, mean) truncated toward zero for
//   integers; the seed becomes g of the second value of the last accepted pair.
//   Integer sums saturate; the values run over the colour channels in raster order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/image.h"
#include "synth/forms.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
constexpr i64 M = i64(1) << 32;

struct RefGen {
    i64 g3, g2, g1, borrow = -1, k = 1131199209;
    static i64 L(i64 a) { return (a * 69069 + 1013904243) % M; }
    explicit RefGen(i64 s) : g3(L(L(s))), g2(L(s)), g1(s) {}
    i64 lag = 0;
    i64 next() {
        const i64 t = ((g2 - g3 + borrow) % M + M) % M;
        i64 g;
        if (t >= (i64(1) << 31)) {
            borrow = -1;
            g = ((t - 18) % M + M) % M;
        } else {
            borrow = 0;
            g = t;
        }
        g3 = g2;
        g2 = g1;
        g1 = g;
        lag = g;
        k = L(k);
        const i64 x = (g + k) % M;
        return x >= (i64(1) << 31) ? x - M : x;
    }
};

TEST(Noise, GeneratorReferenceOfSeedZero) {
    RefGen g(0);
    const i64 lags[] = {89601512, 3281063035, 89601511, 3191461505, 1103505771, 3101859976};
    const i64 xs[] = {-2143376656, -1588453546, -1238212167, -415855842, -631588969, 1034660151};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.next(), xs[i]);
        EXPECT_EQ(g.lag, lags[i]);
    }
}

template <class T>
double sat(double v) {
    if constexpr (std::is_floating_point_v<T>) return v;
    return std::min<double>(std::max<double>(v, std::numeric_limits<T>::min()), std::numeric_limits<T>::max());
}

// Expected image and seed of one call: `px` row after row, C elements a pixel.
template <class T>
unsigned ref_uniform(std::vector<T>& px, int C, bool ac4, T low, T high, unsigned seed) {
    RefGen g(seed);
    double scale, centre;
    if constexpr (std::is_floating_point_v<T>) {
        scale = double(float(high - low)) * 2.3283064365387e-10;
        centre = double(float(low + high)) * 0.5;
    } else {
        scale = double(i64(high) - i64(low)) * 2.3283064365387e-10;
        centre = double(i64(low) + i64(high)) * 0.5;
    }
    for (std::size_t i = 0; i < px.size(); ++i) {
        const int c = int(i % C);
        if (ac4 && c == 3) continue;
        const double x = double(g.next());
        const double n = ac4 && c == 2 ? scale * x + centre : std::fma(scale, x, centre);
        if constexpr (std::is_floating_point_v<T>) px[i] = px[i] + float(n);
        else px[i] = T(sat<T>(double(px[i]) + std::nearbyint(n)));
    }
    return unsigned(g.lag);
}

template <class T>
unsigned ref_gauss(std::vector<T>& px, int C, bool ac4, T mean, T sigma, unsigned seed) {
    RefGen g(seed);
    unsigned out = seed;
    bool pending = false;
    double second = 0;
    auto add = [&](T& e, double d) {
        if constexpr (std::is_floating_point_v<T>) e = e + float(d);
        else e = T(sat<T>(double(e) + std::trunc(d)));
    };
    for (std::size_t i = 0; i < px.size(); ++i) {
        if (ac4 && i % C == 3) continue;
        if (pending) {
            add(px[i], second);
            pending = false;
            continue;
        }
        double u1, u2, r;
        do {
            u1 = double(g.next()) * 4.656612873077e-10;
            u2 = double(g.next()) * 4.656612873077e-10;
            r = std::fma(u2, u2, u1 * u1);
        } while (r >= 1.0 || r == 0.0);
        out = unsigned(g.lag);
        const double f = std::sqrt(std::log(r) * -2.0 / r);
        add(px[i], std::fma(f, u1 * double(sigma), double(mean)));
        second = std::fma(f, u2 * double(sigma), double(mean));
        pending = true;
    }
    return out;
}

template <class T>
using Fn = StatusCode (*)(T*, int, ImageSize, T, T, unsigned int*);

template <class T>
struct Form {
    const char* name;
    Fn<T> uni, gau;
    int ch;
    bool ac4;
};

#define ZT_FORMS(T, t)                                                                                     \
    std::vector<Form<T>> forms_##t() {                                                                     \
        return {{"C1IR", zotiAddRandUniform_##t##_C1IR, zotiAddRandGauss_##t##_C1IR, 1, false},            \
                {"C3IR", zotiAddRandUniform_##t##_C3IR, zotiAddRandGauss_##t##_C3IR, 3, false},            \
                {"C4IR", zotiAddRandUniform_##t##_C4IR, zotiAddRandGauss_##t##_C4IR, 4, false},            \
                {"AC4IR", zotiAddRandUniform_##t##_AC4IR, zotiAddRandGauss_##t##_AC4IR, 4, true}};         \
    }
ZT_FORMS(zot8u, 8u)
ZT_FORMS(zot16u, 16u)
ZT_FORMS(zot16s, 16s)
ZT_FORMS(zot32f, 32f)
#undef ZT_FORMS

template <class T>
void check_forms(const std::vector<Form<T>>& forms, std::mt19937_64& rng) {
    const ImageSize sizes[] = {{1, 1}, {1, 5}, {2, 3}, {3, 3}, {7, 4}, {31, 3}, {67, 2}, {300, 2}};
    std::uniform_int_distribution<unsigned> seeds;
    for (const auto& f : forms)
        for (ImageSize s : sizes)
            for (bool gauss : {false, true})
                for (int trial = 0; trial < 3; ++trial) {
                    zt::Image<T> img(s.width, s.height, f.ch, zt::misaligned(int(sizeof(T))));
                    if constexpr (std::is_floating_point_v<T>) img.fill_random(rng, -100.0, 100.0);
                    else img.fill_random(rng);
                    T p1, p2;
                    if constexpr (std::is_floating_point_v<T>) {
                        p1 = T(zt::random_value<T>(rng, -50.0, 50.0));
                        p2 = T(zt::random_value<T>(rng, 0.0, 30.0));
                    } else {
                        p1 = zt::random_value<T>(rng);
                        p2 = trial == 0 ? T(p1 / 2) : zt::random_value<T>(rng);
                    }
                    if (gauss && !std::is_floating_point_v<T>) p2 = T(std::is_signed_v<T> ? 2000 : 300);
                    std::vector<T> want = img.pixels();
                    unsigned seed = seeds(rng);
                    const unsigned want_seed = gauss ? ref_gauss(want, f.ch, f.ac4, p1, p2, seed)
                                                     : ref_uniform(want, f.ch, f.ac4, p1, p2, seed);
                    ASSERT_EQ((gauss ? f.gau : f.uni)(img.ptr(), img.step(), s, p1, p2, &seed), StatusOk);
                    SCOPED_TRACE(std::string(f.name) + (gauss ? " Gauss " : " Uniform ") + std::to_string(s.width) +
                                 "x" + std::to_string(s.height));
                    EXPECT_EQ(seed, want_seed);
                    const std::vector<T> got = img.pixels();
                    ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(T)), 0);
                    EXPECT_TRUE(img.guards_intact());
                }
}

TEST(Noise, MatchesTheReference) {
    auto rng = zt::seeded_rng("noise");
    ZT_SYNTH_EACH_TYPE([&](const auto& forms) { check_forms(forms, rng); });
}

TEST(Noise, UniformExamplesOfSeedZero) {
    const std::vector<int> six = {0, 33, 54, 103, 90, 189};
    auto run = [](auto fn, int w, int h, unsigned* seed) {
        std::vector<zot8u> px(6, 0);
        EXPECT_EQ(fn(px.data(), w, {w, h}, zot8u(0), zot8u(255), seed), StatusOk);
        return std::vector<int>(px.begin(), px.end());
    };
    unsigned seed = 0;
    EXPECT_EQ(run(zotiAddRandUniform_8u_C1IR, 6, 1, &seed), six);
    EXPECT_EQ(seed, 3101859976u);
    // One pixel wide: the same values, every element rounded as in a wide row.
    seed = 0;
    EXPECT_EQ(run(zotiAddRandUniform_8u_C1IR, 1, 6, &seed), six);
    EXPECT_EQ(seed, 3101859976u);
    seed = 0;
    std::vector<zot8u> c3(6, 0);
    ASSERT_EQ(zotiAddRandUniform_8u_C3IR(c3.data(), 6, {2, 1}, 0, 255, &seed), StatusOk);
    EXPECT_EQ(std::vector<int>(c3.begin(), c3.end()), six);
    // Two calls of three pixels restart the generator from the written-back lag.
    seed = 0;
    std::vector<zot8u> a(3, 0), b(3, 0);
    ASSERT_EQ(zotiAddRandUniform_8u_C1IR(a.data(), 3, {3, 1}, 0, 255, &seed), StatusOk);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 33, 54}));
    EXPECT_EQ(seed, 89601511u);
    ASSERT_EQ(zotiAddRandUniform_8u_C1IR(b.data(), 3, {3, 1}, 0, 255, &seed), StatusOk);
    EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{17, 60, 66}));
}

// Uniform on 32f with a NaN low bound: high - low and low + high keep the bound's NaN, so every
// noise value is that NaN (quiet, its payload kept through double and back). The sum is pixel +
// noise: a NaN pixel keeps its own NaN, a finite pixel takes the bound's. Whole registers of
// eight and a row's last elements alike, every layout (AC4's alpha untouched).
TEST(Noise, UniformNaNBoundOverNaNPixels) {
    const std::uint32_t low_bits = 0x7FE12345u;  // quiet, a payload of its own
    float low;
    std::memcpy(&low, &low_bits, 4);
    const Fn<zot32f> forms[] = {zotiAddRandUniform_32f_C1IR, zotiAddRandUniform_32f_C3IR, zotiAddRandUniform_32f_C4IR,
                                zotiAddRandUniform_32f_AC4IR};
    const int channels[] = {1, 3, 4, 4};
    for (int f = 0; f < 4; ++f)
        for (int w : {1, 2, 5, 8, 11, 16, 23, 67}) {
            const int n = w * channels[f], stride = n + 1;  // one element of padding a row
            std::vector<std::uint32_t> before(std::size_t(stride) * 2);
            for (std::size_t i = 0; i < before.size(); ++i)  // every third element finite (1.0)
                before[i] = i % 3 == 2 ? 0x3F800000u : 0x7FC00000u | std::uint32_t(i + 1);
            std::vector<float> px(before.size());
            std::memcpy(px.data(), before.data(), before.size() * 4);
            unsigned seed = 11;
            ASSERT_EQ(forms[f](px.data(), stride * 4, {w, 2}, low, 1.0f, &seed), StatusOk);
            for (std::size_t i = 0; i < px.size(); ++i) {
                const int col = int(i % std::size_t(stride));
                const bool touched = col < n && !(f == 3 && col % 4 == 3);
                std::uint32_t got;
                std::memcpy(&got, &px[i], 4);
                const std::uint32_t want = !touched ? before[i] : before[i] == 0x3F800000u ? low_bits : before[i];
                ASSERT_EQ(got, want) << "form " << f << " width " << w << " element " << i;
            }
        }
}

TEST(Noise, GaussExamplesOfSeedZero) {
    for (ImageSize s : {ImageSize{2, 1}, ImageSize{1, 2}}) {
        zot16s px[2] = {100, 100};
        unsigned seed = 0;
        ASSERT_EQ(zotiAddRandGauss_16s_C1IR(px, 2, s, 0, 10, &seed), StatusOk);
        EXPECT_EQ(px[0], 87);
        EXPECT_EQ(px[1], 96);
        EXPECT_EQ(seed, 3191461505u);
    }
    zot16s one = 100;
    unsigned seed = 0;
    ASSERT_EQ(zotiAddRandGauss_16s_C1IR(&one, 2, {1, 1}, 0, 10, &seed), StatusOk);
    EXPECT_EQ(one, 87);
    EXPECT_EQ(seed, 3191461505u);
}

TEST(Noise, SaturationParametersAndAlpha) {
    unsigned seed = 5;
    zot8u b = 250;
    ASSERT_EQ(zotiAddRandUniform_8u_C1IR(&b, 1, {1, 1}, 10, 20, &seed), StatusOk);
    EXPECT_EQ(b, 255);
    zot16s s = -32760;
    ASSERT_EQ(zotiAddRandGauss_16s_C1IR(&s, 2, {1, 1}, -100, 0, &seed), StatusOk);
    EXPECT_EQ(s, -32768);
    // Low above high lies between them; low equal to high adds exactly that value.
    std::vector<zot16u> u(50, 1000);
    ASSERT_EQ(zotiAddRandUniform_16u_C1IR(u.data(), 100, {50, 1}, 200, 100, &seed), StatusOk);
    for (auto v : u) EXPECT_TRUE(v >= 1100 && v <= 1200) << v;
    std::vector<zot32f> f(40, 1.0f);
    ASSERT_EQ(zotiAddRandUniform_32f_C1IR(f.data(), 160, {40, 1}, 0.25f, 0.25f, &seed), StatusOk);
    for (auto v : f) EXPECT_EQ(v, 1.25f);
    // Alpha is not written by either noise: a -0.0 alpha stays -0.0.
    for (bool gauss : {false, true}) {
        std::vector<zot32f> px(4 * 9, 2.0f);
        for (int i = 3; i < 36; i += 4) px[i] = -0.0f;
        auto fn = gauss ? zotiAddRandGauss_32f_AC4IR : zotiAddRandUniform_32f_AC4IR;
        ASSERT_EQ(fn(px.data(), 48, {3, 3}, 0.0f, 1.0f, &seed), StatusOk);
        for (int i = 3; i < 36; i += 4) EXPECT_TRUE(px[i] == 0.0f && std::signbit(px[i]));
    }
}

TEST(Noise, StatusesInOrderAndNothingWritten) {
    zot8u px[16];
    std::memset(px, 9, sizeof px);
    unsigned seed = 1234;
    // C3IR and C4IR test the width first.
    EXPECT_EQ(zotiAddRandUniform_8u_C3IR(nullptr, 0, {0, 1}, 0, 1, nullptr), StatusBadSize);
    EXPECT_EQ(zotiAddRandGauss_8u_C4IR(nullptr, 0, {0, 1}, 0, 1, nullptr), StatusBadSize);
    EXPECT_EQ(zotiAddRandUniform_8u_C1IR(nullptr, 0, {0, 1}, 0, 1, &seed), StatusNullPointer);
    EXPECT_EQ(zotiAddRandGauss_8u_AC4IR(nullptr, 0, {0, 1}, 0, 1, &seed), StatusNullPointer);
    EXPECT_EQ(zotiAddRandUniform_8u_C3IR(px, 0, {1, 1}, 0, 1, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiAddRandUniform_8u_C1IR(px, 0, {4, 0}, 0, 1, &seed), StatusBadSize);
    EXPECT_EQ(zotiAddRandGauss_8u_C3IR(px, 12, {1, 0}, 0, 1, &seed), StatusBadSize);
    EXPECT_EQ(zotiAddRandUniform_8u_C1IR(px, 0, {4, 4}, 0, 1, &seed), StatusBadStep);
    EXPECT_EQ(zotiAddRandGauss_8u_AC4IR(px, -4, {1, 1}, 0, 1, &seed), StatusBadStep);
    EXPECT_EQ(zotiAddRandUniform_32f_C4IR(reinterpret_cast<zot32f*>(px), 16, {0x8000000, 1}, 0, 1, &seed),
              StatusSizeOverflow);
    EXPECT_EQ(seed, 1234u);
    for (auto v : px) EXPECT_EQ(v, 9);
}

}  // namespace

namespace {

// Rows an odd number of bytes apart receive the noise of the same image with a whole-element step.
template <class T>
void odd_step(Fn<T> fn, int ch, int W, int H, T p1, T p2) {
    const int row = W * ch * int(sizeof(T)), step = row + 1;
    std::vector<unsigned char> odd(std::size_t(step) * H + 8, 0), even(std::size_t(row) * H, 0);
    unsigned s1 = 77, s2 = 77;
    ASSERT_EQ(fn(reinterpret_cast<T*>(odd.data() + 1), step, {W, H}, p1, p2, &s1), StatusOk);
    ASSERT_EQ(fn(reinterpret_cast<T*>(even.data()), row, {W, H}, p1, p2, &s2), StatusOk);
    EXPECT_EQ(s1, s2);
    for (int y = 0; y < H; ++y)
        EXPECT_EQ(std::memcmp(odd.data() + 1 + std::size_t(y) * step, even.data() + std::size_t(y) * row, row), 0) << y;
}

TEST(Noise, OddByteSteps) {
    odd_step<zot16s>(zotiAddRandGauss_16s_C1IR, 1, 13, 5, 3, 40);
    odd_step<zot16s>(zotiAddRandUniform_16s_AC4IR, 4, 13, 5, -30, 40);
    odd_step<zot32f>(zotiAddRandGauss_32f_C3IR, 3, 13, 5, 1.0f, 2.0f);
    odd_step<zot16u>(zotiAddRandUniform_16u_C1IR, 1, 70, 3, 30, 40);
}

// Gauss on 32f where the pixel and the deviate are both NaN: the deviate fma(f, u sigma, mean) of
// a NaN mean is that NaN (quiet, its payload kept through double and back), and the sum keeps the
// deviate's NaN, in whole registers of eight and in a row's last elements alike. Pixels hold
// another NaN, so a sum that kept the pixel's shows.
TEST(Noise, GaussNaNMeanOverNaNPixels) {
    const std::uint32_t pixel_bits = 0x7FC0BEEFu, mean_bits = 0x7FE12345u;  // quiet, distinct payloads
    float pixel_nan, mean;
    std::memcpy(&pixel_nan, &pixel_bits, 4);
    std::memcpy(&mean, &mean_bits, 4);
    const Fn<zot32f> forms[] = {zotiAddRandGauss_32f_C1IR, zotiAddRandGauss_32f_C3IR, zotiAddRandGauss_32f_C4IR};
    const int channels[] = {1, 3, 4};
    for (int f = 0; f < 3; ++f)
        for (int w : {1, 5, 8, 11, 16, 23}) {
            const int n = w * channels[f];
            std::vector<float> px(std::size_t(n) * 2, pixel_nan);
            unsigned seed = 7;
            ASSERT_EQ(forms[f](px.data(), n * 4, {w, 2}, mean, 1.0f, &seed), StatusOk);
            for (int i = 0; i < 2 * n; ++i) {
                std::uint32_t got;
                std::memcpy(&got, &px[std::size_t(i)], 4);
                ASSERT_EQ(got, mean_bits) << "form " << f << " width " << w << " element " << i;
            }
        }
}

}  // namespace
