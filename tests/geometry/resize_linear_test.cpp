// Linear resize against a per-pixel reference written from the stated rules, with no tiles,
// tables or strips of its own: per axis the mapped position x = (i + 0.5) srcLen / dstLen - 0.5
// (reduced lengths, one fused multiply-subtract in double), taps floor(x) and floor(x) + 1. A
// destination row with x < 0 (x >= srcLen - 1) on a replicated top (bottom) side interpolates
// along the first (last) source row only, with its columns' taps clamped to the edge column where
// that column's own taps leave a replicated side; a column likewise down the first or last source
// column; every other pixel takes its four taps from memory (a frame around the source holds the
// pixels beyond it for the sides declared in memory). Arithmetic of each type as stated:
//   8u: row pass (p0 (16384 - q) + p1 q + 128) >> 8, column pass (u (16384 - qy) + l qy + 2^19)
//       >> 20 clamped, q = trunc(t 16384 + 1e-7); a strip pixel rounded once from its Q14 sum v as
//       (v + 8192 + ((v >> 14) & 1)) >> 14.
//   16u, 16s, 32f: fmaf(t, p1 - p0, p0) per pass in single precision, integers rounded to nearest
//       even and saturated; 64f the same in double.
// Bit for bit over scales (up, down, non-integer, 1:1), border words, types and channel counts,
// whole images and random tilings (each tile at the source offset the query reports), both forms;
// then within a stated bound of the exact bilinear value in double; the checks in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/resize_tests.h"
#include "support/forced_cache.h"
#include "support/image.h"
#include "support/nan_order.h"
#include "zotip.h"

