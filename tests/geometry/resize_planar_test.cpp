// Planar resize kernels against per-sample references written from the stated rules.
//
// Tables come from the mapping x = (i + 0.5) S / D - 0.5 per axis (anchor floor(x), fraction
// x - floor(x)), over scales up, down, 1:1 and non-integer, and from hand-made tables that repeat,
// skip and reverse rows. Sources lie in guarded images (an inaccessible page after the last row),
// rows padded, misaligned, contiguous, and walked upwards with a negative step.
// References:
//   nearest      the source element at row offset + column, compared as bytes.
//   linear 8u    row (s0 (16384 - q) + s1 q + 128) >> 8; column (u (16384 - w) + l w + 2^19) >> 20
//                limited to 0..255; border (w0 s0 + w1 s1 + 8192) >> 14 (int64).
//   linear 16u   row fmaf(w, s1 - s0, s0); column fmaf(w, l - u, u) truncated toward zero and
//                limited to 0..65535; border the fused value + 0.5000001 in double, truncated,
//                limited.
//   linear 32f   row fmaf(w, s1 - s0, s0); column fmaf(1 - w, u, w l); border fmaf(w, s1 - s0, s0).
//   cubic        weights from the kernels' polynomials in double (within one f32 rounding of
//                the exact value); row (w0 s0 + w1 s1) + (w2 s2 + w3 s3) with every product and
//                sum rounded to f32; column fmaf(w0, r0, w1 r1) + fmaf(w2, r2, w3 r3).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/resize/planar.h"
#include "support/image.h"

namespace {

namespace pl = zot::resize::planar;
using std::int64_t;

// --- Tables ------------------------------------------------------------------------------------

struct Axis {
    std::vector<int32_t> idx;  // anchors
    std::vector<float> frac;
};
Axis map_axis(int S, int D) {
    Axis a;
    for (int i = 0; i < D; ++i) {
        const double x = (i + 0.5) * S / D - 0.5;
        const double k = std::floor(x);
        a.idx.push_back(int32_t(k));
        a.frac.push_back(float(x - k));
    }
    return a;
}

// Linear weights of T from fractions: 8u Q14 (16384 - q, q) with q = round(f 16384).
template <class T>
struct LinTabs {
    std::vector<std::conditional_t<std::is_same_v<T, uint8_t>, int16_t, float>> row, col;
};
int16_t q14(float f) { return int16_t(std::lround(double(f) * 16384.0)); }
template <class T>
LinTabs<T> lin_weights(const Axis& rows, const Axis& cols) {
    LinTabs<T> t;
    for (float f : rows.frac) {
        if constexpr (std::is_same_v<T, uint8_t>) t.row.push_back(q14(f));
        else t.row.push_back(f);
    }
    for (float f : cols.frac) {
        if constexpr (std::is_same_v<T, uint8_t>) {
            t.col.push_back(int16_t(16384 - q14(f)));
            t.col.push_back(q14(f));
        } else {
            t.col.push_back(f);
        }
    }
    return t;
}

template <class T>
void fill(zt::Image<T>& im, std::mt19937_64& rng) {
    if constexpr (std::is_same_v<T, float>) im.fill_random(rng, -300.0, 300.0);
    else im.fill_random(rng);
}

template <class T>
class Planar : public ::testing::Test {};
using Samples = ::testing::Types<uint8_t, uint16_t, float>;
TYPED_TEST_SUITE(Planar, Samples);

// Source view: first row and element step (negative walks upwards from the last row).
template <class T>
struct Src {
    const T* p;
    int64_t step;
    const T* row(int64_t r) const { return p + r * step; }
};
template <class T>
Src<T> src_view(zt::Image<T>& im, bool upward) {
    const int64_t es = im.step() / int64_t(sizeof(T));
    if (!upward) return {im.ptr(), es};
    return {im.row(im.height() - 1), -es};
}

struct Scale {
    int sw, sh, dw, dh;
};
const Scale kScales[] = {{7, 5, 16, 11}, {40, 33, 13, 9}, {17, 17, 17, 17}, {5, 9, 38, 4},
                         {64, 3, 21, 7}, {2, 2, 33, 5},   {97, 12, 96, 25}, {3, 70, 90, 31}};

// --- Nearest -----------------------------------------------------------------------------------

TYPED_TEST(Planar, NearestCopiesTheTabulatedSample) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("planar nearest");
    for (const Scale& s : kScales)
        for (const zt::RowLayout& rl : zt::row_layouts(true)) {
            zt::Image<T> src(s.sw, s.sh, 1, rl.lay);
            fill(src, rng);
            const Src<T> v = src_view(src, rl.upward);
            std::vector<int32_t> rows, cols;
            for (int j = 0; j < s.dh; ++j)
                rows.push_back(int32_t(int64_t(j) * s.sh / s.dh * v.step));
            for (int i = 0; i < s.dw; ++i) cols.push_back(int32_t(int64_t(i) * s.sw / s.dw));
            zt::Image<T> dst(s.dw, s.dh, 1, rl.lay);
            pl::nearest<T>(v.p, dst.ptr(), dst.step() / int64_t(sizeof(T)), s.dw, s.dh, rows.data(),
                           cols.data());
            for (int j = 0; j < s.dh; ++j)
                for (int i = 0; i < s.dw; ++i)
                    ASSERT_EQ(0, std::memcmp(&dst.at(i, j), v.p + rows[j] + cols[i], sizeof(T)))
                        << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " at " << i << ","
                        << j << (rl.upward ? " upward" : "");
            EXPECT_TRUE(dst.guards_intact());
        }
    // Column table 0, 0, 1, 1 doubles each sample; height 0 writes nothing.
    zt::Image<T> src(2, 1), dst(4, 1);
    src.at(0, 0) = T(3);
    src.at(1, 0) = T(9);
    dst.fill(T(1));
    const int32_t rows[] = {0}, cols[] = {0, 0, 1, 1};
    pl::nearest<T>(src.ptr(), dst.ptr(), dst.step() / int64_t(sizeof(T)), 4, 0, rows, cols);
    EXPECT_EQ(dst.at(0, 0), T(1));
    pl::nearest<T>(src.ptr(), dst.ptr(), dst.step() / int64_t(sizeof(T)), 4, 1, rows, cols);
    EXPECT_EQ(dst.pixels(), (std::vector<T>{T(3), T(3), T(9), T(9)}));
}

