// The cubic affine warps: every border, type and channel count over whole destinations and
// tiles against a reference in double that states the map and the (B, C) cubic; a rotation
// within a stated bound; the initialiser's and executors' statuses in their order.
//
// Exact cases: B = 0, C = 0.5 and maps whose coefficients are multiples of 1/4, so positions,
// fractions and weights are short binary fractions and with source values of at most 8 bits every
// float operation of any association is exact; the results then match the reference bit for bit.
#include <gtest/gtest.h>

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/bc_cubic.h"
#include "geometry/warp/spec.h"
#include "geometry/warp_exec.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using zw::Exec;
using zw::tcode;
using zw::tname;

template <class T>
Exec<T> exec(int n, const char* interp = "Cubic") {
    return zw::exec<T>("Affine", interp, n);
}

using zbc::kcub;

template <class T>
double sat_round(double v) {
    if constexpr (std::is_floating_point_v<T>) return v;
    const double r = std::nearbyint(v);
    const double lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
    return r < lo ? lo : r > hi ? hi : r;
}

struct Map {
    double c[6];  // destination to source: u = c0 x + c1 y + c2, v = c3 x + c4 y + c5
    double u(double x, double y) const { return c[0] * x + c[1] * y + c[2]; }
    double v(double x, double y) const { return c[3] * x + c[4] * y + c[5]; }
};

// The source with a frame of one pixel on every side (the in-memory border reads it).
template <class T, int N>
struct Source {
    int w, h;
    zt::Image<T> im;
    Source(int w_, int h_, std::mt19937_64& rng, bool wide = false) : w(w_), h(h_), im(w_ + 2, h_ + 2, N) {
        for (int y = 0; y < h + 2; ++y)
            for (int x = 0; x < w + 2; ++x)
                for (int k = 0; k < N; ++k) {
                    double v = double(rng() % 256);
                    if (wide && std::is_integral_v<T>) v = double(rng() % 65536);
                    if constexpr (std::is_signed_v<T> || std::is_floating_point_v<T>) v -= wide ? 32768 : 128;
                    im.at(x, y, k) = T(v);
                }
    }
    const T* origin() const { return &im.at(1, 1, 0); }
    double at(int x, int y, int k) const { return double(im.at(x + 1, y + 1, k)); }
};

// ReplTL, TranspTL: the left and top sides declared in memory.
enum class Border { Mem, Const, Repl, Transp, ReplTL, TranspTL };

// The reference of channel k at (u, v): the sum of k(u - i) k(v - j) s(i, j) over the taps with
// a non-zero weight, s outside the source the border value (constant), the nearest edge pixel
// (replicate, transparent) or the frame (in memory).
//  With the left and top sides declared in memory, taps are clamped to [-1, W - 1] x [-1, H - 1]
// (transparent; replicate: for positions in the inner rectangle [0, W - 2] x [0, H - 2]).
template <class T, int N>
double ref(const Source<T, N>& s, double u, double v, int k, Border b, const double* bv, double B, double C) {
    if (b == Border::ReplTL || b == Border::TranspTL) {
        const bool inner = b == Border::TranspTL || (u >= 0 && u <= s.w - 2 && v >= 0 && v <= s.h - 2);
        const long lo = inner ? -1 : 0;
        const long iu = long(std::floor(u)), iv = long(std::floor(v));
        double r = 0;
        for (long j = iv - 1; j <= iv + 2; ++j)
            for (long i = iu - 1; i <= iu + 2; ++i) {
                const double w = kcub(u - double(i), B, C) * kcub(v - double(j), B, C);
                if (w != 0)
                    r += w * s.at(int(std::clamp<long>(i, lo, s.w - 1)), int(std::clamp<long>(j, lo, s.h - 1)), k);
            }
        return r;
    }
    const long iu = long(std::floor(u)), iv = long(std::floor(v));
    double r = 0;
    for (long j = iv - 1; j <= iv + 2; ++j)
        for (long i = iu - 1; i <= iu + 2; ++i) {
            const double w = kcub(u - double(i), B, C) * kcub(v - double(j), B, C);
            if (w == 0) continue;
            double val;
            if (b == Border::Const && (i < 0 || i >= s.w || j < 0 || j >= s.h)) val = bv[k];
            else if (b == Border::Repl || b == Border::Transp)
                val = s.at(int(std::clamp<long>(i, 0, s.w - 1)), int(std::clamp<long>(j, 0, s.h - 1)), k);
            else val = s.at(int(i), int(j), k);
            r += w * val;
        }
    return r;
}

