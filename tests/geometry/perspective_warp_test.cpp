// The exported perspective warp: size query, initialisers and executors.
//
// Statuses and their order as tables of calls (one fault per row, rows with two faults to show the
// order, nothing written on failure). The specification's fields for worked geometries (identity,
// a diagonal map, grown outer rectangles, a clipped region, a missed destination, a horizon
// crossing the destination). Whole warps through the executors over maps whose positions are exact
// in binary (w = 1 and coefficients of a few bits), so that the per-pixel reference is plain
// arithmetic: nearest floor(p + 0.5), bilinear floor-based with the border rule of each kind,
// for every type, channel count and border kind, on whole images and on tiles, with padded steps
// and guarded images.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/perspective/spec.h"
#include "geometry/smooth_check.h"
#include "support/image.h"
#include "zotip.h"

namespace {

const ImageRect kInf{-1073741824, -1073741824, 2147483647, 2147483647};
const double kId[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

struct Block {
    std::vector<unsigned char> bytes;
    WarpSpec* spec() { return reinterpret_cast<WarpSpec*>(bytes.data()); }
};

Block make(int interp, ImageSize src, ImageRect roi, ImageSize dst, int type, const double c[3][3],
           int dir, int ch, int border, const double* bv, int smooth, StatusCode* st,
           double b = 0.0, double cc = 0.5) {
    int size = 0, ib = 0;
    StatusCode q = zotiWarpPerspectiveGetSize(src, roi, dst, type, c, interp, dir, border, &size, &ib);
    Block blk;
    blk.bytes.assign(size > 0 ? size_t(size) + 64 : 1024, 0xEE);
    unsigned char init[64];
    if (interp == 1)
        *st = zotiWarpPerspectiveNearestInit(src, roi, dst, type, c, dir, ch, border, bv, smooth, blk.spec());
    else if (interp == 2)
        *st = zotiWarpPerspectiveLinearInit(src, roi, dst, type, c, dir, ch, border, bv, smooth, blk.spec());
    else
        *st = zotiWarpPerspectiveCubicInit(src, roi, dst, type, c, dir, ch, b, cc, border, bv, smooth,
                                           blk.spec(), init);
    if (q >= 0 && size > 0)  // the initialiser writes within the reported size
        for (size_t i = size_t(size); i < blk.bytes.size(); ++i) EXPECT_EQ(blk.bytes[i], 0xEE) << i;
    return blk;
}

TEST(PerspectiveSpec, SizeQueryChecksInOrder) {
    const double deg[3][3] = {{1, 2, 0}, {2, 4, 0}, {0, 0, 1}};
    const double tall[3][3] = {{1, 0, 0}, {0, 1e8, 0}, {0, 0, 1}};  // source to destination
    struct Row {
        ImageSize src;
        ImageRect roi;
        ImageSize dst;
        int type;
        const double (*c)[3];
        int interp, dir, border;
        bool nullOut;
        StatusCode want;
    } rows[] = {
        {{8, 8}, kInf, {8, 8}, 1, kId, 2, 1, 0x100, false, StatusBadBorder},
        {{8, 8}, kInf, {8, 8}, 1, kId, 2, 1, 0x12, false, StatusBadBorder},     // kind 2
        {{8, 8}, kInf, {8, 8}, 1, nullptr, 2, 1, 0xF0, false, StatusNullPointer},
        {{8, 8}, kInf, {8, 8}, 1, kId, 2, 1, 0xF0, true, StatusNullPointer},
        {{0, 8}, kInf, {8, 8}, 99, kId, 2, 1, 0xF0, false, StatusBadSize},     // before the type
        {{8, 8}, {-1, 0, 4, 4}, {8, 8}, 99, kId, 2, 1, 0xF0, false, StatusDegenerateRect},
        {{8, 8}, {8, 0, 4, 4}, {8, 8}, 1, kId, 2, 1, 0xF0, false, StatusDegenerateRect},
        {{8, 8}, {0, 0, 0, 4}, {8, 8}, 1, kId, 2, 1, 0xF0, false, StatusDegenerateRect},
        {{8, 8}, kInf, {8, 8}, 99, kId, 3, 1, 0xF0, false, StatusBadDataType},
        {{8, 8}, kInf, {8, 8}, 1, kId, 3, 7, 0xF0, false, StatusBadInterpolation},
        {{8, 8}, kInf, {8, 8}, 1, kId, 2, 7, 0xF0, false, StatusBadDirection},
        {{1, 8}, kInf, {8, 8}, 1, deg, 2, 1, 0xF0, false, StatusBadSize},      // before the coefficients
        {{8, 8}, kInf, {8, 8}, 1, deg, 2, 1, 0xF0, false, StatusDegenerateCoeffs},
        {{8, 8}, kInf, {8, 300000000}, 1, tall, 2, 0, 0xF0, false, StatusBadSize},  // size too large
    };
    for (const Row& r : rows) {
        int size = -5, ib = -5;
        const StatusCode st = zotiWarpPerspectiveGetSize(r.src, r.roi, r.dst, r.type, r.c, r.interp, r.dir,
                                                         r.border, r.nullOut ? nullptr : &size, &ib);
        EXPECT_EQ(st, r.want) << "row " << (&r - rows);
        EXPECT_EQ(size, -5);
        EXPECT_EQ(ib, -5);
    }
}

TEST(PerspectiveSpec, InitialiserChecksInOrder) {
    const double deg[3][3] = {{1, 2, 0}, {2, 4, 0}, {0, 0, 1}};
    const double bv[4] = {1, 2, 3, 4};
    struct Row {
        int interp;
        ImageSize src;
        ImageRect roi;
        int type;
        const double (*c)[3];
        int dir, ch, border;
        const double* bv;
        int smooth;
        bool nullSpec, nullBuf;
        StatusCode want;
    } rows[] = {
        {2, {8, 8}, kInf, 1, kId, 1, 1, 0x106, nullptr, 0, true, false, StatusBadBorder},
        {2, {8, 8}, kInf, 1, kId, 1, 1, 0xF0, bv, 0, true, false, StatusNullPointer},
        {2, {8, 8}, kInf, 1, nullptr, 1, 1, 0xF0, bv, 0, false, false, StatusNullPointer},
        {2, {0, 8}, kInf, 99, kId, 1, 1, 0xF0, bv, 0, false, false, StatusBadSize},
        {2, {8, 8}, {0, 9, 1, 1}, 99, kId, 1, 1, 0xF0, bv, 0, false, false, StatusDegenerateRect},
        {2, {8, 8}, kInf, 99, kId, 7, 1, 0xF0, bv, 0, false, false, StatusBadDataType},
        {2, {8, 8}, kInf, 1, kId, 7, 1, 6, nullptr, 0, false, false, StatusBadDirection},
        {2, {8, 8}, kInf, 1, kId, 1, 2, 6, nullptr, 0, false, false, StatusNullPointer},
        {1, {8, 8}, kInf, 1, kId, 1, 2, 0x16, bv, 1, false, false, StatusBadChannelCount},
        {1, {8, 8}, {0, 0, 4, 4}, 1, kId, 1, 1, 0x16, bv, 1, false, false, StatusUnsupportedMode},
        {6, {8, 8}, kInf, 1, kId, 1, 1, 1, bv, 1, false, true, StatusUnsupportedMode},
        {6, {8, 8}, kInf, 1, kId, 1, 1, 0xF0, bv, 0, false, true, StatusNullPointer},
        {6, {1, 8}, kInf, 1, deg, 1, 1, 0xF0, bv, 0, false, false, StatusBadSize},
        {1, {8, 8}, kInf, 1, deg, 1, 1, 0xF0, bv, 0, false, false, StatusDegenerateCoeffs},
        {1, {8, 8}, {0, 0, 1, 4}, 1, kId, 1, 1, 0xF0, bv, 0, false, false, StatusDegenerateCoeffs},
    };
    for (const Row& r : rows) {
        std::vector<unsigned char> blk(4096, 0xEE);
        WarpSpec* s = r.nullSpec ? nullptr : reinterpret_cast<WarpSpec*>(blk.data());
        unsigned char buf[64];
        StatusCode st;
        if (r.interp == 1)
            st = zotiWarpPerspectiveNearestInit(r.src, r.roi, {8, 8}, r.type, r.c, r.dir, r.ch, r.border, r.bv,
                                                r.smooth, s);
        else if (r.interp == 2)
            st = zotiWarpPerspectiveLinearInit(r.src, r.roi, {8, 8}, r.type, r.c, r.dir, r.ch, r.border, r.bv,
                                               r.smooth, s);
        else
            st = zotiWarpPerspectiveCubicInit(r.src, r.roi, {8, 8}, r.type, r.c, r.dir, r.ch, 0, 0.5, r.border,
                                              r.bv, r.smooth, s, r.nullBuf ? nullptr : buf);
        EXPECT_EQ(st, r.want) << "row " << (&r - rows);
        if (st != StatusDegenerateCoeffs)  // the checks before the geometry leave the block alone
            for (unsigned char v : blk) ASSERT_EQ(v, 0xEE) << "row " << (&r - rows);
    }
}

TEST(PerspectiveSpec, WorkedGeometries) {
    StatusCode st;
    int size = 0, ib = 0;
    // Identity, linear, all sides in memory: inner rows 0 .. H - 1, spans (0, W - 1), no outer.
    {
        Block b = make(2, {20, 15}, kInf, {20, 15}, 1, kId, 1, 1, 0xF0, nullptr, 0, &st);
        EXPECT_EQ(st, 0);
        const WarpSpec* s = b.spec();
        EXPECT_EQ(s->innerFirstRow, 0);
        EXPECT_EQ(s->innerLastRow, 14);
        EXPECT_EQ(s->pOuterSpans, nullptr);
        EXPECT_EQ(s->transformKind, 1);
        for (int y = 0; y < 15; ++y) {
            EXPECT_EQ(s->pInnerSpans[y].left, 0);
            EXPECT_EQ(s->pInnerSpans[y].right, 19);
        }
        EXPECT_EQ(zotiWarpPerspectiveGetSize({20, 15}, kInf, {20, 15}, 1, kId, 2, 1, 0xF0, &size, &ib), 0);
        EXPECT_EQ(size, 352 + 8 * 14);
        EXPECT_EQ(ib, 64);
    }
    // Direction 0 stores the adjugate: diag(2, 2, 1) becomes diag(2, 2, 4).
    {
        const double d[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
        Block b = make(2, {20, 15}, kInf, {20, 15}, 1, d, 0, 1, 0xF0, nullptr, 0, &st);
        const double want[9] = {2, 0, 0, 0, 2, 0, 0, 0, 4};
        for (int k = 0; k < 9; ++k) EXPECT_EQ(b.spec()->coeffs[k], want[k]) << k;
    }
    // Nearest, constant, unbounded: outer rows 0 .. H - 1 directly after the inner table.
    {
        const double bv[1] = {7};
        Block b = make(1, {20, 15}, kInf, {20, 15}, 1, kId, 1, 1, 6, bv, 0, &st);
        EXPECT_EQ(st, 0);
        const WarpSpec* s = b.spec();
        EXPECT_EQ(s->outerFirstRow, 0);
        EXPECT_EQ(s->outerLastRow, 14);
        EXPECT_EQ(s->pOuterSpans, s->pInnerSpans + 15);
        EXPECT_EQ(s->borderValue[0], 7.0);
        EXPECT_EQ(s->srcRoiGiven, 0);
        EXPECT_EQ(zotiWarpPerspectiveGetSize({20, 15}, kInf, {20, 15}, 1, kId, 1, 1, 6, &size, &ib), 0);
        EXPECT_EQ(size, 376 + 16 * 14);
    }
    // A bounded region past the source: 48, clipped, bounded; the nearest word 0x16 stored as 0x17
    // without border values, the cubic one kept with an outer table from the region itself.
    {
        const double bv[1] = {7};
        Block b = make(1, {20, 15}, {10, 5, 20, 20}, {20, 15}, 1, kId, 1, 1, 0x16, bv, 0, &st);
        EXPECT_EQ(st, StatusDstRoiClipped);
        const WarpSpec* s = b.spec();
        EXPECT_EQ(s->storedStatus, 0);
        EXPECT_EQ(s->srcRoi.width, 10);
        EXPECT_EQ(s->srcRoi.height, 10);
        EXPECT_EQ(s->srcRoiGiven, 1);
        EXPECT_EQ(s->borderType, 0x17);
        EXPECT_EQ(s->borderValue[0], 0.0);
        EXPECT_EQ(s->pOuterSpans, nullptr);
        Block c = make(6, {20, 15}, {10, 5, 20, 20}, {20, 15}, 1, kId, 1, 1, 0x16, bv, 0, &st);
        EXPECT_EQ(c.spec()->borderType, 0x16);
        EXPECT_EQ(c.spec()->borderValue[0], 7.0);
        EXPECT_NE(c.spec()->pOuterSpans, nullptr);
    }
    // A map that sends the source outside the destination.
    {
        const double far[3][3] = {{1, 0, -500}, {0, 1, 0}, {0, 0, 1}};  // destination to source
        Block b = make(2, {20, 15}, kInf, {20, 15}, 1, far, 1, 1, 7, nullptr, 0, &st);
        EXPECT_EQ(st, StatusQuadMissesImage);
        EXPECT_EQ(b.spec()->storedStatus, StatusQuadMissesImage);
        EXPECT_EQ(b.spec()->innerFirstRow, -1);
        EXPECT_EQ(b.spec()->innerLastRow, -2);
        EXPECT_EQ(zotiWarpPerspectiveGetSize({20, 15}, kInf, {20, 15}, 1, far, 2, 1, 7, &size, &ib), 30);
        EXPECT_EQ(size, 352);
        EXPECT_EQ(zotiWarpPerspectiveGetSize({20, 15}, kInf, {20, 15}, 1, far, 6, 1, 7, &size, &ib), 30);
        EXPECT_EQ(size, 376);
        const double bv[1] = {7};
        Block n = make(1, {20, 15}, kInf, {20, 15}, 1, far, 1, 1, 6, bv, 0, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(n.spec()->outerFirstRow, -1);
        EXPECT_EQ(n.spec()->outerLastRow, -2);
        EXPECT_EQ(zotiWarpPerspectiveGetSize({20, 15}, kInf, {20, 15}, 1, far, 1, 1, 6, &size, &ib), 0);
        EXPECT_EQ(size, 376);
        make(2, {20, 15}, kInf, {20, 15}, 1, far, 1, 1, 0x16, bv, 0, &st);
        EXPECT_EQ(st, StatusQuadMissesImage);  // the linear miss is exempt only for the words 6, 1
    }
    // Replicated border whose denominator changes sign at column 100 of a 200-wide destination.
    {
        const double h[3][3] = {{1, 0, 0}, {0, 1, 0}, {-0.01, 0, 1}};
        make(2, {20, 15}, kInf, {200, 15}, 1, h, 1, 1, 1, nullptr, 0, &st);
        EXPECT_EQ(st, StatusDegenerateCoeffs);
        // Rows (1, 2, 1), (2, 4, 0), (1, 0, 1): the 2 x 2 block is singular but t = -4 passes.
        const double ok[3][3] = {{1, 2, 1}, {2, 4, 0}, {1, 0, 1}};
        EXPECT_TRUE(zot::persp::coeffs_ok(&ok[0][0]));
        const double sing[3][3] = {{1, 2, 0}, {2, 4, 0}, {0, 0, 1}};
        EXPECT_FALSE(zot::persp::coeffs_ok(&sing[0][0]));
        const double tiny[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1e-201}};
        EXPECT_EQ(zotiWarpPerspectiveGetSize({20, 15}, kInf, {20, 15}, 1, tiny, 2, 1, 0xF0, &size, &ib),
                  StatusDegenerateCoeffs);
    }
}

// --- Whole warps over exact maps ------------------------------------------------------------------

template <class T, int C>
struct Types {
    using type = T;
    static constexpr int channels = C;
};
template <class P>
class PerspectiveWarp : public ::testing::Test {};
using All = ::testing::Types<Types<zot8u, 1>, Types<zot8u, 3>, Types<zot8u, 4>, Types<zot16u, 1>,
                             Types<zot16u, 3>, Types<zot16u, 4>, Types<zot16s, 1>, Types<zot16s, 3>,
                             Types<zot16s, 4>, Types<zot32f, 1>, Types<zot32f, 3>, Types<zot32f, 4>>;
TYPED_TEST_SUITE(PerspectiveWarp, All);

template <class T>
constexpr int code() {
    return std::is_same_v<T, zot8u> ? 1 : std::is_same_v<T, zot16u> ? 5 : std::is_same_v<T, zot16s> ? 7 : 13;
}

template <class T, int C>
StatusCode run(int interp, const T* s, int ss, T* d, int ds, ImagePoint o, ImageSize z, const WarpSpec* sp,
               zot8u* b);
#define ZT_RUN(t, ch)                                                                                  \
    template <>                                                                                        \
    StatusCode run<zot##t, ch>(int interp, const zot##t* s, int ss, zot##t* d, int ds, ImagePoint o,    \
                               ImageSize z, const WarpSpec* sp, zot8u* b) {                            \
        return interp == 1   ? zotiWarpPerspectiveNearest_##t##_C##ch##R(s, ss, d, ds, o, z, sp, b)    \
               : interp == 2 ? zotiWarpPerspectiveLinear_##t##_C##ch##R(s, ss, d, ds, o, z, sp, b)     \
                             : zotiWarpPerspectiveCubic_##t##_C##ch##R(s, ss, d, ds, o, z, sp, b);     \
    }
ZT_RUN(8u, 1) ZT_RUN(8u, 3) ZT_RUN(8u, 4) ZT_RUN(16u, 1) ZT_RUN(16u, 3) ZT_RUN(16u, 4)
ZT_RUN(16s, 1) ZT_RUN(16s, 3) ZT_RUN(16s, 4) ZT_RUN(32f, 1) ZT_RUN(32f, 3) ZT_RUN(32f, 4)
#undef ZT_RUN

// Destination to source: X = 0.75 x + 0.25 y - 3.375, Y = -0.25 x + 0.75 y + 2.625, w = 1; every
// position an odd multiple of 1/8: never a half-way point of the nearest rounding, an integer or a
// span edge.
const double kExact[3][3] = {{0.75, 0.25, -3.375}, {-0.25, 0.75, 2.625}, {0, 0, 1}};

TYPED_TEST(PerspectiveWarp, ExactMapsEveryBorderWholeAndTiled) {
    using T = typename TypeParam::type;
    constexpr int C = TypeParam::channels;
    auto rng = zt::seeded_rng("perspective warp");
    const int SW = 23, SH = 19, DW = 37, DH = 29;
    zt::Image<T> src(SW, SH, C);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW * C; ++x) src.row(y)[x] = T(rng() % 200);
    const double bvals[4] = {17, 34, 51, 68};
    struct Case {
        int interp, border;
        ImageRect roi;
    } cases[] = {{1, 6, kInf}, {1, 1, kInf}, {1, 7, kInf}, {1, 0xF7, {2, 3, 15, 12}},
                 {2, 6, kInf}, {2, 1, kInf}, {2, 7, kInf}, {2, 0x16, {2, 3, 15, 12}}};
    for (const Case& cs : cases) {
        StatusCode st;
        Block blk = make(cs.interp, {SW, SH}, cs.roi, {DW, DH}, code<T>(), kExact, 1, C, cs.border, bvals, 0, &st);
        ASSERT_EQ(st, 0) << cs.interp << " " << cs.border;
        const bool bounded = cs.roi.width != kInf.width;
        const int rx0 = bounded ? cs.roi.x : 0, ry0 = bounded ? cs.roi.y : 0;
        const int rx1 = bounded ? cs.roi.x + cs.roi.width - 1 : SW - 1;
        const int ry1 = bounded ? cs.roi.y + cs.roi.height - 1 : SH - 1;
        const int kind = bounded ? 7 : cs.border & 15;
        // The reference, per pixel, from a destination prefilled with 99.
        std::vector<T> want(size_t(DW) * DH * C, T(99));
        auto sp = [&](long r, long c, int ch) { return double(src.row(int(r))[c * C + ch]); };
        for (int y = 0; y < DH; ++y)
            for (int x = 0; x < DW; ++x) {
                const double X = kExact[0][0] * x + kExact[0][1] * y + kExact[0][2];
                const double Y = kExact[1][0] * x + kExact[1][1] * y + kExact[1][2];
                T* o = &want[(size_t(y) * DW + x) * C];
                const bool inRoi = X >= rx0 && X <= rx1 && Y >= ry0 && Y <= ry1;
                if (kind == 7 && !inRoi) continue;
                for (int ch = 0; ch < C; ++ch) {
                    double v;
                    if (cs.interp == 1) {
                        long c = long(std::floor(X + 0.5)), r = long(std::floor(Y + 0.5));
                        if (kind == 6 && (c < 0 || c >= SW || r < 0 || r >= SH)) v = bvals[ch];
                        else v = sp(std::clamp(r, 0L, long(SH - 1)), std::clamp(c, 0L, long(SW - 1)), ch);
                    } else {
                        const long c = long(std::floor(X)), r = long(std::floor(Y));
                        const double fx = X - c, fy = Y - r;
                        auto tap = [&](long i, long j) {
                            if (kind == 1) return sp(std::clamp(i, 0L, long(SH - 1)), std::clamp(j, 0L, long(SW - 1)), ch);
                            if (i < 0 || i >= SH || j < 0 || j >= SW) return kind == 6 ? bvals[ch] : 0.0;
                            return sp(i, j, ch);
                        };
                        const double l = tap(r, c) + fy * (tap(r + 1, c) - tap(r, c));
                        const double rr = tap(r, c + 1) + fy * (tap(r + 1, c + 1) - tap(r, c + 1));
                        v = l + fx * (rr - l);
                        if (!std::is_same_v<T, float>) v = std::nearbyint(v);
                    }
                    o[ch] = T(v);
                }
            }
        // The whole destination in one call, then in tiles of a fresh destination.
        for (int tiled = 0; tiled < 2; ++tiled) {
            zt::Image<T> dst(DW, DH, C);
            dst.fill(T(99));
            std::vector<zot8u> buf(size_t(128 * (DW + 3) / 4 * 4 + 192 + 64));
            const int tw = tiled ? 10 : DW, th = tiled ? 7 : DH;
            for (int ty = 0; ty < DH; ty += th)
                for (int tx = 0; tx < DW; tx += tw) {
                    const T* sptr = &src.at(rx0, ry0);
                    const StatusCode r = run<T, C>(cs.interp, sptr, src.step(), &dst.at(tx, ty), dst.step(),
                                                   {tx, ty}, {tw, th}, blk.spec(), buf.data() + 3);
                    const bool clipped = tx + tw > DW || ty + th > DH;
                    EXPECT_TRUE(r == (clipped ? 48 : 0) || r == 30) << r;
                }
            const auto got = dst.pixels();
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(double(got[i]), double(want[i]))
                    << "interp " << cs.interp << " border " << cs.border << " tiled " << tiled << " pixel ("
                    << (i / C) % DW << ", " << (i / C) / DW << ") channel " << i % C;
            EXPECT_TRUE(dst.guards_intact());
        }
    }
}

TEST(PerspectiveWarpEntry, ExecutorChecksInOrder) {
    StatusCode st;
    const double bv[1] = {5};
    Block blk = make(2, {16, 16}, kInf, {16, 16}, 5, kId, 1, 1, 6, bv, 0, &st);
    Block miss;
    {
        const double far[3][3] = {{1, 0, -500}, {0, 1, 0}, {0, 0, 1}};
        miss = make(2, {16, 16}, kInf, {16, 16}, 5, far, 1, 1, 7, nullptr, 0, &st);
    }
    zt::Image<zot16u> src(16, 16), dst(16, 16);
    dst.fill(3);
    std::vector<zot8u> buf(4096);
    const WarpSpec* s = blk.spec();
    struct Row {
        const zot16u* src;
        int sstep;
        ImagePoint off;
        ImageSize size;
        const WarpSpec* spec;
        bool nullBuf;
        StatusCode want;
    } rows[] = {
        {nullptr, 64, {0, 0}, {4, 4}, s, false, StatusNullPointer},
        {src.ptr(), 64, {0, 0}, {4, 4}, s, true, StatusNullPointer},
        {src.ptr(), 64, {0, 0}, {-1, 0}, s, false, StatusBadSize},
        {src.ptr(), 64, {0, 0}, {0, -1}, s, false, StatusBadSize},
        {src.ptr(), 63, {0, 0}, {0, 4}, s, false, StatusNothingDone},  // before the step test
        {src.ptr(), 63, {0, 0}, {4, 4}, s, false, StatusBadStep},
        {src.ptr(), 64, {16, 0}, {4, 4}, s, false, StatusOutOfRange},
        {src.ptr(), 64, {0, -1}, {4, 4}, s, false, StatusOutOfRange},
        {src.ptr(), 64, {0, 0}, {4, 4}, miss.spec(), false, StatusQuadMissesImage},
        {src.ptr(), 64, {14, 0}, {4, 4}, s, false, StatusDstRoiClipped},
    };
    for (const Row& r : rows) {
        const StatusCode got = zotiWarpPerspectiveLinear_16u_C1R(r.src, r.sstep == 64 ? src.step() : 63, dst.ptr(),
                                                                 dst.step(), r.off, r.size, r.spec,
                                                                 r.nullBuf ? nullptr : buf.data());
        EXPECT_EQ(got, r.want) << "row " << (&r - rows);
        if (got < 0 || got == 1 || got == 30)
            for (zot16u v : dst.pixels()) ASSERT_EQ(v, 3) << "row " << (&r - rows);
    }
    // The specification's identity: another family, type or channel count is a mismatch.
    EXPECT_EQ(zotiWarpPerspectiveNearest_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {4, 4}, s,
                                                 buf.data()),
              StatusSpecMismatch);
    EXPECT_EQ(zotiWarpPerspectiveLinear_16s_C1R(reinterpret_cast<const zot16s*>(src.ptr()), src.step(),
                                                reinterpret_cast<zot16s*>(dst.ptr()), dst.step(), {0, 0}, {4, 4},
                                                s, buf.data()),
              StatusSpecMismatch);
    // The tile's size is tested before the record: a negative extent is refused and an empty tile
    // answered whatever the record holds (the affine executors test the record between the two).
    for (auto [size, want] : {std::pair{ImageSize{0, -1}, StatusBadSize}, {ImageSize{-1, 4}, StatusBadSize},
                              {ImageSize{0, 4}, StatusNothingDone}, {ImageSize{4, 4}, StatusSpecMismatch}})
        EXPECT_EQ(zotiWarpPerspectiveNearest_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, size, s,
                                                     buf.data()),
                  want)
            << size.width << " x " << size.height;
    // A border value too large for 32 bits saturates by its sign (see BorderValueSaturates).
    const double huge[1] = {1e12};
    const double far[3][3] = {{1, 0, -500}, {0, 1, 0}, {0, 0, 1}};
    Block hf = make(2, {16, 16}, kInf, {16, 16}, 5, far, 1, 1, 6, huge, 0, &st);
    EXPECT_EQ(zotiWarpPerspectiveLinear_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {4, 4},
                                                hf.spec(), buf.data()),
              0);
    EXPECT_EQ(dst.at(0, 0), 65535);
}

