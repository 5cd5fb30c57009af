// Shifts by constant counts, every exported form: left shifts of 8u, 16u, 32s, right shifts of 8u,
// 16u (logical) and 16s, 32s (arithmetic); every layout, out of place and in place, over widths
// that cover whole and partial vector steps and padded, misaligned and contiguous rows; counts
// around the element width, 31, 32 and the unsigned extremes, alike and per channel; alpha kept;
// the argument checks in their order. The reference states each shift in int64: x * 2^c modulo 2^W,
// floor(x / 2^c) of the unsigned or signed value.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/calls.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using u32 = std::uint32_t;

// floor(v / 2^c) for any count: 0 or -1 once 2^c exceeds |v| (|v| < 2^32).
i64 floor_shift(i64 v, u32 c) {
    if (c >= 40) return v < 0 ? -1 : 0;
    const i64 d = i64(1) << c;
    i64 q = v / d;
    if (v % d != 0 && v < 0) --q;
    return q;
}

template <class T>
T ref(bool left, T x, u32 c) {
    constexpr int w = 8 * int(sizeof(T));
    if (left) {
        if (c >= u32(w)) return T(0);
        const i64 bits = i64(std::make_unsigned_t<T>(x));  // the pattern, whatever the sign
        const i64 v = (bits * (i64(1) << c)) % (i64(1) << w);
        return T(std::make_unsigned_t<T>(v));
    }
    return T(floor_shift(i64(x), c));  // unsigned x: the logical shift; signed: the arithmetic one
}

template <class T>
struct Form {
    std::string name;
    bool left;
    int ch;
    bool ac4;
    std::function<StatusCode(const T*, int, const u32*, T*, int, ImageSize)> r;
    std::function<StatusCode(const u32*, T*, int, ImageSize)> ir;
};

