// Histograms of oriented gradients: the configuration checks and sizes, the specification's block
// weights, the descriptor entries' checks, and the descriptors of the eight entries.
//
// The reference states the rule with the float operations in the order the rule fixes, so that
// descriptors compare bit for bit:
//   weights: k = 1 / ((sigma sigma) 2); a(t) = 1 - |(t + 0.5) / C - 0.5|; w = a(y) a(x) times
//     exp(-(p(y) + p(x)) k) (evaluated in double, rounded once), p(t) = ((t - B/2) + 0.5)^2, and 0
//     where y or x >= B - C/2; the four slots w(y, x), w(B-1-y, x), w(y, B-1-x), w(B-1-y, B-1-x);
//   derivatives: dx = S(x+1) - S(x-1), dy = S(y+1) - S(y-1) over the trimmed region, a neighbour
//     beyond a side not in memory the edge pixel (replicate), the pixel one inside (mirror) or
//     the border value (constant); three channels: the first channel of strictly greatest
//     fma(dx, dx, dy dy);
//   orientation: the rational arctangent t / (1 + 0.28 t^2) over [0, 2 pi), times fl(bins / pi);
//     magnitude sqrt(fma(dy, dy, dx dx)); vote floor(a - 0.5) with the fraction's linear split,
//     a NaN orientation voting 0 into bins 0 and 1;
//   block: per pixel, row by row, fma(share, weight, h) into the lower then the upper bin;
//     normalisation by sixteen partial sums of squares, clipping, and renormalisation.
// Sources have memory only on the flagged sides and end at an inaccessible page; work buffers
// and descriptor arrays are exactly the reported sizes, guarded.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"

namespace {

const float kPi = float(3.14159265358979323846);

HogConfig config(int cell, int bins, ImageSize win, int step = 0, int order = 0, float sigma = 0,
                 float clip = 0.2f) {
    HogConfig c;
    c.blockOrder = order;
    c.cellSide = cell;
    c.blockSide = 2 * cell;
    c.blockStep = step ? step : cell;
    c.binCount = bins;
    c.weightSigma = sigma > 0 ? sigma : float(cell);
    c.clipLevel = clip;
    c.windowSize = win;
    return c;
}
const HogConfig kClassic = config(8, 9, {64, 128}, 8, 0, 4.0f, 0.2f);

struct Spec {
    std::vector<unsigned char> bytes;
    const HogSpec* get() const { return reinterpret_cast<const HogSpec*>(bytes.data() + 1); }
};
// Built one byte past an aligned start: the specification is placed unaligned.
Spec build(const HogConfig& c) {
    int n = 0;
    EXPECT_EQ(zotiHOGGetSize(&c, &n), StatusOk);
    Spec s;
    s.bytes.assign(size_t(n) + 1, 0);
    EXPECT_EQ(zotiHOGInit(&c, reinterpret_cast<HogSpec*>(s.bytes.data() + 1)), StatusOk);
    return s;
}

// --- Reference ---------------------------------------------------------------------------------

std::vector<float> ref_weights(const HogConfig& c) {
    const int B = c.blockSide, C = c.cellSide;
    const float k = 1.0f / ((c.weightSigma * c.weightSigma) * 2.0f);
    auto a = [&](int t) { return 1.0f - std::fabs((float(t) + 0.5f) / float(C) - 0.5f); };
    auto p = [&](int t) {
        float v = float(t - B / 2) + 0.5f;
        return v * v;
    };
    std::vector<float> w(size_t(B) * B);
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
            float v = a(y) * a(x);
            v = v * float(std::exp(double(-(p(y) + p(x)) * k)));
            if (y >= B - C / 2 || x >= B - C / 2) v = 0;
            w[size_t(y) * B + x] = v;
        }
    std::vector<float> out(size_t(B) * B * 4);
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
            float* o = &out[(size_t(y) * B + x) * 4];
            o[0] = w[size_t(y) * B + x];
            o[1] = w[size_t(B - 1 - y) * B + x];
            o[2] = w[size_t(y) * B + B - 1 - x];
            o[3] = w[size_t(B - 1 - y) * B + B - 1 - x];
        }
    return out;
}

struct Vote {
    int lo, hi;
    float s0, s1;
};
Vote ref_vote(float dx, float dy, int bins) {
    const float D = dx, S = dy, DD = D * D, SS = S * S, DS = D * S;
    float theta;
    if (DD >= SS) {
        const float den = std::fma(0.28f, SS, DD) + 0x1p-52f;
        const float base = D < 0 ? kPi : S >= 0 ? 0.0f : float(2 * 3.14159265358979323846);
        theta = DS / den + base;
    } else {
        const float den = std::fma(0.28f, DD, SS) + 0x1p-52f;
        const float c = S >= 0 ? float(3.14159265358979323846 / 2) : float(1.5 * 3.14159265358979323846);
        theta = c - DS / den;
    }
    const float a = theta * float(double(bins) / 3.14159265358979323846);
    const float m = std::sqrt(std::fma(dy, dy, dx * dx));
    const float t = a - 0.5f, k = std::floor(t), f = t - k;
    if (!(k >= -1 && k <= float(2 * bins - 1))) return {0, 1, 0.0f, 0.0f};
    int lo = int(k);
    if (lo > bins - 1) lo -= bins;
    if (lo < 0) lo += bins;
    return {lo, lo + 1 == bins ? 0 : lo + 1, m * (1.0f - f), m * f};
}