namespace {

template <class T>
using Fns = zt::Entries<zt::BorderedEntry<T>, StatusCode (*)(ImageSize, ImageSize, ResizeSpec*)>;
ZT_RESIZE_FNS(Linear, ZT_RESIZE_INIT)
ZT_RESIZE_FNS_OF(Linear, 64f, 19, ZT_RESIZE_INIT)

struct AxisRef {
    std::vector<int64_t> idx;
    std::vector<double> t;
    std::vector<int> q;
    std::vector<bool> head, tail;
    AxisRef(int64_t src, int64_t dst) {
        const zt::CentreMap centre(src, dst);
        for (int64_t i = 0; i < dst; ++i) {
            const double x = centre(i);
            const double f = std::floor(x);
            idx.push_back(int64_t(f));
            t.push_back(x - f);
            q.push_back(int(std::fma(x - f, 16384.0, 1e-7)));
            head.push_back(x < 0);
            tail.push_back(x >= double(src - 1));
        }
    }
};

using zt::sat_round;

// One element from taps a, b and the weight of b (t; the Q14 weight q for 8u), rounded once.
template <class T>
T strip_blend(T a, T b, double t, int q) {
    if constexpr (std::is_same_v<T, zot8u>) {
        const int64_t v = int64_t(16384 - q) * a + int64_t(q) * b;
        return zot8u((v + 8192 + ((v >> 14) & 1)) >> 14);
    } else if constexpr (std::is_same_v<T, zot64f>) {
        return std::fma(b - a, t, a);
    } else if constexpr (std::is_same_v<T, zot32f>) {
        return std::fmaf(b - a, float(t), a);
    } else {
        return sat_round<T>(std::fmaf(float(int(b) - int(a)), float(t), float(a)));
    }
}

// The two passes from the four taps.
template <class T>
T two_pass(T a0, T b0, T a1, T b1, double tx, int qx, double ty, int qy) {
    if constexpr (std::is_same_v<T, zot8u>) {
        const int64_t h0 = (int64_t(a0) * (16384 - qx) + int64_t(b0) * qx + 128) >> 8;
        const int64_t h1 = (int64_t(a1) * (16384 - qx) + int64_t(b1) * qx + 128) >> 8;
        const int64_t v = (h0 * (16384 - qy) + h1 * qy + 0x80000) >> 20;
        return zot8u(v < 0 ? 0 : v > 255 ? 255 : v);
    } else if constexpr (std::is_same_v<T, zot64f>) {
        const double h0 = std::fma(tx, b0 - a0, a0), h1 = std::fma(tx, b1 - a1, a1);
        return std::fma(ty, h1 - h0, h0);
    } else {
        const float h0 = std::fmaf(float(tx), float(b0) - float(a0), float(a0));
        const float h1 = std::fmaf(float(tx), float(b1) - float(a1), float(a1));
        const float v = std::fmaf(float(ty), h1 - h0, h0);
        if constexpr (std::is_same_v<T, zot32f>) return v;
        else return sat_round<T>(v);
    }
}

// The source with a frame of one pixel: get(x, y) for x in -1 .. w, y in -1 .. h.
template <class T>
struct Framed {
    zt::Image<T> im;
    int w, h, n;
    Framed(int w_, int h_, int n_, int misalign)
        : im(w_ + 2, h_ + 2, n_, zt::misaligned(misalign)), w(w_), h(h_), n(n_) {}
    T get(int64_t x, int64_t y, int c) const { return im.at(int(x + 1), int(y + 1), c); }
    const T* at(int64_t x, int64_t y) const { return &im.at(int(x + 1), int(y + 1)); }
};

template <class T>
struct Reference {
    AxisRef X, Y;
    unsigned border;
    Reference(int sw, int sh, int dw, int dh, unsigned b) : X(sw, dw), Y(sh, dh), border(b) {}
    bool mem(unsigned flag) const { return (border & 0xF0) == 0xF0 || (border & flag); }
    T at(const Framed<T>& s, int64_t x, int64_t y, int c) const {
        const bool top = Y.head[y] && !mem(0x10), bottom = Y.tail[y] && !mem(0x20);
        const bool left = X.head[x] && !mem(0x40), right = X.tail[x] && !mem(0x80);
        const int64_t ix = X.idx[x], iy = Y.idx[y];
        if (top || bottom) {
            const int64_t row = top ? 0 : s.h - 1;
            int64_t a = ix, b = ix + 1;
            if (left) a = b = 0;
            else if (right) a = b = s.w - 1;
            return strip_blend<T>(s.get(a, row, c), s.get(b, row, c), X.t[x], X.q[x]);
        }
        if (left || right) {
            const int64_t col = left ? 0 : s.w - 1;
            return strip_blend<T>(s.get(col, iy, c), s.get(col, iy + 1, c), Y.t[y], Y.q[y]);
        }
        return two_pass<T>(s.get(ix, iy, c), s.get(ix + 1, iy, c), s.get(ix, iy + 1, c),
                           s.get(ix + 1, iy + 1, c), X.t[x], X.q[x], Y.t[y], Y.q[y]);
    }
    // The exact bilinear value in double, taps beyond a replicated side clamped to the edge.
    double exact(const Framed<T>& s, int64_t x, int64_t y, int c) const {
        auto cx = [&](int64_t v) { return v < 0 && !mem(0x40) ? 0 : v >= s.w && !mem(0x80) ? s.w - 1 : v; };
        auto cy = [&](int64_t v) { return v < 0 && !mem(0x10) ? 0 : v >= s.h && !mem(0x20) ? s.h - 1 : v; };
        const int64_t x0 = cx(X.idx[x]), x1 = cx(X.idx[x] + 1), y0 = cy(Y.idx[y]), y1 = cy(Y.idx[y] + 1);
        const double tx = X.t[x], ty = Y.t[y];
        const double h0 = (1 - tx) * double(s.get(x0, y0, c)) + tx * double(s.get(x1, y0, c));
        const double h1 = (1 - tx) * double(s.get(x0, y1, c)) + tx * double(s.get(x1, y1, c));
        return (1 - ty) * h0 + ty * h1;
    }
};

struct Spec {
    std::vector<unsigned char> mem;
    ResizeSpec* p;
};

template <class T>
Spec make_spec(int sw, int sh, int dw, int dh, bool wide) {
    const Fns<T> f = fns<T>();
    long long size = 0, init = 0;
    EXPECT_EQ(zotiResizeGetSize_L({sw, sh}, {dw, dh}, f.dataType == 19 ? 19 : 1, 2, 0, &size,
                                  &init),
              0);
    Spec s;
    s.mem.resize(size_t(size) + 5);
    s.p = reinterpret_cast<ResizeSpec*>(s.mem.data() + 5);
    if (wide) EXPECT_EQ(zotiResizeLinearInit_L({sw, sh}, {dw, dh}, f.dataType, s.p), 0);
    else EXPECT_EQ(f.init({sw, sh}, {dw, dh}, s.p), 0);
    return s;
}

// The distance from the exact bilinear value: 8u the final rounding, the 1/128 of the row pass and
// the Q14 weights (255 / 16384 per axis); 16-bit the final rounding and single-precision steps;
// floats a few roundings of values up to 1000 and of the weights (single: 6e-8 relative each).
template <class T>
double bound(double) {
    if constexpr (std::is_same_v<T, zot8u>) return 0.55;
    else if constexpr (std::is_same_v<T, zot64f>) return 1e-11;
    else if constexpr (std::is_same_v<T, zot32f>) return 5e-4;
    else return 0.52;
}

using Dims = std::vector<std::array<int, 4>>;

const Dims kScales = {{8, 8, 4, 4},   {2, 2, 8, 8},    {4, 4, 8, 8},     {5, 5, 5, 5},
                      {2, 3, 6, 9},   {7, 3, 3, 7},    {70, 70, 50, 50}, {13, 2, 129, 5},
                      {3, 40, 1, 17}, {16, 9, 33, 33}, {97, 9, 11, 4},   {300, 3, 37, 2}};

// Widths of several blocks of 16 destination pixels and odd remainders, at ratios whose column
// taps repeat within 16 pixels (2:1, 3:2, 4:1, 1:2, 2:3, 3:1) beside near ones that do not
// (97:48, 61:40): every block, tail and tile cut of the repeating tables.
const Dims kRepeating = {{70, 4, 35, 2}, {99, 5, 66, 3}, {200, 4, 50, 2},
                         {37, 3, 74, 5}, {44, 4, 66, 5}, {123, 3, 41, 2},
                         {97, 4, 48, 2}, {61, 3, 40, 2}, {258, 3, 129, 2}};

template <class T>
void run_type(const Dims& dims) {
    auto rng = zt::seeded_rng("resize linear");
    const Fns<T> f = fns<T>();
    const unsigned borders[] = {0x01, 0xF0, 0xF1, 0x11, 0x21, 0x41, 0x81, 0xE1, 0x71, 0xB1};
    for (const auto& d : dims) {
        const int sw = d[0], sh = d[1], dw = d[2], dh = d[3];
        for (int n : {1, 3, 4}) {
            for (int mode = 0; mode < 3; ++mode) {  // whole, tiled, tiled through _L
                const bool wide = mode == 2;
                const unsigned border = borders[rng() % (sizeof borders / sizeof *borders)];
                Spec spec = make_spec<T>(sw, sh, dw, dh, wide);
                Framed<T> src(sw, sh, n, mode == 1 ? 3 : 0);
                zt::Image<T> dst(dw, dh, n, zt::misaligned(mode == 2 ? 1 : 0));
                if constexpr (std::is_floating_point_v<T>) src.im.fill_random(rng, -1000, 1000);
                else src.im.fill_random(rng, double(std::numeric_limits<T>::lowest()),
                                        double(std::numeric_limits<T>::max()));
                const Reference<T> ref(sw, sh, dw, dh, border);
                const std::vector<int> xs = mode ? zt::pieces(dw, rng) : std::vector<int>{dw};
                const std::vector<int> ys = mode ? zt::pieces(dh, rng) : std::vector<int>{dh};
                int y0 = 0;
                for (int th : ys) {
                    int x0 = 0;
                    for (int tw : xs) {
                        ImagePointL so{};
                        long long bs = 0;
                        if (wide) {
                            ASSERT_EQ(zotiResizeGetSrcOffset_L(spec.p, {x0, y0}, &so), 0);
                            ASSERT_EQ(zotiResizeGetBufferSize_L(spec.p, {tw, th}, unsigned(n), &bs), 0);
                        } else {
                            ImagePoint p{};
                            int b32 = 0;
                            auto off = f.dataType == 19 ? zotiResizeGetSrcOffset_64f : zotiResizeGetSrcOffset_8u;
                            auto buf = f.dataType == 19 ? zotiResizeGetBufferSize_64f : zotiResizeGetBufferSize_8u;
                            ASSERT_EQ(off(spec.p, {x0, y0}, &p), 0);
                            ASSERT_EQ(buf(spec.p, {tw, th}, unsigned(n), &b32), 0);
                            so = {p.x, p.y};
                            bs = b32;
                        }
                        // The work buffer starts as one of three patterns (row-pass values
                        // out of range, negative, NaN), so that a row read before it was
                        // written shows in the result.
                        const zot8u stale[] = {0xFF, 0x80, 0x7F};
                        std::vector<zot8u> buf(size_t(bs) + 1, stale[mode]);
                        const T* s = src.at(so.x, so.y);
                        T* o = &dst.at(x0, y0);
                        const int sst = src.im.step();
                        const StatusCode st =
                            wide ? f.fl[n](s, sst, o, dst.step(), {x0, y0}, {tw, th}, border,
                                           nullptr, spec.p, buf.data() + 1)
                                 : f.f[n](s, sst, o, dst.step(), {x0, y0}, {tw, th}, border,
                                          nullptr, spec.p, buf.data() + 1);
                        ASSERT_EQ(st, 0);
                        x0 += tw;
                    }
                    y0 += th;
                }
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x)
                        for (int c = 0; c < n; ++c) {
                            const T want = ref.at(src, x, y, c), got = dst.at(x, y, c);
                            ASSERT_EQ(std::memcmp(&got, &want, sizeof(T)), 0)
                                << sw << "x" << sh << " -> " << dw << "x" << dh << " n " << n
                                << " mode " << mode << " border 0x" << std::hex << border
                                << std::dec << " at " << x << "," << y << "," << c << ": got "
                                << double(got) << " want " << double(want);
                            const double e = ref.exact(src, x, y, c);
                            ASSERT_LE(std::fabs(double(got) - e), bound<T>(e))
                                << "exact bound at " << x << "," << y;
                        }
                ASSERT_TRUE(dst.guards_intact());
            }
        }
    }
}

