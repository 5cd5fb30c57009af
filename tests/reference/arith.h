// The rules of adding and subtracting images and constants, one element at a time, in wide
// arithmetic (int64 and double) and nothing else; this header includes nothing from the library.
//
// Integer forms take the exact sum or difference (at most 34 bits, exact in int64 and in double),
// multiply it by 2^-sf, round to nearest with ties to even and saturate to the type; a negative
// factor shifts left (saturating), 0 only saturates. Float forms are one correctly rounded
// operation: the double sum of two floats has enough bits that rounding it once more to float
// gives the single-precision sum.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "reference/common.h"

namespace ref {

enum class Arith { Add, Sub, AddC, SubC };

// The exact result before scaling. Add: first + second; Sub: second - first; AddC: source +
// constant; SubC: source - constant. The in-place forms take the source-destination image as the
// second operand (Add, Sub) or as the source (AddC, SubC).
inline i64 arith_exact(Arith op, i64 x, i64 y) {
    switch (op) {
        case Arith::Add:
        case Arith::AddC: return x + y;
        case Arith::Sub: return y - x;
        default: return x - y;
    }
}

// v times 2^-sf, rounded with ties to even and saturated to D. Beyond a factor of 200 either way
// every result of a 34-bit value is already 0 or a limit, and the power of two stays exact.
template <class D>
D scaled(i64 v, int sf) {
    const long long e = std::clamp(-static_cast<long long>(sf), -200LL, 200LL);
    return sat<D>(round_mode(std::ldexp(double(v), int(e)), 1));
}

template <class T>
T arith(Arith op, T x, T y, int sf) {
    if constexpr (std::is_floating_point_v<T>) {
        const double a = double(x), b = double(y);
        switch (op) {
            case Arith::Add:
            case Arith::AddC: return T(a + b);
            case Arith::Sub: return T(b - a);
            default: return T(a - b);
        }
    } else {
        return scaled<T>(arith_exact(op, i64(x), i64(y)), sf);
    }
}

}  // namespace ref
