// The cubic perspective kernels against per-pixel references written from their rules, bit for
// bit, over maps, tiles, span tables, types and channel counts, guarded images; then the weights
// and the sample against the exact (B, C) cubic in double within a stated bound.
//
// Weights: table entries in double rounded once to f32; Horner or power form in f32 with fused
// multiply-adds. Samples per axis: confined (base rounds Y - 0.5 in the current mode, each tap
// clamped to the limits), based (base trunc(Y) clamped to [lo + 1, hi - 2]), tested (base
// floor(Y), taps outside the limits read the border value). Sums in f32 in the orders each kernel
// states (written out below as expressions, not as data).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "geometry/perspective/cubic.h"
#include "geometry/perspective_fixture.h"
#include "geometry/perspective_ref.h"
#include "support/image.h"

namespace {

namespace persp = zot::persp;
using namespace zf;
using zr::Pos;

// The rows of t are the coefficients of x^3, x^2, x and 1, the columns the taps at offsets -1 to
// +2. The constant row gives the weights at fraction 0: for (0, 0.5) it is 0, 1, 0, 0, so the
// pixel comes back unchanged; for (1, 0) it is 1/6, 2/3, 1/6, 0, which blurs even there.
struct W {
    float t[4][4];
    W(double b, double c) {
        const double v[4][4] = {{-b / 6 - c, 2 - 1.5 * b - c, -2 + 1.5 * b + c, b / 6 + c},
                                {b / 2 + 2 * c, -3 + 2 * b + c, 3 - 2.5 * b - 2 * c, -c},
                                {-b / 2 - c, 0, b / 2 + c, 0},
                                {b / 6, 1 - b / 3, b / 6, 0}};
        // Each entry is formed in double and rounded to float here, once. Forming it in float
        // would round at each step and could change the last bit, which the bitwise comparison
        // would show.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) t[r][k] = float(v[r][k]);
    }
    // Evaluates ((t0 x + t1) x + t2) x + t3 with one rounding per step. It can differ from power
    // in the last bit, so the two forms are not interchangeable in the references.
    void horner(float x, float* w) const {
        for (int k = 0; k < 4; ++k) {
            float h = std::fmaf(t[0][k], x, t[1][k]);
            h = std::fmaf(h, x, t[2][k]);
            w[k] = std::fmaf(h, x, t[3][k]);
        }
    }
    // Rounds x^2 and x^3 first, then adds from the constant term outwards: t2 x + t3, then t1 x^2,
    // then t0 x^3. The cube is x times the rounded square; another grouping could round
    // differently.
    void power(float x, float* w) const {
        const float x2 = x * x;
        const float x3 = x * x2;
        for (int k = 0; k < 4; ++k)
            w[k] = std::fmaf(t[0][k], x3, std::fmaf(t[1][k], x2, std::fmaf(t[2][k], x, t[3][k])));
    }
};

// The product a b is not rounded on its own, just the final sum. In the orders below, what stands
// inside F and what is a plain product therefore decides the last bit.
float F(float a, float b, float c) { return std::fmaf(a, b, c); }

// The sum orders, named as the kernels name them. p[j][k]: tap row j, tap column k (0: offset -1).
enum class Order { Mem, Tested, ReplInt1, Repl32f1, Repl3, Repl4, B3Pair, B3One, B4Pair, B4One, B4f32Pair };

// The orders agree in exact arithmetic and differ in where they round, so no term may be
// regrouped. Most reduce each column with wy into u and then combine across with wx; the two B4
// orders that fill r go across the rows first.
float sum_of(Order o, const float p[4][4], const float* wy, const float* wx) {
    float u[4], r[4];
    // The arguments are column then row, the reverse of p's own indexing.
    auto col = [&](int k, int j) { return p[j][k]; };
    switch (o) {
    case Order::Mem:  // u = chain from row 3 up; pairwise
        for (int k = 0; k < 4; ++k)
            u[k] = F(wy[0], col(k, 0), F(wy[1], col(k, 1), F(wy[2], col(k, 2), wy[3] * col(k, 3))));
        return (wx[0] * u[0] + wx[1] * u[1]) + (wx[2] * u[2] + wx[3] * u[3]);
    // The columns split into rows 0, 1 and rows 2, 3. In each pair the product of the inner row (1
    // or 2) is rounded alone and the outer row is fused onto it.
    case Order::Tested:
        for (int k = 0; k < 4; ++k)
            u[k] = F(wy[0], col(k, 0), wy[1] * col(k, 1)) + F(wy[3], col(k, 3), wy[2] * col(k, 2));
        return (wx[0] * u[0] + wx[1] * u[1]) + (wx[2] * u[2] + wx[3] * u[3]);
    // Differs from Tested in the first pair: here the product of row 0 is rounded alone and row 1
    // is fused onto it.
    case Order::ReplInt1:
        for (int k = 0; k < 4; ++k)
            u[k] = F(wy[1], col(k, 1), wy[0] * col(k, 0)) + F(wy[3], col(k, 3), wy[2] * col(k, 2));
        return (wx[0] * u[0] + wx[1] * u[1]) + (wx[2] * u[2] + wx[3] * u[3]);
    // One chain that starts from the rounded product of row 1 and then fuses rows 3, 2 and 0, in
    // that order.
    case Order::Repl32f1:
        for (int k = 0; k < 4; ++k)
            u[k] = F(wy[0], col(k, 0), F(wy[2], col(k, 2), F(wy[3], col(k, 3), wy[1] * col(k, 1))));
        return (wx[0] * u[0] + wx[1] * u[1]) + (wx[2] * u[2] + wx[3] * u[3]);
    case Order::Repl3:
    case Order::Repl4:
        for (int k = 0; k < 4; ++k)
            u[k] = F(wy[3], col(k, 3), F(wy[2], col(k, 2), F(wy[1], col(k, 1), wy[0] * col(k, 0))));
        // Both orders share the downward chain from row 0 to row 3 and part here: with three
        // channels the taps across are added as two pairs, with four as one fused chain starting
        // at tap 3.
        if (o == Order::Repl3) return F(wx[0], u[0], wx[1] * u[1]) + (wx[2] * u[2] + wx[3] * u[3]);
        return F(wx[0], u[0], F(wx[1], u[1], F(wx[2], u[2], wx[3] * u[3])));
    case Order::B3Pair:
    case Order::B3One:
        for (int k = 0; k < 4; ++k) {
            // The pair and the single form differ in which of rows 0 and 1 is the rounded product
            // that starts the chain; the other one is fused onto it.
            const float a = o == Order::B3Pair ? wy[0] * col(k, 0) : wy[1] * col(k, 1);
            const float b = o == Order::B3Pair ? F(wy[1], col(k, 1), a) : F(wy[0], col(k, 0), a);
            // Column 0 takes row 3 before row 2, the other three columns row 2 before row 3. The
            // exception belongs to the order and must stay for the bits to match.
            u[k] = k == 0 ? F(wy[2], col(k, 2), F(wy[3], col(k, 3), b)) : F(wy[3], col(k, 3), F(wy[2], col(k, 2), b));
        }
        // Taps 2 and 3 are summed first, then the rounded product of tap 1 is added, and tap 0 is
        // fused on last.
        return F(wx[0], u[0], (wx[2] * u[2] + wx[3] * u[3]) + wx[1] * u[1]);
    case Order::B4Pair:
        for (int k = 0; k < 4; ++k)
            u[k] = F(wy[3], col(k, 3), F(wy[2], col(k, 2), F(wy[1], col(k, 1), wy[0] * col(k, 0))));
        return F(wx[0], u[0], wx[1] * u[1]) + F(wx[2], u[2], wx[3] * u[3]);
    case Order::B4One:  // rows first: across (1 0 2 3), down (3 2 1 0)
        for (int j = 0; j < 4; ++j)
            r[j] = F(wx[3], p[j][3], F(wx[2], p[j][2], F(wx[0], p[j][0], wx[1] * p[j][1])));
        return F(wy[0], r[0], F(wy[1], r[1], F(wy[2], r[2], wy[3] * r[3])));
    // Down the rows this is the same chain as B4One. Across, it starts from the rounded product of
    // tap 0 instead of tap 1.
    case Order::B4f32Pair:
        for (int j = 0; j < 4; ++j)
            r[j] = F(wx[3], p[j][3], F(wx[2], p[j][2], F(wx[1], p[j][1], wx[0] * p[j][0])));
        return F(wy[0], r[0], F(wy[1], r[1], F(wy[2], r[2], wy[3] * r[3])));
    }
    // Every enumerator returns inside the switch, so this line just gives the function a value on
    // the path after it.
    return 0;
}

// Float results pass through unchanged, with no clamping. Integer results are rounded to an
// integer first and then saturated to the range of T.
template <class T>
T store(float v) {
    if constexpr (std::is_same_v<T, float>) return v;
    else {
        // The flag false selects rounding in the current mode, true truncation, as in the base
        // computations below. Saturation follows in 64 bits: 300 is stored as 255 in zot8u but as
        // 300 in zot16u, and -5 as 0 in both.
        const long long i = zr::to_i32(double(v), false);
        const long long lo = std::is_same_v<T, zot16s> ? -32768 : 0;
        const long long hi = std::is_same_v<T, zot8u> ? 255 : std::is_same_v<T, zot16u> ? 65535 : 32767;
        return T(i < lo ? lo : i > hi ? hi : i);
    }
}

// Both ends are inclusive. The value is compared as long long before it is narrowed to long.
long clampl(long long v, long lo, long hi) { return v < lo ? lo : v > hi ? hi : long(v); }

// The per-pixel rules, one method for each way to choose the base and treat the edge: each works
// out rows, columns and weights and hands them to put. The struct holds references and pointers
// and owns nothing, so the fixture, the weight table and the border must outlive it.
template <class T, int C>
struct Ref {
    const Fix<T, C>& f;
    const T* origin;
    const W& w;
    const T* border;
    // Source pixel (r, c), also one row or column outside the image (the padding holds values).
    float s(long r, long c, int ch) const {
        // Rows are a byte step apart, so the address is formed in bytes; r = -1 or c = -1 moves
        // back into the padding around origin. The value is copied out with memcpy, which needs no
        // alignment.
        const auto* base = reinterpret_cast<const unsigned char*>(origin);
        T v;
        std::memcpy(&v, base + r * f.src.step() + (c * C + ch) * long(sizeof(T)), sizeof(T));
        return float(v);
    }
    // A null out means that no tap reads the border. Otherwise out[4 j + k] belongs to row j and
    // column k, and a tap marked there is never fetched from the source, so its coordinates may
    // lie far outside the image. All channels share the weights.
    void put(const long rows[4], const long cols[4], const bool* out, const float* wy, const float* wx,
             Order o, T* dst) const {
        for (int ch = 0; ch < C; ++ch) {
            float p[4][4];
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    p[j][k] = out && out[4 * j + k] ? float(border[ch]) : s(rows[j], cols[k], ch);
            dst[ch] = store<T>(sum_of(o, p, wy, wx));
        }
    }
    void confined(const Pos& q, Order o, long loY, long loX, long hiY, long hiX, T* dst) const {
        // For Y = 3.7 the base is round(3.2) = 3 and the fraction 0.7. For Y = 3 to nearest, 2.5
        // goes to the even 2 and the fraction is 1, so the weight moves to the third tap, again
        // row 3.
        const long long by = zr::to_i32(q.y - 0.5, false), bx = zr::to_i32(q.x - 0.5, false);
        float wy[4], wx[4];
        w.power(float(q.y - double(by)), wy);
        w.power(float(q.x - double(bx)), wx);
        long rows[4], cols[4];
        for (int j = 0; j < 4; ++j) {
            // The offset is added modulo 2^32 before the clamp: from base 2147483647 the next tap
            // wraps to -2147483648 and lands on the low limit, not the high one. The fraction
            // above comes from the unclamped base, so clamping just repeats edge pixels.
            rows[j] = clampl(int32_t(uint32_t(by) + uint32_t(j - 1)), loY, hiY);
            cols[j] = clampl(int32_t(uint32_t(bx) + uint32_t(j - 1)), loX, hiX);
        }
        put(rows, cols, nullptr, wy, wx, o, dst);
    }
    void based(const Pos& q, Order o, bool power, long loY, long loX, long hiY, long hiX, T* dst) const {
        long long by = zr::to_i32(q.y, true), bx = zr::to_i32(q.x, true);
        by = std::min<long long>(std::max<long long>(by, loY + 1), hiY - 2);
        // The clamp keeps all four taps, base - 1 to base + 2, inside the limits. The fraction is
        // taken after it and may leave 0 .. 1: position 31 with high limit 32 gets base 30 and
        // fraction 1, position 0.5 with low limit 0 gets base 1 and fraction -0.5.
        bx = std::min<long long>(std::max<long long>(bx, loX + 1), hiX - 2);
        float wy[4], wx[4];
        const float ty = float(q.y - double(by)), tx = float(q.x - double(bx));
        if (power) w.power(ty, wy), w.power(tx, wx);
        else w.horner(ty, wy), w.horner(tx, wx);
        long rows[4], cols[4];
        for (int j = 0; j < 4; ++j) rows[j] = long(by) + j - 1, cols[j] = long(bx) + j - 1;
        put(rows, cols, nullptr, wy, wx, o, dst);
    }
    void tested(const Pos& q, long hiY, long hiX, T* dst) const {
        // Floor, unlike truncation, keeps the fraction from being negative left of and above the
        // image: Y = -0.25 gives base -1, fraction 0.75 and rows -2 to 1, of which the first two
        // read the border.
        const double fy = std::floor(q.y), fx = std::floor(q.x);
        const long long by = zr::to_i32(fy, true), bx = zr::to_i32(fx, true);
        float wy[4], wx[4];
        w.power(float(q.y - fy), wy);
        w.power(float(q.x - fx), wx);
        long rows[4], cols[4];
        bool out[16];
        for (int j = 0; j < 4; ++j) {
            rows[j] = long(by) + j - 1;
            cols[j] = long(bx) + j - 1;
        }
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                out[4 * j + k] = !(rows[j] >= 0 && rows[j] <= hiY && cols[k] >= 0 && cols[k] <= hiX);
        put(rows, cols, out, wy, wx, Order::Tested, dst);
    }
};

// The order outside the inner span depends on type and channel count alone, not on the pixel's
// place in the row.
template <class T, int C>
Order confined_order() {
    if (C == 3) return Order::Repl3;
    if (C == 4) return Order::Repl4;
    return std::is_same_v<T, float> ? Order::Repl32f1 : Order::ReplInt1;
}
// Based sample in the replicated and transparent kernels: order and weight form.
template <class T, int C>
std::pair<Order, bool> based_order(long i, long n) {
    // Pixels of a run are taken in pairs, and an odd run leaves its last pixel single: with n = 5,
    // pixels 0 to 3 are paired and pixel 4 is single; with n = 1 the one pixel is single. The
    // second member of the result is true for the power form, false for Horner.
    const bool one = (n % 2 == 1) && i == n - 1;
    if (C == 1) return {Order::Mem, false};
    if (C == 3) return {one ? Order::B3One : Order::B3Pair, false};
    if (std::is_same_v<T, float>) return {one ? Order::B4One : Order::B4f32Pair, one};
    return {one ? Order::B4One : Order::B4Pair, one && !std::is_same_v<T, zot8u>};
}

// The suite is instantiated for the eleven type and channel pairs listed below; zot16u with three
// channels is not among them.
template <class P>
class PerspectiveCubic : public ::testing::Test {};
using All = ::testing::Types<Types<zot8u, 1>, Types<zot8u, 3>, Types<zot8u, 4>, Types<zot16u, 1>,
                             Types<zot16u, 4>, Types<zot16s, 1>, Types<zot16s, 3>, Types<zot16s, 4>,
                             Types<zot32f, 1>, Types<zot32f, 3>, Types<zot32f, 4>>;
TYPED_TEST_SUITE(PerspectiveCubic, All);

// For each map, tile and kernel kind the wanted image is built pixel by pixel from Ref, the kernel
// runs on the same spans, and the whole destination is compared. Kinds 0 to 3 are in memory,
// constant, replicated and transparent.
TYPED_TEST(PerspectiveCubic, FourKernelsMatchThePerPixelRule) {
    using T = typename TypeParam::type;
    constexpr int C = TypeParam::channels;
    auto rng = zt::seeded_rng("perspective cubic");
    // The values differ by channel (90, 103, 116, 129), so a kernel that mixed up border channels
    // would not match.
    T border[C];
    for (int ch = 0; ch < C; ++ch) border[ch] = T(90 + 13 * ch);
    const double params[][2] = {{0.0, 0.5}, {1.0 / 3, 1.0 / 3}, {1.0, 0.0}};
    // The source is the interior of a guarded image one pixel larger on every side, so that the
    // in-memory kernels may read one row and column outside it.
    constexpr int SW = 40, SH = 33;
    for (const auto& c : kMaps)
        for (const Tile& t : kTiles)
            for (int kind = 0; kind < 4; ++kind) {
                // The index shifts with tile and kind: tile 0 uses pairs 0, 1, 2, 0 for kinds 0 to
                // 3, tile 1 uses 1, 2, 0, 1. Any three tiles in a row thus take a kind through all
                // three pairs.
                const double* bc = params[(&t - kTiles + kind) % 3];
                Fix<T, C> f(SW + 2, SH + 2, 64, 48, rng);
                const T* origin = &f.src.at(1, 1);
                const W w(bc[0], bc[1]);
                const Ref<T, C> ref{f, origin, w, border};
                const long limX = SW - 1, limY = SH - 1;
                // Inner pixels have rows in 1 .. 31 and columns in 1 .. 38. At row 31 the last tap
                // is row 33, one past the image: kind 0 reads it from the padding, while the kinds
                // limited to row 32 pull the base back to 30.
                const Spans in = inner_of(c, t.x0, t.x1, t.r0, t.r1, [&](const Pos& p) {
                    return p.y >= 1 && p.x >= 1 && p.y <= limY - 1 && p.x <= limX - 1;
                });
                const Spans out = random_spans(t.r0 + 1, t.r1, t.x0, t.x1, rng);
                Spans inn = in;
                if (inn.first < out.first) {
                    // The inner rows must lie within the outer rows. The table holds two ints per
                    // row, so with inner rows 2 to 6 and outer rows from 4, k is 2 and four ints
                    // are dropped. The minimum stops the erase at the end of the table when no
                    // inner row remains.
                    const int k = std::min(out.first - inn.first, inn.last - inn.first + 1);
                    inn.t.erase(inn.t.begin(), inn.t.begin() + 2 * k);
                    inn.first += k;
                    // An empty set of rows is written as last = first - 1 with an empty table.
                    if (inn.first > inn.last) inn = Spans{t.r0, t.r0 - 1, {}};
                }
                if (inn.last > out.last) {
                    inn.t.resize(size_t(2 * std::max(0, out.last - inn.first + 1)));
                    inn.last = out.last;
                    if (inn.first > inn.last) inn = Spans{t.r0, t.r0 - 1, {}};
                }
                // The transparent kernel's limits: left and top sides in memory on odd tiles.
                const bool mem = (&t - kTiles) % 2 == 1;
                // Odd tiles get columns -1 .. 40 and rows -1 .. 32, even tiles columns 0 .. 39 and
                // rows 0 .. 32. The extra columns and the extra row lie in the one-pixel padding.
                const long minX = mem ? -1 : 0, minY = mem ? -1 : 0, tlimX = mem ? SW : limX, tlimY = limY;
                // The wanted image starts as the destination was before the call, so a pixel that
                // the kernel should leave alone is checked as well.
                std::vector<T> want = f.before;
                auto px = [&](long x, long y) { return &want[(y * f.dw + x) * C]; };
                char* dst0 = reinterpret_cast<char*>(f.dst.ptr());
                StatusCode st = 0, want_st = 0;
                long count = 0;
                if (kind == 0) {  // in memory, limits are the source width and height
                    for (int y = in.first; y <= in.last; ++y) {
                        const long a = std::max(in.at(y)[0], t.x0), b = std::min(in.at(y)[1], t.x1);
                        // The second argument is the first row handed to the kernel: in.first
                        // here, t.r0 and out.first for the other kinds. Positions are compared
                        // through their bits, so reference and kernel have to start from the same
                        // row.
                        const auto p = zr::row_positions(c, in.first, y, a, b);
                        for (long x = a; x <= b; ++x, ++count)
                            ref.based(p[x - a], Order::Mem, false, -1, -1, SH, SW, px(x, y));
                    }
                    // The in-memory and transparent kernels report 30 when no pixel was written;
                    // the other two are expected to return 0 even then.
                    want_st = count ? 0 : 30;
                    // The destination pointer is moved to the first row but not to the first
                    // column, since x0, x1 and the spans count from column 0.
                    st = persp::c_mem<T, C>(origin, f.src.step(), dst0 + long(in.first) * f.dst.step(),
                                            f.dst.step(), t.x0, t.x1, in.first, in.last, in.t.data(), c,
                                            SW, SH, f.work, bc[0], bc[1]);
                } else if (kind == 2) {  // replicated: every tile pixel
                    for (int y = t.r0; y <= t.r1; ++y) {
                        const auto p = zr::row_positions(c, t.r0, y, t.x0, t.x1);
                        long s = t.x1 + 1, e = t.x1;
                        if (in.has(y)) {
                            e = std::min(in.at(y)[1], t.x1);
                            // The end is clipped first and the start tested against it, so a span
                            // wholly right of the tile becomes the empty run x1 + 1 .. x1 instead
                            // of a start far beyond the end.
                            s = in.at(y)[0] > e ? t.x1 + 1 : std::max(in.at(y)[0], t.x0);
                        }
                        for (long x = t.x0; x <= t.x1; ++x) {
                            if (x >= s && x <= e) {
                                // The place in the run counts from the clipped start s, since
                                // clipping can change which pixel is the single last one.
                                const auto o = based_order<T, C>(x - s, e - s + 1);
                                ref.based(p[x - t.x0], o.first, o.second, 0, 0, limY, limX, px(x, y));
                            } else {
                                ref.confined(p[x - t.x0], confined_order<T, C>(), 0, 0, limY, limX, px(x, y));
                            }
                        }
                    }
                    st = persp::c_repl<T, C>(origin, f.src.step(), dst0 + long(t.r0) * f.dst.step(),
                                             f.dst.step(), t.x0, t.x1, t.r0, t.r1, in.first, in.last,
                                             in.t.data(), c, int(limX), int(limY), f.work, bc[0], bc[1]);
                } else {  // constant (1) and transparent (3): the outer spans
                    for (int y = out.first; y <= out.last; ++y) {
                        const long e = std::min(out.at(y)[1], t.x1);
                        const long s = out.at(y)[0] > e ? t.x1 + 1 : std::max(out.at(y)[0], t.x0);
                        const auto p = zr::row_positions(c, out.first, y, s, e);
                        long is = e + 1, ie = e;
                        if (inn.has(y)) {
                            // The inner run is clipped to the outer one of the same row. Where a
                            // row has no inner span, is = e + 1 leaves no pixel in the middle.
                            ie = std::min<long>(inn.at(y)[1], e);
                            is = inn.at(y)[0] > ie ? e + 1 : std::max<long>(inn.at(y)[0], s);
                        }
                        for (long x = s; x <= e; ++x, ++count) {
                            const bool mid = x >= is && x <= ie;
                            if (kind == 1) {
                                if (mid) ref.based(p[x - s], Order::Mem, false, 0, 0, limY, limX, px(x, y));
                                else ref.tested(p[x - s], limY, limX, px(x, y));
                            } else if (mid) {
                                // Pairing restarts at the inner run, so the index counts from is
                                // and not from s.
                                const auto o = based_order<T, C>(x - is, ie - is + 1);
                                ref.based(p[x - s], o.first, o.second, minY, minX, tlimY, tlimX, px(x, y));
                            } else {
                                ref.confined(p[x - s], confined_order<T, C>(), minY, minX, tlimY, tlimX, px(x, y));
                            }
                        }
                    }
                    char* d = dst0 + long(out.first) * f.dst.step();
                    if (kind == 1) {
                        st = persp::c_const<T, C>(origin, f.src.step(), d, f.dst.step(), t.x0, t.x1,
                                                  out.first, out.last, out.t.data(), inn.first, inn.last,
                                                  inn.t.data(), c, int(limX), int(limY), border, f.work,
                                                  bc[0], bc[1]);
                    } else {
                        want_st = count ? 0 : 30;
                        // The kernel takes its limits as x low, x high, y low, y high, while the
                        // reference methods take y low, x low, y high, x high.
                        st = persp::c_transp<T, C>(origin, f.src.step(), d, f.dst.step(), t.x0, t.x1,
                                                   out.first, out.last, out.t.data(), inn.first, inn.last,
                                                   inn.t.data(), c, int(minX), int(tlimX), int(minY),
                                                   int(tlimY), f.work, bc[0], bc[1]);
                    }
                }
                SCOPED_TRACE(testing::Message() << "kind " << kind << " tile " << t.x0 << ".." << t.x1
                                                << " map " << (&c - kMaps));
                EXPECT_EQ(st, want_st);
                const auto got = f.dst.pixels();
                // Elements are compared by their bytes, so for floats 0 and -0 count as different.
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_TRUE(std::memcmp(&got[i], &want[i], sizeof(T)) == 0)
                        << "element " << i << " pixel (" << (i / C) % f.dw << ", " << (i / C) / f.dw
                        << ") got " << double(got[i]) << " want " << double(want[i]);
                EXPECT_TRUE(f.dst.guards_intact());
            }
}

// The weights against the (B, C) cubic in double: at t, taps -1 .. +2 at distances 1 + t, t,
// 1 - t, 2 - t; both forms within 4e-7 over a grid of fractions.
double mn(double x, double b, double c) {
    x = std::fabs(x);
    // The two pieces meet at x = 1, where both give b / 6, and the outer one reaches 0 at x = 2.
    // At x = 0 the value is 1 - b / 3.
    if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
    return 0;
}

// Tests the kernels' own table against the formula, without the copy in W, so a mistake shared by
// both tables would still show.
TEST(PerspectiveCubicWeights, BothFormsAreTheCubicWithinSinglePrecision) {
    for (const auto& bc : {std::pair{0.0, 0.5}, std::pair{1.0 / 3, 1.0 / 3}, std::pair{1.0, 0.0}}) {
        const persp::CubicTable tab(bc.first, bc.second);
        for (int i = 0; i <= 64; ++i) {
            // Sixty-fourths are exact in float, and so are the distances formed from them. The
            // grid includes t = 1, where the distances are 2, 1, 0, 1.
            const float t = float(i) / 64;
            float h[4], p[4];
            tab.horner(t, h);
            tab.power(t, p);
            const double d[4] = {1 + t, t, 1 - t, 2 - t};
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(h[k], mn(d[k], bc.first, bc.second), 4e-7) << t << " " << k;
                EXPECT_NEAR(p[k], mn(d[k], bc.first, bc.second), 4e-7) << t << " " << k;
            }
        }
    }
}

