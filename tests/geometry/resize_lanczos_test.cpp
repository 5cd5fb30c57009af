// Lanczos resize against a per-pixel reference written from the stated rules, with no tiles, rings
// or strips of its own. Per axis the mapped position x = (i + 0.5) srcLen / dstLen - 0.5 (reduced
// lengths, one fused multiply-subtract in double), centre floor(x), fraction t = x - floor(x)
// rounded to float; with L lobes the 2L taps are the source indices centre - L + 1 .. centre + L at
// the distances d0 = -(L - 1) - t, dk = d0 + k (float). The kernel sinc(x) sinc(x / L) is
// tabulated at steps of 1/200 (L = 2) or 1/100 (L = 3), each value computed in double and rounded
// to float; a tap with -L < dk < L weighs fma(f, tbl[j + 1] - tbl[j], tbl[j]) with j = trunc(|dk|
// step) and f = |dk| step - j (fused), others 0; the weights are summed in tap order and multiplied
// by the refined 14-bit reciprocal of the sum (two lobes fma(-r0, r0 s, 2 r0), three lobes
// 2 r0 - (r0 s) r0), all with results below the normal range flushed to zero.
// A tap beyond a replicated side takes the edge pixel; beyond a side declared in memory it is read
// from a frame around the source. Each pixel: per tap row the chain p = w0 v0, p = fma(wk, vk, p),
// then the same chain down the filtered rows with the row weights, all in float; integers rounded
// to nearest even and saturated. Bit for bit over scales, lobes, border words, types, channel
// counts, whole images and random tilings, both forms; then within a stated bound of the exact
// normalised Lanczos filter in double; the checks of the initialiser and the entries in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include <immintrin.h>

#include "geometry/resize_lanczos_ref.h"
#include "geometry/resize_tests.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using zt::AxisRef;
using zt::chain;
using zt::lanczos_exact;

template <class T>
using Fns = zt::Entries<zt::BorderedEntry<T>,
                        StatusCode (*)(ImageSize, ImageSize, zot32u, ResizeSpec*, zot8u*)>;
ZT_RESIZE_FNS(Lanczos, ZT_RESIZE_INIT)

using zt::Framed;
using zt::sat_round;
using zt::src_of;
// The frame of source pixels on every side, as wide as the six taps reach.
constexpr int kFrame = 3;

// The reference destination, n elements per pixel, row after row.
template <class T>
std::vector<T> reference(const Framed<T>& s, const AxisRef& ax, const AxisRef& ay, int dw, int dh,
                         unsigned border) {
    const int K = 2 * ax.L, L = ax.L;
    const zt::EdgeClamp edge(border, s.W, s.H);
    auto cx = [&](int64_t v) { return edge.x(v); };
    auto cy = [&](int64_t v) { return edge.y(v); };
    std::vector<T> out(size_t(dw) * dh * s.n);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X)
            for (int c = 0; c < s.n; ++c) {
                float h[6] = {};
                for (int k = 0; k < K; ++k) {
                    const int64_t y = cy(ay.idx[Y] - (L - 1) + k);
                    float v[6] = {};
                    for (int m = 0; m < K; ++m) v[m] = float(s.at(cx(ax.idx[X] - (L - 1) + m), y, c));
                    h[k] = chain(&ax.w[size_t(K) * X], v, K);
                }
                const float v = chain(&ay.w[size_t(K) * Y], h, K);
                out[(size_t(Y) * dw + X) * s.n + c] = zt::stored<T>(v);
            }
    return out;
}

zt::SpecBlock make_block(ImageSize s, ImageSize d) { return zt::make_spec_block(s, d, 16); }

struct Case {
    int sw, sh, dw, dh, lobes;
};
// Equal lengths, enlargements and reductions by whole and other ratios, sources at the two lobe
// minimums, reductions far enough for a row's taps to leave a 64-element span (gathered).
const Case kCases[] = {{6, 6, 6, 6, 3},     {4, 4, 4, 4, 2},     {7, 5, 7, 5, 2},
                       {5, 4, 13, 11, 2},   {6, 7, 19, 13, 3},   {9, 8, 27, 16, 3},
                       {32, 24, 11, 7, 2},  {37, 29, 16, 13, 3}, {23, 19, 31, 6, 2},
                       {40, 6, 17, 21, 3},  {6, 33, 5, 70, 3},   {70, 9, 13, 5, 2},
                       {150, 40, 29, 7, 3}, {300, 12, 7, 9, 2},  {47, 45, 47, 90, 3}};
