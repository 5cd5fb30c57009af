// Raw-byte helpers for tests that compare results bit for bit: random bytes over an image's
// region, the bits of a float or double, and byte equality of two pixel vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/image.h"

namespace zt {

// Every byte of the region (not the padding) from one draw of rng, in row order.
template <class T, class Rng>
void fill_bits(Image<T>& img, Rng& rng) {
    for (int y = 0; y < img.height(); ++y) {
        auto* b = reinterpret_cast<unsigned char*>(img.row(y));
        for (std::size_t i = 0; i < std::size_t(img.width()) * img.channels() * sizeof(T); ++i)
            b[i] = static_cast<unsigned char>(rng());
    }
}

// The bits of a float or double, as an unsigned integer of its size.
inline std::uint32_t bits_of(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}
inline std::uint64_t bits_of(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    return u;
}
// The double whose bits are u.
inline double double_of(std::uint64_t u) {
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}
// The float whose bits are u.
inline float float_of(std::uint32_t u) {
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

}  // namespace zt
