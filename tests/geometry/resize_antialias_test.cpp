// Antialiasing resize against a per-pixel reference written from the stated rules, with no tiles,
// rings or tables of its own.
//
// Per axis (lengths s, d; kernel radius R: linear 1, cubic 2, Lanczos its lobes): reduced when
// d / s < 1, then scale = d / s and n = ceil(R s / d), else scale 1 and n = R. Position i maps to
// x = (i + 0.5) (s/g) / (d/g) - 0.5 (one fused multiply-subtract), anchor floor(x), fraction t;
// its 2n taps are anchor - n + 1 + k at d0 = float((1 - n) - t), dk = d0 + k (Lanczos: the
// previous distance + 1 in float); a = |float(dk scale)|, w = float(scale K(a)), normalised by r,
// the 14-bit reciprocal estimate of their float sum (in tap order) refined by one Newton-Raphson
// step. K: linear 1 - a; cubic in the grouping below, in double; Lanczos sinc(pi a) sinc(pi a / L)
// in float from double sines.
// A pixel: per row tap k the row value, the column taps summed by fused multiply-adds in tap order
// from 0 (two taps: v0 + w1 (v1 - v0), one fused multiply-add), then the row values likewise;
// integers rounded to nearest even and saturated. A tap beyond a side not declared in memory
// takes the edge pixel; beyond a declared side it is read from a frame around the source.
// Bit for bit over reductions, enlargements, border words, types, channel counts, whole images and
// random tilings, both forms, guarded memory; then within a stated bound of the exact filtered
// value in double; the checks of the initialisers and entries in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <type_traits>
#include <vector>

#include <immintrin.h>
#include <xmmintrin.h>

#include "geometry/resize_tests.h"
#include "support/image.h"
#include "support/stack.h"
#include "zotip.h"

namespace {

enum Kind { Linear, Cubic, Lanczos2, Lanczos3 };
struct Filter {
    Kind kind;
    float B = 0, C = 0;
};
const Filter kFilters[] = {{Linear}, {Cubic, 0.0f, 0.5f}, {Lanczos2}, {Lanczos3},
                           {Cubic, 1.0f / 3, 1.0f / 3}, {Cubic, 1.0f, 0.0f}};

int radius(Kind k) { return k == Linear ? 1 : k == Lanczos3 ? 3 : 2; }

float sinc(float p) { return p == 0.0f ? 1.0f : float(std::sin(double(p)) / double(p)); }

// The kernel as tabulated.
float kernel(const Filter& f, float a) {
    const float pi = 3.1415927f;
    switch (f.kind) {
        case Linear: return a < 1.0f ? 1.0f - a : 0.0f;
        case Cubic: {
            const double b = f.B, c = f.C, x = a;
            if (x < 1) {
                const double a3 = std::fma(-1.5, b, 2.0) - c, a2 = 2 * b - 3 + c;  // exact sums
                return float(std::fma(x, a2 * x, std::fma(x, (a3 * x) * x, 1.0)) - b * (1.0 / 3.0));
            }
            if (x < 2) {
                const double q3 = std::fma(b, -1.0 / 6.0, -c), q2 = std::fma(5.0, c, b),
                             q1 = std::fma(c, 8.0, 2 * b), q0 = std::fma(b, 4.0 / 3.0, 4.0 * c);
                return float(std::fma(-x, q1, std::fma(x, q2 * x, std::fma(x, (q3 * x) * x, q0))));
            }
            return 0.0f;
        }
        case Lanczos2: return a < 2.0f ? sinc(a * pi) * sinc(a * 1.5707964f) : 0.0f;
        default: return a < 3.0f ? sinc(a * pi) * sinc(pi * (a / 3.0f)) : 0.0f;
    }
}

// The kernel's plain formula, for the bound against the exact filter.
double kernel_exact(const Filter& f, double a) {
    const double pi = 3.14159265358979323846;
    auto sc = [&](double u) { return u == 0 ? 1.0 : std::sin(pi * u) / (pi * u); };
    switch (f.kind) {
        case Linear: return a < 1 ? 1 - a : 0;
        case Cubic: {
            const double B = f.B, C = f.C;
            if (a < 1) return (2 - 1.5 * B - C) * a * a * a + (-3 + 2 * B + C) * a * a + (1 - B / 3);
            if (a < 2)
                return (-B / 6 - C) * a * a * a + (B + 5 * C) * a * a + (-2 * B - 8 * C) * a +
                       (4 * B / 3 + 4 * C);
            return 0;
        }
        case Lanczos2: return a < 2 ? sc(a) * sc(a / 2) : 0;
        default: return a < 3 ? sc(a) * sc(a / 3) : 0;
    }
}

struct AxisRef {
    int64_t n = 0, low = 0, high = 0;  // half taps; positions whose window leaves the source
    std::vector<int64_t> idx;
    std::vector<float> w;       // 2n per position, as tabulated
    std::vector<double> exact;  // 2n per position: the exact kernel, normalised in double
    AxisRef(int64_t src, int64_t dst, const Filter& f) {
        const int R = radius(f.kind);
        const double q = double(dst) / double(src);
        const double scale = q < 1 ? q : 1.0;
        n = q < 1 ? int64_t(std::ceil(R * (double(src) / double(dst)))) : R;
        const zt::CentreMap centre(src, dst);
        for (int64_t i = 0; i < dst; ++i) {
            const double x = centre(i);
            const double fl = std::floor(x);
            idx.push_back(int64_t(fl));
            low += x < double(n - 1);
            high += x >= double(src - n);
            const double t = x - fl;
            const float d0 = float(double(1 - n) - t);
            float dk = d0, S = 0;
            std::vector<float> wi;
            double es = 0;
            std::vector<double> ei;
            for (int64_t k = 0; k < 2 * n; ++k) {
                if (k > 0) dk = f.kind >= Lanczos2 ? dk + 1.0f : d0 + float(k);
                const float a = std::fabs(float(double(dk) * scale));
                wi.push_back(float(scale * double(kernel(f, a))));
                S += wi.back();
                ei.push_back(kernel_exact(f, std::fabs(scale * (double(k) - double(n - 1) - t))));
                es += ei.back();
            }
            const float r0 = _mm_cvtss_f32(_mm_rcp14_ss(_mm_setzero_ps(), _mm_set_ss(S)));
            const float rr = std::fmaf(-r0, r0 * S, r0 + r0);
            for (float v : wi) w.push_back(v * rr);
            for (double v : ei) exact.push_back(v / es);
        }
    }
};

using zt::Framed;
using zt::sat_round;

// The reference destination, n elements per pixel, row after row.
template <class T>
std::vector<T> reference(const Framed<T>& s, const AxisRef& ax, const AxisRef& ay, int dw, int dh,
                         unsigned border) {
    const zt::EdgeClamp edge(border, s.W, s.H);
    auto cx = [&](int64_t v) { return edge.x(v); };
    auto cy = [&](int64_t v) { return edge.y(v); };
    std::vector<T> out(size_t(dw) * dh * s.n);
    const int64_t xT = 2 * ax.n, yT = 2 * ay.n;
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X)
            for (int c = 0; c < s.n; ++c) {
                std::vector<float> h(yT);
                const float* w = &ax.w[xT * size_t(X)];
                for (int64_t k = 0; k < yT; ++k) {
                    const int64_t y = cy(ay.idx[Y] - ay.n + 1 + k);
                    auto v = [&](int64_t m) { return float(s.at(cx(ax.idx[X] - ax.n + 1 + m), y, c)); };
                    if (xT == 2) {
                        h[k] = std::fmaf(v(1) - v(0), w[1], v(0));
                    } else {
                        float a = 0;
                        for (int64_t m = 0; m < xT; ++m) a = std::fmaf(v(m), w[m], a);
                        h[k] = a;
                    }
                }
                const float* r = &ay.w[yT * size_t(Y)];
                float a = 0;
                if (yT == 2) a = std::fmaf(h[1] - h[0], r[1], h[0]);
                else
                    for (int64_t k = 0; k < yT; ++k) a = std::fmaf(r[k], h[k], a);
                out[(size_t(Y) * dw + X) * s.n + c] = zt::stored<T>(a);
            }
    return out;
}