// Worked cases: B = 0 at an integer position reproduces the pixel; the tested sample far outside
// gives the border value; a based base is pulled in (row 0.5 with limits 0 .. lim gives base 1).
TEST(PerspectiveCubicEdge, WorkedValues) {
    // The 64 values are all different and reach 231 at most, so none wraps; src[3][5] is 105.
    zot8u src[8][8];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) src[r][c] = zot8u(r * 30 + c * 3);
    alignas(32) double work[64];
    const zot8u b = 77;
    // Each pair is the first and last column of the single row; a first column after the last
    // makes the row empty.
    const int span[2] = {0, 0}, none[2] = {1, 0};
    zot8u d = 0;
    const double at35[9] = {0, 0, 5, 0, 0, 3, 0, 0, 1};  // every pixel maps to (row 3, column 5)
    // The pixel is in the inner span: base row 3 and column 5, the largest base allowed with limit
    // 7, both fractions 0, weights 0, 1, 0, 0.
    persp::c_const<zot8u, 1>(src, 8, &d, 1, 0, 0, 0, 0, span, 0, 0, span, at35, 7, 7, &b, work, 0.0, 0.5);
    EXPECT_EQ(d, src[3][5]);
    const double far[9] = {0, 0, 20, 0, 0, -9, 0, 0, 1};
    // Position row -9, column 20 puts all sixteen taps outside 0 .. 7, and the weights add up to 1
    // within rounding, so the border value 77 returns. The inner rows 0 .. -1 are empty, which
    // sends the pixel to the tested sample.
    persp::c_const<zot8u, 1>(src, 8, &d, 1, 0, 0, 0, 0, span, 0, -1, none, far, 7, 7, &b, work, 1.0 / 3, 1.0 / 3);
    EXPECT_EQ(d, 77);
    // Transparent, one-column tile: a written pixel counts, so the kernel reports 0, not 30.
    d = 0;
    const StatusCode st = persp::c_transp<zot8u, 1>(src, 8, &d, 1, 0, 0, 0, 0, span, 0, -1, none, at35,
                                                     0, 7, 0, 7, work, 0.0, 0.5);
    EXPECT_EQ(st, 0);
    // With no inner span this is the confined sample: 2.5 and 4.5 round to the even bases 2 and 4,
    // both fractions are 1, and the weights 0, 0, 1, 0 pick row 3, column 5.
    EXPECT_EQ(d, src[3][5]);
}

}  // namespace
