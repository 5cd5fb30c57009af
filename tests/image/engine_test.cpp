// The element-wise engine with small test operations: every tail length (widths 1 to 129), heights
// 1 to 3 and one mid size, padded, misaligned and contiguous images whose last byte abuts an
// inaccessible page, in place, per-channel constants for three and four channels, alpha left
// untouched, a scale factor carried by the operation, streaming on and off, and the 64-bit
// wrapper's pieces. References are written per element in int64 or double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "image/engine/engine.h"
#include "image/engine/entry_frames.h"
#include "support/fpregs.h"
#include "support/image.h"

namespace {

using namespace zot;
using engine::Const;
using engine::Region;
using engine::Src;
using i64 = std::int64_t;

// --- Test operations ---------------------------------------------------------------------------

// Saturating sum of two 8-bit images, 64 lanes.
struct AddSat8 {
    using Dst = u8;
    static constexpr int kBlock = 64;
    __m512i operator()(__mmask64 m, const u8* a, const u8* b) const {
        return _mm512_adds_epu8(_mm512_maskz_loadu_epi8(m, a), _mm512_maskz_loadu_epi8(m, b));
    }
};

// Saturating sum of two 8-bit or 16-bit images.
template <class T>
struct AddSat {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    Vec<T> operator()(Mask<kBlock> m, const T* a, const T* b) const {
        if constexpr (std::is_same_v<T, u8>) return _mm512_adds_epu8(load<T>(a, m), load<T>(b, m));
        else return _mm512_adds_epi16(load<T>(a, m), load<T>(b, m));
    }
};

// Source plus a per-channel constant, saturating for integers.
template <class T>
struct AddConst {
    using Dst = T;
    static constexpr int kBlock = kLanes<T>;
    Vec<T> operator()(Mask<kBlock> m, const T* a, const Vec<T>& c) const {
        const Vec<T> x = load<T>(a, m);
        if constexpr (std::is_same_v<T, f32>) return _mm512_add_ps(x, c);
        else if constexpr (std::is_same_v<T, u8>) return _mm512_adds_epu8(x, c);
        else return _mm512_adds_epi16(x, c);
    }
};

// 8u widened to 16s: the destination twice as wide as the source.
struct Widen8 {
    using Dst = s16;
    static constexpr int kBlock = 32;
    __m512i operator()(__mmask32 m, const u8* a) const { return widen<u8>(_mm256_maskz_loadu_epi8(m, a)); }
};

// 8u + 8u scaled by 2^-sf with ties to even and saturated: 32-bit lanes that the engine packs.
struct AddSfs8 {
    using Dst = u8;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    int sf;
    RoundShift<32, Rnd::Even> rs;
    int raw;
    explicit AddSfs8(int f) : sf(clamp_sf<u8>(f, add_range<u8>())), rs(sf > 0 ? sf : 0), raw(f) {}
    bool zero_fill() const { return sf_class<u8>(raw, add_range<u8>()) == SfClass::ZeroFill; }
    __m512i operator()(__mmask16 m, const u8* a, const u8* b) const {
        const __m512i v = _mm512_add_epi32(widen4<u8>(_mm_maskz_loadu_epi8(m, a)), widen4<u8>(_mm_maskz_loadu_epi8(m, b)));
        return sf >= 0 ? rs(v) : _mm512_sll_epi32(v, _mm_cvtsi32_si128(-sf));
    }
};

// Source plus a per-channel constant of 32-bit lanes, in 32-bit lanes that the engine groups into
// 64 bytes of T: every group of 16 elements takes its own constant register.
template <class T>
struct AddConst32 {
    using Dst = T;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    __m512i operator()(__mmask16 m, const T* a, const __m512i& c) const {
        const __m512i x = sizeof(T) == 1 ? widen4<T>(_mm_maskz_loadu_epi8(m, a)) : widen<T>(_mm256_maskz_loadu_epi16(m, a));
        return _mm512_add_epi32(x, c);
    }
};

// The identity on 8-bit elements.
struct Copy8 {
    using Dst = u8;
    static constexpr int kBlock = 64;
    __m512i operator()(__mmask64 m, const u8* a) const { return _mm512_maskz_loadu_epi8(m, a); }
};

// --- References --------------------------------------------------------------------------------

i64 ref_round_even(i64 v, int k) {
    if (k <= 0) return v * (i64(1) << -k);
    const i64 d = i64(1) << k;
    i64 q = v / d, r = v % d;
    if (r < 0) { r += d; --q; }
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return q;
}
i64 clamp64(i64 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : v; }

// --- The sweep ---------------------------------------------------------------------------------

struct Shape {
    int w, h;
};
std::vector<Shape> shapes() {
    std::vector<Shape> s;
    for (int w = 1; w <= 129; ++w) s.push_back({w, 1 + w % 3});
    s.push_back({37, 17});
    return s;
}

// Runs `call` on a destination image per shape and layout (with `src` images built the same way)
// and checks every element against ref(x, y, element) and the guards. `alpha` leaves every fourth
// element as it was.
template <class S, class D>
void sweep(int channels, bool alpha, bool in_place, int sources,
           const std::function<void(const S*, int, const S*, int, D*, int, Region)>& call,
           const std::function<i64(const std::vector<i64>&, int)>& ref, const char* what) {
    auto rng = zt::seeded_rng(what);
    for (const zt::Layout& lay : zt::layouts(1))
        for (Shape sh : shapes()) {
            zt::Image<S> a(sh.w, sh.h, channels, lay), b(sh.w, sh.h, channels, lay);
            zt::Image<D> d(sh.w, sh.h, channels, lay);
            a.fill_random(rng);
            b.fill_random(rng);
            d.fill_random(rng);
            const auto before = d.pixels();
            const auto av = a.pixels(), bv = b.pixels();
            const Region r{s64(sh.w) * channels, sh.h};
            if (in_place) {
                if constexpr (std::is_same_v<S, D>) {
                    d.set_pixels(av);
                    call(d.ptr(), d.step(), b.ptr(), b.step(), d.ptr(), d.step(), r);
                }
            } else {
                call(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), r);
            }
            const auto got = d.pixels();
            for (std::size_t i = 0; i < got.size(); ++i) {
                const int e = int(i % channels);
                i64 want;
                if (alpha && e == 3) want = i64(before[i]);
                else {
                    std::vector<i64> in = {i64(av[i])};
                    if (sources > 1) in.push_back(i64(bv[i]));
                    want = ref(in, e);
                }
                ASSERT_EQ(i64(got[i]), want) << what << " w " << sh.w << " h " << sh.h << " misalign "
                                             << lay.misalign << " element " << i;
            }
            ASSERT_TRUE(d.guards_intact()) << what << " w " << sh.w;
        }
}

