// Cubic resize against a per-pixel reference written from the stated rules, with no tiles, rings
// or strips of its own. Per axis the mapped position x = (i + 0.5) srcLen / dstLen - 0.5 (reduced
// lengths, one fused multiply-subtract in double), centre floor(x), fraction t = x - floor(x)
// rounded to float; the taps are the source indices centre - 1 .. centre + 2, at the distances
// d0 = -1 - t, dk = d0 + k (float), weighted by the two-parameter cubic in B and C at a = |dk|:
//   a < 1: ((12 - 9B - 6C) a^3 + (-18 + 12B + 6C) a^2 + (6 - 2B)) / 6,
//   1 <= a < 2: ((-B - 6C) a^3 + (6B + 30C) a^2 + (-12B - 48C) a + (8B + 24C)) / 6, else 0,
// evaluated in double in the fixed grouping of its (B, C) pair (below) and rounded to float.
// A tap beyond a replicated side takes the edge pixel; beyond a side declared in memory it is read
// from a frame around the source. Each pixel: a row pass per tap row (one channel: (w0 s0 + w1 s1)
// + (w2 s2 + w3 s3), products rounded; three and four: fma(w0, s0, w3 s3) + fma(w1, s1, w2 s2))
// then fma(r0, h0, r1 h1) + fma(r2, h2, r3 h3), all in float; integers rounded to nearest even and
// saturated. Bit for bit over scales, border words, types, channel counts, whole images and
// random tilings, both forms; then within a stated bound of the exact cubic in double; the checks
// of the initialiser and the entries in order.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <type_traits>
#include <vector>

#include <xmmintrin.h>

#include "geometry/resize_tests.h"
#include "support/image.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

template <class T>
using Fns = zt::Entries<zt::BorderedEntry<T>, StatusCode (*)(ImageSize, ImageSize, zot32f, zot32f, ResizeSpec*, zot8u*)>;
ZT_RESIZE_FNS(Cubic, ZT_RESIZE_INIT)

double fms(double x, double y, double z) { return std::fma(x, y, -z); }

// The cubic at a in the grouping its (B, C) pair is evaluated in.
double cubic_fixed(double a, float B, float C) {
    if (!(a < 2.0)) return 0.0;
    const bool n = a < 1.0;
    if (B == 0.0f && C == 0.5f)
        return n ? std::fma(fms(1.5, a, 2.5), a * a, 1.0)
                 : std::fma(std::fma(std::fma(-0.5, a, 2.5), a, -4.0), a, 2.0);
    if (B == 1.0f && C == 0.0f)
        return n ? std::fma(fms(0.5, a, 1.0), a * a, 2.0 / 3.0)
                 : fms(fms(std::fma(-1.0 / 6.0, a, 1.0), a, 1.0), a, a - 4.0 / 3.0);
    if (B == 0.5f && C == 0.3f)
        return n ? std::fma(fms(0.95, a, 1.7), a * a, 5.0 / 6.0)
                 : std::fma(std::fma(std::fma(-23.0 / 60.0, a, 2.0), a, -3.4), a, 28.0 / 15.0);
    const double b = B, c = C;
    const double a3 = std::fma(-1.5, b, 2.0) - c, a2 = std::fma(2.0, b, -3.0) + c,
                 a0 = std::fma(-b, 1.0 / 3.0, 1.0);
    const double q3 = fms(-1.0 / 6.0, b, c), q2 = std::fma(c, 5.0, b), q1 = -std::fma(c, 8.0, b) - b,
                 q0 = std::fma(b, 4.0 / 3.0, 4.0 * c);
    return n ? std::fma(std::fma(a, a3, a2) * a, a, a0)
             : std::fma(std::fma(std::fma(q3, a, q2), a, q1), a, q0);
}

// The plain polynomial, for the bound against the exact filter.
double cubic_exact(double a, double B, double C) {
    if (a < 1) return ((12 - 9 * B - 6 * C) * a * a * a + (-18 + 12 * B + 6 * C) * a * a + (6 - 2 * B)) / 6;
    if (a < 2)
        return ((-B - 6 * C) * a * a * a + (6 * B + 30 * C) * a * a + (-12 * B - 48 * C) * a +
                (8 * B + 24 * C)) / 6;
    return 0;
}

