// The affine warp executors, on specifications built here from the rules of the record: the
// checks in their order, the clipping of tiles, the border value's conversion, every border over
// whole destinations and over tiles against references in double, and the whole-pixel shift.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/affine_ref.h"
#include "geometry/smooth_check.h"
#include "geometry/warp/spec.h"
#include "geometry/warp_exec.h"
#include "support/image.h"
#include "support/nan_order.h"
#include "zotip.h"

namespace {

using namespace affine_ref;

using zw::Exec;
using zw::tcode;
using zw::tname;

template <class T>
Exec<T> exec(bool linear, int n) {
    return zw::exec<T>("Affine", linear ? "Linear" : "Nearest", n);
}

// A specification block laid out as the record says: the record, then the inner table, then
// the outer table (constant border only). Inner rows are narrowed into the outer ones.
struct Spec {
    std::vector<unsigned char> mem;
    WarpSpec* s;
};

Spec make_spec(int type, bool linear, int n, int sw, int sh, int dw, int dh, const Map& m, int border,
               const double* bv, bool shiftRecord = false) {
    Spec b;
    b.mem.assign(328 + 64 + 16 * 8 * (dh + 2), 0);
    b.s = reinterpret_cast<WarpSpec*>(b.mem.data());
    WarpSpec& s = *b.s;
    zot::warp::stamp(&s);  // a completed record
    s.srcSize = {sw, sh};
    s.srcRoi = {0, 0, sw, sh};
    s.dstSize = {dw, dh};
    s.direction = 1;
    s.transformKind = 0;
    s.dataType = type;
    s.interpolation = linear ? 2 : 1;
    s.borderType = border;
    s.numChannels = n;
    for (int k = 0; k < n && bv; ++k) s.borderValue[k] = bv[k];
    auto* tail = reinterpret_cast<zot::warp::RowSpan*>(b.mem.data() + 328);
    if (shiftRecord) {
        // Source to destination shift (tx, ty) = (-c02, -c12) of the backward map.
        auto* r = reinterpret_cast<zot::warp::RotateSpec*>(tail);
        const int tx = int(-m.c[2]), ty = int(-m.c[5]);
        r->left = std::max(tx, 0), r->right = std::min(sw - 1 + tx, dw - 1);
        r->top = std::max(ty, 0), r->bottom = std::min(sh - 1 + ty, dh - 1);
        r->angle = 360, r->m00 = 1, r->m11 = 1, r->tx = tx, r->ty = ty, r->ux = -tx, r->uy = -ty;
        r->srcRight = sw - 1, r->srcBottom = sh - 1;
        s.pRotateSpec = r;
        return b;
    }
    for (int i = 0; i < 6; ++i) s.coeffs[i] = m.c[i];
    const Ranges in = ranges(m, 0, sw - 1, sh - 1, dw, dh);
    s.innerFirstRow = in.first <= in.last ? in.first : -1;
    s.innerLastRow = in.first <= in.last ? in.last : -2;
    s.pInnerSpans = tail;
    if (!in.spans.empty()) std::memcpy(tail, in.spans.data(), in.spans.size() * 8);
    if ((border & 15) == 6 && border != 0xF0) {
        const Ranges out = linear ? ranges(m, -1, sw, sh, dw, dh) : ranges(m, -0.5, sw - 0.5, sh - 0.5, dw, dh);
        s.outerFirstRow = out.first <= out.last ? out.first : -1;
        s.outerLastRow = out.first <= out.last ? out.last : -2;
        s.pOuterSpans = tail + in.spans.size();
        if (!out.spans.empty()) std::memcpy(s.pOuterSpans, out.spans.data(), out.spans.size() * 8);
        if (in.first <= in.last && out.first <= out.last) {
            s.pInnerSpans += std::max(0, out.first - in.first);
            s.innerFirstRow = std::max(in.first, out.first);
            s.innerLastRow = std::min(in.last, out.last);
        }
    }
    if (in.first > in.last && (border == 0xF0 || (border & 15) == 7)) s.storedStatus = 30;
    return b;
}

template <class T, int N>
void fill_src(zt::Image<T>& src, std::mt19937_64& rng) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int k = 0; k < N; ++k) {
                double v = double(rng() % 256);
                if constexpr (std::is_signed_v<T> && std::is_integral_v<T>) v -= 128;
                src.at(x, y, k) = T(v);
            }
}