TEST(Engine, BinaryFullWidth8uEveryTailAndLayout) {
    for (bool nt : {false, true})
        for (bool in_place : {false, true})
            sweep<u8, u8>(
                1, false, in_place, 2,
                [&](const u8* a, int as, const u8* b, int bs, u8* d, int ds, Region r) {
                    engine::run_image(AddSat8{}, d, ds, r, false, nt, Src<u8>{a, as}, Src<u8>{b, bs});
                },
                [](const std::vector<i64>& v, int) { return clamp64(v[0] + v[1], 0, 255); }, "addsat8");
}

TEST(Engine, AlphaIsNeverWritten) {
    sweep<u8, u8>(
        4, true, false, 2,
        [](const u8* a, int as, const u8* b, int bs, u8* d, int ds, Region r) {
            engine::run_image(AddSat8{}, d, ds, r, true, false, Src<u8>{a, as}, Src<u8>{b, bs});
        },
        [](const std::vector<i64>& v, int) { return clamp64(v[0] + v[1], 0, 255); }, "addsat8 ac4");
}

// Alpha-keeping rows of 32-bit elements. Floats: the root of each colour element, an alpha of
// -1 in every pixel. The colour lanes hold perfect squares, so every stored root is exact and the
// call must raise no flag at all; a step that took the root of an alpha lane would raise the
// invalid flag, and one that stored its alpha lanes would overwrite the destination's alpha (out
// of place a random value; in place the image's own -1 is both source and destination alpha).
// Integers: a four-channel constant xored into each element, alpha kept as it was.
struct SqrtF32 {
    using Dst = f32;
    static constexpr int kBlock = 16;
    __m512 operator()(__mmask16 m, const f32* a) const { return _mm512_sqrt_ps(_mm512_maskz_loadu_ps(m, a)); }
};
struct XorConst32 {
    using Dst = s32;
    static constexpr int kBlock = 16;
    __m512i operator()(__mmask16 m, const s32* a, const __m512i& c) const {
        return _mm512_xor_si512(_mm512_maskz_loadu_epi32(m, a), c);
    }
};

TEST(Engine, AlphaKept32BitElements) {
    auto rng = zt::seeded_rng("alpha32");
    for (const zt::Layout& lay : zt::layouts(4))
        for (Shape sh : shapes())
            for (bool in_place : {false, true}) {
                zt::Image<f32> a(sh.w, sh.h, 4, lay), d(sh.w, sh.h, 4, lay);
                d.fill_random(rng);
                for (int y = 0; y < sh.h; ++y)
                    for (int i = 0; i < 4 * sh.w; ++i) {
                        const int root = (i * 7 + y * 3) % 61;  // exact in float, square below 2^24
                        a.row(y)[i] = i % 4 == 3 ? -1.0f : f32(root * root);
                    }
                if (in_place) d.set_pixels(a.pixels());
                const auto before = d.pixels();
                _mm_setcsr(_mm_getcsr() & ~0x3Fu);
                engine::run_image(SqrtF32{}, d.ptr(), d.step(), Region{4 * s64(sh.w), sh.h}, true, false,
                                  Src<f32>{in_place ? d.ptr() : a.ptr(), in_place ? d.step() : a.step()});
                const unsigned flags = _mm_getcsr() & 0x3Fu;
                ASSERT_EQ(flags, 0u) << "w " << sh.w << " h " << sh.h << " misalign " << lay.misalign << " in place " << in_place;
                const auto got = d.pixels();
                for (int y = 0; y < sh.h; ++y)
                    for (int i = 0; i < 4 * sh.w; ++i) {
                        const std::size_t k = std::size_t(y) * 4 * sh.w + i;
                        if (i % 4 == 3)
                            ASSERT_EQ(std::memcmp(&got[k], &before[k], 4), 0) << "alpha changed, w " << sh.w << " element " << k;
                        else
                            ASSERT_EQ(f64(got[k]), f64((i * 7 + y * 3) % 61))
                                << "w " << sh.w << " h " << sh.h << " misalign " << lay.misalign << " in place " << in_place
                                << " element " << k;
                    }
                ASSERT_TRUE(d.guards_intact()) << "w " << sh.w;
            }
    const s32 c[4] = {-1, 0x12345678, s32(0x80000001u), 0x7FFF};
    const ChannelConst<s32, 4> cc(c);
    sweep<s32, s32>(
        4, true, false, 1,
        [&](const s32* a, int as, const s32*, int, s32* d, int ds, Region r) {
            engine::run_image(XorConst32{}, d, ds, r, true, false, Src<s32>{a, as}, Const<s32, 4>{&cc});
        },
        [&](const std::vector<i64>& v, int e) { return v[0] ^ i64(c[e]); }, "xorconst32");
}

