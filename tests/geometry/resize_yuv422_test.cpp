// 4:2:2 resize (Y0 U Y1 V) against a per-sample reference stating the rules. Per axis with lengths
// S, D: linear t = fma(i + 0.5, S / D, -0.5) (double), p = floor(t), weight t - p as a float;
// nearest n = trunc(fma(i + 0.5, S / D, -1e-10)). Luma of destination pixel i uses the luma
// pixels p, p + 1 of the evaluation of i; chroma of destination pair k uses the pairs p, p + 1 of
// the evaluation of k. Linear: per source row h = fma(w, s(p + 1) - s(p), s(p)) (float), then
// fma(wy, h(r + 1) - h(r), h(r)), rounded to nearest even and saturated; with border 1 the rows,
// pixels and pairs are limited to the image (pairs to the whole pairs), with 0xF0 read from a
// frame around the source. Nearest copies. The worked examples of the text, then bit for bit
// over enlargements, reductions and random tilings, then the checks in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/resize_tests.h"
#include "support/fpregs.h"
#include "support/image.h"
#include "zotip.h"

namespace {

struct Block {
    std::vector<zot8u> mem;
    ResizeYuv422Spec* p() { return reinterpret_cast<ResizeYuv422Spec*>(mem.data() + 3); }
};

Block make(ImageSize s, ImageSize d, bool linear) {
    int size = 0, init = 0;
    const StatusCode st = zotiResizeYUV422GetSize(s, d, linear ? 2 : 1, 0, &size, &init);
    EXPECT_TRUE(st == StatusOk || st == StatusDstRoiClipped);
    Block b;
    b.mem.assign(size_t(size) + 3, 0);
    const StatusCode is = linear ? zotiResizeYUV422LinearInit(s, d, b.p()) : zotiResizeYUV422NearestInit(s, d, b.p());
    EXPECT_EQ(is, st);
    return b;
}

// A source image of W x H pixels (2W bytes a row) inside a frame of one pair and one row.
struct Src {
    int W, H;
    zt::Image<zot8u> im;
    Src(int w, int h, std::mt19937_64& rng) : W(w), H(h), im(2 * w + 8, h + 2) { im.fill_random(rng); }
    int at(int64_t row, int64_t byte) const { return im.at(int(byte + 4), int(row + 1)); }
    const zot8u* origin() const { return &im.at(4, 1); }
};

std::vector<int> reference(const Src& s, int DW, int DH, bool linear, unsigned border) {
    const bool rep = border == 1;
    const int DWe = DW & ~1;
    std::vector<int> out(size_t(DH) * 2 * DWe);
    auto lim = [rep](int64_t v, int64_t hi) { return rep ? std::min<int64_t>(std::max<int64_t>(v, 0), hi) : v; };
    const double rx = double(s.W) / DW, ry = double(s.H) / DH;
    const int64_t P = s.W / 2;
    for (int j = 0; j < DH; ++j)
        for (int i = 0; i < DWe; ++i)
            for (int part = 0; part < 2; ++part) {  // luma of pixel i, then the chroma of byte 2i + 1
                int v;
                const bool luma = part == 0;
                const int64_t idx = luma ? i : i / 2;  // chroma: the evaluation of the pair's index
                const int c = (i % 2);               // 0: U, 1: V
                auto sample = [&](int64_t row, int64_t q) {
                    return luma ? s.at(row, 2 * q) : s.at(row, 4 * q + 1 + 2 * c);
                };
                if (linear) {
                    const double tx = std::fma(double(idx) + 0.5, rx, -0.5), fx = std::floor(tx);
                    const double ty = std::fma(double(j) + 0.5, ry, -0.5), fy = std::floor(ty);
                    const float wx = float(tx - fx), wy = float(ty - fy);
                    const int64_t hi = luma ? s.W - 1 : P - 1;
                    float h[2];
                    for (int k = 0; k < 2; ++k) {
                        const int64_t row = lim(int64_t(fy) + k, s.H - 1);
                        const float a = float(sample(row, lim(int64_t(fx), hi)));
                        const float b = float(sample(row, lim(int64_t(fx) + 1, hi)));
                        h[k] = std::fmaf(wx, b - a, a);
                    }
                    const float r = std::nearbyint(std::fmaf(wy, h[1] - h[0], h[0]));
                    v = int(std::min(std::max(r, 0.0f), 255.0f));
                } else {
                    const int64_t n = int64_t(std::fma(double(idx) + 0.5, rx, -1e-10));
                    const int64_t row = int64_t(std::fma(double(j) + 0.5, ry, -1e-10));
                    v = sample(row, luma ? n : std::min(n, P - 1));
                }
                out[(size_t(j) * DWe + i) * 2 + part] = v;
            }
    return out;
}

template <class F>
void tiles_at(const zot8u* origin, int step, zt::Image<zot8u>& d, ResizeYuv422Spec* spec, int tw, int th, F call) {
    const int DW = d.width() / 2, DH = d.height();
    for (int y = 0; y < DH; y += th)
        for (int x = 0; x < DW; x += tw) {
            ImagePoint so{};
            ASSERT_EQ(zotiResizeYUV422GetSrcOffset(spec, {x, y}, &so), StatusOk);
            const ImageSize ts{std::min(tw, DW - x), std::min(th, DH - y)};
            if (ts.width == 1) continue;  // the last column of an odd width: no tile writes it
            int bs = 0;
            ASSERT_GE(zotiResizeYUV422GetBufSize(spec, ts, &bs), 0);
            std::vector<zot8u> buf(static_cast<size_t>(bs));
            const zot8u* src = origin + int64_t(so.y) * step + 2 * so.x;
            const StatusCode st = call(src, &d.at(2 * x, y), ImagePoint{x, y}, ts, buf.data());
            ASSERT_TRUE(st == StatusOk || (st == StatusDstRoiClipped && ts.width % 2)) << st;
        }
}

TEST(ResizeYuv422, WorkedExamples) {
    // Source 4 x 2: luma rows 0 40 80 120 / 100 140 180 220, U 10 50 / 110 150, V 20 60 / 120 160.
    zt::Image<zot8u> s(8, 2);
    const int rows[2][8] = {{0, 10, 40, 20, 80, 50, 120, 60}, {100, 110, 140, 120, 180, 150, 220, 160}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) s.at(x, y) = zot8u(rows[y][x]);
    const int lin[4][16] = {{0, 10, 10, 20, 30, 20, 50, 30, 70, 40, 90, 50, 110, 50, 120, 60},
                            {25, 35, 35, 45, 55, 45, 75, 55, 95, 65, 115, 75, 135, 75, 145, 85},
                            {75, 85, 85, 95, 105, 95, 125, 105, 145, 115, 165, 125, 185, 125, 195, 135},
                            {100, 110, 110, 120, 130, 120, 150, 130, 170, 140, 190, 150, 210, 150, 220, 160}};
    const int near[2][16] = {{0, 10, 0, 20, 40, 10, 40, 20, 80, 50, 80, 60, 120, 50, 120, 60},
                             {100, 110, 100, 120, 140, 110, 140, 120, 180, 150, 180, 160, 220, 150, 220, 160}};
    for (bool linear : {true, false})
        for (int tw : {8, 4}) {
            Block b = make({4, 2}, {8, 4}, linear);
            zt::Image<zot8u> d(16, 4);
            for (int x = 0; x < 8; x += tw) {
                ImagePoint so{};
                ASSERT_EQ(zotiResizeYUV422GetSrcOffset(b.p(), {x, 0}, &so), StatusOk);
                std::vector<zot8u> buf(2048);
                const zot8u* src = &s.at(2 * so.x, so.y);
                const StatusCode st =
                    linear ? zotiResizeYUV422Linear_8u_C2R(src, s.step(), &d.at(2 * x, 0), d.step(), {x, 0}, {tw, 4},
                                                          BorderReplicate, nullptr, b.p(), buf.data())
                           : zotiResizeYUV422Nearest_8u_C2R(src, s.step(), &d.at(2 * x, 0), d.step(), {x, 0}, {tw, 4},
                                                           b.p(), buf.data());
                ASSERT_EQ(st, StatusOk);
            }
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(int(d.at(x, y)), linear ? lin[y][x] : near[y / 2][x])
                        << (linear ? "linear" : "nearest") << " tiles " << tw << " at " << x << "," << y;
        }
    // Sizes, borders and source regions of the example.
    int size = 0, init = 0;
    EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {8, 4}, 1, 0, &size, &init), StatusOk);
    EXPECT_EQ(size, 576);
    EXPECT_EQ(init, 64);
    EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {8, 4}, 2, 0, &size, &init), StatusOk);
    EXPECT_EQ(size, 896);
    Block lb = make({4, 2}, {8, 4}, true), nb = make({4, 2}, {8, 4}, false);
    int bs = 0;
    EXPECT_EQ(zotiResizeYUV422GetBufSize(nb.p(), {8, 4}, &bs), StatusOk);
    EXPECT_EQ(bs, 448);
    EXPECT_EQ(zotiResizeYUV422GetBufSize(lb.p(), {8, 4}, &bs), StatusOk);
    EXPECT_EQ(bs, 1216);
    BorderWidths bw{};
    EXPECT_EQ(zotiResizeYUV422GetBorderSize(lb.p(), &bw), StatusOk);
    EXPECT_TRUE(bw.left == 2 && bw.top == 1 && bw.right == 2 && bw.bottom == 1);
    EXPECT_EQ(zotiResizeYUV422GetBorderSize(nb.p(), &bw), StatusOk);
    EXPECT_TRUE(bw.left == 0 && bw.top == 0 && bw.right == 0 && bw.bottom == 0);
    ImagePoint so{};
    ImageSize ss{};
    EXPECT_EQ(zotiResizeYUV422GetSrcRoi(lb.p(), {0, 0}, {8, 4}, &so, &ss), StatusOk);
    EXPECT_TRUE(so.x == 0 && so.y == 0 && ss.width == 4 && ss.height == 2);
    EXPECT_EQ(zotiResizeYUV422GetSrcRoi(lb.p(), {4, 0}, {4, 4}, &so, &ss), StatusOk);
    EXPECT_TRUE(so.x == 2 && so.y == 0 && ss.width == 2 && ss.height == 2);
    EXPECT_EQ(zotiResizeYUV422GetSrcRoi(lb.p(), {1, 0}, {4, 4}, &so, &ss), StatusOddOffset);
    EXPECT_EQ(zotiResizeYUV422GetSrcRoi(lb.p(), {8, 0}, {4, 4}, &so, &ss), StatusOutOfRange);
    EXPECT_EQ(zotiResizeYUV422GetSrcRoi(lb.p(), {0, 0}, {10, 4}, &so, &ss), StatusDstRoiClipped);
    EXPECT_EQ(ss.width, 4);
}

