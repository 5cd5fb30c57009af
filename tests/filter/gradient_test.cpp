// Gradient vectors (Prewitt, Scharr, Sobel 3x3 and 5x5) of one-channel images, the Sobel
// magnitude filter and the buffer-size queries.
//
// Integer components are checked against a 2-D correlation in 64-bit integers with the full
// coefficient array of each mask (the product of its weights over columns and over rows), each
// tap read by the border rule stated here: a flagged side is read from memory; replicate clamps
// to the nearest pixel held (region or memory); mirror reflects about the last pixel held,
// back and forth when the border is wider than the pixels held; constant gives the value as soon
// as the row or the column lies outside on a side not in memory. 32f components are checked bit
// for bit against a scalar model of the stated order of operations, and integer-valued 32f data
// against the same correlation. Magnitudes: |gx| + |gy|, the nearest integer of the exact root
// (16s), the root of the single-precision fma(gx, gx, gy * gy) to the vector root's
// accuracy (32f); angles against the double
// atan2 within the arctangent's accuracy. Every call gets a work buffer of exactly the reported
// size, a source with memory only on the flagged sides, and guarded outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "support/image.h"
#include "zotcore.h"
#include "zotip.h"
#include "support/nan_order.h"

namespace {

enum class Mask { Prewitt, Scharr, Sobel3, Sobel5 };

// Weights over the columns (left to right) and over the rows (top to bottom) of gx and gy.
struct MaskDef {
    Mask m;
    int k;
    int gxCol[5], gxRow[5], gyCol[5], gyRow[5];
};
const MaskDef kMasks[] = {
    {Mask::Prewitt, 3, {1, 0, -1}, {1, 1, 1}, {1, 1, 1}, {-1, 0, 1}},
    {Mask::Scharr, 3, {-1, 0, 1}, {3, 10, 3}, {3, 10, 3}, {-1, 0, 1}},
    {Mask::Sobel3, 3, {1, 0, -1}, {1, 2, 1}, {1, 2, 1}, {-1, 0, 1}},
    {Mask::Sobel5, 5, {1, 2, 0, -2, -1}, {1, 4, 6, 4, 1}, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
};

// The stated single-precision order; t[i][j] is row i, column j of the window.
// Three-channel Scharr exchanges the products: fma(3, T + B, 10 M).
void model32f(Mask m, const float t[5][5], float& gx, float& gy, bool c3 = false) {
    float S[5], D[5];
    const int k = m == Mask::Sobel5 ? 5 : 3;
    for (int j = 0; j < k; ++j) {
        const float a = t[0][j], b = t[1][j], c = t[2][j];
        switch (m) {
            case Mask::Prewitt: S[j] = (a + b) + c; D[j] = c - a; break;
            case Mask::Sobel3: S[j] = (a + b) + (b + c); D[j] = c - a; break;
            case Mask::Scharr:
                S[j] = c3 ? std::fma(3.0f, a + c, 10.0f * b) : std::fma(10.0f, b, 3.0f * (a + c));
                D[j] = c - a;
                break;
            case Mask::Sobel5: {
                const float d = t[3][j], e = t[4][j];
                S[j] = std::fma(4.0f, b + d, std::fma(6.0f, c, a + e));
                D[j] = (e - a) + ((d - b) + (d - b));
                break;
            }
        }
    }
    switch (m) {
        case Mask::Prewitt: gx = S[0] - S[2]; gy = (D[0] + D[1]) + D[2]; break;
        case Mask::Sobel3: gx = S[0] - S[2]; gy = (D[0] + D[1]) + (D[1] + D[2]); break;
        case Mask::Scharr:
            gx = S[2] - S[0];
            gy = c3 ? std::fma(3.0f, D[0] + D[2], 10.0f * D[1]) : std::fma(10.0f, D[1], 3.0f * (D[0] + D[2]));
            break;
        case Mask::Sobel5:
            gx = (S[0] - S[4]) + ((S[1] - S[3]) + (S[1] - S[3]));
            gy = std::fma(4.0f, D[1] + D[3], std::fma(6.0f, D[2], D[0] + D[4]));
            break;
    }
}

// The coordinate a tap reads along one axis, n pixels in the region, lowMem / highMem: r pixels
// beyond that edge in memory. Returns false for a constant border pixel.
bool axis(int c, int n, int r, bool lowMem, bool highMem, int kind, int& out) {
    const int lo = lowMem ? -r : 0, hi = highMem ? n - 1 + r : n - 1;
    if (c >= lo && c <= hi) {
        out = c;
        return true;
    }
    if (kind == 6) return false;
    if (kind == 1) {
        out = c < lo ? lo : hi;
        return true;
    }
    const int p = 2 * (hi - lo);
    if (p == 0) {
        out = lo;
        return true;
    }
    int q = ((c - lo) % p + p) % p;
    out = lo + (q <= hi - lo ? q : p - q);
    return true;
}

struct Border {
    unsigned word;
    int kind() const { return word == 0xF0 ? 0 : int(word & 15); }
    bool t() const { return word & 0x10; }
    bool b() const { return word & 0x20; }
    bool l() const { return word & 0x40; }
    bool rgt() const { return word & 0x80; }
};

template <class S>
using OutT = std::conditional_t<std::is_same_v<S, zot8u>, zot16s, zot32f>;
template <class S>
using Entry = StatusCode (*)(const S*, int, OutT<S>*, int, OutT<S>*, int, OutT<S>*, int, zot32f*,
                             int, ImageSize, MaskCode, NormType, BorderType, S, zot8u*);
template <class S>
using Entry3 = StatusCode (*)(const S*, int, OutT<S>*, int, OutT<S>*, int, OutT<S>*, int, zot32f*,
                              int, ImageSize, MaskCode, NormType, BorderType, const S*, zot8u*);

template <class S>
constexpr int kType = std::is_same_v<S, zot8u> ? 1 : std::is_same_v<S, zot16u> ? 5
                      : std::is_same_v<S, zot16s> ? 7 : 13;

// A source of w x h with r pixels of memory beyond each flagged side, the region's pointer.
template <class S>
struct Source {
    std::unique_ptr<zt::Image<S>> img;
    int ox, oy;
    const S* p() const { return &img->at(ox, oy); }
};
template <class S, class Rng>
Source<S> make_source(int w, int h, int r, Border b, Rng& rng, bool integral, int ch = 1) {
    const bool mem = b.word == 0xF0;
    const int L = (mem || b.l()) ? r : 0, R = (mem || b.rgt()) ? r : 0, T = (mem || b.t()) ? r : 0,
              B = (mem || b.b()) ? r : 0;
    Source<S> s{std::make_unique<zt::Image<S>>(w + L + R, h + T + B, ch), L, T};
    if constexpr (std::is_same_v<S, zot32f>) {
        if (integral) {
            std::uniform_int_distribution<int> d(-300, 300);
            for (int y = 0; y < h + T + B; ++y)
                for (int x = 0; x < (w + L + R) * ch; ++x) s.img->row(y)[x] = float(d(rng));
        } else {
            s.img->fill_random(rng, -100.0, 100.0);
        }
    } else {
        s.img->fill_random(rng);
    }
    return s;
}

// Reference components at (x, y): exact (int64) and, for 32f, the float model.
template <class S>
void reference(const MaskDef& md, const Source<S>& src, int w, int h, Border b, S value, int x,
               int y, double& gx, double& gy, int ch = 0) {
    const int k = md.k, r = k / 2;
    const bool mem = b.word == 0xF0;
    const int kind = b.kind();
    float t[5][5] = {};
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            int sy, sx;
            const bool okY = axis(y - r + i, h, r, mem || b.t(), mem || b.b(), kind, sy);
            const bool okX = axis(x - r + j, w, r, mem || b.l(), mem || b.rgt(), kind, sx);
            t[i][j] = (okY && okX) ? float(src.img->at(src.ox + sx, src.oy + sy, ch)) : float(value);
        }
    if constexpr (std::is_same_v<S, zot32f>) {
        float fx, fy;
        model32f(md.m, t, fx, fy, src.img->channels() == 3);
        gx = fx;
        gy = fy;
    } else {
        int64_t ax = 0, ay = 0;
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                ax += int64_t(md.gxCol[j]) * md.gxRow[i] * int64_t(t[i][j]);
                ay += int64_t(md.gyCol[j]) * md.gyRow[i] * int64_t(t[i][j]);
            }
        gx = double(ax);
        gy = double(ay);
    }
}

// The 2-D correlation of integer-valued data in int64 (the check of the float model itself).
template <class S>
void correlation(const MaskDef& md, const Source<S>& src, int w, int h, Border b, S value, int x,
                 int y, int64_t& gx, int64_t& gy, int ch = 0) {
    const int k = md.k, r = k / 2;
    const bool mem = b.word == 0xF0;
    gx = gy = 0;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            int sy, sx;
            const bool okY = axis(y - r + i, h, r, mem || b.t(), mem || b.b(), b.kind(), sy);
            const bool okX = axis(x - r + j, w, r, mem || b.l(), mem || b.rgt(), b.kind(), sx);
            const int64_t v = (okY && okX) ? int64_t(src.img->at(src.ox + sx, src.oy + sy, ch)) : int64_t(value);
            gx += int64_t(md.gxCol[j]) * md.gxRow[i] * v;
            gy += int64_t(md.gyCol[j]) * md.gyRow[i] * v;
        }
}

