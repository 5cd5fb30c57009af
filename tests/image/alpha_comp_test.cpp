// Alpha compositing of 8u and 16u images against references stated in int64 and single precision,
// each also held against the exact rational result (within one unit):
//   plain colours (codes 0 to 5), normalised: over c1 a1 + c2 a2 (1 - a1), in c1 a1 a2,
//   out c1 a1 (1 - a2), atop (c1 a1 + c2 (1 - a1)) a2, xor c1 a1 (1 - a2) + c2 a2 (1 - a1),
//   plus c1 a1 + c2 a2; premultiplied (6 to 11): over c1 + c2 (1 - a1), in c1 a2, out
//   c1 (1 - a2), atop c1 a2 + c2 (1 - a1), xor c1 (1 - a2) + c2 (1 - a1), plus c1 + c2;
//   saturated at full scale.
// 8u divides by 255 rounded to nearest, and the triple products of plain in, out, atop and xor
// by 65025 with a fixed procedure that gives one of the two nearest integers; 16u divides by
// 65535 rounded to nearest for the premultiplied forms and plain plus, and computes the other
// plain forms in single precision. Every element of a row follows the same formula, whatever its
// position or the layout. Every code, every layout, widths that end at every lane, in place, the
// checks in their order, and no write outside the region.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "support/alpha_rules.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using zt::Image;

template <class T>
constexpr i64 kF = i64(std::numeric_limits<T>::max());

i64 div_round(i64 n, i64 d) { return (2 * n + d) / (2 * d); }  // n >= 0, d odd: no tie
i64 sat(i64 v, i64 f) { return v > f ? f : v < 0 ? 0 : v; }

// The exact result of a code, normalised to the full scale f, saturated.
inline double exact(int code, double x, double a, double y, double b, double f) {
    return zt::alpha_exact(code, x, a, y, b, f);
}

// --- 8u --------------------------------------------------------------------------------------

// The division by 65025 of a triple product: h, l the high and low 16 bits; q rounds h by l,
// skips 128; s = max(0, 512 (q mod 128) + l / 128 - q); q + 1 when l + s crosses a rounding
// boundary that l does not.
i64 w65025(i64 t) {
    const i64 h = t / 65536, l = t % 65536;
    i64 q = l >= 32768 ? h + 1 : h;
    if (q >= 128) q += 1;
    i64 s = 512 * (q % 128) + l / 128 - q;
    if (s < 0) s = 0;
    return (l + s + 32768) / 65536 > (l + 32768) / 65536 ? q + 1 : q;
}

struct Ref8 {
    using T = zot8u;
    static i64 px(int code, i64 x, i64 a, i64 y, i64 b) {
        const i64 na = 255 - a, nb = 255 - b;
        switch (code) {
            case 0: return div_round(x * a + div_round(y * b * na, 255), 255);
            case 1: return w65025(x * a * b);
            case 2: return w65025(x * a * nb);
            case 3: return w65025((x * a + y * na) * b);
            case 4: return w65025(x * a * nb + y * b * na);
            case 5: return sat(div_round(x * a + y * b, 255), 255);
            case 6: return sat(x + div_round(y * na, 255), 255);
            case 7: return div_round(x * b, 255);
            case 8: return div_round(x * nb, 255);
            case 9: return sat(div_round(x * b + y * na, 255), 255);
            case 10: return sat(div_round(x * nb + y * na, 255), 255);
            default: return sat(x + y, 255);
        }
    }
    static i64 px4(int code, i64 x, i64 a, i64 y, i64 b) { return px(code, x, a, y, b); }
    static i64 cst(int code, i64 x, i64 a, i64 y, i64 b, bool) { return px(code, x, a, y, b); }
};

// --- 16u -------------------------------------------------------------------------------------

float fbits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
const float kK2 = fbits(0x2F800100u), kK1 = fbits(0x37800080u);  // nearest 1/65535^2, 1/65535

i64 rnd16(float v) { return sat(i64(std::nearbyint(v)), 65535); }

