// Which NaN an element-wise float result keeps where two (or three) NaNs meet, wherever the element
// sits: at the head or in the last, masked step of a row, in a short row, in rows folded into one
// run or walked one by one, at any base address, in place or not. Every element of every source
// and every constant is a quiet NaN whose payload names its operand and its position, so each
// element's expected bits follow from the operand the rows keep, stated per form below.
//
// The portable build states these orders; in the AVX-512 build the order is still the compiler's
// choice, so the tests run in the portable build only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "zotip.h"
#include "support/bits.h"
#include "support/forced_cache.h"
#include "support/nan_order.h"

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// The operand whose NaN a result keeps.
enum Keeps { First, Second, Constant };

constexpr u32 kTagFirst = 1u << 20, kTagSecond = 2u << 20, kTagConst = 3u << 20;

// Quiet NaNs with the payload's bits, and the bits of a value.
float nan_f(u32 payload) { return zt::float_of(0x7FC00000u | payload); }
u32 bits_f(float f) { return zt::bits_of(f); }
double nan_d(u64 payload) { return zt::double_of(0x7FF8000000000000ull | payload); }
u64 bits_d(double v) { return zt::bits_of(v); }

// The constants of a call: one per channel, each a NaN naming the constant and its channel.
struct Consts {
    float v[4] = {nan_f(kTagConst | 0), nan_f(kTagConst | 1), nan_f(kTagConst | 2), nan_f(kTagConst | 3)};
};

// A float form over two images (b null for a constant form, or for in place, where a is the
// destination too), C elements per pixel; alpha (the fourth) never written when `ac4`.
struct Form {
    const char* name;
    int c;
    bool ac4, in_place;
    Keeps keeps;
    std::function<StatusCode(const float* a, int as, const float* b, int bs, float* d, int ds, ImageSize r,
                             const Consts& k)>
        call;
};

// Rows of every width from 1 to 40 and a few longer ones, heights 1 to 3 (contiguous rows run as
// one), steps with and without padding, bases moved by 0 to 3 elements and by 7.
void check(const Form& f) {
    const Consts k;
    std::vector<int> widths;
    for (int w = 1; w <= 40; ++w) widths.push_back(w);
    for (int w : {47, 64, 65, 100, 131}) widths.push_back(w);
    for (int w : widths)
        for (int h : {1, 2, 3})
            for (int pad : {0, 3})
                for (int shift : {0, 1, 2, 3, 7}) {
                    const int n = w * f.c, step = (n + pad) * 4;
                    const size_t len = size_t(n + pad) * h + 16;
                    std::vector<float> a(len), b(len), d(len, 0.0f);
                    for (size_t i = 0; i < len; ++i) {
                        a[i] = nan_f(kTagFirst | u32(i));
                        b[i] = nan_f(kTagSecond | u32(i));
                    }
                    float* pa = a.data() + shift;
                    float* pb = b.data() + (shift + 2) % 8;
                    float* pd = f.in_place ? pa : d.data() + shift;
                    const std::vector<float> a0 = a;
                    ASSERT_EQ(f.call(pa, step, pb, step, pd, step, ImageSize{w, h}, k), StatusOk) << f.name;
                    for (int y = 0; y < h; ++y)
                        for (int i = 0; i < n; ++i) {
                            const int ch = i % f.c;
                            const size_t at = size_t(y) * (n + pad) + i;
                            const u32 got = bits_f(pd[at]);
                            if (f.ac4 && ch == 3) {
                                const u32 before = f.in_place ? bits_f(a0[shift + at]) : 0u;
                                ASSERT_EQ(got, before) << f.name << ": alpha written";
                                continue;
                            }
                            u32 want = 0;
                            if (f.keeps == First) want = bits_f(a0[shift + at]);
                            else if (f.keeps == Second) want = bits_f(pb[at]);
                            else want = bits_f(k.v[ch]);
                            ASSERT_EQ(got, want) << f.name << " width " << w << " height " << h << " step pad " << pad
                                                 << " base +" << shift << " at " << i << "," << y;
                        }
                }
}

