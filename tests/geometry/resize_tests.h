// What the resize tests share: the entries of a resize family by channel count, the specification
// block, random tilings of a destination axis and the tiled run (a tile's result must not depend
// on how the caller cuts the destination).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <xmmintrin.h>

#include "support/image.h"
#include "zotip.h"

namespace zt {

// The tile entries without a border argument (nearest, super-sampling) and with one (linear, cubic).
template <class T>
struct PlainEntry {
    using F = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, const ResizeSpec*, zot8u*);
    using FL = StatusCode (*)(const T*, zot64s, T*, zot64s, ImagePointL, ImageSizeL, const ResizeSpec*,
                              zot8u*);
};
template <class T>
struct BorderedEntry {
    using F = StatusCode (*)(const T*, int, T*, int, ImagePoint, ImageSize, BorderType, const T*,
                             const ResizeSpec*, zot8u*);
    using FL = StatusCode (*)(const T*, zot64s, T*, zot64s, ImagePointL, ImageSizeL, BorderType,
                              const T*, const ResizeSpec*, zot8u*);
};

// f[n] and fl[n] the n-channel entries (n = 1, 3, 4), with the family's initialiser and data-type
// code where a test needs them.
template <class E, class Init = void*>
struct Entries {
    typename E::F f[5];
    typename E::FL fl[5];
    Init init = nullptr;
    int dataType = 0;
};

// The two entry arrays of zotiResize<fam>_<t>.
#define ZT_RESIZE_ENTRIES(fam, t)                                                                  \
    {nullptr, zotiResize##fam##_##t##_C1R, nullptr, zotiResize##fam##_##t##_C3R,                   \
     zotiResize##fam##_##t##_C4R},                                                                 \
    {                                                                                              \
        nullptr, zotiResize##fam##_##t##_C1R_L, nullptr, zotiResize##fam##_##t##_C3R_L,            \
            zotiResize##fam##_##t##_C4R_L                                                          \
    }

// fns<T>() of a test's Fns<T> for one type: the entries of zotiResize<fam>_<t>, the initialiser
// init(fam, t) and the data-type code dt.
#define ZT_RESIZE_FNS_OF(fam, t, dt, init) \
    template <>                            \
    Fns<zot##t> fns() {                    \
        return {ZT_RESIZE_ENTRIES(fam, t), init(fam, t), dt}; \
    }
// The initialiser zotiResize<fam>Init_<t>, or none.
#define ZT_RESIZE_INIT(fam, t) zotiResize##fam##Init_##t
#define ZT_RESIZE_NO_INIT(fam, t) nullptr
// fns<T>() for 8u, 16u, 16s and 32f (data-type codes 1, 5, 7, 13).
#define ZT_RESIZE_FNS(fam, init)              \
    template <class T>                        \
    Fns<T> fns();                             \
    ZT_RESIZE_FNS_OF(fam, 8u, 1, init)        \
    ZT_RESIZE_FNS_OF(fam, 16u, 5, init)       \
    ZT_RESIZE_FNS_OF(fam, 16s, 7, init)       \
    ZT_RESIZE_FNS_OF(fam, 32f, 13, init)

// Maps destination pixel centres to source positions: x(i) = (i + 1/2) src / dst - 1/2, the ratio
// reduced to lowest terms first.
struct CentreMap {
    double r;
    CentreMap(int64_t src, int64_t dst) {
        const int64_t g = std::gcd(src, dst);
        r = double(src / g) / double(dst / g);
    }
    double operator()(int64_t i) const { return std::fma(double(i) + 0.5, r, -0.5); }
};

// call() with flush-to-zero, the underflow mask and the underflow flag (MXCSR 0x8810) set to
// `bits` over the caller's state, which comes back after it; the call must leave those three as
// it found them. Returns what the call returned.
template <class Call>
auto keeping_underflow_state(unsigned bits, Call call) {
    const unsigned saved = _mm_getcsr();
    _mm_setcsr((saved & ~0x8810u) | bits);
    const unsigned before = _mm_getcsr();
    const auto r = call();
    const unsigned after = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(after & 0x8810u, before & 0x8810u) << "MXCSR bits " << bits;
    return r;
}

// A tiling of w into pieces from the generator (1 .. 2w/3 + 1 wide).
inline std::vector<int> pieces(int w, std::mt19937_64& rng) {
    std::vector<int> v;
    for (int x = 0; x < w;) {
        const int p = 1 + int(rng() % unsigned(w * 2 / 3 + 1));
        v.push_back(std::min(p, w - x));
        x += v.back();
    }
    return v;
}