// --- Linear references -------------------------------------------------------------------------

template <class T>
using Mid = std::conditional_t<std::is_same_v<T, uint8_t>, int64_t, float>;

template <class T, class W>
Mid<T> ref_row(const T* s, int32_t c, const W* cw, int i) {
    if constexpr (std::is_same_v<T, uint8_t>)
        return (int64_t(s[c]) * cw[2 * i] + int64_t(s[c + 1]) * cw[2 * i + 1] + 128) >> 8;
    else return std::fmaf(cw[i], float(s[c + 1]) - float(s[c]), float(s[c]));
}
template <class T, class W>
T ref_col(Mid<T> u, Mid<T> l, W w) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        const int64_t v = (u * (16384 - w) + l * w + (int64_t(1) << 19)) >> 20;
        return T(std::min<int64_t>(std::max<int64_t>(v, 0), 255));
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        const double v = std::trunc(double(std::fmaf(w, l - u, u)));
        return T(std::min(std::max(v, 0.0), 65535.0));
    } else {
        return std::fmaf(1.0f - w, u, w * l);
    }
}
// One border blend of samples a, b: 8u with the weight pair (w0, w1).
template <class T>
T ref_border(T a, T b, double w0, double w1) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        return T((int64_t(w0) * a + int64_t(w1) * b + 8192) >> 14);
    } else {
        const float v = std::fmaf(float(w1), float(b) - float(a), float(a));
        if constexpr (std::is_same_v<T, float>) {
            return v;
        } else {
            const double x = std::trunc(double(v) + 0.5000001);
            return T(std::min(std::max(x, 0.0), 65535.0));
        }
    }
}

