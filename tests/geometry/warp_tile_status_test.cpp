// The tile status of every affine and perspective warp executor: 30 (the quadrangle misses the
// image) means that the call wrote no destination pixel, so a tile answered with 30 is left as it
// was and a tile in which any pixel changed is answered with 0.
//
// The warped quadrangle covers part of the destination only; the destination is tiled by single
// pixels (every pixel, so that tiles that the quadrangle grazes at one pixel occur along every
// edge) and by small blocks, and each tile is warped alone over a background whose values lie
// apart from every value the warp can produce from the source (cubic overshoot and edge blends
// included), so that a written pixel always shows. Every border kind, with and without edge
// smoothing where the initialisers take it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geometry/warp_exec.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using zw::Exec;
using zw::tcode;
using zw::tname;

// Source values and the background, disjoint ranges: [lo, hi] for the source, [blo, bhi] for the
// background (cubic overshoot stays well within the gap). Neither holds 0, the border value of the
// quadrangle specifications (their initialisers keep no border value).
template <class T>
struct Ranges {
    double lo, hi, blo, bhi;
};
template <class T>
Ranges<T> ranges() {
    if constexpr (std::is_same_v<T, zot8u>) return {100, 200, 1, 40};
    else if constexpr (std::is_same_v<T, zot16u>) return {20000, 40000, 1, 5000};
    else if constexpr (std::is_same_v<T, zot16s>) return {5000, 15000, -20000, -10000};
    else return {100, 200, -50, -10};
}

constexpr int SW = 24, SH = 20, DW = 40, DH = 36, kMargin = 2;
constexpr int kInterp[3] = {InterpNearest, InterpLinear, 6};
const char* const kInterpName[3] = {"Nearest", "Linear", "Cubic"};

// Source to destination: a rotation by 25 degrees scaled by 1.3, moved so that the quadrangle
// leaves the destination on the left and at the bottom; the perspective map adds a mild
// perspective term.
const double kAffine[2][3] = {{1.3 * 0.90630778703665, -1.3 * 0.42261826174070, -6.0},
                              {1.3 * 0.42261826174070, 1.3 * 0.90630778703665, 10.0}};
const double kPersp[3][3] = {{1.3 * 0.90630778703665, -1.3 * 0.42261826174070, -6.0},
                             {1.3 * 0.42261826174070, 1.3 * 0.90630778703665, 10.0},
                             {0.004, -0.003, 1.0}};

// Where a specification comes from: the affine or the perspective initialiser, or the quadrangle
// initialiser of kind 0 (affine) or 1 (perspective) taking the source rectangle onto its image.
enum class From { Affine, Persp, Quad0, Quad1 };
const char* const kFromName[4] = {"affine init", "perspective init", "quad kind 0", "quad kind 1"};

void image_of(From from, double x, double y, double* out) {
    if (from == From::Persp || from == From::Quad1) {
        const double w = kPersp[2][0] * x + kPersp[2][1] * y + kPersp[2][2];
        out[0] = (kPersp[0][0] * x + kPersp[0][1] * y + kPersp[0][2]) / w;
        out[1] = (kPersp[1][0] * x + kPersp[1][1] * y + kPersp[1][2]) / w;
    } else {
        out[0] = kAffine[0][0] * x + kAffine[0][1] * y + kAffine[0][2];
        out[1] = kAffine[1][0] * x + kAffine[1][1] * y + kAffine[1][2];
    }
}