// A specification and initialisation buffer of the sizes the size query reports, the
// specification 5 bytes and the initialisation buffer 3 bytes off a 64-byte boundary.
struct SpecBlock {
    std::vector<zot8u> spec, init;
    ResizeSpec* p() { return reinterpret_cast<ResizeSpec*>(spec.data() + 5); }
    zot8u* ib() { return init.data() + 3; }
};
inline SpecBlock make_spec_block(ImageSize s, ImageSize d, int interpolation, int antialiasing = 0) {
    int specSize = 0, initSize = 0;
    EXPECT_EQ(zotiResizeGetSize_8u(s, d, interpolation, zot32u(antialiasing), &specSize, &initSize),
              StatusOk);
    SpecBlock b;
    b.spec.assign(size_t(specSize) + 5, 0);
    b.init.assign(size_t(initSize) + 3, 0);
    return b;
}

// v rounded to the nearest integer in the current mode and saturated to T; a NaN (which converts to
// -2^31) gives T's minimum.
template <class T>
T sat_round(double v) {
    if (std::isnan(v)) return std::numeric_limits<T>::lowest();
    const double r = std::nearbyint(v);
    const double lo = double(std::numeric_limits<T>::lowest()), hi = double(std::numeric_limits<T>::max());
    return T(r < lo ? lo : r > hi ? hi : r);
}

// A source of W x H pixels inside a frame of FX pixels left and right and FY above and below
// (random values in [lo, hi) standing for the memory beyond a side declared in memory).
template <class T>
struct Framed {
    int W, H, n, FX, FY;
    Image<T> im;
    Framed(int w, int h, int ch, int fx, int fy, std::mt19937_64& rng, Layout lay = {}, double lo = -100.0,
           double hi = 300.0)
        : W(w), H(h), n(ch), FX(fx), FY(fy), im(w + 2 * fx, h + 2 * fy, ch, lay) {
        im.fill_random(rng, lo, hi);
    }
    T at(int64_t x, int64_t y, int c) const { return im.at(int(x + FX), int(y + FY), c); }
    const T* origin() const { return &im.at(FX, FY); }
};

// Where a reference reads source row or column v of a W x H source under a border word: a side
// not declared in memory (0x10 top, 0x20 bottom, 0x40 left, 0x80 right; 0xF0 all four)
// replicates its edge pixel, a side in memory is read as it stands.
struct EdgeClamp {
    bool repT, repB, repL, repR;
    int64_t W, H;
    EdgeClamp(unsigned border, int64_t w, int64_t h) : W(w), H(h) {
        const bool all = (border & 0xF0) == 0xF0;
        repT = !all && !(border & 0x10);
        repB = !all && !(border & 0x20);
        repL = !all && !(border & 0x40);
        repR = !all && !(border & 0x80);
    }
    int64_t x(int64_t v) const { return repL && v < 0 ? 0 : repR && v > W - 1 ? W - 1 : v; }
    int64_t y(int64_t v) const { return repT && v < 0 ? 0 : repB && v > H - 1 ? H - 1 : v; }
};

// A reference's float result as T stores it: 32f as it is, integers rounded and saturated.
template <class T>
T stored(float v) {
    if constexpr (std::is_same_v<T, zot32f>) return v;
    else return sat_round<T>(v);
}

// A source: the pointer to its pixel (0, 0), its step and channel count.
template <class T>
struct Src {
    const T* origin;
    int step, n;
};

template <class T>
Src<T> src_of(const Framed<T>& f) {
    return {f.origin(), f.im.step(), f.n};
}

// How a tile's work buffer is placed: one byte off the start of a vector one byte longer than
// the queried size, or exactly the queried size with an inaccessible page behind it.
enum class TileBuffer { Offset, Guarded };