// The forms of a two-image operation (out of place: a first, b second; in place: the destination
// a and the source b) and of a constant one, each with the operand it keeps.
#define ZOT_TWO(OP, CH, C, AC4, KR, KI)                                                                       \
    Form{#OP "_32f_" #CH "R", C, AC4, false, KR,                                                         \
         [](const float* a, int as, const float* b, int bs, float* d, int ds, ImageSize r, const Consts&) { \
             return zoti##OP##_32f_##CH##R(a, as, b, bs, d, ds, r);                                        \
         }},                                                                                                \
        Form{#OP "_32f_" #CH "IR", C, AC4, true, KI,                                                       \
             [](const float*, int, const float* b, int bs, float* d, int ds, ImageSize r, const Consts&) {  \
                 return zoti##OP##_32f_##CH##IR(b, bs, d, ds, r);                                          \
             }}
#define ZOT_CONST(OP, CH, C, AC4, KEEPS, ARG)                                                                    \
    Form{#OP "_32f_" #CH "R", C, AC4, false, KEEPS,                                                         \
         [](const float* a, int as, const float*, int, float* d, int ds, ImageSize r, const Consts& k) {      \
             return zoti##OP##_32f_##CH##R(a, as, ARG, d, ds, r);                                             \
         }},                                                                                                   \
        Form{#OP "_32f_" #CH "IR", C, AC4, true, KEEPS,                                                       \
             [](const float*, int, const float*, int, float* d, int ds, ImageSize r, const Consts& k) {       \
                 return zoti##OP##_32f_##CH##IR(ARG, d, ds, r);                                               \
             }}

// a + b keeps a's NaN, the first operand (in place: the destination's, the sum's first operand).
TEST(NanOrder, SumsKeepTheFirstOperand) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_BUILD();
    for (const Form& f : {ZOT_TWO(Add, C1, 1, false, First, First), ZOT_TWO(Add, C3, 3, false, First, First),
                          ZOT_TWO(Add, C4, 4, false, First, First), ZOT_TWO(Add, AC4, 4, true, First, First)})
        check(f);
    // Images large enough to be written past the caches: a destination off its 64-byte boundary
    // (masked steps bring it there), the whole steps streamed.
    const int w = 2047, h = 1500;
    const size_t len = size_t(w) * h + 16;
    std::vector<float> a(len), b(len), d(len, 0.0f);
    for (size_t i = 0; i < len; ++i) {
        a[i] = nan_f(kTagFirst | u32(i & 0xFFFFF));
        b[i] = nan_f(kTagSecond | u32(i & 0xFFFFF));
    }
    ASSERT_EQ(zotiAdd_32f_C1R(a.data(), w * 4, b.data() + 1, w * 4, d.data() + 3, w * 4, {w, h}), StatusOk);
    for (size_t i = 0; i < size_t(w) * h; ++i) ASSERT_EQ(bits_f(d[3 + i]), bits_f(a[i])) << "large image, at " << i;
}

// x + c keeps the element's NaN in every form, in both builds, as a + b keeps a's.
TEST(NanOrder, SumsWithConstants) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    for (const Form& f : {ZOT_CONST(AddC, C1, 1, false, First, k.v[0]), ZOT_CONST(AddC, C3, 3, false, First, k.v),
                          ZOT_CONST(AddC, C4, 4, false, First, k.v), ZOT_CONST(AddC, AC4, 4, true, First, k.v)})
        check(f);
}

// x * c keeps the constant's NaN in every form, in both builds.
TEST(NanOrder, ProductsByConstants) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    for (const Form& f : {ZOT_CONST(MulC, C1, 1, false, Constant, k.v[0]), ZOT_CONST(MulC, C3, 3, false, Constant, k.v),
                          ZOT_CONST(MulC, C4, 4, false, Constant, k.v), ZOT_CONST(MulC, AC4, 4, true, Constant, k.v)})
        check(f);
}