// A source of w x h pixels with one pixel of memory beyond each flagged side (and more on the
// right and below when the caller's region is larger than the trimmed one).
template <class T>
struct Src {
    std::unique_ptr<zt::Image<T>> img;
    int ox, oy, C;
    T& at(int x, int y, int c) { return img->at(ox + x, oy + y, c); }
    const T* p() const { return &img->at(ox, oy, 0); }
};
template <class T>
Src<T> make_src(int w, int h, int C, unsigned word, std::mt19937_64& rng) {
    const int L = word & 0x40 ? 1 : 0, R = word & 0x80 ? 1 : 0, T0 = word & 0x10 ? 1 : 0, B = word & 0x20 ? 1 : 0;
    Src<T> s{std::make_unique<zt::Image<T>>(w + L + R, h + T0 + B, C), L, T0, C};
    s.img->fill_random(rng, -300.0, 300.0);
    return s;
}

struct Grad {
    float dx, dy;
};
template <class T>
std::vector<Grad> ref_planes(Src<T>& s, int w, int h, unsigned word, const T* bv) {
    const int kind = word & 15;
    auto get = [&](int x, int y, int c) -> float {
        const bool outL = x < 0 && !(word & 0x40), outR = x >= w && !(word & 0x80);
        const bool outT = y < 0 && !(word & 0x10), outB = y >= h && !(word & 0x20);
        if (outL || outR || outT || outB) {
            if (kind == 6) return float(bv[c]);
            if (kind == 1) x = std::min(std::max(x, 0), w - 1), y = std::min(std::max(y, 0), h - 1);
            else {
                if (x < 0) x = 1;
                if (x >= w) x = w - 2;
                if (y < 0) y = 1;
                if (y >= h) y = h - 2;
            }
        }
        return float(s.at(x, y, c));
    };
    std::vector<Grad> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = 0, dy = 0, best = 0;
            for (int c = 0; c < s.C; ++c) {
                const float gx = get(x + 1, y, c) - get(x - 1, y, c);
                const float gy = get(x, y + 1, c) - get(x, y - 1, c);
                const float m = std::fma(gx, gx, gy * gy);
                if (c == 0 || m > best) dx = gx, dy = gy, best = m;
            }
            v.push_back({dx, dy});
        }
    return v;
}

float ref_sum_squares(const float* v, int L) {
    float p[16] = {};
    int i = 0;
    if (L >= 32) {
        float a[16] = {}, b[16] = {};
        for (; i + 32 <= L; i += 32)
            for (int l = 0; l < 16; ++l) {
                a[l] = std::fma(v[i + l], v[i + l], a[l]);
                b[l] = std::fma(v[i + 16 + l], v[i + 16 + l], b[l]);
            }
        for (int l = 0; l < 16; ++l) p[l] = a[l] + b[l];
    }
    for (; i < L; ++i) p[i % 16] = std::fma(v[i], v[i], p[i % 16]);
    float t[8], u[4];
    for (int l = 0; l < 8; ++l) t[l] = p[l + 8] + p[l];
    for (int l = 0; l < 4; ++l) u[l] = t[l + 4] + t[l];
    return (u[0] + u[2]) + (u[1] + u[3]);
}

