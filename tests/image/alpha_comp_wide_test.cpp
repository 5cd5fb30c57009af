// Alpha compositing of 16s, 32s, 32u and 32f images: alpha images (AC1), four channels with the
// alpha in the fourth (AC4, in place too) and one channel with two constant alphas (C1, in place
// too). Each code is checked against its formula, written here from the rule in single or double
// precision and 64-bit integers, and against the exact rational result for values in range
// (normalised: over c1 a1 + c2 a2 (1 - a1), in c1 a1 a2, out c1 a1 (1 - a2), atop
// (c1 a1 + c2 (1 - a1)) a2, xor c1 a1 (1 - a2) + c2 a2 (1 - a1), plus c1 a1 + c2 a2; codes 6 to 11
// on premultiplied colours), within one unit (32f: a relative 1e-6). Negative 16s and 32s alphas
// count as 0. Values by hand and NaN through 32f. (Every form's checks and its result within one
// unit over every width and layout: the name-driven harness, tests/names/elementwise_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "support/alpha_rules.h"
#include "support/fpregs.h"
#include "support/image.h"
#include "zotip.h"

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;
using zt::Image;

// Conversions with the processor's semantics: the current rounding mode, out of range the
// integer-indefinite value.
std::int32_t cvt32(double v) {
    // Rounding comes before the range test, so the test sees the integer that would be stored:
    // with the default mode 2.5 gives 2, and 2147483647.5 becomes 2147483648, which is out of
    // range.
    const double r = std::nearbyint(v);
    // A NaN fails both comparisons and so also gives INT32_MIN. Callers that want saturation must
    // bound the value before they call, since a value too large comes back as the smallest integer
    // and not the largest.
    return r >= -2147483648.0 && r <= 2147483647.0 ? std::int32_t(r) : INT32_MIN;
}
// Every float is exact as a double, so widening adds no rounding of its own and the float and
// double forms agree.
std::int32_t cvt32(float v) { return cvt32(double(v)); }
i64 cvt64(double v) {
    const double r = std::nearbyint(v);
    // The upper bound is strict here, unlike in cvt32: 9223372036854775807 has no double of its
    // own, and the nearest one, 2^63, is already out of range.
    return r >= -9223372036854775808.0 && r < 9223372036854775808.0 ? i64(r) : INT64_MIN;
}
// Bounds a 64-bit value to the range of T. The comparison is made in 64 bits, so sums and scaled
// products of 32-bit values can be passed before they are narrowed: for zot16s, 40000 gives 32767
// and -40000 gives -32768.
template <class T>
T sat(i64 v) { return v < i64(std::numeric_limits<T>::min()) ? std::numeric_limits<T>::min() : v > i64(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : T(v); }

// The exact result of code for values in range, full scale f, saturated there for the integer
// types (`sat`).
inline double exact(int code, double x, double a, double y, double b, double f, bool sat = true) {
    // The reference that does not depend on the R structs below: they fix the exact bits, this one
    // bounds how far those bits may lie from the true quotient.
    return zt::alpha_exact(code, x, a, y, b, f, sat);
}

// --- 16s: full scale 32767; single precision, 32-bit integers --------------------------------

struct R16s {
    using T = zot16s;
    // Held as a 64-bit integer, so F - a and its products with a colour or alpha are formed in 64
    // bits and cannot overflow.
    static constexpr i64 F = 32767;
    // Single precision on purpose: the formulas multiply by this rounded reciprocal, and a
    // division by 32767 could round differently in the last bit.
    static float k1() { return 1.0f / 32767.0f; }
    // The factor for products that hold two alphas, in place of two steps of k1. It is given by
    // its bits, so no decimal conversion or rounded expression decides its value.
    static float k2() { float f; const std::uint32_t u = 0x30800200u; std::memcpy(&f, &u, 4); return f; }
    // Applied to alphas only; colours keep their sign. With it an alpha lies in 0..32767, so F - a
    // does too.
    static i64 cl(i64 a) { return a < 0 ? 0 : a; }
    // The shifts replace the division: adding n >> 15 to n makes up for dividing by 32768 instead
    // of 32767. For p = 16384 * 16384 = 268435456 the inner shift gives 8192, the sum is 268460032
    // and the result 8192 (the true quotient is 8192.25).
    static i64 r15(i64 p) { return (p + ((p + 16384) >> 15) + 16384) >> 15; }  // p / 32767, rounded
    // The same division as r15 without the half: s15(p + 16384) equals r15(p). It serves the
    // formulas that add 16384 in floating point, inside an fma, before the conversion to integer.
    static i64 s15(i64 n) { return (n + (n >> 15)) >> 15; }
    // Keeps the low 16 bits and does not saturate: 32768 becomes -32768. It is used where the rule
    // bounds the result; where a sum can pass full scale, sat or clampf is used instead.
    static T wrap(i64 v) { return T(std::uint16_t(u64(v))); }
    // Bounds the value before cvt32, so the narrowing cast that follows is always given a number
    // that fits 16 bits.
    static float clampf(float v) { return std::fmax(-32768.0f, std::fmin(32767.0f, v)); }
    static T ac1(int code, T av, T bv) {
        const i64 a = cl(av), b = cl(bv);
        // An alpha image has no colour to multiply, so the normalised codes 0 to 5 and the
        // premultiplied codes 6 to 11 come to the same six formulas.
        switch (code % 6) {
            case 0: return wrap(a + r15((F - a) * b));
            case 1: return wrap(r15(a * b));
            case 2: return wrap(r15(a * (F - b)));
            // The result is the clamped alpha, not the stored one: a source 2 value of -7 gives 0.
            case 3: return T(b);
            // The products can need 30 bits and a float holds 24, so the nesting of the two fma
            // calls decides the result. For a = b = 16384 the inner one gives 16383 * 16384 +
            // 16384 = 268435456, the outer one 536854528, and s15 returns 16383.
            case 4: return wrap(s15(cvt32(std::fma(float(b), float(F - a), std::fma(float(F - b), float(a), 16384.0f)))));
            default: return sat<T>(a + b);
        }
    }
    // Writes one pixel: the first switch gives the three colours, the second the alpha. The
    // expressions are compared with the library bit for bit, so the order of products, the choice
    // of fma operand and the point of conversion are all part of the rule; an algebraically equal
    // rewrite can change the last bit.
    static void ac4(int code, const T* x, const T* y, T* o) {
        const i64 a = cl(x[3]), b = cl(y[3]);
        // The complements are formed as integers and then converted. All four values are at most
        // 32767, so each is exact in single precision.
        const float fa = float(a), fb = float(b), na = float(F - a), nb = float(F - b);
        for (int c = 0; c < 3; ++c) {
            const i64 A = x[c], B = y[c];
            const float fA = float(A), fB = float(B);
            switch (code) {
                // The source 2 term carries two alphas, b and 1 - a, and so takes one k1 more than
                // the source 1 term; the outer k1 is common to both.
                case 0: o[c] = wrap(cvt32(k1() * std::fma(fA, fa, ((k1() * fB) * na) * fb))); break;
                case 1: o[c] = wrap(cvt32(((k2() * fA) * fa) * fb)); break;
                case 2: o[c] = wrap(cvt32(((k2() * fA) * fa) * nb)); break;
                case 3: o[c] = wrap(cvt32((std::fma(fA, fa, fB * na) * fb) * k2())); break;
                // Xor with the terms regrouped: fa * (A nb - b B) + 32767 b B equals A a (F - b) +
                // B b (F - a), the sum that the rule asks for.
                case 4: o[c] = wrap(cvt32(k2() * std::fma(fa, std::fma(fA, nb, -(fb * fB)), 32767.0f * (fb * fB)))); break;
                // Both weights can be full scale at once, so the sum can reach twice the range; it
                // is bounded while still a float.
                case 5: o[c] = T(cvt32(clampf(k1() * std::fma(fA, fa, fB * fb)))); break;
                // A premultiplied colour is not held to its alpha, so the sum can pass the range:
                // A = B = 30000 with a = 0 gives 60000, stored as 32767.
                case 6: o[c] = sat<T>(A + r15(B * (F - a))); break;
                // No bound is needed: b / 32767 is at most 1, so the quotient is no larger in
                // magnitude than A.
                case 7: o[c] = wrap(r15(A * b)); break;
                case 8: o[c] = wrap(r15(A * (F - b))); break;
                // The scaled sum stays near twice full scale at most, which fits 32 bits, so here
                // it is saturated after the conversion rather than before.
                case 9: o[c] = sat<T>(cvt32(k1() * std::fma(na, fB, fA * fb))); break;
                case 10: o[c] = T(cvt32(clampf(k1() * std::fma(fB, na, fA * nb)))); break;
                default: o[c] = sat<T>(A + B); break;
            }
        }
        switch (code) {
            // The normalised codes take the alpha through a float product, while codes 6 to 8
            // below use exact integers. The formula is the same but the rounding is not, so the
            // two groups are kept apart.
            case 0: o[3] = wrap(a + s15(cvt32(std::fma(na, fb, 16384.0f)))); break;
            case 1: o[3] = wrap(s15(cvt32(std::fma(fb, fa, 16384.0f)))); break;
            case 2: o[3] = wrap(s15(cvt32(std::fma(nb, fa, 16384.0f)))); break;
            case 3: case 9: o[3] = T(b); break;
            // Differs from code 10 in which product goes into the fma unrounded: here na * fb,
            // there fa * nb. The other product is rounded to 24 bits first, so the two cases
            // cannot simply be merged.
            case 4: o[3] = wrap(cvt32(k1() * std::fma(na, fb, fa * nb))); break;
            case 6: o[3] = wrap(a + r15(b * (F - a))); break;
            case 7: o[3] = wrap(r15(a * b)); break;
            case 8: o[3] = wrap(r15(a * (F - b))); break;
            case 10: o[3] = wrap(cvt32(k1() * std::fma(fa, nb, na * fb))); break;
            default: o[3] = sat<T>(a + b); break;
        }
    }
    // The alphas are the same for a whole image here, so several cases multiply the alphas
    // together first and apply the colour last. That grouping rounds differently from ac4, which
    // is why the normalised formulas are written out again.
    static T c1(int code, T Av, T Bv, T v1, T v2) {
        const i64 A = Av, B = Bv, a1 = cl(v1), a2 = cl(v2);
        const float fA = float(A), fB = float(B), f1 = float(a1), f2 = float(a2), n1 = float(F - a1), n2 = float(F - a2);
        switch (code) {
            // The weight of source 2, (1 - a1) a2, is complete before the colour enters; ac4
            // multiplies the colour in first.
            case 0: return wrap(cvt32(k1() * std::fma(fA, f1, fB * ((k1() * n1) * f2))));
            case 1: return wrap(cvt32(fA * ((f1 * k2()) * f2)));
            case 2: return wrap(cvt32(fA * ((f1 * k2()) * n2)));
            // Each weight is a product of two alphas, up to 32767 squared, and is rounded to a
            // float before it meets its colour.
            case 3: return wrap(cvt32(k2() * std::fma(fA, f1 * f2, fB * (f2 * n1))));
            case 4: return wrap(cvt32(k2() * std::fma(fA, f1 * n2, fB * (n1 * f2))));
            case 5: return T(cvt32(clampf(k1() * std::fma(fA, f1, fB * f2))));
            case 6: return sat<T>(A + r15(B * (F - a1)));
            case 7: return wrap(r15(A * a2));
            case 8: return wrap(r15(A * (F - a2)));
            case 9: return sat<T>(cvt32(k1() * std::fma(fA, f2, fB * n1)));
            case 10: return T(cvt32(clampf(k1() * std::fma(fA, n2, fB * n1))));
            default: return sat<T>(A + B);
        }
    }
};

// --- 32s: full scale 2147483647; double precision, 64-bit integers ----------------------------

struct R32s {
    using T = zot32s;
    // Products of two 31-bit values stay below 2^62 in magnitude, or reach it with a colour of
    // -2147483648, so a 64-bit integer holds them with room for the rounding half.
    static constexpr i64 F = 2147483647;
    static double kd() { return 1.0 / 2147483647.0; }
    // The factor for products that hold two alphas; kd serves those with one.
    static double kd2() { return 2.168404346990493e-19; }
    static i64 cl(i64 a) { return a < 0 ? 0 : a; }
    // Divides n by 2147483647, by shifts when s is not negative and by integer division otherwise.
    // The two differ below zero: the division truncates toward zero, while the shift rounds down,
    // so n = -1 gives 0 by the first and -1 by the second. The sign comes from s, the product
    // before the half was added, not from n.
    static i64 q31(i64 n, double s) { return s >= 0 ? (n + (n >> 31)) >> 31 : n / F; }
    // Adds the half and passes the sign of p itself. For p = 2147483647 * 1073741823 the shifts
    // give 1073741823, the value expected by hand further down.
    static i64 r31(i64 p) { return q31(p + 1073741824, double(p)); }
    // Keeps the low 32 bits without saturating, the counterpart of R16s::wrap.
    static T low(i64 v) { return T(std::uint32_t(u64(v))); }
    // Both bounds are exact doubles, so a value bounded here never reaches the out-of-range answer
    // of cvt32.
    static double clampd(double v) { return std::fmax(-2147483648.0, std::fmin(2147483647.0, v)); }
    static T ac1(int code, T av, T bv) {
        const i64 a = cl(av), b = cl(bv);
        switch (code % 6) {
            case 0: return low(a + r31((F - a) * b));
            case 1: return low(r31(a * b));
            case 2: return low(r31(a * (F - b)));
            case 3: return T(b);
            case 4: {
                // The products can need 62 bits and a double holds 53, so both are rounded here;
                // the sum is rounded again when the half is added.
                const double t1 = double(a) * double(F - b), t2 = double(b) * double(F - a);
                // The half joins t1 before t2 does, and that order is part of the rule. The sum is
                // never negative, so q31 takes its shift branch. For a = 2147483647 and b = 0 the
                // result is 2147483647 although t1 itself was rounded.
                return cvt32(double(q31(cvt64(t2 + (t1 + 1073741824.0)), t1 + t2)));
            }
            default: return sat<T>(a + b);
        }
    }
    // Laid out as in R16s, in double precision. Only the alphas are clamped at 0, so negative
    // colours pass through the signed formulas.
    static void ac4(int code, const T* x, const T* y, T* o) {
        const i64 a = cl(x[3]), b = cl(y[3]);
        const double fa = double(a), fb = double(b), na = double(F - a), nb = double(F - b);
        for (int c = 0; c < 3; ++c) {
            const i64 A = x[c], B = y[c];
            const double fA = double(A), fB = double(B);
            switch (code) {
                // One kd scales the complement to a fraction inside the fma, the other scales the
                // whole sum, so the source 2 term ends up divided twice and the source 1 term
                // once.
                case 0: o[c] = cvt32(kd() * std::fma(fB * fb, na * kd(), fA * fa)); break;
                case 1: o[c] = cvt32(((fA * fa) * fb) * kd2()); break;
                case 2: o[c] = cvt32(((fA * fa) * nb) * kd2()); break;
                // Converts to 64 bits and keeps the low half, where the neighbouring cases use
                // cvt32. The two would differ for a value outside 32 bits: cvt32 answers
                // INT32_MIN, this form wraps.
                case 3: o[c] = low(cvt64(std::fma(fA, fa, fB * na) * (fb * kd2()))); break;
                // Xor regrouped around source 1: (B na - a A) b + F a A equals A a (F - b) + B b
                // (F - a).
                case 4: o[c] = cvt32(kd2() * std::fma(std::fma(fB, na, -(fa * fA)), fb, 2147483647.0 * (fa * fA))); break;
                // Without the bound a sum above 2147483647 would come out of cvt32 as INT32_MIN,
                // black in place of full scale.
                case 5: o[c] = cvt32(clampd(kd() * std::fma(fA, fa, fB * fb))); break;
                case 6: o[c] = sat<T>(A + r31(B * (F - a))); break;
                case 7: o[c] = low(r31(A * b)); break;
                case 8: o[c] = low(r31(A * (F - b))); break;
                // The sum can be near twice full scale, so it is converted to 64 bits and only
                // then saturated; a 32-bit conversion would already have lost it.
                case 9: o[c] = sat<T>(cvt64(kd() * std::fma(fB, na, fA * fb))); break;
                case 10: o[c] = cvt32(clampd(kd() * std::fma(fB, na, fA * nb))); break;
                default: o[c] = sat<T>(A + B); break;
            }
        }
        switch (code) {
            // The fma adds the half to the unrounded product, so there is a single rounding. The
            // separate fb * na only tells q31 the sign, which is never negative here.
            case 0: o[3] = cvt32(double(a + q31(cvt64(std::fma(fb, na, 1073741824.0)), fb * na))); break;
            case 1: o[3] = cvt32(double(q31(cvt64(std::fma(fa, fb, 1073741824.0)), fa * fb))); break;
            case 2: o[3] = cvt32(double(q31(cvt64(std::fma(fa, nb, 1073741824.0)), fa * nb))); break;
            case 3: case 9: o[3] = T(b); break;
            case 4: case 10: o[3] = cvt32(kd() * std::fma(fa, nb, fb * na)); break;
            // a + b is below 2^32 and exact in a double, so this gives the same value as the
            // integer saturation that code 11 uses.
            case 5: o[3] = cvt32(clampd(fa + fb)); break;
            case 6: o[3] = low(a + r31(b * (F - a))); break;
            case 7: o[3] = low(r31(a * b)); break;
            case 8: o[3] = low(r31(a * (F - b))); break;
            default: o[3] = sat<T>(a + b); break;
        }
    }
    // Follows ac4 in grouping more closely than the 16-bit version does, but xor is written as a
    // plain sum of two products and the second product of each fma can differ, so the bits are not
    // interchangeable.
    static T c1(int code, T Av, T Bv, T v1, T v2) {
        const i64 A = Av, B = Bv, a1 = cl(v1), a2 = cl(v2);
        const double fA = double(A), fB = double(B), f1 = double(a1), f2 = double(a2), n1 = double(F - a1),
                     n2 = double(F - a2);
        switch (code) {
            case 0: return cvt32(kd() * std::fma(fB * f2, n1 * kd(), fA * f1));
            case 1: return cvt32(((fA * f1) * f2) * kd2());
            case 2: return cvt32(((fA * f1) * n2) * kd2());
            case 3: return low(cvt64(std::fma(fB, n1, fA * f1) * (f2 * kd2())));
            case 4: return cvt32(kd2() * std::fma(fA * f1, n2, (fB * f2) * n1));
            case 5: return cvt32(clampd(kd() * std::fma(fA, f1, fB * f2)));
            case 6: return sat<T>(A + r31(B * (F - a1)));
            case 7: return low(r31(A * a2));
            case 8: return low(r31(A * (F - a2)));
            case 9: return sat<T>(cvt64(kd() * std::fma(fA, f2, fB * n1)));
            case 10: return cvt32(clampd(kd() * std::fma(fA, n2, fB * n1)));
            default: return sat<T>(A + B);
        }
    }
};

// --- 32u: full scale 4294967295 -------------------------------------------------------------

struct R32u {
    using T = zot32u;
    // The same full scale twice: unsigned for the products, which need all 64 bits, and signed as
    // F for the bound in mn.
    static constexpr u64 U = 4294967295u;
    static constexpr i64 F = 4294967295;
    static double ku() { return 1.0 / 4294967295.0; }
    // The factor for products that hold two alphas, as ku is for one.
    static double ku2() { return 5.421010864951877e-20; }
    // Neither sum overflows, even for p = 4294967295 squared. The + 1 matters when t is an exact
    // multiple of 4294967295: for t = 4294967295 the shift gives 1, and without it 0.
    static u64 r32(u64 p) { const u64 t = p + 2147483648u; return (t + (t >> 32) + 1) >> 32; }
    // Goes through a signed 64-bit conversion because the upper half of the 32-bit unsigned range
    // does not fit cvt32. It does not saturate; sums that can pass full scale go to mn.
    static T ru(double v) { return T(u64(cvt64(v))); }
    // Only the upper end is tested: the values passed here come from unsigned operands with
    // weights that are not negative.
    static T mn(i64 v) { return v > F ? T(U) : T(u64(v)); }
    static T ac1(int code, T av, T bv) {
        // Unsigned alphas need no clamp. Widening to 64 bits first keeps U - a and the products
        // from wrapping at 32 bits.
        const u64 a = av, b = bv;
        switch (code % 6) {
            case 0: return T(a + r32((U - a) * b));
            case 1: return T(r32(a * b));
            case 2: return T(r32(a * (U - b)));
            case 3: return T(b);
            case 4: return ru(ku() * std::fma(double(a), double(U - b), double(b) * double(U - a)));
            // The sum is formed in 64 bits, so 3000000000 + 3000000000 is seen as 6000000000 and
            // becomes 4294967295 rather than wrapping.
            default: return mn(i64(a + b));
        }
    }
    static void ac4(int code, const T* x, const T* y, T* o) {
        const u64 a = x[3], b = y[3];
        const double fa = double(a), fb = double(b), na = double(U - a), nb = double(U - b);
        for (int c = 0; c < 3; ++c) {
            const u64 A = x[c], B = y[c];
            const double fA = double(A), fB = double(B);
            switch (code) {
                case 0: o[c] = ru(ku() * std::fma(fB * fb, na * ku(), fA * fa)); break;
                case 1: o[c] = ru(((fA * fa) * fb) * ku2()); break;
                case 2: o[c] = ru(((fA * fa) * nb) * ku2()); break;
                case 3: o[c] = ru(std::fma(fA, fa, fB * na) * (fb * ku2())); break;
                // The same regrouping as in R32s. The difference B na - a A may be negative, which
                // is why it is formed in double and not in unsigned integers.
                case 4: o[c] = ru(ku2() * std::fma(std::fma(fB, na, -(fa * fA)), fb, 4294967295.0 * (fa * fA))); break;
                case 5: o[c] = mn(cvt64(ku() * std::fma(fA, fa, fB * fb))); break;
                case 6: o[c] = mn(i64(A + r32(B * (U - a)))); break;
                case 7: o[c] = T(r32(A * b)); break;
                case 8: o[c] = T(r32(A * (U - b))); break;
                case 9: o[c] = mn(cvt64(ku() * std::fma(fB, na, fA * fb))); break;
                case 10: o[c] = mn(cvt64(ku() * std::fma(fB, na, fA * nb))); break;
                default: o[c] = mn(i64(A + B)); break;
            }
        }
        // Unlike in the signed types, the alpha of an AC4 pixel uses the same expressions as ac1,
        // and the normalised and premultiplied codes share them.
        const int op = code % 6;
        o[3] = op == 0 ? T(a + r32(b * (U - a))) : op == 1 ? T(r32(a * b)) : op == 2 ? T(r32(a * (U - b)))
             : op == 3 ? T(b) : op == 4 ? ru(ku() * std::fma(fa, nb, fb * na)) : mn(i64(a + b));
    }
    // Takes the same groupings as R32s::c1, with ru or mn in place of the signed conversions and
    // no clamp on the two alphas.
    static T c1(int code, T Av, T Bv, T v1, T v2) {
        const u64 A = Av, B = Bv, a1 = v1, a2 = v2;
        const double fA = double(A), fB = double(B), f1 = double(a1), f2 = double(a2), n1 = double(U - a1),
                     n2 = double(U - a2);
        switch (code) {
            case 0: return ru(ku() * std::fma(fB * f2, n1 * ku(), fA * f1));
            case 1: return ru(((fA * f1) * f2) * ku2());
            case 2: return ru(((fA * f1) * n2) * ku2());
            case 3: return ru(std::fma(fB, n1, fA * f1) * (f2 * ku2()));
            case 4: return ru(ku2() * std::fma(fA * f1, n2, (fB * f2) * n1));
            case 5: return mn(cvt64(ku() * std::fma(fA, f1, fB * f2)));
            // For A = 1000000, B = 4294000000 and a1 = 0 the sum is 4295000000, just over full
            // scale, and is stored as 4294967295.
            case 6: return mn(i64(A + r32(B * (U - a1))));
            case 7: return T(r32(A * a2));
            case 8: return T(r32(A * (U - a2)));
            case 9: return mn(cvt64(ku() * std::fma(fA, f2, fB * n1)));
            case 10: return mn(cvt64(ku() * std::fma(fA, n2, fB * n1)));
            default: return mn(i64(A + B));
        }
    }
};

// --- 32f: full scale 1.0; nothing clamped; [..] below: evaluated in double, rounded once -------

struct R32f {
    using T = zot32f;
    static constexpr double F = 1.0;
    // The one rounding from double to float. Where an argument holds a float product such as
    // double(b * B), that product was already rounded to float before it was widened, and this is
    // part of the expected bits.
    static float d(double v) { return float(v); }
    static T ac1(int code, T a, T b) {
        const double A = a, B = b;
        switch (code % 6) {
            case 0: return d(std::fma(1.0 - A, B, A));
            case 1: return a * b;
            case 2: return d(A * (1.0 - B));
            // Returns the value untouched, so a NaN keeps its payload.
            case 3: return b;
            case 4: return d(std::fma(A, 1.0 - B, (1.0 - A) * B));
            default: return a + b;
        }
    }
    // Mixes float and double on purpose: colour times alpha is rounded to float, the step with the
    // complement is done in double. Moving a cast changes the expected bits.
    static void ac4(int code, const T* x, const T* y, T* o) {
        const float a = x[3], b = y[3];
        const double da = a, db = b;
        for (int c = 0; c < 3; ++c) {
            const float A = x[c], B = y[c];
            switch (code) {
                case 0: o[c] = d(std::fma(double(b * B), 1.0 - da, double(a * A))); break;
                // The alphas are multiplied first. (a * A) * b would be equal on paper but can
                // round to another float.
                case 1: o[c] = (a * b) * A; break;
                // a A (1 - b) written as a A - (a A) b, so the complement is never formed and the
                // fma rounds once in double.
                case 2: o[c] = d(std::fma(-double(a * A), db, double(a * A))); break;
                case 3: o[c] = d(std::fma(double(b * B), 1.0 - da, double((a * b) * A))); break;
                // The inner fma gives a A (1 - b) + b B and the outer one takes away b B a, which
                // leaves a A (1 - b) + b B (1 - a).
                case 4: o[c] = d(std::fma(-double(b * B), da, std::fma(double(a * A), 1.0 - db, double(b * B)))); break;
                case 5: o[c] = std::fma(a, A, b * B); break;
                case 6: o[c] = d(std::fma(double(B), 1.0 - da, double(A))); break;
                case 7: o[c] = b * A; break;
                case 8: o[c] = d(std::fma(-double(A), db, double(A))); break;
                case 9: o[c] = d(std::fma(double(B), 1.0 - da, double(b * A))); break;
                case 10: o[c] = d(std::fma(-double(B), da, std::fma(double(A), 1.0 - db, double(B)))); break;
                default: o[c] = A + B; break;
            }
        }
        const int op = code % 6;
        // Xor is written as b - (2b - 1) a, with 2b - 1 formed as b - (1 - b): for a = b = 0.5
        // that factor is 0 and the result is b, 0.5.
        o[3] = op == 0 ? d(std::fma(db, 1.0 - da, da)) : op == 1 ? a * b : op == 2 ? d(std::fma(-da, db, da))
             : op == 3 ? b : op == 4 ? d(std::fma(-(db - (1.0 - db)), da, db)) : a + b;
    }
    static T c1(int code, T A, T B, T a1, T a2) {
        // The complements are formed in double, so small alphas are not rounded away against 1 as
        // they could be in float.
        const double n1 = 1.0 - double(a1), n2 = 1.0 - double(a2);
        switch (code) {
            case 0: return d(std::fma(double(a2 * B), n1, double(a1 * A)));
            case 1: return (a1 * a2) * A;
            // Multiplies by the complement directly, where ac4 subtracts a product. In and out,
            // codes 1, 2, 7 and 8, never touch B, so a NaN there cannot reach the result.
            case 2: return d(n2 * double(a1 * A));
            case 3: return d(std::fma(double(a2 * B), n1, double((a1 * a2) * A)));
            case 4: return d(std::fma(double(a1 * A), n2, n1 * double(a2 * B)));
            case 5: return std::fma(a1, A, a2 * B);
            case 6: return d(std::fma(double(B), n1, double(A)));
            case 7: return a2 * A;
            case 8: return d(n2 * double(A));
            case 9: return d(std::fma(double(B), n1, double(a2 * A)));
            case 10: return d(std::fma(double(A), n2, n1 * double(B)));
            default: return A + B;
        }
    }
};

// Joins each element type to its five library entry points and its reference struct, so the typed
// tests below are written once. The general template has no body: a type without a specialisation
// fails to compile.
template <class T>
struct Api;
template <>
struct Api<zot16s> {
    static constexpr auto ac1 = zotiAlphaComp_16s_AC1R;
    static constexpr auto ac4 = zotiAlphaComp_16s_AC4R;
    static constexpr auto ac4i = zotiAlphaComp_16s_AC4IR;
    static constexpr auto c1 = zotiAlphaCompC_16s_C1R;
    static constexpr auto c1i = zotiAlphaCompC_16s_C1IR;
    using Ref = R16s;
};
template <>
struct Api<zot32s> {
    static constexpr auto ac1 = zotiAlphaComp_32s_AC1R;
    static constexpr auto ac4 = zotiAlphaComp_32s_AC4R;
    static constexpr auto ac4i = zotiAlphaComp_32s_AC4IR;
    static constexpr auto c1 = zotiAlphaCompC_32s_C1R;
    static constexpr auto c1i = zotiAlphaCompC_32s_C1IR;
    using Ref = R32s;
};
template <>
struct Api<zot32u> {
    static constexpr auto ac1 = zotiAlphaComp_32u_AC1R;
    static constexpr auto ac4 = zotiAlphaComp_32u_AC4R;
    static constexpr auto ac4i = zotiAlphaComp_32u_AC4IR;
    static constexpr auto c1 = zotiAlphaCompC_32u_C1R;
    static constexpr auto c1i = zotiAlphaCompC_32u_C1IR;
    using Ref = R32u;
};
template <>
struct Api<zot32f> {
    static constexpr auto ac1 = zotiAlphaComp_32f_AC1R;
    static constexpr auto ac4 = zotiAlphaComp_32f_AC4R;
    static constexpr auto ac4i = zotiAlphaComp_32f_AC4IR;
    static constexpr auto c1 = zotiAlphaCompC_32f_C1R;
    static constexpr auto c1i = zotiAlphaCompC_32f_C1IR;
    using Ref = R32f;
};

// Compares bytes, which is stricter than == for floats: 0.0 and -0.0 differ, while two NaNs with
// the same bits are equal.
template <class T>
bool same(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// A value: in range ([0, full]) or, with `wide`, anywhere in the type (32f: [-2, 2]).
template <class T>
T value(std::mt19937_64& rng, bool wide) {
    if constexpr (std::is_floating_point_v<T>) {
        std::uniform_real_distribution<double> u(wide ? -2.0 : 0.0, wide ? 2.0 : 1.0);
        std::uniform_int_distribution<int> k(0, 7);
        const int c = k(rng);
        // One draw in eight is exactly 0 and one exactly 1, the alphas at which a term of the rule
        // drops out; a uniform draw would hardly ever hit them.
        return c == 0 ? 0.0f : c == 1 ? 1.0f : T(u(rng));
    } else {
        std::uniform_int_distribution<int> k(0, 7);
        const int c = k(rng);
        // For the unsigned type the minimum is 0, so wide changes nothing there.
        const i64 lo = wide ? i64(std::numeric_limits<T>::min()) : 0, hi = i64(std::numeric_limits<T>::max());
        std::uniform_int_distribution<i64> u(lo, hi);
        // Half of the draws are fixed points: 0, the maximum, the lower bound (0 again when not
        // wide) and hi / 2 + 1, which is 16384 for 16s, about half of full scale.
        return c == 0 ? T(0) : c == 1 ? T(hi) : c == 2 ? T(lo) : c == 3 ? T(hi / 2 + 1) : T(u(rng));
    }
}
template <class T>
void fill(Image<T>& im, std::mt19937_64& rng, bool wide) {
    // Counts values, not pixels, so the alpha channel is drawn from the same distribution as the
    // colours.
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width() * im.channels(); ++x) im.row(y)[x] = value<T>(rng, wide);
}

template <class T>
double full() {
    if constexpr (std::is_floating_point_v<T>) return 1.0;
    else return double(std::numeric_limits<T>::max());
}
// Within one unit of the exact result (32f: relative 1e-6, absolute 1e-6).
template <class T>
void near_exact(T got, double want, const char* what, int code) {
    // For floats the two tolerances add up, so a result near 0 still has 1e-6 to spare. For
    // integers one unit covers both the rounding and the error of the scaled factors.
    const double tol = std::is_floating_point_v<T> ? 1e-6 * (1.0 + std::fabs(want)) : 1.0;
    // A fatal assertion returns only from this helper; the test that called it goes on.
    ASSERT_LE(std::fabs(double(got) - want), tol) << what << " code " << code << " got " << double(got) << " want " << want;
}

template <class T>
class AlphaCompWide : public ::testing::Test {};
using Types = ::testing::Types<zot16s, zot32s, zot32u, zot32f>;
TYPED_TEST_SUITE(AlphaCompWide, Types);

// Widths on both sides of 4 and 16, with remainders past 16 and 32. The C1 part multiplies them by
// 4.
const int kWidths[] = {1, 3, 4, 5, 15, 16, 17, 33, 37};

// Every code of every form against its formula, on values over the whole type (negative alphas
// included) and on values in range, where the result is also near the exact one.
TYPED_TEST(AlphaCompWide, EveryCodeAgainstTheRule) {
    using T = TypeParam;
    using A = Api<T>;
    using R = typename A::Ref;
    // One generator runs through all the loops, so a draw added or removed changes the data of
    // each later case.
    auto rng = zt::seeded_rng("alpha comp");
    for (bool wide : {false, true})
        for (int w : kWidths)
            for (int code = 0; code < 12; ++code) {
                Image<T> s1(w, 2, 4, zt::misaligned(4)), s2(w, 2, 4), d(w, 2, 4, zt::misaligned(8)), ip(w, 2, 4);
                fill(s1, rng, wide);
                fill(s2, rng, wide);
                // The in-place forms read source 2 from the destination, so ip has to start as a
                // copy of s2.
                ip.set_pixels(s2.pixels());
                // AC1 over the first w values of each row.
                ASSERT_EQ(A::ac1(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), {w, 2}, code), 0);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < w; ++x) {
                        const T a = s1.row(y)[x], b = s2.row(y)[x], want = R::ac1(code, a, b);
                        ASSERT_TRUE(same(d.row(y)[x], want)) << "AC1 code " << code << " w " << w << " x " << x << " a "
                                                              << double(a) << " b " << double(b) << " got " << double(d.row(y)[x]);
                        // An alpha behaves as a premultiplied colour equal to itself, so the exact
                        // rule is asked with codes 6 to 11 and x = a, y = b. For over that is a +
                        // b (1 - a).
                        if (!wide) near_exact<T>(d.row(y)[x], exact(6 + code % 6, double(a), double(a), double(b), double(b), full<T>(), std::is_integral_v<T>), "AC1", code);
                    }
                // AC4, out of place and in place.
                ASSERT_EQ(A::ac4(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), {w, 2}, code), 0);
                ASSERT_EQ(A::ac4i(s1.ptr(), s1.step(), ip.ptr(), ip.step(), {w, 2}, code), 0);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < w; ++x) {
                        T want[4];
                        // The reference reads s1 and s2, which neither call writes, so one
                        // expected pixel serves both the separate and the in-place result.
                        R::ac4(code, &s1.at(x, y), &s2.at(x, y), want);
                        for (int c = 0; c < 4; ++c) {
                            ASSERT_TRUE(same(d.at(x, y, c), want[c])) << "AC4 code " << code << " w " << w << " x " << x << " c " << c
                                                                    << " got " << double(d.at(x, y, c)) << " want " << double(want[c]);
                            ASSERT_TRUE(same(ip.at(x, y, c), want[c])) << "AC4 in place, code " << code << " x " << x;
                        }
                        if (!wide) {
                            const double a = double(s1.at(x, y, 3)), b = double(s2.at(x, y, 3));
                            for (int c = 0; c < 3; ++c)
                                near_exact<T>(d.at(x, y, c), exact(code, double(s1.at(x, y, c)), a, double(s2.at(x, y, c)), b, full<T>(), std::is_integral_v<T>), "AC4", code);
                            // Picks the colours that turn the colour rule into the alpha rule:
                            // full scale for normalised codes, since 1 * a is a, and the alpha
                            // itself for premultiplied ones. For over both give a + b (1 - a).
                            const double xa = code < 6 ? full<T>() : a, ya = code < 6 ? full<T>() : b;
                            near_exact<T>(d.at(x, y, 3), exact(code, xa, a, ya, b, full<T>(), std::is_integral_v<T>), "AC4 alpha", code);
                        }
                    }
                ASSERT_TRUE(d.guards_intact() && ip.guards_intact());
                // C1 with two constant alphas, over the 4 w values of each row.
                const T a1 = value<T>(rng, wide), a2 = value<T>(rng, wide);
                // The AC4 call in place has overwritten ip, so source 2 is put back before the C1
                // call uses it.
                ip.set_pixels(s2.pixels());
                // The width is 4 * w because the alpha channel is now an ordinary value, weighted
                // by the constants a1 and a2 like the rest.
                ASSERT_EQ(A::c1(s1.ptr(), s1.step(), a1, s2.ptr(), s2.step(), a2, d.ptr(), d.step(), {4 * w, 2}, code), 0);
                ASSERT_EQ(A::c1i(s1.ptr(), s1.step(), a1, ip.ptr(), ip.step(), a2, {4 * w, 2}, code), 0);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 4 * w; ++x) {
                        const T want = R::c1(code, s1.row(y)[x], s2.row(y)[x], a1, a2);
                        ASSERT_TRUE(same(d.row(y)[x], want)) << "C1 code " << code << " x " << x << " a1 " << double(a1) << " a2 " << double(a2)
                                                              << " got " << double(d.row(y)[x]) << " want " << double(want);
                        ASSERT_TRUE(same(ip.row(y)[x], want)) << "C1 in place, code " << code << " x " << x;
                        if (!wide)
                            near_exact<T>(d.row(y)[x], exact(code, double(s1.row(y)[x]), double(a1), double(s2.row(y)[x]), double(a2), full<T>(), std::is_integral_v<T>), "C1", code);
                    }
                ASSERT_TRUE(d.guards_intact() && ip.guards_intact());
            }
}

