// 4:2:0 resize against per-pixel references written from the stated rules, with no tiles, rings
// or strips of their own. Sizes are used rounded down to even: sW, sH, dW, dH. The luma plane is a
// one-channel image of sW x sH to dW x dH, the chroma plane a two-channel (U, V) image of half
// those lengths with the same ratio (so the same tables: a position's mapping depends only on the
// reduced ratio).
// Lanczos: per axis the tabulated Lanczos weights of resize_lanczos_ref.h; each sample the chain
// p = w0 v0, p = fma(wk, vk, p) along the row for each tap row, then down the filtered rows;
// rounded to nearest even and saturated. Border 1: a tap beyond the plane's even size takes the
// edge sample; 0xF0: it is read from a frame around the source.
// Super-sampling: per axis with reduced counts A (source), B (destination), destination position
// X covers the source interval [X A / B, (X + 1) A / B); each source sample k it meets weighs its
// overlap (an exact count of 1/B units, divided by B and rounded to float, 1e-7 or less as 0).
// A sample is s (sum over the covered columns u, ascending, of wx(u) R(u)), with R(u) the sum over
// the covered rows v, ascending, of wy(v) S(u, v) (float, from +0, taps of weight 0 skipped), s =
// (B_x / A_x) (B_y / A_y) in float; rounded to nearest even and saturated.
// Tiles: whole images and random even tilings, each tile's planes at the source offset the query
// reports (chroma at half of it), work buffers of exactly the size the query reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "geometry/resize_lanczos_ref.h"
#include "geometry/resize_tests.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using std::int64_t;

uint8_t round_sat(float v) {
    const double r = std::nearbyint(double(v));
    return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
}

// A plane of W x H pixels of n channels inside a frame of 3 pixels on every side.
struct Plane {
    int W, H, n;
    zt::Image<uint8_t> im;
    Plane(int w, int h, int ch, std::mt19937_64& rng) : W(w), H(h), n(ch), im(w + 6, h + 6, ch) {
        im.fill_random(rng);
    }
    uint8_t at(int64_t x, int64_t y, int c) const { return im.at(int(x + 3), int(y + 3), c); }
    const uint8_t* px(int64_t x, int64_t y) const { return &im.at(int(x + 3), int(y + 3)); }
    int step() const { return im.step(); }
};

// The Lanczos reference of a plane whose even size is w x h (edge at w - 1, h - 1 when replicated).
std::vector<uint8_t> lanczos_ref(const Plane& s, int w, int h, int dw, int dh, int lobes,
                                 bool replicate) {
    const zt::AxisRef ax(w, dw, lobes), ay(h, dh, lobes);
    const int K = 2 * lobes, L = lobes;
    auto cl = [&](int64_t v, int64_t n) { return replicate ? std::min<int64_t>(std::max<int64_t>(v, 0), n - 1) : v; };
    std::vector<uint8_t> out(size_t(dw) * dh * s.n);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X)
            for (int c = 0; c < s.n; ++c) {
                float hr[6];
                for (int k = 0; k < K; ++k) {
                    const int64_t y = cl(ay.idx[Y] - (L - 1) + k, h);
                    float v[6];
                    for (int m = 0; m < K; ++m) v[m] = float(s.at(cl(ax.idx[X] - (L - 1) + m, w), y, c));
                    hr[k] = zt::chain(&ax.w[size_t(K) * X], v, K);
                }
                out[(size_t(Y) * dw + X) * s.n + c] = round_sat(zt::chain(&ay.w[size_t(K) * Y], hr, K));
            }
    return out;
}

// Super-sampling taps of one axis: per destination position the covered source samples and their
// weights.
struct SuperAxis {
    std::vector<std::vector<std::pair<int64_t, float>>> taps;
    int64_t A, B;
    SuperAxis(int64_t src, int64_t dst) {
        const int64_t g = std::gcd(src, dst);
        A = src / g;
        B = dst / g;
        for (int64_t X = 0; X < dst; ++X) {
            const int64_t lo = X * A, hi = (X + 1) * A;  // in units of 1/B
            std::vector<std::pair<int64_t, float>> t;
            for (int64_t k = lo / B; k * B < hi; ++k) {
                const int64_t part = std::min(hi, (k + 1) * B) - std::max(lo, k * B);
                const double v = double(part) / double(B);
                t.push_back({k, v <= 1e-7 ? 0.0f : float(v)});
            }
            taps.push_back(t);
        }
    }
};