// a * b keeps the first source's NaN (in place: the source's, the destination second).
TEST(NanOrder, Products) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    for (const Form& f : {ZOT_TWO(Mul, C1, 1, false, First, Second), ZOT_TWO(Mul, C3, 3, false, First, Second),
                          ZOT_TWO(Mul, C4, 4, false, First, Second), ZOT_TWO(Mul, AC4, 4, true, First, Second)})
        check(f);
    // Images larger than half the reported cache, destinations off their 64-byte boundary, out
    // of place and in place: the same operand's NaN in every element.
    const zt::ForcedCache small_cache(1 << 20);
    const int w = 333, h = 200;
    const size_t len = size_t(w) * h + 16;
    for (int shift : {0, 3, 7}) {
        std::vector<float> a(len), b(len), d(len, 0.0f);
        for (size_t i = 0; i < len; ++i) {
            a[i] = nan_f(kTagFirst | u32(i));
            b[i] = nan_f(kTagSecond | u32(i));
        }
        ASSERT_EQ(zotiMul_32f_C1R(a.data(), w * 4, b.data() + 1, w * 4, d.data() + shift, w * 4, {w, h}), StatusOk);
        for (size_t i = 0; i < size_t(w) * h; ++i)
            ASSERT_EQ(bits_f(d[shift + i]), bits_f(a[i])) << "base +" << shift << ", at " << i;
        ASSERT_EQ(zotiMul_32f_C1IR(a.data(), w * 4, b.data() + shift, w * 4, {w, h}), StatusOk);
        for (size_t i = 0; i < size_t(w) * h; ++i)
            ASSERT_EQ(bits_f(b[shift + i]), bits_f(a[i])) << "in place, base +" << shift << ", at " << i;
    }
}

// x / c is x times the reciprocal of c, the reciprocal of a NaN the NaN itself: the constant's NaN
// with one channel, the element's with three or four, in both builds.
TEST(NanOrder, QuotientsByConstants) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    for (const Form& f : {ZOT_CONST(DivC, C1, 1, false, Constant, k.v[0]), ZOT_CONST(DivC, C3, 3, false, First, k.v),
                          ZOT_CONST(DivC, C4, 4, false, First, k.v), ZOT_CONST(DivC, AC4, 4, true, First, k.v)})
        check(f);
}

// v * mVal + aVal of float sources with NaN constants: the factor's NaN with the hints other than
// HintPrecise, the element's with it. The double constants' payloads sit in the bits a float keeps.
TEST(NanOrder, ScaledFloatSources) {
    ZT_ORDER_OF_THE_RELEASE_BUILDS();
    const double mv = nan_d(u64(kTagConst | 1) << 29), av = nan_d(u64(kTagConst | 2) << 29);
    const u32 mv_f = 0x7FC00000u | kTagConst | 1;  // mVal as a float
    for (AccuracyHint hint : {AccuracyHint(HintQuick), AccuracyHint(1), AccuracyHint(HintPrecise)}) {
        const bool precise = hint == HintPrecise;
        for (int w : {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100})
            for (int h : {1, 3})
                for (int shift : {0, 1, 3}) {
                    const size_t len = size_t(w) * h + 8;
                    std::vector<float> s(len);
                    std::vector<double> d(len, 0.0);
                    for (size_t i = 0; i < len; ++i) s[i] = nan_f(kTagFirst | u32(i));
                    std::vector<float> sd = s, df(len, 0.0f);
                    const float* ps = s.data() + shift;
                    ASSERT_EQ(zotiScaleC_32f_C1R(ps, w * 4, df.data() + shift, w * 4, {w, h}, hint, mv, av), StatusOk);
                    ASSERT_EQ(zotiScaleC_32f_C1IR(sd.data() + shift, w * 4, {w, h}, hint, mv, av), StatusOk);
                    ASSERT_EQ(zotiScaleC_32f64f_C1R(ps, w * 4, d.data() + shift, w * 8, {w, h}, hint, mv, av), StatusOk);
                    for (int i = 0; i < w * h; ++i) {
                        const u32 want = precise ? bits_f(ps[i]) : mv_f;
                        const u64 want_d = u64(want & 0x7FFFFFu) << 29 | 0x7FF0000000000000ull;  // the float NaN widened
                        u64 got_d;
                        std::memcpy(&got_d, &d[shift + i], 8);
                        EXPECT_EQ(bits_f(df[shift + i]), want) << "32f, hint " << hint << " width " << w << " at " << i;
                        EXPECT_EQ(bits_f(sd[shift + i]), want) << "32f in place, hint " << hint << " width " << w << " at " << i;
                        EXPECT_EQ(got_d, want_d) << "32f64f, hint " << hint << " width " << w << " at " << i;
                    }
                }
    }
}