// The destination after warping every tile of a grid: pixel by pixel against the reference.
template <class T, int N>
void check_border(bool linear, int border, const Map& m, int tileW, int tileH, std::mt19937_64& rng) {
    const int sw = 19, sh = 15, dw = 33, dh = 26;
    zt::Image<T> src(sw, sh, N), dst(dw, dh, N);
    fill_src<T, N>(src, rng);
    const T sentinel = T(77);
    dst.fill(sentinel);
    const double bvd[4] = {200.25, 3.5, 12, 99};
    T bv[4];
    for (int k = 0; k < 4; ++k) bv[k] = std::is_integral_v<T> ? T(std::nearbyint(bvd[k])) : T(bvd[k]);
    Spec sp = make_spec(tcode<T>(), linear, N, sw, sh, dw, dh, m, border, bvd);
    const Exec<T> f = exec<T>(linear, N);
    std::vector<unsigned char> buf(64);
    bool anyOk = false;
    for (int ty = 0; ty < dh; ty += tileH)
        for (int tx = 0; tx < dw; tx += tileW) {
            const StatusCode st = f(src.ptr(), src.step(), &dst.at(tx, ty), dst.step(), {tx, ty},
                                    {tileW, tileH}, sp.s, buf.data());
            const bool clipped = tx + tileW > dw || ty + tileH > dh;
            if (sp.s->storedStatus) {
                ASSERT_EQ(st, 30);
                continue;
            }
            ASSERT_TRUE(st == (clipped ? 48 : 0) || st == 30) << st;
            anyOk = anyOk || st != 30;
        }
    ASSERT_TRUE(dst.guards_intact());
    const int kind = border == 0xF0 ? 0 : border & 15;
    const Ranges in = ranges(m, 0, sw - 1, sh - 1, dw, dh);
    const Ranges out = linear ? ranges(m, -1, sw, sh, dw, dh) : ranges(m, -0.5, sw - 0.5, sh - 0.5, dw, dh);
    const auto covered = [](const Ranges& r, int x, int y) {
        if (y < r.first || y > r.last) return false;
        return x >= r.spans[y - r.first].first && x <= r.spans[y - r.first].last;
    };
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int k = 0; k < N; ++k) {
                const double u = m.u(x, y), v = m.v(x, y), got = double(dst.at(x, y, k));
                double want = double(sentinel);
                const bool memLike = kind == 0 || kind == 7 || (border & 0xF0) == 0xF0;
                if (memLike) {
                    // 0xF6: the executor fills the tile (kind 6), the in-memory kernel the spans.
                    if (kind == 6) want = double(bv[k]);
                    if (covered(in, x, y))
                        want = linear ? sat_round<T>(ref_linear<T, N>(src, u, v, k, Border::Mem, bv))
                                      : double(src.at(int(ref_nearest_index(u, sw, false)),
                                                      int(ref_nearest_index(v, sh, false)), k));
                } else if (kind == 6 && !covered(out, x, y)) {
                    want = double(bv[k]);
                } else {
                    const Border b = kind == 6 ? Border::Const : Border::Repl;
                    want = linear ? sat_round<T>(ref_linear<T, N>(src, u, v, k, b, bv))
                                  : double(src.at(int(ref_nearest_index(u, sw, true)),
                                                  int(ref_nearest_index(v, sh, true)), k));
                }
                ASSERT_EQ(got, want) << x << "," << y << " ch " << k << " border " << border;
            }
}

template <class T, int N>
void borders_all(std::mt19937_64& rng) {
    const Map maps[] = {
        {{0.75, 0.25, -1.5, -0.125, 1.125, 0.5}},  // shear and scale
        {{-0.5, 0.0, 20.0, 0.0, 0.625, -2.0}},     // mirrored enlargement
        {{1.0, 0.0, 300.0, 0.0, 1.0, 0.0}},        // misses the destination
        {{1.0, 0.0, 3e9, 0.0, 1.0, -5e9}},          // beyond the 32-bit range: right and top edges
    };
    for (const Map& m : maps)
        for (bool linear : {false, true})
            for (int border : {0xF0, 0x07, 0x06, 0x01, 0x16, 0xF6})
                for (auto [tw, th] : {std::pair{33, 26}, {7, 5}, {1, 40}}) {
                    SCOPED_TRACE(testing::Message() << tname<T>() << " C" << N << " linear " << linear
                                                    << " border " << border << " tile " << tw << "x" << th
                                                    << " map " << m.c[0]);
                    check_border<T, N>(linear, border, m, tw, th, rng);
                    if (testing::Test::HasFatalFailure()) return;
                }
}