int64_t isqrt_nearest(int64_t s) {
    int64_t r = int64_t(std::sqrt(double(s)));
    while (r * r > s) --r;
    while ((r + 1) * (r + 1) <= s) ++r;
    // r^2 <= s < (r+1)^2: nearest of r and r + 1 (s - r^2 vs (r+1)^2 - s... by r(r+1) < s)
    return s > r * (r + 1) ? r + 1 : r;
}

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A NaN for some of n source rows (or columns), chosen at random, 0 for the others: line i's NaN
// has the payload 0x100 + i, so a result's bits name the line whose NaN it kept.
std::vector<uint32_t> line_nans(std::mt19937& rng, int n) {
    std::vector<uint32_t> nan(static_cast<size_t>(n));
    for (size_t i = 0; i < nan.size(); ++i) nan[i] = rng() % 2 ? 0x7FC00100u + uint32_t(i) : 0u;
    return nan;
}

// The entry of mask m for source type S, of the form k (C1R or C3C1R).
#define ZT_GRADIENT_PICK(t, k)                                          \
    m == Mask::Prewitt  ? zotiGradientVectorPrewitt_##t##_##k           \
    : m == Mask::Scharr ? zotiGradientVectorScharr_##t##_##k            \
                        : zotiGradientVectorSobel_##t##_##k
#define ZT_GRADIENT_ENTRY(k)                                            \
    if constexpr (std::is_same_v<S, zot8u>)                             \
        return ZT_GRADIENT_PICK(8u16s, k);                              \
    else if constexpr (std::is_same_v<S, zot16u>)                       \
        return ZT_GRADIENT_PICK(16u32f, k);                             \
    else if constexpr (std::is_same_v<S, zot16s>)                       \
        return ZT_GRADIENT_PICK(16s32f, k);                             \
    else                                                                \
        return ZT_GRADIENT_PICK(32f, k);

template <class S>
Entry<S> entry(Mask m) {
    ZT_GRADIENT_ENTRY(C1R)
}

template <class S>
Entry3<S> entry3(Mask m) {
    ZT_GRADIENT_ENTRY(C3C1R)
}
#undef ZT_GRADIENT_ENTRY
#undef ZT_GRADIENT_PICK

// The channel an output pixel takes: 0, then 1 if its squared magnitude is strictly greater, then
// 2 if strictly greater than the one taken. Squares: exact for 8u, fma(gx, gx, gy * gy) in single
// precision (ordered: NaN is never greater) otherwise.
template <class S>
int choose(const double gx[3], const double gy[3]) {
    int best = 0;
    for (int c = 1; c < 3; ++c) {
        if constexpr (std::is_same_v<S, zot8u>) {
            const int64_t a = int64_t(gx[c]) * int64_t(gx[c]) + int64_t(gy[c]) * int64_t(gy[c]);
            const int64_t b = int64_t(gx[best]) * int64_t(gx[best]) + int64_t(gy[best]) * int64_t(gy[best]);
            if (a > b) best = c;
        } else {
            const float fa = std::fma(float(gx[c]), float(gx[c]), float(gy[c]) * float(gy[c]));
            const float fb = std::fma(float(gx[best]), float(gx[best]), float(gy[best]) * float(gy[best]));
            if (fa > fb) best = c;
        }
    }
    return best;
}

std::vector<zot8u> buffer_for(ImageSize roi, MaskCode mask, int type, int ch = 1) {
    int n = -1;
    EXPECT_EQ(zotiGradientVectorGetBufferSize(roi, mask, type, ch, &n), StatusOk);
    return std::vector<zot8u>(size_t(n));
}

// Runs one call with the outputs `which` (bits 1 gx, 2 gy, 4 magnitude, 8 angle) and checks
// every output pixel and the guards.
template <class S, class Rng>
void run_case(const MaskDef& md, int w, int h, Border b, int norm, int which, Rng& rng,
              bool integral, int misalign = 0, int ch = 1) {
    using D = OutT<S>;
    const int r = md.k / 2;
    const MaskCode mc = md.k == 5 ? Mask5x5 : Mask3x3;
    Source<S> src = make_source<S>(w, h, r, b, rng, integral, ch);
    const bool flt = std::is_same_v<S, zot32f>;
    const S values[3] = {flt ? S(integral ? 7.0 : 7.5) : S(201), flt ? S(-3.0) : S(13), flt ? S(2.0) : S(77)};
    const S value = values[0];
    zt::Layout lay = zt::misaligned(misalign);
    zt::Image<D> gx(w, h, 1, lay), gy(w, h, 1, lay), mag(w, h, 1, lay);
    zt::Image<zot32f> ang(w, h, 1, lay);
    std::vector<zot8u> buf = buffer_for(ImageSize{w, h}, mc, kType<S>, ch);
    // The buffer sits right before the inaccessible page of its own mapping.
    zt::Image<zot8u> guardedBuf(int(buf.size()), 1);
    const ImageSize roi{w, h};
    D* const pgx = (which & 1) ? gx.ptr() : nullptr;
    D* const pgy = (which & 2) ? gy.ptr() : nullptr;
    D* const pmag = (which & 4) ? mag.ptr() : nullptr;
    zot32f* const pang = (which & 8) ? ang.ptr() : nullptr;
    const StatusCode st =
        ch == 1 ? entry<S>(md.m)(src.p(), src.img->step(), pgx, gx.step(), pgy, gy.step(), pmag,
                                 mag.step(), pang, ang.step(), roi, mc, norm, BorderType(b.word),
                                 value, guardedBuf.ptr())
                : entry3<S>(md.m)(src.p(), src.img->step(), pgx, gx.step(), pgy, gy.step(), pmag,
                                  mag.step(), pang, ang.step(), roi, mc, norm, BorderType(b.word),
                                  values, guardedBuf.ptr());
    const std::string where = "mask " + std::to_string(int(md.m)) + " " + std::to_string(w) + "x" +
                              std::to_string(h) + " border 0x" + std::to_string(b.word) +
                              " outputs " + std::to_string(which) + " norm " + std::to_string(norm) +
                              " channels " + std::to_string(ch);
    ASSERT_EQ(st, StatusOk) << where;
    ASSERT_TRUE(gx.guards_intact() && gy.guards_intact() && mag.guards_intact() && ang.guards_intact())
        << where;
    int bad = 0;
    for (int y = 0; y < h && bad < 5; ++y)
        for (int x = 0; x < w && bad < 5; ++x) {
            double cgx[3], cgy[3];
            for (int c = 0; c < ch; ++c) {
                reference(md, src, w, h, b, values[c], x, y, cgx[c], cgy[c], c);
                if constexpr (std::is_same_v<S, zot32f>) {
                    if (integral) {
                        int64_t cx, cy;
                        correlation(md, src, w, h, b, values[c], x, y, cx, cy, c);
                        if (double(cx) != cgx[c] || double(cy) != cgy[c]) ++bad;
                        EXPECT_EQ(double(cx), cgx[c]) << where << " model at " << x << "," << y;
                        EXPECT_EQ(double(cy), cgy[c]) << where << " model at " << x << "," << y;
                    }
                }
            }
            const int pick = ch == 3 ? choose<S>(cgx, cgy) : 0;
            const double rx = cgx[pick], ry = cgy[pick];
            if (which & 1) {
                if (double(gx.at(x, y)) != rx) ++bad;
                EXPECT_EQ(double(gx.at(x, y)), rx) << where << " gx at " << x << "," << y;
            }
            if (which & 2) {
                if (double(gy.at(x, y)) != ry) ++bad;
                EXPECT_EQ(double(gy.at(x, y)), ry) << where << " gy at " << x << "," << y;
            }
            if (which & 4) {
                if constexpr (std::is_same_v<D, zot16s>) {
                    const int64_t ix = int64_t(rx), iy = int64_t(ry);
                    const int64_t want = norm == 2 ? std::llabs(ix) + std::llabs(iy)
                                                   : isqrt_nearest(ix * ix + iy * iy);
                    if (mag.at(x, y) != want) ++bad;
                    EXPECT_EQ(mag.at(x, y), want) << where << " magnitude at " << x << "," << y;
                } else {
                    const float fx = float(rx), fy = float(ry);
                    if (norm == 2) {
                        const float want = std::fabs(fx) + std::fabs(fy);
                        if (bits(mag.at(x, y)) != bits(want)) ++bad;
                        EXPECT_EQ(bits(mag.at(x, y)), bits(want)) << where << " magnitude at " << x << "," << y;
                    } else {
                        // The root of the single-precision fma(gx, gx, gy * gy), to the accuracy
                        // of the vector root (a few units in the last place).
                        const double want = std::sqrt(double(std::fma(fx, fx, fy * fy)));
                        const double err = std::fabs(double(mag.at(x, y)) - want);
                        if (!(err <= 4e-7 * want)) ++bad;
                        EXPECT_LE(err, 4e-7 * want) << where << " magnitude at " << x << "," << y;
                    }
                }
            }
            if (which & 8) {
                const double want = std::atan2(double(float(ry)), double(float(rx)));
                if (!(std::fabs(ang.at(x, y) - want) <= 4e-6)) ++bad;
                EXPECT_NEAR(ang.at(x, y), want, 4e-6) << where << " angle at " << x << "," << y;
            }
        }
}

const unsigned kBorders[] = {0x01, 0x03, 0x06, 0xF0, 0x41, 0x16, 0x23, 0x81, 0xB6, 0xF3, 0x53};