// Alpha-keeping rows whose source overlaps the destination without being it. The engine walks
// each row from its start in steps of 64 bytes, each step loading all of its source elements
// before storing its colour elements, rows in order; where a store reaches elements that a
// later step loads, that step reads the stored value. The reference replays that order on a copy
// of the buffer, element by element in int64: for each step, every source element of the step is
// read from the copy as it is at that moment, then the colour results are written to the copy.
// With the source one pixel or half a row behind the destination, the first pixel of each step
// reads what the step before stored (a walk that loaded a step ahead of the previous store would
// read the old bytes there); one pixel ahead and one row either way read only bytes no earlier
// store reaches. The last case is in place for one source and one pixel behind for the other.
// Contiguous rows (step equal to the row's bytes) are one row to the walk.
struct OverlapCase {
    int w, h, step_px;     // pixels per row, rows, and the row step in pixels (w: contiguous)
    int shift_px;          // the source's first pixel relative to the destination's
    bool second_in_place;  // a second source that is the destination itself (sum of both)
    const char* what;
};

template <class T>
void check_overlaps(const std::vector<OverlapCase>& cases) {
    const i64 lo = std::is_signed_v<T> ? i64(std::numeric_limits<T>::min()) : 0, hi = i64(std::numeric_limits<T>::max());
    const T c[4] = {T(3), T(-7 & hi), T(hi / 3), T(11)};  // the alpha constant is never stored
    const ChannelConst<T, 4> cc(c);
    auto rng = zt::seeded_rng("overlap");
    for (const OverlapCase& oc : cases) {
        const i64 px = 4 * i64(sizeof(T)), step = i64(oc.step_px) * px, n = 4 * i64(oc.w);
        const i64 margin = 4 * step + 256;  // room for the source before and after the destination
        const i64 bytes = 2 * margin + i64(oc.h) * step;
        std::vector<u8> mem(std::size_t(bytes + 64));
        const i64 base = 64 - i64(reinterpret_cast<std::uintptr_t>(mem.data()) % 64);  // 64-byte aligned rows
        for (u8& b : mem) b = u8(rng());
        std::vector<u8> ref = mem;
        auto at = [&](std::vector<u8>& m, i64 off) { return reinterpret_cast<T*>(m.data() + base + off); };
        const i64 d0 = margin, s0 = margin + oc.shift_px * px;
        // Contiguous rows are walked as one row: steps run on across the row ends.
        const bool one_row = oc.step_px == oc.w;
        const i64 rows = one_row ? 1 : oc.h, rn = one_row ? n * oc.h : n;
        for (i64 y = 0; y < rows; ++y)
            for (i64 j = 0; j < rn; j += 64 / i64(sizeof(T))) {
                const i64 end = std::min(rn, j + 64 / i64(sizeof(T)));
                std::vector<i64> v;
                for (i64 e = j; e < end; ++e) {
                    T a, b;
                    std::memcpy(&a, at(ref, s0 + y * step) + e, sizeof(T));
                    std::memcpy(&b, at(ref, d0 + y * step) + e, sizeof(T));
                    v.push_back(i64(a) + (oc.second_in_place ? i64(b) : i64(c[e % 4])));
                }
                for (i64 e = j; e < end; ++e)
                    if (e % 4 != 3) {
                        const T r = T(clamp64(v[std::size_t(e - j)], lo, hi));
                        std::memcpy(at(ref, d0 + y * step) + e, &r, sizeof(T));
                    }
            }
        T* d = at(mem, d0);
        const Src<T> s{at(mem, s0), step};
        const Region r{n, oc.h};
        if (oc.second_in_place)
            engine::run_image(AddSat<T>{}, d, step, r, true, false, s, Src<T>{d, step});
        else
            engine::run_image(AddConst<T>{}, d, step, r, true, false, s, Const<T, 4>{&cc});
        ASSERT_TRUE(mem == ref) << oc.what << " (" << sizeof(T) << "-byte elements)";
    }
}