// Descriptors of the accepted locations, packed.
std::vector<float> ref_descriptors(const std::vector<Grad>& grads, int w, int h, const HogConfig& c,
                                   const std::vector<ImagePoint>& locs) {
    const int bins = c.binCount, B = c.blockSide, st = c.blockStep, L = 4 * bins;
    const int across = (c.windowSize.width - B) / st + 1, down = (c.windowSize.height - B) / st + 1;
    const std::vector<float> wts = ref_weights(c);
    std::vector<Vote> votes;
    for (const Grad& g : grads) votes.push_back(ref_vote(g.dx, g.dy, bins));
    std::vector<float> out;
    for (const ImagePoint& p : locs) {
        if (p.x < 0 || p.y < 0 || int64_t(p.x) + c.windowSize.width > w || int64_t(p.y) + c.windowSize.height > h)
            continue;
        std::vector<float> d(size_t(across) * down * L);
        for (int by = 0; by < down; ++by)
            for (int bx = 0; bx < across; ++bx) {
                float hist[16][4] = {};
                for (int r = 0; r < B; ++r)
                    for (int cc = 0; cc < B; ++cc) {
                        const Vote& v = votes[size_t(p.y + by * st + r) * w + p.x + bx * st + cc];
                        const float* wq = &wts[(size_t(r) * B + cc) * 4];
                        for (int q = 0; q < 4; ++q) {
                            hist[v.lo][q] = std::fma(v.s0, wq[q], hist[v.lo][q]);
                            hist[v.hi][q] = std::fma(v.s1, wq[q], hist[v.hi][q]);
                        }
                    }
                float* hv = &hist[0][0];
                const float e = 0x1p-23f;
                const float r1 = 1.0f / std::sqrt(std::fma(e, 2.0f, ref_sum_squares(hv, L)));
                for (int i = 0; i < L; ++i) {
                    const float x = hv[i] * r1;
                    hv[i] = x < c.clipLevel ? x : c.clipLevel;
                }
                const float s2 = ref_sum_squares(hv, L);
                const float r2 = 1.0f / std::sqrt(e + (s2 + e));
                const int slot = c.blockOrder == 0 ? by * across + bx : bx * down + by;
                for (int q = 0; q < 4; ++q)
                    for (int j = 0; j < bins; ++j) d[size_t(slot) * L + q * bins + j] = r2 * hist[j][q];
            }
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

// --- Calling the entries -----------------------------------------------------------------------

template <class T>
struct Entry {
    StatusCode (*c1)(const T*, int, ImageSize, const ImagePoint*, int, zot32f*, const HogSpec*, BorderType, T, zot8u*);
    StatusCode (*c3)(const T*, int, ImageSize, const ImagePoint*, int, zot32f*, const HogSpec*, BorderType, const T*,
                     zot8u*);
};
template <class T>
Entry<T> entry();
template <>
Entry<zot8u> entry() { return {zotiHOG_8u32f_C1R, zotiHOG_8u32f_C3R}; }
template <>
Entry<zot16s> entry() { return {zotiHOG_16s32f_C1R, zotiHOG_16s32f_C3R}; }
template <>
Entry<zot16u> entry() { return {zotiHOG_16u32f_C1R, zotiHOG_16u32f_C3R}; }
template <>
Entry<zot32f> entry() { return {zotiHOG_32f_C1R, zotiHOG_32f_C3R}; }

template <class T>
StatusCode call(int C, const T* src, int step, ImageSize roi, const ImagePoint* loc, int n, float* dst,
                const HogSpec* spec, unsigned word, const T* bv, zot8u* buf) {
    return C == 1 ? entry<T>().c1(src, step, roi, loc, n, dst, spec, BorderType(word), bv[0], buf)
                  : entry<T>().c3(src, step, roi, loc, n, dst, spec, BorderType(word), bv, buf);
}

bool same_bits(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

// Runs one entry on a random region of rw x rh pixels and compares with the reference; the
// trimmed region is the one the reference sees.
template <class T>
void check_case(const HogConfig& c, int C, int rw, int rh, unsigned word, const std::vector<ImagePoint>& locs,
                std::mt19937_64& rng, const std::string& what, void (*poke)(Src<T>&) = nullptr) {
    const int B = c.blockSide, st = c.blockStep;
    const int w = (rw - B) / st * st + B, h = (rh - B) / st * st + B;
    Src<T> src = make_src<T>(rw, rh, C, word, rng);
    if (poke) poke(src);
    T bv[3];
    for (T& v : bv) v = zt::random_value<T>(rng, -300.0, 300.0);
    const Spec spec = build(c);
    int bufBytes = 0, descBytes = 0;
    ASSERT_EQ(zotiHOGGetBufferSize(spec.get(), {rw, rh}, &bufBytes), StatusOk);
    ASSERT_EQ(zotiHOGGetDescriptorSize(spec.get(), &descBytes), StatusOk);
    const std::vector<float> want = ref_descriptors(ref_planes(src, w, h, word, bv), w, h, c, locs);
    zt::Image<zot8u> buf(bufBytes, 1);
    const int outValues = int(want.size()) + 1;  // one value more: must stay untouched
    zt::Image<zot32f> dst(outValues, 1);
    dst.fill(-7.0f);
    const int step = src.img->step();
    ASSERT_EQ(call<T>(C, src.p(), step, {rw, rh}, locs.data(), int(locs.size()), dst.ptr(), spec.get(), word, bv,
                      buf.ptr()),
              StatusOk)
        << what;
    EXPECT_TRUE(dst.guards_intact()) << what;
    EXPECT_TRUE(buf.guards_intact()) << what;
    EXPECT_EQ(dst.at(outValues - 1, 0), -7.0f) << what << ": wrote past the accepted descriptors";
    int bad = 0;
    for (size_t i = 0; i < want.size() && bad < 5; ++i)
        if (!same_bits(dst.at(int(i), 0), want[i])) {
            ++bad;
            ADD_FAILURE() << what << " value " << i << ": " << dst.at(int(i), 0) << " want " << want[i];
        }
}

// --- Configuration and sizes ---------------------------------------------------------------------

TEST(HogSpec, WorkedSizes) {
    int n = 0;
    EXPECT_EQ(zotiHOGGetSize(&kClassic, &n), StatusOk);
    EXPECT_EQ(n, 4168);
    const Spec s = build(kClassic);
    EXPECT_EQ(zotiHOGGetDescriptorSize(s.get(), &n), StatusOk);
    EXPECT_EQ(n, 15120);  // 7 x 15 blocks of 36 values
    EXPECT_EQ(zotiHOGGetBufferSize(s.get(), {640, 480}, &n), StatusOk);
    EXPECT_EQ(n, 3686400);
    EXPECT_EQ(zotiHOGGetBufferSize(s.get(), {63, 480}, &n), StatusBadSize);
    EXPECT_EQ(zotiHOGGetBufferSize(s.get(), {640, 127}, &n), StatusBadSize);
    const HogConfig small = config(2, 2, {4, 4});
    EXPECT_EQ(zotiHOGGetSize(&small, &n), StatusOk);
    EXPECT_EQ(n, 328);
    const HogConfig one = config(8, 9, {16, 128}, 8);
    const Spec so = build(one);
    EXPECT_EQ(zotiHOGGetDescriptorSize(so.get(), &n), StatusOk);
    EXPECT_EQ(n, 4 * 15 * 36);  // one block across
    // The fields as laid out: the word, the configuration, the counts.
    int32_t f[14];
    std::memcpy(f, s.get(), sizeof f);
    EXPECT_EQ(uint32_t(f[0]), 0x4B61738Fu);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 8);
    EXPECT_EQ(f[3], 16);
    EXPECT_EQ(f[4], 8);
    EXPECT_EQ(f[5], 9);
    EXPECT_EQ(f[8], 64);
    EXPECT_EQ(f[9], 128);
    EXPECT_EQ(f[10], 2);
    EXPECT_EQ(f[11], 2);
    EXPECT_EQ(f[12], 36);
    EXPECT_EQ(f[13], 3780);
}

TEST(HogSpec, ConfigurationChecksInOrder) {
    struct Case {
        const char* what;
        void (*edit)(HogConfig&);
        StatusCode want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    static float sNan;
    sNan = nan;
    const Case cases[] = {
        {"cell 1", [](HogConfig& c) { c.cellSide = 1, c.blockSide = 2; }, StatusUnsupportedMode},
        {"cell 17", [](HogConfig& c) { c.cellSide = 17, c.blockSide = 34; }, StatusUnsupportedMode},
        {"three cells", [](HogConfig& c) { c.blockSide = 24; }, StatusUnsupportedMode},
        {"step 12", [](HogConfig& c) { c.blockStep = 12; }, StatusUnsupportedMode},
        {"step 0", [](HogConfig& c) { c.blockStep = 0; }, StatusUnsupportedMode},
        {"step -8", [](HogConfig& c) { c.blockStep = -8; }, StatusUnsupportedMode},
        {"bins 1", [](HogConfig& c) { c.binCount = 1; }, StatusUnsupportedMode},
        {"bins 17", [](HogConfig& c) { c.binCount = 17; }, StatusUnsupportedMode},
        {"sigma 0", [](HogConfig& c) { c.weightSigma = 0; }, StatusUnsupportedMode},
        {"sigma NaN", [](HogConfig& c) { c.weightSigma = sNan; }, StatusUnsupportedMode},
        {"clip -1", [](HogConfig& c) { c.clipLevel = -1; }, StatusUnsupportedMode},
        {"clip NaN", [](HogConfig& c) { c.clipLevel = sNan; }, StatusUnsupportedMode},
        {"width 60", [](HogConfig& c) { c.windowSize.width = 60; }, StatusBadSize},
        {"height 8", [](HogConfig& c) { c.windowSize.height = 8; }, StatusBadSize},
        {"height 130", [](HogConfig& c) { c.windowSize.height = 130; }, StatusBadSize},
        {"bins and window", [](HogConfig& c) { c.binCount = 1, c.windowSize.width = 60; }, StatusUnsupportedMode},
        {"width 16", [](HogConfig& c) { c.windowSize.width = 16; }, StatusOk},
        {"descriptor beyond 31 bits",
         [](HogConfig& c) {
             c.cellSide = 2, c.blockSide = 4, c.blockStep = 2, c.binCount = 16;
             c.windowSize = {1 << 20, 1 << 20};
         },
         StatusSizeOverflow},
    };
    for (const Case& k : cases) {
        HogConfig c = kClassic;
        k.edit(c);
        int n = 12345;
        EXPECT_EQ(zotiHOGGetSize(&c, &n), k.want) << k.what;
        if (k.want == StatusSizeOverflow) EXPECT_EQ(n, 0) << k.what;
        else if (k.want != StatusOk) EXPECT_EQ(n, 12345) << k.what;
        std::vector<unsigned char> block(8192, 0x5A);
        EXPECT_EQ(zotiHOGInit(&c, reinterpret_cast<HogSpec*>(block.data())), k.want) << k.what;
        if (k.want != StatusOk) EXPECT_EQ(block, std::vector<unsigned char>(8192, 0x5A)) << k.what;
    }
    int n = 0;
    HogSpec* none = nullptr;
    EXPECT_EQ(zotiHOGGetSize(nullptr, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiHOGGetSize(nullptr, &n), StatusNullPointer);
    HogConfig bad = kClassic;
    bad.binCount = 1;
    EXPECT_EQ(zotiHOGGetSize(&bad, nullptr), StatusNullPointer);  // the result pointer first
    std::vector<unsigned char> block(4168);
    EXPECT_EQ(zotiHOGInit(nullptr, reinterpret_cast<HogSpec*>(block.data())), StatusNullPointer);
    EXPECT_EQ(zotiHOGInit(&bad, none), StatusNullPointer);
    // Queries on a specification.
    const Spec s = build(kClassic);
    std::vector<unsigned char> wrong = s.bytes;
    wrong[1] ^= 1;
    const HogSpec* ws = reinterpret_cast<const HogSpec*>(wrong.data() + 1);
    EXPECT_EQ(zotiHOGGetDescriptorSize(ws, &n), StatusSpecMismatch);
    EXPECT_EQ(zotiHOGGetDescriptorSize(s.get(), nullptr), StatusNullPointer);
    EXPECT_EQ(zotiHOGGetDescriptorSize(nullptr, &n), StatusNullPointer);
    EXPECT_EQ(zotiHOGGetBufferSize(ws, {1, 1}, &n), StatusSpecMismatch);  // before the size
    EXPECT_EQ(zotiHOGGetBufferSize(nullptr, {640, 480}, &n), StatusNullPointer);
    EXPECT_EQ(zotiHOGGetBufferSize(s.get(), {640, 480}, nullptr), StatusNullPointer);
    n = 99;
    EXPECT_EQ(zotiHOGGetBufferSize(s.get(), {20000, 20000}, &n), StatusSizeOverflow);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(zotiHOGGetBufferSize(s.get(), {13377, 13377}, &n), StatusOk);  // 12 x 13377^2 < 2^31
    EXPECT_EQ(n, 12 * 13377 * 13377);
}

TEST(HogSpec, BlockWeights) {
    for (const HogConfig& c : {kClassic, config(2, 2, {4, 4}), config(5, 7, {30, 20}, 5, 0, 2.5f),
                               config(16, 16, {64, 64}, 16, 0, 0.7f)}) {
        const Spec s = build(c);
        const int B = c.blockSide;
        const std::vector<float> want = ref_weights(c);
        std::vector<float> got(size_t(B) * B * 4);
        std::memcpy(got.data(), reinterpret_cast<const unsigned char*>(s.get()) + 56, got.size() * 4);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(same_bits(got[i], want[i])) << "cell " << c.cellSide << " weight " << i;
    }
    // Cell 8, block 16: the interpolation factors; weights beyond 12 are 0 in slot 0; slot 3 of
    // (15, 15) is slot 0 of (0, 0). A huge sigma leaves the plain products a(y) a(x).
    HogConfig flat = kClassic;
    flat.weightSigma = 1e6f;
    const Spec s = build(flat);
    std::vector<float> wt(16 * 16 * 4);
    std::memcpy(wt.data(), reinterpret_cast<const unsigned char*>(s.get()) + 56, wt.size() * 4);
    const double a[] = {0.5625, 0.9375, 0.9375, 0.5625, 0.4375, 0.0625};
    const int t[] = {0, 3, 4, 7, 8, 11};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(wt[(size_t(t[i]) * 16 + 0) * 4] / 0.5625, a[i], 1e-6) << t[i];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (y >= 12 || x >= 12) EXPECT_EQ(wt[(size_t(y) * 16 + x) * 4], 0.0f) << y << "," << x;
    EXPECT_EQ(wt[(15 * 16 + 15) * 4 + 3], wt[0]);
}

// --- Descriptor entries --------------------------------------------------------------------------

TEST(Hog, EntryChecksInOrder) {
    const Spec s = build(kClassic);
    std::vector<unsigned char> wrong = s.bytes;
    wrong[1] ^= 1;
    const HogSpec* ws = reinterpret_cast<const HogSpec*>(wrong.data() + 1);
    std::vector<zot16u> src(66 * 130);
    std::vector<float> dst(3780);
    std::vector<zot8u> buf(12 * 66 * 130);
    const ImagePoint loc[2] = {{0, 0}, {0, 0}};
    const zot16u bv[3] = {0, 0, 0};
    const int st = 66 * 2;
    const ImageSize roi{66, 130};
    struct Case {
        const char* what;
        StatusCode got, want;
    };
    const Case c1[] = {
        {"null spec", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 1, dst.data(), nullptr, 0x100, 0, buf.data()),
         StatusNullPointer},
        {"null source", zotiHOG_16u32f_C1R(nullptr, st, roi, loc, 1, dst.data(), ws, 1, 0, buf.data()), StatusNullPointer},
        {"null destination", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 1, nullptr, ws, 1, 0, buf.data()),
         StatusNullPointer},
        {"null buffer", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 1, dst.data(), ws, 1, 0, nullptr), StatusNullPointer},
        {"null values (C3)", zotiHOG_16u32f_C3R(src.data(), st, roi, loc, 1, dst.data(), s.get(), 1, nullptr, buf.data()),
         StatusNullPointer},
        {"wrong spec", zotiHOG_16u32f_C1R(src.data(), 0, roi, loc, 0, dst.data(), ws, 0x100, 0, buf.data()),
         StatusSpecMismatch},
        {"step 0", zotiHOG_16u32f_C1R(src.data(), 0, {1, 1}, loc, 0, dst.data(), s.get(), 0x100, 0, buf.data()),
         StatusBadStep},
        {"odd step", zotiHOG_16u32f_C1R(src.data(), st - 1, {1, 1}, loc, 0, dst.data(), s.get(), 0x100, 0, buf.data()),
         StatusStepNotMultiple},
        {"narrow", zotiHOG_16u32f_C1R(src.data(), st, {63, 130}, loc, 0, dst.data(), s.get(), 0x100, 0, buf.data()),
         StatusBadSize},
        {"low", zotiHOG_16u32f_C1R(src.data(), st, {66, 127}, loc, 0, dst.data(), s.get(), 0x100, 0, buf.data()),
         StatusBadSize},
        {"no positions", zotiHOG_16u32f_C1R(src.data(), st, roi, nullptr, 0, dst.data(), s.get(), 0x100, 0, buf.data()),
         StatusBadArgument},
        {"null positions", zotiHOG_16u32f_C1R(src.data(), st, roi, nullptr, 2, dst.data(), s.get(), 0x100, 0, buf.data()),
         StatusNullPointer},
        {"border 0x100", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 2, dst.data(), s.get(), 0x100, 0, buf.data()),
         StatusBadBorder},
        {"border -1", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 2, dst.data(), s.get(), -1, 0, buf.data()),
         StatusBadBorder},
        {"border 2", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 2, dst.data(), s.get(), 2, 0, buf.data()), StatusBadBorder},
        {"border 0x70", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 2, dst.data(), s.get(), 0x70, 0, buf.data()),
         StatusBadBorder},
        {"border 7", zotiHOG_16u32f_C1R(src.data(), st, roi, loc, 2, dst.data(), s.get(), 7, 0, buf.data()), StatusBadBorder},
        {"buffer beyond 31 bits",
         zotiHOG_16u32f_C1R(src.data(), st, {20000, 20000}, loc, 2, dst.data(), s.get(), 1, 0, buf.data()),
         StatusSizeOverflow},
        {"C3 border 0x100", zotiHOG_16u32f_C3R(src.data(), st, roi, loc, 1, dst.data(), s.get(), 0x100, bv, buf.data()),
         StatusBadBorder},
    };
    for (const Case& k : c1) EXPECT_EQ(k.got, k.want) << k.what;
    // The step tests by type: 8u any positive step, 32f a multiple of 4.
    std::vector<zot8u> s8(70 * 130);
    EXPECT_EQ(zotiHOG_8u32f_C1R(s8.data(), 67, roi, loc, 1, dst.data(), s.get(), 1, 0, buf.data()), StatusOk);
    EXPECT_EQ(zotiHOG_8u32f_C1R(s8.data(), 0, roi, loc, 1, dst.data(), s.get(), 1, 0, buf.data()), StatusBadStep);
    std::vector<float> s32(66 * 130);
    EXPECT_EQ(zotiHOG_32f_C1R(s32.data(), 66 * 4 - 2, roi, loc, 1, dst.data(), s.get(), 1, 0, buf.data()),
              StatusStepNotMultiple);
    EXPECT_EQ(zotiHOG_32f_C1R(s32.data(), -4, roi, loc, 1, dst.data(), s.get(), 1, 0, buf.data()), StatusBadStep);
}

