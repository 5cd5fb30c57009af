// Filtered resize against a reference written from the stated rules. Per axis with the lengths
// reduced to sR:dR, r = 3 (enlarging) or trunc(3 sR / dR), T = 2r + 1; phase i has the centre
// delta_i (Hann: repeated addition of sR / dR from sR / (2 dR) - 0.5; Lanczos: one fused
// multiply-add), floor_i = floor(((2i + 1) sR - dR) / (2 dR)) in float, and the tap weights of the
// windowed sinc at x = pi ((k - r - delta_i) + floor_i) (times dR / sR when reducing), tap 0
// dropped when the centre is not on floor_i; integer weights of unit U are U w / sum rounded half
// away from zero, then corrected to sum U (the steps below). Destination pixel p dR + i of an axis
// is clamp((sum c_k s(p sR + floor_i - r + k) + U / 2) >> log2 U, 0, 255), taps beyond an edge
// taking the edge pixel; rows first (U = 512) into an intermediate of source width, then columns
// (U = 256 for the ratios of the built-in table, else 512); a 1:1 axis is not filtered. The
// weight rows of the telling ratios are checked against their values; the executor bit for bit
// over enlargements, reductions, one-axis and copy cases, both types; then the checks in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "geometry/resize/filtered.h"
#include "support/image.h"
#include "zotip.h"

namespace {

struct Phases {
    int sR, dR, r, T;
    std::vector<int> floors;
    std::vector<std::vector<int>> c;  // dR rows of T weights
};

// The weights of one axis by the rule, in float and double as stated.
Phases phases(int64_t S, int64_t D, int type, int U) {
    Phases P;
    const int64_t g = std::gcd(S, D);
    P.sR = int(S / g);
    P.dR = int(D / g);
    const bool reduced = S > D;
    P.r = reduced ? int(float(P.sR) * 3.0f / float(P.dR)) : 3;
    P.T = 2 * P.r + 1;
    const float step = float(P.sR) / float(P.dR), start = float(P.sR) / float(2 * P.dR) - 0.5f;
    float delta = start;
    for (int i = 0; i < P.dR; ++i) {
        if (type == 1) delta = std::fmaf(step, float(i), start);
        else if (i > 0) delta += step;
        const int fl = int(std::floor(float((2 * int64_t(i) + 1) * P.sR - P.dR) / float(2 * P.dR)));
        P.floors.push_back(fl);
        const bool aligned = std::fabs(double(delta - float(fl))) <= 1e-7;
        std::vector<float> w(P.T);
        for (int k = 0; k < P.T; ++k) {
            float x = float(M_PI * double((float(k - P.r) - delta) + float(fl)));
            if (reduced) x *= float(P.dR) / float(P.sR);
            if (std::fabs(double(x)) < 1e-7) w[k] = 1.0f;
            else if (type == 0)
                w[k] = float(std::fma(std::cos(double(x / 3.0f)), std::sin(double(x)) / 2, std::sin(double(x)) / 2) / x);
            else
                w[k] = float(std::sin(double(x)) / x * (std::sin(double(x / 3.0f)) / double(x / 3.0f)));
        }
        if (!aligned) w[0] = 0.0f;
        float sum = 0;
        for (float v : w) sum += v;
        std::vector<int> c(P.T);
        int total = 0;
        for (int k = 0; k < P.T; ++k) {
            const float q = float(U) * w[k] / sum;
            c[k] = int(std::copysign(std::trunc(std::fabs(double(q)) + 0.5), double(q)));
            total += c[k];
        }
        // Correction: d = U - sum; each step moves one unit s (the sign of d) onto the tap of the
        // lowest score (w - c' when not negative, else -w - c', c' = c + s; the first on ties; only
        // scores below 100; none: the first candidate index 0).
        int d = U - total;
        auto pickk = [&](int from, int to, int shift, int s) {
            int best = 0;
            float low = 100.0f;
            for (int m = from; m < to; ++m) {
                const float cp = float(c[m + shift] + s), diff = w[m + shift] - cp;
                const float sc = diff >= 0 ? diff : -w[m + shift] - cp;
                if (sc < low) low = sc, best = m;
            }
            return best;
        };
        const int r = P.r, T = P.T;
        if (d != 0) {
            bool sym = true;
            if (aligned) {
                for (int k = 0; k < r; ++k) sym = sym && c[k] == c[T - 1 - k];
                if (sym) {
                    if (d % 2) {
                        const int s = d > 0 ? 1 : -1;
                        c[r] += s;
                        d -= s;
                    }
                    while (d) {
                        const int s = d > 0 ? 1 : -1, k = pickk(0, r, 0, s);
                        c[k] += s, c[T - 1 - k] += s, d -= 2 * s;
                    }
                }
            } else {
                for (int k = 0; k < r; ++k) sym = sym && c[k + 1] == c[T - 1 - k];
                if (sym && d % 2 == 0) {
                    while (d) {
                        const int s = d > 0 ? 1 : -1, k = pickk(0, r, 1, s);
                        c[k + 1] += s, c[T - 1 - k] += s, d -= 2 * s;
                    }
                } else if (!sym) {
                    while (d) {
                        const int s = d > 0 ? 1 : -1, m = pickk(1, T, 0, s);
                        c[m] += s, d -= s;
                    }
                }
            }
        }
        P.c.push_back(c);
    }
    return P;
}

const int kFixed[][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3},  {2, 5},  {3, 4},  {3, 5},  {3, 8},
                         {4, 5}, {4, 9}, {5, 6}, {7, 10}, {8, 9}, {8, 15}, {9, 16}, {10, 11}, {2, 1},
                         {3, 1}, {4, 1}, {5, 1}, {3, 2}, {5, 2}, {4, 3}, {5, 3}, {8, 3}, {5, 4},
                         {9, 4}, {6, 5}, {10, 7}, {9, 8}, {15, 8}, {16, 9}, {11, 10}};