template <class S>
void sweep(const char* what) {
    auto rng = zt::seeded_rng(what);
    for (const MaskDef& md : kMasks) {
        // Widths 1..33 over a few heights, all four outputs, each border word.
        for (unsigned bw : kBorders)
            for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33})
                for (int h : {1, 3, 4, 8, 9}) run_case<S>(md, w, h, Border{bw}, 4, 15, rng, false);
        // Output subsets and norms, misaligned rows.
        for (int which : {0, 1, 2, 4, 8, 12, 5, 10})
            for (int norm : {2, 4}) run_case<S>(md, 37, 11, Border{0x01}, norm, which, rng, false, 2);
        if constexpr (std::is_same_v<S, zot32f>)
            for (unsigned bw : kBorders) run_case<S>(md, 19, 10, Border{bw}, 4, 15, rng, true);
        // Three channels: the strongest channel's components.
        for (unsigned bw : kBorders)
            for (int w : {1, 3, 5, 8, 16, 17, 33})
                for (int h : {1, 4, 9}) run_case<S>(md, w, h, Border{bw}, 4, 15, rng, false, 0, 3);
        for (int which : {0, 4, 8, 3})
            for (int norm : {2, 4}) run_case<S>(md, 21, 6, Border{0x06}, norm, which, rng, false, 1, 3);
        if constexpr (std::is_same_v<S, zot32f>)
            for (unsigned bw : kBorders) run_case<S>(md, 19, 10, Border{bw}, 4, 15, rng, true, 0, 3);
    }
}

// Widths on both sides of the 16- and 32-pixel vector blocks (and of 64 and 96) and their window
// columns, with the components asked for alone and together, one and three channels. Rows whose
// window columns fill less than one 16-pixel block (widths 11 and 13 against 12 and 14, the 5x5
// and 3x3 windows adding 4 and 2 columns) take both norms.
template <class S>
void across_blocks(const char* what) {
    auto rng = zt::seeded_rng(what);
    for (const MaskDef& md : kMasks) {
        for (int w : {11, 12, 13, 14, 29, 30, 31, 34, 35, 36, 37, 61, 62, 63, 64, 65, 66, 67, 68, 95, 96, 97, 98, 129})
            for (int h : {2, 6, 13})
                for (int which : {1, 2, 15})
                    run_case<S>(md, w, h, Border{h == 6 ? 0x06u : 0x03u}, 4, which, rng, false, w & 3);
        for (int w : {11, 12, 13, 14})
            for (unsigned bw : {0x01u, 0xF0u}) run_case<S>(md, w, 5, Border{bw}, 2, 15, rng, false, 1);
        for (int w : {12, 13, 14, 18, 19, 20, 21, 22, 45, 46, 47, 50, 51})
            for (int h : {6, 7}) run_case<S>(md, w, h, Border{0x01}, 4, 15, rng, false, 0, 3);
    }
}

TEST(GradientVector, AcrossTheVectorBlocks) {
    across_blocks<zot8u>("blocks 8u");
    across_blocks<zot16u>("blocks 16u");
    across_blocks<zot16s>("blocks 16s");
    across_blocks<zot32f>("blocks 32f");
}

// Regions of one to seven columns and the side bands of wider ones (one column a side for the
// 3x3 masks, two for the 5x5 one), with gx, gy and the Euclidean magnitude asked for together:
// more rows than such a band takes at a time (128), a last group of fewer than eight rows, the
// border built or in memory.
TEST(GradientVector, TallNarrowRegionsAndSideBands) {
    auto rng = zt::seeded_rng("tall narrow regions");
    for (const MaskDef& md : kMasks)
        for (int w : {1, 2, 3, 4, 5, 6, 7, 40})
            for (int h : {129, 139})
                for (unsigned bw : {0x01u, 0x06u, 0xF0u, 0x41u}) run_case<zot32f>(md, w, h, Border{bw}, 4, 7, rng, false, w & 3);
}

TEST(GradientVector, Exact8uAgainstCorrelation) { sweep<zot8u>("gradient 8u"); }
TEST(GradientVector, Exact16uAgainstCorrelation) { sweep<zot16u>("gradient 16u"); }
TEST(GradientVector, Exact16sAgainstCorrelation) { sweep<zot16s>("gradient 16s"); }
TEST(GradientVector, Float32fInTheStatedOrder) { sweep<zot32f>("gradient 32f"); }

// Worked values: ramps across and down, extreme windows, a 3-4-5 gradient.
TEST(GradientVector, WorkedValues) {
    struct Case {
        Mask m;
        int gxRamp, gyRamp;
    } cases[] = {{Mask::Prewitt, -6, 6}, {Mask::Sobel3, -8, 8}, {Mask::Sobel5, -128, 128}, {Mask::Scharr, 32, 32}};
    for (const Case& c : cases) {
        const MaskDef& md = kMasks[int(c.m)];
        const MaskCode mc = md.k == 5 ? Mask5x5 : Mask3x3;
        const int w = 12, h = 12;
        for (int down = 0; down < 2; ++down) {
            zt::Image<zot32f> src(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) src.at(x, y) = float(down ? y : x);
            zt::Image<zot32f> gx(w, h), gy(w, h), ang(w, h);
            std::vector<zot8u> buf = buffer_for({w, h}, mc, 13);
            ASSERT_EQ(entry<zot32f>(c.m)(src.ptr(), src.step(), gx.ptr(), gx.step(), gy.ptr(), gy.step(),
                                         nullptr, 0, ang.ptr(), ang.step(), {w, h}, mc, 2, BorderReplicate,
                                         0.0f, buf.data()),
                      StatusOk);
            // An inner pixel: the ramp is linear over its whole window.
            EXPECT_EQ(gx.at(5, 5), down ? 0.0f : float(c.gxRamp));
            EXPECT_EQ(gy.at(5, 5), down ? float(c.gyRamp) : 0.0f);
            const double want = down ? M_PI / 2 : (c.gxRamp < 0 ? M_PI : 0.0);
            EXPECT_NEAR(ang.at(5, 5), want, 1e-6);
        }
    }
    // Largest responses: 255 in the left columns, 0 in the right ones (8u), 65535 / 32767 against
    // 0 / -32768 (16-bit, Sobel 5x5).
    {
        zt::Image<zot8u> src(5, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) src.at(x, y) = x < 2 ? 255 : x == 2 ? 0 : 0;
        const int want[] = {765, -4080, 1020, 12240};
        for (const MaskDef& md : kMasks) {
            const MaskCode mc = md.k == 5 ? Mask5x5 : Mask3x3;
            zot16s gx = 0;
            std::vector<zot8u> buf = buffer_for({1, 1}, mc, 1);
            // The 3x3 window is columns 1..3 of row 1..3 around (2, 2): left column 255.
            ASSERT_EQ(entry<zot8u>(md.m)(&src.at(2, 2), src.step(), &gx, 2, nullptr, 0, nullptr, 0,
                                         nullptr, 0, {1, 1}, mc, 2, BorderType(0xF0), 0, buf.data()),
                      StatusOk);
            EXPECT_EQ(gx, want[int(md.m)]) << int(md.m);
        }
    }
    {
        zt::Image<zot16u> u(5, 5);
        zt::Image<zot16s> s(5, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                u.at(x, y) = x < 2 ? 65535 : x == 2 ? 1234 : 0;
                s.at(x, y) = x < 2 ? 32767 : x == 2 ? 1234 : -32768;
            }
        std::vector<zot8u> buf = buffer_for({1, 1}, Mask5x5, 5);
        zot32f gu = 0, gs = 0;
        ASSERT_EQ(zotiGradientVectorSobel_16u32f_C1R(&u.at(2, 2), u.step(), &gu, 4, nullptr, 0, nullptr, 0,
                                                     nullptr, 0, {1, 1}, Mask5x5, 2, BorderType(0xF0), 0,
                                                     buf.data()),
                  StatusOk);
        ASSERT_EQ(zotiGradientVectorSobel_16s32f_C1R(&s.at(2, 2), s.step(), &gs, 4, nullptr, 0, nullptr, 0,
                                                     nullptr, 0, {1, 1}, Mask5x5, 2, BorderType(0xF0), 0,
                                                     buf.data()),
                  StatusOk);
        EXPECT_EQ(gu, 3145680.0f);
        EXPECT_EQ(gs, 3145680.0f);
    }
    // A bit pattern 0xFFFF in the left column: 65535 unsigned, -1 signed.
    {
        zt::Image<zot16u> u(3, 3);
        for (int y = 0; y < 3; ++y) u.at(0, y) = 0xFFFF;
        std::vector<zot8u> buf = buffer_for({1, 1}, Mask3x3, 5);
        zot32f g16u = 0, g16s = 0;
        ASSERT_EQ(zotiGradientVectorPrewitt_16u32f_C1R(&u.at(1, 1), u.step(), &g16u, 4, nullptr, 0, nullptr,
                                                       0, nullptr, 0, {1, 1}, Mask3x3, 2, BorderType(0xF0), 0,
                                                       buf.data()),
                  StatusOk);
        ASSERT_EQ(zotiGradientVectorPrewitt_16s32f_C1R(reinterpret_cast<const zot16s*>(&u.at(1, 1)), u.step(),
                                                       &g16s, 4, nullptr, 0, nullptr, 0, nullptr, 0, {1, 1},
                                                       Mask3x3, 2, BorderType(0xF0), 0, buf.data()),
                  StatusOk);
        EXPECT_EQ(g16u, 196605.0f);
        EXPECT_EQ(g16s, -3.0f);
    }
}