std::vector<uint8_t> super_ref(const Plane& s, int w, int h, int dw, int dh) {
    const SuperAxis ax(w, dw), ay(h, dh);
    const float scale = (float(ax.B) / float(ax.A)) * (float(ay.B) / float(ay.A));
    std::vector<uint8_t> out(size_t(dw) * dh * s.n);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X)
            for (int c = 0; c < s.n; ++c) {
                float sum = 0.0f;
                for (auto [u, wu] : ax.taps[X]) {
                    float r = 0.0f;
                    for (auto [v, wv] : ay.taps[Y])
                        if (wv != 0.0f) r = r + wv * float(s.at(u, v, c));
                    if (wu != 0.0f) sum = sum + wu * r;
                }
                out[(size_t(Y) * dw + X) * s.n + c] = round_sat(scale * sum);
            }
    return out;
}

struct Block {
    std::vector<uint8_t> spec, init;
    ResizeYuv420Spec* p() { return reinterpret_cast<ResizeYuv420Spec*>(spec.data() + 5); }
};

Block make(ImageSize src, ImageSize dst, int interp, int lobes) {
    int specSize = 0, initSize = 0;
    const StatusCode st = zotiResizeYUV420GetSize(src, dst, interp, 0, &specSize, &initSize);
    EXPECT_GE(st, 0);
    Block b;
    b.spec.resize(size_t(specSize) + 5);
    b.init.resize(size_t(initSize));
    const StatusCode is = interp == 16 ? zotiResizeYUV420LanczosInit(src, dst, lobes, b.p(), b.init.data())
                                       : zotiResizeYUV420SuperInit(src, dst, b.p());
    EXPECT_EQ(is, (src.width | src.height | dst.width | dst.height) & 1 ? 48 : 0);
    return b;
}

// Runs the tiles of (xs, ys) even cuts over the destination planes and compares both planes.
struct Case {
    int sw, sh, dw, dh, interp, lobes;
    unsigned border;
};

void run_case(const Case& c, std::mt19937_64& rng, bool tiled) {
    const ImageSize src{c.sw, c.sh}, dst{c.dw, c.dh};
    const int sW = c.sw & ~1, sH = c.sh & ~1, dW = c.dw & ~1, dH = c.dh & ~1;
    Block b = make(src, dst, c.interp, c.lobes);
    Plane y(c.sw, c.sh, 1, rng), uv(c.sw / 2, c.sh / 2, 2, rng);
    zt::Image<uint8_t> dy(c.dw, c.dh), duv(c.dw / 2, c.dh / 2, 2);
    dy.fill(7);
    duv.fill(7);
    const bool rep = c.border == 1;
    const std::vector<uint8_t> ry = c.interp == 16 ? lanczos_ref(y, sW, sH, dW, dH, c.lobes, rep)
                                                   : super_ref(y, sW, sH, dW, dH);
    const std::vector<uint8_t> ruv = c.interp == 16
                                         ? lanczos_ref(uv, sW / 2, sH / 2, dW / 2, dH / 2, c.lobes, rep)
                                         : super_ref(uv, sW / 2, sH / 2, dW / 2, dH / 2);
    auto cuts = [&](int len) {
        std::vector<int> v;
        if (!tiled) return std::vector<int>{len};
        for (int p : zt::pieces(len / 2, rng)) v.push_back(2 * p);
        return v;
    };
    const std::vector<int> ws = cuts(dW), hs = cuts(dH);
    for (int oy = 0, j = 0; j < int(hs.size()); oy += hs[j++])
        for (int ox = 0, i = 0; i < int(ws.size()); ox += ws[i++]) {
            // The last tile of a row or column asks for the odd remainder too (clipped).
            const int tw = ws[i] + (i + 1 == int(ws.size()) ? c.dw - dW : 0);
            const int th = hs[j] + (j + 1 == int(hs.size()) ? c.dh - dH : 0);
            ImagePoint so{};
            ASSERT_EQ(0, zotiResizeYUV420GetSrcOffset(b.p(), {ox, oy}, &so));
            int bufSize = 0;
            ASSERT_GE(zotiResizeYUV420GetBufferSize(b.p(), {tw, th}, &bufSize), 0);
            std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
            const uint8_t* sy = y.px(so.x, so.y);
            const uint8_t* suv = uv.px(so.x / 2, so.y / 2);
            uint8_t* pdy = &dy.at(ox, oy);
            uint8_t* pduv = &duv.at(ox / 2, oy / 2);
            const StatusCode st =
                c.interp == 16
                    ? zotiResizeYUV420Lanczos_8u_P2R(sy, y.step(), suv, uv.step(), pdy, dy.step(), pduv,
                                                    duv.step(), {ox, oy}, {tw, th}, BorderType(c.border),
                                                    nullptr, b.p(), buf.data())
                    : zotiResizeYUV420Super_8u_P2R(sy, y.step(), suv, uv.step(), pdy, dy.step(), pduv,
                                                  duv.step(), {ox, oy}, {tw, th}, b.p(), buf.data());
            ASSERT_EQ(st, (tw | th) & 1 ? 48 : 0);
        }
    const std::string what = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " +
                             std::to_string(c.dw) + "x" + std::to_string(c.dh) + " interp " +
                             std::to_string(c.interp) + " lobes " + std::to_string(c.lobes) +
                             " border " + std::to_string(c.border) + (tiled ? " tiled" : "");
    for (int Y = 0; Y < c.dh; ++Y)
        for (int X = 0; X < c.dw; ++X) {
            const int want = X < dW && Y < dH ? ry[size_t(Y) * dW + X] : 7;  // odd edge untouched
            ASSERT_EQ(int(dy.at(X, Y)), want) << what << " luma " << X << "," << Y;
        }
    for (int Y = 0; Y < c.dh / 2; ++Y)
        for (int X = 0; X < c.dw / 2; ++X)
            for (int k = 0; k < 2; ++k)
                ASSERT_EQ(int(duv.at(X, Y, k)), int(ruv[(size_t(Y) * (dW / 2) + X) * 2 + k]))
                    << what << " chroma " << X << "," << Y << " channel " << k;
    EXPECT_TRUE(dy.guards_intact() && duv.guards_intact());
}

