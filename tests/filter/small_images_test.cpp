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
//   - the per-pixel reader (the derivative filters; the local binary patterns take the nearest
//     row and column whatever the kind): the row first, then the column; a reflected
//     row is -y above the region, lowered to h - 1 when larger unless the rows below are in
//     memory, and 2 (h - 1) - y below it, raised to 0 when negative unless the rows above are in
//     memory; the same by columns.
// In both, a constant border gives the value as soon as a coordinate lies beyond a side not in
// memory, and a side in memory is read as it lies.
//
// Types and layouts: one integer and one float type per filter (8u, or 8u to 16s, and 32f), one
// channel and a multi-channel layout where the filter has one (three channels; four with alpha
// for the box, fixed-kernel, maximum, minimum and median filters, whose alpha must stay as it
// was). Filters that run in place are also called with the destination equal to the source. The
// Wiener filter has no border word: its windows lie in memory, the word 0xF0 of the sweep.
// Integer sources hold random values over the whole range; float sources hold small integers, so
// that every sum of the fixed-kernel filters is exact whatever its order and the float results
// compare exactly there as well. Destinations and work buffers end at an inaccessible page.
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
#include "filter/type_code.h"
#include "support/image.h"
#include "zotip.h"

namespace {

// --- Border maps -----------------------------------------------------------------------------

enum class Rule { Built, Reader, Nearest };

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
    const int kind = rule == Rule::Nearest ? 1 : int(word & 0xF);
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
    const double* ext;  // the source extended by the rule, kMargin pixels around the region
    long stride;        // its pixels a row
    int C, ch;          // channels; the one being checked
    long x, y;          // the output's position
    double pxc(int dx, int dy, int k) const {
        return ext[(size_t(y + dy + kMargin) * size_t(stride) + size_t(x + dx + kMargin)) * size_t(C) + size_t(k)];
    }
    double px(int dx, int dy) const { return pxc(dx, dy, ch); }
};

template <class S, class D, int C>
struct Filter {
    std::string name;
    Geo g;
    std::vector<int> kinds;  // border kinds accepted besides the word 0xF0
    Rule rule;
    double tol;              // 0: exact; else a bound relative to 1 + |expected|
    double atol = 0;         // and an absolute bound added to it
    bool inPlace = false;    // also called with the destination equal to the source
    bool undecided = false;  // an expected NaN: too close to call, not compared
    bool alpha = false;      // four channels, the fourth never written
    // The call, its buffer allocated by the filter's own size query.
    std::function<StatusCode(const S*, int, D*, int, ImageSize, BorderType, const S*)> call;
    // The expected value of channel ch.
    std::function<double(const Win&, int ch)> ref;
    // The region sizes swept: 1 .. max(mw, mh) + 2 on each axis unless given.
    int maxW = 0, maxH = 0;
    std::vector<int> widths;  // or these widths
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
    EXPECT_LE(std::max({f.g.ax, f.g.ay, f.g.rx(), f.g.ry()}), kMargin);
    const int maxW = f.maxW ? f.maxW : std::max(f.g.mw, f.g.mh) + 2;
    const int maxH = f.maxH ? f.maxH : std::max(f.g.mw, f.g.mh) + 2;
    std::vector<unsigned> words{0xF0};
    for (int kind : f.kinds)
        for (unsigned flags = 0; flags < 16; ++flags) words.push_back(unsigned(kind) | flags << 4);
    int bad = 0, reported = 0, calls = 0;
    std::vector<int> widths = f.widths;
    if (widths.empty())
        for (int w = 1; w <= maxW; ++w) widths.push_back(w);
    for (int h = 1; h <= maxH; ++h)
        for (int w : widths) {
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
            // Compares every pixel of one call with the reference; false on the first mismatch.
            // Alpha layouts: the destination's alpha stays as it was (0 out of place, the source's
            // in place).
            std::vector<double> ext(size_t(SW) * SH * C);
            auto check = [&](const std::string& where, unsigned word, bool inplace, auto got) {
                for (long y = -kMargin; y < h + kMargin; ++y)
                    for (long x = -kMargin; x < w + kMargin; ++x)
                        for (int k = 0; k < C; ++k) {
                            long sx = x, sy = y;
                            ext[(size_t(y + kMargin) * SW + size_t(x + kMargin)) * C + k] =
                                mapped(f.rule, word, w, h, f.g, sx, sy) ? raw(sx, sy, k) : double(vals[k]);
                        }
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int ch = 0; ch < C; ++ch) {
                            const Win win{ext.data(), SW, C, ch, x, y};
                            const bool alpha = f.alpha && ch == 3;
                            const double want = alpha ? (inplace ? raw(x, y, 3) : 0.0) : f.ref(win, ch);
                            const double seen = got(x, y, ch);
                            if (f.undecided && std::isnan(want)) continue;
                            const bool ok = f.tol == 0 && f.atol == 0
                                                ? seen == want || (std::isnan(seen) && std::isnan(want))
                                                : std::fabs(seen - want) <= f.tol * (1 + std::fabs(want)) + f.atol;
                            if (!ok) {
                                if (reported++ < 8)
                                    ADD_FAILURE() << where << " at (" << x << ", " << y << ") channel " << ch
                                                  << ": got " << seen << ", expected " << want;
                                return false;
                            }
                        }
                return true;
            };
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
                bad += !check(where, word, false, [&](int x, int y, int ch) { return double(dst.at(x, y, ch)); });
                if constexpr (std::is_same_v<S, D>) {
                    if (!f.inPlace) continue;
                    // In place: the source and its memory around it copied, the region filtered over
                    // itself; the memory around it stays as it was.
                    ++calls;
                    std::vector<S> img = src;
                    S* r = img.data() + (region - src.data());
                    const std::string here = where + " in place";
                    const StatusCode si = f.call(r, sstep, r, sstep, ImageSize{w, h}, BorderType(word), vals);
                    if (si != StatusOk) {
                        ++bad;
                        if (reported++ < 8) ADD_FAILURE() << here << ": status " << si;
                        continue;
                    }
                    bool outside = false;
                    for (int y = -kMargin; y < h + kMargin; ++y)
                        for (int x = -kMargin; x < w + kMargin; ++x)
                            if (x < 0 || y < 0 || x >= w || y >= h)
                                for (int ch = 0; ch < C; ++ch) {
                                    const size_t i = (size_t(y + kMargin) * SW + size_t(x + kMargin)) * C + ch;
                                    outside |= std::memcmp(&img[i], &src[i], sizeof(S)) != 0;
                                }
                    if (outside) {
                        ++bad;
                        if (reported++ < 8) ADD_FAILURE() << here << ": wrote outside the region";
                        continue;
                    }
                    bad += !check(here, word, true, [&](int x, int y, int ch) {
                        return double(img[(size_t(y + kMargin) * SW + size_t(x + kMargin)) * C + ch]);
                    });
                }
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

using zt::filt::type_code;

// A work buffer of n bytes that ends right before an inaccessible page; kept while calls ask for
// the same size (the calls of one region size), its contents left by the call before.
zot8u* work(int n) {
    static int last = -1;
    static std::unique_ptr<zt::Image<zot8u>> im;
    if (n != last) im = std::make_unique<zt::Image<zot8u>>(std::max(n, 1), 1), last = n;
    return im->ptr();
}

// --- Derivative filters ----------------------------------------------------------------------

using DerivFn8 = StatusCode (*)(const zot8u*, int, zot16s*, int, ImageSize, MaskCode, BorderType, zot8u, zot8u*);
using DerivFn32 = StatusCode (*)(const zot32f*, int, zot32f*, int, ImageSize, MaskCode, BorderType, zot32f, zot8u*);
using DerivFn16 = StatusCode (*)(const zot16s*, int, zot16s*, int, ImageSize, MaskCode, BorderType, zot16s, zot8u*);
using DerivSize = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);