int interp_of(Kind k) { return k == Linear ? 2 : k == Cubic ? 6 : 16; }

// The size query refuses sources shorter than 2 (linear) or 4 (cubic, Lanczos), which the
// initialisers accept; a longer source needs at least as many taps, so its sizes serve.
zt::SpecBlock make_block(ImageSize s, ImageSize d, Kind k) {
    const int least = k == Linear ? 2 : 4;
    return zt::make_spec_block({std::max(s.width, least), std::max(s.height, least)}, d, interp_of(k), 1);
}

StatusCode init(const Filter& f, ImageSize s, ImageSize d, ResizeSpec* p, zot8u* ib, bool wide,
                int dt) {
    const ImageSizeL sl{s.width, s.height}, dl{d.width, d.height};
    switch (f.kind) {
        case Linear:
            return wide ? zotiResizeAntialiasingLinearInit_L(sl, dl, dt, p, ib)
                        : zotiResizeAntialiasingLinearInit(s, d, p, ib);
        case Cubic:
            return wide ? zotiResizeAntialiasingCubicInit_L(sl, dl, dt, f.B, f.C, p, ib)
                        : zotiResizeAntialiasingCubicInit(s, d, f.B, f.C, p, ib);
        default: {
            const zot32u lobes = f.kind == Lanczos2 ? 2 : 3;
            return wide ? zotiResizeAntialiasingLanczosInit_L(sl, dl, dt, lobes, p, ib)
                        : zotiResizeAntialiasingLanczosInit(s, d, lobes, p, ib);
        }
    }
}

template <class T>
using Fns = zt::Entries<zt::BorderedEntry<T>>;
ZT_RESIZE_FNS(Antialiasing, ZT_RESIZE_NO_INIT)

using zt::Src;

// Resizes the whole destination in tiles (a tw x th grid; 0 for one tile) through the 32-bit or
// the _L entry, each tile with a work buffer of exactly the queried size behind which an
// inaccessible page lies.
template <class T>
void run_tiles(Src<T> s, zt::Image<T>& d, ResizeSpec* spec, unsigned border, int tw, int th,
               bool wide) {
    zt::run_tiles(fns<T>(), s, d, spec, border, tw, th, wide, zt::TileBuffer::Guarded);
}

struct Case {
    int sw, sh, dw, dh;
};
// 1:1, 2:1, 3:1, non-integer reductions, enlargements, one axis reduced and the other enlarged,
// sources too short for the filter (every position at both edges), a strong reduction; wide rows
// whose blocks of lanes are shorter than 16 (a reduction near 3, many column taps), whose column
// weights repeat with no short period (30:7) and fill the work buffer before the rows do, and
// whose source span exceeds a few thousand elements; 3:2 by 13:10; a wide 2:1, and a 2:1 whose
// rows of three and four channels are longer than the 3072 floats a widened row holds; 2:1 rows
// of 16 and 34 pixels (a one-channel row of just 16 bytes, whose edge pixels are repeated from
// its first and last 16 bytes, and an odd destination width) and of 6 pixels (fewer than 16
// bytes of one channel: the edge pixels one at a time); 2:1 on both axes with rows of 21 pixels
// (whole blocks of lanes and a short last one, each destination row from two source rows held
// and two new ones); 3:1 rows of 20 and 51 pixels (one-channel middle columns in whole blocks of
// sixteen and a last block taken again up to the end) and of 401 (a three-channel source span
// past the 3072 floats a widened row holds: the row in two strips, each with its own last block).
const Case kCases[] = {{7, 5, 7, 5},    {32, 24, 16, 12}, {27, 18, 9, 6},   {37, 29, 16, 13},
                       {5, 4, 13, 11},  {40, 6, 17, 21},  {6, 33, 19, 8},   {3, 3, 1, 1},
                       {2, 9, 1, 2},    {150, 40, 23, 7}, {61, 17, 61, 4},  {1, 1, 5, 3},
                       {2000, 5, 3, 7}, {64, 20, 21, 7},  {300, 7, 70, 9},  {1100, 3, 1000, 2},
                       {90, 13, 60, 10}, {200, 9, 100, 5}, {1600, 5, 800, 3}, {16, 6, 8, 3},
                       {34, 5, 17, 5},  {6, 4, 3, 2},   {42, 18, 21, 9},  {60, 9, 20, 3},
                       {153, 6, 51, 2}, {1203, 6, 401, 2}};
const unsigned kBorders[] = {1, 0xF0, 0x11, 0x21, 0x41, 0x81, 0xF1, 0x31, 0xC1, 0x71, 1};

template <class T>
void exact_sweep() {
    std::mt19937_64 rng = zt::seeded_rng("antialiasing");
    int k = 0;
    for (const Case& c : kCases)
        for (const Filter& f : kFilters)
            for (int n : {1, 3, 4}) {
                const unsigned border = kBorders[k % 11];
                ++k;
                const AxisRef ax(c.sw, c.dw, f), ay(c.sh, c.dh, f);
                Framed<T> s(c.sw, c.sh, n, int(ax.n) + 1, int(ay.n) + 1, rng, zt::misaligned(k % 3));
                const std::vector<T> want = reference(s, ax, ay, c.dw, c.dh, border);
                zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh}, f.kind);
                ASSERT_EQ(init(f, {c.sw, c.sh}, {c.dw, c.dh}, b.p(), b.ib(), false, 0), StatusOk);
                const auto reinit = [&](int pass) {
                    ASSERT_EQ(init(f, {c.sw, c.sh}, {c.dw, c.dh}, b.p(), b.ib(), pass == 2,
                                   pass == 2 ? fns<T>().dataType : 0),
                              StatusOk);
                };
                ASSERT_NO_FATAL_FAILURE(zt::expect_every_pass(
                    fns<T>(), s, want, b.p(), border, c.dw, c.dh, k % 2, rng, reinit, zt::TileBuffer::Guarded,
                    std::to_string(c.sw) + "x" + std::to_string(c.sh) + "->" + std::to_string(c.dw) + "x" +
                        std::to_string(c.dh) + " kind " + std::to_string(f.kind)));
            }
}

// The cubic with B, C = 0, 1e8 weighs taps up to about 1e8 each, so that sums leave the 32-bit
// range on both sides: each element is the reference's float sum rounded and saturated in double
// (above 2^31 the type's maximum, below -2^31 its minimum), for a reduction and an enlargement.
template <class T>
void huge_sums() {
    std::mt19937_64 rng = zt::seeded_rng("antialiasing-huge");
    const Filter f{Cubic, 0.0f, 1e8f};
    for (const Case& c : {Case{23, 17, 41, 9}, Case{41, 19, 23, 11}})
        for (int n : {1, 3, 4}) {
            const AxisRef ax(c.sw, c.dw, f), ay(c.sh, c.dh, f);
            Framed<T> s(c.sw, c.sh, n, int(ax.n) + 1, int(ay.n) + 1, rng);
            const std::vector<T> want = reference(s, ax, ay, c.dw, c.dh, 1);
            int beyond = 0;
            for (T v : want) beyond += v == std::numeric_limits<T>::max() || v == std::numeric_limits<T>::lowest();
            ASSERT_GT(beyond, 0);
            for (bool wide : {false, true}) {
                zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh}, f.kind);
                ASSERT_EQ(init(f, {c.sw, c.sh}, {c.dw, c.dh}, b.p(), b.ib(), wide, fns<T>().dataType),
                          StatusOk);
                zt::Image<T> d(c.dw, c.dh, n);
                run_tiles(Src<T>{s.origin(), s.im.step(), n}, d, b.p(), 1, 0, 0, wide);
                ASSERT_TRUE(d.guards_intact());
                const std::vector<T> got = d.pixels();
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(double(got[i]), double(want[i]))
                        << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " n " << n << " element " << i;
            }
        }
}