TEST(ResizeLinear, AgainstRules8u) { run_type<zot8u>(kScales); }
TEST(ResizeLinear, AgainstRules16u) { run_type<zot16u>(kScales); }
TEST(ResizeLinear, AgainstRules16s) { run_type<zot16s>(kScales); }
TEST(ResizeLinear, AgainstRules32f) { run_type<zot32f>(kScales); }
TEST(ResizeLinear, AgainstRules64f) { run_type<zot64f>(kScales); }

// 32f halved both ways, one and four channels, every source element a quiet NaN of its own
// payload: each pass is p0 + 0.5 (p1 - p0), whose difference keeps p1's NaN where both are NaNs
// (its first source) and whose fused multiply-add keeps the difference's, so a row value carries
// its second tap's NaN and the pixel the lower row's: source element (2x + 1, 2y + 1, c), wherever
// the pixel sits (in a whole block of 16 pixels or after the last one).
TEST(ResizeLinear, Halving32fNaNOfSecondTaps) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    for (int n : {1, 4})
        for (int dw : {1, 2, 7, 15, 16, 17, 31, 33, 48, 79}) {
            const int dh = 3, sw = 2 * dw, sh = 2 * dh;
            auto payload = [&](int64_t u, int64_t v, int64_t c) {
                return uint32_t(0x7FC00000 + 1 + (v * sw + u) * n + c);
            };
            zt::Image<zot32f> src(sw, sh, n), dst(dw, dh, n);
            for (int v = 0; v < sh; ++v)
                for (int u = 0; u < sw; ++u)
                    for (int c = 0; c < n; ++c) {
                        const uint32_t b = payload(u, v, c);
                        std::memcpy(&src.at(u, v, c), &b, 4);
                    }
            zt::SpecBlock sb = zt::make_spec_block({sw, sh}, {dw, dh}, 2);
            ASSERT_EQ(zotiResizeLinearInit_32f({sw, sh}, {dw, dh}, sb.p()), StatusOk);
            int bs = 0;
            ASSERT_EQ(zotiResizeGetBufferSize_32f(sb.p(), {dw, dh}, zot32u(n), &bs), StatusOk);
            std::vector<zot8u> buf(static_cast<size_t>(bs));
            auto* fn = n == 1 ? zotiResizeLinear_32f_C1R : zotiResizeLinear_32f_C4R;
            ASSERT_EQ(fn(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0}, {dw, dh}, BorderReplicate, nullptr,
                         sb.p(), buf.data()),
                      StatusOk);
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x)
                    for (int c = 0; c < n; ++c) {
                        uint32_t got = 0;
                        std::memcpy(&got, &dst.at(x, y, c), 4);
                        EXPECT_EQ(got, payload(2 * x + 1, 2 * y + 1, c))
                            << n << " channels, width " << dw << " at " << x << "," << y << "," << c;
                    }
            ASSERT_TRUE(dst.guards_intact());
        }
}