struct Ref16 {
    using T = zot16u;
    // Premultiplied forms and plain plus: integers, divided by 65535 rounded to nearest.
    static i64 integer(int code, i64 x, i64 a, i64 y, i64 b) {
        const i64 na = 65535 - a, nb = 65535 - b;
        switch (code) {
            case 5: return sat(div_round(x * a + y * b, 65535), 65535);
            case 6: return sat(x + div_round(y * na, 65535), 65535);
            case 7: return div_round(x * b, 65535);
            case 8: return div_round(x * nb, 65535);
            case 9: return sat(div_round(x * b + y * na, 65535), 65535);
            case 10: return sat(div_round(x * nb + y * na, 65535), 65535);
            default: return sat(x + y, 65535);
        }
    }
    // Plain colours in single precision; `four`: the four-channel order of in and out.
    static i64 single(int code, i64 xi, i64 ai, i64 yi, i64 bi, bool four) {
        const float x = float(xi), a = float(ai), y = float(yi), b = float(bi), F = 65535.0f;
        switch (code) {
            case 0: {
                const float p = y * b;
                return rnd16(std::fma(a, std::fma(F, x, -p), F * p) * kK2);
            }
            case 1: return rnd16((four ? (x * b) * a : (x * a) * b) * kK2);
            case 2: return rnd16((four ? (x * (F - b)) * a : (x * a) * (F - b)) * kK2);
            case 3: return rnd16(std::fma(y, F - a, x * a) * (b * kK2));
            default: {
                const float p = y * b;
                return rnd16(std::fma(a, std::fma(F - b, x, -p), F * p) * kK2);
            }
        }
    }
    static i64 px(int code, i64 x, i64 a, i64 y, i64 b) {
        return code >= 5 ? integer(code, x, a, y, b) : single(code, x, a, y, b, false);
    }
    static i64 px4(int code, i64 x, i64 a, i64 y, i64 b) {
        return code >= 5 ? integer(code, x, a, y, b) : single(code, x, a, y, b, true);
    }
    // Constant alphas: per-call factors, the one-channel rows' or the four-channel rows'.
    static i64 cst(int code, i64 xi, i64 a, i64 yi, i64 b, bool four) {
        if (code >= 5) return integer(code, xi, a, yi, b);
        const float x = float(xi), y = float(yi), fa = float(a), fb = float(b);
        const float fna = float(65535 - a), fnb = float(65535 - b);
        float kx, ky = 0.0f;
        switch (code) {
            case 0: kx = fa * kK1; ky = float((65535 - a) * b) * kK2; break;
            case 1: return rnd16(x * ((fa * kK2) * fb));
            case 2: return rnd16(x * (four ? (fa * kK2) * fnb : float(a * (65535 - b)) * kK2));
            case 3:
                kx = four ? (fb * kK2) * fa : float(a * b) * kK2;
                ky = four ? (fb * kK2) * fna : float(b * (65535 - a)) * kK2;
                break;
            default:
                kx = four ? (fa * kK2) * fnb : float(a * (65535 - b)) * kK2;
                ky = four ? (fna * kK2) * fb : float((65535 - a) * b) * kK2;
                break;
        }
        return rnd16(std::fma(x, kx, y * ky));
    }
};

// The alpha-only result: the premultiplied column with each value its own alpha (atop: b).
template <class R>
i64 alpha_only(int code, i64 a, i64 b) { return R::px(6 + code % 6, a, a, b, b); }

template <class T>
T pick(std::mt19937& rng) {
    std::uniform_int_distribution<int> k(0, 9), u(0, int(kF<T>));
    const int c = k(rng);
    return c == 0 ? T(0) : c == 1 ? T(kF<T>) : c == 2 ? T(1) : c == 3 ? T(kF<T> - 1) : T(u(rng));
}
template <class T>
void fill(Image<T>& im, std::mt19937& rng) {
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width() * im.channels(); ++x) im.row(y)[x] = pick<T>(rng);
}
template <class T>
void copy(Image<T>& to, const Image<T>& from) { to.set_pixels(from.pixels()); }

