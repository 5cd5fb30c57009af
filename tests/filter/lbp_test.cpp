// Local binary patterns (3x3 and 5x5 windows, 8- and 16-bit codes, four bit orders) and the
// horizontal correlation of two pattern images.
//
// The references state the rule directly: a neighbour's bit is set when the neighbour is greater
// than or equal to the centre (false for NaN on either side); in mode 0 neighbour k of N gives
// bit (N - k) mod N, mode 1 bit k, mode 2 bit N - 1 - k, mode 3 bit (k + 1) mod N, the mode being
// taken modulo 4; a row or column beyond a side not flagged in memory is replaced by the region's
// nearest one, independently. The correlation sums the set bits of code1 XOR code2 over the 5x5
// window with the second image's column displaced by the shift, clamped to -width .. width, each
// source's column clamped on its own. Sources have memory only on the flagged sides (and end at
// an inaccessible page otherwise), destinations are guarded.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

struct Nb {
    int dx, dy;
};
const std::vector<Nb> kEight3 = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
const std::vector<Nb> kEight5 = {{-1, -1}, {0, -2}, {1, -1}, {2, 0}, {1, 1}, {0, 2}, {-1, 1}, {-2, 0}};
const std::vector<Nb> kSixteen5 = {{-2, -1}, {-1, -1}, {-1, -2}, {0, -2}, {1, -2}, {1, -1}, {2, -1}, {2, 0},
                                   {2, 1},   {1, 1},   {1, 2},   {0, 2},  {-1, 2}, {-1, 1}, {-2, 1}, {-2, 0}};

int bit_for(int mode, int N, int k) {
    switch (mode & 3) {
        case 0: return (N - k) % N;
        case 1: return k;
        case 2: return N - 1 - k;
        default: return (k + 1) % N;
    }
}

// Flagged sides: bits 4..7 of the word (any value, any kind).
struct Sides {
    bool t, b, l, r;
    explicit Sides(unsigned w) : t(w & 0x10), b(w & 0x20), l(w & 0x40), r(w & 0x80) {}
};
int clampc(int c, int n, bool lowMem, bool highMem) {
    if (c < 0 && !lowMem) return 0;
    if (c > n - 1 && !highMem) return n - 1;
    return c;
}

// An image of w x h with `m` pixels of memory beyond each flagged side.
template <class T>
struct Src {
    std::unique_ptr<zt::Image<T>> img;
    int ox, oy;
    T at(int x, int y) const { return img->at(ox + x, oy + y); }
    const T* p() const { return &img->at(ox, oy); }
    int step() const { return img->step(); }
};
template <class T>
Src<T> make_src(int w, int h, int m, Sides s) {
    const int L = s.l ? m : 0, R = s.r ? m : 0, T0 = s.t ? m : 0, B = s.b ? m : 0;
    return Src<T>{std::make_unique<zt::Image<T>>(w + L + R, h + T0 + B), L, T0};
}

template <class S>
using LbpFn = StatusCode (*)(const S*, int, void*, int, ImageSize, int, BorderType);

struct Form {
    const char* name;
    bool f32;
    int codeBytes;
    const std::vector<Nb>* nb;
    StatusCode (*f8)(const zot8u*, int, zot8u*, int, ImageSize, int, BorderType);
    StatusCode (*f8_16)(const zot8u*, int, zot16u*, int, ImageSize, int, BorderType);
    StatusCode (*f32_8)(const zot32f*, int, zot8u*, int, ImageSize, int, BorderType);
    StatusCode (*f32_16)(const zot32f*, int, zot16u*, int, ImageSize, int, BorderType);
};
const Form kForms[] = {
    {"3x3 8u", false, 1, &kEight3, zotiLBPImageMode3x3_8u_C1R, nullptr, nullptr, nullptr},
    {"3x3 32f8u", true, 1, &kEight3, nullptr, nullptr, zotiLBPImageMode3x3_32f8u_C1R, nullptr},
    {"5x5 8u", false, 1, &kEight5, zotiLBPImageMode5x5_8u_C1R, nullptr, nullptr, nullptr},
    {"5x5 32f8u", true, 1, &kEight5, nullptr, nullptr, zotiLBPImageMode5x5_32f8u_C1R, nullptr},
    {"5x5 8u16u", false, 2, &kSixteen5, nullptr, zotiLBPImageMode5x5_8u16u_C1R, nullptr, nullptr},
    {"5x5 32f16u", true, 2, &kSixteen5, nullptr, nullptr, nullptr, zotiLBPImageMode5x5_32f16u_C1R},
};