// Failures and their order.
TEST(GradientVector, ChecksInOrder) {
    zt::Image<zot8u> src(8, 8);
    zt::Image<zot16s> o16(8, 8);
    zt::Image<zot32f> o32(8, 8), ang(8, 8);
    std::vector<zot8u> buf(4096);
    const ImageSize roi{4, 4};
    auto g8 = [&](const zot8u* s, int ss, zot16s* gx, int gxs, zot16s* m, int msp, zot32f* a, int as,
                  ImageSize sz, MaskCode mask, NormType norm, BorderType b, zot8u* bf) {
        return zotiGradientVectorSobel_8u16s_C1R(s, ss, gx, gxs, nullptr, 0, m, msp, a, as, sz, mask, norm, b,
                                                 0, bf);
    };
    const int st = src.step();
    // Border word first, compared unsigned.
    EXPECT_EQ(g8(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderType(0x100), nullptr), -225);
    EXPECT_EQ(g8(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderType(-1), nullptr), -225);
    EXPECT_EQ(g8(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderType(0x02), nullptr), -225);
    EXPECT_EQ(g8(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderType(0x03), nullptr), -8);
    EXPECT_EQ(g8(src.ptr(), 0, nullptr, 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderType(0xF3), nullptr), -14);
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderReplicate, nullptr), -8);
    EXPECT_EQ(g8(src.ptr(), st, o16.ptr(), 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderReplicate, buf.data()), -14);
    EXPECT_EQ(g8(src.ptr(), st, o16.ptr(), 3, nullptr, 0, nullptr, 0, {0, 0}, 0, 0, BorderReplicate, buf.data()), -108);
    // A gx step of 6 is a multiple of the 16-bit element.
    EXPECT_EQ(g8(src.ptr(), st, o16.ptr(), 6, o16.ptr(), 6, nullptr, 0, {0, 0}, 0, 7, BorderReplicate, buf.data()), -5);
    // Each output in turn, its step then (the magnitude) its norm: gx's odd step before the
    // magnitude's step of 0, the norm before the angle's step of 0.
    EXPECT_EQ(g8(src.ptr(), st, o16.ptr(), 3, o16.ptr(), 0, nullptr, 0, {0, 0}, 0, 7, BorderReplicate, buf.data()), -108);
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, o16.ptr(), 6, ang.ptr(), 0, {0, 0}, 0, 7, BorderReplicate, buf.data()), -5);
    // The norm only with a magnitude.
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, nullptr, 0, nullptr, 0, {0, 0}, 0, 7, BorderReplicate, buf.data()), -6);
    // The angle step is in floats even for 16-bit components.
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, nullptr, 0, ang.ptr(), 2, {4, 4}, 0, 7, BorderReplicate, buf.data()), -108);
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, nullptr, 0, ang.ptr(), 0, {4, 4}, 0, 7, BorderReplicate, buf.data()), -14);
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, nullptr, 0, nullptr, 0, {4, 0}, 0, 7, BorderReplicate, buf.data()), -6);
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, nullptr, 0, nullptr, 0, roi, 44, 7, BorderReplicate, buf.data()), -33);
    // All outputs null: nothing to do, success.
    EXPECT_EQ(g8(src.ptr(), st, nullptr, 0, nullptr, 0, nullptr, 0, roi, Mask5x5, 7, BorderReplicate, buf.data()), 0);
    // 32f outputs: a step of 6 is refused; the source step must be a multiple of its element.
    EXPECT_EQ(zotiGradientVectorScharr_32f_C1R(o32.ptr(), o32.step(), o32.ptr(), 6, nullptr, 0, nullptr, 0,
                                               nullptr, 0, roi, Mask3x3, 2, BorderReplicate, 0, buf.data()),
              -108);
    EXPECT_EQ(zotiGradientVectorScharr_32f_C1R(o32.ptr(), 6, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                               roi, Mask3x3, 2, BorderReplicate, 0, buf.data()),
              -108);
    EXPECT_EQ(zotiGradientVectorScharr_32f_C1R(o32.ptr(), o32.step(), o32.ptr(), o32.step(), nullptr, 0,
                                               nullptr, 0, nullptr, 0, roi, Mask5x5, 2, BorderReplicate, 0,
                                               buf.data()),
              -33);
    EXPECT_EQ(zotiGradientVectorPrewitt_16s32f_C1R(nullptr, 2, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                                   roi, Mask3x3, 2, BorderReplicate, 0, buf.data()),
              -8);
    // The source step (whole elements) before the work buffer.
    EXPECT_EQ(zotiGradientVectorPrewitt_16s32f_C1R(reinterpret_cast<zot16s*>(src.ptr()), 3, nullptr, 0, nullptr, 0,
                                                   nullptr, 0, nullptr, 0, roi, Mask3x3, 2, BorderReplicate, 0,
                                                   nullptr),
              -108);

    // The Sobel magnitude filter: pointers, size, steps, mask, norm, then the border (no mirror).
    auto fs = [&](const zot8u* s, int ss, zot16s* d, int ds, ImageSize sz, MaskCode m, NormType n,
                  BorderType b, zot8u* bf) { return zotiFilterSobel_8u16s_C1R(s, ss, d, ds, sz, m, n, b, 0, bf); };
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), o16.step(), roi, Mask3x3, 2, BorderType(0x03), buf.data()), -225);
    EXPECT_EQ(zotiGradientVectorSobel_8u16s_C1R(src.ptr(), st, nullptr, 0, nullptr, 0, o16.ptr(), o16.step(),
                                                nullptr, 0, roi, Mask3x3, 2, BorderType(0x03), 0, buf.data()),
              0);
    EXPECT_EQ(fs(nullptr, st, o16.ptr(), o16.step(), roi, 0, 0, BorderType(0x100), buf.data()), -8);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), o16.step(), {0, 4}, 0, 0, BorderType(0x100), nullptr), -8);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), o16.step(), {0, 4}, 0, 0, BorderType(0x100), buf.data()), -6);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), 3, roi, 0, 0, BorderType(0x100), buf.data()), -108);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), o16.step(), roi, 44, 0, BorderType(0x100), buf.data()), -33);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), o16.step(), roi, Mask5x5, 3, BorderType(0x100), buf.data()), -5);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), o16.step(), roi, Mask5x5, 4, BorderType(0x100), buf.data()), -225);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), o16.step(), roi, Mask5x5, 4, BorderType(0xF0), buf.data()), 0);
    EXPECT_EQ(fs(src.ptr(), 0, o16.ptr(), o16.step(), roi, Mask5x5, 4, BorderType(0x06), buf.data()), -14);
    EXPECT_EQ(fs(src.ptr(), st, o16.ptr(), -2, roi, Mask5x5, 4, BorderType(0x06), buf.data()), -14);
    EXPECT_EQ(zotiFilterSobel_16s32f_C1R(reinterpret_cast<zot16s*>(src.ptr()), 3, o32.ptr(), o32.step(), roi,
                                         Mask3x3, 2, BorderReplicate, 0, buf.data()),
              -108);
    EXPECT_EQ(zotiFilterSobel_32f_C1R(o32.ptr(), o32.step(), o32.ptr(), 6, roi, Mask3x3, 2, BorderReplicate, 0,
                                      buf.data()),
              -108);
}

// The 32f three-channel Sobel gradient of the centre pixel of a 3 x 3 image, its neighbours read
// from memory (border 0xF0).
void sobel_c3_centre(zt::Image<zot32f>& img, zot32f* gx, zot32f* gy) {
    const zot32f vals[3] = {0, 0, 0};
    std::vector<zot8u> b = buffer_for({1, 1}, Mask3x3, 13, 3);
    ASSERT_EQ(zotiGradientVectorSobel_32f_C3C1R(&img.at(1, 1), img.step(), gx, 4, gy, 4, nullptr, 0, nullptr, 0,
                                                {1, 1}, Mask3x3, 2, BorderType(0xF0), vals, b.data()),
              0);
}

// Three channels: the value array is required whatever the border, after the validator; ties
// keep the earlier channel, also when the single-precision squares round together.
TEST(GradientVector, ThreeChannelChecksAndTies) {
    zt::Image<zot16u> src(8, 8, 3);
    zt::Image<zot32f> o(8, 8);
    std::vector<zot8u> buf(8192);
    const ImageSize roi{4, 4};
    EXPECT_EQ(zotiGradientVectorSobel_16u32f_C3C1R(src.ptr(), src.step(), o.ptr(), o.step(), nullptr, 0, nullptr,
                                                   0, nullptr, 0, roi, Mask3x3, 2, BorderReplicate, nullptr,
                                                   buf.data()),
              -8);
    EXPECT_EQ(zotiGradientVectorSobel_16u32f_C3C1R(src.ptr(), src.step(), o.ptr(), o.step(), nullptr, 0, nullptr,
                                                   0, nullptr, 0, roi, Mask3x3, 2, BorderType(0xF0), nullptr,
                                                   buf.data()),
              -8);
    EXPECT_EQ(zotiGradientVectorSobel_16u32f_C3C1R(src.ptr(), src.step(), o.ptr(), o.step(), nullptr, 0, nullptr,
                                                   0, nullptr, 0, roi, Mask3x3, 2, BorderType(0x100), nullptr,
                                                   buf.data()),
              -225);
    EXPECT_EQ(zotiGradientVectorSobel_16u32f_C3C1R(src.ptr(), src.step(), o.ptr(), o.step(), nullptr, 0, nullptr,
                                                   0, nullptr, 0, {0, 4}, Mask3x3, 2, BorderReplicate, nullptr,
                                                   buf.data()),
              -6);
    const zot8u v8[3] = {0, 0, 0};
    zt::Image<zot8u> s8(8, 8, 3);
    EXPECT_EQ(zotiGradientVectorScharr_8u16s_C3C1R(s8.ptr(), s8.step(), nullptr, 0, nullptr, 0, nullptr, 0,
                                                   nullptr, 0, roi, Mask5x5, 2, BorderReplicate, v8, buf.data()),
              -33);
    EXPECT_EQ(zotiGradientVectorScharr_8u16s_C3C1R(s8.ptr(), s8.step(), nullptr, 0, nullptr, 0, nullptr, 0,
                                                   nullptr, 0, roi, Mask3x3, 2, BorderReplicate, v8, buf.data()),
              0);

    // Channel c at (x, y) = p*x + q*y: Sobel 3x3 gives gx = -8p, gy = 8q.
    struct Plane {
        int px[3], qy[3];
        int wantGx, wantGy;
    } planes[] = {
        {{0, -3, -4}, {0, 4, 3}, -3 * -8, 4 * 8},   // (24, 32) vs (32, 24): equal m, channel 1 kept
        {{0, 0, 512}, {0, 0, 0}, 512 * -8, 0},     // only channel 2 moves
    };
    for (const Plane& pl : planes) {
        zt::Image<zot32f> img(3, 3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 3; ++c) img.at(x, y, c) = float(pl.px[c] * x + pl.qy[c] * y);
        zot32f gx = 0, gy = 0;
        ASSERT_NO_FATAL_FAILURE(sobel_c3_centre(img, &gx, &gy));
        EXPECT_EQ(gx, float(pl.wantGx));
        EXPECT_EQ(gy, float(pl.wantGy));
    }
    // 4096^2 + 0 and 4096^2 + 1^2 are one float: channel 0's (4096, 0) stays.
    {
        zt::Image<zot32f> img(3, 3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                img.at(x, y, 0) = float(-512 * x);  // Sobel gx = 4096
                img.at(x, y, 1) = float(-512 * x) + (y == 2 ? 0.25f : 0.0f) * (x == 1 ? 1.0f : 0.0f);
                img.at(x, y, 2) = 0;
            }
        // Channel 1: 0.25 below the centre gives gy = 0.5, m = 4096^2 + 0.25.
        zot32f gx = 0, gy = 0;
        ASSERT_NO_FATAL_FAILURE(sobel_c3_centre(img, &gx, &gy));
        EXPECT_EQ(gx, 4096.0f);
        EXPECT_EQ(gy, 0.0f);
    }
}