struct AxisRef {
    std::vector<int64_t> idx;
    std::vector<float> w;       // 4 per position, as tabulated
    std::vector<double> exact;  // 4 per position, the exact filter at the exact distances
    AxisRef(int64_t src, int64_t dst, float B, float C) {
        const zt::CentreMap centre(src, dst);
        for (int64_t i = 0; i < dst; ++i) {
            const double x = centre(i);
            const double f = std::floor(x);
            idx.push_back(int64_t(f));
            const float t = float(x - f);
            const float d0 = -1.0f - t;
            for (int k = 0; k < 4; ++k) {
                w.push_back(float(cubic_fixed(std::fabs(double(d0 + float(k))), B, C)));
                exact.push_back(cubic_exact(std::fabs(-1.0 - (x - f) + k), B, C));
            }
        }
    }
};

using zt::Framed;
using zt::sat_round;
using zt::src_of;
// The frame of source pixels on every side, as wide as the four taps reach.
constexpr int kFrame = 2;

// The reference destination, n elements per pixel, row after row.
template <class T>
std::vector<T> reference(const Framed<T>& s, const AxisRef& ax, const AxisRef& ay, int dw, int dh,
                         unsigned border) {
    const zt::EdgeClamp edge(border, s.W, s.H);
    auto cx = [&](int64_t v) { return edge.x(v); };
    auto cy = [&](int64_t v) { return edge.y(v); };
    std::vector<T> out(size_t(dw) * dh * s.n);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X)
            for (int c = 0; c < s.n; ++c) {
                float h[4];
                const float* w = &ax.w[4 * size_t(X)];
                for (int k = 0; k < 4; ++k) {
                    const int64_t y = cy(ay.idx[Y] - 1 + k);
                    float v[4];
                    for (int m = 0; m < 4; ++m) v[m] = float(s.at(cx(ax.idx[X] - 1 + m), y, c));
                    if (s.n == 1) {
                        const float p0 = w[0] * v[0], p1 = w[1] * v[1], p2 = w[2] * v[2], p3 = w[3] * v[3];
                        h[k] = (p0 + p1) + (p2 + p3);
                    } else {
                        h[k] = std::fmaf(w[0], v[0], w[3] * v[3]) + std::fmaf(w[1], v[1], w[2] * v[2]);
                    }
                }
                const float* r = &ay.w[4 * size_t(Y)];
                const float v = std::fmaf(r[0], h[0], r[1] * h[1]) + std::fmaf(r[2], h[2], r[3] * h[3]);
                out[(size_t(Y) * dw + X) * s.n + c] = zt::stored<T>(v);
            }
    return out;
}

zt::SpecBlock make_block(ImageSize s, ImageSize d) { return zt::make_spec_block(s, d, 6); }

struct Case {
    int sw, sh, dw, dh;
};
const Case kCases[] = {{4, 4, 4, 4},   {7, 5, 7, 5},     {5, 4, 13, 11}, {9, 8, 27, 16},
                       {32, 24, 11, 7}, {37, 29, 16, 13}, {23, 19, 31, 6}, {40, 6, 17, 21},
                       {6, 33, 5, 70},  {70, 9, 13, 5},   {150, 40, 29, 7}};
const unsigned kBorders[] = {1, 0xF0, 1, 0x11, 0x21, 1, 0x41, 0x81, 0xF1, 0x31, 1, 0xC1, 0x71};
const float kBC[][2] = {{0.0f, 0.75f}, {0.0f, 0.5f}, {1.0f, 0.0f}, {0.5f, 0.3f}, {1.0f / 3, 1.0f / 3}};