int word_of(Border b) {
    switch (b) {
        case Border::Mem: return 0xF0;
        case Border::Const: return 6;
        case Border::Repl: return 1;
        case Border::Transp: return 7;
        case Border::ReplTL: return 0x51;
        default: return 0x57;
    }
}

struct Built {
    std::vector<unsigned char> spec, init;
    StatusCode status;
    WarpSpec* get() { return reinterpret_cast<WarpSpec*>(spec.data()); }
};

Built build(int type, int n, int sw, int sh, int dw, int dh, const Map& m, int word, const double* bv,
            double B, double C) {
    Built r;
    int specSize = 0, initSize = 0;
    const double c[2][3] = {{m.c[0], m.c[1], m.c[2]}, {m.c[3], m.c[4], m.c[5]}};
    r.status = zotiWarpAffineGetSize({sw, sh}, {dw, dh}, type, c, 6, 1, word, &specSize, &initSize);
    if (r.status < 0) return r;
    r.spec.assign(std::size_t(specSize), 0xCD);
    r.init.assign(std::size_t(std::max(initSize, 1)), 0);
    r.status = zotiWarpAffineCubicInit({sw, sh}, {dw, dh}, type, c, 1, n, B, C, word, bv, 0, r.get(),
                                       r.init.data());
    return r;
}

constexpr double kBorder[4] = {200, 3, 12, 99};

// Warps the destination tile by tile and compares every pixel: pixels whose position lies in
// the written set take the reference, the others keep their prefilled value (in memory,
// transparent) or the border value (constant).
template <class T, int N>
void check(Border b, const Map& m, double B, double C, int tileW, int tileH, double tol, bool wide = false) {
    std::mt19937_64 rng = zt::seeded_rng("affine cubic");
    const int sw = 11, sh = 9, dw = 23, dh = 17;
    Source<T, N> src(sw, sh, rng, wide);
    zt::Image<T> dst(dw, dh, N);
    const T sentinel = T(77);
    dst.fill(sentinel);
    Built sp = build(tcode<T>(), N, sw, sh, dw, dh, m, word_of(b), kBorder, B, C);
    ASSERT_GE(sp.status, 0);
    const Exec<T> f = exec<T>(N);
    std::vector<unsigned char> buf(256);
    for (int ty = 0; ty < dh; ty += tileH)
        for (int tx = 0; tx < dw; tx += tileW) {
            const ImageSize ts{std::min(tileW, dw - tx), std::min(tileH, dh - ty)};
            const StatusCode st = f(src.origin(), src.im.step(), &dst.at(tx, ty, 0), dst.step(), {tx, ty}, ts,
                                    sp.get(), buf.data());
            ASSERT_TRUE(st == 0 || st == 30) << st;
        }
    EXPECT_EQ(dst.first_bad_guard(), -1);
    int bad = 0;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const double u = m.u(x, y), v = m.v(x, y);
            const bool in = u >= 0 && u <= sw - 1 && v >= 0 && v <= sh - 1;
            for (int k = 0; k < N; ++k) {
                double want;
                if ((b == Border::Mem || b == Border::Transp || b == Border::TranspTL) && !in) want = double(sentinel);
                else want = sat_round<T>(ref<T, N>(src, u, v, k, b, kBorder, B, C));
                const double got = double(dst.at(x, y, k));
                const bool ok = tol == 0 ? got == want : std::fabs(got - want) <= tol;
                if (!ok && ++bad <= 5)
                    ADD_FAILURE() << tname<T>() << " C" << N << " border " << word_of(b) << " (" << x << ", " << y
                                  << ") ch " << k << " pos (" << u << ", " << v << "): " << got << " want " << want;
            }
        }
    EXPECT_EQ(bad, 0);
}

