// The 8u three-channel linear runs of the affine and perspective kernels, the affine 8u and 32f
// one-channel linear runs, the affine 8u one-channel nearest runs, the perspective 8u one-channel
// cubic span runs and the affine cubic interior runs of 8u (one, three and four channels) and 32f
// (one), sixteen pixels a step, against the pixel-by-pixel rows they replace (the same formula one
// pixel at a time), bit for bit: random runs of 1-40 pixels over sources of 2-33 columns and rows,
// with tight, odd and misaligned byte steps (the last pixel of the source just before an
// inaccessible page), positions on the edges of the source and on whole pixels, clamped runs
// entering and leaving the image (also far outside it), in the four rounding modes. Every byte
// outside the run keeps its value.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstring>
#include <random>
#include <vector>

#include "geometry/affine/cubic.h"
#include "geometry/affine/affine_kernels.h"
#include "geometry/perspective/cubic.h"
#include "geometry/perspective/linear.h"
#include "support/image.h"

namespace {

using zot::f64;
using zot::s32;
using zot::s64;
using zot::u8;

constexpr unsigned kModes[] = {_MM_ROUND_NEAREST, _MM_ROUND_DOWN, _MM_ROUND_UP, _MM_ROUND_TOWARD_ZERO};

struct ModeScope {
    unsigned saved = _MM_GET_ROUNDING_MODE();
    explicit ModeScope(unsigned m) { _MM_SET_ROUNDING_MODE(m); }
    ~ModeScope() { _MM_SET_ROUNDING_MODE(saved); }
};

// A source of w x h pixels of N bytes in one of four layouts: padded, tight (step = N w), an odd
// step, rows misaligned by one byte; `floats`: N / 4 single-precision values in [-1000, 1000] per
// pixel, now and then a subnormal or a signed zero (the steps then multiples of 4).
struct Source {
    zt::Image<u8> img;
    Source(int w, int h, int layout, std::mt19937_64& rng, int n = 3, bool floats = false)
        : img(w, h, n, lay(floats && layout == 2 ? 0 : layout)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < n * w; x += floats ? 4 : 1) {
                if (!floats) {
                    img.row(y)[x] = u8(rng() & 0xFF);
                    continue;
                }
                const int k = int(rng() % 16);
                const float v = k == 0 ? 1e-40f : k == 1 ? -0.0f : std::uniform_real_distribution<float>(-1000, 1000)(rng);
                std::memcpy(img.row(y) + x, &v, 4);
            }
    }
    static zt::Layout lay(int k) {
        zt::Layout l;
        if (k == 1) l.left_guard = 0, l.right_pad = 0;
        if (k == 2) l.left_guard = 0, l.right_pad = 1;
        if (k == 3) l = zt::misaligned(1), l.right_pad = 6;
        return l;
    }
};

// A coordinate of a run: its first and last positions drawn from [lo, hi], now and then a whole
// pixel or an end of the range.
f64 coord(std::mt19937_64& rng, f64 lo, f64 hi) {
    switch (rng() % 6) {
        case 0: return lo;
        case 1: return hi;
        case 2: return std::floor(lo + (hi - lo) * std::uniform_real_distribution<f64>(0, 1)(rng));
        default: return std::uniform_real_distribution<f64>(lo, hi)(rng);
    }
}

struct Span {
    f64 c[6];  // u = c0 x + c2, v = c3 x + c5 (c1 = c4 = 0: the row base is the constant)
    s32 a, e;
};

// A run of n pixels from position (u0, v0) to (u1, v1); multiples of 1/8 steps now and then, so
// that positions fall on whole pixels.
Span make_run(std::mt19937_64& rng, f64 u0, f64 v0, f64 u1, f64 v1) {
    Span r{};
    const s32 n = s32(1 + rng() % 40);
    r.a = s32(rng() % 8), r.e = r.a + n - 1;
    f64 du = n > 1 ? (u1 - u0) / (n - 1) : 0, dv = n > 1 ? (v1 - v0) / (n - 1) : 0;
    if (rng() % 3 == 0) du = std::trunc(du * 8) / 8, dv = std::trunc(dv * 8) / 8;
    r.c[0] = du, r.c[3] = dv;
    r.c[2] = u0 - du * r.a, r.c[5] = v0 - dv * r.a;
    return r;
}

constexpr int kGuard = 0x5A;

// The destination row of a run: B (e + 8) bytes of a guard value.
std::vector<u8> dest(const Span& r, int B = 3) { return std::vector<u8>(std::size_t(B * (r.e + 8)), u8(kGuard)); }