TEST(Engine, AlphaKeptOverlappingSourceReadsInStepOrder) {
    // 37 pixels: two whole steps and a tail of 8-bit rows (148 bytes), four whole 16-bit steps and
    // a tail (296 bytes); 48-pixel steps pad the rows, 37 makes them contiguous (one folded row).
    const std::vector<OverlapCase> table{
        {37, 3, 48, -1, false, "source one pixel behind"},
        {37, 3, 37, -1, false, "source one pixel behind, contiguous"},
        {37, 3, 48, 1, false, "source one pixel ahead"},
        {37, 3, 48, -18, false, "source half a row behind"},
        {37, 3, 48, 18, false, "source half a row ahead"},
        {37, 3, 48, -48, false, "source one row behind"},
        {37, 3, 48, 48, false, "source one row ahead"},
        {37, 3, 48, -1, true, "in place and one pixel behind"},
    };
    check_overlaps<u8>(table);
    check_overlaps<s16>(table);
}

template <class T, int C>
void check_const(bool alpha, double c0) {
    T c[4];
    for (int k = 0; k < 4; ++k) c[k] = T(c0 + 17 * k);
    const ChannelConst<T, C> cc(c);
    // Streaming asked for: one- and four-channel constants stream, three-channel ones never do.
    for (bool nt : {false, true})
        sweep<T, T>(
            C, alpha, false, 1,
            [&](const T* a, int as, const T*, int, T* d, int ds, Region r) {
                engine::run_image(AddConst<T>{}, d, ds, r, alpha, nt, Src<T>{a, as}, Const<T, C>{&cc});
            },
            [&](const std::vector<i64>& v, int e) { return clamp64(v[0] + i64(c[e]), i64(Limits<T>::lo), i64(Limits<T>::hi)); },
            "addconst");
}

TEST(Engine, PerChannelConstants) {
    check_const<u8, 1>(false, 9);
    check_const<u8, 3>(false, 100);
    check_const<s16, 3>(false, -20000);
    check_const<u8, 4>(true, 200);
    check_const<s16, 4>(false, 30000);
    check_const<s16, 4>(true, -30000);
}

template <class T, int C>
void check_const32(bool alpha) {
    const s32 c[4] = {-300, 7, 70000, -5};
    const ChannelConst<s32, C> cc(c);
    sweep<T, T>(
        C, alpha, false, 1,
        [&](const T* a, int as, const T*, int, T* d, int ds, Region r) {
            engine::run_image(AddConst32<T>{}, d, ds, r, alpha, false, Src<T>{a, as}, Const<s32, C>{&cc});
        },
        [&](const std::vector<i64>& v, int e) { return clamp64(v[0] + i64(c[e]), i64(Limits<T>::lo), i64(Limits<T>::hi)); },
        "addconst32");
}

TEST(Engine, PerChannelConstantsOfGroupedWideSteps) {
    check_const32<u8, 3>(false);
    check_const32<s16, 3>(false);
    check_const32<u16, 1>(false);
    check_const32<u8, 4>(true);
    check_const32<s16, 4>(true);
}

TEST(Engine, PerChannelConstantsFloat) {
    // Floats built from integers keep the comparison exact.
    const f32 c[3] = {0.5f, -2.0f, 1024.0f};
    const ChannelConst<f32, 3> cc(c);
    for (int w : {1, 5, 16, 17, 33, 64, 65}) {
        zt::Image<f32> a(w, 2, 3), d(w, 2, 3);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 3 * w; ++i) a.row(y)[i] = f32(i - 7 * y);
        engine::run_image(AddConst<f32>{}, d.ptr(), d.step(), Region{3 * s64(w), 2}, false, false,
                          Src<f32>{a.ptr(), a.step()}, Const<f32, 3>{&cc});
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 3 * w; ++i) ASSERT_EQ(d.row(y)[i], f32(f64(i - 7 * y) + f64(c[i % 3]))) << w;
        EXPECT_TRUE(d.guards_intact());
    }
}

// Floats times a per-channel constant.
struct MulConst32f {
    using Dst = f32;
    static constexpr int kBlock = 16;
    __m512 operator()(__mmask16 m, const f32* a, const __m512& c) const { return _mm512_mul_ps(_mm512_maskz_loadu_ps(m, a), c); }
};

// Both flag tests walk the same shapes: every layout of four-byte rows, widths 1-70, one row
// and three. `body(lay, w, h)` fills, runs and checks one shape; `flags_of(run)` runs under the
// default control word and gives the exception flags the run raised.
template <class Body>
void for_flag_shapes(Body body) {
    for (const zt::Layout& lay : zt::layouts(4))
        for (int w = 1; w <= 70; ++w)
            for (int h : {1, 3}) {
                body(lay, w, h);
                if (::testing::Test::HasFatalFailure()) return;
            }
}

template <class Run>
unsigned flags_of(Run run) {
    zt::CallerMxcsr caller(0x1F80);
    run();
    return zt::raw_mxcsr() & 0x3Fu;
}