TEST(ResizeAntialiasing, SumsBeyond32BitsSaturate) {
    huge_sums<zot8u>();
    huge_sums<zot16u>();
    huge_sums<zot16s>();
}

TEST(ResizeAntialiasing, BitExact8u) { exact_sweep<zot8u>(); }
TEST(ResizeAntialiasing, BitExact16u) { exact_sweep<zot16u>(); }
TEST(ResizeAntialiasing, BitExact16s) { exact_sweep<zot16s>(); }
TEST(ResizeAntialiasing, BitExact32f) { exact_sweep<zot32f>(); }

// The half-tap count of an axis, reported as its border width: ceil(R s / d) on a reduced axis
// (an integral quotient taken as it is), R otherwise.
TEST(ResizeAntialiasing, HalfTapsAsBorders) {
    struct Row {
        Filter f;
        int s, d, n;
    };
    const Row rows[] = {{{Linear}, 4, 2, 2},        {{Linear}, 9, 3, 3},     {{Linear}, 7, 5, 2},
                        {{Linear}, 4, 8, 1},        {{Linear}, 5, 5, 1},     {{Cubic, 0, 0.5f}, 100, 50, 4},
                        {{Cubic, 0, 0.5f}, 3, 1, 6}, {{Cubic, 0, 0.5f}, 2, 1, 4}, {{Cubic, 1, 0}, 10, 10, 2},
                        {{Lanczos3}, 300, 100, 9},  {{Lanczos2}, 6, 6, 2},   {{Lanczos3}, 5, 9, 3},
                        {{Lanczos2}, 7, 3, 5}};
    for (const Row& r : rows)
        for (bool wide : {false, true}) {
            zt::SpecBlock b = make_block({r.s, 3}, {r.d, 3}, r.f.kind);
            ASSERT_EQ(init(r.f, {r.s, 3}, {r.d, 3}, b.p(), b.ib(), wide, 1), StatusOk);
            BorderWidths bw{};
            ASSERT_EQ((wide ? zotiResizeGetBorderSize_L : zotiResizeGetBorderSize_8u)(b.p(), &bw), StatusOk);
            EXPECT_EQ(bw.left, zot32u(r.n)) << r.s << "->" << r.d << " kind " << r.f.kind;
            EXPECT_EQ(bw.right, zot32u(r.n));
            EXPECT_EQ(bw.top, zot32u(radius(r.f.kind)));
            EXPECT_EQ(bw.bottom, zot32u(radius(r.f.kind)));
        }
}

// The weights of one destination column seen through impulses: each source column in turn set to
// 1 in a one-row 32f image, the rest 0 (the row axis 1 to 1 has the weights 1 and 0).
std::vector<float> column_weights(const Filter& f, int sw, int dw, int col, int first, int taps) {
    zt::SpecBlock b = make_block({sw, 1}, {dw, 1}, f.kind);
    EXPECT_EQ(init(f, {sw, 1}, {dw, 1}, b.p(), b.ib(), false, 0), StatusOk);
    int bs = 0;
    EXPECT_EQ(zotiResizeGetBufferSize_32f(b.p(), {dw, 1}, 1, &bs), StatusOk);
    std::vector<zot8u> buf(static_cast<size_t>(bs));
    std::vector<float> out;
    for (int q = first; q < first + taps; ++q) {
        zt::Image<zot32f> s(sw, 1), d(dw, 1);
        s.fill(0.0f);
        s.at(q, 0) = 1.0f;
        EXPECT_EQ(zotiResizeAntialiasing_32f_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {0, 0}, {dw, 1},
                                                 BorderReplicate, nullptr, b.p(), buf.data()),
                  StatusOk);
        out.push_back(d.at(col, 0));
    }
    return out;
}

TEST(ResizeAntialiasing, StretchedWeights) {
    struct Row {
        Filter f;
        int sw, dw, col, first;
        std::vector<double> w;
    };
    const Row rows[] = {
        // 2:1, t = 0.5 (column 3 maps to 6.5): the triangle stretched to radius 2.
        {{Linear}, 16, 8, 3, 5, {0.125, 0.375, 0.375, 0.125}},
        // 3:1, t = 0 (column 2 maps to 7): the sixth tap lies where the triangle ends.
        {{Linear}, 18, 6, 2, 5, {1.0 / 9, 2.0 / 9, 1.0 / 3, 2.0 / 9, 1.0 / 9, 0}},
        // Not reduced, 1:2 (column 3 maps to 1.25): the plain triangle.
        {{Linear}, 8, 16, 3, 1, {0.75, 0.25}},
        // Equal lengths with two lobes: the identity.
        {{Lanczos2}, 9, 9, 4, 3, {0, 1, 0, 0}},
        // Cubic B = 1, C = 0 (the B-spline) stretched 2:1 at t = 0.5: B(|d| / 2) / 2 at
        // d = -3.5 .. 3.5, normalised.
        {{Cubic, 1.0f, 0.0f}, 16, 8, 3, 3, {}},
    };
    for (const Row& r : rows) {
        std::vector<double> want = r.w;
        if (want.empty()) {
            double sum = 0;
            for (int k = 0; k < 8; ++k) {
                const double a = std::fabs(-3.5 + k) / 2;
                want.push_back(a < 1 ? (3 * a * a * a - 6 * a * a + 4) / 6 : a < 2 ? (2 - a) * (2 - a) * (2 - a) / 6 : 0);
                sum += want.back();
            }
            for (double& v : want) v /= sum;
        }
        const std::vector<float> got = column_weights(r.f, r.sw, r.dw, r.col, r.first, int(want.size()));
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_NEAR(got[k], want[k], 3e-7) << "kind " << r.f.kind << " " << r.sw << "->" << r.dw << " tap " << k;
    }
}

// Against the exact filter in double (replicated borders, the exact kernel at the exact distances,
// normalised in double): 32f within 3e-6 of the sum of |terms| (float distances, weights, the
// reciprocal step and the sums each lose a few units of 2^-24, the Lanczos sines are taken at
// float arguments), integers within 0.5 more.
TEST(ResizeAntialiasing, NearExactFilter) {
    std::mt19937_64 rng = zt::seeded_rng("antialiasing exact");
    for (const Case& c : kCases)
        for (const Filter& f : kFilters) {
            const AxisRef ax(c.sw, c.dw, f), ay(c.sh, c.dh, f);
            Framed<zot32f> s(c.sw, c.sh, 1, 1, 1, rng);
            zt::Image<zot8u> s8(c.sw, c.sh);
            for (int y = 0; y < c.sh; ++y)
                for (int x = 0; x < c.sw; ++x) s8.at(x, y) = zot8u(std::min(255.0f, std::max(0.0f, s.at(x, y, 0))));
            zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh}, f.kind);
            ASSERT_EQ(init(f, {c.sw, c.sh}, {c.dw, c.dh}, b.p(), b.ib(), false, 0), StatusOk);
            zt::Image<zot32f> d(c.dw, c.dh);
            zt::Image<zot8u> d8(c.dw, c.dh);
            run_tiles(Src<zot32f>{s.origin(), s.im.step(), 1}, d, b.p(), 1, 0, 0, false);
            run_tiles(Src<zot8u>{s8.ptr(), s8.step(), 1}, d8, b.p(), 1, 0, 0, false);
            for (int Y = 0; Y < c.dh; ++Y)
                for (int X = 0; X < c.dw; ++X) {
                    double v = 0, v8 = 0, mag = 0, mag8 = 0;
                    for (int64_t k = 0; k < 2 * ay.n; ++k)
                        for (int64_t m = 0; m < 2 * ax.n; ++m) {
                            const int64_t y = std::min<int64_t>(std::max<int64_t>(ay.idx[Y] - ay.n + 1 + k, 0), c.sh - 1);
                            const int64_t x = std::min<int64_t>(std::max<int64_t>(ax.idx[X] - ax.n + 1 + m, 0), c.sw - 1);
                            const double wk = ay.exact[2 * ay.n * Y + k] * ax.exact[2 * ax.n * X + m];
                            v += wk * s.at(x, y, 0);
                            mag += std::fabs(wk * s.at(x, y, 0));
                            v8 += wk * s8.at(int(x), int(y));
                            mag8 += std::fabs(wk * s8.at(int(x), int(y)));
                        }
                    ASSERT_NEAR(d.at(X, Y), v, 3e-6 * mag + 1e-6)
                        << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " kind " << f.kind << " at " << X << "," << Y;
                    const double e8 = std::min(255.0, std::max(0.0, v8));
                    ASSERT_NEAR(double(d8.at(X, Y)), e8, 0.5 + 3e-6 * mag8 + 1e-6)
                        << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " kind " << f.kind << " at " << X << "," << Y;
                }
        }
}