// Negative alphas of the signed types count as 0: the same images with those alphas set to 0
// give the same bytes (no wrap from an alpha below 0).
TYPED_TEST(AlphaCompWide, NegativeAlphasCountAsZero) {
    using T = TypeParam;
    using A = Api<T>;
    // For the unsigned and the float type the body is left out, and the test passes without a
    // check.
    if constexpr (std::is_signed_v<T> && std::is_integral_v<T>) {
        auto rng = zt::seeded_rng("negative alphas");
        const int w = 21;
        Image<T> s1(w, 1, 4), s2(w, 1, 4), z1(w, 1, 4), z2(w, 1, 4), d(w, 1, 4), dz(w, 1, 4);
        fill(s1, rng, true);
        fill(s2, rng, true);
        for (int x = 0; x < w; ++x) {
            // The two strides put the most negative alpha and -1 into different pixels, and at x =
            // 9 both meet in one. Random data alone might miss these ends.
            if (x % 3 == 0) s1.at(x, 0, 3) = std::numeric_limits<T>::min();
            if (x % 4 == 1) s2.at(x, 0, 3) = T(-1);
        }
        z1.set_pixels(s1.pixels());
        z2.set_pixels(s2.pixels());
        for (int x = 0; x < 4 * w; ++x) {
            // In the alpha-image form each value is an alpha, so all negative values become 0, not
            // just the fourth channel.
            if (z1.row(0)[x] < 0) z1.row(0)[x] = 0;
            if (z2.row(0)[x] < 0) z2.row(0)[x] = 0;
        }
        for (int code = 0; code < 12; ++code) {
            ASSERT_EQ(A::ac1(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), {4 * w, 1}, code), 0);
            ASSERT_EQ(A::ac1(z1.ptr(), z1.step(), z2.ptr(), z2.step(), dz.ptr(), dz.step(), {4 * w, 1}, code), 0);
            EXPECT_EQ(d.pixels(), dz.pixels()) << "AC1 code " << code;
            // AC4: the alphas alone set to 0; colours stay negative.
            z1.set_pixels(s1.pixels());
            z2.set_pixels(s2.pixels());
            for (int x = 0; x < w; ++x) {
                // Colours must stay as they were: a negative colour is valid input and changes the
                // result, so only the fourth channel may be zeroed.
                if (z1.at(x, 0, 3) < 0) z1.at(x, 0, 3) = 0;
                if (z2.at(x, 0, 3) < 0) z2.at(x, 0, 3) = 0;
            }
            ASSERT_EQ(A::ac4(s1.ptr(), s1.step(), s2.ptr(), s2.step(), d.ptr(), d.step(), {w, 1}, code), 0);
            ASSERT_EQ(A::ac4(z1.ptr(), z1.step(), z2.ptr(), z2.step(), dz.ptr(), dz.step(), {w, 1}, code), 0);
            EXPECT_EQ(d.pixels(), dz.pixels()) << "AC4 code " << code;
            // The colours are the same in both calls and only the constants differ, -5 and the
            // minimum against 0 and 0.
            ASSERT_EQ(A::c1(s1.ptr(), s1.step(), T(-5), s2.ptr(), s2.step(), std::numeric_limits<T>::min(), d.ptr(), d.step(), {4 * w, 1}, code), 0);
            ASSERT_EQ(A::c1(s1.ptr(), s1.step(), T(0), s2.ptr(), s2.step(), T(0), dz.ptr(), dz.step(), {4 * w, 1}, code), 0);
            EXPECT_EQ(d.pixels(), dz.pixels()) << "C1 code " << code;
            for (int x = 0; x < 4 * w; ++x) {
                // Zeroes all negative values again, because the AC4 part left negative colours in
                // z1 and z2 and the next code starts with the alpha-image check.
                z1.row(0)[x] = s1.row(0)[x] < 0 ? T(0) : s1.row(0)[x];
                z2.row(0)[x] = s2.row(0)[x] < 0 ? T(0) : s2.row(0)[x];
            }
        }
    }
}

