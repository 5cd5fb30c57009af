// The quadrangle warp's size query and initialisers: checks in order, the maps derived from the
// corners, the replaced fourth corner, the record, and warps equal to the affine initialiser's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/warp/spec.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using Quad = double[4][2];

// Writes the corners of a w x h source under the forward map c, in the order (0, 0), (w-1, 0),
// (w-1, h-1), (0, h-1). They are pixel positions, hence w - 1 and not w: 16 x 12 under {1.25, 0.5,
// 2, -0.25, 0.75, 6} gives (2, 6), (20.75, 2.25), (26.25, 10.5), (7.5, 14.25).
void image_of(const double c[6], int w, int h, Quad q) {
    const double xs[4] = {0, double(w - 1), double(w - 1), 0}, ys[4] = {0, 0, double(h - 1), double(h - 1)};
    for (int k = 0; k < 4; ++k) {
        q[k][0] = c[0] * xs[k] + c[1] * ys[k] + c[2];
        q[k][1] = c[3] * xs[k] + c[4] * ys[k] + c[5];
    }
}

TEST(QuadWarp, Checks) {
    Quad s = {{0, 0}, {9, 0}, {9, 7}, {0, 7}}, d = {{1, 1}, {12, 2}, {11, 9}, {2, 8}};
    // line has its first three corners on y = 0, so they span no area; in cross the sides (0,
    // 0)-(9, 7) and (9, 0)-(0, 7) intersect.
    Quad line = {{0, 0}, {4, 0}, {8, 0}, {0, 7}}, cross = {{0, 0}, {9, 7}, {9, 0}, {0, 7}};
    int sp = 5, ib = 5;
    // Takes the quadrangles by pointer so that a case can pass null for either one; the
    // destination stays 20 x 20.
    const auto G = [&](ImageSize ss, const Quad* a, const Quad* b, int kind, int type, int interp, int word,
                       int* p1, int* p2) {
        return zotiWarpQuadGetSize(ss, a ? *a : nullptr, {20, 20}, b ? *b : nullptr, kind, type, interp, word, p1, p2);
    };
    struct Case {
        const char* what;
        StatusCode got, want;
    } q[] = {
        {"constant without memory", G({10, 8}, &s, &d, 0, 1, 1, 0x06, &sp, &ib), -225},
        {"replicate", G({10, 8}, &s, &d, 0, 1, 1, 0xF1, &sp, &ib), -225},
        {"null result", G({10, 8}, &s, &d, 0, 1, 1, 7, nullptr, &ib), -8},
        {"null quadrangle", G({10, 8}, &s, nullptr, 0, 1, 1, 7, &sp, &ib), -8},
        {"size", G({10, 0}, &s, &d, 0, 1, 1, 7, &sp, &ib), -6},
        {"64f perspective", G({10, 8}, &s, &d, 1, 19, 1, 7, &sp, &ib), -12},
        {"64f kind 2", G({10, 8}, &s, &d, 2, 19, 1, 7, &sp, &ib), -233},
        {"kind before interpolation", G({10, 8}, &s, &d, 2, 1, 3, 7, &sp, &ib), -233},
        {"interpolation", G({10, 8}, &s, &d, 0, 1, 3, 7, &sp, &ib), -22},
        {"partial memory sides", G({10, 8}, &s, &d, 0, 1, 2, 0x17, &sp, &ib), -225},
        {"height of 2^28 32f", G({10, 1 << 28}, &s, &d, 0, 13, 2, 7, &sp, &ib), -6},
        {"source width 1", G({1, 8}, &s, &d, 0, 1, 2, 7, &sp, &ib), -6},
        {"collinear source", G({10, 8}, &line, &d, 0, 1, 2, 7, &sp, &ib), -58},
        {"crossed destination", G({10, 8}, &s, &cross, 0, 1, 2, 0xF0, &sp, &ib), -58},
    };
    // Cases with two faults pin the order of the checks: kind 2 with interpolation 3 must give the
    // kind's -233, and type 19, refused with -12 for kind 1, gives -233 once the kind is 2 as
    // well.
    for (const Case& c : q) EXPECT_EQ(c.got, c.want) << c.what;
    // The calls ran while the table was being initialised, so this shows that no refusal wrote the
    // size. It has to come before the next call, which is accepted and may write it.
    EXPECT_EQ(sp, 5);
    // The height refused for type 13 passes for type 5. Any non-negative status will do, because d
    // is no parallelogram: (1, 1) + (11, 9) - (12, 2) = (0, 8), not (2, 8), and kind 0 may warn
    // about that.
    EXPECT_EQ(zotiWarpQuadGetSize({10, 1 << 28}, s, {20, 20}, d, 0, 5, 2, 7, &sp, &ib) >= 0, true);
    // The fill value makes a write by a refused initialiser visible in the byte loops below.
    std::vector<unsigned char> mem(4096, 0x33);
    WarpSpec* w = reinterpret_cast<WarpSpec*>(mem.data());
    const double bv[4] = {};
    struct Case2 {
        const char* what;
        StatusCode got, want;
    } i[] = {
        {"0x01", zotiWarpQuadNearestInit({10, 8}, s, {20, 20}, d, 0, 1, 1, 0x01, bv, 0, w), -225},
        {"null spec", zotiWarpQuadNearestInit({10, 8}, s, {20, 20}, d, 0, 1, 1, 7, bv, 0, nullptr), -8},
        {"channels", zotiWarpQuadNearestInit({10, 8}, s, {20, 20}, d, 0, 1, 2, 7, bv, 0, w), -53},
        {"smoothing with 0xF6", zotiWarpQuadLinearInit({10, 8}, s, {20, 20}, d, 0, 1, 1, 0xF6, bv, 1, w), -9999},
        {"smoothing before kind", zotiWarpQuadLinearInit({10, 8}, s, {20, 20}, d, 5, 1, 1, 0xF6, bv, 1, w), -9999},
        {"kind", zotiWarpQuadLinearInit({10, 8}, s, {20, 20}, d, 5, 1, 1, 0xF6, bv, 0, w), -233},
        {"cubic init buffer", zotiWarpQuadCubicInit({10, 8}, s, {20, 20}, d, 0, 1, 1, 0, 0.5, 7, bv, 0, w, nullptr), -8},
        {"buffer before width 1", zotiWarpQuadCubicInit({1, 8}, s, {20, 20}, d, 0, 1, 1, 0, 0.5, 7, bv, 0, w, nullptr), -8},
    };
    // Order again: kind 5 gives -9999 with the smoothing flag set and -233 without it, and a null
    // buffer is reported (-8) ahead of a source width of 1.
    for (const Case2& c : i) EXPECT_EQ(c.got, c.want) << c.what;
    for (unsigned char b : mem) ASSERT_EQ(b, 0x33);
    EXPECT_EQ(zotiWarpQuadNearestInit({10, 8}, line, {20, 20}, d, 0, 1, 1, 7, bv, 0, w), -58);
    for (unsigned char b : mem) ASSERT_EQ(b, 0x33) << "the quadrangles are tested before the first write";
}

