// Random source positions for the warp row tests.
#pragma once

#include <cmath>
#include <limits>
#include <random>

namespace zt {

// One coordinate on an axis whose rectangle is [lo, hi] in an image of `n` pixels: the rectangle's
// edges and their float neighbours, half-pixel points, NaN, infinities, far values and points
// inside. With `lastPixel`, also the image's last pixel, the float just past it and hi - 0.5.
inline float row_coord(std::mt19937& rng, int lo, int hi, int n, bool lastPixel) {
    const float inf = std::numeric_limits<float>::infinity();
    std::uniform_real_distribution<double> in(lo, hi), wide(-2.0, n + 2.0);
    switch (std::uniform_int_distribution<int>(0, lastPixel ? 19 : 15)(rng)) {
        case 0: return float(lo);
        case 1: return float(hi);
        case 2: return std::nextafter(float(lo), -inf);
        case 3: return std::nextafter(float(hi), inf);
        case 4: return std::nextafter(float(hi), -inf);
        case 5: return float(std::uniform_int_distribution<int>(lo, hi)(rng)) + 0.5f;
        case 6: return std::numeric_limits<float>::quiet_NaN();
        case 7: return (rng() & 1) ? inf : -inf;
        case 8: return (rng() & 1) ? 3e9f : -1e30f;
        case 9: return float(wide(rng));
        case 10: return float(std::uniform_int_distribution<int>(lo, hi)(rng));
        case 11: if (lastPixel) return float(n - 1); break;
        case 12: if (lastPixel) return std::nextafter(float(n - 1), inf); break;
        case 13: if (lastPixel) return float(hi) - 0.5f; break;
        default: break;
    }
    return float(in(rng));
}

}  // namespace zt