TEST(AlphaComp16s, ValuesByHand) {
    // Each row gives the code, the two alphas and the result. They include full and zero alphas,
    // xor near half scale, saturation at 20000 + 20000 and negative alphas taken as 0.
    struct { int code; zot16s a, b, want; } ac1[] = {
        {1, 32767, 32767, 32767}, {2, 32767, 32767, 0}, {0, 0, 32767, 32767}, {4, 32767, 32767, 0},
        {4, 32767, 0, 32767}, {4, 16384, 16384, 16383}, {3, 5, -7, 0}, {5, 20000, 20000, 32767},
        {5, -20000, -20000, 0}, {1, -32768, 32767, 0}, {6, 0, 32767, 32767},
    };
    for (auto c : ac1) {
        // Starts at 1, which no row expects, so a call that wrote nothing would be noticed.
        zot16s d = 1;
        ASSERT_EQ(zotiAlphaComp_16s_AC1R(&c.a, 2, &c.b, 2, &d, 2, {1, 1}, c.code), 0);
        EXPECT_EQ(d, c.want) << c.code << " " << c.a << " " << c.b;
    }
    zot16s p1[4] = {1000, 1000, 1000, 32767}, p2[4] = {7, 8, 9, 16384}, o[4];
    // In: 1000 * 1 * 16384 / 32767 is 500.02, stored as 500. The colours of source 2 play no part,
    // and the alpha is 1 * 16384.
    ASSERT_EQ(zotiAlphaComp_16s_AC4R(p1, 8, p2, 8, o, 8, {1, 1}, 1), 0);
    EXPECT_EQ(o[0], 500);
    EXPECT_EQ(o[3], 16384);
    zot16s A = 1000, B = 2000, r;
    // Over with a1 about one half: 1000 * 16384 / 32767 + 2000 * 16383 / 32767 is 1499.98, which
    // rounds to 1500. The next two calls take a1 to its ends, where one source alone remains.
    ASSERT_EQ(zotiAlphaCompC_16s_C1R(&A, 2, 16384, &B, 2, 32767, &r, 2, {1, 1}, 0), 0);
    EXPECT_EQ(r, 1500);
    ASSERT_EQ(zotiAlphaCompC_16s_C1R(&A, 2, 32767, &B, 2, 32767, &r, 2, {1, 1}, 0), 0);
    EXPECT_EQ(r, 1000);
    ASSERT_EQ(zotiAlphaCompC_16s_C1R(&A, 2, 0, &B, 2, 32767, &r, 2, {1, 1}, 0), 0);
    EXPECT_EQ(r, 2000);
}