TEST(AffineWarp, EveryBorderAndTiling) {
    auto rng = zt::seeded_rng("affine warp");
    borders_all<zot8u, 1>(rng);
    borders_all<zot8u, 3>(rng);
    borders_all<zot8u, 4>(rng);
    borders_all<zot16u, 1>(rng);
    borders_all<zot16s, 3>(rng);
    borders_all<zot32f, 4>(rng);
    borders_all<zot32f, 1>(rng);
    borders_all<zot64f, 1>(rng);
    borders_all<zot64f, 3>(rng);
    borders_all<zot64f, 4>(rng);
}

TEST(AffineWarp, ChecksInOrder) {
    const Map id{{1, 0, 0.5, 0, 1, 0.5}};
    Spec sp = make_spec(5, true, 3, 8, 8, 10, 10, id, 6, nullptr);
    zt::Image<zot16u> src(8, 8, 3), dst(10, 10, 3);
    src.fill(5);
    dst.fill(9);
    unsigned char buf[64];
    const Exec<zot16u> f = exec<zot16u>(true, 3);
    const Exec<zot16u> g = exec<zot16u>(true, 4);
    Spec st30 = make_spec(5, true, 3, 8, 8, 10, 10, id, 6, nullptr);
    st30.s->storedStatus = 30;
    Spec badBorder = make_spec(5, true, 3, 8, 8, 10, 10, id, 0x10, nullptr);
    Spec persp = make_spec(5, true, 3, 8, 8, 10, 10, id, 6, nullptr);
    persp.s->transformKind = 1;
    const zot16u* S = src.ptr();
    zot16u* D = dst.ptr();
    const int ss = src.step(), ds = dst.step();
    struct Case {
        const char* what;
        StatusCode got, want;
    } cases[] = {
        {"null source", f(nullptr, ss, D, ds, {0, 0}, {1, 1}, sp.s, buf), -8},
        {"null buffer, empty tile", f(S, ss, D, ds, {0, 0}, {0, 0}, sp.s, nullptr), -8},
        {"null spec", f(S, ss, D, ds, {0, 0}, {1, 1}, nullptr, buf), -8},
        {"empty tile before mismatch", g(S, ss, D, ds, {0, 0}, {0, 5}, sp.s, buf), 1},
        {"width > 0, height 0", f(S, ss, D, ds, {0, 0}, {7, 0}, sp.s, buf), 1},
        {"mismatch before negative size", g(S, ss, D, ds, {0, 0}, {0, -1}, sp.s, buf), -17},
        {"negative size", f(S, ss, D, ds, {0, 0}, {-3, 4}, sp.s, buf), -6},
        {"perspective record", f(S, ss, D, ds, {0, 0}, {1, 1}, persp.s, buf), -17},
        {"odd step", f(S, 17, D, ds, {0, 0}, {1, 1}, sp.s, buf), -14},
        {"step before offset", f(S, ss, D, 3, {-1, 0}, {1, 1}, sp.s, buf), -14},
        {"offset at the width", f(S, ss, D, ds, {10, 0}, {1, 1}, sp.s, buf), -11},
        {"negative offset", f(S, ss, D, ds, {0, -1}, {1, 1}, sp.s, buf), -11},
        {"stored status, no 48", f(S, ss, D, ds, {5, 5}, {10, 10}, st30.s, buf), 30},
        {"border word", f(S, ss, D, ds, {0, 0}, {1, 1}, badBorder.s, buf), -225},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(dst.at(x, y), 9) << "nothing written on failure";
    // A tile one column wide at the last column reaching beyond it: clipped, 48.
    EXPECT_EQ(f(S, ss, &dst.at(9, 0), ds, {9, 0}, {10, 1}, sp.s, buf), 48);
    EXPECT_TRUE(dst.guards_intact());
    // Zero and negative steps pass the step rule of 32f; 6 does not.
    Spec sf = make_spec(13, false, 1, 8, 8, 10, 10, id, 6, nullptr);
    zt::Image<zot32f> s32(8, 8), d32(10, 10);
    const Exec<zot32f> h = exec<zot32f>(false, 1);
    EXPECT_EQ(h(s32.ptr(), 0, d32.ptr(), d32.step(), {0, 0}, {1, 1}, sf.s, buf), 0);
    EXPECT_EQ(h(s32.row(7), -s32.step(), d32.ptr(), d32.step(), {0, 0}, {1, 1}, sf.s, buf), 0);
    EXPECT_EQ(h(s32.ptr(), 6, d32.ptr(), d32.step(), {0, 0}, {1, 1}, sf.s, buf), -14);
}

TEST(AffineWarp, BorderValueConversion) {
    // A map far outside the source: every pixel of a constant-border tile is the border value,
    // converted in the current rounding mode (to nearest even) and saturated; beyond the 32-bit
    // range by its sign (3e9 is above 255, not below 0), NaN to the lowest value.
    const Map away{{1, 0, 0.5 - 1000, 0, 1, 0.5}};
    struct Case {
        double in;
        double want8u, want16s;
    } cases[] = {{300.7, 255, 301}, {-5, 0, -5}, {2.5, 2, 2}, {3.5, 4, 4}, {70000, 255, 32767},
                 {-1e6, 0, -32768}, {3e9, 255, 32767}, {-3e9, 0, -32768}, {HUGE_VAL, 255, 32767},
                 {2147483647.6, 255, 32767}, {std::nan(""), 0, -32768}};
    unsigned char buf[64];
    for (const Case& c : cases) {
        const double bv[4] = {c.in, c.in, c.in, c.in};
        Spec s8 = make_spec(1, true, 1, 4, 4, 3, 2, away, 6, bv);
        zt::Image<zot8u> src(4, 4), dst(3, 2);
        ASSERT_EQ(exec<zot8u>(true, 1)(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {3, 2}, s8.s, buf), 0);
        EXPECT_EQ(dst.at(2, 1), c.want8u) << c.in;
        Spec s16 = make_spec(7, false, 4, 4, 4, 3, 2, away, 6, bv);
        zt::Image<zot16s> a(4, 4, 4), d(3, 2, 4);
        ASSERT_EQ(exec<zot16s>(false, 4)(a.ptr(), a.step(), d.ptr(), d.step(), {0, 0}, {3, 2}, s16.s, buf), 0);
        EXPECT_EQ(d.at(1, 1, 3), c.want16s) << c.in;
    }
    // 32f: rounded to single precision; beyond its range an infinity.
    for (const double v : {0.1, 1e39, -1e39}) {
        const double one[4] = {v, 0, 0, 0};
        Spec sf = make_spec(13, true, 1, 4, 4, 3, 2, away, 6, one);
        zt::Image<zot32f> src(4, 4), dst(3, 2);
        ASSERT_EQ(exec<zot32f>(true, 1)(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {3, 2}, sf.s, buf), 0);
        EXPECT_EQ(dst.at(0, 0), v == 0.1 ? 0.1f : v > 0 ? HUGE_VALF : -HUGE_VALF) << v;
    }
}

// The whole-pixel shift: destination (x, y) shows source (x - tx, y - ty); outside, the border
// value (constant), the clamped source pixel (replicate), or nothing (other words; 30 when a tile
// holds no shifted pixel).
template <class T, int N>
void shift_case(int tx, int ty, int border, int tileW, int tileH, std::mt19937_64& rng) {
    const int sw = 9, sh = 7, dw = 17, dh = 13;
    zt::Image<T> src(sw, sh, N), dst(dw, dh, N);
    fill_src<T, N>(src, rng);
    dst.fill(T(77));
    const double bvd[4] = {5, 6, 7, 8};
    const Map m{{1, 0, double(-tx), 0, 1, double(-ty)}};
    Spec sp = make_spec(tcode<T>(), true, N, sw, sh, dw, dh, m, border, bvd, true);
    unsigned char buf[64];
    const Exec<T> f = exec<T>(true, N);
    const int kind = border == 0xF0 ? 0 : border & 15;
    const bool plain = (border & 0xF0) == 0;
    for (int y0 = 0; y0 < dh; y0 += tileH)
        for (int x0 = 0; x0 < dw; x0 += tileW) {
            const int w = std::min(tileW, dw - x0), h = std::min(tileH, dh - y0);
            const StatusCode st = f(src.ptr(), src.step(), &dst.at(x0, y0), dst.step(), {x0, y0}, {w, h}, sp.s, buf);
            bool any = false;
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    any = any || (x - tx >= 0 && x - tx < sw && y - ty >= 0 && y - ty < sh);
            ASSERT_EQ(st, any || (plain && (kind == 1 || kind == 6)) ? 0 : 30) << x0 << "," << y0;
        }
    ASSERT_TRUE(dst.guards_intact());
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int k = 0; k < N; ++k) {
                const int sx = x - tx, sy = y - ty;
                double want = 77;
                if (sx >= 0 && sx < sw && sy >= 0 && sy < sh) want = double(src.at(sx, sy, k));
                else if (plain && kind == 6) want = bvd[k];
                else if (plain && kind == 1)
                    want = double(src.at(std::clamp(sx, 0, sw - 1), std::clamp(sy, 0, sh - 1), k));
                ASSERT_EQ(double(dst.at(x, y, k)), want) << x << "," << y << " border " << border;
            }
}

