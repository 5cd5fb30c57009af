// Every bordered filter on regions from 1x1 up to two pixels beyond its mask on each axis, with
// every border kind it accepts, every set of in-memory sides and the word of all sides in memory,
// against a per-pixel reference in wide arithmetic. A region smaller than its mask makes the
// border reach past the opposite side, so the border rules meet the small-region paths of every
// filter here.
//
// Two border maps, written from the border rules:
//   - built borders (the filters on the bordered-filter driver): the region, widened into memory
//     on the sides declared in memory by the mask's reach, is extended by the kind; a reflection
//     without repeating the edge continues back and forth with period 2 (n - 1) (border_map.h);
//   - the per-pixel reader (the derivative filters): the row first, then the column; a reflected
//     row is -y above the region, lowered to h - 1 when larger unless the rows below are in
//     memory, and 2 (h - 1) - y below it, raised to 0 when negative unless the rows above are in
//     memory; the same by columns.
// In both, a constant border gives the value as soon as a coordinate lies beyond a side not in
// memory, and a side in memory is read as it lies.
//
// Types and layouts: one integer and one float type per filter, one channel and three channels
// where the filter has them. Integer sources hold random values over the whole range; float
// sources hold small integers, so that every sum of the fixed-kernel filters is exact whatever its
// order and the float results compare exactly there as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "border_map.h"
#include "support/image.h"
#include "zotip.h"

namespace {

// --- Border maps -----------------------------------------------------------------------------

enum class Rule { Built, Reader };

// The reader's index along one axis of n pixels; false for the constant value.
bool reader_axis(long& v, long n, int kind, bool lowMem, bool highMem) {
    if (v >= 0 && v < n) return true;
    if (v < 0) {
        if (lowMem) return true;
        if (kind == 6) return false;
        if (kind == 1) v = 0;
        else v = highMem ? -v : std::min(-v, n - 1);
        return true;
    }
    if (highMem) return true;
    if (kind == 6) return false;
    if (kind == 1) v = n - 1;
    else v = lowMem ? 2 * (n - 1) - v : std::max(2 * (n - 1) - v, 0L);
    return true;
}

struct Geo {
    int mw, mh, ax, ay;
    int rx() const { return mw - 1 - ax; }
    int ry() const { return mh - 1 - ay; }
};
Geo centred(int mw, int mh) { return Geo{mw, mh, (mw - 1) / 2, (mh - 1) / 2}; }

// Moves (x, y) in region coordinates to the pixel read for it; false for the constant value.
bool mapped(Rule rule, unsigned word, long w, long h, const Geo& g, long& x, long& y) {
    if (word == 0xF0) return true;
    if (rule == Rule::Built) {
        const zt::filt::BorderMap bm{word, w, h, g.ax, g.ay, g.rx(), g.ry()};
        return bm.source(x, y);
    }
    const int kind = int(word & 0xF);
    const bool inT = word & 0x10, inB = word & 0x20, inL = word & 0x40, inR = word & 0x80;
    // Row first: a constant row gives the value whatever the column.
    if (!reader_axis(y, h, kind, inT, inB)) return false;
    return reader_axis(x, w, kind, inL, inR);
}

// --- One sweep -------------------------------------------------------------------------------

constexpr int kMargin = 6;  // memory around the region, beyond every reach swept

// The window of one output pixel: px(dx, dy) is the source pixel at that offset from the
// output's position, mapped by the border rule.
struct Win {
    std::function<double(int, int)> px;
};

template <class S, class D, int C>
struct Filter {
    std::string name;
    Geo g;
    std::vector<int> kinds;  // border kinds accepted besides the word 0xF0
    Rule rule;
    double tol;              // 0: exact; else a bound relative to 1 + |expected|
    // The call, its buffer allocated by the filter's own size query.
    std::function<StatusCode(const S*, int, D*, int, ImageSize, BorderType, const S*)> call;
    // The expected value of channel ch.
    std::function<double(const Win&, int ch)> ref;
    // The region sizes swept: 1 .. max(mw, mh) + 2 on each axis unless given.
    int maxW = 0, maxH = 0;
};

template <class T, class Rng>
T random_elem(Rng& rng) {
    if constexpr (std::is_floating_point_v<T>) {
        return T(std::uniform_int_distribution<int>(0, 255)(rng));
    } else {
        return T(std::uniform_int_distribution<long>(std::numeric_limits<T>::lowest(),
                                                     std::numeric_limits<T>::max())(rng));
    }
}

template <class T>
double saturate(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return v;
    } else {
        const double lo = double(std::numeric_limits<T>::lowest()), hi = double(std::numeric_limits<T>::max());
        return v < lo ? lo : v > hi ? hi : v;
    }
}

