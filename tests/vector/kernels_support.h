// Support for the row-kernel tests: guarded runs at every start offset and exact rounding helpers
// written from the rules stated beside each (nothing shared with the code under test).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "support/bits.h"
#include "support/image.h"
#include "vector/kernels/row_kernels.h"

namespace kt {

using zot::kern::Cplx16s;
using zot::kern::Cplx64f;

template <class T>
using Buf = std::unique_ptr<zt::Image<T>>;

// A run of n elements with guard bytes around it. pad = 0: its last byte abuts an inaccessible
// page; pad = k: it ends k elements before the guard's end, which moves its start by k elements.
template <class T>
Buf<T> run(int n, int pad) {
    zt::Layout l;
    if (pad > 0) {
        l.tight_end = false;
        l.right_pad = int(pad * sizeof(T));
    }
    return std::make_unique<zt::Image<T>>(n, 1, 1, l);
}

// The elements of a one-row run (also for an empty run).
template <class T>
std::vector<T> values(const zt::Image<T>& img) {
    return std::vector<T>(img.ptr(), img.ptr() + img.width());
}

// Start offsets that cover every position modulo 16 bytes (and modulo 64 for small elements).
inline int offsets(std::size_t elem) { return elem >= 16 ? 4 : elem >= 8 ? 8 : 16; }

// Calls f(n, pa, pb) for every count 0 .. 129 and pairs of start offsets.
template <class F>
void sweep(std::size_t elem, F&& f) {
    const int k = offsets(elem);
    for (int n = 0; n <= 129; ++n)
        for (int p = 0; p < k; ++p) f(n, p, (p * 5 + 3) % k);
}

template <class T>
T bits_of(std::uint64_t b) {
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
inline std::uint32_t fbits(float v) { return zt::bits_of(v); }
inline std::uint64_t dbits(double v) { return zt::bits_of(v); }

// num / den rounded to nearest with ties to even, exactly (den != 0).
inline __int128 div_round_even(__int128 num, __int128 den) {
    if (den < 0) num = -num, den = -den;
    __int128 q = num / den, r = num % den;
    if (r < 0) r += den, q -= 1;  // floor
    const __int128 twice = 2 * r;
    if (twice > den || (twice == den && (q & 1))) q += 1;
    return q;
}
// Distance of num / den from the nearest odd multiple of 1/2, as a fraction of 1.
inline double half_distance(__int128 num, __int128 den) {
    if (den < 0) num = -num, den = -den;
    __int128 r = num % den;
    if (r < 0) r += den;
    const __int128 d = 2 * r - den;
    return double(d < 0 ? -d : d) / (2.0 * double(den));
}
// num * 2^-sf / den as an exact fraction.
inline void scaled(__int128& num, __int128& den, int sf) {
    if (sf > 0) den *= (__int128(1) << sf);
    else num *= (__int128(1) << -sf);
}
template <class T>
T sat(__int128 v) {
    if (v < __int128(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v > __int128(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(v);
}

// Units in the last place between two floats of the same sign.
inline std::int64_t ulps(float a, float b) {
    std::int32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    if (x < 0) x = std::int32_t(0x80000000u) - x;
    if (y < 0) y = std::int32_t(0x80000000u) - y;
    return std::llabs(std::int64_t(x) - y);
}

}  // namespace kt