const Map kMaps[] = {
    {{0.5, 0.25, -1.75, -0.25, 0.5, -1.5}},  // shear and scale, reaching past every side
    {{1, 0, -3.25, 0, 1, -2.5}},             // a shift by fractions
    {{-0.75, 0, 14.5, 0, 0.5, 0.25}},        // a mirror
};

template <class T, int N>
void exact_all() {
    for (const Map& m : kMaps)
        for (Border b : {Border::Mem, Border::Const, Border::Repl, Border::Transp}) {
            check<T, N>(b, m, 0.0, 0.5, 23, 17, 0);
            check<T, N>(b, m, 0.0, 0.5, 5, 3, 0);
        }
}

// Sides declared in memory: inner spans reach the source's edge there, and the interior runs read
// the row and column beyond it rather than extrapolating the cubic past its pieces.
TEST(AffineCubic, SidesInMemory) {
    for (const Map& m : kMaps)
        for (Border b : {Border::ReplTL, Border::TranspTL}) {
            check<zot8u, 1>(b, m, 0.0, 0.5, 23, 17, 0);
            check<zot16s, 3>(b, m, 0.0, 0.5, 4, 6, 0);
            check<zot32f, 4>(b, m, 0.0, 0.5, 5, 3, 0);
            check<zot64f, 1>(b, m, 0.0, 0.5, 7, 2, 0);
        }
}

TEST(AffineCubic, ExactEveryBorder8u) { exact_all<zot8u, 1>(), exact_all<zot8u, 3>(), exact_all<zot8u, 4>(); }
TEST(AffineCubic, ExactEveryBorder16u) { exact_all<zot16u, 1>(), exact_all<zot16u, 3>(), exact_all<zot16u, 4>(); }
TEST(AffineCubic, ExactEveryBorder16s) { exact_all<zot16s, 1>(), exact_all<zot16s, 3>(), exact_all<zot16s, 4>(); }
TEST(AffineCubic, ExactEveryBorder32f) { exact_all<zot32f, 1>(), exact_all<zot32f, 3>(), exact_all<zot32f, 4>(); }
TEST(AffineCubic, ExactEveryBorder64f) { exact_all<zot64f, 1>(), exact_all<zot64f, 3>(), exact_all<zot64f, 4>(); }

// Full-range values and a smoothing cubic: within one unit (integers) or a relative 1e-5.
template <class T, int N>
void wide_all() {
    const double tol = std::is_integral_v<T> ? 1.0 : std::is_same_v<T, zot32f> ? 0.02 : 1e-9;
    for (const Map& m : kMaps)
        for (Border b : {Border::Mem, Border::Const, Border::Repl, Border::Transp})
            check<T, N>(b, m, 1.0 / 3, 1.0 / 3, 7, 4, tol, true);
}

TEST(AffineCubic, FullRangeWithinBound) {
    wide_all<zot8u, 1>(), wide_all<zot16u, 3>(), wide_all<zot16s, 4>(), wide_all<zot32f, 1>();
    wide_all<zot32f, 3>(), wide_all<zot64f, 4>(), wide_all<zot16s, 1>(), wide_all<zot8u, 4>();
}

// A rotation by 30 degrees with a scale about the centre, the peer's cubic (B = 0, C = 0.75):
// positions are not short fractions, so results agree with the reference within the float
// rounding of the sums (integers: one unit where a sum falls near a rounding boundary).
template <class T, int N>
void rotation(Border b) {
    const double a = 30 * M_PI / 180, sc = 0.6, cx = 11, cy = 8, sx = 5, sy = 4;
    Map m{{sc * std::cos(a), -sc * std::sin(a), 0, sc * std::sin(a), sc * std::cos(a), 0}};
    m.c[2] = sx - m.c[0] * cx - m.c[1] * cy;
    m.c[5] = sy - m.c[3] * cx - m.c[4] * cy;
    const double tol = std::is_integral_v<T> ? 1.0 : std::is_same_v<T, zot32f> ? 1e-3 : 1e-9;
    check<T, N>(b, m, 0.0, 0.75, 6, 5, tol);
}