// The affine runs of N channels of T (one: blocks of 8-4-2-1 read without a test, the last pixel
// of an odd run and every clamped pixel with two roundings; three: blocks of 4-2-1).
template <class T, int N>
void affine_runs(const char* what) {
    using K = zot::affine::Kernels<T, N, zot::affine::Kernel::Linear>;
    using P = zot::affine::Px<T, N>;
    constexpr int B = int(P::bytes);
    std::mt19937_64 rng = zt::seeded_rng(what);
    s64 runs = 0;
    for (int layout = 0; layout < 4; ++layout)
        for (int size = 0; size < 12; ++size) {
            const int w = 2 + int(rng() % 32), h = 2 + int(rng() % 32);
            Source s(w, h, layout, rng, B, std::is_same_v<T, zot::f32>);
            const zot::affine::Src src{s.img.ptr(), s.img.step(), w - 1, h - 1};
            for (int t = 0; t < 60; ++t)
                for (unsigned mode : kModes) {
                    const ModeScope scope(mode);
                    // Read without a test: positions in (-1, last] on both axes.
                    const f64 xl = w - 1, yl = h - 1;
                    const Span d = make_run(rng, coord(rng, -0.9, xl), coord(rng, -0.9, yl), coord(rng, -0.9, xl),
                                           coord(rng, -0.9, yl));
                    std::vector<u8> got = dest(d, B), want = dest(d, B);
                    const zot::affine::RowBase rb(d.c, 0, false);
                    K::direct(src, got.data(), d.a, d.e, rb);
                    zot::affine::blocked_run<P::linear_blocks, false>(
                        d.a, d.e, rb, [&](s32 x, f64 u, f64 v, bool last) {
                            zot::affine::linear_direct<T, N>(src, want.data() + B * x, u, v, last ? P::two_round : 0u);
                        });
                    ASSERT_EQ(got, want) << N << " channels, direct " << w << "x" << h << " layout " << layout << " run " << d.a << ".."
                                         << d.e << " from " << d.c[0] * d.a + d.c[2] << "," << d.c[3] * d.a + d.c[5];
                    // Clamped: runs entering and leaving the image, now and then far outside it.
                    const f64 far = rng() % 8 == 0 ? 1e12 : 6;
                    const Span c = make_run(rng, coord(rng, -far, xl + far), coord(rng, -far, yl + far),
                                           coord(rng, -far, xl + far), coord(rng, -far, yl + far));
                    std::vector<u8> got2 = dest(c, B), want2 = dest(c, B);
                    const zot::affine::RowBase cb(c.c, 0, false);
                    K::clamped(src, got2.data(), c.a, c.e, cb);
                    zot::affine::stepped_run(c.a, c.e, cb, [&](s32 x, f64 u, f64 v) {
                        zot::affine::linear_clamped<T, N>(src, want2.data() + B * x, u, v);
                    });
                    ASSERT_EQ(got2, want2) << "clamped " << w << "x" << h << " layout " << layout;
                    runs += 2;
                }
            EXPECT_TRUE(s.img.guards_intact());
        }
    EXPECT_GT(runs, 0);
}

// The nearest 8u one-channel runs: read without a test (positions in (-0.5, last + 0.5)), and
// with clamped indices anywhere.
TEST(AffineRgb8Rows, NearestRunsMatchThePixelRows) {
    using K = zot::affine::Kernels<u8, 1, zot::affine::Kernel::Nearest>;
    std::mt19937_64 rng = zt::seeded_rng("AffineGray8Nearest");
    for (int layout = 0; layout < 4; ++layout)
        for (int size = 0; size < 12; ++size) {
            const int w = 2 + int(rng() % 32), h = 2 + int(rng() % 32);
            Source s(w, h, layout, rng, 1);
            const zot::affine::Src src{s.img.ptr(), s.img.step(), w - 1, h - 1};
            for (int t = 0; t < 60; ++t)
                for (unsigned mode : kModes) {
                    const ModeScope scope(mode);
                    const f64 xl = w - 1, yl = h - 1;
                    const Span d = make_run(rng, coord(rng, -0.49, xl + 0.49), coord(rng, -0.49, yl + 0.49),
                                            coord(rng, -0.49, xl + 0.49), coord(rng, -0.49, yl + 0.49));
                    std::vector<u8> got = dest(d, 1), want = dest(d, 1);
                    const zot::affine::RowBase rb(d.c, 0, false);
                    K::direct(src, got.data(), d.a, d.e, rb);
                    zot::affine::blocked_run<zot::affine::Blocks::B8421, true>(d.a, d.e, rb, [&](s32 x, f64 u, f64 v, bool) {
                        zot::affine::nearest_px<u8, 1, false>(src, want.data() + x, u, v);
                    });
                    ASSERT_EQ(got, want) << "direct " << w << "x" << h << " layout " << layout;
                    const f64 far = rng() % 8 == 0 ? 1e12 : 6;
                    const Span c = make_run(rng, coord(rng, -far, xl + far), coord(rng, -far, yl + far),
                                            coord(rng, -far, xl + far), coord(rng, -far, yl + far));
                    std::vector<u8> got2 = dest(c, 1), want2 = dest(c, 1);
                    const zot::affine::RowBase cb(c.c, 0, false);
                    K::clamped(src, got2.data(), c.a, c.e, cb);
                    zot::affine::paired_run<false>(c.a, c.e, cb, [&](s32 x, f64 u, f64 v) {
                        zot::affine::nearest_px<u8, 1, true>(src, want2.data() + x, u, v);
                    });
                    ASSERT_EQ(got2, want2) << "clamped " << w << "x" << h << " layout " << layout;
                }
            EXPECT_TRUE(s.img.guards_intact());
        }
}