// One channel 32f at 2:1 (every column's weight 1/2) and at 33:16 (taps two apart within each
// half of a block of 16 pixels, weights that differ column by column), with the source's rows a
// whole number of 32-byte units apart and starting at each float offset 0 .. 7 from such a unit,
// so that both rows of every pixel share one alignment. Values in [-1000, 1000] and, at one
// element in five, quiet NaNs of distinct payloads. A pixel with no NaN among its four taps is
// two_pass's single-precision rule on them; one with a NaN carries the payload of the first NaN
// among the taps (ix + 1, iy + 1), (ix, iy + 1), (ix + 1, iy), (ix, iy): each pass keeps its
// difference's NaN, b - a keeping b's where both are NaNs, and the column pass's difference is the
// lower row's value less the upper's. Widths of one block, a block and a tail, and several.
TEST(ResizeLinear, OneChannel32fTwoApartTapsAtEveryRowAlignment) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    auto rng = zt::seeded_rng("resize linear alignment");
    const std::array<int, 2> dims[] = {{32, 16}, {34, 17}, {80, 40}, {258, 129}, {66, 32}, {132, 64}};
    for (const auto& d : dims)
        for (int offset = 0; offset < 8; ++offset) {
            const int sw = d[0], dw = d[1], sh = 6, dh = 3;
            const int64_t step = (int64_t(sw) + 8 + 7) / 8 * 8;  // floats, a multiple of 32 bytes
            std::vector<float> mem(size_t(step * sh + 16));
            float* const src = reinterpret_cast<float*>(
                (reinterpret_cast<uintptr_t>(mem.data()) + 31) / 32 * 32) + offset;
            std::vector<bool> nan(size_t(step * sh));
            std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
            for (int64_t i = 0; i < step * sh; ++i) {
                nan[size_t(i)] = rng() % 5 == 0;
                const uint32_t b = uint32_t(0x7FC00000 + 1 + i);
                if (nan[size_t(i)]) std::memcpy(&src[i], &b, 4);
                else src[i] = value(rng);
            }
            zt::Image<zot32f> dst(dw, dh);
            zt::SpecBlock sb = zt::make_spec_block({sw, sh}, {dw, dh}, 2);
            ASSERT_EQ(zotiResizeLinearInit_32f({sw, sh}, {dw, dh}, sb.p()), StatusOk);
            int bs = 0;
            ASSERT_EQ(zotiResizeGetBufferSize_32f(sb.p(), {dw, dh}, 1, &bs), StatusOk);
            std::vector<zot8u> buf(static_cast<size_t>(bs));
            ASSERT_EQ(zotiResizeLinear_32f_C1R(src, int(step * 4), dst.ptr(), dst.step(), {0, 0}, {dw, dh},
                                               BorderReplicate, nullptr, sb.p(), buf.data()),
                      StatusOk);
            const AxisRef X(sw, dw), Y(sh, dh);
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                    const int64_t ix = X.idx[size_t(x)], iy = Y.idx[size_t(y)];
                    ASSERT_TRUE(ix >= 0 && ix + 1 < sw && iy >= 0 && iy + 1 < sh);  // no replicated side
                    const int64_t taps[4] = {(iy + 1) * step + ix + 1, (iy + 1) * step + ix, iy * step + ix + 1,
                                             iy * step + ix};
                    uint32_t want = 0, got = 0;
                    std::memcpy(&got, &dst.at(x, y), 4);
                    const int64_t* first = std::find_if(std::begin(taps), std::end(taps),
                                                        [&](int64_t t) { return nan[size_t(t)]; });
                    if (first != std::end(taps)) {
                        want = uint32_t(0x7FC00000 + 1 + *first);
                    } else {
                        const float v = two_pass<zot32f>(src[taps[3]], src[taps[2]], src[taps[1]], src[taps[0]],
                                                         X.t[size_t(x)], X.q[size_t(x)], Y.t[size_t(y)], Y.q[size_t(y)]);
                        std::memcpy(&want, &v, 4);
                    }
                    ASSERT_EQ(got, want) << sw << " -> " << dw << ", offset " << offset << " at " << x << "," << y;
                }
            ASSERT_TRUE(dst.guards_intact());
        }
}