// Double sources with a NaN factor and addend: v * mVal + aVal keeps the element's NaN (quiet)
// on every step, whole or masked, in place too; into 32f that NaN is narrowed (its payload's high
// 22 bits kept). The 64f to 64f forms take the precise steps whatever the hint.
TEST(NanOrder, ScaledDoubleSources) {
    ZT_NAN_ORDER_OF_THE_PORTABLE_RELEASE_BUILD();
    const double mv = nan_d(u64(kTagConst | 1) << 29), av = nan_d(u64(kTagConst | 2) << 29);
    for (AccuracyHint hint : {AccuracyHint(HintQuick), AccuracyHint(HintPrecise)})
        for (int w : {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100})
            for (int h : {1, 3}) {
                const size_t n = size_t(w) * h;
                std::vector<double> s(n), d(n, 0.0), sd(n);
                std::vector<float> df(n, 0.0f);
                for (size_t i = 0; i < n; ++i) s[i] = nan_d(u64(kTagFirst | u32(i)) << 29 | 0x5);
                sd = s;
                ASSERT_EQ(zotiScaleC_64f_C1R(s.data(), w * 8, d.data(), w * 8, {w, h}, hint, mv, av), StatusOk);
                ASSERT_EQ(zotiScaleC_64f_C1IR(sd.data(), w * 8, {w, h}, hint, mv, av), StatusOk);
                if (hint == HintPrecise) {
                    ASSERT_EQ(zotiScaleC_64f32f_C1R(s.data(), w * 8, df.data(), w * 4, {w, h}, hint, mv, av), StatusOk);
                }
                for (size_t i = 0; i < n; ++i) {
                    EXPECT_EQ(bits_d(d[i]), bits_d(s[i])) << "64f, hint " << hint << " width " << w << " at " << i;
                    EXPECT_EQ(bits_d(sd[i]), bits_d(s[i])) << "64f in place, hint " << hint << " width " << w << " at " << i;
                    if (hint == HintPrecise) {
                        EXPECT_EQ(bits_f(df[i]), 0x7FC00000u | kTagFirst | u32(i)) << "64f32f, width " << w << " at " << i;
                    }
                }
            }
}

// Alpha compositing: each pixel's colours A, B and alphas a, b (AC4; AC1: the values are the
// alphas; C1: constant alphas a1, a2). Every formula is a tree of sums, products and fused
// multiply-adds (1 - a counts as a), each keeping its first NaN operand, so the NaN a result
// keeps is the first NaN of its operands in the order the formula names them, read left to
// right: a * b * A, for one, names a, then b, then A. Negated operands keep their NaN's sign.
// The operands per code, in the order both builds state them (C1: a1, a2 stand for a and b).
enum Operand { kA, kB, ka, kb };
struct Order {
    std::vector<Operand> colour, blue, alpha;  // blue: when the third channel's order differs
};
Order comp_order(int code) {
    switch (code) {
        case 0: return {{kb, kB, ka, kA}, {}, {kb, ka}};          // b B (1 - a) + a A; b (1 - a) + a
        case 1: return {{kb, ka, kA}, {}, {kb, ka}};              // b a A; b a
        case 2: return {{ka, kA, kb}, {}, {ka, kb}};              // -(a A) b + a A; -a b + a
        case 3: return {{kb, kB, ka, kA}, {ka, kb, kB, kA}, {kb}};  // b B (1 - a) + a b A
        case 4: return {{kb, kB, ka, kA}, {}, {kb, ka}};          // -(b B) a + (a A (1 - b) + b B)
        case 5: return {{ka, kA, kb, kB}, {}, {ka, kb}};          // a A + b B; a + b
        case 6: return {{kB, ka, kA}, {}, {kb, ka}};              // B (1 - a) + A
        case 7: return {{kb, kA}, {}, {kb, ka}};                  // b A; b a
        case 8: return {{kA, kb}, {}, {ka, kb}};                  // -A b + A; -a b + a
        case 9: return {{kB, ka, kb, kA}, {ka, kB, kb, kA}, {kb}};  // B (1 - a) + b A
        case 10: return {{kB, ka, kA, kb}, {}, {kb, ka}};         // -B a + (A (1 - b) + B)
        default: return {{kB, kA}, {}, {kb, ka}};                 // B + A; b + a
    }
}
// AC1 (a, b the values) and C1 (A, B the values, a, b the constants a1, a2).
std::vector<Operand> comp1_order(int code) {
    switch (code % 6) {
        case 0: return {ka, kb};  // (1 - a) b + a
        case 1: return {ka, kb};  // a b
        case 2: return {kb, ka};  // (1 - b) a
        case 3: return {kb};      // b
        case 4: return {kb, ka};  // (1 - b) a + (1 - a) b
        default: return {ka, kb};  // a + b
    }
}
std::vector<Operand> compc_order(int code) {
    switch (code) {
        case 0: return {kb, kB, ka, kA};  // a2 B (1 - a1) + a1 A
        case 1: return {ka, kb, kA};      // a1 a2 A
        case 2: return {ka, kA, kb};      // a1 A (1 - a2)
        case 3: return {kb, kB, ka, kA};  // a2 B (1 - a1) + a1 a2 A
        case 4: return {ka, kA, kb, kB};  // a1 A (1 - a2) + (1 - a1) a2 B
        case 5: return {ka, kA, kb, kB};  // a1 A + a2 B
        case 6: return {kB, ka, kA};      // B (1 - a1) + A
        case 7: return {kb, kA};          // a2 A
        case 8: return {kA, kb};          // A (1 - a2)
        case 9: return {kB, ka, kb, kA};  // B (1 - a1) + a2 A
        case 10: return {kA, kb, kB, ka};  // A (1 - a2) + B (1 - a1)
        default: return {kB, kA};         // B + A
    }
}