template <class T>
void all_borders(int C, std::mt19937_64& rng) {
    const unsigned words[] = {1, 3, 6, 0xF0, 0x10 | 1, 0x20 | 3, 0x40 | 6, 0x80 | 1, 0x50 | 3, 0xA0 | 6, 0xF6};
    const HogConfig c = config(2, 5, {8, 12}, 2, 0, 1.5f, 0.25f);
    for (unsigned word : words)
        check_case<T>(c, C, 13, 15, word, {{0, 0}, {4, 2}, {2, 0}}, rng,
                      "C" + std::to_string(C) + " word " + std::to_string(word));
}

TEST(Hog, EveryEntryEveryBorderMatchesTheRule) {
    auto rng = zt::seeded_rng("hog borders");
    for (int C : {1, 3}) {
        all_borders<zot8u>(C, rng);
        all_borders<zot16s>(C, rng);
        all_borders<zot16u>(C, rng);
        all_borders<zot32f>(C, rng);
    }
}

TEST(Hog, ConfigurationsMatchTheRule) {
    auto rng = zt::seeded_rng("hog configurations");
    struct Case {
        HogConfig c;
        int rw, rh;
    };
    // Bin counts give block lengths below 32, 32 and more, and 64; both block orders; widths
    // around the 16 lanes of a row.
    const Case cases[] = {
        {config(2, 2, {4, 4}), 4, 4},
        {config(2, 16, {8, 4}, 2, 1, 0.9f, 0.1f), 33, 9},
        {config(3, 8, {12, 9}, 3, 0, 2.0f, 0.3f), 17, 18},
        {config(4, 9, {16, 24}, 8, 1, 3.0f, 0.2f), 35, 31},
        {config(5, 12, {20, 15}, 5, 0, 2.5f, 0.15f), 21, 16},
        {config(8, 9, {64, 128}, 8, 0, 4.0f, 0.2f), 64, 128},
        {config(16, 3, {32, 32}, 16, 1, 8.0f, 0.5f), 48, 33},
    };
    for (const Case& k : cases) {
        std::vector<ImagePoint> locs = {{0, 0}};
        const int B = k.c.blockSide, st = k.c.blockStep;
        const int w = (k.rw - B) / st * st + B, h = (k.rh - B) / st * st + B;
        locs.push_back({w - k.c.windowSize.width, h - k.c.windowSize.height});
        locs.push_back({1, 0});
        const std::string what = "cell " + std::to_string(k.c.cellSide) + " bins " + std::to_string(k.c.binCount);
        check_case<zot8u>(k.c, 1, k.rw, k.rh, 1, locs, rng, what + " 8u C1");
        check_case<zot32f>(k.c, 3, k.rw, k.rh, 0xF0, locs, rng, what + " 32f C3");
    }
}

