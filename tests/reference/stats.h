// The rules of the statistics of an image (sums, means, extrema per channel), in wide arithmetic
// (int64 and long double) and nothing else; this header includes nothing from the library.
//
// Integer sums are exact in int64 (and in double: below 2^53 for every image of the tests); a
// float sum is held to a bound against the long double sum of the values: the accumulation in
// double (the precise hint) within n * 2^-52 of the sum of the magnitudes, in float partial sums
// (any other hint) within n * 2^-23 of it, n the number of values. A mean is the sum divided by
// the pixel count (an integer image's: exactly as one division of the double sum for one channel,
// a product with the double reciprocal of the count for several); the extrema are the largest and
// smallest value of each channel.
#pragma once

#include <cmath>
#include <vector>

namespace ref {

struct Channel {
    long double sum = 0, magnitude = 0;  // sum of the values and of their magnitudes
    double lo = 0, hi = 0;               // the extrema
    long long count = 0;
    void add(double v) {
        if (count == 0 || v < lo) lo = v;
        if (count == 0 || v > hi) hi = v;
        sum += v;
        magnitude += std::fabs(v);
        ++count;
    }
};

// The bound of a float sum of n values whose magnitudes add up to m.
inline long double sum_bound(long long n, long double m, bool precise) {
    return std::ldexp((long double)(n + 1), precise ? -52 : -23) * m;
}

// The extremum of a channel and its first position in row order (lowest row, then lowest
// column): a value replaces the one held only when strictly smaller (larger), so equal values
// (+0 and -0 too) keep the earlier position.
struct Extremum {
    double v = 0;
    long long x = -1, y = -1;
    void add(bool low, double value, long long px, long long py) {
        if (x < 0 || (low ? value < v : value > v)) v = value, x = px, y = py;
    }
};

// Whether v lies in [lower, upper] (false for a NaN).
inline bool in_range(long double v, long double lower, long double upper) { return lower <= v && v <= upper; }

// A dot product of a channel: the sum of the products, exact in long double for elements of 16
// bits or fewer (below 2^53 for the test images); for 32-bit elements the double sum of n products
// within (n + 16) 2^-52 of the sum of their magnitudes.
struct Dot {
    long double sum = 0, magnitude = 0;
    long long n = 0;
    void add(long double a, long double b) {
        sum += a * b;
        magnitude += std::fabs(a * b);
        ++n;
    }
    long double bound(bool exact) const { return exact ? 0 : std::ldexp((long double)(n + 16), -52) * magnitude; }
};

}  // namespace ref