// x / d rounded to nearest with ties to even, for exact integers.
long long div_even(long long s, long long d) {
    if (d < 0) s = -s, d = -d;
    long long q = s / d, r = s % d;
    if (r < 0) q -= 1, r += d;  // floor
    if (2 * r > d || (2 * r == d && (q & 1))) q += 1;
    return q;
}

std::string word_hex(unsigned w) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", w);
    return b;
}

// Sweeps f over every size and border word; reports up to a few mismatches with the values seen
// and expected, and the number of calls whose results differ.
template <class S, class D, int C>
void sweep(const Filter<S, D, C>& f, unsigned seed = 1) {
    std::mt19937_64 rng(seed);
    const int maxW = f.maxW ? f.maxW : std::max(f.g.mw, f.g.mh) + 2;
    const int maxH = f.maxH ? f.maxH : std::max(f.g.mw, f.g.mh) + 2;
    std::vector<unsigned> words{0xF0};
    for (int kind : f.kinds)
        for (unsigned flags = 0; flags < 16; ++flags) words.push_back(unsigned(kind) | flags << 4);
    int bad = 0, reported = 0, calls = 0;
    for (int h = 1; h <= maxH; ++h)
        for (int w = 1; w <= maxW; ++w) {
            // Source with memory around the region, filled at random; the region at (kMargin, kMargin).
            const int SW = w + 2 * kMargin, SH = h + 2 * kMargin;
            std::vector<S> src(size_t(SW) * SH * C);
            for (auto& v : src) v = random_elem<S>(rng);
            const int sstep = SW * C * int(sizeof(S));
            const S* region = src.data() + (size_t(kMargin) * SW + kMargin) * C;
            auto raw = [&](long x, long y, int ch) {
                return double(src[(size_t(y + kMargin) * SW + size_t(x + kMargin)) * C + ch]);
            };
            S vals[C];
            for (auto& v : vals) v = random_elem<S>(rng);
            zt::Image<D> dst(w, h, C);  // its guards stay intact through every call
            for (unsigned word : words) {
                ++calls;
                const StatusCode st = f.call(region, sstep, dst.ptr(), dst.step(), ImageSize{w, h},
                                             BorderType(word), vals);
                const std::string where = f.name + " " + std::to_string(w) + "x" + std::to_string(h) +
                                          " border " + word_hex(word);
                if (st != StatusOk) {
                    ++bad;
                    if (reported++ < 8) ADD_FAILURE() << where << ": status " << st;
                    continue;
                }
                if (!dst.guards_intact()) {
                    ++bad;
                    if (reported++ < 8) ADD_FAILURE() << where << ": wrote outside the region";
                    continue;
                }
                bool callBad = false;
                for (int y = 0; y < h && !callBad; ++y)
                    for (int x = 0; x < w && !callBad; ++x)
                        for (int ch = 0; ch < C; ++ch) {
                            Win win;
                            win.px = [&](int dx, int dy) {
                                long sx = x + dx, sy = y + dy;
                                if (!mapped(f.rule, word, w, h, f.g, sx, sy)) return double(vals[ch]);
                                return raw(sx, sy, ch);
                            };
                            const double want = f.ref(win, ch);
                            const double got = double(dst.at(x, y, ch));
                            const bool ok = f.tol == 0 ? got == want || (std::isnan(got) && std::isnan(want))
                                                       : std::fabs(got - want) <= f.tol * (1 + std::fabs(want));
                            if (!ok) {
                                callBad = true;
                                if (reported++ < 8)
                                    ADD_FAILURE() << where << " at (" << x << ", " << y << ") channel " << ch
                                                  << ": got " << got << ", expected " << want;
                                break;
                            }
                        }
                bad += callBad;
            }
        }
    EXPECT_EQ(bad, 0) << f.name << ": " << bad << " of " << calls << " calls differ";
}