TEST(AffineRgb8Rows, DirectAndClampedRunsMatchThePixelRows) {
    affine_runs<u8, 3>("AffineRgb8Rows");
    affine_runs<u8, 1>("AffineGray8Rows");
    affine_runs<zot::f32, 1>("AffineGray32fRows");
}

// The cubic interior runs of N channels of T over the limits of a source on the image (0 .. last) or
// with its left and top sides in memory (taps from -1), any position (the cells are clamped),
// several (B, C); three and four channels: the last pixel of an odd run with its own sums.
template <class T, int N>
void cubic_runs(const char* what) {
    using namespace zot::affine::cubic;
    using D = Drivers<T, N>;
    using Fm = Forms<T, N>;
    constexpr int B = int(sizeof(T)) * N;
    std::mt19937_64 rng = zt::seeded_rng(what);
    const f64 bc[][2] = {{0, 0.75}, {0, 0.5}, {1.0 / 3, 1.0 / 3}, {1, 0}, {0.2, 1.7}};
    for (int layout = 0; layout < 4; ++layout)
        for (int size = 0; size < 10; ++size) {
            const int w = 4 + int(rng() % 30), h = 4 + int(rng() % 30);
            Source s(w, h, layout, rng, B, std::is_same_v<T, zot::f32>);
            // Left and top sides in memory where the rows have room before them.
            const bool mem = size % 2 && (layout == 0 || layout == 3);
            const Limits L = mem ? Limits{-1, -1, w - 1, h - 1, -1, -1} : Limits{0, 0, w - 1, h - 1, 0, 0};
            const f64* p = bc[rng() % 5];
            const Table<zot::f32> tab(p[0], p[1]);
            const Rules<T, N> r{s.img.ptr(), s.img.step(), L, tab};
            const FtzScope ftz;
            for (int t = 0; t < 40; ++t)
                for (unsigned mode : kModes) {
                    const ModeScope scope(mode);
                    const Span c = make_run(rng, coord(rng, -3, w + 2), coord(rng, -3, h + 2), coord(rng, -3, w + 2),
                                            coord(rng, -3, h + 2));
                    std::vector<u8> got(std::size_t(B * (c.e + 8)), u8(kGuard)), want = got;
                    const zot::affine::RowBase rb(c.c, 0, false);
                    D::template interior<false>(r, got.data(), c.a, c.e, rb);
                    const bool odd = N > 1 && ((c.e - c.a + 1) & 1);
                    chained_run<Fm::chains>(c.a, c.e, rb, [&](s32 x, Pos q, s64 left) {
                        if (odd && left == 0) r.template interior<Fm::last, WForm::Horner>(want.data() + B * x, q);
                        else r.template interior<Fm::block, WForm::Horner>(want.data() + B * x, q);
                    });
                    ASSERT_EQ(got, want) << N << " channels, " << w << "x" << h << " layout " << layout << " mem " << mem
                                         << " run " << c.a << ".." << c.e;
                }
            EXPECT_TRUE(s.img.guards_intact());
        }
}

TEST(AffineRgb8Rows, CubicInteriorRunsMatchThePixelRule) {
    cubic_runs<u8, 3>("AffineRgb8Cubic");
    cubic_runs<u8, 1>("AffineGray8Cubic");
    cubic_runs<u8, 4>("AffineRgba8Cubic");
    cubic_runs<zot::f32, 1>("AffineGray32fCubic");
}

