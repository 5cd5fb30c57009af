// Bitwise logic, every exported form: and, or and exclusive or of two images and of an image and a
// per-channel constant, the complement; 8u, 16u and 32s; every layout, out of place and in place,
// over widths that cover whole and partial vector steps, padded, misaligned and contiguous rows;
// alpha kept bit for bit; the argument checks in their order; a source at the destination's address
// with another step. The reference combines the bits of each element in uint64.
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

using u64 = std::uint64_t;

enum Op { And, Or, Xor, Not };

// The bits of a op b (the complement ignores b), read back as T.
template <class T>
T ref(Op op, T a, T b) {
    const u64 mask = (u64(1) << (8 * sizeof(T))) - 1;
    const u64 x = u64(std::make_unsigned_t<T>(a)), y = u64(std::make_unsigned_t<T>(b));
    u64 v = 0;
    switch (op) {
        case And: v = x & y; break;
        case Or: v = x | y; break;
        case Xor: v = x ^ y; break;
        case Not: v = ~x & mask; break;
    }
    return T(std::make_unsigned_t<T>(v));
}

// --- Every form behind one signature per kind ---------------------------------------------------------

// A two-image form (two), a constant form (constant, the constant a pointer to one value per
// element of a pixel), or a complement (constant ignored).
template <class T>
struct Form {
    std::string name;
    Op op;
    int ch;
    bool ac4, two;
    std::function<StatusCode(const T*, int, const T*, int, const T*, T*, int, ImageSize)> r;  // s1, s2 or c
    std::function<StatusCode(const T*, int, const T*, T*, int, ImageSize)> ir;                // s, c, sd
};

#define TWO(op, t, L, ch, ac4)                                                                                   \
    Form<zot##t>{#op "_" #t "_" #L, op, ch, ac4, true,                                                           \
                 [](const zot##t* a, int as, const zot##t* b, int bs, const zot##t*, zot##t* d, int ds,          \
                    ImageSize r) { return zoti##op##_##t##_##L##R(a, as, b, bs, d, ds, r); },                  \
                 [](const zot##t* s, int ss, const zot##t*, zot##t* d, int ds, ImageSize r) {                   \
                     return zoti##op##_##t##_##L##IR(s, ss, d, ds, r);                                           \
                 }}
#define CON(op, t, L, ch, ac4, V)                                                                                \
    Form<zot##t>{#op "C_" #t "_" #L, op, ch, ac4, false,                                                         \
                 [](const zot##t* s, int ss, const zot##t*, int, const zot##t* c, zot##t* d, int ds,             \
                    ImageSize r) { return zoti##op##C_##t##_##L##R(s, ss, V, d, ds, r); },                     \
                 [](const zot##t*, int, const zot##t* c, zot##t* d, int ds, ImageSize r) {                      \
                     return zoti##op##C_##t##_##L##IR(V, d, ds, r);                                              \
                 }}
#define NOT(L, ch, ac4)                                                                                          \
    Form<zot8u>{"Not_8u_" #L, Not, ch, ac4, false,                                                               \
                [](const zot8u* s, int ss, const zot8u*, int, const zot8u*, zot8u* d, int ds, ImageSize r) {     \
                    return zotiNot_8u_##L##R(s, ss, d, ds, r);                                                   \
                },                                                                                               \
                [](const zot8u*, int, const zot8u*, zot8u* d, int ds, ImageSize r) {                             \
                    return zotiNot_8u_##L##IR(d, ds, r);                                                         \
                }}
#define LAYOUTS(M, op, t) M(op, t, C1, 1, false), M(op, t, C3, 3, false), M(op, t, C4, 4, false), M(op, t, AC4, 4, true)
#define CLAYOUTS(op, t) \
    CON(op, t, C1, 1, false, c[0]), CON(op, t, C3, 3, false, c), CON(op, t, C4, 4, false, c), CON(op, t, AC4, 4, true, c)
#define ALL(t)                                                                                                     \
    LAYOUTS(TWO, And, t), LAYOUTS(TWO, Or, t), LAYOUTS(TWO, Xor, t), CLAYOUTS(And, t), CLAYOUTS(Or, t), \
        CLAYOUTS(Xor, t)