// Exported names by type.
template <class T>
struct Api;
template <>
struct Api<zot8u> {
    static constexpr auto ac1 = zotiAlphaComp_8u_AC1R;
    static constexpr auto ac4 = zotiAlphaComp_8u_AC4R;
    static constexpr auto ac4i = zotiAlphaComp_8u_AC4IR;
    static constexpr auto ap4 = zotiAlphaComp_8u_AP4R;
    static constexpr auto ap4i = zotiAlphaComp_8u_AP4IR;
    static constexpr auto c1 = zotiAlphaCompC_8u_C1R;
    static constexpr auto c3 = zotiAlphaCompC_8u_C3R;
    static constexpr auto c4 = zotiAlphaCompC_8u_C4R;
    static constexpr auto cac4 = zotiAlphaCompC_8u_AC4R;
    static constexpr auto c1i = zotiAlphaCompC_8u_C1IR;
    static constexpr auto c3i = zotiAlphaCompC_8u_C3IR;
    static constexpr auto c4i = zotiAlphaCompC_8u_C4IR;
    static constexpr auto cac4i = zotiAlphaCompC_8u_AC4IR;
    static constexpr auto cap4 = zotiAlphaCompC_8u_AP4R;
    static constexpr auto cap4i = zotiAlphaCompC_8u_AP4IR;
    using Ref = Ref8;
};
template <>
struct Api<zot16u> {
    static constexpr auto ac1 = zotiAlphaComp_16u_AC1R;
    static constexpr auto ac4 = zotiAlphaComp_16u_AC4R;
    static constexpr auto ac4i = zotiAlphaComp_16u_AC4IR;
    static constexpr auto ap4 = zotiAlphaComp_16u_AP4R;
    static constexpr auto ap4i = zotiAlphaComp_16u_AP4IR;
    static constexpr auto c1 = zotiAlphaCompC_16u_C1R;
    static constexpr auto c3 = zotiAlphaCompC_16u_C3R;
    static constexpr auto c4 = zotiAlphaCompC_16u_C4R;
    static constexpr auto cac4 = zotiAlphaCompC_16u_AC4R;
    static constexpr auto c1i = zotiAlphaCompC_16u_C1IR;
    static constexpr auto c3i = zotiAlphaCompC_16u_C3IR;
    static constexpr auto c4i = zotiAlphaCompC_16u_C4IR;
    static constexpr auto cac4i = zotiAlphaCompC_16u_AC4IR;
    static constexpr auto cap4 = zotiAlphaCompC_16u_AP4R;
    static constexpr auto cap4i = zotiAlphaCompC_16u_AP4IR;
    using Ref = Ref16;
};

template <class T>
class AlphaComp : public ::testing::Test {};
using Types = ::testing::Types<zot8u, zot16u>;
TYPED_TEST_SUITE(AlphaComp, Types);

const int kWidths[] = {1, 3, 4, 5, 7, 15, 16, 17, 31, 33, 64, 67};

// The reference is within one unit of the exact result wherever it rounds.
TYPED_TEST(AlphaComp, ReferenceWithinOneUnitOfTheExactResult) {
    using T = TypeParam;
    using R = typename Api<T>::Ref;
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const i64 x = pick<T>(rng), a = pick<T>(rng), y = pick<T>(rng), b = pick<T>(rng);
        for (int code = 0; code < 12; ++code) {
            const double e = exact(code, double(x), double(a), double(y), double(b), double(kF<T>));
            ASSERT_LT(std::fabs(double(R::px(code, x, a, y, b)) - e), 1.0) << code << " " << x << " " << a << " " << y << " " << b;
            ASSERT_LT(std::fabs(double(R::px4(code, x, a, y, b)) - e), 1.0) << code;
            ASSERT_LT(std::fabs(double(R::cst(code, x, a, y, b, false)) - e), 1.0) << code;
            ASSERT_LT(std::fabs(double(R::cst(code, x, a, y, b, true)) - e), 1.0) << code;
        }
    }
}