// The conversion and the sums follow the rounding mode in force when the tile is computed.
TEST(ResizeAntialiasing, CurrentRoundingMode) {
    std::mt19937_64 rng = zt::seeded_rng("antialiasing rounding");
    const Case c{37, 29, 16, 13};
    for (const Filter& f : kFilters)
        for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
            const AxisRef ax(c.sw, c.dw, f), ay(c.sh, c.dh, f);
            Framed<zot16s> s(c.sw, c.sh, 3, 1, 1, rng);
            zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh}, f.kind);
            ASSERT_EQ(init(f, {c.sw, c.sh}, {c.dw, c.dh}, b.p(), b.ib(), false, 0), StatusOk);
            zt::Image<zot16s> d(c.dw, c.dh, 3);
            const int saved = std::fegetround();
            std::fesetround(mode);
            const std::vector<zot16s> want = reference(s, ax, ay, c.dw, c.dh, 1);
            run_tiles(Src<zot16s>{s.origin(), s.im.step(), 3}, d, b.p(), 1, 5, 4, false);
            std::fesetround(saved);
            EXPECT_EQ(d.pixels(), want) << "kind " << f.kind << " mode " << mode;
        }
}

// Halving both ways with the linear kernel weighs the taps 1/8, 3/8, 3/8, 1/8 on each axis (a
// position's fraction is 1/2, its distances 3/4, 1/4, 1/4, 3/4 halved), so an 8u or 16u pixel is
// K / 64 for the integer K = sum_k sum_m a_k a_m x (a = 1, 3, 3, 1; rows and columns 2X - 1 ..
// 2X + 2, edges repeated), exactly (64 65535 is below 2^24), and the stored value is K / 64
// rounded by the rounding mode in force, the precision flag raised exactly when a pixel of the
// tile has K not a multiple of 64. An impulse of 32 gives K = 32, 96 and 288 around it (ties at
// 0.5, 1.5, 4.5: 0, 2, 4 to nearest even); random pixels every other remainder; flat images none,
// the type's maximum among them (K = 64 max, the largest sum; 16u pixels at and above 32768 are
// where a sum taken as signed would go wrong). Rows of 3, 17, 40 and 64 pixels (the edge pixels
// alone, and with runs of whole blocks: 64 is two 512-bit blocks of one channel of 8u, the first
// and the last, 17 and 40 four channels of 8u in blocks of eight and the last block again) and of
// 521 (a whole row of 512 pixels or more, which four channels sum down the rows from the partial
// sums kept between destination rows where rows of 64 bytes are not taken), one, three and four
// channels, the whole image and tiles of 7 x 2 and of 70 x 2 (the middle tiles' blocks reading
// past their columns, none clamped).
template <class T>
void halving_by_mode() {
    const int64_t a[4] = {1, 3, 3, 1};
    const T top = std::numeric_limits<T>::max();
    std::mt19937_64 rng = zt::seeded_rng("antialiasing halving");
    for (const Case& c : {Case{6, 4, 3, 2}, Case{34, 22, 17, 11}, Case{80, 6, 40, 3}, Case{128, 10, 64, 5},
                          Case{1042, 6, 521, 3}})
        for (int n : {1, 3, 4})
            for (int fixture = 0; fixture < 4; ++fixture) {
                zt::Image<T> s(c.sw, c.sh, n);
                for (int y = 0; y < c.sh; ++y)
                    for (int x = 0; x < n * c.sw; ++x)
                        s.row(y)[x] = fixture == 1 ? T(rng()) : fixture == 2 ? T(77) : fixture == 3 ? top : T(0);
                if (fixture == 0)
                    for (int ch = 0; ch < n; ++ch) s.at(c.sw / 2, c.sh / 2, ch) = 32;
                auto K = [&](int X, int Y, int ch) {
                    int64_t k = 0;
                    for (int i = 0; i < 4; ++i)
                        for (int j = 0; j < 4; ++j) {
                            const int y = std::clamp(2 * Y - 1 + i, 0, c.sh - 1), x = std::clamp(2 * X - 1 + j, 0, c.sw - 1);
                            k += a[i] * a[j] * int64_t(s.at(x, y, ch));
                        }
                    return k;
                };
                zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh}, Linear);
                ASSERT_EQ(zotiResizeAntialiasingLinearInit({c.sw, c.sh}, {c.dw, c.dh}, b.p(), b.ib()), StatusOk);
                for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO})
                    for (auto [tw, th] : {std::pair{c.dw, c.dh}, std::pair{7, 2}, std::pair{70, 2}}) {
                        zt::Image<T> d(c.dw, c.dh, n);
                        for (int y0 = 0; y0 < c.dh; y0 += th)
                            for (int x0 = 0; x0 < c.dw; x0 += tw) {
                                const int w = std::min(tw, c.dw - x0), h = std::min(th, c.dh - y0);
                                int bs = 0;
                                const bool byte = sizeof(T) == 1;
                                ASSERT_GE((byte ? zotiResizeGetBufferSize_8u : zotiResizeGetBufferSize_16u)(
                                              b.p(), {w, h}, zot32u(n), &bs),
                                          0);
                                std::vector<zot8u> buf(static_cast<size_t>(bs));
                                ImagePoint so{};
                                ASSERT_EQ((byte ? zotiResizeGetSrcOffset_8u : zotiResizeGetSrcOffset_16u)(b.p(), {x0, y0}, &so),
                                          StatusOk);
                                const auto fn = fns<T>().f[n];
                                const int saved = std::fegetround();
                                std::feclearexcept(FE_ALL_EXCEPT);
                                std::fesetround(mode);
                                const StatusCode st = fn(&s.at(so.x, so.y), int(s.step()), &d.at(x0, y0), int(d.step()), {x0, y0},
                                                         {w, h}, BorderReplicate, nullptr, b.p(), buf.data());
                                const bool flagged = std::fetestexcept(FE_INEXACT) != 0;
                                std::fesetround(saved);
                                ASSERT_EQ(st, StatusOk);
                                bool inexact = false;
                                for (int Y = y0; Y < y0 + h; ++Y)
                                    for (int X = x0; X < x0 + w; ++X)
                                        for (int ch = 0; ch < n; ++ch) {
                                            const int64_t k = K(X, Y, ch), q = k / 64, r = k % 64;
                                            inexact = inexact || r != 0;
                                            const int64_t want = mode == FE_TONEAREST ? q + (r > 32 || (r == 32 && q % 2 == 1))
                                                                 : mode == FE_UPWARD  ? q + (r > 0)
                                                                                      : q;
                                            ASSERT_EQ(int64_t(d.at(X, Y, ch)), want)
                                                << sizeof(T) << " bytes " << c.sw << "x" << c.sh << " n " << n << " fixture " << fixture << " mode "
                                                << mode << " at " << X << "," << Y << "," << ch;
                                        }
                                EXPECT_EQ(flagged, inexact) << sizeof(T) << " bytes " << c.sw << "x" << c.sh << " n " << n << " fixture " << fixture
                                                            << " mode " << mode << " tile " << x0 << "," << y0;
                            }
                    }
            }
}