TEST(Hog, PositionsSkippedAndPacked) {
    auto rng = zt::seeded_rng("hog positions");
    // The 64 x 128 window: (1, 0) is skipped; (-1, 0) before (0, 0) leaves the first slot to (0, 0).
    check_case<zot8u>(kClassic, 1, 64, 128, 1, {{0, 0}, {1, 0}}, rng, "(0,0) (1,0)");
    check_case<zot8u>(kClassic, 1, 64, 128, 3, {{-1, 0}, {0, 0}, {0, -5}, {INT32_MAX, 0}, {0, INT32_MAX}}, rng,
                      "negative and huge");
    // Width 70 is trimmed to 64: x = 6 lies inside the caller's region but not in the trimmed one.
    check_case<zot16s>(kClassic, 1, 70, 136, 0x80 | 6, {{6, 0}, {0, 8}, {0, 9}}, rng, "trimmed");
    // A null position array with one position stands for (0, 0).
    const Spec s = build(kClassic);
    zt::Image<zot8u> src(64, 128);
    src.fill_random(rng);
    std::vector<zot8u> buf(12 * 64 * 128);
    std::vector<float> a(3780), b(3780);
    const ImagePoint origin{0, 0};
    ASSERT_EQ(zotiHOG_8u32f_C1R(src.ptr(), src.step(), {64, 128}, nullptr, 1, a.data(), s.get(), 1, 0, buf.data()),
              StatusOk);
    ASSERT_EQ(zotiHOG_8u32f_C1R(src.ptr(), src.step(), {64, 128}, &origin, 1, b.data(), s.get(), 1, 0, buf.data()),
              StatusOk);
    EXPECT_EQ(a, b);
}