const unsigned kBorders[] = {1, 0xF0, 1, 0x11, 0x21, 1, 0x41, 0x81, 0xF1, 0x31, 1, 0xC1, 0x71};

template <class T>
void exact_sweep() {
    std::mt19937_64 rng = zt::seeded_rng("lanczos");
    int k = 0;
    for (const Case& c : kCases)
        for (int n : {1, 3, 4}) {
            const unsigned border = kBorders[k % 13];
            ++k;
            // 8u and 16u values reach past the range after the negative lobes: saturation.
            Framed<T> s(c.sw, c.sh, n, kFrame, kFrame, rng, zt::misaligned(int(sizeof(T)) * (k % 3)),
                        std::is_same_v<T, zot16u> ? 0.0 : -100.0,
                        std::is_same_v<T, zot16u> ? 65535.0 : 300.0);
            const AxisRef ax(c.sw, c.dw, c.lobes), ay(c.sh, c.dh, c.lobes);
            const std::vector<T> want = reference(s, ax, ay, c.dw, c.dh, border);
            zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh});
            ASSERT_EQ(fns<T>().init({c.sw, c.sh}, {c.dw, c.dh}, zot32u(c.lobes), b.p(),
                                    b.init.data() + 3),
                      StatusOk);
            const auto reinit = [&](int pass) {
                if (pass == 3)
                    ASSERT_EQ(fns<T>().init({c.sw, c.sh}, {c.dw, c.dh}, zot32u(c.lobes), b.p(), b.init.data()),
                              StatusOk);
                else
                    ASSERT_EQ(zotiResizeLanczosInit_L({c.sw, c.sh}, {c.dw, c.dh}, fns<T>().dataType,
                                                      zot32u(c.lobes), b.p(), b.init.data() + 1),
                              StatusOk);
            };
            ASSERT_NO_FATAL_FAILURE(zt::expect_every_pass(
                fns<T>(), s, want, b.p(), border, c.dw, c.dh, 0, rng, reinit, zt::TileBuffer::Offset,
                std::to_string(c.sw) + "x" + std::to_string(c.sh) + "->" + std::to_string(c.dw) + "x" +
                    std::to_string(c.dh) + " lobes " + std::to_string(c.lobes)));
        }
}

TEST(ResizeLanczos, BitExact8u) { exact_sweep<zot8u>(); }
TEST(ResizeLanczos, BitExact16u) { exact_sweep<zot16u>(); }
TEST(ResizeLanczos, BitExact16s) { exact_sweep<zot16s>(); }
TEST(ResizeLanczos, BitExact32f) { exact_sweep<zot32f>(); }

// Against the exact normalised filter in double (replicated borders). The table's linear
// interpolation is off by at most e = step^2 / 8 max|L''| per weight (max|L''| = |L''(0)| =
// (pi^2 / 3)(1 + 1 / L^2): 1.29e-5 for two lobes, 4.57e-5 for three); normalising at most doubles
// that. A product of two weights is then off by at most 2e (|wy| + |wx|), so a pixel lies within
// 2e sum (|wy| + |wx|) |s| over its taps, plus a few units of 2^-24 (1e-6) of the sum of |terms|
// for the float sums.
TEST(ResizeLanczos, NearExactLanczos) {
    std::mt19937_64 rng = zt::seeded_rng("lanczos exact");
    for (const Case& c : kCases) {
        Framed<zot32f> s(c.sw, c.sh, 1, kFrame, kFrame, rng);
        const AxisRef ax(c.sw, c.dw, c.lobes), ay(c.sh, c.dh, c.lobes);
        zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh});
        ASSERT_EQ(zotiResizeLanczosInit_32f({c.sw, c.sh}, {c.dw, c.dh}, zot32u(c.lobes), b.p(),
                                            b.init.data()),
                  StatusOk);
        zt::Image<zot32f> d(c.dw, c.dh);
        zt::run_tiles(fns<zot32f>(), src_of(s), d, b.p(), 1, 0, 0, false);
        const int K = 2 * c.lobes, L = c.lobes;
        const double e = 2 * (c.lobes == 2 ? 1.29e-5 : 4.57e-5);
        for (int Y = 0; Y < c.dh; ++Y)
            for (int X = 0; X < c.dw; ++X) {
                double v = 0, mag = 0, wide = 0;
                for (int k = 0; k < K; ++k)
                    for (int m = 0; m < K; ++m) {
                        const int64_t y = std::min<int64_t>(std::max<int64_t>(ay.idx[Y] - (L - 1) + k, 0), c.sh - 1);
                        const int64_t x = std::min<int64_t>(std::max<int64_t>(ax.idx[X] - (L - 1) + m, 0), c.sw - 1);
                        const double wy = ay.exact[size_t(K) * Y + k], wx = ax.exact[size_t(K) * X + m];
                        const double term = wy * wx * s.at(x, y, 0);
                        v += term;
                        mag += std::fabs(term);
                        wide += (std::fabs(wy) + std::fabs(wx)) * std::fabs(s.at(x, y, 0));
                    }
                ASSERT_NEAR(d.at(X, Y), v, e * wide + 1e-6 * mag + 1e-6) << X << "," << Y << " lobes " << L;
            }
    }
}

