// The affine warp's size query and initialisers: checks in their order, the record they build
// (fields, tables inside the reported size, the shift shortcut, the stored warning), and whole
// warps through the exported initialiser and executor against references in double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/affine_ref.h"
#include "geometry/warp/spec.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using namespace affine_ref;

// Raw storage for one spec record. `size` is the reported size without the guard bytes, and a
// pointer from `spec()` is good only until `sized` refills `mem`.
struct Block {
    std::vector<unsigned char> mem;
    int size = 0;
    WarpSpec* spec() { return reinterpret_cast<WarpSpec*>(mem.data()); }
};

// A block of the reported size followed by 64 guard bytes, all 0xEE before the call.
StatusCode sized(Block* b, ImageSize s, ImageSize d, int type, const double (*c)[3], int interp,
                 int dir, int border) {
    int spec = -1, buf = -1;
    const StatusCode st = zotiWarpAffineGetSize(s, d, type, c, interp, dir, border, &spec, &buf);
    // Only negative codes stop here. A positive warning such as 30 still allocates the block and
    // is returned, so a caller can go on to initialise the record.
    if (st < 0) return st;
    // Callers hand the executor a fixed `unsigned char buf[64]`, so a larger reported buffer has
    // to show up here first.
    EXPECT_EQ(buf, 64);
    b->size = spec;
    // The filler is non-zero on purpose: a field the tests later read as zero must have been
    // written by the initialiser, not left over from the allocation.
    b->mem.assign(std::size_t(spec) + 64, 0xEE);
    return st;
}

bool guard_intact(const Block& b) {
    for (std::size_t i = b.size; i < b.mem.size(); ++i)
        if (b.mem[i] != 0xEE) return false;
    return true;
}

// Rows named "X before Y" break two rules in one call and expect the code of the rule checked
// first. Swapping two checks in the size query therefore fails a row even if each check still
// works alone.
TEST(AffineInit, SizeQueryChecks) {
    // `deg` has determinant 1 * 4 - 2 * 2 = 0, so it cannot be inverted; `c` has 1.5 * 1.25 + 0.25
    // * 0.5 = 2.
    const double c[2][3] = {{1.5, 0.25, 3}, {-0.5, 1.25, 2}}, deg[2][3] = {{1, 2, 0}, {2, 4, 0}};
    int sp = 7, ib = 7;
    // The calls run while the array is being initialised, in row order, so `got` already holds
    // every result before the loop compares any of them.
    struct Case {
        const char* what;
        StatusCode got, want;
    } cases[] = {
        {"border above 255", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, c, 1, 0, 0x107, &sp, &ib), -225},
        {"border kind 2", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, c, 1, 0, 0x12, &sp, &ib), -225},
        {"border before pointers", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, nullptr, 1, 0, 0x10, &sp, &ib), -225},
        {"spec size pointer", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, c, 1, 0, 6, nullptr, &ib), -8},
        {"buffer size pointer", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, c, 1, 0, 6, &sp, nullptr), -8},
        {"coefficients", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, nullptr, 1, 0, 6, &sp, &ib), -8},
        {"pointers before sizes", zotiWarpAffineGetSize({0, 8}, {8, 8}, 1, nullptr, 1, 0, 6, &sp, &ib), -8},
        {"destination height", zotiWarpAffineGetSize({8, 8}, {8, 0}, 1, c, 1, 0, 6, &sp, &ib), -6},
        {"sizes before type", zotiWarpAffineGetSize({8, -1}, {8, 8}, 2, c, 1, 0, 6, &sp, &ib), -6},
        {"data type", zotiWarpAffineGetSize({8, 8}, {8, 8}, 2, c, 1, 0, 6, &sp, &ib), -12},
        {"type before interpolation", zotiWarpAffineGetSize({8, 8}, {8, 8}, 3, c, 3, 0, 6, &sp, &ib), -12},
        {"interpolation 4", zotiWarpAffineGetSize({8, 8}, {8, 8}, 19, c, 4, 0, 6, &sp, &ib), -22},
        {"interpolation bit 31", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, c, int(0x80000001u), 0, 6, &sp, &ib), -22},
        {"interpolation before direction", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, c, 0, 2, 6, &sp, &ib), -22},
        {"direction", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, c, 1, 2, 6, &sp, &ib), -231},
        {"direction before degeneracy", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, deg, 1, -1, 6, &sp, &ib), -231},
        {"degenerate", zotiWarpAffineGetSize({8, 8}, {8, 8}, 1, deg, 1, 0, 6, &sp, &ib), -56},
        {"degeneracy before width 1", zotiWarpAffineGetSize({1, 8}, {8, 8}, 1, deg, 1, 0, 6, &sp, &ib), -56},
        {"source width 1", zotiWarpAffineGetSize({1, 8}, {8, 8}, 1, c, 1, 0, 6, &sp, &ib), -6},
        {"source height 2^27 of 64f", zotiWarpAffineGetSize({8, 1 << 27}, {8, 8}, 19, c, 1, 0, 6, &sp, &ib), -6},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    // Both outputs still hold their starting 7 after all the rows, so a refused query must leave
    // them alone, including where only one of the two pointers was null.
    EXPECT_EQ(sp, 7);
    EXPECT_EQ(ib, 7);
    // 2^27 - 1 rows of 64f pass the height rule.
    EXPECT_GE(zotiWarpAffineGetSize({8, (1 << 27) - 1}, {8, 8}, 19, c, 1, 0, 6, &sp, &ib), 0);
}