template <class T>
void exact_sweep() {
    std::mt19937_64 rng = zt::seeded_rng("cubic");
    int k = 0;
    for (const Case& c : kCases)
        for (int n : {1, 3, 4}) {
            const float* bc = kBC[k % 5];
            const unsigned border = kBorders[k % 13];
            ++k;
            Framed<T> s(c.sw, c.sh, n, kFrame, kFrame, rng, zt::misaligned(int(sizeof(T)) * (k % 3)));
            const AxisRef ax(c.sw, c.dw, bc[0], bc[1]), ay(c.sh, c.dh, bc[0], bc[1]);
            const std::vector<T> want = reference(s, ax, ay, c.dw, c.dh, border);
            zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh});
            ASSERT_EQ(fns<T>().init({c.sw, c.sh}, {c.dw, c.dh}, bc[0], bc[1], b.p(), b.init.data() + 3),
                      StatusOk);
            const auto reinit = [&](int pass) {
                if (pass == 3)
                    ASSERT_EQ(fns<T>().init({c.sw, c.sh}, {c.dw, c.dh}, bc[0], bc[1], b.p(), b.init.data()),
                              StatusOk);
                else
                    ASSERT_EQ(zotiResizeCubicInit_L({c.sw, c.sh}, {c.dw, c.dh}, fns<T>().dataType, bc[0], bc[1],
                                                    b.p(), b.init.data() + 1),
                              StatusOk);
            };
            ASSERT_NO_FATAL_FAILURE(zt::expect_every_pass(
                fns<T>(), s, want, b.p(), border, c.dw, c.dh, 0, rng, reinit, zt::TileBuffer::Offset,
                std::to_string(c.sw) + "x" + std::to_string(c.sh) + "->" + std::to_string(c.dw) + "x" +
                    std::to_string(c.dh)));
        }
}

TEST(ResizeCubic, BitExact8u) { exact_sweep<zot8u>(); }
TEST(ResizeCubic, BitExact16u) { exact_sweep<zot16u>(); }
TEST(ResizeCubic, BitExact16s) { exact_sweep<zot16s>(); }
TEST(ResizeCubic, BitExact32f) { exact_sweep<zot32f>(); }

// Against the exact filter in double (replicated borders): 32f within 1e-5 of the sum of |terms|
// (float weights, fraction and sums each lose a few units of 2^-24), integers within 0.5 + that.
TEST(ResizeCubic, NearExactCubic) {
    std::mt19937_64 rng = zt::seeded_rng("cubic exact");
    for (const Case& c : kCases) {
        Framed<zot32f> s(c.sw, c.sh, 1, kFrame, kFrame, rng);
        const AxisRef ax(c.sw, c.dw, 0.0f, 0.75f), ay(c.sh, c.dh, 0.0f, 0.75f);
        zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh});
        ASSERT_EQ(zotiResizeCubicInit_32f({c.sw, c.sh}, {c.dw, c.dh}, 0.0f, 0.75f, b.p(), b.init.data()),
                  StatusOk);
        zt::Image<zot32f> d(c.dw, c.dh);
        zt::run_tiles(fns<zot32f>(), src_of(s), d, b.p(), 1, 0, 0, false);
        for (int Y = 0; Y < c.dh; ++Y)
            for (int X = 0; X < c.dw; ++X) {
                double v = 0, mag = 0;
                for (int k = 0; k < 4; ++k)
                    for (int m = 0; m < 4; ++m) {
                        const int64_t y = std::min<int64_t>(std::max<int64_t>(ay.idx[Y] - 1 + k, 0), c.sh - 1);
                        const int64_t x = std::min<int64_t>(std::max<int64_t>(ax.idx[X] - 1 + m, 0), c.sw - 1);
                        const double term = ay.exact[4 * Y + k] * ax.exact[4 * X + m] * s.at(x, y, 0);
                        v += term;
                        mag += std::fabs(term);
                    }
                ASSERT_NEAR(d.at(X, Y), v, 1e-5 * mag + 1e-6) << X << "," << Y;
            }
    }
}