TEST(AffineWarp, WholePixelShift) {
    auto rng = zt::seeded_rng("affine shift");
    for (auto [tx, ty] : {std::pair{3, 0}, {-4, 2}, {20, 1}, {-30, -30}, {5, 9}})
        for (int border : {6, 1, 7, 0xF0, 0x16, 0x41})
            for (auto [tw, th] : {std::pair{17, 13}, {4, 3}, {1, 1}}) {
                SCOPED_TRACE(testing::Message() << "shift " << tx << "," << ty << " border " << border
                                                << " tile " << tw << "x" << th);
                shift_case<zot8u, 1>(tx, ty, border, tw, th, rng);
                shift_case<zot16s, 3>(tx, ty, border, tw, th, rng);
                shift_case<zot64f, 4>(tx, ty, border, tw, th, rng);
                if (testing::Test::HasFatalFailure()) return;
            }
}

// Edge smoothing blends only a pixel outside the warped region's spans with a neighbour inside
// them (zsm::blended_next_to_inside, both phases of the checkerboard), as the perspective warp
// does: near a corner an edge's walk reaches rows or columns beyond the other edges, where its
// candidate pair can have no inside pixel. Transparent border (smoothing takes no other kind but
// the in-memory one, whose windows would read the source image's guards).
TEST(AffineWarp, SmoothingBlendsOnlyWithInsidePixels) {
    auto rng = zt::seeded_rng("affine smoothing");
    std::uniform_real_distribution<double> ang(-0.87, 0.87), sc(0.8, 1.4), sh(6.0, 12.0);
    const int W = 40, H = 40;
    zt::Image<zot8u> src(24, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) src.at(x, y) = zot8u(rng() % 20);
    int blended = 0;
    for (int t = 0; t < 40; ++t) {
        const double a = ang(rng), z = sc(rng);
        // Source to destination: a rotation by up to 50 degrees, a scale and a shift that keeps the
        // corners inside the destination.
        const double m[2][3] = {{z * std::cos(a), -z * std::sin(a), sh(rng)}, {z * std::sin(a), z * std::cos(a), sh(rng)}};
        const int word = 7;
        for (int interp : {1, 2})
            for (int phase = 0; phase < 2; ++phase) {
                int size = 0, init = 0;
                ASSERT_EQ(zotiWarpAffineGetSize({24, 20}, {W, H}, DataType8u, m, interp, 0, word, &size, &init), 0);
                std::vector<unsigned char> sb(static_cast<size_t>(size)), fb(static_cast<size_t>(size));
                auto* s = reinterpret_cast<WarpSpec*>(sb.data());
                auto* flat = reinterpret_cast<WarpSpec*>(fb.data());
                const auto initf = interp == 1 ? zotiWarpAffineNearestInit : zotiWarpAffineLinearInit;
                ASSERT_EQ(initf({24, 20}, {W, H}, DataType8u, m, 0, 1, word, nullptr, 1, s), 0);
                ASSERT_EQ(initf({24, 20}, {W, H}, DataType8u, m, 0, 1, word, nullptr, 0, flat), 0);
                const int f = s->innerFirstRow, l = s->innerLastRow;
                const auto* sp = s->pInnerSpans;
                auto inside = [&](int x, int y) {
                    return x >= 0 && x < W && y >= f && y <= l && x >= sp[y - f].left && x <= sp[y - f].right;
                };
                zt::Image<zot8u> plain(W, H), smooth(W, H);
                zsm::checkerboard(plain, phase), zsm::checkerboard(smooth, phase);
                int bytes = 0;
                ASSERT_EQ(zotiWarpGetBufferSize(s, {W, H}, &bytes), 0);
                std::vector<zot8u> buf(size_t(bytes) + 64);
                const auto run = interp == 1 ? zotiWarpAffineNearest_8u_C1R : zotiWarpAffineLinear_8u_C1R;
                ASSERT_EQ(run(src.ptr(), src.step(), plain.ptr(), plain.step(), {0, 0}, {W, H}, flat, buf.data()), 0);
                ASSERT_EQ(run(src.ptr(), src.step(), smooth.ptr(), smooth.step(), {0, 0}, {W, H}, s, buf.data()), 0);
                blended += zsm::blended_next_to_inside(plain, smooth, inside,
                                                       "map " + std::to_string(t) + " interpolation " + std::to_string(interp));
            }
    }
    EXPECT_GT(blended, 200);
}

