// Twiddle tables of the DFT of any length, built only by the initialisers.
//
// Base table of length n: W[k] = (cos(2 pi k/n), -sin(2 pi k/n)) rounded to float, with the
// angle k * (2 pi / n) formed in double. Only the first part is evaluated: k up to (n-1)/2 for
// odd n, up to floor(n/4) for n = 2 mod 4, up to floor(n/8) for n a multiple of 4; then, for n a
// multiple of 4, W[k] = (-Im W[n/4-k], -Re W[n/4-k]) up to n/4; for even n W[k] =
// (-Re W[n/2-k], Im W[n/2-k]) up to n/2; and W[k] = conj(W[n-k]) above n/2.
//
// Direct table of an odd length n from a base table of length b (a multiple of n): the n pairs
// T[k] = base[k * b/n], then 2n index words 2 (j mod n), j = 0 .. 2n-1, so that a running
// twiddle position steps by k without a division.
#pragma once

#include <cmath>
#include <cstdint>

#include "transform/dft/dft.h"

namespace zot::dft {

inline std::int64_t r64(std::int64_t x) { return (x + 63) & ~std::int64_t(63); }

template <class T>
inline T* align64(void* p) {
    auto a = (reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63);
    return reinterpret_cast<T*>(a);
}

// Builds the base table at the first 64-byte boundary of `memory`; returns the table.
inline C32* init_base_table(int n, void* memory) {
    C32* w = align64<C32>(memory);
    const double step = 6.283185307179586 / n;
    int direct = (n & 1) ? (n - 1) / 2 : (n % 4 == 2) ? n / 4 : n / 8;
    for (int k = 0; k <= direct; ++k) {
        double a = k * step;
        w[k] = C32{static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a))};
    }
    int last = direct;
    if (n % 4 == 0) {
        for (int k = n / 8 + 1; k <= n / 4; ++k) w[k] = C32{-w[n / 4 - k].im, -w[n / 4 - k].re};
        last = n / 4;
    }
    if (n % 2 == 0)
        for (int k = last + 1; k <= n / 2; ++k) w[k] = C32{-w[n / 2 - k].re, w[n / 2 - k].im};
    for (int k = n / 2 + 1; k < n; ++k) w[k] = C32{w[n - k].re, -w[n - k].im};
    return w;
}

// Builds the direct table of odd length n at the first 64-byte boundary of `memory`.
inline float* init_direct_table(int n, const C32* base, int b, void* memory) {
    float* t = align64<float>(memory);
    const int s = b / n;
    for (int k = 0; k < n; ++k) {
        t[2 * k] = base[std::int64_t(k) * s].re;
        t[2 * k + 1] = base[std::int64_t(k) * s].im;
    }
    auto* idx = reinterpret_cast<std::int32_t*>(t + 2 * n);
    for (int j = 0; j < 2 * n; ++j) idx[j] = 2 * (j % n);
    return t;
}

}  // namespace zot::dft