// Runs one form on a w x h region of values from `fill` (x, y counted from the region, the
// border memory included), returns the codes row by row and checks the guards.
template <class S>
std::vector<unsigned> run_form(const Form& f, int w, int h, int mode, unsigned word,
                               const std::function<S(int, int)>& fill, Src<S>* keep = nullptr) {
    const Sides sd(word);
    Src<S> src = make_src<S>(w, h, 2, sd);
    for (int y = -src.oy; y < src.img->height() - src.oy; ++y)
        for (int x = -src.ox; x < src.img->width() - src.ox; ++x) src.img->at(src.ox + x, src.oy + y) = fill(x, y);
    std::vector<unsigned> out;
    StatusCode st;
    if (f.codeBytes == 1) {
        zt::Image<zot8u> d(w, h);
        if constexpr (std::is_same_v<S, zot8u>) st = f.f8(src.p(), src.step(), d.ptr(), d.step(), {w, h}, mode, word);
        else st = f.f32_8(src.p(), src.step(), d.ptr(), d.step(), {w, h}, mode, word);
        EXPECT_TRUE(d.guards_intact()) << f.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(d.at(x, y));
    } else {
        zt::Image<zot16u> d(w, h);
        if constexpr (std::is_same_v<S, zot8u>) st = f.f8_16(src.p(), src.step(), d.ptr(), d.step(), {w, h}, mode, word);
        else st = f.f32_16(src.p(), src.step(), d.ptr(), d.step(), {w, h}, mode, word);
        EXPECT_TRUE(d.guards_intact()) << f.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(d.at(x, y));
    }
    EXPECT_EQ(st, StatusOk) << f.name;
    if (keep) *keep = std::move(src);
    return out;
}

template <class S>
unsigned ref_code(const Form& f, const std::function<S(int, int)>& v, int w, int h, int x, int y, int mode,
                  unsigned word) {
    const Sides sd(word);
    const int N = int(f.nb->size());
    const S c = v(x, y);
    unsigned code = 0;
    for (int k = 0; k < N; ++k) {
        const Nb n = (*f.nb)[k];
        const S nv = v(clampc(x + n.dx, w, sd.l, sd.r), clampc(y + n.dy, h, sd.t, sd.b));
        if (nv >= c) code |= 1u << bit_for(mode, N, k);
    }
    return code;
}

template <class S>
void check_form(const Form& f, int w, int h, int mode, unsigned word, const std::function<S(int, int)>& fill) {
    const std::vector<unsigned> got = run_form<S>(f, w, h, mode, word, fill);
    int bad = 0;
    for (int y = 0; y < h && bad < 4; ++y)
        for (int x = 0; x < w && bad < 4; ++x) {
            const unsigned want = ref_code<S>(f, fill, w, h, x, y, mode, word);
            if (got[size_t(y) * w + x] != want) ++bad;
            EXPECT_EQ(got[size_t(y) * w + x], want)
                << f.name << " " << w << "x" << h << " mode " << mode << " word 0x" << std::hex << word
                << std::dec << " at " << x << "," << y;
        }
}

// Deterministic pseudo-random values with many ties, over the memory around the region too.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ seed;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

const unsigned kWords[] = {0x00, 0x01, 0x10, 0x16, 0x20, 0x40, 0x80, 0x41, 0xA3, 0x50, 0xF0, 0x1F0, 0x100, 0xC6, 0x30};

TEST(LbpImage, AgainstTheRule) {
    for (const Form& f : kForms)
        for (unsigned word : kWords)
            for (int mode : {0, 1, 2, 3, 5, -1})
                for (int w : {1, 2, 3, 4, 5, 15, 16, 17, 33})
                    for (int h : {1, 2, 3, 4, 6}) {
                        const uint32_t seed = uint32_t(w * 131 + h * 7 + mode * 3 + word);
                        if (f.f32)
                            check_form<zot32f>(f, w, h, mode, word, [seed](int x, int y) {
                                return float(int(hash(x, y, seed) % 7) - 3) * 0.5f;
                            });
                        else
                            check_form<zot8u>(f, w, h, mode, word,
                                              [seed](int x, int y) { return zot8u(hash(x, y, seed) % 5 * 60); });
                    }
}

