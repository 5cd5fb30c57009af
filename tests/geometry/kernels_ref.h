// The interpolation kernels of the remap and warp-row references, in double: the Catmull-Rom
// cubic, the three-lobe Lanczos window, the four-point Lagrange weights at nodes -1, 0, 1, 2,
// and an index clamped to a range.
#pragma once

#include <cmath>
#include <cstdint>

namespace zref {

inline double cr_kernel(double d) {
    d = std::fabs(d);
    if (d < 1) return 1.5 * d * d * d - 2.5 * d * d + 1;
    if (d < 2) return -0.5 * d * d * d + 2.5 * d * d - 4 * d + 2;
    return 0;
}
inline double sinc(double u) { return u == 0 ? 1 : std::sin(M_PI * u) / (M_PI * u); }
inline double l3_kernel(double t) { return std::fabs(t) < 3 ? sinc(t) * sinc(t / 3) : 0; }
// The weight of node k (0 .. 3 for -1, 0, 1, 2) at u.
inline double lagrange(int k, double u) {
    const double n[4] = {-1, 0, 1, 2};
    double w = 1;
    for (int j = 0; j < 4; ++j)
        if (j != k) w *= (u - n[j]) / (n[k] - n[j]);
    return w;
}
inline std::int64_t clampi(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace zref