TEST(Yuv420, LanczosPlanesBitForBit) {
    auto rng = zt::seeded_rng("yuv420 lanczos");
    const Case cases[] = {
        {16, 12, 32, 24, 16, 2, 1},  {16, 12, 32, 24, 16, 3, 1},  {40, 36, 18, 14, 16, 2, 1},
        {40, 36, 18, 14, 16, 3, 0xF0}, {21, 15, 33, 27, 16, 2, 1}, {24, 24, 24, 24, 16, 3, 1},
        {12, 12, 70, 6, 16, 3, 1},   {30, 14, 10, 40, 16, 2, 0xF0}, {8, 8, 2, 2, 16, 2, 1},
        {64, 20, 48, 50, 16, 3, 0xF0},
    };
    for (const Case& c : cases)
        for (bool tiled : {false, true}) run_case(c, rng, tiled);
}

TEST(Yuv420, SuperPlanesBitForBit) {
    auto rng = zt::seeded_rng("yuv420 super");
    // Ratios per axis: 2:1, 3:2, 4:3, 8:1, 3:1, 5:2, 7:3, 11:7, unchanged; odd sizes.
    const Case cases[] = {
        {32, 32, 16, 16, 8, 0, 0}, {36, 24, 24, 16, 8, 0, 0}, {32, 24, 24, 18, 8, 0, 0},
        {64, 16, 8, 2, 8, 0, 0},   {36, 30, 12, 10, 8, 0, 0}, {40, 28, 16, 8, 8, 0, 0},
        {42, 14, 18, 6, 8, 0, 0},  {44, 22, 28, 14, 8, 0, 0}, {20, 20, 20, 20, 8, 0, 0},
        {16, 16, 8, 16, 8, 0, 0},  {16, 16, 16, 8, 8, 0, 0},  {45, 31, 17, 13, 8, 0, 0},
        {6, 4, 4, 4, 8, 0, 0},
    };
    for (const Case& c : cases)
        for (bool tiled : {false, true}) run_case(c, rng, tiled);
}