TEST(AffineInit, InitialiserChecks) {
    const double c[2][3] = {{1.5, 0.25, 3}, {-0.5, 1.25, 2}}, deg[2][3] = {{1, 2, 0}, {2, 4, 0}};
    const double bv[4] = {1, 2, 3, 4};
    std::vector<unsigned char> mem(4096, 0x5A);
    WarpSpec* s = reinterpret_cast<WarpSpec*>(mem.data());
    // Fixes the destination at 16x16 and the data type at 1, leaving the arguments that the rows
    // vary.
    const auto N = [&](ImageSize src, const double (*k)[3], int dir, int n, int border, const double* v,
                       int smooth, WarpSpec* p) {
        return zotiWarpAffineNearestInit(src, {16, 16}, 1, k, dir, n, border, v, smooth, p);
    };
    struct Case {
        const char* what;
        StatusCode got, want;
    } cases[] = {
        {"border", N({8, 8}, c, 0, 1, 0x0F, bv, 0, s), -225},
        {"spec pointer", N({8, 8}, c, 0, 1, 6, bv, 0, nullptr), -8},
        {"coefficients", N({8, 8}, nullptr, 0, 1, 6, bv, 0, s), -8},
        {"size", N({0, 8}, c, 0, 1, 6, bv, 0, s), -6},
        {"direction", N({8, 8}, c, 5, 1, 6, bv, 0, s), -231},
        {"degenerate", N({8, 8}, deg, 0, 1, 6, bv, 0, s), -56},
        {"degeneracy before border value", N({8, 8}, deg, 0, 1, 6, nullptr, 0, s), -56},
        {"constant without value", N({8, 8}, c, 0, 1, 6, nullptr, 0, s), -8},
        {"value before channels", N({8, 8}, c, 0, 2, 0x16, nullptr, 0, s), -8},
        {"channels", N({8, 8}, c, 0, 2, 6, bv, 0, s), -53},
        {"channels before smoothing", N({8, 8}, c, 0, 5, 1, bv, 1, s), -53},
        {"smoothing with replicate", N({8, 8}, c, 0, 1, 1, bv, 1, s), -9999},
        {"smoothing with constant", N({8, 8}, c, 0, 1, 0x46, bv, 1, s), -9999},
        {"smoothing before width 1", N({1, 8}, c, 0, 1, 6, bv, 1, s), -9999},
        {"source height 1", N({8, 1}, c, 0, 1, 6, bv, 0, s), -6},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    // This scan has to stay between the refused calls and the accepted ones below, which do write
    // into the same block.
    for (unsigned char b : mem) ASSERT_EQ(b, 0x5A) << "nothing written on an argument error";
    EXPECT_EQ(zotiWarpAffineLinearInit({8, 8}, {16, 16}, 2, c, 0, 1, 6, bv, 0, s), -12);
    // Smoothing with the in-memory and transparent borders is accepted.
    EXPECT_EQ(zotiWarpAffineLinearInit({8, 8}, {16, 16}, 1, c, 0, 1, 0xF0, bv, 1, s), 0);
    EXPECT_EQ(zotiWarpAffineLinearInit({8, 8}, {16, 16}, 1, c, 0, 1, 0x07, bv, 1, s), 0);
    // With smoothing on, the quad is filled in; with it off, `RecordFields` expects every entry of
    // `dstQuad` to be zero.
    EXPECT_NE(s->dstQuad[2], 0.0);
}

TEST(AffineInit, RecordFields) {
    // The shift shortcut: null tables, zero coefficients and rows, whatever the block held.
    const double sh[2][3] = {{1, 0, 5}, {0, 1, -3}};
    Block b;
    ASSERT_EQ(sized(&b, {20, 10}, {30, 30}, 13, sh, 2, 0, 6), 0);
    // The fixed part takes 328 bytes, leaving 392 - 328 = 64 for the shift record that
    // `pRotateSpec` points to.
    EXPECT_EQ(b.size, 392);
    const double bv[3] = {1.5, 2.5, 3.5};
    ASSERT_EQ(zotiWarpAffineLinearInit({20, 10}, {30, 30}, 13, sh, 0, 3, 6, bv, 0, b.spec()), 0);
    const WarpSpec& s = *b.spec();
    EXPECT_TRUE(guard_intact(b));
    EXPECT_EQ(s.pInnerSpans, nullptr);
    EXPECT_EQ(s.pOuterSpans, nullptr);
    EXPECT_EQ(s.pSimpleSpec, nullptr);
    ASSERT_NE(s.pRotateSpec, nullptr);
    // The record points into its own block, so copying its bytes elsewhere would leave the copy's
    // pointers aimed at the old storage.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(s.pRotateSpec), b.mem.data() + 328);
    EXPECT_EQ(s.pRotateSpec->tx, 5);
    EXPECT_EQ(s.pRotateSpec->ty, -3);
    // The OR is zero only if all four rows are zero; a negative row would set bits as well.
    EXPECT_EQ(s.innerFirstRow | s.innerLastRow | s.outerFirstRow | s.outerLastRow, 0);
    for (double v : s.coeffs) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(s.borderValue[2], 3.5);
    // `bv` holds just three values for the three channels, so the fourth slot must be zeroed and
    // not read from the caller's array.
    EXPECT_EQ(s.borderValue[3], 0.0);
    EXPECT_EQ(s.mapNotConvex, 0);
    EXPECT_EQ(s.srcRoiGiven, 0);
    // A shift that misses under a transparent border: stored 30, every executor call returns it.
    const double far[2][3] = {{1, 0, 100}, {0, 1, 0}};
    Block m;
    ASSERT_EQ(sized(&m, {20, 10}, {30, 30}, 1, far, 1, 0, 7), 30);
    ASSERT_EQ(zotiWarpAffineNearestInit({20, 10}, {30, 30}, 1, far, 0, 1, 7, nullptr, 0, m.spec()), 30);
    zt::Image<zot8u> src(20, 10), dst(30, 30);
    dst.fill(3);
    unsigned char buf[64];
    // The 40x40 tile is larger than the 30x30 destination, yet the stored warning comes back and
    // the last pixel keeps its 3.
    EXPECT_EQ(zotiWarpAffineNearest_8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {40, 40},
                                           m.spec(), buf),
              30);
    EXPECT_EQ(dst.at(29, 29), 3);
    // A map whose inner rows start below the outer ones' first: the inner range is narrowed and
    // its table pointer advanced; fields not set are zero.
    const double rot[2][3] = {{0.8, -0.6, 9}, {0.6, 0.8, -4}};
    Block r;
    ASSERT_EQ(sized(&r, {12, 12}, {20, 14}, 1, rot, 2, 0, 6), 0);
    ASSERT_EQ(zotiWarpAffineLinearInit({12, 12}, {20, 14}, 1, rot, 0, 1, 6, bv, 0, r.spec()), 0);
    EXPECT_TRUE(guard_intact(r));
    const WarpSpec& q = *r.spec();
    EXPECT_LE(q.outerFirstRow, q.innerFirstRow);
    EXPECT_GE(q.outerLastRow, q.innerLastRow);
    // The inner table at the start of the trailing area, the outer one right after its rows.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(q.pInnerSpans), r.mem.data() + 328);
    // The count is last - first + 1 after narrowing, so the two tables sit back to back with no
    // gap for rows that were dropped.
    EXPECT_EQ(q.pOuterSpans, q.pInnerSpans + (q.innerLastRow - q.innerFirstRow + 1));
    EXPECT_EQ(q.smoothEdge, 0);
    for (double v : q.dstQuad) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(q.cubicB, 0.0);
    // The backward map: destination (x, y) reads source (0.8 x + 0.6 y - 4.8, ...).
    EXPECT_NEAR(q.coeffs[0], 0.8, 1e-15);
    EXPECT_NEAR(q.coeffs[1], 0.6, 1e-15);
    // The 2x2 part has determinant 0.8 * 0.8 + 0.6 * 0.6 = 1, so its inverse is its transpose. The
    // offset becomes -(0.8 * 9 + 0.6 * -4) = -4.8, compared within a bound because these decimals
    // are not exact in binary.
    EXPECT_NEAR(q.coeffs[2], 0.8 * -9 + 0.6 * 4, 1e-13);
    // A map that misses under a replicate border: no warning, empty inner range, table pointer at
    // the start of the trailing area.
    const double away[2][3] = {{1, 0, 500.5}, {0, 1, 0}};
    Block e;
    ASSERT_EQ(sized(&e, {12, 12}, {20, 14}, 5, away, 1, 0, 1), 0);
    EXPECT_EQ(e.size, 328 + 24);
    ASSERT_EQ(zotiWarpAffineNearestInit({12, 12}, {20, 14}, 5, away, 0, 4, 1, nullptr, 0, e.spec()), 0);
    // First -1 and last -2 give a count of -2 - (-1) + 1 = 0, so a loop from first to last does
    // not run.
    EXPECT_EQ(e.spec()->innerFirstRow, -1);
    EXPECT_EQ(e.spec()->innerLastRow, -2);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(e.spec()->pInnerSpans), e.mem.data() + 328);
    // The same map now gives the warning, because the in-memory border has nothing to write where
    // replicate still fills every pixel.
    ASSERT_EQ(sized(&e, {12, 12}, {20, 14}, 5, away, 1, 0, 0xF0), 30);
}