TEST(ResizeLinear, RepeatingTaps) {
    run_type<zot8u>(kRepeating);
    run_type<zot16u>(kRepeating);
    run_type<zot16s>(kRepeating);
    run_type<zot32f>(kRepeating);
    run_type<zot64f>(kRepeating);
}

// 8u halved both ways, destination rows of one, two and four blocks of 32 pixels (one and four
// channels then take every row from the blocks' pair sums alone) and of 33, 40, 48 and 63 pixels
// (blocks and a tail): at the weights 8192 the reference's row pass is 32 (p0 + p1) and its column
// pass (2^18 s + 2^19) >> 20 = (s + 2) >> 2 of the four taps' sum s; the tilings cut the rows
// anywhere, so that tiles of whole blocks meet tiles with tails.
TEST(ResizeLinear, HalvingBothWays8u) {
    run_type<zot8u>({{64, 2, 32, 1}, {128, 6, 64, 3}, {256, 4, 128, 2}, {96, 64, 48, 32}, {66, 4, 33, 2}, {80, 8, 40, 4},
                     {126, 4, 63, 2}});
}

// Four-channel 32f halved both ways with a 1 MiB cache reported: a tile whose source and
// destination bytes reach half of it writes its blocks with non-temporal stores where a row starts
// on a 32-byte boundary (the whole image and tiles; mode 2's destination is misaligned and keeps
// ordinary stores), which must leave the rule's bits and the guards as ordinary stores do.
TEST(ResizeLinear, Halving32fStreamedUnderASmallCache) {
    const zt::ForcedCache small_cache(1 << 20);
    run_type<zot32f>({{400, 200, 200, 100}, {322, 260, 161, 130}});
}

