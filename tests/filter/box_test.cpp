// Bordered box filter and the unbordered 64f box filter, against a naive reference: the window
// sum over a source extended by index rules (replicate, mirror, constant, or memory around the
// region on the sides the border word declares valid), then the documented rounding.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filter/border_map.h"
#include "filter/type_code.h"
#include "support/image.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

template <class T>
using BoxFn = StatusCode (*)(const T*, int, T*, int, ImageSize, ImageSize, BorderType, const T*,
                             zot8u*);

constexpr int kMargin = 12;  // memory around the region, wider than every mask reach

struct Case {
    int rw, rh, mw, mh;
    unsigned border;
    bool inplace;
};

std::string describe(const Case& c) {
    char b[128];
    std::snprintf(b, sizeof b, "region %dx%d mask %dx%d border 0x%X %s", c.rw, c.rh, c.mw, c.mh,
                  c.border, c.inplace ? "in place" : "out of place");
    return b;
}

// Images of bytes for steps and bases of any remainder: element ch of pixel x of row y lies at
// byte base + y * step + (x * C + ch) * sizeof(T), read and written by byte copies; every byte
// outside the rows' elements holds a canary.
template <class T>
struct Bytes {
    std::vector<unsigned char> b;
    long base, step;
    int w, h, C;
    static constexpr unsigned char kCanary = 0xC3;
    Bytes(long base_, long step_, int w_, int h_, int c_ = 1)
        : b(std::size_t(base_ + step_ * (h_ - 1) + long(sizeof(T)) * w_ * c_ + 64), kCanary),
          base(base_), step(step_), w(w_), h(h_), C(c_) {}
    long off(int x, int y, int ch) const {
        return base + long(y) * step + (long(x) * C + ch) * long(sizeof(T));
    }
    T get(int x, int y, int ch) const {
        T v;
        std::memcpy(&v, &b[std::size_t(off(x, y, ch))], sizeof v);
        return v;
    }
    void set(int x, int y, int ch, T v) { std::memcpy(&b[std::size_t(off(x, y, ch))], &v, sizeof v); }
    T* at(int x, int y) { return reinterpret_cast<T*>(&b[std::size_t(off(x, y, 0))]); }
    // Offset of the first byte outside the rows' elements that lost its canary, or -1.
    long first_bad_canary() const {
        const long row = long(sizeof(T)) * w * C;
        for (long i = 0; i < long(b.size()); ++i) {
            const long r = i - base;
            const bool inRow = r >= 0 && r / step < h && r % step < row;
            if (!inRow && b[std::size_t(i)] != kCanary) return i;
        }
        return -1;
    }
};

using zt::filt::type_code;

// --- The rounding of integer means, in exact integer arithmetic ---------------------------------
//
// An integer mean is formed in single precision: the window sum S and the reciprocal of the area
// A are each rounded to 24 significant bits, their product is rounded to 24 bits and then to an
// integer, every rounding in the caller's rounding mode; the result saturates to the element
// type. The 16-bit four-channel and alpha forms round halves up instead: S (plus 32768 A for 16s,
// so that the sum is not negative) rounded to 24 bits, times the rounded reciprocal plus one half
// rounded once to 24 bits, truncated, less 32768 for 16s. The reference below carries every
// value as an exact m * 2^e in 128-bit integers and rounds by the mode's rule, so it does not
// depend on the processor's float arithmetic.

enum class Mode { Nearest, Down, Up, Zero };

Mode current_mode() {
    switch (std::fegetround()) {
        case FE_DOWNWARD: return Mode::Down;
        case FE_UPWARD: return Mode::Up;
        case FE_TOWARDZERO: return Mode::Zero;
        default: return Mode::Nearest;
    }
}

using i128 = __int128;

// n / d (d > 0) rounded to an integer by the mode (nearest: ties to even).
i128 div_round(i128 n, i128 d, Mode mode) {
    const i128 q = n / d, r = n % d;  // truncated
    if (r == 0) return q;
    const bool neg = n < 0;
    const i128 ar = neg ? -r : r;
    switch (mode) {
        case Mode::Zero: return q;
        case Mode::Down: return neg ? q - 1 : q;
        case Mode::Up: return neg ? q : q + 1;
        default:
            if (2 * ar > d || (2 * ar == d && (q & 1))) return neg ? q - 1 : q + 1;
            return q;
    }
}

// An exact binary value m * 2^e.
struct Exact {
    i128 m;
    int e;
};

int bit_length(i128 v) {
    int n = 0;
    while (v > 0) {
        v >>= 1;
        ++n;
    }
    return n;
}

// n / d (d > 0) times 2^e0, rounded by the mode to 24 significant bits.
Exact round24(i128 n, i128 d, int e0, Mode mode) {
    if (n == 0) return {0, 0};
    const i128 a = n < 0 ? -n : n;
    // The exponent e with 2^23 <= a / (d 2^e) < 2^24.
    int e = bit_length(a) - bit_length(d) - 24;
    for (;;) {
        const i128 q = e >= 0 ? a / (d << e) : (a << -e) / d;
        if (q >= (i128(1) << 24))
            ++e;
        else if (q < (i128(1) << 23))
            --e;
        else
            break;
    }
    const i128 m = e >= 0 ? div_round(n, d << e, mode) : div_round(n * (i128(1) << -e), d, mode);
    return {m, e + e0};
}

// An exact value rounded to an integer by the mode.
i128 to_integer(Exact v, Mode mode) {
    if (v.e >= 0) return v.m * (i128(1) << v.e);
    return div_round(v.m, i128(1) << -v.e, mode);
}

// Expected value of an integer window sum S over A pixels.
template <class T, int C>
double expected_int(long long S, long long A) {
    const Mode mode = current_mode();
    const Exact fa = round24(A, 1, 0, mode);
    // 1 / (m 2^e) = 2^-e / m.
    const Exact r = fa.e <= 0 ? round24(i128(1) << -fa.e, fa.m, 0, mode)
                              : round24(1, fa.m << fa.e, 0, mode);
    long long v;
    if (sizeof(T) == 2 && C == 4) {
        const long long off = std::is_signed_v<T> ? 32768 * A : 0;
        const Exact fs = round24(S + off, 1, 0, mode);
        // fs r + 1/2, exact, then one rounding to 24 bits.
        const i128 pm = fs.m * r.m;
        const int pe = fs.e + r.e;
        const Exact t = pe <= -1 ? round24(pm + (i128(1) << (-1 - pe)), 1, pe, mode)
                                 : round24(pm * (i128(1) << (pe + 1)) + 1, 1, -1, mode);
        v = (long long)to_integer(t, Mode::Zero) - (std::is_signed_v<T> ? 32768 : 0);
    } else {
        const Exact fs = round24(S, 1, 0, mode);
        const Exact p = round24(fs.m * r.m, 1, fs.e + r.e, mode);
        v = (long long)to_integer(p, mode);
    }
    const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return double(v < lo ? lo : v > hi ? hi : v);
}

// The reference's rule on values whose roundings follow by hand.
TEST(FilterBoxBorder, ReferenceRoundingRule) {
    // 91 / 14: the reciprocal 1/14 rounds up to 0x1.24924ap-4, the product to 6.5000005: 7.
    EXPECT_EQ(7.0, (expected_int<zot8u, 1>(91, 14)));
    // 2 / 4 = 0.5 ties to even 0, 6 / 4 = 1.5 to 2; halves up: 2 and 3 of 2 pixels give 2 and 3.
    EXPECT_EQ(0.0, (expected_int<zot8u, 1>(2, 4)));
    EXPECT_EQ(2.0, (expected_int<zot8u, 1>(6, 4)));
    EXPECT_EQ(2.0, (expected_int<zot16u, 1>(5, 2)));
    EXPECT_EQ(3.0, (expected_int<zot16u, 4>(5, 2)));
    // 16s: -3 / 2 = -1.5 ties to even -2; halves up gives -1.
    EXPECT_EQ(-2.0, (expected_int<zot16s, 3>(-3, 2)));
    EXPECT_EQ(-1.0, (expected_int<zot16s, 4>(-3, 2)));
    // Directed modes: 3 / 4 rounded down is 0, 1 / 4 rounded up is 1.
    struct Restore {
        ~Restore() { std::fesetround(FE_TONEAREST); }
    } restore;
    std::fesetround(FE_DOWNWARD);
    EXPECT_EQ(0.0, (expected_int<zot8u, 1>(3, 4)));
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(1.0, (expected_int<zot8u, 1>(1, 4)));
}

// Compares every destination pixel of case c with the reference: the mean of the window over the
// source extended by the border rule. orig(x, y, ch) is the source before the call (region
// coordinates, valid within the margin), got(x, y, ch) the destination after it, kept(x, y) the
// destination alpha the call must leave. Returns "" or the first mismatch.
template <class T, int C, bool A, class Orig, class Got, class Kept>
std::string verify(const Case& c, const T* vals, Orig orig, Got got, Kept kept) {
    const int kind = int(c.border & 0xF);
    const bool inT = c.border & 0x10, inB = c.border & 0x20, inL = c.border & 0x40,
               inR = c.border & 0x80;
    const int ax = (c.mw - 1) / 2, ay = (c.mh - 1) / 2, rx = c.mw - 1 - ax, ry = c.mh - 1 - ay;
    const long xlo = inL ? -ax : 0, xhi = inR ? c.rw + rx : c.rw;
    const long ylo = inT ? -ay : 0, yhi = inB ? c.rh + ry : c.rh;
    auto value = [&](long x, long y, int ch) -> double {
        bool xb = (x < 0 && !inL) || (x >= c.rw && !inR);
        bool yb = (y < 0 && !inT) || (y >= c.rh && !inB);
        if (kind == 6 && (xb || yb)) return double(vals[ch]);
        if (xb) x = zt::filt::BorderMap::axis(x, xlo, xhi, kind);
        if (yb) y = zt::filt::BorderMap::axis(y, ylo, yhi, kind);
        return orig(x, y, ch);
    };
    const long long area = (long long)c.mw * c.mh;
    for (int y = 0; y < c.rh; ++y)
        for (int x = 0; x < c.rw; ++x)
            for (int ch = 0; ch < C; ++ch) {
                const double g = got(x, y, ch);
                double want;
                if (A && ch == 3) {
                    want = kept(x, y);
                    if (std::memcmp(&g, &want, sizeof g) != 0 && !(g == want))
                        return "alpha changed at " + std::to_string(x) + "," + std::to_string(y);
                    continue;
                }
                double tol = 0;
                if constexpr (std::is_floating_point_v<T>) {
                    double s = 0;
                    for (int j = 0; j < c.mh; ++j)
                        for (int i = 0; i < c.mw; ++i) s += value(x - ax + i, y - ay + j, ch);
                    want = s / double(area);
                    tol = (c.mw + c.mh + 2) * std::ldexp(1.0, -23) * 1000.0;
                } else {
                    long long s = 0;
                    for (int j = 0; j < c.mh; ++j)
                        for (int i = 0; i < c.mw; ++i)
                            s += (long long)value(x - ax + i, y - ay + j, ch);
                    want = expected_int<T, C>(s, area);
                }
                if (!(std::fabs(g - want) <= tol)) {
                    char b[160];
                    std::snprintf(b, sizeof b, "pixel (%d,%d) ch %d: got %.9g want %.9g", x, y, ch,
                                  g, want);
                    return b;
                }
            }
    return "";
}