// Initialiser and executor over a whole destination and over tiles, against the reference.
template <class T, int N>
void warp_case(bool linear, int border, const double (*fwdc)[3], int dir, const Map& bwd, int tile,
               std::mt19937_64& rng) {
    // Neither destination side is a multiple of the small tile: 29 = 4 * 6 + 5 and 23 = 3 * 6 + 5,
    // so the last tile in each direction hangs over the edge and must be clipped.
    const int sw = 17, sh = 13, dw = 29, dh = 23;
    // Any type not named here falls through to 19, so a further pixel type needs its own arm.
    const int type = std::is_same_v<T, zot8u> ? 1 : std::is_same_v<T, zot16u> ? 5 : std::is_same_v<T, zot16s> ? 7
                     : std::is_same_v<T, zot32f> ? 13 : 19;
    Block b;
    // The interpolation given to the size query must match the initialiser called below, since the
    // block is only as large as that query reported.
    const StatusCode qs = sized(&b, {sw, sh}, {dw, dh}, type, fwdc, linear ? 2 : 1, dir, border);
    ASSERT_GE(qs, 0);
    const double bvd[4] = {10, 20, 30, 40};
    const StatusCode is = linear
        ? zotiWarpAffineLinearInit({sw, sh}, {dw, dh}, type, fwdc, dir, N, border, bvd, 0, b.spec())
        : zotiWarpAffineNearestInit({sw, sh}, {dw, dh}, type, fwdc, dir, N, border, bvd, 0, b.spec());
    // Query and initialiser must agree on the status, warnings included.
    ASSERT_EQ(is, qs);
    ASSERT_TRUE(guard_intact(b));
    zt::Image<T> src(sw, sh, N), dst(dw, dh, N);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            for (int k = 0; k < N; ++k) src.at(x, y, k) = T(rng() % 200);
    dst.fill(T(77));
    unsigned char buf[64];
    for (int y0 = 0; y0 < dh; y0 += tile)
        for (int x0 = 0; x0 < dw; x0 += tile) {
            // `if constexpr` drops the other call at compile time, where the pixel pointers would
            // not match its parameters. The `else` arm fits only `zot32f` with three channels, so
            // a new pair of `T` and `N` needs its own arm. Each call gets the address of the
            // tile's first pixel together with that tile's offset in the destination.
            StatusCode st;
            if constexpr (std::is_same_v<T, zot8u> && N == 1)
                st = linear ? zotiWarpAffineLinear_8u_C1R(src.ptr(), src.step(), &dst.at(x0, y0), dst.step(), {x0, y0}, {tile, tile}, b.spec(), buf)
                            : zotiWarpAffineNearest_8u_C1R(src.ptr(), src.step(), &dst.at(x0, y0), dst.step(), {x0, y0}, {tile, tile}, b.spec(), buf);
            else
                st = linear ? zotiWarpAffineLinear_32f_C3R(src.ptr(), src.step(), &dst.at(x0, y0), dst.step(), {x0, y0}, {tile, tile}, b.spec(), buf)
                            : zotiWarpAffineNearest_32f_C3R(src.ptr(), src.step(), &dst.at(x0, y0), dst.step(), {x0, y0}, {tile, tile}, b.spec(), buf);
            ASSERT_GE(st, 0);
        }
    ASSERT_TRUE(dst.guards_intact());
    // The low four bits select the kind: 0x07 gives 7, 0x06 gives 6 and 0x01 gives 1.
    const int kind = border == 0xF0 ? 0 : border & 15;
    // Positions inside the source itself, here u from 0 to 16 and v from 0 to 12, so linear taps
    // that carry weight need no border.
    const Ranges in = ranges(bwd, 0, sw - 1, sh - 1, dw, dh);
    // Positions the source can still influence. Linear reaches one pixel further on each side, u
    // from -1 to 17, because one tap may still land on an edge pixel; nearest reaches half a
    // pixel, u from -0.5 to 16.5, because rounding may still pick one.
    const Ranges out = linear ? ranges(bwd, -1, sw, sh, dw, dh) : ranges(bwd, -0.5, sw - 0.5, sh - 0.5, dw, dh);
    // The row test has to come first, since `y - r.first` indexes `spans`.
    const auto covered = [](const Ranges& r, int x, int y) {
        return y >= r.first && y <= r.last && x >= r.spans[y - r.first].first && x <= r.spans[y - r.first].last;
    };
    T bv[4];
    for (int k = 0; k < 4; ++k) bv[k] = T(bvd[k]);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int k = 0; k < N; ++k) {
                const double u = bwd.u(x, y), v = bwd.v(x, y);
                // Matches the earlier fill, so a pixel that no branch below claims must have been
                // left untouched.
                double want = 77;
                if (kind == 0 || kind == 7) {
                    if (covered(in, x, y))
                        want = linear ? sat_round<T>(ref_linear<T, N>(src, u, v, k, Border::Mem, bv))
                                      : double(src.at(int(ref_nearest_index(u, sw, false)), int(ref_nearest_index(v, sh, false)), k));
                } else if (kind == 6 && !covered(out, x, y)) {
                    // Beyond the outer range no source pixel takes part, so the plain border value
                    // is expected.
                    want = bvd[k];
                } else {
                    // Reached for replicate at every pixel and for constant inside the outer
                    // range. There linear blends border and source taps, while nearest clamps its
                    // index to an edge pixel.
                    const Border bb = kind == 6 ? Border::Const : Border::Repl;
                    want = linear ? sat_round<T>(ref_linear<T, N>(src, u, v, k, bb, bv))
                                  : double(src.at(int(ref_nearest_index(u, sw, true)), int(ref_nearest_index(v, sh, true)), k));
                }
                // Exact equality holds because the maps use multiples of 1/8 and the pixels are
                // small integers, so positions and weighted sums carry no rounding error.
                ASSERT_EQ(double(dst.at(x, y, k)), want) << x << "," << y << " ch " << k;
            }
}