// The constant border value converted to the element type: rounded in the caller's mode, then
// saturated; a value beyond the 32-bit range saturates by its sign (3e9 is above 255, not below 0),
// NaN gives the lowest value. 32f rounds to single precision. Every pixel of a map that sends the
// whole destination outside the source takes the converted value.
template <class T>
void border_case(double v, unsigned mode, double want) {
    StatusCode st;
    const double bv[1] = {v};
    const double far[3][3] = {{1, 0, -500}, {0, 1, 0}, {0, 0, 1}};
    Block b = make(1, {16, 16}, kInf, {16, 16}, code<T>(), far, 1, 1, 6, bv, 0, &st);
    ASSERT_EQ(st, 0);
    zt::Image<T> src(16, 16), dst(16, 16);
    dst.fill(T(7));
    std::vector<zot8u> buf(4096);
    const unsigned saved = _mm_getcsr();
    _mm_setcsr((saved & ~0x6000u) | mode);
    const StatusCode r = run<T, 1>(1, src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {16, 16}, b.spec(),
                                   buf.data());
    _mm_setcsr(saved);
    EXPECT_EQ(r, 0);
    for (T got : dst.pixels()) ASSERT_EQ(double(got), want) << v << " mode " << mode;
}

TEST(PerspectiveWarpEntry, BorderValueSaturates) {
    const double nan = std::nan("");
    const unsigned kNear = 0, kDown = 0x2000, kZero = 0x6000;
    border_case<zot8u>(3.0e9, kNear, 255);
    border_case<zot8u>(-3.0e9, kNear, 0);
    border_case<zot8u>(HUGE_VAL, kNear, 255);
    border_case<zot8u>(-HUGE_VAL, kNear, 0);
    border_case<zot8u>(2147483647.6, kNear, 255);  // rounds to 2^31, outside the 32-bit range
    border_case<zot8u>(300.0, kNear, 255);
    border_case<zot8u>(nan, kNear, 0);
    border_case<zot8u>(2.5, kNear, 2);  // ties to even in the default mode
    border_case<zot8u>(2.7, kZero, 2);  // the caller's mode rounds the value
    border_case<zot16u>(1e12, kNear, 65535);
    border_case<zot16u>(-1.0, kNear, 0);
    border_case<zot16u>(65535.4, kNear, 65535);
    border_case<zot16s>(3.0e9, kNear, 32767);
    border_case<zot16s>(-3.0e9, kNear, -32768);
    border_case<zot16s>(-2.5, kDown, -3);
    border_case<zot16s>(nan, kNear, -32768);
    border_case<zot32f>(3.0e9, kNear, 3.0e9);
    border_case<zot32f>(-1e39, kNear, -HUGE_VAL);  // beyond single precision: an infinity
}