TEST(ResizeAntialiasing, HalvingRoundsExactSumsByMode) {
    halving_by_mode<zot8u>();
    halving_by_mode<zot16u>();
}

// 8u and 16u halved into destination rows whose memory overlaps (a step of 0, of half a row, one
// element short of a row), rows of exactly one row's step, and rows going upward: the destination
// holds what writing the rows one after the other, each whole, leaves (where rows overlap, the
// later row's pixels). Each pixel is K / 64 rounded to nearest even, K the 1 3 3 1 by 1 3 3 1 sum
// of its taps with the edges repeated. One channel at 40 pixels a row (the blocks of 16 or 8
// pixels, a last one taken again) and 70 (blocks of 32 or 16 pixels), four at 521 (blocks of
// eight pixels, and the rows of 512 pixels or more that are summed a row at a time from the
// partial sums kept between rows), 5 rows (pairs of rows, then one).
template <class T>
void halving_into_overlapping_rows(int n, int dw) {
    const int64_t a[4] = {1, 3, 3, 1};
    const int sw = 2 * dw, sh = 10, dh = 5, E = int(sizeof(T)), row = dw * n * E;
    std::mt19937_64 rng = zt::seeded_rng("antialiasing overlapping rows");
    zt::Image<T> s(sw, sh, n);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < n * sw; ++x) s.row(y)[x] = T(rng());
    auto pixel = [&](int X, int Y, int ch) {
        int64_t k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                k += a[i] * a[j] *
                     int64_t(s.at(std::clamp(2 * X - 1 + j, 0, sw - 1), std::clamp(2 * Y - 1 + i, 0, sh - 1), ch));
        const int64_t q = k / 64, r = k % 64;
        return T(q + (r > 32 || (r == 32 && q % 2 == 1)));
    };
    zt::SpecBlock b = make_block({sw, sh}, {dw, dh}, Linear);
    ASSERT_EQ(zotiResizeAntialiasingLinearInit({sw, sh}, {dw, dh}, b.p(), b.ib()), StatusOk);
    int bs = 0;
    ASSERT_EQ((E == 1 ? zotiResizeGetBufferSize_8u : zotiResizeGetBufferSize_16u)(b.p(), {dw, dh}, zot32u(n), &bs), StatusOk);
    std::vector<zot8u> buf(static_cast<size_t>(bs));
    for (int step : {0, row / 2, row - E, row, -row}) {
        const int64_t span = int64_t(std::abs(step)) * (dh - 1) + row, first = step < 0 ? span - row : 0;
        std::vector<zot8u> got(size_t(span) + 64, 0xA5), want = got;
        for (int Y = 0; Y < dh; ++Y)
            for (int X = 0; X < dw; ++X)
                for (int ch = 0; ch < n; ++ch) {
                    const T v = pixel(X, Y, ch);
                    std::memcpy(&want[size_t(32 + first + int64_t(Y) * step + (int64_t(X) * n + ch) * E)], &v, size_t(E));
                }
        ASSERT_EQ(fns<T>().f[n](s.ptr(), s.step(), reinterpret_cast<T*>(&got[size_t(32 + first)]), step, {0, 0}, {dw, dh},
                                BorderReplicate, nullptr, b.p(), buf.data()),
                  StatusOk)
            << step;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(int(got[i]), int(want[i])) << E << " bytes, " << n << " channels, step " << step << ", byte " << i;
    }
}

TEST(ResizeAntialiasing, HalvingIntoOverlappingRows) {
    for (auto [n, dw] : {std::pair{1, 40}, std::pair{1, 70}, std::pair{4, 521}}) {
        halving_into_overlapping_rows<zot8u>(n, dw);
        halving_into_overlapping_rows<zot16u>(n, dw);
    }
}

// The same halving of one channel of 32f: with integer pixels below 2^16 every product and partial
// sum of both chains is a multiple of 1/64 below 2^22, so each pixel is K / 64 exactly whatever the
// order of the sums. Destination rows of 8 to 40 pixels (whole eights, and a last eight taken again
// over one to seven pixels of the eight before it) and 1, 2 and 5 rows (each row's two filtered
// source rows held for the next one); then rows of 1 to 7 pixels, of whole and partial sixteens
// after the first pixel (17, 33, 64, 65), about 512 and 2048 pixels (where the rows are taken two
// destination rows a step, one, or without rows held ahead), and 3, 4 and 6 rows (a last row
// alone or in a step of two).
TEST(ResizeAntialiasing, HalvingFloatRowsExact) {
    const int64_t a[4] = {1, 3, 3, 1};
    std::mt19937_64 rng = zt::seeded_rng("antialiasing halving 32f");
    struct Sizes {
        std::vector<int> widths, heights;
    };
    const Sizes sizes[] = {{{8, 9, 13, 15, 16, 21, 23, 40}, {1, 2, 5}},
                           {{1, 2, 3, 7, 17, 33, 64, 65, 512, 513, 2048, 2049}, {1, 3, 4, 6}}};
    for (const Sizes& z : sizes)
        for (int dw : z.widths)
            for (int dh : z.heights) {
                const int sw = 2 * dw, sh = 2 * dh;
                zt::Image<zot32f> s(sw, sh, 1);
                for (int y = 0; y < sh; ++y)
                    for (int x = 0; x < sw; ++x) s.at(x, y) = zot32f(rng() % 65536);
                zt::SpecBlock b = make_block({sw, sh}, {dw, dh}, Linear);
                ASSERT_EQ(zotiResizeAntialiasingLinearInit({sw, sh}, {dw, dh}, b.p(), b.ib()), StatusOk);
                int bs = 0;
                ASSERT_EQ(zotiResizeGetBufferSize_32f(b.p(), {dw, dh}, 1, &bs), StatusOk);
                std::vector<zot8u> buf(static_cast<size_t>(bs));
                zt::Image<zot32f> d(dw, dh, 1);
                ASSERT_EQ(zotiResizeAntialiasing_32f_C1R(s.ptr(), s.step(), d.ptr(), d.step(), {0, 0}, {dw, dh},
                                                         BorderReplicate, nullptr, b.p(), buf.data()),
                          StatusOk);
                ASSERT_TRUE(d.guards_intact());
                for (int Y = 0; Y < dh; ++Y)
                    for (int X = 0; X < dw; ++X) {
                        int64_t k = 0;
                        for (int i = 0; i < 4; ++i)
                            for (int j = 0; j < 4; ++j)
                                k += a[i] * a[j] * int64_t(s.at(std::clamp(2 * X - 1 + j, 0, sw - 1), std::clamp(2 * Y - 1 + i, 0, sh - 1)));
                        ASSERT_EQ(double(d.at(X, Y)), double(k) / 64) << dw << "x" << dh << " pixel " << X << "," << Y;
                    }
            }
}

// The first 64-byte line boundary at or after p (p's buffer 64 bytes longer than needed).
template <class T>
T* line_aligned(T* p) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(p) + (64 - a % 64) % 64);
}