// The magnitude filter equals the Sobel gradient's magnitude.
TEST(GradientVector, SobelFilterIsTheMagnitude) {
    auto rng = zt::seeded_rng("sobel filter");
    for (MaskCode mc : {Mask3x3, Mask5x5})
        for (int norm : {2, 4})
            for (unsigned bw : {0x01u, 0x06u, 0xF0u, 0x46u}) {
                const int w = 23, h = 9;
                zt::Image<zot32f> src(w + 4, h + 4);
                src.fill_random(rng, -50, 50);
                const zot32f* p = &src.at(2, 2);
                zt::Image<zot32f> a(w, h), b(w, h);
                int n = 0;
                ASSERT_EQ(zotiFilterSobelGetBufferSize({w, h}, mc, norm, 13, 13, 1, &n), 0);
                std::vector<zot8u> buf(n);
                ASSERT_EQ(zotiFilterSobel_32f_C1R(p, src.step(), a.ptr(), a.step(), {w, h}, mc, norm,
                                                  BorderType(bw), 3.0f, buf.data()),
                          0);
                ASSERT_EQ(zotiGradientVectorSobel_32f_C1R(p, src.step(), nullptr, 0, nullptr, 0, b.ptr(), b.step(),
                                                          nullptr, 0, {w, h}, mc, norm, BorderType(bw), 3.0f,
                                                          buf.data()),
                          0);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) ASSERT_EQ(bits(a.at(x, y)), bits(b.at(x, y)));
            }
}

TEST(GradientVector, BufferSizes) {
    int n = -1;
    EXPECT_EQ(zotiGradientVectorGetBufferSize({640, 480}, Mask3x3, 1, 1, &n), 0);
    EXPECT_EQ(n, 4486);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({100, 2}, Mask5x5, 13, 3, &n), 0);
    EXPECT_EQ(n, 8288);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({1, 1}, Mask5x5, 13, 1, &n), 0);
    EXPECT_EQ(n, 108);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({100, 100}, Mask3x3, 13, 1, &n), 0);
    EXPECT_EQ(n, 2024);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({100, 3}, Mask3x3, 13, 1, &n), 0);
    EXPECT_EQ(n, 2840);
    // Failures in order.
    EXPECT_EQ(zotiGradientVectorGetBufferSize({0, 1}, 44, 2, 2, nullptr), -8);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({0, 1}, 44, 2, 2, &n), -6);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({1, 1}, 44, 2, 2, &n), -33);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({1, 1}, 33, 2, 2, &n), -12);
    EXPECT_EQ(zotiGradientVectorGetBufferSize({1, 1}, 33, 5, 2, &n), -53);
    // Beyond 31 bits: -232 and 0 written.
    n = -1;
    EXPECT_EQ(zotiGradientVectorGetBufferSize({0x7FFFFFF0, 0x7FFFFFF0}, Mask5x5, 13, 3, &n), -232);
    EXPECT_EQ(n, 0);
    // The Sobel query: mask before any pointer, norm, type pair, channels, then the general query.
    EXPECT_EQ(zotiFilterSobelGetBufferSize({0, 0}, 44, 0, 0, 0, 0, nullptr), -33);
    EXPECT_EQ(zotiFilterSobelGetBufferSize({0, 0}, 33, 0, 0, 0, 0, nullptr), -5);
    EXPECT_EQ(zotiFilterSobelGetBufferSize({0, 0}, 33, 2, 1, 13, 0, nullptr), -12);
    EXPECT_EQ(zotiFilterSobelGetBufferSize({0, 0}, 33, 2, 7, 13, 3, nullptr), -53);
    EXPECT_EQ(zotiFilterSobelGetBufferSize({0, 0}, 33, 2, 5, 13, 1, nullptr), -8);
    EXPECT_EQ(zotiFilterSobelGetBufferSize({0, 0}, 33, 4, 1, 7, 1, &n), -6);
    EXPECT_EQ(zotiFilterSobelGetBufferSize({640, 480}, 33, 4, 1, 7, 1, &n), 0);
    EXPECT_EQ(n, 4486);
}

// Flush-to-zero and denormals-are-zero hold in the float arithmetic as the caller set them.
// Where NaNs meet, a 32f component keeps the same NaN whichever other outputs are asked for and
// wherever the pixel lies in its row: sources of quiet and signalling NaNs of distinct payloads
// and signs among finite values, each component compared bit for bit between the output sets.
TEST(GradientVector, NaNsTheSameInEveryOutputSet) {
    std::mt19937 rng(29);
    for (MaskCode mc : {Mask3x3, Mask5x5})
        for (int w : {3, 7, 8, 9, 16, 17, 33, 40})
            for (int rep = 0; rep < 3; ++rep) {
                const int h = 9;
                zt::Image<zot32f> src(w, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t u = rng() % 2 ? 0x7F800001u + (rng() & 0x3FFFFF) + (rng() % 2 ? 0x400000u : 0u) +
                                                           (rng() % 2 ? 0x80000000u : 0u)
                                                     : bits(float(int(rng() % 200) - 100));
                        std::memcpy(&src.at(x, y), &u, 4);
                    }
                std::vector<zot8u> buf = buffer_for({w, h}, mc, 13);
                std::vector<uint32_t> first[2];
                // gx, gy, both, both with the magnitude (each norm), gx with the angle.
                const int sets[][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 4}, {1, 1, 2}, {1, 0, 8}};
                for (const auto& set : sets) {
                    zt::Image<zot32f> out[4] = {zt::Image<zot32f>(w, h), zt::Image<zot32f>(w, h),
                                                zt::Image<zot32f>(w, h), zt::Image<zot32f>(w, h)};
                    zot32f* p[4] = {set[0] ? out[0].ptr() : nullptr, set[1] ? out[1].ptr() : nullptr,
                                    (set[2] & 6) ? out[2].ptr() : nullptr, set[2] == 8 ? out[3].ptr() : nullptr};
                    const StatusCode st = zotiGradientVectorSobel_32f_C1R(
                        src.ptr(), src.step(), p[0], out[0].step(), p[1], out[1].step(), p[2], out[2].step(), p[3],
                        out[3].step(), {w, h}, mc, set[2] == 2 ? 2 : 4, BorderReplicate, 0, buf.data());
                    ASSERT_EQ(st, 0);
                    for (int c = 0; c < 2; ++c) {
                        if (!set[c]) continue;
                        std::vector<uint32_t> v;
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) v.push_back(bits(out[c].at(x, y)));
                        if (first[c].empty()) first[c] = v;
                        for (size_t i = 0; i < v.size() && v != first[c]; ++i)
                            ASSERT_EQ(v[i], first[c][i]) << "mask " << mc << " width " << w << (c ? " gy" : " gx") << " at "
                                                         << i % w << "," << i / w << " with outputs " << set[0] << set[1]
                                                         << set[2];
                    }
                }
            }
}

TEST(GradientVector, FollowsTheCallersFlushMode) {
    const int w = 20, h = 6;
    zt::Image<zot32f> src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.at(x, y) = x == 3 ? 1e-39f : 0.0f;
    zt::Image<zot32f> gx(w, h);
    std::vector<zot8u> buf = buffer_for({w, h}, Mask3x3, 13);
    const unsigned saved = _mm_getcsr();
    for (int ftz = 0; ftz < 2; ++ftz) {
        _mm_setcsr(ftz ? (saved | 0x8040) : (saved & ~0x8040u));
        const StatusCode st = zotiGradientVectorPrewitt_32f_C1R(src.ptr(), src.step(), gx.ptr(), gx.step(),
                                                                nullptr, 0, nullptr, 0, nullptr, 0, {w, h},
                                                                Mask3x3, 2, BorderReplicate, 0, buf.data());
        const unsigned after = _mm_getcsr();
        _mm_setcsr(saved);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(after & 0x8040, ftz ? 0x8040u : 0u);
        // Column 4: the denormal column 3 on its left, zeros on its right.
        volatile float d = 1e-39f;
        const float want = ftz ? 0.0f : (d + d) + d;
        EXPECT_EQ(bits(gx.at(4, 2)), bits(want));
    }
}