// Where two NaNs meet, a 32f linear pixel keeps the same one wherever it sits: in a row whose
// taps the replicate border clamps or in one read directly, in any lane of a step. The source's
// rows are equal and its columns alternate two NaN payloads, and the map (x + 3/8, y - 1/4) gives
// every pixel the fractions (3/8, 3/4) and the column pair (x, x + 1); row 0 takes its upper taps
// from the replicated row -1. So every pixel whose left column is even has the same taps and
// fractions, and its bits must be those of every other such pixel, and likewise for odd columns.
TEST(AffineWarp, NaNKeptWhereverThePixelSits) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    const int sw = 48, sh = 6, dw = 40, dh = 5;
    const zot32u nanA = 0x7FC00123u, nanB = 0x7FC00456u;
    zt::Image<zot32f> src(sw, sh), dst(dw, dh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const zot32u b = x % 2 ? nanB : nanA;
            std::memcpy(&src.at(x, y), &b, 4);
        }
    const double c[2][3] = {{1, 0, 0.375}, {0, 1, -0.25}};
    int specSize = 0, initSize = 0, bufSize = 0;
    ASSERT_EQ(zotiWarpAffineGetSize({sw, sh}, {dw, dh}, DataType32f, c, InterpLinear, WarpBackward, BorderReplicate,
                                    &specSize, &initSize), 0);
    std::vector<unsigned char> spec(specSize);
    WarpSpec* s = reinterpret_cast<WarpSpec*>(spec.data());
    ASSERT_EQ(zotiWarpAffineLinearInit({sw, sh}, {dw, dh}, DataType32f, c, WarpBackward, 1, BorderReplicate, nullptr, 0, s), 0);
    ASSERT_EQ(zotiWarpGetBufferSize(s, {dw, dh}, &bufSize), 0);
    std::vector<zot8u> buf(std::max(bufSize, 1));
    ASSERT_EQ(zotiWarpAffineLinear_32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {dw, dh}, s, buf.data()), 0);
    zot32u first[2] = {0, 0};
    std::memcpy(&first[0], &dst.at(0, 1), 4);
    std::memcpy(&first[1], &dst.at(1, 1), 4);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            zot32u b;
            std::memcpy(&b, &dst.at(x, y), 4);
            ASSERT_EQ(b, first[x % 2]) << "pixel " << x << "," << y;
        }
    EXPECT_TRUE(first[0] == nanA || first[0] == nanB) << std::hex << first[0];
}

}  // namespace