// Lanes that hold no element of the row (past its end, before a streamed head's end, beyond a
// row shorter than a step) must not compute with values that no element has: with a constant
// of +inf for channel 0, a zero there gives 0 * inf and raises the invalid flag that none of the
// row's products raises. Channel 0's elements are 1 (1 * inf = inf), the others' 0 against a
// constant of 1, alpha's constant 0 (as the four-channel constants give it): every product is
// exact and raises no flag.
TEST(Engine, LanesPastTheRowRaiseNoFlag) {
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case {
        int channels;
        bool alpha, in_place, stream;
    };
    const Case cases[] = {{1, false, false, false}, {1, false, true, false}, {1, false, false, true}, {3, false, false, false},
                          {3, false, true, false},  {4, false, false, false}, {4, false, true, true},  {4, true, false, false},
                          {4, true, true, false}};
    for (const Case& k : cases) {
        const f32 cv[4] = {inf, 1.0f, 1.0f, k.alpha ? 0.0f : inf};
        const ChannelConst<f32, 1> c1(cv);
        const ChannelConst<f32, 3> c3(cv);
        const ChannelConst<f32, 4> c4(cv);
        for_flag_shapes([&](const zt::Layout& lay, int w, int h) {
            const int C = k.channels;
            zt::Image<f32> a(w, h, C, lay), d(w, h, C, zt::misaligned(k.stream ? (C == 4 ? 16 : 20) : 0));
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < C * w; ++i) {
                    const int e = i % C;
                    a.row(y)[i] = cv[e] == inf ? 1.0f : 0.0f;
                    d.row(y)[i] = k.in_place ? a.row(y)[i] : -7.0f;
                }
            const Region r{s64(w) * C, h};
            const f32* src = k.in_place ? d.ptr() : a.ptr();
            const int ss = k.in_place ? d.step() : a.step();
            const unsigned flags = flags_of([&] {
                if (C == 1)
                    engine::run_image(MulConst32f{}, d.ptr(), d.step(), r, false, k.stream, Src<f32>{src, ss}, Const<f32, 1>{&c1});
                else if (C == 3)
                    engine::run_image(MulConst32f{}, d.ptr(), d.step(), r, false, false, Src<f32>{src, ss}, Const<f32, 3>{&c3});
                else
                    engine::run_image(MulConst32f{}, d.ptr(), d.step(), r, k.alpha, k.stream, Src<f32>{src, ss}, Const<f32, 4>{&c4});
            });
            ASSERT_EQ(flags, 0u) << "channels " << C << " alpha " << k.alpha << " in place " << k.in_place
                                 << " stream " << k.stream << " misalign " << lay.misalign << " " << w << "x" << h;
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < C * w; ++i) {
                    const int e = i % C;
                    const f32 want = k.alpha && e == 3 ? (k.in_place ? 0.0f : -7.0f) : cv[e] == inf ? inf : 0.0f;
                    ASSERT_EQ(d.row(y)[i], want) << "channels " << C << " " << w << "x" << h << " element " << i;
                }
            ASSERT_TRUE(d.guards_intact());
        });
    }
}

// Floats plus a per-channel constant, rounded to 32-bit integers by the MXCSR mode, which the
// walk packs to 8u: the constant's 32-bit lanes one register per group of 16 (Const), or a span
// of doubles two registers per group (ConstSpan).
struct AddRound8 {
    using Dst = u8;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    __m512i operator()(__mmask16 m, const f32* a, const __m512& c) const {
        return _mm512_cvtps_epi32(_mm512_add_ps(_mm512_maskz_loadu_ps(m, a), c));
    }
    template <class Span>
    __m512i operator()(__mmask16 m, const f32* a, const Span& c) const {
        const __m512 x = _mm512_maskz_loadu_ps(m, a);
        const __m512d lo = _mm512_add_pd(_mm512_cvtps_pd(_mm512_castps512_ps256(x)), c.reg(0));
        const __m512d hi = _mm512_add_pd(_mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1))), c.reg(1));
        return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtpd_epi32(lo)), _mm512_cvtpd_epi32(hi), 1);
    }
};