// 2:1 of one, three and four channels of 32f, the rest small integers, with one +infinity put in
// turn at every element of one source row (or of its last columns): every output's sum takes
// weights 1/8 and 3/8 only (a = 1 3 3 1 over 8, each way), so no step of any output's sum is an
// invalid operation, wherever the infinity lies, and the invalid flag stays clear (lanes formed
// past the stored columns raise nothing either). Each pixel is +infinity where its taps (columns
// 2X - 1 .. 2X + 2 and rows 2Y - 1 .. 2Y + 2, the edge repeated unless the right side is in
// memory, whose columns are read as they are) take the infinity in its channel, else the exact
// sum K / 64 (K = sum a_i a_j x in int64). Widths with a last block of columns short, whole, and
// of three channels' fifteen-lane blocks (rows of 17 to 300 pixels, the edge pixels included);
// the right side in memory (the one-channel strips). Lined: one channel from a source on 64-byte
// lines (rows a multiple of 64 bytes apart, column 0 on a line: every block's window one float
// past a line) and the work buffer 16 bytes past a line, at widths with one whole block of middle
// columns (18: its last floats the row's), two whole and a short one (49), and many (300).
TEST(ResizeAntialiasing, SingleInfinityRaisesNoInvalid) {
    const int64_t a[4] = {1, 3, 3, 1};
    struct Case {
        int n, dw, dh, y, border, from;  // the infinity in row y, at each element from `from` (-k: the last k)
        bool lined = false;
    };
    const Case cases[] = {{3, 100, 2, 1, BorderReplicate, 0},     {1, 33, 11, 10, BorderReplicate | BorderRightInMemory, -8},
                          {1, 37, 3, 2, BorderReplicate, 0},      {1, 24, 2, 1, BorderReplicate, 0},
                          {3, 21, 3, 2, BorderReplicate, 0},      {4, 17, 2, 1, BorderReplicate, 0},
                          {4, 40, 3, 3, BorderReplicate, 0},      {1, 300, 2, 1, BorderReplicate | BorderRightInMemory, 0},
                          {4, 24, 4, 5, BorderReplicate, 0},      {3, 24, 4, 3, BorderReplicate, 0},
                          {3, 65, 3, 4, BorderReplicate, 0},      {4, 65, 4, 5, BorderReplicate, 0},
                          {1, 18, 3, 2, BorderReplicate, 0, true}, {1, 49, 2, 1, BorderReplicate, 0, true},
                          {1, 300, 3, 4, BorderReplicate | BorderRightInMemory, 0, true}};
    for (const Case& r : cases) {
        const int sw = 2 * r.dw, sh = 2 * r.dh, n = r.n, pad = 4;
        const int rowLen = r.lined ? (sw + pad + 15) / 16 * 16 : (sw + pad) * n;
        const bool rightInMemory = (r.border & BorderRightInMemory) != 0;
        std::mt19937_64 rng(std::uint64_t(11 * r.dw + r.n));
        std::vector<float> base(std::size_t(rowLen) * sh);
        for (float& v : base) v = float(rng() % 65536);
        zt::SpecBlock b = make_block({sw, sh}, {r.dw, r.dh}, Linear);
        ASSERT_EQ(zotiResizeAntialiasingLinearInit({sw, sh}, {r.dw, r.dh}, b.p(), b.ib()), StatusOk);
        int bs = 0;
        ASSERT_EQ(zotiResizeGetBufferSize_32f(b.p(), {r.dw, r.dh}, zot32u(n), &bs), StatusOk);
        std::vector<zot8u> bufRoom(static_cast<size_t>(bs) + 128);
        zot8u* const buf = r.lined ? line_aligned(bufRoom.data()) + 16 : bufRoom.data();
        std::vector<float> dst(std::size_t(r.dw) * r.dh * n);
        std::vector<float> srcRoom(base.size() + 16);
        float* const src = r.lined ? reinterpret_cast<float*>(line_aligned(srcRoom.data())) : srcRoom.data();
        auto fn = n == 1 ? zotiResizeAntialiasing_32f_C1R : n == 3 ? zotiResizeAntialiasing_32f_C3R : zotiResizeAntialiasing_32f_C4R;
        for (int e = r.from < 0 ? sw * n + r.from : r.from; e < sw * n; ++e) {
            std::copy(base.begin(), base.end(), src);
            src[std::size_t(r.y) * rowLen + e] = std::numeric_limits<float>::infinity();
            const unsigned saved = _mm_getcsr();
            _mm_setcsr(0x1F80);
            const StatusCode st = fn(src, rowLen * 4, dst.data(), r.dw * n * 4, {0, 0}, {r.dw, r.dh},
                                     BorderType(r.border), nullptr, b.p(), buf);
            const unsigned flags = _mm_getcsr() & 0x3F;
            _mm_setcsr(saved);
            ASSERT_EQ(st, StatusOk);
            EXPECT_EQ(flags & 0x01, 0u) << n << " channels, " << r.dw << "x" << r.dh << ", infinity at element " << e;
            for (int Y = 0; Y < r.dh; ++Y)
                for (int X = 0; X < r.dw; ++X)
                    for (int c = 0; c < n; ++c) {
                        int64_t k = 0;
                        bool inf = false;
                        for (int i = 0; i < 4; ++i)
                            for (int j = 0; j < 4; ++j) {
                                const int x = rightInMemory ? std::max(2 * X - 1 + j, 0) : std::clamp(2 * X - 1 + j, 0, sw - 1);
                                const int y = std::clamp(2 * Y - 1 + i, 0, sh - 1);
                                const std::size_t at = std::size_t(y) * rowLen + std::size_t(x) * n + c;
                                if (at == std::size_t(r.y) * rowLen + e) inf = true;
                                else k += a[i] * a[j] * int64_t(src[at]);
                            }
                        const double want = inf ? std::numeric_limits<double>::infinity() : double(k) / 64;
                        ASSERT_EQ(double(dst[(std::size_t(Y) * r.dw + X) * n + c]), want)
                            << n << " channels, " << r.dw << "x" << r.dh << ", infinity at element " << e << ", pixel "
                            << X << "," << Y << " channel " << c;
                    }
        }
    }
}