// --- Window rules ----------------------------------------------------------------------------

// sum over the mask of k[j][i] * px(i - ax, j - ay), k row-major.
double weighted(const Win& win, const Geo& g, const std::vector<long long>& k) {
    long double s = 0;
    for (int j = 0; j < g.mh; ++j)
        for (int i = 0; i < g.mw; ++i) s += (long double)k[size_t(j) * g.mw + i] * win.px(i - g.ax, j - g.ay);
    return double(s);
}
// The outer product of a column of weights (down the rows) and a row of weights (along them).
std::vector<long long> outer(const std::vector<long long>& col, const std::vector<long long>& row) {
    std::vector<long long> k;
    for (long long c : col)
        for (long long r : row) k.push_back(c * r);
    return k;
}
std::vector<double> window_values(const Win& win, const Geo& g) {
    std::vector<double> v;
    for (int j = 0; j < g.mh; ++j)
        for (int i = 0; i < g.mw; ++i) v.push_back(win.px(i - g.ax, j - g.ay));
    return v;
}

template <class T>
constexpr int dtype() {
    return std::is_same_v<T, zot8u> ? DataType8u : std::is_same_v<T, zot16s> ? DataType16s
         : std::is_same_v<T, zot16u> ? DataType16u : DataType32f;
}

// A work buffer of n bytes that ends right before an inaccessible page.
struct Buf {
    std::unique_ptr<zt::Image<zot8u>> im;
    explicit Buf(int n) : im(std::make_unique<zt::Image<zot8u>>(std::max(n, 1), 1)) {}
    zot8u* p() { return im->ptr(); }
};

// --- Derivative filters ----------------------------------------------------------------------

using DerivFn8 = StatusCode (*)(const zot8u*, int, zot16s*, int, ImageSize, MaskCode, BorderType, zot8u, zot8u*);
using DerivFn32 = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize, MaskCode, BorderType, zot32f, zot8u*);
using DerivSize = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);

struct DerivOp {
    const char* name;
    DerivFn8 f8;
    DerivFn32 f32;
    DerivSize size;
    int k;                          // 3 or 5
    std::vector<long long> col, row;  // weights down the rows and along them
};