TEST(QuadWarp, AffineEqualsTheAffineInitialiser) {
    // A parallelogram image of the source rectangle under a dyadic forward map.
    const double fwd[6] = {1.25, 0.5, 2, -0.25, 0.75, 6};
    const int sw = 16, sh = 12, dw = 30, dh = 24;
    Quad s = {{0, 0}, {double(sw - 1), 0}, {double(sw - 1), double(sh - 1)}, {0, double(sh - 1)}}, d;
    // The coefficients are dyadic, so the corners are exact in double and form a true
    // parallelogram; the calls below can therefore demand status 0 instead of the fourth-corner
    // warning 28.
    image_of(fwd, sw, sh, d);
    for (int word : {7, 0xF0}) {
        int qs = 0, qb = 0, as = 0, ab = 0;
        ASSERT_EQ(zotiWarpQuadGetSize({sw, sh}, s, {dw, dh}, d, 0, 1, 2, word, &qs, &qb), 0);
        const double c[2][3] = {{fwd[0], fwd[1], fwd[2]}, {fwd[3], fwd[4], fwd[5]}};
        ASSERT_EQ(zotiWarpAffineGetSize({sw, sh}, {dw, dh}, 1, c, 2, 0, word, &as, &ab), 0);
        std::vector<unsigned char> qm(qs), am(as);
        WarpSpec* q = reinterpret_cast<WarpSpec*>(qm.data());
        WarpSpec* a = reinterpret_cast<WarpSpec*>(am.data());
        ASSERT_EQ(zotiWarpQuadLinearInit({sw, sh}, s, {dw, dh}, d, 0, 1, 1, word, nullptr, 0, q), 0);
        ASSERT_EQ(zotiWarpAffineLinearInit({sw, sh}, {dw, dh}, 1, c, 0, 1, word, nullptr, 0, a), 0);
        EXPECT_EQ(q->direction, 0);
        EXPECT_EQ(q->innerFirstRow, a->innerFirstRow);
        EXPECT_EQ(q->innerLastRow, a->innerLastRow);
        // A tolerance here, though the rows above must match exactly: one map is worked out from
        // corners, the other from given coefficients, and the two may round differently.
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(q->coeffs[k], a->coeffs[k], 1e-12) << k;
        zt::Image<zot8u> src(sw, sh), d1(dw, dh), d2(dw, dh);
        auto rng = zt::seeded_rng("quad");
        src.fill_random(rng, 0, 255);
        // Equal fills let pixels that neither warp writes compare equal, while a pixel written by
        // just one of them shows up unless its value happens to be 9.
        d1.fill(9), d2.fill(9);
        unsigned char buf[64];
        // The affine warp function runs on both records, so the one built from quadrangles must be
        // usable wherever an affine one is.
        ASSERT_EQ(zotiWarpAffineLinear_8u_C1R(src.ptr(), src.step(), d1.ptr(), d1.step(), {0, 0}, {dw, dh}, q, buf), 0);
        ASSERT_EQ(zotiWarpAffineLinear_8u_C1R(src.ptr(), src.step(), d2.ptr(), d2.step(), {0, 0}, {dw, dh}, a, buf), 0);
        EXPECT_EQ(d1.pixels(), d2.pixels());
    }
}