// A horizon between the last two destination columns (or rows) of a replicated border is refused
// by the size query and every initialiser, as one in the middle is; one just beyond the last
// column is accepted. Destination to source, w = 1 - x / 198.5 (or y): zero between 198 and 199.
TEST(PerspectiveSpec, HorizonAtTheLastColumnOrRow) {
    const double col[3][3] = {{1, 0, 0}, {0, 1, 0}, {-2.0 / 397, 0, 1}};
    const double row[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, -2.0 / 397, 1}};
    const double past[3][3] = {{1, 0, 0}, {0, 1, 0}, {-2.0 / 399, 0, 1}};  // zero at 199.5
    struct Case {
        const double (*c)[3];
        StatusCode want;
    } cases[] = {{col, StatusDegenerateCoeffs}, {row, StatusDegenerateCoeffs}, {past, StatusOk}};
    for (const Case& k : cases)
        for (int interp : {1, 2, 6}) {
            int size = -5, ib = -5;
            EXPECT_EQ(zotiWarpPerspectiveGetSize({20, 15}, kInf, {200, 200}, 1, k.c, interp, 1, 1, &size, &ib), k.want)
                << "size query, interpolation " << interp << " case " << (&k - cases);
            StatusCode st;
            make(interp, {20, 15}, kInf, {200, 200}, 1, k.c, 1, 1, 1, nullptr, 0, &st);
            EXPECT_EQ(st, k.want) << "initialiser, interpolation " << interp << " case " << (&k - cases);
        }
}