std::vector<DerivOp> deriv_ops() {
    const std::vector<long long> s3{1, 2, 1}, s5{1, 4, 6, 4, 1}, d3{-1, 0, 1}, d5{-1, -2, 0, 2, 1},
        l3{1, 0, -1}, l5{1, 2, 0, -2, -1}, sec3{1, -2, 1}, sec5{1, 0, -2, 0, 1};
    std::vector<DerivOp> ops;
    // Horizontal edges: smoothed along the row, the rows below minus those above. Vertical edges:
    // left minus right (negative: right minus left), smoothed down the column.
    for (int k : {3, 5}) {
        const bool five = k == 5;
        const auto& s = five ? s5 : s3;
        ops.push_back({"SobelHoriz", zotiFilterSobelHorizBorder_8u16s_C1R, zotiFilterSobelHorizBorder_32f_C1R,
                       zotiFilterSobelHorizBorderGetBufferSize, k, five ? d5 : d3, s});
        ops.push_back({"SobelVert", zotiFilterSobelVertBorder_8u16s_C1R, zotiFilterSobelVertBorder_32f_C1R,
                       zotiFilterSobelVertBorderGetBufferSize, k, s, five ? l5 : l3});
        ops.push_back({"SobelNegVert", zotiFilterSobelNegVertBorder_8u16s_C1R, zotiFilterSobelNegVertBorder_32f_C1R,
                       zotiFilterSobelNegVertBorderGetBufferSize, k, s, five ? d5 : d3});
        ops.push_back({"SobelHorizSecond", zotiFilterSobelHorizSecondBorder_8u16s_C1R,
                       zotiFilterSobelHorizSecondBorder_32f_C1R, zotiFilterSobelHorizSecondBorderGetBufferSize,
                       k, five ? sec5 : sec3, s});
        ops.push_back({"SobelVertSecond", zotiFilterSobelVertSecondBorder_8u16s_C1R,
                       zotiFilterSobelVertSecondBorder_32f_C1R, zotiFilterSobelVertSecondBorderGetBufferSize,
                       k, s, five ? sec5 : sec3});
    }
    ops.push_back({"PrewittHoriz", zotiFilterPrewittHorizBorder_8u16s_C1R, zotiFilterPrewittHorizBorder_32f_C1R,
                   zotiFilterPrewittHorizBorderGetBufferSize, 3, d3, {1, 1, 1}});
    ops.push_back({"PrewittVert", zotiFilterPrewittVertBorder_8u16s_C1R, zotiFilterPrewittVertBorder_32f_C1R,
                   zotiFilterPrewittVertBorderGetBufferSize, 3, {1, 1, 1}, l3});
    ops.push_back({"ScharrHoriz", zotiFilterScharrHorizMaskBorder_8u16s_C1R, zotiFilterScharrHorizMaskBorder_32f_C1R,
                   zotiFilterScharrHorizMaskBorderGetBufferSize, 3, d3, {3, 10, 3}});
    ops.push_back({"ScharrVert", zotiFilterScharrVertMaskBorder_8u16s_C1R, zotiFilterScharrVertMaskBorder_32f_C1R,
                   zotiFilterScharrVertMaskBorderGetBufferSize, 3, {3, 10, 3}, d3});
    return ops;
}

template <class S, class D>
Filter<S, D, 1> deriv_filter(const DerivOp& op) {
    const MaskCode mask = op.k == 5 ? Mask5x5 : Mask3x3;
    Filter<S, D, 1> f;
    f.name = std::string(op.name) + (op.k == 5 ? "5x5" : "3x3") + (std::is_same_v<S, zot8u> ? "_8u16s" : "_32f");
    f.g = centred(op.k, op.k);
    f.kinds = {1, 3, 6};
    f.rule = Rule::Reader;
    f.tol = 0;
    // The 5x5 operators have a small-image path up to width 20 and height 4: sweep past both.
    if (op.k == 5) f.maxW = 22, f.maxH = 7;
    f.call = [op, mask](const S* s, int ss, D* d, int ds, ImageSize roi, BorderType b, const S* v) {
        int n = 0;
        const StatusCode q = op.size(roi, mask, dtype<S>(), dtype<D>(), 1, &n);
        if (q != StatusOk) return q;
        Buf buf(n);
        if constexpr (std::is_same_v<S, zot8u>) return op.f8(s, ss, d, ds, roi, mask, b, v[0], buf.p());
        else return op.f32(s, ss, d, ds, roi, mask, b, v[0], buf.p());
    };
    const auto k = outer(op.col, op.row);
    const Geo g = f.g;
    f.ref = [k, g](const Win& w, int) { return saturate<D>(weighted(w, g, k)); };
    return f;
}

TEST(SmallImages, DerivativeFilters) {
    for (const DerivOp& op : deriv_ops()) {
        sweep(deriv_filter<zot8u, zot16s>(op));
        sweep(deriv_filter<zot32f, zot32f>(op));
    }
}

}  // namespace
