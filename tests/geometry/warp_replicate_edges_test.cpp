// The affine and perspective warps where taps are clamped into the source (replicate, transparent):
// the cubic rule under each rounding mode of the caller, and every interpolation at source
// positions beyond the 32-bit range, through the exported initialisers and executors.
//
// The reference is the rule itself in double: the (B, C) cubic k(d) summed over the 4 x 4 taps
// around the position with each tap index clamped into the source (constant: outside taps take the
// border value), nearest the pixel at floor(p + 0.5), linear the blend of the 2 x 2 clamped taps.
// Positions are exact binary fractions (multiples of 1/4, or whole numbers) and source values have
// at most 8 bits, so with B = 0, C = 0.5 every float operation is exact and only the conversion of
// an integer result depends on the rounding mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/bc_cubic.h"
#include "geometry/warp_exec.h"
#include "support/fpregs.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using zw::tcode;
using zw::tname;

constexpr int kReplicate = 1, kConstant = 6, kTransparent = 7;
const ImageRect kWhole{-1073741824, -1073741824, 2147483647, 2147483647};
constexpr double kBorder[4] = {200, 3, 12, 99};

using zbc::kcub;

// The rounding modes of MXCSR (bits 13 and 14) and an exact value rounded by each.
enum Mode : unsigned { Nearest = 0, Down = 1, Up = 2, TowardZero = 3 };
const char* mode_name(unsigned m) {
    static const char* const n[] = {"to nearest", "down", "up", "toward zero"};
    return n[m];
}
double round_by(double v, unsigned m) {
    switch (m) {
        case Down: return std::floor(v);
        case Up: return std::ceil(v);
        case TowardZero: return std::trunc(v);
        default: {
            const double f = std::floor(v), d = v - f;
            if (d != 0.5) return d < 0.5 ? f : f + 1;
            return std::fmod(f, 2.0) == 0 ? f : f + 1;
        }
    }
}
template <class T>
double store_by(double v, unsigned m) {
    if constexpr (std::is_floating_point_v<T>) return v;
    const double r = round_by(v, m);
    const double lo = double(std::numeric_limits<T>::lowest()), hi = double(std::numeric_limits<T>::max());
    return std::clamp(r, lo, hi);
}

// A destination-to-source affine map; the perspective warps take it with the last row (0, 0, 1).
struct Map {
    double c[6];  // u = c0 x + c1 y + c2, v = c3 x + c4 y + c5
    double u(double x, double y) const { return c[0] * x + c[1] * y + c[2]; }
    double v(double x, double y) const { return c[3] * x + c[4] * y + c[5]; }
};

struct Spec {
    std::vector<unsigned char> bytes;
    StatusCode status = -1;
    const WarpSpec* get() const { return reinterpret_cast<const WarpSpec*>(bytes.data()); }
};

// interp: 1 nearest, 2 linear, 6 cubic (B = 0, C = 0.5 unless given).
Spec build(bool persp, int interp, int type, int n, ImageSize src, ImageSize dst, const Map& m, int word,
           double B = 0.0, double C = 0.5) {
    Spec s;
    int size = 0, init = 0;
    const double a[2][3] = {{m.c[0], m.c[1], m.c[2]}, {m.c[3], m.c[4], m.c[5]}};
    const double p[3][3] = {{m.c[0], m.c[1], m.c[2]}, {m.c[3], m.c[4], m.c[5]}, {0, 0, 1}};
    s.status = persp ? zotiWarpPerspectiveGetSize(src, kWhole, dst, type, p, interp, 1, word, &size, &init)
                     : zotiWarpAffineGetSize(src, dst, type, a, interp, 1, word, &size, &init);
    if (s.status < 0) return s;
    s.bytes.assign(size_t(size), 0);
    std::vector<unsigned char> ib(size_t(std::max(init, 1)) + 64);
    auto* w = reinterpret_cast<WarpSpec*>(s.bytes.data());
    if (persp) {
        if (interp == 1) s.status = zotiWarpPerspectiveNearestInit(src, kWhole, dst, type, p, 1, n, word, kBorder, 0, w);
        else if (interp == 2) s.status = zotiWarpPerspectiveLinearInit(src, kWhole, dst, type, p, 1, n, word, kBorder, 0, w);
        else s.status = zotiWarpPerspectiveCubicInit(src, kWhole, dst, type, p, 1, n, B, C, word, kBorder, 0, w, ib.data());
    } else {
        if (interp == 1) s.status = zotiWarpAffineNearestInit(src, dst, type, a, 1, n, word, kBorder, 0, w);
        else if (interp == 2) s.status = zotiWarpAffineLinearInit(src, dst, type, a, 1, n, word, kBorder, 0, w);
        else s.status = zotiWarpAffineCubicInit(src, dst, type, a, 1, n, B, C, word, kBorder, 0, w, ib.data());
    }
    return s;
}