template <class F>
void tiles(const Src& s, zt::Image<zot8u>& d, ResizeYuv422Spec* spec, int tw, int th, F call) {
    tiles_at(s.origin(), s.im.step(), d, spec, tw, th, call);
}

struct Case {
    int sw, sh, dw, dh;
};
const Case kCases[] = {{4, 2, 8, 4},   {8, 6, 8, 6},   {10, 7, 6, 15}, {16, 9, 40, 4},
                       {40, 12, 14, 5}, {6, 5, 22, 17}, {7, 3, 9, 8},   {12, 12, 7, 3}};

TEST(ResizeYuv422, BitExact) {
    std::mt19937_64 rng = zt::seeded_rng("yuv422");
    std::uniform_int_distribution<int> tile(1, 6);
    for (const Case& c : kCases)
        for (bool linear : {true, false})
            for (unsigned border : {1u, 0xF0u}) {
                if (!linear && border != 1) continue;
                if (linear && (c.sw < 4 || c.sh < 2)) continue;
                Src s(c.sw, c.sh, rng);
                Block b = make({c.sw, c.sh}, {c.dw, c.dh}, linear);
                const std::vector<int> want = reference(s, c.dw, c.dh, linear, border);
                for (int pass = 0; pass < 3; ++pass) {
                    zt::Image<zot8u> d(2 * c.dw, c.dh, 1, zt::misaligned(pass));
                    d.fill(7);
                    const int tw = pass == 0 ? c.dw : 2 * tile(rng), th = pass == 0 ? c.dh : tile(rng);
                    tiles(s, d, b.p(), tw, th,
                          [&](const zot8u* src, zot8u* dst, ImagePoint off, ImageSize ts, zot8u* buf) {
                              return linear ? zotiResizeYUV422Linear_8u_C2R(src, s.im.step(), dst, d.step(), off, ts,
                                                                            BorderType(border), nullptr, b.p(), buf)
                                            : zotiResizeYUV422Nearest_8u_C2R(src, s.im.step(), dst, d.step(), off,
                                                                             ts, b.p(), buf);
                          });
                    ASSERT_TRUE(d.guards_intact());
                    const int DWe = c.dw & ~1;
                    for (int y = 0; y < c.dh; ++y) {
                        for (int x = 0; x < 2 * DWe; ++x)
                            ASSERT_EQ(int(d.at(x, y)), want[size_t(y) * 2 * DWe + x])
                                << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << (linear ? " linear" : " nearest")
                                << " border " << border << " tiles " << tw << "x" << th << " at " << x << "," << y;
                        // An odd destination width: the last column is never written.
                        for (int x = 2 * DWe; x < 2 * c.dw; ++x) ASSERT_EQ(d.at(x, y), 7);
                    }
                }
            }
}