// AP4: colour planes with the planes' alphas, then the alpha plane; in place the same.
TYPED_TEST(AlphaComp, PlanesWithPerPixelAlphas) {
    using T = TypeParam;
    using A = Api<T>;
    using R = typename A::Ref;
    std::mt19937 rng(11);
    for (int w : kWidths)
        for (int code = 0; code < 12; ++code) {
            const int h = 3;
            std::vector<std::unique_ptr<Image<T>>> s1, s2, d, ip;
            for (int p = 0; p < 4; ++p) {
                s1.emplace_back(new Image<T>(w, h, 1, zt::misaligned(1)));
                s2.emplace_back(new Image<T>(w, h));
                d.emplace_back(new Image<T>(w, h, 1, zt::misaligned(6)));
                ip.emplace_back(new Image<T>(w, h));
                fill(*s1[p], rng);
                fill(*s2[p], rng);
                copy(*ip[p], *s2[p]);
            }
            // The planes of one image share a step.
            const T* p1[4] = {s1[0]->ptr(), s1[1]->ptr(), s1[2]->ptr(), s1[3]->ptr()};
            const T* p2[4] = {s2[0]->ptr(), s2[1]->ptr(), s2[2]->ptr(), s2[3]->ptr()};
            T* pd[4] = {d[0]->ptr(), d[1]->ptr(), d[2]->ptr(), d[3]->ptr()};
            T* pi[4] = {ip[0]->ptr(), ip[1]->ptr(), ip[2]->ptr(), ip[3]->ptr()};
            ASSERT_EQ(A::ap4(p1, s1[0]->step(), p2, s2[0]->step(), pd, d[0]->step(), {w, h}, code), 0);
            ASSERT_EQ(A::ap4i(p1, s1[0]->step(), pi, ip[0]->step(), {w, h}, code), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const i64 a = s1[3]->at(x, y), b = s2[3]->at(x, y);
                    for (int p = 0; p < 3; ++p) {
                        const i64 want = R::px(code, s1[p]->at(x, y), a, s2[p]->at(x, y), b);
                        ASSERT_EQ(d[p]->at(x, y), want) << "w " << w << " code " << code << " x " << x << " plane " << p;
                        ASSERT_EQ(ip[p]->at(x, y), want) << "in place, w " << w << " code " << code << " x " << x;
                    }
                    ASSERT_EQ(d[3]->at(x, y), alpha_only<R>(code, a, b)) << "w " << w << " code " << code;
                    ASSERT_EQ(ip[3]->at(x, y), alpha_only<R>(code, a, b)) << "w " << w << " code " << code;
                }
            for (int p = 0; p < 4; ++p) ASSERT_TRUE(d[p]->guards_intact() && ip[p]->guards_intact());
        }
}

// AC1: every value is an alpha; codes k and k + 6 agree (atop copies source 2, plus saturates).
TYPED_TEST(AlphaComp, AlphaImages) {
    using T = TypeParam;
    using A = Api<T>;
    using R = typename A::Ref;
    std::mt19937 rng(13);
    for (const auto& lay : zt::layouts(3))
        for (int w : kWidths)
            for (int code = 0; code < 12; ++code) {
                Image<T> s1(w, 3, 1, lay), s2(w, 3), d(w, 3, 1, lay);
                fill(s1, rng);
                fill(s2, rng);
                ASSERT_EQ(A::ac1(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), {w, 3}, code), 0);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(d.at(x, y), alpha_only<R>(code, s1.at(x, y), s2.at(x, y)))
                            << "w " << w << " code " << code << " x " << x;
                ASSERT_TRUE(d.guards_intact());
            }
}