TEST(AlphaComp32s, ValuesByHand) {
    const zot32s D = 2147483647;
    struct { int code; zot32s a, b, want; } ac1[] = {
        {1, D, D, D}, {1, D, 1073741823, 1073741823}, {4, D, D, 0}, {4, D, 0, D},
        {5, 2000000000, 2000000000, D}, {9, 3, 44, 44}, {1, INT32_MIN, D, 0},
    };
    for (auto c : ac1) {
        zot32s d = 1;
        ASSERT_EQ(zotiAlphaComp_32s_AC1R(&c.a, 4, &c.b, 4, &d, 4, {1, 1}, c.code), 0);
        EXPECT_EQ(d, c.want) << c.code << " " << c.a << " " << c.b;
    }
    zot32s o[4];
    zot32s p1[4] = {1000, 1000, 1000, 1073741824}, p2[4] = {2000, 2000, 2000, D};
    // Source 1 has an alpha of about one half and source 2 is opaque, so the colour is 500 + 1000
    // = 1500.
    ASSERT_EQ(zotiAlphaComp_32s_AC4R(p1, 16, p2, 16, o, 16, {1, 1}, 0), 0);
    EXPECT_EQ(o[0], 1500);
    zot32s q1[4] = {5, 6, 7, 0};
    // With alpha 0 source 1 leaves no trace, neither its colours 5, 6, 7 nor its alpha, and source
    // 2 comes through unchanged.
    ASSERT_EQ(zotiAlphaComp_32s_AC4R(q1, 16, p2, 16, o, 16, {1, 1}, 0), 0);
    EXPECT_EQ(o[0], 2000);
    EXPECT_EQ(o[3], D);
    zot32s r1[4] = {123456, 7, 8, D};
    ASSERT_EQ(zotiAlphaComp_32s_AC4R(r1, 16, p2, 16, o, 16, {1, 1}, 0), 0);
    EXPECT_EQ(o[0], 123456);
    EXPECT_EQ(o[3], D);
}