// A caller that unmasks an exception the gradients never raise (divide by zero) gets the same
// bits, zero components included, and its register back.
TEST(GradientVector, MagnitudeWithAnExceptionUnmasked) {
    const int w = 45, h = 9;
    auto rng = zt::seeded_rng("unmasked");
    zt::Image<zot32f> src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.at(x, y) = x < 20 ? 5.0f : float(rng() % 1000) * 0.37f;
    std::vector<zot8u> buf = buffer_for({w, h}, Mask3x3, 13);
    const unsigned saved = _mm_getcsr();
    zt::Image<zot32f> gx[2] = {{w, h}, {w, h}}, gy[2] = {{w, h}, {w, h}}, mag[2] = {{w, h}, {w, h}};
    unsigned after[2];
    for (int u = 0; u < 2; ++u) {
        _mm_setcsr(u ? (saved | 0x1F80u) & ~0x200u : saved | 0x1F80u);
        const StatusCode st = zotiGradientVectorSobel_32f_C1R(
            src.ptr(), src.step(), gx[u].ptr(), gx[u].step(), gy[u].ptr(), gy[u].step(), mag[u].ptr(),
            mag[u].step(), nullptr, 0, {w, h}, Mask3x3, 4, BorderReplicate, 0, buf.data());
        after[u] = _mm_getcsr();
        _mm_setcsr(saved);
        ASSERT_EQ(st, 0);
    }
    EXPECT_EQ(after[1] & 0x1F80u, 0x1F80u & ~0x200u);
    int zeros = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            zeros += mag[0].at(x, y) == 0.0f;
            EXPECT_EQ(bits(gx[1].at(x, y)), bits(gx[0].at(x, y))) << x << "," << y;
            EXPECT_EQ(bits(gy[1].at(x, y)), bits(gy[0].at(x, y))) << x << "," << y;
            EXPECT_EQ(bits(mag[1].at(x, y)), bits(mag[0].at(x, y))) << x << "," << y;
            const double want = std::sqrt(double(std::fma(gx[0].at(x, y), gx[0].at(x, y), gy[0].at(x, y) * gy[0].at(x, y))));
            EXPECT_LE(std::fabs(double(mag[0].at(x, y)) - want), 4e-7 * want) << x << "," << y;
        }
    EXPECT_GT(zeros, 0);
}

// A pixel's components and magnitude follow from its window alone: regions of one to nine
// columns give, bit for bit, what the same pixels get inside a region of 40 columns (all in
// memory, so both read the same windows). The rows of such a narrow region are a single step of
// the float kernels, whose magnitudes take a form of their own.
TEST(GradientVector, NarrowRegionsAsInsideAWideOne) {
    auto rng = zt::seeded_rng("narrow regions");
    const int W = 48, H = 9, x0 = 4, y0 = 2, h = 5;
    zt::Image<zot32f> src(W, H);
    src.fill_random(rng, -100.0, 100.0);
    for (Mask m : {Mask::Prewitt, Mask::Scharr, Mask::Sobel3, Mask::Sobel5}) {
        const MaskCode mc = m == Mask::Sobel5 ? Mask5x5 : Mask3x3;
        const Entry<zot32f> f = entry<zot32f>(m);
        auto call = [&](int w, int x, zt::Image<zot32f>& gx, zt::Image<zot32f>& gy, zt::Image<zot32f>& mag) {
            std::vector<zot8u> buf = buffer_for({w, h}, mc, 13);
            return f(&src.at(x, y0), src.step(), gx.ptr(), gx.step(), gy.ptr(), gy.step(), mag.ptr(), mag.step(),
                     nullptr, 0, {w, h}, mc, 4, BorderType(0xF0), 0.0f, buf.data());
        };
        const int wide = 40;
        zt::Image<zot32f> gx(wide, h), gy(wide, h), mag(wide, h);
        ASSERT_EQ(call(wide, x0, gx, gy, mag), StatusOk);
        for (int w = 1; w <= 9; ++w)
            for (int dx : {0, 3, 31}) {
                zt::Image<zot32f> nx(w, h), ny(w, h), nm(w, h);
                ASSERT_EQ(call(w, x0 + dx, nx, ny, nm), StatusOk);
                ASSERT_TRUE(nx.guards_intact() && ny.guards_intact() && nm.guards_intact());
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const std::string at = "mask " + std::to_string(int(m)) + " width " + std::to_string(w) +
                                               " at " + std::to_string(dx + x) + "," + std::to_string(y);
                        EXPECT_EQ(bits(nx.at(x, y)), bits(gx.at(dx + x, y))) << at;
                        EXPECT_EQ(bits(ny.at(x, y)), bits(gy.at(dx + x, y))) << at;
                        EXPECT_EQ(bits(nm.at(x, y)), bits(mag.at(dx + x, y))) << at;
                    }
            }
    }
}

// The flags of a call are those of its own pixels: a one-column region whose column is 1e30
// between columns of 1 (every row the same) has gx = gy = 0 and a magnitude of 0, exactly, and
// raises no overflow, though the window moved one column on (an output outside the region) holds
// the column's smoothing, 3e30 to 16e30, as its gx, whose square overflows.
// Rows of gx (or gy) closer than a row apart overlap, and each row's magnitude is still that
// row's: formed from its own components before the next row overwrites them. Sources are whole
// numbers in [-25, 25], so every component (at most 8 * 25 for the 3x3 mask, 96 * 25 for the 5x5
// one), its square and gx^2 + gy^2 (below 2^24) are exact in single precision, and the magnitude
// is the root of the integer sum of squares to within a unit in the last place (the sign of a
// component and which axis is x do not matter there).
TEST(GradientVector, MagnitudeOfEachRowWhereComponentRowsOverlap) {
    auto rng = zt::seeded_rng("overlapping component rows");
    const int W = 24, H = 24, x0 = 4, y0 = 4;
    zt::Image<zot32f> src(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) src.at(x, y) = zot32f(int(rng() % 51) - 25);
    for (Mask m : {Mask::Sobel3, Mask::Sobel5}) {
        const MaskCode mc = m == Mask::Sobel5 ? Mask5x5 : Mask3x3;
        const int r = m == Mask::Sobel5 ? 2 : 1;
        // The separable Sobel weights: smoothing across, derivative along.
        const std::vector<std::int64_t> smooth = r == 1 ? std::vector<std::int64_t>{1, 2, 1}
                                                        : std::vector<std::int64_t>{1, 4, 6, 4, 1};
        const std::vector<std::int64_t> deriv = r == 1 ? std::vector<std::int64_t>{-1, 0, 1}
                                                       : std::vector<std::int64_t>{-1, -2, 0, 2, 1};
        const Entry<zot32f> f = entry<zot32f>(m);
        for (int w = 2; w <= 8; ++w)
            for (int h : {5, 16})
                for (int which = 0; which < 2; ++which) {  // gx's rows overlap, or gy's
                    const std::string at = "mask " + std::to_string(int(m)) + " width " + std::to_string(w) +
                                           " height " + std::to_string(h) + (which ? " gy" : " gx");
                    // The overlapping output: rows one element apart in a buffer of w + h elements.
                    std::vector<zot32f> tight(std::size_t(w + h) + 16);
                    zt::Image<zot32f> other(w, h), mag(w, h);
                    zot32f* gx = which ? other.ptr() : tight.data();
                    zot32f* gy = which ? tight.data() : other.ptr();
                    const int gxs = which ? other.step() : 4, gys = which ? 4 : other.step();
                    std::vector<zot8u> buf = buffer_for({w, h}, mc, 13);
                    ASSERT_EQ(f(&src.at(x0, y0), src.step(), gx, gxs, gy, gys, mag.ptr(), mag.step(), nullptr, 0,
                                {w, h}, mc, 4, BorderType(0xF0), 0.0f, buf.data()),
                              StatusOk)
                        << at;
                    ASSERT_TRUE(other.guards_intact() && mag.guards_intact()) << at;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            std::int64_t a = 0, b = 0;
                            for (int i = -r; i <= r; ++i)
                                for (int j = -r; j <= r; ++j) {
                                    const std::int64_t v = std::int64_t(src.at(x0 + x + j, y0 + y + i));
                                    a += smooth[i + r] * deriv[j + r] * v;
                                    b += deriv[i + r] * smooth[j + r] * v;
                                }
                            // The root is the refined estimate: within a unit in the last place.
                            const double want = std::sqrt(double(a * a + b * b));
                            EXPECT_NEAR(double(mag.at(x, y)), want, want * 0x1p-22) << at << " at " << x << "," << y;
                        }
                }
    }
}

