// The rules of the bitwise families, one element at a time, on the element's bits held in uint64;
// this header includes nothing from the library.
//
// And, Or, Xor combine the bits of two elements (or of an element and its channel's constant),
// Not inverts them. Shifts take an unsigned 32-bit count: a left shift loses the bits shifted
// out, and a count of the element's width or more leaves 0; a right shift of an unsigned element
// brings in zeros (0 from the width on), of a signed element copies the sign (the sign alone from
// the width on: -1 or 0).
#pragma once

#include <cstdint>
#include <type_traits>

namespace ref {

using u64 = std::uint64_t;

template <class T>
u64 bits_of(T v) {
    return u64(std::make_unsigned_t<T>(v));
}
template <class T>
T of_bits(u64 b) {
    return T(std::make_unsigned_t<T>(b & ((u64(1) << (8 * sizeof(T) - 1)) * 2 - 1)));
}

template <class T>
T logic(char op, T x, T y) {
    const u64 a = bits_of(x), b = bits_of(y);
    switch (op) {
        case '&': return of_bits<T>(a & b);
        case '|': return of_bits<T>(a | b);
        case '^': return of_bits<T>(a ^ b);
        default: return of_bits<T>(~a);  // '~'
    }
}

template <class T>
T shift_left(T x, std::uint32_t count) {
    if (count >= 8 * sizeof(T)) return T(0);
    return of_bits<T>(bits_of(x) << count);
}

template <class T>
T shift_right(T x, std::uint32_t count) {
    const u64 n = count < 63 ? count : 63;
    if constexpr (std::is_signed_v<T>) {
        const long long v = (long long)x;  // two's complement shift of the sign-extended value
        return T(v < 0 ? ~(~v >> n) : v >> n);
    } else {
        return T(bits_of(x) >> n);
    }
}

}  // namespace ref
