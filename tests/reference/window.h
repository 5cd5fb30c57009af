// The rules of the window sums and of the weighted sums of rows, in wide arithmetic (int64, long
// double) and nothing else; this header includes nothing from the library.
//
// A window sum is the exact sum of its mask values (int64: a mask of fewer than 2^31 values of 16
// bits cannot overflow it) rounded once to single precision, to nearest.
//
// A weighted sum of n rows, element i: the sum of c_r row_r[i] in long double. Computed in the
// rows' type by a chain of one product and n - 1 fused multiply-adds (n roundings), it lies within
// (n + 1) u of the sum of the magnitudes |c_r row_r[i]|, u = 2^-24 (32f) or 2^-53 (64f). One row
// with a coefficient of 1 is a copy of the row, with 0 it is +0.
#pragma once

#include <cmath>

namespace ref {

// The window of `mask` values value(0) ... value(mask - 1), rounded once to single precision.
template <class F>
float window_sum(F value, long long mask) {
    long long s = 0;
    for (long long k = 0; k < mask; ++k) s += value(k);
    return float(s);
}

// The weighted sum of one element over n rows and its bound, u the unit of the rows' type.
struct ColumnDot {
    long double sum = 0, bound = 0;
    ColumnDot(const long double* c, const long double* v, int n, int u_exp) {
        long double mag = 0;
        for (int r = 0; r < n; ++r) {
            sum += c[r] * v[r];
            mag += std::fabs(c[r] * v[r]);
        }
        bound = std::ldexp((long double)(n + 1), u_exp) * mag;
    }
};

}  // namespace ref