TEST(Hog, NonFiniteInput) {
    auto rng = zt::seeded_rng("hog non-finite");
    const HogConfig c = config(2, 4, {8, 8}, 2, 0, 1.0f, 0.2f);
    const auto poke = [](Src<zot32f>& s) {
        const float inf = std::numeric_limits<float>::infinity();
        s.at(3, 3, 0) = std::numeric_limits<float>::quiet_NaN();
        s.at(6, 1, 0) = inf;
        s.at(1, 6, 0) = -inf;
        s.at(5, 5, 0) = 3e38f;  // squares overflow
        s.at(5, 6, 0) = -3e38f;
    };
    check_case<zot32f>(c, 1, 10, 10, 1, {{0, 0}, {2, 2}}, rng, "non-finite C1", poke);
    check_case<zot32f>(c, 3, 10, 10, 6, {{0, 0}, {2, 2}}, rng, "non-finite C3", poke);
}

// With flush-to-zero and denormals-are-zero set by the caller, small 32f sources (differences
// near 1e-20, their squares around the subnormal range, some flushed) follow the same
// per-element arithmetic as the reference under that mode.
TEST(Hog, FlushToZeroFollowsTheCallersMode) {
    auto rng = zt::seeded_rng("hog flush to zero");
    const HogConfig c = config(2, 7, {8, 6}, 2, 1, 1.0f, 0.2f);
    const auto tiny = [](Src<zot32f>& s) {
        for (int y = 0; y < s.img->height() - s.oy; ++y)
            for (int x = 0; x < s.img->width() - s.ox; ++x)
                for (int ch = 0; ch < s.C; ++ch) s.at(x, y, ch) *= 2e-23f;
    };
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040);
    check_case<zot32f>(c, 1, 19, 9, 1, {{0, 0}, {10, 2}}, rng, "FTZ C1", tiny);
    check_case<zot32f>(c, 3, 19, 9, 0xF0, {{0, 0}, {10, 2}}, rng, "FTZ C3", tiny);
    _mm_setcsr(saved);
}