// The 8u strip rounding of the stated examples: pairs (8320, 8064) with 0, 1 store 0; (8193,
// 8191) with 1, 2 stores 2 and with 2, 3 stores 2; halves round up. A one-row-high source strip:
// 2 source columns to 4 (q 4096 / 12288) on a 2x2 source, read from the top strip.
TEST(ResizeLinear, EightBitStripRounding) {
    const int64_t cases[][4] = {{8320, 0, 1, 0}, {8193, 1, 2, 2}, {8193, 2, 3, 2},
                                {8192, 10, 11, 11}, {8192, 11, 12, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(strip_blend<zot8u>(zot8u(c[1]), zot8u(c[2]), 0, int(16384 - c[0])), c[3]);
    // Through the library: 2 to 4 columns, the top strip of a 2-row source enlarged to 8 rows.
    Spec spec = make_spec<zot8u>(2, 2, 4, 8, false);
    zot8u src[2][2] = {{10, 11}, {200, 201}};
    zot8u dst[8][4];
    std::vector<zot8u> buf(4096);
    ASSERT_EQ(zotiResizeLinear_8u_C1R(&src[0][0], 2, &dst[0][0], 4, {0, 0}, {4, 8}, 1, nullptr,
                                      spec.p, buf.data()),
              0);
    EXPECT_EQ(dst[0][0], 10);  // corner: the corner pixel
    EXPECT_EQ(dst[0][3], 11);
    EXPECT_EQ(dst[7][0], 200);
    EXPECT_EQ(dst[0][1], 10);  // 0.75 x 10 + 0.25 x 11 = 10.25
    EXPECT_EQ(dst[0][2], 11);  // 10.75
}

// 16-bit results are converted in the caller's rounding mode: halving [0, 5] gives 2.5, halving
// [-5, 0] gives -2.5, in the inner block and in a right strip alike.
TEST(ResizeLinear, SixteenBitRoundingMode) {
    Spec su = make_spec<zot16u>(4, 2, 2, 1, false);
    Spec ss = make_spec<zot16s>(4, 2, 2, 1, false);
    Spec up = make_spec<zot16u>(2, 4, 2, 2, false);  // rows x = 0.5, 2.5; column 1 a tail
    const zot16u u[2][4] = {{0, 5, 0, 5}, {0, 5, 0, 5}};
    const zot16s v[2][4] = {{-5, 0, -5, 0}, {-5, 0, -5, 0}};
    const zot16u e[4][2] = {{1, 1}, {4, 4}, {0, 0}, {0, 0}};
    std::vector<zot8u> buf(4096);
    const struct {
        int mode, u, s;
    } modes[] = {{FE_TONEAREST, 2, -2}, {FE_UPWARD, 3, -2}, {FE_DOWNWARD, 2, -3},
                 {FE_TOWARDZERO, 2, -2}};
    for (const auto& m : modes) {
        zot16u du[2] = {9, 9};
        zot16s ds[2] = {9, 9};
        zot16u de[4][2];
        std::fesetround(m.mode);
        EXPECT_EQ(zotiResizeLinear_16u_C1R(&u[0][0], 8, du, 4, {0, 0}, {2, 1}, 1, nullptr, su.p,
                                           buf.data()),
                  0);
        EXPECT_EQ(zotiResizeLinear_16s_C1R(&v[0][0], 8, ds, 4, {0, 0}, {2, 1}, 1, nullptr, ss.p,
                                           buf.data()),
                  0);
        // 1 and 4 down both columns: 1 + 0.5 x 3 is exactly 2.5.
        EXPECT_EQ(zotiResizeLinear_16u_C1R(&e[0][0], 4, &de[0][0], 4, {0, 0}, {2, 2}, 1, nullptr,
                                           up.p, buf.data()),
                  0);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(du[0], m.u);
        EXPECT_EQ(du[1], m.u);
        EXPECT_EQ(ds[0], m.s);
        EXPECT_EQ(ds[1], m.s);
        EXPECT_EQ(de[0][0], m.u) << "inner block";
        EXPECT_EQ(de[0][1], m.u) << "right strip";
    }
}

// Halving both axes of 16-bit images wide enough for whole blocks of 16 columns: every tap weight
// is 1/2, so the row values (p0 + p1) / 2 and their blend are exact and each element is its four
// pixels' sum S over 4, rounded in the caller's mode (S = 2 mod 4 a tie, S odd a quarter off).
// Random pixels give every remainder; column 0 holds the type's maximum, column 1 its minimum.
template <class T>
void halving_in_mode(int mode) {
    constexpr int W = 80, H = 6, step = W + 3;  // 40 x 3 out: two blocks of 16 and a tail of 8
    std::mt19937 rng(7);
    std::vector<T> src(size_t(step) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
            src[size_t(y) * step + x] = T(x < 2 ? (x == 0 ? hi : lo) : lo + int64_t(rng() % uint32_t(hi - lo + 1)));
        }
    Spec spec = make_spec<T>(W, H, W / 2, H / 2, false);
    std::vector<zot8u> buf(1 << 16);
    std::vector<T> dst(size_t(W / 2) * (H / 2));
    const Fns<T> f = fns<T>();
    std::fesetround(mode);
    const StatusCode st = f.f[1](src.data(), step * int(sizeof(T)), dst.data(), (W / 2) * int(sizeof(T)),
                                   {0, 0}, {W / 2, H / 2}, 1, nullptr, spec.p, buf.data());
    std::vector<int64_t> want(dst.size());
    for (int r = 0; r < H / 2; ++r)
        for (int c = 0; c < W / 2; ++c) {
            int64_t sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) sum += src[size_t(2 * r + dy) * step + 2 * c + dx];
            want[size_t(r) * (W / 2) + c] = int64_t(std::nearbyint(double(sum) / 4.0));
        }
    std::fesetround(FE_TONEAREST);
    ASSERT_EQ(st, 0);
    for (size_t i = 0; i < dst.size(); ++i)
        ASSERT_EQ(int64_t(dst[i]), want[i]) << "mode " << mode << " row " << i / (W / 2) << " column " << i % (W / 2);
}

TEST(ResizeLinear, SixteenBitHalvingInMode) {
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        halving_in_mode<zot16u>(mode);
        halving_in_mode<zot16s>(mode);
    }
}