// AC4: the colours with the pixel's alphas; the fourth channel receives the result alpha (plain
// codes: the formula with both colours at full scale; premultiplied: with the alphas).
TYPED_TEST(AlphaComp, FourChannelsWithPerPixelAlphas) {
    using T = TypeParam;
    using A = Api<T>;
    using R = typename A::Ref;
    std::mt19937 rng(17);
    for (const auto& lay : zt::layouts(5))
        for (int w : kWidths)
            for (int code = 0; code < 12; ++code) {
                Image<T> s1(w, 3, 4, lay), s2(w, 3, 4), d(w, 3, 4, lay), ip(w, 3, 4, lay);
                fill(s1, rng);
                fill(s2, rng);
                copy(ip, s2);
                ASSERT_EQ(A::ac4(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), {w, 3}, code), 0);
                ASSERT_EQ(A::ac4i(s1.ptr(), s1.step(), ip.ptr(), ip.step(), {w, 3}, code), 0);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) {
                        const i64 a = s1.at(x, y, 3), b = s2.at(x, y, 3);
                        for (int c = 0; c < 4; ++c) {
                            const bool al = c == 3;
                            const i64 xv = al ? (code < 6 ? kF<T> : a) : s1.at(x, y, c);
                            const i64 yv = al ? (code < 6 ? kF<T> : b) : s2.at(x, y, c);
                            const i64 want = R::px4(code, xv, a, yv, b);
                            ASSERT_EQ(d.at(x, y, c), want) << "w " << w << " code " << code << " x " << x << " c " << c;
                            ASSERT_EQ(ip.at(x, y, c), want) << "in place, w " << w << " code " << code << " x " << x;
                        }
                    }
                ASSERT_TRUE(d.guards_intact() && ip.guards_intact());
            }
}

// Constant alphas, their argument's low bits: C1, C3 and C4 composite every channel alike (the
// fourth of C4 too), AC4 leaves the destination's fourth channel, AP4 leaves plane 3 alone.
TYPED_TEST(AlphaComp, ConstantAlphasInEveryLayout) {
    using T = TypeParam;
    using A = Api<T>;
    using R = typename A::Ref;
    std::mt19937 rng(19);
    const i64 F = kF<T>;
    const int args[][2] = {{0, int(F)}, {int(F), 0}, {int(F), int(F)}, {1, int(F) - 1}, {int(F) / 2 + 1, int(F) / 3},
                           {int(F) + 1, 2 * int(F) + 1}, {-1, -int(F) - 1}, {77, 13}};
    for (int w : {1, 3, 5, 16, 17, 22, 67})
        for (int code = 0; code < 12; ++code)
            for (auto& al : args) {
                const i64 a = al[0] & F, b = al[1] & F;
                for (int ch : {1, 3, 4, 5}) {  // 5: AC4
                    const int n = ch == 5 ? 4 : ch;
                    Image<T> s1(w, 2, n, zt::misaligned(1)), s2(w, 2, n), d(w, 2, n, zt::misaligned(3)), ip(w, 2, n),
                        before(w, 2, n);
                    fill(s1, rng);
                    fill(s2, rng);
                    fill(d, rng);
                    copy(before, d);
                    copy(ip, s2);
                    const auto f = ch == 1 ? A::c1 : ch == 3 ? A::c3 : ch == 4 ? A::c4 : A::cac4;
                    const auto fi = ch == 1 ? A::c1i : ch == 3 ? A::c3i : ch == 4 ? A::c4i : A::cac4i;
                    ASSERT_EQ(f(s1.ptr(), s1.step(), al[0], s2.ptr(), s2.step(), al[1], d.ptr(), d.step(), {w, 2}, code), 0);
                    ASSERT_EQ(fi(s1.ptr(), s1.step(), al[0], ip.ptr(), ip.step(), al[1], {w, 2}, code), 0);
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < w; ++x)
                            for (int c = 0; c < n; ++c) {
                                const bool kept = ch == 5 && c == 3;
                                const i64 want = R::cst(code, s1.at(x, y, c), a, s2.at(x, y, c), b, ch == 5);
                                ASSERT_EQ(d.at(x, y, c), kept ? before.at(x, y, c) : want)
                                    << "ch " << ch << " w " << w << " code " << code << " a " << a << " b " << b << " x " << x;
                                ASSERT_EQ(ip.at(x, y, c), kept ? s2.at(x, y, c) : want) << "in place, ch " << ch;
                            }
                    ASSERT_TRUE(d.guards_intact() && ip.guards_intact());
                }
                // AP4: the one-channel form on planes 0 to 2.
                std::vector<std::unique_ptr<Image<T>>> s1, s2, d;
                for (int p = 0; p < 4; ++p) {
                    s1.emplace_back(new Image<T>(w, 2));
                    s2.emplace_back(new Image<T>(w, 2));
                    d.emplace_back(new Image<T>(w, 2));
                    fill(*s1[p], rng);
                    fill(*s2[p], rng);
                    fill(*d[p], rng);
                }
                const auto plane3 = d[3]->pixels();
                const T* p1[4] = {s1[0]->ptr(), s1[1]->ptr(), s1[2]->ptr(), s1[3]->ptr()};
                const T* p2[4] = {s2[0]->ptr(), s2[1]->ptr(), s2[2]->ptr(), s2[3]->ptr()};
                T* pd[4] = {d[0]->ptr(), d[1]->ptr(), d[2]->ptr(), d[3]->ptr()};
                ASSERT_EQ(A::cap4(p1, s1[0]->step(), al[0], p2, s2[0]->step(), al[1], pd, d[0]->step(), {w, 2}, code), 0);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int p = 0; p < 3; ++p)
                            ASSERT_EQ(d[p]->at(x, y), R::cst(code, s1[p]->at(x, y), a, s2[p]->at(x, y), b, false));
                EXPECT_EQ(d[3]->pixels(), plane3);
                // In place: source 2's planes become the result; its plane 3 stays.
                T* pi[4] = {s2[0]->ptr(), s2[1]->ptr(), s2[2]->ptr(), s2[3]->ptr()};
                const auto alpha2 = s2[3]->pixels();
                ASSERT_EQ(A::cap4i(p1, s1[0]->step(), al[0], pi, s2[0]->step(), al[1], {w, 2}, code), 0);
                for (int p = 0; p < 3; ++p) EXPECT_EQ(s2[p]->pixels(), d[p]->pixels());
                EXPECT_EQ(s2[3]->pixels(), alpha2);
            }
}