TEST(ResizeYuv422, ChecksInOrder) {
    int size = 0, init = 0;
    EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {8, 4}, 1, 0, nullptr, &init), StatusNullPointer);
    EXPECT_EQ(zotiResizeYUV422GetSize({0, -2}, {8, 4}, 1, 0, &size, &init), StatusNothingDone);
    EXPECT_EQ(zotiResizeYUV422GetSize({1, 2}, {8, 4}, 1, 0, &size, &init), StatusBadSize);
    EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {8, 4}, 4, 0, &size, &init), StatusBadInterpolation);
    for (int m : {0, 6, 8, 16}) EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {8, 4}, m, 0, &size, &init), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {8, 4}, 2, 1, &size, &init), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeYUV422GetSize({3, 8}, {8, 4}, 2, 0, &size, &init), StatusBadSize);
    EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {8, 4}, 1, 1, &size, &init), StatusAntialiasingIgnored);
    EXPECT_EQ(zotiResizeYUV422GetSize({5, 2}, {8, 4}, 1, 0, &size, &init), StatusDstRoiClipped);
    EXPECT_EQ(zotiResizeYUV422GetSize({4, 2}, {0x7FFFFFF0, 4}, 1, 0, &size, &init), StatusSizeOverflow);
    std::vector<zot8u> blk(1024, 0);
    auto* p = reinterpret_cast<ResizeYuv422Spec*>(blk.data());
    EXPECT_EQ(zotiResizeYUV422LinearInit({4, 2}, {8, 4}, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiResizeYUV422LinearInit({4, 0}, {8, 4}, p), StatusNothingDone);
    EXPECT_EQ(zotiResizeYUV422LinearInit({3, 8}, {8, 4}, p), StatusBadSize);
    EXPECT_EQ(zotiResizeYUV422LinearInit({8, 1}, {8, 4}, p), StatusBadSize);
    for (zot8u v : blk) ASSERT_EQ(v, 0);
    EXPECT_EQ(zotiResizeYUV422NearestInit({2, 1}, {8, 4}, p), StatusOk);
    EXPECT_EQ(zotiResizeYUV422NearestInit({4, 2}, {7, 4}, p), StatusDstRoiClipped);
    Block lb = make({4, 2}, {8, 4}, true), nb = make({4, 2}, {8, 4}, false);
    zt::Image<zot8u> s(8, 2), d(16, 4);
    d.fill(3);
    std::vector<zot8u> buf(2048);
    auto lin = [&](const zot8u* src, ImagePoint off, ImageSize ts, unsigned border, const ResizeYuv422Spec* sp) {
        return zotiResizeYUV422Linear_8u_C2R(src, s.step(), d.ptr(), d.step(), off, ts, BorderType(border), nullptr, sp,
                                             buf.data());
    };
    EXPECT_EQ(lin(nullptr, {0, 0}, {0, 4}, 1, nullptr), StatusNothingDone);
    EXPECT_EQ(lin(nullptr, {0, 0}, {1, 4}, 1, nullptr), StatusBadSize);
    EXPECT_EQ(lin(nullptr, {0, 0}, {8, 4}, 1, lb.p()), StatusNullPointer);
    EXPECT_EQ(lin(s.ptr(), {0, 0}, {8, 4}, 1, reinterpret_cast<const ResizeYuv422Spec*>(blk.data() + 512)),
              StatusSpecMismatch);
    EXPECT_EQ(lin(s.ptr(), {8, 0}, {8, 4}, 1, lb.p()), StatusOutOfRange);
    EXPECT_EQ(lin(s.ptr(), {1, 0}, {4, 4}, 1, lb.p()), StatusOddOffset);
    for (unsigned bad : {0x11u, 0xF1u, 6u, 0u, 0x101u}) EXPECT_EQ(lin(s.ptr(), {0, 0}, {8, 4}, bad, lb.p()), StatusBadBorder);
    // The linear executor refuses a nearest specification, which has no weights.
    EXPECT_EQ(lin(s.ptr(), {0, 0}, {8, 4}, 1, nb.p()), StatusSpecMismatch);
    for (zot8u v : d.pixels()) ASSERT_EQ(v, 3);
    EXPECT_EQ(lin(s.ptr(), {0, 0}, {9, 4}, 1, lb.p()), StatusDstRoiClipped);
    EXPECT_EQ(lin(s.ptr(), {0, 0}, {7, 4}, 1, lb.p()), StatusDstRoiClipped);
    EXPECT_EQ(lin(s.ptr(), {2, 0}, {8, 4}, 1, lb.p()), StatusOk);  // source offset (0, 0), clipped to 6
    EXPECT_EQ(zotiResizeYUV422GetBufSize(lb.p(), {9, 4}, &size), StatusDstRoiClipped);
    EXPECT_EQ(zotiResizeYUV422GetBufSize(lb.p(), {1, 4}, &size), StatusBadSize);
    EXPECT_EQ(zotiResizeYUV422GetBufSize(lb.p(), {0, -4}, &size), StatusNothingDone);  // no pair at all
    EXPECT_EQ(zotiResizeYUV422GetSrcOffset(lb.p(), {-2, 0}, nullptr), StatusNullPointer);
    ImagePoint so{};
    EXPECT_EQ(zotiResizeYUV422GetSrcOffset(lb.p(), {-2, 0}, &so), StatusOutOfRange);
    EXPECT_EQ(zotiResizeYUV422GetSrcOffset(lb.p(), {3, 0}, &so), StatusOddOffset);
}

