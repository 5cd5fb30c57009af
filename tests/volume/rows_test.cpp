// The vector rows of the volume remap and the volume affine warp (nearest, trilinear and the
// four tricubic kernels; 8u, 16u, 32f) against the scalar rows they replace, bit for bit: every
// destination voxel, written or kept, is compared byte for byte after the same call through the
// scalar row functions.
// Cases: sources one to nineteen voxels wide (8u narrower than four and 16u narrower than two keep
// the scalar rows), regions clipped to the volume, one voxel thick at 0 and at the far corner
// (whose last voxel abuts an inaccessible page), destination runs around the sixteen voxels of a
// step, padded, misaligned and contiguous rows, planes stored last to first, plane arrays at one
// step and with a gap, positions on, just inside and just beyond the faces, halfway between
// voxels, not a number and infinite, and the four rounding modes.
//
// The warp's positions, sixteen at once inside a binade, are checked on their own against the
// steps x, x + d, (x + d) + d, ... of one rounding each, with steps that are ties in the binade
// of the position, steps of zero, positions crossing binades and 0, and the other rounding
// modes.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/image.h"
#include "volume/remap/remap.h"
#include "volume/volume_tests.h"
#include "volume/warp/warp.h"

namespace {

using zt::vol::Vol;
using i64 = long long;
using Mat = double[3][4];
// The entries' paths are called with their argument checks left out (the calls are valid); the
// warp keeps the test of its coefficients, which it makes beside them.
using NoChecks = zot::engine::Checks<>;
using CoeffsChecked = zot::engine::Checks<zot::engine::Check::Values>;

const int kModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

struct Rounding {
    int old = std::fegetround();
    explicit Rounding(int m) { std::fesetround(m); }
    ~Rounding() { std::fesetround(old); }
};

// A volume with a gap of one plane in memory after its second plane: its plane array is not at
// one step.
template <class T>
struct Gapped {
    Vol<T> store;
    std::vector<const T*> ptrs;
    Gapped(int w, int h, int d, zt::Layout lay) : store(w, h, d + 1, false, lay) {
        for (int c = 0; c < d; ++c) ptrs.push_back(store.plane(c < 2 ? c : c + 1));
    }
    void copy_from(Vol<T>& v) {
        for (int c = 0; c < v.D; ++c)
            for (int b = 0; b < v.H; ++b)
                for (int a = 0; a < v.W; ++a) store.at(a, b, c < 2 ? c : c + 1) = v.at(a, b, c);
    }
};

template <class T>
zot::vremap::Block<T> block(Vol<T>& s) {
    return {s.base(), s.plane_step(), s.step() >> (sizeof(T) == 4 ? 2 : sizeof(T) == 2 ? 1 : 0)};
}

template <class T>
int differing(Vol<T>& a, Vol<T>& b) {
    int n = 0;
    for (int c = 0; c < a.D; ++c)
        for (int r = 0; r < a.H; ++r) n += std::memcmp(a.plane(c) + i64(r) * a.step() / i64(sizeof(T)),
                                                       b.plane(c) + i64(r) * b.step() / i64(sizeof(T)),
                                                       sizeof(T) * a.W) != 0;
    return n;
}

template <class T>
void copy_volume(Vol<T>& from, Vol<T>& to) {
    for (int c = 0; c < from.D; ++c)
        for (int b = 0; b < from.H; ++b)
            for (int a = 0; a < from.W; ++a) to.at(a, b, c) = from.at(a, b, c);
}

// --- Positions of the warp ---------------------------------------------------------------------

TEST(WarpPositions, SixteenAtOnceEqualTheSteps) {
    auto rng = zt::seeded_rng("warp positions");
    struct Case {
        double x, d;
    };
    std::vector<Case> cases = {
        {0.0, 1.0}, {-0.0, 0.0}, {-0.0, -0.0}, {0.0, -0.0}, {5.0, 0.0}, {4.0, 0.0}, {4.0, -0.0},
        {-3.5, 0.0}, {4.0, -0.25}, {4.0, 0.25}, {-4.0, 0.25}, {-4.0, -0.25}, {1e-300, 1e-301},
        {3.0, -0.2}, {-1.5, 0.2}, {100.0, -7.0}, {1000.5, 1.0}, {63.9, 1.19417}, {-18.0343, 1.19417},
        {1024.0, 1.0 + std::ldexp(1.0, -43)},   // a tie in [1024, 2048): u = 2^-42, d = 1 + u / 2
        {1024.0, -1.0 - std::ldexp(1.0, -43)},  // the same, downward, into [512, 1024)
        {1536.25, std::ldexp(3.0, -43)},        // 1.5 u: ties in every step
        {-2048.0, std::ldexp(1.0, -42)},        // a tie at the lower end going toward 0
        {4.0 + 5 * std::ldexp(1.0, -50), -1.3 * std::ldexp(1.0, -50)},  // meets 4 from above
        {1e308, 1e307}, {std::numeric_limits<double>::infinity(), 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0}, {1.0, std::numeric_limits<double>::quiet_NaN()},
        {std::numeric_limits<double>::denorm_min(), 0.5}, {2.0, std::numeric_limits<double>::denorm_min()},
        {2.0, -std::numeric_limits<double>::denorm_min()}, {std::ldexp(1.0, -1020), 1.0}};
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> e(-8, 12), pick(0, 3);
    for (int i = 0; i < 3000; ++i) {
        const double x = std::ldexp(u(rng), e(rng));
        double d = std::ldexp(u(rng), e(rng) - 4);
        if (pick(rng) == 0) {
            // A step of a few units of the position's binade, or half a unit more (a tie).
            const int ex = std::ilogb(x == 0 ? 1.0 : x) - 52;
            d = std::ldexp(double(std::uniform_int_distribution<int>(-40, 40)(rng)) + (pick(rng) & 1) * 0.5, ex);
        }
        cases.push_back({x, d});
        // A few units above a power of two, stepping toward 0 by a step that is not a whole
        // number of units: the power of two itself is passed or met, and the step below it
        // rounds on the finer grid of the next binade.
        const int p2 = e(rng);
        const double unit = std::ldexp(1.0, p2 - 52), sign = pick(rng) & 1 ? 1.0 : -1.0;
        const double k = std::uniform_int_distribution<int>(0, 20)(rng);
        const double f = std::uniform_int_distribution<int>(1, 3)(rng) +
                         std::uniform_real_distribution<double>(0.05, 0.95)(rng);
        cases.push_back({sign * (std::ldexp(1.0, p2) + k * unit), -sign * f * unit});
    }
    for (int mode : kModes) {
        Rounding r(mode);
        const bool nearest = (_mm_getcsr() & _MM_ROUND_MASK) == _MM_ROUND_NEAREST;
        ASSERT_EQ(nearest, mode == FE_TONEAREST);
        int bad = 0;
        for (const Case& c : cases) {
            double x = c.x, ref = c.x, xq = c.x;
            for (int block = 0; block < 6; ++block) {
                __m512d lo, hi;
                zot::vwarp::vec::next16(x, c.d, nearest, lo, hi);
                alignas(64) double got[16], quads[16];
                _mm512_store_pd(got, lo);
                _mm512_store_pd(got + 8, hi);
#ifdef ZOT_EMULATED_AVX512
                // The portable build's four-register form of the flat rows, the same sums.
                __m256d q[4];
                zot::vwarp::vec::next16_quads(xq, c.d, nearest, q);
                for (int g = 0; g < 4; ++g) _mm256_store_pd(quads + 4 * g, q[g]);
#else
                std::memcpy(quads, got, sizeof got);
                xq = x;
#endif
                for (int m = 0; m < 16; ++m, ref += c.d)
                    bad += (std::memcmp(&got[m], &ref, 8) != 0) + (std::memcmp(&quads[m], &ref, 8) != 0);
                bad += (std::memcmp(&x, &ref, 8) != 0) + (std::memcmp(&xq, &ref, 8) != 0);
                if (bad) {
                    ADD_FAILURE() << "x " << c.x << " d " << c.d << " mode " << mode << " block " << block;
                    break;
                }
            }
            if (bad) break;
        }
    }
}

// --- Remap -------------------------------------------------------------------------------------

// A coordinate for an axis whose region is lo .. hi: mostly inside, the rest on the bounds, one
// step of a float inside or beyond them, halfway between voxels, beyond the region, -0.0, not a
// number or infinite.
float coordinate(std::mt19937_64& rng, int lo, int hi) {
    const float inf = std::numeric_limits<float>::infinity();
    std::uniform_int_distribution<int> pick(0, 15);
    std::uniform_real_distribution<float> in{float(lo), float(hi)}, wide{float(lo) - 1.5f, float(hi) + 1.5f};
    switch (pick(rng)) {
        case 0: return float(lo);
        case 1: return float(hi);
        case 2: return std::nextafter(float(lo), -inf);
        case 3: return std::nextafter(float(hi), inf);
        case 4: return std::nextafter(float(hi), -inf);
        case 5: return std::nextafter(float(lo), inf);
        case 6: return float(std::uniform_int_distribution<int>(lo, hi)(rng)) + 0.5f;
        case 7: return wide(rng);
        case 8: {
            const int k = std::uniform_int_distribution<int>(0, 19)(rng);
            if (k == 0) return std::numeric_limits<float>::quiet_NaN();
            return k == 1 ? inf : k == 2 ? -inf : k == 3 ? -0.0f : wide(rng);
        }
        default: return in(rng);
    }
}

struct Size {
    int W, H, D;
};

template <class T>
void remap_both(int method, Vol<T>& s, Gapped<T>& g, VolumeCuboid roi, Vol<float>* const* m, Vol<T>& d0,
                Vol<T>& d1, Vol<T>& d2, bool planar, int* bad, const char* what) {
    using namespace zot::vremap;
    const Size ds{d0.W, d0.H, d0.D};
    copy_volume(d0, d1);
    copy_volume(d0, d2);
    // The scalar rows over the block source.
    Box box;
    int lm;
    ASSERT_EQ((prepare<T>({s.W, s.H, s.D}, roi, {ds.W, ds.H, ds.D}, method, &box, &lm)), 0);
    const unsigned csr = _mm_getcsr();
    const auto fn = zot::vremap::row_fn<T, Block<T>>(lm);
    for (int k = 0; k < ds.D; ++k)
        for (int j = 0; j < ds.H; ++j)
            fn(block(s), &d1.at(0, j, k), box, ds.W, &m[0]->at(0, j, k), &m[1]->at(0, j, k), &m[2]->at(0, j, k));
    _mm_setcsr(csr);
    // The entry.
    StatusCode st;
    if (!planar) {
        st = remap_v<T, NoChecks>(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), roi, m[0]->base(),
                                  m[1]->base(), m[2]->base(), m[0]->step(), m[0]->plane_step(), d2.base(),
                                  d2.step(), d2.plane_step(), {ds.W, ds.H, ds.D}, method);
    } else {
        const T* const* src = g.ptrs.empty() ? zt::vol::cptrs(s) : g.ptrs.data();
        st = remap_pv<T, NoChecks>(src, {s.W, s.H, s.D}, s.step(), roi, zt::vol::cptrs(*m[0]),
                                   zt::vol::cptrs(*m[1]), zt::vol::cptrs(*m[2]), m[0]->step(), d2.ptrs.data(),
                                   d2.step(), {ds.W, ds.H, ds.D}, method);
    }
    ASSERT_EQ(st, 0);
    const int n = differing(d1, d2);
    if (n && *bad < 5)
        ADD_FAILURE() << what << " method " << method << " src " << s.W << "x" << s.H << "x" << s.D << " roi "
                      << roi.x << "," << roi.y << "," << roi.z << " " << roi.width << "x" << roi.height << "x"
                      << roi.depth << " dst width " << ds.W << " planar " << planar << " gapped "
                      << !g.ptrs.empty() << " rows differing " << n;
    *bad += n != 0;
}