TEST(AlphaComp32u, ValuesByHand) {
    const zot32u U = 4294967295u;
    struct { int code; zot32u a, b, want; } ac1[] = {
        {1, U, U, U}, {4, U, 0, U}, {4, U, U, 0}, {5, U, 5, U}, {11, 3000000000u, 3000000000u, U},
    };
    for (auto c : ac1) {
        zot32u d = 1;
        ASSERT_EQ(zotiAlphaComp_32u_AC1R(&c.a, 4, &c.b, 4, &d, 4, {1, 1}, c.code), 0);
        EXPECT_EQ(d, c.want) << c.code;
    }
    zot32u p[4] = {U, U, U, U}, o[4];
    // Plus with everything at full scale comes to twice full scale before the bound, in the alpha
    // as well as in the colours.
    ASSERT_EQ(zotiAlphaComp_32u_AC4R(p, 16, p, 16, o, 16, {1, 1}, 5), 0);
    for (zot32u v : o) EXPECT_EQ(v, U);
    zot32u A = 1000000, B = 4294000000u, r;
    // Premultiplied over does not use a2, so 77 has no effect. With a1 at full scale the source 2
    // term is 0 and A is returned.
    ASSERT_EQ(zotiAlphaCompC_32u_C1R(&A, 4, U, &B, 4, 77, &r, 4, {1, 1}, 6), 0);
    EXPECT_EQ(r, A);
    ASSERT_EQ(zotiAlphaCompC_32u_C1R(&A, 4, 0, &B, 4, 77, &r, 4, {1, 1}, 6), 0);
    EXPECT_EQ(r, U);
}