#define FORM(op, t, L, ch, ac4, V)                                                                                 \
    Form<zot##t>{#op "_" #t "_" #L, std::string(#op) == "LShiftC", ch, ac4,                                        \
                 [](const zot##t* s, int ss, const u32* c, zot##t* d, int ds, ImageSize r) {                       \
                     return zoti##op##_##t##_##L##R(s, ss, V, d, ds, r);                                           \
                 },                                                                                                \
                 [](const u32* c, zot##t* d, int ds, ImageSize r) { return zoti##op##_##t##_##L##IR(V, d, ds, r); }}
#define LAYOUTS(op, t) \
    FORM(op, t, C1, 1, false, c[0]), FORM(op, t, C3, 3, false, c), FORM(op, t, C4, 4, false, c), FORM(op, t, AC4, 4, true, c)

template <class T>
std::vector<Form<T>> forms();
template <>
std::vector<Form<zot8u>> forms() { return {LAYOUTS(LShiftC, 8u), LAYOUTS(RShiftC, 8u)}; }
template <>
std::vector<Form<zot16u>> forms() { return {LAYOUTS(LShiftC, 16u), LAYOUTS(RShiftC, 16u)}; }
template <>
std::vector<Form<zot16s>> forms() { return {LAYOUTS(RShiftC, 16s)}; }
template <>
std::vector<Form<zot32s>> forms() { return {LAYOUTS(LShiftC, 32s), LAYOUTS(RShiftC, 32s)}; }

// Counts: 0, 1, around W - 1 and W, 15 to 17, 31 to 33, 2^16 (whose low 16 bits are 0), 2^31 and
// the largest.
template <class T>
std::vector<u32> counts() {
    const u32 w = 8 * sizeof(T);
    return {0, 1, 2, w - 2, w - 1, w, w + 1, 15, 16, 17, 31, 32, 33, 0x10000u, 0x10003u, 0x80000000u, 0xFFFFFFFFu};
}

template <class T>
void sweep() {
    auto rng = zt::seeded_rng("shift forms");
    struct Shape {
        int w, h;
    };
    const std::vector<Shape> shapes = {{1, 1}, {3, 2}, {16, 1}, {17, 3}, {22, 2}, {67, 2}};
    zt::Layout padded, misaligned, contiguous;
    misaligned.misalign = 3;
    contiguous.left_guard = 0;
    contiguous.right_pad = 0;
    const auto cs = counts<T>();
    for (const Form<T>& f : forms<T>())
        for (const zt::Layout& lay : {padded, misaligned, contiguous})
            for (Shape sh : shapes)
                for (std::size_t ci = 0; ci < 2 * cs.size(); ++ci) {
                    // First every count alike in every channel, then counts drawn per channel.
                    u32 c[4];
                    for (int k = 0; k < 4; ++k) c[k] = ci < cs.size() ? cs[ci] : cs[rng() % cs.size()];
                    zt::Image<T> s(sh.w, sh.h, f.ch, lay), d(sh.w, sh.h, f.ch, lay), io(sh.w, sh.h, f.ch, lay);
                    s.fill_random(rng);
                    d.fill_random(rng);
                    io.set_pixels(s.pixels());
                    const auto sv = s.pixels(), dv = d.pixels();
                    const ImageSize r{sh.w, sh.h};
                    ASSERT_EQ(f.r(s.ptr(), s.step(), c, d.ptr(), d.step(), r), StatusOk) << f.name;
                    ASSERT_EQ(f.ir(c, io.ptr(), io.step(), r), StatusOk) << f.name;
                    const auto got = d.pixels(), goti = io.pixels();
                    for (std::size_t i = 0; i < got.size(); ++i) {
                        const int e = int(i % std::size_t(f.ch));
                        const bool alpha = f.ac4 && e == 3;
                        const T want = alpha ? dv[i] : ref<T>(f.left, sv[i], c[f.ch == 1 ? 0 : e]);
                        const T want_i = alpha ? sv[i] : want;
                        ASSERT_EQ(i64(got[i]), i64(want)) << f.name << " w " << sh.w << " element " << i << " of " << i64(sv[i])
                                                          << " count " << c[e] << " misalign " << lay.misalign;
                        ASSERT_EQ(i64(goti[i]), i64(want_i)) << f.name << " IR w " << sh.w << " element " << i << " count " << c[e];
                    }
                    ASSERT_TRUE(d.guards_intact() && io.guards_intact()) << f.name;
                    ASSERT_EQ(s.pixels(), sv) << f.name << ": the source changed";
                }
}

TEST(Shift, EveryForm8u) { sweep<zot8u>(); }
TEST(Shift, EveryForm16u) { sweep<zot16u>(); }
TEST(Shift, EveryForm16s) { sweep<zot16s>(); }
TEST(Shift, EveryForm32s) { sweep<zot32s>(); }

// --- Values stated by hand --------------------------------------------------------------------------------

TEST(Shift, ValuesByHand) {
    zt::Image<zot8u> b(1, 1), bo(1, 1);
    b.at(0, 0) = 0x81;
    ASSERT_EQ(zotiLShiftC_8u_C1R(b.ptr(), b.step(), 1, bo.ptr(), bo.step(), {1, 1}), StatusOk);
    EXPECT_EQ(bo.at(0, 0), 0x02);
    ASSERT_EQ(zotiRShiftC_8u_C1R(b.ptr(), b.step(), 7, bo.ptr(), bo.step(), {1, 1}), StatusOk);
    EXPECT_EQ(bo.at(0, 0), 0x01);

    zt::Image<zot16s> h(2, 1), ho(2, 1);
    h.at(0, 0) = -5;
    h.at(1, 0) = 5;
    const struct {
        u32 c;
        zot16s neg, pos;
    } s16[] = {{1, -3, 2}, {2, -2, 1}, {15, -1, 0}, {16, -1, 0}, {31, -1, 0}, {32, -1, 0}, {40, -1, 0}};
    for (const auto& k : s16) {
        ASSERT_EQ(zotiRShiftC_16s_C1R(h.ptr(), h.step(), k.c, ho.ptr(), ho.step(), {2, 1}), StatusOk);
        EXPECT_EQ(ho.at(0, 0), k.neg) << "count " << k.c;
        EXPECT_EQ(ho.at(1, 0), k.pos) << "count " << k.c;
    }

    zt::Image<zot32s> w(3, 1), wo(3, 1);
    w.at(0, 0) = INT32_MIN;
    w.at(1, 0) = -1;
    w.at(2, 0) = INT32_MAX;
    for (u32 c : {31u, 32u, 1000u}) {
        ASSERT_EQ(zotiRShiftC_32s_C1R(w.ptr(), w.step(), c, wo.ptr(), wo.step(), {3, 1}), StatusOk);
        EXPECT_EQ(wo.pixels(), (std::vector<zot32s>{-1, -1, 0})) << "count " << c;
    }
    w.at(0, 0) = 0x40000000;
    w.at(1, 0) = 1;
    ASSERT_EQ(zotiLShiftC_32s_C1R(w.ptr(), w.step(), 1, wo.ptr(), wo.step(), {2, 1}), StatusOk);
    EXPECT_EQ(wo.at(0, 0), INT32_MIN);
    ASSERT_EQ(zotiLShiftC_32s_C1R(w.ptr(), w.step(), 31, wo.ptr(), wo.step(), {2, 1}), StatusOk);
    EXPECT_EQ(wo.at(1, 0), INT32_MIN);

    // 16u AC4 with counts 20, 3, 20: channel 1 shifted, channels 0 and 2 cleared, alpha kept.
    zt::Image<zot16u> a(1, 1, 4), ao(1, 1, 4);
    a.set_pixels({0xFFFF, 0x1234, 0xFFFF, 0x1111});
    ao.set_pixels({7, 7, 7, 0xABCD});
    const u32 c[3] = {20, 3, 20};
    ASSERT_EQ(zotiLShiftC_16u_AC4R(a.ptr(), a.step(), c, ao.ptr(), ao.step(), {1, 1}), StatusOk);
    EXPECT_EQ(ao.pixels(), (std::vector<zot16u>{0, 0x91A0, 0, 0xABCD}));
}

// --- Every width from 1 to 40 at every source and destination offset within 16 bytes ---------------------

// Per-channel counts of three-channel 8u, whose count register depends on its place in the row and
// whose bytes are shifted in pairs.
TEST(Shift, WidthsAndOffsets) {
    auto rng = zt::seeded_rng("shift offsets");
    const u32 c[3] = {1, 6, 3};
    for (int w = 1; w <= 40; ++w)
        for (int so = 0; so < 16; ++so)
            for (int dof = 0; dof < 16; ++dof) {
                const zt::Layout ls = zt::misaligned(so), ld = zt::misaligned(dof);
                zt::Image<zot8u> s(w, 2, 3, ls), d(w, 2, 3, ld), e(w, 2, 3, ld);
                s.fill_random(rng);
                const auto v = s.pixels();
                ASSERT_EQ(zotiRShiftC_8u_C3R(s.ptr(), s.step(), c, d.ptr(), d.step(), {w, 2}), StatusOk);
                ASSERT_EQ(zotiLShiftC_8u_C3R(s.ptr(), s.step(), c, e.ptr(), e.step(), {w, 2}), StatusOk);
                const auto gr = d.pixels(), gl = e.pixels();
                for (std::size_t i = 0; i < v.size(); ++i) {
                    ASSERT_EQ(i64(gr[i]), i64(v[i]) / (i64(1) << c[i % 3])) << "right w " << w << " offsets " << so << " " << dof << " element " << i;
                    ASSERT_EQ(i64(gl[i]), (i64(v[i]) << c[i % 3]) % 256) << "left w " << w << " offsets " << so << " " << dof << " element " << i;
                }
                ASSERT_TRUE(d.guards_intact() && e.guards_intact()) << "w " << w << " offsets " << so << " " << dof;
            }
}

// --- Argument checks --------------------------------------------------------------------------------------

TEST(Shift, ChecksInOrder) {
    zt::Image<zot16u> s(4, 2, 4), d(4, 2, 4);
    const u32 c[4] = {1, 2, 3, 4};
    const int st = s.step();
    const zt::StatusCase cases[] = {
        {"null counts before a bad size", StatusNullPointer, zotiLShiftC_16u_C3R(s.ptr(), st, nullptr, d.ptr(), st, {0, 0})},
        {"null source before a bad step", StatusNullPointer, zotiRShiftC_16u_C1R(nullptr, 0, 1, d.ptr(), st, {4, 2})},
        {"null image in place", StatusNullPointer, zotiRShiftC_16u_AC4IR(c, nullptr, st, {4, 2})},
        {"zero source step", StatusBadStep, zotiLShiftC_16u_C1R(s.ptr(), 0, 1, d.ptr(), st, {4, 1})},
        {"negative step before a bad size", StatusBadStep, zotiLShiftC_16u_C4IR(c, d.ptr(), -st, {0, 1})},
        {"zero width", StatusBadSize, zotiRShiftC_16u_C4R(s.ptr(), st, c, d.ptr(), st, {0, 2})},
        {"zero height", StatusBadSize, zotiLShiftC_16u_C1IR(3, d.ptr(), st, {4, 0})},
        // 8 bytes per pixel: 2^28 pixels are 2 GiB per row.
        {"row beyond 31 bits", StatusSizeOverflow, zotiLShiftC_16u_AC4R(s.ptr(), st, c, d.ptr(), st, {1 << 28, 1})},
    };
    for (const zt::StatusCase& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_TRUE(d.guards_intact());
    for (zot16u v : d.pixels()) EXPECT_EQ(v, 0) << "a refused call wrote";
}

}  // namespace
