// The two-parameter (B, C) cubic in double, the references' weight at distance d.
#pragma once

#include <cmath>

namespace zbc {

inline double kcub(double d, double B, double C) {
    d = std::fabs(d);
    if (d < 1) return ((12 - 9 * B - 6 * C) * d * d * d + (-18 + 12 * B + 6 * C) * d * d + (6 - 2 * B)) / 6;
    if (d < 2)
        return ((-B - 6 * C) * d * d * d + (6 * B + 30 * C) * d * d + (-12 * B - 48 * C) * d + (8 * B + 24 * C)) / 6;
    return 0;
}

}  // namespace zbc