// Weight pair (left, right) of column i and (upper, lower) of row j, as the border sees them.
template <class T, class W>
std::pair<double, double> col_pair(const W* cw, int i) {
    if constexpr (std::is_same_v<T, uint8_t>) return {cw[2 * i], cw[2 * i + 1]};
    else return {1.0 - cw[i], cw[i]};
}
template <class T, class W>
std::pair<double, double> row_pair(const W* rw, int j) {
    if constexpr (std::is_same_v<T, uint8_t>) return {16384 - rw[j], rw[j]};
    else return {1.0 - rw[j], rw[j]};
}

// --- Linear: the whole plane ------------------------------------------------------------------

// The row buffers start as a value no row pass forms (NaN, or -1 for the 8u passes' 16-bit
// values), so that a buffer read before it was written shows in the result.
template <class M>
M stale() {
    if constexpr (std::is_floating_point_v<M>) return std::numeric_limits<M>::quiet_NaN();
    else return M(-1);
}

// A plane resized as a volume slice is: border strips, then the inner part by the two-pass
// driver with the tables cut to it. Every sample against the reference of its region.
TYPED_TEST(Planar, LinearPlaneBorderAndInner) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("planar linear");
    for (const Scale& s : kScales)
        for (const zt::RowLayout& rl : zt::row_layouts(true)) {
            zt::Image<T> src(s.sw, s.sh, 1, rl.lay);
            fill(src, rng);
            const Src<T> v = src_view(src, rl.upward);
            const Axis ra = map_axis(s.sh, s.dh), ca = map_axis(s.sw, s.dw);
            const LinTabs<T> wt = lin_weights<T>(ra, ca);
            auto count = [](const Axis& a, int S, bool lead) {
                int n = 0;
                if (lead) {
                    while (n < int(a.idx.size()) && a.idx[n] < 0) ++n;
                } else {
                    while (n < int(a.idx.size()) && a.idx[a.idx.size() - 1 - n] > S - 2) ++n;
                }
                return n;
            };
            const int top = count(ra, s.sh, true), bottom = count(ra, s.sh, false);
            const int left = count(ca, s.sw, true), right = count(ca, s.sw, false);
            std::vector<int32_t> rows, cols(ca.idx.begin(), ca.idx.end());
            for (int32_t k : ra.idx) rows.push_back(int32_t(int64_t(k) * v.step));
            zt::Image<T> dst(s.dw, s.dh, 1, rl.lay);
            dst.fill(T(77));
            const int64_t ds = dst.step() / int64_t(sizeof(T));
            pl::linear_border<T>(v.p, dst.ptr(), v.step, ds, ImageSize{s.sw, s.sh}, s.dw, s.dh,
                                 rows.data(), cols.data(), wt.row.data(), wt.col.data(), top, bottom,
                                 left, right);
            const int iw = s.dw - left - right, ih = s.dh - top - bottom;
            using M = pl::Mid<T>;
            std::vector<M> ba(std::max(iw, 1), stale<M>()), bb(std::max(iw, 1), stale<M>());
            const int kc = std::is_same_v<T, uint8_t> ? 2 : 1;
            if (iw > 0 && ih > 0)
                pl::linear<T>(v.p, dst.ptr() + top * ds + left, v.step, ds, iw, ih,
                              rows.data() + top, cols.data() + left, wt.row.data() + top,
                              wt.col.data() + kc * left, ba.data(), bb.data());
            for (int j = 0; j < s.dh; ++j)
                for (int i = 0; i < s.dw; ++i) {
                    T want;
                    auto along = [&](int r) {
                        const T* sr = v.row(r);
                        const int c = cols[i];
                        const auto [w0, w1] = col_pair<T>(wt.col.data(), i);
                        if (c < 0) return ref_border<T>(sr[0], sr[0], w0, w1);
                        if (c > s.sw - 2) return ref_border<T>(sr[s.sw - 1], sr[s.sw - 1], w0, w1);
                        return ref_border<T>(sr[c], sr[c + 1], w0, w1);
                    };
                    auto down = [&](int c) {
                        const auto [w0, w1] = row_pair<T>(wt.row.data(), j);
                        return ref_border<T>(v.row(ra.idx[j])[c], v.row(ra.idx[j] + 1)[c], w0, w1);
                    };
                    if (j < top) want = along(0);
                    else if (j >= s.dh - bottom) want = along(s.sh - 1);
                    else if (i < left) want = down(0);
                    else if (i >= s.dw - right) want = down(s.sw - 1);
                    else
                        want = ref_col<T>(ref_row<T>(v.row(ra.idx[j]), cols[i], wt.col.data(), i),
                                          ref_row<T>(v.row(ra.idx[j] + 1), cols[i], wt.col.data(), i),
                                          wt.row[j]);
                    ASSERT_EQ(0, std::memcmp(&want, &dst.at(i, j), sizeof(T)))
                        << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " at " << i << ","
                        << j << " got " << double(dst.at(i, j)) << " want " << double(want)
                        << (rl.upward ? " upward" : "");
                }
            EXPECT_TRUE(dst.guards_intact());
        }
}