template <class T>
std::vector<Form<T>> forms();
template <>
std::vector<Form<zot8u>> forms() {
    std::vector<Form<zot8u>> v = {ALL(8u)};
    for (auto f : {NOT(C1, 1, false), NOT(C3, 3, false), NOT(C4, 4, false), NOT(AC4, 4, true)}) v.push_back(f);
    return v;
}
template <>
std::vector<Form<zot16u>> forms() { return {ALL(16u)}; }
template <>
std::vector<Form<zot32s>> forms() { return {ALL(32s)}; }

// --- Row layouts -------------------------------------------------------------------------------------

using zt::RowLayout;
using zt::View;
using zt::view;
// No upward rows here: every step is at least 1.
std::vector<RowLayout> row_layouts() { return zt::row_layouts(false); }

// Every element against the reference: a op (b or the constant of its channel); AC4 alpha as it was.
template <class T>
void expect_result(const Form<T>& f, const std::vector<T>& a, const std::vector<T>& b, const T* c,
                   const std::vector<T>& before, const std::vector<T>& got, const std::string& how) {
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int e = int(i % std::size_t(f.ch));
        const T want = f.ac4 && e == 3 ? before[i] : ref<T>(f.op, a[i], f.two ? b[i] : c[e]);
        ASSERT_EQ(got[i], want) << f.name << " " << how << " element " << i;
    }
}

template <class T>
void sweep() {
    auto rng = zt::seeded_rng("bitwise forms");
    struct Shape {
        int w, h;
    };
    const std::vector<Shape> shapes = {{1, 1}, {2, 3}, {5, 2}, {15, 2}, {16, 1}, {17, 3}, {21, 2}, {33, 2}, {64, 1}, {67, 3}};
    for (const Form<T>& f : forms<T>())
        for (const RowLayout& rl : row_layouts())
            for (Shape sh : shapes)
                for (bool alike : {false, true}) {
                    zt::Image<T> a(sh.w, sh.h, f.ch, rl.lay), b(sh.w, sh.h, f.ch, rl.lay), d(sh.w, sh.h, f.ch, rl.lay),
                        io(sh.w, sh.h, f.ch, rl.lay);
                    T c[4];
                    for (T& k : c) k = zt::random_value<T>(rng);
                    if (alike) c[1] = c[2] = c[3] = c[0];  // the one-channel walk of a multi-channel constant
                    a.fill_random(rng);
                    b.fill_random(rng);
                    d.fill_random(rng);
                    io.set_pixels(f.two ? b.pixels() : a.pixels());
                    const auto av = a.pixels(), bv = b.pixels(), dv = d.pixels(), iov = io.pixels();
                    const View<T> va = view(a, rl.upward), vb = view(b, rl.upward), vd = view(d, rl.upward),
                                  vio = view(io, rl.upward);
                    const ImageSize r{sh.w, sh.h};
                    const std::string at = " w " + std::to_string(sh.w) + " h " + std::to_string(sh.h) +
                                           (rl.upward ? " upward" : "") + " misalign " + std::to_string(rl.lay.misalign);
                    ASSERT_EQ(f.r(va.p, va.step, vb.p, vb.step, c, vd.p, vd.step, r), StatusOk) << f.name;
                    ASSERT_EQ(f.ir(va.p, va.step, c, vio.p, vio.step, r), StatusOk) << f.name;
                    expect_result(f, av, bv, c, dv, d.pixels(), "R" + at);
                    expect_result(f, av, bv, c, iov, io.pixels(), "IR" + at);
                    ASSERT_TRUE(d.guards_intact() && io.guards_intact()) << f.name << at;
                    ASSERT_TRUE(a.pixels() == av && b.pixels() == bv) << f.name << at << ": a source changed";
                    if (!alike && !f.two) break;  // two-image forms have no constant: one pass is enough
                }
}

TEST(Bitwise, EveryForm8u) { sweep<zot8u>(); }
TEST(Bitwise, EveryForm16u) { sweep<zot16u>(); }
TEST(Bitwise, EveryForm32s) { sweep<zot32s>(); }

// --- Values stated by hand --------------------------------------------------------------------------------