// NaN on either side sets no bit; equal infinities and +0 / -0 compare equal.
TEST(LbpImage, FloatComparisonIsOrdered) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float vals[] = {nan, inf, -inf, 0.0f, -0.0f, 1.0f, 1e-40f};
    for (const Form& f : kForms) {
        if (!f.f32) continue;
        for (unsigned word : {0x00u, 0xF0u, 0x50u})
            for (int w : {3, 20})
                check_form<zot32f>(f, w, 7, 1, word, [&](int x, int y) { return vals[hash(x, y, 99) % 7]; });
    }
    // A NaN centre gives code 0; a constant image all ones.
    for (const Form& f : kForms) {
        if (!f.f32) continue;
        const std::vector<unsigned> c = run_form<zot32f>(f, 5, 5, 0, 0, [&](int x, int y) { return (x == 2 && y == 2) ? nan : 4.0f; });
        EXPECT_EQ(c[12], 0u) << f.name;
        EXPECT_EQ(c[0], f.codeBytes == 1 ? 255u : 65535u) << f.name;
    }
}

TEST(LbpImage, WorkedCodes) {
    // 3x3, 2 x 2 region 1 2 / 3 4, all sides replicated.
    const unsigned want3[4][4] = {{255, 252, 62, 56}, {255, 126, 248, 56}, {255, 126, 31, 28}, {255, 252, 241, 112}};
    for (int fi : {0, 1})
        for (int mode = 0; mode < 4; ++mode) {
            const std::vector<unsigned> c =
                fi == 0 ? run_form<zot8u>(kForms[0], 2, 2, mode, 0, [](int x, int y) { return zot8u(1 + x + 2 * y); })
                        : run_form<zot32f>(kForms[1], 2, 2, mode, 0, [](int x, int y) { return float(1 + x + 2 * y); });
            for (int i = 0; i < 4; ++i) EXPECT_EQ(c[i], want3[mode][i]) << "mode " << mode << " pixel " << i;
        }
    // 5x5, 4 x 4 region 1..16: the first row.
    const unsigned want8[4][4] = {{255, 252, 252, 252}, {255, 126, 126, 126}, {255, 126, 126, 126}, {255, 252, 252, 252}};
    const unsigned want16[4][4] = {{65535, 16380, 16380, 16380}, {65535, 32760, 32760, 32760},
                                   {65535, 8190, 8190, 8190}, {65535, 65520, 65520, 65520}};
    for (int fi : {2, 3, 4, 5})
        for (int mode = 0; mode < 4; ++mode) {
            const Form& f = kForms[fi];
            const std::vector<unsigned> c =
                f.f32 ? run_form<zot32f>(f, 4, 4, mode, 0, [](int x, int y) { return float(1 + x + 4 * y); })
                      : run_form<zot8u>(f, 4, 4, mode, 0, [](int x, int y) { return zot8u(1 + x + 4 * y); });
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c[i], f.codeBytes == 1 ? want8[mode][i] : want16[mode][i]) << f.name << " mode " << mode;
        }
}

TEST(LbpImage, Checks) {
    zot8u b[16] = {};
    EXPECT_EQ(zotiLBPImageMode3x3_8u_C1R(nullptr, 4, b, 4, {0, 0}, 0, 0), -8);
    EXPECT_EQ(zotiLBPImageMode5x5_8u16u_C1R(b, 4, nullptr, 4, {0, 1}, 0, 0), -8);
    EXPECT_EQ(zotiLBPImageMode5x5_32f8u_C1R(reinterpret_cast<zot32f*>(b), 4, b, 4, {0, 1}, 0, 0), -6);
    EXPECT_EQ(zotiLBPImageMode3x3_32f8u_C1R(reinterpret_cast<zot32f*>(b), 4, b, 4, {1, -1}, 0, 0), -6);
    for (zot8u v : b) EXPECT_EQ(v, 0);
}

// --- Correlation ---------------------------------------------------------------------------------

template <class T>
using CorrFn = StatusCode (*)(const T*, int, const T*, int, T*, int, ImageSize, int, BorderType);