struct DerivOp {
    const char* name;
    DerivFn8 f8;
    DerivFn32 f32;
    DerivSize size;
    DerivFn16 f16;                  // the 16s form, where there is one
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
                       zotiFilterSobelHorizBorderGetBufferSize, zotiFilterSobelHorizBorder_16s_C1R, k, five ? d5 : d3, s});
        ops.push_back({"SobelVert", zotiFilterSobelVertBorder_8u16s_C1R, zotiFilterSobelVertBorder_32f_C1R,
                       zotiFilterSobelVertBorderGetBufferSize, zotiFilterSobelVertBorder_16s_C1R, k, s, five ? l5 : l3});
        ops.push_back({"SobelNegVert", zotiFilterSobelNegVertBorder_8u16s_C1R, zotiFilterSobelNegVertBorder_32f_C1R,
                       zotiFilterSobelNegVertBorderGetBufferSize, nullptr, k, s, five ? d5 : d3});
        ops.push_back({"SobelHorizSecond", zotiFilterSobelHorizSecondBorder_8u16s_C1R,
                       zotiFilterSobelHorizSecondBorder_32f_C1R, zotiFilterSobelHorizSecondBorderGetBufferSize, nullptr,
                       k, five ? sec5 : sec3, s});
        ops.push_back({"SobelVertSecond", zotiFilterSobelVertSecondBorder_8u16s_C1R,
                       zotiFilterSobelVertSecondBorder_32f_C1R, zotiFilterSobelVertSecondBorderGetBufferSize, nullptr,
                       k, s, five ? sec5 : sec3});
    }
    ops.push_back({"PrewittHoriz", zotiFilterPrewittHorizBorder_8u16s_C1R, zotiFilterPrewittHorizBorder_32f_C1R,
                   zotiFilterPrewittHorizBorderGetBufferSize, zotiFilterPrewittHorizBorder_16s_C1R, 3, d3, {1, 1, 1}});
    ops.push_back({"PrewittVert", zotiFilterPrewittVertBorder_8u16s_C1R, zotiFilterPrewittVertBorder_32f_C1R,
                   zotiFilterPrewittVertBorderGetBufferSize, zotiFilterPrewittVertBorder_16s_C1R, 3, {1, 1, 1}, l3});
    ops.push_back({"ScharrHoriz", zotiFilterScharrHorizMaskBorder_8u16s_C1R, zotiFilterScharrHorizMaskBorder_32f_C1R,
                   zotiFilterScharrHorizMaskBorderGetBufferSize, zotiFilterScharrHorizMaskBorder_16s_C1R, 3, d3, {3, 10, 3}});
    ops.push_back({"ScharrVert", zotiFilterScharrVertMaskBorder_8u16s_C1R, zotiFilterScharrVertMaskBorder_32f_C1R,
                   zotiFilterScharrVertMaskBorderGetBufferSize, zotiFilterScharrVertMaskBorder_16s_C1R, 3, {3, 10, 3}, d3});
    return ops;
}

template <class S, class D>
Filter<S, D, 1> deriv_filter(const DerivOp& op) {
    const MaskCode mask = op.k == 5 ? Mask5x5 : Mask3x3;
    Filter<S, D, 1> f;
    f.name = std::string(op.name) + (op.k == 5 ? "5x5" : "3x3") +
             (std::is_same_v<S, zot8u> ? "_8u16s" : std::is_same_v<S, zot16s> ? "_16s" : "_32f");
    f.g = centred(op.k, op.k);
    f.kinds = {1, 3, 6};
    f.rule = Rule::Reader;
    f.tol = 0;
    f.inPlace = true;  // 16s and 32f (8u sources have another destination type)
    // The 5x5 operators have a small-image path up to width 20 and height 4: past both, and the
    // widths around 20.
    if (op.k == 5) f.widths = {1, 2, 3, 4, 5, 6, 7, 19, 20, 21, 22}, f.maxH = 7;
    // The 3x3 ones up to width 16 and height 1: the widths around 16 too.
    if (op.k == 3) f.widths = {1, 2, 3, 4, 5, 15, 16, 17, 18};
    f.call = [op, mask](const S* s, int ss, D* d, int ds, ImageSize roi, BorderType b, const S* v) {
        int n = 0;
        const StatusCode q = op.size(roi, mask, type_code<S>(), type_code<D>(), 1, &n);
        if (q != StatusOk) return q;
        if constexpr (std::is_same_v<S, zot8u>) return op.f8(s, ss, d, ds, roi, mask, b, v[0], work(n));
        else if constexpr (std::is_same_v<S, zot16s>) return op.f16(s, ss, d, ds, roi, mask, b, v[0], work(n));
        else return op.f32(s, ss, d, ds, roi, mask, b, v[0], work(n));
    };
    const auto k = outer(op.col, op.row);
    const Geo g = f.g;
    f.ref = [k, g](const Win& w, int) { return saturate<D>(weighted(w, g, k)); };
    return f;
}