// The two-pass driver on hand-made row tables: a repeated row (both buffers reused), a skipped
// row (both filtered anew), a reversed table, and a plane walked upwards; each destination row
// equals the blend of its own two source rows.
TYPED_TEST(Planar, LinearDriverRowTables) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("planar linear rows");
    const std::vector<std::vector<int32_t>> tables = {
        {0, 0, 0, 1, 1, 2, 5, 5, 6, 8}, {0, 3, 4, 7, 8, 8}, {8, 7, 7, 5, 2, 1, 0}, {4}, {2, 2, 2}};
    const int sw = 23, sh = 10, dw = 37;
    const Axis ca = map_axis(sw - 1, dw);  // anchors 0 .. sw - 2: inside
    for (bool upward : {false, true})
        for (const auto& tab : tables) {
            zt::Image<T> src(sw, sh);
            fill(src, rng);
            const Src<T> v = src_view(src, upward);
            Axis ra;
            for (size_t j = 0; j < tab.size(); ++j) {
                ra.idx.push_back(tab[j]);
                ra.frac.push_back(float(j % 4) / 4.0f + 0.1f);
            }
            const LinTabs<T> wt = lin_weights<T>(ra, ca);
            std::vector<int32_t> rows;
            for (int32_t k : tab) rows.push_back(int32_t(k * v.step));
            const int dh = int(tab.size());
            zt::Image<T> dst(dw, dh);
            const int64_t ds = dst.step() / int64_t(sizeof(T));
            std::vector<pl::Mid<T>> ba(dw, stale<pl::Mid<T>>()), bb(dw, stale<pl::Mid<T>>());
            pl::linear<T>(v.p, dst.ptr(), v.step, ds, dw, dh, rows.data(), ca.idx.data(),
                          wt.row.data(), wt.col.data(), ba.data(), bb.data());
            for (int j = 0; j < dh; ++j)
                for (int i = 0; i < dw; ++i) {
                    const T want =
                        ref_col<T>(ref_row<T>(v.row(tab[j]), ca.idx[i], wt.col.data(), i),
                                   ref_row<T>(v.row(tab[j] + 1), ca.idx[i], wt.col.data(), i),
                                   wt.row[j]);
                    ASSERT_EQ(0, std::memcmp(&want, &dst.at(i, j), sizeof(T)))
                        << "table " << &tab - &tables[0] << " row " << j << " col " << i
                        << (upward ? " upward" : "");
                }
        }
}

// 16u: the inner part truncates, the border rounds: r0 = 10, r1 = 11, w = 0.99 gives 10 and 11.
// 8u: the border's pair (16384, 0) reproduces the left sample; a top row with column index -1
// takes the first sample, with index width - 1 the last.
TEST(PlanarEdges, TruncationAndBorderTaps) {
    const float up[] = {10.0f}, lo[] = {11.0f};
    uint16_t d = 0;
    pl::col_linear<uint16_t>(&d, 1, up, lo, 0.99f);
    EXPECT_EQ(d, 10);
    const uint16_t col2[] = {10, 11};  // a 1 x 2 plane, step 1: rows 10 and 11
    const int32_t rows[] = {0}, cols[] = {0};
    const float rw[] = {0.99f}, cw[] = {0.0f};
    pl::linear_border<uint16_t>(col2, &d, 1, 1, ImageSize{1, 2}, 1, 1, rows, cols, rw, cw, 0, 0, 1,
                                0);
    EXPECT_EQ(d, 11);

    const uint8_t s8[] = {200, 7, 99};
    const int32_t c8[] = {-1, 0, 2};
    const int16_t w8[] = {4000, 12384, 16384, 0, 9000, 7384}, rw8[] = {0};
    uint8_t d8[3] = {};
    pl::linear_border<uint8_t>(s8, d8, 3, 3, ImageSize{3, 1}, 3, 1, rows, c8, rw8, w8, 1, 0, 0, 0);
    EXPECT_EQ(d8[0], 200);
    EXPECT_EQ(d8[1], 200);
    EXPECT_EQ(d8[2], 99);
}

