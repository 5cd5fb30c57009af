// The rules of the copy and conversion families, one element at a time, in wide
// arithmetic (int64 and double) and nothing else: this header includes nothing from the library,
// so a fault in the library's own rules cannot hide in its reference.
//
// Every rule takes its source value exactly (an integer of at most 32 bits, or a float or double)
// and states its result the way the families' contracts do: exact conversions, saturation to the
// destination range, the three rounding modes, scale factors as multiplication by 2^-sf, linear
// constants and range mappings.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "reference/common.h"

namespace ref {

// A real result stored the way the processor's default rounding stores it: nearest with ties to
// even, saturated, for integer destinations; rounded once to the destination's precision for
// floating-point ones (a double holding the exact value converts with one rounding).
template <class D>
D store(double v) {
    if constexpr (std::is_floating_point_v<D>) return D(v);
    else return sat<D>(round_mode(v, 1));
}

// Conversion without a scale: integers widen exactly, integers to float round once to nearest
// (an int32 is exact in double, so double-then-float is one rounding), narrowing integers
// saturate. Signed-to-unsigned forms clamp negatives to 0 (the same saturation).
template <class S, class D>
D convert(S v) {
    if constexpr (std::is_floating_point_v<D>) return D(double(v));
    else return sat<D>(double(i64(v)));
}

// Floating-point sources to integers under a rounding mode, saturated.
template <class S, class D>
D convert_round(S v, int mode) {
    return sat<D>(round_mode(double(v), mode));
}

// The source value times 2^-sf, rounded by the mode and saturated. Every source value of the
// tests times a power of two between 2^-8 and 2^8 is exact in double.
template <class S, class D>
D convert_sfs(S v, int mode, int sf) {
    return sat<D>(round_mode(std::ldexp(double(v), -sf), mode));
}

// Linear constants: the value times m plus a, the tests choosing values and constants for which
// that sum is exact in double, stored as above.
template <class S, class D>
D scale_const(S v, double m, double a) {
    return store<D>(double(v) * m + a);
}

// The full range of 8u mapped linearly onto the full range of D: 0 goes to the lowest value, 255
// to the highest, the step being (hi - lo) / 255, an integer for 16u, 16s and 32s.
template <class D>
D scale_widen(std::uint8_t v) {
    const i64 step = (i64(hi<D>()) - i64(lo<D>())) / 255;
    return D(i64(lo<D>()) + i64(v) * step);
}

// The full range of S mapped linearly onto 0..255, rounded to nearest: (v - lo) * 255 / (hi - lo)
// in integers, (2q + d) / 2d being the nearest integer to q / d (the odd divisors 257 and
// 16843009 leave no ties).
template <class S>
std::uint8_t scale_narrow(S v) {
    const i64 d = i64(hi<S>()) - i64(lo<S>()), q = (i64(v) - i64(lo<S>())) * 255;
    return std::uint8_t((2 * q + d) / (2 * d));
}

// The float range [lo, hi] onto 0..255 as a real value, (v - lo) * 255 / (hi - lo), before rounding
// and saturation; and 0..255 onto [lo, hi], lo + v * (hi - lo) / 255. The families compute these
// in single precision, so the tests hold them to a stated bound, not to the bit.
inline double range_to_8u(float v, float lo, float hi) {
    return (double(v) - double(lo)) * 255.0 / (double(hi) - double(lo));
}
inline double range_from_8u(std::uint8_t v, float lo, float hi) {
    return double(lo) + double(v) * (double(hi) - double(lo)) / 255.0;
}

// 1-bit rows: pixel j of a row whose bit offset is o (only o mod 8 counts) is bit (o + j) mod 8,
// least significant first, of byte (o + j) / 8 from the row start.
inline int bit_byte(int o, i64 j) { return int(((o & 7) + j) / 8); }
inline int bit_index(int o, i64 j) { return int(((o & 7) + j) % 8); }

// GrayToBin: 1 where the value is greater than the threshold (an ordered comparison for floats).
template <class T>
bool gray_bit(T v, T threshold) {
    if constexpr (std::is_floating_point_v<T>) return double(v) > double(threshold);
    else return i64(v) > i64(threshold);
}

}  // namespace ref