// A region of 3x2 pixels, rows {10, 20, 30} and {1, 2, 4}, reflected: output row 1 reads rows
// 1, 0, 1, 0, 0 (row 3 is 2 (h - 1) - 3 = -1, raised to 0) and row 0 rows 1, 1, 0, 1, 0 (row -2
// lowered to 1), so with the weights -1, -2, 0, 2, 1 down the column both rows are R0 - R1, the
// row values of rows 0 and 1. Columns -2 .. 4 read columns 2, 1, 0, 1, 2, 1, 0, so with the
// weights 1, 4, 6, 4, 1: R0 = 280, 320, 360 and R1 = 30, 36, 42, giving 250, 284, 318 in both rows.
TEST(SmallImages, SobelHoriz5x5OverTwoRowsReflected) {
    const zot8u s8[6] = {10, 20, 30, 1, 2, 4};
    const zot32f s32[6] = {10, 20, 30, 1, 2, 4};
    const double want[3] = {250, 284, 318};
    int n = 0;
    ASSERT_EQ(StatusOk, zotiFilterSobelHorizBorderGetBufferSize({3, 2}, Mask5x5, DataType8u, DataType16s, 1, &n));
    std::vector<zot8u> buf(static_cast<size_t>(n));
    zot16s d16[6] = {};
    ASSERT_EQ(StatusOk, zotiFilterSobelHorizBorder_8u16s_C1R(s8, 3, d16, 6, {3, 2}, Mask5x5, BorderReflect, 0, buf.data()));
    ASSERT_EQ(StatusOk, zotiFilterSobelHorizBorderGetBufferSize({3, 2}, Mask5x5, DataType32f, DataType32f, 1, &n));
    buf.assign(size_t(n), 0);
    zot32f d32[6] = {};
    ASSERT_EQ(StatusOk, zotiFilterSobelHorizBorder_32f_C1R(s32, 12, d32, 12, {3, 2}, Mask5x5, BorderReflect, 0, buf.data()));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(double(d16[y * 3 + x]), want[x]) << "8u16s at " << x << ", " << y;
            EXPECT_EQ(double(d32[y * 3 + x]), want[x]) << "32f at " << x << ", " << y;
        }
}

TEST(SmallImages, DerivativeFilters) {
    for (const DerivOp& op : deriv_ops()) {
        sweep(deriv_filter<zot8u, zot16s>(op));
        sweep(deriv_filter<zot32f, zot32f>(op));
        // 16s: the ring in the work buffer with integer sums (8u sources ring on the stack),
        // results saturated.
        if (op.f16) sweep(deriv_filter<zot16s, zot16s>(op));
    }
}

// A row of the table: its name (the stem, the mask, the type and the layout), mask, border kinds
// and rule, exact unless a bound is set later.
template <class S, class D, int C>
Filter<S, D, C> row_of(const std::string& stem, Geo g, std::vector<int> kinds, Rule rule) {
    Filter<S, D, C> f;
    f.name = stem + std::to_string(g.mw) + "x" + std::to_string(g.mh) + "_" +
             (std::is_same_v<S, zot8u> ? "8u" : "32f") + (C == 4 ? "_AC4" : "_C" + std::to_string(C));
    f.g = g;
    f.kinds = std::move(kinds);
    f.rule = rule;
    f.tol = 0;
    return f;
}

// --- Box filter ------------------------------------------------------------------------------

// The mean of the window. Integer results: masks whose area is a power of two, so that the mean
// is exact before its rounding to nearest with ties to even; 32f: any mask, within a float bound.
template <class T, int C>
Filter<T, T, C> box_filter(int mw, int mh) {
    auto f = row_of<T, T, C>("BoxBorder", centred(mw, mh), {1, 3, 6}, Rule::Built);
    f.inPlace = true;
    f.alpha = C == 4;
    // In place, a region whose inner block is not larger than the mask is filtered from a copy,
    // a larger one over itself: for masks up to three pixels the sizes reach past twice the mask.
    if (std::max(mw, mh) <= 3) f.maxW = f.maxH = 2 * std::max(mw, mh) + 2;
    f.tol = std::is_floating_point_v<T> ? 1e-6 : 0;
    f.call = [mw, mh](const T* s, int ss, T* d, int ds, ImageSize roi, BorderType b, const T* v) {
        int n = 0;
        const StatusCode q = zotiFilterBoxBorderGetBufferSize(roi, ImageSize{mw, mh}, type_code<T>(), C, &n);
        if (q != StatusOk) return q;
        if constexpr (std::is_same_v<T, zot8u> && C == 1)
            return zotiFilterBoxBorder_8u_C1R(s, ss, d, ds, roi, ImageSize{mw, mh}, b, v, work(n));
        else if constexpr (std::is_same_v<T, zot8u>)
            return zotiFilterBoxBorder_8u_AC4R(s, ss, d, ds, roi, ImageSize{mw, mh}, b, v, work(n));
        else
            return zotiFilterBoxBorder_32f_C3R(s, ss, d, ds, roi, ImageSize{mw, mh}, b, v, work(n));
    };
    const Geo g = f.g;
    const long long area = (long long)mw * mh;
    f.ref = [g, area](const Win& w, int) {
        const double sum = weighted(w, g, std::vector<long long>(size_t(area), 1));
        if constexpr (std::is_floating_point_v<T>) return sum / double(area);
        else return saturate<T>(double(div_even((long long)sum, area)));
    };
    return f;
}

TEST(SmallImages, BoxFilter) {
    for (auto m : {ImageSize{1, 2}, ImageSize{2, 1}, ImageSize{2, 2}, ImageSize{4, 1}, ImageSize{1, 4},
                   ImageSize{4, 2}, ImageSize{4, 4}})
        sweep(box_filter<zot8u, 1>(m.width, m.height)), sweep(box_filter<zot8u, 4>(m.width, m.height));
    for (auto m : {ImageSize{2, 2}, ImageSize{3, 3}, ImageSize{5, 5}, ImageSize{3, 2}, ImageSize{2, 5},
                   ImageSize{5, 1}})
        sweep(box_filter<zot32f, 3>(m.width, m.height));
}

// --- General filter --------------------------------------------------------------------------

