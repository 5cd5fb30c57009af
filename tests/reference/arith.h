// The rules of adding, subtracting, multiplying and dividing images and constants, one element at
// a time, in wide arithmetic (int64, 128-bit integers and double) and nothing else; this header
// includes nothing from the library.
//
// Absolute values saturate (16s) or clear the sign bit (32f); squares and square roots are scaled
// like the products. Integer forms take the exact sum, difference or product (at most 34 bits, exact in int64 and in
// double) or quotient, multiply it by 2^-sf, round to nearest with ties to even (the rounding-mode
// divisions: by their mode) and saturate to the type; a negative factor shifts left (saturating),
// 0 only saturates. Float forms are one correctly rounded operation: a double holds the sum,
// difference or product of two floats with enough bits (and the quotient rounded once) that
// rounding it again to float gives the single-precision result.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "reference/common.h"

namespace ref {

enum class Arith { Add, Sub, AddC, SubC, Mul, MulC, Div, DivC, MulScale, MulCScale, Abs, Sqr, Sqrt };

// The exact result before scaling. Add: first + second; Sub: second - first; AddC: source +
// constant; SubC: source - constant; Mul, MulC: the product. The in-place forms take the
// source-destination image as the second operand (Add, Sub, Mul, Div) or as the source (the
// constant forms).
inline i64 arith_exact(Arith op, i64 x, i64 y) {
    switch (op) {
        case Arith::Add:
        case Arith::AddC: return x + y;
        case Arith::Sub: return y - x;
        case Arith::SubC: return x - y;
        default: return x * y;
    }
}

// n / d times 2^-sf rounded by the mode (0 toward zero, 1 ties to even, 2 ties away) and saturated
// to D, in 128-bit integers. Beyond a factor of 40 either way every quotient of 16-bit values is
// already 0 or beyond every limit. A zero divisor gives the limit of the dividend's sign, 0 / 0
// gives 0.
template <class D>
D quotient(i64 n, i64 d, int sf, int mode) {
    constexpr i64 lo_d = i64(std::numeric_limits<D>::lowest()), hi_d = i64(std::numeric_limits<D>::max());
    if (d == 0) return D(n > 0 ? hi_d : n < 0 ? lo_d : 0);
    const int e = int(std::clamp(static_cast<long long>(sf), -40LL, 41LL));
    __int128 num = n, den = d;
    // Scaled by multiplying: a left shift of a negative value is undefined.
    if (e >= 0) den *= __int128(1) << e;
    else num *= __int128(1) << -e;
    if (den < 0) num = -num, den = -den;
    __int128 q = num / den, r = num % den;  // truncated: r has the sign of num
    const __int128 twice = 2 * (r < 0 ? -r : r);
    const int away = num < 0 ? -1 : 1;
    if (mode != 0 && (twice > den || (twice == den && (mode == 2 || q % 2 != 0)))) q += away;
    return D(q < lo_d ? lo_d : q > hi_d ? hi_d : i64(q));
}

// sqrt(x) times 2^-sf rounded to nearest with ties to even and saturated to D, by exact integer
// comparisons in 128 bits: c is the largest integer with c * 2^sf <= sqrt(x), then the root is
// compared with c + 1/2 by squaring both sides. A negative x gives 0.
template <class D>
D root_scaled(i64 x, int sf) {
    const i64 top = i64(std::numeric_limits<D>::max());
    if (x <= 0) return D(0);
    if (sf > 40) return D(0);     // sqrt(x) < 2^16: the scaled root is below 2^-24
    if (sf < -40) return D(top);  // at least 2^40
    const int s = sf < 0 ? -sf : sf;
    const __int128 p = __int128(1) << (2 * s), xx = x;  // p = 4^|sf|
    auto fits = [&](__int128 c) { return sf >= 0 ? c * c * p <= xx : c * c <= xx * p; };
    __int128 c = __int128(std::floor(std::sqrt(double(x)) * std::ldexp(1.0, -sf)));
    while (c > 0 && !fits(c)) --c;
    while (fits(c + 1)) ++c;
    const __int128 lhs = sf >= 0 ? 4 * xx : 4 * xx * p, rhs = sf >= 0 ? (2 * c + 1) * (2 * c + 1) * p : (2 * c + 1) * (2 * c + 1);
    const __int128 r = lhs > rhs || (lhs == rhs && (c & 1)) ? c + 1 : c;
    return D(r < top ? i64(r) : top);
}

// The normalised product of 8u or 16u values: p = x * y divided by the type's maximum as
// (p + 1 + (p >> B)) >> B, B the type's bits.
template <class T>
T scaled_product(T x, T y) {
    const int b = 8 * int(sizeof(T));
    const i64 p = i64(x) * i64(y);
    return T((p + 1 + (p >> b)) >> b);
}

// v times 2^-sf, rounded with ties to even and saturated to D. Beyond a factor of 200 either way
// every result of a 34-bit value is already 0 or a limit, and the power of two stays exact.
template <class D>
D scaled(i64 v, int sf) {
    const long long e = std::clamp(-static_cast<long long>(sf), -200LL, 200LL);
    return sat<D>(round_mode(std::ldexp(double(v), int(e)), 1));
}

// x is the source (the first operand), y the second operand or the constant; mode is the rounding
// mode of the rounding-mode divisions (1 for every other form).
template <class T>
T arith(Arith op, T x, T y, int sf, int mode = 1) {
    if constexpr (std::is_floating_point_v<T>) {
        const double a = double(x), b = double(y);
        if (op == Arith::Abs) {  // the value with its sign bit cleared, NaN payloads kept
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &x, sizeof(T));
            bytes[sizeof(T) - 1] &= 0x7F;
            T v;
            std::memcpy(&v, bytes, sizeof(T));
            return v;
        }
        switch (op) {
            case Arith::Add:
            case Arith::AddC: return T(a + b);
            case Arith::Sub: return T(b - a);
            case Arith::SubC: return T(a - b);
            case Arith::Div: return T(b / a);
            // The division by a constant multiplies by the single-precision reciprocal.
            case Arith::DivC: return T(a * double(T(1.0 / b)));
            case Arith::Sqr: return T(a * a);
            case Arith::Sqrt: return T(std::sqrt(a));  // NaN below 0, -0 for -0
            default: return T(a * b);
        }
    } else {
        switch (op) {
            case Arith::Div: return quotient<T>(i64(y), i64(x), sf, mode);
            case Arith::DivC: return quotient<T>(i64(x), i64(y), sf, mode);
            case Arith::MulScale:
            case Arith::MulCScale: return scaled_product<T>(x, y);
            case Arith::Abs: return sat<T>(std::fabs(double(x)));
            case Arith::Sqr: return scaled<T>(i64(x) * i64(x), sf);
            case Arith::Sqrt: return root_scaled<T>(i64(x), sf);
            default: return scaled<T>(arith_exact(op, i64(x), i64(y)), sf);
        }
    }
}

}  // namespace ref