// --- Cubic -------------------------------------------------------------------------------------

// K(t) of each kernel from its coefficients (t below 1, then 1 to 2), in double.
double kernel(int kind, double t) {
    static const double near[4][4] = {{0.5, -1.0, -0.5, 1.0},
                                      {0.5, -1.0, 0.0, 2.0 / 3.0},
                                      {1.5, -2.5, 0.0, 1.0},
                                      {0.95, -1.7, 0.0, 5.0 / 6.0}};
    static const double far[4][4] = {{-1.0 / 6.0, 1.0, -11.0 / 6.0, 1.0},
                                     {-1.0 / 6.0, 1.0, -2.0, 4.0 / 3.0},
                                     {-0.5, 2.5, -4.0, 2.0},
                                     {-23.0 / 60.0, 2.0, -3.4, 28.0 / 15.0}};
    if (t >= 2.0) return 0.0;
    const double* c = t < 1.0 ? near[kind] : far[kind];
    return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}

TEST(PlanarCubic, WeightsAtKnownFractions) {
    struct Case {
        int kind;
        float f;
        double w[4];
    };
    const Case cases[] = {
        {0, 0.0f, {0, 1, 0, 0}},
        {2, 0.0f, {0, 1, 0, 0}},
        {1, 0.0f, {1.0 / 6, 2.0 / 3, 1.0 / 6, 0}},
        {3, 0.0f, {1.0 / 12, 5.0 / 6, 1.0 / 12, 0}},
        {0, 0.5f, {-1.0 / 16, 9.0 / 16, 9.0 / 16, -1.0 / 16}},
        {2, 0.5f, {-1.0 / 16, 9.0 / 16, 9.0 / 16, -1.0 / 16}},
        {1, 0.5f, {1.0 / 48, 23.0 / 48, 23.0 / 48, 1.0 / 48}},
        {3, 0.5f, {-13.0 / 480, 253.0 / 480, 253.0 / 480, -13.0 / 480}},
        {0, 0.25f, {-7.0 / 128, 105.0 / 128, 35.0 / 128, -5.0 / 128}},
    };
    for (const Case& c : cases) {
        float w[4];
        ASSERT_EQ(1, pl::cubic_weights(zot::sample::cubic_of_code(4 + c.kind), &c.f, 1, w));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(w[k], c.w[k], 1e-7) << "kind " << c.kind << " f " << c.f << " tap " << k;
    }
}

// Random fractions: every weight within one f32 rounding (plus the double evaluation's error) of
// the kernel at the distance formed in f32; the four sum to 1; n = 0 writes nothing; a fraction
// that is not a number weighs 1 at every tap.
TEST(PlanarCubic, WeightsOverFractions) {
    auto rng = zt::seeded_rng("planar cubic weights");
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> f(999);
    for (float& x : f) x = u(rng);
    f[0] = 0.0f;
    f[1] = std::nextafter(1.0f, 0.0f);
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<float> w(4 * f.size() + 4, -5.0f);
        ASSERT_EQ(int(f.size()), pl::cubic_weights(zot::sample::cubic_of_code(4 + kind), f.data(), int(f.size()), w.data()));
        EXPECT_EQ(w[4 * f.size()], -5.0f);
        for (size_t i = 0; i < f.size(); ++i) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                const float d = (-1.0f - f[i]) + float(k);
                const double want = kernel(kind, std::fabs(double(d)));
                EXPECT_NEAR(w[4 * i + k], want, std::fabs(want) * 0x1p-24 + 1e-15)
                    << "kind " << kind << " f " << f[i] << " tap " << k;
                sum += w[4 * i + k];
            }
            EXPECT_NEAR(sum, 1.0, 1e-6);
        }
        EXPECT_EQ(0, pl::cubic_weights(zot::sample::cubic_of_code(4 + kind), f.data(), 0, w.data()));
        EXPECT_EQ(0, pl::cubic_weights(zot::sample::cubic_of_code(4 + kind), f.data(), -3, w.data()));
        const float nan = std::nanf("");
        float wn[4];
        pl::cubic_weights(zot::sample::cubic_of_code(4 + kind), &nan, 1, wn);
        for (float x : wn) EXPECT_EQ(x, 1.0f);
    }
}