// Warps the whole destination in one call with MXCSR's rounding control set to `mode` for the
// call only; the status is returned.
template <class T>
StatusCode warp(bool persp, int interp, int n, const zt::Image<T>& src, zt::Image<T>& dst, const Spec& s,
                unsigned mode) {
    const char* in = interp == 1 ? "Nearest" : interp == 2 ? "Linear" : "Cubic";
    const zw::Exec<T> f = zw::exec<T>(persp ? "Perspective" : "Affine", in, n);
    if (!f) return -9999;
    int bytes = 0;
    const ImageSize ds{dst.width(), dst.height()};
    if (zotiWarpGetBufferSize(s.get(), ds, &bytes) < 0) return -9998;
    std::vector<zot8u> buf(size_t(std::max(bytes, 1)));
    const std::uint32_t saved = zt::raw_mxcsr();
    zt::raw_set_mxcsr((saved & ~0x6000u) | (mode << 13));
    const StatusCode st = f(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, ds, s.get(), buf.data());
    zt::raw_set_mxcsr(saved);
    return st;
}

template <class T>
void fill_source(zt::Image<T>& src, std::mt19937_64& rng) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width() * src.channels(); ++x) {
            double v = double(rng() % 256);
            if constexpr (std::is_signed_v<T> || std::is_floating_point_v<T>) v -= 128;
            src.row(y)[x] = T(v);
        }
}

class WarpReplicateEdges : public zt::FpStateTest {};

// --- The cubic rule under the caller's rounding mode --------------------------------------------

// The cubic reference of channel k at (u, v): taps clamped into the source (replicate,
// transparent) or the border value outside it (constant).
template <class T>
double cubic_ref(const zt::Image<T>& s, double u, double v, int k, int word, double B = 0.0, double C = 0.5) {
    const long iu = long(std::floor(u)), iv = long(std::floor(v)), W = s.width(), H = s.height();
    double r = 0;
    for (long j = iv - 1; j <= iv + 2; ++j)
        for (long i = iu - 1; i <= iu + 2; ++i) {
            const double w = kcub(u - double(i), B, C) * kcub(v - double(j), B, C);
            if (w == 0) continue;
            const bool out = i < 0 || i >= W || j < 0 || j >= H;
            r += w * (word == kConstant && out ? kBorder[k]
                                               : double(s.at(int(std::clamp(i, 0L, W - 1)), int(std::clamp(j, 0L, H - 1)), k)));
        }
    return r;
}