// Runs one case through fn and compares with the reference; returns "" or the first mismatch.
template <class T, int C, bool A>
std::string run_case(BoxFn<T> fn, const Case& c, std::mt19937_64& rng, int bufMisalign = 0) {
    const int M = kMargin;
    zt::Image<T> big(c.rw + 2 * M, c.rh + 2 * M, C);
    big.fill_random(rng);
    const int bstep = big.step();
    T* region = &big.at(M, M);
    std::vector<T> before = big.pixels();
    T vals[4];
    for (auto& v : vals) v = zt::random_value<T>(rng);

    int size = 0;
    StatusCode st = zotiFilterBoxBorderGetBufferSize(ImageSize{c.rw, c.rh}, ImageSize{c.mw, c.mh},
                                                     type_code<T>(), C, &size);
    if (st != StatusOk) return "size query failed " + std::to_string(st);
    zt::Image<zot8u> buf(size + bufMisalign, 1);
    std::memset(buf.ptr(), 0x5A, size + bufMisalign);

    zt::Image<T> out(c.rw, c.rh, C);
    if (!c.inplace) out.fill_random(rng);
    std::vector<T> outBefore = out.pixels();
    T* dst = c.inplace ? region : out.ptr();
    const int dstep = c.inplace ? bstep : out.step();
    st = fn(region, bstep, dst, dstep, ImageSize{c.rw, c.rh}, ImageSize{c.mw, c.mh},
            BorderType(c.border), vals, buf.ptr() + bufMisalign);
    if (st != StatusOk) return "status " + std::to_string(st);
    if (!out.guards_intact() || !big.guards_intact()) return "guard bytes changed";

    auto orig = [&](long x, long y, int ch) -> double {
        return double(before[std::size_t((y + M) * (c.rw + 2 * M) + (x + M)) * C + ch]);
    };
    auto got = [&](int x, int y, int ch) -> double {
        return c.inplace ? double(big.at(M + x, M + y, ch)) : double(out.at(x, y, ch));
    };
    auto kept = [&](int x, int y) -> double {
        return c.inplace ? orig(x, y, 3) : double(outBefore[(std::size_t(y) * c.rw + x) * C + 3]);
    };
    std::string why = verify<T, C, A>(c, vals, orig, got, kept);
    if (!why.empty()) return why;
    if (c.inplace) {
        // The memory around the region is read and never written.
        std::vector<T> after = big.pixels();
        for (int y = 0; y < c.rh + 2 * M; ++y)
            for (int x = 0; x < c.rw + 2 * M; ++x) {
                if (x >= M && x < M + c.rw && y >= M && y < M + c.rh) continue;
                std::size_t i = (std::size_t(y) * (c.rw + 2 * M) + x) * C;
                if (std::memcmp(&after[i], &before[i], sizeof(T) * C) != 0)
                    return "frame written at " + std::to_string(x - M) + "," + std::to_string(y - M);
            }
    }
    return "";
}

std::vector<Case> cases(bool wide) {
    const int masks[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {2, 7}, {7, 2}, {1, 5},
                            {5, 1}, {3, 5}, {7, 7}, {11, 7}, {6, 3}, {9, 9}};
    const int regions[][2] = {{1, 1}, {3, 2}, {5, 5}, {6, 6}, {17, 9}, {40, 23}};
    const unsigned borders[] = {0x01, 0x03, 0x06, 0xF0, 0x31, 0xC6, 0x53, 0xA3, 0x96, 0x71};
    std::vector<Case> v;
    int k = 0;
    for (auto& m : masks)
        for (auto& r : regions)
            for (unsigned b : borders) {
                ++k;
                if (!wide && k % 3 != 0) continue;  // a third of the grid for the other layouts
                v.push_back(Case{r[0], r[1], m[0], m[1], b, false});
                v.push_back(Case{r[0], r[1], m[0], m[1], b, true});
            }
    return v;
}

template <class T, int C, bool A>
void differential(BoxFn<T> fn, const char* name, bool wide) {
    auto rng = zt::seeded_rng(name);
    int failures = 0;
    for (const Case& c : cases(wide)) {
        std::string why = run_case<T, C, A>(fn, c, rng);
        if (!why.empty()) {
            ADD_FAILURE() << name << " " << describe(c) << ": " << why;
            if (++failures > 10) return;
        }
    }
}

TEST(FilterBoxBorder, MatchesReference8u) {
    differential<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, "8u_C1R", true);
    differential<zot8u, 3, false>(zotiFilterBoxBorder_8u_C3R, "8u_C3R", false);
    differential<zot8u, 4, false>(zotiFilterBoxBorder_8u_C4R, "8u_C4R", false);
    differential<zot8u, 4, true>(zotiFilterBoxBorder_8u_AC4R, "8u_AC4R", false);
}
TEST(FilterBoxBorder, MatchesReference16u) {
    differential<zot16u, 1, false>(zotiFilterBoxBorder_16u_C1R, "16u_C1R", true);
    differential<zot16u, 3, false>(zotiFilterBoxBorder_16u_C3R, "16u_C3R", false);
    differential<zot16u, 4, false>(zotiFilterBoxBorder_16u_C4R, "16u_C4R", false);
    differential<zot16u, 4, true>(zotiFilterBoxBorder_16u_AC4R, "16u_AC4R", false);
}
TEST(FilterBoxBorder, MatchesReference16s) {
    differential<zot16s, 1, false>(zotiFilterBoxBorder_16s_C1R, "16s_C1R", true);
    differential<zot16s, 3, false>(zotiFilterBoxBorder_16s_C3R, "16s_C3R", false);
    differential<zot16s, 4, false>(zotiFilterBoxBorder_16s_C4R, "16s_C4R", false);
    differential<zot16s, 4, true>(zotiFilterBoxBorder_16s_AC4R, "16s_AC4R", false);
}
TEST(FilterBoxBorder, MatchesReference32f) {
    differential<zot32f, 1, false>(zotiFilterBoxBorder_32f_C1R, "32f_C1R", true);
    differential<zot32f, 3, false>(zotiFilterBoxBorder_32f_C3R, "32f_C3R", false);
    differential<zot32f, 4, false>(zotiFilterBoxBorder_32f_C4R, "32f_C4R", false);
    differential<zot32f, 4, true>(zotiFilterBoxBorder_32f_AC4R, "32f_AC4R", false);
}

// Wide masks take the prefix-sum row pass; every tail length of a 16-lane block occurs.
TEST(FilterBoxBorder, WideMasksAndAllTailLengths) {
    auto rng = zt::seeded_rng("wide");
    for (int rw = 30; rw <= 47; ++rw)
        for (int mw : {9, 12, 23}) {
            Case c{rw, 5, mw, 2, 0x01, false};
            EXPECT_EQ("", (run_case<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, c, rng))) << describe(c);
            EXPECT_EQ("", (run_case<zot8u, 3, false>(zotiFilterBoxBorder_8u_C3R, c, rng))) << describe(c);
            EXPECT_EQ("", (run_case<zot8u, 4, false>(zotiFilterBoxBorder_8u_C4R, c, rng))) << describe(c);
            EXPECT_EQ("", (run_case<zot16s, 4, true>(zotiFilterBoxBorder_16s_AC4R, c, rng))) << describe(c);
            c.inplace = true;
            c.rh = 9;
            EXPECT_EQ("", (run_case<zot16u, 4, false>(zotiFilterBoxBorder_16u_C4R, c, rng))) << describe(c);
            EXPECT_EQ("", (run_case<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, c, rng))) << describe(c);
            EXPECT_EQ("", (run_case<zot8u, 3, false>(zotiFilterBoxBorder_8u_C3R, c, rng))) << describe(c);
        }
}