// The window weighted by the caller's kernel, row-major, its anchor at the centre rounded up and
// left: 8u with 16-bit taps and a divisor (the sum over the divisor rounded to nearest with ties
// to even, saturated); 32f with float taps of small integers (every product and sum exact).
template <class T, int C>
Filter<T, T, C> general_filter(int kw, int kh, std::mt19937_64& rng) {
    auto f = row_of<T, T, C>("FilterBorder", centred(kw, kh), {1, 3, 6}, Rule::Built);
    std::vector<long long> k(size_t(kw) * kh);
    for (auto& t : k) t = std::uniform_int_distribution<int>(-9, 9)(rng);
    const int divisor = 7;
    auto spec = std::make_shared<std::vector<unsigned char>>();
    {
        int ss = 0, bs = 0;
        EXPECT_EQ(StatusOk, zotiFilterBorderGetSize(ImageSize{kw, kh}, ImageSize{1, 1}, type_code<T>(),
                                                    std::is_same_v<T, zot8u> ? DataType16s : DataType32f, C,
                                                    &ss, &bs));
        spec->assign(size_t(ss), 0);
        auto* sp = reinterpret_cast<FilterBorderSpec*>(spec->data());
        if constexpr (std::is_same_v<T, zot8u>) {
            std::vector<zot16s> t(k.begin(), k.end());
            EXPECT_EQ(StatusOk, zotiFilterBorderInit_16s(t.data(), ImageSize{kw, kh}, divisor, type_code<T>(), C,
                                                         RoundHalfEven, sp));
        } else {
            std::vector<zot32f> t(k.begin(), k.end());
            EXPECT_EQ(StatusOk, zotiFilterBorderInit_32f(t.data(), ImageSize{kw, kh}, type_code<T>(), C,
                                                         RoundHalfEven, sp));
        }
    }
    f.call = [kw, kh, spec](const T* s, int ss, T* d, int ds, ImageSize roi, BorderType b, const T* v) {
        int sz = 0, n = 0;
        const StatusCode q = zotiFilterBorderGetSize(ImageSize{kw, kh}, roi, type_code<T>(),
                                                     std::is_same_v<T, zot8u> ? DataType16s : DataType32f, C,
                                                     &sz, &n);
        if (q != StatusOk) return q;
        const auto* sp = reinterpret_cast<const FilterBorderSpec*>(spec->data());
        if constexpr (std::is_same_v<T, zot8u> && C == 1)
            return zotiFilterBorder_8u_C1R(s, ss, d, ds, roi, b, v, sp, work(n));
        else if constexpr (std::is_same_v<T, zot8u>)
            return zotiFilterBorder_8u_C3R(s, ss, d, ds, roi, b, v, sp, work(n));
        else if constexpr (C == 1)
            return zotiFilterBorder_32f_C1R(s, ss, d, ds, roi, b, v, sp, work(n));
        else
            return zotiFilterBorder_32f_C3R(s, ss, d, ds, roi, b, v, sp, work(n));
    };
    const Geo g = f.g;
    f.ref = [g, k, divisor](const Win& w, int) {
        const double sum = weighted(w, g, k);
        if constexpr (std::is_floating_point_v<T>) return sum;
        else return saturate<T>(double(div_even((long long)sum, divisor)));
    };
    return f;
}

TEST(SmallImages, GeneralFilter) {
    std::mt19937_64 rng(7);
    for (auto m : {ImageSize{1, 1}, ImageSize{2, 2}, ImageSize{3, 3}, ImageSize{5, 5}, ImageSize{3, 2},
                   ImageSize{2, 3}, ImageSize{4, 1}, ImageSize{1, 5}}) {
        sweep(general_filter<zot8u, 1>(m.width, m.height, rng));
        sweep(general_filter<zot8u, 3>(m.width, m.height, rng));
        sweep(general_filter<zot32f, 1>(m.width, m.height, rng));
        sweep(general_filter<zot32f, 3>(m.width, m.height, rng));
    }
}

// --- Fixed-kernel filters --------------------------------------------------------------------

enum class Fixed { Laplace, Sharpen, Hipass };

// Laplace 3x3 and high-pass: k^2 - 1 at the centre, -1 elsewhere; Laplace 5x5 its table; sharpen:
// 16 at the centre, -1 elsewhere, the sum over 8 rounded to nearest with ties to even.
template <class T, int C>
Filter<T, T, C> fixed_filter(Fixed op, int k) {
    const char* nm = op == Fixed::Laplace ? "Laplace" : op == Fixed::Sharpen ? "Sharpen" : "Hipass";
    auto f = row_of<T, T, C>(nm, centred(k, k), {1, 6}, Rule::Built);
    f.alpha = C == 4;
    const MaskCode mask = k == 5 ? Mask5x5 : Mask3x3;
    f.call = [op, mask](const T* s, int ss, T* d, int ds, ImageSize roi, BorderType b, const T* v) {
        using Size = StatusCode (*)(ImageSize, MaskCode, DataTypeCode, DataTypeCode, int, int*);
        const Size size = op == Fixed::Laplace ? zotiFilterLaplaceBorderGetBufferSize
                        : op == Fixed::Sharpen ? zotiFilterSharpenBorderGetBufferSize
                                               : zotiFilterHipassBorderGetBufferSize;
        int n = 0;
        const StatusCode q = size(roi, mask, type_code<T>(), type_code<T>(), C, &n);
        if (q != StatusOk) return q;
        if constexpr (std::is_same_v<T, zot8u> && C == 1) {
            auto fn = op == Fixed::Laplace ? zotiFilterLaplaceBorder_8u_C1R
                    : op == Fixed::Sharpen ? zotiFilterSharpenBorder_8u_C1R : zotiFilterHipassBorder_8u_C1R;
            return fn(s, ss, d, ds, roi, mask, b, v[0], work(n));
        } else if constexpr (C == 4) {
            auto fn = op == Fixed::Laplace ? zotiFilterLaplaceBorder_8u_AC4R
                    : op == Fixed::Sharpen ? zotiFilterSharpenBorder_8u_AC4R : zotiFilterHipassBorder_8u_AC4R;
            return fn(s, ss, d, ds, roi, mask, b, v, work(n));
        } else {
            auto fn = op == Fixed::Laplace ? zotiFilterLaplaceBorder_32f_C3R
                    : op == Fixed::Sharpen ? zotiFilterSharpenBorder_32f_C3R : zotiFilterHipassBorder_32f_C3R;
            return fn(s, ss, d, ds, roi, mask, b, v, work(n));
        }
    };
    std::vector<long long> w(size_t(k) * k, -1);
    if (op == Fixed::Laplace && k == 5) {
        const long long a[5] = {-1, -3, -4, -3, -1}, bb[5] = {-3, 0, 6, 0, -3}, c[5] = {-4, 6, 20, 6, -4};
        const long long* r[5] = {a, bb, c, bb, a};
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i) w[size_t(j) * 5 + i] = r[j][i];
    } else {
        w[size_t(k * k / 2)] = op == Fixed::Sharpen ? 16 : k * k - 1;
    }
    const Geo g = f.g;
    const bool sharpen = op == Fixed::Sharpen;
    f.ref = [g, w, sharpen](const Win& win, int) {
        const double sum = weighted(win, g, w);
        if constexpr (std::is_floating_point_v<T>) return sharpen ? sum / 8 : sum;
        else return saturate<T>(sharpen ? double(div_even((long long)sum, 8)) : sum);
    };
    return f;
}