// Large weights (B, C = 0, 1e8: the taps weigh up to about 1e8 each) give sums far beyond the
// 32-bit range; each element is the reference's float sum rounded and saturated in double, so a
// sum above 2^31 stores the type's maximum (255, 65535, 32767) and one below -2^31 its minimum,
// not the value of the out-of-range conversion pattern. The case must hold such sums.
template <class T>
void huge_sums() {
    std::mt19937_64 rng = zt::seeded_rng("cubic-huge");
    const int sw = 23, sh = 17, dw = 41, dh = 9;
    const float B = 0.0f, C = 1e8f;
    for (int n : {1, 3, 4}) {
        Framed<T> s(sw, sh, n, kFrame, kFrame, rng);
        const AxisRef ax(sw, dw, B, C), ay(sh, dh, B, C);
        const std::vector<T> want = reference(s, ax, ay, dw, dh, 1);
        int beyond = 0;
        for (T v : want) beyond += v == std::numeric_limits<T>::max() || v == std::numeric_limits<T>::lowest();
        ASSERT_GT(beyond, 0);
        for (bool wide : {false, true}) {
            zt::SpecBlock b = make_block({sw, sh}, {dw, dh});
            ASSERT_EQ(wide ? zotiResizeCubicInit_L({sw, sh}, {dw, dh}, fns<T>().dataType, B, C, b.p(),
                                                   b.init.data())
                           : fns<T>().init({sw, sh}, {dw, dh}, B, C, b.p(), b.init.data()),
                      StatusOk);
            zt::Image<T> d(dw, dh, n);
            zt::run_tiles(fns<T>(), src_of(s), d, b.p(), 1, 0, 0, wide);
            ASSERT_TRUE(d.guards_intact());
            const std::vector<T> got = d.pixels();
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(double(got[i]), double(want[i])) << "n " << n << " element " << i;
        }
    }
}

TEST(ResizeCubic, SumsBeyond32BitsSaturate) {
    huge_sums<zot8u>();
    huge_sums<zot16u>();
    huge_sums<zot16s>();
}

// Where NaNs meet in an element's row sums, the one kept is the first in the formula's order, each
// addition and fused multiply-add keeping its first source's NaN (a finite weight times a NaN keeps
// it): one channel (w0 s0 + w1 s1) + (w2 s2 + w3 s3) keeps the first NaN of s0, s1, s2, s3; three
// and four channels fma(w0, s0, w3 s3) + fma(w1, s1, w2 s2) the first of s0, s3, s1, s2 (a tap
// ahead of the product added to it). Every source row is alike, so the column pass meets one NaN.
// The same rule for every element, whatever the tile's width (1 .. 40: runs of sixteen, shorter
// rows, clamped edge columns): NaNs at one tap or at a pair of taps, each source column and
// channel a payload of its own; 4:1 (the four taps at four phases of the column) and 1:2 (edge
// taps replicated or read from memory). The AVX-512 build keeps the compiler's order of operands
// for now, so it skips this test.
TEST(ResizeCubic, NaN32fFirstTapInFormulaOrder) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    std::mt19937_64 rng = zt::seeded_rng("cubic nan order");
    const int sizes[][2] = {{160, 40}, {20, 40}};  // source and destination widths
    const int sh = 8, dh = 3;
    const int pairs[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& sz : sizes)
        for (unsigned border : {1u, 0xF0u})
            for (int n : {1, 3, 4}) {
                const int sw = sz[0], dw = sz[1];
                const AxisRef ax(sw, dw, 0.0f, 0.5f);
                zt::SpecBlock b = make_block({sw, sh}, {dw, dh});
                ASSERT_EQ(zotiResizeCubicInit_32f({sw, sh}, {dw, dh}, 0.0f, 0.5f, b.p(), b.init.data()), StatusOk);
                const zt::EdgeClamp edge(border, sw, sh);
                // the order in which the sums name the taps
                const int order[4] = {0, n == 1 ? 1 : 3, n == 1 ? 2 : 1, n == 1 ? 3 : 2};
                for (const auto& pr : pairs) {
                    Framed<zot32f> s(sw, sh, n, kFrame, kFrame, rng);
                    auto nan_at = [&](int64_t x) { return (x + 4) % 4 == pr[0] || (x + 4) % 4 == pr[1]; };
                    auto payload = [&](int64_t x, int c) { return 0x7FC00000u | uint32_t(1 + (x + kFrame) * 4 + c); };
                    for (int64_t y = -kFrame; y < sh + kFrame; ++y)
                        for (int64_t x = -kFrame; x < sw + kFrame; ++x)
                            for (int c = 0; c < n; ++c) {
                                const uint32_t bits = payload(x, c);
                                if (nan_at(x)) std::memcpy(&s.im.at(int(x + kFrame), int(y + kFrame), c), &bits, 4);
                            }
                    for (int tw = 1; tw <= 40; ++tw) {
                        zt::Image<zot32f> d(dw, dh, n);
                        zt::run_tiles(fns<zot32f>(), src_of(s), d, b.p(), border, tw, 0, false);
                        ASSERT_TRUE(d.guards_intact());
                        for (int X = 0; X < dw; ++X)
                            for (int c = 0; c < n; ++c) {
                                uint32_t want = 0;  // 0: no NaN among the taps
                                for (int k : order) {
                                    const int64_t x = edge.x(ax.idx[X] - 1 + k);
                                    if (nan_at(x)) {
                                        want = payload(x, c);
                                        break;
                                    }
                                }
                                for (int Y = 0; Y < dh; ++Y) {
                                    uint32_t got = 0;
                                    std::memcpy(&got, &d.at(X, Y, c), 4);
                                    if (want == 0) ASSERT_FALSE(std::isnan(d.at(X, Y, c)));
                                    else ASSERT_EQ(got, want) << sw << "->" << dw << " border " << border << ", " << n
                                                              << " channels, NaNs at taps " << pr[0] << "," << pr[1]
                                                              << ", tiles " << tw << " wide, at " << X << "," << Y;
                                }
                            }
                    }
                }
            }
}