// Rows long enough for many blocks of 16 pairs and reductions by up to 10 (taps far apart, for
// luma, chroma or both), whole images and tiles up to 80 pixels wide; with border 1 the source
// rows also sit with no gap between them, the last byte against the inaccessible page.
TEST(ResizeYuv422, LongRowsAndLargeReductions) {
    std::mt19937_64 rng = zt::seeded_rng("yuv422-long");
    const Case cases[] = {{200, 5, 20, 3},  {130, 4, 34, 3}, {300, 3, 100, 2}, {90, 4, 200, 5},
                          {128, 3, 64, 2},  {131, 3, 47, 2}, {62, 2, 36, 3},   {400, 2, 38, 2},
                          {256, 4, 130, 3}, {33, 3, 97, 4},  {1210, 2, 1100, 2},  // (more than 512 pairs a row)
                          {34, 2, 17, 2},   {22, 3, 11, 3},  {40, 4, 20, 2}};      // 2:1 across: steps and last pairs
    std::uniform_int_distribution<int> tile(1, 40);
    zt::Layout tight;
    tight.left_guard = 0;
    tight.right_pad = 0;
    for (const Case& c : cases)
        for (bool linear : {true, false})
            for (unsigned border : {1u, 0xF0u}) {
                if (!linear && border != 1) continue;
                Src s(c.sw, c.sh, rng);
                zt::Image<zot8u> t(2 * c.sw, c.sh, 1, tight);
                for (int y = 0; y < c.sh; ++y)
                    for (int x = 0; x < 2 * c.sw; ++x) t.at(x, y) = zot8u(s.at(y, x));
                const bool framed = border != 1;
                Block b = make({c.sw, c.sh}, {c.dw, c.dh}, linear);
                const std::vector<int> want = reference(s, c.dw, c.dh, linear, border);
                for (int pass = 0; pass < 2; ++pass) {
                    zt::Image<zot8u> d(2 * c.dw, c.dh, 1, zt::misaligned(pass));
                    d.fill(7);
                    const int tw = pass == 0 ? c.dw : 2 * tile(rng), th = pass == 0 ? c.dh : 2;
                    const int step = framed ? s.im.step() : t.step();
                    tiles_at(framed ? s.origin() : t.ptr(), step, d, b.p(), tw, th,
                             [&](const zot8u* src, zot8u* dst, ImagePoint off, ImageSize ts, zot8u* buf) {
                                 return linear ? zotiResizeYUV422Linear_8u_C2R(src, step, dst, d.step(), off, ts,
                                                                               BorderType(border), nullptr, b.p(), buf)
                                               : zotiResizeYUV422Nearest_8u_C2R(src, step, dst, d.step(), off, ts,
                                                                                b.p(), buf);
                             });
                    ASSERT_TRUE(d.guards_intact());
                    const int DWe = c.dw & ~1;
                    for (int y = 0; y < c.dh; ++y)
                        for (int x = 0; x < 2 * DWe; ++x)
                            ASSERT_EQ(int(d.at(x, y)), want[size_t(y) * 2 * DWe + x])
                                << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << (linear ? " linear" : " nearest")
                                << " border " << border << " tiles " << tw << "x" << th << " at " << x << "," << y;
                }
            }
}