TEST(AffineInit, WarpsThroughTheEntries) {
    // One generator runs through all the cases, so adding or reordering a case changes the pixels
    // of those after it.
    auto rng = zt::seeded_rng("affine init warps");
    // Forward (source to destination) 2x enlargement with a shift: backward 0.5 x - 1.5, 0.5 y + 0.5.
    const double fwd[2][3] = {{2, 0, 3}, {0, 2, -1}};
    // The inverse of `fwd`, passed with direction 1 where `fwd` goes with 0; both calls are
    // checked against the same `bwd` reference.
    const double bwdc[2][3] = {{0.5, 0, -1.5}, {0, 0.5, 0.5}};
    const Map bwd{{0.5, 0, -1.5, 0, 0.5, 0.5}};
    // A shear given destination to source.
    const double shear[2][3] = {{0.75, 0.25, -2.5}, {-0.125, 0.625, 1.5}};
    const Map shearMap{{0.75, 0.25, -2.5, -0.125, 0.625, 1.5}};
    // Tile 29 covers the destination in one call, while tile 6 cuts it into 5 columns by 4 rows,
    // 20 calls that must join without seams.
    for (bool linear : {false, true})
        for (int border : {0xF0, 0x07, 0x06, 0x01})
            for (int tile : {29, 6}) {
                SCOPED_TRACE(testing::Message() << "linear " << linear << " border " << border << " tile " << tile);
                warp_case<zot8u, 1>(linear, border, fwd, 0, bwd, tile, rng);
                warp_case<zot8u, 1>(linear, border, bwdc, 1, bwd, tile, rng);
                warp_case<zot32f, 3>(linear, border, shear, 1, shearMap, tile, rng);
                // A failed `ASSERT` only leaves `warp_case`, so without this check the loops would
                // carry on and repeat the failure for the remaining combinations.
                if (testing::Test::HasFatalFailure()) return;
            }
}

}  // namespace