// Wide 8u masks raise the precision flag as their single-precision rule does: the reciprocal of
// an area that is not a power of two is inexact, so the flag comes up whatever the image; for a
// power of two the reciprocal and every product are exact, and the flag comes up only where a
// window's sum is not a multiple of the area (its mean is not an integer). Images of 7s with a
// replicated border give every window the sum 7 area; one 8 among them gives some windows 7 area
// + 1. Every mean is 7 either way (areas from 16 on).
TEST(FilterBoxBorder, WideMasksRaisePrecisionAsTheirRule) {
    struct Restore {
        ~Restore() { _mm_setcsr(0x1F80); }
    } restore;
    const int masks[][2] = {{16, 1}, {16, 4}, {32, 2}, {64, 1}, {17, 15}, {9, 3}, {12, 5}};
    for (auto& m : masks)
        for (int C : {1, 3, 4})
            for (bool odd : {false, true}) {
                const int rw = 45, rh = 7, area = m[0] * m[1];
                std::vector<zot8u> src(size_t(rw) * rh * C, 7), dst(src.size(), 0);
                if (odd) src[size_t(3) * rw * C + 20 * C] = 8;
                int size = 0;
                ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({rw, rh}, {m[0], m[1]}, 1, C, &size));
                std::vector<zot8u> buf(static_cast<size_t>(size));
                const int step = rw * C;
                _mm_setcsr(0x1F80);
                StatusCode st = C == 1   ? zotiFilterBoxBorder_8u_C1R(src.data(), step, dst.data(), step, {rw, rh}, {m[0], m[1]}, BorderReplicate, nullptr, buf.data())
                                : C == 3 ? zotiFilterBoxBorder_8u_C3R(src.data(), step, dst.data(), step, {rw, rh}, {m[0], m[1]}, BorderReplicate, nullptr, buf.data())
                                         : zotiFilterBoxBorder_8u_C4R(src.data(), step, dst.data(), step, {rw, rh}, {m[0], m[1]}, BorderReplicate, nullptr, buf.data());
                const bool raised = (_mm_getcsr() & 0x20) != 0;
                _mm_setcsr(0x1F80);
                ASSERT_EQ(StatusOk, st);
                const bool pow2 = (area & (area - 1)) == 0;
                EXPECT_EQ(!pow2 || odd, raised) << m[0] << "x" << m[1] << " C" << C << (odd ? " with an 8" : "");
                EXPECT_EQ(size_t(0), size_t(std::count_if(dst.begin(), dst.end(), [](zot8u v) { return v != 7; })))
                    << m[0] << "x" << m[1] << " C" << C;
            }
}

// Every combination of in-memory sides with every kind, on masks whose anchor and reach differ.
TEST(FilterBoxBorder, EveryInMemoryCombination) {
    auto rng = zt::seeded_rng("flags");
    const int masks[][2] = {{2, 2}, {4, 3}, {3, 4}, {5, 5}};
    const int regions[][2] = {{3, 3}, {9, 8}, {14, 12}};
    for (unsigned flags = 0; flags < 16; ++flags)
        for (unsigned kind : {1u, 3u, 6u})
            for (auto& m : masks)
                for (auto& r : regions)
                    for (bool inplace : {false, true}) {
                        Case c{r[0], r[1], m[0], m[1], (flags << 4) | kind, inplace};
                        EXPECT_EQ("", (run_case<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, c, rng)))
                            << "8u_C1R " << describe(c);
                        EXPECT_EQ("", (run_case<zot16s, 3, false>(zotiFilterBoxBorder_16s_C3R, c, rng)))
                            << "16s_C3R " << describe(c);
                        EXPECT_EQ("", (run_case<zot32f, 4, true>(zotiFilterBoxBorder_32f_AC4R, c, rng)))
                            << "32f_AC4R " << describe(c);
                    }
}

// Masks whose window sums leave 32 bits (16-bit images, areas above 32,768 pixels), and a mask
// taller than 32,768 rows, whose column sums leave 32 bits too.
TEST(FilterBoxBorder, HugeMasks) {
    auto rng = zt::seeded_rng("huge");
    for (unsigned b : {0x01u, 0x03u, 0x06u}) {
        Case c{4, 3, 182, 182, b, false};
        EXPECT_EQ("", (run_case<zot16u, 1, false>(zotiFilterBoxBorder_16u_C1R, c, rng))) << describe(c);
        EXPECT_EQ("", (run_case<zot16s, 4, false>(zotiFilterBoxBorder_16s_C4R, c, rng))) << describe(c);
        c.inplace = true;
        EXPECT_EQ("", (run_case<zot16s, 3, false>(zotiFilterBoxBorder_16s_C3R, c, rng))) << describe(c);
    }
    Case tall{2, 1, 1, 33001, 0x01, false};
    EXPECT_EQ("", (run_case<zot16u, 1, false>(zotiFilterBoxBorder_16u_C1R, tall, rng)));
}

// Integer results do not depend on where the work buffer lies.
TEST(FilterBoxBorder, BufferAlignmentDoesNotMatter) {
    for (int mis : {0, 1, 2, 4, 63}) {
        auto rng = zt::seeded_rng("align");
        for (int mw : {400, 401}) {
            Case c{420, 3, mw, 1, 0x01, false};
            EXPECT_EQ("", (run_case<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, c, rng, mis)))
                << describe(c) << " misalign " << mis;
        }
    }
}

// One case on byte images: source rows srem bytes longer than the margin-widened row, based
// sbase bytes past an aligned allocation, destination likewise (in place: the source itself), the
// work buffer at an odd address. Returns "" or the first mismatch.
template <class T, int C, bool A>
std::string run_bytes(BoxFn<T> fn, const Case& c, long sbase, long srem, long dbase, long drem,
                      std::mt19937_64& rng) {
    const int M = std::max(c.mw, c.mh) / 2 + 2;  // memory around the region, wider than the reach
    const int bw = c.rw + 2 * M, bh = c.rh + 2 * M;
    const long P = long(sizeof(T)) * C;
    Bytes<T> src(sbase, bw * P + srem, bw, bh, C);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            for (int ch = 0; ch < C; ++ch) src.set(x, y, ch, zt::random_value<T>(rng));
    const Bytes<T> before = src;
    Bytes<T> out(dbase, c.rw * P + drem, c.rw, c.rh, C);
    for (int y = 0; y < c.rh; ++y)
        for (int x = 0; x < c.rw; ++x)
            for (int ch = 0; ch < C; ++ch) out.set(x, y, ch, zt::random_value<T>(rng));
    const Bytes<T> outBefore = out;
    T vals[4];
    for (auto& v : vals) v = zt::random_value<T>(rng);
    int size = 0;
    if (zotiFilterBoxBorderGetBufferSize({c.rw, c.rh}, {c.mw, c.mh}, type_code<T>(), C, &size))
        return "size query failed";
    std::vector<zot8u> buf(std::size_t(size) + 1);
    T* dst = c.inplace ? src.at(M, M) : out.at(0, 0);
    const long dstep = c.inplace ? src.step : out.step;
    const StatusCode st = fn(src.at(M, M), int(src.step), dst, int(dstep), {c.rw, c.rh},
                             {c.mw, c.mh}, BorderType(c.border), vals, buf.data() + 1);
    if (st != StatusOk) return "status " + std::to_string(st);
    if (src.first_bad_canary() >= 0 || out.first_bad_canary() >= 0) return "padding written";
    auto orig = [&](long x, long y, int ch) -> double {
        return double(before.get(int(x + M), int(y + M), ch));
    };
    auto got = [&](int x, int y, int ch) -> double {
        return c.inplace ? double(src.get(x + M, y + M, ch)) : double(out.get(x, y, ch));
    };
    auto kept = [&](int x, int y) -> double {
        return c.inplace ? orig(x, y, 3) : double(outBefore.get(x, y, 3));
    };
    std::string why = verify<T, C, A>(c, vals, orig, got, kept);
    if (!why.empty()) return why;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            if (x >= M && x < M + c.rw && y >= M && y < M + c.rh) continue;
            for (int ch = 0; ch < C; ++ch) {
                const T a = src.get(x, y, ch), b = before.get(x, y, ch);
                if (std::memcmp(&a, &b, sizeof a) != 0)
                    return "source frame written at " + std::to_string(x - M) + "," +
                           std::to_string(y - M);
            }
        }
    return "";
}

template <class T, int C, bool A>
void odd_layouts(BoxFn<T> fn, const char* name) {
    auto rng = zt::seeded_rng(name);
    std::vector<Case> cs = {{13, 7, 3, 3, 0x01, false}, {13, 7, 5, 4, 0x53, true},
                            {6, 5, 2, 2, 0x06, false},  {17, 9, 7, 7, 0x96, true},
                            {3, 2, 5, 5, 0x03, false},  {9, 6, 1, 1, 0x01, false},
                            {20, 4, 3, 1, 0xF0, true}};
    if (sizeof(T) == 2) {
        // Window sums beyond 32 bits take the scalar wide-sum kernel.
        cs.push_back({4, 3, 182, 182, 0x03, false});
        cs.push_back({5, 3, 182, 182, 0x06, true});
    }
    const long S = long(sizeof(T));
    const long layouts[][4] = {{1, 3, 1, 2}, {2, 0, 0, 5}, {S + 1, 7, 3, 1}, {0, 1, S - 1, 0}};
    for (const Case& c : cs)
        for (const auto& l : layouts) {
            const std::string why = run_bytes<T, C, A>(fn, c, l[0], l[1], l[2], l[3], rng);
            EXPECT_EQ("", why) << name << " " << describe(c) << " source base " << l[0]
                               << " step +" << l[1] << ", destination base " << l[2] << " step +"
                               << l[3];
        }
}

// Rows lie a byte step apart whatever its remainder and elements may sit at any address: every
// bordered form with odd steps and bases on both sides (the sanitized build checks that nothing
// is accessed through a pointer misaligned for its type), the step padding never written.
TEST(FilterBoxBorder, AnyStepAndBaseRemainder) {
    odd_layouts<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, "8u_C1R");
    odd_layouts<zot8u, 3, false>(zotiFilterBoxBorder_8u_C3R, "8u_C3R");
    odd_layouts<zot8u, 4, false>(zotiFilterBoxBorder_8u_C4R, "8u_C4R");
    odd_layouts<zot8u, 4, true>(zotiFilterBoxBorder_8u_AC4R, "8u_AC4R");
    odd_layouts<zot16u, 1, false>(zotiFilterBoxBorder_16u_C1R, "16u_C1R");
    odd_layouts<zot16u, 3, false>(zotiFilterBoxBorder_16u_C3R, "16u_C3R");
    odd_layouts<zot16u, 4, false>(zotiFilterBoxBorder_16u_C4R, "16u_C4R");
    odd_layouts<zot16u, 4, true>(zotiFilterBoxBorder_16u_AC4R, "16u_AC4R");
    odd_layouts<zot16s, 1, false>(zotiFilterBoxBorder_16s_C1R, "16s_C1R");
    odd_layouts<zot16s, 3, false>(zotiFilterBoxBorder_16s_C3R, "16s_C3R");
    odd_layouts<zot16s, 4, false>(zotiFilterBoxBorder_16s_C4R, "16s_C4R");
    odd_layouts<zot16s, 4, true>(zotiFilterBoxBorder_16s_AC4R, "16s_AC4R");
    odd_layouts<zot32f, 1, false>(zotiFilterBoxBorder_32f_C1R, "32f_C1R");
    odd_layouts<zot32f, 3, false>(zotiFilterBoxBorder_32f_C3R, "32f_C3R");
    odd_layouts<zot32f, 4, false>(zotiFilterBoxBorder_32f_C4R, "32f_C4R");
    odd_layouts<zot32f, 4, true>(zotiFilterBoxBorder_32f_AC4R, "32f_AC4R");
}