TEST(AffineCubic, RotationWithinBound) {
    for (Border b : {Border::Const, Border::Repl}) {
        rotation<zot8u, 1>(b), rotation<zot8u, 3>(b), rotation<zot16u, 4>(b), rotation<zot16s, 1>(b);
        rotation<zot32f, 3>(b), rotation<zot32f, 4>(b), rotation<zot64f, 1>(b), rotation<zot64f, 3>(b);
    }
}

TEST(AffineCubic, InitialiserChecksAndShift) {
    const double c[2][3] = {{0.5, 0.25, 1}, {-0.25, 0.5, 2}}, shift[2][3] = {{1, 0, 3}, {0, 1, -2}};
    const double bv[4] = {1, 2, 3, 4};
    std::vector<unsigned char> blk(8192);
    auto* s = reinterpret_cast<WarpSpec*>(blk.data());
    zot8u ib[64];
    struct Case {
        const char* what;
        StatusCode got, want;
    } cases[] = {
        {"border word", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 0x12, bv, 0, s, ib), -225},
        {"spec", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 1, bv, 0, nullptr, ib), -8},
        {"size", zotiWarpAffineCubicInit({0, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 1, bv, 0, s, nullptr), -6},
        {"type", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 2, c, 0, 1, 0, 0.5, 1, bv, 0, s, nullptr), -12},
        {"direction", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 2, 1, 0, 0.5, 1, bv, 0, s, nullptr), -231},
        {"constant without value", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 6, nullptr, 0, s, ib), -8},
        {"channels", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 0, 2, 0, 0.5, 1, bv, 0, s, nullptr), -53},
        {"smoothing replicate", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 1, bv, 1, s, nullptr), -9999},
        {"init buffer", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 1, bv, 0, s, nullptr), -8},
        {"source one wide", zotiWarpAffineCubicInit({1, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 1, bv, 0, s, ib), -6},
        {"accepted", zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, c, 0, 1, 0, 0.5, 1, bv, 0, s, ib), 0},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    // The whole-pixel shift is kept only when B is 0.
    ASSERT_EQ(zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, shift, 0, 1, 0, 0.5, 1, bv, 0, s, ib), 0);
    EXPECT_NE(s->pRotateSpec, nullptr);
    EXPECT_EQ(s->interpolation, 6);
    ASSERT_EQ(zotiWarpAffineCubicInit({8, 8}, {9, 9}, 1, shift, 0, 1, 1.0 / 3, 1.0 / 3, 1, bv, 0, s, ib), 0);
    EXPECT_EQ(s->pRotateSpec, nullptr);
    EXPECT_EQ(s->cubicB, 1.0 / 3);
}

