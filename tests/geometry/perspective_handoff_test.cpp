// Specifications of the affine kind given to the perspective executors: the tile, clipped to the
// destination, is warped by the affine executor of the same interpolation, type and channel count,
// whose bytes and status are the call's result. Specifications come from the affine and the
// quadrangle initialisers, over the general path, the whole-pixel shift path and edge smoothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geometry/warp/spec.h"
#include "geometry/warp_exec.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using zw::Exec;
using zw::exec;
using zw::tcode;
using zw::tname;

const char* const kInterp[] = {"", "Nearest", "Linear"};

// One specification to build: from affine coefficients (source to destination) or from a
// source and a destination quadrangle of the affine kind.
struct Case {
    const char* what;
    bool quad;
    double c[2][3];
    double dq[4][2];
    int border;
    int smooth;
};

constexpr int SW = 23, SH = 17, DW = 26, DH = 21;

const Case kCases[] = {
    {"rotation, constant", false, {{0.8, -0.5, 9.0}, {0.45, 0.9, -3.0}}, {}, 6, 0},
    {"rotation, replicate", false, {{0.8, -0.5, 9.0}, {0.45, 0.9, -3.0}}, {}, 1, 0},
    {"shear, transparent, smoothed", false, {{1.1, 0.3, 0.5}, {-0.2, 0.95, 2.25}}, {}, 7, 1},
    {"scale, in memory, smoothed", false, {{0.7, 0.0, 3.0}, {0.0, 1.2, 0.5}}, {}, 0xF0, 1},
    {"shift, constant", false, {{1, 0, 4}, {0, 1, -3}}, {}, 6, 0},
    {"shift, replicate", false, {{1, 0, -5}, {0, 1, 6}}, {}, 1, 0},
    {"quadrangle, transparent, smoothed", true, {}, {{3.5, 1.0}, {24.0, 4.5}, {20.5, 19.0}, {0.0, 15.5}}, 7, 1},
    {"quadrangle, constant in memory", true, {}, {{2.0, 2.0}, {22.0, 0.5}, {23.5, 18.0}, {3.5, 19.5}}, 0xF6, 0},
};

struct Block {
    std::vector<unsigned char> mem;
    const WarpSpec* spec() const { return reinterpret_cast<const WarpSpec*>(mem.data()); }
};

StatusCode build(const Case& k, int type, int interp, int n, Block* b) {
    const double bv[4] = {17.0, 200.0, 3.0, 96.0};
    const double sq[4][2] = {{0, 0}, {SW - 1.0, 0}, {SW - 1.0, SH - 1.0}, {0, SH - 1.0}};
    int size = 0, ib = 0;
    StatusCode st = k.quad ? zotiWarpQuadGetSize({SW, SH}, sq, {DW, DH}, k.dq, 0, type, interp, k.border,
                                                 &size, &ib)
                           : zotiWarpAffineGetSize({SW, SH}, {DW, DH}, type, k.c, interp, 1, k.border, &size, &ib);
    if (st < 0) return st;
    b->mem.assign(size_t(size), 0);
    auto* s = reinterpret_cast<WarpSpec*>(b->mem.data());
    if (k.quad)
        return interp == 1 ? zotiWarpQuadNearestInit({SW, SH}, sq, {DW, DH}, k.dq, 0, type, n, k.border, bv,
                                                     k.smooth, s)
                           : zotiWarpQuadLinearInit({SW, SH}, sq, {DW, DH}, k.dq, 0, type, n, k.border, bv,
                                                    k.smooth, s);
    return interp == 1 ? zotiWarpAffineNearestInit({SW, SH}, {DW, DH}, type, k.c, 1, n, k.border, bv, k.smooth, s)
                       : zotiWarpAffineLinearInit({SW, SH}, {DW, DH}, type, k.c, 1, n, k.border, bv, k.smooth, s);
}

struct Tile {
    ImagePoint off;
    ImageSize size;
};

// The whole destination, four tiles covering it, and a tile reaching past its corner.
const Tile kTiles[] = {{{0, 0}, {DW, DH}},      {{0, 0}, {11, 8}},  {{11, 0}, {DW - 11, 8}},
                       {{0, 8}, {11, DH - 8}},  {{11, 8}, {DW - 11, DH - 8}},
                       {{DW - 5, DH - 3}, {9, 7}}};