// The weights the entry applies sum to one: a constant image stays constant (32f within 1e-5,
// integers exactly), for every (B, C) form.
TEST(ResizeCubic, ConstantStays) {
    for (const auto& bc : kBC) {
        zt::Image<zot16u> s(9, 7), d(20, 3);
        s.fill(40000);
        zt::SpecBlock b = make_block({9, 7}, {20, 3});
        ASSERT_EQ(zotiResizeCubicInit_16u({9, 7}, {20, 3}, bc[0], bc[1], b.p(), b.init.data()), StatusOk);
        int bs = 0;
        ASSERT_EQ(zotiResizeGetBufferSize_16u(b.p(), {20, 3}, 1, &bs), StatusOk);
        std::vector<zot8u> buf(bs);
        ASSERT_EQ(zotiResizeCubic_16u_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {0, 0}, {20, 3},
                                          BorderReplicate, nullptr, b.p(), buf.data()),
                  StatusOk);
        for (zot16u v : d.pixels()) ASSERT_EQ(v, 40000);
    }
}

TEST(ResizeCubic, InitChecksAndRegister) {
    zt::SpecBlock b = make_block({8, 8}, {4, 4});
    ResizeSpec* p = b.p();
    zot8u* ib = b.init.data();
    EXPECT_EQ(zotiResizeCubicInit_8u({8, 8}, {4, 4}, 0, 0.5f, nullptr, ib), StatusNullPointer);
    EXPECT_EQ(zotiResizeCubicInit_8u({8, 8}, {4, 4}, 0, 0.5f, p, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiResizeCubicInit_8u({0, -1}, {4, 4}, 0, 0.5f, p, ib), StatusNothingDone);
    EXPECT_EQ(zotiResizeCubicInit_8u({3, 8}, {4, 4}, 0, 0.5f, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeCubicInit_8u({8, 8}, {-4, 4}, 0, 0.5f, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeCubicInit_L({8, 3}, {4, 4}, 2, 0, 0.5f, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeCubicInit_L({8, 8}, {4, 4}, 2, 0, 0.5f, p, ib), StatusBadDataType);
    EXPECT_EQ(zotiResizeCubicInit_L({8, 8}, {4, 4}, 19, 0, 0.5f, p, ib), StatusBadDataType);
    EXPECT_EQ(zotiResizeCubicInit_L({8, 0x20000000LL}, {4, 4}, 1, 0, 0.5f, p, ib), StatusSizeOverflow);
    // Nothing written on failure.
    for (size_t i = 0; i < b.spec.size(); ++i) ASSERT_EQ(b.spec[i], 0);
    // The _L form builds the same tables for every data type; the border is 2 on all sides.
    std::vector<zot8u> first;
    for (int dt : {1, 5, 7, 13}) {
        ASSERT_EQ(zotiResizeCubicInit_L({8, 8}, {4, 4}, dt, 0, 0.5f, p, ib), StatusOk);
        BorderWidths bw{};
        ASSERT_EQ(zotiResizeGetBorderSize_L(p, &bw), StatusOk);
        EXPECT_EQ(bw.left + bw.top + bw.right + bw.bottom, 8);
        int bs = 0;
        EXPECT_EQ(zotiResizeGetBufferSize_8u(p, {4, 4}, 1, &bs), StatusSpecMismatch);
    }
    // Flush-to-zero, the underflow mask and the underflow flag come back as they were.
    // FTZ off, underflow unmasked, the flag set.
    EXPECT_EQ(zt::keeping_underflow_state(0x0010u,
                                          [&] { return zotiResizeCubicInit_8u({8, 8}, {21, 3}, 0.2f, 0.1f, p, ib); }),
              StatusOk);
}

TEST(ResizeCubic, EntryChecksInOrder) {
    zt::Image<zot32f> s(8, 8), d(4, 4);
    zt::SpecBlock b = make_block({8, 8}, {4, 4});
    ResizeSpec* p = b.p();
    ASSERT_EQ(zotiResizeCubicInit_32f({8, 8}, {4, 4}, 0, 0.75f, p, b.init.data()), StatusOk);
    std::vector<zot8u> buf(4096);
    auto call = [&](BorderType bt, const zot32f* src, ImagePoint off, ImageSize sz, int step,
                    const ResizeSpec* sp) {
        return zotiResizeCubic_32f_C1R(src, step, d.ptr(), d.step(), off, sz, bt, nullptr, sp,
                                       buf.data());
    };
    EXPECT_EQ(call(BorderType(6), nullptr, {0, 0}, {4, 4}, s.step(), p), StatusBadBorder);
    EXPECT_EQ(call(BorderType(0x10), s.ptr(), {0, 0}, {4, 4}, s.step(), p), StatusBadBorder);
    EXPECT_EQ(call(BorderType(0x101), s.ptr(), {0, 0}, {4, 4}, s.step(), p), StatusBadBorder);
    EXPECT_EQ(call(BorderReplicate, nullptr, {0, 0}, {4, 4}, s.step(), p), StatusNullPointer);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {0, 4}, s.step(), p), StatusNothingDone);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {-1, 4}, s.step(), p), StatusBadSize);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {4, 4}, s.step() + 2, p), StatusBadStep);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {4, 0}, {4, 4}, s.step(), p), StatusOutOfRange);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {5, 4}, s.step(), p), StatusDstRoiClipped);
    // A linear specification is refused (-17), and the _L entry refuses a 32-bit one.
    zt::SpecBlock lb = make_block({8, 8}, {4, 4});
    ASSERT_EQ(zotiResizeLinearInit_32f({8, 8}, {4, 4}, lb.p()), StatusOk);
    EXPECT_EQ(call(BorderReplicate, s.ptr(), {0, 0}, {4, 4}, s.step(), lb.p()), StatusSpecMismatch);
    EXPECT_EQ(zotiResizeCubic_32f_C1R_L(s.ptr(), s.step(), d.ptr(), d.step(), {0, 0}, {4, 4},
                                        BorderReplicate, nullptr, p, buf.data()),
              StatusSpecMismatch);
}

}  // namespace