// The size query's sizes follow the stated formulas, and its statuses their order.
TEST(Yuv420, GetSizeFormulasAndStatuses) {
    int s = -1, i = -1;
    auto a32 = [](int64_t v) { return (v + 31) / 32 * 32; };
    auto r = [](int64_t n) { return (6 * n + 193) / 32 * 32; };
    for (auto [sw, sh, dw, dh] : {std::array<int, 4>{9, 9, 4, 4}, {100, 50, 31, 77}, {8, 8, 640, 2}}) {
        const int64_t dW = dw & ~1, dH = dh & ~1;
        const StatusCode st = zotiResizeYUV420GetSize({sw, sh}, {dw, dh}, 16, 0, &s, &i);
        EXPECT_EQ(st, (sw | sh | dw | dh) & 1 ? 48 : 0);
        EXPECT_EQ(s, 4 * (a32(dH) + a32(dW) + r(dH) + r(dW)) + 64);
        EXPECT_EQ(i, 4 * (a32(dH) + a32(dW)) + 64);
    }
    // Super-sampling 6 x 4 -> 4 x 4: columns 3:2 with two taps, rows one entry.
    ASSERT_EQ(0, zotiResizeYUV420GetSize({6, 4}, {4, 4}, 8, 0, &s, &i));
    EXPECT_EQ(s, 4 * (32 + 32) + 4 * (32 + 4 + 1 + 32) + 64);
    EXPECT_EQ(i, 64);
    EXPECT_EQ(46, zotiResizeYUV420GetSize({6, 4}, {4, 4}, 8, 1, &s, &i));
    EXPECT_EQ(48, zotiResizeYUV420GetSize({7, 4}, {4, 4}, 8, 1, &s, &i));
    struct Bad {
        ImageSize src, dst;
        int interp, aa;
        StatusCode want;
    };
    const Bad bad[] = {
        {{0, 8}, {1, 1}, 3, 0, 1},     {{1, 8}, {8, 8}, 16, 0, -6},   {{8, 8}, {8, 8}, 3, 0, -22},
        {{8, 8}, {8, 8}, 2, 0, -9999}, {{8, 8}, {8, 8}, 6, 0, -9999}, {{8, 8}, {8, 8}, 0, 0, -9999},
        {{8, 8}, {8, 8}, 16, 1, -9999}, {{7, 8}, {8, 8}, 16, 0, -6},  {{8, 8}, {10, 8}, 8, 0, -6},
        {{8, 8}, {0x7FFFFFF0, 8}, 16, 0, -232},
    };
    for (const Bad& b : bad) {
        s = i = -1;
        EXPECT_EQ(b.want, zotiResizeYUV420GetSize(b.src, b.dst, b.interp, b.aa, &s, &i))
            << b.src.width << "x" << b.src.height << " interp " << b.interp;
        EXPECT_EQ(s, -1);
        EXPECT_EQ(i, -1);
    }
    EXPECT_EQ(-8, zotiResizeYUV420GetSize({0, 0}, {8, 8}, 16, 0, nullptr, &i));
}

TEST(Yuv420, InitialiserStatuses) {
    std::vector<uint8_t> spec(1 << 16, 0xAB), init(1 << 16);
    auto* p = reinterpret_cast<ResizeYuv420Spec*>(spec.data());
    EXPECT_EQ(-8, zotiResizeYUV420LanczosInit({8, 8}, {8, 8}, 2, p, nullptr));
    EXPECT_EQ(1, zotiResizeYUV420LanczosInit({8, 0}, {1, 8}, 2, p, init.data()));
    EXPECT_EQ(-6, zotiResizeYUV420LanczosInit({8, 8}, {1, 8}, 7, p, init.data()));
    EXPECT_EQ(-9999, zotiResizeYUV420LanczosInit({2, 2}, {8, 8}, 4, p, init.data()));
    EXPECT_EQ(-6, zotiResizeYUV420LanczosInit({10, 20}, {8, 8}, 3, p, init.data()));
    EXPECT_EQ(-6, zotiResizeYUV420LanczosInit({7, 20}, {8, 8}, 2, p, init.data()));
    EXPECT_EQ(-8, zotiResizeYUV420SuperInit({8, 8}, {8, 8}, nullptr));
    EXPECT_EQ(1, zotiResizeYUV420SuperInit({8, 8}, {0, 8}, p));
    EXPECT_EQ(-6, zotiResizeYUV420SuperInit({8, 8}, {10, 8}, p));
    EXPECT_EQ(-6, zotiResizeYUV420SuperInit({8, 1}, {1, 1}, p));
    // Nothing written on failure.
    EXPECT_TRUE(std::all_of(spec.begin(), spec.end(), [](uint8_t v) { return v == 0xAB; }));
    EXPECT_EQ(48, zotiResizeYUV420LanczosInit({9, 9}, {4, 4}, 2, p, init.data()));
    BorderWidths bw{};
    EXPECT_EQ(0, zotiResizeYUV420GetBorderSize(p, &bw));
    EXPECT_EQ(bw.left + bw.top + bw.right + bw.bottom, 8);
    EXPECT_EQ(0, zotiResizeYUV420SuperInit({8, 8}, {4, 4}, p));
    EXPECT_EQ(0, zotiResizeYUV420GetBorderSize(p, &bw));
    EXPECT_EQ(bw.left + bw.top + bw.right + bw.bottom, 0);
    EXPECT_EQ(-8, zotiResizeYUV420GetBorderSize(p, nullptr));
    std::vector<uint8_t> zero(1024);
    EXPECT_EQ(-17, zotiResizeYUV420GetBorderSize(reinterpret_cast<ResizeYuv420Spec*>(zero.data()), &bw));
}