// Every pixel of a destination warped under each mode: a transparent pixel whose position lies
// outside the source keeps its prefilled value; every other pixel takes the reference, its integer
// result rounded by the mode. A cell rounded in the caller's mode puts fractions outside [0, 1]
// (toward zero, the position 2.25 takes cell 1 and fraction 1.25) and evaluates the cubic's pieces
// where they do not hold.
template <class T, int N>
void cubic_modes(bool persp) {
    std::mt19937_64 rng = zt::seeded_rng("warp replicate cubic modes");
    const int sw = 11, sh = 9, dw = 23, dh = 17;
    zt::Image<T> src(sw, sh, N);
    fill_source(src, rng);
    const Map maps[] = {
        {{0.5, 0.25, -1.75, -0.25, 0.5, -1.5}},  // shear and scale, reaching past every side
        {{-0.75, 0, 14.5, 0, 0.5, 0.25}},        // a mirror
    };
    for (const Map& m : maps)
        for (int word : {kReplicate, kTransparent, kConstant})
            for (unsigned mode : {Nearest, Down, Up, TowardZero}) {
                SCOPED_TRACE(testing::Message() << (persp ? "perspective " : "affine ") << tname<T>() << " C" << N
                                                << " border " << word << " map " << (&m - maps) << " rounding "
                                                << mode_name(mode));
                const Spec s = build(persp, 6, tcode<T>(), N, {sw, sh}, {dw, dh}, m, word);
                ASSERT_EQ(s.status, 0);
                zt::Image<T> dst(dw, dh, N);
                dst.fill(T(77));
                const StatusCode st = warp<T>(persp, 6, N, src, dst, s, mode);
                EXPECT_EQ(st, 0);
                int bad = 0;
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x) {
                        const double u = m.u(x, y), v = m.v(x, y);
                        const bool in = u >= 0 && u <= sw - 1 && v >= 0 && v <= sh - 1;
                        for (int k = 0; k < N; ++k) {
                            const double want = word == kTransparent && !in
                                                    ? 77.0
                                                    : store_by<T>(cubic_ref(src, u, v, k, word), mode);
                            const double got = double(dst.at(x, y, k));
                            if (got != want && ++bad <= 4)
                                ADD_FAILURE() << "(" << x << ", " << y << ") ch " << k << " at (" << u << ", " << v
                                              << "): " << got << " want " << want;
                        }
                    }
                EXPECT_EQ(bad, 0);
                EXPECT_TRUE(dst.guards_intact());
            }
}

TEST_F(WarpReplicateEdges, AffineCubicCellsIgnoreTheRoundingMode) {
    cubic_modes<zot8u, 1>(false), cubic_modes<zot8u, 3>(false), cubic_modes<zot16u, 4>(false);
    cubic_modes<zot16s, 1>(false), cubic_modes<zot32f, 1>(false), cubic_modes<zot32f, 3>(false);
    cubic_modes<zot32f, 4>(false), cubic_modes<zot64f, 1>(false), cubic_modes<zot64f, 3>(false);
}

TEST_F(WarpReplicateEdges, PerspectiveCubicCellsIgnoreTheRoundingMode) {
    cubic_modes<zot8u, 1>(true), cubic_modes<zot8u, 4>(true), cubic_modes<zot16u, 3>(true);
    cubic_modes<zot16s, 1>(true), cubic_modes<zot32f, 1>(true), cubic_modes<zot32f, 3>(true);
    cubic_modes<zot32f, 4>(true);
}

// --- Cubic sums beyond the 32-bit range ----------------------------------------------------------

// With B = 0, C = 1e8 the cubic weighs the taps at distances 1.5, 0.5, 0.5, 1.5 by about -C / 8,
// C / 8, C / 8, -C / 8, so a source whose columns run 0, max, max, 0 sums to about +-C max / 4 at
// the positions x + 0.5: beyond 2^31, where the 32-bit conversion fails. Such a sum stores the
// type's maximum or minimum by its sign. Rows are whole (weights 0, 1, 0, 0), so only the columns
// sum; pixels whose reference lies within 2^32 of zero are not judged.
template <class T, int N>
void huge_sums(bool persp) {
    const int sw = 20, sh = 8, dw = 16, dh = 4;  // rows 1 .. 4 keep their cells off the last rows
    const double B = 0, C = 1e8;
    const T hi = std::numeric_limits<T>::max();
    zt::Image<T> src(sw, sh, N);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            for (int k = 0; k < N; ++k) src.at(x, y, k) = x % 4 == 1 || x % 4 == 2 ? hi : T(0);
    const Map m{{1, 0, 0.5, 0, 1, 1}};
    SCOPED_TRACE(testing::Message() << (persp ? "perspective " : "affine ") << tname<T>() << " C" << N);
    const Spec s = build(persp, 6, tcode<T>(), N, {sw, sh}, {dw, dh}, m, kReplicate, B, C);
    ASSERT_EQ(s.status, 0);
    zt::Image<T> dst(dw, dh, N);
    dst.fill(T(77));
    EXPECT_EQ(warp<T>(persp, 6, N, src, dst, s, Nearest), 0);
    int judged = 0;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int k = 0; k < N; ++k) {
                const double r = cubic_ref(src, m.u(x, y), m.v(x, y), k, kReplicate, B, C);
                if (std::fabs(r) < 0x1p32) continue;
                ++judged;
                EXPECT_EQ(double(dst.at(x, y, k)), store_by<T>(r, Nearest)) << "(" << x << ", " << y << ") ch " << k << " sum " << r;
            }
    EXPECT_GE(judged, dw * dh * N / 2);
    EXPECT_TRUE(dst.guards_intact());
}