// Every 8u value against every alpha, with random second sources: one plane of 256 x 256.
TEST(AlphaComp8u, EveryValueAgainstEveryAlpha) {
    std::mt19937 rng(23);
    std::vector<std::unique_ptr<Image<zot8u>>> s1, s2, d;
    for (int p = 0; p < 4; ++p) {
        s1.emplace_back(new Image<zot8u>(256, 256));
        s2.emplace_back(new Image<zot8u>(256, 256));
        d.emplace_back(new Image<zot8u>(256, 256));
        fill(*s2[p], rng);
    }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            for (int p = 0; p < 3; ++p) s1[p]->at(x, y) = zot8u(x);
            s1[3]->at(x, y) = zot8u(y);
        }
    const zot8u* p1[4] = {s1[0]->ptr(), s1[1]->ptr(), s1[2]->ptr(), s1[3]->ptr()};
    const zot8u* p2[4] = {s2[0]->ptr(), s2[1]->ptr(), s2[2]->ptr(), s2[3]->ptr()};
    zot8u* pd[4] = {d[0]->ptr(), d[1]->ptr(), d[2]->ptr(), d[3]->ptr()};
    for (int code = 0; code < 12; ++code) {
        ASSERT_EQ(zotiAlphaComp_8u_AP4R(p1, s1[0]->step(), p2, s2[0]->step(), pd, d[0]->step(), {256, 256}, code), 0);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                for (int p = 0; p < 3; ++p)
                    ASSERT_EQ(d[p]->at(x, y), Ref8::px(code, x, y, s2[p]->at(x, y), s2[3]->at(x, y)))
                        << "code " << code << " x " << x << " a " << y;
    }
}