// Buffer size, source offset and source region: the stated formulas and the checks in order.
TEST(Yuv420, TileQueries) {
    auto a32 = [](int64_t v) { return (v + 31) / 32 * 32; };
    Block l2 = make({40, 30}, {64, 48}, 16, 2), l3 = make({40, 30}, {64, 48}, 16, 3);
    Block su = make({48, 36}, {32, 24}, 8, 0);  // 3:2 both ways
    int n = -1;
    EXPECT_EQ(0, zotiResizeYUV420GetBufferSize(l2.p(), {20, 10}, &n));
    EXPECT_EQ(n, 4 * (a32(20) + a32(10)) + ((16 * 20 + 508) / 128 * 128) + 64);
    EXPECT_EQ(48, zotiResizeYUV420GetBufferSize(l3.p(), {21, 100}, &n));
    EXPECT_EQ(n, 4 * (a32(20) + a32(48)) + 4 * ((6 * 20 + 191) / 32 * 32) + 64);
    EXPECT_EQ(0, zotiResizeYUV420GetBufferSize(su.p(), {10, 4}, &n));
    // q = 10 div 2 = 5, m = 0: s = min(48, 5 * 3) = 15; b = 2.
    EXPECT_EQ(n, 4 * (a32(10) + a32(4)) + 8 * 2 + 8 * 2 * a32(15) + 64);
    n = -1;
    EXPECT_EQ(-8, zotiResizeYUV420GetBufferSize(nullptr, {2, 2}, &n));
    EXPECT_EQ(1, zotiResizeYUV420GetBufferSize(l2.p(), {0, 2}, &n));
    EXPECT_EQ(-6, zotiResizeYUV420GetBufferSize(l2.p(), {1, 2}, &n));
    EXPECT_EQ(n, -1);

    ImagePoint o{-5, -5};
    EXPECT_EQ(0, zotiResizeYUV420GetSrcOffset(l2.p(), {62, 2}, &o));
    EXPECT_EQ(o.x, int(std::floor(62 * (40.0 / 64))) & ~1);
    EXPECT_EQ(o.y, int(std::floor(2 * (30.0 / 48))) & ~1);
    EXPECT_EQ(-11, zotiResizeYUV420GetSrcOffset(l2.p(), {64, 0}, &o));
    EXPECT_EQ(-11, zotiResizeYUV420GetSrcOffset(l2.p(), {-2, 0}, &o));
    EXPECT_EQ(-227, zotiResizeYUV420GetSrcOffset(l2.p(), {3, 0}, &o));
    // Super-sampling 3:2: position 6 starts at source 9 (odd), reported as 8.
    EXPECT_EQ(0, zotiResizeYUV420GetSrcOffset(su.p(), {6, 6}, &o));
    EXPECT_EQ(o.x, 8);
    EXPECT_EQ(o.y, 8);

    ImageSize z{};
    // Lanczos: from the origin to the anchor of the tile's last position, ends rounded out to even.
    EXPECT_EQ(0, zotiResizeYUV420GetSrcRoi(l2.p(), {10, 4}, {60, 20}, &o, &z));
    {
        const int64_t X = int64_t(std::floor(10 * (40.0 / 64))), Y = int64_t(std::floor(4 * (30.0 / 48)));
        const int64_t lx = int64_t(std::floor((63 + 0.5) * (40.0 / 64) - 0.5)) - X + 1;  // clipped to 54
        const int64_t ly = int64_t(std::floor((23 + 0.5) * (30.0 / 48) - 0.5)) - Y + 1;
        EXPECT_EQ(o.x, X & ~1);
        EXPECT_EQ(o.y, Y & ~1);
        EXPECT_EQ(z.width, ((X + lx + 1) & ~1) - (X & ~1));
        EXPECT_EQ(z.height, ((Y + ly + 1) & ~1) - (Y & ~1));
    }
    EXPECT_EQ(48, zotiResizeYUV420GetSrcRoi(l2.p(), {0, 0}, {65, 2}, &o, &z));
    // Super-sampling: tile 6..9 covers source 9 .. 14.
    EXPECT_EQ(0, zotiResizeYUV420GetSrcRoi(su.p(), {6, 0}, {4, 2}, &o, &z));
    EXPECT_EQ(o.x, 8);
    EXPECT_EQ(z.width, 14 + 1 + 1 - 8);  // E(9 + 6 + 1) - 8
    EXPECT_EQ(-8, zotiResizeYUV420GetSrcRoi(l2.p(), {0, 0}, {2, 2}, &o, nullptr));
    EXPECT_EQ(-11, zotiResizeYUV420GetSrcRoi(l2.p(), {0, 48}, {2, 2}, &o, &z));
    EXPECT_EQ(-6, zotiResizeYUV420GetSrcRoi(l2.p(), {1, 0}, {0, 2}, &o, &z));
    EXPECT_EQ(-227, zotiResizeYUV420GetSrcRoi(l2.p(), {1, 0}, {2, 2}, &o, &z));
}