// The flags of a row are those of its elements: a row of w alike elements raises what one element
// raises, whatever w (steps of 16 and their last, masked step), the row's place in memory and in
// place or not. Each case's constant alphas a1, a2 make every element's formula exact on colours
// A = B = 1 (products and sums of 1, 1/2, 2 and infinities, no infinity met by a zero or by the
// opposite infinity), so the expected flags are none; a zero colour met by an infinite alpha or
// factor (0 x inf: invalid), as lanes past a short row computed as zeros gave, would raise.
TEST(AlphaComp32f, ShortRowsRaiseOnlyTheirElementsFlags) {
    const float inf = std::numeric_limits<float>::infinity(), h = 0.5f;
    struct Case {
        int code;
        float a1, a2;  // with the formula on A = B = 1, 1 - a1 = n1, 1 - a2 = n2
    } cases[] = {
        {0, h, inf},      // over: a2 B n1 + a1 A = inf x 0.5 + 0.5 = inf
        {1, inf, inf},    // in: a1 a2 A = inf
        {2, h, inf},      // out: a1 A n2 = 0.5 x -inf
        {3, h, inf},      // atop: a2 B n1 + a1 a2 A = inf + inf
        {4, inf, 2.0f},   // xor: a1 A n2 + n1 a2 B = inf x -1 + -inf x 2 = -inf
        {5, inf, inf},    // plus: a1 A + a2 B = inf + inf
        {6, -inf, h},     // premultiplied over: B n1 + A = inf + 1
        {7, h, inf},      // premultiplied in: a2 A = inf
        {8, h, -inf},     // premultiplied out: A n2 = inf
        {9, -inf, inf},   // premultiplied atop: B n1 + a2 A = inf + inf
        {10, -inf, -inf}, // premultiplied xor: A n2 + B n1 = inf + inf
        {11, h, h},       // premultiplied plus: B + A = 2
    };
    for (const Case& t : cases)
        for (bool in_place : {false, true})
            for (int w = 1; w <= 33; ++w)
                for (int shift : {0, 1, 5}) {
                    // The buffers are made anew for each call, since the in-place form leaves
                    // infinities in y. Sixteen spare elements, also 1 in both sources, keep the
                    // shifted row inside its buffer.
                    std::vector<float> x(size_t(w) + 16, 1.0f), y(x.size(), 1.0f), d(x.size(), 0.0f);
                    const float* p1 = x.data() + shift;
                    float* p2 = y.data() + shift;
                    const int step = w * 4;
                    // The low six bits of MXCSR are the exception flags, and they stay set until
                    // cleared; without this a flag raised by earlier code would be blamed on the
                    // call.
                    zt::raw_set_mxcsr(zt::raw_mxcsr() & ~0x3Fu);
                    const StatusCode st =
                        in_place ? zotiAlphaCompC_32f_C1IR(p1, step, t.a1, p2, step, t.a2, {w, 1}, t.code)
                                 : zotiAlphaCompC_32f_C1R(p1, step, t.a1, p2, step, t.a2, d.data() + shift, step, {w, 1}, t.code);
                    // Read straight after the call and before any assertion, so that no other
                    // floating-point work can add a flag.
                    const unsigned flags = zt::raw_mxcsr() & 0x3Fu;
                    ASSERT_EQ(st, StatusOk);
                    EXPECT_EQ(flags, 0u) << (in_place ? "C1IR" : "C1R") << " code " << t.code << " width " << w
                                         << " shift " << shift;
                }
}

