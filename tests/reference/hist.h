// The rules of the histograms, in wide arithmetic (int64 and long double) and nothing else; this
// header includes nothing from the library.
//
// A channel with n levels has n - 1 bins; bin b counts the values v with level b <= v < level b+1,
// so a value below the first level, at or above the last one, or NaN falls in no bin. The
// spec takes 80 bytes and 4 more a level; the work buffer holds one 32-bit counter per
// value of the pixel type and channel (8u: 256 x 4 bytes, 16u and 16s: 65536 x 4), 32f none. Levels
// given for an integer image are rounded up to integers (2.25 counts from 3, -2.75 from -2); evenly
// spaced levels are L + i (U - L) / (n - 1), the first L and the last U themselves, truncated
// toward zero for an integer image and rounded to the nearest float for 32f. An integer image's
// evenly spaced levels closer than 1 apart draw a warning.
#pragma once

#include <cmath>
#include <vector>

namespace ref {

// The bytes of a spec with these level counts.
inline long long hist_spec_bytes(const std::vector<long long>& counts) {
    long long b = 80;
    for (long long n : counts) b += 4 * n;
    return b;
}

// The work buffer's bytes for pixels of `bytes` bytes (0: 32f) and nch channels.
inline long long hist_buffer_bytes(int bytes, long long nch) {
    if (bytes == 0) return 0;
    return 4 * (1LL << (8 * bytes)) * nch;
}

// An integer image's level for the given level x: the least integer not below it.
inline long long level_up(long double x) { return (long long)std::ceil(x); }

// The exact value of evenly spaced level i of n from L to U.
inline long double even_level(long double L, long double U, long long n, long long i) {
    if (i == 0) return L;
    if (i == n - 1) return U;
    return L + (long double)i * (U - L) / (long double)(n - 1);
}

// The bin of v among the levels (each compared exactly), or -1 when it falls in none.
template <class V>
int bin_of(const std::vector<V>& levels, V v) {
    for (size_t b = 0; b + 1 < levels.size(); ++b)
        if (levels[b] <= v && v < levels[b + 1]) return int(b);
    return -1;
}

}  // namespace ref