TEST_F(WarpReplicateEdges, CubicSumsBeyondThe32BitRangeSaturateBySign) {
    for (bool persp : {false, true}) {
        huge_sums<zot8u, 1>(persp), huge_sums<zot8u, 3>(persp), huge_sums<zot8u, 4>(persp);
        huge_sums<zot16u, 1>(persp), huge_sums<zot16u, 3>(persp), huge_sums<zot16s, 1>(persp);
        huge_sums<zot16s, 4>(persp);
    }
}

// --- Source positions beyond the 32-bit range ---------------------------------------------------

// Whole-number positions: every interpolation gives the pixel at the position clamped into the
// source, exactly (nearest: the pixel itself; linear: fractions 0; cubic with B = 0: weights
// 0, 1, 0, 0 or, at an odd cell, 0, 0, 1, 0). Far positions must take the edge on their own side;
// a position whose 32-bit conversion fails (the integer-indefinite value is the 32-bit minimum)
// or whose tap index wraps reads the other edge or weights the taps with an enormous fraction.
template <class T, int N>
void far_positions(bool persp, int interp) {
    std::mt19937_64 rng = zt::seeded_rng("warp replicate far positions");
    const int sw = 5, sh = 4;
    zt::Image<T> src(sw, sh, N);
    fill_source(src, rng);
    // (F, G): pixel (1, 0) maps to (F, 2), (0, 1) to (3, G), (1, 1) to (F + 1, G + 1), (0, 0) to (2, 1).
    const double cases[][2] = {
        {3e9, -3e9},                    // beyond 2^31 on either side
        {-5e9, 7e9},
        {2147483646, -2147483647},      // in range, but the cells' taps wrap
        {4294967298.0, -4294967294.0},  // 2^32 + 2: the low 32 bits alone would read column 2
        {1e15, -1e15},
    };
    for (const auto& fg : cases) {
        const double F = fg[0], G = fg[1];
        const Map m{{F - 2, 1, 2, 1, G - 1, 1}};
        SCOPED_TRACE(testing::Message() << (persp ? "perspective " : "affine ") << interp << " " << tname<T>() << " C"
                                        << N << " F " << F << " G " << G);
        const Spec s = build(persp, interp, tcode<T>(), N, {sw, sh}, {2, 2}, m, kReplicate);
        ASSERT_EQ(s.status, 0);
        zt::Image<T> dst(2, 2, N);
        dst.fill(T(77));
        EXPECT_EQ(warp<T>(persp, interp, N, src, dst, s, Nearest), 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const double u = m.u(x, y), v = m.v(x, y);
                const int cu = int(std::clamp(u, 0.0, double(sw - 1))), cv = int(std::clamp(v, 0.0, double(sh - 1)));
                for (int k = 0; k < N; ++k)
                    EXPECT_EQ(double(dst.at(x, y, k)), double(src.at(cu, cv, k)))
                        << "(" << x << ", " << y << ") ch " << k << " at (" << u << ", " << v << ")";
            }
        EXPECT_TRUE(dst.guards_intact());
    }
}

template <class T, int N>
void far_every_interp(bool persp) {
    for (int interp : {1, 2, 6}) far_positions<T, N>(persp, interp);
}

TEST_F(WarpReplicateEdges, AffineFarPositionsReadTheirEdge) {
    far_every_interp<zot8u, 1>(false), far_every_interp<zot8u, 3>(false), far_every_interp<zot16s, 4>(false);
    far_every_interp<zot32f, 1>(false), far_every_interp<zot32f, 3>(false), far_every_interp<zot64f, 1>(false);
}

TEST_F(WarpReplicateEdges, PerspectiveFarPositionsReadTheirEdge) {
    far_every_interp<zot8u, 1>(true), far_every_interp<zot8u, 3>(true), far_every_interp<zot16u, 4>(true);
    far_every_interp<zot16s, 1>(true), far_every_interp<zot32f, 1>(true), far_every_interp<zot32f, 4>(true);
}

}  // namespace