// 8u one-channel 3x3 and 5x5 regions wide enough for strips of 64 output columns: widths either
// side of the narrowest such region (66 to 70), of one, two, three and four strips and one or two
// columns more (the last strip overlaps the one before it, or leaves a gap an extra strip
// covers; strips walked together are 64 columns apart or closer: 128 is a pair of adjacent
// strips, 129 and 193 end in a pair that overlaps, 256 and 320 walk four adjacent strips of 3x3
// (5x5: pairs, 320 a last strip alone) and 1090 is too wide for four), heights either side of a
// band of 64 rows and of the mask height, every border kind with and without in-memory sides.
// The guard page after the images catches a read past the last row or column; in place takes
// the same reference.
TEST(FilterBoxBorder, StripWidthsAndBands8u) {
    auto rng = zt::seeded_rng("strips8u");
    const int widths[] = {66, 67, 68, 69, 70, 127, 128, 129, 130, 131, 191, 192, 193, 200, 256, 257, 320, 1090};
    const int heights[] = {4, 5, 6, 7, 8, 11, 63, 64, 65, 66, 67, 70, 129};
    const unsigned borders[] = {0x01, 0x03, 0x06, 0xF0, 0x31, 0xC6, 0x53, 0xA3, 0x96, 0x71, 0x83, 0x46};
    int k = 0, failures = 0;
    for (int m : {3, 5})
        for (unsigned b : borders) {
            std::vector<Case> cs;
            for (int w : widths) cs.push_back({w, heights[k++ % 13], m, m, b, false});
            for (int h : heights) cs.push_back({widths[k++ % 18], h, m, m, b, false});
            cs.push_back({widths[k++ % 18], heights[k % 13], m, m, b, true});
            for (const Case& c : cs) {
                if (c.rh <= m) continue;
                const std::string why = run_case<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, c, rng);
                EXPECT_EQ("", why) << describe(c);
                if (!why.empty() && ++failures > 10) return;
            }
        }
}

// The same regions at odd source and destination steps and bases.
TEST(FilterBoxBorder, StripStepsAndBases8u) {
    auto rng = zt::seeded_rng("strips8u-odd");
    const long layouts[][4] = {{1, 3, 1, 2}, {2, 0, 0, 5}, {7, 61, 3, 1}, {0, 1, 63, 0}};
    const unsigned borders[] = {0x01, 0x03, 0x06, 0xF0, 0x53, 0xA3};
    for (int m : {3, 5})
        for (int w : {69, 129, 130})
            for (unsigned b : borders)
                for (const auto& l : layouts) {
                    const Case c{w, 9, m, m, b, false};
                    const std::string why =
                        run_bytes<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, c, l[0], l[1], l[2], l[3], rng);
                    EXPECT_EQ("", why) << describe(c) << " source base " << l[0] << " step +" << l[1]
                                       << ", destination base " << l[2] << " step +" << l[3];
                }
}

// The rounding of single-precision products: a 2x7 window summing to 91 gives 7 (the product
// is 6.5000005), a 2x2 window of 2 gives 0 and of 6 gives 2; 16-bit four-channel forms round
// halves up.
TEST(FilterBoxBorder, RoundingOfMeans) {
    int size = 0;
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({2, 7}, {2, 7}, 1, 1, &size));
    std::vector<zot8u> buf(size);
    {
        // 2x7 window over all of a 2x7 region in memory: 91 = 13 x 7.
        std::vector<zot8u> img(4 * 20, 0);
        zot8u* p = &img[4 * 6 + 1];
        int left = 91;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 2; ++x) {
                int v = std::min(left, 13);
                p[y * 4 + x] = zot8u(v);
                left -= v;
            }
        zot8u d = 0;
        // The window of output (0, 0) with a 2x7 mask: anchor (0, 3).
        ASSERT_EQ(StatusOk, zotiFilterBoxBorder_8u_C1R(p + 3 * 4, 4, &d, 1, {1, 1}, {2, 7}, 0xF0,
                                                       nullptr, buf.data()));
        EXPECT_EQ(7, d);
    }
    for (int sum : {2, 6}) {
        zot8u src[4] = {zot8u(sum), 0, 0, 0};
        zot8u d = 9;
        ASSERT_EQ(StatusOk, zotiFilterBoxBorder_8u_C1R(src, 2, &d, 1, {1, 1}, {2, 2}, 0xF0,
                                                       nullptr, buf.data()));
        EXPECT_EQ(sum == 2 ? 0 : 2, d);
    }
    struct Row {
        int a, b, c1, c4;
    };
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({1, 1}, {2, 1}, 5, 4, &size));
    buf.resize(size);
    for (Row r : {Row{1, 2, 2, 2}, Row{2, 3, 2, 3}, Row{3, 4, 4, 4}, Row{5, 6, 6, 6}}) {
        zot16u s1[2] = {zot16u(r.a), zot16u(r.b)}, d1 = 0;
        ASSERT_EQ(StatusOk, zotiFilterBoxBorder_16u_C1R(s1, 4, &d1, 2, {1, 1}, {2, 1}, 0xF0,
                                                        nullptr, buf.data()));
        EXPECT_EQ(r.c1, d1) << r.a << "," << r.b;
        zot16u s4[8] = {zot16u(r.a), 0, 0, 0, zot16u(r.b), 0, 0, 0}, d4[4] = {};
        ASSERT_EQ(StatusOk, zotiFilterBoxBorder_16u_C4R(s4, 16, d4, 8, {1, 1}, {2, 1}, 0xF0,
                                                        nullptr, buf.data()));
        EXPECT_EQ(r.c4, d4[0]) << r.a << "," << r.b;
    }
    zot16s s3[6] = {-1, 0, 0, -2, 0, 0}, d3[3] = {};
    ASSERT_EQ(StatusOk, zotiFilterBoxBorder_16s_C3R(s3, 12, d3, 6, {1, 1}, {2, 1}, 0xF0, nullptr,
                                                    buf.data()));
    EXPECT_EQ(-2, d3[0]);
    zot16s s4[8] = {-1, 0, 0, 0, -2, 0, 0, 0}, d4[4] = {};
    ASSERT_EQ(StatusOk, zotiFilterBoxBorder_16s_C4R(s4, 16, d4, 8, {1, 1}, {2, 1}, 0xF0, nullptr,
                                                    buf.data()));
    EXPECT_EQ(-1, d4[0]);
}

// The conversion follows the caller's rounding mode.
TEST(FilterBoxBorder, UsesCurrentRoundingMode) {
    int size = 0;
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({1, 1}, {2, 2}, 1, 1, &size));
    std::vector<zot8u> buf(size);
    zot8u src[4] = {3, 0, 0, 0}, d = 0;  // mean 0.75
    std::fesetround(FE_DOWNWARD);
    StatusCode st = zotiFilterBoxBorder_8u_C1R(src, 2, &d, 1, {1, 1}, {2, 2}, 0xF0, nullptr,
                                               buf.data());
    std::fesetround(FE_TONEAREST);
    ASSERT_EQ(StatusOk, st);
    EXPECT_EQ(0, d);
}