// Positions never depend on the caller's rounding mode: every mode gives the pixels of the default
// one. The non-convex nearest map of NearestMapThatIsNotConvex, and a convex constant-border shift
// by 0.5 - 2^-54, whose positions x + 0.5 - 2^-54 round to x + 0.5 in double (column 0 keeps it,
// and 0.5 - 2^-54 + 0.5 rounds to 1), so that column x reads column x + 1.
TEST(PerspectiveWarpEntry, NearestPositionsIgnoreTheRoundingMode) {
    const double nonconvex[3][3] = {{40, 0, 0}, {0, 1, 0}, {1, 0, 0.25}};  // source to destination
    const double shift[3][3] = {{1, 0, 0.5 - std::ldexp(1.0, -54)}, {0, 1, 0}, {0, 0, 1}};  // backward
    const double bv[1] = {200};
    zt::Image<zot8u> src(10, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) src.at(x, y) = zot8u(10 * y + x);
    struct Case {
        const double (*c)[3];
        int dir;
        ImageSize dst;
    } cases[] = {{nonconvex, 0, {30, 30}}, {shift, 1, {8, 8}}};
    for (const Case& k : cases) {
        StatusCode st;
        Block blk = make(1, {10, 8}, kInf, k.dst, 1, k.c, k.dir, 1, 6, bv, 0, &st);
        ASSERT_EQ(st, 0);
        std::vector<zot8u> buf(8192);
        std::vector<zot8u> first;
        for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
            zt::Image<zot8u> dst(k.dst.width, k.dst.height);
            dst.fill(7);
            const unsigned saved = _mm_getcsr();
            _mm_setcsr((saved & ~0x6000u) | mode);
            const StatusCode r = zotiWarpPerspectiveNearest_8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(),
                                                                   {0, 0}, k.dst, blk.spec(), buf.data());
            const unsigned after = _mm_getcsr();
            _mm_setcsr(saved);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(after & 0x6000u, mode) << "the caller's mode is given back";
            const auto got = dst.pixels();
            if (mode == 0) first = got;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], first[i]) << "case " << (&k - cases) << " mode " << mode << " pixel ("
                                            << i % k.dst.width << ", " << i / k.dst.width << ")";
        }
        if (k.c == shift) {
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) ASSERT_EQ(first[size_t(y) * 8 + x], src.at(x + 1, y)) << x << " " << y;
        }
    }
}