bool fixed_ratio(int sR, int dR) {
    for (const auto& f : kFixed)
        if (f[0] == sR && f[1] == dR) return true;
    return false;
}

// One axis of n samples v (stride apart) resized to m.
std::vector<int> axis(const std::vector<int>& v, int m, const Phases& P, int U) {
    const int n = int(v.size()), sh = U == 512 ? 9 : 8;
    std::vector<int> out(m);
    for (int x = 0; x < m; ++x) {
        const int p = x / P.dR, i = x % P.dR;
        int64_t s = 0;
        for (int k = 0; k < P.T; ++k) {
            const int64_t e = std::min<int64_t>(std::max<int64_t>(int64_t(p) * P.sR + P.floors[i] - P.r + k, 0), n - 1);
            s += int64_t(P.c[i][k]) * v[size_t(e)];
        }
        out[x] = int(std::min<int64_t>(std::max<int64_t>((s + U / 2) >> sh, 0), 255));
    }
    return out;
}

std::vector<int> reference(const zt::Image<zot8u>& s, int dw, int dh, int type) {
    const int W = s.width(), H = s.height();
    std::vector<std::vector<int>> mid(static_cast<size_t>(dh), std::vector<int>(static_cast<size_t>(W)));
    const bool rows = H != dh, cols = W != dw;
    const Phases pv = phases(H, dh, type, 512);
    for (int x = 0; x < W; ++x) {
        std::vector<int> col(static_cast<size_t>(H));
        for (int y = 0; y < H; ++y) col[size_t(y)] = s.at(x, y);
        const std::vector<int> r = rows ? axis(col, dh, pv, 512) : col;
        for (int y = 0; y < dh; ++y) mid[size_t(y)][size_t(x)] = r[size_t(y)];
    }
    const Phases p512 = phases(W, dw, type, 512);
    const bool fixed = fixed_ratio(p512.sR, p512.dR);
    const Phases ph = fixed ? phases(p512.sR, p512.dR, type, 256) : p512;
    std::vector<int> out;
    for (int y = 0; y < dh; ++y) {
        const std::vector<int> r = cols ? axis(mid[size_t(y)], dw, ph, fixed ? 256 : 512) : mid[size_t(y)];
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// The telling rows: 1:2 (floors -1 and 0, tap 0 zero), equal lengths, 3:1.
TEST(ResizeFilter, WeightRows) {
    using zot::resize::filter_phases;
    using zot::resize::filter_shape;
    auto rows = [](int S, int D, int type, int U) {
        const auto sh = filter_shape(S, D);
        std::vector<int> fl(size_t(sh.dR)), al(size_t(sh.dR)), c(size_t(sh.dR) * sh.T);
        std::vector<float> wf(size_t(sh.dR) * sh.T), sums(size_t(sh.dR));
        filter_phases(sh, type, U, fl.data(), al.data(), wf.data(), sums.data(), c.data());
        return std::make_pair(c, fl);
    };
    const auto l512 = rows(1, 2, 1, 512);
    EXPECT_EQ(l512.first, (std::vector<int>{0, 4, -35, 139, 457, -68, 15, 0, 15, -68, 457, 139, -35, 4}));
    EXPECT_EQ(l512.second, (std::vector<int>{-1, 0}));
    EXPECT_EQ(rows(1, 2, 1, 256).first,
              (std::vector<int>{0, 2, -17, 69, 228, -34, 8, 0, 8, -34, 228, 69, -17, 2}));
    EXPECT_EQ(rows(1, 2, 0, 256).first,
              (std::vector<int>{0, 0, -12, 66, 227, -29, 4, 0, 4, -29, 227, 66, -12, 0}));
    EXPECT_EQ(rows(5, 5, 0, 512).first, (std::vector<int>{0, 0, 0, 512, 0, 0, 0}));
    const auto r3 = rows(3, 1, 1, 512);
    EXPECT_EQ(r3.first.size(), 19u);
    EXPECT_EQ(r3.second, std::vector<int>{1});
    EXPECT_EQ(std::accumulate(r3.first.begin(), r3.first.end(), 0), 512);
    // The library's rows are those of the rule, over many ratios, both types and units.
    for (int S : {1, 2, 3, 5, 7, 11, 16, 64})
        for (int D : {1, 2, 3, 4, 6, 9, 10, 15})
            for (int type : {0, 1})
                for (int U : {256, 512}) {
                    const Phases P = phases(S, D, type, U);
                    const auto got = rows(S, D, type, U);
                    std::vector<int> want;
                    for (const auto& c : P.c) want.insert(want.end(), c.begin(), c.end());
                    EXPECT_EQ(got.first, want) << S << ":" << D << " type " << type << " unit " << U;
                    EXPECT_EQ(got.second, P.floors);
                }
}

struct Case {
    int sw, sh, dw, dh;
};
// Both axes, each axis alone, a copy; ratios of the built-in table (1:2, 3:4, 2:1, 4:3, 9:16) and
// others (6:7, 7:6, 64:3, 5:7).
const Case kCases[] = {{20, 16, 40, 32}, {24, 12, 18, 12}, {32, 9, 32, 24}, {40, 30, 20, 40},
                       {9, 10, 16, 7},   {12, 14, 14, 12}, {64, 5, 3, 7},  {21, 35, 15, 25},
                       {13, 11, 13, 11}, {100, 3, 200, 5}, {17, 19, 7, 19}};

TEST(ResizeFilter, BitExact) {
    std::mt19937_64 rng = zt::seeded_rng("resize filter");
    for (const Case& c : kCases)
        for (int type : {0, 1}) {
            zt::Image<zot8u> s(c.sw, c.sh, 1, zt::misaligned(type));
            s.fill_random(rng);
            zt::Image<zot8u> d(c.dw, c.dh, 1, zt::misaligned(1 - type));
            int size = 0;
            ASSERT_EQ(zotiResizeFilterGetSize_8u_C1R({c.sw, c.sh}, {c.dw, c.dh}, type, &size), StatusOk);
            std::vector<zot8u> block(size_t(size) + 3);
            auto* st = reinterpret_cast<ResizeFilterState*>(block.data());
            ASSERT_EQ(zotiResizeFilterInit_8u_C1R(st, {c.sw, c.sh}, {c.dw, c.dh}, type), StatusOk);
            for (int round = 0; round < 2; ++round) {  // the work area is reused
                ASSERT_EQ(zotiResizeFilter_8u_C1R(s.ptr(), s.step(), {c.sw, c.sh}, d.ptr(), d.step(),
                                                  {c.dw, c.dh}, st),
                          StatusOk);
                ASSERT_TRUE(d.guards_intact());
                const std::vector<int> want = reference(s, c.dw, c.dh, type);
                const std::vector<zot8u> got = d.pixels();
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(int(got[i]), want[i]) << c.sw << "x" << c.sh << "->" << c.dw << "x"
                                                    << c.dh << " type " << type << " at " << i;
            }
        }
}

// The column pass 16 columns at a time: destination widths around one and two groups of 16 (the
// masked last group, the columns at either edge whose taps leave the row), enlarging and reducing,
// ratios with one phase, fewer than 16 and more than 16 phases, of the built-in table and not, a
// reduction with a long row; columns only and both axes; both types, against the rule.
TEST(ResizeFilter, ColumnsBySixteen) {
    struct Ratio {
        int s, d;
    };
    const Ratio ratios[] = {{1, 2}, {1, 3}, {2, 3}, {3, 4}, {9, 16}, {2, 1}, {3, 1}, {4, 3},
                            {16, 9}, {6, 7}, {7, 6}, {17, 33}, {33, 17}, {5, 1}, {1, 1}};
    std::mt19937_64 rng = zt::seeded_rng("resize filter columns");
    for (const Ratio& q : ratios)
        for (int dw : {1, 15, 16, 17, 31, 32, 33, 48, 49, 70}) {
            // The source width of ratio q nearest to dw (at least one).
            const int sw = std::max(1, int(std::lround(double(dw) * q.s / q.d)));
            for (int type : {0, 1})
                for (int dh : {3, 5}) {
                    const int sh = 3;
                    zt::Image<zot8u> s(sw, sh, 1, zt::misaligned((type + dw) % 8));
                    s.fill_random(rng);
                    zt::Image<zot8u> d(dw, dh, 1, zt::misaligned(dh));
                    int size = 0;
                    ASSERT_EQ(zotiResizeFilterGetSize_8u_C1R({sw, sh}, {dw, dh}, type, &size), StatusOk);
                    std::vector<zot8u> block(static_cast<size_t>(size));
                    auto* st = reinterpret_cast<ResizeFilterState*>(block.data());
                    ASSERT_EQ(zotiResizeFilterInit_8u_C1R(st, {sw, sh}, {dw, dh}, type), StatusOk);
                    ASSERT_EQ(zotiResizeFilter_8u_C1R(s.ptr(), s.step(), {sw, sh}, d.ptr(), d.step(), {dw, dh},
                                                      st),
                              StatusOk);
                    ASSERT_TRUE(d.guards_intact());
                    const std::vector<int> want = reference(s, dw, dh, type);
                    const std::vector<zot8u> got = d.pixels();
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_EQ(int(got[i]), want[i]) << sw << "x" << sh << "->" << dw << "x" << dh
                                                        << " type " << type << " at " << i;
                }
        }
}

// A constant image stays constant for every ratio of the table: each row sums to its unit.
TEST(ResizeFilter, ConstantStays) {
    for (const auto& f : kFixed)
        for (int type : {0, 1}) {
            const int sw = f[0] * 3, dw = f[1] * 3;
            zt::Image<zot8u> s(sw, 5), d(dw, 4);
            s.fill(201);
            int size = 0;
            ASSERT_EQ(zotiResizeFilterGetSize_8u_C1R({sw, 5}, {dw, 4}, type, &size), StatusOk);
            std::vector<zot8u> block(static_cast<size_t>(size));
            auto* st = reinterpret_cast<ResizeFilterState*>(block.data());
            ASSERT_EQ(zotiResizeFilterInit_8u_C1R(st, {sw, 5}, {dw, 4}, type), StatusOk);
            ASSERT_EQ(zotiResizeFilter_8u_C1R(s.ptr(), s.step(), {sw, 5}, d.ptr(), d.step(), {dw, 4}, st),
                      StatusOk);
            for (zot8u v : d.pixels()) ASSERT_EQ(v, 201) << f[0] << ":" << f[1];
        }
}

TEST(ResizeFilter, ChecksInOrder) {
    int size = -1;
    EXPECT_EQ(zotiResizeFilterGetSize_8u_C1R({0, 4}, {4, 4}, 2, nullptr), StatusBadSize);
    EXPECT_EQ(zotiResizeFilterGetSize_8u_C1R({4, 4}, {4, 4}, 2, nullptr), StatusUnsupportedMode);
    EXPECT_EQ(zotiResizeFilterGetSize_8u_C1R({4, 4}, {4, 4}, 1, nullptr), StatusNullPointer);
    EXPECT_EQ(zotiResizeFilterGetSize_8u_C1R({1 << 20, 4}, {1, 1 << 14}, 1, &size), StatusSizeOverflow);
    EXPECT_EQ(size, -1);
    // The size: 704 (qx + qy) + 2 ((8 ty + 19) qy down to 16) + 2 ((8 tx + 19) qx down to 16) +
    // Dh (up16(Sw + 2 tx + 2) + up16(Sw)) + up16(Sw) up16(Sh + 2 ty + 2) + 400.
    for (const Case& c : kCases) {
        auto t = [](int64_t S, int64_t D) {
            const int64_t g = std::gcd(S, D);
            return std::make_pair(S > D ? int64_t(3 * (S / g) / double(D / g)) : 3, D / g);
        };
        const auto [tx, qx] = t(c.sw, c.dw);
        const auto [ty, qy] = t(c.sh, c.dh);
        auto up16 = [](int64_t v) { return (v + 15) / 16 * 16; };
        const int64_t want = 704 * (qx + qy) + 2 * ((8 * ty + 19) * qy / 16 * 16) +
                             2 * ((8 * tx + 19) * qx / 16 * 16) +
                             c.dh * (up16(c.sw + 2 * tx + 2) + up16(c.sw)) +
                             up16(c.sw) * up16(c.sh + 2 * ty + 2) + 400;
        ASSERT_EQ(zotiResizeFilterGetSize_8u_C1R({c.sw, c.sh}, {c.dw, c.dh}, 0, &size), StatusOk);
        EXPECT_EQ(size, want) << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh;
    }
    ASSERT_EQ(zotiResizeFilterGetSize_8u_C1R({8, 8}, {4, 4}, 1, &size), StatusOk);
    std::vector<zot8u> block(size_t(size), 0);
    auto* st = reinterpret_cast<ResizeFilterState*>(block.data());
    EXPECT_EQ(zotiResizeFilterInit_8u_C1R(nullptr, {8, 8}, {4, 4}, 5), StatusNullPointer);
    EXPECT_EQ(zotiResizeFilterInit_8u_C1R(st, {8, 0}, {4, 4}, 5), StatusBadSize);
    EXPECT_EQ(zotiResizeFilterInit_8u_C1R(st, {8, 8}, {4, 4}, 5), StatusUnsupportedMode);
    for (zot8u b : block) ASSERT_EQ(b, 0);
    zt::Image<zot8u> s(8, 8), d(4, 4);
    d.fill(9);
    // A state not built: -17 after every other test.
    EXPECT_EQ(zotiResizeFilter_8u_C1R(s.ptr(), s.step(), {8, 8}, d.ptr(), d.step(), {4, 4}, st),
              StatusSpecMismatch);
    ASSERT_EQ(zotiResizeFilterInit_8u_C1R(st, {8, 8}, {4, 4}, 1), StatusOk);
    auto call = [&](const zot8u* src, int ss, ImageSize sz, zot8u* dst, int ds, ImageSize dz,
                    ResizeFilterState* p) { return zotiResizeFilter_8u_C1R(src, ss, sz, dst, ds, dz, p); };
    EXPECT_EQ(call(nullptr, 0, {0, 0}, d.ptr(), 0, {0, 0}, st), StatusNullPointer);
    EXPECT_EQ(call(s.ptr(), s.step(), {8, 8}, nullptr, d.step(), {4, 4}, st), StatusNullPointer);
    EXPECT_EQ(call(s.ptr(), 0, {0, 8}, d.ptr(), 0, {4, 4}, nullptr), StatusNullPointer);
    EXPECT_EQ(call(s.ptr(), 0, {0, 8}, d.ptr(), 0, {0, 4}, st), StatusBadStep);
    EXPECT_EQ(call(s.ptr(), s.step(), {0, 8}, d.ptr(), 0, {0, 4}, st), StatusBadSize);
    EXPECT_EQ(call(s.ptr(), s.step(), {8, 8}, d.ptr(), 0, {0, 4}, st), StatusBadStep);
    EXPECT_EQ(call(s.ptr(), s.step(), {8, 8}, d.ptr(), d.step(), {4, 0}, st), StatusBadSize);
    // Sizes other than the state's would overrun its work area: a state of another kind.
    EXPECT_EQ(call(s.ptr(), s.step(), {8, 8}, d.ptr(), d.step(), {3, 4}, st), StatusSpecMismatch);
    for (zot8u v : d.pixels()) ASSERT_EQ(v, 9);
    std::memset(block.data() + offsetof(ResizeFilterState, id), 0, 4);
    EXPECT_EQ(call(s.ptr(), s.step(), {8, 8}, d.ptr(), d.step(), {4, 4}, st), StatusSpecMismatch);
}

}  // namespace