// Checks and their order: one bad argument a row, some rows with two to show which comes first.
TEST(FilterBoxBorder, StatusOrder) {
    std::vector<zot8u> buf(1 << 16);
    // The source at img + 16 has a row and a column before it (read by the border kinds that take
    // pixels from memory); the destination at img + 64 holds 4 C3 rows 8 bytes apart.
    zot8u img[128] = {};
    const zot8u v = 7;
    struct Row {
        const zot8u* src;
        zot8u* dst;
        zot8u* buf;
        int step;
        ImageSize roi, mask;
        unsigned border;
        const zot8u* val;
        StatusCode ptrFirst, borderFirst;
    };
    zot8u* b = buf.data();
    const Row rows[] = {
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x01, nullptr, StatusOk, StatusOk},
        {nullptr, img + 64, b, 8, {4, 4}, {3, 3}, 0x01, nullptr, StatusNullPointer, StatusNullPointer},
        {img + 16, nullptr, b, 8, {4, 4}, {3, 3}, 0x01, nullptr, StatusNullPointer, StatusNullPointer},
        {img + 16, img + 64, nullptr, 8, {4, 4}, {3, 3}, 0x01, nullptr, StatusNullPointer, StatusNullPointer},
        {img + 16, img + 64, b, 0, {4, 4}, {3, 3}, 0x01, nullptr, StatusBadStep, StatusBadStep},
        {img + 16, img + 64, b, 8, {0, 4}, {3, 3}, 0x01, nullptr, StatusBadSize, StatusBadSize},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 0}, 0x01, nullptr, StatusBadMaskSize, StatusBadMaskSize},
        {img + 16, img + 64, b, 8, {4, 4}, {65536, 65536}, 0x01, nullptr, StatusBadMaskSize, StatusBadMaskSize},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x100, nullptr, StatusBadBorder, StatusBadBorder},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x00, nullptr, StatusBadBorder, StatusBadBorder},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x02, nullptr, StatusBadBorder, StatusBadBorder},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0xF7, nullptr, StatusBadBorder, StatusBadBorder},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x06, nullptr, StatusNullPointer, StatusNullPointer},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0xF6, nullptr, StatusNullPointer, StatusNullPointer},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0xF0, nullptr, StatusOk, StatusOk},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x03, nullptr, StatusOk, StatusOk},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x06, &v, StatusOk, StatusOk},
        // Two faults: the border word against a pointer, a step and the mask.
        {nullptr, img + 64, b, 8, {4, 4}, {3, 3}, 0x300, nullptr, StatusNullPointer, StatusBadBorder},
        {img + 16, img + 64, b, -1, {4, 4}, {3, 3}, 0x05, nullptr, StatusBadStep, StatusBadBorder},
        {img + 16, img + 64, b, 8, {4, 4}, {0, 3}, 0x05, nullptr, StatusBadMaskSize, StatusBadBorder},
        {img + 16, img + 64, b, 8, {4, 4}, {3, 3}, 0x105, nullptr, StatusBadBorder, StatusBadBorder},
        // A huge region whose buffer cannot be sized.
        {img + 16, img + 64, b, 8, {0x40000000, 0x40000000}, {3, 3}, 0xF0, nullptr, StatusSizeOverflow, StatusSizeOverflow},
    };
    for (const Row& r : rows) {
        StatusCode a = zotiFilterBoxBorder_8u_C1R(r.src, r.step, r.dst, r.step, r.roi, r.mask,
                                                  BorderType(r.border), r.val, r.buf);
        StatusCode c = zotiFilterBoxBorder_8u_C3R(r.src, r.step, r.dst, r.step, r.roi, r.mask,
                                                  BorderType(r.border),
                                                  r.val ? img : nullptr, r.buf);
        if (r.roi.width == 4 && r.step == 8 && a == StatusOk) continue;
        EXPECT_EQ(r.ptrFirst, a) << "C1 border 0x" << std::hex << r.border;
        if (r.roi.width != 4 || r.mask.width != 3 || (r.step == 8 && r.src && r.dst && r.buf))
            EXPECT_EQ(r.borderFirst, c) << "C3 border 0x" << std::hex << r.border;
    }
    // The order for the other entries of each kind.
    EXPECT_EQ(StatusNullPointer,
              zotiFilterBoxBorder_16u_AC4R(nullptr, 8, nullptr, 8, {4, 4}, {3, 3}, 0x300, nullptr, b));
    EXPECT_EQ(StatusBadBorder,
              zotiFilterBoxBorder_16u_C1R(nullptr, 8, nullptr, 8, {4, 4}, {3, 3}, 0x300, nullptr, b));
    EXPECT_EQ(StatusBadBorder,
              zotiFilterBoxBorder_32f_AC4R(nullptr, 8, nullptr, 8, {4, 4}, {3, 3}, 0x300, nullptr, b));
    EXPECT_EQ(StatusNullPointer,
              zotiFilterBoxBorder_32f_C1R(nullptr, 8, nullptr, 8, {4, 4}, {3, 3}, 0x300, nullptr, b));
    zot32f f[16] = {};
    EXPECT_EQ(StatusBadBorder,
              zotiFilterBoxBorder_32f_C3R(f, 16, f + 8, 16, {1, 1}, {3, 3}, 0x302, nullptr, b));
    EXPECT_EQ(StatusSizeOverflow,
              zotiFilterBoxBorder_32f_C4R(f, 16, f + 8, 16, {0x40000000, 4}, {3, 3}, 0xF0, nullptr, b));
    // A 1x1 mask on the 32f tiled forms is a plain copy, but a constant border still needs a value.
    EXPECT_EQ(StatusNullPointer,
              zotiFilterBoxBorder_32f_C1R(f, 16, f + 8, 16, {2, 2}, {1, 1}, 0x06, nullptr, b));
    // ... and a copy whose row is 2^31 bytes or more is refused before any pixel is touched.
    EXPECT_EQ(StatusSizeOverflow,
              zotiFilterBoxBorder_32f_C1R(f, 16, f + 8, 16, {0x20000000, 1}, {1, 1}, 0x01, nullptr, b));
    EXPECT_EQ(StatusSizeOverflow,
              zotiFilterBoxBorder_32f_C4R(f, 16, f + 8, 16, {0x08000000, 2}, {1, 1}, 0xF0, nullptr, b));
}

// Every entry: where its border-word tests sit against the other checks, the value pointer
// test, the mask-area and buffer-size refusals; nothing is read or written on failure.
template <class T>
void check_order(BoxFn<T> fn, const char* name, int ch, bool ptrFirst) {
    SCOPED_TRACE(name);
    struct Args {
        const T* src;
        int ss;
        T* dst;
        int ds;
        ImageSize roi, mask;
        unsigned border;
        const T* val;
        zot8u* buf;
    };
    const StatusCode B = StatusBadBorder;
    struct Row {
        std::function<void(Args&)> change;
        StatusCode ptrFirst, borderFirst;
    };
    const Row rows[] = {
        {[](Args&) {}, StatusOk, StatusOk},
        {[](Args& a) { a.src = nullptr; a.border = 0x300; }, StatusNullPointer, B},
        {[](Args& a) { a.dst = nullptr; a.border = 0x0F; }, StatusNullPointer, B},
        {[](Args& a) { a.buf = nullptr; a.border = 0x00; }, StatusNullPointer, B},
        {[](Args& a) { a.ss = 0; a.border = 0x105; }, StatusBadStep, B},
        {[](Args& a) { a.ds = -4; }, StatusBadStep, StatusBadStep},
        {[](Args& a) { a.roi = {4, 0}; a.border = 0x02; }, StatusBadSize, B},
        {[](Args& a) { a.mask = {0, 3}; a.border = 0x14; }, StatusBadMaskSize, B},
        {[](Args& a) { a.mask = {65536, 32768}; }, StatusBadMaskSize, StatusBadMaskSize},
        {[](Args& a) { a.mask = {65536, 32768}; a.border = 0xF7; }, StatusBadMaskSize, B},
        {[](Args& a) { a.border = 0x10; }, B, B},
        {[](Args& a) { a.border = 0x06; a.val = nullptr; }, StatusNullPointer, StatusNullPointer},
        {[](Args& a) { a.border = 0xF6; a.val = nullptr; }, StatusNullPointer, StatusNullPointer},
        {[](Args& a) { a.roi = {0, 4}; a.border = 0x06; a.val = nullptr; }, StatusBadSize, StatusBadSize},
        {[](Args& a) { a.border = 0xF0; a.val = nullptr; }, StatusOk, StatusOk},
        {[](Args& a) { a.border = 0x93; a.val = nullptr; }, StatusOk, StatusOk},
        {[](Args& a) { a.roi = {0x40000000, 4}; }, StatusSizeOverflow, StatusSizeOverflow},
        {[](Args& a) { a.roi = {0x40000000, 4}; a.border = 0x46; a.val = nullptr; },
         StatusNullPointer, StatusNullPointer},
    };
    const int M = 2;  // memory around the 4x4 region for the in-memory words
    zt::Image<T> src(4 + 2 * M, 4 + 2 * M, ch), dst(4, 4, ch);
    auto rng = zt::seeded_rng(name);
    src.fill_random(rng);
    int size = 0;
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({4, 4}, {3, 3}, type_code<T>(), ch, &size));
    std::vector<zot8u> buf(size, 0x5A);
    const T vals[4] = {T(1), T(2), T(3), T(4)};
    int i = 0;
    for (const Row& r : rows) {
        dst.fill(T(7));
        std::fill(buf.begin(), buf.end(), zot8u(0x5A));
        Args a{&src.at(M, M), src.step(), dst.ptr(), dst.step(), {4, 4}, {3, 3}, 0x01, vals,
               buf.data()};
        r.change(a);
        const StatusCode want = ptrFirst ? r.ptrFirst : r.borderFirst;
        EXPECT_EQ(want, fn(a.src, a.ss, a.dst, a.ds, a.roi, a.mask, BorderType(a.border), a.val,
                           a.buf))
            << "row " << i;
        if (want != StatusOk) {
            EXPECT_EQ(std::vector<T>(std::size_t(16) * ch, T(7)), dst.pixels()) << "row " << i;
            EXPECT_EQ(std::vector<zot8u>(size, 0x5A), buf) << "row " << i;
        }
        ++i;
    }
}

TEST(FilterBoxBorder, StatusOrderEveryEntry) {
    check_order<zot8u>(zotiFilterBoxBorder_8u_C1R, "8u_C1R", 1, true);
    check_order<zot8u>(zotiFilterBoxBorder_8u_C3R, "8u_C3R", 3, false);
    check_order<zot8u>(zotiFilterBoxBorder_8u_C4R, "8u_C4R", 4, false);
    check_order<zot8u>(zotiFilterBoxBorder_8u_AC4R, "8u_AC4R", 4, true);
    check_order<zot16u>(zotiFilterBoxBorder_16u_C1R, "16u_C1R", 1, false);
    check_order<zot16u>(zotiFilterBoxBorder_16u_C3R, "16u_C3R", 3, false);
    check_order<zot16u>(zotiFilterBoxBorder_16u_C4R, "16u_C4R", 4, false);
    check_order<zot16u>(zotiFilterBoxBorder_16u_AC4R, "16u_AC4R", 4, true);
    check_order<zot16s>(zotiFilterBoxBorder_16s_C1R, "16s_C1R", 1, false);
    check_order<zot16s>(zotiFilterBoxBorder_16s_C3R, "16s_C3R", 3, false);
    check_order<zot16s>(zotiFilterBoxBorder_16s_C4R, "16s_C4R", 4, false);
    check_order<zot16s>(zotiFilterBoxBorder_16s_AC4R, "16s_AC4R", 4, false);
    // The one-, three- and four-channel 32f forms test the border word after the mask.
    check_order<zot32f>(zotiFilterBoxBorder_32f_C1R, "32f_C1R", 1, true);
    check_order<zot32f>(zotiFilterBoxBorder_32f_C3R, "32f_C3R", 3, true);
    check_order<zot32f>(zotiFilterBoxBorder_32f_C4R, "32f_C4R", 4, true);
    check_order<zot32f>(zotiFilterBoxBorder_32f_AC4R, "32f_AC4R", 4, false);
}