// The magnitude's rows may lie over the source: each row's components come from the source as it
// was before that row's magnitudes were stored. Row y's magnitudes go over source row y - r (the
// first window row of output row y, which no later row reads), s columns to the right, so with
// s = 12 the first eight are stored over window columns that the row's next step of eight outputs
// reads. Sources are whole numbers in [-25, 25]: every component is an exact integer, the
// correlation of the window with the mask's weights (kMasks) in 64-bit integers, and the magnitude
// the root of the integer sum of squares to within a unit in the last place. Widths of at most one
// step and of several.
TEST(GradientVector, MagnitudeOverTheSourceRows) {
    auto rng = zt::seeded_rng("magnitude over the source");
    for (Mask m : {Mask::Prewitt, Mask::Sobel3, Mask::Sobel5}) {
        const MaskDef& md = kMasks[int(m)];
        const int r = md.k / 2;
        const MaskCode mc = md.k == 5 ? Mask5x5 : Mask3x3;
        for (int w : {5, 8, 9, 16, 24, 41})
            for (int s : {3, 12}) {
                const int h = 6, x0 = 2, y0 = 2, W = x0 + w + r + s + 2, H = y0 + h + r + 1;
                zt::Image<zot32f> src(W, H), gx(w, h), gy(w, h);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) src.at(x, y) = zot32f(int(rng() % 51) - 25);
                std::vector<std::int64_t> orig(std::size_t(W) * H);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) orig[std::size_t(y) * W + x] = std::int64_t(src.at(x, y));
                std::vector<zot8u> buf = buffer_for({w, h}, mc, 13);
                const std::string at = "mask " + std::to_string(int(m)) + " width " + std::to_string(w) +
                                       " shift " + std::to_string(s);
                ASSERT_EQ(entry<zot32f>(m)(&src.at(x0, y0), src.step(), gx.ptr(), gx.step(), gy.ptr(), gy.step(),
                                           &src.at(x0 + s, y0 - r), src.step(), nullptr, 0, {w, h}, mc, NormKindL2,
                                           BorderAllInMemory, 0.0f, buf.data()),
                          StatusOk)
                    << at;
                ASSERT_TRUE(src.guards_intact() && gx.guards_intact() && gy.guards_intact()) << at;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        std::int64_t a = 0, b = 0;
                        for (int i = 0; i < md.k; ++i)
                            for (int j = 0; j < md.k; ++j) {
                                const std::int64_t v = orig[std::size_t(y0 + y + i - r) * W + (x0 + x + j - r)];
                                a += std::int64_t(md.gxCol[j]) * md.gxRow[i] * v;
                                b += std::int64_t(md.gyCol[j]) * md.gyRow[i] * v;
                            }
                        const std::string px = at + " at " + std::to_string(x) + "," + std::to_string(y);
                        EXPECT_EQ(double(gx.at(x, y)), double(a)) << px;
                        EXPECT_EQ(double(gy.at(x, y)), double(b)) << px;
                        const double want = std::sqrt(double(a * a + b * b));
                        EXPECT_NEAR(double(src.at(x0 + s + x, y0 - r + y)), want, want * 0x1p-22) << px;
                    }
            }
    }
}

TEST(GradientVector, OneColumnRaisesOnlyItsOwnFlags) {
    const int W = 9, H = 9, x0 = 4, y0 = 2, h = 5;
    zt::Image<zot32f> src(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) src.at(x, y) = x == x0 ? 1e30f : 1.0f;
    const unsigned saved = _mm_getcsr();
    for (Mask m : {Mask::Prewitt, Mask::Sobel3, Mask::Sobel5}) {
        const MaskCode mc = m == Mask::Sobel5 ? Mask5x5 : Mask3x3;
        zt::Image<zot32f> gx(1, h), gy(1, h), mag(1, h);
        std::vector<zot8u> buf = buffer_for({1, h}, mc, 13);
        _mm_setcsr(0x1F80);
        const StatusCode st = entry<zot32f>(m)(&src.at(x0, y0), src.step(), gx.ptr(), gx.step(), gy.ptr(), gy.step(),
                                               mag.ptr(), mag.step(), nullptr, 0, {1, h}, mc, 4, BorderType(0xF0),
                                               0.0f, buf.data());
        const unsigned after = _mm_getcsr();
        _mm_setcsr(saved);
        ASSERT_EQ(st, StatusOk);
        EXPECT_EQ(after & 0x08, 0u) << "mask " << int(m);
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(bits(gx.at(0, y)), 0u) << "mask " << int(m) << " row " << y;
            EXPECT_EQ(bits(gy.at(0, y)), 0u) << "mask " << int(m) << " row " << y;
            EXPECT_EQ(bits(mag.at(0, y)), 0u) << "mask " << int(m) << " row " << y;
        }
    }
}

// A region narrower than a step of eight outputs: the step's other lanes sum partial windows (the
// columns past the window read as zeros) and raise their flags, though they are not stored. A
// one-pixel region whose window rows are T = (2^23 + 2, -1, -2^23), M = 0 and B = -T: the
// columns' differences B - T are D = (-(2^24 + 4), 2, 2^24) and their sums T + 2M + B are 0, so at
// the pixel gy = D0 + 2 D1 + D2 = 0, gx = 0 and the magnitude 0, every step exact. The lane one
// column on sums D1 + 2 D2 + 0 = 2^25 + 2, which lies between floats 4 apart: inexact. With
// T = (6, -1, -4) that lane sums 18, and nothing is raised.
TEST(GradientVector, NarrowRegionRaisesItsStepsPartialWindowFlags) {
    struct Case {
        float t0, t2;
        double lane1;  // D1 + 2 D2, worked in double
    } cases[] = {{8388610.0f, -8388608.0f, 2.0 + 2.0 * 16777216.0}, {6.0f, -4.0f, 2.0 + 2.0 * 8.0}};
    const unsigned saved = _mm_getcsr();
    for (const Case& c : cases) {
        const bool inexact = double(float(c.lane1)) != c.lane1;
        zt::Image<zot32f> src(3, 3);
        for (int x = 0; x < 3; ++x) {
            const float t = x == 0 ? c.t0 : x == 2 ? c.t2 : -1.0f;
            src.at(x, 0) = t;
            src.at(x, 1) = 0.0f;
            src.at(x, 2) = -t;
        }
        zot32f gx = 9, gy = 9, mag = 9;
        std::vector<zot8u> buf = buffer_for({1, 1}, Mask3x3, 13);
        _mm_setcsr(0x1F80);
        const StatusCode st = entry<zot32f>(Mask::Sobel3)(&src.at(1, 1), src.step(), &gx, 4, &gy, 4, &mag, 4, nullptr,
                                                          0, {1, 1}, Mask3x3, NormKindL2, BorderAllInMemory, 0.0f,
                                                          buf.data());
        const unsigned after = _mm_getcsr() & 0x3F;
        _mm_setcsr(saved);
        ASSERT_EQ(st, StatusOk);
        EXPECT_EQ(after, inexact ? 0x20u : 0u) << "t0 " << c.t0;
        EXPECT_EQ(bits(gx), 0u);
        EXPECT_EQ(bits(gy), 0u);
        EXPECT_EQ(bits(mag), 0u);
    }
}


// The angle rows raise only their own elements' flags at every width. A ramp 2x with replicated
// borders gives, under Sobel 3x3, gy = 0 and gx = 4 (2(x-1) - 2(x+1)) = -16 inside (-8 at the
// two edge columns, whose outer neighbour is the edge itself): integers formed exactly, so every
// angle is atan2(+0, -2^k) = pi (0x40490FDB), each step of the arctangent exact (the quotient of
// the mantissas 1 / 1 scaled to 0, -0 + pi). Nothing is raised, at any width, for 8u (16s
// components) and 32f sources.
TEST(GradientVector, ExactAnglesRaiseNoFlagAtAnyWidth) {
    const unsigned saved = _mm_getcsr();
    for (int w = 2; w <= 70; ++w)
        for (int flt = 0; flt < 2; ++flt) {
            const int h = 3;
            zt::Image<zot32f> ang(w, h);
            zt::Image<zot32f> src32(w, h);
            zt::Image<zot8u> src8(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) src32.at(x, y) = float(2 * x), src8.at(x, y) = zot8u(2 * x);
            std::vector<zot8u> buf = buffer_for({w, h}, Mask3x3, flt ? 13 : 1);
            _mm_setcsr(0x1F80);
            const StatusCode st =
                flt ? zotiGradientVectorSobel_32f_C1R(src32.ptr(), src32.step(), nullptr, 0, nullptr, 0, nullptr, 0,
                                                      ang.ptr(), ang.step(), {w, h}, Mask3x3, NormKindL2,
                                                      BorderReplicate, 0.0f, buf.data())
                    : zotiGradientVectorSobel_8u16s_C1R(src8.ptr(), src8.step(), nullptr, 0, nullptr, 0, nullptr, 0,
                                                        ang.ptr(), ang.step(), {w, h}, Mask3x3, NormKindL2,
                                                        BorderReplicate, 0, buf.data());
            const unsigned after = _mm_getcsr();
            _mm_setcsr(saved);
            ASSERT_EQ(st, StatusOk);
            EXPECT_EQ(after & 0x3F, 0u) << (flt ? "32f" : "8u") << " width " << w;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(bits(ang.at(x, y)), 0x40490FDBu) << (flt ? "32f" : "8u") << " width " << w << " at " << x << "," << y;
        }
}
}  // namespace