TEST(ResizeAntialiasing, InitChecksInOrder) {
    zt::SpecBlock b = make_block({8, 8}, {4, 4}, Cubic);
    ResizeSpec* p = b.p();
    zot8u* ib = b.ib();
    EXPECT_EQ(zotiResizeAntialiasingLinearInit({8, 8}, {4, 4}, nullptr, ib), StatusNullPointer);
    EXPECT_EQ(zotiResizeAntialiasingCubicInit({8, 8}, {4, 4}, 0, 0.5f, p, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiResizeAntialiasingLanczosInit({0, 8}, {4, 4}, 4, p, ib), StatusNothingDone);
    EXPECT_EQ(zotiResizeAntialiasingLinearInit({8, -8}, {0, 4}, p, ib), StatusNothingDone);
    EXPECT_EQ(zotiResizeAntialiasingLinearInit({8, -8}, {4, 4}, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeAntialiasingLanczosInit({-8, 8}, {4, 4}, 4, p, ib), StatusBadSize);
    EXPECT_EQ(zotiResizeAntialiasingLanczosInit({8, 8}, {4, 4}, 4, p, ib), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeAntialiasingLanczosInit({8, 8}, {4, 4}, 1, p, ib), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeAntialiasingLanczosInit_L({8, 8}, {4, 4}, 2, 4, p, ib), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeAntialiasingLinearInit_L({8, 8}, {4, 4}, 2, p, ib), StatusBadDataType);
    EXPECT_EQ(zotiResizeAntialiasingCubicInit_L({8, 8}, {4, 4}, 19, 0, 0.5f, p, ib), StatusBadDataType);
    EXPECT_EQ(zotiResizeAntialiasingLinearInit_L({8, 8}, {0x20000000LL, 4}, 1, p, ib), StatusSizeOverflow);
    EXPECT_EQ(zotiResizeAntialiasingLinearInit_L({8, 8}, {0x20000000LL, 4}, 2, p, ib), StatusBadDataType);
    EXPECT_EQ(zotiResizeAntialiasingLanczosInit_L({8, 8}, {4, -1}, 13, 3, p, ib), StatusBadSize);
    for (size_t i = 0; i < b.spec.size(); ++i) ASSERT_EQ(b.spec[i], 0) << "written on failure";
    // One source pixel is enough for the initialisers; 0x1FFFFFFF is the longest _L length.
    EXPECT_EQ(zotiResizeAntialiasingCubicInit({1, 1}, {1, 1}, 0, 0.5f, p, ib), StatusOk);
    for (int dt : {1, 5, 7, 13})
        EXPECT_EQ(zotiResizeAntialiasingLanczosInit_L({8, 8}, {4, 4}, dt, 3, p, ib), StatusOk);
    // The linear initialiser puts flush-to-zero, the underflow mask and the underflow flag back.
    for (unsigned bits : {0x0010u, 0x8800u, 0x0000u})
        EXPECT_EQ(zt::keeping_underflow_state(
                      bits, [&] { return zotiResizeAntialiasingLinearInit({31, 8}, {3, 21}, p, ib); }),
                  StatusOk)
            << bits;
}

TEST(ResizeAntialiasing, EntryChecksInOrder) {
    // An 8 x 8 source inside a frame of 2 pixels, for the border words with sides in memory.
    zt::Image<zot16s> framed(12, 12), d(4, 4);
    framed.fill(7);
    const zot16s* sp = &framed.at(2, 2);
    const int sstep = framed.step();
    zt::SpecBlock b = make_block({8, 8}, {4, 4}, Linear), bl = make_block({8, 8}, {4, 4}, Linear);
    zt::SpecBlock blank = make_block({8, 8}, {4, 4}, Linear);
    ResizeSpec* p = b.p();
    ASSERT_EQ(zotiResizeAntialiasingLinearInit({8, 8}, {4, 4}, p, b.ib()), StatusOk);
    ASSERT_EQ(zotiResizeAntialiasingLinearInit_L({8, 8}, {4, 4}, 7, bl.p(), bl.ib()), StatusOk);
    std::vector<zot8u> buf(4096);
    auto call = [&](unsigned bt, const zot16s* src, ImagePoint off, ImageSize sz, int step,
                    const ResizeSpec* sp) {
        return zotiResizeAntialiasing_16s_C1R(src, step, d.ptr(), d.step(), off, sz, BorderType(bt),
                                              nullptr, sp, buf.data());
    };
    d.fill(-5);
    EXPECT_EQ(call(0x03, nullptr, {0, 0}, {4, 4}, sstep, nullptr), StatusBadBorder);
    EXPECT_EQ(call(0x06, nullptr, {0, 0}, {4, 4}, sstep, nullptr), StatusBadBorder);
    EXPECT_EQ(call(0x100, sp, {0, 0}, {4, 4}, sstep, p), StatusBadBorder);
    EXPECT_EQ(call(0x10, sp, {0, 0}, {4, 4}, sstep, p), StatusBadBorder);
    EXPECT_EQ(call(1, nullptr, {0, 0}, {4, 4}, sstep, p), StatusNullPointer);
    EXPECT_EQ(call(1, sp, {0, 0}, {0, 4}, sstep, blank.p()), StatusNothingDone);
    EXPECT_EQ(call(1, sp, {0, 0}, {-1, 4}, sstep, blank.p()), StatusSpecMismatch);
    EXPECT_EQ(call(1, sp, {0, 0}, {-1, 4}, sstep, p), StatusBadSize);
    EXPECT_EQ(call(1, sp, {0, 0}, {4, 4}, sstep + 1, p), StatusBadStep);
    EXPECT_EQ(call(1, sp, {4, 0}, {4, 4}, sstep, p), StatusOutOfRange);
    EXPECT_EQ(call(1, sp, {0, -1}, {4, 4}, sstep, p), StatusOutOfRange);
    EXPECT_EQ(call(1, sp, {0, 0}, {4, 4}, sstep, bl.p()), StatusSpecMismatch);
    // A resize specification without antialiasing: -9999, after every other check.
    zt::SpecBlock plain = make_block({8, 8}, {4, 4}, Linear);
    ASSERT_EQ(zotiResizeLinearInit_16s({8, 8}, {4, 4}, plain.p()), StatusOk);
    EXPECT_EQ(call(1, sp, {4, 0}, {4, 4}, sstep, plain.p()), StatusOutOfRange);
    EXPECT_EQ(call(1, sp, {0, 0}, {4, 4}, sstep, plain.p()), StatusUnsupportedMode);
    for (zot16s v : d.pixels()) ASSERT_EQ(v, -5) << "written on failure";
    EXPECT_TRUE(d.guards_intact());
    // The 8u entries test no step; 32f refuses a step of 6 bytes; the _L entry refuses a 32-bit
    // specification and the 32-bit entry an _L one.
    zt::Image<zot8u> s8(8, 8), d8(4, 4);
    EXPECT_EQ(zotiResizeAntialiasing_8u_C1R(s8.ptr(), s8.step() - 1, d8.ptr(), d8.step(), {0, 0},
                                            {4, 4}, BorderReplicate, nullptr, p, buf.data()),
              StatusOk);
    zt::Image<zot32f> s32(8, 8), d32(4, 4);
    EXPECT_EQ(zotiResizeAntialiasing_32f_C1R(s32.ptr(), 6, d32.ptr(), d32.step(), {0, 0}, {4, 4},
                                             BorderReplicate, nullptr, p, buf.data()),
              StatusBadStep);
    EXPECT_EQ(zotiResizeAntialiasing_16s_C1R_L(sp, sstep, d.ptr(), d.step(), {0, 0}, {4, 4},
                                               BorderReplicate, nullptr, p, buf.data()),
              StatusSpecMismatch);
    EXPECT_EQ(zotiResizeAntialiasing_16s_C1R_L(sp, sstep, d.ptr(), d.step(), {0, 0}, {4, 4},
                                               BorderReplicate, nullptr, bl.p(), buf.data()),
              StatusOk);
    // Accepted border words; a constant image stays constant.
    for (unsigned bt : {0x01u, 0x21u, 0xF1u, 0xF0u, 0xD1u}) {
        d.fill(0);
        EXPECT_EQ(call(bt, sp, {0, 0}, {4, 4}, sstep, p), StatusOk) << bt;
        for (zot16s v : d.pixels()) ASSERT_EQ(v, 7);
    }
}

// The stack the call runs on holds denormal floats (or zeros) and starts at every 16-byte offset
// within 128 bytes: nothing the call computes may take a value from memory it did not write, so
// the flags and the results are those of the clean stack, and no denormal flag is raised. The
// data are multiples of 1/100 in [-100, 900) with a quarter quiet NaNs and the linear weights are
// not tiny, so no step meets a denormal operand (0x02 stays clear). Three-channel tiles whose
// last block of columns is short (those lanes past the block read beyond the row's elements),
// one channel and whole images too.
TEST(ResizeAntialiasing, FlagsDoNotDependOnTheStack) {
    struct Case {
        int ch, sw, sh, dw, dh, x0, w;
    };
    for (const Case& c : {Case{3, 257, 255, 128, 127, 42, 86}, Case{3, 300, 60, 100, 20, 26, 74},
                          Case{3, 300, 60, 100, 20, 0, 100}, Case{1, 257, 60, 128, 30, 10, 118}}) {
        zt::SpecBlock b = make_block({c.sw, c.sh}, {c.dw, c.dh}, Linear);
        ASSERT_EQ(zotiResizeAntialiasingLinearInit({c.sw, c.sh}, {c.dw, c.dh}, b.p(), b.ib()), StatusOk);
        std::mt19937 rng(5);
        const int srcE = c.sw * c.ch, dstE = c.dw * c.ch;
        std::vector<float> src(std::size_t(srcE) * c.sh);
        for (float& v : src) {
            v = float(rng() % 100000) / 100.0f - 100.0f;
            if (rng() % 4 == 0) {
                const std::uint32_t bits = 0x7FC00000u | (rng() & 0x3FFFFF);
                std::memcpy(&v, &bits, 4);
            }
        }
        ImagePoint so{};
        ASSERT_EQ(zotiResizeGetSrcOffset_8u(b.p(), {c.x0, 0}, &so), StatusOk);
        int bs = 0;
        ASSERT_EQ(zotiResizeGetBufferSize_8u(b.p(), {c.w, c.dh}, zot32u(c.ch), &bs), StatusOk);
        std::vector<zot8u> buf(static_cast<std::size_t>(bs));
        auto fn = c.ch == 1 ? zotiResizeAntialiasing_32f_C1R : zotiResizeAntialiasing_32f_C3R;
        std::vector<float> first;
        unsigned firstFlags = 0;
        for (std::uint32_t junk : {0u, 1u, 0x7FFFu})
            for (int pad = 0; pad < 128; pad += 16) {
                std::vector<float> dst(std::size_t(dstE) * c.dh, 0.0f);
                unsigned flags = 0;
                zt::dirty_stack(junk);
                zt::at_stack_offset(pad, [&] {
                    const unsigned saved = _mm_getcsr();
                    _mm_setcsr(0x1F80);
                    const StatusCode st = fn(src.data() + std::size_t(so.y) * srcE + so.x * c.ch, srcE * 4,
                                             dst.data() + c.x0 * c.ch, dstE * 4, {c.x0, 0}, {c.w, c.dh},
                                             BorderReplicate, nullptr, b.p(), buf.data());
                    flags = _mm_getcsr() & 0x3F;
                    _mm_setcsr(saved);
                    ASSERT_EQ(st, StatusOk);
                });
                EXPECT_EQ(flags & 0x02, 0u) << c.ch << " " << c.sw << " junk " << junk << " pad " << pad;
                if (first.empty()) {
                    first = dst;
                    firstFlags = flags;
                    continue;
                }
                EXPECT_EQ(flags, firstFlags) << c.ch << " " << c.sw << " junk " << junk << " pad " << pad;
                ASSERT_EQ(std::memcmp(dst.data(), first.data(), dst.size() * 4), 0) << c.ch << " " << c.sw;
            }
    }
}

// A tile that overhangs the destination is cut silently; one wider or higher than the whole
// destination is cut with the warning 48. Nothing outside the cut tile is written.
TEST(ResizeAntialiasing, TileClipping) {
    zt::SpecBlock b = make_block({300, 20}, {100, 8}, Lanczos3);
    ASSERT_EQ(zotiResizeAntialiasingLanczosInit({300, 20}, {100, 8}, 3, b.p(), b.ib()), StatusOk);
    zt::Image<zot8u> s(300, 20);
    s.fill(90);
    struct Row {
        int x, w, h;
        StatusCode st;
        int written;
    };
    for (const Row& r : {Row{95, 10, 8, StatusOk, 5}, Row{0, 120, 8, StatusDstRoiClipped, 100},
                         Row{99, 1000, 9, StatusDstRoiClipped, 1}, Row{40, 60, 8, StatusOk, 60}}) {
        zt::Image<zot8u> d(130, 9);
        d.fill(3);
        int bs = 0;
        ASSERT_GE(zotiResizeGetBufferSize_8u(b.p(), {r.w, r.h}, 1, &bs), 0);
        std::vector<zot8u> buf(static_cast<size_t>(bs));
        ImagePoint so{};
        ASSERT_EQ(zotiResizeGetSrcOffset_8u(b.p(), {r.x, 0}, &so), StatusOk);
        EXPECT_EQ(zotiResizeAntialiasing_8u_C1R(&s.at(so.x, 0), s.step(), d.ptr(), d.step(), {r.x, 0},
                                                {r.w, r.h}, BorderReplicate, nullptr, b.p(), buf.data()),
                  r.st);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 130; ++x)
                ASSERT_EQ(d.at(x, y), y < 8 && x < r.written ? 90 : 3) << r.x << " " << x << "," << y;
    }
}

// A caller queries its tiles' source offsets once, in the default rounding mode, and resizes later
// under any of the four. 39 rows to 9 step 13/3 source rows a destination row, and 13/3 rounds up
// to double, so tile row 6 starts at source row floor(6 x 13/3) = 26 in double; rounded down
// instead, the product is just below 26 and a tile placed at 26 would be read as if placed at 25,
// one row past the source's end. The source's last byte abuts an inaccessible page (82x39 16u C4,
// rows of 656 bytes and step 660; 8u and 32f likewise), the tiles are those of a 8x6 / 31x6 / 52x6
// / 8x3 split; every tile must match the reference computed in the mode the tile runs in.
template <class T>
void modes_after_default_offsets(const Filter& f, int n) {
    std::mt19937_64 rng = zt::seeded_rng("antialiasing offsets by mode");
    const int sw = 82, sh = 39, dw = 91, dh = 9;
    const AxisRef ax(sw, dw, f), ay(sh, dh, f);
    zt::Layout lay;
    lay.left_guard = 0;
    lay.right_pad = 4;
    Framed<T> s(sw, sh, n, 0, 0, rng, lay);
    zt::SpecBlock b = make_block({sw, sh}, {dw, dh}, f.kind);
    ASSERT_EQ(init(f, {sw, sh}, {dw, dh}, b.p(), b.ib(), true, fns<T>().dataType), StatusOk);
    struct Tile {
        int x, y, w, h;
    };
    const Tile tiles[] = {{0, 0, 8, 6}, {8, 0, 31, 6}, {39, 0, 52, 6}, {0, 6, 8, 3}, {8, 6, 83, 3}};
    ImagePointL so[5];
    for (int t = 0; t < 5; ++t)
        ASSERT_EQ(zotiResizeGetSrcOffset_L(b.p(), ImagePointL{tiles[t].x, tiles[t].y}, &so[t]), StatusOk);
    EXPECT_EQ(so[3].y, 26);
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        zt::Image<T> d(dw, dh, n);
        const int saved = std::fegetround();
        std::fesetround(mode);
        const std::vector<T> want = reference(s, ax, ay, dw, dh, 1);
        for (int t = 0; t < 5; ++t) {
            const Tile& tl = tiles[t];
            zot64s bs = 0;
            ASSERT_EQ(zotiResizeGetBufferSize_L(b.p(), {tl.w, tl.h}, zot32u(n), &bs), StatusOk);
            std::vector<zot8u> buf(static_cast<size_t>(bs));
            const T* src = reinterpret_cast<const T*>(reinterpret_cast<const zot8u*>(s.origin()) +
                                                      so[t].y * s.im.step()) + so[t].x * n;
            EXPECT_EQ(fns<T>().fl[n](src, s.im.step(), &d.at(tl.x, tl.y), d.step(), ImagePointL{tl.x, tl.y},
                                     ImageSizeL{tl.w, tl.h}, BorderReplicate, nullptr, b.p(), buf.data()),
                      StatusOk);
        }
        std::fesetround(saved);
        EXPECT_EQ(d.pixels(), want) << "kind " << f.kind << " n " << n << " mode " << mode;
    }
}

TEST(ResizeAntialiasing, TilesAtDefaultOffsetsInEveryRoundingMode) {
    for (const Filter& f : {kFilters[0], kFilters[3]}) {
        modes_after_default_offsets<zot16u>(f, 4);
        modes_after_default_offsets<zot8u>(f, 1);
        modes_after_default_offsets<zot32f>(f, 3);
    }
}

}  // namespace