TEST(QuadWarp, FourthCornerAndMisses) {
    const double fwd[6] = {1.25, 0.5, 2, -0.25, 0.75, 6};
    Quad s = {{0, 0}, {15, 0}, {15, 11}, {0, 11}}, d;
    image_of(fwd, 16, 12, d);
    int sp = 0, ib = 0;
    std::vector<unsigned char> mem(8192);
    WarpSpec* w = reinterpret_cast<WarpSpec*>(mem.data());
    Quad moved;
    std::memcpy(moved, d, sizeof d);
    // Moves x of the fourth corner from 7.5 by 7.5e-9, enough for warning 28; the 7.5e-11 tried
    // further down is accepted as exact.
    moved[3][0] *= 1 + 1e-9;
    EXPECT_EQ(zotiWarpQuadGetSize({16, 12}, s, {30, 24}, moved, 0, 1, 1, 7, &sp, &ib), 28);
    EXPECT_EQ(zotiWarpQuadNearestInit({16, 12}, s, {30, 24}, moved, 0, 1, 1, 7, nullptr, 0, w), 28);
    // Warning 28 is returned but not kept in the record, unlike 30 below.
    EXPECT_EQ(w->storedStatus, 0);
    moved[3][0] = d[3][0] * (1 + 1e-11);
    EXPECT_EQ(zotiWarpQuadGetSize({16, 12}, s, {30, 24}, moved, 0, 1, 1, 7, &sp, &ib), 0);
    // Entirely right of the destination: 30 stored, empty inner range.
    Quad right;
    // The leftmost corner moves from x = 2 to 102, past the last destination column, 29.
    for (int k = 0; k < 4; ++k) right[k][0] = d[k][0] + 100, right[k][1] = d[k][1];
    EXPECT_EQ(zotiWarpQuadGetSize({16, 12}, s, {30, 24}, right, 0, 1, 1, 7, &sp, &ib), 30);
    EXPECT_EQ(sp, 352);
    EXPECT_EQ(zotiWarpQuadNearestInit({16, 12}, s, {30, 24}, right, 0, 1, 1, 7, nullptr, 0, w), 30);
    EXPECT_EQ(w->storedStatus, 30);
    // Last below first marks the empty range, so a loop from first to last does nothing.
    EXPECT_EQ(w->innerFirstRow, -1);
    EXPECT_EQ(w->innerLastRow, -2);
    // A source quadrangle reaching outside the source: smoothing is dropped.
    Quad wide = {{-3, -2}, {18, 0}, {15, 11}, {0, 11}};
    // Smoothing is requested, yet the call must not fail: corners such as (-3, -2) and (18, 0) lie
    // outside 0..15 x 0..11, and the record then holds 0 for the flag.
    EXPECT_GE(zotiWarpQuadLinearInit({16, 12}, wide, {30, 24}, d, 1, 1, 1, 7, nullptr, 1, w), 0);
    EXPECT_EQ(w->smoothEdge, 0);
    EXPECT_EQ(w->transformKind, 1);
    // One destination row: 352 bytes, as for none; two rows: 360.
    Quad flat1 = {{2, 5}, {10, 5.2}, {10, 5.6}, {2, 5.4}}, flat2 = {{2, 5}, {10, 5.2}, {10, 6.6}, {2, 6.4}};
    // y runs from 5 to 5.6, which holds the single whole row 5; flat2 reaches 6.6 and adds row 6,
    // for 8 bytes more.
    EXPECT_EQ(zotiWarpQuadGetSize({16, 12}, s, {30, 24}, flat1, 1, 1, 1, 7, &sp, &ib), 0);
    EXPECT_EQ(sp, 352);
    EXPECT_EQ(zotiWarpQuadGetSize({16, 12}, s, {30, 24}, flat2, 1, 1, 1, 7, &sp, &ib), 0);
    EXPECT_EQ(sp, 360);
    EXPECT_EQ(ib, 64);
}