// Checks in order, nothing written on failure; specifications of another form, method or element
// type are refused.
TEST(ResizeLinear, ChecksInOrder) {
    Spec s16 = make_spec<zot16u>(200, 160, 100, 80, false);
    Spec s8 = make_spec<zot8u>(200, 160, 100, 80, false);
    Spec s64 = make_spec<zot64f>(200, 160, 100, 80, false);
    Spec w32 = make_spec<zot32f>(200, 160, 100, 80, true);
    Spec w64 = make_spec<zot64f>(200, 160, 100, 80, true);
    std::vector<unsigned char> nm(8192);
    ResizeSpec* near = reinterpret_cast<ResizeSpec*>(nm.data());
    ASSERT_EQ(zotiResizeNearestInit_16u({200, 160}, {100, 80}, near), 0);
    zt::Image<zot16u> src(200, 160), dst(100, 80);
    std::vector<zot8u> buf(1 << 16);
    struct Row {
        const char* what;
        unsigned border;
        bool nullDst;
        int step, x, y, w, h;
        const ResizeSpec* spec;
        int status;
    };
    const int st = src.step();
    const Row rows[] = {
        {"constant border before null", 6, true, st, 0, 0, 4, 4, s16.p, -225},
        {"0x30", 0x30, false, st, 0, 0, 4, 4, s16.p, -225},
        {"0x100", 0x100, false, st, 0, 0, 4, 4, s16.p, -225},
        {"0x00", 0, false, st, 0, 0, 4, 4, s16.p, -225},
        {"0x03", 3, false, st, 0, 0, 4, 4, s16.p, -225},
        {"0xF1 null", 0xF1, true, st, 0, 0, 4, 4, s16.p, -8},
        {"empty", 1, false, st, 0, 0, 0, -5, s16.p, 1},
        {"empty before form", 1, false, st, 0, 0, 5, 0, w32.p, 1},
        {"form", 1, false, st, 0, 0, 4, 4, w32.p, -17},
        {"negative width", 1, false, st, 0, 0, -1, 4, s16.p, -6},
        {"odd step", 1, false, st + 1, 0, 0, 4, 4, s16.p, -14},
        {"offset before method", 1, false, st, 0, 80, 4, 4, near, -11},
        {"method", 1, false, st, 0, 0, 4, 4, near, -17},
        {"8u tables", 0x81, false, st, 0, 0, 4, 4, s8.p, -17},
        {"64f tables", 0x81, false, st, 0, 0, 4, 4, s64.p, -17},
        {"accepted", 0x81, false, st, 0, 0, 4, 4, s16.p, 0},
        {"clipped by size", 0xE1, false, st, 0, 0, 120, 10, s16.p, 48},
        {"clipped by offset", 1, false, st, 90, 0, 20, 10, s16.p, 0},
        {"last column", 1, false, st, 99, 0, 50, 10, s16.p, 0},
    };
    for (const Row& r : rows) {
        dst.fill(0x1234);
        const StatusCode got = zotiResizeLinear_16u_C1R(
            src.ptr(), r.step, r.nullDst ? nullptr : &dst.at(std::max(r.x, 0) % 100, std::max(r.y, 0) % 80),
            dst.step(), {r.x, r.y}, {r.w, r.h}, BorderType(r.border), nullptr, r.spec, buf.data());
        EXPECT_EQ(got, r.status) << r.what;
        EXPECT_TRUE(dst.guards_intact()) << r.what;
        if (got < 0 || got == 1)
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x) ASSERT_EQ(dst.at(x, y), 0x1234) << r.what;
    }
    // A specification with the antialiasing word set (built by the antialiasing initialisers).
    {
        Spec aa = make_spec<zot16u>(200, 160, 100, 80, false);
        const auto a = reinterpret_cast<uintptr_t>(aa.p);
        uint32_t* words = reinterpret_cast<uint32_t*>(a + (64 - a % 64) % 64);
        words[5] = 1;
        EXPECT_EQ(zotiResizeLinear_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0},
                                           {4, 4}, 1, nullptr, aa.p, buf.data()),
                  -9999);
        words[2] = 6;  // and a cubic one: the antialiasing word comes first
        EXPECT_EQ(zotiResizeLinear_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0},
                                           {4, 4}, 1, nullptr, aa.p, buf.data()),
                  -9999);
        words[5] = 0;
        EXPECT_EQ(zotiResizeLinear_16u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), {0, 0},
                                           {4, 4}, 1, nullptr, aa.p, buf.data()),
                  -17);
    }
    zt::Image<zot64f> s64i(200, 160), d64(100, 80);
    zt::Image<zot32f> s32i(200, 160), d32(100, 80);
    EXPECT_EQ(zotiResizeLinear_64f_C1R(nullptr, 0, nullptr, 0, {0, 0}, {1, 1}, 0, nullptr, nullptr,
                                       nullptr),
              -225);
    EXPECT_EQ(zotiResizeLinear_64f_C1R(s64i.ptr(), 12, d64.ptr(), d64.step(), {0, 0}, {1, 1}, 1,
                                       nullptr, s64.p, buf.data()),
              -14);
    EXPECT_EQ(zotiResizeLinear_64f_C3R(s64i.row(159), -s64i.step(), d64.ptr(), d64.step(), {0, 0},
                                       {1, 1}, 0x41, nullptr, s64.p, buf.data()),
              0);  // a negative step that passes the test
    EXPECT_EQ(zotiResizeLinear_64f_C1R(s64i.ptr(), s64i.step(), d64.ptr(), d64.step(), {0, 0},
                                       {1, 1}, 1, nullptr, s16.p, buf.data()),
              -17);
    EXPECT_EQ(zotiResizeLinear_32f_C1R(s32i.ptr(), s32i.step(), d32.ptr(), d32.step(), {0, 0},
                                       {1, 1}, 1, nullptr, s64.p, buf.data()),
              -17);
    EXPECT_EQ(zotiResizeLinear_32f_C1R_L(s32i.ptr(), s32i.step(), d32.ptr(), d32.step(), {0, 0},
                                         {1ll << 32, 1}, 1, nullptr, w32.p, buf.data()),
              48);
    EXPECT_EQ(zotiResizeLinear_32f_C1R_L(s32i.ptr(), s32i.step(), d32.ptr(), d32.step(), {0, 0},
                                         {1, 1}, 1, nullptr, w64.p, buf.data()),
              -17);
    EXPECT_EQ(zotiResizeLinear_64f_C1R_L(s64i.ptr(), s64i.step(), d64.ptr(), d64.step(), {1, 0},
                                         {INT64_MAX, 1}, 1, nullptr, w64.p, buf.data()),
              48);
    EXPECT_EQ(zotiResizeLinear_64f_C1R_L(s64i.ptr(), s64i.step(), d64.ptr(), d64.step(), {0, 0},
                                         {-1, 1}, 1, nullptr, w32.p, buf.data()),
              -17);  // the table type before the size
    EXPECT_TRUE(d64.guards_intact());
}

}  // namespace