// The element's operands: NaNs (payload: operand, channel, pixel) where the pixel's pattern says
// so, numbers in [0, 1] elsewhere; the pattern of pixel x is x times an odd number, so that
// every pattern of the four operands meets every position of a step in some row.
constexpr u32 kTagOf[4] = {1u << 20, 2u << 20, 3u << 20, 4u << 20};
u32 comp_operand(Operand o, int ch, int x, unsigned pattern) {
    if (!((pattern >> int(o)) & 1)) return bits_f(0.25f + 0.125f * float(int(o)) + 0.0625f * float(ch));
    return 0x7FC00000u | kTagOf[int(o)] | u32(ch) << 16 | u32(x & 0xFFFF);
}
bool is_nan_bits(u32 v) { return (v & 0x7F800000u) == 0x7F800000u && (v & 0x7FFFFFu); }
// The expected bits: the first NaN operand's, or any number.
void expect_kept(u32 got, const std::vector<Operand>& order, const u32 op[4], const char* what, int code, int w,
                 int h, int shift, int at) {
    for (Operand o : order)
        if (is_nan_bits(op[o])) {
            ASSERT_EQ(got, op[o]) << what << " code " << code << " width " << w << " height " << h << " base +" << shift
                                  << " at " << at;
            return;
        }
    ASSERT_FALSE(is_nan_bits(got)) << what << " code " << code << " width " << w << " at " << at;
}