TEST(QuadWarp, PerspectiveMapTakesCornersOntoCorners) {
    Quad s = {{1, 2}, {14, 1}, {13, 10}, {2, 11}}, d = {{0, 0}, {25, 3}, {20, 20}, {4, 17}};
    std::vector<unsigned char> mem(8192);
    WarpSpec* w = reinterpret_cast<WarpSpec*>(mem.data());
    ASSERT_EQ(zotiWarpQuadLinearInit({16, 12}, s, {30, 24}, d, 1, 13, 1, 0xF0, nullptr, 0, w), 0);
    double c[9];
    // Copies nine doubles, the 3 x 3 map row by row; the affine comparison above reads just the
    // first six.
    std::memcpy(c, w->coeffs, sizeof c);
    for (int k = 0; k < 4; ++k) {
        // The stored map goes from destination to source, so each d[k] must land on s[k] after
        // division by den. For k = 0, d is (0, 0) and den is c[8], so c[2] / c[8] must be 1 and
        // c[5] / c[8] must be 2.
        const double x = d[k][0], y = d[k][1], den = c[6] * x + c[7] * y + c[8];
        EXPECT_NEAR((c[0] * x + c[1] * y + c[2]) / den, s[k][0], 1e-9) << k;
        EXPECT_NEAR((c[3] * x + c[4] * y + c[5]) / den, s[k][1], 1e-9) << k;
    }
    EXPECT_EQ(w->interpolation, 2);
    // The destination corners span rows 0 to 20, and the quadrangle touches both end rows in a
    // single corner; the bounds leave those two rows open and require 1 to 19.
    EXPECT_LE(w->innerFirstRow, 1);
    EXPECT_GE(w->innerLastRow, 19);
}

}  // namespace