// Resizes the whole destination in tiles (a tw x th grid; 0 for one tile) through the 32-bit or
// the _L bordered entries of F, each tile with a work buffer of the queried size.
template <class T, class Fns>
void run_tiles(const Fns& F, Src<T> s, Image<T>& d, ResizeSpec* spec, unsigned border, int tw,
               int th, bool wide, TileBuffer place = TileBuffer::Offset) {
    const int dw = d.width(), dh = d.height();
    if (tw == 0) tw = dw;
    if (th == 0) th = dh;
    for (int y = 0; y < dh; y += th)
        for (int x = 0; x < dw; x += tw) {
            ImagePointL so{};
            const ImageSize ts{std::min(tw, dw - x), std::min(th, dh - y)};
            zot64s bs = 0;
            if (wide) {
                ASSERT_EQ(zotiResizeGetSrcOffset_L(spec, ImagePointL{x, y}, &so), StatusOk);
                ASSERT_EQ(zotiResizeGetBufferSize_L(spec, {ts.width, ts.height}, zot32u(s.n), &bs),
                          StatusOk);
            } else {
                ImagePoint so32{};
                int bs32 = 0;
                ASSERT_EQ(zotiResizeGetSrcOffset_8u(spec, ImagePoint{x, y}, &so32), StatusOk);
                ASSERT_EQ(zotiResizeGetBufferSize_8u(spec, ts, zot32u(s.n), &bs32), StatusOk);
                so = {so32.x, so32.y};
                bs = bs32;
            }
            std::vector<zot8u> loose(place == TileBuffer::Offset ? size_t(bs) + 1 : 0);
            std::unique_ptr<Image<zot8u>> guarded;
            zot8u* buf;
            if (place == TileBuffer::Guarded) {
                Layout tight;
                tight.left_guard = 0;
                tight.right_pad = 0;
                guarded = std::make_unique<Image<zot8u>>(int(bs), 1, 1, tight);
                buf = guarded->ptr();
            } else {
                buf = loose.data() + 1;
            }
            const T* src = reinterpret_cast<const T*>(reinterpret_cast<const zot8u*>(s.origin) +
                                                      int64_t(so.y) * s.step) +
                           int64_t(so.x) * s.n;
            T* dst = &d.at(x, y);
            StatusCode st;
            if (wide)
                st = F.fl[s.n](src, s.step, dst, d.step(), ImagePointL{x, y},
                               ImageSizeL{ts.width, ts.height}, BorderType(border), nullptr, spec,
                               buf);
            else
                st = F.f[s.n](src, s.step, dst, d.step(), ImagePoint{x, y}, ts, BorderType(border),
                              nullptr, spec, buf);
            ASSERT_EQ(st, StatusOk) << x << "," << y;
        }
}

// The passes of a bit-exact case, each into a destination misaligned by `pass` elements: 0 the
// whole destination from the framed source s through the 32-bit entries, 1 random tiles of 1 .. 9,
// 2 random tiles through the _L entries, and where the border is replicated 3 from a copy of the
// source without a frame (its last byte against an inaccessible page, rows unpadded, shifted
// bareMisalign bytes). reinit(pass) initialises the specification again before passes 2 and 3.
// Every result must be want bit for bit; `what` names the case.
template <class T, class Fns, class Reinit>
void expect_every_pass(const Fns& F, const Framed<T>& s, const std::vector<T>& want, ResizeSpec* spec,
                       unsigned border, int dw, int dh, int bareMisalign, std::mt19937_64& rng,
                       Reinit reinit, TileBuffer place, const std::string& what) {
    std::uniform_int_distribution<int> tile(1, 9);
    const int n = s.n;
    Layout tight;
    tight.right_pad = 0;
    tight.misalign = bareMisalign;
    Image<T> bare(s.W, s.H, n, tight);
    for (int y = 0; y < s.H; ++y)
        for (int x = 0; x < s.W; ++x)
            for (int ch = 0; ch < n; ++ch) bare.at(x, y, ch) = s.at(x, y, ch);
    const bool replicated = border == 1;
    for (int pass = 0; pass < (replicated ? 4 : 3); ++pass) {
        Image<T> d(dw, dh, n, misaligned(int(sizeof(T)) * pass));
        if (pass >= 2) ASSERT_NO_FATAL_FAILURE(reinit(pass));
        const int tw = pass == 0 ? 0 : tile(rng), th = pass == 0 ? 0 : tile(rng);
        const Src<T> from = pass == 3 ? Src<T>{bare.ptr(), bare.step(), n} : src_of(s);
        run_tiles(F, from, d, spec, border, tw, th, pass == 2, place);
        ASSERT_TRUE(d.guards_intact());
        const std::vector<T> got = d.pixels();
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(std::memcmp(&got[i], &want[i], sizeof(T)) == 0)
                << what << " n " << n << " border " << border << " tiles " << tw << "x" << th << " pass "
                << pass << " element " << i << " got " << double(got[i]) << " want " << double(want[i]);
    }
}

}  // namespace zt