// Row pass over index tables of every slope, the source row the last of a guarded image (a read
// past the last tap faults), widths 1 .. 70.
TYPED_TEST(Planar, CubicRow) {
    using T = TypeParam;
    auto rng = zt::seeded_rng("planar cubic row");
    std::uniform_real_distribution<float> uw(-0.6f, 1.2f);
    for (int sw : {4, 5, 19, 64, 131})
        for (int dw : {1, 2, 15, 16, 17, 33, 70}) {
            zt::Image<T> src(sw, 1, 1, zt::misaligned(sw % 3));
            fill(src, rng);
            std::vector<int32_t> idx;
            for (int i = 0; i < dw; ++i)
                idx.push_back(1 + int32_t(int64_t(i) * (sw - 4) / std::max(dw - 1, 1)));
            std::vector<float> w(4 * dw);
            for (float& x : w) x = uw(rng);
            std::vector<float> out(dw + 1, -9.0f);
            pl::row_cubic<T>(src.ptr(), dw, idx.data(), w.data(), out.data());
            const T* s = src.ptr();
            for (int i = 0; i < dw; ++i) {
                const float* q = &w[4 * i];
                const int c = idx[i];
                const float p0 = q[0] * float(s[c - 1]), p1 = q[1] * float(s[c]);
                const float p2 = q[2] * float(s[c + 1]), p3 = q[3] * float(s[c + 2]);
                const float want = (p0 + p1) + (p2 + p3);
                ASSERT_EQ(0, std::memcmp(&want, &out[i], 4)) << sw << " -> " << dw << " at " << i;
            }
            EXPECT_EQ(out[dw], -9.0f);
        }
    // Index table 1, 2, 3 ... with weights (0, 1, 0, 0) copies the samples into 32f.
    zt::Image<T> src(40, 1);
    fill(src, rng);
    std::vector<int32_t> idx(37);
    std::vector<float> w(4 * 37), out(37);
    for (int i = 0; i < 37; ++i) {
        idx[i] = i + 1;
        w[4 * i + 1] = 1.0f;
    }
    pl::row_cubic<T>(src.ptr(), 37, idx.data(), w.data(), out.data());
    for (int i = 0; i < 37; ++i) EXPECT_EQ(out[i], float(src.at(i + 1, 0)));
}

TEST(PlanarCubic, ColumnCombinesFourRows) {
    auto rng = zt::seeded_rng("planar cubic column");
    std::uniform_real_distribution<float> u(-500.0f, 500.0f);
    for (int w : {0, 1, 3, 4, 5, 15, 16, 17, 31, 40}) {
        std::vector<float> r[4];
        for (auto& x : r) {
            x.resize(w + 1);
            for (float& e : x) e = u(rng);
        }
        const float wt[4] = {-0.0625f, 0.5625f + u(rng) / 5000.0f, 0.5625f, -0.0703125f};
        std::vector<float> out(w + 1, 1234.0f);
        pl::col_cubic(out.data(), w, wt, r[0].data(), r[1].data(), r[2].data(), r[3].data());
        for (int e = 0; e < w; ++e) {
            const float want = std::fmaf(wt[0], r[0][e], wt[1] * r[1][e]) +
                               std::fmaf(wt[2], r[2][e], wt[3] * r[3][e]);
            ASSERT_EQ(0, std::memcmp(&want, &out[e], 4)) << "width " << w << " at " << e;
        }
        EXPECT_EQ(out[w], 1234.0f);
    }
}

}  // namespace