// Rows of five equal elements: the fifth takes the same value as the first four, in one-channel
// rows and in three-channel rows alike.
TEST(AlphaComp8u, EveryPositionOfARowAlike) {
    struct { int code; zot8u x, a, y, b, want; } cases[] = {
        {0, 0, 0, 226, 233, 207},    // over: y b (255 - a) / 65025 = 206.5...
        {1, 127, 1, 0, 255, 0},      // in: 127 / 255
        {1, 255, 242, 0, 206, 196},  // in: the procedure gives 196 where 195.5... rounds to 196
        {0, 90, 255, 17, 200, 90},   // over, opaque source 1: its value
    };
    for (auto c : cases) {
        zot8u x[15], a[15], y[15], b[15], d[15], dc[15];
        for (int i = 0; i < 15; ++i) x[i] = c.x, a[i] = c.a, y[i] = c.y, b[i] = c.b;
        const zot8u* p1[4] = {x, x, x, a};
        const zot8u* p2[4] = {y, y, y, b};
        zot8u* pd[4] = {d, d, d, dc};
        ASSERT_EQ(zotiAlphaComp_8u_AP4R(p1, 5, p2, 5, pd, 5, {5, 1}, c.code), 0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], c.want) << c.code << " " << i;
    }
    // Constant alphas on 5 three-channel pixels: all 15 elements alike.
    zot8u x[15], y[15], d[15];
    for (int i = 0; i < 15; ++i) x[i] = 255, y[i] = 0;
    ASSERT_EQ(zotiAlphaCompC_8u_C3R(x, 15, 242, y, 15, 206, d, 15, {5, 1}, 1), 0);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(d[i], 196) << i;
}

// Values by hand.
TEST(AlphaComp8u, ValuesByHand) {
    zot8u x = 200, y = 200, d = 0;
    ASSERT_EQ(zotiAlphaCompC_8u_C1R(&x, 1, 0, &y, 1, 0, &d, 1, {1, 1}, 6), 0);
    EXPECT_EQ(d, 255);  // premultiplied over, a = 0: 400 saturated
    zot8u s1[4] = {10, 20, 30, 40}, s2[4] = {50, 60, 70, 255}, o[4];
    ASSERT_EQ(zotiAlphaComp_8u_AC4R(s1, 4, s2, 4, o, 4, {1, 1}, 2), 0);
    for (zot8u v : o) EXPECT_EQ(v, 0);  // out, b = 255
    // Constant out with alpha2 = 0 is in with alpha2 = 255.
    zot8u o1, o2;
    x = 123;
    ASSERT_EQ(zotiAlphaCompC_8u_C1R(&x, 1, 99, &y, 1, 0, &o1, 1, {1, 1}, 2), 0);
    ASSERT_EQ(zotiAlphaCompC_8u_C1R(&x, 1, 99, &y, 1, 255, &o2, 1, {1, 1}, 1), 0);
    EXPECT_EQ(o1, o2);
    // Alphas from the low 8 bits: 256 acts as 0, 511 as 255.
    ASSERT_EQ(zotiAlphaCompC_8u_C1R(&x, 1, 256, &y, 1, 255, &o1, 1, {1, 1}, 0), 0);
    EXPECT_EQ(o1, 200);
    ASSERT_EQ(zotiAlphaCompC_8u_C1R(&x, 1, 511, &y, 1, 255, &o1, 1, {1, 1}, 0), 0);
    EXPECT_EQ(o1, 123);
}

TEST(AlphaComp16u, ValuesByHand) {
    // Over with an opaque source 1 gives its value at every position.
    std::vector<zot16u> x(9, 40000), a(9, 65535), y(9, 12345), b(9, 777), d(9), dc(9);
    const zot16u* p1[4] = {x.data(), x.data(), x.data(), a.data()};
    const zot16u* p2[4] = {y.data(), y.data(), y.data(), b.data()};
    zot16u* pd[4] = {d.data(), d.data(), d.data(), dc.data()};
    ASSERT_EQ(zotiAlphaComp_16u_AP4R(p1, 18, p2, 18, pd, 18, {9, 1}, 0), 0);
    for (zot16u v : d) EXPECT_EQ(v, 40000);
    // Atop (per-pixel, premultiplied) writes exactly b into the fourth channel; plus writes
    // min(65535, a + b) there with either flag.
    zot16u s1[4] = {1, 2, 3, 40000}, s2[4] = {4, 5, 6, 30000}, o[4];
    ASSERT_EQ(zotiAlphaComp_16u_AC4R(s1, 8, s2, 8, o, 8, {1, 1}, 9), 0);
    EXPECT_EQ(o[3], 30000);
    for (int code : {5, 11}) {
        ASSERT_EQ(zotiAlphaComp_16u_AC4R(s1, 8, s2, 8, o, 8, {1, 1}, code), 0);
        EXPECT_EQ(o[3], 65535) << code;
    }
}