// The executors' checks in order, nothing written on failure.
TEST(Yuv420, ExecutorStatuses) {
    Block l = make({16, 16}, {32, 32}, 16, 2), su = make({16, 16}, {8, 8}, 8, 0);
    std::vector<uint8_t> s(4096, 9), d(4096, 1), buf(1 << 16);
    const uint8_t* sp = s.data() + 1024;
    uint8_t* dp = d.data();
    auto lan = [&](ImagePoint o, ImageSize t, int border, const ResizeYuv420Spec* p, const uint8_t* src,
                   uint8_t* b) {
        return zotiResizeYUV420Lanczos_8u_P2R(src, 64, sp, 64, dp, 64, dp + 2048, 64, o, t,
                                             BorderType(border), nullptr, p, b);
    };
    EXPECT_EQ(1, lan({0, 0}, {0, 2}, 7, nullptr, nullptr, nullptr));
    EXPECT_EQ(-6, lan({0, 0}, {1, 2}, 7, nullptr, nullptr, nullptr));
    EXPECT_EQ(-8, lan({0, 0}, {2, 2}, 7, l.p(), nullptr, buf.data()));
    EXPECT_EQ(-8, lan({0, 0}, {2, 2}, 7, l.p(), sp, nullptr));
    std::vector<uint8_t> zero(1024);
    EXPECT_EQ(-17, lan({0, 0}, {2, 2}, 7, reinterpret_cast<ResizeYuv420Spec*>(zero.data()), sp, buf.data()));
    EXPECT_EQ(-17, lan({0, 0}, {2, 2}, 1, su.p(), sp, buf.data()));  // the other method's
    EXPECT_EQ(-11, lan({-2, 0}, {2, 2}, 7, l.p(), sp, buf.data()));
    EXPECT_EQ(-227, lan({2, 3}, {2, 2}, 7, l.p(), sp, buf.data()));
    for (int b : {0x11, 3, 0xF1, 0x1F0, 0}) EXPECT_EQ(-225, lan({0, 0}, {2, 2}, b, l.p(), sp, buf.data()));
    EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](uint8_t v) { return v == 1; }));
    EXPECT_EQ(-17, zotiResizeYUV420Super_8u_P2R(sp, 64, sp, 64, dp, 64, dp + 2048, 64, {0, 0}, {2, 2},
                                                l.p(), buf.data()));
    EXPECT_EQ(-11, zotiResizeYUV420Super_8u_P2R(sp, 64, sp, 64, dp, 64, dp + 2048, 64, {8, 0}, {2, 2},
                                                su.p(), buf.data()));
    EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](uint8_t v) { return v == 1; }));
    // A tile of 3 x 4 gives a 2 x 4 luma and a 1 x 2 chroma tile and 48; a tile reaching past
    // the right edge with an even width within the destination is clipped without a warning.
    EXPECT_EQ(48, lan({0, 0}, {3, 4}, 1, l.p(), sp, buf.data()));
    EXPECT_EQ(1, d[2]);
    EXPECT_EQ(1, d[2048 + 2]);
    EXPECT_EQ(0, lan({28, 0}, {10, 2}, 1, l.p(), sp, buf.data()));
    EXPECT_EQ(48, lan({28, 0}, {34, 2}, 1, l.p(), sp, buf.data()));
}

}  // namespace