TEST(Bitwise, ValuesByHand) {
    zt::Image<zot32s> s(3, 1), d(3, 1);
    s.at(0, 0) = -1;
    s.at(1, 0) = 0x7FFFFFFF;
    s.at(2, 0) = 0x12345678;
    ASSERT_EQ(zotiXorC_32s_C1R(s.ptr(), s.step(), zot32s(0x80000000u), d.ptr(), d.step(), {3, 1}), StatusOk);
    EXPECT_EQ(d.at(0, 0), 0x7FFFFFFF);
    EXPECT_EQ(d.at(1, 0), -1);
    EXPECT_EQ(d.at(2, 0), zot32s(0x92345678u));
    ASSERT_EQ(zotiAndC_32s_C1R(s.ptr(), s.step(), 0x7FFFFFFF, d.ptr(), d.step(), {3, 1}), StatusOk);
    EXPECT_EQ(d.at(0, 0), 0x7FFFFFFF);
    EXPECT_EQ(d.at(2, 0), 0x12345678);

    // Alpha: the destination's, never the source's.
    zt::Image<zot8u> a(2, 1, 4), b(2, 1, 4), o(2, 1, 4);
    a.set_pixels({1, 2, 3, 0x12, 4, 5, 6, 0x34});
    b.set_pixels({0xF0, 0xF0, 0xF0, 0x12, 0x0F, 0x0F, 0x0F, 0x34});
    o.set_pixels({9, 9, 9, 0x56, 9, 9, 9, 0x56});
    ASSERT_EQ(zotiXor_8u_AC4R(a.ptr(), a.step(), b.ptr(), b.step(), o.ptr(), o.step(), {2, 1}), StatusOk);
    EXPECT_EQ(o.pixels(), (std::vector<zot8u>{0xF1, 0xF2, 0xF3, 0x56, 0x0B, 0x0A, 0x09, 0x56}));
    ASSERT_EQ(zotiNot_8u_AC4IR(o.ptr(), o.step(), {2, 1}), StatusOk);
    EXPECT_EQ(o.pixels(), (std::vector<zot8u>{0x0E, 0x0D, 0x0C, 0x56, 0xF4, 0xF5, 0xF6, 0x56}));
}

// --- Every width from 1 to 40 at every source and destination offset within 16 bytes ---------------------

// The three-channel constant (whose register depends on its place in the row) and the alpha-keeping
// constant form, where a phase or a mask that followed the address instead of the pixel would show.
TEST(Bitwise, WidthsAndOffsets) {
    auto rng = zt::seeded_rng("bitwise offsets");
    const zot8u c3[3] = {1, 2, 4}, ones[3] = {0xFF, 0xFF, 0xFF};
    for (int w = 1; w <= 40; ++w)
        for (int so = 0; so < 16; ++so)
            for (int dof = 0; dof < 16; ++dof) {
                const zt::Layout ls = zt::misaligned(so), ld = zt::misaligned(dof);
                zt::Image<zot8u> s3(w, 2, 3, ls), d3(w, 2, 3, ld), s4(w, 2, 4, ls), d4(w, 2, 4, ld);
                s3.fill_random(rng);
                s4.fill_random(rng);
                d4.fill_random(rng);
                const auto v3 = s3.pixels(), v4 = s4.pixels(), before = d4.pixels();
                ASSERT_EQ(zotiOrC_8u_C3R(s3.ptr(), s3.step(), c3, d3.ptr(), d3.step(), {w, 2}), StatusOk);
                ASSERT_EQ(zotiXorC_8u_AC4R(s4.ptr(), s4.step(), ones, d4.ptr(), d4.step(), {w, 2}), StatusOk);
                const auto g3 = d3.pixels(), g4 = d4.pixels();
                for (std::size_t i = 0; i < g3.size(); ++i)
                    ASSERT_EQ(g3[i], zot8u(v3[i] | c3[i % 3])) << "OrC C3 w " << w << " offsets " << so << " " << dof << " element " << i;
                for (std::size_t i = 0; i < g4.size(); ++i)
                    ASSERT_EQ(g4[i], i % 4 == 3 ? before[i] : zot8u(255 - v4[i])) << "XorC AC4 w " << w << " offsets " << so << " " << dof
                                                                                   << " element " << i;
                ASSERT_TRUE(d3.guards_intact() && d4.guards_intact()) << "w " << w << " offsets " << so << " " << dof;
            }
}