// The weights sum to one within a few units in the last place: a constant image stays constant
// (integers exactly), both lobe counts, enlarged and reduced.
TEST(ResizeLanczos, ConstantStays) {
    for (zot32u lobes : {2u, 3u})
        for (ImageSize dsz : {ImageSize{20, 3}, ImageSize{4, 17}}) {
            zt::Image<zot16u> s(9, 7), d(dsz.width, dsz.height);
            s.fill(40000);
            zt::SpecBlock b = make_block({9, 7}, dsz);
            ASSERT_EQ(zotiResizeLanczosInit_16u({9, 7}, dsz, lobes, b.p(), b.init.data()), StatusOk);
            int bs = 0;
            ASSERT_EQ(zotiResizeGetBufferSize_16u(b.p(), dsz, 1, &bs), StatusOk);
            std::vector<zot8u> buf(bs);
            ASSERT_EQ(zotiResizeLanczos_16u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {0, 0}, dsz,
                                                BorderReplicate, nullptr, b.p(), buf.data()),
                      StatusOk);
            for (zot16u v : d.pixels()) ASSERT_EQ(v, 40000);
        }
}

TEST(ResizeLanczos, InitChecksAndRegister) {
    zt::SpecBlock b = make_block({8, 8}, {4, 4});
    ResizeSpec* p = b.p();
    zot8u* ib = b.init.data();
    EXPECT_EQ(zotiResizeLanczosInit_8u({8, 8}, {4, 4}, 2, nullptr, ib), StatusNullPointer);
    EXPECT_EQ(zotiResizeLanczosInit_8u({8, 8}, {4, 4}, 2, p, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiResizeLanczosInit_8u({0, -1}, {4, 4}, 2, p, ib), StatusNothingDone);
    EXPECT_EQ(zotiResizeLanczosInit_8u({8, 8}, {-4, 4}, 2, p, ib), StatusBadSize);
    // The lobes before the source size: 5 lobes on a 3-pixel source is -9999.
    EXPECT_EQ(zotiResizeLanczosInit_8u({3, 3}, {4, 4}, 5, p, ib), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeLanczosInit_8u({8, 8}, {4, 4}, 0, p, ib), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeLanczosInit_8u({5, 8}, {4, 4}, 3, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeLanczosInit_8u({8, 3}, {4, 4}, 2, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeLanczosInit_L({8, 8}, {4, 4}, 1, 4, p, ib), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeLanczosInit_L({5, 8}, {4, 4}, 2, 3, p, ib), StatusBadDataType);
    EXPECT_EQ(zotiResizeLanczosInit_L({8, 8}, {4, 4}, 19, 2, p, ib), StatusBadDataType);
    EXPECT_EQ(zotiResizeLanczosInit_L({5, 8}, {4, 4}, 1, 3, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeLanczosInit_L({8, 0x20000000LL}, {4, 4}, 1, 2, p, ib), StatusSizeOverflow);
    EXPECT_EQ(zotiResizeLanczosInit_L({8, 8}, {4, -1}, 1, 2, p, ib), StatusBadSize);
    // Nothing written on failure, the 32-bit forms included.
    for (size_t i = 0; i < b.spec.size(); ++i) ASSERT_EQ(b.spec[i], 0);
    for (size_t i = 0; i < b.init.size(); ++i) ASSERT_EQ(b.init[i], 0);
    // The _L form builds the same specification for every data type; the border is the lobes.
    for (zot32u lobes : {2u, 3u}) {
        std::vector<zot8u> first;
        for (int dt : {1, 5, 7, 13}) {
            ASSERT_EQ(zotiResizeLanczosInit_L({8, 8}, {4, 4}, dt, lobes, p, ib), StatusOk);
            BorderWidths bw{};
            ASSERT_EQ(zotiResizeGetBorderSize_L(p, &bw), StatusOk);
            EXPECT_EQ(bw.left, int(lobes));
            EXPECT_EQ(bw.top + bw.right + bw.bottom, 3 * int(lobes));
            int bs = 0;
            EXPECT_EQ(zotiResizeGetBufferSize_8u(p, {4, 4}, 1, &bs), StatusSpecMismatch);
            std::vector<zot8u> now(b.spec.begin(), b.spec.end());
            if (first.empty()) first = now;
            EXPECT_TRUE(now == first) << "data type " << dt;
        }
    }
    // Flush-to-zero, the underflow mask and the underflow flag come back as they were.
    for (unsigned bits : {0x0010u, 0x8800u, 0x0800u}) {
        const auto st = zt::keeping_underflow_state(bits, [&] {
            return std::make_pair(zotiResizeLanczosInit_8u({8, 8}, {21, 3}, 3, p, ib),
                                  zotiResizeLanczosInit_8u({8, 8}, {21, 3}, 7, p, ib));
        });
        EXPECT_EQ(st.first, StatusOk) << bits;
        EXPECT_EQ(st.second, StatusUnsupportedMode) << bits;
    }
}

TEST(ResizeLanczos, EntryChecksInOrder) {
    zt::Image<zot32f> s(8, 8), d(4, 4);
    d.fill(7.0f);
    zt::SpecBlock b = make_block({8, 8}, {4, 4});
    ResizeSpec* p = b.p();
    ASSERT_EQ(zotiResizeLanczosInit_32f({8, 8}, {4, 4}, 3, p, b.init.data()), StatusOk);
    std::vector<zot8u> buf(4096);
    auto call = [&](BorderType bt, const zot32f* src, ImagePoint off, ImageSize sz, int step,
                    const ResizeSpec* sp) {
        return zotiResizeLanczos_32f_C1R(src, step, d.ptr(), d.step(), off, sz, bt, nullptr, sp,
                                         buf.data());
    };
    for (unsigned bad : {0x06u, 0x07u, 0x03u, 0x00u, 0x10u, 0x70u, 0x100u, 0x101u})
        EXPECT_EQ(call(BorderType(bad), nullptr, {0, 0}, {4, 4}, s.step(), p), StatusBadBorder) << bad;
    EXPECT_EQ(call(BorderReplicate, nullptr, {0, 0}, {4, 4}, s.step(), p), StatusNullPointer);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {0, 4}, s.step(), p), StatusNothingDone);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {-1, 4}, s.step(), p), StatusBadSize);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {4, 4}, s.step() + 2, p), StatusBadStep);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {4, 0}, {4, 4}, s.step(), p), StatusOutOfRange);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, -1}, {4, 4}, s.step(), p), StatusOutOfRange);
    // Nothing written by any refused call.
    for (zot32f v : d.pixels()) ASSERT_EQ(v, 7.0f);
    // Accepted words (the columns beyond the left side lie in the rows' padding).
    EXPECT_EQ(call(BorderType(0x41), s.ptr(), {0, 0}, {5, 4}, s.step(), p), StatusDstRoiClipped);
    ImagePoint so{};
    ASSERT_EQ(zotiResizeGetSrcOffset_32f(p, {1, 1}, &so), StatusOk);
    EXPECT_EQ(call(BorderType(0x41), &s.at(so.x, so.y), {1, 1}, {4, 4}, s.step(), p), StatusOk);
    // A cubic specification is refused (-17), and the _L entry refuses a 32-bit one.
    zt::SpecBlock cb = make_block({8, 8}, {4, 4});
    ASSERT_EQ(zotiResizeCubicInit_32f({8, 8}, {4, 4}, 0, 0.5f, cb.p(), cb.init.data()), StatusOk);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {4, 4}, s.step(), cb.p()), StatusSpecMismatch);
    EXPECT_EQ(zotiResizeLanczos_32f_C1R_L(s.ptr(), s.step(), d.ptr(), d.step(), {0, 0}, {4, 4},
                                          BorderReplicate, nullptr, p, buf.data()),
              StatusSpecMismatch);
    // ... and the cubic entry refuses a Lanczos specification.
    EXPECT_EQ(zotiResizeCubic_32f_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {0, 0}, {4, 4},
                                      BorderReplicate, nullptr, p, buf.data()),
              StatusSpecMismatch);
}

}  // namespace