// The rule for steps of groups (64 elements of 8u from four calls of 16 lanes), for constants
// whose register is that of the group and spans of wider lanes. Channel e's elements x[e] plus
// its constant c[e] make exactly 1, so no element's sum is rounded; a lane of zeros (0 + c[e])
// or one that took another channel's element (0.5 + 0.75, ...) would round and raise precision.
// Alpha, left out, has the constant 0 and the element 0 as the body's alpha lanes compute it.
TEST(Engine, LanesPastTheRowRaiseNoFlagInGroupedSteps) {
    const f32 x[4] = {0.5f, 0.25f, 0.75f, 0.125f};
    struct Case {
        int channels;
        bool alpha, stream, span;
    };
    const Case cases[] = {{1, false, false, false}, {1, false, true, false}, {3, false, false, false}, {3, false, false, true},
                          {4, false, true, false},  {4, true, false, false}, {4, false, false, true},  {1, false, false, true}};
    for (const Case& k : cases) {
        const int C = k.channels;
        const f32 cf[4] = {0.5f, 0.75f, 0.25f, k.alpha ? 0.0f : 0.875f};
        const f64 cd[4] = {0.5, 0.75, 0.25, 0.875};
        for_flag_shapes([&](const zt::Layout& lay, int w, int h) {
            zt::Image<f32> a(w, h, C, lay);
            zt::Image<u8> d(w, h, C, zt::misaligned(k.stream ? 24 : 0));
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < C * w; ++i) {
                    a.row(y)[i] = k.alpha && i % C == 3 ? 0.0f : x[i % C];
                    d.row(y)[i] = 9;
                }
            const Region r{s64(w) * C, h};
            const Src<f32> src{a.ptr(), a.step()};
            const auto run = [&](auto cc, auto arg) {
                engine::run_image(AddRound8{}, d.ptr(), d.step(), r, k.alpha, k.stream, src, decltype(arg){&cc});
            };
            const unsigned flags = flags_of([&] {
                if (C == 1) k.span ? run(ChannelConst<f64, 1>(cd), engine::ConstSpan<f64, 1>{}) : run(ChannelConst<f32, 1>(cf), Const<f32, 1>{});
                else if (C == 3) k.span ? run(ChannelConst<f64, 3>(cd), engine::ConstSpan<f64, 3>{}) : run(ChannelConst<f32, 3>(cf), Const<f32, 3>{});
                else k.span ? run(ChannelConst<f64, 4>(cd), engine::ConstSpan<f64, 4>{}) : run(ChannelConst<f32, 4>(cf), Const<f32, 4>{});
            });
            ASSERT_EQ(flags, 0u) << "channels " << C << " alpha " << k.alpha << " stream " << k.stream << " span " << k.span
                                 << " misalign " << lay.misalign << " " << w << "x" << h;
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < C * w; ++i)
                    ASSERT_EQ(int(d.row(y)[i]), k.alpha && i % C == 3 ? 9 : 1) << "channels " << C << " " << w << "x" << h << " element " << i;
            ASSERT_TRUE(d.guards_intact());
        });
    }
}

// Steps of 32-bit lanes that the engine packs to 8u: the constant of 32-bit lanes is the
// register holding the group's first element (Const), and a constant of doubles spans two
// registers per group (ConstSpan).
struct AddWideConst8 {
    using Dst = u8;
    static constexpr int kBlock = 16;
    static constexpr bool kWide32 = true;
    __m512i operator()(__mmask16 m, const u8* a, const __m512i& c) const {
        return _mm512_add_epi32(widen4<u8>(_mm_maskz_loadu_epi8(m, a)), c);
    }
    template <class Span>  // the registers of a span: reg(0), reg(1)
    __m512i operator()(__mmask16 m, const u8* a, const Span& c) const {
        const __m512i x = widen4<u8>(_mm_maskz_loadu_epi8(m, a));
        const __m512d lo = _mm512_add_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(x)), c.reg(0));
        const __m512d hi = _mm512_add_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(x, 1)), c.reg(1));
        return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(lo)), _mm512_cvttpd_epi32(hi), 1);
    }
};

TEST(Engine, ConstantsOfWiderLanesThanTheStep) {
    const s32 ci[3] = {-100, 7, 200};
    const f64 cd[3] = {-100.0, 7.0, 200.0};
    const ChannelConst<s32, 3> c32(ci);
    const ChannelConst<f64, 3> c64(cd);
    for (bool span : {false, true})
        sweep<u8, u8>(
            3, false, false, 1,
            [&](const u8* a, int as, const u8*, int, u8* d, int ds, Region r) {
                if (span) engine::run_image(AddWideConst8{}, d, ds, r, false, false, Src<u8>{a, as}, engine::ConstSpan<f64, 3>{&c64});
                else engine::run_image(AddWideConst8{}, d, ds, r, false, false, Src<u8>{a, as}, Const<s32, 3>{&c32});
            },
            [&](const std::vector<i64>& v, int e) { return clamp64(v[0] + i64(ci[e]), 0, 255); }, "addconst32");
}

TEST(Engine, WideningUnaryAndPackedScaledSum) {
    for (bool nt : {false, true})
        sweep<u8, s16>(
            1, false, false, 1,
            [&](const u8* a, int as, const u8*, int, s16* d, int ds, Region r) {
                engine::run_image(Widen8{}, d, ds, r, false, nt, Src<u8>{a, as});
            },
            [](const std::vector<i64>& v, int) { return v[0]; }, "widen8");
    for (int sf : {-9, -8, -1, 0, 1, 2, 9, 10, 11, 30})
        for (bool alpha : {false, true})
            sweep<u8, u8>(
                alpha ? 4 : 3, alpha, false, 2,
                [&](const u8* a, int as, const u8* b, int bs, u8* d, int ds, Region r) {
                    engine::run_image(AddSfs8(sf), d, ds, r, alpha, true, Src<u8>{a, as}, Src<u8>{b, bs});
                },
                [&](const std::vector<i64>& v, int) {
                    return clamp64(ref_round_even(v[0] + v[1], sf < -20 ? -20 : sf), 0, 255);
                },
                "addsfs8");
}