template <class T>
void check_corr(CorrFn<T> fn, int w, int h, int shift, unsigned word, uint32_t seed, unsigned maxCode) {
    const Sides sd(word);
    // Source 2 may be read up to |shift| + 2 beyond a side in memory.
    const int m = std::min(std::abs(shift == INT_MIN ? w : shift), w) + 2;
    Src<T> a = make_src<T>(w, h, m, sd), b = make_src<T>(w, h, m, sd);
    for (Src<T>* s : {&a, &b})
        for (int y = -s->oy; y < s->img->height() - s->oy; ++y)
            for (int x = -s->ox; x < s->img->width() - s->ox; ++x)
                s->img->at(s->ox + x, s->oy + y) = T(hash(x, y, seed + (s == &b)) % (maxCode + 1));
    zt::Image<T> d(w, h);
    ASSERT_EQ(fn(a.p(), a.step(), b.p(), b.step(), d.ptr(), d.step(), {w, h}, shift, BorderType(word)), 0);
    ASSERT_TRUE(d.guards_intact());
    const int64_t s = std::min<int64_t>(std::max<int64_t>(shift, -w), w);
    int bad = 0;
    for (int y = 0; y < h && bad < 4; ++y)
        for (int x = 0; x < w && bad < 4; ++x) {
            int64_t sum = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int ry = clampc(y + dy, h, sd.t, sd.b);
                    const unsigned c1 = a.at(clampc(x + dx, w, sd.l, sd.r), ry);
                    const unsigned c2 = b.at(clampc(int(x + dx + s), w, sd.l, sd.r), ry);
                    for (unsigned v = c1 ^ c2; v; v &= v - 1) ++sum;
                }
            if (d.at(x, y) != sum) ++bad;
            EXPECT_EQ(d.at(x, y), sum) << w << "x" << h << " shift " << shift << " word 0x" << std::hex << word
                                       << std::dec << " at " << x << "," << y;
        }
}

TEST(LbpHorizCorr, AgainstTheRule) {
    for (unsigned word : kWords)
        for (int shift : {0, 1, 2, -1, -3, 5, 40, -40, INT_MIN, INT_MAX})
            for (int w : {1, 2, 5, 15, 16, 19, 20, 24, 28, 31, 33})
                for (int h : {1, 2, 3, 6}) {
                    const uint32_t seed = uint32_t(w * 17 + h + word);
                    check_corr<zot8u>(zotiLBPImageHorizCorr_8u_C1R, w, h, shift, word, seed, 255);
                    check_corr<zot16u>(zotiLBPImageHorizCorr_16u_C1R, w, h, shift, word, seed, 65535);
                }
}

TEST(LbpHorizCorr, WorkedExample) {
    for (unsigned word : {0x00u, 0x80u, 0xF0u}) {
        const Sides sd(word);
        Src<zot8u> a = make_src<zot8u>(8, 4, 4, sd), b = make_src<zot8u>(8, 4, 4, sd);
        for (int y = -b.oy; y < b.img->height() - b.oy; ++y)
            for (int x = -b.ox; x < b.img->width() - b.ox; ++x) b.img->at(b.ox + x, b.oy + y) = x == 7;
        zt::Image<zot8u> d(8, 4);
        ASSERT_EQ(zotiLBPImageHorizCorr_8u_C1R(a.p(), a.step(), b.p(), b.step(), d.ptr(), d.step(), {8, 4}, 2,
                                               BorderType(word)),
                  0);
        const int want0[8] = {0, 0, 0, 5, 10, 15, 20, 25}, want1[8] = {0, 0, 0, 5, 5, 5, 5, 5};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(d.at(x, y), word ? want1[x] : want0[x]) << word << " " << x;
    }
    // Constant codes: 3 differing bits x 25, and the extremes 200 and 400.
    zt::Image<zot8u> a(9, 5), b(9, 5), d(9, 5);
    a.fill(0x0F);
    b.fill(0x01);
    ASSERT_EQ(zotiLBPImageHorizCorr_8u_C1R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {9, 5}, 3, 0), 0);
    EXPECT_EQ(d.at(4, 2), 75);
    b.fill(0xF0);
    ASSERT_EQ(zotiLBPImageHorizCorr_8u_C1R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), {9, 5}, 0, 0), 0);
    EXPECT_EQ(d.at(0, 0), 200);
    zt::Image<zot16u> p(9, 5), q(9, 5), e(9, 5);
    q.fill(0xFFFF);
    ASSERT_EQ(zotiLBPImageHorizCorr_16u_C1R(p.ptr(), p.step(), q.ptr(), q.step(), e.ptr(), e.step(), {9, 5}, -2, 0), 0);
    EXPECT_EQ(e.at(8, 4), 400);
    // Checks: pointers in order before the size.
    EXPECT_EQ(zotiLBPImageHorizCorr_8u_C1R(a.ptr(), 9, nullptr, 9, d.ptr(), 9, {0, 0}, 0, 0), -8);
    EXPECT_EQ(zotiLBPImageHorizCorr_16u_C1R(p.ptr(), 9, q.ptr(), 9, nullptr, 9, {1, 1}, 0, 0), -8);
    EXPECT_EQ(zotiLBPImageHorizCorr_8u_C1R(a.ptr(), 9, b.ptr(), 9, d.ptr(), 9, {0, 1}, 0, 0), -6);
}

}  // namespace