// Ratios whose weights are multiples of 1/4 (2:1, 3:2, 1:2, 3:1, 4:1 on either axis), in each
// rounding mode: there the formula's float steps are exact, so a sample is the blend of its four
// bytes with those weights, rounded once in the mode, and the inexact flag is raised exactly when
// some written sample is no integer. The blends below are formed in double from the positions
// (i + 0.5) sw / dw - 0.5 and their weights (limited to the image with border 1, read from the
// frame with 0xF0) and rounded by the mode's rule written out; a source of multiples of 16 makes every blend exact and
// must leave the flag clear. Rows of one pair to a dozen steps of four pairs and the pairs after
// them, odd widths (the last destination column is not written); random tiles move the first pair
// and row.
TEST(ResizeYuv422, QuarterWeightsInEveryRoundingMode) {
    std::mt19937_64 rng = zt::seeded_rng("yuv422-quarters");
    std::uniform_int_distribution<int> tile(1, 8);
    zt::Layout tight;
    tight.left_guard = 0;
    tight.right_pad = 0;
    const unsigned kModes[] = {0x0000, 0x2000, 0x4000, 0x6000};  // nearest, down, up, toward zero
    auto rounded = [](double v, unsigned mode) {
        const double f = std::floor(v), d = v - f;
        if (mode == 0x2000 || mode == 0x6000) return int(f);  // the blends are not negative
        if (mode == 0x4000) return int(d > 0 ? f + 1 : f);
        return int(d < 0.5 ? f : d > 0.5 ? f + 1 : (int64_t(f) % 2 == 0 ? f : f + 1));
    };
    const int kRatio[][2] = {{2, 1}, {3, 2}, {1, 2}, {3, 1}, {4, 1}};  // source : destination
    for (const auto& rx : kRatio)
        for (const auto& ry : kRatio)
            for (int unit : {2, 3, 7, 22, 45})  // odd units: odd destination or source widths
                for (unsigned border : {1u, 0xF0u})
                    for (bool exact : {false, true}) {
                        const int dw = rx[1] * unit, sw = rx[0] * unit;
                        const int dh = ry[1] * (unit % 4 + 1), sh = std::max(2, ry[0] * (unit % 4 + 1));
                        if (sw < 4) continue;  // the linear method's least source
                        const int DWe = dw & ~1, P = sw / 2;
                        Src s(sw, sh, rng);
                        zt::Image<zot8u> t(2 * sw, sh, 1, tight);
                        for (int y = -1; y <= sh; ++y)
                            for (int x = -4; x < 2 * sw + 4; ++x) {
                                zot8u& v = s.im.at(x + 4, y + 1);
                                if (exact) v = zot8u(v & 0xF0);
                                if (y >= 0 && y < sh && x >= 0 && x < 2 * sw) t.at(x, y) = v;
                            }
                        Block b = make({sw, sh}, {dw, dh}, true);
                        const bool rep = border == 1;
                        auto lim = [rep](int64_t v, int64_t hi) { return rep ? std::min<int64_t>(std::max<int64_t>(v, 0), hi) : v; };
                        std::vector<double> blend(size_t(dh) * 2 * DWe);
                        bool anyFraction = false;
                        for (int j = 0; j < dh; ++j)
                            for (int i = 0; i < DWe; ++i)
                                for (int part = 0; part < 2; ++part) {
                                    const bool luma = part == 0;
                                    const double idx = luma ? i : i / 2;
                                    const double tx = std::fma(idx + 0.5, double(sw) / dw, -0.5);
                                    const double ty = std::fma(j + 0.5, double(sh) / dh, -0.5);
                                    const int64_t px = int64_t(std::floor(tx)), py = int64_t(std::floor(ty));
                                    const double wx = tx - std::floor(tx), wy = ty - std::floor(ty);
                                    const int64_t hi = luma ? sw - 1 : P - 1;
                                    auto at = [&](int64_t row, int64_t q) {
                                        row = lim(row, sh - 1), q = lim(q, hi);
                                        return double(luma ? s.at(row, 2 * q) : s.at(row, 4 * q + 1 + 2 * (i % 2)));
                                    };
                                    const double h0 = at(py, px) + wx * (at(py, px + 1) - at(py, px));
                                    const double h1 = at(py + 1, px) + wx * (at(py + 1, px + 1) - at(py + 1, px));
                                    const double v = h0 + wy * (h1 - h0);
                                    blend[(size_t(j) * DWe + i) * 2 + part] = v;
                                    anyFraction = anyFraction || v != std::floor(v);
                                }
                        if (exact) ASSERT_FALSE(anyFraction);
                        for (unsigned mode : kModes)
                            for (int pass = 0; pass < 2; ++pass) {
                                zt::Image<zot8u> d(2 * dw, dh, 1, zt::misaligned(pass));
                                d.fill(7);
                                const int tw = pass == 0 ? dw : 2 * tile(rng), th = pass == 0 ? dh : tile(rng);
                                const int step = rep ? t.step() : s.im.step();
                                std::uint32_t after = 0;
                                {
                                    zt::CallerMxcsr m(0x1F80 | mode);
                                    tiles_at(rep ? t.ptr() : s.origin(), step, d, b.p(), tw, th,
                                             [&](const zot8u* src, zot8u* dst, ImagePoint off, ImageSize ts, zot8u* buf) {
                                                 return zotiResizeYUV422Linear_8u_C2R(src, step, dst, d.step(), off, ts,
                                                                                      BorderType(border), nullptr, b.p(), buf);
                                             });
                                    after = zt::raw_mxcsr();
                                }
                                ASSERT_TRUE(d.guards_intact());
                                EXPECT_EQ(after & 0x3F, anyFraction ? 0x20u : 0u)
                                    << sw << "x" << sh << "->" << dw << "x" << dh << " mode " << mode << " border " << border;
                                for (int y = 0; y < dh; ++y) {
                                    for (int x = 0; x < 2 * DWe; ++x)
                                        ASSERT_EQ(int(d.at(x, y)), rounded(blend[size_t(y) * 2 * DWe + x], mode))
                                            << sw << "x" << sh << "->" << dw << "x" << dh << " mode " << mode << " border "
                                            << border << " tiles " << tw << "x" << th << " at " << x << "," << y;
                                    for (int x = 2 * DWe; x < 2 * dw; ++x) ASSERT_EQ(d.at(x, y), 7);
                                }
                            }
                    }
}