// The specification of one executor, border word and smoothing: the initialiser's status.
StatusCode make_spec(From from, int interp, int type, int n, int border, int smooth, const double* bv,
                     std::vector<unsigned char>& spec) {
    int specSize = 0, initSize = 0;
    const ImageSize src{SW, SH}, dst{DW, DH};
    const ImageRect roi = zotiWarpGetRectInfinite();
    const double sq[4][2] = {{0, 0}, {SW - 1, 0}, {SW - 1, SH - 1}, {0, SH - 1}};
    double dq[4][2];
    for (int k = 0; k < 4; ++k) image_of(from, sq[k][0], sq[k][1], dq[k]);
    const int kind = from == From::Quad1 ? 1 : 0;
    StatusCode st;
    if (from == From::Persp)
        st = zotiWarpPerspectiveGetSize(src, roi, dst, type, kPersp, interp, WarpForward, border, &specSize, &initSize);
    else if (from == From::Affine)
        st = zotiWarpAffineGetSize(src, dst, type, kAffine, interp, WarpForward, border, &specSize, &initSize);
    else
        st = zotiWarpQuadGetSize(src, sq, dst, dq, kind, type, interp, border, &specSize, &initSize);
    if (st < 0) return st;
    spec.assign(std::size_t(specSize) + 64, 0);
    std::vector<unsigned char> init(std::size_t(initSize) + 64);
    auto* s = reinterpret_cast<WarpSpec*>(spec.data());
    const double B = 0.0, C = 0.5;
    if (from == From::Persp) {
        if (interp == InterpNearest)
            st = zotiWarpPerspectiveNearestInit(src, roi, dst, type, kPersp, WarpForward, n, border, bv, smooth, s);
        else if (interp == InterpLinear)
            st = zotiWarpPerspectiveLinearInit(src, roi, dst, type, kPersp, WarpForward, n, border, bv, smooth, s);
        else
            st = zotiWarpPerspectiveCubicInit(src, roi, dst, type, kPersp, WarpForward, n, B, C, border, bv, smooth, s,
                                              init.data());
    } else if (from == From::Affine) {
        if (interp == InterpNearest)
            st = zotiWarpAffineNearestInit(src, dst, type, kAffine, WarpForward, n, border, bv, smooth, s);
        else if (interp == InterpLinear)
            st = zotiWarpAffineLinearInit(src, dst, type, kAffine, WarpForward, n, border, bv, smooth, s);
        else
            st = zotiWarpAffineCubicInit(src, dst, type, kAffine, WarpForward, n, B, C, border, bv, smooth, s,
                                         init.data());
    } else {
        if (interp == InterpNearest)
            st = zotiWarpQuadNearestInit(src, sq, dst, dq, kind, type, n, border, bv, smooth, s);
        else if (interp == InterpLinear)
            st = zotiWarpQuadLinearInit(src, sq, dst, dq, kind, type, n, border, bv, smooth, s);
        else
            st = zotiWarpQuadCubicInit(src, sq, dst, dq, kind, type, n, B, C, border, bv, smooth, s, init.data());
    }
    return st;
}

struct Counts {
    long missed = 0, written = 0, executors = 0;
};

// Every tile of the destination, warped alone: 30 exactly when the tile is unchanged.
template <class T>
void check_executor(bool persp, From from, int ii, int n, int border, int smooth, Counts& total) {
    const Ranges<T> r = ranges<T>();
    const double bv[4] = {r.lo, r.lo + 1, r.lo + 2, r.lo + 3};
    std::vector<unsigned char> spec;
    const std::string what = std::string(persp ? "Perspective" : "Affine") + kInterpName[ii] + "_" + tname<T>() +
                             "_C" + std::to_string(n) + "R, " + kFromName[int(from)] + ", border " +
                             std::to_string(border) + " smooth " + std::to_string(smooth);
    SCOPED_TRACE(what);
    const StatusCode made = make_spec(from, kInterp[ii], tcode<T>(), n, border, smooth, bv, spec);
    // Smoothing is refused with the replicate and constant borders; every other case is built.
    if (smooth && ((border & 15) == BorderConstant || border == BorderReplicate)) {
        EXPECT_EQ(made, StatusUnsupportedMode);
        return;
    }
    ASSERT_EQ(made, StatusOk);
    const auto* s = reinterpret_cast<const WarpSpec*>(spec.data());
    const Exec<T> f = zw::exec<T>(persp ? "Perspective" : "Affine", kInterpName[ii], n);
    ASSERT_NE(f, nullptr);

    std::mt19937_64 rng(std::hash<std::string>{}(what));
    // The source with a margin on every side, for the borders that read beyond the source.
    zt::Image<T> src(SW + 2 * kMargin, SH + 2 * kMargin, n);
    std::uniform_real_distribution<double> sv(r.lo, r.hi), bgv(r.blo, r.bhi);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < n; ++c) {
                const double v = sv(rng);
                src.at(x, y, c) = std::is_floating_point_v<T> ? T(v) : T(std::lround(v));
            }
    const T* ps = &src.at(kMargin, kMargin);
    zt::Image<T> dst(DW, DH, n);
    for (int y = 0; y < DH; ++y)
        for (int x = 0; x < DW; ++x)
            for (int c = 0; c < n; ++c) {
                const double v = bgv(rng);
                dst.at(x, y, c) = std::is_floating_point_v<T> ? T(v) : T(std::lround(v));
            }
    const std::vector<T> bg = dst.pixels();
    const std::size_t px = sizeof(T) * std::size_t(n);

    struct Tile {
        int w, h, stride;
    };
    const Tile tiles[] = {{1, 1, 1}, {2, 3, 3}, {5, 4, 3}};
    Counts c;
    for (const Tile& t : tiles) {
        int bufSize = 0;
        ASSERT_EQ(zotiWarpGetBufferSize(s, {t.w, t.h}, &bufSize), StatusOk);
        std::vector<zot8u> buf(std::size_t(bufSize) + 64);
        for (int y0 = 0; y0 + t.h <= DH; y0 += t.stride)
            for (int x0 = 0; x0 + t.w <= DW; x0 += t.stride) {
                const StatusCode st =
                    f(ps, src.step(), &dst.at(x0, y0), dst.step(), {x0, y0}, {t.w, t.h}, s, buf.data());
                bool unchanged = true;
                for (int y = y0; y < y0 + t.h; ++y) {
                    const T* was = bg.data() + (std::size_t(y) * DW + std::size_t(x0)) * std::size_t(n);
                    if (std::memcmp(&dst.at(x0, y), was, px * std::size_t(t.w)) != 0) {
                        unchanged = false;
                        std::memcpy(&dst.at(x0, y), was, px * std::size_t(t.w));
                    }
                }
                ASSERT_TRUE(st == StatusOk || st == StatusQuadMissesImage)
                    << "status " << st << " tile " << t.w << "x" << t.h << " at (" << x0 << ", " << y0 << ")";
                ASSERT_EQ(st == StatusQuadMissesImage, unchanged)
                    << "status " << st << " tile " << t.w << "x" << t.h << " at (" << x0 << ", " << y0 << ")";
                (st == StatusQuadMissesImage ? c.missed : c.written) += 1;
            }
    }
    // Nothing outside the tiles was written.
    EXPECT_EQ(dst.pixels(), bg);
    EXPECT_TRUE(dst.guards_intact());
    // The quadrangle covers part of the destination: some tiles are written under every border.
    EXPECT_GT(c.written, 0);
    total.missed += c.missed;
    total.written += c.written;
    total.executors += 1;
}