// Three channels whose squared magnitudes tie: (2, 0) against (0, 2) takes channel 0, and
// channel 2 equal to a stronger channel 1 leaves channel 1 (orientations 0 and pi/2 differ).
TEST(Hog, ChannelTiesTakeTheEarlierChannel) {
    auto rng = zt::seeded_rng("hog channel ties");
    const HogConfig c = config(2, 6, {8, 8}, 2, 0, 1.0f, 0.3f);
    const auto first = [](Src<zot8u>& s) {
        for (int y = 0; y < s.img->height() - s.oy; ++y)
            for (int x = 0; x < s.img->width() - s.ox; ++x)
                s.at(x, y, 0) = zot8u(2 * x), s.at(x, y, 1) = zot8u(2 * y), s.at(x, y, 2) = 0;
    };
    const auto second = [](Src<zot8u>& s) {
        for (int y = 0; y < s.img->height() - s.oy; ++y)
            for (int x = 0; x < s.img->width() - s.ox; ++x)
                s.at(x, y, 0) = zot8u(x), s.at(x, y, 1) = zot8u(2 * y), s.at(x, y, 2) = zot8u(2 * x);
    };
    check_case<zot8u>(c, 3, 10, 9, 1, {{0, 0}, {2, 0}}, rng, "channels 0 and 1 tie", first);
    check_case<zot8u>(c, 3, 10, 9, 3, {{0, 0}, {2, 0}}, rng, "channels 1 and 2 tie", second);
}