// The precision flag counts written samples only. 12x2 -> 6x4 (2:1 across, 1:2 down): luma sample i
// blends pixels 2i and 2i + 1 with weights 1/2 across and rows py, py + 1 with 1/4 or 3/4 (rows -1
// and 2 replicate rows 0 and 1). With luma pixels 8, 9 of row 0 at 1 and pixel 9 of row 1 at 2,
// all other bytes 0, sample 4 of every row is 1 ((1 + 1) / 2 in row 0, (0 + 2) / 2 in row 1, any
// blend of the two) and every other sample 0: nothing is inexact. A row of three pairs leaves a
// fourth, unwritten pair in its last step, which must not raise the flag of a value of its own.
TEST(ResizeYuv422, UnwrittenPairsRaiseNoFlag) {
    const int sw = 12, sh = 2, dw = 6, dh = 4;
    zt::Layout tight;
    tight.left_guard = 0;
    tight.right_pad = 0;
    zt::Image<zot8u> t(2 * sw, sh, 1, tight);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < 2 * sw; ++x) t.at(x, y) = 0;
    t.at(2 * 8, 0) = 1, t.at(2 * 9, 0) = 1, t.at(2 * 9, 1) = 2;
    Block b = make({sw, sh}, {dw, dh}, true);
    for (int th : {1, 4})
        for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
            zt::Image<zot8u> d(2 * dw, dh, 1);
            d.fill(7);
            std::uint32_t after = 0;
            {
                zt::CallerMxcsr m(0x1F80 | mode);
                tiles_at(t.ptr(), t.step(), d, b.p(), dw, th, [&](const zot8u* src, zot8u* dst, ImagePoint off, ImageSize ts, zot8u* buf) {
                    return zotiResizeYUV422Linear_8u_C2R(src, t.step(), dst, d.step(), off, ts, BorderReplicate, nullptr, b.p(), buf);
                });
                after = zt::raw_mxcsr();
            }
            EXPECT_EQ(after & 0x3F, 0u) << "mode " << mode << " tile rows " << th;
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < 2 * dw; ++x) ASSERT_EQ(int(d.at(x, y)), x == 8 ? 1 : 0) << x << "," << y << " mode " << mode;
        }
}

}  // namespace