TEST(SmallImages, FixedKernelFilters) {
    for (auto [op, k] : {std::pair{Fixed::Laplace, 3}, std::pair{Fixed::Laplace, 5}, std::pair{Fixed::Sharpen, 3},
                         std::pair{Fixed::Hipass, 3}, std::pair{Fixed::Hipass, 5}}) {
        sweep(fixed_filter<zot8u, 1>(op, k));
        sweep(fixed_filter<zot8u, 4>(op, k));
        sweep(fixed_filter<zot32f, 3>(op, k));
    }
}

// --- Maximum, minimum and median -------------------------------------------------------------

template <class T, int C>
Filter<T, T, C> rank_filter(const char* kind, int mw, int mh) {
    const std::string k = kind;
    auto f = row_of<T, T, C>(k, centred(mw, mh), k == "Median" ? std::vector<int>{1, 6} : std::vector<int>{1, 3, 6},
                             Rule::Built);
    f.inPlace = k == "Median" && C == 1;
    f.alpha = C == 4;
    f.call = [k, mw, mh](const T* s, int ss, T* d, int ds, ImageSize roi, BorderType b, const T* v) {
        const ImageSize m{mw, mh};
        int n = 0;
        const StatusCode q = k == "Median" ? zotiFilterMedianBorderGetBufferSize(roi, m, type_code<T>(), C, &n)
                           : k == "Max"    ? zotiFilterMaxBorderGetBufferSize(roi, m, type_code<T>(), C, &n)
                                           : zotiFilterMinBorderGetBufferSize(roi, m, type_code<T>(), C, &n);
        if (q != StatusOk) return q;
        if constexpr (C == 1) {
            if constexpr (std::is_same_v<T, zot8u>) {
                auto fn = k == "Median" ? zotiFilterMedianBorder_8u_C1R : k == "Max" ? zotiFilterMaxBorder_8u_C1R
                                                                                     : zotiFilterMinBorder_8u_C1R;
                return fn(s, ss, d, ds, roi, m, b, v[0], work(n));
            } else {
                auto fn = k == "Median" ? zotiFilterMedianBorder_32f_C1R : k == "Max" ? zotiFilterMaxBorder_32f_C1R
                                                                                      : zotiFilterMinBorder_32f_C1R;
                return fn(s, ss, d, ds, roi, m, b, v[0], work(n));
            }
        } else if constexpr (C == 4) {
            auto fn = k == "Median" ? zotiFilterMedianBorder_8u_AC4R : k == "Max" ? zotiFilterMaxBorder_8u_AC4R
                                                                                  : zotiFilterMinBorder_8u_AC4R;
            return fn(s, ss, d, ds, roi, m, b, v, work(n));
        } else if constexpr (std::is_same_v<T, zot8u>) {
            auto fn = k == "Median" ? zotiFilterMedianBorder_8u_C3R : k == "Max" ? zotiFilterMaxBorder_8u_C3R
                                                                                 : zotiFilterMinBorder_8u_C3R;
            return fn(s, ss, d, ds, roi, m, b, v, work(n));
        } else {
            auto fn = k == "Max" ? zotiFilterMaxBorder_32f_C3R : zotiFilterMinBorder_32f_C3R;
            return fn(s, ss, d, ds, roi, m, b, v, work(n));
        }
    };
    const Geo g = f.g;
    const int rank = k == "Max" ? 1 : k == "Min" ? -1 : 0;
    f.ref = [rank, g](const Win& w, int) {
        std::vector<double> v = window_values(w, g);
        if (rank) return rank > 0 ? *std::max_element(v.begin(), v.end()) : *std::min_element(v.begin(), v.end());
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return f;
}

TEST(SmallImages, MaximumAndMinimumFilters) {
    for (const char* k : {"Max", "Min"})
        for (auto m : {ImageSize{2, 2}, ImageSize{3, 3}, ImageSize{5, 5}, ImageSize{1, 3}, ImageSize{4, 2},
                       ImageSize{2, 5}}) {
            sweep(rank_filter<zot8u, 1>(k, m.width, m.height));
            sweep(rank_filter<zot32f, 3>(k, m.width, m.height));
            if (m.width != m.height) sweep(rank_filter<zot8u, 4>(k, m.width, m.height));  // the alpha path
        }
}

// Odd masks: the fixed 1x3, 3x1, 1x5, 5x1, 3x5 and 5x5 kernels and the generic ones (3x5, 7x3).
TEST(SmallImages, MedianFilters) {
    for (auto m : {ImageSize{1, 3}, ImageSize{3, 1}, ImageSize{1, 5}, ImageSize{5, 1}, ImageSize{3, 3},
                   ImageSize{5, 5}, ImageSize{3, 5}, ImageSize{7, 3}}) {
        sweep(rank_filter<zot8u, 1>("Median", m.width, m.height));
        sweep(rank_filter<zot32f, 1>("Median", m.width, m.height));
        // The multi-channel layouts on one mask of each class: a fixed one-row, a fixed square and
        // a generic kernel.
        if ((m.width == 1 && m.height == 3) || (m.width == 3 && m.height == 3) || m.width == 7) {
            sweep(rank_filter<zot8u, 3>("Median", m.width, m.height));
            sweep(rank_filter<zot8u, 4>("Median", m.width, m.height));
        }
    }
}

// --- Roberts cross differences ---------------------------------------------------------------

// Down: the pixel minus its upper-left neighbour; Up: minus its upper-right one.
template <class S, class D>
Filter<S, D, 1> roberts_filter(bool up) {
    Filter<S, D, 1> f;
    f.name = std::string(up ? "RobertsUp" : "RobertsDown") +
             (std::is_same_v<S, zot8u> ? "_8u16s" : std::is_same_v<S, zot16s> ? "_16s" : "_32f");
    f.g = up ? Geo{2, 2, 0, 1} : Geo{2, 2, 1, 1};
    f.kinds = {1, 3, 6};
    f.rule = Rule::Reader;
    f.tol = 0;
    f.inPlace = true;
    f.call = [up](const S* s, int ss, D* d, int ds, ImageSize roi, BorderType b, const S* v) {
        int n = 0;
        const StatusCode q = (up ? zotiFilterRobertsUpBorderGetBufferSize : zotiFilterRobertsDownBorderGetBufferSize)(
            roi, Mask3x3, type_code<S>(), type_code<D>(), 1, &n);
        if (q != StatusOk) return q;
        if constexpr (std::is_same_v<S, zot8u>)
            return (up ? zotiFilterRobertsUpBorder_8u16s_C1R : zotiFilterRobertsDownBorder_8u16s_C1R)(
                s, ss, d, ds, roi, Mask3x3, b, v[0], work(n));
        else if constexpr (std::is_same_v<S, zot16s>)
            return (up ? zotiFilterRobertsUpBorder_16s_C1R : zotiFilterRobertsDownBorder_16s_C1R)(
                s, ss, d, ds, roi, Mask3x3, b, v[0], work(n));
        else
            return (up ? zotiFilterRobertsUpBorder_32f_C1R : zotiFilterRobertsDownBorder_32f_C1R)(
                s, ss, d, ds, roi, Mask3x3, b, v[0], work(n));
    };
    const int dx = up ? 1 : -1;
    f.ref = [dx](const Win& w, int) { return saturate<D>(w.px(0, 0) - w.px(dx, -1)); };
    return f;
}

TEST(SmallImages, RobertsFilters) {
    for (bool up : {false, true}) {
        sweep(roberts_filter<zot8u, zot16s>(up));
        sweep(roberts_filter<zot16s, zot16s>(up));  // saturated differences
        sweep(roberts_filter<zot32f, zot32f>(up));
    }
}

// --- Local binary patterns -------------------------------------------------------------------

// A neighbour's bit is set when it is at least the centre; mode 0 gives neighbour k of N the bit
// (N - k) mod N, the neighbours taken clockwise from the upper left (5x5 with eight: the corners
// of the 3x3 ring and the pixels two away on the axes).
template <class S, class D>
Filter<S, D, 1> lbp_filter(int k) {
    Filter<S, D, 1> f;
    f.name = "LBPImageMode" + std::to_string(k) + "x" + std::to_string(k) +
             (std::is_same_v<S, zot8u> ? "_8u" : "_32f") + (std::is_same_v<D, zot16u> ? "16u" : "8u");
    f.g = centred(k, k);
    f.kinds = {1, 3, 6};
    f.rule = Rule::Nearest;
    f.tol = 0;
    f.call = [k](const S* s, int ss, D* d, int ds, ImageSize roi, BorderType b, const S*) {
        if constexpr (std::is_same_v<S, zot8u> && std::is_same_v<D, zot8u>)
            return (k == 3 ? zotiLBPImageMode3x3_8u_C1R : zotiLBPImageMode5x5_8u_C1R)(s, ss, d, ds, roi, 0, b);
        else if constexpr (std::is_same_v<S, zot8u>)
            return zotiLBPImageMode5x5_8u16u_C1R(s, ss, d, ds, roi, 0, b);
        else if constexpr (std::is_same_v<D, zot8u>)
            return (k == 3 ? zotiLBPImageMode3x3_32f8u_C1R : zotiLBPImageMode5x5_32f8u_C1R)(s, ss, d, ds, roi, 0, b);
        else
            return zotiLBPImageMode5x5_32f16u_C1R(s, ss, d, ds, roi, 0, b);
    };
    struct Nb { int dx, dy; };
    std::vector<Nb> nb;
    if (k == 3) nb = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    else if (std::is_same_v<D, zot8u>) nb = {{-1, -1}, {0, -2}, {1, -1}, {2, 0}, {1, 1}, {0, 2}, {-1, 1}, {-2, 0}};
    else nb = {{-2, -1}, {-1, -1}, {-1, -2}, {0, -2}, {1, -2}, {1, -1}, {2, -1}, {2, 0},
               {2, 1},   {1, 1},   {1, 2},   {0, 2},  {-1, 2}, {-1, 1}, {-2, 1}, {-2, 0}};
    f.ref = [nb](const Win& w, int) {
        const int N = int(nb.size());
        long long code = 0;
        const double c = w.px(0, 0);
        for (int i = 0; i < N; ++i)
            if (w.px(nb[size_t(i)].dx, nb[size_t(i)].dy) >= c) code |= 1LL << ((N - i) % N);
        return double(code);
    };
    return f;
}

TEST(SmallImages, LocalBinaryPatterns) {
    sweep(lbp_filter<zot8u, zot8u>(3));
    sweep(lbp_filter<zot8u, zot8u>(5));
    sweep(lbp_filter<zot8u, zot16u>(5));
    sweep(lbp_filter<zot32f, zot8u>(3));
    sweep(lbp_filter<zot32f, zot16u>(5));
}

// --- Gradient vectors and the Sobel magnitude ------------------------------------------------

enum class Out { Gx, Gy, Mag };

// gx: weights over the columns left to right, smoothed down the rows; gy: smoothed along the
// row, weights over the rows top to bottom; the magnitude |gx| + |gy|. Each output alone, the
// others not asked for.
struct GradMask {
    const char* name;
    MaskCode code;
    int k;
    std::vector<long long> gxCol, gxRow, gyCol, gyRow;
};
const std::vector<GradMask>& grad_masks() {
    static const std::vector<GradMask> m = {
        {"Prewitt", Mask3x3, 3, {1, 0, -1}, {1, 1, 1}, {1, 1, 1}, {-1, 0, 1}},
        {"Scharr", Mask3x3, 3, {-1, 0, 1}, {3, 10, 3}, {3, 10, 3}, {-1, 0, 1}},
        {"Sobel", Mask3x3, 3, {1, 0, -1}, {1, 2, 1}, {1, 2, 1}, {-1, 0, 1}},
        {"Sobel", Mask5x5, 5, {1, 2, 0, -2, -1}, {1, 4, 6, 4, 1}, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
    };
    return m;
}

template <class S, class D>
Filter<S, D, 1> gradient_filter(const GradMask& gm, Out out, bool magnitudeFilter) {
    Filter<S, D, 1> f;
    const char* o = out == Out::Gx ? "gx" : out == Out::Gy ? "gy" : "magnitude";
    f.name = std::string(magnitudeFilter ? "FilterSobel" : std::string("GradientVector") + gm.name) +
             std::to_string(gm.k) + "x" + std::to_string(gm.k) + (std::is_same_v<S, zot8u> ? "_8u16s " : "_32f ") + o;
    f.g = centred(gm.k, gm.k);
    f.kinds = magnitudeFilter ? std::vector<int>{1, 6} : std::vector<int>{1, 3, 6};
    f.rule = Rule::Built;
    f.tol = 0;
    const std::string name = gm.name;
    const MaskCode mask = gm.code;
    f.call = [name, mask, out, magnitudeFilter](const S* s, int ss, D* d, int ds, ImageSize roi, BorderType b,
                                                 const S* v) {
        int n = 0;
        const StatusCode q =
            magnitudeFilter ? zotiFilterSobelGetBufferSize(roi, mask, NormKindL1, type_code<S>(), type_code<D>(), 1, &n)
                            : zotiGradientVectorGetBufferSize(roi, mask, type_code<S>(), 1, &n);
        if (q != StatusOk) return q;
        if (magnitudeFilter) {
            if constexpr (std::is_same_v<S, zot8u>)
                return zotiFilterSobel_8u16s_C1R(s, ss, d, ds, roi, mask, NormKindL1, b, v[0], work(n));
            else
                return zotiFilterSobel_32f_C1R(s, ss, d, ds, roi, mask, NormKindL1, b, v[0], work(n));
        }
        D* gx = out == Out::Gx ? d : nullptr;
        D* gy = out == Out::Gy ? d : nullptr;
        D* mg = out == Out::Mag ? d : nullptr;
        if constexpr (std::is_same_v<S, zot8u>) {
            auto fn = name == "Prewitt" ? zotiGradientVectorPrewitt_8u16s_C1R
                    : name == "Scharr"  ? zotiGradientVectorScharr_8u16s_C1R : zotiGradientVectorSobel_8u16s_C1R;
            return fn(s, ss, gx, ds, gy, ds, mg, ds, nullptr, 0, roi, mask, NormKindL1, b, v[0], work(n));
        } else {
            auto fn = name == "Prewitt" ? zotiGradientVectorPrewitt_32f_C1R
                    : name == "Scharr"  ? zotiGradientVectorScharr_32f_C1R : zotiGradientVectorSobel_32f_C1R;
            return fn(s, ss, gx, ds, gy, ds, mg, ds, nullptr, 0, roi, mask, NormKindL1, b, v[0], work(n));
        }
    };
    const auto kx = outer(gm.gxRow, gm.gxCol), ky = outer(gm.gyRow, gm.gyCol);
    const Geo g = f.g;
    f.ref = [kx, ky, g, out](const Win& w, int) {
        const double x = weighted(w, g, kx), y = weighted(w, g, ky);
        return saturate<D>(out == Out::Gx ? x : out == Out::Gy ? y : std::fabs(x) + std::fabs(y));
    };
    return f;
}

TEST(SmallImages, GradientVectorsAndSobelMagnitude) {
    for (const GradMask& gm : grad_masks())
        for (Out out : {Out::Gx, Out::Gy, Out::Mag}) {
            sweep(gradient_filter<zot8u, zot16s>(gm, out, false));
            sweep(gradient_filter<zot32f, zot32f>(gm, out, false));
        }
    for (const GradMask& gm : grad_masks())
        if (std::string(gm.name) == "Sobel") {
            sweep(gradient_filter<zot8u, zot16s>(gm, Out::Mag, true));
            sweep(gradient_filter<zot32f, zot32f>(gm, Out::Mag, true));
        }
}

// --- Adaptive box threshold ------------------------------------------------------------------

// valGT where the pixel exceeds the mean of its window minus delta, s > S / A - delta, that is
// A s > S - A delta (delta a multiple of 1/4, so A delta is exact), else valLE.
Filter<zot8u, zot8u, 1> adaptive_box(int m, float delta) {
    Filter<zot8u, zot8u, 1> f;
    f.name = "ThresholdAdaptiveBox" + std::to_string(m) + "x" + std::to_string(m) + "_8u delta " +
             std::to_string(delta);
    f.g = centred(m, m);
    f.kinds = {1, 6};
    f.rule = Rule::Built;
    f.tol = 0;
    f.inPlace = true;
    const zot8u gt = 200, le = 17;
    f.call = [m, delta](const zot8u* s, int ss, zot8u* d, int ds, ImageSize roi, BorderType b, const zot8u* v) {
        int n = 0;
        const StatusCode q = zotiThresholdAdaptiveBoxGetBufferSize(roi, ImageSize{m, m}, DataType8u, 1, &n);
        if (q != StatusOk) return q;
        return zotiThresholdAdaptiveBox_8u_C1R(s, ss, d, ds, roi, ImageSize{m, m}, delta, gt, le, b, v[0], work(n));
    };
    const Geo g = f.g;
    f.ref = [g, delta](const Win& w, int) {
        const long double A = (long double)g.mw * g.mh;
        const long double S = weighted(w, g, std::vector<long long>(size_t(g.mw) * g.mh, 1));
        return A * w.px(0, 0) > S - A * (long double)delta ? double(gt) : double(le);
    };
    return f;
}

TEST(SmallImages, AdaptiveBoxThreshold) {
    for (int m : {3, 5})
        for (float delta : {0.0f, 2.25f, -3.5f}) sweep(adaptive_box(m, delta));
}

// --- Bilateral filter ------------------------------------------------------------------------

// The weighted mean over the disc of the radius: the centre weighs 1, a neighbour
// exp(-d^2 / (2 vs)) exp(-(dx^2 + dy^2) / (2 ps)) with d the sum of the absolute channel
// differences from the centre; in double, within the single-precision error of the filter's sums
// (8u: within one half level of the rounded result).
template <class T, int C>
Filter<T, T, C> bilateral_filter(int r) {
    Filter<T, T, C> f;
    f.name = "FilterBilateralBorder radius " + std::to_string(r) + (std::is_same_v<T, zot8u> ? " 8u" : " 32f") +
             "_C" + std::to_string(C);
    f.g = centred(2 * r + 1, 2 * r + 1);
    f.kinds = {1, 3, 6};
    f.rule = Rule::Built;
    const float vs = 2000.0f, ps = 5.0f;
    f.tol = std::is_same_v<T, zot8u> ? 0 : 1e-5;
    f.atol = std::is_same_v<T, zot8u> ? 0.5 + 1e-3 : 0;
    f.call = [r, vs, ps](const T* s, int ss, T* d, int ds, ImageSize roi, BorderType b, const T* v) {
        int specSize = 0, n = 0;
        const StatusCode q = zotiFilterBilateralBorderGetBufferSize(100, roi, r, type_code<T>(), C, 2, &specSize, &n);
        if (q != StatusOk) return q;
        std::vector<unsigned char> spec(static_cast<size_t>(specSize), 0);
        auto* sp = reinterpret_cast<BilateralSpec*>(spec.data());
        const StatusCode qi = zotiFilterBilateralBorderInit(100, roi, r, type_code<T>(), C, 2, vs, ps, sp);
        if (qi != StatusOk) return qi;
        if constexpr (std::is_same_v<T, zot8u> && C == 1) return zotiFilterBilateralBorder_8u_C1R(s, ss, d, ds, roi, b, v, sp, work(n));
        else if constexpr (std::is_same_v<T, zot8u>) return zotiFilterBilateralBorder_8u_C3R(s, ss, d, ds, roi, b, v, sp, work(n));
        else if constexpr (C == 1) return zotiFilterBilateralBorder_32f_C1R(s, ss, d, ds, roi, b, v, sp, work(n));
        else return zotiFilterBilateralBorder_32f_C3R(s, ss, d, ds, roi, b, v, sp, work(n));
    };
    f.ref = [r, vs, ps](const Win& w, int ch) {
        // The harness gives one channel's window; the distance needs all channels, so the
        // window of channel ch is read through the per-channel accessor.
        double N = 0, D = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy > r * r) continue;
                double d = 0;
                for (int k = 0; k < C; ++k) d += std::fabs(w.pxc(dx, dy, k) - w.pxc(0, 0, k));
                const double wt = (dx == 0 && dy == 0)
                                      ? 1.0
                                      : std::exp(-d * d / (2.0 * vs)) * std::exp(-double(dx * dx + dy * dy) / (2.0 * ps));
                N += wt * w.pxc(dx, dy, ch);
                D += wt;
            }
        return N / D;
    };
    return f;
}