template <class T, int N>
void same_as_affine_executor() {
    auto rng = zt::seeded_rng("perspective handoff");
    zt::Image<T> src(SW, SH, N);
    src.fill_random(rng, -300, 300);
    for (int interp = 1; interp <= 2; ++interp) {
        const Exec<T> persp = exec<T>("Perspective", kInterp[interp], N);
        const Exec<T> aff = exec<T>("Affine", kInterp[interp], N);
        for (const Case& k : kCases) {
            Block b;
            const StatusCode init = build(k, tcode<T>(), interp, N, &b);
            ASSERT_GE(init, 0) << k.what;
            ASSERT_EQ(b.spec()->transformKind, 0) << k.what;
            for (const Tile& t : kTiles) {
                SCOPED_TRACE(testing::Message() << tname<T>() << " C" << N << " " << kInterp[interp] << " "
                                                << k.what << " tile (" << t.off.x << ", " << t.off.y << ")");
                const ImageSize clipped{std::min(t.size.width, DW - t.off.x), std::min(t.size.height, DH - t.off.y)};
                int bytes = 0;
                ASSERT_GE(zotiWarpGetBufferSize(b.spec(), t.size, &bytes), 0);
                std::vector<zot8u> buf(size_t(bytes) + 1, 0);
                zt::Image<T> want(DW, DH, N), got(DW, DH, N);
                want.fill_random(rng, -300, 300);
                got.set_pixels(want.pixels());
                const StatusCode ws = aff(src.ptr(), src.step(), &want.at(t.off.x, t.off.y), want.step(), t.off,
                                          clipped, b.spec(), buf.data());
                const StatusCode gs = persp(src.ptr(), src.step(), &got.at(t.off.x, t.off.y), got.step(), t.off,
                                            t.size, b.spec(), buf.data() + 1);
                EXPECT_EQ(gs, ws);
                EXPECT_GE(gs, 0);
                EXPECT_NE(gs, StatusDstRoiClipped);
                const std::vector<T> w = want.pixels(), g = got.pixels();
                EXPECT_EQ(std::memcmp(w.data(), g.data(), w.size() * sizeof(T)), 0);
                EXPECT_TRUE(got.guards_intact());
            }
        }
    }
}

TEST(PerspectiveHandoff, AffineSpecificationGivesTheAffineExecutorsBytes) {
    same_as_affine_executor<zot8u, 1>();
    same_as_affine_executor<zot8u, 3>();
    same_as_affine_executor<zot8u, 4>();
    same_as_affine_executor<zot16u, 1>();
    same_as_affine_executor<zot16u, 3>();
    same_as_affine_executor<zot16u, 4>();
    same_as_affine_executor<zot16s, 1>();
    same_as_affine_executor<zot16s, 3>();
    same_as_affine_executor<zot16s, 4>();
    same_as_affine_executor<zot32f, 1>();
    same_as_affine_executor<zot32f, 3>();
    same_as_affine_executor<zot32f, 4>();
}

// The perspective executor's own checks come first and keep their order; the statuses of the
// affine executor (here a border word made invalid in the record) come back unchanged; the
// tile reaching past the destination gives no clipping warning.
TEST(PerspectiveHandoff, StatusesAroundTheHandoff) {
    Block b;
    ASSERT_EQ(build(kCases[0], 5, 2, 1, &b), 0);
    Block bad = b;  // spans point into b: only the fields below are read before they are used
    zt::Image<zot16u> src(SW, SH), dst(DW, DH);
    dst.fill(3);
    std::vector<zot8u> buf(1 << 16);
    struct Row {
        ImagePoint off;
        ImageSize size;
        int sstep;
        int border;
        StatusCode want;
    };
    const Row rows[] = {
        {{0, 0}, {-1, 4}, 64, 6, StatusBadSize},
        {{0, 0}, {0, 4}, 64, 6, StatusNothingDone},
        {{0, 0}, {4, 4}, 63, 6, StatusBadStep},
        {{DW, 0}, {4, 4}, 64, 6, StatusOutOfRange},
        {{0, 0}, {4, 4}, 64, 0x12, StatusBadBorder},
        {{0, 0}, {4, 4}, 64, 0x103, StatusBadBorder},
    };
    for (const Row& r : rows) {
        reinterpret_cast<WarpSpec*>(bad.mem.data())->borderType = r.border;
        const StatusCode got = zotiWarpPerspectiveLinear_16u_C1R(src.ptr(), r.sstep == 64 ? src.step() : 63,
                                                                 dst.ptr(), dst.step(), r.off, r.size,
                                                                 bad.spec(), buf.data());
        EXPECT_EQ(got, r.want) << "row " << (&r - rows);
        for (zot16u v : dst.pixels()) ASSERT_EQ(v, 3) << "row " << (&r - rows);
    }
    EXPECT_EQ(zotiWarpPerspectiveLinear_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0},
                                                {DW + 4, DH + 1}, b.spec(), buf.data()),
              StatusOk);
    EXPECT_EQ(zotiWarpAffineLinear_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0},
                                           {DW + 4, DH + 1}, b.spec(), buf.data()),
              StatusDstRoiClipped);
    // Another interpolation, type or channel count than the specification's is a mismatch.
    EXPECT_EQ(zotiWarpPerspectiveNearest_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {4, 4},
                                                 b.spec(), buf.data()),
              StatusSpecMismatch);
    EXPECT_EQ(zotiWarpPerspectiveLinear_16u_C3R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {4, 4},
                                                b.spec(), buf.data()),
              StatusSpecMismatch);
}