// The span pixels of a perspective linear kernel as one run against its span step one pixel at a
// time (each pixel with the blend of its place in the run): pairs anywhere in (-1, last], runs of
// every length class of the blocks of 8, 4, 2 and 1, sources narrower than the vector rows take.
template <class K, int N>
void perspective_span_runs(const char* what) {
    std::mt19937_64 rng = zt::seeded_rng(what);
    for (int layout = 0; layout < 4; ++layout)
        for (int size = 0; size < 12; ++size) {
            const int w = 2 + int(rng() % 32), h = 2 + int(rng() % 32);
            Source s(w, h, layout, rng, N);
            K k{};
            k.src = {reinterpret_cast<const char*>(s.img.ptr()), s.img.step()};
            k.limX = w - 1, k.limY = h - 1;
            for (int t = 0; t < 60; ++t)
                for (unsigned mode : kModes) {
                    const ModeScope scope(mode);
                    // Pairs (row, column) of a span: anywhere in (-1, last], not along a line.
                    const s64 n = s64(1 + rng() % 40);
                    std::vector<f64> pr(std::size_t(2 * n));
                    for (s64 i = 0; i < n; ++i) pr[2 * i] = coord(rng, -0.9, h - 1), pr[2 * i + 1] = coord(rng, -0.9, w - 1);
                    std::vector<u8> got(std::size_t(N * n + 24), u8(kGuard)), want = got;
                    const zot::sample::PairRun run{pr.data()};
                    k.span_run(run, reinterpret_cast<char*>(got.data()), n);
                    for (s64 i = 0; i < n; ++i) k.span(run, i, reinterpret_cast<char*>(want.data()) + N * i, i, n);
                    ASSERT_EQ(got, want) << what << " " << w << "x" << h << " layout " << layout << " n " << n;
                }
            EXPECT_TRUE(s.img.guards_intact());
        }
}

TEST(AffineRgb8Rows, PerspectiveSpanRunsMatchThePixelSteps) {
    perspective_span_runs<zot::persp::LinearMem<u8, 3, true>, 3>("PerspectiveRgb8Rows");
    perspective_span_runs<zot::persp::LinearMem<u8, 1, true>, 1>("PerspectiveGray8Rows");
    perspective_span_runs<zot::persp::LinearRepl<u8, 1>, 1>("PerspectiveGray8ReplRows");
    perspective_span_runs<zot::persp::LinearConst<u8, 1>, 1>("PerspectiveGray8ConstRows");
}

}  // namespace

namespace {

// The perspective cubic span pixels of one channel (8u, 32f) as one run against the based sample one
// pixel at a time: pairs anywhere around the source (the cells are clamped), limits on the image or
// with the left and top sides in memory, several (B, C), every rounding mode under flush-to-zero.
template <class T>
void perspective_cubic_runs(const char* what) {
    std::mt19937_64 rng = zt::seeded_rng(what);
    const f64 bc[][2] = {{0, 0.75}, {0, 0.5}, {1.0 / 3, 1.0 / 3}, {1, 0}, {0.2, 1.7}};
    for (int layout = 0; layout < 4; ++layout)
        for (int size = 0; size < 10; ++size) {
            const int w = 4 + int(rng() % 30), h = 4 + int(rng() % 30);
            Source s(w, h, layout, rng, int(sizeof(T)), std::is_same_v<T, zot::f32>);
            const bool mem = size % 2 && (layout == 0 || layout == 3);
            const s32 lo = mem ? -1 : 0;
            const f64* p = bc[rng() % 5];
            const zot::persp::CubicTable tab(p[0], p[1]);
            zot::persp::CubicConstK<T, 1> k{};
            k.src = {reinterpret_cast<const char*>(s.img.ptr()), s.img.step()};
            k.tab = &tab;
            const zot::affine::cubic::FtzScope ftz;
            for (int t = 0; t < 40; ++t)
                for (unsigned mode : kModes) {
                    const ModeScope scope(mode);
                    const s64 n = s64(1 + rng() % 40);
                    std::vector<f64> pr(std::size_t(2 * n));
                    for (s64 i = 0; i < n; ++i) pr[2 * i] = coord(rng, -3, h + 2), pr[2 * i + 1] = coord(rng, -3, w + 2);
                    std::vector<u8> got(std::size_t(sizeof(T) * n + 24), u8(kGuard)), want = got;
                    const zot::sample::PairRun run{pr.data()};
                    k.based_run(run, reinterpret_cast<char*>(got.data()), n, lo, lo, h - 1, w - 1);
                    for (s64 i = 0; i < n; ++i)
                        k.based(run, i, reinterpret_cast<char*>(want.data()) + sizeof(T) * i, zot::persp::kMemForm, lo, lo,
                                h - 1, w - 1);
                    ASSERT_EQ(got, want) << what << " " << w << "x" << h << " layout " << layout << " mem " << mem << " n " << n;
                }
            EXPECT_TRUE(s.img.guards_intact());
        }
}

TEST(AffineRgb8Rows, PerspectiveCubicSpanRunsMatchTheBasedSample) {
    perspective_cubic_runs<u8>("PerspectiveGray8Cubic");
    perspective_cubic_runs<zot::f32>("PerspectiveGray32fCubic");
}

}  // namespace