TEST(SmallImages, BilateralFilter) {
    for (int r : {1, 2}) {
        sweep(bilateral_filter<zot8u, 1>(r));
        sweep(bilateral_filter<zot8u, 3>(r));
        sweep(bilateral_filter<zot32f, 1>(r));
        sweep(bilateral_filter<zot32f, 3>(r));
    }
}

// --- Wiener filter ---------------------------------------------------------------------------

// No border: every window lies in memory, reaching mw - 1 - ax columns left of its pixel and
// mh - 1 - ay rows above it. With the noise given (n per channel, 8u: nu = K mw mh n with
// K = 255^2, single-precision products in the layout's order), M = S / N and
// V = max(Q - S^2 / N, nu) give d = M + ((V - nu) / V) (s - M), rounded to nearest with ties to
// even and saturated.
template <int C>
Filter<zot8u, zot8u, C> wiener_filter(int mw, int mh, int ax, int ay) {
    auto f = row_of<zot8u, zot8u, C>("FilterWiener", Geo{mw, mh, mw - 1 - ax, mh - 1 - ay}, {}, Rule::Built);
    f.name += " anchor " + std::to_string(ax) + "," + std::to_string(ay);
    const float noise = 0.01f, K = 65025.0f;
    f.call = [mw, mh, ax, ay, noise](const zot8u* s, int ss, zot8u* d, int ds, ImageSize roi, BorderType,
                                    const zot8u*) {
        int n = 0;
        const StatusCode q = zotiFilterWienerGetBufferSize(roi, ImageSize{mw, mh}, C, &n);
        if (q != StatusOk) return q;
        zot32f nz[C];
        for (auto& v : nz) v = noise;
        return (C == 1 ? zotiFilterWiener_8u_C1R : zotiFilterWiener_8u_C3R)(s, ss, d, ds, roi, ImageSize{mw, mh},
                                                                          ImagePoint{ax, ay}, nz, work(n));
    };
    const float fw = float(mw), fh = float(mh);
    const double nu = C == 1 ? double(((fh * K) * fw) * noise) : double(((K * noise) * fw) * fh);
    const Geo g = f.g;
    f.ref = [g, nu](const Win& w, int) {
        long long S = 0, Q = 0;
        for (int j = 0; j < g.mh; ++j)
            for (int i = 0; i < g.mw; ++i) {
                const long long v = (long long)w.px(i - g.ax, j - g.ay);
                S += v;
                Q += v * v;
            }
        const double N = double(g.mw) * g.mh, M = double(S) / N;
        double V = double(Q) - double(S) * double(S) / N;
        if (!(V > nu)) V = nu;
        return saturate<zot8u>(std::nearbyint(M + ((V - nu) / V) * (w.px(0, 0) - M)));
    };
    return f;
}