// Every rounding of the integer means (reciprocal, product, conversion, fused multiply-add)
// follows the caller's rounding mode, in the vector and in the wide-sum kernels.
TEST(FilterBoxBorder, AllRoundingModes) {
    struct Restore {
        ~Restore() { std::fesetround(FE_TONEAREST); }
    } restore;
    auto rng = zt::seeded_rng("modes");
    const Case cases[] = {{19, 7, 3, 3, 0x03, false}, {9, 8, 5, 3, 0x01, true},
                          {18, 6, 7, 5, 0x96, false}, {5, 4, 3, 5, 0x01, false}};
    const Case huge{4, 3, 182, 182, 0x01, false};  // 16-bit sums beyond 32 bits
    for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(0, std::fesetround(mode));
        for (const Case& c : cases) {
            EXPECT_EQ("", (run_case<zot8u, 1, false>(zotiFilterBoxBorder_8u_C1R, c, rng))) << mode << " " << describe(c);
            EXPECT_EQ("", (run_case<zot8u, 3, false>(zotiFilterBoxBorder_8u_C3R, c, rng))) << mode << " " << describe(c);
            EXPECT_EQ("", (run_case<zot16s, 1, false>(zotiFilterBoxBorder_16s_C1R, c, rng))) << mode << " " << describe(c);
            EXPECT_EQ("", (run_case<zot16u, 3, false>(zotiFilterBoxBorder_16u_C3R, c, rng))) << mode << " " << describe(c);
            EXPECT_EQ("", (run_case<zot16u, 4, false>(zotiFilterBoxBorder_16u_C4R, c, rng))) << mode << " " << describe(c);
            EXPECT_EQ("", (run_case<zot16s, 4, true>(zotiFilterBoxBorder_16s_AC4R, c, rng))) << mode << " " << describe(c);
        }
        EXPECT_EQ("", (run_case<zot16u, 1, false>(zotiFilterBoxBorder_16u_C1R, huge, rng))) << mode;
        EXPECT_EQ("", (run_case<zot16s, 4, false>(zotiFilterBoxBorder_16s_C4R, huge, rng))) << mode;
    }
}

// Equal source and destination pointers filter in place with the destination step, whatever
// the source step says.
TEST(FilterBoxBorder, InPlaceUsesDestinationStep) {
    auto rng = zt::seeded_rng("inplace-step");
    zt::Image<zot16u> a(20, 12, 3), b(20, 12, 3);
    a.fill_random(rng);
    b.set_pixels(a.pixels());
    int size = 0;
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({20, 12}, {5, 3}, 5, 3, &size));
    std::vector<zot8u> buf(size);
    ASSERT_EQ(StatusOk, zotiFilterBoxBorder_16u_C3R(a.ptr(), a.step(), a.ptr(), a.step(), {20, 12},
                                                    {5, 3}, 0x03, nullptr, buf.data()));
    ASSERT_EQ(StatusOk, zotiFilterBoxBorder_16u_C3R(b.ptr(), 2, b.ptr(), b.step(), {20, 12},
                                                    {5, 3}, 0x03, nullptr, buf.data()));
    EXPECT_EQ(a.pixels(), b.pixels());
}

// Nothing is written when a call fails.
TEST(FilterBoxBorder, NothingWrittenOnFailure) {
    zt::Image<zot8u> src(8, 8), dst(8, 8), buf(4096, 1);
    dst.fill(0x33);
    buf.fill(0x44);
    EXPECT_EQ(StatusBadBorder, zotiFilterBoxBorder_8u_C1R(src.ptr(), src.step(), dst.ptr(),
                                                          dst.step(), {8, 8}, {3, 3}, 0x04,
                                                          nullptr, buf.ptr()));
    EXPECT_EQ(StatusNullPointer, zotiFilterBoxBorder_8u_C1R(src.ptr(), src.step(), dst.ptr(),
                                                            dst.step(), {8, 8}, {3, 3}, 0x06,
                                                            nullptr, buf.ptr()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(0x33, dst.at(x, y));
    for (int x = 0; x < 4096; ++x) ASSERT_EQ(0x44, buf.at(x, 0));
}

// Sizes whose work buffer does not fit in 31 bits (every side below 2^16, so each is looked at
// like any other) between calls of a size that fits: each refusal stands, before any pixel is
// written, and the fitting size still filters, whatever came before it.
TEST(FilterBoxBorder, RefusalsBetweenFittingCalls) {
    const ImageSize roi{80, 8}, fit{3, 3};
    const ImageSize huge[] = {{40000, 40000}, {30000, 50000}, {50000, 30000}};
    int size = 0;
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize(roi, fit, 1, 1, &size));
    zt::Image<zot8u> src(80, 8), dst(80, 8), buf(size, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 80; ++x) src.at(x, y) = zot8u(x * 7 + y * 31);
    auto run = [&](ImageSize mask) {
        return zotiFilterBoxBorder_8u_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), roi, mask,
                                          BorderReplicate, nullptr, buf.ptr());
    };
    ASSERT_EQ(StatusOk, run(fit));
    std::vector<zot8u> first;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 80; ++x) first.push_back(dst.at(x, y));
    for (const ImageSize& m : huge) {
        int s = 0;
        ASSERT_EQ(StatusSizeOverflow, zotiFilterBoxBorderGetBufferSize(roi, m, 1, 1, &s));
        dst.fill(0x5A);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(StatusSizeOverflow, run(m)) << m.width << "x" << m.height;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 80; ++x) ASSERT_EQ(0x5A, dst.at(x, y));
        }
        ASSERT_EQ(StatusOk, run(fit));
        for (int y = 0, i = 0; y < 8; ++y)
            for (int x = 0; x < 80; ++x, ++i) ASSERT_EQ(first[i], dst.at(x, y)) << x << "," << y;
    }
}

// The size query: the larger of the four layout fields and the 32f path's size, its checks.
TEST(FilterBoxBorderGetBufferSize, SizesAndChecks) {
    int s = -1;
    EXPECT_EQ(StatusNullPointer, zotiFilterBoxBorderGetBufferSize({8, 8}, {3, 3}, 1, 1, nullptr));
    EXPECT_EQ(StatusBadSize, zotiFilterBoxBorderGetBufferSize({0, 8}, {3, 3}, 1, 1, &s));
    EXPECT_EQ(StatusBadMaskSize, zotiFilterBoxBorderGetBufferSize({8, 8}, {3, 0}, 1, 1, &s));
    EXPECT_EQ(StatusBadDataType, zotiFilterBoxBorderGetBufferSize({8, 8}, {3, 3}, 2, 1, &s));
    EXPECT_EQ(StatusBadChannelCount, zotiFilterBoxBorderGetBufferSize({8, 8}, {3, 3}, 1, 2, &s));
    EXPECT_EQ(-1, s);
    // 8u, one channel, 100x50 region, 3x3 mask (large region): layout fields
    //   strip  = 4 * (102*3 + 102*3 + 52*3 + 52*3) = 3696
    //   column = 4 * (100 + 3 + 3) = 424, saved = 2 * 128 + 64 = 320, pointers = 16
    // and the 32f size 5 * (rup64(4 * 306) + 64) + 3 * 448 + 64 + 64 = 8192 is larger.
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({100, 50}, {3, 3}, 1, 1, &s));
    EXPECT_EQ(8192, s);
    // 16u, one channel, 3x3: column-sum area ((8 * 100 + 62) & ~63) + 64 = 896.
    //   strip = 3696, saved = 2 * 224 + 64 = 512, pointers 16: total 5120 < 8192.
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({100, 50}, {3, 3}, 5, 1, &s));
    EXPECT_EQ(8192, s);
    // 16s, one channel, 3x5 mask: column-sum area 8 * (rw + mw) + 152; with four channels and a
    // region of 2000 x 300 the layout wins:
    //   strip = 16 * (2002*6 + 2002*6 + 304*2 + 304*2) = 404,096; column 16 * 2006 = 32,096;
    //   saved 3 * 16,000 + 64 = 48,064; pointers 24: 484,280.
    //   32f: n = max(2002 * 6, 304 * 4) = 12012, S = rup64(192,192) + 64 = 192,256;
    //   5S + 5 * 32,000 + 64 + 64 = 1,121,408.
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({2000, 300}, {3, 5}, 7, 4, &s));
    EXPECT_EQ(1121408, s);
    // A small region with a wide mask: the bordered copy dominates the layout.
    //   8u C3, region 4x4, mask 9x9: BW = BH = 12; strip = 4*3*(12*12*2 + 12*12*2) = 6912,
    //   column 16 * 16 = 256, saved max(5*32+64, 12*12*3) = 432, pointers 40: 7640;
    //   32f: n = 144, S = rup64(1728) + 64 = 1792, 5S + 9*64 + rup64(108) + 64 = 9728.
    ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({4, 4}, {9, 9}, 1, 3, &s));
    EXPECT_EQ(9728, s);
    s = 123;
    EXPECT_EQ(StatusSizeOverflow,
              zotiFilterBoxBorderGetBufferSize({1000000, 100000}, {3, 1000}, 1, 1, &s));
    EXPECT_EQ(123, s);
    EXPECT_EQ(StatusSizeOverflow,
              zotiFilterBoxBorderGetBufferSize({0x7fffffff, 2}, {0x7fffffff, 1}, 13, 4, &s));
    EXPECT_EQ(StatusBadMaskSize,
              zotiFilterBoxBorderGetBufferSize({8, 8}, {0x10000, 0x10000}, 1, 1, &s));
}

// --- 64f, no border ----------------------------------------------------------------------------

TEST(FilterBox64f, MatchesDoubleReference) {
    auto rng = zt::seeded_rng("64f");
    const int masks[][2] = {{1, 1}, {2, 1}, {1, 3}, {2, 2}, {3, 3}, {4, 2}, {5, 5}, {6, 3},
                            {7, 4}, {8, 8}, {9, 1}, {3, 9}};
    const int regions[][2] = {{1, 1}, {2, 3}, {7, 5}, {16, 11}, {33, 2}};
    for (auto& m : masks)
        for (auto& r : regions)
            for (int anchorKind = 0; anchorKind < 2; ++anchorKind) {
                const int mw = m[0], mh = m[1], w = r[0], h = r[1];
                ImagePoint anchor = anchorKind ? ImagePoint{mw - 1, 0} : ImagePoint{mw / 2, mh / 2};
                const int M = 10;
                zt::Image<zot64f> src(w + 2 * M, h + 2 * M);
                src.fill_random(rng);
                zt::Image<zot64f> dst(w, h);
                const zot64f* p = &src.at(M, M);
                ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(p, src.step(), dst.ptr(), dst.step(),
                                                          {w, h}, {mw, mh}, anchor));
                ASSERT_TRUE(dst.guards_intact());
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        long double s = 0;
                        for (int j = 0; j < mh; ++j)
                            for (int i = 0; i < mw; ++i)
                                s += src.at(M + x - anchor.x + i, M + y - anchor.y + j);
                        double want = double(s / (mw * mh));
                        EXPECT_NEAR(want, dst.at(x, y), 1e-10 * (mw + mh + h + w))
                            << "mask " << mw << "x" << mh << " region " << w << "x" << h << " at "
                            << x << "," << y;
                    }
            }
}