TEST(AffineCubic, ExecutorStatusesInOrder) {
    std::mt19937_64 rng = zt::seeded_rng("affine cubic statuses");
    Source<zot16u, 1> src(8, 8, rng);
    zt::Image<zot16u> dst(10, 10, 1);
    dst.fill(5);
    const Map m{{1, 0, -0.5, 0, 1, -0.5}};
    Built sp = build(5, 1, 8, 8, 10, 10, m, 0xF0, kBorder, 0, 0.5);
    ASSERT_EQ(sp.status, 0);
    std::vector<unsigned char> other(8192);
    auto* lin = reinterpret_cast<WarpSpec*>(other.data());
    const double c[2][3] = {{1, 0, -0.5}, {0, 1, -0.5}};
    ASSERT_EQ(zotiWarpAffineLinearInit({8, 8}, {10, 10}, 5, c, 1, 1, 0xF0, kBorder, 0, lin), 0);
    const Exec<zot16u> f = exec<zot16u>(1);
    zot8u buf[64];
    const zot16u* s0 = src.origin();
    const int ss = src.im.step(), ds = dst.step();
    zot16u* d0 = &dst.at(0, 0, 0);
    struct Case {
        const char* what;
        StatusCode got, want;
    } cases[] = {
        {"null buffer", f(s0, ss, d0, ds, {0, 0}, {-1, 4}, sp.get(), nullptr), -8},
        {"empty tile before the spec", f(s0, ss, d0, ds, {0, 0}, {0, 4}, lin, buf), 1},
        {"linear spec", f(s0, ss, d0, ds, {0, 0}, {4, 4}, lin, buf), -17},
        {"negative size", f(s0, ss, d0, ds, {0, 0}, {-1, 4}, sp.get(), buf), -6},
        {"odd step", f(s0, ss + 1, d0, ds, {12, 0}, {4, 4}, sp.get(), buf), -14},
        {"offset outside", f(s0, ss, d0, ds, {10, 0}, {4, 4}, sp.get(), buf), -11},
        {"clipped tile", f(s0, ss, &dst.at(6, 6, 0), ds, {6, 6}, {6, 6}, sp.get(), buf), 48},
        {"whole", f(s0, ss, d0, ds, {0, 0}, {10, 10}, sp.get(), buf), 0},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_EQ(dst.first_bad_guard(), -1);
    // A tile wholly outside the covered rows writes nothing and reports 30.
    dst.fill(5);
    EXPECT_EQ(f(s0, ss, &dst.at(0, 9, 0), ds, {0, 9}, {10, 1}, sp.get(), buf), 30);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(dst.at(x, 9, 0), 5);
}

// The floating-point control: flush-to-zero and the underflow mask hold only while the kernels
// run; the caller's rounding mode is used and kept.
TEST(AffineCubic, FloatControlRestored) {
    std::mt19937_64 rng = zt::seeded_rng("affine cubic control");
    Source<zot8u, 1> src(8, 8, rng);
    zt::Image<zot8u> dst(8, 8, 1);
    const Map m{{1, 0, 0.5, 0, 1, 0}};
    Built sp = build(1, 1, 8, 8, 8, 8, m, 1, kBorder, 0, 0.5);
    zot8u buf[64];
    const unsigned before = _mm_getcsr();
    _mm_setcsr((before & ~0x8840u) | 0x6000u);  // round toward zero, no flush
    const unsigned set = _mm_getcsr();
    EXPECT_EQ(exec<zot8u>(1)(src.origin(), src.im.step(), &dst.at(0, 0, 0), dst.step(), {0, 0}, {8, 8}, sp.get(), buf), 0);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(before);
    EXPECT_EQ(after & ~0x3Fu, set & ~0x3Fu);
    // Toward zero: a half-way sum is truncated (the shift by half a pixel averages 0.5625 (a + b) -
    // 0.0625 (c + d) with exact weights).
    const double want = std::trunc(0.5625 * (src.at(3, 2, 0) + src.at(4, 2, 0)) -
                                                0.0625 * (src.at(2, 2, 0) + src.at(5, 2, 0)));
    EXPECT_EQ(double(dst.at(3, 2, 0)), std::clamp(want, 0.0, 255.0));
}

// Where two NaNs meet, a 32f one-channel cubic pixel keeps the same one wherever it sits: in the
// head, body or masked tail of a run's step, in any row, and in the top rows, whose windows take
// the rows above the source from memory (sides declared there) or from the replicated edge. The
// source's rows are equal (the frame's too), so a window's column j holds one value, and its
// columns are numbers where x mod 5 is 2 or 3 and NaNs of payloads unique to the column elsewhere;
// the map (x + 3/8, y + 1/4) gives every pixel the same fractions and the window columns
// trunc(u) - 1 .. trunc(u) + 2. Pixels with the same window columns must keep the same bits; the
// portable build states the order of the sums over the columns (where two NaNs meet, an addition
// keeps its first operand's), so there the pixel keeps the NaN of its window's last column that
// holds one (column 3's, else 2's, 1's, 0's). The AVX-512 build keeps the compiler's order: it is
// held to the same bits at every place only. Windows past the source's left or right side are
// left out where that side is replicated (their repeated edge column adds no NaN of its own).
TEST(AffineCubic, NaNKeptWhereverThePixelSits32f) {
#if defined(ZOT_EMULATED_AVX512) && !defined(__SANITIZE_ADDRESS__)
    constexpr bool kStated = true;  // the portable release build
#else
    constexpr bool kStated = false;
#endif
    const int sw = 40, sh = 8, dw = sw - 1, dh = sh - 1, F = 2;
    auto column = [](long x) -> std::uint32_t {
        const long m = ((x % 5) + 5) % 5;
        if (m == 2 || m == 3) {
            const float f = float(1 + (x + 9) % 3);
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            return u;
        }
        return 0x7FC00000u | std::uint32_t(0x100 + x);
    };
    auto is_nan = [](std::uint32_t u) { return (u & 0x7FFFFFFFu) > 0x7F800000u; };
    zt::Image<zot32f> framed(sw + 2 * F, sh + 2 * F, 1);
    for (int y = 0; y < sh + 2 * F; ++y)
        for (int x = 0; x < sw + 2 * F; ++x) {
            const std::uint32_t u = column(x - F);
            std::memcpy(&framed.at(x, y), &u, 4);
        }
    const zot32f* origin = &framed.at(F, F);
    const double c[2][3] = {{1, 0, 0.375}, {0, 1, 0.25}};
    struct Case {
        int word;
        bool edgesToo;  // whether windows past the source's sides are checked as well
    } cases[] = {{BorderReplicate, false}, {BorderReplicate | BorderTopInMemory | BorderLeftInMemory, false}, {BorderAllInMemory, true}};
    for (const Case& cs : cases) {
        int specSize = 0, initSize = 0, bufSize = 0;
        ASSERT_EQ(zotiWarpAffineGetSize({sw, sh}, {dw, dh}, DataType32f, c, 6, WarpBackward, cs.word, &specSize, &initSize), 0);
        std::vector<unsigned char> spec(static_cast<size_t>(specSize)), init(static_cast<size_t>(std::max(initSize, 1)));
        WarpSpec* s = reinterpret_cast<WarpSpec*>(spec.data());
        const double bv[1] = {0};
        ASSERT_EQ(zotiWarpAffineCubicInit({sw, sh}, {dw, dh}, DataType32f, c, WarpBackward, 1, 0.0, 0.5, cs.word, bv, 0, s,
                                          init.data()),
                  0);
        ASSERT_EQ(zotiWarpGetBufferSize(s, {dw, dh}, &bufSize), 0);
        std::vector<zot8u> buf(static_cast<size_t>(std::max(bufSize, 1)));
        zt::Image<zot32f> dst(dw, dh, 1);
        ASSERT_EQ(zotiWarpAffineCubic_32f_C1R(origin, framed.step(), dst.ptr(), dst.step(), {0, 0}, {dw, dh}, s, buf.data()), 0);
        std::vector<std::uint32_t> seen(sw + 4, 0);
        std::vector<bool> have(sw + 4, false);
        int checked = 0;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const long i = long(std::trunc(x + 0.375));  // window columns i - 1 .. i + 2
                if (!cs.edgesToo && (i - 1 < 0 || i + 2 > sw - 1)) continue;
                // The AVX-512 build's edge rules (and the sanitizer build's, compiled at -O1) sum
                // in orders of their own: the interior runs only.
                if (!kStated && !cs.edgesToo && (y - 1 < 0 || y + 2 > sh - 1)) continue;
                std::uint32_t b;
                std::memcpy(&b, &dst.at(x, y), 4);
                if (!have[i]) seen[i] = b, have[i] = true;
                EXPECT_EQ(b, seen[i]) << std::hex << "border " << cs.word << " pixel " << std::dec << x << "," << y;
                if (kStated) {
                    std::uint32_t want = 0;
                    for (long j = 3; j >= 0 && !want; --j)
                        if (is_nan(column(i - 1 + j))) want = column(i - 1 + j);
                    ASSERT_NE(want, 0u);  // every window of four columns holds a NaN
                    EXPECT_EQ(b, want) << std::hex << "border " << cs.word << " pixel " << std::dec << x << "," << y;
                }
                ++checked;
            }
        EXPECT_GT(checked, (dw - 3) * (dh - 3)) << cs.word;
    }
}

}  // namespace