TEST(NanOrder, AlphaComposition32f) {
    for (int code = 0; code < 12; ++code)
        for (int form = 0; form < 3; ++form)  // AC4R, AC4IR, AC1R
            for (int w : {1, 2, 3, 4, 5, 7, 8, 13, 16, 17, 31, 33, 64, 67})
                for (int h : {1, 2, 3})
                    for (int shift : {0, 1, 3, 5}) {
                        const int c = form == 2 ? 1 : 4, n = w * c;
                        const size_t len = size_t(n) * h + 16;
                        std::vector<float> a(len), b(len), d(len, 0.0f);
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                const int px = y * w + x;
                                const unsigned pat = unsigned(px * (5 + 2 * y) + code) & 15u;
                                for (int ch = 0; ch < c; ++ch) {
                                    // AC4: channel 3 holds the alphas; AC1: the values are the alphas.
                                    const bool al = c == 1 || ch == 3;
                                    const u32 va = comp_operand(al ? ka : kA, ch, px, pat),
                                              vb = comp_operand(al ? kb : kB, ch, px, pat);
                                    std::memcpy(&a[shift + size_t(px) * c + ch], &va, 4);
                                    std::memcpy(&b[2 + size_t(px) * c + ch], &vb, 4);
                                }
                            }
                        const std::vector<float> a0 = a, b0 = b;
                        float* pa = a.data() + shift;
                        float* pb = b.data() + 2;
                        const int step = n * 4;
                        const AlphaType t = AlphaType(code);
                        float* out = d.data() + shift;
                        StatusCode st;
                        if (form == 0) st = zotiAlphaComp_32f_AC4R(pa, step, pb, step, out, step, {w, h}, t);
                        else if (form == 1) st = zotiAlphaComp_32f_AC4IR(pa, step, pb, step, {w, h}, t), out = pb;
                        else st = zotiAlphaComp_32f_AC1R(pa, step, pb, step, out, step, {w, h}, t);
                        ASSERT_EQ(st, StatusOk);
                        const Order ord = comp_order(code);
                        for (int px = 0; px < w * h; ++px)
                            for (int ch = 0; ch < c; ++ch) {
                                u32 op[4];
                                std::memcpy(&op[kA], &a0[shift + size_t(px) * c + ch], 4);
                                std::memcpy(&op[kB], &b0[2 + size_t(px) * c + ch], 4);
                                std::memcpy(&op[ka], &a0[shift + size_t(px) * c + c - 1], 4);
                                std::memcpy(&op[kb], &b0[2 + size_t(px) * c + c - 1], 4);
                                const std::vector<Operand>& o = c == 1 ? comp1_order(code)
                                                                : ch == 3 ? ord.alpha
                                                                : ch == 2 && !ord.blue.empty() ? ord.blue : ord.colour;
                                expect_kept(bits_f(out[size_t(px) * c + ch]), o, op,
                                            form == 0 ? "AC4R" : form == 1 ? "AC4IR" : "AC1R", code, w, h, shift, px * c + ch);
                            }
                    }
}

TEST(NanOrder, AlphaCompositionConstant32f) {
    for (int code = 0; code < 12; ++code)
        for (unsigned consts = 0; consts < 4; ++consts)  // which of a1, a2 are NaNs
            for (bool in_place : {false, true})
                for (int w : {1, 2, 3, 5, 8, 9, 16, 17, 23, 33, 64, 70})
                    for (int h : {1, 2, 3})
                        for (int shift : {0, 1, 3, 6}) {
                            const size_t len = size_t(w) * h + 16;
                            std::vector<float> a(len), b(len), d(len, 0.0f);
                            for (int px = 0; px < w * h; ++px) {
                                const unsigned pat = unsigned(px * (3 + 2 * (px / w)) + code) & 3u;
                                const u32 va = comp_operand(kA, 0, px, pat), vb = comp_operand(kB, 0, px, pat);
                                std::memcpy(&a[shift + px], &va, 4);
                                std::memcpy(&b[3 + px], &vb, 4);
                            }
                            const u32 c1 = comp_operand(ka, 0, 0, consts << 2), c2 = comp_operand(kb, 0, 0, consts << 2);
                            float f1, f2;
                            std::memcpy(&f1, &c1, 4);
                            std::memcpy(&f2, &c2, 4);
                            const std::vector<float> a0 = a, b0 = b;
                            float* pa = a.data() + shift;
                            float* pb = b.data() + 3;
                            float* out = in_place ? pb : d.data() + shift;
                            const AlphaType t = AlphaType(code);
                            if (in_place) ASSERT_EQ(zotiAlphaCompC_32f_C1IR(pa, w * 4, f1, pb, w * 4, f2, {w, h}, t), StatusOk);
                            else ASSERT_EQ(zotiAlphaCompC_32f_C1R(pa, w * 4, f1, pb, w * 4, f2, out, w * 4, {w, h}, t), StatusOk);
                            for (int px = 0; px < w * h; ++px) {
                                u32 op[4] = {0, 0, c1, c2};
                                std::memcpy(&op[kA], &a0[shift + px], 4);
                                std::memcpy(&op[kB], &b0[3 + px], 4);
                                expect_kept(bits_f(out[px]), compc_order(code), op, in_place ? "C1IR" : "C1R", code, w, h,
                                            shift, px);
                            }
                        }
}

}  // namespace