// The affine executors take specifications of the affine initialisers and of the quadrangle
// initialisers of kind 0; the perspective executors those of the perspective initialisers and of
// the quadrangle initialisers of either kind (kind 0 goes on to the affine executor).
template <class T>
void check_type(bool persp, Counts& total) {
    const std::vector<int> borders = {BorderTransparent, BorderAllInMemory, BorderConstant, BorderReplicate,
                                      BorderTransparent | BorderLeftInMemory | BorderTopInMemory};
    // The quadrangle initialisers take these words only.
    const std::vector<int> quadBorders = {BorderTransparent, BorderAllInMemory, BorderAllInMemory | BorderConstant,
                                          BorderAllInMemory | BorderTransparent};
    std::vector<From> froms{persp ? From::Persp : From::Affine, From::Quad0};
    if (persp) froms.push_back(From::Quad1);
    for (From from : froms)
        for (int ii = 0; ii < 3; ++ii)
            for (int n : {1, 3, 4})
                for (int border : from == From::Quad0 || from == From::Quad1 ? quadBorders : borders)
                    for (int smooth : {0, 1}) check_executor<T>(persp, from, ii, n, border, smooth, total);
}

TEST(WarpTileStatus, AffineExecutorsAnswerThirtyOnlyForUnwrittenTiles) {
    Counts total;
    check_type<zot8u>(false, total);
    check_type<zot16u>(false, total);
    check_type<zot16s>(false, total);
    check_type<zot32f>(false, total);
    check_type<zot64f>(false, total);
    // Every executor under every border, smoothed where the initialiser takes it; the tiles
    // beside the quadrangle are answered with 30 (under the in-memory and transparent borders).
    EXPECT_EQ(total.executors, 45 * (8 + 7));
    EXPECT_GT(total.missed, 0);
}

TEST(WarpTileStatus, PerspectiveExecutorsAnswerThirtyOnlyForUnwrittenTiles) {
    Counts total;
    check_type<zot8u>(true, total);
    check_type<zot16u>(true, total);
    check_type<zot16s>(true, total);
    check_type<zot32f>(true, total);
    EXPECT_EQ(total.executors, 36 * (8 + 7 + 7));
    EXPECT_GT(total.missed, 0);
}

}  // namespace