// Edge smoothing blends only a pixel outside the warped region's spans with a neighbour inside
// them. The destination is prefilled with a checkerboard of 200 and 250 and the source holds values
// below 20, so a pixel blended with an inside neighbour can only go down; one blended with an
// outside neighbour of 250 goes up (both phases of the checkerboard are run). Pixels inside the
// spans keep the warped value.
TEST(PerspectiveWarpEntry, SmoothingBlendsOnlyWithInsidePixels) {
    auto rng = zt::seeded_rng("perspective smoothing");
    // Source to destination: rotations by up to 50 degrees, scales 0.8 to 1.4, shifts that keep the
    // corners inside the destination, and perspective terms up to 0.006.
    std::uniform_real_distribution<double> ang(-0.87, 0.87), sc(0.8, 1.4), sh(6.0, 12.0), per(-0.006, 0.006);
    std::vector<std::array<std::array<double, 3>, 3>> maps;
    for (int k = 0; k < 40; ++k) {
        const double a = ang(rng), z = sc(rng);
        maps.push_back({{{z * std::cos(a), -z * std::sin(a), sh(rng)},
                         {z * std::sin(a), z * std::cos(a), sh(rng)},
                         {per(rng), per(rng), 1.0}}});
    }
    zt::Image<zot8u> src(24, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) src.at(x, y) = zot8u(rng() % 20);
    const int W = 40, H = 40;
    int blended = 0;
    for (const auto& mm : maps)
        for (int interp : {1, 2, 6})
            for (int phase = 0; phase < 2; ++phase) {
                const double m[3][3] = {{mm[0][0], mm[0][1], mm[0][2]},
                                        {mm[1][0], mm[1][1], mm[1][2]},
                                        {mm[2][0], mm[2][1], mm[2][2]}};
                StatusCode st;
                Block blk = make(interp, {24, 20}, kInf, {W, H}, 1, m, 0, 1, 7, nullptr, 1, &st);
                ASSERT_EQ(st, 0);
                const WarpSpec* s = blk.spec();
                const bool outer = s->pOuterSpans != nullptr;
                const int f = outer ? s->outerFirstRow : s->innerFirstRow, l = outer ? s->outerLastRow : s->innerLastRow;
                const auto* sp = outer ? s->pOuterSpans : s->pInnerSpans;
                auto inside = [&](int x, int y) {
                    return x >= 0 && x < W && y >= f && y <= l && x >= sp[y - f].left && x <= sp[y - f].right;
                };
                zt::Image<zot8u> plain(W, H), smooth(W, H);
                zsm::checkerboard(plain, phase), zsm::checkerboard(smooth, phase);
                std::vector<zot8u> buf(16384);
                Block flat = make(interp, {24, 20}, kInf, {W, H}, 1, m, 0, 1, 7, nullptr, 0, &st);
                run<zot8u, 1>(interp, src.ptr(), src.step(), plain.ptr(), plain.step(), {0, 0}, {W, H}, flat.spec(),
                              buf.data());
                run<zot8u, 1>(interp, src.ptr(), src.step(), smooth.ptr(), smooth.step(), {0, 0}, {W, H}, s,
                              buf.data());
                blended += zsm::blended_next_to_inside(plain, smooth, inside,
                                                       "map " + std::to_string(&mm - maps.data()) + " interpolation " +
                                                           std::to_string(interp));
            }
    EXPECT_GT(blended, 200);
}