// Mask sides of at least 2 (a side of 1 is refused).
TEST(SmallImages, WienerFilter) {
    struct M { int mw, mh, ax, ay; };
    for (const M m : {M{2, 2, 0, 0}, M{3, 3, 1, 1}, M{3, 3, 0, 2}, M{5, 3, 4, 1}, M{2, 4, 1, 3}, M{4, 2, 2, 0},
                      M{5, 5, 2, 2}}) {
        sweep(wiener_filter<1>(m.mw, m.mh, m.ax, m.ay));
        sweep(wiener_filter<3>(m.mw, m.mh, m.ax, m.ay));
    }
}

// --- Adaptive Gaussian threshold -------------------------------------------------------------

// valGT where the pixel exceeds the window's mean weighted by the outer product of the
// specification's taps, minus delta. The taps are read from the block (its offset byte, a 32-byte
// header, then m taps); the mean is taken in double, and a pixel within 1e-3 of its threshold is
// not compared (the filter sums in single precision).
Filter<zot8u, zot8u, 1> adaptive_gauss(int m, float sigma, float delta) {
    auto f = row_of<zot8u, zot8u, 1>("ThresholdAdaptiveGauss", centred(m, m), {1, 6}, Rule::Built);
    f.name += " sigma " + std::to_string(sigma) + " delta " + std::to_string(delta);
    f.inPlace = true;
    f.undecided = true;
    const zot8u gt = 200, le = 17;
    auto taps = std::make_shared<std::vector<double>>();
    f.call = [m, sigma, delta, taps](const zot8u* s, int ss, zot8u* d, int ds, ImageSize roi, BorderType b,
                                    const zot8u* v) {
        int specSize = 0, n = 0;
        const StatusCode q =
            zotiThresholdAdaptiveGaussGetBufferSize(roi, ImageSize{m, m}, DataType8u, 1, &specSize, &n);
        if (q != StatusOk) return q;
        std::vector<unsigned char> block(static_cast<size_t>(specSize), 0);
        auto* sp = reinterpret_cast<AdaptiveGaussSpec*>(block.data());
        const StatusCode qi = zotiThresholdAdaptiveGaussInit(roi, ImageSize{m, m}, DataType8u, 1, sp, sigma);
        if (qi != StatusOk) return qi;
        std::vector<float> t(static_cast<size_t>(m));
        std::memcpy(t.data(), block.data() + block[0] + 32, 4 * size_t(m));
        taps->assign(t.begin(), t.end());
        return zotiThresholdAdaptiveGauss_8u_C1R(s, ss, d, ds, roi, delta, gt, le, b, v[0], sp, work(n));
    };
    const Geo g = f.g;
    f.ref = [g, taps, delta](const Win& w, int) {
        double mean = 0;
        for (int j = 0; j < g.mh; ++j)
            for (int i = 0; i < g.mw; ++i) mean += (*taps)[size_t(j)] * (*taps)[size_t(i)] * w.px(i - g.ax, j - g.ay);
        const double margin = w.px(0, 0) - (mean - double(delta));
        if (std::fabs(margin) < 1e-3) return std::nan("");
        return margin > 0 ? double(gt) : double(le);
    };
    return f;
}

TEST(SmallImages, AdaptiveGaussThreshold) {
    for (int m : {3, 5})
        for (float delta : {0.0f, 2.25f}) sweep(adaptive_gauss(m, 1.0f, delta));
}

}  // namespace