template <class T>
void remap_sweep(const char* what) {
    auto rng = zt::seeded_rng(what);
    const Size sizes[] = {{1, 3, 2}, {2, 2, 3}, {3, 4, 2}, {4, 3, 3}, {5, 2, 4},
                          {7, 5, 3}, {19, 4, 3}, {6, 5, 4}, {19, 6, 5}};
    const int widths[] = {1, 15, 16, 17, 33};
    int bad = 0;
    for (const Size& z : sizes) {
        for (int lay = 0; lay < 3; ++lay) {
            const zt::Layout L = zt::layouts(3)[lay];
            const bool rev = lay == 1;
            Vol<T> s(z.W, z.H, z.D, rev, L);
            zt::vol::fill_values(s, rng, false);
            Gapped<T> g(z.W, z.H, z.D, L);
            g.copy_from(s);
            const VolumeCuboid rois[] = {{0, 0, 0, z.W, z.H, z.D},
                                         {0, 0, 0, 1, 1, 1},
                                         {z.W - 1, z.H - 1, z.D - 1, 4, 4, 4},
                                         {z.W / 2, 1, 1, z.W, 1, z.D}};
            for (const VolumeCuboid& roi : rois) {
                const zot::vremap::Box b{roi.x, int(std::min<i64>(i64(roi.x) + roi.width, z.W)) - 1, roi.y,
                                         int(std::min<i64>(i64(roi.y) + roi.height, z.H)) - 1, roi.z,
                                         int(std::min<i64>(i64(roi.z) + roi.depth, z.D)) - 1};
                for (int w : widths) {
                    Vol<float> mx(w, 2, 2, false, L), my(w, 2, 2, false, L), mz(w, 2, 2, false, L);
                    Vol<float>* const m[3] = {&mx, &my, &mz};
                    for (int c = 0; c < 2; ++c)
                        for (int r = 0; r < 2; ++r)
                            for (int a = 0; a < w; ++a) {
                                mx.at(a, r, c) = coordinate(rng, b.xMin, b.xMax);
                                my.at(a, r, c) = coordinate(rng, b.yMin, b.yMax);
                                mz.at(a, r, c) = coordinate(rng, b.zMin, b.zMax);
                            }
                    Vol<T> d(w, 2, 2, rev, L), d1(w, 2, 2), d2(w, 2, 2);
                    zt::vol::fill_values(d, rng, false);
                    Gapped<T> none(1, 1, 0, L);
                    for (int mode : kModes) {
                        Rounding rr(mode);
                        for (int method : {1, 2, 4, 5, 6, 7}) {
                            remap_both(method, s, none, roi, m, d, d1, d2, false, &bad, what);
                            remap_both(method, s, none, roi, m, d, d1, d2, true, &bad, what);
                            remap_both(method, s, g, roi, m, d, d1, d2, true, &bad, what);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(RemapRows, VectorMatchesScalar8u) { remap_sweep<zot8u>("remap rows 8u"); }
TEST(RemapRows, VectorMatchesScalar16u) { remap_sweep<zot16u>("remap rows 16u"); }
TEST(RemapRows, VectorMatchesScalar32f) { remap_sweep<float>("remap rows 32f"); }

// --- Warp --------------------------------------------------------------------------------------

template <class T>
void warp_both(int method, Vol<T>& s, Gapped<T>& g, VolumeCuboid sv, Vol<T>& d0, Vol<T>& d1, Vol<T>& d2,
               VolumeCuboid dv, const Mat& c, bool planar, int* bad, const char* what) {
    using namespace zot::vwarp;
    copy_volume(d0, d1);
    copy_volume(d0, d2);
    Box sb, db;
    int lm;
    double inv[12];
    ASSERT_EQ(prepare({s.W, s.H, s.D}, sv, dv, c[0], method, &sb, &db, &lm, inv), 0);
    const unsigned csr = _mm_getcsr();
    walk<T>(block(s), inv, sb, db, lm, !planar && lm == 2, [&](i64 z, i64 y) { return &d1.at(0, int(y), int(z)); });
    _mm_setcsr(csr);
    StatusCode st;
    if (!planar) {
        st = warp_v<T, CoeffsChecked>(s.base(), {s.W, s.H, s.D}, s.step(), s.plane_step(), sv, d2.base(),
                                      d2.step(), d2.plane_step(), dv, c, method, nullptr);
    } else {
        const T* const* src = g.ptrs.empty() ? zt::vol::cptrs(s) : g.ptrs.data();
        st = warp_pv<T, CoeffsChecked>(src, {s.W, s.H, s.D}, s.step(), sv, d2.ptrs.data(), d2.step(), dv, c,
                                       method, nullptr);
    }
    ASSERT_EQ(st, 0);
    const int n = differing(d1, d2);
    if (n && *bad < 5)
        ADD_FAILURE() << what << " method " << method << " src " << s.W << "x" << s.H << "x" << s.D << " dst voi "
                      << dv.x << "," << dv.y << "," << dv.z << " " << dv.width << " planar " << planar
                      << " gapped " << !g.ptrs.empty() << " rows differing " << n;
    *bad += n != 0;
}

template <class T>
void warp_sweep(const char* what) {
    auto rng = zt::seeded_rng(what);
    const double a = 0.3, k = 0.8;
    const Mat mats[] = {
        // A turn and scale within the planes about (8, 3).
        {{k * std::cos(a), -k * std::sin(a), 0, 8 - k * std::cos(a) * 8 + k * std::sin(a) * 3},
         {k * std::sin(a), k * std::cos(a), 0, 3 - k * std::sin(a) * 8 - k * std::cos(a) * 3},
         {0, 0, 1, 0}},
        {{0.9, -0.3, 0.11, 1.7}, {0.31, 1.05, 0.02, -0.4}, {0.05, 0.1, 0.95, 0.3}},  // general
        {{0.5, 0.25, 0, 1}, {0, 0.5, 0, 0.5}, {0, 0.125, 1, 0}},                     // dyadic inverse
        {{1, 0, 0, -0.37}, {0, 1, 0, 0.61}, {0, 0, 1, -0.5}},                        // a shift
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},                                  // identity
        {{0, 1, 0, 1}, {1, 0, 0, -1}, {0, 0, 1, 1}},                                 // whole voxels
        {{-1.25, 0, 0, 9.3}, {0, 1.1, 0.2, -0.7}, {0, 0, -1, 2.2}},                  // mirrored axes
        {{40, 0, 0, -3}, {0, 30, 0, 1}, {0, 0, 25, 0}},                              // small steps
        {{1, 0, 0, 1e9}, {0, 1, 0, 0}, {0, 0, 1, 0}},                                // all outside
        {{0.2, 0.7, 0.1, 0.5}, {-0.6, 0.3, 0.2, 2.5}, {0.1, -0.1, 1.3, 0.25}}};       // steep
    const Size sizes[] = {{2, 3, 2}, {3, 4, 3}, {5, 6, 4}, {20, 7, 3}, {9, 6, 5}};
    const int widths[] = {1, 16, 17, 40};
    int bad = 0;
    for (const Size& z : sizes) {
        for (int lay = 0; lay < 3; ++lay) {
            const zt::Layout L = zt::layouts(3)[lay];
            const bool rev = lay == 1;
            Vol<T> s(z.W, z.H, z.D, rev, L);
            zt::vol::fill_values(s, rng, false);
            Gapped<T> g(z.W, z.H, z.D, L);
            g.copy_from(s);
            Gapped<T> none(1, 1, 0, L);
            const VolumeCuboid svs[] = {{0, 0, 0, z.W, z.H, z.D}, {0, 0, 0, 1, 1, 1}, {1, 1, 0, z.W, 2, z.D}};
            for (const VolumeCuboid& sv : svs)
                for (int w : widths) {
                    Vol<T> d(w + 3, 3, 3, rev, L), d1(w + 3, 3, 3), d2(w + 3, 3, 3);
                    zt::vol::fill_values(d, rng, false);
                    const VolumeCuboid dv{w == 1 ? 2 : 0, 0, 0, w, 3, 3};
                    for (const Mat& c : mats)
                        for (int mode : kModes) {
                            Rounding rr(mode);
                            for (int method : {1, 2, 4, 5, 6, 7}) {
                                warp_both(method, s, none, sv, d, d1, d2, dv, c, false, &bad, what);
                                warp_both(method, s, none, sv, d, d1, d2, dv, c, true, &bad, what);
                                warp_both(method, s, g, sv, d, d1, d2, dv, c, true, &bad, what);
                            }
                        }
                }
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(WarpRows, VectorMatchesScalar8u) { warp_sweep<zot8u>("warp rows 8u"); }
TEST(WarpRows, VectorMatchesScalar16u) { warp_sweep<zot16u>("warp rows 16u"); }
TEST(WarpRows, VectorMatchesScalar32f) { warp_sweep<float>("warp rows 32f"); }

}  // namespace