TEST(Engine, PlanesEachRunTheOnePlaneWalk) {
    zt::Image<u8> a0(33, 3), a1(33, 3), a2(33, 3), d0(33, 3), d1(33, 3), d2(33, 3);
    auto rng = zt::seeded_rng("planes");
    for (auto* im : {&a0, &a1, &a2}) im->fill_random(rng);
    const u8* s[3] = {a0.ptr(), a1.ptr(), a2.ptr()};
    u8* d[3] = {d0.ptr(), d1.ptr(), d2.ptr()};
    engine::run_planes<3>(Copy8{}, d, d0.step(), s, a0.step(), Region{33, 3}, false);
    for (int p = 0; p < 3; ++p) {
        const auto& src = p == 0 ? a0 : p == 1 ? a1 : a2;
        const auto& dst = p == 0 ? d0 : p == 1 ? d1 : d2;
        EXPECT_EQ(src.pixels(), dst.pixels());
        EXPECT_TRUE(dst.guards_intact());
    }
}

// The entry frame: checks in their order with nothing written on failure, the zero fill (alpha
// kept), per-channel constants, in place.
TEST(Engine, EntryFrame) {
    using engine::Layout;
    using engine::Order;
    zt::Image<u8> a(21, 3, 4), b(21, 3, 4), d(21, 3, 4);
    auto rng = zt::seeded_rng("frame");
    a.fill_random(rng);
    b.fill_random(rng);
    d.fill_random(rng);
    const auto before = d.pixels();
    const ImageSize r{21, 3};
    struct Row {
        const u8 *pa, *pb;
        u8* pd;
        ImageSize r;
        StatusCode c1, c3;  // one channel, pointers first; three channels, width first
    } rows[] = {
        {nullptr, b.ptr(), d.ptr(), r, StatusNullPointer, StatusNullPointer},
        {a.ptr(), b.ptr(), nullptr, r, StatusNullPointer, StatusNullPointer},
        {a.ptr(), b.ptr(), d.ptr(), {0, 3}, StatusBadSize, StatusBadSize},
        {a.ptr(), b.ptr(), d.ptr(), {21, 0}, StatusBadSize, StatusBadSize},
        {nullptr, b.ptr(), d.ptr(), {0, 3}, StatusNullPointer, StatusBadSize},
        {nullptr, b.ptr(), d.ptr(), {21, 0}, StatusNullPointer, StatusNullPointer},
        // 3 x (2^31 - 1) elements: a row beyond 31 bits (the one-channel row would fit).
        {a.ptr(), b.ptr(), d.ptr(), {0x7FFFFFFF, 1}, StatusOk, StatusSizeOverflow},
    };
    for (const Row& w : rows) {
        if (w.c1 != StatusOk)
            EXPECT_EQ(engine::binary<Layout::C1>(AddSfs8(1), w.pa, a.step(), w.pb, b.step(), w.pd, d.step(), w.r), w.c1);
        EXPECT_EQ((engine::binary<Layout::C3, Order::WidthFirst>(AddSfs8(1), w.pa, a.step(), w.pb, b.step(), w.pd, d.step(), w.r)), w.c3);
    }
    EXPECT_EQ(d.pixels(), before);

    // Above the zero class every colour element is 0; alpha keeps its value.
    EXPECT_EQ(engine::binary<Layout::AC4>(AddSfs8(10), a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), r), StatusOk);
    auto got = d.pixels();
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(i64(got[i]), i % 4 == 3 ? i64(before[i]) : 0) << i;
    EXPECT_TRUE(d.guards_intact());

    // In place: the second source is the destination.
    d.set_pixels(before);
    EXPECT_EQ(engine::binary<Layout::C4>(AddSfs8(1), a.ptr(), a.step(), d.ptr(), d.step(), d.ptr(), d.step(), r), StatusOk);
    got = d.pixels();
    const auto av = a.pixels();
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(i64(got[i]), ref_round_even(i64(av[i]) + before[i], 1)) << i;

    // A constant per channel, three channels kept in the four-element pixels.
    d.set_pixels(before);
    const u8 c[3] = {1, 100, 250};
    EXPECT_EQ(engine::binary_const<Layout::AC4>(AddConst<u8>{}, a.ptr(), a.step(), c, d.ptr(), d.step(), r), StatusOk);
    got = d.pixels();
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(i64(got[i]), i % 4 == 3 ? i64(before[i]) : clamp64(i64(av[i]) + c[i % 4], 0, 255)) << i;
    EXPECT_TRUE(d.guards_intact());
}