// Four corner pixels of a 4 x 4 block with vertical gradients 3, 1, 1, 1 and nothing else: each
// votes into one cell with the same weight (cell 2: the corner's other weights are 0) and nearly
// all into one bin; normalised to about 0.866 and 0.289, clipped to 0.2, renormalised to 0.5.
TEST(Hog, ClippingRenormalises) {
    const HogConfig c = config(2, 3, {4, 4}, 2, 0, 2.0f, 0.2f);
    const Spec s = build(c);
    for (int corners : {4, 1}) {
        zt::Image<zot32f> img(6, 6);  // the region at (1, 1), every side in memory
        img.at(1, 0) = -3.0f;          // above (0, 0): dy = 3
        if (corners == 4) {
            img.at(4, 0) = -1.0f;      // above (3, 0)
            img.at(1, 5) = 1.0f;       // below (0, 3)
            img.at(4, 5) = 1.0f;       // below (3, 3)
        }
        std::vector<zot8u> buf(12 * 16);
        std::vector<float> d(48);
        ASSERT_EQ(zotiHOG_32f_C1R(&img.at(1, 1), img.step(), {4, 4}, nullptr, 1, d.data(), s.get(), 0xF0, 0,
                                  buf.data()),
                  StatusOk);
        int big = 0;
        double sum2 = 0;
        for (float v : d) {
            if (v > 0.1f) {
                ++big;
                EXPECT_NEAR(v, corners == 4 ? 0.5 : 1.0, 1e-5);
            } else {
                EXPECT_NEAR(v, 0.0, 1e-5);
            }
            sum2 += double(v) * v;
        }
        EXPECT_EQ(big, corners);
        EXPECT_NEAR(sum2, 1.0, 1e-5);
    }
}

// The vote's worked cases, by direct calls on a 4 x 4 one-block window whose only gradient is at
// its top-left pixel (cell 2, so that pixel votes into the top-left cell alone): the orientation
// of (1, 0) is 0 and of (-1, 0) pi (the same bins, half to the last bin and half to bin 0); (0, 1)
// is pi/2; a zero gradient votes nothing.
TEST(Hog, OpposedGradientsVoteAlike) {
    const HogConfig c = config(2, 4, {4, 4}, 2, 0, 2.0f, 1.0f);
    const Spec s = build(c);
    // Only the pixels beyond the region change: the top-left pixel's left and upper neighbours.
    auto run = [&](float left, float up) {
        zt::Image<zot32f> img(6, 6);
        img.at(0, 1) = left;
        img.at(1, 0) = up;
        std::vector<zot8u> buf(12 * 16);
        std::vector<float> d(16);
        EXPECT_EQ(zotiHOG_32f_C1R(&img.at(1, 1), img.step(), {4, 4}, nullptr, 1, d.data(), s.get(), 0xF0, 0,
                                  buf.data()),
                  StatusOk);
        return std::vector<float>(d.begin(), d.begin() + 4);  // the top-left cell's bins
    };
    const std::vector<float> east = run(-1, 0), west = run(1, 0), north = run(0, -1), none = run(0, 0);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(east[j], west[j], 1e-6) << j;
    EXPECT_NEAR(east[0], std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(east[3], std::sqrt(0.5), 1e-6);
    // pi/2 in bin units is 2: half to bin 1, half to bin 2.
    EXPECT_NEAR(north[1], std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(north[2], std::sqrt(0.5), 1e-5);
    EXPECT_EQ(none, std::vector<float>(4, 0.0f));
}

}  // namespace