TEST(PerspectiveWarpEntry, CubicRestoresTheControlBits) {
    StatusCode st;
    Block blk = make(6, {16, 16}, kInf, {16, 16}, 13, kId, 1, 1, 1, nullptr, 0, &st);
    ASSERT_EQ(st, 0);
    zt::Image<float> src(16, 16), dst(16, 16);
    std::vector<zot8u> buf(4096);
    const unsigned before = _mm_getcsr();
    _mm_setcsr(before & ~0x8810u);
    EXPECT_EQ(zotiWarpPerspectiveCubic_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {16, 16},
                                               blk.spec(), buf.data()),
              0);
    EXPECT_EQ(_mm_getcsr() & 0x8810u, 0u);
    _mm_setcsr(before);
}


// A nearest constant-border map whose source grown by half a pixel straddles the forward horizon
// (the forward denominator X + 0.25 vanishes at X = -0.25) while the backward horizon (x = 40)
// misses the destination: the outer table covers the whole destination and every pixel is decided
// by its own position, the source pixel nearest to it or the border value.
TEST(PerspectiveWarpEntry, NearestMapThatIsNotConvex) {
    const double fwd[3][3] = {{40, 0, 0}, {0, 1, 0}, {1, 0, 0.25}};  // source to destination
    const double bv[1] = {200};
    StatusCode st;
    Block blk = make(1, {10, 8}, kInf, {30, 30}, 1, fwd, 0, 1, 6, bv, 0, &st);
    ASSERT_EQ(st, 0);
    const WarpSpec* s = blk.spec();
    EXPECT_EQ(s->mapNotConvex, 1);
    EXPECT_EQ(s->outerFirstRow, 0);
    EXPECT_EQ(s->outerLastRow, 29);
    zt::Image<zot8u> src(10, 8), dst(30, 30);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) src.at(x, y) = zot8u(10 * y + x);
    dst.fill(7);
    std::vector<zot8u> buf(8192);
    ASSERT_EQ(zotiWarpPerspectiveNearest_8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {30, 30}, s,
                                                buf.data()),
              0);
    // The backward map, the adjugate of the forward one, in double.
    const double* f = &fwd[0][0];
    const double b[9] = {f[4] * f[8] - f[5] * f[7], f[2] * f[7] - f[1] * f[8], f[1] * f[5] - f[2] * f[4],
                         f[5] * f[6] - f[3] * f[8], f[0] * f[8] - f[2] * f[6], f[2] * f[3] - f[0] * f[5],
                         f[3] * f[7] - f[4] * f[6], f[1] * f[6] - f[0] * f[7], f[0] * f[4] - f[1] * f[3]};
    int decided = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const double w = b[6] * x + b[7] * y + b[8];
            const double X = (b[0] * x + b[1] * y + b[2]) / w, Y = (b[3] * x + b[4] * y + b[5]) / w;
            const double fx = X - std::floor(X), fy = Y - std::floor(Y);
            if (std::fabs(fx - 0.5) < 1e-9 || std::fabs(fy - 0.5) < 1e-9) continue;  // a half-way point
            const long c = long(std::floor(X + 0.5)), r = long(std::floor(Y + 0.5));
            const int want = c < 0 || c > 9 || r < 0 || r > 7 ? 200 : src.at(int(c), int(r));
            ASSERT_EQ(dst.at(x, y), want) << x << " " << y;
            ++decided;
        }
    EXPECT_GT(decided, 800);
    EXPECT_TRUE(dst.guards_intact());
}

}  // namespace