TEST(AlphaComp32f, ValuesByHandAndNaN) {
    const float h = 0.5f;
    // The six results for a = b = 0.5, by code % 6: over 0.5 + 0.5 * 0.5 = 0.75, in and out 0.25,
    // atop 0.5, xor 0.25 + 0.25, plus 1.
    const float want[6] = {0.75f, 0.25f, 0.25f, 0.5f, 0.5f, 1.0f};
    for (int code = 0; code < 12; ++code) {
        float d = 0;
        ASSERT_EQ(zotiAlphaComp_32f_AC1R(&h, 4, &h, 4, &d, 4, {1, 1}, code), 0);
        EXPECT_EQ(d, code % 6 == 3 ? 0.5f : want[code % 6]) << code;
    }
    // A NaN with a chosen payload, so the atop check below can tell a copied value from a newly
    // made NaN.
    const float q = 0.75f, n = std::nanf("0x123");
    float d;
    ASSERT_EQ(zotiAlphaComp_32f_AC1R(&q, 4, &q, 4, &d, 4, {1, 1}, 5), 0);
    EXPECT_EQ(d, 1.5f);
    ASSERT_EQ(zotiAlphaComp_32f_AC1R(&n, 4, &q, 4, &d, 4, {1, 1}, 1), 0);
    EXPECT_TRUE(std::isnan(d));
    ASSERT_EQ(zotiAlphaComp_32f_AC1R(&q, 4, &n, 4, &d, 4, {1, 1}, 9), 0);
    EXPECT_TRUE(same(d, n));  // atop copies source 2 bit for bit
    float p1[4] = {0.5f, 0.5f, 0.5f, 0.5f}, p2[4] = {0.4f, 0.4f, 0.4f, 0.8f}, o[4];
    ASSERT_EQ(zotiAlphaComp_32f_AC4R(p1, 16, p2, 16, o, 16, {1, 1}, 0), 0);
    // Normalised over: 0.5 * 0.5 + 0.4 * 0.8 * 0.5 = 0.41 for the colour and 0.5 + 0.8 * 0.5 = 0.9
    // for the alpha.
    EXPECT_NEAR(o[0], 0.41f, 1e-7);
    EXPECT_NEAR(o[3], 0.9f, 1e-7);
    ASSERT_EQ(zotiAlphaComp_32f_AC4R(p1, 16, p2, 16, o, 16, {1, 1}, 6), 0);
    // The same pixels read as premultiplied: 0.5 + 0.4 * 0.5 = 0.7. The alpha rule does not
    // change, so it is 0.9 again.
    EXPECT_NEAR(o[0], 0.7f, 1e-7);
    EXPECT_NEAR(o[3], 0.9f, 1e-7);
    float t1[4] = {0.5f, 0.5f, 0.5f, 2.0f};
    ASSERT_EQ(zotiAlphaComp_32f_AC4R(t1, 16, p2, 16, o, 16, {1, 1}, 0), 0);
    // An alpha of 2 makes the complement -1, so over gives 2 + 0.8 * -1 = 1.2.
    EXPECT_FLOAT_EQ(o[3], 2.0f - 0.8f);  // nothing clamped
    // In and out do not read source 2's values.
    for (int code : {1, 2, 7, 8}) {
        float r;
        ASSERT_EQ(zotiAlphaCompC_32f_C1R(&q, 4, 0.5f, &n, 4, 0.25f, &r, 4, {1, 1}, code), 0);
        EXPECT_FALSE(std::isnan(r)) << code;
    }
    float r;
    ASSERT_EQ(zotiAlphaCompC_32f_C1R(&q, 4, 1.0f, &q, 4, 1.0f, &r, 4, {1, 1}, 5), 0);
    EXPECT_EQ(r, 1.5f);
}

}  // namespace