TEST(FilterBox64f, ExactCasesAndChecks) {
    // A 1x1 mask copies finite values exactly; a negative zero comes out positive.
    zot64f src[4] = {1e300, -0.0, 3.5, -7.25}, dst[4] = {};
    ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(src, 32, dst, 32, {4, 1}, {1, 1}, {0, 0}));
    EXPECT_EQ(1e300, dst[0]);
    EXPECT_FALSE(std::signbit(dst[1]));
    EXPECT_EQ(3.5, dst[2]);
    EXPECT_EQ(-7.25, dst[3]);
    const ImagePoint a{1, 1};
    EXPECT_EQ(StatusNullPointer, zotiFilterBox_64f_C1R(nullptr, 64, dst, 64, {2, 2}, {3, 3}, a));
    EXPECT_EQ(StatusBadSize, zotiFilterBox_64f_C1R(src, 64, dst, 64, {0, 2}, {3, 3}, a));
    EXPECT_EQ(StatusBadSize, zotiFilterBox_64f_C1R(src, 64, dst, 64, {2, 2}, {3, 0}, a));
    // Steps: the source row must hold w + mw - 1 elements, the destination row w.
    std::vector<zot64f> big(64, 1.0);
    EXPECT_EQ(StatusBadStep, zotiFilterBox_64f_C1R(&big[9], 31, dst, 16, {2, 2}, {3, 3}, a));
    EXPECT_EQ(StatusBadStep, zotiFilterBox_64f_C1R(&big[9], 32, dst, 15, {2, 2}, {3, 3}, a));
    EXPECT_EQ(StatusOk, zotiFilterBox_64f_C1R(&big[9], 32, dst, 16, {2, 2}, {3, 3}, a));
    EXPECT_EQ(1.0, dst[0]);
    // A mask two wide carries the row sum as (H - S[x]) + S[x + 2]: the 1 lost against 1e16 in
    // the first window stays lost in the second.
    zot64f run[3] = {1e16, 1.0, 1.0}, out[2] = {};
    ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(run, 24, out, 16, {2, 1}, {2, 1}, {0, 0}));
    EXPECT_EQ(0.5e16, out[0]);
    EXPECT_EQ(0.5, out[1]);
    // An anchor outside the mask is refused.
    for (ImagePoint bad : {ImagePoint{-1, 0}, ImagePoint{3, 0}, ImagePoint{0, 3}, ImagePoint{0, -1}})
        EXPECT_EQ(StatusBadAnchor,
                  zotiFilterBox_64f_C1R(&big[9], 32, dst, 16, {2, 2}, {3, 3}, bad));
}

// Wider masks carry two running row sums (even and odd columns) along the whole row: 1e17 leaving
// the even sum takes the 1s added beside it along, so every later even column of a long row
// stays 3 short while the odd columns are exact.
TEST(FilterBox64f, RunningSumsCarryAlongTheRow) {
    const int w = 300;
    std::vector<zot64f> src(2 * (w + 3), 0.0), dst(w, -1.0);
    src[0] = 1e17;
    for (int x = 1; x < w + 3; ++x) src[x] = 1.0;
    ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(src.data(), (w + 3) * 8, dst.data(), w * 8, {w, 1},
                                              {4, 2}, {0, 0}));
    for (int x = 1; x < w; ++x) EXPECT_EQ(x % 2 ? 0.5 : 0.125, dst[x]) << x;
}

// The call of the report: source rows 16 bytes apart, destination rows 17 apart. Row 1 lands at
// byte 17 of the destination, byte 16 (row 0's padding) keeps its value; a source step of 17
// reads row 1 from byte 17.
TEST(FilterBox64f, RowsLieAByteStepApart) {
    Bytes<zot64f> src(0, 16, 2, 2), dst(0, 17, 2, 2);
    const double v[2][2] = {{1.5, -2.25}, {3.0, 1e10}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) src.set(x, y, 0, v[y][x]);
    ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(src.at(0, 0), 16, dst.at(0, 0), 17, {2, 2}, {1, 1},
                                              {0, 0}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(v[y][x], dst.get(x, y, 0)) << x << "," << y;
    EXPECT_EQ(-1, dst.first_bad_canary());

    Bytes<zot64f> src17(0, 17, 2, 2), dst16(0, 16, 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) src17.set(x, y, 0, v[y][x]);
    ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(src17.at(0, 0), 17, dst16.at(0, 0), 16, {2, 2},
                                              {1, 1}, {0, 0}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(v[y][x], dst16.get(x, y, 0)) << x << "," << y;
}

// Every remainder of both steps and both bases modulo 8 through every kernel class (mask widths
// 1, 2, 3, 5 and the running sums of wider masks): the window mean in long double, nothing
// written outside the destination rows. The sanitized build checks that no element is accessed
// through a misaligned pointer of its own type.
TEST(FilterBox64f, AnyStepAndBaseRemainder) {
    auto rng = zt::seeded_rng("64f-odd");
    std::uniform_real_distribution<double> val(-100.0, 100.0);
    const int masks[][2] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {7, 4}, {4, 1}};
    const int w = 9, h = 5;
    for (auto& m : masks)
        for (int sr = 0; sr < 8; ++sr)
            for (int dr = 0; dr < 8; ++dr) {
                const int mw = m[0], mh = m[1];
                const ImagePoint anchor{mw / 2, (mh - 1) / 2};
                const int sw = w + mw - 1, sh = h + mh - 1;
                const long sstep = 8L * sw + 8 + sr, dstep = 8L * w + 16 + dr;
                const long sbase = (sr * 3 + dr) % 8, dbase = (dr * 5 + sr + 1) % 8;
                Bytes<zot64f> src(sbase, sstep, sw, sh), dst(dbase, dstep, w, h);
                for (int y = 0; y < sh; ++y)
                    for (int x = 0; x < sw; ++x) src.set(x, y, 0, val(rng));
                ASSERT_EQ(StatusOk,
                          zotiFilterBox_64f_C1R(src.at(anchor.x, anchor.y), int(sstep),
                                                dst.at(0, 0), int(dstep), {w, h}, {mw, mh},
                                                anchor))
                    << "mask " << mw << "x" << mh << " steps " << sstep << "," << dstep;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        long double s = 0;
                        for (int j = 0; j < mh; ++j)
                            for (int i = 0; i < mw; ++i) s += src.get(x + i, y + j, 0);
                        const double want = double(s / (mw * mh));
                        ASSERT_NEAR(want, dst.get(x, y, 0), 1e-11 * (mw + mh + w + h))
                            << "mask " << mw << "x" << mh << " steps " << sstep << "," << dstep
                            << " bases " << sbase << "," << dbase << " at " << x << "," << y;
                    }
                ASSERT_EQ(-1, dst.first_bad_canary())
                    << "mask " << mw << "x" << mh << " steps " << sstep << "," << dstep;
            }
}

// Every window sum an 8u mask can have, 0 .. 255 A, in every rounding mode: the image is tiled
// with disjoint mw x mh blocks, block b summing to b (the later ones to random sums), so that the
// output at each block's anchor is the mean of exactly that block. Odd areas have no ties; the
// even ones (4, 8, 12, 16) and the directed modes take other roundings of the same products.
TEST(FilterBoxBorder, EveryWindowSum8u) {
    struct Restore {
        ~Restore() { std::fesetround(FE_TONEAREST); }
    } restore;
    auto rng = zt::seeded_rng("every-sum");
    const int masks[][2] = {{3, 3}, {5, 5}, {3, 5}, {7, 3}, {1, 7}, {8, 1},
                            {2, 2}, {2, 4}, {6, 2}, {4, 4}, {5, 3}, {3, 1}};
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(0, std::fesetround(mode));
        for (const auto& m : masks) {
            const int mw = m[0], mh = m[1], A = mw * mh, ax = (mw - 1) / 2, ay = (mh - 1) / 2;
            const int sums = 255 * A + 1;
            const int bw = 61, bh = (sums + bw - 1) / bw;  // blocks across, down
            const int W = bw * mw, H = bh * mh;
            zt::Image<zot8u> src(W, H), dst(W, H);
            std::vector<long long> want(std::size_t(bw) * bh);
            for (int by = 0; by < bh; ++by)
                for (int bx = 0; bx < bw; ++bx) {
                    const int b = by * bw + bx;
                    long long left = b < sums ? b : (long long)(rng() % sums);
                    want[b] = left;
                    for (int j = 0; j < mh; ++j)
                        for (int i = 0; i < mw; ++i) {
                            const long long v = std::min<long long>(left, 255);
                            src.at(bx * mw + i, by * mh + j) = zot8u(v);
                            left -= v;
                        }
                }
            int size = 0;
            ASSERT_EQ(StatusOk, zotiFilterBoxBorderGetBufferSize({W, H}, {mw, mh}, 1, 1, &size));
            std::vector<zot8u> buf(size);
            ASSERT_EQ(StatusOk, zotiFilterBoxBorder_8u_C1R(src.ptr(), src.step(), dst.ptr(),
                                                           dst.step(), {W, H}, {mw, mh},
                                                           BorderReplicate, nullptr, buf.data()));
            int bad = 0;
            for (int b = 0; b < bw * bh && bad < 5; ++b) {
                const int x = (b % bw) * mw + ax, y = (b / bw) * mh + ay;
                const double e = expected_int<zot8u, 1>(want[b], A);
                if (double(dst.at(x, y)) != e) {
                    ++bad;
                    ADD_FAILURE() << "mode " << mode << " mask " << mw << "x" << mh << " sum "
                                  << want[b] << ": got " << int(dst.at(x, y)) << " want " << e;
                }
            }
            EXPECT_TRUE(dst.guards_intact());
        }
    }
}

}  // namespace