// The check kinds of the filters, queries and remaining image families: each fault alone gives its
// status, and of two faults the one the order names first answers, in an order and its reverse.
TEST(Engine, FilterCheckKinds) {
    using engine::Check;
    // The faults in the first order, each with the status it is refused with.
    constexpr int kFaults = 10;
    const char* names[kFaults] = {"null image", "empty region", "odd 16-bit step", "bad mask", "bad anchor",
                                  "bad border", "constant border without values", "bad data type",
                                  "bad channel count", "null buffer"};
    const int status[kFaults] = {-8, -6, -108, -33, -34, -225, -8, -12, -53, -8};
    using Forward = engine::Checks<Check::Pointers, Check::Size, Check::StepUnit, Check::MaskSize, Check::Anchor,
                                   Check::Border, Check::BorderValue, Check::DataType, Check::Channels, Check::Buffer>;
    using Reverse = engine::Checks<Check::Buffer, Check::Channels, Check::DataType, Check::BorderValue, Check::Border,
                                   Check::Anchor, Check::MaskSize, Check::StepUnit, Check::Size, Check::Pointers>;
    u8 image[4] = {}, buffer[4] = {}, values[4] = {};
    const auto args = [&](unsigned faults) {
        engine::CheckArgsF a(faults & 2 ? ImageSize{0, 3} : ImageSize{5, 3});
        a.pointers = {image, faults & 1 ? nullptr : image};
        a.units = {{64, 2}, {faults & 4 ? -3 : -4, 2}};  // a negative step of whole elements is accepted
        a.mask_ok = !(faults & 8);
        a.anchor_ok = !(faults & 16);
        a.border_ok = !(faults & 32);
        a.builds = true;
        a.values = faults & 64 ? nullptr : values;
        a.type_ok = !(faults & 128);
        a.channels_ok = !(faults & 256);
        a.buffers = {faults & 512 ? nullptr : buffer};
        return a;
    };
    EXPECT_EQ(Forward::run(args(0)), 0);
    EXPECT_EQ(Reverse::run(args(0)), 0);
    for (int i = 0; i < kFaults; ++i)
        for (int j = i; j < kFaults; ++j) {
            const unsigned faults = (1u << i) | (1u << j);
            EXPECT_EQ(Forward::run(args(faults)), status[i]) << names[i] << " and " << names[j];
            EXPECT_EQ(Reverse::run(args(faults)), status[j]) << names[j] << " and " << names[i];
        }
    // The border values are needed only when the call builds a constant border.
    engine::CheckArgsF a = args(64);
    a.builds = false;
    EXPECT_EQ(Forward::run(a), 0);
}

// The 64-bit wrapper: one call when everything fits, pieces otherwise, every pixel covered once;
// sizes checked first; the first negative status stops it, a warning is kept.
TEST(Engine, WideWrapperPieces) {
    struct Call {
        s64 x, y, w, h;
        bool one_row;
    };
    std::vector<Call> calls;
    auto piece = [&](s64 x, s64 y, s64 w, s64 h, bool one) {
        calls.push_back({x, y, w, h, one});
        return StatusOk;
    };
    EXPECT_EQ(engine::wide(ImageSizeL{0, 5}, 4, 100, piece), StatusBadSize);
    EXPECT_EQ(engine::wide(ImageSizeL{5, 0}, 4, 100, piece), StatusBadSize);
    EXPECT_EQ(engine::wide(ImageSizeL{s64(1) << 62, 1}, 4, 100, piece), StatusSizeOverflow);
    EXPECT_TRUE(calls.empty());

    EXPECT_EQ(engine::wide(ImageSizeL{100, 7}, 4, 400, piece), StatusOk);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].w, 100);
    EXPECT_EQ(calls[0].h, 7);

    // Rows of 100 pixels of 4 bytes in pieces of at most 64 bytes: 16 pixels, 7 pieces per band.
    calls.clear();
    EXPECT_EQ(engine::wide(ImageSizeL{100, 3}, 4, 400, piece, 64), StatusOk);
    std::vector<int> covered(300, 0);
    for (const Call& c : calls) {
        EXPECT_LE(c.w * 4, 64);
        for (s64 y = c.y; y < c.y + c.h; ++y)
            for (s64 x = c.x; x < c.x + c.w; ++x) covered[std::size_t(y * 100 + x)]++;
    }
    for (int v : covered) EXPECT_EQ(v, 1);

    // A step beyond 31 bits: one row per piece.
    calls.clear();
    EXPECT_EQ(engine::wide(ImageSizeL{10, 4}, 1, s64(1) << 33, piece), StatusOk);
    ASSERT_EQ(calls.size(), 4u);
    for (const Call& c : calls) EXPECT_TRUE(c.one_row && c.h == 1 && c.w == 10);

    int n = 0;
    auto warn_then_fail = [&](s64, s64, s64, s64, bool) {
        ++n;
        return n == 2 ? StatusCode(1) : n == 4 ? StatusBadSize : StatusOk;
    };
    EXPECT_EQ(engine::wide(ImageSizeL{10, 6}, 1, s64(1) << 33, warn_then_fail), StatusBadSize);
    EXPECT_EQ(n, 4);
    n = 0;
    auto warn_only = [&](s64, s64, s64, s64, bool) { return ++n == 2 ? StatusCode(1) : StatusOk; };
    EXPECT_EQ(engine::wide(ImageSizeL{10, 6}, 1, s64(1) << 33, warn_only), StatusCode(1));
    EXPECT_EQ(n, 6);
}

}  // namespace