// Pointers (AP4: every plane pointer, also plane 3 of the constant forms), the size, the code
// compared unsigned; nothing written on failure; steps are not tested.
TYPED_TEST(AlphaComp, ChecksInOrder) {
    using T = TypeParam;
    using A = Api<T>;
    T s[4] = {1, 2, 3, 4}, d[4] = {0, 0, 0, 0};
    const T* p[4] = {s, s, s, s};
    T* pd[4] = {d, d, d, d};
    const T* pn[4] = {s, s, s, nullptr};
    T* pdn[4] = {d, d, d, nullptr};
    EXPECT_EQ(A::ac1(nullptr, 4, s, 4, d, 4, {0, 0}, 99), -8);
    EXPECT_EQ(A::ac4(s, 4, nullptr, 4, d, 4, {1, 1}, 0), -8);
    EXPECT_EQ(A::ac4i(s, 4, nullptr, 4, {1, 1}, 0), -8);
    EXPECT_EQ(A::ap4(p, 4, pn, 4, pd, 4, {0, 1}, 99), -8);
    EXPECT_EQ(A::ap4(p, 4, p, 4, nullptr, 4, {1, 1}, 0), -8);
    EXPECT_EQ(A::ap4i(pn, 4, pd, 4, {1, 1}, 0), -8);
    EXPECT_EQ(A::c1(s, 4, 1, s, 4, 1, nullptr, 4, {1, 1}, 0), -8);
    EXPECT_EQ(A::cap4(p, 4, 1, p, 4, 1, pdn, 4, {1, 1}, 0), -8);
    EXPECT_EQ(A::cap4i(p, 4, 1, pdn, 4, 1, {1, 1}, 0), -8);
    EXPECT_EQ(A::ac1(s, 4, s, 4, d, 4, {0, 1}, 99), -6);
    EXPECT_EQ(A::ac4(s, 4, s, 4, d, 4, {1, -1}, 99), -6);
    EXPECT_EQ(A::c3(s, 4, 1, s, 4, 1, d, 4, {0, 1}, 12), -6);
    EXPECT_EQ(A::cap4(p, 4, 1, p, 4, 1, pd, 4, {1, 0}, 12), -6);
    EXPECT_EQ(A::ac1(s, 4, s, 4, d, 4, {1, 1}, 12), -50);
    EXPECT_EQ(A::ac4(s, 4, s, 4, d, 4, {1, 1}, -1), -50);
    EXPECT_EQ(A::ap4(p, 4, p, 4, pd, 4, {1, 1}, 12), -50);
    EXPECT_EQ(A::c4(s, 4, 1, s, 4, 1, d, 4, {1, 1}, 12), -50);
    EXPECT_EQ(A::cac4(s, 4, 1, s, 4, 1, d, 4, {1, 1}, -1), -50);
    EXPECT_EQ(A::cap4(p, 4, 1, p, 4, 1, pd, 4, {1, 1}, 12), -50);
    EXPECT_EQ(A::cap4i(p, 4, 1, pd, 4, 1, {1, 1}, 12), -50);
    for (T v : d) EXPECT_EQ(v, 0);
    // Steps are not tested: a step of 0 reads and writes the same row again.
    EXPECT_EQ(A::ac1(s, 0, s, 0, d, 0, {1, 2}, 3), 0);
    EXPECT_EQ(d[0], 1);
}

}  // namespace