// A source quadrangle that misses the destination: the stored status is returned before the
// handoff, and nothing is written.
TEST(PerspectiveHandoff, StoredStatusBeforeTheHandoff) {
    const Case far{"far", false, {{1, 0.1, 400}, {0, 1, 0}}, {}, 7, 0};
    Block b;
    ASSERT_EQ(build(far, 1, 1, 1, &b), StatusQuadMissesImage);
    zt::Image<zot8u> src(SW, SH), dst(DW, DH);
    dst.fill(9);
    std::vector<zot8u> buf(1 << 16);
    EXPECT_EQ(zotiWarpPerspectiveNearest_8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0},
                                                {DW + 3, DH}, b.spec(), buf.data()),
              StatusQuadMissesImage);
    for (zot8u v : dst.pixels()) ASSERT_EQ(v, 9);
}

TEST(PerspectiveHandoff, CubicAffineSpecificationGivesTheAffineCubicBytes) {
    const double sq[4][2] = {{0, 0}, {SW - 1.0, 0}, {SW - 1.0, SH - 1.0}, {0, SH - 1.0}};
    const double dq[4][2] = {{3.5, 1.0}, {24.0, 4.5}, {20.5, 19.0}, {0.0, 15.5}};
    int size = 0, ib = 0;
    ASSERT_EQ(zotiWarpQuadGetSize({SW, SH}, sq, {DW, DH}, dq, 0, 1, 6, 0xF0, &size, &ib), 0);
    std::vector<unsigned char> mem(static_cast<size_t>(size));
    std::vector<zot8u> init(size_t(ib) + 1);
    auto* s = reinterpret_cast<WarpSpec*>(mem.data());
    ASSERT_EQ(zotiWarpQuadCubicInit({SW, SH}, sq, {DW, DH}, dq, 0, 1, 1, 0.0, 0.5, 0xF0, nullptr, 0, s, init.data()),
              0);
    ASSERT_EQ(s->transformKind, 0);
    // All four sides are declared in memory: the source lies inside a larger image with a margin
    // of four pixels, which the cubic taps past the edges read.
    zt::Image<zot8u> big(SW + 8, SH + 8), viaPersp(DW, DH), viaAffine(DW, DH);
    for (int y = 0; y < SH + 8; ++y)
        for (int x = 0; x < SW + 8; ++x) big.at(x, y) = zot8u((37 * x + 11 * y * y) & 255);
    const zot8u* src = &big.at(4, 4);
    viaPersp.fill(5);
    viaAffine.fill(5);
    std::vector<zot8u> buf(1 << 16);
    const StatusCode a = zotiWarpAffineCubic_8u_C1R(src, big.step(), viaAffine.ptr(), viaAffine.step(), {0, 0},
                                                    {DW, DH}, s, buf.data());
    EXPECT_EQ(zotiWarpPerspectiveCubic_8u_C1R(src, big.step(), viaPersp.ptr(), viaPersp.step(), {0, 0},
                                              {DW, DH}, s, buf.data()),
              a);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(viaPersp.pixels(), viaAffine.pixels());
    bool changed = false;
    for (zot8u v : viaPersp.pixels()) changed |= v != 5;
    EXPECT_TRUE(changed);
}

}  // namespace
