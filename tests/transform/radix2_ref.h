// The discrete Fourier transform of a power-of-two length in double by radix 2 (bit-reversed
// order, then butterflies with twiddles from std::polar); sign -1 forward, +1 inverse, unscaled.
#pragma once

#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace zt {

inline std::vector<std::complex<double>> radix2_ref(std::vector<std::complex<double>> x, int sign) {
    using cd = std::complex<double>;
    constexpr double kPi = 3.14159265358979323846;
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                const cd w = std::polar(1.0, sign * 2.0 * kPi * double(k) / double(len));
                const cd u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
    return x;
}

}  // namespace zt