// --- A source at the destination's address with another step ----------------------------------------------

// In place needs the same pointer and the same step. With a source step twice the destination's,
// destination row y is source row y, which lies at row 2y of the destination's rows, combined
// with the constant; rows are written in order, so no source row is overwritten before it is read.
TEST(Bitwise, SamePointerOtherStepIsNotInPlace) {
    const int w = 70, h = 5;
    for (int ch : {1, 3, 4}) {
        const int row = w * ch, step = row + 13;
        std::vector<zot8u> mem(std::size_t(step) * 2 * h), orig;
        for (std::size_t i = 0; i < mem.size(); ++i) mem[i] = zot8u(i * 37 + 11);
        orig = mem;
        const zot8u c[4] = {0x5A, 0xC3, 0x0F, 0xFF};
        zot8u* p = mem.data();
        const ImageSize r{w, h};
        StatusCode st = StatusOk;
        if (ch == 1) st = zotiXorC_8u_C1R(p, 2 * step, c[0], p, step, r);
        else if (ch == 3) st = zotiXorC_8u_C3R(p, 2 * step, c, p, step, r);
        else st = zotiXorC_8u_AC4R(p, 2 * step, c, p, step, r);
        ASSERT_EQ(st, StatusOk);
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < row; ++i) {
                const zot8u src = orig[std::size_t(2 * y * step + i)];
                const zot8u want = ch == 4 && i % 4 == 3 ? orig[std::size_t(y * step + i)] : zot8u(src ^ c[i % ch]);
                ASSERT_EQ(mem[std::size_t(y * step + i)], want) << "channels " << ch << " row " << y << " byte " << i;
            }
        // Bytes beyond each destination row are untouched.
        for (int y = 0; y < h; ++y)
            for (int i = row; i < step; ++i) ASSERT_EQ(mem[std::size_t(y * step + i)], orig[std::size_t(y * step + i)]);
    }
}

// --- Argument checks --------------------------------------------------------------------------------------

TEST(Bitwise, ChecksInOrder) {
    zt::Image<zot32s> s(4, 2, 4), d(4, 2, 4);
    const zot32s c[4] = {1, 2, 3, 4};
    const int st = s.step();
    const zt::StatusCase cases[] = {
        {"null constant before a bad size", StatusNullPointer, zotiAndC_32s_C3R(s.ptr(), st, nullptr, d.ptr(), st, {0, 0})},
        {"null source before a bad step", StatusNullPointer, zotiOr_32s_C1R(nullptr, 0, s.ptr(), st, d.ptr(), st, {4, 2})},
        {"null destination", StatusNullPointer, zotiNot_8u_C1IR(nullptr, st, {4, 2})},
        {"zero step with height 1", StatusBadStep, zotiXor_32s_C1R(s.ptr(), st, s.ptr(), 0, d.ptr(), st, {4, 1})},
        {"negative step before a bad size", StatusBadStep, zotiXorC_32s_AC4IR(c, d.ptr(), -st, {0, 1})},
        {"zero width", StatusBadSize, zotiAnd_32s_C4IR(s.ptr(), st, d.ptr(), st, {0, 2})},
        {"zero height", StatusBadSize, zotiOrC_32s_C4R(s.ptr(), st, c, d.ptr(), st, {4, 0})},
        // 12 bytes per pixel: 2^28 pixels are 3 GiB per row.
        {"row beyond 31 bits", StatusSizeOverflow, zotiAnd_32s_C3R(s.ptr(), st, s.ptr(), st, d.ptr(), st, {1 << 28, 1})},
        {"row beyond 31 bits, constant", StatusSizeOverflow, zotiXorC_32s_C4IR(c, d.ptr(), st, {1 << 27, 1})},
        {"row beyond 31 bits, 8u", StatusSizeOverflow, zotiNot_8u_AC4R(reinterpret_cast<zot8u*>(s.ptr()), st, reinterpret_cast<zot8u*>(d.ptr()), st, {1 << 29, 1})},
    };
    for (const zt::StatusCase& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_TRUE(d.guards_intact());
    for (zot32s v : d.pixels()) EXPECT_EQ(v, 0) << "a refused call wrote";
}

}  // namespace