// Where NaNs meet in a 32f window sum, the one kept follows the formula's order, the running sum
// the first operand of every addition: each column of the window is summed down its rows from +0
// (so a column keeps its topmost NaN), then the column sums left to right from +0 (so the window
// keeps the topmost NaN of its leftmost column that has one); the scale keeps it. That holds in
// both builds wherever the pixel sits: the 16-lane (8-lane) steps of the row's end as well as the
// whole 64-lane steps. About a quarter of the values are NaNs of their own payload, the others
// small integers; widths around the 16- and 64-element steps, one to three rows, borders in
// memory and replicated, in place and not. (The AVX-512 build's sums take the order of the
// intrinsics' operands as the optimised build compiles them; the sanitizer build skips this.)
TEST(FilterBoxBorder, NaN32fFirstInFormulaOrder) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    using Fn = BoxFn<zot32f>;
    struct Form { Fn fn; int n, nc; const char* name; };
    const Form forms[] = {{zotiFilterBoxBorder_32f_C1R, 1, 1, "C1R"}, {zotiFilterBoxBorder_32f_C3R, 3, 3, "C3R"},
                          {zotiFilterBoxBorder_32f_C4R, 4, 4, "C4R"}, {zotiFilterBoxBorder_32f_AC4R, 4, 3, "AC4R"}};
    const int masks[][2] = {{3, 3}, {2, 2}, {5, 1}, {1, 4}, {4, 3}};
    auto rng = zt::seeded_rng("box 32f nan order");
    std::uniform_int_distribution<int> value(-20, 20), kind(0, 3);
    for (const Form& f : forms)
        for (const auto& m : masks)
            for (int w : {1, 5, 15, 16, 17, 21, 33, 47, 70})
                for (int h : {1, 3})
                    for (unsigned border : {0xF1u, 0x01u})
                        for (bool inplace : {false, true}) {
                            const long ax = (m[0] - 1) >> 1, ay = (m[1] - 1) >> 1;
                            // the source region with kMargin pixels of memory around it
                            zt::Image<zot32f> src(w + 2 * kMargin, h + 2 * kMargin, f.n);
                            for (int y = 0; y < src.height(); ++y)
                                for (int x = 0; x < src.width(); ++x)
                                    for (int c = 0; c < f.n; ++c) {
                                        float v = float(value(rng));
                                        if (kind(rng) == 0) {
                                            const uint32_t b = 0x7FC00000u | uint32_t((y * src.width() + x) * f.n + c + 1);
                                            std::memcpy(&v, &b, 4);
                                        }
                                        src.at(x, y, c) = v;
                                    }
                            zt::Image<zot32f> dst(w, h, f.n);
                            const std::vector<zot32f> before = src.pixels();
                            zot32f* s = &src.at(kMargin, kMargin);
                            zot32f* d = inplace ? s : dst.ptr();
                            const int ds = inplace ? src.step() : dst.step();
                            int size = 0;
                            ASSERT_EQ(zotiFilterBoxBorderGetBufferSize({w, h}, {m[0], m[1]}, DataType32f, f.n, &size), 0);
                            std::vector<zot8u> buf(size_t(size) + 1);
                            ASSERT_EQ(f.fn(s, src.step(), d, ds, {w, h}, {m[0], m[1]}, int(border), nullptr, buf.data()), 0);
                            const zt::filt::BorderMap map{border, w, h, ax, ay, m[0] - 1 - ax, m[1] - 1 - ay};
                            auto orig = [&](long x, long y, int c) {
                                map.source(x, y);
                                return before[(size_t(y + kMargin) * src.width() + size_t(x + kMargin)) * f.n + c];
                            };
                            for (int y = 0; y < h; ++y)
                                for (int x = 0; x < w; ++x)
                                    for (int c = 0; c < f.nc; ++c) {
                                        uint32_t want = 0;  // 0: no NaN in the window; else the first in column-major order
                                        for (long j = x - ax; j <= x - ax + m[0] - 1 && want == 0; ++j)
                                            for (long i = y - ay; i <= y - ay + m[1] - 1 && want == 0; ++i) {
                                                const float v = orig(j, i, c);
                                                if (std::isnan(v)) std::memcpy(&want, &v, 4);
                                            }
                                        const float got = inplace ? src.at(kMargin + x, kMargin + y, c) : dst.at(x, y, c);
                                        uint32_t g = 0;
                                        std::memcpy(&g, &got, 4);
                                        if (want == 0) EXPECT_FALSE(std::isnan(got));
                                        else EXPECT_EQ(g, want) << f.name << " mask " << m[0] << "x" << m[1] << " region " << w << "x"
                                                                << h << " border 0x" << std::hex << border << std::dec
                                                                << (inplace ? " in place" : "") << " at " << x << "," << y << "," << c;
                                    }
                        }
}

// Where NaNs meet in a 64f window sum down the rows: every pixel of a source row holds that row's
// NaN, so each row sum is its row's NaN and only the vertical order decides. The window rows'
// sums join a running sum that the next row's sum enters and the leaving row's sum leaves; the
// widths of three and five add the entering row's sum first (a pixel keeps its lowest window
// row's NaN), the others add to the running sum first, which keeps the NaN of the call's first
// window row (ay rows above the region) through every subtraction; a one-row mask keeps the
// pixel's own row. The same in every column: the four-column steps and the last columns of a
// row alike. The AVX-512 build keeps the compiler's order of operands there for now,
// so it skips this.
TEST(FilterBox64f, NaNByFormulaOrderInEveryColumn) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    const int masks[][2] = {{1, 1}, {2, 2}, {1, 5}, {4, 4}, {7, 3}, {3, 3}, {5, 5}, {3, 1}, {6, 2}};
    for (const auto& m : masks)
        for (int w : {1, 2, 3, 5, 6, 7, 9, 13, 37, 259})
            for (int h : {1, 2, 3, 5})
                for (int ay : {0, m[1] - 1}) {
                    const int mw = m[0], mh = m[1], ax = (mw - 1) / 2, sw = w + mw - 1, sh = h + mh - 1;
                    std::vector<zot64f> src(size_t(sw) * sh), dst(size_t(w) * h, 0.0);
                    for (int r = 0; r < sh; ++r)
                        for (int x = 0; x < sw; ++x) {
                            const uint64_t b = 0x7FF8000000000000ull | uint64_t(r + 1);
                            std::memcpy(&src[size_t(r) * sw + x], &b, 8);
                        }
                    // src row r is window row r - ay of the region
                    const zot64f* origin = src.data() + size_t(ay) * sw + ax;
                    ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(origin, sw * 8, dst.data(), w * 8, {w, h},
                                                              {mw, mh}, {ax, ay}));
                    const bool entering = mw == 3 || mw == 5;
                    for (int y = 0; y < h; ++y) {
                        // the source row (counted from the first window row) whose NaN the pixel keeps
                        const int row = mh == 1 ? y : entering ? y + mh - 1 : 0;
                        for (int x = 0; x < w; ++x) {
                            uint64_t got = 0;
                            std::memcpy(&got, &dst[size_t(y) * w + x], 8);
                            EXPECT_EQ(got, 0x7FF8000000000000ull | uint64_t(row + 1))
                                << "mask " << mw << "x" << mh << " anchor row " << ay << " region " << w << "x" << h
                                << " at " << x << "," << y;
                        }
                    }
                }
}

// Where NaNs meet within a window row: each addition of a row sum keeps its left operand's NaN,
// the widths of three and five adding the row's elements left to right (five as two pairs, the
// earlier pair first) and the others' running sums along the row (one or two chains, by column
// parity) adding each entering element to the chain's sum, so a row sum keeps the leftmost NaN
// that entered its chain, and the running sum down the column then keeps it. Two NaNs, a left of b
// by 1 .. mw - 1 columns, at every row and column of the source: every pixel whose window holds
// both keeps a, whichever row of the call (one that starts the running sum, one that only adds to
// it, one of the last rows that end it, the last window row) and column (a chain's first) holds
// them.
TEST(FilterBox64f, NaNsInOneWindowRowKeepTheLeftmost) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    const int masks[][2] = {{2, 1}, {3, 1}, {5, 1}, {7, 1}, {2, 3}, {3, 3}, {4, 2}, {4, 3},
                            {5, 2}, {5, 3}, {5, 5}, {6, 2}, {7, 5}, {8, 4}};
    const uint64_t a = 0x7FF800000000000Aull, b = 0xFFF800000000000Bull;
    for (const auto& m : masks)
        for (int h : {1, 3, 7}) {
            const int mw = m[0], mh = m[1], w = 13, sw = w + mw - 1, sh = h + mh - 1;
            for (int gap = 1; gap < mw; ++gap)
                for (int r = 0; r < sh; ++r)
                    for (int c = 0; c + gap < sw; ++c) {
                        std::vector<zot64f> src(size_t(sw) * sh, 1.0), dst(size_t(w) * h, 0.0);
                        std::memcpy(&src[size_t(r) * sw + c], &a, 8);
                        std::memcpy(&src[size_t(r) * sw + c + gap], &b, 8);
                        // Anchor (0, 0): pixel (x, y)'s window is source columns x .. x + mw - 1,
                        // rows y .. y + mh - 1.
                        ASSERT_EQ(StatusOk, zotiFilterBox_64f_C1R(src.data(), sw * 8, dst.data(), w * 8, {w, h},
                                                                  {mw, mh}, {0, 0}));
                        for (int y = std::max(0, r - mh + 1); y <= std::min(h - 1, r); ++y)
                            for (int x = std::max(0, c + gap - mw + 1); x <= std::min(w - 1, c); ++x) {
                                uint64_t got = 0;
                                std::memcpy(&got, &dst[size_t(y) * w + x], 8);
                                ASSERT_EQ(a, got) << "mask " << mw << "x" << mh << " height " << h << " NaNs at ("
                                                  << c << "," << r << ") and " << gap << " right, pixel " << x << "," << y;
                            }
                    }
        }
}