// Where NaNs meet in the 32f Prewitt components, the one kept follows the formulas' order: a sum
// or difference keeps its first operand's NaN, fma(gx, gx, gy gy) gx's before gy's, the L1
// magnitude |gy| + |gx| gy's first. Per column S = (T + M) + B and D = B - T, then gx = S0 - S2
// and gy = (D0 + D1) + D2 over the window columns. Every pixel of a source row holds that row's
// NaN or one small integer (or every pixel of a column that column's), so the window rows (or
// columns) decide in the order below. The same at every column of a row, whichever outputs are
// asked for (the magnitude's own pass of roots among them). The AVX-512 build keeps the
// compiler's order there for now, so it skips this.
TEST(GradientVector, NaN32fPrewittInTheFormulasOrder) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    // Window rows (columns) in the order their NaNs are kept: gx, gy, magnitude L1, magnitude L2.
    const std::vector<int> by_rows[4] = {{0, 1, 2}, {2, 0}, {2, 0, 1}, {0, 1, 2}};
    const std::vector<int> by_cols[4] = {{0, 2}, {0, 1, 2}, {0, 1, 2}, {0, 2, 1}};
    // gx, gy, both, both with the magnitude (each norm)
    const int sets[][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, NormKindL1}, {1, 1, NormKindL2}};
    std::mt19937 rng(31);
    const int margin = 1;
    for (bool rows : {true, false})
        for (int w : {1, 3, 7, 8, 9, 15, 16, 17, 24, 33, 40})
            for (int h : {1, 2, 5})
                for (int border : {BorderReplicate | BorderAllInMemory, int(BorderReplicate)})
                    for (const auto& set : sets) {
                        const int sw = w + 2 * margin, sh = h + 2 * margin;
                        const std::vector<uint32_t> nan = line_nans(rng, rows ? sh : sw);
                        std::vector<float> src(size_t(sw) * sh);
                        for (int y = 0; y < sh; ++y)
                            for (int x = 0; x < sw; ++x) {
                                const uint32_t u = nan[size_t(rows ? y : x)];
                                float v = float(int(rng() % 9) - 4);
                                if (u) std::memcpy(&v, &u, 4);
                                src[size_t(y) * sw + x] = v;
                            }
                        std::vector<float> out[3] = {std::vector<float>(size_t(w) * h), std::vector<float>(size_t(w) * h),
                                                     std::vector<float>(size_t(w) * h)};
                        zot32f* p[3] = {set[0] ? out[0].data() : nullptr, set[1] ? out[1].data() : nullptr,
                                        set[2] ? out[2].data() : nullptr};
                        std::vector<zot8u> buf = buffer_for({w, h}, Mask3x3, 13);
                        ASSERT_EQ(zotiGradientVectorPrewitt_32f_C1R(&src[size_t(margin) * sw + margin], sw * 4, p[0], w * 4, p[1],
                                                                    w * 4, p[2], w * 4, nullptr, 0, {w, h}, Mask3x3,
                                                                    set[2] ? set[2] : NormKindL1, border, 0, buf.data()),
                                  StatusOk);
                        for (int o = 0; o < 3; ++o) {
                            if (!set[o]) continue;
                            const std::vector<int>& keep = (rows ? by_rows : by_cols)[o < 2 ? o : set[2] == NormKindL1 ? 2 : 3];
                            for (int y = 0; y < h; ++y)
                                for (int x = 0; x < w; ++x) {
                                    uint32_t want = 0;  // 0: no NaN in the window
                                    for (int i : keep) {
                                        int q = (rows ? y : x) - 1 + i;
                                        if (border == BorderReplicate) q = std::clamp(q, 0, (rows ? h : w) - 1);
                                        if ((want = nan[size_t(q + margin)]) != 0) break;
                                    }
                                    const float got = out[o][size_t(y) * w + x];
                                    if (want == 0) EXPECT_FALSE(std::isnan(got));
                                    else ASSERT_EQ(bits(got), want) << (rows ? "rows" : "columns") << " output " << o << " with "
                                                                    << set[0] << set[1] << set[2] << " region " << w << "x" << h
                                                                    << " border " << border << " at " << x << "," << y;
                                }
                        }
                    }
}

// Where NaNs meet in the 32f three-channel components (channel 0's NaNs, channels 1 and 2
// finite: a NaN square is never greater, so such a pixel takes channel 0), the one kept follows
// one order in both builds, at every column of a row and whichever outputs are asked for: a sum
// or difference keeps its first operand's NaN, fma(k, a, b) a's before b's, fma(gx, gx, gy gy)
// gx's before gy's, the L1 magnitude |gy| + |gx| gy's first. Per column (rows T, M, B; C0 .. C4):
//   Prewitt S = (T + M) + B, D = B - T, gx = S0 - S2, gy = (D1 + D0) + D2;
//   Scharr  S = fma(3, T + B, 10 M), D = B - T, gx = S2 - S0, gy = fma(3, D2 + D0, 10 D1);
//   Sobel   S = (B + M) + (T + M), D = B - T, gx = S0 - S2, gy = (D1 + D2) + (D0 + D1);
//   Sobel 5x5 S = fma(4, C3 + C1, fma(6, C2, C0 + C4)), D = (t + t) + (C4 - C0) with t = C3 - C1,
//   gx = (t + t) + (S0 - S4) with t = S1 - S3, gy = fma(4, D1 + D3, fma(6, D2, D0 + D4)).
// Every pixel of a source row holds that row's NaN or small integers (or every pixel of a column
// that column's), so the window rows (or columns) decide in the orders of the table, which
// follow from those formulas (a row's NaN in every column reaches S and, for the rows D reads,
// D; a column's NaN reaches that column's S and D). Regions across the 16-pixel blocks of a row.
TEST(GradientVector, NaN32fThreeChannelsInOneOrder) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    struct Orders {
        Mask m;
        // Window rows, then columns, in the order their NaNs are kept: gx, gy, L1, L2.
        std::vector<int> rows[4], cols[4];
    };
    const Orders table[] = {
        {Mask::Prewitt, {{0, 1, 2}, {2, 0}, {2, 0, 1}, {0, 1, 2}}, {{0, 2}, {1, 0, 2}, {1, 0, 2}, {0, 2, 1}}},
        {Mask::Scharr, {{0, 2, 1}, {2, 0}, {2, 0, 1}, {0, 2, 1}}, {{2, 0}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}}},
        {Mask::Sobel3, {{2, 1, 0}, {2, 0}, {2, 0, 1}, {2, 1, 0}}, {{0, 2}, {1, 2, 0}, {1, 2, 0}, {0, 2, 1}}},
        {Mask::Sobel5,
         {{3, 1, 2, 0, 4}, {3, 1, 4, 0}, {3, 1, 4, 0, 2}, {3, 1, 2, 0, 4}},
         {{1, 3, 0, 4}, {1, 3, 2, 0, 4}, {1, 3, 2, 0, 4}, {1, 3, 0, 4, 2}}},
    };
    // gx, gy, both, both with the magnitude (each norm), the magnitude alone
    const int sets[][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, NormKindL1}, {1, 1, NormKindL2}, {0, 0, NormKindL2}};
    const float values[3] = {0, 0, 0};
    std::mt19937 rng(37);
    for (const Orders& t : table) {
        const int r = t.m == Mask::Sobel5 ? 2 : 1;
        const MaskCode mc = r == 2 ? Mask5x5 : Mask3x3;
        for (bool rows : {true, false})
            for (int w : {1, 3, 8, 15, 16, 17, 24, 33, 40})
                for (int h : {1, 2, 5})
                    for (int border : {BorderReplicate | BorderAllInMemory, int(BorderReplicate)})
                        for (const auto& set : sets) {
                            const int sw = w + 2 * r, sh = h + 2 * r;
                            const std::vector<uint32_t> nan = line_nans(rng, rows ? sh : sw);
                            std::vector<float> src(size_t(sw) * sh * 3);
                            for (int y = 0; y < sh; ++y)
                                for (int x = 0; x < sw; ++x)
                                    for (int c = 0; c < 3; ++c) {
                                        const uint32_t u = c == 0 ? nan[size_t(rows ? y : x)] : 0u;
                                        float v = float(int(rng() % 9) - 4);
                                        if (u) std::memcpy(&v, &u, 4);
                                        src[(size_t(y) * sw + x) * 3 + c] = v;
                                    }
                            std::vector<float> out[3] = {std::vector<float>(size_t(w) * h), std::vector<float>(size_t(w) * h),
                                                         std::vector<float>(size_t(w) * h)};
                            zot32f* p[3] = {set[0] ? out[0].data() : nullptr, set[1] ? out[1].data() : nullptr,
                                            set[2] ? out[2].data() : nullptr};
                            std::vector<zot8u> buf = buffer_for({w, h}, mc, 13, 3);
                            ASSERT_EQ(entry3<zot32f>(t.m)(&src[(size_t(r) * sw + r) * 3], sw * 12, p[0], w * 4, p[1], w * 4, p[2],
                                                          w * 4, nullptr, 0, {w, h}, mc, set[2] ? set[2] : NormKindL1,
                                                          border, values, buf.data()),
                                      StatusOk);
                            for (int o = 0; o < 3; ++o) {
                                if (!set[o]) continue;
                                const std::vector<int>& keep = (rows ? t.rows : t.cols)[o < 2 ? o : set[2] == NormKindL1 ? 2 : 3];
                                for (int y = 0; y < h; ++y)
                                    for (int x = 0; x < w; ++x) {
                                        uint32_t want = 0;  // 0: no NaN reaches the output
                                        for (int i : keep) {
                                            int q = (rows ? y : x) - r + i;
                                            if (border == BorderReplicate) q = std::clamp(q, 0, (rows ? h : w) - 1);
                                            if ((want = nan[size_t(q + r)]) != 0) break;
                                        }
                                        const float got = out[o][size_t(y) * w + x];
                                        if (want == 0) EXPECT_FALSE(std::isnan(got));
                                        else ASSERT_EQ(bits(got), want) << "mask " << int(t.m) << (rows ? " rows" : " columns")
                                                                        << " output " << o << " with " << set[0] << set[1] << set[2]
                                                                        << " region " << w << "x" << h << " border " << border
                                                                        << " at " << x << "," << y;
                                    }
                            }
                        }
    }
}
